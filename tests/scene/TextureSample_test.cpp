// Texture sampling: texel addressing with the three wrap modes, format
// normalisation, sRGB, the fast samplers against the generic one, the choice
// of sampler, mip levels, anisotropic sampling and normal maps.
#include "TextureTest.h"

#include <algorithm>
#include <random>

namespace texture_sample_test {

using namespace texture_test;
using namespace scene_test;

// Checks sampling from the bottom up: first the mapping of one coordinate to two weighted texels,
// then whole samplers called through texture->Sampler. Some tests set that pointer by hand to pin
// one sampler, while others let Y3d2DTexture_SetSampler or Y3d2DTexture_UpdateForDisplay choose it
// from the format, filter and normal map. The mip tests use MipTexture, whose flat levels make the
// returned value tell which levels were blended and in what proportion. The decoders that turn
// stored vectors into a shading normal are called directly at the end.
TEST(Y3dTexelAddress, WrapModes)
{
  struct Case {
    float X;
    int64_t Size;
    int8_t Wrap;
    int64_t Main, Neighbour;
    float NeighbourWeight;
  };
  // X is in texels, with centres at .5. Main is floor(X) after wrapping; the neighbour lies on the
  // side X leans to, weighted by its distance from the centre. For 0.2 the neighbour is texel -1,
  // which repeats to 3, with weight 0.5 - 0.2 = 0.3.
  const Case cases[] = {
    {0.5f, 2, Y3DWRAP_CLAMP, 0, 1, 0.0f},          // texel centre: the neighbour has no weight
    {1.0f, 2, Y3DWRAP_CLAMP, 1, 0, 0.5f},          // between texels 0 and 1
    {4.0f, 4, Y3DWRAP_CLAMP, 3, 3, 0.5f},          // past the edge
    {-2.5f, 4, Y3DWRAP_CLAMP, 0, 0, 0.0f},
    {5.0f, 4, Y3DWRAP_REPEAT, 1, 0, 0.5f},
    {0.2f, 4, Y3DWRAP_REPEAT, 0, 3, 0.3f},         // texel 0's left neighbour is the last texel
    {-0.5f, 4, Y3DWRAP_REPEAT, 3, 0, 0.0f},        // (-1, 0) is the last texel, not the first
    {-0.25f, 4, Y3DWRAP_REPEAT, 3, 0, 0.25f},
    {-4.25f, 4, Y3DWRAP_REPEAT, 3, 0, 0.25f},
    {11.0f, 10, Y3DWRAP_MIRRORED_REPEAT, 8, 9, 0.5f},
    {-0.7f, 10, Y3DWRAP_MIRRORED_REPEAT, 0, 1, 0.2f}, // -1 mirrors to 0, -2 to 1
    {-0.3f, 10, Y3DWRAP_MIRRORED_REPEAT, 0, 0, 0.2f},
    {20.5f, 10, Y3DWRAP_MIRRORED_REPEAT, 0, 1, 0.0f},
    {3.7f, 1, Y3DWRAP_REPEAT, 0, 0, 0.2f},         // one texel: the neighbour is itself
  };
  for (const Case &c : cases) {
    Y3dTexelPair pair;
    ASSERT_TRUE(_Y3d_TexelAddress(c.X, c.Size, c.Wrap, &pair));
    EXPECT_EQ(pair.Main, c.Main) << c.X << " wrap " << (int)c.Wrap;
    EXPECT_EQ(pair.Neighbour, c.Neighbour) << c.X << " wrap " << (int)c.Wrap;
    EXPECT_NEAR(pair.NeighbourWeight, c.NeighbourWeight, 1e-6) << c.X;
    // The two weights must add up to one, or a flat image would change brightness when sampled.
    EXPECT_NEAR(pair.MainWeight + pair.NeighbourWeight, 1.0f, 1e-6);
  }
  // Mirrored repeat runs 2 1 0 | 0 1 2 | 2 1 0 for size 3, as OpenGL does.
  const int64_t mirrored[] = {2, 1, 0, 0, 1, 2, 2, 1, 0, 0};
  // The table starts at v = -3, hence the offset: v = -1 reads mirrored[2], which is 0.
  for (int v = -3; v < 7; v++)
    EXPECT_EQ(_Y3d_TexelWrap(v, 3, Y3DWRAP_MIRRORED_REPEAT), mirrored[v + 3]) << v;
}

TEST(Y3dTexelAddress, NonFiniteAndHugeCoordinates)
{
  // The address function returns false for NaN, infinity and an empty axis, so callers can tell
  // that there is no texel to read.
  Y3dTexelPair pair;
  EXPECT_FALSE(_Y3d_TexelAddress(NAN, 4, Y3DWRAP_REPEAT, &pair));
  EXPECT_FALSE(_Y3d_TexelAddress(INFINITY, 4, Y3DWRAP_CLAMP, &pair));
  EXPECT_FALSE(_Y3d_TexelAddress(1.0f, 0, Y3DWRAP_CLAMP, &pair));
  // Finite values must still give indices inside the axis, even where floor(x) doesn't fit in 64
  // bits: 1e30 and -9.3e18 are both out of int64_t range, so converting them directly would be
  // undefined.
  for (int8_t wrap : {Y3DWRAP_CLAMP, Y3DWRAP_REPEAT, Y3DWRAP_MIRRORED_REPEAT})
    for (float x : {1e30f, -1e30f, 3e18f, -9.3e18f}) {
      ASSERT_TRUE(_Y3d_TexelAddress(x, 7, wrap, &pair));
      EXPECT_GE(pair.Main, 0);
      EXPECT_LT(pair.Main, 7);
      EXPECT_GE(pair.Neighbour, 0);
      EXPECT_LT(pair.Neighbour, 7);
    }
}

TEST(Y3dTextureSampler, NoCoordinateGivesTransparentBlackAndKeepsTheNormal)
{
  Y3d2DTexture *texture = NewTexture();
  Y3dImage *image = NewImage<float>(2, 2, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, {1, 1, 1});
  Y3d2DTexture_SetImage(texture, image);
  Material material;
  // Each sampler has to do this check itself, since the coordinate reaches it unfiltered.
  for (auto sampler : {_2DTexture_Sample_bilinear, _2DTexture_Sample_bilinear_RGBf32,
                       _TextureSample2D_nearest, _TextureSample2D_trilinear_MIP_MagBilinear,
                       _TextureSample2D_trilinear_MIP_anisotropic}) {
    texture->Sampler = sampler;
    Y3dTextureShading shading{{0.6f, 0.8f, 0}};
    for (Y3dTextureSample sample : {At(Y3D_NO_TEXTURE_COORDINATE, 0.5f), At(NAN, 0.5f),
                                    At(0.5f, INFINITY), At(-INFINITY, 0)}) {
      // An RGB texel reads with alpha 1, so alpha 0 separates "no coordinate" from a black texel.
      EXPECT_EQ(Sample(texture, sample, Y3DWRAP_REPEAT, &shading), (std::vector<float>{0, 0, 0, 0}));
      EXPECT_EQ(shading.Normal[0], 0.6f);
    }
  }
  // A huge coordinate is still wrapped.
  Y3d2DTexture_UpdateForDisplay(material.M(), texture, 1, 1, 5, 0);
  // Only alpha is checked: 1 shows that a texel was read, whichever one the wrap lands on.
  EXPECT_EQ(Sample(texture, At(1e30f, 0.25f), Y3DWRAP_REPEAT)[3], 1.0f);
  Release(texture);
  Release(image);
}

TEST(Y3dTextureSampler, FetchNormalisesEachFormat)
{
  struct Case {
    int32_t Type, Channels, Component;
    std::vector<double> Stored;
    std::vector<float> Expected;
  };
  // The 16-bit divisors lie just above the full range, so 65535 gives about 0.99998 and never
  // quite 1. 8-bit values divide by 256, so 255 gives 0.996.
  const double u16 = 1 / 65536.1, i16 = 1 / 32768.1;
  // Gray spreads over all three colours, and formats without alpha read as 1. In the four-channel
  // RGB row the stored 7 is padding and must not show up as alpha.
  const Case cases[] = {
    {YpPIXEL_GRAY, 1, YRESTYPE_UINT16, {40000}, {float(40000 * u16), float(40000 * u16), float(40000 * u16), 1}},
    {YpPIXEL_GRAY, 1, YRESTYPE_INT16, {-1000}, {float(-1000 * i16), float(-1000 * i16), float(-1000 * i16), 1}},
    {YpPIXEL_GRAY, 1, YRESTYPE_UINT8, {255}, {255 / 256.0f, 255 / 256.0f, 255 / 256.0f, 1}},
    {YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, {2.5}, {2.5f, 2.5f, 2.5f, 1}},
    {YpPIXEL_GRAYA, 2, YRESTYPE_UINT8, {64, 128}, {0.25f, 0.25f, 0.25f, 0.5f}},
    {YpPIXEL_GRAYA, 2, YRESTYPE_UINT16, {65535, 0}, {float(65535 * u16), float(65535 * u16), float(65535 * u16), 0}},
    {YpPIXEL_GRAYA, 2, YRESTYPE_FLOAT32, {0.5, 0.25}, {0.5f, 0.5f, 0.5f, 0.25f}},
    {YpPIXEL_RG, 2, YRESTYPE_UINT8, {32, 64}, {0.125f, 0.25f, 0, 1}},
    {YpPIXEL_RGB, 4, YRESTYPE_UINT8, {32, 64, 128, 7}, {0.125f, 0.25f, 0.5f, 1}},
    {YpPIXEL_RGB, 3, YRESTYPE_UINT16, {1, 2, 3}, {float(u16), float(2 * u16), float(3 * u16), 1}},
    {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, {0.1, 0.2, 0.3}, {0.1f, 0.2f, 0.3f, 1}},
    {YpPIXEL_RGBA, 4, YRESTYPE_UINT8, {0, 64, 128, 192}, {0, 0.25f, 0.5f, 0.75f}},
    {YpPIXEL_RGBA, 4, YRESTYPE_UINT16, {9, 8, 7, 6}, {float(9 * u16), float(8 * u16), float(7 * u16), float(6 * u16)}},
    {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const Case &c : cases) {
    YpImage *image = YpImage_New(1, 1, c.Type, c.Channels, c.Component, 1);
    uint8_t *data = image->PixelBuffers[0]->Data;
    // Stored values are kept as double and narrowed here to the component type, so one table
    // serves every format.
    for (size_t i = 0; i < c.Stored.size(); i++) {
      if (c.Component == YRESTYPE_UINT8)
        data[i] = (uint8_t)c.Stored[i];
      else if (c.Component == YRESTYPE_UINT16)
        ((uint16_t *)data)[i] = (uint16_t)c.Stored[i];
      else if (c.Component == YRESTYPE_INT16)
        ((int16_t *)data)[i] = (int16_t)c.Stored[i];
      else
        ((float *)data)[i] = (float)c.Stored[i];
    }
    // The image has one texel, so with repeat both taps on each axis hit it and any coordinate
    // must return its value.
    std::vector<float> bilinear(4), nearest(4);
    _SampleBilinear(image, Y3DWRAP_REPEAT, Y3DWRAP_REPEAT, bilinear.data(), 0.3f, 0.8f);
    _Y3d_ImageColorNearest_AUTO_RGBAf32(image, Y3DWRAP_CLAMP, Y3DWRAP_CLAMP, nearest.data(), 0.5f, 0.5f);
    for (int k = 0; k < 4; k++)
      EXPECT_FLOAT_EQ(bilinear[k], c.Expected[k]) << c.Type << " " << c.Component;
    // Nearest does no blending, so its result is compared exactly; bilinear is allowed float
    // rounding from its weights.
    EXPECT_EQ(nearest, c.Expected) << c.Type << " " << c.Component;
    _Y_Delete(&image->Header);
  }
}

TEST(Y3dTextureSampler, UnsupportedFormatGivesOpaqueBlackWithAWarning)
{
  YpImage *image = YpImage_New(2, 2, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT64, 1);
  float rgba[4];
  testing::internal::CaptureStdout();
  _SampleBilinear(image, 0, 0, rgba, 0.5f, 0.5f);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("IMPLEMENT ME"), std::string::npos);
  // Alpha is 1 here, unlike the transparent result for a coordinate that doesn't exist.
  EXPECT_EQ(std::vector<float>(rgba, rgba + 4), (std::vector<float>{0, 0, 0, 1}));
  _Y_Delete(&image->Header);
}

// The warning names every buffer, however many the image has.
TEST(Y3dTextureSampler, UnsupportedWarningListsManyBuffers)
{
  YpImage *image = YpImage_New(2, 2, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT64, 1);
  // Together with the buffer made by YpImage_New this makes 41 buffers.
  for (int i = 0; i < 40; i++)
    ASSERT_EQ(YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT64, 0, nullptr),
              YRES_SUCCESS);
  float rgba[4];
  for (bool nearest : {false, true}) {
    testing::internal::CaptureStdout();
    if (nearest)
      _Y3d_ImageColorNearest_AUTO_RGBAf32(image, 0, 0, rgba, 0.5f, 0.5f);
    else
      _SampleBilinear(image, 0, 0, rgba, 0.5f, 0.5f);
    const std::string out = testing::internal::GetCapturedStdout();
    // The bilinear path reports itself under a name other than the one called here, so the test
    // looks for the name in the message.
    EXPECT_NE(out.find(nearest ? "_Y3d_ImageColorNearest_AUTO_RGBAf32"
                               : "_Y3d_ImageColorBilinear_AUTO_RGBAf32"),
              std::string::npos)
        << out;
    size_t bars = std::count(out.begin(), out.end(), '|');
    // Bars separate the entries, so 41 buffers need 40 of them; fewer would mean that the list was
    // cut short.
    EXPECT_EQ(bars, 40u) << out;
  }
  _Y_Delete(&image->Header);
}

