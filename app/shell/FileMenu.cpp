// The File menu: the question before a new scene, the dialog that reads 3D
// files, the three save dialogs (model, hierarchy and, with nothing
// selected, the whole scene) with a format menu fed by the 3D-file module
// registries and the modules' options panels, quit and the About box. The
// questions before a new scene and before quitting say when the scene holds
// edits not saved since the last load or save. The dialogs are made on
// first use and then only shown again.
#include "yapp/FileDialogs.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore/Path.h"
#include "ycore/Result.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/Dialog.h"
#include "xy/FileSelectionBox.h"
#include "xy/Font.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/SharedDialogs.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Change.h"
#include "y3d/IO.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "ygl/Window.h"
#include "yapp/About.h"
#include "yapp/Menus.h"
#include "yapp/PendingServices.h"
#include "yapp/Prefs.h"
#include "yapp/SceneFiles.h"
#include "yapp/Shell.h"
#include "yapp/AnimationView.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"

#include "WidgetArgs.h"

namespace {

// Client data of the file dialogs' callback lists, and the close reason.
constexpr intptr_t _OK = 33, _CANCEL = 6, _FILE_CHANGED = 4;
constexpr int32_t _WM_CLOSE = 40;
constexpr int32_t _ANSWER_YES = 1;
constexpr int32_t _SAVED_MS = 10000, _NO_SELECTION_MS = 2500;
constexpr int _LEVEL_ERROR = 2, _LEVEL_DONE = 8;
constexpr int64_t _ALL_CHANGES = 0x7fffffff;
const char _Title[] = "YOLVANE-3D";

XyWidget *_OpenFileDialogW = nullptr, *_SaveHierarchyDialogW = nullptr,
         *_SaveModelDialogW = nullptr, *_SaveSceneDialogW = nullptr;

// The line the new-scene and exit questions begin with when the scene holds
// edits that no file has.
const char _UnsavedLine[] =
    "The current Scene has changes not saved since the last load or save.\n";

// A save dialog: its shell, format menu and "From extension" toggle, the
// modules of its registry (as registered when the dialog was made; later
// ones are passed over) with their options panels, and the preferences it
// keeps its chosen format and toggle in.
struct _SaveDialog {
  XyWidget **Shell;
  Y3dIOModule **const *Registry;
  const int64_t *RegistryCount;
  void **Chosen;
  uint8_t *FromExtension;
  const char *Title;
  XyWidget *FormatMenu, *FromExtensionToggle;
  std::vector<Y3dpIOModulePanel> Panels;
};

_SaveDialog _Hierarchy = {&_SaveHierarchyDialogW,
                          &Y3d_3DHierarchyFileFormats,
                          &Y3d_3DHierarchyFileFormats_Count,
                          &Ylv_Prefs.HierarchySaveFormat,
                          &Ylv_Prefs.HierarchyFormatFromExtension,
                          "YOLVANE-3D: Save Hierarchy to file",
                          nullptr,
                          nullptr,
                          {}};
_SaveDialog _Model = {&_SaveModelDialogW,
                      &Y3d_3DModelFileFormats,
                      &Y3d_3DModelFileFormats_Count,
                      &Ylv_Prefs.ModelSaveFormat,
                      &Ylv_Prefs.ModelFormatFromExtension,
                      "YOLVANE-3D: Save Model to file",
                      nullptr,
                      nullptr,
                      {}};
_SaveDialog _Scene = {&_SaveSceneDialogW,
                      &Y3d_3DSceneFileFormats,
                      &Y3d_3DSceneFileFormats_Count,
                      &Ylv_Prefs.SceneSaveFormat,
                      &Ylv_Prefs.SceneFormatFromExtension,
                      "YOLVANE-3D: Save Scene to file",
                      nullptr,
                      nullptr,
                      {}};

} // namespace

