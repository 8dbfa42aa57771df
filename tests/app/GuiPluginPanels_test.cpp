// The panel builders that modelling plug-ins put into their dialogs, each
// built into a test dialog under the X display and driven with XTest: the
// merge settings' rows and their events, the bevel drawer rebuilding its
// profile, the input list's rows and order, and the vertex-attribute rows.
#include "app/StatusPanelTest.h"
#include "toolkit/GuiFixture.h"
#include "xy/TextField.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "y3d/Mesh.h"
#include "y3d/VertexNode.h"
#include "yapp/BevelPanel.h"
#include "yapp/InputList.h"
#include "yapp/MergePolyGroupsPanel.h"
#include "yapp/VertexAttributesPanel.h"
#include "yapp/WindowServices.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace pluginpanels_test {

// Builds each panel into one shared 900 by 700 matrix dialog, drives it with synthetic clicks and
// key presses, and compares three things: the state of the widgets, the data behind them and what
// the client callback noted. This base fixture supplies the dialog and the click and type helpers;
// the input list and vertex attribute fixtures derive from it and run its SetUp before adding
// their own data. The callbacks are plain functions without an object, so they report through
// namespace-scope variables, which a test or SetUp must reset before the first event.
class GuiPluginPanels : public xytest::GuiBoxTest {
protected:
  XyWidget *dialog = nullptr;

  GuiPluginPanels() : GuiBoxTest("GuiPluginPanels") {}
  void SetUp() override
  {
    GuiBoxTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // asked for here before its widgets are used.
    if (HasFatalFailure())
      return;
    XyDialogs_AddTextActions(app);
    // Variadic arguments are not converted to a parameter type, so each number is cast to the
    // 64-bit width of an argument value; the null pointer ends the list.
    Xy_SetValuesVa(box->Parent, XyN(SizeX), (uint64_t)900, XyN(SizeY), (uint64_t)700, nullptr);
    Xy_SetValuesVa(box, XyN(SizeX), (uint64_t)900, XyN(SizeY), (uint64_t)700, nullptr);
    dialog = Add("dialog", XyMatrixWidget_class,
                 {{XyN(Orientation), 2}, {XyN(SizeX), 900}, {XyN(SizeY), 700}});
    ASSERT_NE(dialog, nullptr);
  }
  void Wait()
  {
    Drain();
    // The condition never holds, so it cannot end the pump early and the whole limit of 60 is used
    // for late events.
    Pump([] { return false; }, 60);
  }
  // The ASSERTs leave only this helper, and the calling test goes on after a failed click. A
  // widget that is not shown is refused before any pointer event is sent, so drawers and rows must
  // be opened first.
  void Click(XyWidget *w, unsigned button = 1)
  {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Shown(w)) << w->Object.Name;
    ClickWidget(w, button);
    Wait();
  }
  // Selects the field's text with button 3, types the number and confirms
  // it with Return.
  void TypeValue(XyWidget *scale, const char *number)
  {
    Click(((XyScaleWidget *)scale)->Scale.TextField, 3);
    // Keysyms of Latin-1 characters equal their character codes, so '5' (0x35) can be sent as it
    // is. The cast through unsigned char keeps a code above 127 from turning into a huge
    // sign-extended number.
    for (const char *c = number; *c; c++)
      Type(*c == '.' ? XK_period : *c == '-' ? XK_minus : (unsigned long)(unsigned char)*c);
    Type(XK_Return);
    Wait();
  }
  // Takes the text field itself, while TypeValue takes a scale and reaches for the field inside
  // it.
  void TypeText(XyWidget *field, const char *text)
  {
    Click(field, 3);
    for (const char *c = text; *c; c++)
      Type((unsigned long)(unsigned char)*c);
    Type(XK_Return);
    Wait();
  }
  // Managed, and so is every parent up to the shell.
  static bool Shown(XyWidget *w)
  {
    // The walk stops at the shell without testing the shell's own flag.
    for (; w && !XyIsShell(w); w = w->Parent)
      if (!w->Managed)
        return false;
    // A null widget, or a chain of parents that ends without a shell, counts as not shown.
    return w != nullptr;
  }
  // A null toggle reads as unset, so only an expected true also proves that the widget exists.
  static bool Set(XyWidget *toggle) { return toggle && XyToggleButton_GetState(toggle); }
};

