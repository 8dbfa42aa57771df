// Colours: the colour record, arithmetic, conversions between forms, HSV, HLS
// and the RGB-to-XYZ matrix.
#include "ycore/Color.h"
#include "ycore/Result.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Puts R in the lowest byte and A in the highest, so Pack(255, 128, 0, 0) is 0x000080FF. Each
// argument must lie in 0..255, as a larger one would spill into the next channel's bits.
uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
  return r | g << 8 | b << 16 | a << 24;
}

// Uses EXPECT rather than ASSERT, so one wrong channel does not hide the others. A failure is
// reported at the line in here, not at the caller's.
void ExpectRGBAi(const YcRGBAiColor &c, int32_t r, int32_t g, int32_t b, int32_t a)
{
  EXPECT_EQ(c.R, r);
  EXPECT_EQ(c.G, g);
  EXPECT_EQ(c.B, b);
  EXPECT_EQ(c.A, a);
}

// Makes a malloc'ed array to hand over to a YcColor. The tests do not free it themselves: they
// leave that to the record, whose pointers are null again after YcColor_SetRGB, YcColor_Copy or
// YcColor_FreeContents.
float *Floats(std::initializer_list<float> values)
{
  float *p = (float *)malloc(sizeof(float) * values.size());
  std::copy(values.begin(), values.end(), p);
  return p;
}

} // namespace

TEST(ColorRecord, InitSetAndGrey)
{
  YcColor c{};
  // Garbage in every byte proves that YcColor_InitRGB writes the fields checked below; a zeroed
  // record would pass without it. The array pointers are garbage too, so InitRGB must overwrite
  // them without following them.
  memset(&c, 0xAB, sizeof c);
  c.Flags = 0x80;
  YcColor_InitRGB(&c, 0.2f, 0.2f, 0.2f);
  EXPECT_EQ(c.Wavelengths, nullptr);
  EXPECT_EQ(c.Values, nullptr);
  EXPECT_EQ(c.NumOfValues, 0);
  EXPECT_EQ(c.NumOfValidSamples, 0);
  EXPECT_EQ(c.Samples[31], 0.0f);
  EXPECT_EQ(c.SpectrumMethod, YCSPECTRUM_CIE);
  EXPECT_EQ(c.Flags, 0x80 | YCCOLOR_GREY);  // other flag bits are kept

  c.Wavelengths = Floats({400, 500});
  c.Values = Floats({1, 1});
  c.NumOfValues = 2;
  // Count, method and sample get values other than those InitRGB left, so that what YcColor_SetRGB
  // resets can be told from what it keeps.
  c.NumOfValidSamples = 5;
  c.SpectrumMethod = YCSPECTRUM_INTERP;
  c.Samples[0] = 3;
  YcColor_SetRGB(&c, 1, 0, 0);
  EXPECT_EQ(c.Values, nullptr);
  EXPECT_EQ(c.NumOfValues, 0);
  EXPECT_EQ(c.NumOfValidSamples, 0);
  EXPECT_EQ(c.SpectrumMethod, YCSPECTRUM_INTERP);  // kept
  EXPECT_EQ(c.Samples[0], 3.0f);                    // kept
  EXPECT_EQ(c.Flags & YCCOLOR_GREY, 0);

  // A stored spectrum decides the grey bit: equal values are grey.
  c.Wavelengths = Floats({400, 500, 600});
  // The RGB is still pure red here, so the grey bit found after the update can only come from the
  // three equal values.
  c.Values = Floats({1, 1, 1});
  c.NumOfValues = 3;
  YcColor_Update(&c);
  EXPECT_EQ(c.Flags & YCCOLOR_GREY, YCCOLOR_GREY);
  // Writing to the array leaves the flags as they were; YcColor_Update has to run again before the
  // grey bit fits the new values.
  c.Values[2] = 0.5f;
  YcColor_Update(&c);
  EXPECT_EQ(c.Flags & YCCOLOR_GREY, 0);
  YcColor_FreeContents(&c);
  EXPECT_EQ(c.Wavelengths, nullptr);
  EXPECT_EQ(c.NumOfValues, 0);
}

