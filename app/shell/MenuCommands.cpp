// The Edit, Window, View and Debug commands of the main menu bar and the
// display controls of the left menu bar: undo and its depth, a new window
// and the main window's picture, the panel switches and full-screen mode,
// the redraw-speed test and the display switches.
#include "yapp/MenuCommands.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "WidgetArgs.h"
#include "ycore/Result.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"
#include "ycore/Undo.h"
#include "yimage/ImageIO.h"
#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/Event.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/ToggleButton.h"
#include "y3d/Change.h"
#include "y3d/Scene.h"
#include "ygl/Display.h"
#include "yrender/Renderer.h"
#include "yapp/Bars.h"
#include "yapp/CurrentFrame.h"
#include "yapp/FileDialogs.h"
#include "yapp/Menus.h"
#include "yapp/Panel.h"
#include "yapp/PendingServices.h"
#include "yapp/Prefs.h"
#include "yapp/RendererControl.h"
#include "yapp/SceneFiles.h"
#include "yapp/SelectionMode.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/Undo.h"
#include "yapp/Window.h"

namespace {

// Menu entries, key bindings and dialog widgets end up in the handlers here, most of which pick
// their action by an integer code and ignore codes they don't know. The switches keep their state
// as bytes in Y3dp_Prefs; windows, panels and menu toggles are brought into line after a byte
// changes. The two dialogs are built on first use and held in file-level pointers. A close request
// only unmaps them, so the next call raises the same widget, while a destroy callback clears the
// pointer so that the next call builds a new one.
constexpr int32_t _WM_CLOSE = 40;
// Each tag is registered as the client data of its dialog's WMCallback and compared again in
// _UnmapOnClose, so both places must use the same constant.
constexpr intptr_t _UNDO_CLIENT = 6, _CONTROLS_CLIENT = 33;
// Compared with the Reason of the save-image callback. It shares its number with _CONTROLS_CLIENT,
// but the two are never tested against the same value.
constexpr int32_t _OK = 33;
constexpr int64_t _FINISH_POLL_US = 1000;

// Null means not built yet, or destroyed. _UndoStepsW sits inside the undo dialog and is cleared
// along with it.
XyWidget *_UndoDialogW = nullptr, *_UndoStepsW = nullptr;
XyWidget *_DisplayControlsDialogW = nullptr;

// The focused window when it is an application window.
Y3dpWindow *_FocusedWindow()
{
  // The active window may be null or of a class without the application's fields, so the class is
  // tested before the cast; callers must expect null.
  auto *window = (Y3dWindow *)Y3dp_Active3DWindow;
  return window && _Y_IsSubClass(window->Header.Class, &Y3dpWindow_class) ? Y3dpWindow_Cast(window)
                                                                           : nullptr;
}

void _SetToggle(XyWidget *toggle, uint8_t flag)
{
  // The menu toggles stay null until Ylv_CreateMenu has made them, and a key or another caller may
  // switch a panel without them.
  if (toggle)
    XyToggleButton_SetState(toggle, flag, 0);
}

// A dialog destroyed with its parent is made again on the next use.
void _Forget(XyWidget *, void *slot, void *)
{
  *(XyWidget **)slot = nullptr;
  // The scale goes down with its dialog, so its pointer must not outlive the dialog's.
  if (slot == &_UndoDialogW)
    _UndoStepsW = nullptr;
}

// The window manager's close request unmaps the dialog; it is kept.
void _UnmapOnClose(XyWidget *dialog, void *clientData, intptr_t expected, void *callData)
{
  // Other window-manager reasons arrive through the same callback and must leave the dialog
  // mapped.
  const auto *data = (const XyWMCallbackData *)callData;
  if ((intptr_t)clientData == expected && data && data->Reason == _WM_CLOSE && dialog)
    XyWidget_Unmap(dialog);
}

void _CB_UndoRedo(XyWidget *, void *clientData, void *callData)
{
  _UnmapOnClose(_UndoDialogW, clientData, _UNDO_CLIENT, callData);
}

void _CB_UndoSteps(XyWidget *, void *, void *callData)
{
  // Runs when the scale's value changes. The order matters: the warning compares with the old
  // depth, then the stack changes, then the preference and the display read the stack.
  const auto *data = (const XyScaleCallbackData *)callData;
  if (!data)
    return;
  const int32_t steps = data->Value.I32;
  // An unchanged depth ends here, so neither the stack nor the preference is touched.
  if (steps == Y3dp_UndoStack.MaxDepth)
    return;
  if (steps < Y3dp_UndoStack.MaxDepth)
    printf("Reducing undo-stack size. Undo steps may be lost!!!!\n");
  YUndoStack_SetMaxDepth(&Y3dp_UndoStack, steps);
  // Read back from the stack instead of copying steps, so the saved preference matches the depth
  // the stack really took.
  Y3dp_Prefs.MaxUndoSteps = Y3dp_UndoStack.MaxDepth;
  // The undo display runs from 0 to the depth, so its range has to follow. Position is read after
  // the change because shrinking the stack may move it.
  if (Y3d_UndoBufferDisplayW)
    XyScale_SetValueAndRange(Y3d_UndoBufferDisplayW, Y3dp_UndoStack.Position, 0,
                             Y3dp_UndoStack.MaxDepth, 0);
}

void _DCB_ShowControls(XyWidget *, void *clientData, void *callData)
{
  _UnmapOnClose(_DisplayControlsDialogW, clientData, _CONTROLS_CLIENT, callData);
}

// The error box of a failed save: the result's text and what the saver
// wrote into the error text.
void _ReportSaveFailure(int result, const char *errorText)
{
  char message[1200];
  // The newline appears only when there is saver text to follow: an empty errorText leaves the
  // result's text alone. Anything past 1199 characters is cut off.
  snprintf(message, sizeof message, "%s%s%s", YResult_ToString(result),
           errorText && *errorText ? "\n" : "", errorText ? errorText : "");
  Ylv_ErrorBox(message);
}

// Shows the headers of the panel's application windows, or hides them.
void _Toggle3DWindowHeaders(Y3dPanel *panel)
{
  // Null stands for the focused window's panel. Without one the function returns before the
  // preference is flipped, so the preference and the headers stay in step.
  if (!panel) {
    Y3dpWindow *focused = _FocusedWindow();
    if (!focused || !focused->Panel)
      return;
    panel = focused->Panel;
  }
  Y3dp_Prefs.WindowHeaders = !Y3dp_Prefs.WindowHeaders;
  for (int64_t i = 0; i < panel->Windows_Count; i++) {
    YObject *window = panel->Windows[i];
    // A panel may also hold windows of other classes, which have no HeaderLayoutW to reach through
    // the cast.
    if (!window || !_Y_IsSubClass(window->Class, &Y3dpWindow_class))
      continue;
    XyWidget *header = Y3dpWindow_Cast((Y3dWindow *)window)->HeaderLayoutW;
    if (!header)
      continue;
    if (Y3dp_Prefs.WindowHeaders)
      XyWidget_Manage(header);
    else
      XyWidget_Unmanage(header);
  }
}

void _ToggleFullScreen()
{
  Y3dp_Prefs.FullScreen = !Y3dp_Prefs.FullScreen;
  Y3dpWindow *focused = _FocusedWindow();
  if (!focused)
    return;
  XyWidget *shell;
  // The first panel lives in the application's top shell, and only its windows move the menu
  // toggle. For any other panel the shell is the parent of the window's outer frame; without a
  // frame no shell changes mode.
  if (Y3dp_Panels_Count > 0 && focused->Panel == Y3dp_Panels[0]) {
    _SetToggle(Ylv_FullScreenMenuBW, Y3dp_Prefs.FullScreen);
    shell = Ylv_TopShellW;
  } else {
    shell = focused->OuterFrameW ? focused->OuterFrameW->Parent : nullptr;
  }
  Y3dWindow_BorderOnOff(&focused->Window);
  if (shell)
    XyShell_FullScreenMode(shell, Y3dp_Prefs.FullScreen);
}

void _RedrawTest()
{
  auto *window = (Y3dWindow *)Y3dp_Main3DWindow;
  if (!window)
    return;
  const int64_t start = Y_GetMicroseconds();
  Y3dp_PrintMessage(8, 0, "Testing performance...");
  XyApp_Sync(Xy_App);
  XyApp_Sync(Xy_App);
  // Fetched once for all frames; Current is looked up again in each pass.
  Y3dRendererSet *set = Y3dpWindow_RendererSet(&window->Header);
  for (int i = 0; i < 100; i++) {
    Y3dWindow_Redraw(window, Y3d_Scene, Y3DCHANGE_CAMERA, 0, 1);
    // Waiting after each redraw makes the test time finished frames and not just redraw requests.
    if (set && set->Current)
      Y3dRenderer_Finish(set->Current, _FINISH_POLL_US, 10000, 0);
  }
  // Microseconds for 100 frames become seconds per frame: 2,000,000 us in total gives 20,000 us
  // each, or 0.02 s.
  const double seconds = (double)(Y_GetMicroseconds() - start) / 100.0 / 1000000.0;
  char report[256];
  Y3dp_FormatRedrawTest(seconds, window->Width, window->Height, report, sizeof report);
  Y3dp_PrintMessage(8, 0, "%s", report);
}

// Makes a toggle that starts from *flag and hands the same pointer to Y3dpMCB_SetToggle, which
// writes the new state through it. The flag must therefore outlive the widget, as the fields of
// Y3dp_Prefs do.
XyWidget *_Toggle(XyWidget *parent, const char *label, uint8_t *flag)
{
  XyWidget *toggle = _NewWidget(label, XyToggleButton_class, parent,
                                {{XyN(ShadowThickness), 0},
                                 {XyN(HighlightThickness), 0},
                                 {XyN(Set), *flag},
                                 {XyN(ResizableY), 0}});
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), Y3dpMCB_SetToggle, flag);
  return toggle;
}

} // namespace

