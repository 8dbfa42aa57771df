// The "Circle" folder of the object dialog: the spline type, "Fill in", the
// circle's radius, angles, points and spiral pitch, and for gears the tooth
// and bevel-pair settings. Each control writes its value into the component
// and rebuilds the object; "Fill in" swaps the object for one of the other
// kind in place.
#include "Circle.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Face.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "ycore/Memory.h"
#include "ycore/SplineServices.h"
#include "yapp/ChangeFlags.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Schematics.h"
#include "yapp/TransformPanel.h"
#include "yapp/Window.h"
#include "../../app/shell/WidgetArgs.h"

namespace {

// The folder's widgets, one heap block the dialog frees.
enum {
  // These are indexes into W, and their order is free because code reaches the widgets by name.
  // _WIDGETS has to stay last, since it gives the array its size.
  _FILL, _LINEAR, _BEZIER, _CARDINAL, _BSPLINE, _RADIUS, _START, _END, _POINTS, _SPIRAL, _WANG,
  _TEETH, _PRESSURE, _PITCH, _ROOT_SCALE, _BASE_RADIUS, _BASE_STEPS, _TIP_RADIUS, _TIP_STEPS,
  _SPHERE, _INTERNAL, _GEAR_ROW, _GEAR1, _GEAR2, _TEETH2, _ALPHA_MUL, _ROT_OFFSET, _OUTER_SCALE,
  _WIDGETS
};
struct _Widgets {
  XyWidget *W[_WIDGETS];
};

// ---- The component and its object ----

struct _Target {
  Y3dObject *Object = nullptr;
  CircleComponent *Circle = nullptr;
};

// Finds the Circle component shown in the dialog and the object that owns it. The two pointers are
// dropped together, so a caller that has tested Circle needs no second test for Object.
_Target _TargetOf(void *dialog)
{
  _Target t;
  t.Circle = (CircleComponent *)Ycf_DialogComponent(&_Circle, dialog, &t.Object);
  if (!t.Circle)
    t.Object = nullptr;
  return t;
}

// Tells the object's dependants that its outline changed: the change flags.
uint32_t _CallOutputs(Y3dObject *object, uint32_t changeFlags)
{
  // A spline has its own output call with an extra argument. Whatever is not a spline, such as the
  // filled disc, goes through the general object call.
  if (_Y_IsSubClass(object->Header.Class, &Y3dSpline_class.Core))
    return Y3dSpline_CallOutputs((Y3dSpline *)object, changeFlags, 1);
  return Y3dObject_CallOutputs(object, changeFlags);
}

// Marks the stored values as changed, so that the next update makes the outline anew. A handler
// that goes through _Update has to call this first, or the rebuild may keep the old curve.
void _Count(CircleComponent *c) { c->Head.UpdateCount++; }

// The folder's update: the object rebuilt with the host's own display update
// only, the folder refreshed, the dependants told and the windows redrawn.
void _Update(void *dialog, const _Target &t)
{
  // The rebuild comes first because the folder and the dependants both read the object it leaves
  // behind.
  uint32_t flags = Ycf_Rebuild(t.Object, &t.Circle->Head, 0);
  Y3dObjectPanel_Update((Y3dObjectPanel *)dialog, t.Object, nullptr, nullptr);
  // The mask is also added to the flags directly, so the redraw covers it even when the dependants
  // report nothing.
  flags |= 0x1800 | _CallOutputs(t.Object, 0x1800);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
}

// The curve made again from the stored values without the update slot (the
// radius and the spiral pitch), its dependants told with the mask.
void _Recreate(void *dialog, const _Target &t, uint32_t outputs)
{
  // The curve has to be filled before Circle_PrepareFace runs, because a disc takes its vertices
  // from this new contour.
  Circle_Build(t.Object, t.Circle);
  uint32_t display = 0x800;
  // Preparing a disc frees its polygons, so the display update must be asked to make them again.
  // Without the extra flag the disc would be left with a contour and no filling. A plain spline
  // returns false here and needs no such step.
  if (Circle_PrepareFace(t.Object))
    display |= 0x2000; // the display update tessellates the disc
  uint32_t flags = Y3dObject_GetChangeFlagsByClass(t.Object) |
                   Y3dObject_UpdateForDisplay(t.Object, display, 0, Y3d_Scene);
  Y3dObjectPanel_Update((Y3dObjectPanel *)dialog, t.Object, nullptr, nullptr);
  flags |= outputs | _CallOutputs(t.Object, outputs);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
}

float _Float(void *callData, XyWidget *widget)
{
  // The callback record already carries the new value; without a record the scale itself is asked.
  // This reads the float member, so the widget has to be a scale made with decimals.
  return callData ? ((const XyScaleCallbackData *)callData)->Value.F32
                  : XyScale_GetValue_f32(widget);
}

int32_t _Int(void *callData, XyWidget *widget)
{
  // The integer twin of _Float, for scales made with Decimals 0.
  return callData ? ((const XyScaleCallbackData *)callData)->Value.I32 : XyScale_GetValue(widget);
}

// The radius the folder shows: a gear's pitch radius, else the radius.
float _ShownRadius(const CircleComponent *c)
{
  // Diametral pitch counts teeth per unit of diameter, so teeth divided by pitch is the diameter
  // and half of that the radius: 24 teeth at pitch 48 give 24 / 48 * 0.5 = 0.25. Teeth of 0 marks
  // a plain circle and keeps the division out of its way.
  return c->Teeth != 0 ? (float)c->Teeth / c->DiametralPitch * 0.5f : c->Radius;
}

_Widgets *_WidgetsOf(void *dialog) { return (_Widgets *)Ycf_DialogRecord(&_Circle, dialog); }

// Raises Points to the type's minimum and gives "Points" the range.
void _ApplyPointMinimum(CircleComponent *c, XyWidget *points)
{
  // The minimum depends on the type and on the span of the angles. A full linear circle with 3
  // points that turns into a B-spline needs 4, so its stored count becomes 4; a count of 12 stays
  // as it is.
  const int32_t minimum = Circle_PointMinimum(c->SplType, c->StartAngle, c->EndAngle);
  if (c->Points < minimum)
    c->Points = minimum;
  // The bar ends at 360 for easy dragging, while a typed count may go up to _MaxCirclePoints.
  // Value and range are set in one call so that they agree.
  if (points)
    XyScale_SetValueAndRanges(points, c->Points, minimum, _MaxCirclePoints, minimum, 360, 0);
}

// ---- Callbacks ----

void _SetSplineType(void *dialog, int16_t type)
{
  const _Target t = _TargetOf(dialog);
  // Picking the type that is already set ends here, without a count or a rebuild.
  if (!t.Circle || t.Circle->SplType == type)
    return;
  t.Circle->SplType = type;
  _Count(t.Circle);
  _Widgets *w = _WidgetsOf(dialog);
  // The point count is raised before the update, so the rebuild already works with a count the new
  // type accepts. The widgets may be absent; the component is corrected all the same.
  _ApplyPointMinimum(t.Circle, w ? w->W[_POINTS] : nullptr);
  _Update(dialog, t);
}

void _CB_SplineTypeLINEAR(XyWidget *, void *d, void *) { _SetSplineType(d, Y3DSPLINE_LINEAR); }
void _CB_SplineTypeBEZIER(XyWidget *, void *d, void *) { _SetSplineType(d, Y3DSPLINE_BEZIER); }
void _CB_SplineTypeBSPLINE(XyWidget *, void *d, void *) { _SetSplineType(d, Y3DSPLINE_BSPLINE); }
void _CB_SplineTypeCARDINAL(XyWidget *, void *d, void *) { _SetSplineType(d, Y3DSPLINE_CARDINAL); }

// A parameter's value stored, counted and the object updated.
template <typename T, typename V> void _Store(void *dialog, T CircleComponent::*field, V value)
{
  // The shared path of the plain parameters. An equal value is not filtered out here: each call
  // that finds a component counts a change and rebuilds the object.
  const _Target t = _TargetOf(dialog);
  if (!t.Circle)
    return;
  // The cast goes to the type of the field itself, so one template serves float, integer and flag
  // members.
  t.Circle->*field = (T)value;
  _Count(t.Circle);
  _Update(dialog, t);
}

// A scale's value stored in its field.
template <auto field> void _CB_Float(XyWidget *w, void *d, void *c)
{
  // The field is a template argument, which leaves the function with the plain callback signature
  // and lets each instance stand in the _Scales table.
  _Store(d, field, _Float(c, w));
}
// Pair this with scales whose Decimals is 0 and _CB_Float with the others, because each reads its
// own member of the callback value.
template <auto field> void _CB_Int(XyWidget *w, void *d, void *c)
{
  _Store(d, field, _Int(c, w));
}
void _CB_GearInternal(XyWidget *, void *d, void *c)
{
  _Store(d, &CircleComponent::Internal, _StateOf(c));
}
void _CB_Gear1(XyWidget *, void *d, void *c)
{
  // The two gear toggles share a radio row, where setting one releases the other. A call for a
  // released toggle is ignored, so it cannot overwrite the index that the picked one stores.
  if (_StateOf(c))
    _Store(d, &CircleComponent::GearIndex, 1);
}
void _CB_Gear2(XyWidget *, void *d, void *c)
{
  if (_StateOf(c))
    _Store(d, &CircleComponent::GearIndex, 2);
}

// An angle: only while the dialog shows the class's folder.
void _StoreAngle(XyWidget *widget, void *dialog, float value, float CircleComponent::*field)
{
  // The class comes from the scale's UserData0, which _NewScale sets for entries marked WithClass.
  // An angle scale without that mark would leave cls null, and its values would be dropped here.
  YClass *cls = nullptr;
  Xy_GetValuesVa(widget, XyN(UserData0), &cls, nullptr);
  if (!cls || !XyInfoPanel_GetFolderByClass((XyInfoPanel *)dialog, cls))
    return;
  _Store(dialog, field, value);
}

void _DCB_StartAngle(XyWidget *w, void *d, void *c)
{
  _StoreAngle(w, d, _Float(c, w), &CircleComponent::StartAngle);
}
void _DCB_EndAngle(XyWidget *w, void *d, void *c)
{
  _StoreAngle(w, d, _Float(c, w), &CircleComponent::EndAngle);
}

// A typed radius; on a gear it sets the diametral pitch so that the pitch
// radius becomes the value, and the tooth count stays.
void _CB_Radius(XyWidget *w, void *dialog, void *callData)
{
  const _Target t = _TargetOf(dialog);
  const float value = _Float(callData, w);
  // Against the radius shown: the stored one is not a gear's.
  if (!t.Circle || value == _ShownRadius(t.Circle))
    return;
  CircleComponent *c = t.Circle;
  // Scales the pitch by shown radius over wanted radius. With 24 teeth at pitch 48 the radius
  // shown is 0.25; typing 0.5 gives 0.25 / 0.5 * 48 = 24, and 24 / 24 * 0.5 is the 0.5 asked for.
  if (c->Teeth != 0)
    c->DiametralPitch = ((float)c->Teeth / c->DiametralPitch * 0.5f / value) * c->DiametralPitch;
  // The plain radius is stored for gears as well, though _ShownRadius does not use it while Teeth
  // is not 0.
  c->Radius = value;
  _Count(c);
  _Recreate(dialog, t, 0x800);
}

// The spiral pitch: not counted, so an update without another change keeps
// the outline; the curve is made again at once.
void _DCB_SpiralPitch(XyWidget *w, void *dialog, void *callData)
{
  const _Target t = _TargetOf(dialog);
  const float value = _Float(callData, w);
  // With no count to mark a change, this comparison is what keeps an equal value from remaking the
  // curve.
  if (!t.Circle || value == t.Circle->SpiralPitch)
    return;
  t.Circle->SpiralPitch = value;
  _Recreate(dialog, t, 0x1800);
}

// A sphere radius set on a flat gear loads the bevel pair's preset.
void _CB_BevelGearSphereRadius(XyWidget *w, void *dialog, void *callData)
{
  const _Target t = _TargetOf(dialog);
  if (!t.Circle)
    return;
  CircleComponent *c = t.Circle;
  // The old radius is read before it is overwritten, because the preset depends on the step from
  // zero to nonzero.
  const float old = c->BevelGearSphereRadius, value = _Float(callData, w);
  c->BevelGearSphereRadius = value;
  _Count(c);
  // Going from 0 to 2 loads the preset; going on from 2 to 3 keeps whatever was edited since.
  // Going back to 0 leaves the loaded values in place, and the next nonzero radius loads the
  // preset again.
  if (value != 0.0f && old == 0.0f) {
    // Together with the pitch below this gives a pitch radius of 24 / 48 * 0.5 = 0.25.
    c->Teeth = 24;
    c->DiametralPitch = 48.0f;
    c->PressureAngle = 22.5f;
    c->RootCircleScaleFactor = 0.98f;
    c->ToothBaseBevelRadius = 0.1f;
    c->ToothBaseBevelSteps = 0;
    c->ToothTipBevelRadius = 0.2f;
    c->ToothTipBevelSteps = 0;
    c->Internal = 0;
  }
  _Update(dialog, t);
}

// "Fill in": the object is replaced in every model that shows it by a new
// spline or face built from the component.
void _CB_Fill(XyWidget *, void *dialog, void *callData)
{
  const _Target t = _TargetOf(dialog);
  if (!t.Circle)
    return;
  // The kind is stored first, because the update below reads it from the component to decide what
  // to make.
  t.Circle->GeoType = _StateOf(callData) ? CIRCLE_GEO_FACE : CIRCLE_GEO_SPLINE;
  _Count(t.Circle);
  uint32_t flags = 0;
  // Passing null for the object asks for a new one, which leaves the old object intact while its
  // state is carried over.
  Y3dObject *made = Y3dObject_CustomUpdate(nullptr, &t.Circle->Head, 15, &flags);
  if (!made)
    return;
  Y3dObject *old = t.Object;
  // This points at the string of the old object, so the copy for the new object is taken before
  // the old one is renamed. An unnamed object passes on no name and becomes "-old" itself.
  const char *name = old->Header.Name;
  YObject_SetName(&made->Header, name ? YStrDup(name) : nullptr, 0);
  YObject_SetName(&old->Header, YStrDupSuffix(name ? name : "", "-old"), 0);
  // The locks and the models pass to the new object.
  made->Base.Locks = old->Base.Locks;
  made->Base.Locks_Count = old->Base.Locks_Count;
  // The old object gives up the block it handed over, so that a single object owns it.
  old->Base.Locks = nullptr;
  old->Base.Locks_Count = 0;
  // The new object's own model array is released before the pointer is replaced; otherwise that
  // block would be lost.
  free(made->Models);
  made->Models = old->Models;
  made->Models_Count = old->Models_Count;
  made->Models_CountAllocated = old->Models_CountAllocated;
  // As with the locks, the list now belongs to the new object alone. The loop below therefore
  // walks made->Models and not the old list.
  old->Models = nullptr;
  old->Models_Count = old->Models_CountAllocated = 0;
  // Selection and visibility are carried over so that the swap does not change how the object is
  // picked or shown.
  made->Selection = old->Selection;
  made->VisibleFlags = old->VisibleFlags;
  made->Visible = old->Visible;
  made->Highlight = old->Highlight;
  made->Header.RefCnt++; // held here until the models hold it
  // Null models are skipped, and every matching slot is swapped, so a model that lists the object
  // twice gets the new one twice.
  for (int64_t m = 0; m < made->Models_Count; m++) {
    Y3dModel *model = made->Models[m];
    for (int64_t i = 0; model && i < model->Objects_Count; i++)
      if (model->Objects[i] == old) {
        // Each swapped slot moves one reference: the new object gains it and the old one gives it
        // up. The old object may go away with its last reference, so from here on its pointer is
        // compared and no longer followed.
        model->Objects[i] = made;
        made->Header.RefCnt++;
        _Y_Delete(&old->Header);
      }
  }
  // The panel is handed the new object, since the target found at the start still names the old
  // one.
  Y3dObjectPanel_Update((Y3dObjectPanel *)dialog, made, nullptr, nullptr);
  Y3dTransformPanel_Update(nullptr, 0, 0, 0, -1, 2);
  Y3dScene_ObjectsUpdateModelList(Y3d_Scene);
  Y3dScene_LayoutOnSchematics(Y3d_Scene, 1);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags | 0x3801);
  // Gives back the reference taken before the loop; the models now hold their own.
  _Y_Delete(&made->Header);
}

