// The "Triangulate" plug-in loaded from bin/Plugins beside the application's
// windows and status line: its menu entries and tool buttons, "Triangulate"
// against CGAL's triangulation of the same polygons (convex, concave, with
// holes), locked meshes and empty selections, the un-triangulation's
// pairing rules as tables (a triangulated grid, a fan, seams, folds, a
// poly-group selection) with the selected edges deleted back into quads,
// and the three normal commands.
#include "pluginhost/PluginHost.h"
#include "pluginhost/TriangulateReference.h"

#include "xy/PushButton.h"
#include "y3d/Change.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/VertexNode.h"
#include "ycore/Undo.h"
#include "yapp/MeshEdit.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace guitriangulate_test {

using Pt = std::array<float, 3>;
using Face = std::vector<int32_t>;   // vertex indices; -n opens a hole of n corners
using Pair = std::pair<int32_t, int32_t>;

Y3dObject *Obj(Y3dMesh *mesh) { return &mesh->VertexGeometry.Geometry.Object; }

Pt Position(const Y3dMesh *mesh, int32_t index)
{
  Pt p;
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  memcpy(p.data(), (const char *)g.Vertices + (int64_t)index * g.VertexSize, sizeof p);
  return p;
}

int32_t NodeIndex(const Y3dPolygon &p, int32_t nodeSize, int64_t k)
{
  int32_t index;
  memcpy(&index, (const char *)p.VertexNodes + k * nodeSize, sizeof index);
  return index;
}

