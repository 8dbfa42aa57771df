// The operation's first half: the working records of both meshes, the
// inside/outside classification of their vertices by a ray along +X, the
// crossings of each mesh's edges with the other mesh's polygons (serial, or
// on a thread set for meshes of more than 1024 edges), the intersection
// points numbered by edge and along it, the new vertices they become and
// the polygons' edge indices that the slicing reads.
#include "BooleanAssemble.h"

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/ThreadJobs.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/TimerStack.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

namespace {

// A missing mesh or name gives an empty string, because the result goes straight to a %s in the
// log calls.
const char *_Name(const Y3dMesh *mesh)
{
  const char *name = mesh ? mesh->VertexGeometry.Geometry.Object.Header.Name : nullptr;
  return name ? name : "";
}

// Several workers may mark one polygon, always with 1; nobody reads the
// marks before every worker is done.
void _Mark(uint8_t *byte)
{
  // Relaxed order is enough because the mark publishes no other data; it only has to keep two
  // simultaneous stores to one byte from being a data race.
  std::atomic_ref<uint8_t>(*byte).store(1, std::memory_order_relaxed);
}

// The polygon record of a render triangle's source polygon, through the
// position of its poly group in its mesh (the render group keeps it) and
// the polygon's position in the group; null when it lies outside.
BPolygonInfo *_InfoOfTriangle(BPolygonInfo **infos, const Y3dRTriangle *triangle)
{
  const Y3dRPolyGroup *rg = triangle ? triangle->rPolyGroup : nullptr;
  if (!infos || !rg || !rg->polyGroup || rg->groupIndex < 0 || !infos[rg->groupIndex])
    return nullptr;
  const Y3dPolyGroup *group = rg->polyGroup;
  // The position comes from pointer distance, so the triangle must point into this very Polygons
  // array; the range check turns down a polygon that lies elsewhere.
  const int64_t k = triangle->polygon - group->Polygons;
  if (!group->Polygons || k < 0 || k >= group->Polygons_Count)
    return nullptr;
  return &infos[rg->groupIndex][k];
}

// Carries a point by M (with the translation) or a direction by N.
void _Carry(const float *m, const float *in, float *out, bool translate)
{
  // Vectors are rows, with the translation in elements 12 to 14: with an otherwise identity matrix
  // and m[12] = 5, the point (1, 2, 3) becomes (6, 2, 3) while a direction stays (1, 2, 3). in and
  // out must be different arrays, since out[0] is written before in[0] is read for the next
  // component.
  for (int c = 0; c < 3; c++)
    out[c] = in[0] * m[c] + in[1] * m[4 + c] + in[2] * m[8 + c] + (translate ? m[12 + c] : 0.0f);
}

// The working vertices of a mesh, B's carried by M.
BVertex *_MakeVertices(const Y3dMesh *mesh, const float *M)
{
  const Y3dVertexGeometry *g = &mesh->VertexGeometry;
  const int64_t n = g->Vertices ? g->NumOfVertices : 0;
  // At least one record is allocated, so an empty mesh still gives a non-null array and null means
  // only that memory ran out.
  BVertex *vertices = (BVertex *)calloc((size_t)(n > 0 ? n : 1), sizeof(BVertex));
  if (!vertices)
    return nullptr;
  for (int64_t i = 0; i < n; i++) {
    // A vertex is a record of VertexSize bytes with three floats at offset 0 and 16-bit flags at
    // offset 12; it is read with memcpy, so no alignment or struct type is assumed.
    const char *v = (const char *)g->Vertices + (size_t)i * (size_t)g->VertexSize;
    float p[3];
    memcpy(p, v, sizeof p);
    if (M)
      _Carry(M, p, vertices[i].Position, true);
    else
      memcpy(vertices[i].Position, p, sizeof p);
    memcpy(&vertices[i].Flags, v + 12, sizeof(int16_t));
    // Outside is the default, and _BooleanWork_Classify only changes vertices it finds inside. A
    // mesh that is not tested therefore counts as wholly outside.
    vertices[i].Classification = BVERTEX_OUTSIDE;
  }
  return vertices;
}

// The polygon records of every poly group, B's normals carried by N and
// normalised (zeros for a normal that comes out of length 0).
BPolygonInfo **_MakePolygonInfos(const Y3dMesh *mesh, const float *N)
{
  const int64_t groups = mesh->PolyGroups_Count;
  BPolygonInfo **infos = (BPolygonInfo **)calloc((size_t)(groups > 0 ? groups : 1), sizeof *infos);
  if (!infos)
    return nullptr;
  for (int64_t k = 0; k < groups; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    const int64_t n = group && group->Polygons ? group->Polygons_Count : 0;
    infos[k] = (BPolygonInfo *)calloc((size_t)(n > 0 ? n : 1), sizeof(BPolygonInfo));
    // A group whose records can't be had keeps a null entry. The functions that look up a record
    // test for that null and skip the group, so the entry positions still match the mesh's poly
    // groups.
    if (!infos[k])
      continue;
    for (int64_t i = 0; i < n; i++) {
      float *normal = infos[k][i].Normal;
      if (!N) {
        memcpy(normal, group->Polygons[i].Normal, 3 * sizeof(float));
        continue;
      }
      _Carry(N, group->Polygons[i].Normal, normal, false);
      const float l2 = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
      // N may change a normal's length: (0, 0, 2) has l2 = 4 and s = 0.5 and comes out as (0, 0,
      // 1). The test on l2 avoids a division by zero.
      const float s = l2 > 0.0f ? 1.0f / sqrtf(l2) : 0.0f;
      for (int a = 0; a < 3; a++)
        normal[a] *= s;
    }
  }
  return infos;
}

// An edge record from its end vertices' working positions.
void _FillEdge(BEdgeInfo *e, int32_t start, int32_t end, const BVertex *vertices)
{
  // Both indices must already be within the vertex array. Since B's working positions are carried
  // by M, its lengths and directions are those of the carried mesh. From (0, 0, 0) to (3, 4, 0)
  // the length is 5 and the direction (0.6, 0.8, 0). The hit list is left alone.
  e->Start = start;
  e->End = end;
  memcpy(e->StartPosition, vertices[start].Position, sizeof e->StartPosition);
  memcpy(e->EndPosition, vertices[end].Position, sizeof e->EndPosition);
  float d[3], l2 = 0.0f;
  for (int a = 0; a < 3; a++) {
    d[a] = e->EndPosition[a] - e->StartPosition[a];
    l2 += d[a] * d[a];
  }
  e->Length = sqrtf(l2);
  for (int a = 0; a < 3; a++)
    e->Direction[a] = e->Length > 0.0f ? d[a] / e->Length : 0.0f;
}

// Record i belongs to mesh edge i, and the later steps rely on that to reach WingedEdges with the
// same index. An edge with an index out of range keeps its two numbers but has the length 0 left
// by calloc, which _CrossEdge takes as a sign to skip it.
BEdgeInfo *_MakeEdges(const Y3dMesh *mesh, const BVertex *vertices, int64_t numOfVertices)
{
  const int64_t n = mesh->Edges ? mesh->NumOfEdges : 0;
  BEdgeInfo *edges = (BEdgeInfo *)calloc((size_t)(n > 0 ? n : 1), sizeof(BEdgeInfo));
  if (!edges)
    return nullptr;
  for (int64_t i = 0; i < n; i++) {
    const int32_t start = mesh->Edges[i].Start, end = mesh->Edges[i].End;
    if (start >= 0 && start < numOfVertices && end >= 0 && end < numOfVertices)
      _FillEdge(&edges[i], start, end, vertices);
    else {
      edges[i].Start = start;
      edges[i].End = end;
    }
  }
  return edges;
}

// Adds a crossing at the end of the edge's list, so the order of the calls is the order along the
// edge. Room grows by four, the fifth hit taking it from 4 to 8. When realloc fails the old list
// stays valid and owned by the edge, and false is returned.
bool _AppendHit(BEdgeInfo *edge, const BEdgeHit &hit)
{
  if (edge->Hits_Count == edge->Hits_CountAllocated) {
    const int64_t more = edge->Hits_CountAllocated + 4;
    BEdgeHit *hits = (BEdgeHit *)realloc(edge->Hits, (size_t)more * sizeof(BEdgeHit));
    if (!hits)
      return false;
    edge->Hits = hits;
    edge->Hits_CountAllocated = more;
  }
  edge->Hits[edge->Hits_Count++] = hit;
  return true;
}

// One edge of a pass: its crossings, and with any, the edge-hit marks of
// the polygons of its own mesh that border it.
void _CrossEdge(const BEdgeJob *job, int64_t i, Y3dRWAccelerator *view)
{
  BEdgeInfo *edge = &job->Edges[i];
  // An edge of length 0, or one whose vertices lie outside the mesh's
  // (left unfilled), crosses nothing.
  if (!(edge->Length > 0.0f))
    return;
  // This call marks the pierced polygons of the other mesh; the loop below marks the polygons of
  // the edge's own mesh, and only when at least one crossing was recorded.
  if (_EdgePolysIntersect(job->Side, edge->Start, edge->End, edge, job->Vertices,
                          job->OtherPolygonInfos, view) <= 0)
    return;
  const Y3dWingedEdge *winged = job->Mesh->WingedEdges ? &job->Mesh->WingedEdges[i] : nullptr;
  for (int32_t k = 0; winged && k < winged->Polygons_Count; k++) {
    const Y3dWingedEdgePolygon &wp = winged->Polygons[k];
    if (wp.PolyGroup < 0 || wp.PolyGroup >= job->Mesh->PolyGroups_Count ||
        !job->PolygonInfos[wp.PolyGroup])
      continue;
    const Y3dPolyGroup *group = job->Mesh->PolyGroups[wp.PolyGroup];
    const int64_t p = wp.Polygon - group->Polygons;
    if (p >= 0 && p < group->Polygons_Count)
      _Mark(&job->PolygonInfos[wp.PolyGroup][p].EdgeHit);
  }
}

// The records don't hold their own number, so the counts come from the mesh, which must still
// exist with the poly groups and polygon counts it had when the records were made. Each polygon's
// EdgeIndices go before the array that points to them.
void _FreeInfos(BPolygonInfo **infos, int64_t groups, const Y3dMesh *mesh)
{
  if (!infos)
    return;
  for (int64_t k = 0; k < groups; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    for (int64_t i = 0; infos[k] && group && i < group->Polygons_Count; i++)
      free(infos[k][i].EdgeIndices);
    free(infos[k]);
  }
  free(infos);
}

// Releases whatever a side holds, including one that was only partly prepared, so the side must
// have been zeroed before first use. The final memset lets a second call find nothing to free.
void _FreeSide(BSide *side)
{
  if (side->HasView)
    Y3dRWAccelerator_FreeContents(&side->View, nullptr, 1);
  side->HasView = 0;
  for (int64_t i = 0; side->Edges && i < side->NumOfEdges; i++)
    free(side->Edges[i].Hits);
  free(side->Edges);
  free(side->Vertices);
  if (side->Mesh)
    _FreeInfos(side->PolygonInfos, side->NumOfPolyGroups, side->Mesh);
  memset(side, 0, sizeof *side);
}

// Mesh and counts are set before anything is allocated, so that after a failure _FreeSide can
// release what was obtained. Edges are built last because they copy the working positions of the
// vertices.
int _PrepareSide(BSide *side, Y3dMesh *mesh, Y3dAccelerator *accelerator, const float *M,
                 const float *N)
{
  side->Mesh = mesh;
  side->Accelerator = accelerator;
  side->NumOfVertices = mesh->VertexGeometry.Vertices ? mesh->VertexGeometry.NumOfVertices : 0;
  side->NumOfPolyGroups = mesh->PolyGroups_Count;
  side->NumOfEdges = mesh->Edges ? mesh->NumOfEdges : 0;
  side->Vertices = _MakeVertices(mesh, M);
  side->PolygonInfos = _MakePolygonInfos(mesh, N);
  side->Edges = side->Vertices ? _MakeEdges(mesh, side->Vertices, side->NumOfVertices) : nullptr;
  return side->Vertices && side->PolygonInfos && side->Edges ? 0 : YRES_NO_MEMORY;
}

// Whether the accelerator holds any triangle to test against.
bool _HasShapes(const BSide &side)
{
  // Only a BVH with nodes counts here; an accelerator with just another structure is treated as
  // having no shapes, and the steps that need it are skipped with a log line.
  return side.Accelerator && side.Accelerator->BVH && side.Accelerator->BVH->NumOfNodes > 0;
}

// n vertices appended to the result with the positions and flags of the
// given working vertices, the rest of each record zero; none when memory
// runs out.
void _AppendVertices(Y3dMesh *result, const BVertex *const *from, int64_t n)
{
  // The vertices are added all together or not at all, and the caller detects failure by comparing
  // the vertex count with what it expected.
  if (n <= 0 || !Y3dMesh_VerticesAdd(result, n))
    return;
  Y3dVertexGeometry *g = &result->VertexGeometry;
  // The count already includes the new vertices: 100 vertices plus 20 make 120, and the first new
  // one is at index 120 - 20 = 100. The pointer is read after the call that grows the array.
  char *first = (char *)g->Vertices + (size_t)(g->NumOfVertices - n) * (size_t)g->VertexSize;
  for (int64_t i = 0; i < n; i++) {
    char *v = first + (size_t)i * (size_t)g->VertexSize;
    memset(v, 0, (size_t)g->VertexSize);
    memcpy(v, from[i]->Position, 3 * sizeof(float));
    memcpy(v + 12, &from[i]->Flags, sizeof(int16_t));
  }
}

// One crossing pass: the edges of the cut side against the other side's
// polygons, on the thread set when the cut mesh has more than 1024 edges
// and more than one thread may be used.
void _Pass(BooleanWork *work, BEdgeJob *job, bool *setReady, BSide *cut, BSide *other,
           uint8_t side, int64_t threads)
{
  // One job serves both passes, so every field that depends on the direction is set again before
  // any worker starts.
  job->Mesh = cut->Mesh;
  job->Edges = cut->Edges;
  job->Vertices = cut->Vertices;
  job->PolygonInfos = cut->PolygonInfos;
  job->OtherAccelerator = other->Accelerator;
  job->OtherPolygonInfos = other->PolygonInfos;
  job->Side = side;
  // The limit is exclusive: 1024 edges run in the loop below, 1025 go to the threads when more
  // than one is allowed.
  if (cut->NumOfEdges > BOOLEAN_THREADED_EDGES && threads > 1) {
    // The set is initialised by the first pass that needs it and reused by the second; setReady
    // tells _BooleanWork_Intersect whether there is a set to free.
    if (!*setReady) {
      YThreadSet1D_Init(&job->Set);
      *setReady = true;
    }
    YDiag(YCodeGreen, "%lld threads", (long long)threads);
    job->Set.Set.NumOfThreads = threads;
    if (YThreadSet_Run1D(&job->Set, cut->NumOfEdges, (int32_t)sizeof(YThread), nullptr, nullptr,
                         _EdgePolygonsIntersect_Thread) == 0) {
      work->Threaded |= (uint8_t)side;
      return;
    }
  }
  // Serves small meshes and also a thread run that reports failure. It reads the other side's
  // shared view, which _BooleanWork_Classify opens and _BooleanWork_Collect closes, so the
  // crossing step has to run between the two.
  for (int64_t i = 0; i < cut->NumOfEdges; i++)
    _CrossEdge(job, i, &other->View);
}

} // namespace

