// The boolean's polygon slicing, called directly on records made by the
// rebuild's first half: one square cut by a table of other meshes (a cut
// across it, a corner cut, a prism piercing it only, two slabs that split
// it into three pieces, holes carried or dropped), checking the pieces'
// corners and orientation, the node kinds and the new edges; no way on and
// rejected pieces; the tie rules; B's vertices entered on demand; the
// outside and inside pieces of clean meshes covering each touched polygon;
// and random degenerate inputs sliced for every operation.
#include <gtest/gtest.h>

#include "BooleanSlice.h"
#include "pluginhost/BooleanShapes.h"
#include "pluginhost/BooleanWorkPair.h"

#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/VertexGeometry.h"
#include "y3d/VertexNode.h"
#include "yrender/RenderShapes.h"

#include <math.h>
#include <string.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace boolean_slice_test {

using namespace boolean_shapes;

using Contour = std::vector<std::array<float, 2>>;
using Piece = std::vector<Contour>; // the outer contour, then the holes

// A result mesh holding A's vertices first, as the rebuild makes it.
inline Y3dMesh *ResultOn(const Y3dMesh *a)
{
  std::vector<V3> points((size_t)a->VertexGeometry.NumOfVertices);
  for (size_t i = 0; i < points.size(); i++)
    memcpy(points[i].data(), (char *)a->VertexGeometry.Vertices + i * a->VertexGeometry.VertexSize,
           12);
  return NewMesh(Shape{points, {}}, "Result");
}

// Both meshes run through the rebuild's first half (as many threads as
// the machine suits), with the result holding A's vertices first.
struct Cut : BooleanWorkPair {
  PolygonSliceContext Context;
  int64_t Base = 0; // the result's index of the first intersection point

  Cut(Y3dMesh *a, Y3dMesh *b, uint8_t operation, V3 translation = {0, 0, 0},
      V3 rotation = {0, 0, 0})
      : BooleanWorkPair(a, b, ResultOn(a), NewModel({0, 0, 0}, {0, 0, 0}, {1, 1, 1}),
                        NewModel(translation, rotation, {1, 1, 1}), operation)
  {
    memset(&Context, 0, sizeof Context);
    Run(0);
    _MeshSetPolygonEdgeIndices(A, Work.A.PolygonInfos);
    _MeshSetPolygonEdgeIndices(B, Work.B.PolygonInfos);
    Base = Result->VertexGeometry.NumOfVertices - Component.BNewVertices_Count;
  }

  ~Cut()
  {
    for (int64_t i = 0; i < Context.Pieces_Count; i++)
      Y3dPolygon_FreeContents(&Context.Pieces[i]);
    free(Context.Pieces);
    PolygonSliceContext_Free(&Context);
  }

  // The points' and crossings' vertex numbers for the side that is cut:
  // base + k for A, B's vertex count + k (its map's place) for B.
  void Number(bool sideB)
  {
    BSide &side = sideB ? Work.B : Work.A;
    const int64_t first = sideB ? Work.B.NumOfVertices : Base;
    for (int64_t k = 0; k < Component.BNewVertices_Count; k++)
      Component.BNewVertices[k].Vertex = first + k;
    int64_t k = 0;
    for (BSide *s : {&Work.A, &Work.B})
      for (int64_t e = 0; e < s->NumOfEdges; e++)
        for (int64_t h = 0; h < s->Edges[e].Hits_Count; h++, k++)
          if (s == &side)
            s->Edges[e].Hits[h].Vertex = first + k;
  }

  // The context for slicing the polygons of one side with the given bytes.
  PolygonSliceContext &Side(bool sideB, uint8_t keepInside, uint8_t keepPierced, uint8_t holeSide,
                            uint8_t newSide, uint8_t flip, int64_t group = 0)
  {
    Number(sideB);
    BSide &own = sideB ? Work.B : Work.A;
    Y3dMesh *mesh = sideB ? B : A, *other = sideB ? A : B;
    PolygonSliceContext &c = Context;
    c.Vertices = own.Vertices;
    c.Mesh = sideB ? B : nullptr;
    c.M = sideB ? M : nullptr;
    c.OtherWingedEdges = other->WingedEdges;
    c.Result = Result;
    c.Edges = mesh->Edges;
    c.EdgeInfos = own.Edges;
    c.PointSide = sideB ? BSIDE_A : BSIDE_B;
    c.MakeEdges = 1;
    c.Flip = flip;
    c.PolyGroup = mesh->PolyGroups[group];
    c.NodeSize = c.PolyGroup->Base.VertexNodeSize;
    c.NormalOffset = Y3dVertexNodeAttribute_Offset(&c.PolyGroup->Base.VertexNodeAttributes,
                                                   Y3dVtxAttribute_Normal, 0);
    c.NewPolygonSide = newSide;
    c.HoleSide = holeSide;
    c.KeepInside = keepInside;
    c.KeepPiercedPolygon = keepPierced;
    c.NewVertices = Component.BNewVertices;
    c.NewVertices_Count = Component.BNewVertices_Count;
    c.NumOfVertices = own.NumOfVertices;
    c.NumOfEdges = own.NumOfEdges;
    c.NumOfOtherEdges = other->NumOfEdges;
    return c;
  }

