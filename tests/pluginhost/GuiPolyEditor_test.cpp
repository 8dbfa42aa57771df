// The polygon tools' interactive editor, loaded from bin/Plugins and driven
// with pick events through the host's pick request as the window input
// sends them: starting the mode, the prompts of each state, building a
// polygon vertex by vertex with the edges its sides need, the closing side
// of a polygon being edited, vertices in empty space, finishing and
// cancelling, the poly group a polygon goes to and the end of the mode.
// After each edit and its undo the mesh is checked: the undo restores it
// byte for byte, every polygon side is a mesh edge and every poly group's
// edge index is valid.
#include "pluginhost/PluginHost.h"
#include "pluginhost/PolyToolsTest.h"

#include "app/MeshStateTest.h"
#include "app/StatusPanelTest.h"

#include "xy/PushButton.h"
#include "y3d/Camera.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Ray.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "ycore/Undo.h"
#include "yapp/MeshEdit.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Undo.h"
#include "yapp/WindowServices.h"
#include "ygl/ComponentDraw.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace guipolyeditor_test {

using apptest::MeshState;
using polytoolstest::EdgeItem;
using polytoolstest::VertexItem;
using Pair = std::pair<int32_t, int32_t>;
using polytoolstest::Point;

Y3dObject *Obj(Y3dMesh *mesh) { return &mesh->VertexGeometry.Geometry.Object; }

const std::string kEnd = "Esc: end mode";

// The mesh's edges as (start, end) pairs.
std::vector<Pair> Edges(const Y3dMesh *mesh)
{
  std::vector<Pair> out;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    out.push_back({mesh->Edges[i].Start, mesh->Edges[i].End});
  return out;
}

// The polygon's vertex indices, separators included.
std::vector<int32_t> Nodes(const Y3dPolyGroup *g, int64_t j)
{
  std::vector<int32_t> out;
  const Y3dPolygon &p = g->Polygons[j];
  for (int64_t i = 0; i < p.NumOfVertexNodes; i++) {
    int32_t v;
    memcpy(&v, (const char *)p.VertexNodes + i * g->Base.VertexNodeSize, sizeof v);
    out.push_back(v);
  }
  return out;
}

// What the editor's edits must keep: every side of every contour is a mesh
// edge (on meshes that have edges) and every poly group's edge index names
// one.
void ExpectConsistent(Y3dMesh *mesh, bool sidesAreEdges = true)
{
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *g = mesh->PolyGroups[k];
    for (int64_t i = 0; i < g->EdgeIndices_Count; i++)
      EXPECT_TRUE(g->EdgeIndices[i] >= 0 && g->EdgeIndices[i] < mesh->NumOfEdges)
          << "group " << k << " edge index " << g->EdgeIndices[i];
    if (mesh->NumOfEdges == 0 || !sidesAreEdges)
      continue;
    for (int64_t j = 0; j < g->Polygons_Count; j++) {
      const std::vector<int32_t> nodes = Nodes(g, j);
      size_t first = 0;
      for (size_t i = 0; i <= nodes.size(); i++) {
        if (i < nodes.size() && nodes[i] >= 0)
          continue;
        for (size_t a = first; a < i; a++) {
          const int32_t u = nodes[a], w = nodes[a + 1 < i ? a + 1 : first];
          EXPECT_GE(Y3dMesh_EdgeGetIndex(mesh, std::min(u, w), std::max(u, w)), 0)
              << "side " << u << "-" << w << " of polygon " << j;
        }
        first = i + 1;
      }
    }
  }
}

// The state without the editor's marks (vertex flag 4), which show the
// polygon in progress and are no part of an edit.
MeshState Unmarked(const Y3dMesh *mesh)
{
  MeshState s = apptest::StateOf(mesh);
  for (std::vector<char> &v : s.Vertices)
    if (v.size() > Y3DVERTEX_FLAGS_OFFSET)
      v[Y3DVERTEX_FLAGS_OFFSET] &= ~Y3DVERTEX_MARK;
  return s;
}