// Decides by the nearest triangle along +X: meeting its back means the point is inside, meeting
// its front or nothing means outside. In a cube from 0 to 1 the point (0.5, 0.5, 0.5) meets the
// face x = 1 from behind and gives 1. The answer relies on faces turned outward. The mesh serves
// only for the log line.
int Y3d_PointInMesh(Y3dMesh *mesh, Y3dRWAccelerator *view, const float point[3])
{
  const float *lo = nullptr, *hi = nullptr;
  if (view && view->BVH && view->BVH->NumOfNodes > 0 && view->BVH->Nodes) {
    lo = view->BVH->Nodes[0].BBoxMin;
    hi = view->BVH->Nodes[0].BBoxMax;
  } else if (view && view->KDTree) {
    lo = view->KDTree->BBoxMin;
    hi = view->KDTree->BBoxMax;
  } else if (view && view->Grid.Cells) {
    lo = view->Grid.Min;
    hi = view->Grid.Max;
  }
  if (!lo || !point) {
    YDiag(YCodeYellow, "Mesh %s has no accelerator", _Name(mesh));
    return 0;
  }
  // The bounding box rejects distant points before a ray is cast. A point exactly on the box goes
  // on to the ray test, as the comparisons are strict.
  for (int a = 0; a < 3; a++)
    if (point[a] < lo[a] || point[a] > hi[a])
      return 0;
  Y3dRay ray;
  memcpy(ray.Origin, point, sizeof ray.Origin);
  ray.Direction[0] = 1.0f;
  ray.Direction[1] = ray.Direction[2] = 0.0f;
  ray.Flags = 0;
  ray.SkipPrimitive = nullptr;
  Y3dRayHit hit;
  hit.Triangle = nullptr;
  if (!Y3dRay_IntersectBVH(view, &ray, nullptr, &hit) || !hit.Triangle)
    return 0;
  return (ray.Flags & Y3DRAY_FRONT_FACE) ? 0 : 1;
}

