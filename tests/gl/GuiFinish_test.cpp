// Finished frames in a 3D window over a GLX window of the test's X server:
// the bloom sizes and kernel, the blur read back against the sum of the
// kernel over the source, the HDR finish straight to the window, the
// accumulation pass, and the redraw of a renderer's picture (the plain path
// with its first row on top, a picture of another size drawing nothing).
#include "gl/GLFixture.h"

#include "gl/BloomInternal.h"
#include "gl/FinishInternal.h"
#include "gl/GLSLInternal.h"
#include "render/RendererInternal.h"
#include "ygl/GLRenderer.h"
#include "render/PluginScene.h"
#include "ycore/ObjectList.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "yapp/Window.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "ygl/Display.h"
#include "ygl/GPUContext.h"
#include "yrender/RayTrace.h"
#include "yrender/Rendering.h"

#include <math.h>

#include <vector>

namespace finish_test {

using ygltest::GuiGLTest;

// Radius, width, height -> radius in pixels, reduction, kernel radius and
// the blur's size.
TEST(BloomSizes, TheReductionKeepsTheBlurNearTenMillionTaps)
{
  const struct {
    float Radius;
    int64_t W, H;
    int32_t R, C, K;
    int64_t BW, BH;
  } cases[] = {
      {0.05f, 1000, 800, 40, 3, 13, 333, 266},  // reduced 3 x 3
      {0.015625f, 1000, 800, 12, 1, 12, 1000, 800}, // small: no reduction
      {0.05f, 1920, 1080, 54, 4, 13, 480, 270}, // (54^2 x 1920 x 1080 / 1e7)^0.25 = 4.1
      {0.0001f, 64, 64, 0, 1, 0, 64, 64},       // under a pixel: c stays 1
  };
  for (const auto &c : cases) {
    const _BloomFrameSizes s = _BloomSizes(c.Radius, c.W, c.H);
    EXPECT_EQ(s.Radius, c.R) << c.Radius << " " << c.W;
    EXPECT_EQ(s.Reduction, c.C) << c.Radius << " " << c.W;
    EXPECT_EQ(s.KernelRadius, c.K) << c.Radius << " " << c.W;
    EXPECT_EQ(s.Width, c.BW) << c.Radius << " " << c.W;
    EXPECT_EQ(s.Height, c.BH) << c.Radius << " " << c.W;
  }
}

// The kernel: centre and border 0, symmetric, summing to strength squared,
// each cell the radial fall-off of its distance.
TEST(BloomKernel, WeightsFallOffRadiallyAndSumToStrengthSquared)
{
  Y3dBloomSettings bloom = {};
  bloom.Power = 2, bloom.Strength = 0.5f;
  const int32_t R = 6, n = 2 * R + 1;
  std::vector<float> w;
  _BloomKernelWeights(&bloom, R, w);
  ASSERT_EQ(w.size(), (size_t)(n * n));
  double sum = 0, raw = 0;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      sum += w[i * n + j];
      if (i == R && j == R)
        continue;
      const double u = (double)(R - j) / R, v = (double)(R - i) / R;
      raw += std::max(0.0, pow(1 / (u * u + v * v), 0.5) - 1);
    }
  EXPECT_NEAR(sum, 0.25, 1e-5);
  EXPECT_EQ(w[R * n + R], 0.0f);
  for (int k = 0; k < n; k++) {
    EXPECT_EQ(w[k], 0.0f) << k;              // top row: distance 1 or more
    EXPECT_EQ(w[k * n + n - 1], 0.0f) << k;  // right column
    EXPECT_FLOAT_EQ(w[k * n + 2], w[(n - 1 - k) * n + n - 3]) << k;
  }
  const double u = 1.0 / R; // the cell right of the centre
  EXPECT_NEAR(w[R * n + R - 1], (pow(1 / (u * u), 0.5) - 1) * 0.25 / raw, 1e-6);
  // Strength 0: all zero.
  bloom.Strength = 0;
  _BloomKernelWeights(&bloom, R, w);
  for (float x : w)
    EXPECT_EQ(x, 0.0f);
}