TEST(ColorRecord, CopyReplacesTheSpectrum)
{
  YcColor src{}, dst{};
  YcColor_InitRGB(&src, 0.1f, 0.2f, 0.3f);
  YcColor_InitRGB(&dst, 1, 1, 1);
  src.Wavelengths = Floats({400, 700});
  src.Values = Floats({0.25f, 0.75f});
  src.NumOfValues = 2;
  src.NumOfValidSamples = 4;
  src.Samples[3] = 9;
  src.SpectrumMethod = YCSPECTRUM_INTERP;
  // White has set dst's grey bit, so the flags are now 0x40 | YCCOLOR_GREY. The copy from a
  // coloured source must clear the one and leave the other.
  dst.Flags |= 0x40;

  ASSERT_EQ(YcColor_Copy(&src, &dst), 0);
  EXPECT_EQ(dst.G, 0.2f);
  EXPECT_EQ(dst.SpectrumMethod, YCSPECTRUM_INTERP);
  ASSERT_EQ(dst.NumOfValues, 2);
  // The copy has arrays of its own. With shared pointers, freeing one record would leave the other
  // with dangling ones.
  EXPECT_NE(dst.Values, src.Values);
  EXPECT_EQ(dst.Values[1], 0.75f);
  EXPECT_EQ(dst.Wavelengths[1], 700.0f);
  EXPECT_EQ(dst.NumOfValidSamples, 4);
  EXPECT_EQ(dst.Samples[3], 9.0f);
  EXPECT_EQ(dst.Flags, 0x40);  // grey bit copied (clear), other bits kept

  // From a record without a spectrum onto one with a spectrum.
  YcColor plain{};
  YcColor_InitRGB(&plain, 0.5f, 0.5f, 0.5f);
  ASSERT_EQ(YcColor_Copy(&plain, &dst), 0);
  EXPECT_EQ(dst.Values, nullptr);
  EXPECT_EQ(dst.Wavelengths, nullptr);
  EXPECT_EQ(dst.NumOfValues, 0);
  EXPECT_EQ(dst.Flags, 0x40 | YCCOLOR_GREY);

  // Copying a record onto itself keeps its spectrum.
  ASSERT_EQ(YcColor_Copy(&src, &src), 0);
  // A copy that dropped the destination's arrays before reading the source would have lost these
  // values.
  EXPECT_EQ(src.Values[0], 0.25f);
  // Only src still owns arrays: dst gave its own up when plain was copied onto it, and plain never
  // had one.
  YcColor_FreeContents(&src);
  EXPECT_EQ(YcColor_Copy(nullptr, &dst), YRES_INVALID_PARAMETERS);
}

TEST(ColorRecord, ClassAndResources)
{
  EXPECT_STREQ(YcColor_class.Name, "YcColor");
  EXPECT_EQ(YcColor_class.StructSize, (int64_t)sizeof(YcColor));
  // The order of the table matters below, where entries are picked by index: r[3] has to be
  // Values.
  ASSERT_EQ(YcColor_resources.Count, 4);
  const YResource *r = YcColor_resources.Resources;
  EXPECT_STREQ(r[0].Name, "RGB");
  EXPECT_EQ(r[0].Type, (uint32_t)YRESTYPE_FLOAT32_3);
  EXPECT_STREQ(r[1].Name, "NumOfValues");
  EXPECT_EQ(r[1].Type, (uint32_t)YRESTYPE_INT32);
  EXPECT_STREQ(r[3].Name, "Values");
  EXPECT_EQ(r[3].Type, (uint32_t)(YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC));

  // The DYNAMIC arrays are counted by the record's NumOfValues.
  YcColor c{};
  YcColor_InitRGB(&c, 0, 0, 0);
  c.Values = Floats({1, 2, 3});
  c.Wavelengths = Floats({1, 2, 3});
  c.NumOfValues = 3;
  // The resource describes the field, not its length, so the 3 is read from c. YResource_ToFloat
  // then takes the first of the three elements.
  EXPECT_EQ(YResource_ElementCount(&r[3], &c), 3);
  EXPECT_EQ(YResource_ToFloat(&r[3], &c), 1.0f);
  YcColor_FreeContents(&c);
}

