// The primitives2d plug-in: the "Circle" object component, which turns its
// parameters into a circle, arc, spiral or gear outline (a spline) or a
// disc or filled gear (a face bounded by such a spline), and the tool
// buttons and menu entries that create circles and gears.
#include "Circle.h"

#include <math.h>
#include <string.h>

#include "ycore/Result.h"
#include "y3d/Face.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "ycore/Resource.h"
#include "ycore/SplineServices.h"

#define _EXPORT __attribute__((visibility("default")))

namespace {

// A resource record with only its name, type and field offset: the
// automatic panel builder then shows none of them.
constexpr YResource _Res(const char *name, uint32_t type, int64_t offset)
{
  return YResource{name, type, offset, 0, 0, 0, 0, nullptr, nullptr};
}

} // namespace

extern "C" {

const int32_t _MaxCirclePoints = 32767;

// The persisted and animatable parameters, in the order of settings and
// scene files (not the record's).
_EXPORT YResource _CircleResources[22] = {
    _Res("Radius", YRESTYPE_FLOAT32, offsetof(CircleComponent, Radius)),
    _Res("Start angle", YRESTYPE_FLOAT32, offsetof(CircleComponent, StartAngle)),
    _Res("End angle", YRESTYPE_FLOAT32, offsetof(CircleComponent, EndAngle)),
    _Res("Spiral pitch", YRESTYPE_FLOAT32, offsetof(CircleComponent, SpiralPitch)),
    _Res("Points", YRESTYPE_INT16, offsetof(CircleComponent, Points)),
    _Res("GeoType", YRESTYPE_INT16, offsetof(CircleComponent, GeoType)),
    _Res("SplType", YRESTYPE_INT16, offsetof(CircleComponent, SplType)),
    _Res("Gear.Teeth", YRESTYPE_INT32, offsetof(CircleComponent, Teeth)),
    _Res("Gear.DiametralPitch", YRESTYPE_FLOAT32, offsetof(CircleComponent, DiametralPitch)),
    _Res("Gear.PressureAngle", YRESTYPE_FLOAT32, offsetof(CircleComponent, PressureAngle)),
    _Res("Gear.BevelGearSphereRadius", YRESTYPE_FLOAT32, offsetof(CircleComponent, BevelGearSphereRadius)),
    _Res("Gear.Internal", YRESTYPE_BOOLEAN, offsetof(CircleComponent, Internal)),
    _Res("Gear.RootCircleScaleFactor", YRESTYPE_FLOAT32, offsetof(CircleComponent, RootCircleScaleFactor)),
    _Res("Gear.ToothBaseBevelRadius", YRESTYPE_FLOAT32, offsetof(CircleComponent, ToothBaseBevelRadius)),
    _Res("Gear.ToothBaseBevelSteps", YRESTYPE_INT16, offsetof(CircleComponent, ToothBaseBevelSteps)),
    _Res("Gear.ToothTipBevelRadius", YRESTYPE_FLOAT32, offsetof(CircleComponent, ToothTipBevelRadius)),
    _Res("Gear.ToothTipBevelSteps", YRESTYPE_INT16, offsetof(CircleComponent, ToothTipBevelSteps)),
    _Res("Gear.GearIndex", YRESTYPE_UINT8, offsetof(CircleComponent, GearIndex)),
    _Res("Gear.Gear2Teeth", YRESTYPE_INT32, offsetof(CircleComponent, Gear2Teeth)),
    _Res("Gear.Gear2AlphaMul", YRESTYPE_FLOAT32, offsetof(CircleComponent, Gear2AlphaMul)),
    _Res("Gear.Gear2ToothRotOffset", YRESTYPE_FLOAT32, offsetof(CircleComponent, Gear2ToothRotOffset)),
    _Res("Gear.OuterCircleScale", YRESTYPE_FLOAT32, offsetof(CircleComponent, OuterCircleScale))};

} // extern "C"

YcfPlugin _Circle = {};
Y3dObjectComponentClass *_ComponentClass = nullptr;

