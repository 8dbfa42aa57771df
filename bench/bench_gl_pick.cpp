// Picks of vertices and edges of a mesh of 100 000 vertices in GL selection
// mode (Mesa's software GL under Xvfb, in a pbuffer of the X display): the
// display's pick passes beside a bare GL_SELECT loop that pushes the same
// names around the same primitives, in picks per second.
#include <benchmark/benchmark.h>

#include "gl/GLPbuffer.h"

#include <string.h>

#include <vector>

#include "y3d/Mesh.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "yapp/Prefs.h"
#include "ygl/GeometryDraw.h"
#include "ygl/PickDraw.h"
#include "ygl/PointBitmaps.h"
#include "yrender/Rendering.h"

namespace {

const int Size = 256;
// 400 x 250 grid points.
const int GridX = 400, GridY = 250;

// A flat grid over the view with its edges, the whole mesh selected.
struct _Mesh {
  Y3dMesh *Mesh = nullptr;
  std::vector<GLuint> Buffer = std::vector<GLuint>(100000);
  bool Ready = false;

  _Mesh()
  {
    if (!gltest::MakePbufferCurrent(Size, 24))
      return;
    Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    Y3dVertexGeometry &g = Mesh->VertexGeometry;
    char *v = (char *)Y3dMesh_VerticesAdd(Mesh, (int64_t)GridX * GridY);
    for (int y = 0; y < GridY; y++)
      for (int x = 0; x < GridX; x++) {
        const float p[3] = {1.8f * x / (GridX - 1) - 0.9f, 1.8f * y / (GridY - 1) - 0.9f, 0};
        memcpy(v + ((int64_t)y * GridX + x) * g.VertexSize, p, 12);
      }
    Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(Mesh);
    group->Visible = 1;
    Y3dEdge *edges =
        Y3dMesh_EdgesAdd(Mesh, (int64_t)GridY * (GridX - 1) + (int64_t)(GridY - 1) * GridX, 1);
    int64_t e = 0;
    for (int y = 0; y < GridY; y++)
      for (int x = 0; x + 1 < GridX; x++, e++)
        edges[e] = {y * GridX + x, y * GridX + x + 1, Y3DEDGE_VISIBLE, 0};
    for (int y = 0; y + 1 < GridY; y++)
      for (int x = 0; x < GridX; x++, e++)
        edges[e] = {y * GridX + x, (y + 1) * GridX + x, Y3DEDGE_VISIBLE, 0};
    g.Geometry.Object.Selection = 1;
    Y3dp_Prefs.PointSize = 5;
    glViewport(0, 0, Size, Size);
    Ready = g.GPUData != nullptr && Mesh->NumOfEdges == e;
  }

  // One pick around the middle of the view: selection mode, the pick
  // matrix, draw, and the count of hits.
  template <typename F> int Pick(F &&draw)
  {
    glSelectBuffer((GLsizei)Buffer.size(), Buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const int32_t viewport[4] = {0, 0, Size, Size};
    Y3dGL_CameraPickMatrix(viewport, Size / 2.0f, Size / 2.0f, 9, 9);
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw();
    return glRenderMode(GL_RENDER);
  }

  const float *Position(int64_t v) const
  {
    const Y3dVertexGeometry &g = Mesh->VertexGeometry;
    return (const float *)((const char *)g.Vertices + v * g.VertexSize);
  }
};

_Mesh &_TheMesh()
{
  static _Mesh mesh;
  return mesh;
}

template <typename F> void _Run(benchmark::State &state, F &&draw)
{
  _Mesh &m = _TheMesh();
  if (!m.Ready) {
    state.SkipWithError("no GL context (DISPLAY?)");
    return;
  }
  int hits = 0;
  for (auto _ : state)
    hits = m.Pick([&] { draw(m); });
  if (hits <= 0)
    state.SkipWithError("the pick hit nothing");
  state.counters["picks/s"] = benchmark::Counter((double)state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.counters["hits"] = hits;
}

void BM_VertexPickPass(benchmark::State &state)
{
  _Run(state, [](_Mesh &m) {
    Y3dMesh_GLDrawForPick(nullptr, m.Mesh, nullptr, 0x101 | Y3DDISPLAY_SELECTED,
                          Y3DITEM_VERTEX);
  });
}
BENCHMARK(BM_VertexPickPass)->Unit(benchmark::kMillisecond);

// The peer: the same names around the same bitmap points.
void BM_BareSelectVertices(benchmark::State &state)
{
  _Run(state, [](_Mesh &m) {
    const int32_t size = Y3dp_Prefs.PointSize + 20;
    glPushName(Y3DITEM_VERTEX);
    for (int64_t v = 0; v < m.Mesh->VertexGeometry.NumOfVertices; v++) {
      glPushName((GLuint)v);
      glRasterPos3fv(m.Position(v));
      glBitmap(size, size, size / 2, size / 2, 0, 0, Y3d_FilledPoint_bits);
      glPopName();
    }
    glPopName();
  });
}
BENCHMARK(BM_BareSelectVertices)->Unit(benchmark::kMillisecond);

void BM_EdgePickPass(benchmark::State &state)
{
  _Run(state, [](_Mesh &m) {
    Y3dMesh_GLDrawForPick(nullptr, m.Mesh, nullptr, 0x101, Y3DITEM_EDGE);
  });
}
BENCHMARK(BM_EdgePickPass)->Unit(benchmark::kMillisecond);

// The peer: the same names around the same lines.
void BM_BareSelectEdges(benchmark::State &state)
{
  _Run(state, [](_Mesh &m) {
    glPushName(Y3DITEM_EDGE);
    for (int64_t e = 0; e < m.Mesh->NumOfEdges; e++) {
      const Y3dEdge &edge = m.Mesh->Edges[e];
      glPushName((GLuint)e);
      glBegin(GL_LINES);
      glVertex3fv(m.Position(edge.Start));
      glVertex3fv(m.Position(edge.End));
      glEnd();
      glPopName();
    }
    glPopName();
  });
}
BENCHMARK(BM_BareSelectEdges)->Unit(benchmark::kMillisecond);

} // namespace
