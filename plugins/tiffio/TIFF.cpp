// TIFF reading and writing on libtiff, from and to memory.
#include "TIFF.h"

#include "TIFFStrips.h"

#include "../common/ImageIO.h"

#include "ycore/Half.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <type_traits>
#include <vector>

#include <tiffio.h>

namespace {

// Bytes of samples per strip, and per batch of strips encoded at once.
constexpr uint64_t _StripBytes = 64 << 10, _BatchBytes = 32 << 20;

// Sample encodings and the component types they load into, for both
// directions. Signed integers are read only: they load shifted by half the
// range (-128 becomes 0, 127 becomes 255), so their order is kept.
struct _Sample {
  uint16_t Format;
  uint16_t Bits;
  int32_t ComponentType;
  bool Signed;
};
constexpr _Sample _Samples[] = {
    {SAMPLEFORMAT_UINT, 8, YRESTYPE_UINT8, false},
    {SAMPLEFORMAT_UINT, 16, YRESTYPE_UINT16, false},
    {SAMPLEFORMAT_IEEEFP, 16, YRESTYPE_FLOAT16, false},
    {SAMPLEFORMAT_IEEEFP, 32, YRESTYPE_FLOAT32, false},
    {SAMPLEFORMAT_INT, 8, YRESTYPE_UINT8, true},
    {SAMPLEFORMAT_INT, 16, YRESTYPE_UINT16, true},
};

// Colour layouts: the photometric value, the pixel type without and with an
// alpha sample and the colour sample count.
struct _Layout {
  uint16_t Photometric;
  int32_t PixelType, AlphaType;
  int Colors;
};
constexpr _Layout _Layouts[] = {
    {PHOTOMETRIC_MINISBLACK, YpPIXEL_GRAY, YpPIXEL_GRAYA, 1},
    {PHOTOMETRIC_RGB, YpPIXEL_RGB, YpPIXEL_RGBA, 3},
    // Inks, turned into RGB(A) of the same depth on load; never written.
    {PHOTOMETRIC_SEPARATED, YpPIXEL_RGB, YpPIXEL_RGBA, 4},
};
// Palette pictures, 8-bit indices with a colour map; written only (they load
// through libtiff's rendering).
constexpr _Layout _PaletteLayout = {PHOTOMETRIC_PALETTE, YpPIXEL_COLORINDEX, YpPIXEL_NONE, 1};
constexpr int _MapColors = 256;

const _Sample *_SampleOf(uint16_t format, uint16_t bits)
{
  for (const _Sample &s : _Samples)
    if (s.Format == format && s.Bits == bits)
      return &s;
  return nullptr;
}

// A file in memory being read, or the sink a writer fills.
struct _Stream {
  const uint8_t *Data;
  size_t Size;
  ImageIO_Sink *Out;
  uint64_t Position;

