// Polygon contours beyond single polygons: the signed area of a 2D polygon
// and the search for every polygon connected to one across shared edges,
// with the relative orientation of each.
#include "y3d/Mesh.h"

#include "ycore/List.h"
#include "ycore/Log.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "VertexNodes.h"

// Returns twice the signed area, positive for counter-clockwise corners with y upwards. The points
// are packed x, y pairs. The triangle (0,0) (1,0) (0,1) gives 1 and the unit square gives 2.
float Y3d_2DPolygonNormal(const float *p, int64_t count)
{
  if (count == 3)
    return (p[4] - p[0]) * (p[5] - p[3]) - (p[5] - p[1]) * (p[4] - p[2]);
  if (count < 2)
    return 0;
  float sum = 0;
  for (int64_t i = 0; i < count; i++) {
    const float *a = p + 2 * i, *b = p + 2 * ((i + 1) % count);
    // The modulo above closes the contour. Two points cancel out to 0, so only three or more can
    // give an area.
    sum -= (b[0] - a[0]) * (a[1] + b[1]);
  }
  return sum;
}

namespace {

// Gives every group of the mesh the "Edge index" attribute and the mesh its
// winged edges; false when there are none even then.
bool _PrepareEdges(Y3dMesh *mesh, Y3dPolyGroup *group)
{
  bool added = false;
  // All groups are gone through, not just the one of the start polygon, because the search can
  // cross into any of them.
  for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
    if (Y3dPolyGroup_VertexAttributeAdd(mesh->PolyGroups[g], nullptr, Y3dVtxAttribute_EdgeIndex, 0,
                                        nullptr) == 0) {
      added = true;
      printf("%s() %s:%d %s<%s/%s>%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
             mesh->VertexGeometry.Geometry.Object.Header.Name
                 ? mesh->VertexGeometry.Geometry.Object.Header.Name
                 : "",
             group->Base.Header.Name ? group->Base.Header.Name : "", YCodeNormal);
      fflush(stdout);
    }
  // Winged edges that already exist are rebuilt too when a group has just gained the attribute, so
  // that both agree on the edge numbers.
  if (added || !mesh->WingedEdges)
    Y3dMesh_CreateWingedEdgesFromEdges(mesh, 0);
  return mesh->WingedEdges != nullptr;
}

} // namespace

// A breadth-first search in which the growing record array is both the result and the queue. It
// returns the number of records and hands the array over in *out. The collected and visited flags
// stay set on the polygons, and a later search would skip them unless they are cleared first.
int64_t Y3dPolygon_GetAllConnectedPolygons(Y3dPolyGroup *group, Y3dPolygon *polygon,
                                           uint32_t options, int sameGroup,
                                           Y3dConnectedPolygon **out)
{
  *out = nullptr;
  Y3dMesh *mesh = (Y3dMesh *)group->Mesh;
  if (!mesh || !_Y_IsSubClass(mesh->VertexGeometry.Geometry.Object.Header.Class, &Y3dMesh_class.Core) ||
      !_PrepareEdges(mesh, group))
    return 0;
  Y3dConnectedPolygon *records = nullptr;
  int64_t count = 0, allocated = 0;
  // Flagging a polygon as soon as it is recorded keeps one that is reached over several edges from
  // being recorded twice.
  auto collect = [&](Y3dPolygon *p, Y3dPolyGroup *g, int32_t flipped) {
    auto *r = (Y3dConnectedPolygon *)YLst_StructAddA((void **)&records, &count, &allocated, 256,
                                                     sizeof(Y3dConnectedPolygon));
    if (r)
      *r = {p, g, flipped};
    p->Flags |= Y3DPOLYGON_COLLECTED;
  };
  if (!(polygon->Flags & Y3DPOLYGON_COLLECTED))
    collect(polygon, group, 0);

  Y3dPolygon *current = polygon;
  Y3dPolyGroup *currentGroup = group;
  int32_t flipped = 0;
  for (int64_t next = 1;;) {
    // Node size and attribute offset belong to the group, so they are read again for each polygon
    // taken from the queue.
    const int32_t nodeSize = currentGroup->Base.VertexNodeSize;
    const int edgeOffset =
        Y3dPolyGroup_VertexAttributeOffset(&currentGroup->Base, Y3dVtxAttribute_EdgeIndex, 0);
    for (int64_t k = 0; edgeOffset >= 0 && k < current->NumOfVertexNodes; k++) {
      if (_Index(current->VertexNodes, nodeSize, k) < 0)
        continue;
      uint32_t v;
      memcpy(&v, (const char *)current->VertexNodes + k * nodeSize + edgeOffset, sizeof v);
      // The low bits hold the edge number, the top bit the direction in which this polygon runs
      // along the edge.
      const int64_t e = v & Y3DEDGEINDEX_MASK;
      if (e >= mesh->NumOfEdges)
        continue;
      const Y3dWingedEdge &winged = mesh->WingedEdges[e];
      // An edge may have more than two polygons; each of them counts as connected.
      for (int32_t w = 0; w < winged.Polygons_Count; w++) {
        const Y3dWingedEdgePolygon &side = winged.Polygons[w];
        Y3dPolygon *p = side.Polygon;
        if (!p || p == current || (p->Flags & Y3DPOLYGON_COLLECTED))
          continue;
        // With option bit 4 the search does not cross edges whose lowest flag bit is set, so such
        // edges bound the connected region.
        if ((options & 4) && (mesh->Edges[e].Flags & 1))
          continue;
        Y3dPolyGroup *g = side.PolyGroup >= 0 && side.PolyGroup < mesh->PolyGroups_Count
                              ? mesh->PolyGroups[side.PolyGroup]
                              : nullptr;
        if (!g || (sameGroup && g != group))
          continue;
        // Both running along the edge the same way: the orientations differ.
        const bool same = ((side.Flags & Y3DWINGED_DOWNWARD) != 0) == ((v & 0x80000000u) != 0);
        // The value is relative to the start polygon, not to the current one. From a start of 0, a
        // neighbour running the same way gets 1, and its own neighbour running the same way as it
        // gets 0 again.
        collect(p, g, same ? !flipped : flipped);
      }
    }
    current->Flags |= Y3DPOLYGON_VISITED;
    while (next < count && (records[next].Polygon->Flags & Y3DPOLYGON_VISITED))
      next++;
    if (next >= count)
      break;
    // The values are copied out because collecting more polygons can move the record array.
    current = records[next].Polygon;
    currentGroup = records[next].PolyGroup;
    flipped = records[next].Flipped;
    next++;
  }
  *out = records;
  return count;
}
