// The redraw decision of a 3D window (a new frame, a refresh from the
// finished picture, nothing, or later), the deferred buffer swap, the
// read-back of a window's picture and
// the binding of the shared super-sampling frame buffer before a view draws.
#include "gl/GLHeaders.h"
#include "gl/GLRenderersInternal.h"
#include "render/RendererInternal.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Settings.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "ycore/Result.h"
#include "yimage/Copy.h"
#include "yimage/Flip.h"
#include "yimage/HDRToSDR.h"
#include "yimage/Image.h"
#include "yimage/ToneMap.h"
#include "ygl/Display.h"
#include "xy/Widget.h"
#include "ygl/GPUContext.h"
#include "yrender/RayTrace.h"
#include "yrender/Rendering.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

// Decides how much work a redraw request needs, from nothing through a refresh of the finished
// picture to a new frame, and keeps flags that are not yet served in the renderer's Pending.
// Y3dWindow_Redraw sends views outside the normal 3D ones to _RedrawOtherView, which draws through
// the view class and presents the shared buffer. A swap then happens at once or is marked on the
// window for Y3dWindows_SwapBuffers. The shared frame buffers serve all windows, so each is paired
// with the window that last used it.
YpGPUFrameBuffer *Y3dGL_SharedFBO0 = nullptr;
Y3dWindow *Y3dGL_SharedFBO0Last3DWindow = nullptr;
YpGPUFrameBuffer *Y3dGL_SharedFBO1 = nullptr;
// Y3dWindow_GetImage reads Shared1 only for this window, since for another one the buffer would
// hold the wrong picture.
Y3dWindow *Y3dGL_SharedFBO1Last3DWindow = nullptr;
// When zero, an exposure change is applied to the shown picture on the CPU in Y3dWindow_Redraw;
// otherwise that step is skipped there.
uint8_t Y3dRenderers_UseGPUFrameBuffersForHDRPass = 1;

namespace {

const char *const kGreen = "\033[32m", *const kRed = "\033[31m", *const kNormal = "\033[0m";

// The super-sampling factor of a sample count, at least 1.
int _Factor(int32_t samples)
{
  // The factor applies per axis: Y3dGL_ViewDrawInit multiplies both width and height by it.
  return samples > 1 ? (int)_GL_SSAAFactor(samples) : 1;
}

bool _IsOpenGL(const YpGPUFrameBuffer *fb)
{
  // A null buffer gives false, so this test also guards the casts to YpOpenGLFrameBuffer.
  return fb && fb->API == YpAPI_OpenGL;
}

void _BindBackBuffer()
{
  // The draw buffer is state of the bound frame buffer, so the window's own one has to be bound
  // before GL_BACK is chosen.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDrawBuffer(GL_BACK);
}

// Swaps at once when the preference asks or the caller does, else leaves
// the swap to Y3dWindows_SwapBuffers.
void _SwapOrMarkPending(Y3dWindow *window, uint8_t swapNow)
{
  // With the preference set, Y3dWindows_SwapBuffers returns at once, so a swap merely marked as
  // pending would not be carried out by it.
  if (_Y3dp_BrokenSwapbuffers || swapNow)
    Y3dWindow_SwapBuffers(window);
  else
    window->SwapPending = 1;
}

void _PresentShared0(Y3dWindow *window, int factor)
{
  _BindBackBuffer();
  YpGPUFrameBuffer_ToWindow(Y3dGL_SharedFBO0, window, nullptr, nullptr, nullptr, factor, 0);
  _Hold(Y3dGL_SharedFBO0Last3DWindow, window);
}

bool _Drawable(Y3dpWindow *w)
{
  // All bits of Y3DWINDOW_SHOWN have to be set, not just one. A true result also guarantees a
  // panel, which later code reads without another check.
  return w->Panel && w->Window.Visibility != 2 &&
         (w->Window.SetUpFlags & Y3DWINDOW_SHOWN) == Y3DWINDOW_SHOWN;
}

// Windows whose view is not one of the four 3D views draw through their
// view class.
int _RedrawOtherView(Y3dpWindow *w, Y3dScene *scene, uint32_t sceneChanges,
                     uint32_t rendererChanges, uint8_t swapNow)
{
  Y3dWindow *window = &w->Window;
  if (!_Drawable(w) || w->Panel->LayingOut)
    return Y3DGL_INVALID_WINDOW;
  const int32_t samples = Y3dp_Prefs.GL_antialiasing;
  // Samples cover an area while line width is a length, hence the root: 4 samples double the width
  // and 16 make it four times as wide.
  const float f = sqrtf((float)(samples > 0 ? samples : 1));
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(window, &cameraModel);
  if (camera)
    Y3dCamera_UpdateProjectionMatrix(camera, (float)window->Aspect);
  Y3dWindow_GLMakeCurrent(window);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glLineWidth(f * Y3dp_Prefs.LineWidth);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes filled faces slightly back in depth so that lines drawn on them are not hidden by them.
  glPolygonOffset(1, 1);
  const int factor = _Factor(samples);
  Y3dp_NormalDrawContext.SSAAFactor = factor;
  const bool toShared0 = factor >= 2 && Y3dGL_SharedFBO0;
  auto *cls = (Y3dViewClass *)window->CurrentView->Header.Class;
  // A nonzero result abandons the frame without presenting or swapping, so the window keeps its
  // previous picture. A view class with no DrawScene still goes on to the presentation.
  if (cls->DrawScene && cls->DrawScene(window, &Y3dp_NormalDrawContext, scene, camera,
                                       cameraModel, sceneChanges, rendererChanges) != 0) {
    _BindBackBuffer();
    return 0;
  }
  _BindBackBuffer();
  if (toShared0)
    _PresentShared0(window, factor);
  _SwapOrMarkPending(window, swapNow);
  return 0;
}

} // namespace

