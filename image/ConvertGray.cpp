// Conversions to the one-channel gray formats GRAYf32, GRAYu16 and GRAY8.
// The result already present is looked for in the destination, and a
// forced call rewrites it there.
#include "Conversion.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdio.h>

#include <algorithm>

namespace {

using Args = _YpConvertArgs;
using u16 = uint16_t;
using u8 = uint8_t;

// --- GRAYf32: luma or value times the multiplier ---

// Float lumas are multiplied in double precision, the rest in single.
constexpr auto _FloatLumaTimes = [](const float *s, float *d, const Args &a) {
  // Alpha is ignored and the result is not clamped.
  d[0] = (float)(_YpLumaD(s[0], s[1], s[2]) * a.factor);
};
constexpr auto _Luma16Times = [](const u16 *s, float *d, const Args &a) {
  // The shift drops the low 13 bits of the integer sum, so the luma is a whole 16-bit level before
  // the multiplier applies.
  d[0] = (float)(_YpLuma16(s[0], s[1], s[2]) >> 13) * a.factor;
};
constexpr auto _Luma8Times = [](const u8 *s, float *d, const Args &a) {
  // As in the 16-bit case, the fraction is cut off first; here it is the low 8 bits.
  d[0] = (float)(_YpLuma8(s[0], s[1], s[2]) >> 8) * a.factor;
};
constexpr auto _ValueTimes = [](const auto *s, float *d, const Args &a) {
  // The generic parameter lets one pass serve float, unsigned and signed sources. Signed values
  // keep their sign: with the default signed factor, -32768 gives about -0.999997.
  d[0] = (float)s[0] * a.factor;
};

// GRAYf32 is a candidate too, so an existing float gray of the source can be rescaled into the
// destination.
constexpr _YpConvertRow _Grayf32Rows[] = {
  _YpRow<_YpRGBAf32, float, _FloatLumaTimes, 1>(),
  _YpRow<_YpRGBAu16, float, _Luma16Times, 1>(),
  _YpRow<_YpRGBA8, float, _Luma8Times, 1>(),
  _YpRow<_YpRGBf32, float, _FloatLumaTimes, 1>(),
  _YpRow<_YpRGBu16, float, _Luma16Times, 1>(),
  _YpRow<_YpRGBX8, float, _Luma8Times, 1>(),
  _YpRow<_YpGRAYf32, float, _ValueTimes, 1>(),
  _YpRow<_YpGRAYu16, float, _ValueTimes, 1>(),
  _YpRow<_YpGRAYi16, float, _ValueTimes, 1>(),
  _YpRow<_YpGRAY8, float, _ValueTimes, 1>(),
};

// Only the intensity of the whole pixel is made; other masks are announced.
int _CheckIntensityMask(_YpConvertCall &call)
{
  if (call.args.mask != YpCHANNEL_INTENSITY) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s  PFromChannels %08x\n", call.conversion.function,
           Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal, call.args.mask);
    fflush(stdout);
  }
  // The call goes on whatever the mask is. The passes of _Grayf32Rows read only the factor, so the
  // result is still the luma or the gray value.
  return _YpGO_ON;
}

int _ChooseFactor(_YpConvertCall &call)
{
  // Needs call.from, so it can only run after the source has been chosen.
  call.args.factor = _YpDefaultFloatFactor(call.args.factor, call.from->Format.ComponentType);
  return _YpGO_ON;
}

// --- GRAYu16: float luma clamped and scaled, 8-bit values x256 ---

constexpr auto _FloatLumaTo16 = [](const float *s, u16 *d, const Args &) {
  // Clamping comes before scaling: a luma of 1.0 or more gives 65535, 0.5 gives 32767, and
  // negative values or NaN give 0.
  d[0] = (u16)_YpClampScale(_YpLuma(s[0], s[1], s[2]), _YpFloatTo16);
};
constexpr auto _Luma16To16 = [](const u16 *s, u16 *d, const Args &) {
  d[0] = (u16)(_YpLuma16(s[0], s[1], s[2]) >> 13);
};
// The 8-bit luma in the high byte, low byte 0.
constexpr auto _Luma8To16 = [](const u8 *s, u16 *d, const Args &) {
  // The sum holds the 8-bit luma in bits 8 to 15 and a fraction below. Clearing the fraction makes
  // 0x7FC3 into 0x7F00, the same value that a GRAY8 pixel of 0x7F gets from its multiplication by
  // 256.
  d[0] = (u16)(_YpLuma8(s[0], s[1], s[2]) & ~0xFFu);
};
constexpr auto _FloatTo16 = [](const float *s, u16 *d, const Args &) {
  // For a GRAYAf32 source only the gray value is read; alpha is dropped.
  d[0] = (u16)_YpClampScale(s[0], _YpFloatTo16);
};

