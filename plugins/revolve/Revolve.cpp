// The "Revolve" plug-in: the component class, its creation from the
// selected spline, its folder in the object dialog with the profile's Show
// and Pick buttons, the profile pick, and the revolution axis drawn in the
// 3D windows while the mesh's model is selected.
#include "Revolve.h"

#include "WidgetArgs.h"

#include "ycore/Resource.h"
#include "xy/App.h"
#include "xy/Color.h"
#include "xy/ImageDraw.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Scale.h"
#include "xy/String.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Change.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/Spline.h"
#include "ygl/GPU.h"
#include "yrender/Rendering.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Prefs.h"
#include "yapp/Schematics.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/WidgetCombos.h"
#include "yapp/WindowServices.h"

#include <GL/gl.h>
#include <math.h>
#include <stddef.h>
#include <string.h>

#define _EXPORT __attribute__((visibility("default")))

// One record is shared by the whole plug-in: the class, the tool button, the open dialogs and the
// running pick are all reached through it. It starts zeroed, so Class is null until Y_PluginInit
// registers the plug-in, and both _Of and _MCB test for that.
YcfPlugin _Revolve = {};

namespace {

constexpr const char *_CLASS = "Revolve";
constexpr int32_t _REPORT_MS = 3000, _SELECT_MS = 5000;
// Picks take models and splines; faces are named in the prompt and refused.
constexpr uint32_t _PICK_MASK = Y3DITEM_MODEL | Y3DITEM_SPLINE | Y3DITEM_FACE;
constexpr const char *_PICK_AGAIN = "Pick a Spline or a Face as the new profile";
// The normal draw context's wireframe colour.
constexpr int _WIRE_COLOR = 9;

// The member's name is turned into the resource's name and its offset is taken from
// RevolveComponent, so renaming a member also renames its resource. Axis, for example, becomes
// "Axis" with a count of 3, while the single values carry a count of 0.
#define _FIELD(name, type, count)                                                                 \
  {#name, type, (int64_t)offsetof(RevolveComponent, name), 0, count, 0, 0, nullptr, nullptr}
// Only the user's parameters are listed. The input port and the cached axis line are working
// state, which _Init sets up and _Copy handles by hand. The size of 10 has to agree with the count
// given to _Template.
YResource _Resources[10] = {
    _FIELD(Sides, YRESTYPE_INT32, 0),
    _FIELD(Axis, YRESTYPE_FLOAT32, 3),
    _FIELD(ProfileGeometry, YRESTYPE_OBJECT, 0),
    _FIELD(StartAngle, YRESTYPE_FLOAT32, 0),
    _FIELD(EndAngle, YRESTYPE_FLOAT32, 0),
    _FIELD(Tris, YRESTYPE_BOOLEAN, 0),
    _FIELD(Tangents, YRESTYPE_BOOLEAN, 0),
    _FIELD(UVs, YRESTYPE_BOOLEAN, 0),
    _FIELD(UseProfileSegmentVisibility, YRESTYPE_BOOLEAN, 0),
    _FIELD(SmoothingAngle, YRESTYPE_FLOAT32, 0),
};
#undef _FIELD

// Falls back to "-" for a null object, a null name or an empty one, so the messages that print it
// with %s always get a string.
const char *_NameOf(const YObject *object)
{
  return object && object->Name && *object->Name ? object->Name : "-";
}

// Accepts classes derived from the spline class as well, and answers false for null, so callers
// may pass an unchecked item or array entry.
bool _IsSpline(const Y3dObject *object)
{
  return object && _Y_IsSubClass(object->Header.Class, &Y3dSpline_class.Core);
}

// The gate before every cast from a component that comes from outside the class slots. The class
// pointer must match exactly, and null comes back for a null component, a component of another
// class, or when the plug-in has no registered class yet.
RevolveComponent *_Of(Y3dObjectComponent *component)
{
  return _Revolve.Class && component &&
                 component->Header.Class == (YClass *)(void *)_Revolve.Class
             ? (RevolveComponent *)component
             : nullptr;
}

// ---- The class slots ----

uint32_t _InputChanged(YInterface *port, void *inputs)
{
  // Adapts the port's untyped callback to the shared input handler.
  return Ycf_InputChanged(port, (Y3dInputs *)inputs, nullptr);
}

void _Init(Y3dObject *object, Y3dObjectComponent *component)
{
  // The defaults are a full turn about the Y axis: 24 sides over 360 degrees, so 15 degrees for
  // each side. _Copy relies on this function to give a destination a null profile and a port of
  // its own before anything is stored in it.
  auto *c = (RevolveComponent *)component;
  c->ProfileGeometry = nullptr;
  c->StartAngle = 0.0f;
  c->EndAngle = 360.0f;
  c->Axis[0] = 0.0f, c->Axis[1] = 1.0f, c->Axis[2] = 0.0f;
  c->Sides = 24;
  c->Tris = 0;
  c->Tangents = 1;
  c->UVs = 1;
  c->UseProfileSegmentVisibility = 0;
  c->SmoothingAngle = 60.0f;
  c->FullRevolution = 0;
  // The port is bound to this very object and component, which is why it can't be copied byte for
  // byte from one component to another.
  Ycf_PortInit(&c->InputPort, object, component, _InputChanged);
  memset(c->AxisLineStart, 0, sizeof c->AxisLineStart);
  memset(c->AxisLineEnd, 0, sizeof c->AxisLineEnd);
  // A zero here makes _GLDrawControls ask for the line's end points before it first draws the
  // axis.
  c->AxisLineValid = 0;
}

void _Copy(Y3dObject *, Y3dObjectComponent *source, Y3dObject *destinationObject,
           Y3dObjectComponent *destination)
{
  if (!source || !destination)
    return;
  const auto *s = (const RevolveComponent *)source;
  auto *d = (RevolveComponent *)destination;
  // Initialising first discards whatever the destination memory held. Without it, Ycf_InputSet
  // below would find an undefined old profile and an unbound port.
  _Init(destinationObject, destination);
  d->StartAngle = s->StartAngle;
  d->EndAngle = s->EndAngle;
  d->Sides = s->Sides;
  memcpy(d->Axis, s->Axis, sizeof d->Axis);
  d->Tris = s->Tris;
  d->Tangents = s->Tangents;
  d->UVs = s->UVs;
  d->UseProfileSegmentVisibility = s->UseProfileSegmentVisibility;
  d->SmoothingAngle = s->SmoothingAngle;
  // The cached axis line goes along with its valid flag, so a copy can draw its axis without
  // working it out again.
  memcpy(d->AxisLineStart, s->AxisLineStart, sizeof d->AxisLineStart);
  memcpy(d->AxisLineEnd, s->AxisLineEnd, sizeof d->AxisLineEnd);
  d->AxisLineValid = s->AxisLineValid;
  // The profile is set through the destination's own port instead of by plain assignment, so the
  // copy is connected to the spline in its own right and _Free can undo that later.
  Ycf_InputSet(&d->ProfileGeometry, &d->InputPort, s->ProfileGeometry);
}

int _Free(Y3dObject *, Y3dObjectComponent *component)
{
  auto *c = (RevolveComponent *)component;
  // The profile has to be let go while the port still exists, since Ycf_InputSet works through it;
  // only then is the port cleared.
  Ycf_InputSet(&c->ProfileGeometry, &c->InputPort, nullptr);
  YInterface_Clear(&c->InputPort);
  return 0;
}

// ---- The axis in the 3D windows ----

uint32_t _GLDrawControls(Y3dWindow *, Y3dDrawContext *, Y3dScene *, Y3dModel *model,
                         Y3dObject *object, Y3dObjectComponent *component)
{
  // Nothing is drawn unless the component is a Revolve and the model is selected. An object shown
  // by several models therefore gets its axis only under the selected ones.
  RevolveComponent *c = _Of(component);
  if (!c || !model || model->Node.Selection == 0)
    return 0;
  // With lighting and texturing off, the line takes exactly the colour set by glColor4fv below.
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
  // The cube map target is touched only where the GPU reports it, because glDisable raises a GL
  // error for a target the context doesn't know.
  if (Yp_GPUInfo.CapsB & YPGPU_B_CUBE_MAP)
    glDisable(GL_TEXTURE_CUBE_MAP);
  glDisable(0x84F5 /* GL_TEXTURE_RECTANGLE */);
  // The axis line is worked out on demand. The object is passed on only if it really is a mesh,
  // otherwise as null, and the flag is tested again afterwards because the call may leave the line
  // without valid end points.
  if (!c->AxisLineValid)
    _SetVertices(object && _Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core)
                     ? (Y3dMesh *)object
                     : nullptr,
                 c, nullptr, false);
  if (!c->AxisLineValid)
    return 0;
  // The width grows with the square root of the antialiasing setting. With a setting of 4 and a
  // LineWidth of 1, width is 2 and the axis is drawn 4 wide, twice the normal line.
  const float width = sqrtf((float)Y3dp_Prefs.GL_antialiasing) * Y3dp_Prefs.LineWidth;
  glLineWidth(2.0f * width);
  glColor4fv(Y3dp_NormalDrawContext.Colors[_WIRE_COLOR]);
  glBegin(GL_LINES);
  glVertex3fv(c->AxisLineStart);
  glVertex3fv(c->AxisLineEnd);
  glEnd();
  // Puts the normal width back, so lines drawn afterwards don't inherit the doubled one.
  glLineWidth(width);
  return 0;
}

// ---- Creation ----

void _MCB(XyWidget *, void *, void *callData)
{
  // Shared by the tool button and the menu entry. It needs a current scene and a registered class,
  // and otherwise does nothing.
  Y3dScene *scene = Y3d_Scene;
  Y3dObjectComponentClass *cls = _Revolve.Class;
  if (!scene || !cls)
    return;
  Y3dItem item = {};
  // Exactly one spline item must be selected. The object is tested again because an item's type
  // alone doesn't prove that its pointer leads to a spline.
  if (!Y3dScene_GetSingleSelection(scene, &item, Y3DITEM_SPLINE, 4) || !_IsSpline(item.object)) {
    Y3dp_PrintMessage(0, _SELECT_MS, "Select a Spline to revolve");
    return;
  }
  Y3dObject *spline = item.object;
  // A component on the stack serves as the pattern for the new mesh: it is filled in here, handed
  // to Y3dObject_CustomNew and emptied again before this function returns.
  RevolveComponent templ;
  Y3dObjectComponent_InitStatic(&templ.Head, cls);
  // The profile is assigned directly, without Ycf_InputSet, so its reference must be counted by
  // hand. Freeing the template's contents below gives that reference back, whether or not a mesh
  // was made.
  spline->Header.RefCnt++;
  templ.ProfileGeometry = spline;
  // The new mesh is placed relative to a model of the spline: the selecting one if there is one,
  // else the spline's first. A spline without models leaves this null, and no node is passed.
  Y3dModel *model = Y3dObject_GetSelectingModel(spline, 0);
  if (!model && spline->Models_Count > 0)
    model = spline->Models[0];
  Y3dObject *mesh = Y3dObject_CustomNew(scene, nullptr, model ? &model->Node : nullptr, nullptr,
                                        &templ.Head, 1, Ycf_UniqueNames(), nullptr);
  // The template's own reference goes; the mesh's component holds its own.
  Y3dObjectComponent_FreeContents(&templ.Head);
  if (!mesh)
    return;
  if (_Y_IsSubClass(mesh->Header.Class, &Y3dGeometry_class.Core))
    ((Y3dGeometry *)mesh)->AutoLOD = 0;
  // The scene's model list is brought up to date before the layout, so that the new mesh's model
  // is known when the schematics are arranged.
  Y3dScene_ObjectsUpdateModelList(scene);
  Y3dScene_LayoutOnSchematics(scene, 1);
  // A right click also opens the object dialog on this component. The function pointer is tested
  // because no dialog may be installed.
  if (Ycf_RightButton(callData) && Y3dObject_EditFunc)
    Y3dObject_EditFunc(nullptr, mesh, 0, nullptr, cls, 0);
  Y3dWindows_RedrawByChangeFlags(scene, 0x8200);
}

// ---- The dialog folder ----

using _Widgets = RevolveWidgets;

RevolveComponent *_Component(void *dialog, Y3dObject **object)
{
  // Callers that only need the component pass null for object. The result is null if the dialog's
  // component isn't a Revolve, and each caller then returns without a change.
  return _Of(Ycf_DialogComponent(&_Revolve, dialog, object));
}

// The end scale follows a start moved past it or more than 360 below it,
// and the start follows the end alike (the sweep stays within 0 to 360).
void _CoupleAngles(RevolveComponent *c, _Widgets *w, bool startMoved)
{
  if (startMoved) {
    // A start moved past the end closes the sweep to zero: start 90 with end 45 moves the end to
    // 90.
    if (c->StartAngle > c->EndAngle) {
      c->EndAngle = c->StartAngle;
      if (w->End)
        XyScale_SetValue_f32(w->End, c->EndAngle, 0);
    }
    // A start too far below the end pulls the end down: start -180 with end 270 spans 450 degrees,
    // so the end becomes 180 and the sweep exactly 360. This can't follow the correction above,
    // which leaves both angles equal.
    if ((double)c->EndAngle - 360.0 > (double)c->StartAngle) {
      c->EndAngle = (float)((double)c->StartAngle + 360.0);
      if (w->End)
        XyScale_SetValue_f32(w->End, c->EndAngle, 0);
    }
    return;
  }
  // The same two rules with the end as the fixed side. End 270 with start -180 moves the start to
  // -90, again a sweep of 360. The scale the user is dragging is never written to.
  if (c->StartAngle > c->EndAngle) {
    c->StartAngle = c->EndAngle;
    if (w->Start)
      XyScale_SetValue_f32(w->Start, c->StartAngle, 0);
  }
  if ((double)c->EndAngle - 360.0 > (double)c->StartAngle) {
    c->StartAngle = (float)((double)c->EndAngle - 360.0);
    if (w->Start)
      XyScale_SetValue_f32(w->Start, c->StartAngle, 0);
  }
}

// The frame's end of a dialog edit: the parameter-change count raised, the
// mesh rebuilt, its open dialogs refreshed and the windows redrawn.
void _Rebuild(Y3dObject *object, RevolveComponent *c)
{
  Ycf_ParameterChanged(object, &c->Head);
}

void _DCB(XyWidget *widget, void *dialog, void *callData)
{
  Y3dObject *object = nullptr;
  RevolveComponent *c = _Component(dialog, &object);
  auto *w = (_Widgets *)Ycf_DialogRecord(&_Revolve, dialog);
  // The null test on widget matters for the comparisons below: a widget that could not be created
  // is null in the record, and would otherwise match a null caller.
  if (!c || !w || !widget)
    return;
  if (widget == w->Triangles) {
    c->Tris = (uint8_t)Ycf_ToggleState(callData);
  } else if (widget == w->Tangents) {
    c->Tangents = (uint8_t)Ycf_ToggleState(callData);
  } else if (widget == w->UVs) {
    c->UVs = (uint8_t)Ycf_ToggleState(callData);
  } else if (widget == w->Smoothing) {
    c->SmoothingAngle = XyScale_GetValue_f32(widget);
    auto *mesh = (Y3dMesh *)object;
    // The angle is also written straight into the mesh's first PolyGroup, if it has one, so the
    // group and the component agree before the rebuild.
    if (_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core) && mesh->PolyGroups_Count > 0)
      mesh->PolyGroups[0]->SmoothingAngle = c->SmoothingAngle;
  } else if (widget == w->Start) {
    c->StartAngle = XyScale_GetValue_f32(widget);
    _CoupleAngles(c, w, true);
  } else if (widget == w->End) {
    c->EndAngle = XyScale_GetValue_f32(widget);
    // The angles are coupled before _Rebuild runs, so the mesh is never rebuilt from an edit that
    // leaves the end below the start or more than 360 above it.
    _CoupleAngles(c, w, false);
  } else if (widget == w->Sides) {
    c->Sides = XyScale_GetValue(widget);
  } else {
    // A widget that isn't one of the folder's own changes no parameter, so the rebuild is skipped.
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 0);
    return;
  }
  _Rebuild(object, c);
}