  int Slice(bool sideB, int64_t group, int64_t polygon)
  {
    BSide &own = sideB ? Work.B : Work.A;
    Context.PolygonInfo = &own.PolygonInfos[group][polygon];
    Y3dMesh *mesh = sideB ? B : A;
    return _PolygonSlice(&mesh->PolyGroups[group]->Polygons[polygon], &Context,
                         sideB ? Work.VertexMapB : nullptr, sideB ? Work.VertexMapB_Count : 0);
  }

  const float *At(int64_t vertex) const
  {
    const Y3dVertexGeometry &g = Result->VertexGeometry;
    return (const float *)((const char *)g.Vertices + (size_t)vertex * g.VertexSize);
  }

  // A piece's contours as the result's positions in x and y.
  Piece Read(const Y3dPolygon &p) const
  {
    Piece piece(1);
    for (int64_t i = 0; i < p.NumOfVertexNodes; i++) {
      int32_t v;
      memcpy(&v, (const char *)p.VertexNodes + i * Context.NodeSize, 4);
      if (v < 0)
        piece.emplace_back();
      else
        piece.back().push_back({At(v)[0], At(v)[1]});
    }
    return piece;
  }
};

// Two contours are the same loop in the same direction, from any start.
bool SameLoop(const Contour &a, const Contour &b)
{
  if (a.size() != b.size())
    return false;
  const auto near = [](const std::array<float, 2> &p, const std::array<float, 2> &q) {
    return fabsf(p[0] - q[0]) < 1e-4f && fabsf(p[1] - q[1]) < 1e-4f;
  };
  for (size_t s = 0; s < a.size(); s++) {
    bool all = true;
    for (size_t i = 0; i < a.size() && all; i++)
      all = near(a[(s + i) % a.size()], b[i]);
    if (all)
      return true;
  }
  return a.empty();
}

std::string Show(const Piece &piece)
{
  std::string s;
  for (const Contour &c : piece) {
    s += "[";
    for (const auto &p : c)
      s += " (" + std::to_string(p[0]) + "," + std::to_string(p[1]) + ")";
    s += " ]";
  }
  return s;
}

// The square [-1, 1]² in z = 0, facing +z, with the given holes.
PolyShape Square(const std::vector<std::array<float, 4>> &holes = {})
{
  PolyShape s;
  s.Points = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  s.Polygons.push_back({{0, 1, 2, 3}});
  for (const auto &h : holes) {
    const int32_t n = (int32_t)s.Points.size();
    s.Points.push_back({h[0], h[1], 0});
    s.Points.push_back({h[0], h[3], 0});
    s.Points.push_back({h[2], h[3], 0});
    s.Points.push_back({h[2], h[1], 0});
    s.Polygons[0].push_back({n, n + 1, n + 2, n + 3});
  }
  return s;
}

Shape Join(const Shape &a, const Shape &b)
{
  Shape s = a;
  const int32_t n = (int32_t)a.Points.size();
  s.Points.insert(s.Points.end(), b.Points.begin(), b.Points.end());
  for (const Tri &t : b.Triangles)
    s.Triangles.push_back({t[0] + n, t[1] + n, t[2] + n});
  return s;
}

// The hole of the square's first test hole, clockwise seen from +z.
const Contour kHole = {{-0.6f, -0.6f}, {-0.6f, -0.4f}, {-0.4f, -0.4f}, {-0.4f, -0.6f}};
const Contour kHole2 = {{-0.9f, 0.7f}, {-0.9f, 0.9f}, {-0.7f, 0.9f}, {-0.7f, 0.7f}};

struct SliceCase {
  const char *Name;
  std::vector<std::array<float, 4>> Holes;
  Shape Other;
  uint8_t KeepInside, KeepPierced, HoleSide, NewSide, Flip;
  std::function<void(Cut &)> Spoil; // damages the records before slicing
  int Result;
  std::vector<Piece> Pieces;
  int64_t Kinds[3];                 // slice nodes of kind 1, 2 and 3
  int64_t NewEdges;
};

