// The camera object: its class, settings defaults, the list of active
// cameras, binding to a device by path, connection through the device's
// class, the current resolution and stopping the threads.
#include "CameraInternal.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/Time.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Creates and destroys camera objects, binds each to a registered device found by path, and
// forwards connect and disconnect calls to that device's class. A camera holds a reference on its
// device, its images and its dark frame, while the global list of active cameras holds none and
// has its own mutex. Where both locks are needed, the list mutex comes before a device's state
// mutex. Teardown runs in a strict order: the camera leaves the list, its workers end, the device
// is disconnected and released, and then the images, mutexes and tone tables go.
uint8_t YpCamera_UseOpenCL = 0;
void *YpCL_CameraDemosaicFunc = nullptr;
// Null means no hook. When set, _Camera_Free calls it last, after the device, images and tone
// tables have been released, so it cannot rely on them.
void (*YpCL_CameraOpenCLDataFree)(YpCamera *camera) = nullptr;
int32_t YpDebugCamera_SrcRowEndPadding = 0;

// Every live camera, without references. Cameras come and go on drivers'
// threads while other cameras' frames count the streaming ones, so the list
// has a lock of its own.
static YpCamera **_ActiveCameras = nullptr;
static int64_t _ActiveCameras_Count = 0, _ActiveCameras_CountAllocated = 0;
static pthread_mutex_t _ActiveCamerasMutex = PTHREAD_MUTEX_INITIALIZER;

int64_t _ActiveCameras_CountStreaming(void)
{
  int64_t n = 0;
  // Holding the list lock for the whole walk keeps the listed cameras alive, because _Camera_Free
  // must take it before it tears anything down. Code that holds a device's StateMutex must not
  // call this function, or the two locks could deadlock.
  pthread_mutex_lock(&_ActiveCamerasMutex);
  for (int64_t i = 0; i < _ActiveCameras_Count; i++) {
    YpCameraInterface *device = _ActiveCameras[i]->Interface;
    if (!device)
      continue;
    pthread_mutex_lock(&device->StateMutex);
    // The comparison adds 1 or 0. Cameras are counted, not devices, so two cameras bound to one
    // streaming device add 2.
    n += device->State == YpCAMERA_STATE_STREAMING;
    pthread_mutex_unlock(&device->StateMutex);
  }
  pthread_mutex_unlock(&_ActiveCamerasMutex);
  return n;
}

void YpCameraSettings_Init(YpCameraSettings *s)
{
  if (!s)
    return;
  // Clearing the record first means that a field without a line below starts at zero.
  memset(s, 0, sizeof(*s));
  s->DriverLevel = 60.0f;
  s->DriverFlag = 1;
  s->Exposure = 10000;
  s->Gain = -99999.0f;
  s->DriverLevels[0] = s->DriverLevels[1] = -99999.0f;
  s->DriverLevel2 = -1.0f;
  s->DriverInteger = -1;
  s->DriverSizes[0] = s->DriverSizes[1] = 248;
}

static void _Status_Init(YpCameraStatus *status)
{
  status->Code = 255;
  status->Level = -1.0f;
  status->Values[0] = status->Values[1] = 0;
  status->Index = -1;
}

// The per-thread record of the frame processor's workers.
enum { _WorkRecordSize = 64 };