// Walks the edge from crossing to crossing: find the closest hit, record it, move the ray's origin
// there, go on with the length left. Hits are therefore stored from start to end. The return value
// is the number stored by this call, and 0 for missing arguments or a degenerate edge.
int64_t _EdgePolysIntersect(uint8_t side, int32_t start, int32_t end, BEdgeInfo *edgeInfo,
                            const BVertex *vertices, BPolygonInfo **otherInfos,
                            Y3dRWAccelerator *otherView)
{
  if (!edgeInfo || !vertices || !otherView || start < 0 || end < 0)
    return 0;
  // A prepared record holds the end vertices' working positions and the
  // unit direction between them, read there in edge order rather than from
  // the vertices; a blank one is filled first.
  if (edgeInfo->Start != start || edgeInfo->End != end || !(edgeInfo->Length > 0.0f))
    _FillEdge(edgeInfo, start, end, vertices);
  float remaining = edgeInfo->Length;
  // An edge of length 0 can't cross: a hit lies beyond 1e-5.
  if (!(remaining > 0.0f))
    return 0;
  Y3dRay ray;
  memcpy(ray.Origin, edgeInfo->StartPosition, sizeof ray.Origin);
  memcpy(ray.Direction, edgeInfo->Direction, sizeof ray.Direction);
  ray.Flags = 0;
  ray.SkipPrimitive = nullptr;
  int64_t found = 0;
  // The new origin lies on the polygon just crossed, so that polygon is passed over in the next
  // search; otherwise it could be found again at distance 0.
  Y3dPolygon *crossed = nullptr;
  for (;;) {
    // Most edges cross nothing: a search for any hit up to the edge's end,
    // with the same triangle test and the same polygon passed over, tells
    // them at a fraction of the cost of the closest hit along the whole ray,
    // which is made only where there is a hit to find.
    if (!Y3dShadowRay_IntersectBVH(otherView, &ray, crossed, remaining))
      break;
    Y3dRayHit hit;
    hit.Triangle = nullptr;
    // The closest-hit search has no length limit, so a hit past the edge's end has to be rejected
    // here.
    if (!Y3dRay_IntersectBVH(otherView, &ray, crossed, &hit) || !hit.Triangle ||
        hit.T > remaining)
      break;
    BEdgeHit h;
    h.Vertex = -1;
    // Meeting a front face means going into the other mesh, a back face coming out of it.
    // _TransferEdges flips its inside/outside state by this value.
    h.Kind = (ray.Flags & Y3DRAY_FRONT_FACE) ? BHIT_ENTERS : BHIT_LEAVES;
    // The distance counts from the ray's current origin, which is the edge's start only for the
    // first hit. On an edge of length 10 crossed at 3 and 7 the stored distances are 3 and 4, and
    // the remaining length goes from 10 to 7 to 3.
    h.Distance = hit.T;
    for (int a = 0; a < 3; a++)
      h.Position[a] = ray.Origin[a] + ray.Direction[a] * hit.T;
    h.Triangle = hit.Triangle;
    h.U = hit.U;
    h.V = hit.V;
    h.Polygon = hit.Triangle->polygon;
    h.Side = side;
    // Without memory the walk stops, keeping the crossings recorded so far.
    if (!_AppendHit(edgeInfo, h))
      break;
    found++;
    if (BPolygonInfo *info = _InfoOfTriangle(otherInfos, hit.Triangle))
      _Mark(&info->Pierced);
    remaining -= hit.T;
    memcpy(ray.Origin, h.Position, sizeof ray.Origin);
    crossed = h.Polygon;
  }
  return found;
}

