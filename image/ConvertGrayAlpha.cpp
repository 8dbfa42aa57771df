// Conversions to the gray-alpha formats GRAYAu16, GRAYA8 and GRAYAf32:
// colour becomes luma; floats are clamped to 0..1 before they are scaled
// to integers, integers are divided (not multiplied by a reciprocal) on
// their way to float.
#include "Conversion.h"

namespace {

using Args = _YpConvertArgs;
using u16 = uint16_t;
using u8 = uint8_t;

// Float luma, clamped and scaled to an integer range.
template <class T>
T _LumaScaled(const float *s, float scale)
{
  // The clamp acts on the weighted sum, not on the three components, so a component above 1 or
  // below 0 still counts in full as long as the luma itself stays in range. Clamping first also
  // keeps the cast to T in range, provided that scale fits in T.
  return (T)_YpClampScale(_YpLuma(s[0], s[1], s[2]), scale);
}

// Each lambda turns one source pixel into a gray and alpha pair; the closing 2 matches the two
// components it writes. The lambdas capture nothing and ignore their Args.
constexpr _YpConvertRow _GrayA16Rows[] = {
  _YpRow<_YpRGBAf32, u16, [](const float *s, u16 *d, const Args &) {
    d[0] = _LumaScaled<u16>(s, _YpFloatTo16), d[1] = (u16)_YpClampScale(s[3], _YpFloatTo16);
  }, 2>(),
  _YpRow<_YpRGBAu16, u16, [](const u16 *s, u16 *d, const Args &) {
    // The shift of 13 takes the fixed-point luma back to 16 bits, dropping the fraction. Alpha
    // already has the target's depth and is copied.
    d[0] = (u16)(_YpLuma16(s[0], s[1], s[2]) >> 13), d[1] = s[3];
  }, 2>(),
  _YpRow<_YpRGBA8, u16, [](const u8 *s, u16 *d, const Args &) {
    // Shifting by 5 instead of 13 leaves the byte luma eight bits higher, the same factor of 256
    // that alpha gets. An alpha of 255 therefore becomes 65280, not 65535.
    d[0] = (u16)(_YpLuma16(s[0], s[1], s[2]) >> 5), d[1] = (u16)(s[3] * 256);
  }, 2>(),
  _YpRow<_YpRGBf32, u16, [](const float *s, u16 *d, const Args &) {
    d[0] = _LumaScaled<u16>(s, _YpFloatTo16), d[1] = 65535;
  }, 2>(),
  _YpRow<_YpRGBu16, u16, [](const u16 *s, u16 *d, const Args &) {
    d[0] = (u16)(_YpLuma16(s[0], s[1], s[2]) >> 13), d[1] = 65535;
  }, 2>(),
  _YpRow<_YpRGBX8, u16, [](const u8 *s, u16 *d, const Args &) {
    // The fourth source byte is filler and is never read. Alpha is full 65535 here, whereas an
    // opaque RGBA8 pixel ends at 65280.
    d[0] = (u16)(_YpLuma16(s[0], s[1], s[2]) >> 5), d[1] = 65535;
  }, 2>(),
  _YpRow<_YpGRAYAf32, u16, [](const float *s, u16 *d, const Args &) {
    d[0] = (u16)_YpClampScale(s[0], _YpFloatTo16), d[1] = (u16)_YpClampScale(s[1], _YpFloatTo16);
  }, 2>(),
  _YpRow<_YpGRAYf32, u16, [](const float *s, u16 *d, const Args &) {
    d[0] = (u16)_YpClampScale(s[0], _YpFloatTo16), d[1] = 65535;
  }, 2>(),
  _YpRow<_YpGRAY8, u16, [](const u8 *s, u16 *d, const Args &) {
    // White (255) becomes 65280, in step with the factor of 256 used for byte colour, while the
    // added alpha takes the full 65535.
    d[0] = (u16)(s[0] * 256), d[1] = 65535;
  }, 2>(),
};

constexpr _YpConvertRow _GrayA8Rows[] = {
  _YpRow<_YpRGBAf32, u8, [](const float *s, u8 *d, const Args &) {
    d[0] = _LumaScaled<u8>(s, _YpFloatTo8), d[1] = (u8)_YpClampScale(s[3], _YpFloatTo8);
  }, 2>(),
  _YpRow<_YpRGBAu16, u8, [](const u16 *s, u8 *d, const Args &) {
    // 21 is the 13 fixed-point bits plus the 8 low bits of a 16-bit value, so luma and alpha both
    // keep their high byte. This truncates: an alpha of 511 gives 1 and 255 gives 0.
    d[0] = (u8)(_YpLuma16(s[0], s[1], s[2]) >> 21), d[1] = (u8)(s[3] >> 8);
  }, 2>(),
  _YpRow<_YpRGBA8, u8, [](const u8 *s, u8 *d, const Args &) {
    // _YpLuma8 is paired with a shift of 8, unlike _YpLuma16 with its 13, so helper and shift have
    // to change together.
    d[0] = (u8)(_YpLuma8(s[0], s[1], s[2]) >> 8), d[1] = s[3];
  }, 2>(),
  _YpRow<_YpRGBf32, u8, [](const float *s, u8 *d, const Args &) {
    d[0] = _LumaScaled<u8>(s, _YpFloatTo8), d[1] = 255;
  }, 2>(),
  _YpRow<_YpRGBu16, u8, [](const u16 *s, u8 *d, const Args &) {
    d[0] = (u8)(_YpLuma16(s[0], s[1], s[2]) >> 21), d[1] = 255;
  }, 2>(),
  _YpRow<_YpRGBX8, u8, [](const u8 *s, u8 *d, const Args &) {
    d[0] = (u8)(_YpLuma8(s[0], s[1], s[2]) >> 8), d[1] = 255;
  }, 2>(),
  _YpRow<_YpGRAYAf32, u8, [](const float *s, u8 *d, const Args &) {
    d[0] = (u8)_YpClampScale(s[0], _YpFloatTo8), d[1] = (u8)_YpClampScale(s[1], _YpFloatTo8);
  }, 2>(),
  _YpRow<_YpGRAYAu16, u8, [](const u16 *s, u8 *d, const Args &) {
    // The high bytes are kept without rounding: 33023 (0x80FF) gives 128, just as 32768 does.
    d[0] = (u8)(s[0] >> 8), d[1] = (u8)(s[1] >> 8);
  }, 2>(),
  _YpRow<_YpGRAYf32, u8, [](const float *s, u8 *d, const Args &) {
    d[0] = (u8)_YpClampScale(s[0], _YpFloatTo8), d[1] = 255;
  }, 2>(),
  _YpRow<_YpGRAYu16, u8, [](const u16 *s, u8 *d, const Args &) {
    d[0] = (u8)(s[0] >> 8), d[1] = 255;
  }, 2>(),
  _YpRow<_YpGRAY8, u8, [](const u8 *s, u8 *d, const Args &) {
    d[0] = s[0], d[1] = 255;
  }, 2>(),
};

// Floats keep their range; integer lumas are divided by the scale.
constexpr _YpConvertRow _GrayAf32Rows[] = {
  _YpRow<_YpRGBAf32, float, [](const float *s, float *d, const Args &) {
    // Nothing is clamped, so lumas and alphas outside 0..1 pass through, unlike in the integer
    // tables.
    d[0] = _YpLuma(s[0], s[1], s[2]), d[1] = s[3];
  }, 2>(),
  _YpRow<_YpRGBAu16, float, [](const u16 *s, float *d, const Args &) {
    // The luma comes from _YpLuma, not from the shifted integer form, so no fraction is cut off
    // before the division.
    d[0] = _YpLuma(s[0], s[1], s[2]) / _YpFloatTo16, d[1] = (float)s[3] / _YpFloatTo16;
  }, 2>(),
  _YpRow<_YpRGBA8, float, [](const u8 *s, float *d, const Args &) {
    d[0] = _YpLuma(s[0], s[1], s[2]) / _YpFloatTo8, d[1] = (float)s[3] / _YpFloatTo8;
  }, 2>(),
  _YpRow<_YpRGBf32, float, [](const float *s, float *d, const Args &) {
    d[0] = _YpLuma(s[0], s[1], s[2]), d[1] = 1.0f;
  }, 2>(),
  _YpRow<_YpRGBu16, float, [](const u16 *s, float *d, const Args &) {
    d[0] = _YpLuma(s[0], s[1], s[2]) / _YpFloatTo16, d[1] = 1.0f;
  }, 2>(),
  _YpRow<_YpRGBX8, float, [](const u8 *s, float *d, const Args &) {
    d[0] = _YpLuma(s[0], s[1], s[2]) / _YpFloatTo8, d[1] = 1.0f;
  }, 2>(),
  _YpRow<_YpGRAYf32, float, [](const float *s, float *d, const Args &) {
    // The gray value is copied as it is, even outside 0..1; only the opaque alpha is new.
    d[0] = s[0], d[1] = 1.0f;
  }, 2>(),
  _YpRow<_YpGRAYu16, float, [](const u16 *s, float *d, const Args &) {
    d[0] = (float)s[0] / _YpFloatTo16, d[1] = 1.0f;
  }, 2>(),
  _YpRow<_YpGRAY8, float, [](const u8 *s, float *d, const Args &) {
    d[0] = (float)s[0] / _YpFloatTo8, d[1] = 1.0f;
  }, 2>(),
};

constexpr YpPixelFormat _GrayA16Present[] = {_YpGRAYAu16};
constexpr YpPixelFormat _GrayA8Present[] = {_YpGRAYA8};
constexpr YpPixelFormat _GrayAf32Present[] = {_YpGRAYAf32};

} // namespace

