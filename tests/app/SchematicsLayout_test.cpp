// The schematics layout: relative positions and branch sizes by orientation,
// the roots side by side, the depth limit, objects under their first shown
// holder, poly groups of meshes, the absolute positions and anchors of a
// refresh (also of a branch deeper than any fixed stack) and the icons,
// loaded once.
#include "app/schematics/SchematicsInternal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ycore/ObjectList.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "yapp/Prefs.h"
#include "PrefsSaver.h"

namespace schematics_layout_test {

using namespace y3d_schematics;

struct XY {
  float X, Y;
};

const float *RelPos(const void *item) { return ((const Y3dNode *)item)->Base.Schem.RelPos; }
const float *Pos(const Y3dNode *node) { return node->Base.Schem.Pos; }

#define EXPECT_XY(p, x, y)                                                                         \
  do {                                                                                             \
    EXPECT_FLOAT_EQ((p)[0], x);                                                                    \
    EXPECT_FLOAT_EQ((p)[1], y);                                                                    \
  } while (0)

struct SchematicsLayout : ::testing::Test {
  Y3dScene *Scene = Y3dScene_New("schematics");
  PrefsSaver Saved;
  std::filesystem::path Data =
      std::filesystem::temp_directory_path() / ("ylv-schem-" + std::to_string(getpid()));

