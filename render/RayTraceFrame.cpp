// The ray tracer's frame loop: frame start prepares the renderer, chooses
// the intersection functions, finds the material the camera stands in and
// starts one worker per processor; the workers trace the image
// progressively, coarse blocks first in a shuffled order, then refine it in
// further anti-aliasing passes, and the last one ends the frame. A frame no
// window shows while it renders takes its pixels in scan order instead.
#include "RendererInternal.h"
#include "accel/Accelerators.h"

#include "yrender/RayTrace.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Spectrum.h"
#include "ycore/SysInfo.h"
#include "ycore/Time.h"
#include "yimage/Clear.h"
#include "yimage/PixelBuffer.h"
#include "xy/Timer.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

constexpr double kScaleB = 2.3283064359965952e-10;
constexpr float kBackgroundDepth = 1e30f;
constexpr int64_t kCountEvery = 64;
constexpr int16_t kProbeStackLimit = 40;

enum { WORK, PIXELS, EXPOSURE, STATISTICS };

struct Lock {
  pthread_mutex_t *M;
  explicit Lock(pthread_mutex_t *m) : M(m) { pthread_mutex_lock(M); }
  ~Lock() { pthread_mutex_unlock(M); }
};

void _SetState(Y3dRenderer *r, uint16_t clear, uint16_t set)
{
  uint16_t s = r->State.load();
  while (!r->State.compare_exchange_weak(s, (uint16_t)((s & ~clear) | set))) {
  }
}

// The two frame images change roles: the one rendered is shown and the
// other is rendered next. Under the work mutex, as the progress timer hands
// the image in progress to the display under it.
void _SwapImages(Y3dRenderer *r)
{
  Lock lock(&r->Mutexes[WORK]);
  r->ImageDraw = r->RenderImage;
  r->RenderImage = r->ImageDraw == r->FrameImages[0] ? r->FrameImages[1] : r->FrameImages[0];
}

void _AddPixels(Y3dRenderer *r, int64_t &count)
{
  Lock lock(&r->Mutexes[PIXELS]);
  r->PixelsDone += count;
  count = 0;
}

// Blocks across and down and the packet size at the current pixel size.
void _SetLevel(Y3dRenderer *r)
{
  const int64_t s = (int64_t)std::max<uint64_t>(r->PixelSize, 1);
  r->BlocksAcross = (r->ImageSpecs.Width + s - 1) / s;
  r->BlocksDown = (r->ImageSpecs.Height + s - 1) / s;
  r->PixelsPerPacket = std::max<int64_t>(16, (r->BlocksAcross / 4) / s);
}

// What the camera optics read of the renderer and its threads.
int _OpticsInfo(void *renderer, Y3dOpticsRendererInfo *info)
{
  const Y3dRenderer *r = (const Y3dRenderer *)renderer;
  if (!r)
    return 1;
  info->Width = r->ImageSpecs.Width;
  info->Height = r->ImageSpecs.Height;
  info->SubPixels = std::clamp(r->TextureAnisoSamples, 0, (int32_t)Y3DRAY_MAX_SUBSAMPLES);
  return 0;
}
YRandom *_OpticsRandom(void *thread)
{
  return thread ? &((Y3dRendererThread *)thread)->Random : nullptr;
}

// The end of the frame, by its last worker under the thread set's mutex.
void _EndFrame(Y3dRenderer *r)
{
  const bool stopped = !(r->State.load() & Y3DRENDERER_RUNNING);
  _SetState(r, Y3DRENDERER_STATE_MASK, stopped ? Y3DRENDERER_STOPPED : Y3DRENDERER_IDLE);
  r->TimeStamps[1] = Y_GetMilliseconds();
  const int64_t expected = (int64_t)r->ImageSpecs.Width * r->ImageSpecs.Height *
                           std::max(r->AntiAliasingSamples, 1);
  int64_t done;
  {
    Lock lock(&r->Mutexes[PIXELS]);
    done = r->PixelsDone;
  }
  if (done < expected)
    return;
  _SwapImages(r);
  Y3dRender_QueueClear(&r->InWork);
  // Reported as the renderer's workers' line, whichever thread ends the frame.
  if (done != expected)
    _Y_Diag("_RayTrace_Thread", "Renderer", __LINE__, YCodeRed,
            "pixel count mismatch%s  %d of %d  PixelsPerPacket %d\n", YCodeNormal, (int)done,
            (int)expected, (int)r->PixelsPerPacket);
}

// A worker is done: the last one ends the frame.
void _WorkerDone(Y3dRenderer *r)
{
  YThreadSet *set = &r->Threads;
  Lock lock(&set->Mutex);
  if (set->NumOfRunning > 0)
    set->NumOfRunning--;
  if (set->NumOfRunning == 0)
    _EndFrame(r);
}