void _CB_AxisSelector(Y3dpAxisSelector *selector, void *dialog, int32_t *)
{
  Y3dObject *object = nullptr;
  RevolveComponent *c = _Component(dialog, &object);
  if (!c || !selector)
    return;
  // The direction is stored as the selector gives it, without being normalised here.
  c->Axis[0] = selector->x, c->Axis[1] = selector->y, c->Axis[2] = selector->z;
  _Rebuild(object, c);
}

void _DCB_ProfileShow(XyWidget *, void *dialog, void *)
{
  RevolveComponent *c = _Component(dialog, nullptr);
  if (!c)
    return;
  if (!c->ProfileGeometry) {
    Y3dp_PrintMessage(0, _REPORT_MS, "Revolve: no profile Geometry!");
    return;
  }
  Y3dScene *scene = Y3d_Scene;
  // Selecting reports whether the selection changed, and that decides which redraw flags are
  // passed.
  const int changed = Y3dSel_ObjectSelect(scene, c->ProfileGeometry, 0, 0);
  Y3dWindows_RedrawByChangeFlags(scene, changed ? 2 : 0);
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3);
  Y3dp_PrintMessage(0, _REPORT_MS, "Revolve: selected profile Geometry <%s>",
                    _NameOf(&c->ProfileGeometry->Header));
}