void Y3dWindow_Clear(Y3dWindow *window, Y3dRenderer *renderer)
{
  Y3dWindow_GLMakeCurrent(window);
  glViewport(0, 0, (GLsizei)window->Width, (GLsizei)window->Height);
  glClearColor(renderer->BGColor[0], renderer->BGColor[1], renderer->BGColor[2],
               renderer->BGColor[3]);
  // Drawing into the front buffer shows the background without a swap, and the flush sends it off.
  // The window's own frame buffer must be bound, and GL_FRONT stays selected, so later drawing has
  // to choose the back buffer again.
  glDrawBuffer(GL_FRONT);
  glClear(GL_COLOR_BUFFER_BIT);
  glFlush();
}

int Y3dWindow_Redraw(Y3dWindow *window, Y3dScene *scene, uint32_t sceneChanges,
                     uint32_t rendererChanges, uint8_t swapNow)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w || !w->GLXDrawable)
    return Y3DGL_INVALID_WINDOW;
  const bool drawable = _Drawable(w);
  glGetError();
  Y3dRenderer *renderer = Y3dWindow_Renderer(window);
  if (renderer)
    renderer->HiddenObjectDisplayFlags =
        renderer->Show.HiddenObjectWireframe
            ? Y3DDISPLAY_WIREFRAME_UNSELECTED | Y3DDISPLAY_WIREFRAME_SELECTED | Y3DDISPLAY_Z_BUFFER
            : 0;
  // This comes before the check for a missing renderer because the other views can be drawn
  // without one.
  if (!Y3dWindow_IsNormal3DView(window))
    return _RedrawOtherView(w, scene, sceneChanges, rendererChanges, swapNow);
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(window, &cameraModel);
  if (!camera) {
    printf("%s() %s:%d %sERROR%s could not get Camera for Window %s\n", __func__, "GL/Display",
           __LINE__, kRed, kNormal, window->Header.Name ? window->Header.Name : "");
    return YRES_NO_DATA;
  }
  if (!renderer)
    return Y3DGL_INVALID_WINDOW;
  // A reference, so what is stored here stays with the renderer for later calls.
  Y3dChanges &pending = renderer->Pending;
  // A hidden window cannot show the changes yet, so they are saved and join the first request made
  // once it is drawable.
  if (!drawable) {
    pending.SceneFlags |= sceneChanges;
    pending.RendererFlags |= rendererChanges;
    return Y3DGL_INVALID_WINDOW;
  }
  if (!sceneChanges && !rendererChanges && !pending.SceneFlags && !pending.RendererFlags)
    return Y3DGL_NOTHING_TO_DO;
  Y3dCamera_UpdateProjectionMatrix(camera, (float)window->Aspect);
  // s and r are working copies of old and new changes together; Pending is updated only where the
  // outcome is known.
  uint32_t s = pending.SceneFlags | sceneChanges;
  uint32_t r = pending.RendererFlags | rendererChanges;
  const int state = renderer->State & Y3DRENDERER_STATE_MASK;
  const char *className = renderer->Header.Class ? renderer->Header.Class->Name : "";
  if (state == Y3DRENDERER_STOPPED) {
    printf("%s() %s:%d  [%s%s%s:%s%s%s]  %sSTOPPED -> Restart%s\n", __func__, "GL/Display",
           __LINE__, kGreen, window->Header.Name ? window->Header.Name : "", kNormal, kGreen,
           className ? className : "", kNormal, kGreen, kNormal);
  } else if (state == Y3DRENDERER_RENDERING && !(s & ~(uint32_t)Y3DREDRAW_LIGHT_CHANGES) &&
             !(r & ~(uint32_t)Y3DRENDERCHANGE_WINDOW_EXPOSE)) {
    // A render under way is not disturbed by light changes or an expose alone. The flags passed in
    // are not added to Pending here.
    return Y3DGL_NOTHING_TO_DO;
  }
  int64_t pictureWidth = renderer->ImageSpecs.Width, pictureHeight = renderer->ImageSpecs.Height;
  YpImage *rendering = Y3dRenderer_GetRenderImage(renderer);
  // The real size of the rendered image takes precedence over the size in the specs. An 800 wide
  // picture in a window now 1000 wide therefore counts as a size change.
  if (rendering)
    pictureWidth = rendering->Width, pictureHeight = rendering->Height;
  const bool sizeChanged = pictureWidth != window->Width || pictureHeight != window->Height;
  Y3dRendererSet *set = w->RendererSet;
  // Only a live set takes up the full request. Otherwise the changes wait in Pending, and a
  // picture of the wrong size is replaced by the background.
  const bool live = set && (set->Flags & 1) && !w->Panel->LayingOut;
  if (live) {
    if (sizeChanged)
      r |= Y3DRENDERCHANGE_WINDOW_SIZE;
  } else {
    pending.SceneFlags |= sceneChanges;
    pending.RendererFlags |= rendererChanges;
    if (sizeChanged) {
      Y3dWindow_Clear(window, renderer);
      return Y3DGL_DONE;
    }
    // With no live rendering just the exposure and expose parts can be served now; the full flags
    // were saved above.
    r &= Y3DRENDERCHANGE_EXPOSURE | Y3DRENDERCHANGE_WINDOW_EXPOSE;
    s = 0;
  }
  // One bit outside the display or picture masks is enough to need a new frame, whatever else is
  // set.
  const bool newFrame = sizeChanged || (s & ~(uint32_t)Y3DREDRAW_DISPLAY_CHANGES) ||
                        (r & ~(uint32_t)Y3DREDRAW_PICTURE_CHANGES);
  YpImage *shown = Y3dRenderer_GetImageDraw(renderer);
  // A live window without a picture passes this test and the next, and so gets its first frame
  // below.
  if (!newFrame && !shown && !live) {
    Y3dWindow_Clear(window, renderer);
    return Y3DGL_DONE;
  }
  if (!newFrame && shown) {
    // The refresh consumes only the exposure changes; the others wait for
    // the next frame.
    pending.SceneFlags |= sceneChanges;
    pending.RendererFlags |= rendererChanges;
    if (r & Y3DRENDERCHANGE_EXPOSURE) {
      if (!Y3dRenderers_UseGPUFrameBuffersForHDRPass) {
        // The exposure is updated before the conversion, which reads the same tone mapper and
        // writes its result back into the shown image.
        if (renderer->CreateHDR)
          YpExposure_Update(&renderer->Exposure, &renderer->ToneMapper, rendering);
        YpImage_RGBAf32ToRGBA8(shown, shown, &renderer->ToneMapper, 1);
      }
      // r includes exposure changes from earlier calls, so clearing the bit settles those as well
      // as the new one.
      pending.RendererFlags &= ~(uint32_t)Y3DRENDERCHANGE_EXPOSURE;
    }
    Y3dGL_RenderWindowRedraw(window, renderer, scene, 0);
    pending.RendererFlags &= ~(uint32_t)Y3DRENDERCHANGE_WINDOW_EXPOSE;
    return Y3DGL_DONE;
  }
  if (set) {
    set->ImageSpecs.Width = (int32_t)window->Width;
    set->ImageSpecs.Height = (int32_t)window->Height;
  }
  // Plain assignment is enough because s and r already contain the earlier pending flags, and r
  // also the size change found above.
  pending.SceneFlags = s;
  pending.RendererFlags = r;
  // The set receives only this call's scene changes, whereas s may include older ones that were
  // pending on this renderer.
  Y3dRendererSet_MarkChanges(set, renderer, sceneChanges);
  return Y3dWindow_RenderFrameWithRenderer(window, scene, renderer, camera, cameraModel, swapNow);
}

