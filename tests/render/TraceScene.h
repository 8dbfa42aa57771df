// Scenes for the ray-tracing core's tests and benchmark: render triangles
// prepared as the triangulation leaves them (face normal, barycentric
// planes, vertex blocks), materials with shader flags, and a ray tracer
// with a camera at the origin looking down -Z.
#pragma once

#include "render/AccelScene.h"
#include "yrender/RayTrace.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <array>
#include <vector>

namespace trace_scene {

using P3 = std::array<float, 3>;
struct Tri {
  P3 V[3];
  float ST[3][2] = {};
};

// A render shape of the triangles with the material (one reference taken);
// vertex normals are the face normal unless normals is false.
inline Y3dRPolyGroup *Shape(const std::vector<Tri> &tris, Y3dMaterial *material,
                            int64_t firstIndex = 0, bool normals = true, int layers = 0)
{
  std::vector<accel_scene::Tri> soup;
  for (const Tri &t : tris)
    soup.push_back({t.V[0], t.V[1], t.V[2]});
  Y3dRPolyGroup *g = accel_scene::MakeShape(soup, firstIndex);
  g->renderFlags = 1 | 2;
  g->vertexBlockSize = Y3DRTRIANGLE_VERTEX_BLOCK_SIZE;
  g->normalOffset = normals ? 0 : -1;
  g->tangentOffset = g->colorOffset = -1;
  g->stOffset = layers > 0 ? 40 : -1;
  if (layers > 0) {
    g->Base.TextureMappers = (YObject **)calloc((size_t)layers, sizeof(YObject *));
    g->Base.TextureMappers_Count = layers;
  }
  g->material = material;
  if (material)
    material->Header.RefCnt++;
  for (size_t i = 0; i < tris.size(); i++) {
    Y3dRTriangle &t = g->triangles[i];
    const float *e1 = t.edge1, *e2 = t.edge2;
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                  e1[0] * e2[1] - e1[1] * e2[0]};
    const float l = sqrtf(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float &c : n)
      c /= l;
    memcpy(t.faceNormal, n, sizeof n);
    Y3dRTriangle_PrepForRayTracing(&t);
    for (int v = 0; v < 3; v++) {
      uint8_t *block = t.vertexData + v * Y3DRTRIANGLE_VERTEX_BLOCK_SIZE;
      memcpy(block, n, sizeof n);
      for (int k = 0; k < layers && k < 8; k++)
        memcpy(block + 40 + 24 * k, tris[i].ST[v], 2 * sizeof(float));
    }
    t.polygon = (Y3dPolygon *)&t; // a distinct source polygon per triangle
  }
  return g;
}

// A square [x0, x1] × [y0, y1] at depth z, facing +Z (toward the camera)
// or -Z.
inline std::vector<Tri> Square(float x0, float y0, float x1, float y1, float z, bool facingCamera = true)
{
  Tri a{{P3{x0, y0, z}, P3{x1, y0, z}, P3{x1, y1, z}}, {{0, 0}, {1, 0}, {1, 1}}};
  Tri b{{P3{x0, y0, z}, P3{x1, y1, z}, P3{x0, y1, z}}, {{0, 0}, {1, 1}, {0, 1}}};
  if (!facingCamera) {
    std::swap(a.V[1], a.V[2]);
    std::swap(b.V[1], b.V[2]);
  }
  return {a, b};
}

// A material whose shader has the flags and, per channel, the reflective,
// transparent, absorption and refractive-index values given.
inline Y3dMaterial *Material(uint8_t flags, float reflective = 0, float transparent = 0,
                             float absorption = 0, std::vector<float> indices = {1})
{
  Y3dMaterial *m = Y3dMaterial_New(Y3dLambertShader_class);
  m->Header.RefCnt = 1;
  Y3dShader *s = m->Shader;
  s->SummaryFlags = flags;
  for (int i = 0; i < Y3D_MAX_SPECTRAL_SAMPLES; i++) {
    s->Reflective.Samples[i] = reflective;
    s->Transparent.Samples[i] = transparent;
    s->Absorption.Samples[i] = absorption;
    s->Scattering.Samples[i] = 0;
    s->RefractiveIndices.Samples[i] = indices[(size_t)i % indices.size()];
  }
  s->RefractiveIndices.Flags = indices.size() == 1 ? YCCOLOR_GREY : 0;
  return m;
}

// The shapes become the renderer's (the list takes their references).
inline void SetShapes(Y3dRenderer *r, const std::vector<Y3dRPolyGroup *> &shapes)
{
  Y3dRenderer_ShapesFree(r);
  free(r->RenderShapes.Groups);
  r->RenderShapes.Groups = (Y3dRPolyGroup **)malloc((shapes.size() + 1) * sizeof(Y3dRPolyGroup *));
  memcpy(r->RenderShapes.Groups, shapes.data(), shapes.size() * sizeof(Y3dRPolyGroup *));
  r->RenderShapes.Count = r->RenderShapes.CountAllocated = (int64_t)shapes.size();
}

// A perspective camera (vertical field of view in degrees) at the origin.
inline Y3dCamera *Camera(float fov = 60)
{
  Y3dCamera *c = (Y3dCamera *)YObject_New(&Y3dCamera_class.Core);
  c->Object.Header.RefCnt = 1;
  c->FOV = fov;
  c->OpticsClass = &Y3dOpticsPerspective_class;
  return c;
}

} // namespace trace_scene
