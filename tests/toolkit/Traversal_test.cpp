// Focus traversal along the primitives' links, indentation of labelled
// widgets and deferred geometry updates, on widget trees without an X
// server. Scales are a small class of the test laid out as the real scale
// record (the real class needs a display); text fields and labels are the
// real ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ycore/Result.h"
#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace traversal_test {

// A scale record with its own text field and title width; it takes a left
// margin.
XyResource _MarginResources[] = {
  XY_RESOURCE(MarginLeft, Value, Int, XyScaleWidget, Manager.MarginLeft, Immediate, 0),
};

// The slots not named here are null or zero. Instances carry no text part, so they take the focus
// as plain primitives and have no selection to set or clear.
XyWidgetClassRec PushClass = {
  .Name = "Button",
  .InstanceSize = sizeof(XyPrimitiveWidget),
  .SuperClass = XyPrimitiveWidget_class,
};

// Stands in for the real scale class, which Traversal::SetUp replaces with it. InstanceSize has to
// cover the whole XyScaleWidget, because the tests read and write Scale.LabelWidth,
// Scale.TextField and Manager.MarginLeft directly. NumResources must follow the length of
// _MarginResources.
XyManagerClassRec ScaleClass = {
  .Core = {
    .Name = "Scale",
    .InstanceSize = sizeof(XyScaleWidget),
    .SuperClass = XyManagerWidget_class,
    .Resources = _MarginResources,
    .NumResources = 1,
    .Resize = XyInheritResize,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = XyInheritQueryGeometry,
    .Redraw = XyInheritRedraw,
    .Realize = XyInheritRealize,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _XyInheritTranslations,
  },
  .Composite = {
    .GeometryManager = XyInheritGeometryManager,
    .ChangeManaged = XyInheritChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyConstraintHead),
  },
};

} // namespace traversal_test

using namespace traversal_test;

