// Texture samplers: bilinear (generic and per format), nearest and
// mip-mapped lookups of a texture's image, with sRGB and normal-map decoding.
// They only read the texture, so the ray tracer's threads share them.
#include "y3d/Texture.h"
#include "TextureInternal.h"

#include "ycore/Log.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

using namespace y3d_texture;

namespace {

// The pixel formats a fetch reads, in the order it looks for them.
enum Format {
  // These values index _Formats, so both lists must change together. NONE has to stay last: its
  // value equals the number of formats and serves as the starting bound of the search in _Find.
  RGBAf32, RGBAu16, RGBAu8, RGBf32, RGBu16, RGBXu8, RGu8, GRAYAf32, GRAYAu16, GRAYAu8, GRAYf32,
  GRAYu16, GRAYi16, GRAYu8, NONE
};

// Lower index means higher preference: colour formats come before grey ones, and within a family
// float precedes 16-bit, which precedes 8-bit. The RGB entry with four 8-bit channels is RGBXu8,
// whose fourth byte is padding.
const YpPixelFormat _Formats[] = {
  {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32}, {YpPIXEL_RGBA, 4, YRESTYPE_UINT16},
  {YpPIXEL_RGBA, 4, YRESTYPE_UINT8},   {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32},
  {YpPIXEL_RGB, 3, YRESTYPE_UINT16},   {YpPIXEL_RGB, 4, YRESTYPE_UINT8},
  {YpPIXEL_RG, 2, YRESTYPE_UINT8},     {YpPIXEL_GRAYA, 2, YRESTYPE_FLOAT32},
  {YpPIXEL_GRAYA, 2, YRESTYPE_UINT16}, {YpPIXEL_GRAYA, 2, YRESTYPE_UINT8},
  {YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32}, {YpPIXEL_GRAY, 1, YRESTYPE_UINT16},
  {YpPIXEL_GRAY, 1, YRESTYPE_INT16},   {YpPIXEL_GRAY, 1, YRESTYPE_UINT8}};

// The divisors lie just above the largest stored value, so integer texels stay below 1: 255 reads
// as 0.99609375 and 65535 as about 0.99998.
constexpr double kU8 = 0.00390625, kU16 = 1 / 65536.1, kI16 = 1 / 32768.1;

// A borrowed view of one pixel buffer, cheap to copy. It owns nothing, so it must not outlive the
// image it came from.
struct Source {
  const uint8_t *Data = nullptr;
  int64_t Bytes = 0;  // per pixel
  Format Kind = NONE;
};

// The first buffer of the image in the order above: one pass over the
// image's few buffers, keeping the best-ranked one with pixels.
Source _Find(YpImage *image)
{
  Source best;
  for (int64_t i = 0; i < image->PixelBuffers_Count; i++) {
    const YpPixelBuffer *b = image->PixelBuffers[i];
    if (!b || !b->Data)
      continue;
    // The bound shrinks as better matches are found. With nothing found all formats are tried;
    // after RGBAu8, index 2, only indices 0 and 1 can still win. Of two buffers with the same
    // format the first is kept, and RGBAf32 ends the comparisons altogether.
    for (int k = 0; k < best.Kind; k++)
      if (YpPixelFormat_Equal(&b->Format, &_Formats[k])) {
        best = {b->Data, b->BytesPerPixel, (Format)k};
        break;
      }
  }
  return best;
}

// Multiplies in double and rounds once to float.
inline float _N(double v, double k) { return (float)(v * k); }

// One texel as float RGBA.
inline void _Texel(const Source &src, int64_t index, float *c)
{
  // The index counts texels, and the byte step comes from the buffer, so padded formats need no
  // special case here. The index is not checked; callers pass addresses already wrapped into the
  // image.
  const uint8_t *p = src.Data + index * src.Bytes;
  const auto *u16 = (const uint16_t *)p;
  const auto *f = (const float *)p;
  // Channels the format lacks are filled in: grey is copied to red, green and blue, a two-channel
  // texel gets blue 0, and a missing alpha becomes 1.
  switch (src.Kind) {
  case RGBAf32: c[0] = f[0], c[1] = f[1], c[2] = f[2], c[3] = f[3]; break;
  case RGBAu16:
    for (int i = 0; i < 4; i++)
      c[i] = _N(u16[i], kU16);
    break;
  case RGBAu8:
    for (int i = 0; i < 4; i++)
      c[i] = _N(p[i], kU8);
    break;
  case RGBf32: c[0] = f[0], c[1] = f[1], c[2] = f[2], c[3] = 1; break;
  case RGBu16: c[0] = _N(u16[0], kU16), c[1] = _N(u16[1], kU16), c[2] = _N(u16[2], kU16), c[3] = 1; break;
  case RGBXu8: c[0] = _N(p[0], kU8), c[1] = _N(p[1], kU8), c[2] = _N(p[2], kU8), c[3] = 1; break;
  case RGu8: c[0] = _N(p[0], kU8), c[1] = _N(p[1], kU8), c[2] = 0, c[3] = 1; break;
  case GRAYAf32: c[0] = c[1] = c[2] = f[0], c[3] = f[1]; break;
  case GRAYAu16: c[0] = c[1] = c[2] = _N(u16[0], kU16), c[3] = _N(u16[1], kU16); break;
  case GRAYAu8: c[0] = c[1] = c[2] = _N(p[0], kU8), c[3] = _N(p[1], kU8); break;
  case GRAYf32: c[0] = c[1] = c[2] = f[0], c[3] = 1; break;
  case GRAYu16: c[0] = c[1] = c[2] = _N(u16[0], kU16), c[3] = 1; break;
  // Signed grey can come out negative, down to just above -1.
  case GRAYi16: c[0] = c[1] = c[2] = _N(*(const int16_t *)p, kI16), c[3] = 1; break;
  case GRAYu8: c[0] = c[1] = c[2] = _N(p[0], kU8), c[3] = 1; break;
  case NONE: c[0] = c[1] = c[2] = 0, c[3] = 1; break;
  }
}

// The four texels of a footprint, weighted.
struct Footprint {
  // Each axis has a main and a neighbour texel index with their weights. Nearest colour lookups
  // use only the main indices.
  Y3dTexelPair X, Y;
};

// The corner order is main/main, neighbour/main, main/neighbour, neighbour/neighbour, written x
// before y, and callers must fill their arrays that way. With x weights 0.75 and 0.25 and y
// weights 0.5 and 0.5 the factors are 0.375, 0.125, 0.375 and 0.125.
inline void _Blend4(const float *c00, const float *c10, const float *c01, const float *c11,
                    const Footprint &fp, float *out)
{
  const float a = fp.X.MainWeight * fp.Y.MainWeight, b = fp.X.NeighbourWeight * fp.Y.MainWeight;
  const float c = fp.X.MainWeight * fp.Y.NeighbourWeight,
              d = fp.X.NeighbourWeight * fp.Y.NeighbourWeight;
  for (int i = 0; i < 4; i++)
    out[i] = a * c00[i] + b * c10[i] + c * c01[i] + d * c11[i];
}

// False (and transparent black) when the point has no usable coordinate or
// the image is empty.
inline bool _Address(YpImage *image, float s, float t, int8_t ws, int8_t wt, Footprint &fp,
                     float *rgba)
{
  // Only S is compared with the marker for a missing coordinate, and the comparison is exact, so
  // the marker must arrive unmodified. The null test on the image has to precede the address
  // calls, which read its size.
  if (s != Y3D_NO_TEXTURE_COORDINATE && image &&
      _Y3d_TexelAddress(s * (float)image->Width, image->Width, ws, &fp.X) &&
      _Y3d_TexelAddress(t * (float)image->Height, image->Height, wt, &fp.Y))
    return true;
  rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
  return false;
}

void _Bilinear(const Source &src, YpImage *image, const Footprint &fp, float *rgba)
{
  // An unreadable format gives opaque black, unlike the transparent black that _Address writes for
  // a missing coordinate or empty image.
  if (src.Kind == NONE) {
    _Y3d_ImageFormatsUnsupported("_Y3d_ImageColorBilinear_AUTO_RGBAf32", image);
    rgba[0] = rgba[1] = rgba[2] = 0, rgba[3] = 1;
    return;
  }
  const int64_t w = image->Width;
  float c[4][4];
  // Texels are stored row by row, so the index is x + width * y; with width 4, texel (1, 2) is
  // number 9.
  _Texel(src, fp.X.Main + w * fp.Y.Main, c[0]);
  _Texel(src, fp.X.Neighbour + w * fp.Y.Main, c[1]);
  _Texel(src, fp.X.Main + w * fp.Y.Neighbour, c[2]);
  _Texel(src, fp.X.Neighbour + w * fp.Y.Neighbour, c[3]);
  _Blend4(c[0], c[1], c[2], c[3], fp, rgba);
}

// For a single lookup. Code that samples one level many times calls _Find itself and uses the
// overload above.
void _Bilinear(YpImage *image, const Footprint &fp, float *rgba)
{
  _Bilinear(_Find(image), image, fp, rgba);
}

inline float _Linear(float c)
{
  // The sRGB transfer curve: 0.5 becomes about 0.214. Negative inputs take the linear branch, so
  // powf does not see a negative base.
  return c <= 0.04045f ? c / 12.92f : powf((float)((c + 0.055) / 1.055), 2.4f);
}

// Alpha is stored linearly and stays as it is. Callers apply this after the texels are blended, so
// filtering works on the encoded values.
inline void _DecodeSRGB(float *rgba)
{
  rgba[0] = _Linear(rgba[0]);
  rgba[1] = _Linear(rgba[1]);
  rgba[2] = _Linear(rgba[2]);
}

// The format number is packed into the texture's flags. A number with no decoder gives null, and
// the caller then leaves the normal alone.
Y3dNormalMapDecoder _Decoder(const Y3d2DTexture *texture)
{
  switch ((texture->NormalMapFlags & Y3DNORMALMAP_FORMAT_MASK) >> Y3DNORMALMAP_FORMAT_SHIFT) {
  case YpPFID_RGBf32: return _NormalMapXYZf32;
  case YpPFID_RGBu16: return _NormalMapXYZu16;
  case YpPFID_RGBi16: return _NormalMapXYZi16;
  case YpPFID_RGBXu8: return _NormalMapXYZu8;
  }
  return nullptr;
}

// shading->Normal is both input and output: a tangent-space map bends the normal already there.
// When anything needed is absent it keeps its value.
void _NormalMap(const Y3d2DTexture *texture, const Footprint &fp, const Y3dTextureSample *sample,
                Y3dTextureShading *shading)
{
  Y3dNormalMapDecoder decode = _Decoder(texture);
  if (!decode || !shading || !texture->NormalMapPixelBuffer || !texture->NormalMapPixelBuffer->Data)
    return;
  // The indices come from the colour image's footprint, so the normal-map buffer must have the
  // same width and height as that image.
  const int64_t w = texture->Image->Image.Width;
  decode(texture->NormalMapPixelBuffer, texture->NormalMapType == 1, w, fp.X.Main + w * fp.Y.Main,
         fp.X.Neighbour + w * fp.Y.Main, fp.X.Main + w * fp.Y.Neighbour,
         fp.X.Neighbour + w * fp.Y.Neighbour, sample->Tangent, fp.X.MainWeight,
         fp.Y.MainWeight, fp.X.NeighbourWeight, fp.Y.NeighbourWeight, shading->Normal);
}

// The fast samplers: texels read straight from one cached buffer.
enum class Fast { RGBA8, RGBX8, RGBf32, Gray8 };

// Both parameters are compile-time constants, so format tests drop out of the texel loop. The
// direct path does not touch shading; it is only handed on to the generic sampler in the fallback.
template <Fast F, bool AlwaysSRGB>
void _FastBilinear(Y3d2DTexture *texture, const Y3dTextureSample *sample, int8_t ws, int8_t wt,
                   Y3dTextureShading *shading, float *rgba)
{
  Y3dImage *image = texture->Image;
  Footprint fp;
  if (!_Address(image ? &image->Image : nullptr, sample->S, sample->T, ws, wt, fp, rgba))
    return;
  // These are pointers cached on the image, which saves the search in _Find. The image itself
  // cannot be null here, because _Address has already refused that case.
  const YpPixelBuffer *buffer = F == Fast::RGBA8    ? image->RGBAu8
                                : F == Fast::RGBX8  ? image->RGBXu8
                                : F == Fast::RGBf32 ? image->RGBf32
                                                    : image->GRAYu8;
  if (!buffer || !buffer->Data) { // the image changed since the sampler was chosen
    _2DTexture_Sample_bilinear(texture, sample, ws, wt, shading, rgba);
    return;
  }
  const int64_t w = image->Image.Width;
  // Same corner order as _Blend4 expects.
  const int64_t at[4] = {fp.X.Main + w * fp.Y.Main, fp.X.Neighbour + w * fp.Y.Main,
                         fp.X.Main + w * fp.Y.Neighbour, fp.X.Neighbour + w * fp.Y.Neighbour};
  float c[4][4];
  for (int i = 0; i < 4; i++) {
    if constexpr (F == Fast::RGBA8 || F == Fast::RGBX8) {
      // The texel sizes are fixed here at four bytes, three floats or one byte, not read from the
      // buffer, so each cached pointer must refer to tightly packed pixels of exactly its format.
      const uint8_t *p = buffer->Data + at[i] * 4;
      c[i][0] = p[0] * 0.00390625f, c[i][1] = p[1] * 0.00390625f, c[i][2] = p[2] * 0.00390625f;
      // The fourth byte of RGBX8 is padding and must not leak into alpha.
      c[i][3] = F == Fast::RGBA8 ? p[3] * 0.00390625f : 1.0f;
    } else if constexpr (F == Fast::RGBf32) {
      const float *p = (const float *)buffer->Data + at[i] * 3;
      c[i][0] = p[0], c[i][1] = p[1], c[i][2] = p[2], c[i][3] = 1.0f;
    } else {
      c[i][0] = c[i][1] = c[i][2] = buffer->Data[at[i]] * 0.00390625f;
      c[i][3] = 1.0f;
    }
  }
  _Blend4(c[0], c[1], c[2], c[3], fp, rgba);
  // AlwaysSRGB decodes whatever the texture's colour space says; otherwise ColorSpace 2 asks for
  // it. Grey values are returned as stored.
  if (F != Fast::Gray8 && (AlwaysSRGB || texture->ColorSpace == 2))
    _DecodeSRGB(rgba);
}

// Normal map and sRGB after a lookup, at the footprint of the texture's own
// image.
void _Finish(Y3d2DTexture *texture, const Footprint &fp, const Y3dTextureSample *sample,
             Y3dTextureShading *shading, float *rgba)
{
  _NormalMap(texture, fp, sample, shading);
  if (texture->ColorSpace == 2)
    _DecodeSRGB(rgba);
}

// The texel at the footprint's main corner.
void _NearestTexel(YpImage *image, const Footprint &fp, float *rgba)
{
  const Source src = _Find(image);
  if (src.Kind == NONE) {
    _Y3d_ImageFormatsUnsupported("_Y3d_ImageColorNearest_AUTO_RGBAf32", image);
    rgba[0] = rgba[1] = rgba[2] = 0, rgba[3] = 1;
    return;
  }
  // The weights are ignored, so this is one texel without blending.
  _Texel(src, fp.X.Main + image->Width * fp.Y.Main, rgba);
}

// Scales by the level's own size, so one coordinate works for all levels: s = 0.5 means x = 128 in
// a 256-wide level and 64 in the next. The image must not be null, because its size is read before
// the call.
void _Nearest(YpImage *image, int8_t ws, int8_t wt, float *rgba, float s, float t)
{
  _Y3d_ImageColorNearest_AUTO_RGBAf32(image, ws, wt, rgba, s * (float)image->Width,
                                      t * (float)image->Height);
}

// A fraction of 0 gives the fine level alone, and values near 1 give mostly the coarse one.
inline void _Mix(float f, const float *coarse, const float *fine, float *out)
{
  for (int i = 0; i < 4; i++)
    out[i] = f * coarse[i] + (1 - f) * fine[i];
}

enum class Mip { Bilinear, Nearest, Anisotropic };

// The anisotropic blend of two levels over the pixel's sub-samples.
void _Anisotropic(Y3d2DTexture *x, const Y3dTextureSample *sample, int8_t ws, int8_t wt, int k,
                  float f, float *rgba)
{
  // A positive bias moves to finer levels. With k = 3 and a bias of 1 the blend is between
  // MipMaps[2] and MipMaps[1]; with k = 1 and a bias of 2 the index is held at 0 and the fine side
  // is the full image. The fraction f is not adjusted.
  const int shifted = k - x->MipLevelBias;
  const int idx = shifted < 0 ? 0 : shifted;
  YpImage *coarse = x->MipMaps[idx];
  YpImage *fine = shifted <= 0 ? &x->Image->Image : x->MipMaps[idx - 1];
  // Each level's buffer is looked up once for all of its sub-samples.
  const Source coarseSource = coarse ? _Find(coarse) : Source{};
  const Source fineSource = fine ? _Find(fine) : Source{};
  // The output is written in either case: _Address clears it when it fails, also for a null level.
  // A sub-sample without a usable coordinate thus counts as transparent black in the average.
  auto lookup = [&](YpImage *level, const Source &src, float s, float t, float *out) {
    Footprint fp;
    if (_Address(level, s, t, ws, wt, fp, out))
      _Bilinear(src, level, fp, out);
  };
  // A null array or a count that is not positive means no sub-samples, and both levels then use
  // the sample's centre.
  const int n = sample->SubSamples && sample->NumOfSubSamples > 0 ? sample->NumOfSubSamples : 0;
  // The coarse level needs fewer lookups, about a quarter of the sub-samples, rounded down to a
  // square: 16 sub-samples give m = 2 and four lookups, 12 give m = 1, and fewer than 4 give m =
  // 0.
  const int m = (int)sqrt((double)(n / 4));
  float c[4] = {0, 0, 0, 0}, v[4];
  if (m >= 1) {
    for (int b = 0; b < m; b++)
      for (int a = 0; a < m; a++) {
        // For m = 2 this picks sub-samples 0, 2, 4 and 6. The largest index is 2 * m * m - 2,
        // which stays below n because n is at least 4 * m * m.
        const Y3dTextureSubSample &e = sample->SubSamples[2 * a + 2 * m * b];
        lookup(coarse, coarseSource, e.S, e.T, v);
        for (int i = 0; i < 4; i++)
          c[i] += v[i];
      }
    for (int i = 0; i < 4; i++)
      c[i] /= (float)(m * m);
  } else {
    lookup(coarse, coarseSource, sample->S, sample->T, c);
  }
  float fn[4] = {0, 0, 0, 0};
  // The fine level averages all sub-samples. With one to three of them it still does so, while the
  // coarse level has fallen back to the centre.
  if (n > 0) {
    for (int j = 0; j < n; j++) {
      lookup(fine, fineSource, sample->SubSamples[j].S, sample->SubSamples[j].T, v);
      for (int i = 0; i < 4; i++)
        fn[i] += v[i];
    }
    for (int i = 0; i < 4; i++)
      fn[i] /= (float)n;
  } else {
    lookup(fine, fineSource, sample->S, sample->T, fn);
  }
  _Mix(f, c, fn, rgba);
}

template <Mip M>
void _MipSample(Y3d2DTexture *x, const Y3dTextureSample *sample, int8_t ws, int8_t wt,
                Y3dTextureShading *shading, float *rgba)
{
  YpImage *image = x->Image ? &x->Image->Image : nullptr;
  Footprint fp;
  // Done on the full image even if a smaller level supplies the colour: it rejects unusable points
  // early and yields the footprint that _Finish needs for the normal map.
  if (!_Address(image, sample->S, sample->T, ws, wt, fp, rgba))
    return;
  // Reads one level with the filter chosen by M. The anisotropic variant also comes here,
  // bilinearly, when only one level is involved.
  auto one = [&](YpImage *level, float *out) {
    if (M == Mip::Nearest)
      _Nearest(level, ws, wt, out, sample->S, sample->T);
    else
      _SampleBilinear(level, ws, wt, out, sample->S, sample->T);
  };
  // The pixel's extent in texels of the full image, along the longer axis. fmaxf returns the other
  // operand when one is not a number, so p is not a number only if both are.
  const float p = fmaxf(sample->FootprintS * (float)image->Width,
                        sample->FootprintT * (float)image->Height);
  // A footprint that is not a number magnifies; an infinite one takes the
  // smallest level.
  float level = 0;
  int k = 0;
  if (p > 1) {
    // A footprint of 8 texels gives 3 - 0.8 = 2.2, so k = 2 and f = 0.2: one fifth MipMaps[2] and
    // four fifths MipMaps[1]. Infinity is handled apart because converting an infinite level to
    // int is undefined.
    level = isinf(p) ? (float)x->MipMaps_Count : (float)(log2((double)p) - (double)0.8f);
    k = (int)level;
  }
  // The full image is used alone until the level reaches 1, at a footprint of about 3.5 texels,
  // and also when there are no mip levels.
  if (k < 1 || x->MipMaps_Count == 0) {
    one(image, rgba);
  } else if (k < x->MipMaps_Count) {
    // Lies in [0, 1), since k is the level rounded down.
    const float f = level - (float)k;
    if (M == Mip::Anisotropic) {
      _Anisotropic(x, sample, ws, wt, k, f, rgba);
    } else {
      float coarse[4], fine[4];
      one(x->MipMaps[k], coarse);
      one(x->MipMaps[k - 1], fine);
      _Mix(f, coarse, fine, rgba);
    }
  } else {
    // Past the last level there is nothing coarser to blend with, so the smallest one is used
    // alone.
    one(x->MipMaps[x->MipMaps_Count - 1], rgba);
  }
  _Finish(x, fp, sample, shading, rgba);
}

} // namespace

