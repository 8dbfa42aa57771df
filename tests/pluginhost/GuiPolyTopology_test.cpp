// The polygon editor's topology edits of the "PolyTools" plug-in, loaded
// from bin/Plugins and driven with pick events through the host's running
// pick: an edge added across a polygon with its refusals and the holes'
// distribution, a vertex on an edge (its middle, and under the pointer with
// and without edge steps), deleting vertices, edges and holes. After each
// recorded edit and its undo the mesh is as it was, byte for byte, every
// polygon side is a mesh edge and every poly-group edge index is valid.
#include "pluginhost/PluginHost.h"
#include "pluginhost/PolyToolsTest.h"

#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Ray.h"
#include "y3d/VertexNode.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "yapp/Picking.h"
#include "yapp/MeshEdit.h"
#include "yapp/PointerModes.h"
#include "yapp/Shell.h"
#include "yapp/Undo.h"
#include "yapp/View3D.h"
#include "yapp/Window.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace guipolytopology_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using polytoolstest::VertexItem;

Y3dObject *Obj(Y3dMesh *mesh) { return &mesh->VertexGeometry.Geometry.Object; }

// A polygon as its node indices: a negative entry opens a hole of that many
// vertices.
using Nodes = std::vector<int32_t>;

// A mesh as the test writes it: vertices (x, y; z = 0) and the polygons of
// each poly group.
struct Shape {
  std::vector<std::vector<float>> Points;
  std::vector<std::vector<Nodes>> Groups;
};

// The mesh's arrays as bytes, to compare a mesh before an edit with the
// mesh after its undo.
struct Snapshot {
  std::string Vertices, Edges;
  std::vector<std::string> Polygons;

  explicit Snapshot(Y3dMesh *mesh)
  {
    const Y3dVertexGeometry &v = mesh->VertexGeometry;
    Vertices.assign((const char *)v.Vertices, (size_t)(v.NumOfVertices * v.VertexSize));
    // The editor's marks (flag bit 2) are no part of an edit.
    for (int64_t i = 0; i < v.NumOfVertices; i++)
      Vertices[(size_t)(i * v.VertexSize + 12)] &= ~4;
    for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
      const Y3dEdge &e = mesh->Edges[i];
      Edges += std::to_string(e.Start) + "-" + std::to_string(e.End) + "/" +
               std::to_string(e.Flags) + " ";
    }
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
      const Y3dPolyGroup *g = mesh->PolyGroups[k];
      std::string group;
      for (int64_t j = 0; j < g->Polygons_Count; j++) {
        const Y3dPolygon &p = g->Polygons[j];
        group += std::to_string(p.NumOfVertices) + "," + std::to_string(p.NumOfExteriorVertices) +
                 "," + std::to_string(p.NumOfVertexNodes) + ":";
        group.append((const char *)p.VertexNodes,
                     (size_t)(p.NumOfVertexNodes * g->Base.VertexNodeSize));
        group += "|";
      }
      Polygons.push_back(group);
    }
  }
  bool operator==(const Snapshot &o) const
  {
    return Vertices == o.Vertices && Edges == o.Edges && Polygons == o.Polygons;
  }
};

int32_t NodeIndex(const Y3dPolyGroup *g, const Y3dPolygon &p, int64_t at)
{
  return *(const int32_t *)((const char *)p.VertexNodes + at * g->Base.VertexNodeSize);
}

// The polygon's node indices as the test writes them.
Nodes NodesOf(const Y3dPolyGroup *g, const Y3dPolygon &p)
{
  Nodes out;
  for (int64_t i = 0; i < p.NumOfVertexNodes; i++)
    out.push_back(NodeIndex(g, p, i));
  return out;
}

// The contour lists rotated to start at their smallest index, so that two
// listings of one polygon compare equal.
Nodes Canonical(Nodes nodes)
{
  std::vector<Nodes> contours(1);
  for (int32_t i : nodes) {
    if (i < 0)
      contours.push_back({});
    else
      contours.back().push_back(i);
  }
  Nodes out;
  for (size_t c = 0; c < contours.size(); c++) {
    Nodes &k = contours[c];
    std::rotate(k.begin(), std::min_element(k.begin(), k.end()), k.end());
    if (c > 0)
      out.push_back(-(int32_t)k.size());
    out.insert(out.end(), k.begin(), k.end());
  }
  return out;
}

