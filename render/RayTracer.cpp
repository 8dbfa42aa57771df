// The ray-tracer base class "RayTracer": its settings, the anti-aliasing
// sample sets, the release of its accelerators and the ray-tracing part of
// its per-thread records.
#include "RendererInternal.h"

#include "yrender/RayTracer.h"
#include "y3d/Change.h"
#include "y3d/Scene.h"

#include <math.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

Y3dRayTracer *_Tracer(YObject *object) { return (Y3dRayTracer *)object; }

void _FreeAASamples(Y3dRayTracer *t)
{
  free(t->AASamples);
  t->AASamples = nullptr;
  t->SamplesPerSet = 0;
}

void _ReleaseAccelerators(Y3dRayTracer *t)
{
  _Release(t->Accelerator);
  _Release(t->ShadowAccelerator);
}

void _RayTracer_Init(YObject *object)
{
  Y3dRayTracer *t = _Tracer(object);
  Y3dRenderer *r = &t->Renderer;
  r->AntiAliasingSamples = 1;
  r->Shadows = r->Reflections = r->Transparency = 1;
  r->Capabilities = Y3DRENDERER_CAN_HDR | Y3DRENDERER_CAN_WIREFRAMES | Y3DRENDERER_CAN_REFINE;
  r->Threads.ThreadStructSize = (int32_t)sizeof(Y3dRayTracerThread);
  t->NumOfSampleSets = Y3DRAYTRACER_SAMPLE_SETS;
  t->MaxRayDepth = 12;
  t->RayLumaMin = 0.02f;
  t->LightmapRayOffset = 0.0002f;
  t->GridXC = t->GridYC = t->GridZC = 32;
  t->Reserved1 = 3;
  t->RayMarchSteps = 50;
  t->RayMarchSubdiv = 8;
  t->RayMarchThreshold = 0.01f;
  t->OverlayAA = {1, 1, 0, 0};
  t->PathSampleGrid = 32;
  t->DirectLightingMode = 1;
}

int _RayTracer_Free(YObject *object)
{
  Y3dRayTracer *t = _Tracer(object);
  _FreeAASamples(t);
  _ReleaseAccelerators(t);
  for (YObject *&held : t->Held)
    _Release(held);
  return 0;
}

// The thread set's mutex, under which accelerator states take and release
// their references to the shared trees.
pthread_mutex_t *_SetMutex(Y3dRayTracerThread *t)
{
  return t->Renderer.Thread.ThreadSet ? &t->Renderer.Thread.ThreadSet->Mutex : nullptr;
}

void _RayTracer_ThreadInit(Y3dRenderer *r, Y3dRendererThread *record, int reinit)
{
  Y3dRayTracer *tracer = (Y3dRayTracer *)r;
  Y3dRayTracerThread *t = (Y3dRayTracerThread *)record;
  // One scratch entry per light sample of the renderer, fitted to the count
  // whenever it changed, with or without a LIGHT change.
  _Y3dThreadArray_Fit(t->SolidAngles, t->SolidAngles_Count,
                      r->LightSamples ? r->LightSamples_Count : 0, reinit);
  // (MaxRayDepth + 2) rays per spectral sample.
  const int64_t rays = (int64_t)r->NumOfSpectralSamples * ((int64_t)tracer->MaxRayDepth + 2);
  _Y3dThreadArray_Fit(t->RayStack, t->RayStack_Count, rays, reinit);
  pthread_mutex_t *mutex = _SetMutex(t);
  Y3dAccelerator_CopyToThread(tracer->Accelerator, &t->Accelerators[0], reinit, mutex);
  Y3dAccelerator_CopyToThread(tracer->ShadowAccelerator, &t->Accelerators[1], reinit, mutex);
  std::fill(std::begin(t->Counters), std::end(t->Counters), 0);
}