// The codes match the Edit rows of the menu bar's table and their key bindings; the key callbacks
// pass a null widget.
void YlvMCB_Edit(XyWidget *, int code, void *)
{
  if (code == 14)
    Y3dp_Undo();
  else if (code == 15)
    Y3dp_Redo();
  else if (code == 16)
    Ylv_UndoSettings();
}

// Returns 0 on every path, also when the dialog can't be made, so the result tells a caller
// nothing.
int Ylv_UndoSettings(void)
{
  if (_UndoDialogW) {
    if (XyShell_DisplayStatus(_UndoDialogW) != 2)
      XyShell_Raise(_UndoDialogW);
    return 0;
  }
  XyArg pairs[] = {{XyN(AllowShellResize), 1},
                   {XyN(ButtonsStretch), 0},
                   {XyN(WMDecorations), 10},
                   {XyN(Title), _W("Undo/Redo settings")},
                   {XyN(IconName), _W("Undo/Redo")}};
  _UndoDialogW = XyDialog_New(XYDIALOG_PLAIN, "Undo/Redo", Ylv_TopShellW, pairs,
                              sizeof pairs / sizeof *pairs);
  if (!_UndoDialogW)
    return 0;
  XyAddCallback(_UndoDialogW, XyN(WMCallback), _CB_UndoRedo, (void *)_UNDO_CLIENT);
  XyAddCallback(_UndoDialogW, XyN(DestroyCallback), _Forget, &_UndoDialogW);
  // The scale starts at the stack's present depth, with limits of 1 and 100 steps.
  XyArg scale[] = {{XyN(TextFieldDigits), 3},
                   {XyN(Minimum), 1},
                   {XyN(Maximum), 100},
                   {XyN(Value), (uint64_t)(int64_t)Y3dp_UndoStack.MaxDepth},
                   {XyN(Increment), 1}};
  _UndoStepsW = XyScale_New_i32(XyDialog_GetChild(_UndoDialogW, XYDIALOG_WORK_AREA),
                                "Max. undo steps:", scale, sizeof scale / sizeof *scale);
  // Without the scale the dialog is still shown, only empty.
  if (_UndoStepsW) {
    XyAddCallback(_UndoStepsW, XyN(ValueChangedCallback), _CB_UndoSteps, nullptr);
    XyWidget_Manage(_UndoStepsW);
  }
  XyShell_Raise(_UndoDialogW);
  XyShell_CenterToWidget(_UndoDialogW, Ylv_TopShellW);
  return 0;
}