Pt Sub(Pt a, Pt b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Pt Cross(Pt a, Pt b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(Pt a, Pt b) { return (double)a[0] * b[0] + (double)a[1] * b[1] + (double)a[2] * b[2]; }

// The selected edges of the mesh, as (smaller, larger) vertex pairs.
std::set<Pair> SelectedEdges(const Y3dMesh *mesh)
{
  std::set<Pair> out;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    if (mesh->Edges[i].Flags & Y3DEDGE_SELECTED)
      out.insert({std::min(mesh->Edges[i].Start, mesh->Edges[i].End),
                  std::max(mesh->Edges[i].Start, mesh->Edges[i].End)});
  return out;
}

// V - E + F over the polygons' corners and sides (each side counted once).
int64_t Euler(const Y3dMesh *mesh)
{
  std::set<int32_t> vertices;
  std::set<Pair> sides;
  int64_t faces = 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *g = mesh->PolyGroups[k];
    const int32_t size = g->Base.VertexNodeSize;
    for (int64_t i = 0; i < g->Polygons_Count; i++) {
      const Y3dPolygon &p = g->Polygons[i];
      faces++;
      // Contour by contour: a negative index starts the next one.
      std::vector<std::vector<int32_t>> contours(1);
      for (int64_t n = 0; n < p.NumOfVertexNodes; n++) {
        const int32_t v = NodeIndex(p, size, n);
        if (v < 0)
          contours.emplace_back();
        else
          contours.back().push_back(v);
      }
      for (const auto &c : contours)
        for (size_t n = 0; n < c.size(); n++) {
          const int32_t a = c[n], b = c[(n + 1) % c.size()];
          vertices.insert(a);
          sides.insert({std::min(a, b), std::max(a, b)});
        }
    }
  }
  return (int64_t)vertices.size() - (int64_t)sides.size() + faces;
}

class GuiTriangulate : public pluginhost::GuiDialogPluginTest {
protected:
  GuiTriangulate() : GuiDialogPluginTest("GuiTriangulate", "Triangulate", "triangulate") {}

  void SetUp() override
  {
    GuiDialogPluginTest::SetUp();
    if (HasFatalFailure())
      return;
    if (!Y3dOperatorEditMesh_class) {
      ASSERT_EQ(Y3dp_MeshEditInit(), 0);
      registeredEdits = true;
    }
  }
  void TearDown() override
  {
    // The undo steps the edits pushed go while their operator classes are
    // registered.
    YUndoStack_Free(&Y3dp_UndoStack);
    if (registeredEdits)
      Y3dp_MeshEditExit();
    GuiDialogPluginTest::TearDown();
  }
  bool registeredEdits = false;

  XyDPushButton *Entry(const char *placement, const char *label)
  {
    for (XyDWidget *item : Items())
      if (item->Placement && !strcmp(item->Placement, placement) && item->Name &&
          !strcmp(item->Name, label))
        return (XyDPushButton *)item;
    return nullptr;
  }
  // The menu entry's command run as a left-button click runs it.
  void Run(const char *label)
  {
    XyDPushButton *entry = Entry("Menu->Geometry", label);
    ASSERT_NE(entry, nullptr) << label;
    int32_t code = 1;
    entry->Callback(nullptr, entry->ClientData, &code);
  }

  // A mesh of the points and faces in a model of its own at the scene's
  // root, both named, with their polygon normals and edges; selected as a
  // whole unless told otherwise.
  Y3dMesh *AddMesh(const char *name, const std::vector<Pt> &points,
                   const std::vector<std::vector<Face>> &groups, uint32_t nodeFlags = 0,
                   bool selected = true)
  {
    auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    YObject_SetName(&Obj(mesh)->Header, strdup(name), 0);
    char *v = (char *)Y3dMesh_VerticesAdd(mesh, (int64_t)points.size());
    for (size_t i = 0; i < points.size(); i++)
      memcpy(v + i * mesh->VertexGeometry.VertexSize, points[i].data(), sizeof(Pt));
    int index = 0;
    for (const auto &faces : groups) {
      Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
      YObject_SetName(&g->Base.Header, strdup(("G" + std::to_string(index++)).c_str()), 0);
      if (nodeFlags)
        Y3dPolyGroup_VertexAttributesSetFromFlags(g, nodeFlags);
      for (const Face &f : faces)
        pluginhost::AddPolygon(g, f);
    }
    Y3dModel *model = pluginhost::PlaceMesh(scene, mesh, name);
    if (selected) {
      model->Node.Selection = Y3DNODE_SELECTED;
      Obj(mesh)->Selection = 1;
    }
    return mesh;
  }
  static Y3dModel *ModelOf(Y3dMesh *mesh) { return Obj(mesh)->Models[0]; }

  // The mesh's selected edges deleted as the host deletes them, merging
  // the polygons on both sides of each.
  static void DeleteSelectedEdges(Y3dMesh *mesh)
  {
    std::vector<int64_t> edges;
    for (int64_t i = 0; i < mesh->NumOfEdges; i++)
      if (mesh->Edges[i].Flags & Y3DEDGE_SELECTED)
        edges.push_back(i);
    ASSERT_FALSE(edges.empty());
    ASSERT_EQ(Y3dMesh_DeleteComponents(mesh, edges.data(), (int64_t)edges.size(), 0, nullptr,
                                       "Dissolve Edges", nullptr),
              0);
  }
};

TEST_F(GuiTriangulate, EntriesButtonsAndInfo)
{
  ASSERT_NE(plugin.Record(), nullptr);
  ASSERT_NE(plugin.Record()->Info, nullptr);
  EXPECT_STREQ(plugin.Record()->Info, "Tools for converting Polygons to triangles, and "
                                      "vice-versa: converting triangles to quads.");
  std::vector<std::string> menu, tools;
  for (XyDWidget *item : Items()) {
    ASSERT_NE(item->Placement, nullptr);
    if (!strcmp(item->Placement, "Menu->Geometry"))
      menu.push_back(item->Name);
    else if (!strcmp(item->Placement, "Tool->Geometry"))
      tools.push_back(item->Name);
  }
  EXPECT_EQ(menu, (std::vector<std::string>{"Tesselate", "Triangulate", "Un-triangulate",
                                            "Recompute Polygon normals", "Recompute normals",
                                            "'Smooth' normals"}));
  EXPECT_EQ(tools, (std::vector<std::string>{"Triangulate", "Un-triangulate"}));
  XyDPushButton *triangulate = Entry("Tool->Geometry", "Triangulate");
  XyDPushButton *untriangulate = Entry("Tool->Geometry", "Un-triangulate");
  ASSERT_TRUE(triangulate && untriangulate);
  EXPECT_STREQ(triangulate->Tip, "Triangulate: Convert polygons of selected objects to triangles");
  ASSERT_NE(untriangulate->Tip, nullptr);
  EXPECT_EQ(std::string(untriangulate->Tip).find("Un-triangulate: Convert traingles of selected "
                                                 "objects to quads.\nThis tool selects"),
            0u);
  // Both buttons show the same three icons.
  for (XyDPushButton *b : {triangulate, untriangulate}) {
    ASSERT_TRUE(b->Image && b->ActiveImage && b->ArmImage);
    EXPECT_EQ(b->Image, triangulate->Image);
    EXPECT_EQ(b->ArmImage, triangulate->ArmImage);
  }
}

// Planar polygons in tilted planes, each a polygon of its own: the host's
// triangles against CGAL's on the same contours.
TEST_F(GuiTriangulate, TriangulateMatchesCgal)
{
  struct Shape {
    const char *name;
    std::vector<std::vector<std::array<float, 2>>> contours;   // outer first, then holes
  };
  auto ring = [](int n, float r, float phase, bool clockwise) {
    std::vector<std::array<float, 2>> c;
    for (int i = 0; i < n; i++) {
      const float a = (clockwise ? -1.0f : 1.0f) * (phase + 6.2831853f * (float)i / (float)n);
      c.push_back({r * cosf(a), r * sinf(a)});
    }
    return c;
  };
  auto star = [](int n, float outer, float inner) {
    std::vector<std::array<float, 2>> c;
    for (int i = 0; i < 2 * n; i++) {
      const float a = 3.14159265f * (float)i / (float)n, r = i % 2 ? inner : outer;
      c.push_back({r * cosf(a), r * sinf(a)});
    }
    return c;
  };
  const std::vector<Shape> shapes = {
      {"convex hexagon", {ring(6, 1.0f, 0.1f, false)}},
      {"convex 17-gon", {ring(17, 2.0f, 0.0f, false)}},
      {"concave star", {star(7, 2.0f, 0.6f)}},
      {"concave L", {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}}},
      {"square with a hole", {{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, ring(5, 0.8f, 0.3f, true)}},
      {"disc with two holes",
       {ring(24, 3.0f, 0.0f, false),
        {{-2.0f, -0.5f}, {-2.0f, 0.5f}, {-1.0f, 0.5f}, {-1.0f, -0.5f}},
        {{1.0f, -0.5f}, {1.0f, 0.5f}, {2.0f, 0.5f}, {2.0f, -0.5f}}}},
  };
  // Each shape in a plane of its own: turned about x by its angle and moved
  // along x, so its contours keep their order and its normal is known.
  std::vector<Pt> points;
  std::vector<Face> faces;
  std::vector<Pt> normals;
  std::vector<double> areas;
  std::vector<int64_t> counts;
  for (size_t s = 0; s < shapes.size(); s++) {
    const float angle = 0.4f * (float)s, c = cosf(angle), sn = sinf(angle), dx = 8.0f * (float)s;
    auto place = [&](std::array<float, 2> q) { return Pt{q[0] + dx, q[1] * c, q[1] * sn}; };
    normals.push_back({0, -sn, c});
    Face f;
    double area = 0;
    int64_t corners = 0;
    for (size_t k = 0; k < shapes[s].contours.size(); k++) {
      const auto &contour = shapes[s].contours[k];
      if (k > 0)
        f.push_back(-(int32_t)contour.size());
      std::vector<triangulate_reference::Point> reference;
      for (const auto &q : contour) {
        f.push_back((int32_t)points.size());
        points.push_back(place(q));
        reference.push_back({points.back()[0], points.back()[1], points.back()[2]});
      }
      corners += (int64_t)contour.size();
      const triangulate_reference::Result r = triangulate_reference::TriangulateContour(reference);
      ASSERT_TRUE(r.Done) << shapes[s].name;
      ASSERT_EQ(r.Triangles, (int64_t)contour.size() - 2) << shapes[s].name;
      area += k == 0 ? r.Area : -r.Area;
    }
    faces.push_back(f);
    areas.push_back(area);
    const int64_t holes = (int64_t)shapes[s].contours.size() - 1;
    counts.push_back(corners - 2 + 2 * holes);
  }
  Y3dMesh *mesh = AddMesh("Shapes", points, {faces});
  const int64_t eulerBefore = Euler(mesh);
  Run("Triangulate");
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_LastFlags, 0x8000u);
  EXPECT_EQ(StatusText(), "");
  Y3dPolyGroup *g = mesh->PolyGroups[0];
  int64_t total = 0, holes = 0;
  for (size_t s = 0; s < shapes.size(); s++) {
    total += counts[s];
    holes += (int64_t)shapes[s].contours.size() - 1;
  }
  ASSERT_EQ(g->Polygons_Count, total);
  const int32_t size = g->Base.VertexNodeSize;
  int64_t at = 0;
  for (size_t s = 0; s < shapes.size(); s++) {
    SCOPED_TRACE(shapes[s].name);
    double area = 0;
    std::map<Pair, int> uses;
    for (int64_t t = at; t < at + counts[s]; t++) {
      const Y3dPolygon &p = g->Polygons[t];
      ASSERT_EQ(p.NumOfVertexNodes, 3);
      const Pt a = Position(mesh, NodeIndex(p, size, 0)), b = Position(mesh, NodeIndex(p, size, 1)),
               c = Position(mesh, NodeIndex(p, size, 2));
      const Pt n = Cross(Sub(b, a), Sub(c, a));
      area += 0.5 * sqrt(Dot(n, n));
      EXPECT_GT(Dot(n, normals[s]), 0) << "triangle " << t << " faces as its polygon";
      for (int k = 0; k < 3; k++) {
        const int32_t u = NodeIndex(p, size, k), w = NodeIndex(p, size, (k + 1) % 3);
        uses[{std::min(u, w), std::max(u, w)}]++;
      }
    }
    EXPECT_NEAR(area, areas[s], 1e-5 * areas[s]);
    // The contours' own sides lie on one triangle, every other on two.
    std::set<Pair> boundary;
    const Face &f = faces[s];
    std::vector<std::vector<int32_t>> contours(1);
    for (int32_t v : f)
      if (v < 0)
        contours.emplace_back();
      else
        contours.back().push_back(v);
    for (const auto &c : contours)
      for (size_t n = 0; n < c.size(); n++)
        boundary.insert({std::min(c[n], c[(n + 1) % c.size()]), std::max(c[n], c[(n + 1) % c.size()])});
    for (const auto &[edge, count] : uses)
      EXPECT_EQ(count, boundary.count(edge) ? 1 : 2) << edge.first << "-" << edge.second;
    at += counts[s];
  }
  // A hole's ring becomes part of the surface: one less per hole.
  EXPECT_EQ(Euler(mesh), eulerBefore - holes);
}

