// The plug-in manager: a dialog listing every record of Y3d_Plugins, rows
// grouped in folders by the directory part of their names, each row with
// a load toggle, an auto-reload toggle and a button that opens the
// information box on the plug-in.
#include "yapp/Plugins.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/Drawer.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/ScrolledWindow.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Basics.h"
#include "yapp/Panel.h"
#include "yapp/Status.h"

#include "WidgetArgs.h"

namespace {

// Shows the plug-in records as rows of toggles and keeps them in step with what is really loaded.
// Xy_PopUpPluginManager builds the dialog once, and afterwards refreshes and raises it.
// Y3dp_RefreshPluginList adds rows for new records and sets the load toggles from the records'
// handles. Rows, callbacks and the information box know a record by its index. Closing a dialog
// only unmaps it, while destroying it runs a callback that clears the shared widget pointers, so
// the next use builds it again.
const char _Title[] = "YOLVANE-3D plugin-manager";
constexpr int _WM_CLOSE = 40;
constexpr intptr_t _WM_CLIENT = 6;
constexpr uint32_t _RESUME_FLAGS = 25;
// The name size includes the closing zero, so 63 characters fit.
constexpr int _MAX_FOLDERS = 64, _FOLDER_NAME = 64;
constexpr int32_t _FOLDER_INDENT = 18;
constexpr int32_t _MESSAGE_MS = 10000;
// Used both as the matrices' row spacing and in the scroll step, which have to agree.
constexpr int32_t _ROW_SPACING_Y = 1;

// One row per record, by the record's index (the list may move).
struct _Row {
  // Null until _BuildRow has run; a null Label is what marks a row as not built yet.
  XyWidget *Label, *Load, *Auto, *Info;
  // The state last taken from the record. In the toggle's callback it still holds the old state,
  // which is how a real change is told from a repeat.
  uint8_t Loaded;
};

struct _Folder {
  char Name[_FOLDER_NAME];
  XyWidget *Button, *Matrix;
  XyDrawer Drawer;
};

// Parallel to Y3d_Plugins: entry i belongs to record i.
std::vector<_Row> _Rows;
// A fixed array and not a vector, because each folder button's callback keeps the address of its
// Drawer, and growing would move it.
_Folder _Folders[_MAX_FOLDERS];
int _Folders_Count = 0;
int64_t _InfoPlugin = -1; // the row the information box shows, -1 when closed

XyWidget *_ManagerW, *_ScrolledW, *_TopMatrixW, *_RootMatrixW, *_InfoDialogW, *_InfoLabelW;

// Null for an index outside the list. The pointer is good only until the list moves, so callbacks
// fetch it anew each time.
YPlugin *_Record(int64_t row)
{
  return row >= 0 && row < Y3d_Plugins_Count ? &Y3d_Plugins[row] : nullptr;
}

// The matrix settings that the root and every folder's rows share.
XyWidget *_RowMatrix(const char *name, bool managed)
{
  // The four columns take label, load, auto and info, so a row comes about purely from the order
  // in which its cells are added.
  XyArg args[] = {{XyN(MarginSizeX), 0},
                  {XyN(SpacingLeft), 6},
                  {XyN(SpacingRight), 2},
                  {XyN(MarginSizeY), 0},
                  {XyN(SpacingX), 8},
                  {XyN(SpacingY), _ROW_SPACING_Y},
                  {XyN(ShadowThickness), 0},
                  {XyN(Orientation), 1},
                  {XyN(Columns), 4},
                  {XyN(BackgroundColorPtr), _W(&Xy_ListBackgroundRGBAiColor)},
                  {XyN(WidgetWithHeader), _W(_ScrolledW)}};
  // The root matrix is managed at once. A folder's is created unmanaged, so the folder starts
  // closed.
  XyWidget *matrix =
      managed ? XyWidget_ManagedNew(name, XyMatrixWidget_class, _TopMatrixW, args, 11)
              : XyWidget_New(name, XyMatrixWidget_class, _TopMatrixW, args, 11);
  if (matrix)
    XyScrolledWindow_TopHeaderAddDrivingMatrix(_ScrolledW, matrix);
  return matrix;
}

// The matrix that rows of the folder go into, made on first use; the root
// matrix when the folders are used up.
XyWidget *_FolderMatrix(const std::string &name)
{
  for (int i = 0; i < _Folders_Count; i++)
    if (name == _Folders[i].Name)
      return _Folders[i].Matrix;
  // Once 64 folders exist, rows of any new folder name share the root, and _BuildRow drops their
  // indent.
  if (_Folders_Count >= _MAX_FOLDERS)
    return _RootMatrixW;
  _Folder &folder = _Folders[_Folders_Count];
  snprintf(folder.Name, sizeof folder.Name, "%s", name.c_str());
  XyString *label = XyString_New(folder.Name, XyFontDEFAULT);
  XyArg args[] = {{XyN(MarginSizeX), 2},
                  {XyN(MarginSizeY), 0},
                  {XyN(MarginTop), 4},
                  {XyN(MarginBottom), 0},
                  {XyN(ShadowThickness), 0},
                  {XyN(FontList), _W(Xy_LabelFontList)},
                  {XyN(LabelAlignmentX), 0},
                  {XyN(LabelType), 4},
                  {XyN(LabelImage), _W(Xy_ArrowRightImage)},
                  {XyN(ActiveImage), _W(Xy_ArrowRightImage_Active)},
                  {XyN(ArmImage), _W(Xy_ArrowRightImage)},
                  {XyN(BackgroundGradient), 0},
                  {XyN(LabelString), _W(label)}};
  folder.Button =
      XyWidget_ManagedNew(folder.Name, XyPushButton_class, _TopMatrixW, args, 13);
  XyString_Free(label);
  folder.Matrix = _RowMatrix(("PluginMatrixW-" + name).c_str(), false);
  // Wiped because the slot may have served an earlier dialog: _Forget resets only the count.
  folder.Drawer = XyDrawer{};
  folder.Drawer.Container = _TopMatrixW;
  folder.Drawer.FolderButton = folder.Button;
  folder.Drawer.WorkWidget = folder.Matrix;
  if (folder.Button)
    XyAddCallback(folder.Button, XyN(ActivateCallback), XyDrawerCB_OpenClose, &folder.Drawer);
  _Folders_Count++;
  return folder.Matrix;
}

void _CBPluginManager_LoadUnload(XyWidget *, void *, void *);
void _CBPluginManager_AutoLoad(XyWidget *, void *, void *);
void _CB_PluginManagerInfo(XyWidget *, void *, void *);

// The callback gets the row's index and not a pointer, as the record may move while the toggle
// exists.
XyWidget *_Toggle(XyWidget *matrix, uint8_t set, const char *tip, XyCallbackProc callback,
                  int64_t row)
{
  XyArg args[] = {{XyN(IndicatorSize), 16}, {XyN(ResizableX), 0}, {XyN(ResizableY), 0},
                  {XyN(Set), set},          {XyN(TipString8), _W(tip)}};
  XyWidget *toggle = XyWidget_ManagedNew("", XyToggleButton_class, matrix, args, 5);
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, (void *)(intptr_t)row);
  return toggle;
}