void Y3dWindows_SwapBuffers(uint8_t all)
{
  if (_Y3dp_BrokenSwapbuffers)
    return;
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++) {
    Y3dPanel *panel = Y3dp_Panels[p];
    // An empty panel slot ends the loop at once instead of being dereferenced.
    for (int64_t i = 0; panel && i < panel->Windows_Count; i++) {
      Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)panel->Windows[i]);
      // A nonzero all also swaps windows that opt out of automatic updates, but still only those
      // with a swap pending.
      if (w && w->Window.SwapPending && (all || !w->NoAutomaticUpdate))
        Y3dWindow_SwapBuffers(&w->Window);
    }
  }
}

void Y3dGL_ViewDrawInit(Y3dWindow *window)
{
  const int factor = _Factor(Y3dp_Prefs.GL_antialiasing);
  // With a factor of 2, a window of 800 by 600 draws into 1600 by 1200, and the viewport below has
  // to follow.
  const int64_t width = factor * window->Width, height = factor * window->Height;
  bool bound = false;
  if (factor >= 2 && Y3dGL_SharedFBO0) {
    const int result = YpGPUFrameBuffer_Resize(Y3dGL_SharedFBO0, width, height, YpPIXEL_RGBA,
                                               YRESTYPE_FLOAT16, nullptr, 1);
    // Both results count as success. After any other, or with a buffer that is not OpenGL, the
    // view draws straight into the back buffer.
    if ((result == 0 || result == Y3DGL_NOTHING_TO_DO) && _IsOpenGL(Y3dGL_SharedFBO0)) {
      glBindFramebuffer(GL_FRAMEBUFFER,
                        ((YpOpenGLFrameBuffer *)Y3dGL_SharedFBO0)->GLFrameBufferID);
      bound = true;
    } else if (result != 0 && result != Y3DGL_NOTHING_TO_DO) {
      printf("%s() %s:%d  FBO %s%s%s\n", "Y3dGL_ViewDrawInit", "GL/Display", __LINE__, kRed,
             YResult_ToString(result), kNormal);
    }
  }
  // Without Shared0 the view draws at the window's own size, as its picking
  // and presentation assume.
  if (!bound)
    _BindBackBuffer();
  glViewport(0, 0, (GLsizei)(bound ? width : window->Width),
             (GLsizei)(bound ? height : window->Height));
}

