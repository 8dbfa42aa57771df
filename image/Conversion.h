// The conversion frame that every pixel-format converter runs through, the
// per-row pixel passes it calls, and the value scales the converters share.
// Not a public header.
#ifndef YIMAGE_CONVERSION_H
#define YIMAGE_CONVERSION_H

#include "yimage/Convert.h"
#include "ImageInternal.h"

#include "ycore/Resource.h"

#include <math.h>

#include <span>
#include <vector>

// --- formats by their short names (explicit channel counts) ---

constexpr YpPixelFormat _YpGRAY8{YpPIXEL_GRAY, 1, YRESTYPE_UINT8};
constexpr YpPixelFormat _YpGRAYi16{YpPIXEL_GRAY, 1, YRESTYPE_INT16};
constexpr YpPixelFormat _YpGRAYu16{YpPIXEL_GRAY, 1, YRESTYPE_UINT16};
constexpr YpPixelFormat _YpGRAYf32{YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32};
constexpr YpPixelFormat _YpGRAYA8{YpPIXEL_GRAYA, 2, YRESTYPE_UINT8};
constexpr YpPixelFormat _YpGRAYAu16{YpPIXEL_GRAYA, 2, YRESTYPE_UINT16};
constexpr YpPixelFormat _YpGRAYAf32{YpPIXEL_GRAYA, 2, YRESTYPE_FLOAT32};
constexpr YpPixelFormat _YpCOLORINDEX8{YpPIXEL_COLORINDEX, 1, YRESTYPE_UINT8};
constexpr YpPixelFormat _YpCOLORINDEX16{YpPIXEL_COLORINDEX, 1, YRESTYPE_UINT16};
constexpr YpPixelFormat _YpRG8{YpPIXEL_RG, 2, YRESTYPE_UINT8};
constexpr YpPixelFormat _YpRGi16{YpPIXEL_RG, 2, YRESTYPE_INT16};
constexpr YpPixelFormat _YpRGf32{YpPIXEL_RG, 2, YRESTYPE_FLOAT32};
constexpr YpPixelFormat _YpRGB8{YpPIXEL_RGB, 3, YRESTYPE_UINT8};
constexpr YpPixelFormat _YpRGBX8{YpPIXEL_RGB, 4, YRESTYPE_UINT8};
constexpr YpPixelFormat _YpRGBu16{YpPIXEL_RGB, 3, YRESTYPE_UINT16};
constexpr YpPixelFormat _YpRGBf32{YpPIXEL_RGB, 3, YRESTYPE_FLOAT32};
constexpr YpPixelFormat _YpRGBA8{YpPIXEL_RGBA, 4, YRESTYPE_UINT8};
constexpr YpPixelFormat _YpRGBAu16{YpPIXEL_RGBA, 4, YRESTYPE_UINT16};
constexpr YpPixelFormat _YpRGBAf32{YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32};

// --- value scales ---

// The double nearest 1/65536.1: 16-bit to float in RGBA float conversions.
constexpr double _Yp16ToFloat = 1.525876577947116e-05;
// The float nearest 1/65536.1 (1.5258765e-05): default 16-bit factor.
constexpr float _Yp16ToFloatF = (float)(1.0 / 65536.1);
// The float nearest 1/32768.1: default signed 16-bit factor.
constexpr float _YpI16ToFloatF = (float)(1.0 / 32768.1);
// 8 bits to float in RGBA float conversions: 255 gives 0.9999825.
constexpr float _Yp8ToFloat = 0.0039215f;
// 1/256: default 8-bit factor (255 gives 0.99609375).
constexpr float _Yp8ToFloatDefault = 0.00390625f;
// Float to 16 bits: single precision (65535.98828125) and double precision.
constexpr float _YpFloatTo16 = 65535.99f;
constexpr double _YpFloatTo16D = 65535.999;
// Float to 8 bits (255.99989318847656).
constexpr float _YpFloatTo8 = 255.9999f;

// A float clamped to 0..1 (NaN gives 0), times a float scale, truncated.
inline uint32_t _YpClampScale(float value, float scale)
{
  if (!(value > 0.0f))
    return 0;
  return (uint32_t)((value < 1.0f ? value : 1.0f) * scale);
}

// A product truncated toward zero, then clamped to 0..maximum (NaN gives 0).
template <class Real>
inline uint32_t _YpTruncClamp(Real product, uint32_t maximum)
{
  if (!(product > 0))
    return 0;
  Real t = trunc(product);
  return t >= (Real)maximum ? maximum : (uint32_t)t;
}

// --- palettes ---

// Palette colour of an index; indices outside the palette (or an image
// without one) give opaque black.
YcRGBAiColor _YpPaletteColor(const YpImage *image, int64_t index);
// The 8-bit value of a palette word: bits 8 to 15.
inline uint8_t _YpPalette8(int32_t word)
{
  return (uint8_t)((uint32_t)word >> 8);
}

// --- the conversion frame ---

