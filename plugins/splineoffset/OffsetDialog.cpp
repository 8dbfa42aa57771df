// The "Offset" folder of the object dialog: the input's Show and Pick
// buttons, the offset and angle, Linearize, "Follow surface" with its
// surface's Show and Pick buttons and two distances, the CV deletion, and
// the path normal's source with the fixed normal's axis selector; and the
// picks of a new input and of the surface to follow.
#include "SplineOffset.h"

#include "ycore/List.h"
#include "xy/Color.h"
#include "xy/ImageDraw.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Scale.h"
#include "xy/Separator.h"
#include "xy/String.h"
#include "xy/ToggleButton.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/Selection.h"
#include "yapp/ChangeFlags.h"
#include "yapp/LanguageTexts.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/WidgetCombos.h"
#include "yapp/WindowServices.h"
#include "WidgetArgs.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

// Builds the Offset component's folder, copies the component's values into the widgets and turns
// widget events back into changes of the component. A dialog callback finds the component through
// _OffsetPlugin and the dialog, stores the new value and asks for a rebuild; without a component
// it does nothing. Replacing the input or the surface takes two steps: a button requests a pick,
// and the pick callback later works from _OffsetPlugin.PickComponent instead of the dialog. The
// input and the surface share one Port, which must leave the old object's outputs when another
// takes its place.
constexpr const char *_TOOL = "Offset Spline";
constexpr int32_t _REPORT_MS = 3000, _MISSING_MS = 5000, _REPORT_LEVEL = 8;
// Both masks let whole models through; the pick callbacks then search the model's objects for one
// they can use.
constexpr uint32_t _INPUT_SPLINES = Y3DITEM_SPLINE | Y3DITEM_MODEL,
                   _INPUT_MESHES = Y3DITEM_MESH | Y3DITEM_MODEL;
constexpr int _FIND = YCF_THEME_FIND, _REPLACE = YCF_THEME_REPLACE;

using _Widgets = OffsetWidgets;

// Gives "-" for a null object and for a null or empty name, so the result can go straight into a
// %s or a text segment.
const char *_NameOf(const YObject *object)
{
  return object && object->Name && *object->Name ? object->Name : "-";
}

XyWidget *_Row(XyWidget *parent, const char *name) { return Ycf_Row(parent, name, 6); }

XyWidget *_Button(XyWidget *parent, const char *name, int picture, const char *tip,
                  XyCallbackProc callback, void *dialog)
{
  return Ycf_ThemeButton(parent, name, picture, tip, callback, dialog);
}

void _Tip(XyWidget *widget, const char *tip)
{
  if (widget)
    Xy_SetValuesVa(widget, XyN(TipString8), _W(tip), nullptr);
}

void _Separator(XyWidget *parent)
{
  _NewWidget("Separator", XySeparatorWidget_class, parent,
             {{XyN(Orientation), XYSEPARATOR_HORIZONTAL}});
}

void _Sensitive(XyWidget *widget, bool on)
{
  if (widget)
    Xy_SetValuesVa(widget, XyN(Sensitive), (uint64_t)(on ? 1 : 0), nullptr);
}

// The dialog's component and its object; null without either.
OffsetComponent *_Component(void *dialog, Y3dObject **object)
{
  // Offset_Of turns the generic component into this plug-in's record. Callers that need no object
  // pass null for it, and callers have to test the result before using it.
  return Offset_Of(Ycf_DialogComponent(&_OffsetPlugin, dialog, object));
}

// The result can be null, so callbacks store into the component first and treat the widget update
// as optional.
_Widgets *_WidgetsOf(void *dialog) { return (_Widgets *)Ycf_DialogRecord(&_OffsetPlugin, dialog); }

// "Delete CVs: " and the number of listed CVs in the number colour.
void _DeleteLabel(_Widgets *w, const OffsetComponent *c)
{
  // A null record is accepted because callers pass the result of _WidgetsOf directly.
  if (!w || !w->DeleteCVs)
    return;
  // A 64-bit count needs at most 20 characters and the terminator, so 32 bytes hold any value.
  char count[32];
  snprintf(count, sizeof count, "%lld", (long long)c->DeleteCVs_Count);
  XyString *label = XyString_NewVa(0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_TEXT, "Delete CVs: ",
                                   XYSTRING_RGBA, (int)Y3dp_Prefs.InfoRGBA8pColor, XYSTRING_TEXT,
                                   count, XYSTRING_END);
  if (!label)
    return;
  Xy_SetValuesVa(w->DeleteCVs, XyN(LabelString), _W(label), nullptr);
  XyString_Free(label);
}

