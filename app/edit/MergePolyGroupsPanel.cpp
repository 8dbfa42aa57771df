// The merge settings' panel rows: a toggle that turns the merge on and, per
// texture channel, a row of layout toggles with the spacing and the packed
// value the merge wrote. The widgets only report changes; the client writes
// the settings and rebuilds.
#include "yapp/MergePolyGroupsPanel.h"

#include <stdio.h>

#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Resources.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/ToggleButton.h"
#include "yapp/Prefs.h"
#include "../shell/WidgetArgs.h"

namespace {

constexpr int32_t _HORIZONTAL = 1;
// The channel numbers sent to the client. Inside this code a channel is an index from 0 to 2, and
// the names, both callback tables and _ChannelOf all use the same order: ST0, ST1, UV.
constexpr uint32_t _CHANNELS[3] = {4, 16, 28};
const char *const _NAMES[3] = {"ST0", "ST1", "UV"};
// The position in this list is the layout value itself: 0 None, 1 Tile S, 2 Tile T, 3 Pack. The
// tips and the columns of the callback table follow it.
const char *const _LAYOUTS[4] = {"None", "Tile S", "Tile T", "Pack"};
const char *const _TIPS[4] = {
    "When merging PolyGroups, just copy texture coordinates, even if they overlap.",
    "When merging PolyGroups, lay out texture coordinates along increasing S.\nThis is necessary "
    "for rendering light-maps, normal maps, etc., for a PolyGroup.",
    "When merging PolyGroups, lay out texture coordinates along increasing T.\nThis is necessary "
    "for rendering light-maps, normal maps, etc., for a PolyGroup.",
    "When merging PolyGroups, lay out texture coordinates in an optimized, packed format.\nThis "
    "is necessary for rendering light-maps, normal maps, etc., for a PolyGroup."};

// Indexed by channel, then layout. Entry [1][2] is the ST1 TileY function, which calls _Layout
// with 1 and 2 and so sends channel 16 with layout 2.
const XyCallbackProc _LAYOUT_CALLBACKS[3][4] = {
    {_DCB_MergePolyGroups_LayoutST0_None, _DCB_MergePolyGroups_LayoutST0_TileX,
     _DCB_MergePolyGroups_LayoutST0_TileY, _DCB_MergePolyGroups_LayoutST0_Pack},
    {_DCB_MergePolyGroups_LayoutST1_None, _DCB_MergePolyGroups_LayoutST1_TileX,
     _DCB_MergePolyGroups_LayoutST1_TileY, _DCB_MergePolyGroups_LayoutST1_Pack},
    {_DCB_MergePolyGroups_LayoutUV_None, _DCB_MergePolyGroups_LayoutUV_TileX,
     _DCB_MergePolyGroups_LayoutUV_TileY, _DCB_MergePolyGroups_LayoutUV_Pack}};
const XyCallbackProc _SPACING_CALLBACKS[3] = {_DCB_MergePolyGroups_LayoutST0_Spacing,
                                              _DCB_MergePolyGroups_LayoutST1_Spacing,
                                              _DCB_MergePolyGroups_LayoutUV_Spacing};

// A channel's three fields in the settings: layout, spacing, packed value.
struct _Channel {
  uint8_t Layout;
  float Spacing, Packed;
};

// Returns a copy, so the row code can treat the three channels alike but cannot write to the
// settings through it. Any index other than 0 or 1 gives UV.
_Channel _ChannelOf(const Y3dMergePolyGroups *s, int c)
{
  switch (c) {
  case 0: return {s->LayoutST0, s->SpacingST0, s->AspectST0};
  case 1: return {s->LayoutST1, s->SpacingST1, s->AspectST1};
  default: return {s->LayoutUV, s->SpacingUV, s->AspectUV};
  }
}

// "A:" and the packed value in the information colour.
XyString *_PackedString(float value)
{
  // Two decimals, so 0.756 reads "0.76"; snprintf cuts off a number too long for the buffer. The
  // caller owns the returned string and frees it once the label has been given it.
  char number[32];
  snprintf(number, sizeof number, "%.2f", value);
  return XyString_NewVa(0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_TEXT, "A:", XYSTRING_RGBA,
                        (int)Y3dp_Prefs.InfoRGBA8pColor, XYSTRING_TEXT, number, XYSTRING_END);
}

// Every report to the client passes through here, and without a panel or a callback it is dropped.
// The client gets the panel too, from which it can reach its ClientData.
void _Send(void *panel, uint32_t kind, uint32_t channel, uint32_t layout, float spacing)
{
  auto *p = (Y3dMergePolyGroupsGUI *)panel;
  if (!p || !p->Callback)
    return;
  Y3dMergePolyGroupsEvent event = {kind, channel, {layout}};
  // Value is filled with the layout first, and a spacing event then stores its float, so the
  // client must check the kind before reading it. The event is a local variable, and its address
  // must not be kept after the callback returns.
  if (kind == Y3DMERGE_SPACING)
    event.Value.Spacing = spacing;
  p->Callback(p, &event);
}

// A layout toggle reports its layout when it becomes the row's choice; the
// toggle the row's radio behaviour turns off says nothing.
void _Layout(XyWidget *widget, void *panel, int channel, uint32_t layout)
{
  if (widget && XyToggleButton_GetState(widget))
    _Send(panel, Y3DMERGE_LAYOUT, _CHANNELS[channel], layout, 0);
}

void _Spacing(XyWidget *widget, void *panel, int channel)
{
  // The layout argument is just a filler here; the kind tells the client to read the spacing.
  _Send(panel, Y3DMERGE_SPACING, _CHANNELS[channel], 0, XyScale_GetValue_f32(widget));
}

void _BuildRow(Y3dMergePolyGroupsGUI *panel, XyWidget *parent, int c, const _Channel &values)
{
  Y3dMergePolyGroupsRow &row = panel->Rows[c];
  // The row starts unmanaged even when the merge is already on. Y3dMergePolyGroups_GUIUpdate with
  // manage set is what shows or hides it.
  row.Row = _NewWidget(_NAMES[c], XyMatrixWidget_class, parent,
                       {{XyN(Orientation), _HORIZONTAL},
                        {XyN(RadioBehavior), 1},
                        {XyN(SpacingX), 8},
                        {XyN(MarginSizeX), 0},
                        {XyN(MarginSizeY), 0},
                        {XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                        {XyN(ResizableX), 0},
                        {XyN(ResizableY), 0},
                        {XyN(ResizePolicyY), 2}},
                       false);
  // The other pointers of this row stay null, and the update tests each one before using it.
  if (!row.Row)
    return;
  XyString *title = XyString_New(_NAMES[c], XyFontDEFAULT);
  _NewWidget("Label", XyLabelWidget_class, row.Row, {{XyN(LabelString), _W(title)}});
  XyString_Free(title);
  for (int k = 0; k < 4; k++) {
    // One toggle at most starts out set, the one whose position equals the stored layout. A value
    // above 3 would leave all four off.
    row.Layouts[k] = _NewWidget(_LAYOUTS[k], XyToggleButton_class, row.Row,
                                {{XyN(Set), values.Layout == k},
                                 {XyN(TipString8), _W(_TIPS[k])},
                                 {XyN(FontList), _W(Xy_LabelFontList)}});
    if (row.Layouts[k])
      XyAddCallback(row.Layouts[k], XyN(ValueChangedCallback), _LAYOUT_CALLBACKS[c][k], panel);
  }
  XyArg spacingArgs[] = {{XyN(TextFieldDigits), 5},
                         {XyN(DecimalPoints), 4},
                         {XyN(Increment), 10},
                         {XyN(CreateScale), 0},
                         {XyN(FontList), _W(Xy_LabelFontList)}};
  // The count of 5 must match the entries of spacingArgs. The field is created unmanaged and shown
  // further down only if the layout is not None, since plain copying uses no spacing.
  row.Spacing = XyScale_New_f32(row.Row, "Spacing", spacingArgs, 5);
  if (row.Spacing) {
    // The value and ranges are set before the callback is added, so filling the field cannot be
    // reported to the client as an edit.
    XyScale_SetValueAndRanges_f32(row.Spacing, values.Spacing, 0.0001f, 0.01f, 0.001f, 0.01f, 0);
    XyAddCallback(row.Spacing, XyN(ValueChangedCallback), _SPACING_CALLBACKS[c], panel);
    if (values.Layout != 0)
      XyWidget_Manage(row.Spacing);
  }
  XyString *packed = _PackedString(values.Packed);
  row.Packed = _NewWidget("A:", XyLabelWidget_class, row.Row, {{XyN(LabelString), _W(packed)}},
                          values.Layout != 0);
  XyString_Free(packed);
}

} // namespace

// Clearing turns the merge off and sets each layout to 0, None. The spacing and the packed value
// then get usable starting numbers, 0.01 and 1.0, instead of zero. A null pointer is ignored.
void Y3dMergePolyGroups_Init(Y3dMergePolyGroups *s)
{
  if (!s)
    return;
  *s = {};
  s->SpacingST0 = s->SpacingST1 = s->SpacingUV = 0.01f;
  s->AspectST0 = s->AspectST1 = s->AspectUV = 1.0f;
}

// The client owns the panel struct. Its address is handed to every widget callback, so it must
// stay in place for as long as the widgets can report. The settings are only read during this call
// and no pointer to them is kept. A null callback is allowed and makes the widgets silent.
void Y3dMergePolyGroups_GUICreate(Y3dMergePolyGroupsGUI *panel, XyWidget *parent,
                                  int32_t marginTop, const Y3dMergePolyGroups *settings,
                                  Y3dMergePolyGroupsCallback callback, void *clientData)
{
  if (!panel || !parent || !settings)
    return;
  *panel = {};
  panel->Callback = callback;
  panel->ClientData = clientData;
  // The margin is widened with its sign before it goes into the unsigned argument, so a negative
  // margin such as -4 still reads as -4 when taken as signed.
  panel->Merge = _NewWidget(
      "Merge PolyGroups", XyToggleButton_class, parent,
      {{XyN(Set), settings->Merge != 0},
       {XyN(MarginTop), (uint64_t)(int64_t)marginTop},
       {XyN(ShadowThickness), 0},
       {XyN(HighlightThickness), 0},
       {XyN(ResizableY), 0},
       {XyN(FontList), _W(Xy_LabelFontList)},
       {XyN(TipString8), _W("Merge PolyGroups (within the same Mesh) that have the same Material")}});
  if (panel->Merge)
    XyAddCallback(panel->Merge, XyN(ValueChangedCallback), _DCB_MergePolyGroups, panel);
  for (int c = 0; c < 3; c++)
    _BuildRow(panel, parent, c, _ChannelOf(settings, c));
}

// Brings the widgets in line with the settings, typically after the client has handled an event.
// With manage at 0 only the values change and each widget stays shown or hidden as it was.
void Y3dMergePolyGroups_GUIUpdate(Y3dMergePolyGroupsGUI *panel, const Y3dMergePolyGroups *s,
                                  int manage)
{
  if (!panel || !s)
    return;
  if (panel->Merge)
    XyToggleButton_SetState(panel->Merge, s->Merge != 0, 0);
  // Three rows with a row, a spacing field and a packed label each make nine entries at most.
  // Widgets that were not created are skipped, so count can be lower.
  XyChangeManageItem items[9];
  uint32_t count = 0;
  for (int c = 0; c < 3; c++) {
    Y3dMergePolyGroupsRow &row = panel->Rows[c];
    const _Channel values = _ChannelOf(s, c);
    for (int k = 0; k < 4; k++)
      if (row.Layouts[k])
        XyToggleButton_SetState(row.Layouts[k], values.Layout == k, 0);
    if (row.Packed) {
      XyString *packed = _PackedString(values.Packed);
      XyLabel_SetString(row.Packed, packed, 0);
      XyString_Free(packed);
    }
    if (row.Spacing)
      XyScale_SetValue_f32(row.Spacing, values.Spacing, 0);
    // The row follows the merge toggle, while its fields follow the layout: 0 shows neither, 1 or
    // 2 shows the spacing, 3 shows the spacing and the packed value. The fields get their state
    // even while the row itself is hidden, so they are right when it appears.
    const std::pair<XyWidget *, bool> shown[3] = {
        {row.Row, s->Merge != 0}, {row.Spacing, values.Layout != 0}, {row.Packed, values.Layout == 3}};
    for (const auto &[widget, on] : shown)
      if (widget)
        items[count++] = {widget, (uint8_t)on};
  }
  // The changes are gathered first and handed over in a single call instead of one widget at a
  // time.
  if (manage && count)
    XyWidgets_ChangeManage(items, count);
}

void _DCB_MergePolyGroups(XyWidget *widget, void *panel, void *)
{
  // A null widget counts as off. The rows are not touched here; they appear or go when the client
  // calls the update with the new settings.
  _Send(panel, widget && XyToggleButton_GetState(widget) ? Y3DMERGE_ON : Y3DMERGE_OFF, 0, 0, 0);
}

// The last two numbers are the channel index and the layout value. The toolkit passes only the
// widget and the panel, so each combination needs its own function.
void _DCB_MergePolyGroups_LayoutST0_None(XyWidget *w, void *p, void *) { _Layout(w, p, 0, 0); }
void _DCB_MergePolyGroups_LayoutST0_TileX(XyWidget *w, void *p, void *) { _Layout(w, p, 0, 1); }
void _DCB_MergePolyGroups_LayoutST0_TileY(XyWidget *w, void *p, void *) { _Layout(w, p, 0, 2); }
void _DCB_MergePolyGroups_LayoutST0_Pack(XyWidget *w, void *p, void *) { _Layout(w, p, 0, 3); }
// Spacing functions need the channel index alone, because the number is read from the widget.
void _DCB_MergePolyGroups_LayoutST0_Spacing(XyWidget *w, void *p, void *) { _Spacing(w, p, 0); }
void _DCB_MergePolyGroups_LayoutST1_None(XyWidget *w, void *p, void *) { _Layout(w, p, 1, 0); }
void _DCB_MergePolyGroups_LayoutST1_TileX(XyWidget *w, void *p, void *) { _Layout(w, p, 1, 1); }
void _DCB_MergePolyGroups_LayoutST1_TileY(XyWidget *w, void *p, void *) { _Layout(w, p, 1, 2); }
void _DCB_MergePolyGroups_LayoutST1_Pack(XyWidget *w, void *p, void *) { _Layout(w, p, 1, 3); }
void _DCB_MergePolyGroups_LayoutST1_Spacing(XyWidget *w, void *p, void *) { _Spacing(w, p, 1); }
void _DCB_MergePolyGroups_LayoutUV_None(XyWidget *w, void *p, void *) { _Layout(w, p, 2, 0); }
void _DCB_MergePolyGroups_LayoutUV_TileX(XyWidget *w, void *p, void *) { _Layout(w, p, 2, 1); }
void _DCB_MergePolyGroups_LayoutUV_TileY(XyWidget *w, void *p, void *) { _Layout(w, p, 2, 2); }
void _DCB_MergePolyGroups_LayoutUV_Pack(XyWidget *w, void *p, void *) { _Layout(w, p, 2, 3); }
void _DCB_MergePolyGroups_LayoutUV_Spacing(XyWidget *w, void *p, void *) { _Spacing(w, p, 2); }
