// The preferences dialog under the X display: its five drawers, the
// controls storing their preferences (scales and toggles driven through
// their own callbacks, radio entries and buttons clicked with XTest), the
// refresh of only the listed controls on re-opening, the restyle of the left
// menu bar, the theme switch, the font rows and the texture path.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/FileDialogTest.h"
#include "xy/Color.h"
#include "xy/Drawer.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Menu.h"
#include "xy/Scale.h"
#include "xy/TextField.h"
#include "ygl/GPUContext.h"
#include "yapp/Bars.h"
#include "yapp/Menus.h"
#include "yapp/Shell.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Settings.h"
#include "yapp/WindowServices.h"

namespace guipreferencesdialog_test {

using filedialogtest::Named;

// Copies the label's text out before freeing it, because the 8-bit string handed back is the
// caller's to free. A null result becomes an empty string, and free(nullptr) does nothing.
std::string LabelText(XyWidget *label)
{
  char *text =
      XyString_BinaryGetString8(&((XyLabelWidget *)label)->Label.Contents.String, nullptr);
  std::string out = text ? text : "";
  free(text);
  return out;
}

// Gives the children's names in child order, with "" for an unnamed child, so that an index in the
// result is also the child's index in Composite.Children.
std::vector<std::string> ChildNames(XyWidget *w)
{
  std::vector<std::string> out;
  const XyCompositePart &c = ((XyCompositeWidget *)w)->Composite;
  for (int64_t i = 0; i < c.NumChildren; i++)
    out.push_back(c.Children[i]->Object.Name ? c.Children[i]->Object.Name : "");
  return out;
}

// Fixture that runs the dialog under the test box's own shell. The controls write straight into
// globals, so the globals saved in SetUp are put back in TearDown. The tests find the dialog and
// its controls afresh by title and name through Dialog() and W(), and Open() must have run before
// W() has anything to search.
class GuiPreferencesDialog : public xytest::GuiFixedFontTest {
protected:
  GuiPreferencesDialog() : GuiFixedFontTest("GuiPreferencesDialog") {}
  void SetUp() override
  {
    GuiFixedFontTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here before the fixture touches fonts or widgets.
    if (HasFatalFailure())
      return;
    pickBufferSize = Y3dp_PickBufferSize;
    toolTipDelay = Xy_ToolTipDelay;
    toolTips = Xy_ToolTips;
    wasDark = XyColorTheme_IsDark();
    // The label role's font, which the font rows name.
    Xy_LabelFontSize = XyFont_ListGetDefaultEntry(fonts)->FontSize;
    // The pointer now holds a reference of its own, which the _Y_Delete in TearDown gives back.
    // Without it that delete would take away a reference belonging to the font list.
    Xy_LabelFontSize->Header.RefCnt++;
    Y3dp_PreferencesInit(0, nullptr);
    Ylv_PreferencesInit();
    // Dialogs() is asked for the shells of Ylv_TopShellW, so both globals must name this shell
    // before a test calls Open().
    Ylv_TopShellW = Y3dp_TopShellW = box->Parent;
    Show();
  }
  void TearDown() override
  {
    // The icon test registers a button that belongs to the box. Setting the count to zero drops
    // that entry before the box and its widgets go.
    Y3d_NumOfMenuBarButtons = 0;
    if (Xy_LabelFontSize)
      _Y_Delete(&Xy_LabelFontSize->Header);
    Xy_LabelFontSize = nullptr;
    Y3dp_PickBufferSize = pickBufferSize;
    Xy_ToolTipDelay = toolTipDelay;
    Xy_ToolTips = toolTips;
    if (XyColorTheme_IsDark() != wasDark)
      wasDark ? XyColorTheme_SetDark() : XyColorTheme_SetLight();
    // The dialogs are pop-ups of the top shell and go with it.
    GuiFixedFontTest::TearDown();
    Ylv_TopShellW = Y3dp_TopShellW = nullptr;
    // Y3dp_Prefs outlives the test, so the path a test left there is freed and cleared; otherwise
    // the next test would start with a dangling pointer.
    free(Y3dp_Prefs.TexturePath);
    Y3dp_Prefs.TexturePath = nullptr;
  }
  int32_t pickBufferSize = 0, toolTipDelay = 0;
  uint8_t toolTips = 0;
  int wasDark = 0;
  // Calls the menu's callback directly with the code of "Edit". Code 13, used further down, writes
  // the preferences file instead.
  void Open() { YlvMCB_Preferences(nullptr, 12, nullptr); }
  // Matches the whole title, so the font dialog, another pop-up of the same shell, is passed over.
  // Returns null until the dialog has been built.
  XyWidget *Dialog()
  {
    for (XyWidget *shell : filedialogtest::Dialogs(Ylv_TopShellW))
      if (filedialogtest::Title(shell) == "YOLVANE-3D preferences")
        return shell;
    return nullptr;
  }
  // The control of the label in the named matrix of the dialog.
  XyWidget *W(const char *matrix, const char *label) { return Named(Named(Dialog(), matrix), label); }
  // XSync first makes the server work through the requests already sent, so that their events are
  // on the way. The condition given to Pump is never true, so the wait is not cut short, and Drain
  // then handles what is still queued.
  void Settle()
  {
    XSync(xy->XDisplay, False);
    Pump([] { return false; }, 200);
    Drain();
  }
  static bool IsSet(XyWidget *toggle) { return XyToggleButton_GetState(toggle) != 0; }
  // The last argument 1 makes the toggle run its callbacks as a user's change would; the tests
  // depend on that to see the preference stored.
  static void Toggle(XyWidget *toggle, bool state) { XyToggleButton_SetState(toggle, state, 1); }
};

TEST_F(GuiPreferencesDialog, FiveDrawersBuiltOnceAndRaisedAgain)
{
  Open();
  XyWidget *dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  XyWidget *top = Named(dialog, "TopMatrixW");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(ChildNames(top),
            (std::vector<std::string>{"FolderTopMatrixW", "DFolderTopMatrixW", "FolderTopMatrixW",
                                      "SFolderTopMatrixW", "FolderTopMatrixW", "UFolderTopMatrixW",
                                      "FolderTopMatrixW", "CFolderTopMatrixW", "FolderTopMatrixW",
                                      "OtherFolderTopMatrixW"}));
  // Display alone has no separator above its header; all start open.
  const XyCompositePart &c = ((XyCompositeWidget *)top)->Composite;
  // Children come in pairs: the header at i and its drawer at i + 1. Of i = 0, 2, 4, 6, 8 the
  // first is expected to lack a separator and the other four to have one.
  for (int64_t i = 0; i < c.NumChildren; i += 2) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Named(c.Children[i], "FolderSeparatorW") != nullptr, i > 0);
    EXPECT_TRUE(c.Children[i + 1]->Managed);
  }
  EXPECT_EQ(filedialogtest::MapState(xy, dialog), IsViewable);

  // The window manager's close only unmaps; the next "Edit" maps the same
  // dialog again.
  CloseByWindowManager(dialog);
  // The unmapping has to reach the server before MapState asks the server for the window's state.
  Settle();
  EXPECT_EQ(filedialogtest::MapState(xy, dialog), IsUnmapped);
  Open();
  Settle();
  EXPECT_EQ(Dialog(), dialog);
  EXPECT_EQ(filedialogtest::MapState(xy, dialog), IsViewable);
  EXPECT_EQ(filedialogtest::Dialogs(Ylv_TopShellW).size(), 1u);

  // Other codes do nothing.
  YlvMCB_Preferences(nullptr, 14, nullptr);
  EXPECT_EQ(filedialogtest::Dialogs(Ylv_TopShellW).size(), 1u);
}

