// One step of an interactive "Translate Points" drag over a million tagged
// mesh vertices, re-applied from the saved snapshot, and its undo, beside
// Eigen translating the same points in the same run.
#include "y3d.h"
#include "y3d/ShapeSnapshot.h"
#include "yapp/Shell.h"
#include "yapp/Transform.h"

#include <Eigen/Dense>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr int64_t _Points = 1 << 20;

// A scene with one selected model showing a mesh whose vertices are all
// tagged, the snapshot taken and the drag's operator made.
struct _Drag {
  Y3dScene *scene = Y3dScene_New("Bench");
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dMesh *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  Y3dInteraction *interaction = (Y3dInteraction *)YObject_New(&Y3dInteraction_class);
  YOperator *op = nullptr;

  _Drag()
  {
    Y3d_Scene = scene;
    YUndoStack_Init(&Y3dp_UndoStack, 4);
    if (!_OperatorTranslatePoints_class)
      Y3dp_TransformsInit(nullptr);
    model->Node.Header.RefCnt = 1;
    mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
    interaction->Header.RefCnt = 1;
    Y3dVertexGeometry &g = mesh->VertexGeometry;
    char *v = (char *)Y3dMesh_VerticesAdd(mesh, _Points);
    for (int64_t i = 0; i < _Points; i++) {
      const float p[3] = {(float)(i % 1024), (float)(i / 1024), (float)(i % 7)};
      memcpy(v + i * g.VertexSize, p, sizeof p);
      uint16_t flags = Y3DVERTEX_SELECTED;
      memcpy(v + i * g.VertexSize + Y3DVERTEX_FLAGS_OFFSET, &flags, sizeof flags);
    }
    model->Node.Selection = Y3DNODE_SELECTED;
    Y3dModel_AppendObject(model, (Y3dObject *)mesh);
    Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    Y3dp_ShapeSnapshots = Y3dScene_CollectTransformPoints(scene, &Y3dp_ShapeSnapshots_Count, 0, 1);
    const float d[3] = {0.5f, 0.25f, 0};
    Y3dp_TranslatePoints(interaction, d, 7, 1);
    op = interaction->Operation;
  }
  ~_Drag()
  {
    YUndoStack_Free(&Y3dp_UndoStack);
    _Y_Delete(&interaction->Header);
    Y3dModel_RemoveObject(model, (Y3dObject *)mesh);
    _Y_Delete(&model->Node.Header);
    _Y_Delete(&mesh->VertexGeometry.Geometry.Object.Header);
    Y3dScene_Free(scene);
    Y3d_Scene = nullptr;
  }
};

_Drag &_TheDrag()
{
  static _Drag drag;
  return drag;
}

void BM_TranslatePointsStep(benchmark::State &state)
{
  _Drag &drag = _TheDrag();
  float d[3] = {0, 0.25f, 1};
  for (auto _ : state) {
    d[0] += 0.125f;
    benchmark::DoNotOptimize(Y3dp_TranslatePoints(drag.interaction, d, 7, 0));
  }
  state.SetItemsProcessed(state.iterations() * _Points);
}

// The undo writes the saved points back; its diagnostic line per call is
// kept off the benchmark's output.
void BM_TranslatePointsUndo(benchmark::State &state)
{
  _Drag &drag = _TheDrag();
  const auto *cls = (const YOperatorClass *)drag.op->Object.Class;
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO), null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  for (auto _ : state)
    benchmark::DoNotOptimize(cls->Apply(nullptr, drag.op, YOP_UNDO));
  fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(null);
  state.SetItemsProcessed(state.iterations() * _Points);
}

// Eigen translating the same points: the saved positions read from the
// snapshot's records and written into the mesh's vertices, where the step
// reads and writes them.
void BM_EigenTranslate(benchmark::State &state)
{
  _Drag &drag = _TheDrag();
  auto *s = (Y3dShapeSnapshotVertices *)((Y3dTranslatePointsOperator *)drag.op)->Snapshots[0];
  Y3dVertexGeometry &g = drag.mesh->VertexGeometry;
  using Saved = Eigen::Map<const Eigen::Matrix3Xf, 0, Eigen::OuterStride<>>;
  using Points = Eigen::Map<Eigen::Matrix3Xf, 0, Eigen::OuterStride<>>;
  const Saved saved((const float *)((const char *)s->before + 8), 3, s->count,
                    Eigen::OuterStride<>(s->recordSize / (int)sizeof(float)));
  Points points((float *)g.Vertices, 3, g.NumOfVertices,
                Eigen::OuterStride<>(g.VertexSize / (int)sizeof(float)));
  Eigen::Vector3f d(0, 0.25f, 1);
  for (auto _ : state) {
    d.x() += 0.125f;
    points = saved.colwise() + d;
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * _Points);
}

} // namespace

BENCHMARK(BM_TranslatePointsStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslatePointsUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenTranslate)->Unit(benchmark::kMillisecond);