// Fills a new object through the class's init slot. Whatever is acquired here has its counterpart
// in _Camera_Free, so the two must change together.
static void _Camera_Init(YObject *object)
{
  YpCamera *c = (YpCamera *)object;
  // The camera takes its own reference on each image, given back in _Camera_Free. An image that
  // could not be made stays null, and later code has to allow for that.
  for (YpImage *&image : c->Images)
    if ((image = YpImage_New(0, 0, 0, 0, 0, 0)))
      image->Header.RefCnt++;
  // Bands are written to Images[CurrentImage ^ 1], so the first frame goes to Images[0].
  c->CurrentImage = 1;
  YpCameraSettings_Init(&c->Settings);
  c->ThreadedProcessing = 1;
  c->ProcessingOption = 1;
  YpToneMapper_Init(&c->ToneMapper);
  YpExposure_Init(&c->ImageExposure);
  c->DriverWord = 0;
  const float levels[4] = {-99999.0f, 1.0f, 1.0f, 1.0f};
  memcpy(c->DriverLevels, levels, sizeof(levels));
  for (float &limit : c->DriverLimits)
    limit = -99999.0f;
  _Status_Init(&c->Status);
  c->PreviousStatus = c->Status;
  c->DriverFlag = 1;
  c->DarkFrameSubtraction = 0;
  c->DarkFrame = nullptr;
  c->DriverBuffers[0] = c->DriverBuffers[1] = nullptr;
  c->DriverValues[0] = c->DriverValues[1] = 0;
  c->DriverCode = 13;
  // Clears bits 1 to 4, then sets bits 0 and 4; bits 5 to 7 keep their value. For example 0x00
  // becomes 0x11 and 0xff becomes 0xf1.
  c->DriverFlags = (uint8_t)((c->DriverFlags & ~0x1e) | 0x11);
  c->Interface = nullptr;
  c->LastFrameNumber = -1;
  c->LastFrameNumber2 = -1;
  c->DriverCounter = 0;
  c->DriverInterval = 10000;
  c->DriverObject = nullptr;
  c->DriverLevels2[0] = 0.0f;
  c->DriverLevels2[1] = 0.08f;
  c->DriverSwitch = 0;
  pthread_mutex_init(&c->FrameMutex, nullptr);
  YThreadSet_Init(&c->ProcessingThreads, _WorkRecordSize, 1);
  c->ProcessingThreads.NumOfThreads = 1;
  pthread_mutex_init(&c->DriverMutex, nullptr);
  // _StopWorkers goes by this flag, not by the thread count, so it must be set only while threads
  // are there to be joined.
  c->ProcessingThreadsStarted = 0;
  c->SourceFrame = nullptr;
  c->NextBand = 0;
  c->ProcessedPixels = 0;
  memset(c->DriverBytes, 0, sizeof(c->DriverBytes));
  memset(c->DriverWords, 0, sizeof(c->DriverWords));
  c->DriverInteger = 0;
  // Joining the list is the last step, so other threads that walk it find a camera whose fields
  // and mutexes are already set up.
  pthread_mutex_lock(&_ActiveCamerasMutex);
  YLst_PointerAddAChk((void ***)&_ActiveCameras, &_ActiveCameras_Count,
                      &_ActiveCameras_CountAllocated, 16, c);
  pthread_mutex_unlock(&_ActiveCamerasMutex);
}

// Gives up the reference in a field and clears the field, so releasing it a second time does
// nothing.
static void _Release(YObject **field)
{
  if (*field)
    _Y_Delete(*field);
  *field = nullptr;
}

// Releases the camera's device. A device whose class was deactivated has
// lost its Free slot: the base Free releases what the device holds before
// the last reference goes.
static void _ReleaseDevice(YpCamera *camera)
{
  YpCameraInterface *device = camera->Interface;
  if (!device)
    return;
  // A count of 1 means the camera's reference is the last. With a higher count other holders still
  // use the device, so its contents must stay.
  if (device->Header.Class && !device->Header.Class->Free && device->Header.RefCnt <= 1)
    YpCameraInterface_Free(device);
  _Release((YObject **)&camera->Interface);
}

// The flag makes a repeated call return at once, so an explicit stop followed by _Camera_Free does
// not wait for the same threads twice.
static void _StopWorkers(YpCamera *camera)
{
  if (!camera->ProcessingThreadsStarted)
    return;
  YThreads_StopAndWait(&camera->ProcessingThreads);
  camera->ProcessingThreadsStarted = 0;
}

static int _Camera_Free(YObject *object)
{
  YpCamera *c = (YpCamera *)object;
  // Leaving the list comes first, so that _ActiveCameras_CountStreaming cannot reach a camera that
  // is being taken apart.
  pthread_mutex_lock(&_ActiveCamerasMutex);
  YLst_PointerRemoveA((void ***)&_ActiveCameras, &_ActiveCameras_Count,
                      &_ActiveCameras_CountAllocated, c);
  pthread_mutex_unlock(&_ActiveCamerasMutex);
  // The workers read the images, the tone mapper and the thread set that
  // are destroyed below: they end first.
  _StopWorkers(c);
  for (void *&buffer : c->DriverBuffers) {
    free(buffer);
    buffer = nullptr;
  }
  if (c->Interface) {
    auto *cls = (YpCameraInterfaceClass *)c->Interface->Header.Class;
    // The slot is called directly, with a null argument list where YpCamera_Disconnect passes a
    // real one; a driver's Disconnect must accept both. It runs while the device is still bound,
    // so it can use camera->Interface.
    if (cls && cls->Disconnect)
      cls->Disconnect(c, nullptr);
    _ReleaseDevice(c);
  }
  _Release((YObject **)&c->DarkFrame);
  _Release(&c->DriverObject);
  for (YpImage *&image : c->Images)
    _Release((YObject **)&image);
  pthread_mutex_destroy(&c->FrameMutex);
  YThreadSet_FreeContents(&c->ProcessingThreads);
  pthread_mutex_destroy(&c->DriverMutex);
  YpToneMapper_FreeContents(&c->ToneMapper);
  if (YpCL_CameraOpenCLDataFree)
    YpCL_CameraOpenCLDataFree(c);
  return 0;
}

