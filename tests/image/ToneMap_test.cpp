// Exposure and tone functions, the tone mapper's channel maps and tables,
// and mapping whole images through it.
#include "ImageTest.h"
#include "camera/stubs.h"
#include "ToneTest.h"

#include <gmock/gmock.h>

#include <math.h>

#include <bit>

using namespace imagetest;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Checks tone mapping in the order a picture passes through it. The first tests pin the exposure
// settings and the tone functions chosen from them; the next build a tone mapper's channel maps
// and look into their ranges and tables; the last run Apply on small images and compare the
// resulting pixels. Update has to come before Apply, because Apply works from the maps that Update
// left in the tone mapper. Tests that switch a library global or stub flag put it back themselves,
// since that state is shared by the whole process.
TEST(Exposure, InitialSettings)
{
  YpExposure e;
  YpExposure_Init(&e);
  EXPECT_EQ(e.Gain[3], 1.0f);
  EXPECT_EQ(e.Bias, 0.0f);
  EXPECT_EQ(e.Exposure, 1.0f);
  EXPECT_EQ((double)e.Gamma, 2.200000047683716);
  // Compared by bits, so that the exact rounding is fixed: this is the float nearest 1 / 2.2,
  // 0.45454543828964233, which ToneFunctionValues uses as its exponent.
  EXPECT_EQ(std::bit_cast<uint32_t>(e.InvGamma), 0x3EE8BA2Eu);
  EXPECT_EQ(e.AdaptiveExposure, 1);
  EXPECT_EQ(e.UseTables, 0);
}

// The RGB functions are recognised by behaviour and by comparison with each other, the
// single-component ones by their address. AdaptiveExposure selects between two functions of each
// kind, and a change to it shows in ToneFunctions after the next Update.
TEST(Exposure, UpdateChoosesTheToneFunctionByPicture)
{
  YpExposure e;
  YpExposure_Init(&e);
  Image rgba(1, 1), gray(1, 1), bare(1, 1);
  AddPattern(rgba, YpPIXEL_RGBA, 0, F32);
  AddPattern(rgba, YpPIXEL_GRAY, 0, U8);
  AddPattern(gray, YpPIXEL_GRAY, 0, F32);

  // The RGB functions take per-channel gains, the others don't.
  e.Gain[1] = 4.0f;
  // This picture also holds a gray buffer, added after the RGBA one, and still gets the RGB
  // function.
  YpExposure_Update(&e, nullptr, rgba);
  YpToneFunc adaptiveRGB = e.ToneFunctions[2];
  // Only channel 1 has a gain of 4, so equal inputs give different results exactly when the
  // function applies the gain of its channel.
  EXPECT_NE(adaptiveRGB(1, &e, 1.0f), adaptiveRGB(0, &e, 1.0f));
  YpExposure_Update(&e, nullptr, gray);
  EXPECT_EQ(e.ToneFunctions[0], Yp_ToneMapComponentAdaptiveExposure);
  // A picture without pixel buffers gets the single-component function, while no picture at all,
  // below, gets the RGB one.
  YpExposure_Update(&e, nullptr, bare);
  EXPECT_EQ(e.ToneFunctions[0], Yp_ToneMapComponentAdaptiveExposure);
  YpExposure_Update(&e, nullptr, nullptr);
  EXPECT_EQ(e.ToneFunctions[0], adaptiveRGB);
  e.AdaptiveExposure = 0;
  YpExposure_Update(&e, nullptr, gray);
  EXPECT_EQ(e.ToneFunctions[1], Yp_ToneMapComponent);
  YpExposure_Update(&e, nullptr, rgba);
  EXPECT_NE(e.ToneFunctions[1], Yp_ToneMapComponent);
  EXPECT_NE(e.ToneFunctions[1], adaptiveRGB);
}

