// The rendering front end's entry points: loading makes the separate
// renderer window with its panel, installs the host's rendering hooks and
// adds "Show preview" and "Rendering setup" to the Render menu; unloading
// takes all of it back. The "Rendering setup" dialog lives here too.
#include "RenderMain.h"

#include <stddef.h>
#include <string.h>

#include "ycore/KeyTable.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/Dialog.h"
#include "xy/PushButton.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/Timer.h"
#include "yapp/Panel.h"
#include "yapp/RendererControl.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "yapp/WindowSettings.h"
#include "y3d/Scene.h"

extern "C" {

__attribute__((visibility("default"))) const char *Y_PluginName = "Rendering/Main";
__attribute__((visibility("default"))) const char *Y_PluginInfo =
    "Rendering core and rendering settings UI.";
__attribute__((visibility("default"))) YPlugin *_RenderGUIPlugin = nullptr;
}

namespace {

// The X modifier bit of Shift.
constexpr uint32_t _ShiftMask = 0x01;
// The window manager's close reason of a WMCallback.
constexpr int32_t _WM_CLOSE = 40;

Y3dPanel *_Renderer3DPanel = nullptr;
XyDWidget *_MenuButtons[16];
int64_t _MenuButtons_Count = 0;
YPluginLock *_RenderSettingsDialogLock = nullptr;
// Whether the keys were bound here: only those bindings are removed again.
bool _PreviewKeyBound = false, _SettingsKeyBound = false;
// A preview asked for while the application reads files (its redraws are
// off then) waits for the read to end: the read syncs the toolkit, so the
// key comes through while the scene is half merged, and the read stops
// every renderer when it clears the scene it replaces. The timer looks
// again every 50 ms until the read is over.
constexpr int32_t _PendingPreviewMs = 50;
uint32_t _PendingPreviewTimer = 0;

Y3dpWindow *_Window(void *window) { return Y3dpWindow_Cast((Y3dWindow *)window); }

void _TH_PendingPreview(void *window, uint32_t *id, int32_t, XyTimer *)
{
  if (!Y3dp_RedrawEnabled)
    return;
  XyTimer_Remove(*id);
  _PendingPreviewTimer = 0;
  _MCB_RenderFrame(nullptr, window, nullptr);
}

void _CancelPendingPreview()
{
  if (_PendingPreviewTimer)
    XyTimer_Remove(_PendingPreviewTimer);
  _PendingPreviewTimer = 0;
}

void _AddMenuButton(const char *label, uint8_t mnemonic, const char *accelerator,
                    const char *acceleratorText, XyCallbackProc callback, void *window)
{
  if (_MenuButtons_Count >= (int64_t)(sizeof _MenuButtons / sizeof *_MenuButtons))
    return;
  if (XyDPushButton *button = XyPushButton_Add(Xy_App, "Menu->Render", label, mnemonic,
                                               accelerator, acceleratorText, 0, nullptr,
                                               callback, window))
    _MenuButtons[_MenuButtons_Count++] = &button->Head;
}

void _KCB_RenderFrame(uint32_t, uint32_t, void *, void *window)
{
  _MCB_RenderFrame(nullptr, window, nullptr);
}

void _KCB_RenderSettings(uint32_t, uint32_t, void *, void *window)
{
  _MCB_RenderSettings(nullptr, window, nullptr);
}

void _RenderSettingsDialogLockDel(YPlugin *, YPluginLock *lock)
{
  // The host frees the lock: the cell must not keep it.
  if (lock == _RenderSettingsDialogLock)
    _RenderSettingsDialogLock = nullptr;
  if (Y3dp_RenderSettingsDialogW)
    XyWidget_Unmap(Y3dp_RenderSettingsDialogW);
}

void _DCB_RenderSettingsClose(XyWidget *, void *, void *callData)
{
  const auto *data = (const XyWMCallbackData *)callData;
  if (!data || data->Reason != _WM_CLOSE)
    return;
  if (Y3dp_RenderSettingsDialogW)
    XyWidget_Unmap(Y3dp_RenderSettingsDialogW);
  Y_PluginLockDel(_RenderGUIPlugin, &_RenderSettingsDialogLock, 0);
}

// "Stop" of "Rendering setup": a frame range ends after the sub-frame under
// way, which is not saved; the frame itself renders to its end.
void _DCB_RenderSettingsStop(XyWidget *, void *window, void *)
{
  Y3dpWindow *w = _Window(window);
  if (Y3dRenderer *renderer = w && w->RendererSet ? w->RendererSet->Current : nullptr)
    renderer->State &= (uint16_t)~(Y3DRENDERER_FRAME_RANGE | Y3DRENDERER_RUNNING);
}

void _AddDialogButton(XyWidget *buttons, const char *name, int isDefault,
                      XyCallbackProc callback, void *window)
{
  if (XyWidget *button = XyDialog_AddButton(name, XyPushButton_class, buttons, isDefault))
    XyAddCallback(button, XyN(ActivateCallback), callback, window);
}

bool _RenderSettingsDialogNew(Y3dpWindow *w)
{
  XyArg pairs[] = {{XyN(AllowShellResize), 1},
                   {XyN(ButtonSpacing), 2},
                   {XyN(ButtonsStretch), 0},
                   {XyN(ButtonsUniformWidth), 0},
                   {XyN(WorkAreaType), 1},
                   {XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                   {XyN(WMDecorations), 14},
                   {XyN(Title), _W("Rendering setup")},
                   {XyN(IconName), _W("Rendering setup")}};
  XyWidget *dialog = XyDialog_New(XYDIALOG_PLAIN, "Rendering setup", Y3dp_TopShellW, pairs,
                                  (uint32_t)(sizeof pairs / sizeof *pairs));
  if (!dialog)
    return false;
  Y3dp_RenderSettingsDialogW = dialog;
  XyAddCallback(dialog, XyN(WMCallback), _DCB_RenderSettingsClose, w);
  if (XyWidget *work = XyDialog_GetChild(dialog, XYDIALOG_WORK_AREA)) {
    Xy_SetValuesVa(work, XyN(Orientation), 2, XyN(SpacingY), 0, nullptr);
    Y3dp_RendererSettingsPanel =
        Y3dpRendererSettingsPanel_New(work, &w->Window, w->RendererSet, 263);
    if (Y3dp_RendererSettingsPanel)
      Y3dp_RendererSettingsPanel->ApplyToAllWindows = 0;
  }
  if (XyWidget *buttons = XyDialog_GetChild(dialog, XYDIALOG_MESSAGE_BOX)) {
    _AddDialogButton(buttons, "Render frame", 1, _MCB_RenderFrame, w);
    _AddDialogButton(buttons, "Stop", 0, _DCB_RenderSettingsStop, w);
    _AddDialogButton(buttons, "Save frame", 0, _DCB_Save, w);
    _AddDialogButton(buttons, "Save frame as", 0, _DCB_SaveAs, w);
  }
  return true;
}

// Copies the main window's display settings into the separate renderer
// window: the part of the record between its panel and its renderer set.
void _CopyMainDisplaySettings(Y3dpWindow *w)
{
  Y3dpWindow *main = Y3dp_Main3DWindow ? Y3dpWindow_Cast((Y3dWindow *)Y3dp_Main3DWindow)
                                       : nullptr;
  if (!main || main == w)
    return;
  constexpr size_t from = offsetof(Y3dpWindow, Panel) + sizeof(Y3dPanel *);
  constexpr size_t to = offsetof(Y3dpWindow, RendererSet);
  memcpy((char *)w + from, (const char *)main + from, to - from);
}

// Destroys a dialog shell the module made, unless the toolkit's teardown
// takes it at the program's exit.
void _DestroyShell(XyWidget **shell, bool keep)
{
  if (*shell && !keep)
    XyWidget_Free(*shell);
  *shell = nullptr;
}

} // namespace

Y3dCamera *_RenderMain_MainCamera(Y3dModel **cameraModel)
{
  *cameraModel = nullptr;
  return Y3dp_Main3DWindow ? Y3dWindow_GetCameraByViewClass((Y3dWindow *)Y3dp_Main3DWindow,
                                                           &Y3dPerspectiveView_class, cameraModel)
                           : nullptr;
}

void _RenderMain_CopyDisplaySettings(Y3dWindow *window)
{
  if (Y3dpWindow *w = _Window(window))
    _CopyMainDisplaySettings(w);
}

void _MCB_RenderFrame(XyWidget *, void *window, void *)
{
  Y3dpWindow *w = _Window(window);
  Y3dRendererSet *set = w ? w->RendererSet : nullptr;
  if (!set)
    return;
  if (!Y3dp_RedrawEnabled) {
    if (!_PendingPreviewTimer)
      _PendingPreviewTimer = XyTimer_Add(_PendingPreviewMs, _TH_PendingPreview, window);
    return;
  }
  if (!set->Current)
    Y3dRendererSet_InitToRayTracer(set);
  Y3dRenderer *renderer = set->Current;
  if (!renderer)
    return;
  const int state = renderer->State & Y3DRENDERER_STATE_MASK;
  if (state == Y3DRENDERER_PREPARING_FRAME)
    return;
  if (state == Y3DRENDERER_RENDERING)
    Y3dRenderer_Stop(renderer);
  if (Y3dp_RenderWindowPopup(w, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
    return;
  _Y3d_ImageSpecsCopy(set, renderer);
  _CopyMainDisplaySettings(w);
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = _RenderMain_MainCamera(&cameraModel);
  Y3dpWindow_RenderFrame(&w->Window, Y3d_Scene, camera, cameraModel, Y3DCHANGE_CAMERA, 0);
}

void _MCB_RenderSettings(XyWidget *, void *window, void *)
{
  Y3dpWindow *w = _Window(window);
  if (!w)
    return;
  if (!_RenderSettingsDialogLock)
    _RenderSettingsDialogLock = Y_PluginLockAdd(_RenderGUIPlugin, _RenderSettingsDialogLockDel);
  if (Y3dp_RenderSettingsDialogW)
    Y3dpRendererSettingsPanel_Update(Y3dp_RendererSettingsPanel, &w->Window, w->RendererSet);
  else if (!_RenderSettingsDialogNew(w))
    return;
  XyShell_Raise(Y3dp_RenderSettingsDialogW);
}

extern "C" {

__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *plugin)
{
  _RenderGUIPlugin = plugin;
  Y3dRendererSet_RenderFramesFunc = _RenderFrames;

  // A reload finds the set as the last run left it: the new window keeps
  // its current renderer.
  Y3dRenderer *current = Y3dp_RendererSet ? Y3dp_RendererSet->Current : nullptr;
  Y3dRenderer *alternate = Y3dp_RendererSet ? Y3dp_RendererSet->Alternate : nullptr;
  Y3dpWindow *w = Y3dpWindow_New("Separate renderer window", nullptr, Y3dp_RendererSet);
  if (Y3dp_RendererSet && current) {
    Y3dp_RendererSet->Current = current;
    Y3dp_RendererSet->Alternate = alternate;
  }
  if (Y3dp_Renderer3DWindow)
    _Y_Delete(Y3dp_Renderer3DWindow);
  Y3dp_Renderer3DWindow = w ? &w->Window.Header : nullptr;
  if (w) {
    w->Window.Header.RefCnt++;
    if (Y3dRendererSet *set = w->RendererSet)
      for (int64_t i = 0; i < set->Renderers_Count; i++)
        if (Y3dRenderer *renderer = set->Renderers[i])
          renderer->Show.Faces = 0;
    w->ResizeRedraw = 0;
    if ((_Renderer3DPanel = Y3dPanel_New("Main renderer 3DPanel"))) {
      _Renderer3DPanel->Header.RefCnt++;
      _YLst_ObjectAddA(&_Renderer3DPanel->Windows, &_Renderer3DPanel->Windows_Count,
                       &_Renderer3DPanel->Windows_CountAllocated, 4, &w->Window.Header);
      w->Panel = _Renderer3DPanel;
    }
  }
  Y3dp_RenderWindowPopupFunc = _CanvasDialogPopup;

  _AddMenuButton("Show preview", 'S', "S", "S", _MCB_RenderFrame, w);
  _PreviewKeyBound = Y_KeySetCallback("Preview", 'S', 0, 0, _KCB_RenderFrame, w) == 0;
  _AddMenuButton("Rendering setup", 0, "Shift <Key>R", "Shift+R", _MCB_RenderSettings, w);
  _SettingsKeyBound =
      Y_KeySetCallback("Rendering setup", 'R', _ShiftMask, 0, _KCB_RenderSettings, w) == 0;

  Y3dpRendererSettingsPanel_CreateFunc = Y3dpRendererSettingsPanel_New;
  Y3dpRendererSettingsPanel_UpdateFunc = Y3dpRendererSettingsPanel_Update;
  Y3dpRendererSettingsPanel_CloseFunc = Y3dpRendererSettingsPanel_Close;
  Y3dpRendererSettingsPanel_FreeFunc = Y3dpRendererSettingsPanel_Free;
  return 0;
}

__attribute__((visibility("default"))) int Y_PluginExit(int exiting)
{
  Y3dRendererSet_RenderFramesFunc = nullptr;
  _CancelPendingPreview();
  // At the program's exit the toolkit's teardown takes the widgets, unless
  // plug-ins are asked to free their own.
  const bool hostFrees = exiting && !Xy_GUIFreeOnExit;
  if (!hostFrees) {
    for (int64_t i = 0; i < _MenuButtons_Count; i++)
      XyDWidget_Free(_MenuButtons[i]);
    _MenuButtons_Count = 0;
  }
  if (Y3dp_RendererSettingsPanel) {
    Y3dpRendererSettingsPanel_Free(Y3dp_RendererSettingsPanel);
    Y3dp_RendererSettingsPanel = nullptr;
  }
  // The window settings dialog holds a panel of this module too, with
  // callbacks into it: the dialog goes while the free hook is still set
  // (at the program's exit the host closes and frees it itself).
  if (!hostFrees)
    _Y3dp_WindowSettingsDestroy();
  Y3dp_RenderWindowPopupFunc = nullptr;
  Y3dProgressIndicator_Set(nullptr, nullptr, -1);
  if (_SettingsKeyBound)
    Y_KeyRemoveCallback('R', _ShiftMask);
  if (_PreviewKeyBound)
    Y_KeyRemoveCallback('S', 0);
  _SettingsKeyBound = _PreviewKeyBound = false;
  Y3dpRendererSettingsPanel_CreateFunc = nullptr;
  Y3dpRendererSettingsPanel_UpdateFunc = nullptr;
  Y3dpRendererSettingsPanel_CloseFunc = nullptr;
  Y3dpRendererSettingsPanel_FreeFunc = nullptr;

  // The library stays mapped after the unload, and a reload would find the
  // dialogs again with callbacks into the state released here: both go.
  _CanvasDialogDestroy(hostFrees);
  _DestroyShell(&Y3dp_RenderSettingsDialogW, hostFrees);
  Y_PluginLockDel(_RenderGUIPlugin, &_RenderSettingsDialogLock, 0);

  if (YObject *window = Y3dp_Renderer3DWindow) {
    Y3dp_Renderer3DWindow = nullptr;
    _Y_Delete(window);
  }
  if (Y3dPanel *panel = _Renderer3DPanel) {
    _Renderer3DPanel = nullptr;
    YLst_ObjectRemoveA((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count,
                       &Y3dp_Panels_CountAllocated, &panel->Header);
    _Y_Delete(&panel->Header);
  }
  return 0;
}
}