TEST_F(GuiPreferencesDialog, ReopeningRefreshesOnlyTheListedControls)
{
  Y3dpPrefs &p = Y3dp_Prefs;
  // Set before the first Open, so that the controls are built from these values. The second half
  // of the test then tells refreshed controls from those still showing the built values.
  p.GL_antialiasing = 4;
  p.OrbitStepLon = 0.5f;
  p.OrbitStepLat = 0.7f;
  p.PointSize = 5;
  p.DollyStep = 1.0f;
  p.MouseWheelZoomAndDolly = 1;
  p.MouseWheelForwardZoomIn = 0;
  Open();
  // These pointers stay good across the later calls of Open, because opening again raises the same
  // dialog instead of building a new one.
  XyWidget *none = W("AAMatrixW", "None"), *x4 = W("AAMatrixW", "4x"), *x9 = W("AAMatrixW", "9x");
  ASSERT_TRUE(none && x4 && x9);
  EXPECT_FALSE(IsSet(none));
  EXPECT_TRUE(IsSet(x4));
  // The orbit scale shows the longitude step.
  XyWidget *orbit = W("CFolderTopMatrixW", "Orbiting speed");
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(orbit), 0.5f);
  EXPECT_TRUE(IsSet(W("CameraScrollWheelMatrixW", "Zoom out")));
  EXPECT_FALSE(IsSet(W("CameraScrollWheelMatrixW", "Zoom in")));

  // Anti-aliasing 2 or 3 shows "None"; 5 to 8 no entry.
  struct Case {
    // The sample count to store before re-opening, and which of "None", "4x" and "9x" must then be
    // set. With 6 samples all three are off, so the row shows no choice at all.
    int16_t Samples;
    bool Plain, X4, X9;
  };
  for (Case c : {Case{2, true, false, false}, Case{3, true, false, false},
                 Case{9, false, false, true}, Case{6, false, false, false}}) {
    SCOPED_TRACE(c.Samples);
    p.GL_antialiasing = c.Samples;
    Open();
    EXPECT_EQ(IsSet(none), c.Plain);
    EXPECT_EQ(IsSet(x4), c.X4);
    EXPECT_EQ(IsSet(x9), c.X9);
  }

  // Taken before the preferences change, so that the comparison at the end covers the whole
  // re-opening.
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  p.OrbitStepLon = 0.25f;
  p.BankStep = 0.5f;
  p.FrameToTime = 2.0f;
  p.FlyToSchematics = 1;
  p.MouseWheelZoomAndDolly = 0;
  p.ZoomToPointer = 1;
  p.Schematics_Autoframe = 1;
  // This one and the next two are changed as well, but their controls are not in the refresh: the
  // point size scale must go on showing 5 and the dolly scale 1.0.
  p.PointSize = 9;
  p.DollyStep = 3.0f;
  p.VMenuIconSize = 64;
  Open();
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(orbit), 0.25f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(W("CFolderTopMatrixW", "Banking speed")), 0.5f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(W("CFolderTopMatrixW", "Duration (s)")), 2.0f);
  EXPECT_TRUE(IsSet(W("CFolderTopMatrixW", "Schematics")));
  EXPECT_TRUE(IsSet(W("CameraScrollWheelMatrixW", "Off")));
  EXPECT_FALSE(IsSet(W("CameraScrollWheelMatrixW", "Zoom out")));
  EXPECT_TRUE(IsSet(Named(Dialog(), "Zoom to pointer")));
  EXPECT_TRUE(IsSet(Named(Dialog(), "Auto-frame Schematics")));
  // Not refreshed, and the refresh called no callback.
  EXPECT_EQ(XyScale_GetValue(W("DFolderTopMatrixW", "Unselected")), 5);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(W("CFolderTopMatrixW", "Dolly speed")), 1.0f);
  EXPECT_NE(XyScale_GetValue(W("UFolderTopMatrixW", "Icon size")), 64);
  // The orbit scale's callback writes both steps. Had the refresh to 0.25 run it, the latitude
  // step would have become 0.25 too instead of staying 0.7.
  EXPECT_EQ(p.OrbitStepLat, 0.7f);
  // The scale still shows 5, and that old value must not be written back over the preference.
  EXPECT_EQ(p.PointSize, 9);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws);
}

