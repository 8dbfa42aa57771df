// The resource auto-GUI on the test's server: which records get controls,
// the defaults and the UI-info pairs that override them, the tags, the
// values shown, the change function for each type (a FLOAT64 change
// arrives as a double), the enabling word, refreshes, the object GUI
// callback's build, refresh and forget, the indent and the traversal ring.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guiresourcegui_test {

struct Settings {
  YObject Header;
  uint8_t Flag;
  int16_t Small;
  uint16_t Unsigned16;
  int32_t Count;
  uint32_t Unsigned32;
  float Gain;
  double Precise;
  char *Title;
  int64_t Enable;
  int32_t Hidden;
  int32_t Dynamic;
};

struct Change {
  std::string name;
  std::vector<uint8_t> bytes;
  std::string text;
  void *client;
};

std::vector<Change> changes;

void _Changed(const YResource *r, void *value, void *client)
{
  Change c{r->Name, {}, {}, client};
  const size_t size = r->Type == YRESTYPE_BOOLEAN   ? 1
                      : r->Type == YRESTYPE_FLOAT64 ? 8
                      : r->Type == YRESTYPE_STRINGPTR ? sizeof(char *)
                                                      : 4;
  c.bytes.assign((uint8_t *)value, (uint8_t *)value + size);
  if (r->Type == YRESTYPE_STRINGPTR) {
    char *text = *(char **)value;
    c.text = text ? text : "(null)";
    free(text);
  }
  changes.push_back(c);
}

const XyArg kRange[] = {{XyN(Minimum), 1}, {XyN(Maximum), 32}, {nullptr, 0}};
const XyArg kTwoDecimals[] = {{XyN(DecimalPoints), 2}, {nullptr, 0}};
const XyArg kNone[] = {{nullptr, 0}};
// Float ranges are read in fixed point: 0 to 10 with four decimals.
const XyArg kToTen[] = {{XyN(Minimum), 0}, {XyN(Maximum), 100000}, {nullptr, 0}};

#define RES(name, type, field, count, tip, ui) \
  {name, type, (int64_t)offsetof(Settings, field), 0, count, 0, 0, tip, ui}

YResource kResources[] = {
    RES("Flag", YRESTYPE_BOOLEAN, Flag, 0, "Turns it on", kNone),
    RES("Small", YRESTYPE_INT16, Small, 0, nullptr, kNone),
    RES("Unsigned16", YRESTYPE_UINT16, Unsigned16, 0, nullptr, kNone),
    RES("Count", YRESTYPE_INT32, Count, 0, "How many", kRange),
    RES("Unsigned32", YRESTYPE_UINT32, Unsigned32, 0, nullptr, kNone),
    RES("Gain", YRESTYPE_FLOAT32, Gain, 0, nullptr, kTwoDecimals),
    RES("Precise", YRESTYPE_FLOAT64, Precise, (int64_t)offsetof(Settings, Enable), nullptr,
        kToTen),
    RES("Title", YRESTYPE_STRINGPTR, Title, 0, nullptr, kNone),
    RES("Hidden", YRESTYPE_INT32, Hidden, 0, nullptr, nullptr),
    RES("Dynamic", YRESTYPE_INT32 | YRESTYPE_DYNAMIC, Dynamic, 0, nullptr, kNone),
};
constexpr int64_t kCount = sizeof kResources / sizeof kResources[0];
// (Not COUNT: the X input extension, which XTest brings in, defines it.)
enum { FLAG, SMALL, U16, COUNTER, U32, GAIN, PRECISE, TITLE, HIDDEN, DYNAMIC };

class GuiResourceGUI : public GuiBoxTest {
protected:
  Settings settings{};
  YResWidgetHolder *holder = nullptr;
  int client = 0;
  XyWidget *column = nullptr;

  GuiResourceGUI() : GuiBoxTest("GuiResourceGUI") {}
  void SetUp() override
  {
    GuiBoxTest::SetUp();
    if (HasFatalFailure())
      return;
    changes.clear();
    settings.Flag = 1;
    settings.Small = -5;
    settings.Unsigned16 = 60000;
    settings.Count = 7;
    settings.Unsigned32 = 123456;
    settings.Gain = 0.5f;
    settings.Precise = 2.25;
    settings.Title = strdup("first");
    column = Add("column", XyMatrixWidget_class, {{XyN(Orientation), 2}});
  }
  void TearDown() override
  {
    if (holder) {
      free(holder->Widgets);
      free(holder);
    }
    free(settings.Title);
    GuiBoxTest::TearDown();
  }
  void Build() { YRes_ObjectAutoGUIExt(&settings, kResources, kCount, &holder, column, _Changed, &client); }
  XyWidget *W(int i) { return holder->Widgets[i]; }
  static XyScalePart *Scale(XyWidget *w) { return &((XyScaleWidget *)w)->Scale; }
  static XyPrimitivePart *Primitive(XyWidget *w) { return &((XyPrimitiveWidget *)w)->Primitive; }
};

