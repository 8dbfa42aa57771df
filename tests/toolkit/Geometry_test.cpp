// Geometry requests, the default geometry manager, screen coordinates,
// the setters' Resize and managing in groups, without an X server: a
// parent counts as realised when its window record holds a window id.
#include <gtest/gtest.h>

#include "toolkit/Fixtures.h"

using namespace xytest;

namespace geometry_test {

int resizes = 0;
std::vector<std::string> changeManaged;
int badResult = 7;

// A constraint container whose layout gives each managed child its
// preferred size, at most 150 wide.
int _GridQuery(XyWidget *grid, XyWidgetGeometry *, XyWidgetGeometry *preferred)
{
  preferred->Width = grid->Width;
  preferred->Height = grid->Height;
  return XyGeometryYES;
}

void _GridLayout(XyWidget *grid, int32_t, int32_t)
{
  XyCompositePart *list = &((XyCompositeWidget *)grid)->Composite;
  for (int64_t i = 0; i < list->NumChildren; i++) {
    auto *h = (XyConstraintHead *)list->Children[i]->Constraints;
    h->X = 5;
    h->Y = 6;
    h->Width = std::min(h->PreferredWidth, 150);
    h->Height = h->PreferredHeight;
  }
}

void _Resize(XyWidget *)
{
  resizes++;
}

void _LogChangeManaged(XyWidget *w)
{
  changeManaged.push_back(Name(w));
}

XyConstraintClassRec GridClass = {
  .Core = {
    .Name = "Grid",
    .InstanceSize = sizeof(XyConstraintWidget),
    .SuperClass = XyConstraintWidget_class,
    .Resize = _Resize,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = _GridQuery,
    .Realize = XyInheritRealize,
  },
  .Composite = {
    .GeometryManager = Xy_DefaultGeometryManager,
    .ChangeManaged = _LogChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyConstraintHead),
    .Layout = _GridLayout,
  },
};

// A geometry manager from a plug-in class that answers nonsense.
int _BadManager(XyWidget *, XyWidgetGeometry *, XyWidgetGeometry *)
{
  return badResult;
}

XyCompositeClassRec BadClass = {
  .Core = {
    .Name = "Bad",
    .InstanceSize = sizeof(XyCompositeWidget),
    .SuperClass = XyCompositeWidget_class,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .Realize = XyInheritRealize,
  },
  .Composite = {
    .GeometryManager = _BadManager,
    .ChangeManaged = _LogChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
};

// A windowless resizable widget and a windowed one.
XyWidgetClassRec SizedClass = {
  .Name = "Sized",
  .InstanceSize = sizeof(XyWidget),
  .SuperClass = XyCoreWidget_class,
  .Resize = _Resize,
};

class Geometry : public ToolkitTest {
protected:
  void SetUp() override
  {
    ToolkitTest::SetUp();
    resizes = 0;
    changeManaged.clear();
    root->WindowRecord->Window = 0x1234;  // realised, without a server
  }
  std::vector<XyWidget *> boxes;

  // A container whose window record holds a made-up window: realised.
  XyWidget *Box(const char *name, XyWidgetClassRec *cls, std::vector<XyArg> args = {})
  {
    XyWidget *box = Add(name, cls, root, args);
    box->WindowRecord->Window = 0x2000 + boxes.size();
    boxes.push_back(box);
    return box;
  }
  void TearDown() override
  {
    for (XyWidget *box : boxes)
      box->WindowRecord->Window = 0;
    root->WindowRecord->Window = 0;
    ToolkitTest::TearDown();
    free(app.Shells);
  }
};

} // namespace geometry_test

using namespace geometry_test;

TEST_F(Geometry, AlmostThenTheCompromiseIsTakenAtOnce)
{
  XyWidget *grid = Box("grid", &GridClass.Core, {{XyN(SizeX), 300}, {XyN(SizeY), 100}});
  XyWidget *child = Add("child", &LeafClass, grid, {{XyN(SizeX), 100}, {XyN(SizeY), 20}});
  grid->Managed = child->Managed = 1;
  auto *h = (XyConstraintHead *)child->Constraints;
  EXPECT_EQ(h->PreferredWidth, 100);

  XyWidgetGeometry request = {XYGEOMETRY_WIDTH, 0, 0, 200, 0, 0, nullptr, 0}, reply = {};
  EXPECT_EQ(_Xy_RequestGeometry(child, &request, &reply, nullptr), XyGeometryALMOST);
  EXPECT_EQ(reply.Width, 150u);
  EXPECT_EQ(reply.Height, 20u);
  EXPECT_EQ(reply.X, 5);
  EXPECT_EQ(reply.RequestMode, (uint32_t)XYGEOMETRY_WIDTH);
  EXPECT_EQ(h->PreferredWidth, 200);
  EXPECT_EQ(h->PendingWidth, 150);
  EXPECT_EQ(child->Width, 100u);

  request.Width = 150;
  EXPECT_EQ(XyMakeGeometryRequest(child, &request), XyGeometryYES);
  EXPECT_EQ(child->Width, 150u);
  EXPECT_EQ(child->X, 5);
  EXPECT_EQ(h->PendingWidth, 0);
  EXPECT_EQ(h->AppliedWidth, 150);
  EXPECT_TRUE(child->UpdateFlags & 0x05);

  // Asking for the current geometry answers yes without the manager.
  EXPECT_EQ(XyMakeGeometryRequest(child, &request), XyGeometryYES);
  // Geometry updates off: no.
  request.Width = 120;
  grid->GeometryUpdateEnabled = 0;
  EXPECT_EQ(XyMakeGeometryRequest(child, &request), XyGeometryNO);
  EXPECT_EQ(h->PreferredWidth, 120);
}