int YpImage_CreateGrayA16(YpImage *source, YpImage *destination, uint8_t force,
                          uint8_t dropOthers)
{
  // The present list, the target and the rows must agree on one format: the row lambdas write u16
  // pairs, which is what GRAYAu16 holds. Any nonzero force sets redo.
  return _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::NotImplemented,
                           .present = _GrayA16Present, .redo = force != 0,
                           .target = {{}, _YpGRAYAu16}, .rows = _GrayA16Rows},
                          source, destination, dropOthers, nullptr);
}

int YpImage_CreateGrayA8(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers)
{
  return _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::NotImplemented,
                           .present = _GrayA8Present, .redo = force != 0,
                           .target = {{}, _YpGRAYA8}, .rows = _GrayA8Rows},
                          source, destination, dropOthers, nullptr);
}

int YpImage_CreateGrayAf32(YpImage *source, YpImage *destination, uint8_t force,
                           uint8_t dropOthers)
{
  // Unlike the two integer conversions, this one names GRAYAf32 in the first part of the target as
  // well, and passes a different noSource value.
  return _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::ImplementMeSource,
                           .present = _GrayAf32Present, .redo = force != 0,
                           .target = {{_YpGRAYAf32}, _YpGRAYAf32}, .rows = _GrayAf32Rows},
                          source, destination, dropOthers, nullptr);
}