// The closest-hit, back-face-culling and shadow functions for the
// accelerator a thread's state holds.
void _ChooseIntersections(Y3dRayTracer *t, const Y3dRWAccelerator *state)
{
  const bool custom = t->Accelerator && t->Accelerator->NumOfCustomShapes > 0;
  if (state->KDTree) {
    t->IntersectRay = custom ? (void *)Y3dRay_IntersectKDTreeAndCustomShapes : (void *)Y3dRay_IntersectKDTree;
    t->IntersectRayBackFaceCull = custom ? (void *)Y3dRay_IntersectKDTreeAndCustomShapesBackFaceCull
                                         : (void *)Y3dRay_IntersectKDTreeBackFaceCull;
    t->ShadowRayIntersect = custom ? (void *)Y3dShadowRay_IntersectKDTreeAndCustomShapes
                                   : (void *)Y3dShadowRay_IntersectKDTree;
  } else if (state->BVH) {
    t->IntersectRay = custom ? (void *)Y3dRay_IntersectBVHAndCustomShapes : (void *)Y3dRay_IntersectBVH;
    t->IntersectRayBackFaceCull = custom ? (void *)Y3dRay_IntersectBVHAndCustomShapesBackFaceCull
                                         : (void *)Y3dRay_IntersectBVHBackFaceCull;
    t->ShadowRayIntersect =
        custom ? (void *)Y3dShadowRay_IntersectBVHAndCustomShapes : (void *)Y3dShadowRay_IntersectBVH;
  } else {
    t->IntersectRay = (void *)Y3dRay_IntersectCustomShapes;
    t->IntersectRayBackFaceCull = nullptr;
    t->ShadowRayIntersect = nullptr;
    printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "Y3d_RayTrace", Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal);
  }
}

// The camera medium: the material the camera model's position lies inside,
// when transparency is on.
Y3dMaterial *_FindCameraMedium(Y3dRayTracer *t, Y3dRayTracerThread *first)
{
  Y3dRenderer *r = &t->Renderer;
  Y3dModel *model = first->Renderer.CameraModel;
  if (!r->Transparency || !model)
    return nullptr;
  Y3dRWAccelerator *state = &first->Accelerators[0];
  if (Y3dAccelerator_ResetForRendering(t->Accelerator, state) != 0)
    return nullptr;
  const Y3dClosestHitFunc probe = state->BVH      ? Y3dRay_IntersectBVH
                                  : state->KDTree ? Y3dRay_IntersectKDTree
                                                  : Y3dRay_IntersectVoxels;
  const float *m = model->Node.GlobalMatrix;
  const float at[3] = {m[12], m[13], m[14]};
  return _Y3dRayTracer_ProbeMedium(state, probe, &first->PrimaryRay, &first->Hit, at);
}

// Whether a window shows the frame while it renders: only an application
// window has the progress display that hands it the image in progress. A
// frame nobody watches shows nothing until it ends, so the order of its
// pixels is the loop's own choice.
bool _Watched(void *window)
{
  return Y3dpWindow_ProgressTimer(window) != nullptr;
}

// Scan order of a frame nobody watches: bands of kTileHeight rows top to
// bottom, each in tiles of kTileWidth columns left to right, the pixels of
// a tile row by row (those at the right and bottom edges narrower). Rays
// one after another then land close together and reuse the accelerator's
// nodes and triangles in the cache, where the shuffled tables scatter
// them over the whole picture.
constexpr int64_t kTileWidth = 16, kTileHeight = 16;

// The pixel of each entry: the progressive table when present, else the
// full one, or scan order for a frame nobody watches.
struct PixelOrder {
  const Y3dPixelPosition *Table = nullptr;
  int64_t W = 0, H = 0;

  Y3dPixelPosition operator[](int64_t e) const
  {
    if (Table)
      return Table[e];
    const int64_t band = e / (W * kTileHeight), y0 = band * kTileHeight;
    const int64_t bh = std::min(kTileHeight, H - y0);
    const int64_t k = e - band * W * kTileHeight;
    const int64_t x0 = k / (kTileWidth * bh) * kTileWidth;
    const int64_t tw = std::min(kTileWidth, W - x0);
    const int64_t m = k - x0 * bh;
    return {x0 + m % tw, y0 + m / tw};
  }
};

PixelOrder _Order(const Y3dRenderer *r, bool watched)
{
  PixelOrder o;
  o.Table = !watched ? nullptr : r->BlockGrid ? r->BlockGrid : r->FullGrid;
  o.W = r->ImageSpecs.Width;
  o.H = r->ImageSpecs.Height;
  return o;
}

// The image buffers a worker writes.
struct Buffers {
  float *Spectral = nullptr;
  int64_t SpectralStride = 0;
  float *RGBA = nullptr;
  uint8_t *Bytes = nullptr;
  float *Shadow = nullptr;
  float *Depth = nullptr;
};

template <typename T> T *_Data(YpImage *image, int32_t type, int32_t channels, int32_t component)
{
  if (!image)
    return nullptr;
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, type, channels, component, 0, nullptr);
  return b ? (T *)b->Data : nullptr;
}

Buffers _FindBuffers(Y3dRenderer *r)
{
  Buffers b;
  YpImage *back = r->RenderImage;
  b.RGBA = _Data<float>(back, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32);
  b.Bytes = _Data<uint8_t>(back, YpPIXEL_RGBA, 4, YRESTYPE_UINT8);
  if (back)
    if (YpPixelBuffer *s = YpImage_PixelBufferByFormat(back, YpPIXEL_SPECTRALA, -1, YRESTYPE_FLOAT32, 0,
                                                       nullptr))
      if (s->Data && s->Format.Channels == r->NumOfSpectralSamples + 1) {
        b.Spectral = (float *)s->Data;
        b.SpectralStride = s->Format.Channels;
      }
  b.Shadow = _Data<float>(r->Images[1], YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32);
  b.Depth = _Data<float>(r->Images[3], YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32);
  return b;
}