// ---- Building ----

// One scale of the folder: float ones with their decimals, integer ones
// without; minimum, maximum and the bar's range.
struct _Scale {
  int Slot;
  const char *Name;
  // Besides the number of digits, this chooses the kind of widget, so it has to agree with the
  // callback: _CB_Float or another float reader when it is nonzero, _CB_Int when it is 0.
  int32_t Decimals;               /* 0: an integer scale */
  // The first pair limits the value, the second is the span of the bar. "Start angle", for
  // example, accepts up to 360000 either way while its bar covers -360 to 360.
  float Minimum, Maximum, ScaleMinimum, ScaleMaximum;
  float Increment;                /* 0: the scale's own */
  // Required for the two angle scales, whose callback looks the class up and ignores the value
  // without it.
  bool WithClass;                 /* UserData0 = the component's class */
  const char *Tip;
  XyCallbackProc Callback;
};

// In the order they are made, indented and traversed.
const _Scale _Scales[18] = {
    {_RADIUS, "Radius", 4, 0, 10000000, 0, 100, 0, false,
     "For circles, this is the radius, for gears, this is the pitch radius.\nThe distance "
     "required between two meshing gears is the sum of their pitch radii.",
     _CB_Radius},
    {_START, "Start angle", 2, -360000, 360000, -360, 360, 10, true, nullptr, _DCB_StartAngle},
    {_END, "End angle", 2, -360000, 360000, -360, 360, 100, true, nullptr, _DCB_EndAngle},
    {_POINTS, "Points", 0, 3, (float)_MaxCirclePoints, 3, 360, 0, false, nullptr,
     _CB_Int<&CircleComponent::Points>},
    {_SPIRAL, "Spiral", 2, -10, 10, -10000, 10000, 100, true, nullptr, _DCB_SpiralPitch},
    {_TEETH, "Gear teeth", 0, 6, 240, 6, 240, 0, false, nullptr, _CB_Int<&CircleComponent::Teeth>},
    {_TEETH2, "Gear 2 teeth", 0, 6, 240, 6, 240, 0, false, nullptr,
     _CB_Int<&CircleComponent::Gear2Teeth>},
    {_PRESSURE, "Pressure angle", 2, 1, 50, 1, 50, 100, true, nullptr,
     _CB_Float<&CircleComponent::PressureAngle>},
    {_ROOT_SCALE, "Root circle scale", 4, 0.8f, 1.4f, 0.8f, 1.4f, 100, true,
     "Scale the size of the gear's root circle by this much.",
     _CB_Float<&CircleComponent::RootCircleScaleFactor>},
    {_PITCH, "Diametral pitch", 4, 2, 256, 2, 256, 0, false,
     "Create this many teeth per unit diameter,\nor per 180 degrees of latitude for bevel "
     "gears.",
     _CB_Float<&CircleComponent::DiametralPitch>},
    {_BASE_RADIUS, "Tooth base bevel radius", 4, 0.01f, 0.5f, 0.01f, 0.5f, 0, false,
     "Radius of bevel at the base of teeth.\nGiven as a proportion of the total tooth height.",
     _CB_Float<&CircleComponent::ToothBaseBevelRadius>},
    {_BASE_STEPS, "Tooth base bevel steps", 0, 0, 10, 0, 10, 0, false, nullptr,
     _CB_Int<&CircleComponent::ToothBaseBevelSteps>},
    {_TIP_RADIUS, "Tooth tip bevel radius", 4, 0.01f, 0.5f, 0.01f, 0.5f, 0, false,
     "Radius of bevel at the tips of teeth.\nGiven as a proportion of the total tooth height.",
     _CB_Float<&CircleComponent::ToothTipBevelRadius>},
    {_TIP_STEPS, "Tooth tip bevel steps", 0, 0, 10, 0, 10, 0, false, nullptr,
     _CB_Int<&CircleComponent::ToothTipBevelSteps>},
    {_ALPHA_MUL, "Gear2AlphaMul", 4, 0, 1.5f, 0, 1.5f, 0, false, nullptr,
     _CB_Float<&CircleComponent::Gear2AlphaMul>},
    {_ROT_OFFSET, "Gear2ToothRotOffset", 4, -20, 50, -20, 50, 0, false, nullptr,
     _CB_Float<&CircleComponent::Gear2ToothRotOffset>},
    {_OUTER_SCALE, "OuterCircleScale", 4, 0.8f, 1.6f, 0.8f, 1.6f, 0, false, nullptr,
     _CB_Float<&CircleComponent::OuterCircleScale>},
    {_SPHERE, "Bevel gear s .radius", 4, 0, 10, 0, 10, 0, false,
     "Radius of the bevel gear outer sphere,\n or 0.0, if this is a flat gear.",
     _CB_BevelGearSphereRadius}};