std::vector<SliceCase> SliceCases()
{
  const Shape across = Box({0.2f, -2, -1}, {3, 2, 1});
  const Shape corner = Box({0.5f, 0.5f, -1}, {2, 2, 1});
  const Shape prism = Box({-0.2f, -0.2f, -1}, {0.2f, 0.2f, 1});
  const Shape slabs = Join(Box({-2, 0.2f, -1}, {2, 0.4f, 1}), Box({-2, 0.6f, -1}, {2, 0.8f, 1}));
  const Contour ring = {{-0.2f, -0.2f}, {0, -0.2f}, {0.2f, -0.2f}, {0.2f, 0},
                        {0.2f, 0.2f},  {0, 0.2f},  {-0.2f, 0.2f}, {-0.2f, 0}};
  const Contour ringBack(ring.rbegin(), ring.rend());
  const Contour square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const Contour left = {{-1, -1}, {0.2f, -1}, {0.2f, 0}, {0.2f, 1}, {-1, 1}};
  const Piece bottom = {{{-1, -1}, {1, -1}, {1, 0.2f}, {0, 0.2f}, {-1, 0.2f}}};
  const Piece middle = {{{1, 0.4f}, {1, 0.6f}, {0, 0.6f}, {-1, 0.6f}, {-1, 0.4f}, {0, 0.4f}}};
  const Piece top = {{{1, 0.8f}, {1, 1}, {-1, 1}, {-1, 0.8f}, {0, 0.8f}}};
  // The vertical edge of the corner box where it pierces the square.
  const auto dropCornerPoint = [](Cut &c) {
    for (int64_t k = 0; k < c.Component.BNewVertices_Count; k++) {
      BNewVertex &p = c.Component.BNewVertices[k];
      if (p.Side == BSIDE_B && fabsf(p.Position[0] - 0.5f) < 1e-4f &&
          fabsf(p.Position[1] - 0.5f) < 1e-4f)
        p.Polygon = nullptr;
    }
  };
  // A crossing of the top slab's upper face given an index past the result.
  const auto spoilTop = [](Cut &c) {
    for (int64_t e = 0; e < c.Work.A.NumOfEdges; e++)
      for (int64_t h = 0; h < c.Work.A.Edges[e].Hits_Count; h++)
        if (fabsf(c.Work.A.Edges[e].Hits[h].Position[1] - 0.8f) < 1e-4f &&
            c.Work.A.Edges[e].Hits[h].Position[0] > 0)
          c.Work.A.Edges[e].Hits[h].Vertex = 1 << 20;
  };
  return {
      {"across, outside kept", {}, across, 0, 1, 2, 0, 0, nullptr, 0, {{left}}, {2, 2, 1}, 2},
      {"across, inside kept", {}, across, 1, 0, 0, 2, 0, nullptr, 0,
       {{{{0.2f, -1}, {1, -1}, {1, 1}, {0.2f, 1}, {0.2f, 0}}}}, {2, 2, 1}, 2},
      {"across, one hole kept", {{-0.6f, -0.6f, -0.4f, -0.4f}}, across, 0, 1, 2, 0, 0, nullptr, 0,
       {{left, kHole}}, {2, 2, 1}, 2},
      {"across, two holes kept", {{-0.6f, -0.6f, -0.4f, -0.4f}, {-0.9f, 0.7f, -0.7f, 0.9f}}, across,
       0, 1, 2, 0, 0, nullptr, 0, {{left, kHole, kHole2}}, {2, 2, 1}, 2},
      {"across, flipped", {}, across, 0, 1, 2, 0, 1, nullptr, 0,
       {{Contour(left.rbegin(), left.rend())}}, {2, 2, 1}, 2},
      {"corner, outside kept", {}, corner, 0, 1, 2, 0, 0, nullptr, 0,
       {{{{-1, -1}, {1, -1}, {1, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {-1, 1}}}}, {3, 2, 1}, 2},
      {"corner, inside kept", {}, corner, 1, 0, 0, 2, 0, nullptr, 0,
       {{{{1, 0.5f}, {1, 1}, {0.5f, 1}, {0.5f, 0.5f}}}}, {1, 2, 1}, 2},
      {"corner, no way on", {}, corner, 0, 1, 2, 0, 0, dropCornerPoint, BSLICE_NO_WAY_ON, {},
       {3, 2, 0}, 0},
      {"pierced, kept whole with a hole", {}, prism, 0, 1, 2, 0, 0, nullptr, 0,
       {{square, ringBack}}, {0, 0, 0}, 8},
      {"pierced, holed polygon keeps its hole once", {{-0.6f, -0.6f, -0.4f, -0.4f}}, prism, 0, 1, 2,
       0, 0, nullptr, 0, {{square, kHole, ringBack}}, {0, 0, 0}, 8},
      {"pierced, loop as a new polygon", {}, prism, 1, 0, 0, 2, 0, nullptr, 0, {{ring}}, {0, 0, 0},
       8},
      {"pierced, new polygon flipped", {}, prism, 1, 0, 0, 2, 1, nullptr, 0, {{ringBack}},
       {0, 0, 0}, 8},
      {"pierced, hole side of the other mesh", {}, prism, 0, 1, 1, 0, 0, nullptr, 0, {{square}},
       {0, 0, 0}, 0},
      {"pierced, not kept, new side of the other mesh", {}, prism, 1, 0, 0, 1, 0, nullptr, 0, {},
       {0, 0, 0}, 0},
      {"two slabs, three pieces", {}, slabs, 0, 1, 2, 0, 0, nullptr, 0, {bottom, middle, top},
       {4, 8, 4}, 10},
      {"two slabs, hole dropped", {{-0.6f, -0.6f, -0.4f, -0.4f}}, slabs, 0, 1, 2, 0, 0, nullptr, 0,
       {bottom, middle, top}, {4, 8, 4}, 10},
      {"two slabs, a piece rejected", {}, slabs, 0, 1, 2, 0, 0, spoilTop, BSLICE_PIECE_REJECTED,
       {bottom, middle}, {4, 8, 4}, 10},
  };
}

TEST(BooleanSlice, OneSquareCutByATableOfMeshes)
{
  for (const SliceCase &k : SliceCases()) {
    SCOPED_TRACE(k.Name);
    Cut cut(NewPolyMesh(Square(k.Holes), "A"), NewMesh(k.Other, "B"), BOOLEAN_UNION);
    PolygonSliceContext &c = cut.Side(false, k.KeepInside, k.KeepPierced, k.HoleSide, k.NewSide,
                                      k.Flip);
    if (k.Spoil)
      k.Spoil(cut);
    // The slabs' cut runs against the square's stored left edge.
    if (!strncmp(k.Name, "two slabs", 9)) {
      const Y3dEdge &e = cut.A->Edges[cut.Work.A.PolygonInfos[0][0].EdgeIndices[3]];
      EXPECT_EQ(e.End, 3);
    }
    EXPECT_EQ(cut.Slice(false, 0, 0), k.Result);
    ASSERT_EQ(c.Pieces_Count, (int64_t)k.Pieces.size());
    for (size_t i = 0; i < k.Pieces.size(); i++) {
      const Piece got = cut.Read(c.Pieces[i]);
      ASSERT_EQ(got.size(), k.Pieces[i].size()) << i << ": " << Show(got);
      for (size_t h = 0; h < got.size(); h++)
        EXPECT_TRUE(SameLoop(got[h], k.Pieces[i][h])) << i << ": " << Show(got);
      EXPECT_TRUE(c.Pieces[i].ITriangles_Count > 0 || c.Pieces[i].NumOfVertices == 3) << i;
      // Each piece's stored normal follows its corners.
      EXPECT_NEAR(c.Pieces[i].Normal[2], k.Flip ? -1.0f : 1.0f, 1e-4f) << i;
    }
    int64_t kinds[3] = {0, 0, 0};
    for (int64_t n = 0; n < c.Nodes_Count; n++)
      kinds[c.Nodes[n].Kind - 1]++;
    EXPECT_EQ(std::vector<int64_t>(kinds, kinds + 3), std::vector<int64_t>(k.Kinds, k.Kinds + 3));
    // New edges join cut points only: none of them is a corner of the square
    // (two crossings on one contour edge are joined too).
    EXPECT_EQ(c.NewEdges_Count, k.NewEdges);
    for (int64_t e = 0; e < c.NewEdges_Count; e++) {
      const Y3dEdge &edge = c.NewEdges[e];
      EXPECT_EQ(edge.Flags, 3);
      EXPECT_EQ(edge.Hardness, 0.0f);
      EXPECT_NE(edge.Start, edge.End);
      EXPECT_GE(std::min(edge.Start, edge.End), cut.Base);
    }
  }
}

// A cut square of B in a subtract: its kept (inside) part comes out turned
// over, in the result's numbering; a hole corner that the classification
// never entered is entered on demand.
TEST(BooleanSlice, BsPiecesAreCarriedIntoTheResult)
{
  Y3dMesh *a = NewMesh(Box({0.2f, -2, -1}, {3, 2, 1}), "A");
  Cut cut(a, NewPolyMesh(Square({{0.4f, -0.6f, 0.6f, -0.4f}}), "B"), BOOLEAN_SUBTRACT,
          {0, 0, 0.25f});
  PolygonSliceContext &c = cut.Side(true, 1, 0, 2, 1, 1);
  // Forget one of the hole's corners: it has to be entered again.
  const int64_t forgotten = 4;
  ASSERT_GE(cut.Work.VertexMapB[forgotten], 0);
  cut.Work.VertexMapB[forgotten] = -1;
  const int64_t before = cut.Result->VertexGeometry.NumOfVertices;
  EXPECT_EQ(cut.Slice(true, 0, 0), 0);
  ASSERT_EQ(c.Pieces_Count, 1);
  const Y3dVertexGeometry &g = cut.Result->VertexGeometry;
  EXPECT_EQ(g.NumOfVertices, before + 1);
  EXPECT_EQ(g.VerticesAllocated, g.NumOfVertices);
  EXPECT_EQ(cut.Work.VertexMapB[forgotten], before);
  uint16_t flags;
  memcpy(&flags, cut.At(before) + 3, 2);
  EXPECT_TRUE(flags & 1);
  EXPECT_NEAR(cut.At(before)[2], 0.25f, 1e-6f);
  const Piece got = cut.Read(c.Pieces[0]);
  const Contour outer = {{0.2f, 1}, {1, 1}, {1, -1}, {0.2f, -1}, {0.2f, 0.5f}};
  const Contour hole = {{0.4f, -0.6f}, {0.6f, -0.6f}, {0.6f, -0.4f}, {0.4f, -0.4f}};
  ASSERT_EQ(got.size(), 2u) << Show(got);
  EXPECT_TRUE(SameLoop(got[0], outer)) << Show(got);
  EXPECT_TRUE(SameLoop(got[1], hole)) << Show(got);
  EXPECT_LT(c.Pieces[0].Normal[2], -0.99f);
  // The new edges stay in B's numbering (the assembly maps them).
  for (int64_t e = 0; e < c.NewEdges_Count; e++)
    EXPECT_GE(std::min(c.NewEdges[e].Start, c.NewEdges[e].End), cut.Work.B.NumOfVertices);
}

TEST(BooleanSlice, RemapEntersMissingVerticesOnce)
{
  Y3dMesh *b = NewMesh(Shape{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {}}, "B");
  Y3dMesh *result = NewMesh(Shape{{{0, 0, 0}}, {}}, "Result");
  // M: a translation by (10, 0, 0).
  Y3dMatrix M = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  int64_t map[4] = {0, -1, -1, -1};
  const int32_t size = 8;
  std::vector<int32_t> nodes = {0, 0, 2, 0, -2, 0, 2, 0, 1, 0, 9, 0};
  _PolygonRemapVertexIndices(6, nodes.data(), size, map, 4, b, M, result);
  const Y3dVertexGeometry &g = result->VertexGeometry;
  ASSERT_EQ(g.NumOfVertices, 3);
  EXPECT_EQ(g.VerticesAllocated, 3);
  // Vertex 2 entered once for both of its nodes, then vertex 1; 9 is no
  // vertex of B and gets an index no check lets through.
  EXPECT_EQ(std::vector<int32_t>({nodes[0], nodes[2], nodes[4], nodes[6], nodes[8], nodes[10]}),
            std::vector<int32_t>({0, 1, -2, 1, 2, INT32_MAX}));
  EXPECT_EQ(map[2], 1);
  EXPECT_EQ(map[1], 2);
  const float *v = (const float *)((const char *)g.Vertices + 1 * g.VertexSize);
  EXPECT_EQ(std::vector<float>(v, v + 3), std::vector<float>({17, 8, 9}));
  Release(b);
  Release(result);
}

// A cube of n × n quads per face with degenerate damage: corners moved off
// their plane, corners pulled onto a neighbour (zero-length edges), corners
// repeated in a polygon, faces left out (an open mesh).
PolyShape DamagedCube(std::mt19937 &random, int n, float size, bool open, bool damaged = true)
{
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  PolyShape s;
  std::vector<std::array<int, 3>> keys;
  const auto vertex = [&](std::array<int, 3> key) {
    for (size_t i = 0; i < keys.size(); i++)
      if (keys[i] == key)
        return (int32_t)i;
    keys.push_back(key);
    s.Points.push_back({size * ((float)key[0] / n - 0.5f), size * ((float)key[1] / n - 0.5f),
                        size * ((float)key[2] / n - 0.5f)});
    return (int32_t)s.Points.size() - 1;
  };
  for (int axis = 0; axis < 3; axis++)
    for (int high = 0; high < 2; high++)
      for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
          if (open && unit(random) < 0.05f)
            continue;
          std::vector<int32_t> quad;
          const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
          for (int c = 0; c < 4; c++) {
            std::array<int, 3> key;
            key[axis] = high ? n : 0;
            key[(axis + 1) % 3] = i + corners[c][high ? 0 : 1];
            key[(axis + 2) % 3] = j + corners[c][high ? 1 : 0];
            quad.push_back(vertex(key));
          }
          const float roll = damaged ? unit(random) : 1.0f;
          if (roll < 0.04f)
            quad.insert(quad.begin() + 1, quad[1]); // a repeated corner
          else if (roll < 0.08f)
            quad = {quad[0], quad[1], quad[2], quad[0], quad[3]}; // a corner met twice
          s.Polygons.push_back({quad});
        }
  if (!damaged)
    return s;
  for (V3 &p : s.Points) {
    const float roll = unit(random);
    if (roll < 0.1f)
      for (float &x : p)
        x += (unit(random) - 0.5f) * 0.3f * size / n; // off the face's plane
  }
  // Zero-length edges: a few corners moved onto another corner.
  for (int k = 0; k < (int)s.Points.size() / 20; k++)
    s.Points[random() % s.Points.size()] = s.Points[random() % s.Points.size()];
  return s;
}