class GuiFinish : public GuiGLTest {
protected:
  static constexpr int64_t W = kWidth, H = kHeight;
  Y3dScene *scene = nullptr;
  Y3dRenderer *renderer = nullptr;
  Y3dpWindow *win = nullptr;
  Y3dGPUContext gpu = {};
  std::vector<YpGPUFrameBuffer *> made;
  YpGPUFrameBuffer *savedShared1 = nullptr;

  void SetUp() override
  {
    GuiGLTest::SetUp();
    if (HasFatalFailure())
      return;
    scene = Y3dScene_New("finish");
    win = NewCameraWindow("finish", &gpu);
    ASSERT_NE(win, nullptr);
    renderer = Y3dRenderer_New(&Y3dRenderer_class);
    ASSERT_NE(renderer, nullptr);
    renderer->ImageSpecs.Width = W, renderer->ImageSpecs.Height = H;
    // No overlay and no tone mapping: the window shows the pass alone.
    renderer->DrawingMode = 0;
    renderer->Show = {};
    renderer->Exposure.Gain[0] = 1, renderer->Exposure.Gamma = 1;
    renderer->Exposure.AdaptiveExposure = 0;
    savedShared1 = Y3dGL_SharedFBO1;
    Y3dGL_SharedFBO1 = Make("Shared1");
  }

  void TearDown() override
  {
    if (renderer) {
      if (renderer->Bloom.KernelTexture)
        glDeleteTextures(1, &renderer->Bloom.KernelTexture);
      _Y_Delete(&renderer->Header);
    }
    for (YpGPUFrameBuffer *fb : made)
      _Y_Delete(&fb->Header);
    // The programs belong to this test's context, which goes with it.
    ForgetPasses();
    Y3dGL_SharedFBO1 = savedShared1;
    if (win)
      _Y_Delete(&win->Window.Header);
    if (scene)
      Y3dScene_Free(scene);
    GuiGLTest::TearDown();
  }

  YpGPUFrameBuffer *Make(const char *name)
  {
    YpGPUFrameBuffer *fb = (YpGPUFrameBuffer *)YpGPUFrameBuffer_New(name);
    made.push_back(fb);
    return fb;
  }

  // A float frame buffer of w x h holding pixels (RGBA, bottom row first).
  YpGPUFrameBuffer *Float(int64_t w, int64_t h, const std::vector<float> &pixels)
  {
    YpGPUFrameBuffer *fb = Make("source");
    EXPECT_EQ(YpGPUFrameBuffer_Resize(fb, w, h, YpPIXEL_RGBA, YRESTYPE_FLOAT32, nullptr, 0), 0);
    glBindTexture(YpGPUFrameBuffer_TextureTarget(), ((YpOpenGLFrameBuffer *)fb)->GLTextureID);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(YpGPUFrameBuffer_TextureTarget(), 0, 0, 0, (GLsizei)w, (GLsizei)h, GL_RGBA,
                    GL_FLOAT, pixels.data());
    glBindTexture(YpGPUFrameBuffer_TextureTarget(), 0);
    return fb;
  }

  std::vector<float> ReadFloat(YpGPUFrameBuffer *fb)
  {
    std::vector<float> out((size_t)(fb->Width * fb->Height * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)fb)->GLFrameBufferID);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, (GLsizei)fb->Width, (GLsizei)fb->Height, GL_RGBA, GL_FLOAT, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return out;
  }

  // The window's pixels, bottom row first, RGBA 0 to 255.
  std::vector<uint8_t> ReadWindow()
  {
    glFinish();
    std::vector<uint8_t> out((size_t)(W * H * 4));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, (GLsizei)W, (GLsizei)H, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
  }

  // A grey wall filling the view, the renderer seeing through the window's
  // camera.
  Y3dModel *WallSeenByTheRenderer()
  {
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    Y3dMaterial *grey = plugin_scene::Lambert(0.5f, 0.5f, 0.5f);
    Y3dModel *wall = plugin_scene::RootModel(scene, "Wall", {0, 0, 0});
    plugin_scene::AddMesh(wall, {{-9, -9, -3}, {9, -9, -3}, {9, 9, -3}, {-9, 9, -3}},
                          {{0, 1, 2, 3}}, grey);
    _Y_Delete(&grey->Header);
    Y3dView *view = win->Window.CurrentView;
    _Hold(renderer->Camera, view->Camera);
    _Hold(renderer->CameraModel, view->CameraModel);
    return wall;
  }

  void ClearWindow(float r, float g, float b)
  {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_FRONT);
    glViewport(0, 0, (GLsizei)W, (GLsizei)H);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