void *_EdgePolygonsIntersect_Thread(void *threadRecord)
{
  YThread *thread = (YThread *)threadRecord;
  // The job is recovered from the set pointer, so Set has to remain the first member of BEdgeJob.
  BEdgeJob *job = (BEdgeJob *)thread->ThreadSet;
  pthread_mutex_t *mutex = &job->Set.ProgressMutex;
  Y3dRWAccelerator view;
  // Each worker searches through a view of its own, freed before it returns; the set's mutex is
  // handed to both the copy and the release.
  Y3dAccelerator_CopyToThread(job->OtherAccelerator, &view, 1, mutex);
  Y3dAccelerator_ResetForRendering(job->OtherAccelerator, &view);
  int64_t from, to;
  // Claims are half-open ranges from..to. An edge belongs to one claim, so its hit list is filled
  // without a lock; the polygon marks are what workers may write in common, hence the atomic store
  // in _Mark.
  while (_YThreadSet1D_Claim(&job->Set, BOOLEAN_EDGES_PER_CLAIM, &from, &to))
    for (int64_t i = from; i < to; i++)
      _CrossEdge(job, i, &view);
  Y3dRWAccelerator_FreeContents(&view, mutex, 1);
  return nullptr;
}

int _BooleanWork_Prepare(BooleanWork *work, Y3dMesh *meshA, Y3dAccelerator *acceleratorA,
                         Y3dMesh *meshB, Y3dAccelerator *acceleratorB, const Y3dMatrix M,
                         const Y3dMatrix N)
{
  TimeStamp_PUSH("_Boolean_Prep0", __func__, __LINE__);
  // A passes no matrices and keeps its own coordinates, while B is carried by M and N, so both
  // sides' working positions are in one space. If A fails, B stays zeroed and _BooleanWork_Free
  // can still run on the work.
  int rc = _PrepareSide(&work->A, meshA, acceleratorA, nullptr, nullptr);
  if (rc == 0)
    rc = _PrepareSide(&work->B, meshB, acceleratorB, M, N);
  TimeStamp_POP(__LINE__);
  return rc;
}