TEST(Exposure, ToneFunctionValues)
{
  YpExposure e;
  YpExposure_Init(&e);
  e.Gamma = 2.2f;
  YpExposure_Update(&e, nullptr, nullptr);
  YpToneFunc adaptive = e.ToneFunctions[0];
  EXPECT_EQ(adaptive(0, &e, 0.0f), 0.0f);
  // exp(-50) is far below float precision, so 1 - exp(-50) is 1 and stays 1 after the gamma step.
  // Large inputs approach white and do not pass it.
  EXPECT_NEAR(adaptive(0, &e, 50.0f), 1.0f, 1e-6);
  EXPECT_EQ(adaptive(0, &e, -1.0f), 0.0f);
  // 1 - exp(-1) is about 0.632, and raised to 1 / 2.2 about 0.812. The inner cast to float
  // matters: the function rounds before pow, and an exact comparison could fail without it.
  EXPECT_EQ(adaptive(0, &e, 1.0f),
            (float)pow((double)(float)(1.0 - exp(-1.0)), 0.45454543828964233));

  e.AdaptiveExposure = 0;
  YpExposure_Update(&e, nullptr, nullptr);
  YpToneFunc component = e.ToneFunctions[0];
  EXPECT_EQ(component(0, &e, 0.5f), (float)pow(0.5, 0.45454543828964233));
  EXPECT_NEAR(component(0, &e, 0.5f), 0.7297f, 1e-4);
  EXPECT_EQ(component(0, &e, -0.5f), 0.0f); // never negative
  // These are set without another Update: the function gets the settings as its context and reads
  // bias, exposure and gain on each call.
  e.Bias = 0.25f;
  e.Exposure = 2.0f;
  e.Gain[2] = 0.5f;
  // The bias is added before the gain: (0.25 + 0.25) x 0.5 x 2 = 0.5. Applying the gain to the
  // input first would give (0.125 + 0.25) x 2 = 0.75.
  EXPECT_EQ(component(2, &e, 0.25f), (float)pow(0.5, (double)e.InvGamma));
  EXPECT_EQ(Yp_ToneMapComponent(2, &e, 0.25f), 1.0f); // no gain: (0.25 + 0.25) x 2
}

// With no image there is no value range to sample, so the maps carry functions but no tables, even
// though a table size of 256 is asked for.
TEST(ToneMapper, InitAndUpdateWithoutImage)
{
  ToneMapper t;
  EXPECT_EQ(t.t.Saturation, 1.0f);
  EXPECT_EQ(t.t.MaxValue16, 65535);
  EXPECT_EQ(t.t.Ready, 0);
  int context;
  EXPECT_EQ(YpToneMapper_UpdateRGBA(&t.t, nullptr, Half, nullptr, One, Half, &context, 256), 1);
  EXPECT_EQ(t.t.Ready, 1);
  EXPECT_EQ(t.t.Context, &context);
  ASSERT_EQ(t.t.NumOfChannelMaps, 3); // one per function given
  // The null second function leaves no gap: One is the third function argument but lands in map 1,
  // and the last Half in map 2.
  EXPECT_EQ(t.t.ChannelMaps[1].Function, One);
  EXPECT_EQ(t.t.ChannelMaps[2].ComponentType, F32);
  EXPECT_EQ(t.t.ChannelMaps[2].Scale, 1.0f);
  EXPECT_EQ(t.t.ChannelMaps[0].FloatTable, nullptr);
  YpToneMapper_Clear(&t.t);
  EXPECT_EQ(t.t.NumOfChannelMaps, 0);
  EXPECT_EQ(t.t.Context, nullptr);
  // Clear drops the maps and the context but leaves Ready set, so Ready alone does not show that
  // there are maps to use.
  EXPECT_EQ(t.t.Ready, 1);
}

