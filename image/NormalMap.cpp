// Bump maps to normal maps: the unit normal of the height surface at every
// pixel from the differences of its four neighbours, in eight destination
// layouts, on the calling thread or, for large images, on worker threads.
#include "yimage/NormalMap.h"
#include "ImageOps.h"

#include "yimage/Convert.h"
#include "yimage/PixelFormat.h"

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/SysInfo.h"

#include <math.h>

#include <algorithm>
#include <bit>
#include <mutex>

namespace {

// Images at least this wide and high are converted on worker threads.
constexpr int64_t _ThreadedSize = 1024;
// Rows a worker claims per turn, so that it takes the mutex once per block.
constexpr int64_t _RowsPerClaim = 64;
// Rows between two progress reports on the calling thread.
constexpr int64_t _ProgressRows = 128;

// Scales of integer height differences. The calling thread multiplies in
// single precision by these values (about 1/255.99988, 1/32767.988 and
// 1/65535.984); the workers multiply in double precision by the reciprocals
// of 255.9999, 32767.99 and 65535.99 rounded to float.
template <typename S> constexpr float _Scale = 0;
template <> constexpr float _Scale<uint8_t> = std::bit_cast<float>(0x3B800004u);
template <> constexpr float _Scale<int16_t> = std::bit_cast<float>(0x38000003u);
template <> constexpr float _Scale<uint16_t> = std::bit_cast<float>(0x37800002u);
template <typename S> constexpr double _WorkerScale = 0;
template <> constexpr double _WorkerScale<uint8_t> = 1.0 / (double)255.9999f;
template <> constexpr double _WorkerScale<int16_t> = 1.0 / (double)32767.99f;
template <> constexpr double _WorkerScale<uint16_t> = 1.0 / (double)65535.99f;

// What the row loops read: heights, slope scales and the destination.
struct _Params {
  const void *heights;
  int64_t channels, offset; // components per source pixel; the height's index in it
  int64_t width, height;
  float scaleX, scaleY, z;
  uint8_t *destination;
  int64_t pixelBytes;       // of the destination layout
};

// The slope between two heights a and b (b - a): integers as a scaled
// difference, floats as they are.
template <typename S, bool Worker> inline float _Slope(S a, S b)
{
  if constexpr (std::is_same_v<S, float>) {
    return b - a;
  } else {
    const int32_t d = (int32_t)b - (int32_t)a;
    if constexpr (Worker)
      return (float)((double)(float)d * _WorkerScale<S>);
    else
      return (float)d * _Scale<S>;
  }
}

struct _Normal {
  float x, y, z;
};

// The unit normal of slopes ax and ay. A zero or infinite length (infinite
// or NaN heights) gives the zero normal.
template <bool Worker> inline _Normal _NormalOf(float ax, float ay, const _Params &p, float zz)
{
  float x, y;
  if constexpr (Worker) {
    x = (0.0f * ay - 2.0f * ax) * p.scaleX;
    y = (0.0f * ax - 2.0f * ay) * p.scaleY;
  } else {
    x = -2.0f * ax * p.scaleX;
    y = -2.0f * ay * p.scaleY;
  }
  const float length = sqrtf(x * x + y * y + zz);
  if (!(length > 0.0f && length < INFINITY))
    return {0.0f, 0.0f, 0.0f};
  const float inverse = 1.0f / length;
  return {x * inverse, y * inverse, p.z * inverse};
}

// One normal component c (-1 to 1) in the destination's component type.
template <typename D, bool Worker> inline D _Encode(float c)
{
  if constexpr (std::is_same_v<D, uint8_t>)
    return (uint8_t)(int)((double)c * (Worker ? 127.9 : 127.99) + 128.0);
  else if constexpr (std::is_same_v<D, int16_t>)
    return (int16_t)(int)(c * 32767.99f);
  else if constexpr (std::is_same_v<D, uint16_t>)
    return (uint16_t)(int)((double)(c * 32767.99f) + 32768.0);
  else
    return c + 0.0f; // a negative zero is stored as +0
}

template <typename D, bool RGB, bool Worker> inline void _Put(uint8_t *at, const _Normal &n)
{
  D v[4] = {_Encode<D, Worker>(n.x), _Encode<D, Worker>(n.y)};
  if constexpr (RGB) {
    v[2] = _Encode<D, Worker>(n.z);
    if constexpr (std::is_same_v<D, uint8_t>) {
      v[3] = 255;
      memcpy(at, v, 4);
    } else {
      memcpy(at, v, 3 * sizeof(D));
    }
  } else {
    memcpy(at, v, 2 * sizeof(D));
  }
}

// The normals of columns x0 to x1 - 1 of row y; a slope that is not used
// (the image is too narrow or too low for it) is 0.
template <typename S, typename D, bool RGB, bool Worker>
void _Normals(const _Params &p, int64_t y, int64_t x0, int64_t x1, bool useX, bool useY)
{
  const int64_t c = p.channels, rowStep = p.width * c;
  const S *mid = (const S *)p.heights + y * rowStep + p.offset;
  const S *up = useY ? mid - rowStep : mid, *down = useY ? mid + rowStep : mid;
  uint8_t *out = p.destination + (y * p.width + x0) * p.pixelBytes;
  const float zz = p.z * p.z;
  for (int64_t x = x0; x < x1; x++, out += p.pixelBytes) {
    const float ax = useX ? _Slope<S, Worker>(mid[(x - 1) * c], mid[(x + 1) * c]) : 0.0f;
    const float ay = useY ? _Slope<S, Worker>(up[x * c], down[x * c]) : 0.0f;
    _Put<D, RGB, Worker>(out, _NormalOf<Worker>(ax, ay, p, zz));
  }
}

using _RowFunc = void (*)(const _Params &, int64_t, int64_t, int64_t, bool, bool);

template <typename S, typename D, bool Worker> _RowFunc _RowsOf(bool rgb)
{
  return rgb ? _Normals<S, D, true, Worker> : _Normals<S, D, false, Worker>;
}
template <typename S, bool Worker> _RowFunc _RowsOf(int32_t destination, bool rgb)
{
  switch (destination) {
  case YRESTYPE_UINT8: return _RowsOf<S, uint8_t, Worker>(rgb);
  case YRESTYPE_INT16: return _RowsOf<S, int16_t, Worker>(rgb);
  case YRESTYPE_UINT16: return _RowsOf<S, uint16_t, Worker>(rgb);
  default: return _RowsOf<S, float, Worker>(rgb);
  }
}
// The row loop of a pairing that the road handles (see _Handles).
template <bool Worker> _RowFunc _RowsOf(int32_t source, int32_t destination, bool rgb)
{
  switch (source) {
  case YRESTYPE_UINT8: return _RowsOf<uint8_t, Worker>(destination, rgb);
  case YRESTYPE_INT16: return _RowsOf<int16_t, Worker>(destination, rgb);
  case YRESTYPE_UINT16: return _RowsOf<uint16_t, Worker>(destination, rgb);
  default: return _RowsOf<float, Worker>(destination, rgb);
  }
}

bool _IsDestinationType(int32_t componentType)
{
  return componentType == YRESTYPE_UINT8 || componentType == YRESTYPE_INT16 ||
         componentType == YRESTYPE_UINT16 || componentType == YRESTYPE_FLOAT32;
}

// Whether a road converts heights of one component type into another: 8-bit
// normals from integer heights; the calling thread makes the other types
// from all four height types, the workers 16-bit normals from 16-bit
// heights only and float normals from all four.
bool _Handles(bool worker, int32_t source, int32_t destination)
{
  const bool integer =
      source == YRESTYPE_UINT8 || source == YRESTYPE_INT16 || source == YRESTYPE_UINT16;
  const bool wide = source == YRESTYPE_INT16 || source == YRESTYPE_UINT16;
  switch (destination) {
  case YRESTYPE_UINT8: return integer;
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16: return worker ? wide : integer || source == YRESTYPE_FLOAT32;
  case YRESTYPE_FLOAT32: return integer || source == YRESTYPE_FLOAT32;
  default: return false;
  }
}

// Bytes of a destination pixel: RGB with 8-bit components takes four.
int64_t _LayoutBytes(int32_t pixelType, int32_t componentType)
{
  const int64_t size = YRes_Size((uint32_t)componentType);
  if (pixelType == YpPIXEL_RG)
    return 2 * size;
  return componentType == YRESTYPE_UINT8 ? 4 : 3 * size;
}

// Copies column 1 over column 0 and column width - 2 over width - 1.
void _CopyEdgeColumns(const _Params &p, int64_t y)
{
  uint8_t *row = p.destination + y * p.width * p.pixelBytes;
  const int64_t n = p.pixelBytes;
  memcpy(row, row + n, (size_t)n);
  memcpy(row + (p.width - 1) * n, row + (p.width - 2) * n, (size_t)n);
}

// Copies row 1 over row 0 and row height - 2 over height - 1.
void _CopyEdgeRows(const _Params &p)
{
  const int64_t n = p.width * p.pixelBytes;
  memcpy(p.destination, p.destination + n, (size_t)n);
  memcpy(p.destination + (p.height - 1) * n, p.destination + (p.height - 2) * n, (size_t)n);
}

// Every pixel the flat normal.
template <typename D, bool RGB> void _Flat(const _Params &p)
{
  uint8_t *out = p.destination;
  for (int64_t i = 0; i < p.width * p.height; i++, out += p.pixelBytes)
    _Put<D, RGB, false>(out, {0.0f, 0.0f, 1.0f});
}
void _FlatAll(const _Params &p, int32_t componentType, bool rgb)
{
  switch (componentType) {
  case YRESTYPE_UINT8: return rgb ? _Flat<uint8_t, true>(p) : _Flat<uint8_t, false>(p);
  case YRESTYPE_INT16: return rgb ? _Flat<int16_t, true>(p) : _Flat<int16_t, false>(p);
  case YRESTYPE_UINT16: return rgb ? _Flat<uint16_t, true>(p) : _Flat<uint16_t, false>(p);
  default: return rgb ? _Flat<float, true>(p) : _Flat<float, false>(p);
  }
}

// The conversion on the calling thread, shaped by the image's size.
void _ConvertHere(const _Params &p, int32_t sourceType, int32_t componentType, bool rgb,
                  YpNormalMapProgressFunc progress, void *userData)
{
  const int64_t w = p.width, h = p.height;
  if (w <= 2 && h <= 2)
    return _FlatAll(p, componentType, rgb);
  const _RowFunc rows = _RowsOf<false>(sourceType, componentType, rgb);
  if (w <= 2) {
    for (int64_t y = 1; y < h - 1; y++)
      rows(p, y, 0, w, false, true);
    _CopyEdgeRows(p);
    return;
  }
  if (h <= 2) {
    for (int64_t y = 0; y < h; y++)
      rows(p, y, 1, w - 1, true, false);
    return;
  }
  for (int64_t y = 1; y < h - 1; y++) {
    rows(p, y, 1, w - 1, true, true);
    _CopyEdgeColumns(p, y);
    if (progress && y % _ProgressRows == 0)
      progress(userData, (float)y / (float)h);
  }
  if (progress)
    progress(userData, -1.0f);
  _CopyEdgeRows(p);
}

// Worker threads: the processor count up to 16; beyond, at most one per
// 64-row block (rounded), two processors left free and at most 20.
int64_t _ThreadCount(int64_t height)
{
  int64_t cpus = 1;
  Y_GetCPUInfo(nullptr, nullptr, &cpus);
  if (cpus <= 16)
    return cpus;
  return std::min({(height + 61) / 64, cpus - 2, (int64_t)20});
}

// Where the heights lie: the buffer and the height's index in a pixel.
struct _Heights {
  YpPixelBuffer *buffer;
  int64_t offset;
};

// The height's index in a pixel of a pixel type for a one-channel mask; -1
// when the mask is not one of the type's channels.
int64_t _ChannelOffset(int32_t pixelType, int32_t mask)
{
  switch (pixelType) {
  case YpPIXEL_GRAY: return 0;
  case YpPIXEL_GRAYA: return mask == YpCHANNEL_ALPHA ? 1 : -1;
  case YpPIXEL_RG:
  case YpPIXEL_RGB:
  case YpPIXEL_RGBA: {
    const int channels = pixelType == YpPIXEL_RG ? 2 : pixelType == YpPIXEL_RGB ? 3 : 4;
    for (int c = 0; c < channels; c++)
      if (mask == (c == 3 ? YpCHANNEL_ALPHA : 1 << c))
        return c;
    return -1;
  }
  default: return -1;
  }
}

// The image's first grey buffer, richest component type first.
YpPixelBuffer *_Grey(YpImage *image)
{
  for (int32_t type : {YRESTYPE_FLOAT32, YRESTYPE_UINT16, YRESTYPE_INT16, YRESTYPE_UINT8,
                       YRESTYPE_INT8})
    if (YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, YpPIXEL_GRAY, 0, type, 0, nullptr))
      return b;
  return nullptr;
}