TEST_F(GuiTriangulate, LockedMeshesAndEmptySelections)
{
  const std::vector<Pt> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  Y3dMesh *a = AddMesh("A", square, {{{0, 1, 2, 3}}});
  Y3dMesh *b = AddMesh("B", square, {{{0, 1, 2, 3}}});
  Y3dMesh *c = AddMesh("C", square, {{{0, 1, 2, 3}}});
  int locker = 0;
  Y3dObject_LockAdd(Obj(b), &locker);
  Run("Triangulate");
  EXPECT_EQ(StatusText(), "Object B is locked");
  EXPECT_EQ(a->PolyGroups[0]->Polygons_Count, 2);
  EXPECT_EQ(b->PolyGroups[0]->Polygons_Count, 1);
  EXPECT_EQ(c->PolyGroups[0]->Polygons_Count, 2);
  Y3dObject_LockDel(Obj(b), &locker);

  // Nothing selected: every command says what to select.
  for (Y3dMesh *m : {a, b, c}) {
    ModelOf(m)->Node.Selection = 0;
    Obj(m)->Selection = 0;
  }
  const struct {
    const char *command, *message;
  } cases[] = {
      {"Triangulate", "Select Node, Mesh or PolyGroup to triangulate"},
      {"Tesselate", "Select Node, Mesh or PolyGroup to triangulate"},
      {"Un-triangulate", "Select Node, Mesh or PolyGroup to triangulate"},
      {"Recompute Polygon normals", "Select Model, Mesh or PolyGroup"},
      {"Recompute normals", "Select Model, Mesh or PolyGroup"},
      {"'Smooth' normals", "Select Model, Mesh or PolyGroup"},
  };
  for (const auto &k : cases) {
    Y3dp_PrintMessage(0, 1, "%s", "");
    Run(k.command);
    EXPECT_EQ(StatusText(), k.message) << k.command;
  }
  EXPECT_EQ(b->PolyGroups[0]->Polygons_Count, 1);
}

