// The main menu bar under the X display: its menus and entries with their
// mnemonics, accelerators and shortcut texts in both command-key forms,
// the pending File, Debug and Help items, the View toggles' initial
// states, the key-table bindings, menus driven with XTest, and the
// placement of items by the item-added hook and by the builders.
#include "toolkit/GuiFixture.h"
#include "toolkit/Private.h"
#include "ycore/KeyTable.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/Font.h"
#include "xy/Menu.h"
#include "xy/PushButton.h"
#include "xy/ToggleButton.h"
#include "yapp/Menus.h"
#include "yapp/PendingServices.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "y3d/Scene.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace menus_test {

using namespace xytest;

XyLabelPart *Label(XyWidget *w)
{
  return &((XyLabelWidget *)w)->Label;
}

std::string Text(XyStringBinary *string)
{
  char *text = XyString_BinaryGetString8(string, nullptr);
  std::string out = text ? text : "";
  free(text);
  return out;
}

// A pane's entries, one line each: "--" for a separator, else the label,
// the mnemonic (or -), the accelerator and the shortcut text, "|" between.
std::vector<std::string> Entries(XyMenuBar *menu)
{
  std::vector<std::string> out;
  XyCompositePart *children = menu && menu->Pane ? _XyChildrenOf(menu->Pane) : nullptr;
  for (int64_t i = 0; children && i < children->NumChildren; i++) {
    XyWidget *w = children->Children[i];
    if (!_XyMenu_IsItem(w) || XyIsSubclass(w, XyCascadeButton_class)) {
      out.push_back(XyIsSubclass(w, XySeparatorWidget_class) ? "--" : "?");
      continue;
    }
    XyLabelPart *l = Label(w);
    const bool toggle = XyIsSubclass(w, XyToggleButton_class);
    std::string line = toggle ? w->Object.Name : Text(&l->Contents.String);
    line += std::string("|") + (l->Mnemonic ? std::string(1, (char)l->Mnemonic) : "-");
    line += std::string("|") + (l->Accelerator ? l->Accelerator : "");
    line += "|" + Text(&l->Contents.AcceleratorString);
    out.push_back(line);
  }
  return out;
}

// The cascade labels of the bar in order, with their mnemonics.
std::vector<std::string> Menus()
{
  std::vector<std::string> out;
  for (XyMenuBar *m = Ylv_MainMenuBar->State->FirstTopLevel; m; m = m->Next)
    out.push_back(std::string(m->Cascade->Object.Name) + "|" +
                  (Label(m->Cascade)->Mnemonic ? std::string(1, (char)Label(m->Cascade)->Mnemonic)
                                               : "-"));
  return out;
}

XyMenuBar *MenuNamed(const char *name)
{
  for (XyMenuBar *m = Ylv_MainMenuBar->State->FirstTopLevel; m; m = m->Next)
    if (!strcmp(m->Cascade->Object.Name, name))
      return m;
  return nullptr;
}

// The item recorded by the test items' callback.
std::vector<std::string> ran;
void Ran(XyWidget *, void *closure, void *)
{
  ran.push_back((const char *)closure);
}

