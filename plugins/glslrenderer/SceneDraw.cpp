// The scene drawing of a GLSL pass.
#include "GLSLRenderer.h"

void GLSL_Scene_Draw(Y3dScene *, Y3dWindow *, uint32_t, Y3dRenderer *, Y3dDrawContext *,
                     const float *)
{
}