// The error box: "ERROR" as a header line above the message.
void Ylv_ErrorBox(const char *message)
{
  const int color = (int)Xy_ForegroundRGBA8pColor;
  XyString *text = XyString_NewVa(1, XYSTRING_ALIGN, 1, XYSTRING_FONT, XyFontHEADER1,
                                  XYSTRING_RGBA, color, XYSTRING_TEXT, "ERROR\n", XYSTRING_FONT,
                                  "Default", XYSTRING_RGBA, color, XYSTRING_TEXT,
                                  message ? message : "", XYSTRING_END);
  Xy_ErrorDisplay(Ylv_TopShellW, _Title, text);
  XyString_Free(text);
}

namespace {

// The dialog's filter list and directory become the preferences' filter
// list and the model path. The dialog may report nothing: what is kept
// then stays.
void _ReadBackValues(XyWidget *dialog)
{
  char *filters = nullptr, *directory = nullptr;
  XyDialog_GetValuesVa(dialog, XyN(FilterList), &filters, XyN(Path), &directory, nullptr);
  if (filters) {
    free(Ylv_Prefs.ModelFilterList);
    Ylv_Prefs.ModelFilterList = filters;
  }
  if (directory) {
    free(Ylv_ModelPath);
    Ylv_ModelPath = directory;
  }
}

// The toolkit freed a dialog (its application ended): the next use makes a
// new one.
void _Forget(XyWidget *, void *shell, void *)
{
  *(XyWidget **)shell = nullptr;
  for (_SaveDialog *d : {&_Hierarchy, &_Model, &_Scene})
    if (d->Shell == shell) {
      d->FormatMenu = d->FromExtensionToggle = nullptr;
      d->Panels.clear();
    }
}

void _Hide(XyWidget *dialog)
{
  XyWidget_Unmap(dialog);
  _ReadBackValues(dialog);
}

void _Show(XyWidget *dialog)
{
  XyShell_CenterToWidget(dialog, Ylv_TopShellW);
  XyShell_Raise(dialog);
}

// The file selection dialog that every File dialog starts from.
XyWidget *_NewFileDialog(const char *title, int32_t sizeX)
{
  std::vector<XyArg> args = {{XyN(DirList), 1},
                             {XyN(MinSizeX), 360},
                             {XyN(MinSizeY), 360},
                             {XyN(Title), _W(title)},
                             {XyN(FileListVisibleItemNum), 20},
                             {XyN(Path), _W(Ylv_ModelPath)},
                             {XyN(FilterList), _W(Ylv_Prefs.ModelFilterList)},
                             {XyN(FilterListVisibleItemNum), 4},
                             {XyN(CustomItemPlacement), 2},
                             {XyN(CustomItemType), 1}};
  if (sizeX)
    args.insert(args.begin() + 3, {XyN(SizeX), (uint64_t)sizeX});
  return XyFileSelectionDialog_New(Ylv_TopShellW, args.data(), (uint32_t)args.size());
}

void _DCB_NewSceneYesNo(XyWidget *, void *answer, void *)
{
  if ((intptr_t)answer == _ANSWER_YES && Y3d_Scene) {
    Y3dScene_Delete_All(Y3d_Scene);
    // A new scene holds nothing to lose.
    Y3dScene_MarkSaved(Y3d_Scene);
  }
  Xy_QuestionUndisplay();
}

// The question, after the line about unsaved edits when the scene has some.
void _Ask(const char *title, const char *question, const char *yes, XyCallbackProc answer)
{
  const std::string text =
      std::string(Y3dScene_UnsavedChanges(Y3d_Scene) ? _UnsavedLine : "") + question;
  Xy_QuestionYesNo(Ylv_TopShellW, title, text.c_str(), yes, "Cancel", answer, Ylv_TopShellW);
}

void _DCB_ExitYesNo(XyWidget *, void *answer, void *)
{
  if ((intptr_t)answer == _ANSWER_YES)
    Ylv_Exit();
  Xy_QuestionUndisplay();
}

// --- Reading 3D files ---

void _FocusMainWindow()
{
  auto *window = (Y3dWindow *)Y3dp_Main3DWindow;
  if (Y3dpWindow *main = window ? Y3dpWindow_Cast(window) : nullptr)
    if (main->GLDrawingW)
      Xy_SetFocus(main->GLDrawingW, 1, 1);
}

void _ReadFile(XyWidget *dialog)
{
  char *name = XyFSBox_GetFile(dialog);
  if (!name)
    return;
  Y3dp_RedrawEnabled = 0;
  const uint32_t unsaved = Y3dScene_UnsavedChanges(Y3d_Scene);
  const uint8_t deleteAll = Ylv_Prefs.DeleteAllBeforeReadingScene;
  int32_t kind = YLV_READ_NOTHING;
  const int result = Ylv_Read3DFile(name, &kind, deleteAll, Ylv_Prefs.ReadSessionFromScene);
  free(name);
  if (result) {
    Ylv_ErrorBox(result == YRES_IS_A_DIRECTORY ? "Specify a file name (this is a folder)"
                                             : YResult_ToString(result));
    Y3dp_RedrawEnabled = 1;
    return;
  }
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3);
  Y3dWindows_AnimationStackSelectorUpdate(1);
  _FocusMainWindow();
  if (kind & YLV_READ_SCENE)
    Y3dp_GUIUpdateForNewScene();
  Y3dp_RedrawEnabled = 1;
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _ALL_CHANGES);
  // A scene read over a cleared scene is as its file holds it; one merged
  // into the scene keeps what was unsaved before; a hierarchy or a model
  // read in is an edit of the scene.
  Y3dScene_MarkSaved(Y3d_Scene);
  if (!(kind & YLV_READ_SCENE))
    Y3dScene_MarkChanged(Y3d_Scene, unsaved | Y3DCHANGE_HIERARCHY);
  else if (!deleteAll)
    Y3dScene_MarkChanged(Y3d_Scene, unsaved);
  if (!Ylv_Prefs.KeepFileOpenDialogAfterOK)
    XyWidget_Unmap(dialog);
}