// Where a worker stands in the pixel-order table.
struct Cursor {
  int32_t Pass = 0;
  int32_t LastPass = 0;
  float WNew = 1, WOld = 0;
  int64_t Count = 0;
  bool Holding = false; // a claimed packet is being traced
};

// Claims the next entries [start, end) of the order table; false when the
// worker is done with every pass, or the frame was stopped while it waited.
// A level or a pass begins only once every packet of the one before has
// been traced: a late block fill of a coarser level would overwrite pixels
// of a finer one, and a late first sample would overwrite a blended one.
bool _Claim(Y3dRenderer *r, Cursor &c, int64_t &start, int64_t &end, uint64_t &pixelSize)
{
  for (;;) {
    pthread_mutex_lock(&r->Mutexes[WORK]);
    if (c.Holding) {
      r->PacketsInWork--;
      c.Holding = false;
    }
    if (r->NextEntry >= r->EndOfPass || r->PassesStarted > c.Pass) {
      _AddPixels(r, c.Count);
      _SetState(r, Y3DRENDERER_HAS_WORK, 0);
      r->ImageDraw = r->RenderImage;
      if (r->PacketsInWork > 0 && r->PassesStarted <= c.Pass) {
        pthread_mutex_unlock(&r->Mutexes[WORK]);
        if (!(r->State.load() & Y3DRENDERER_RUNNING))
          return false;
        // A packet of costly pixels can take long: the waiting workers
        // sleep rather than spin beside the ones still tracing.
        const timespec pause = {0, 50000};
        nanosleep(&pause, nullptr);
        continue;
      }
      if (r->PixelSize >= 2 && r->Pass + 1 < Y3DRENDERER_MAX_PASSES && r->PassesStarted <= c.Pass) {
        r->PixelSize /= 2;
        r->Pass++;
        r->EndOfPass += r->PassCounts[r->Pass];
        _SetLevel(r);
      } else {
        pthread_mutex_unlock(&r->Mutexes[WORK]);
        if (c.Pass >= c.LastPass)
          return false;
        {
          Lock lock(&r->Mutexes[WORK]);
          if (r->PassesStarted <= c.Pass) {
            r->PassesStarted = c.Pass + 1;
            r->NextEntry = 0;
            r->EndOfPass = (int64_t)r->ImageSpecs.Width * r->ImageSpecs.Height;
            _SetLevel(r);
          }
          c.WNew = 1.0f / (float)(c.Pass + 2);
          c.WOld = 1 - c.WNew;
        }
        c.Pass++;
        continue;
      }
    }
    pixelSize = r->PixelSize;
    start = r->NextEntry;
    end = std::min(r->NextEntry + r->PixelsPerPacket, r->EndOfPass);
    r->NextEntry = end;
    if (start < end) {
      r->PacketsInWork++;
      c.Holding = true;
    }
    pthread_mutex_unlock(&r->Mutexes[WORK]);
    if (start < end)
      return true;
  }
}

// The corners of coarser progressive levels that a block of the given size
// can hold: those of the sizes that are not multiples of it (a 2-pixel
// block at (4, 4) holds the corner (5, 5) of the 5-pixel level). They hold
// samples of their own, which the block fill must keep.
struct CoarserCorners {
  int64_t Sizes[Y3DRENDERER_MAX_PASSES];
  int Count = 0;
  CoarserCorners(const Y3dRenderer *r, uint64_t pixelSize)
  {
    const uint64_t start = r->BlockGrid ? r->GridsPixelSize : 1;
    for (uint64_t s = start; s > pixelSize && Count < Y3DRENDERER_MAX_PASSES; s /= 2)
      if (s % pixelSize)
        Sizes[Count++] = (int64_t)s;
  }
  bool Holds(int64_t x, int64_t y) const
  {
    for (int k = 0; k < Count; k++)
      if (x % Sizes[k] == 0 && y % Sizes[k] == 0)
        return true;
    return false;
  }
};

// The scene-box test of a primary ray: the traversal range, or false for a miss.
bool _SceneBox(const Y3dAccelerator *a, const Y3dRay *ray, float &tNear, float &tFar)
{
  tNear = tFar = -1;
  for (int axis = 0; axis < 3; axis++) {
    const float d = ray->Direction[axis];
    if (d != 0) {
      const float lo = (a->BBoxMin[axis] - ray->Origin[axis]) / d;
      const float hi0 = (a->BBoxMax[axis] - ray->Origin[axis]) / d;
      const float hi = std::max(lo, hi0), near = std::min(lo, hi0);
      tFar = tFar < 0 ? hi : std::min(tFar, hi);
      tNear = axis == 0 ? near : std::max(tNear, near);
    }
    if (axis < 2 && tFar < 0 && d != 0)
      return false;
  }
  return !(tFar < 0 || tFar < tNear);
}

// The primary ray starts in the camera medium, with its extinction when
// the medium absorbs or scatters.
void _StartMedium(Y3dRenderer *r, Y3dRay *ray)
{
  Y3dMaterial *medium = (Y3dMaterial *)r->InsideObject;
  ray->MediumStack[0] = medium;
  ray->MediumCount = 0;
  const Y3dShader *s = medium ? medium->Shader : nullptr;
  if (s && (s->SummaryFlags & (Y3DSHADER_ABSORBING | Y3DSHADER_SCATTERING))) {
    for (int32_t i = 0; i < r->NumOfSpectralSamples && i < Y3DRAY_MAX_CHANNELS; i++)
      ray->Extinction[i] = s->Absorption.Samples[i] + s->Scattering.Samples[i];
    ray->Flags |= Y3DRAY_IN_MEDIUM;
  } else {
    ray->Flags &= (uint8_t)~Y3DRAY_IN_MEDIUM;
  }
}

