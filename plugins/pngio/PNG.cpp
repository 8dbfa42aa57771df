// PNG reading and writing on libpng, from and to memory.
#include "PNG.h"

#include "PNGData.h"

#include "../common/ImageIO.h"

#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <png.h>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <utility>

namespace {

// PNG colour types and the pixel types they load into, in one table for both
// directions.
struct _Layout {
  int ColorType;
  int32_t PixelType;
  int Channels;
};
constexpr _Layout _Layouts[] = {
    {PNG_COLOR_TYPE_GRAY, YpPIXEL_GRAY, 1},
    {PNG_COLOR_TYPE_GRAY_ALPHA, YpPIXEL_GRAYA, 2},
    {PNG_COLOR_TYPE_RGB, YpPIXEL_RGB, 3},
    {PNG_COLOR_TYPE_RGB_ALPHA, YpPIXEL_RGBA, 4},
    {PNG_COLOR_TYPE_PALETTE, YpPIXEL_COLORINDEX, 1},
};

const _Layout *_ByColorType(int colorType)
{
  for (const _Layout &l : _Layouts)
    if (l.ColorType == colorType)
      return &l;
  return nullptr;
}

const _Layout *_ByPixelType(int32_t pixelType)
{
  for (const _Layout &l : _Layouts)
    if (l.PixelType == pixelType)
      return &l;
  return nullptr;
}

// zlib never expands data by more than this factor, so a file cannot hold
// more image bytes than its size times it.
constexpr uint64_t _MaxInflateRatio = 1032;

constexpr bool _LittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

struct _Source {
  const uint8_t *Data;
  size_t Size, Position;
  bool Ended;
  // Where the next chunk's header starts, followed from the chunk lengths as
  // libpng reads through the file, and whether IHDR has come.
  uint64_t NextChunk;
  bool SawHeader;
};

void _Read(png_structp png, png_bytep out, size_t count)
{
  _Source *source = (_Source *)png_get_io_ptr(png);
  if (count > source->Size - source->Position) {
    source->Ended = true;
    png_error(png, "end of data");
  }
  const uint8_t *at = source->Data + source->Position;
  if (source->Position == source->NextChunk && count == 8) {
    // A chunk's header. libpng only warns of a text chunk longer than the
    // chunk limit and then allocates it whole at its stated size, which may
    // be gigabytes; one longer than the rest of the file ends the file before
    // its data anyway, so the file ends here, before that allocation.
    const png_uint_32 length = png_get_uint_32(at);
    uint64_t rest = source->Size - source->Position - 8;
    if (source->SawHeader && memcmp(at + 4, "tEXt", 4) == 0 && length <= PNG_UINT_31_MAX &&
        length > rest) {
      source->Ended = true;
      png_error(png, "end of data");
    }
    source->SawHeader |= memcmp(at + 4, "IHDR", 4) == 0;
    source->NextChunk += 8 + (uint64_t)length + 4;
  }
  memcpy(out, at, count);
  source->Position += count;
}

// Bytes libpng writes go to the sink; a failed sink keeps its code.
void _Write(png_structp png, png_bytep data, size_t count)
{
  ((ImageIO_Sink *)png_get_io_ptr(png))->Write(data, count);
}

void _Flush(png_structp) {}

// libpng reports through the result; nothing is printed.
void _Error(png_structp png, png_const_charp)
{
  png_longjmp(png, 1);
}

void _Warning(png_structp, png_const_charp) {}

// The image's palette from PLTE and tRNS, with room for every index the
// pixels use (indices past PLTE are opaque black).
int _SetPalette(png_structp png, png_infop info, YpImage *image, const YpPixelBuffer *buffer)
{
  png_colorp colors = nullptr;
  int numColors = 0;
  png_get_PLTE(png, info, &colors, &numColors);
  png_bytep alpha = nullptr;
  int numAlpha = 0;
  png_get_tRNS(png, info, &alpha, &numAlpha, nullptr);
  int count = numColors;
  for (int64_t y = 0; y < image->Height; y++) {
    const uint8_t *row = ImageIO_Row(buffer, y);
    count = std::max(count, *std::max_element(row, row + image->Width) + 1);
  }
  YcRGBAiColor *palette = (YcRGBAiColor *)calloc((size_t)count, sizeof(YcRGBAiColor));
  if (!palette)
    return YRES_NO_MEMORY;
  for (int i = 0; i < count; i++) {
    if (i < numColors)
      palette[i] = {colors[i].red * 257, colors[i].green * 257, colors[i].blue * 257, 65535};
    else
      palette[i].A = 65535;
    if (i < numAlpha)
      palette[i].A = alpha[i] * 257;
  }
  image->Palette = palette;
  image->NumOfPaletteColors = count;
  return YRES_SUCCESS;
}

// The keys of the text chunks that hold the image's creator and comment.
constexpr const char *_CreatorKey = "Software";
constexpr const char *_CommentKey = "Comment";

// The image's creator and comment from the text chunks read so far; the
// first chunk of each key counts.
int _TakeTexts(png_structp png, png_infop info, YpImage *image)
{
  png_textp texts = nullptr;
  int count = png_get_text(png, info, &texts, nullptr);
  bool creator = false, comment = false;
  for (int i = 0; i < count; i++) {
    bool *seen = !strcmp(texts[i].key, _CreatorKey)   ? &creator
                 : !strcmp(texts[i].key, _CommentKey) ? &comment
                                                      : nullptr;
    if (!seen || *seen)
      continue;
    *seen = true;
    if (int rc = ImageIO_SetText(seen == &creator ? &image->Creator : &image->Comment,
                                 texts[i].text, texts[i].text_length))
      return rc;
  }
  return YRES_SUCCESS;
}

// The creator and comment as uncompressed text chunks.
void _PutTexts(png_structp png, png_infop info, const YpImage *image)
{
  png_text texts[2] = {};
  int count = 0;
  for (auto [key, text] : {std::pair{_CreatorKey, image->Creator},
                           std::pair{_CommentKey, image->Comment}})
    if (text && *text) {
      texts[count].compression = PNG_TEXT_COMPRESSION_NONE;
      texts[count].key = (png_charp)key;
      texts[count].text = text;
      texts[count].text_length = strlen(text);
      count++;
    }
  if (count)
    png_set_text(png, info, texts, count);
}

// The decoding proper. Runs under libpng's long jump, so it holds nothing
// that needs a destructor; the row table is freed on both ways out.
int _Decode(png_structp png, png_infop info, _Source *source, YpImage *image)
{
  png_bytep *volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    free(rows);
    return source->Ended ? YRES_PREMATURE_END : YRES_FILE_CORRUPTED;
  }
  png_set_read_fn(png, source, _Read);
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  // Only IHDR, PLTE, tRNS, the text chunks before the image data (the
  // picture's creator and comment) and the image data are read: libpng
  // passes over every other chunk as it comes. A text chunk is allocated
  // whole at its stated size before it is read, and libpng only warns of one
  // over the chunk limit: one claiming more than the rest of the file ends
  // the file at its header (_Read), so no text takes more than the file's
  // size.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, (png_const_bytep) "tEXt", 1);
  png_set_chunk_malloc_max(png, std::max<size_t>(source->Size, 8192));
  png_read_info(png, info);
  if (int rc = _TakeTexts(png, info, image))
    return rc;

