// The window-settings dialog: built on the first opening and afterwards
// only re-targeted to the window whose settings button was pressed and
// refreshed from it. It edits the window's grid, point-snap, edge-snap and
// overlay settings in place, redraws the windows a change shows in, and
// hosts the renderer-settings panel that the rendering front end builds.
#include "yapp/WindowSettings.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "ycore/Log.h"
#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/Separator.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Scene.h"
#include "ygl/Display.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"

#include "../shell/WidgetArgs.h"

// Settings flow both ways through one static record: _Refresh copies a window's values into the
// widgets, and the _DCB_ callbacks write edits back into the window that the record holds a
// counted reference to. Opening takes that reference, builds the widgets if there are none, and
// refreshes them; closing only unmaps the shell and drops the reference. A grid edit may also be
// copied to the other windows when the settings panel of the edited window's renderer set asks for
// it. The four hooks below may stay null, and each is tested before it is called. The build steps
// run in a fixed order, because the later ones use widgets made by the earlier ones.
Y3dpRendererSettingsPanelCreateProc Y3dpRendererSettingsPanel_CreateFunc = nullptr;
Y3dpRendererSettingsPanelUpdateProc Y3dpRendererSettingsPanel_UpdateFunc = nullptr;
Y3dpRendererSettingsPanelProc Y3dpRendererSettingsPanel_CloseFunc = nullptr;
Y3dpRendererSettingsPanelProc Y3dpRendererSettingsPanel_FreeFunc = nullptr;
// Stands for the windows whose renderer set is Y3dp_RendererSet; Y3dpRendererSet_GetSettingsPanel
// returns it for them and this dialog's own panel for the others.
Y3dpRendererSettingsPanel *Y3dp_RendererSettingsPanel = nullptr;

namespace {

const char _Source[] = "3DWindowSettings";
// Client data of the window manager callback; _DCB_WindowSettingsClose closes the dialog only when
// it gets this value back.
constexpr intptr_t _WM_CLIENT = 10;
constexpr int32_t _PANEL_FLAGS = 256;
constexpr uint32_t _GRID_CHANGE = 8;
constexpr uint32_t _RESUME = 25;
// Redraw masks by view mode of a grid edit that reaches every window.
constexpr uint32_t _RENDERERS_ALL = 0x7007fff;
// Redraw modes of an edit that reaches every window. A count edit redraws the perspective mode
// alone, since _ShowForView shows the count fields for no other kind of view.
constexpr uint32_t _MODES_3D_DISPLAY = 319, _MODES_COUNT = Y3DVIEWMODE_PERSPECTIVE;

// The one record of the dialog. Its address is the client data of the field and toggle callbacks,
// so it must stay at a fixed place; while Window is set, the record owns one reference to that
// window.
Y3dpWindowSettingsDialog _3DWindowSettingsPanel;
XyDrawer _SnapDrawer, _RendererSettingsDrawer;
// Made by the create hook inside this dialog and given back through the free hook. It stays null
// without a create hook or when that hook returns nothing, so users test it first.
Y3dpRendererSettingsPanel *_RendererSettingsPanel = nullptr;
// "Apply to all" and "Center to 3DWindow", made unless the dialog is first
// opened for a window of the main renderer set.
XyWidget *_ApplyToAllW = nullptr, *_CenterW = nullptr;

// What the current view of a window decides about the dialog's widgets.
enum _ViewKind { _PERSPECTIVE, _ORTHOGRAPHIC, _TWO_AXIS, _SCHEMATICS, _OTHER };

// Compares class addresses, so a class derived from one of these views would not match. ShadeGraph
// is the exception and is recognised by its class name. A window without a current view has a null
// class and ends as _OTHER.
_ViewKind _KindOf(Y3dWindow *window)
{
  const YClass *cls = window->CurrentView ? window->CurrentView->Header.Class : nullptr;
  if (cls == (YClass *)&Y3dPerspectiveView_class)
    return _PERSPECTIVE;
  if (cls == (YClass *)&Y3dTopView_class || cls == (YClass *)&Y3dFrontView_class ||
      cls == (YClass *)&Y3dRightView_class)
    return _ORTHOGRAPHIC;
  if (cls == (YClass *)&Y3dAnimationView_class || cls == (YClass *)&Y3dTextureView_class ||
      (cls && cls->Name && strcmp(cls->Name, "ShadeGraph") == 0))
    return _TWO_AXIS;
  if (cls == (YClass *)&Y3dSchematicsView_class)
    return _SCHEMATICS;
  return _OTHER;
}


// ----- building blocks -----

XyWidget *_Matrix(XyWidget *parent, const char *name, std::vector<XyArg> args)
{
  // args is the function's own copy, so appending here leaves the caller's list as it was.
  args.push_back({XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)});
  return XyWidget_ManagedNew(name, XyMatrixWidget_class, parent, args.data(),
                             (uint32_t)args.size());
}

XyWidget *_Label(XyWidget *parent, const char *text, std::vector<XyArg> args = {})
{
  args.push_back({XyN(FontList), _W(Xy_LabelFontList)});
  return XyWidget_ManagedNew(text, XyLabelWidget_class, parent, args.data(),
                             (uint32_t)args.size());
}