// The seed of a sample's random numbers: its pixel, its anti-aliasing pass
// and the sub-frame, mixed. A sample draws the same numbers whichever
// worker traces it after whichever other pixel, so the same settings give
// the same picture, jittered or not.
uint32_t _SampleSeed(int64_t x, int64_t y, int32_t pass, int32_t subFrame)
{
  uint64_t h = (uint64_t)x * 0x9E3779B97F4A7C15ull ^ (uint64_t)y * 0xC2B2AE3D27D4EB4Full ^
               ((uint64_t)(uint32_t)pass << 32 | (uint32_t)subFrame) * 0x165667B19E3779F9ull;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return (uint32_t)(h ^ (h >> 32));
}

// The two generators of each sample, seeded for several pixels of a packet
// at once: sample seed for the first, one more for the second.
struct SeedBatch {
  static constexpr int64_t kPixels = 8;
  YRandom States[2 * kPixels];
  int64_t First = 0, End = 0; // the entries seeded

  void Use(const PixelOrder &order, int64_t e, int64_t end, int32_t pass, int32_t subFrame,
           YRandom &first, YRandom &second)
  {
    if (e < First || e >= End) {
      First = e;
      End = std::min(e + kPixels, end);
      uint32_t seeds[2 * kPixels];
      for (int64_t k = First; k < End; k++) {
        const Y3dPixelPosition at = order[k];
        const uint32_t seed = _SampleSeed(at.X, at.Y, pass, subFrame);
        seeds[2 * (k - First)] = seed;
        seeds[2 * (k - First) + 1] = seed + 1;
      }
      Y_RandomInitMany(seeds, States, 2 * (End - First));
    }
    first = States[2 * (e - First)];
    second = States[2 * (e - First) + 1];
  }
};

inline uint8_t _Byte(float v)
{
  const float b = v * 255.9999f;
  if (!(b > 0))
    return 0;
  return b >= 255 ? 255 : (uint8_t)(int32_t)b;
}

// In the tables' shuffled order each pixel's buffers are far from the
// last one's: they are loaded this many pixels ahead, while the rays of the
// pixels between are traced. The loads are inlined from the start: gcc
// takes a function of nothing but prefetches for one without effects and
// drops the calls to it before it would inline them.
constexpr int64_t kPrefetchAhead = 4;

[[gnu::always_inline]] inline void _PrefetchPixel(const Buffers &b, int64_t q)
{
  __builtin_prefetch(b.RGBA + 4 * q, 1);
  __builtin_prefetch(b.Bytes + 4 * q, 1);
  if (b.Spectral)
    __builtin_prefetch(b.Spectral + q * b.SpectralStride, 1);
  if (b.Shadow)
    __builtin_prefetch(b.Shadow + q, 1);
  if (b.Depth)
    __builtin_prefetch(b.Depth + q, 1);
}

// A primary ray cast ahead of its pixel's shading: the ray, its closest
// hit, and the thread state the shading of its pixel starts from (the
// generators as the sample left them, its two numbers, the traversal
// range). The shading of a pixel then finds the hit triangle's record in
// the cache, loaded while the pixels before it were shaded.
struct Primary {
  Y3dRay Ray;
  Y3dRayHit Hit;
  YRandom Random, Random2;
  float SampleRandom[2];
  float RangeMin, RangeMax;
  bool Found; // a triangle or a custom shape was hit
};

// Primary rays in flight per worker: a pixel's ray is cast before the
// shading of the kCastAhead - 1 pixels ahead of it in the order.
constexpr int64_t kCastAhead = 2;

// The lines of a hit triangle that the shading of a surface reads: the
// corners, edges and planes before the vertex data, the start of each
// corner's vertex block (normal, tangent, colour and texture coordinates
// come first in it) and the group pointer at the end. The rest of the
// blocks is read only by shaders that need more, and loading it for every
// pixel would hold the line fill buffers the walks need.
[[gnu::always_inline]] inline void _PrefetchTriangle(const Y3dRTriangle *triangle)
{
  const char *t = (const char *)triangle;
  for (size_t at = 0; at < offsetof(Y3dRTriangle, vertexData); at += 64)
    __builtin_prefetch(t + at);
  for (size_t k = 0; k < 3; k++) {
    const char *block = t + offsetof(Y3dRTriangle, vertexData) + k * Y3DRTRIANGLE_VERTEX_BLOCK_SIZE;
    __builtin_prefetch(block);
    __builtin_prefetch(block + 63);
  }
  __builtin_prefetch(t + sizeof *triangle - 1);
}

} // namespace

void _SetPixelHDR_RGB(Y3dRenderer *r, const Y3dPixelAccumulator *a, float *rgba)
{
  const int32_t n = r->NumOfSpectralSamples;
  rgba[0] = a->Result[0];
  rgba[1] = a->Result[1];
  rgba[2] = a->Result[2];
  float alpha = 0;
  for (int32_t i = 0; i < n; i++)
    alpha += a->Opacity[i];
  rgba[3] = n > 0 ? alpha / (float)n : 0;
}