// A label asked by set-values for more than its parent gives settles on
// the parent's compromise instead of asking again for ever.
TEST_F(Geometry, LabelSettlesOnTheCompromise)
{
  XyWidget *grid = Box("grid", &GridClass.Core, {{XyN(SizeX), 300}, {XyN(SizeY), 100}});
  XyWidget *label = Add("label", XyLabelWidget_class, grid, {{XyN(SizeX), 100}, {XyN(SizeY), 20}});
  grid->Managed = label->Managed = 1;
  Xy_SetValuesVa(label, XyN(SizeX), (uint64_t)200, nullptr);
  EXPECT_EQ(label->Width, 150u);
  EXPECT_EQ(label->Height, 20u);
}

TEST_F(Geometry, UnrealisedParentsTakeRequestsDirectly)
{
  root->WindowRecord->Window = 0;
  XyWidget *box = Add("box", &BadClass.Core, root);
  XyWidget *child = Add("child", &LeafClass, box);
  child->Managed = 1;
  XyWidgetGeometry request = {XYGEOMETRY_WIDTH | XYGEOMETRY_X, 7, 0, 33, 0, 0, nullptr, 0};
  EXPECT_EQ(XyMakeGeometryRequest(child, &request), XyGeometryYES);
  EXPECT_EQ(child->Width, 33u);
  EXPECT_EQ(child->X, 7);
  request.RequestMode |= XYGEOMETRY_QUERY;
  request.Width = 50;
  EXPECT_EQ(XyMakeGeometryRequest(child, &request), XyGeometryYES);
  EXPECT_EQ(child->Width, 33u);  // a query changes nothing
}

TEST_F(Geometry, ManagerResultsOutsideTheCodesAreTakenAsNo)
{
  XyWidget *box = Box("box", &BadClass.Core);
  XyWidget *child = Add("child", &LeafClass, box);
  child->Managed = 1;
  XyWidgetGeometry request = {XYGEOMETRY_WIDTH, 0, 0, 40, 0, 0, nullptr, 0};
  for (int bad : {7, -1, 4}) {
    badResult = bad;
    std::string out = Printed([&] { EXPECT_EQ(XyMakeGeometryRequest(child, &request), 1); });
    EXPECT_NE(out.find("We should not get here."), std::string::npos);
    EXPECT_NE(out.find("taken as XyGeometryNO"), std::string::npos);
  }
  badResult = XyGeometryDONE;
  EXPECT_EQ(XyMakeGeometryRequest(child, &request), XyGeometryYES);  // done reads as yes
  EXPECT_STREQ(XyDBGeometryReplyToString(2), "XyGeometryALMOST");
  EXPECT_EQ(XyDBGeometryReplyToString(4), nullptr);
  EXPECT_EQ(XyDBGeometryReplyToString(-1), nullptr);
}

TEST_F(Geometry, SetPositionResizesOnlyWindowlessWidgets)
{
  XyWidget *windowed = Add("windowed", &SizedClass, root);
  XyWidget *windowless = _XyWidget_NewI(&app, "windowless", &SizedClass, root, -1, 0, nullptr, 0);
  Xy_SetPosition(windowed, 3, 4);
  EXPECT_EQ(resizes, 0);
  EXPECT_EQ(windowed->X, 3);
  Xy_SetPosition(windowless, 3, 4);
  EXPECT_EQ(resizes, 1);
  Xy_SetSize(windowed, 10, 10, 0);
  EXPECT_EQ(resizes, 2);
  EXPECT_TRUE(windowed->CoreFlags & XYCORE_RESIZED);
  Xy_SetGeometry(windowed, 3, 4, 10, 10, 0);  // nothing differs
  EXPECT_EQ(resizes, 2);
}

