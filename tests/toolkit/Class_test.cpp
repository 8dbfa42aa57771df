/*
 * Checks how widget classes are initialised, registered, inherited from and freed, and how a
 * widget's class and place among its siblings are asked for. Class records are static and keep
 * their state from test to test, so tests that need an untouched class use records of their own.
 * Some tests initialise a class directly with InitClass; the XyClassTree tests do it by creating
 * the first widget, which brings in the whole superclass chain.
 */
#include <gtest/gtest.h>

#include "toolkit/Fixtures.h"

using namespace xytest;

namespace class_test {

// A chain that no other test instantiates: Core <- A <- B <- C.
XyWidgetClassRec ChainA = {.Name = "ChainA", .InstanceSize = sizeof(XyWidget),
                           .SuperClass = XyCoreWidget_class};
XyWidgetClassRec ChainB = {.Name = "ChainB", .InstanceSize = sizeof(XyWidget),
                           .SuperClass = &ChainA};
XyWidgetClassRec ChainC = {.Name = "ChainC", .InstanceSize = sizeof(XyWidget),
                           .SuperClass = &ChainB};

// Does nothing; only its address matters, to recognise the slot that Inheriting takes over.
void Resize(XyWidget *)
{
}

// Resize and QueryGeometry inherited: the first from a superclass that has
// one, the second from one that has none.
XyWidgetClassRec Sized = {.Name = "Sized", .InstanceSize = sizeof(XyWidget),
                          .SuperClass = XyCoreWidget_class, .Resize = Resize};
XyWidgetClassRec Inheriting = {.Name = "Inheriting", .InstanceSize = sizeof(XyWidget),
                               .SuperClass = &Sized, .Resize = XyInheritResize,
                               .QueryGeometry = XyInheritQueryGeometry};

// A root class of its own, without resources, that builds its callback
// index as every class does.
XyWidgetClassRec Bare = {.Name = "Bare", .InstanceSize = sizeof(XyWidget),
                         .ClassPartInit = XyObject_class->ClassPartInit};

// Freed at exit while another class keeps a widget.
XyWidgetClassRec Gone = {.Name = "Gone", .InstanceSize = sizeof(Leaf), .SuperClass = &LeafClass};
XyWidgetClassRec Kept = {.Name = "Kept", .InstanceSize = sizeof(Leaf), .SuperClass = &LeafClass};

// Position of the class in the process-wide table, or -1 when it is not there. Comparing two
// positions tells which class was registered first.
int64_t Registered(XyWidgetClassRec *cls)
{
  for (int64_t i = 0; i < _Xy_Classes_Count; i++)
    if (_Xy_Classes[i] == cls)
      return i;
  return -1;
}

} // namespace class_test

using namespace class_test;

TEST(XyClass, KindBits)
{
  struct Case { XyWidgetClassRec *cls; uint16_t kind; };
  // Each basic level adds one bit to those of its superclass: object 0x01, rectangle 0x03, core
  // 0x07, composite 0x0F, constraint 0x1F. Manager and primitive add none, so they show the value
  // of the level they build on. Bare has no superclass and still gets the object bit.
  const Case cases[] = {
    {XyObject_class, 0x01}, {XyRectObj_class, 0x03}, {XyCoreWidget_class, 0x07},
    {XyCompositeWidget_class, 0x0F}, {XyConstraintWidget_class, 0x1F},
    {XyManagerWidget_class, 0x1F}, {XyPrimitiveWidget_class, 0x07}, {&LeafClass, 0x07},
    {&FormClass.Core, 0x1F}, {&Bare, 0x01},
  };
  for (const Case &c : cases) {
    InitClass(c.cls);
    EXPECT_EQ(c.cls->Kind, c.kind) << c.cls->Name;
  }
  EXPECT_EQ(XyWidget_class, XyCoreWidget_class);
  EXPECT_TRUE(_Y_IsSubClass((YClass *)XyManagerWidget_class, (YClass *)XyConstraintWidget_class));
  EXPECT_FALSE(_Y_IsSubClass((YClass *)XyPrimitiveWidget_class, (YClass *)XyCompositeWidget_class));
}

TEST(XyClass, CallbackIndexOwnEntriesFirst)
{
  InitClass(&LeafClass);
  XyCallbackIndex *index = LeafClass.CallbackIndex;
  // Two callback resources of Leaf itself come first, then the inherited destroy callback.
  ASSERT_EQ(index->Count, 3);
  EXPECT_EQ(index->Resources[0]->Name, XyN(ActivateCallback));
  EXPECT_EQ(index->Resources[1]->Name, XyN(ArmCallback));
  EXPECT_EQ(index->Resources[2]->Name, XyN(DestroyCallback));
  InitClass(&Bare);
  ASSERT_NE(Bare.CallbackIndex, nullptr);
  // A class without resources still gets an index, with a count of 0, so code that reads it need
  // not test for null.
  EXPECT_EQ(Bare.CallbackIndex->Count, 0);
}

TEST(XyClass, SentinelsTakeTheSuperclassSlot)
{
  InitClass(&Inheriting);
  EXPECT_EQ(Inheriting.Resize, &Resize);
  // No superclass supplies this slot, so the sentinel gives way to null and does not stay behind
  // as a callable function.
  EXPECT_EQ(Inheriting.QueryGeometry, nullptr);
  // A sentinel that is called reports and answers per slot.
  std::string printed = Printed([] { EXPECT_EQ(XyInheritQueryGeometry(nullptr, nullptr, nullptr), 1); });
  EXPECT_NE(printed.find("XyInheritQueryGeometry() "), std::string::npos);
  EXPECT_NE(printed.find("Unresolved inheritance"), std::string::npos);
  EXPECT_EQ(XyInheritAcceptFocus(nullptr, 0), 0);
  EXPECT_EQ(XyInheritGeometryManager(nullptr, nullptr, nullptr), 1);
}

