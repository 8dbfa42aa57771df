// Texture lookups at points of render triangles: the coordinates of every
// texture layer (through the layer's mapper, or interpolated from the
// triangle's vertices) and the colour of every material texture there.
#include "RendererInternal.h"

#include "yrender/RayTrace.h"
#include "ycore/Log.h"
#include "yimage/PixelBuffer.h"

#include <string.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kLayerBytes = Y3D_ST_SIZE;

// Layer i's coordinate element of vertex k of the triangle.
const Y3dST *_VertexST(const Y3dRTriangle *t, int64_t k, int64_t i)
{
  const Y3dRPolyGroup *g = t->rPolyGroup;
  return (const Y3dST *)(t->vertexData + k * g->vertexBlockSize + g->stOffset + i * kLayerBytes);
}

// The pixel formats the nearest-texel lookup reads: those of the bilinear
// lookup but the float gray ones.
const YpPixelFormat kNearestFormats[] = {
    {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32}, {YpPIXEL_RGBA, 4, YRESTYPE_UINT16},
    {YpPIXEL_RGBA, 4, YRESTYPE_UINT8},   {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32},
    {YpPIXEL_RGB, 3, YRESTYPE_UINT16},   {YpPIXEL_RGB, 4, YRESTYPE_UINT8},
    {YpPIXEL_RG, 2, YRESTYPE_UINT8},     {YpPIXEL_GRAYA, 2, YRESTYPE_UINT16},
    {YpPIXEL_GRAYA, 2, YRESTYPE_UINT8},  {YpPIXEL_GRAY, 1, YRESTYPE_UINT16},
    {YpPIXEL_GRAY, 1, YRESTYPE_INT16},   {YpPIXEL_GRAY, 1, YRESTYPE_UINT8}};

bool _NearestReads(const YpImage *image)
{
  for (int64_t i = 0; i < image->PixelBuffers_Count; i++) {
    const YpPixelBuffer *b = image->PixelBuffers[i];
    if (b && b->Data)
      for (const YpPixelFormat &f : kNearestFormats)
        if (YpPixelFormat_Equal(&b->Format, &f))
          return true;
  }
  return false;
}

// A nearest lookup of an image it cannot read (one with only float gray
// pixels, say) says so and yields opaque black.
void _Nearest(YpImage *image, int8_t ws, int8_t wt, float x, float y, float *rgba)
{
  if (_NearestReads(image)) {
    _Y3d_ImageColorNearest_AUTO_RGBAf32(image, ws, wt, rgba, x, y);
    return;
  }
  _Y3d_ImageFormatsUnsupported("_Y3d_ImageColorNearest_AUTO_RGBAf32", image);
  rgba[0] = rgba[1] = rgba[2] = 0, rgba[3] = 1;
}

} // namespace