constexpr _YpConvertRow _Grayu16Rows[] = {
  _YpRow<_YpRGBAf32, u16, _FloatLumaTo16, 1>(),
  _YpRow<_YpRGBAu16, u16, _Luma16To16, 1>(),
  _YpRow<_YpRGBA8, u16, _Luma8To16, 1>(),
  _YpRow<_YpRGBf32, u16, _FloatLumaTo16, 1>(),
  _YpRow<_YpRGBu16, u16, _Luma16To16, 1>(),
  _YpRow<_YpRGBX8, u16, _Luma8To16, 1>(),
  _YpRow<_YpGRAYAf32, u16, _FloatTo16, 1>(),
  _YpRow<_YpGRAYf32, u16, _FloatTo16, 1>(),
  _YpRow<_YpGRAY8, u16, [](const u8 *s, u16 *d, const Args &) { d[0] = (u16)(s[0] * 256); }, 1>(),
};

// The 16-bit gray is written into the destination at its own size.
int _CheckSameSize(_YpConvertCall &call)
{
  // The conversion that uses this check turns resizing off, so the destination keeps its own
  // dimensions. Equal sizes are what makes the source's rows and pixels match those of the target
  // buffer.
  if (call.source->Width == call.destination->Width &&
      call.source->Height == call.destination->Height)
    return _YpGO_ON;
  printf("%s() %s:%d  %sSImage and DImage have different sizes%s\n", call.conversion.function,
         Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal);
  fflush(stdout);
  // Anything but _YpGO_ON ends the call with this result before a source is chosen, and out
  // receives null.
  return YRES_INCOMPATIBLE_DATA;
}

// --- GRAY8: one channel or the luma, by channel mask ---

bool _KnownMask(uint32_t mask, std::initializer_list<uint32_t> known)
{
  // The whole mask must equal a listed value; a combination of channel bits does not match through
  // its single bits.
  return std::find(known.begin(), known.end(), mask) != known.end();
}

void _PrintUnknownMask(const _YpConvertCall &call)
{
  printf("%s() %s:%d  %sIMPLEMENT ME%s  %08x\n", call.conversion.function, Y_FILE_NAME, __LINE__,
         YCodeYellow, YCodeNormal, call.args.mask);
  fflush(stdout);
}

// Runs once per call as a prepare hook, so an unknown mask is printed once and not for each pixel.
// The conversion still goes on, and _FromRGBA8Mask then takes its default branch, the luma.
int _AnnounceRGBAMask(_YpConvertCall &call)
{
  if (!_KnownMask(call.args.mask, {YpCHANNEL_RED, YpCHANNEL_GREEN, YpCHANNEL_BLUE,
                                   YpCHANNEL_ALPHA, YpCHANNEL_INTENSITY}))
    _PrintUnknownMask(call);
  return _YpGO_ON;
}

int _AnnounceRGMask(_YpConvertCall &call)
{
  const _YpConversion &c = call.conversion;
  uint32_t mask = call.args.mask;
  // Printed for every call that uses an RG8 source, whether or not the mask is known.
  printf("%s() %s:%d  %sRG%s  PDImage %p  PFromChannels %04x\n", c.function, Y_FILE_NAME, __LINE__,
         YCodeGreen, YCodeNormal, (void *)call.destination, mask);
  if (mask == YpCHANNEL_RED || mask == YpCHANNEL_GREEN)
    printf("%s() %s:%d  %s%s%s\n", c.function, Y_FILE_NAME, __LINE__, YCodeGreen,
           mask == YpCHANNEL_RED ? "R" : "G", YCodeNormal);
  fflush(stdout);
  // Blue and alpha count as unknown here, since the source has only two channels. The pass then
  // averages red and green, as it does for intensity.
  if (!_KnownMask(mask, {YpCHANNEL_RED, YpCHANNEL_GREEN, YpCHANNEL_INTENSITY}))
    _PrintUnknownMask(call);
  return _YpGO_ON;
}