// Set by the profile search for the report: the model the profile came
// from, or null for a spline item.
Y3dModel *_PickedModel = nullptr;

// A model gives its first spline (the model selected), a spline item its
// spline; a face, or a model without a spline, gives nothing.
Y3dObject *_FindProfile(Y3dObjectComponent *, Y3dItem *item)
{
  // Cleared on every search, so a spline picked directly is not reported under the model of an
  // earlier pick.
  _PickedModel = nullptr;
  if (item->type == Y3DITEM_MODEL) {
    Y3dModel *model = item->model;
    for (int64_t i = 0; model && i < model->Objects_Count; i++)
      if (_IsSpline(model->Objects[i])) {
        // Only the model that supplies a spline is selected. With objects mesh, spline A, spline
        // B, the loop stops at spline A and B is never considered.
        model->Node.Selection = 1;
        _PickedModel = model;
        return model->Objects[i];
      }
    return nullptr;
  }
  return (item->type & Y3DITEM_SPLINE) && _IsSpline(item->object) ? item->object : nullptr;
}

// A found profile raises the input-change count for the rebuild.
int _CheckProfile(Y3dObjectComponent *component, Y3dObject *, Y3dObject *)
{
  // The return value is 1 in every case, since _FindProfile has already done the filtering by
  // type.
  component->Reserved++;
  return 1;
}

