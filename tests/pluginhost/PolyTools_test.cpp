// The "PolyTools" plug-in loaded from bin/Plugins: winding unification
// (checked with CGAL's outward-orientation test on closed meshes with
// random flips), hole filling (the filled mesh closed, by OpenMesh's
// boundary), the separation of selected polygons with its undo and redo,
// the exported edge removal, the script function and the menu entries.
// CGAL and OpenMesh before the X headers the host frame brings.
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Surface_mesh.h>
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include "pluginhost/PluginHost.h"

#include "app/MeshStateTest.h"
#include "pluginhost/PolyToolsTest.h"

#include "ycore/Object.h"
#include "ycore/ScriptFunction.h"
#include "ycore/Undo.h"
#include "y3d/Basics.h"
#include "y3d/Change.h"
#include "y3d/Library.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/Selection.h"
#include "yapp/MeshEdit.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Undo.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace polytools_test {

using namespace polytoolstest;

// Whether the faces make a consistently wound closed surface whose normals
// point outwards, by CGAL (faces that break the winding are refused).
bool OutwardClosed(const std::vector<Point> &points, const std::vector<Face> &faces)
{
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  CGAL::Surface_mesh<K::Point_3> sm;
  std::vector<CGAL::Surface_mesh<K::Point_3>::Vertex_index> v;
  for (const Point &p : points)
    v.push_back(sm.add_vertex(K::Point_3(p[0], p[1], p[2])));
  for (const Face &f : faces) {
    std::vector<CGAL::Surface_mesh<K::Point_3>::Vertex_index> corners;
    for (int32_t c : f)
      corners.push_back(v[(size_t)c]);
    if (sm.add_face(corners) == CGAL::Surface_mesh<K::Point_3>::null_face())
      return false;
  }
  return CGAL::is_closed(sm) && CGAL::Polygon_mesh_processing::is_outward_oriented(sm);
}

// The boundary half-edges of the faces as OpenMesh links them; -1 when a
// face can't be added (a winding that disagrees with its neighbours).
int64_t BoundaryCount(size_t vertexCount, const std::vector<Face> &faces)
{
  OpenMesh::PolyMesh_ArrayKernelT<> om;
  std::vector<OpenMesh::VertexHandle> v;
  for (size_t i = 0; i < vertexCount; i++)
    v.push_back(om.add_vertex(OpenMesh::Vec3f(0, 0, 0)));
  for (const Face &f : faces) {
    std::vector<OpenMesh::VertexHandle> corners;
    for (int32_t c : f)
      corners.push_back(v[(size_t)c]);
    if (!om.add_face(corners).is_valid())
      return -1;
  }
  int64_t boundary = 0;
  for (auto h : om.halfedges())
    boundary += om.is_boundary(h);
  return boundary;
}

// The plug-in loaded into a scene of the test's own, with an application
// that records the menu entries, an undo stack and the mesh-edit operators.
class PolyTools : public testing::Test {
protected:
  pluginhost::Plugin plugin{"PolyTools", "polytools"};
  Y3dScene *scene = nullptr, *savedScene = nullptr;
  XyApp *app = nullptr, *savedApp = nullptr;
  bool registered = false;
  std::vector<Y3dModel *> models;
  PrefsSaver savedPrefs;

  void SetUp() override
  {
    Y3dp_PreferencesInit(0, nullptr);
    savedApp = Xy_App;
    Xy_App = app = XyApp_New("polytools-test");
    savedScene = Y3d_Scene;
    Y3d_Scene = scene = Y3dScene_New("PolyTools");
    YUndoStack_Init(&Y3dp_UndoStack, 20);
    if (!Y3dOperatorEditMesh_class) {
      ASSERT_EQ(Y3dp_MeshEditInit(), 0);
      registered = true;
    }
    pluginhost::RecordItems();
    ASSERT_EQ(plugin.Load(), 0);
    ASSERT_TRUE(plugin.Loaded());
  }
  void TearDown() override
  {
    plugin.Unload();
    pluginhost::StopRecordingItems();
    YUndoStack_Free(&Y3dp_UndoStack);
    for (Y3dModel *model : models)
      _Y_Delete(&model->Node.Header);
    Y3d_Scene = savedScene;
    Y3dScene_Free(scene);
    if (registered)
      Y3dp_MeshEditExit();
    XyApp_Free(app);
    Xy_App = savedApp;
    savedPrefs.Restore();
  }

