// The schematics view's header toggle "Vertical" and its page in the window
// settings dialog (link style, what is shown, auto-frame), with their
// callbacks. The page is built once and shared by every window.
#include "SchematicsInternal.h"

#include <X11/X.h>

#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/Event.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Resources.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "y3d/Scene.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "yapp/WindowSettings.h"
#include "../windows/WindowHeaderInternal.h"
#include "../shell/WidgetArgs.h"

namespace y3d_schematics {

namespace {

// Declared ahead because _Build, further up than the definitions, registers these callbacks.
void _CB_SchemLayoutOrientation(XyWidget *toggle, void *window, void *callData);
void _CB_SchemLink(XyWidget *toggle, void *style, void *callData);
void _DCB(XyWidget *toggle, void *window, void *callData);
void _DCB_AutoFrame(XyWidget *toggle, void *clientData, void *callData);

// The page: 0 its top matrix, 1 the link-style row, 2 to 4 the link-style
// toggles (straight lines, curves, perpendicular segments), 5 "Show
// Objects", 6 "Show PolyGroups", 7 "Auto-frame".
XyWidget *_DialogBox[8];

// The page's toggles and their link styles, in the row's order.
constexpr int _LinkStyles[3] = {1, 3, 2};

// The schematics view of an application window, or null.
Y3dSchematicsView *_ViewOf(Y3dWindow *window)
{
  // The result is null both when the cast yields null and when the window has no schematics view,
  // so callers need only one test.
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  return w && w->SchematicsView ? (Y3dSchematicsView *)w->SchematicsView : nullptr;
}

// Brings one header's toggle in line with the shared orientation preference, where 2 means
// vertical.
void _SetVertical(Y3dSchematicsView *view)
{
  // A view whose header has not been built yet has no toggle to update; _WindowHeaderGUI reads the
  // preference when it makes one.
  if (view && view->OrientationToggleW)
    XyToggleButton_SetState(view->OrientationToggleW, Y3dp_Prefs.Schematics_Orientation == 2, 0);
}

// The layout settings changed: lay the scene out again, framing the
// auto-framing windows, and redraw every window.
void _Relayout(void)
{
  // The layout runs before the redraw is requested, so that the windows draw the new positions.
  Y3dScene_LayoutOnSchematics(Y3d_Scene, 1);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 0x2000000);
}

// Refreshes the existing page for the window now shown in it. The link style and the two show
// settings come from the preferences, but auto-frame belongs to the view, so it can differ from
// window to window. The view must not be null.
void _SetToggles(const Y3dSchematicsView *view)
{
  // Toggle i sits in slot 2 + i and stands for _LinkStyles[i]: with style 3 stored, i = 1 matches,
  // so slot 3 (curves) is set and slots 2 and 4 are cleared.
  for (int i = 0; i < 3; i++)
    XyToggleButton_SetState(_DialogBox[2 + i], Y3dp_Prefs.Schematics_LinkStyle == _LinkStyles[i], 0);
  XyToggleButton_SetState(_DialogBox[5], Y3dp_Prefs.Schematics_ShowObjects, 0);
  XyToggleButton_SetState(_DialogBox[6], Y3dp_Prefs.Schematics_ShowPolyGroups, 0);
  XyToggleButton_SetState(_DialogBox[7], view->AutoFrame, 0);
}

// These hold the addresses of the colour variables, not the colour values.
const uint64_t _Background = _W(&Xy_BackgroundRGBAiColor),
               _Foreground = _W(&Xy_ForegroundRGBAiColor);

// Makes a text toggle in the page's colours with its initial state already set. Returns null, with
// no callback added, when the widget cannot be made.
XyWidget *_Toggle(const char *label, XyWidget *parent, uint8_t set, XyCallbackProc callback,
                  void *clientData)
{
  XyWidget *toggle = _NewWidget(label, XyToggleButton_class, parent,
                                {{XyN(BackgroundColorPtr), _Background},
                                 {XyN(ForegroundColorPtr), _Foreground},
                                 {XyN(FontList), _W(Xy_LabelFontList)},
                                 {XyN(SelectColorPtr), _W(&Xy_HighlightRGBAiColor)},
                                 {XyN(Set), set},
                                 {XyN(ResizableX), 0}});
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, clientData);
  return toggle;
}

// The dialog went (its application ended): the next request builds the page
// again.
void _Forget(XyWidget *, void *, void *)
{
  // The loop variable is a reference to the array element, so the slots themselves are cleared.
  // Slot 0 doubles as the "page exists" flag in _DialogBoxGUI; a stale pointer there would be
  // handed out again.
  for (XyWidget *&w : _DialogBox)
    w = nullptr;
}