// Adds the row's four cells in column order. row.Loaded has to be current before the call, since
// the load toggle takes its first state from it.
void _BuildRow(int64_t i, _Row &row)
{
  const YPlugin &plugin = Y3d_Plugins[i];
  // A record without a name is listed by its Object, and by an empty text if it has neither.
  const std::string name = plugin.Name ? plugin.Name : (plugin.Object ? plugin.Object : "");
  // The last slash splits the name: Render/Toon/Ink becomes the row Ink in the folder Render/Toon,
  // while a name without a slash goes into the root.
  const size_t slash = name.rfind('/');
  XyWidget *matrix = _RootMatrixW;
  int32_t indent = 0;
  if (slash != std::string::npos) {
    matrix = _FolderMatrix(name.substr(0, slash));
    indent = matrix == _RootMatrixW ? 0 : _FOLDER_INDENT;
  }
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  XyString *text = XyString_New(file.c_str(), XyFontDEFAULT);
  XyArg label[] = {{XyN(MarginSizeY), 0},
                   {XyN(SpacingLeft), (uint64_t)indent},
                   {XyN(LabelAlignmentX), 0},
                   {XyN(ForegroundColorPtr), _W(&Xy_ForegroundRGBAiColor)},
                   {XyN(BackgroundColorPtr), _W(&Xy_ListBackgroundRGBAiColor)},
                   {XyN(ResizableY), 0},
                   {XyN(LabelString), _W(text)}};
  row.Label = XyWidget_ManagedNew(file.c_str(), XyLabelWidget_class, matrix, label, 7);
  XyString_Free(text);
  row.Load = _Toggle(matrix, row.Loaded, "Load / unload plugin", _CBPluginManager_LoadUnload, i);
  row.Auto = _Toggle(matrix, plugin.AutoReload,
                     "Automatically (re) load this plugin, if it changes.",
                     _CBPluginManager_AutoLoad, i);
  text = XyString_New("i", XyFontDEFAULT);
  XyArg info[] = {{XyN(MarginSizeX), 4},  {XyN(MarginSizeY), 0},
                  {XyN(MarginTop), 0},    {XyN(MarginBottom), 0},
                  {XyN(ResizableX), 0},   {XyN(ResizableY), 0},
                  {XyN(TipString8), _W("Show details about this plugin.")},
                  {XyN(LabelString), _W(text)}};
  row.Info = XyWidget_ManagedNew("i", XyPushButton_class, matrix, info, 8);
  XyString_Free(text);
  if (row.Info)
    XyAddCallback(row.Info, XyN(ActivateCallback), _CB_PluginManagerInfo, (void *)(intptr_t)i);
}

