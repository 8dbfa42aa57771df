// The debug rays of a frame shown as splines: the samples the workers kept
// for inspection are gathered into the ray statistics of the renderer's
// accelerator, and each becomes a line from just in front of the ray's
// origin to its hit, in the model "[window]_class_DebugRays" of the current
// scene, which each frame's rays replace.
#include "yapp/RendererControl.h"

#include <stdio.h>
#include <string.h>

#include "ycore/List.h"
#include "y3d/Change.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Spline.h"
#include "yapp/Schematics.h"
#include "yapp/Window.h"
#include "yapp/WindowServices.h"
#include "yrender/RayTrace.h"
#include "yrender/RayTracer.h"

namespace {

// What the display is told when the debug rays changed.
constexpr uint32_t kRaysChanged =
    Y3DCHANGE_SCHEMATICS | Y3DCHANGE_SplineSHAPE | Y3DCHANGE_SplineCONNECTIVITY;
// The rays start this many direction lengths in front of their origin.
constexpr float kStartAt = 3;

// Moves every worker's debug rays into the accelerator's list and clears
// the workers' statistics; the rays of the frame in the list.
int64_t _Gather(Y3dRenderer *r, Y3dRayStats *into)
{
  if (r->Threads.Threads && r->Threads.ThreadStructSize >= (int32_t)sizeof(Y3dRayTracerThread))
    for (int64_t i = 0; i < r->Threads.Threads_Count; i++) {
      Y3dRayStats *own = &_Y3dRayTracer_Thread(r, i)->Accelerators[0].RayStats;
      if (own->NumOfDebugRays > 0 && own->DebugRays)
        if (void *room = YLst_StructsAddA((void **)&into->DebugRays, &into->NumOfDebugRays,
                                          &into->NumOfAllocatedDebugRays, sizeof(Y3dDebugRay),
                                          own->NumOfDebugRays))
          memcpy(room, own->DebugRays, (size_t)own->NumOfDebugRays * sizeof(Y3dDebugRay));
      Y3dRayStats_Clear(own);
    }
  return into->DebugRays ? into->NumOfDebugRays : 0;
}

void _At(float *to, const float *origin, const float *direction, float t)
{
  for (int k = 0; k < 3; k++)
    to[k] = origin[k] + t * direction[k];
}

// One ray as a two-point spline of the model, coloured by its sample's
// radiance in RGB mode.
void _AddRay(Y3dModel *model, const Y3dDebugRay &ray, bool rgb, Y3dScene *scene)
{
  auto *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  if (!spline)
    return;
  if (rgb) {
    const float *radiance = ray.Accumulator.Result;
    spline->RGBAColor[0] = radiance[0];
    spline->RGBAColor[1] = radiance[1];
    spline->RGBAColor[2] = radiance[2];
    spline->RGBAColor[3] = 1;
    spline->UseCustomColor = 1;
  }
  if (Y3dSplineCV *cvs = Y3dSpline_AddCVs(spline, 2)) {
    _At(cvs[0].Position, ray.Ray.Origin, ray.Ray.Direction, kStartAt);
    _At(cvs[1].Position, ray.Ray.Origin, ray.Ray.Direction, ray.Hit.T);
  }
  Y3dObject_UpdateForDisplay((Y3dObject *)spline, 2048, 0, scene);
  if (!Y3dModel_AppendObject(model, (Y3dObject *)spline)) {
    spline->Geometry.Object.Header.RefCnt = 1;
    _Y_Delete(&spline->Geometry.Object.Header);
  }
}

} // namespace

void _Renderer_CollectDebugRays(void *window, Y3dRenderer *renderer)
{
  Y3dRayTracer *tracer = _Y3dRenderer_AsRayTracer(renderer);
  if (!tracer || !tracer->DebugRays || !tracer->Accelerator)
    return;
  Y3dRayStats *stats = &tracer->Accelerator->RayStats;
  const int64_t n = _Gather(renderer, stats);
  Y3dScene *scene = Y3d_Scene;
  if (!scene)
    return;

  const Y3dWindow *w = (const Y3dWindow *)window;
  char name[1024];
  snprintf(name, sizeof name, "[%s]_%s_DebugRays", w && w->Header.Name ? w->Header.Name : "",
           renderer->Header.Class->Name ? renderer->Header.Class->Name : "");
  Y3dNode *node = Y3dScene_NodeByName(scene, name);
  Y3dModel *model = node && _Y_IsSubClass(node->Header.Class, &Y3dModel_class) ? (Y3dModel *)node
                                                                              : nullptr;
  bool isNew = false;
  if (model) {
    const bool removed = model->Objects_Count > 0;
    if (removed)
      Y3dModel_RemoveObjects(model);
    if (n == 0) {
      if (removed)
        Y3dWindows_RedrawByChangeFlags(scene, kRaysChanged);
      return;
    }
  } else {
    if (n == 0)
      return;
    model = (Y3dModel *)YObject_New(&Y3dModel_class);
    if (!model)
      return;
    YObject_SetName(&model->Node.Header, strdup(name), 0);
    isNew = true;
  }
  Y3dNodeHrc_UpdateMatrices(&model->Node, 1);

  const bool rgb = renderer->NumOfSpectralSamples == 3;
  for (int64_t i = 0; i < n; i++)
    _AddRay(model, stats->DebugRays[i], rgb, scene);
  // The scene holds the new model; one it cannot take goes again.
  if (!Y3dScene_NodeHrcAdd(scene, &model->Node, Y3DSCENE_ADD_NOTIFY) && isNew) {
    model->Node.Header.RefCnt = 1;
    _Y_Delete(&model->Node.Header);
    return;
  }
  Y3dScene_ObjectsUpdateModelList(scene);
  Y3dScene_LayoutOnSchematics(scene, 1);
  Y3dWindows_RedrawByChangeFlags(scene, kRaysChanged);
}
