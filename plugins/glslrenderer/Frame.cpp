// The frame of the "GLSL" renderer: the scene's materials prepared, the
// render area laid out (enlarged for super-sampling, split for side-by-side
// stereo), one pass per light into the shared half-float frame buffers,
// summed into the frame and finished by the host's HDR pass; without
// usable frame buffers the passes go straight into the window, added
// there.
#include "GLSLRenderer.h"

#include "xy/Font.h"
#include "xy/GL.h"
#include "xy/Label.h"
#include "xy/String.h"
#include "y3d/Aim.h"
#include "y3d/Camera.h"
#include "y3d/Library.h"
#include "y3d/Material.h"
#include "y3d/Matrix.h"
#include "y3d/Scene.h"
#include "ycore/ChangeSet.h"
#include "ycore/List.h"
#include "ycore/Result.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"
#include "yapp/Prefs.h"
#include "yapp/Window.h"
#include "yapp/WindowSettings.h"
#include "ygl/Display.h"
#include "ygl/Finish.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPUContext.h"
#include "yrender/Rendering.h"

#include <math.h>
#include <string.h>

namespace {

const char *const kFile = "GLSL/Frame";

// Scene changes a redisplay survives (selection, lock, wireframe) and
// renderer changes (window expose, exposure).
constexpr uint32_t kRedisplaySceneChanges = 0x0e;
constexpr uint32_t kRedisplayRendererChanges = 0x06;
constexpr uint32_t kWireframeBits = Y3DDISPLAY_WIREFRAME_UNSELECTED | Y3DDISPLAY_WIREFRAME_SELECTED;
constexpr double kDegToRad = 0.017453292;

void _CheckGL(int line)
{
  if (Y3d_Verbosity & 0x8)
    XyGL_CheckStatus("_Render", kFile, line, 0, 1, 0, nullptr, nullptr);
}

// The field holds object (one reference), releasing a different previous one.
template <typename T> void _Hold(T *&field, T *object)
{
  if (field == object)
    return;
  if (T *old = field) {
    field = nullptr;
    _Y_Delete((YObject *)old);
  }
  if (object)
    ((YObject *)object)->RefCnt++;
  field = object;
}

void _BindFrameBuffer(YpGPUFrameBuffer *fb)
{
  if (fb && fb->API == YpAPI_OpenGL) {
    glBindFramebuffer(GL_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)fb)->GLFrameBufferID);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
  }
}

void _ClearColor(const float *c) { glClearColor(c[0], c[1], c[2], c[3]); }