TEST(ColorRecord, ResourceAccess)
{
  // The leading member gives colour an offset other than 0, so access that ignored the offset
  // would fail.
  struct Holder {
    int32_t pad;
    YcColor colour;
  } h{};
  YcColor_InitRGB(&h.colour, 0, 0, 0);
  YResource colour{};
  colour.Type = YRESTYPE_COLOR | YRESTYPE_COUNT;  // modifier bits are ignored
  colour.Offset = offsetof(Holder, colour);
  EXPECT_EQ(YResource_GetColor(&h, &colour), &h.colour);
  EXPECT_EQ(YResource_GetColor(&h, nullptr), nullptr);
  YResource_SetColorRGB(&h, &colour, 0.3f, 0.3f, 0.3f);
  EXPECT_EQ(h.colour.R, 0.3f);
  EXPECT_EQ(h.colour.Flags & YCCOLOR_GREY, YCCOLOR_GREY);

  // A FLOAT32_3 resource is not a colour: nothing changes.
  YResource vector = colour;
  vector.Type = YRESTYPE_FLOAT32_3;
  YResource_SetColorRGB(&h, &vector, 1, 0, 0);
  EXPECT_EQ(h.colour.R, 0.3f);

  // Without an object the offset is the colour's address.
  static YcColor global;
  YcColor_InitRGB(&global, 0, 0, 0);
  YResource absolute{};
  absolute.Type = YRESTYPE_COLOR;
  absolute.Offset = (int64_t)(intptr_t)&global;
  // With a null object the offset alone has to give the address, which is why the pointer was
  // stored in it as an integer.
  YResource_SetColorRGB(nullptr, &absolute, 0, 1, 0);
  EXPECT_EQ(global.G, 1.0f);
}

TEST(ColorArithmetic, IntegerForms)
{
  YcRGBAiColor out;
  // Three channels at 20480 still get the light foreground, while a single one at 20481 gets
  // black, although its sum is far lower (20481 against 61440). So the channels are compared one
  // by one, not by sum or mean.
  YcRGBAiColor bg = {20480, 20480, 20480, 0};
  Yc_GetForegroundColorRGBAi(&bg, &out);
  ExpectRGBAi(out, 49152, 49152, 49152, 65535);
  bg = {0, 0, 20481, 0};
  Yc_GetForegroundColorRGBAi(&bg, &out);
  ExpectRGBAi(out, 0, 0, 0, 65535);

  // Alpha 7 has no effect on the luma of white. Red gives 13935, slightly less than 65535 *
  // 0.212671 = 13937, because the integer form uses rounded weights.
  YcRGBAiColor white = {65535, 65535, 65535, 7}, red = {65535, 0, 0, 0};
  EXPECT_EQ(Yc_LumaRGBAi(&white), 65535);
  EXPECT_EQ(Yc_LumaRGBAi(&red), 13935);

  // k = A / 255 in integers: alpha 510 doubles over 255.
  YcRGBAiColor premult = {255, -300000, 1000, 510};
  EXPECT_EQ(Yc_AlphaMultRGBAi(&premult, &out), 0);
  ExpectRGBAi(out, 2, -2352, 7, 510);
  // With k = 257 the product 16711425 * 257 is beyond the int32_t range, yet the result must end
  // at the upper clamp rather than wrap.
  YcRGBAiColor big = {65535 * 255, 0, 0, 65535};
  Yc_AlphaMultRGBAi(&big, &out);
  EXPECT_EQ(out.R, 65535);  // clamped

  EXPECT_EQ(Yc_GainRGBAp8(Pack(100, 200, 10, 77), 1.5f), Pack(150, 255, 15, 77));
  YcRGBAiColor g = {1000, 60000, -10, 5};
  // The gain is clamped at the top only: 120000 becomes 65535, but -10 becomes -20. Alpha is not
  // scaled.
  Yc_GainRGBAi(&g, &out, 2);
  ExpectRGBAi(out, 2000, 65535, -20, 5);
  uint8_t rgb8[3] = {10, 200, 255}, rgb8out[3];
  // Products are truncated, not rounded: 10 * 1.26 = 12.6 gives 12.
  Yc_GainRGB8(rgb8, rgb8out, 1.26f);
  EXPECT_EQ(rgb8out[0], 12);
  EXPECT_EQ(rgb8out[1], 252);
  EXPECT_EQ(rgb8out[2], 255);

  YcRGBAiColor grey = {30000, 30000, 30000, 9};
  Yc_SaturateRGBAi(&grey, &out, 0.3f);  // a grey stays grey
  EXPECT_NEAR(out.R, 30000, 2);
  EXPECT_EQ(out.R, out.G);
  EXPECT_EQ(out.A, 9);
  YcRGBAiColor vivid = {65535, 0, 0, 1};
  // Saturation above 1 moves the channels away from the luma, red past 65535 and green below 0, so
  // both ends of the clamp are reached.
  Yc_SaturateRGBAi(&vivid, &out, 3);  // clamped to 0..65535
  EXPECT_EQ(out.R, 65535);
  EXPECT_EQ(out.G, 0);

  YcRGBAiColor a = {0, 100, 1000, 0}, b = {100, 200, 3000, 65535};
  // Alpha is interpolated like the colours: 65535 * 0.25 = 16383.75 is cut to 16383.
  Yc_LerpRGBAi(&a, &b, &out, 0.25f);
  ExpectRGBAi(out, 25, 125, 1500, 16383);
  int32_t ai[3] = {0, 10, -10}, bi[3] = {10, 20, 10}, oi[3];
  Yc_LerpRGBi(ai, bi, oi, 0.5f);
  EXPECT_EQ(oi[2], 0);
  uint8_t a8[3] = {0, 255, 10}, b8[3] = {255, 0, 20}, o8[3];
  // Rising and falling channels both meet at 127.5 and give 127, so the final sum is truncated.
  // Truncating the difference first would give 255 - 127 = 128 for the falling one.
  Yc_LerpRGB8(a8, b8, o8, 0.5f);
  EXPECT_EQ(o8[0], 127);
  EXPECT_EQ(o8[1], 127);
  EXPECT_EQ(o8[2], 15);

  EXPECT_EQ(YcRGBAiColor_Equal(&a, &a), 1);
  EXPECT_EQ(YcRGBAiColor_Equal(&a, &b), 0);
}