  Y3dMesh *NewMesh(const std::vector<Point> &points, const std::vector<std::vector<Face>> &groups,
                   const char *name = "mesh")
  {
    return polytoolstest::NewMesh(scene, models, points, groups, name);
  }
  // Runs the menu entry with the label, as a click on it does.
  void Run(const char *label)
  {
    XyDPushButton *entry = Entry(label);
    ASSERT_NE(entry, nullptr) << label;
    entry->Callback(nullptr, entry->ClientData, nullptr);
  }
  static XyDPushButton *Entry(const char *label)
  {
    for (XyDWidget *item : pluginhost::RecordedItems())
      if (item->Name && !strcmp(item->Name, label))
        return (XyDPushButton *)item;
    return nullptr;
  }
  // The script function's answer for the mesh and poly group.
  int Unify(Y3dMesh *mesh, Y3dPolyGroup *group)
  {
    Y3dScriptFunction *f = Y3dScriptFunction_ByName("UnifyPolygonDirections");
    EXPECT_NE(f, nullptr);
    return f ? YScriptFunction_Call(f, "Mesh", mesh, "PolyGroup", group, (const char *)nullptr) : -1;
  }
};

// The entry points as the loader sees them, the menu entries in order with
// their codes, and the script function's life from load to unload.
TEST_F(PolyTools, MenuEntriesAndScriptFunction)
{
  YPlugin *record = plugin.Record();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(dlsym(record->Handle, "Y_PluginName"), nullptr);
  const char *const *info = (const char *const *)dlsym(record->Handle, "Y_PluginInfo");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::string(*info).rfind("Various PolyGroup tools, including:\n- Creating and editing "
                                     "Polygons\n- Automatinc fixing",
                                     0),
            0u);
  const std::vector<std::array<const char *, 2>> expected = {
      {"Menu->Polygons", "Create Polygons"},   {"Menu->Polygons", "Edit Polygons"},
      {"Menu->Polygons", "Fix Polygon directions"}, {"Menu->Polygons", "Fill selected holes"},
      {"Menu->Geometry", "Separate Polygons"}, {"Menu->Geometry", "Separate Polygons to Mesh"},
      {"Menu->Geometry", "Separate PolyGroups"}};
  const std::vector<XyDWidget *> &items = pluginhost::RecordedItems();
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); i++) {
    EXPECT_STREQ(items[i]->Placement, expected[i][0]);
    EXPECT_STREQ(items[i]->Name, expected[i][1]);
  }
  EXPECT_EQ((intptr_t)((XyDPushButton *)items[0])->ClientData, 61);
  EXPECT_EQ((intptr_t)((XyDPushButton *)items[1])->ClientData, 62);
  const char *const *text = (const char *const *)dlsym(record->Handle, "Lng_NewEdge0AreaPoly");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(*text, "This would create an 0-area Polygon");

  Y3dScriptFunction *f = Y3dScriptFunction_ByName("UnifyPolygonDirections");
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->Label, "Unify Polygon directions");
  EXPECT_STREQ(f->Description, "Make Polygon directions consistent in a Mesh.");
  ASSERT_EQ(f->NumOfArguments, 2);
  EXPECT_STREQ(f->Arguments[0].Name, "Mesh");
  EXPECT_STREQ(f->Arguments[1].Name, "PolyGroup");
  EXPECT_EQ(Unify(nullptr, nullptr), -10);
  pluginhost::ForgetRecordedItems();
  ASSERT_EQ(plugin.Unload(), 0);
  EXPECT_EQ(Y3dScriptFunction_ByName("UnifyPolygonDirections"), nullptr);
  ASSERT_EQ(plugin.Reload(), 0);
  EXPECT_NE(Y3dScriptFunction_ByName("UnifyPolygonDirections"), nullptr);
}