class GuiPolyEditor : public pluginhost::GuiDialogPluginTest {
protected:
  GuiPolyEditor() : GuiDialogPluginTest("GuiPolyEditor", "PolyTools", "polytools") {}
  bool registeredEdits = false;

  void SetUp() override
  {
    GuiDialogPluginTest::SetUp();
    if (HasFatalFailure())
      return;
    // The edit operators, as the program's start registers them.
    if (!Y3dOperatorEditMesh_class) {
      ASSERT_EQ(Y3dp_MeshEditInit(), 0);
      registeredEdits = true;
    }
    YUndoStack_Init(&Y3dp_UndoStack, 20);
  }
  void TearDown() override
  {
    apptest::Printed([] { Y3dp_ResetWorkModes(); });
    YUndoStack_Free(&Y3dp_UndoStack);
    if (registeredEdits)
      Y3dp_MeshEditExit();
    GuiDialogPluginTest::TearDown();
    Y3dp_ResetPointerModeStack();
  }

  // A mesh of the points with the edges (stored as given) and, in its
  // first poly group (made when groups > 0), the polygons; in a model of
  // its own at the scene's root, selected.
  Y3dMesh *Mesh(const std::vector<Point> &points, const std::vector<Pair> &edges,
                const std::vector<std::vector<int32_t>> &polygons = {}, int groups = 1)
  {
    auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    YObject_SetName(&Obj(mesh)->Header, strdup("mesh"), 0);
    Y3dVertexGeometry &g = mesh->VertexGeometry;
    char *v = (char *)Y3dMesh_VerticesAdd(mesh, (int64_t)points.size());
    for (size_t i = 0; i < points.size(); i++)
      memcpy(v + i * g.VertexSize, points[i].data(), sizeof(Point));
    if (!edges.empty()) {
      Y3dEdge *e = Y3dMesh_EdgesNew(mesh, (int64_t)edges.size(), 1);
      for (size_t i = 0; i < edges.size(); i++)
        e[i].Start = edges[i].first, e[i].End = edges[i].second;
    }
    for (int k = 0; k < groups; k++)
      Y3dMesh_PolyGroupAdd(mesh);
    for (const std::vector<int32_t> &nodes : polygons) {
      Y3dPolyGroup *group = mesh->PolyGroups[0];
      Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygon(mesh, group);
      for (int32_t index : nodes)
        Y3dPolygon_AddVertexNode(p, group->Base.VertexNodeSize, index, -1);
      // A separator -n opens a hole: the exterior ends before it.
      for (size_t i = 0; i < nodes.size(); i++)
        if (nodes[i] < 0) {
          p->NumOfExteriorVertices = (int64_t)i;
          break;
        }
      Y3dPolygon_UpdateNormal(p, group->Base.VertexNodeSize, g.Vertices, g.NumOfVertices,
                              g.VertexSize);
    }
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, strdup("model"), 0);
    Y3dModel_AppendObject(model, Obj(mesh));
    Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    Y3dSel_ObjectSelect(scene, Obj(mesh), 1, 0);
    return mesh;
  }

  // The menu entry chosen, as the menu bar calls it.
  void Choose(const char *label)
  {
    XyDPushButton *entry = Item("Menu->Polygons", label);
    ASSERT_NE(entry, nullptr) << label;
    int32_t button = 1;
    apptest::Printed([&] { entry->Callback(nullptr, entry->ClientData, &button); });
  }
  void Start(const char *label = "Create Polygons")
  {
    Choose(label);
    ASSERT_NE(Y3dp_PickCallbacFunc, nullptr);
  }

  // The running pick called back as the window input does: a click of the
  // button (0: pointer motion, after the hover marks were redrawn) with the
  // items under the pointer, at a pixel of the window when one is given.
  void Pick(uint32_t button, std::vector<Y3dItem> items, uint32_t state = 0,
            Y3dpWindow *window = nullptr, int32_t x = 0, int32_t y = 0)
  {
    ASSERT_NE(Y3dp_PickCallbacFunc, nullptr);
    Y3dpPickEvent event = {};
    event.Reason = Y3DPPICK_BUTTON;
    event.Button = button;
    event.State = state;
    event.Redrawn = button == 0;
    event.Window = window ? &window->Window : nullptr;
    event.X = x, event.Y = y;
    apptest::Printed([&] {
      Y3dp_PickCallbacFunc(&event, Y3dp_PickCallbackClientData, (int64_t)items.size(),
                           items.empty() ? nullptr : items.data());
    });
  }
  void ClickVertex(Y3dMesh *mesh, int64_t v, uint32_t button = 1, uint32_t state = 0)
  {
    Pick(button, {VertexItem(mesh, v)}, state);
  }
  // A timed message ended, so that the prompts show again.
  static void EndTimedMessage() { Y3dp_PrintMessage(0, 0, "%s", ""); }
  static bool Marked(Y3dMesh *mesh, int64_t v)
  {
    uint16_t flags;
    memcpy(&flags,
           (char *)mesh->VertexGeometry.Vertices + v * mesh->VertexGeometry.VertexSize +
               Y3DVERTEX_FLAGS_OFFSET,
           sizeof flags);
    return flags & Y3DVERTEX_MARK;
  }
  // The mode ended, the scene cleared and the undo stack emptied.
  void NextCase()
  {
    apptest::Printed([&] {
      Y3dp_ResetWorkModes();
      YUndoStack_Free(&Y3dp_UndoStack);
      YUndoStack_Init(&Y3dp_UndoStack, 20);
      Y3dScene_Clear(scene, 1, 1);
    });
  }
  static void Undo()
  {
    apptest::Printed([] { Y3dp_Undo(); });
  }
  // The undo of the last step, "Mesh add Vertex": the mesh is as it was
  // before it, and consistent.
  void ExpectUndoRestores(Y3dMesh *mesh, const MeshState &before, bool sidesAreEdges = true)
  {
    ASSERT_GT(Y3dp_UndoStack.Position, 0);
    EXPECT_STREQ(Y3dp_UndoStack.Items[Y3dp_UndoStack.Position - 1]->Label, "Mesh add Vertex");
    Undo();
    EXPECT_TRUE(Unmarked(mesh) == before) << "the undo restores the mesh";
    ExpectConsistent(mesh, sidesAreEdges);
  }
};

