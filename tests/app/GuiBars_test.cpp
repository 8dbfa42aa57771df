// The main 3D panel's left menu bar and tool bar under the X display: which
// menus are made and in what order, where pending items land, the styling
// of the picture buttons, the Display controls shortcut, folding folders
// and hiding and showing both bars.
#include "StatusPanelTest.h"
#include "yapp/Bars.h"
#include "yapp/Menus.h"
#include "yapp/PendingServices.h"
#include "yapp/Prefs.h"
#include "ycore/KeyTable.h"
#include "xy/Deferred.h"
#include "xy/Display.h"
#include "xy/Label.h"
#include "xy/PushButton.h"
#include "xy/Separator.h"
#include "xy/Traversal.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace bars_test {

// Process-wide count of callback runs; SetUp zeroes it, so a test can compare it with an absolute
// number.
int activations = 0;
void Ran(XyWidget *, void *, void *) { activations++; }

// What a button shows.
using apptest::LabelText;

// A null widget and an unnamed one both give "", so a missing widget shows up as a failed
// comparison instead of a crash.
std::string Name(XyWidget *w)
{
  return w && w->Object.Name ? w->Object.Name : "";
}

// The cast is unchecked, so the caller must pass a composite widget. The result refers to the
// widget's own part: NumChildren and Children read through it later reflect items added in
// between.
XyCompositePart &Children(XyWidget *w)
{
  return ((XyCompositeWidget *)w)->Composite;
}

// A shown shell holding a bare panel's top and middle matrices, as the 3D
// panel's creation makes them.
class GuiBarsTest : public xytest::GuiAppTest {
protected:
  XyWidget *shell = nullptr;
  Y3dPanel panel = {};
  // Items made by Add and AddSeparator; the fixture owns them and TearDown frees them, so a test
  // must not free one itself.
  std::vector<XyDWidget *> items;

