// Triangulating a large poly group for display: the group's renderable
// polygons on one thread and on every processor, against the GLU tessellator
// triangulating the same contours in the same run.
#include "y3d.h"

#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <vector>

namespace {

// Star-shaped polygons of 6 to 20 corners on a grid, every fourth with a
// triangular hole; their vertices, 16 bytes each.
struct _Scene {
  std::vector<float> Vertices; // x, y, z, flags and spare as a float
  Y3dPolyGroup *Group = nullptr;

  explicit _Scene(int64_t count)
  {
    // The fixed seed gives the same polygons in every run, so timings of separate runs can be
    // compared.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> radius(0.6f, 1.0f);
    std::uniform_int_distribution<int> corners(6, 20);
    Group = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
    Group->Base.Header.RefCnt = 1;
    // Appends one vertex of four floats, which is the 16 byte stride handed to the triangulation,
    // and returns its index, so the first vertex gets 0.
    auto vertex = [&](float x, float y) {
      Vertices.insert(Vertices.end(), {x, y, 0, 0});
      return (int32_t)(Vertices.size() / 4 - 1);
    };
    for (int64_t i = 0; i < count; i++) {
      // Centres lie 3 apart, 1000 to a row, and no radius exceeds 1, so polygons never touch.
      // Polygon 1234 is centred at (702, 3).
      const float cx = 3.0f * (float)(i % 1000), cy = 3.0f * (float)(i / 1000);
      const int n = corners(random);
      std::vector<int32_t> nodes;
      for (int k = 0; k < n; k++) {
        const float a = 6.2831853f * (float)k / (float)n, r = radius(random);
        nodes.push_back(vertex(cx + r * cosf(a), cy + r * sinf(a)));
      }
      if (i % 4 == 3) {
        // A negative node is no vertex index but a break between contours. Code that walks
        // VertexNodes has to test for it before using a node as an index.
        nodes.push_back(-3);
        // The angles fall, so the hole runs against the direction of the outer contour. Its radius
        // of 0.3 keeps it inside: with at least 6 corners no closer than 0.6, the outer edges stay
        // more than 0.5 from the centre.
        for (float a : {0.0f, -2.0943951f, -4.1887902f})
          nodes.push_back(vertex(cx + 0.3f * cosf(a), cy + 0.3f * sinf(a)));
      }
      Y3dPolygon *p = Y3dPolyGroup_AddPolygon(Group);
      p->VertexNodes = malloc(nodes.size() * 4);
      memcpy(p->VertexNodes, nodes.data(), nodes.size() * 4);
      // The break counts as a node but not as a vertex. Ten corners with a hole give 14 nodes, 13
      // vertices and 10 exterior vertices.
      p->NumOfVertexNodes = (int64_t)nodes.size();
      p->NumOfVertices = p->NumOfExteriorVertices = n;
      if (i % 4 == 3)
        p->NumOfVertices += 3;
      // All vertices have z = 0, so the normal is known without computing it; the GLU benchmark is
      // given the same one.
      p->Normal[2] = 1;
    }
  }
  ~_Scene() { _Y_Delete(&Group->Base.Header); }
  int64_t NumOfVertices() const { return (int64_t)Vertices.size() / 4; }
};

const int64_t _Polygons = 100000;

_Scene &_Shared()
{
  // Built on the first call and shared by both benchmarks, which call this before their timed
  // loops, so the setup is not measured.
  static _Scene scene(_Polygons);
  return scene;
}

void BM_CreateRenderablePolygons(benchmark::State &state)
{
  _Scene &s = _Shared();
  // An argument of 0 stands for the optimal thread count, any other is the count itself.
  const int32_t threads = state.range(0) ? (int32_t)state.range(0)
                                         : (int32_t)YThreads_OptimalThreadCount();
  int64_t triangles = 0;
  for (auto _ : state)
    triangles = Y3dPolyGroup_CreateRenderablePolygons(s.Group, s.Vertices.data(), s.NumOfVertices(),
                                                      16, 1, threads);
  state.counters["triangles"] = (double)triangles;
  state.counters["threads"] = threads;
  state.SetItemsProcessed(state.iterations() * _Polygons);
}
BENCHMARK(BM_CreateRenderablePolygons)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The GLU tessellator over the same contours, counting its triangles.
struct _GLUCount {
  int64_t Vertices = 0;
};

void BM_GLUTessellate(benchmark::State &state)
{
  _Scene &s = _Shared();
  GLUtesselator *tess = gluNewTess();
  using Callback = void (*)();
  // The unary plus turns the lambda into a plain function pointer, which can then be cast to
  // Callback. The _DATA variants also receive the pointer given to gluTessBeginPolygon, here the
  // counter.
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, (Callback)+[](GLenum, void *) {});
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA,
                  (Callback)+[](void *, void *data) { ((_GLUCount *)data)->Vertices++; });
  gluTessCallback(tess, GLU_TESS_END_DATA, (Callback)+[](void *) {});
  // With an edge-flag callback the tessellator hands out plain triangles.
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, (Callback)+[](GLboolean, void *) {});
  // Under the odd rule the hole stays empty whichever way its contour runs, as its winding number
  // is 0 or 2.
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessNormal(tess, 0, 0, 1);
  // GLU reads doubles, so the positions are converted before the timing, three per vertex without
  // the fourth float.
  std::vector<double> coords(s.Vertices.size() / 4 * 3);
  for (size_t i = 0; i < coords.size() / 3; i++)
    for (int k = 0; k < 3; k++)
      coords[3 * i + k] = s.Vertices[4 * i + k];
  _GLUCount count;
  for (auto _ : state) {
    // Starts again in each iteration, so that the count left at the end is that of one pass.
    count = {};
    const Y3dPolyGroup *g = s.Group;
    for (int64_t i = 0; i < g->Polygons_Count; i++) {
      const Y3dPolygon &p = g->Polygons[i];
      const int32_t *nodes = (const int32_t *)p.VertexNodes;
      gluTessBeginPolygon(tess, &count);
      gluTessBeginContour(tess);
      for (int64_t j = 0; j < p.NumOfVertexNodes; j++) {
        if (nodes[j] < 0) {
          gluTessEndContour(tess);
          gluTessBeginContour(tess);
          continue;
        }
        double *c = &coords[3 * (size_t)nodes[j]];
        // The first pointer is the position, the second the data for the vertex callback, which
        // ignores it. The contours do not cross, so no combine callback is needed.
        gluTessVertex(tess, c, c);
      }
      gluTessEndContour(tess);
      gluTessEndPolygon(tess);
    }
  }
  gluDeleteTess(tess);
  state.counters["triangles"] = (double)(count.Vertices / 3);
  state.SetItemsProcessed(state.iterations() * _Polygons);
}
BENCHMARK(BM_GLUTessellate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