TEST(ColorArithmetic, FloatForms)
{
  // The destination's alpha starts at 0.1, unlike the source's 0.8, to show which functions copy
  // alpha and which leave it alone.
  float c[4] = {0.5f, 0.25f, 1, 0.8f}, o[4] = {0, 0, 0, 0.1f};
  Yc_GainRGBAf(c, o, 2);
  EXPECT_EQ(o[0], 1.0f);
  EXPECT_EQ(o[3], 0.8f);
  // With k = 2 this is 4c - 1: 0.5 gives 1 and 0.25 gives 0.
  Yc_ContrastRGBf(c, o, 2);  // c k k + (1 - k)
  EXPECT_EQ(o[0], 1.0f);
  EXPECT_EQ(o[1], 0.0f);
  o[3] = 0.1f;
  Yc_ContrastRGBAf(c, o, 2);
  EXPECT_EQ(o[3], 0.1f);  // the destination's alpha is left alone

  // Saturation 0 gives the luminance in every channel; no upper clamp.
  float s[4];
  Yc_SaturateRGBAf(c, s, 0);
  EXPECT_NEAR(s[0], 0.212671f * 0.5f + 0.71516f * 0.25f + 0.072169f, 1e-6);
  EXPECT_EQ(s[0], s[2]);
  EXPECT_EQ(s[3], 0.8f);
  // The luminance is 4 * 0.212671 = 0.85. Doubling the distance from it takes red beyond 4 and the
  // other two channels below 0.
  float hot[3] = {4, 0, 0};
  Yc_SaturateRGBf(hot, s, 2);
  EXPECT_GT(s[0], 4.0f);
  EXPECT_EQ(s[1], 0.0f);  // max(0, ...)

  float shade[3] = {1, 1, 1}, d[3];
  Yc_FColorShadeBy(c, shade, d);
  EXPECT_NEAR(d[0], 0.5f, 1e-6);

  float a[4] = {0, 0, 0, 0}, b[4] = {1, 2, 3, 4};
  Yc_LerpRGBAf(a, b, o, 0.5f);
  EXPECT_EQ(o[3], 2.0f);
  EXPECT_EQ(Yc_Trans(a), (void *)a);
}

