// The GL texture rules that need no context: the upload format of an image,
// snapping sizes to the supported powers of two, the size a cube-map image
// is scaled to and the tiling its faces are cut by.
#include "gl/GLHeaders.h"
#include <gtest/gtest.h>

#include <string>

#include "gl/GLTextureFormat.h"
#include "ygl/GPU.h"
#include "yimage/Image.h"

namespace texture_rules_test {

// The image holds one reference, owned by the test that asked for it, and each test here ends it
// with _Y_Delete on the header.
YpImage *NewImage(int32_t pixelType, int32_t channels, int32_t component)
{
  YpImage *image = YpImage_New(2, 2, pixelType, channels, component, 1);
  image->Header.RefCnt = 1;
  return image;
}

// The first five fields describe the input, the rest the expected answer. BytesPerPixel is
// channels times component size: three shorts make 6, four floats 16.
struct FormatCase {
  int32_t PixelType, Channels, Component, ColorSpace;
  bool FloatTextures;
  GLint Internal;
  GLenum Format, Type;
  int32_t BytesPerPixel;
};

} // namespace texture_rules_test

using namespace texture_rules_test;

TEST(GLTextureFormat, EachBufferUploadsByTheTable)
{
  // In these rows component 11 goes with GL_FLOAT, 5 with GL_UNSIGNED_SHORT, 4 with GL_SHORT and 3
  // with GL_UNSIGNED_BYTE. Colour space 2 changes the internal format only for four-channel bytes;
  // the grey rows keep 2 and 1. Without float textures the float rows fall back to a plain channel
  // count as internal format, while the type stays GL_FLOAT.
  const FormatCase cases[] = {
      {YpPIXEL_RGBA, 4, 11, 1, true, GL_RGBA16F, GL_RGBA, GL_FLOAT, 16},
      {YpPIXEL_RGBA, 4, 11, 1, false, 4, GL_RGBA, GL_FLOAT, 16},
      {YpPIXEL_RGBA, 4, 5, 1, true, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT, 8},
      {YpPIXEL_RGBA, 4, 4, 1, true, GL_RGBA, GL_RGBA, GL_SHORT, 8},
      {YpPIXEL_RGBA, 4, 3, 2, true, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4},
      {YpPIXEL_RGBA, 4, 3, 1, true, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 4},
      {YpPIXEL_RGB, 3, 11, 1, true, GL_RGB16F, GL_RGB, GL_FLOAT, 12},
      {YpPIXEL_RGB, 3, 11, 1, false, 3, GL_RGB, GL_FLOAT, 12},
      {YpPIXEL_RGB, 3, 5, 1, true, 4, GL_RGB, GL_UNSIGNED_SHORT, 6},
      {YpPIXEL_RGB, 3, 4, 1, true, 4, GL_RGB, GL_SHORT, 6},
      {YpPIXEL_RGB, 4, 3, 2, true, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4},
      {YpPIXEL_RGB, 4, 3, 1, true, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 4},
      {YpPIXEL_RG, 2, 3, 1, true, GL_RG, GL_RG, GL_UNSIGNED_BYTE, 2},
      {YpPIXEL_GRAYA, 2, 5, 1, true, 2, GL_LUMINANCE_ALPHA, GL_UNSIGNED_SHORT, 4},
      {YpPIXEL_GRAYA, 2, 4, 1, true, 2, GL_LUMINANCE_ALPHA, GL_SHORT, 4},
      {YpPIXEL_GRAYA, 2, 3, 2, true, 2, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2},
      {YpPIXEL_GRAY, 1, 5, 1, true, 1, GL_LUMINANCE, GL_UNSIGNED_SHORT, 2},
      {YpPIXEL_GRAY, 1, 4, 1, true, 1, GL_LUMINANCE, GL_SHORT, 2},
      {YpPIXEL_GRAY, 1, 3, 2, true, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1},
  };
  // The capability byte is global to the process. The loop uses EXPECT rather than ASSERT, so a
  // mismatch still reaches the line that puts the byte back.
  const uint8_t saved = Yp_GPUInfo.CapsB;
  for (const FormatCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.PixelType << " channels " << c.Channels
                                    << " component " << c.Component << " float "
                                    << c.FloatTextures);
    // The whole byte is replaced, so no other capability bit can sway the answer.
    Yp_GPUInfo.CapsB = c.FloatTextures ? YPGPU_B_TEXTURE_FLOAT : 0;
    YpImage *image = NewImage(c.PixelType, c.Channels, c.Component);
    _GLTextureFormat f{};
    EXPECT_EQ(_GetGLFormat(image, c.ColorSpace, &f), image->PixelBuffers[0]->Data);
    EXPECT_EQ(f.Internal, c.Internal);
    EXPECT_EQ(f.Format, c.Format);
    EXPECT_EQ(f.Type, c.Type);
    EXPECT_EQ(f.BytesPerPixel, c.BytesPerPixel);
    _Y_Delete(&image->Header);
  }
  Yp_GPUInfo.CapsB = saved;
}

TEST(GLTextureFormat, TheFirstBufferOfTheTableWins)
{
  YpImage *image = NewImage(YpPIXEL_GRAY, 1, 3);
  YpPixelBuffer *rgba = nullptr;
  // The RGBA buffer comes second in the image but is the one chosen, so the table's order decides
  // and not the buffers' order. Its component differs from the grey one's, so the type also shows
  // which was taken.
  ASSERT_EQ(YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, 5, YpCREATE_ALLOCATE, &rgba), 0);
  _GLTextureFormat f{};
  EXPECT_EQ(_GetGLFormat(image, 1, &f), rgba->Data);
  EXPECT_EQ(f.Type, (GLenum)GL_UNSIGNED_SHORT);
  _Y_Delete(&image->Header);
}