void _Y3d_ImageColorBilinear_AUTO_RGBAf32(YpImage *image, int64_t x, int64_t y, int64_t nx,
                                          int64_t ny, float *rgba, float wx, float wy, float wnx,
                                          float wny)
{
  if (!image || image->Width <= 0 || image->Height <= 0) {
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    return;
  }
  // Callers pass wrapped texels; out-of-range ones are held to the edge
  // rather than read outside the buffer.
  Footprint fp;
  // The braces fill main index, neighbour index, main weight and neighbour weight, in that order.
  // The weights are used as passed, so the caller decides whether they add up to 1.
  fp.X = {_Y3d_TexelWrap(x, image->Width, 0), _Y3d_TexelWrap(nx, image->Width, 0), wx, wnx};
  fp.Y = {_Y3d_TexelWrap(y, image->Height, 0), _Y3d_TexelWrap(ny, image->Height, 0), wy, wny};
  _Bilinear(image, fp, rgba);
}

// Here x and y are in texels, not in the 0 to 1 range, so callers multiply by the level's size
// first.
void _Y3d_ImageColorNearest_AUTO_RGBAf32(YpImage *image, int8_t ws, int8_t wt, float *rgba,
                                         float x, float y)
{
  Footprint fp;
  if (!image || !_Y3d_TexelAddress(x, image->Width, ws, &fp.X) ||
      !_Y3d_TexelAddress(y, image->Height, wt, &fp.Y)) {
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    return;
  }
  _NearestTexel(image, fp, rgba);
}

