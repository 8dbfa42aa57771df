// Edges and vertex links: standalone and mesh edge arrays, their order,
// lookup and printing, the summary of edge flags, and the per-vertex link
// cache with its builders.
#include "MeshInternal.h"

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/SysInfo.h"
#include "ycore/ThreadJobs.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace {

bool _Less(const Y3dEdge &a, const Y3dEdge &b)
{
  return a.Start != b.Start ? a.Start < b.Start : a.End < b.End;
}

// Swaps every edge to start below end; the first edge with start = end
// stops it with -15.
int _Orient(Y3dEdge *edges, int64_t count)
{
  for (int64_t i = 0; i < count; i++) {
    if (edges[i].Start == edges[i].End)
      return YRES_CORRUPT_DATA;
    if (edges[i].Start > edges[i].End)
      std::swap(edges[i].Start, edges[i].End);
  }
  return 0;
}

void _FreeGroupEdgeIndices(Y3dMesh *mesh)
{
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    free(g->EdgeIndices);
    g->EdgeIndices = nullptr;
    g->EdgeIndices_Count = 0;
  }
}

// The edge-state bits of a run of edges, and in *hidden whether one of them
// is not visible; the flags are gathered without a branch per edge.
template <typename Edge> uint16_t _State(int64_t count, Edge &&edge, bool *hidden = nullptr)
{
  uint16_t any = 0, all = 0xFFFF;
  bool hard = false;
  for (int64_t i = 0; i < count; i++) {
    const Y3dEdge *e = edge(i);
    if (!e)
      continue;
    any |= e->Flags;
    all &= e->Flags;
    hard |= !(e->Hardness == 0);
  }
  if (hidden)
    *hidden = !(all & Y3DEDGE_VISIBLE);
  return (uint16_t)((any & Y3DEDGE_SELECTED ? Y3DEDGESTATE_SELECTED : 0) |
                    (any & Y3DEDGE_ACTIVE ? Y3DEDGESTATE_ACTIVE : 0) |
                    (hard ? Y3DEDGESTATE_HARDNESS : 0));
}

void _FreeLinkRecord(const _RecordBlock &block, Y3dVertexLinks *link, int64_t recordSize)
{
  if (!block.Holds(link->EdgeEnds))
    free(link->EdgeEnds);
  if (recordSize >= Y3DVERTEXLINKS_LONG_SIZE) {
    free(link->VertexNodes);
    free(link->Polygons);
    free(link->PolyGroups);
  }
}

// Adds a node with its polygon (and group) to the vertex's long record
// unless the node is listed; false when memory runs out.
bool _LinkAddNode(Y3dVertexLinks *link, void *node, Y3dPolygon *p, Y3dPolyGroup *g, bool groups)
{
  for (int32_t i = 0; i < link->VertexNodes_Count; i++)
    if (link->VertexNodes[i] == node)
      return true;
  const int32_t before = link->VertexNodes_CountAllocated;
  if (!_GrowAppend(link->VertexNodes, link->VertexNodes_Count, link->VertexNodes_CountAllocated,
                   node, 4))
    return false;
  if (link->VertexNodes_CountAllocated != before) {
    const size_t n = (size_t)link->VertexNodes_CountAllocated;
    auto *polygons = (Y3dPolygon **)realloc(link->Polygons, n * sizeof(Y3dPolygon *));
    if (!polygons)
      return false;
    link->Polygons = polygons;
    if (groups) {
      auto *list = (Y3dPolyGroup **)realloc(link->PolyGroups, n * sizeof(Y3dPolyGroup *));
      if (!list)
        return false;
      link->PolyGroups = list;
    }
  }
  link->Polygons[link->VertexNodes_Count - 1] = p;
  if (groups)
    link->PolyGroups[link->VertexNodes_Count - 1] = g;
  return true;
}

} // namespace