void _DCB_Read3DFile(XyWidget *, void *code, void *)
{
  if (!_OpenFileDialogW)
    return;
  if ((intptr_t)code == _OK)
    _ReadFile(_OpenFileDialogW);
  else if ((intptr_t)code == _CANCEL)
    XyWidget_Unmap(_OpenFileDialogW);
  else
    return;
  _ReadBackValues(_OpenFileDialogW);
}

void _WMCB_Read3DFileClose(XyWidget *widget, void *, void *callData)
{
  const auto *data = (const XyWMCallbackData *)callData;
  if (data && data->Reason == _WM_CLOSE)
    _DCB_Read3DFile(widget, (void *)_CANCEL, nullptr);
}

void _OpenFile()
{
  if (_OpenFileDialogW) {
    _Show(_OpenFileDialogW);
    return;
  }
  XyWidget *dialog = _NewFileDialog("YOLVANE-3D: Read 3D file", 0);
  if (!dialog)
    return;
  _OpenFileDialogW = dialog;
  XyAddCallback(dialog, XyN(DestroyCallback), _Forget, &_OpenFileDialogW);
  XyAddCallbackN(dialog, XyN(OkCallback), _DCB_Read3DFile, (void *)_OK);
  XyAddCallbackN(dialog, XyN(CancelCallback), _DCB_Read3DFile, (void *)_CANCEL);
  XyAddCallback(dialog, XyN(WMCallback), _WMCB_Read3DFileClose, nullptr);
  if (XyWidget *area = XyFSBox_GetChild(dialog, XYFSBOX_CUSTOM_MATRIX)) {
    XyWidget_Unmanage(area);
    XyArg areaArgs[] = {{XyN(ShadowType), 255},      {XyN(ShadowThickness), 2},
                        {XyN(MarginSizeX), 5},       {XyN(AdjustEntrySizesX), 0},
                        {XyN(MarginSizeY), 5},       {XyN(SpacingX), 8},
                        {XyN(SpacingY), 4},          {XyN(Orientation), 1},
                        {XyN(Columns), 2}};
    Xy_SetValues(area, areaArgs, 9);
    const struct {
      const char *Label;
      uint8_t *Flag;
    } toggles[] = {{"Delete all before reading scene", &Ylv_Prefs.DeleteAllBeforeReadingScene},
                   {"Read session from scene", &Ylv_Prefs.ReadSessionFromScene},
                   {"Select objects after loading", &Ylv_Prefs.SelectHierarchyAfterLoading},
                   {"Keep dialog box after OK", &Ylv_Prefs.KeepFileOpenDialogAfterOK}};
    for (const auto &t : toggles) {
      XyArg args[12];
      int count = 0;
      XyStdSetToggleButtonArgs(0, 0, 0, 0, args, &count);
      args[count++] = {XyN(Set), *t.Flag};
      args[count++] = {XyN(AlignmentX), 0};
      if (XyWidget *toggle =
              XyWidget_ManagedNew(t.Label, XyToggleButton_class, area, args, (uint32_t)count))
        XyAddCallback(toggle, XyN(ValueChangedCallback), YlvCB_SetToggle, t.Flag);
    }
    XyWidget_Manage(area);
  }
  _Show(dialog);
}