TEST_F(GuiPreferencesDialog, ControlsStoreTheirPreferences)
{
  Open();
  Y3dpPrefs &p = Y3dp_Prefs;
  // One row per scale: where to find it, whether it takes a float or an integer, the value to set,
  // how to read the preference back, and whether the change must ask for a redraw. Stored is a
  // function, so it reads after the change, and it returns double so that integer and float
  // preferences fit one table.
  struct Case {
    const char *Matrix, *Label;
    bool Float;
    double Value;
    std::function<double()> Stored;
    bool Redraws;
  };
  const Case cases[] = {
      {"TexturePathMatrixW", "Unselected", false, 7, [&] { return p.PointSize; }, true},
      {"TexturePathMatrixW", "Selected", false, 11, [&] { return p.SelectedPointSize; }, true},
      {"LineWidthsMatrixW", "General ", true, 1.5, [&] { return p.LineWidth; }, true},
      {"LineWidthsMatrixW", "Selected ", true, 2.5, [&] { return p.LineWidthSelected; }, true},
      {"LineWidthsMatrixW", "Splines ", true, 3.25, [&] { return p.LineWidthSplines; }, true},
      {"LineWidthsMatrixW", "Sel. Splines ", true, 4.5,
       [&] { return p.LineWidthSelectedSplines; }, true},
      {"ManipulatorSizeMatrixW", "General ", true, 120.5, [&] { return p.ManipulatorSize; }, true},
      {"ManipulatorSizeMatrixW", "Arcball ", true, 200, [&] { return p.RotatorSize; }, true},
      // The pick buffer is shown in thousands of items.
      {"SFolderTopMatrixW", "Pick buffer limit (x1000 items)", false, 7,
       [&] { return Y3dp_PickBufferSize; }, false},
      {"SFolderTopMatrixW", "Drag-select threshold", false, 5,
       [&] { return p.DragSelectThreshold; }, false},
      {"UFolderTopMatrixW", "sec", true, 1.5, [&] { return Xy_ToolTipDelay; }, false},
      {"CFolderTopMatrixW", "Orbiting speed", true, 0.3, [&] { return p.OrbitStepLon; }, false},
      {"CFolderTopMatrixW", "Dolly speed", true, 2.5, [&] { return p.DollyStep; }, false},
      {"CFolderTopMatrixW", "Track speed", true, 3.5, [&] { return p.TrackStep; }, false},
      {"CFolderTopMatrixW", "Banking speed", true, 0.75, [&] { return p.BankStep; }, false},
      {"CFolderTopMatrixW", "Duration (s)", true, 1.25, [&] { return p.FrameToTime; }, false},
  };
  // Runs parallel to cases by index, so a row added there needs its value at the same place here.
  // Two entries differ from the value set: the pick buffer's 7 is stored as 7000, and the
  // tool-tip's 1.5 seconds as 1500.
  const double expected[] = {7,   11,  1.5,  2.5, 3.25, 4.5, 120.5, 200,
                             7000, 5, 1500, 0.3, 2.5,  3.5, 0.75,  1.25};
  int i = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Label);
    XyWidget *scale = W(c.Matrix, c.Label);
    ASSERT_NE(scale, nullptr);
    const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
    if (c.Float)
      XyScale_SetValue_f32(scale, (float)c.Value, 1);
    else
      XyScale_SetValue(scale, (int32_t)c.Value, 1);
    // The tolerance absorbs the step from double to float: 0.3 comes back as about 0.30000001.
    EXPECT_NEAR(c.Stored(), expected[i++], 1e-5);
    EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls - redraws, c.Redraws ? 1 : 0);
  }
  // The orbit speed writes both steps; the tip delay is truncated.
  EXPECT_FLOAT_EQ(p.OrbitStepLat, p.OrbitStepLon);
  // 0.25 seconds must arrive as 250, the delay being kept in thousandths of a second.
  XyScale_SetValue_f32(W("UFolderTopMatrixW", "sec"), 0.25f, 1);
  EXPECT_EQ(Xy_ToolTipDelay, 250);

  // Toggles that only store their state.
  struct Flag {
    // Label is looked up in the whole dialog unless Matrix narrows the search. "Schematics" needs
    // that, since a font row has a child of the same name.
    const char *Label;
    uint8_t *Byte;
    const char *Matrix = "TopMatrixW";
  };
  for (Flag f : {Flag{"PolySelect: test only selected objects", &p.PolyPaintOnSelectionOnly},
                 Flag{"Tool-tips   Delay", &Xy_ToolTips},
                 Flag{"Focus and select names", &Ylv_Prefs.SelectAndFocusOnName},
                 Flag{"Zoom to pointer", &p.ZoomToPointer},
                 Flag{"Auto-frame Schematics", &p.Schematics_Autoframe},
                 Flag{"Ortho", &p.FlyToOrtho}, Flag{"Schematics", &p.FlyToSchematics, "CFolderTopMatrixW"},
                 Flag{"Anim", &p.FlyToAnimation}}) {
    SCOPED_TRACE(f.Label);
    XyWidget *toggle = W(f.Matrix, f.Label);
    ASSERT_NE(toggle, nullptr);
    // The start state is taken from the control, so both directions are tested whatever the
    // default is, and the second change leaves the preference as it was found. The byte must be
    // exactly 0 or 1.
    const bool before = IsSet(toggle);
    Toggle(toggle, !before);
    EXPECT_EQ(*f.Byte, before ? 0 : 1);
    Toggle(toggle, before);
    EXPECT_EQ(*f.Byte, before ? 1 : 0);
  }
}