// One gray value per possible index, from the palette entry of the index.
int _PaletteGrayTable(_YpConvertCall &call)
{
  if (!_KnownMask(call.args.mask, {YpCHANNEL_RED, YpCHANNEL_GREEN, YpCHANNEL_BLUE,
                                   YpCHANNEL_ALPHA, YpCHANNEL_INTENSITY}))
    _PrintUnknownMask(call);
  // The size is fixed at 256 and does not follow the palette, so that every 8-bit index has an
  // entry and the pass can look it up without a bounds check.
  call.table.resize(256);
  for (int i = 0; i < 256; i++) {
    YcRGBAiColor c = _YpPaletteColor(call.source, i);
    int64_t v;
    switch (call.args.mask) {
    case YpCHANNEL_RED: v = c.R >> 8; break;
    case YpCHANNEL_GREEN: v = c.G >> 8; break;
    case YpCHANNEL_BLUE: v = c.B >> 8; break;
    case YpCHANNEL_ALPHA: v = c.A >> 8; break;
    // The weights add up to 256, so the shift by 16 removes both the weighting and the step from
    // 16 to 8 bits: white at 65280 gives 255, and pure red at 65280 gives 53. The 64-bit products
    // cannot overflow with 32-bit components. Intensity and unknown masks both end here.
    default: v = (54 * (int64_t)c.R + 183 * (int64_t)c.G + 19 * (int64_t)c.B) >> 16; break;
    }
    // A component outside the 16-bit range would wrap in the cast: 70000 >> 8 is 273, which would
    // become 17 but is held at 255.
    call.table[(size_t)i] = (u8)std::clamp<int64_t>(v, 0, 255);
  }
  // Points into the vector owned by the call, so the table must not be resized after this line
  // while the pass still uses it.
  call.args.table = call.table.data();
  call.args.tableCount = 256;
  return _YpGO_ON;
}

constexpr auto _FromRGBA8Mask = [](const u8 *s, u8 *d, const Args &a) {
  switch (a.mask) {
  case YpCHANNEL_RED: d[0] = s[0]; break;
  case YpCHANNEL_GREEN: d[0] = s[1]; break;
  case YpCHANNEL_BLUE: d[0] = s[2]; break;
  case YpCHANNEL_ALPHA: d[0] = s[3]; break;
  // Intensity and every unlisted mask give the luma, its fraction cut off by the shift.
  default: d[0] = (u8)(_YpLuma8(s[0], s[1], s[2]) >> 8); break;
  }
};

// The mask matters only to the RGBA8, RGBX8, RG8 and palette rows; the gray sources have one value
// to give and ignore it. RGBX8 shares the RGBA8 pass, so an alpha mask there returns the fourth
// byte as stored.
constexpr _YpConvertRow _Gray8Rows[] = {
  _YpRow<_YpRGBA8, u8, _FromRGBA8Mask, 1>(nullptr, _AnnounceRGBAMask),
  _YpRow<_YpRGBX8, u8, _FromRGBA8Mask, 1>(nullptr, _AnnounceRGBAMask),
  _YpRow<_YpRG8, u8, [](const u8 *s, u8 *d, const Args &a) {
    // The sum is computed as int, so 255 + 255 does not wrap and gives 255. The average rounds
    // down: 10 and 13 give 11.
    d[0] = a.mask == YpCHANNEL_RED     ? s[0]
           : a.mask == YpCHANNEL_GREEN ? s[1]
                                       : (u8)((s[0] + s[1]) >> 1);
  }, 1>(nullptr, _AnnounceRGMask),
  _YpRow<_YpGRAYf32, u8, [](const float *s, u8 *d, const Args &) {
    // 0.5 gives 127.9995 and truncates to 127. The finite test on the next line comes first, so
    // NaN and both infinities give 0, while finite values past the top give 255.
    float v = (float)(s[0] * 255.999);
    d[0] = (!isfinite(v) || v < 0.0f) ? 0 : (v > 255.0f ? 255 : (u8)v);
  }, 1>(),
  _YpRow<_YpGRAYu16, u8, [](const u16 *s, u8 *d, const Args &) { d[0] = (u8)(s[0] >> 8); }, 1>(),
  _YpRow<_YpGRAYi16, u8, [](const int16_t *s, u8 *d, const Args &) {
    // Positive signed values use 15 bits, so a shift by 7 maps 32767 to 255; negative values
    // become 0.
    d[0] = s[0] < 0 ? 0 : (u8)(s[0] >> 7);
  }, 1>(),
  _YpRow<_YpGRAY8, u8, [](const u8 *s, u8 *d, const Args &) { d[0] = s[0]; }, 1>(),
  _YpRow<_YpCOLORINDEX8, u8, [](const u8 *s, u8 *d, const Args &a) {
    // No range test is needed: an 8-bit index cannot leave the 256 entries built by
    // _PaletteGrayTable.
    d[0] = a.table[s[0]];
  }, 1>(nullptr, _PaletteGrayTable),
};