class GuiMenus : public GuiFixedFontTest {
protected:
  XyFontList *menuFonts = nullptr;
  uint8_t commandKey = 1;
  GuiMenus() : GuiFixedFontTest("GuiMenus") {}
  void SetUp() override
  {
    GuiFixedFontTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dp_PreferencesInit(0, nullptr);
    menuFonts = XyMenu_FontList;
    XyMenu_FontList = fonts;
    commandKey = Xy_CommandKeyForCtrl;
    XyArg top[] = {{XyN(Orientation), 2}};
    Ylv_TopMatrixW = XyWidget_ManagedNew("YLVTopMatrixW", XyMatrixWidget_class, box, top, 1);
    ran.clear();
    // The bindings' own masks; the command mask 0x10 is NumLock's bit on
    // this server, which the key tables' own tests cover.
    Y_KeySetNumLockMask(0);
  }
  void TearDown() override
  {
    Xy_ItemAddFunction = nullptr;
    while (app && app->DeferredWidgets_Count > 0)
      XyDWidget_Free((XyDWidget *)app->DeferredWidgets[app->DeferredWidgets_Count - 1]);
    XyMenuBar_Free(Ylv_MainMenuBar);
    Ylv_MainMenuBar = nullptr;
    for (XyMenuBar **m : {&YlvMenu_File, &YlvMenu_Edit, &YlvMenu_Window, &YlvMenu_Debug,
                          &YlvMenu_Help, &Y3dMenu_Select, &Y3dMenu_Select_Points,
                          &Y3dMenu_Select_Edges, &Y3dMenu_Select_Polygons, &Y3dMenu_Spline,
                          &Y3dMenu_Polygons, &Y3dMenu_Effect, &Y3dMenu_Animation})
      *m = nullptr;
    for (XyWidget **w : {&Ylv_MenuBarW, &Ylv_FileMenuSeparatorW, &Y3dMenu_SplineMenuFaceSeparatorW,
                         &Y3dTool_LightMatrixW})
      *w = nullptr;
    Ylv_TopMatrixW = nullptr;
    Y_InputFree();
    Xy_CommandKeyForCtrl = commandKey;
    XyMenu_FontList = menuFonts;
    GuiFixedFontTest::TearDown();
  }
  XyDWidget *Push(const char *path, const char *label)
  {
    return &XyPushButton_Add(app, path, label, 0, nullptr, nullptr, 0, nullptr, Ran,
                             (void *)label)
                ->Head;
  }
};

const std::vector<std::string> Bar = {"File|F",   "Edit|E",        "Window|W", "View|V",
                                      "System|S", "Preferences|-", "Debug|-",  "Help|-"};

// Every menu and entry in order, in both command-key forms: the texts say
// Cmd or Ctrl, the accelerators stay Ctrl.
TEST_F(GuiMenus, EntriesInOrderInBothCommandKeyForms)
{
  for (const char *word : {"Ctrl", "Cmd"}) {
    SCOPED_TRACE(word);
    Xy_CommandKeyForCtrl = !strcmp(word, "Ctrl");
    Ylv_CreateMenu();
    ASSERT_NE(Ylv_MainMenuBar, nullptr);
    EXPECT_EQ(Ylv_MenuBarW, Ylv_MainMenuBar->Pane);
    EXPECT_STREQ(Ylv_MenuBarW->Object.Name, "YLVTopMenuBarW");
    EXPECT_TRUE(Ylv_MenuBarW->Managed);
    EXPECT_EQ(Ylv_MenuBarW->Parent, Ylv_TopMatrixW);
    EXPECT_EQ(Menus(), Bar);
    const std::string w = word;
    const std::vector<std::vector<std::string>> expected = {
        {"New scene|N|~Shift Ctrl <Key>N|" + w + "+N", "Open file|O|~Shift Ctrl <Key>O|" + w + "+O",
         "Save Model or Hierarchy|S|~Shift Ctrl <Key>S|" + w + "+S", "--",
         "Quit|Q|Ctrl <Key>Q|" + w + "+Q"},
        {"Undo|-|~Shift Ctrl <Key>Z|" + w + "+Z", "Redo|-|~Shift Ctrl <Key>Y|" + w + "+Y",
         "Undo settings|-||"},
        {"New 3D Window|N|Shift Ctrl <Key>N|Shift+" + w + "+N", "Save main window|-||"},
        {"3DWindow headers|-|<Key>H|H", "Menu|-|<Key>F1|F1", "Transform panel|-|<Key>F2|F2",
         "Tool bar|-|<Key>F3|F3", "Status panel|-|<Key>F4|F4", "Time panel|T|~Shift <Key>F5|F5",
         "Full-screen mode|F|Ctrl <Key>F|" + w + "+F"},
        {"Plugin manager|-||"},
        {"Edit|-||", "--", "Save preferences|-||"},
        {"Display performance|-||"},
        {"About YOLVANE-3D|-||"}};
    int i = 0;
    for (XyMenuBar *m = Ylv_MainMenuBar->State->FirstTopLevel; m; m = m->Next, i++)
      EXPECT_EQ(Entries(m), expected.at(i)) << m->Cascade->Object.Name;
    EXPECT_EQ(YlvMenu_File, MenuNamed("File"));
    EXPECT_EQ(YlvMenu_Edit, MenuNamed("Edit"));
    EXPECT_EQ(YlvMenu_Window, MenuNamed("Window"));
    EXPECT_EQ(YlvMenu_Debug, MenuNamed("Debug"));
    EXPECT_EQ(YlvMenu_Help, MenuNamed("Help"));
    EXPECT_EQ(_XyChildrenOf(YlvMenu_File->Pane)->Children[3], Ylv_FileMenuSeparatorW);
    XyMenuBar_Free(Ylv_MainMenuBar);
    Ylv_MainMenuBar = nullptr;
    Y_InputFree();
  }
}