// The pairing rules on small meshes of triangles: which edges are selected,
// and what deleting them gives.
TEST_F(GuiTriangulate, UntriangulatePairs)
{
  // Two triangles of the unit square across its diagonal 0-2, the fourth
  // corner turned about the diagonal by the fold angle (degrees).
  auto folded = [](float degrees) {
    const float a = degrees * 0.017453292f, h = sqrtf(0.5f);
    const Pt d = {-0.5f * cosf(a), 0.5f * cosf(a), h * sinf(a)};
    return std::vector<Pt>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5f + d[0], 0.5f + d[1], d[2]}};
  };
  std::vector<Pt> hexagon;
  for (int i = 0; i < 6; i++)
    hexagon.push_back({cosf(1.0471976f * (float)i), sinf(1.0471976f * (float)i), 0});
  const std::vector<Pt> square = folded(0);
  const std::vector<Face> split = {{0, 1, 2}, {0, 2, 3}};
  const struct {
    const char *name;
    std::vector<Pt> points;
    std::vector<Face> triangles;
    float stStep;                    // ST of corner 2 in the second triangle moved by this
    std::set<Pair> selected;
    int64_t polygonsAfter;           // after the selected edges are deleted
  } cases[] = {
      {"square split on its diagonal", square, split, 0, {{0, 2}}, 1},
      {"folded by 50 degrees", folded(50), split, 0, {{0, 2}}, 1},
      {"folded by 70 degrees", folded(70), split, 0, {}, 2},
      {"texture seam of 0.02", square, split, 0.02f, {}, 2},
      {"texture step of 0.005", square, split, 0.005f, {{0, 2}}, 1},
      // Split on the short diagonal's other side: the edge 1-3 of a thin
      // rhombus is not the longest side of either triangle.
      {"short shared edge", {{0, 0, 0}, {2, -0.3f, 0}, {4, 0, 0}, {2, 0.3f, 0}},
       {{0, 1, 3}, {1, 2, 3}}, 0, {}, 2},
      // A fan from corner 0 of a hexagon: 0-2 merges the first two
      // triangles, which keeps 0-3 from merging them again; 0-4 merges
      // the last two.
      {"hexagon fan", hexagon, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}, 0, {{0, 2}, {0, 4}}, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Y3dMesh *mesh = AddMesh(c.name, c.points, {c.triangles}, Y3DVERTEXNODE_ST0 | Y3DVERTEXNODE_NORMAL);
    Y3dPolyGroup *g = mesh->PolyGroups[0];
    const int32_t size = g->Base.VertexNodeSize;
    const int st = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, 0);
    const int normal = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Normal, 0);
    ASSERT_GE(st, 0);
    ASSERT_GE(normal, 0);
    // ST from the position; the nodes' normals differ everywhere, which
    // does not keep a pair apart.
    for (int64_t i = 0; i < g->Polygons_Count; i++)
      for (int64_t k = 0; k < 3; k++) {
        char *node = (char *)g->Polygons[i].VertexNodes + k * size;
        const Pt p = Position(mesh, NodeIndex(g->Polygons[i], size, k));
        float value[2] = {p[0], p[1]};
        if (i == 1 && NodeIndex(g->Polygons[i], size, k) == 2)
          value[0] += c.stStep;
        memcpy(node + st, value, sizeof value);
        const float n[3] = {(float)i, 1.0f, (float)k};
        memcpy(node + normal, n, sizeof n);
      }
    Y3dp_PrintMessage(0, 1, "%s", "");
    Run("Un-triangulate");
    EXPECT_EQ(SelectedEdges(mesh), c.selected);
    if (c.selected.empty()) {
      EXPECT_EQ(StatusText(), "No mergeable triangles found");
    } else {
      EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_LastFlags, 2u);
      DeleteSelectedEdges(mesh);
      EXPECT_EQ(g->Polygons_Count, c.polygonsAfter);
      for (int64_t i = 0; i < g->Polygons_Count; i++)
        EXPECT_LE(g->Polygons[i].NumOfVertices, 4) << "no triangle merged twice";
    }
    ModelOf(mesh)->Node.Selection = 0;
    Obj(mesh)->Selection = 0;
  }
}