void _RayTracer_ThreadFree(Y3dRendererThread *record, Y3dChanges *changes)
{
  Y3dRayTracerThread *t = (Y3dRayTracerThread *)record;
  const uint32_t scene = changes ? changes->SceneFlags : Y3DCHANGE_ALL;
  if (!changes || (changes->RendererFlags & Y3DRENDERCHANGE_RAY_SETTINGS))
    _Y3dThreadArray_Fit(t->RayStack, t->RayStack_Count, 0, 0);
  if (scene & (Y3DCHANGE_LIGHT | Y3DCHANGE_LIGHT_SAMPLING))
    _Y3dThreadArray_Fit(t->SolidAngles, t->SolidAngles_Count, 0, 0);
  if (scene & (Y3DCHANGE_MeshCONNECTIVITY | Y3DCHANGE_MeshSHAPE | Y3DCHANGE_MeshTRANSFORM)) {
    const Y3dRayTracer *tracer = (const Y3dRayTracer *)t->Renderer.Renderer;
    const int clearStatistics = !tracer || tracer->DebugRays == 0;
    for (Y3dRWAccelerator &state : t->Accelerators)
      Y3dRWAccelerator_FreeContents(&state, _SetMutex(t), clearStatistics);
  }
}

void _RayTracer_FreeCaches(Y3dRenderer *r) { _ReleaseAccelerators((Y3dRayTracer *)r); }

// A settings edit queues what the next frame must make again: the grid
// counts feed the accelerators, the ray settings the workers' records and
// the sample sets; a new background needs a new frame, and the accelerator
// overlays only a picture drawn again. Non-zero when anything changed, so
// that the window is drawn again: the queued flags are what that redraw
// acts on.
int _RayTracer_Update(Y3dRenderer *before, Y3dRenderer *renderer)
{
  const Y3dRayTracer *b = _Y3dRenderer_AsRayTracer(before);
  Y3dRayTracer *t = _Y3dRenderer_AsRayTracer(renderer);
  if (!b || !t)
    return 0;
  Y3dRenderer *r = &t->Renderer;
  uint32_t flags = 0;
  if (b->GridXC != t->GridXC || b->GridYC != t->GridYC || b->GridZC != t->GridZC)
    flags |= Y3DRENDERCHANGE_ACCELERATOR_SETTINGS;
  if (b->MaxRayDepth != t->MaxRayDepth || b->RayLumaMin != t->RayLumaMin ||
      b->LightmapRayOffset != t->LightmapRayOffset ||
      b->Renderer.AntiAliasingSamples != r->AntiAliasingSamples ||
      b->Renderer.StartPixS != r->StartPixS || b->Renderer.UsePointLights != r->UsePointLights ||
      b->VolumeRendering != t->VolumeRendering || b->RayMarchSteps != t->RayMarchSteps ||
      b->RayMarchSubdiv != t->RayMarchSubdiv || b->RayMarchThreshold != t->RayMarchThreshold ||
      memcmp(b->Renderer.BGColor, r->BGColor, sizeof r->BGColor) != 0)
    flags |= Y3DRENDERCHANGE_RAY_SETTINGS;
  if (b->ShowVoxelGrid != t->ShowVoxelGrid || b->ShowKDTree != t->ShowKDTree ||
      b->ShowBVHInternal != t->ShowBVHInternal || b->ShowBVHLeaves != t->ShowBVHLeaves)
    flags |= Y3DRENDERCHANGE_WINDOW_EXPOSE;
  r->Pending.RendererFlags |= flags;
  return flags ? 1 : 0;
}

#define _R(field) (int64_t)offsetof(Y3dRayTracer, field)
#define _RES(name, type, offset) {name, type, offset, 0, 0, 0, 0, nullptr, nullptr}

YResource _RayTracer_resources[] = {
  _RES("Anti-aliasing samples", YRESTYPE_INT32, _R(Renderer.AntiAliasingSamples)),
  _RES("StartPixS", YRESTYPE_UINT8, _R(Renderer.StartPixS)),
  _RES("MaxRayDepth", YRESTYPE_INT32, _R(MaxRayDepth)),
  _RES("RayLumaMin", YRESTYPE_FLOAT32, _R(RayLumaMin)),
  _RES("LightmapRayOffset", YRESTYPE_FLOAT32, _R(LightmapRayOffset)),
  _RES("Use point lights", YRESTYPE_BOOLEAN, _R(Renderer.UsePointLights)),
  _RES("GridXC", YRESTYPE_INT32, _R(GridXC)),
  _RES("GridYC", YRESTYPE_INT32, _R(GridYC)),
  _RES("GridZC", YRESTYPE_INT32, _R(GridZC)),
  _RES("Volume rendering", YRESTYPE_BOOLEAN, _R(VolumeRendering)),
  _RES("Ray-march steps", YRESTYPE_INT32, _R(RayMarchSteps)),
  _RES("Ray-march subdiv", YRESTYPE_INT32, _R(RayMarchSubdiv)),
  _RES("Ray-march threshold", YRESTYPE_FLOAT32, _R(RayMarchThreshold)),
  _RES("Show VoxelGrid", YRESTYPE_BOOLEAN, _R(ShowVoxelGrid)),
  _RES("Show KDTree", YRESTYPE_BOOLEAN, _R(ShowKDTree)),
  _RES("Show BVH internal", YRESTYPE_BOOLEAN, _R(ShowBVHInternal)),
  _RES("Show BVH leaves", YRESTYPE_BOOLEAN, _R(ShowBVHLeaves)),
  // The low bytes of the 16-bit counts.
  _RES("Overlay MSAA", YRESTYPE_UINT8, _R(OverlayAA.MSAA)),
  _RES("Overlay SSAA", YRESTYPE_UINT8, _R(OverlayAA.SSAA)),
  _RES("Overlay LineAA", YRESTYPE_BOOLEAN, _R(OverlayAA.LineAA)),
  _RES("Overlay PolyAA", YRESTYPE_BOOLEAN, _R(OverlayAA.PolyAA)),
};