TEST_F(GuiPreferencesDialog, RadioEntriesClicked)
{
  Y3dp_Prefs.GL_antialiasing = 4;
  Y3dp_Prefs.MouseWheelZoomAndDolly = 1;
  Y3dp_Prefs.MouseWheelForwardZoomIn = 1;
  Open();
  // The clicks below are real pointer events, so the dialog has to be mapped and laid out on the
  // server first.
  Settle();
  // "None" stores one sample, and redraws.
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  ClickWidget(W("AAMatrixW", "None"));
  Drain();
  EXPECT_EQ(Y3dp_Prefs.GL_antialiasing, 1);
  // At least one rather than exactly one, because the counter is read after the event loop has run
  // and other redraws may have been counted too.
  EXPECT_GE(Y3dWindows_RedrawByChangeFlags_Calls, redraws + 1);
  EXPECT_FALSE(IsSet(W("AAMatrixW", "4x")));
  ClickWidget(W("AAMatrixW", "9x"));
  Drain();
  EXPECT_EQ(Y3dp_Prefs.GL_antialiasing, 9);

  // The three entries stand for two preferences: "Off" clears MouseWheelZoomAndDolly, while the
  // two zoom entries set it and choose MouseWheelForwardZoomIn as 1 for in and 0 for out.
  XyWidget *off = W("CameraScrollWheelMatrixW", "Off"),
           *in = W("CameraScrollWheelMatrixW", "Zoom in"),
           *out = W("CameraScrollWheelMatrixW", "Zoom out");
  ASSERT_TRUE(off && in && out);
  ClickWidget(out);
  Drain();
  EXPECT_EQ(Y3dp_Prefs.MouseWheelZoomAndDolly, 1);
  EXPECT_EQ(Y3dp_Prefs.MouseWheelForwardZoomIn, 0);
  EXPECT_FALSE(IsSet(in));
  ClickWidget(off);
  Drain();
  EXPECT_EQ(Y3dp_Prefs.MouseWheelZoomAndDolly, 0);
  // Un-setting "Zoom in" by a click acts as its change: wheel on, forward
  // zoom in.
  ClickWidget(in);
  Drain();
  // Fatal, because the next click is meant to un-set the entry; if it were not set here, that
  // click would set it and test something else.
  ASSERT_TRUE(IsSet(in));
  ClickWidget(in);
  Drain();
  EXPECT_FALSE(IsSet(in));
  EXPECT_EQ(Y3dp_Prefs.MouseWheelZoomAndDolly, 1);
  EXPECT_EQ(Y3dp_Prefs.MouseWheelForwardZoomIn, 1);
}