void _PickCB_InputGeometry(Y3dpPickEvent *event, void *, int64_t count, Y3dItem *items)
{
  XyApp_Sync(Xy_App);
  // The component comes from the shared pick record, not from the dialog argument, so the pick
  // doesn't need the dialog's pointer.
  RevolveComponent *c = _Of(_Revolve.PickComponent);
  if (!c) {
    // Without a usable component there is nothing to assign. The pick is ended on a missing event,
    // an abort or button 3; other events are ignored.
    if (!event || event->Reason == Y3DPPICK_ABORTED || event->Button == 3)
      Ycf_PickFinish(&_Revolve);
    return;
  }
  // _FindProfile turns the picked item into a spline, _CheckProfile raises the count, and the
  // profile is replaced through the component's own port. The result tells a refused item from a
  // taken one.
  const int done = Ycf_PickInput(&_Revolve, event, count, items, &c->ProfileGeometry,
                                 &c->InputPort, _FindProfile, _CheckProfile);
  if (done == YCF_PICK_NOT_FOUND) {
    // A face, or a model without a spline: the old profile stays, and the
    // pick goes on.
    Y3dp_PrintMessage(0, _REPORT_MS, "%s: %s", _CLASS, _PICK_AGAIN);
    return;
  }
  Y3dObject *profile = c->ProfileGeometry;
  // Results other than a taken profile need no report here.
  if (done != YCF_PICK_TAKEN || !profile)
    return;
  profile->Selection = 1;
  if (_PickedModel)
    Y3dp_PrintMessage(0, _REPORT_MS, "%s: Picked '%s' for input (1 Spline)", _CLASS,
                      _NameOf(&_PickedModel->Node.Header));
  else
    Y3dp_PrintMessage(0, _REPORT_MS, "%s: Picked Spline '%s' for profile", _CLASS,
                      _NameOf(&profile->Header));
}