// Returns the stored values, without sRGB decoding or normal mapping, which makes it usable on any
// single mip level.
void _SampleBilinear(YpImage *image, int8_t ws, int8_t wt, float *rgba, float s, float t)
{
  Footprint fp;
  if (_Address(image, s, t, ws, wt, fp, rgba))
    _Bilinear(image, fp, rgba);
}

void _Y3d_TextureSample2D_bilinearSimple(Y3d2DTexture *texture, float s, float t, int8_t ws,
                                         int8_t wt, float *rgba)
{
  // A null texture or image is passed on as null, and the result is transparent black.
  _SampleBilinear(texture && texture->Image ? &texture->Image->Image : nullptr, ws, wt, rgba, s, t);
}

// The general sampler, which searches for the format on each call and is also the fallback of the
// fast ones. On an unusable coordinate it returns before shading is touched.
void _2DTexture_Sample_bilinear(Y3d2DTexture *texture, const Y3dTextureSample *sample, int8_t ws,
                                int8_t wt, Y3dTextureShading *shading, float *rgba)
{
  YpImage *image = texture->Image ? &texture->Image->Image : nullptr;
  Footprint fp;
  if (!_Address(image, sample->S, sample->T, ws, wt, fp, rgba))
    return;
  _Bilinear(image, fp, rgba);
  _Finish(texture, fp, sample, shading, rgba);
}

