/* Lights: the light object that models carry, and the area-light record the
   ray tracer attaches to emissive surfaces. */
#ifndef Y3D_LIGHT_H
#define Y3D_LIGHT_H

#include "ycore/Color.h"
#include "y3d/Object.h"

Y_BEGIN_DECLS

typedef struct Y3dLight {
  Y3dObject Object;
  int32_t Type;                    /* interpreted by the renderers */
  YcColor Color;
  float DiffuseFactor;
  float SpecularFactor;
  float SpotAngle;                 /* degrees */
  float SpotPenumbraAngle;         /* degrees added to the cone as a soft edge */
  float SpotExponent;
  float Extra[2];                  /* handed to the ray tracer with the spot exponent */
  float QuadraticAttenuation;
  float ShadowBrightness;
} Y3dLight;

typedef struct Y3dAreaLight {
  YObject Header;
  YObject *Shadeable;              /* one reference: the emitting render poly group */
  int32_t Counter;
  float Emission[32];              /* the material's emission, one value per colour sample */
  float Area;                      /* of the emitting surface */
} Y3dAreaLight;

extern YClass Y3dAreaLight_class;
/* The class the area lights' shadeables must be of: the render poly groups
   (Y3dRPolyGroup_class) from the start. */
extern YClass *Y3dAreaLight_ShadeableClass;

Y_END_DECLS

#endif
