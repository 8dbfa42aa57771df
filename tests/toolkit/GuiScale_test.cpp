// Scales on the test's server: creation values, the store (value lists,
// alignment, clamping) and the setter family, the text of the value and
// typed text, the layout along the bar, the picture read back (slider,
// trough, thermometer, ruler, hover) and the pointer made with XTest.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <math.h>

#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "toolkit/widgets/ScalePrivate.h"
#include "xy.h"

using namespace xytest;

namespace guiscale_test {

// Drives the scale widget through creation, storing, text, layout, drawing and pointer input.
// Scale and Bar hook _Record to the value callbacks, so calls lists what a program would be told,
// in order; tests clear it just before the step they check. Part opens the widget's private state,
// and Text reads what its text field shows. Reading pixels or using the real pointer needs Shown
// first, while several tests call the widget's callbacks or internal functions directly and need
// no window.
struct Call {
  int32_t reason;
  XyScaleValue value;
  int32_t index;
  uint8_t changed, typed;
};

// The closure is the fixture's calls vector. The fields are copied, so a record does not depend on
// the callback data after the return.
void _Record(XyWidget *, void *closure, void *callData)
{
  auto *d = (XyScaleCallbackData *)callData;
  static_cast<std::vector<Call> *>(closure)->push_back(
      {d->Reason, d->Value, d->ValueIndex, d->Changed, d->Typed});
}

// Argument values are 64-bit words, so a float travels as its bit pattern: 2.0f becomes
// 0x40000000, where a plain cast would give 2. The upper half stays zero.
uint64_t F32(float v)
{
  uint32_t bits;
  memcpy(&bits, &v, 4);
  return bits;
}

const YcRGBAiColor kTrough = {0x2000, 0x4000, 0x8000, 0xFFFF};
const YcRGBAiColor kRed = {0xFFFF, 0, 0, 0xFFFF}, kGreen = {0, 0xFFFF, 0, 0xFFFF};

class GuiScale : public GuiFixedFontTest {
protected:
  // The callbacks hold this vector's address, so the scales must not fire after the fixture object
  // is gone.
  std::vector<Call> calls;

