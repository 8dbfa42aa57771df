// Texture layout of a poly group of 10 000 rectangles of random sizes and
// orientations, against stb_rect_pack packing the same rectangles (each
// turned to lie along its longer side, as the layout turns polygons) into
// the smallest square it can find by bisection. Both report the covered
// fraction of the box their rectangles use, which the layout stretches to
// the unit square.
#include "y3d.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

const int _Count = 10000;

struct _Rects {
  std::vector<float> Width, Height; // along and across the longer side
  Y3dMesh *Mesh = nullptr;
  Y3dPolyGroup *Group = nullptr;

  _Rects()
  {
    std::mt19937 random(10000);
    std::uniform_real_distribution<float> size(0.05f, 1), turn(0, 1);
    Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    Mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
    char *v = (char *)Y3dMesh_VerticesAdd(Mesh, 4 * _Count);
    const int32_t vertexSize = Mesh->VertexGeometry.VertexSize;
    Group = Y3dMesh_PolyGroupAdd(Mesh);
    Y3dPolygon *p = Y3dPolyGroup_AddPolygons(Group, _Count);
    for (int i = 0; i < _Count; i++, p++) {
      const float w = size(random), h = size(random);
      Width.push_back(fmaxf(w, h));
      Height.push_back(fminf(w, h));
      // Corners turned about the rectangle's centre, on a grid in XY.
      const float a = turn(random) * 6.2831853f, c = cosf(a), s = sinf(a);
      const float cx = (float)(i % 100) * 3, cy = (float)(i / 100) * 3;
      const float corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
      for (int k = 0; k < 4; k++) {
        float *q = (float *)(v + (4 * i + k) * vertexSize);
        q[0] = cx + c * corners[k][0] - s * corners[k][1];
        q[1] = cy + s * corners[k][0] + c * corners[k][1];
        q[2] = 0;
      }
      Y3dPolygon_SetVa(p, Group->Base.VertexNodeSize, 4, 4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3);
    }
    Y3dMesh_RecomputePolygonNormals(Mesh);
  }
  ~_Rects() { _Y_Delete(&Mesh->VertexGeometry.Geometry.Object.Header); }
};

_Rects &_Shared()
{
  static _Rects rects;
  return rects;
}

// The covered fraction of the unit square: the rectangles' UV boxes.
double _Coverage(Y3dPolyGroup *g)
{
  const int uv = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, 0);
  double area = 0;
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    float lo[2] = {2, 2}, hi[2] = {-2, -2};
    for (int k = 0; k < 4; k++) {
      const float *c = (const float *)((const char *)g->Polygons[i].VertexNodes +
                                       k * g->Base.VertexNodeSize + uv);
      for (int a = 0; a < 2; a++)
        lo[a] = fminf(lo[a], c[a]), hi[a] = fmaxf(hi[a], c[a]);
    }
    area += (double)(hi[0] - lo[0]) * (hi[1] - lo[1]);
  }
  return area;
}

void BM_TextureLayout(benchmark::State &state)
{
  _Rects &r = _Shared();
  // The layout reports every packing run on standard output: it goes to
  // /dev/null while it runs.
  fflush(stdout);
  const int saved = dup(1), quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, 1);
  for (auto _ : state)
    Y3dMeshPolyGroup_TextureLayout(r.Mesh, r.Group, Y3dVtxAttribute_UV, 0, nullptr, 0, 0, 0, 0);
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(quiet);
  state.counters["coverage"] = _Coverage(r.Group);
  state.SetItemsProcessed(state.iterations() * _Count);
}
BENCHMARK(BM_TextureLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StbRectPack(benchmark::State &state)
{
  _Rects &r = _Shared();
  // Integer sizes: the total area becomes about 4·10⁶ units².
  double total = 0;
  for (int i = 0; i < _Count; i++)
    total += (double)r.Width[i] * r.Height[i];
  const double unit = 2000 / sqrt(total);
  std::vector<stbrp_rect> rects(_Count);
  std::vector<stbrp_node> nodes(8192);
  double area = 0;
  for (int i = 0; i < _Count; i++) {
    rects[i].w = (int)ceil(r.Width[i] * unit);
    rects[i].h = (int)ceil(r.Height[i] * unit);
    area += (double)rects[i].w * rects[i].h;
  }
  int best = 0;
  for (auto _ : state) {
    // Bisection for the smallest square side that takes every rectangle.
    int lo = (int)sqrt(area), hi = 2 * lo;
    while (lo < hi) {
      const int side = (lo + hi) / 2;
      stbrp_context context;
      stbrp_init_target(&context, side, side, nodes.data(), (int)nodes.size());
      if (stbrp_pack_rects(&context, rects.data(), _Count))
        hi = side;
      else
        lo = side + 1;
    }
    best = lo;
  }
  // The layout scales its used box to the unit square: the same measure.
  stbrp_context context;
  stbrp_init_target(&context, best, best, nodes.data(), (int)nodes.size());
  stbrp_pack_rects(&context, rects.data(), _Count);
  int usedW = 0, usedH = 0;
  for (const stbrp_rect &rect : rects)
    usedW = std::max(usedW, rect.x + rect.w), usedH = std::max(usedH, rect.y + rect.h);
  state.counters["coverage"] = area / ((double)usedW * usedH);
  state.SetItemsProcessed(state.iterations() * _Count);
}
BENCHMARK(BM_StbRectPack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
