// KTX 1.1 texture files: the "KTX" image-file module with its registration,
// probe, header reading and writing, the load of every payload with mip
// levels and half-float cube maps (HDR ASTC into half floats), and the save
// of float and 8-bit images with their levels.
#include "KTX.h"

#include "AstcKit.h"
#include "DXT.h"

#include "common/ImageIO.h"

#include "yimage.h"
#include "yimage/ImageIO.h"

#include "ycore/Half.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

const uint8_t _FileIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                                     0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

namespace {

// The OpenGL values of the header fields this module reads or writes.
enum : uint32_t {
  GL_UNSIGNED_BYTE = 0x1401,
  GL_UNSIGNED_SHORT = 0x1403,
  GL_UNSIGNED_INT = 0x1405,
  GL_FLOAT = 0x1406,
  GL_HALF_FLOAT = 0x140B,
  GL_RED = 0x1903,
  GL_RGB = 0x1907,
  GL_RGBA = 0x1908,
  GL_LUMINANCE = 0x1909,
  GL_LUMINANCE_ALPHA = 0x190A,
  GL_LUMINANCE16 = 0x8042,
  GL_RGB8 = 0x8051,
  GL_RGBA8 = 0x8058,
  GL_RG = 0x8227,
  GL_R16F = 0x822D,
  GL_RG16F = 0x822F,
  GL_RGBA16F = 0x881A,
  GL_RGB16F = 0x881B,
  GL_SRGB8 = 0x8C41,
  GL_SRGB8_ALPHA8 = 0x8C43,
  GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1 = 0x8C4D,
  GL_COMPRESSED_RED_RGTC1 = 0x8DBB,
  GL_COMPRESSED_RG_RGTC2 = 0x8DBD,
  GL_COMPRESSED_RGBA8_ETC2_EAC = 0x9278,
  GL_COMPRESSED_RGBA_ASTC_4x4 = 0x93B0,
  GL_COMPRESSED_RGBA_ASTC_6x6 = 0x93B4,
  GL_COMPRESSED_RGBA_ASTC_8x8 = 0x93B7,
  GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4 = 0x93D0,
};

constexpr size_t _HeaderBytes = 64;
constexpr uint32_t _Endianness = 0x04030201;
constexpr const char *_OrientationKey = "KTXorientation";
// Rows are written top first, and the files say so.
constexpr const char *_TopFirst = "S=r,T=d";
// Level names exist for levels 0 to 15.
constexpr uint32_t _MaxLevels = 16;
// Decodable payloads hold at most this many pixel bytes per file byte (ASTC
// 8x8 into 8-bit RGBA); a header that asks for far more is not believed.
// HDR blocks, found only by decoding them, take twice as many bytes.
constexpr uint64_t _MaxExpansion = 16, _ExpansionSlack = 65536;

constexpr int32_t _U8 = YRESTYPE_UINT8, _U16 = YRESTYPE_UINT16, _U32 = YRESTYPE_UINT32,
                  _F32 = YRESTYPE_FLOAT32;

const char *const _FileNameExtensions[] = {".ktx", nullptr};

struct KTXHeader {
  uint8_t flags; // 0 native; 3 byte-swapped (bit 1: swap the size fields)
  uint32_t glType, glTypeSize, glFormat, glInternalFormat, glBaseInternalFormat;
  uint32_t pixelWidth, pixelHeight, pixelDepth;
  uint32_t numberOfArrayElements, numberOfFaces, numberOfMipmapLevels, bytesOfKeyValueData;
};

// The header fields in file order.
uint32_t KTXHeader::*const _Fields[12] = {
    &KTXHeader::glType,        &KTXHeader::glTypeSize,
    &KTXHeader::glFormat,      &KTXHeader::glInternalFormat,
    &KTXHeader::glBaseInternalFormat, &KTXHeader::pixelWidth,
    &KTXHeader::pixelHeight,   &KTXHeader::pixelDepth,
    &KTXHeader::numberOfArrayElements, &KTXHeader::numberOfFaces,
    &KTXHeader::numberOfMipmapLevels,  &KTXHeader::bytesOfKeyValueData};

YpImageFormat *_FileFormat = nullptr;

int32_t _Open(YpImageFile *file, YpImage *image, int32_t mode);
int32_t _ImageLoad(YpImageFile *file, YpImage *image);
int32_t _ImageSave(YpImageFile *file, YpImage *image, void *options);

// The registered record: the common fields and room up to 128 bytes.
struct _Record {
  YpImageFormat common;
  uint8_t own[128 - sizeof(YpImageFormat)];
};
static_assert(sizeof(_Record) == 128);

const _Record _Template = [] {
  _Record r{};
  r.common.Name = (char *)"KTX";
  r.common.Size = sizeof(_Record);
  r.common.Extensions = _FileNameExtensions;
  r.common.Open = _Open;
  r.common.NeedsFileStream = 1;
  r.common.Load = _ImageLoad;
  r.common.Save = _ImageSave;
  return r;
}();

// One diagnostic line: "func() KTX.cpp:line  " and the text.
__attribute__((format(printf, 3, 4))) void _Say(const char *func, int line, const char *format,
                                                 ...)
{
  printf("%s() %s:%d  ", func, Y_FILE_NAME, line);
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  fflush(stdout);
}

#define _SAY(...) _Say(function, __LINE__, __VA_ARGS__)

uint32_t _Swap(uint32_t v)
{
  return __builtin_bswap32(v);
}

int64_t _Half(int64_t size)
{
  return std::max<int64_t>(size / 2, 1);
}

// ---- Header ----

int _HeaderRead(const uint8_t *bytes, KTXHeader *h, YpImage *image)
{
  *h = KTXHeader{};
  if (memcmp(bytes, _FileIdentifier, sizeof _FileIdentifier) != 0)
    return YRES_UNSUPPORTED_FORMAT;
  static const uint8_t native[4] = {1, 2, 3, 4}, swapped[4] = {4, 3, 2, 1};
  if (memcmp(bytes + 12, native, 4) == 0)
    h->flags = 0;
  else if (memcmp(bytes + 12, swapped, 4) == 0)
    h->flags = 3;
  else
    return YRES_FILE_CORRUPTED;
  for (int i = 0; i < 12; i++) {
    uint32_t v;
    memcpy(&v, bytes + 16 + 4 * i, 4);
    h->*_Fields[i] = h->flags ? _Swap(v) : v;
  }
  // Through a resize, so that buffers the image holds keep matching its size.
  if (image)
    YpImage_Resize(image, h->pixelWidth, h->pixelHeight, 0);
  return 0;
}

// Writes the 64-byte header in the machine's byte order; false on a short write.
bool _HeaderSave(FILE *stream, YpImage *, const KTXHeader *h)
{
  if (!stream)
    return true;
  uint32_t words[13] = {_Endianness};
  for (int i = 0; i < 12; i++)
    words[1 + i] = h->*_Fields[i];
  return fwrite(_FileIdentifier, sizeof _FileIdentifier, 1, stream) == 1 &&
         fwrite(words, sizeof words, 1, stream) == 1;
}

// ---- The loaded bytes ----

// The bytes after the header. Every read is checked against their end.
struct _Data {
  const uint8_t *bytes;
  size_t size;
  bool swapSizes; // flags bit 1: key/value sizes and imageSize are byte-swapped

