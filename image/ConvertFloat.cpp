// Conversions to the float formats RGBAf32 and RGBf32.
#include "Conversion.h"

namespace {

using Args = _YpConvertArgs;

// RGBAf32 of the destination: 16-bit values scaled in double precision,
// 8-bit values in single precision; alpha 1.0 for sources without it.
constexpr _YpConvertRow _RGBAf32Rows[] = {
  _YpRow<_YpRGBAf32, float, [](const float *s, float *d, const Args &) {
    // Plain copy without clamping, so values outside 0..1 keep their range.
    d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
  }, 4>(),
  _YpRow<_YpRGBf32, float, [](const float *s, float *d, const Args &) {
    d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 1.0f;
  }, 4>(),
  _YpRow<_YpRGBAu16, float, [](const uint16_t *s, float *d, const Args &) {
    // 65535 becomes about 0.99998, so full scale stays just below 1.0. Alpha is scaled like the
    // colours.
    for (int c = 0; c < 4; c++)
      d[c] = (float)(s[c] * _Yp16ToFloat);
  }, 4>(),
  _YpRow<_YpRGBu16, float, [](const uint16_t *s, float *d, const Args &) {
    for (int c = 0; c < 3; c++)
      d[c] = (float)(s[c] * _Yp16ToFloat);
    // Exactly 1.0, slightly more than the 0.99998 that a stored 16-bit alpha of 65535 gives.
    d[3] = 1.0f;
  }, 4>(),
  _YpRow<_YpRGBA8, float, [](const uint8_t *s, float *d, const Args &) {
    // The product is single precision: 128 gives about 0.50195.
    for (int c = 0; c < 4; c++)
      d[c] = s[c] * _Yp8ToFloat;
  }, 4>(),
  _YpRow<_YpRGBX8, float, [](const uint8_t *s, float *d, const Args &) {
    // Only three bytes are read; the fourth is padding, and alpha is set below.
    for (int c = 0; c < 3; c++)
      d[c] = s[c] * _Yp8ToFloat;
    d[3] = 1.0f;
  }, 4>(),
  // Float gray: the value in red, green and blue.
  _YpRow<_YpGRAYf32, float, [](const float *s, float *d, const Args &) {
    d[0] = d[1] = d[2] = s[0], d[3] = 1.0f;
  }, 4>(),
};

constexpr YpPixelFormat _RGBAf32Present[] = {_YpRGBAf32};

// RGBf32 or RGBAf32 (for sources with alpha): colour times the factor in
// single precision; alpha by the source's own scale.
constexpr _YpTargetRule _ToRGBAf32{{}, _YpRGBAf32};
// The empty first list names no buffer of the source, so the result goes to the destination even
// when the call is forced.
constexpr _YpTargetRule _ToRGBf32{{}, _YpRGBf32};
// A forced call on an RGBAf32 source writes back into the source's own buffer. _YpPass finishes
// each pixel in a scratch array before storing it, so reading and writing the same pixel is fine,
// but the multiplier builds up: two forced calls with 0.5 leave a quarter of the colour.
constexpr _YpTargetRule _InPlaceRGBAf32{{_YpRGBAf32}, _YpRGBAf32};
// The source's RGBf32 buffer, if taken, has no room for alpha, which is then dropped; the created
// RGBAf32 buffer keeps it. A row using this rule therefore needs passes for three and four
// channels.
constexpr _YpTargetRule _SourceRGBfElseRGBAf{{_YpRGBf32}, _YpRGBAf32};
constexpr _YpTargetRule _SourceRGBfElseRGBf{{_YpRGBf32}, _YpRGBf32};

// Every row names its target, because the conversion that uses this table sets no rule of its own.
constexpr _YpConvertRow _RGBf32Rows[] = {
  _YpRow<_YpRGBAf32, float, [](const float *s, float *d, const Args &a) {
    // The factor applies to colour only: with factor 2, (0.25, 0.5, 1, 0.5) becomes (0.5, 1, 2,
    // 0.5). Nothing is clamped.
    d[0] = s[0] * a.factor, d[1] = s[1] * a.factor, d[2] = s[2] * a.factor, d[3] = s[3];
  }, 4>(&_InPlaceRGBAf32),
  _YpRow<_YpRGBAu16, float, [](const uint16_t *s, float *d, const Args &a) {
    for (int c = 0; c < 3; c++)
      d[c] = (float)s[c] * a.factor;
    // A fixed scale instead of the factor, so a caller's multiplier never changes opacity.
    d[3] = (float)s[3] * _Yp16ToFloatF;
  }, 3, 4>(&_SourceRGBfElseRGBAf),
  _YpRow<_YpRGBA8, float, [](const uint8_t *s, float *d, const Args &a) {
    for (int c = 0; c < 3; c++)
      d[c] = (float)s[c] * a.factor;
    // Independent of the factor as well: 255 gives 0.99609375.
    d[3] = (float)s[3] * _Yp8ToFloatDefault;
  }, 4>(&_ToRGBAf32),
  _YpRow<_YpRGBu16, float, [](const uint16_t *s, float *d, const Args &a) {
    // The fourth scratch value stays 0 and is never stored, since the target has three channels.
    for (int c = 0; c < 3; c++)
      d[c] = (float)s[c] * a.factor;
  }, 3>(&_SourceRGBfElseRGBf),
  _YpRow<_YpRGBX8, float, [](const uint8_t *s, float *d, const Args &a) {
    for (int c = 0; c < 3; c++)
      d[c] = (float)s[c] * a.factor;
  }, 3>(&_ToRGBf32),
  _YpRow<_YpRGf32, float, [](const float *s, float *d, const Args &a) {
    d[0] = s[0] * a.factor, d[1] = s[1] * a.factor, d[2] = 0.0f;
  }, 3>(&_ToRGBf32),
  _YpRow<_YpGRAYAf32, float, [](const float *s, float *d, const Args &a) {
    // Float alpha is already in its final scale and is copied as it is.
    d[0] = d[1] = d[2] = s[0] * a.factor, d[3] = s[1];
  }, 4>(&_ToRGBAf32),
  _YpRow<_YpGRAYf32, float, [](const float *s, float *d, const Args &a) {
    d[0] = d[1] = d[2] = s[0] * a.factor;
  }, 3>(&_ToRGBf32),
};

// Either format answers the call, as sources with alpha may end up as RGBAf32.
constexpr YpPixelFormat _RGBf32Present[] = {_YpRGBAf32, _YpRGBf32};

int _ChooseFactor(_YpConvertCall &call)
{
  // The default depends on the component type of the chosen source, so this must run as the
  // prepare hook, when call.from is set. A factor other than 0 is kept.
  call.args.factor = _YpDefaultFloatFactor(call.args.factor, call.from->Format.ComponentType);
  return _YpGO_ON;
}

} // namespace