  void SetUp() override
  {
    // Icons from an empty resource directory: the frames exist, the
    // geometries are missing.
    std::filesystem::create_directories(Data / "Data");
    free(Y3dp_Prefs.ResourcePath);
    free(Y3dp_Prefs.LogFileInUse);
    Y3dp_Prefs.ResourcePath = strdup(Data.c_str());
    Y3dp_Prefs.LogFileInUse = strdup((Data / "log").c_str());
    Layout(1);
  }
  void TearDown() override
  {
    Y3dScene_Free(Scene);
    _FreeIcons();
    _3DIconsCreated = 0;
    Saved.Restore();
    std::filesystem::remove_all(Data);
  }
  int Layout(int orientation, bool objects = true, bool polyGroups = true)
  {
    Y3dp_Prefs.Schematics_Orientation = (uint8_t)orientation;
    Y3dp_Prefs.Schematics_ShowObjects = objects;
    Y3dp_Prefs.Schematics_ShowPolyGroups = polyGroups;
    return Y3dScene_LayoutOnSchematics(Scene, 0);
  }
  static Y3dNode *Node(const char *name, Y3dNode *parent = nullptr, bool model = true)
  {
    auto *node = (Y3dNode *)YObject_New(model ? &Y3dModel_class : &Y3dNode_class);
    YObject_SetName(&node->Header, strdup(name), 0);
    if (parent)
      Y3dNode_AddChild(parent, node);
    return node;
  }
  Y3dNode *Root(const char *name, int children = 0)
  {
    Y3dNode *root = Node(name);
    for (int i = 0; i < children; i++)
      Node(("child" + std::to_string(i)).c_str(), root);
    Y3dScene_NodeHrcAdd(Scene, root, 0);
    return root;
  }
  static Y3dMesh *Mesh(Y3dNode *model, int polyGroups)
  {
    auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    for (int i = 0; i < polyGroups; i++)
      Y3dMesh_PolyGroupAdd(mesh);
    Y3dModel_AppendObject((Y3dModel *)model, (Y3dObject *)mesh);
    return mesh;
  }
  std::vector<std::string> Log() const
  {
    std::ifstream in(Data / "log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }
};

// The sibling and depth steps of both orientations, with the root's place
// and the absolute positions of three children.
TEST_F(SchematicsLayout, ChildrenAreCentredOnTheirParentInBothOrientations)
{
  struct Case {
    int Orientation;
    XY Root;
    std::vector<XY> Children, Absolute;
  };
  const Case cases[] = {
      {1, {6.5f, 0}, {{-4, -1.5f}, {0, -1.5f}, {4, -1.5f}}, {{2.5f, -1.5f}, {6.5f, -1.5f}, {10.5f, -1.5f}}},
      {2, {-2.75f, 0}, {{1.5f, -5}, {0, -5}, {-1.5f, -5}}, {{5, -1.25f}, {5, -2.75f}, {5, -4.25f}}}};
  Y3dNode *root = Root("root", 3);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Orientation);
    ASSERT_EQ(Layout(c.Orientation), 0);
    EXPECT_EQ(root->Base.Schem.BranchSize, 3.0f);
    EXPECT_XY(RelPos(root), c.Root.X, c.Root.Y);
    EXPECT_XY(Pos(root), c.Orientation == 1 ? c.Root.X : 0.0f,
              c.Orientation == 1 ? 0.0f : c.Root.X);
    int i = 0;
    for (Y3dNode *child = root->FirstChild; child; child = child->NextSibling, i++) {
      EXPECT_XY(RelPos(child), c.Children[i].X, c.Children[i].Y);
      EXPECT_XY(Pos(child), c.Absolute[i].X, c.Absolute[i].Y);
    }
  }
}

TEST_F(SchematicsLayout, RootsStandSideBySideByTheirExtents)
{
  struct Case {
    int Orientation;
    std::vector<int> Children;
    std::vector<float> X;
  };
  const Case cases[] = {{1, {0}, {2.5f}},
                        {2, {0}, {-1.25f}},
                        {1, {0, 3}, {2.5f, 11.0f}},
                        {2, {0, 3}, {-1.25f, -1.25f - (1.5f + 4.5f) * 0.5f - 0.5f}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.X.size() * 10 + c.Orientation);
    Y3dScene_Clear(Scene, 1, 1);
    std::vector<Y3dNode *> roots;
    for (int children : c.Children)
      roots.push_back(Root("root", children));
    ASSERT_EQ(Layout(c.Orientation), 0);
    for (size_t i = 0; i < roots.size(); i++) {
      EXPECT_XY(RelPos(roots[i]), c.X[i], 0.0f);
      EXPECT_EQ(roots[i]->Base.Schem.BranchSize, c.Children[i] ? (float)c.Children[i] : 1.0f);
    }
  }
}

// Levels 0 to 255 lay out; one more stops the layout of that root with the
// depth entry in the log, and the roots after it are not laid out.
TEST_F(SchematicsLayout, HierarchiesDeeperThan256LevelsFail)
{
  for (int depth : {256, 257}) {
    SCOPED_TRACE(depth);
    Y3dScene_Clear(Scene, 1, 1);
    Y3dNode *root = Root("chain"), *last = root;
    for (int i = 1; i < depth; i++)
      last = Node("link", last);
    Y3dNode *after = Root("after");
    after->Base.Schem.RelPos[0] = 99.0f;
    const bool fails = depth > 256;
    EXPECT_EQ(Layout(1), fails ? -18 : 0);
    EXPECT_FLOAT_EQ(RelPos(after)[0], fails ? 99.0f : 2.5f + 4.0f + 0.5f);
    const std::vector<std::string> log = Log();
    const bool logged = !log.empty() && log.back().find("_NodeHrcLayoutOnSchematics() RootNode "
                                                        "[chain] Exceeded Y3dMAX_HIERARCHY_DEPTH "
                                                        "(256)") != std::string::npos;
    EXPECT_EQ(logged, fails);
    // The deepest node placed, at level 255.
    EXPECT_XY(RelPos(fails ? last->Parent : last), 0.0f, -1.5f);
  }
}

// Branch sizes are summed without recursion: a chain far deeper than the
// stack, as a file can hold, fails the layout instead of the program.
TEST_F(SchematicsLayout, AChainDeeperThanTheStackFailsTheLayout)
{
  Y3dNode *root = Root("deep"), *last = root;
  for (int i = 1; i < 300000; i++)
    last = Node("link", last);
  EXPECT_EQ(Layout(1), -18);
  EXPECT_EQ(root->Base.Schem.BranchSize, 1.0f);
  EXPECT_EQ(last->Base.Schem.BranchSize, 1.0f);
}

// Objects come after the child nodes; a mesh's width is its number of poly
// groups while it is expanded and poly groups are shown.
TEST_F(SchematicsLayout, ObjectsAndPolyGroupsTakeTheirWidthUnderTheirModel)
{
  Y3dNode *root = Root("root", 1);
  Y3dMesh *mesh = Mesh(root, 5);
  Y3dObject *object = (Y3dObject *)mesh;
  struct Case {
    bool Expanded, PolyGroups;
    float Size;
  };
  for (const Case &c : {Case{true, true, 5}, Case{false, true, 1}, Case{true, false, 1}}) {
    SCOPED_TRACE(c.Size + c.Expanded * 10);
    object->Base.Schem.BranchExpanded = c.Expanded;
    ASSERT_EQ(Layout(1, true, c.PolyGroups), 0);
    EXPECT_EQ(object->Base.Schem.BranchSize, c.Size);
    EXPECT_EQ(root->Base.Schem.BranchSize, 1 + c.Size);
    // The child node first, then the mesh.
    EXPECT_XY(RelPos(root->FirstChild), -c.Size * 2.0f, -1.5f);
    EXPECT_XY(object->Base.Schem.RelPos, 2.0f, -1.5f);
  }
  ASSERT_EQ(Layout(1), 0);
  for (int64_t g = 0; g < 5; g++) {
    Y3dSchemObject &r = mesh->PolyGroups[g]->SchematicsRecord;
    EXPECT_XY(r.RelPos, -8.0f + 4.0f * (float)g, -1.5f);
    EXPECT_XY(r.Pos, Pos(root)[0] + 2.0f + r.RelPos[0], -3.0f);
  }
  // Without the objects shown only the child node counts.
  ASSERT_EQ(Layout(1, false, false), 0);
  EXPECT_EQ(root->Base.Schem.BranchSize, 1.0f);
}

// An object held by two models is shown only under the first one whose
// ancestry is expanded; a collapsed model's children keep their places.
TEST_F(SchematicsLayout, ASharedObjectIsShownUnderItsFirstVisibleHolder)
{
  Y3dNode *first = Root("first", 2), *second = Root("second");
  Y3dMesh *mesh = Mesh(first, 0);
  Y3dObject *object = (Y3dObject *)mesh;
  Y3dModel_AppendObject((Y3dModel *)second, object);
  ASSERT_EQ(Layout(1), 0);
  EXPECT_EQ(_SchemFirstVisibleHolder(object), (Y3dModel *)first);
  EXPECT_EQ(first->Base.Schem.BranchSize, 3.0f);
  EXPECT_EQ(second->Base.Schem.BranchSize, 1.0f);
  EXPECT_XY(object->Base.Schem.Pos, Pos(first)[0] + 4.0f, -1.5f);
  const XY kept = {RelPos(first->FirstChild)[0], RelPos(first->FirstChild)[1]};

  first->Base.Schem.BranchExpanded = 0;
  ASSERT_EQ(Layout(1), 0);
  EXPECT_EQ(_SchemFirstVisibleHolder(object), (Y3dModel *)second);
  EXPECT_EQ(first->Base.Schem.BranchSize, 1.0f);
  EXPECT_EQ(second->Base.Schem.BranchSize, 1.0f);
  EXPECT_XY(RelPos(first->FirstChild), kept.X, kept.Y);
  EXPECT_XY(object->Base.Schem.Pos, Pos(second)[0], -1.5f);
}

// The anchors come from the frames: top and bottom of the node frame going
// down, its left and right going right.
TEST_F(SchematicsLayout, AnchorsFollowTheFrameAndTheOrientation)
{
  Y3dNode *root = Root("root");
  Mesh(root, 0);
  Y3dObject *object = ((Y3dModel *)root)->Objects[0];
  ASSERT_EQ(Layout(1), 0);
  EXPECT_XY(root->Base.Schem.InAnchor.Position, 0.0f, 0.4f);
  EXPECT_XY(root->Base.Schem.OutAnchor.Position, 0.0f, -0.4f);
  ASSERT_EQ(Layout(2), 0);
  EXPECT_XY(root->Base.Schem.InAnchor.Position, -1.8f, 0.0f);
  EXPECT_XY(object->Base.Schem.OutAnchor.Position, 1.8f, 0.0f);
  // The layout empties the link caches.
  Y3dSpline *curve = Y3dSpline_FromPositions(nullptr, 0, 0);
  _YLst_ObjectAddA((YObject ***)&object->Base.Schem.Links, &object->Base.Schem.Links_Count,
                   &object->Base.Schem.Links_CountAllocated, 4, (YObject *)curve);
  ASSERT_EQ(Layout(2), 0);
  EXPECT_EQ(object->Base.Schem.Links_Count, 0);
}

// A refresh of a branch moves exactly that branch under its parent's Pos.
// A comb of 300 levels, two children each, pushed past any fixed stack of
// saved positions.
TEST_F(SchematicsLayout, RefreshMovesExactlyTheBranchAtAnyDepth)
{
  Y3dp_Prefs.Schematics_Orientation = 1;
  Y3dNode *root = Root("root"), *spine = root;
  std::vector<Y3dNode *> leaves;
  for (int level = 0; level < 300; level++) {
    Y3dNode *next = Node("spine", spine, false);
    leaves.push_back(Node("leaf", spine, false));
    for (Y3dNode *n : {next, leaves.back()}) {
      n->Base.Schem.RelPos[0] = n == next ? -1.0f : 1.0f;
      n->Base.Schem.RelPos[1] = -1.0f;
    }
    spine = next;
  }
  root->Base.Schem.RelPos[0] = 10.0f;
  Y3dNodeHrc_RefreshSchemPositions(root);
  EXPECT_XY(Pos(spine), 10.0f - 300.0f, -300.0f);
  EXPECT_XY(Pos(leaves.back()), 10.0f - 299.0f + 1.0f, -300.0f);

  Y3dNode *branch = leaves[10]->Parent->FirstChild; // the spine node of level 11
  branch->Base.Schem.RelPos[0] = 5.0f;
  const XY outside = {Pos(leaves[10])[0], Pos(leaves[10])[1]};
  Y3dNodeHrc_RefreshSchemPositions(branch);
  EXPECT_XY(Pos(branch), 10.0f - 10.0f + 5.0f, -11.0f);
  EXPECT_XY(Pos(spine), 10.0f - 300.0f + 6.0f, -300.0f);
  EXPECT_XY(Pos(leaves[10]), outside.X, outside.Y);
}

// The icons are made once: later layouts keep the same sets, also when
// every file failed; a resource path too long for an icon path leaves the
// geometries missing.
TEST_F(SchematicsLayout, IconsAreMadeOnceAndFailuresStay)
{
  ASSERT_EQ(_3DIconsCreated, 1);
  Y3dSchematicsIcons *model = *_SchemNodeClassIconsSlot(&Y3dModel_class);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->Icons[_ICON_NORMAL], nullptr);
  ASSERT_NE(model->Icons[_ICON_FRAME], nullptr);
  EXPECT_EQ(((Y3dSpline *)model->Icons[_ICON_FRAME])->NumOfCVs, 4);
  Y3dSchematicsIcons *camera = Y3dCamera_class.SchematicsIcons;
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(camera, Y3dFace_class.SchematicsIcons);
  EXPECT_EQ(camera->Icons[_ICON_FRAME], Y3dFace_class.SchematicsIcons->Icons[_ICON_FRAME]);
  EXPECT_EQ(((Y3dSpline *)camera->Icons[_ICON_FRAME])->NumOfCVs, 6);
  EXPECT_FLOAT_EQ(camera->Value, -0.9f);
  Y3dNode *node = Root("root");
  EXPECT_EQ(_SchemNodeIcons(node), model);

  ASSERT_EQ(Layout(1), 0);
  EXPECT_EQ(*_SchemNodeClassIconsSlot(&Y3dModel_class), model);
  EXPECT_EQ(Y3dCamera_class.SchematicsIcons, camera);

  _FreeIcons();
  _3DIconsCreated = 0;
  free(Y3dp_Prefs.ResourcePath);
  Y3dp_Prefs.ResourcePath = strdup(std::string(600, 'd').c_str());
  ASSERT_EQ(Layout(1), 0);
  EXPECT_EQ(_3DIconsCreated, 1);
  EXPECT_EQ((*_SchemNodeClassIconsSlot(&Y3dModel_class))->Icons[_ICON_NORMAL], nullptr);
  EXPECT_EQ(_PlusGeometry, nullptr);
}

} // namespace schematics_layout_test