// ---- Merge settings ----

std::vector<Y3dMergePolyGroupsEvent> heard;
// Filled by _Heard at the moment of the event, so a test can tell whether the panel had already
// changed the settings by then.
Y3dMergePolyGroups heardSettings;
// Points at the merge test's local settings; it must be set before the first event, because _Heard
// reads through it unconditionally.
Y3dMergePolyGroups *settings = nullptr;

void _Heard(Y3dMergePolyGroupsGUI *panel, Y3dMergePolyGroupsEvent *event)
{
  EXPECT_EQ(panel->ClientData, &heard);
  // The event is copied, so the list does not depend on how long the panel keeps its own.
  heard.push_back(*event);
  heardSettings = *settings; // what the settings were while the client heard
}

// The client's side: the event written into the settings by byte position.
void Apply(Y3dMergePolyGroups *s, const Y3dMergePolyGroupsEvent &e)
{
  // Kinds 1 and 2 switch Merge off and on, 3 stores a layout byte at the channel, and the rest
  // store a float 4 bytes after it. For example kind 4 with channel 16 writes bytes 20 to 23,
  // which is SpacingST1.
  unsigned char *bytes = (unsigned char *)s;
  if (e.Kind <= 2)
    s->Merge = e.Kind == 2;
  else if (e.Kind == 3)
    bytes[e.Channel] = (uint8_t)e.Value.Layout;
  else
    memcpy(bytes + e.Channel + 4, &e.Value.Spacing, 4);
}

TEST_F(GuiPluginPanels, MergeRowsReportEveryChangeAndShowWhatTheLayoutsCallFor)
{
  Y3dMergePolyGroups s;
  // Filled with a non-zero pattern first, so a field that the init leaves alone cannot pass for a
  // zero by chance.
  memset(&s, 0x55, sizeof s);
  Y3dMergePolyGroups_Init(&s);
  const unsigned char *bytes = (const unsigned char *)&s;
  // Each row's settings take 12 bytes: the layout byte at the start, the spacing at +4 and the
  // packed value at +8. The third row thus begins at 28 and has its packed value at 36.
  for (int channel : {4, 16, 28}) {
    float spacing, packed;
    memcpy(&spacing, bytes + channel + 4, 4);
    memcpy(&packed, bytes + channel + 8, 4);
    EXPECT_EQ(bytes[channel], 0);
    EXPECT_FLOAT_EQ(spacing, 0.01f);
    EXPECT_FLOAT_EQ(packed, 1.0f);
  }
  EXPECT_EQ(s.Merge, 0);

  settings = &s;
  heard.clear();
  Y3dMergePolyGroupsGUI panel;
  Y3dMergePolyGroups_GUICreate(&panel, dialog, 4, &s, _Heard, &heard);
  Y3dMergePolyGroups_GUIUpdate(&panel, &s, 1);
  Show();
  Wait();
  ASSERT_NE(panel.Merge, nullptr);
  EXPECT_FALSE(Set(panel.Merge));
  // With Merge at 0 the rows are hidden, yet their toggles already follow the settings: layout 0
  // sets the first toggle.
  for (const Y3dMergePolyGroupsRow &row : panel.Rows) {
    EXPECT_FALSE(Shown(row.Row));
    EXPECT_TRUE(Set(row.Layouts[0]));
    EXPECT_FALSE(Set(row.Layouts[3]));
  }

  // Each click is one event; the callbacks change nothing, the client does.
  auto step = [&](XyWidget *w) {
    heard.clear();
    // The copy is taken before the click and compared with what _Heard saw during it. Only then
    // are the events applied and the panel updated, since Apply is the step that is meant to
    // change s.
    const Y3dMergePolyGroups before = s;
    Click(w);
    EXPECT_EQ(memcmp(&heardSettings, &before, sizeof s), 0) << "the panel wrote the settings";
    for (const Y3dMergePolyGroupsEvent &e : heard)
      Apply(&s, e);
    Y3dMergePolyGroups_GUIUpdate(&panel, &s, 1);
    Wait();
  };
  step(panel.Merge);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Kind, 2u);
  for (const Y3dMergePolyGroupsRow &row : panel.Rows) {
    EXPECT_TRUE(Shown(row.Row));
    EXPECT_FALSE(Shown(row.Spacing)) << "no spacing for None";
    EXPECT_FALSE(Shown(row.Packed));
  }

  // Row r reports channel 4 + 12 * r, so row 2 gives 28, and the index of the toggle is the layout
  // value.
  step(panel.Rows[2].Layouts[3]);
  ASSERT_EQ(heard.size(), 1u) << "the toggle turned off says nothing";
  EXPECT_EQ(heard[0].Kind, 3u);
  EXPECT_EQ(heard[0].Channel, 28u);
  EXPECT_EQ(heard[0].Value.Layout, 3u);
  EXPECT_EQ(s.LayoutUV, 3);
  EXPECT_TRUE(Shown(panel.Rows[2].Spacing));
  EXPECT_TRUE(Shown(panel.Rows[2].Packed));
  EXPECT_FALSE(Shown(panel.Rows[0].Spacing));
  EXPECT_FALSE(Shown(panel.Rows[1].Packed));

  // Tile S in ST1: the spacing but no "A:".
  step(panel.Rows[1].Layouts[1]);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Channel, 16u);
  EXPECT_EQ(heard[0].Value.Layout, 1u);
  EXPECT_TRUE(Shown(panel.Rows[1].Spacing));
  EXPECT_FALSE(Shown(panel.Rows[1].Packed));

  heard.clear();
  TypeValue(panel.Rows[1].Spacing, "0.005");
  // Typing may report more than one event, so only the last one is judged; the list must not be
  // empty before back() is used.
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().Kind, 4u);
  EXPECT_EQ(heard.back().Channel, 16u);
  EXPECT_FLOAT_EQ(heard.back().Value.Spacing, 0.005f);
  Apply(&s, heard.back());
  EXPECT_FLOAT_EQ(s.SpacingST1, 0.005f);

  // The packed value the merge wrote shows after "A:".
  s.AspectUV = 0.25f;
  // AspectUV was written straight into the settings without an event, so the label can only change
  // through this update.
  Y3dMergePolyGroups_GUIUpdate(&panel, &s, 0);
  EXPECT_EQ(apptest::LabelText(panel.Rows[2].Packed), "A:0.25");

  // Kind 1 clears only Merge and LayoutUV is still 3, so the rows have to disappear because of
  // Merge alone.
  step(panel.Merge);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Kind, 1u);
  for (const Y3dMergePolyGroupsRow &row : panel.Rows)
    EXPECT_FALSE(Shown(row.Row));
}