// Copies the component into the widgets, the reverse of the callbacks below. A widget pointer may
// be null where _Build did not get that far, so each is tested, here or in the helper, before it
// is used. A new setting needs an entry here as well as in its callback, or the folder would show
// a stale value.
void _Refresh(_Widgets *w, const OffsetComponent *c)
{
  const std::pair<XyWidget *, float> scales[] = {{w->Offset, c->Offset},
                                                 {w->Angle, c->Angle},
                                                 {w->Distance, c->DistanceFromSurface},
                                                 {w->SnapDistance, c->Snap.SnapDistance}};
  for (const auto &[scale, value] : scales)
    if (scale)
      XyScale_SetValue_f32(scale, value, 0);
  // The three normal toggles are derived from the one NormalSource value, so at most one of them
  // is on: a NormalSource of 2 sets Fixed and clears From Spline and Auto.
  const std::pair<XyWidget *, int> toggles[] = {
      {w->Linearize, c->Linearize},
      {w->FollowSurface, c->Snap.Enabled},
      {w->DeleteCVs, c->DeleteCVs},
      {w->Fixed, c->NormalSource == OFFSET_NORMAL_FIXED},
      {w->FromSpline, c->NormalSource == OFFSET_NORMAL_FROM_SPLINE},
      {w->Auto, c->NormalSource == OFFSET_NORMAL_AUTO}};
  for (const auto &[toggle, state] : toggles)
    if (toggle)
      XyToggleButton_SetState(toggle, state ? 1 : 0, 0);
  _DeleteLabel(w, c);
  if (w->Axis.TopMatrix)
    Y3dpAxisSelector_Set(&w->Axis, c->Normal[0], c->Normal[1], c->Normal[2]);
  // The axis selector is shown for the fixed normal only. _NormalSource applies the same rule when
  // the user switches, and the two have to agree.
  if (w->AxisContainer) {
    if (c->NormalSource == OFFSET_NORMAL_FIXED)
      XyWidget_Manage(w->AxisContainer);
    else
      XyWidget_Unmanage(w->AxisContainer);
  }
  // The two distances matter only while the surface is followed; _DCB_SnapToSurface greys them by
  // the same flag.
  _Sensitive(w->Distance, c->Snap.Enabled);
  _Sensitive(w->SnapDistance, c->Snap.Enabled);
}

// ---- Dialog callbacks ----

// Stores the float scale's value and rebuilds.
void _StoreScale(XyWidget *widget, void *dialog, float OffsetComponent::*field)
{
  // The member pointer lets one function serve the three scales whose floats sit directly in
  // OffsetComponent. The value is stored before the rebuild, which works from the component and
  // not from the widget.
  Y3dObject *object = nullptr;
  OffsetComponent *c = _Component(dialog, &object);
  if (!c || !widget)
    return;
  c->*field = XyScale_GetValue_f32(widget);
  Ycf_ParameterChanged(object, &c->Head);
}

void _DCB_Offset(XyWidget *widget, void *dialog, void *)
{
  _StoreScale(widget, dialog, &OffsetComponent::Offset);
}

void _DCB_Angle(XyWidget *widget, void *dialog, void *)
{
  _StoreScale(widget, dialog, &OffsetComponent::Angle);
}

void _DCB_DistanceFromSurface(XyWidget *widget, void *dialog, void *)
{
  _StoreScale(widget, dialog, &OffsetComponent::DistanceFromSurface);
}

void _DCB_FromSurfaceSnapDistance(XyWidget *widget, void *dialog, void *)
{
  // Does the work of _StoreScale by itself, because SnapDistance lies inside the nested Snap
  // record and a float OffsetComponent::* cannot point there.
  Y3dObject *object = nullptr;
  OffsetComponent *c = _Component(dialog, &object);
  if (!c || !widget)
    return;
  c->Snap.SnapDistance = XyScale_GetValue_f32(widget);
  Ycf_ParameterChanged(object, &c->Head);
}