XyWidget *_Toggle(XyWidget *parent, const char *label, uint8_t set, const char *tip,
                  XyCallbackProc callback, void *clientData)
{
  std::vector<XyArg> args = {{XyN(Set), set}, {XyN(FontList), _W(Xy_LabelFontList)}};
  if (tip)
    args.push_back({XyN(TipString8), _W(tip)});
  XyWidget *toggle =
      XyWidget_ManagedNew(label, XyToggleButton_class, parent, args.data(), (uint32_t)args.size());
  // A toggle may be made without a callback. _BuildApplyToAll does so because the panel its two
  // toggles must report to does not exist yet; _BuildRendererPanel adds the callbacks later.
  if (toggle && callback)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, clientData);
  return toggle;
}

// A typed-in number, untitled unless the args give it a label: a float
// field with decimals, else an integer one aligned to align; typing calls
// the activate callback.
XyWidget *_Field(XyWidget *parent, const char *name, int32_t decimals, int32_t digits,
                 int32_t align, XyCallbackProc callback, std::vector<XyArg> args = {})
{
  // Goes in front, so that a CreateLabel in the caller's args comes after it and can turn the
  // label on, as the Radius field does.
  args.insert(args.begin(), {XyN(CreateLabel), 0});
  args.insert(args.end(), {{XyN(TextFieldDigits), (uint64_t)digits},
                           {XyN(FontList), _W(Xy_LabelFontList)}});
  if (decimals)
    args.push_back({XyN(DecimalPoints), (uint64_t)decimals});
  XyWidget *scale;
  // decimals picks the type of the value as well as its look: 5 gives a float scale whose callback
  // is read through Value.F32, 0 an integer one read through Value.I32. _Store and
  // _DCB_WindowSettings must read the member that fits.
  if (decimals) {
    scale = XyScale_ManagedNew_f32(parent, name, args.data(), (uint32_t)args.size());
  } else {
    args.insert(args.end(), {{XyN(ValueType), YRESTYPE_INT32}, {XyN(AlignTo), (uint64_t)align}});
    scale = XyWidget_ManagedNew(name, XyScaleWidget_class, parent, args.data(),
                                (uint32_t)args.size());
  }
  if (scale)
    XyAddCallback(scale, XyN(ActivateCallback), callback, &_3DWindowSettingsPanel);
  return scale;
}

// All fields of the grid report to _DCB_Grid, which finds the row and axis from the widget
// pointer, so a new field must also be entered in the arrays that _RowOf searches.
XyWidget *_GridField(XyWidget *parent, const char *name, int32_t decimals)
{
  return _Field(parent, name, decimals, 9, 2, _DCB_Grid, {{XyN(CreateScale), 0}});
}

// ----- building the dialog -----

void _BuildApplyToAll(XyWidget *work, Y3dpWindow *window)
{
  // A window of the main renderer set gets no toggles here and both pointers stay null. A window
  // with no renderer set or no current renderer does get them.
  Y3dRenderer *current = window->RendererSet ? window->RendererSet->Current : nullptr;
  if (current && current->RendererSet == Y3dp_RendererSet)
    return;
  XyWidget *row = _Matrix(work, "TopHMatrixW",
                          {{XyN(Orientation), 1},
                           {XyN(SpacingX), 8},
                           {XyN(SpacingLeft), 8},
                           {XyN(SpacingRight), 10},
                           {XyN(SpacingTop), 2},
                           {XyN(SpacingBottom), 4}});
  _ApplyToAllW = _Toggle(row, "Apply to all", 0,
                         "Apply changes made here to all 3D windows (grid settings and "
                         "anti-aliasing).",
                         nullptr, nullptr);
  _CenterW = _Toggle(row, "Center to 3DWindow", 0,
                     "When this dialog box is activated, center it to the 3DWindow it applies "
                     "to.",
                     nullptr, nullptr);
}

void _BuildGrid(Y3dpWindowSettingsDialog &d, XyWidget *work)
{
  d.GridLabelW = _Label(work, "Grid", {{XyN(SpacingLeft), (uint64_t)XyDrawer_LeftIndent},
                                       {XyN(LabelAlignmentX), 0}});
  // The matrix is filled by creation order: a label and then X, Y and Z, four cells to a row.
  // Making a widget out of turn would shift everything behind it into the wrong column.
  d.GridMatrixW = _Matrix(work, "3DWindowSettingsGridMatrixW",
                          {{XyN(Columns), 4}, {XyN(SpacingLeft), 5}, {XyN(SpacingRight), 6}});
  XyWidget *grid = d.GridMatrixW;
  static const char *const axes[3] = {"X", "Y", "Z"};
  d.SnapOnLabelW = _Label(grid, "Snap on", {{XyN(LabelAlignmentX), 1}});
  for (int i = 0; i < 3; i++)
    d.SnapOnW[i] = _Toggle(grid, axes[i], 0, nullptr, _DCB_Grid, &d);
  d.SnapToLabelW = _Label(grid, "Snap to", {{XyN(LabelAlignmentX), 1}});
  for (int i = 0; i < 3; i++)
    d.SnapToW[i] = _GridField(grid, axes[i], 5);
  d.DisplayLabelW = _Label(grid, "Display", {{XyN(LabelAlignmentX), 1}});
  for (int i = 0; i < 3; i++)
    d.DisplayW[i] = _GridField(grid, axes[i], 5);
  d.CountLabelW = _Label(grid, "Count", {{XyN(LabelAlignmentX), 1}});
  for (int i = 0; i < 3; i++)
    d.CountW[i] = _GridField(grid, axes[i], 0);
  // Gives the fields their ranges and a first value. _Refresh puts the window's own numbers in
  // before the dialog is raised, provided the window has grid settings.
  for (int i = 0; i < 3; i++) {
    XyScale_SetValueAndRange_f32(d.SnapToW[i], 1.0f, 0.0f, 1000.0f, 0);
    XyScale_SetValueAndRange_f32(d.DisplayW[i], 1.0f, 0.0f, 1000.0f, 0);
    XyScale_SetValueAndRange(d.CountW[i], 10, 10, 1000, 0);
  }
}