TEST(GLTextureFormat, ThreeChannelRGB8IsNotUploaded)
{
  YpImage *image = NewImage(YpPIXEL_RGB, 3, 3);
  // Every field starts non-zero, so the zeros checked below prove that a refused image clears the
  // whole answer.
  _GLTextureFormat f{(const uint8_t *)1, 7, 7, 7, 7};
  testing::internal::CaptureStdout();
  EXPECT_EQ(_GetGLFormat(image, 2, &f), nullptr);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos) << printed;
  EXPECT_NE(printed.find("["), std::string::npos) << printed;
  EXPECT_EQ(f.Data, nullptr);
  EXPECT_EQ(f.Internal, 0);
  EXPECT_EQ(f.Format, 0u);
  EXPECT_EQ(f.Type, 0u);
  EXPECT_EQ(f.BytesPerPixel, 0);
  _Y_Delete(&image->Header);
}

TEST(GLTextureSizes, TheTableHoldsThePowersOfTwoUpToTheLimit)
{
  // Room for 20 sizes and a closing zero. 2048 is 2 to the 11th, so entry 11 is the last size and
  // entry 12 the zero.
  int64_t sizes[21];
  _GLTexture_FillSizes(2048, sizes);
  for (int i = 0; i <= 11; i++)
    EXPECT_EQ(sizes[i], int64_t(1) << i);
  EXPECT_EQ(sizes[12], 0);
  _GLTexture_FillSizes(int64_t(1) << 30, sizes);
  EXPECT_EQ(sizes[19], int64_t(1) << 19) << "at most 20 entries";
  EXPECT_EQ(sizes[20], 0);
}

TEST(GLTextureSizes, SnappingTakesTheNearestTiesToTheSmaller)
{
  int64_t sizes[21];
  _GLTexture_FillSizes(2048, sizes);
  // Pairs of size and expected result. 384 is 128 away from both 256 and 512 and takes 256; 769 is
  // 257 from 512 but 255 from 1024 and goes up. Zero and negative sizes give 1, and sizes past the
  // table give its last entry.
  const int64_t cases[][2] = {{384, 256}, {3, 2},     {6, 4},       {200, 256}, {512, 512},
                              {1, 1},     {0, 1},     {-5, 1},      {700, 512}, {769, 1024},
                              {2048, 2048}, {3000, 2048}, {100000, 2048}};
  for (const auto &c : cases)
    EXPECT_EQ(_GLTexture_SnapSize(sizes, c[0]), c[1]) << c[0];
}

TEST(GLCubeMaps, TheImageIsScaledToItsTilingAtAPowerOfTwo)
{
  int64_t sizes[21];
  _GLTexture_FillSizes(4096, sizes);
  // A sixth of 1000 is 166, which snaps to 128, hence the strip of 128 x 768.
  struct {
    int64_t W, H, Width, Height;
    int Tiling; // of the scaled image
  } cases[] = {
      {1536, 2048, 1536, 2048, _CUBE_CROSS}, // 3 x 4 tiles of 512
      {600, 400, 768, 512, _CUBE_3X2},       // a face of 200 snaps to 256
      {1152, 1536, 768, 1024, _CUBE_CROSS},  // 384 is as far from 256 as from 512
      {512, 3072, 512, 3072, _CUBE_STRIP},
      {1000, 1000, 128, 768, _CUBE_STRIP},   // fits no tiling as it is: made a strip
      {96, 64, 96, 64, _CUBE_3X2},
  };
  for (const auto &c : cases) {
    int64_t size[2] = {0, 0};
    _GLTexture_CubeSize(sizes, c.W, c.H, size);
    EXPECT_EQ(size[0], c.Width) << c.W << "x" << c.H;
    EXPECT_EQ(size[1], c.Height) << c.W << "x" << c.H;
    // The scaled size goes back through the tiling test, since the faces are cut by the tiling of
    // the scaled image.
    EXPECT_EQ(_GLTexture_CubeTiling(size[0], size[1]), c.Tiling) << c.W << "x" << c.H;
  }
}

TEST(GLCubeMaps, TilingsAreTriedCrossThenThreeByTwoThenStrip)
{
  // Sizes need not divide evenly: 4 x 5 passes as a cross, as 4 / 3 and 5 / 4 are both 1 in whole
  // numbers. Faces of size zero do not count, so 2 x 0 has no tiling although 2 / 3 and 0 / 4
  // agree.
  struct {
    int64_t W, H;
    int Tiling;
  } cases[] = {{96, 128, _CUBE_CROSS}, {96, 64, _CUBE_3X2},  {32, 192, _CUBE_STRIP},
               {1000, 1000, _CUBE_NONE}, {2, 0, _CUBE_NONE}, {0, 0, _CUBE_NONE},
               {3, 4, _CUBE_CROSS},     {1, 6, _CUBE_STRIP}, {4, 5, _CUBE_CROSS}};
  for (const auto &c : cases)
    EXPECT_EQ(_GLTexture_CubeTiling(c.W, c.H), c.Tiling) << c.W << "x" << c.H;
}