// The scroll steps of one row.
void _SetScrollSteps(void)
{
  XyScrolledWindowPart *part = _XyScrolledWindow_Part(_ScrolledW);
  if (!part || !part->ScrollBarY)
    return;
  // The tallest cell of all rows, at least 2, stands for the row height. Adding the spacing makes
  // one step move the list by one row: cells up to 20 high give a step of 21.
  int32_t tallest = 2;
  for (const _Row &row : _Rows)
    for (XyWidget *cell : {row.Label, row.Load, row.Auto, row.Info})
      if (cell) {
        int32_t width = 0, height = 0;
        _XyPreferredSizeOf(cell, &width, &height);
        tallest = std::max(tallest, height);
      }
  const uint64_t step = (uint64_t)(tallest + _ROW_SPACING_Y);
  XyArg args[] = {{XyN(Increment), step}, {XyN(ScrollWheelIncrement), step},
                  {XyN(SmoothScrollSteps), 8}};
  Xy_SetValues(part->ScrollBarY, args, 3);
}

// Loaded is set before the widget, so a load callback caused by the change would find both equal
// and do nothing. The widget is touched only when it differs.
void _SetLoaded(int64_t i, uint8_t loaded)
{
  _Rows[i].Loaded = loaded;
  if (_Rows[i].Load && XyToggleButton_GetState(_Rows[i].Load) != loaded)
    XyToggleButton_SetState(_Rows[i].Load, loaded, 0);
}

// The information box's text for the row.
XyString *_InfoString(int64_t i)
{
  const YPlugin &plugin = Y3d_Plugins[i];
  const bool dark = XyColorTheme_IsDark();
  std::string status;
  uint32_t statusColor;
  // Being loaded wins over an error text, so an error shows only while the plug-in is not loaded.
  if (_Rows[i].Loaded) {
    status = " Successfully loaded";
    statusColor = dark ? 0xFF00C000u : 0xFF006000u;
  } else if (plugin.Error) {
    status = std::string(" Falied to load. Reason:\n ") + plugin.Error;
    statusColor = dark ? 0xFF70B0F0u : 0xFF000060u;
  } else {
    status = " Not loaded / unloaded by user";
    statusColor = dark ? 0xFFB0B0B0u : 0xFF404040u;
  }
  const int value = (int)(dark ? 0x0FFFA040u : 0xFF800000u);
  const int label = (int)Xy_ForegroundRGBA8pColor;
  // Null parts count as empty. A Dir of Plugins and an Object of Ink give Plugins/Ink followed by
  // the suffix.
  const std::string path = std::string(plugin.Dir ? plugin.Dir : "") + "/" +
                           (plugin.Object ? plugin.Object : "") + YPlugin_DSOSuffix;
  // Tags and their values alternate, each colour ahead of the text it applies to. XYSTRING_END has
  // to close the list, as a variadic call can't tell its own length.
  return XyString_NewVa(
      1, XYSTRING_FONT, "Default", XYSTRING_RGBA, label, XYSTRING_TEXT, "Name\n", XYSTRING_RGBA,
      value, XYSTRING_TEXT, plugin.Name ? plugin.Name : "", XYSTRING_RGBA, label, XYSTRING_TEXT,
      "\n\nInfo\n", XYSTRING_RGBA, value, XYSTRING_TEXT, plugin.Info ? plugin.Info : "-",
      XYSTRING_RGBA, label, XYSTRING_TEXT, "\n\nExecutable\n ", XYSTRING_RGBA, value,
      XYSTRING_TEXT, path.c_str(), XYSTRING_RGBA, label, XYSTRING_TEXT, "\n\nStatus\n",
      XYSTRING_RGBA, (int)statusColor, XYSTRING_TEXT, status.c_str(), XYSTRING_END);
}