// Scale is 65535 / (max - min) of a channel, and table entry i stands for the input Min + i /
// Scale. Red runs from 0 to 4, which gives 65535 / 4 = 16383.75; green from 1 to 3, which gives
// 32767.5.
TEST(ToneMapper, FloatMapsSpanThePictureRange)
{
  Image image(2, 1);
  float *p = AddFloats(image, YpPIXEL_RGBA, {0, 1, 2, 0.5f, 4, 3, 2, 0.5f});
  ToneMapper t;
  YpToneMapper_UpdateRGBA(&t.t, image, nullptr, Half, nullptr, nullptr, nullptr, 65536);
  // With an image the number of maps follows its channels, so there are four although only one
  // function is given.
  ASSERT_EQ(t.t.NumOfChannelMaps, 4);
  const YpToneChannelMap *m = t.t.ChannelMaps;
  EXPECT_EQ(m[0].Min, 0.0f);
  EXPECT_EQ(m[0].Scale, 16383.75f);
  EXPECT_EQ(m[1].Min, 1.0f);
  EXPECT_EQ(m[1].Scale, 32767.5f);
  ASSERT_NE(m[0].FloatTable, nullptr);
  EXPECT_FLOAT_EQ(m[0].FloatTable[65535], 4.0f); // no function: the input itself
  // The 8-bit table clamps: the input here is 4, well above the 1 that already maps to 255.
  EXPECT_EQ(m[0].Table8[65535], 255);
  EXPECT_EQ(m[1].FloatTable[7], 0.5f);
  // 0.5 x 255 is 127.5, truncated to 127.
  EXPECT_EQ(m[1].Table8[7], 127);
  // Blue is 2 in both pixels. A range of zero can't be divided by, so the scale is 0 and no table
  // is built.
  EXPECT_EQ(m[2].Scale, 0.0f); // constant channel
  EXPECT_EQ(m[2].FloatTable, nullptr);
  EXPECT_EQ(m[3].FloatTable, nullptr);
  (void)p;

  // Without a table size the maps have ranges but no tables.
  YpToneMapper_UpdateRGBA(&t.t, image, nullptr, Half, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(t.t.ChannelMaps[0].FloatTable, nullptr);
  EXPECT_EQ(t.t.ChannelMaps[0].Table8, nullptr);
}

TEST(ToneMapper, IntegerTables)
{
  Image rgbx(1, 1), gray16(1, 1), grayi16(1, 1);
  AddPattern(rgbx, YpPIXEL_RGB, 4, U8);
  AddPattern(gray16, YpPIXEL_GRAY, 0, U16);
  AddPattern(grayi16, YpPIXEL_GRAY, 0, I16);
  ToneMapper t;

  // The table size of 0 has no effect on integer pictures: their tables are indexed by the stored
  // value itself. The fourth byte of this RGB buffer is padding and gets no map.
  YpToneMapper_UpdateRGBA(&t.t, rgbx, nullptr, One, nullptr, nullptr, nullptr, 0);
  ASSERT_EQ(t.t.NumOfChannelMaps, 3);
  for (int i = 0; i < 256; i++) {
    EXPECT_EQ(t.t.ChannelMaps[0].Table8[i], i);
    EXPECT_EQ(t.t.ChannelMaps[1].Table8[i], 255);
  }

  YpToneMapper_UpdateRGBA(&t.t, gray16, Half, nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_EQ(t.t.NumOfChannelMaps, 1);
  EXPECT_EQ((uint16_t)t.t.ChannelMaps[0].Table16[1234], 32767); // 0.5 x 65535, truncated
  EXPECT_EQ(t.t.ChannelMaps[0].Table8[1234], 127);
  YpToneMapper_UpdateRGBA(&t.t, gray16, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  // Table16 holds int16_t, so 40000 is stored as -25536 and needs the cast to read as unsigned
  // again.
  EXPECT_EQ((uint16_t)t.t.ChannelMaps[0].Table16[40000], 40000);
  EXPECT_EQ(t.t.ChannelMaps[0].Table8[40000], 40000 >> 8);

  // Signed tables: indexed by the bit pattern, or at the value + 32768.
  YpToneMapper_UpdateRGBA(&t.t, grayi16, Identity, nullptr, nullptr, nullptr, nullptr, 0);
  const YpToneChannelMap *m = t.t.ChannelMaps;
  EXPECT_EQ(m[0].Table16[0xFFFF], -1);  // -1
  // Negative inputs have no 8-bit counterpart and become 0, while the 16-bit table keeps the sign.
  EXPECT_EQ(m[0].Table8[0xFFFF], 0);
  EXPECT_EQ(m[0].Table16[0x7FFF], 32767);
  EXPECT_EQ(m[0].Table8[0x7FFF], 255);
  EXPECT_EQ(m[0].Table16[0x8000], -32768);
  Yp_ResponseTablesAlwaysUnsigned = 0;
  YpToneMapper_UpdateRGBA(&t.t, grayi16, Identity, nullptr, nullptr, nullptr, nullptr, 0);
  // The flag matters while the tables are built, so it can go back to 1 before they are examined,
  // and later tests see the usual layout.
  Yp_ResponseTablesAlwaysUnsigned = 1;
  EXPECT_EQ(t.t.ChannelMaps[0].Table16[0], -32768);
  EXPECT_EQ(t.t.ChannelMaps[0].Table16[32768 + 256], 256);
  // Index 33024 stands for the value 256, which is 256 / 32767 of full scale, about 1.99 of 255.
  EXPECT_EQ(t.t.ChannelMaps[0].Table8[32768 + 256], 2);
}

// A 16-bit response table keeps its channels interleaved: channel c of
// entry i at i x channels + c.
TEST(ToneMapper, ResponseTablesAreReadPerChannel)
{
  Image image(1, 1);
  AddPattern(image, YpPIXEL_GRAYA, 0, U16);
  ToneMapper t;
  t.t.LUT = (YpLUT *)calloc(1, sizeof(YpLUT));
  YpLUT_Init(t.t.LUT, 0);
  t.t.LUT->EntryStride = 1;
  t.t.LUT->ComponentType = U16;
  t.t.LUT->SizeR = 65536;
  t.t.LUT->NumOfChannels = 2;
  uint16_t *response = (uint16_t *)malloc(65536 * 2 * sizeof(uint16_t));
  // Channel 0 answers 0 and channel 1 answers 65535 for every input, so a lookup that forgot the
  // channel stride would return a mixture of the two.
  for (int i = 0; i < 65536; i++) {
    response[2 * i] = 0;
    response[2 * i + 1] = 65535;
  }
  t.t.LUT->Data = response;
  t.t.UseLUT = 1;
  YpToneMapper_UpdateRGBA(&t.t, image, Identity, Identity, nullptr, nullptr, nullptr, 0);
  ASSERT_EQ(t.t.NumOfChannelMaps, 2);
  // Neighbouring even and odd indices expose a wrong stride: reading plain element i for channel 0
  // would give 65535 at i = 1.
  for (int i : {0, 1, 2, 3, 40000, 65535}) {
    EXPECT_EQ((uint16_t)t.t.ChannelMaps[0].Table16[i], 0) << i;
    EXPECT_EQ((uint16_t)t.t.ChannelMaps[1].Table16[i], 65535) << i;
  }
  t.t.UseLUT = 0; // the LUT only counts while switched on
  YpToneMapper_UpdateRGBA(&t.t, image, Identity, Identity, nullptr, nullptr, nullptr, 0);
  // A tolerance of one, because the value goes through a 0..1 float and back.
  EXPECT_NEAR((uint16_t)t.t.ChannelMaps[0].Table16[1000], 1000, 1);
}

TEST(ToneMapper, SpectralBuffersAreMappedThroughTheirRGB)
{
  Image image(2, 1);
  // Band values are X, Y, Z: the first pixel is the XYZ of RGB (1, 0.5, 0.25).
  float toXYZ[16] = {};
  Yc_RGBtoXYZInit(YCXYZ_REC709_E, toXYZ);
  const float rgb[3] = {1.0f, 0.5f, 0.25f};
  float xyz[3];
  // Each group of four matrix entries holds the XYZ of one RGB primary, so the sum runs over the
  // primaries for a fixed j.
  for (int j = 0; j < 3; j++)
    xyz[j] = rgb[0] * toXYZ[j] + rgb[1] * toXYZ[4 + j] + rgb[2] * toXYZ[8 + j];
  YpPixelBuffer *b = nullptr;
  ASSERT_EQ(YpImage_PixelBufferAdd(image, YpPIXEL_SPECTRALA, 4, F32, YpCREATE_ALLOCATE, &b), 0);
  float *p = (float *)b->Data;
  const float pixels[8] = {xyz[0], xyz[1], xyz[2], 0.75f, 0, 0, 0, 0.25f};
  std::copy(pixels, pixels + 8, p);
  ToneMapper t;

  // Without the camera framework there are no weights and so no maps.
  CaptureStdout();
  YpToneMapper_UpdateRGBA(&t.t, image, Half, Half, Half, Half, nullptr, 65536);
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("IMPLEMENT ME"));
  EXPECT_EQ(t.t.NumOfChannelMaps, 0);

  YcameraStubs_WeightsGiven = true;
  YpToneMapper_UpdateRGBA(&t.t, image, Half, Half, Half, Half, nullptr, 65536);
  // Switched off before the assertion below, because a failing ASSERT leaves the test at once and
  // would keep the stub active for later tests.
  YcameraStubs_WeightsGiven = false;
  ASSERT_EQ(t.t.NumOfChannelMaps, 4);
  for (int c = 0; c < 3; c++) {
    EXPECT_EQ(t.t.ChannelMaps[c].Min, 0.0f);
    // The second pixel is black, so each range starts at 0 and ends at the RGB value: scales near
    // 65535, 131070 and 262140. The tolerance covers the trip through XYZ and back.
    EXPECT_NEAR(t.t.ChannelMaps[c].Scale * rgb[c], 65535.0f, 65535.0f * 1e-4) << c;
  }
  EXPECT_EQ(t.t.ChannelMaps[3].Min, 0.25f);
  // Alpha is taken directly from the fourth band: 65535 / (0.75 - 0.25) = 131070.
  EXPECT_EQ(t.t.ChannelMaps[3].Scale, 131070.0f);
}

TEST(ToneMapper, UpdateReportsPicturesItCannotMap)
{
  Image image(1, 1), index(1, 1);
  AddPattern(image, YpPIXEL_RGBA, 0, F16);
  AddPattern(index, YpPIXEL_COLORINDEX, 0, U8);
  ToneMapper t;
  CaptureStdout();
  // Half-float pictures get no maps, yet the call returns 1 and sets Ready. The message and the
  // map count are what reveal the failure.
  EXPECT_EQ(YpToneMapper_UpdateRGBA(&t.t, image, Half, Half, Half, nullptr, nullptr, 0), 1);
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("YpToneMapper_UpdateRGBA() ToneMapper.cpp:"));
  EXPECT_EQ(t.t.NumOfChannelMaps, 0);
  EXPECT_EQ(t.t.Ready, 1);
  CaptureStdout();
  YpToneMapper_UpdateRGBA(&t.t, index, Half, Half, Half, nullptr, nullptr, 0);
  EXPECT_EQ(GetCapturedStdout(), ""); // colour-index pictures have no maps, quietly
}

// --- YpToneMapper_Apply ---

TEST(ToneMapApply, FloatPicturesThroughTablesOrFunctions)
{
  // The output starts as 1 x 1 without a buffer; Apply gives it the source's size and a pixel
  // buffer.
  Image image(2, 1), out(1, 1);
  AddFloats(image, YpPIXEL_RGBA, {0, 0, 0, 0.3f, 1, 1, 1, 0.7f});
  ToneMapper t;
  // Tables: the half function sampled over each channel's range.
  YpToneMapper_UpdateRGBA(&t.t, image, Half, Half, Half, Half, nullptr, 1024);
  ASSERT_EQ(YpToneMapper_Apply(&t.t, image, out, nullptr, 7, 1, nullptr), 0);
  YpPixelBuffer *b = out->PixelBuffers[0];
  EXPECT_EQ(b->ChangeCounter, 1);
  EXPECT_EQ(out->Width, 2);
  const float *f = (const float *)b->Data;
  EXPECT_THAT(std::vector<float>(f, f + 8),
              testing::ElementsAre(0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f));

  // No tables: the functions for every pixel; three maps leave alpha alone.
  YpToneMapper_UpdateRGBA(&t.t, image, Double, Double, Double, nullptr, nullptr, 0);
  // The second Apply writes into the buffer made by the first, which is why f and b remain usable
  // and the counter reaches 2.
  ASSERT_EQ(YpToneMapper_Apply(&t.t, image, out, nullptr, 7, 1, nullptr), 0);
  EXPECT_THAT(std::vector<float>(f, f + 8),
              testing::ElementsAre(0, 0, 0, 0.3f, 2, 2, 2, 0.7f));
  EXPECT_EQ(b->ChangeCounter, 2);
}

TEST(ToneMapApply, ThreadedRowsEqualTheSingleThread)
{
  Image image(37, 53);
  std::vector<float> values(37 * 53 * 4);
  for (size_t i = 0; i < values.size(); i++)
    values[i] = (float)((i * 7919) % 1000) / 250.0f;
  AddFloats(image, YpPIXEL_RGBA, values);
  ToneMapper t;
  YpExposure e;
  // Init already fills in ToneFunctions, so they can be handed to the tone mapper without an
  // exposure Update.
  YpExposure_Init(&e);
  YpToneMapper_UpdateRGBA(&t.t, image, e.ToneFunctions[0], e.ToneFunctions[0],
                          e.ToneFunctions[0], Double, &e, 0);
  Image one(1, 1), many(1, 1), plain(1, 1);
  ASSERT_EQ(YpToneMapper_Apply(&t.t, image, one, nullptr, 7, 1, &e), 0);
  // Flags 0xF add alpha to the three colour channels of 7, which makes the threaded result
  // comparable with the single thread's.
  ASSERT_EQ(YpToneMapper_Apply(&t.t, image, many, nullptr, 0xF, 4, &e), 0);
  // Threaded work installs this cleanup hook. Calling it releases what the threads use and resets
  // the hook to null, as checked at the end.
  EXPECT_NE(Yp_ToneMapFree, nullptr);
  ASSERT_EQ(YpToneMapper_Apply(&t.t, image, plain, nullptr, 7, 3, &e), 0);
  const float *a = (const float *)one->PixelBuffers[0]->Data;
  const float *b = (const float *)many->PixelBuffers[0]->Data;
  const float *c = (const float *)plain->PixelBuffers[0]->Data;
  EXPECT_EQ(memcmp(a, b, values.size() * sizeof(float)), 0);
  // The single thread maps alpha whenever the fourth map has a function,
  // threaded jobs only when the flags ask for it.
  for (size_t i = 0; i < values.size(); i++) {
    EXPECT_EQ(a[i], i % 4 == 3 ? 2.0f * values[i] : e.ToneFunctions[0](i % 4, &e, values[i])) << i;
    EXPECT_EQ(c[i], i % 4 == 3 ? values[i] : a[i]) << i;
  }
  Yp_ToneMapFree();
  EXPECT_EQ(Yp_ToneMapFree, nullptr);
}

TEST(ToneMapApply, IntegerPictures)
{
  ToneMapper t;
  {
    // 16-bit RGBA: only the rectangle's pixels; alpha copied with three maps.
    Image image(3, 2);
    YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGBA, 0, U16);
    YpToneMapper_UpdateRGBA(&t.t, image, One, One, One, nullptr, nullptr, 0);
    std::vector<uint8_t> before(b->Data, b->Data + 48);
    // The rectangle reaches beyond the 3 x 2 image and is clipped, which leaves pixels (1, 1) and
    // (2, 1). A pixel takes 8 bytes, so the 32 untouched bytes are row 0 (24) and the first pixel
    // of row 1 (8).
    const int64_t rect[4] = {1, 1, 5, 5};
    ASSERT_EQ(YpToneMapper_Apply(&t.t, image, image, rect, 7, 1, nullptr), 0);
    const uint16_t *p = (const uint16_t *)b->Data;
    EXPECT_EQ(memcmp(b->Data, before.data(), 32), 0); // row 0 and pixel (0, 1)
    EXPECT_EQ(p[16], 65535);
    // Element 19 is the alpha of pixel (1, 1), bytes 38 and 39 with the low byte first. It is
    // compared with the saved copy because the image is mapped in place.
    EXPECT_EQ(p[19], before[38] | before[39] << 8);
    EXPECT_EQ(b->ChangeCounter, 1);
  }
  {
    // 8-bit RGBA and RGBX both, through the 8-bit tables.
    Image image(1, 1);
    YpPixelBuffer *rgba = AddPattern(image, YpPIXEL_RGBA, 0, U8, 10);
    YpPixelBuffer *rgbx = AddPattern(image, YpPIXEL_RGB, 4, U8, 20);
    YpToneMapper_UpdateRGBA(&t.t, image, One, nullptr, One, One, nullptr, 0);
    ASSERT_EQ(YpToneMapper_Apply(&t.t, image, image, nullptr, 7, 1, nullptr), 0);
    // The null green function leaves 11 as it is. The fourth function changes alpha here, but not
    // the padding byte 23 of the RGB buffer below.
    EXPECT_EQ(Pixel(rgba, 0, 0), (std::vector<uint8_t>{255, 11, 255, 255}));
    EXPECT_EQ(Pixel(rgbx, 0, 0), (std::vector<uint8_t>{255, 21, 255, 23}));
  }
  {
    Image image(1, 1);
    YpPixelBuffer *b = AddPattern(image, YpPIXEL_GRAYA, 0, U8, 10);
    YpToneMapper_UpdateRGBA(&t.t, image, One, nullptr, nullptr, nullptr, nullptr, 0);
    CaptureStdout();
    ASSERT_EQ(YpToneMapper_Apply(&t.t, image, image, nullptr, 7, 1, nullptr), 0);
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("TEST ME"));
    EXPECT_EQ(Pixel(b, 0, 0), (std::vector<uint8_t>{255, 11}));
  }
}

