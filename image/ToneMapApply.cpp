// Mapping a whole image through a tone mapper into a buffer of the same
// format, float pictures on worker threads from a cache of reusable jobs.
#include "ToneMapInternal.h"
#include "ImageInternal.h"
#include "yimage/Copy.h"

#include "ycore/Log.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"
#include "ycore/SysInfo.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <mutex>

namespace {

constexpr int32_t _U8 = YRESTYPE_UINT8, _I16 = YRESTYPE_INT16, _U16 = YRESTYPE_UINT16,
                  _F32 = YRESTYPE_FLOAT32;

// A reusable threaded job: the thread set, then what the workers read.
struct _ToneMapJob {
  YThreadSet1D Set;
  uint8_t Busy;
  YpImage *Source;
  YpImage *Destination;
  YpToneMapper *ToneMapper;
  void *Context;
  uint32_t Flags;
};

_ToneMapJob **_Tools = nullptr;
int64_t _Tools_Count = 0;
std::mutex _ToolsLock;

// How the pixels of one float buffer are mapped: colour channels through
// their maps' float tables or functions, alpha through its own map or copied.
struct _FloatPlan {
  const YpToneMapper *T = nullptr;
  int32_t Channels = 0; // per pixel
  int32_t Colour = 0;   // mapped colour channels: 3, or 1 for gray
  bool Tables = false;
  const YpToneChannelMap *Alpha = nullptr; // null: alpha copied
  bool AlphaTable = false;
  _YpToneCurve Curves[3] = {}; // of the colour channels without tables
  _YpToneCurve AlphaCurve = {}; // of alpha, or the identity when copied

  void Table(const YpToneChannelMap &m, const float *src, float *dst, int64_t width) const
  {
    for (int64_t x = 0; x < width; x++)
      dst[x * Channels] = m.FloatTable[_YpToneIndex(&m, T->TableSize, src[x * Channels])];
  }

