// The bevel drawer: radius, steps and three toggles. Every change goes
// straight into the profile, which is rebuilt (or, without steps, emptied)
// before the client hears of it.
#include "yapp/BevelPanel.h"

#include "xy/Matrix.h"
#include "xy/Resources.h"
#include "xy/Scale.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Spline.h"
#include "../shell/WidgetArgs.h"

namespace {

// Builds a drawer of controls around a Y3dBevel that the caller keeps, and carries values both
// ways. At creation and in Y3dBevelPanel_Update the bevel's values go to the widgets. When the
// user edits, a widget callback reads the new value back, stores it in the bevel and ends in
// _Changed. The panel is the closure of those callbacks, so it and the bevel it points to must
// outlive the widgets.
constexpr int32_t _HORIZONTAL = 1, _VERTICAL = 2, _INDENT = 4;

// Rebuilds the profile after a change, then tells the client. Without
// steps the profile is only marked unbuilt after a radius change; any
// other change also drops the spline's drawing data and points.
void _Changed(void *panel, bool radius)
{
  auto *p = (Y3dBevelPanel *)panel;
  Y3dBevel *b = p->Bevel;
  // Going from 4 steps to 0 skips the rebuild and takes the other branch with radius false, which
  // empties the spline. Going back from 0 to 4 builds the segments again.
  if (b->Steps != 0) {
    Y3dBevel_CreateSegments(b);
  } else {
    // The spline object itself stays with the bevel; only its contents are freed. A bevel that has
    // no spline yet just gets the flag cleared.
    if (!radius && b->Profile) {
      Y3dSpline_FreeRenderData(b->Profile);
      Y3dSpline_FreeCVs(b->Profile);
    }
    b->ProfileValid = 0;
  }
  // Called last, so the client finds the bevel already up to date. A null callback is allowed.
  if (p->Callback)
    p->Callback(p, p->ClientData);
}

// A null result, from a null panel or a panel without a bevel, makes the callbacks return before
// they write or notify.
Y3dBevel *_BevelOf(void *panel) { return panel ? ((Y3dBevelPanel *)panel)->Bevel : nullptr; }

// A toggle's state into its field of the profile.
void _Toggled(XyWidget *widget, void *panel, uint8_t Y3dBevel::*field)
{
  if (Y3dBevel *b = _BevelOf(panel)) {
    // The member pointer lets one function serve all three toggles. The comparison stores exactly
    // 0 or 1.
    b->*field = XyToggleButton_GetState(widget) != 0;
    _Changed(panel, false);
  }
}

XyWidget *_Toggle(XyWidget *parent, const char *label, const char *tip, uint8_t set,
                  XyCallbackProc callback, void *panel)
{
  XyWidget *toggle = _NewWidget(label, XyToggleButton_class, parent,
                                {{XyN(Set), set != 0},
                                 {XyN(ShadowThickness), 0},
                                 {XyN(HighlightThickness), 0},
                                 {XyN(TipString8), _W(tip)},
                                 {XyN(FontList), _W(Xy_LabelFontList)}});
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, panel);
  return toggle;
}

} // namespace

