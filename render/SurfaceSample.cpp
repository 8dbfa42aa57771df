// The surface at a triangle hit: interpolated normal, tangent and vertex
// colour, the texture coordinates of every layer with the pixel's footprint
// and texture sub-samples, the ray differentials moved to the hit, the
// derivatives of the shading normal and the texture colours.
#include "RendererInternal.h"

#include "Vec3.h"
#include "yrender/RayTrace.h"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace {

using namespace rt;

const float *_Attribute(const Y3dRTriangle *t, int k, int32_t offset)
{
  return (const float *)(t->vertexData + k * t->rPolyGroup->vertexBlockSize + offset);
}

// w A0 + u A1 + v A2 of n floats.
void _Interpolate(const Y3dRTriangle *t, int32_t offset, int n, float u, float v, float *out)
{
  const float w = 1 - u - v;
  const float *a0 = _Attribute(t, 0, offset), *a1 = _Attribute(t, 1, offset),
              *a2 = _Attribute(t, 2, offset);
  for (int i = 0; i < n; i++)
    out[i] = w * a0[i] + u * a1[i] + v * a2[i];
}

// A ray from o along d against the triangle's plane: the barycentric pair
// clamped to [0, 1] and the point on the plane.
void _PlanePoint(const Y3dRTriangle *t, V3 o, V3 d, float pair[2], float point[3])
{
  const V3 e1 = _L(t->edge1), e2 = _L(t->edge2);
  const V3 p = _Cross(d, e2);
  const float det = _Dot(e1, p);
  const V3 s = o - _L(t->vertices[0]);
  const V3 q = _Cross(s, e1);
  const float b1 = _Dot(s, p) / det, b2 = _Dot(d, q) / det, tt = _Dot(e2, q) / det;
  pair[0] = std::clamp(b1, 0.0f, 1.0f);
  pair[1] = std::clamp(b2, 0.0f, 1.0f);
  _S(point, o + tt * d);
}

// The colour of every material texture: its sampler, or the plain lookup
// for a texture that has none. The group's slot table may list fewer
// textures than the material has: those without a slot get no layer.
void _SampleTextures(Y3dRPolyGroup *g, Y3dMaterial *material, Y3dSurfaceSample *s)
{
  const int64_t n = std::min<int64_t>(material->Textures_Count, Y3DSAMPLE_MAX_TEXTURES);
  if (n <= 0)
    return;
  int16_t slots[Y3DSAMPLE_MAX_TEXTURES];
  std::fill(slots, slots + Y3DSAMPLE_MAX_TEXTURES, (int16_t)-1);
  if (g->textureSlots)
    std::copy_n(g->textureSlots, std::clamp<int64_t>(g->textureSlotCount, 0, n), slots);
  // The plain lookup gives the textures without a sampler their colours;
  // those with one it passes over as layerless, their samplers follow.
  int16_t plainSlots[Y3DSAMPLE_MAX_TEXTURES];
  bool plain = false;
  for (int64_t i = 0; i < n; i++) {
    const bool sampled = material->Textures[i] && material->Textures[i]->Sampler;
    plainSlots[i] = sampled ? (int16_t)-1 : slots[i];
    plain |= !sampled;
  }
  if (plain)
    _Y3d_LightSampleTextures(material, g->Base.TextureMappers, plainSlots, s);
  const int64_t layers = std::min<int64_t>(g->Base.TextureMappers_Count, Y3DSAMPLE_MAX_LAYERS);
  for (int64_t i = 0; i < n; i++) {
    Y3d2DTexture *x = material->Textures[i];
    const int16_t layer = slots[i];
    if (!x || !x->Sampler)
      continue;
    if (layer < 0 || layer >= layers) {
      memset(s->TextureColors[i], 0, sizeof s->TextureColors[i]);
      continue;
    }
    const Y3dTexCoordRecord &r = s->Layers[layer];
    Y3dTextureSubSample subs[Y3DRAY_MAX_SUBSAMPLES];
    const int32_t count = std::clamp(r.NumOfSubSamples, 0, (int32_t)Y3DRAY_MAX_SUBSAMPLES);
    for (int32_t j = 0; j < count; j++)
      subs[j] = {r.SubSamples[j].U, r.SubSamples[j].V};
    Y3dTextureSample ts = {r.U, r.V, {r.Tangent[0], r.Tangent[1], r.Tangent[2]}, subs, count,
                           r.FootprintU, r.FootprintV};
    int8_t ws, wt;
    _Y3dMapper_WrapModes(g->Base.TextureMappers[layer], &ws, &wt);
    x->Sampler(x, &ts, ws, wt, (Y3dTextureShading *)s->Normal, s->TextureColors[i]);
  }
}

} // namespace

