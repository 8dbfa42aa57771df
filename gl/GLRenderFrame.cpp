// The frame of a built-in GL renderer: the shared frame buffer for
// super-sampling, draw callbacks, shadow maps, the GL lights, the view by
// the camera's optics and the window's split into eyes, the scene in one or
// two transparency passes with the deferred "Last" items, and the extras.
#include <math.h>
#include <stdio.h>

#include "gl/GLHeaders.h"
#include "gl/GLRenderersInternal.h"
#include "render/RendererInternal.h"
#include "ycore/List.h"
#include "y3d/Aim.h"
#include "y3d/Library.h"
#include "y3d/Matrix.h"
#include "y3d/Scene.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "ygl/Display.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPU.h"
#include "ygl/GPUContext.h"
#include "ygl/HierarchyDraw.h"
#include "xy/GL.h"

// Both lists start empty. _GL_Render calls the first before it binds its target and the second
// after the picture has been presented.
Y3dpCallbackList Y3dp_DrawStartCallbacks = {nullptr, 0, 0};
Y3dpCallbackList Y3dp_DrawEndCallbacks = {nullptr, 0, 0};

Y3dShadowMap **Y3d_ShadowMaps = nullptr;
int64_t Y3d_ShadowMaps_Count = 0;
// The hooks start null. New, Update and Y3d_DrawShadowPass are tested before each call here, so
// without them the frame is drawn without shadows.
Y3dShadowMap *(*Y3dShadowMap_New)(void) = nullptr;
void (*Y3dShadowMap_Update)(Y3dWindow *, Y3dRenderer *, Y3dScene *, Y3dPointLight *) = nullptr;
Y3dShadowMapSettings *Y3dShadowMap_Settings = nullptr;
void (*Y3dShadowMap_DrawFrustum)(Y3dShadowMap **) = nullptr;
void (*Y3d_DrawShadowPass)(Y3dWindow *, Y3dScene *, Y3dRenderer *, Y3dDrawContext *, uint32_t,
                           Y3dPointLight *, const float *, uint8_t) = nullptr;