bool ValidPiece(const Y3dPolygon &p, int32_t nodeSize, int64_t vertexCount)
{
  int64_t corners = 0, exterior = -1;
  for (int64_t i = 0; i < p.NumOfVertexNodes; i++) {
    int32_t v;
    memcpy(&v, (const char *)p.VertexNodes + i * nodeSize, 4);
    if (v >= vertexCount)
      return false;
    if (v < 0) {
      if (exterior < 0)
        exterior = i;
      if (i - v >= p.NumOfVertexNodes)
        return false;
    } else
      corners++;
  }
  return corners == p.NumOfVertices && p.NumOfExteriorVertices >= 3 &&
         p.NumOfExteriorVertices == (exterior < 0 ? p.NumOfVertexNodes : exterior);
}

// The bytes of the slice context per operation and side: keep inside, keep
// pierced polygon, hole side, new-polygon side, flip.
struct SideBytes {
  uint8_t KeepInside, KeepPierced, HoleSide, NewSide, Flip;
};
const SideBytes kBytes[3][2] = {{{0, 1, 2, 0, 0}, {0, 1, 1, 0, 0}},
                                {{0, 1, 2, 0, 0}, {1, 0, 2, 1, 1}},
                                {{1, 0, 0, 2, 0}, {1, 0, 0, 1, 0}}};