// What a pixel pass may need besides the pixels.
struct _YpConvertArgs {
  float factor = 0.0f;           // multiplier chosen for the call
  uint32_t mask = 0;             // channel mask of the gray conversions
  const uint8_t *table = nullptr; // lookup table of an index source
  int64_t tableCount = 0;        // its entries
};

// Converts count pixels of a row.
using _YpPixelPass = void (*)(const uint8_t *in, uint8_t *out, int64_t count,
                              const _YpConvertArgs &args);

// Where a row's result goes: an existing buffer of the source image (the
// first of these formats it holds; reached only with the force flag), else
// the destination's buffer of the created format, found or created.
struct _YpTargetRule {
  YpPixelFormat inSource[2];
  YpPixelFormat created;
};

struct _YpConvertCall;

// Runs once a row's source is chosen, before anything changes: _YpGO_ON to
// go on, otherwise the result the call ends with (out receives null).
using _YpPrepare = int (*)(_YpConvertCall &call);
constexpr int _YpGO_ON = 1;

// One candidate source format and how its pixels become the target's.
struct _YpConvertRow {
  YpPixelFormat from;
  const _YpTargetRule *target;   // null: the conversion's own rule
  _YpPrepare prepare;            // optional
  _YpPixelPass passes[5];        // by the target's channel count
};

// The texts printed when no candidate is found.
enum class _YpNoSource {
  ImplementMe,      // "f() file:line <y>IMPLEMENT ME<n> [formats]"
  NotImplemented,   // "f() file:line source pixel format formats not implemented yet"
  ImplementMeSource, // "f() file:line  <y>IMPLEMENT ME<n> Source pixel format formats"
  ImplementMeImage, // "f() file:line <y>IMPLEMENT ME  [image:name] [formats]<n>"
  Silent            // nothing printed
};

// One converter: its presence check, candidates, target rule and texts.
struct _YpConversion {
  const char *function = nullptr;
  const char *file = nullptr;
  int line = 0;
  _YpNoSource noSource = _YpNoSource::ImplementMe;
  std::span<const YpPixelFormat> present{}; // result formats that make the call -71
  bool presentInDestination = false;        // look for them there instead of the source
  bool redo = false;                        // force (or a clear skip flag)
  bool resize = true;                     // size the destination like the source
  _YpPrepare check = nullptr;             // after the presence check; ends the call with
                                          // its result unless that is _YpGO_ON
  _YpPrepare prepare = nullptr;           // once the source is chosen
  _YpTargetRule target{};
  std::span<const _YpConvertRow> rows;
  _YpConvertArgs args{};
};

// A call in progress, handed to the hooks.
struct _YpConvertCall {
  const _YpConversion &conversion;
  YpImage *source;
  YpImage *destination;
  const _YpConvertRow *row = nullptr;
  YpPixelBuffer *from = nullptr;
  _YpConvertArgs args;
  std::vector<uint8_t> table;     // storage for args.table
};

// Designated initializers of a conversion: the converter's name, file and line.
#define _YP_CONVERSION_SITE .function = __func__, .file = Y_FILE_NAME, .line = __LINE__

// Runs a conversion: presence check, source choice, sizing, target, one
// pass over the pixels, change counter, drop-others, out.
int _YpImage_Convert(const _YpConversion &conversion, YpImage *source, YpImage *destination,
                     bool dropOthers, YpPixelBuffer **out);

// The default multiplier of a float conversion by the source's component
// type, taken when the caller's factor is exactly 0.
float _YpDefaultFloatFactor(float factor, int32_t componentType);

// --- pixel passes ---

template <int32_t Type> struct _YpComponent;
template <> struct _YpComponent<YRESTYPE_UINT8> { using type = uint8_t; };
template <> struct _YpComponent<YRESTYPE_INT16> { using type = int16_t; };
template <> struct _YpComponent<YRESTYPE_UINT16> { using type = uint16_t; };
template <> struct _YpComponent<YRESTYPE_FLOAT32> { using type = float; };

// The one pixel loop: Op reads a source pixel and fills up to four values
// of the target's component type; the target keeps its first OutN.
template <class In, int InN, class Out, int OutN, auto Op>
void _YpPass(const uint8_t *in, uint8_t *out, int64_t count, const _YpConvertArgs &args)
{
  const In *s = (const In *)in;
  Out *d = (Out *)out;
  for (int64_t i = 0; i < count; i++, s += InN, d += OutN) {
    Out px[4] = {};
    Op(s, px, args);
    for (int c = 0; c < OutN; c++)
      d[c] = px[c];
  }
}

// A candidate row: source format From, pixels of type Out written by Op
// into targets of the listed channel counts.
template <YpPixelFormat From, class Out, auto Op, int... OutN>
constexpr _YpConvertRow _YpRow(const _YpTargetRule *target = nullptr, _YpPrepare prepare = nullptr)
{
  using In = typename _YpComponent<From.ComponentType>::type;
  _YpConvertRow row{From, target, prepare, {}};
  ((row.passes[OutN] = &_YpPass<In, From.Channels, Out, OutN, Op>), ...);
  return row;
}

#endif