  GuiBarsTest() : GuiAppTest("GuiBars") {}
  void SetUp() override
  {
    GuiAppTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before app and xy are used.
    if (HasFatalFailure())
      return;
    Y3dp_PreferencesInit(0, nullptr);
    // With this hook set, an item registered after a bar is built gets its widget at once; the
    // late items in the tests below depend on it. It is global, so TearDown clears it again.
    Xy_ItemAddFunction = Ylv_GUIItemAddFunction;
    activations = 0;
    XyArg args[] = {{XyN(SizeX), 900}, {XyN(SizeY), 700}};
    shell = XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy, args, 2);
    shells.push_back(shell);
    XyArg top[] = {{XyN(Orientation), 2}};
    panel.TopMatrixW = XyWidget_ManagedNew("TopMatrixW", XyMatrixWidget_class, shell, top, 1);
    XyArg middle[] = {{XyN(Orientation), 1}};
    panel.MiddleMatrixW = XyWidget_ManagedWindowlessNew("L3DPanel->MiddleMatrixW",
                                                        XyMatrixWidget_class, panel.TopMatrixW,
                                                        middle, 1);
  }
  void TearDown() override
  {
    // The items go first, while the panel's bars and the shell are still there; the menu bar, the
    // tool bar state and finally the base fixture follow.
    for (XyDWidget *item : items)
      XyDWidget_Free(item);
    Y3dp_MenuBarFree(&panel);
    // The folder pointers and their count are globals that would otherwise carry this test's
    // widgets over into the next test of the same process.
    for (XyWidget **folder : {&Y3dTool_LightMatrixW, &Y3dTool_CreateMatrixW,
                              &Y3dTool_SurfaceMatrixW, &Y3dTool_CloneMatrixW,
                              &Y3dTool_TransformMatrixW, &Y3dTool_HierarchyMatrixW,
                              &Y3dTool_GeometryMatrixW})
      *folder = nullptr;
    Y3dTool_FolderWs_Count = 0;
    Y3dp_ToolBarExit();
    Y_InputFree();
    Xy_ItemAddFunction = nullptr;
    GuiAppTest::TearDown();
  }
  // Registers a push button whose activation runs Ran. Before the bar is built the item has no
  // widget yet; afterwards its Widget may already be set on return. Tests rely on the order of
  // their Add calls, since entries are expected in that order.
  XyDWidget *Add(const char *path, const char *label)
  {
    auto *item = (XyDWidget *)XyPushButton_Add(app, path, label, 0, nullptr, nullptr, 0, nullptr,
                                               Ran, nullptr);
    items.push_back(item);
    return item;
  }
  // Builds the separator item by hand and registers it after its path is set, because the path
  // decides which menu it belongs to. Placement gets a heap copy, independent of the caller's
  // string.
  XyDWidget *AddSeparator(const char *path)
  {
    XyDWidget *item = _XyDeferredWidget_New("", &XyDSeparator_class, nullptr);
    item->Placement = strdup(path);
    _XyDeferredWidget_Register(app, item);
    items.push_back(item);
    return item;
  }
  void Show()
  {
    XyWidget_Realize(shell);
    // The predicate stays false, so nothing ends the pumping early and pending events are handled
    // for the full time given.
    Pump([] { return false; }, 150);
  }
  // The bar's rows: a menu's cascade name or "|" for a separator.
  std::vector<std::string> BarRows()
  {
    std::vector<std::string> rows;
    auto &c = Children(panel.MenuBar->Pane);
    for (int64_t i = 0; i < c.NumChildren; i++) {
      XyWidget *w = c.Children[i];
      // Separators are told apart by widget class, not by name, so their own names do not matter
      // to the expected lists.
      rows.push_back(XyIsSubclass(w, XySeparatorWidget_class) ? "|" : Name(w));
    }
    return rows;
  }
  // A menu's entries by label ("-" for a separator).
  std::vector<std::string> Entries(XyMenuBar *menu)
  {
    // Same walk as BarRows, but over a menu's pane and by the shown label. A sub menu appears here
    // as one entry, under the label of its cascade button.
    std::vector<std::string> out;
    auto &c = Children(menu->Pane);
    for (int64_t i = 0; i < c.NumChildren; i++) {
      XyWidget *w = c.Children[i];
      out.push_back(XyIsSubclass(w, XySeparatorWidget_class) ? "-" : LabelText(w));
    }
    return out;
  }
};

using GuiLeftMenuBar = GuiBarsTest;

// The baseline for the other menu bar tests: 20 rows, of which 15 are picture buttons and 5 are
// separators.
TEST_F(GuiLeftMenuBar, WithoutItemsFifteenPicturesAndFiveSeparators)
{
  Y3dp_MenuBarOnOff(&panel, 1);
  Show();
  ASSERT_NE(panel.MenuBar, nullptr);
  EXPECT_EQ(Name(panel.MenuBarScrW), "VMenuBarScrW");
  EXPECT_EQ(Name(panel.MenuBar->Pane), "VMenuBarW");
  EXPECT_TRUE(panel.MenuBarScrW->Managed);
  EXPECT_EQ(panel.MenuBarOn, 1);
  const std::vector<std::string> expected = {
      "Info",   "Display", "Camera", "|",      "Polygons", "Create",    "Surface", "|",
      "Geometry", "Effect", "Clone", "Delete", "|",        "Transform", "|",       "Light",
      "Material", "Render", "|",     "Animation"};
  EXPECT_EQ(BarRows(), expected);
  EXPECT_EQ(Y3d_NumOfMenuBarButtons, 15);
  // Checking both ends ties the button table to the order on the bar: index 0 is Info, the first
  // row, and index 14 is Animation, the last.
  EXPECT_EQ(Y3d_MenuBarButtons[0].Button, Y3dMenu_Info->Cascade);
  EXPECT_EQ(Y3d_MenuBarButtons[14].Button, Y3dMenu_Animation->Cascade);
  EXPECT_EQ(Y3d_MenuBarButtons[14].Reserved[0], 0u);
  // These menus are made on demand, when an item names them, so without items their pointers stay
  // null.
  for (XyMenuBar *missing : {Y3dMenu_Select, Y3dMenu_Spline, Y3dMenu_Hierarchy, Y3dMenu_Texture,
                             Y3dMenu_Constraints})
    EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(Y3dMenu_SelectCascadeBW, nullptr);
  // The fixed entries; no separator without items.
  EXPECT_EQ(Entries(Y3dMenu_Display), std::vector<std::string>{"Controls"});
  EXPECT_EQ(Entries(Y3dMenu_Camera), std::vector<std::string>{"Zoom into region"});
  EXPECT_TRUE(Entries(Y3dMenu_Info).empty());
  // Each picture button carries its icon at the menu icon height and its
  // tip.
  auto *info = (XyCascadeButtonWidget *)Y3dMenu_Info->Cascade;
  EXPECT_NE(info->Label.Contents.LabelImage, nullptr);
  // The label holds the address of the preference, not a copy of its value, so it refers to
  // whatever icon height is set later.
  EXPECT_EQ(info->Label.Contents.ImageSizeYPtr, &Y3dp_Prefs.VMenuIconSize);
  EXPECT_NE(info->Primitive.Base.TipString, nullptr);
}

