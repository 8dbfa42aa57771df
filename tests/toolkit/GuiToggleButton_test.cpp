// Toggle buttons on the test's server: defaults, clicks made with XTest and
// the call data they report, the state set from code, indicator sizes and
// pixels, the shared indicator cache, and the deferred toggle.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "toolkit/Private.h"
#include "xy.h"

using namespace xytest;

namespace guitogglebutton_test {

// One callback report, reduced to the values the tests compare. The defaulted == lets whole
// vectors of calls be checked in a single EXPECT_EQ, so the order and number of the calls count as
// well as their contents.
struct Call {
  int reason;
  uint8_t state, changed, direction, directionChanged;
  bool operator==(const Call &) const = default;
};

// gtest prints failed comparisons with this. The unary + promotes each uint8_t to int; without it
// the stream would write raw characters instead of digits. Reason 11 with state 1, changed 1 and
// no direction prints as {11 1100}.
std::ostream &operator<<(std::ostream &out, const Call &c)
{
  return out << "{" << c.reason << " " << +c.state << +c.changed << +c.direction
             << +c.directionChanged << "}";
}

// The closure must be a vector of Call, as Toggle passes it. The fields are copied out, so nothing
// here depends on how long the call data lives.
void _Record(XyWidget *, void *closure, void *callData)
{
  auto *d = (XyToggleButtonCallbackData *)callData;
  static_cast<std::vector<Call> *>(closure)->push_back(
      {d->Reason, d->State, d->Changed, d->Direction, d->DirectionChanged});
}

// Turns a pointer into the 64-bit integer form that widget arguments carry; going through
// uintptr_t keeps the address whole.
uint64_t P(const void *p)
{
  return (uint64_t)(uintptr_t)p;
}

// Each toggle made by Toggle reports into the one calls vector, so a test that looks at a single
// step has to clear it first.
class GuiToggleButton : public GuiBoxTest {
protected:
  std::vector<Call> calls;

