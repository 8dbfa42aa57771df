// The raw-frame processor: a driver hands each frame to
// YpCamera_ImageProcess, which processes it in bands of 32 rows on the
// camera's worker pool (or in the calling thread) into the back image and
// then makes that image the front one.
#include "CameraInternal.h"

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/StrNumber.h"
#include "ycore/SysInfo.h"
#include "ycore/Time.h"

#include <stdio.h>
#include <unistd.h>

#include <algorithm>

namespace {

enum { _BandRows = 32, _PollMicroseconds = 10, _MaxPolls = 50000 };

// A worker's record in the camera's thread set.
struct _WorkRecord {
  YThread Thread;
  YpCamera *Camera;
  int64_t Width;
  int64_t Height;
  YpImage *Image;
};
static_assert(sizeof(_WorkRecord) <= 64, "the thread set's record stride is 64 bytes");

_WorkRecord *_Record(YThreadSet *set, int64_t i)
{
  return (_WorkRecord *)((char *)set->Threads + i * set->ThreadStructSize);
}

// Bands of a frame: the last one holds the rows left over.
int64_t _Bands(int64_t height) { return (height + _BandRows - 1) / _BandRows; }

bool _Running(YThreadSet *set)
{
  pthread_mutex_lock(&set->Mutex);
  const bool run = set->Run;
  pthread_mutex_unlock(&set->Mutex);
  return run;
}

// Waits until a band of a frame is offered; false when the set stops.
bool _Idle(YpCamera *c, int64_t bands)
{
  YThreadSet *set = &c->ProcessingThreads;
  for (;;) {
    pthread_mutex_lock(&set->Mutex);
    const int64_t next = c->NextBand;
    const bool run = set->Run;
    pthread_mutex_unlock(&set->Mutex);
    if (!run)
      return false;
    if (next >= 0 && next < bands)
      return true;
    usleep(_PollMicroseconds);
  }
}

void *_ImageProcessThreadMain(void *arg)
{
  _WorkRecord *w = (_WorkRecord *)arg;
  YpCamera *c = w->Camera;
  YThreadSet *set = &c->ProcessingThreads;
  const int64_t bands = _Bands(w->Height);
  _BandScratch scratch = {};
  while (_Running(set)) {
    pthread_mutex_lock(&set->Mutex);
    const int64_t b = c->NextBand;
    if (b < 0 || b >= bands) {
      pthread_mutex_unlock(&set->Mutex);
      if (!_Idle(c, bands))
        break;
      continue;
    }
    c->NextBand = b + 1;
    const void *frame = c->SourceFrame;
    pthread_mutex_unlock(&set->Mutex);

    const int32_t type = c->Interface->FilterArrayType;
    if (type != 6) {
      printf("%s() %s:%d  %sIMPLEMENT ME: Unsupported filter array type %d %s\n", __func__,
             Y_FILE_NAME, __LINE__, YCodeYellow, type, YCodeNormal);
      fflush(stdout);
      continue;
    }
    const int64_t row0 = b * _BandRows, row1 = std::min(row0 + _BandRows, w->Height);
    _Camera_ProcessBand(c, &scratch, frame, w->Width, w->Height, row0, row1);
    pthread_mutex_lock(&set->Mutex);
    c->ProcessedPixels += w->Width * (row1 - row0);
    pthread_mutex_unlock(&set->Mutex);
  }
  _BandScratch_Free(&scratch);
  return nullptr;
}

void _StopPool(YpCamera *c)
{
  YThreads_StopAndWait(&c->ProcessingThreads);
  c->ProcessingThreadsStarted = 0;
}

// Starts the pool for frames of this size; its size shrinks with the number
// of streaming cameras (at least this one).
void _StartPool(YpCamera *c, int64_t width, int64_t height, YpImage *image)
{
  int64_t n = std::max<int64_t>(_ActiveCameras_CountStreaming(), 1);
  int64_t cpus = 1;
  Y_GetCPUInfo(nullptr, nullptr, &cpus);
  int64_t threads = cpus / n - n - 1;
  if (threads < 5)
    threads = 4;
  printf("%s() %s:%d  %sLNumOfThreads%s %lld\n", __func__, Y_FILE_NAME, __LINE__, YCodeGreen,
         YCodeNormal, (long long)threads);
  fflush(stdout);
  YThreadSet *set = &c->ProcessingThreads;
  if (YThreads_Init(set, threads) < 0)
    return;
  for (int64_t i = 0; i < set->Threads_Count; i++) {
    _WorkRecord *w = _Record(set, i);
    w->Camera = c;
    w->Width = width;
    w->Height = height;
    w->Image = image;
  }
  YThreads_Start(set, _ImageProcessThreadMain);
  c->ProcessingThreadsStarted = 1;
}

// Makes the image just written the front one.
void _Finish(YpCamera *c)
{
  YpCameraInterface *d = c->Interface;
  pthread_mutex_lock(&c->FrameMutex);
  if (d)
    pthread_mutex_lock(&d->CaptureMutex);
  if (d && c->LastFrameNumber < d->FrameCounter)
    c->LastFrameNumber = c->LastFrameNumber2 = d->FrameCounter;
  c->CurrentImage ^= 1;
  if (d)
    pthread_mutex_unlock(&d->CaptureMutex);
  pthread_mutex_unlock(&c->FrameMutex);
}

int32_t _Threaded(YpCamera *c, const void *frame, int64_t width, int64_t height, YpImage *image,
                  uint16_t flags)
{
  YThreadSet *set = &c->ProcessingThreads;
  const int64_t start = Y_GetMicroseconds();
  // The workers keep the size they started with: a new size restarts them.
  if (c->ProcessingThreadsStarted && set->Threads_Count > 0 &&
      (_Record(set, 0)->Width != width || _Record(set, 0)->Height != height))
    _StopPool(c);

  pthread_mutex_lock(&set->Mutex);
  c->SourceFrame = frame;
  c->NextBand = 0;
  c->ProcessedPixels = 0;
  pthread_mutex_unlock(&set->Mutex);

  if (!c->ToneMapper.Ready) {
    const YpCameraInterface *d = c->Interface;
    printf("%s() %s:%d  Camera [%p:%s %s%s%s] ToneMapper %p %sCalling YpExposure_Update%s\n",
           __func__, Y_FILE_NAME, __LINE__, (void *)c, c->Header.Name ? c->Header.Name : "",
           YCodeCyan, d->NumOfDevicePaths > 0 ? d->DevicePaths[0] : "-", YCodeNormal,
           (void *)&c->ToneMapper, YCodeYellow, YCodeNormal);
    fflush(stdout);
    if (c->Images[0])
      YpExposure_Update(&c->ImageExposure, &c->ToneMapper, c->Images[0]);
  }
  if (!c->ProcessingThreadsStarted)
    _StartPool(c, width, height, image);

  const int64_t pixels = width * height;
  bool done = false;
  for (int poll = 0; poll < _MaxPolls && !done; poll++) {
    pthread_mutex_lock(&set->Mutex);
    done = c->ProcessedPixels >= pixels;
    pthread_mutex_unlock(&set->Mutex);
    if (!done)
      usleep(_PollMicroseconds);
  }
  if (!done) {
    printf("%s() %s:%d  %sTIMEOUT%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeRed, YCodeNormal);
    fflush(stdout);
    _StopPool(c);
    return YRES_TIMEOUT;
  }
  if (flags & YpCAMERA_PRINT_TIME) {
    char text[64];
    printf("%s() %s:%d Image processing threads took %s\n", __func__, Y_FILE_NAME, __LINE__,
           YStr_MicrosecondsToString(Y_GetMicroseconds() - start, text, 0));
    fflush(stdout);
  }
  pthread_mutex_lock(&set->Mutex);
  c->NextBand = -1;
  pthread_mutex_unlock(&set->Mutex);
  _Finish(c);
  return 0;
}

} // namespace

int32_t YpCamera_ImageProcess(YpCamera *camera, const void *frame, int64_t width, int64_t height,
                              int32_t filterArrayType, int32_t pixelFormat, int32_t method,
                              YpImage *image, uint16_t flags)
{
  if (!camera || !frame || width <= 0 || height <= 0)
    return YRES_NO_DATA;
  if (camera->ThreadedProcessing && (uint32_t)method <= 6) {
    // The workers read the device's settings: a camera without one has no
    // frames to process.
    if (!camera->Interface)
      return YRES_NOT_CONNECTED;
    return _Threaded(camera, frame, width, height, image, flags);
  }
  if (filterArrayType != 6) {
    printf("%s() %s:%d  %sIMPLEMENT ME: Unsupported filter array type %d %s\n", __func__,
           Y_FILE_NAME, __LINE__, YCodeYellow, filterArrayType, YCodeNormal);
    fflush(stdout);
    return YRES_INCOMPATIBLE_DATA;
  }
  _Camera_ProcessInCaller(camera, frame, width, height, pixelFormat, method, image);
  _Finish(camera);
  return 0;
}