TEST_F(GuiLeftMenuBar, PendingItemsGoIntoTheirMenusInRegistrationOrder)
{
  // The paths mix "->" and "/" on purpose, as the menu bar accepts both. Face is registered before
  // Spline, which decides the separators checked below.
  Add("Menu->Display", "Show all");
  Add("Menu->Face", "Face tool");
  Add("Menu->Select", "Select all");
  Add("Menu->Display", "Hide selected");
  Add("Menu/Spline", "Spline tool");
  Add("Menu->Select->Points", "Grow points");
  Add("Menu/Select/Edges", "Loop edges");
  Add("Menu->Hierarchy", "Group");
  Add("Menu->Texture", "Projection");
  Add("Menu->Constraints", "Aim");
  Add("Menu/Geometry", "Boolean");
  Add("Menu->Render", "Render now");
  // A path with no menu part puts the item on the bar itself, where it ends up as the last row.
  XyDWidget *bar = Add("MenuBar", "Quick");
  // No menu goes by this name, so the item is expected to get neither a row nor a widget.
  XyDWidget *unknown = Add("Menu->Nowhere", "Lost");
  Y3dp_MenuBarOnOff(&panel, 1);
  Show();
  // A face item came first in the spline family: a second separator
  // above the Spline menu.
  const std::vector<std::string> expected = {
      "Select",   "Info",   "Display", "Camera", "|",        "|",         "Spline",
      "Polygons", "Create", "Surface", "|",      "Geometry", "Effect",    "Clone",
      "Delete",   "|",      "Transform", "Hierarchy", "|",   "Light",     "Material",
      "Texture",  "Render", "|",       "Animation", "Constraints", "Quick"};
  EXPECT_EQ(BarRows(), expected);
  // Texture is a plain menu outside the button table.
  EXPECT_EQ(Y3d_NumOfMenuBarButtons, 19);
  for (int i = 0; i < Y3d_NumOfMenuBarButtons; i++)
    EXPECT_NE(Y3d_MenuBarButtons[i].Button, Y3dMenu_Texture->Cascade) << i;
  EXPECT_EQ(((XyCascadeButtonWidget *)Y3dMenu_Texture->Cascade)->Label.Contents.LabelImage,
            nullptr);
  EXPECT_EQ(Y3dMenu_SelectCascadeBW, Y3dMenu_Select->Cascade);

  EXPECT_EQ(Entries(Y3dMenu_Display),
            (std::vector<std::string>{"Controls", "-", "Show all", "Hide selected"}));
  // Inside the menu the spline items stand above the separator and the face items below it,
  // although the face item was registered first. The separator is therefore child 1 here.
  EXPECT_EQ(Entries(Y3dMenu_Spline),
            (std::vector<std::string>{"Spline tool", "-", "Face tool"}));
  EXPECT_EQ(Y3dMenu_SplineMenuFaceSeparatorW, Children(Y3dMenu_Spline->Pane).Children[1]);
  EXPECT_EQ(Entries(Y3dMenu_Select),
            (std::vector<std::string>{"Select all", "Points", "Edges"}));
  ASSERT_NE(Y3dMenu_Select_Points, nullptr);
  EXPECT_EQ(Entries(Y3dMenu_Select_Points), std::vector<std::string>{"Grow points"});
  EXPECT_EQ(Entries(Y3dMenu_Select_Edges), std::vector<std::string>{"Loop edges"});
  // A sub menu exists only if an item asked for it; Points and Edges had one each, Polygons had
  // none.
  EXPECT_EQ(Y3dMenu_Select_Polygons, nullptr);
  // Geometry has no fixed entry, so its single item gets no separator above it, unlike the items
  // in Display.
  EXPECT_EQ(Entries(Y3dMenu_Geometry), std::vector<std::string>{"Boolean"});
  EXPECT_EQ(Entries(Y3dMenu_Render), std::vector<std::string>{"Render now"});
  EXPECT_EQ(unknown->Widget, nullptr);

  // The MenuBar item is a push button on the bar that runs its callback.
  ASSERT_NE(bar->Widget, nullptr);
  EXPECT_EQ(bar->Widget->Parent, panel.MenuBar->Pane);
  // Calls the callback list directly, so no pointer event or visible button is needed. The count
  // was zero before, hence exactly 1 after.
  XtCallCallbacks(bar->Widget, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(activations, 1);

  // Items registered later reach the built menus through the hook; a
  // later spline item goes above the face separator.
  Add("Menu->Spline", "Late spline");
  EXPECT_EQ(Entries(Y3dMenu_Spline),
            (std::vector<std::string>{"Spline tool", "Late spline", "-", "Face tool"}));
}

// The counterpart of the previous test: with the spline item registered before the face item, a
// single separator stands above Spline. The Points item alone does not bring the Select menu into
// being, so it is left without a widget.
TEST_F(GuiLeftMenuBar, SplineFirstAddsNoSeparatorAndSubMenusNeedTheSelectMenu)
{
  Add("Menu->Spline", "Spline tool");
  Add("Menu->Face", "Face tool");
  XyDWidget *points = Add("Menu->Select->Points", "Grow points");
  AddSeparator("Menu->Camera");
  Add("Menu->Camera", "Frame all");
  Y3dp_MenuBarOnOff(&panel, 1);
  std::vector<std::string> rows = BarRows();
  // Must be fatal: the next check forms rows.begin() + 6, which would run past the end of a
  // shorter list.
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 6),
            (std::vector<std::string>{"Info", "Display", "Camera", "|", "Spline", "Polygons"}));
  EXPECT_EQ(Y3dMenu_Select, nullptr);
  EXPECT_EQ(Y3dMenu_Select_Points, nullptr);
  EXPECT_EQ(points->Widget, nullptr);
  // One separator below the fixed entry, then the items (a separator item
  // among them).
  EXPECT_EQ(Entries(Y3dMenu_Camera),
            (std::vector<std::string>{"Zoom into region", "-", "-", "Frame all"}));
}