TEST_F(GuiPreferencesDialog, IconSizesAndButtonsRestyleTheBars)
{
  // One picture button of the left menu bar, in the box.
  XyWidget *button = Add("Picture", XyCascadeButton_class, {});
  ASSERT_NE(button, nullptr);
  Y3d_MenuBarButtons[0] = {button, {0, 0, 0}};
  // With a count of one, the restyle has just this button to work on, and the test can read the
  // results from its fields.
  Y3d_NumOfMenuBarButtons = 1;
  Y3dp_Prefs.MenuBarButtons = Y3DP_MENUBAR_ICONS;
  Open();
  auto *cascade = (XyCascadeButtonWidget *)button;
  // The restyle happens inside the scale's callback, so the button's arrow and margin can be
  // checked at once, without running the event loop.
  XyScale_SetValue(W("UFolderTopMatrixW", "Icon size"), 52, 1);
  EXPECT_EQ(Y3dp_Prefs.VMenuIconSize, 52);
  EXPECT_EQ(cascade->Cascade.ArrowWidth, 12);
  EXPECT_EQ(cascade->Cascade.ArrowLength, 8);
  EXPECT_EQ(cascade->Primitive.MarginSizeY, 4);

  // The option menu: text only sizes by 32.
  XyWidget *menu = filedialogtest::Find(Named(Dialog(), "VMenuBarMatrixW"), [](XyWidget *w) {
    return XyOptionMenu_GetPane(w) != nullptr;
  });
  // The option menu was found by its having a pane, not by a name, so a change in the matrix's
  // contents could leave this null.
  ASSERT_NE(menu, nullptr);
  XyWidget *pane = XyOptionMenu_GetPane(menu);
  for (const std::string &name : ChildNames(pane))
    if (name == "Text only")
      filedialogtest::Activate(Named(pane, "Text only"));
  EXPECT_EQ(Y3dp_Prefs.MenuBarButtons, Y3DP_MENUBAR_TEXT);
  EXPECT_EQ(cascade->Label.Contents.LabelType, 0);
  EXPECT_EQ(cascade->Cascade.ArrowSpacing, 12);
  // The arrow was 12 wide at icon size 52; with text only it no longer follows the icon size and
  // drops to 7.
  EXPECT_EQ(cascade->Cascade.ArrowWidth, 7);

  XyScale_SetValue(W("UFolderTopMatrixW", "ToolBar icon size"), 40, 1);
  EXPECT_EQ(Y3dp_Prefs.ToolBarIconSize, 40);
}