// Stores the toggle's state and rebuilds.
void _StoreToggle(void *dialog, void *callData, uint8_t OffsetComponent::*field)
{
  Y3dObject *object = nullptr;
  if (OffsetComponent *c = _Component(dialog, &object)) {
    // The new state comes from the callback's data, so the widget itself is not needed and the
    // callers leave it unnamed.
    c->*field = (uint8_t)Ycf_ToggleState(callData);
    Ycf_ParameterChanged(object, &c->Head);
  }
}

void _DCB_Linearize(XyWidget *, void *dialog, void *callData)
{
  _StoreToggle(dialog, callData, &OffsetComponent::Linearize);
}

void _DCB_DeleteCVsOnOff(XyWidget *, void *dialog, void *callData)
{
  _StoreToggle(dialog, callData, &OffsetComponent::DeleteCVs);
}

void _NormalSource(XyWidget *, void *dialog, void *callData, uint8_t source)
{
  Y3dObject *object = nullptr;
  OffsetComponent *c = _Component(dialog, &object);
  // In a radio group the toggle that goes off can report as well. Only the one going on may store
  // its source: switching from Fixed to Auto must end with Auto, whichever event comes first.
  if (!c || !Ycf_ToggleState(callData))
    return;
  c->NormalSource = source;
  if (_Widgets *w = _WidgetsOf(dialog); w && w->AxisContainer) {
    if (source == OFFSET_NORMAL_FIXED)
      XyWidget_Manage(w->AxisContainer);
    else
      XyWidget_Unmanage(w->AxisContainer);
  }
  Ycf_ParameterChanged(object, &c->Head);
}

void _CB_PathNormalFixed(XyWidget *widget, void *dialog, void *callData)
{
  _NormalSource(widget, dialog, callData, OFFSET_NORMAL_FIXED);
}

void _CB_PathNormalCV(XyWidget *widget, void *dialog, void *callData)
{
  _NormalSource(widget, dialog, callData, OFFSET_NORMAL_FROM_SPLINE);
}

void _CB_PathNormalAuto(XyWidget *widget, void *dialog, void *callData)
{
  _NormalSource(widget, dialog, callData, OFFSET_NORMAL_AUTO);
}

void _CB_PathNormalAxisSelector(Y3dpAxisSelector *selector, void *dialog, int32_t *)
{
  Y3dObject *object = nullptr;
  OffsetComponent *c = _Component(dialog, &object);
  if (!c || !selector)
    return;
  // The three parts are stored together before the single rebuild, so no update runs with a
  // half-changed normal.
  c->Normal[0] = selector->x, c->Normal[1] = selector->y, c->Normal[2] = selector->z;
  Ycf_ParameterChanged(object, &c->Head);
}

// Selects the object and names it on the status line after the texts; 0
// when the selection did not change.
int _ShowSelected(Y3dObject *object, const char *title, const char *text)
{
  Y3dScene *scene = Y3d_Scene;
  // The selection result decides everything after it: with 0 there is no message, no redraw and no
  // panel update, and the caller learns of it through the return value.
  const int changed = Y3dSel_ObjectSelect(scene, object, 0, 0);
  if (!changed)
    return 0;
  // Only the name is in the key colour. The foreground colour is set again after it so that the
  // closing bracket matches the opening one.
  const int key = (int)Y3dp_Prefs.PointerModeRGBA8pColor, fg = (int)Xy_ForegroundRGBA8pColor;
  Y3dp_PrintCompoundMessageVa(0, _REPORT_MS, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_TEXT, title,
                              XYSTRING_TEXT, text, XYSTRING_TEXT, "<", XYSTRING_RGBA, key,
                              XYSTRING_TEXT, _NameOf(&object->Header), XYSTRING_RGBA, fg,
                              XYSTRING_TEXT, ">", XYSTRING_END);
  Y3dWindows_RedrawByChangeFlags(scene, 2);
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3);
  return changed;
}

void _DCB_InputShow(XyWidget *, void *dialog, void *)
{
  OffsetComponent *c = _Component(dialog, nullptr);
  if (!c)
    return;
  // Without an input there is nothing to select, so the user gets a message and the selection
  // stays as it is.
  if (!c->InputGeometry) {
    Y3dp_PrintMessage(0, _REPORT_MS, "%s: no input Geometry!", "Offset");
    return;
  }
  _ShowSelected(c->InputGeometry, "Offset", ": selected input Geometry ");
}