// Fills the _DialogBox slots under the given parent. The view supplies only the initial auto-frame
// state, and the callbacks take no window from here: _DCB ignores its client data, and
// _DCB_AutoFrame looks up the active window.
void _Build(XyWidget *parent, const Y3dSchematicsView *view, Y3dWindow *window)
{
  XyWidget *top = _DialogBox[0] = _NewWidget("", XyMatrixWidget_class, parent,
                                             {{XyN(Orientation), 2},
                                              {XyN(BackgroundColorPtr), _Background},
                                              {XyN(ResizableY), 0}});
  if (!top)
    return;
  // Hooked to the top matrix because slot 0 holds it and the rest of the page lives below it.
  XyAddCallback(top, XyN(DestroyCallback), _Forget, nullptr);
  XyWidget *row = _DialogBox[1] =
      _NewWidget("", XyMatrixWidget_class, top,
                 {{XyN(SpacingLeft), 8}, {XyN(SpacingRight), 8}, {XyN(RadioBehavior), 1},
                  {XyN(Orientation), 1}, {XyN(SpacingX), 7}, {XyN(MarginSizeX), 0},
                  {XyN(MarginSizeY), 0}, {XyN(BackgroundColorPtr), _Background},
                  {XyN(ResizableY), 0}});
  _NewWidget("Link style:", XyLabelWidget_class, row,
             {{XyN(BackgroundColorPtr), _Background}, {XyN(ForegroundColorPtr), _Foreground},
              {XyN(FontList), _W(Xy_LabelFontList)}, {XyN(ResizableX), 0},
              {XyN(LabelAlignmentX), 0}, {XyN(MarginSizeX), 3}, {XyN(MarginSizeY), 0}});
  // The images, the tips and _LinkStyles are parallel arrays indexed by the same i, so a
  // reordering must change them together. Here i = 1 gives the curve images, the tip "Curves" and
  // style 3.
  YpImage *const images[3][3] = {
      {_Image_SchemLinkShortest, _Image_SchemLinkShortest_Active, _Image_SchemLinkShortest_Armed},
      {_Image_SchemLinkCurved, _Image_SchemLinkCurved_Active, _Image_SchemLinkCurved_Armed},
      {_Image_SchemLinkPerpendicular, _Image_SchemLinkPerpendicular_Active,
       _Image_SchemLinkPerpendicular_Armed}};
  const char *tips[3] = {"Straight lines", "Curves", "Perpendicular segments"};
  for (int i = 0; i < 3; i++) {
    XyWidget *toggle = _DialogBox[2 + i] =
        _NewWidget("", XyToggleButton_class, row,
                   _Window_PictureToggleArgs({XyN(FontList), _W(Xy_LabelFontList)},
                                             Y3dp_Prefs.Schematics_LinkStyle == _LinkStyles[i],
                                             images[i][0], images[i][1], images[i][2],
                                             {{XyN(TipString8), _W(tips[i])}}));
    // The style number itself travels in the client data pointer; _CB_SchemLink casts it back and
    // never dereferences it.
    if (toggle)
      XyAddCallback(toggle, XyN(ValueChangedCallback), _CB_SchemLink,
                    (void *)(intptr_t)_LinkStyles[i]);
  }
  XyWidget *shows =
      _NewWidget("", XyMatrixWidget_class, top,
                 {{XyN(SpacingLeft), 8}, {XyN(SpacingRight), 8}, {XyN(Orientation), 1},
                  {XyN(SpacingX), 12}, {XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 0},
                  {XyN(BackgroundColorPtr), _Background}, {XyN(ResizableY), 0}});
  // This toggle and the next share _DCB, which tells them apart by comparing the widget with slots
  // 5 and 6.
  _DialogBox[5] = _Toggle("Show Objects", shows, Y3dp_Prefs.Schematics_ShowObjects, _DCB, window);
  _DialogBox[6] =
      _Toggle("Show PolyGroups", shows, Y3dp_Prefs.Schematics_ShowPolyGroups, _DCB, window);
  _DialogBox[7] = _Y3dWindowSettings_AutoFrameToggle(
      top,
      "Automatically do a 'frame all' on this Schematics view, when something is added or "
      "removed.\nManually moving the Camera (zooming / scrolling) will turn this off on this "
      "3DWindow.",
      view->AutoFrame, 8, _DCB_AutoFrame);
}