  size_t Left(size_t at) const { return at < size ? size - at : 0; }
  const uint8_t *At(size_t at) const { return bytes + std::min(at, size); }
  bool Word(size_t at, uint32_t *v) const
  {
    if (Left(at) < 4)
      return false;
    memcpy(v, bytes + at, 4);
    if (swapSizes)
      *v = _Swap(*v);
    return true;
  }
};

// Reads the header and the bytes after it: borrowed from an in-memory file,
// else read whole into owned.
int _ReadFile(YpImageFile *file, YpImage *image, KTXHeader *h, std::vector<uint8_t> &owned,
              _Data *data)
{
  if (file->FromMemory && file->Data) {
    if (file->DataSize < (int64_t)_HeaderBytes)
      return YRES_PREMATURE_END;
    const uint8_t *bytes = (const uint8_t *)file->Data;
    if (int rc = _HeaderRead(bytes, h, image))
      return rc;
    *data = {bytes + _HeaderBytes, (size_t)file->DataSize - _HeaderBytes, (h->flags & 2) != 0};
    return 0;
  }
  FILE *stream = file->File ? file->File : file->Path ? fopen(file->Path, "rb") : nullptr;
  if (!stream)
    return YRES_CANNOT_OPEN_FILE;
  auto finish = [&](int rc) {
    if (stream != file->File)
      fclose(stream);
    return rc;
  };
  if (fseeko(stream, 0, SEEK_END) != 0)
    return finish(YRES_SEEK_ERROR);
  off_t size = ftello(stream);
  rewind(stream);
  uint8_t header[_HeaderBytes];
  if (size < 0 || fread(header, 1, sizeof header, stream) != sizeof header)
    return finish(size < 0 ? YRES_SEEK_ERROR : YRES_PREMATURE_END);
  if (int rc = _HeaderRead(header, h, image))
    return finish(rc);
  if (size <= (off_t)_HeaderBytes)
    return finish(YRES_PREMATURE_END);
  try {
    owned.resize((size_t)size - _HeaderBytes);
  } catch (const std::bad_alloc &) {
    return finish(YRES_NO_MEMORY);
  }
  if (fread(owned.data(), 1, owned.size(), stream) != owned.size())
    return finish(YRES_PREMATURE_END);
  *data = {owned.data(), owned.size(), (h->flags & 2) != 0};
  return finish(0);
}

// Walks the key/value entries; false when an orientation entry says the rows
// run downwards (T=d), which switches flipping off.
bool _FlipWanted(const _Data &data, uint32_t keyValueBytes)
{
  size_t end = std::min<size_t>(keyValueBytes, data.size);
  for (size_t at = 0; at < end;) {
    uint32_t length;
    if (!data.Word(at, &length))
      break;
    size_t first = at + 4, last = std::min<size_t>(first + (size_t)length, end);
    const char *entry = (const char *)data.At(first);
    size_t bytes = last > first ? last - first : 0;
    size_t keyLength = strnlen(entry, bytes);
    if (keyLength < bytes && std::string(entry, keyLength) == _OrientationKey) {
      std::string value(entry + keyLength + 1, strnlen(entry + keyLength + 1, bytes - keyLength - 1));
      char s, t;
      if (sscanf(value.c_str(), "S=%c,T=%c", &s, &t) == 2 && t == 'd')
        return false;
    }
    at += ((uint64_t)length + 4 + 3) & ~(uint64_t)3;
  }
  return true;
}

// ---- Pixel format ----

int _ChooseFormat(const KTXHeader &h, YpPixelFormat *format)
{
  const char *function = "_ImageLoad";
  auto implementMe = [&](uint32_t value) {
    _SAY("%sIMPLEMENT ME %04x%s\n", YCodeYellow, value, YCodeNormal);
  };
  *format = {YpPIXEL_NONE, 0, 0};
  auto layout = [](uint32_t gl) -> int32_t {
    switch (gl) {
    case GL_RGB: return YpPIXEL_RGB;
    case GL_RGBA: return YpPIXEL_RGBA;
    case GL_LUMINANCE: return YpPIXEL_GRAY;
    case GL_LUMINANCE_ALPHA: return YpPIXEL_GRAYA;
    case GL_RG: return YpPIXEL_RG;
    default: return YpPIXEL_NONE;
    }
  };

  format->PixelType = layout(h.glFormat);
  if (h.glFormat && !format->PixelType)
    implementMe(h.glFormat);

  switch (h.glType) {
  case 0: break;
  case GL_UNSIGNED_BYTE: format->ComponentType = _U8; break;
  case GL_UNSIGNED_SHORT: format->ComponentType = _U16; break;
  case GL_UNSIGNED_INT: format->ComponentType = _U32; break;
  case GL_FLOAT:
  case GL_HALF_FLOAT: format->ComponentType = _F32; break;
  default: implementMe(h.glType); break;
  }

  if (!format->PixelType) {
    if (h.glBaseInternalFormat == GL_RED)
      format->PixelType = YpPIXEL_GRAY;
    else if (h.glBaseInternalFormat == GL_RGB)
      *format = {YpPIXEL_RGB, 4, format->ComponentType};
    else if (!(format->PixelType = layout(h.glBaseInternalFormat)))
      implementMe(h.glBaseInternalFormat);
  }

  auto both = [&](int32_t type, int32_t channels, int32_t component) {
    *format = {type, channels, component};
  };
  switch (h.glInternalFormat) {
  case GL_RGB8:
  case GL_SRGB8:
  case 0x9275: // COMPRESSED_SRGB8_ETC2
    both(YpPIXEL_RGB, 4, _U8);
    break;
  case 0x9274: // COMPRESSED_RGB8_ETC2
    both(YpPIXEL_RGB, 0, _U8);
    break;
  case 0x83F2: case 0x83F3: case 0x8C42: case GL_SRGB8_ALPHA8: case 0x8C48: case 0x8C49:
  case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1: case 0x9276: case 0x9277: case 0x9278: case 0x9279:
  case GL_COMPRESSED_RGBA_ASTC_4x4: case GL_COMPRESSED_RGBA_ASTC_6x6:
  case GL_COMPRESSED_RGBA_ASTC_8x8: case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4: case GL_RGBA8:
    both(YpPIXEL_RGBA, 0, _U8);
    break;
  case GL_RGBA16F:
    both(YpPIXEL_RGBA, 0, _F32);
    break;
  case GL_R16F:
    both(YpPIXEL_GRAY, 0, _F32);
    break;
  case GL_RG16F:
    both(YpPIXEL_RG, 0, _F32);
    break;
  case 0x9270: case 0x9271: // R11_EAC, SIGNED_R11_EAC
  case GL_LUMINANCE16:
    both(YpPIXEL_GRAY, 0, _U16);
    break;
  case 0x9272: case 0x9273: // RG11_EAC, SIGNED_RG11_EAC
    both(YpPIXEL_GRAYA, 0, _U16);
    break;
  case GL_COMPRESSED_RED_RGTC1:
    both(YpPIXEL_GRAY, 0, _U8);
    break;
  case GL_COMPRESSED_RG_RGTC2:
    both(YpPIXEL_RG, 0, _U8);
    break;
  case GL_RGB: case GL_RGBA: case GL_LUMINANCE: case GL_LUMINANCE_ALPHA: case GL_RG:
    format->PixelType = layout(h.glInternalFormat);
    format->Channels = 0;
    break;
  default:
    implementMe(h.glInternalFormat);
    break;
  }
  return format->PixelType && format->ComponentType ? 0 : YRES_UNSUPPORTED_FORMAT;
}

// ---- Faces ----

// Where each cube face goes in the 3 x 2 cells of a level: +X, -X, +Y, -Y, +Z, -Z.
struct _Cell {
  int64_t column, row;
  bool turned; // by 180 degrees
};
constexpr _Cell _CubeCells[6] = {{0, 0, false}, {0, 1, false}, {1, 1, true},
                                 {1, 0, true},  {2, 0, false}, {2, 1, false}};

// What the load does after a face. Refuse fails the load: the payload
// cannot be shown.
enum class _After { Next, StopFaces, StopLoad, Refuse };

struct _Level {
  YpImage *image;
  YpPixelBuffer *buffer;
  int64_t width, height;          // the level image
  int64_t faceWidth, faceHeight;
  uint32_t imageSize;
};

// Half-float faces: channels halves per pixel into the float buffer, at the
// face's cell; false when the data ends inside a row.
bool _HalfFace(const _Data &data, size_t &at, int channels, const _Level &l, _Cell cell)
{
  YpPixelBuffer *b = l.buffer;
  size_t rowBytes = (size_t)l.faceWidth * channels * 2;
  for (int64_t i = 0; i < l.faceHeight; i++) {
    if (data.Left(at) < rowBytes)
      return false;
    int64_t y = cell.row * l.faceHeight + (cell.turned ? l.faceHeight - 1 - i : i);
    const uint8_t *source = data.At(at);
    at += rowBytes;
    if (y >= l.height)
      continue; // cells past the level image (levels below a 1 x 1 face)
    float *row = (float *)(b->Data + y * b->BytesPerRow);
    for (int64_t j = 0; j < l.faceWidth; j++) {
      int64_t x = cell.column * l.faceWidth + (cell.turned ? l.faceWidth - 1 - j : j);
      if (x >= l.width)
        continue;
      for (int c = 0; c < channels; c++) {
        uint16_t half;
        memcpy(&half, source + (j * channels + c) * 2, 2);
        Y_Float16ToFloat32(half, row + x * channels + c);
      }
    }
  }
  return true;
}

// The face's bytes as they are into the buffer from its start: at most
// imageSize, the buffer's size and the bytes left.
void _Copy(const _Data &data, size_t at, const _Level &l)
{
  size_t bytes = std::min<uint64_t>({l.imageSize, (uint64_t)(l.buffer->BytesPerRow * l.height),
                                     data.Left(at)});
  if (bytes)
    memcpy(l.buffer->Data, data.At(at), bytes);
}

// RGB rows, each padded to a multiple of 4 bytes, into RGBX with X = 255.
void _RGBToRGBX(const _Data &data, size_t at, const _Level &l)
{
  YpPixelBuffer *b = l.buffer;
  if (b->BytesPerPixel != 4)
    return;
  size_t rowBytes = (size_t)l.width * 3, padded = (rowBytes + 3) & ~(size_t)3;
  for (int64_t y = 0; y < l.height && data.Left(at) >= rowBytes; y++, at += padded) {
    const uint8_t *s = data.At(at);
    uint8_t *t = b->Data + y * b->BytesPerRow;
    for (int64_t x = 0; x < l.width; x++, s += 3, t += 4) {
      memcpy(t, s, 3);
      t[3] = 255;
    }
  }
}

bool _FloatBuffer(const YpPixelBuffer *b, int channels)
{
  return b->Format.ComponentType == _F32 && b->BytesPerPixel == channels * 4;
}

bool _Fits32(const _Level &l)
{
  return l.width <= INT32_MAX && l.height <= INT32_MAX;
}

// ASTC faces: an RGBA8 level of LDR or sRGB texels, or RGBA half floats
// once the blocks are HDR ones (the level's buffer is replaced then);
// Refuse for HDR blocks in an sRGB payload, which can hold none.
_After _AstcFace(const KTXHeader &h, const _Data &data, size_t at, _Level &l)
{
  const char *function = "_ImageLoad";
  const bool srgb = h.glInternalFormat == GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4;
  const int block = h.glInternalFormat == GL_COMPRESSED_RGBA_ASTC_6x6   ? 6
                    : h.glInternalFormat == GL_COMPRESSED_RGBA_ASTC_8x8 ? 8
                                                                        : 4;
  const size_t bytes = (size_t)std::min<uint64_t>(l.imageSize, data.Left(at));
  auto decode = [&](_AstcKit_Profile profile, bool *hdr) {
    if (l.buffer->BytesPerPixel == (int32_t)_AstcKit_TexelBytes(profile) && _Fits32(l))
      _AstcKit_DecompressToImage(data.At(at), bytes, (int32_t)l.width, (int32_t)l.height, block,
                                 block, l.buffer->Data, (size_t)(l.buffer->BytesPerRow * l.height),
                                 (size_t)l.buffer->BytesPerRow, hdr, profile);
  };
  if (l.buffer->Format.ComponentType == YRESTYPE_FLOAT16) {
    decode(_AstcKit_Profile::Hdr, nullptr);
    return _After::Next;
  }
  // The adapter of _ASTC_Decode, asked whether a block that does not decode
  // holds HDR values: those would show as the error colour.
  bool hdr = false;
  decode(srgb ? _AstcKit_Profile::Srgb : _AstcKit_Profile::Ldr, &hdr);
  if (!hdr)
    return _After::Next;
  if (srgb) {
    _SAY("%sHDR ASTC blocks in an sRGB payload%s\n", YCodeRed, YCodeNormal);
    return _After::Refuse;
  }
  YpPixelBuffer *halves;
  if (YpImage_PixelBufferAdd(l.image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT16,
                             YpCREATE_ALLOCATE | YpCREATE_ZERO | YpCREATE_ONLY, &halves) != 0)
    return _After::Refuse;
  l.buffer = halves;
  decode(_AstcKit_Profile::Hdr, nullptr);
  return _After::Next;
}

// Decodes one face at the position by the internal format; flip tells
// whether the face is flipped top to bottom afterwards.
_After _Face(const KTXHeader &h, const YpPixelFormat &format, const _Data &data, size_t &at,
             int face, _Level &l, bool *flip)
{
  const char *function = "_ImageLoad";
  uint64_t bufferBytes = (uint64_t)(l.buffer->BytesPerRow * l.height);
  _Cell cell = h.numberOfFaces == 6 ? _CubeCells[face] : _Cell{0, 0, false};
  int halves = h.glInternalFormat == GL_RGBA16F                               ? 4
               : h.glInternalFormat == GL_RGB16F                              ? 3
               : h.glInternalFormat == GL_RG && h.glType == GL_HALF_FLOAT     ? 2
               : h.glInternalFormat == GL_RG16F                               ? 2
               : h.glInternalFormat == GL_R16F                                ? 1
                                                                              : 0;
  *flip = false;
  if (halves && _FloatBuffer(l.buffer, halves))
    return _HalfFace(data, at, halves, l, cell) ? _After::Next : _After::StopLoad;
  if (halves || h.glInternalFormat == GL_RG) {
    char text[64];
    _SAY("%sIMPLEMENT ME%s  [%s]\n", YCodeYellow, YCodeNormal,
         YpPixelFormat_ToString(&format, text));
    return _After::StopFaces; // the position stays
  }

  switch (h.glInternalFormat) {
  case GL_COMPRESSED_RGBA_ASTC_4x4:
  case GL_COMPRESSED_RGBA_ASTC_6x6:
  case GL_COMPRESSED_RGBA_ASTC_8x8:
  case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4:
    if (_AstcFace(h, data, at, l) == _After::Refuse)
      return _After::Refuse;
    *flip = true;
    break;
  case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1: {
    // The trace reads the 128 bytes before the face, when they were loaded.
    if (at >= 128 && at <= data.size) {
      uint32_t record[DXT_HEADER_WORDS] = {};
      _DXT_ReadHeader(data.At(at - 128), record);
    }
    uint64_t blocks = (uint64_t)((l.width + 3) / 4) * (uint64_t)((l.height + 3) / 4);
    if (_Fits32(l) && blocks <= data.Left(at) / 8)
      _DXT1_DecompressBlocks(data.At(at), (int32_t)l.width, (int32_t)l.height, 1, l.image);
    break;
  }
  case GL_RGB8:
  case GL_SRGB8:
    _RGBToRGBX(data, at, l);
    *flip = true;
    break;
  case GL_SRGB8_ALPHA8:
  case GL_RGBA8:
  case GL_LUMINANCE16:
    _Copy(data, at, l);
    *flip = true;
    break;
  case GL_COMPRESSED_RGBA8_ETC2_EAC:
    _SAY("%sGL_COMPRESSED_RGBA8_ETC2_EAC%s\n", YCodeGreen, YCodeNormal);
    return _After::StopFaces; // the position stays
  default: {
    const char *name = h.glInternalFormat == GL_COMPRESSED_RED_RGTC1 ? "  COMPRESSED_RED_RGTC1_EXT"
                       : h.glInternalFormat == GL_COMPRESSED_RG_RGTC2
                           ? "  COMPRESSED_RED_GREEN_RGTC2_EXT"
                           : "";
    _SAY("%sIMPLEMENT ME%s  %lld %lld%s\n", YCodeYellow, YCodeNormal, (long long)l.imageSize,
         (long long)bufferBytes, name);
    _Copy(data, at, l);
    *flip = true;
    break;
  }
  }
  at += l.imageSize;
  return _After::Next;
}

// The bytes a whole face of the level takes from the position, for the
// payloads read by position; the half-float rows check their own length, and
// the payloads that read nothing need nothing.
uint64_t _FaceBytesNeeded(const KTXHeader &h, const _Level &l)
{
  if (l.width <= 0 || l.height <= 0)
    return 0;
  auto blocks = [&](int64_t size) {
    return (uint64_t)((l.width + size - 1) / size) * (uint64_t)((l.height + size - 1) / size);
  };
  switch (h.glInternalFormat) {
  case GL_COMPRESSED_RGBA_ASTC_4x4:
  case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4: return blocks(4) * 16;
  case GL_COMPRESSED_RGBA_ASTC_6x6: return blocks(6) * 16;
  case GL_COMPRESSED_RGBA_ASTC_8x8: return blocks(8) * 16;
  case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1: return blocks(4) * 8;
  case GL_RGB8:
  case GL_SRGB8: {
    uint64_t row = (uint64_t)l.width * 3;
    return ((row + 3) & ~(uint64_t)3) * (uint64_t)(l.height - 1) + row;
  }
  case GL_SRGB8_ALPHA8:
  case GL_RGBA8:
  case GL_LUMINANCE16:
    return (uint64_t)l.width * (uint64_t)l.height * (uint64_t)l.buffer->BytesPerPixel;
  case GL_RGBA16F:
  case GL_RGB16F:
  case GL_RG16F:
  case GL_R16F:
  case GL_RG:
  case GL_COMPRESSED_RGBA8_ETC2_EAC:
    return 0;
  default: // copied as stored: the size the file gives a face
    return l.imageSize;
  }
}

// Bytes per pixel of a format, or 0.
uint64_t _PixelBytes(const YpPixelFormat &format)
{
  int32_t channels = format.Channels, componentBytes = 0;
  if (Yp_PixelFormatParamsToComponentsInfo(format.PixelType, format.ComponentType, &channels,
                                           &componentBytes) != 0)
    return 0;
  return (uint64_t)(format.Channels ? format.Channels : channels) * (uint64_t)componentBytes;
}

// ---- Load ----

// Flips a level top to bottom: through the image library, or for the half
// floats of HDR ASTC, which its flips do not turn, through the modules' own
// orientation (the level's buffer is replaced then).
int _FlipLevel(_Level &l)
{
  if (l.buffer->Format.ComponentType != YRESTYPE_FLOAT16) {
    YpImage_FlipV(l.image, l.image);
    return 0;
  }
  constexpr int upsideDown = 4; // the TIFF orientation of rows stored bottom first
  int rc = ImageIO_Orient(l.image, upsideDown);
  if (rc == 0 && l.image->PixelBuffers_Count == 1)
    l.buffer = l.image->PixelBuffers[0];
  return rc ? rc : l.image->PixelBuffers_Count == 1 ? 0 : YRES_NO_MEMORY;
}

int _LoadLevels(const KTXHeader &h, YpPixelFormat format, const _Data &data, size_t at,
                bool flipping, YpImage *image)
{
  uint32_t levels = std::min(h.numberOfMipmapLevels, _MaxLevels);
  if (!levels)
    return 0;
  bool cube = h.numberOfFaces == 6;
  _Level l{image, nullptr, (int64_t)h.pixelWidth * (cube ? 3 : 1),
           (int64_t)h.pixelHeight * (cube ? 2 : 1), (int64_t)h.pixelWidth,
           (int64_t)h.pixelHeight, 0};

  YpSubImagesInfo *levelList = nullptr;
  if (levels >= 2) {
    levelList = (YpSubImagesInfo *)YpImageComponent_ByClass(image, YpSubImagesInfo_class, 1);
    if (!levelList)
      return YRES_NO_MEMORY;
    levelList->CurrentSubImage = 0;
  }
  int32_t faces = (int32_t)h.numberOfFaces;
  for (uint32_t n = 0; n < levels; n++) {
    // A header asking for far more pixels than its data could fill is not believed.
    unsigned __int128 pixelBytes =
        (unsigned __int128)l.width * (uint64_t)l.height * _PixelBytes(format);
    if (pixelBytes > (unsigned __int128)data.size * _MaxExpansion + _ExpansionSlack)
      return YRES_PREMATURE_END;
    if (n > 0) {
      l.image = YpImage_New(l.width, l.height, format.PixelType, format.Channels,
                            format.ComponentType, 1);
      if (!l.image)
        return YRES_NO_MEMORY;
      YObject_SetName(&l.image->Header, (char *)YpStringMIPLevelNames[n], 1);
      if (!_YLst_ObjectAdd((YObject ***)&levelList->SubImages, &levelList->SubImages_Count,
                           &l.image->Header)) {
        _Y_Delete(&l.image->Header);
        return YRES_NO_MEMORY;
      }
    }
    YpImage_Resize(l.image, l.width, l.height, 0);
    int made = 0;
    l.buffer = YpImage_PixelBufferByFormat(l.image, format.PixelType, format.Channels,
                                           format.ComponentType, 1, &made);
    // A new buffer starts cleared: what a face does not fill shows no old memory.
    if (l.buffer && l.buffer->Data && made == YRES_SUCCESS)
      memset(l.buffer->Data, 0, (size_t)(l.buffer->BytesPerRow * l.height));
    if (!l.buffer || !l.buffer->Data) {
      l.width = _Half(l.width);
      l.height = _Half(l.height);
      continue;
    }
    // The base level is read whole or not at all; later levels may end the
    // load early, keeping the levels read before them.
    const int shortResult = n == 0 ? YRES_PREMATURE_END : 0;
    if (!data.Word(at, &l.imageSize))
      return shortResult;
    at += 4;
    for (int32_t face = 0; face < faces; face++) {
      size_t before = at;
      if (n == 0 && data.Left(at) < _FaceBytesNeeded(h, l))
        return YRES_PREMATURE_END;
      bool flip;
      _After after = _Face(h, format, data, at, face, l, &flip);
      if (after == _After::StopLoad)
        return shortResult;
      if (after == _After::Refuse)
        return YRES_UNSUPPORTED_FORMAT;
      if (flip && flipping)
        if (int rc = _FlipLevel(l))
          return rc;
      // A face that moved nothing, or data used up, leaves nothing for the
      // next (which in the base level then finds its data missing).
      if (after == _After::StopFaces || at == before || (n > 0 && at >= data.size))
        break;
    }
    l.buffer->ChangeCounter++;
    // A level of HDR blocks holds half floats: the levels after it are made so.
    format = l.buffer->Format;
    l.width = _Half(l.width);
    l.height = _Half(l.height);
    l.faceWidth = _Half(l.faceWidth);
    l.faceHeight = _Half(l.faceHeight);
  }
  return 0;
}

int32_t _ImageLoad(YpImageFile *file, YpImage *image)
{
  if (!file || !image)
    return YRES_NO_DATA;
  KTXHeader h;
  std::vector<uint8_t> owned;
  _Data data{};
  if (int rc = _ReadFile(file, image, &h, owned, &data))
    return rc;
  bool flipping = h.bytesOfKeyValueData ? _FlipWanted(data, h.bytesOfKeyValueData) : true;
  YpPixelFormat format;
  if (int rc = _ChooseFormat(h, &format))
    return rc;
  return _LoadLevels(h, format, data, h.bytesOfKeyValueData, flipping, image);
}

// ---- Probe ----

int32_t _Open(YpImageFile *file, YpImage *image, int32_t mode)
{
  if ((uint16_t)mode != YpIMAGEFILE_READ)
    return YRES_UNSUPPORTED_OPERATION;
  if (!file)
    return YRES_NO_DATA;
  KTXHeader h;
  uint8_t header[_HeaderBytes];
  if (file->FromMemory && file->Data) {
    if (file->DataSize < (int64_t)_HeaderBytes)
      return YRES_PREMATURE_END;
    return _HeaderRead((const uint8_t *)file->Data, &h, image);
  }
  FILE *stream = file->File ? file->File : file->Path ? fopen(file->Path, "rb") : nullptr;
  if (!stream)
    return YRES_CANNOT_OPEN_FILE;
  if (stream == file->File)
    rewind(stream);
  int rc = fread(header, 1, sizeof header, stream) == sizeof header ? _HeaderRead(header, &h, image)
                                                                     : YRES_PREMATURE_END;
  if (stream != file->File)
    fclose(stream);
  return rc;
}

// ---- Save ----

// The saved formats: the image's first buffer of these sets the header.
struct _SaveFormat {
  int32_t pixelType, componentType;
  uint32_t glType, glTypeSize, glFormat, glInternalFormat, glBaseInternalFormat;
  int bytesPerPixel;
  int halves; // float buffers are written as this many halves per pixel; 0: as they are
};
constexpr _SaveFormat _SaveFormats[] = {
    {YpPIXEL_RGBA, _F32, GL_HALF_FLOAT, 2, GL_RGBA, GL_RGBA16F, GL_RGBA, 8, 4},
    {YpPIXEL_RGBA, _U8, GL_UNSIGNED_BYTE, 1, GL_RGBA, GL_RGBA8, GL_RGBA, 4, 0},
    {YpPIXEL_RGB, _F32, GL_HALF_FLOAT, 2, GL_RGB, GL_RGB16F, GL_RGB, 6, 3},
    {YpPIXEL_GRAY, _U16, GL_UNSIGNED_SHORT, 2, GL_LUMINANCE, GL_LUMINANCE16, GL_LUMINANCE, 2, 0},
};

YpPixelBuffer *_SaveBuffer(YpImage *image, const _SaveFormat &f)
{
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, f.pixelType, 0, f.componentType, 0, nullptr);
  return b && b->Data ? b : nullptr;
}