  uint64_t Length() const { return Out ? Out->Length() : Size; }
};

tmsize_t _ReadProc(thandle_t handle, void *buffer, tmsize_t count)
{
  _Stream *s = (_Stream *)handle;
  if (count < 0 || s->Position >= s->Length())
    return 0;
  uint64_t n = std::min<uint64_t>((uint64_t)count, s->Length() - s->Position);
  if (s->Out) {
    s->Out->Seek(s->Position);
    n = s->Out->Read(buffer, (size_t)n);
  } else {
    memcpy(buffer, s->Data + s->Position, n);
  }
  s->Position += n;
  return (tmsize_t)n;
}

tmsize_t _WriteProc(thandle_t handle, void *buffer, tmsize_t count)
{
  _Stream *s = (_Stream *)handle;
  if (!s->Out || count < 0 || !s->Out->Seek(s->Position) ||
      !s->Out->Write(buffer, (size_t)count))
    return -1;
  s->Position += (uint64_t)count;
  return count;
}

toff_t _SeekProc(thandle_t handle, toff_t offset, int whence)
{
  _Stream *s = (_Stream *)handle;
  uint64_t base = whence == SEEK_CUR ? s->Position : whence == SEEK_END ? s->Length() : 0;
  uint64_t target = base + offset; // offsets before the base arrive as wrapped values
  if (target > (uint64_t)INT64_MAX)
    return (toff_t)-1;
  s->Position = target;
  return target;
}

int _CloseProc(thandle_t)
{
  return 0;
}

toff_t _SizeProc(thandle_t handle)
{
  return ((_Stream *)handle)->Length();
}

// A file being read is mapped as it stands: libtiff then reads strips in place.
int _MapProc(thandle_t handle, void **base, toff_t *size)
{
  _Stream *s = (_Stream *)handle;
  if (s->Out)
    return 0;
  *base = (void *)s->Data;
  *size = s->Size;
  return 1;
}

void _UnmapProc(thandle_t, void *, toff_t) {}

// libtiff reports through the result; nothing is printed.
int _OnError(TIFF *, void *failed, const char *, const char *, va_list)
{
  *(bool *)failed = true;
  return 1;
}

int _OnWarning(TIFF *, void *, const char *, const char *, va_list)
{
  return 1;
}

TIFF *_Open(_Stream *stream, const char *mode, bool *failed)
{
  TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
  if (!options)
    return nullptr;
  // libtiff's own blocks (strips, tag arrays) stay within the load limit,
  // which is never set so low that directories could not be read.
  int64_t limit = std::max<int64_t>(ImageIO_MaxPixelBytes, (int64_t)1 << 24);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, (tmsize_t)std::min<int64_t>(limit, PTRDIFF_MAX));
  TIFFOpenOptionsSetErrorHandlerExtR(options, _OnError, failed);
  TIFFOpenOptionsSetWarningHandlerExtR(options, _OnWarning, nullptr);
  TIFF *tiff = TIFFClientOpenExt("memory", mode, stream, _ReadProc, _WriteProc, _SeekProc,
                                 _CloseProc, _SizeProc, _MapProc, _UnmapProc, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

// What the first picture of a file holds.
struct _Picture {
  uint32_t Width, Height;
  uint16_t SamplesPerPixel, Planar;
  uint16_t Orientation;   // 1 to 8 as in the tag
  bool Associated;        // the first extra sample is premultiplied alpha
  const _Sample *Sample;  // null when the samples are not ones we load directly
  const _Layout *Layout;  // likewise for the colour layout
};

_Picture _Describe(TIFF *tiff)
{
  _Picture p = {};
  uint16_t bits = 1, format = SAMPLEFORMAT_UINT, photometric = 0xFFFF;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &p.Width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &p.Height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &p.SamplesPerPixel);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &p.Planar);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &p.Orientation);
  uint16_t extras = 0, *kinds = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extras, &kinds) && extras > 0 && kinds)
    p.Associated = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
  uint16_t inks = INKSET_CMYK;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
  p.Sample = _SampleOf(format, bits);
  for (const _Layout &l : _Layouts)
    if (l.Photometric == photometric && p.SamplesPerPixel >= l.Colors)
      p.Layout = &l;
  // Inks are read directly only as CMYK in integers; other ink sets and
  // encodings go through libtiff's rendering.
  if (p.Layout && p.Layout->Photometric == PHOTOMETRIC_SEPARATED &&
      (inks != INKSET_CMYK || !p.Sample || p.Sample->Format != SAMPLEFORMAT_UINT))
    p.Layout = nullptr;
  return p;
}

// One sample into the buffer: as it is, or a half float widened to a float.
void _CopySample(const uint8_t *from, uint8_t *to, int bytes, bool widen)
{
  if (!widen) {
    memcpy(to, from, bytes);
    return;
  }
  uint16_t half;
  float value;
  memcpy(&half, from, 2);
  Y_Float16ToFloat32(half, &value);
  memcpy(to, &value, 4);
}