// A grid of quads triangulated by the plug-in comes back as its quads; with
// one poly group of two selected, only that group's edges are candidates.
TEST_F(GuiTriangulate, GridRoundTripAndPolyGroupSelection)
{
  const int columns = 4, rows = 3;
  std::vector<Pt> points;
  for (int y = 0; y <= rows; y++)
    for (int x = 0; x <= columns; x++)
      points.push_back({(float)x, (float)y * 1.3f, 0.05f * (float)(x * y)});
  std::vector<Face> left, right;
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < columns; x++) {
      const int32_t a = y * (columns + 1) + x;
      (x < columns / 2 ? left : right).push_back({a, a + 1, a + columns + 2, a + columns + 1});
    }
  Y3dMesh *mesh = AddMesh("Grid", points, {left, right});
  const int64_t quads = (int64_t)(left.size() + right.size());
  const int64_t euler = Euler(mesh);
  Run("Triangulate");
  ASSERT_EQ(mesh->PolyGroups[0]->Polygons_Count + mesh->PolyGroups[1]->Polygons_Count, 2 * quads);
  Run("Un-triangulate");
  const std::set<Pair> selected = SelectedEdges(mesh);
  ASSERT_EQ((int64_t)selected.size(), quads);
  for (const Pair &e : selected) {
    const Pt a = Position(mesh, e.first), b = Position(mesh, e.second);
    EXPECT_TRUE(a[0] != b[0] && a[1] != b[1]) << "a diagonal: " << e.first << "-" << e.second;
  }
  DeleteSelectedEdges(mesh);
  for (Y3dPolyGroup *g : {mesh->PolyGroups[0], mesh->PolyGroups[1]}) {
    EXPECT_EQ(g->Polygons_Count, quads / 2);
    for (int64_t i = 0; i < g->Polygons_Count; i++)
      EXPECT_EQ(g->Polygons[i].NumOfVertices, 4);
  }
  EXPECT_EQ(Euler(mesh), euler);

  // Triangulated again, with only the second poly group selected.
  Run("Triangulate");
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    mesh->Edges[i].Flags &= (uint16_t)~Y3DEDGE_SELECTED;
  Obj(mesh)->Selection = 2;
  ModelOf(mesh)->Node.Selection = Y3DNODE_OBJECTS_SELECTED;
  mesh->PolyGroups[1]->Selected = 1;
  Run("Un-triangulate");
  const std::set<Pair> second = SelectedEdges(mesh);
  EXPECT_EQ((int64_t)second.size(), quads / 2);
  for (const Pair &e : second)
    EXPECT_GE(Position(mesh, e.first)[0], (float)columns / 2) << "in the second group";

  // No poly group of the sub-selection selected: no candidates.
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    mesh->Edges[i].Flags &= (uint16_t)~Y3DEDGE_SELECTED;
  mesh->PolyGroups[1]->Selected = 0;
  Run("Un-triangulate");
  EXPECT_TRUE(SelectedEdges(mesh).empty());
  EXPECT_EQ(StatusText(), "No mergeable triangles found");
}

