// Colours: the colour record, colour arithmetic and the conversions between the
// integer, packed 8-bit and float forms, each with its own fixed scale.
#include "ycore/Color.h"

#include "ycore/Result.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <limits>

/* ---- The colour record and its class ---- */

static YResource _YcColor_resourceRecords[] = {
    {"RGB", YRESTYPE_FLOAT32_3, offsetof(YcColor, R), 0, 0, 0, 0x0700, nullptr, nullptr},
    {"NumOfValues", YRESTYPE_INT32, offsetof(YcColor, NumOfValues), 0, 0, 0, 0x0700, nullptr,
     nullptr},
    {"Wavelengths", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, offsetof(YcColor, Wavelengths), 0,
     offsetof(YcColor, NumOfValues), 0, 0x0700, nullptr, nullptr},
    {"Values", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, offsetof(YcColor, Values), 0,
     offsetof(YcColor, NumOfValues), 0, 0x0700, nullptr, nullptr},
};

// The count is written by hand here and again in YcColor_class, so a record added to the table
// needs both numbers changed.
YResourceList YcColor_resources = {_YcColor_resourceRecords, 4};

YClass YcColor_class = {
    .Name = (char *)"YcColor",
    .StructSize = sizeof(YcColor),
    .SuperClass = nullptr,
    .Resources = _YcColor_resourceRecords,
    .NumOfResources = 4,
    .AllResources = nullptr,
    .NumOfAllResources = 0,
    .Flags = 0,
    .ResFlags = 0,
    .Objects = nullptr,
    .Objects_Count = 0,
    .Objects_CountAllocated = 0,
    .Init = nullptr,
    .Copy = nullptr,
    .Free = nullptr,
};

static void _SetGrey(YcColor *color, bool grey)
{
  // Only the grey bit changes; other bits in Flags keep their values.
  if (grey)
    color->Flags |= YCCOLOR_GREY;
  else
    color->Flags &= (uint8_t)~YCCOLOR_GREY;
}

void YcColor_Init(YcColor *color)
{
  if (!color)
    return;
  // Old pointers are overwritten without being freed, so this is for a colour that owns no arrays
  // yet. R, G and B are not set here.
  color->Wavelengths = nullptr;
  color->Values = nullptr;
  color->NumOfValues = 0;
  color->NumOfValidSamples = 0;
  memset(color->Samples, 0, sizeof color->Samples);
  color->SpectrumMethod = YCSPECTRUM_CIE;
  _SetGrey(color, true);
}

/* Sets R, G, B and the grey bit that goes with them. */
static void _SetRGB(YcColor *color, float r, float g, float b)
{
  color->R = r;
  color->G = g;
  color->B = b;
  _SetGrey(color, r == g && g == b);
}

void YcColor_InitRGB(YcColor *color, float r, float g, float b)
{
  if (!color)
    return;
  YcColor_Init(color);
  _SetRGB(color, r, g, b);
}

void YcColor_FreeContents(YcColor *color)
{
  if (!color)
    return;
  // Nulling the pointers and the count lets the contents be freed repeatedly and keeps later code
  // from reading the old arrays. R, G, B and the samples stay as they are.
  free(color->Wavelengths);
  free(color->Values);
  color->Wavelengths = nullptr;
  color->Values = nullptr;
  color->NumOfValues = 0;
}

void YcColor_SetRGB(YcColor *color, float r, float g, float b)
{
  if (!color)
    return;
  // The colour must have been initialised, because its array pointers are freed here. A spectrum
  // left in place would no longer agree with the new RGB.
  YcColor_FreeContents(color);
  _SetRGB(color, r, g, b);
  // The samples belonged to the former colour; zeroing their count is enough, and the array is not
  // cleared.
  color->NumOfValidSamples = 0;
}

void YcColor_Update(YcColor *color)
{
  if (!color)
    return;
  // With a spectrum present the grey bit follows the values and ignores RGB: 0.5, 0.5, 0.5 is
  // grey, 0.5, 0.5, 0.51 is not. The comparison is exact, without tolerance.
  if (color->NumOfValues > 0 && color->Values) {
    const float *v = color->Values;
    _SetGrey(color, std::all_of(v, v + color->NumOfValues, [&](float x) { return x == v[0]; }));
  } else {
    _SetGrey(color, color->R == color->G && color->G == color->B);
  }
}