class GuiPolyTopology : public pluginhost::GuiDialogPluginTest {
protected:
  GuiPolyTopology() : GuiDialogPluginTest("GuiPolyTopology", "PolyTools", "polytools") {}

  void SetUp() override
  {
    GuiDialogPluginTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dp_ResetPointerModeStack();
    if (!Y3dOperatorEditMesh_class) {
      ASSERT_EQ(Y3dp_MeshEditInit(), 0);
      registeredEdits = true;
    }
    YUndoStack_Init(&Y3dp_UndoStack, 20);
  }
  void TearDown() override
  {
    // The undo steps hold the meshes: they go before the scene's objects.
    YUndoStack_Free(&Y3dp_UndoStack);
    GuiDialogPluginTest::TearDown();
    Y3dp_ResetPointerModeStack();
    if (registeredEdits)
      Y3dp_MeshEditExit();
  }
  bool registeredEdits = false;

  // The shape as a mesh with its edges from the polygons, in a model of
  // its own at the scene's root, selected.
  Y3dMesh *Make(const Shape &shape)
  {
    auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    YObject_SetName(&Obj(mesh)->Header, strdup("shape"), 0);
    Y3dVertexGeometry &v = mesh->VertexGeometry;
    char *data = (char *)Y3dMesh_VerticesAdd(mesh, (int64_t)shape.Points.size());
    for (size_t i = 0; i < shape.Points.size(); i++) {
      const float p[3] = {shape.Points[i][0], shape.Points[i][1], 0};
      memcpy(data + i * v.VertexSize, p, sizeof p);
      // The record's bytes after the flag word are compared too.
      memset(data + i * v.VertexSize + 14, 0, (size_t)v.VertexSize - 14);
    }
    for (const std::vector<Nodes> &polygons : shape.Groups) {
      Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
      const int32_t nodeSize = g->Base.VertexNodeSize;
      for (const Nodes &nodes : polygons) {
        Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygon(mesh, g);
        p->VertexNodes = calloc(nodes.size(), (size_t)nodeSize);
        p->NumOfVertexNodes = (int64_t)nodes.size();
        p->NumOfExteriorVertices = -1;
        for (size_t i = 0; i < nodes.size(); i++) {
          *(int32_t *)((char *)p->VertexNodes + i * nodeSize) = nodes[i];
          if (nodes[i] < 0 && p->NumOfExteriorVertices < 0)
            p->NumOfExteriorVertices = (int64_t)i;
          p->NumOfVertices += nodes[i] >= 0;
        }
        if (p->NumOfExteriorVertices < 0)
          p->NumOfExteriorVertices = p->NumOfVertexNodes;
      }
    }
    Y3dMesh_RecomputePolygonNormals(mesh);
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
      for (int64_t j = 0; j < mesh->PolyGroups[k]->Polygons_Count; j++)
        Y3dPolygon_Triangulate(&mesh->PolyGroups[k]->Polygons[j],
                               mesh->PolyGroups[k]->Base.VertexNodeSize, v.Vertices,
                               v.NumOfVertices, v.VertexSize, 1);
    Y3dMesh_CreateEdgesFromPolygons(&mesh->VertexGeometry, nullptr, 0, 0);
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, strdup("shape"), 0);
    Y3dModel_AppendObject(model, Obj(mesh));
    Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    Y3dSel_ObjectSelect(scene, Obj(mesh), 1, 0);
    return mesh;
  }

  // "Edit Polygons" chosen: the editor's pick runs.
  void StartEditor()
  {
    XyDPushButton *entry = Item("Menu->Polygons", "Edit Polygons");
    ASSERT_NE(entry, nullptr);
    int32_t button = 1;
    entry->Callback(nullptr, entry->ClientData, &button);
    ASSERT_NE(Y3dp_PickCallbacFunc, nullptr);
  }
  // The editor ended as Esc ends it.
  void EndEditor()
  {
    CaptureStdout();
    Y3dp_PickAbort();
    GetCapturedStdout();
  }
  // The running pick called back as the window input does after a click
  // (state bit 0: Shift) at the window's pixel.
  void Pick(uint32_t button, Y3dItem item, uint32_t state = 0, Y3dpWindow *window = nullptr,
            int32_t x = 0, int32_t y = 0)
  {
    ASSERT_NE(Y3dp_PickCallbacFunc, nullptr);
    Y3dpPickEvent event = {};
    event.Reason = Y3DPPICK_BUTTON;
    event.Button = button;
    event.State = state;
    event.Window = window ? &window->Window : nullptr;
    event.X = x;
    event.Y = y;
    CaptureStdout();
    Y3dp_PickCallbacFunc(&event, Y3dp_PickCallbackClientData, 1, &item);
    output = GetCapturedStdout();
  }
  static int64_t EdgeIndex(Y3dMesh *mesh, int32_t a, int32_t b)
  {
    for (int64_t i = 0; i < mesh->NumOfEdges; i++)
      if ((mesh->Edges[i].Start == a && mesh->Edges[i].End == b) ||
          (mesh->Edges[i].Start == b && mesh->Edges[i].End == a))
        return i;
    return -1;
  }
  // The edge between a and b as a picked item.
  static Y3dItem EdgeItem(Y3dMesh *mesh, int32_t a, int32_t b)
  {
    const int64_t e = EdgeIndex(mesh, a, b);
    EXPECT_GE(e, 0) << a << "-" << b;
    return polytoolstest::EdgeItem(mesh, e);
  }
  // An edge from a to b drawn with the editor: a Shift-click on a, then a
  // click on b with the button.
  void AddEdge(Y3dMesh *mesh, int64_t a, int64_t b, uint32_t button = 1)
  {
    Pick(1, VertexItem(mesh, a), 1);
    Pick(button, VertexItem(mesh, b));
  }
  static uint16_t VertexFlags(Y3dMesh *mesh, int64_t v)
  {
    return *(uint16_t *)((char *)mesh->VertexGeometry.Vertices +
                         v * mesh->VertexGeometry.VertexSize + 12);
  }
  static const float *Position(Y3dMesh *mesh, int64_t v)
  {
    return (const float *)((char *)mesh->VertexGeometry.Vertices +
                           v * mesh->VertexGeometry.VertexSize);
  }
  // Every polygon side is a mesh edge, every poly-group edge index names
  // an edge and every corner a vertex.
  static void ExpectConsistent(Y3dMesh *mesh)
  {
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
      const Y3dPolyGroup *g = mesh->PolyGroups[k];
      for (int64_t i = 0; g->EdgeIndices && i < g->EdgeIndices_Count; i++)
        EXPECT_TRUE(g->EdgeIndices[i] >= 0 && g->EdgeIndices[i] < mesh->NumOfEdges)
            << "group " << k << " edge index " << g->EdgeIndices[i];
      for (int64_t j = 0; j < g->Polygons_Count; j++) {
        const Y3dPolygon &p = g->Polygons[j];
        for (int64_t n = 0; n < p.NumOfVertexNodes; n++) {
          const int32_t a = NodeIndex(g, p, n);
          if (a < 0)
            continue;
          EXPECT_LT(a, mesh->VertexGeometry.NumOfVertices);
          const int32_t b =
              NodeIndex(g, p, Y3d_PolygonContourNextVertexNodeIndex(&p, g->Base.VertexNodeSize, n));
          EXPECT_GE(EdgeIndex(mesh, a, b), 0) << "side " << a << "-" << b << " of polygon " << j;
        }
      }
    }
  }
  // The polygons of the group in canonical form.
  static std::vector<Nodes> Polygons(Y3dMesh *mesh, int64_t group = 0)
  {
    std::vector<Nodes> out;
    const Y3dPolyGroup *g = mesh->PolyGroups[group];
    for (int64_t j = 0; j < g->Polygons_Count; j++)
      out.push_back(Canonical(NodesOf(g, g->Polygons[j])));
    return out;
  }
  // A refusal: its message shown, the mesh and the undo stack as they were.
  void ExpectRefused(Y3dMesh *mesh, const Snapshot &before, int32_t depth, const char *message)
  {
    EXPECT_EQ(StatusText(), message);
    EXPECT_TRUE(Snapshot(mesh) == before);
    EXPECT_EQ(Y3dp_UndoStack.Position, depth);
  }
  // The undo of the last step restores the snapshot.
  void ExpectUndoRestores(Y3dMesh *mesh, const Snapshot &before, int32_t steps = 1)
  {
    for (int32_t i = 0; i < steps; i++) {
      CaptureStdout();
      Y3dp_Undo();
      GetCapturedStdout();
    }
    EXPECT_TRUE(Snapshot(mesh) == before);
    ExpectConsistent(mesh);
  }

  std::string output;
};