TEST_F(GuiTriangulate, PolygonNormalsBySelection)
{
  // Two groups of one square each, their normals spoiled.
  const std::vector<Pt> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}};
  Y3dMesh *mesh = AddMesh("M", points, {{{0, 1, 2, 3}}, {{4, 5, 6, 7}}}, Y3DVERTEXNODE_NORMAL);
  auto spoil = [&] {
    for (int64_t k = 0; k < 2; k++) {
      Y3dPolyGroup *g = mesh->PolyGroups[k];
      g->VertexNormalType = Y3DVERTEXNORMALS_NONE;
      g->Polygons[0].Normal[0] = 1;
      g->Polygons[0].Normal[2] = 0;
    }
  };
  auto fixed = [&](int64_t k) {
    const Y3dPolyGroup *g = mesh->PolyGroups[k];
    const float *n = g->Polygons[0].Normal;
    if (!(n[0] == 0 && n[1] == 0 && n[2] == 1))
      return false;
    // The corners carry the polygon's normal.
    const int offset = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Normal, 0);
    for (int64_t c = 0; c < 4; c++) {
      float m[3];
      memcpy(m, (const char *)g->Polygons[0].VertexNodes + c * g->Base.VertexNodeSize + offset,
             sizeof m);
      if (!(m[0] == 0 && m[1] == 0 && m[2] == 1))
        return false;
    }
    return true;
  };
  const struct {
    int32_t model;
    uint8_t mesh, group0, group1;
    bool fixed0, fixed1;
    const char *message;
  } cases[] = {
      {Y3DNODE_SELECTED, 1, 0, 0, true, true, "Recomputed polygon normals on 2 PolyGroups"},
      {Y3DNODE_IN_SELECTED_BRANCH, 0, 0, 0, true, true, "Recomputed polygon normals on 2 PolyGroups"},
      {Y3DNODE_BRANCH_ROOT, 0, 0, 0, true, true, "Recomputed polygon normals on 2 PolyGroups"},
      {Y3DNODE_OBJECTS_SELECTED, 1, 0, 0, true, true, "Recomputed polygon normals on 2 PolyGroups"},
      {Y3DNODE_OBJECTS_SELECTED, 2, 0, 1, false, true, "Recomputed polygon normals on M/M/G1"},
      {Y3DNODE_OBJECTS_SELECTED, 0, 0, 1, false, false, "Select Model, Mesh or PolyGroup"},
      {3, 1, 1, 1, false, false, "Select Model, Mesh or PolyGroup"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    spoil();
    ModelOf(mesh)->Node.Selection = c.model;
    Obj(mesh)->Selection = c.mesh;
    mesh->PolyGroups[0]->Selected = c.group0;
    mesh->PolyGroups[1]->Selected = c.group1;
    Run("Recompute Polygon normals");
    EXPECT_EQ(StatusText(), c.message);
    EXPECT_EQ(fixed(0), c.fixed0);
    EXPECT_EQ(fixed(1), c.fixed1);
  }
  // "Recompute normals" takes every group of a selected model's meshes and
  // hides its progress at the end.
  spoil();
  ModelOf(mesh)->Node.Selection = Y3DNODE_OBJECTS_SELECTED;
  Obj(mesh)->Selection = 0;
  Run("Recompute normals");
  EXPECT_TRUE(fixed(0));
  EXPECT_TRUE(fixed(1));
  ASSERT_NE(Y3dp_ProgressIndicator.Scale, nullptr);
  EXPECT_FALSE(Y3dp_ProgressIndicator.Scale->Managed);
  EXPECT_EQ(Y3dp_ProgressIndicator.StopCallback, nullptr);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_LastFlags, 0x20000u);
}

