// Lights: the light object's class with its defaults and copy, and the area
// light record that the ray tracer attaches to an emitting surface.
#include "y3d/Light.h"
#include "y3d/Component.h"
#include "y3d/PolyGroup.h"

#include "ycore/Log.h"

#include <assert.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

// An area light's shadeable is always a render poly group.
YClass *Y3dAreaLight_ShadeableClass = &Y3dRPolyGroup_class;

namespace {

// Starts as a white light with full diffuse and specular factors. A field added here usually needs
// a line in _Light_CopyWithFlags as well, which copies field by field.
void _Light_Init(YObject *object)
{
  Y3dLight *light = (Y3dLight *)object;
  light->Type = 1;
  YcColor_InitRGB(&light->Color, 1, 1, 1);
  light->DiffuseFactor = 1;
  light->SpecularFactor = 1;
  light->SpotAngle = 30;
  light->SpotPenumbraAngle = 10;
  light->SpotExponent = 5;
  light->Extra[0] = 1;
  light->Extra[1] = 0;
  light->QuadraticAttenuation = 0;
  light->ShadowBrightness = 0.5f;
}

int _Light_Free(YObject *object)
{
  Y3dLight *light = (Y3dLight *)object;
  Y3dObjectComponent_RemoveAll(&light->Object);
  // Only what the colour holds is released; the colour itself is part of the light.
  YcColor_FreeContents(&light->Color);
  return 0;
}

int _Light_CopyWithFlags(Y3dObject *source, Y3dObject *destination, uint16_t, Y3dScene *)
{
  const Y3dLight *s = (const Y3dLight *)source;
  Y3dLight *d = (Y3dLight *)destination;
  d->Type = s->Type;
  // The colour can own memory, which _Light_Free releases, so it goes through YcColor_Copy. A
  // plain assignment would leave both lights with the same pointers.
  YcColor_Copy(&s->Color, &d->Color);
  d->DiffuseFactor = s->DiffuseFactor;
  d->SpecularFactor = s->SpecularFactor;
  d->SpotAngle = s->SpotAngle;
  d->SpotPenumbraAngle = s->SpotPenumbraAngle;
  d->SpotExponent = s->SpotExponent;
  d->Extra[0] = s->Extra[0];
  d->Extra[1] = s->Extra[1];
  d->QuadraticAttenuation = s->QuadraticAttenuation;
  d->ShadowBrightness = s->ShadowBrightness;
  return 0;
}

#define _RES(name, type, field, count)                                                         \
  {name, type, offsetof(Y3dLight, field), 0, count, 0, 0, nullptr, nullptr}
// The Color entry starts at R and spans 3 floats, so it relies on R, G and B lying next to each
// other. The single values use a count of 0.
YResource _Light_resources[] = {
  _RES("Type", YRESTYPE_INT32, Type, 0),
  _RES("Color", YRESTYPE_FLOAT32, Color.R, 3),
  _RES("DiffuseFactor", YRESTYPE_FLOAT32, DiffuseFactor, 0),
  _RES("SpecularFactor", YRESTYPE_FLOAT32, SpecularFactor, 0),
  _RES("QuadraticAttenuation", YRESTYPE_FLOAT32, QuadraticAttenuation, 0),
  _RES("SpotExponent", YRESTYPE_FLOAT32, SpotExponent, 0),
  _RES("SpotAngle", YRESTYPE_FLOAT32, SpotAngle, 0),
  _RES("SpotPenumbraAngle", YRESTYPE_FLOAT32, SpotPenumbraAngle, 0),
  _RES("ShadowBrightness", YRESTYPE_FLOAT32, ShadowBrightness, 0),
};
#undef _RES

void _AreaLight_Init(YObject *object)
{
  Y3dAreaLight *area = (Y3dAreaLight *)object;
  // _AreaLight_Free takes a null Shadeable to mean that nothing is attached, so it has to be set
  // before the record can be released.
  area->Shadeable = nullptr;
  area->Counter = 0;
  memset(area->Emission, 0, sizeof area->Emission);
  area->Area = 0;
}

int _AreaLight_Free(YObject *object)
{
  Y3dAreaLight *area = (Y3dAreaLight *)object;
  YObject *shadeable = area->Shadeable;
  if (!shadeable)
    return 0;
  // The shadeable is held as a plain YObject, so its class is checked before the release. Setting
  // Y3dAreaLight_ShadeableClass to null turns the check off.
  if (Y3dAreaLight_ShadeableClass &&
      !_Y_IsSubClass(shadeable->Class, Y3dAreaLight_ShadeableClass)) {
    YDiag(YCodeRed, "Shadeable type is%s %s", YCodeNormal,
          shadeable->Class && shadeable->Class->Name ? shadeable->Class->Name : "");
    assert(!"the shadeable of an area light is a render poly group");
    // Still stops the program when NDEBUG removes the assert, so an object of the wrong class is
    // never released here.
    abort();
  }
  // Cleared before the release, so the record no longer points at the object while it is being
  // deleted.
  area->Shadeable = nullptr;
  _Y_Delete(shadeable);
  return 0;
}

} // namespace

// The designated initialisers have to follow the order in which the class's fields are declared.
// The null callbacks mark what a light does not supply itself.
Y3dObjectClass Y3dLight_class = {
  .Core = {(char *)"Y3dLight", sizeof(Y3dLight), &Y3dObject_class.Core, _Light_resources,
           sizeof _Light_resources / sizeof _Light_resources[0], nullptr, 0, 0, 0, nullptr, 0, 0,
           _Light_Init, nullptr, _Light_Free},
  .Reserved1 = nullptr,
  .CopyWithFlags = _Light_CopyWithFlags,
  .UpdateForDisplay = nullptr,
  .FreeRenderData = nullptr,
  .PanelGUI = nullptr,
  .Reserved3 = nullptr,
  .RepresentativeGeometry = nullptr,
  .SchematicsIcons = nullptr,
};

YClass Y3dAreaLight_class = {(char *)"Y3dAreaLight", sizeof(Y3dAreaLight), nullptr, nullptr, 0,
                             nullptr, 0, 0, 0, nullptr, 0, 0, _AreaLight_Init, nullptr,
                             _AreaLight_Free};
