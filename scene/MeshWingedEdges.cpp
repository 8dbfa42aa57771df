// Edges from polygons and winged edges: one walk over every polygon side
// builds the edge array, the corners' edge indices, the groups' edge lists
// and the polygons at each edge; the same walk against existing edges
// rebuilds the winged edges and adds missing edges; the edge queries.
#include "MeshInternal.h"

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"
#include "ycore/StrNumber.h"
#include "ycore/SysInfo.h"
#include "ycore/Time.h"
#include "ycore/ThreadJobs.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "Vec3.h"

int64_t _EdgeIndexOffset(const Y3dPolyGroup *g)
{
  return Y3dVertexNodeAttribute_Offset(&g->Base.VertexNodeAttributes, Y3dVtxAttribute_EdgeIndex, 0);
}

namespace {

// The entry of polygon p at the edge: the positions of the edge's ends among
// its nodes (the last of each) and the flags of the walk word.
Y3dWingedEdgePolygon _WingedEntry(Y3dPolygon *p, int32_t nodeSize, int64_t group,
                                  const Y3dEdge *edge, uint32_t word)
{
  Y3dWingedEdgePolygon entry = {p, group, -1, -1, 0};
  for (int64_t i = 0; i < p->NumOfVertexNodes; i++) {
    const int32_t v = _Index(p->VertexNodes, nodeSize, i);
    if (v == edge->Start)
      entry.Low = i;
    else if (v == edge->End)
      entry.High = i;
  }
  const int64_t exterior = p->NumOfExteriorVertices;
  entry.Flags = _WingedFlags(word, entry.Low >= exterior && entry.High >= exterior);
  return entry;
}

} // namespace

bool _WingedAddPolygon(Y3dWingedEdge *winged, Y3dPolygon *p, int32_t nodeSize, int64_t group,
                       const Y3dEdge *edge, uint32_t word)
{
  for (int32_t i = 0; i < winged->Polygons_Count; i++)
    if (winged->Polygons[i].Polygon == p)
      return true;
  return _GrowAppend(winged->Polygons, winged->Polygons_Count, winged->Polygons_CountAllocated,
                     _WingedEntry(p, nodeSize, group, edge, word), 1);
}

namespace {

void _WriteEdgeIndex(Y3dPolygon *p, int32_t nodeSize, int64_t offset, int64_t a, uint32_t word,
                     int64_t edge)
{
  if (offset < 0)
    return;
  const uint32_t value = word | (uint32_t)edge;
  memcpy((char *)p->VertexNodes + a * nodeSize + offset, &value, sizeof value);
}

// Walks every polygon of a group; side(p, j, a, b, va, vb, word) for every side.
template <typename F> void _GroupSides(Y3dPolyGroup *g, F &&side)
{
  if (g->Polygons_Count <= 0 && g->TriangleStrips_Count > 0) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s TriangleStrips\n", "_Y3dPolyGroup_WalkSides",
           Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal);
    fflush(stdout);
    return;
  }
  const int32_t nodeSize = g->Base.VertexNodeSize;
  for (int64_t j = 0; j < g->Polygons_Count; j++) {
    Y3dPolygon *p = &g->Polygons[j];
    _PolygonSides(p, nodeSize, [&](int64_t a, int64_t b, uint32_t start) {
      const int32_t va = _Index(p->VertexNodes, nodeSize, a);
      const int32_t vb = _Index(p->VertexNodes, nodeSize, b);
      side(p, a, va, vb, _WalkWord(start, va, vb));
    });
  }
}

// The edge-building walk: the edge array at its upper bound and the next
// free slot, finding a side's edge either in a short link array per vertex
// (when the caller keeps or lends the links) or in flat chains: per smaller
// vertex the newest of its edges, per edge the one made before it there.
// The links start empty (made or cleared here), so no list of theirs lies
// in a block of records.
struct _Builder {
  Y3dVertexLinks *Links;
  int64_t NumOfVertices;
  int64_t RecordSize;
  Y3dEdge *Edges;
  int64_t Used = 0;
  std::vector<int64_t> Head{}, Next{};

  // Chains in place of the links, for a walk of at most bound edges.
  bool Chain(int64_t bound)
  {
    try {
      Head.assign((size_t)NumOfVertices, -1);
      Next.resize((size_t)bound);
    } catch (const std::bad_alloc &) {
      return false;
    }
    return true;
  }

  // The edge of the side (lo, hi), made when new; -1 when out of range,
  // degenerate or when memory runs out.
  int64_t Register(int32_t va, int32_t vb)
  {
    // A repeated corner joins a vertex to itself: no edge, so that every
    // edge built runs from a smaller to a larger index.
    if (va < 0 || vb < 0 || va >= NumOfVertices || vb >= NumOfVertices || va == vb)
      return -1;
    const int32_t lo = va < vb ? va : vb, hi = va < vb ? vb : va;
    if (!Links) {
      int64_t &head = Head[(size_t)lo];
      for (int64_t e = head; e >= 0; e = Next[(size_t)e])
        if (Edges[e].End == hi)
          return e;
      Next[(size_t)Used] = head;
      head = Used;
    } else {
      Y3dVertexLinks *link = _LinkAt(Links, lo, RecordSize);
      const int64_t at = _LinkFind(link, hi);
      if (at >= 0)
        return link->EdgeEnds[at].Edge;
      if (!_LinkAppend(nullptr, link, hi, Used))
        return -1;
    }
    _EdgeInit(&Edges[Used], lo, hi);
    return Used++;
  }
};