void _DCB_SnapToSurfaceShow(XyWidget *, void *dialog, void *)
{
  OffsetComponent *c = _Component(dialog, nullptr);
  if (!c)
    return;
  if (!c->Snap.Object || !_ShowSelected(c->Snap.Object, "", "Selected surface "))
    Y3dp_PrintMessage(0, _MISSING_MS, "No snap surface found!");
}

// ---- Picks ----

// Set by the input search for the report: the model the input came from.
Y3dModel *_PickedModel = nullptr;

Y3dObject *_FindInput(Y3dObjectComponent *component, Y3dItem *item)
{
  // Cleared at the start of every search. Otherwise a spline picked directly could be reported
  // under the name of a model from an earlier pick. The pointer is borrowed and takes no
  // reference; _PickCB_Input reads it right after the search.
  _PickedModel = nullptr;
  auto *c = (OffsetComponent *)component;
  // The owner of the Port is the object this component produces; its class decides whether a
  // directly picked spline is acceptable.
  Y3dObject *output = c->Port.Owner ? (Y3dObject *)c->Port.Owner : nullptr;
  const bool splineOutput =
      output && _Y_IsSubClass(output->Header.Class, &Y3dSpline_class.Core);
  if (item->type & Y3DITEM_MODEL) {
    Y3dModel *model = item->model;
    // The first spline or mesh in the model's object order wins, and the model is remembered for
    // the report. With the objects camera, mesh, spline, the mesh is returned.
    for (int64_t i = 0; model && i < model->Objects_Count; i++) {
      Y3dObject *o = model->Objects[i];
      if (o && (_Y_IsSubClass(o->Header.Class, &Y3dSpline_class.Core) ||
                _Y_IsSubClass(o->Header.Class, &Y3dMesh_class.Core))) {
        _PickedModel = model;
        return o;
      }
    }
    return nullptr;
  }
  // A spline item counts only when the output is a spline too. The item's flag alone is not
  // enough: its object must also exist and be of the spline class.
  if ((item->type & Y3DITEM_SPLINE) && splineOutput && item->object &&
      _Y_IsSubClass(item->object->Header.Class, &Y3dSpline_class.Core))
    return item->object;
  return nullptr;
}

// The offset's own output would feed itself.
int _CheckInput(Y3dObjectComponent *component, Y3dObject *object, Y3dObject *input)
{
  // Returning 0 turns the candidate down after telling the user why; returning 1 accepts it.
  if (input == object) {
    Y3dp_PrintMessage(_REPORT_LEVEL, _REPORT_MS, Y3dLng_Input_as_output,
                      _NameOf(&input->Header));
    return 0;
  }
  component->Reserved++;
  return 1;
}

void _PickCB_Input(Y3dpPickEvent *event, void *, int64_t count, Y3dItem *items)
{
  // The component is looked up anew for each event, since a pick spans many events and nothing
  // from the request is kept here. With no component left, the pick is still closed on a null
  // event, an abort or button 3.
  OffsetComponent *c = Offset_Of(_OffsetPlugin.PickComponent);
  if (!c) {
    if (!event || event->Reason == Y3DPPICK_ABORTED || event->Button == 3)
      Ycf_PickFinish(&_OffsetPlugin);
    return;
  }
  Y3dObject *input = nullptr;
  // Ycf_PickInput gets the addresses of InputGeometry and Port along with the two functions above,
  // so it can exchange the input itself. That is why InputGeometry is read again afterwards, and
  // only when the result is YCF_PICK_TAKEN.
  const int done = Ycf_PickInput(&_OffsetPlugin, event, count, items, &c->InputGeometry,
                                 &c->Port, _FindInput, _CheckInput);
  if (done != YCF_PICK_TAKEN || !(input = c->InputGeometry))
    return;
  if (_PickedModel)
    Y3dp_PrintMessage(_REPORT_LEVEL, _REPORT_MS, "%s: Picked '%s' for input", "offset",
                      _NameOf(&_PickedModel->Node.Header));
  else
    Y3dp_PrintMessage(_REPORT_LEVEL, _REPORT_MS, "%s: Picked Spline '%s' for input", "offset",
                      _NameOf(&input->Header));
}