// One bright pixel blooms into its neighbours: the window shows the source
// plus the kernel summed over it, upside down with flag 8 (the blur too).
TEST_F(GuiFinish, BloomAddsTheKernelSumOfTheSource)
{
  const int sx = 20, sy = 12;
  const float bright = 40;
  std::vector<float> pixels((size_t)(W * H * 4), 0.0f);
  for (int64_t i = 0; i < W * H; i++)
    pixels[i * 4 + 3] = 1;
  pixels[(sy * W + sx) * 4 + 0] = bright;
  YpGPUFrameBuffer *source = Float(W, H, pixels);
  YpGPUFrameBuffer *destination = Make("destination");
  renderer->Bloom.Radius = 0.125f; // 8 pixels of 64: no reduction
  renderer->Bloom.Power = 2, renderer->Bloom.Strength = 1;
  const _BloomFrameSizes sizes = _BloomSizes(renderer->Bloom.Radius, W, H);
  ASSERT_EQ(sizes.Reduction, 1);
  const int32_t k = sizes.KernelRadius, n = 2 * k + 1;
  std::vector<float> kernel;
  _BloomKernelWeights(&renderer->Bloom, k, kernel);

  for (uint32_t flags : {0u, 8u}) {
    ClearWindow(0, 0, 1);
    Y3dGL_HDR_WindowFinishDrawing(&win->Window, renderer, scene, source, destination, 1, flags);
    ASSERT_EQ(renderer->Bloom.KernelWidth, n);
    const std::vector<uint8_t> shown = ReadWindow();
    const int py = flags & 8 ? (int)H - 1 - sy : sy;
    int checked = 0;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        // The blur at (x, y) reads the source at (x + LX, y + LY) with the
        // weight at (LX + k, LY + k): here only the bright pixel counts.
        const int lx = sx - x, ly = py - y;
        float expected = x == sx && y == py ? bright : 0.0f;
        if (lx >= -k && lx < k && ly >= -k && ly < k)
          expected += bright * kernel[(size_t)(ly + k) * n + (lx + k)];
        const float clamped = std::min(expected, 1.0f);
        const int got = shown[(size_t)(y * W + x) * 4];
        ASSERT_NEAR(got, clamped * 255, 2.0) << flags << " at " << x << "," << y;
        EXPECT_EQ(shown[(size_t)(y * W + x) * 4 + 2], 0) << x << "," << y;
        checked += expected > 0.05f && expected < 0.95f;
      }
    EXPECT_GT(checked, 20) << flags;
  }
  // A bloom made once keeps its kernel; only the strength changed rebuilds it.
  const uint32_t texture = renderer->Bloom.KernelTexture;
  ASSERT_NE(texture, 0u);
  const std::vector<float> zero((size_t)(n * n), 0.0f);
  glBindTexture(YpGPUFrameBuffer_TextureTarget(), texture);
  glTexSubImage2D(YpGPUFrameBuffer_TextureTarget(), 0, 0, 0, n, n, GL_LUMINANCE, GL_FLOAT,
                  zero.data());
  auto centreRight = [&] {
    std::vector<float> read((size_t)(n * n));
    glBindTexture(YpGPUFrameBuffer_TextureTarget(), texture);
    glGetTexImage(YpGPUFrameBuffer_TextureTarget(), 0, GL_RED, GL_FLOAT, read.data());
    return read[(size_t)k * n + k + 1];
  };
  Y3dGL_UpdateBloomKernel(nullptr, &renderer->Bloom, k);
  EXPECT_EQ(centreRight(), 0.0f);
  renderer->Bloom.Strength = 2;
  Y3dGL_UpdateBloomKernel(nullptr, &renderer->Bloom, k);
  EXPECT_EQ(renderer->Bloom.KernelTexture, texture);
  EXPECT_NEAR(centreRight(), 4 * kernel[(size_t)k * n + k + 1], 1e-3);
}