// --- Saving models and hierarchies ---

void _ShowPanel(_SaveDialog &d, Y3dIOModule *module)
{
  Y3dp_IOModuleShowGUI(module, d.Panels.data(), (int64_t)d.Panels.size(), d.FormatMenu);
}

// A format chosen in the menu of the dialog (client data).
void _FCB_SaveFormat(XyWidget *, void *dialog, void *callData)
{
  _SaveDialog &d = *(_SaveDialog *)dialog;
  const auto *data = (const XyOptionMenuCallbackData *)callData;
  if (!data || !*d.Shell)
    return;
  auto *module = (Y3dIOModule *)(uintptr_t)data->Value;
  *d.Chosen = module;
  *d.FromExtension = 0;
  if (d.FromExtensionToggle)
    XyToggleButton_SetState(d.FromExtensionToggle, 0, 0);
  _ShowPanel(d, module);
  std::vector<const char *const *> lists;
  for (const Y3dpIOModulePanel &p : d.Panels)
    lists.push_back(p.Module->Common.Extensions);
  const char *const *own = module ? module->Common.Extensions : nullptr;
  Ylv_ReplaceDialogFileExtension(*d.Shell, lists.data(), lists.size(), own ? own[0] : nullptr);
}

// With "From extension" on, a typed name whose extension a saving module of
// the dialog handles makes that module the chosen format.
void _FileChanged(_SaveDialog &d)
{
  if (!*d.FromExtension)
    return;
  char *name = XyFSBox_GetFile(*d.Shell);
  if (!name)
    return;
  std::vector<Y3dIOModule *> modules;
  for (const Y3dpIOModulePanel &p : d.Panels)
    modules.push_back(p.Module);
  const char *dot = strrchr(name, '.');
  if (Y3dIOModule *module = Y3dIOModule_ByFileNameExtension(
          dot, modules.data(), (int64_t)modules.size(), Y3DIO_NEEDS_SAVE)) {
    _ShowPanel(d, module);
    *d.Chosen = module;
  }
  free(name);
}

void _Saved(const char *format, const char *path, XyWidget *dialog)
{
  Y3dp_PrintMessage(_LEVEL_DONE, _SAVED_MS, format, path);
  if (dialog)
    _Hide(dialog);
}