TEST_F(GuiPreferencesDialog, ThemeSwitchesOnlyWhenItChanges)
{
  // Starts from a known theme, whatever earlier tests left, so that the click on "Dark" is a real
  // change. TearDown brings the former theme back.
  XyColorTheme_SetLight();
  Ylv_UpdateColors();
  Open();
  Settle();
  XyWidget *dialog = Dialog();
  // Kept as a pixel value, because the colour behind Xy_BackgroundRGBAiColor itself changes with
  // the theme.
  const uint32_t lightBackground = Pixel(Xy_BackgroundRGBAiColor);
  ClickWidget(Named(dialog, "Dark"));
  Drain();
  EXPECT_TRUE(XyColorTheme_IsDark());
  EXPECT_NE(Pixel(Xy_BackgroundRGBAiColor), lightBackground);
  Settle();
  // The dialog is painted again in the dark background.
  EXPECT_EQ(At(XyX_Window(dialog), 2, 2), Pixel(Xy_BackgroundRGBAiColor) & 0xFFFFFF);

  // A second "Dark" changes nothing: the shell's colours are not applied
  // again.
  Y3dp_Prefs.InfoRGBA8pColor = 0x12345678;
  ClickWidget(Named(dialog, "Dark"));
  Drain();
  // The marker is still there, so the second click applied no colours. The click on "Light" below
  // then overwrites it, which proves that a real switch does write this field and that the marker
  // is a fair test.
  EXPECT_EQ(Y3dp_Prefs.InfoRGBA8pColor, 0x12345678u);
  ClickWidget(Named(dialog, "Light"));
  Drain();
  EXPECT_FALSE(XyColorTheme_IsDark());
  EXPECT_NE(Y3dp_Prefs.InfoRGBA8pColor, 0x12345678u);
}

TEST_F(GuiPreferencesDialog, FontRowsNameTheirFonts)
{
  Open();
  XyWidget *folder = Named(Dialog(), "UFolderTopMatrixW");
  // All font rows carry the same name, so a lookup by name could not tell them apart; they are
  // gathered in child order and told apart by index, from 0 to 10.
  std::vector<XyWidget *> rows;
  const XyCompositePart &c = ((XyCompositeWidget *)folder)->Composite;
  for (int64_t i = 0; i < c.NumChildren; i++)
    if (!strcmp(c.Children[i]->Object.Name, "FontSelectorMatrixW"))
      rows.push_back(c.Children[i]);
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(ChildNames(rows[0]),
            (std::vector<std::string>{"Label", "Pad", "FontNameW", "Font"}));
  EXPECT_EQ(ChildNames(rows[10])[0], "Schematics");
  ASSERT_NE(Xy_LabelFontSize, nullptr);
  ASSERT_NE(Xy_LabelFontSize->Font, nullptr);
  const std::string text = LabelText(Named(rows[0], "FontNameW"));
  // The ending expected of the row's text: a pixel size of 13 gives ", 13 px", and a fraction is
  // cut off by the cast.
  const std::string pixels = ", " + std::to_string((int)Xy_LabelFontSize->PixelSize) + " px";
  // Guards the subtraction below: the sizes are unsigned, so a shorter text would wrap round to a
  // huge offset and make substr throw.
  ASSERT_GE(text.size(), pixels.size());
  EXPECT_EQ(text.substr(text.size() - pixels.size()), pixels) << text;
  if (XyFontFamily *family = Xy_LabelFontSize->Font->Family) {
    EXPECT_NE(text.find(family->Header.Name), std::string::npos) << text;
  }
}