// Pass 0 of a frame: colour and depth cleared, depth written and tested,
// no blending.
void _ClearFirstPass(const float *color)
{
  _ClearColor(color);
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFlush();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

// The super-sampling scale: the integer part of the square root of the
// sample count, at least 1.
int64_t _SSAAScale(int32_t samples)
{
  const int64_t k = samples > 0 ? (int64_t)floor(sqrt((double)samples)) : 1;
  return k > 0 ? k : 1;
}

bool _IsOptics(const Y3dCamera *camera, const YClass *cls)
{
  return camera && camera->OpticsClass == cls;
}

// The display flags the scene is drawn with: the renderer's without its
// wireframes, depth-tested in a schematics view, never without a usable
// depth buffer.
uint32_t _SceneFlags(Y3dWindow *window, Y3dRenderer *renderer)
{
  uint32_t flags = Y3dRenderer_DisplayFlags(renderer) & ~kWireframeBits;
  Y3dpWindow *appWindow = Y3dpWindow_Cast(window);
  if (appWindow && window->CurrentView &&
      window->CurrentView->Header.Class == (const YClass *)&Y3dSchematicsView_class)
    flags |= Y3DDISPLAY_Z_BUFFER;
  if (!Y3dGL_ZBufferOK)
    flags &= ~(Y3DDISPLAY_Z_BUFFER | kWireframeBits);
  return flags;
}

// GL state, projection and view for one eye, then the scene.
void _Draw3DWindow(Y3dWindow *window, Y3dDrawContext *context, uint32_t eye,
                   Y3dRenderer *renderer, Y3dScene *scene, const float *projection,
                   const float *view)
{
  Y3dPGPURenderer *gpu = (Y3dPGPURenderer *)renderer;
  const uint32_t flags = _SceneFlags(window, renderer);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  if (gpu->AddLightPasses) {
    // A later light of the direct path adds onto the image of the earlier
    // ones, on the surfaces the first pass left in the depth buffer.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthFunc(GL_EQUAL);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  _CheckGL(__LINE__);
  glLineWidth((GLfloat)(sqrt((double)Y3dp_Prefs.GL_antialiasing) * Y3dp_Prefs.LineWidth));
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);

  Y3dCamera *camera = renderer->Camera;
  const Y3dWindowTile *tile = Y3dWindow_SubCameraGetTile(window, 1);
  renderer->LODScale = 0;
  if (_IsOptics(camera, &Y3dOpticsPerspective_class)) {
    renderer->LODScale = (double)tile->Height * tan(camera->FOV * kDegToRad * 0.5);
  } else if (_IsOptics(camera, &Y3dOpticsOrthographic_class)) {
    const float m = camera->Mag[0];
    if (m == 0 || !isfinite(m))
      return;
    const float aspect =
      tile->Width > 0 && tile->Height > 0 ? (float)tile->Width / (float)tile->Height : 1.0f;
    Y3dMatrix_SetOrtho(camera->ProjectionMatrix, -1.0f / m, 1.0f / m, -1.0f / (m * aspect),
                       1.0f / (m * aspect), camera->ZNr, camera->ZFr);
    projection = camera->ProjectionMatrix;
  } else {
    return;
  }
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(view);
  const uint32_t kept = context->DisplayFlags;
  context->DisplayFlags = flags;
  GLSL_Scene_Draw(scene, window, eye, renderer, context, view);
  context->DisplayFlags = kept;
}

// One eye of one pass into (x, y, width, height): straight into the bound
// frame buffer for a single pass, else into the pass frame buffer, added
// into the frame's.
void _DrawFromEye(Y3dScene *scene, uint32_t eye, Y3dWindow *window, Y3dRenderer *renderer,
                  Y3dDrawContext *context, const float *projection, const float *view,
                  int32_t pass, int32_t passes, int32_t x, int32_t y, int32_t width,
                  int32_t height, YpGPUFrameBuffer *frame, YpGPUFrameBuffer *passBuffer)
{
  Y3dPGPURenderer *gpu = (Y3dPGPURenderer *)renderer;
  Y3dRenderer_DrawingStagesReset(renderer);
  if (passes < 2) {
    gpu->AmbientPassScale = 1.0f;
    glViewport(x, y, width, height);
    _Draw3DWindow(window, context, eye, renderer, scene, projection, view);
    return;
  }
  gpu->AmbientPassScale = 1.0f / (float)passes;
  _BindFrameBuffer(passBuffer);
  glViewport(x, y, width, height);
  static const float kBlack[4] = {0, 0, 0, 0};
  _ClearColor(pass == 0 ? renderer->BGColor : kBlack);
  glClear(GL_COLOR_BUFFER_BIT);
  glFlush();
  _Draw3DWindow(window, context, eye, renderer, scene, projection, view);
  if (Y3dShadowMap_Settings && Y3dShadowMap_Settings->DrawFrustum && Y3dShadowMap_DrawFrustum &&
      gpu->LightPassIndex < renderer->PointLights_Count)
    Y3dShadowMap_DrawFrustum((Y3dShadowMap **)&renderer->PointLights[gpu->LightPassIndex]
                               .RendererData);
  Y3dGL_Accumulate(window->GPUContext, passBuffer, frame, x, y, width, height);
}

// Both eyes of a side-by-side stereo window, each in its tile, turned in
// towards the camera's aim point.
void _DrawStereo(Y3dScene *scene, Y3dWindow *window, Y3dRenderer *renderer,
                 Y3dDrawContext *context, int32_t pass, int32_t passes, YpGPUFrameBuffer *frame,
                 YpGPUFrameBuffer *passBuffer)
{
  Y3dCamera *camera = renderer->Camera;
  Y3dModel *cameraModel = renderer->CameraModel;
  float target[3], direction[3], up[3], distance = 0, roll = 0;
  Y3dModel_GetAim(scene, cameraModel, target, direction, &distance, up, &roll);
  // Eyes stay parallel without an aim point in front of the camera.
  if (!(distance > 0) || !isfinite(distance))
    distance = 0;
  const float e = camera->EyeDistance;
  const double t = tan(camera->FOV * 0.5 * kDegToRad);
  const float n = camera->ZNr, f = camera->ZFr;
  for (uint32_t eye = 1; eye <= 2; eye++) {
    const Y3dWindowTile *tile = Y3dWindow_SubCameraGetTile(window, eye);
    const double aspect = tile->Height > 0 ? (double)tile->Width / (double)tile->Height : 1.0;
    const float r = (float)(aspect * t * n), u = (float)(t * n);
    Y3dMatrix world, view, projection;
    Y3dGL_EyeMatrix(cameraModel->Node.GlobalMatrix, (eye == 1 ? -0.5f : 0.5f) * e, distance,
                    world);
    Y3dMatrix_Invert3x4(world, view);
    Y3dMatrix_SetFrustum(projection, -r, r, -u, u, n, f);
    _DrawFromEye(scene, eye, window, renderer, context, projection, view, pass, passes,
                 (int32_t)tile->X, (int32_t)tile->Y, (int32_t)tile->ScaledWidth,
                 (int32_t)tile->ScaledHeight, frame, passBuffer);
  }
  glViewport(0, 0, (GLsizei)window->DrawingWidth, (GLsizei)window->DrawingHeight);
}

// Pass i of n: the light, its shadow map, then the mono view or the eyes.
void _DrawPass(Y3dScene *scene, Y3dWindow *window, Y3dRenderer *renderer,
               Y3dDrawContext *context, int32_t pass, int32_t passes)
{
  Y3dPGPURenderer *gpu = (Y3dPGPURenderer *)renderer;
  gpu->LightPassIndex = pass;
  if (passes >= 2 && renderer->Shadows && Y3d_ShadowMaps_Count > 0 && Y3dShadowMap_Update &&
      pass < renderer->PointLights_Count) {
    Y3dPointLight *light = &renderer->PointLights[pass];
    if (light->ShadowBrightness < 1.0f) {
      light->RendererData = Y3d_ShadowMaps[0];
      Y3dShadowMap_Update(window, renderer, scene, light);
    }
  }
  Y3dCamera *camera = renderer->Camera;
  if (_IsOptics(camera, &Y3dOpticsPerspective_class) && window->StereoMode == Y3DSTEREO_TILES) {
    _DrawStereo(scene, window, renderer, context, pass, passes, Y3dGL_SharedFBO1,
                Y3dGL_SharedFBO0);
    return;
  }
  Y3dMatrix view;
  Y3dMatrix_Invert3x4(renderer->CameraModel->Node.GlobalMatrix, view);
  _DrawFromEye(scene, 0, window, renderer, context, camera->ProjectionMatrix, view, pass, passes,
               0, 0, (int32_t)window->DrawingWidth, (int32_t)window->DrawingHeight,
               Y3dGL_SharedFBO1, Y3dGL_SharedFBO0);
}

// Both shared frame buffers at the render size, half-float RGBA, growing
// only; false when the frame cannot use them.
bool _SharedFrameBuffersResize(Y3dWindow *window)
{
  for (YpGPUFrameBuffer *fb : {Y3dGL_SharedFBO0, Y3dGL_SharedFBO1}) {
    if (!fb)
      return false;
    YpGPUFrameBuffer_Resize(fb, window->DrawingWidth, window->DrawingHeight, YpPIXEL_RGBA,
                            YRESTYPE_FLOAT16, nullptr, 1);
    _CheckGL(__LINE__);
  }
  return YpGPUFrameBuffer_IsDrawable(Y3dGL_SharedFBO0) == 0 &&
         YpGPUFrameBuffer_IsDrawable(Y3dGL_SharedFBO1) == 0;
}

void _FrameBufferPath(Y3dScene *scene, Y3dWindow *window, Y3dRenderer *renderer,
                      Y3dDrawContext *context, int64_t k)
{
  if (renderer->Shadows && Y3d_ShadowMaps_Count == 0 && Y3dShadowMap_New)
    if (Y3dShadowMap *map = Y3dShadowMap_New())
      YLst_PointerAdd((void ***)&Y3d_ShadowMaps, &Y3d_ShadowMaps_Count, map);
  _BindFrameBuffer(Y3dGL_SharedFBO1);
  const int32_t passes = renderer->PointLights_Count > 1 ? (int32_t)renderer->PointLights_Count : 1;
  if (passes >= 2) {
    static const float kBlack[4] = {0, 0, 0, 0};
    glViewport(0, 0, (GLsizei)window->DrawingWidth, (GLsizei)window->DrawingHeight);
    _ClearFirstPass(kBlack);
    if (Y3dGL_SharedFBO0->DepthBuffer != Y3dGL_SharedFBO1->DepthBuffer) {
      _BindFrameBuffer(Y3dGL_SharedFBO0);
      glClear(GL_DEPTH_BUFFER_BIT);
      glFlush();
    }
  } else {
    if (renderer->Shadows && renderer->PointLights_Count > 0)
      Y3dGL_MainShadowMapInit(scene, window, renderer, renderer->PointLights);
    _BindFrameBuffer(Y3dGL_SharedFBO1);
    glViewport(0, 0, (GLsizei)window->DrawingWidth, (GLsizei)window->DrawingHeight);
    _ClearFirstPass(renderer->BGColor);
  }
  for (int32_t i = 0; i < passes; i++)
    _DrawPass(scene, window, renderer, context, i, passes);
  _Hold(Y3dGL_SharedFBO0Last3DWindow, window);
  _Hold(Y3dGL_SharedFBO1Last3DWindow, window);
  // A mono perspective frame lends the overlay its depth (the single pass's
  // frame, else the pass buffer every light was drawn into) when that holds
  // what the overlay would draw into its own.
  Y3dCamera *camera = renderer->Camera;
  if (_IsOptics(camera, &Y3dOpticsPerspective_class) && window->StereoMode != Y3DSTEREO_TILES) {
    Y3dMatrix view;
    Y3dMatrix_Invert3x4(renderer->CameraModel->Node.GlobalMatrix, view);
    if (GLSL_Scene_DepthIsComplete(scene, renderer, _SceneFlags(window, renderer), view))
      Y3dWindow_FrameDepthReady(window, passes >= 2 ? Y3dGL_SharedFBO0 : Y3dGL_SharedFBO1);
  }
  Y3dGL_HDR_WindowFinishDrawing(window, renderer, scene, Y3dGL_SharedFBO1, Y3dGL_SharedFBO0,
                                (int32_t)k, 0);
  _BindFrameBuffer(nullptr);
}

// Straight into the window's back buffer: one pass per light, each later
// one added onto the first where it left the nearest surfaces.
void _DirectPath(Y3dScene *scene, Y3dWindow *window, Y3dRenderer *renderer,
                 Y3dDrawContext *context)
{
  Y3dPGPURenderer *gpu = (Y3dPGPURenderer *)renderer;
  Y3dWindow_TilesLayout(window, 1);
  _BindFrameBuffer(nullptr);
  glViewport(0, 0, (GLsizei)window->Width, (GLsizei)window->Height);
  _ClearFirstPass(renderer->BGColor);
  if (renderer->Shadows)
    Y3dGL_MainShadowMapInit(scene, window, renderer, renderer->PointLights);
  Y3dMatrix view;
  Y3dMatrix_Invert3x4(renderer->CameraModel->Node.GlobalMatrix, view);
  const int32_t passes = renderer->PointLights_Count > 1 ? (int32_t)renderer->PointLights_Count : 1;
  for (int32_t i = 0; i < passes; i++) {
    gpu->LightPassIndex = i;
    gpu->AmbientPassScale = 1.0f / (float)passes;
    gpu->AddLightPasses = i > 0;
    Y3dRenderer_DrawingStagesReset(renderer);
    _Draw3DWindow(window, context, 0, renderer, scene, renderer->Camera->ProjectionMatrix, view);
  }
  gpu->AddLightPasses = 0;
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  Y3dWindow_FinishDrawing(window, scene, nullptr, renderer,
                          (Y3dRenderer_DisplayFlags(renderer) & kWireframeBits) |
                            Y3DDISPLAY_Z_BUFFER,
                          nullptr, 1, 1);
}

// "Frame time " and the duration in the window-settings dialog's label.
void _ShowFrameTime(Y3dWindow *window, int64_t microseconds)
{
  Y3dpWindowSettingsDialog *dialog = Y3dWindow_BeingEdited(window);
  if (!dialog || !dialog->StatsLabelW || !Xy_LabelFontSize)
    return;
  char duration[64];
  YStr_MicrosecondsToString(microseconds, duration, 1);
  XyString *text = XyString_NewVa(0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_TEXT, "Frame time ",
                                  XYSTRING_RGBA, (int)Y3dp_Prefs.InfoRGBA8pColor, XYSTRING_TEXT,
                                  duration, XYSTRING_END);
  if (!text)
    return;
  XyLabel_SetString(dialog->StatsLabelW, text, 0);
  XyString_Free(text);
}

// The redisplay test: the picture of this window's last frame still
// serves when only the selection, lock, wireframe, expose or exposure
// changed, the "Main" frame buffer is drawable, and the accumulated frame
// is this window's at its size.
bool _CanRedisplay(Y3dWindow *window, Y3dPGPURenderer *gpu, uint32_t s, uint32_t r)
{
  if (!(Yp_GPUInfo.CapsA & YPGPU_A_FRAMEBUFFER_OBJECT) || (s & ~kRedisplaySceneChanges) ||
      (r & ~kRedisplayRendererChanges))
    return false;
  if (!gpu->MainFrameBuffer || YpGPUFrameBuffer_IsDrawable(gpu->MainFrameBuffer) != 0)
    return false;
  YpGPUFrameBuffer *frame = Y3dGL_SharedFBO1;
  if (!frame || Y3dGL_SharedFBO1Last3DWindow != window ||
      YpGPUFrameBuffer_IsDrawable(frame) != 0)
    return false;
  return frame->Width == window->DrawingWidth && frame->Height == window->DrawingHeight;
}

void _Redisplay(Y3dWindow *window, Y3dRenderer *renderer, Y3dScene *scene, int64_t k)
{
  Y3dGL_HDR_WindowFinishDrawing(window, renderer, scene, Y3dGL_SharedFBO1, Y3dGL_SharedFBO0,
                                (int32_t)k, 0);
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
  if (Yp_GPUInfo.CapsB & YPGPU_B_CUBE_MAP)
    glDisable(GL_TEXTURE_CUBE_MAP);
  glDisable(GL_TEXTURE_RECTANGLE);
  glDisable(GL_BLEND);
  Y3dRenderer_ClearChangeQueues(renderer);
}

} // namespace