void _BooleanWork_Classify(BooleanWork *work, Y3dMesh *result)
{
  TimeStamp_PUSH("_Boolean_Prep1", __func__, __LINE__);
  BSide &A = work->A, &B = work->B;
  const int64_t nB = B.NumOfVertices;
  // The map gives the result index of each vertex of B, with -1 for one that has no place there.
  // If the allocation fails the count is 0 and nothing is entered.
  work->VertexMapB = (int64_t *)malloc((size_t)(nB > 0 ? nB : 1) * sizeof(int64_t));
  work->VertexMapB_Count = work->VertexMapB ? nB : 0;
  for (int64_t i = 0; i < work->VertexMapB_Count; i++)
    work->VertexMapB[i] = -1;
  for (BSide *side : {&A, &B})
    if (side->Accelerator) {
      Y3dAccelerator_CopyToThread(side->Accelerator, &side->View, 1, nullptr);
      Y3dAccelerator_ResetForRendering(side->Accelerator, &side->View);
      side->HasView = 1;
    }

  if (_HasShapes(A)) {
    // A union enters every vertex of B, whatever its class; other operations enter only those
    // inside A. If A must be closed and isn't, a non-union skips the test and all of B stays
    // outside.
    const bool all = work->Operation == BOOLEAN_UNION;
    if (all || !work->CheckIfMesh0IsClosed || work->ClosedA) {
      const BVertex **entered = (const BVertex **)malloc((size_t)(nB > 0 ? nB : 1) * sizeof(void *));
      int64_t n = 0;
      const int64_t base = result ? result->VertexGeometry.NumOfVertices : 0;
      for (int64_t i = 0; i < nB; i++) {
        BVertex *v = &B.Vertices[i];
        const bool inside = Y3d_PointInMesh(A.Mesh, &A.View, v->Position);
        if (inside)
          v->Classification = BVERTEX_INSIDE;
        if ((all || inside) && entered && work->VertexMapB) {
          // With 100 vertices in the result and vertices 1 and 3 of four inside A, the map becomes
          // -1, 100, -1, 101; for a union it is 100 to 103. The numbers are given before the
          // vertices exist, so entered must keep this same order.
          work->VertexMapB[i] = base + n;
          entered[n++] = v;
        }
      }
      if (result && entered) {
        _AppendVertices(result, entered, n);
        // The append did not happen, so the numbers already given point at nothing and are all
        // withdrawn.
        if (result->VertexGeometry.NumOfVertices != base + n)
          for (int64_t i = 0; i < work->VertexMapB_Count; i++)
            work->VertexMapB[i] = -1;
      }
      free(entered);
    }
  } else
    YDiag(YCodeYellow, "Mesh %s has no shapes to classify against", _Name(A.Mesh));

  if (_HasShapes(B)) {
    // A's vertices are only classified. They get no map, and _TransferEdges takes a null map for
    // A.
    for (int64_t i = 0; i < A.NumOfVertices; i++)
      if (Y3d_PointInMesh(B.Mesh, &B.View, A.Vertices[i].Position))
        A.Vertices[i].Classification = BVERTEX_INSIDE;
  } else
    YDiag(YCodeRed, "Mesh %s has no shapes to classify against", _Name(B.Mesh));
  TimeStamp_POP(__LINE__);
}