TEST(ToneMapApply, RefusesWhatItCannotMap)
{
  ToneMapper t;
  Image empty(0, 0), index(1, 1), rgba(1, 1), gray16(1, 1);
  EXPECT_EQ(YpToneMapper_Apply(&t.t, empty, empty, nullptr, 7, 1, nullptr), YRES_NO_DATA);
  AddPattern(index, YpPIXEL_COLORINDEX, 0, U8);
  CaptureStdout();
  EXPECT_EQ(YpToneMapper_Apply(&t.t, index, index, nullptr, 7, 1, nullptr),
            YRES_INCOMPATIBLE_DATA);
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("IMPLEMENT ME"));

  // A tone mapper made for fewer channels than the picture has.
  AddFloats(rgba, YpPIXEL_RGBA, {1, 2, 3, 4});
  // Without an image the single function makes a single map, too few for RGBA on either the
  // single-thread or the threaded path.
  YpToneMapper_UpdateRGBA(&t.t, nullptr, Half, nullptr, nullptr, nullptr, nullptr, 0);
  for (int threads : {1, 4})
    EXPECT_EQ(YpToneMapper_Apply(&t.t, rgba, rgba, nullptr, 7, threads, nullptr),
              YRES_INCOMPATIBLE_DATA);
  // 16-bit pictures need 16-bit tables.
  AddPattern(gray16, YpPIXEL_GRAY, 0, U16);
  // One map is enough for gray, so this fails for a different reason: a map made without an image
  // has no Table16.
  EXPECT_EQ(YpToneMapper_Apply(&t.t, gray16, gray16, nullptr, 7, 1, nullptr),
            YRES_INCOMPATIBLE_DATA);
}