// Gives each format its own function with the shared sampler signature, so one can stand in for
// another.
#define _FAST(name, kind, srgb)                                                                 \
  void name(Y3d2DTexture *texture, const Y3dTextureSample *sample, int8_t ws, int8_t wt,         \
            Y3dTextureShading *shading, float *rgba)                                             \
  {                                                                                             \
    _FastBilinear<kind, srgb>(texture, sample, ws, wt, shading, rgba);                          \
  }
// The names with sRGB force decoding; the others still decode colour when the texture's ColorSpace
// is 2.
_FAST(_2DTexture_Sample_bilinear_RGBA8, Fast::RGBA8, false)
_FAST(_2DTexture_Sample_bilinear_sRGBA8, Fast::RGBA8, true)
_FAST(_2DTexture_Sample_bilinear_RGBX8, Fast::RGBX8, false)
_FAST(_2DTexture_Sample_bilinear_sRGBX8, Fast::RGBX8, true)
_FAST(_2DTexture_Sample_bilinear_RGBf32, Fast::RGBf32, false)
_FAST(_2DTexture_Sample_bilinear_Gray8, Fast::Gray8, false)
#undef _FAST

void _TextureSample2D_nearest(Y3d2DTexture *texture, const Y3dTextureSample *sample, int8_t ws,
                              int8_t wt, Y3dTextureShading *shading, float *rgba)
{
  YpImage *image = texture->Image ? &texture->Image->Image : nullptr;
  Footprint fp;
  if (!_Address(image, sample->S, sample->T, ws, wt, fp, rgba))
    return;
  _NearestTexel(image, fp, rgba);
  // Only the colour is nearest. The normal map is still blended from all four texels of the
  // footprint.
  _Finish(texture, fp, sample, shading, rgba);
}