template <typename T> T *_Shrink(T *array, int64_t count)
{
  if (count <= 0) {
    free(array);
    return nullptr;
  }
  T *shrunk = (T *)realloc(array, (size_t)count * sizeof(T));
  return shrunk ? shrunk : array;
}

void _ClearEdgeStates(Y3dMesh *mesh)
{
  mesh->EdgeState &= (uint16_t)~7;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    mesh->PolyGroups[k]->EdgeState &= (uint16_t)~7;
}

} // namespace

int Y3dMesh_CreateEdgesFromPolygons(Y3dVertexGeometry *geometry, void *, int wingedEdges,
                                    int keepLinks)
{
  Y3dMesh *mesh = (Y3dMesh *)geometry;
  Y3dMesh_EdgesFree(mesh);
  const int64_t n = geometry->NumOfVertices, groups = mesh->PolyGroups_Count;
  const int64_t bound = groups > 0 && n > 0 ? _MeshEdgeBound(mesh) : 0;
  if (bound <= 0) {
    _ClearEdgeStates(mesh);
    return 0;
  }
  // The links are made only for a caller that keeps them.
  _Builder b{keepLinks ? (Y3dVertexLinks *)calloc((size_t)n, Y3DVERTEXLINKS_SHORT_SIZE) : nullptr,
             n, Y3DVERTEXLINKS_SHORT_SIZE, Y3dEdges_New(bound)};
  const bool found = keepLinks ? b.Links != nullptr : b.Chain(bound);
  Y3dWingedEdge *winged =
    wingedEdges ? (Y3dWingedEdge *)calloc((size_t)bound, sizeof(Y3dWingedEdge)) : nullptr;
  std::vector<int64_t> lastGroup(groups >= 2 ? (size_t)bound : 0, -1);
  if (!found || !b.Edges || (wingedEdges && !winged)) {
    free(b.Links);
    free(b.Edges);
    free(winged);
    _ClearEdgeStates(mesh);
    return YRES_NO_MEMORY;
  }
  for (int64_t k = 0; k < groups; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    const int64_t offset = _EdgeIndexOffset(g);
    const int32_t nodeSize = g->Base.VertexNodeSize;
    int64_t allocated = 0;
    if (groups >= 2) {
      allocated = _GroupEdgeBound(g);
      g->EdgeIndices = allocated > 0 ? (int64_t *)malloc((size_t)allocated * sizeof(int64_t))
                                     : nullptr;
      if (!g->EdgeIndices)
        allocated = 0;
    }
    _GroupSides(g, [&](Y3dPolygon *p, int64_t a, int32_t va, int32_t vb, uint32_t word) {
      const int64_t e = b.Register(va, vb);
      if (e < 0)
        return;
      _WriteEdgeIndex(p, nodeSize, offset, a, word, e);
      if (winged)
        _WingedAddPolygon(&winged[e], p, nodeSize, k, &b.Edges[e], word);
      if (groups >= 2 && lastGroup[(size_t)e] < k) {
        lastGroup[(size_t)e] = k;
        if (g->EdgeIndices_Count < allocated)
          g->EdgeIndices[g->EdgeIndices_Count++] = e;
      }
    });
    g->EdgeIndices = _Shrink(g->EdgeIndices, g->EdgeIndices_Count);
  }
  mesh->Edges = _Shrink(b.Edges, b.Used);
  mesh->NumOfEdges = mesh->EdgesAllocated = b.Used;
  mesh->WingedEdges = winged ? _Shrink(winged, b.Used) : nullptr;
  if (keepLinks) {
    mesh->VertexLinks = b.Links;
    mesh->VertexLinkSize = Y3DVERTEXLINKS_SHORT_SIZE;
    mesh->VertexLinksContent = Y3DLINKS_EDGES;
  }
  _ClearEdgeStates(mesh);
  return 0;
}

int Y3dPolyGroup_CreateEdgesFromPolygons(Y3dPolyGroup *g, int64_t numOfVertices,
                                         Y3dVertexLinks *links, int64_t recordSize,
                                         Y3dEdge **edges, int64_t *numOfEdges)
{
  *edges = nullptr;
  *numOfEdges = 0;
  const int64_t bound = _GroupEdgeBound(g);
  if (bound <= 0 || numOfVertices <= 0)
    return 0;
  const bool own = !links;
  if (own) {
    recordSize = Y3DVERTEXLINKS_SHORT_SIZE;
    links = (Y3dVertexLinks *)calloc((size_t)numOfVertices, (size_t)recordSize);
  } else {
    memset(links, 0, (size_t)(numOfVertices * recordSize));
  }
  _Builder b{links, numOfVertices, recordSize, Y3dEdges_New(bound)};
  if (!b.Links || !b.Edges) {
    if (own)
      free(b.Links);
    free(b.Edges);
    return YRES_NO_MEMORY;
  }
  const int64_t offset = _EdgeIndexOffset(g);
  _GroupSides(g, [&](Y3dPolygon *p, int64_t a, int32_t va, int32_t vb, uint32_t word) {
    const int64_t e = b.Register(va, vb);
    if (e >= 0)
      _WriteEdgeIndex(p, g->Base.VertexNodeSize, offset, a, word, e);
  });
  if (own)
    Y3dVertexLinks_Free(b.Links, numOfVertices, recordSize);
  *edges = _Shrink(b.Edges, b.Used);
  *numOfEdges = b.Used;
  return 0;
}

