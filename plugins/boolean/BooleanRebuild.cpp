// The rebuild of a boolean's result around the operation: the winged edges
// of both inputs, B's transform into A's frame, the closed test of A, the
// accelerators of both meshes, the naming of a new result, A's vertex
// layout for the result, the progress display of slow rebuilds and the
// profiler sections of every step.
#include "BooleanRebuild.h"

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/StrNumber.h"
#include "ycore/Resource.h"
#include "ycore/ResourceList.h"
#include "ycore/Time.h"
#include "xy/App.h"
#include "xy/Event.h"
#include "y3d/Matrix.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/TextureLayout.h"
#include "y3d/TimerStack.h"
#include "y3d/Transform.h"
#include "y3d/VertexGeometry.h"
#include "y3d/VertexNode.h"
#include "yapp/Status.h"
#include "yrender/RenderShapes.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <system_error>
#include <thread>

namespace {

const char *_Name(const void *object)
{
  const char *name = object ? ((const YObject *)object)->Name : nullptr;
  return name ? name : "";
}

// A model's own matrix: its transform elements in order, or translation,
// rotation and scaling of its transform set; nothing of its parents.
void _LocalMatrix(Y3dModel *model, Y3dMatrix m)
{
  Y3dMatrix_LoadIdentity(m);
  if (!model)
    return;
  const Y3dTransformSet *set = &model->Transform;
  if (set->Transforms_Count > 0) {
    for (int64_t i = 0; i < set->Transforms_Count; i++) {
      Y3dTransform *transform = set->Transforms[i];
      Y3dTransformClass *cls = transform ? (Y3dTransformClass *)transform->Header.Class : nullptr;
      if (cls && cls->ApplyToMatrix)
        cls->ApplyToMatrix(transform, m);
    }
    return;
  }
  Y3dMatrix_Translate(m, set->Translation[0], set->Translation[1], set->Translation[2]);
  Y3dTransformSet_RotateMatrix(m, set);
  Y3dMatrix_Scale(m, set->Scaling[0], set->Scaling[1], set->Scaling[2]);
}

// The profiler's record cleared the first time, then emptied and enabled
// for this rebuild.
void _ProfilerReset()
{
  YTimerStack *stack = &Y3d_TimerStack;
  if (!(stack->Flags & YTIMERSTACK_INITIALISED)) {
    memset(stack, 0, sizeof *stack);
    stack->Flags = YTIMERSTACK_INITIALISED;
  }
  stack->Count = 0;
  stack->Depth = 0;
  stack->Current = -1;
  stack->Flags |= YTIMERSTACK_ENABLED;
}

// A section of the profiler's record that ran from start to end: the
// stack takes pushes and pops from one thread at a time, so work done on
// two threads at once is recorded afterwards with its own times.
void _RecordSection(const char *name, int64_t start, int64_t end, int32_t line)
{
  YTimerStack *stack = &Y3d_TimerStack;
  const int32_t at = stack->Count;
  TimeStamp_PUSH(name, "_Update1", line);
  TimeStamp_POP(line);
  if (stack->Count == at + 1) {
    stack->Entries[at].Start = start;
    stack->Entries[at].End = end;
  }
}

// Runs first on this thread and second on a thread of its own at the same
// time; both here, one after the other, when no thread starts.
template <typename First, typename Second> void _AtOnce(First &&first, Second &&second)
{
  std::thread helper;
  try {
    helper = std::thread([&] { second(); });
  } catch (const std::system_error &) {
    first();
    second();
    return;
  }
  first();
  helper.join();
}

// Both winged edges built, the two meshes at once; false with a diagnostic
// naming the first mesh that has none afterwards.
bool _WingedEdges(Y3dMesh *meshA, Y3dMesh *meshB)
{
  const char *labels[2] = {"Mesh0 WingedEdges", "Mesh1 WingedEdges"};
  Y3dMesh *meshes[2] = {meshA, meshB};
  int64_t start[2], end[2];
  auto build = [&](int i) {
    start[i] = Y_GetMicroseconds();
    Y3dMesh_CreateWingedEdgesFromEdges(meshes[i], 0);
    end[i] = Y_GetMicroseconds();
  };
  if (meshA == meshB)
    build(0), build(1);
  else
    _AtOnce([&] { build(0); }, [&] { build(1); });
  for (int i = 0; i < 2; i++) {
    _RecordSection(labels[i], start[i], end[i], __LINE__);
    if (!meshes[i]->WingedEdges) {
      YDiag(YCodeYellow, "Mesh <%s> has no winged edges: no boolean", _Name(meshes[i]));
      return false;
    }
  }
  return true;
}

// A new result's name from the operation and both inputs, unique in the
// scene, and the result added to every other model that shows A.
void _NameNewResult(Y3dMesh *result, BooleanComponent *c)
{
  const char *format = c->Operation == BOOLEAN_UNION      ? "%s_uni_%s"
                       : c->Operation == BOOLEAN_SUBTRACT ? "%s_sub_%s"
                                                          : "%s_int_%s";
  char name[512];
  snprintf(name, sizeof name, format, _Name(c->Mesh0), _Name(c->Mesh1));
  char *unique = Y3d_Scene ? Y3dScene_GetUniqueObjectName(Y3d_Scene, name) : strdup(name);
  if (unique)
    YObject_SetName(&result->VertexGeometry.Geometry.Object.Header, unique, 0);
  Y3dObject *a = &c->Mesh0->VertexGeometry.Geometry.Object;
  // Appending changes no list of A; the count is read once all the same.
  const int64_t models = a->Models_Count;
  for (int64_t i = 0; i < models; i++)
    if (a->Models[i] && a->Models[i] != c->Mesh0Model)
      Y3dModel_AppendObject(a->Models[i], &result->VertexGeometry.Geometry.Object);
}

// The result takes A's vertex layout and a copy of all of A's vertices.
void _CopyVertexLayout(Y3dMesh *result, const Y3dMesh *meshA)
{
  const Y3dVertexGeometry *from = &meshA->VertexGeometry;
  Y3dVertexGeometry *to = &result->VertexGeometry;
  const YResourceList source = {from->VertexAttributes, from->NumOfVertexAttributes};
  YResourceList copied = {nullptr, 0};
  if (YResourceList_Copy(&source, &copied, 0x600, YRES_UI_ARGS) == YRES_SUCCESS) {
    YResourceList old = {to->VertexAttributes, to->NumOfVertexAttributes};
    Y3dVertexAttribute_ListFree(&old);
    to->VertexAttributes = copied.Resources;
    to->NumOfVertexAttributes = copied.Count;
  } else
    Y3dVertexAttribute_ListFree(&copied);
  Y3dMesh_VerticesFree(result);
  to->VertexSize = from->VertexSize;
  if (from->NumOfVertices <= 0 || !from->Vertices ||
      !Y3dMesh_VerticesAdd(result, from->NumOfVertices))
    return;
  const YResourceList sourceList = {from->VertexAttributes, from->NumOfVertexAttributes};
  const YResourceList destinationList = {to->VertexAttributes, to->NumOfVertexAttributes};
  Y3dVertices_Copy(from->Vertices, from->VertexSize, &sourceList, to->Vertices, to->VertexSize,
                   &destinationList, from->NumOfVertices);
}

} // namespace