void _TextureSample2D_trilinear_MIP_MagBilinear(Y3d2DTexture *texture,
                                                const Y3dTextureSample *sample, int8_t ws,
                                                int8_t wt, Y3dTextureShading *shading, float *rgba)
{
  // Blends two bilinear lookups between levels, and a magnified texture gets one bilinear lookup
  // in the full image.
  _MipSample<Mip::Bilinear>(texture, sample, ws, wt, shading, rgba);
}

void _TextureSample2D_trilinear_MIP_MagNearest(Y3d2DTexture *texture,
                                               const Y3dTextureSample *sample, int8_t ws,
                                               int8_t wt, Y3dTextureShading *shading, float *rgba)
{
  // Nearest applies inside each mip level as well as to magnification, but neighbouring levels are
  // still mixed by the fraction.
  _MipSample<Mip::Nearest>(texture, sample, ws, wt, shading, rgba);
}

void _TextureSample2D_trilinear_MIP_anisotropic(Y3d2DTexture *texture,
                                                const Y3dTextureSample *sample, int8_t ws,
                                                int8_t wt, Y3dTextureShading *shading, float *rgba)
{
  // Sub-samples matter only where two levels are blended; magnified and smallest-level lookups use
  // the sample's centre.
  _MipSample<Mip::Anisotropic>(texture, sample, ws, wt, shading, rgba);
}