namespace {

// The winged edges from the vertex links, one side after the other; a side
// without its edge gets the edge added.
void _WingedWalk(Y3dMesh *mesh, Y3dVertexLinks *links)
{
  const int64_t n = mesh->VertexGeometry.NumOfVertices;
  const int64_t size = mesh->VertexLinkSize;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    const int64_t offset = _EdgeIndexOffset(g);
    const int32_t nodeSize = g->Base.VertexNodeSize;
    _GroupSides(g, [&](Y3dPolygon *p, int64_t a, int32_t va, int32_t vb, uint32_t word) {
      if (va < 0 || vb < 0 || va >= n || vb >= n)
        return;
      if (va == vb) {
        printf("%s() %s:%d  <%s> %sLStartV %lld == LEndV %lld%s\n", __func__, Y_FILE_NAME,
               __LINE__, mesh ? _MeshName(mesh) : "-", YCodeRed, (long long)va, (long long)vb,
               YCodeNormal);
        fflush(stdout);
        return;
      }
      const int32_t lo = va < vb ? va : vb, hi = va < vb ? vb : va;
      Y3dVertexLinks *link = _LinkAt(links, lo, size);
      if (link->EdgeEnds_Count <= 0)
        return;
      int64_t at = _LinkFind(link, hi), e;
      if (at >= 0) {
        e = link->EdgeEnds[at].Edge;
      } else {
        // A side without its edge: the edge is added, the arrays grow by 512.
        printf("%s() %s:%d  Mesh <%s> %sCORRUPT VertexLink DATA%s  Vertex %lld has no link to "
               "Vertex %lld  EdgeEnds_Count = %lld",
               __func__, Y_FILE_NAME, __LINE__, _MeshName(mesh), YCodeRed, YCodeNormal,
               (long long)lo, (long long)hi, (long long)link->EdgeEnds_Count);
        e = mesh->NumOfEdges;
        if (e >= mesh->EdgesAllocated) {
          const int64_t grown = mesh->EdgesAllocated + 512;
          auto *edges = (Y3dEdge *)realloc(mesh->Edges, (size_t)grown * sizeof(Y3dEdge));
          auto *wings = edges ? (Y3dWingedEdge *)realloc(mesh->WingedEdges,
                                                         (size_t)grown * sizeof(Y3dWingedEdge))
                              : nullptr;
          if (edges)
            mesh->Edges = edges;
          if (!wings) {
            printf("\n");
            fflush(stdout);
            return;
          }
          mesh->WingedEdges = wings;
          memset(wings + mesh->EdgesAllocated, 0, 512 * sizeof(Y3dWingedEdge));
          mesh->EdgesAllocated = grown;
        }
        if (!_LinkAppend(links, link, hi, e)) {
          printf("\n");
          fflush(stdout);
          return;
        }
        _EdgeInit(&mesh->Edges[e], lo, hi);
        mesh->NumOfEdges++;
        printf(" %sAdded missing Edge %lld%s\n", YCodeYellow, (long long)e, YCodeNormal);
        fflush(stdout);
      }
      _WriteEdgeIndex(p, nodeSize, offset, a, word, e);
      _WingedAddPolygon(&mesh->WingedEdges[e], p, nodeSize, k, &mesh->Edges[e], word);
    });
  }
}

// each(c, from, to) for every chunk c of [0, count), items from to to - 1,
// on the thread set: one chunk at a time as the threads take them, or all of
// them in turn on the calling thread.
template <typename Each> void _ForEachChunkOf(int64_t count, int64_t chunk, Each &&each)
{
  _YThreads_ForEachChunk(count, chunk, [&](int64_t from, int64_t to) {
    for (int64_t c = from / chunk; c * chunk < to; c++)
      each(c, c * chunk, std::min(to, (c + 1) * chunk));
  });
}

// _MeshEdgeBound with a large group's polygons summed by chunks on the
// thread set.
int64_t _MeshEdgeBoundOnThreads(const Y3dMesh *mesh)
{
  constexpr int64_t kChunk = 16384;
  int64_t bound = 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *g = mesh->PolyGroups[k];
    if (g->Polygons_Count <= kChunk) {
      bound += _GroupEdgeBound(g);
      continue;
    }
    std::vector<int64_t> sums((size_t)((g->Polygons_Count + kChunk - 1) / kChunk), 0);
    _ForEachChunkOf(g->Polygons_Count, kChunk, [&](int64_t c, int64_t from, int64_t to) {
      int64_t sum = 0;
      for (int64_t j = from; j < to; j++)
        sum += g->Polygons[j].NumOfVertices;
      sums[(size_t)c] = sum;
    });
    for (const int64_t sum : sums)
      bound += sum;
  }
  return bound;
}

// The winged-edge records made for the mesh: one per allocated edge.
int64_t _WingedRecords(const Y3dMesh *mesh)
{
  return mesh->EdgesAllocated > 0 ? mesh->EdgesAllocated : 1;
}

// Meshes of at least this many polygons get their winged edges at once.
constexpr int64_t kAtOnceFrom = 8192;

struct _FreeBlock {
  void operator()(void *block) const { free(block); }
};

