// "Fill selected holes": loops of selected edges traced through the mesh's
// vertex links become the polygons of one new poly group, wound like their
// surroundings.
#include "PolyTools.h"

#include "ycore/Result.h"
#include "y3d/Change.h"
#include "y3d/Object.h"
#include "y3d/SceneQueries.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// The 16-bit flags word follows the three position floats, and records are VertexSize bytes apart:
// with a VertexSize of 16, vertex 2 has its flags at byte 2 * 16 + 12 = 44. Nothing checks i, so
// callers pass an index below NumOfVertices.
inline uint16_t &_VertexFlags(Y3dVertexGeometry *v, int64_t i)
{
  return *(uint16_t *)((char *)v->Vertices + i * v->VertexSize + 3 * sizeof(float));
}

// Valid only once Y3dMesh_GetVertexLinksNew has succeeded and until the links are freed. The
// stride is the mesh's VertexLinkSize, not sizeof.
inline const Y3dVertexLinks &_LinksOf(const Y3dMesh *mesh, int64_t vertex)
{
  return *(const Y3dVertexLinks *)((const char *)mesh->VertexLinks +
                                   vertex * mesh->VertexLinkSize);
}

// The selected edges not traced yet, taken in ascending order.
struct _Remaining {
  std::vector<uint8_t> In;
  // Entries below Next are all cleared and it never moves back, so all Take calls together scan
  // the edges once.
  int64_t Next = 0;

  // Copies the selection by edge position, so the edge array must keep its order while this object
  // is in use.
  explicit _Remaining(const Y3dMesh *mesh) : In((size_t)mesh->NumOfEdges, 0)
  {
    for (int64_t i = 0; i < mesh->NumOfEdges; i++)
      In[(size_t)i] = (mesh->Edges[i].Flags & Y3DEDGE_SELECTED) != 0;
  }
  // The first remaining edge, removed; -1 when none is left.
  int64_t Take()
  {
    while (Next < (int64_t)In.size() && !In[(size_t)Next])
      Next++;
    if (Next >= (int64_t)In.size())
      return -1;
    In[(size_t)Next] = 0;
    return Next++;
  }
  void Remove(int64_t edge)
  {
    if (edge >= 0 && edge < (int64_t)In.size())
      In[(size_t)edge] = 0;
  }
};

// Traces the loop that starts with edge (its start S, then its end) along
// selected edges: the closed loop's vertices, or empty when the chain
// revisits one of its vertices or ends without closing.
std::vector<int64_t> _TraceLoop(Y3dMesh *mesh, int64_t edge, _Remaining &remaining,
                                std::vector<uint8_t> &visited)
{
  const int64_t n = mesh->VertexGeometry.NumOfVertices;
  const Y3dEdge &first = mesh->Edges[edge];
  std::vector<int64_t> loop;
  // An edge with a bad or repeated end gives an empty loop; Take has already removed it, so it is
  // not tried again.
  if (first.Start < 0 || first.End < 0 || first.Start >= n || first.End >= n ||
      first.Start == first.End)
    return loop;
  // The buffer is shared by all traces; marks left from an earlier loop would look like a revisit
  // in this one.
  std::fill(visited.begin(), visited.end(), 0);
  const int64_t s = first.Start;
  int64_t previous = s, current = first.End;
  loop = {s, current};
  visited[(size_t)s] = visited[(size_t)current] = 1;
  for (;;) {
    const Y3dVertexLinks &links = _LinksOf(mesh, current);
    int64_t next = -1;
    // The first usable link wins, without backtracking where several selected edges meet. With
    // edges 0-1, 1-2, 2-3 and 0-3 selected, starting at 0-1 visits 2 and 3, then the link back to
    // 0 returns {0, 1, 2, 3}.
    for (int64_t k = 0; k < links.EdgeEnds_Count; k++) {
      const Y3dVertexLinkEnd &link = links.EdgeEnds[k];
      // Going back is ruled out by vertex, not by edge, so a second edge between the same two
      // vertices cannot close a loop of two.
      if (link.Vertex == previous || link.Edge < 0 || link.Edge >= mesh->NumOfEdges ||
          !(mesh->Edges[link.Edge].Flags & Y3DEDGE_SELECTED))
        continue;
      // Done before the outcome is known, so the edges of a failed chain do not start another
      // trace.
      remaining.Remove(link.Edge);
      if (link.Vertex == s)
        return loop;
      // Each step must reach an unmarked vertex, which bounds the walk by the number of vertices.
      if (link.Vertex < 0 || link.Vertex >= n || visited[(size_t)link.Vertex]) {
        POLYTOOLS_DIAG("loop from vertex %lld comes back to vertex %lld: left out", (long long)s,
                       (long long)link.Vertex);
        return {};
      }
      next = link.Vertex;
      break;
    }
    if (next < 0) {
      // An open chain: nothing to fill.
      POLYTOOLS_DIAG("edges from vertex %lld end at vertex %lld: left out", (long long)s,
                     (long long)current);
      return {};
    }
    loop.push_back(next);
    visited[(size_t)next] = 1;
    previous = current;
    current = next;
  }
}

