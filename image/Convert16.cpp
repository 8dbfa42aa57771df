// Conversions to the 16-bit formats RGBAu16 and RGBu16. 8-bit values widen
// by x256 (255 gives 65280); alpha made for sources without it is 65535.
#include "Conversion.h"

namespace {

using Args = _YpConvertArgs;
using u16 = uint16_t;

// Float to 16 bits: the RGBA target scales in single precision, the RGB
// target in double precision; both truncate, then clamp.
constexpr auto _FromRGBAf32Single = [](const float *s, u16 *d, const Args &) {
  // The product is formed in single precision before truncation, so 1.0 gives 65535.98828125 and
  // then 65535, and 0.5 gives 32767.99 and then 32767. Negative values and NaN become 0 in
  // _YpTruncClamp, and anything above 1.0 stops at 65535. Alpha goes through the same scale as the
  // colours.
  for (int c = 0; c < 4; c++)
    d[c] = (u16)_YpTruncClamp(s[c] * _YpFloatTo16, 65535);
};
constexpr auto _FromRGBAf32Double = [](const float *s, u16 *d, const Args &) {
  // The scale is a double here, so each float is promoted before the multiplication; 1.0 gives
  // 65535.999 and truncates to 65535.
  for (int c = 0; c < 4; c++)
    d[c] = (u16)_YpTruncClamp(s[c] * _YpFloatTo16D, 65535);
};
constexpr auto _FromRGBf32Double = [](const float *s, u16 *d, const Args &) {
  for (int c = 0; c < 3; c++)
    d[c] = (u16)_YpTruncClamp(s[c] * _YpFloatTo16D, 65535);
  // d is the four-value scratch pixel of _YpPass, not the target itself. A three-channel target
  // copies only the first three values, so writing alpha here is harmless for RGBu16 and needed
  // for RGBAu16.
  d[3] = 65535;
};
constexpr auto _FromRGBu16 = [](const u16 *s, u16 *d, const Args &) {
  d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 65535;
};
constexpr auto _FromRGBX8 = [](const uint8_t *s, u16 *d, const Args &) {
  // The fourth source byte is padding and is not read. The products stay within 16 bits, since 255
  // * 256 is 65280.
  d[0] = (u16)(s[0] * 256), d[1] = (u16)(s[1] * 256), d[2] = (u16)(s[2] * 256), d[3] = 65535;
};
constexpr auto _FromRGBA8 = [](const uint8_t *s, u16 *d, const Args &) {
  // Alpha widens like the colours, so a stored 255 becomes 65280, not the 65535 given to sources
  // without alpha.
  for (int c = 0; c < 4; c++)
    d[c] = (u16)(s[c] * 256);
};
constexpr auto _FromGRAYAu16 = [](const u16 *s, u16 *d, const Args &) {
  d[0] = d[1] = d[2] = s[0], d[3] = s[1];
};
constexpr auto _FromGRAYA8 = [](const uint8_t *s, u16 *d, const Args &) {
  d[0] = d[1] = d[2] = (u16)(s[0] * 256), d[3] = (u16)(s[1] * 256);
};
constexpr auto _FromGRAYu16 = [](const u16 *s, u16 *d, const Args &) {
  d[0] = d[1] = d[2] = s[0], d[3] = 65535;
};
constexpr auto _FromGRAY8 = [](const uint8_t *s, u16 *d, const Args &) {
  d[0] = d[1] = d[2] = (u16)(s[0] * 256), d[3] = 65535;
};

// RGBAu16: the source's own buffer when forced, else the destination's.
constexpr _YpTargetRule _RGBAKind{{_YpRGBAu16}, _YpRGBAu16};
// RGB results may also go into the source's RGBAu16 buffer (alpha 65535).
constexpr _YpTargetRule _RGBKind{{_YpRGBAu16, _YpRGBu16}, _YpRGBu16};

// No row names a target, so all of them follow the rule passed by YpImage_CreateRGBAu16. That rule
// leads only to a four-channel buffer, which is why only passes[4] is filled.
constexpr _YpConvertRow _RGBAu16Rows[] = {
  _YpRow<_YpRGBAf32, u16, _FromRGBAf32Single, 4>(),
  _YpRow<_YpRGBu16, u16, _FromRGBu16, 4>(),
  _YpRow<_YpGRAYAu16, u16, _FromGRAYAu16, 4>(),
  _YpRow<_YpGRAYA8, u16, _FromGRAYA8, 4>(),
  _YpRow<_YpGRAYu16, u16, _FromGRAYu16, 4>(),
  _YpRow<_YpGRAY8, u16, _FromGRAY8, 4>(),
  _YpRow<_YpRGBA8, u16, _FromRGBA8, 4>(),
};

// Sources with alpha are sent to RGBAu16 so that their alpha survives. The others follow _RGBKind,
// which may pick a four-channel or a three-channel buffer, so those rows need both passes; a
// channel count left out of the list stays a null pointer in passes.
constexpr _YpConvertRow _RGBu16Rows[] = {
  _YpRow<_YpRGBAf32, u16, _FromRGBAf32Double, 4>(&_RGBAKind),
  _YpRow<_YpRGBf32, u16, _FromRGBf32Double, 3, 4>(&_RGBKind),
  _YpRow<_YpRGBX8, u16, _FromRGBX8, 3, 4>(&_RGBKind),
  _YpRow<_YpGRAYAu16, u16, _FromGRAYAu16, 4>(&_RGBAKind),
  _YpRow<_YpGRAYA8, u16, _FromGRAYA8, 4>(&_RGBAKind),
  _YpRow<_YpGRAYu16, u16, _FromGRAYu16, 3, 4>(&_RGBKind),
  _YpRow<_YpGRAY8, u16, _FromGRAY8, 3, 4>(&_RGBKind),
};

constexpr YpPixelFormat _RGBAu16Present[] = {_YpRGBAu16};
// RGBAu16 also counts as a result here, because this converter itself produces it from sources
// with alpha.
constexpr YpPixelFormat _RGBu16Present[] = {_YpRGBAu16, _YpRGBu16};

} // namespace

int YpImage_CreateRGBAu16(YpImage *source, YpImage *destination, uint8_t force,
                          uint8_t dropOthers, YpPixelBuffer **out)
{
  return _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::ImplementMe,
                           .present = _RGBAu16Present, .redo = force != 0, .target = _RGBAKind,
                           .rows = _RGBAu16Rows},
                          source, destination, dropOthers, out);
}

int YpImage_CreateRGBu16(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                         YpPixelBuffer **out)
{
  // No conversion-wide target is given, as each row of _RGBu16Rows names its own. A row added
  // without one would fall back to the empty default rule.
  return _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::ImplementMe,
                           .present = _RGBu16Present, .redo = force != 0, .rows = _RGBu16Rows},
                          source, destination, dropOthers, out);
}