// A unit square of four corners (0-3) counter-clockwise.
const std::vector<std::vector<float>> kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};

Shape Quad() { return {kSquare, {{{0, 1, 2, 3}}}}; }

// The square with one square hole (4-7) at the middle.
Shape SquareWithHole()
{
  Shape s = {kSquare, {{{0, 1, 2, 3, -4, 4, 7, 6, 5}}}};
  for (std::vector<float> p : {std::vector<float>{1.5f, 1.5f}, {2.5f, 1.5f}, {2.5f, 2.5f},
                               {1.5f, 2.5f}})
    s.Points.push_back(p);
  return s;
}

// Holes of four corners each at the given centres (0.5 across), in order.
Shape SquareWithHoles(const std::vector<std::vector<float>> &centres)
{
  Shape s = {kSquare, {{{0, 1, 2, 3}}}};
  for (const std::vector<float> &c : centres) {
    const int32_t first = (int32_t)s.Points.size();
    for (std::vector<float> d : {std::vector<float>{-0.25f, -0.25f}, {0.25f, -0.25f},
                                 {0.25f, 0.25f}, {-0.25f, 0.25f}})
      s.Points.push_back({c[0] + d[0], c[1] + d[1]});
    s.Groups[0][0].insert(s.Groups[0][0].end(), {-4, first, first + 3, first + 2, first + 1});
  }
  return s;
}

