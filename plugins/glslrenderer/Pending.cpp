// Least forms of the renderer's parts not built yet: the scene drawing's
// vertex attributes and the settings panels. Each goes when its real form
// lands.
#include "GLSLRenderer.h"

#include "ycore/Result.h"

int32_t GLSL_VertexAttributePointer(void *, const char *, void *, int32_t, int32_t, int32_t,
                                    int32_t, const void *)
{
  return YRES_NOT_IMPLEMENTED;
}

int32_t GLSL_DisableVertexAttributeArray(void *, const char *, void *, int32_t)
{
  return YRES_NOT_IMPLEMENTED;
}

void Y3dPGPURenderer_GUI(Y3dRenderer *, void *, struct XyFolder *, int32_t) {}

void Y3dRenderer_BloomGUI(Y3dRenderer *, void *, struct XyFolder *, int32_t) {}