void _BuildAdvancedSnap(Y3dpWindowSettingsDialog &d, XyWidget *work)
{
  XyWidget *top = XyDrawer_NewVa(work, &_SnapDrawer, "Advanced snap", 0, XYDRAWER_TOP_MATRIX,
                                 (const char *)nullptr);
  d.AdvancedSnapDrawerW = top;
  // Closed at first: its content is made unmanaged.
  XyArg contentArgs[] = {{XyN(Orientation), 2},
                         {XyN(SpacingLeft), (uint64_t)(XyDrawer_LeftIndent + 2)},
                         {XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)}};
  XyWidget *content = XyWidget_New("AdvancedSnapMatrixW", XyMatrixWidget_class, top, contentArgs,
                                   3);
  // The drawer is told which widget is its content, since the content is made separately from the
  // drawer.
  _SnapDrawer.WorkWidget = content;
  XyWidget *point =
      _Matrix(content, "PointSnapMatrixW", {{XyN(Orientation), 1}, {XyN(SpacingX), 8}});
  _Label(point, "Snap to point");
  d.ToUnselectedW = _Toggle(point, "To unselected", 0, nullptr, _DCB_WindowSettings, &d);
  d.ToSelectedW = _Toggle(point, "To selected", 0, nullptr, _DCB_WindowSettings, &d);
  d.RadiusW = _Field(point, "Radius", 4, 6, 1, _DCB_WindowSettings,
                     {{XyN(CreateLabel), 1},
                      {XyN(ScaleType), XYSCALE_THERMOMETER},
                      {XyN(ScaleLengthInPixels), 50}});
  // The lower limit stays above zero, so a radius within the range never becomes 0. The value here
  // is a start; _Refresh replaces it with the window's radius.
  if (d.RadiusW) {
    XyScale_SetValueAndRanges_f32(d.RadiusW, 0.5f, 0.0001f, 1000.0f, 0.0001f, 100.0f, 0);
    XyScale_SetIncrement_f32(d.RadiusW, 0.01f);
  }
  XyWidget *edge =
      _Matrix(content, "EdgeSnapMatrixW", {{XyN(Orientation), 1}, {XyN(SpacingX), 8}});
  d.UseEdgeStepsW = _Toggle(edge, "Use Edge steps", 0, nullptr, _DCB_WindowSettings, &d);
  d.EdgeStepsW = _Field(edge, "Edge steps", 0, 4, 1, _DCB_WindowSettings);
  if (d.EdgeStepsW)
    XyScale_SetValueAndRanges(d.EdgeStepsW, 4, 2, 1000, 2, 100, 0);
}

void _BuildOverlays(Y3dpWindowSettingsDialog &d, XyWidget *work, Y3dpWindow *window)
{
  XyArg separator[] = {{XyN(ShadowType), 255}};
  d.SeparatorW = XyWidget_ManagedNew("Separator", XySeparatorWidget_class, work, separator, 1);
  d.OverlayMatrixW = _Matrix(work, "OverlaySettingsMatrix", {{XyN(Orientation), 1}});
  // The settings are read as plain bytes, so the structure must begin with one-byte fields in the
  // order X-Y, X-Z, Y-Z, grid, axes. The numbers given to toggle below are those offsets, and
  // _DCB_WindowSettings writes by the same ones. Without settings the toggles start off.
  const Y3dOverlaySettings *overlay = Y3dWindow_OverlaySettings(&window->Window);
  const uint8_t *bytes = overlay ? (const uint8_t *)overlay : nullptr;
  auto toggle = [&](const char *label, int byte) {
    return _Toggle(d.OverlayMatrixW, label, bytes ? bytes[byte] : 0, nullptr,
                   _DCB_WindowSettings, &d);
  };
  // The plane and axes toggles are made only when no create hook is installed. Otherwise their
  // members stay null, and code that looks widgets up in the record has to allow for that.
  const bool ownOverlays = !Y3dpRendererSettingsPanel_CreateFunc;
  if (ownOverlays) {
    d.GridXYW = toggle("X-Y grid", 0);
    d.GridXZW = toggle("X-Z grid", 1);
    d.GridYZW = toggle("Y-Z grid", 2);
  }
  d.GridW = toggle("Grid", 3);
  if (ownOverlays)
    d.AxesW = toggle("Axes", 4);
}

