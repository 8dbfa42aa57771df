// Frames of the application 3D windows through their renderers: the change
// flags gathered for a renderer are handed to the frame, textures reloaded
// when asked, the image size and the stereo eyes prepared, and the window's
// buffers swapped after the frame.
#include "ycore/Result.h"
#include "xy/Color.h"
#include "xy/Strings.h"
#include "y3d/Aim.h"
#include "y3d/Matrix.h"
#include "y3d/Scene.h"
#include "y3d/SceneImages.h"
#include "yapp/Prefs.h"
#include "yapp/RendererControl.h"
#include "yapp/Settings.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "ygl/Display.h"
#include "yrender/Renderer.h"

#include <math.h>

namespace {

enum : uint32_t {
  _READ_TEXTURES = 0x1000000,
  _PRE_VISUALIZE = 0x80000000u
};
// Drawing-mode bit of a renderer whose frames leave the buffers unswapped.
constexpr uint8_t _NO_SWAP = 0x40;
constexpr int32_t _INACTIVE_MESSAGE_MS = 10000;

// A pre-visualisation frame is rendered by the substitute class, except in
// the perspective view through optics that the substitute cannot show.
bool _UsesSubstitute(Y3dWindow *window, Y3dRenderer *renderer, Y3dCamera *camera)
{
  if (!(renderer->Pending.SceneFlags & _PRE_VISUALIZE) || !renderer->SubstituteClass)
    return false;
  const Y3dView *view = window->CurrentView;
  const bool perspective = view && view == window->PerspectiveView &&
                           view->Header.Class == (YClass *)&Y3dPerspectiveView_class;
  const YClass *optics = camera ? camera->OpticsClass : nullptr;
  const bool plainOptics =
      optics == &Y3dOpticsPerspective_class || optics == &Y3dOpticsPerspectiveDOF_class;
  return !perspective || plainOptics;
}

void _PrintInactive(const Y3dRendererClass *cls)
{
  const int foreground = (int)Xy_ForegroundRGBA8pColor;
  Y3dp_PrintCompoundMessageVa(2, _INACTIVE_MESSAGE_MS, XYSTRING_FONT, "Default", XYSTRING_RGBA,
                              foreground, XYSTRING_TEXT, "Renderer ", XYSTRING_RGBA,
                              (int)Y3dp_Prefs.WarningRGBA8pColor, XYSTRING_TEXT,
                              cls->Core.Name ? cls->Core.Name : "", XYSTRING_RGBA, foreground,
                              XYSTRING_TEXT, " is inactive", XYSTRING_END);
}

void _ReloadTextures(Y3dScene *scene)
{
  for (int64_t i = 0; scene && i < scene->Textures_Count; i++)
    Y3dScene_TextureImageLoad(scene, scene->Textures[i], Y3dp_Prefs.TexturePath, 1, nullptr,
                              Y3dp_Prefs.CurrentFrame);
}

// One eye: the camera's world matrix moved half the eye distance along its
// x axis and turned about y towards the aim point, with its 3 x 4 inverse.
void _Eye(const Y3dMatrix world, float offset, float angle, Y3dMatrix eye, Y3dMatrix inverse)
{
  Y3dMatrix_Copy(world, eye);
  Y3dMatrix_Translate(eye, offset, 0, 0);
  Y3dMatrix_RotateRad(eye, 'y', angle);
  Y3dMatrix_Invert3x4(eye, inverse);
}

void _StereoEyes(Y3dScene *scene, Y3dCamera *camera, Y3dModel *cameraModel)
{
  float target[3], direction[3], up[3], roll = 0, distance = 0;
  Y3dModel_GetAim(scene, cameraModel, target, direction, &distance, up, &roll);
  const float e = camera->EyeDistance;
  // Without an aim point in front of the camera the distance can be 0 or
  // negative: the eyes then stay parallel instead of turning sideways or
  // outwards.
  const bool aimed = distance > 0 && isfinite(distance);
  const float a = aimed ? atanf((float)(((double)e * 0.5) / (double)distance)) : 0.0f;
  _Eye(cameraModel->Node.GlobalMatrix, -e * 0.5f, -a, camera->LeftEyeMatrix,
       camera->InverseLeftEyeMatrix);
  _Eye(cameraModel->Node.GlobalMatrix, e * 0.5f, a, camera->RightEyeMatrix,
       camera->InverseRightEyeMatrix);
}

} // namespace

int Y3dWindow_RenderFrameWithRenderer(Y3dWindow *window, Y3dScene *scene, Y3dRenderer *renderer,
                                      Y3dCamera *camera, Y3dModel *cameraModel, uint8_t swapNow)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w)
    return YRES_INVALID_WINDOW;
  if (!renderer)
    return YRES_INVALID_PARAMETERS;
  renderer->FrameCounter++;
  auto *cls = (Y3dRendererClass *)renderer->Header.Class;
  Y3dRenderer *target = renderer;
  // A set without a renderer of the substitute class leaves the frame to
  // the renderer itself and its own class: a class's frame works on a
  // record of its own class only.
  if (_UsesSubstitute(window, renderer, camera))
    if (Y3dRenderer *substitute =
            Y3dRendererSet_RendererByClass(w->RendererSet, renderer->SubstituteClass)) {
      cls = renderer->SubstituteClass;
      target = substitute;
    }
  if (!cls || !cls->RenderFrame) {
    if (cls)
      _PrintInactive(cls);
    return YRES_UNSUPPORTED_OPERATION;
  }
  if (renderer->Pending.SceneFlags & _READ_TEXTURES) {
    _ReloadTextures(scene);
    renderer->Pending.SceneFlags &= ~_READ_TEXTURES;
  }
  if (w->RendererSet)
    _Y3d_ImageSpecsCopy(w->RendererSet, target);
  if (camera) {
    camera->StereoMode = window->StereoMode;
    if (camera->StereoMode != 0 && cameraModel)
      _StereoEyes(scene, camera, cameraModel);
  }
  target->InWork.SceneFlags |= renderer->Pending.SceneFlags;
  target->InWork.RendererFlags |= renderer->Pending.RendererFlags;
  renderer->Pending.SceneFlags = renderer->Pending.RendererFlags = 0;
  const int result = cls->RenderFrame(window, target, scene, camera, cameraModel,
                                      (void *)Y3dRenderer_UpdateStatsAndSync);
  if (result != 0 && result != YRES_DONE)
    return result;
  if (target->DrawingMode & _NO_SWAP)
    return 0;
  if (_Y3dp_BrokenSwapbuffers || swapNow)
    Y3dWindow_SwapBuffers(window);
  else
    window->SwapPending = 1;
  return 0;
}

int Y3dpWindow_RenderFrame(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera,
                           Y3dModel *cameraModel, uint32_t sceneFlags, uint32_t rendererFlags)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w)
    return YRES_INVALID_WINDOW;
  Y3dRenderer *renderer = w->RendererSet ? w->RendererSet->Current : nullptr;
  if (!renderer)
    return YRES_INVALID_PARAMETERS;
  renderer->Pending.SceneFlags |= sceneFlags;
  renderer->Pending.RendererFlags |= rendererFlags;
  if (window->PerspectiveView)
    window->CurrentView = window->PerspectiveView;
  return Y3dWindow_RenderFrameWithRenderer(window, scene, renderer, camera, cameraModel, 1);
}