void _SetPixelHDR_Spectral(Y3dRenderer *r, const Y3dPixelAccumulator *a, float *rgba)
{
  const int32_t n = r->NumOfSpectralSamples;
  float X = 0, Y = 0, Z = 0, alpha = 0;
  for (int32_t i = 0; i < n; i++) {
    X += a->Result[i] * r->CIEX[i];
    Y += a->Result[i] * r->CIEY[i];
    Z += a->Result[i] * r->CIEZ[i];
    alpha += a->Opacity[i];
  }
  const float *m = r->XYZtoRGB;
  for (int c = 0; c < 3; c++)
    rgba[c] = std::max(0.0f, m[c] * X + m[3 + c] * Y + m[6 + c] * Z);
  rgba[3] = n > 0 ? alpha / (float)n : 0;
}

Y3dMaterial *_Y3dRayTracer_ProbeMedium(Y3dRWAccelerator *state, Y3dClosestHitFunc probe,
                                       Y3dRay *ray, Y3dRayHit *hit, const float point[3])
{
  static const float kDirections[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                          {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (const auto &d : kDirections) {
    ray->MediumCount = 0;
    ray->MediumStack[0] = nullptr;
    memcpy(ray->Origin, point, sizeof ray->Origin);
    memcpy(ray->Direction, d, sizeof ray->Direction);
    void *skip = nullptr;
    Y3dMaterial *answer = nullptr;
    for (;;) {
      memset(hit, 0, sizeof *hit);
      if (!probe(state, ray, skip, hit) || !hit->Triangle || !hit->Triangle->rPolyGroup)
        break;
      Y3dMaterial *m = hit->Triangle->rPolyGroup->material;
      if (ray->Flags & Y3DRAY_FRONT_FACE) {
        if (ray->MediumCount > kProbeStackLimit)
          break;
        ray->MediumStack[++ray->MediumCount] = m;
      } else {
        if (ray->MediumCount == 0) {
          answer = m;
          break;
        }
        if (ray->MediumStack[ray->MediumCount--] != m) {
          answer = m;
          break;
        }
      }
      memcpy(ray->Origin, ray->HitPoint, sizeof ray->Origin);
      skip = hit->Triangle->polygon;
    }
    if (answer)
      return answer;
  }
  return nullptr;
}

void _Y3dRayTrace_SetOpticsHooks(void)
{
  Y3dOptics_RendererInfoFunc = _OpticsInfo;
  Y3dOptics_ThreadRandomFunc = _OpticsRandom;
}

void Y3dRayTracer_InitThreads(void *window, Y3dRenderer *r, Y3dScene *scene, int64_t count)
{
  if (!r)
    return;
  // A new count makes the records afresh; the class chain's Init slots then
  // run root first on every record.
  if (count != r->Threads.Threads_Count)
    Y3dRenderer_ThreadsFree(r, nullptr, 1);
  if (count < 1)
    return;
  Y3dRenderer_ThreadsInit(r, count);
  for (int64_t i = 0; i < r->Threads.Threads_Count; i++) {
    Y3dRayTracerThread *t = _Y3dRayTracer_Thread(r, i);
    t->Renderer.Window = window;
    t->Scene = scene;
  }
}

int Y3d_RayTrace(void *window, Y3dRenderer *r, Y3dScene *scene, Y3dTraceFunc trace)
{
  if (!r || !r->RenderImage)
    return -503;
  Y3dRayTracer *tracer = (Y3dRayTracer *)r;
  int64_t n = 1;
  Y_GetCPUInfo(nullptr, nullptr, &n);
  n = std::max<int64_t>(n, 1);
  YThreads_WaitForFinish(&r->Threads);
  _Y3dRayTrace_SetOpticsHooks();

  r->FrameLoopWord = r->FrameCounter;
  r->TimeStamps[0] = Y_GetMilliseconds();
  r->TimeStamps[1] = r->TimeStamps[2] = r->TimeStamps[3] = -1;
  _SetState(r, Y3DRENDERER_PROGRESS_SHOWN, 0);
  if (tracer->Accelerator)
    Y3dRayStats_Clear(&tracer->Accelerator->RayStats);
  if (tracer->ShadowAccelerator)
    Y3dRayStats_Clear(&tracer->ShadowAccelerator->RayStats);
  r->Exposure.InvGamma = 1 / r->Exposure.Gamma;
  const int64_t w = r->ImageSpecs.Width, h = r->ImageSpecs.Height;

  if (r->RenderShapes.Count <= 0) {
    YcRGBAiColor color;
    Yc_RGBAf32ToRGBAi(r->BGColor, &color);
    YpImage_Clear(r->RenderImage, nullptr, &color, 15);
    r->PixelsDone = w * h;
    _SwapImages(r);
    Y3dGL_RenderWindowRedraw(window, r, scene, 0);
    _SetState(r, Y3DRENDERER_STATE_MASK, Y3DRENDERER_IDLE);
    Y3dGL_RenderWindowRedraw(window, r, scene, 0);
    return -71;
  }

  _SetState(r, 0, Y3DRENDERER_HAS_WORK);
  r->PixelsDone = r->PixelsAtLastRedraw = 0;
  // A start pixel size of 0 acts as 1, as it does for the order tables. A
  // frame nobody watches has no coarse levels to show: its first pass
  // traces every pixel once, as the levels together do.
  const bool watched = _Watched(window);
  r->PixelSize = watched && r->BlockGrid ? std::max<uint8_t>(r->GridsPixelSize, 1) : 1;
  r->Pass = 0;
  r->PassesStarted = 0;
  r->PacketsInWork = 0;
  r->NextEntry = 0;
  r->EndOfPass = watched ? r->PassCounts[0] : w * h;
  _SetLevel(r);

  Y3dRayTracer_InitThreads(window, r, scene, n);
  for (int64_t i = 0; i < r->Threads.Threads_Count; i++)
    _Y3dRayTracer_Thread(r, i)->TraceFunction = (void *)trace;
  _SetState(r, Y3DRENDERER_STATE_MASK | Y3DRENDERER_RUNNING,
            Y3DRENDERER_RENDERING | Y3DRENDERER_RUNNING);
  if (r->Threads.Threads_Count > 0) {
    Y3dRayTracerThread *first = _Y3dRayTracer_Thread(r, 0);
    _ChooseIntersections(tracer, &first->Accelerators[0]);
    _Hold(r->InsideObject, (YObject *)_FindCameraMedium(tracer, first));
  }

  // Frame start counts as one running worker until every thread was
  // created, so that no worker ends the frame before the others exist.
  YThreadSet *set = &r->Threads;
  {
    Lock lock(&set->Mutex);
    r->UnstartedWorkers = (int32_t)set->Threads_Count;
    set->NumOfRunning++;
  }
  YThreads_Start(set, _RayTrace_Thread);
  {
    // Threads that could not be created never run: wait only for the others.
    Lock lock(&set->Mutex);
    for (int64_t i = 0; i < set->Threads_Count; i++)
      if (!_Y3dRayTracer_Thread(r, i)->Renderer.Thread.Running && r->UnstartedWorkers > 0)
        r->UnstartedWorkers--;
    if (--set->NumOfRunning == 0)
      _EndFrame(r);
  }

  if (uint32_t *timer = Y3dpWindow_ProgressTimer(window))
    if (*timer == 0)
      *timer = XyTimer_Add(10, _TH_RendererProgressbarUpdateAndRedraw, window);

  for (;;) {
    {
      Lock lock(&set->Mutex);
      if (r->UnstartedWorkers <= 0)
        break;
    }
    const timespec pause = {0, 10};
    nanosleep(&pause, nullptr);
  }
  return 0;
}

int Y3dRayTracer_ShowRenderImage(Y3dRenderer *r)
{
  if (!r)
    return 0;
  Lock lock(&r->Mutexes[WORK]);
  // The frame's end leaves the rendering state before it swaps the images
  // under this mutex: a frame still rendering here has not swapped them, and
  // one that has is over, its back image the next frame's.
  if ((r->State.load() & Y3DRENDERER_STATE_MASK) != Y3DRENDERER_RENDERING ||
      r->ImageDraw == r->RenderImage)
    return 0;
  r->ImageDraw = r->RenderImage;
  return 1;
}

void *_RayTrace_Thread(void *record)
{
  Y3dRayTracerThread *t = (Y3dRayTracerThread *)record;
  Y3dRenderer *r = t->Renderer.Renderer;
  Y3dRayTracer *tracer = (Y3dRayTracer *)r;
  {
    Lock lock(&t->Renderer.Thread.ThreadSet->Mutex);
    if (r->UnstartedWorkers > 0)
      r->UnstartedWorkers--;
  }
  Y3dCamera *camera = t->Renderer.Camera;
  YClass *optics = camera ? camera->OpticsClass : nullptr;
  if (optics && camera->DepthOfFieldOn) {
    if (optics == &Y3dOpticsPerspective_class)
      optics = &Y3dOpticsPerspectiveDOF_class;
    else if (optics == &Y3dOpticsCubeMap_class)
      optics = &Y3dOpticsCubeMapDOF_class;
  }
  // A worker whose accelerator states cannot be made traces nothing, but
  // still ends the frame when it is the last (the frame stays incomplete).
  if (Y3dAccelerator_ResetForRendering(tracer->Accelerator, &t->Accelerators[0]) == 0 &&
      Y3dAccelerator_ResetForRendering(tracer->ShadowAccelerator, &t->Accelerators[1]) == 0) {
    _Raytrace(r, t, optics, t->Scene, (Y3dTraceFunc)t->TraceFunction);
    Lock lock(&r->Mutexes[STATISTICS]);
    const std::pair<Y3dAccelerator *, Y3dRWAccelerator *> pairs[] = {
        {tracer->Accelerator, &t->Accelerators[0]}, {tracer->ShadowAccelerator, &t->Accelerators[1]}};
    for (const auto &[shared, own] : pairs)
      if (shared) {
        shared->RayStats.PrimitiveVisits += own->RayStats.PrimitiveVisits;
        shared->RayStats.CandidateTests += own->RayStats.CandidateTests;
        shared->RayStats.TriangleTests += own->RayStats.TriangleTests;
      }
  }
  _WorkerDone(r);
  return nullptr;
}

void _Raytrace(Y3dRenderer *r, Y3dRayTracerThread *t, YClass *optics, Y3dScene *scene,
               Y3dTraceFunc trace)
{
  Y3dRayTracer *tracer = (Y3dRayTracer *)r;
  const bool debug = tracer->DebugRays != 0;
  Y3dCamera *camera = t->Renderer.Camera;
  Y3dModel *model = t->Renderer.CameraModel;
  const Y3dAccelerator *box = tracer->Accelerator;
  auto closest = (Y3dClosestHitFunc)(r->Transparency ? tracer->IntersectRay
                                                     : tracer->IntersectRayBackFaceCull);
  const int32_t channels = std::clamp((int32_t)r->NumOfSpectralSamples, 0, (int32_t)Y3DRAY_MAX_CHANNELS);
  float background[Y3DRAY_MAX_CHANNELS + 1] = {};
  YcRGBf32Color_ToSpectrumCIE(r->BGColor, channels, background, 1);
  background[channels] = r->BGColor[3];
  if (!optics || !camera || !optics->Init || !optics->Copy || !closest ||
      Y3D_OPTICS_INIT(optics)(scene, r, t, camera, model) != 0)
    return;
  Y3dMatrix matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  if (model)
    memcpy(matrix, model->Node.GlobalMatrix, sizeof matrix);
  const int32_t maxDepth = r->Reflections || r->Transparency ? tracer->MaxRayDepth : 1;
  const auto setPixel = channels < 4 ? _SetPixelHDR_RGB : _SetPixelHDR_Spectral;
  const Buffers b = _FindBuffers(r);
  if (!b.RGBA || !b.Bytes)
    return;
  const Y3dOpticsRayFunc generate = Y3D_OPTICS_RAY(optics);
  const int64_t w = r->ImageSpecs.Width, h = r->ImageSpecs.Height;
  Cursor c;
  c.LastPass = std::max(1, r->AntiAliasingSamples) - 1;
  Y3dRayHit *hit = &t->Hit;
  Primary cast[kCastAhead] = {};
  Y3dPixelAccumulator acc;
  memset(&acc, 0, sizeof acc);
  acc.Random = &t->Renderer.Random;
  // The display bytes by the tone functions' levels, made again only when
  // a packet starts under another exposure; without them, by the functions.
  const std::unique_ptr<YpExposureBytes, void (*)(YpExposureBytes *)> toneBytes(
      YpExposureBytes_New(), YpExposureBytes_Free);
  int64_t start, end;
  uint64_t pixelSize;
  const bool watched = _Watched(t->Renderer.Window);
  // In scan order each ray lands beside the one before: the searches test
  // leaves as they reach them. The thread goes back to scattered rays after.
  struct CoherentRays {
    explicit CoherentRays(bool on) { _Y3dBVH_SetCoherentRays(on); }
    ~CoherentRays() { _Y3dBVH_SetCoherentRays(0); }
  } coherent(!watched);
  while (_Claim(r, c, start, end, pixelSize)) {
    const PixelOrder order = _Order(r, watched);
    const CoarserCorners kept(r, pixelSize);
    // The exposure as it stands when the packet starts: a change made while
    // the frame renders reaches the next packet, without a lock per pixel.
    YpExposure exposure;
    {
      Lock lock(&r->Mutexes[EXPOSURE]);
      exposure = r->Exposure;
    }
    YpExposureBytes_Set(toneBytes.get(), &exposure);
    SeedBatch seeds;
    // The sample of entry e: its generators seeded, its two numbers drawn,
    // its primary ray made and cast, in entry order.
    auto castPrimary = [&](int64_t e, Primary &p) {
      const Y3dPixelPosition at = order[e];
      const int64_t x = at.X, y = at.Y;
      seeds.Use(order, e, end, c.Pass, r->SubFrame, t->Renderer.Random, t->Renderer.Random2);
      const float r1 = (float)(YRandom_Next(&t->Renderer.Random) * kScaleB);
      const float r2 = (float)(YRandom_Next(&t->Renderer.Random) * kScaleB);
      t->SampleRandom[0] = r1;
      t->SampleRandom[1] = r2;
      const bool jitter = tracer->AASamples != nullptr;
      const float ox = r->SubFrames >= 2 || jitter ? r1 : 0;
      const float oy = r->SubFrames >= 2 || jitter ? r2 : 0;
      float tNear, tFar;
      memset(&p.Hit, 0, sizeof p.Hit);
      p.Found = false;
      if (generate(r, t, camera, matrix, (int32_t)x, (int32_t)y, ox, oy, (int32_t)w, (int32_t)h,
                   (Y3dPrimaryRay *)&p.Ray) &&
          box && _SceneBox(box, &p.Ray, tNear, tFar)) {
        t->Accelerators[0].RangeMin = tNear;
        t->Accelerators[0].RangeMax = tFar;
        p.Found = closest(&t->Accelerators[0], &p.Ray, nullptr, &p.Hit) &&
                  (p.Hit.Triangle || p.Hit.CustomShape);
        if (p.Found && p.Hit.Triangle)
          _PrefetchTriangle(p.Hit.Triangle);
      }
      p.Random = t->Renderer.Random;
      p.Random2 = t->Renderer.Random2;
      memcpy(p.SampleRandom, t->SampleRandom, sizeof p.SampleRandom);
      p.RangeMin = t->Accelerators[0].RangeMin;
      p.RangeMax = t->Accelerators[0].RangeMax;
    };
    for (int64_t e = start; e < end && e < start + kCastAhead - 1; e++)
      castPrimary(e, cast[(e - start) % kCastAhead]);
    for (int64_t e = start; e < end; e++) {
      if (e + kPrefetchAhead < end) {
        const Y3dPixelPosition ahead = order[e + kPrefetchAhead];
        _PrefetchPixel(b, ahead.Y * w + ahead.X);
      }
      if (e + kCastAhead - 1 < end)
        castPrimary(e + kCastAhead - 1, cast[(e + kCastAhead - 1 - start) % kCastAhead]);
      const Y3dPixelPosition at = order[e];
      const int64_t x = at.X, y = at.Y, q = y * w + x;
      // The thread stands as the sample's own casting left it.
      Primary &p = cast[(e - start) % kCastAhead];
      Y3dRay *ray = &p.Ray;
      t->Renderer.Random = p.Random;
      t->Renderer.Random2 = p.Random2;
      memcpy(t->SampleRandom, p.SampleRandom, sizeof t->SampleRandom);
      t->Accelerators[0].RangeMin = p.RangeMin;
      t->Accelerators[0].RangeMax = p.RangeMax;
      memcpy(hit, &p.Hit, sizeof *hit);

      float color[4];
      float shadow = 0, depth = kBackgroundDepth;
      const float *spectrum = background;
      float sampleSpectrum[Y3DRAY_MAX_CHANNELS + 1];
      bool shaded = false;
      if (p.Found) {
        const float d = hit->T;
        _StartMedium(r, ray);
        std::fill(ray->Weights, ray->Weights + Y3DRAY_MAX_CHANNELS, 1.0f);
        ray->FirstChannel = 0;
        ray->ChannelCount = channels;
        ray->SkipPrimitive = nullptr;
        Y_ZeroBytes(acc.Result, sizeof acc.Result);
        Y_ZeroBytes(acc.Opacity, sizeof acc.Opacity);
        acc.FirstSample = 0;
        acc.NumOfSamples = channels;
        acc.Shadow = 0;
        if (trace && trace(r, t, ray, maxDepth, &acc) != 0) {
          setPixel(r, &acc, color);
          shadow = acc.Shadow;
          depth = d;
          memcpy(sampleSpectrum, acc.Result, (size_t)channels * sizeof(float));
          sampleSpectrum[channels] = color[3];
          spectrum = sampleSpectrum;
          shaded = true;
        }
      }
      if (!shaded)
        memcpy(color, r->BGColor, sizeof color);

      // Store or blend. The display bytes come from the blended colour as
      // it stands in registers, not read back from the image.
      float *px = b.RGBA + 4 * q;
      auto blend = [&](float *dst, const float *src, int64_t count) {
        for (int64_t k = 0; k < count; k++)
          dst[k] = c.Pass == 0 ? src[k] : dst[k] * c.WOld + src[k] * c.WNew;
      };
      float pixel[4];
      if (c.Pass != 0)
        memcpy(pixel, px, sizeof pixel);
      blend(pixel, color, 4);
      memcpy(px, pixel, sizeof pixel);
      if (b.Spectral)
        blend(b.Spectral + q * b.SpectralStride, spectrum, b.SpectralStride);
      if (b.Shadow)
        blend(b.Shadow + q, &shadow, 1);
      if (b.Depth)
        blend(b.Depth + q, &depth, 1);

      uint8_t *bytes = b.Bytes + 4 * q;
      if (toneBytes)
        YpExposureBytes_RGB(toneBytes.get(), pixel, bytes);
      else
        for (int k = 0; k < 3; k++)
          bytes[k] = _Byte(exposure.ToneFunctions[k]
                               ? exposure.ToneFunctions[k](k, &exposure, pixel[k])
                               : pixel[k]);
      bytes[3] = _Byte(pixel[3]);

      if (pixelSize >= 2) {
        const int64_t bw = std::min<int64_t>((int64_t)pixelSize, w - x);
        const int64_t bh = std::min<int64_t>((int64_t)pixelSize, h - y);
        for (int64_t yy = y; yy < y + bh; yy++)
          for (int64_t xx = x; xx < x + bw; xx++) {
            const int64_t p = yy * w + xx;
            if (p == q || kept.Holds(xx, yy))
              continue;
            memcpy(b.Bytes + 4 * p, bytes, 4);
            memcpy(b.RGBA + 4 * p, px, 4 * sizeof(float));
            if (b.Spectral)
              memcpy(b.Spectral + p * b.SpectralStride, b.Spectral + q * b.SpectralStride,
                     (size_t)b.SpectralStride * sizeof(float));
            if (b.Shadow)
              b.Shadow[p] = b.Shadow[q];
            if (b.Depth)
              b.Depth[p] = b.Depth[q];
          }
      }

      if (debug && (hit->Triangle || hit->CustomShape) &&
          (!std::isfinite(px[0]) || !std::isfinite(px[1]) || !std::isfinite(px[2]) ||
           !std::isfinite(px[3]) || px[0] < 0 || px[0] > 1000000)) {
        Y3dRayStats *stats = &t->Accelerators[0].RayStats;
        if (auto *d = (Y3dDebugRay *)YLst_StructAddA((void **)&stats->DebugRays,
                                                     &stats->NumOfDebugRays,
                                                     &stats->NumOfAllocatedDebugRays, 256,
                                                     sizeof(Y3dDebugRay))) {
          d->Ray = *ray;
          d->Hit = *hit;
          d->X = x;
          d->Y = y;
          d->Accumulator = acc;
        }
      }

      if (++c.Count == kCountEvery)
        _AddPixels(r, c.Count);
      if (!(r->State.load() & Y3DRENDERER_RUNNING)) {
        _AddPixels(r, c.Count);
        return;
      }
    }
  }
}