/* A heap copy of n floats, or null. */
static float *_DupFloats(const float *src, int64_t n)
{
  // The count must not be negative, as the conversion to size_t would make it huge; YcColor_Copy
  // calls this only for n > 0.
  float *copy = (float *)malloc(sizeof(float) * (size_t)n);
  if (copy)
    memcpy(copy, src, sizeof(float) * (size_t)n);
  return copy;
}

int YcColor_Copy(const YcColor *src, YcColor *dst)
{
  if (!src || !dst)
    return YRES_INVALID_PARAMETERS;
  // Needed because the destination's arrays are freed below, which for a self-copy would destroy
  // the source.
  if (src == dst)
    return YRES_SUCCESS;
  dst->R = src->R;
  dst->G = src->G;
  dst->B = src->B;
  dst->SpectrumMethod = src->SpectrumMethod;
  // The destination must be an initialised colour, since whatever arrays it holds are freed before
  // new ones are assigned.
  YcColor_FreeContents(dst);
  int result = YRES_SUCCESS;
  const int64_t n = src->NumOfValues;
  // The spectrum is copied only when values and wavelengths are both there; otherwise the
  // destination ends up without one.
  if (n > 0 && src->Values && src->Wavelengths) {
    dst->Values = _DupFloats(src->Values, n);
    dst->Wavelengths = _DupFloats(src->Wavelengths, n);
    if (dst->Values && dst->Wavelengths) {
      dst->NumOfValues = n;
    } else {
      // Out of memory: the copy holds no spectrum rather than half of one.
      YcColor_FreeContents(dst);
      // The error is returned at the end, after samples and grey bit are copied, so the
      // destination still has a complete RGB colour.
      result = YRES_NO_MEMORY;
    }
  }
  dst->NumOfValidSamples = src->NumOfValidSamples;
  memcpy(dst->Samples, src->Samples, sizeof dst->Samples);
  // The destination's other flag bits are not taken from the source.
  _SetGrey(dst, src->Flags & YCCOLOR_GREY);
  return result;
}

YcColor *YResource_GetColor(const void *object, const YResource *resource)
{
  if (!resource)
    return nullptr;
  return (YcColor *)YResource_FieldAddress(resource, object);
}

void YResource_SetColorRGB(void *object, const YResource *resource, float r, float g, float b)
{
  if (!resource)
    return;
  // The modifier bits are removed first so that the comparison sees only the base type; a resource
  // of another type is left untouched.
  uint32_t type = resource->Type & ~(uint32_t)(YRESTYPE_DYNAMIC | YRESTYPE_COUNT | YRESTYPE_COUNT_FUNC);
  if (type != YRESTYPE_COLOR)
    return;
  YcColor_SetRGB(YResource_GetColor(object, resource), r, g, b);
}

/* ---- Helpers ---- */

/* Truncation toward zero into T, saturating at T's range; NaN gives 0. */
template <typename T> static T _Trunc(double v)
{
  // NaN is the one value unequal to itself. It has to be caught first, since it would pass both
  // range tests and reach a cast with undefined behaviour.
  if (!(v == v))
    return 0;
  // The limits are compared in double, which holds them exactly for the types used here. For
  // uint8_t, 300.7 gives 255, -3 gives 0 and 99.9 gives 99.
  if (v <= (double)std::numeric_limits<T>::min())
    return std::numeric_limits<T>::min();
  if (v >= (double)std::numeric_limits<T>::max())
    return std::numeric_limits<T>::max();
  return (T)v;
}

static inline uint32_t _Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
  // Red goes to the lowest byte and alpha to the highest: 1, 2, 3, 255 gives 0xFF030201. Masking
  // drops higher bits rather than saturating, so callers limit their values first.
  return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16 | (a & 0xFF) << 24;
}

static inline uint32_t _Byte(uint32_t word, int channel)
{
  return (word >> (8 * channel)) & 0xFF;
}

/* Rec. 709 luminance in double precision. */
static inline double _Luminance(double r, double g, double b)
{
  // The weights add up to 1, so a grey keeps its own value as luminance.
  return 0.212671 * r + 0.71516 * g + 0.072169 * b;
}

/* ---- Arithmetic ---- */

void Yc_GetForegroundColorRGBAi(const YcRGBAiColor *background, YcRGBAiColor *result)
{
  if (!background || !result)
    return;
  // One channel above the threshold is enough for black: {0, 0, 20481} gets black, {20480, 20480,
  // 20480} gets light grey. The background's alpha plays no part.
  if (background->R > 20480 || background->G > 20480 || background->B > 20480)
    *result = {0, 0, 0, 65535};
  else
    *result = {49152, 49152, 49152, 65535};
}