void _BooleanWork_Intersect(BooleanWork *work)
{
  int64_t threads = 1;
  // The processor count is asked for only when at least one mesh is large enough for threads; a
  // positive ThreadCount from the caller takes precedence.
  if (work->A.NumOfEdges > BOOLEAN_THREADED_EDGES || work->B.NumOfEdges > BOOLEAN_THREADED_EDGES)
    threads = work->ThreadCount > 0 ? work->ThreadCount : YThreads_OptimalThreadCount();
  BEdgeJob job;
  memset(&job, 0, sizeof job);
  bool setReady = false;
  if (_HasShapes(work->B)) {
    TimeStamp_PUSH("PMesh0Edges-X-PMesh1Polys", __func__, __LINE__);
    _Pass(work, &job, &setReady, &work->A, &work->B, BSIDE_A, threads);
    TimeStamp_POP(__LINE__);
  } else
    YDiag(YCodeYellow, "Mesh %s has no shapes: its polygons are not crossed",
          _Name(work->B.Mesh));
  if (_HasShapes(work->A)) {
    TimeStamp_PUSH("PMesh1Edges-X-PMesh0Polys", __func__, __LINE__);
    _Pass(work, &job, &setReady, &work->B, &work->A, BSIDE_B, threads);
    TimeStamp_POP(__LINE__);
  } else
    YDiag(YCodeYellow, "Mesh %s has no shapes: its polygons are not crossed",
          _Name(work->A.Mesh));
  if (setReady)
    YThreadSet1D_FreeContents(&job.Set);
}

