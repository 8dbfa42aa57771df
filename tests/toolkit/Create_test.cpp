/*
 * Builds small widget trees under the fixture's root, frees them again, and checks where the
 * widgets are placed, what creation fills in and in which order things are destroyed. The classes
 * from the fixture and LogDestroy write into one shared log, calls, so initialization, destroy
 * callbacks and Free slots can be compared as a single sequence. Tests clear that log after
 * building a tree when only the destruction matters. Freeing has two phases: destroy callbacks and
 * Free slots run at once outside event dispatch, while inside it the widget is queued. The tests
 * play the dispatcher by setting app.DispatchLevel and calling _XyDoPhase2Destroy.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "toolkit/Fixtures.h"

using namespace xytest;

namespace create_test {

void LogDestroy(XyWidget *widget, void *, void *)
{
  calls.push_back("destroy " + Name(widget));
}

// A callback list ends with a null entry. The same list is passed to several widgets as their
// DestroyCallback argument, and the logged name tells them apart.
XyCallbackRec destroyLog[] = {{LogDestroy, nullptr}, {nullptr, nullptr}};

// Lists the children in slot order, which is what the position tests compare. The parent must be a
// composite widget, because the cast isn't checked. Popups don't appear here, since they are kept
// in a separate list.
std::vector<std::string> Children(XyWidget *parent)
{
  std::vector<std::string> names;
  XyCompositePart *c = &((XyCompositeWidget *)parent)->Composite;
  for (int64_t i = 0; i < c->NumChildren; i++)
    names.push_back(Name(c->Children[i]));
  return names;
}

// A class larger than the stack copies of creation and SetValues.
struct Big {
  // Has to come first: a widget pointer is cast to Big and back, which works only when both start
  // at the same address.
  XyWidget Core;
  char Pad[1500];
  int32_t Value;
};
XyResource bigResources[] = {XY_RESOURCE(Value, Value, Int, Big, Value, Immediate, 5)};
XyWidgetClassRec BigClass = {.Name = "Big", .InstanceSize = sizeof(Big),
                             .SuperClass = XyCoreWidget_class, .Resources = bigResources,
                             .NumResources = 1};

} // namespace create_test

using namespace create_test;

class XyCreate : public ToolkitTest {};

// The list grows as a, b, then first a b. Position 99 is past the end and appends, giving first a
// b last. "after b" goes in behind b, and "no sibling" names root, which isn't among its own
// children, so it lands at the end.
TEST_F(XyCreate, Positions)
{
  Add("a", &LeafClass);
  Add("b", &LeafClass);
  XyWidget_NewInsert("first", &LeafClass, root, 0, nullptr, 0);
  XyWidget_NewInsert("last", &LeafClass, root, 99, nullptr, 0);
  // Index 2 is b only because "first" was inserted before a and b. This line depends on the order
  // of the calls above it.
  XyWidget *b = ((XyCompositeWidget *)root)->Composite.Children[2];
  XyWidget_NewInsertAfter("after b", &LeafClass, root, b, nullptr, 0);
  XyWidget_NewInsertAfter("no sibling", &LeafClass, root, root, nullptr, 0);
  EXPECT_EQ(Children(root), (std::vector<std::string>{"first", "a", "b", "after b", "last",
                                                       "no sibling"}));
}

TEST_F(XyCreate, WindowTypes)
{
  // The type is a set of bits, as the values in this test show: a windowless widget has 1, one
  // with a window has 1 + 2 = 3, and a shell adds 0x10 for X11 or 0x20 for OpenGL.
  EXPECT_EQ(root->WindowType, 0x13);
  ASSERT_NE(root->WindowRecord, nullptr);
  EXPECT_EQ(root->GLRecord, nullptr);
  XyWidget *leaf = Add("leaf", &LeafClass);
  EXPECT_EQ(leaf->WindowType, 3);
  EXPECT_NE(leaf->WindowRecord, nullptr);  // the parent has one
  XyWidget *windowless = XyWidget_WindowlessNew("w", &LeafClass, root, nullptr, 0);
  EXPECT_EQ(windowless->WindowType, 1);

  // The API tag is an address: the same letters elsewhere are no tag.
  char glText[] = "API_OpenGL";
  struct Case { const char *api; uint16_t type; bool window, gl; };
  const Case cases[] = {{YpAPI_X11, 0x13, true, false},
                        {YpAPI_OpenGL, 0x23, false, true},
                        {glText, 0x03, false, false}};
  for (const Case &c : cases) {
    XyArg args[] = {{XyN(GraphicsAPI), (uint64_t)c.api}};
    XyWidget *shell = XyAppShell_New(&app, "shell", "Shell", &RootClass.Core, nullptr, args, 1);
    EXPECT_EQ(shell->WindowType, c.type) << c.api;
    EXPECT_EQ(shell->WindowRecord != nullptr, c.window) << c.api;
    EXPECT_EQ(shell->GLRecord != nullptr, c.gl) << c.api;
    // The child isn't told which API to use. Whether it gets a GL record follows from its parent
    // shell.
    XyWidget *child = Add("child", &LeafClass, shell);
    EXPECT_EQ(child->GLRecord != nullptr, c.gl);
    XyWidget_Free(shell);
  }
}

TEST_F(XyCreate, InitRootFirstWithTheRequestCopy)
{
  XyArg args[] = {{XyN(Value), 11}, {XyN(SizeX), 40}};
  Leaf *w = (Leaf *)Add("w", &PlainLeafClass, nullptr, {args[0], args[1]});
  EXPECT_EQ(w->SeenValue, 11);
  EXPECT_EQ(w->Core.RequestedWidth, 40u);
  // Only SizeX was passed, so the requested height stays 0 while the width is kept both as
  // requested and as preferred.
  EXPECT_EQ(w->Core.RequestedHeight, 0u);
  EXPECT_EQ(w->Core.PreferredWidth, 40u);
  EXPECT_EQ(w->Core.Self, &w->Core);
  EXPECT_EQ(w->Core.App, &app);
  EXPECT_EQ(w->Core.Visible, 1);
  // Both bits must be set. Comparing with the mask, and not just with nonzero, catches the case
  // where one is missing.
  EXPECT_EQ(w->Core.CoreFlags & 0x0C, 0x0C);
  EXPECT_EQ(w->Core.Managed, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"Leaf.Init w"});
}

TEST_F(XyCreate, CornerRadii)
{
  // The general radius fills the corners that weren't named. The explicit 0 must survive this, so
  // a zero corner can't be taken to mean "not given".
  XyArg args[] = {{XyN(CornerRadius), 6}, {XyN(CornerTopLeftRadius), 0}};
  XyWidget *w = XyWidget_New("w", &LeafClass, root, args, 2);
  EXPECT_EQ(w->CornerTopLeftRadius, 0);
  EXPECT_EQ(w->CornerTopRightRadius, 6);
  EXPECT_EQ(w->CornerBottomLeftRadius, 6);
  EXPECT_EQ(w->CornerBottomRightRadius, 6);
}

TEST_F(XyCreate, ConstraintRecordBehindTheInstance)
{
  XyWidget *form = Add("form", &FormClass.Core);
  XyArg args[] = {{XyN(SizeX), 5}, {XyN(SizeY), 6}, {XyN(Value), 9}};
  XyWidget *child = XyWidget_New("child", &LeafClass, form, args, 3);
  // The constraint record shares the child's allocation and starts right after the instance, so
  // its address depends on the child's class size. It must not be freed on its own.
  EXPECT_EQ(child->Constraints, (char *)child + sizeof(Leaf));
  FormConstraint *c = (FormConstraint *)child->Constraints;
  // One argument list serves both the widget and its constraint record: Value reaches Weight here,
  // and the sizes reach the record's preferred size. The child without arguments gets the default
  // weight of 3.
  EXPECT_EQ(c->Weight, 9);
  EXPECT_EQ(c->Head.PreferredWidth, 5);
  EXPECT_EQ(c->Head.PreferredHeight, 6);
  XyWidget *plain = Add("plain", &LeafClass, form);
  EXPECT_EQ(((FormConstraint *)plain->Constraints)->Weight, 3);
  // Root has no constraint record to give, so the pointer is null. Code that reads Constraints has
  // to know the parent's class.
  EXPECT_EQ(Add("outside", &LeafClass)->Constraints, nullptr);
  XyWidget_Free(child);
  // The constraint part is initialized after the widget and freed before it, so the parent's
  // ConstraintFree still sees a complete child.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "Leaf.Init child", "Form.ConstraintInit child 5x6 weight 9",
                       "Leaf.Init plain", "Form.ConstraintInit plain 0x0 weight 3",
                       "Leaf.Init outside", "Form.ConstraintFree child", "Leaf.Free child"}));
}

TEST_F(XyCreate, BigInstances)
{
  XyArg args[] = {{XyN(Value), 12}};
  Big *big = (Big *)XyWidget_New("big", &BigClass, root, args, 1);
  EXPECT_EQ(big->Value, 12);
  XyArg set[] = {{XyN(Value), 13}};
  // SetValues also works on copies of the instance, so the large size has to be handled a second
  // time here, apart from creation.
  Xy_SetValues(&big->Core, set, 1);
  EXPECT_EQ(big->Value, 13);
}

TEST_F(XyCreate, MissingParentOrClass)
{
  // The starting value isn't null, so the first check passes only if the constructor really
  // returned null.
  XyWidget *w = (XyWidget *)1;
  std::string printed = Printed([&] { w = XyWidget_New("orphan", &LeafClass, nullptr, nullptr, 0); });
  EXPECT_EQ(w, nullptr);
  EXPECT_NE(printed.find("XyWidget_New \"orphan\" requires non-NULL parent"), std::string::npos);
  printed = Printed([&] { w = XyWidget_New("classless", nullptr, root, nullptr, 0); });
  EXPECT_EQ(w, nullptr);
  EXPECT_NE(printed.find("XyWidget_New \"classless\" requires non-NULL XyWidgetClass*"),
            std::string::npos);
  printed = Printed([&] { w = XyAppShell_New(&app, "s", "S", nullptr, nullptr, nullptr, 0); });
  EXPECT_EQ(w, nullptr);
  EXPECT_NE(printed.find("Requires a non-NULL Widget class"), std::string::npos);
  printed = Printed([&] { w = XyPopupShell_New("p", nullptr, root, nullptr, 0); });
  EXPECT_EQ(w, nullptr);
  EXPECT_NE(printed.find("XyPopupShell_New requires non-NULL widget class"), std::string::npos);
  // None of the refused calls left a half-made child in the root's list.
  EXPECT_EQ(((XyCompositeWidget *)root)->Composite.NumChildren, 0);
}

TEST_F(XyCreate, DestroyCallbacksChildrenFirstThenFreeSlots)
{
  XyArg args[] = {{XyN(DestroyCallback), (uint64_t)destroyLog}};
  XyWidget *form = XyWidget_New("form", &RootClass.Core, root, args, 1);
  XyWidget_New("a", &LeafClass, form, args, 1);
  XyWidget *b = XyWidget_New("b", &LeafClass, form, args, 1);
  XyPopupShell_New("popup", &LeafClass, b, args, 1);
  // Drops the Init entries, so the log below holds only what freeing does.
  calls.clear();
  XyWidget_Free(form);
  // The whole tree gets its destroy callbacks before the first Free slot runs, so a callback can
  // still read any widget of the tree. Both passes go children first, and a popup counts as a
  // child: popup comes before b, its parent, and form comes last.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "destroy a", "destroy popup", "destroy b", "destroy form", "Leaf.Free a",
                       "Leaf.Free popup", "Leaf.Free b", "Root.Free form"}));
  EXPECT_TRUE(Children(root).empty());
}

// During event dispatch a freed widget stays, marked, until the dispatch of
// that level returns.
TEST_F(XyCreate, PhaseTwoWaitsForTheDispatch)
{
  XyArg args[] = {{XyN(DestroyCallback), (uint64_t)destroyLog}};
  XyWidget *w = XyWidget_New("w", &LeafClass, root, args, 1);
  calls.clear();
  // Stands for being inside an event handler. From here a free only marks the widget and puts it
  // in the queue.
  app.DispatchLevel = 1;
  XyWidget_Free(w);
  // Freeing a widget that is already marked has no effect. A second entry would destroy it twice,
  // and DestroyCount shows that there is just one.
  XyWidget_Free(w);
  EXPECT_TRUE(w->Object.Flags & YOBJECT_DESTROYING);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(app.DestroyCount, 1);
  // A child made under it starts out marked.
  XyWidget *popup = XyPopupShell_New("late", &LeafClass, w, nullptr, 0);
  EXPECT_TRUE(popup->Object.Flags & YOBJECT_DESTROYING);
  calls.clear();
  app.DispatchLevel = 2;
  // The return value is the number of entries still queued. The entry was made at level 1, so the
  // end of level 2 leaves it and returns 1.
  EXPECT_EQ(_XyDoPhase2Destroy(&app, 2), 1);  // an outer level's entry stays
  EXPECT_TRUE(calls.empty());
  app.DispatchLevel = 1;
  EXPECT_EQ(_XyDoPhase2Destroy(&app, 1), 0);
  app.DispatchLevel = 0;
  // The late popup had no destroy callback, so it appears only with its Free entry, ahead of its
  // parent's.
  EXPECT_EQ(calls, (std::vector<std::string>{"destroy w", "Leaf.Free late", "Leaf.Free w"}));
}

// A parent freed in a nested dispatch after a child was freed in the outer
// one goes with the outer level, after the child.
TEST_F(XyCreate, ParentJoinsTheLevelOfAQueuedDescendant)
{
  // Freeing the parent at level 2 would also free the child, which still has an entry at level 1.
  // That entry would then point at freed memory, so the parent is queued at level 1 as well,
  // behind the child.
  XyWidget *parent = Add("parent", &RootClass.Core);
  XyWidget *child = Add("child", &LeafClass, parent);
  calls.clear();
  app.DispatchLevel = 1;
  XyWidget_Free(child);
  app.DispatchLevel = 2;
  XyWidget_Free(parent);
  ASSERT_EQ(app.DestroyCount, 2);
  EXPECT_EQ(app.DestroyList[1].DispatchLevel, 1);
  // Nothing is due at level 2 although the parent was freed there, so both entries remain.
  EXPECT_EQ(_XyDoPhase2Destroy(&app, 2), 2);
  app.DispatchLevel = 1;
  EXPECT_EQ(_XyDoPhase2Destroy(&app, 1), 0);
  app.DispatchLevel = 0;
  EXPECT_EQ(calls, (std::vector<std::string>{"Leaf.Free child", "Root.Free parent"}));
  EXPECT_TRUE(Children(root).empty());
}

// Freeing a child from the parent's destroy callback: the child goes
// within the parent's phase two, before the parent's Free slot.
TEST_F(XyCreate, FreeingAChildFromTheParentsCallback)
{
  XyWidget *form = Add("form", &RootClass.Core);
  XyWidget *child = Add("child", &LeafClass, form);
  // The callback frees the child while its parent is already being destroyed. The child must then
  // be freed exactly once, although it is also in the parent's list of children, and the single
  // "Leaf.Free child" entry shows this.
  XyAddCallback(form, XyN(DestroyCallback),
                [](XyWidget *w, void *closure, void *) {
                  calls.push_back("destroy " + Name(w));
                  XyWidget_Free((XyWidget *)closure);
                },
                child);
  calls.clear();
  XyWidget_Free(form);
  EXPECT_EQ(calls, (std::vector<std::string>{"destroy form", "Leaf.Free child", "Root.Free form"}));
}

TEST_F(XyCreate, PopupShellsLiveInThePopupList)
{
  XyWidget *leaf = Add("leaf", &LeafClass);
  XyWidget *p1 = XyPopupShell_New("p1", &LeafClass, leaf, nullptr, 0);
  XyWidget *p2 = XyPopupShell_New("p2", &LeafClass, leaf, nullptr, 0);
  // A leaf can own popups although it takes no ordinary children. They stay out of the root's
  // child list, and freeing p1 moves p2 down to index 0, so indexes into Popups don't stay valid
  // across a free.
  ASSERT_EQ(leaf->NumPopups, 2u);
  EXPECT_EQ(leaf->Popups[0], p1);
  EXPECT_EQ(Children(root), std::vector<std::string>{"leaf"});
  XyWidget_Free(p1);
  ASSERT_EQ(leaf->NumPopups, 1u);
  EXPECT_EQ(leaf->Popups[0], p2);
}

TEST_F(XyCreate, LiveInstancesAndUnderflow)
{
  int64_t before = LeafClass.LiveInstances;
  XyWidget *w = Add("w", &LeafClass);
  EXPECT_EQ(LeafClass.LiveInstances, before + 1);
  // Forces the count below what is really alive, so the free would take it under zero. It must
  // print a warning and leave the count at 0.
  LeafClass.LiveInstances = 0;
  std::string printed = Printed([&] { XyWidget_Free(w); });
  EXPECT_NE(printed.find("_Phase2FreeR() Create:"), std::string::npos);
  EXPECT_NE(printed.find("w"), std::string::npos);
  EXPECT_EQ(LeafClass.LiveInstances, 0);
  // The class record is shared by all tests, so the true count is put back. The widget has been
  // freed, which makes that the count from before it was created.
  LeafClass.LiveInstances = before;
}

TEST_F(XyCreate, FreeChildren)
{
  Add("a", &LeafClass);
  Add("b", &LeafClass);
  XyWidget_FreeChildren(root);
  XyCompositePart *c = &((XyCompositeWidget *)root)->Composite;
  EXPECT_EQ(c->NumChildren, 0);
  // The array itself is released and not just emptied, so a pointer to it saved earlier must not
  // be used after this call.
  EXPECT_EQ(c->Children, nullptr);
  EXPECT_EQ(c->NumSlots, 0);
}

TEST_F(XyCreate, ManagedConstructors)
{
  XyWidget *w = XyWidget_ManagedNew("m", &LeafClass, root, nullptr, 0);
  EXPECT_EQ(w->Managed, 1);
  XyWidget *manager = XyWidget_New("manager", XyManagerWidget_class, root, nullptr, 0);
  XyWidget *a = XyWidget_ManagedWindowlessNew("a", XyPrimitiveWidget_class, manager, nullptr, 0);
  XyWidget_New("b", XyPrimitiveWidget_class, manager, nullptr, 0);
  XyManagerPart *m = &((XyManagerWidget *)manager)->Manager;
  // Only a is in the managed list. The plain constructor made b a child of the manager without
  // managing it.
  ASSERT_EQ(m->ManagedChildren_Count, 1);
  EXPECT_EQ(m->ManagedChildren[0], a);
  EXPECT_EQ(a->WindowType, 1);
  XyWidget_Free(a);
  // Freeing a managed child also takes it out of the manager's list, which would otherwise keep a
  // dangling pointer.
  EXPECT_EQ(m->ManagedChildren_Count, 0);
}

TEST_F(XyCreate, VariableLists)
{
  // A nested list ends at the entry without a name. Its values are applied as if they stood in the
  // outer list.
  XyTypedArg nested[] = {{XyN(PositionX), nullptr, 17, 0},
                         {"String", "String", (uint64_t)"typed", 8},
                         {nullptr, nullptr, 0, 0}};
  // Integer values are cast to 64 bits because variable arguments carry no type information, and a
  // plain int might be read at the wrong width. The null pointer at the end closes the list.
  Leaf *w = (Leaf *)XyWidget_NewVa("va", &LeafClass, root, XyN(Value), (uint64_t)21,
                                   XyVaNestedList, nested, XyN(SizeY), (uint64_t)9, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Value, 21);
  EXPECT_EQ(w->Core.X, 17);
  EXPECT_EQ(w->Core.Height, 9u);
  EXPECT_STREQ(w->Text, "typed");
  EXPECT_EQ(w->Core.Managed, 0);
  XyWidget *m = XyWidget_ManagedNewVa("managed", &LeafClass, root, XyN(Value), (uint64_t)2,
                                      nullptr);
  EXPECT_EQ(m->Managed, 1);
  // XyVaTypedArg takes four more arguments: name, type, value and size. The type given is the
  // resource's own, so 33 is stored without a conversion.
  Leaf *popup = (Leaf *)XyPopupShell_NewVa("popup", &LeafClass, m, XyVaTypedArg, "Value", "Int",
                                           (uint64_t)33, 4, nullptr);
  EXPECT_EQ(popup->Value, 33);
  EXPECT_EQ(m->NumPopups, 1u);
  std::string printed = Printed([&] {
    // The value is text while the resource is an Int, so a conversion is tried. It fails in this
    // setup, and the warning names both types and the widget.
    XyWidget_NewVa("x", &LeafClass, root, XyVaTypedArg, "Value", "String", (uint64_t)"4", 2, nullptr);
  });
  EXPECT_NE(printed.find("Type conversion (String to Int) failed for widget 'x'"), std::string::npos);
}
