// The subdivision step of the "Subdivision surface" plug-in, compiled into
// the program and called directly: levels of meshes without hardness
// against OpenSubdiv's uniform Catmull-Clark refinement (edge-only boundary
// interpolation), the topology every level keeps, hardness that wears off
// level by level, sharp vertices, polygons kept whole, bad polygons, and
// displacement that never adds up.
// OpenSubdiv before the X headers the host frame brings.
#include "pluginhost/OsdReference.h"

#include "pluginhost/PluginHost.h"

#include "plugins/subdivision/SubdivideInternal.h"
#include "plugins/subdivision/Subdivision.h"

#include "y3d/Component.h"
#include "y3d/Material.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"
#include "yapp/Prefs.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace subdivision_step_test {

using Point = std::array<float, 3>;
using Face = std::vector<int32_t>;   // a negative index opens a hole of that many corners
using Faces = std::vector<Face>;

// The component class of the test's levels: the plug-in's record, with
// the undisplaced positions freed with it.
int _FreeComponent(Y3dObject *, Y3dObjectComponent *component)
{
  SubdivisionComponent *c = (SubdivisionComponent *)component;
  free(c->UndisplacedPositions);
  c->UndisplacedPositions = nullptr;
  return 0;
}

Y3dObjectComponentClass *TestClass()
{
  static Y3dObjectComponentClass *cls = [] {
    Y3dObjectComponentClass d = {};
    d.Name = (char *)"Subdivision step test";
    d.StructSize = sizeof(SubdivisionComponent);
    d.Free = _FreeComponent;
    return Y3dObjectComponent_ClassRegister(&d);
  }();
  return cls;
}

const float *At(const Y3dMesh *m, int64_t i)
{
  return (const float *)((const char *)m->VertexGeometry.Vertices + i * m->VertexGeometry.VertexSize);
}

float *At(Y3dMesh *m, int64_t i)
{
  return (float *)((char *)m->VertexGeometry.Vertices + i * m->VertexGeometry.VertexSize);
}

uint16_t VertexFlags(const Y3dMesh *m, int64_t i)
{
  return *(const uint16_t *)((const char *)At(m, i) + Y3DVERTEX_FLAGS_OFFSET);
}

int32_t NodeIndex(const Y3dPolyGroup *g, const Y3dPolygon &p, int64_t i)
{
  int32_t v;
  memcpy(&v, (const char *)p.VertexNodes + i * g->Base.VertexNodeSize, sizeof v);
  return v;
}

::testing::AssertionResult Near(const float *a, Point b, float tolerance = 1e-5f)
{
  for (int c = 0; c < 3; c++)
    if (!(fabsf(a[c] - b[c]) <= tolerance * std::max(1.0f, fabsf(b[c]))))
      return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2]
                                           << ") vs (" << b[0] << ", " << b[1] << ", " << b[2]
                                           << ")";
  return ::testing::AssertionSuccess();
}

// Meshes held by the test, and levels made from them with the step, over
// the frame of the suite.
template <class Frame> class StepFrame : public Frame {
public:
  template <typename... Args> explicit StepFrame(Args... args) : Frame(args...) {}
  std::vector<Y3dMesh *> meshes;

  void SetUp() override
  {
    Frame::SetUp();
    ASSERT_NE(TestClass(), nullptr);
  }
  void TearDown() override
  {
    for (auto it = meshes.rbegin(); it != meshes.rend(); ++it)
      _Y_Delete(&(*it)->VertexGeometry.Geometry.Object.Header);
    meshes.clear();
    Frame::TearDown();
  }

  Y3dMesh *NewMesh(const char *name = nullptr)
  {
    auto *m = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    m->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
    if (name)
      YObject_SetName(&m->VertexGeometry.Geometry.Object.Header, strdup(name), 0);
    meshes.push_back(m);
    return m;
  }

  // A mesh of the points and one poly group per face list, with its edges.
  Y3dMesh *Mesh(const std::vector<Point> &points, const std::vector<Faces> &groups,
                uint32_t nodeFlags = 0)
  {
    Y3dMesh *m = NewMesh("Base");
    char *v = (char *)Y3dMesh_VerticesAdd(m, (int64_t)points.size());
    for (size_t i = 0; i < points.size(); i++)
      memcpy(v + i * m->VertexGeometry.VertexSize, points[i].data(), 12);
    for (const Faces &faces : groups) {
      Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(m);
      if (nodeFlags)
        Y3dPolyGroup_VertexAttributesSetFromFlags(g, nodeFlags);
      for (const Face &f : faces)
        pluginhost::AddPolygon(g, f);
    }
    Y3dMesh_CreateEdgesFromPolygons(&m->VertexGeometry, nullptr, 0, 0);
    return m;
  }

  static SubdivisionComponent *Component(Y3dMesh *m)
  {
    return (SubdivisionComponent *)Y3dObjectComponent_ByClass(&m->VertexGeometry.Geometry.Object,
                                                              TestClass(), 1);
  }

  // The next level above P, as the chain makes it: its component points
  // at the base (no reference).
  Y3dMesh *Level(Y3dMesh *P, int32_t level, Y3dMesh *base, uint8_t groupCreases = 0)
  {
    Y3dMesh *N = NewMesh();
    SubdivisionComponent *c = Component(N);
    c->ControlMesh = &base->VertexGeometry.Geometry.Object;
    c->CreasesAtPolyGroupBoundaries = groupCreases;
    _Subdivide(P, N, c, level);
    return N;
  }

  // Levels 1 to n of the base.
  std::vector<Y3dMesh *> Levels(Y3dMesh *base, int n)
  {
    std::vector<Y3dMesh *> out{base};
    for (int i = 0; i < n; i++)
      out.push_back(Level(out.back(), i, base));
    return out;
  }

  void ReleaseControlMeshes()
  {
    for (Y3dMesh *m : meshes)
      if (SubdivisionComponent *c = (SubdivisionComponent *)Y3dObjectComponent_ByClass(
            &m->VertexGeometry.Geometry.Object, TestClass(), 0))
        c->ControlMesh = nullptr;
  }
};