TEST(BooleanSlice, RandomDegenerateInputsSliceSafely)
{
  std::mt19937 random(1234);
  int64_t sliced = 0, failed = 0;
  for (int round = 0; round < 24; round++) {
    const PolyShape a = DamagedCube(random, 2 + round % 3, 2.0f, round % 2 == 1);
    const PolyShape b = DamagedCube(random, 3, 1.5f, false);
    // Every third round lays a face of B into a face of A's plane.
    std::uniform_real_distribution<float> offset(-0.8f, 0.8f);
    V3 translation = {offset(random), offset(random), offset(random)};
    if (round % 3 == 0)
      translation[round % 3] = 1.0f - 0.75f;
    const V3 rotation = {round % 4 == 1 ? 30.0f : 0.0f, 0, round % 5 == 2 ? 45.0f : 0.0f};
    for (uint8_t op : {BOOLEAN_UNION, BOOLEAN_SUBTRACT, BOOLEAN_INTERSECTION}) {
      SCOPED_TRACE("round " + std::to_string(round) + " operation " + std::to_string(op));
      Cut cut(NewPolyMesh(a, "A"), NewPolyMesh(b, "B"), op, translation, rotation);
      for (bool sideB : {false, true}) {
        const SideBytes &k = kBytes[op - 1][sideB];
        Y3dMesh *mesh = sideB ? cut.B : cut.A;
        PolygonSliceContext &c =
            cut.Side(sideB, k.KeepInside, k.KeepPierced, k.HoleSide, k.NewSide, k.Flip);
        const int64_t firstEdge = c.NewEdges_Count;
        for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
          for (int64_t i = 0; i < mesh->PolyGroups[g]->Polygons_Count; i++) {
            const BPolygonInfo &info = (sideB ? cut.Work.B : cut.Work.A).PolygonInfos[g][i];
            if (!info.EdgeHit && !info.Pierced)
              continue;
            const int64_t first = c.Pieces_Count;
            sliced++;
            failed += cut.Slice(sideB, g, i) != 0;
            for (int64_t p = first; p < c.Pieces_Count; p++)
              ASSERT_TRUE(ValidPiece(c.Pieces[p], c.NodeSize, cut.Result->VertexGeometry.NumOfVertices))
                  << "polygon " << i << " piece " << p - first;
          }
        // A's new edges join result vertices, B's its map's places.
        const int64_t bound = sideB ? cut.Work.VertexMapB_Count : cut.Result->VertexGeometry.NumOfVertices;
        for (int64_t e = firstEdge; e < c.NewEdges_Count; e++) {
          EXPECT_TRUE(c.NewEdges[e].Start >= 0 && c.NewEdges[e].Start < bound);
          EXPECT_TRUE(c.NewEdges[e].End >= 0 && c.NewEdges[e].End < bound);
        }
        for (int64_t p = 0; p < c.Pieces_Count; p++)
          Y3dPolygon_FreeContents(&c.Pieces[p]);
        c.Pieces_Count = 0;
      }
    }
  }
  EXPECT_GT(sliced, 100);
  RecordProperty("sliced", (int)sliced);
  RecordProperty("failed", (int)failed);
  printf("sliced %lld polygons, %lld failed\n", (long long)sliced, (long long)failed);
}