// Normal-map decoding: the four texels' vectors weighted like the colour,
// turned into tangent space when asked, normalised into the shading normal.
namespace {

template <class T>
void _DecodeNormal(const YpPixelBuffer *buffer, int tangentSpace, int64_t i00, int64_t i10,
                   int64_t i01, int64_t i11, const float *tangent, float wx, float wy, float wnx,
                   float wny, float *normal, float offset, float scale)
{
  const T *p = (const T *)buffer->Data;
  // In components, so the padding of a four-byte RGB pixel is skipped, as only the first three
  // components are read.
  const int64_t stride = buffer->BytesPerPixel / (int64_t)sizeof(T);
  // The same corner order as the colour blend: wnx belongs to i10 and wny to i01.
  const float w[4] = {wx * wy, wnx * wy, wx * wny, wnx * wny};
  const int64_t at[4] = {i00, i10, i01, i11};
  float v[3] = {0, 0, 0};
  // The offset is removed before weighting, so opposite vectors can cancel; an 8-bit 128
  // contributes nothing to its axis.
  for (int j = 0; j < 4; j++)
    for (int c = 0; c < 3; c++)
      v[c] += w[j] * (((float)p[at[j] * stride + c] - offset) * scale);
  // The incoming normal is the surface normal here, so it must be set by the caller and the
  // tangent must not be null. The third axis is normal cross tangent. A map vector of (0, 0, 1)
  // gives back the surface normal.
  if (tangentSpace) {
    const float *n = normal, *t = tangent;
    const float b[3] = {n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2],
                        n[0] * t[1] - n[1] * t[0]};
    // A separate array is needed because each result component uses all three components of v.
    float r[3];
    for (int c = 0; c < 3; c++)
      r[c] = v[0] * t[c] + v[1] * b[c] + v[2] * n[c];
    memcpy(v, r, sizeof v);
  }
  const float length = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Vectors that cancel out, or values that are not finite, have no direction; the normal becomes
  // zero, which callers must be ready for.
  if (length > 0 && isfinite(length))
    for (int c = 0; c < 3; c++)
      normal[c] = v[c] / length;
  else
    normal[0] = normal[1] = normal[2] = 0;
}

} // namespace