// ---- Bevel ----

int bevelCalls = 0;
void _BevelChanged(Y3dBevelPanel *, void *data)
{
  // The address of the counter doubles as the client data, which shows that the panel hands it
  // through unchanged.
  EXPECT_EQ(data, &bevelCalls);
  bevelCalls++;
}

TEST_F(GuiPluginPanels, TheBevelDrawerRebuildsOrEmptiesTheProfileBeforeTheClientHears)
{
  Y3dBevel bevel;
  Y3dBevel_Init(&bevel);
  bevel.Steps = 3;
  ASSERT_GE(Y3dBevel_CreateSegments(&bevel), 0);
  ASSERT_NE(bevel.Profile, nullptr);
  // Kept as the reference for the later check that a radius change leaves the points in place.
  const int64_t cvs = bevel.Profile->NumOfCVs;
  ASSERT_GT(cvs, 0);
  Y3dBevelPanel panel;
  bevelCalls = 0;
  ASSERT_NE(Y3dBevelPanel_CreateDrawer(&panel, dialog, "Bevel", _BevelChanged, &bevelCalls, &bevel),
            nullptr);
  // The controls must be managed up to the shell before TypeValue or Click will touch them.
  XyDrawer_OpenClose(&panel.Drawer, 1);
  Show();
  Wait();
  EXPECT_EQ(XyScale_GetValue(panel.Steps), 3);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(panel.Radius), bevel.Radius);
  EXPECT_TRUE(Set(panel.CapSmoother));
  EXPECT_FALSE(Set(panel.Invert));

  // Steps 0 frees the points and clears the built flag.
  TypeValue(panel.Steps, "0");
  EXPECT_EQ(bevel.Steps, 0);
  EXPECT_EQ(bevel.ProfileValid, 0);
  EXPECT_EQ(bevel.Profile->NumOfCVs, 0);
  // An exact count: selecting, typing and confirming together tell the client once.
  EXPECT_EQ(bevelCalls, 1);

  // With Steps 0 a radius change only clears the built flag.
  bevel.Steps = 3;
  // Sets up points that exist and a built flag of 1 while Steps is 0, behind the panel's back.
  // Clearing the flag and freeing the points can then be told apart.
  ASSERT_GE(Y3dBevel_CreateSegments(&bevel), 0);
  bevel.Steps = 0;
  bevel.ProfileValid = 1;
  TypeValue(panel.Radius, "0.5");
  EXPECT_FLOAT_EQ(bevel.Radius, 0.5f);
  EXPECT_EQ(bevel.ProfileValid, 0);
  EXPECT_EQ(bevel.Profile->NumOfCVs, cvs) << "the points stay";
  EXPECT_EQ(bevelCalls, 2);
  // ... while a toggle also frees them.
  Click(panel.Invert);
  EXPECT_EQ(bevel.Invert, 1);
  EXPECT_EQ(bevel.Profile->NumOfCVs, 0);
  EXPECT_EQ(bevelCalls, 3);

  // Steps 3 rebuilds.
  TypeValue(panel.Steps, "3");
  EXPECT_EQ(bevel.Steps, 3);
  EXPECT_EQ(bevel.ProfileValid, 1);
  EXPECT_GT(bevel.Profile->NumOfCVs, 0);
  EXPECT_EQ(bevelCalls, 4);

  // An update shows another profile without telling the client.
  Y3dBevel other;
  Y3dBevel_Init(&other);
  other.Radius = 2.0f;
  other.Steps = 7;
  other.EndSmoother = 0;
  Y3dBevelPanel_Update(&panel, &other);
  Wait();
  // The panel keeps a pointer to the bevel it shows, so a bevel must outlive the use of its panel.
  EXPECT_EQ(panel.Bevel, &other);
  EXPECT_EQ(XyScale_GetValue(panel.Steps), 7);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(panel.Radius), 2.0f);
  EXPECT_FALSE(Set(panel.SideSmoother));
  EXPECT_EQ(bevelCalls, 4);
  // The bevels are locals whose profiles live on the heap, so both are released here, after the
  // last input to the panel.
  Y3dBevel_FreeContents(&other);
  Y3dBevel_FreeContents(&bevel);
}