// A wide bloom first reduces the frame by c x c box averages into "Bloom",
// then blurs that into "BloomDst": read back against both sums.
TEST_F(GuiFinish, AWideBloomBlursTheReducedFrame)
{
  std::vector<float> pixels((size_t)(W * H * 4));
  for (int64_t i = 0; i < W * H; i++) {
    pixels[i * 4 + 0] = (float)((i * 37) % 11) * 0.5f;
    pixels[i * 4 + 1] = (float)((i / W) % 5) * 0.25f;
    pixels[i * 4 + 2] = 0, pixels[i * 4 + 3] = 1;
  }
  YpGPUFrameBuffer *source = Float(W, H, pixels);
  renderer->Bloom.Radius = 4, renderer->Bloom.Power = 2, renderer->Bloom.Strength = 1;
  const _BloomFrameSizes sizes = _BloomSizes(renderer->Bloom.Radius, W, H);
  ASSERT_EQ(sizes.Reduction, 2);
  ASSERT_EQ(sizes.KernelRadius, 128);
  Y3dGL_HDR_WindowFinishDrawing(&win->Window, renderer, scene, source, Make("d"), 1, 0);
  ASSERT_NE(Y3dGL_BloomDstFrameBuffer, nullptr);
  const int64_t w = sizes.Width, h = sizes.Height, c = sizes.Reduction;
  ASSERT_EQ(Y3dGL_BloomDstFrameBuffer->Width, w);
  ASSERT_EQ(Y3dGL_BloomFrameBuffer->DepthBuffer, Y3dGL_BloomDstFrameBuffer->DepthBuffer);
  // The reduction is the full-window pass's averaging; the blur is summed
  // here over what it left in "Bloom".
  ASSERT_EQ(Y3dGL_BloomFrameBuffer->Width, w);
  ASSERT_EQ(Y3dGL_BloomFrameBuffer->Height, h);
  const std::vector<float> box = ReadFloat(Y3dGL_BloomFrameBuffer);
  double boxSum = 0, sourceSum = 0;
  for (int64_t i = 0; i < w * h; i++)
    boxSum += box[(size_t)(i * 4)];
  for (int64_t i = 0; i < W * H; i++)
    sourceSum += pixels[(size_t)(i * 4)];
  EXPECT_NEAR(boxSum * (double)(c * c), sourceSum, sourceSum * 0.05); // an average, not a sum
  // Each reduced pixel is the average of exactly its own c x c source pixels.
  int wrongBoxes = 0;
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++)
      for (int ch = 0; ch < 2; ch++) {
        double average = 0;
        for (int64_t ly = 0; ly < c; ly++)
          for (int64_t lx = 0; lx < c; lx++)
            average += pixels[(size_t)(((y * c + ly) * W + x * c + lx) * 4 + ch)];
        average /= (double)(c * c);
        wrongBoxes += fabs(box[(size_t)((y * w + x) * 4 + ch)] - average) > 0.01;
      }
  EXPECT_EQ(wrongBoxes, 0);
  const int32_t k = sizes.KernelRadius, n = 2 * k + 1;
  std::vector<float> kernel;
  _BloomKernelWeights(&renderer->Bloom, k, kernel);
  const std::vector<float> blurred = ReadFloat(Y3dGL_BloomDstFrameBuffer);
  for (int64_t y = 0; y < h; y += 3)
    for (int64_t x = 0; x < w; x += 3) {
      double sum[2] = {0, 0};
      for (int64_t ly = -k; ly < k; ly++)
        for (int64_t lx = -k; lx < k; lx++) {
          const int64_t sx = x + lx, sy = y + ly;
          if (sx < 0 || sy < 0 || sx >= w || sy >= h)
            continue;
          const float weight = kernel[(size_t)((ly + k) * n + lx + k)];
          for (int ch = 0; ch < 2; ch++)
            sum[ch] += box[(size_t)((sy * w + sx) * 4 + ch)] * weight;
        }
      for (int ch = 0; ch < 2; ch++)
        ASSERT_NEAR(blurred[(size_t)((y * w + x) * 4 + ch)], sum[ch], 2e-3 + sum[ch] * 2e-3)
            << x << "," << y << " channel " << ch;
    }
}

