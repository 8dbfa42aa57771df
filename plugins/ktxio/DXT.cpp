// S3TC block decoders (DXT1, DXT3, DXT5) into an image's 8-bit RGBA buffer,
// the trace of a 128-byte texture header, and the ASTC decoder on the ASTC
// adapter.
#include "DXT.h"

#include "AstcKit.h"

#include "yimage/PixelBuffer.h"

#include "ycore/Log.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <string.h>

#include <array>

namespace {

enum class _Kind { DXT1, DXT3, DXT5 };

// The header before DXT1 blocks.
constexpr size_t _HeaderBytes = 128;

using _Texel = std::array<uint8_t, 4>;

uint32_t _Le32(const uint8_t *p)
{
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// A 5:6:5 colour with its low bits left 0, opaque.
_Texel _Expand(uint16_t c)
{
  return {(uint8_t)((c >> 8) & 0xF8), (uint8_t)((c >> 3) & 0xFC), (uint8_t)((c << 3) & 0xF8), 255};
}

// The four colours of a colour block. DXT1 uses the three-colour form when
// colour 0 is not above colour 1: its fourth entry keeps its colour but is
// transparent.
std::array<_Texel, 4> _ColourPalette(const uint8_t *block, bool threeColourForm)
{
  uint16_t c0 = (uint16_t)(block[0] | block[1] << 8), c1 = (uint16_t)(block[2] | block[3] << 8);
  std::array<_Texel, 4> p{_Expand(c0), _Expand(c1)};
  bool three = threeColourForm && c0 <= c1;
  for (int i = 0; i < 3; i++) {
    p[2][i] = three ? (uint8_t)((p[0][i] + p[1][i]) / 2)
                    : (uint8_t)((2 * p[0][i] + p[1][i] + 1) / 3);
    p[3][i] = (uint8_t)((p[0][i] + 2 * p[1][i] + 1) / 3);
  }
  p[2][3] = 255;
  p[3][3] = three ? 0 : 255;
  return p;
}

std::array<uint8_t, 8> _AlphaPalette(uint8_t a0, uint8_t a1)
{
  std::array<uint8_t, 8> a{a0, a1};
  if (a0 > a1) {
    for (int i = 1; i <= 6; i++)
      a[1 + i] = (uint8_t)(((7 - i) * a0 + i * a1 + 3) / 7);
  } else {
    for (int i = 1; i <= 4; i++)
      a[1 + i] = (uint8_t)(((5 - i) * a0 + i * a1 + 2) / 5);
    a[6] = 0;
    a[7] = 255;
  }
  return a;
}

// Decodes one block into its 16 texels, row by row.
std::array<_Texel, 16> _DecodeBlock(_Kind kind, const uint8_t *block)
{
  std::array<_Texel, 16> texels;
  const uint8_t *colour = kind == _Kind::DXT1 ? block : block + 8;
  std::array<_Texel, 4> palette = _ColourPalette(colour, kind == _Kind::DXT1);
  uint32_t indices = _Le32(colour + 4);
  for (int t = 0; t < 16; t++)
    texels[t] = palette[(indices >> (2 * t)) & 3];
  if (kind == _Kind::DXT3) {
    for (int t = 0; t < 16; t++)
      texels[t][3] = (uint8_t)(((block[t / 2] >> (t % 2 * 4)) & 0xF) * 17);
  } else if (kind == _Kind::DXT5) {
    std::array<uint8_t, 8> alpha = _AlphaPalette(block[0], block[1]);
    uint64_t bits = 0;
    for (int i = 0; i < 6; i++)
      bits |= (uint64_t)block[2 + i] << (8 * i);
    for (int t = 0; t < 16; t++)
      texels[t][3] = alpha[(bits >> (3 * t)) & 7];
  }
  return texels;
}

// The buffer a decoder writes: RGBA8, else (not for DXT5) RGBX8.
YpPixelBuffer *_Destination(_Kind kind, YpImage *image)
{
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 0, nullptr);
  if (!b && kind != _Kind::DXT5)
    b = YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 4, YRESTYPE_UINT8, 0, nullptr);
  return b && b->Data && b->BytesPerPixel == 4 ? b : nullptr;
}