// ---- Input list ----

struct Pressed {
  // Column is the index into the list's columns, and Row is the number stored in the pressed
  // widget.
  int Column;
  intptr_t Row;
};
std::vector<Pressed> pressed;
// The callback signature has no room for a column, so each column gets its own instance with the
// number fixed at compile time.
template <int column> void _Column(XyWidget *w, void *data, void *)
{
  EXPECT_EQ(data, &pressed);
  // Starts at -1 so that a widget without a stored row cannot be mistaken for row 0.
  intptr_t row = -1;
  XyArg get = {XyN(UserData0), (uint64_t)(uintptr_t)&row};
  Xy_GetValues(w, &get, 1);
  pressed.push_back({column, row});
}

// Makes a heap entry that SetEntries takes over. A missing name stays null in the entry while its
// label becomes an empty string, so sorting can meet a null name where the row shows "".
Y3dInputListEntry *Entry(const char *model, const char *object, uint8_t active)
{
  auto *e = (Y3dInputListEntry *)calloc(1, sizeof(Y3dInputListEntry));
  e->ModelName = model ? strdup(model) : nullptr;
  e->ObjectName = object ? strdup(object) : nullptr;
  e->ModelLabel = XyString_New(model ? model : "", nullptr);
  e->ObjectLabel = XyString_New(object ? object : "", nullptr);
  e->Active = active;
  return e;
}