void _BooleanWork_Collect(BooleanWork *work)
{
  BooleanComponent *c = work->Component;
  const char *labels[2] = {"Collect_PInfo->BNewVertices Mesh0 Edges",
                           "Collect_PInfo->BNewVertices Mesh1 Edges"};
  BSide *sides[2] = {&work->A, &work->B};
  // A comes before B, then edges by index, then hits along the edge. Two hits on A's edge 0, one
  // on its edge 5 and one on B's edge 2 are numbered 0, 1, 2 and 3.
  for (int s = 0; s < 2 && c; s++) {
    TimeStamp_PUSH(labels[s], __func__, __LINE__);
    for (int64_t i = 0; i < sides[s]->NumOfEdges; i++) {
      BEdgeInfo *edge = &sides[s]->Edges[i];
      for (int64_t h = 0; h < edge->Hits_Count; h++) {
        if (c->BNewVertices_Count == c->BNewVertices_CountAllocated) {
          const int64_t more = c->BNewVertices_CountAllocated + 256;
          BNewVertex *grown =
              (BNewVertex *)realloc(c->BNewVertices, (size_t)more * sizeof(BNewVertex));
          // A crossing that finds no room is left out and its Vertex stays -1, the value set when
          // it was found.
          if (!grown)
            continue;
          c->BNewVertices = grown;
          c->BNewVertices_CountAllocated = more;
        }
        BEdgeHit *hit = &edge->Hits[h];
        BNewVertex *p = &c->BNewVertices[c->BNewVertices_Count];
        memcpy(p->Position, hit->Position, sizeof p->Position);
        p->Vertex = c->BNewVertices_Count;
        p->Edge = i;
        p->Distance = hit->Distance;
        p->Triangle = hit->Triangle;
        p->U = hit->U;
        p->V = hit->V;
        p->Polygon = hit->Polygon;
        p->Side = hit->Side;
        // Links the crossing to its point. This is a position in BNewVertices, not yet a vertex
        // index of the result.
        hit->Vertex = c->BNewVertices_Count++;
      }
    }
    TimeStamp_POP(__LINE__);
  }
  // The crossing searches are over, so the views can go before the rebuild. Clearing HasView keeps
  // _FreeSide from releasing them a second time.
  for (BSide *side : sides)
    if (side->HasView) {
      Y3dRWAccelerator_FreeContents(&side->View, nullptr, 1);
      side->HasView = 0;
    }
}

void _BooleanWork_AddNewVertices(BooleanWork *work, Y3dMesh *result)
{
  BooleanComponent *c = work->Component;
  const int64_t P = c ? c->BNewVertices_Count : 0;
  if (P <= 0 || !result)
    return;
  Y3dVertexGeometry *g = &result->VertexGeometry;
  const int64_t base = g->NumOfVertices;
  if (!Y3dMesh_VerticesAdd(result, P))
    return;
  for (int64_t k = 0; k < P; k++) {
    char *v = (char *)g->Vertices + (size_t)(base + k) * (size_t)g->VertexSize;
    int16_t flags;
    // The flags that a newly added vertex already carries are saved across the memset and put
    // back; apart from them and the position the record is zero.
    memcpy(&flags, v + 12, sizeof flags);
    memset(v, 0, (size_t)g->VertexSize);
    memcpy(v, c->BNewVertices[k].Position, 3 * sizeof(float));
    memcpy(v + 12, &flags, sizeof flags);
  }
  const int64_t nB = work->VertexMapB_Count;
  // B's map is extended so that crossing k is found at entry nB + k: with nB = 8, base = 104 and P
  // = 3, entries 8 to 10 hold 104 to 106. If realloc fails, the old map and its count remain in
  // force.
  int64_t *map = (int64_t *)realloc(work->VertexMapB, (size_t)(nB + P) * sizeof(int64_t));
  if (!map)
    return;
  work->VertexMapB = map;
  work->VertexMapB_Count = nB + P;
  for (int64_t k = 0; k < P; k++)
    map[nB + k] = base + k;
}