class XyClassTree : public ToolkitTest {};

TEST_F(XyClassTree, FirstWidgetRegistersTheChainRootFirst)
{
  // Kind 0 marks a class that has not been initialised, so this holds only as long as nothing else
  // has created a widget of the chain.
  ASSERT_EQ(ChainB.Kind, 0);
  XyWidget *w = Add("c", &ChainC);
  EXPECT_EQ(ChainB.Kind, 0x07);
  struct Case { XyWidgetClassRec *cls; uint8_t depth; };
  // Depth counts the steps from the root class, which has 0.
  const Case cases[] = {{XyObject_class, 0}, {XyRectObj_class, 1}, {XyCoreWidget_class, 2},
                        {&ChainA, 3}, {&ChainB, 4}, {&ChainC, 5}};
  for (const Case &c : cases) {
    EXPECT_TRUE(c.cls->ClassFlags & XYCLASS_REGISTERED) << c.cls->Name;
    EXPECT_EQ(c.cls->Depth, c.depth) << c.cls->Name;
  }
  // A superclass is entered before its subclasses and so has the lower index.
  EXPECT_LT(Registered(&ChainA), Registered(&ChainB));
  EXPECT_LT(Registered(&ChainB), Registered(&ChainC));
  EXPECT_EQ(ChainC.LiveInstances, 1);
  // A widget counts as a live instance of its superclasses too, so ChainA has one although no
  // widget was made from it directly.
  EXPECT_EQ(ChainA.LiveInstances, 1);
  XyWidget_Free(w);
  EXPECT_EQ(ChainA.LiveInstances, 0);
}

// Class parts of a class that still has a widget stay until that widget is
// gone: its Free reads the callback index.
TEST_F(XyClassTree, ClassPartsFreedOnlyWithoutInstances)
{
  XyWidget *gone = Add("gone", &Gone);
  XyWidget *kept = Add("kept", &Kept);
  XyWidget_Free(gone);
  // Gives kept a callback block, so that freeing the widget later has something to find through
  // the class's callback index.
  XyAddCallback(kept, XyN(ActivateCallback), [](XyWidget *, void *, void *) {}, nullptr);
  _XyClassesFree();
  // Gone has no widget left and falls back to the uninitialised state; Kept stays whole because of
  // its one widget.
  EXPECT_EQ(Gone.Kind, 0);
  EXPECT_EQ(Kept.Kind, 0x07);
  ASSERT_NE(Kept.CallbackIndex, nullptr);
  EXPECT_EQ(Kept.CallbackIndex->Count, 3);
  XyWidget_Free(kept);
  // A freed class initialises again with its own resources.
  XyArg args[] = {{XyN(Value), 9}};
  // The argument sets Value, while Text has to come from the resource default, which shows that
  // the resources were compiled again after the free.
  Leaf *again = (Leaf *)XyWidget_New("again", &Gone, root, args, 1);
  EXPECT_EQ(Gone.Kind, 0x07);
  EXPECT_EQ(again->Value, 9);
  EXPECT_EQ(again->Text, std::string("default text"));
}

TEST_F(XyClassTree, GetIndex)
{
  XyWidget *a = Add("a", &LeafClass), *b = Add("b", &LeafClass), *c = Add("c", &LeafClass);
  EXPECT_EQ(XyWidget_GetIndex(a), 0);
  EXPECT_EQ(XyWidget_GetIndex(b), 1);
  EXPECT_EQ(XyWidget_GetIndex(c), 2);
  XyWidget *popup = XyPopupShell_New("p", &LeafClass, c, nullptr, 0);
  EXPECT_EQ(XyWidget_GetIndex(popup), 0);  // a Leaf parent is not composite
  EXPECT_EQ(XyWidget_GetIndex(root), 0);
  XyWidget *d = Add("d", &LeafClass);
  // Taken out of the parent's list, the widget still exists but has no index, hence -1.
  _WCompositeDeleteChild(d);
  EXPECT_EQ(XyWidget_GetIndex(d), -1);
  // d was created after a, b and c; inserting it at position 0 puts it ahead of them.
  _WCompositeInsertChild(d, 0);
  EXPECT_EQ(XyWidget_GetIndex(d), 0);
}

TEST_F(XyClassTree, Predicates)
{
  XyWidget *leaf = Add("leaf", &LeafClass);
  XyWidget *form = Add("form", &FormClass.Core);
  // The last row passes a null widget, which has to give 0.
  struct Case { int (*test)(XyWidget *); XyWidget *w; int expected; };
  const Case cases[] = {
    {XyIsRectObj, leaf, 1}, {XyIsWidget, leaf, 1}, {XyIsComposite, leaf, 0},
    {XyIsComposite, form, 1}, {XyIsConstraint, form, 1}, {XyIsConstraint, root, 0},
    {XyIsShell, root, 0}, {XyIsWMShell, form, 0}, {XyIsTopLevelShell, form, 0},
    {XyIsWidget, nullptr, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.test(c.w), c.expected) << Name(c.w);
  EXPECT_TRUE(_XyIsSubclassOf(form, XyConstraintWidget_class, nullptr, XYCLASS_COMPOSITE));
  // The third argument is now the form's own class, and the answer turns to no although the form
  // is still a constraint widget.
  EXPECT_FALSE(_XyIsSubclassOf(form, XyConstraintWidget_class, &FormClass.Core, XYCLASS_COMPOSITE));
  // Core is a superclass of Leaf, but the composite flag asked for is not among the leaf's kinds.
  EXPECT_FALSE(_XyIsSubclassOf(leaf, XyCoreWidget_class, nullptr, XYCLASS_COMPOSITE));
}