// The traversal ring and the up and down links between the rows of an
// axis: with counts the nine grid fields, the radius and the edge steps,
// else snap-to and display of X and Y.
void _SetTraversal(Y3dpWindowSettingsDialog &d, bool full)
{
  // Joins two fields both ways: down from the first reaches the second, and up from the second
  // returns to the first.
  auto link = [](XyWidget *from, XyWidget *down) {
    Xy_SetValuesVa(from, XyN(TraverseDown), _W(down), nullptr);
    Xy_SetValuesVa(down, XyN(TraverseUp), _W(from), nullptr);
  };
  // The ring lists widgets of both _BuildGrid and _BuildAdvancedSnap, so both must have run before
  // this.
  if (full) {
    XyWidget *ring[11] = {d.SnapToW[0],  d.SnapToW[1],  d.SnapToW[2], d.DisplayW[0],
                          d.DisplayW[1], d.DisplayW[2], d.CountW[0],  d.CountW[1],
                          d.CountW[2],   d.RadiusW,     d.EdgeStepsW};
    XyTraversal_SetRing(ring, 11);
    for (int i = 0; i < 3; i++) {
      link(d.SnapToW[i], d.DisplayW[i]);
      link(d.DisplayW[i], d.CountW[i]);
    }
    return;
  }
  XyWidget *ring[4] = {d.SnapToW[0], d.SnapToW[1], d.DisplayW[0], d.DisplayW[1]};
  XyTraversal_SetRing(ring, 4);
  // Linking each pair in both directions closes a loop of two: down from Snap to X goes to Display
  // X, and down again comes back to Snap to X.
  for (int i = 0; i < 2; i++) {
    link(d.SnapToW[i], d.DisplayW[i]);
    link(d.DisplayW[i], d.SnapToW[i]);
  }
}

void _BuildRendererPanel(Y3dpWindowSettingsDialog &d, XyWidget *work, Y3dpWindow *window)
{
  if (!Y3dpRendererSettingsPanel_CreateFunc)
    return;
  XyWidget *top = XyDrawer_NewVa(work, &_RendererSettingsDrawer, "Renderer", 0,
                                 XYDRAWER_TOP_MATRIX | XYDRAWER_OPEN, (const char *)nullptr);
  d.RendererDrawerW = top;
  d.StatsLabelW = _Label(top, "Stats");
  XyWidget *matrix = _Matrix(top, "RendererSettingsMatrixW", {{XyN(Orientation), 2}});
  // The drawer needs its content widget set, and the create hook puts the panel into that same
  // matrix.
  _RendererSettingsDrawer.WorkWidget = matrix;
  _RendererSettingsPanel = Y3dpRendererSettingsPanel_CreateFunc(matrix, &window->Window,
                                                                window->RendererSet, _PANEL_FLAGS);
  if (!_RendererSettingsPanel)
    return;
  // The toggles take their first state from the panel and get it as client data. This is why
  // _BuildApplyToAll must run before this step, and why nothing is connected when the hook
  // returned no panel.
  if (_ApplyToAllW) {
    XyToggleButton_SetState(_ApplyToAllW, _RendererSettingsPanel->ApplyToAllWindows, 0);
    XyAddCallback(_ApplyToAllW, XyN(ValueChangedCallback), _DCB_ApplyChangesToAllWindows,
                  _RendererSettingsPanel);
  }
  if (_CenterW) {
    XyToggleButton_SetState(_CenterW, _RendererSettingsPanel->CenterTo3DWindow, 0);
    XyAddCallback(_CenterW, XyN(ValueChangedCallback), _DCB_CenterTo3DWindow,
                  _RendererSettingsPanel);
  }
}

// The views' own pages: each slot is asked with the window once.
void _CallDialogBoxSlots(Y3dWindow *window, std::vector<XyChangeManageItem> *shown)
{
  // Called from _Build with shown null, where the returned pages are dropped, and from
  // _ShowForView on every refresh, where each page is listed as shown if its view is the current
  // one and hidden otherwise. A DialogBoxGUI slot therefore has to cope with repeated calls for
  // the same window.
  for (int64_t i = 0; i < window->Views_Count; i++) {
    Y3dView *view = window->Views[i];
    Y3dViewClass *cls = view ? (Y3dViewClass *)view->Header.Class : nullptr;
    if (!cls || !cls->DialogBoxGUI)
      continue;
    XyWidget *page = cls->DialogBoxGUI(window);
    if (page && shown)
      shown->push_back({page, (uint8_t)(view == window->CurrentView)});
  }
}

// The toolkit freed the dialog (its application ended): the record keeps
// no widget, and the next opening builds the dialog again.
void _Forget(XyWidget *, void *, void *)
{
  // The order matters: the renderer panel goes first, while its pointer is still known, and the
  // window is saved before the record is cleared. Its reference is dropped last, so anything the
  // release sets off already finds an empty record.
  _Y3dp_WindowSettingsFree();
  Y3dpWindow *window = _3DWindowSettingsPanel.Window;
  _3DWindowSettingsPanel = {};
  _SnapDrawer = {};
  _RendererSettingsDrawer = {};
  _ApplyToAllW = _CenterW = nullptr;
  if (window)
    _Y_Delete(&window->Window.Header);
}

bool _Build(Y3dpWindowSettingsDialog &d, Y3dpWindow *window)
{
  XyArg pairs[] = {{XyN(AllowShellResize), 1},      {XyN(MinSizeX), 200},
                   {XyN(MinSizeY), 160},            {XyN(CreateButtons), 0},
                   {XyN(WorkAreaType), 1},          {XyN(WMDecorations), 106},
                   {XyN(Title), _W("Window settings")}, {XyN(IconName), _W("Settings")}};
  d.DialogW = XyDialog_New(XYDIALOG_PLAIN, "Settings", Y3dp_TopShellW, pairs,
                           (uint32_t)(sizeof pairs / sizeof pairs[0]));
  // The only way the build fails. Nothing has been stored but the null DialogW, so the next
  // opening tries again.
  if (!d.DialogW)
    return false;
  XyAddCallback(d.DialogW, XyN(WMCallback), _DCB_WindowSettingsClose, (void *)_WM_CLIENT);
  XyAddCallback(d.DialogW, XyN(DestroyCallback), _Forget, nullptr);
  d.WorkAreaW = XyDialog_GetChild(d.DialogW, XYDIALOG_WORK_AREA);
  Xy_SetValuesVa(d.WorkAreaW, XyN(Orientation), 2, XyN(SpacingY), 0, XyN(MarginSizeX), 0,
                 XyN(MarginTop), 4, XyN(MarginBottom), 4, nullptr);
  // Holds back layout while the many children are added, so that the dialog is laid out once at
  // the matching enable call. A return added between the two would leave the updates disabled.
  Xy_GeometryUpdateDisable(d.DialogW);
  _BuildApplyToAll(d.WorkAreaW, window);
  _BuildGrid(d, d.WorkAreaW);
  _BuildAdvancedSnap(d, d.WorkAreaW);
  _BuildOverlays(d, d.WorkAreaW, window);
  _SetTraversal(d, true);
  _CallDialogBoxSlots(&window->Window, nullptr);
  _BuildRendererPanel(d, d.WorkAreaW, window);
  Xy_GeometryUpdateEnable(d.DialogW, _RESUME);
  return true;
}