TEST(Y3dTextureSampler, SRGBDecodesColourButNeverAlpha)
{
  Y3d2DTexture *texture = NewTexture();
  // The values probe both parts of the sRGB curve. 0.04045 is the end of the linear part and
  // divides by 12.92, while 0.5 takes the power part: ((0.5 + 0.055) / 1.055)^2.4 = 0.21404. The
  // alpha of 0.5 must come back unchanged.
  Y3dImage *image = NewImage<float>(1, 1, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, {0.04045f, 1, 0.5f, 0.5f});
  Y3d2DTexture_SetImage(texture, image);
  texture->ColorSpace = 2;
  // The generic sampler is set directly, so the decoding tested is the one driven by ColorSpace.
  texture->Sampler = _2DTexture_Sample_bilinear;
  std::vector<float> c = Sample(texture, At(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(c[0], 0.04045f / 12.92f);
  EXPECT_FLOAT_EQ(c[1], 1.0f);
  EXPECT_NEAR(c[2], 0.21404f, 1e-5);
  EXPECT_EQ(c[3], 0.5f);
  Release(texture);
  Release(image);
}

// Every fast sampler reads what the generic one reads.
TEST(Y3dTextureSampler, FastSamplersAgreeWithTheGenericOne)
{
  struct Case {
    int32_t Type, Channels;
    bool Float;
    uint16_t ColorSpace;
    Y3dTextureSampler Expected;
  };
  // The 8-bit colour formats have separate samplers for sRGB, but float RGB uses one for both
  // colour spaces, so that one must look at ColorSpace itself.
  const Case cases[] = {
    {YpPIXEL_RGBA, 4, false, 1, _2DTexture_Sample_bilinear_RGBA8},
    {YpPIXEL_RGBA, 4, false, 2, _2DTexture_Sample_bilinear_sRGBA8},
    {YpPIXEL_RGB, 4, false, 1, _2DTexture_Sample_bilinear_RGBX8},
    {YpPIXEL_RGB, 4, false, 2, _2DTexture_Sample_bilinear_sRGBX8},
    {YpPIXEL_RGB, 3, true, 1, _2DTexture_Sample_bilinear_RGBf32},
    {YpPIXEL_RGB, 3, true, 2, _2DTexture_Sample_bilinear_RGBf32},
    {YpPIXEL_GRAY, 1, false, 1, _2DTexture_Sample_bilinear_Gray8},
  };
  // The fixed seed gives the same texels and coordinates on every run, so a failure can be
  // repeated.
  std::mt19937 random(25);
  // The range reaches well outside 0 to 1 on both sides, so the wrap modes are exercised as well
  // as the blending.
  std::uniform_real_distribution<float> coordinate(-2.0f, 3.0f);
  for (const Case &c : cases) {
    Y3d2DTexture *texture = NewTexture();
    // No initial values are passed, so the uint8_t template argument has no effect on the float
    // case; the component type sets the buffer's layout.
    Y3dImage *image = NewImage<uint8_t>(5, 3, c.Type, c.Channels,
                                        c.Float ? YRESTYPE_FLOAT32 : YRESTYPE_UINT8);
    YpPixelBuffer *buffer = image->Image.PixelBuffers[0];
    const int64_t components = 5 * 3 * c.Channels;
    for (int64_t i = 0; i < components; i++)
      if (c.Float)
        ((float *)buffer->Data)[i] = (float)(random() % 1000) / 999.0f;
      else
        buffer->Data[i] = (uint8_t)random();
    // The colour space has to be in place before the sampler is chosen, because the choice depends
    // on it.
    texture->ColorSpace = c.ColorSpace;
    Y3d2DTexture_SetImage(texture, image);
    Y3d2DTexture_SetSampler(texture, 1, 0);
    ASSERT_EQ(texture->Sampler, c.Expected) << c.Type << " " << c.Channels;
    for (int i = 0; i < 200; i++) {
      const Y3dTextureSample sample = At(coordinate(random), coordinate(random));
      const int8_t wrap = (int8_t)(1 + i % 3);
      // Both samplers run on the same texture, sample and wrap, so any difference comes from the
      // sampler alone.
      texture->Sampler = c.Expected;
      std::vector<float> fast = Sample(texture, sample, wrap);
      texture->Sampler = _2DTexture_Sample_bilinear;
      std::vector<float> generic = Sample(texture, sample, wrap);
      for (int k = 0; k < 4; k++)
          EXPECT_FLOAT_EQ(fast[k], generic[k]) << sample.S << " " << sample.T << " wrap " << (int)wrap;
    }
    Release(texture);
    Release(image);
  }
}

TEST(Y3dTextureSampler, ChoiceByFormatAndNormalMap)
{
  struct Case {
    int32_t Type, Channels, Component;
    Y3dTextureSampler Plain, WithNormalMap;
  };
  // A fast sampler is picked only without a normal map. With one, the generic sampler is expected
  // for each format.
  const Case cases[] = {
    {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, _2DTexture_Sample_bilinear, _2DTexture_Sample_bilinear},
    {YpPIXEL_RGBA, 4, YRESTYPE_UINT8, _2DTexture_Sample_bilinear_RGBA8, _2DTexture_Sample_bilinear},
    {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, _2DTexture_Sample_bilinear_RGBf32, _2DTexture_Sample_bilinear},
    {YpPIXEL_RGB, 3, YRESTYPE_UINT16, _2DTexture_Sample_bilinear, _2DTexture_Sample_bilinear},
    {YpPIXEL_GRAY, 1, YRESTYPE_UINT8, _2DTexture_Sample_bilinear_Gray8, _2DTexture_Sample_bilinear},
    {YpPIXEL_GRAY, 1, YRESTYPE_INT16, _2DTexture_Sample_bilinear, _2DTexture_Sample_bilinear},
  };
  for (const Case &c : cases)
    for (bool normalMap : {false, true}) {
      Y3d2DTexture *texture = NewTexture();
      Y3dImage *image = NewImage<uint8_t>(2, 2, c.Type, c.Channels, c.Component);
      Y3d2DTexture_SetImage(texture, image);
      if (normalMap) {
        texture->NormalMapImage = YpImage_New(2, 2, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1);
        // The texture becomes the owner of this single reference, so releasing the texture also
        // disposes of the map.
        texture->NormalMapImage->Header.RefCnt = 1;
        // Both steps are needed after attaching a map by hand: the call derives the pixel buffer
        // from the image, and the flag marks the map as present.
        _Texture_SetNormalMapPixelBuffer(texture);
        texture->NormalMapFlags |= Y3DNORMALMAP_PRESENT;
      }
      Y3d2DTexture_SetSampler(texture, 1, 0);
      EXPECT_EQ(texture->Sampler, normalMap ? c.WithNormalMap : c.Plain) << c.Type << " " << c.Component;
      // Bits 2 to 11 of the flags hold the format id of the normal map, and stay 0 when there is
      // none.
      EXPECT_EQ((texture->NormalMapFlags >> 2) & 0x3ff, normalMap ? YpPFID_RGBf32 : 0);
      // Turning the magnification filter off outranks both the format and the normal map.
      texture->MagFilter = 0;
      Y3d2DTexture_SetSampler(texture, 1, 0);
      EXPECT_EQ(texture->Sampler, _TextureSample2D_nearest);
      Release(texture);
      Release(image);
    }
}

// A texture whose image and mip levels are flat colours: level i has the
// value 10 (i + 1), the image 0.
struct MipTexture {
  Y3d2DTexture *Texture = NewTexture();
  Y3dImage *Image = NewImage<float>(64, 64, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32);
  explicit MipTexture(int levels, Y3dTextureSampler sampler)
  {
    Y3d2DTexture_SetImage(Texture, Image);
    // The texture takes over the array and its levels, so the array comes from the C allocator.
    // With levels = 0 the chain is simply empty.
    Texture->MipMaps = (YpImage **)calloc((size_t)levels, sizeof(YpImage *));
    for (int i = 0; i < levels; i++) {
      // MipMaps[0] is already half the size of the 64-texel image: the image itself is the step
      // before the list, and the levels are 32, 16, 8 and so on.
      YpImage *level = YpImage_New(32 >> i, 32 >> i, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, 1);
      level->Header.RefCnt = 1;
      float *v = (float *)level->PixelBuffers[0]->Data;
      for (int64_t k = 0; k < level->Width * level->Height; k++)
        v[k] = 10.0f * (float)(i + 1);
      Texture->MipMaps[i] = level;
    }
    Texture->MipMaps_Count = Texture->MipMaps_CountAllocated = levels;
    // Setting the sampler directly skips the display preparation, which could otherwise choose
    // another one.
    Texture->Sampler = sampler;
  }
  ~MipTexture()
  {
    Release(Texture);
    Release(Image);
  }
  float At(float footprint, const Y3dTextureSubSample *subs = nullptr, int n = 0)
  {
    // The qualifier is needed because the member At hides the free function of the same name.
    Y3dTextureSample sample = texture_test::At(0.4f, 0.6f);
    // The footprint argument is in texels of the image, and dividing by 64 turns it into texture
    // coordinates. Only the S direction is set.
    sample.FootprintS = footprint / 64;
    sample.SubSamples = subs;
    sample.NumOfSubSamples = n;
    return Sample(Texture, sample)[0];
  }
};

TEST(Y3dTextureSampler, MipLevelFromTheFootprint)
{
  for (Y3dTextureSampler sampler : {_TextureSample2D_trilinear_MIP_MagBilinear,
                                    _TextureSample2D_trilinear_MIP_MagNearest,
                                    _TextureSample2D_trilinear_MIP_anisotropic}) {
    MipTexture mip(3, sampler);
    EXPECT_EQ(mip.At(1), 0.0f);                             // magnified
    // Below L = 1 no listed level is used, so the value is that of the image itself.
    EXPECT_EQ(mip.At(2), 0.0f);                             // L = 0.2
    // L = 2 - 0.8 = 1.2, where whole step 1 stands for MipMaps[0]. The result is therefore 0.2 of
    // level 1 (20) plus 0.8 of level 0 (10), which is 12.
    const float L = (float)(log2(4.0) - (double)0.8f);      // k = 1
    EXPECT_FLOAT_EQ(mip.At(4), (L - 1) * 20 + (1 - (L - 1)) * 10);
    EXPECT_EQ(mip.At(32), 30.0f);                           // beyond the last level
    // An infinite footprint settles on the coarsest level, while NaN falls back to the image.
    EXPECT_EQ(mip.At(INFINITY), 30.0f);
    EXPECT_EQ(mip.At(NAN), 0.0f);
  }
  // With no levels even a large footprint has to read the image instead of indexing an empty list.
  MipTexture none(0, _TextureSample2D_trilinear_MIP_MagBilinear);
  EXPECT_EQ(none.At(16), 0.0f);
}

TEST(Y3dTextureSampler, AnisotropicDividesBySamplesTaken)
{
  // p = 8: L = 2.2, k = 2; coarse level 2 (30), fine level 1 (20).
  const float L = (float)(log2(8.0) - (double)0.8f), f = L - 2;
  // With f = 0.2 this is 0.2 * 30 + 0.8 * 20 = 22.
  const float trilinear = f * 30 + (1 - f) * 20;
  // All sub-samples share one point, so their average has to equal the plain trilinear value for
  // any count. Dividing by a number other than the samples really taken would show up at counts
  // such as 3, 7 or 15.
  std::vector<Y3dTextureSubSample> subs(32, Y3dTextureSubSample{0.4f, 0.6f});
  for (int n : {0, 1, 3, 4, 7, 8, 12, 15, 16, 32}) {
    MipTexture mip(4, _TextureSample2D_trilinear_MIP_anisotropic);
    EXPECT_FLOAT_EQ(mip.At(8, subs.data(), n), trilinear) << n << " sub-samples";
  }
  // A positive bias moves both levels one finer with the same fraction.
  MipTexture biased(4, _TextureSample2D_trilinear_MIP_anisotropic);
  biased.Texture->MipLevelBias = 1;
  // The pair shifts from levels 2 and 1 to levels 1 and 0: 0.2 * 20 + 0.8 * 10 = 12.
  EXPECT_FLOAT_EQ(biased.At(8, subs.data(), 16), f * 20 + (1 - f) * 10);
  biased.Texture->MipLevelBias = 5;
  // A bias larger than the chain stops at the finest pair, level 0 and the image: 0.2 * 10 + 0.8 *
  // 0 = 2.
  EXPECT_FLOAT_EQ(biased.At(8, subs.data(), 16), f * 10 + (1 - f) * 0);
}

TEST(Y3dTextureSampler, AnisotropicCoarseEntries)
{
  // A coarse level whose four columns differ; sub-samples 0, 2, 4, 6 sit
  // on columns 0 to 3, the odd ones on column 0.
  MipTexture mip(2, _TextureSample2D_trilinear_MIP_anisotropic);
  // This level is 16 texels wide, which is why the S values below are multiples of 1/16 plus half
  // a texel. At a texel centre the neighbour has no weight, so each sub-sample reads exactly one
  // column.
  YpImage *coarse = mip.Texture->MipMaps[1];
  float *v = (float *)coarse->PixelBuffers[0]->Data;
  for (int64_t y = 0; y < coarse->Height; y++)
    for (int64_t x = 0; x < coarse->Width; x++)
      v[y * coarse->Width + x] = x < 4 ? (float)(100 * (x + 1)) : 0;
  std::vector<Y3dTextureSubSample> subs(16, Y3dTextureSubSample{0.5f / 16, 0.5f});
  for (int a = 0; a < 4; a++)
    subs[2 * a].S = (a + 0.5f) / 16;
  // p = 4: k = 1, f = L - 1; fine is level 0 (10) at every sub-sample.
  const float L = (float)(log2(4.0) - (double)0.8f), f = L - 1;
  // The coarse mean of 250 is (100 + 200 + 300 + 400) / 4, so the coarse level is read at just
  // those four entries. Averaging all 16 would give (1000 + 12 * 100) / 16 = 137.5. With f = 0.2
  // the result is 50 + 8 = 58.
  EXPECT_FLOAT_EQ(mip.At(4, subs.data(), 16), f * 250 + (1 - f) * 10);
}

TEST(Y3dTextureSampler, NormalMapsBendTheShadingNormal)
{
  Y3d2DTexture *texture = NewTexture();
  // Each texel decodes to a vector straight along +z, so neither the coordinate nor the blending
  // affects the outcome.
  Y3dImage *image = NewImage<uint8_t>(2, 2, YpPIXEL_RGB, 4, YRESTYPE_UINT8,
                                      {128, 128, 255, 0, 128, 128, 255, 0, 128, 128, 255, 0, 128, 128, 255, 0});
  Y3d2DTexture_SetImage(texture, image);
  texture->ImageAsNormalMap = 1;
  Material material;
  struct Case {
    int8_t Type;
    Y3dTextureShading Shading;
    float Expected[3];
  };
  const Case cases[] = {
    {0, {{0.6f, 0.8f, 0}}, {0, 0, 1}},        // the map's vectors replace the normal
    {1, {{0, 3, 4}}, {0, 0.6f, 0.8f}},         // tangent space: along the shading normal
  };
  for (const Case &c : cases) {
    texture->NormalMapType = c.Type;
    // The preparation clears the pending bits, so the normal-map update is requested again for
    // each case.
    texture->PendingUpdates |= 4;
    Y3d2DTexture_UpdateForDisplay(material.M(), texture, 1, 1, 5, 0);
    // This image format has a fast sampler of its own, but the normal map forces the generic one.
    ASSERT_EQ(texture->Sampler, _2DTexture_Sample_bilinear);
    ASSERT_EQ((texture->NormalMapFlags >> 2) & 0x3ff, YpPFID_RGBf32);
    Y3dTextureSample sample = At(0.3f, 0.3f);
    sample.Tangent[0] = 1;
    Y3dTextureShading shading = c.Shading;
    Sample(texture, sample, Y3DWRAP_REPEAT, &shading);
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(shading.Normal[k], c.Expected[k], 1e-6) << (int)c.Type;
  }
  Release(texture);
  Release(image);
}

TEST(Y3dNormalMapDecoders, EachComponentType)
{
  const float tangent[3] = {1, 0, 0};
  uint8_t u8[4] = {128, 128, 255, 9};
  uint16_t u16[3] = {32768, 32768, 65535};
  int16_t i16[3] = {0, 0, 7};
  float f32[3] = {0, 0, -2};
  struct Case {
    Y3dNormalMapDecoder Decode;
    int32_t Component, Channels;
    void *Data;
    float Z;
  };
  // The expected Z is 1 or -1 whatever the stored length: (0, 0, 7) and (0, 0, -2) are both scaled
  // to unit length with their sign kept.
  const Case cases[] = {{_NormalMapXYZu8, YRESTYPE_UINT8, 4, u8, 1},
                        {_NormalMapXYZu16, YRESTYPE_UINT16, 3, u16, 1},
                        {_NormalMapXYZi16, YRESTYPE_INT16, 3, i16, 1},
                        {_NormalMapXYZf32, YRESTYPE_FLOAT32, 3, f32, -1}};
  for (const Case &c : cases) {
    YpPixelBuffer buffer{};
    buffer.Format = {YpPIXEL_RGB, c.Channels, c.Component};
    // The decoder finds pixels by this byte stride, so it has to match the arrays above: four
    // bytes, three floats, or three 16-bit values.
    buffer.BytesPerPixel = c.Component == YRESTYPE_UINT8 ? 4 : c.Component == YRESTYPE_FLOAT32 ? 12 : 6;
    buffer.Data = (uint8_t *)c.Data;
    // The starting normal has no z part, so the checks can pass only if the decoder overwrites it.
    float normal[3] = {0.6f, 0.8f, 0};
    c.Decode(&buffer, 0, 1, 0, 0, 0, 0, tangent, 0.75f, 1, 0.25f, 0, normal);
    EXPECT_FLOAT_EQ(normal[2], c.Z) << c.Component;
    EXPECT_EQ(normal[0], 0.0f);
  }
  float zero[3] = {0, 0, 0}, normal[3] = {1, 0, 0};
  YpPixelBuffer buffer{};
  buffer.BytesPerPixel = 12;
  buffer.Data = (uint8_t *)zero;
  _NormalMapXYZf32(&buffer, 0, 1, 0, 0, 0, 0, tangent, 1, 1, 0, 0, normal);
  // A zero vector has no direction; the decoder must return zeros, not the NaN of a division by
  // zero length, and not leave the old normal in place.
  EXPECT_EQ(std::vector<float>(normal, normal + 3), (std::vector<float>{0, 0, 0}));
}

} // namespace texture_sample_test