// The font dialog reads and writes its font cache in the settings folder of
// HOME, a folder of the test's own; HOME is read once per process, so the
// test runs where it is the first to ask (as CTest runs each test alone).
class GuiPreferencesFontDialog : public GuiPreferencesDialog {
protected:
  std::string home, savedHome;
  // hadHome tells an unset HOME from an empty one, so that TearDown restores the right state.
  // started records that the base SetUp was reached: GoogleTest calls TearDown even after a skip
  // or a fatal failure in SetUp, and the base TearDown would then restore globals from values that
  // were not saved.
  bool hadHome = false, started = false;
  void SetUp() override
  {
    // A writable array, because mkdtemp puts the folder's real name in place of the X's.
    char folder[] = "/tmp/prefs-home-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    home = folder;
    if (const char *saved = getenv("HOME")) {
      hadHome = true;
      savedHome = saved;
    }
    setenv("HOME", folder, 1);
    // XyHomeDir keeps the first HOME it saw. If that was another folder, the dialog would use that
    // folder's font cache, so the test is skipped before anything is opened.
    if (home != XyHomeDir())
      GTEST_SKIP() << "HOME was read before this test";
    started = true;
    GuiPreferencesDialog::SetUp();
  }
  void TearDown() override
  {
    // The dialogs go while HOME still names the test's folder; HOME is restored after that and the
    // folder is removed last.
    if (started)
      GuiPreferencesDialog::TearDown();
    if (hadHome)
      setenv("HOME", savedHome.c_str(), 1);
    else
      unsetenv("HOME");
    std::filesystem::remove_all(home);
  }
  XyWidget *FontButton(int row)
  {
    std::vector<XyWidget *> rows;
    XyWidget *folder = Named(Dialog(), "UFolderTopMatrixW");
    const XyCompositePart &c = ((XyCompositeWidget *)folder)->Composite;
    for (int64_t i = 0; i < c.NumChildren; i++)
      if (!strcmp(c.Children[i]->Object.Name, "FontSelectorMatrixW"))
        rows.push_back(c.Children[i]);
    // at() throws for a row that does not exist, where plain indexing would read past the end.
    return Named(rows.at(row), "Font");
  }
  // Matches the start of the title, since the rest names the row whose button was pressed last.
  // Returns null before the first press.
  XyWidget *FontDialog()
  {
    for (XyWidget *shell : filedialogtest::Dialogs(Ylv_TopShellW))
      if (filedialogtest::Title(shell).find("YOLVANE-3D: Select ") == 0)
        return shell;
    return nullptr;
  }
};

TEST_F(GuiPreferencesFontDialog, PickRetitlesOneDialogAndApplyChangesTheRow)
{
  Open();
  filedialogtest::Activate(FontButton(0));
  XyWidget *dialog = FontDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(filedialogtest::Title(dialog), "YOLVANE-3D: Select Label Font");
  ASSERT_NE(Named(dialog, "Apply"), nullptr);
  ASSERT_NE(Named(dialog, "OK"), nullptr);
  // Counted after the first press, so that the equal count after the second shows that no further
  // shell was made.
  const size_t shells = filedialogtest::Dialogs(Ylv_TopShellW).size();

  // A second press re-titles the same dialog; the Menu row has no size, so
  // the Label row stays the edited one.
  filedialogtest::Activate(FontButton(5));
  EXPECT_EQ(FontDialog(), dialog);
  EXPECT_EQ(filedialogtest::Title(dialog), "YOLVANE-3D: Select Menu Font");
  EXPECT_EQ(filedialogtest::Dialogs(Ylv_TopShellW).size(), shells);

  filedialogtest::Activate(Named(dialog, "Apply"));
  ASSERT_NE(Xy_LabelFontSize, nullptr);
  const char *name = XyFontSize_GetName(Xy_LabelFontSize);
  ASSERT_NE(name, nullptr);
  // These are pointers, so this line asks that the stored name be a separate string from the font
  // size's own, and the next line that both read the same.
  ASSERT_NE(XyFont_LabelFontName, name);
  EXPECT_STREQ(XyFont_LabelFontName, name);
  Settle();
  // "Apply" leaves the dialog on the screen, while "OK" below unmaps it.
  EXPECT_EQ(filedialogtest::MapState(xy, dialog), IsViewable);
  filedialogtest::Activate(Named(dialog, "OK"));
  Settle();
  EXPECT_EQ(filedialogtest::MapState(xy, dialog), IsUnmapped);
}