TEST_F(GuiResourceGUI, ControlsForHandledTypesWithUIInfo)
{
  Build();
  ASSERT_TRUE(holder);
  ASSERT_EQ(holder->Count, kCount);
  EXPECT_TRUE(XyIsSubclass(W(FLAG), XyToggleButton_class));
  for (int i : {SMALL, U16, COUNTER, U32, GAIN, PRECISE})
    EXPECT_TRUE(XyIsSubclass(W(i), XyScaleWidget_class)) << i;
  EXPECT_TRUE(XyIsSubclass(W(TITLE), XyTextField_class));
  EXPECT_EQ(W(HIDDEN), nullptr);    // no UI info
  EXPECT_EQ(W(DYNAMIC), nullptr);   // modifier bits
  for (int i : {FLAG, COUNTER, TITLE}) {
    EXPECT_STREQ(W(i)->Object.Name, kResources[i].Name);
    void *record = nullptr, *data = nullptr;
    Xy_GetValuesVa(W(i), XyN(UserData0), &record, XyN(UserData1), &data, nullptr);
    EXPECT_EQ(record, &kResources[i]);
    EXPECT_EQ(data, &client);
  }
  char *tip = nullptr;
  Xy_GetValuesVa(W(COUNTER), XyN(TipString8), &tip, nullptr);
  ASSERT_TRUE(tip);
  EXPECT_STREQ(tip, "How many");

  // Values shown: sign- and zero-extended integers, floats, the text.
  EXPECT_TRUE(((XyToggleButtonWidget *)W(FLAG))->Toggle.Set);
  EXPECT_EQ(XyScale_GetValue(W(SMALL)), -5);
  EXPECT_EQ(XyScale_GetValue(W(U16)), 60000);
  EXPECT_EQ(XyScale_GetValue(W(U32)), 123456);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(W(GAIN)), 0.5f);
  char *text = XyTextField_GetString(W(TITLE));
  EXPECT_STREQ(text, "first");
  free(text);

  // Defaults and the UI pairs after them.
  XyScalePart *count = Scale(W(COUNTER));
  EXPECT_EQ(count->Minimum.I32, 1);
  EXPECT_EQ(count->Maximum.I32, 32);
  EXPECT_EQ(count->ScaleLengthInPixels, 120);
  EXPECT_EQ(count->TextFieldDigits, 6);
  EXPECT_EQ(count->Value.I32, 7);
  EXPECT_EQ(Scale(W(SMALL))->Maximum.I32, 1000000);
  EXPECT_EQ(Scale(W(GAIN))->ValueType, YRESTYPE_FLOAT32);
  EXPECT_EQ(Scale(W(GAIN))->DecimalPoints, 2);
  EXPECT_EQ(Scale(W(PRECISE))->ValueType, YRESTYPE_FLOAT64);
  EXPECT_EQ(Scale(W(PRECISE))->DecimalPoints, 4);
  // The string's matrix holds its label and the field.
  XyWidget *matrix = W(TITLE)->Parent;
  EXPECT_EQ(matrix->Parent, column);
  EXPECT_EQ(((XyMatrixWidget *)matrix)->Matrix.SpacingX, 4);
}

TEST_F(GuiResourceGUI, ChangesReachTheChangeFunction)
{
  Build();
  XyScale_SetValue(W(COUNTER), 12, 1);
  XyScale_SetValue_f32(W(GAIN), 0.75f, 1);
  settings.Enable = 1;
  Build();  // a refresh manages the enabled control
  XyScale_SetValue_f64(W(PRECISE), 3.125, 1);
  XyToggleButton_SetState(W(FLAG), 0, 1);
  ASSERT_EQ(changes.size(), 4u);
  int32_t i;
  memcpy(&i, changes[0].bytes.data(), 4);
  EXPECT_EQ(changes[0].name, "Count");
  EXPECT_EQ(i, 12);
  EXPECT_EQ(changes[0].client, &client);
  float f;
  memcpy(&f, changes[1].bytes.data(), 4);
  EXPECT_FLOAT_EQ(f, 0.75f);
  // Eight bytes of a double.
  double d;
  memcpy(&d, changes[2].bytes.data(), 8);
  EXPECT_EQ(changes[2].name, "Precise");
  EXPECT_DOUBLE_EQ(d, 3.125);
  EXPECT_EQ(changes[3].bytes, std::vector<uint8_t>{0});
}

TEST_F(GuiResourceGUI, TypingIntoAStringReportsEveryText)
{
  free(settings.Title);
  settings.Title = nullptr;
  Build();
  XyWidget *field = W(TITLE);
  Show();
  ClickWidget(field);
  for (unsigned long k : {XK_a, XK_b, XK_c})
    Type(k);
  std::vector<std::string> texts;
  for (const Change &c : changes)
    if (c.name == "Title")
      texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "ab", "abc"}));
  MovePointer(290, 190);
}