// Holds a list of six columns. Columns 0 and 1 are the model and object names and have no
// callback; 2 to 5 are the active toggle, show, pick and remove, each with its own _Column
// instance.
class GuiInputList : public GuiPluginPanels {
protected:
  Y3dInputList list = {};
  void SetUp() override
  {
    GuiPluginPanels::SetUp();
    if (HasFatalFailure())
      return;
    pressed.clear();
    list.RowMatrix = XyWidget_ManagedNewVa("Rows", XyMatrixWidget_class, dialog, XyN(Columns),
                                           (uint64_t)6, nullptr);
    list.Columns = (Y3dInputListColumn *)calloc(6, sizeof(Y3dInputListColumn));
    list.Columns_Count = 6;
    const XyCallbackProc callbacks[6] = {nullptr, nullptr, _Column<2>, _Column<3>, _Column<4>, _Column<5>};
    for (int c = 0; c < 6; c++) {
      list.Columns[c].Callback = callbacks[c];
      list.Columns[c].HeaderButton =
          XyWidget_ManagedNew("Header", XyToggleButton_class, dialog, nullptr, 0);
    }
    // Direction 1 sorts upwards and 0 downwards.
    list.SortColumn = 0;
    list.SortDirection = 1;
  }
  void TearDown() override
  {
    Y3dInputList_FreeContents(&list);
    GuiPluginPanels::TearDown();
  }
  // Takes ownership of the given entries and frees the previous ones, so pointers to old entries
  // are dead afterwards. The rows keep their old contents until the next Y3dInputList_Update.
  void SetEntries(std::vector<Y3dInputListEntry *> entries)
  {
    for (int64_t i = 0; i < list.Entries_Count; i++)
      Y3dInputListEntry_Free(list.Entries[i]);
    free(list.Entries);
    // One slot more than needed, so an empty list still asks for a non-zero size.
    list.Entries = (Y3dInputListEntry **)calloc(entries.size() + 1, sizeof(Y3dInputListEntry *));
    memcpy(list.Entries, entries.data(), entries.size() * sizeof(Y3dInputListEntry *));
    list.Entries_Count = (int64_t)entries.size();
  }
  int ShownRows()
  {
    int n = 0;
    // The remove button stands for its whole row; a row without one counts as hidden.
    for (int64_t i = 0; i < list.Rows_Count; i++)
      n += list.Rows[i].Remove && list.Rows[i].Remove->Managed;
    return n;
  }
  static std::string Label(XyWidget *label) { return apptest::LabelText(label); }
  // The caller must keep n within Rows_Count, as nothing checks it here.
  std::vector<std::string> Objects(int n)
  {
    std::vector<std::string> out;
    for (int i = 0; i < n; i++)
      out.push_back(Label(list.Rows[i].ObjectLabel));
    return out;
  }
};

TEST_F(GuiInputList, RowsAreBuiltShownAndHiddenButNeverShrink)
{
  std::vector<Y3dInputListEntry *> ten;
  for (int i = 0; i < 10; i++)
    ten.push_back(Entry(("M" + std::to_string(i)).c_str(), "O", 1));
  SetEntries(ten);
  Y3dInputList_Update(&list, 10, &pressed);
  Show();
  Wait();
  EXPECT_EQ(list.Rows_Count, 10);
  EXPECT_EQ(ShownRows(), 10);
  EXPECT_EQ(Label(list.Rows[9].ModelLabel), "M9");

  // Four entries against ten existing rows: four stay shown and the other six are hidden but kept
  // for reuse.
  SetEntries({Entry("A", "a", 1), Entry("B", "b", 0), Entry("C", "c", 1), Entry("D", "d", 1)});
  Y3dInputList_Update(&list, 10, &pressed);
  Wait();
  EXPECT_EQ(list.Rows_Count, 10) << "kept";
  EXPECT_EQ(ShownRows(), 4);
  EXPECT_FALSE(Set(list.Rows[1].Active));
  EXPECT_TRUE(Set(list.Rows[0].Active));

  // rows = -1 refreshes the labels and headers and shows or hides nothing.
  list.SortDirection = 0;
  SetEntries({Entry("A", "a", 1)});
  // One entry is left, yet four rows stay shown, since -1 leaves visibility alone and only row 0
  // gets new text.
  Y3dInputList_Update(&list, -1, &pressed);
  Wait();
  EXPECT_EQ(ShownRows(), 4);
  EXPECT_EQ(Label(list.Rows[0].ModelLabel), "A");
  // The header marks the sorting column whatever the direction, which is 0 at this point.
  EXPECT_TRUE(Set(list.Columns[0].HeaderButton));
  EXPECT_FALSE(Set(list.Columns[1].HeaderButton));

  // More entries than the rows asked for: the rows grow to the entries.
  std::vector<Y3dInputListEntry *> twelve;
  for (int i = 0; i < 12; i++)
    twelve.push_back(Entry("M", "O", 1));
  SetEntries(twelve);
  Y3dInputList_Update(&list, 10, &pressed);
  Wait();
  EXPECT_EQ(list.Rows_Count, 12);
  EXPECT_EQ(ShownRows(), 12);
}

