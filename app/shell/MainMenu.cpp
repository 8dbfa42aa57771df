// The main menu bar at the top of the top shell: its menus and entries in
// a fixed order, the items other code registered for the File, Debug and
// Help menus before the bar existed, and a key-table binding for every
// shortcut so that the 3D windows reach the same commands.
#include "yapp/Menus.h"

#include <stdio.h>

#include "ycore/KeyTable.h"
#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "yapp/FileDialogs.h"
#include "yapp/MenuCommands.h"
#include "yapp/PendingServices.h"
#include "yapp/Plugins.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"

#include "WidgetArgs.h"

XyWidget *Ylv_MenuBarW = nullptr;
XyMenuBar *YlvMenu_File = nullptr, *YlvMenu_Edit = nullptr, *YlvMenu_Window = nullptr,
          *YlvMenu_Debug = nullptr, *YlvMenu_Help = nullptr;
XyWidget *Ylv_FileMenuSeparatorW = nullptr;
XyWidget *Ylv_3DWindowHeadersMenuBW = nullptr, *Ylv_MenuBarMenuBW = nullptr,
         *Ylv_TransformPanelMenuBW = nullptr, *Ylv_ToolBarMenuBW = nullptr,
         *Ylv_StatusPanelMenuBW = nullptr, *Ylv_TimePanelMenuBW = nullptr,
         *Ylv_FullScreenMenuBW = nullptr;

void YlvKCB_File(uint32_t, uint32_t, void *, void *clientData)
{
  YlvMCB_File(nullptr, (int)(intptr_t)clientData, nullptr);
}

void YlvKCB_Edit(uint32_t, uint32_t, void *, void *clientData)
{
  YlvMCB_Edit(nullptr, (int)(intptr_t)clientData, nullptr);
}

void YlvKCB_Window(uint32_t, uint32_t, void *, void *clientData)
{
  YlvMCB_Window(nullptr, (int)(intptr_t)clientData, nullptr);
}

void YlvKCB_TogglePanel(uint32_t, uint32_t, void *, void *clientData)
{
  YlvMCB_TogglePanel(nullptr, (int)(intptr_t)clientData, nullptr);
}

// H does what the "3DWindow headers" entry does.
void YlvKCB_Toggle3DWindowHeaders(uint32_t, uint32_t, void *, void *)
{
  YlvMCB_TogglePanel(nullptr, 6, nullptr);
}

void YlvKCB_ToggleFullScreen(uint32_t, uint32_t, void *, void *clientData)
{
  YlvMCB_ToggleFullScreen(nullptr, (int)(intptr_t)clientData, nullptr);
}

void YlvCB_SetToggle(XyWidget *, void *flag, void *callData)
{
  if (flag && callData)
    *(uint8_t *)flag = _StateOf(callData);
}

int Ylv_CocoaMenuBarCreate(void) { return 0; }