namespace {

// Scene changes that move shadows: hide and unhide, hierarchy, point sets,
// spline shape and connectivity, faces, mesh shape and transform.
constexpr uint32_t kShadowChanges = 0x1be10;
// When this bit is among the scene's changes, _GL_Render refreshes the render lights before it
// uses them.
constexpr uint32_t kLightChanges = 0x20;

const char *const kFile = "GL/Renderers";

bool _Verbose() { return (Y3d_Verbosity & 0x8) != 0; }

void _CheckGL(int line)
{
  if (_Verbose())
    XyGL_CheckStatus("_GL_Render", kFile, line, 0, 1, 0, nullptr, nullptr);
}

// A window that fails the cast is skipped, and whatever context is current stays so.
void _MakeCurrent(Y3dWindow *window)
{
  if (Y3dpWindow_Cast(window))
    Y3dWindow_GLMakeCurrent(window);
}

// The scene's change flags do two jobs: they select which callbacks run and are also passed on in
// the data. The data lives on the stack, so a callback must not keep its address.
void _CallDrawCallbacks(const Y3dpCallbackList &callbacks, int32_t reason, Y3dScene *scene,
                        Y3dModel *cameraModel, Y3dCamera *camera, uint32_t s, uint32_t r)
{
  Y3dDrawCallbackData data = {reason, scene, cameraModel, camera, s, r};
  const YChangeCallbackList list = {callbacks.Callbacks, callbacks.Count};
  Y_CallCallbacksByChangeFlags((YObject *)scene, s, &list, &data);
}

// The first shadow map, made when there is none, into light; brought up
// to date by the hook.
void _ShadowMapStep(Y3dScene *scene, Y3dWindow *window, Y3dRenderer *renderer,
                    Y3dPointLight *light)
{
  if (!renderer->PointLights || renderer->PointLights_Count <= 0)
    return;
  // A map is made only while the list is empty, so repeated frames share map 0.
  if (Y3d_ShadowMaps_Count == 0 && Y3dShadowMap_New)
    if (Y3dShadowMap *map = Y3dShadowMap_New())
      YLst_PointerAdd((void ***)&Y3d_ShadowMaps, &Y3d_ShadowMaps_Count, map);
  if (Y3d_ShadowMaps_Count == 0)
    return;
  Y3dShadowMap *map = Y3d_ShadowMaps[0];
  // The light is pointed at the map on every call, but the update runs only while Valid is 0.
  // _GL_Render resets Valid when a scene change moves shadows.
  light->RendererData = map;
  if (map && !map->Valid && Y3dShadowMap_Update)
    Y3dShadowMap_Update(window, renderer, scene, light);
}

// Clears the bound target and sets the depth state for the frame. LEQUAL lets a later surface at
// the same depth draw over an earlier one.
void _GL_Clear(bool depth)
{
  glDepthFunc(GL_LEQUAL);
  if (depth) {
    // glClear obeys the depth mask, so writes must be on before the clear or the old depth values
    // would stay.
    glDepthMask(GL_TRUE);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
    glEnable(GL_DEPTH_TEST);
  } else {
    glDepthMask(GL_FALSE);
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
    glDisable(GL_DEPTH_TEST);
  }
}

bool _Shaded(const Y3dRenderer *r) { return (r->DrawingMode & Y3DDRAWMODE_LIGHTING) != 0; }

// Every root hierarchy once with pass and flags; the context's flags are
// put back after each.
void _DrawRoots(Y3dScene *scene, Y3dWindow *window, Y3dRenderer *renderer, uint32_t eye,
                Y3dDrawContext *context, const float *view, uint16_t pass, uint32_t flags)
{
  for (int64_t i = 0; i < scene->RootNodes_Count; i++) {
    const uint32_t kept = context->DisplayFlags;
    context->Pass = pass;
    context->DisplayFlags = flags;
    Y3dNodeHrc_GLDraw(window, scene, renderer, eye, context, scene->RootNodes[i], view, nullptr);
    context->DisplayFlags = kept;
  }
}

// Draws the scene for one eye, with the projection, the modelview and the lights already set by
// the caller. If shadows are on, the hook is set and a map exists, the shadow pass replaces the
// normal passes.
void _Scene_Draw(Y3dScene *scene, Y3dPointLight *lights, Y3dWindow *window,
                 Y3dRenderer *renderer, uint32_t eye, Y3dDrawContext *context, const float *view,
                 uint8_t notMain)
{
  // This function runs once per eye, so the stages are emptied here, before the roots are drawn
  // and the Last stage is read.
  Y3dRenderer_DrawingStagesReset(renderer);
  if (renderer->Shadows && Y3d_DrawShadowPass && Y3d_ShadowMaps_Count > 0) {
    Y3d_DrawShadowPass(window, scene, renderer, context, eye, lights, view, notMain);
    Y3dWindow_DrawExtras(window, renderer, context, scene);
    return;
  }
  const uint32_t m = Y3dRenderer_DisplayFlags(renderer);
  if (Y3dGPUContext *gpu = window->GPUContext) {
    // Only the texture and transparency bits follow the renderer; the other bits of the context
    // keep their values.
    gpu->Flags = (uint8_t)((gpu->Flags & ~(Y3DGPUCONTEXT_TEXTURES | Y3DGPUCONTEXT_TRANSPARENCY)) |
                           (renderer->Tx ? Y3DGPUCONTEXT_TEXTURES : 0) |
                           (renderer->Transparency ? Y3DGPUCONTEXT_TRANSPARENCY : 0));
  }
  const uint8_t style = renderer->DrawingMode;
  // Two passes are worth their cost only for solid faces that are coloured or lit; other styles
  // take the single pass below.
  if (renderer->Transparency && (style & Y3DDRAWMODE_SOLID) &&
      (style & (Y3DDRAWMODE_COLOR | Y3DDRAWMODE_LIGHTING))) {
    _DrawRoots(scene, window, renderer, eye, context, view, 1, m);
    // The mask is saved because a frame without a depth buffer has writes off already, and turning
    // them on unasked would change that. During pass 2 surfaces are tested against the depth of
    // pass 1 but do not hide one another.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glDepthMask(GL_FALSE);
    _DrawRoots(scene, window, renderer, eye, context, view, 2, m);
    if (depthWrites)
      glDepthMask(GL_TRUE);
  } else {
    // 3 is 1 | 2, so one walk over the roots serves for both passes.
    _DrawRoots(scene, window, renderer, eye, context, view, 3, m);
  }
  Y3dDrawingStage *last = Y3dRenderer_DrawingStageByName(renderer, Y3dDrawingStage_Last);
  // Deferred items come after all the roots, so they are drawn over a finished scene, with the
  // controls flag added to the display flags.
  if (last && last->Items_Count > 0) {
    context->Pass = 3;
    context->DisplayFlags = m | Y3DDISPLAY_CONTROLS;
    Y3dItems_Draw(window, nullptr, context, last->Items, last->Items_Count, view, nullptr);
  }
  Y3dWindow_DrawExtras(window, renderer, context, scene);
}

// Window areas, then the camera's background image blended under the
// picture.
void _AreasAndBackground(Y3dWindow *window, Y3dRenderer *renderer, Y3dModel *cameraModel)
{
  if (!Y3dpWindow_Cast(window))
    return;
  Y3dWindow_DrawAreas(window);
  if (!cameraModel)
    return;
  glEnable(GL_BLEND);
  // The image is weighted by 1 minus the alpha already in the picture. Where alpha is 1 the
  // picture stays, where it is 0 the image shows fully, and at 0.25 the image gives three
  // quarters. The alpha of the clear colour therefore decides how much shows behind the scene.
  glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA);
  _GL_DrawBackgroundImage(window, cameraModel, renderer->GPUAA.SSAA);
  glDisable(GL_BLEND);
}

