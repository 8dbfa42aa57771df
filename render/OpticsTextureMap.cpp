// The texture-map optics: a camera whose pixels are the texels of one
// texture mapper of one poly group. Each primary ray starts a small offset
// off the surface point its texel covers and looks back at it along the
// normal, so a ray tracer rendering through it bakes the light arriving at
// the surface into an image laid out like the texture. The texel-to-surface
// relation comes from the mapper's inverse mapping when it has one, else
// from a 64 × 64 grid over the triangles' texture coordinates.
#include "yrender/Shading.h"

#include "LightSampling.h"

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "y3d/Vector.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

using namespace lights;

namespace {

constexpr int32_t kGrid = 64;
constexpr double kDegToRad = 0.01745329238474369;
// Marks a data block whose arrays this optics made: the tag is this value
// mixed with the arrays' addresses, so a block another optics wrote over
// is never taken for ours.
constexpr uint64_t kTag = 0x54584d4150ull;

// A triangle in texture space: corners clamped to [0, 1], two edges and
// the index of its render triangle.
struct UVTriangle {
  float U0, V0, U1, V1, U2, V2;
  float E1u, E1v, E2u, E2v;
  int64_t Index;
};

struct Cell {
  const UVTriangle **Triangles;
  int32_t Count;
};

// The camera's optics data as this class lays it out.
struct Data {
  float Aspect;
  float TanHalfFOV;
  float Scale[2];
  float InvWidth, InvHeight;
  Y3dRPolyGroup *Group;
  UVTriangle *Triangles;
  Y3dTextureMapperInvMapPointFunc InvMap;
  void *Word; // kept null
  Cell *Cells;
  int32_t GridSize[2];
  float CellSize[2];
  float InvCellSize[2];
  float Origin[2];
  float Spare[8];
  uint64_t Tag;
};
static_assert(sizeof(Data) <= Y3DOPTICS_DATA_FLOATS * sizeof(float),
              "the texture-map optics data fits a camera's optics block");

uint64_t _TagOf(const Data *d)
{
  return kTag ^ (uint64_t)(uintptr_t)d->Triangles ^ ((uint64_t)(uintptr_t)d->Cells << 1);
}

Data *_DataOf(Y3dCamera *camera)
{
  return camera && camera->OpticsData ? (Data *)(void *)camera->OpticsData : nullptr;
}

// Frees what an earlier Init of this optics made; a block that holds
// another optics' values is only cleared.
void _Free(Data *d)
{
  if (d->Tag == _TagOf(d)) {
    for (int64_t i = 0; d->Cells && i < (int64_t)d->GridSize[0] * d->GridSize[1]; i++)
      free(d->Cells[i].Triangles);
    free(d->Cells);
    free(d->Triangles);
  }
  d->Word = nullptr;
  d->Cells = nullptr;
  d->Triangles = nullptr;
  d->Tag = 0;
}

int _Fail(int line, int code)
{
  _Y_Diag("_OpticsTextureMapInit", Y_FILE_NAME, line, YCodeRed, "FAIL");
  return code;
}

// Barycentric (b1, b2) of point (x, y) in the triangle; false when it lies
// outside or the triangle has no area.
bool _Inside(const UVTriangle &T, float x, float y, float &b1, float &b2)
{
  const float det = T.E1u * T.E2v - T.E2u * T.E1v;
  if (det == 0)
    return false;
  const float pu = x - T.U0, pv = y - T.V0;
  b1 = (T.E2v * pu - T.E2u * pv) / det;
  if (!(b1 >= 0 && b1 <= 1))
    return false;
  b2 = (T.E1u * pv - T.E1v * pu) / det;
  return b2 >= 0 && b1 + b2 <= 1;
}

bool _Overlaps(const UVTriangle &T, float x0, float y0, float x1, float y1)
{
  float b1, b2;
  const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  for (const auto &c : corners)
    if (_Inside(T, c[0], c[1], b1, b2))
      return true;
  const float v[3][2] = {{T.U0, T.V0}, {T.U1, T.V1}, {T.U2, T.V2}};
  for (const auto &p : v)
    if (p[0] >= x0 && p[0] < x1 && p[1] >= y0 && p[1] < y1)
      return true;
  const float edges[4][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
  for (int a = 0; a < 3; a++) {
    const float *p = v[a], *q = v[(a + 1) % 3];
    for (const auto &e : edges)
      if (Y3d_Intersect2D(p[0], p[1], q[0], q[1], e[0], e[1], e[2], e[3]))
        return true;
  }
  return false;
}

// Enters the triangle into every grid cell it overlaps (each cell is
// visited once, so no cell lists it twice); a triangle that reaches outside
// the grid is not entered at all.
void _GridAddTriangle2D(Data *d, const UVTriangle &T)
{
  int32_t col[3], row[3];
  const float us[3] = {T.U0, T.U1, T.U2}, vs[3] = {T.V0, T.V1, T.V2};
  for (int k = 0; k < 3; k++) {
    col[k] = (int32_t)((us[k] - d->Origin[0]) * d->InvCellSize[0]);
    row[k] = (int32_t)((vs[k] - d->Origin[1]) * d->InvCellSize[1]);
  }
  const int32_t c0 = *std::min_element(col, col + 3), c1 = *std::max_element(col, col + 3);
  const int32_t r0 = *std::min_element(row, row + 3), r1 = *std::max_element(row, row + 3);
  if (c0 < 0 || r0 < 0 || c1 >= d->GridSize[0] || r1 >= d->GridSize[1])
    return;
  for (int32_t r = r0; r <= r1; r++)
    for (int32_t c = c0; c <= c1; c++) {
      const float x0 = d->Origin[0] + (float)c * d->CellSize[0];
      const float y0 = d->Origin[1] + (float)r * d->CellSize[1];
      if (!_Overlaps(T, x0, y0, x0 + d->CellSize[0], y0 + d->CellSize[1]))
        continue;
      Cell &cell = d->Cells[(int64_t)r * d->GridSize[0] + c];
      auto *grown = (const UVTriangle **)realloc(cell.Triangles,
                                                  ((size_t)cell.Count + 1) * sizeof(UVTriangle *));
      if (!grown)
        continue;
      cell.Triangles = grown;
      cell.Triangles[cell.Count++] = &T;
    }
}

float _RayOffset(const Y3dRenderer *r)
{
  const YClass *cls = r->Header.Class;
  return cls && cls->SuperClass == &Y3dRayTracer_class.Core
             ? ((const Y3dRayTracer *)r)->LightmapRayOffset
             : 0.0f;
}

YObject *const *_Targets(const Y3dRenderer *r, const void *thread)
{
  return thread ? ((const Y3dRendererThread *)thread)->BakeTarget : r->BakeTarget;
}

// The grid of the shape's texture coordinates in mapper layer: false when
// its arrays cannot be had.
bool _BuildGrid(Data *d, Y3dRPolyGroup *g, int64_t layer)
{
  d->GridSize[0] = d->GridSize[1] = kGrid;
  d->CellSize[0] = d->CellSize[1] = (float)(1.001 / kGrid);
  d->InvCellSize[0] = d->InvCellSize[1] = 1 / d->CellSize[0];
  d->Origin[0] = d->Origin[1] = 0;
  const bool two = g->Base.DoubleSided != 0;
  const int64_t n = std::max<int64_t>(g->triangleCount, 0);
  d->Cells = (Cell *)calloc((size_t)kGrid * kGrid, sizeof(Cell));
  d->Triangles = n > 0 ? (UVTriangle *)calloc((size_t)n * (two ? 2 : 1), sizeof(UVTriangle))
                       : nullptr;
  d->Tag = _TagOf(d);
  if (!d->Cells || (n > 0 && !d->Triangles))
    return false;
  const bool hasST = g->stOffset >= 0 &&
                     g->stOffset + (layer + 1) * Y3D_ST_SIZE <= Y3DRTRIANGLE_VERTEX_BLOCK_SIZE;
  for (int64_t j = 0; j < n; j++) {
    const Y3dRTriangle &t = g->triangles[j];
    float st[3][2] = {};
    for (int k = 0; hasST && k < 3; k++) {
      const float *p = (const float *)(t.vertexData + k * g->vertexBlockSize + g->stOffset +
                                       layer * Y3D_ST_SIZE);
      st[k][0] = std::clamp(p[0], 0.0f, 1.0f);
      st[k][1] = std::clamp(p[1], 0.0f, 1.0f);
    }
    UVTriangle &T = d->Triangles[j];
    T = {st[0][0], st[0][1], st[1][0], st[1][1], st[2][0], st[2][1], st[1][0] - st[0][0],
         st[1][1] - st[0][1], st[2][0] - st[0][0], st[2][1] - st[0][1], j};
    _GridAddTriangle2D(d, T);
    if (two) {
      UVTriangle &S = d->Triangles[n + j];
      S = T;
      S.V0 += 0.5f, S.V1 += 0.5f, S.V2 += 0.5f;
      _GridAddTriangle2D(d, S);
    }
  }
  return true;
}

} // namespace

int _OpticsTextureMapInit(Y3dScene *, void *renderer, void *thread, Y3dCamera *camera, Y3dModel *)
{
  Y3dRenderer *r = (Y3dRenderer *)renderer;
  Data *d = _DataOf(camera);
  if (!r || !d)
    return YRES_NO_DATA;
  _Free(d);
  const float w = (float)r->ImageSpecs.Width, h = (float)r->ImageSpecs.Height;
  d->Aspect = h > 0 ? w / h : 0;
  d->TanHalfFOV = tanf((float)(camera->FOV * 0.5 * kDegToRad));
  d->Scale[0] = d->Scale[1] = 1;
  d->Group = nullptr;
  d->InvMap = nullptr;
  d->GridSize[0] = d->GridSize[1] = 0;
  d->CellSize[0] = d->CellSize[1] = d->InvCellSize[0] = d->InvCellSize[1] = 0;
  d->Origin[0] = d->Origin[1] = 0;
  YObject *const *target = _Targets(r, thread);
  // A poly group to bake is the caller's to give.
  if (!target[3])
    return _Fail(__LINE__, YRES_NO_DATA);
  if (!_Y_IsSubClass(target[3]->Class, &Y3dPolyGroup_class))
    return _Fail(__LINE__, YRES_INCOMPATIBLE_DATA);
  if (!target[2] || !target[1])
    return _Fail(__LINE__, YRES_NO_DATA);
  if (!target[0])
    return 0;
  if (!(w > 0 && h > 0))
    return _Fail(__LINE__, YRES_NO_DATA);
  Y3dRPolyGroup *g = nullptr;
  // Shapes made from no poly group (custom shapes) never match.
  for (int64_t i = 0; i < r->RenderShapes.Count; i++)
    if (Y3dRPolyGroup *s = r->RenderShapes.Groups[i];
        s && s->polyGroup && &s->polyGroup->Base.Header == target[3])
      g = s;
  if (!g)
    return YRES_NO_DATA;
  int64_t layer = -1;
  for (int64_t i = 0; i < g->Base.TextureMappers_Count && layer < 0; i++)
    if (g->Base.TextureMappers[i] == target[0])
      layer = i;
  if (layer < 0)
    return _Fail(__LINE__, YRES_NOT_FOUND);
  d->Group = g;
  d->InvMap = ((const Y3dTextureMapperClass *)target[0]->Class)->InvMapPoint;
  d->InvWidth = 1 / w;
  d->InvHeight = 1 / h;
  if (d->InvMap)
    return 0;
  if (!_BuildGrid(d, g, layer)) {
    _Free(d);
    d->Group = nullptr;
    return YRES_NO_MEMORY;
  }
  return 0;
}

namespace {

// The surface point of texture coordinate (u, 1 − t) and the ray that looks
// at it from its normal's side (the shifted copy of a double-sided group
// looks from the back).
int _OpticsTextureMapper(const Y3dRenderer *r, const Data *d, Y3dRay *ray, float u, float t)
{
  if (!(u >= 0 && u < 1 && t >= 0 && t < 1) || !d->Cells || !d->Group)
    return 0;
  const float w = 1 - t;
  const int64_t c = (int64_t)(u * d->InvCellSize[0]), row = (int64_t)(w * d->InvCellSize[1]);
  if (c < 0 || row < 0 || c >= d->GridSize[0] || row >= d->GridSize[1])
    return 0;
  const Cell &cell = d->Cells[row * d->GridSize[0] + c];
  for (int32_t i = 0; i < cell.Count; i++) {
    const UVTriangle &T = *cell.Triangles[i];
    float b1, b2;
    if (!_Inside(T, u, w, b1, b2) || T.Index < 0 || T.Index >= d->Group->triangleCount)
      continue;
    const Y3dRTriangle &tri = d->Group->triangles[T.Index];
    const double b0 = 1.0 - (double)b1 - (double)b2;
    V3 P;
    float *p = &P.X;
    for (int a = 0; a < 3; a++)
      p[a] = (float)(b0 * tri.vertices[0][a] + (double)b1 * tri.vertices[1][a] +
                     (double)b2 * tri.vertices[2][a]);
    const V3 N = _SurfaceNormal(tri, b1, b2);
    const float off = _RayOffset(r);
    const bool back = d->Group->Base.DoubleSided && t >= 0.5f;
    rt::_S(ray->Origin, back ? P - off * N : P + off * N);
    rt::_S(ray->Direction, back ? N : -1.0f * N);
    return 1;
  }
  return 0;
}

} // namespace

int _OpticsTextureMap(void *renderer, void *thread, Y3dCamera *camera, const float *, int32_t x,
                      int32_t y, float ox, float oy, int32_t, int32_t, Y3dPrimaryRay *primary)
{
  const Y3dRenderer *r = (const Y3dRenderer *)renderer;
  const Data *d = _DataOf(camera);
  // The frame loop hands its traced ray record.
  Y3dRay *ray = (Y3dRay *)(void *)primary;
  if (!r || !d || !ray)
    return 0;
  ray->Flags = 0;
  ray->CornersValid = ray->DifferentialsValid = 0;
  const float u = ((float)x + ox) * d->InvWidth;
  const float t = 1 - ((float)y + oy) * d->InvHeight;
  if (d->InvMap) {
    YObject *mapper = _Targets(r, thread)[0];
    if (!mapper)
      return 0;
    Y3dTextureMapperInvMap out = {};
    const float st[2] = {u, t};
    d->InvMap((Y3dTextureMapper *)mapper, st, &out);
    const V3 V = _L(out.Direction);
    rt::_S(ray->Origin, V + _RayOffset(r) * V);
    rt::_S(ray->Direction, -1.0f * V);
    return 1;
  }
  if (_OpticsTextureMapper(r, d, ray, u, t))
    return 1;
  // A texel just off a chart takes the chart's nearest border point.
  const float du = d->InvWidth, dt = d->InvHeight;
  const bool down = dt <= t, up = 1 - dt > t;
  for (const float su : {-1.0f, 1.0f}) {
    if (su < 0 ? !(du <= u) : !(1 - du > u))
      continue;
    const float nu = u + su * du;
    if (_OpticsTextureMapper(r, d, ray, nu, t) ||
        (down && _OpticsTextureMapper(r, d, ray, nu, t - dt)) ||
        (up && _OpticsTextureMapper(r, d, ray, nu, t + dt)))
      return 1;
  }
  return (down && _OpticsTextureMapper(r, d, ray, u, t - dt)) ||
                 (up && _OpticsTextureMapper(r, d, ray, u, t + dt))
             ? 1
             : 0;
}

int _OpticsTextureMapClear(YObject *object)
{
  if (Data *d = _DataOf((Y3dCamera *)object)) {
    _Free(d);
    d->Group = nullptr;
    d->InvMap = nullptr;
  }
  return 0;
}

YClass Y3dOpticsTextureMap_class = {(char *)"Texture-map", 0, &Y3dOptics_class, nullptr, 0,
                                    nullptr, 0, 0, 0, nullptr, 0, 0,
                                    (YClassInitFunc)(void *)_OpticsTextureMapInit,
                                    (YClassCopyFunc)(void *)_OpticsTextureMap,
                                    _OpticsTextureMapClear};