void _DCB_ProfilePick(XyWidget *, void *dialog, void *)
{
  // No mesh is rebuilt at this point; the request only starts the pick, and the change happens in
  // _PickCB_InputGeometry.
  RevolveComponent *c = _Component(dialog, nullptr);
  if (!c)
    return;
  Ycf_PickRequest(&_Revolve, &c->Head, dialog, _CLASS,
                  ": pick Spline or Face as the new profile  ", _PICK_MASK,
                  _PickCB_InputGeometry);
}

void _Tip(XyWidget *widget, const char *tip)
{
  if (widget)
    Xy_SetValuesVa(widget, XyN(TipString8), _W(tip), nullptr);
}

// The sides scale: 3 to 200 in its text field, its slider up to 50.
XyWidget *_SidesScale(XyWidget *parent, void *dialog)
{
  XyScaleValue ranges[6] = {};
  // The first entry is the starting value, 24 as in _Init, followed by the two limits for the text
  // field and the two for the slider.
  const int32_t values[6] = {24, 3, 200, 3, 50, 24};
  for (int i = 0; i < 6; i++)
    ranges[i].I32 = values[i];
  XyWidget *scale = _NewWidget("Sides:", XyScaleWidget_class, parent,
                               {{XyN(ValueType), YRESTYPE_INT32},
                                {XyN(ValueAndRanges), _W(ranges)},
                                {XyN(Increment), 1},
                                {XyN(TextFieldDigits), 6},
                                {XyN(FontList), _W(Xy_LabelFontList)}});
  if (scale)
    XyAddCallback(scale, XyN(ValueChangedCallback), _DCB, dialog);
  return scale;
}

