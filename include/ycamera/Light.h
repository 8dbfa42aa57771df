/* Light-device classes that drivers register for controllable light
   sources, and the light object (creating and connecting lights is not
   implemented). */
#ifndef YCAMERA_LIGHT_H
#define YCAMERA_LIGHT_H

#include "ycore/Color.h"
#include "ycore/Defs.h"
#include "ycore/Object.h"

Y_BEGIN_DECLS

typedef void (*YpLightDriverFunc)(void);

typedef struct YpLightClass {
  YClass Core;
  YpLightDriverFunc DriverSlots[2];
} YpLightClass;

typedef struct YpLight {
  YObject Header;
  YcColor Colors[2];
  void *Driver;
  int64_t Driver_Count;
  int64_t Driver_CountAllocated;
} YpLight;

extern YClass YpLight_class;

YpLightClass *YpLight_ClassRegister(const YpLightClass *definition);
YpLightClass *YpLightClass_ByName(const char *name);
int YpLight_ClassDeactivate(YpLightClass *cls);
int YpLight_ClassesFree(void);

YpLight *Yp_LightNew(void);
int32_t Yp_LightConnectByDevicePath(YpLight *light, const char *path);
int32_t Yp_LightConnect(YpLight *light);
int32_t Yp_LightDisconnect(YpLight *light);

Y_END_DECLS

#endif