// Reads the strips or tiles of a picture of a directly loaded format into the
// buffer: the colour samples and the first extra sample when the buffer has
// room for one; further extra samples are skipped.
int _ReadBlocks(TIFF *tiff, const _Picture &p, YpPixelBuffer *buffer)
{
  bool tiled = TIFFIsTiled(tiff), planar = p.Planar == PLANARCONFIG_SEPARATE;
  uint32_t blockWidth = p.Width, blockHeight = 0;
  if (tiled) {
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &blockWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &blockHeight);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &blockHeight);
    blockHeight = std::min(blockHeight, p.Height);
  }
  if (blockWidth == 0 || blockHeight == 0)
    return YRES_FILE_CORRUPTED;

  int sampleBytes = p.Sample->Bits / 8, channels = buffer->Format.Channels;
  int componentBytes = ImageIO_ComponentBytes(buffer->Format.ComponentType);
  bool widen = componentBytes != sampleBytes;
  int blockSamples = planar ? 1 : p.SamplesPerPixel;
  tmsize_t libSize = tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
  uint64_t blockRow = (uint64_t)blockWidth * blockSamples * sampleBytes;
  uint64_t size = std::max<uint64_t>(blockRow * blockHeight, libSize > 0 ? libSize : 0);
  if (libSize <= 0 || blockRow * blockHeight / blockHeight != blockRow)
    return YRES_FILE_CORRUPTED;
  if (size > (uint64_t)ImageIO_MaxPixelBytes)
    return YRES_TOO_LARGE;
  uint8_t *block = (uint8_t *)malloc(size);
  if (!block)
    return YRES_NO_MEMORY;

  int result = YRES_SUCCESS;
  size_t pixelBytes = (size_t)buffer->BytesPerPixel;
  int planes = planar ? std::min<int>(p.SamplesPerPixel, channels) : 1;
  for (int plane = 0; plane < planes && result == YRES_SUCCESS; plane++)
    for (uint32_t by = 0; by < p.Height && result == YRES_SUCCESS; by += blockHeight)
      for (uint32_t bx = 0; bx < p.Width; bx += blockWidth) {
        tmsize_t got = tiled ? TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, bx, by, 0, plane),
                                                   block, libSize)
                             : TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, by, plane),
                                                    block, libSize);
        if (got < 0) {
          result = YRES_FILE_CORRUPTED;
          break;
        }
        uint32_t rows = std::min(blockHeight, p.Height - by), cols = std::min(blockWidth, p.Width - bx);
        for (uint32_t r = 0; r < rows; r++) {
          const uint8_t *from = block + r * blockRow;
          uint8_t *to = ImageIO_Row(buffer, by + r) + bx * pixelBytes;
          if (!planar && !widen && blockSamples == channels) {
            memcpy(to, from, cols * pixelBytes);
            continue;
          }
          int copied = planar ? 1 : channels, first = planar ? plane : 0;
          for (uint32_t x = 0; x < cols; x++)
            for (int i = 0; i < copied; i++)
              _CopySample(from + ((size_t)x * blockSamples + i) * sampleBytes,
                          to + x * pixelBytes + (size_t)(first + i) * componentBytes, sampleBytes,
                          widen);
        }
      }
  free(block);
  return result;
}

// Colour samples divided by alpha, for premultiplied pixels; a colour under
// zero alpha is black.
template <typename T> void _Unpremultiply(YpPixelBuffer *buffer, int64_t width, int64_t height,
                                          int colors)
{
  int n = buffer->Format.Channels;
  for (int64_t y = 0; y < height; y++) {
    T *p = (T *)ImageIO_Row(buffer, y);
    for (int64_t x = 0; x < width; x++, p += n) {
      T a = p[colors];
      for (int c = 0; c < colors; c++) {
        if constexpr (std::is_floating_point_v<T>) {
          p[c] = a != 0 ? p[c] / a : 0;
        } else {
          constexpr uint32_t one = (T)~(T)0;
          p[c] = a ? (T)std::min<uint32_t>(one, ((uint32_t)p[c] * one + a / 2) / a) : 0;
        }
      }
    }
  }
}