using SubdivisionStep = StepFrame<testing::Test>;

// With the torus plug-in loaded into a scene of the test's own.
class SubdivisionStepTorus : public StepFrame<pluginhost::PluginSceneTest> {
protected:
  SubdivisionStepTorus() : StepFrame("Torus", "torus", "Torus") {}
};

// ---- Fixtures ----

const std::vector<Point> kCubePoints = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
const Faces kCubeFaces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                          {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

int64_t PolygonCount(const Y3dMesh *m)
{
  int64_t n = 0;
  for (int64_t k = 0; k < m->PolyGroups_Count; k++)
    n += m->PolyGroups[k]->Polygons_Count;
  return n;
}

// The polygon sides on every edge, by its two vertices.
std::map<std::pair<int32_t, int32_t>, int> SidesPerEdge(const Y3dMesh *m)
{
  std::map<std::pair<int32_t, int32_t>, int> sides;
  for (int64_t k = 0; k < m->PolyGroups_Count; k++) {
    const Y3dPolyGroup *g = m->PolyGroups[k];
    for (int64_t j = 0; j < g->Polygons_Count; j++) {
      const Y3dPolygon &p = g->Polygons[j];
      for (int64_t i = 0; i < p.NumOfExteriorVertices; i++) {
        int32_t a = NodeIndex(g, p, i), b = NodeIndex(g, p, (i + 1) % p.NumOfExteriorVertices);
        sides[{std::min(a, b), std::max(a, b)}]++;
      }
    }
  }
  return sides;
}

// ---- Against OpenSubdiv ----

namespace Far = OpenSubdiv::Far;
using osdreference::Vertex;

// OpenSubdiv's levels of the mesh's polygons (all groups, in order).
struct Reference {
  std::unique_ptr<Far::TopologyRefiner> Refiner;
  std::vector<std::vector<Vertex>> Positions;

  Reference(const Y3dMesh *m, int levels)
  {
    std::vector<int> counts, indices;
    for (int64_t k = 0; k < m->PolyGroups_Count; k++) {
      const Y3dPolyGroup *g = m->PolyGroups[k];
      for (int64_t j = 0; j < g->Polygons_Count; j++) {
        counts.push_back((int)g->Polygons[j].NumOfVertexNodes);
        for (int64_t i = 0; i < g->Polygons[j].NumOfVertexNodes; i++)
          indices.push_back(NodeIndex(g, g->Polygons[j], i));
      }
    }
    Refiner = osdreference::Refine((int)m->VertexGeometry.NumOfVertices, counts, indices, levels);
    std::vector<float> points;
    for (int64_t v = 0; v < m->VertexGeometry.NumOfVertices; v++)
      points.insert(points.end(), At(m, v), At(m, v) + 3);
    Positions = osdreference::Interpolate(*Refiner, points.data());
  }
};

// Compares each level with OpenSubdiv's, mapping the vertex orders: a
// vertex point through its parent vertex, an edge point through the edge
// of its two ends, a face point through the polygon matched by its corners.
void ExpectSameAsOpenSubdiv(const std::vector<Y3dMesh *> &levels)
{
  const int n = (int)levels.size() - 1;
  Reference reference(levels[0], n);
  std::vector<int> vertexMap((size_t)levels[0]->VertexGeometry.NumOfVertices), faceMap;
  for (size_t v = 0; v < vertexMap.size(); v++)
    vertexMap[v] = (int)v;
  for (int64_t f = 0; f < PolygonCount(levels[0]); f++)
    faceMap.push_back((int)f);
  for (int l = 0; l < n; l++) {
    const Y3dMesh *P = levels[(size_t)l], *N = levels[(size_t)l + 1];
    const Far::TopologyLevel &from = reference.Refiner->GetLevel(l);
    const Far::TopologyLevel &to = reference.Refiner->GetLevel(l + 1);
    const int64_t nv = P->VertexGeometry.NumOfVertices, ne = P->NumOfEdges;
    ASSERT_EQ(N->VertexGeometry.NumOfVertices, to.GetNumVertices()) << "level " << l + 1;
    ASSERT_EQ(N->NumOfEdges, to.GetNumEdges()) << "level " << l + 1;
    ASSERT_EQ(PolygonCount(N), to.GetNumFaces()) << "level " << l + 1;
    std::vector<int> next((size_t)N->VertexGeometry.NumOfVertices, -1);
    for (int64_t v = 0; v < nv; v++)
      next[(size_t)v] = from.GetVertexChildVertex(vertexMap[(size_t)v]);
    for (int64_t e = 0; e < ne; e++) {
      const int edge = from.FindEdge(vertexMap[(size_t)P->Edges[e].Start], vertexMap[(size_t)P->Edges[e].End]);
      ASSERT_GE(edge, 0) << "edge " << e << " of level " << l;
      next[(size_t)(nv + e)] = from.GetEdgeChildVertex(edge);
    }
    for (size_t f = 0; f < faceMap.size(); f++)
      next[(size_t)(nv + ne) + f] = from.GetFaceChildVertex(faceMap[f]);
    for (size_t v = 0; v < next.size(); v++) {
      const Vertex &x = reference.Positions[(size_t)l + 1][(size_t)next[v]];
      ASSERT_TRUE(Near(At(N, (int64_t)v), {x.P[0], x.P[1], x.P[2]})) << "vertex " << v << " of level " << l + 1;
    }
    // The polygons of the next level by their corners.
    std::map<std::vector<int>, int> byCorners;
    for (int f = 0; f < to.GetNumFaces(); f++) {
      auto corners = to.GetFaceVertices(f);
      std::vector<int> key(corners.begin(), corners.end());
      std::sort(key.begin(), key.end());
      byCorners[key] = f;
    }
    faceMap.clear();
    for (int64_t k = 0; k < N->PolyGroups_Count; k++) {
      const Y3dPolyGroup *g = N->PolyGroups[k];
      for (int64_t j = 0; j < g->Polygons_Count; j++) {
        std::vector<int> key;
        for (int64_t i = 0; i < g->Polygons[j].NumOfVertexNodes; i++)
          key.push_back(next[(size_t)NodeIndex(g, g->Polygons[j], i)]);
        std::sort(key.begin(), key.end());
        auto found = byCorners.find(key);
        ASSERT_NE(found, byCorners.end()) << "polygon " << j << " of level " << l + 1;
        faceMap.push_back(found->second);
      }
    }
    vertexMap = next;
  }
}

// V − E + F of the base at every level, and a closed base stays closed:
// every edge of every level has two polygons.
void ExpectTopologyKept(const std::vector<Y3dMesh *> &levels, bool closed)
{
  auto euler = [](const Y3dMesh *m) {
    return m->VertexGeometry.NumOfVertices - m->NumOfEdges + PolygonCount(m);
  };
  for (size_t l = 1; l < levels.size(); l++) {
    const Y3dMesh *m = levels[l];
    EXPECT_EQ(euler(m), euler(levels[0])) << "level " << l;
    const auto sides = SidesPerEdge(m);
    EXPECT_EQ((int64_t)sides.size(), m->NumOfEdges) << "every edge a side, level " << l;
    for (int64_t e = 0; e < m->NumOfEdges; e++) {
      const Y3dEdge &edge = m->Edges[e];
      EXPECT_LT(edge.Start, edge.End) << "lower index first, edge " << e << " of level " << l;
      auto found = sides.find({edge.Start, edge.End});
      ASSERT_NE(found, sides.end()) << "edge " << e << " of level " << l;
      if (closed)
        EXPECT_EQ(found->second, 2) << "edge " << e << " of level " << l;
      else
        EXPECT_LE(found->second, 2) << "edge " << e << " of level " << l;
    }
  }
}

struct Shape {
  const char *Name;
  std::vector<Point> Points;
  std::vector<Faces> Groups;
  bool Closed;
};

TEST_F(SubdivisionStep, LevelsMatchOpenSubdivAndKeepTheTopology)
{
  const std::vector<Shape> shapes = {
    {"quad", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0.5f}, {0, 1, 0}}, {{{0, 1, 2, 3}}}, false},
    {"cube", kCubePoints, {kCubeFaces}, true},
    // Two groups: the step reads across them as one surface.
    {"cube in two groups", kCubePoints, {{kCubeFaces[0], kCubeFaces[1], kCubeFaces[2]},
                                         {kCubeFaces[3], kCubeFaces[4], kCubeFaces[5]}}, true},
    // A triangle, a pentagon and a quad with a border, not flat.
    {"triangle, pentagon and border",
     {{0, 0, 0}, {1, 0, 0.2f}, {2, 0, 0}, {2.5f, 1, 0.3f}, {2, 2, 0}, {1, 2, -0.2f}, {0, 2, 0},
      {1, 1, 0.6f}, {0.5f, 3, 0.1f}},
     {{{0, 1, 7, 6}, {1, 2, 3, 4, 7}, {7, 4, 5}, {6, 7, 5, 8}}},
     false},
  };
  for (const Shape &s : shapes) {
    SCOPED_TRACE(s.Name);
    Y3dMesh *base = Mesh(s.Points, s.Groups);
    const std::vector<Y3dMesh *> levels = Levels(base, 3);
    ExpectSameAsOpenSubdiv(levels);
    ExpectTopologyKept(levels, s.Closed);
    // The order of the vertices and of the edges.
    const Y3dMesh *P = levels[0], *N = levels[1];
    const int64_t nv = P->VertexGeometry.NumOfVertices, ne = P->NumOfEdges;
    EXPECT_EQ(Component(levels[1])->FirstFacePoint, nv + ne);
    for (int64_t e = 0; e < ne; e++) {
      EXPECT_EQ(N->Edges[2 * e].Start, P->Edges[e].Start);
      EXPECT_EQ(N->Edges[2 * e + 1].Start, P->Edges[e].End);
      EXPECT_EQ(N->Edges[2 * e].End, nv + e);
      EXPECT_EQ(N->Edges[2 * e + 1].End, nv + e);
    }
    ReleaseControlMeshes();
  }
}