TEST_F(GuiPreferencesDialog, TexturePathFollowsTheField)
{
  Open();
  XyWidget *field = Named(Named(Dialog(), "OtherFolderTopMatrixW"), "FileNameW");
  ASSERT_NE(field, nullptr);
  XyTextField_SetStringUTF8(field, "/tmp/textures", 1);
  Drain();
  ASSERT_NE(Y3dp_Prefs.TexturePath, nullptr);
  EXPECT_STREQ(Y3dp_Prefs.TexturePath, "/tmp/textures");
  // An emptied field must store null, not an empty string, so users of the path need to test for
  // null alone.
  XyTextField_SetStringUTF8(field, "", 1);
  Drain();
  EXPECT_EQ(Y3dp_Prefs.TexturePath, nullptr);
}

TEST_F(GuiPreferencesDialog, SavePreferencesWritesTheFileWithTheEditedValues)
{
  char folder[] = "/tmp/prefs-save-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // Ylv_PrefPath is an array, so sizeof is its full size; the whole content is saved and copied
  // back at the end, after the test has pointed it at a folder of its own.
  char saved[sizeof Ylv_PrefPath];
  memcpy(saved, Ylv_PrefPath, sizeof saved);
  snprintf(Ylv_PrefPath, sizeof Ylv_PrefPath, "%s", folder);
  Open();
  // Stored as 321000, a number distinctive enough to be looked for in the file's text as proof
  // that the edited value was written.
  XyScale_SetValue(W("SFolderTopMatrixW", "Pick buffer limit (x1000 items)"), 321, 1);
  YlvMCB_Preferences(nullptr, 13, nullptr);
  std::ifstream file(std::string(folder) + "/" + Ylv_PrefFile);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("321000"), std::string::npos);
  memcpy(Ylv_PrefPath, saved, sizeof saved);
  std::filesystem::remove_all(folder);
}

TEST_F(GuiPreferencesDialog, PictureForReview)
{
  // Every role's text in the server's fixed font.
  XyFontList **lists[] = {&Xy_LabelFontList, &Xy_Header1FontList, &Xy_DropDownPanelFontList,
                          &XyMenu_FontList,  &Xy_ListFontList,    &Xy_TextFieldFontList,
                          &Xy_NumbersFontList};
  std::vector<XyFontList *> before;
  for (XyFontList **list : lists) {
    // Saved in the order of lists, so that the loop at the end can give each variable its own list
    // back by index. The replacement must come before Open, which builds the dialog's texts.
    before.push_back(*list);
    *list = fonts;
  }
  Open();
  Settle();
  XyWidget *dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  // Read where it lies on the screen, from the root window.
  XMoveWindow(xy->XDisplay, XyX_Window(dialog), 0, 0);
  Settle();
  // Cut to the screen's size, so that the rectangle read from (0, 0) stays inside the root window
  // even when the dialog is larger.
  const int w = std::min(Xy_SizeX(dialog), DisplayWidth(display, DefaultScreen(display)));
  const int h = std::min(Xy_SizeY(dialog), DisplayHeight(display, DefaultScreen(display)));
  ASSERT_GT(w, 100);
  ASSERT_GT(h, 100);
  const std::vector<uint32_t> pixels = Read(rootWindow, 0, 0, w, h);
  // Not one flat colour.
  EXPECT_NE(std::count(pixels.begin(), pixels.end(), pixels[0]), (long)pixels.size());
  // The picture is written only when the variable names a folder. The result of mkdir is not
  // looked at, because the folder may exist already; a folder that cannot be used shows up as a
  // failed SavePNG.
  if (const char *dir = getenv("YLV_REVIEW_PNG_DIR")) {
    mkdir(dir, 0755);
    EXPECT_TRUE(xytest::SavePNG((std::string(dir) + "/preferences.png").c_str(), pixels, w, h));
  }
  // Freed here, not left to TearDown, so that the dialog is gone before the font lists it was
  // built with are exchanged again.
  XyWidget_Free(dialog);
  for (size_t i = 0; i < before.size(); i++)
    *lists[i] = before[i];
}

} // namespace guipreferencesdialog_test