namespace {

typedef void (*_MenuCallback)(XyWidget *widget, int code, void *callData);

enum _Kind { _Menu, _Push, _Toggle, _Separator, _Pending };
// Which modifiers a key binding asks for: none, the command modifier, or
// the command modifier with Shift.
enum _Mask { _NoKey, _None, _Cmd, _ShiftCmd };

struct _Binding {
  const char *Name;
  uint32_t Keysym;
  _Mask Mask;
  bool Replace;                 // replaces a binding of the key and mask
  YKeyCallback Callback;
  int Data;
};

// One row of the bar: a menu (Label its name, Store its handle), an entry,
// a separator or the pending items of a path (Label the path).
struct _Entry {
  _Kind Kind;
  const char *Label;
  char Mnemonic;
  const char *Accelerator;
  const char *Text;             // "%s" stands for "Cmd" or "Ctrl"
  _MenuCallback Callback;
  int Code;
  XyMenuBar **Menu;
  XyWidget **Widget;
  uint8_t *Flag;                // a toggle's initial state
  _Binding Key;
};

const _Binding _NoBinding = {nullptr, 0, _NoKey, false, nullptr, 0};

const _Entry _Bar[] = {
    {_Menu, "File", 'F', nullptr, nullptr, nullptr, 0, &YlvMenu_File, nullptr, nullptr, _NoBinding},
    {_Push, "New scene", 'N', "~Shift Ctrl <Key>N", "%s+N", YlvMCB_File, 1, nullptr, nullptr,
     nullptr, {"New scene", 0x6E, _Cmd, true, YlvKCB_File, 1}},
    {_Push, "Open file", 'O', "~Shift Ctrl <Key>O", "%s+O", YlvMCB_File, 2, nullptr, nullptr,
     nullptr, {"Open file", 0x6F, _Cmd, true, YlvKCB_File, 2}},
    {_Push, "Save Model or Hierarchy", 'S', "~Shift Ctrl <Key>S", "%s+S", YlvMCB_File, 3, nullptr,
     nullptr, nullptr, {"Save Model or Hierarchy", 0x73, _Cmd, true, YlvKCB_File, 3}},
    {_Pending, "Menu->File", 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, _NoBinding},
    {_Separator, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, &Ylv_FileMenuSeparatorW,
     nullptr, _NoBinding},
    {_Push, "Quit", 'Q', "Ctrl <Key>Q", "%s+Q", YlvMCB_File, 4, nullptr, nullptr, nullptr,
     {"Quit", 0x71, _Cmd, true, YlvKCB_File, 4}},

    {_Menu, "Edit", 'E', nullptr, nullptr, nullptr, 0, &YlvMenu_Edit, nullptr, nullptr, _NoBinding},
    {_Push, "Undo", 0, "~Shift Ctrl <Key>Z", "%s+Z", YlvMCB_Edit, 14, nullptr, nullptr, nullptr,
     {"Undo", 0x7A, _Cmd, true, YlvKCB_Edit, 14}},
    {_Push, "Redo", 0, "~Shift Ctrl <Key>Y", "%s+Y", YlvMCB_Edit, 15, nullptr, nullptr, nullptr,
     {"Redo", 0x79, _Cmd, true, YlvKCB_Edit, 15}},
    {_Push, "Undo settings", 0, nullptr, nullptr, YlvMCB_Edit, 16, nullptr, nullptr, nullptr,
     _NoBinding},

    {_Menu, "Window", 'W', nullptr, nullptr, nullptr, 0, &YlvMenu_Window, nullptr, nullptr,
     _NoBinding},
    {_Push, "New 3D Window", 'N', "Shift Ctrl <Key>N", "Shift+%s+N", YlvMCB_Window, 0, nullptr,
     nullptr, nullptr, {"New window", 0x6E, _ShiftCmd, true, YlvKCB_Window, 0}},
    {_Push, "Save main window", 0, nullptr, nullptr, YlvMCB_Window, 20, nullptr, nullptr, nullptr,
     _NoBinding},

    {_Menu, "View", 'V', nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, _NoBinding},
    {_Toggle, "3DWindow headers", 0, "<Key>H", "H", YlvMCB_TogglePanel, 6, nullptr,
     &Ylv_3DWindowHeadersMenuBW, &Y3dp_Prefs.WindowHeaders,
     {"Toggle 3DWindow headers", 0x68, _None, false, YlvKCB_Toggle3DWindowHeaders, 0}},
    {_Toggle, "Menu", 0, "<Key>F1", "F1", YlvMCB_TogglePanel, 7, nullptr, &Ylv_MenuBarMenuBW,
     &Y3dp_Prefs.LeftMenuBar, {"Toggle left menu-bar", 0xFF6A, _None, false, YlvKCB_TogglePanel, 7}},
    {_Toggle, "Transform panel", 0, "<Key>F2", "F2", YlvMCB_TogglePanel, 8, nullptr,
     &Ylv_TransformPanelMenuBW, &Y3dp_Prefs.TransformPanel,
     {"Toggle transform-panel", 0xFFBF, _None, false, YlvKCB_TogglePanel, 8}},
    {_Toggle, "Tool bar", 0, "<Key>F3", "F3", YlvMCB_TogglePanel, 9, nullptr, &Ylv_ToolBarMenuBW,
     &Y3dp_Prefs.ToolBar, {"Toggle tool-panel", 0xFFC0, _None, false, YlvKCB_TogglePanel, 9}},
    {_Toggle, "Status panel", 0, "<Key>F4", "F4", YlvMCB_TogglePanel, 10, nullptr,
     &Ylv_StatusPanelMenuBW, &Y3dp_Prefs.StatusPanel,
     {"Toggle status-panel", 0xFFC1, _None, false, YlvKCB_TogglePanel, 10}},
    {_Toggle, "Time panel", 'T', "~Shift <Key>F5", "F5", YlvMCB_TogglePanel, 11, nullptr,
     &Ylv_TimePanelMenuBW, &Y3dp_Prefs.TimePanel,
     {"Toggle TimePanel", 0xFFC2, _None, true, YlvKCB_TogglePanel, 11}},
    {_Toggle, "Full-screen mode", 'F', "Ctrl <Key>F", "%s+F", YlvMCB_ToggleFullScreen, 0, nullptr,
     &Ylv_FullScreenMenuBW, &Y3dp_Prefs.FullScreen,
     {"Toggle full-screen mode", 0x66, _Cmd, true, YlvKCB_ToggleFullScreen, 0}},

    {_Menu, "System", 'S', nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, _NoBinding},
    {_Push, "Plugin manager", 0, nullptr, nullptr, YlvMCB_PluginManager, 0, nullptr, nullptr,
     nullptr, _NoBinding},

    {_Menu, "Preferences", 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, _NoBinding},
    {_Push, "Edit", 0, nullptr, nullptr, YlvMCB_Preferences, 12, nullptr, nullptr, nullptr,
     _NoBinding},
    {_Separator, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, _NoBinding},
    {_Push, "Save preferences", 0, nullptr, nullptr, YlvMCB_Preferences, 13, nullptr, nullptr,
     nullptr, _NoBinding},

    {_Menu, "Debug", 0, nullptr, nullptr, nullptr, 0, &YlvMenu_Debug, nullptr, nullptr, _NoBinding},
    {_Push, "Display performance", 0, nullptr, nullptr, Y3dpMCB_Debug, 17, nullptr, nullptr,
     nullptr, _NoBinding},
    {_Pending, "Menu->Debug", 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
     _NoBinding},

    {_Menu, "Help", 0, nullptr, nullptr, nullptr, 0, &YlvMenu_Help, nullptr, nullptr, _NoBinding},
    {_Push, "About YOLVANE-3D", 0, nullptr, nullptr, YlvMCB_File, 5, nullptr, nullptr, nullptr,
     _NoBinding},
    {_Pending, "Menu->Help", 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
     _NoBinding},
};

// Menu entries pass their row; the callback gets the row's code.
void _CB_Entry(XyWidget *widget, void *row, void *callData)
{
  const _Entry *entry = (const _Entry *)row;
  entry->Callback(widget, entry->Code, callData);
}

void _Bind(const _Binding &key, uint32_t cmd)
{
  if (key.Mask == _NoKey)
    return;
  const uint32_t mask = key.Mask == _None ? 0 : key.Mask == _Cmd ? cmd : cmd | 0x01;
  // A refused keep binding leaves the other in force; the accelerator
  // still reaches the entry.
  (key.Replace ? Y_KeySetInternalCallback : Y_KeySetCallback)(
      key.Name, key.Keysym, mask, 0, key.Callback, (void *)(intptr_t)key.Data);
}

} // namespace

