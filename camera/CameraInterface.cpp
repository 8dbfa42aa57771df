// Camera-interface (driver) classes: the registry that drivers fill by
// name, and the base Init and Free of the devices they offer.
#include "CameraInternal.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Keeps one record per driver name and handles the devices those records own. Registering finds or
// creates the record and copies the driver's slots in; deactivating empties the device list, then
// clears the slots but leaves the record in the array for a later registration. The final free
// also releases the records and the array. Init and Free handle only a device's contents, not the
// device's own memory. No lock guards the registry here, so callers must not change it
// concurrently.
YpCameraInterfaceClass **YpCameraInterface_Classes = nullptr;
int64_t YpCameraInterface_Classes_Count = 0;

// The driver's slots from the class slot on: the class slot, Connect,
// Disconnect and the 13 further slots.
static void _CopySlots(YpCameraInterfaceClass *cls, const YpCameraInterfaceClass *definition)
{
  cls->ClassSlot = definition->ClassSlot;
  cls->Connect = definition->Connect;
  cls->Disconnect = definition->Disconnect;
  memcpy(cls->DriverSlots, definition->DriverSlots, sizeof(cls->DriverSlots));
}

YpCameraInterfaceClass *YpCameraInterface_ClassRegister(const YpCameraInterfaceClass *definition)
{
  if (!definition)
    return nullptr;
  // The first record of that name is reused, so registering a name twice refreshes its slots
  // instead of starting a second device list.
  YpCameraInterfaceClass *existing = _Registry_Find(
      YpCameraInterface_Classes, YpCameraInterface_Classes_Count, definition->Core.Name);
  // A new record starts with an empty device list; a record found again
  // keeps its devices across a plug-in reload.
  auto *cls = (YpCameraInterfaceClass *)_YCoreClass_Enter(
      &definition->Core, existing ? &existing->Core : nullptr, sizeof(YpCameraInterfaceClass),
      (void ***)&YpCameraInterface_Classes, &YpCameraInterface_Classes_Count, nullptr, 0);
  if (!cls)
    return nullptr;
  _CopySlots(cls, definition);
  // Copied separately because _CopySlots leaves Flags out, so clearing the slots on deactivation
  // does not reset them.
  cls->Flags = definition->Flags;
  return cls;
}

// A pointer that isn't registered is only compared, never dereferenced: nothing is released and
// the result is still 0.
int YpCameraInterface_ClassDeactivate(YpCameraInterfaceClass *cls)
{
  // The devices go first, while the class still has the Free slot that
  // releases what each device holds.
  for (int64_t i = 0; i < YpCameraInterface_Classes_Count; i++)
    if (YpCameraInterface_Classes[i] == cls) {
      YpCameraInterfaceClass_DevicesFree(cls);
      break;
    }
  _Registry_Deactivate(YpCameraInterface_Classes, YpCameraInterface_Classes_Count, cls,
                       [](YpCameraInterfaceClass *c) {
                         // Zero-initialised, so copying from it nulls exactly the slots that
                         // registration fills.
                         static const YpCameraInterfaceClass none = {};
                         _CopySlots(c, &none);
                       });
  return 0;
}

void YpCameraInterfaceClass_DevicesFree(YpCameraInterfaceClass *cls)
{
  // A null list means the devices are already gone, so freeing a class after its deactivation
  // returns here.
  if (!cls || !cls->Devices)
    return;
  YDiag(YCodeGreen, "%s", cls->Core.Name ? cls->Core.Name : "");
  while (cls->Devices_Count > 0) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s Disconnect\n", __func__, Y_FILE_NAME, __LINE__,
           YCodeYellow, YCodeNormal);
    // Removes from the front; the loop ends only because each removal lowers Devices_Count.
    YLst_ObjectRemoveA(&cls->Devices, &cls->Devices_Count, &cls->Devices_CountAllocated,
                       cls->Devices[0]);
  }
  fflush(stdout);
  free(cls->Devices);
  cls->Devices = nullptr;
  cls->Devices_Count = 0;
  cls->Devices_CountAllocated = 0;
}

int YpCameraInterface_ClassesFree(void)
{
  _Registry_Free(&YpCameraInterface_Classes, &YpCameraInterface_Classes_Count,
                 [](YpCameraInterfaceClass *c) { YpCameraInterfaceClass_DevicesFree(c); });
  return 0;
}