// An array of n elements left uninitialised: the passes below write every
// element they read, and fresh memory is not written twice. Large ones lie
// on huge pages, which spares a fault per 4 KiB page as they are first
// written.
template <typename T> std::unique_ptr<T[], _FreeBlock> _Scratch(size_t n)
{
  static_assert(std::is_trivially_destructible_v<T>);
  return std::unique_ptr<T[], _FreeBlock>((T *)_Y_MallocLarge(n * sizeof(T), false));
}

// A slot without an edge: the side was passed over or is no side at all.
constexpr uint32_t kNoEdge = 0xFFFFFFFFu;

// A side's entry at its edge without its polygon: the node positions of
// the edge's ends in 15 bits each and the hole bit, or kUnpacked for a
// polygon too long for them, whose entry is then made again.
constexpr uint32_t kUnpacked = 0xFFFFFFFFu;

uint32_t _PackEntry(const Y3dWingedEdgePolygon &entry)
{
  if (entry.Low < 0 || entry.Low >= 0x7FFF || entry.High < 0 || entry.High >= 0x7FFF)
    return kUnpacked;
  return (uint32_t)entry.Low | (uint32_t)entry.High << 15 |
         (entry.Flags & Y3DWINGED_HOLE ? 1u << 30 : 0u);
}