void _ReportUnsupported(Y3dIOModule *module, const char *name, const char *kind)
{
  const char *dot = strrchr(name, '.');
  Y3dp_PrintMessage(_LEVEL_ERROR, _SAVED_MS, "I/O filter '%s' does not (yet) support saving '%s' %s",
                    module && module->Common.Name ? module->Common.Name : "", dot ? dot : "",
                    kind);
}

// The node alone, as a model, by its extension; the dialog stays open.
void _SaveNodeOnly(const char *name, Y3dNode *node)
{
  char path[Y3DIO_PATH_MAX + 1] = "";
  Y3dIOModule *used = nullptr;
  const int32_t result = Y3dNode_SaveToFile(name, path, sizeof path, Y3d_Scene, node, nullptr, &used);
  if (result == 0)
    _Saved("Model saved as: %s", path, nullptr);
  else if (result == YRES_UNSUPPORTED_OPERATION && used && !used->Save)
    _ReportUnsupported(used, name, "Models");
  else
    Ylv_ErrorBox(YResult_ToString(result));
}

void _SaveHierarchy(const char *name, Y3dNode *node)
{
  char path[Y3DIO_PATH_MAX + 1] = "";
  Y3dIOModule *used = nullptr;
  const int32_t result =
      Y3dNodeHrc_SaveToFile(name, path, sizeof path, Y3d_Scene, node,
                            (Y3dIOModule *)Ylv_Prefs.HierarchySaveFormat, &used);
  if (result == 0) {
    _Saved("Hierarchy saved as: %s", path, _SaveHierarchyDialogW);
  } else if (result == YRES_NO_MODULE) {
    const char *dot = strrchr(name, '.');
    Y3dIOModule *model = Y3dIOModule_ByFileNameExtension(dot, Y3d_3DModelFileFormats,
                                                         Y3d_3DModelFileFormats_Count, 0);
    if (!model) {
      Y3dp_PrintMessage(_LEVEL_ERROR, _SAVED_MS,
                        "No Hierarchy or Node I/O filter found for '%s' extension",
                        dot ? dot : "");
    } else if (!model->Save) {
      _ReportUnsupported(model, name, "Nodes");
    } else {
      Y3dp_PrintMessage(_LEVEL_ERROR, _SAVED_MS,
                        "No Hierarchy I/O filter found for '%s' extension, trying to save the "
                        "selected Node only",
                        dot ? dot : "");
      _SaveNodeOnly(name, node);
    }
  } else if (result == YRES_UNSUPPORTED_OPERATION && used && !used->Save) {
    _ReportUnsupported(used, name, "Hierarchies");
  } else if (result == YRES_IS_A_DIRECTORY) {
    Ylv_ErrorBox("Please specify a file name");
  } else {
    Ylv_ErrorBox(YResult_ToString(result));
  }
}

// What a save from the model or the scene dialog tells: the saved path, a
// module that can't save the kind, a folder given, or the result's text.
void _ReportSave(int32_t result, const char *name, const char *path, Y3dIOModule *used,
                 const char *savedFormat, const char *kind, XyWidget *dialog)
{
  if (result == 0)
    _Saved(savedFormat, path, dialog);
  else if (result == YRES_UNSUPPORTED_OPERATION && used && !used->Save)
    _ReportUnsupported(used, name, kind);
  else if (result == YRES_IS_A_DIRECTORY)
    Ylv_ErrorBox("Specify a file name (this is a folder)");
  else
    Ylv_ErrorBox(YResult_ToString(result));
}

void _SaveModel(const char *name, Y3dNode *node)
{
  char path[Y3DIO_PATH_MAX + 1] = "";
  Y3dIOModule *used = nullptr;
  const int32_t result = Y3dNode_SaveToFile(name, path, sizeof path, Y3d_Scene, node,
                                            (Y3dIOModule *)Ylv_Prefs.ModelSaveFormat, &used);
  _ReportSave(result, name, path, used, "Model saved as: %s", "Models", _SaveModelDialogW);
}

