// Fuzzes a mesh's topology as loaded files reach it: polygons in up to four
// poly groups whose corners may name vertices that do not exist, repeat, or
// open holes anywhere, and edges that may be missing, reversed or out of
// range. The edges and winged edges are built, rebuilt and checked, and every
// edge the builders make must join two vertices of the mesh.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "y3d.h"

namespace {

// Diagnostics go to a closed stream while fuzzing.
struct _Quiet {
  _Quiet() { freopen("/dev/null", "w", stdout); }
} _quiet;

bool _EdgesValid(const Y3dMesh *m)
{
  for (int64_t i = 0; i < m->NumOfEdges; i++) {
    const Y3dEdge &e = m->Edges[i];
    if (e.Start < 0 || e.End <= e.Start || e.End >= m->VertexGeometry.NumOfVertices)
      return false;
  }
  return true;
}

} // namespace

// Input: the vertex count byte, then polygons: a byte whose low two bits
// pick the group and whose upper bits give the node count, then one byte per
// node (0xF0 and above: a separator); a 0xFF polygon header ends them, the
// rest are edges as byte pairs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 2)
    return 0;
  Y3dMesh *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
  const int64_t vertices = data[0] % 64;
  if (vertices)
    Y3dMesh_VerticesAdd(mesh, vertices);
  Y3dPolyGroup *groups[4] = {};
  size_t at = 1;
  while (at < size && data[at] != 0xFF) {
    const uint8_t header = data[at++];
    Y3dPolyGroup *&g = groups[header & 3];
    if (!g) {
      g = Y3dMesh_PolyGroupAdd(mesh);
      if (header & 4)
        Y3dPolyGroup_VertexAttributesSetFromFlags(g, Y3DVERTEXNODE_EDGE_INDEX);
    }
    std::vector<int32_t> nodes;
    for (size_t n = header >> 3; n > 0 && at < size; n--, at++)
      nodes.push_back(data[at] >= 0xF0 ? -(int32_t)(data[at] - 0xEF) : data[at] % 80);
    if (nodes.empty() || nodes[0] < 0)
      continue;
    Y3dPolygon *p = Y3dPolyGroup_AddPolygon(g);
    const int32_t nodeSize = g->Base.VertexNodeSize;
    p->VertexNodes = calloc(nodes.size(), (size_t)nodeSize);
    bool outer = true;
    for (size_t i = 0; i < nodes.size(); i++) {
      memcpy((char *)p->VertexNodes + i * nodeSize, &nodes[i], 4);
      if (nodes[i] < 0) {
        outer = false;
        continue;
      }
      p->NumOfVertices++;
      p->NumOfExteriorVertices += outer;
    }
    p->NumOfVertexNodes = (int64_t)nodes.size();
  }
  Y3dMesh_CreateEdgesFromPolygons(&mesh->VertexGeometry, nullptr, 1, 1);
  if (!_EdgesValid(mesh))
    abort();
  Y3dMesh_Check(mesh, 0);
  Y3dMesh_GetVertexLinksNew(mesh, Y3DLINKS_EDGES | Y3DLINKS_POLYGONS | Y3DLINKS_POLYGROUPS);

  // Edges as a file gives them: the winged edges are rebuilt against them.
  const size_t pairs = at + 1 < size ? (size - at - 1) / 2 : 0;
  if (pairs > 0) {
    Y3dMesh_EdgesFree(mesh);
    Y3dMesh_EdgesNew(mesh, (int64_t)pairs, 1);
    for (size_t i = 0; i < pairs; i++) {
      mesh->Edges[i].Start = data[at + 1 + 2 * i] % 80;
      mesh->Edges[i].End = data[at + 2 + 2 * i] % 80;
    }
    Y3dMesh_Check(mesh, 1);
    Y3dMesh_EdgesSort(mesh, 1);
    Y3dMesh_EdgeFlagsUpdate(mesh);
    Y3dMesh_PolyGroupsEdgesFromMeshEdges(mesh, 0);
  }
  int64_t ***table = Y3dMesh_GetPolygonEdgeIndices(mesh);
  Y3dMesh_FreePolygonEdgeIndices(mesh, table, mesh->PolyGroups_Count);
  float *normals = Y3dMesh_GetVertexNormals(&mesh->VertexGeometry, 2);
  free(normals);
  for (int64_t i = 0; i < mesh->NumOfEdges && i < 8; i++) {
    Y3dEdgePolygonInfo *info = nullptr;
    uint16_t hole = 0;
    Y3dMesh_EdgeGetPolygons(mesh, &mesh->Edges[i], &info, &hole);
    free(info);
  }
  _Y_Delete(&mesh->VertexGeometry.Geometry.Object.Header);
  return 0;
}
