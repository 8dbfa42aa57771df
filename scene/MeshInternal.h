// What the mesh files share: link records by size, growing lists, new edges,
// the walk over every polygon side and the mesh's diagnostic name.
#pragma once

#include "y3d/Mesh.h"

#include "VertexNodes.h"

#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// The link record of vertex v in an array of records of recordSize bytes.
static inline Y3dVertexLinks *_LinkAt(Y3dVertexLinks *links, int64_t v, int64_t recordSize)
{
  return (Y3dVertexLinks *)((char *)links + v * recordSize);
}

// Appends one element, growing the array by step elements when it is full.
template <typename T, typename N>
static inline bool _GrowAppend(T *&array, N &count, N &allocated, const T &value, N step)
{
  if (count >= allocated) {
    T *grown = (T *)realloc(array, sizeof(T) * (size_t)(allocated + step));
    if (!grown)
      return false;
    array = grown;
    allocated += step;
  }
  array[count++] = value;
  return true;
}

// The position of other in the vertex's edge ends, or -1.
static inline int64_t _LinkFind(const Y3dVertexLinks *link, int64_t other)
{
  for (int64_t i = 0; i < link->EdgeEnds_Count; i++)
    if (link->EdgeEnds[i].Vertex == other)
      return i;
  return -1;
}

// A record array's allocation, which may also hold the records' lists
// after the records (winged edges and vertex links built at once): such a
// list goes with the array and is never freed or grown in place. A list
// allocated on its own never lies inside another allocation.
struct _RecordBlock {
  const char *Begin, *End;
  explicit _RecordBlock(const void *records)
      : Begin((const char *)records), End(Begin + (records ? malloc_usable_size((void *)records) : 0))
  {
  }
  bool Holds(const void *list) const
  {
    return (const char *)list >= Begin && (const char *)list < End;
  }
};

// Appends an edge end to a vertex's record. links is the allocated record
// array when its lists may lie in its block, else null (records whose lists
// were all allocated on their own, or lent memory); a full list inside the
// block is copied out first.
static inline bool _LinkAppend(const Y3dVertexLinks *links, Y3dVertexLinks *link, int64_t other,
                               int64_t edge)
{
  if (links && link->EdgeEnds_Count >= link->EdgeEnds_CountAllocated && link->EdgeEnds &&
      _RecordBlock(links).Holds(link->EdgeEnds)) {
    auto *own = (Y3dVertexLinkEnd *)malloc((size_t)link->EdgeEnds_CountAllocated *
                                           sizeof(Y3dVertexLinkEnd));
    if (!own)
      return false;
    memcpy(own, link->EdgeEnds, (size_t)link->EdgeEnds_Count * sizeof(Y3dVertexLinkEnd));
    link->EdgeEnds = own;
  }
  return _GrowAppend(link->EdgeEnds, link->EdgeEnds_Count, link->EdgeEnds_CountAllocated,
                     Y3dVertexLinkEnd{other, edge}, (int64_t)4);
}

// Writes a byte of every 4 KiB page that begins in [begin, end), so that
// the calling thread takes the page faults (and the kernel's zeroing) of
// those pages. A fresh block that threads fill by ranges of uneven work is
// faulted in by even chunks first: the kernel's share then spreads over the
// thread set as the chunks are taken.
static inline void _FaultIn(void *begin, void *end)
{
  constexpr uintptr_t kPage = 4096;
  for (uintptr_t at = ((uintptr_t)begin + kPage - 1) & ~(kPage - 1); at < (uintptr_t)end;
       at += kPage)
    *(volatile char *)at = 0;
}

static inline void _EdgeInit(Y3dEdge *edge, int32_t start, int32_t end)
{
  edge->Start = start;
  edge->End = end;
  edge->Flags = Y3DEDGE_VISIBLE;
  edge->Hardness = 0;
}

static inline const char *_MeshName(const Y3dMesh *mesh)
{
  const char *name = mesh ? mesh->VertexGeometry.Geometry.Object.Header.Name : nullptr;
  return name ? name : "";
}

static inline Y3dVertexGeometry *_VG(Y3dMesh *mesh) { return &mesh->VertexGeometry; }

// The upper bound of a group's edge count: its polygons' corners, or for a
// group without polygons 2n - 3 per strip of n nodes.
static inline int64_t _GroupEdgeBound(const Y3dPolyGroup *g)
{
  int64_t bound = 0;
  if (g->Polygons_Count > 0) {
    for (int64_t j = 0; j < g->Polygons_Count; j++)
      bound += g->Polygons[j].NumOfVertices;
  } else {
    for (int64_t j = 0; j < g->TriangleStrips_Count; j++)
      if (g->TriangleStrips[j].NumOfVertexNodes > 1)
        bound += 2 * g->TriangleStrips[j].NumOfVertexNodes - 3;
  }
  return bound;
}

static inline int64_t _MeshEdgeBound(const Y3dMesh *mesh)
{
  int64_t bound = 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    bound += _GroupEdgeBound(mesh->PolyGroups[k]);
  return bound;
}

// Calls side(a, b, word) for every side of the polygon: a and b the node
// positions, word the walk word's start (0 or the closing bit).
template <typename F>
static inline void _PolygonSides(const Y3dPolygon *p, int32_t nodeSize, F &&side)
{
  const void *nodes = p->VertexNodes;
  const int64_t n = p->NumOfVertexNodes, exterior = p->NumOfExteriorVertices;
  if (!nodes || n <= 0 || exterior <= 0)
    return;
  for (int64_t i = 0; i + 1 < exterior; i++)
    side(i, i + 1, (uint32_t)0);
  side(exterior - 1, (int64_t)0, (uint32_t)Y3DEDGEINDEX_CLOSING);
  int64_t position = exterior + 1;
  while (position < n - 1) {
    const int64_t first = position;
    while (position + 1 < n && _Index(nodes, nodeSize, position + 1) >= 0) {
      side(position, position + 1, (uint32_t)Y3DEDGEINDEX_CLOSING);
      position++;
    }
    side(position, first, (uint32_t)0);
    position += 2;
  }
}

// The offset of the group's "Edge index" node attribute, or -1.
int64_t _EdgeIndexOffset(const Y3dPolyGroup *g);

// The walk word of a side from vertex a to vertex b with the start word.
static inline uint32_t _WalkWord(uint32_t start, int32_t a, int32_t b)
{
  return a > b ? start ^ 0xC0000000u : start;
}

// The winged-edge flags of a walk word, with the hole bit.
static inline uint16_t _WingedFlags(uint32_t word, bool hole)
{
  return (uint16_t)((hole ? Y3DWINGED_HOLE : 0) | (word & 0x80000000u ? Y3DWINGED_DOWNWARD : 0) |
                    (word & 0x40000000u ? Y3DWINGED_CLOSING : 0));
}

// Appends the polygon's entry to the winged edge unless it is listed.
bool _WingedAddPolygon(Y3dWingedEdge *winged, Y3dPolygon *p, int32_t nodeSize, int64_t group,
                       const Y3dEdge *edge, uint32_t word);

// Clears bits of the flag byte of the mesh's and its groups' mappers.
void _MappersClearViewFlags(Y3dMesh *mesh, uint8_t bits);
