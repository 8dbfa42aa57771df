// Renderer objects: the base class "Renderer" with its settings, creation in
// one fixed-size block, the per-thread records, stopping, cache release, the
// change queues, the drawing stages and the small queries.
#include "RendererInternal.h"

#include "ycore/Color.h"
#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/Spectrum.h"
#include "ycore/StrCompare.h"
#include "y3d/Light.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cassert>

// Supplies what all renderer classes share: creating the object, its per-thread records, stopping,
// and releasing caches and queues. Work that a derived class can extend goes through class slots,
// which run from the root class down when something is set up and from the object's own class up
// when it is released. Worker records must be released before the thread set and the objects they
// refer to, and Y3dRenderer_ThreadsInit has to run again when the thread count changes. The
// running state is one atomic word, while the InWork and Pending queues carry change flags
// together with references to objects.
const char *Y3dDrawingStage_Transparent = "Transparent";
const char *Y3dDrawingStage_Last = "Last";
const int64_t Y3dRenderer_ThreadsLazyFreeIncativeMilliseconds = 5000;

namespace {

// ---- Drawing stages ----

void _DrawingStage_Init(YObject *object)
{
  Y3dDrawingStage *stage = (Y3dDrawingStage *)object;
  stage->Items = nullptr;
  stage->Items_Count = stage->Items_CountAllocated = 0;
}

int _DrawingStage_Free(YObject *object)
{
  Y3dDrawingStage *stage = (Y3dDrawingStage *)object;
  free(stage->Items);
  // Running Init again nulls the pointer and both counts, so the stage is left empty and a second
  // Free would only free null.
  _DrawingStage_Init(object);
  return 0;
}

// The class chain of a renderer, the object's class first.
template <typename F> void _LeafFirst(const Y3dRenderer *renderer, F &&f)
{
  // The cast in the loop relies on Core standing at the start of Y3dRendererClass and on each
  // class in the chain being embedded in one. The depth limit ends the walk even if the SuperClass
  // links form a loop.
  const YClass *c = renderer->Header.Class;
  for (int depth = 0; c && depth < YCLASS_MAX_DEPTH; c = c->SuperClass, depth++)
    f((const Y3dRendererClass *)c);
}

template <typename F> void _RootFirst(const YClass *cls, F &&f)
{
  // SuperClass links lead only upwards, so the chain is collected first and then replayed
  // backwards. For a RayTracer the array holds RayTracer, Renderer with n = 2, and f gets Renderer
  // first, then RayTracer.
  const YClass *chain[YCLASS_MAX_DEPTH];
  int n = 0;
  for (; cls && n < YCLASS_MAX_DEPTH; cls = cls->SuperClass)
    chain[n++] = cls;
  while (n > 0)
    f((const Y3dRendererClass *)chain[--n]);
}

// The ThreadFree slots of the class chain, derived first, on the records
// from first up to the thread count.
void _ThreadsFreeFrom(Y3dRenderer *renderer, int64_t first, Y3dChanges *changes)
{
  // When first is not below the current thread count the loop does nothing, which is the usual
  // case when Y3dRenderer_ThreadsInit is called again with an unchanged count.
  for (int64_t i = first; i < renderer->Threads.Threads_Count; i++) {
    Y3dRendererThread *t = _Y3dRenderer_Thread(renderer, i);
    _LeafFirst(renderer, [&](const Y3dRendererClass *c) {
      if (c->ThreadFree)
        c->ThreadFree(t, changes);
    });
  }
}

// ---- The base class slots ----

void _Renderer_Init(YObject *object)
{
  Y3dRenderer *r = (Y3dRenderer *)object;
  // The block arrives cleared (Y3dRenderer_New); the defaults follow.
  r->SubFrames = 1;
  r->StartPixS = 4;
  r->Byte1 = 1;
  r->FrameSubFrames = 1;
  r->Byte2 = 1;
  r->ColorPixelType = YpPIXEL_RGB;
  r->NumOfSpectralSamples = 3;
  r->Wavelengths[0] = 380.0f;
  r->Wavelengths[1] = 720.0f;
  // The colour library works on 4 x 4 matrices; the renderer keeps 3 x 3.
  float toXYZ[16] = {0}, toRGB[16] = {0};
  Yc_RGBtoXYZInit(YCXYZ_REC709_E, toXYZ);
  Yc_Matrix3x3Invert_f32(toXYZ, toRGB);
  for (int row = 0; row < 3; row++)
    for (int column = 0; column < 3; column++) {
      // Skips the fourth element of each source row: row 1, column 2 is read from index 6 and
      // stored at index 5.
      r->RGBtoXYZ[3 * row + column] = toXYZ[4 * row + column];
      r->XYZtoRGB[3 * row + column] = toRGB[4 * row + column];
    }
  r->UsePointLights = 1;
  r->AntiAliasingType = 2;
  r->TextureAnisoSamples = 4;
  r->Bloom.Power = 2.0f;
  r->Bloom.Strength = 0.5f;
  YpToneMapper_Init(&r->ToneMapper);
  YpExposure_Init(&r->Exposure);
  r->CreateHDR = 1;
  r->Byte3 = 3;
  r->DrawingMode &= Y3DDRAWMODE_KEPT;
  // All 31 low scene bits and all 7 low renderer bits start out set, so Y3dChanges_HasChanges is
  // true for InWork before anything has been edited.
  r->InWork.SceneFlags = 2147483647u;
  r->InWork.RendererFlags = 127u;
  Y3dOverlaySettings_Init(&r->Overlay);
  Y3dShow_Init(&r->Show);
  // Clears the low nine bits and keeps the rest. The separate load and store are enough here
  // because the object has not been handed to any other thread yet.
  r->State.store(r->State.load() & ~0x1ffu);
  std::fill(std::begin(r->TimeStamps), std::end(r->TimeStamps), -1);
  for (const char *name : {Y3dDrawingStage_Transparent, Y3dDrawingStage_Last}) {
    // A stage that cannot be created is skipped, so a renderer may have fewer than two stages and
    // code looking one up must allow for its absence.
    YObject *stage = YObject_New(&Y3dDrawingStage_class);
    if (!stage)
      continue;
    // The stage keeps the name string itself: stages are found by its address.
    YObject_SetName(stage, (char *)name, 1);
    _YLst_ObjectAddA((YObject ***)&r->DrawingStages, &r->DrawingStages_Count,
                     &r->DrawingStages_CountAllocated, 4, stage);
  }
  // The record size set here is that of the base record. A derived Init runs later and replaces
  // it, as RayTracer does with the size of Y3dRayTracerThread; this has to happen before any
  // records are allocated.
  YThreadSet_Init(&r->Threads, (int32_t)sizeof(Y3dRendererThread), 1);
  for (pthread_mutex_t &mutex : r->Mutexes)
    pthread_mutex_init(&mutex, nullptr);
  r->AreaLightsOn = 1;
}

void _Renderer_FreeCaches(Y3dRenderer *r)
{
  // Area lights go before the shapes. A light and its group hold each other, and
  // Y3dRPolyGroups_Free can only undo that pair when nothing else holds the light; a reference
  // left in this list would keep both alive.
  if (r->AreaLights_Count > 0)
    YLst_ObjectsFree(&r->AreaLights, &r->AreaLights_Count);
  free(r->LightSamples);
  r->LightSamples = nullptr;
  r->LightSamples_Count = 0;
  _Y3dRenderer_PointLightsFree(r);
  Y3dRenderer_ShapesFree(r);
  Y3dRenderer_ImagesFree(r);
}

void _Renderer_ThreadInit(Y3dRenderer *r, Y3dRendererThread *t, int reinit)
{
  t->LightSamplesTaken = t->LightSamplesLit = 0;
  // Each worker gets its own copy of the camera but shares the camera model by reference. Without
  // a camera in the renderer, the record's camera is left as it was.
  if (r->Camera)
    Y3dCamera_Copy(r->Camera, &t->Camera);
  _Hold(t->CameraModel, r->CameraModel);
  t->Renderer = r;
  t->Window = t->Progress = nullptr;
  t->FrameLoopWord = 0;
  // A failed allocation leaves no slots: the light loops never see a count
  // without an array, and the frame does not start.
  _Y3dThreadArray_Fit(t->LightSlots, t->NumOfLightSlots, r->NumOfLightSlots, reinit);
  // The seeds depend only on the thread index, so each call restarts the same random sequences for
  // a given worker.
  Y_RandomInit((uint32_t)t->Thread.Index, &t->Random);
  Y_RandomInit((uint32_t)t->Thread.Index + 1, &t->Random2);
  for (int i = 0; i < 4; i++)
    _Hold(t->BakeTarget[i], r->BakeTarget[i]);
}

void _Renderer_ThreadFree(Y3dRendererThread *t, Y3dChanges *changes)
{
  // Null changes mean that everything goes. Otherwise the light slots survive unless lights or
  // their sampling changed, so they can be used again; the camera, its model and the bake targets
  // are released in either case.
  if (!changes || (changes->SceneFlags & (Y3DCHANGE_LIGHT | Y3DCHANGE_LIGHT_SAMPLING)))
    _Y3dThreadArray_Fit(t->LightSlots, t->NumOfLightSlots, 0, 0);
  _Release(t->Camera);
  YThreadSet *set = t->Thread.ThreadSet;
  // The camera model and bake targets are shared with the renderer and the other records, so their
  // references are dropped under the set's mutex. The camera above is the worker's own copy and
  // needs no lock.
  if (set)
    pthread_mutex_lock(&set->Mutex);
  _Release(t->CameraModel);
  for (YObject *&target : t->BakeTarget)
    _Release(target);
  if (set)
    pthread_mutex_unlock(&set->Mutex);
}

int _Renderer_Free(YObject *object)
{
  Y3dRenderer *r = (Y3dRenderer *)object;
  // Worker records go first: their ThreadFree slots lock the thread set's mutex and drop
  // references to the camera model and bake targets, so the set must still be intact.
  Y3dRenderer_ThreadsFree(r, nullptr, 1);
  YThreadSet_FreeContents(&r->Threads);
  _Release(r->Camera);
  _Release(r->CameraModel);
  // Like Y3dRenderer_ThreadsFree above, this walks the chain from the object's own class, so slots
  // of derived classes run inside this base Free too and must cope with fields that are already
  // released.
  Y3dRenderer_FreeCaches(r);
  free(r->FullGrid);
  free(r->BlockGrid);
  r->FullGrid = r->BlockGrid = nullptr;
  for (YObject *&target : r->BakeTarget)
    _Release(target);
  _Release(r->InsideObject);
  for (pthread_mutex_t &mutex : r->Mutexes)
    pthread_mutex_destroy(&mutex);
  YpToneMapper_FreeContents(&r->ToneMapper);
  for (float **table : {&r->CIEX, &r->CIEY, &r->CIEZ}) {
    free(*table);
    *table = nullptr;
  }
  _Y3dRenderer_PointLightsFree(r);
  YLst_ObjectsFreeA((YObject ***)&r->DrawingStages, &r->DrawingStages_Count,
                    &r->DrawingStages_CountAllocated);
  Y3dRenderer_ClearChangeQueues(r);
  Y3dRenderer_ShapesFree(r);
  YLst_ObjectsFreeA(&r->Objects, &r->Objects_Count, &r->Objects_CountAllocated);
  return 0;
}

#define _R(field) (int64_t)offsetof(Y3dRenderer, field)
#define _RES(name, type, offset) {name, type, offset, 0, 0, 0, 0, nullptr, nullptr}

// Entries hold byte offsets from the start of the object, so the table also fits derived classes,
// which begin with a Y3dRenderer. The type of an entry must match the width of its field.
YResource _Renderer_resources[] = {
  _RES("Anti-aliasing type", YRESTYPE_UINT8, _R(AntiAliasingType)),
  _RES("Texture aniso samples", YRESTYPE_INT32, _R(TextureAnisoSamples)),
  _RES("Sub-frames", YRESTYPE_INT32, _R(SubFrames)),
  _RES("BGColor", YRESTYPE_FLOAT32_4, _R(BGColor)),
  _RES("Tx", YRESTYPE_BOOLEAN, _R(Tx)),
  _RES("GridXY", YRESTYPE_BOOLEAN, _R(Overlay.GridXY)),
  _RES("GridXZ", YRESTYPE_BOOLEAN, _R(Overlay.GridXZ)),
  _RES("GridYZ", YRESTYPE_BOOLEAN, _R(Overlay.GridYZ)),
  _RES("Axes", YRESTYPE_BOOLEAN, _R(Overlay.Axes)),
  _RES("Splines", YRESTYPE_BOOLEAN, _R(Show.Splines)),
  _RES("Faces", YRESTYPE_BOOLEAN, _R(Show.Faces)),
  _RES("Hidden object wireframe", YRESTYPE_BOOLEAN, _R(Show.HiddenObjectWireframe)),
  _RES("Selected object wireframe", YRESTYPE_BOOLEAN, _R(Show.SelectedObjectWireframe)),
  _RES("Unselected object wireframe", YRESTYPE_BOOLEAN, _R(Show.UnselectedObjectWireframe)),
  _RES("Vertices", YRESTYPE_BOOLEAN, _R(Show.Vertices)),
  _RES("SplineCVs", YRESTYPE_BOOLEAN, _R(Show.SplineCVs)),
  _RES("SplineTangents", YRESTYPE_BOOLEAN, _R(Show.SplineTangents)),
  _RES("SplineNormals", YRESTYPE_BOOLEAN, _R(Show.SplineNormals)),
  _RES("NodeOrigins", YRESTYPE_BOOLEAN, _R(Show.NodeOrigins)),
  _RES("Skeletons", YRESTYPE_BOOLEAN, _R(Show.Skeletons)),
  _RES("Bounds", YRESTYPE_BOOLEAN, _R(Show.Bounds)),
  _RES("CreateHDR", YRESTYPE_BOOLEAN, _R(CreateHDR)),
  _RES("AdaptiveExposure", YRESTYPE_BOOLEAN, _R(Exposure.AdaptiveExposure)),
  _RES("Gain", YRESTYPE_FLOAT32, _R(Exposure.Gain)),
  _RES("Gamma", YRESTYPE_FLOAT32, _R(Exposure.Gamma)),
  _RES("Save depth image", YRESTYPE_BOOLEAN, _R(SaveDepthImage)),
  _RES("Save shadow image", YRESTYPE_BOOLEAN, _R(SaveShadowImage)),
};

#undef _RES
#undef _R

// Allocates the block and runs the Init slots; listed when asked.
Y3dRenderer *_New(Y3dRendererClass *cls, bool listed)
{
  if (!cls)
    return nullptr;
  void *block = calloc(1, Y3dRENDERER_MAX_SIZE);
  // A class larger than the block would have its Init write past the end. The assert disappears in
  // builds with NDEBUG, so abort stops the program there as well.
  if (cls->Core.StructSize > Y3dRENDERER_MAX_SIZE) {
    printf("%s() %s:%d PClass->StructSize %lld\n", __func__, Y_FILE_NAME, __LINE__,
           (long long)cls->Core.StructSize);
    assert(!"PClass->StructSize <= Y3dRENDERER_MAX_SIZE");
    abort();
  }
  if (!block)
    return nullptr;
  YObject *object = (YObject *)block;
  object->Class = &cls->Core;
  // The class pointer is set before this, and base defaults are written before derived ones, so a
  // derived Init can override them without restoring anything.
  _RootFirst(&cls->Core, [&](const Y3dRendererClass *c) {
    if (c->Core.Init)
      c->Core.Init(object);
  });
  // Only classes flagged YCLASS_KEEP_INSTANCES keep a list of their objects, and the object is
  // added after its Init slots have finished.
  if (listed && (cls->Core.Flags & YCLASS_KEEP_INSTANCES))
    YLst_PointerAddA((void ***)&cls->Core.Objects, &cls->Core.Objects_Count,
                     &cls->Core.Objects_CountAllocated, 16, object);
  return (Y3dRenderer *)object;
}

} // namespace