XyWidget *_NewScale(XyWidget *parent, const _Scale &s, void *dialog)
{
  // Optional arguments are appended as the table entry asks for them, so an absent tip or class is
  // not passed as a null value.
  std::vector<XyArg> args = {{XyN(TextFieldDigits), 8}, {XyN(ResizableY), 0}};
  if (s.Decimals)
    args.push_back({XyN(DecimalPoints), (uint64_t)s.Decimals});
  if (s.WithClass)
    args.push_back({XyN(UserData0), _W(_ComponentClass)});
  if (s.Tip)
    args.push_back({XyN(TipString8), _W(s.Tip)});
  XyWidget *scale =
      s.Decimals ? XyScale_ManagedNew_f32(parent, s.Name, args.data(), (uint32_t)args.size())
                 : _NewWidget(s.Name, XyScaleWidget_class, parent, args);
  if (!scale)
    return nullptr;
  if (s.Decimals) {
    // The scale starts at its minimum as a placeholder; _GUI calls _Show straight after building,
    // which puts in the component's value.
    XyScale_SetValueAndRanges_f32(scale, s.Minimum, s.Minimum, s.Maximum, s.ScaleMinimum,
                                  s.ScaleMaximum, 0);
    if (s.Increment)
      XyScale_SetIncrement_f32(scale, s.Increment);
  } else {
    // The table keeps integer limits as floats. That loses nothing, since the largest,
    // _MaxCirclePoints, fits a 16-bit record and a float holds whole numbers exactly up to 2^24.
    XyScale_SetValueAndRanges(scale, (int32_t)s.Minimum, (int32_t)s.Minimum, (int32_t)s.Maximum,
                              (int32_t)s.ScaleMinimum, (int32_t)s.ScaleMaximum, 0);
  }
  // The callback is added last, so the value and ranges set above cannot reach the handler.
  XyAddCallback(scale, XyN(ValueChangedCallback), s.Callback, dialog);
  return scale;
}

