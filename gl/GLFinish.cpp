// A finished picture in a 3D window: the picture's pixels drawn at the
// renderer's frame size, and the interactive overlay over it (selection
// wireframes, grids, axes, manipulators, window areas), depth-tested
// against the scene so that it hides behind the rendered surfaces. A frame
// that already holds the scene's surfaces in its depth buffer lends that
// depth to the overlay, which then copies it instead of drawing every mesh
// again.
#include "gl/FinishInternal.h"

#include <stdio.h>

#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"
#include "gl/GLRenderersInternal.h"
#include "xy/Widget.h"
#include "ycore/ChangeSet.h"
#include "ycore/Result.h"
#include "y3d/Library.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "ygl/Decorations.h"
#include "ygl/Display.h"
#include "ygl/GLMaterial.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPU.h"
#include "ygl/GPUContext.h"
#include "ygl/GeometryDraw.h"
#include "ygl/HierarchyDraw.h"

namespace {

const char *const kRed = "\033[31m", *const kNormal = "\033[0m";

// Display flags of the depth pass: node components see controls, z-buffer
// and solid; objects and their components solid and z-buffer only.
constexpr uint32_t kDepthNodeFlags = Y3DDISPLAY_CONTROLS | Y3DDISPLAY_Z_BUFFER | Y3DDISPLAY_SOLID;
constexpr uint32_t kDepthObjectFlags = Y3DDISPLAY_Z_BUFFER | Y3DDISPLAY_SOLID;
constexpr uint32_t kSkipObjects = 0x2, kSkipGeometry = 0x1;

// The frame buffer whose depth the next finish may take, and the window it
// was drawn for (compared only). Neither is counted: the lender keeps the
// frame buffer until that finish, which it calls next.
Y3dWindow *_FrameDepthWindow = nullptr;
YpGPUFrameBuffer *_FrameDepth = nullptr;

void _ForgetFrameDepth()
{
  _FrameDepth = nullptr;
  _FrameDepthWindow = nullptr;
}

// The frame depth lent to this finish of window, or null; the loan ends
// with this finish whichever window it was for. Null too when the switch
// is off or the frame buffer is not an OpenGL one of the drawing size.
YpGPUFrameBuffer *_TakeFrameDepth(Y3dWindow *window)
{
  YpGPUFrameBuffer *fb = _FrameDepthWindow == window ? _FrameDepth : nullptr;
  const bool usable = fb && Y3dGL_OverlayTakesFrameDepth && fb->API == YpAPI_OpenGL &&
                      ((YpOpenGLFrameBuffer *)fb)->GLFrameBufferID && fb->DepthBuffer &&
                      fb->Width == window->DrawingWidth && fb->Height == window->DrawingHeight &&
                      (Yp_GPUInfo.CapsA & YPGPU_A_FRAMEBUFFER_OBJECT);
  _ForgetFrameDepth();
  return usable ? fb : nullptr;
}

// The frame's depth into the bound frame buffer (or back buffer) over the
// drawing size; false, nothing copied, when GL refuses the copy (another
// depth format, a multisampled window).
bool _CopyFrameDepth(YpGPUFrameBuffer *frame, YpGPUFrameBuffer *target, int64_t width,
                     int64_t height)
{
  if (target && target->DepthBuffer == frame->DepthBuffer)
    return true; // drawn into this very depth buffer
  GLint draw = 0, read = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)frame)->GLFrameBufferID);
  glBlitFramebuffer(0, 0, (GLint)width, (GLint)height, 0, 0, (GLint)width, (GLint)height,
                    GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  const bool copied = glGetError() == GL_NO_ERROR;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)read);
  return copied;
}

typedef uint32_t (*_NodeSlot)(Y3dWindow *window, Y3dDrawContext *dc, Y3dNode *node,
                              Y3dNodeComponent *component, Y3dNode *same);
typedef uint32_t (*_ObjectSlot)(Y3dWindow *window, Y3dDrawContext *dc, Y3dScene *scene,
                                Y3dModel *model, Y3dObject *object, Y3dObjectComponent *component);

