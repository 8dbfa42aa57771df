// Mesh edge edits of interactive editing: splitting an edge with a new vertex
// in every polygon that has it, and merging the two polygons of an edge.
#include "y3d/Mesh.h"

#include "y3d/Polygon.h"
#include "y3d/PolyGroup.h"
#include "y3d/VertexNode.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

#include <utility>
#include <vector>

#include "VertexNodes.h"

namespace {

// Every hole separator holds minus the node count of the hole after it.
void _RewriteSeparators(Y3dPolygon *p, int32_t nodeSize)
{
  // The outer contour holds no separators, so the walk starts right behind it, where the first one
  // is expected.
  for (int64_t k = p->NumOfExteriorVertices; k < p->NumOfVertexNodes; k++) {
    if (_Index(p->VertexNodes, nodeSize, k) >= 0)
      continue;
    // With 4 outer nodes and a hole of 3, the separator is at 4, end stops at 8, and -(8 - 4 - 1)
    // = -3 is stored.
    int64_t end = k + 1;
    while (end < p->NumOfVertexNodes && _Index(p->VertexNodes, nodeSize, end) >= 0)
      end++;
    _SetIndex(p->VertexNodes, nodeSize, k, (int32_t)-(end - k - 1));
  }
}

// Normal and triangles of a changed polygon; when asked and the group has
// node normals, every node gets the polygon's.
void _Refresh(Y3dMesh *mesh, Y3dPolyGroup *group, Y3dPolygon *p, bool nodeNormals)
{
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  const int32_t nodeSize = group->Base.VertexNodeSize;
  Y3dPolygon_UpdateNormal(p, nodeSize, g.Vertices, g.NumOfVertices, g.VertexSize);
  Y3dPolygon_Triangulate(p, nodeSize, g.Vertices, g.NumOfVertices, g.VertexSize, 1);
  const int normal = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_Normal, 0);
  // A negative offset means that the group's nodes carry no normal. Separator nodes are written
  // too, which leaves their negative index alone.
  for (int64_t k = 0; nodeNormals && normal >= 0 && k < p->NumOfVertexNodes; k++)
    memcpy((char *)p->VertexNodes + k * nodeSize + normal, p->Normal, sizeof p->Normal);
}

// Splits the polygon's side (start, end) with vertex k.
void _SplitSide(Y3dMesh *mesh, Y3dPolyGroup *group, Y3dPolygon *p, int32_t start, int32_t end,
                int32_t k, float t)
{
  const int32_t nodeSize = group->Base.VertexNodeSize;
  int64_t g = -1, f = -1;
  for (int64_t i = 0; i < p->NumOfVertexNodes && g < 0; i++)
    if (_Index(p->VertexNodes, nodeSize, i) == start)
      g = i;
  if (g < 0)
    return;
  // The nearest end node before g is taken first, and one after g only when there is none. A side
  // that closes the contour, with its ends at the first and last node, is therefore found as well.
  for (int64_t i = g - 1; i >= 0 && f < 0; i--)
    if (_Index(p->VertexNodes, nodeSize, i) == end)
      f = i;
  for (int64_t i = g + 1; i < p->NumOfVertexNodes && f < 0; i++)
    if (_Index(p->VertexNodes, nodeSize, i) == end)
      f = i;
  if (f < 0)
    return;
  // The new node is blended in a buffer of its own before the insertion, because g and f are
  // positions in the list as it is now.
  std::vector<char> node((size_t)nodeSize);
  Y3dAttributes_Interpolate1D(&group->Base.VertexNodeAttributes,
                              (const char *)p->VertexNodes + g * nodeSize,
                              (const char *)p->VertexNodes + f * nodeSize, node.data(), t);
  char *inserted = (char *)Y3dPolygon_InsertVertexNode(p, nodeSize, k, g, f);
  if (!inserted)
    return;
  // The first four bytes are left as the insertion made them, so that the blended data does not
  // replace the vertex index.
  memcpy(inserted + 4, node.data() + 4, (size_t)nodeSize - 4);
  // A node put into a hole makes that hole's stored count too small: -3 has to become -4.
  _RewriteSeparators(p, nodeSize);
  _Refresh(mesh, group, p, true);
}