// Fills EdgeIndices so that entry k is the mesh edge leaving node k of the polygon. Only polygons
// marked EdgeHit get the array, so this must follow the crossing passes.
void _MeshSetPolygonEdgeIndices(Y3dMesh *mesh, BPolygonInfo **polygonInfos)
{
  if (!mesh || !polygonInfos || !mesh->WingedEdges)
    return;
  TimeStamp_PUSH("_MeshSetPolygonEdgeIndices", __func__, __LINE__);
  for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
    const Y3dWingedEdge &winged = mesh->WingedEdges[i];
    for (int32_t w = 0; w < winged.Polygons_Count; w++) {
      const Y3dWingedEdgePolygon &wp = winged.Polygons[w];
      if (wp.PolyGroup < 0 || wp.PolyGroup >= mesh->PolyGroups_Count ||
          !polygonInfos[wp.PolyGroup])
        continue;
      const Y3dPolyGroup *group = mesh->PolyGroups[wp.PolyGroup];
      const int64_t p = wp.Polygon - group->Polygons;
      if (p < 0 || p >= group->Polygons_Count)
        continue;
      BPolygonInfo *info = &polygonInfos[wp.PolyGroup][p];
      const Y3dPolygon *polygon = &group->Polygons[p];
      const int64_t nodes = polygon->NumOfVertexNodes;
      const int64_t a = wp.Low, b = wp.High;
      if (!info->EdgeHit || a < 0 || b < 0 || a >= nodes || b >= nodes)
        continue;
      if (!info->EdgeIndices) {
        info->EdgeIndices = (int64_t *)calloc((size_t)nodes, sizeof(int64_t));
        if (!info->EdgeIndices)
          continue;
      }
      const int32_t size = group->Base.VertexNodeSize;
      // A contour starts at node 0 or right after a node with a negative vertex. Callers test for
      // 0 first, because this reads the node at - 1.
      const auto separatorBefore = [&](int64_t at) {
        int32_t vertex;
        memcpy(&vertex, (const char *)polygon->VertexNodes + (size_t)(at - 1) * (size_t)size,
               sizeof vertex);
        return vertex < 0;
      };
      // The closing edge of a contour runs from its last node back to its
      // first: it leaves the last one.
      int64_t k;
      // With a = 0 and b = 1 in a four-node contour the edge leaves node 0; with a = 0 and b = 3
      // it is the closing edge and leaves node 3. Between two nodes that don't start a contour,
      // the lower one is left.
      if (a == 0 || separatorBefore(a))
        k = b == a + 1 ? a : b;
      else if (b == 0 || separatorBefore(b))
        k = a == b + 1 ? b : a;
      else
        k = a < b ? a : b;
      info->EdgeIndices[k] = i;
    }
  }
  TimeStamp_POP(__LINE__);
}

// Also empties the component's point list, though not the component itself, so the points can't be
// read after this. Both meshes must still exist, as their polygon counts are needed.
void _BooleanWork_Free(BooleanWork *work)
{
  if (!work)
    return;
  _FreeSide(&work->A);
  _FreeSide(&work->B);
  free(work->VertexMapB);
  work->VertexMapB = nullptr;
  work->VertexMapB_Count = 0;
  if (BooleanComponent *c = work->Component) {
    free(c->BNewVertices);
    c->BNewVertices = nullptr;
    c->BNewVertices_Count = c->BNewVertices_CountAllocated = 0;
  }
}

void _Boolean(BooleanComponent *component, Y3dMesh *meshA, Y3dAccelerator *acceleratorA,
              Y3dMesh *meshB, Y3dAccelerator *acceleratorB, const Y3dMatrix M, const Y3dMatrix N,
              Y3dMesh *result, uint8_t closedA)
{
  if (!component || !meshA || !meshB)
    return;
  TimeStamp_PUSH("_Boolean", __func__, __LINE__);
  BooleanWork work;
  // Cleanup runs even when preparation fails, so every pointer and count must start at zero.
  memset(&work, 0, sizeof work);
  work.Component = component;
  work.Operation = component->Operation;
  work.CheckIfMesh0IsClosed = component->CheckIfMesh0IsClosed;
  work.ClosedA = closedA;
  if (_BooleanWork_Prepare(&work, meshA, acceleratorA, meshB, acceleratorB, M, N) == 0) {
    _BooleanWork_Classify(&work, result);
    _BooleanWork_Intersect(&work);
    _BooleanWork_Collect(&work);
    // Read after Classify has entered B's vertices and before the crossings are added, which makes
    // it the index of crossing 0. If the result had 100 vertices and 4 of B entered, base is 104.
    const int64_t base = result ? result->VertexGeometry.NumOfVertices : 0;
    _BooleanWork_AddNewVertices(&work, result);
    // Needs the EdgeHit marks of the crossing step and has to be done before the assembly, whose
    // slicing reads these indices.
    _MeshSetPolygonEdgeIndices(meshA, work.A.PolygonInfos);
    _MeshSetPolygonEdgeIndices(meshB, work.B.PolygonInfos);
    _BooleanWork_Assemble(&work, result, M, base);
  }
  _BooleanWork_Free(&work);
  TimeStamp_POP(__LINE__);
}