// Two quads side by side sharing the edge 1-4, in one poly group or two.
Shape TwoQuads(bool twoGroups)
{
  Shape s = {{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{{0, 1, 4, 3}, {1, 2, 5, 4}}}};
  if (twoGroups)
    s.Groups = {{{0, 1, 4, 3}}, {{1, 2, 5, 4}}};
  return s;
}

TEST_F(GuiPolyTopology, AnEdgeAcrossAQuadSplitsItAndTheButtonDecidesWhetherTheChainGoesOn)
{
  struct Row {
    uint32_t Button;
    bool ChainGoesOn;
  } rows[] = {{1, true}, {2, true}, {3, false}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Button);
    Y3dMesh *mesh = Make(Quad());
    const Snapshot before(mesh);
    StartEditor();
    AddEdge(mesh, 0, 2, row.Button);
    EXPECT_EQ(Polygons(mesh), (std::vector<Nodes>{{0, 1, 2}, {0, 2, 3}}));
    const int64_t e = EdgeIndex(mesh, 0, 2);
    ASSERT_GE(e, 0);
    EXPECT_EQ(mesh->Edges[e].Start, 0);
    EXPECT_EQ(mesh->Edges[e].Flags, Y3DEDGE_VISIBLE);
    EXPECT_EQ(StatusText(), "Edge added between Vertex 0 and 2");
    EXPECT_FALSE(VertexFlags(mesh, 0) & 4) << "the start's mark goes";
    EXPECT_EQ((VertexFlags(mesh, 2) & 4) != 0, row.ChainGoesOn);
    ExpectConsistent(mesh);
    ExpectUndoRestores(mesh, before);
    EndEditor();
  }
}