// Returns the window's picture from the renderer's image if there is one, else by reading it from
// GL. With no image passed in, the caller gets either the renderer's own image with an added
// reference, so writing to it changes the renderer's picture, or a new one. Null is returned if a
// new image cannot be made.
YpImage *Y3dWindow_GetImage(Y3dWindow *window, Y3dRenderer *renderer, YpImage *image)
{
  if (YpImage *draw = Y3dRenderer_GetImageDraw(renderer)) {
    if (!image) {
      draw->Header.RefCnt++;
      return draw;
    }
    YpImage_Resize(image, draw->Width, draw->Height, 0);
    YpImage_CopyPixelBuffers(draw, image, 1, 1);
    return image;
  }
  int64_t width = window->Width, height = window->Height;
  int32_t pixelType = YpPIXEL_RGBA, channels = 4, componentType = YRESTYPE_UINT8;
  GLenum glFormat = GL_RGBA, glType = GL_UNSIGNED_BYTE;
  YpGPUFrameBuffer *shared1 = window == Y3dGL_SharedFBO1Last3DWindow ? Y3dGL_SharedFBO1 : nullptr;
  if (shared1) {
    width = shared1->Width, height = shared1->Height;
    const bool isFloat = shared1->ComponentType == YRESTYPE_FLOAT16 ||
                         shared1->ComponentType == YRESTYPE_FLOAT32;
    // Half floats are read as 32-bit floats too, with GL converting them. Other formats stay at
    // 8-bit RGBA.
    if (isFloat) {
      componentType = YRESTYPE_FLOAT32, glType = GL_FLOAT;
      if (shared1->PixelType == YpPIXEL_RGB)
        pixelType = YpPIXEL_RGB, channels = 3, glFormat = GL_RGB;
    }
  }
  if (image) {
    YpImage_PixelBufferByFormat(image, pixelType, channels, componentType, 1, nullptr);
    YpImage_Resize(image, width, height, 0);
  } else if (!(image = YpImage_New(width, height, pixelType, channels, componentType, 0))) {
    return nullptr;
  }
  YpPixelBuffer *pixels =
      YpImage_PixelBufferByFormat(image, pixelType, channels, componentType, 0, nullptr);
  // The image is still returned here, but without pixels read into it.
  if (!pixels || !pixels->Data)
    return image;
  Y3dWindow_GLMakeCurrent(window);
  if (_IsOpenGL(shared1)) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)shared1)->GLFrameBufferID);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
  }
  glViewport(0, 0, (GLsizei)width, (GLsizei)height);
  // Saves the caller's pack settings, which the pop below restores.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // Reading row by row respects BytesPerRow: 101 RGBA pixels of 8 bits fill 404 bytes, and a
  // buffer with longer rows keeps its padding.
  for (int64_t y = 0; y < height; y++)
    glReadPixels(0, (GLint)y, (GLsizei)width, 1, glFormat, glType,
                 pixels->Data + y * pixels->BytesPerRow);
  glPopClientAttrib();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL delivers the bottom row first, so the image is flipped to start at the top.
  YpImage_FlipV(image, image);
  return image;
}

void Y3dGL_MatrixPush(Y3dGLMatrixContext *context)
{
  glPushMatrix();
  // The stack grows downwards: from index 32 a push stores at 31, and the pop reads 31 and returns
  // to 32. The index must be above zero here, and pushes and pops must pair up to stay in step
  // with GL's own stack.
  context->StackIndex--;
  context->Stack[context->StackIndex] = context->Current;
}

void Y3dGL_MatrixPop(Y3dGLMatrixContext *context)
{
  glPopMatrix();
  context->Current = context->Stack[context->StackIndex];
  context->StackIndex++;
}

void Y3dp_DisplayExit(void)
{
  Y3dGL_FontFree();
  Y3dGL_GLSLFree();
}