void YlvMCB_Window(XyWidget *, int code, void *)
{
  // Code 0 opens a perspective view with the wireframe renderer. Code 20 opens the save dialog
  // with the main window as client data, which comes back as the window argument of
  // Y3dpCB_SaveImageAs.
  if (code == 0)
    Ylv_WindowNew((YClass *)&Y3dPerspectiveView_class,
                  (YClass *)Y3dRenderer_ClassByName("Wireframe"));
  else if (code == 20)
    Yp_SaveImageAs(nullptr, "Save image", Ylv_TopShellW, nullptr, Y3dpCB_SaveImageAs,
                   Y3dp_Main3DWindow);
}

void Y3dpCB_SaveImageAs(XyWidget *, void *window, void *callData)
{
  auto *data = (YpSaveImageCallbackData *)callData;
  if (!data)
    return;
  // Takes the name over from the callback data: the field is cleared so that the sender no longer
  // holds it, and the free at the end covers every path from here, cancelled dialogs included.
  char *fileName = data->FileName;
  data->FileName = nullptr;
  Y3dRendererSet *set = window ? Y3dpWindow_RendererSet((YObject *)window) : nullptr;
  if (data->Reason == _OK && fileName && window) {
    YpImage *image = Y3dWindow_GetImage((Y3dWindow *)window, set ? set->Current : nullptr, nullptr);
    if (image) {
      char errorText[1024] = "";
      const int result =
          YpImage_SaveToFile(image, nullptr, fileName, errorText, sizeof errorText, data->Format);
      if (result == 0) {
        // The image gets its own copy, because fileName is freed below.
        free(image->FileName);
        image->FileName = strdup(fileName);
      } else {
        _ReportSaveFailure(result, errorText);
      }
      // The picture belongs to this function and is deleted whether or not the save worked.
      _Y_Delete(&image->Header);
    }
  }
  free(fileName);
}