// The order matters: the view transform comes first, because GL fixes light positions by the
// current modelview, then the lights, the scene, and last the background, which needs the alpha
// that the scene has written.
void _DrawFromEye(Y3dScene *scene, Y3dPointLight *lights, Y3dModel *cameraModel, uint32_t eye,
                  Y3dWindow *window, Y3dRenderer *renderer, Y3dDrawContext *context,
                  const float *view, uint8_t notMain)
{
  Y3dMatrix scratch;
  Y3dGL_WindowSetViewTransform(window, renderer, scene, eye, nullptr, scratch);
  if (_Shaded(renderer))
    _GL_SetUpLighting(renderer);
  _Scene_Draw(scene, lights, window, renderer, eye, context, view, notMain);
  _AreasAndBackground(window, renderer, cameraModel);
}

void _ImplementMeEyes(int line)
{
  printf("%s() %s:%d IMPLEMENT ME - LCamera->LeftWorldToViewerMatrix and "
         "LCamera->RightWorldToViewerMatrix are not computed at the moment\n",
         "_GL_Render", kFile, line);
}

// Draws a single view whatever the window's stereo mode, and adds the window areas but no camera
// background image.
void _Orthographic(Y3dScene *scene, Y3dWindow *window, Y3dRenderer *renderer, Y3dCamera *camera,
                   Y3dModel *cameraModel, Y3dDrawContext *context, bool depth)
{
  _GL_Clear(depth);
  const double aspect = window->Aspect > 0 ? window->Aspect : 1.0;
  // Mag is the inverse of half the view width, so it must not be 0. A Mag of 0.5 and an aspect of
  // 2 give w = 2 and h = 1, a view 4 wide and 2 high.
  const float w = 1.0f / camera->Mag[0], h = (float)(w / aspect);
  Y3dMatrix_SetOrtho(camera->ProjectionMatrix, -w, w, -h, h, camera->ZNr, camera->ZFr);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(camera->ProjectionMatrix);
  Y3dMatrix view;
  // The view is the inverse of the camera's place in the world. It is loaded before the lights are
  // set up, so that they are placed in world space.
  Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, view);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(view);
  if (_Shaded(renderer))
    _GL_SetUpLighting(renderer);
  _Scene_Draw(scene, renderer->PointLights, window, renderer, 0, context, view, 1);
  if (Y3dpWindow_Cast(window))
    Y3dWindow_DrawAreas(window);
}