// The sub-image that holds level n, or null.
YpImage *_LevelImage(YpSubImagesInfo *levels, uint32_t n)
{
  for (int64_t i = 0; levels && i < levels->SubImages_Count; i++) {
    YpImage *sub = levels->SubImages[i];
    if (sub && sub->Header.Name == YpStringMIPLevelNames[n])
      return sub;
  }
  return nullptr;
}

// The key/value block: one orientation entry saying the rows run downwards.
std::vector<uint8_t> _KeyValueData()
{
  std::string entry = std::string(_OrientationKey) + '\0' + _TopFirst + '\0';
  uint32_t length = (uint32_t)entry.size();
  std::vector<uint8_t> block(4);
  memcpy(block.data(), &length, 4);
  block.insert(block.end(), entry.begin(), entry.end());
  block.resize((block.size() + 3) & ~(size_t)3, 0);
  return block;
}

int _WriteLevels(FILE *stream, YpImage *image, YpSubImagesInfo *levels, uint32_t count,
                 const _SaveFormat &f)
{
  const char *function = "_ImageSave";
  std::vector<uint8_t> row;
  int64_t w = image->Width, h = image->Height;
  for (uint32_t n = 0; n < count; n++, w = _Half(w), h = _Half(h)) {
    YpImage *level = n ? _LevelImage(levels, n) : image;
    ImageIO_SaveForm expanded;
    if (n && level && ImageIO_ExpandPalette(level, true, &expanded) == 0)
      level = expanded.Image;
    YpPixelBuffer *b = level ? _SaveBuffer(level, f) : nullptr;
    if (!b || level->Width < w || level->Height < h) {
      char text[512];
      _SAY("%sIMPLEMENT ME%s pixel formats %s\n", YCodeYellow, YCodeNormal,
           level ? YpImage_PixelFormatsToString(level, text) : "none");
      return YRES_INCOMPATIBLE_DATA;
    }
    uint64_t imageSize = (uint64_t)w * f.bytesPerPixel * (uint64_t)h;
    if (imageSize > UINT32_MAX)
      return YRES_TOO_LARGE;
    uint32_t size32 = (uint32_t)imageSize;
    if (fwrite(&size32, 4, 1, stream) != 1)
      return YRES_WRITE_ERROR;
    row.resize((size_t)w * f.bytesPerPixel);
    for (int64_t y = 0; y < h; y++) {
      const uint8_t *source = b->Data + y * b->BytesPerRow;
      if (f.halves) {
        const float *values = (const float *)source;
        for (int64_t i = 0; i < w * f.halves; i++) {
          uint16_t half = Y_Float32ToFloat16(values + i);
          memcpy(row.data() + i * 2, &half, 2);
        }
      } else {
        memcpy(row.data(), source, row.size());
      }
      if (fwrite(row.data(), 1, row.size(), stream) != row.size())
        return YRES_WRITE_ERROR;
    }
  }
  return 0;
}