TEST_F(GuiInputList, WithoutRowsNothingIsFilled)
{
  SetEntries({Entry("A", "a", 1), Entry("B", "b", 1)});
  // Here -1 meets a list that has no rows yet, and two entries are not enough to make it create
  // some.
  Y3dInputList_Update(&list, -1, &pressed);
  EXPECT_EQ(list.Rows_Count, 0);
  EXPECT_EQ(list.Rows, nullptr);
}

TEST_F(GuiInputList, SortingAndTheRowButtons)
{
  // B and C are active, A and D are not, and A has no object name, so each sorting column gives a
  // different order.
  SetEntries({Entry("B", "y", 1), Entry("A", nullptr, 0), Entry("C", "z", 1), Entry("D", "x", 0)});
  list.SortColumn = 1;
  list.SortDirection = 0;
  Y3dInputList_Update(&list, 4, &pressed);
  Show();
  Wait();
  EXPECT_EQ(Objects(4), (std::vector<std::string>{"z", "y", "x", ""}))
      << "descending, the missing name last";
  list.SortDirection = 1;
  Y3dInputList_Update(&list, 4, &pressed);
  // Upwards the missing name comes first, so it sorts below every real name and not always at the
  // end.
  EXPECT_EQ(Objects(4), (std::vector<std::string>{"", "x", "y", "z"}));
  EXPECT_TRUE(Set(list.Columns[1].HeaderButton));

  // Active up: the inactive entries first.
  list.SortColumn = 2;
  Y3dInputList_Update(&list, 4, &pressed);
  // A and D, the inactive ones, take rows 0 and 1; B and C follow in rows 2 and 3.
  EXPECT_FALSE(Set(list.Rows[0].Active));
  EXPECT_FALSE(Set(list.Rows[1].Active));
  EXPECT_TRUE(Set(list.Rows[2].Active));
  list.SortDirection = 0;
  Y3dInputList_Update(&list, 4, &pressed);
  EXPECT_TRUE(Set(list.Rows[0].Active));
  EXPECT_FALSE(Set(list.Rows[3].Active));
  // Counts on Entries keeping the order given to SetEntries whatever the rows show: index 1 is the
  // inactive A and index 0 the active B. The comparison takes pointers to entry pointers, as qsort
  // passes them.
  const Y3dInputListEntry *a = list.Entries[1], *b = list.Entries[0];
  EXPECT_LT(_CmpActiveFlagUp(&a, &b), 0);
  EXPECT_EQ(_CmpActiveFlagUp(&b, &b), 0);

  // The row widgets carry their row and call their column's callback.
  Wait();
  // Each button sits in a different row and column, so a mixed-up callback or row number shows.
  // The number is the place among the shown rows, not an index into Entries, which is in another
  // order here.
  Click(list.Rows[2].Remove);
  Click(list.Rows[1].Pick);
  Click(list.Rows[3].Show);
  Click(list.Rows[0].Active);
  ASSERT_EQ(pressed.size(), 4u);
  const int columns[4] = {5, 4, 3, 2};
  const intptr_t rows[4] = {2, 1, 3, 0};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(pressed[i].Column, columns[i]);
    EXPECT_EQ(pressed[i].Row, rows[i]);
  }
}

// ---- Vertex attributes ----

class GuiVertexAttributes;
// Lets the static _Route find the running fixture; set in SetUp and cleared in TearDown.
GuiVertexAttributes *current = nullptr;
// Return codes of the callback, in the order of the events: -28 for a rename, -29 for a removal,
// -30 for a choice set and -31 for one unset.
std::vector<int32_t> results;