// The initialiser goes by position, so a change to the order of slots in YClass must be carried
// over here for init and free to stay in place.
YClass YpCamera_class = {(char *)"YpCamera", sizeof(YpCamera), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                         nullptr, 0, 0, _Camera_Init, nullptr, _Camera_Free};

// Searches classes and their devices in list order, and the first device with an equal path wins.
// An unknown path leaves the present binding untouched.
int32_t YpCamera_SetDeviceByPath(YpCamera *camera, const char *path)
{
  if (!camera || !path)
    return YRES_INVALID_PARAMETERS;
  for (int64_t k = 0; k < YpCameraInterface_Classes_Count; k++) {
    YpCameraInterfaceClass *cls = YpCameraInterface_Classes[k];
    for (int64_t d = 0; d < cls->Devices_Count; d++) {
      auto *device = (YpCameraInterface *)cls->Devices[d];
      for (int64_t p = 0; p < device->NumOfDevicePaths; p++) {
        if (!YStr_Equal(device->DevicePaths[p], path))
          continue;
        // Binding the same device again takes no further reference, so the single release in
        // _ReleaseDevice stays balanced.
        if (device == camera->Interface)
          return YRES_NOTHING_TO_DO;
        device->Header.RefCnt++;
        _ReleaseDevice(camera);
        camera->Interface = device;
        return 0;
      }
    }
  }
  return YRES_NOT_RECOGNIZED;
}

// Passes a call on to the bound device's Connect or Disconnect slot.
static int32_t _Forward(YpCamera *camera, YpCameraConnectFunc YpCameraInterfaceClass::*slot,
                        int32_t unbound, va_list *args)
{
  // The caller chooses the result for a missing camera or device, so connecting and disconnecting
  // report different errors. A bound device whose class lacks the slot gives
  // YRES_UNSUPPORTED_OPERATION for both.
  if (!camera || !camera->Interface)
    return unbound;
  auto *cls = (YpCameraInterfaceClass *)camera->Interface->Header.Class;
  if (!cls || !(cls->*slot))
    return YRES_UNSUPPORTED_OPERATION;
  return (cls->*slot)(camera, args);
}

int32_t YpCamera_Connect(YpCamera *camera, ...)
{
  va_list args;
  va_start(args, camera);
  // The driver reads the variable arguments through this pointer, which is valid only until
  // va_end; it must not keep it after the call.
  int32_t result = _Forward(camera, &YpCameraInterfaceClass::Connect, YRES_COULD_NOT_CONNECT, &args);
  va_end(args);
  return result;
}

int32_t YpCamera_Disconnect(YpCamera *camera, ...)
{
  va_list args;
  va_start(args, camera);
  int32_t result =
      _Forward(camera, &YpCameraInterfaceClass::Disconnect, YRES_NOT_CONNECTED, &args);
  va_end(args);
  return result;
}

// The result points into the device's own format table, so the caller must not free it and may use
// it only as long as that table lives.
YpResolution *YpCamera_CurrentResolution(YpCamera *camera)
{
  if (!camera || !camera->Interface)
    return nullptr;
  const YpCameraInterface *d = camera->Interface;
  // Both sides go through _Camera_SameFormat, so codes that it maps to one value count as equal.
  const int32_t format = _Camera_SameFormat(d->ActiveSettings.PixelFormat);
  for (int64_t f = 0; f < d->NumOfFormats; f++) {
    const YpCameraFormat &entry = d->Formats[f];
    // A format may be listed in several entries: when one lacks the active size, the search goes
    // on to the next.
    if (_Camera_SameFormat(entry.PixelFormat) != format || entry.Resolutions_Count < 1)
      continue;
    for (int64_t r = 0; r < entry.Resolutions_Count; r++)
      if (entry.Resolutions[r].Width == d->ActiveSettings.Width &&
          entry.Resolutions[r].Height == d->ActiveSettings.Height)
        return &entry.Resolutions[r];
  }
  return nullptr;
}