  png_uint_32 width, height;
  int depth, colorType, interlace;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  uint64_t fileRow = ((uint64_t)width * png_get_channels(png, info) * depth + 7) / 8;
  if (fileRow * height / _MaxInflateRatio > source->Size)
    return YRES_PREMATURE_END;

  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(png);
  } else {
    if (depth < 8)
      png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
      png_set_tRNS_to_alpha(png);
  }
  if (depth == 16 && _LittleEndian)
    png_set_swap(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  int channels = png_get_channels(png, info);
  int componentType = png_get_bit_depth(png, info) == 16 ? YRESTYPE_UINT16 : YRESTYPE_UINT8;
  const _Layout *layout = _ByColorType(png_get_color_type(png, info));
  if (!layout || layout->Channels != channels)
    return YRES_UNSUPPORTED_FORMAT;
  YpPixelBuffer *buffer;
  if (int rc = ImageIO_NewPixels(image, width, height, layout->PixelType, channels, componentType,
                                 &buffer))
    return rc;
  if ((int64_t)png_get_rowbytes(png, info) > buffer->BytesPerRow)
    return YRES_FILE_CORRUPTED;
  rows = (png_bytep *)malloc(sizeof(png_bytep) * height);
  if (!rows)
    return YRES_NO_MEMORY;
  for (png_uint_32 y = 0; y < height; y++)
    rows[y] = ImageIO_Row(buffer, y);
  png_read_image(png, rows);
  free(rows);
  rows = nullptr;
  return colorType == PNG_COLOR_TYPE_PALETTE ? _SetPalette(png, info, image, buffer)
                                             : YRES_SUCCESS;
}

