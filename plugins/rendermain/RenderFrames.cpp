// Frame ranges rendered with the current renderer into numbered image
// files, and the JSON comment those files carry.
#include "RenderMain.h"

#include <stdlib.h>
#include <string.h>

#include "ycore/Result.h"

int _RenderFrames(Y3dRendererSet *, Y3dScene *, Y3dCamera *, Y3dModel *)
{
  return YRES_UNSUPPORTED_OPERATION;
}

char *_Renderer_GenerateImageCommentJSON(Y3dRenderer *)
{
  return strdup("JSON\n{\n}\n");
}

void _DCB_RenderFrames(XyWidget *, void *, void *) {}