TEST_F(GuiFinish, ARendererWithoutBloomRadiusMakesNoBloomBuffers)
{
  std::vector<float> pixels((size_t)(W * H * 4), 0.25f);
  YpGPUFrameBuffer *source = Float(W, H, pixels);
  YpGPUFrameBuffer *bloom = Y3dGL_BloomFrameBuffer, *bloomDst = Y3dGL_BloomDstFrameBuffer;
  const int64_t bloomWidth = bloom ? bloom->Width : -1;
  renderer->Bloom.Radius = 0;
  ClearWindow(1, 0, 0);
  Y3dGL_HDR_WindowFinishDrawing(&win->Window, renderer, scene, source, Make("d"), 1, 0);
  EXPECT_EQ(Y3dGL_BloomFrameBuffer, bloom);
  EXPECT_EQ(Y3dGL_BloomDstFrameBuffer, bloomDst);
  if (bloom) {
    EXPECT_EQ(bloom->Width, bloomWidth);
  }
  EXPECT_EQ(renderer->Bloom.KernelTexture, 0u);
  const std::vector<uint8_t> shown = ReadWindow();
  EXPECT_NEAR(shown[0], 64, 1);
  EXPECT_NEAR(shown[(size_t)(W * H / 2) * 4 + 1], 64, 1);
}

// With super-sampling the frame is tone-mapped into the shared frame
// buffer at twice the window's size and reduced into the window from there;
// the shared buffer remembers the window.
TEST_F(GuiFinish, ASuperSampledFinishGoesThroughSharedZero)
{
  std::vector<float> pixels((size_t)(W * H * 4));
  for (int64_t i = 0; i < W * H; i++) {
    const bool left = i % W < W / 2;
    pixels[i * 4 + 0] = left ? 0.2f : 0.1f, pixels[i * 4 + 1] = 0.05f;
    pixels[i * 4 + 2] = 0.9f, pixels[i * 4 + 3] = 1;
  }
  YpGPUFrameBuffer *source = Float(W, H, pixels);
  YpGPUFrameBuffer *saved0 = Y3dGL_SharedFBO0;
  Y3dWindow *savedLast = Y3dGL_SharedFBO0Last3DWindow;
  Y3dGL_SharedFBO0 = Make("Shared0"), Y3dGL_SharedFBO0Last3DWindow = nullptr;
  ASSERT_EQ(YpGPUFrameBuffer_Resize(Y3dGL_SharedFBO0, 2 * W, 2 * H, YpPIXEL_RGBA,
                                    YRESTYPE_FLOAT16, nullptr, 1),
            0);
  renderer->Exposure.Gain[0] = 2; // tone mapping: the gain alone
  Y3dWindow_TilesLayout(&win->Window, 2);
  ClearWindow(0, 1, 0);
  Y3dGL_HDR_WindowFinishDrawing(&win->Window, renderer, scene, source, Y3dGL_SharedFBO0, 2, 0);
  const std::vector<uint8_t> shown = ReadWindow();
  for (int64_t y = 0; y < H; y += 5)
    for (int64_t x = 0; x < W; x += 5) {
      const uint8_t *p = &shown[(size_t)(y * W + x) * 4];
      ASSERT_NEAR(p[0], (x < W / 2 ? 0.4 : 0.2) * 255, 2) << x << "," << y;
      ASSERT_NEAR(p[1], 0.1 * 255, 2) << x << "," << y;
      ASSERT_EQ(p[2], 255) << x << "," << y; // clamped
    }
  EXPECT_EQ(Y3dGL_SharedFBO0Last3DWindow, &win->Window);
  _Release(Y3dGL_SharedFBO0Last3DWindow);
  Y3dGL_SharedFBO0 = saved0, Y3dGL_SharedFBO0Last3DWindow = savedLast;
}