// The orientation is one preference for the whole application, so a click in one header has to
// update the toggles of the other schematics windows too.
void _CB_SchemLayoutOrientation(XyWidget *, void *, void *callData)
{
  Y3dp_Prefs.Schematics_Orientation = _StateOf(callData) ? 2 : 1;
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++) {
    const Y3dPanel *panel = Y3dp_Panels[p];
    // A null panel ends the inner loop at once, and _SetVertical ignores the null that _ViewOf
    // gives for windows without a schematics view.
    for (int64_t i = 0; panel && i < panel->Windows_Count; i++)
      _SetVertical(_ViewOf((Y3dWindow *)panel->Windows[i]));
  }
  _Relayout();
}

void _CB_SchemLink(XyWidget *, void *style, void *)
{
  // Choosing the style already in use changes nothing, so no redraw is requested.
  if ((intptr_t)style == Y3dp_Prefs.Schematics_LinkStyle)
    return;
  Y3dp_Prefs.Schematics_LinkStyle = (uint8_t)(intptr_t)style;
  // Only a redraw is requested here; unlike the orientation and show settings, the link style does
  // not trigger a new layout.
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 0x2000000);
}

// Keeps the rule that poly groups are shown only together with objects, changing the other
// preference and its toggle when a click would break it.
void _DCB(XyWidget *toggle, void *, void *callData)
{
  const uint8_t on = _StateOf(callData);
  Y3dpPrefs &p = Y3dp_Prefs;
  if (toggle == _DialogBox[5]) {
    p.Schematics_ShowObjects = on;
    // With both on, switching objects off also switches poly groups off.
    if (!on && p.Schematics_ShowPolyGroups) {
      p.Schematics_ShowPolyGroups = 0;
      XyToggleButton_SetState(_DialogBox[6], 0, 0);
    }
  } else if (toggle == _DialogBox[6]) {
    p.Schematics_ShowPolyGroups = on;
    // With both off, switching poly groups on also switches objects on. Switching them off leaves
    // objects as they are.
    if (on && !p.Schematics_ShowObjects) {
      p.Schematics_ShowObjects = 1;
      XyToggleButton_SetState(_DialogBox[5], 1, 0);
    }
  }
  _Relayout();
}

void _DCB_AutoFrame(XyWidget *, void *, void *callData)
{
  // The page is shared, so the window is looked up at the time of the click, not taken from the
  // one the page was built for.
  Y3dSchematicsView *view = _ViewOf((Y3dWindow *)Y3dp_Active3DWindow);
  if (!view)
    return;
  view->AutoFrame = _StateOf(callData);
  // Switching auto-frame on frames at once through a new layout; switching it off leaves the
  // current view alone.
  if (view->AutoFrame)
    Y3dScene_LayoutOnSchematics(Y3d_Scene, 1);
}

} // namespace

// Can be called repeatedly for a window: the first call makes the toggle and later ones only
// refresh its state.
void _WindowHeaderGUI(Y3dWindow *window)
{
  Y3dSchematicsView *view = _ViewOf(window);
  // w is used only after the view test below, and a non-null view implies that this cast
  // succeeded.
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!view)
    return;
  if (view->OrientationToggleW) {
    _SetVertical(view);
    return;
  }
  XyWidget *toggle = view->OrientationToggleW =
      _NewWidget("Vertical", XyToggleButton_class, w->HeaderLayoutW,
                 {{XyN(HighlightThickness), 0},
                  {XyN(MarginSizeY), 0},
                  {XyN(SpacingRight), 4},
                  {XyN(Set), Y3dp_Prefs.Schematics_Orientation == 2},
                  {XyN(ResizableX), 0}});
  if (!toggle)
    return;
  XyAddCallback(toggle, XyN(ValueChangedCallback), _CB_SchemLayoutOrientation, window);
  XyEventHandler_Add(toggle, EnterWindowMask | LeaveWindowMask, 0, _Y3dEH_HeaderWidgets, w);
}

// Returns the shared page, set to this window's values, building it on the first request. Returns
// null for a window without a schematics view, or when the page has to be built and there is no
// settings dialog to hold it.
XyWidget *_DialogBoxGUI(Y3dWindow *window)
{
  const Y3dSchematicsView *view = _ViewOf(window);
  if (!view)
    return nullptr;
  if (_DialogBox[0]) {
    _SetToggles(view);
    return _DialogBox[0];
  }
  const Y3dpWindowSettingsDialog *dialog = Y3dWindow_BeingEdited(window);
  if (!dialog || !dialog->DialogW)
    return nullptr;
  _Build(XyDialog_GetChild(dialog->DialogW, XYDIALOG_WORK_AREA), view, window);
  // Still null if the top matrix could not be made, in which case the next request tries the build
  // again.
  return _DialogBox[0];
}

} // namespace y3d_schematics
