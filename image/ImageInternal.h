// Helpers shared by the image library's own sources; not a public header.
#ifndef YIMAGE_IMAGEINTERNAL_H
#define YIMAGE_IMAGEINTERNAL_H

#include "yimage/Image.h"

#include "ycore/Resource.h"
#include "ycore/ThreadJobs.h"

#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

// Initialises an object that lives in the caller's storage: a cleared header
// marked static (never freed), the class, then its Init (root classes only).
inline void _YpStaticObjectInit(YObject *header, YClass *cls)
{
  *header = YObject{};
  header->Flags = YOBJECT_STATIC;
  header->Class = cls;
  cls->Init(header);
}

// Loops compiled a second time for 256-bit vector instructions (AVX2 with
// FMA), taken when the processor has them: _YP_WIDE marks such a copy and
// _YpWide() tells whether it may run. Elsewhere there is only the one copy.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define _YP_WIDE __attribute__((target("avx2,fma")))
inline bool _YpWide()
{
  static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return wide;
}
#else
#define _YP_WIDE
inline bool _YpWide() { return false; }
#endif

// Pictures of at least this many pixels are worked on by rows on worker
// threads (_YpRunRows): below it, starting the threads costs more than
// they save.
constexpr int64_t _YpThreadedPixels = 1 << 20;

// Runs work(from, to) over the rows 0 to height - 1, each row exactly once:
// on worker threads (one per processor) that claim chunk rows at a time
// when the picture has at least _YpThreadedPixels pixels of width columns,
// else on the calling thread. work must be callable from several threads
// at once on disjoint rows.
inline void _YpRunRows(int64_t width, int64_t height, int64_t chunk, const YThreadChunkFunc &work)
{
  _YThreads_ForEachChunk(height, chunk, work, width * height < _YpThreadedPixels ? 1 : 0);
}

// The image's pixel buffers as a range.
inline std::span<YpPixelBuffer *> _YpBuffers(const YpImage *image)
{
  if (!image->PixelBuffers || image->PixelBuffers_Count <= 0)
    return {};
  return {image->PixelBuffers, (size_t)image->PixelBuffers_Count};
}

// Bytes per row for a width: width x bytes per pixel rounded up to the
// alignment; -1 when that does not fit in 64 bits or the width is negative.
int64_t _YpRowBytes(int64_t width, int64_t bytesPerPixel, uint16_t alignment);

// New pixel memory of rowBytes x height bytes, zero-filled when asked. Null
// for an empty or unrepresentable size; *failed tells a failure from an
// empty size. A large block may be the one _YpPixelsFree kept last.
uint8_t *_YpPixelsAlloc(int64_t rowBytes, int64_t height, bool zero, bool *failed);
// Lets pixel memory of malloc's go: the last large block (up to 1 GiB) is
// kept for the next _YpPixelsAlloc of about its size, the one kept before it
// released.
void _YpPixelsFree(void *data);
// Releases the kept block (at library stop).
void _YpPixelsRelease();

// Releases the buffer's pixel memory when it owns it; the pointer is cleared.
void _YpPixelBuffer_DropPixels(YpPixelBuffer *buffer);

// A new buffer object of a format (not in any list), or null.
YpPixelBuffer *_YpPixelBuffer_New(int32_t pixelType, int32_t channels, int32_t componentType,
                                  int32_t bytesPerPixel);

// Appends a buffer to the image's list, taking a reference; false when
// memory runs out.
bool _YpImage_AppendBuffer(YpImage *image, YpPixelBuffer *buffer);

// Removes and releases every buffer of the image other than keep.
void _YpImage_KeepOnlyBuffer(YpImage *image, const YpPixelBuffer *keep);

// The first buffer of a format (all three fields; -1 channels with a
// spectral type: any band count), or null.
YpPixelBuffer *_YpImage_FindBuffer(const YpImage *image, int32_t pixelType, int32_t channels,
                                   int32_t componentType);

// Copies the pixels of width x height into another buffer of the same pixel
// size, row by row at each buffer's own bytes per row.
void _YpPixelBuffer_CopyRows(YpPixelBuffer *destination, const YpPixelBuffer *source,
                             int64_t width, int64_t height);