// Closed surfaces with a share of their polygons flipped at random come out
// wound outwards, consistently, by the menu command and the script.
TEST_F(PolyTools, UnifiesClosedMeshesWithRandomFlips)
{
  struct Case {
    int n;
    bool triangles;
    double share;
    bool script;
  };
  for (const Case c : {Case{3, true, 0.2, false}, Case{5, false, 0.3, true}, Case{8, true, 0.1, true}}) {
    SCOPED_TRACE(c.n);
    std::vector<Point> points;
    std::vector<Face> faces;
    CubeSurface(c.n, c.triangles, points, faces);
    ASSERT_TRUE(OutwardClosed(points, faces));
    Y3dMesh *mesh = NewMesh(points, {faces});
    Y3dPolyGroup *g = mesh->PolyGroups[0];
    std::mt19937 random(7 + c.n);
    int64_t flipped = 0;
    // The first polygon stays: it seeds the vote, which its side wins.
    for (int64_t i = 1; i < g->Polygons_Count; i++)
      if (std::uniform_real_distribution<double>(0, 1)(random) < c.share) {
        Reverse(g, g->Polygons[i]);
        flipped++;
      }
    ASSERT_GT(flipped, 0);
    ASSERT_FALSE(OutwardClosed(points, AllFaces(mesh)));
    if (c.script)
      EXPECT_EQ(Unify(mesh, nullptr), 0);
    else
      Run("Fix Polygon directions");
    EXPECT_TRUE(OutwardClosed(points, AllFaces(mesh)));
    EXPECT_TRUE(g->Polygons[0].Flags & Y3DPOLYGON_SELECTED) << "the seed is selected";
    // Nothing is left to invert.
    for (int64_t i = 0; i < g->Polygons_Count; i++)
      g->Polygons[i].Flags &= (uint16_t)~Y3DPOLYGON_SELECTED;
    EXPECT_EQ(Unify(mesh, nullptr), 0);
    EXPECT_FALSE(g->Polygons[0].Flags & Y3DPOLYGON_SELECTED);
    EXPECT_TRUE(OutwardClosed(points, AllFaces(mesh)));
  }
}

// A strip of four squares: the vote of its windings, ties keeping the
// seed's, a given poly group limiting what is inverted, and a poly-group
// sub-selection left alone.
TEST_F(PolyTools, StripVotes)
{
  const std::vector<Point> points = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0},
                                     {2, 1, 0}, {3, 0, 0}, {3, 1, 0}, {4, 0, 0}, {4, 1, 0}};
  auto square = [](int k, bool up) {
    Face f = {2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1};
    if (!up)
      std::reverse(f.begin(), f.end());
    return f;
  };
  struct Case {
    const char *what;
    std::array<bool, 4> up;
    int split;        // squares from split on are in a second poly group
    int limit;        // the poly group given to the script, -1 for none
    uint8_t selection;
    int64_t inverted; // polygons whose winding changes
    std::array<bool, 4> after;
  };
  const Case cases[] = {
      {"one flipped", {true, true, false, true}, 4, -1, 1, 1, {true, true, true, true}},
      {"the seed flipped alone", {false, true, true, true}, 4, -1, 1, 1, {true, true, true, true}},
      {"a tie keeps the seed", {true, false, true, false}, 4, -1, 1, 2, {true, true, true, true}},
      {"a tie, seed down", {false, true, false, true}, 4, -1, 1, 2, {false, false, false, false}},
      {"only the given group", {true, false, false, false}, 2, 0, 1, 1, {false, false, false, false}},
      {"the other group", {true, false, false, false}, 2, 1, 1, 0, {true, false, false, false}},
      {"poly-group sub-selection", {true, false, true, true}, 4, -1, 2, 0, {true, false, true, true}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<Face>> groups(c.split < 4 ? 2 : 1);
    for (int k = 0; k < 4; k++)
      groups[k < c.split ? 0 : 1].push_back(square(k, c.up[k]));
    Y3dMesh *mesh = NewMesh(points, groups);
    mesh->VertexGeometry.Geometry.Object.Selection = c.selection;
    std::vector<Face> before = AllFaces(mesh);
    if (c.limit >= 0)
      EXPECT_EQ(Unify(mesh, mesh->PolyGroups[c.limit]), 0);
    else
      Run("Fix Polygon directions");
    std::vector<Face> now = AllFaces(mesh);
    int64_t changed = 0;
    for (int k = 0; k < 4; k++) {
      changed += now[(size_t)k] != before[(size_t)k];
      EXPECT_EQ(now[(size_t)k], square(k, c.after[(size_t)k])) << k;
    }
    EXPECT_EQ(changed, c.inverted);
    Y3dSel_ObjectSelect(scene, nullptr, 1, 0);
  }
}