// Every other source format, on one thread and (floats) on several: the
// colour channels through the maps, alpha and padding copied.
TEST(ToneMapApply, EachSourceFormat)
{
  // in and out list one value per channel, repeated over all six pixels; double represents each of
  // the component types exactly.
  struct Case {
    int32_t type, channels, component, threads;
    std::vector<double> in, out;
  } cases[] = {
      {YpPIXEL_RGB, 3, F32, 1, {0.25, 0.5, 1}, {0.5, 1, 2}},
      {YpPIXEL_RGB, 3, F32, 3, {0.25, 0.5, 1}, {0.5, 1, 2}},
      {YpPIXEL_GRAYA, 2, F32, 1, {0.25, 0.75}, {0.5, 0.75}},
      {YpPIXEL_GRAYA, 2, F32, 2, {0.25, 0.75}, {0.5, 0.75}},
      {YpPIXEL_GRAY, 1, F32, 1, {0.125}, {0.25}},
      {YpPIXEL_GRAY, 1, F32, 4, {0.125}, {0.25}},
      {YpPIXEL_RGB, 3, U16, 1, {10, 20, 30}, {20, 40, 60}},
      {YpPIXEL_GRAY, 1, U16, 1, {1000}, {2000}},
      {YpPIXEL_GRAY, 1, I16, 1, {1000}, {2000}},
      {YpPIXEL_GRAY, 1, U8, 1, {100}, {200}},
  };
  for (const Case &c : cases) {
    Image image(2, 3);
    YpPixelBuffer *b = AddPattern(image, c.type, c.channels, c.component);
    for (int64_t i = 0; i < 6 * c.channels; i++) {
      double v = c.in[i % c.channels];
      if (c.component == F32)
        ((float *)b->Data)[i] = (float)v;
      else if (c.component == U8)
        b->Data[i] = (uint8_t)v;
      else
        ((uint16_t *)b->Data)[i] = (uint16_t)v;
    }
    ToneMapper t;
    // Double is also passed as the second function, yet the GRAYA cases expect their alpha of 0.75
    // back unchanged.
    YpToneMapper_UpdateRGBA(&t.t, image, Double, Double, Double, nullptr, nullptr, 0);
    // 16-bit maps take values scaled to 0..1 and round on the way back: the
    // entries used here are set to double the raw value outright.
    for (int64_t m = 0; m < t.t.NumOfChannelMaps; m++)
      if (int16_t *table = t.t.ChannelMaps[m].Table16)
        for (int i = 0; i < 100; i++)
          table[i * 10] = (int16_t)(i * 20);
    ASSERT_EQ(YpToneMapper_Apply(&t.t, image, image, nullptr, 7, c.threads, nullptr), 0)
        << c.type << " " << c.component << " " << c.threads;
    EXPECT_EQ(b->ChangeCounter, 1);
    for (int64_t i = 0; i < 6 * c.channels; i++) {
      double v = c.component == F32 ? ((float *)b->Data)[i]
                 : c.component == U8 ? b->Data[i]
                                     : ((uint16_t *)b->Data)[i];
      EXPECT_EQ(v, c.out[i % c.channels]) << c.type << " " << c.component << " " << i;
    }
  }
  // The hook is null until threaded work has run. The multi-thread float cases above have
  // installed it, so it can be called here without a check.
  Yp_ToneMapFree();
}
