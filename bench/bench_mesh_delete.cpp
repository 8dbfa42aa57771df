// Deleting a tenth of the vertices and dissolving a tenth of the edges of a
// million-triangle mesh as undoable edits: the records filled and applied,
// and the undo; OpenMesh deletes the same vertices and collects its garbage
// in the same run.
#include "BenchMesh.h"
#include "y3d.h"
#include "yapp/MeshEdit.h"

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

using OMesh = OpenMesh::TriMesh_ArrayKernelT<>;

// The shared mesh with its edges, the vertices to delete (every tenth) and
// the edges to dissolve (every tenth).
struct _Shared {
  Y3dMesh *Mesh = nullptr;
  Y3dPolyGroup *Group = nullptr;
  std::vector<int64_t> Vertices, Edges;
  OMesh Peer;

  _Shared()
  {
    Y3dp_MeshEditInit();
    Mesh = benchmesh::WavyGrid(10, 0.5f, 0.7f, 0.3f, &Group);
    Mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
    Y3dMesh_CreateEdgesFromPolygons(&Mesh->VertexGeometry, nullptr, 0, 0);
    for (int64_t i = 0; i < Mesh->VertexGeometry.NumOfVertices; i += 10)
      Vertices.push_back(i);
    for (int64_t i = 5; i < Mesh->NumOfEdges; i += 10)
      Edges.push_back(i);
    const Y3dVertexGeometry &v = Mesh->VertexGeometry;
    std::vector<OMesh::VertexHandle> handles;
    for (int64_t i = 0; i < v.NumOfVertices; i++) {
      const float *p = (const float *)((const char *)v.Vertices + i * v.VertexSize);
      handles.push_back(Peer.add_vertex(OMesh::Point(p[0], p[1], p[2])));
    }
    const int32_t nodeSize = Group->Base.VertexNodeSize;
    for (int64_t j = 0; j < Group->Polygons_Count; j++) {
      const char *n = (const char *)Group->Polygons[j].VertexNodes;
      auto at = [&](int k) { return handles[(size_t) * (const int32_t *)(n + k * nodeSize)]; };
      Peer.add_face(at(0), at(1), at(2));
    }
    Peer.request_vertex_status();
    Peer.request_edge_status();
    Peer.request_face_status();
  }
};

_Shared &_Get()
{
  static _Shared shared;
  return shared;
}

// The delete-vertices operation as a caller fills it.
YOperator *_DeleteVertices(_Shared &s)
{
  auto *op = (Y3dOperatorDeleteVertices *)YOperator_New(Y3dOperatorDeleteVertices_class);
  s.Mesh->VertexGeometry.Geometry.Object.Header.RefCnt++;
  op->Mesh = s.Mesh;
  op->DeleteVertices = (int64_t *)malloc(s.Vertices.size() * sizeof(int64_t));
  memcpy(op->DeleteVertices, s.Vertices.data(), s.Vertices.size() * sizeof(int64_t));
  op->DeleteVertices_Count = (int64_t)s.Vertices.size();
  op->VertexSize = s.Mesh->VertexGeometry.VertexSize;
  Y3d_DeleteVerticesAddAffectedPolygons(&op->Operator);
  Y3d_DeleteVerticesAddAffectedEdges(&op->Operator);
  return &op->Operator;
}

YOperator *_Dissolve(_Shared &s)
{
  YOperator *op = YOperator_New(Y3dOperatorEditMesh_class);
  Y3dMesh_DeleteComponents(s.Mesh, s.Edges.data(), (int64_t)s.Edges.size(), 0, op, "Dissolve",
                           nullptr);
  return op;
}

// A list holding the new operation.
YOps _List(YOperator *op)
{
  YOps list;
  YOps_Init(&list);
  _YLst_ObjectAddA((YObject ***)&list.Operators, &list.Operators_Count,
                   &list.Operators_CountAllocated, 1, &op->Object);
  return list;
}

// Records filled and applied, timed; the undo and release not.
void _ApplyBench(benchmark::State &state, YOperator *(*make)(_Shared &))
{
  _Shared &s = _Get();
  for (auto _ : state) {
    YOps list = _List(make(s));
    YOps_Run(&list, YOP_REDO);
    state.PauseTiming();
    YOps_Run(&list, YOP_UNDO);
    YOps_FreeContents(&list);
    state.ResumeTiming();
  }
  state.counters["vertices"] = (double)s.Vertices.size();
}

// The undo timed; making and applying the records not.
void _UndoBench(benchmark::State &state, YOperator *(*make)(_Shared &))
{
  _Shared &s = _Get();
  for (auto _ : state) {
    state.PauseTiming();
    YOps list = _List(make(s));
    YOps_Run(&list, YOP_REDO);
    state.ResumeTiming();
    YOps_Run(&list, YOP_UNDO);
    state.PauseTiming();
    YOps_FreeContents(&list);
    state.ResumeTiming();
  }
}

void BM_DeleteVerticesApply(benchmark::State &state) { _ApplyBench(state, _DeleteVertices); }
void BM_DeleteVerticesUndo(benchmark::State &state) { _UndoBench(state, _DeleteVertices); }
void BM_DissolveEdgesApply(benchmark::State &state) { _ApplyBench(state, _Dissolve); }
void BM_DissolveEdgesUndo(benchmark::State &state) { _UndoBench(state, _Dissolve); }

// OpenMesh: the same vertices deleted with their faces, then the garbage
// collected; the copy of the mesh not timed.
void BM_OpenMeshDeleteVertices(benchmark::State &state)
{
  _Shared &s = _Get();
  for (auto _ : state) {
    state.PauseTiming();
    OMesh mesh = s.Peer;
    state.ResumeTiming();
    for (int64_t i : s.Vertices)
      mesh.delete_vertex(OMesh::VertexHandle((int)i), false);
    mesh.garbage_collection();
    benchmark::DoNotOptimize(mesh.n_faces());
    state.PauseTiming();
    mesh.clear();
    state.ResumeTiming();
  }
  state.counters["vertices"] = (double)s.Vertices.size();
}

BENCHMARK(BM_DeleteVerticesApply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMeshDeleteVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteVerticesUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DissolveEdgesApply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DissolveEdgesUndo)->Unit(benchmark::kMillisecond);

} // namespace