// The surface and its model from a picked item: a model's last mesh, or a
// mesh or poly group item's mesh with the mesh's first model.
Y3dObject *_SurfaceOf(const Y3dItem *item, Y3dModel **model)
{
  *model = nullptr;
  if (item->type & Y3DITEM_MODEL) {
    Y3dModel *m = item->model;
    // Searching from the end finds the last mesh: with the objects mesh A, spline, mesh B, this
    // returns B. A null model starts the loop at -1, so its body never runs.
    for (int64_t i = m ? m->Objects_Count - 1 : -1; i >= 0; i--) {
      Y3dObject *o = m->Objects[i];
      if (o && _Y_IsSubClass(o->Header.Class, &Y3dMesh_class.Core)) {
        *model = m;
        return o;
      }
    }
    return nullptr;
  }
  Y3dObject *mesh = item->object;
  if (!mesh || !_Y_IsSubClass(mesh->Header.Class, &Y3dMesh_class.Core))
    return nullptr;
  *model = mesh->Models_Count > 0 ? mesh->Models[0] : item->model;
  return mesh;
}

void _PickCB_SnapToSurface(Y3dpPickEvent *event, void *, int64_t count, Y3dItem *items)
{
  // The null test has to come first, as the other two read the event. These endings are handled
  // before the component is looked up, so a pick can be cancelled even when the component is gone.
  if (!event || event->Reason == Y3DPPICK_ABORTED || event->Button == 3) {
    Ycf_PickFinish(&_OffsetPlugin);
    return;
  }
  OffsetComponent *c = Offset_Of(_OffsetPlugin.PickComponent);
  if (!c || event->Button != 1)
    return;
  const Y3dItem *item = nullptr;
  // The loop stops at the first item of a usable kind, because its condition includes !item. A
  // null items array finds nothing, whatever count says.
  for (int64_t i = 0; items && i < count && !item; i++)
    if (items[i].type & (Y3DITEM_MODEL | Y3DITEM_MESH | Y3DITEM_POLYGROUP | Y3DITEM_POLYGON))
      item = &items[i];
  // Another kind of item changes nothing, and the pick goes on.
  if (!item)
    return;
  Y3dModel *model = nullptr;
  Y3dObject *mesh = _SurfaceOf(item, &model);
  Y3dScene *scene = Y3d_Scene;
  auto *object = (Y3dObject *)c->Port.Owner;
  // Picking the surface already in use, or a model without a mesh, changes nothing but still ends
  // the pick below.
  if (mesh && mesh != c->Snap.Object) {
    // The old surface must drop the Port while Snap.Object still points to it, so this comes
    // before Y3dSnapToSurface_FreeContents. The new mesh is stored after that call, or it would be
    // released with the old contents.
    if (c->Snap.Object)
      Y3dBaseObject_RemoveOutput((Y3dBaseObject *)c->Snap.Object, &c->Port);
    Y3dSnapToSurface_FreeContents(&c->Snap);
    // The component holds one reference on the mesh and, when there is one, another on the model.
    // They are counted as the pointers are stored, so the surface stays alive for as long as Snap
    // names it.
    mesh->Header.RefCnt++;
    c->Snap.Object = mesh;
    Y3dBaseObject_AddOutput((Y3dBaseObject *)mesh, &c->Port);
    if (model) {
      model->Node.Header.RefCnt++;
      c->Snap.Model = model;
    }
    Y3dp_PrintMessage(0, _REPORT_MS, "Picked %s/%s", _NameOf(model ? &model->Node.Header : nullptr),
                      _NameOf(&mesh->Header));
    c->Head.Reserved++;
    // The Port may have no owner; the new surface is then stored without a rebuild.
    if (object)
      Ycf_Rebuild(object, &c->Head, 15);
  }
  Ycf_PickFinish(&_OffsetPlugin);
  Y3dWindows_RedrawByChangeFlags(scene, 0x8002);
}

void _RequestSurfacePick(OffsetComponent *c, void *dialog, const char *instruction)
{
  // Shared by the Follow surface toggle and the Pick button, which differ only in the instruction
  // text. It only starts the pick; the surface changes later, in _PickCB_SnapToSurface.
  Ycf_PickRequest(&_OffsetPlugin, &c->Head, dialog, _TOOL, instruction, _INPUT_MESHES,
                  _PickCB_SnapToSurface);
}