Y3dEdge *Y3dEdges_New(int64_t count)
{
  if (count <= 0 || (uint64_t)count > SIZE_MAX / sizeof(Y3dEdge))
    return nullptr;
  Y3dEdge *edges = (Y3dEdge *)malloc((size_t)count * sizeof(Y3dEdge));
  for (int64_t i = 0; edges && i < count; i++)
    _EdgeInit(&edges[i], 0, 0);
  return edges;
}

Y3dEdge *Y3dEdges_Add(Y3dEdge *edges, int64_t count, int64_t added, int initialise)
{
  const int64_t total = count + added;
  if (total <= 0 || total < count || (uint64_t)total > SIZE_MAX / sizeof(Y3dEdge)) {
    free(edges);
    return nullptr;
  }
  Y3dEdge *grown = (Y3dEdge *)realloc(edges, (size_t)total * sizeof(Y3dEdge));
  if (!grown)
    return nullptr;
  for (int64_t i = count; initialise && i < total; i++)
    _EdgeInit(&grown[i], 0, 0);
  return grown;
}

int Y3dEdges_Sort(Y3dEdge *edges, int64_t count)
{
  if (!edges || count <= 0)
    return YRES_NO_DATA;
  int rc = _Orient(edges, count);
  if (rc < 0)
    return rc;
  std::stable_sort(edges, edges + count, _Less);
  return 0;
}

Y3dEdge *Y3dMesh_EdgesNew(Y3dMesh *mesh, int64_t count, int initialise)
{
  if (count <= 0) {
    free(mesh->Edges);
    mesh->Edges = nullptr;
    mesh->NumOfEdges = mesh->EdgesAllocated = 0;
    return nullptr;
  }
  if ((uint64_t)count > SIZE_MAX / sizeof(Y3dEdge))
    return nullptr;
  Y3dEdge *edges = (Y3dEdge *)realloc(mesh->Edges, (size_t)count * sizeof(Y3dEdge));
  if (!edges)
    return nullptr;
  mesh->Edges = edges;
  mesh->NumOfEdges = mesh->EdgesAllocated = count;
  for (int64_t i = 0; initialise && i < count; i++)
    _EdgeInit(&edges[i], 0, 0);
  return edges;
}

Y3dEdge *Y3dMesh_EdgesAdd(Y3dMesh *mesh, int64_t added, int initialise)
{
  const int64_t total = mesh->NumOfEdges + added;
  if (added < 0 || total < mesh->NumOfEdges || (uint64_t)total > SIZE_MAX / sizeof(Y3dEdge))
    return nullptr;
  if (total > mesh->EdgesAllocated) {
    Y3dEdge *grown = (Y3dEdge *)realloc(mesh->Edges, (size_t)(total ? total : 1) * sizeof(Y3dEdge));
    if (!grown)
      return nullptr;
    mesh->Edges = grown;
    mesh->EdgesAllocated = total;
  }
  Y3dEdge *first = mesh->Edges + mesh->NumOfEdges;
  for (int64_t i = 0; initialise && i < added; i++)
    _EdgeInit(&first[i], 0, 0);
  mesh->NumOfEdges = total;
  return first;
}

void Y3dMesh_EdgesFree(Y3dMesh *mesh)
{
  Y3dMesh_VertexLinksNewFree(_VG(mesh));
  Y3dMesh_WingedEdgesFree(mesh);
  _FreeGroupEdgeIndices(mesh);
  free(mesh->Edges);
  mesh->Edges = nullptr;
  mesh->NumOfEdges = mesh->EdgesAllocated = 0;
}

int64_t Y3dMesh_EdgeGetIndex(Y3dMesh *mesh, int32_t start, int32_t end)
{
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    if (mesh->Edges[i].Start == start && mesh->Edges[i].End == end)
      return i;
  return YRES_NOT_FOUND;
}

int Y3dMesh_EdgesSorted(Y3dMesh *mesh)
{
  if (!mesh->Edges || mesh->NumOfEdges <= 0)
    return YRES_NO_DATA;
  for (int64_t i = 1; i < mesh->NumOfEdges; i++) {
    const Y3dEdge &e = mesh->Edges[i];
    if (e.End < e.Start)
      return YRES_CORRUPT_DATA;
    if (!_Less(mesh->Edges[i - 1], e))
      return YRES_NO;
  }
  return YRES_YES;
}