TEST(ColorArithmetic, Angles)
{
  // Angles are in degrees from -180 to 180, measured from the positive x axis. The origin gives 0,
  // and the negative x axis gives 180 rather than -180.
  const struct {
    double x, y, angle;
  } cases[] = {{0, 0, 0}, {0, 2, 90}, {0, -2, -90}, {3, 0, 0}, {-1, 0, 180},
               {1, 1, 45}, {-1, 1, 135}, {-1, -1, -135}, {1, -1, -45}};
  for (const auto &c : cases)
    EXPECT_NEAR(Yc_GetAngle(c.x, c.y), c.angle, 1e-9) << c.x << "," << c.y;
}

TEST(ColorConversions, PackedAndInteger)
{
  // The packed byte is the upper byte of the 16-bit value, without rounding: 255 gives 0 and 256
  // gives 1. Values outside 0..65535 are clamped first.
  YcRGBAiColor c = {65535, 32768, 255, 0};
  EXPECT_EQ(Yc_RGBAiToRGBAp8(&c), Pack(255, 128, 0, 0));
  c = {-5, 70000, 256, 65535};
  EXPECT_EQ(Yc_RGBAiToRGBAp8(&c), Pack(0, 255, 1, 255));
  EXPECT_EQ(Yc_RGBAiToRGBA8(&c), Pack(0, 255, 1, 255));

  // The way back shifts by 8 bits, so a full byte becomes 255 * 256 = 65280 and not 65535. White
  // therefore does not survive a round trip at full scale.
  ExpectRGBAi(Yc_RGBAp8ToRGBAi(0xFFFFFFFFu), 65280, 65280, 65280, 65280);
  YcRGBAf32 f = Yc_RGBAp8ToRGBAf32(Pack(255, 0, 128, 255));
  EXPECT_FLOAT_EQ(f.R, 0.9960976f);
  EXPECT_EQ(f.G, 0.0f);
  EXPECT_EQ(f.A, f.R);

  uint16_t u16[4];
  c = {70000, -1, 300, 65535};
  Yc_RGBAiToRGBAu16(&c, u16);
  EXPECT_EQ(u16[0], 65535);
  EXPECT_EQ(u16[1], 0);
  EXPECT_EQ(u16[2], 300);
  EXPECT_EQ(u16[3], 65535);
  // The signed form clamps to -32768..32767. The 99 in the fourth place shows whether a function
  // writes alpha.
  int16_t i16[4] = {0, 0, 0, 99};
  c = {40000, -40000, 100, 7};
  Yc_RGBAiToRGBAi16(&c, i16);
  EXPECT_EQ(i16[0], 32767);
  EXPECT_EQ(i16[1], -32768);
  EXPECT_EQ(i16[2], 100);
  EXPECT_EQ(i16[3], 7);
  i16[3] = 99;
  Yc_RGBAiToRGBi16(&c, i16);
  EXPECT_EQ(i16[3], 99);  // three channels only
}