#undef _RES
#undef _R

} // namespace

Y3dRendererClass Y3dRayTracer_class = {
  .Core = {(char *)"RayTracer", sizeof(Y3dRayTracer), &Y3dRenderer_class.Core,
           _RayTracer_resources,
           (int64_t)(sizeof _RayTracer_resources / sizeof _RayTracer_resources[0]), nullptr, 0,
           0, 0, nullptr, 0, 0, _RayTracer_Init, nullptr, _RayTracer_Free},
  .ClassFree = nullptr,
  .ThreadInit = _RayTracer_ThreadInit,
  .ThreadFree = _RayTracer_ThreadFree,
  .FreeCaches = _RayTracer_FreeCaches,
  .Update = _RayTracer_Update,
  .RenderFrame = nullptr,
  .BindMaterial = nullptr,
  .UnbindMaterial = nullptr,
  .GUI = nullptr,
  .ShaderClassFree = nullptr,
  .Reserved = nullptr,
  .ShaderClassRendererBindingSize = 0,
  .UserSize = 0,
  .ClassData = nullptr,
};

int32_t Y3dRenderer_NSubPixels(const void *renderer)
{
  const Y3dRayTracer *tracer = _Y3dRenderer_AsRayTracer(renderer);
  return tracer ? tracer->Renderer.AntiAliasingSamples : 1;
}

void Y3dRayTracer_UpdateAASamples(void *window, Y3dRayTracer *tracer)
{
  if (!tracer)
    return;
  Y3dRenderer *r = &tracer->Renderer;
  _FreeAASamples(tracer);
  const int32_t samples = r->AntiAliasingSamples;
  const uint8_t type = r->AntiAliasingType;
  if (type == 0 || samples < 2)
    return;
  _Y3dRayTrace_SetOpticsHooks();
  // The optics look the camera's aim up in a scene (focus at the aim): the
  // window is no scene, so they get the current one, which the frame renders.
  (void)window;
  if (r->Camera && r->Camera->OpticsClass && r->Camera->OpticsClass->Init &&
      Y3D_OPTICS_INIT(r->Camera->OpticsClass)(Y3d_Scene, tracer, nullptr, r->Camera,
                                              r->CameraModel) != 0)
    return;
  const int64_t sets = std::max(tracer->NumOfSampleSets, 0);
  float *all = (float *)calloc((size_t)samples * (size_t)sets + 1, 2 * sizeof(float));
  if (!all)
    return;
  tracer->AASamples = all;
  const int64_t n = (int64_t)sqrt((double)samples), perSet = n * n;
  if (type == 2) {
    YRandom random;
    Y_RandomInit(42, &random);
    for (int64_t s = 0; s < sets; s++)
      Y3d_CreateStratifiedSamples2D(perSet, 1, &random, all + 2 * s * perSet);
  } else if (type == 1) {
    for (int64_t s = 0; s < sets; s++) {
      float *p = all + 2 * s * perSet;
      for (int64_t y = 0; y < n; y++)
        for (int64_t x = 0; x < n; x++) {
          *p++ = (float)x / (float)n;
          *p++ = (float)y / (float)n;
        }
    }
  }
  tracer->SamplesPerSet = (type == 1 || type == 2) ? (uint64_t)perSet : 0;
}