TEST_F(GuiLeftMenuBar, ButtonsAreStyledByTheMenuBarButtonsPreference)
{
  Y3dp_MenuBarOnOff(&panel, 1);
  struct Case {
    int32_t Style, IconSize;
    int LabelType, ArrowSpacing, ArrowWidth, ArrowLength, MarginSizeY;
  };
  // The order of the rows matters. Style 7 does not touch the label, so its expected type 6 and
  // spacing 4 are what the icons-and-text row before it left on the same button. The first two
  // rows differ in icon size alone: going from 28 to 52 changes the arrow from 6 by 4 to 12 by 8
  // and the vertical margin from 2 to 4.
  const Case cases[] = {
      {Y3DP_MENUBAR_ICONS, 28, 1, 0, 6, 4, 2},
      {Y3DP_MENUBAR_ICONS, 52, 1, 0, 12, 8, 4},
      {Y3DP_MENUBAR_TEXT, 28, 0, 12, 7, 4, 2},
      {Y3DP_MENUBAR_ICONS_TEXT, 28, 6, 4, 7, 4, 2},
      // Another value leaves the label alone and sizes by 1.
      {7, 28, 6, 4, 0, 0, 0},
  };
  // Index 3 is Polygons, the fourth picture button after Info, Display and Camera, since
  // separators take no place in the table.
  auto *button = (XyCascadeButtonWidget *)Y3d_MenuBarButtons[3].Button;
  for (const Case &c : cases) {
    Y3dp_Prefs.MenuBarButtons = c.Style;
    Y3dp_Prefs.VMenuIconSize = c.IconSize;
    Y3dp_MenuBarButtonStyle(&button->Core);
    SCOPED_TRACE(testing::Message() << c.Style << " " << c.IconSize);
    EXPECT_EQ(button->Label.Contents.LabelType, c.LabelType);
    EXPECT_EQ(button->Cascade.ArrowSpacing, c.ArrowSpacing);
    EXPECT_EQ(button->Cascade.ArrowWidth, c.ArrowWidth);
    EXPECT_EQ(button->Cascade.ArrowLength, c.ArrowLength);
    EXPECT_EQ(button->Primitive.MarginSizeY, c.MarginSizeY);
    EXPECT_EQ(button->Primitive.MarginSizeX, 0);
    EXPECT_EQ(button->Primitive.MarginLeft, 0);
    EXPECT_EQ(button->Primitive.Base.Head.ShadowThickness, 0u);
  }
}