// Puts six attributes of different types on a new mesh and builds one row for each. Widget events
// pass through _Route to Y3dVertexAttributeGUI_Callback, which works on the same mesh, rows and
// visualisation list as the tests.
class GuiVertexAttributes : public GuiPluginPanels {
protected:
  Y3dMesh *mesh = nullptr;
  XyWidget *container = nullptr;
  Y3dVertexAttributeRows rows = {};
  Y3dVertexAttributeVisualizationList visualisation = {};

  YResourceList *Attributes() { return (YResourceList *)&mesh->VertexGeometry.VertexAttributes; }
  void SetUp() override
  {
    GuiPluginPanels::SetUp();
    if (HasFatalFailure())
      return;
    current = this;
    results.clear();
    mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    ASSERT_NE(mesh, nullptr);
    Y3dVertexGeometry *g = &mesh->VertexGeometry;
    struct Added {
      const char *Semantic, *Name;
      uint32_t Type;
      int64_t Count;
    };
    const Added added[] = {{Y3dVtxAttribute_Normal, "N", YRESTYPE_FLOAT32_3, 1},
                           {Y3dVtxAttribute_ST, "st", YRESTYPE_FLOAT32_2, 1},
                           {Y3dVtxAttribute_Color, "rgba", YRESTYPE_FLOAT32_4, 1},
                           {Y3dVtxAttribute_Color, "rgb", YRESTYPE_FLOAT32_3, 1},
                           {Y3dVtxAttribute_SoftSelection, "pair", YRESTYPE_UINT8, 2},
                           {Y3dVtxAttribute_SoftSelection, "many", YRESTYPE_UINT8, 6}};
    // Read before anything is added, so the attributes that a new mesh may already have are left
    // out of the rows.
    first = g->NumOfVertexAttributes;
    for (const Added &a : added)
      ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(g, a.Semantic, a.Name, a.Type, a.Count, nullptr), 0);
    container = XyWidget_ManagedNewVa("Attributes", XyMatrixWidget_class, dialog, XyN(Columns),
                                      (uint64_t)4, nullptr);
    Y3dVertexAttributesGUI_Update(Attributes(), first, container, &rows, _Route, nullptr);
    Show();
    Wait();
  }
  void TearDown() override
  {
    // SetUp may have stopped early, so the clean-up has to cope with rows that were never built
    // and a mesh that is still null.
    current = nullptr;
    free(rows.Rows);
    Y3dVertexAttributeVisualization_Free(&visualisation, 1);
    if (mesh)
      _Y_Delete((YObject *)mesh);
    GuiPluginPanels::TearDown();
  }
  static void _Route(XyWidget *w, void *clientData, void *callData)
  {
    GuiVertexAttributes *t = current;
    // Passes itself on as the callback, so that rows updated during the call stay connected to
    // this function.
    results.push_back(Y3dVertexAttributeGUI_Callback(w, clientData, callData, _Route, t->mesh,
                                                     t->Attributes(), t->first, t->container,
                                                     &t->rows, &t->visualisation));
  }
  // Counts from the first added attribute, so i matches the row number. After a removal the same
  // index names the next attribute: At(ST) becomes "rgba" once "st" is gone.
  const YResource &At(int i) { return Attributes()->Resources[first + i]; }
  int64_t first = 0;
};

// Row numbers, in the same order as the table of added attributes in SetUp; the two must be
// changed together.
enum { NORMAL, ST, RGBA, RGB, PAIR, MANY };

TEST_F(GuiVertexAttributes, TheTogglesFollowTheAttributeType)
{
  struct Case {
    int Row;
    int Components;
    bool All;
    const char *AllLabel;
  };
  // The normal gets a single "Show" and no component toggles. Two or three components get a toggle
  // each and "All", four get toggles only, and the six values of "many" get just one toggle.
  const Case cases[] = {{NORMAL, 0, true, "Show"}, {ST, 2, true, "All"},   {RGBA, 4, false, ""},
                        {RGB, 3, true, "All"},     {PAIR, 2, true, "All"}, {MANY, 1, false, ""}};
  ASSERT_EQ(rows.Count, 6);
  EXPECT_TRUE(Shown(container));
  for (const Case &c : cases) {
    const Y3dVertexAttributeRow &r = rows.Rows[c.Row];
    // Each row holds four component toggles whatever its type; the surplus ones are hidden, not
    // missing.
    for (int k = 0; k < 4; k++)
      EXPECT_EQ(Shown(r.Components[k]), k < c.Components) << "row " << c.Row << " toggle " << k;
    EXPECT_EQ(Shown(r.All), c.All) << "row " << c.Row;
    EXPECT_TRUE(Shown(r.Remove));
    char *name = XyTextField_GetString(r.NameW);
    EXPECT_STREQ(name, At(c.Row).Name);
    // The string returned by the field belongs to the caller.
    free(name);
    if (c.All) {
      EXPECT_EQ(apptest::LabelText(r.All), c.AllLabel) << "row " << c.Row;
    }
  }
  // A widget of no row.
  EXPECT_EQ(Y3dVertexAttributeGUI_Callback(dialog, nullptr, nullptr, _Route, mesh, Attributes(),
                                           first, container, &rows, &visualisation),
            -71);
}