// Draws the view once, or once for each eye, by the window's stereo mode. Each branch does its own
// clearing, because the eyes may share a buffer or have one each.
void _Perspective(Y3dScene *scene, Y3dWindow *window, Y3dRenderer *renderer, Y3dCamera *camera,
                  Y3dModel *cameraModel, Y3dDrawContext *context, bool depth)
{
  float target[3], direction[3], up[3], distance = 0, roll = 0;
  Y3dModel_GetAim(scene, cameraModel, target, direction, &distance, up, &roll);
  // Height times the tangent of half the field of view, which is in degrees: 1000 pixels at 90
  // degrees give 1000. In an orthographic frame the scale stays at the 0 set by _GL_Render.
  renderer->LODScale = (double)window->Height * tan(camera->FOV * 0.5 * M_PI / 180.0);
  const uint8_t notMain = (YObject *)window != Y3dp_Main3DWindow;
  Y3dPointLight *lights = renderer->PointLights;
  const bool shaded = _Shaded(renderer);
  switch (window->StereoMode) {
  case Y3DSTEREO_NONE: {
    Y3dMatrix view;
    Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, view);
    _GL_Clear(depth);
    _DrawFromEye(scene, lights, cameraModel, 0, window, renderer, context, view, notMain);
    break;
  }
  case Y3DSTEREO_LEFT: {
    if (!Y3dpWindow_Cast(window))
      break;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera->ProjectionMatrix);
    _ImplementMeEyes(__LINE__);
    _GL_Clear(depth);
    // The window has no eye blend mode yet: both eyes are drawn unblended.
    glDisable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera->InverseLeftEyeMatrix);
    if (shaded)
      _GL_SetUpLighting(renderer);
    _Scene_Draw(scene, lights, window, renderer, 1, context, camera->InverseLeftEyeMatrix,
                notMain);
    glLoadMatrixf(camera->InverseRightEyeMatrix);
    // The lights are sent again for the second eye, because GL keeps positions as transformed by
    // the modelview of the first.
    if (shaded)
      _GL_SetUpLighting(renderer);
    _Scene_Draw(scene, lights, window, renderer, 2, context, camera->InverseRightEyeMatrix,
                notMain);
    glDisable(GL_BLEND);
    _AreasAndBackground(window, renderer, cameraModel);
    break;
  }
  case Y3DSTEREO_RIGHT:
    _ImplementMeEyes(__LINE__);
    for (uint32_t eye = 1; eye <= 2; eye++) {
      glDrawBuffer(eye == 1 ? GL_BACK_LEFT : GL_BACK_RIGHT);
      // The clear sits inside the loop because it reaches only the colour buffer selected just
      // above, and the second eye must not be tested against the first eye's depth.
      _GL_Clear(depth);
      glMatrixMode(GL_PROJECTION);
      glLoadMatrixf(camera->ProjectionMatrix);
      _DrawFromEye(scene, lights, cameraModel, eye, window, renderer, context,
                   eye == 1 ? camera->InverseLeftEyeMatrix : camera->InverseRightEyeMatrix,
                   notMain);
    }
    break;
  case Y3DSTEREO_TILES:
    glDrawBuffer(GL_BACK);
    // Cleared once, before the loop: glClear ignores the viewport, so a clear per eye would wipe
    // the tile drawn first.
    _GL_Clear(depth);
    for (uint32_t eye = 1; eye <= 2; eye++) {
      // The eyes stand half the eye distance to either side of the camera: a distance of 6 gives
      // -3 and 3.
      const float offset = (eye == 1 ? -0.5f : 0.5f) * camera->EyeDistance;
      Y3dMatrix world, view;
      Y3dGL_EyeMatrix(cameraModel->Node.GlobalMatrix, offset, distance, world);
      Y3dMatrix_Invert3x4(world, view);
      _DrawFromEye(scene, lights, cameraModel, eye, window, renderer, context, view, notMain);
    }
    glViewport(0, 0, (GLsizei)window->DrawingWidth, (GLsizei)window->DrawingHeight);
    break;
  default:
    printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "_GL_Render", kFile, __LINE__, "", "");
    break;
  }
}

} // namespace