// Large meshes whose every side has its edge: the sides' edges are found
// on the thread set, then each edge's polygons are listed in walk order,
// so that the winged edges and edge indices are those of _WingedWalk.
// false, with no winged edge touched, when a side lacks its edge, joins a
// vertex to itself or a group has strips alone: the walk then says so.
// find(lo, hi) gives the side's edge, -1 when it has none, -2 when lo has no
// edge at all (the side is passed over).
// A side is kept in 8 bytes at its corner, the word written there (an edge
// index below Y3DEDGEINDEX_MASK) and its entry made while the polygon is
// at hand; the lists are then filled from the corners in walk order, each
// at its place in the block. Meshes beyond those sizes take the walk.
template <typename Find> bool _WingedAtOnce(Y3dMesh *mesh, Find &&find)
{
  enum { kChunk = 1024 };
  const int64_t n = mesh->VertexGeometry.NumOfVertices;
  const int64_t groups = mesh->PolyGroups_Count;
  const int64_t edges = mesh->NumOfEdges;
  // Per group the first of its polygons in mesh order.
  std::vector<int64_t> groupFirst((size_t)groups + 1, 0);
  int64_t polygons = 0;
  for (int64_t k = 0; k < groups; k++) {
    const Y3dPolyGroup *g = mesh->PolyGroups[k];
    if (g->Polygons_Count <= 0 && g->TriangleStrips_Count > 0)
      return false;
    polygons += std::max<int64_t>(g->Polygons_Count, 0);
    groupFirst[(size_t)k + 1] = polygons;
  }
  if (polygons < kAtOnceFrom || polygons >= (int64_t)kNoEdge ||
      edges >= (int64_t)Y3DEDGEINDEX_MASK)
    return false;
  // Per polygon the first of its slots, one per node: the nodes counted on
  // the thread set by chunks of polygons, then each chunk's firsts written
  // from the nodes of the chunks before it.
  auto slotFirst = _Scratch<uint32_t>((size_t)polygons + 1);
  if (!slotFirst)
    return false;
  // each(g, j, at) for the polygons [from, to) of the mesh, at in mesh order.
  auto polygonsIn = [&](int64_t from, int64_t to, auto &&each) {
    size_t k = (size_t)(std::upper_bound(groupFirst.begin(), groupFirst.end(), from) -
                        groupFirst.begin() - 1);
    for (int64_t at = from; at < to; at++) {
      while (at >= groupFirst[k + 1])
        k++;
      each(mesh->PolyGroups[k], at - groupFirst[k], at);
    }
  };
  const int64_t chunk = kChunk * 16, chunks = (polygons + chunk - 1) / chunk;
  auto byChunk = [&](auto &&each) { _ForEachChunkOf(polygons, chunk, each); };
  // A polygon's nodes, at most kNoEdge: the sums cannot overflow.
  auto nodesOf = [](const Y3dPolygon &p) {
    return std::clamp<int64_t>(p.NumOfVertexNodes, 0, (int64_t)kNoEdge);
  };
  std::vector<int64_t> chunkFirst((size_t)chunks + 1, 0);
  byChunk([&](int64_t c, int64_t from, int64_t to) {
    int64_t sum = 0;
    polygonsIn(from, to, [&](const Y3dPolyGroup *g, int64_t j, int64_t) {
      sum += nodesOf(g->Polygons[j]);
    });
    chunkFirst[(size_t)c + 1] = sum;
  });
  for (int64_t c = 0; c < chunks; c++)
    chunkFirst[(size_t)c + 1] += chunkFirst[(size_t)c];
  const int64_t slots = chunkFirst[(size_t)chunks];
  if (slots >= (int64_t)kNoEdge)
    return false;
  byChunk([&](int64_t c, int64_t from, int64_t to) {
    int64_t next = chunkFirst[(size_t)c];
    polygonsIn(from, to, [&](const Y3dPolyGroup *g, int64_t j, int64_t at) {
      slotFirst[(size_t)at] = (uint32_t)next;
      next += nodesOf(g->Polygons[j]);
    });
  });
  slotFirst[(size_t)polygons] = (uint32_t)slots;
  // Per slot the word and the packed entry, apart: the lists' fill reads
  // every word but only its own edges' entries.
  auto words = _Scratch<uint32_t>((size_t)std::max<int64_t>(slots, 1));
  auto packs = _Scratch<uint32_t>((size_t)std::max<int64_t>(slots, 1));
  if (!words || !packs)
    return false;
  // The sides' edges; the edge indices written as the walk writes them.
  std::vector<uint8_t> odd((size_t)polygons, 0);
  for (int64_t k = 0; k < groups; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    const int64_t offset = _EdgeIndexOffset(g);
    const int32_t nodeSize = g->Base.VertexNodeSize;
    _YThreads_ForEachChunk(g->Polygons_Count, kChunk, [&](int64_t from, int64_t to) {
      for (int64_t j = from; j < to; j++) {
        Y3dPolygon *p = &g->Polygons[j];
        const int64_t at = groupFirst[(size_t)k] + j;
        uint32_t *word = words.get() + slotFirst[(size_t)at];
        uint32_t *pack = packs.get() + slotFirst[(size_t)at];
        std::fill(word, words.get() + slotFirst[(size_t)at + 1], kNoEdge);
        _PolygonSides(p, nodeSize, [&](int64_t a, int64_t b, uint32_t start) {
          if (a >= p->NumOfVertexNodes || b >= p->NumOfVertexNodes) {
            odd[(size_t)at] = 1;
            return;
          }
          const int32_t va = _Index(p->VertexNodes, nodeSize, a);
          const int32_t vb = _Index(p->VertexNodes, nodeSize, b);
          if (va < 0 || vb < 0 || va >= n || vb >= n)
            return;
          if (va == vb) {
            odd[(size_t)at] = 1;
            return;
          }
          const int32_t lo = va < vb ? va : vb, hi = va < vb ? vb : va;
          const int64_t found = find(lo, hi);
          if (found == -2)
            return;
          if (found < 0) {
            odd[(size_t)at] = 1;
            return;
          }
          const uint32_t walk = _WalkWord(start, va, vb);
          word[a] = walk | (uint32_t)found;
          pack[a] = _PackEntry(_WingedEntry(p, nodeSize, k, &mesh->Edges[found], walk));
          _WriteEdgeIndex(p, nodeSize, offset, a, walk, found);
        });
      }
    });
  }
  for (uint8_t o : odd)
    if (o)
      return false;
  // Each edge's list in the block at the place its sides' count gives it:
  // first[e] the sum of the sides of the edges before e.
  auto first = _Scratch<uint32_t>((size_t)edges + 1);
  if (!first)
    return false;
  std::fill(first.get(), first.get() + edges + 1, 0u);
  for (int64_t i = 0; i < slots; i++)
    if (words[(size_t)i] != kNoEdge)
      first[(size_t)(words[(size_t)i] & Y3DEDGEINDEX_MASK) + 1]++;
  for (int64_t e = 0; e < edges; e++)
    first[(size_t)e + 1] += first[(size_t)e];
  // The lists go into the records' own allocation, after the records: one
  // block for all of them, that Y3dWingedEdges_Free frees with the records.
  const int64_t records = _WingedRecords(mesh), sides = first[(size_t)edges];
  auto *block = (Y3dWingedEdge *)_Y_MallocLarge((size_t)records * sizeof(Y3dWingedEdge) +
                                                    (size_t)sides * sizeof(Y3dWingedEdgePolygon),
                                                false);
  if (!block)
    return false;
  auto *lists = (Y3dWingedEdgePolygon *)(block + records);
  // With its records, each chunk of edges faults its lists' pages in.
  _YThreads_ForEachChunk(edges, kChunk * 64, [&](int64_t from, int64_t to) {
    for (int64_t e = from; e < to; e++)
      block[e] = {first[(size_t)e] < first[(size_t)e + 1] ? lists + first[(size_t)e] : nullptr, 0,
                  0};
    _FaultIn(lists + first[(size_t)from], lists + first[(size_t)to]);
  });
  if (records > edges)
    memset(block + edges, 0, (size_t)(records - edges) * sizeof(Y3dWingedEdge));
  first.reset();
  free(mesh->WingedEdges);
  mesh->WingedEdges = block;
  // The entries in walk order, each polygon once at an edge: a polygon's
  // sides lie side by side in the walk, so a polygon met again at an edge
  // is the last one listed there. The edges are cut into one range per
  // thread; each range's thread goes through every corner and fills the
  // lists of its own edges alone.
  int64_t threads = 1;
  Y_GetCPUInfo(nullptr, nullptr, &threads);
  const int64_t parts = std::clamp<int64_t>(threads, 1, std::max<int64_t>(edges / (kChunk * 4), 1));
  _YThreads_ForEachChunk(parts, 1, [&](int64_t from, int64_t to) {
    const int64_t low = edges * from / parts, high = edges * to / parts;
    for (int64_t k = 0; k < groups; k++) {
      Y3dPolyGroup *g = mesh->PolyGroups[k];
      for (int64_t j = 0; j < g->Polygons_Count; j++) {
        Y3dPolygon *p = &g->Polygons[j];
        const int64_t at = groupFirst[(size_t)k] + j;
        for (uint32_t i = slotFirst[(size_t)at]; i < slotFirst[(size_t)at + 1]; i++) {
          const uint32_t word = words[(size_t)i];
          const int64_t e = word & Y3DEDGEINDEX_MASK;
          if (word == kNoEdge || e < low || e >= high)
            continue;
          const uint32_t packed = packs[(size_t)i];
          Y3dWingedEdge &w = block[e];
          if (w.Polygons_Count > 0 && w.Polygons[w.Polygons_Count - 1].Polygon == p)
            continue;
          Y3dWingedEdgePolygon &entry = w.Polygons[w.Polygons_Count++];
          w.Polygons_CountAllocated = w.Polygons_Count;
          if (packed == kUnpacked)
            entry = _WingedEntry(p, g->Base.VertexNodeSize, k, &mesh->Edges[e], word);
          else
            entry = {p, k, packed & 0x7FFF, packed >> 15 & 0x7FFF,
                     _WingedFlags(word, packed >> 30 & 1)};
        }
      }
    }
  });
  return true;
}

