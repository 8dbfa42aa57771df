// The save-image dialog: one file selection dialog, made on the first call
// and kept, with a "Format:" menu of the image-file modules that can save,
// a "From extension" toggle and the options panel of the current module.
// It saves nothing itself: OK hands the file name and the chosen module to
// the caller's callback.
#include "yapp/FileDialogs.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ycore/Path.h"
#include "yimage/ImageIO.h"
#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/FileSelectionBox.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"

#include "WidgetArgs.h"

char *Yp_PictureFilterList = nullptr;

namespace {

constexpr int32_t _OK = 33;
constexpr size_t _PATH_MAX = 1024;

// An options panel of the dialog and its module (no panel for a module
// without options). The table is handed to the modules' GUI procedures as
// the dialog's table of containers, two words per module.
struct _ModulePanel {
  XyWidget *Panel;
  YpImageFormat *Module;
};

XyWidget *_DialogW = nullptr, *_FormatMenuW = nullptr;
XyCallbackProc _Callback = nullptr;
void *_ClientData = nullptr;
YpImageFormat *_Chosen = nullptr;
uint8_t _FromExtension = 1;
// The modules registered when the dialog was made; later ones are passed
// over, as they have no entry in the format menu.
std::vector<_ModulePanel> _Panels;

// Shows m's panel (built or refreshed by its GUI procedure) and hides the
// others in one layout pass; the menu shows m when m can save.
void _SelectIOModuleGUI(YpImageFormat *m)
{
  if (_Panels.empty())
    return;
  std::vector<XyChangeManageItem> changes;
  int32_t position = 0, shown = -1;
  for (_ModulePanel &entry : _Panels) {
    YpImageFormat *module = entry.Module;
    if (module->GUI && entry.Panel) {
      changes.push_back({entry.Panel, (uint8_t)(module == m)});
      if (module == m)
        module->GUI(m, entry.Panel, 2, (void **)_Panels.data(), position);
    }
    if (module->Save) {
      if (module == m)
        shown = position;
      position++;
    }
  }
  XyWidgets_ChangeManage(changes.data(), (uint32_t)changes.size());
  if (shown >= 0 && _FormatMenuW)
    XyOptionMenu_SetOptionByNumber(_FormatMenuW, shown, 1);
}

// The saving module of the dialog whose extension list holds the file
// name's extension, or null.
YpImageFormat *_ModuleOfFileName()
{
  char *name = _DialogW ? XyFSBox_GetFile(_DialogW) : nullptr;
  const char *extension = name ? YStr_GetFileNameExtension(name) : nullptr;
  YpImageFormat *found = nullptr;
  for (const _ModulePanel &entry : _Panels) {
    if (found || !extension || !entry.Module->Save)
      continue;
    for (const char *const *e = entry.Module->Extensions; e && *e && !found; e++)
      if (strcmp(*e, extension) == 0)
        found = entry.Module;
  }
  free(name);
  return found;
}

// With "From extension" on, the file name's module becomes the chosen one,
// so that the module shown is the module the callback gets.
void _ChooseByExtension()
{
  if (!_FromExtension)
    return;
  if (YpImageFormat *module = _ModuleOfFileName()) {
    _Chosen = module;
    _SelectIOModuleGUI(module);
  }
}

void _CB_FileSetSaveFormat(XyWidget *, void *, void *callData)
{
  const auto *data = (const XyOptionMenuCallbackData *)callData;
  if (!data || !_DialogW)
    return;
  if (auto *module = (YpImageFormat *)(uintptr_t)data->Value) {
    _Chosen = module;
    _SelectIOModuleGUI(module);
  }
  std::vector<const char *const *> lists;
  for (const _ModulePanel &entry : _Panels)
    lists.push_back(entry.Module->Extensions);
  const char *const *own = _Chosen ? _Chosen->Extensions : nullptr;
  Ylv_ReplaceDialogFileExtension(_DialogW, lists.data(), lists.size(), own ? own[0] : nullptr);
}

void _DCB_FileChanged(XyWidget *, void *, void *) { _ChooseByExtension(); }

void _DCB_FileSave(XyWidget *widget, void *, void *)
{
  if (!_DialogW)
    return;
  XyWidget_Unmap(_DialogW);
  free(Yp_PictureFilterList);
  Yp_PictureFilterList = nullptr;
  XyDialog_GetValuesVa(_DialogW, XyN(FilterList), &Yp_PictureFilterList, nullptr);
  if (!_Callback)
    return;
  YpSaveImageCallbackData data = {_OK, XyFSBox_GetFile(_DialogW), _Chosen};
  _Callback(widget, _ClientData, &data);
}

// The toolkit freed the dialog (its application ended): the next call
// makes a new one.
void _Forget(XyWidget *, void *, void *)
{
  _DialogW = _FormatMenuW = nullptr;
  _Panels.clear();
}

void _DCB_FileCancel(XyWidget *, void *, void *)
{
  if (_DialogW)
    XyWidget_Unmap(_DialogW);
}

std::string _StartDirectory()
{
  char buffer[_PATH_MAX];
  if (!getcwd(buffer, sizeof buffer))
    return "";
  std::string directory = buffer;
  directory += "/";
  return directory.substr(0, _PATH_MAX);
}

// The format row and the modules' panels in the custom area.
void _BuildFormatArea(XyWidget *area)
{
  std::vector<XyOptionMenuEntry> entries;
  for (int64_t i = 0; i < YpImage_FileFormats_Count; i++)
    if (YpImageFormat *module = YpImage_FileFormats[i]; module->Save)
      entries.push_back({module->Name, _W(module), nullptr, {0, 0}});
  _Chosen = nullptr;
  _FormatMenuW = Ylv_SaveFormatRow(area, entries.data(), (int32_t)entries.size(), 0,
                                   _CB_FileSetSaveFormat, nullptr, &_FromExtension, nullptr);
  if (YpImage_FileFormats_Count <= 0)
    return;
  XyArg panelArgs[] = {{XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                       {XyN(Orientation), 2}};
  for (int64_t i = 0; i < YpImage_FileFormats_Count; i++) {
    YpImageFormat *module = YpImage_FileFormats[i];
    _Panels.push_back(
        {module->GUI ? XyWidget_ManagedNew("2DIOMtx", XyMatrixWidget_class, area, panelArgs, 2)
                     : nullptr,
         module});
  }
  _SelectIOModuleGUI(_Panels[0].Module);
}

bool _NewDialog(const char *defaultFileName, const char *title, XyWidget *parent)
{
  const std::string directory = _StartDirectory();
  std::vector<XyArg> args = {{XyN(Title), _W(title)},
                             {XyN(CustomItemType), 1},
                             {XyN(CustomItemPlacement), 2},
                             {XyN(SizeX), 400},
                             {XyN(MinSizeX), 320},
                             {XyN(MinSizeY), 400},
                             {XyN(FileListVisibleItemNum), 20},
                             {XyN(Path), _W(directory.c_str())},
                             {XyN(FilterListVisibleItemNum), 4}};
  if (defaultFileName)
    args.push_back({XyN(File), _W(defaultFileName)});
  _DialogW = XyFileSelectionDialog_New(parent, args.data(), (uint32_t)args.size());
  if (!_DialogW)
    return false;
  XyAddCallbackN(_DialogW, XyN(OkCallback), _DCB_FileSave, nullptr);
  XyAddCallbackN(_DialogW, XyN(CancelCallback), _DCB_FileCancel, nullptr);
  XyAddCallbackN(_DialogW, XyN(ValueChangedCallback), _DCB_FileChanged, nullptr);
  XyAddCallback(_DialogW, XyN(DestroyCallback), _Forget, nullptr);
  if (XyWidget *area = XyFSBox_GetChild(_DialogW, XYFSBOX_CUSTOM_MATRIX)) {
    XyArg areaArgs[] = {{XyN(ShadowType), 255}, {XyN(Orientation), 2}, {XyN(ShadowThickness), 2},
                        {XyN(MarginSizeX), 7},  {XyN(MarginSizeY), 5}, {XyN(MarginTop), 0},
                        {XyN(SpacingX), 12},    {XyN(SpacingY), 7}};
    Xy_SetValues(area, areaArgs, 8);
    XyWidget_Unmanage(area);
    _BuildFormatArea(area);
    XyWidget_Manage(area);
  }
  XyShell_Raise(_DialogW);
  XyShell_CenterToWidget(_DialogW, parent);
  return true;
}

} // namespace

void Yp_SaveImageAs(const char *defaultFileName, const char *title, XyWidget *parent,
                    YpImageFormat *format, XyCallbackProc callback, void *clientData)
{
  _Callback = callback;
  _ClientData = clientData;
  if (_DialogW) {
    XyArg titleArg[] = {{XyN(Title), _W(title)}};
    Xy_SetValues(_DialogW, titleArg, 1);
    XyShell_Raise(_DialogW);
  } else if (!_NewDialog(defaultFileName, title, parent)) {
    return;
  }
  if (format) {
    _Chosen = format;
    _SelectIOModuleGUI(format);
  } else {
    _ChooseByExtension();
  }
}