void Y3dRTriangle_MapTextures(Y3dRTriangle *triangle, const float position[3],
                              const float normal[3], Y3dMaterial *material,
                              Y3dTexCoordRecord *layers, float b1, float b2)
{
  const Y3dRPolyGroup *g = triangle ? triangle->rPolyGroup : nullptr;
  if (!g)
    return;
  // The record holds eight layers; further ones are left out.
  const int64_t n = std::min<int64_t>(g->Base.TextureMappers_Count, Y3DSAMPLE_MAX_LAYERS);
  if (n <= 0)
    return;
  // Layers whose texture is a built tangent-space normal map need the tangent.
  uint8_t needsTangent[Y3DSAMPLE_MAX_LAYERS] = {};
  const int64_t textures = material ? std::min(material->Textures_Count, g->textureSlotCount) : 0;
  for (int64_t k = 0; k < textures; k++) {
    const Y3d2DTexture *x = material->Textures[k];
    const int16_t layer = g->textureSlots[k];
    if (x && (x->NormalMapFlags & Y3DNORMALMAP_PRESENT) && x->NormalMapType == 1 && layer >= 0 &&
        layer < n)
      needsTangent[layer] = 1;
  }
  const float w0 = (float)(1.0 - (double)b1 - (double)b2);
  for (int64_t i = 0; i < n; i++) {
    Y3dTexCoordRecord *r = &layers[i];
    Y3dTextureMapper *mapper = (Y3dTextureMapper *)g->Base.TextureMappers[i];
    const Y3dTextureMapperClass *cls =
        mapper ? (const Y3dTextureMapperClass *)mapper->Header.Class : nullptr;
    if (cls && cls->MapPoint) {
      Y3dST st = {{r->U, r->V}, {r->Tangent[0], r->Tangent[1], r->Tangent[2]}, 0, {0, 0}};
      cls->MapPoint(mapper, position, normal, &st);
      r->U = st.ST[0];
      r->V = st.ST[1];
      memcpy(r->Tangent, st.TexTangent, sizeof r->Tangent);
    } else if (g->stOffset >= 0) {
      const Y3dST *s0 = _VertexST(triangle, 0, i), *s1 = _VertexST(triangle, 1, i),
                  *s2 = _VertexST(triangle, 2, i);
      r->U = w0 * s0->ST[0] + b1 * s1->ST[0] + b2 * s2->ST[0];
      r->V = w0 * s0->ST[1] + b1 * s1->ST[1] + b2 * s2->ST[1];
      if (needsTangent[i])
        memcpy(r->Tangent, s0->TexTangent, sizeof r->Tangent);
    }
    r->FootprintU = r->FootprintV = 0;
  }
}

void _Y3d_LightSampleTextures(Y3dMaterial *material, YObject **mappers, const int16_t *layers,
                              Y3dSurfaceSample *sample)
{
  if (!material || !layers)
    return;
  // The sample holds sixteen colours; further textures are left out.
  const int64_t n = std::min<int64_t>(material->Textures_Count, Y3DSAMPLE_MAX_TEXTURES);
  for (int64_t t = 0; t < n; t++) {
    float *rgba = sample->TextureColors[t];
    const int16_t layer = layers[t];
    const Y3d2DTexture *x = material->Textures[t];
    YpImage *image = x && x->Image ? &x->Image->Image : nullptr;
    const Y3dTexCoordRecord *r =
        mappers && layer >= 0 && layer < Y3DSAMPLE_MAX_LAYERS ? &sample->Layers[layer] : nullptr;
    if (!r || r->U == Y3D_NO_TEXTURE_COORDINATE || !image) {
      rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
      continue;
    }
    int8_t ws, wt;
    _Y3dMapper_WrapModes(mappers[layer], &ws, &wt);
    const float px = r->U * (float)image->Width, py = r->V * (float)image->Height;
    if (x->MagFilter != 1) {
      _Nearest(image, ws, wt, px, py, rgba);
      continue;
    }
    Y3dTexelPair ax, ay;
    if (!_Y3d_TexelAddress(px, image->Width, ws, &ax) ||
        !_Y3d_TexelAddress(py, image->Height, wt, &ay)) {
      rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
      continue;
    }
    _Y3d_ImageColorBilinear_AUTO_RGBAf32(image, ax.Main, ay.Main, ax.Neighbour, ay.Neighbour, rgba,
                                         ax.MainWeight, ay.MainWeight, ax.NeighbourWeight,
                                         ay.NeighbourWeight);
  }
}

const float *_Y3dSurfaceSample_TextureColors(const Y3dMaterial *material,
                                             const Y3dSurfaceSample *sample)
{
  if (!material || material->Textures_Count <= Y3DSAMPLE_MAX_TEXTURES)
    return &sample->TextureColors[0][0];
  thread_local std::vector<float> all;
  all.assign(4 * (size_t)material->Textures_Count, 0.0f);
  memcpy(all.data(), sample->TextureColors, sizeof sample->TextureColors);
  return all.data();
}