// Each View toggle starts in the state of its own flag alone.
TEST_F(GuiMenus, ViewTogglesFollowTheirOwnFlags)
{
  struct Toggle {
    uint8_t *flag;
    XyWidget **widget;
  };
  const Toggle toggles[] = {{&Y3dp_Prefs.WindowHeaders, &Ylv_3DWindowHeadersMenuBW},
                            {&Y3dp_Prefs.LeftMenuBar, &Ylv_MenuBarMenuBW},
                            {&Y3dp_Prefs.TransformPanel, &Ylv_TransformPanelMenuBW},
                            {&Y3dp_Prefs.ToolBar, &Ylv_ToolBarMenuBW},
                            {&Y3dp_Prefs.StatusPanel, &Ylv_StatusPanelMenuBW},
                            {&Y3dp_Prefs.TimePanel, &Ylv_TimePanelMenuBW},
                            {&Y3dp_Prefs.FullScreen, &Ylv_FullScreenMenuBW}};
  for (uint8_t base : {0, 1})
    for (const Toggle &odd : toggles) {
      for (const Toggle &t : toggles)
        *t.flag = base;
      *odd.flag = !base;
      Ylv_CreateMenu();
      for (const Toggle &t : toggles) {
        ASSERT_NE(*t.widget, nullptr);
        EXPECT_EQ(XyToggleButton_GetState(*t.widget), t.flag == odd.flag ? !base : base)
            << (*t.widget)->Object.Name << " with " << (*odd.widget)->Object.Name << " odd";
      }
      XyMenuBar_Free(Ylv_MainMenuBar);
      Ylv_MainMenuBar = nullptr;
      Y_InputFree();
    }
}

// The binding of the table named so, null when there is none.
const YKeyBinding *Bound(const char *name)
{
  for (int64_t slot = 0; Y_KeyTable && slot < Y_KEYTABLE_SLOTS; slot++)
    for (int64_t i = 0; i < Y_KeyTable[slot].Bindings_Count; i++)
      if (Y_KeyTable[slot].Bindings[i].Name && !strcmp(Y_KeyTable[slot].Bindings[i].Name, name))
        return &Y_KeyTable[slot].Bindings[i];
  return nullptr;
}