TEST_F(GuiPolyTopology, RefusedEdgesLeaveTheMeshAndTheUndoStackAsTheyWere)
{
  // A U: the segment 0-3 leaves it through the inner side 5-6.
  const Shape u = {{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
                   {{{0, 1, 2, 3, 4, 5, 6, 7}}}};
  // 0, 1 and 2 on one line.
  const Shape collinear = {{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, {{{0, 1, 2, 3, 4}}}};
  const Shape twoTriangles = {{{0, 0}, {1, 0}, {0, 1}, {3, 0}, {4, 0}, {3, 1}},
                              {{{0, 1, 2}, {3, 4, 5}}}};
  struct Row {
    const char *Name;
    Shape Mesh;
    int64_t S, T;
    const char *Message;
  } rows[] = {
      {"neighbours", Quad(), 0, 1, "There is already an Edge there"},
      {"to a hole", SquareWithHole(), 0, 4,
       "You can only add an Edge to the exterior contour of a Polygon"},
      {"leaves a concave polygon", u, 0, 3,
       "New Edge would intersect other Edge(s) in the Polygon"},
      {"along collinear vertices", collinear, 0, 2, "This would create an 0-area Polygon"},
      {"between two polygons", twoTriangles, 0, 4,
       "The start and end Vertex must be on the same Polygon"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    Y3dMesh *mesh = Make(row.Mesh);
    const Snapshot before(mesh);
    const int32_t depth = Y3dp_UndoStack.Position;
    StartEditor();
    AddEdge(mesh, row.S, row.T);
    ExpectRefused(mesh, before, depth, row.Message);
    EXPECT_TRUE(VertexFlags(mesh, row.S) & 4) << "the edge stays in progress";
    EndEditor();
  }
}

TEST_F(GuiPolyTopology, AnEdgeFromAVertexOfAnotherMeshIsRefused)
{
  Y3dMesh *first = Make(Quad()), *second = Make(Quad());
  const Snapshot before(first), beforeSecond(second);
  const int32_t depth = Y3dp_UndoStack.Position;
  StartEditor();
  Pick(1, VertexItem(first, 0), 1);
  Pick(1, VertexItem(second, 2));
  ExpectRefused(second, beforeSecond, depth,
                "The start and end Vertex must be on the same Polygon");
  EXPECT_TRUE(Snapshot(first) == before);
  EndEditor();
}

TEST_F(GuiPolyTopology, ASplitPolygonsHolesGoToTheHalfThatHoldsThem)
{
  // The diagonal 0-2 cuts the square into 0-1-2 (below right) and 0-2-3;
  // the last hole lies outside the square, in neither half.
  Y3dMesh *mesh = Make(SquareWithHoles({{3, 1}, {1, 3}, {3, 0.4f}, {6, 6}}));
  const Snapshot before(mesh);
  StartEditor();
  AddEdge(mesh, 0, 2, 3);
  EXPECT_NE(output.find("lies in neither half; dropped"), std::string::npos) << output;
  EXPECT_EQ(Polygons(mesh), (std::vector<Nodes>{{0, 1, 2, -4, 4, 7, 6, 5, -4, 12, 15, 14, 13},
                                                {0, 2, 3, -4, 8, 11, 10, 9}}));
  const Y3dPolyGroup *g = mesh->PolyGroups[0];
  EXPECT_EQ(g->Polygons[0].NumOfVertices, 11);
  EXPECT_EQ(g->Polygons[0].NumOfExteriorVertices, 3);
  EXPECT_EQ(g->Polygons[0].NumOfVertexNodes, 13);
  EXPECT_GT(g->Polygons[0].ITriangles_Count, 3) << "triangulated with its holes";
  ExpectConsistent(mesh);
  ExpectUndoRestores(mesh, before);
}

TEST_F(GuiPolyTopology, AMiddleClickPutsAVertexOnAnEdgeIntoEveryPolygonThatHasIt)
{
  struct Row {
    const char *Name;
    Shape Mesh;
    int32_t A, B;
    std::vector<Nodes> After;        // new vertex: the last index
    std::vector<int64_t> Exterior;   // exterior counts after
  } rows[] = {
      {"shared by two quads", TwoQuads(false), 1, 4, {{0, 1, 6, 4, 3}, {1, 2, 5, 4, 6}}, {5, 5}},
      {"closing the contour", Quad(), 3, 0, {{0, 1, 2, 3, 4}}, {5}},
      {"on a hole", SquareWithHole(), 4, 7, {{0, 1, 2, 3, -5, 4, 8, 7, 6, 5}}, {4}},
      {"on a hole's closing side", SquareWithHole(), 4, 5, {{0, 1, 2, 3, -5, 4, 7, 6, 5, 8}}, {4}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    Y3dMesh *mesh = Make(row.Mesh);
    const Snapshot before(mesh);
    const int64_t edges = mesh->NumOfEdges, made = mesh->VertexGeometry.NumOfVertices;
    const float *a = Position(mesh, row.A), *b = Position(mesh, row.B);
    const float middle[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0};
    a = b = nullptr; // the vertex array moves
    StartEditor();
    Pick(2, EdgeItem(mesh, row.A, row.B));
    ASSERT_EQ(mesh->VertexGeometry.NumOfVertices, made + 1);
    for (int c = 0; c < 3; c++)
      EXPECT_FLOAT_EQ(Position(mesh, made)[c], middle[c]);
    EXPECT_EQ(VertexFlags(mesh, made), 8);
    EXPECT_EQ(Polygons(mesh), row.After);
    for (size_t j = 0; j < row.Exterior.size(); j++)
      EXPECT_EQ(mesh->PolyGroups[0]->Polygons[j].NumOfExteriorVertices, row.Exterior[j]);
    EXPECT_EQ(mesh->NumOfEdges, edges + 1);
    EXPECT_LT(EdgeIndex(mesh, row.A, row.B), 0) << "the edge is split";
    EXPECT_GE(EdgeIndex(mesh, row.A, (int32_t)made), 0);
    EXPECT_GE(EdgeIndex(mesh, row.B, (int32_t)made), 0);
    EXPECT_EQ(StatusText(), "Added Vertex #" + std::to_string(made));
    ExpectConsistent(mesh);
    ExpectUndoRestores(mesh, before);
    EndEditor();
  }
}

TEST_F(GuiPolyTopology, AVertexPutOnAnEdgeTakesTheCornerAttributesBetweenItsEnds)
{
  // Corners carry UVs of (x / 2, y): the new corner on 1-4 in both quads
  // gets the middle of (0.5, 0) and (0.5, 1).
  Y3dMesh *mesh = Make(TwoQuads(false));
  Y3dPolyGroup *g = mesh->PolyGroups[0];
  ASSERT_EQ(Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_UV, -1, nullptr), 0);
  const int32_t uv = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, -1);
  ASSERT_GT(uv, 0);
  auto uvOf = [&](Y3dPolygon &p, int64_t at) {
    return (float *)((char *)p.VertexNodes + at * g->Base.VertexNodeSize + uv);
  };
  for (int64_t j = 0; j < g->Polygons_Count; j++)
    for (int64_t n = 0; n < g->Polygons[j].NumOfVertexNodes; n++) {
      const float *at = Position(mesh, NodeIndex(g, g->Polygons[j], n));
      uvOf(g->Polygons[j], n)[0] = at[0] / 2;
      uvOf(g->Polygons[j], n)[1] = at[1];
    }
  const Snapshot before(mesh);
  StartEditor();
  Pick(2, EdgeItem(mesh, 1, 4));
  ASSERT_EQ(g->Polygons_Count, 2);
  for (int64_t j = 0; j < 2; j++) {
    Y3dPolygon &p = g->Polygons[j];
    int64_t made = -1;
    for (int64_t n = 0; n < p.NumOfVertexNodes; n++)
      if (NodeIndex(g, p, n) == 6)
        made = n;
    ASSERT_GE(made, 0) << "polygon " << j;
    EXPECT_FLOAT_EQ(uvOf(p, made)[0], 0.5f);
    EXPECT_FLOAT_EQ(uvOf(p, made)[1], 0.5f);
  }
  ExpectUndoRestores(mesh, before);
  EndEditor();
}

TEST_F(GuiPolyTopology, AnEdgeInProgressEndsAtAVertexPutOnAnEdgeInTwoUndoSteps)
{
  // Shift-click 0, then a middle click on the opposite side 1-2: its new
  // vertex ends the edge, which splits the quad.
  Y3dMesh *mesh = Make(Quad());
  const Snapshot before(mesh);
  StartEditor();
  Pick(1, VertexItem(mesh, 0), 1);
  Pick(2, EdgeItem(mesh, 1, 2));
  EXPECT_EQ(Polygons(mesh), (std::vector<Nodes>{{0, 1, 4}, {0, 4, 2, 3}}));
  ExpectConsistent(mesh);
  ExpectUndoRestores(mesh, before, 2);
}

TEST_F(GuiPolyTopology, ALeftClickOnAnEdgeTakesThePointUnderThePointerOrTheNearestEdgeStep)
{
  Y3dCamera *camera = nullptr;
  Y3dModel *cameraModel = nullptr;
  Y3dpWindow *window = ShowViewWindow("Front", &Y3dFrontView_class, &camera,
                                      &cameraModel);
  ASSERT_NE(window, nullptr);
  Y3dp_Active3DWindow = &window->Window.Header;
  struct Row {
    uint8_t UseSteps;
    uint32_t Steps;
    bool NearStart;
    float T; // below 0: the point under the pointer
  } rows[] = {{0, 4, true, -1}, {1, 4, true, 0.25f}, {1, 4, false, 0.75f}, {1, 2, true, 0.5f}};
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << (int)row.UseSteps << " " << row.Steps << " "
                                    << row.NearStart);
    window->UseEdgeSteps = row.UseSteps;
    window->EdgeSteps = row.Steps;
    // A wide square around the origin, seen by the window's camera.
    Shape big = Quad();
    for (std::vector<float> &p : big.Points)
      p = {p[0] - 2, p[1] - 2};
    Y3dMesh *mesh = Make(big);
    float p0[3], p1[3];
    memcpy(p0, Position(mesh, 0), sizeof p0);
    memcpy(p1, Position(mesh, 1), sizeof p1);
    // A pixel whose eye ray passes the side 0-1 within a tenth of its end.
    int32_t px = -1, py = -1;
    float want = 0;
    for (int32_t y = 0; y < kHeight && px < 0; y++)
      for (int32_t x = 0; x < kWidth && px < 0; x++) {
        Y3dRay ray = {};
        if (!Y3dWindow_CastPrimaryRay(&window->Window, x, y, &ray, nullptr))
          continue;
        float point[3], t;
        const float d = Y3dRay_ClosestPointOnSegment(&ray, point, &t, p0[0], p0[1], p0[2], p1[0],
                                                     p1[1], p1[2]);
        if (d >= 0 && d < 0.01f && (row.NearStart ? t > 0 && t < 0.1f : t > 0.9f && t < 1)) {
          px = x, py = y, want = t;
        }
      }
    ASSERT_GE(px, 0) << "no pixel near the edge's end";
    const int64_t made = mesh->VertexGeometry.NumOfVertices;
    StartEditor();
    Pick(1, EdgeItem(mesh, 0, 1), 0, window, px, py);
    ASSERT_EQ(mesh->VertexGeometry.NumOfVertices, made + 1);
    const float t = row.T < 0 ? want : row.T;
    EXPECT_NEAR(Position(mesh, made)[0], p0[0] + t * (p1[0] - p0[0]), 1e-4);
    EXPECT_NEAR(Position(mesh, made)[1], p0[1], 1e-4);
    ExpectConsistent(mesh);
    EndEditor();
  }
}