TEST_F(SubdivisionStepTorus, TheTorusMatchesOpenSubdiv)
{
  Y3dObject *object = nullptr;
  Y3dModel *model = Y3dModel_CustomObjectNew(scene, cls, &object, 1);
  ASSERT_NE(model, nullptr);
  Keep(model);
  Y3dMesh *base = (Y3dMesh *)object;
  const std::vector<Y3dMesh *> levels = Levels(base, 2);
  ExpectSameAsOpenSubdiv(levels);
  ExpectTopologyKept(levels, true);
  // The corners keep the torus's node layout, and every quad gives a
  // spoke and the two halves of the side after its corner to its group's
  // edge list.
  const Y3dPolyGroup *g = levels[1]->PolyGroups[0];
  EXPECT_EQ(g->Base.VertexNodeSize, base->PolyGroups[0]->Base.VertexNodeSize);
  EXPECT_EQ(g->Polygons_Count, 4 * base->PolyGroups[0]->Polygons_Count);
  EXPECT_EQ(g->EdgeIndices_Count, 3 * g->Polygons_Count);
  ReleaseControlMeshes();
}

// ---- Hardness, creases and sharp vertices ----

// An edge of hardness 0.25 loses 0.1 (in double precision) per level: its
// halves are creases while their hardness is above 0, and the edge points
// on it stay at the edge's middle while it is one.
TEST_F(SubdivisionStep, HardnessWearsOffLevelByLevel)
{
  Y3dMesh *base = Mesh(kCubePoints, {kCubeFaces});
  const int64_t hard = Y3dMesh_EdgeGetIndex(base, 6, 7);
  ASSERT_GE(hard, 0);
  base->Edges[hard].Hardness = 0.25f;
  const std::vector<Y3dMesh *> levels = Levels(base, 4);
  struct Case {
    int Level;          // the level whose halves of the edge are looked at
    float Hardness;     // of the halves
    bool Crease;        // the edge below them was a crease
  };
  const float h1 = (float)std::max(0.0, (double)0.25f - 0.1), h2 = (float)std::max(0.0, (double)h1 - 0.1),
              h3 = (float)std::max(0.0, (double)h2 - 0.1);
  const Case cases[] = {{1, h1, true}, {2, h2, true}, {3, h3, true}, {4, 0.0f, false}};
  EXPECT_FLOAT_EQ(h1, 0.15f);
  EXPECT_FLOAT_EQ(h2, 0.05f);
  EXPECT_EQ(h3, 0.0f);
  // Follow one end of the edge up: vertex 6 keeps its index; the edge's
  // half from it is always the first half found at that vertex.
  int64_t edge = hard;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Level);
    const Y3dMesh *P = levels[(size_t)c.Level - 1], *N = levels[(size_t)c.Level];
    const Y3dEdge &below = P->Edges[edge];
    EXPECT_EQ((below.Flags & 0x20) != 0, c.Crease);
    const int64_t point = P->VertexGeometry.NumOfVertices + edge;
    if (c.Crease) {
      const float *a = At(P, below.Start), *b = At(P, below.End);
      EXPECT_TRUE(Near(At(N, point), {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}));
    }
    const int64_t half = below.Start == 6 ? 2 * edge : 2 * edge + 1;
    EXPECT_EQ(N->Edges[half].Hardness, c.Hardness);
    EXPECT_EQ(N->Edges[half].Start, 6);
    edge = half;
  }
  // The other edges were never creases.
  for (int64_t e = 0; e < base->NumOfEdges; e++) {
    EXPECT_TRUE(e == hard || !(base->Edges[e].Flags & 0x20)) << e;
  }
  ReleaseControlMeshes();
}