// Border edges of holes are selected and filled: two square holes and a
// stray selected edge that closes nothing give one new poly group of two
// polygons, wound like the mesh, which is closed again.
TEST_F(PolyTools, FillsSelectedHoles)
{
  std::vector<Point> points;
  std::vector<Face> faces;
  HoledCube(points, faces);
  Y3dMesh *mesh = NewMesh(points, {faces});
  ASSERT_EQ(BoundaryCount(points.size(), AllFaces(mesh)), 8);
  const int64_t border = SelectBorderEdges(mesh);
  // A stray edge far from the holes, which closes nothing.
  std::vector<bool> nearHole(points.size(), false);
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    if (mesh->Edges[i].Flags & Y3DEDGE_SELECTED)
      nearHole[(size_t)mesh->Edges[i].Start] = nearHole[(size_t)mesh->Edges[i].End] = true;
  int64_t stray = -1;
  for (int64_t i = mesh->NumOfEdges / 2; i < mesh->NumOfEdges && stray < 0; i++)
    if (!nearHole[(size_t)mesh->Edges[i].Start] && !nearHole[(size_t)mesh->Edges[i].End]) {
      mesh->Edges[i].Flags |= Y3DEDGE_SELECTED;
      stray = i;
    }
  ASSERT_EQ(border, 8);
  ASSERT_GE(stray, 0);
  const int64_t groups = mesh->PolyGroups_Count;
  Run("Fill selected holes");
  ASSERT_EQ(mesh->PolyGroups_Count, groups + 1);
  Y3dPolyGroup *added = mesh->PolyGroups[groups];
  ASSERT_EQ(added->Polygons_Count, 2);
  for (int64_t j = 0; j < added->Polygons_Count; j++) {
    EXPECT_EQ(added->Polygons[j].NumOfVertices, 4);
    EXPECT_GT(added->Polygons[j].ITriangles_Count, 0);
  }
  EXPECT_EQ(BoundaryCount(points.size(), AllFaces(mesh)), 0);
  EXPECT_TRUE(OutwardClosed(points, AllFaces(mesh)));
}

// The commands' answers without what they need: no mesh, no edges
// selected; nothing changes.
TEST_F(PolyTools, FillWithoutSelection)
{
  Run("Fill selected holes");
  std::vector<Point> points;
  std::vector<Face> faces;
  CubeSurface(2, false, points, faces);
  faces.pop_back();
  Y3dMesh *mesh = NewMesh(points, {faces});
  Run("Fill selected holes");
  EXPECT_EQ(mesh->PolyGroups_Count, 1);
  // A lone selected edge is an open chain: nothing is filled.
  mesh->Edges[0].Flags |= Y3DEDGE_SELECTED;
  Run("Fill selected holes");
  EXPECT_EQ(mesh->PolyGroups_Count, 1);
}

// "Separate Polygons" moves the selected polygons of a poly group into a new
// one named after it, in one undo step that brings the mesh back byte for
// byte, and redoes it; the verbosity bits are given back as they were.
TEST_F(PolyTools, SeparatesSelectedPolygonsWithUndo)
{
  const std::vector<Point> points = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0},
                                     {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}};
  Y3dMesh *mesh = NewMesh(points, {{{0, 2, 3, 1}, {2, 4, 5, 3}}, {{4, 6, 7, 5}}});
  YObject_SetName(&mesh->PolyGroups[0]->Base.Header, strdup("left"), 0);
  mesh->PolyGroups[0]->Polygons[1].Flags |= Y3DPOLYGON_SELECTED;
  mesh->PolyGroups[1]->Polygons[0].Flags |= Y3DPOLYGON_SELECTED; // all of it: stays
  const apptest::MeshState before = apptest::StateOf(mesh);
  const Face moved = Corners(mesh->PolyGroups[0], mesh->PolyGroups[0]->Polygons[1]);
  Y3d_Verbosity = 0x10 | 2;
  Run("Separate Polygons");
  EXPECT_EQ(Y3d_Verbosity, 0x10 | 2);
  ASSERT_EQ(mesh->PolyGroups_Count, 3);
  EXPECT_STREQ(mesh->PolyGroups[2]->Base.Header.Name, "new-left");
  EXPECT_EQ(mesh->PolyGroups[0]->Polygons_Count, 1);
  EXPECT_EQ(mesh->PolyGroups[1]->Polygons_Count, 1);
  ASSERT_EQ(mesh->PolyGroups[2]->Polygons_Count, 1);
  EXPECT_EQ(Corners(mesh->PolyGroups[2], mesh->PolyGroups[2]->Polygons[0]), moved);
  ASSERT_EQ(Y3dp_UndoStack.NumOfItems, 1);
  EXPECT_STREQ(Y3dp_UndoStack.Items[0]->Label, "Move selected Polygons to new PolyGroups");
  const apptest::MeshState after = apptest::StateOf(mesh);
  Y3dp_Undo();
  EXPECT_TRUE(apptest::StateOf(mesh) == before);
  Y3dp_Redo();
  EXPECT_TRUE(apptest::StateOf(mesh) == after);
  Y3dp_Undo();
  EXPECT_TRUE(apptest::StateOf(mesh) == before);
}

