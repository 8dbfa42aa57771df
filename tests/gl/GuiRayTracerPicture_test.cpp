// A frame of the "Ray-tracer" plug-in shown in an application 3D window by
// the display's finished-picture redraw: the frame loop's last redraw puts
// the front image's float pixels through the HDR finish (by way of Shared0,
// which the GL renderers make at start-up), and what the X server shows is
// the front image's colours; with the HDR pass off its 8-bit pixels go
// through the 8-bit frame buffer and show the same.

// The display's GL headers first: they ask GL for every prototype.
#include "gl/GLHeaders.h"

#include "app/AppWindowFixture.h"
#include "gl/GPUProbe.h"
#include "render/PluginScene.h"
#include "ycore/ObjectList.h"
#include "y3d/Change.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "yimage/ToneMap.h"
#include "ygl/Display.h"
#include "ygl/GPU.h"
#include "y3d/Shader.h"
#include "yrender/RayTrace.h"
#include "yrender/RayTracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <math.h>
#include <stdlib.h>

namespace ray_tracer_picture_test {

class GuiRayTracerPicture : public apptest::GuiAppWindowTest {
protected:
  plugin_scene::Plugin Module;
  Y3dpWindow *W = nullptr;
  Y3dRenderer *R = nullptr;
  YpOpenGLFrameBuffer *Shared0 = nullptr;

  GuiRayTracerPicture() : GuiAppWindowTest("GuiRayTracerPicture") {}
  void SetUp() override
  {
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    ASSERT_EQ(Module.Load(), 0);
    ASSERT_NE(Y3dRenderer_ClassByName("Ray-tracer"), nullptr);
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    W = AddWindow("Main", &Y3dPerspectiveView_class);
    ASSERT_NE(W, nullptr);
    ShowWindows();
    // The GPU's capabilities, as the display's start-up probes them.
    ASSERT_EQ(Y3dWindow_GLMakeCurrent(&W->Window), 0);
    YpGL_InitExtensions();
    ASSERT_TRUE(Yp_GPUInfo.CapsA & YPGPU_A_FRAMEBUFFER_OBJECT);
    // The HDR finish draws by way of Shared0; without it the redraw takes
    // the plain path with the 8-bit pixels.
    ASSERT_EQ(Y3dGL_SharedFBO0, nullptr);
    Shared0 = YpGPUFrameBuffer_New("Shared0");
    ASSERT_NE(Shared0, nullptr);
    Y3dGL_SharedFBO0 = &Shared0->FrameBuffer;
    R = Y3dRenderer_New(Y3dRenderer_ClassByName("Ray-tracer"));
    ASSERT_NE(R, nullptr);
    AddCurrentRenderer(W, R);
  }
  // The window's pixels as the X server shows them, read again every 50 ms
  // (at most 30 s) until shows takes them: the server may put a swapped
  // frame into the window some time after the swap. The last read.
  std::vector<uint32_t> ShownWhen(const std::function<bool(const std::vector<uint32_t> &)> &shows)
  {
    glFinish();
    const int w = (int)W->Window.Width, h = (int)W->Window.Height;
    std::vector<uint32_t> shown = Read(W->GLXDrawable, 0, 0, w, h);
    for (int attempt = 0; attempt < 600 && !shows(shown); attempt++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      shown = Read(W->GLXDrawable, 0, 0, w, h);
    }
    return shown;
  }
  // The top left pixel shown, once it is the colour (or at most 30 s).
  uint32_t ShownCorner(uint32_t colour)
  {
    return ShownWhen([&](const std::vector<uint32_t> &shown) { return shown[0] == colour; })[0];
  }
  // What the X server shows is the front image's float pixels rounded to
  // 8 bits, which its own 8-bit pixels are too, its first row at the top,
  // and the ball is there.
  void ExpectFrontImageShown(const YpPixelBuffer *f32, const YpPixelBuffer *u8)
  {
    const int w = (int)W->Window.Width, h = (int)W->Window.Height;
    // Whether the shown pixel s (0xRRGGBB) at (x, y) is the 8-bit pixel's
    // colour within a step.
    auto near = [&](uint32_t s, int x, int y) {
      const uint8_t *p = u8->Data + y * u8->BytesPerRow + 4 * x;
      for (int c = 0; c < 3; c++)
        if (abs((int)(s >> (16 - 8 * c) & 0xff) - (int)p[c]) > 1)
          return false;
      return true;
    };
    const std::vector<uint32_t> shown = ShownWhen([&](const std::vector<uint32_t> &shown) {
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
          if (!near(shown[(size_t)(y * w + x)], x, y))
            return false;
      return true;
    });
    int lit = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const uint8_t *p = u8->Data + y * u8->BytesPerRow + 4 * x;
        const float *f = (const float *)(f32->Data + y * f32->BytesPerRow) + 4 * x;
        const uint32_t s = shown[(size_t)(y * w + x)];
        const int got[3] = {(int)(s >> 16 & 0xff), (int)(s >> 8 & 0xff), (int)(s & 0xff)};
        for (int c = 0; c < 3; c++) {
          const int rounded = (int)lroundf(255 * std::min(1.0f, std::max(0.0f, f[c])));
          ASSERT_NEAR(got[c], rounded, 1) << x << "," << y << " channel " << c;
          ASSERT_NEAR(got[c], p[c], 1) << x << "," << y << " channel " << c;
        }
        lit += s != shown[0];
      }
    EXPECT_GT(lit, w * h / 20); // the ball is there
  }