// Accumulating the same frame twice into a cleared buffer doubles it; a
// rectangle adds only there; width 0 is the whole source.
TEST_F(GuiFinish, AccumulatingTwiceDoublesTheFrame)
{
  std::vector<float> pixels((size_t)(W * H * 4));
  for (size_t i = 0; i < pixels.size(); i++)
    pixels[i] = (float)(i % 7) * 0.75f;
  YpGPUFrameBuffer *source = Float(W, H, pixels);
  YpGPUFrameBuffer *sum = Float(W, H, std::vector<float>(pixels.size(), 0.0f));
  ASSERT_EQ(Y3dGL_Accumulate(&gpu, source, sum, 0, 0, 0, 0), 0);
  ASSERT_EQ(Y3dGL_Accumulate(&gpu, source, sum, 0, 0, 0, 0), 0);
  std::vector<float> read = ReadFloat(sum);
  for (size_t i = 0; i < pixels.size(); i++)
    ASSERT_FLOAT_EQ(read[i], 2 * pixels[i]) << i;
  // A third time over the upper right quarter only.
  ASSERT_EQ(Y3dGL_Accumulate(&gpu, source, sum, (int32_t)W / 2, (int32_t)H / 2, (int32_t)W / 2,
                             (int32_t)H / 2),
            0);
  read = ReadFloat(sum);
  for (int64_t y = 0; y < H; y++)
    for (int64_t x = 0; x < W; x++) {
      const size_t i = (size_t)(y * W + x) * 4;
      const float times = x >= W / 2 && y >= H / 2 ? 3.0f : 2.0f;
      ASSERT_FLOAT_EQ(read[i + 1], times * pixels[i + 1]) << x << "," << y;
    }
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));

  YpGPUFrameBuffer other = {};
  static const char otherAPI[] = "Other";
  other.API = otherAPI;
  EXPECT_EQ(Y3dGL_Accumulate(&gpu, nullptr, sum, 0, 0, 0, 0), -10);
  EXPECT_EQ(Y3dGL_Accumulate(&gpu, &other, sum, 0, 0, 0, 0), -13);
  EXPECT_EQ(Y3dGL_Accumulate(&gpu, source, &other, 0, 0, 0, 0), -13);
  // A refused pass gives the depth state back as well.
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

