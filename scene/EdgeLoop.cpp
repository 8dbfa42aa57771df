// The edge loop through an edge: from the edge through each of its two
// vertices, the walk takes the edge that shares no polygon with the current
// one (straight across a vertex of four quadrilaterals) and stops at poles,
// borders and where the loop closes. The whole loop is selected, or
// unselected when the start edge was selected.
#include "y3d/Selection.h"

#include "y3d/Change.h"

namespace {

bool _SharePolygon(const Y3dWingedEdge &a, const Y3dWingedEdge &b)
{
  for (int32_t i = 0; i < a.Polygons_Count; i++)
    for (int32_t j = 0; j < b.Polygons_Count; j++)
      if (a.Polygons[i].Polygon == b.Polygons[j].Polygon)
        return true;
  return false;
}

const Y3dVertexLinks *_Links(const Y3dMesh *mesh, int64_t vertex)
{
  return (const Y3dVertexLinks *)((const char *)mesh->VertexLinks + vertex * mesh->VertexLinkSize);
}

} // namespace

uint32_t Y3dSel_MeshSelectEdgeLoop(Y3dMesh *mesh, int64_t edge)
{
  if (!mesh || edge < 0 || edge >= mesh->NumOfEdges)
    return Y3DCHANGE_SELECTION;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    mesh->Edges[i].Flags &= 0x1F;
  Y3dMesh_GetVertexLinksNew(mesh, Y3DLINKS_EDGES | Y3DLINKS_POLYGONS);
  Y3dMesh_CreateWingedEdgesFromEdges(mesh, 1);
  const int64_t numOfVertices = mesh->VertexGeometry.NumOfVertices;

  const bool unselect = mesh->Edges[edge].Flags & Y3DEDGE_SELECTED;
  auto mark = [&](int64_t e) {
    Y3dEdge &x = mesh->Edges[e];
    x.Flags = (uint16_t)((unselect ? x.Flags & ~Y3DEDGE_SELECTED : x.Flags | Y3DEDGE_SELECTED) |
                         Y3DEDGE_VISITED);
  };
  mark(edge);

  const int64_t ends[2][2] = {{mesh->Edges[edge].End, mesh->Edges[edge].Start},
                              {mesh->Edges[edge].Start, mesh->Edges[edge].End}};
  for (const auto &end : ends) {
    int64_t e = edge, v = end[0];
    while (mesh->VertexLinks && v >= 0 && v < numOfVertices) {
      const Y3dEdge &current = mesh->Edges[e];
      const int64_t p = current.Start == v ? current.End : current.Start;
      const Y3dVertexLinks *links = _Links(mesh, v);
      const Y3dWingedEdge *winged = mesh->WingedEdges ? &mesh->WingedEdges[e] : nullptr;
      const bool sided = winged && winged->Polygons_Count > 0;
      int64_t next = -1, nextVertex = -1;
      bool closed = false;
      for (int64_t k = 0; k < links->EdgeEnds_Count && !closed; k++) {
        const Y3dVertexLinkEnd &link = links->EdgeEnds[k];
        if (link.Vertex == p || link.Edge < 0 || link.Edge >= mesh->NumOfEdges)
          continue;
        if (mesh->Edges[link.Edge].Flags & Y3DEDGE_VISITED) {
          closed = true;
          break;
        }
        if (!sided || !_SharePolygon(*winged, mesh->WingedEdges[link.Edge]))
          next = link.Edge, nextVertex = link.Vertex;
      }
      if (closed || next < 0)
        break;
      mark(next);
      e = next, v = nextVertex;
    }
  }
  Y3dMesh_EdgeFlagsUpdate(mesh);
  return Y3DCHANGE_SELECTION;
}