namespace {

const Y3dObjectComponentClass _Template =
    Ycf_Template("Circle", sizeof(CircleComponent), _CircleResources, 22, _Init, _Copy, nullptr,
                 _Update1, _GUI, nullptr);

CircleComponent *_Of(Y3dObjectComponent *component)
{
  return _ComponentClass && component &&
                 component->Header.Class == (YClass *)_ComponentClass
             ? (CircleComponent *)component
             : nullptr;
}

// The spline that holds the object's outline: the object itself or a
// face's exterior contour; null for anything else.
Y3dSpline *_OutlineOf(Y3dObject *object)
{
  if (!object)
    return nullptr;
  if (_Y_IsSubClass(object->Header.Class, &Y3dSpline_class.Core))
    return (Y3dSpline *)object;
  if (_Y_IsSubClass(object->Header.Class, &Y3dFace_class.Core))
    return ((Y3dFace *)object)->Exterior;
  return nullptr;
}

} // namespace

// ---- The class's slots ----

void _Init(Y3dObject *, Y3dObjectComponent *component)
{
  auto *c = (CircleComponent *)component;
  c->Radius = 1.0f;
  c->StartAngle = 0.0f;
  c->EndAngle = 360.0f;
  c->SpiralPitch = 0.0f;
  c->Points = 12;
  c->GeoType = CIRCLE_GEO_SPLINE;
  c->SplType = Y3DSPLINE_LINEAR;
  c->StraightClosingSegment = 1;
  c->Teeth = 0;
  c->DiametralPitch = 16.0f;
  c->PressureAngle = 14.5f;
  c->RootCircleScaleFactor = 1.0f;
  c->ToothBaseBevelRadius = 0.1f;
  c->ToothBaseBevelSteps = 0;
  c->ToothTipBevelRadius = 0.1f;
  c->ToothTipBevelSteps = 3;
  c->BevelGearSphereRadius = 0.0f;
  c->GearIndex = 1;
  c->Gear2Teeth = 0;
  c->Internal = 0;
  c->Gear2AlphaMul = 0.0f;
  c->Gear2ToothRotOffset = 0.0f;
  c->OuterCircleScale = 1.0f;
}

void _Copy(Y3dObject *, Y3dObjectComponent *source, Y3dObject *, Y3dObjectComponent *destination)
{
  if (!source || !destination)
    return;
  // Every parameter after the head, the unstored closing-segment switch too.
  memcpy((char *)destination + sizeof(Y3dObjectComponent),
         (const char *)source + sizeof(Y3dObjectComponent),
         sizeof(CircleComponent) - sizeof(Y3dObjectComponent));
}

void Circle_Build(Y3dObject *object, CircleComponent *c)
{
  // Stored counts outside the record's range make no outline; the
  // generators themselves refuse outlines of more points than a curve may
  // have and counts below their empty cases.
  const bool negativeSteps = c->ToothBaseBevelSteps < 0 || c->ToothTipBevelSteps < 0;
  if (c->Points > _MaxCirclePoints || (c->Teeth != 0 && negativeSteps)) {
    if (Y3dSpline *outline = _OutlineOf(object))
      Y3dSpline_FreeCVs(outline);
    return;
  }
  _Create(object, c, c->SplType, c->Points, c->Radius, c->StartAngle, c->EndAngle);
}

bool Circle_PrepareFace(Y3dObject *object)
{
  if (!object || !_Y_IsSubClass(object->Header.Class, &Y3dFace_class.Core))
    return false;
  // The host tessellates the face from its contour at the display update.
  auto *face = (Y3dFace *)object;
  Y3dFace_CreateVertices(face);
  if (face->PolyGroup)
    Y3dPolyGroup_FreePolygons(face->PolyGroup);
  return true;
}

int32_t Circle_PointMinimum(int32_t splineType, float startAngle, float endAngle)
{
  if (splineType == Y3DSPLINE_BSPLINE || splineType == Y3DSPLINE_CARDINAL)
    return 4;
  return endAngle - startAngle == 360.0f ? 3 : 1;
}