XyWidget *Y3dBevelPanel_CreateDrawer(Y3dBevelPanel *panel, XyWidget *parent, const char *title,
                                     Y3dBevelPanelCallback callback, void *clientData,
                                     Y3dBevel *bevel)
{
  // Tested before the panel is cleared, so a refused call leaves it as it was. The title and the
  // callback may be null.
  if (!panel || !parent || !bevel)
    return nullptr;
  *panel = {};
  // Set before the widgets exist, because their callbacks reach the client and the bevel through
  // the panel.
  panel->Callback = callback;
  panel->ClientData = clientData;
  panel->Bevel = bevel;
  XyWidget *drawer = XyDrawer_NewVa(parent, &panel->Drawer, title ? title : "", 0, 0,
                                    (const char *)nullptr);
  if (!drawer)
    return nullptr;
  if (panel->Drawer.FolderButton)
    Xy_SetValuesVa(panel->Drawer.FolderButton, XyN(ResizableY), (uint64_t)0, nullptr);
  XyWidget *matrix = _NewWidget("MatrixW", XyMatrixWidget_class, drawer,
                                {{XyN(Orientation), _VERTICAL},
                                 {XyN(SpacingY), 2},
                                 {XyN(ResizableY), 0}},
                                panel->Drawer.Open != 0);
  panel->Drawer.WorkWidget = matrix;
  // A drawer without its matrix is still returned, with the control pointers null, so a non-null
  // result doesn't prove that the controls exist.
  if (!matrix)
    return drawer;

  XyArg radiusArgs[] = {{XyN(TextFieldDigits), 5},
                        {XyN(DecimalPoints), 4},
                        {XyN(FontList), _W(Xy_LabelFontList)}};
  panel->Radius = XyScale_ManagedNew_f32(matrix, "Radius", radiusArgs, 3);
  if (panel->Radius) {
    // The value is set before the callback is added, so filling the scale doesn't count as an
    // edit. The lower bound of 0.0001 is the smallest value that four decimals can show.
    XyScale_SetValueAndRanges_f32(panel->Radius, bevel->Radius, 0.0001f, 1000000.0f, 0.0001f,
                                  10.0f, 0);
    XyAddCallback(panel->Radius, XyN(ValueChangedCallback), _DCB_BevelRadius, panel);
  }
  XyArg stepsArgs[] = {{XyN(TextFieldDigits), 5}, {XyN(FontList), _W(Xy_LabelFontList)}};
  panel->Steps = XyScale_New_i32(matrix, "Steps", stepsArgs, 2);
  if (panel->Steps) {
    XyWidget_Manage(panel->Steps);
    // Zero has to stay in the range: it is the setting for which _Changed empties the profile.
    XyScale_SetValueAndRanges(panel->Steps, (int32_t)bevel->Steps, 0, 50, 0, 100, 0);
    XyAddCallback(panel->Steps, XyN(ValueChangedCallback), _DCB_BevelSteps, panel);
  }
  // The shared indent and the traversal ring take both fields, so they are skipped if either is
  // null.
  if (panel->Radius && panel->Steps) {
    XyWidget *fields[] = {panel->Radius, panel->Steps};
    XyWidgets_IndentFromLeft(fields, 2, _INDENT);
    XyTraversal_SetRing(fields, 2);
  }

  XyWidget *row = _NewWidget("ToggleMatrixW", XyMatrixWidget_class, matrix,
                             {{XyN(Orientation), _HORIZONTAL},
                              {XyN(SpacingX), 8},
                              {XyN(SpacingRight), 8},
                              {XyN(ResizableX), 0},
                              {XyN(ResizableY), 0}});
  panel->Invert =
      _Toggle(row, "Invert", "Make a bevel for an exterior contour go outward and for a hole, inward.",
              bevel->Invert, _DCB_Invert, panel);
  // The cap toggle belongs to StartSmoother and the side toggle to EndSmoother. The callbacks and
  // Y3dBevelPanel_Update rely on the same pairing.
  panel->CapSmoother = _Toggle(
      row, "Cap smoother",
      "Add an extra segment to make sure that when the normals are averaged, the cap looks flat.",
      bevel->StartSmoother, _DCB_AddStartSmoother, panel);
  panel->SideSmoother = _Toggle(
      row, "Side smoother",
      "Add an extra segment to make sure that when the normals are averaged, the sides look flat.",
      bevel->EndSmoother, _DCB_AddEndSmoother, panel);
  return drawer;
}

void Y3dBevelPanel_Update(Y3dBevelPanel *panel, Y3dBevel *bevel)
{
  if (!panel || !bevel)
    return;
  // Later edits go to this bevel, not the earlier one. A null bevel returns above and leaves the
  // old one bound.
  panel->Bevel = bevel;
  if (panel->Radius)
    XyScale_SetValue_f32(panel->Radius, bevel->Radius, 0);
  if (panel->Steps)
    XyScale_SetValue(panel->Steps, (int32_t)bevel->Steps, 0);
  const std::pair<XyWidget *, uint8_t> toggles[3] = {{panel->Invert, bevel->Invert},
                                                     {panel->CapSmoother, bevel->StartSmoother},
                                                     {panel->SideSmoother, bevel->EndSmoother}};
  // Widgets that couldn't be created are null in the panel and are passed over.
  for (const auto &[toggle, set] : toggles)
    if (toggle)
      XyToggleButton_SetState(toggle, set != 0, 0);
}

void _DCB_BevelRadius(XyWidget *widget, void *panel, void *)
{
  if (Y3dBevel *b = _BevelOf(panel)) {
    b->Radius = XyScale_GetValue_f32(widget);
    _Changed(panel, true);
  }
}

void _DCB_BevelSteps(XyWidget *widget, void *panel, void *)
{
  if (Y3dBevel *b = _BevelOf(panel)) {
    b->Steps = XyScale_GetValue(widget);
    _Changed(panel, false);
  }
}

void _DCB_Invert(XyWidget *widget, void *panel, void *) { _Toggled(widget, panel, &Y3dBevel::Invert); }

void _DCB_AddStartSmoother(XyWidget *widget, void *panel, void *)
{
  _Toggled(widget, panel, &Y3dBevel::StartSmoother);
}

void _DCB_AddEndSmoother(XyWidget *widget, void *panel, void *)
{
  _Toggled(widget, panel, &Y3dBevel::EndSmoother);
}