int Y3dMesh_EdgesSort(Y3dMesh *mesh, int onlyIfNeeded)
{
  if (!mesh->Edges || mesh->NumOfEdges <= 0)
    return YRES_NO_DATA;
  if (onlyIfNeeded && (mesh->NumOfEdges < 2 || Y3dMesh_EdgesSorted(mesh) == YRES_YES))
    return YRES_NOTHING_TO_DO;
  return Y3dEdges_Sort(mesh->Edges, mesh->NumOfEdges);
}

void Y3dMesh_ClearActiveEdgeFlags(Y3dMesh *mesh)
{
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    mesh->Edges[i].Flags &= (uint16_t)~Y3DEDGE_ACTIVE;
  mesh->EdgeState &= (uint16_t)~Y3DEDGESTATE_ACTIVE;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    if (mesh->PolyGroups[k]->EdgeIndices_Count > 0)
      mesh->PolyGroups[k]->EdgeState &= (uint16_t)~Y3DEDGESTATE_ACTIVE;
}

int64_t Y3dMesh_NumOfSelectedEdges(Y3dMesh *mesh)
{
  return std::count_if(mesh->Edges, mesh->Edges + mesh->NumOfEdges,
                       [](const Y3dEdge &e) { return (e.Flags & Y3DEDGE_SELECTED) != 0; });
}

int64_t Y3dMesh_NumOfVisibleEdges(Y3dMesh *mesh)
{
  return std::count_if(mesh->Edges, mesh->Edges + mesh->NumOfEdges,
                       [](const Y3dEdge &e) { return (e.Flags & Y3DEDGE_VISIBLE) != 0; });
}

int64_t Y3dMeshPolyGroup_NumOfSelectedEdges(Y3dMesh *mesh, Y3dPolyGroup *g)
{
  int64_t count = 0;
  if (mesh->PolyGroups_Count == 1) {
    count = Y3dMesh_NumOfSelectedEdges(mesh);
  } else {
    for (int64_t i = 0; i < g->EdgeIndices_Count; i++) {
      int64_t e = g->EdgeIndices[i];
      if (e >= 0 && e < mesh->NumOfEdges && (mesh->Edges[e].Flags & Y3DEDGE_SELECTED))
        count++;
    }
  }
  printf("%s() %s:%d <%s/%s> %d\n", __func__, Y_FILE_NAME, __LINE__, _MeshName(mesh),
         g->Base.Header.Name ? g->Base.Header.Name : "", (int)count);
  fflush(stdout);
  return count;
}

void Y3dMesh_EdgeFlagsUpdate(Y3dMesh *mesh)
{
  // With one group its state and the hidden edges come from one pass.
  bool hidden = false;
  mesh->EdgeState = 0;
  if (mesh->PolyGroups_Count == 1) {
    Y3dPolyGroup *g = mesh->PolyGroups[0];
    g->EdgeState = _State(mesh->NumOfEdges, [&](int64_t i) { return &mesh->Edges[i]; }, &hidden);
    mesh->EdgeState = g->EdgeState;
  } else {
    _State(mesh->NumOfEdges, [&](int64_t i) { return &mesh->Edges[i]; }, &hidden);
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
      Y3dPolyGroup *g = mesh->PolyGroups[k];
      g->EdgeState = _State(g->EdgeIndices_Count, [&](int64_t i) -> const Y3dEdge * {
        int64_t e = g->EdgeIndices[i];
        return e >= 0 && e < mesh->NumOfEdges ? &mesh->Edges[e] : nullptr;
      });
      mesh->EdgeState |= g->EdgeState;
    }
  }
  mesh->SaveEdges = hidden;
  if (mesh->EdgeState & (Y3DEDGESTATE_SELECTED | Y3DEDGESTATE_HARDNESS))
    mesh->SaveEdges = 1;
  if (mesh->EdgeState & Y3DEDGESTATE_HARDNESS)
    mesh->SaveEdgeHardness = 1;
  free(mesh->EdgeDisplayArray);
  free(mesh->EdgeDisplayIndices);
  mesh->EdgeDisplayArray = mesh->EdgeDisplayIndices = nullptr;
  mesh->EdgeDisplay_Count = 0;
  _MappersClearViewFlags(mesh, 0x2);
}

