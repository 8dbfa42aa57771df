// The schematics view class without a display: its record, the making of a
// view and of the link-style images, the release of everything the class
// holds, the box of the chosen items, the redraw rule and the link curves
// it keeps per link index.
#include <gtest/gtest.h>

#include "app/SchematicsViewTest.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"

namespace schematics_view_test {

using namespace y3d_schematics;

TEST(SchematicsView, TheClassRecordHoldsItsSlotsInOrderAndViewModeZero)
{
  // The snapshot is read instead of the live record, so the expected slots do not depend on which
  // tests ran earlier.
  const Y3dViewClass &c = schemtest::DefinedRecord;
  EXPECT_STREQ(c.Name, "Schematics");
  EXPECT_EQ(c.StructSize, (int64_t)sizeof(Y3dSchematicsView));
  EXPECT_EQ(c.SuperClass, nullptr);
  EXPECT_EQ(c.NumOfResources, 0);
  EXPECT_EQ(c.Init, &_Init);
  EXPECT_EQ(c.Copy, nullptr);
  EXPECT_EQ(c.Free, &_Free);
  EXPECT_EQ(c.ClassFree, &_ClassFree);
  EXPECT_EQ(c.SelectionBBox, &_SelectionBBox);
  EXPECT_EQ(c.DrawScene, &_DrawScene);
  EXPECT_EQ(c.DrawSceneForPick, &_DrawSceneForPick);
  EXPECT_EQ(c.ButtonEvent, &_ButtonEvent);
  EXPECT_EQ(c.PointerMove, &_PointerMove);
  EXPECT_EQ(c.KeyEvent, &_KeyEvent);
  EXPECT_EQ(c.WindowHeaderGUI, &_WindowHeaderGUI);
  EXPECT_EQ(c.DialogBoxGUI, &_DialogBoxGUI);
  EXPECT_EQ(c.ViewModeID, 0);
  // 64 names the view in the window settings' enumeration, not its id.
  EXPECT_EQ(Y3dp_ViewModeEnumToClass(64), &Y3dSchematicsView_class);
  // The class's own ViewModeID is 0, yet 0 finds no class here: the lookup goes by the enumeration
  // value alone.
  EXPECT_EQ(Y3dp_ViewModeEnumToClass(0), nullptr);
}

// Init is reached through Y3dView_New, so the class record must have its life slots in place
// before the first view is made.
TEST(SchematicsView, InitFillsTheViewAndMakesTheImagesOnce)
{
  schemtest::RestoreLifeSlots();
  // Drops link images an earlier test may have left, so the first view has to make them again.
  _ClassFree();
  // The second pass runs Init with the link images already present. Each pass also proves that
  // AutoFrame follows the preference, 0 and then 1, rather than a fixed default.
  for (uint8_t autoframe : {0, 1}) {
    Y3dp_Prefs.Schematics_Autoframe = autoframe;
    Y3dView *view = Y3dView_New(nullptr, &Y3dSchematicsView_class);
    ASSERT_NE(view, nullptr);
    auto *v = (Y3dSchematicsView *)view;
    EXPECT_EQ(v->OrientationToggleW, nullptr);
    EXPECT_EQ(v->Reserved, 2);
    EXPECT_EQ(v->RelayoutOnCollapse, 1);
    EXPECT_EQ(v->RelayoutOnExpand, 1);
    EXPECT_EQ(v->AutoFrame, autoframe);
    EXPECT_FLOAT_EQ(view->ZoomMin, 0.001f);
    EXPECT_FLOAT_EQ(view->ZoomMax, 0.2f);
    // Plain free returns the view's memory without going through the class's Free slot. The images
    // hang on global pointers, not on the view, so they can be checked after both views are gone.
    free(view);
  }
  // The images show the built-in pixels without copying them.
  YpImage *const images[9] = {
      _Image_SchemLinkShortest,      _Image_SchemLinkShortest_Active,
      _Image_SchemLinkShortest_Armed, _Image_SchemLinkCurved,
      _Image_SchemLinkCurved_Active, _Image_SchemLinkCurved_Armed,
      _Image_SchemLinkPerpendicular, _Image_SchemLinkPerpendicular_Active,
      _Image_SchemLinkPerpendicular_Armed};
  // Runs parallel to the list of images: entry i of one belongs to entry i of the other, so an
  // image added to one list needs its pixels at the same place here.
  const uint8_t *const pixels[9] = {
      Image_SchemLinkShortestRGBA8,      Image_SchemLinkShortest_ActiveRGBA8,
      Image_SchemLinkShortest_ArmedRGBA8, Image_SchemLinkCurvedRGBA8,
      Image_SchemLinkCurved_ActiveRGBA8, Image_SchemLinkCurved_ArmedRGBA8,
      Image_SchemLinkPerpendicularRGBA8, Image_SchemLinkPerpendicular_ActiveRGBA8,
      Image_SchemLinkPerpendicular_ArmedRGBA8};
  for (int i = 0; i < 9; i++) {
    ASSERT_NE(images[i], nullptr) << i;
    EXPECT_EQ(images[i]->Width, 36) << i;
    EXPECT_EQ(images[i]->Height, 36) << i;
    ASSERT_GE(images[i]->PixelBuffers_Count, 1) << i;
    // Addresses are compared, not contents: a buffer with equal pixels at another address would be
    // a copy and fails.
    EXPECT_EQ((const void *)images[i]->PixelBuffers[0]->Data, (const void *)pixels[i]) << i;
  }
  // Images are released together with the class, and the global pointer must become null so that a
  // later Init can tell that they have to be made again.
  _ClassFree();
  EXPECT_EQ(_Image_SchemLinkCurved, nullptr);
}

TEST(SchematicsView, ClassFreeReleasesTheIconsAndButtonsAndClearsTheirOwners)
{
  Y3dMesh *icon = schemtest::Icon(1, 0, 0);
  // Counted before any set or button holds the icon; the test's own reference is part of this
  // number and keeps the icon alive through _ClassFree.
  const int32_t before = ((YObject *)icon)->RefCnt;
  // The slot is the address of the pointer that holds the set, so the test can fill it and later
  // see that _ClassFree cleared it.
  Y3dSchematicsIcons **model = _SchemNodeClassIconsSlot(&Y3dModel_class);
  ASSERT_NE(model, nullptr);
  *model = schemtest::IconSet(icon);
  for (Y3dObjectClass *cls : {&Y3dCamera_class, &Y3dPointSet_class, &Y3dFace_class,
                              &Y3dSpline_class, &Y3dMesh_class, &Y3dLight_class})
    cls->SchematicsIcons = schemtest::IconSet(icon);
  _Y3dPolyGroup_SchematicsIcons = schemtest::IconSet(icon);
  for (Y3dObject **button : {&_PlusGeometry, &_PlusHGeometry, &_MinusGeometry, &_MinusHGeometry}) {
    *button = (Y3dObject *)icon;
    ((YObject *)icon)->RefCnt++;
  }
  // Eight icon sets exist: one for models, six from the loop and one for poly groups. Each holds
  // the icon twice, and the four buttons hold it once each, which makes 16 + 4 = 20 references
  // above the start.
  EXPECT_EQ(((YObject *)icon)->RefCnt, before + 8 * 2 + 4);
  _ClassFree();
  EXPECT_EQ(*model, nullptr);
  EXPECT_EQ(Y3dMesh_class.SchematicsIcons, nullptr);
  EXPECT_EQ(Y3dLight_class.SchematicsIcons, nullptr);
  EXPECT_EQ(_Y3dPolyGroup_SchematicsIcons, nullptr);
  EXPECT_EQ(_PlusGeometry, nullptr);
  EXPECT_EQ(_MinusHGeometry, nullptr);
  // Back at the starting count, each of the 20 references was released exactly once; a higher
  // count would be a leak, a lower one a double release.
  EXPECT_EQ(((YObject *)icon)->RefCnt, before);
  _Y_Delete((YObject *)icon);
}

// A root (selection 0) with children of selections 1 and 2, the second
// collapsed above a child of selection 2; the root holds a mesh of two
// poly groups.
class SchematicsBox : public ::testing::Test {
protected:
  Y3dScene *scene = nullptr;
  Y3dModel *root = nullptr, *one = nullptr, *two = nullptr, *hidden = nullptr;
  Y3dMesh *mesh = nullptr;