// The whole scene: every root with its branch, the materials, the
// animations and anim stacks, as the scene modules write them.
void _SaveScene(const char *name)
{
  char path[Y3DIO_PATH_MAX + 1] = "";
  Y3dIOModule *used = nullptr;
  const int32_t result = Y3dScene_SaveToFile(name, path, sizeof path, Y3d_Scene,
                                             (Y3dIOModule *)Ylv_Prefs.SceneSaveFormat, &used);
  _ReportSave(result, name, path, used, "Scene saved as: %s", "Scenes", _SaveSceneDialogW);
}

// The single selected node (models selected as a whole), or null.
Y3dNode *_SelectedNode()
{
  Y3dItem item = {};
  if (!Y3d_Scene || !Y3dScene_GetSingleSelection(Y3d_Scene, &item, Y3DITEM_MODEL, 0) ||
      !item.model)
    return nullptr;
  return &item.model->Node;
}

bool _IsBranchRoot(const Y3dNode *node)
{
  return node->FirstChild && node->Selection == Y3DNODE_BRANCH_ROOT;
}

void _SaveDialogCallback(_SaveDialog &d, intptr_t code)
{
  XyWidget *dialog = *d.Shell;
  if (!dialog)
    return;
  if (code == _CANCEL) {
    _Hide(dialog);
    return;
  }
  if (code == _FILE_CHANGED) {
    _FileChanged(d);
    return;
  }
  if (code != _OK)
    return;
  if (&d == &_Scene) {
    if (char *name = Y3d_Scene ? XyFSBox_GetFile(dialog) : nullptr) {
      _SaveScene(name);
      free(name);
    }
    return;
  }
  Y3dNode *node = _SelectedNode();
  if (!node)
    return;
  char *name = XyFSBox_GetFile(dialog);
  if (!name)
    return;
  if (&d == &_Model)
    _SaveModel(name, node);
  else if (_IsBranchRoot(node))
    _SaveHierarchy(name, node);
  else
    _SaveNodeOnly(name, node);
  free(name);
}

void _FCB_SaveHierarchy(XyWidget *, void *code, void *)
{
  _SaveDialogCallback(_Hierarchy, (intptr_t)code);
}

void _FCB_SaveModel(XyWidget *, void *code, void *) { _SaveDialogCallback(_Model, (intptr_t)code); }

void _FCB_SaveScene(XyWidget *, void *code, void *) { _SaveDialogCallback(_Scene, (intptr_t)code); }

// The window manager closes the dialog (client data): as Cancel.
void _WMCB_SaveDialogClose(XyWidget *, void *dialog, void *callData)
{
  const auto *data = (const XyWMCallbackData *)callData;
  if (data && data->Reason == _WM_CLOSE)
    _SaveDialogCallback(*(_SaveDialog *)dialog, _CANCEL);
}