int GLSL_Render(void *windowData, Y3dRenderer *renderer, Y3dScene *scene, Y3dCamera *camera,
                Y3dModel *cameraModel, void *)
{
  Y3dWindow *window = (Y3dWindow *)windowData;
  if (!window || !renderer || !scene || !camera || !cameraModel)
    return YRES_INVALID_PARAMETERS;
  const int64_t start = Y_GetMicroseconds();
  Y3dPGPURenderer *gpu = (Y3dPGPURenderer *)renderer;
  if (Y3dSLTarget *target = GLSL_Target(); target && !target->Initialised &&
                                           Y3dWindow_GLMakeCurrent(window) == 0)
    GLSL_TargetFill(target);
  _Hold(renderer->Camera, camera);
  _Hold(renderer->CameraModel, cameraModel);
  const uint32_t s = renderer->InWork.SceneFlags, r = renderer->InWork.RendererFlags;
  if (s & Y3DCHANGE_LIGHT) {
    _CheckGL(__LINE__);
    Y3dScene_RefreshLights(scene, renderer);
    _CheckGL(__LINE__);
  }
  Y3dWindow_WaitForInitialize(window, renderer);
  _CheckGL(__LINE__);
  Y3dRenderer_ImagesFree(renderer);
  _CheckGL(__LINE__);
  for (int64_t i = 0; i < scene->Materials_Count; i++)
    if (scene->Materials[i])
      Y3dMaterial_UpdateForDisplay(scene->Materials[i], renderer, (int32_t)s, 0);
  Y3dDrawCallbackData call = {Y3DDRAW_STARTS, scene, cameraModel, camera, s, r};
  const YChangeCallbackList starts = {Y3dp_DrawStartCallbacks.Callbacks,
                                      Y3dp_DrawStartCallbacks.Count};
  Y_CallCallbacksByChangeFlags((YObject *)window, s, &starts, &call);
  Y3dWindow_GLMakeCurrent(window);
  // The driver's capabilities are probed once, by whichever frame comes first.
  YpGL_InitExtensions();

  const int64_t k = _SSAAScale(renderer->GPUAA.SSAA);
  const bool fbo = (Yp_GPUInfo.CapsA & YPGPU_A_FRAMEBUFFER_OBJECT) != 0;
  if (fbo)
    Y3dWindow_TilesLayout(window, k);
  if (_CanRedisplay(window, gpu, s, r)) {
    _Redisplay(window, renderer, scene, k);
    return Y3DGL_DONE;
  }
  gpu->AmbientPassScale = 1.0f;
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
  Y3dDrawContext context = Y3dp_NormalDrawContext;
  Y3dDrawContext_UpdateFromRenderer(&context, renderer);
  context.SSAAFactor = (int32_t)k;

  bool framed = false;
  if (fbo) {
    const Y3dWindowTile *tile = Y3dWindow_SubCameraGetTile(window, 1);
    if (tile->Height > 0)
      Y3dCamera_UpdateProjectionMatrix(camera, (float)tile->Width / (float)tile->Height);
    framed = _SharedFrameBuffersResize(window);
  }
  if (framed) {
    _FrameBufferPath(scene, window, renderer, &context, k);
  } else {
    context.SSAAFactor = 1;
    _DirectPath(scene, window, renderer, &context);
  }

  Y3dRenderer_ClearChangeQueues(renderer);
  glActiveTexture(GL_TEXTURE0);
  _CheckGL(__LINE__);
  const int64_t end = Y_GetMicroseconds();
  gpu->FrameMicroseconds = end - start;
  gpu->FrameEndMicroseconds = end;
  _ShowFrameTime(window, gpu->FrameMicroseconds);
  return 0;
}