// Makes the widgets once for a new folder and notes each in its slot. Values and visibility are
// left to _Show and _Manage, which run after it and again on each later refresh.
void _Build(_Widgets *g, XyWidget *container, void *dialog)
{
  XyWidget **w = g->W;
  Ycf_FolderSpacing(container);
  // Radio behaviour keeps the four type toggles exclusive, matching the single SplType they write.
  XyWidget *row = _NewWidget("", XyMatrixWidget_class, container,
                             {{XyN(RadioBehavior), 1},
                              {XyN(Orientation), 1},
                              {XyN(SpacingLeft), 4},
                              {XyN(SpacingX), 5},
                              {XyN(MarginSizeX), 0},
                              {XyN(MarginSizeY), 0},
                              {XyN(ResizableX), 0},
                              {XyN(AlignmentX), 0},
                              {XyN(ResizableY), 0}});
  _NewWidget("Spline type", XyLabelWidget_class, row,
             {{XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 0}, {XyN(ResizableX), 0},
              {XyN(ResizableY), 0}});
  struct _Type {
    int Slot;
    const char *Tip;
    YpImage **Images;
    XyCallbackProc Callback;
  };
  // The image pointers are copied here, at build time, so CircleIcons_Make(false) has to have run
  // by then; before that the slots are null.
  YpImage *linear[3] = {_Image_CircleLinear, _Image_CircleLinear_Active, _Image_CircleLinear_Armed},
          *bezier[3] = {_Image_CircleBezier, _Image_CircleBezier_Active, _Image_CircleBezier_Armed},
          *bspline[3] = {_Image_CircleBSpline, _Image_CircleBSpline_Active,
                         _Image_CircleBSpline_Armed},
          *cardinal[3] = {_Image_CircleCardinal, _Image_CircleCardinal_Active,
                          _Image_CircleCardinal_Armed};
  const _Type types[4] = {{_LINEAR, "Linear", linear, _CB_SplineTypeLINEAR},
                          {_BEZIER, "Bezier", bezier, _CB_SplineTypeBEZIER},
                          {_BSPLINE, "BSpline", bspline, _CB_SplineTypeBSPLINE},
                          {_CARDINAL, "Cardinal", cardinal, _CB_SplineTypeCARDINAL}};
  for (const _Type &type : types)
    w[type.Slot] = _NewToggle(row, type.Tip,
                              _ImageToggleArgs(type.Images[0], type.Images[1], type.Images[2],
                                               type.Tip),
                              type.Callback, dialog);
  w[_FILL] = _NewToggle(container, "Fill in",
                        {{XyN(ShadowThickness), 0},
                         {XyN(HighlightThickness), 0},
                         {XyN(MarginSizeY), 0},
                         {XyN(MarginTop), 0},
                         {XyN(MarginBottom), 0},
                         {XyN(ResizableX), 0},
                         {XyN(AlignmentX), 0},
                         {XyN(ResizableY), 0},
                         {XyN(TipString8), _W("Toggle filled (disc) / unfilled (circle)")}},
                        _CB_Fill, dialog);
  XyWidget *scales[18];
  for (int i = 0; i < 18; i++) {
    const _Scale &s = _Scales[i];
    // The heading and the gear row further down are made just before a certain scale, so their
    // place in the folder follows the order of the table. Moving those entries in _Scales moves
    // these widgets with them.
    if (s.Slot == _ALPHA_MUL)
      w[_WANG] = _NewWidget("Wang", XyLabelWidget_class, container,
                            {{XyN(FontList), _W(Xy_Header1FontList)},
                             {XyN(MarginSizeX), 0},
                             {XyN(MarginSizeY), 0},
                             {XyN(ResizableX), 0},
                             {XyN(AlignmentX), 0},
                             {XyN(ResizableY), 0}});
    if (s.Slot == _SPHERE) {
      w[_GEAR_ROW] = _NewWidget("MatrixW", XyMatrixWidget_class, container,
                                {{XyN(RadioBehavior), 1},
                                 {XyN(MarginRight), 8},
                                 {XyN(SpacingX), 8},
                                 {XyN(AdjustEntrySizesX), 0},
                                 {XyN(AdjustEntrySizesY), 0}});
      _NewWidget("Gear", XyLabelWidget_class, w[_GEAR_ROW], {});
      w[_GEAR1] = _NewToggle(w[_GEAR_ROW], "1",
                             {{XyN(HighlightThickness), 0}, {XyN(ResizableY), 0}},
                             _CB_Gear1, dialog);
      w[_GEAR2] = _NewToggle(w[_GEAR_ROW], "2",
                             {{XyN(HighlightThickness), 0}, {XyN(ResizableY), 0}},
                             _CB_Gear2, dialog);
    }
    // The same widget is kept twice: by slot for later access, and in table order for the column
    // laid out at the end.
    scales[i] = w[s.Slot] = _NewScale(container, s, dialog);
  }
  w[_INTERNAL] =
      _NewToggle(container, "Internal gear",
                 {{XyN(ShadowThickness), 0},
                  {XyN(HighlightThickness), 0},
                  {XyN(MarginSizeY), 0},
                  {XyN(MarginTop), 2},
                  {XyN(MarginBottom), 0},
                  {XyN(ResizableX), 0},
                  {XyN(AlignmentX), 0},
                  {XyN(ResizableY), 0},
                  {XyN(TipString8), _W("Put the teeth of the gear on the inside,\nas in the ring "
                                       "gear of a planetary gear system.")}},
                 _CB_GearInternal, dialog);
  // This count, the array above and the loop all have to match the length of _Scales.
  Ycf_ScaleColumn(scales, 18);
}

