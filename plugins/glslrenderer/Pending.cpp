// Least forms of the renderer's parts not built yet: the GLSL frame (which
// draws through the fixed-function "Shaded solid" renderer of the same
// set) and the settings panels.
// Each goes when its real form lands.
#include "GLSLRenderer.h"

#include "ycore/Result.h"
#include "ygl/GLRenderers.h"

#include <string.h>

int GLSL_Render(void *window, Y3dRenderer *renderer, Y3dScene *scene, Y3dCamera *camera,
                Y3dModel *cameraModel, void *progress)
{
  Y3dRendererSet *set = renderer ? renderer->RendererSet : nullptr;
  Y3dRenderer *fallback =
      set && Y3dShadedSolidRenderer_class
          ? Y3dRendererSet_RendererByClass(set, Y3dShadedSolidRenderer_class)
          : nullptr;
  const Y3dRendererClass *cls = fallback ? (const Y3dRendererClass *)fallback->Header.Class
                                         : nullptr;
  if (!cls || !cls->RenderFrame)
    return YRES_UNSUPPORTED_OPERATION;
  memcpy(fallback->BGColor, renderer->BGColor, sizeof fallback->BGColor);
  fallback->InWork.SceneFlags |= renderer->InWork.SceneFlags;
  fallback->InWork.RendererFlags |= renderer->InWork.RendererFlags;
  renderer->InWork.SceneFlags = renderer->InWork.RendererFlags = 0;
  const int result = cls->RenderFrame(window, fallback, scene, camera, cameraModel, progress);
  // The frame made the window's context current.
  GLSL_TargetFill(GLSL_Target());
  return result;
}

void Y3dPGPURenderer_GUI(Y3dRenderer *, void *, struct XyFolder *, int32_t) {}

void Y3dRenderer_BloomGUI(Y3dRenderer *, void *, struct XyFolder *, int32_t) {}