// The format row (menu and "From extension") and one options panel per
// module with options, in the dialog's custom area.
void _BuildFormatArea(_SaveDialog &d, XyWidget *area)
{
  Y3dIOModule *const *registry = *d.Registry;
  const int64_t count = *d.RegistryCount;
  std::vector<XyOptionMenuEntry> entries;
  *d.Chosen = nullptr;
  for (int64_t i = 0; i < count; i++)
    if (registry[i]->Save) {
      entries.push_back({registry[i]->Common.Name, _W(registry[i]), nullptr, {0, 0}});
      if (!*d.Chosen)
        *d.Chosen = registry[i];
    }
  d.FormatMenu = Ylv_SaveFormatRow(area, entries.data(), (int32_t)entries.size(), _W(*d.Chosen),
                                   _FCB_SaveFormat, &d, d.FromExtension, &d.FromExtensionToggle);
  if (count <= 0)
    return;
  d.Panels.clear();
  XyArg panelArgs[] = {{XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                       {XyN(Orientation), 2}};
  for (int64_t i = 0; i < count; i++)
    d.Panels.push_back(
        {registry[i]->GUI
             ? XyWidget_ManagedNew("3DIOMtx", XyMatrixWidget_class, area, panelArgs, 2)
             : nullptr,
         registry[i]});
  // The chosen format's panel; the first module's when none can save.
  _ShowPanel(d, *d.Chosen ? (Y3dIOModule *)*d.Chosen : registry[0]);
}

void _OpenSaveDialog(_SaveDialog &d, XyCallbackProc dialogCallback)
{
  XyWidget *dialog = _NewFileDialog(d.Title, 400);
  if (!dialog)
    return;
  *d.Shell = dialog;
  XyAddCallback(dialog, XyN(DestroyCallback), _Forget, d.Shell);
  if (XyWidget *area = XyFSBox_GetChild(dialog, XYFSBOX_CUSTOM_MATRIX)) {
    XyWidget_Unmanage(area);
    XyArg areaArgs[] = {{XyN(ShadowType), 255},  {XyN(Orientation), 2}, {XyN(ShadowThickness), 2},
                        {XyN(MarginSizeX), 7},   {XyN(MarginSizeY), 5}, {XyN(SpacingX), 12},
                        {XyN(SpacingY), 7}};
    Xy_SetValues(area, areaArgs, 7);
    _BuildFormatArea(d, area);
    XyWidget_Manage(area);
  }
  XyAddCallbackN(dialog, XyN(OkCallback), dialogCallback, (void *)_OK);
  XyAddCallbackN(dialog, XyN(CancelCallback), dialogCallback, (void *)_CANCEL);
  XyAddCallbackN(dialog, XyN(ValueChangedCallback), dialogCallback, (void *)_FILE_CHANGED);
  XyAddCallback(dialog, XyN(WMCallback), _WMCB_SaveDialogClose, &d);
  _Show(dialog);
}

// The selected model or hierarchy; with no node selected at all, the whole
// scene. A selection that holds no whole model (only parts of objects) saves
// nothing.
void _SaveSelection()
{
  Y3dNode *node = _SelectedNode();
  const bool wholeScene =
      !node && Y3d_Scene && Y3dScene_GetSelectedNodes(Y3d_Scene, ~0u, 0, nullptr) == 0;
  if (!node && !wholeScene) {
    Y3dp_PrintMessage(_LEVEL_ERROR, _NO_SELECTION_MS, "Select Model or Hierarchy to save");
    return;
  }
  if (!Ylv_ModelPath)
    Ylv_ModelPath = YStr_CurrentDir(1);
  if (wholeScene) {
    if (_SaveSceneDialogW)
      XyShell_Raise(_SaveSceneDialogW);
    else
      _OpenSaveDialog(_Scene, _FCB_SaveScene);
  } else if (_IsBranchRoot(node)) {
    if (_SaveHierarchyDialogW)
      XyShell_Raise(_SaveHierarchyDialogW);
    else
      _OpenSaveDialog(_Hierarchy, _FCB_SaveHierarchy);
  } else if (_SaveModelDialogW) {
    XyShell_Raise(_SaveModelDialogW);
  } else {
    _OpenSaveDialog(_Model, _FCB_SaveModel);
  }
}

} // namespace

void YlvMCB_File(XyWidget *, int code, void *)
{
  Y3dp_ResetWorkModes();
  switch (code) {
  case 1:
    _Ask("YOLVANE-3D: New Scene", "Are you sure you want to delete the current Scene?",
         "Delete it", _DCB_NewSceneYesNo);
    break;
  case 2:
    _OpenFile();
    break;
  case 3:
    _SaveSelection();
    break;
  case 4:
    if (Ylv_Prefs.AskBeforeExit)
      _Ask("YOLVANE-3D: Exit", "Are you sure you want to exit?", "Exit", _DCB_ExitYesNo);
    else
      Ylv_Exit();
    break;
  case 5:
    Ylv_About();
    break;
  default:
    break;
  }
}