TEST_F(GuiVertexAttributes, ChoosingAComponentClearsTheOtherColourChoices)
{
  // The colours of ST, RGBA and the vectors of the normal are shown.
  Click(rows.Rows[ST].All);
  Click(rows.Rows[RGBA].Components[2]);
  // A normal's vectors are not a colour choice, so this click must leave the RGBA component set
  // just before it.
  Click(rows.Rows[NORMAL].All);
  EXPECT_EQ(results, (std::vector<int32_t>{-30, -30, -30}));
  EXPECT_EQ(At(ST).UIData, nullptr) << "one colour choice at a time";
  // The choice is compared by address: UIData points at one of the shared Y3dUI_Show values, and
  // null means nothing is chosen.
  EXPECT_EQ(At(RGBA).UIData, (const void *)Y3dUI_Show2);
  EXPECT_EQ(At(NORMAL).UIData, (const void *)Y3dUI_ShowAll);
  EXPECT_FALSE(Set(rows.Rows[ST].All));

  // Component 1 of the RGB attribute: its own "All" and other components
  // unset, every other colour choice cleared, the normal's kept.
  Click(rows.Rows[RGB].All);
  Click(rows.Rows[RGB].Components[1]);
  EXPECT_EQ(results.back(), -30);
  EXPECT_EQ(At(RGB).UIData, (const void *)Y3dUI_Show1);
  EXPECT_FALSE(Set(rows.Rows[RGB].All));
  EXPECT_TRUE(Set(rows.Rows[RGB].Components[1]));
  EXPECT_EQ(At(RGBA).UIData, nullptr);
  EXPECT_FALSE(Set(rows.Rows[RGBA].Components[2]));
  EXPECT_EQ(At(NORMAL).UIData, (const void *)Y3dUI_ShowAll);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_LastFlags, 8u);

  // Unsetting clears the choice.
  Click(rows.Rows[RGB].Components[1]);
  EXPECT_EQ(results.back(), -31);
  EXPECT_EQ(At(RGB).UIData, nullptr);
}

TEST_F(GuiVertexAttributes, RenamingAndRemoving)
{
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  TypeText(rows.Rows[PAIR].NameW, "w");
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results.back(), -28);
  EXPECT_STREQ(At(PAIR).Name, "w") << "the field's text";
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws) << "a rename redraws nothing";

  // Counts the whole list, including what came before first, so only the difference of one is
  // meaningful.
  const int64_t count = Attributes()->Count;
  Click(rows.Rows[ST].Remove);
  EXPECT_EQ(results.back(), -29);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_LastFlags, 0x400008u);
  EXPECT_EQ(Attributes()->Count, count - 1);
  EXPECT_STREQ(At(ST).Name, "rgba") << "the rows moved up";
  // Five attributes remain for six rows, so the last row is left over; its widgets still exist and
  // can be asked.
  EXPECT_FALSE(Shown(rows.Rows[MANY].Remove)) << "the last row is hidden";
  Click(rows.Rows[NORMAL].Remove);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_LastFlags, 0x20008u);
  // With the normal and "st" gone, row 0 is now "rgba". The redraw flags depend on the kind
  // removed: 0x400008 for ST, 0x20008 for a normal and 0x40008 for a colour, each including the 8
  // that a changed choice gives.
  Click(rows.Rows[0].Remove);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_LastFlags, 0x40008u);
}

} // namespace pluginpanels_test
