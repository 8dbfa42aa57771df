/*
 * Builds widget trees whose class slots leave a trace, so that a test can compare what the toolkit
 * did with an expected list. The slots of Leaf, Form and Root append to two global vectors, which
 * ToolkitTest::SetUp empties before it makes the root, so each such test starts with a clean log.
 * ToolkitTest works on a zeroed application record of its own, while AppTest lets XyApp_New make
 * one and hangs a display on it.
 */
#include "toolkit/Fixtures.h"

#include <stdio.h>
#include <stdlib.h>

#include "ycore/List.h"
#include "ycore/Result.h"

namespace xytest {

std::vector<std::string> calls;
std::vector<XyWidgetGeometry> requests;

std::string Name(XyWidget *widget)
{
  return widget && widget->Object.Name ? widget->Object.Name : "";
}

std::string Printed(const std::function<void()> &run)
{
  // Flushing first keeps text buffered before the call out of the capture; flushing after run()
  // gets its last buffered text into it.
  fflush(stdout);
  testing::internal::CaptureStdout();
  run();
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

void InitClass(XyWidgetClassRec *cls)
{
  _XyObjectClass_Init(cls);
  // Depth is the number of superclasses, so a class without one has depth 0 and PlainLeafClass
  // lies one deeper than LeafClass.
  uint8_t depth = 0;
  for (XyWidgetClassRec *c = cls->SuperClass; c; c = c->SuperClass)
    depth++;
  for (XyWidgetClassRec *c = cls; c; c = c->SuperClass, depth--) {
    // The step that lowers depth is in the loop header, so it also runs for a class skipped here
    // and the ancestors above still get the right depth.
    if (c->ClassFlags & XYCLASS_REGISTERED)
      continue;
    ASSERT_EQ(YLst_PointerAddAChk((void ***)&_Xy_Classes, &_Xy_Classes_Count,
                                  &_Xy_Classes_CountAllocated, 16, c), YRES_DONE);
    // Set only after the class is in the list, because a failed assertion returns early; the flag
    // then keeps the class from being listed twice.
    c->ClassFlags |= XYCLASS_REGISTERED;
    c->Depth = depth;
  }
}

static void _LeafInit(XyWidget *request, XyWidget *widget, XyArg *, uint32_t)
{
  calls.push_back("Leaf.Init " + Name(widget));
  ((Leaf *)widget)->SeenValue = ((Leaf *)request)->Value;
}

static void _LeafFree(XyWidget *widget)
{
  calls.push_back("Leaf.Free " + Name(widget));
}

static void _CompositeFree(XyWidget *widget)
{
  calls.push_back("Root.Free " + Name(widget));
}

// The wide defaults have a different value in each byte, so a test can tell which bytes reached
// the fields of 3, 5, 6 and 7 bytes.
static XyResource _LeafResources[] = {
  XY_RESOURCE(Value, Value, Int, Leaf, Value, Immediate, 7),
  XY_RESOURCE(ActivateCallback, Callback, Callback, Leaf, Activate, Immediate, 0),
  XY_RESOURCE(ArmCallback, Callback, Callback, Leaf, Arm, Immediate, 0),
  XY_RESOURCE(Rows, Count, Int, Leaf, Three, Immediate, 0x0102030405060708ull),
  XY_RESOURCE(Columns, Count, Int, Leaf, Five, Immediate, 0x0102030405060708ull),
  XY_RESOURCE(Spacing, Spacing, Int, Leaf, Six, Immediate, 0x0102030405060708ull),
  XY_RESOURCE(Depth, Depth, Int, Leaf, Seven, Immediate, 0x0102030405060708ull),
  XY_RESOURCE(String, String, String, Leaf, Text, Immediate, "default text"),
};

XyWidgetClassRec LeafClass = {
  .Name = "Leaf",
  .InstanceSize = sizeof(Leaf),
  .SuperClass = XyCoreWidget_class,
  .Init = _LeafInit,
  .Free = _LeafFree,
  .Resources = _LeafResources,
  .NumResources = (int32_t)(sizeof _LeafResources / sizeof _LeafResources[0]),
};

// Must keep the full size of Leaf, since the resources and Init of LeafClass write to its fields.
XyWidgetClassRec PlainLeafClass = {
  .Name = "PlainLeaf",
  .InstanceSize = sizeof(Leaf),
  .SuperClass = &LeafClass,
};

static int _FormGeometryManager(XyWidget *child, XyWidgetGeometry *request, XyWidgetGeometry *)
{
  // Copied before the child changes. Only fields flagged in RequestMode are applied, so a request
  // for width alone leaves X, Y, height and border as they were.
  requests.push_back(*request);
  if (request->RequestMode & XYGEOMETRY_X) child->X = request->X;
  if (request->RequestMode & XYGEOMETRY_Y) child->Y = request->Y;
  if (request->RequestMode & XYGEOMETRY_WIDTH) child->Width = request->Width;
  if (request->RequestMode & XYGEOMETRY_HEIGHT) child->Height = request->Height;
  if (request->RequestMode & XYGEOMETRY_BORDER) child->BorderWidth = request->BorderWidth;
  return XyGeometryYES;
}

static void _FormConstraintInit(XyWidget *, XyWidget *widget, XyArg *, uint32_t)
{
  FormConstraint *c = (FormConstraint *)widget->Constraints;
  // Logs the values as they stand when the slot runs, for example "Form.ConstraintInit a 10x20
  // weight 3" for a child with the default weight.
  calls.push_back("Form.ConstraintInit " + Name(widget) + " " +
                  std::to_string(c->Head.PreferredWidth) + "x" +
                  std::to_string(c->Head.PreferredHeight) + " weight " + std::to_string(c->Weight));
}

static void _FormConstraintFree(XyWidget *widget)
{
  calls.push_back("Form.ConstraintFree " + Name(widget));
}

static XyResource _FormConstraints[] = {
  XY_RESOURCE(Value, Value, Int, FormConstraint, Weight, Immediate, 3),
};

XyConstraintClassRec FormClass = {
  .Core = {
    .Name = "Form",
    .InstanceSize = sizeof(XyConstraintWidget),
    .SuperClass = XyConstraintWidget_class,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .Realize = XyInheritRealize,
  },
  .Composite = {
    .GeometryManager = _FormGeometryManager,
    .ChangeManaged = XyInheritChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(FormConstraint),
    .ConstraintResources = _FormConstraints,
    .NumConstraintResources = 1,
    .ConstraintInit = _FormConstraintInit,
    .ConstraintFree = _FormConstraintFree,
  },
};

XyCompositeClassRec RootClass = {
  .Core = {
    .Name = "Root",
    .InstanceSize = sizeof(XyCompositeWidget),
    .SuperClass = XyCompositeWidget_class,
    .Free = _CompositeFree,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .Realize = XyInheritRealize,
  },
  .Composite = {
    .GeometryManager = XyInheritGeometryManager,
    .ChangeManaged = XyInheritChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
};

void ToolkitTest::SetUp()
{
  calls.clear();
  requests.clear();
  root = XyAppShell_New(&app, "root", "Root", &RootClass.Core, nullptr, nullptr, 0);
  ASSERT_NE(root, nullptr);
}

void ToolkitTest::TearDown()
{
  XyWidget_Free(root);
  // The record is a member of the test, so only the list it points to is freed, and only after the
  // root is gone.
  free(app.DestroyList);
}

XyTypeConverter *ConverterFor(XyApp *app, const char *from, const char *to)
{
  auto *table = (XyConverterTable)app->ConverterTable;
  uint32_t f = (uint32_t)_XyStringToQuark(from), t = (uint32_t)_XyStringToQuark(to);
  // The bucket formula has to agree with the one that fills the table. From 200 to 100 gives 500 &
  // 0xFF = 244, and so does from 72 to 100, hence the check of both quarks along the chain.
  for (XyTypeConverter *c = table[(t + 2 * f) & 0xFF]; c; c = c->Next)
    if (c->From == f && c->To == t)
      return c;
  return nullptr;
}

void AppTest::SetUp()
{
  app = XyApp_New("test");
  ASSERT_NE(app, nullptr);
  display = XyDisplay_New();
  ASSERT_NE(display, nullptr);
  display->App = app;
  ASSERT_EQ(YLst_PointerAdd((void ***)&app->Displays, &app->Displays_Count, display), 0);
}

void AppTest::TearDown()
{
  XyApp_Free(app);
}

XyWidget *ToolkitTest::Add(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                           std::vector<XyArg> args)
{
  // Without a parent the widget goes under root. The arguments live in this call's own vector, so
  // their array is valid only until it returns.
  return XyWidget_New(name, cls, parent ? parent : root, args.data(), (uint32_t)args.size());
}

} // namespace xytest
