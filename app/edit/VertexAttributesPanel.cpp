// The vertex-attribute rows: per attribute its semantic, its name, the
// toggles that choose what the 3D views show of it and a remove button.
// Unlike the other panel builders the row callback applies the change
// itself: it renames, removes or changes the shown choice and redraws.
#include "yapp/VertexAttributesPanel.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "xy/App.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Translations.h"
#include "xy/Traversal.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/VertexNode.h"
#include "yapp/WindowServices.h"
#include "../shell/WidgetArgs.h"

namespace {

// Keeps a pool of widget rows in step with an attribute list, where row i stands for attribute
// first + i. The update adds missing rows, refills those in use and hides the surplus, so rows are
// reused rather than destroyed. What the views show of an attribute is held in its UIData, and the
// toggles merely mirror it. The callback finds the row and control from the widget alone, changes
// the attribute list, asks for a redraw and runs the update again; a rename returns early. Callers
// must therefore pass the same first to the update and the callback.
constexpr int32_t _HORIZONTAL = 1, _LABEL_IMAGE = 1;
constexpr uint32_t _WIREFRAME = 0x8, _NORMALS = 0x20000, _ATTRIBUTE = 0x40000, _ST = 0x400000;
// UIData is set to one of these pointers and later compared by address, not by text, so a copy of
// the same string would not light a toggle.
const char *const _SHOW[4] = {Y3dUI_Show0, Y3dUI_Show1, Y3dUI_Show2, Y3dUI_Show3};
const char *const _COMPONENT_NAMES[4] = {"0", "1", "2", "3"};

bool _Has(const YResourceList *a, int64_t i) { return a && a->Resources && i >= 0 && i < a->Count; }

// Which toggles an attribute's row shows: the first n component toggles,
// and the all-components toggle with its label and left spacing.
struct _Shown {
  int Components;
  bool All;
  const char *AllLabel;
  int32_t AllSpacing;
};

_Shown _ShownFor(const YResource *a)
{
  // Attributes of this kind are shown only as a whole, so the one toggle reads "Show" and needs no
  // gap to its left.
  if (Y3dVertexAttribute_VisualizationType(a) == 2)
    return {0, true, "Show", 0};
  // An ST attribute gets two toggles whatever its type.
  if (a->Type == YRESTYPE_FLOAT32_2 || a->Semantic == Y3dVtxAttribute_ST)
    return {2, true, "All", 6};
  if (a->Type == YRESTYPE_FLOAT32_3)
    return {3, true, "All", 6};
  if (a->Type == YRESTYPE_FLOAT32_4)
    return {4, false, "All", 6};
  // Other types go by their element count, with anything below 1 taken as 1. Count 1 gives one
  // toggle, 3 gives three and the all toggle, 4 gives four without it, and 5 or more gives just
  // the first component.
  const int64_t n = a->Count < 1 ? 1 : a->Count;
  if (n > 4)
    return {1, false, "All", 6};
  return {(int)n, n == 2 || n == 3, "All", 6};
}

void _Unset(XyWidget *toggle)
{
  // A null widget is accepted, as toggles that could not be made stay null in their row.
  if (toggle && XyToggleButton_GetState(toggle))
    XyToggleButton_SetState(toggle, 0, 0);
}

XyWidget *_Toggle(XyWidget *parent, const char *name, const char *tip, std::vector<XyArg> more,
                  XyCallbackProc callback, void *clientData)
{
  std::vector<XyArg> args = {{XyN(ShadowThickness), 0},
                             {XyN(HighlightThickness), 0},
                             {XyN(MarginSizeX), 0},
                             {XyN(MarginSizeY), 0},
                             {XyN(FontList), _W(Xy_LabelFontList)},
                             {XyN(TipString8), _W(tip)}};
  // The extra arguments go after the common ones, before the widget is made.
  args.insert(args.end(), more.begin(), more.end());
  XyWidget *toggle = _NewWidget(name, XyToggleButton_class, parent, args);
  if (toggle && callback)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, clientData);
  return toggle;
}