// The draw-end callbacks of the application's panels, for this eye.
void _DrawEndCallbacks(Y3dWindow *window, Y3dRenderer *renderer, Y3dScene *scene)
{
  const uint32_t s = renderer->InWork.SceneFlags, r = renderer->InWork.RendererFlags;
  Y3dDrawCallbackData data = {Y3DDRAW_ENDS, scene, nullptr, nullptr, s, r};
  const YChangeCallbackList list = {Y3dp_DrawEndCallbacks.Callbacks, Y3dp_DrawEndCallbacks.Count};
  Y_CallCallbacksByChangeFlags((YObject *)window, s, &list, &data);
}

// One model's objects into the depth buffer only; with surfacesReady the
// faces and meshes are there already and only the rest is drawn.
void _DepthObjects(Y3dWindow *window, Y3dScene *scene, Y3dRenderer *renderer,
                   Y3dDrawContext *dc, Y3dModel *model, const Y3dMatrix view, bool surfacesReady)
{
  Y3dNode *node = &model->Node;
  Y3dGPUContext *gpu = window->GPUContext;
  const float lodScale = (float)(renderer->LODScale * 0.005);
  for (int64_t k = 0; k < model->Objects_Count; k++) {
    Y3dObject *object = model->Objects[k];
    if (!object || !object->Visible)
      continue;
    if (!_Y3dGL_IsA(object, Y3dGeometry_class)) {
      dc->Pass = 3;
      dc->DisplayFlags = kDepthObjectFlags;
      Y3dSpecialObject_Draw(model, object, window, scene, renderer, dc);
      continue;
    }
    Y3dGeometry *lod =
        Y3dGeometry_GetLODForDrawing(view, node, (Y3dGeometry *)object, nullptr, lodScale);
    uint32_t results = 0;
    dc->DisplayFlags = kDepthObjectFlags;
    for (int64_t c = 0; c < object->Components_Count; c++) {
      Y3dObjectComponent *component = object->Components[c];
      if (!component)
        continue;
      auto *cls = (const Y3dObjectComponentClass *)((YObject *)component)->Class;
      if (cls->GLDrawControls)
        results |= ((_ObjectSlot)cls->GLDrawControls)(window, dc, scene, model, object, component);
    }
    if ((results & kSkipGeometry) || !lod)
      continue;
    if (surfacesReady && (_Y3dGL_IsA(lod, Y3dFace_class) || _Y3dGL_IsA(lod, Y3dMesh_class)))
      continue;
    if (_Y3dGL_IsA(lod, Y3dPointSet_class)) {
      Y3dPointSet_GLDraw(dc, model, (Y3dPointSet *)lod);
    } else if (_Y3dGL_IsA(lod, Y3dSpline_class)) {
      if (dc->Show.Splines)
        Y3dSpline_GLDraw((Y3dSpline *)lod, 0, dc);
    } else if (_Y3dGL_IsA(lod, Y3dFace_class)) {
      Y3dFace *face = (Y3dFace *)lod;
      Y3dPolyGroup *group = face->PolyGroup;
      if (dc->Show.Faces && group) {
        if (group->Polygons_Count <= 0)
          Y3dFace_Tesselate(face);
        Y3dPolyGroup_GLDrawConstSolid(nullptr, group, gpu, nullptr);
      }
    } else if (_Y3dGL_IsA(lod, Y3dMesh_class)) {
      Y3dMesh_DrawConstSolid((Y3dMesh *)lod, gpu);
    }
  }
}