// Writes the whole file to the stream: header, key/value data and levels.
// Palette pictures are written as the RGBA colours of their pixels.
int _WriteFile(FILE *stream, YpImage *image)
{
  const char *function = "_ImageSave";
  YpSubImagesInfo *levels = YpSubImagesInfo_class
                                ? (YpSubImagesInfo *)YpImageComponent_ByClass(
                                      image, YpSubImagesInfo_class, 0)
                                : nullptr;
  uint32_t count = 1;
  while (count < _MaxLevels && _LevelImage(levels, count))
    count++;
  ImageIO_SaveForm expanded;
  if (ImageIO_ExpandPalette(image, true, &expanded) == 0)
    image = expanded.Image;

  const _SaveFormat *f = nullptr;
  for (const _SaveFormat &candidate : _SaveFormats)
    if (_SaveBuffer(image, candidate)) {
      f = &candidate;
      break;
    }
  if (!f) {
    _SAY("%sIMPLEMENT ME%s\n", YCodeYellow, YCodeNormal);
    return YRES_NOT_IMPLEMENTED;
  }
  if (image->Width > UINT32_MAX || image->Height > UINT32_MAX)
    return YRES_TOO_LARGE;

  std::vector<uint8_t> keyValues = _KeyValueData();
  KTXHeader h{};
  h.glType = f->glType;
  h.glTypeSize = f->glTypeSize;
  h.glFormat = f->glFormat;
  h.glInternalFormat = f->glInternalFormat;
  h.glBaseInternalFormat = f->glBaseInternalFormat;
  h.pixelWidth = (uint32_t)image->Width;
  h.pixelHeight = (uint32_t)image->Height;
  h.numberOfFaces = 1;
  h.numberOfMipmapLevels = count;
  h.bytesOfKeyValueData = (uint32_t)keyValues.size();
  if (!_HeaderSave(stream, image, &h) ||
      fwrite(keyValues.data(), 1, keyValues.size(), stream) != keyValues.size())
    return YRES_WRITE_ERROR;
  return _WriteLevels(stream, image, levels, count, *f);
}