// The unnamed argument is the image width. It is not needed, because the indices are already
// complete, but the signature has to match Y3dNormalMapDecoder.
#define _DECODER(name, T, offset, scale)                                                \
  void name(const YpPixelBuffer *buffer, int tangentSpace, int64_t, int64_t i00, int64_t i10,   \
            int64_t i01, int64_t i11, const float *tangent, float wx, float wy, float wnx,       \
            float wny, float *normal)                                                            \
  {                                                                                             \
    _DecodeNormal<T>(buffer, tangentSpace, i00, i10, i01, i11, tangent, wx, wy, wnx,   \
                             wny, normal, offset, scale);                                       \
  }
// Scale does not affect the final direction, because the vector is normalised. Signed 16-bit
// values can therefore stay raw: (0, 0, 32767) ends as (0, 0, 1). The offset does matter for the
// unsigned formats.
_DECODER(_NormalMapXYZf32, float, 0.0f, 1.0f)
_DECODER(_NormalMapXYZu16, uint16_t, 32768.0f, (float)(1 / 32767.99))
_DECODER(_NormalMapXYZi16, int16_t, 0.0f, 1.0f)
_DECODER(_NormalMapXYZu8, uint8_t, 128.0f, (float)(1 / 127.9999))
#undef _DECODER

// 48 bytes hold one buffer's text.
void _Y3d_ImageFormatsUnsupported(const char *lookup, const YpImage *image)
{
  // Sized from the image because the number of buffers varies. A negative count is treated as
  // zero, and the extra 8 bytes keep the storage non-empty for an image with no buffers. The image
  // must not be null.
  std::vector<char> formats(48 * (size_t)std::max<int64_t>(image->PixelBuffers_Count, 0) + 8);
  _Y_Diag(lookup, Y_FILE_NAME, __LINE__, YCodeYellow, "IMPLEMENT ME%s pixel formats %s",
          YCodeNormal, YpImage_PixelFormatsToString(image, formats.data()));
}