void _CB_PluginInfo(XyWidget *, void *, void *callData)
{
  const XyWMCallbackData *data = (const XyWMCallbackData *)callData;
  // Closing hides the box and keeps it for the next row. The -1 stops _CBPluginManager_LoadUnload
  // from raising it again.
  if (data && data->Reason == _WM_CLOSE && _InfoDialogW) {
    XyWidget_Unmap(_InfoDialogW);
    _InfoPlugin = -1;
  }
}

// Runs when the box is destroyed. Without it _ShowInfo would go on using dead widgets.
void _ForgetInfo(XyWidget *, void *, void *)
{
  _InfoDialogW = _InfoLabelW = nullptr;
  _InfoPlugin = -1;
}

// One box serves all rows: the first call creates it, later calls only swap the label's text. The
// text is made anew each time, as the status may have changed.
void _ShowInfo(int64_t i)
{
  XyString *text = _InfoString(i);
  if (!_InfoDialogW) {
    XyArg pairs[] = {{XyN(AllowShellResize), 1}, {XyN(MinSizeX), 240},
                     {XyN(MinSizeY), 160},       {XyN(WMDecorations), 46},
                     {XyN(CreateButtons), 0},    {XyN(Title), _W("Plugin info")},
                     {XyN(IconName), _W("Plugin info")}, {XyN(CustomItemType), 1}};
    _InfoDialogW = XyDialog_New(XYDIALOG_INFORMATION, "Plugin info", Ylv_TopShellW, pairs, 8);
    if (!_InfoDialogW) {
      XyString_Free(text);
      return;
    }
    XyAddCallback(_InfoDialogW, XyN(WMCallback), _CB_PluginInfo, (void *)_WM_CLIENT);
    XyAddCallback(_InfoDialogW, XyN(DestroyCallback), _ForgetInfo, nullptr);
    XyArg label[] = {{XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 7}, {XyN(MarginRight), 7},
                     {XyN(ResizableX), 0},  {XyN(AlignmentX), 0},  {XyN(ResizableY), 0},
                     {XyN(AlignmentY), 0},  {XyN(LabelString), _W(text)}};
    _InfoLabelW = XyWidget_ManagedNew("PluginInfoLabelW", XyLabelWidget_class,
                                      XyDialog_GetChild(_InfoDialogW, XYDIALOG_WORK_AREA),
                                      label, 8);
  } else if (_InfoLabelW) {
    XyArg label[] = {{XyN(LabelString), _W(text)}};
    Xy_SetValues(_InfoLabelW, label, 1);
  }
  XyString_Free(text);
  _InfoPlugin = i;
  XyShell_Raise(_InfoDialogW);
}

void _CB_PluginManagerInfo(XyWidget *, void *closure, void *)
{
  const int64_t i = (intptr_t)closure;
  if (_Record(i))
    _ShowInfo(i);
}