  GuiScale() : GuiFixedFontTest("GuiScale") {}
  // A scale of the fixed font with every value callback recorded.
  XyWidget *Scale(std::vector<XyArg> args)
  {
    args.insert(args.begin(), {{XyN(FontList), _XyArgWord(fonts)},
                               {XyN(TextFieldFontList), _XyArgWord(fonts)}});
    // The callbacks are added after creation, so whatever creation does with the value never
    // appears in calls. A failed creation skips them and hands the null back.
    XyWidget *s = Add("scale", XyScaleWidget_class, std::move(args));
    if (s)
      for (const char *name : {XyN(ValueChangedBeforeRedrawCallback), XyN(ValueChangedCallback),
                               XyN(ActivateCallback)})
        XyAddCallback(s, name, _Record, &calls);
    return s;
  }
  // A bar alone: no title, no text field.
  XyWidget *Bar(std::vector<XyArg> args)
  {
    // Leaves out the parts whose size depends on text. Text needs a text field, so it is of no use
    // on such a scale.
    args.insert(args.end(), {{XyN(CreateLabel), 0}, {XyN(CreateTextField), 0}});
    return Scale(std::move(args));
  }
  static XyScalePart *Part(XyWidget *w) { return &((XyScaleWidget *)w)->Scale; }
  // Reads the child text field instead of formatting the value, so the tests see the displayed
  // text. The string returned is owned here and freed; null counts as empty.
  static std::string Text(XyWidget *w)
  {
    char *text = XyTextField_GetString(Part(w)->TextField);
    std::string s = text ? text : "";
    free(text);
    return s;
  }
  std::vector<int32_t> Reasons()
  {
    std::vector<int32_t> r;
    for (const Call &c : calls)
      r.push_back(c.reason);
    return r;
  }
  // The widget's pixel at (x, y) of the scale.
  uint32_t PixelAt(XyWidget *w, int32_t x, int32_t y) { return At(XyX_Window(w), x, y); }
  // Shows the box and draws the scale in full.
  void Shown(XyWidget *w)
  {
    // The full redraw comes last, after the events from showing the box, so later pixel reads find
    // a finished picture.
    Show();
    Drain();
    Redraw(w);
  }
  // The pointer to the scale's point (x, y); the box is at the screen's
  // top left.
  void PointTo(XyWidget *w, int32_t x, int32_t y) { MovePointer(w->X + x, w->Y + y); }
  void Click(unsigned button)
  {
    PressButton(button, true);
    PressButton(button, false);
  }
  // Hides the base's one-key Type, hence the qualified call. Digits and letters can be cast
  // because Latin-1 keysyms equal the character codes.
  void Type(const char *keys)
  {
    for (const char *k = keys; *k; k++)
      GuiBoxTest::Type(*k == '-' ? XK_minus : *k == '.' ? XK_period : (KeySym)*k);
  }
};

// Compares the three colour bytes one by one, since a difference of whole pixels would weigh the
// channels unequally. The top byte is ignored; 0x204080 and 0x224080 are still near, 0x234080 is
// not.
bool Near(uint32_t a, uint32_t b, int tolerance = 2)
{
  for (int shift : {0, 8, 16})
    if (abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

// ----- creation -----

TEST_F(GuiScale, DecimalPointsMakeAFixedPointFloatScale)
{
  // No ValueType is given: DecimalPoints alone selects FLOAT32, and the integer arguments count
  // hundredths. So 150 is 1.5, 1000 is 10.0 and the default step is 0.01.
  XyWidget *w = Scale({{XyN(DecimalPoints), 2}, {XyN(Value), 150}, {XyN(Minimum), 0},
                       {XyN(Maximum), 1000}});
  XyScalePart *s = Part(w);
  EXPECT_EQ(s->ValueType, YRESTYPE_FLOAT32);
  EXPECT_FLOAT_EQ(s->Value.F32, 1.5f);
  EXPECT_FLOAT_EQ(s->Maximum.F32, 10.0f);
  EXPECT_FLOAT_EQ(s->ScaleMaximum.F32, 10.0f);
  EXPECT_FLOAT_EQ(s->Increment.F32, 0.01f);
  EXPECT_EQ(Text(w), "1.50");

  // Formats stop at 6 digits (12 for INT64): more are capped.
  XyWidget *f = Scale({{XyN(ValueType), YRESTYPE_FLOAT32}, {XyN(DecimalPoints), 9},
                       {XyN(Value), 500000}, {XyN(Maximum), 1000000}});
  // The cap also governs the scaling of the arguments: 500000 / 10^6 = 0.5, whereas nine digits
  // would give 0.0005.
  EXPECT_EQ(Part(f)->DecimalPoints, 6);
  EXPECT_EQ(Text(f), "0.500000");
  XyWidget *l = Scale({{XyN(ValueType), YRESTYPE_INT64}, {XyN(DecimalPoints), 15}});
  EXPECT_EQ(Part(l)->DecimalPoints, 12);
}

TEST_F(GuiScale, DisplayRangeFollowsTheValueRangeUnlessNamed)
{
  XyWidget *copied = Scale({{XyN(Minimum), (uint64_t)-20}, {XyN(Maximum), 500}});
  EXPECT_EQ(Part(copied)->ScaleMinimum.I32, -20);
  EXPECT_EQ(Part(copied)->ScaleMaximum.I32, 500);
  // A display range named by the caller may be narrower than the value range, and both are kept as
  // given.
  XyWidget *named = Scale({{XyN(Minimum), 0}, {XyN(Maximum), 1000}, {XyN(ScaleMinimum), 0},
                           {XyN(ScaleMaximum), 10}});
  EXPECT_EQ(Part(named)->ScaleMaximum.I32, 10);
  EXPECT_EQ(Part(named)->Maximum.I32, 1000);
  // The order is value, Minimum, Maximum, ScaleMinimum, ScaleMaximum, ResetValue. Other tests fill
  // entries 1 and 3, or 2 and 4, to set both ranges alike.
  XyScaleValue six[6] = {};
  six[0].F64 = 2.5, six[1].F64 = -1, six[2].F64 = 4, six[3].F64 = 0, six[4].F64 = 3,
  six[5].F64 = 1;
  XyWidget *given = Scale({{XyN(ValueType), YRESTYPE_FLOAT64}, {XyN(ValueAndRanges), _XyArgWord(six)}});
  EXPECT_EQ(XyScale_GetValue_f64(given), 2.5);
  EXPECT_EQ(Part(given)->ScaleMaximum.F64, 3.0);
  EXPECT_EQ(Part(given)->ResetValue.F64, 1.0);
}

// The constructors add the kind to a copy: the caller's array keeps the
// entry behind its count.
TEST_F(GuiScale, ConstructorsLeaveTheCallersArray)
{
  XyArg args[4] = {{XyN(FontList), _XyArgWord(fonts)},
                   {XyN(TextFieldFontList), _XyArgWord(fonts)},
                   {XyN(Maximum), 10},
                   {"sentinel", 77}};
  // Of these five constructors only XyScale_New_f32 leaves its widget unmanaged;
  // XyScale_ManagedNew_f32 is the managed counterpart.
  struct Case {
    XyWidget *(*make)(XyWidget *, const char *, XyArg *, uint32_t);
    uint8_t kind;
    bool managed;
  } cases[] = {{XyScale_New_i32, YRESTYPE_INT32, true},   {XyScale_New_i64, YRESTYPE_INT64, true},
               {XyScale_New_f32, YRESTYPE_FLOAT32, false}, {XyScale_ManagedNew_f32, YRESTYPE_FLOAT32, true},
               {XyScale_New_f64, YRESTYPE_FLOAT64, true}};
  for (const Case &c : cases) {
    // The count is 3 of 4 entries, so a kind appended in place would overwrite the sentinel.
    XyWidget *w = c.make(box, "made", args, 3);
    ASSERT_TRUE(w);
    EXPECT_EQ(Part(w)->ValueType, c.kind);
    EXPECT_EQ((bool)w->Managed, c.managed);
    EXPECT_STREQ(args[3].Name, "sentinel");
    EXPECT_EQ(args[3].Value, 77u);
  }
}

// ----- storing -----

TEST_F(GuiScale, StoringSnapsAlignsAndClamps)
{
  const int32_t list[] = {10, 20, 30};
  // With the list, 25 halfway between 20 and 30 goes up, and 40 ends at the last entry. Alignment
  // drops a signed remainder: 23 - 3 = 20, but -3 - (-3) = 0. With offset 2 the steps are -3, 2,
  // 7, and -3 lies below Minimum, so 1 becomes 2. In an inverted range just one bound is applied:
  // 5 goes to 50 and is not then cut to 10.
  struct Case {
    const char *what;
    int32_t alignTo, offset, minimum, maximum;
    bool withList;
    int32_t request, stored, index;
  } cases[] = {
      {"list, between", 1, 0, 0, 100, true, 25, 30, 2},
      {"list, above all", 1, 0, 0, 100, true, 40, 30, 2},
      {"list, exact", 1, 0, 0, 100, true, 20, 20, 1},
      {"align down", 5, 0, 0, 100, false, 23, 20, 0},
      {"align with a negative remainder", 5, 0, -100, 100, false, -3, 0, 0},
      {"aligned below Minimum takes a step back", 5, 2, 0, 100, false, 1, 2, 0},
      {"AlignTo 0 counts as 1", 0, 0, 0, 100, false, 7, 7, 0},
      {"above Maximum", 1, 0, 0, 100, false, 150, 100, 0},
      {"inverted range: below Minimum", 1, 0, 50, 10, false, 5, 50, 0},
      {"inverted range: above Maximum", 1, 0, 50, 10, false, 60, 10, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The bounds are widened with their sign before the cast to the 64-bit word. The starting
    // value 77777 lies far above the list and the ranges.
    std::vector<XyArg> args = {{XyN(AlignTo), (uint64_t)c.alignTo},
                               {XyN(AlignOffset), (uint64_t)c.offset},
                               {XyN(Minimum), (uint64_t)(int64_t)c.minimum},
                               {XyN(Maximum), (uint64_t)(int64_t)c.maximum},
                               {XyN(Value), 77777}};
    if (c.withList)
      args.insert(args.end(), {{XyN(ValueArray), _XyArgWord(list)}, {XyN(ValueCount), 3}});
    XyWidget *w = Scale(args);
    // Tells whether a callback is due. With the list the scale already starts at 30, so a request
    // of 40, stored as 30 again, must call nothing.
    const int32_t before = XyScale_GetValue(w);
    calls.clear();
    XyScale_SetValue(w, c.request, 1);
    EXPECT_EQ(XyScale_GetValue(w), c.stored);
    // ValueIndex has a meaning only when a list is given.
    if (c.withList) {
      EXPECT_EQ(Part(w)->ValueIndex, c.index);
    }
    const std::vector<int32_t> reasons = {41, 42};
    EXPECT_EQ(Reasons(), c.stored == before ? std::vector<int32_t>() : reasons);
    // Drain lets the removal finish before the next case creates its scale.
    XyWidget_Free(w);
    Drain();
  }
  // At creation the list snaps the value too.
  for (auto [value, expected] : {std::pair{25, 30}, std::pair{40, 30}}) {
    XyWidget *w = Scale({{XyN(ValueArray), _XyArgWord(list)}, {XyN(ValueCount), 3},
                         {XyN(Value), (uint64_t)value}});
    EXPECT_EQ(XyScale_GetValue(w), expected);
    EXPECT_EQ(Part(w)->ValueIndex, 2);
  }
}

TEST_F(GuiScale, SettersOfEachKind)
{
  XyWidget *i = Scale({{XyN(Value), 5}});
  calls.clear();
  XyScale_SetValue(i, 5, 1);
  EXPECT_TRUE(calls.empty()) << "an unchanged value does nothing";
  XyScale_SetValue(i, 60, 0);
  EXPECT_TRUE(calls.empty()) << "a silent setter calls nothing";
  EXPECT_EQ(Text(i), "60");
  XyScale_SetValue_f32(i, 3.0f, 1);
  EXPECT_EQ(XyScale_GetValue(i), 60) << "another kind's setter changes nothing";

  XyScaleValue six[6] = {};
  // Sets Maximum and ScaleMaximum to 2^40; the zeros left in the array give value, minimum and
  // reset value.
  six[2].I64 = six[4].I64 = 1LL << 40;
  XyWidget *l = Scale({{XyN(ValueType), YRESTYPE_INT64}, {XyN(ValueAndRanges), _XyArgWord(six)}});
  // The value 2^39 + 3 does not fit 32 bits, and a detour through float would lose the 3.
  XyScale_SetValue_i64(l, (1LL << 39) + 3, 0);
  EXPECT_EQ(XyScale_GetValue_i64(l), (1LL << 39) + 3);
  EXPECT_EQ(Text(l), "549755813891");

  // Without DecimalPoints a float Maximum is given by its bits, not as a fixed-point count.
  XyWidget *f = Scale({{XyN(ValueType), YRESTYPE_FLOAT32}, {XyN(Maximum), F32(2.0f)}});
  // The setter returns the value as stored, so the clamped 2.0 and not the request.
  EXPECT_EQ(XyScale_SetValue_f32(f, 7.5f, 0), 2.0f);
  // A NaN compares false with both bounds and so passes through the clamping.
  EXPECT_TRUE(isnan(XyScale_SetValue_f32(f, NAN, 0))) << "a NaN is not clamped";
  XyWidget *d = Scale({{XyN(ValueType), YRESTYPE_FLOAT64}, {XyN(DecimalPoints), 3}});
  XyScale_SetValueAndRange_f64(d, 0.25, 0, 1, 0);
  EXPECT_EQ(XyScale_SetValue_f64(d, -4, 0), 0.0);
  EXPECT_EQ(XyScale_SetIncrement_f64(d, 0.125), 0.125);
  EXPECT_EQ(Part(d)->Increment.F64, 0.125);
  EXPECT_EQ(Text(d), "0.000");
}

TEST_F(GuiScale, RangeSetters)
{
  XyWidget *w = Scale({{XyN(Value), 5}});
  calls.clear();
  // The arguments are value, minimum, maximum and the notify flag. Maximum 10 does not exceed
  // Minimum 10 and becomes 11; the value 5 is then raised to 10, and the display range follows.
  XyScale_SetValueAndRange(w, 5, 10, 10, 1);
  EXPECT_EQ(Part(w)->Minimum.I32, 10);
  EXPECT_EQ(Part(w)->Maximum.I32, 11) << "an empty range is repaired";
  EXPECT_EQ(XyScale_GetValue(w), 10);
  EXPECT_EQ(Part(w)->ScaleMaximum.I32, 11);
  calls.clear();
  // The requested maximum 10 is compared with the stored 11 before the repair, so the call counts
  // as a change although it ends in the same state.
  XyScale_SetValueAndRange(w, 10, 10, 10, 1);
  EXPECT_EQ(Reasons(), (std::vector<int32_t>{41, 42}))
      << "differing arguments repaired to the stored range still store and notify";
  calls.clear();
  XyScale_SetValueAndRange(w, 10, 0, 50, 1);
  EXPECT_EQ(Reasons(), (std::vector<int32_t>{41, 42})) << "an unchanged value is forced";
  calls.clear();
  XyScale_SetValueAndRange(w, 10, 0, 50, 1);
  EXPECT_TRUE(calls.empty()) << "nothing new";
  // Clamping uses the value range alone: 700 fits 0 to 1000 and stays, though the display range
  // ends at 10.
  XyScale_SetValueAndRanges(w, 700, 0, 1000, 0, 10, 0);
  EXPECT_EQ(Part(w)->Maximum.I32, 1000);
  EXPECT_EQ(Part(w)->ScaleMaximum.I32, 10);
  EXPECT_EQ(XyScale_GetValue(w), 700);
  EXPECT_TRUE(calls.empty());
}

// ----- text -----

TEST_F(GuiScale, TextOfTheValue)
{
  XyWidget *f = Scale({{XyN(ValueType), YRESTYPE_FLOAT32}, {XyN(DecimalPoints), 2},
                       {XyN(Maximum), 1000}});
  // The text is rounded but the stored value is not. Shown keeps the number as displayed, 0.13,
  // which later decides whether typed text is new.
  XyScale_SetValue_f32(f, 0.126f, 0);
  EXPECT_EQ(Text(f), "0.13");
  EXPECT_FLOAT_EQ(Part(f)->Shown.F32, 0.13f);

  // An integer scale given decimal points later pads to five characters.
  XyWidget *i = Scale({{XyN(Maximum), 1000}});
  // Set after creation, DecimalPoints does not change the kind: the value stays an INT32 and just
  // its text is divided, 150 / 100 = 1.50. Shown holds the part before the point, 1.
  Xy_SetValuesVa(i, XyN(DecimalPoints), (uint64_t)2, nullptr);
  XyScale_SetValue(i, 150, 0);
  EXPECT_EQ(Text(i), " 1.50");
  EXPECT_EQ(Part(i)->Shown.I32, 1);

  // The dash replaces the text while the value is undefined; storing a new value clears the flag.
  Xy_SetValuesVa(i, XyN(ValueUndefined), (uint64_t)1, nullptr);
  EXPECT_EQ(Text(i), "-");
  XyScale_SetValue(i, 200, 0);
  EXPECT_EQ(Part(i)->ValueUndefined, 0);
  EXPECT_EQ(Text(i), " 2.00");
  Xy_SetValuesVa(i, XyN(Sensitive), (uint64_t)0, nullptr);
  EXPECT_EQ(Text(i), "-");
  // A value stored while the scale is insensitive is kept but not displayed, and appears once the
  // scale is sensitive again.
  XyScale_SetValue(i, 300, 0);
  Xy_SetValuesVa(i, XyN(Sensitive), (uint64_t)1, nullptr);
  EXPECT_EQ(Text(i), " 3.00");
}

TEST_F(GuiScale, TypedTextIsAlignedAndReported)
{
  // ActivateOnLeave is off, so that pointer moves do not apply the text and add callbacks of their
  // own.
  XyWidget *w = Scale({{XyN(AlignTo), 5}, {XyN(ActivateOnLeave), 0}, {XyN(PositionY), 20}});
  Shown(w);
  XyWidget *field = Part(w)->TextField;
  ASSERT_TRUE(field);
  // The click gives the field the keyboard; without it the typed keys would not arrive there.
  PointTo(w, field->X + 5, field->Y + field->Height / 2);
  Click(1);
  XyTextField_SetString(field, "", 0);
  Type("2a3");
  EXPECT_EQ(Text(w), "23") << "only digits, a sign and a point type";
  calls.clear();
  PressKey(XK_Return, true);
  PressKey(XK_Return, false);
  EXPECT_EQ(XyScale_GetValue(w), 20);
  EXPECT_EQ(Text(w), "20");
  // The activation, reason 1, comes between 41 and 42. That makes calls[1] the record whose
  // changed and typed flags are checked.
  ASSERT_EQ(Reasons(), (std::vector<int32_t>{41, 1, 42}));
  EXPECT_EQ(calls[1].changed, 1);
  EXPECT_EQ(calls[1].typed, 1);

  // The same value again, with Shift: reason 3, unchanged.
  calls.clear();
  // The field still shows 20, so Return stores nothing new and 41 and 42 stay away. The activation
  // is still reported, with 3 in place of 1 because Shift is down.
  Click(1);
  PressKey(XK_Shift_L, true);
  PressKey(XK_Return, true);
  PressKey(XK_Return, false);
  PressKey(XK_Shift_L, false);
  ASSERT_EQ(Reasons(), (std::vector<int32_t>{3}));
  EXPECT_EQ(calls[0].changed, 0);
  MovePointer(290, 190);
}

// Applied text by table: what the text field held, what was stored and
// shown, and the callbacks.
TEST_F(GuiScale, AppliedText)
{
  const int32_t list[] = {1, 2, 4, 8};
  // Two rows differ from the rest. For "12.7" the value is 12, but the typed text stays. For "-"
  // there is no number, so the old text returns and not even the activation is reported, unlike
  // the unchanged "40", which reports 1.
  struct Case {
    const char *what;
    std::vector<XyArg> args;
    const char *typed;
    int32_t stored;
    const char *shown;
    std::vector<int32_t> reasons;
  } cases[] = {
      {"aligned up from a negative remainder",
       {{XyN(AlignTo), 5}, {XyN(Minimum), (uint64_t)-10}, {XyN(Value), 40}}, "-3", 0, "0",
       {41, 1, 42}},
      {"offset alignment", {{XyN(AlignTo), 5}, {XyN(AlignOffset), 2}}, "1", 2, "2", {41, 1, 42}},
      {"clamped", {}, "250", 100, "100", {41, 1, 42}},
      {"read to the point", {}, "12.7", 12, "12.7", {41, 1, 42}},
      {"snapped to the list", {{XyN(ValueArray), _XyArgWord(list)}, {XyN(ValueCount), 4}}, "3", 4,
       "4", {41, 1, 42}},
      {"no integer: kept and restored", {{XyN(Value), 40}}, "-", 40, "40", {}},
      {"unchanged", {{XyN(Value), 40}}, "40", 40, "40", {1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    XyWidget *w = Scale(c.args);
    // The last argument 0 sets the text without notifying, so nothing is applied before the
    // activation below.
    XyTextField_SetString(Part(w)->TextField, c.typed, 0);
    calls.clear();
    // Calls the field's activation callbacks directly, which takes neither a window nor the
    // keyboard focus.
    XtCallCallbacks(Part(w)->TextField, XyN(ActivateCallback), nullptr);
    EXPECT_EQ(XyScale_GetValue(w), c.stored);
    EXPECT_EQ(Text(w), c.shown);
    EXPECT_EQ(Reasons(), c.reasons);
    XyWidget_Free(w);
    Drain();
  }
  // Floating text equal to the shown value does nothing, even activated.
  XyWidget *f = Scale({{XyN(ValueType), YRESTYPE_FLOAT32}, {XyN(DecimalPoints), 2},
                       {XyN(Maximum), 1000}});
  // The typed 0.13 is compared with Shown, not with the stored 0.126. Otherwise activating an
  // untouched field would replace the value by its rounded text.
  XyScale_SetValue_f32(f, 0.126f, 0);
  XyTextField_SetString(Part(f)->TextField, "0.13", 0);
  calls.clear();
  XtCallCallbacks(Part(f)->TextField, XyN(ActivateCallback), nullptr);
  EXPECT_TRUE(calls.empty());
  XyTextField_SetString(Part(f)->TextField, "0.5", 0);
  XtCallCallbacks(Part(f)->TextField, XyN(ActivateCallback), nullptr);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(f), 0.5f);
  // A number beyond the float range is clamped like any other.
  XyTextField_SetString(Part(f)->TextField, std::string(45, '9').c_str(), 0);
  XtCallCallbacks(Part(f)->TextField, XyN(ActivateCallback), nullptr);
  // Forty-five nines exceed the float limit of about 3.4 * 10^38. The bound is 1000 read with two
  // decimals, 10.0.
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(f), 10.0f);
  EXPECT_EQ(Text(f), "10.00");
}

// Text changes apply after a pause: one time-out, restarted by each change,
// taken away with the scale.
TEST_F(GuiScale, TextChangeTimeOut)
{
  XyWidget *w = Scale({{XyN(ActivateOnTextChange), 1}, {XyN(ActivateOnLeave), 0}});
  XyWidget *field = Part(w)->TextField;
  // The last argument 1 makes the field report the change, and this report starts the time-out.
  XyTextField_SetString(field, "4", 1);
  // The identifier is saved because the next change stores a new one in the same field.
  const uint32_t first = Part(w)->TextTimeOut;
  ASSERT_TRUE(FindTimer(first));
  XyTextField_SetString(field, "42", 1);
  const uint32_t second = Part(w)->TextTimeOut;
  EXPECT_FALSE(FindTimer(first));
  ASSERT_TRUE(FindTimer(second));
  calls.clear();
  // Runs the time-out at once instead of waiting for the pause.
  EXPECT_EQ(RunTimer(second), 1);
  EXPECT_EQ(XyScale_GetValue(w), 42);
  EXPECT_EQ(Reasons(), (std::vector<int32_t>{41, 1, 42}));

  XyTextField_SetString(field, "7", 1);
  const uint32_t pending = Part(w)->TextTimeOut;
  ASSERT_TRUE(FindTimer(pending));
  // Freed while the time-out is still pending: left in place, it would later run on a widget that
  // no longer exists.
  XyWidget_Free(w);
  Drain();
  EXPECT_FALSE(FindTimer(pending)) << "the freed scale's time-out is gone";
}

// The arrow buttons step by Increment within the value range.
TEST_F(GuiScale, ArrowButtons)
{
  XyWidget *w = Scale({{XyN(CreateUpButton), 1}, {XyN(CreateDownButton), 1},
                       {XyN(CreateResetButton), 1}, {XyN(Increment), 30}, {XyN(Value), 50},
                       {XyN(ResetValue), 7}});
  XyScalePart *s = Part(w);
  ASSERT_TRUE(s->UpButton && s->DownButton && s->ResetButton);
  // Starting at 50 with a step of 30, Up gives 80 and then 110, cut to 100. Reset gives 7, and
  // Down from there gives -23, raised to 0.
  XtCallCallbacks(s->UpButton, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(XyScale_GetValue(w), 80);
  XtCallCallbacks(s->UpButton, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(XyScale_GetValue(w), 100);
  calls.clear();
  XtCallCallbacks(s->UpButton, XyN(ActivateCallback), nullptr);
  EXPECT_TRUE(calls.empty()) << "at Maximum nothing changes";
  XtCallCallbacks(s->ResetButton, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(XyScale_GetValue(w), 7);
  XtCallCallbacks(s->DownButton, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(XyScale_GetValue(w), 0);
}

// Parsed by the first scale, shared, freed with the last.
TEST_F(GuiScale, TextFieldTranslationsAreShared)
{
  XyWidget *a = Scale({});
  XyTranslations *table = _XyScaleTextFieldTransTable;
  ASSERT_TRUE(table);
  XyWidget *b = Scale({});
  EXPECT_EQ(_XyScaleTextFieldTransTable, table);
  // Drain completes the removal, so the table is checked after the first scale has really gone.
  XyWidget_Free(a);
  Drain();
  EXPECT_EQ(_XyScaleTextFieldTransTable, table);
  XyWidget_Free(b);
  Drain();
  // Holds only if no other scale is alive in the process, so this test must start and stay without
  // further ones.
  EXPECT_EQ(_XyScaleTextFieldTransTable, nullptr);
  // The pointer was cleared with the last scale, so a later one parses the table again.
  Scale({});
  EXPECT_TRUE(_XyScaleTextFieldTransTable);
}

// ----- layout and pixels -----

TEST_F(GuiScale, LayoutAlongTheBar)
{
  XyWidget *w = Scale({{XyN(Value), 50}});
  XyScalePart *s = Part(w);
  ASSERT_TRUE(s->TextField);
  EXPECT_EQ(s->ScaleLengthInPixels, 64);
  EXPECT_EQ(s->Length, 64);
  EXPECT_EQ(s->CrossSize, 22);
  int32_t extent = 0, position = 0;
  _XyScale_ValueToPixels(w, &extent, &position);
  // The travel is the bar of 64 less a shadow of 2 at both ends and the slider of 18. Value 50 of
  // 0 to 100 stands at 42 * 50 / 100 = 21.
  EXPECT_EQ(position, 21) << "travel 64 - 2·2 - 18 = 42";
  const int32_t textX = s->TextX, width = (int32_t)w->Width, height = (int32_t)w->Height;
  // The bar alone takes up a change in width: 64 - 100 is negative and becomes 1, 64 - 30 gives
  // 34. The text field moves left by the same 30.
  _XyScale_Layout(w, width - 100, height, 5);
  EXPECT_EQ(s->Length, 1) << "never below 1";
  _XyScale_Layout(w, width - 30, height, 5);
  EXPECT_EQ(s->Length, 34);
  EXPECT_EQ(s->TextX, textX - 30);
  EXPECT_EQ(Part(w)->TextField->X, textX - 30);
  // Restores the first width, which the thin layout further down starts from.
  _XyScale_Layout(w, width, height, 5);

  // Each layout starts from ScaleLengthInPixels: a title at placement 1
  // stands at the extra space however often the scale is laid out.
  XyWidget *t = Scale({{XyN(LabelPlacement), 1}});
  const int32_t tw = (int32_t)t->Width, th = (int32_t)t->Height;
  for (int pass = 0; pass < 2; pass++) {
    // The 40 extra pixels go into the bar, 64 + 40 = 104. Were the second pass to start from the
    // stretched Length, it would give 144.
    _XyScale_Layout(t, tw + 40, th, 5);
    EXPECT_EQ(_XyScale_Label(t)->ContentX, 40) << pass;
    EXPECT_EQ(Part(t)->Length, 104) << pass;
  }

  // Halving by arithmetic shift: a bar thicker than the room starts above.
  _XyScale_Layout(w, width, 19, 5);
  // -3 >> 1 is -2, so BarY is -1; a division would round -3 / 2 to -1 and give 0.
  EXPECT_EQ(s->BarY, ((19 - 22) >> 1) + 1);
  EXPECT_EQ(s->BarY, -1);

  // Without a bar the text field's gap defaults differ.
  XyWidget *plain = Scale({{XyN(CreateScale), 0}});
  EXPECT_EQ(Part(plain)->LabelScaleSpacingX, 0);
  EXPECT_EQ(Part(plain)->ScaleTextFieldSpacingX, 2);
  EXPECT_EQ(Part(plain)->ScaleTextFieldSpacingY, 0);
}

TEST_F(GuiScale, ValueToPixels)
{
  const int32_t five[] = {1, 2, 3, 4, 5};
  // Value 0 in the whole INT64 range.
  XyScaleValue whole[6] = {};
  // Entries 1 and 3 are the two minima, 2 and 4 the two maxima; the value in entry 0 stays 0.
  whole[1].I64 = whole[3].I64 = INT64_MIN;
  whole[2].I64 = whole[4].I64 = INT64_MAX;
  // The extent belongs to the thermometer, with a travel of 64 - 2 * (2 + 1) = 58, the position to
  // the slider, with 42. A list counts by index: the third of five is 2/4, so 29 and 21. The wide
  // range puts 10^9 at three quarters, 43.5 and 31.5, both cut down. An empty range and a
  // one-element list leave no divisor and give 0.
  struct Case {
    const char *what;
    std::vector<XyArg> args;
    int32_t extent, position;
  } cases[] = {
      {"above the display range", {{XyN(Maximum), 1000}, {XyN(ScaleMaximum), 100}, {XyN(Value), 500}},
       58, 42},
      {"empty display range", {{XyN(ScaleMinimum), 5}, {XyN(ScaleMaximum), 5}, {XyN(Value), 5}}, 0,
       0},
      {"one-element list", {{XyN(ValueArray), _XyArgWord(five)}, {XyN(ValueCount), 1}}, 0, 0},
      {"list, middle", {{XyN(ValueArray), _XyArgWord(five)}, {XyN(ValueCount), 5}, {XyN(Value), 3}},
       29, 21},
      {"list, last", {{XyN(ValueArray), _XyArgWord(five)}, {XyN(ValueCount), 5}, {XyN(Value), 5}},
       58, 42},
      // A wide INT32 range would overflow 32-bit products.
      {"wide range", {{XyN(Minimum), (uint64_t)(int64_t)-2000000000}, {XyN(Maximum), 2000000000},
                      {XyN(Value), 1000000000}}, 43, 31},
      // Its difference overflows 64 bits.
      {"whole INT64 range",
       {{XyN(ValueType), YRESTYPE_INT64}, {XyN(ValueAndRanges), _XyArgWord(whole)}}, 29, 21},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    XyWidget *w = Scale(c.args);
    // No case expects -1, so an output left unwritten would show.
    int32_t extent = -1, position = -1;
    _XyScale_ValueToPixels(w, &extent, &position);
    EXPECT_EQ(extent, c.extent);
    EXPECT_EQ(position, c.position);
  }
}

// A travel of 1 or 0 gives the display minimum (index 0) instead of
// dividing by zero; wide ranges drag in 64 bits.
TEST_F(GuiScale, DragStepsAtTheEdges)
{
  const int32_t list[] = {10, 20, 30};
  XyWidget *w = Scale({{XyN(Minimum), 3}, {XyN(Value), 40}});
  XyWidget *l = Scale({{XyN(ValueArray), _XyArgWord(list)}, {XyN(ValueCount), 3}, {XyN(Value), 30}});
  for (int32_t travel : {1, 0}) {
    XyScale_SetValue(w, 40, 0);
    _XyScale_DragStep(w, travel, 5, 0, true);
    EXPECT_EQ(XyScale_GetValue(w), 3) << travel;
    // Sets the index back directly, so that the step to index 0 is visible for both travels.
    Part(l)->ValueIndex = 2;
    _XyScale_DragStep(l, travel, 5, 0, true);
    EXPECT_EQ(Part(l)->ValueIndex, 0) << travel;
  }
  calls.clear();
  // The nonzero fourth argument moves from the current entry, here from index 0 to 1, instead of
  // taking the entry from the position.
  _XyScale_DragStep(l, 100, 0, 1, false);
  EXPECT_EQ(Part(l)->ValueIndex, 1);
  ASSERT_EQ(Reasons(), (std::vector<int32_t>{42})) << "a list moved by the pointer sends no 41";
  EXPECT_EQ(calls[0].index, 1);
  EXPECT_EQ(Text(l), "20");

  XyWidget *wide = Scale({{XyN(Minimum), (uint64_t)(int64_t)-2000000000},
                          {XyN(Maximum), 2000000000}, {XyN(Value), 5}});
  // The divisor is travel - 1 = 42, so position 21 is exactly the middle and 42 the maximum. The
  // product 4 * 10^9 * 21 needs more than 32 bits.
  _XyScale_DragStep(wide, 43, 21, 0, false);
  EXPECT_EQ(XyScale_GetValue(wide), 0);
  _XyScale_DragStep(wide, 43, 42, 0, false);
  EXPECT_EQ(XyScale_GetValue(wide), 2000000000);

  // An INT64 range of 8·10^18 would overflow 64-bit products and sums.
  XyScaleValue ranges[6] = {};
  ranges[1].I64 = ranges[3].I64 = -4000000000000000000;
  ranges[2].I64 = ranges[4].I64 = 4000000000000000000;
  XyWidget *wide64 = Scale({{XyN(ValueType), YRESTYPE_INT64}, {XyN(ValueAndRanges), _XyArgWord(ranges)}});
  _XyScale_DragStep(wide64, 43, 21, 0, false);
  EXPECT_EQ(XyScale_GetValue_i64(wide64), 0);
  _XyScale_DragStep(wide64, 43, 42, 0, false);
  EXPECT_EQ(XyScale_GetValue_i64(wide64), 4000000000000000000);
  // A single step down from the maximum. Doubles of this size lie 512 apart, so arithmetic in
  // double would lose the 1.
  _XyScale_DragStep(wide64, 43, 0, -1, false);
  EXPECT_EQ(XyScale_GetValue_i64(wide64), 4000000000000000000 - 1);
}

// The slider's edges, the trough's fill and the thermometer's extent read
// back, first drawn in full, then after the bar alone was repainted.
TEST_F(GuiScale, SliderTroughAndThermometerReadBack)
{
  XyWidget *w = Bar({{XyN(ScaleType), XYSCALE_SLIDER}, {XyN(Value), 50},
                     {XyN(TroughColor), _XyArgWord(&kTrough)}});
  XyWidget *t = Bar({{XyN(ScaleType), XYSCALE_THERMOMETER}, {XyN(Value), 50},
                     {XyN(ScaleLengthInPixels), 100}, {XyN(PositionY), 60},
                     {XyN(TroughColor), _XyArgWord(&kTrough)}});
  Shown(w);
  Redraw(t);
  XyScalePart *s = Part(w);
  // Samples the middle row of the bar, away from its shadows and frame.
  const int32_t y = s->BarY + s->CrossSize / 2, fill = (int32_t)Pixel(kTrough);
  EXPECT_TRUE(Near(PixelAt(w, s->BarX + 10, y), fill));
  EXPECT_TRUE(Near(PixelAt(w, s->BarX + 22, y), fill));
  // The slider starts at 2 + 21 = 23 and is 18 pixels long, so it covers 23 to 40 and the trough
  // shows at 22 and 41.
  EXPECT_FALSE(Near(PixelAt(w, s->BarX + 23, y), fill)) << "value 50 at bar x + 23";
  EXPECT_FALSE(Near(PixelAt(w, s->BarX + 40, y), fill));
  EXPECT_TRUE(Near(PixelAt(w, s->BarX + 41, y), fill));
  XyScale_SetValue(w, 0, 0);
  // The repaint must have reached the window before its pixels are read.
  XSync(xy->XDisplay, False);
  EXPECT_FALSE(Near(PixelAt(w, s->BarX + 2, y), fill)) << "repainted at the start";
  EXPECT_TRUE(Near(PixelAt(w, s->BarX + 30, y), fill)) << "and gone from the middle";
  // The first row inside the shadow is the frame; the trough's own colour starts one row further
  // in.
  const int32_t frameY = s->BarY + s->TroughOffset + s->ScaleShadowThickness;
  EXPECT_TRUE(Near(PixelAt(w, s->BarX + 30, frameY), Pixel({0x1000, 0x1000, 0x1000, 0xFFFF})))
      << "the dark frame inside the shadow";
  EXPECT_TRUE(Near(PixelAt(w, s->BarX + 30, frameY + 1), fill));

  XyScalePart *p = Part(t);
  // The thermometer starts after the shadow of 2 and the frame of 1.
  const int32_t ty = p->BarY + p->CrossSize / 2, start = p->BarX + 3;
  // Thermometer travel 100 - 2·(2 + 1) = 94: value 50 reaches 47 pixels.
  EXPECT_FALSE(Near(PixelAt(t, start + 46, ty), fill));
  EXPECT_TRUE(Near(PixelAt(t, start + 47, ty), fill));
  // 94 * 80 / 100 = 75, so the last filled pixel is 74. Value 10 below gives 9 and must clear what
  // lay beyond.
  XyScale_SetValue(t, 80, 0);
  XSync(xy->XDisplay, False);
  EXPECT_FALSE(Near(PixelAt(t, start + 74, ty), fill));
  EXPECT_TRUE(Near(PixelAt(t, start + 75, ty), fill));
  XyScale_SetValue(t, 10, 0);
  XSync(xy->XDisplay, False);
  EXPECT_TRUE(Near(PixelAt(t, start + 20, ty), fill)) << "a shrinking extent restores the trough";
}

// Range 0 to 1000 over a 200-pixel tick span: levels 1 and 10 are too
// dense, level 100 ticks every 20 pixels, level 1000 once, taller.
TEST_F(GuiScale, RulerTicks)
{
  // Value 1000 puts the slider at the far end, where it covers the tick at 1000. That is why the
  // loop below stops at the tenth tick.
  XyWidget *w = Bar({{XyN(ScaleType), XYSCALE_SLIDER}, {XyN(RulerMode), 1}, {XyN(Maximum), 1000},
                     {XyN(Value), 1000}, {XyN(ScaleLengthInPixels), 224},
                     {XyN(ScaleWidthInPixels), 20}, {XyN(TroughColor), _XyArgWord(&kTrough)}});
  Shown(w);
  XyScalePart *s = Part(w);
  // The first tick stands under the centre of a slider at the minimum: shadow 2, frame 1 and half
  // the slider's length, 9. Both ends together take 24 of the 224 pixels, which leaves 200.
  const int32_t x0 = s->BarX + 2 + 1 + 9;
  const int32_t bottom = s->BarY + s->TroughOffset + 20 - 2 - 1;
  const uint32_t fill = Pixel(kTrough);
  // Whatever differs from the trough's colour counts as a tick, so the points read must lie clear
  // of slider and frame.
  auto tick = [&](int32_t x, int32_t y) { return !Near(PixelAt(w, x, y), fill); };
  // The bottom row itself is the trough's dark frame: ticks are read above.
  for (int k = 0; k < 10; k++)
    EXPECT_TRUE(tick(x0 + 20 * k, bottom - 1)) << k;
  EXPECT_FALSE(tick(x0 + 10, bottom - 1)) << "no level-10 tick between";
  // Level 10 would tick here, since its 100 steps over 200 pixels are 2 pixels apart.
  EXPECT_FALSE(tick(x0 + 2, bottom - 1));
  EXPECT_TRUE(tick(x0 + 20, bottom - 3));
  EXPECT_FALSE(tick(x0 + 20, bottom - 4)) << "level 100: (20 - 6) / 3 = 4 rows";
  EXPECT_TRUE(tick(x0, bottom - 5)) << "level 1000 is taller";
  // A new range rebuilds the ruler.
  XyScale_SetValueAndRange(w, 100, 0, 100, 0);
  XSync(xy->XDisplay, False);
  // Over 0 to 100 it is level 10 that ticks every 20 pixels, and value 100 keeps the slider at the
  // end.
  EXPECT_TRUE(tick(x0 + 20, bottom - 1)) << "level 10 now";
  EXPECT_FALSE(tick(x0 + 20, bottom - 5));
}

// The slider shows the slider-active colour exactly while the pointer is
// over it.
TEST_F(GuiScale, HoverRepaintsTheSlider)
{
  // Parks the pointer away from the bar before it appears, so that the first colour read is the
  // one without hover.
  MovePointer(290, 190);
  XyWidget *w = Bar({{XyN(ScaleType), XYSCALE_SLIDER}, {XyN(Value), 50},
                     {XyN(SliderColor), _XyArgWord(&kRed)},
                     {XyN(SliderActiveColor), _XyArgWord(&kGreen)}});
  Shown(w);
  XyScalePart *s = Part(w);
  // Three pixels inside the slider's start and halfway across its thickness, clear of its edges.
  const int32_t x = s->SliderX + 3, y = s->SliderY + s->SliderWidthInPixels / 2;
  // Compares the green with the red channel instead of an exact pixel, so shading of the slider
  // does not matter.
  auto green = [&] {
    const uint32_t p = PixelAt(w, x, y);
    return ((p >> 8) & 0xFF) > ((p >> 16) & 0xFF);
  };
  EXPECT_FALSE(green());
  PointTo(w, x, y);
  EXPECT_EQ(s->Hover, XYSCALE_OVER_SLIDER);
  EXPECT_TRUE(green());
  PointTo(w, s->BarX + 5, y);
  EXPECT_EQ(s->Hover, XYSCALE_OVER_TROUGH);
  EXPECT_FALSE(green());
  // Returns to the slider first, so that the next move leaves the widget straight from it and must
  // restore the colour.
  PointTo(w, x, y);
  PointTo(w, x, (int32_t)w->Height + 5);
  EXPECT_EQ(s->Hover, XYSCALE_OUTSIDE);
  EXPECT_FALSE(green());
}

// Drags fire 42 for each step that changes the value and nothing on
// release; trough clicks step by Increment within the display range;
// button 2 centres the slider under the pointer.
TEST_F(GuiScale, PointerDragsClicksAndJumps)
{
  MovePointer(290, 190);
  // The value range reaches 1000 but the display range ends at 100, which shows that the pointer
  // is limited by the display range.
  XyWidget *w = Bar({{XyN(ScaleType), XYSCALE_SLIDER}, {XyN(Value), 50}, {XyN(Increment), 7},
                     {XyN(Maximum), 1000}, {XyN(ScaleMaximum), 100}});
  Shown(w);
  XyScalePart *s = Part(w);
  const int32_t y = s->SliderY + s->SliderWidthInPixels / 2;
  // The slider is held 4 pixels from its start, and this distance is kept while dragging: moving
  // by d puts it at 21 + d.
  const int32_t grab = s->SliderX + 4;
  PointTo(w, grab, y);
  PressButton(1, true);
  EXPECT_EQ(s->Drag, XYSCALE_DRAG);
  calls.clear();
  // Travel 42: positions 26, 31, 36 give 100·p/41.
  std::vector<int32_t> expected;
  for (int32_t d : {5, 10, 15}) {
    PointTo(w, grab + d, y);
    // Gives 2600 / 41 = 63, 3100 / 41 = 75 and 3600 / 41 = 87, cut to whole numbers.
    expected.push_back(100 * (21 + d) / 41);
  }
  // A move across the bar leaves the position as it is, so it must add no callback.
  PointTo(w, grab + 15, y + 1);
  std::vector<int32_t> seen;
  for (const Call &c : calls) {
    EXPECT_EQ(c.reason, 42);
    seen.push_back(c.value.I32);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(s->LastSliderPosition, 36);
  PointTo(w, grab + 200, y);
  EXPECT_EQ(XyScale_GetValue(w), 100) << "past the end: ScaleMaximum";
  PointTo(w, grab - 200, y);
  EXPECT_EQ(XyScale_GetValue(w), 0);
  calls.clear();
  PressButton(1, false);
  EXPECT_TRUE(calls.empty()) << "releasing fires nothing";
  EXPECT_EQ(s->Drag, XYSCALE_NO_DRAG);

  // Trough clicks beside the slider (now at the start).
  XyScale_SetValue(w, 50, 0);
  // At 50 the slider covers 23 to 40 from the bar's start, so 60 lies after it and steps up by 7,
  // and 3 lies before it and steps down.
  PointTo(w, s->BarX + 60, y);
  Click(1);
  EXPECT_EQ(XyScale_GetValue(w), 57);
  EXPECT_EQ(Reasons(), (std::vector<int32_t>{41, 42}));
  PointTo(w, s->BarX + 3, y);
  Click(1);
  EXPECT_EQ(XyScale_GetValue(w), 50);
  // At 98 the slider stands at 2 + 41 = 43 and ends at 60, which leaves 61 as the last trough
  // pixel behind it. The step would give 105.
  XyScale_SetValue(w, 98, 0);
  PointTo(w, s->BarX + 3, y);
  PointTo(w, s->BarX + 61, y);
  Click(1);
  EXPECT_EQ(XyScale_GetValue(w), 100) << "not past ScaleMaximum";

  // Button 2 centres the slider on the pointer: position x - (bar x + 2) - 9.
  PointTo(w, s->BarX + 30, y);
  PressButton(2, true);
  // 30 - 2 - 9 = 19: the pointer less the shadow and half the slider's length.
  EXPECT_EQ(s->LastSliderPosition, 19);
  EXPECT_EQ(s->SliderX + s->SliderLengthInPixels / 2, s->BarX + 30);
  EXPECT_EQ(XyScale_GetValue(w), 100 * 19 / 41);
  EXPECT_EQ(s->Drag, XYSCALE_JUMP_DRAG);
  PressButton(2, false);
  MovePointer(290, 190);
}

// A vertical scale has its minimum at the bottom; a click above the
// slider steps up.
TEST_F(GuiScale, VerticalScaleGrowsUpwards)
{
  MovePointer(290, 190);
  XyWidget *w = Bar({{XyN(Orientation), XYSCALE_VERTICAL}, {XyN(ScaleType), XYSCALE_SLIDER},
                     {XyN(Increment), 10}});
  Shown(w);
  XyScalePart *s = Part(w);
  // At the minimum the slider rests against the lower shadow of 2 pixels, since y grows downwards
  // while the value grows upwards.
  EXPECT_EQ(s->SliderY, s->BarY + s->Length - 2 - s->SliderLengthInPixels);
  PointTo(w, s->SliderX + 5, s->BarY + 4);
  Click(1);
  EXPECT_EQ(XyScale_GetValue(w), 10);
  MovePointer(290, 190);
}

// A thermometer-only scale takes presses on its inner trough alone: the
// slider's thickness, larger by default, does not widen its band.
TEST_F(GuiScale, ThermometerPressesInsideTheTroughOnly)
{
  XyWidget *w = Bar({{XyN(ScaleType), XYSCALE_THERMOMETER}, {XyN(Value), 0}});
  Shown(w);
  XyScalePart *s = Part(w);
  // A precondition of the test: if the slider were not thicker than the trough, the press below
  // the trough could not tell the two bands apart.
  ASSERT_GT(s->SliderWidthInPixels, s->ScaleWidthInPixels);
  // Hands made-up events straight to the action, 4 being X's ButtonPress and 5 its ButtonRelease.
  // The release ends the press, so that the next one starts afresh.
  auto press = [&](int32_t x, int32_t y) {
    XyEvent event{};
    event.Type = 4;
    event.Button.Button = 1, event.Button.X = x, event.Button.Y = y;
    _XyScale_Action(w, &event, nullptr, nullptr);
    event.Type = 5;
    _XyScale_Action(w, &event, nullptr, nullptr);
  };
  const int32_t ST = s->ScaleShadowThickness, x = s->BarX + ST + 30;
  press(x, s->BarY + s->ScaleWidthInPixels - ST + 1);
  EXPECT_EQ(XyScale_GetValue(w), 0) << "below the trough";
  // Inner length 64 - 2·2 = 60: position 30 gives 100·30/59.
  press(x, s->BarY + s->ScaleWidthInPixels / 2);
  // The divisor is one less than the inner length, so that the last position reaches the maximum;
  // 3000 / 59 is cut to 50.
  EXPECT_EQ(XyScale_GetValue(w), 100 * 30 / 59);
}

} // namespace guiscale_test

namespace guiscale_test {

// Scales of each bar kind and orientation, with title, text field and
// arrow buttons, kept as a PNG sheet in the test output folder.
TEST_F(GuiScale, Sheet)
{
  XyString *title = XyString_SimpleNew("Gain");
  const int32_t step[] = {5, 55, 105, 155};
  int i = 0;
  // Braced lists are evaluated from left to right, so the value uses i before step[i++] raises it:
  // values 30, 60 and 90 at heights 5, 55 and 105.
  for (uint64_t type : {1, 2, 3})
    Scale({{XyN(LabelString), _XyArgWord(title)}, {XyN(ScaleType), type},
           {XyN(Value), (uint64_t)(30 * (i + 1))}, {XyN(ScaleLengthInPixels), 120},
           {XyN(CreateUpButton), 1}, {XyN(CreateDownButton), 1}, {XyN(PositionX), 4},
           {XyN(PositionY), (uint64_t)step[i++]}});
  Scale({{XyN(Orientation), XYSCALE_VERTICAL}, {XyN(Value), 70}, {XyN(ScaleLengthInPixels), 120},
         {XyN(PositionX), 240}, {XyN(PositionY), 4}});
  Show();
  Drain();
  XyCompositePart *children = &((XyCompositeWidget *)box)->Composite;
  // Draws the children one by one, so that the sheet holds complete scales when the box is read.
  for (int64_t k = 0; k < children->NumChildren; k++)
    Redraw(children->Children[k]);
  std::vector<uint32_t> pixels = Read(XyX_Window(box), 0, 0, 300, 200);
  std::string path = testing::TempDir() + "GuiScale-sheet.png";
  ASSERT_TRUE(SavePNG(path.c_str(), pixels, 300, 200)) << path;
  // PNG loses nothing, so the file read back must match the window's pixels exactly.
  EXPECT_EQ(LoadPNG(path.c_str()), pixels);
  // The title is shared by three scales and released here by the test that made it, after the last
  // drawing.
  XyString_Free(title);
}

} // namespace guiscale_test