// _WingedAtOnce with the sides' edges looked up in the vertex links.
bool _WingedAtOnceFromLinks(Y3dMesh *mesh, Y3dVertexLinks *links)
{
  const int64_t size = mesh->VertexLinkSize;
  return _WingedAtOnce(mesh, [&](int32_t lo, int32_t hi) -> int64_t {
    const Y3dVertexLinks *link = _LinkAt(links, lo, size);
    if (link->EdgeEnds_Count <= 0)
      return -2;
    const int64_t found = _LinkFind(link, hi);
    return found < 0 ? -1 : link->EdgeEnds[found].Edge;
  });
}

// _WingedAtOnce with the sides' edges looked up in a flat table of each
// vertex's edges in edge order, the first edge to a neighbour found first
// as in the links; for callers that keep no links. false when an edge ends
// outside the vertices: the links then report it.
bool _WingedAtOnceFromTable(Y3dMesh *mesh)
{
  const int64_t n = mesh->VertexGeometry.NumOfVertices, edges = mesh->NumOfEdges;
  int64_t polygons = 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    polygons += std::max<int64_t>(mesh->PolyGroups[k]->Polygons_Count, 0);
  if (edges <= 0 || polygons < kAtOnceFrom)
    return false;
  std::vector<int64_t> first;
  std::vector<std::pair<int32_t, int64_t>> ends;
  try {
    first.assign((size_t)n + 1, 0);
    for (int64_t i = 0; i < edges; i++) {
      const int64_t s = mesh->Edges[i].Start, e = mesh->Edges[i].End;
      if (s < 0 || e < 0 || s >= n || e >= n)
        return false;
      first[(size_t)s + 1]++;
      first[(size_t)e + 1]++;
    }
    for (int64_t v = 0; v < n; v++)
      first[(size_t)v + 1] += first[(size_t)v];
    ends.resize((size_t)first[(size_t)n]);
    std::vector<int64_t> next(first.begin(), first.end() - 1);
    for (int64_t i = 0; i < edges; i++) {
      const int32_t s = mesh->Edges[i].Start, e = mesh->Edges[i].End;
      ends[(size_t)next[(size_t)s]++] = {e, i};
      ends[(size_t)next[(size_t)e]++] = {s, i};
    }
  } catch (const std::bad_alloc &) {
    return false;
  }
  return _WingedAtOnce(mesh, [&](int32_t lo, int32_t hi) -> int64_t {
    const int64_t begin = first[(size_t)lo], end = first[(size_t)lo + 1];
    if (begin == end)
      return -2;
    for (int64_t i = begin; i < end; i++)
      if (ends[(size_t)i].first == hi)
        return ends[(size_t)i].second;
    return -1;
  });
}

} // namespace

int Y3dMesh_CreateWingedEdgesFromEdges(Y3dMesh *mesh, int keepLinks)
{
  Y3dMesh_WingedEdgesFree(mesh);
  Y3dMesh_VertexLinksNewFree(_VG(mesh));
  const int64_t n = mesh->VertexGeometry.NumOfVertices;
  if (n <= 0 || mesh->PolyGroups_Count <= 0 || _MeshEdgeBoundOnThreads(mesh) <= 0)
    return 0;
  // Without links to keep, a large mesh's sides find their edges in a flat
  // table, with no links made. Built at once, the records come in a block
  // with their lists; the walk gets them empty here.
  if (!keepLinks && _WingedAtOnceFromTable(mesh))
    return 0;
  Y3dVertexLinks *links = Y3dMesh_GetVertexLinksNew(mesh, Y3DLINKS_EDGES);
  if (!links || !_WingedAtOnceFromLinks(mesh, links)) {
    mesh->WingedEdges =
        (Y3dWingedEdge *)calloc((size_t)_WingedRecords(mesh), sizeof(Y3dWingedEdge));
    if (!links || !mesh->WingedEdges) {
      printf("%s() %s:%d  <%s%s%s> %sY3dMesh_GetVertexLinksNew()%s failed\n", __func__,
             Y_FILE_NAME, __LINE__, YCodeCyan, _MeshName(mesh), YCodeNormal, YCodeRed,
             YCodeNormal);
      fflush(stdout);
    } else {
      _WingedWalk(mesh, links);
    }
  }
  if (!keepLinks)
    Y3dMesh_VertexLinksNewFree(_VG(mesh));
  return 0;
}