// The plain path: the picture's first row at the window's top, then the
// swap's result; a picture of another size leaves the window as it was.
TEST_F(GuiFinish, APictureIsDrawnTopRowFirstAndOnlyAtTheFrameSize)
{
  YpImage *image = YpImage_New(W, H, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  ASSERT_NE(image, nullptr);
  YpPixelBuffer *pb = image->PixelBuffers[0];
  for (int64_t y = 0; y < H; y++)
    for (int64_t x = 0; x < W; x++) {
      uint8_t *p = pb->Data + y * pb->BytesPerRow + x * 4;
      p[0] = (uint8_t)(y * 4), p[1] = (uint8_t)(x * 4), p[2] = 200, p[3] = 255;
    }
  renderer->ImageDraw = image;
  ClearWindow(0, 0, 0);
  EXPECT_EQ(Y3dGL_RenderWindowRedraw(&win->Window, renderer, scene, 0), 0);
  std::vector<uint8_t> shown = ReadWindow();
  for (int64_t y = 0; y < H; y++)
    for (int64_t x = 0; x < W; x += 7) {
      const uint8_t *p = &shown[(size_t)(y * W + x) * 4];
      // Window row y (from the bottom) shows picture row H - 1 - y.
      ASSERT_EQ(p[0], (H - 1 - y) * 4) << x << "," << y;
      ASSERT_EQ(p[1], x * 4) << x << "," << y;
      ASSERT_EQ(p[2], 200);
    }

  renderer->ImageSpecs.Width = W / 2;
  ClearWindow(0, 1, 0);
  EXPECT_EQ(Y3dGL_RenderWindowRedraw(&win->Window, renderer, scene, 0), 0);
  shown = ReadWindow();
  EXPECT_EQ(shown[0], 0);
  EXPECT_EQ(shown[1], 255);
  renderer->ImageDraw = nullptr;
  EXPECT_EQ(Y3dGL_RenderWindowRedraw(&win->Window, renderer, scene, 0), 0);
  EXPECT_EQ(Y3dGL_RenderWindowRedraw(nullptr, renderer, scene, 0), Y3DGL_INVALID_WINDOW);
  _Y_Delete(&image->Header);
}

// A perspective window split side by side gets the overlay (and its
// draw-end callbacks) once per eye, an orthographic one once; colour writes
// are back on after the depth pass.
int drawEnds = 0;
void CountDrawEnd(YObject *, void *, void *data)
{
  drawEnds += ((Y3dDrawCallbackData *)data)->Reason == Y3DDRAW_ENDS;
}

TEST_F(GuiFinish, TheOverlayRunsOncePerEyeOnlyForPerspectiveSplits)
{
  YChangeCallback callback = {CountDrawEnd, nullptr, 0xffffffffu};
  Y3dpCallbackList saved = Y3dp_DrawEndCallbacks;
  Y3dp_DrawEndCallbacks = {&callback, 1, 1};
  renderer->InWork.SceneFlags = 0x1;
  Y3dView *view = win->Window.CurrentView;
  _Hold(renderer->Camera, view->Camera);
  _Hold(renderer->CameraModel, view->CameraModel);
  const struct {
    uint8_t Stereo;
    YClass *Optics;
    int Eyes;
  } cases[] = {{Y3DSTEREO_NONE, &Y3dOpticsPerspective_class, 1},
               {Y3DSTEREO_TILES, &Y3dOpticsPerspective_class, 2},
               {Y3DSTEREO_TILES, &Y3dOpticsOrthographic_class, 1}};
  for (const auto &c : cases) {
    win->Window.StereoMode = c.Stereo;
    view->Camera->OpticsClass = c.Optics;
    Y3dWindow_TilesLayout(&win->Window, 1);
    ClearWindow(0.5f, 0.5f, 0.5f);
    drawEnds = 0;
    Y3dWindow_FinishDrawing(&win->Window, scene, nullptr, renderer, 0x103, nullptr, 1, 0);
    EXPECT_EQ(drawEnds, c.Eyes) << (int)c.Stereo;
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[3]);
  }
  win->Window.StereoMode = Y3DSTEREO_NONE;
  view->Camera->OpticsClass = &Y3dOpticsPerspective_class;

  // The HDR finish draws the overlay whatever the display flags (none here),
  // straight into the window and by way of a super-sampled frame buffer.
  ASSERT_EQ(Y3dRenderer_DisplayFlags(renderer), 0u);
  std::vector<float> pixels((size_t)(W * H * 4), 0.25f);
  YpGPUFrameBuffer *source = Float(W, H, pixels);
  for (int32_t factor : {1, 2}) {
    Y3dWindow_TilesLayout(&win->Window, factor);
    drawEnds = 0;
    Y3dGL_HDR_WindowFinishDrawing(&win->Window, renderer, scene, source, Make("d"), factor, 0);
    EXPECT_EQ(drawEnds, 1) << factor;
  }
  Y3dWindow_TilesLayout(&win->Window, 1);
  Y3dp_DrawEndCallbacks = saved;
}

// The depth pass puts the scene into the depth buffer without touching the
// picture; in a side-by-side split a node seen by the right eye only is
// drawn into the right half alone.
TEST_F(GuiFinish, TheDepthPassWritesDepthNotColour)
{
  Y3dModel *wall = WallSeenByTheRenderer();
  auto depthAt = [&](int x, int y) {
    float depth = -1;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
  };
  const struct {
    uint8_t Stereo;
    uint32_t SubCameras;
    bool Left, Right;
  } cases[] = {{Y3DSTEREO_NONE, 255, true, true}, {Y3DSTEREO_TILES, 2, false, true}};
  for (const auto &c : cases) {
    win->Window.StereoMode = c.Stereo;
    wall->Node.SubCameras = c.SubCameras;
    Y3dWindow_TilesLayout(&win->Window, 1);
    ClearWindow(0.5f, 0.25f, 0.75f);
    Y3dWindow_FinishDrawing(&win->Window, scene, nullptr, renderer, Y3DDISPLAY_Z_BUFFER, nullptr,
                            1, 0);
    glFinish();
    EXPECT_EQ(depthAt(W / 4, H / 2) < 1.0f, c.Left) << (int)c.Stereo;
    EXPECT_EQ(depthAt(3 * W / 4, H / 2) < 1.0f, c.Right) << (int)c.Stereo;
    const std::vector<uint8_t> shown = ReadWindow();
    for (int x : {(int)W / 4, 3 * (int)W / 4}) {
      const uint8_t *p = &shown[(size_t)((H / 2) * W + x) * 4];
      EXPECT_NEAR(p[0], 128, 1) << x;
      EXPECT_NEAR(p[1], 64, 1) << x;
      EXPECT_NEAR(p[2], 191, 1) << x;
    }
  }
  win->Window.StereoMode = Y3DSTEREO_NONE;
}