// Carries out the change and then sets the toggle from plugin->Handle, so it shows the outcome and
// not the wish: a load that fails turns it off again. Nothing is loaded or unloaded when the
// toggle already agrees with row.Loaded.
void _CBPluginManager_LoadUnload(XyWidget *, void *closure, void *callData)
{
  const int64_t i = (intptr_t)closure;
  YPlugin *plugin = _Record(i);
  const XyToggleButtonCallbackData *data = (const XyToggleButtonCallbackData *)callData;
  if (!plugin || !data)
    return;
  _Row &row = _Rows[i];
  if (data->State && !row.Loaded) {
    plugin->Load = 1;
    Y3d_PluginLoad(plugin, nullptr, Y3D_PLUGIN_BY_USER);
    _SetLoaded(i, plugin->Handle != nullptr);
  } else if (!data->State && row.Loaded) {
    plugin->Load = 0;
    // A locked plug-in is still in use, so it stays loaded, and both the Load flag and the toggle
    // go back to on.
    if (plugin->Locks_Count > 0) {
      Y3dp_PrintMessage(0, _MESSAGE_MS,
                        "Plugin \"%s\" is in use, it would be unsafe to unload it. Check if the "
                        "plugin has any dialog-boxes open!",
                        plugin->Name ? plugin->Name : "");
      plugin->Load = 1;
      _SetLoaded(i, 1);
    } else {
      Y3d_PluginUnload(plugin, Y3D_PLUGIN_BY_USER);
      // An exit that refused keeps the plug-in loaded: the toggle says so.
      if (plugin->Handle)
        plugin->Load = 1;
      _SetLoaded(i, plugin->Handle != nullptr);
    }
  }
  // Renews the text if the information box shows this plug-in, so its status follows. A closed box
  // has -1, which matches no row.
  if (_InfoPlugin == i)
    _ShowInfo(i);
}

void _CBPluginManager_AutoLoad(XyWidget *, void *closure, void *callData)
{
  YPlugin *plugin = _Record((intptr_t)closure);
  const XyToggleButtonCallbackData *data = (const XyToggleButtonCallbackData *)callData;
  if (!plugin || !data)
    return;
  if (!data->State)
    plugin->AutoReload = 0;
  else if (!_Rows[(intptr_t)closure].Loaded)
    plugin->AutoReload = 1;
}

void YguiCB_PluginManager(XyWidget *, void *, void *callData)
{
  const XyWMCallbackData *data = (const XyWMCallbackData *)callData;
  // Unmapped and not destroyed, so the rows and folders are still there when the dialog is raised
  // again.
  if (data && data->Reason == _WM_CLOSE && _ManagerW)
    XyWidget_Unmap(_ManagerW);
}

// Refreshes the list with the top matrix's geometry updates held.
void _Refresh(void)
{
  // Holding the updates spares a new layout for each cell added. The two calls form a pair, so no
  // return may come between them.
  Xy_GeometryUpdateDisable(_TopMatrixW);
  Y3dp_RefreshPluginList();
  Xy_GeometryUpdateEnable(_TopMatrixW, _RESUME_FLAGS);
}

// The dialog and every widget of it are gone: forget them.
void _Forget(XyWidget *, void *, void *)
{
  // _Rows has to be emptied too: old Label pointers would make Y3dp_RefreshPluginList take the
  // rows for built. Folder slots are used again from 0.
  _ManagerW = _ScrolledW = _TopMatrixW = _RootMatrixW = nullptr;
  _Rows.clear();
  _Folders_Count = 0;
}

} // namespace

void YlvMCB_PluginManager(XyWidget *, int, void *) { Xy_PopUpPluginManager(_Title); }