// Node positions of vertices s and e in the outer contour; false when a
// hole separator comes first.
bool _FindOnContour(const Y3dPolygon *p, int32_t nodeSize, int32_t s, int32_t e, int64_t *ps,
                    int64_t *pe)
{
  *ps = *pe = -1;
  for (int64_t k = 0; k < p->NumOfVertexNodes && (*ps < 0 || *pe < 0); k++) {
    const int32_t index = _Index(p->VertexNodes, nodeSize, k);
    if (index < 0)
      return false;
    if (index == s && *ps < 0)
      *ps = k;
    else if (index == e && *pe < 0)
      *pe = k;
  }
  return *ps >= 0 && *pe >= 0;
}

} // namespace

// Puts a new vertex on an edge and returns its address, or null when the edge is not an element of
// the mesh's own array or the vertex cannot be added. Polygons are split first, while they can
// still be looked up by the old edge; only then is the edge list changed.
void *Y3dMesh_EdgeAddVertex(Y3dMesh *mesh, Y3dEdge *edge, const float position[3], float t)
{
  if (!mesh || !edge || edge < mesh->Edges || edge >= mesh->Edges + mesh->NumOfEdges)
    return nullptr;
  // The edge array grows below: keep the edge's index, not the pointer.
  const int64_t e = edge - mesh->Edges;
  const Y3dEdge old = *edge;
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  if (!Y3dMesh_VerticesAdd(mesh, 1))
    return nullptr;
  const int32_t k = (int32_t)(g.NumOfVertices - 1);
  // The address is worked out after the vertex was added, since growing the array may move it.
  char *vertex = (char *)g.Vertices + (int64_t)k * g.VertexSize;
  memset(vertex, 0, (size_t)g.VertexSize);
  memcpy(vertex, position, 3 * sizeof(float));
  const uint16_t flags = Y3DVERTEX_VISIBLE;
  memcpy(vertex + Y3DVERTEX_FLAGS_OFFSET, &flags, sizeof flags);

  Y3dEdgePolygonInfo *infos = nullptr;
  const int64_t n = Y3dMesh_EdgeGetPolygons(mesh, &old, &infos, nullptr);
  for (int64_t i = 0; i < n; i++)
    if (infos[i].PolyGroup >= 0 && infos[i].PolyGroup < mesh->PolyGroups_Count)
      _SplitSide(mesh, mesh->PolyGroups[infos[i].PolyGroup], infos[i].Polygon, old.Start, old.End,
                 k, t);
  free(infos);

  // The winged edges run parallel to the edge list: built again below.
  Y3dMesh_WingedEdgesFree(mesh);
  if (mesh->NumOfEdges >= mesh->EdgesAllocated) {
    Y3dEdge *grown = (Y3dEdge *)realloc(mesh->Edges,
                                        (size_t)(mesh->EdgesAllocated + 16) * sizeof(Y3dEdge));
    if (!grown)
      return (char *)g.Vertices + (int64_t)k * g.VertexSize;
    mesh->Edges = grown;
    mesh->EdgesAllocated += 16;
  }
  // Opens a gap right after e: with 10 edges and e = 3, edges 4 to 9 move to 5 to 10.
  memmove(&mesh->Edges[e + 2], &mesh->Edges[e + 1],
          (size_t)(mesh->NumOfEdges - e - 1) * sizeof(Y3dEdge));
  mesh->NumOfEdges++;
  // Both halves start below their end, as k is the highest vertex index: (2, 7) split with vertex
  // 20 becomes (2, 20) and (7, 20). The second half takes over flags and hardness.
  mesh->Edges[e + 1] = {old.End, k, old.Flags, old.Hardness};
  mesh->Edges[e].End = k;
  // The groups' EdgeIndices are positions in the edge list, and those after e have just moved by
  // one.
  Y3dMesh_PolyGroupsEdgesFromMeshEdges(mesh, 1);
  return (char *)g.Vertices + (int64_t)k * g.VertexSize;
}