int32_t Yc_LumaRGBAi(const YcRGBAiColor *color)
{
  if (!color)
    return 0;
  // The weights add up to 8192, which the shift by 13 divides out, so 65535 in all three channels
  // gives 65535. The 64-bit sum leaves room for channels far beyond that range.
  int64_t sum = 1742LL * color->R + 5859LL * color->G + 591LL * color->B;
  return (int32_t)(sum >> 13);
}

int Yc_AlphaMultRGBAi(const YcRGBAiColor *src, YcRGBAiColor *dst)
{
  if (!src || !dst)
    return YRES_INVALID_PARAMETERS;
  const int64_t k = src->A / 255;
  // The 64-bit k makes the product 64-bit too, and the quotient is clamped before it is narrowed
  // to 32 bits.
  auto mult = [k](int32_t c) {
    return (int32_t)std::clamp<int64_t>(c * k / 255, -65535, 65535);
  };
  int32_t a = src->A;
  dst->R = mult(src->R);
  dst->G = mult(src->G);
  dst->B = mult(src->B);
  dst->A = a;
  return YRES_SUCCESS;
}

uint32_t Yc_GainRGBAp8(uint32_t color, float gain)
{
  // A byte of 200 with gain 2 gives 400, limited to 255; a negative gain gives 0. Alpha is passed
  // through unscaled.
  auto g = [gain](uint32_t byte) {
    return (uint32_t)std::clamp(_Trunc<int32_t>((float)byte * gain), 0, 255);
  };
  return _Pack(g(_Byte(color, 0)), g(_Byte(color, 1)), g(_Byte(color, 2)), _Byte(color, 3));
}

void Yc_GainRGBAi(const YcRGBAiColor *src, YcRGBAiColor *dst, float gain)
{
  if (!src || !dst)
    return;
  // Only the upper end is limited to 65535, so negative products remain negative. All four results
  // are formed before the assignment, which lets source and destination be the same colour.
  auto g = [gain](int32_t c) { return std::min(65535, _Trunc<int32_t>((float)c * gain)); };
  *dst = {g(src->R), g(src->G), g(src->B), src->A};
}

void Yc_GainRGB8(const uint8_t *src, uint8_t *dst, float gain)
{
  if (!src || !dst)
    return;
  for (int i = 0; i < 3; i++)
    dst[i] = (uint8_t)std::clamp(_Trunc<int32_t>((float)src[i] * gain), 0, 255);
}

/* The float forms: n channels through f, the rest copied. */
template <typename F>
static void _ForChannels(const float *src, float *dst, int n, int copied, F f)
{
  if (!src || !dst)
    return;
  // Each element is read before the same index is written, so the conversion works in place.
  for (int i = 0; i < n; i++)
    dst[i] = f(src[i]);
  for (int i = n; i < n + copied; i++)
    dst[i] = src[i];
}

void Yc_GainRGBf(const float *src, float *dst, float gain)
{
  _ForChannels(src, dst, 3, 0, [gain](float c) { return c * gain; });
}

void Yc_GainRGBAf(const float *src, float *dst, float gain)
{
  _ForChannels(src, dst, 3, 1, [gain](float c) { return c * gain; });
}

void Yc_ContrastRGBf(const float *src, float *dst, float k)
{
  // A k of 1 leaves the channel as it is; k = 0.5 turns 1 into 0.25 + 0.5 = 0.75. The result is
  // not clamped.
  _ForChannels(src, dst, 3, 0, [k](float c) { return c * k * k + (1 - k); });
}

void Yc_ContrastRGBAf(const float *src, float *dst, float k)
{
  // The destination's alpha is left as it is.
  _ForChannels(src, dst, 3, 0, [k](float c) { return c * k * k + (1 - k); });
}

void Yc_SaturateRGBAi(const YcRGBAiColor *src, YcRGBAiColor *dst, float s)
{
  if (!src || !dst)
    return;
  const float w = 1 - s;
  // The integer weights add up to 65535, and the factor on the next line brings the sum back to
  // channel scale.
  const float sum = 13937 * w * (float)src->R + 46868 * w * (float)src->G + 4730 * w * (float)src->B;
  const double L = sum * 1.525876577947116e-5;
  // Each channel moves between the luminance L and itself: s = 0 gives L in all three, s = 1 the
  // original, and s above 1 pushes away from L until the clamp stops it.
  auto sat = [&](int32_t c) { return _Trunc<int32_t>(std::clamp(c * s + L, 0.0, 65535.0)); };
  *dst = {sat(src->R), sat(src->G), sat(src->B), src->A};
}