// Corner (1, 1, 1) of the cube after one step by the number of hard edges
// at it and the base's "Sharp Vertex at crease": no crease gives the smooth
// rule with m = 3 (5/9 on each axis), one the same, two the crease rule
// 0.75·v + 0.125·(p + q), three keep the corner; sharp vertices keep it at
// one crease or more.
TEST_F(SubdivisionStep, CornerRuleByCreaseCount)
{
  struct Case {
    std::vector<int32_t> HardTo;  // the corner's neighbours across hard edges
    uint8_t SharpVertices;
    Point Expected;
  };
  const float s = 5.0f / 9;
  const Case cases[] = {
    {{}, 0, {s, s, s}},
    {{}, 1, {s, s, s}},
    {{7}, 0, {s, s, s}},
    {{7}, 1, {1, 1, 1}},
    {{7, 5}, 0, {0.75f, 0.75f, 1}},
    {{7, 2}, 0, {0.75f, 1, 0.75f}},
    {{7, 5}, 1, {1, 1, 1}},
    {{7, 5, 2}, 0, {1, 1, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.HardTo.size() << " hard, sharp " << (int)c.SharpVertices);
    Y3dMesh *base = Mesh(kCubePoints, {kCubeFaces});
    for (int32_t other : c.HardTo)
      base->Edges[Y3dMesh_EdgeGetIndex(base, std::min(6, other), std::max(6, other))].Hardness = 1;
    Component(base)->HardVertexOnHardEdges = c.SharpVertices;
    Y3dMesh *N = Level(base, 0, base);
    EXPECT_TRUE(Near(At(N, 6), c.Expected));
    // The switch is read from the base's component, not the level's own.
    Component(base)->HardVertexOnHardEdges = 0;
    Component(N)->HardVertexOnHardEdges = 1;
    _Subdivide(base, N, Component(N), 0);
    if (c.SharpVertices && c.HardTo.size() < 3) {
      EXPECT_FALSE(Near(At(N, 6), {1, 1, 1}));
    }
    ReleaseControlMeshes();
  }
}

// A single quad: its four edges are borders and so creases, the edge
// points lie at the edges' middles, and the corners follow the crease rule
// unless sharp vertices keep them.
TEST_F(SubdivisionStep, QuadBordersAreCreases)
{
  Y3dMesh *base = Mesh({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {{{0, 1, 2, 3}}});
  Y3dMesh *N = Level(base, 0, base);
  ASSERT_EQ(N->VertexGeometry.NumOfVertices, 9);
  ASSERT_EQ(PolygonCount(N), 4);
  EXPECT_TRUE(Near(At(N, 0), {0.5f, 0.5f, 0}));  // 0.75·(0,0) + 0.125·((4,0) + (0,4))
  for (int64_t e = 0; e < base->NumOfEdges; e++) {
    EXPECT_TRUE(base->Edges[e].Flags & 0x20);
    const float *a = At(base, base->Edges[e].Start), *b = At(base, base->Edges[e].End);
    EXPECT_TRUE(Near(At(N, 4 + e), {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0}));
  }
  EXPECT_TRUE(Near(At(N, 8), {2, 2, 0}));
  // Cage marks: the base's vertices carry both, the edge points the edge
  // mark, the face point neither.
  for (int64_t v = 0; v < 4; v++)
    EXPECT_EQ(VertexFlags(N, v) & 0x60, 0x60);
  for (int64_t v = 4; v < 8; v++)
    EXPECT_EQ(VertexFlags(N, v), 0x40);
  EXPECT_EQ(VertexFlags(N, 8) & 0x60, 0);
  // At the next level an edge point is on the cage's edges only between
  // two points that are.
  Y3dMesh *N2 = Level(N, 1, base);
  const int64_t nv = N->VertexGeometry.NumOfVertices;
  for (int64_t e = 0; e < N->NumOfEdges; e++) {
    const bool cage = (VertexFlags(N, N->Edges[e].Start) & VertexFlags(N, N->Edges[e].End) & 0x40) != 0;
    EXPECT_EQ(VertexFlags(N2, nv + e), cage ? 0x40 : 0) << e;
  }
  ReleaseControlMeshes();
}

// "PolyGroup creases" of the level makes the edges between two groups
// creases; without it the border is smooth.
TEST_F(SubdivisionStep, PolyGroupBordersAsCreases)
{
  for (uint8_t creases : {0, 1}) {
    SCOPED_TRACE((int)creases);
    Y3dMesh *base = Mesh(kCubePoints, {{kCubeFaces[0], kCubeFaces[1], kCubeFaces[2]},
                                       {kCubeFaces[3], kCubeFaces[4], kCubeFaces[5]}});
    Level(base, 0, base, creases);
    Y3dMesh_CreateWingedEdgesFromEdges(base, 0);
    ASSERT_NE(base->WingedEdges, nullptr);
    for (int64_t e = 0; e < base->NumOfEdges; e++) {
      const Y3dWingedEdge &w = base->WingedEdges[e];
      ASSERT_EQ(w.Polygons_Count, 2);
      const bool border = w.Polygons[0].PolyGroup != w.Polygons[1].PolyGroup;
      EXPECT_EQ((base->Edges[e].Flags & 0x20) != 0, creases && border) << e;
    }
    ReleaseControlMeshes();
  }
}

// ---- Attributes ----

// A vertex attribute follows the points: the face point takes the average
// of the polygon's corners, an edge point the midpoint of its ends, a
// vertex point its own; a corner attribute likewise at the quads' corners.
TEST_F(SubdivisionStep, AttributesFollowThePoints)
{
  Y3dMesh *base = Mesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{{0, 1, 2, 3}}}, Y3DVERTEXNODE_UV);
  YResource *color = nullptr;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&base->VertexGeometry, Y3dVtxAttribute_Color, "Color",
                                                 YRESTYPE_FLOAT32, 4, &color), 0);
  const int64_t co = color->Offset;
  const float colors[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}};
  for (int v = 0; v < 4; v++)
    memcpy((char *)At(base, v) + co, colors[v], sizeof colors[v]);
  Y3dPolyGroup *g = base->PolyGroups[0];
  const int uo = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, -1);
  ASSERT_GT(uo, 0);
  const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; i++)
    memcpy((char *)g->Polygons[0].VertexNodes + i * g->Base.VertexNodeSize + uo, uvs[i], sizeof uvs[i]);

  Y3dMesh *N = Level(base, 0, base);
  ASSERT_EQ(N->VertexGeometry.VertexSize, base->VertexGeometry.VertexSize);
  ASSERT_EQ(N->VertexGeometry.NumOfVertexAttributes, base->VertexGeometry.NumOfVertexAttributes);
  // Vertex records need not start on a float's alignment: the colour is
  // copied out.
  std::vector<std::array<float, 4>> colorCopies(9);
  auto colorOf = [&](int64_t v) {
    memcpy(colorCopies[(size_t)v].data(), (const char *)At(N, v) + co, sizeof(float[4]));
    return (const float *)colorCopies[(size_t)v].data();
  };
  auto mix = [](const float *a, const float *b) {
    return std::array<float, 4>{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2, (a[3] + b[3]) / 2};
  };
  auto same = [](const float *a, std::array<float, 4> b) {
    return std::equal(a, a + 4, b.begin(), [](float x, float y) { return fabsf(x - y) < 1e-6f; });
  };
  for (int v = 0; v < 4; v++)
    EXPECT_TRUE(same(colorOf(v), {colors[v][0], colors[v][1], colors[v][2], colors[v][3]})) << v;
  for (int64_t e = 0; e < base->NumOfEdges; e++)
    EXPECT_TRUE(same(colorOf(4 + e), mix(colors[base->Edges[e].Start], colors[base->Edges[e].End]))) << e;
  EXPECT_TRUE(same(colorOf(8), {0.5f, 0.5f, 0.5f, 0.75f}));

  const Y3dPolyGroup *ng = N->PolyGroups[0];
  ASSERT_EQ(ng->Polygons_Count, 4);
  ASSERT_EQ(ng->Base.VertexNodeSize, g->Base.VertexNodeSize);
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    const Y3dPolygon &q = ng->Polygons[i];
    auto uv = [&](int k) { return (const float *)((const char *)q.VertexNodes + k * ng->Base.VertexNodeSize + uo); };
    const float *before = uvs[(i + 3) % 4], *corner = uvs[i], *after = uvs[(i + 1) % 4];
    EXPECT_EQ(NodeIndex(ng, q, 0), 8);
    EXPECT_EQ(NodeIndex(ng, q, 2), i);
    EXPECT_FLOAT_EQ(uv(0)[0], 0.5f);
    EXPECT_FLOAT_EQ(uv(0)[1], 0.5f);
    EXPECT_FLOAT_EQ(uv(1)[0], (before[0] + corner[0]) / 2);
    EXPECT_FLOAT_EQ(uv(1)[1], (before[1] + corner[1]) / 2);
    EXPECT_EQ(uv(2)[0], corner[0]);
    EXPECT_EQ(uv(2)[1], corner[1]);
    EXPECT_FLOAT_EQ(uv(3)[0], (corner[0] + after[0]) / 2);
    EXPECT_FLOAT_EQ(uv(3)[1], (corner[1] + after[1]) / 2);
  }
  ReleaseControlMeshes();
}