void Y3dMesh_EdgesPrint(Y3dMesh *mesh)
{
  for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
    const Y3dEdge &e = mesh->Edges[i];
    printf("%4lld: %4lld - %4lld  %5.2f %04x", (long long)i, (long long)e.Start, (long long)e.End,
           e.Hardness, e.Flags);
    printf(i % 5 == 4 ? "\n" : " | ");
  }
  if (mesh->NumOfEdges % 5)
    printf("\n");
  fflush(stdout);
}

// ---- Vertex links ----

int Y3dVertexLinks_AddEdge(Y3dVertexLinks *links, int64_t vertex, int64_t recordSize,
                           int64_t other, int64_t edge)
{
  Y3dVertexLinks *link = _LinkAt(links, vertex, recordSize);
  if (_LinkFind(link, other) >= 0)
    return YRES_NOTHING_TO_DO;
  return _LinkAppend(links, link, other, edge) ? 0 : YRES_NO_MEMORY;
}

void Y3dVertexLinks_Free(Y3dVertexLinks *links, int64_t numOfVertices, int64_t recordSize)
{
  if (!links)
    return;
  const _RecordBlock block(links);
  for (int64_t v = 0; v < numOfVertices; v++)
    _FreeLinkRecord(block, _LinkAt(links, v, recordSize), recordSize);
  free(links);
}

Y3dVertexLinks *Y3dVertexLinks_FromEdges(const Y3dEdge *edges, int64_t numOfEdges,
                                         int64_t numOfVertices, int64_t recordSize)
{
  if (numOfVertices <= 0 || recordSize < Y3DVERTEXLINKS_SHORT_SIZE)
    return nullptr;
  auto *links = (Y3dVertexLinks *)calloc((size_t)numOfVertices, (size_t)recordSize);
  if (!links)
    return nullptr;
  for (int64_t i = 0; i < numOfEdges; i++) {
    const int64_t s = edges[i].Start, e = edges[i].End;
    if (s < 0 || e < 0 || s >= numOfVertices || e >= numOfVertices ||
        Y3dVertexLinks_AddEdge(links, s, recordSize, e, i) == YRES_NO_MEMORY ||
        Y3dVertexLinks_AddEdge(links, e, recordSize, s, i) == YRES_NO_MEMORY) {
      Y3dVertexLinks_Free(links, numOfVertices, recordSize);
      return nullptr;
    }
  }
  return links;
}

