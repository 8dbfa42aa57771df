// The About box's rules without a display: the picture's size for a screen,
// the cleaned and wrapped renderer string and the feature text.
#include "yapp/About.h"
#include "y3d/Basics.h"
#include "ygl/GPU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace about_test {

TEST(AboutPictureSize, FitsLargePicturesToTheScreenAndLeavesOthers)
{
  struct Case {
    int64_t Width, Height;
    int32_t ScreenWidth, ScreenHeight;
    int Scaled;
    int64_t NewWidth, NewHeight;
  } cases[] = {
      // 0.8 x 3 = 2.4 is wider than the screen's 1.6: 0.8 x the screen width.
      {3000, 1000, 1280, 800, 1, 1024, 341},
      // Not wider: 0.72 x 1280 = 921 on a screen up to 1439 pixels wide ...
      {1200, 1000, 1280, 800, 1, 921, 767},
      // ... and the height 0.56 x 1200 = 672 on a wider one.
      {1200, 1000, 1920, 1200, 1, 806, 672},
      // The limits are the larger of 400 x 225 and 0.56 x the screen,
      // truncated (716 x 448 here); a picture within them stays.
      {716, 448, 1280, 800, 0, 0, 0},
      {717, 448, 1280, 800, 1, 921, 575},
      {716, 449, 1280, 800, 1, 921, 577},
      {400, 225, 640, 400, 0, 0, 0},
      {401, 225, 640, 400, 1, 460, 258},
      // The height found on a wide screen is at least 225.
      {500, 600, 1500, 300, 1, 187, 225},
      // Nothing to fit.
      {0, 100, 1280, 800, 0, 0, 0},
      {100, 100, 0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    int64_t size[2] = {0, 0};
    EXPECT_EQ(Ylv_AboutPictureSize(c.Width, c.Height, c.ScreenWidth, c.ScreenHeight, size),
              c.Scaled)
        << c.Width << "x" << c.Height << " on " << c.ScreenWidth << "x" << c.ScreenHeight;
    EXPECT_EQ(size[0], c.NewWidth) << c.Width << "x" << c.Height;
    EXPECT_EQ(size[1], c.NewHeight) << c.Width << "x" << c.Height;
  }
}

TEST(AboutCleanRenderer, DropsTheEndingsAndBreaksLongStringsAtBlanks)
{
  struct Case {
    const char *Renderer, *Shown;
  } cases[] = {
      // Debian 12's Mesa string breaks after the comma.
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "llvmpipe (LLVM 15.0.6,\n256 bits)"},
      // The ending goes; what is left is at most 23 characters: not wrapped.
      {"Intel HD Graphics 4000 OpenGL Engine", "Intel HD Graphics 4000 "},
      {"OpenGL Engine", "OpenGL Engine"},
      {"XOpenGL Engine", "X"},
      {"GeForce GTX 680/PCIe/SSE2", "GeForce GTX 680"},
      {"/SSE2", "/SSE2"},
      // Each break comes at the blank last seen once 23 characters have
      // been counted since the start or the last break.
      {"The quick brown fox jumps over the lazy dog and more",
       "The quick brown fox\njumps over the lazy dog and\nmore"},
      {"one\ttwo three four five six seven eight",
       "one\ttwo three four five\nsix seven eight"},
      // Without a blank there is nowhere to break.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"},
      {"", ""},
  };
  for (const Case &c : cases) {
    char buffer[256];
    Ylv_AboutCleanRenderer(c.Renderer, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), c.Shown) << c.Renderer;
  }
  char small[8];
  Ylv_AboutCleanRenderer("llvmpipe (LLVM 15.0.6, 256 bits)", small, sizeof small);
  EXPECT_EQ(std::string(small), "llvmpip");
  Ylv_AboutCleanRenderer(nullptr, small, sizeof small);
  EXPECT_EQ(std::string(small), "");
}

// The feature registry and the stereo mark, set aside for each test.
class AboutFeatureText : public ::testing::Test {
protected:
  Y3dFeature **savedFeatures = Y3d_Features;
  int64_t savedCount = Y3d_Features_Count, savedAllocated = Y3d_Features_CountAllocated;
  uint8_t savedStereo = Yp_GPUInfo.StereoAvailable;
  AboutFeatureText()
  {
    Y3d_Features = nullptr;
    Y3d_Features_Count = Y3d_Features_CountAllocated = 0;
    Yp_GPUInfo.StereoAvailable = 0;
  }
  ~AboutFeatureText() override
  {
    Y3dFeatures_Free();
    Y3d_Features = savedFeatures;
    Y3d_Features_Count = savedCount;
    Y3d_Features_CountAllocated = savedAllocated;
    Yp_GPUInfo.StereoAvailable = savedStereo;
  }
  static std::string Text()
  {
    char buffer[2048];
    Ylv_AboutFeatureText(buffer, sizeof buffer);
    return buffer;
  }
};

TEST_F(AboutFeatureText, ListsStereoAndTheFeaturesOfValueOneWithoutTheLastNewline)
{
  EXPECT_EQ(Text(), "Features supported:");
  Yp_GPUInfo.StereoAvailable = 1;
  EXPECT_EQ(Text(), "Features supported:\n- Shutter-glass stereo view");
  Yp_GPUInfo.StereoAvailable = 0;
  Y3dFeature_Register(1, "GLSL");
  Y3dFeature_Register(0, "Off");
  Y3dFeature_Register(2, "Two");
  Y3dFeature_Register(1, "Frame buffers");
  EXPECT_EQ(Text(), "Features supported:\n- GLSL\n- Frame buffers");
}

TEST_F(AboutFeatureText, StaysWithinItsBufferAndLines)
{
  // A line holds at most 63 characters; the text ends in its buffer.
  Y3dFeature_Register(1, std::string(100, 'x').c_str());
  EXPECT_EQ(Text(), "Features supported:\n- " + std::string(61, 'x'));
  for (int i = 0; i < 200; i++)
    Y3dFeature_Register(1, ("feature number " + std::to_string(i)).c_str());
  const std::string text = Text();
  // Full, less the last newline if that is where it ended.
  EXPECT_GE(text.size(), 2046u);
  EXPECT_LE(text.size(), 2047u);
  EXPECT_EQ(text.rfind("Features supported:\n- xxx", 0), 0u);
  char tiny[4];
  Ylv_AboutFeatureText(tiny, sizeof tiny);
  EXPECT_EQ(std::string(tiny), "Fea");
}

} // namespace about_test