// The application's shells named so (a dialog's shell takes its title).
std::vector<XyWidget *> ShellsNamed(XyApp *app, const char *name)
{
  // Collects every match instead of stopping at the first, so a caller can tell one dialog from
  // two. Shells without a name are skipped before strcmp sees them.
  std::vector<XyWidget *> found;
  for (int64_t i = 0; i < app->Shells_Count; i++)
    if (app->Shells[i]->Object.Name && !strcmp(app->Shells[i]->Object.Name, name))
      found.push_back(app->Shells[i]);
  return found;
}

TEST_F(GuiLeftMenuBar, AltCOpensTheDisplayControls)
{
  // Both globals stand in for the program's top shell while the dialog is open; they are cleared
  // at the end so they do not outlive this test's shell.
  Ylv_TopShellW = Y3dp_TopShellW = shell;
  Y3dp_MenuBarOnOff(&panel, 1);
  // The second keyboard group's bit is not Alt.
  EXPECT_EQ(Y_XProcessKey('c', 0x2000, nullptr), 0);
  EXPECT_TRUE(ShellsNamed(app, "Display controls").empty());
  // The return value 1 means the key was taken, 0 above that nothing was bound to it with that
  // modifier.
  EXPECT_EQ(Y_XProcessKey('c', Mod1Mask, nullptr), 1);
  const std::vector<XyWidget *> dialogs = ShellsNamed(app, "Display controls");
  ASSERT_EQ(dialogs.size(), 1u);
  // The menu entry raises the same dialog.
  XyWidget *controls = Children(Y3dMenu_Display->Pane).Children[0];
  XtCallCallbacks(controls, XyN(ActivateCallback), nullptr);
  // Compares widget pointers, so this fails both when a second dialog is added and when the first
  // is replaced by a new one.
  EXPECT_EQ(ShellsNamed(app, "Display controls"), dialogs);
  XyWidget_Free(dialogs[0]);
  Ylv_TopShellW = Y3dp_TopShellW = nullptr;
}