// The three setters skip a widget that could not be made, so _Show can run through all the slots
// without tests.
void _SetToggle(XyWidget *toggle, bool set)
{
  if (toggle)
    XyToggleButton_SetState(toggle, set, 0);
}

void _SetFloat(XyWidget *scale, float value)
{
  // The final 0 suppresses notification. A notifying set would call the handler, which rebuilds
  // the object and refreshes the folder, and so lead back here.
  if (scale)
    XyScale_SetValue_f32(scale, value, 0);
}

void _SetInt(XyWidget *scale, int32_t value)
{
  if (scale)
    XyScale_SetValue(scale, value, 0);
}

// Every control from the component, without notification.
void _Show(_Widgets *g, const CircleComponent *c)
{
  XyWidget **w = g->W;
  _SetToggle(w[_LINEAR], c->SplType == Y3DSPLINE_LINEAR);
  _SetToggle(w[_BEZIER], c->SplType == Y3DSPLINE_BEZIER);
  _SetToggle(w[_BSPLINE], c->SplType == Y3DSPLINE_BSPLINE);
  _SetToggle(w[_CARDINAL], c->SplType == Y3DSPLINE_CARDINAL);
  // Whatever is not a spline counts as filled.
  _SetToggle(w[_FILL], c->GeoType != CIRCLE_GEO_SPLINE);
  // A gear shows its pitch radius here, the same value _CB_Radius compares a typed one against.
  _SetFloat(w[_RADIUS], _ShownRadius(c));
  _SetFloat(w[_START], c->StartAngle);
  _SetFloat(w[_END], c->EndAngle);
  _SetInt(w[_POINTS], c->Points);
  _SetFloat(w[_SPIRAL], c->SpiralPitch);
  _SetInt(w[_TEETH], c->Teeth);
  _SetInt(w[_TEETH2], c->Gear2Teeth);
  _SetFloat(w[_PRESSURE], c->PressureAngle);
  _SetFloat(w[_ROOT_SCALE], c->RootCircleScaleFactor);
  _SetFloat(w[_PITCH], c->DiametralPitch);
  _SetFloat(w[_BASE_RADIUS], c->ToothBaseBevelRadius);
  _SetInt(w[_BASE_STEPS], c->ToothBaseBevelSteps);
  _SetFloat(w[_TIP_RADIUS], c->ToothTipBevelRadius);
  _SetInt(w[_TIP_STEPS], c->ToothTipBevelSteps);
  _SetFloat(w[_ALPHA_MUL], c->Gear2AlphaMul);
  _SetFloat(w[_ROT_OFFSET], c->Gear2ToothRotOffset);
  _SetFloat(w[_OUTER_SCALE], c->OuterCircleScale);
  // An index other than 1 or 2 leaves both toggles off.
  _SetToggle(w[_GEAR1], c->GearIndex == 1);
  _SetToggle(w[_GEAR2], c->GearIndex == 2);
  _SetFloat(w[_SPHERE], c->BevelGearSphereRadius);
  _SetToggle(w[_INTERNAL], c->Internal != 0);
}

