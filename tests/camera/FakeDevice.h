// A camera driver's side of the framework at its smallest, shared by the
// tests, the benchmark and the fuzz target: a class whose devices use the
// framework's base Init and Free, devices listed under paths, and tone
// tables filled by a rule.
#ifndef TESTS_CAMERA_FAKEDEVICE_H
#define TESTS_CAMERA_FAKEDEVICE_H

#include "ycamera/Camera.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"

#include <stdlib.h>

#include <initializer_list>

namespace fakedevice {

inline void DeviceInit(YObject *object) { YpCameraInterface_Init((YpCameraInterface *)object); }
inline int DeviceFree(YObject *object)
{
  YpCameraInterface_Free((YpCameraInterface *)object);
  return 0;
}

// A class template whose devices are plain YpCameraInterface objects.
inline YpCameraInterfaceClass Template(const char *name)
{
  YpCameraInterfaceClass t = {};
  t.Core.Name = (char *)name;
  t.Core.StructSize = sizeof(YpCameraInterface);
  t.Core.Init = DeviceInit;
  t.Core.Free = DeviceFree;
  return t;
}

// A device of a registered class under the given paths, held by the class's
// device list.
inline YpCameraInterface *AddDevice(YpCameraInterfaceClass *cls, std::initializer_list<const char *> paths)
{
  auto *d = (YpCameraInterface *)YObject_New(&cls->Core);
  d->DevicePaths = (char **)calloc(paths.size() + 1, sizeof(char *));
  for (const char *p : paths)
    d->DevicePaths[d->NumOfDevicePaths++] = YStrDup(p);
  _YLst_ObjectAddA(&cls->Devices, &cls->Devices_Count, &cls->Devices_CountAllocated, 4, &d->Header);
  return d;
}

// n channel maps whose 16-bit (and 8-bit) tables hold rule(channel, index),
// marked as built so that the frame processor leaves them.
template <typename Rule16, typename Rule8>
void Tables(YpToneMapper &t, int n, Rule16 rule16, Rule8 rule8, bool with16 = true, bool with8 = true)
{
  YpToneMapper_Clear(&t);
  t.ChannelMaps = (YpToneChannelMap *)calloc((size_t)n, sizeof(YpToneChannelMap));
  t.NumOfChannelMaps = n;
  for (int c = 0; c < n; c++) {
    if (with16) {
      t.ChannelMaps[c].Table16 = (int16_t *)malloc(65536 * sizeof(int16_t));
      for (int i = 0; i < 65536; i++)
        t.ChannelMaps[c].Table16[i] = (int16_t)rule16(c, i);
    }
    if (with8) {
      t.ChannelMaps[c].Table8 = (uint8_t *)malloc(256);
      for (int i = 0; i < 256; i++)
        t.ChannelMaps[c].Table8[i] = (uint8_t)rule8(c, i);
    }
  }
  t.Ready = 1;
}

inline int Identity(int, int i) { return i; }

} // namespace fakedevice

#endif