// The mesh vertices of the fixtures: a unit square 0-3 in z = 0 and 4
// beside it.
const std::vector<Point> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}};

TEST_F(GuiPolyEditor, ThreeVerticesMakeATriangleWithTheSidesTheMeshLacks)
{
  const struct Case {
    const char *Name;
    std::vector<Pair> Edges;
    std::vector<Pair> After;
    bool SidesAreEdges = true;
  } cases[] = {
      // Sorted edges stay sorted: each missing side goes in at its place.
      {"sorted",
       {{0, 1}, {0, 4}, {1, 3}, {2, 4}, {3, 4}},
       {{0, 1}, {0, 2}, {0, 4}, {1, 2}, {1, 3}, {2, 4}, {3, 4}}},
      // Unsorted ones take each before the edge that follows it in order.
      {"unsorted",
       {{3, 4}, {0, 1}, {1, 3}, {2, 4}},
       {{3, 4}, {0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 4}}},
      {"sorted, the sides at the end", {{0, 1}}, {{0, 1}, {0, 2}, {1, 2}}},
      // No edges, or one stored end-first: no edges are added.
      {"no edges", {}, {}},
      {"an edge end-first", {{0, 1}, {4, 2}}, {{0, 1}, {4, 2}}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Y3dMesh *mesh = Mesh(kSquare, c.Edges);
    Y3dPolyGroup *g = mesh->PolyGroups[0];
    // The poly group's edge list names every edge; it follows them.
    const std::vector<Pair> named = Edges(mesh);
    g->EdgeIndices_Count = mesh->NumOfEdges;
    g->EdgeIndices = (int64_t *)malloc(sizeof(int64_t) * (size_t)std::max<int64_t>(1, mesh->NumOfEdges));
    for (int64_t i = 0; i < mesh->NumOfEdges; i++)
      g->EdgeIndices[i] = i;
    Start();
    ClickVertex(mesh, 0);
    EXPECT_EQ(StatusText(), "Added Vertex #0   # of vertices: 1");
    ClickVertex(mesh, 1);
    EXPECT_EQ(StatusText(), "Added Vertex #1   # of vertices: 2");
    EXPECT_EQ(g->Polygons_Count, 0) << "nothing is committed before the third vertex";
    EXPECT_EQ(Y3dp_UndoStack.Position, 0);
    const MeshState before = Unmarked(mesh);
    ClickVertex(mesh, 2);
    ExpectConsistent(mesh, c.SidesAreEdges);
    EXPECT_EQ(StatusText(), "Added Vertex #2   # of vertices: 3");
    ASSERT_EQ(g->Polygons_Count, 1);
    EXPECT_EQ(Nodes(g, 0), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(g->Polygons[0].Flags & Y3DPOLYGON_SELECTED) << "the new polygon shows selected";
    EXPECT_EQ(Edges(mesh), c.After);
    for (const Y3dEdge *e = mesh->Edges; e < mesh->Edges + mesh->NumOfEdges; e++) {
      if (std::find(named.begin(), named.end(), Pair{e->Start, e->End}) == named.end()) {
        EXPECT_EQ(e->Flags, Y3DEDGE_VISIBLE) << e->Start << "-" << e->End;
      }
    }
    ASSERT_EQ(g->EdgeIndices_Count, (int64_t)named.size());
    for (size_t i = 0; i < named.size(); i++) {
      const Y3dEdge &e = mesh->Edges[g->EdgeIndices[i]];
      EXPECT_EQ(Pair(e.Start, e.End), named[i]) << "the edge list follows its edges";
    }
    EXPECT_TRUE(Marked(mesh, 0) && Marked(mesh, 1) && Marked(mesh, 2));
    // Finished with the right button: the marks and the selection go.
    Pick(3, {});
    EXPECT_EQ(StatusText(), "Finished Polygon #0   with 3 Vertices");
    EXPECT_FALSE(Marked(mesh, 0) || Marked(mesh, 1) || Marked(mesh, 2));
    EXPECT_FALSE(g->Polygons[0].Flags & Y3DPOLYGON_SELECTED);
    ExpectUndoRestores(mesh, before, c.SidesAreEdges);
    EXPECT_EQ(g->Polygons_Count, 0);
    NextCase();
  }
}

// A fourth vertex goes after the last exterior one; the closing side's
// edge is replaced by the two through the new vertex, unless a neighbour
// polygon keeps using it.
TEST_F(GuiPolyEditor, AFourthVertexTakesOverTheClosingSide)
{
  for (const bool neighbour : {false, true}) {
    SCOPED_TRACE(neighbour ? "a neighbour uses 0-2" : "alone");
    std::vector<std::vector<int32_t>> polygons;
    if (neighbour)
      polygons.push_back({0, 2, 4});
    Y3dMesh *mesh = Mesh(kSquare, {{0, 1}, {0, 2}, {0, 4}, {1, 2}, {2, 4}}, polygons);
    Y3dPolyGroup *g = mesh->PolyGroups[0];
    Start();
    ClickVertex(mesh, 0);
    ClickVertex(mesh, 1);
    ClickVertex(mesh, 2);
    const int64_t quad = g->Polygons_Count - 1;
    const MeshState before = Unmarked(mesh);
    ClickVertex(mesh, 3);
    ExpectConsistent(mesh);
    EXPECT_EQ(StatusText(), "Added Vertex #3   # of vertices: 4");
    EXPECT_EQ(Nodes(g, quad), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(g->Polygons[quad].NumOfExteriorVertices, 4);
    EXPECT_EQ(g->Polygons[quad].ITriangles_Count, 2) << "the quad is triangulated";
    EXPECT_EQ(Y3dMesh_EdgeGetIndex(mesh, 0, 2) >= 0, neighbour);
    EXPECT_GE(Y3dMesh_EdgeGetIndex(mesh, 0, 3), 0);
    EXPECT_GE(Y3dMesh_EdgeGetIndex(mesh, 2, 3), 0);
    ExpectUndoRestores(mesh, before);
    NextCase();
  }
}

TEST_F(GuiPolyEditor, RefusalsAndCancelsChangeNothing)
{
  Y3dMesh *mesh = Mesh(kSquare, {{0, 1}});
  Y3dMesh *other = Mesh(kSquare, {});
  Y3dSel_ObjectSelect(scene, Obj(mesh), 1, 0);
  const MeshState before = apptest::StateOf(mesh);
  Start();
  ClickVertex(mesh, 0);
  ClickVertex(mesh, 1);
  ClickVertex(mesh, 0);
  EXPECT_EQ(StatusText(), "Vertex #0 is already in this Polygon");
  ClickVertex(other, 2);
  EXPECT_EQ(StatusText(), "This is not the Mesh and PolyGroup where you started the Polygon");
  EXPECT_EQ(other->PolyGroups[0]->Polygons_Count, 0);
  // A right click in empty space cancels the two-vertex polygon.
  Pick(3, {});
  EXPECT_EQ(StatusText(), "Cancelled Polygon");
  EXPECT_TRUE(apptest::StateOf(mesh) == before) << "marks cleared, nothing else changed";
  EXPECT_EQ(Y3dp_UndoStack.Position, 0);
  // A right click on a vertex with nothing in progress does nothing; the
  // next left click starts afresh.
  ClickVertex(mesh, 3, 3);
  EXPECT_TRUE(apptest::StateOf(mesh) == before);
  ClickVertex(mesh, 2);
  EXPECT_EQ(StatusText(), "Added Vertex #2   # of vertices: 1");
  // A right click on a vertex appends it and finishes: below three
  // vertices that cancels.
  ClickVertex(mesh, 3, 3);
  EXPECT_EQ(StatusText(), "Cancelled Polygon");
  EXPECT_EQ(mesh->PolyGroups[0]->Polygons_Count, 0);
}

TEST_F(GuiPolyEditor, ARightClickOnTheThirdVertexCommitsAndFinishes)
{
  Y3dMesh *mesh = Mesh(kSquare, {});
  Start();
  ClickVertex(mesh, 0);
  ClickVertex(mesh, 1);
  ClickVertex(mesh, 2, 3);
  EXPECT_EQ(StatusText(), "Finished Polygon #0   with 3 Vertices");
  ASSERT_EQ(mesh->PolyGroups[0]->Polygons_Count, 1);
  EXPECT_EQ(Y3dp_UndoStack.Position, 1);
  // The next left click starts a new polygon.
  ClickVertex(mesh, 3);
  EXPECT_EQ(StatusText(), "Added Vertex #3   # of vertices: 1");
}

// With a poly-group sub-selection the polygon goes into the first selected
// poly group; a mesh without poly groups gets one.
TEST_F(GuiPolyEditor, ThePolyGroupThatReceivesThePolygon)
{
  const struct {
    int Groups;
    int Selected; // -1: none selected
    uint8_t Selection;
    int64_t Receiver;
  } cases[] = {{2, 1, 2, 1}, {3, 1, 2, 1}, {2, 1, 1, 0}, {0, -1, 1, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Groups << " groups, selected " << c.Selected);
    Y3dMesh *mesh = Mesh(kSquare, {}, {}, c.Groups);
    if (c.Selected >= 0)
      mesh->PolyGroups[c.Selected]->Selected = 1;
    Obj(mesh)->Selection = c.Selection;
    Start();
    for (int v = 0; v < 3; v++)
      ClickVertex(mesh, v);
    ASSERT_GT(mesh->PolyGroups_Count, c.Receiver);
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
      EXPECT_EQ(mesh->PolyGroups[k]->Polygons_Count, k == c.Receiver ? 1 : 0) << k;
    NextCase();
  }
}

TEST_F(GuiPolyEditor, StartingNeedsAMeshAndEscEndsTheMode)
{
  Choose("Create Polygons");
  EXPECT_EQ(StatusText(), "Select a Mesh or a PolyGroup");
  EXPECT_EQ(Y3dp_PickCallbacFunc, nullptr);
  EXPECT_EQ(Y3dp_DrawMeshVerticesIfPolyGroupIsSelected, 0);

  Y3dMesh *mesh = Mesh(kSquare, {});
  Start();
  EXPECT_EQ(StatusText(), "Create Polygons. Move pointer over a Vertex or an Edge  " + kEnd);
  EXPECT_EQ(Y3dp_DrawMeshVerticesIfPolyGroupIsSelected, 1);
  ClickVertex(mesh, 0);
  ClickVertex(mesh, 1);
  // Esc: the host aborts the pick; the polygon being started is dropped.
  apptest::Printed([] { Y3dp_ResetWorkModes(); });
  EXPECT_EQ(Y3dp_PickCallbacFunc, nullptr);
  EXPECT_EQ(Y3dp_DrawMeshVerticesIfPolyGroupIsSelected, 0);
  Start("Edit Polygons");
  EXPECT_EQ(StatusText(), "Edit Polygons. Move pointer over a Vertex or an Edge  " + kEnd);
  ClickVertex(mesh, 2);
  EXPECT_EQ(StatusText(), "Added Vertex #2   # of vertices: 1");
  // Starting again while the mode runs starts it afresh.
  Start();
  ClickVertex(mesh, 3);
  EXPECT_EQ(StatusText(), "Added Vertex #3   # of vertices: 1");
  // Unloading the plug-in ends a running editor first.
  apptest::Printed([&] { EXPECT_EQ(plugin.Unload(), 0); });
  EXPECT_EQ(Y3dp_PickCallbacFunc, nullptr);
  EXPECT_EQ(Y3dp_DrawMeshVerticesIfPolyGroupIsSelected, 0);
  ForgetItems();
  ASSERT_EQ(plugin.Reload(), 0);
}

// The prompt of each state as the pointer moves over a vertex, an edge or
// empty space.
TEST_F(GuiPolyEditor, PromptsFollowTheState)
{
  // A square with a triangular hole beside a second square sharing 1-2.
  const std::vector<Point> points = {{0, 0, 0},  {3, 0, 0},  {3, 3, 0},  {0, 3, 0},
                                     {1, 1, 0},  {2, 1, 0},  {1, 2, 0},  {6, 0, 0},
                                     {6, 3, 0}};
  Y3dMesh *mesh = Mesh(points,
                       {{0, 1}, {0, 3}, {1, 2}, {1, 7}, {2, 3}, {2, 8}, {4, 5}, {4, 6}, {5, 6}, {7, 8}},
                       {{0, 1, 2, 3, -3, 4, 5, 6}, {1, 7, 8, 2}});
  Start("Edit Polygons");
  const std::string edgeHints = "LMB: add Vertex on Edge    MMB: add Vertex on middle of Edge    ";
  const struct Step {
    const char *Name;
    uint32_t Button, State;
    int64_t Vertex, Edge; // -1: not over one
    std::string Shown;
  } steps[] = {
      {"vertex, idle", 0, 0, 5, -1,
       "Edit polygons  LMB: start new Polygon   LMB+Shift: start new Edge   MMB: delete Vertex   " +
           kEnd},
      {"shared edge", 0, 0, -1, 2, "Edge #2   " + edgeHints + "RMB: delete Edge    " + kEnd},
      {"hole edge", 0, 0, -1, 6, "Edge #6   " + edgeHints + "RMB: delete hole    " + kEnd},
      {"border edge", 0, 0, -1, 0, "Edge #0   " + edgeHints + kEnd},
      {"empty space", 0, 0, -1, -1, "Edit Polygons. Move pointer over a Vertex or an Edge  " + kEnd},
      {"a middle click in empty space", 2, 0, -1, -1,
       "Edit Polygons. Move pointer over a Vertex or an Edge  " + kEnd},
      {"shift-click", 1, 1, 0, -1,
       "Adding Edge   LMB: pick Edge end Vertex    RMB: cancel Edge    " + kEnd},
      {"vertex, edge in progress", 0, 0, 5, -1,
       "Adding Edge   LMB: pick end Vertex   RMB: finish Edge    " + kEnd},
      {"empty space, edge in progress", 0, 0, -1, -1, "Adding Edge   RMB: cancel Edge   " + kEnd},
      {"a right click in empty space", 3, 0, -1, -1, "Cancelled Edge"},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.Name);
    EndTimedMessage();
    std::vector<Y3dItem> items;
    if (s.Vertex >= 0)
      items.push_back(VertexItem(mesh, s.Vertex));
    if (s.Edge >= 0)
      items.push_back(EdgeItem(mesh, s.Edge));
    Pick(s.Button, items, s.State);
    EXPECT_EQ(StatusText(), s.Shown);
  }
  EXPECT_FALSE(Marked(mesh, 0)) << "the cancelled edge's start is unmarked";

  // Motion the host did not redraw for is ignored.
  EndTimedMessage();
  Pick(0, {VertexItem(mesh, 5)});
  const std::string shown = StatusText();
  Y3dpPickEvent still = {};
  still.Reason = Y3DPPICK_BUTTON;
  Y3dItem item = EdgeItem(mesh, 0);
  Y3dp_PickCallbacFunc(&still, Y3dp_PickCallbackClientData, 1, &item);
  EXPECT_EQ(StatusText(), shown);

  // A polygon being edited.
  Y3dMesh *plain = Mesh(kSquare, {});
  for (int v = 0; v < 3; v++)
    ClickVertex(plain, v);
  EndTimedMessage();
  Pick(0, {VertexItem(plain, 3)});
  EXPECT_EQ(StatusText(), "Editing Polygon   LMB: add this Vertex    MMB: remove this Vertex    "
                          "RMB: finish Polygon    " +
                              kEnd);
  EndTimedMessage();
  Pick(0, {});
  EXPECT_EQ(StatusText(), "Create Polygon   LMB: add new Vertex   RMB: finish Polygon   " + kEnd);
}

// Vertices in empty space, where the eye ray through the pointer meets the
// plane the state gives, seen by a camera on the z axis at z = 10.
class GuiPolyEditorSpace : public GuiPolyEditor {
protected:
  void SetUp() override
  {
    GuiPolyEditor::SetUp();
    if (HasFatalFailure())
      return;
    window = AddWindow("main", &Y3dPerspectiveView_class);
    ASSERT_NE(window, nullptr);
    ShowWindows();
    ASSERT_NE(CameraOnZ(window, 10), nullptr);
    x = (int32_t)(window->Window.Width / 2), y = (int32_t)(window->Window.Height / 2);
    Y3dRay ray;
    ASSERT_NE(Y3dWindow_CastPrimaryRay(&window->Window, x, y, &ray, nullptr), nullptr);
    origin = {ray.Origin[0], ray.Origin[1], ray.Origin[2]};
    direction = {ray.Direction[0], ray.Direction[1], ray.Direction[2]};
  }
  // The left click in empty space at the pixel.
  void ClickSpace(uint32_t button = 1) { Pick(button, {}, 0, window, x, y); }
  // Where the ray meets the plane z = c + a y.
  Point OnPlane(float c, float a = 0)
  {
    const float t = (c + a * origin[1] - origin[2]) / (direction[2] - a * direction[1]);
    return {origin[0] + t * direction[0], origin[1] + t * direction[1], origin[2] + t * direction[2]};
  }
  Point VertexAt(Y3dMesh *mesh, int64_t v)
  {
    Point p;
    memcpy(p.data(), (char *)mesh->VertexGeometry.Vertices + v * mesh->VertexGeometry.VertexSize,
           sizeof p);
    return p;
  }
  static void ExpectNear(const Point &a, const Point &b)
  {
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(a[k], b[k], 1e-4) << k;
  }
  Y3dpWindow *window = nullptr;
  int32_t x = 0, y = 0;
  Point origin = {}, direction = {};
};

TEST_F(GuiPolyEditorSpace, ANewVertexLiesOnThePlaneTheStateGives)
{
  // A tilted triangle, z = 1 + y, behind a vertex at z = 3 and one behind
  // the camera.
  Y3dMesh *mesh = Mesh({{-1, -1, 0}, {1, -1, 0}, {0, 1, 2}, {5, 5, 3}, {0, 0, 12}}, {});
  Start();
  // Being started: the view plane through the nearest vertex in front.
  ClickVertex(mesh, 0);
  MeshState before = Unmarked(mesh);
  ClickSpace();
  ASSERT_EQ(mesh->VertexGeometry.NumOfVertices, 6);
  ExpectNear(VertexAt(mesh, 5), OnPlane(3));
  EXPECT_TRUE(Marked(mesh, 5));
  EXPECT_EQ(StatusText(), "Added Vertex #5   # of vertices: 2");
  Pick(3, {});
  EXPECT_EQ(StatusText(), "Cancelled Polygon");
  ExpectUndoRestores(mesh, before);

  // Being edited: the polygon's own plane, not the view plane.
  for (int v = 0; v < 3; v++)
    ClickVertex(mesh, v);
  before = Unmarked(mesh);
  ClickSpace();
  ASSERT_EQ(mesh->VertexGeometry.NumOfVertices, 6);
  ExpectNear(VertexAt(mesh, 5), OnPlane(1, 1));
  EXPECT_EQ(Nodes(mesh->PolyGroups[0], 0), (std::vector<int32_t>{0, 1, 2, 5}));
  ExpectUndoRestores(mesh, before);
}

// A ray that runs along the polygon's plane meets it nowhere: nothing is
// added and the pick goes on.
TEST_F(GuiPolyEditorSpace, ARayAlongThePlaneAddsNothing)
{
  // The ray through the middle pixel runs down -z exactly; the triangle
  // lies in the plane y = 0, which holds it.
  ASSERT_EQ(direction, (Point{0, 0, -1}));
  ASSERT_EQ(origin[1], 0.0f);
  Y3dMesh *mesh = Mesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {});
  Start();
  for (int v = 0; v < 3; v++)
    ClickVertex(mesh, v);
  const MeshState before = Unmarked(mesh);
  ClickSpace();
  EXPECT_TRUE(Unmarked(mesh) == before);
  EXPECT_EQ(Y3dp_UndoStack.Position, 1) << "only the triangle's step";
  EXPECT_EQ(Y3dp_PickMode, (uint32_t)(Y3DITEM_VERTEX | Y3DITEM_EDGE)) << "the pick goes on";
  // Off the plane's line the same polygon takes a vertex.
  Pick(1, {}, 0, window, x, y - 20);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 4);
}

} // namespace guipolyeditor_test