YClass Y3dDrawingStage_class = {
  (char *)"DrawingStage", sizeof(Y3dDrawingStage), nullptr, nullptr, 0, nullptr, 0, 0, 0,
  nullptr, 0, 0, _DrawingStage_Init, nullptr, _DrawingStage_Free};

// Null slots are skipped by the chain walks, so a derived class fills in only what it adds. The
// resource count is computed from the table and follows it when entries are added.
Y3dRendererClass Y3dRenderer_class = {
  .Core = {(char *)"Renderer", sizeof(Y3dRenderer), nullptr, _Renderer_resources,
           (int64_t)(sizeof _Renderer_resources / sizeof _Renderer_resources[0]), nullptr, 0, 0,
           0, nullptr, 0, 0, _Renderer_Init, nullptr, _Renderer_Free},
  .ClassFree = nullptr,
  .ThreadInit = _Renderer_ThreadInit,
  .ThreadFree = _Renderer_ThreadFree,
  .FreeCaches = _Renderer_FreeCaches,
  .Update = nullptr,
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

Y3dRenderer *Y3dRenderer_New(Y3dRendererClass *cls) { return _New(cls, true); }

// A clone is built the same way but is not entered in the class's list of instances.
Y3dRenderer *Y3dRenderer_CloneNew(Y3dRendererClass *cls) { return _New(cls, false); }

void Y3dRenderer_FreeCaches(Y3dRenderer *renderer)
{
  if (!renderer)
    return;
  // Derived classes release first: a RayTracer drops its accelerators before the base slot frees
  // the shapes.
  _LeafFirst(renderer, [&](const Y3dRendererClass *c) {
    if (c->FreeCaches)
      c->FreeCaches(renderer);
  });
}

int Y3dRenderer_ThreadsInit(Y3dRenderer *renderer, int64_t count)
{
  if (!renderer || count < 0)
    return -60;
  // Non-zero when the array must grow. With 8 records allocated and in use, asking for 16 gives 1
  // and releases all 8, while asking for 4 gives 0 and releases only records 4 to 7; records 0 to
  // 3 keep arrays that still fit.
  const int reinit = renderer->Threads.Threads_CountAllocated < count;
  // Growing the array clears the records: release what they hold first.
  // Records beyond a smaller count are no longer walked: release them too.
  _ThreadsFreeFrom(renderer, reinit ? 0 : count, nullptr);
  if (YThreads_Init(&renderer->Threads, count) < 0)
    return -60;
  int result = 0;
  for (int64_t i = 0; i < count; i++) {
    Y3dRendererThread *t = _Y3dRenderer_Thread(renderer, i);
    _RootFirst(renderer->Header.Class, [&](const Y3dRendererClass *c) {
      if (c->ThreadInit)
        c->ThreadInit(renderer, t, reinit);
    });
    // The failure is noted but the loop goes on, so that every record is initialised and can later
    // be released in the ordinary way.
    if (renderer->NumOfLightSlots > 0 && !t->LightSlots)
      result = -60;
  }
  return result;
}

void Y3dRenderer_ThreadsFree(Y3dRenderer *renderer, Y3dChanges *changes, int freeRecords)
{
  if (!renderer)
    return;
  // With changes given, the slots keep arrays that those changes do not affect. A caller that also
  // sets freeRecords should pass null changes, as _Renderer_Free does, or the kept arrays would
  // lose their only owner along with the block.
  _ThreadsFreeFrom(renderer, 0, changes);
  if (freeRecords) {
    free(renderer->Threads.Threads);
    renderer->Threads.Threads = nullptr;
    renderer->Threads.Threads_Count = renderer->Threads.Threads_CountAllocated = 0;
  }
}

int Y3dRenderer_Stop(Y3dRenderer *renderer)
{
  if (!renderer)
    return 0;
  // Cleared before the wait, so that workers can see it while the caller is blocked. The atomic
  // operation leaves the other bits alone.
  renderer->State.fetch_and((uint16_t)~Y3DRENDERER_RUNNING);
  const int joined = YThreads_WaitForFinish(&renderer->Threads);
  if (joined > 0) {
    uint16_t state = renderer->State.load();
    // Replaces only the state field and preserves flag bits that another thread may change
    // meanwhile; a failed exchange reloads state and tries again. When no thread was joined, the
    // state field stays as it was.
    while (!renderer->State.compare_exchange_weak(
        state, (uint16_t)((state & ~Y3DRENDERER_STATE_MASK) | Y3DRENDERER_STOPPED))) {
    }
  }
  return joined > 0;
}

void Y3dRender_QueueClear(Y3dChanges *changes)
{
  if (!changes)
    return;
  // The queue owns a reference to each of these objects, so resetting the flags alone would leak
  // them.
  for (YObject *&object : changes->Objects)
    _Release(object);
  changes->SceneFlags = changes->RendererFlags = 0;
}

void Y3dRenderer_ClearChangeQueues(Y3dRenderer *renderer)
{
  if (!renderer)
    return;
  Y3dRender_QueueClear(&renderer->InWork);
  Y3dRender_QueueClear(&renderer->Pending);
}

int Y3dChanges_HasChanges(const Y3dChanges *changes)
{
  // Only the flags count; an object held in the queue without a flag is not a change.
  return changes && (changes->SceneFlags || changes->RendererFlags);
}

void Y3dRenderer_DrawingStagesReset(Y3dRenderer *renderer)
{
  // Only the item counts are reset. The arrays and their capacity stay, so the next frame can fill
  // them without allocating.
  for (int64_t i = 0; renderer && i < renderer->DrawingStages_Count; i++)
    if (renderer->DrawingStages[i])
      renderer->DrawingStages[i]->Items_Count = 0;
}

char *Y3dRenderer_StateToString(Y3dRenderer *renderer, char *buffer, int64_t size)
{
  static const char *const names[] = {"IDLE", "PREPARING_FRAME", "RENDERING", "PAUSED", "STOPPED"};
  if (!buffer || size <= 0)
    return buffer;
  // The state is loaded once so that both parts of the text describe the same moment. A null
  // renderer reads as 0, "IDLE"; state 2 with the accelerator flag gives
  // "RENDERINGBuildingAccelerator", with no separator, cut to fit the buffer.
  const uint16_t state = renderer ? renderer->State.load() : 0;
  const unsigned low = state & Y3DRENDERER_STATE_MASK;
  snprintf(buffer, (size_t)size, "%s%s", low < 5 ? names[low] : "?",
           (state & Y3DRENDERER_BUILDING_ACCELERATOR) ? "BuildingAccelerator" : "");
  return buffer;
}

int Y3dRenderer_NeedsToneMapping(const Y3dRenderer *renderer)
{
  // Unit gain and unit gamma without adaptive exposure leave nothing to map. The comparison is
  // exact, so a gamma of 1.001 already asks for tone mapping.
  return renderer && !(renderer->Exposure.Gain[0] == 1.0f && renderer->Exposure.Gamma == 1.0f &&
                       !renderer->Exposure.AdaptiveExposure);
}

void _Y3dRenderer_GetShading(const void *renderer, Y3dRendererShading *shading)
{
  if (!shading)
    return;
  const YObject *object = (const YObject *)renderer;
  if (!object || !object->Class || !_Y_IsSubClass(object->Class, &Y3dRenderer_class.Core)) {
    // What a renderer starts with, without anisotropic texture samples.
    *shading = {0, YCMODEL_RGB, 3, 380.0f, 720.0f};
    return;
  }
  const Y3dRenderer *r = (const Y3dRenderer *)renderer;
  *shading = {r->TextureAnisoSamples, r->ColorPixelType, r->NumOfSpectralSamples,
              r->Wavelengths[0], r->Wavelengths[1]};
}

Y3dMaterial *Y3dRenderer_MaterialByName(Y3dRenderer *renderer, const char *name)
{
  for (int64_t i = 0; renderer && i < renderer->RenderShapes.Count; i++) {
    Y3dRPolyGroup *shape = renderer->RenderShapes.Groups[i];
    // The first match in list order wins. The pointer is returned without taking a reference, so
    // it stays valid only as long as something else holds the material.
    if (shape && shape->material && YStr_Equal(shape->material->Header.Name, name))
      return shape->material;
  }
  return nullptr;
}

void _Y3dRenderer_PointLightsFree(Y3dRenderer *renderer)
{
  // The pointer and counts are cleared as well because _Renderer_Free gets here twice, once
  // through the caches and once directly.
  free(renderer->PointLights);
  renderer->PointLights = nullptr;
  renderer->PointLights_Count = renderer->PointLights_CountAllocated = 0;
}

void Y3dRenderer_FreeLightSamples(Y3dRenderer *renderer)
{
  // This releases the area light objects; the LightSamples array is freed separately in
  // _Renderer_FreeCaches.
  if (renderer)
    YLst_ObjectsFree(&renderer->AreaLights, &renderer->AreaLights_Count);
}

void Y3dGPUAA_Init(Y3dGPUAA *aa)
{
  if (!aa)
    return;
  aa->MSAA = 1;
  aa->SSAA = 4;
  aa->LineAA = aa->PolyAA = 0;
}
