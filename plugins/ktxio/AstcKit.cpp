// The ASTC adapter on the system's astcenc library: decompress-only contexts
// kept per thread and profile, the image decoded whole, and the texels of
// the blocks before the first one that does not decode copied into the
// caller's rows.
#include "AstcKit.h"

#include <astcenc.h>

#include <string.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr size_t _BlockBytes = 16;

struct _ContextFree {
  void operator()(astcenc_context *context) const { astcenc_context_free(context); }
};
using _Context = std::unique_ptr<astcenc_context, _ContextFree>;

astcenc_profile _CodecProfile(_AstcKit_Profile profile)
{
  switch (profile) {
  case _AstcKit_Profile::Srgb: return ASTCENC_PRF_LDR_SRGB;
  case _AstcKit_Profile::Hdr: return ASTCENC_PRF_HDR;
  default: return ASTCENC_PRF_LDR;
  }
}

_Context _NewContext(int32_t blockWidth, int32_t blockHeight, _AstcKit_Profile profile)
{
  astcenc_config config;
  if (astcenc_config_init(_CodecProfile(profile), (unsigned)blockWidth, (unsigned)blockHeight, 1,
                          ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY,
                          &config) != ASTCENC_SUCCESS)
    return nullptr;
  astcenc_context *context = nullptr;
  if (astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
    return nullptr;
  return _Context(context);
}

// A context per footprint, profile and thread: making one takes
// milliseconds, and a context decodes for one thread at a time.
astcenc_context *_ContextFor(int32_t blockWidth, int32_t blockHeight, _AstcKit_Profile profile)
{
  struct Cached {
    int32_t width, height;
    _AstcKit_Profile profile;
    _Context context;
  };
  // In the static thread-local space, as the module's other per-thread state.
  __attribute__((tls_model("initial-exec"))) thread_local std::vector<Cached> contexts;
  for (Cached &c : contexts)
    if (c.width == blockWidth && c.height == blockHeight && c.profile == profile)
      return c.context.get();
  _Context context = _NewContext(blockWidth, blockHeight, profile);
  if (!context)
    return nullptr;
  contexts.push_back({blockWidth, blockHeight, profile, std::move(context)});
  return contexts.back().context.get();
}

// True when a block's colours are HDR: some partition's endpoints use an HDR
// colour endpoint mode (2, 3, 7, 11, 14 or 15). An LDR context does not set
// the block information's HDR flag, so the modes are looked at.
bool _HdrEndpoints(const astcenc_block_info &info)
{
  if (info.is_constant_block)
    return info.is_hdr_block;
  for (unsigned p = 0; p < info.partition_count && p < 4; p++)
    switch (info.color_endpoint_modes[p]) {
    case 2: case 3: case 7: case 11: case 14: case 15: return true;
    default: break;
    }
  return false;
}

// Whether a decoded texel has the error colour: opaque magenta of 8 bits
// (254 from HDR blocks in an LDR decoder), or half floats that are all NaN.
bool _ErrorColour(const uint8_t *t, bool halves)
{
  if (halves) {
    static const uint8_t nan[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return memcmp(t, nan, sizeof nan) == 0;
  }
  return t[0] >= 254 && t[1] == 0 && t[2] >= 254 && t[3] >= 254;
}

// Index of the first block that does not decode, or count when all do. The
// codec decodes such blocks to the error colour, so only blocks decoded all
// in it are asked about their encoding. HDR blocks, which an LDR decoder
// can only turn into magenta, count as not decoding; hdr tells them apart.
size_t _FirstErrorBlock(astcenc_context *context, const uint8_t *data, size_t count,
                        const uint8_t *texels, size_t texelBytes, size_t width, size_t height,
                        size_t blocksWide, size_t blockWidth, size_t blockHeight, bool *hdr)
{
  std::unique_ptr<astcenc_block_info> info;
  for (size_t i = 0; i < count; i++) {
    size_t x0 = i % blocksWide * blockWidth, y0 = i / blocksWide * blockHeight;
    bool allError = true;
    for (size_t y = y0; y < std::min(height, y0 + blockHeight) && allError; y++)
      for (size_t x = x0; x < std::min(width, x0 + blockWidth) && allError; x++)
        allError = _ErrorColour(texels + (y * width + x) * texelBytes, texelBytes == 8);
    if (!allError)
      continue;
    if (!info)
      info = std::make_unique<astcenc_block_info>();
    if (astcenc_get_block_info(context, data + i * _BlockBytes, info.get()) != ASTCENC_SUCCESS ||
        info->is_error_block)
      return i;
    if (texelBytes == 4 && _HdrEndpoints(*info)) {
      *hdr = true;
      return i;
    }
  }
  return count;
}

} // namespace

bool _AstcKit_Footprint(int32_t blockWidth, int32_t blockHeight)
{
  static const int32_t footprints[][2] = {{4, 4},  {5, 4},  {5, 5},   {6, 5},   {6, 6},
                                          {8, 5},  {8, 6},  {8, 8},   {10, 5},  {10, 6},
                                          {10, 8}, {10, 10}, {12, 10}, {12, 12}};
  return std::any_of(std::begin(footprints), std::end(footprints), [&](const int32_t *f) {
    return f[0] == blockWidth && f[1] == blockHeight;
  });
}

size_t _AstcKit_TexelBytes(_AstcKit_Profile profile)
{
  return profile == _AstcKit_Profile::Hdr ? 8 : 4;
}

bool _AstcKit_DecompressToImage(const uint8_t *data, size_t size, int32_t width, int32_t height,
                                int32_t blockWidth, int32_t blockHeight, uint8_t *output,
                                size_t outputSize, size_t stride, bool *hdr,
                                _AstcKit_Profile profile)
{
  bool hdrBlock = false;
  if (hdr)
    *hdr = false;
  if (!data || !output || !_AstcKit_Footprint(blockWidth, blockHeight) || width <= 0 ||
      height <= 0)
    return false;
  size_t w = (size_t)width, h = (size_t)height;
  size_t blocksWide = (w + blockWidth - 1) / blockWidth;
  size_t blocksHigh = (h + blockHeight - 1) / blockHeight;
  size_t blocks = blocksWide * blocksHigh;
  if (size % _BlockBytes || size / _BlockBytes != blocks)
    return false;
  // Texels go to stride x y + texel bytes x x: the rows must hold a texel
  // row and the block every row, but not be larger than stride x height.
  const size_t texelBytes = _AstcKit_TexelBytes(profile), row = texelBytes * w;
  size_t all;
  if (stride < row || __builtin_mul_overflow(stride, h, &all) || all < outputSize ||
      outputSize < stride * (h - 1) + row)
    return false;

  astcenc_context *context = _ContextFor(blockWidth, blockHeight, profile);
  if (!context)
    return false;
  std::vector<uint8_t> texels;
  try {
    texels.resize(row * h);
  } catch (const std::bad_alloc &) {
    return false;
  }
  void *slice = texels.data();
  astcenc_image image{(unsigned)w, (unsigned)h, 1, texelBytes == 8 ? ASTCENC_TYPE_F16 : ASTCENC_TYPE_U8,
                      &slice};
  const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
  if (astcenc_decompress_image(context, data, size, &image, &identity, 0) != ASTCENC_SUCCESS)
    return false;
  size_t good = _FirstErrorBlock(context, data, blocks, texels.data(), texelBytes, w, h,
                                 blocksWide, blockWidth, blockHeight, &hdrBlock);
  if (hdr)
    *hdr = hdrBlock;

  // The texels of the blocks before the first bad one, in raster order.
  size_t fullRows = std::min(h, good / blocksWide * blockHeight);
  size_t lastRowColumns = std::min(w, good % blocksWide * blockWidth);
  for (size_t y = 0; y < h; y++) {
    size_t columns = y < fullRows ? w : y < std::min(h, fullRows + blockHeight) ? lastRowColumns : 0;
    if (!columns)
      break;
    memcpy(output + stride * y, texels.data() + row * y, columns * texelBytes);
  }
  return good == blocks;
}