// The 14 bindings with their masks; replace bindings displace one that
// was there, keep bindings leave it; keys reach the menu commands: the
// panel switches flip their flags, H without a focused application window
// changes nothing.
TEST_F(GuiMenus, KeyBindings)
{
  struct Case {
    const char *name;
    uint32_t key;
    uint32_t mask;  // 0x100: the command mask, 0x101 with Shift
    bool replace;
    YKeyCallback callback;
    int code;
    uint8_t *flag;  // the flag the command flips, or null
  } cases[] = {
      // The File menu's own tests follow each File key to its command.
      {"New scene", 'n', 0x100, true, YlvKCB_File, 1, nullptr},
      {"Open file", 'o', 0x100, true, YlvKCB_File, 2, nullptr},
      {"Save Model or Hierarchy", 's', 0x100, true, YlvKCB_File, 3, nullptr},
      {"Undo", 'z', 0x100, true, YlvKCB_Edit, 14, nullptr},
      {"Redo", 'y', 0x100, true, YlvKCB_Edit, 15, nullptr},
      {"New window", 'n', 0x101, true, YlvKCB_Window, 0, nullptr},
      {"Toggle 3DWindow headers", 'h', 0, false, YlvKCB_Toggle3DWindowHeaders, 0, nullptr},
      {"Toggle left menu-bar", XK_Help, 0, false, YlvKCB_TogglePanel, 7, &Y3dp_Prefs.LeftMenuBar},
      {"Toggle transform-panel", XK_F2, 0, false, YlvKCB_TogglePanel, 8,
       &Y3dp_Prefs.TransformPanel},
      {"Toggle tool-panel", XK_F3, 0, false, YlvKCB_TogglePanel, 9, &Y3dp_Prefs.ToolBar},
      {"Toggle status-panel", XK_F4, 0, false, YlvKCB_TogglePanel, 10, &Y3dp_Prefs.StatusPanel},
      {"Toggle TimePanel", XK_F5, 0, true, YlvKCB_TogglePanel, 11, &Y3dp_Prefs.TimePanel},
      {"Toggle full-screen mode", 'f', 0x100, true, YlvKCB_ToggleFullScreen, 0,
       &Y3dp_Prefs.FullScreen},
  };
  // Runs the key with the mask and checks what its command did.
  auto press = [](const Case &c, uint32_t mask) {
    const uint8_t headers = Y3dp_Prefs.WindowHeaders;
    const uint8_t before = c.flag ? *c.flag : 0;
    EXPECT_EQ(Y_XProcessKey(c.key, mask, nullptr), 1) << c.name;
    if (c.flag) {
      EXPECT_EQ(*c.flag, !before) << c.name;
    }
    EXPECT_EQ(Y3dp_Prefs.WindowHeaders, headers) << c.name;
  };
  for (const char *word : {"Ctrl", "Cmd"}) {
    SCOPED_TRACE(word);
    Xy_CommandKeyForCtrl = !strcmp(word, "Ctrl");
    const uint32_t cmd = Xy_CommandKeyForCtrl ? 0x04 : Y_CommandModifierMask;
    // Bindings made before the bar: the replace kinds must displace them.
    for (const Case &c : cases)
      Y_KeySetCallback("earlier", c.key, c.mask & 0x100 ? cmd | (c.mask & 1) : c.mask, 0, nullptr,
                       nullptr);
    Ylv_CreateMenu();
    for (const Case &c : cases) {
      const uint32_t mask = c.mask & 0x100 ? cmd | (c.mask & 1) : c.mask;
      if (c.replace)
        press(c, mask);
      else
        EXPECT_EQ(Y_XProcessKey(c.key, mask, nullptr), 0) << c.name;
    }
    Y_InputFree();
    // Without earlier bindings every key reaches its command, and only
    // with its own mask.
    XyMenuBar_Free(Ylv_MainMenuBar);
    Ylv_MainMenuBar = nullptr;
    Ylv_CreateMenu();
    for (const Case &c : cases) {
      const uint32_t mask = c.mask & 0x100 ? cmd | (c.mask & 1) : c.mask;
      const YKeyBinding *binding = Bound(c.name);
      ASSERT_NE(binding, nullptr) << c.name;
      EXPECT_EQ(binding->Callback, c.callback) << c.name;
      EXPECT_EQ((intptr_t)binding->ClientData, c.code) << c.name;
      EXPECT_EQ(binding->Modifiers, mask) << c.name;
      press(c, mask);
      EXPECT_EQ(Y_XProcessKey(c.key, mask ^ 0x08, nullptr), 0) << c.name;
    }
    // F1 has no slot; the Help key stands for it. Quit without the
    // question ends at once.
    EXPECT_EQ(Y_XProcessKey(XK_F1, 0, nullptr), 0);
    Ylv_Prefs.AskBeforeExit = 0;
    EXPECT_EQ(Y_XProcessKey('q', cmd, nullptr), 1);
    EXPECT_EQ(Y3dp_Exiting, 1);
    Y3dp_Exiting = Y3d_Exiting = 0;
    XyMenuBar_Free(Ylv_MainMenuBar);
    Ylv_MainMenuBar = nullptr;
    Y_InputFree();
  }
}