// ----- refreshing -----

void _SetEdgeStepsEditable(Y3dpWindowSettingsDialog &d, uint8_t on)
{
  if (!d.EdgeStepsW)
    return;
  // Greys the field and also stops typing in it; both follow the Use Edge steps toggle, on a
  // refresh as well as on a click.
  XyWidget_SetSensitive(d.EdgeStepsW, on);
  Xy_SetValuesVa(d.EdgeStepsW, XyN(Editable), on, nullptr);
}

void _ShowForView(Y3dpWindowSettingsDialog &d, Y3dWindow *window)
{
  const _ViewKind kind = _KindOf(window);
  std::vector<XyChangeManageItem> items;
  auto show = [&](XyWidget *w, bool on) { items.push_back({w, (uint8_t)on}); };
  // For _OTHER the grid rows and overlay widgets are not listed at all, so they keep whatever
  // state the previous view left them in. The drawers and pages below are still decided.
  if (kind != _OTHER) {
    // The kinds differ in axes and rows: perspective has X, Y, Z and counts, orthographic has X,
    // Y, Z without counts, two-axis has X and Y only, and schematics has no grid rows.
    const bool rows = kind != _SCHEMATICS;
    const bool z = kind == _PERSPECTIVE || kind == _ORTHOGRAPHIC;
    const bool counts = kind == _PERSPECTIVE;
    const bool planes = kind == _PERSPECTIVE;
    const bool overlay = kind == _ORTHOGRAPHIC || kind == _TWO_AXIS;
    show(d.GridLabelW, rows);
    show(d.GridMatrixW, rows);
    show(d.SnapOnW[2], z);
    show(d.SnapToW[2], z);
    show(d.DisplayW[2], z);
    show(d.CountW[2], z && counts);
    show(d.CountLabelW, counts);
    show(d.CountW[0], counts);
    show(d.CountW[1], counts);
    show(d.GridXYW, planes);
    show(d.GridXZW, planes);
    show(d.GridYZW, planes);
    show(d.SeparatorW, overlay);
    show(d.OverlayMatrixW, overlay);
  }
  const bool drawers = kind != _TWO_AXIS && kind != _SCHEMATICS && kind != _OTHER;
  show(d.GridW, kind != _PERSPECTIVE && kind != _ORTHOGRAPHIC);
  show(d.AdvancedSnapDrawerW, drawers);
  show(d.RendererDrawerW, drawers);
  _CallDialogBoxSlots(window, &items);
  // All changes are collected first and applied in a single call.
  XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
  // The column count must follow the number of visible cells in a row. With Z hidden, a row is a
  // label, X and Y, so 3 columns; keeping 4 would pull the next row's label up beside Y.
  // Schematics hides the matrix, so its columns do not matter.
  if (kind == _PERSPECTIVE || kind == _ORTHOGRAPHIC)
    Xy_SetValuesVa(d.GridMatrixW, XyN(Columns), 4, nullptr);
  else if (kind == _TWO_AXIS)
    Xy_SetValuesVa(d.GridMatrixW, XyN(Columns), 3, nullptr);
  if (kind != _OTHER)
    _SetTraversal(d, kind == _PERSPECTIVE);
}

void _Refresh(Y3dpWindowSettingsDialog &d, Y3dpWindow *window)
{
  Y3dWindow *w = &window->Window;
  if (const Y3dGridSettings *grid = Y3dWindow_GetGridSettings(w)) {
    for (int i = 0; i < 3; i++) {
      XyToggleButton_SetState(d.SnapOnW[i], grid->SnapTo[i], 0);
      XyScale_SetValue_f32(d.SnapToW[i], grid->SnapSize[i], 0);
      XyScale_SetValue_f32(d.DisplayW[i], grid->DisplaySize[i], 0);
      XyScale_SetValue(d.CountW[i], grid->Count[i], 0);
    }
  }
  XyToggleButton_SetState(d.ToUnselectedW, window->SnapToUnselectedPoints, 0);
  XyToggleButton_SetState(d.ToSelectedW, window->SnapToSelectedPoints, 0);
  // The window stores the square of the radius, so the root is shown: a stored 0.25 appears as
  // 0.5. _DCB_WindowSettings squares it again on the way back.
  XyScale_SetValue_f32(d.RadiusW, sqrtf(window->PointSnapRadius2), 0);
  XyToggleButton_SetState(d.UseEdgeStepsW, window->UseEdgeSteps, 0);
  XyScale_SetValue(d.EdgeStepsW, (int32_t)window->EdgeSteps, 0);
  _SetEdgeStepsEditable(d, window->UseEdgeSteps);
  _ShowForView(d, w);
  if (const Y3dOverlaySettings *overlay = Y3dWindow_OverlaySettings(w))
    XyToggleButton_SetState(d.AxesW, overlay->Axes, 0);
}