bool _HasColor(YpImage *image, int32_t componentType)
{
  return YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 0, componentType, 0, nullptr) ||
         YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 0, componentType, 0, nullptr);
}

// The intensity heights: a grey buffer of the image, made from its colour
// when it has none. The new buffer stays in the image beside the others, so
// that later conversions find it.
YpPixelBuffer *_IntensityHeights(YpImage *image)
{
  if (YpPixelBuffer *b = _Grey(image))
    return b;
  YpPixelBuffer *made = nullptr;
  if (_HasColor(image, YRESTYPE_FLOAT32))
    YpImage_CreateGrayf32(image, image, 0, 0, &made);
  else if (_HasColor(image, YRESTYPE_UINT16))
    YpImage_CreateGrayu16(image, image, 0, 0, &made);
  else
    YpImage_CreateGray8(image, image, 0, 0, &made);
  return made ? made : _Grey(image);
}

std::mutex _ClassLock;

// Registers the "BumpMap" component class once; a failed registration is
// tried again by the next conversion.
void _RegisterHeightMaps()
{
  static const YpImageComponentClass definition = [] {
    YpImageComponentClass d{};
    d.Name = (char *)"BumpMap";
    d.StructSize = sizeof(YpHeightMaps);
    d.Init = _ImageComponentHeightMaps_Init;
    d.Free = _ImageComponentHeightMaps_Free;
    return d;
  }();
  std::lock_guard<std::mutex> lock(_ClassLock);
  if (!_ImageComponentHeightMaps_class)
    _ImageComponentHeightMaps_class = YpImageComponent_ClassRegister(&definition);
}