// Items registered before the bar for File, Debug and Help are realised
// in place, the arrow form only; File items stay above Quit.
TEST_F(GuiMenus, PendingItemsOfTheFileDebugAndHelpMenus)
{
  Push("Menu->Help", "Manual");
  Push("Menu->File", "Import");
  Push("Menu/File", "Slash");
  Push("Menu->Debug", "Dump");
  Push("Menu/Help", "Slash help");
  Push("Menu->File", "Export");
  Ylv_CreateMenu();
  Xy_ItemAddFunction = Ylv_GUIItemAddFunction;
  Push("Menu->File", "Later");
  Push("Menu->Debug", "Later debug");
  Push("Menu->Help", "Later help");  // the hook has no Help destination
  auto labels = [](XyMenuBar *m) {
    std::vector<std::string> out;
    for (const std::string &line : Entries(m))
      out.push_back(line.substr(0, line.find('|')));
    return out;
  };
  EXPECT_EQ(labels(YlvMenu_File), (std::vector<std::string>{"New scene", "Open file",
                                                             "Save Model or Hierarchy", "Import",
                                                             "Export", "Later", "--", "Quit"}));
  EXPECT_EQ(labels(YlvMenu_Debug),
            (std::vector<std::string>{"Display performance", "Dump", "Later debug"}));
  EXPECT_EQ(labels(YlvMenu_Help), (std::vector<std::string>{"About YOLVANE-3D", "Manual"}));
}

// Menus opened and entries chosen with the pointer: File > Quit ends the
// program, a View toggle flips and runs its command, an added File item
// runs its own callback.
TEST_F(GuiMenus, DrivenWithThePointer)
{
  Push("Menu->File", "Import");
  Ylv_CreateMenu();
  Show();
  auto choose = [&](XyMenuBar *menu, int index) {
    ClickWidget(menu->Cascade);
    ASSERT_TRUE(Pump([&] {
      return menu->Pane->Parent && ((XyShellWidget *)menu->Pane->Parent)->Shell.PoppedUp;
    }));
    Drain();
    ClickWidget(_XyChildrenOf(menu->Pane)->Children[index]);
    Drain();
  };
  XyMenuBar *view = MenuNamed("View");
  const uint8_t menuBar = Y3dp_Prefs.LeftMenuBar;
  choose(view, 1);
  EXPECT_EQ(Y3dp_Prefs.LeftMenuBar, !menuBar);
  EXPECT_EQ(XyToggleButton_GetState(Ylv_MenuBarMenuBW), Y3dp_Prefs.LeftMenuBar);
  choose(YlvMenu_File, 3);
  EXPECT_EQ(ran, std::vector<std::string>{"Import"});
  EXPECT_EQ(Y3dp_Exiting, 0);
  XyApp *global = Xy_App;
  Xy_App = app;
  app->Flags |= XYAPP_RUNNING;
  choose(YlvMenu_File, 5);
  EXPECT_EQ(Y3dp_Exiting, 1);
  EXPECT_FALSE(app->Flags & XYAPP_RUNNING) << "the main loop ends";
  Xy_App = global;
  Y3dp_Exiting = Y3d_Exiting = 0;
}