// Overwrites pointers without freeing them, so it must not run on a device in use. The pointers
// that Free releases start null, which lets Free follow directly.
void YpCameraInterface_Init(YpCameraInterface *d)
{
  if (!d)
    return;
  d->DevicePaths = nullptr;
  d->NumOfDevicePaths = 0;
  for (char *&text : d->InfoTexts)
    text = nullptr;
  d->CalibrationName = nullptr;
  d->DriverValue = 0;
  d->FilterArrayType = 0;
  d->DemosaicMethod = 7;
  d->DriverIntegers[0] = 0;
  d->DriverIntegers[1] = 255;
  d->DriverList = nullptr;
  d->DriverList_Count = 0;
  d->DriverIndex = -1;
  memset(d->DriverFields, 0, sizeof(d->DriverFields));
  d->DriverWord = 0;
  d->DriverByte = 0;
  memset(d->DriverBytes, 0, sizeof(d->DriverBytes));
  d->DriverLevels[0] = 1.0f;
  d->DriverLevels[1] = 60.0f;
  d->DriverFlag = 0;
  d->DriverValues[0] = d->DriverValues[1] = 0;
  // Clears the lowest three bits and keeps the upper five, so 0xFF becomes 0xF8; the kept bits
  // must already hold a defined value.
  d->DriverFlags &= (uint8_t)~0x7;
  d->DriverByte2 = 0;
  const int32_t grid[4] = {25, 25, 50, 50};
  memcpy(d->DriverGrid, grid, sizeof(grid));
  d->DriverArrays_Count = 0;
  for (void *&block : d->DriverArrays)
    block = nullptr;
  // _Finish copies this counter to the camera only when it exceeds the camera's last frame number,
  // so -1 cannot replace 0 or above.
  d->FrameCounter = -1;
  d->DriverCode = 255;
  pthread_mutex_init(&d->StateMutex, nullptr);
  d->DriverValue2 = 0;
  d->CaptureThreadRunning = 0;
  d->CaptureThreadStopRequest = 0;
  pthread_mutex_init(&d->CaptureMutex, nullptr);
  d->DriverValue3 = 0;
  YpCameraSettings_Init(&d->DriverSettings);
  d->DriverSettings.DriverFlag = 0;
  d->DriverSettings.Exposure = 0;
  // Copied after the two overrides above, so both settings start out equal.
  d->ActiveSettings = d->DriverSettings;
  d->SensorTemperature = -999.0f;
  d->DriverTemperature = -999.0f;
  d->State = 0;
  d->DriverState = 0;
  d->Formats = nullptr;
  d->NumOfFormats = 0;
  for (int64_t &value : d->DriverValues2)
    value = 0;
}

// Threads using the device must have stopped first, as both mutexes are destroyed; Init has to run
// again before the device is reused.
void YpCameraInterface_Free(YpCameraInterface *d)
{
  if (!d)
    return;
  free(d->DriverList);
  d->DriverList = nullptr;
  d->DriverList_Count = 0;
  d->DriverArrays_Count = 0;
  // Walks the whole fixed array rather than the count; free accepts the null entries.
  for (void *&block : d->DriverArrays) {
    free(block);
    block = nullptr;
  }
  pthread_mutex_destroy(&d->StateMutex);
  pthread_mutex_destroy(&d->CaptureMutex);
  for (int64_t f = 0; f < d->NumOfFormats; f++) {
    YpCameraFormat &format = d->Formats[f];
    if (format.Resolutions_Count < 1)
      continue;
    // Works from the inside out: resolution contents, their array, then the formats array that
    // holds the pointers to them.
    for (int64_t r = 0; r < format.Resolutions_Count; r++)
      YpResolution_FreeContents(&format.Resolutions[r]);
    free(format.Resolutions);
    format.Resolutions = nullptr;
    format.Resolutions_Count = 0;
  }
  free(d->Formats);
  d->Formats = nullptr;
  d->NumOfFormats = 0;
  d->DriverValues2[2] = 0;
  for (int64_t i = 0; i < d->NumOfDevicePaths; i++)
    free(d->DevicePaths[i]);
  free(d->DevicePaths);
  d->DevicePaths = nullptr;
  d->NumOfDevicePaths = 0;
  for (char *&text : d->InfoTexts) {
    free(text);
    text = nullptr;
  }
  free(d->CalibrationName);
  d->CalibrationName = nullptr;
}
