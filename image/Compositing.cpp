// The image library's blits: pasting and fixed-ratio blending of
// rectangles, painting a colour through 8-bit and 1-bit masks, and
// compositing with blend and alpha modes. All of them clip their rectangle
// by one rule and work in the destination's format, one loop per format and
// mode.
#include "yimage/Compositing.h"
#include "ImageOps.h"

#include "yimage/Convert.h"
#include "yimage/Copy.h"
#include "yimage/PixelAccess.h"

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/ThreadJobs.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace {

// --- Clipping ---------------------------------------------------------------

// A request: position in the source (or mask), position in the destination,
// width and height.
struct _Rect {
  int64_t sx, sy, dx, dy, w, h;
};

// One axis against one image: p and n are the position in it and the
// length, q the position in the other image, which moves with p; false
// when nothing remains. The rule clips against the source, then against
// the destination with the roles swapped.
bool _ClipAxis(int64_t &p, int64_t &q, int64_t &n, int64_t size, int64_t otherSize)
{
  if (p >= 0) {
    if (p >= size)
      return false;
    if (n >= size - p)
      n = size - p;
    return true;
  }
  if (__builtin_add_overflow(n, p, &n) || n <= 0 || __builtin_sub_overflow(q, p, &q) ||
      q >= otherSize)
    return false;
  n = std::min(n, size);
  p = 0;
  return true;
}

// The shared rule: x then y, each against the source, then the destination.
bool _Clip(_Rect &r, const YpImage *source, const YpImage *destination)
{
  return _ClipAxis(r.sx, r.dx, r.w, source->Width, destination->Width) &&
         _ClipAxis(r.dx, r.sx, r.w, destination->Width, source->Width) &&
         _ClipAxis(r.sy, r.dy, r.h, source->Height, destination->Height) &&
         _ClipAxis(r.dy, r.sy, r.h, destination->Height, source->Height);
}

// One axis against the clip interval from start over length (a length of 0
// or less reaches to the destination's edge), taken inside the destination
// so that nothing is painted outside it.
bool _ClipToInterval(int64_t &s, int64_t &d, int64_t &n, int64_t sourceSize,
                     int64_t destinationSize, int64_t start, int64_t length)
{
  int64_t end;
  if (length <= 0 || __builtin_add_overflow(start, length, &end) || end > destinationSize)
    end = destinationSize;
  start = std::max<int64_t>(start, 0);
  if (end <= start)
    return false;
  if (d < start) {
    int64_t skip;
    if (__builtin_sub_overflow(start, d, &skip) || n <= skip ||
        __builtin_add_overflow(s, skip, &s) || s >= sourceSize)
      return false;
    n = std::min(n - skip, end - start);
    d = start;
    return true;
  }
  if (end <= d)
    return false;
  if (n >= end - d)
    n = end - d;
  return true;
}

// The clip forms' rule: x then y, each against the mask, then the clip
// rectangle within the destination.
bool _ClipInside(_Rect &r, const YpImage *mask, const YpImage *destination, int64_t clipX,
                 int64_t clipY, int64_t clipWidth, int64_t clipHeight)
{
  return _ClipAxis(r.sx, r.dx, r.w, mask->Width, destination->Width) &&
         _ClipToInterval(r.sx, r.dx, r.w, mask->Width, destination->Width, clipX, clipWidth) &&
         _ClipAxis(r.sy, r.dy, r.h, mask->Height, destination->Height) &&
         _ClipToInterval(r.sy, r.dy, r.h, mask->Height, destination->Height, clipY, clipHeight);
}

// --- Buffers ----------------------------------------------------------------

constexpr _YpGeometricFormat _YpGRAYi16{YpPIXEL_GRAY, 0, YRESTYPE_INT16, 2};

// The pixels that an operation reads from its source in the format it works
// in: the source's own buffer, held for the call so that the destination's
// preparation cannot release it, or a buffer of a temporary image that a
// converter filled from the whole source. Both are let go at the end of the
// call, on every path.
struct _Source {
  YpImage temp;
  bool made = false;
  YpPixelBuffer *held = nullptr;

  _Source() {}
  ~_Source()
  {
    if (held)
      _Y_Delete(&held->Header);
    if (made)
      YpImage_FreeContents(&temp);
  }
  _Source(const _Source &) = delete;
  _Source &operator=(const _Source &) = delete;

  // The first of the formats tried that the source holds (with pixel memory
  // when asked); else the converted copy's buffer of the format used. A
  // converter makes nothing for a source that already holds one of the
  // formats it counts as its own (present): that buffer of the source is
  // then used as it is. Null when there is none.
  template <typename Convert>
  YpPixelBuffer *Find(YpImage *source, std::initializer_list<_YpGeometricFormat> tried,
                      bool withPixels, Convert convert, const _YpGeometricFormat &used,
                      std::initializer_list<_YpGeometricFormat> present = {})
  {
    for (const _YpGeometricFormat &f : tried)
      if (YpPixelBuffer *b = _YpOps_Find(source, f); b && (b->Data || !withPixels))
        return Hold(b);
    YpImage_Init(&temp);
    made = true;
    YpImage_Resize(&temp, source->Width, source->Height, 0);
    convert(source, &temp);
    if (YpPixelBuffer *b = _YpOps_Find(&temp, used))
      return b;
    for (const _YpGeometricFormat &f : present)
      if (YpPixelBuffer *b = _YpOps_Find(source, f))
        return Hold(b);
    return nullptr;
  }

  YpPixelBuffer *Hold(YpPixelBuffer *b)
  {
    held = b;
    b->Header.RefCnt++;
    return b;
  }
};

// The destination's buffer of the working format, which it then holds alone:
// an existing one is kept, else one is made for its size. Null when it has
// no pixel memory.
YpPixelBuffer *_Destination(YpImage *image, const _YpGeometricFormat &f)
{
  YpPixelBuffer *b = nullptr;
  YpImage_PixelBufferAdd(image, f.pixelType, f.channels, f.componentType,
                         YpCREATE_REUSE | YpCREATE_ONLY | YpCREATE_ALLOCATE, &b);
  return b && b->Data ? b : nullptr;
}

// Calls f with std::integral_constant<int, N> for the one of Ns equal to v;
// false when v is none of them. Each N gets a loop of its own.
template <int... Ns, typename F> bool _Pick(int v, F &&f)
{
  return ((v == Ns ? (f(std::integral_constant<int, Ns>{}), true) : false) || ...);
}

// A kernel function as a type of its own, so that each loop that runs it is
// compiled with it inline rather than calling through a pointer (forced:
// the compiler otherwise keeps the larger kernels as calls, and a loop with
// a call in it is not vectorised).
template <auto Kernel> struct _K {
  [[gnu::flatten]] void operator()(const uint8_t *S, const uint8_t *B, uint8_t *D) const
  {
    Kernel(S, B, D);
  }
};

// Calls f(s, b, d) for each pixel of the rectangle, rows from the top and
// columns from the left: s in the source at (sx, sy), b in the background
// and d in the destination at (dx, dy), each at its buffer's own row length.
// Background and destination pixels have Size bytes; the source's have Size
// or one of the other sizes listed (others are not drawn). Every step is a
// constant of its loop, so that the loops vectorise.
template <int64_t Step, int64_t Size, typename F>
[[gnu::always_inline]] inline void _Rows(const _Rect &r, const YpPixelBuffer *s,
                                         const YpPixelBuffer *b, YpPixelBuffer *d, F f)
{
  // Held apart from the record, like the kernel's captures in its own copy:
  // byte stores could otherwise change them, and each pixel reload them.
  const int64_t w = r.w, h = r.h;
  for (int64_t j = 0; j < h; j++) {
    const uint8_t *sp = _YpPixelAt(s, r.sx, r.sy + j), *bp = _YpPixelAt(b, r.dx, r.dy + j);
    uint8_t *dp = _YpPixelAt(d, r.dx, r.dy + j);
    // A kernel with a row form of its own for this source takes whole rows.
    if constexpr (requires { f.template Row<Step>(sp, dp, w); })
      f.template Row<Step>(sp, dp, w);
    else
      for (int64_t i = 0; i < w; i++)
        f(sp + i * Step, bp + i * Size, dp + i * Size);
  }
}

// The same loops for 256-bit vectors.
template <int64_t Step, int64_t Size, typename F>
_YP_WIDE void _RowsWide(const _Rect &r, const YpPixelBuffer *s, const YpPixelBuffer *b,
                        YpPixelBuffer *d, F f)
{
  _Rows<Step, Size>(r, s, b, d, f);
}

// Rectangles of at least this many pixels are split into bands of rows
// over the thread set, of about _BandPixels each.
constexpr int64_t _ThreadedPixels = 1 << 18, _BandPixels = 1 << 15;

// Whether the rows of the rectangle may be drawn in any order: each
// destination row reads only its own rows of the source and background,
// unless the source is the destination's own buffer at other rows (a row
// drawn then may be the source of one below it).
bool _RowsApart(const _Rect &r, const YpPixelBuffer *s, const YpPixelBuffer *d)
{
  return s->Data != d->Data || r.sy == r.dy;
}

template <int Size, int... SourceSizes, typename F>
void _EachPixel(const _Rect &r, const YpPixelBuffer *s, const YpPixelBuffer *b, YpPixelBuffer *d,
                F f)
{
  _Pick<Size, SourceSizes...>(s->BytesPerPixel, [&](auto sourceSize) {
    constexpr int64_t Step = decltype(sourceSize)::value;
    const auto rows = [&](const _Rect &part) {
      if (_YpWide())
        _RowsWide<Step, Size>(part, s, b, d, f);
      else
        _Rows<Step, Size>(part, s, b, d, f);
    };
    if (r.w * r.h < _ThreadedPixels || !_RowsApart(r, s, d)) {
      rows(r);
      return;
    }
    // Every row is drawn by one thread, from the left, as on one thread.
    _YThreads_ForEachChunk(r.h, std::max<int64_t>(1, _BandPixels / r.w),
                           [&](int64_t from, int64_t to) {
                             rows({r.sx, r.sy + from, r.dx, r.dy + from, r.w, to - from});
                           });
  });
}

// --- Integer arithmetic -----------------------------------------------------

// An 8-bit value as a weight of 0 to 256: floor(x 256 / 255), which is x
// itself below 255. Without a multiply, so that vector code needs no wide
// lanes for it.
inline uint32_t _Widen8(uint32_t x)
{
  return x + ((x + 1) >> 8);
}

// A 16-bit value as a weight of 0 to 65536: floor(x 65536 / 65535), likewise.
inline uint64_t _Widen16(uint64_t x)
{
  return x + ((x + 1) >> 16);
}

// The product of two values of 0 to 256 (or other values that fit in 16
// bits), multiplied as 16-bit lanes widened to 32.
inline uint32_t _Product16(uint32_t x, uint32_t y)
{
  return (uint32_t)(uint16_t)x * (uint16_t)y;
}

// The alpha of a coverage c (0 to 256) laid over an alpha byte A.
inline uint32_t _Union8(uint32_t A, uint32_t c)
{
  const uint32_t t = _Product16(256 - _Widen8(A), 256 - c);
  return 255 - ((t * 255) >> 16);
}

inline uint32_t _Min255(uint32_t v)
{
  return std::min(v, 255u);
}

template <typename T> void _Store(uint8_t *p, int i, T v)
{
  memcpy(p + i * sizeof(T), &v, sizeof v);
}

// --- Paste and blend ----------------------------------------------------------

// The paste's formats in the order in which the background's buffers are
// looked for, with the converter that makes each from another source and
// the converter's name.
struct _PasteFormat {
  _YpGeometricFormat format;
  void (*convert)(YpImage *source, YpImage *temp);
  const char *name;
};

// Signed 16-bit grey from a source without it: the unsigned 16-bit grey
// halved, so that each value keeps its fraction of the positive range.
void _ConvertGrayi16(YpImage *source, YpImage *temp)
{
  YpImage_CreateGrayu16(source, temp, 0, 0, nullptr);
  YpPixelBuffer *from = _YpOps_Find(temp, _YpGRAYu16), *to = nullptr;
  if (!from || !from->Data ||
      YpImage_PixelBufferAdd(temp, YpPIXEL_GRAY, 1, YRESTYPE_INT16, YpCREATE_ALLOCATE, &to) != 0 ||
      !to->Data)
    return;
  // Held apart from the record: byte stores could otherwise change them.
  const int64_t width = temp->Width, height = temp->Height;
  for (int64_t y = 0; y < height; y++) {
    const uint8_t *s = _YpPixelAt(from, 0, y);
    uint8_t *d = _YpPixelAt(to, 0, y);
    for (int64_t x = 0; x < width; x++)
      _Store<int16_t>(d, (int)x, (int16_t)(_YpAt<uint16_t>(s, (int)x) >> 1));
  }
}

const _PasteFormat _PasteFormats[] = {
    {_YpRGBAf32, [](YpImage *s, YpImage *t) { YpImage_CreateRGBAf32(s, t, 0, 0, nullptr); }, "RGBAf32"},
    {_YpRGBAu16, [](YpImage *s, YpImage *t) { YpImage_CreateRGBAu16(s, t, 0, 0, nullptr); }, "RGBAu16"},
    {_YpRGBA8, [](YpImage *s, YpImage *t) { YpImage_CreateRGBA8(s, t, 0, 0, nullptr); }, "RGBA8"},
    {_YpRGBf32, [](YpImage *s, YpImage *t) { YpImage_CreateRGBf32(s, t, 0, 0, nullptr); }, "RGBf32"},
    {_YpRGBu16, [](YpImage *s, YpImage *t) { YpImage_CreateRGBu16(s, t, 0, 0, nullptr); }, "RGBu16"},
    {_YpRGBX8, [](YpImage *s, YpImage *t) { YpImage_CreateRGBA8(s, t, 0, 0, nullptr); }, "RGBA8"},
    {_YpGRAYf32, [](YpImage *s, YpImage *t) { YpImage_CreateGrayf32(s, t, 0, 0, nullptr); }, "Grayf32"},
    {_YpGRAYi16, _ConvertGrayi16, "Grayu16"},
    {_YpGRAYu16, [](YpImage *s, YpImage *t) { YpImage_CreateGrayu16(s, t, 0, 0, nullptr); }, "Grayu16"},
    {_YpGRAY8, [](YpImage *s, YpImage *t) { YpImage_CreateGray8(s, t, 0, 0, nullptr); }, "Gray8"},
};

// The formats in which 8-bit RGBA and RGBX sources are read alike.
bool _Is8Bit4(const _YpGeometricFormat &f)
{
  return f.bytesPerPixel == 4 && f.componentType == YRESTYPE_UINT8;
}

// Gives the target a buffer of the format, alone, at the background's size;
// *result is -60 when it gets no pixel memory.
YpPixelBuffer *_PasteTarget(YpImage *background, YpImage *target, const _YpGeometricFormat &f,
                            int *result)
{
  YpImage_PixelBufferAdd(target, f.pixelType, f.channels, f.componentType,
                         YpCREATE_REUSE | YpCREATE_ONLY, nullptr);
  YpImage_Resize(target, background->Width, background->Height, 0);
  YpPixelBuffer *b = _YpOps_Find(target, f);
  *result = b && b->Data ? YRES_SUCCESS : YRES_NO_MEMORY;
  return b && b->Data ? b : nullptr;
}

// Copies the rows of the rectangle as blocks; within one buffer in the order
// that reads every row before it is overwritten.
void _CopyRows(const _Rect &r, const YpPixelBuffer *from, YpPixelBuffer *to)
{
  const size_t bytes = (size_t)(r.w * to->BytesPerPixel);
  const bool upward = from == to && r.dy > r.sy;
  for (int64_t k = 0; k < r.h; k++) {
    int64_t j = upward ? r.h - 1 - k : k;
    memmove(_YpPixelAt(to, r.dx, r.dy + j), _YpPixelAt(from, r.sx, r.sy + j), bytes);
  }
}

// --- Mask painters ------------------------------------------------------------

// The colour's high bytes: each channel taken to 0..65535 first.
struct _Color8 {
  uint32_t r, g, b, a;
};
_Color8 _High(const YcRGBAiColor *c)
{
  auto high = [](int32_t v) { return (uint32_t)std::clamp<int32_t>(v, 0, 65535) >> 8; };
  return {high(c->R), high(c->G), high(c->B), high(c->A)};
}

// Mode 0: the colour in every pixel of the rectangle.
void _Fill(const _Rect &r, YpPixelBuffer *to, const _Color8 &c)
{
  const uint8_t pixel[4] = {(uint8_t)c.r, (uint8_t)c.g, (uint8_t)c.b, (uint8_t)c.a};
  // Held apart from the record: byte stores could otherwise change them.
  const int64_t w = r.w, h = r.h;
  for (int64_t j = 0; j < h; j++) {
    uint8_t *d = _YpPixelAt(to, r.dx, r.dy + j);
    for (int64_t i = 0; i < w; i++, d += 4)
      memcpy(d, pixel, 4);
  }
}

// A colour through a coverage byte m: the colour weighted by m itself (the
// coverage routine of the clip form) or by its weight c (the plain form's
// mode 1, its over); alpha by union, or the destination's alpha reduced by
// the coverage. V holds one pixel word per lane, or is a single word.
template <int Alpha, bool ByByte, typename V>
[[gnu::always_inline]] inline void _CoverageLanes(const V &m, const V &d, const _Color8 &k, V &out)
{
  constexpr int R = _YpWordR, G = _YpWordG, B = _YpWordB, X = _YpWordX;
  // The weights of _Widen8, lane by lane.
  const V a = d >> X & 255, c = m + ((m + 1) >> 8), da = a + ((a + 1) >> 8);
  if constexpr (Alpha == YpALPHA_UNION)
    out = (255 - (((256 - da) * (256 - c) * 255) >> 16)) << X;
  else
    out = ((da * (256 - c) * 255) >> 16) << X;
  // Each colour at most 255 (256 - c) + 255 c, within 16 bits.
  const V weight = ByByte ? m : c;
  for (const auto &[shift, colour] : {std::pair{R, k.r}, std::pair{G, k.g}, std::pair{B, k.b}})
    out |= (((d >> shift & 255) * (256 - c) + colour * weight) & 0xFFFF) >> 8 << shift;
}

template <int Alpha, bool ByByte = true>
[[gnu::always_inline]] inline void _Coverage(const uint8_t *M, uint8_t *D, const _Color8 &k)
{
  // The pixel as one word, so that the loop vectorises (byte stores do not).
  uint32_t out;
  _CoverageLanes<Alpha, ByByte, uint32_t>(M[0], _YpAt<uint32_t>(D, 0), k, out);
  _Store<uint32_t>(D, 0, out);
}

using _V8u = uint32_t __attribute__((vector_size(32)));
using _V4u = uint32_t __attribute__((vector_size(16)));
using _V8b = uint8_t __attribute__((vector_size(8)));
using _V4b = uint8_t __attribute__((vector_size(4)));

// Lanes pixels of a row at a time: their coverage bytes and words in, the
// words out.
template <int Alpha, bool ByByte, typename V, typename Bytes>
[[gnu::always_inline]] inline void _CoverageBlock(const uint8_t *m, uint8_t *d, const _Color8 &k)
{
  Bytes mb;
  V dv, out;
  memcpy(&mb, m, sizeof mb);
  memcpy(&dv, d, sizeof dv);
  const V mv = __builtin_convertvector(mb, V);
  _CoverageLanes<Alpha, ByByte>(mv, dv, k, out);
  memcpy(d, &out, sizeof out);
}

// A colour through coverage as a kernel: a pixel at a time, and whole rows of
// a one-byte coverage source (the Gray8 mask of every glyph) eight and four
// pixels at a time, so that the short rows of glyphs are vector code too.
template <int Alpha, bool ByByte = true> struct _CoverageKernel {
  _Color8 k;

  void operator()(const uint8_t *m, const uint8_t *, uint8_t *d) const
  {
    _Coverage<Alpha, ByByte>(m, d, k);
  }

  template <int64_t Step>
    requires(Step == 1)
  [[gnu::always_inline]] void Row(const uint8_t *m, uint8_t *d, int64_t n) const
  {
    int64_t i = 0;
    for (; i + 8 <= n; i += 8)
      _CoverageBlock<Alpha, ByByte, _V8u, _V8b>(m + i, d + 4 * i, k);
    if (i + 4 <= n) {
      _CoverageBlock<Alpha, ByByte, _V4u, _V4b>(m + i, d + 4 * i, k);
      i += 4;
    }
    for (; i < n; i++)
      _Coverage<Alpha, ByByte>(m + i, d + 4 * i, k);
  }
};

// The painters that read each mask byte m under a destination pixel.
void _OverPremultiplied(uint8_t *D, uint32_t m, const _Color8 &k)
{
  const uint32_t c = _Widen8(m);
  D[0] = (uint8_t)_Min255(((D[0] * (256 - c)) >> 8) + k.r);
  D[1] = (uint8_t)_Min255(((D[1] * (256 - c)) >> 8) + k.g);
  D[2] = (uint8_t)_Min255(((D[2] * (256 - c)) >> 8) + k.b);
  D[3] = (uint8_t)_Union8(D[3], c);
}

// Over a translucent pixel with the colour's alpha: the colour divided by
// the coverage of the result.
void _OverTranslucent(uint8_t *D, uint32_t m, const _Color8 &k)
{
  const uint32_t s = (_Widen8(m) * _Widen8(k.a)) >> 8, A = _Widen8(D[3]);
  const uint32_t t = (256 - A) * (256 - s), o = 256 - (t >> 8);
  if (o == 0) {
    D[0] = D[1] = D[2] = 0;
  } else {
    const uint32_t w = ((256 - s) * A) >> 8;
    D[0] = (uint8_t)_Min255((D[0] * w + k.r * s) / o);
    D[1] = (uint8_t)_Min255((D[1] * w + k.g * s) / o);
    D[2] = (uint8_t)_Min255((D[2] * w + k.b * s) / o);
  }
  D[3] = (uint8_t)(255 - ((t * 255) >> 16));
}

// As above, the colour then weighted by the new alpha: a pixel cleared to
// transparent black ends as the colour multiplied by its coverage.
void _OverPremultipliedTranslucent(uint8_t *D, uint32_t m, const _Color8 &k)
{
  const uint32_t s = (_Widen8(m) * _Widen8(k.a)) >> 8, i = 256 - s;
  const uint32_t t = (256 - _Widen8(D[3])) * i, A = 255 - ((t * 255) >> 16), o = 256 - (t >> 8);
  if (o == 0) {
    D[0] = D[1] = D[2] = 0;
  } else {
    const uint32_t kc[3] = {k.r, k.g, k.b};
    for (int n = 0; n < 3; n++) {
      uint32_t v = ((D[n] * i) / o + kc[n]) * A;
      D[n] = (uint8_t)(v >= 65536 ? 255 : v >> 8);
    }
  }
  D[3] = (uint8_t)A;
}

// A painter of one pixel as a kernel: paint(pixel, m, colour).
template <void (*Paint)(uint8_t *, uint32_t, const _Color8 &)> struct _Painter {
  _Color8 k;
  void operator()(const uint8_t *m, const uint8_t *, uint8_t *d) const { Paint(d, *m, k); }
};

// Paints through the mask's Gray8 buffer with a kernel of (mask byte, unused,
// pixel); nothing without one.
template <typename Kernel>
void _ThroughMask(const _Rect &r, YpImage *mask, YpPixelBuffer *to, Kernel kernel)
{
  YpPixelBuffer *from = _YpOps_Find(mask, _YpGRAY8);
  if (!from || !from->Data)
    return;
  _EachPixel<4, 1>(r, from, to, to, kernel);
}

// The modes that the plain and the clip form share; false for the others.
bool _PaintByMode(int mode, const _Rect &r, YpImage *mask, YpPixelBuffer *to, const _Color8 &c)
{
  switch (mode) {
  case 0: _Fill(r, to, c); return true;
  case YpBLEND_OVER: _ThroughMask(r, mask, to, _CoverageKernel<YpALPHA_UNION, false>{c}); return true;
  case YpBLEND_OVER_TRANSLUCENT: _ThroughMask(r, mask, to, _Painter<_OverTranslucent>{c}); return true;
  case YpBLEND_OVER_PREMULTIPLIED_TRANSLUCENT:
    _ThroughMask(r, mask, to, _Painter<_OverPremultipliedTranslucent>{c});
    return true;
  default: return false;
  }
}

// --- Composite kernels --------------------------------------------------------
//
// S, B and D are the source, background and destination pixels; every input
// is read before the destination pixel is written, so that compositing in
// place equals compositing into a copy.

// RGBA8, source with alpha. Written as one formula per channel on values
// read first, which the compiler turns into vector code.
template <int Blend> uint32_t _Colour8(uint32_t s, uint32_t b, uint32_t d, uint32_t a, uint32_t q,
                                      uint32_t w)
{
  if constexpr (Blend == 1)
    return (uint16_t)(s * a + b * (256 - a)) >> 8; // a mix of bytes: at most 255 x 256
  else if constexpr (Blend == 2)
    return _Min255(s + ((b * (256 - a)) >> 8));
  else if constexpr (Blend == 3)
    return _Min255(s + ((b * a) >> 8));
  else if constexpr (Blend == 5)
    return q ? _Min255((s * a + d * w) / q) : 0;
  else
    return q ? _Min255(s + (d * w) / q) : 0;
}

template <int Blend, int Alpha> void _RGBA8(const uint8_t *S, const uint8_t *B, uint8_t *D)
{
  // Whole pixels as words, so that the loops vectorise (byte stores do not).
  constexpr int X = _YpWordX;
  const uint32_t s = _YpAt<uint32_t>(S, 0), b = _YpAt<uint32_t>(B, 0), d = _YpAt<uint32_t>(D, 0);
  const uint32_t sa = s >> X & 255, ba = b >> X & 255, da = _Widen8(d >> X & 255);
  const uint32_t a = _Widen8(sa);
  uint32_t q = 0, w = 0;
  if constexpr (Blend >= 5) {
    q = 256 - (((256 - da) * (256 - a)) >> 8);
    w = (da * (256 - a)) >> 8;
  }
  uint32_t oa;
  if constexpr (Alpha == YpALPHA_SRC)
    oa = sa;
  else if constexpr (Alpha == YpALPHA_BG)
    oa = ba;
  else if constexpr (Alpha == YpALPHA_ADD)
    oa = _Min255(sa + ba);
  else if constexpr (Blend == 3)
    oa = (da * a * 255) >> 16;
  else if constexpr (Alpha == YpALPHA_DST_OUT)
    oa = (da * (256 - a) * 255) >> 16;
  else
    oa = _Union8(d >> X & 255, a);
  auto colour = [&](int shift) {
    return _Colour8<Blend>(s >> shift & 255, b >> shift & 255, d >> shift & 255, a, q, w) << shift;
  };
  _Store<uint32_t>(D, 0, colour(_YpWordR) | colour(_YpWordG) | colour(_YpWordB) | oa << X);
}

// RGBA8, source without alpha: the colour copied (blends 1 to 3) or mixed by
// the fourth byte (blends 5 and 6); alpha 1 copies S4, 2 keeps D's, 3 and 4
// make it opaque.
template <bool Mix, int Alpha> void _RGBA8Opaque(const uint8_t *S, const uint8_t *B, uint8_t *D)
{
  uint8_t out[4];
  if constexpr (Mix) {
    const uint32_t a = _Widen8(S[3]);
    for (int k = 0; k < 3; k++)
      out[k] = (uint8_t)((S[k] * a + B[k] * (256 - a)) >> 8);
  } else {
    memcpy(out, S, 3);
  }
  out[3] = Alpha == YpALPHA_SRC ? S[3] : Alpha == YpALPHA_BG ? D[3] : 255;
  memcpy(D, out, 4);
}

// RGBAu16: the source's alpha channel always.
template <int Blend, int Alpha> void _RGBAu16(const uint8_t *S, const uint8_t *B, uint8_t *D)
{
  const uint64_t sa = _YpAt<uint16_t>(S, 3), ba = _YpAt<uint16_t>(B, 3);
  const uint64_t a = _Widen16(sa), da = _Widen16(_YpAt<uint16_t>(D, 3));
  uint16_t out[4];
  for (int k = 0; k < 3; k++) {
    const uint64_t s = _YpAt<uint16_t>(S, k), b = _YpAt<uint16_t>(B, k);
    if constexpr (Blend == 1)
      out[k] = (uint16_t)((s * a + b * (65536 - a)) >> 16);
    else
      out[k] = (uint16_t)std::min<uint64_t>(65535, s + ((b * (65536 - a)) >> 16));
  }
  if constexpr (Alpha == YpALPHA_SRC)
    out[3] = (uint16_t)sa;
  else if constexpr (Alpha == YpALPHA_BG)
    out[3] = (uint16_t)ba;
  else if constexpr (Alpha == YpALPHA_ADD)
    out[3] = (uint16_t)std::min<uint64_t>(65535, sa + ba);
  else
    out[3] = (uint16_t)(65535 - (((65536 - da) * (65536 - a) * 65535) >> 32));
  memcpy(D, out, 8);
}

// RGBAf32, blend 1: alpha modes 4 to 6 are one rule.
template <bool HasAlpha, int Alpha> void _RGBAf32(const uint8_t *S, const uint8_t *B, uint8_t *D)
{
  const float sa = _YpAt<float>(S, 3), ba = _YpAt<float>(B, 3), da = _YpAt<float>(D, 3);
  float out[4];
  for (int k = 0; k < 3; k++) {
    if constexpr (HasAlpha)
      out[k] = _YpAt<float>(S, k) * sa + _YpAt<float>(B, k) * (1 - sa);
    else
      out[k] = _YpAt<float>(S, k);
  }
  if constexpr (Alpha == YpALPHA_SRC)
    out[3] = sa;
  else if constexpr (Alpha == YpALPHA_BG)
    out[3] = ba;
  else if constexpr (Alpha == YpALPHA_ADD)
    out[3] = std::min(1.0f, sa + ba);
  else
    out[3] = 1 - (1 - sa) * (1 - da);
  memcpy(D, out, 16);
}

// RGBX8, blends 1 and 2, weighted by the fourth byte.
template <int Blend> void _RGBX8(const uint8_t *S, const uint8_t *B, uint8_t *D)
{
  const uint32_t a = _Widen8(S[3]);
  uint8_t out[4];
  for (int k = 0; k < 3; k++) {
    if constexpr (Blend == 1)
      out[k] = (uint8_t)((S[k] * a + B[k] * (256 - a)) >> 8);
    else
      out[k] = (uint8_t)_Min255(S[k] + ((B[k] * (256 - a)) >> 8));
  }
  out[3] = (uint8_t)_Min255((uint32_t)S[3] + B[3]);
  memcpy(D, out, 4);
}

// Gray8, blend 7: the grey is both the value and its coverage.
void _Gray8(const uint8_t *S, const uint8_t *B, uint8_t *D)
{
  const uint32_t s = S[0];
  D[0] = (uint8_t)_Min255(s + ((B[0] * (256 - _Widen8(s))) >> 8));
}

// --- Composite steps ----------------------------------------------------------

// The destination's buffer of the working format, then the kernel over the
// rectangle, reading the background's (the destination's own when they are
// one image); nothing is drawn without pixels to read or write.
template <int Size, int... SourceSizes, typename Kernel>
void _Draw(const _Rect &r, const YpPixelBuffer *from, YpImage *background, YpImage *destination,
           const _YpGeometricFormat &working, Kernel kernel)
{
  YpPixelBuffer *to = _Destination(destination, working);
  YpPixelBuffer *under = background == destination ? to : _YpOps_Find(background, working);
  if (!to || !under || !under->Data)
    return;
  _EachPixel<Size, SourceSizes...>(r, from, under, to, kernel);
  to->ChangeCounter++;
}

// One composite call once its rectangle is clipped.
struct _Composite {
  YpImage *source, *background, *destination;
  _Rect r;
  int blend, alpha;

  // "IMPLEMENT ME" with the background's formats, and with the blend mode.
  void FormatsUnsupported(int line) const
  {
    printf("%s() %s:%d %sIMPLEMENT ME [%s]%s\n", "YpImage_Composite", Y_FILE_NAME, line,
           YCodeYellow, _YpImage_FormatsText(background).c_str(), YCodeNormal);
    fflush(stdout);
  }
  void FormatsAndBlendUnsupported(int line) const
  {
    printf("%s() %s:%d %sIMPLEMENT ME [%s]%s PBlendMode %d\n", "YpImage_Composite", Y_FILE_NAME,
           line, YCodeYellow, _YpImage_FormatsText(background).c_str(), YCodeNormal, blend);
    fflush(stdout);
  }
  void ModesUnsupported(int line) const
  {
    _YpImplementMe("YpImage_Composite", Y_FILE_NAME, line, "  ", "  %d %d\n", blend, alpha);
  }

  // Steps 3 to 5 on the paths written out per format: the source in the
  // working format, the destination prepared, then kernel over every pixel.
  template <int PixelSize, int... SourceSizes, typename Convert, typename Kernel>
  void Run(std::initializer_list<_YpGeometricFormat> tried, Convert convert,
           const _YpGeometricFormat &used, const _YpGeometricFormat &working, Kernel kernel,
           std::initializer_list<_YpGeometricFormat> present = {})
  {
    _Source src;
    YpPixelBuffer *from = src.Find(source, tried, false, convert, used, present);
    if (!from) {
      _Y_Diag("YpImage_Composite", Y_FILE_NAME, __LINE__, YCodeYellow, "lSrc0PixelBuffer is NULL");
      return;
    }
    if (!from->Data)
      return;
    _Draw<PixelSize, SourceSizes...>(r, from, background, destination, working, kernel);
  }
};

void _ToRGBA8(YpImage *s, YpImage *t)
{
  YpImage_CreateRGBA8(s, t, 0, 0, nullptr);
}

// The routine that the RGBAf32 format, the RGBA8 format under blends 1 to 3
// with a source that has alpha, and the clip form's coverage painting share:
// the source (or mask) found or converted, the destination's buffer
// prepared, then kernel(s, b, d) over the rectangle, each buffer stepped by
// its own pixel size.
template <int Size, int... SourceSizes, typename Convert, typename Kernel>
int _PasteCA(YpImage *source, YpImage *background, YpImage *destination, const _Rect &r,
             std::initializer_list<_YpGeometricFormat> tried, Convert convert,
             const _YpGeometricFormat &used, const _YpGeometricFormat &working, Kernel kernel,
             std::initializer_list<_YpGeometricFormat> present = {})
{
  _Source src;
  YpPixelBuffer *from = src.Find(source, tried, false, convert, used, present);
  if (!from) {
    YDiag(YCodeYellow, "LSrc0PixelBuffer is NULL");
    return 0;
  }
  if (!from->Data) {
    YDiag(YCodeYellow, "LSrc0Pixels is NULL");
    return 0;
  }
  _Draw<Size, SourceSizes...>(r, from, background, destination, working, kernel);
  return 0;
}

// The working formats, in the order in which the background is asked.
enum _Working { _WorkRGBAf32, _WorkRGBAu16, _WorkRGBA8, _WorkRGBf32, _WorkRGBX8, _WorkGray8, _WorkNone };
constexpr _YpGeometricFormat _WorkingFormats[] = {_YpRGBAf32, _YpRGBAu16, _YpRGBA8,
                                                  _YpRGBf32,  _YpRGBX8,   _YpGRAY8};

int _CompositeRGBAf32(_Composite &c)
{
  if (c.blend != YpBLEND_OVER) {
    c.FormatsUnsupported(__LINE__);
    return 0;
  }
  const bool hasAlpha = YpImage_HasAlpha(c.source);
  auto convert = [](YpImage *s, YpImage *t) {
    YpImage_CreatePixelFormat(s, t, YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32, 0, 0);
  };
  if (c.alpha < YpALPHA_SRC || c.alpha > YpALPHA_UNION_ALT) {
    c.ModesUnsupported(__LINE__);
    return 0;
  }
  // Alpha modes 4 to 6 are one rule here.
  _Pick<1, 2, 3, 4>(std::min(c.alpha, 4), [&](auto A) {
    constexpr int alpha = decltype(A)::value;
    if (hasAlpha)
      _PasteCA<16>(c.source, c.background, c.destination, c.r, {_YpRGBAf32}, convert, _YpRGBAf32,
                   _YpRGBAf32, _K<_RGBAf32<true, alpha>>{});
    else
      _PasteCA<16>(c.source, c.background, c.destination, c.r, {_YpRGBAf32}, convert, _YpRGBAf32,
                   _YpRGBAf32, _K<_RGBAf32<false, alpha>>{});
  });
  return 0;
}

int _CompositeRGBAu16(_Composite &c)
{
  if (c.blend != YpBLEND_OVER && c.blend != YpBLEND_OVER_PREMULTIPLIED) {
    c.FormatsUnsupported(__LINE__);
    return 0;
  }
  auto run = [&](auto B, auto A) {
    c.Run<8>({_YpRGBAu16},
             [](YpImage *s, YpImage *t) { YpImage_CreateRGBAu16(s, t, 0, 0, nullptr); },
             _YpRGBAu16, _YpRGBAu16, _K<_RGBAu16<decltype(B)::value, decltype(A)::value>>{});
  };
  if (!_Pick<1, 2, 3, 4>(c.alpha, [&](auto A) { _Pick<1, 2>(c.blend, [&](auto B) { run(B, A); }); }))
    c.ModesUnsupported(__LINE__);
  return 0;
}

int _CompositeRGBA8(_Composite &c)
{
  const int blend = c.blend;
  if (blend < 1 || blend > 6 || blend == 4) {
    _YpImplementMe("YpImage_Composite", Y_FILE_NAME, __LINE__, "  ", " PBlendMode %d\n", blend);
    return 0;
  }
  const bool hasAlpha = YpImage_HasAlpha(c.source), over = blend <= 3;
  const int lastAlpha = over && hasAlpha ? 6 : 4;
  if (c.alpha < 1 || c.alpha > lastAlpha) {
    c.ModesUnsupported(__LINE__);
    return 0;
  }
  if (over && hasAlpha) {
    auto convert = [](YpImage *s, YpImage *t) {
      YpImage_CreatePixelFormat(s, t, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 0, 0);
    };
    _Pick<1, 2, 3>(blend, [&](auto B) {
      _Pick<1, 2, 3, 4, 5, 6>(c.alpha, [&](auto A) {
        _PasteCA<4>(c.source, c.background, c.destination, c.r, {_YpRGBA8, _YpRGBX8}, convert,
                 _YpRGBA8, _YpRGBA8, _K<_RGBA8<decltype(B)::value, decltype(A)::value>>{});
      });
    });
    return 0;
  }
  _Pick<1, 2, 3, 4>(c.alpha, [&](auto A) {
    constexpr int alpha = decltype(A)::value;
    if (hasAlpha)
      _Pick<5, 6>(blend, [&](auto B) {
        c.Run<4>({_YpRGBA8, _YpRGBX8}, _ToRGBA8, _YpRGBA8, _YpRGBA8, _K<_RGBA8<decltype(B)::value, alpha>>{});
      });
    else if (over)
      c.Run<4>({_YpRGBA8, _YpRGBX8}, _ToRGBA8, _YpRGBA8, _YpRGBA8, _K<_RGBA8Opaque<false, alpha>>{});
    else
      c.Run<4>({_YpRGBA8, _YpRGBX8}, _ToRGBA8, _YpRGBA8, _YpRGBA8, _K<_RGBA8Opaque<true, alpha>>{});
  });
  return 0;
}

int _CompositeRGBf32(_Composite &c)
{
  if (c.blend != YpBLEND_OVER) {
    c.FormatsUnsupported(__LINE__);
    return 0;
  }
  // The converter leaves an RGBAf32 source as it is: its colour is read
  // from there.
  c.Run<12, 16>({_YpRGBf32}, [](YpImage *s, YpImage *t) { YpImage_CreateRGBf32(s, t, 0, 0, nullptr); },
            _YpRGBf32, _YpRGBf32,
            [](const uint8_t *S, const uint8_t *, uint8_t *D) { memcpy(D, S, 12); }, {_YpRGBAf32});
  return 0;
}

int _CompositeRGBX8(_Composite &c)
{
  if (!_Pick<1, 2>(c.blend, [&](auto B) {
        c.Run<4>({_YpRGBA8, _YpRGBX8}, _ToRGBA8, _YpRGBA8, _YpRGBX8, _K<_RGBX8<decltype(B)::value>>{});
      }))
    c.FormatsAndBlendUnsupported(__LINE__);
  return 0;
}

int _CompositeGray8(_Composite &c)
{
  if (c.blend != YpBLEND_GRAY_COVERAGE) {
    c.FormatsAndBlendUnsupported(__LINE__);
    return 0;
  }
  c.Run<1>({_YpGRAY8}, [](YpImage *s, YpImage *t) { YpImage_CreateGray8(s, t, 0, 0, nullptr); },
           _YpGRAY8, _YpGRAY8, _K<_Gray8>{});
  return 0;
}

} // namespace