// The hook: each menu path to its destination and position, sub-menus
// made on first use, the face separator added once, and everything
// without a destination left pending silently.
TEST_F(GuiMenus, HookPlacesByPath)
{
  Ylv_CreateMenu();
  Xy_ItemAddFunction = Ylv_GUIItemAddFunction;
  // Stand-ins for the left menu bar's menus, in the same bar.
  Y3dMenu_Polygons = XyMenu_New(Ylv_MainMenuBar, "Polygons", 0, 0, 0);
  Y3dMenu_Spline = XyMenu_New(Ylv_MainMenuBar, "Spline", 0, 0, 0);
  Y3dMenu_Select = XyMenu_New(Ylv_MainMenuBar, "Select", 0, 0, 0);
  XyDWidget *render = Push("Menu->Render", "Render");      // no such menu yet
  XyDWidget *animation = Push("Menu->Animation", "Anim"); // needs the Effect menu
  XyDWidget *unknown = Push("Menu->Nowhere", "Nowhere");
  XyDWidget *arrowSub = Push("Menu->Select->Points", "Arrow points");
  XyDWidget *polygons = Push("Menu/Polygons", "Extrude");
  XyDWidget *spline1 = Push("Menu->Spline", "Spline one");
  XyDWidget *face = Push("Menu->Face", "Face one");
  XyDWidget *spline2 = Push("Menu/Spline", "Spline two");
  XyDWidget *face2 = Push("Menu/Face", "Face two");
  XyDWidget *points = Push("Menu/Select/Points", "Point one");
  XyDWidget *points2 = Push("Menu->Select/Points", "Point two");
  XyDWidget *edges = Push("Menu/Select/Edges", "Edge one");
  XyDWidget *polySub = Push("Menu/Select/Polygons", "Poly one");
  XyDWidget *select = Push("Menu/Select", "All");
  XyDWidget *caseDiffers = Push("menu->Polygons", "Lower");
  XyDWidget *folder = Push("Tool/Light", "Lamp");  // no tool bar yet
  XyDWidget *status = Push("Status", "Stat");      // no 3D panel
  for (XyDWidget *pending : {render, animation, unknown, arrowSub, caseDiffers, folder, status})
    EXPECT_EQ(pending->Widget, nullptr) << pending->Name;
  for (XyDWidget *placed : {polygons, spline1, face, spline2, face2, points, points2, edges,
                            polySub, select})
    EXPECT_NE(placed->Widget, nullptr) << placed->Name;
  auto labels = [](XyMenuBar *m) {
    std::vector<std::string> out;
    for (const std::string &line : Entries(m))
      out.push_back(line.substr(0, line.find('|')));
    return out;
  };
  EXPECT_EQ(labels(Y3dMenu_Polygons), std::vector<std::string>{"Extrude"});
  EXPECT_EQ(labels(Y3dMenu_Spline), (std::vector<std::string>{"Spline one", "Spline two", "--",
                                                               "Face one", "Face two"}));
  EXPECT_EQ(_XyChildrenOf(Y3dMenu_Spline->Pane)->Children[2], Y3dMenu_SplineMenuFaceSeparatorW);
  ASSERT_NE(Y3dMenu_Select_Points, nullptr);
  ASSERT_NE(Y3dMenu_Select_Edges, nullptr);
  ASSERT_NE(Y3dMenu_Select_Polygons, nullptr);
  EXPECT_EQ(labels(Y3dMenu_Select_Points), (std::vector<std::string>{"Point one", "Point two"}));
  EXPECT_EQ(labels(Y3dMenu_Select_Edges), std::vector<std::string>{"Edge one"});
  EXPECT_EQ(labels(Y3dMenu_Select_Polygons), std::vector<std::string>{"Poly one"});
  EXPECT_STREQ(Y3dMenu_Select_Points->Cascade->Object.Name, "Points");
  EXPECT_EQ(Y3dMenu_Select_Points->Parent, Y3dMenu_Select);
  EXPECT_EQ(_XyCascadeButton_Part(Y3dMenu_Select_Points->Cascade)->PostMenuTo, XYPOST_RIGHT);
  // The sub-menus' cascades come first, then the item.
  EXPECT_EQ(Entries(Y3dMenu_Select).size(), 4u);
  EXPECT_EQ(select->Widget, _XyChildrenOf(Y3dMenu_Select->Pane)->Children[3]);
  // A later Animation item goes in once the Effect build has run.
  Y3dMenu_Effect = XyMenu_New(Ylv_MainMenuBar, "Effect", 0, 0, 0);
  Y3dMenu_Animation = XyMenu_New(Ylv_MainMenuBar, "Animation", 0, 0, 0);
  XyDWidget *animation2 = Push("Menu->Animation", "Anim two");
  EXPECT_EQ(labels(Y3dMenu_Animation), std::vector<std::string>{"Anim two"});
  EXPECT_EQ(animation->Widget, nullptr);
  EXPECT_NE(animation2->Widget, nullptr);
}