void _UnpremultiplyBuffer(YpPixelBuffer *buffer, int64_t width, int64_t height, int colors)
{
  switch (buffer->Format.ComponentType) {
  case YRESTYPE_UINT8: _Unpremultiply<uint8_t>(buffer, width, height, colors); break;
  case YRESTYPE_UINT16: _Unpremultiply<uint16_t>(buffer, width, height, colors); break;
  case YRESTYPE_FLOAT32: _Unpremultiply<float>(buffer, width, height, colors); break;
  case YRESTYPE_FLOAT16: {
    // Through floats, a row at a time.
    int n = buffer->Format.Channels;
    std::vector<float> row((size_t)width * n);
    YpPixelBuffer floats = *buffer;
    floats.Format.ComponentType = YRESTYPE_FLOAT32;
    floats.BytesPerPixel = n * 4;
    floats.BytesPerRow = (int64_t)row.size() * 4;
    floats.Data = (uint8_t *)row.data();
    for (int64_t y = 0; y < height; y++) {
      uint16_t *halves = (uint16_t *)ImageIO_Row(buffer, y);
      for (size_t i = 0; i < row.size(); i++)
        Y_Float16ToFloat32(halves[i], &row[i]);
      _Unpremultiply<float>(&floats, width, 1, colors);
      for (size_t i = 0; i < row.size(); i++)
        halves[i] = Y_Float32ToFloat16(&row[i]);
    }
    break;
  }
  default: break;
  }
}

// Signed samples as unsigned ones of the same order: the sign bit flipped
// adds half the range.
void _Unsign(YpPixelBuffer *buffer, int64_t width, int64_t height)
{
  bool wide = buffer->Format.ComponentType == YRESTYPE_UINT16;
  int64_t samples = width * buffer->Format.Channels;
  for (int64_t y = 0; y < height; y++) {
    uint8_t *row = ImageIO_Row(buffer, y);
    for (int64_t i = 0; i < samples; i++)
      if (wide)
        ((uint16_t *)row)[i] ^= 0x8000;
      else
        row[i] ^= 0x80;
  }
}

// Any other picture through libtiff's RGBA rendering, in the stored order
// (the caller turns it). libtiff premultiplies every alpha it renders, so
// pictures with alpha are divided back.
int _ReadRGBA(TIFF *tiff, const _Picture &p, YpImage *image)
{
  char message[1024];
  TIFFRGBAImage rendering;
  if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&rendering, tiff, 0, message))
    return ImageIO_Refuse(YRES_UNSUPPORTED_FORMAT, "%s", message);
  rendering.req_orientation = p.Orientation;
  YpPixelBuffer *buffer;
  int rc = ImageIO_NewPixels(image, p.Width, p.Height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, &buffer);
  uint32_t *raster = buffer ? (uint32_t *)buffer->Data : nullptr;
  if (rc == YRES_SUCCESS && !TIFFRGBAImageGet(&rendering, raster, p.Width, p.Height))
    rc = YRES_FILE_CORRUPTED;
  bool alpha = rendering.alpha != 0;
  TIFFRGBAImageEnd(&rendering);
  if (rc != YRES_SUCCESS)
    return rc;
  for (uint64_t i = 0, n = (uint64_t)p.Width * p.Height; i < n; i++) {
    uint32_t v = raster[i];
    uint8_t *at = buffer->Data + 4 * i;
    at[0] = (uint8_t)TIFFGetR(v);
    at[1] = (uint8_t)TIFFGetG(v);
    at[2] = (uint8_t)TIFFGetB(v);
    at[3] = (uint8_t)TIFFGetA(v);
  }
  if (alpha)
    _UnpremultiplyBuffer(buffer, p.Width, p.Height, 3);
  return YRES_SUCCESS;
}

// CMYK inks into RGB(A) as libtiff renders them: each colour is the paper
// left by its ink and black, R = (1 - C)(1 - K).
template <typename T> void _InksToRGB(const YpPixelBuffer *inks, YpPixelBuffer *rgb, int64_t width,
                                      int64_t height)
{
  for (int64_t y = 0; y < height; y++)
    ImageIO_InksToRGB((const T *)ImageIO_Row(inks, y), inks->Format.Channels,
                      (T *)ImageIO_Row(rgb, y), rgb->Format.Channels, width, false);
}