TEST_F(GuiPolyTopology, AMiddleClickDeletesAVertexWithNoneOrTwoNeighboursOnly)
{
  // 0, 1 and 2 on one line: 1 has two neighbours, 0 three; 5 none.
  const Shape shape = {{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {5, 5}},
                       {{{0, 1, 2, 3}, {0, 3, 4}}}};
  struct Row {
    int64_t Vertex;
    bool Deleted;
    std::vector<Nodes> After;
  } rows[] = {{1, true, {{0, 1, 2}, {0, 2, 3}}},
              {5, true, {{0, 1, 2, 3}, {0, 3, 4}}},
              {0, false, {{0, 1, 2, 3}, {0, 3, 4}}}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Vertex);
    Y3dMesh *mesh = Make(shape);
    const Snapshot before(mesh);
    const int32_t depth = Y3dp_UndoStack.Position;
    StartEditor();
    Pick(2, VertexItem(mesh, row.Vertex));
    EXPECT_EQ(Polygons(mesh), row.After);
    if (!row.Deleted) {
      ExpectRefused(mesh, before, depth,
                    "For now, delete Vertex only works for Vertices with 0 or 2 Edges on them");
    } else {
      EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 5);
      ExpectConsistent(mesh);
      ExpectUndoRestores(mesh, before);
    }
    EndEditor();
  }
}