namespace {

// A new spline or face for the template's output kind (a spline without a
// template of this class); a template whose kind is neither makes nothing.
Y3dObject *_NewOutputObject(const Y3dObjectComponent *given)
{
  const auto *templ = (const CircleComponent *)_Of((Y3dObjectComponent *)given);
  const int32_t kind = templ ? templ->GeoType : CIRCLE_GEO_SPLINE;
  if (kind == CIRCLE_GEO_FACE)
    return (Y3dObject *)YObject_New(&Y3dFace_class.Core);
  if (kind != CIRCLE_GEO_SPLINE)
    return nullptr;
  auto *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  if (spline)
    spline->Closed = 1;
  return (Y3dObject *)spline;
}

} // namespace

Y3dObject *_Update1(Y3dObject *object, Y3dObjectComponent *component, uint32_t *updateFlags,
                    uint32_t *, void *mode)
{
  // The frame answers mode 1 (nothing to re-link) and unchanged counts, and
  // makes a new object with its component filled from a template of ours.
  YcfBuild build = {};
  if (!_ComponentClass || !Ycf_BuildBegin(&build, _ComponentClass, nullptr, object, component,
                                          mode, _NewOutputObject))
    return nullptr;
  Circle_Build(build.Object, (CircleComponent *)build.Component);
  Circle_PrepareFace(build.Object);
  if (updateFlags)
    *updateFlags = 0x47ffffff;
  return Ycf_BuildDone(&build);
}

// ---- Creation ----

namespace {

void _MCB_Circle(XyWidget *, void *, void *callData)
{
  Ycf_CreateGenerated(&_Circle, callData);
}

void _MCB_Gear(XyWidget *, void *, void *callData)
{
  CircleComponent templ;
  Y3dObjectComponent_InitStatic(&templ.Head, _ComponentClass);
  templ.Teeth = 8;
  Y3dObject *object = nullptr;
  Y3dModel *model = Y3d_Scene ? Y3dModel_CustomObjectNewInit(Y3d_Scene, &templ.Head, &object,
                                                             "Gear", Ycf_UniqueNames())
                              : nullptr;
  Ycf_PlaceGenerated(&_Circle, model, object, 0, callData, 0x200);
  Y3dObjectComponent_FreeContents(&templ.Head);
}

} // namespace

// ---- Entry points ----

extern "C" {

_EXPORT int Y_PluginInit(YPlugin *plugin)
{
  CircleIcons_Make(false);
  _ComponentClass = Ycf_Register(&_Circle, plugin, &_Template, CircleIcons_Disc(YCF_ICON_NORMAL),
                                 CircleIcons_Disc(YCF_ICON_ACTIVE),
                                 CircleIcons_Disc(YCF_ICON_ARMED));
  if (!_ComponentClass)
    return 0;
  CircleIcons_Make(true);
  Ycf_AddToolButton(&_Circle, "Tool->Create", "Circle/Disc",
                    "Create circle or disc\nRight button:  dialog box for this tool", _MCB_Circle);
  Ycf_AddMenuEntry(&_Circle, "Menu->Create", "Circle", _MCB_Circle);
  // The gear's button shows the gear icons: the frame's button takes the
  // plug-in's icons (each button counts its own references).
  YpImage *disc[3];
  memcpy(disc, _Circle.Icons, sizeof disc);
  YpImage *gear[3] = {_Image_Gear, _Image_Gear_Active, _Image_Gear_Armed};
  memcpy(_Circle.Icons, gear, sizeof gear);
  Ycf_AddToolButton(&_Circle, "Tool->Create", "Gear",
                    "Create gear\nRight button:  dialog box for this tool", _MCB_Gear);
  memcpy(_Circle.Icons, disc, sizeof disc);
  Ycf_AddMenuEntry(&_Circle, "Menu->Create", "Gear", _MCB_Gear);
  return 0;
}

_EXPORT int Y_PluginExit(int exiting)
{
  // At program exit live circles keep the plug-in: their objects still
  // call it.
  const int refused = Ycf_Exit(&_Circle, exiting, 1);
  if (refused)
    return refused;
  _ComponentClass = nullptr;
  CircleIcons_Release();
  return 0;
}

} // extern "C"