// A CMYK picture: its inks (and alpha) read into a block of their own, then
// turned into the image's RGB(A).
int _ReadInks(TIFF *tiff, const _Picture &p, YpImage *image, YpPixelBuffer *rgb)
{
  YpPixelBuffer inks = {};
  inks.Format = {YpPIXEL_NONE, rgb->Format.Channels + 1, rgb->Format.ComponentType};
  inks.BytesPerPixel = inks.Format.Channels * ImageIO_ComponentBytes(inks.Format.ComponentType);
  inks.BytesPerRow = inks.BytesPerPixel * (int64_t)p.Width;
  std::vector<uint8_t> block;
  try {
    block.resize((size_t)(inks.BytesPerRow * p.Height));
  } catch (const std::bad_alloc &) {
    return YRES_NO_MEMORY;
  }
  inks.Data = block.data();
  if (int rc = _ReadBlocks(tiff, p, &inks))
    return rc;
  if (p.Sample->Signed)
    _Unsign(&inks, p.Width, p.Height);
  if (p.Associated && inks.Format.Channels > 4)
    _UnpremultiplyBuffer(&inks, p.Width, p.Height, 4);
  if (inks.Format.ComponentType == YRESTYPE_UINT8)
    _InksToRGB<uint8_t>(&inks, rgb, image->Width, image->Height);
  else
    _InksToRGB<uint16_t>(&inks, rgb, image->Width, image->Height);
  return YRES_SUCCESS;
}

int _Read(TIFF *tiff, const _Picture &p, YpImage *image)
{
  if (!p.Sample || !p.Layout ||
      (p.Planar != PLANARCONFIG_CONTIG && p.Planar != PLANARCONFIG_SEPARATE))
    return _ReadRGBA(tiff, p, image);
  bool alpha = p.SamplesPerPixel > p.Layout->Colors;
  bool inks = p.Layout->Photometric == PHOTOMETRIC_SEPARATED;
  int colors = inks ? 3 : p.Layout->Colors;
  int32_t component = p.Sample->ComponentType;
  if (component == YRESTYPE_FLOAT16 && p.Layout->Photometric == PHOTOMETRIC_MINISBLACK)
    component = YRESTYPE_FLOAT32;
  YpPixelBuffer *buffer;
  if (int rc = ImageIO_NewPixels(image, p.Width, p.Height,
                                 alpha ? p.Layout->AlphaType : p.Layout->PixelType, colors + alpha,
                                 component, &buffer))
    return rc;
  if (inks)
    return _ReadInks(tiff, p, image, buffer);
  if (int rc = _ReadBlocks(tiff, p, buffer))
    return rc;
  if (p.Sample->Signed)
    _Unsign(buffer, p.Width, p.Height);
  if (p.Associated && alpha)
    _UnpremultiplyBuffer(buffer, p.Width, p.Height, colors);
  return YRES_SUCCESS;
}

// The tags that hold the image's creator and comment.
struct _TextTag {
  uint32_t Tag;
  char *YpImage::*Text;
};
constexpr _TextTag _TextTags[] = {{TIFFTAG_SOFTWARE, &YpImage::Creator},
                                  {TIFFTAG_IMAGEDESCRIPTION, &YpImage::Comment}};

// The picture, turned as its orientation says, with its creator and comment.
int _Decode(TIFF *tiff, YpImage *image)
{
  _Picture p = _Describe(tiff);
  if (p.Width == 0 || p.Height == 0)
    return YRES_FILE_CORRUPTED;
  if (int rc = _Read(tiff, p, image))
    return rc;
  for (const _TextTag &t : _TextTags) {
    const char *text = nullptr;
    if (TIFFGetField(tiff, t.Tag, &text) && text)
      if (int rc = ImageIO_SetText(&(image->*t.Text), text, strlen(text)))
        return rc;
  }
  return ImageIO_Orient(image, p.Orientation);
}