/* The float saturation: the weights rounded to single precision first; no upper clamp. */
static void _SaturateFloats(const float *src, float *dst, float s, bool alpha)
{
  // Checked here as well as in _ForChannels, because the luminance reads the source before that
  // call.
  if (!src || !dst)
    return;
  const float w = 1 - s;
  const float wg = (float)(w * 0.71516), wr = (float)(w * 0.212671), wb = (float)(w * 0.072169);
  // Computed in full before any channel is written, so an in-place call still mixes against the
  // original luminance.
  const float L = wg * src[1] + wr * src[0] + wb * src[2];
  _ForChannels(src, dst, 3, alpha ? 1 : 0, [&](float c) { return std::max(0.0f, c * s + L); });
}

void Yc_SaturateRGBf(const float *src, float *dst, float s)
{
  _SaturateFloats(src, dst, s, false);
}

void Yc_SaturateRGBAf(const float *src, float *dst, float s)
{
  _SaturateFloats(src, dst, s, true);
}

void Yc_FColorShadeBy(const float *color, const float *shade, float *dst)
{
  if (!shade)
    return;
  // Only the shade's luminance counts, not its hue: a shade of {0.5, 0.5, 0.5} halves every colour
  // channel.
  const double l = _Luminance(shade[0], shade[1], shade[2]);
  _ForChannels(color, dst, 3, 0, [l](float c) { return (float)(c * l); });
}

/* b t + a (1 - t) in single precision. */
static inline float _Lerp(float a, float b, float t)
{
  // For finite inputs t = 0 gives exactly a and t = 1 exactly b; t is not limited, so values
  // outside 0..1 extrapolate.
  return b * t + a * (1 - t);
}

void Yc_LerpRGB8(const uint8_t *a, const uint8_t *b, uint8_t *dst, float t)
{
  if (!a || !b || !dst)
    return;
  // Extrapolation saturates at the byte range: from 100 to 200, t = 0.5 gives 150 and t = 2 gives
  // 300, stored as 255.
  for (int i = 0; i < 3; i++)
    dst[i] = _Trunc<uint8_t>(_Lerp(a[i], b[i], t));
}

void Yc_LerpRGBi(const int32_t *a, const int32_t *b, int32_t *dst, float t)
{
  if (!a || !b || !dst)
    return;
  // The blend runs in single precision, so integers beyond 2^24 can lose their low bits even at t
  // = 0 or 1.
  for (int i = 0; i < 3; i++)
    dst[i] = _Trunc<int32_t>(_Lerp((float)a[i], (float)b[i], t));
}

void Yc_LerpRGBAi(const YcRGBAiColor *a, const YcRGBAiColor *b, YcRGBAiColor *dst, float t)
{
  if (!a || !b || !dst)
    return;
  auto l = [t](int32_t x, int32_t y) { return _Trunc<int32_t>(_Lerp((float)x, (float)y, t)); };
  *dst = {l(a->R, b->R), l(a->G, b->G), l(a->B, b->B), l(a->A, b->A)};
}

void Yc_LerpRGBf(const float *a, const float *b, float *dst, float t)
{
  if (!a || !b || !dst)
    return;
  for (int i = 0; i < 3; i++)
    dst[i] = _Lerp(a[i], b[i], t);
}

void Yc_LerpRGBAf(const float *a, const float *b, float *dst, float t)
{
  if (!a || !b || !dst)
    return;
  for (int i = 0; i < 4; i++)
    dst[i] = _Lerp(a[i], b[i], t);
}

int YcRGBAiColor_Equal(const YcRGBAiColor *a, const YcRGBAiColor *b)
{
  // Two null pointers count as equal, a null and a colour as different.
  if (!a || !b)
    return a == b;
  return a->R == b->R && a->G == b->G && a->B == b->B && a->A == b->A;
}