// ---- Polygons kept whole and bad polygons ----

// A polygon with a hole, or with polygon flag 0x10, stays one polygon with
// an edge point after every corner (the hole's separator doubled) and is
// not bad; its edges are creases.
TEST_F(SubdivisionStep, PolygonsKeptWhole)
{
  struct Case {
    const char *Name;
    Face Polygon;
    uint16_t Flags;
    int64_t Nodes, Vertices, Exterior;
    std::vector<int32_t> Separators;
  };
  const Case cases[] = {
    {"hole", {0, 1, 2, 3, -4, 4, 5, 6, 7}, 0, 17, 16, 8, {-8}},
    {"flag 0x10", {0, 1, 2, 3}, 0x10, 8, 8, 8, {}},
  };
  const std::vector<Point> points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                     {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Y3dMesh *base = Mesh(points, {{c.Polygon}});
    base->PolyGroups[0]->Polygons[0].Flags = c.Flags;
    Y3dMesh *N = Level(base, 0, base);
    ASSERT_EQ(N->PolyGroups[0]->Polygons_Count, 1);
    const Y3dPolyGroup *g = N->PolyGroups[0];
    const Y3dPolygon &p = g->Polygons[0];
    EXPECT_EQ(p.NumOfVertexNodes, c.Nodes);
    EXPECT_EQ(p.NumOfVertices, c.Vertices);
    EXPECT_EQ(p.NumOfExteriorVertices, c.Exterior);
    EXPECT_EQ(p.Flags & 0x10, c.Flags);
    EXPECT_FALSE(base->PolyGroups[0]->Polygons[0].Flags & Y3DPOLYGON_SELECTED);
    const int64_t nv = base->VertexGeometry.NumOfVertices;
    std::vector<int32_t> separators;
    for (int64_t i = 0; i < p.NumOfVertexNodes;) {
      const int32_t v = NodeIndex(g, p, i);
      if (v < 0) {
        separators.push_back(v);
        i++;
        continue;
      }
      // A corner, then the edge point of the side to the next corner.
      const int32_t e = NodeIndex(g, p, i + 1);
      ASSERT_GE(e, nv);
      const Y3dEdge &edge = base->Edges[e - nv];
      EXPECT_TRUE(edge.Start == v || edge.End == v) << i;
      EXPECT_TRUE(edge.Flags & 0x20);
      i += 2;
    }
    EXPECT_EQ(separators, c.Separators);
    EXPECT_EQ(N->NumOfEdges, 2 * base->NumOfEdges) << "no spokes";
    ReleaseControlMeshes();
  }
}

