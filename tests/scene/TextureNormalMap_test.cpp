// Texture normal maps (the image read as vectors, or made from it as a bump
// map) and the emission distribution.
#include "TextureTest.h"

namespace texture_normal_map_test {

using namespace texture_test;
using namespace scene_test;

// Builds small images with known components, attaches each to a texture, runs the conversion and
// compares the floats with hand-computed ones. Normal-map cases go through Y3d2DTexture_SetImage,
// then ImageAsNormalMap or Bump.Factor, then Y3d2DTexture_UpdateNormalMap. The emission cases set
// CDFRefImage directly and call Y3d2DTexture_CreateCDF. NormalAt steps three floats per pixel, so
// it fits only packed three-channel float buffers.
const float *NormalAt(Y3d2DTexture *texture, int64_t pixel)
{
  return (const float *)texture->NormalMapPixelBuffer->Data + 3 * pixel;
}

TEST(Y3dTextureNormalMap, ImageReadAsVectors)
{
  // 8-bit components are centred on 128: 255 gives 127 / 127.999 = 0.9922, and 0 gives -128 /
  // 127.999, a hair below -1.
  const float k8 = (float)(1.0 / 127.999);
  struct Case {
    Y3dImage *Image;
    float Expected[3];
  };
  // 16-bit components map as (v - 32768) / 32768, so 0 gives -1 and 65535 stays just under 1. A
  // fourth component (123, 0 or 7 here) must not affect the vector.
  const Case cases[] = {
    {NewImage<uint16_t>(1, 1, YpPIXEL_RGBA, 4, YRESTYPE_UINT16, {32768, 32768, 65535, 123}),
     {0, 0, 32767 / 32768.0f}},
    {NewImage<uint16_t>(1, 1, YpPIXEL_RGB, 3, YRESTYPE_UINT16, {0, 65535, 32768}),
     {-1, 32767 / 32768.0f, 0}},
    {NewImage<uint8_t>(1, 1, YpPIXEL_RGB, 4, YRESTYPE_UINT8, {128, 128, 255, 0}), {0, 0, 127 * k8}},
    {NewImage<uint8_t>(1, 1, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, {0, 255, 128, 7}), {-128 * k8, 127 * k8, 0}},
  };
  for (const Case &c : cases) {
    Y3d2DTexture *texture = NewTexture();
    Y3d2DTexture_SetImage(texture, c.Image);
    texture->ImageAsNormalMap = 1;
    Y3d2DTexture_UpdateNormalMap(texture);
    ASSERT_NE(texture->NormalMapPixelBuffer, nullptr);
    EXPECT_NE(texture->NormalMapImage, &c.Image->Image);
    for (int k = 0; k < 3; k++)
      EXPECT_EQ(NormalAt(texture, 0)[k], c.Expected[k]) << k;
    Release(texture);
    Release(c.Image);
  }
}

TEST(Y3dTextureNormalMap, FloatImagesAreTheirOwnNormalMap)
{
  Y3d2DTexture *texture = NewTexture();
  Y3dImage *image = NewImage<float>(2, 1, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, {0, 0, 1, 1, 0, 0});
  Y3d2DTexture_SetImage(texture, image);
  texture->ImageAsNormalMap = 1;
  // Only this bit is pending, so the zero checked below shows that the update clears it itself.
  texture->PendingUpdates = 4;
  Y3d2DTexture_UpdateNormalMap(texture);
  EXPECT_EQ(texture->NormalMapImage, &image->Image);
  EXPECT_EQ(texture->NormalMapPixelBuffer, image->Image.PixelBuffers[0]);
  EXPECT_EQ(texture->PendingUpdates, 0);
  Release(texture);
  // The texture shared the image as its normal map too; its release must give back all it took and
  // leave just the test's reference.
  EXPECT_EQ(image->Image.Header.RefCnt, 1);
  Release(image);

  // A GRAYA i16 image becomes the normal-map image, with no buffer to decode.
  texture = NewTexture();
  image = NewImage<int16_t>(2, 1, YpPIXEL_GRAYA, 2, YRESTYPE_INT16);
  Y3d2DTexture_SetImage(texture, image);
  texture->ImageAsNormalMap = 1;
  Y3d2DTexture_UpdateNormalMap(texture);
  EXPECT_EQ(texture->NormalMapImage, &image->Image);
  EXPECT_EQ(texture->NormalMapPixelBuffer, nullptr);
  Release(texture);
  Release(image);
}

TEST(Y3dTextureNormalMap, BumpMapFormatFollowsTheImage)
{
  struct Case {
    Y3dImage *Image;
    int32_t Channels, Component;
  };
  const Case cases[] = {
    {NewImage<uint8_t>(4, 4, YpPIXEL_RGB, 4, YRESTYPE_UINT8), 4, YRESTYPE_UINT8},
    {NewImage<uint16_t>(4, 4, YpPIXEL_GRAY, 1, YRESTYPE_UINT16), 3, YRESTYPE_UINT16},
    {NewImage<float>(4, 4, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32), 3, YRESTYPE_FLOAT32},
  };
  for (const Case &c : cases) {
    Y3d2DTexture *texture = NewTexture();
    Y3d2DTexture_SetImage(texture, c.Image);
    // ImageAsNormalMap stays 0, so the non-zero factor alone selects the bump-map path.
    texture->Bump.Factor = 2;
    Y3d2DTexture_UpdateNormalMap(texture);
    ASSERT_NE(texture->NormalMapPixelBuffer, nullptr) << c.Component;
    EXPECT_EQ(texture->NormalMapPixelBuffer->Format.PixelType, YpPIXEL_RGB);
    EXPECT_EQ(texture->NormalMapPixelBuffer->Format.Channels, c.Channels);
    EXPECT_EQ(texture->NormalMapPixelBuffer->Format.ComponentType, c.Component);
    EXPECT_EQ(texture->NormalMapImage->Width, 4);
    Release(texture);
    Release(c.Image);
  }
}

TEST(Y3dTextureNormalMap, NeitherNormalMapNorBumpMap)
{
  Y3d2DTexture *texture = NewTexture();
  Y3dImage *image = NewImage<uint8_t>(2, 2, YpPIXEL_GRAY, 1, YRESTYPE_UINT8);
  Y3d2DTexture_SetImage(texture, image);
  // Non-zero but too small to count as a bump, so the update reports the texture and builds no
  // buffer.
  texture->Bump.Factor = 0.0005f;
  texture->FileName = strdup("flat.png");
  testing::internal::CaptureStdout();
  Y3d2DTexture_UpdateNormalMap(texture);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Texture flat.png is not a NormalMap or a BumpMap"),
            std::string::npos);
  EXPECT_EQ(texture->NormalMapPixelBuffer, nullptr);
  EXPECT_EQ(Y3d2DTexture_BumpMapToNormalMap(nullptr), YRES_NO_DATA);
  Y3d2DTexture_SetImage(texture, nullptr);
  EXPECT_EQ(Y3d2DTexture_BumpMapToNormalMap(texture), YRES_NO_DATA);
  Release(texture);
  Release(image);
}