int Y3dMesh_PolyGroupsEdgesFromMeshEdges(Y3dMesh *mesh, int keep)
{
  const int64_t groups = mesh->PolyGroups_Count;
  if (groups <= 0)
    return 0;
  const int64_t started = Y_GetMicroseconds();
  char elapsed[64];
  printf("%s() %s:%d  <%p:%s>  WingedEdges %p\n", __func__, Y_FILE_NAME, __LINE__, (void *)mesh,
         _MeshName(mesh), (void *)mesh->WingedEdges);
  const bool hadLinks = mesh->VertexLinks != nullptr;
  bool built = false;
  if (!mesh->WingedEdges) {
    Y3dMesh_CreateWingedEdgesFromEdges(mesh, 1);
    built = true;
    printf("%s() %s:%d  <%s%s%s>  Y3dMesh_CreateWingedEdgesFromEdges() %s\n", __func__,
           Y_FILE_NAME, __LINE__, YCodeCyan, _MeshName(mesh), YCodeNormal,
           YStr_MicrosecondsToString(Y_GetMicroseconds() - started, elapsed, 0));
  } else if (!mesh->VertexLinks) {
    Y3dMesh_GetVertexLinksNew(mesh, Y3DLINKS_EDGES);
  }
  if (!mesh->WingedEdges) {
    printf("%s() %s:%d  <%s> %sCould not build WingedEdges%s\n", __func__, Y_FILE_NAME, __LINE__,
           _MeshName(mesh), YCodeRed, YCodeNormal);
    fflush(stdout);
    return YRES_NO_DATA;
  }
  // The groups among an edge's polygons, each once: a group is seen at edge
  // i when it was last met at edge i (each pass visits the edges in order).
  std::vector<int64_t> metAt((size_t)groups, -1);
  auto edgeGroups = [&](int64_t i, auto &&each) {
    const Y3dWingedEdge &w = mesh->WingedEdges[i];
    for (int32_t j = 0; j < w.Polygons_Count; j++) {
      const int64_t k = w.Polygons[j].PolyGroup;
      if (k >= 0 && k < groups && metAt[(size_t)k] != i) {
        metAt[(size_t)k] = i;
        each(k);
      }
    }
  };
  std::vector<int64_t> counts((size_t)groups, 0);
  for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
    if (!mesh->WingedEdges[i].Polygons)
      printf("%s() %s:%d  <%s%s%s> Edge %lld  %sLWingedEdge->Polygons is NULL%s\n", __func__,
             Y_FILE_NAME, __LINE__, YCodeCyan, _MeshName(mesh), YCodeNormal, (long long)i,
             YCodeRed, YCodeNormal);
    edgeGroups(i, [&](int64_t k) { counts[(size_t)k]++; });
  }
  for (int64_t k = 0; k < groups; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    free(g->EdgeIndices);
    g->EdgeIndices = counts[(size_t)k] > 0
                       ? (int64_t *)malloc((size_t)counts[(size_t)k] * sizeof(int64_t))
                       : nullptr;
    g->EdgeIndices_Count = 0;
  }
  printf("%s() %s:%d  <%s%s%s>  %s\n", __func__, Y_FILE_NAME, __LINE__, YCodeCyan,
         _MeshName(mesh), YCodeNormal,
         YStr_MicrosecondsToString(Y_GetMicroseconds() - started, elapsed, 0));
  fflush(stdout);
  metAt.assign((size_t)groups, -1);
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    edgeGroups(i, [&](int64_t k) {
      Y3dPolyGroup *g = mesh->PolyGroups[k];
      if (g->EdgeIndices)
        g->EdgeIndices[g->EdgeIndices_Count++] = i;
    });
  if (!keep) {
    if (built)
      Y3dMesh_WingedEdgesFree(mesh);
    if (!hadLinks)
      Y3dMesh_VertexLinksNewFree(_VG(mesh));
  }
  return 0;
}

void Y3dWingedEdges_Free(Y3dWingedEdge **edges, int64_t count)
{
  if (!edges || !*edges)
    return;
  const _RecordBlock block(*edges);
  for (int64_t i = 0; i < count; i++)
    if (!block.Holds((*edges)[i].Polygons))
      free((*edges)[i].Polygons);
  free(*edges);
  *edges = nullptr;
}

void Y3dMesh_WingedEdgesFree(Y3dMesh *mesh)
{
  Y3dWingedEdges_Free(&mesh->WingedEdges, mesh->NumOfEdges);
}

float *Y3dMesh_GetEdgeNormals(Y3dMesh *mesh)
{
  if (mesh->NumOfEdges <= 0 || !mesh->WingedEdges)
    return nullptr;
  float *normals = (float *)calloc((size_t)mesh->NumOfEdges, 4 * sizeof(float));
  for (int64_t i = 0; normals && i < mesh->NumOfEdges; i++) {
    float *record = normals + 4 * i;
    const Y3dWingedEdge &w = mesh->WingedEdges[i];
    int32_t count = 0;
    for (int32_t j = 0; j < w.Polygons_Count; j++, count++)
      for (int c = 0; c < 3; c++)
        record[c] += w.Polygons[j].Polygon->Normal[c];
    if (_Dot3(record, record) > 0)
      _Normalize3(record, record);
    memcpy(record + 3, &count, sizeof count);
  }
  return normals;
}

