// Emission distributions of textured area lights: for each emitting texture
// mapped by a mapper with an inverse mapping, the texels of a reduced and
// blurred copy of the texture image are mapped back onto the light's
// surface, thinned by the mapper's acceptance weight, and kept as a table
// of cumulative brightness with position, normal and colour, which the
// light loops draw from. The area light also keeps a copy of the
// material's emission colour.
#include "yrender/Shading.h"

#include "LightSampling.h"

#include "ycore/Log.h"
#include "yimage/Scale.h"

#include <stddef.h>
#include <stdlib.h>

#include <algorithm>

using namespace lights;

namespace {

constexpr float kByte = 0.0039215f; // 1 / 255 as the table reads 8-bit texels

// The material that draws the render shape's source poly group: its own,
// else the one its geometry inherits; null without a source.
Y3dMaterial *_DrawingMaterial(const Y3dRPolyGroup *g)
{
  const Y3dPolyGroup *pg = g->polyGroup;
  if (!pg)
    return nullptr;
  return pg->Material ? pg->Material
                      : Y3dObject_GetDrawingMaterial(nullptr, (Y3dObject *)pg->Mesh, 0);
}

// The image the distribution of texture j of the light's material is built
// over, made once per texture: the texture image divided by the texture's
// divider and blurred, shared with the drawing material's texture at the
// same index; the image itself when the divider or the result is too small.
// False when the texture has no image.
bool _PrepareImage(Y3d2DTexture *t, Y3dMaterial *drawing, int64_t j)
{
  if (t->CDFRefImage)
    return true;
  if (!t->Image) {
    YDiag(YCodeYellow, "LTexture->Image is NULL");
    return false;
  }
  YpImage *source = &t->Image->Image;
  const int64_t d = (uint16_t)t->CDFImageSizeDivider;
  if (d >= 2) {
    const int64_t w = source->Width / d, h = source->Height / d;
    YDiag(YCodeCyan, "Div%s  %d  %lld x %lld", YCodeNormal, (int)d,
          (long long)std::max<int64_t>(1, w), (long long)std::max<int64_t>(1, h));
    if (w >= 2 && h >= 2) {
      Y3d2DTexture *shared =
          drawing && j < drawing->Textures_Count ? drawing->Textures[j] : nullptr;
      if (shared == t)
        shared = nullptr;
      if (shared && shared->CDFRefImage) {
        _Hold(t->CDFRefImage, shared->CDFRefImage);
        return true;
      }
      YpImage *reduced = YpImage_New(w, h, YpPIXEL_NONE, 0, 0, 0);
      if (reduced) {
        reduced->Header.RefCnt++;
        if (YpImage_Scale(source, reduced, w, h, YpFILTER_GAUSSIAN, 1,
                          (double)t->CDFImageBlurRadius / 100.0, nullptr, nullptr)) {
          _Hold(t->CDFRefImage, reduced);
          if (shared)
            _Hold(shared->CDFRefImage, reduced);
        }
        _Y_Delete(&reduced->Header);
        if (t->CDFRefImage)
          return true;
      }
      // A copy that cannot be made leaves the full image to sample.
    }
  }
  _Hold(t->CDFRefImage, source);
  return true;
}

// The factor of the texture's first output into the shader's "Emission".
void _PrepareFactor(Y3d2DTexture *t)
{
  for (int64_t b = 0; t->Blenders && b < t->Blenders_Count; b++) {
    const Y3dTextureBlender &x = t->Blenders[b];
    if (x.Target && x.Target->Offset == (int64_t)offsetof(Y3dShader, Emission)) {
      t->EmissionFactor = x.Factor;
      return;
    }
  }
}

// The pixel buffer a distribution reads, with 8-bit channels or floats.
struct Pixels {
  const YpPixelBuffer *Buffer = nullptr;
  bool Bytes = false;
};

Pixels _Pixels(YpImage *image)
{
  static const struct {
    int32_t Type, Channels, Component;
  } kOrder[] = {{YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32},
                {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32},
                {YpPIXEL_RGBA, 4, YRESTYPE_UINT8},
                {YpPIXEL_RGB, 4, YRESTYPE_UINT8}};
  for (const auto &f : kOrder) {
    int error = 0;
    const YpPixelBuffer *b =
        YpImage_PixelBufferByFormat(image, f.Type, f.Channels, f.Component, 0, &error);
    if (b && b->Data)
      return {b, f.Component == YRESTYPE_UINT8};
  }
  return {};
}

void _Colour(const Pixels &p, int64_t c, int64_t r, float rgb[3])
{
  const uint8_t *px = p.Buffer->Data + r * p.Buffer->BytesPerRow + c * p.Buffer->BytesPerPixel;
  for (int k = 0; k < 3; k++)
    rgb[k] = p.Bytes ? (float)px[k] * kByte : ((const float *)px)[k];
}

// The table of one texture over its distribution image through the
// mapper's inverse mapping; the generator runs on from the caller's state.
void _Rebuild(Y3d2DTexture *t, Y3dTextureMapper *mapper, YRandom *random)
{
  const auto *cls = mapper ? (const Y3dTextureMapperClass *)mapper->Header.Class : nullptr;
  if (t->EmissionFactor == 0 || !cls || !cls->InvMapPoint || !t->CDFRefImage)
    return;
  YpImage *image = t->CDFRefImage;
  const int64_t W = image->Width, H = image->Height;
  int64_t texels = 0;
  size_t bytes = 0;
  const bool sized = W > 0 && H > 0 && !__builtin_mul_overflow(W, H, &texels) &&
                     !__builtin_mul_overflow((size_t)texels, sizeof(Y3dEmitterSample), &bytes);
  auto *records = sized ? (Y3dEmitterSample *)realloc(mapper->Distribution, bytes) : nullptr;
  if (!records) {
    // No room (or nothing to sample): an empty table, never a count
    // beyond the records that exist.
    free(mapper->Distribution);
    mapper->Distribution = nullptr;
    mapper->Distribution_Count = 0;
    return;
  }
  mapper->Distribution = records;
  mapper->Distribution_Count = 0;
  const Pixels px = _Pixels(image);
  if (!px.Buffer) {
    _Y3d_ImageFormatsUnsupported("_RPolyGroupUpdate3D_CDF", image);
    return;
  }
  double sum = 0;
  int64_t k = 0;
  for (int64_t r = 0; r < H; r++)
    for (int64_t c = 0; c < W; c++) {
      const float u1 = (float)_ScaleA(random), u2 = (float)_ScaleA(random);
      const float st[2] = {(u1 + (float)c) / (float)W, (u2 + (float)(H - 1 - r)) / (float)H};
      Y3dTextureMapperInvMap out = {};
      cls->InvMapPoint(mapper, st, &out);
      Y3dEmitterSample &e = records[k];
      e.Column = c;
      e.Row = r;
      std::copy_n(out.Point, 3, e.Position);
      for (int a = 0; a < 3; a++)
        e.Normal[a] = -out.Direction[a];
      if (!(out.Weight >= (float)_ScaleA(random)))
        continue;
      float rgb[3];
      _Colour(px, c, r, rgb);
      const float L = (float)(((double)rgb[0] + rgb[1] + rgb[2]) * 0.333333333);
      for (int a = 0; a < 3; a++)
        e.Color[a] = L != 0 ? rgb[a] / L : 0;
      sum += L;
      e.Cumulative = (float)sum;
      k++;
    }
  mapper->Distribution_Count = k;
  if (!(sum > 0) || k == 0)
    return;
  const double scale = 4 * sum / (double)k, inverse = 1 / sum;
  for (int64_t i = 0; i < k; i++) {
    for (float &v : records[i].Color)
      v = (float)(v * scale);
    records[i].Cumulative = (float)(records[i].Cumulative * inverse);
  }
}

} // namespace