// The area of a polygon from its triangles over the given positions.
double Area(const Y3dPolygon &p, int32_t nodeSize, const void *vertices, int32_t vertexSize)
{
  const auto at = [&](int64_t node) {
    int32_t v;
    memcpy(&v, (const char *)p.VertexNodes + node * nodeSize, 4);
    return (const float *)((const char *)vertices + (size_t)v * vertexSize);
  };
  const auto triangle = [&](int64_t a, int64_t b, int64_t c) {
    const float *p0 = at(a), *p1 = at(b), *p2 = at(c);
    double u[3], w[3];
    for (int k = 0; k < 3; k++) {
      u[k] = (double)p1[k] - p0[k];
      w[k] = (double)p2[k] - p0[k];
    }
    const double x = u[1] * w[2] - u[2] * w[1], y = u[2] * w[0] - u[0] * w[2],
                 z = u[0] * w[1] - u[1] * w[0];
    return 0.5 * sqrt(x * x + y * y + z * z);
  };
  double area = 0;
  // A convex polygon may be kept without triangles: a fan covers it.
  if (!p.ITriangles) {
    for (int64_t i = 2; i < p.NumOfExteriorVertices; i++)
      area += triangle(0, i - 1, i);
    return area;
  }
  for (int64_t t = 0; t < p.ITriangles_Count; t++)
    area += triangle(p.ITriangles[3 * t], p.ITriangles[3 * t + 1], p.ITriangles[3 * t + 2]);
  return area;
}