// Joins the first two polygons of infos into one without their shared edge, keeping the holes of
// both. The edge must lie on both outer contours, else the result is -102. The polygon goes into
// *target when that is set; otherwise one is added to the group and handed back through target if
// given.
int Y3dMesh_EdgeMergePolygons(Y3dMesh *mesh, Y3dPolyGroup *group, const Y3dEdge *edge,
                              const Y3dEdgePolygonInfo *infos, int64_t infoCount,
                              int deleteOriginals, Y3dPolygon **target)
{
  if (!mesh || !group || !edge || !infos || infoCount < 2)
    return YRES_NOTHING_TO_DO;
  const int32_t nodeSize = group->Base.VertexNodeSize, s = edge->Start, e = edge->End;
  Y3dPolygon *A = infos[0].Polygon, *B = infos[1].Polygon;
  int64_t as, ae, bs, be;
  if (!_FindOnContour(A, nodeSize, s, e, &as, &ae) || !_FindOnContour(B, nodeSize, s, e, &bs, &be))
    return -102;
  const int64_t aExt = A->NumOfExteriorVertices, bExt = B->NumOfExteriorVertices;
  // Both ends of the edge occur in A and in B but are kept once: a quad and a triangle give 4 + 3
  // - 2 = 5 nodes.
  const int64_t total = A->NumOfVertexNodes + B->NumOfVertexNodes - 2;
  const int64_t vertices = A->NumOfVertices + B->NumOfVertices - 2;
  char *nodes = (char *)Y3dVertexNodes_New(total, nodeSize);
  if (!nodes)
    return YRES_NO_MEMORY;
  int64_t aStart, bStart;
  // A is walked from one end of the edge the long way round to the other, and B goes on from
  // there. This relies on B running the edge in the opposite direction. For edge (2, 3), A = 1 2 3
  // 4 and B = 3 2 5 6 give 3 4 1 2 5 6.
  if (_Index(A->VertexNodes, nodeSize, Y3d_PolygonContourNextVertexNodeIndex(A, nodeSize, as)) == e) {
    aStart = ae;
    bStart = Y3d_PolygonContourNextVertexNodeIndex(B, nodeSize, bs);
  } else {
    aStart = as;
    bStart = Y3d_PolygonContourNextVertexNodeIndex(B, nodeSize, be);
  }
  char *out = nodes;
  auto copy = [&](const Y3dPolygon *p, int64_t k) {
    memcpy(out, (const char *)p->VertexNodes + k * nodeSize, (size_t)nodeSize);
    out += nodeSize;
  };
  for (int64_t i = 0; i < aExt; i++)
    copy(A, (aStart + i) % aExt);
  for (int64_t i = 0; bExt >= 3 && i < bExt - 2; i++)
    copy(B, (bStart + i) % bExt);
  // Holes follow the joined contour with their separators unchanged, as no hole gains or loses a
  // node.
  for (int64_t k = aExt; k < A->NumOfVertexNodes; k++)
    copy(A, k);
  for (int64_t k = bExt; k < B->NumOfVertexNodes; k++)
    copy(B, k);

  if (deleteOriginals) {
    // The positions are taken while A and B still point into the group's array. Neither polygon is
    // read after this, because their nodes and counts have been copied.
    int64_t indices[2] = {A - group->Polygons, B - group->Polygons};
    if (indices[0] > indices[1])
      std::swap(indices[0], indices[1]);
    Y3dPolyGroup_DeletePolygonsByIndex(group, indices, 2);
  }
  Y3dPolygon *p = target ? *target : nullptr;
  if (!p) {
    p = Y3dPolyGroup_AddPolygon(group);
    if (!p) {
      free(nodes);
      return YRES_NO_MEMORY;
    }
    if (target)
      *target = p;
  } else {
    Y3dPolygon_FreeContents(p);
  }
  // The polygon owns the node list from here on.
  p->VertexNodes = nodes;
  p->NumOfExteriorVertices = aExt + bExt - 2;
  p->NumOfVertices = vertices;
  p->NumOfVertexNodes = total;
  // Nodes keep the normals they had in A and B; only the polygon's own normal and triangles are
  // made anew, which needs the counts set above.
  _Refresh(mesh, group, p, false);
  return 0;
}