void _AreaLightUpdate(Y3dRenderer *renderer, Y3dRPolyGroup *group)
{
  Y3dMaterial *M = group ? group->material : nullptr;
  if (!renderer || !M)
    return;
  if (M->Light.CutoffAngle == 0 && M->Textures && M->Textures_Count > 0) {
    // Every texture gets its image and factor before any table is built,
    // so that a first build sees the factors of all of them.
    Y3dMaterial *D = _DrawingMaterial(group);
    for (int64_t j = 0; j < M->Textures_Count; j++) {
      Y3d2DTexture *t = M->Textures[j];
      if (!t)
        continue;
      if (!_PrepareImage(t, D, j))
        return;
      _PrepareFactor(t);
    }
    const int64_t stamp = _MaterialStamp(M);
    if (group->changeStamp < stamp) {
      YRandom random;
      Y_RandomInit(42, &random);
      group->changeStamp = stamp;
      const int64_t n = std::min(group->textureSlotCount, M->Textures_Count);
      for (int64_t j = 0; group->textureSlots && j < n; j++) {
        const int16_t slot = group->textureSlots[j];
        auto *mapper = slot >= 0 && slot < group->Base.TextureMappers_Count
                           ? (Y3dTextureMapper *)group->Base.TextureMappers[slot]
                           : nullptr;
        if (M->Textures[j])
          _Rebuild(M->Textures[j], mapper, &random);
      }
    }
  }
  auto *light = (Y3dAreaLight *)group->areaLight;
  if (light && _Y_IsSubClass(light->Header.Class, &Y3dAreaLight_class) && M->Shader) {
    const int32_t n = std::min<int32_t>(renderer->NumOfSpectralSamples, Y3D_MAX_SPECTRAL_SAMPLES);
    std::copy_n(M->Shader->Emission.Samples, n, light->Emission);
  }
}