// Draws one frame from start to end, and returns -70 whether or not anything was drawn. The window
// must not be null.
int _GL_Render(void *windowData, Y3dRenderer *renderer, Y3dScene *scene, Y3dCamera *camera,
               Y3dModel *cameraModel, void *)
{
  Y3dWindow *window = (Y3dWindow *)windowData;
  // 1-3: the camera, the lights, the drawable.
  _Hold(renderer->Camera, camera);
  _Hold(renderer->CameraModel, cameraModel);
  // The change flags are read once, so the start and end callbacks get the same values.
  const uint32_t s = renderer->InWork.SceneFlags, r = renderer->InWork.RendererFlags;
  if ((s & kLightChanges) && scene)
    Y3dScene_RefreshLights(scene, renderer);
  Y3dWindow_WaitForInitialize(window, renderer);
  Y3dRenderer_ImagesFree(renderer);
  // Set atomically beside the other state bits; the state bits are cleared again once the drawing
  // is done.
  renderer->State.fetch_or(Y3DRENDERER_RUNNING);
  _MakeCurrent(window);

  // 5: the target, the shared frame buffer when the frame needs a full-window pass.
  int64_t f = _GL_SSAAFactor(renderer->GPUAA.SSAA);
  // The layout for this factor must come before the buffer is sized, which reads the window's
  // drawing width and height.
  Y3dWindow_TilesLayout(window, f);
  YpGPUFrameBuffer *target = nullptr;
  if (Y3dWindow_NeedsFullWindowPass(window, f)) {
    if (YpGPUFrameBuffer *shared = Y3dGL_SharedFBO0) {
      const int result = YpGPUFrameBuffer_Resize(shared, window->DrawingWidth,
                                                 window->DrawingHeight, 6, 10, nullptr, 1);
      // Both results count as usable. With any other the target stays null and the frame goes
      // straight to the window.
      if (result == 0 || result == -71) {
        target = shared;
        if (_Verbose())
          printf("%sFBO OK%s\n", "", "");
      } else if (_Verbose()) {
        printf("%s() %s:%d  FBO %s%s%s\n", "_GL_Render", kFile, __LINE__, "", "failed", "");
      }
    } else if (_Verbose()) {
      printf("%s() %s:%d  %sLFBO is NULL%s\n", "_GL_Render", kFile, __LINE__, "", "");
    }
  }
  // Without the shared buffer the frame is drawn at window size.
  if (!target && f != 1) {
    // The layout is repeated because the first one was made for the larger factor. A factor of 0,
    // which means no samples, also becomes 1 here.
    f = 1;
    Y3dWindow_TilesLayout(window, f);
  }

  // 6-7: draw-start callbacks, shadow maps.
  _CallDrawCallbacks(Y3dp_DrawStartCallbacks, Y3DDRAW_STARTS, scene, cameraModel, camera, s, r);
  if (scene && Y3dWindow_IsNormal3DView(window) && renderer->Shadows) {
    // Every map is marked stale, but the step below brings only map 0 up to date, and for the
    // first light alone.
    if (s & kShadowChanges)
      for (int64_t i = 0; i < Y3d_ShadowMaps_Count; i++)
        if (Y3d_ShadowMaps[i])
          Y3d_ShadowMaps[i]->Valid = 0;
    if (renderer->PointLights_Count > 0)
      _ShadowMapStep(scene, window, renderer, &renderer->PointLights[0]);
  }

  // 8-10: the target bound, anti-aliasing, viewport, font.
  _MakeCurrent(window);
  // The target is bound only now, because the callbacks and the shadow update above are free to
  // bind buffers of their own.
  if (target && target->API == YpAPI_OpenGL) {
    glBindFramebuffer(GL_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)target)->GLFrameBufferID);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
  }
  Y3dGL_SetUpAA(&renderer->GPUAA);
  glViewport(0, 0, (GLsizei)window->DrawingWidth, (GLsizei)window->DrawingHeight);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  _CheckGL(__LINE__);
  Y3dGL_FontInit();
  _CheckGL(__LINE__);

  // 11-13: blending, lights, clear colour, line width, polygon offset.
  glDisable(GL_BLEND);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  // The table is filled once per frame; each eye then sends it to GL under its own view.
  _GL_UpdateLightTable(renderer);
  glClearColor(renderer->BGColor[0], renderer->BGColor[1], renderer->BGColor[2],
               renderer->BGColor[3]);
  const bool depth = (renderer->DrawingMode & Y3DDRAWMODE_Z_BUFFER) && Y3dGL_ZBufferOK;
  glLineWidth((GLfloat)(sqrt((double)f) * Y3dp_Prefs.LineWidth));
  // Filled faces are pushed slightly back, so that lines drawn at the same depth pass the depth
  // test instead of flickering through the surface.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 1);
  renderer->LODScale = 0;
  _CheckGL(__LINE__);

  // 14-15: the draw context, then the view by the camera's optics.
  Y3dDrawContext context = Y3dp_NormalDrawContext;
  // The context is a local copy, so the passes and flags set while drawing do not reach
  // Y3dp_NormalDrawContext.
  Y3dDrawContext_UpdateFromRenderer(&context, renderer);
  context.SSAAFactor = (int32_t)f;
  // Without a scene, camera or model, or with another optics class, nothing is cleared or drawn,
  // yet the steps below still run.
  if (scene && camera && cameraModel) {
    if (camera->OpticsClass == &Y3dOpticsOrthographic_class)
      _Orthographic(scene, window, renderer, camera, cameraModel, &context, depth);
    else if (camera->OpticsClass == &Y3dOpticsPerspective_class)
      _Perspective(scene, window, renderer, camera, cameraModel, &context, depth);
  }
  _CheckGL(__LINE__);

  // 16-20: idle, the shared buffer presented, callbacks, queues cleared.
  renderer->State.fetch_and((uint16_t)~Y3DRENDERER_STATE_MASK);
  if (target) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    YpGPUFrameBuffer_ToWindow(target, window, renderer, nullptr, nullptr, (int32_t)f, 0);
    // Records whose picture the shared buffer now holds, since windows take turns with it.
    _Hold(Y3dGL_SharedFBO0Last3DWindow, window);
  }
  if (Yp_GPUInfo.CapsA & YPGPU_A_MULTISAMPLE)
    glDisable(GL_MULTISAMPLE);
  _CallDrawCallbacks(Y3dp_DrawEndCallbacks, Y3DDRAW_ENDS, scene, cameraModel, camera, s, r);
  // The queues are cleared after the end callbacks, which may still look at the changes.
  Y3dRenderer_ClearChangeQueues(renderer);
  return -70;
}