// The scene into the depth buffer, colour writes off: what the overlay
// must hide behind.
void _DepthPass(Y3dWindow *window, Y3dScene *scene, Y3dRenderer *renderer, uint32_t eye,
                Y3dDrawContext *dc, const Y3dMatrix view, bool surfacesReady)
{
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  const uint32_t eyeBit = eye == 1 ? Y3DSUBCAMERA_LEFT_EYE : eye == 2 ? Y3DSUBCAMERA_RIGHT_EYE : 0;
  for (int64_t i = 0; i < scene->RootNodes_Count; i++) {
    for (Y3dNode *node = scene->RootNodes[i]; node; node = node->NextDepthFirst) {
      const bool last = (node->ConnectionFlags & Y3DNODE_LAST) != 0;
      if (!node->Visible || (eyeBit && !(node->SubCameras & eyeBit))) {
        if (last)
          break;
        continue;
      }
      glFrontFace(node->Determinant < 0 ? GL_CW : GL_CCW);
      glPushMatrix();
      glLoadMatrixf(view);
      glMultMatrixf(node->GlobalMatrix);
      uint32_t results = 0;
      dc->DisplayFlags = kDepthNodeFlags;
      for (int64_t c = 0; c < node->Components_Count; c++) {
        Y3dNodeComponent *component = node->Components[c];
        if (!component)
          continue;
        auto *cls = (const Y3dNodeComponentClass *)((YObject *)component)->Class;
        if (cls->Draw2)
          results |= ((_NodeSlot)cls->Draw2)(window, dc, node, component, node);
      }
      if (!(results & kSkipObjects) && _Y_IsSubClass(((YObject *)node)->Class, &Y3dModel_class))
        _DepthObjects(window, scene, renderer, dc, (Y3dModel *)node, view, surfacesReady);
      glPopMatrix();
      if (last)
        break;
    }
    glFrontFace(GL_CCW);
  }
}

} // namespace

uint8_t Y3dGL_OverlayTakesFrameDepth = 1;
int64_t _FinishFrameDepthsTaken = 0;

void Y3dWindow_FrameDepthReady(Y3dWindow *window, YpGPUFrameBuffer *fb)
{
  _ForgetFrameDepth();
  if (!window || !fb)
    return;
  _FrameDepth = fb;
  _FrameDepthWindow = window;
}

void _GL_DrawImage(Y3dRenderer *renderer, YpImage *image, int64_t factor)
{
  if (!renderer || !image)
    return;
  YpPixelBuffer *pixels =
      YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0, nullptr);
  if (!pixels || !pixels->Data) {
    pixels = YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 3, YRESTYPE_UINT8, 0, nullptr);
    if (pixels && pixels->BytesPerPixel != 4)
      pixels = nullptr;
  }
  if (!pixels || !pixels->Data)
    return;
  const int64_t W = renderer->ImageSpecs.Width, H = renderer->ImageSpecs.Height;
  glViewport(0, 0, (GLsizei)(factor * W), (GLsizei)(factor * H + 1));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, (double)W, 0, (double)(H + 1), -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The back buffer when the window itself is drawn into; a bound frame
  // buffer keeps its own colour attachment.
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  if (!bound)
    glDrawBuffer(GL_BACK);
  glDisable(GL_LIGHTING);
  _Y3dGL_TextureTargetsOff();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  // The picture's first row is its top row: drawn downwards from the top.
  glPixelZoom((GLfloat)factor, (GLfloat)-factor);
  glRasterPos2d(0, (double)H);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glDrawPixels((GLsizei)W, (GLsizei)H, GL_RGBA, GL_UNSIGNED_BYTE, pixels->Data);
  glPixelZoom(1, 1);
}

uint32_t _FinishOverlayFlags(Y3dRenderer *renderer)
{
  return (Y3dRenderer_DisplayFlags(renderer) & 3) | Y3DDISPLAY_Z_BUFFER;
}