int Y3dMesh_EdgePolygonGetInfo(Y3dMesh *mesh, const Y3dEdge *edge, int64_t group, Y3dPolygon *p,
                               Y3dEdgePolygonInfo **list, int64_t *count, int64_t *allocated,
                               uint16_t *hole)
{
  if (!p || !p->VertexNodes || group < 0 || group >= mesh->PolyGroups_Count)
    return 0;
  const int32_t nodeSize = mesh->PolyGroups[group]->Base.VertexNodeSize;
  bool inHole = false;
  for (int64_t i = 0; i < p->NumOfVertexNodes; i++) {
    const int32_t v = _Index(p->VertexNodes, nodeSize, i);
    if (v < 0) {
      inHole = true;
      continue;
    }
    if (v != edge->Start)
      continue;
    const int64_t next = Y3d_PolygonContourNextVertexNodeIndex(p, nodeSize, i);
    const int64_t prev = Y3d_PolygonContourPrevVertexNodeIndex(p, nodeSize, i);
    if ((next < 0 || _Index(p->VertexNodes, nodeSize, next) != edge->End) &&
        (prev < 0 || _Index(p->VertexNodes, nodeSize, prev) != edge->End))
      continue;
    if (list) {
      Y3dEdgePolygonInfo info = {p, group, i, (uint16_t)inHole};
      if (!_GrowAppend(*list, *count, *allocated, info, (int64_t)4))
        return 0;
    } else {
      ++*count;
    }
    if (hole && inHole)
      *hole |= 1;
    return 1;
  }
  return 0;
}

int64_t Y3dMesh_EdgeGetPolygons(Y3dMesh *mesh, const Y3dEdge *edge, Y3dEdgePolygonInfo **list,
                                uint16_t *hole)
{
  int64_t count = 0, allocated = 0;
  if (list)
    *list = nullptr;
  if (hole)
    *hole = 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    for (int64_t j = 0; j < g->Polygons_Count; j++)
      Y3dMesh_EdgePolygonGetInfo(mesh, edge, k, &g->Polygons[j], list, &count, &allocated, hole);
  }
  return count;
}

int64_t ***Y3dMesh_GetPolygonEdgeIndices(Y3dMesh *mesh)
{
  // The table is read from the winged edges; a mesh with edges but without
  // them gets them built here.
  if (mesh->NumOfEdges > 0 && !mesh->WingedEdges)
    Y3dMesh_CreateWingedEdgesFromEdges(mesh, 0);
  const int64_t groups = mesh->PolyGroups_Count;
  auto ***table = (int64_t ***)calloc((size_t)(groups > 0 ? groups : 1), sizeof(int64_t **));
  if (!table)
    return nullptr;
  for (int64_t k = 0; k < groups; k++) {
    const Y3dPolyGroup *g = mesh->PolyGroups[k];
    if (g->Polygons_Count <= 0)
      continue;
    table[k] = (int64_t **)calloc((size_t)g->Polygons_Count, sizeof(int64_t *));
    bool failed = !table[k];
    for (int64_t j = 0; !failed && j < g->Polygons_Count; j++) {
      const int64_t n = g->Polygons[j].NumOfVertexNodes;
      table[k][j] = (int64_t *)calloc((size_t)(n > 0 ? n : 1), sizeof(int64_t));
      failed = !table[k][j];
    }
    if (failed) {
      Y3dMesh_FreePolygonEdgeIndices(mesh, table, groups);
      return nullptr;
    }
  }
  for (int64_t i = 0; mesh->WingedEdges && i < mesh->NumOfEdges; i++) {
    const Y3dWingedEdge &w = mesh->WingedEdges[i];
    for (int32_t m = 0; m < w.Polygons_Count; m++) {
      const Y3dWingedEdgePolygon &entry = w.Polygons[m];
      if (entry.PolyGroup < 0 || entry.PolyGroup >= groups || entry.Low < 0 || entry.High < 0)
        continue;
      const Y3dPolyGroup *g = mesh->PolyGroups[entry.PolyGroup];
      const int64_t j = entry.Polygon - g->Polygons;
      if (j < 0 || j >= g->Polygons_Count)
        continue;
      const int32_t nodeSize = g->Base.VertexNodeSize;
      const void *nodes = entry.Polygon->VertexNodes;
      const int64_t p = entry.Low, q = entry.High;
      // A node begins its contour when it is the first or follows a separator.
      auto begins = [&](int64_t at) { return at == 0 || _Index(nodes, nodeSize, at - 1) < 0; };
      int64_t at;
      if (begins(p) == begins(q))
        at = p < q ? p : q;
      else {
        const int64_t start = begins(p) ? p : q, other = begins(p) ? q : p;
        at = other - start == 1 ? start : other;
      }
      if (_Index(nodes, nodeSize, at) >= 0)
        table[entry.PolyGroup][j][at] = i;
    }
  }
  return table;
}

void Y3dMesh_FreePolygonEdgeIndices(Y3dMesh *mesh, int64_t ***table, int64_t numOfPolyGroups)
{
  if (!table)
    return;
  for (int64_t k = 0; k < numOfPolyGroups; k++) {
    if (!table[k])
      continue;
    const int64_t count = k < mesh->PolyGroups_Count ? mesh->PolyGroups[k]->Polygons_Count : 0;
    for (int64_t j = 0; j < count; j++)
      free(table[k][j]);
    free(table[k]);
  }
  free(table);
}