  void TearDown() override
  {
    if (R)
      DropRenderer(W, R);
    if (Shared0) {
      if (Y3dGL_SharedFBO0Last3DWindow)
        _Y_Delete(&Y3dGL_SharedFBO0Last3DWindow->Header);
      Y3dGL_SharedFBO0Last3DWindow = nullptr;
      Y3dGL_SharedFBO0 = nullptr;
      _Y_Delete(&Shared0->FrameBuffer.Header);
    }
    GuiAppWindowTest::TearDown();
    Module.Unload();
    // The GPU as before the probe, for the tests after this one.
    _YpGL_ExtensionsReset();
    Yp_GPUInfo = {nullptr, nullptr, nullptr, 0, 1.0f, 0, 0, 0, 0};
    YpGL_MAX_LIGHTS = YpGL_MAX_TEXTURE_UNITS = YpGL_MAX_TEXTURE_IMAGE_UNITS = 0;
  }
};

TEST_F(GuiRayTracerPicture, TheWindowShowsTheFrontImage)
{
  // A glowing ball (no light needed) before a blue-grey background.
  Y3dMaterial *glow = plugin_scene::Lambert(0, 0, 0);
  glow->Shader->Emission.R = 0.9f, glow->Shader->Emission.G = 0.5f, glow->Shader->Emission.B = 0.25f;
  plugin_scene::AddSphere(plugin_scene::RootModel(scene, "Ball", {0, 0, 0}), glow, 1, 16, 10);
  _Y_Delete(&glow->Header);
  R->BGColor[0] = 0.1f, R->BGColor[1] = 0.2f, R->BGColor[2] = 0.3f, R->BGColor[3] = 1;
  ASSERT_NE(CameraOnZ(W, 4), nullptr);
  // Shown as rendered: no tone mapping, no wireframes, grids or axes.
  R->Exposure.Gain[0] = 1, R->Exposure.Gamma = 1, R->Exposure.AdaptiveExposure = 0;
  // The tone functions follow the settings, as after the exposure panel:
  // the 8-bit pixels are made with them, the GL finish from the settings.
  YpExposure_Update(&R->Exposure, nullptr, nullptr);
  R->Show.UnselectedObjectWireframe = R->Show.SelectedObjectWireframe = 0;
  R->Overlay = {};
  ASSERT_TRUE(Y3dRenderers_UseGPUFrameBuffersForHDRPass);

  ASSERT_EQ(Y3dWindow_Redraw(&W->Window, scene, Y3DCHANGE_HIERARCHY, 0, 1), 0);
  ASSERT_TRUE(Pump([&] { return W->ProgressTimer == 0; }, 20000));
  ASSERT_EQ(R->State & Y3DRENDERER_STATE_MASK, Y3DRENDERER_IDLE);
  YpImage *front = R->ImageDraw;
  ASSERT_NE(front, nullptr);
  YpPixelBuffer *f32 =
      YpImage_PixelBufferByFormat(front, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 0, nullptr);
  YpPixelBuffer *u8 =
      YpImage_PixelBufferByFormat(front, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0, nullptr);
  ASSERT_TRUE(f32 && f32->Data && u8 && u8->Data);
  ASSERT_EQ(front->Width, W->Window.Width);

  ExpectFrontImageShown(f32, u8);
  EXPECT_NE(((Y3dRayTracer *)R)->Held[0], nullptr); // its float frame buffer
  EXPECT_EQ(Shared0->FrameBuffer.Width, W->Window.Width); // the HDR finish's target

  // With the HDR pass off the picture and its overlay go through the 8-bit
  // frame buffer, presented in the window.
  Y3dRenderers_UseGPUFrameBuffersForHDRPass = 0;
  ASSERT_EQ(Y3dWindow_GLMakeCurrent(&W->Window), 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(1, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Y3dWindow_SwapBuffers(&W->Window);
  ASSERT_EQ(ShownCorner(0xff00ffu), 0xff00ffu);
  const int result = Y3dGL_RenderWindowRedraw(W, R, scene, 0);
  Y3dRenderers_UseGPUFrameBuffersForHDRPass = 1;
  EXPECT_EQ(result, 0);
  EXPECT_NE(((Y3dRayTracer *)R)->Held[1], nullptr);
  ExpectFrontImageShown(f32, u8);

  // Another window's anti-aliased drawing leaves the shared frame buffer
  // twice its size and a GL error pending: the finished frame still shows
  // whole, read at this window's size.
  ASSERT_EQ(YpGPUFrameBuffer_Resize(&Shared0->FrameBuffer, 2 * W->Window.Width,
                                    2 * W->Window.Height, YpPIXEL_RGBA, YRESTYPE_FLOAT16, nullptr,
                                    1),
            0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  Y3dWindow_SwapBuffers(&W->Window);
  ASSERT_EQ(ShownCorner(0xff00ffu), 0xff00ffu);
  glEnable(0xFFFF); // GL_INVALID_ENUM, pending
  EXPECT_EQ(Y3dGL_RenderWindowRedraw(W, R, scene, 0), 0);
  EXPECT_EQ(Shared0->FrameBuffer.Width, W->Window.Width);
  ExpectFrontImageShown(f32, u8);
}

} // namespace ray_tracer_picture_test