TEST_F(GuiPolyTopology, ARightClickOnAnEdgeMergesItsPolygonsOrSaysWhyNot)
{
  // A strip of three quads in one group: 1-5 and 2-6 are inner edges whose
  // ends have three links; the quad 0-1-5-4 with the side 0-4 split by 8.
  const Shape strip = {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}},
                       {{{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}}}};
  Shape split = TwoQuads(false);
  split.Points.push_back({1, 0.5f});
  split.Groups[0] = {{0, 1, 6, 4, 3}, {1, 2, 5, 4, 6}};
  struct Row {
    const char *Name;
    Shape Mesh;
    int32_t A, B;
    const char *Message; // null: merged
  } rows[] = {
      {"inner edge", strip, 1, 5, nullptr},
      {"between poly groups", TwoQuads(true), 1, 4,
       "Can not delete Edge that separates 2 PolyGroups."},
      {"border", Quad(), 0, 1, "Can not delete boundary Edge. Try deleting Vertices."},
      {"one segment of a side", split, 1, 6,
       "This Edge is made of multiple segments. Delete dividing Vertices first"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    Y3dMesh *mesh = Make(row.Mesh);
    const Snapshot before(mesh);
    const int32_t depth = Y3dp_UndoStack.Position;
    StartEditor();
    Pick(3, EdgeItem(mesh, row.A, row.B));
    if (row.Message) {
      ExpectRefused(mesh, before, depth, row.Message);
    } else {
      EXPECT_EQ(Polygons(mesh), (std::vector<Nodes>{{2, 3, 7, 6}, {0, 1, 2, 6, 5, 4}}));
      EXPECT_LT(EdgeIndex(mesh, row.A, row.B), 0);
      ExpectConsistent(mesh);
      ExpectUndoRestores(mesh, before);
    }
    EndEditor();
  }
}

TEST_F(GuiPolyTopology, ARightClickOnAHolesEdgeRemovesThatHoleOnlyWithoutAnUndoStep)
{
  Y3dMesh *mesh = Make(SquareWithHoles({{1, 1}, {3, 1}, {2, 3}}));
  const int64_t vertices = mesh->VertexGeometry.NumOfVertices;
  const int32_t depth = Y3dp_UndoStack.Position;
  StartEditor();
  Pick(3, EdgeItem(mesh, 8, 11));
  EXPECT_EQ(Polygons(mesh), (std::vector<Nodes>{{0, 1, 2, 3, -4, 4, 7, 6, 5, -4, 12, 15, 14, 13}}));
  const Y3dPolygon &p = mesh->PolyGroups[0]->Polygons[0];
  EXPECT_EQ(p.NumOfVertices, 12);
  EXPECT_EQ(p.NumOfVertexNodes, 14);
  EXPECT_EQ(p.NumOfExteriorVertices, 4);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, vertices) << "its vertices stay";
  ExpectConsistent(mesh);
  EXPECT_EQ(Y3dp_UndoStack.Position, depth);
  EXPECT_NE(output.find("no undo"), std::string::npos) << output;
  EndEditor();
}

} // namespace guipolytopology_test