// Writes a format's text at end and returns the new end: the format form
// ("16" for INT16, "?" for other component types) or the buffer form
// ("i16", nothing, and SPECTRALA as SPECTRAL%dA).
char *_YpFormatWrite(const YpPixelFormat *format, char *end, bool bufferForm);

// Pixel (x, y) of a buffer, at the buffer's own bytes per row.
inline uint8_t *_YpPixelAt(const YpPixelBuffer *buffer, int64_t x, int64_t y)
{
  return buffer->Data + y * buffer->BytesPerRow + x * buffer->BytesPerPixel;
}

// The image's first buffer of a format, or null.
inline YpPixelBuffer *_YpImage_FindFormat(const YpImage *image, const YpPixelFormat &format)
{
  return _YpImage_FindBuffer(image, format.PixelType, format.Channels, format.ComponentType);
}

// The first of the formats that the image holds with pixel memory, and its
// index in the list of formats; null when none is there.
YpPixelBuffer *_YpImage_FirstWithPixels(const YpImage *image, std::span<const YpPixelFormat> formats,
                                        size_t *index);

// The image's formats text (YpImage_PixelFormatsToString) of any length.
std::string _YpImage_FormatsText(const YpImage *image);

// Float luma, in double precision, blue term added last, rounded to float.
inline double _YpLumaD(double r, double g, double b)
{
  return 0.072169 * b + (0.71516 * g + 0.212671 * r);
}
inline float _YpLuma(double r, double g, double b)
{
  return (float)_YpLumaD(r, g, b);
}
// Integer lumas before their shift: 16-bit weights sum to 8192, 8-bit to 256.
inline uint32_t _YpLuma16(uint32_t r, uint32_t g, uint32_t b)
{
  return 1742 * r + 5859 * g + 591 * b;
}
inline uint32_t _YpLuma8(uint32_t r, uint32_t g, uint32_t b)
{
  return 54 * r + 183 * g + 19 * b;
}

// A double truncated toward zero into T, saturated at T's limits; NaN gives 0.
template <typename T> T _YpTrunc(double v)
{
  if (!(v == v))
    return 0;
  if (v <= (double)std::numeric_limits<T>::lowest())
    return std::numeric_limits<T>::lowest();
  if (v >= (double)std::numeric_limits<T>::max())
    return std::numeric_limits<T>::max();
  return (T)v;
}

// A float truncated toward zero into an unsigned integer type, clamped to
// its range; NaN gives 0. Two selects, so that loops of it become vector
// code.
template <typename T> inline T _YpTruncF(float v)
{
  constexpr float top = (float)std::numeric_limits<T>::max();
  const float c = v > 0.0f ? v : 0.0f;
  return (T)(c < top ? c : top);
}

// One component of a value v (0 to 65535) in a component type: 8-bit types
// take the high byte, 16-bit types the value, floats v / 65535; the signed
// types keep the same fraction of their positive range.
void _YpPutComponent(uint8_t *at, int32_t componentType, int32_t v);

// Writes count copies of a pixel from at on.
void _YpFillPixels(uint8_t *at, int64_t count, const std::vector<uint8_t> &pixel);

// The line of an operation that does not serve any of the image's formats:
// "func() file:line IMPLEMENT ME", the gap and the formats in brackets.
inline void _YpOps_Unsupported(const char *func, const char *file, int line, const char *gap,
                               const YpImage *image)
{
  printf("%s() %s:%d IMPLEMENT ME%s[%s]\n", func, file, line, gap,
         _YpImage_FormatsText(image).c_str());
  fflush(stdout);
}

// An unfinished path: "func() file:line" and gap, "IMPLEMENT ME" in yellow,
// then the formatted tail; standard output, flushed.
void _YpImplementMe(const char *func, const char *file, int line, const char *gap,
                    const char *tail, ...) __attribute__((format(printf, 5, 6)));
#define _YP_IMPLEMENT_ME(gap, ...) _YpImplementMe(__func__, Y_FILE_NAME, __LINE__, gap, __VA_ARGS__)

// Releases every component of the image (class Free, then the record) and
// the list; returns how many there were.
int64_t _YpImage_FreeComponents(YpImage *image);

// Registers the "SubImages" class into YpSubImagesInfo_class.
struct YpImageComponentClass *_YpSubImagesInfo_ClassRegister();

// A new generic file icon (reference count 1) over the built-in picture.
YpImage *_YpIcon_FileImageNew();

#endif