// Entry i holds the summed weight of the pixels before it, divided by the total. The weights 0.3,
// 0.5, 0 and 3 total 3.8, giving 0, 0.079, 0.211 and 0.211; the black pixel adds no width.
TEST(Y3dTextureCDF, CumulativeWeightsInDouble)
{
  Y3d2DTexture *texture = NewTexture();
  Y3dImage *ref = NewImage<float>(2, 2, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32,
                                  {0.3f, 0.3f, 0.3f, 0.6f, 0.9f, 0.0f, 0, 0, 0, 3, 3, 3});
  texture->CDFRefImage = &ref->Image;
  // The texture's release drops a reference on this image, so one is added by hand.
  ref->Image.Header.RefCnt++;
  Y3d2DTexture_CreateCDF(texture);
  ASSERT_NE(texture->CDF, nullptr);
  // Sums in double of the single-precision weights.
  double total = 0, before[4];
  const float px[4][3] = {{0.3f, 0.3f, 0.3f}, {0.6f, 0.9f, 0}, {0, 0, 0}, {3, 3, 3}};
  for (int i = 0; i < 4; i++) {
    before[i] = total;
    // The comparison is exact, so the rounding order matters: each weight is rounded to float,
    // then summed in double.
    total += (float)(((double)px[i][0] + px[i][1] + px[i][2]) * 0.333333333);
  }
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(texture->CDF[i].Value, (float)((float)before[i] * (1.0 / total))) << i;
    EXPECT_EQ(texture->CDF[i].Column, i % 2);
    EXPECT_EQ(texture->CDF[i].Row, i / 2);
  }
  EXPECT_EQ(texture->CDF[0].Value, 0.0f);
  EXPECT_LT(texture->CDF[3].Value, 1.0f);
  Release(texture);
  Release(ref);
}

TEST(Y3dTextureCDF, BlackStaysZeroAndUnusableSourcesAreReported)
{
  Y3d2DTexture *texture = NewTexture();
  Y3dImage *black = NewImage<uint8_t>(3, 1, YpPIXEL_RGBA, 4, YRESTYPE_UINT8);
  texture->CDFRefImage = &black->Image;
  Y3d2DTexture_CreateCDF(texture);
  // With a total of zero the entries must be 0, not the NaN a plain division would give.
  ASSERT_NE(texture->CDF, nullptr);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(texture->CDF[i].Value, 0.0f);

  // 8-bit weights carry the 1/256.
  uint8_t *p = black->Image.PixelBuffers[0]->Data;
  p[0] = p[1] = p[2] = 255;
  // Red alone makes pixel 1 a third as heavy as pixel 0, so entry 1 is about 0.75 and entry 2
  // reaches 1.
  p[4] = 255;
  Y3d2DTexture_CreateCDF(texture);
  const float w0 = (float)(765 * 0.333333333 * (1.0 / 256)), w1 = (float)(255 * 0.333333333 * (1.0 / 256));
  EXPECT_EQ(texture->CDF[1].Value, (float)((double)w0 * (1.0 / ((double)w0 + w1))));
  EXPECT_EQ(texture->CDF[2].Value, 1.0f);
  // No reference was added for this pointer, so it is cleared before it is replaced or the texture
  // released.
  texture->CDFRefImage = nullptr;

  Y3dImage *gray = NewImage<uint8_t>(2, 1, YpPIXEL_GRAY, 1, YRESTYPE_UINT8);
  texture->CDFRefImage = &gray->Image;
  testing::internal::CaptureStdout();
  Y3d2DTexture_CreateCDF(texture);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("IMPLEMENT ME ["), std::string::npos);
  EXPECT_EQ(texture->CDF[1].Value, 0.0f);
  texture->CDFRefImage = nullptr;
  // Without a source image the old table is dropped rather than kept.
  Y3d2DTexture_CreateCDF(texture);
  EXPECT_EQ(texture->CDF, nullptr);
  Release(texture);
  Release(black);
  Release(gray);
}

} // namespace texture_normal_map_test