// Adds the loop as a polygon of group; false when memory runs out.
bool _AddLoopPolygon(Y3dMesh *mesh, Y3dPolyGroup *group, const std::vector<int64_t> &loop)
{
  Y3dVertexGeometry *v = &mesh->VertexGeometry;
  const int32_t nodeSize = group->Base.VertexNodeSize;
  const int64_t count = (int64_t)loop.size();
  // Zeroed, so whatever a node holds after its 32-bit vertex index starts at zero.
  void *nodes = calloc((size_t)count, (size_t)nodeSize);
  if (!nodes)
    return false;
  for (int64_t i = 0; i < count; i++) {
    const int32_t index = (int32_t)loop[(size_t)i];
    memcpy((char *)nodes + i * nodeSize, &index, sizeof index);
  }
  // The nodes are allocated first, so running out of memory there leaves the group unchanged.
  Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygon(mesh, group);
  if (!p) {
    free(nodes);
    return false;
  }
  p->VertexNodes = nodes;
  // The polygon has no holes, so every node is an exterior vertex.
  p->NumOfVertices = p->NumOfVertexNodes = p->NumOfExteriorVertices = count;
  Y3dPolygon_UpdateNormal(p, nodeSize, v->Vertices, 0, v->VertexSize);
  const int result = Y3dPolygon_Triangulate(p, nodeSize, v->Vertices, v->NumOfVertices,
                                            v->VertexSize, 1);
  if (result == 0) {
    // Left without triangles; its vertices stay selected for the user.
    std::string list;
    for (int64_t i : loop) {
      _VertexFlags(v, i) |= 1;
      list += " " + std::to_string(i);
    }
    POLYTOOLS_DIAG("triangulation failed, vertices:%s", list.c_str());
  } else if (result < 0) {
    POLYTOOLS_DIAG("%s", YResult_ToString(result));
  }
  // True even without triangles: the polygon is in the group and the caller must still count it
  // and refresh the mesh.
  return true;
}

} // namespace

void _MCB_FillSelectedHoles(XyWidget *, void *, void *)
{
  Y3dItem item = {};
  if (!Y3d_Scene || !Y3dScene_GetSingleSelection(Y3d_Scene, &item, Y3DITEM_MESH, 0) ||
      !item.object || !_Y_IsSubClass(item.object->Header.Class, &Y3dMesh_class.Core)) {
    Y3dp_PrintMessage(2, 3000, "Select a Mesh.");
    return;
  }
  Y3dMesh *mesh = (Y3dMesh *)item.object;
  if (mesh->VertexGeometry.NumOfVertices <= 0 || !mesh->VertexGeometry.Vertices)
    return;
  if (mesh->NumOfEdges <= 0 || Y3dMesh_NumOfSelectedEdges(mesh) <= 0) {
    Y3dp_PrintMessage(2, 3000, "Select Edges along Mesh holes.");
    return;
  }
  _Remaining remaining(mesh);
  Y3dMesh_CreateWingedEdgesFromEdges(mesh, 1);
  // _TraceLoop reads these links, so they must exist before the first trace.
  if (!Y3dMesh_GetVertexLinksNew(mesh, Y3DLINKS_EDGES))
    return;
  std::vector<uint8_t> visited((size_t)mesh->VertexGeometry.NumOfVertices, 0);
  Y3dPolyGroup *added = nullptr;
  int64_t polygons = 0;
  for (int64_t edge; (edge = remaining.Take()) >= 0;) {
    const std::vector<int64_t> loop = _TraceLoop(mesh, edge, remaining, visited);
    if (loop.empty())
      continue;
    if (loop.size() < 3) {
      POLYTOOLS_DIAG("loop of %lld vertices left out", (long long)loop.size());
      continue;
    }
    // The group is created at the first closed loop, so a selection of open chains adds no empty
    // group.
    if (!added && !(added = Y3dMesh_PolyGroupAdd(mesh)))
      break;
    if (_AddLoopPolygon(mesh, added, loop))
      polygons++;
  }
  if (!polygons)
    return;
  // Freed only after the last trace, which still needed the links; both were built before the new
  // polygons existed.
  Y3dMesh_WingedEdgesFree(mesh);
  Y3dMesh_VertexLinksNewFree(&mesh->VertexGeometry);
  Y3dMesh_PolyGroupsEdgesFromMeshEdges(mesh, 1);
  // A loop runs from Start to End of its first edge, which says nothing about the neighbours'
  // winding, so direction is settled here once all polygons are in.
  _Y3dMesh_FixPolygonDirections(mesh, added, Y3d_Scene);
  Y3dObject_UpdateForDisplay(&mesh->VertexGeometry.Geometry.Object, 0x47CFFFFF, 15, Y3d_Scene);
  Y3dp_PrintMessage(8, 5000, "Added Polygons: %lld.", (long long)polygons);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 0x8000);
}