// The row-worker's view of a job.
_Params _ParamsOf(const YpNormalMapJob *job)
{
  return {job->Source->Data,
          job->Source->Format.Channels,
          job->ChannelOffset,
          job->Image->Width,
          job->Image->Height,
          job->ScaleX,
          job->ScaleY,
          job->Z,
          (uint8_t *)job->Destination,
          _LayoutBytes(job->DestPixelType, job->DestComponentType)};
}

} // namespace

void *_NormalMap_Thread(void *record)
{
  YpNormalMapJob *job = (YpNormalMapJob *)((YThread *)record)->ThreadSet;
  const int32_t type = job->DestComponentType, sourceType = job->Source->Format.ComponentType;
  const bool rgb = job->DestPixelType == YpPIXEL_RGB;
  if (!_IsDestinationType(type) || (!rgb && job->DestPixelType != YpPIXEL_RG))
    return nullptr;
  if (!_Handles(true, sourceType, type)) {
    char format[48];
    _YP_IMPLEMENT_ME(" ", " [%s]\n", YpPixelFormat_ToString(&job->Source->Format, format));
    return nullptr;
  }
  const _Params p = _ParamsOf(job);
  if (p.width < 3)
    return nullptr;
  const _RowFunc rows = _RowsOf<true>(sourceType, type, rgb);
  YThreadSet1D *set = &job->Set;
  for (;;) {
    pthread_mutex_lock(&set->ProgressMutex);
    const int64_t first = set->NumOfItemsDone;
    if (first >= set->NumOfItems) {
      pthread_mutex_unlock(&set->ProgressMutex);
      return nullptr;
    }
    const int64_t end = std::min(first + _RowsPerClaim, set->NumOfItems);
    set->NumOfItemsDone = end;
    pthread_mutex_unlock(&set->ProgressMutex);
    for (int64_t item = first; item < end; item++) {
      rows(p, item + 1, 1, p.width - 1, true, true);
      _CopyEdgeColumns(p, item + 1);
    }
  }
}