void _BooleanTransform(Y3dModel *modelA, Y3dModel *modelB, Y3dMatrix M, Y3dMatrix N)
{
  Y3dMatrix a, b;
  _LocalMatrix(modelA, a);
  _LocalMatrix(modelB, b);
  Y3dMatrix_Invert3x4(a, M);
  // M := M·b: B's own matrix first, then the inverse of A's.
  Y3dMatrix_Mult4x4(b, M);
  Y3dMatrix_LoadIdentity(N);
  Y3dMatrix_TransposeAdjoint3x3(M, N);
  // A mirroring M turns the adjoint's normals inwards: they are turned back,
  // as B's shapes are (their triangles reversed), so that B keeps its
  // outside in A's frame.
  if (Y3dMatrix_Determinant3x3(M) < 0)
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
      N[i] = -N[i];
}

uint8_t _BooleanClosedTest(Y3dMesh *mesh)
{
  if (!mesh || !mesh->Edges || !mesh->WingedEdges)
    return 1;
  uint8_t closed = 1;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    if (mesh->WingedEdges[i].Polygons_Count != 2) {
      mesh->Edges[i].Flags |= Y3DEDGE_SELECTED;
      closed = 0;
    }
  return closed;
}

namespace {

// A mesh's render shapes, B's in A's frame through M and N (its triangles
// reversed when M mirrors), then the BVH accelerator over them; each step
// times itself into the two entries of times.
Y3dAccelerator *_Accelerator(Y3dMesh *mesh, const float *M, const float *N,
                             Y3dRPolyGroupList *shapes, int64_t times[3])
{
  Y3dAccelerator *accelerator = (Y3dAccelerator *)YObject_New(&Y3dAccelerator_class);
  if (!accelerator)
    return nullptr;
  accelerator->Header.RefCnt++;
  Y3dRenderShapeCounters counters = {0, 0, 0};
  times[0] = Y_GetMicroseconds();
  const uint32_t mirrored = M && Y3dMatrix_Determinant3x3(M) < 0 ? Y3DRENDERSHAPES_REVERSE : 0;
  Y3dObject_GetRenderShapes(&mesh->VertexGeometry.Geometry.Object, nullptr, nullptr, nullptr,
                            Y3DRENDERSHAPES_INVISIBLE | Y3DRENDERSHAPES_HIDDEN_MESHES |
                                Y3DRENDERSHAPES_PREPARE | mirrored,
                            M, N, shapes, &counters);
  times[1] = Y_GetMicroseconds();
  if (shapes->Count > 0)
    Y3dAccelerator_Build(accelerator, shapes->Groups, shapes->Count, 2);
  times[2] = Y_GetMicroseconds();
  return accelerator;
}

void _RecordAccelerator(bool b, const int64_t times[3])
{
  _RecordSection(b ? "Mesh1 Y3dObject_GetRenderShapes()" : "Mesh0 Y3dObject_GetRenderShapes()",
                 times[0], times[1], __LINE__);
  _RecordSection(b ? "Mesh1 Y3dAccelerator_Build()" : "Mesh0 Y3dAccelerator_Build()", times[1],
                 times[2], __LINE__);
}

} // namespace