int YpImage_CreateRGBAf32(YpImage *source, YpImage *destination, uint8_t skip, uint8_t dropOthers,
                          YpPixelBuffer **out)
{
  // skip works the other way round from the force flag of the other converters: 0 recomputes, and
  // a nonzero value lets an RGBAf32 buffer already in the destination end the call.
  return _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::ImplementMe,
                           .present = _RGBAf32Present, .presentInDestination = true,
                           .redo = !skip, .target = _ToRGBAf32, .rows = _RGBAf32Rows},
                          source, destination, dropOthers, out);
}

int YpImage_CreateRGBf32Mult(YpImage *source, YpImage *destination, uint8_t force,
                             uint8_t dropOthers, YpPixelBuffer **out, float factor)
{
  // The factor has no part in the presence check. Without force, a source that already holds
  // RGBAf32 or RGBf32 ends the call before the factor is used.
  return _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::ImplementMe,
                           .present = _RGBf32Present, .redo = force != 0,
                           .prepare = _ChooseFactor, .rows = _RGBf32Rows,
                           .args = {.factor = factor}},
                          source, destination, dropOthers, out);
}

int YpImage_CreateRGBf32(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                         YpPixelBuffer **out)
{
  // The factor 0 asks _ChooseFactor for the default scale of the source's component type.
  return YpImage_CreateRGBf32Mult(source, destination, force, dropOthers, out, 0.0f);
}