  void SetUp() override
  {
    // The preferences are global and the test below turns poly groups off, so both are set again
    // for each test.
    Y3dp_Prefs.Schematics_ShowObjects = 1;
    Y3dp_Prefs.Schematics_ShowPolyGroups = 1;
    scene = Y3dScene_New("box");
    root = schemtest::Model("root", 0, 0);
    one = schemtest::Model("one", -4, -1.5f);
    two = schemtest::Model("two", 4, -1.5f);
    // Placed far from everything else: if the collapsed branch were counted, the box would reach
    // beyond 100 and no expected value would match.
    hidden = schemtest::Model("hidden", 100, 100);
    one->Node.Selection = 1;
    two->Node.Selection = 2;
    hidden->Node.Selection = 2;
    two->Node.Base.Schem.BranchExpanded = 0;
    Y3dNode_AddChild(&root->Node, &one->Node);
    Y3dNode_AddChild(&root->Node, &two->Node);
    Y3dNode_AddChild(&two->Node, &hidden->Node);
    mesh = schemtest::Mesh(root, "mesh", 0, -10, 2);
    schemtest::Place(mesh->PolyGroups[0]->SchematicsRecord, -3, -20);
    schemtest::Place(mesh->PolyGroups[1]->SchematicsRecord, 3, -20);
    // The root goes in after its children and mesh are attached. TearDown then frees only the
    // scene, through which the whole tree is reached.
    Y3dScene_NodeHrcAdd(scene, &root->Node, 0);
  }
  void TearDown() override { Y3dScene_Free(scene); }
};

// An item reaches 2 to each side in x, 0.5 in y and 0.25 in z of its position. The node at (-4,
// -1.5) thus gives x from -6 to -2 and y from -2 to -1, and the poly groups at y = -20 give the
// lower bound -20.5.
TEST_F(SchematicsBox, TheBoxHoldsTheChosenNodesAndTheItemsShownUnderThem)
{
  struct Case {
    int32_t which;
    int64_t count;
    float box[6];
  } cases[] = {
      // Every shown node, with the objects and poly groups under them.
      {15, 3, {-6, -20.5f, -0.25f, 6, 0.5f, 0.25f}},
      // Selection 1 with any which, 2 (but not the collapsed branch's) with bit 0.
      {2, 1, {-6, -2, -0.25f, -2, -1, 0.25f}},
      {1, 2, {-6, -2, -0.25f, 6, -1, 0.25f}},
  };
  for (const Case &c : cases) {
    // 7 is larger than every expected maximum, so a call that merely widened the old contents
    // would leave 7 in the last three values and fail.
    float box[6] = {7, 7, 7, 7, 7, 7};
    // The result counts nodes only: the mesh and its poly groups widen the box for 15 but the
    // count stays 3.
    EXPECT_EQ(_SelectionBBox(scene, c.which, box), c.count) << c.which;
    for (int k = 0; k < 6; k++)
      EXPECT_FLOAT_EQ(box[k], c.box[k]) << c.which << " " << k;
  }
  // Nothing chosen leaves the box; without poly groups they add nothing.
  float box[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(_SelectionBBox(scene, 0, box), 0);
  EXPECT_FLOAT_EQ(box[0], 7);
  Y3dp_Prefs.Schematics_ShowPolyGroups = 0;
  EXPECT_EQ(_SelectionBBox(scene, 15, box), 3);
  // The mesh at y = -10 is now the lowest item, so the bound is -10 - 0.5.
  EXPECT_FLOAT_EQ(box[1], -10.5f);
}

// The null arguments show that the -71 answer comes before any of them is needed, while the link
// drawer has already been chosen from the preference.
TEST(SchematicsView, DrawingAnswersNothingToDoUnlessAskedAndPicksTheLinkDrawer)
{
  struct Case {
    uint8_t style;
    _LinkDrawFunc drawer;
  } cases[] = {{1, _DrawLinkShortest}, {2, _DrawLinkPerpendicular}, {3, _DrawLinkCurved},
               {0, _DrawLinkShortest}, {9, _DrawLinkShortest}};
  // Styles outside 1 to 3 fall back to the shortest link. Style 0 follows the curved case, so a
  // drawer left over from the previous call would not pass.
  for (const Case &c : cases) {
    Y3dp_Prefs.Schematics_LinkStyle = c.style;
    EXPECT_EQ(_DrawScene(nullptr, nullptr, nullptr, nullptr, nullptr, 0x800, 0x1), -71);
    EXPECT_EQ(_DrawLink, c.drawer) << (int)c.style;
  }
  Y3dp_Prefs.Schematics_LinkStyle = 3;
}

TEST(SchematicsView, ACurvedLinkIsABezierOfTwelveStepsCachedAtItsLinkIndex)
{
  // Orientation 1 is the vertical layout, where links run along y; 2 runs them along x.
  for (uint8_t orientation : {1, 2}) {
    Y3dp_Prefs.Schematics_Orientation = orientation;
    Y3dSchemObject child{}, parent{};
    Y3dSchemObject_Init(&child);
    Y3dSchemObject_Init(&parent);
    // The offsets to the parent differ on each axis, so a curve that mixed up two axes cannot
    // match.
    child.Pos[0] = 1, child.Pos[1] = 2, child.Pos[2] = 0.5f;
    parent.Pos[0] = 5, parent.Pos[1] = 12, parent.Pos[2] = 1;
    // Both anchor components are filled, but the curve may use only the one along the layout's
    // axis: y of 0.4 when vertical, x of -1.8 when horizontal.
    child.InAnchor.Position[0] = -1.8f, child.InAnchor.Position[1] = 0.4f;
    parent.OutAnchor.Position[0] = 1.8f, parent.OutAnchor.Position[1] = -0.4f;
    // The link of index 1 comes first: index 0 stays free for its own curve.
    Y3dSpline *curve = _LinkCurve(&child, &parent, 1);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(child.Links_Count, 2);
    EXPECT_EQ(child.Links[0], nullptr);
    EXPECT_EQ(child.Links[1], (YObject *)curve);
    // A second call with the same index must answer the kept curve, not a new one. The child's
    // Links array holds it, and freeing the child's contents below lets it go.
    EXPECT_EQ(_LinkCurve(&child, &parent, 1), curve);
    EXPECT_EQ(curve->Type, Y3DSPLINE_BEZIER);
    ASSERT_EQ(curve->NumOfCVs, 2);
    EXPECT_EQ(curve->NumOfLinearSegments, 12);
    const Y3dSplineCV *cv = curve->CVs;
    // dx = 4, dy = 10, dz = 0.5.
    const bool vertical = orientation == 1;
    const float start[3] = {vertical ? 0 : -1.8f, vertical ? 0.4f : 0, 0};
    // Points are relative to the child's position. Vertical: x = 5 - 1 = 4 and y = 12 - 2 - 0.4 =
    // 9.6. Horizontal: x = 4 + 1.8 = 5.8 and y = 10.
    const float end[3] = {vertical ? 4 : 5.8f, vertical ? 9.6f : 10, 0.5f};
    for (int k = 0; k < 3; k++) {
      EXPECT_FLOAT_EQ(cv[0].Position[k], start[k]) << k;
      EXPECT_FLOAT_EQ(cv[1].Position[k], end[k]) << k;
    }
    const int axis = vertical ? 1 : 0;
    // The handle is a fifth of the offset between the two items, not between their anchors: 10 / 5
    // = 2 when vertical, 4 / 5 = 0.8 when horizontal.
    const float handle = vertical ? 2.0f : 0.8f;
    EXPECT_FLOAT_EQ(cv[0].NextHandle[axis] - cv[0].Position[axis], handle);
    EXPECT_FLOAT_EQ(cv[1].Position[axis] - cv[1].PrevHandle[axis], handle);
    // Across the layout's axis the handle does not move, so the curve leaves the child straight
    // along that axis.
    EXPECT_FLOAT_EQ(cv[0].NextHandle[1 - axis], cv[0].Position[1 - axis]);
    // The tessellation runs from the in-anchor to the parent's out-anchor.
    const float *last = curve->LinearSegments + 12 * curve->PointStride;
    // Twelve steps have thirteen points, which is why the last one lies at index 12 times the
    // stride.
    EXPECT_FLOAT_EQ(curve->LinearSegments[axis], start[axis]);
    EXPECT_FLOAT_EQ(last[axis], end[axis]);
    Y3dSchemObject_FreeContents(&child);
    Y3dSchemObject_FreeContents(&parent);
    EXPECT_EQ(child.Links_Count, 0);
  }
  // Orientation is a global preference, so a fixed value is left for the tests that follow.
  Y3dp_Prefs.Schematics_Orientation = 2;
}

} // namespace schematics_view_test