// ----- the grid edits -----

enum _Row { _SNAP_ON, _SNAP_TO, _DISPLAY, _COUNT, _NOT_A_ROW };

_Row _RowOf(const Y3dpWindowSettingsDialog &d, XyWidget *widget, int *axis)
{
  // The order of the rows must match enum _Row, because the index found is cast to it.
  // DisplayW[1], for example, is found at r = 2 and i = 1, giving _DISPLAY with axis 1. Without a
  // match axis is left unchanged.
  XyWidget *const *rows[4] = {d.SnapOnW, d.SnapToW, d.DisplayW, d.CountW};
  for (int r = 0; r < 4; r++)
    for (int i = 0; i < 3; i++)
      if (widget && rows[r][i] == widget) {
        *axis = i;
        return (_Row)r;
      }
  return _NOT_A_ROW;
}

// The record of another window that an edit made in a view of this class
// reaches: that window's own animation or texture view's record for those
// two views, else the window's.
Y3dGridSettings *_GridOf(Y3dpWindow *window, const YClass *viewClass)
{
  // viewClass belongs to the view the edit was made in, not to the view this window shows. A
  // window lacking that animation or texture view takes the edit in its own record instead.
  if (viewClass == (YClass *)&Y3dAnimationView_class && window->AnimationView)
    return &((Y3dAnimationView *)window->AnimationView)->Grid;
  if (viewClass == (YClass *)&Y3dTextureView_class && window->TextureView)
    return &((Y3dTextureView *)window->TextureView)->Grid;
  return &window->Window.Grid;
}

// Stores the new value of a row into axes first to last of the record.
void _Store(Y3dGridSettings *grid, _Row row, int first, int last, void *callData)
{
  // callData is a scale's data only for the three number rows; for _SNAP_ON it comes from a
  // toggle, so scale must not be read there.
  const auto *scale = (const XyScaleCallbackData *)callData;
  for (int axis = first; axis <= last; axis++) {
    switch (row) {
    case _SNAP_ON: grid->SnapTo[axis] = _StateOf(callData); break;
    case _SNAP_TO: grid->SnapSize[axis] = scale->Value.F32; break;
    case _DISPLAY: grid->DisplaySize[axis] = scale->Value.F32; break;
    case _COUNT: grid->Count[axis] = scale->Value.I32; break;
    default: break;
    }
  }
}

// Stores the same edit into every other initialised application window of
// every panel.
void _StoreInOthers(Y3dpWindow *from, const YClass *viewClass, _Row row, int first, int last,
                    void *callData)
{
  // The edited window is skipped because _DCB_Grid has already stored the value through
  // Y3dWindow_GetGridSettings. Empty panel slots and windows not yet initialised are passed over.
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++) {
    Y3dPanel *panel = Y3dp_Panels[p];
    for (int64_t i = 0; panel && i < panel->Windows_Count; i++) {
      Y3dpWindow *other = Y3dpWindow_Cast((Y3dWindow *)panel->Windows[i]);
      if (other && other != from && (other->Window.SetUpFlags & Y3DWINDOW_INITIALISED))
        _Store(_GridOf(other, viewClass), row, first, last, callData);
    }
  }
}

uint32_t _RedrawMask(const YClass *viewClass, _Row row)
{
  // Edits made in the animation and texture views redraw only their own mode, whichever row
  // changed; the row matters just for the remaining views.
  if (viewClass == (YClass *)&Y3dAnimationView_class)
    return Y3DVIEWMODE_ANIMATION;
  if (viewClass == (YClass *)&Y3dTextureView_class)
    return Y3DVIEWMODE_TEXTURE;
  return row == _COUNT ? _MODES_COUNT : _MODES_3D_DISPLAY;
}

} // namespace

// ----- the dialog's life -----

void _Y3dpCB_WindowSettings(XyWidget *, void *window, void *)
{
  Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)window);
  if (!w)
    return;
  Y3dpWindowSettingsDialog &d = _3DWindowSettingsPanel;
  // The new reference is taken before the old one is dropped. When the same window is opened
  // again, its count goes up by one and back down, and never touches zero in between.
  w->Window.Header.RefCnt++;
  if (d.Window)
    _Y_Delete(&d.Window->Window.Header);
  d.Window = w;
  // The dialog exists, so it is only refreshed and raised. It moves to the window only if the
  // panel's CenterTo3DWindow is set, whereas the first opening below always centers it.
  if (d.DialogW) {
    _Y3dWindow_UpdateSettingsDialog(&w->Window, 0);
    XyShell_Raise(d.DialogW);
    const Y3dpRendererSettingsPanel *panel = Y3dpRendererSet_GetSettingsPanel(w->RendererSet);
    if (panel && panel->CenterTo3DWindow)
      XyShell_CenterToWidget(d.DialogW, w->GLDrawingW);
    return;
  }
  if (!_Build(d, w))
    return;
  // Passing 1 leaves out the update hook, since the create hook was given this window a moment ago
  // during the build.
  _Y3dWindow_UpdateSettingsDialog(&w->Window, 1);
  XyShell_Raise(d.DialogW);
  XyShell_CenterToWidget(d.DialogW, w->GLDrawingW);
}