TEST(ColorConversions, FloatScales)
{
  EXPECT_EQ(Yc_RGBfToRGBAp8({1.0f, 0.5f, -0.2f}), Pack(255, 128, 0, 255));
  uint8_t rgb8[3];
  const float half[3] = {0.5f, 2, 0};
  Yc_RGBfToRGB8(rgb8, half);
  EXPECT_EQ(rgb8[0], 128);
  EXPECT_EQ(rgb8[1], 255);
  EXPECT_EQ(Yc_RGBAfVToRGBAp8({0, 0, 0, 0.5f}), Pack(0, 0, 0, 128));
  const float rgba[4] = {1, 0.5f, -1, 2};
  EXPECT_EQ(Yc_RGBAfToRGBAp8(rgba), Pack(255, 128, 0, 255));
  // 255.999 scale: 0.5 gives 127, not 128.
  EXPECT_EQ(Yc_RGBAfToRGBA8(rgba), Pack(255, 127, 0, 255));
  EXPECT_EQ(Yc_RGBAfVToRGBA8({1, 0.5f, -1, 2}), Pack(255, 127, 0, 255));
  const float premult[4] = {1, 0.5f, 2, 0.5f};
  // Colours are multiplied by alpha before scaling: 0.5 * 0.5 * 255.999 gives 63 and 2 * 0.5 gives
  // 255. Alpha itself is only scaled.
  EXPECT_EQ(Yc_RGBAfToRGBAp8AlphaMult(premult), Pack(127, 63, 255, 127));
  // Converting an out-of-range float or a NaN to an integer is undefined in C++, so they have to
  // be caught before the cast; NaN ends at 0.
  const float wild[4] = {1, 1e30f, -1e30f, NAN};
  EXPECT_EQ(Yc_RGBAf32ToRGBA8(wild), Pack(255, 255, 0, 0));

  const float white[4] = {1, 1, 1, 1}, bright[4] = {2, 2, 2, 1}, grey[4] = {0.5f, 0.5f, 0.5f, 1};
  EXPECT_EQ(Yc_RGBAf32ToGray8(white), 255);
  EXPECT_EQ(Yc_RGBAf32ToGray8(bright), 255);
  EXPECT_EQ(Yc_RGBAf32ToGray8(grey), 127);

  float out[4];
  // The two functions scale differently: 65535 gives exactly 1 in the four-channel form but
  // 0.999985 in the three-channel one.
  YcRGBAiColor full = {65535, 0, 32768, 65535};
  Yc_RGBAiToRGBAf32(&full, out);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[3], 1.0f);
  Yc_RGBAiToRGBf32(&full, out);
  EXPECT_FLOAT_EQ(out[0], 0.999985f);
  EXPECT_GT(out[2], 0.5f);  // the scale lies just above 1/65536

  YcRGBAiColor c;
  // From 2 giving 131071 and 0.5 giving 32767, the scale is at least 65535.5 and below 65536.
  // Truncation is toward zero, and the missing alpha is filled with 65535.
  const float two[3] = {2, 0.5f, -0.1f};
  Yc_RGBf32ToRGBAi(two, &c);
  ExpectRGBAi(c, 131071, 32767, -6553, 65535);  // no clamp to 0..65535
  // 1e20 does not fit an int32_t and has to stop at its maximum.
  const float four[4] = {1, 0, 1e20f, 0.5f};
  Yc_RGBAf32ToRGBAi(four, &c);
  ExpectRGBAi(c, 65535, 0, 2147483647, 32767);
}

TEST(ColorModels, HSV)
{
  float h, s, v;
  const float grey[3] = {0.5f, 0.5f, 0.5f}, red[3] = {1, 0, 0}, blue[3] = {0, 0, 1},
              magenta[4] = {1, 0, 0.5f, 0};
  Yc_RGBtoHSV(grey, &h, &s, &v);
  // A grey has no hue, which is reported as -1. Callers have to test for it before using the hue
  // as an angle.
  EXPECT_EQ(h, -1.0f);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(v, 0.5f);
  Yc_RGBtoHSV(red, &h, &s, &v);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(s, 1.0f);
  Yc_RGBtoHSV(blue, &h, &s, &v);
  EXPECT_EQ(h, 240.0f);
  Yc_RGBAtoHSV(magenta, &h, &s, &v);
  // With red the largest, the hue is 60 * (0 - 0.5) / 1 = -30, and adding 360 gives 330.
  EXPECT_EQ(h, 330.0f);  // negative hue wrapped

  // One turn is added or taken off: -120 becomes 240 (blue) and 420 becomes 60 (yellow). With
  // saturation 0 the hue is ignored and v alone gives the grey, 0.5 * 255 cut to 127.
  const struct {
    double h, s, v;
    int r, g, b;
  } cases[] = {{360, 1, 1, 255, 0, 0},   {120, 0, 0.5, 127, 127, 127}, {0, 1, 1, 255, 0, 0},
               {120, 1, 1, 0, 255, 0},   {240, 1, 0.5, 0, 0, 127},     {-120, 1, 1, 0, 0, 255},
               {420, 1, 1, 255, 255, 0}, {60, 0.5, 1, 255, 255, 127}};
  for (const auto &c : cases) {
    int r = -1, g = -1, b = -1;
    Yc_HSVtoRGB(c.h, c.s, c.v, &r, &g, &b);
    EXPECT_EQ(r, c.r) << c.h;
    EXPECT_EQ(g, c.g) << c.h;
    EXPECT_EQ(b, c.b) << c.h;
  }
  // A hue still out of range after one wrap writes nothing.
  int r = -1, g = -1, b = -1;
  // 800 - 360 = 440 is still beyond the circle, so the -1 set above must remain.
  Yc_HSVtoRGB(800, 1, 1, &r, &g, &b);
  EXPECT_EQ(r, -1);
  float rf, gf, bf;
  Yc_HSVtoRGBf(360, 1, 1, &rf, &gf, &bf);
  EXPECT_EQ(rf, 1.0f);
  EXPECT_EQ(gf, 0.0f);
  EXPECT_EQ(bf, 0.0f);
}