namespace {

// Links of at least this many vertices per range are built on the thread set.
constexpr int64_t kLinkRange = 1024;

// The edge ends of every vertex in edge order, each neighbour once when
// unique says so; false when an edge ends outside the vertices or memory
// runs out. Each vertex's array is made once at the size of its edges and
// left as large as growing it by 4 ends at a time would have made it; the
// arrays lie after the records, in vertex order, in a new block of records
// that replaces links (none, or records all empty). The vertices are
// cut into one range per thread: each range's thread goes through every
// edge, first counting then listing the ends of its own vertices alone, so
// that a range's records and arrays are first written by its own thread
// and every array is in edge order.
bool _LinksAddEdgeEnds(Y3dVertexLinks *&links, int64_t size, const Y3dEdge *edges,
                       int64_t numOfEdges, int64_t n, bool unique)
{
  int64_t threads = 1;
  Y_GetCPUInfo(nullptr, nullptr, &threads);
  const int64_t parts = std::clamp<int64_t>(threads, 1, std::max<int64_t>(n / kLinkRange, 1));
  // Per vertex the count of its ends, then where its array starts.
  std::unique_ptr<int64_t[]> ends(new (std::nothrow) int64_t[(size_t)n]);
  std::vector<int64_t> partFirst;
  try {
    partFirst.assign((size_t)parts + 1, 0);
  } catch (const std::bad_alloc &) {
    return false;
  }
  if (!ends)
    return false;
  auto rounded = [](int64_t count) { return (count + 3) / 4 * 4; };
  auto low = [&](int64_t part) { return n * part / parts; };
  std::atomic<bool> outside{false};
  _YThreads_ForEachChunk(parts, 1, [&](int64_t from, int64_t to) {
    const int64_t lo = low(from), hi = low(to);
    std::fill(ends.get() + lo, ends.get() + hi, 0);
    for (int64_t i = 0; i < numOfEdges; i++) {
      const int64_t s = edges[i].Start, e = edges[i].End;
      if (s < 0 || e < 0 || s >= n || e >= n) {
        outside.store(true, std::memory_order_relaxed);
        return;
      }
      if (s >= lo && s < hi)
        ends[(size_t)s]++;
      if (e >= lo && e < hi)
        ends[(size_t)e]++;
    }
    for (int64_t part = from; part < to; part++)
      for (int64_t v = low(part); v < low(part + 1); v++)
        partFirst[(size_t)part + 1] += rounded(ends[(size_t)v]);
  });
  if (outside.load())
    return false;
  for (int64_t part = 0; part < parts; part++)
    partFirst[(size_t)part + 1] += partFirst[(size_t)part];
  const size_t records = (size_t)n * (size_t)size;
  const size_t bytes = records + (size_t)partFirst[(size_t)parts] * sizeof(Y3dVertexLinkEnd);
  auto *block = (Y3dVertexLinks *)_Y_MallocLarge(bytes, false);
  if (!block)
    return false;
  free(links);
  links = block;
  auto *arrays = (Y3dVertexLinkEnd *)((char *)block + records);
  // The block's pages faulted in by even chunks first: the ranges' shares of
  // it differ.
  if (parts > 1)
    _YThreads_ForEachChunk((int64_t)bytes, (int64_t)Y_LARGE_BLOCK, [&](int64_t from, int64_t to) {
      _FaultIn((char *)block + from, (char *)block + to);
    });
  _YThreads_ForEachChunk(parts, 1, [&](int64_t from, int64_t to) {
    const int64_t lo = low(from), hi = low(to);
    memset(_LinkAt(block, lo, size), 0, (size_t)((hi - lo) * size));
    Y3dVertexLinkEnd *next = arrays + partFirst[(size_t)from];
    for (int64_t v = lo; v < hi; v++) {
      if (ends[(size_t)v] == 0)
        continue;
      Y3dVertexLinks *link = _LinkAt(block, v, size);
      link->EdgeEnds = next;
      link->EdgeEnds_CountAllocated = rounded(ends[(size_t)v]);
      next += link->EdgeEnds_CountAllocated;
    }
    for (int64_t i = 0; i < numOfEdges; i++) {
      const int64_t s = edges[i].Start, e = edges[i].End;
      if (s >= lo && s < hi) {
        Y3dVertexLinks *ls = _LinkAt(block, s, size);
        if (!unique || _LinkFind(ls, e) < 0)
          ls->EdgeEnds[ls->EdgeEnds_Count++] = {e, i};
      }
      if (e >= lo && e < hi) {
        Y3dVertexLinks *le = _LinkAt(block, e, size);
        if (!unique || _LinkFind(le, s) < 0)
          le->EdgeEnds[le->EdgeEnds_Count++] = {s, i};
      }
    }
    // Repeated edges leave fewer ends than the array was made for: the
    // array counts as the smaller one growing would have made.
    for (int64_t v = lo; unique && v < hi; v++) {
      Y3dVertexLinks *link = _LinkAt(block, v, size);
      link->EdgeEnds_CountAllocated =
          std::min(link->EdgeEnds_CountAllocated, rounded(link->EdgeEnds_Count));
    }
  });
  return true;
}

} // namespace