Y3dMaterial *_Y3dRTriangle_SampleD(Y3dRayTracerThread *thread, Y3dRPolyGroup *group,
                                   Y3dRTriangle *t, float u, float v, Y3dRay *ray,
                                   int differentials, float *normalDerivatives,
                                   Y3dSurfaceSample *s, Y3dMaterial *material, int footprint,
                                   int32_t subSamples, Y3dCamera *camera)
{
  (void)thread;
  Y3dRPolyGroup *g = group ? group : t->rPolyGroup;
  const bool hasNormals = g->normalOffset >= 0;
  // 1. Normal.
  V3 n;
  if (hasNormals) {
    float a[3];
    _Interpolate(t, g->normalOffset, 3, u, v, a);
    n = _Unit(_L(a));
  } else {
    n = _L(t->faceNormal);
  }
  _S(s->Normal, n);
  // 2. Tangent: interpolated, or across the normal from the axis it leans on least.
  if (g->tangentOffset >= 0) {
    float a[3];
    _Interpolate(t, g->tangentOffset, 3, u, v, a);
    _S(s->Tangent, _Unit(_L(a)));
  } else {
    const V3 tangent = fabsf(n.Y) <= 0.75f ? V3{-n.Z, 0, n.X} : V3{n.Y, -n.X, 0};
    _S(s->Tangent, _Unit(tangent));
  }
  // 3. Vertex colour.
  if (g->colorOffset >= 0)
    _Interpolate(t, g->colorOffset, 4, u, v, s->VertexColor);
  else
    s->VertexColor[0] = s->VertexColor[1] = s->VertexColor[2] = s->VertexColor[3] = 1;
  // 4. Texture coordinates at the hit.
  const int64_t layers = std::min<int64_t>(g->Base.TextureMappers_Count, Y3DSAMPLE_MAX_LAYERS);
  Y3dRTriangle_MapTextures(t, s->Position, s->Normal, material, s->Layers, u, v);
  for (int64_t i = 0; i < layers; i++)
    s->Layers[i].NumOfSubSamples = 0;

  const int32_t count = std::clamp(subSamples, 0, (int32_t)Y3DRAY_MAX_SUBSAMPLES);
  float *nd = normalDerivatives;
  if (nd)
    memset(nd, 0, 8 * sizeof(float));
  if (differentials) {
    // 5.1 Move the differentials to the hit: the hit lies at the hit
    // distance along the ray, so the plane through it is reached there.
    const V3 D = _L(ray->Direction);
    const float DN = _Dot(D, n);
    const float tHit = s->Distance;
    V3 dP[2];
    const float *dO[2] = {ray->dOdx, ray->dOdy}, *dD[2] = {ray->dDdx, ray->dDdy};
    for (int k = 0; k < 2; k++) {
      const V3 Q = _L(dO[k]) + tHit * _L(dD[k]);
      const float dt = DN != 0 ? -_Dot(Q, n) / DN : 0;
      dP[k] = Q + dt * D;
    }
    _S(ray->dOdx, dP[0]);
    _S(ray->dOdy, dP[1]);
    // 5.2 Barycentric derivatives.
    float db[3][2];
    for (int j = 0; j < 3; j++)
      for (int k = 0; k < 2; k++)
        db[j][k] = _Dot(_L(t->baryPlanes[j]), dP[k]);
    // 5.3 Footprint and sub-samples.
    if (footprint && layers > 0) {
      Y3dTexCoordRecord scratch[Y3DSAMPLE_MAX_LAYERS];
      memcpy(scratch, s->Layers, sizeof scratch);
      const V3 O = _L(ray->Origin);
      if (ray->CornersValid) {
        float cu[4][Y3DSAMPLE_MAX_LAYERS], cv[4][Y3DSAMPLE_MAX_LAYERS];
        for (int c = 0; c < 4; c++) {
          float pair[2], point[3];
          _PlanePoint(t, O, _L(ray->CornerDirections[c]), pair, point);
          Y3dRTriangle_MapTextures(t, point, s->Normal, material, scratch, pair[0], pair[1]);
          for (int64_t i = 0; i < layers; i++)
            cu[c][i] = scratch[i].U, cv[c][i] = scratch[i].V;
        }
        for (int64_t i = 0; i < layers; i++) {
          float wu = 0, wv = 0;
          for (int a = 0; a < 4; a++)
            for (int b = a + 1; b < 4; b++) {
              wu = std::max(wu, fabsf(cu[a][i] - cu[b][i]));
              wv = std::max(wv, fabsf(cv[a][i] - cv[b][i]));
            }
          s->Layers[i].FootprintU = wu;
          s->Layers[i].FootprintV = wv;
        }
        for (int32_t j = 0; j < count; j++) {
          float pair[2], point[3];
          _PlanePoint(t, O, _L(ray->SubSampleDirections[j]), pair, point);
          Y3dRTriangle_MapTextures(t, point, s->Normal, material, scratch, pair[0], pair[1]);
          for (int64_t i = 0; i < layers; i++) {
            Y3dTexCoordEntry &e = s->Layers[i].SubSamples[j];
            e.U = scratch[i].U;
            e.V = scratch[i].V;
            memcpy(e.Tangent, scratch[i].Tangent, sizeof e.Tangent);
          }
        }
        for (int64_t i = 0; i < layers; i++)
          s->Layers[i].NumOfSubSamples = count;
      } else {
        const float *od = camera && camera->OpticsData ? camera->OpticsData : nullptr;
        const float sx = od ? od[Y3DOPTICS_SX] : 0, sy = od ? od[Y3DOPTICS_SY] : 0;
        for (int64_t i = 0; i < layers; i++) {
          Y3dTexCoordRecord &r = s->Layers[i];
          const Y3dTextureMapper *m = (const Y3dTextureMapper *)g->Base.TextureMappers[i];
          const Y3dTextureMapperClass *cls =
              m ? (const Y3dTextureMapperClass *)m->Header.Class : nullptr;
          if (!(cls && cls->MapPoint) && g->stOffset >= 0) {
            float d[2][2] = {};
            for (int k = 0; k < 3; k++) {
              const float *st = _Attribute(t, k, g->stOffset + (int32_t)i * Y3D_ST_SIZE);
              for (int a = 0; a < 2; a++)
                d[0][a] += db[k][a] * st[0], d[1][a] += db[k][a] * st[1];
            }
            r.FootprintU = std::max(fabsf(d[0][0]) * sx, fabsf(d[0][1]) * sy);
            r.FootprintV = std::max(fabsf(d[1][0]) * sx, fabsf(d[1][1]) * sy);
          }
          for (int32_t j = 0; j < count; j++) {
            r.SubSamples[j].U = r.U + ray->Jitter[j][0] * r.FootprintU;
            r.SubSamples[j].V = r.V + ray->Jitter[j][1] * r.FootprintV;
          }
          r.NumOfSubSamples = count;
        }
      }
    }
    // 5.4 Derivatives of the shading normal.
    const Y3dShader *shader = material ? material->Shader : nullptr;
    if (nd && shader && (shader->SummaryFlags & (Y3DSHADER_REFLECTIVE | Y3DSHADER_TRANSPARENT))) {
      V3 N[3];
      for (int j = 0; j < 3; j++)
        N[j] = hasNormals ? _L(_Attribute(t, j, g->normalOffset)) : _L(t->faceNormal);
      const float beta[3] = {1 - u - v, u, v};
      const V3 nn = beta[0] * N[0] + beta[1] * N[1] + beta[2] * N[2];
      const float nn2 = _Dot(nn, nn);
      V3 dN[2] = {{0, 0, 0}, {0, 0, 0}};
      if (nn2 > 0)
        for (int k = 0; k < 2; k++) {
          const V3 dn = db[0][k] * N[0] + db[1][k] * N[1] + db[2][k] * N[2];
          dN[k] = (1 / (nn2 * sqrtf(nn2))) * (nn2 * dn - _Dot(nn, dn) * nn);
        }
      _S(nd, dN[0]);
      _S(nd + 3, dN[1]);
      nd[6] = _Dot(_L(ray->dDdx), n) + _Dot(D, dN[0]);
      nd[7] = _Dot(_L(ray->dDdy), n) + _Dot(D, dN[1]);
    }
  }
  // 6. Texture colours.
  if (material)
    _SampleTextures(g, material, s);
  return material;
}