// The PNG form of a buffer: colour type and bit depth, or -127.
int _Target(const YpPixelBuffer *buffer, const _Layout **layout, int *depth)
{
  const YpPixelFormat &f = buffer->Format;
  *layout = _ByPixelType(f.PixelType);
  bool rgbx = f.PixelType == YpPIXEL_RGB && f.Channels == 4 && f.ComponentType == YRESTYPE_UINT8;
  if (!*layout || (f.Channels != (*layout)->Channels && !rgbx))
    return YRES_UNSUPPORTED_FORMAT;
  if (f.ComponentType == YRESTYPE_UINT8)
    *depth = 8;
  else if (f.ComponentType == YRESTYPE_UINT16 && f.PixelType != YpPIXEL_COLORINDEX)
    *depth = 16;
  else
    return YRES_UNSUPPORTED_FORMAT;
  return YRES_SUCCESS;
}

// PLTE and tRNS entries of a palette image.
struct _Palette {
  png_color Colors[256];
  png_byte Alpha[256];
  int NumAlpha;
};

// The entries from the image's palette; -13 when it is missing, too long or
// does not cover every index.
int _PaletteOf(const YpImage *image, const YpPixelBuffer *buffer, _Palette *palette)
{
  int count = image->NumOfPaletteColors;
  if (!image->Palette || count < 1 || count > 256)
    return YRES_INCOMPATIBLE_DATA;
  for (int64_t y = 0; y < image->Height; y++) {
    const uint8_t *row = ImageIO_Row(buffer, y);
    if (*std::max_element(row, row + image->Width) >= count)
      return YRES_INCOMPATIBLE_DATA;
  }
  auto byte = [](int32_t v) { return (png_byte)(std::clamp(v, 0, 65535) >> 8); };
  palette->NumAlpha = 0;
  for (int i = 0; i < count; i++) {
    const YcRGBAiColor &c = image->Palette[i];
    palette->Colors[i] = {byte(c.R), byte(c.G), byte(c.B)};
    palette->Alpha[i] = byte(c.A);
    if (palette->Alpha[i] != 255)
      palette->NumAlpha = i + 1;
  }
  return YRES_SUCCESS;
}

// The buffer's rows in PNG order: 16-bit samples big-endian, RGBX without
// its fourth byte.
PngIO_Rows _RowsOf(const YpImage *image, const YpPixelBuffer *buffer, const _Layout *layout,
                   int depth)
{
  int bytes = depth / 8, channels = layout->Channels;
  PngIO_Rows rows;
  rows.Width = image->Width;
  rows.Height = image->Height;
  rows.PixelBytes = channels * bytes;
  rows.RowBytes = (size_t)image->Width * (size_t)rows.PixelBytes;
  rows.Filtered = layout->PixelType != YpPIXEL_COLORINDEX;
  int64_t width = image->Width;
  int32_t stored = buffer->Format.Channels;
  if (depth == 16 && _LittleEndian)
    rows.Raw = [buffer, width, stored, channels](int64_t y, uint8_t *row) {
      const uint16_t *s = (const uint16_t *)ImageIO_Row(buffer, y);
      for (int64_t x = 0; x < width; x++, s += stored)
        for (int c = 0; c < channels; c++, row += 2) {
          row[0] = (uint8_t)(s[c] >> 8);
          row[1] = (uint8_t)s[c];
        }
    };
  else if (stored != channels)
    rows.Raw = [buffer, width, stored, channels, bytes](int64_t y, uint8_t *row) {
      ImageIO_PackRow(ImageIO_Row(buffer, y), stored, row, channels, bytes, width);
    };
  else
    rows.Raw = [buffer, n = rows.RowBytes](int64_t y, uint8_t *row) {
      memcpy(row, ImageIO_Row(buffer, y), n);
    };
  return rows;
}