TEST_F(Geometry, TranslateCoordsStopsAtTheShell)
{
  XyWidget *shell = XyAppShell_New(&app, "shell", "Shell", XyApplicationShellWidget_class,
                                   nullptr, nullptr, 0);
  Xy_SetValuesVa(shell, XyN(PositionX), (uint64_t)100, XyN(PositionY), (uint64_t)50, nullptr);
  XyWidget *child = XyWidget_New("child", &LeafClass, shell, nullptr, 0);
  Xy_SetGeometry(child, 10, 20, 30, 30, 1);
  int32_t x = 0, y = 0;
  EXPECT_EQ(Xy_TranslateCoords(child, 0, 0, &x, &y), 0);
  EXPECT_EQ(x, 111);
  EXPECT_EQ(y, 71);
  EXPECT_EQ(Xy_TranslateCoords(child, 0, 0, nullptr, nullptr), 0);
  // Without a shell ancestor: reported.
  XyWidget *orphan = Add("orphan", &LeafClass, root);
  std::string out = Printed([&] { EXPECT_LT(Xy_TranslateCoords(orphan, 0, 0, &x, &y), 0); });
  EXPECT_NE(out.find("Widget has no Shell ancestor"), std::string::npos);
  XyWidget_Free(shell);
}

TEST_F(Geometry, WindowedAncestorAndSensitivity)
{
  XyWidget *box = Add("box", &BadClass.Core, root);
  XyWidget *inner = _XyWidget_NewI(&app, "inner", &BadClass.Core, box, -1, 0, nullptr, 0);
  XyWidget *leaf = _XyWidget_NewI(&app, "leaf", &LeafClass, inner, -1, 0, nullptr, 0);
  Xy_SetGeometry(inner, 4, 5, 10, 10, 0);
  Xy_SetGeometry(leaf, 1, 2, 3, 3, 0);
  int32_t x, y;
  EXPECT_EQ(Xy_WindowedAncestorAndRelativePosition(leaf, XYWINDOW_X, &x, &y), box);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
  Xy_SetSensitive(box, 0);
  EXPECT_EQ(box->Sensitive, 0);
  EXPECT_EQ(inner->AncestorSensitive, 0);
  EXPECT_EQ(leaf->AncestorSensitive, 0);
  Xy_SetSensitive(box, 1);
  EXPECT_EQ(leaf->AncestorSensitive, 1);
}

TEST_F(Geometry, OneChangeManagedPerParent)
{
  XyWidget *a = Box("a", &BadClass.Core), *b = Box("b", &BadClass.Core);
  XyWidget *a1 = Add("a1", &LeafClass, a), *a2 = Add("a2", &LeafClass, a);
  XyWidget *b1 = Add("b1", &LeafClass, b);
  XyChangeManageItem items[] = {{a1, 1}, {b1, 1}, {a2, 1}};
  Printed([&] { XyWidgets_ChangeManage(items, 3); });
  EXPECT_EQ(changeManaged, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(a1->Managed && a2->Managed && b1->Managed);
  changeManaged.clear();
  Printed([&] { XyWidgets_ChangeManage(items, 3); });  // nothing changes
  EXPECT_TRUE(changeManaged.empty());

  // Managed children of a realised parent: one call for the group, none
  // for children already managed.
  XyWidget *a3 = Add("a3", &LeafClass, a), *a4 = Add("a4", &LeafClass, a);
  XyWidget *group[] = {a3, a4, a1};
  XyWidgets_Manage(group, 3);
  EXPECT_EQ(changeManaged, (std::vector<std::string>{"a"}));
  XyWidgets_Manage(group, 3);
  EXPECT_EQ(changeManaged.size(), 1u);
}

TEST_F(Geometry, UnmanageStopsAtANullEntry)
{
  XyWidget *box = Box("box", &BadClass.Core);
  XyWidget *a = Add("a", &LeafClass, box), *b = Add("b", &LeafClass, box);
  a->Managed = b->Managed = 1;
  XyWidget *list[] = {a, nullptr, b};
  std::string out = Printed([&] { XyWidgets_Unmanage(list, 3); });
  EXPECT_NE(out.find("NULL child passed to XyWidgets_Unmanage"), std::string::npos);
  EXPECT_EQ(a->Managed, 0);
  EXPECT_EQ(b->Managed, 1);
  EXPECT_TRUE(changeManaged.empty());
  XyWidget *first[] = {nullptr, b};
  out = Printed([&] { XyWidgets_Unmanage(first, 2); });
  EXPECT_NE(out.find("NULL child found in argument list to unmanage"), std::string::npos);
  EXPECT_EQ(b->Managed, 1);
  Printed([&] { XyWidget_Unmanage(b); });
  EXPECT_EQ(changeManaged, (std::vector<std::string>{"box"}));
}