TEST_F(GuiResourceGUI, EnablingWordManagesTheControl)
{
  settings.Enable = 0;
  Build();
  XyWidget *precise = W(PRECISE);
  ASSERT_TRUE(precise);
  EXPECT_FALSE(precise->Managed);
  EXPECT_DOUBLE_EQ(XyScale_GetValue_f64(precise), 0.0);  // keeps its default
  settings.Enable = 1;
  Build();
  EXPECT_EQ(W(PRECISE), precise);
  EXPECT_TRUE(precise->Managed);
  EXPECT_DOUBLE_EQ(XyScale_GetValue_f64(precise), 2.25);
  settings.Enable = 0;
  settings.Count = 30;
  Build();
  EXPECT_FALSE(precise->Managed);
  EXPECT_EQ(XyScale_GetValue(W(COUNTER)), 30);
  EXPECT_TRUE(changes.empty());
}

TEST_F(GuiResourceGUI, IndentAndTraversalRing)
{
  Build();
  auto neighbour = [](XyWidget *w, const char *name) {
    XyWidget *n = nullptr;
    Xy_GetValuesVa(w, name, &n, nullptr);
    return n;
  };
  // The ring runs through the scales and the field in list order and wraps;
  // the field (the last) leads back to the first scale. A scale hands its
  // neighbours to its own text field, where the keys arrive.
  for (int i : {SMALL, GAIN}) {
    XyWidget *field = _XyScale_GetTextField(W(i));
    ASSERT_TRUE(field) << i;
    EXPECT_EQ(neighbour(field, XyN(TraverseDown)), W(i + 1)) << i;
    EXPECT_EQ(neighbour(field, XyN(TraverseLeft)), W(i - 1 == FLAG ? TITLE : i - 1)) << i;
  }
  EXPECT_EQ(neighbour(W(TITLE), XyN(TraverseDown)), W(SMALL));
  EXPECT_EQ(neighbour(W(TITLE), XyN(TraverseRight)), W(SMALL));
  EXPECT_EQ(neighbour(W(TITLE), XyN(TraverseUp)), W(PRECISE));
  EXPECT_EQ(neighbour(W(TITLE), XyN(TraverseLeft)), W(PRECISE));
  // The toggle is indented with the others but stays out of the ring.
  EXPECT_EQ(neighbour(W(FLAG), XyN(TraverseDown)), nullptr);
  XyWidget *label = nullptr;
  auto marginLeft = [](XyWidget *w) {
    int32_t m = -1;
    Xy_GetValuesVa(w, XyN(MarginLeft), &m, nullptr);
    return m;
  };
  for (XyWidget *w : {W(FLAG), W(COUNTER)})
    EXPECT_GE(marginLeft(w), XyDrawer_LeftIndent);
  XyCompositePart *kids = &((XyCompositeWidget *)W(TITLE)->Parent)->Composite;
  ASSERT_EQ(kids->NumChildren, 2);
  label = kids->Children[0];
  EXPECT_TRUE(XyIsSubclass(label, XyLabelWidget_class));
  EXPECT_GE(marginLeft(label), XyDrawer_LeftIndent);
}

TEST_F(GuiResourceGUI, ObjectCallbackBuildsRefreshesAndForgets)
{
  static YClass cls{};
  cls.Resources = kResources;
  cls.NumOfResources = kCount;
  settings.Header.Class = &cls;
  XyFolder folder{};
  folder.Drawer.WorkWidget = column;
  YResCB_ObjectAutoGUI(&settings, &folder, _Changed, &client, 2);
  auto *first = (YResWidgetHolder *)folder.GUIData;
  ASSERT_TRUE(first);
  XyWidget *count = first->Widgets[COUNTER];
  EXPECT_EQ(count->Parent, column);
  const int64_t children = ((XyCompositeWidget *)column)->Composite.NumChildren;
  settings.Count = 20;
  YResCB_ObjectAutoGUI(&settings, &folder, _Changed, &client, 2);
  EXPECT_EQ(folder.GUIData, first);
  EXPECT_EQ(((XyCompositeWidget *)column)->Composite.NumChildren, children);
  EXPECT_EQ(XyScale_GetValue(count), 20);
  YResCB_ObjectAutoGUI(&settings, &folder, _Changed, &client, 3);  // ignored
  EXPECT_EQ(folder.GUIData, first);
  YResCB_ObjectAutoGUI(&settings, &folder, _Changed, &client, 5);
  EXPECT_EQ(folder.GUIData, nullptr);
  YResCB_ObjectAutoGUI(&settings, &folder, _Changed, &client, 2);
  ASSERT_TRUE(folder.GUIData);
  EXPECT_EQ(((XyCompositeWidget *)column)->Composite.NumChildren, 2 * children);
  holder = (YResWidgetHolder *)folder.GUIData;

  // Freeing the widgets takes a string's matrix with its field.
  XyWidget **widgets = holder->Widgets;
  holder->Widgets = nullptr;
  YRes_ResourceWidgetsFree(kResources, kCount, widgets);
  EXPECT_EQ(((XyCompositeWidget *)column)->Composite.NumChildren, children);
}

} // namespace guiresourcegui_test

// The tests are compiled together with others: the short macros end here.
#undef RES