void _Build(_Widgets *w, void *folder, void *dialog)
{
  // The widgets made here are kept in the record because _DCB recognises its caller by comparing
  // against them, and _Refresh writes the component's values back through them. Their starting
  // values don't matter, as _Refresh sets them.
  XyWidget *parent = Ycf_FolderParent(folder);
  if (!parent)
    return;
  Ycf_FolderSpacing(parent);
  XyWidget *profile = Ycf_Row(parent, "", 0);
  _NewWidget("Profile", XyLabelWidget_class, profile, {{XyN(ResizableX), 0}});
  Ycf_ThemeButton(profile, "Show", YCF_THEME_FIND,
                  "Select the Spline that is used as the profile (so you can find it).",
                  _DCB_ProfileShow, dialog);
  Ycf_ThemeButton(profile, "Pick", YCF_THEME_REPLACE, "Pick a new profile Spline.",
                  _DCB_ProfilePick, dialog);

  XyWidget *toggles = Ycf_Row(parent, "MatrixW", 12);
  w->Triangles = Ycf_Toggle(toggles, "Triangles", _DCB, dialog);
  w->Tangents = Ycf_Toggle(toggles, "Tangents", _DCB, dialog);
  _Tip(w->Tangents, "Create geometric tangents along the rotation.\nGeometric tangents are used "
                    "by anisotropic\nshaders (as opposed to texture-space tangents,\nwhich are "
                    "used for normal-mapping).");
  w->UVs = Ycf_Toggle(toggles, "UVs", _DCB, dialog);
  _Tip(w->UVs, "Create 'evaluator coordinates' U and V.\nU increases along the circumference, V "
               "along the profile spline.\nUVs can be used for among many things, UV "
               "texture-mapping.");
  w->Smoothing =
      Ycf_ScaleF32(parent, "Smoothing angle:", 0, 180, 0, 180, 6, 2, 1.0f, _DCB, dialog);
  _Tip(w->Smoothing, "The normal smoothing angle for the PolyGroup created.");
  // Both angle scales run from -360 to 360, but their difference is limited separately by
  // _CoupleAngles.
  w->Start = Ycf_ScaleF32(parent, "Start angle", -360, 360, -360, 360, 6, 2, 1.0f, _DCB, dialog);
  w->End = Ycf_ScaleF32(parent, "End angle", -360, 360, -360, 360, 6, 2, 1.0f, _DCB, dialog);
  w->Sides = _SidesScale(parent, dialog);
  _Tip(w->Sides, "The number of revolution steps (\"U\" subdivisions).\nTo set the number of "
                 "\"V\" subdivisions, edit the Spline's attributes.");
  _NewWidget("Revolve around:", XyLabelWidget_class, parent, {{XyN(ResizableX), 0}});
  Y3dpAxisSelector_New(&w->Axis, nullptr, parent, 1, _CB_AxisSelector, dialog, 0, 1, 0);
  XyWidget *scales[] = {w->Smoothing, w->Start, w->End, w->Sides};
  // The column layout is applied only when all four scales exist, so it never receives a null
  // entry.
  for (XyWidget *scale : scales)
    if (!scale)
      return;
  Ycf_ScaleColumn(scales, 4);
}