  GuiToggleButton() : GuiBoxTest("GuiToggleButton") {}
  // The argument list is taken by value, so adding the position leaves the caller's list alone.
  // The four callback lists share one recorder, which makes the order between different lists
  // visible too.
  XyWidget *Toggle(std::vector<XyArg> args, int x = 20, int y = 20)
  {
    args.insert(args.begin(), {{XyN(PositionX), (uint64_t)x}, {XyN(PositionY), (uint64_t)y}});
    XyWidget *t = Add("toggle", XyToggleButton_class, std::move(args));
    for (const char *list : {XyN(ArmCallback), XyN(DisarmCallback), XyN(ActivateCallback),
                             XyN(ValueChangedCallback)})
      XyAddCallback(t, list, _Record, &calls);
    return t;
  }
  // The cast is unchecked: pass only toggle button widgets.
  static XyToggleButtonPart *Part(XyWidget *w) { return &((XyToggleButtonWidget *)w)->Toggle; }
  // Clicks wherever the pointer is, so a test has to move it over the toggle beforehand.
  void Click()
  {
    PressButton(1, true);
    PressButton(1, false);
  }
};

TEST_F(GuiToggleButton, InitResolvesUnsetValuesByTheFace)
{
  // Radius and gap become non-zero only with a face, which either a shadow or DrawButton gives.
  // The single blend layer is needed by an indicator or a face, so the check box has one and the
  // row with neither has none.
  struct Case {
    const char *what;
    std::vector<XyArg> args;
    int16_t radius;
    uint32_t gap;
    int32_t layers;
  } cases[] = {
      {"check box", {}, 0, 0, 1},
      {"no indicator, no face", {{XyN(IndicatorOn), 0}}, 0, 0, 0},
      {"shadow", {{XyN(ShadowThickness), 2}, {XyN(IndicatorOn), 0}},
       (int16_t)Xy_ButtonCornerRadius, (uint32_t)Xy_ButtonGapWidth, 1},
      {"drawn button", {{XyN(DrawButton), 1}, {XyN(IndicatorOn), 0}},
       (int16_t)Xy_ButtonCornerRadius, (uint32_t)Xy_ButtonGapWidth, 1},
  };
  for (const Case &c : cases) {
    XyWidget *t = Toggle(c.args);
    EXPECT_EQ(t->CornerTopRightRadius, c.radius) << c.what;
    EXPECT_EQ(((XyPrimitiveWidget *)t)->Primitive.GapWidth, c.gap) << c.what;
    EXPECT_EQ(t->BlendLayersMax, c.layers) << c.what;
    EXPECT_EQ(Part(t)->TurningOffEnabled, 1) << c.what;
  }
}

// Clicks on a toggle at 20..59 x 20..49 (the pointer at 40, 35).
TEST_F(GuiToggleButton, ClicksAsATable)
{
  constexpr int V = XYCR_VALUE_CHANGED;
  // In a row, each call reads reason, state, changed, direction, direction changed. For "unset"
  // the first call still reports the old state 0, the next two already report state 1 with changed
  // 1, and V comes last. With activation on arm the change is over by the first call: it reports
  // state 1 with changed 0, and V moves up to second place.
  struct Case {
    const char *what;
    std::vector<XyArg> args;
    bool turningOff;
    int clicks;
    std::vector<Call> calls; // of the last click
    uint8_t state;
  } cases[] = {
      {"unset", {}, true, 1, {{5, 0, 0, 0, 0}, {11, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {V, 1, 1, 0, 0}},
       1},
      {"set, may turn off", {{XyN(Set), 1}}, true, 1,
       {{5, 1, 0, 0, 0}, {11, 0, 1, 0, 0}, {1, 0, 1, 0, 0}, {V, 0, 1, 0, 0}}, 0},
      {"set, may not turn off", {{XyN(Set), 1}}, false, 1,
       {{5, 1, 0, 0, 0}, {11, 1, 0, 0, 0}, {1, 1, 0, 0, 0}}, 1},
      {"activate on arm", {{XyN(ActivateOnArm), 1}}, true, 1,
       {{5, 1, 0, 0, 0}, {V, 1, 1, 0, 0}, {11, 1, 0, 0, 0}, {1, 1, 0, 0, 0}}, 1},
      // The press honours TurningOffEnabled as the release does.
      {"activate on arm, set, may not turn off", {{XyN(Set), 1}, {XyN(ActivateOnArm), 1}}, false,
       1, {{5, 1, 0, 0, 0}, {11, 1, 0, 0, 0}, {1, 1, 0, 0, 0}}, 1},
      {"sort, first click", {{XyN(ButtonType), XYTOGGLE_SORT}, {XyN(ArrowDirection), 3}}, false, 1,
       {{5, 0, 0, 3, 0}, {11, 1, 1, 2, 1}, {1, 1, 1, 2, 1}, {V, 1, 1, 2, 1}}, 1},
      {"sort, set, clicked", {{XyN(ButtonType), XYTOGGLE_SORT}, {XyN(ArrowDirection), 2},
                              {XyN(Set), 1}}, false, 1,
       {{5, 1, 0, 2, 0}, {11, 1, 0, 3, 1}, {1, 1, 0, 3, 1}}, 1},
      {"sort, clicked twice", {{XyN(ButtonType), XYTOGGLE_SORT}, {XyN(ArrowDirection), 2},
                               {XyN(Set), 1}}, false, 2,
       {{5, 1, 0, 3, 0}, {11, 1, 0, 2, 1}, {1, 1, 0, 2, 1}}, 1},
      {"not editable", {{XyN(Editable), 0}}, true, 1, {}, 0},
  };
  for (const Case &c : cases) {
    // The next toggle appears where the previous one was, so the pointer is parked outside that
    // area first; each row then begins with the pointer coming in from outside.
    MovePointer(150, 150);
    std::vector<XyArg> args = c.args;
    args.push_back({XyN(SizeX), 40});
    args.push_back({XyN(SizeY), 30});
    XyWidget *t = Toggle(args);
    // Written straight into the widget, after creation and before the first click, since a new
    // toggle starts with turning off enabled.
    Part(t)->TurningOffEnabled = c.turningOff;
    Show();
    MovePointer(40, 35);
    for (int i = 0; i < c.clicks; i++) {
      // Clearing before each click leaves just the last one. In "sort, clicked twice" the first
      // click turns direction 2 into 3, so the recorded second click starts at 3 and goes back to
      // 2, while the state stays 1.
      calls.clear();
      Click();
    }
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_EQ(XyToggleButton_GetState(t), c.state) << c.what;
    // After the release no armed bit and no grab may be left over, whether or not the click
    // changed the state.
    EXPECT_FALSE(Part(t)->State & XYBUTTON_ARMED) << c.what;
    EXPECT_FALSE(Part(t)->Grabbed) << c.what;
    MovePointer(150, 150);
    XyWidget_Free(t);
  }
}

// The folder follows clicks, not the state set from code.
TEST_F(GuiToggleButton, FolderFollowsClicksOnly)
{
  MovePointer(150, 150);
  XyWidget *folder = Add("folder", XyLabelWidget_class, {{XyN(PositionX), 200}});
  // The folder starts hidden to match the unset toggle, so the first click has something to show.
  XyWidget_Unmanage(folder);
  XyWidget *t = Toggle({{XyN(FolderWidget), P(folder)}, {XyN(SizeX), 40}, {XyN(SizeY), 30}});
  Show();
  MovePointer(40, 35);
  Click();
  EXPECT_TRUE(folder->Managed);
  XyToggleButton_SetState(t, 0, 1);
  EXPECT_TRUE(folder->Managed);
  // Puts the state back to 1 so that the next click turns the toggle off. From 0 the click would
  // turn it on, and the folder would not be expected to close.
  XyToggleButton_SetState(t, 1, 1);
  Click();
  EXPECT_FALSE(folder->Managed);

  // A current tab (set, activated on arm, not to be turned off) keeps its
  // folder when clicked again.
  XyToggleButton_SetState(t, 1, 0);
  // The click before hid the folder and left the state at 0. Both are restored by hand, because
  // setting the state from code does not bring the folder back.
  XyWidget_Manage(folder);
  // The cast matters in a variadic call: a plain 1 would be passed as an int, not as a 64-bit
  // value. The nullptr ends the list.
  Xy_SetValuesVa(t, XyN(ActivateOnArm), (uint64_t)1, nullptr);
  Part(t)->TurningOffEnabled = 0;
  Click();
  EXPECT_EQ(XyToggleButton_GetState(t), 1);
  EXPECT_TRUE(folder->Managed);
  MovePointer(150, 150);
}

TEST_F(GuiToggleButton, SetStateFromCode)
{
  XyWidget *t = Toggle({});
  Show();
  XyToggleButton_SetState(t, 0, 1);
  EXPECT_TRUE(calls.empty()) << "the same state does nothing";
  // The counter is compared with its earlier value, so the test asks for at least one redraw and
  // not for an exact number.
  const int64_t redraws = t->RedrawCounter;
  XyToggleButton_SetState(t, 1, 0);
  EXPECT_TRUE(calls.empty()) << "notify 0 calls nothing";
  EXPECT_GT(t->RedrawCounter, redraws);
  EXPECT_EQ(XyToggleButton_GetState(t), 1);
  XyToggleButton_SetState(t, 0, 1);
  // With notify 1 a change from code reports the value change alone, without the arm, disarm and
  // activate calls that a click makes.
  EXPECT_EQ(calls, (std::vector<Call>{{XYCR_VALUE_CHANGED, 0, 1, 0, 0}}));
  calls.clear();
  // Arming from code sets state bits that add up; one Disarm clears both, and none of the three
  // calls reaches a callback.
  XyToggleButton_Arm(t);
  XyToggleButton_ArmSubButton(t);
  EXPECT_EQ(Part(t)->State, XYBUTTON_ARMED | XYBUTTON_SUB_ARMED);
  XyToggleButton_Disarm(t);
  EXPECT_EQ(Part(t)->State, 0);
  EXPECT_TRUE(calls.empty());
}

// A background value given later, on a toggle without a face (no shared
// colour before or after), still gives new active and arm colours.
TEST_F(GuiToggleButton, NewBackgroundValueRecolours)
{
  XyWidget *t = Toggle({});
  YcRGBAiColor red = {40000, 8000, 8000, 65535}, arm, active;
  // The expected colours come from the same gain function and factors, so the test checks that
  // both are derived again from the new background, without fixing their numbers.
  Yc_GainRGBAi(&red, &arm, XyArmColorFactor);
  Yc_GainRGBAi(&red, &active, XyActiveColorFactor);
  Xy_SetValuesVa(t, XyN(BackgroundColor), &red, nullptr);
  const YcRGBAiColor gotArm = Part(t)->ArmColor.Value;
  const YcRGBAiColor gotActive = XyColor_GetRGBAi(&((XyPrimitiveWidget *)t)->Primitive.ActiveColor);
  // Compared as int vectors, so a failure shows the three channels together. Alpha is left out.
  EXPECT_EQ(std::vector<int>({gotArm.R, gotArm.G, gotArm.B}), std::vector<int>({arm.R, arm.G, arm.B}));
  EXPECT_EQ(std::vector<int>({gotActive.R, gotActive.G, gotActive.B}),
            std::vector<int>({active.R, active.G, active.B}));
}

// The indicator's size from the content height (an image here).
TEST_F(GuiToggleButton, IndicatorSizes)
{
  YpImage *tall = YpImage_New(30, 20, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  YpImage *small = YpImage_New(6, 6, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  // The test holds its own reference on each image, because several rows share the tall one and
  // the toggle is freed after each row. The _Y_Delete loop at the end gives these references back.
  for (YpImage *i : {tall, small})
    i->Header.RefCnt++;
  // The automatic size follows the content but does not shrink with it without limit: a 6 pixel
  // image still gets an indicator of 8. A given size of 12 overrides the tall image's 17. In the
  // last row the width stays at the given 9 and the height becomes 36, 4 less than the widget's
  // 40.
  struct Case {
    const char *what;
    YpImage *image;
    std::vector<XyArg> args;
    int32_t width, height;
  } cases[] = {
      {"box", tall, {}, 17, 17},
      {"LED", tall, {{XyN(ButtonType), XYTOGGLE_LED}}, 10, 17},
      {"small content", small, {}, 8, 8},
      {"given size", tall, {{XyN(IndicatorSize), 12}}, 12, 12},
      {"fills the inner height", tall,
       {{XyN(IndicatorType), 2}, {XyN(IndicatorSizeX), 9}, {XyN(SizeY), 40}}, 9, 36},
  };
  for (const Case &c : cases) {
    std::vector<XyArg> args = {{XyN(LabelType), XYLABEL_IMAGE}, {XyN(LabelImage), P(c.image)}};
    args.insert(args.end(), c.args.begin(), c.args.end());
    XyWidget *t = Toggle(args);
    EXPECT_EQ(Part(t)->IndicatorSizeX, c.width) << c.what;
    EXPECT_EQ(Part(t)->IndicatorSizeY, c.height) << c.what;
    const int32_t content = ((XyToggleButtonWidget *)t)->Label.Contents.ContentWidth;
    // The label has to start after the indicator plus the spacing in use, whatever size the row
    // led to; otherwise the two would overlap.
    EXPECT_EQ(((XyToggleButtonWidget *)t)->Label.ContentX,
              Part(t)->IndicatorX + c.width + Part(t)->SpacingInUse)
        << c.what;
    EXPECT_GT(content, 0);
    XyWidget_Free(t);
  }
  for (YpImage *i : {tall, small})
    _Y_Delete(&i->Header);
}

// A lit LED: the middle third of its inside in the select colour.
TEST_F(GuiToggleButton, LitLEDShowsTheSelectColour)
{
  static YcRGBAiColor green = {0, 50000, 0, 65535};
  XyWidget *t = Toggle({{XyN(ButtonType), XYTOGGLE_LED},
                        {XyN(IndicatorSize), 30},
                        {XyN(LabelType), XYLABEL_NOTHING},
                        {XyN(SelectColor), P(&green)},
                        {XyN(Set), 1}});
  Show();
  Redraw(t);
  const XyToggleButtonPart *p = Part(t);
  ASSERT_EQ(p->IndicatorSizeX, 18);
  ASSERT_EQ(p->IndicatorSizeY, 30);
  Window window = XyX_Window(t);
  // Samples the centre of the lit part: 2 pixels of edge at the top, then half of the remaining 26
  // (30 - 2 * 2), which is row 15 of the indicator. The size asserts above guard these numbers.
  const int x = p->IndicatorX + p->IndicatorSizeX / 2, y = p->IndicatorY + 2 + 26 / 2;
  EXPECT_EQ(At(window, x, y), Pixel(green));
  XyToggleButton_SetState(t, 0, 0);
  // XSync returns once the server has handled the requests sent so far, so the pixel read next
  // shows the unlit face.
  XSync(xy->XDisplay, False);
  EXPECT_NE(At(window, x, y), Pixel(green)) << "dark when unlit";
}

// A container that keeps one of its toggles set, as matrices and menus do.
struct RadioBox {
  // Base must stay first, so that a pointer to a RadioBox is also a valid pointer to its composite
  // part.
  XyCompositeWidget Base;
  uint8_t Radio;
};

XyResource _RadioResources[] = {
  XY_RESOURCE(RadioBehavior, Flag, Boolean, RadioBox, Radio, Immediate, 0),
};

// InstanceSize must cover the whole RadioBox, or the Radio byte would lie outside the instance.
// The behaviour is taken over from the composite class; the class adds just the RadioBehavior
// resource.
XyCompositeClassRec RadioBoxClass = {
  .Core = {
    .Name = "RadioBox",
    .InstanceSize = sizeof(RadioBox),
    .SuperClass = XyCompositeWidget_class,
    .Resources = _RadioResources,
    .NumResources = 1,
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

// Box indicators in a radio container are rounder: the corner radius is
// 0.44 of the indicator width there, 0.25 elsewhere, so a pixel near the
// corner is outside the face only in the radio container.
TEST_F(GuiToggleButton, RadioContainerRoundsTheIndicator)
{
  XyWidget *radio = Add("radio", &RadioBoxClass.Core,
                        {{XyN(PositionX), 100}, {XyN(PositionY), 0}, {XyN(SizeX), 80},
                         {XyN(SizeY), 60}, {XyN(RadioBehavior), 1}});
  std::vector<XyArg> args = {{XyN(LabelType), XYLABEL_NOTHING}, {XyN(IndicatorSize), 20},
                             {XyN(PositionX), 10}, {XyN(PositionY), 10}};
  XyWidget *plain = Add("plain", XyToggleButton_class, args);
  // Gets the same arguments as plain, so the container is the only difference between the two. The
  // radio box sits at x 100, which keeps them from overlapping.
  XyWidget *round = XyWidget_ManagedNew("round", XyToggleButton_class, radio, args.data(),
                                        (uint32_t)args.size());
  Show();
  Redraw(plain);
  Redraw(round);
  for (XyWidget *t : {plain, round}) {
    const XyToggleButtonPart *p = Part(t);
    ASSERT_EQ(p->IndicatorSizeX, 20);
    // The widget's top left pixel serves as the reference for "no indicator here".
    const uint32_t outside = At(XyX_Window(t), 0, 0);
    // At size 20 the radii are 0.44 * 20 = 8.8, used as 8, and 0.25 * 20 = 5. The point (2, 2) is
    // 6 away from the centre of the radius 8 corner on both axes, about 8.5 in all and so outside;
    // for radius 5 it is 3 and 3, about 4.2 and inside.
    const uint32_t corner = At(XyX_Window(t), p->IndicatorX + 2, p->IndicatorY + 2);
    if (t == round)
      EXPECT_EQ(corner, outside) << "radius 8";
    else
      EXPECT_NE(corner, outside) << "radius 5";
  }
}

// Indicator faces are drawn once per look and shared; the cache goes with
// the last toggle.
TEST_F(GuiToggleButton, IndicatorCache)
{
  XyWidget *a = Toggle({{XyN(LabelType), XYLABEL_NOTHING}, {XyN(IndicatorSize), 14}});
  XyWidget *b = Toggle({{XyN(LabelType), XYLABEL_NOTHING}, {XyN(IndicatorSize), 14}}, 100);
  Show();
  Redraw(a);
  Redraw(b);
  EXPECT_EQ(_XyToggleIndicator_CacheCount(), 1);
  // Toggle a stays unlit, so its face remains in the cache beside the new lit one.
  XyToggleButton_SetState(b, 1, 0);
  EXPECT_EQ(_XyToggleIndicator_CacheCount(), 2) << "lit is another face";

  const YcRGBAiColor colors[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  // Differs from colors in the first entry only, which is what separates the lit comparison from
  // the unlit one.
  const YcRGBAiColor other[3] = {{9, 9, 9, 9}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  YpImage *first = nullptr, *again = nullptr;
  // Find returns 0 when it adds a face and -22 when an equal one is already there; in both cases
  // it hands out the image.
  EXPECT_EQ(_XyToggleIndicator_Find(0x10, 4, 4, 11, 11, colors, &first), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Width, 11);
  EXPECT_EQ(_XyToggleIndicator_Find(0x10, 4, 4, 11, 11, other, &again), -22)
      << "lit faces compare the second and third colours";
  EXPECT_EQ(again, first);
  EXPECT_EQ(_XyToggleIndicator_Find(0x00, 4, 4, 11, 11, colors, &again), 0);
  EXPECT_EQ(_XyToggleIndicator_Find(0x00, 4, 4, 11, 11, other, &again), 0)
      << "unlit faces compare the first";
  // This call and the next each change one part of a key that is already cached, and must get a
  // new face.
  EXPECT_EQ(_XyToggleIndicator_Find(0x00, 5, 4, 11, 11, colors, &again), 0) << "kind";
  EXPECT_EQ(_XyToggleIndicator_Find(0x00, 4, 4, 11, 12, colors, &again), 0) << "size";

  XyWidget_Free(a);
  EXPECT_GT(_XyToggleIndicator_CacheCount(), 0);
  // The last toggle takes everything with it, including the faces added by the direct Find calls
  // above.
  XyWidget_Free(b);
  EXPECT_EQ(_XyToggleIndicator_CacheCount(), 0);
}

// One log shared by both receivers, so it shows the order in which they were called.
struct Forwarded {
  std::vector<std::string> calls;
};

void _ListEntry(XyWidget *, void *closure, void *)
{
  ((Forwarded *)closure)->calls.push_back("list");
}

void _RecordCallback(XyWidget *, void *closure, void *)
{
  ((Forwarded *)closure)->calls.push_back("record");
}

// Value changes reach the record's list and then its callback; other
// reasons only the callback.
TEST_F(GuiToggleButton, DeferredToggleForwards)
{
  // The item keeps the address of f in its callback and in its list entry, so f has to outlive it.
  Forwarded f;
  XyDToggleButton *item = XyToggleButton_Add(app, "Menu->View", 1, "Grid", 'G', "g", "G",
                                             nullptr, "tip", _RecordCallback, &f);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->Head.Name, "Grid");
  EXPECT_STREQ(item->Head.Placement, "Menu->View");
  EXPECT_EQ(item->State, 1);
  EXPECT_STREQ(item->Tip, "tip");
  EXPECT_EQ(item->Head.Class, &XyDToggleButton_class);
  // The list is built by hand with one zeroed entry; Count has to match the number of entries
  // filled in.
  item->ValueChangedCallback.Entries = (XyCallbackRec *)calloc(1, sizeof(XyCallbackRec));
  item->ValueChangedCallback.Entries[0] = {_ListEntry, &f};
  item->ValueChangedCallback.Count = 1;
  XyToggleButtonCallbackData changed = {XYCR_VALUE_CHANGED, nullptr, 1, 1, 1, 0, 0};
  // The forwarder is called directly with the item as its closure, so no real toggle is needed and
  // the widget can be null.
  _XyCB_ToggleButton(nullptr, item, &changed);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"list", "record"}));
  f.calls.clear();
  XyToggleButtonCallbackData activate = {XYCR_ACTIVATE, nullptr, 1, 1, 1, 0, 0};
  _XyCB_ToggleButton(nullptr, item, &activate);
  EXPECT_EQ(f.calls, std::vector<std::string>{"record"});
  XyDWidget_Free(&item->Head);
}

} // namespace guitogglebutton_test