// A polygon with a side that has no edge (a repeated corner) makes no
// quads, is selected in the mesh below and leaves no spoke behind; the
// others are made.
TEST_F(SubdivisionStep, BadPolygonsAreSelectedAndLeftOut)
{
  Y3dMesh *base = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                       {{{0, 1, 2, 3}, {1, 4, 5, 5}}});
  Y3dMesh *N = Level(base, 0, base);
  const Y3dPolyGroup *g = base->PolyGroups[0];
  EXPECT_FALSE(g->Polygons[0].Flags & Y3DPOLYGON_SELECTED);
  EXPECT_TRUE(g->Polygons[1].Flags & Y3DPOLYGON_SELECTED);
  EXPECT_EQ(N->PolyGroups[0]->Polygons_Count, 4);
  EXPECT_EQ(N->NumOfEdges, 2 * base->NumOfEdges + 4);
  EXPECT_EQ(N->PolyGroups[0]->EdgeIndices_Count, 12);
  for (int64_t e = 0; e < N->NumOfEdges; e++)
    EXPECT_LT(N->Edges[e].Start, N->Edges[e].End) << e;
  ReleaseControlMeshes();
}

// A level rebuilt in place, its arrays reused, equals a level made fresh
// from the same mesh: after the base moved, lost a polygon, or changed its
// corners' attributes.
TEST_F(SubdivisionStep, RebuildInPlaceEqualsAFreshLevel)
{
  struct Case {
    const char *Name;
    uint32_t NodeFlags;                // of the mesh the level is rebuilt from
    void (*Change)(Y3dMesh *below);
  };
  const Case cases[] = {
    {"moved", 0, [](Y3dMesh *below) { At(below, 6)[2] += 0.5f; }},
    {"a polygon less", 0, [](Y3dMesh *below) {
       Y3dPolyGroup_DeletePolygon(below->PolyGroups[0], &below->PolyGroups[0]->Polygons[5]);
       Y3dMesh_CreateEdgesFromPolygons(&below->VertexGeometry, nullptr, 0, 0);
     }},
    {"normals at the corners", Y3DVERTEXNODE_NORMAL | Y3DVERTEXNODE_UV, [](Y3dMesh *) {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Y3dMesh *first = Mesh(kCubePoints, {kCubeFaces});
    Y3dMesh *N = Level(first, 0, first);
    Y3dMesh *base = Mesh(kCubePoints, {kCubeFaces}, c.NodeFlags);
    c.Change(base);
    Component(N)->ControlMesh = &base->VertexGeometry.Geometry.Object;
    _Subdivide(base, N, Component(N), 0);
    Y3dMesh *fresh = Level(base, 0, base);
    ASSERT_EQ(N->VertexGeometry.NumOfVertices, fresh->VertexGeometry.NumOfVertices);
    ASSERT_EQ(N->VertexGeometry.VertexSize, fresh->VertexGeometry.VertexSize);
    for (int64_t v = 0; v < N->VertexGeometry.NumOfVertices; v++) {
      EXPECT_TRUE(Near(At(N, v), {At(fresh, v)[0], At(fresh, v)[1], At(fresh, v)[2]}, 0)) << v;
      EXPECT_EQ(VertexFlags(N, v), VertexFlags(fresh, v)) << v;
    }
    ASSERT_EQ(N->NumOfEdges, fresh->NumOfEdges);
    for (int64_t e = 0; e < N->NumOfEdges; e++)
      EXPECT_TRUE(N->Edges[e].Start == fresh->Edges[e].Start && N->Edges[e].End == fresh->Edges[e].End) << e;
    const Y3dPolyGroup *a = N->PolyGroups[0], *b = fresh->PolyGroups[0];
    ASSERT_EQ(a->Polygons_Count, b->Polygons_Count);
    ASSERT_EQ(a->Base.VertexNodeSize, b->Base.VertexNodeSize);
    for (int64_t j = 0; j < a->Polygons_Count; j++) {
      ASSERT_EQ(a->Polygons[j].NumOfVertexNodes, b->Polygons[j].NumOfVertexNodes) << j;
      EXPECT_EQ(memcmp(a->Polygons[j].VertexNodes, b->Polygons[j].VertexNodes,
                       (size_t)(a->Polygons[j].NumOfVertexNodes * a->Base.VertexNodeSize)), 0) << j;
    }
    ASSERT_EQ(a->EdgeIndices_Count, b->EdgeIndices_Count);
    EXPECT_EQ(memcmp(a->EdgeIndices, b->EdgeIndices, (size_t)a->EdgeIndices_Count * sizeof(int64_t)), 0);
    ReleaseControlMeshes();
  }
}

// Malformed meshes below a level: the step reports and goes on, and what
// it makes refers only to the level's own vertices.
TEST_F(SubdivisionStep, MalformedMeshesMakeSoundLevels)
{
  struct Case {
    const char *Name;
    void (*Break)(Y3dMesh *m);
  };
  auto polygon = [](Y3dMesh *m, int64_t j) -> Y3dPolygon & { return m->PolyGroups[0]->Polygons[j]; };
  static Y3dPolygon &(*at)(Y3dMesh *, int64_t) = polygon;
  auto setIndex = [](Y3dMesh *m, int64_t j, int64_t i, int32_t v) {
    memcpy((char *)at(m, j).VertexNodes + i * m->PolyGroups[0]->Base.VertexNodeSize, &v, 4);
  };
  static void (*set)(Y3dMesh *, int64_t, int64_t, int32_t) = setIndex;
  const Case cases[] = {
    {"a corner past the vertices", [](Y3dMesh *m) { set(m, 1, 2, 99); }},
    {"a negative corner on the outer contour", [](Y3dMesh *m) { set(m, 2, 1, -3); }},
    {"more outer corners than nodes", [](Y3dMesh *m) {
       at(m, 3).NumOfExteriorVertices = 9;
       at(m, 3).Flags |= 0x10;
     }},
    {"no nodes", [](Y3dMesh *m) {
       free(at(m, 4).VertexNodes);
       at(m, 4).VertexNodes = nullptr;
     }},
    {"an edge to nowhere", [](Y3dMesh *m) { m->Edges[0].End = 1000; }},
    {"an edge from a vertex to itself", [](Y3dMesh *m) { m->Edges[1].End = m->Edges[1].Start; }},
    {"no edges", [](Y3dMesh *m) { Y3dMesh_EdgesFree(m); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Y3dMesh *base = Mesh(kCubePoints, {kCubeFaces});
    c.Break(base);
    Y3dMesh *N = Level(base, 0, base);
    const int64_t n = N->VertexGeometry.NumOfVertices;
    EXPECT_EQ(n, base->VertexGeometry.NumOfVertices + base->NumOfEdges + 6);
    for (int64_t e = 0; e < N->NumOfEdges; e++)
      EXPECT_TRUE(0 <= N->Edges[e].Start && N->Edges[e].Start <= N->Edges[e].End && N->Edges[e].End < n) << e;
    for (int64_t k = 0; k < N->PolyGroups_Count; k++) {
      const Y3dPolyGroup *g = N->PolyGroups[k];
      for (int64_t j = 0; j < g->Polygons_Count; j++)
        for (int64_t i = 0; i < g->Polygons[j].NumOfVertexNodes; i++) {
          const int32_t v = NodeIndex(g, g->Polygons[j], i);
          EXPECT_TRUE(v < n && (v >= 0 || i >= g->Polygons[j].NumOfExteriorVertices)) << j << " " << i;
        }
    }
    ReleaseControlMeshes();
  }
  // Nothing below: nothing to make.
  Y3dMesh *empty = NewMesh(), *N = Level(empty, 0, empty);
  EXPECT_EQ(N->VertexGeometry.NumOfVertices, 0);
  ReleaseControlMeshes();
}

// A rebuilt level drops the materials it had and takes those of the mesh
// below, one reference each.
TEST_F(SubdivisionStep, RebuildReleasesThePreviousMaterials)
{
  Y3dMesh *base = Mesh(kCubePoints, {kCubeFaces});
  Y3dMaterial *first = Y3dMaterial_New(nullptr), *second = Y3dMaterial_New(nullptr);
  first->Header.RefCnt = second->Header.RefCnt = 1;
  base->PolyGroups[0]->Material = first;
  first->Header.RefCnt++;
  Y3dMesh *N = Level(base, 0, base);
  EXPECT_EQ(N->PolyGroups[0]->Material, first);
  EXPECT_EQ(first->Header.RefCnt, 3);
  _Y_Delete(&first->Header);
  base->PolyGroups[0]->Material = second;
  second->Header.RefCnt++;
  _Subdivide(base, N, Component(N), 0);
  EXPECT_EQ(N->PolyGroups[0]->Material, second);
  EXPECT_EQ(first->Header.RefCnt, 1) << "the level's reference went";
  EXPECT_EQ(second->Header.RefCnt, 3);
  _Y_Delete(&first->Header);
  _Y_Delete(&second->Header);
  ReleaseControlMeshes();
}

// ---- Displacement ----

// The sampler of the test's textures: white.
void _White(Y3d2DTexture *, const Y3dTextureSample *, int8_t, int8_t, Y3dTextureShading *, float *rgba)
{
  for (int c = 0; c < 4; c++)
    rgba[c] = 1;
}

// A cube whose group's material has one texture of the factor, mapped by
// the group's XY mapper into the nodes' first ST.
struct DisplacedCube {
  Y3dMaterial *Material = Y3dMaterial_New(nullptr);
  Y3d2DTexture *Texture = Y3dMaterial_AddTexture(Material);

  Y3dMesh *Make(SubdivisionStep *test, float factor,
                Y3dMesh *(SubdivisionStep::*mesh)(const std::vector<Point> &,
                                                   const std::vector<Faces> &, uint32_t))
  {
    Material->Header.RefCnt = 1;
    Texture->Displacement.Factor = factor;
    Texture->Sampler = _White;
    Texture->PendingUpdates = 0;
    Y3dMesh *base = (test->*mesh)(kCubePoints, {kCubeFaces},
                                  Y3DVERTEXNODE_ST0 | Y3DVERTEXNODE_NORMAL);
    Y3dPolyGroup *g = base->PolyGroups[0];
    g->SmoothingAngle = 180;  // one normal per vertex
    g->Material = Material;
    Material->Header.RefCnt++;
    g->Base.Flags |= Y3DPOLYGROUP_USE_VERTEX_NORMALS;
    Y3dTextureMapper *mapper = Y3dTextureMapper_New(&Y3dTextureMapperXY_class);
    _YLst_ObjectAdd(&g->Base.TextureMappers, &g->Base.TextureMappers_Count, &mapper->Header);
    g->TextureMapperRefs = (YObject **)calloc(1, sizeof(YObject *));
    g->TextureMapperRefs[0] = &mapper->Header;
    g->TextureMapperRefs_Count = 1;
    mapper->Header.RefCnt++;
    return base;
  }
  ~DisplacedCube() { _Y_Delete(&Material->Header); }
};

// The subdivided surface moved by the white texture: every vertex by the
// factor along the average of its corners' normals, from the positions the
// step computed, however often the mapping runs; factor 0 moves nothing
// and keeps no undisplaced positions; a NaN factor counts as displacing.
TEST_F(SubdivisionStep, DisplacementFromTheUndisplacedPositions)
{
  struct Case {
    float Factor;
    bool Displaces;
  };
  const Case cases[] = {{0.0f, false}, {0.5f, true}, {-0.25f, true}, {NAN, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Factor);
    DisplacedCube cube;
    Y3dMesh *base = cube.Make(this, c.Factor, &SubdivisionStep::Mesh);
    Y3dMesh *N = Level(base, 0, base);
    SubdivisionComponent *component = Component(N);
    const int64_t n = N->VertexGeometry.NumOfVertices;
    EXPECT_EQ(_Subdivision_HasDisplacement(N), (int)c.Displaces);
    ASSERT_EQ(component->UndisplacedPositions_Count, c.Displaces ? n : 0);
    std::vector<Point> smooth;
    for (int64_t v = 0; v < n; v++)
      smooth.push_back({At(N, v)[0], At(N, v)[1], At(N, v)[2]});
    uint32_t flags = 0x47efffff;
    _DisplacementMapping(N, component, &flags);
    EXPECT_EQ(flags, c.Displaces ? 0x47efffffu & ~0x2000000u : 0x47efffffu);
    if (isnan(c.Factor)) {
      ReleaseControlMeshes();
      continue;
    }
    // The vertex normals of the smooth cube point away from its centre:
    // each vertex moves by the factor along its own direction.
    for (int64_t v = 0; v < n; v++) {
      const Point &x = smooth[(size_t)v];
      const float length = sqrtf(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
      const float moved = c.Displaces ? c.Factor : 0.0f;
      const float *y = At(N, v);
      EXPECT_NEAR(sqrtf(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]), length + moved, 0.02f) << v;
    }
    std::vector<Point> once;
    for (int64_t v = 0; v < n; v++)
      once.push_back({At(N, v)[0], At(N, v)[1], At(N, v)[2]});
    _DisplacementMapping(N, component, &flags);
    for (int64_t v = 0; v < n; v++)
      EXPECT_TRUE(Near(At(N, v), once[(size_t)v])) << "no compounding, vertex " << v;
    ReleaseControlMeshes();
  }
}

// The level above a displaced level is computed from the smooth surface:
// its vertex points are those of the level made without displacement.
TEST_F(SubdivisionStep, NextLevelFromTheSmoothSurface)
{
  DisplacedCube cube;
  Y3dMesh *base = cube.Make(this, 0.5f, &SubdivisionStep::Mesh);
  Y3dMesh *smooth = Mesh(kCubePoints, {kCubeFaces});
  Y3dMesh *N1 = Level(base, 0, base), *S1 = Level(smooth, 0, smooth);
  uint32_t flags = 0;
  _DisplacementMapping(N1, Component(N1), &flags);
  ASSERT_FALSE(Near(At(N1, 0), {At(S1, 0)[0], At(S1, 0)[1], At(S1, 0)[2]})) << "level 1 displaced";
  Y3dMesh *N2 = Level(N1, 1, base), *S2 = Level(S1, 1, smooth);
  ASSERT_EQ(N2->VertexGeometry.NumOfVertices, S2->VertexGeometry.NumOfVertices);
  for (int64_t v = 0; v < S2->VertexGeometry.NumOfVertices; v++)
    EXPECT_TRUE(Near(At(N2, v), {At(S2, v)[0], At(S2, v)[1], At(S2, v)[2]})) << v;
  // Moving the base and subdividing again moves the displaced surface by
  // the same amount: the displacement did not add up.
  std::vector<Point> before;
  for (int64_t v = 0; v < N1->VertexGeometry.NumOfVertices; v++)
    before.push_back({At(N1, v)[0], At(N1, v)[1], At(N1, v)[2]});
  for (int64_t v = 0; v < base->VertexGeometry.NumOfVertices; v++)
    At(base, v)[0] += 1;
  _Subdivide(base, N1, Component(N1), 0);
  _DisplacementMapping(N1, Component(N1), &flags);
  for (int64_t v = 0; v < N1->VertexGeometry.NumOfVertices; v++) {
    const Point &x = before[(size_t)v];
    EXPECT_TRUE(Near(At(N1, v), {x[0] + 1, x[1], x[2]}, 1e-4f)) << v;
  }
  ReleaseControlMeshes();
}

} // namespace subdivision_step_test