// --- Paste and blend ----------------------------------------------------------

int YpImage_Paste(YpImage *source, YpImage *background, YpImage *target, int64_t sourceX,
                  int64_t sourceY, int64_t destinationX, int64_t destinationY, int64_t width,
                  int64_t height)
{
  if (!source || !background || !target)
    return YRES_NO_DATA;
  _Rect r{sourceX, sourceY, destinationX, destinationY, width, height};
  if (!_Clip(r, source, background))
    return YRES_CLIPPED;

  const _PasteFormat *chosen = nullptr;
  for (const _PasteFormat &f : _PasteFormats)
    if (_YpOps_Find(background, f.format)) {
      chosen = &f;
      break;
    }
  if (!chosen) {
    printf("%s() %s:%d %sIMPLEMENT ME %s%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           _YpImage_FormatsText(background).c_str(), YCodeNormal);
    fflush(stdout);
    return 0;
  }
  const _YpGeometricFormat &format = chosen->format;
  if (source == target && target != background &&
      (target->Width != background->Width || target->Height != background->Height))
    return YRES_INCOMPATIBLE_DATA;

  _Source src;
  YpPixelBuffer *from =
      _Is8Bit4(format) ? src.Find(source, {_YpRGBA8, _YpRGBX8}, true, chosen->convert, _YpRGBA8)
                       : src.Find(source, {format}, true, chosen->convert, format);
  if (!from) {
    const int32_t defaultChannels = format.pixelType == YpPIXEL_RGBA  ? 4
                                    : format.pixelType == YpPIXEL_RGB ? 3
                                                                      : 1;
    YpPixelFormat f{format.pixelType, format.channels ? format.channels : defaultChannels,
                    format.componentType};
    char text[64];
    printf("%s() %s:%d %sYpImage_Create%s%s failed [%s]\n", __func__, Y_FILE_NAME, __LINE__,
           YCodeYellow, chosen->name, YCodeNormal, YpPixelFormat_ToString(&f, text));
    fflush(stdout);
    return 0;
  }

  int result;
  YpPixelBuffer *to = _PasteTarget(background, target, format, &result);
  if (!to || r.w <= 0 || r.h <= 0)
    return r.w > 0 && r.h > 0 ? result : YRES_SUCCESS;
  if (!from->Data)
    return YRES_SUCCESS;
  _CopyRows(r, from, to);
  to->ChangeCounter++;
  return YRES_SUCCESS;
}

int YpImage_sBlend(YpImage *source, YpImage *background, YpImage *target, int64_t sourceX,
                   int64_t sourceY, int64_t destinationX, int64_t destinationY, int64_t width,
                   int64_t height, float factor)
{
  if (!source || !background || !target)
    return YRES_NO_DATA;
  _Rect r{sourceX, sourceY, destinationX, destinationY, width, height};
  if (!_Clip(r, source, background))
    return YRES_CLIPPED;
  const _YpGeometricFormat *format = _YpOps_Find(background, _YpRGBA8)   ? &_YpRGBA8
                                     : _YpOps_Find(background, _YpRGBX8) ? &_YpRGBX8
                                                                          : nullptr;
  if (!format) {
    _YpOps_Unsupported(__func__, Y_FILE_NAME, __LINE__, " ", background);
    return 1;
  }
  if (source == target && target != background &&
      (target->Width != background->Width || target->Height != background->Height))
    return YRES_INCOMPATIBLE_DATA;
  _Source src;
  YpPixelBuffer *from = src.Find(source, {_YpRGBA8, _YpRGBX8}, true, _ToRGBA8, _YpRGBA8);
  if (!from || !from->Data) {
    _Y_Diag(__func__, Y_FILE_NAME, __LINE__, YCodeYellow, "YpImage_CreateRGBA8 failed");
    return 0;
  }
  int result;
  YpPixelBuffer *to = _PasteTarget(background, target, *format, &result);
  YpPixelBuffer *under = background == target ? to : _YpOps_Find(background, *format);
  if (!to || !under || !under->Data)
    return r.w > 0 && r.h > 0 ? result : 1;

  // k = factor x 256, kept to 0..256 so that every byte stays a mix.
  const uint32_t k = (uint32_t)std::clamp<int64_t>(_YpTrunc<int64_t>(factor * 256.0), 0, 256);
  _EachPixel<4>(r, from, under, to, [k](const uint8_t *S, const uint8_t *B, uint8_t *T) {
    uint8_t out[4];
    for (int n = 0; n < 3; n++)
      out[n] = (uint8_t)((S[n] * k + B[n] * (256 - k)) >> 8);
    out[3] = (uint8_t)_Min255((uint32_t)S[3] + B[3]);
    memcpy(T, out, 4);
  });
  to->ChangeCounter++;
  return 1;
}

// --- Mask painters ------------------------------------------------------------

int YpImage_Gray8Paste(YpImage *mask, YpImage *destination, int mode, int64_t maskX, int64_t maskY,
                       int64_t destinationX, int64_t destinationY, int64_t width, int64_t height)
{
  if (!mask || !destination)
    return YRES_NO_DATA;
  _Rect r{maskX, maskY, destinationX, destinationY, width, height};
  if (!_Clip(r, mask, destination))
    return YRES_CLIPPED;
  YpPixelBuffer *to = _YpOps_Find(destination, _YpRGBA8), *from = _YpOps_Find(mask, _YpGRAY8);
  if (!to || !to->Data || !from || !from->Data || mode < 1 || mode > 3)
    return 0;
  auto paint = [&](auto M) {
    _EachPixel<4, 1>(r, from, to, to, [](const uint8_t *m, const uint8_t *, uint8_t *d) {
      constexpr int mode = decltype(M)::value;
      const uint8_t v = mode == 1 ? 0 : mode == 2 ? 255 : *m;
      d[0] = d[1] = d[2] = v;
      d[3] = *m;
    });
  };
  _Pick<1, 2, 3>(mode, paint);
  to->ChangeCounter++;
  return 0;
}

int YpImage_Gray8PasteRGBAiColor(YpImage *mask, YpImage *destination, const YcRGBAiColor *color,
                                 int64_t maskX, int64_t maskY, int64_t destinationX,
                                 int64_t destinationY, int64_t width, int64_t height, int mode)
{
  if (!mask || !destination || !color)
    return YRES_NO_DATA;
  _Rect r{maskX, maskY, destinationX, destinationY, width, height};
  if (!_Clip(r, mask, destination))
    return YRES_CLIPPED;
  YpPixelBuffer *to = _YpOps_Find(destination, _YpRGBA8);
  if (to && to->Data && _PaintByMode(mode, r, mask, to, _High(color)))
    to->ChangeCounter++;
  return 0;
}

int YpImage_Gray8PasteClipRGBAiColor(YpImage *mask, YpImage *destination, YpImage *target,
                                     const YcRGBAiColor *color, int64_t maskX, int64_t maskY,
                                     int64_t destinationX, int64_t destinationY, int64_t width,
                                     int64_t height, int64_t clipX, int64_t clipY,
                                     int64_t clipWidth, int64_t clipHeight, YpBlendMode blendMode,
                                     YpAlphaMode alphaMode)
{
  if (!mask || !destination || !target || !color)
    return YRES_NO_DATA;
  _Rect r{maskX, maskY, destinationX, destinationY, width, height};
  if (!_ClipInside(r, mask, target, clipX, clipY, clipWidth, clipHeight))
    return YRES_CLIPPED;
  YpPixelBuffer *to = _YpOps_Find(target, _YpRGBA8);
  if (!to)
    return 0;
  if (destination != target) {
    YDiagImplementMe();
    return 0;
  }
  if (blendMode > 6 || !to->Data)
    return 0;
  const _Color8 c = _High(color);
  if (blendMode == YpBLEND_OVER) {
    if (alphaMode != YpALPHA_UNION && alphaMode != YpALPHA_DST_OUT) {
      _Y_Diag("_PasteCA", Y_FILE_NAME, __LINE__, YCodeYellow, "IMPLEMENT ME");
      return 0;
    }
    auto convert = [](YpImage *s, YpImage *t) {
      YpImage_CreatePixelFormat(s, t, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0, 0);
    };
    auto run = [&](auto A) {
      _PasteCA<4, 1>(mask, target, target, r, {_YpGRAY8, _YpRGBX8}, convert, _YpRGBA8, _YpRGBA8,
                     _CoverageKernel<decltype(A)::value>{c}, {_YpRGBA8});
    };
    _Pick<YpALPHA_UNION, YpALPHA_DST_OUT>(alphaMode, run);
    return 0;
  }
  if (blendMode == YpBLEND_OVER_PREMULTIPLIED) {
    YDiagImplementMe();
    _ThroughMask(r, mask, to, _Painter<_OverPremultiplied>{c});
    to->ChangeCounter++;
    return 0;
  }
  if (_PaintByMode(blendMode, r, mask, to, c))
    to->ChangeCounter++;
  return 0;
}

namespace {

// Sets the pixels under set bits to the colour, opaque.
void _PaintBits(const _Rect &r, const uint8_t *bits, int32_t bytesPerRow, YpPixelBuffer *to,
                const YcRGBAiColor *color)
{
  const _Color8 c = _High(color);
  const uint8_t pixel[4] = {(uint8_t)c.r, (uint8_t)c.g, (uint8_t)c.b, 255};
  for (int64_t j = 0; j < r.h; j++) {
    const uint8_t *row = bits + (r.sy + j) * (int64_t)bytesPerRow;
    uint8_t *d = _YpPixelAt(to, r.dx, r.dy + j);
    for (int64_t i = 0, x = r.sx; i < r.w; i++, x++, d += 4)
      if (row[x >> 3] & (0x80 >> (x & 7)))
        memcpy(d, pixel, 4);
  }
  to->ChangeCounter++;
}

} // namespace

int YpImage_BitmapPasteRGBAiColor(YpImage *size, const uint8_t *bits, int32_t bytesPerRow,
                                  YpImage *destination, const YcRGBAiColor *color, int64_t bitmapX,
                                  int64_t bitmapY, int64_t destinationX, int64_t destinationY,
                                  int64_t width, int64_t height)
{
  if (!size || !destination || !color)
    return YRES_NO_DATA;
  _Rect r{bitmapX, bitmapY, destinationX, destinationY, width, height};
  if (!_Clip(r, size, destination))
    return YRES_CLIPPED;
  YpPixelBuffer *to = _YpOps_Find(destination, _YpRGBA8);
  if (bits && to && to->Data)
    _PaintBits(r, bits, bytesPerRow, to, color);
  return 0;
}

int YpImage_BitmapPasteClipRGBAiColor(YpImage *size, const uint8_t *bits, int32_t bytesPerRow,
                                      YpImage *destination, const YcRGBAiColor *color,
                                      int64_t bitmapX, int64_t bitmapY, int64_t destinationX,
                                      int64_t destinationY, int64_t width, int64_t height,
                                      int64_t clipX, int64_t clipY, int64_t clipWidth,
                                      int64_t clipHeight)
{
  if (!size || !destination || !color)
    return YRES_NO_DATA;
  _Rect r{bitmapX, bitmapY, destinationX, destinationY, width, height};
  if (!_ClipInside(r, size, destination, clipX, clipY, clipWidth, clipHeight))
    return YRES_CLIPPED;
  YpPixelBuffer *to = _YpOps_Find(destination, _YpRGBA8);
  if (bits && to && to->Data)
    _PaintBits(r, bits, bytesPerRow, to, color);
  return 0;
}

// --- Composite ------------------------------------------------------------------

int YpImage_Composite(YpImage *source, YpImage *background, YpImage *destination, int64_t sourceX,
                      int64_t sourceY, int64_t destinationX, int64_t destinationY, int64_t width,
                      int64_t height, YpBlendMode blendMode, YpAlphaMode alphaMode)
{
  if (!source || !background || !destination)
    return YRES_NO_DATA;
  _Composite c{source, background, destination,
               {sourceX, sourceY, destinationX, destinationY, width, height}, blendMode, alphaMode};
  if (!_Clip(c.r, source, background))
    return YRES_CLIPPED;
  // Written at the background's coordinates: never past the destination's
  // own size.
  c.r.w = std::min(c.r.w, destination->Width - c.r.dx);
  c.r.h = std::min(c.r.h, destination->Height - c.r.dy);

  int working = _WorkNone;
  for (int i = 0; i < _WorkNone && working == _WorkNone; i++)
    if (_YpOps_Find(background, _WorkingFormats[i]))
      working = i;
  switch (working) {
  case _WorkRGBAf32: return _CompositeRGBAf32(c);
  case _WorkRGBAu16: return _CompositeRGBAu16(c);
  case _WorkRGBA8: return _CompositeRGBA8(c);
  case _WorkRGBf32: return _CompositeRGBf32(c);
  case _WorkRGBX8: return _CompositeRGBX8(c);
  case _WorkGray8: return _CompositeGray8(c);
  default: c.FormatsUnsupported(__LINE__); return 0;
  }
}