int _Encode(TIFF *tiff, const YpImage *image, const YpPixelBuffer *buffer, const _Layout *layout,
            const _Sample *sample, int samples)
{
  bool alpha = samples > layout->Colors, floating = sample->Format == SAMPLEFORMAT_IEEEFP;
  uint32_t width = (uint32_t)image->Width, height = (uint32_t)image->Height;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, (uint16_t)samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, sample->Bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, sample->Format);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout->Photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_PREDICTOR, floating ? PREDICTOR_FLOATINGPOINT : PREDICTOR_HORIZONTAL);
  for (const _TextTag &t : _TextTags)
    if (const char *text = image->*t.Text; text && *text)
      TIFFSetField(tiff, t.Tag, text);
  if (alpha) {
    uint16_t kind = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  if (layout == &_PaletteLayout) {
    // Red, green and blue maps of every index; those past the palette black.
    std::vector<uint16_t> map(3 * _MapColors, 0);
    for (int i = 0; i < image->NumOfPaletteColors; i++) {
      const YcRGBAiColor &c = image->Palette[i];
      map[i] = (uint16_t)std::clamp(c.R, 0, 65535);
      map[_MapColors + i] = (uint16_t)std::clamp(c.G, 0, 65535);
      map[2 * _MapColors + i] = (uint16_t)std::clamp(c.B, 0, 65535);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + _MapColors,
                 map.data() + 2 * _MapColors);
  }
  // Strips of about 64 KiB, encoded on every core a batch at a time and
  // written as they are in order.
  int sampleBytes = sample->Bits / 8;
  TiffIO_StripLayout strip = {(size_t)width * (size_t)samples * (size_t)sampleBytes, samples,
                              sampleBytes, floating};
  uint32_t rowsPerStrip =
      (uint32_t)std::clamp<uint64_t>(_StripBytes / strip.RowBytes, 1, height);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  int64_t strips = ((int64_t)height + rowsPerStrip - 1) / rowsPerStrip;
  int64_t batch = std::max<int64_t>(1, (int64_t)(_BatchBytes / (strip.RowBytes * rowsPerStrip)));
  std::vector<std::vector<uint8_t>> encoded;
  std::vector<uint8_t> rows;
  try {
    encoded.resize((size_t)std::min(batch, strips));
    rows.resize(strip.RowBytes * rowsPerStrip * encoded.size());
  } catch (const std::bad_alloc &) {
    return YRES_NO_MEMORY;
  }
  for (int64_t first = 0; first < strips; first += batch) {
    int64_t count = std::min(batch, strips - first);
    std::atomic<bool> failed{false};
    ImageIO_ForEach(count, [&](int64_t i) {
      int64_t y0 = (first + i) * rowsPerStrip, y1 = std::min<int64_t>(y0 + rowsPerStrip, height);
      uint8_t *block = rows.data() + (size_t)i * strip.RowBytes * rowsPerStrip;
      for (int64_t y = y0; y < y1; y++)
        ImageIO_PackRow(ImageIO_Row(buffer, y), buffer->Format.Channels,
                        block + (size_t)(y - y0) * strip.RowBytes, samples, sampleBytes, width);
      if (!TiffIO_EncodeStrip(strip, block, y1 - y0, &encoded[(size_t)i]))
        failed = true;
    });
    if (failed)
      return YRES_NO_MEMORY;
    for (int64_t i = 0; i < count; i++)
      if (TIFFWriteRawStrip(tiff, (uint32_t)(first + i), encoded[(size_t)i].data(),
                            (tmsize_t)encoded[(size_t)i].size()) < 0)
        return YRES_WRITE_ERROR;
  }
  return TIFFFlush(tiff) ? YRES_SUCCESS : YRES_WRITE_ERROR;
}

} // namespace

// Grey, grey-alpha, RGB and RGBA of 8 and 16 bits and single floats, RGB and
// RGBA also in half floats (grey pictures have none), and opaque palettes of
// up to 256 colours.
const ImageIO_Holds TiffIO_Holds = {
    "TIFF",
    ImageIO_Bit(YRESTYPE_UINT8) | ImageIO_Bit(YRESTYPE_UINT16) | ImageIO_Bit(YRESTYPE_FLOAT32),
    ImageIO_Bit(YRESTYPE_UINT8) | ImageIO_Bit(YRESTYPE_UINT16) | ImageIO_Bit(YRESTYPE_FLOAT32),
    ImageIO_Bit(YRESTYPE_UINT8) | ImageIO_Bit(YRESTYPE_UINT16) | ImageIO_Bit(YRESTYPE_FLOAT16) |
        ImageIO_Bit(YRESTYPE_FLOAT32),
    ImageIO_Bit(YRESTYPE_UINT8) | ImageIO_Bit(YRESTYPE_UINT16) | ImageIO_Bit(YRESTYPE_FLOAT16) |
        ImageIO_Bit(YRESTYPE_FLOAT32),
    _MapColors, false};