namespace traversal_test {

// Every test gets a manager named "panel" as parent and a global XyScaleWidget_class that points
// at ScaleClass. The swap has to be undone after each test, since the pointer is shared by the
// whole program.
class Traversal : public ToolkitTest {
protected:
  XyWidget *panel = nullptr;
  // Read when the fixture is constructed, which comes before SetUp overwrites the global, so it
  // holds the real class.
  XyWidgetClassRec *savedScale = XyScaleWidget_class;
  // Holds one reference per image made by Image(), given back in TearDown.
  std::vector<YpImage *> images;
  void SetUp() override
  {
    ToolkitTest::SetUp();
    // The swap comes before any widget is created, so scales made by a test and the library's idea
    // of the scale class agree from the start.
    XyScaleWidget_class = &ScaleClass.Core;
    panel = Add("panel", XyManagerWidget_class);
  }
  void TearDown() override
  {
    XyScaleWidget_class = savedScale;
    ToolkitTest::TearDown();
    // This runs after the base TearDown, so the test's own reference keeps the images alive for as
    // long as labels may still point at them.
    for (YpImage *image : images)
      _Y_Delete(&image->Header);
  }
  // An image of that width, released after the test.
  YpImage *Image(int64_t width)
  {
    YpImage *image = YpImage_New(width, 10, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    // This count pairs with the _Y_Delete in TearDown; the vector entry below is what makes that
    // call happen.
    image->Header.RefCnt++;
    images.push_back(image);
    return image;
  }
  // A label showing an image of that width alone.
  XyWidget *Label(const char *name, int64_t width)
  {
    // Resource values travel as 64-bit integers, so the image pointer goes through uintptr_t. The
    // count passed to XyWidget_New must equal the number of entries here.
    XyArg args[] = {{XyN(LabelType), XYLABEL_IMAGE},
                    {XyN(LabelImage), (uint64_t)(uintptr_t)Image(width)}};
    return XyWidget_New(name, XyLabelWidget_class, panel, args, 2);
  }
  // Valid for primitives only. A scale is a manager and keeps its margin in Manager.MarginLeft,
  // which the tests read themselves.
  static int32_t MarginLeft(XyWidget *w) { return ((XyPrimitiveWidget *)w)->Primitive.MarginLeft; }
  // A text field of `length` characters with [1, 2] selected when it can be.
  XyWidget *NewField(const char *name, int64_t length)
  {
    XyWidget *f = Add(name, XyTextField_class, panel);
    XyTextField_SetString(f, std::string((size_t)length, 'x').c_str(), 0);
    // The text is set first because the selection refers to its characters. Starting from [1, 2]
    // lets a test tell three states apart: untouched (1, 2), wholly selected (0, length) and
    // cleared (end 0).
    XyTextField_SetSelection(f, 1, 2);
    XyWidget_Manage(f);
    return f;
  }
  static int64_t From(XyWidget *f) { return ((XyTextFieldWidget *)f)->Text.SelectionStart; }
  static int64_t To(XyWidget *f) { return ((XyTextFieldWidget *)f)->Text.SelectionEnd; }
  XyWidget *Managed(const char *name, XyWidgetClassRec *cls)
  {
    XyWidget *w = Add(name, cls, panel);
    XyWidget_Manage(w);
    return w;
  }
  // `from` must be a primitive, since the cast reaches into its Primitive part; `down` may be any
  // widget, a scale included. The other three links stay as they were.
  static void Link(XyWidget *from, XyWidget *down)
  {
    ((XyPrimitiveWidget *)from)->Primitive.TraverseDown = down;
  }
};

TEST_F(Traversal, RingOfTextFields)
{
  XyWidget *a = NewField("a", 4), *b = NewField("b", 0), *c = NewField("c", 9);
  XyWidget *ring[] = {a, b, c};
  // The ring closes on itself: the first field's up link is the last field, and the last one's
  // right link is the first.
  XyTraversal_SetRing(ring, 3);
  auto p = [](XyWidget *w) { return &((XyPrimitiveWidget *)w)->Primitive; };
  EXPECT_EQ(p(a)->TraverseUp, c);
  EXPECT_EQ(p(c)->TraverseRight, a);

  // 'N' follows the right link, here from c round to a. Arriving replaces a's [1, 2] with [0, 4].
  _XyTraverse(c, nullptr, 'N', 0, 0);
  EXPECT_EQ(From(a), 0);
  EXPECT_EQ(To(a), 4) << "the whole text is selected";
  EXPECT_EQ(To(c), 0) << "the field left loses its selection";
  EXPECT_TRUE(Xy_HasFocus(a));
  EXPECT_EQ(a->FocusState, 1);

  // 'U' follows the up link from a back to c, whose nine characters give the selection end of 9.
  _XyTraverse(a, nullptr, 'U', 0, 0);
  EXPECT_TRUE(Xy_HasFocus(c));
  EXPECT_FALSE(Xy_HasFocus(a));
  EXPECT_EQ(a->FocusState, 0);
  EXPECT_EQ(To(c), 9);

  _XyTraverse(c, nullptr, 'X', 0, 0);
  EXPECT_TRUE(Xy_HasFocus(c)) << "an unknown direction does nothing";
}

TEST_F(Traversal, InsensitiveWidgetsAreSkipped)
{
  XyWidget *a = Managed("a", &PushClass), *b = Managed("b", &PushClass),
           *c = Managed("c", &PushClass), *d = Managed("d", &PushClass);
  b->Sensitive = 0;
  // The first step lands on b, which is insensitive, so the walk goes on along b's own down link
  // to c.
  Link(a, b), Link(b, c);
  _XyTraverse(a, nullptr, 'D', 0, 0);
  EXPECT_TRUE(Xy_HasFocus(c));

  // Every other widget insensitive: the last one before the start.
  c->Sensitive = 0;
  // The chain is now a, b, c, a with b and c both insensitive. The walk must stop on coming back
  // to a, or it would never end.
  Link(c, a);
  _XyTraverse(a, nullptr, 'D', 0, 0);
  EXPECT_TRUE(Xy_HasFocus(c));

  // A cycle of insensitive widgets that does not pass the start ends at
  // the widget it would visit again.
  Link(d, b), Link(c, b);
  // From d the links run b, c, b and so on, never back to d, so comparing with the start alone
  // would not end this walk.
  _XyTraverse(d, nullptr, 'D', 0, 0);
  EXPECT_TRUE(Xy_HasFocus(c));
  // AncestorSensitive is not consulted.
  b->Sensitive = 1, b->AncestorSensitive = 0;
  // b is accepted at the first step, as its own Sensitive flag is set again.
  _XyTraverse(d, nullptr, 'D', 0, 0);
  EXPECT_TRUE(Xy_HasFocus(b));
}

TEST_F(Traversal, ScalesHandOverToTheirTextFields)
{
  XyWidget *source = NewField("source", 3), *own = NewField("own", 2);
  auto *scale = (XyScaleWidget *)Managed("scale", &ScaleClass.Core);
  XyWidget *button = Managed("button", &PushClass);
  // The link names the scale, not the field inside it; finding the field is left to the traversal.
  Link(source, &scale->Core);
  _XyTraverse(source, nullptr, 'D', 0, 0);
  EXPECT_TRUE(Xy_HasFocus(&scale->Core)) << "without a text field the scale itself";

  scale->Scale.TextField = own;
  _XyTraverse(source, nullptr, 'D', 0, 0);
  EXPECT_TRUE(Xy_HasFocus(own));
  EXPECT_EQ(To(own), 2);

  // From a text field to a push button: the field's selection is cleared.
  XyTextField_SetSelection(source, 1, 3);
  // This replaces the link to the scale. The button is no text field, yet the selection [1, 3] of
  // the field being left must still go.
  Link(source, button);
  _XyTraverse(source, nullptr, 'D', 0, 0);
  EXPECT_TRUE(Xy_HasFocus(button));
  EXPECT_EQ(To(source), 0);

  // 'N' takes the down link when the right one is empty.
  _XyTraverse(source, nullptr, 'N', 0, 0);
  EXPECT_TRUE(Xy_HasFocus(button));
}

TEST_F(Traversal, IndentationLinesUpTheContents)
{
  // An empty group yields no set, so there is nothing to remove afterwards.
  EXPECT_EQ(XyWidgets_IndentFromLeft(nullptr, 0, 6), nullptr);
  XyWidget *a = Label("a", 40), *c = Label("c", 50);
  auto *b = (XyScaleWidget *)Add("b", &ScaleClass.Core, panel);
  b->Scale.LabelWidth = 60;
  XyWidget *group[] = {a, &b->Core, c};
  // Each margin is the offset 6 plus what the widget's label lacks to the widest one, here b's 60:
  // a gets 6 + 20 = 26, b gets 6 and c gets 6 + 10 = 16.
  XyIndentSet *set = XyWidgets_IndentFromLeft(group, 3, 6);
  ASSERT_TRUE(set);
  EXPECT_EQ(MarginLeft(a), 26);
  EXPECT_EQ(b->Manager.MarginLeft, 6);
  EXPECT_EQ(MarginLeft(c), 16);
  // With 70, a becomes the widest. The margins are recomputed by XyWidgets_IndentUpdate, giving a
  // 6 and b 6 + 10 = 16.
  Xy_SetValuesVa(a, XyN(LabelImage), (uint64_t)(uintptr_t)Image(70), nullptr);
  XyWidgets_IndentUpdate();
  EXPECT_EQ(MarginLeft(a), 6);
  EXPECT_EQ(b->Manager.MarginLeft, 16);
  XyIndentSet_Remove(set);
  // Were the set still live, b's 60 would be the widest again and a would move to 6 + 50 = 56.
  Xy_SetValuesVa(a, XyN(LabelImage), (uint64_t)(uintptr_t)Image(10), nullptr);
  XyWidgets_IndentUpdate();
  EXPECT_EQ(MarginLeft(a), 6) << "a removed set is not applied";

  // A destroyed member leaves its set; re-indenting lines up the others.
  XyWidget *d = Label("d", 30), *e = Label("e", 20);
  XyWidget *pair[] = {d, e};
  XyIndentSet *live = XyWidgets_IndentFromLeft(pair, 2, 4);
  ASSERT_TRUE(live);
  XyWidget_Free(d);
  // The slot is emptied rather than closed up, so code that walks Widgets must expect null
  // entries.
  EXPECT_EQ(live->Widgets[0], nullptr);
  EXPECT_EQ(live->Widgets[1], e);
  // Only e is left to measure, so its margin is the bare offset 4. Had d's width of 30 still
  // counted, it would be 4 + 20 = 24.
  Xy_SetValuesVa(e, XyN(LabelImage), (uint64_t)(uintptr_t)Image(10), nullptr);
  XyWidgets_IndentUpdate();
  EXPECT_EQ(MarginLeft(e), 4);
  XyIndentSet_Remove(live);
}

// A manager whose preferred size and layout are fixed by the test; its
// SetValues slot counts calls.
int setValuesCalls = 0;
// Kept only to be compared with null. The record belongs to the caller of _BoxQuery and may be
// gone once that call returns, so it must not be read through.
XyWidgetGeometry *lastProposed = nullptr;
bool queried = false;

// The answer is 100 x 50 whatever is proposed, so a box of that size shows that the negotiated
// size was applied.
int _BoxQuery(XyWidget *, XyWidgetGeometry *proposed, XyWidgetGeometry *preferred)
{
  queried = true;
  lastProposed = proposed;
  preferred->Width = 100, preferred->Height = 50;
  return XyGeometryYES;
}

// Children side by side, 30 wide; a child named "empty" gets height 0.
void _BoxLayout(XyWidget *box, int32_t, int32_t height)
{
  // Only the constraint records are written here; the children keep their geometry until the
  // update configures them from those records.
  XyManagerPart *m = &((XyManagerWidget *)box)->Manager;
  for (int64_t i = 0; i < m->ManagedChildren_Count; i++) {
    XyWidget *child = m->ManagedChildren[i];
    auto *h = (XyConstraintHead *)child->Constraints;
    // Positions follow the order of management: the third managed child gets X = 30 * 2 = 60.
    h->X = 30 * (int32_t)i, h->Y = 0, h->Width = 30;
    h->Height = strcmp(child->Object.Name, "empty") ? height : 0;
  }
}

uint16_t _BoxSetValues(XyWidget *, XyWidget *, XyWidget *newWidget, XyArg *, uint32_t)
{
  setValuesCalls++;
  // A deliberate disturbance: if the caller did not restore the geometry, the box would stay 999
  // wide.
  newWidget->Width = 999;
  return 0x10;
}

// ConstraintSize gives each child the XyConstraintHead that _BoxLayout writes through, so the two
// must stay in step.
XyManagerClassRec BoxClass = {
  .Core = {
    .Name = "Box",
    .InstanceSize = sizeof(XyManagerWidget),
    .SuperClass = XyManagerWidget_class,
    .SetValues = _BoxSetValues,
    .QueryGeometry = _BoxQuery,
    .Redraw = XyInheritRedraw,
  },
  .Composite = {.GeometryManager = XyInheritGeometryManager,
                .ChangeManaged = XyInheritChangeManaged,
                .InsertChild = XyInheritInsertChild,
                .DeleteChild = XyInheritDeleteChild},
  .Constraint = {.ConstraintSize = sizeof(XyConstraintHead), .Layout = _BoxLayout},
};

// A box without a SetValues slot of its own.
XyManagerClassRec InnerBoxClassRec = {
  .Core = {
    .Name = "InnerBox",
    .InstanceSize = sizeof(XyManagerWidget),
    .SuperClass = &BoxClass.Core,
    .QueryGeometry = _BoxQuery,
    .Redraw = XyInheritRedraw,
  },
  .Composite = BoxClass.Composite,
  .Constraint = BoxClass.Constraint,
};
XyWidgetClassRec &InnerBoxClass = InnerBoxClassRec.Core;

class GeometryUpdate : public ToolkitTest {
protected:
  XyWidget *form = nullptr, *box = nullptr;
  void SetUp() override
  {
    ToolkitTest::SetUp();
    // The counters are globals and keep their values from one test to the next unless reset here.
    setValuesCalls = 0;
    queried = false;
    form = Add("form", &FormClass.Core);
    box = Add("box", &BoxClass.Core, form);
    box->Width = 10, box->Height = 10;
    XyWidget_Manage(box);
    // Creating and managing the box may have recorded requests; a test should see only its own.
    requests.clear();
  }
};

TEST_F(GeometryUpdate, SuspensionDoesNotNest)
{
  XyWidget *inner = Add("inner", &InnerBoxClass, box), *leaf = Add("leaf", &LeafClass, box);
  // One suspension covers the whole subtree. A second one, on the box or on a manager below it, is
  // refused with YRES_BUSY and changes no flag, so a single Enable on the box ends it.
  EXPECT_EQ(Xy_GeometryUpdateDisable(box), 0);
  EXPECT_FALSE(Xy_IsUpdateEnabled(leaf));
  EXPECT_EQ(Xy_GeometryUpdateDisable(box), YRES_BUSY);
  EXPECT_EQ(Xy_GeometryUpdateDisable(inner), YRES_BUSY);
  EXPECT_EQ(inner->GeometryUpdateEnabled, 1);
  // An arbitrary value that Enable would not write by itself, so finding it again proves the field
  // was not touched.
  leaf->GeometryUpdateEnabled = 7;
  EXPECT_EQ(Xy_GeometryUpdateEnable(leaf, 0x29), 0x29);
  EXPECT_EQ(leaf->GeometryUpdateEnabled, 7) << "a leaf is left alone";
  EXPECT_EQ(Xy_GeometryUpdateEnable(box, 0x10), 0x10);
  EXPECT_EQ(box->GeometryUpdateEnabled, 1);
  EXPECT_FALSE(queried);
  EXPECT_EQ(setValuesCalls, 0);
  EXPECT_TRUE(requests.empty());
}

TEST_F(GeometryUpdate, EnableNegotiatesLaysOutAndConfigures)
{
  XyWidget *a = Add("a", &LeafClass, box), *empty = Add("empty", &LeafClass, box);
  XyWidget *inner = Add("inner", &InnerBoxClass, box);
  // The size is set after managing, so that managing cannot alter it, and 5 x 5 differs from every
  // size the layout gives.
  for (XyWidget *w : {a, empty, inner})
    XyWidget_Manage(w), w->Width = 5, w->Height = 5;
  XyWidget *deep = Add("deep", &LeafClass, inner);
  XyWidget_Manage(deep);
  XyManager_GetManagedChildren(inner);
  requests.clear();
  ASSERT_EQ(Xy_GeometryUpdateDisable(box), 0);
  EXPECT_EQ(Xy_GeometryUpdateEnable(box, 0x18), 0x18);
  // The form is not realised: the request is granted at once.
  EXPECT_EQ(box->Width, 100u);
  EXPECT_EQ(box->Height, 50u);
  // The first child's record is 30 wide and as high as the box's new 50.
  EXPECT_EQ(a->Width, 30u);
  EXPECT_EQ(a->Height, 50u);
  EXPECT_EQ(empty->Width, 5u) << "a record of height 0 is not configured";
  EXPECT_EQ(inner->X, 60);
  EXPECT_EQ(deep->Width, 30u) << "managers below are laid out and configured too";
}

TEST_F(GeometryUpdate, SelfResizePolicyZeroKeepsTheSize)
{
  box->SelfResizePolicyX = box->SelfResizePolicyY = 0;
  // The query still runs, but its answer of 100 x 50 is not applied.
  Xy_GeometryUpdateEnable(box, 0x08);
  EXPECT_TRUE(queried);
  EXPECT_EQ(box->Width, 10u);
  EXPECT_EQ(box->Height, 10u);
}

TEST_F(GeometryUpdate, SetValuesReplayCallsOnlyTheOwnSlot)
{
  XyWidget *inner = Add("inner", &InnerBoxClass, box);
  // The box's slot runs once; the 0x10 it returns ends up in the box's UpdateFlags, while its
  // width of 999 is undone. The inner box inherits from BoxClass, yet the superclass's slot is not
  // called for it.
  Xy_GeometryUpdate(box, 0x20);
  EXPECT_EQ(setValuesCalls, 1) << "the inner box's class has no SetValues of its own";
  EXPECT_EQ(box->Width, 10u) << "the geometry is restored";
  EXPECT_TRUE(box->UpdateFlags & 0x10);
  EXPECT_FALSE(inner->UpdateFlags & 0x10);
}

TEST_F(GeometryUpdate, PreferredSizeProposesOnlyWhatIsGiven)
{
  int32_t w = 0, h = 0;
  // Zero for both sizes means no proposal at all, so the query method receives a null pointer and
  // has to cope with it.
  EXPECT_EQ(Xy_GetPreferredSize(box, 0, 0, &w, &h), 0);
  EXPECT_EQ(lastProposed, nullptr);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 50);
  EXPECT_EQ(Xy_GetPreferredSize(box, 20, 0, &w, &h), 0);
  EXPECT_NE(lastProposed, nullptr);
  XyWidget *leaf = Add("leaf", &LeafClass, box);
  EXPECT_EQ(Xy_GetPreferredSize(leaf, 0, 0, &w, &h), YRES_UNSUPPORTED_OPERATION);
}

} // namespace traversal_test