int32_t _ImageSave(YpImageFile *file, YpImage *image, void *)
{
  if (!file || !image)
    return YRES_NO_DATA;
  if (file->File)
    return _WriteFile(file->File, image);
  // The file is made in memory first. A save to memory hands the block to
  // the caller in the file record; a path gets the finished file through the
  // image-file modules' write, so a failed save leaves no file, and no part
  // of one, in place of an earlier file.
  char *memory = nullptr;
  size_t memorySize = 0;
  FILE *stream = open_memstream(&memory, &memorySize);
  if (!stream)
    return YRES_NO_MEMORY;
  int rc = _WriteFile(stream, image);
  if (fclose(stream) != 0 && rc == 0)
    rc = YRES_NO_MEMORY;
  if (file->FromMemory) {
    file->Data = memory;
    file->DataSize = (int64_t)memorySize;
    return rc;
  }
  if (rc == 0)
    rc = ImageIO_WriteFile(file->Path, (const uint8_t *)memory, memorySize);
  free(memory);
  return rc;
}

} // namespace

int Y_PluginInit(YPlugin *)
{
  _Record record = _Template;
  record.common.Icon = YpIcon_FileImage;
  // A failed add keeps the record this module registered before, if any,
  // for the exit to remove.
  if (YpImageFormat *added = YpImage_IOModuleAdd(&record.common)) {
    _FileFormat = added;
    return 0;
  }
  // An active "KTX" module is there already, or memory ran out.
  return YpImageFormat_ByName("KTX") ? YRES_ALREADY_EXISTS : YRES_NO_MEMORY;
}

int Y_PluginExit(int)
{
  if (_FileFormat) {
    YpImage_IOModuleRemove(_FileFormat, 1);
    _FileFormat = nullptr;
  }
  return 0;
}