// The name field, the toggles and the remove button share one callback and client data, so the
// callback has to tell them apart by widget. A widget that could not be made stays null, and later
// users of the row test for that.
void _BuildRow(Y3dVertexAttributeRow &r, XyWidget *container, XyCallbackProc callback,
               void *clientData)
{
  r.Semantic = _NewWidget("SemanticW", XyLabelWidget_class, container,
                          {{XyN(FontList), _W(Xy_LabelFontList)}});
  r.NameW = _NewWidget("NameW", XyTextField_class, container, {{XyN(HighlightThickness), 1}});
  if (r.NameW) {
    if (XyStd_TextWidgetTransTable)
      XyOverrideTranslations(r.NameW, XyStd_TextWidgetTransTable);
    if (callback)
      XyAddCallback(r.NameW, XyN(ValueChangedCallback), callback, clientData);
  }
  r.ShowComponentsMatrixW = _NewWidget("ShowComponentsMatrixW", XyMatrixWidget_class, container,
                                       {{XyN(Orientation), _HORIZONTAL},
                                        {XyN(EntryAlignmentY), 1},
                                        {XyN(SpacingX), 2}});
  // All four toggles are built whatever the attribute needs, because the row may later serve one
  // with more components; _RowItems hides the extra ones.
  for (int k = 0; k < 4; k++)
    r.Components[k] = _Toggle(r.ShowComponentsMatrixW, _COMPONENT_NAMES[k],
                              "Visualize this VertexAttribute / component.", {}, callback,
                              clientData);
  r.All = _Toggle(r.ShowComponentsMatrixW, "All",
                  "Visualize all components of this VertexAttribute. For example, normals and "
                  "tangents will\nbe drawn as 3D vectors, while other 3-component attribute will "
                  "be shown as RGB colors.",
                  {{XyN(SpacingLeft), 6}}, callback, clientData);
  r.Remove = _NewWidget("x", XyPushButton_class, container,
                        {{XyN(LabelType), _LABEL_IMAGE},
                         {XyN(LabelImage), _W(Image_CloseButton)},
                         {XyN(ActiveImage), _W(Image_CloseButton_Active)},
                         {XyN(ArmImage), _W(Image_CloseButton_Armed)},
                         {XyN(ShadowThickness), 0},
                         {XyN(ResizableX), 0},
                         {XyN(TipString8), _W("Remove this Vertex Attribute.")}});
  if (r.Remove && callback)
    XyAddCallback(r.Remove, XyN(ActivateCallback), callback, clientData);
}

bool _Append(Y3dVertexAttributeRows *rows)
{
  if (rows->Count == rows->CountAllocated) {
    // Capacity goes 0, 4, 8, 16. Growing may move the array, so a reference to a row must not be
    // used after a call that can append.
    const int64_t size = rows->CountAllocated ? rows->CountAllocated * 2 : 4;
    auto *grown = (Y3dVertexAttributeRow *)realloc(rows->Rows, (size_t)size * sizeof(Y3dVertexAttributeRow));
    // The result is kept apart from rows->Rows, so a failed realloc leaves the old array and both
    // counts valid.
    if (!grown)
      return false;
    rows->Rows = grown;
    rows->CountAllocated = size;
  }
  // The new row starts with null widgets, which the lookup and the update skip.
  rows->Rows[rows->Count++] = {};
  return true;
}

void _Label(XyWidget *w, const char *text)
{
  XyString *s = XyString_New(text ? text : "", XyFontDEFAULT);
  XyLabel_SetString(w, s, 0);
  XyString_Free(s);
}

// The widgets of a row with the show or hide each gets.
void _RowItems(const Y3dVertexAttributeRow &r, const YResource *a,
               std::vector<XyChangeManageItem> &items)
{
  // Without an attribute every widget of the row is listed as hidden, its toggles included, since
  // no component index is below 0.
  const _Shown shown = a ? _ShownFor(a) : _Shown{0, false, "All", 6};
  for (XyWidget *w : {r.Semantic, r.NameW, r.ShowComponentsMatrixW, r.Remove})
    if (w)
      items.push_back({w, (uint8_t)(a != nullptr)});
  for (int k = 0; k < 4; k++)
    if (r.Components[k])
      items.push_back({r.Components[k], (uint8_t)(k < shown.Components)});
  if (r.All)
    items.push_back({r.All, (uint8_t)shown.All});
}