void YlvMCB_TogglePanel(XyWidget *widget, int code, void *)
{
  Y3dPanel *panel = Ylv_3DPanel;
  // Headers are handled apart because they belong to the focused window's panel, not to
  // Ylv_3DPanel. A null widget means the call came from a key, so no menu toggle has changed by
  // itself and it is set here.
  if (code == 6) {
    _Toggle3DWindowHeaders(nullptr);
    if (!widget)
      _SetToggle(Ylv_3DWindowHeadersMenuBW, Y3dp_Prefs.WindowHeaders);
    return;
  }
  // Codes 7 to 11: the preference each switches, its menu toggle and the
  // call that shows or hides the part.
  struct _Switch {
    uint8_t *Flag;
    XyWidget *Toggle;
    void (*OnOff)(Y3dPanel *, uint8_t);
  };
  // Built on each call so that it picks up the current toggle handles. The rows must stay in code
  // order: code 9 gives index 2, the tool bar.
  const _Switch switches[] = {
      {&Y3dp_Prefs.LeftMenuBar, Ylv_MenuBarMenuBW, Y3dp_MenuBarOnOff},
      {&Y3dp_Prefs.TransformPanel, Ylv_TransformPanelMenuBW, Y3dPanel_TransformPanelOnOff},
      {&Y3dp_Prefs.ToolBar, Ylv_ToolBarMenuBW, Y3dp_ToolBarOnOff},
      {&Y3dp_Prefs.StatusPanel, Ylv_StatusPanelMenuBW, Y3dp_StatusPanelOnOff},
      {&Y3dp_Prefs.TimePanel, Ylv_TimePanelMenuBW,
       [](Y3dPanel *p, uint8_t on) { Y3dp_TimePanelOnOff(p, on, on); }}};
  if (code < 7 || code > 11)
    return;
  const _Switch &s = switches[code - 7];
  // The flag is stored before OnOff runs and read again afterwards for the menu toggle, so the
  // menu shows whatever value the preference holds in the end.
  const uint8_t on = !*s.Flag;
  *s.Flag = on;
  s.OnOff(panel, on);
  _SetToggle(s.Toggle, *s.Flag);
}

void YlvMCB_ToggleFullScreen(XyWidget *, int, void *) { _ToggleFullScreen(); }

void Y3dpMCB_SelectionMode(XyWidget *, int code, void *)
{
  if (code == 0)
    Y3dp_SetSelectionMode(!Y3dp_SelectionMode);
}

void Y3dpMCB_Debug(XyWidget *, int code, void *)
{
  if (code == 17)
    _RedrawTest();
}