void _DCB_SnapToSurface(XyWidget *, void *dialog, void *callData)
{
  Y3dObject *object = nullptr;
  OffsetComponent *c = _Component(dialog, &object);
  if (!c)
    return;
  c->Snap.Enabled = (uint8_t)Ycf_ToggleState(callData);
  if (_Widgets *w = _WidgetsOf(dialog)) {
    _Sensitive(w->Distance, c->Snap.Enabled);
    _Sensitive(w->SnapDistance, c->Snap.Enabled);
  }
  // Following without a surface has nothing to work on, so the user is asked for one and the
  // rebuild is left to the pick. Turning the toggle off, or on with a surface already set,
  // rebuilds at once.
  if (c->Snap.Enabled && !c->Snap.Object) {
    _RequestSurfacePick(c, dialog, ": pick surface   ");
    return;
  }
  Ycf_ParameterChanged(object, &c->Head);
}

void _DCB_SnapToSurfacePick(XyWidget *, void *dialog, void *)
{
  if (OffsetComponent *c = _Component(dialog, nullptr))
    _RequestSurfacePick(c, dialog, ": pick surface to snap to   ");
}

void _DCB_InputPick(XyWidget *, void *dialog, void *)
{
  Y3dObject *object = nullptr;
  OffsetComponent *c = _Component(dialog, &object);
  if (!c || !object)
    return;
  // The output's class selects what may be picked: splines and models for a spline, meshes and
  // models for a mesh. For another class the mask stays 0.
  uint32_t mask = 0;
  if (_Y_IsSubClass(object->Header.Class, &Y3dSpline_class.Core))
    mask = _INPUT_SPLINES;
  else if (_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core))
    mask = _INPUT_MESHES;
  // The class name without its "Y3d" prefix.
  const char *kind = object->Header.Class->Name ? object->Header.Class->Name : "";
  // "Y3dSpline" becomes "Spline". A name of three characters or fewer becomes empty, and the
  // pointer stops at its terminator instead of passing it.
  kind += strlen(kind) > 3 ? 3 : strlen(kind);
  char instruction[160];
  snprintf(instruction, sizeof instruction, ": pick a %s as the new input  ", kind);
  Ycf_PickRequest(&_OffsetPlugin, &c->Head, dialog, _TOOL, instruction, mask, _PickCB_Input);
}

// ---- CV deletion ----

void _DCB_DeleteCVsGetFromSelection(XyWidget *, void *dialog, void *)
{
  Y3dObject *object = nullptr;
  OffsetComponent *c = _Component(dialog, &object);
  if (!c)
    return;
  std::vector<int64_t> picked;
  if (object && _Y_IsSubClass(object->Header.Class, &Y3dSpline_class.Core)) {
    auto *result = (Y3dSpline *)object;
    for (int64_t i = 0; result->CVs && i < result->NumOfCVs; i++)
      if (result->CVs[i].Flags & Y3DSPLINECV_SELECTED)
        picked.push_back(i);
    if (!picked.empty()) {
      std::vector<int64_t> list;
      // Only with deletion on does the result lack CVs. With it off, the result's indices are
      // already the undeleted ones, and the selection replaces the list instead of adding to it.
      if (c->DeleteCVs && c->DeleteCVs_Indices && c->DeleteCVs_Count > 0) {
        // The result lacks the listed CVs: its indices map back to the
        // undeleted ones, which join the earlier entries.
        int64_t *table = YLst_AddCreateRemappingTable(result->NumOfCVs, c->DeleteCVs_Indices,
                                                      c->DeleteCVs_Count);
        // Suppose the undeleted result has 6 CVs and the list holds 1 and 3. The result then shows
        // 4 CVs, which were 0, 2, 4 and 5. Selecting its CV 1 means the old CV 2, so the list
        // becomes 1, 3, 2. The earlier entries have to stay, since they cannot be selected while
        // they are deleted.
        list.assign(c->DeleteCVs_Indices, c->DeleteCVs_Indices + c->DeleteCVs_Count);
        for (int64_t i : picked)
          list.push_back(table ? table[i] : i);
        free(table);
      } else {
        list = picked;
      }
      // The new block is allocated before the old one is freed, so a failed allocation leaves the
      // previous list and its count as they were. The list is not empty here, because an empty
      // selection never gets this far.
      auto *indices = (int64_t *)malloc(list.size() * sizeof(int64_t));
      if (indices) {
        memcpy(indices, list.data(), list.size() * sizeof(int64_t));
        free(c->DeleteCVs_Indices);
        c->DeleteCVs_Indices = indices;
        c->DeleteCVs_Count = (int64_t)list.size();
        // Appending can leave the list out of order, as in 1, 3, 2, so it is sorted before the
        // rebuild uses it.
        Offset_SortDeleteList(c);
        Ycf_ParameterChanged(object, &c->Head);
      }
    }
  }
  _DeleteLabel(_WidgetsOf(dialog), c);
}

