// One frame of the "Ray-tracer": the changes collected since the last
// complete frame decide what is made again. Geometry that moved or changed
// its shape rebuilds the render shapes and the accelerators; changed
// vertex attributes, materials and textures refresh the shapes in place
// and keep the accelerators; then the point lights, the area lights with
// the light-slot counts and the anti-aliasing sample sets are set up
// before the frame loop starts its workers.
#include "RayTracerPlugin.h"

#include "ycore/Result.h"
#include "y3d/Change.h"
#include "yrender/Rendering.h"
#include "yrender/RenderShapes.h"
#include "yrender/Shading.h"

namespace {

// Scene changes after which the render shapes are made anew: their
// triangles' corners or their number changed.
constexpr uint32_t kRebuild =
    Y3DCHANGE_HIDE_UNHIDE | Y3DCHANGE_NodeTRANSFORM | Y3DCHANGE_HIERARCHY | Y3DCHANGE_PointSetALL |
    Y3DCHANGE_SplineSHAPE | Y3DCHANGE_SplineCONNECTIVITY | Y3DCHANGE_FACE |
    Y3DCHANGE_MeshCONNECTIVITY | Y3DCHANGE_MeshSHAPE | Y3DCHANGE_MeshTRANSFORM |
    Y3DCHANGE_ANIMATION | Y3DCHANGE_AnimationTIME | Y3DCHANGE_AnimationSUBFRAME;

// Scene changes that the shapes take in place: vertex attributes and the
// renderer's material copies.
constexpr uint32_t kRefresh = Y3DCHANGE_VERTEX_NORMAL | Y3DCHANGE_VERTEX_ATTRIBUTE |
                              Y3DCHANGE_MaterialTYPE | Y3DCHANGE_MaterialPARAM |
                              Y3DCHANGE_TextureIMAGE | Y3DCHANGE_TextureMAPPING |
                              Y3DCHANGE_TextureFILTERING | Y3DCHANGE_READ_TEXTURES |
                              Y3DCHANGE_ATTRIBUTES;

// The renderer holds the object (one reference), releasing a different one.
template <typename T> void _Hold(T *&field, T *object)
{
  if (field == object)
    return;
  if (object)
    ((YObject *)object)->RefCnt++;
  if (T *previous = field)
    _Y_Delete((YObject *)previous);
  field = object;
}

// The pending changes join those the frame handles.
void _TakePendingChanges(Y3dRenderer *r)
{
  r->InWork.SceneFlags |= r->Pending.SceneFlags;
  r->InWork.RendererFlags |= r->Pending.RendererFlags;
  r->Pending.SceneFlags = r->Pending.RendererFlags = 0;
}

// Render shapes and accelerators; true when the shapes were made anew (as
// they are for another scene than the one they came from).
bool _UpdateShapes(RayTracerPlugin_Renderer *own, Y3dScene *scene, uint32_t sceneChanges,
                   uint32_t rendererChanges)
{
  Y3dRayTracer *t = &own->RayTracer;
  Y3dRenderer *r = &t->Renderer;
  const uint64_t serial = scene ? scene->Serial : 0;
  const bool rebuild = !t->Accelerator || r->RenderShapes.Count == 0 || serial == 0 ||
                       own->ShapesSceneSerial != serial || (sceneChanges & kRebuild) ||
                       (rendererChanges & Y3DRENDERCHANGE_ACCELERATOR_SETTINGS);
  own->ShapesSceneSerial = serial;
  if (rebuild) {
    Y3dScene_GetRenderShapes(scene, r, Y3DRENDERSHAPES_PREPARE, 1, 0);
    Y3dRenderer_BuildAccelerator(r);
  } else if ((sceneChanges & kRefresh) || (rendererChanges & Y3DRENDERCHANGE_ATTRIBUTES)) {
    Y3dScene_GetRenderShapes(scene, r, Y3DRENDERSHAPES_PREPARE, 0, 0);
  }
  return rebuild;
}

// Point lights, area lights and the light slots every worker gets; the
// light sampling is sized here, before any worker runs.
void _UpdateLights(Y3dRenderer *r, Y3dScene *scene, bool rebuild)
{
  Y3dScene_RefreshLights(scene, r);
  // Besides the area-light samples a shading point takes one record per
  // point light, and two more.
  r->ReservedLightSamples = r->PointLights_Count + 2;
  Y3dScene_SampleLights(nullptr, r, 1, nullptr, rebuild ? 1 : 0);
}

} // namespace

int RayTracerPlugin_RenderFrame(void *window, Y3dRenderer *renderer, Y3dScene *scene,
                                Y3dCamera *camera, Y3dModel *cameraModel, void *)
{
  if (!renderer)
    return YRES_NO_DATA;
  // The record below is this class's own: a renderer of another class has none.
  if (!RayTracerPlugin_Class || !_Y_IsSubClass(renderer->Header.Class, &RayTracerPlugin_Class->Core))
    return YRES_INCOMPATIBLE_DATA;
  Y3dRayTracer *t = (Y3dRayTracer *)renderer;
  Y3dRenderer *r = renderer;
  // A frame still running is given up: its shapes and lights change below.
  Y3dRenderer_Stop(r);
  if (camera) {
    _Hold(r->Camera, camera);
    _Hold(r->CameraModel, cameraModel);
  }
  if (!r->Camera)
    return YRES_NO_DATA;
  if (r->ImageSpecs.Width <= 0 || r->ImageSpecs.Height <= 0)
    return YRES_NO_TARGET_IMAGE;
  if (!RayTracerPlugin_Framing(r))
    return YRES_NO_MEMORY;

  _TakePendingChanges(r);
  const uint32_t sceneChanges = r->InWork.SceneFlags, rendererChanges = r->InWork.RendererFlags;
  // What the workers keep of the shapes, lights and ray settings that
  // changed goes now; their records are filled again when the frame starts.
  Y3dRenderer_ThreadsFree(r, &r->InWork, 0);

  Y3d_RendererUpdateSpectrum(r);
  Y3dRenderer_CheckImageBuffers(r);
  const bool rebuilt =
      _UpdateShapes((RayTracerPlugin_Renderer *)renderer, scene, sceneChanges, rendererChanges);
  _UpdateLights(r, scene, rebuilt);
  Y3dRayTracer_UpdateAASamples(window, t);

  const bool shadows = r->Shadows != 0;
  t->ShadeFunction =
      (void *)(shadows ? RayTracerPlugin_ShadeHitShadows : RayTracerPlugin_ShadeHit);
  t->ShadeFunctionNoShadows = (void *)RayTracerPlugin_ShadeHit;
  return Y3d_RayTrace(window, r, scene, RayTracerPlugin_Trace);
}