// A frame's lent depth stands for the scene's meshes in the overlay's depth
// buffer, in another frame buffer or in the window's back buffer where its
// depth has the frame's format (else GL refuses the copy), for one finish
// of that window only; a loan for another window, of another size, or with
// the switch off leaves the overlay to draw the mesh itself.
TEST_F(GuiFinish, ALentFrameDepthServesOneFinishOfItsWindow)
{
  WallSeenByTheRenderer();
  Y3dWindow_TilesLayout(&win->Window, 1);
  // A frame whose depth is a quarter everywhere: no mesh draws that.
  auto frameOf = [&](int64_t w, int64_t h) {
    YpGPUFrameBuffer *fb = Make("frame");
    while (glGetError() != GL_NO_ERROR) {
    }
    EXPECT_EQ(YpGPUFrameBuffer_Resize(fb, w, h, YpPIXEL_RGBA, YRESTYPE_FLOAT16, nullptr, 1), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)fb)->GLFrameBufferID);
    glViewport(0, 0, (GLsizei)w, (GLsizei)h);
    glDepthMask(GL_TRUE);
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return fb;
  };
  YpGPUFrameBuffer *frame = frameOf(W, H), *small = frameOf(W / 2, H / 2);
  YpGPUFrameBuffer *target = frameOf(W, H);
  Y3dpWindow *other = NewCameraWindow("other", &gpu);
  ASSERT_NE(other, nullptr);
  const float lent = 0.25f;
  GLint windowBits = 0, frameBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_DEPTH_BITS, &windowBits);
  glBindRenderbuffer(GL_RENDERBUFFER, frame->DepthBuffer->RenderBuffer);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &frameBits);
  const bool windowTakes = windowBits == frameBits;
  // The centre's depth after a finish into the back buffer or target.
  auto centreAfter = [&](YpGPUFrameBuffer *into) {
    Y3dWindow_FinishDrawing(&win->Window, scene, into, renderer, Y3DDISPLAY_Z_BUFFER, nullptr, 1,
                            1);
    glFinish();
    float depth = -1;
    glReadPixels(W / 2, H / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return depth;
  };
  const float own = centreAfter(nullptr); // the wall drawn by the overlay
  ASSERT_LT(own, 1.0f);
  ASSERT_GT(fabsf(own - lent), 0.01f);
  const struct {
    const char *Name;
    Y3dWindow *For;
    YpGPUFrameBuffer *Lent, *Into;
    uint8_t Switch;
    bool Taken;
  } cases[] = {
      {"into the back buffer", &win->Window, frame, nullptr, 1, windowTakes},
      {"into a frame buffer", &win->Window, frame, target, 1, true},
      {"into the frame itself", &win->Window, frame, frame, 1, true},
      {"lent to another window", &other->Window, frame, nullptr, 1, false},
      {"of another size", &win->Window, small, nullptr, 1, false},
      {"with the switch off", &win->Window, frame, nullptr, 0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Y3dGL_OverlayTakesFrameDepth = c.Switch;
    Y3dWindow_FrameDepthReady(c.For, c.Lent);
    const int64_t taken = _FinishFrameDepthsTaken;
    EXPECT_NEAR(centreAfter(c.Into), c.Taken ? lent : own, 1e-4);
    EXPECT_EQ(_FinishFrameDepthsTaken - taken, c.Taken ? 1 : 0);
    Y3dGL_OverlayTakesFrameDepth = 1;
    // The loan is gone after one finish, whichever window it was for.
    EXPECT_NEAR(centreAfter(c.Into), own, 1e-4);
  }
  // A withdrawn loan is not taken.
  Y3dWindow_FrameDepthReady(&win->Window, frame);
  Y3dWindow_FrameDepthReady(&win->Window, nullptr);
  EXPECT_NEAR(centreAfter(nullptr), own, 1e-4);
  _Y_Delete(&other->Window.Header);
}

} // namespace finish_test