TEST_F(GuiLeftMenuBar, HidingAndShowingKeepTheMenusAndItems)
{
  XyDWidget *item = Add("Menu->Light", "Spot");
  Y3dp_MenuBarOnOff(&panel, 1);
  Show();
  // The bar and the item's widget are remembered before hiding; finding the same pointers
  // afterwards shows that the bar was hidden and shown again, not rebuilt.
  XyMenuBar *bar = panel.MenuBar;
  XyWidget *spot = item->Widget;
  ASSERT_NE(spot, nullptr);
  Y3dp_MenuBarOnOff(&panel, 0);
  Pump([] { return false; }, 50);
  EXPECT_FALSE(panel.MenuBarScrW->Managed);
  EXPECT_EQ(panel.MenuBarOn, 0);
  Y3dp_MenuBarOnOff(&panel, 1);
  EXPECT_TRUE(panel.MenuBarScrW->Managed);
  EXPECT_EQ(panel.MenuBarOn, 1);
  EXPECT_EQ(panel.MenuBar, bar);
  EXPECT_EQ(item->Widget, spot);
  EXPECT_EQ(Entries(Y3dMenu_Light), std::vector<std::string>{"Spot"});
  // Light is among the standard menus, so the item adds no button, and showing the bar again must
  // not enter the 15 buttons a second time.
  EXPECT_EQ(Y3d_NumOfMenuBarButtons, 15);
}

using GuiToolBar = GuiBarsTest;

TEST_F(GuiToolBar, SevenFoldersWithTheItemsOfTheirExactPath)
{
  // Four items to tell the matching apart: the two "->" tool paths are placed during the build,
  // while the "/" form and the menu path are not.
  XyDWidget *torus = Add("Tool->Create", "Torus");
  XyDWidget *slash = Add("Tool/Create", "Cone");
  XyDWidget *spot = Add("Tool->Light", "Spot");
  XyDWidget *menu = Add("Menu->Create", "Torus");
  Y3dp_ToolBarOnOff(&panel, 1);
  Show();
  ASSERT_NE(panel.ToolBarW, nullptr);
  EXPECT_EQ(Name(panel.ToolBarW), "ToolBarW");
  EXPECT_TRUE(panel.ToolBarW->Managed);
  EXPECT_EQ(panel.ToolBarW->Parent, panel.TopMatrixW);
  EXPECT_EQ(Children(panel.ToolBarW).Children[0], panel.ToolBarButtonW);
  EXPECT_EQ(Name(panel.ToolPFoldersW), "ToolPFolders");
  EXPECT_EQ(Y3dp_Prefs.ToolBar, 1);

  // names and globals run in parallel: entry i of both describes the folder expected at
  // Y3dTool_FolderWs[i].
  const char *names[] = {"Light", "Create", "Surface", "Clone", "Transform", "Hierarchy",
                         "Geometry"};
  XyWidget *globals[] = {Y3dTool_LightMatrixW,     Y3dTool_CreateMatrixW,
                         Y3dTool_SurfaceMatrixW,   Y3dTool_CloneMatrixW,
                         Y3dTool_TransformMatrixW, Y3dTool_HierarchyMatrixW,
                         Y3dTool_GeometryMatrixW};
  ASSERT_EQ(Y3dTool_FolderWs_Count, 7);
  for (int i = 0; i < 7; i++) {
    SCOPED_TRACE(names[i]);
    XyWidget *folder = Y3dTool_FolderWs[i];
    EXPECT_EQ(folder, globals[i]);
    EXPECT_EQ(folder->Parent, panel.ToolPFoldersW);
    EXPECT_EQ(Name(folder), std::string("Tool->") + names[i]);
    // Child 0 of a folder is its own heading button; tool items come after it.
    XyWidget *button = Children(folder).Children[0];
    EXPECT_EQ(Name(button), names[i]);
    EXPECT_EQ(LabelText(button), names[i]);
    EXPECT_NE(((XyLabelWidget *)button)->Label.Contents.LabelImage, nullptr);
  }
  // The conditional turns a missing widget into a null parent, so the check fails with a message
  // instead of dereferencing null.
  EXPECT_EQ(torus->Widget ? torus->Widget->Parent : nullptr, Y3dTool_CreateMatrixW);
  EXPECT_EQ(spot->Widget ? spot->Widget->Parent : nullptr, Y3dTool_LightMatrixW);
  EXPECT_EQ(slash->Widget, nullptr);
  EXPECT_EQ(menu->Widget, nullptr);
  // After the build the slash form reaches its folder through the hook.
  XyDWidget *late = Add("Tool/Create", "Gear");
  ASSERT_NE(late->Widget, nullptr);
  EXPECT_EQ(late->Widget->Parent, Y3dTool_CreateMatrixW);
  // Three children are the heading button, Torus and Gear; Cone, passed over during the build, has
  // not joined them.
  EXPECT_EQ(Children(Y3dTool_CreateMatrixW).NumChildren, 3);
}