void _WindowFinishDrawingDrawFromEye(Y3dWindow *window, Y3dRenderer *renderer, Y3dScene *scene,
                                     uint32_t eye, uint32_t mode, const Y3dGPUAA *aa,
                                     int64_t factor, YpGPUFrameBuffer *frameDepth,
                                     YpGPUFrameBuffer *target)
{
  _DrawEndCallbacks(window, renderer, scene);
  glDisable(GL_FOG);
  glDisable(GL_LIGHTING);
  _Y3dGL_TextureTargetsOff();
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glDepthMask(GL_TRUE);
  glClearDepth(1);
  glViewport(0, 0, (GLsizei)window->DrawingWidth, (GLsizei)window->DrawingHeight);
  // The frame's depth when it lent it, else cleared and drawn below.
  const bool surfacesReady =
      frameDepth &&
      _CopyFrameDepth(frameDepth, target, window->DrawingWidth, window->DrawingHeight);
  if (surfacesReady)
    _FinishFrameDepthsTaken++;
  else
    glClear(GL_DEPTH_BUFFER_BIT);
  glFlush();
  glEnable(GL_DEPTH_TEST);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  Y3dMatrix view;
  Y3dGL_WindowSetViewTransform(window, renderer, scene, eye, nullptr, view);
  Y3dDrawContext context = Y3dp_NormalDrawContext;
  Y3dDrawContext_UpdateFromRenderer(&context, renderer);
  context.SSAAFactor = (int32_t)factor;
  if (Y3dGPUContext *gpu = window->GPUContext)
    gpu->Flags |= Y3DGPUCONTEXT_TEXTURES | Y3DGPUCONTEXT_TRANSPARENCY;

  if (scene)
    _DepthPass(window, scene, renderer, eye, &context, view, surfacesReady);
  if (aa)
    Y3dGL_SetUpAA(aa);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  for (int64_t i = 0; scene && i < scene->RootNodes_Count; i++) {
    context.DisplayFlags = mode | Y3DDISPLAY_CONTROLS;
    context.Pass = 3;
    Y3dNodeHrc_GLDraw(window, scene, renderer, eye, &context, scene->RootNodes[i], view, nullptr);
  }
  Y3dDrawingStage *last = Y3dRenderer_DrawingStageByName(renderer, Y3dDrawingStage_Last);
  if (last && last->Items_Count > 0) {
    context.DisplayFlags = mode | Y3DDISPLAY_CONTROLS;
    context.Pass = 3;
    Y3dItems_Draw(window, nullptr, &context, last->Items, last->Items_Count, view, nullptr);
  }
  Y3dWindow_DrawExtras(window, renderer, &context, scene);
  if (Y3dpWindow_Cast(window))
    Y3dWindow_DrawAreas(window);
  Y3dWindow_AcceleratorsVisualize(window, renderer, mode, (float)factor, scene);
}

void Y3dWindow_FinishDrawing(Y3dWindow *window, Y3dScene *scene, YpGPUFrameBuffer *target,
                             Y3dRenderer *renderer, uint32_t mode, const Y3dGPUAA *aa,
                             int64_t factor, uint8_t floatTarget)
{
  if (!window || !renderer) {
    _ForgetFrameDepth();
    return;
  }
  YpGPUFrameBuffer *frameDepth = _TakeFrameDepth(window);
  bool bound = false;
  if (target) {
    const int result =
        YpGPUFrameBuffer_Resize(target, window->DrawingWidth, window->DrawingHeight, YpPIXEL_RGBA,
                                floatTarget ? YRESTYPE_FLOAT16 : YRESTYPE_UINT8, nullptr, 1);
    const bool usable = _FinishUsable(result);
    if (usable && target->API == YpAPI_OpenGL) {
      glBindFramebuffer(GL_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)target)->GLFrameBufferID);
      bound = true;
    } else if (!usable && (Y3d_Verbosity & 0x8)) {
      printf("%s() %s:%d  FBO %s%s%s\n", "Y3dWindow_FinishDrawing", "GL/Window", __LINE__, kRed,
             YResult_ToString(result), kNormal);
      fflush(stdout);
    }
  }
  if (!bound) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
  }
  const Y3dCamera *camera = renderer->Camera;
  if (camera && camera->OpticsClass == &Y3dOpticsPerspective_class &&
      window->StereoMode == Y3DSTEREO_TILES) {
    _WindowFinishDrawingDrawFromEye(window, renderer, scene, 1, mode, aa, factor, nullptr,
                                    nullptr);
    _WindowFinishDrawingDrawFromEye(window, renderer, scene, 2, mode, aa, factor, nullptr,
                                    nullptr);
  } else {
    _WindowFinishDrawingDrawFromEye(window, renderer, scene, 0, mode, aa, factor, frameDepth,
                                    bound ? target : nullptr);
  }
  if (Yp_GPUInfo.CapsA & YPGPU_A_MULTISAMPLE)
    glDisable(GL_MULTISAMPLE);
}
