// Removing one edge of a mesh, for other plug-ins: the edge array closes
// the gap and every poly group's edge-index list follows.
#include "PolyTools.h"

#include <stdlib.h>
#include <string.h>

extern "C" POLYTOOLS_EXPORT void Y3d_MeshDeleteEdge(Y3dMesh *mesh, Y3dEdge *edge)
{
  if (!mesh || !edge || !mesh->Edges || edge < mesh->Edges || edge >= mesh->Edges + mesh->NumOfEdges)
    return;
  const int64_t removed = edge - mesh->Edges;
  // The winged edges and the vertex links hold edge positions.
  Y3dMesh_WingedEdgesFree(mesh);
  Y3dMesh_VertexLinksNewFree(&mesh->VertexGeometry);
  memmove(edge, edge + 1, (size_t)(mesh->NumOfEdges - removed - 1) * sizeof *edge);
  mesh->NumOfEdges--;
  if (mesh->NumOfEdges == 0) {
    Y3dMesh_EdgesFree(mesh);
  } else {
    if (Y3dEdge *shrunk = (Y3dEdge *)realloc(mesh->Edges, (size_t)mesh->NumOfEdges * sizeof *edge))
      mesh->Edges = shrunk;
    mesh->EdgesAllocated = mesh->NumOfEdges;
  }
  for (int64_t k = 0; mesh->PolyGroups && k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    if (!g || !g->EdgeIndices)
      continue;
    int64_t kept = 0;
    for (int64_t i = 0; i < g->EdgeIndices_Count; i++) {
      const int64_t e = g->EdgeIndices[i];
      if (e != removed)
        g->EdgeIndices[kept++] = e > removed ? e - 1 : e;
    }
    g->EdgeIndices_Count = kept;
  }
}