  // Channel by channel along the row; in place each sample is read before
  // its own place is written.
  void Row(const float *src, float *dst, int64_t width) const
  {
    for (int32_t c = 0; c < Colour; c++)
      if (Tables)
        Table(T->ChannelMaps[c], src + c, dst + c, width);
      else
        _YpToneCurve_Map(Curves[c], src + c, Channels, dst + c, Channels, width);
    if (Channels <= Colour)
      return;
    int32_t a = Channels - 1;
    if (Alpha && AlphaTable)
      Table(*Alpha, src + a, dst + a, width);
    else
      _YpToneCurve_Map(AlphaCurve, src + a, Channels, dst + a, Channels, width);
  }
};

bool _IsFloatSource(const YpPixelBuffer *b)
{
  return b->Format.ComponentType == _F32 &&
         ((b->Format.PixelType == YpPIXEL_RGBA && b->Format.Channels == 4) ||
          (b->Format.PixelType == YpPIXEL_RGB && b->Format.Channels == 3) ||
          (b->Format.PixelType == YpPIXEL_GRAYA && b->Format.Channels == 2) ||
          (b->Format.PixelType == YpPIXEL_GRAY && b->Format.Channels == 1));
}

// The plan for a float buffer; false when the tone mapper lacks the maps of
// its colour channels. Threaded jobs map alpha only when the flags ask for it.
bool _PlanFloat(const YpToneMapper *t, void *context, const YpPixelBuffer *b, bool threaded,
                uint32_t flags, _FloatPlan *plan)
{
  plan->T = t;
  plan->Channels = b->Format.Channels;
  bool gray = b->Format.PixelType == YpPIXEL_GRAY || b->Format.PixelType == YpPIXEL_GRAYA;
  plan->Colour = gray ? 1 : 3;
  const YpToneChannelMap *maps = _YpToneMaps(t, plan->Colour);
  if (!maps)
    return false;
  plan->Tables = t->TableSize > 0;
  for (int32_t c = 0; c < plan->Colour; c++) {
    plan->Tables &= maps[c].FloatTable != nullptr;
    _YpToneCurve_Make(maps[c].Function, c, context, &plan->Curves[c]);
  }
  _YpToneCurve_Make(nullptr, 3, context, &plan->AlphaCurve);
  if (plan->Channels <= plan->Colour)
    return true;

  if (gray) {
    // Gray alpha is mapped only by threaded jobs, through the second map's
    // function called with the alpha channel's index.
    if (threaded && (flags & 0x8) && t->NumOfChannelMaps >= 2 && maps[1].Function) {
      plan->Alpha = &maps[1];
      _YpToneCurve_Make(maps[1].Function, 3, context, &plan->AlphaCurve);
    }
    return true;
  }
  if (t->NumOfChannelMaps < 4 || (threaded && !(flags & 0x8)))
    return true;
  const YpToneChannelMap &a = maps[3];
  if (plan->Tables ? a.FloatTable != nullptr : a.Function != nullptr) {
    plan->Alpha = &a;
    plan->AlphaTable = plan->Tables;
    if (!plan->Tables)
      _YpToneCurve_Make(a.Function, 3, context, &plan->AlphaCurve);
  }
  return true;
}

void _MapFloatRows(const _FloatPlan &plan, const YpPixelBuffer *src, YpPixelBuffer *dst,
                   int64_t width, int64_t from, int64_t to)
{
  for (int64_t y = from; y < to; y++)
    plan.Row((const float *)(src->Data + y * src->BytesPerRow),
             (float *)(dst->Data + y * dst->BytesPerRow), width);
}

// The first float buffer a threaded job maps, or null.
YpPixelBuffer *_FloatSource(YpImage *image)
{
  for (YpPixelBuffer *b : _YpBuffers(image))
    if (b && b->Data && b->Format.PixelType == YpPIXEL_RGBA && _IsFloatSource(b))
      return b;
  for (int32_t type : {YpPIXEL_RGB, YpPIXEL_GRAYA, YpPIXEL_GRAY})
    for (YpPixelBuffer *b : _YpBuffers(image))
      if (b && b->Data && b->Format.PixelType == type && _IsFloatSource(b))
        return b;
  return nullptr;
}

void _ToneMapFree()
{
  std::lock_guard<std::mutex> lock(_ToolsLock);
  for (int64_t i = 0; i < _Tools_Count; i++) {
    YThreadSet1D_FreeContents(&_Tools[i]->Set);
    free(_Tools[i]);
  }
  free(_Tools);
  _Tools = nullptr;
  _Tools_Count = 0;
  Yp_ToneMapFree = nullptr;
}

// A job of the cache that is not busy, marked busy; a new one when all are.
_ToneMapJob *_TakeJob()
{
  std::lock_guard<std::mutex> lock(_ToolsLock);
  Yp_ToneMapFree = _ToneMapFree;
  for (int64_t i = 0; i < _Tools_Count; i++)
    if (!_Tools[i]->Busy) {
      _Tools[i]->Busy = 1;
      return _Tools[i];
    }
  _ToneMapJob *job = (_ToneMapJob *)calloc(1, sizeof(_ToneMapJob));
  _ToneMapJob **list =
      job ? (_ToneMapJob **)realloc(_Tools, (size_t)(_Tools_Count + 1) * sizeof *list) : nullptr;
  if (!list) {
    free(job);
    return nullptr;
  }
  YThreadSet1D_Init(&job->Set);
  _Tools = list;
  _Tools[_Tools_Count++] = job;
  job->Busy = 1;
  return job;
}

void *_ThreadMain(void *record)
{
  _ToneMapJob *job = (_ToneMapJob *)((YThread *)record)->ThreadSet;
  YpPixelBuffer *src = _FloatSource(job->Source);
  YpPixelBuffer *dst = src ? YpImage_PixelBuffer_ByTemplate(job->Destination, src) : nullptr;
  _FloatPlan plan;
  if (!src || !dst || !dst->Data ||
      !_PlanFloat(job->ToneMapper, job->Context, src, true, job->Flags, &plan)) {
    printf("%s() %s:%d %sIMPLEMENT ME%s %s\n", "_ThreadMain", Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal, _YpFormats(job->Source).c_str());
    fflush(stdout);
    return nullptr;
  }
  int64_t width = job->Source->Width, from, to;
  for (;;) {
    pthread_mutex_lock(&job->Set.Set.Mutex);
    bool run = job->Set.Set.Run;
    pthread_mutex_unlock(&job->Set.Set.Mutex);
    if (!run || !_YThreadSet1D_Claim(&job->Set, 1, &from, &to))
      return nullptr;
    _MapFloatRows(plan, src, dst, width, from, to);
  }
}

int _ApplyFloat(YpToneMapper *t, YpImage *source, YpImage *destination, YpPixelBuffer *src,
                YpPixelBuffer *dst, uint32_t flags, int64_t threads, void *context)
{
  _FloatPlan plan;
  if (!_PlanFloat(t, context, src, threads >= 2, flags, &plan))
    return YRES_INCOMPATIBLE_DATA;
  if (threads < 2) {
    _MapFloatRows(plan, src, dst, source->Width, 0, source->Height);
    return YRES_SUCCESS;
  }
  _ToneMapJob *job = _TakeJob();
  if (!job)
    return YRES_NO_MEMORY;
  job->Source = source;
  job->Destination = destination;
  job->ToneMapper = t;
  job->Context = context;
  job->Flags = flags;
  YThreads_StopAndWait(&job->Set.Set);
  job->Set.PollInterval = 50000;
  job->Set.Set.NumOfThreads = threads;
  int rc = YThreadSet_Run1D(&job->Set, source->Height, (int32_t)sizeof(YThread), nullptr, nullptr,
                            _ThreadMain);
  job->Busy = 0;
  return rc < 0 ? rc : YRES_SUCCESS;
}

// Maps 16-bit pixels through the maps' 16-bit tables: the colour channels,
// then alpha through the fourth map when there is one (else copied), over
// the rows and columns of the rectangle.
int _Apply16(const YpToneMapper *t, const YpPixelBuffer *src, YpPixelBuffer *dst, int32_t colour,
             int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
  const YpToneChannelMap *maps = _YpToneMaps(t, colour);
  if (!maps)
    return YRES_INCOMPATIBLE_DATA;
  for (int32_t c = 0; c < colour; c++)
    if (!maps[c].Table16)
      return YRES_INCOMPATIBLE_DATA;
  int32_t channels = src->Format.Channels;
  const int16_t *alpha =
      channels > colour && t->NumOfChannelMaps >= 4 ? maps[3].Table16 : nullptr;
  for (int64_t y = y0; y < y1; y++) {
    const uint16_t *s = (const uint16_t *)(src->Data + y * src->BytesPerRow) + x0 * channels;
    uint16_t *d = (uint16_t *)(dst->Data + y * dst->BytesPerRow) + x0 * channels;
    for (int64_t x = x0; x < x1; x++, s += channels, d += channels) {
      for (int32_t c = 0; c < colour; c++)
        d[c] = (uint16_t)maps[c].Table16[s[c]];
      if (channels > colour)
        d[channels - 1] = alpha ? (uint16_t)alpha[s[channels - 1]] : s[channels - 1];
    }
  }
  return YRES_SUCCESS;
}

// Maps 8-bit pixels through the maps' 8-bit tables: the colour channels,
// alpha through the fourth map when there is one (RGBA), other bytes copied.
int _Apply8(const YpToneMapper *t, const YpPixelBuffer *src, YpPixelBuffer *dst, int32_t colour,
            bool mapAlpha, int64_t width, int64_t height)
{
  const YpToneChannelMap *maps = _YpToneMaps(t, colour);
  if (!maps)
    return YRES_INCOMPATIBLE_DATA;
  for (int32_t c = 0; c < colour; c++)
    if (!maps[c].Table8 || _YpTable8Entries(t, &maps[c]) < 256)
      return YRES_INCOMPATIBLE_DATA;
  int32_t channels = src->Format.Channels;
  const uint8_t *alpha = mapAlpha && t->NumOfChannelMaps >= 4 && maps[3].Table8 &&
                                 _YpTable8Entries(t, &maps[3]) >= 256
                             ? maps[3].Table8
                             : nullptr;
  for (int64_t y = 0; y < height; y++) {
    const uint8_t *s = src->Data + y * src->BytesPerRow;
    uint8_t *d = dst->Data + y * dst->BytesPerRow;
    for (int64_t x = 0; x < width; x++, s += channels, d += channels) {
      for (int32_t c = 0; c < colour; c++)
        d[c] = maps[c].Table8[s[c]];
      if (channels > colour)
        d[channels - 1] = alpha ? alpha[s[channels - 1]] : s[channels - 1];
    }
  }
  return YRES_SUCCESS;
}

// The destination's buffer of a source buffer's format, sized like the
// source; null when it can't be had.
YpPixelBuffer *_Destination(YpImage *source, YpImage *destination, const YpPixelBuffer *src)
{
  YpPixelBuffer *dst = nullptr;
  YpImage_PixelBufferAdd(destination, src->Format.PixelType, src->Format.Channels,
                         src->Format.ComponentType, YpCREATE_REUSE, &dst);
  if (!dst)
    return nullptr;
  YpImage_Resize(destination, source->Width, source->Height, 0);
  return dst->Data ? dst : nullptr;
}

YpPixelBuffer *_Find(YpImage *image, int32_t type, int32_t channels, int32_t component)
{
  YpPixelBuffer *b = _YpImage_FindBuffer(image, type, channels, component);
  return b && b->Data ? b : nullptr;
}

} // namespace