// On clean closed meshes no polygon fails, and the outside pieces and the
// inside pieces of every touched polygon cover it exactly: the union's
// and the intersection's bytes split each side's surface in two.
TEST(BooleanSlice, OutsideAndInsidePiecesCoverEachTouchedPolygon)
{
  struct Case {
    const char *Name;
    PolyShape A, B;
    V3 Translation, Rotation;
  };
  std::mt19937 random(7);
  const auto grid = [&](int n, float size) { return DamagedCube(random, n, size, false, false); };
  const std::vector<Case> cases = {
      {"grid cube and sphere", grid(4, 2.0f), FromTriangles(Sphere(0.9f, 17, 9)), {0.61f, 0.37f, 0.23f}, {0, 0, 0}},
      {"sphere and rotated grid cube", FromTriangles(Sphere(1.2f, 23, 12)), grid(3, 1.4f), {0.3f, -0.2f, 0.45f}, {31, 17, 5}},
      {"cube pierced by a rotated prism", grid(1, 2.0f), FromTriangles(Box({-0.2f, -0.3f, -2}, {0.25f, 0.2f, 2})), {0.1f, 0.05f, 0}, {0, 0, 20}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    Cut cut(NewPolyMesh(k.A, "A"), NewPolyMesh(k.B, "B"), BOOLEAN_UNION, k.Translation, k.Rotation);
    for (bool sideB : {false, true}) {
      Y3dMesh *mesh = sideB ? cut.B : cut.A;
      const Y3dVertexGeometry &own = mesh->VertexGeometry;
      double touched = 0, parts[2] = {0, 0};
      for (int inside = 0; inside < 2; inside++) {
        const SideBytes &bytes = kBytes[inside ? BOOLEAN_INTERSECTION - 1 : BOOLEAN_UNION - 1][sideB];
        PolygonSliceContext &c = cut.Side(sideB, bytes.KeepInside, bytes.KeepPierced,
                                          bytes.HoleSide, bytes.NewSide, bytes.Flip);
        for (int64_t i = 0; i < mesh->PolyGroups[0]->Polygons_Count; i++) {
          const BPolygonInfo &info = (sideB ? cut.Work.B : cut.Work.A).PolygonInfos[0][i];
          if (!info.EdgeHit && !info.Pierced)
            continue;
          const Y3dPolygon &polygon = mesh->PolyGroups[0]->Polygons[i];
          if (!inside)
            touched += Area(polygon, c.NodeSize, own.Vertices, own.VertexSize);
          EXPECT_EQ(cut.Slice(sideB, 0, i), 0) << "polygon " << i;
        }
        const Y3dVertexGeometry &g = cut.Result->VertexGeometry;
        for (int64_t p = 0; p < c.Pieces_Count; p++) {
          parts[inside] += Area(c.Pieces[p], c.NodeSize, g.Vertices, g.VertexSize);
          Y3dPolygon_FreeContents(&c.Pieces[p]);
        }
        c.Pieces_Count = 0;
      }
      EXPECT_GT(parts[0], 0.0);
      EXPECT_GT(parts[1], 0.0);
      EXPECT_NEAR(parts[0] + parts[1], touched, 1e-4 * touched) << (sideB ? "B" : "A");
    }
  }
}

// The tie rules on hand-made records: a square that keeps its outside,
// one exit at (0, -1) on its bottom edge whose cut line runs along the
// other mesh's polygon H, and candidates and crossings at equal squared
// distances from it.
TEST(BooleanSlice, TiesGoToTheFirstCandidateTheLowestNodeAndTheCrossing)
{
  struct Hit {
    int Edge;
    float X, Y;
  };
  struct Case {
    const char *Name;
    std::vector<Hit> Entries;       // crossings on H besides the exit
    std::vector<std::array<float, 2>> Points; // candidates whose edge borders only H
    uint8_t JumpKind;               // what the exit's cut line goes to
    int64_t JumpVertex;
  };
  // Vertices 0-3 the corners, 4 the exit, then the entries, then the points.
  const std::vector<Case> cases = {
      {"the crossing before an interior point at the same distance", {{2, 0, 1}}, {{2, -1}},
       BSLICE_CROSSING, 5},
      {"the lower node of two crossings at the same distance", {{3, -1, 0}, {1, 1, 0}}, {},
       BSLICE_CROSSING, 6},
      {"the first of two candidates at the same distance", {}, {{0.5f, 0}, {-0.5f, 0}},
       BSLICE_INTERIOR, 5},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    BVertex vertices[4] = {{{-1, -1, 0}, 0, BVERTEX_OUTSIDE}, {{1, -1, 0}, 0, BVERTEX_INSIDE},
                           {{1, 1, 0}, 0, BVERTEX_INSIDE}, {{-1, 1, 0}, 0, BVERTEX_OUTSIDE}};
    Y3dEdge edges[4] = {{0, 1, 0, 0}, {1, 2, 0, 0}, {2, 3, 0, 0}, {0, 3, 0, 0}};
    std::vector<V3> positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 0}};
    std::vector<BEdgeHit> hits[4];
    Y3dPolygon others[1] = {};
    hits[0].push_back({4, BHIT_ENTERS, 1, {0, -1, 0}, nullptr, 0, 0, &others[0], BSIDE_B});
    for (const Hit &h : k.Entries) {
      // An entry: leaving the other mesh along the contour; the left edge
      // (0, 3) runs against it.
      const uint8_t kind = h.Edge == 3 ? BHIT_ENTERS : BHIT_LEAVES;
      hits[h.Edge].push_back({(int64_t)positions.size(), kind, 1, {h.X, h.Y, 0}, nullptr, 0, 0,
                              &others[0], BSIDE_B});
      positions.push_back({h.X, h.Y, 0});
    }
    Y3dPolygon square = {};
    int32_t corners[4] = {0, 1, 2, 3};
    square.VertexNodes = corners;
    square.NumOfVertices = square.NumOfVertexNodes = square.NumOfExteriorVertices = 4;
    std::vector<BNewVertex> points;
    for (const auto &p : k.Points) {
      points.push_back({{p[0], p[1], 0}, (int64_t)positions.size(), 0, 0, nullptr, 0, 0, &square,
                        BSIDE_B});
      positions.push_back({p[0], p[1], 0});
    }
    BEdgeInfo infos[4] = {};
    for (int e = 0; e < 4; e++) {
      infos[e].Start = edges[e].Start;
      infos[e].End = edges[e].End;
      infos[e].Hits = hits[e].data();
      infos[e].Hits_Count = (int64_t)hits[e].size();
    }
    int64_t edgeIndices[4] = {0, 1, 2, 3};
    BPolygonInfo info = {{0, 0, 1}, 1, 0, edgeIndices};
    Y3dWingedEdgePolygon wing = {&others[0], 0, -1, -1, 0};
    Y3dWingedEdge winged[1] = {{&wing, 1, 1}};
    Y3dMesh *result = NewMesh(Shape{positions, {}}, "Result");

    PolygonSliceContext c = {};
    c.Vertices = vertices;
    c.OtherWingedEdges = winged;
    c.Result = result;
    c.Edges = edges;
    c.EdgeInfos = infos;
    c.PointSide = BSIDE_B;
    c.MakeEdges = 1;
    c.NodeSize = 4;
    c.NormalOffset = -1;
    c.NewVertices = points.data();
    c.NewVertices_Count = (int64_t)points.size();
    c.PolygonInfo = &info;
    c.NumOfVertices = 4;
    c.NumOfEdges = 4;
    c.NumOfOtherEdges = 1;
    _PolygonSlice(&square, &c, nullptr, 0);
    ASSERT_EQ(c.Exits_Count, 1);
    const BSliceNode *g = c.Exits[0];
    ASSERT_GE(g->Jump, 0);
    ASSERT_LT(g->Jump, c.Nodes_Count);
    EXPECT_EQ(c.Nodes[g->Jump].Kind, k.JumpKind);
    EXPECT_EQ(c.Nodes[g->Jump].Vertex, k.JumpVertex);
    for (int64_t i = 0; i < c.Pieces_Count; i++)
      Y3dPolygon_FreeContents(&c.Pieces[i]);
    free(c.Pieces);
    PolygonSliceContext_Free(&c);
    Release(result);
  }
}

} // namespace boolean_slice_test