void _Y3dWindow_UpdateSettingsDialog(Y3dWindow *w, int initial)
{
  // Does nothing until the dialog has been built. The widgets will show w, but edits go to the
  // window in the record, so w should be the one Y3dWindow_BeingEdited accepts.
  Y3dpWindowSettingsDialog &d = _3DWindowSettingsPanel;
  Y3dpWindow *window = Y3dpWindow_Cast(w);
  if (!window || !d.DialogW)
    return;
  Xy_GeometryUpdateDisable(d.DialogW);
  _Refresh(d, window);
  Xy_GeometryUpdateEnable(d.DialogW, _RESUME);
  if (!initial && Y3dpRendererSettingsPanel_UpdateFunc)
    Y3dpRendererSettingsPanel_UpdateFunc(_RendererSettingsPanel, w, window->RendererSet);
}

void _Y3dWindow_SettingsClose(void)
{
  Y3dpWindowSettingsDialog &d = _3DWindowSettingsPanel;
  // The widgets are kept for the next opening; only _Y3dp_WindowSettingsDestroy or the end of the
  // toolkit's shell removes them.
  if (d.DialogW)
    XyWidget_Unmap(d.DialogW);
  if (d.Window) {
    Y3dpWindow *window = d.Window;
    // Cleared before the release, so the record never points to a window that the release may have
    // freed, and a second close drops no second reference.
    d.Window = nullptr;
    _Y_Delete(&window->Window.Header);
  }
  if (_RendererSettingsPanel && Y3dpRendererSettingsPanel_CloseFunc)
    Y3dpRendererSettingsPanel_CloseFunc(_RendererSettingsPanel);
}

void _DCB_WindowSettingsClose(XyWidget *, void *clientData, void *)
{
  if ((intptr_t)clientData == _WM_CLIENT)
    _Y3dWindow_SettingsClose();
}

XyWidget *_Y3dWindowSettings_AutoFrameToggle(XyWidget *parent, const char *tip, uint8_t set,
                                             int32_t spacing, XyCallbackProc callback)
{
  if (!parent)
    return nullptr;
  std::vector<XyArg> args;
  // With a spacing of 0 the two spacing arguments are left out, so the toggle keeps the toolkit's
  // own values instead of being forced to 0.
  if (spacing)
    args = {{XyN(SpacingLeft), (uint64_t)spacing}, {XyN(SpacingRight), (uint64_t)spacing}};
  args.insert(args.end(), {{XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                           {XyN(ForegroundColorPtr), _W(&Xy_ForegroundRGBAiColor)},
                           {XyN(SelectColorPtr), _W(&Xy_HighlightRGBAiColor)},
                           {XyN(ShadowThickness), 0},
                           {XyN(HighlightThickness), 0},
                           {XyN(MarginSizeY), 0},
                           {XyN(MarginTop), 4},
                           {XyN(MarginBottom), 4},
                           {XyN(FontList), _W(Xy_LabelFontList)},
                           {XyN(Set), set},
                           {XyN(ResizableX), 0},
                           {XyN(LabelAlignmentX), 0},
                           {XyN(TipString8), _W(tip)}});
  XyWidget *toggle = XyWidget_ManagedNew("Auto-frame", XyToggleButton_class, parent, args.data(),
                                         (uint32_t)args.size());
  // The callback gets null client data, so it has to find its window by other means.
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, nullptr);
  return toggle;
}

Y3dpWindowSettingsDialog *Y3dWindow_BeingEdited(Y3dWindow *window)
{
  Y3dpWindowSettingsDialog &d = _3DWindowSettingsPanel;
  // Returns the record only while this very window is being edited, so a caller can use the result
  // both as a test and as access to the widgets. After a close it is null for every window.
  return window && d.Window && &d.Window->Window == window ? &d : nullptr;
}

Y3dpRendererSettingsPanel *Y3dpRendererSet_GetSettingsPanel(Y3dRendererSet *rendererSet)
{
  if (!rendererSet)
    return nullptr;
  // Either panel can be null, even for a valid renderer set, so callers must test the result.
  return rendererSet == Y3dp_RendererSet ? Y3dp_RendererSettingsPanel : _RendererSettingsPanel;
}

void _Y3dp_WindowSettingsFree(void)
{
  if (_RendererSettingsPanel && Y3dpRendererSettingsPanel_FreeFunc)
    Y3dpRendererSettingsPanel_FreeFunc(_RendererSettingsPanel);
  // Cleared even without a free hook, which makes a second call harmless to the panel: it finds
  // null and skips the hook.
  _RendererSettingsPanel = nullptr;
}

void _Y3dp_WindowSettingsDestroy(void)
{
  // Closing comes first, so that the close hook still gets a living panel and the window's
  // reference is dropped before the widgets go.
  _Y3dWindow_SettingsClose();
  // The shell's destroy callback frees the renderer panel through the hook
  // and forgets the dialog, so that the next opening builds it anew.
  if (XyWidget *shell = _3DWindowSettingsPanel.DialogW)
    XyWidget_Free(shell);
  else
    _Y3dp_WindowSettingsFree();
}

// ----- the callbacks of the widgets -----

