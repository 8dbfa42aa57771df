// Light-device classes and the light object. Drivers register their light
// classes by name; creating and connecting light objects is not implemented.
#include "ycamera/Light.h"

#include "CameraInternal.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

// Keeps an array of pointers to light classes, looked up by name: registration adds or refreshes
// an entry, deactivation clears its driver slots, and the final free hands the whole array to the
// registry helper. The array and its count are shared by these functions and are passed together
// to each helper. The rest sets up and tears down the colours of a light object, while the calls
// for creating and connecting lights return fixed results.
static YpLightClass **YpLight_classes = nullptr;
static int64_t YpLight_classes_Count = 0;

YpLightClass *YpLight_ClassRegister(const YpLightClass *definition)
{
  if (!definition)
    return nullptr;
  YpLightClass *existing =
      _Registry_Find(YpLight_classes, YpLight_classes_Count, definition->Core.Name);
  // A class already entered under this name is refreshed in its own record, so pointers to it stay
  // valid; otherwise a zeroed record of the full YpLightClass size is appended.
  auto *cls = (YpLightClass *)_YCoreClass_Enter(
      &definition->Core, existing ? &existing->Core : nullptr, sizeof(YpLightClass),
      (void ***)&YpLight_classes, &YpLight_classes_Count, nullptr, 0);
  // _YCoreClass_Enter fills only the leading YClass part, so the slots are copied here, on a
  // repeated registration too.
  if (cls)
    memcpy(cls->DriverSlots, definition->DriverSlots, sizeof(cls->DriverSlots));
  return cls;
}

YpLightClass *YpLightClass_ByName(const char *name)
{
  return _Registry_Find(YpLight_classes, YpLight_classes_Count, name);
}

int YpLight_ClassDeactivate(YpLightClass *cls)
{
  _Registry_Deactivate(YpLight_classes, YpLight_classes_Count, cls, [](YpLightClass *c) {
    memset(c->DriverSlots, 0, sizeof(c->DriverSlots));
  });
  return 0;
}

int YpLight_ClassesFree(void)
{
  _Registry_Free(&YpLight_classes, &YpLight_classes_Count, [](YpLightClass *c) {
    YDiag(YCodeGreen, "%s", c->Core.Name ? c->Core.Name : "");
  });
  return 0;
}

// The light object.

static void _Light_Init(YObject *object)
{
  YpLight *light = (YpLight *)object;
  for (YcColor &color : light->Colors)
    YcColor_Init(&color);
  light->Driver = nullptr;
  light->Driver_Count = 0;
  light->Driver_CountAllocated = 0;
}

static int _Light_Free(YObject *object)
{
  YpLight *light = (YpLight *)object;
  // Only the arrays owned by the colours are released; the light record itself is not freed here.
  for (YcColor &color : light->Colors)
    YcColor_FreeContents(&color);
  return 0;
}

YClass YpLight_class = {(char *)"YpLight", sizeof(YpLight), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                        nullptr, 0, 0, _Light_Init, nullptr, _Light_Free};

YpLight *Yp_LightNew(void) { return nullptr; }

int32_t Yp_LightConnectByDevicePath(YpLight *, const char *) { return 0; }

int32_t Yp_LightConnect(YpLight *) { return YRES_COULD_NOT_CONNECT; }

int32_t Yp_LightDisconnect(YpLight *) { return YRES_NOT_CONNECTED; }