// The attribute must not be null here; a missing name is shown as an empty field.
void _Refresh(const Y3dVertexAttributeRow &r, const YResource *a)
{
  if (r.Semantic)
    _Label(r.Semantic, (const char *)a->Semantic);
  if (r.NameW)
    XyTextField_SetString(r.NameW, a->Name ? a->Name : "", 0);
  // UIData holds a single pointer, so lighting by comparison keeps the toggles of a row exclusive.
  for (int k = 0; k < 4; k++)
    if (r.Components[k])
      XyToggleButton_SetState(r.Components[k], a->UIData == _SHOW[k], 0);
  if (r.All) {
    // Label and spacing are set on each refresh, as the row may have served an attribute of
    // another kind before.
    const _Shown shown = _ShownFor(a);
    XyString *label = XyString_New(shown.AllLabel, XyFontDEFAULT);
    Xy_SetValuesVa(r.All, XyN(LabelString), _W(label), XyN(SpacingLeft),
                   (uint64_t)shown.AllSpacing, nullptr);
    XyString_Free(label);
    XyToggleButton_SetState(r.All, a->UIData == Y3dUI_ShowAll, 0);
  }
}

// The row of the widget: its index in rows, or -1.
int64_t _RowOf(const Y3dVertexAttributeRows *rows, XyWidget *widget, int *slot)
{
  for (int64_t i = 0; rows && rows->Rows && i < rows->Count; i++) {
    const Y3dVertexAttributeRow &r = rows->Rows[i];
    // The callback depends on this order: 0 is the name, 1 remove, 2 the all toggle, and 3 to 6
    // are components 0 to 3. When nothing matches, slot is not written.
    XyWidget *const slots[] = {r.NameW, r.Remove, r.All, r.Components[0], r.Components[1],
                               r.Components[2], r.Components[3]};
    for (int s = 0; s < 7; s++)
      if (slots[s] && slots[s] == widget) {
        *slot = s;
        return i;
      }
  }
  return -1;
}

bool _IsPolyGroup(void *geometry)
{
  // The pointer is read as a YObject before its kind is known, so any non-null geometry must begin
  // with that header.
  return geometry && _Y_IsSubClass(((YObject *)geometry)->Class, &Y3dPolyGroup_class);
}

} // namespace

void Y3dVertexAttributesGUI_Update(YResourceList *attributes, int64_t first, XyWidget *container,
                                   Y3dVertexAttributeRows *rows, XyCallbackProc callback,
                                   void *clientData)
{
  if (!rows || !container)
    return;
  if (first < 0)
    first = 0;
  // With 5 attributes and first 2, three rows are shown and row 0 holds attribute 2. A first
  // beyond the end gives 0, which hides the container too.
  const int64_t shown = _Has(attributes, first) ? attributes->Count - first : 0;
  // The pool only grows. If memory runs out the loop stops, and the attributes beyond the last row
  // go without one.
  while (rows->Count < shown && _Append(rows))
    _BuildRow(rows->Rows[rows->Count - 1], container, callback, clientData);
  // Remembers whether the caller had already held back geometry updates; if so they stay off on
  // return, and the caller ends its own suspension.
  const bool suspended = !container->GeometryUpdateEnabled;
  Xy_GeometryUpdateDisable(container);
  std::vector<XyChangeManageItem> items = {{container, (uint8_t)(shown > 0)}};
  std::vector<XyWidget *> ring;
  for (int64_t i = 0; i < rows->Count; i++) {
    // Rows past the shown count get null and are hidden, keeping their widgets for later use.
    const YResource *a = i < shown ? &attributes->Resources[first + i] : nullptr;
    if (a)
      _Refresh(rows->Rows[i], a);
    _RowItems(rows->Rows[i], a, items);
    if (a && rows->Rows[i].NameW)
      ring.push_back(rows->Rows[i].NameW);
  }
  // The ring links the name fields in row order and is set only when there are at least two.
  if (ring.size() > 1)
    XyTraversal_SetRing(ring.data(), (uint32_t)ring.size());
  // Showing and hiding is collected and done in one call for the container and all rows.
  XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
  if (!suspended)
    Xy_GeometryUpdateEnable(container, 25);
}

// Takes every shown attribute of one kind out of the views, except the one given. The data is
// changed first and the row's toggles follow, so an attribute without a row is still cleared.
void Y3dVertexAttributeGUI_Clear(Y3dVertexAttributeRows *rows, YResourceList *attributes,
                                 int64_t first, const YResource *except, int kind)
{
  if (kind == 0 || !attributes || !attributes->Resources)
    return;
  for (int64_t i = first < 0 ? 0 : first; i < attributes->Count; i++) {
    YResource *a = &attributes->Resources[i];
    if (a == except || Y3dVertexAttribute_VisualizationType(a) != kind ||
        !Y3dVertexAttribute_IsShown(a))
      continue;
    a->UIData = nullptr;
    // The row index is counted from the clamped first, the same way the update assigns rows: with
    // first 2, attribute 4 is row 2.
    const int64_t row = i - (first < 0 ? 0 : first);
    if (rows && rows->Rows && row < rows->Count) {
      Y3dVertexAttributeRow &r = rows->Rows[row];
      for (XyWidget *t : {r.Components[0], r.Components[1], r.Components[2], r.Components[3], r.All})
        _Unset(t);
    }
  }
}