int Xy_PopUpPluginManager(const char *title)
{
  // An existing dialog is brought up to date and raised; it keeps the title it was created with,
  // and the argument is ignored.
  if (_ManagerW) {
    _Refresh();
    XyShell_Raise(_ManagerW);
    return 0;
  }
  XyArg pairs[] = {{XyN(ButtonsStretch), 0}, {XyN(CreateButtons), 0}, {XyN(WorkAreaType), 1},
                   {XyN(MinSizeX), 360},     {XyN(MinSizeY), 240},     {XyN(WMDecorations), 46},
                   {XyN(Title), _W(title)},  {XyN(IconName), _W("Plugins")}};
  _ManagerW = XyDialog_New(XYDIALOG_PLAIN, "Plugin manager", Ylv_TopShellW, pairs, 8);
  if (!_ManagerW)
    return 0;
  XyAddCallback(_ManagerW, XyN(WMCallback), YguiCB_PluginManager, (void *)_WM_CLIENT);
  // A null _ManagerW is the sign to build the dialog anew, and this callback is what sets it when
  // the dialog is destroyed.
  XyAddCallback(_ManagerW, XyN(DestroyCallback), _Forget, nullptr);

  XyWidget *work = XyDialog_GetChild(_ManagerW, XYDIALOG_WORK_AREA);
  XyArg workArgs[] = {{XyN(Orientation), 2}, {XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 0},
                      {XyN(SpacingY), 3}};
  Xy_SetValues(work, workArgs, 4);

  XyArg windowArgs[] = {{XyN(BackgroundColorPtr), _W(&Xy_ListBackgroundRGBAiColor)},
                        {XyN(ShadowThickness), 2},
                        {XyN(ShadowType), 240},
                        {XyN(WorkAreaShadowThickness), 0},
                        {XyN(ScrollingPolicy), 0},
                        {XyN(ScrollBarDisplayPolicyX), 1},
                        {XyN(ScrollBarDisplayPolicyY), 1},
                        {XyN(Spacing), 2}};
  XyWidget *inner = XyScrolledWindow_New(work, "PluginsScrW", windowArgs, 8);
  if (!inner)
    return 0;
  // The call may give back the scrolled window itself or a child of it: a widget without the
  // scrolled-window part is taken for the child, and its parent is used.
  _ScrolledW = _XyScrolledWindow_Part(inner) ? inner : inner->Parent;
  if (XyScrolledWindowPart *part = _XyScrolledWindow_Part(_ScrolledW))
    if (part->ClipWindow) {
      XyArg clip[] = {{XyN(SelfResizePolicyX), 3}, {XyN(SelfResizePolicyY), 0}};
      Xy_SetValues(part->ClipWindow, clip, 2);
    }

  for (const char *name : {"Name", "Load", "Auto", "Info", ""}) {
    XyArg header[] = {{XyN(ForegroundColorPtr), _W(&Xy_ForegroundRGBAiColor)},
                      {XyN(ButtonColorPtr), _W(&Xy_ListHeaderButtonRGBAiColor)},
                      {XyN(Editable), 0},
                      {XyN(SortDirectionArrowOn), 0},
                      {XyN(Sensitive), 0}};
    // The four named headings leave out the last argument; the nameless one at the end passes all
    // five and so is made insensitive.
    XyScrolledWindow_TopHeaderAddButton(name, _ScrolledW, header, *name ? 4 : 5);
  }

  XyArg topArgs[] = {{XyN(MarginSizeX), 0},      {XyN(MarginSizeY), 2},
                     {XyN(SpacingY), 2},         {XyN(ShadowThickness), 0},
                     {XyN(Orientation), 2},
                     {XyN(BackgroundColorPtr), _W(&Xy_ListBackgroundRGBAiColor)}};
  _TopMatrixW = XyWidget_ManagedNew("PluginsTopMatrixW", XyMatrixWidget_class, inner, topArgs, 6);
  if (_TopMatrixW)
    XyScrolledWindow_SetAreas(_ScrolledW, nullptr, nullptr, _TopMatrixW);
  // Fills the list before the scrolled window is managed, so it first appears with its rows.
  _Refresh();
  XyWidget_Manage(_ScrolledW);
  XyShell_Raise(_ManagerW);
  return 0;
}

// Can be called at any time, as it returns at once when there is no dialog or no record. Existing
// rows only get their load state renewed, new records get rows, and no row is removed.
void Y3dp_RefreshPluginList(void)
{
  if (Y3d_Plugins_Count <= 0 || !_TopMatrixW)
    return;
  // Grown ahead of the loop, because a resize inside it would leave the row reference dangling.
  if (_Rows.size() < (size_t)Y3d_Plugins_Count)
    _Rows.resize((size_t)Y3d_Plugins_Count, _Row{});
  // Made before any folder, so the rows without a folder stand first in the top matrix.
  if (!_RootMatrixW)
    _RootMatrixW = _RowMatrix("PluginMatrixW-Root  ", true);
  bool built = false;
  for (int64_t i = 0; i < Y3d_Plugins_Count; i++) {
    _Row &row = _Rows[i];
    // A non-null Handle is the measure of being loaded, so loads and unloads made elsewhere show
    // up here as well.
    _SetLoaded(i, Y3d_Plugins[i].Handle != nullptr);
    if (row.Label)
      continue;
    _BuildRow(i, row);
    built = true;
  }
  // The cells are measured again only when some were added.
  if (built)
    _SetScrollSteps();
}