double Yc_GetAngle(double x, double y)
{
  // Answers the vertical axis without dividing by zero; the origin gives 0 degrees.
  if (x == 0)
    return y == 0 ? 0 : y > 0 ? 90 : -90;
  if (y == 0)
    return x > 0 ? 0 : 180;
  // The arc tangent in degrees covers only -90..90 and cannot tell opposite quadrants apart, so
  // the left half-plane is corrected below: (-1, 1) gives -45 + 180 = 135, (-1, -1) gives 45 - 180
  // = -135.
  double a = atan(y / x) * 57.29577951308232;
  if (x > 0)
    return a;
  if (y > 0)
    return a + 180;
  if (y < 0)
    return a - 180;
  // Zero for y was answered above, so only a NaN y gets here.
  return 180;
}

void *Yc_Trans(void *p)
{
  return p;
}

/* ---- Conversions between the forms ---- */

YcRGBAiColor Yc_RGBAp8ToRGBAi(uint32_t color)
{
  // Scaling by 256 maps 255 to 65280, not 65535; taking the high byte again, as Yc_RGBAiToRGBAp8
  // does, restores the original byte.
  return {(int32_t)_Byte(color, 0) * 256, (int32_t)_Byte(color, 1) * 256,
          (int32_t)_Byte(color, 2) * 256, (int32_t)_Byte(color, 3) * 256};
}

YcRGBAf32 Yc_RGBAp8ToRGBAf32(uint32_t color)
{
  // A byte of 255 becomes slightly less than 1.
  auto f = [color](int channel) { return (float)(_Byte(color, channel) / 255.999); };
  return {f(0), f(1), f(2), f(3)};
}

/* v = c * 256 limited to 0..255.999, truncated: the packed forms' byte of a float. */
static inline uint32_t _FloatToByte256(float c)
{
  // The range splits into 256 equal steps: 0.5 gives 128, and 1.0 gives 256, which the upper limit
  // turns into 255. NaN passes both tests and becomes 0 in _Trunc.
  float v = c * 256;
  if (v < 0)
    v = 0;
  if (v > 255.999f)
    v = 255.999f;
  return (uint32_t)_Trunc<int32_t>(v);
}

uint32_t Yc_RGBfToRGBAp8(YcRGBf32 color)
{
  // The source has no alpha, so the packed colour is made opaque.
  return _Pack(_FloatToByte256(color.R), _FloatToByte256(color.G), _FloatToByte256(color.B), 255);
}

void Yc_RGBfToRGB8(uint8_t *dst, const float *src)
{
  if (!dst || !src)
    return;
  for (int i = 0; i < 3; i++)
    dst[i] = (uint8_t)_FloatToByte256(src[i]);
}

uint32_t Yc_RGBAfVToRGBAp8(YcRGBAf32 color)
{
  return _Pack(_FloatToByte256(color.R), _FloatToByte256(color.G), _FloatToByte256(color.B),
               _FloatToByte256(color.A));
}

uint32_t Yc_RGBAfToRGBAp8(const float *src)
{
  // A null source gives 0, the same word as transparent black.
  return src ? Yc_RGBAfVToRGBAp8({src[0], src[1], src[2], src[3]}) : 0;
}

/* Clamped to 0..1, then trunc(c * 255.999) in double precision. */
static inline uint32_t _UnitToByte(double c)
{
  // Differs from _FloatToByte256 in the middle of the range: 0.5 gives 127 here and 128 there, so
  // exchanging the two changes output bytes.
  return (uint32_t)_Trunc<int32_t>(std::clamp(c, 0.0, 1.0) * 255.999);
}

uint32_t Yc_RGBAfVToRGBA8(YcRGBAf32 color)
{
  return _Pack(_UnitToByte(color.R), _UnitToByte(color.G), _UnitToByte(color.B),
               _UnitToByte(color.A));
}

uint32_t Yc_RGBAfToRGBA8(const float *src)
{
  return src ? Yc_RGBAfVToRGBA8({src[0], src[1], src[2], src[3]}) : 0;
}

uint32_t Yc_RGBAfToRGBAp8AlphaMult(const float *src)
{
  if (!src)
    return 0;
  // Alpha is not limited before the multiplication, only the products are: colour 0.5 with alpha 2
  // gives 1 and so 255.
  const float a = src[3];
  return _Pack(_UnitToByte(src[0] * a), _UnitToByte(src[1] * a), _UnitToByte(src[2] * a),
               _UnitToByte(a));
}

uint32_t Yc_RGBAf32ToRGBA8(const float *src)
{
  if (!src)
    return 0;
  // Scaled in single precision and limited after truncation, so values far outside 0..1 saturate
  // in _Trunc first and then land on 0 or 255.
  auto b = [](float c) { return (uint32_t)std::clamp(_Trunc<int32_t>(c * 255.9999f), 0, 255); };
  return _Pack(b(src[0]), b(src[1]), b(src[2]), b(src[3]));
}