void _Refresh(_Widgets *w, const RevolveComponent *c)
{
  // Copies the component's values into the widgets, the opposite direction to _DCB. Each widget is
  // tested first, because _Build may have given up early or failed to create some of them.
  const std::pair<XyWidget *, uint8_t> toggles[] = {
      {w->Triangles, c->Tris}, {w->Tangents, c->Tangents}, {w->UVs, c->UVs}};
  for (const auto &[toggle, state] : toggles)
    if (toggle)
      XyToggleButton_SetState(toggle, state ? 1 : 0, 0);
  const std::pair<XyWidget *, float> scales[] = {
      {w->Smoothing, c->SmoothingAngle}, {w->Start, c->StartAngle}, {w->End, c->EndAngle}};
  for (const auto &[scale, value] : scales)
    if (scale)
      XyScale_SetValue_f32(scale, value, 0);
  if (w->Sides)
    XyScale_SetValue(w->Sides, c->Sides, 0);
  // The selector is a struct inside the record, not a pointer, so its top widget shows whether it
  // was built.
  if (w->Axis.TopMatrix)
    Y3dpAxisSelector_Set(&w->Axis, c->Axis[0], c->Axis[1], c->Axis[2]);
}

void *_GUI(void *, void *component, void *dialog, void *folder, int reason)
{
  // The component is checked by class before use. The shared folder code receives the reason for
  // the call together with the two steps, building and refreshing, that are particular to this
  // plug-in.
  const RevolveComponent *c = _Of((Y3dObjectComponent *)component);
  return Ycf_FolderGUI<_Widgets>(
      reason, c, folder, [&](_Widgets *w) { _Build(w, folder, dialog); },
      [&](_Widgets *w) { _Refresh(w, c); });
}

// Ties the class together: the instance size, the resources, the life cycle slots, the update, the
// dialog folder and the axis drawing. _Init, _Copy and _Free must be kept in step when a member is
// added.
const Y3dObjectComponentClass _Template =
    Ycf_Template("Revolve", sizeof(RevolveComponent), _Resources, 10, _Init, _Copy, _Free,
                 _Update1, _GUI, (Y3dComponentDrawFunc)_GLDrawControls);

} // namespace

extern "C" {

_EXPORT const char *Y_PluginInfo = "Create a Mesh surface by revolving a Spline.";

_EXPORT int Y_PluginInit(YPlugin *plugin)
{
  // If registration fails, neither the button nor the menu entry is added, so no control leads to
  // a class that doesn't exist. Both outcomes return 0.
  if (!Ycf_Register(&_Revolve, plugin, &_Template, &Image_Revolve, &Image_Revolve_Active,
                    &Image_Revolve_Armed))
    return 0;
  Ycf_AddToolButton(&_Revolve, "Tool->Surface", "Revolve",
                    "Revolve a Spline around the selected axis to create a surface.\nRight "
                    "button: dialog box for this tool",
                    _MCB);
  Ycf_AddMenuEntry(&_Revolve, "Menu->Surface", "Revolve", _MCB);
  return 0;
}

_EXPORT int Y_PluginExit(int exiting) { return Ycf_Exit(&_Revolve, exiting, 0); }

} // extern "C"