void _DCB_ShowDeleteCVs(XyWidget *, void *dialog, void *)
{
  Y3dObject *object = nullptr;
  OffsetComponent *c = _Component(dialog, &object);
  if (!c || !object)
    return;
  // The listed indices refer to the undeleted result, so deletion is switched off and the object
  // rebuilt before anything is selected. With deletion still on, the CVs to be shown would be
  // missing and the indices would fall on their neighbours.
  c->DeleteCVs = 0;
  if (_Widgets *w = _WidgetsOf(dialog); w && w->DeleteCVs)
    XyToggleButton_SetState(w->DeleteCVs, 0, 0);
  c->Head.UpdateCount++;
  Ycf_Rebuild(object, &c->Head, 0);
  if (c->DeleteCVs_Count <= 0 || !_Y_IsSubClass(object->Header.Class, &Y3dSpline_class.Core))
    return;
  auto *result = (Y3dSpline *)object;
  // Old selections are cleared first, so that afterwards exactly the listed CVs are selected. With
  // an empty list the function has already returned and the selection is kept.
  for (int64_t i = 0; result->CVs && i < result->NumOfCVs; i++)
    result->CVs[i].Flags &= (uint16_t)~Y3DSPLINECV_SELECTED;
  for (int64_t k = 0; k < c->DeleteCVs_Count; k++) {
    const int64_t i = c->DeleteCVs_Indices[k];
    // The list may come from an input with more CVs. An index past the end is passed over: with 5
    // CVs, an entry of 8 selects nothing.
    if (result->CVs && i >= 0 && i < result->NumOfCVs)
      result->CVs[i].Flags |= Y3DSPLINECV_SELECTED;
  }
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 2);
}

// ---- The folder ----