Y3dAccelerator *_BooleanAccelerator(Y3dMesh *mesh, const float *M, const float *N,
                                    Y3dRPolyGroupList *shapes)
{
  int64_t times[3];
  Y3dAccelerator *accelerator = _Accelerator(mesh, M, N, shapes, times);
  if (accelerator)
    _RecordAccelerator(M != nullptr, times);
  return accelerator;
}

void _BooleanProgress(BooleanProgress *progress, float fraction, int64_t now)
{
  if (!progress->Up && now - progress->StartMs > BOOLEAN_PROGRESS_AFTER_MS) {
    Y3dProgressIndicator_SetMessage("%s: updating <%s>", "Boolean",
                                    progress->Name ? progress->Name : "");
    progress->Up = 1;
  }
  if (!progress->Up)
    return;
  Y3dProgressIndicator_Set(nullptr, nullptr, fraction);
  XyApp_Sync(Xy_App);
}

void _BooleanProgressEnd(BooleanProgress *progress)
{
  if (progress->Up)
    Y3dProgressIndicator_Set(nullptr, nullptr, -1.0f);
  progress->Up = 0;
}

Y3dObject *BooleanRebuild_Run(Y3dMesh *result, BooleanComponent *component, int created,
                              uint32_t *)
{
  if (!result || !component || !component->Mesh0 || !component->Mesh1 ||
      !component->Mesh0Model || !component->Mesh1Model)
    return nullptr;
  Y3dMesh *A = component->Mesh0, *B = component->Mesh1;
  BooleanProgress progress = {Y_GetMilliseconds(), _Name(result), 0};
  _ProfilerReset();
  TimeStamp_PUSH(_Name(result), "_Update1", __LINE__);
  if (!_WingedEdges(A, B)) {
    TimeStamp_POP(__LINE__);
    return nullptr;
  }
  Y3dMesh_FreeCaches(result);
  Y3dMesh_EdgesFree(result);
  Y3dMesh_PolyGroupsFree(result);
  Y3dMesh_VerticesFree(result);

  Y3dMatrix M, N;
  _BooleanTransform(component->Mesh0Model, component->Mesh1Model, M, N);
  const uint8_t closedA = _BooleanClosedTest(A);
  _BooleanProgress(&progress, 0.0f / BOOLEAN_PROGRESS_STEPS, Y_GetMilliseconds());
  Y3dRPolyGroupList shapesA = {nullptr, 0, 0}, shapesB = {nullptr, 0, 0};
  // Both accelerators at once: the profiler's stack is off meanwhile, as
  // the host's own sections inside would come from two threads.
  Y3dAccelerator *acceleratorA = nullptr, *acceleratorB = nullptr;
  int64_t timesA[3], timesB[3];
  const uint8_t profiling = Y3d_TimerStack.Flags & YTIMERSTACK_ENABLED;
  Y3d_TimerStack.Flags &= (uint8_t)~YTIMERSTACK_ENABLED;
  auto buildA = [&] { acceleratorA = _Accelerator(A, nullptr, nullptr, &shapesA, timesA); };
  auto buildB = [&] { acceleratorB = _Accelerator(B, M, N, &shapesB, timesB); };
  if (A == B)
    buildA(), buildB();
  else
    _AtOnce(buildA, buildB);
  Y3d_TimerStack.Flags |= profiling;
  if (acceleratorA)
    _RecordAccelerator(false, timesA);
  _BooleanProgress(&progress, 1.0f / BOOLEAN_PROGRESS_STEPS, Y_GetMilliseconds());
  if (acceleratorB)
    _RecordAccelerator(true, timesB);
  _BooleanProgress(&progress, 2.0f / BOOLEAN_PROGRESS_STEPS, Y_GetMilliseconds());

  if (created) {
    _NameNewResult(result, component);
    progress.Name = _Name(result);
  }
  _CopyVertexLayout(result, A);
  _Boolean(component, A, acceleratorA, B, acceleratorB, M, N, result, closedA);
  if (component->MergePolyGroups.Merge && result->PolyGroups_Count >= 2)
    Y3dMesh_MergePolyGroups(result, &component->MergePolyGroups);
  _BooleanProgress(&progress, 3.0f / BOOLEAN_PROGRESS_STEPS, Y_GetMilliseconds());

  // The accelerators go before the shapes whose triangles they point at.
  for (Y3dAccelerator *accelerator : {acceleratorA, acceleratorB})
    if (accelerator)
      _Y_Delete(&accelerator->Header);
  Y3dRPolyGroups_Free(&shapesA);
  Y3dRPolyGroups_Free(&shapesB);
  component->Pending = 0;
  TimeStamp_POP(__LINE__);
  char elapsed[64];
  YDiag(YCodeGreen, "Boolean <%s> = <%s> <%s>: %s, failed polygons A %lld B %lld", _Name(result),
        _Name(A), _Name(B),
        YStr_MicrosecondsToString((Y_GetMilliseconds() - progress.StartMs) * 1000, elapsed, 0),
        (long long)component->MeshAPolygonsFailed, (long long)component->MeshBPolygonsFailed);
  _BooleanProgressEnd(&progress);
  return &result->VertexGeometry.Geometry.Object;
}