// Tool paths: both forms through the hook once the folder exists.
TEST_F(GuiMenus, HookPlacesToolButtons)
{
  Xy_ItemAddFunction = Ylv_GUIItemAddFunction;
  XyDWidget *early = Push("Tool/Light", "Early");
  Y3dTool_LightMatrixW = Add("Tool->Light", XyMatrixWidget_class, {});
  XyDWidget *arrow = Push("Tool->Light", "Arrow");
  XyDWidget *slash = Push("Tool/Light", "Slash");
  XyDWidget *other = Push("Tool->Create", "Other");
  EXPECT_EQ(early->Widget, nullptr);
  EXPECT_EQ(other->Widget, nullptr);
  ASSERT_NE(arrow->Widget, nullptr);
  ASSERT_NE(slash->Widget, nullptr);
  XyCompositePart *children = _XyChildrenOf(Y3dTool_LightMatrixW);
  ASSERT_EQ(children->NumChildren, 2);
  EXPECT_EQ(children->Children[0], arrow->Widget);
  EXPECT_EQ(children->Children[1], slash->Widget);
}

// The forms the builders accept, the polygon sub-menu in both spellings.
TEST(ItemPlacement, BuildTimePathForms)
{
  struct Case {
    const char *destination;
    std::vector<const char *> accepted, refused;
  } cases[] = {
      {"Menu->File", {"Menu->File"}, {"Menu/File", "File", "Menu->file"}},
      {"Menu->Help", {"Menu->Help"}, {"Menu/Help"}},
      {"Menu->Select", {"Menu->Select", "Menu/Select"}, {"Menu->Select/"}},
      {"Menu->Select->Points", {"Menu->Select->Points", "Menu/Select/Points"},
       {"Menu->Select/Points"}},
      {"Menu->Select->Edges", {"Menu->Select->Edges", "Menu/Select/Edges"}, {"Menu/Select/Edge"}},
      {"Menu->Select->Polygon",
       {"Menu->Select->Polygon", "Menu->Select->Polygons", "Menu/Select/Polygons"},
       {"Menu/Select/Polygon"}},
      {"Menu->Spline", {"Menu->Spline", "Menu/Spline"}, {"Menu->Face"}},
      {"Menu->Face", {"Menu->Face", "Menu/Face"}, {}},
      {"Menu->Geometry", {"Menu->Geometry", "Menu/Geometry"}, {}},
      {"Menu->Render", {"Menu->Render"}, {"Menu/Render"}},
      {"Tool->Light", {"Tool->Light"}, {"Tool/Light"}},
      {"MenuBar", {"MenuBar"}, {"Menu->MenuBar"}},
      {"Status", {"Status"}, {"Status/"}},
  };
  for (const Case &c : cases) {
    for (const char *path : c.accepted)
      EXPECT_TRUE(Ylv_ItemPathNamesAtBuild(path, c.destination)) << c.destination << " " << path;
    for (const char *path : c.refused)
      EXPECT_FALSE(Ylv_ItemPathNamesAtBuild(path, c.destination)) << c.destination << " " << path;
  }
  EXPECT_FALSE(Ylv_ItemPathNamesAtBuild(nullptr, "Status"));
}

TEST(ItemPlacement, VaSetValuesSkipsUnknownPairsWhole)
{
  Y3dp_Prefs.selectingEnabled = Y3dp_Prefs.deletingEnabled = 1;
  // A pair of another name takes its value with it: the value
  // "deletingEnabled" is not read as a name.
  Y3dp_VaSetValues(nullptr, "selectingEnabled", 0x200, "other", "deletingEnabled",
                   "deletingEnabled", 0x1100, nullptr);
  EXPECT_EQ(Y3dp_Prefs.selectingEnabled, 0);
  EXPECT_EQ(Y3dp_Prefs.deletingEnabled, 0);
  Y3dp_VaSetValues(nullptr, "unknown", 0, "selectingEnabled", 7, nullptr);
  EXPECT_EQ(Y3dp_Prefs.selectingEnabled, 7);
  Y3dp_Prefs.selectingEnabled = Y3dp_Prefs.deletingEnabled = 1;

  XyArg args[4] = {{XyN(SizeX), 1}};
  int32_t count = 1;
  Y3dp_SetPushButtonArgs(args, &count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(args[1].Name, XyN(MarginSizeX));
  EXPECT_EQ(args[1].Value, 5u);
  EXPECT_EQ(args[2].Name, XyN(MarginRight));
  EXPECT_EQ(args[2].Value, 2u);
  EXPECT_EQ(Ylv_CocoaMenuBarCreate(), 0);
}

} // namespace menus_test