bool TiffIO_Probe(const uint8_t *data, size_t size)
{
  if (size < 4)
    return false;
  bool little = data[0] == 'I' && data[1] == 'I', big = data[0] == 'M' && data[1] == 'M';
  int version = little ? data[2] | data[3] << 8 : data[2] << 8 | data[3];
  return (little || big) && (version == 42 || version == 43);
}

int TiffIO_Read(const uint8_t *data, size_t size, YpImage *image)
{
  if (!image)
    return YRES_NO_DESTINATION;
  if (!data || !TiffIO_Probe(data, size))
    return YRES_UNRECOGNIZED_FORMAT;
  _Stream stream = {data, size, nullptr, 0};
  bool failed = false;
  TIFF *tiff = _Open(&stream, "r", &failed);
  int result = tiff ? _Decode(tiff, image) : YRES_FILE_CORRUPTED;
  if (tiff)
    TIFFClose(tiff);
  if (result != YRES_SUCCESS)
    ImageIO_Empty(image);
  return result;
}

int TiffIO_Write(YpImage *image, std::vector<uint8_t> *bytes)
{
  return ImageIO_WriteToMemory(image, bytes, TiffIO_WriteTo);
}

int TiffIO_WriteTo(YpImage *image, ImageIO_Sink *sink)
{
  if (!image || !sink)
    return YRES_INVALID_PARAMETERS;
  const YpPixelBuffer *buffer = ImageIO_SaveBuffer(image);
  if (!buffer)
    return YRES_NO_DATA;
  const YpPixelFormat &f = buffer->Format;
  const _Layout *layout = nullptr;
  for (const _Layout &l : _Layouts)
    if ((f.PixelType == l.PixelType || f.PixelType == l.AlphaType) && !layout)
      layout = &l;
  if (f.PixelType == YpPIXEL_COLORINDEX && f.ComponentType == YRESTYPE_UINT8 && image->Palette &&
      image->NumOfPaletteColors >= 1 && image->NumOfPaletteColors <= _MapColors)
    layout = &_PaletteLayout;
  const _Sample *sample = nullptr;
  for (const _Sample &s : _Samples)
    if (s.ComponentType == f.ComponentType && !s.Signed && !sample)
      sample = &s;
  if (!layout || !sample)
    return YRES_UNSUPPORTED_FORMAT;
  int samples = layout->Colors + (f.PixelType == layout->AlphaType);
  if (f.Channels < samples)
    return YRES_UNSUPPORTED_FORMAT;
  if (image->Width > UINT32_MAX || image->Height > UINT32_MAX)
    return YRES_TOO_LARGE;

  // Files past the classic 4 GB offsets are written as BigTIFF.
  uint64_t pixelBytes = (uint64_t)buffer->BytesPerRow * image->Height;
  bool big = pixelBytes > ((uint64_t)1 << 31);
  // A file in memory is reserved at about its final size (compressed data
  // is seldom larger than the samples) instead of growing as it is written.
  sink->Reserve(pixelBytes / (uint64_t)f.Channels * (uint64_t)samples + 4096);
  _Stream stream = {nullptr, 0, sink, 0};
  bool failed = false;
  TIFF *tiff = _Open(&stream, big ? "w8" : "w", &failed);
  if (!tiff)
    return sink->Error() ? sink->Error() : YRES_NO_MEMORY;
  int result = _Encode(tiff, image, buffer, layout, sample, samples);
  TIFFClose(tiff);
  if (result == YRES_SUCCESS && failed)
    result = YRES_WRITE_ERROR;
  return result;
}