int32_t Y3dVertexAttributeGUI_Callback(XyWidget *widget, void *clientData, void *,
                                       XyCallbackProc callback, void *geometry,
                                       YResourceList *attributes, int64_t first,
                                       XyWidget *container, Y3dVertexAttributeRows *rows,
                                       Y3dVertexAttributeVisualizationList *visualisation)
{
  if (first < 0)
    first = 0;
  int slot = -1;
  const int64_t row = widget ? _RowOf(rows, widget, &slot) : -1;
  const int64_t index = first + row;
  // The row may be left over from a longer list, so the index is checked against the attributes as
  // well.
  if (row < 0 || !_Has(attributes, index))
    return Y3DVTXATTRGUI_NOTHING;
  YResource *a = &attributes->Resources[index];
  Y3dVertexAttributeRow &r = rows->Rows[row];
  uint32_t flags = _WIREFRAME;
  int32_t result;
  if (slot == 0) {
    char *name = XyTextField_GetString(widget);
    // This test comes before the old name is freed, so a failed read keeps the attribute's name
    // intact.
    if (!name)
      return Y3DVTXATTRGUI_NOTHING;
    // A borrowed name belongs to someone else and must not be freed. The new string is the
    // attribute's own, so the flag is cleared and the next rename frees it.
    if (!(a->OwnFlags & YRESOURCE_NAME_BORROWED))
      free((void *)a->Name);
    a->Name = name;
    a->OwnFlags &= (uint16_t)~YRESOURCE_NAME_BORROWED;
    return Y3DVTXATTRGUI_RENAMED;
  }
  if (slot == 1) {
    // The flags are worked out before the removal, because a points into the list that the removal
    // changes.
    flags |= a->Semantic == Y3dVtxAttribute_Normal ? _NORMALS
             : a->Semantic == Y3dVtxAttribute_ST   ? _ST
                                                   : _ATTRIBUTE;
    // Without a geometry nothing can be removed, and -21 goes back to the caller as the result,
    // just like an error from the two delete functions.
    const int removed =
        !geometry             ? -21
        : _IsPolyGroup(geometry) ? Y3dPolyGroup_VertexAttributeDelByIndex((Y3dPolyGroup *)geometry, index)
                                 : Y3dVertexGeometry_VertexAttributeDelByIndex(
                                       (Y3dVertexGeometry *)geometry, index);
    // A removal that failed changed nothing and says so.
    if (removed != 0)
      return removed;
    if (visualisation)
      Y3dVertexAttributeVisualization_Free(visualisation, 1);
    result = Y3DVTXATTRGUI_REMOVED;
  } else {
    const bool set = XyToggleButton_GetState(widget) != 0;
    const bool all = slot == 2;
    const int component = all ? -1 : slot - 3;
    // Slot 5 is component 2 and stores _SHOW[2]. The all toggle has component -1, but it is tested
    // first, so -1 never indexes the table.
    a->UIData = !set ? nullptr : all ? Y3dUI_ShowAll : _SHOW[component];
    // Only one attribute of kind 1 is shown at a time, so turning one on clears the others;
    // attributes of other kinds stay shown beside it.
    if (set && Y3dVertexAttribute_VisualizationType(a) == 1)
      Y3dVertexAttributeGUI_Clear(rows, attributes, first, a, 1);
    // Within the row one choice remains. For the all toggle the component is -1, so none is
    // skipped and all four go off.
    for (int k = 0; k < 4; k++)
      if (k != component)
        _Unset(r.Components[k]);
    if (!all)
      _Unset(r.All);
    // The visualisation was made for the former choice, so it is dropped before the redraw is
    // asked for.
    if (visualisation)
      Y3dVertexAttributeVisualization_Free(visualisation, 1);
    result = set ? Y3DVTXATTRGUI_SELECTED : Y3DVTXATTRGUI_UNSELECTED;
  }
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
  // This comes last because it can grow and move the rows, after which r must not be used. After a
  // removal it shifts the later attributes up one row and hides the last one.
  Y3dVertexAttributesGUI_Update(attributes, first, container, rows, callback, clientData);
  return result;
}