// The gear controls for gears, the bevel pair's for bevel gears, "Spiral"
// for plain circles.
void _Manage(_Widgets *g, const CircleComponent *c)
{
  XyWidget **w = g->W;
  // A sphere radius counts for a gear alone: with Teeth 0 and a radius of 2, bevel is false and
  // the controls of the pair stay hidden.
  const bool gear = c->Teeth != 0, bevel = gear && c->BevelGearSphereRadius != 0.0f;
  const int gears[11] = {_WANG,        _TEETH,      _PRESSURE,   _PITCH,     _ROOT_SCALE, _INTERNAL,
                         _BASE_RADIUS, _BASE_STEPS, _TIP_RADIUS, _TIP_STEPS, _SPHERE};
  // Room for the worst case: 11 gear controls, 2 for the bevel pair and 1 for "Spiral". Adding a
  // slot to a list below means enlarging this.
  XyChangeManageItem items[14];
  uint32_t n = 0;
  // Missing widgets are left out, so the items stay packed and n counts just those filled in.
  for (int slot : gears)
    if (w[slot])
      items[n++] = {w[slot], gear};
  for (int slot : {_GEAR_ROW, _TEETH2})
    if (w[slot])
      items[n++] = {w[slot], bevel};
  if (w[_SPIRAL])
    items[n++] = {w[_SPIRAL], !gear};
  // All changes go in one call, so the folder's layout can be settled for the whole set.
  XyWidgets_ChangeManage(items, n);
}

} // namespace

// Serves both the first build of the folder and each later refresh. Other reasons, or a call
// without component or folder, do nothing, and the result is null in every case.
void *_GUI(void *, void *component, void *dialog, void *folder, int reason)
{
  if (reason != Y3DCOMPONENT_GUI_BUILD || !component || !folder)
    return nullptr;
  auto *c = (CircleComponent *)component;
  XyWidget *container = Ycf_FolderParent(folder);
  int fresh = 0;
  auto *g = container ? (_Widgets *)Ycf_FolderRecord(folder, sizeof(_Widgets), &fresh) : nullptr;
  if (!g)
    return nullptr;
  // The record stays with the folder, so the widgets are made on the first call and merely
  // refilled afterwards. Building again would add a second set of controls.
  if (fresh)
    _Build(g, container, dialog);
  _Show(g, c);
  // Runs after _Show because it may raise Points, and it then sets the scale's value again
  // together with the range that fits the current type and angles.
  _ApplyPointMinimum(c, g->W[_POINTS]);
  _Manage(g, c);
  return nullptr;
}