TEST_F(GuiToolBar, AFoldedFolderShowsItsButtonOnlyAndAClickFlipsItsFlag)
{
  // The flags are set before the bar is built, because the build reads them to decide which items
  // start out hidden.
  Y3dp_Prefs.CreateFolderOpen = 0;
  Y3dp_Prefs.LightFolderOpen = 1;
  Y3dp_Prefs.CloneFolderOpen = 0;
  XyDWidget *torus = Add("Tool->Create", "Torus");
  XyDWidget *spot = Add("Tool->Light", "Spot");
  Y3dp_ToolBarOnOff(&panel, 1);
  Show();
  XyWidget *button = Children(Y3dTool_CreateMatrixW).Children[0];
  EXPECT_TRUE(button->Managed);
  // The hidden item does have a widget; folding just unmanages it, so unfolding has nothing to
  // create.
  EXPECT_FALSE(torus->Widget->Managed);
  EXPECT_TRUE(spot->Widget->Managed);

  // The first click takes the flag from 0 to 1 and shows Torus; the second one below takes it back
  // to 0 and hides Torus and Gear.
  XtCallCallbacks(button, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(Y3dp_Prefs.CreateFolderOpen, 1);
  EXPECT_TRUE(torus->Widget->Managed);
  // An item added to an open folder is shown; the next fold hides it too.
  XyDWidget *gear = Add("Tool->Create", "Gear");
  ASSERT_NE(gear->Widget, nullptr);
  EXPECT_TRUE(gear->Widget->Managed);
  XtCallCallbacks(button, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(Y3dp_Prefs.CreateFolderOpen, 0);
  EXPECT_FALSE(torus->Widget->Managed);
  EXPECT_FALSE(gear->Widget->Managed);
  EXPECT_TRUE(button->Managed);

  // A folded folder still gets later items, shown until the next fold.
  XyDWidget *cone = Add("Tool/Create", "Cone");
  ASSERT_NE(cone->Widget, nullptr);
  EXPECT_TRUE(cone->Widget->Managed);

  // A folder without tool buttons only flips its flag.
  XyWidget *clone = Children(Y3dTool_CloneMatrixW).Children[0];
  XtCallCallbacks(clone, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(Y3dp_Prefs.CloneFolderOpen, 1);
  // The single child is the heading button itself, which must stay managed or the folder could not
  // be clicked again.
  EXPECT_EQ(Children(Y3dTool_CloneMatrixW).NumChildren, 1);
  EXPECT_TRUE(clone->Managed);
}

TEST_F(GuiToolBar, HidingAndShowingKeepTheFolders)
{
  // Starts with a folded folder so that the last checks can show that hiding and showing the whole
  // bar leaves the fold alone.
  Y3dp_Prefs.CreateFolderOpen = 0;
  XyDWidget *torus = Add("Tool->Create", "Torus");
  Y3dp_ToolBarOnOff(&panel, 1);
  Show();
  XyWidget *bar = panel.ToolBarW;
  Y3dp_ToolBarOnOff(&panel, 0);
  EXPECT_FALSE(panel.ToolBarW->Managed);
  EXPECT_EQ(Y3dp_Prefs.ToolBar, 0);
  Y3dp_ToolBarOnOff(&panel, 1);
  EXPECT_TRUE(panel.ToolBarW->Managed);
  EXPECT_EQ(Y3dp_Prefs.ToolBar, 1);
  EXPECT_EQ(panel.ToolBarW, bar);
  EXPECT_EQ(Y3dTool_FolderWs_Count, 7);
  EXPECT_FALSE(torus->Widget->Managed);
  EXPECT_EQ(Y3dp_Prefs.CreateFolderOpen, 0);
}

// What the screen shows: the bar's rows lie above the windows' rows. The
// bar's colour is made one of its own for the test, and the windows' matrix
// holds a red stand-in for the windows' layout.
TEST_F(GuiToolBar, RunsAboveTheWindowsOnTheScreen)
{
  // The colour is a global shared with other tests, so it is saved here and put back as soon as
  // the pixels have been read.
  const YcRGBAiColor menu = XyMenu_BackgroundRGBAiColor;
  XyMenu_BackgroundRGBAiColor = {0, 65535, 0, 65535};
  // Static because the widget is given its address: the colour has to stay valid after the test
  // body returns, while TearDown still runs with the shell alive.
  static YcRGBAiColor red = {65535, 0, 0, 65535};
  XyArg windows[] = {{XyN(SizeX), 600}, {XyN(SizeY), 300},
                     {XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)&red}};
  ASSERT_NE(XyWidget_ManagedNew("3DWindowsLayoutW", XyMatrixWidget_class, panel.MiddleMatrixW,
                                windows, 3),
            nullptr);
  Add("Tool->Create", "Torus");
  Y3dp_ToolBarOnOff(&panel, 1);
  XyWidget_Realize(shell);
  // The rows of the shell's right-hand column in the bar's colour and in red.
  std::vector<int> bar, windowRows;
  const Window w = XyX_Window(shell);
  // Run repeatedly by Pump, so it rereads the shell's size and empties both lists on each try. It
  // reads one column, 3 pixels in from the right edge, from top to bottom.
  auto seen = [&] {
    XSync(xy->XDisplay, False);
    const int height = (int)shell->Height, x = (int)shell->Width - 3;
    const std::vector<uint32_t> column = ReadRegion(w, x, 0, 1, height);
    bar.clear();
    windowRows.clear();
    for (int y = 0; y < (int)column.size(); y++) {
      // Colours are set with 16 bits per channel but read back as 8-bit RGB, so 65535 in green
      // alone appears as 0x00FF00. Rows of other colours are ignored.
      if (column[y] == 0x00FF00)
        bar.push_back(y);
      else if (column[y] == 0xFF0000)
        windowRows.push_back(y);
    }
    return !bar.empty() && !windowRows.empty();
  };
  // The result is stored rather than asserted here, since a failing ASSERT would return before the
  // menu colour is restored.
  const bool shown = Pump(seen);
  XyMenu_BackgroundRGBAiColor = menu;
  ASSERT_TRUE(shown) << "bar rows " << bar.size() << ", window rows " << windowRows.size();
  // Rows were collected in increasing y, so back() is the bar's lowest row and front() the topmost
  // red one; this rules out any overlap. The assertion before it guarantees that neither list is
  // empty.
  EXPECT_LT(bar.back(), windowRows.front());
}

} // namespace bars_test