int YpImage_BumpmapToNormalmap(YpImage *image, int32_t channelMask, int64_t, int32_t pixelType,
                               int32_t channels, int32_t componentType, float strength,
                               void *destination, YpNormalMapProgressFunc progress,
                               void *userData)
{
  const int64_t pixelBytes = (int64_t)YRes_Size((uint32_t)componentType) * channels;
  if (pixelBytes <= 0)
    return YRES_NOTHING_TO_DO;
  if (!image)
    return YRES_NO_DATA;

  _Heights heights{};
  if (channelMask == YpCHANNEL_INTENSITY) {
    heights.buffer = _IntensityHeights(image);
    if (!heights.buffer) {
      printf("%s() %s:%d  %sUNSUPPORTED FORMAT%s %s\n", __func__, Y_FILE_NAME, __LINE__,
             YCodeYellow, YCodeNormal, _YpImage_FormatsText(image).c_str());
      fflush(stdout);
      return YRES_UNSUPPORTED_FORMAT;
    }
  } else {
    heights.buffer = YpImage_PixelBufferRichest(image);
    if (!heights.buffer)
      return YRES_CANNOT_READ_SOURCE;
    heights.offset = _ChannelOffset(heights.buffer->Format.PixelType, channelMask);
    if (heights.offset < 0 || heights.offset >= heights.buffer->Format.Channels)
      return YRES_CANNOT_READ_SOURCE;
  }

  _RegisterHeightMaps();

  // Both roads write only the layouts and pairings checked here, so that
  // neither leaves rows unwritten and then copies them outwards.
  const bool rgb = pixelType == YpPIXEL_RGB;
  if ((!rgb && pixelType != YpPIXEL_RG) || !_IsDestinationType(componentType))
    return YRES_SUCCESS;
  const int32_t sourceType = heights.buffer->Format.ComponentType;
  if (!_Handles(false, sourceType, componentType)) {
    char format[48];
    _YP_IMPLEMENT_ME(" ", " [%s]\n", YpPixelFormat_ToString(&heights.buffer->Format, format));
    return YRES_INCOMPATIBLE_DATA;
  }
  // Rows are copied at the size the channel count gives: it must be the
  // layout's, or the copies and the pixels would not line up.
  if (pixelBytes != _LayoutBytes(pixelType, componentType))
    return YRES_INCOMPATIBLE_DATA;
  const int64_t w = image->Width, h = image->Height;
  if (!heights.buffer->Data || w <= 0 || h <= 0)
    return YRES_SUCCESS;
  if (!destination)
    return YRES_NO_DESTINATION;

  // Strength 0 scales the slopes by the aspect ratio, both positive.
  float scaleX = strength, scaleY = -strength;
  if (strength == 0.0f) {
    const float aspect = (float)w / (float)h;
    scaleX = aspect >= 1.0f ? aspect : 1.0f;
    scaleY = aspect >= 1.0f ? 1.0f : 1.0f / aspect;
  }

  const _Params p{heights.buffer->Data, heights.buffer->Format.Channels, heights.offset, w, h,
                  scaleX, scaleY, 1.0f, (uint8_t *)destination, pixelBytes};
  if (w >= _ThreadedSize && h >= _ThreadedSize && _Handles(true, sourceType, componentType)) {
    const int64_t threads = _ThreadCount(h);
    if (threads >= 2) {
      YpNormalMapJob job{};
      YThreadSet1D_Init(&job.Set);
      job.Set.Set.NumOfThreads = threads;
      job.Image = image;
      job.Source = heights.buffer;
      job.ChannelSelector = channelMask;
      job.ChannelOffset = heights.offset;
      job.ScaleX = scaleX;
      job.ScaleY = scaleY;
      job.Z = 1.0f;
      job.Destination = destination;
      job.DestPixelType = pixelType;
      job.DestChannels = channels;
      job.DestComponentType = (int16_t)componentType;
      YThreadSet_Run1D(&job.Set, h - 2, (int32_t)sizeof(YThread), nullptr, nullptr,
                       _NormalMap_Thread);
      YThreadSet1D_FreeContents(&job.Set);
      _CopyEdgeRows(p);
      return YRES_SUCCESS;
    }
  }
  _ConvertHere(p, sourceType, componentType, rgb, progress, userData);
  return YRES_SUCCESS;
}