void _Build(_Widgets *w, void *folder, void *dialog)
{
  XyWidget *parent = Ycf_FolderParent(folder);
  if (!parent)
    return;
  Ycf_FolderSpacing(parent);
  XyWidget *input = _Row(parent, "InputMatrix");
  _NewWidget("Input", XyLabelWidget_class, input, {{XyN(ResizableX), 0}});
  w->InputShow = _Button(input, "Show", _FIND, "Select the input Spline (so you can find it).",
                         _DCB_InputShow, dialog);
  w->InputPick =
      _Button(input, "Pick", _REPLACE, "Pick a new input Spline, to replace the current one.",
              _DCB_InputPick, dialog);
  w->Offset = Ycf_ScaleF32(parent, "Offset", -100000, 100000, -1, 1, 8, 4, 0.001f, _DCB_Offset,
                           dialog);
  w->Angle = Ycf_ScaleF32(parent, "Angle", 0, 360, 0, 360, 8, 2, 1.0f, _DCB_Angle, dialog);
  w->Linearize = Ycf_Toggle(parent, "Linearize", _DCB_Linearize, dialog);
  _Tip(w->Linearize,
       "If the Spline is not the linear type, convert it to a linear one, using the linear "
       "segments (set under 'drawing steps').\nThis will be more accurate than simply offseting "
       "the CVs of a Bezier Spline etc. (the behavior when this is turned off).");
  _Separator(parent);

  XyWidget *surface = _Row(parent, "FromAlongSurfaceMatrix0");
  w->FollowSurface = Ycf_Toggle(surface, "Follow surface", _DCB_SnapToSurface, dialog);
  _Tip(w->FollowSurface,
       "Offset each point of the Spline from the closest point on the selected surface "
       "(Mesh)\n(along the surface normal at that point).\nIt allows you to create Splines that "
       "are at a constant distance from a surface.");
  w->SurfaceShow =
      _Button(surface, "Show", _FIND, "Select the surface Geometry (so you can find it).",
              _DCB_SnapToSurfaceShow, dialog);
  w->SurfacePick =
      _Button(surface, "Pick", _REPLACE, "Pick a new surface to be used by the functions below.",
              _DCB_SnapToSurfacePick, dialog);
  w->Distance = Ycf_ScaleF32(parent, "Distance from surface", -1000, 1000, -10, 10, 8, 4, 0.001f,
                             _DCB_DistanceFromSurface, dialog);
  _Tip(w->Distance, "Move the points of the new Spline this much along surface normal, to make "
                    "the Spline follow the surface at this distance.");
  w->SnapDistance = Ycf_ScaleF32(parent, "Snap distance", 0.0001f, 1000, 0.0001f, 10, 8, 4,
                                 0.001f, _DCB_FromSurfaceSnapDistance, dialog);
  _Tip(w->SnapDistance, "Points on the input Spline that are farther from the surface than this "
                        "value, will not be affected by the surface.");
  _Separator(parent);

  XyWidget *deletion = _Row(parent, "DeleteCVsMatrix");
  w->DeleteCVs = Ycf_Toggle(deletion, "Delete CVs:", _DCB_DeleteCVsOnOff, dialog);
  _Tip(w->DeleteCVs, "Delete the specified CVs in the resulting Spline.\nThese will be deleted "
                     "every time this tool is updated.");
  w->Get =
      _Button(deletion, "Get", -1, "Make the currently selected CVs as the ones to be deleted.",
              _DCB_DeleteCVsGetFromSelection, dialog);
  w->ShowCVs = _Button(deletion, "Show", -1,
                       "Select the CVs that are marked for deletion (so you can see them).",
                       _DCB_ShowDeleteCVs, dialog);

  // The three normal toggles share this row because radio behaviour is set on the row itself; a
  // toggle placed elsewhere would not take part in the exclusion.
  XyWidget *normal = _Row(parent, "PathNormalMatrix");
  if (normal)
    Xy_SetValuesVa(normal, XyN(RadioBehavior), 1, nullptr);
  _NewWidget("Path normal", XyLabelWidget_class, normal, {{XyN(ResizableX), 0}});
  w->Fixed = Ycf_Toggle(normal, "Fixed", _CB_PathNormalFixed, dialog);
  _Tip(w->Fixed, "Use the fixed direction specified below to orient each cross-section along the "
                 "path Spline.");
  w->FromSpline = Ycf_Toggle(normal, "From Spline", _CB_PathNormalCV, dialog);
  _Tip(w->FromSpline, "Use the normals stored in the path Spline to orient each cross-section.\nIf "
                      "the Spline does not have valid normals, 'Auto' mode will be used.");
  w->Auto = Ycf_Toggle(normal, "Auto", _CB_PathNormalAuto, dialog);
  _Tip(w->Auto, "Automatically calculate normal vectors along the path\nSpline and use those to "
                "orient each cross-section.");
  // The selector gets a row of its own so that _Refresh and _NormalSource can show or hide it as a
  // whole. Without the row no selector is made.
  w->AxisContainer = _Row(parent, "PathNormalAxisMatrix");
  if (w->AxisContainer)
    Y3dpAxisSelector_New(&w->Axis, nullptr, w->AxisContainer, 1, _CB_PathNormalAxisSelector,
                         dialog, 0, 0, 1);
  // The four scales are handed over together, and only when all of them exist, so Ycf_ScaleColumn
  // gets no null entry.
  XyWidget *scales[] = {w->Offset, w->Angle, w->Distance, w->SnapDistance};
  for (XyWidget *scale : scales)
    if (!scale)
      return;
  Ycf_ScaleColumn(scales, 4);
}

} // namespace

// Entry point of the folder: Ycf_FolderGUI receives the reason along with a function that builds
// and one that refreshes. Both capture this call's variables by reference, so they may run only
// before _GUI returns and must not be stored.
void *_GUI(void *, void *component, void *dialog, void *folder, int reason)
{
  const OffsetComponent *c = Offset_Of((Y3dObjectComponent *)component);
  return Ycf_FolderGUI<_Widgets>(
      reason, c, folder, [&](_Widgets *w) { _Build(w, folder, dialog); },
      [&](_Widgets *w) { _Refresh(w, c); });
}