void Ylv_CreateMenu(void)
{
  Ylv_MainMenuBar = XyMenuBar_New("YLVTopMenuBarW", Ylv_TopMatrixW,
                                  XYMENUBAR_SHADOW | XYMENUBAR_STYLE, XyMenu_FontList);
  if (!Ylv_MainMenuBar)
    return;
  Ylv_MenuBarW = Ylv_MainMenuBar->Pane;
  Xy_SetValuesVa(Ylv_MenuBarW, XyN(MarginLeft), 3, XyN(MarginRight), 3, XyN(ShadowThickness), 1,
                 XyN(MarginSizeX), 1, XyN(MarginSizeY), 0, XyN(ResizableY), 0,
                 XyN(BackgroundGradient), 1, nullptr);
  XyWidget_Manage(Ylv_MenuBarW);

  // The command key of these shortcuts is Control while the toolkit's flag
  // is set (its default): X servers here give Mod2, the command mask, to
  // NumLock, so a Mod2 binding would never fire.
  const bool control = Xy_CommandKeyForCtrl != 0;
  const uint32_t cmd = control ? 0x04 : Y_CommandModifierMask;
  const char *word = control ? "Ctrl" : "Cmd";
  XyMenuBar *menu = nullptr;
  for (const _Entry &e : _Bar) {
    // The shortcut's text with the command key's word, or none.
    char text[256];
    const char *shortcut = nullptr;
    if (e.Text) {
      snprintf(text, sizeof text, e.Text, word);
      shortcut = text;
    }
    XyWidget *w = nullptr;
    switch (e.Kind) {
    case _Menu:
      menu = XyMenu_New(Ylv_MainMenuBar, e.Label, e.Mnemonic, 0, XyMenu_ShadowOffset);
      if (e.Menu)
        *e.Menu = menu;
      break;
    case _Push:
      w = XyMenu_PushButtonNew(menu, e.Label, e.Mnemonic, e.Accelerator, shortcut, 0,
                               _CB_Entry, (void *)&e);
      break;
    case _Toggle:
      w = XyMenu_ToggleButtonNew(menu, e.Label, *e.Flag, e.Mnemonic, e.Accelerator, shortcut, 0,
                                 _CB_Entry, (void *)&e);
      break;
    case _Separator:
      w = XyMenu_SeparatorNew(menu);
      break;
    case _Pending:
      Ylv_RealizePendingMenuItems(menu, e.Label);
      break;
    }
    if (e.Widget)
      *e.Widget = w;
    _Bind(e.Key, cmd);
  }
}