// Orders by pixel count, as qsort expects. The values are compared, not subtracted, because a
// 64-bit difference may not fit an int. 2048 x 1536 (3145728) sorts after 1920 x 1080 (2073600),
// while 640 x 480 and 480 x 640 count as equal.
int _Yp_ResolutionCmp(const void *a, const void *b)
{
  const YpResolution *ra = (const YpResolution *)a, *rb = (const YpResolution *)b;
  const int64_t pa = ra->Width * ra->Height, pb = rb->Width * rb->Height;
  return pa < pb ? -1 : pa > pb ? 1 : 0;
}

// Frees what the resolution owns but not the record itself. Pointers and counts are reset on the
// way, so a second call finds nothing to free.
void YpResolution_FreeContents(YpResolution *r)
{
  if (!r)
    return;
  for (void *&block : r->DriverBlocks) {
    free(block);
    block = nullptr;
  }
  for (int64_t i = 0; i < r->DarkFrames_Count; i++) {
    // These are the same records that YpCamera_LoadCalibrationFrame hands to its caller, so a
    // pointer kept from there is dead after this.
    YpCalibrationFrame *frame = r->DarkFrames[i];
    _Release((YObject **)&frame->Image);
    free(frame);
  }
  free(r->DarkFrames);
  r->DarkFrames = nullptr;
  r->DarkFrames_Count = 0;
  _Release(&r->DriverObject);
  for (int64_t i = 0; i < r->Items_Count; i++)
    free(r->Items[i].Block);
  free(r->Items);
  r->Items = nullptr;
  r->Items_Count = 0;
}

// Reads the device without a check, so callers first make sure that one is bound.
static bool _VerboseStop(const YpCamera *camera)
{
  auto *cls = (const YpCameraInterfaceClass *)camera->Interface->Header.Class;
  return cls && (cls->Flags & YpCAMERA_INTERFACE_VERBOSE_STOP);
}

static const char *_Name(const YpCamera *camera)
{
  return camera->Header.Name ? camera->Header.Name : "";
}

void YpCamera_CaptureThreadStop(YpCamera *camera)
{
  if (!camera || !camera->Interface || !camera->Interface->CaptureThreadRunning)
    return;
  YpCameraInterface *d = camera->Interface;
  // The request is set under the mutex, which is released again before the join: waiting with it
  // held would deadlock with a capture thread that needs it to go on.
  pthread_mutex_lock(&d->CaptureMutex);
  d->CaptureThreadStopRequest = 1;
  pthread_mutex_unlock(&d->CaptureMutex);
  if (_VerboseStop(camera))
    printf("%s() %s:%d  [%s] %sStopping acquisition thread%s\n", __func__, Y_FILE_NAME, __LINE__,
           _Name(camera), YCodeYellow, YCodeNormal);
  // Waits without a time limit, so the capture thread has to notice the request and return. A
  // failed join is only printed.
  int result = pthread_join(d->CaptureThread, nullptr);
  if (result == EINVAL)
    printf(" %sEINVAL%s", YCodeRed, YCodeNormal);
  else if (result == ESRCH)
    printf(" %sESRCH%s", YCodeRed, YCodeNormal);
  fflush(stdout);
  // Cleared after the join, so a later call returns early instead of joining the same thread
  // again, which is undefined.
  d->CaptureThreadRunning = 0;
}

// Without a bound device this does nothing, since _VerboseStop needs one. _Camera_Free calls
// _StopWorkers directly and so ends the workers in that case too.
void YpCamera_ImageProcessingThreadsStop(YpCamera *camera)
{
  if (!camera || !camera->Interface || !camera->ProcessingThreadsStarted)
    return;
  if (_VerboseStop(camera))
    printf("%s() %s:%d  [%s] %sStopping image processing threads%s\n", __func__, Y_FILE_NAME,
           __LINE__, _Name(camera), YCodeYellow, YCodeNormal);
  YDiag(YCodeNormal, "[%s] threads %p", _Name(camera), (void *)&camera->ProcessingThreads);
  _StopWorkers(camera);
}