uint8_t Yc_RGBAf32ToGray8(const float *src)
{
  if (!src)
    return 0;
  const float l = (float)_Luminance(src[0], src[1], src[2]);
  if (l > 1)
    return 255;
  // With a scale of 255 the top byte needs a luminance of about 1: 0.5 gives 127 and 0.999 gives
  // 254.
  return (uint8_t)std::clamp(_Trunc<int32_t>(l * 255), 0, 255);
}

/* 0..65535 to the high byte; below 0 gives 0, from 65536 on 255. */
static inline uint32_t _HighByte(int32_t c)
{
  // Without the clamp 65536 would shift to 256, which _Pack masks to 0, turning the brightest
  // value black.
  return (uint32_t)std::clamp(c, 0, 65535) >> 8;
}

uint32_t Yc_RGBAiToRGBAp8(const YcRGBAiColor *src)
{
  if (!src)
    return 0;
  return _Pack(_HighByte(src->R), _HighByte(src->G), _HighByte(src->B), _HighByte(src->A));
}

uint32_t Yc_RGBAiToRGBA8(const YcRGBAiColor *src)
{
  return Yc_RGBAiToRGBAp8(src);
}

void Yc_RGBAiToRGBAf32(const YcRGBAiColor *src, float *dst)
{
  if (!src || !dst)
    return;
  const float k = 1.0f / 65535.0f;
  dst[0] = (float)src->R * k;
  dst[1] = (float)src->G * k;
  dst[2] = (float)src->B * k;
  dst[3] = (float)src->A * k;
}

void Yc_RGBAiToRGBf32(const YcRGBAiColor *src, float *dst)
{
  if (!src || !dst)
    return;
  // Slightly smaller than the factor in Yc_RGBAiToRGBAf32: 65535 gives about 0.999985 here and
  // about 1 there, so sharing one constant would change results.
  const float k = 1.5258793e-5f;
  dst[0] = (float)src->R * k;
  dst[1] = (float)src->G * k;
  dst[2] = (float)src->B * k;
}

static inline int32_t _FloatToChannel(float c)
{
  // 1.0 gives 65535 and 0.5 gives 32767. Nothing is limited to the channel range: 2.0 gives 131071
  // and negative input stays negative, with saturation only at the int32_t limits.
  return _Trunc<int32_t>(c * 65535.99f);
}

void Yc_RGBf32ToRGBAi(const float *src, YcRGBAiColor *dst)
{
  if (!src || !dst)
    return;
  *dst = {_FloatToChannel(src[0]), _FloatToChannel(src[1]), _FloatToChannel(src[2]), 65535};
}

void Yc_RGBAf32ToRGBAi(const float *src, YcRGBAiColor *dst)
{
  if (!src || !dst)
    return;
  *dst = {_FloatToChannel(src[0]), _FloatToChannel(src[1]), _FloatToChannel(src[2]),
          _FloatToChannel(src[3])};
}

/* Each channel clamped into T's range. */
template <typename T> static void _ClampChannels(const YcRGBAiColor *src, T *dst, int n)
{
  if (!src || !dst)
    return;
  const int32_t channels[4] = {src->R, src->G, src->B, src->A};
  // Values are limited, not rescaled: for uint16_t 70000 gives 65535 and -5 gives 0.
  for (int i = 0; i < n; i++)
    dst[i] = (T)std::clamp<int32_t>(channels[i], std::numeric_limits<T>::min(),
                                    std::numeric_limits<T>::max());
}

void Yc_RGBAiToRGBAu16(const YcRGBAiColor *src, uint16_t *dst)
{
  _ClampChannels(src, dst, 4);
}

void Yc_RGBAiToRGBu16(const YcRGBAiColor *src, uint16_t *dst)
{
  _ClampChannels(src, dst, 3);
}

void Yc_RGBAiToRGBAi16(const YcRGBAiColor *src, int16_t *dst)
{
  // The upper half of the 0..65535 scale does not fit int16_t and saturates, so 40000 and 65535
  // both become 32767.
  _ClampChannels(src, dst, 4);
}

void Yc_RGBAiToRGBi16(const YcRGBAiColor *src, int16_t *dst)
{
  // Only three elements are written; alpha is dropped.
  _ClampChannels(src, dst, 3);
}