// The separation's records for a group without a name, and nothing done
// when no polygon or every polygon of a group is selected.
TEST_F(PolyTools, SeparationCases)
{
  const std::vector<Point> points = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  Y3dMesh *mesh = NewMesh(points, {{{0, 2, 3, 1}, {2, 4, 5, 3}}});
  Run("Separate Polygons");
  EXPECT_EQ(mesh->PolyGroups_Count, 1);
  for (int64_t j = 0; j < 2; j++)
    mesh->PolyGroups[0]->Polygons[j].Flags |= Y3DPOLYGON_SELECTED;
  Run("Separate Polygons");
  EXPECT_EQ(mesh->PolyGroups_Count, 1);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 0);
  mesh->PolyGroups[0]->Polygons[0].Flags &= (uint16_t)~Y3DPOLYGON_SELECTED;
  Run("Separate Polygons");
  ASSERT_EQ(mesh->PolyGroups_Count, 2);
  EXPECT_STREQ(mesh->PolyGroups[1]->Base.Header.Name, "new-0");
}

// The exported edge removal: the records behind move down and every poly
// group's edge list loses the index and renumbers what lies above it; the
// last edge takes the array with it.
TEST_F(PolyTools, DeleteEdgeRenumbers)
{
  auto *deleteEdge = (void (*)(Y3dMesh *, Y3dEdge *))dlsym(plugin.Record()->Handle,
                                                           "Y3d_MeshDeleteEdge");
  ASSERT_NE(deleteEdge, nullptr);
  std::vector<Point> points;
  for (int i = 0; i < 11; i++)
    points.push_back({(float)i, 0, 0});
  Y3dMesh *mesh = NewMesh(points, {{}, {}});
  Y3dMesh_EdgesFree(mesh);
  ASSERT_NE(Y3dMesh_EdgesNew(mesh, 10, 1), nullptr);
  for (int32_t i = 0; i < 10; i++)
    mesh->Edges[i].Start = i, mesh->Edges[i].End = i + 1;
  mesh->NumOfEdges = 10;
  const std::vector<std::vector<int64_t>> lists = {{0, 5, 6, 9}, {5, 4, 7}};
  const std::vector<std::vector<int64_t>> expected = {{0, 5, 8}, {4, 6}};
  for (size_t k = 0; k < 2; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    g->EdgeIndices = (int64_t *)malloc(lists[k].size() * sizeof(int64_t));
    memcpy(g->EdgeIndices, lists[k].data(), lists[k].size() * sizeof(int64_t));
    g->EdgeIndices_Count = (int64_t)lists[k].size();
  }
  deleteEdge(mesh, &mesh->Edges[5]);
  ASSERT_EQ(mesh->NumOfEdges, 9);
  EXPECT_EQ(mesh->EdgesAllocated, 9);
  for (int32_t i = 0; i < 9; i++)
    EXPECT_EQ(mesh->Edges[i].Start, i < 5 ? i : i + 1);
  for (size_t k = 0; k < 2; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    EXPECT_EQ(std::vector<int64_t>(g->EdgeIndices, g->EdgeIndices + g->EdgeIndices_Count),
              expected[k]);
  }
  deleteEdge(mesh, nullptr);
  deleteEdge(mesh, mesh->Edges + 9);
  EXPECT_EQ(mesh->NumOfEdges, 9);
  while (mesh->NumOfEdges > 0)
    deleteEdge(mesh, &mesh->Edges[0]);
  EXPECT_EQ(mesh->Edges, nullptr);
}

} // namespace polytools_test