TEST(ColorModels, HLS)
{
  // Hue 0 is blue and 240 is red here, unlike in the HSV functions, where 0 is red; the hues of
  // the two models cannot be exchanged. At lightness 0.75 blue is mixed halfway to white: (127,
  // 127, 255).
  const struct {
    double h, l, s;
    int r, g, b;
  } cases[] = {{0, 0.5, 1, 0, 0, 255},     {240, 0.5, 1, 255, 0, 0}, {120, 0.5, 1, 0, 255, 0},
               {77, 0.25, 0, 63, 63, 63},  {0, 0.75, 1, 127, 127, 255}};
  for (const auto &c : cases) {
    int r = -1, g = -1, b = -1;
    Yc_HLStoRGB(c.h, c.l, c.s, &r, &g, &b);
    EXPECT_EQ(r, c.r) << c.h << " " << c.l;
    EXPECT_EQ(g, c.g) << c.h << " " << c.l;
    EXPECT_EQ(b, c.b) << c.h << " " << c.l;
  }
}

TEST(ColorModels, XYZMatrixMapsWhiteAndInverts)
{
  // Presets 0 and 7 are expected to share the white point (0.3127, 0.329), which only
  // YCXYZ_REC709_E replaces in this table.
  const struct {
    int16_t preset;
    float xw, yw;
  } presets[] = {{YCXYZ_REC709_E, 0.3333f, 0.3333f}, {0, 0.3127f, 0.329f}, {7, 0.3127f, 0.329f}};
  for (const auto &p : presets) {
    float m[16], inv[16];
    for (float &x : inv)
      x = 42;
    Yc_RGBtoXYZInit(p.preset, m);
    // (1, 1, 1) times the matrix is the white point with Y = 1.
    float X = m[0] + m[4] + m[8], Y = m[1] + m[5] + m[9], Z = m[2] + m[6] + m[10];
    // Colours are row vectors and each row has four floats, so X sums m[0], m[4] and m[8]. For
    // white (0.3127, 0.329) that is 0.3127 / 0.329 = 0.9505, and Z is 0.3583 / 0.329 = 1.089.
    EXPECT_NEAR(Y, 1.0f, 1e-5);
    EXPECT_NEAR(X, p.xw / p.yw, 1e-5);
    EXPECT_NEAR(Z, (1 - p.xw - p.yw) / p.yw, 1e-5);
    EXPECT_EQ(m[3], 0.0f);
    // The corner is 0, not 1, so the result is no homogeneous 4x4 matrix; only its 3x3 part may be
    // used.
    EXPECT_EQ(m[15], 0.0f);
    // Row 0 is the red primary scaled: its chromaticity is (0.64, 0.33).
    EXPECT_NEAR(m[0] / (m[0] + m[1] + m[2]), 0.64, 1e-6);

    Yc_Matrix3x3Invert_f32(m, inv);
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) {
        float sum = 0;
        for (int k = 0; k < 3; k++)
          sum += m[4 * i + k] * inv[4 * k + j];
        // Row i of the matrix times column j of the inverse, both stepped by four floats per row,
        // has to give the identity.
        EXPECT_NEAR(sum, i == j ? 1.0f : 0.0f, 1e-5);
      }
    EXPECT_EQ(inv[3], 42.0f);  // the rest of the result is not written
    EXPECT_EQ(inv[15], 42.0f);
  }
}