int YpToneMapper_Apply(YpToneMapper *toneMapper, YpImage *source, YpImage *destination,
                       const int64_t *rectangle, uint32_t channelFlags, int32_t threads,
                       void *context)
{
  if (!toneMapper || !source || !destination || source->Width < 1 || source->Height < 1)
    return YRES_NO_DATA;
  int64_t count = threads;
  if (count == 0)
    Y_GetCPUInfo(nullptr, nullptr, &count);
  YpToneMapper *t = toneMapper;
  int64_t w = source->Width, h = source->Height;

  // Runs one case: the destination buffer, the mapping, the change counter.
  auto run = [&](YpPixelBuffer *src, auto map) {
    YpPixelBuffer *dst = _Destination(source, destination, src);
    if (!dst)
      return (int)YRES_NO_MEMORY;
    int rc = map(dst);
    if (rc == YRES_SUCCESS)
      dst->ChangeCounter++;
    return rc;
  };
  auto floats = [&](YpPixelBuffer *src) {
    return run(src, [&](YpPixelBuffer *dst) {
      return _ApplyFloat(t, source, destination, src, dst, channelFlags, count, context);
    });
  };
  auto sixteen = [&](YpPixelBuffer *src, int32_t colour, bool clip) {
    int64_t x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (clip && rectangle) {
      x0 = std::clamp<int64_t>(rectangle[0], 0, w);
      y0 = std::clamp<int64_t>(rectangle[1], 0, h);
      x1 = rectangle[2] > 0 ? x0 + std::min(rectangle[2], w - x0) : x0;
      y1 = rectangle[3] > 0 ? y0 + std::min(rectangle[3], h - y0) : y0;
    }
    return run(src, [&](YpPixelBuffer *dst) { return _Apply16(t, src, dst, colour, x0, y0, x1, y1); });
  };
  auto eight = [&](YpPixelBuffer *src, int32_t colour, bool mapAlpha) {
    return run(src, [&](YpPixelBuffer *dst) { return _Apply8(t, src, dst, colour, mapAlpha, w, h); });
  };

  if (YpPixelBuffer *b = _Find(source, YpPIXEL_RGBA, 4, _F32))
    return floats(b);
  if (YpPixelBuffer *b = _Find(source, YpPIXEL_RGBA, 4, _U16))
    return sixteen(b, 3, true);
  if (YpPixelBuffer *b = _Find(source, YpPIXEL_RGB, 3, _F32))
    return floats(b);
  if (YpPixelBuffer *b = _Find(source, YpPIXEL_RGB, 3, _U16))
    return sixteen(b, 3, false);
  YpPixelBuffer *rgba8 = _Find(source, YpPIXEL_RGBA, 4, _U8);
  YpPixelBuffer *rgbx8 = _Find(source, YpPIXEL_RGB, 4, _U8);
  if (t->NumOfChannelMaps >= 3 && (rgba8 || rgbx8)) {
    int rc = rgba8 ? eight(rgba8, 3, true) : YRES_SUCCESS;
    if (rc == YRES_SUCCESS && rgbx8)
      rc = eight(rgbx8, 3, false);
    return rc;
  }
  if (YpPixelBuffer *b = _Find(source, YpPIXEL_GRAYA, 2, _F32))
    return floats(b);
  if (YpPixelBuffer *b = _Find(source, YpPIXEL_GRAYA, 2, _U8)) {
    printf("%s() %s:%d  %sTEST ME%s\n", "YpToneMapper_Apply", Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal);
    fflush(stdout);
    return eight(b, 1, false);
  }
  if (YpPixelBuffer *b = _Find(source, YpPIXEL_GRAY, 1, _F32))
    return floats(b);
  for (int32_t component : {_I16, _U16})
    if (YpPixelBuffer *b = _Find(source, YpPIXEL_GRAY, 1, component))
      return sixteen(b, 1, false);
  if (YpPixelBuffer *b = _Find(source, YpPIXEL_GRAY, 1, _U8))
    return eight(b, 1, false);

  printf("%s() %s:%d  %sIMPLEMENT ME%s [%s]\n", "YpToneMapper_Apply", Y_FILE_NAME, __LINE__,
         YCodeYellow, YCodeNormal, _YpFormats(source).c_str());
  fflush(stdout);
  return YRES_INCOMPATIBLE_DATA;
}