void _DCB_Grid(XyWidget *widget, void *dialog, void *callData)
{
  auto *d = (Y3dpWindowSettingsDialog *)dialog;
  Y3dpWindow *window = d ? Y3dpWindow_Cast((Y3dWindow *)d->Window) : nullptr;
  int axis = 0;
  const _Row row = d ? _RowOf(*d, widget, &axis) : _NOT_A_ROW;
  if (!window || row == _NOT_A_ROW || !callData)
    return;
  const auto *scale = (const XyScaleCallbackData *)callData;
  // The row is tested first because Changed exists only in a scale's data; a toggle's callback
  // always counts as a change.
  if (row != _SNAP_ON && !scale->Changed)
    return;
  const Y3dpRendererSettingsPanel *panel = Y3dpRendererSet_GetSettingsPanel(window->RendererSet);
  const YClass *viewClass =
      window->Window.CurrentView ? window->Window.CurrentView->Header.Class : nullptr;
  int first = axis, last = axis;
  // A value entered with this reason goes to all axes the view has. Entering 2.5 in Display Y of a
  // perspective view gives first 0 and last 2, so the X and Z fields also show 2.5 and all three
  // sizes are stored. In a two-axis view last is 1 and Z keeps its value.
  if (row != _SNAP_ON && scale->Reason == XYCR_SCALE_TYPED_SHIFT) {
    XyWidget *const *fields = row == _SNAP_TO ? d->SnapToW : row == _DISPLAY ? d->DisplayW
                                                                             : d->CountW;
    first = 0;
    last = _KindOf(&window->Window) == _TWO_AXIS ? 1 : 2;
    for (int i = first; i <= last; i++) {
      if (fields[i] == widget)
        continue;
      if (row == _COUNT)
        XyScale_SetValue(fields[i], scale->Value.I32, 0);
      else
        XyScale_SetValue_f32(fields[i], scale->Value.F32, 0);
    }
  }
  // The record the dialog shows.
  _Store(Y3dWindow_GetGridSettings(&window->Window), row, first, last, callData);
  // The edit is already in the edited window's record here. Without a panel there is no
  // ApplyToAllWindows to read, so it goes no further.
  if (!panel) {
    printf("%s() %s:%d  %sLSettingsPanel is NULL%s\n", __func__, _Source, __LINE__,
           YCodeYellow, YCodeNormal);
    return;
  }
  // Snap edits are stored but ask for no redraw; only the display size and the count do.
  const bool redraws = row == _DISPLAY || row == _COUNT;
  if (!panel->ApplyToAllWindows) {
    if (redraws)
      Y3dWindow_Redraw(&window->Window, Y3d_Scene, _GRID_CHANGE, 0, 1);
    return;
  }
  _StoreInOthers(window, viewClass, row, first, last, callData);
  // Takes the place of the single-window redraw above and selects windows by view mode instead.
  if (redraws)
    Y3dWindows_RedrawByMode(_RedrawMask(viewClass, row), _RENDERERS_ALL, _GRID_CHANGE);
}

void _DCB_WindowSettings(XyWidget *widget, void *dialog, void *callData)
{
  auto *d = (Y3dpWindowSettingsDialog *)dialog;
  Y3dpWindow *window = d ? Y3dpWindow_Cast((Y3dWindow *)d->Window) : nullptr;
  if (!window || !widget || !callData)
    return;
  const auto *scale = (const XyScaleCallbackData *)callData;
  // The index is also the byte written in the overlay settings: GridW stands at 3 and sets byte 3,
  // matching _BuildOverlays. Entries for toggles that were not made are null and cannot match,
  // since widget was tested above.
  XyWidget *const overlays[5] = {d->GridXYW, d->GridXZW, d->GridYZW, d->GridW, d->AxesW};
  for (int i = 0; i < 5; i++) {
    if (overlays[i] != widget)
      continue;
    if (Y3dOverlaySettings *overlay = Y3dWindow_OverlaySettings(&window->Window))
      ((uint8_t *)overlay)[i] = _StateOf(callData);
    Y3dWindow_Redraw(&window->Window, Y3d_Scene, _GRID_CHANGE, 0, 1);
    return;
  }
  // These settings belong to the edited window alone: they are not copied to other windows,
  // whatever "Apply to all" says, and nothing is redrawn.
  if (widget == d->ToUnselectedW) {
    window->SnapToUnselectedPoints = _StateOf(callData);
  } else if (widget == d->ToSelectedW) {
    window->SnapToSelectedPoints = _StateOf(callData);
  } else if (widget == d->RadiusW) {
    // Stored squared, so a typed 0.5 becomes 0.25; code that reads the member must not take it for
    // the radius itself.
    window->PointSnapRadius2 = scale->Value.F32 * scale->Value.F32;
  } else if (widget == d->UseEdgeStepsW) {
    window->UseEdgeSteps = _StateOf(callData);
    _SetEdgeStepsEditable(*d, window->UseEdgeSteps);
  } else if (widget == d->EdgeStepsW) {
    window->EdgeSteps = (uint32_t)scale->Value.I32;
  }
}

void _DCB_ApplyChangesToAllWindows(XyWidget *, void *panel, void *callData)
{
  // Only sets the flag, which _DCB_Grid reads at each edit. Switching it on copies nothing by
  // itself; the next grid edit is the first to reach the other windows.
  if (panel)
    ((Y3dpRendererSettingsPanel *)panel)->ApplyToAllWindows = _StateOf(callData);
}

void _DCB_CenterTo3DWindow(XyWidget *, void *panel, void *callData)
{
  // Takes effect the next time the dialog is opened for a window, not at once.
  if (panel)
    ((Y3dpRendererSettingsPanel *)panel)->CenterTo3DWindow = _StateOf(callData);
}