// The number of samples along one side of a pixel, the whole root rounded down: 16 gives 4, 8
// gives 2, and 0 or less gives 0.
int64_t _GL_SSAAFactor(int64_t samples)
{
  int64_t f = samples > 0 ? (int64_t)sqrt((double)samples) : 0;
  // The two loops correct a floating-point root that came out one too high or too low.
  while (f > 0 && f * f > samples)
    f--;
  while ((f + 1) * (f + 1) <= samples)
    f++;
  return f;
}

// Gives other code the shadow step of the frame. The light must be a Y3dPointLight; nothing
// happens while the renderer has no lights.
void Y3dGL_MainShadowMapInit(Y3dScene *scene, Y3dWindow *window, Y3dRenderer *renderer,
                             void *light)
{
  _ShadowMapStep(scene, window, renderer, (Y3dPointLight *)light);
}

// Runs at the end of both paths of _Scene_Draw, so once per eye. The grid takes the camera held by
// the renderer, which _GL_Render sets before drawing.
void Y3dWindow_DrawExtras(Y3dWindow *window, Y3dRenderer *renderer, Y3dDrawContext *context,
                          Y3dScene *scene)
{
  Y3dWindow_DrawGrid(window, renderer, renderer->Camera, renderer->CameraModel, context,
                     _Shaded(renderer));
  // Axes follow the view's overlay, or for the 3D views the renderer's.
  const Y3dOverlaySettings *overlay = Y3dWindow_OverlaySettings(window);
  if (Y3dWindow_IsNormal3DView(window) && overlay && overlay->Axes) {
    const float lineWidth = Y3dp_Prefs.LineWidth;
    // Only thick lines are thinned for the axes: a width of 4 at factor 2 gives 6 for the axes and
    // 8 after them. At 2 or less the width is left alone.
    if (lineWidth > 2)
      glLineWidth((GLfloat)(context->SSAAFactor * lineWidth * 0.75));
    const uint32_t *colors = Y3dp_Prefs.AxisRGBA8pColors;
    Y3dWindow_DrawAxes(window, context, nullptr, colors[0], nullptr, colors[1], nullptr,
                       colors[2]);
    if (lineWidth > 2)
      glLineWidth((GLfloat)(lineWidth * context->SSAAFactor));
  }
  _Y3dWindow_DrawManipulators(window, renderer, context, scene, 0, 0, 0, nullptr, nullptr);
}