void Y3dp_FormatRedrawTest(double secondsPerFrame, int64_t width, int64_t height, char *text,
                           size_t size)
{
  if (!text || size == 0)
    return;
  // A time of zero or less gives a rate of 0 instead of a division by zero.
  const double perSecond = secondsPerFrame > 0 ? 1.0 / secondsPerFrame : 0;
  // At 0.02 s per frame and 1000x500 pixels this is 50 frames, or 25,000,000 pixels, per second.
  const double rate = (double)width * (double)height * perSecond;
  char rateText[64] = "";
  YStr_DoubleTokMGString(0, rateText, rate);
  printf("%s() %s:%d  %lf [%s]\n", __func__, __FILE__, __LINE__, rate, rateText);
  // Only times above one second are given in seconds: 0.02 reads as 20.000 ms, and exactly 1.0 as
  // 1000.000 ms.
  if (secondsPerFrame > 1.0)
    snprintf(text, size,
             "Testing performance... %.3f s per frame (%3.3f frames per second) (%dx%d => "
             "%spixels/s)",
             secondsPerFrame, perSecond, (int)width, (int)height, rateText);
  else
    snprintf(text, size,
             "Testing performance... %.3f ms per frame (%3.3f frames per second) (at %dx%d that "
             "is %spixels/s)",
             secondsPerFrame * 1000.0, perSecond, (int)width, (int)height, rateText);
}

int Y3dpMCB_Display_Controls(XyWidget *, void *, void *)
{
  // Raising the existing dialog keeps a second set of toggles for the same flags from being made.
  if (_DisplayControlsDialogW) {
    XyShell_Raise(_DisplayControlsDialogW);
    return 0;
  }
  XyArg pairs[] = {{XyN(AllowShellResize), 1},
                   {XyN(CreateButtons), 0},
                   {XyN(MinSizeX), 180},
                   {XyN(MinSizeY), 160},
                   {XyN(WMDecorations), 42},
                   {XyN(Title), _W("Display controls")},
                   {XyN(IconName), _W("Controls")},
                   {XyN(CustomItemType), 1}};

  _DisplayControlsDialogW = XyDialog_New(XYDIALOG_PLAIN, "Show controls", Ylv_TopShellW, pairs,
                                         sizeof pairs / sizeof *pairs);
  if (!_DisplayControlsDialogW)
    return 0;
  XyAddCallback(_DisplayControlsDialogW, XyN(WMCallback), _DCB_ShowControls,
                (void *)_CONTROLS_CLIENT);
  XyAddCallback(_DisplayControlsDialogW, XyN(DestroyCallback), _Forget, &_DisplayControlsDialogW);
  XyWidget *work = XyDialog_GetChild(_DisplayControlsDialogW, XYDIALOG_WORK_AREA);
  // Each toggle below is bound to its preference byte, so a click stores the state and redraws the
  // windows with no further code here.
  if (work) {
    XyArg layout[] = {{XyN(MarginSizeX), 5},
                      {XyN(MarginSizeY), 5},
                      {XyN(SpacingY), 1},
                      {XyN(ResizableY), 0},
                      {XyN(Orientation), 2}};
    Xy_SetValues(work, layout, sizeof layout / sizeof *layout);
    _Toggle(work, "Polygon normals", &Y3dp_Prefs.ShowPolygonNormals);
    _Toggle(work, "Polygon centers", &Y3dp_Prefs.ShowPolygonCenters);
    _Toggle(work, "Selected points", &Y3dp_Prefs.ShowTags);
    _Toggle(work, "Selected Polygons", &Y3dp_Prefs.ShowSelectedPolygons);
    _Toggle(work, "Texture projectors", &Y3dp_Prefs.ShowTextureProjectors);
    _Toggle(work, "Lights in solid mode", &Y3dp_Prefs.ShowLampsInSolidMode);
  }
  XyShell_Raise(_DisplayControlsDialogW);
  XyShell_CenterToWidget(_DisplayControlsDialogW, Y3dp_TopShellW);
  return 0;
}

void Y3dpMCB_SetToggle(XyWidget *, void *flag, void *callData)
{
  // The flag is stored before the redraw so that the windows are drawn with the new value. A null
  // flag still causes the redraw.
  if (flag)
    *(uint8_t *)flag = _StateOf(callData);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, Y3DCHANGE_SELECTION);
}