constexpr YpPixelFormat _Grayf32Present[] = {_YpGRAYf32};
constexpr YpPixelFormat _Grayu16Present[] = {_YpGRAYu16};
constexpr YpPixelFormat _Gray8Present[] = {_YpGRAY8};

} // namespace

int YpImage_CreateGrayf32Mult(YpImage *source, YpImage *destination, uint32_t channels,
                              uint8_t force, uint8_t dropOthers, YpPixelBuffer **out,
                              float multiplier)
{
  // A multiplier other than 0 (NaN included) always recomputes.
  return _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::NotImplemented,
                           .present = _Grayf32Present, .presentInDestination = true,
                           .redo = force != 0 || multiplier != 0.0f,
                           .check = _CheckIntensityMask, .prepare = _ChooseFactor,
                           .target = {{}, _YpGRAYf32}, .rows = _Grayf32Rows,
                           .args = {.factor = multiplier, .mask = channels}},
                          source, destination, dropOthers, out);
}

int YpImage_CreateGrayf32(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                          YpPixelBuffer **out)
{
  // The multiplier 0 has two effects: it selects the default scale, and it leaves the decision to
  // recompute to force alone.
  return YpImage_CreateGrayf32Mult(source, destination, YpCHANNEL_INTENSITY, force, dropOthers,
                                   out, 0.0f);
}

int YpImage_CreateGrayu16(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                          YpPixelBuffer **out)
{
  // The size check comes after the presence check, so without force a destination that already
  // holds GRAYu16 ends the call before the sizes are compared.
  return _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::NotImplemented,
                           .present = _Grayu16Present, .presentInDestination = true,
                           .redo = force != 0, .resize = false, .check = _CheckSameSize,
                           .target = {{}, _YpGRAYu16}, .rows = _Grayu16Rows},
                          source, destination, dropOthers, out);
}

int YpImage_CreateGray8FromChannels(YpImage *source, YpImage *destination, uint32_t channels,
                                    uint8_t force, uint8_t dropOthers, YpPixelBuffer **out)
{
  // The presence check looks at the format only, not at the mask. A GRAY8 buffer made earlier from
  // another channel also ends an unforced call, so switching channels needs force.
  return _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::ImplementMe,
                           .present = _Gray8Present, .presentInDestination = true,
                           .redo = force != 0, .target = {{}, _YpGRAY8}, .rows = _Gray8Rows,
                           .args = {.mask = channels}},
                          source, destination, dropOthers, out);
}

int YpImage_CreateGray8(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                        YpPixelBuffer **out)
{
  return YpImage_CreateGray8FromChannels(source, destination, YpCHANNEL_INTENSITY, force,
                                         dropOthers, out);
}

int YpImage_CreateGray16Ch(void)
{
  // Takes no image and changes nothing; it prints the notice and returns an error code.
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
         YCodeNormal);
  fflush(stdout);
  return YRES_NOT_IMPLEMENTED;
}