// The chunks before the image data come from libpng; the image data (rows
// filtered and deflated on every core) and the end are written as chunks.
int _Encode(png_structp png, png_infop info, YpImage *image, const _Layout *layout, int depth,
            const _Palette *palette, std::vector<std::vector<uint8_t>> &chunks, ImageIO_Sink *sink)
{
  if (setjmp(png_jmpbuf(png)))
    return YRES_NO_MEMORY;
  png_set_write_fn(png, sink, _Write, _Flush);
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_IHDR(png, info, (png_uint_32)image->Width, (png_uint_32)image->Height, depth,
               layout->ColorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (layout->PixelType == YpPIXEL_COLORINDEX) {
    png_set_PLTE(png, info, palette->Colors, image->NumOfPaletteColors);
    if (palette->NumAlpha > 0)
      png_set_tRNS(png, info, palette->Alpha, palette->NumAlpha, nullptr);
  }
  _PutTexts(png, info, image);
  png_write_info(png, info);
  for (std::vector<uint8_t> &chunk : chunks) {
    png_write_chunk(png, (png_const_bytep) "IDAT", chunk.data(), chunk.size());
    std::vector<uint8_t>().swap(chunk);
  }
  png_write_chunk(png, (png_const_bytep) "IEND", nullptr, 0);
  return YRES_SUCCESS;
}

} // namespace

// Grey, grey-alpha, RGB and RGBA of 8 and 16 bits, and palettes of up to
// 256 colours, transparent ones among them.
const ImageIO_Holds PngIO_Holds = {
    "PNG", ImageIO_Bit(YRESTYPE_UINT8) | ImageIO_Bit(YRESTYPE_UINT16),
    ImageIO_Bit(YRESTYPE_UINT8) | ImageIO_Bit(YRESTYPE_UINT16),
    ImageIO_Bit(YRESTYPE_UINT8) | ImageIO_Bit(YRESTYPE_UINT16),
    ImageIO_Bit(YRESTYPE_UINT8) | ImageIO_Bit(YRESTYPE_UINT16), 256, true};

bool PngIO_Probe(const uint8_t *data, size_t size)
{
  return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

int PngIO_Read(const uint8_t *data, size_t size, YpImage *image)
{
  if (!image)
    return YRES_NO_DESTINATION;
  if (!data || !PngIO_Probe(data, size))
    return YRES_UNRECOGNIZED_FORMAT;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, _Error, _Warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  _Source source = {data, size, 0, false, 8, false};
  int result = info ? _Decode(png, info, &source, image) : YRES_NO_MEMORY;
  png_destroy_read_struct(&png, &info, nullptr);
  if (result != YRES_SUCCESS)
    ImageIO_Empty(image);
  return result;
}

int PngIO_Write(YpImage *image, std::vector<uint8_t> *bytes)
{
  return ImageIO_WriteToMemory(image, bytes, PngIO_WriteTo);
}

int PngIO_WriteTo(YpImage *image, ImageIO_Sink *sink)
{
  if (!image || !sink)
    return YRES_INVALID_PARAMETERS;
  const YpPixelBuffer *buffer = ImageIO_SaveBuffer(image);
  if (!buffer)
    return YRES_NO_DATA;
  if (image->Width > PNG_UINT_31_MAX || image->Height > PNG_UINT_31_MAX)
    return YRES_TOO_LARGE;
  const _Layout *layout;
  int depth;
  if (int rc = _Target(buffer, &layout, &depth))
    return rc;
  _Palette palette;
  if (layout->PixelType == YpPIXEL_COLORINDEX)
    if (int rc = _PaletteOf(image, buffer, &palette))
      return rc;
  std::vector<std::vector<uint8_t>> chunks;
  if (!PngIO_Deflate(_RowsOf(image, buffer, layout, depth), &chunks))
    return YRES_NO_MEMORY;
  uint64_t size = 1024;
  for (const std::vector<uint8_t> &chunk : chunks)
    size += chunk.size() + 12;
  sink->Reserve(size);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, _Error, _Warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  int result = info ? _Encode(png, info, image, layout, depth, &palette, chunks, sink) : YRES_NO_MEMORY;
  png_destroy_write_struct(&png, &info);
  return result;
}