TEST_F(GuiTriangulate, SmoothNormalsKeepACubesEdgesSharp)
{
  std::vector<Pt> points;
  for (int i = 0; i < 8; i++)
    points.push_back({(float)(i & 1), (float)((i >> 1) & 1), (float)((i >> 2) & 1)});
  const std::vector<Face> sides = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                   {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  Y3dMesh *mesh = AddMesh("Cube", points, {sides}, Y3DVERTEXNODE_NORMAL);
  Y3dPolyGroup *g = mesh->PolyGroups[0];
  g->VertexNormalType = Y3DVERTEXNORMALS_NONE;
  g->SmoothingAngle = 30.0f;
  g->Base.Flags = 0;
  Run("'Smooth' normals");
  EXPECT_EQ(g->VertexNormalType, Y3DVERTEXNORMALS_FROM_ANGLE);
  EXPECT_EQ(g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS, Y3DPOLYGROUP_USE_VERTEX_NORMALS);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_LastFlags, 0x20000u);
  const int offset = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Normal, 0);
  ASSERT_GE(offset, 0);
  for (int64_t i = 0; i < g->Polygons_Count; i++)
    for (int64_t c = 0; c < 4; c++) {
      float n[3];
      memcpy(n, (const char *)g->Polygons[i].VertexNodes + c * g->Base.VertexNodeSize + offset,
             sizeof n);
      for (int k = 0; k < 3; k++)
        EXPECT_NEAR(n[k], g->Polygons[i].Normal[k], 1e-6) << "side " << i << " corner " << c;
    }
}

} // namespace guitriangulate_test