int _Decompress(_Kind kind, const uint8_t *blocks, int32_t width, int32_t height, int32_t depth,
                YpImage *image)
{
  if (!blocks)
    return 0;
  if (width <= 0 || height <= 0 || depth <= 0)
    return 1;
  YpPixelBuffer *b = image ? _Destination(kind, image) : nullptr;
  if (!b)
    return 0;
  // Texels past the buffer's pixel memory are not stored.
  int64_t capacity = image->Height > 0 && b->BytesPerRow > 0 ? b->BytesPerRow * image->Height / 4 : 0;
  size_t blockBytes = kind == _Kind::DXT1 ? 8 : 16;
  int64_t blocksWide = ((int64_t)width + 3) / 4, blocksHigh = ((int64_t)height + 3) / 4;
  const uint8_t *block = blocks;
  for (int64_t s = 0; s < depth; s++)
    for (int64_t by = 0; by < blocksHigh; by++)
      for (int64_t bx = 0; bx < blocksWide; bx++, block += blockBytes) {
        std::array<_Texel, 16> texels = _DecodeBlock(kind, block);
        for (int64_t ty = 0; ty < 4; ty++) {
          int64_t y = by * 4 + ty, row = s * height + y;
          if (y >= height || row > capacity / width)
            continue;
          for (int64_t tx = 0; tx < 4; tx++) {
            int64_t x = bx * 4 + tx, at = row * width + x;
            if (x < width && at < capacity)
              memcpy(b->Data + at * 4, texels[ty * 4 + tx].data(), 4);
          }
        }
      }
  b->ChangeCounter++;
  return 1;
}

} // namespace

int _DXT1_Decompress(const uint8_t *header, int32_t width, int32_t height, int32_t depth,
                     YpImage *image)
{
  return _Decompress(_Kind::DXT1, header ? header + _HeaderBytes : nullptr, width, height, depth,
                     image);
}

int _DXT1_DecompressBlocks(const uint8_t *blocks, int32_t width, int32_t height, int32_t depth,
                           YpImage *image)
{
  return _Decompress(_Kind::DXT1, blocks, width, height, depth, image);
}

int _DXT3_Decompress(const uint8_t *blocks, int32_t width, int32_t height, int32_t depth,
                     YpImage *image)
{
  return _Decompress(_Kind::DXT3, blocks, width, height, depth, image);
}

int _DXT5_Decompress(const uint8_t *blocks, int32_t width, int32_t height, int32_t depth,
                     YpImage *image)
{
  return _Decompress(_Kind::DXT5, blocks, width, height, depth, image);
}

int _DXT_ReadHeader(const uint8_t *header, uint32_t record[DXT_HEADER_WORDS])
{
  if (!header || !record)
    return 0;
  auto h = [&](int i) { return _Le32(header + 4 * i); };
  printf("%s() %s:%d  %d  %dx%d\n", __func__, Y_FILE_NAME, __LINE__, (int)h(2), (int)h(1),
         (int)h(0));
  record[0] = h(1);
  record[1] = h(0);
  record[6] = h(2);
  record[7] = h(3) ? h(3) : 1;
  record[8] = h(4);
  record[9] = h(5);
  for (int i = 16; i <= 28; i++)
    record[10 + i - 16] = h(i);
  printf("%s() %s:%d Len %lld\n", __func__, Y_FILE_NAME, __LINE__, 116LL);
  fflush(stdout);
  return 0;
}

int _ASTC_Decode(int32_t blockWidth, int32_t blockHeight, const uint8_t *blocks, int64_t size,
                 int32_t width, int32_t height, uint8_t *output, int64_t outputSize,
                 int64_t stride)
{
  if (size < 0 || outputSize < 0 || stride < 0)
    return YRES_INCOMPATIBLE_DATA;
  return _AstcKit_DecompressToImage(blocks, (size_t)size, width, height, blockWidth, blockHeight,
                                    output, (size_t)outputSize, (size_t)stride)
             ? 0
             : YRES_INCOMPATIBLE_DATA;
}