int Y3dMesh_VertexLinksNewFree(Y3dVertexGeometry *geometry)
{
  Y3dMesh *mesh = (Y3dMesh *)geometry;
  Y3dVertexLinks_Free(mesh->VertexLinks, geometry->NumOfVertices, mesh->VertexLinkSize);
  mesh->VertexLinks = nullptr;
  mesh->VertexLinkSize = 0;
  mesh->VertexLinksContent = 0;
  return 0;
}

Y3dVertexLinks *Y3dMesh_GetVertexLinksNew(Y3dMesh *mesh, uint16_t content)
{
  if (mesh->VertexLinks && (mesh->VertexLinksContent & content) == content)
    return mesh->VertexLinks;
  Y3dMesh_VertexLinksNewFree(_VG(mesh));
  const int64_t n = mesh->VertexGeometry.NumOfVertices;
  if (n <= 0)
    return nullptr;
  const bool polygons = content & Y3DLINKS_POLYGONS, groups = content & Y3DLINKS_POLYGROUPS;
  const bool unique = content & Y3DLINKS_EDGES;
  const int64_t size = polygons ? Y3DVERTEXLINKS_LONG_SIZE : Y3DVERTEXLINKS_SHORT_SIZE;
  // Edge ends come in a block of records of their own; without them the
  // records are made empty here.
  const bool edgeEnds = !polygons || unique;
  Y3dVertexLinks *links = nullptr;
  if (!edgeEnds && !(links = (Y3dVertexLinks *)calloc((size_t)n, (size_t)size)))
    return nullptr;
  auto fail = [&]() -> Y3dVertexLinks * {
    Y3dVertexLinks_Free(links, n, size);
    return nullptr;
  };
  // The edge ends: each neighbour once when edges are asked for.
  if (edgeEnds) {
    if (!polygons && mesh->NumOfEdges <= 0)
      printf("%s() %s:%d  <%s%s%s> %sIMPLEMENT ME%s Mesh has no Edges\n", __func__, Y_FILE_NAME,
             __LINE__, YCodeCyan, _MeshName(mesh), YCodeNormal, YCodeYellow, YCodeNormal);
    if (!_LinksAddEdgeEnds(links, size, mesh->Edges, mesh->NumOfEdges, n, unique))
      return fail();
  }
  // The polygon corners at every vertex, hole corners included.
  for (int64_t k = 0; polygons && k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    const int32_t nodeSize = g->Base.VertexNodeSize;
    for (int64_t j = 0; j < g->Polygons_Count; j++) {
      Y3dPolygon *p = &g->Polygons[j];
      for (int64_t i = 0; p->VertexNodes && i < p->NumOfVertexNodes; i++) {
        const int32_t v = _Index(p->VertexNodes, nodeSize, i);
        if (v < 0)
          continue;
        if (v >= n) {
          const char *group = g->Base.Header.Name ? g->Base.Header.Name : "";
          if (groups)
            printf("%s() %s:%d  <%s/%s> Polygon %lld  Vertex Index %s%lld%s  out of bounds "
                   "(Vertices: %lld)\n",
                   __func__, Y_FILE_NAME, __LINE__, _MeshName(mesh), group, (long long)j,
                   YCodeRed, (long long)v, YCodeNormal, (long long)n);
          else
            printf("%s() %s:%d  <%s/%s> Polygon %lld of %lld  Vertex Index %s%lld%s  out of "
                   "bounds (Vertices: %lld)\n",
                   __func__, Y_FILE_NAME, __LINE__, _MeshName(mesh), group, (long long)j,
                   (long long)g->Polygons_Count, YCodeRed, (long long)v, YCodeNormal,
                   (long long)n);
          fflush(stdout);
          continue;
        }
        void *node = (char *)p->VertexNodes + i * nodeSize;
        if (!_LinkAddNode(_LinkAt(links, v, size), node, p, g, groups))
          return fail();
      }
    }
  }
  mesh->VertexLinks = links;
  mesh->VertexLinkSize = size;
  mesh->VertexLinksContent = content;
  return links;
}
