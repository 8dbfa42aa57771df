// Normals at a mesh's vertices from the normals of the polygons around them:
// averaged over the polygons of every vertex within the mesh's merge
// distance (found through a KD point map), and the vertices pushed out along
// the summed normals of their polygons.
#include "y3d/Mesh.h"
#include "ycore/ResourceList.h"
#include "yrender/KDPointMap.h"

#include "Vec3.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

// One vertex in the point map: its position, then its index.
struct _VertexPoint {
  // Must stay the first member: the search returns pointers to points, which are cast back to the
  // whole record to reach Vertex.
  Y3dKDTreePoint Point;
  int64_t Vertex;
};
static_assert(sizeof(_VertexPoint) == 24, "the point map's records are 24 bytes");

// At most this many vertices are found near one vertex.
constexpr int32_t _MaxNearVertices = 4096;

// VertexSize is a stride in bytes, so the step is taken on a char pointer.
float *_Position(Y3dVertexGeometry *v, int64_t i)
{
  return (float *)((char *)v->Vertices + i * v->VertexSize);
}

const Y3dVertexLinks *_Links(const Y3dMesh *mesh, int64_t vertex)
{
  // Link records vary in size with the kinds of links built, so they can't be indexed as a plain
  // array.
  return (const Y3dVertexLinks *)((const char *)mesh->VertexLinks + vertex * mesh->VertexLinkSize);
}

// Appends the polygons of the vertex's link record that the list lacks.
void _AddPolygons(const Y3dMesh *mesh, int64_t vertex, std::vector<const Y3dPolygon *> &list)
{
  const Y3dVertexLinks *links = _Links(mesh, vertex);
  for (int32_t k = 0; k < links->VertexNodes_Count; k++) {
    const Y3dPolygon *polygon = links->Polygons[k];
    // Each polygon may count once only; one that touches two vertices within the merge distance
    // would otherwise pull the normal toward itself.
    if (polygon && std::find(list.begin(), list.end(), polygon) == list.end())
      list.push_back(polygon);
  }
}

} // namespace

// Writes a normal into every vertex, adding the Normal attribute when it is lacking. Polygon
// normals must be up to date beforehand, since they are summed as they stand.
void Y3dMesh_GenerateVertexNormals(Y3dMesh *mesh)
{
  if (!mesh)
    return;
  Y3dVertexGeometry *v = &mesh->VertexGeometry;
  const YResourceList attributes = {v->VertexAttributes, v->NumOfVertexAttributes};
  int64_t normalOffset = YResource_Offset(&attributes, Y3dVtxAttribute_Normal, nullptr, 0, nullptr);
  if (normalOffset < 0) {
    Y3dVertexGeometry_VertexAttributeAdd(v, Y3dVtxAttribute_Normal, "Normal", YRESTYPE_FLOAT32_3, 1,
                                         nullptr);
    // A fresh view is needed, because adding an attribute changes the list that the first view
    // described.
    const YResourceList added = {v->VertexAttributes, v->NumOfVertexAttributes};
    normalOffset = YResource_Offset(&added, Y3dVtxAttribute_Normal, nullptr, 0, nullptr);
    if (normalOffset < 0)
      return;
  }
  const int64_t n = v->NumOfVertices;
  if (n <= 0)
    return;

  // Vertex i is record i + 1: record 0 of a point map holds no point.
  Y3dKDTreePointMap map;
  Y3dKDTreePointMap_Init(&map, (int32_t)sizeof(_VertexPoint));
  // Zeroed, with one extra record, so that record 0 is blank.
  auto *staged = (_VertexPoint *)calloc((size_t)n + 1, sizeof(_VertexPoint));
  if (!staged) {
    Y3dKDTreePointMap_FreeContents(&map);
    return;
  }
  for (int64_t i = 0; i < n; i++) {
    memcpy(staged[i + 1].Point.Pos, _Position(v, i), sizeof(float) * 3);
    staged[i + 1].Vertex = i;
    for (int k = 0; k < 3; k++) {
      // Widens the box set up by Y3dKDTreePointMap_Init, which therefore has to run before this
      // loop.
      map.BBoxMin[k] = std::min(map.BBoxMin[k], staged[i + 1].Point.Pos[k]);
      map.BBoxMax[k] = std::max(map.BBoxMax[k], staged[i + 1].Point.Pos[k]);
    }
  }
  // From here on the array is reached through the map and is not freed separately.
  map.StagedPoints = staged;
  // The count includes the blank record 0.
  map.NumOfPoints = n + 1;
  Y3dKDTreePointMap_BuildTree(&map, nullptr, nullptr, nullptr);

  // Remembered before the next call can build links, so that only links made here are freed at the
  // end and a caller's own stay.
  const bool hadLinks = mesh->VertexLinks != nullptr;
  // Shorter link records don't qualify; the loop reads the polygon list of each record.
  if (Y3dMesh_GetVertexLinksNew(mesh, Y3DLINKS_EDGES | Y3DLINKS_POLYGONS) &&
      mesh->VertexLinkSize >= Y3DVERTEXLINKS_LONG_SIZE) {
    Y3dNearestKDTreePoints *near = Y3dNearestKDTreePoints_New(_MaxNearVertices);
    const float d = mesh->CoincidenceDistance;
    std::vector<const Y3dPolygon *> polygons;
    polygons.reserve(64);
    for (int64_t i = 0; near && i < n; i++) {
      polygons.clear();
      _AddPolygons(mesh, i, polygons);
      memcpy(near->Pos, _Position(v, i), sizeof near->Pos);
      // The search object is reused for all vertices, so the previous vertex's results must be
      // reset before each search.
      near->Found = 0;
      near->GotHeap = 0;
      // The search takes a squared radius: a merge distance of 0.1 is passed as 0.01.
      Y3dNearestPoints_Jensen_iterative(&map, near, d * d);
      // Found points are numbered from 1, so the loop includes Found itself.
      for (int64_t k = 1; k <= near->Found; k++) {
        const int64_t other = ((const _VertexPoint *)near->FoundPoints[k])->Vertex;
        // The vertex finds itself in the map too, and its polygons are already in the list.
        if (other != i)
          _AddPolygons(mesh, other, polygons);
      }
      float sum[3] = {0, 0, 0};
      for (const Y3dPolygon *p : polygons)
        for (int c = 0; c < 3; c++)
          sum[c] += p->Normal[c];
      _Normalize3(sum, sum);
      // Attributes need not be aligned within a vertex.
      memcpy((char *)_Position(v, i) + normalOffset, sum, sizeof sum);
    }
    Y3dNearestKDTreePoints_Free(near);
  }
  Y3dKDTreePointMap_FreeContents(&map);
  if (!hadLinks)
    Y3dMesh_VertexLinksNewFree(v);
}

// Returns three floats per vertex, which the caller frees: the vertex's position moved by distance
// along its summed polygon normals, not the offset alone. The mesh itself is not changed.
float *Y3dMesh_GetRayDisplacements(Y3dMesh *mesh, float distance)
{
  if (!mesh || mesh->VertexGeometry.NumOfVertices <= 0)
    return nullptr;
  Y3dVertexGeometry *v = &mesh->VertexGeometry;
  const int64_t n = v->NumOfVertices;
  auto *out = (float *)calloc((size_t)n * 3, sizeof(float));
  if (!out)
    return nullptr;
  for (int64_t g = 0; g < mesh->PolyGroups_Count; g++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[g];
    const int32_t nodeSize = group->Base.VertexNodeSize;
    for (int64_t p = 0; p < group->Polygons_Count; p++) {
      const Y3dPolygon &polygon = group->Polygons[p];
      for (int64_t k = 0; k < polygon.NumOfVertexNodes; k++) {
        const int32_t index = *(const int32_t *)((const char *)polygon.VertexNodes + k * nodeSize);
        // Indices outside the vertices are skipped, as they would write outside the array.
        if (index < 0 || index >= n)
          continue;
        for (int c = 0; c < 3; c++)
          out[index * 3 + c] += polygon.Normal[c];
      }
    }
  }
  // The array first holds the sums and is then overwritten with positions, hence the separate
  // direction. A vertex at (1,2,3) with the sum (0,0,2) and distance 0.5 ends at (1,2,3.5).
  for (int64_t i = 0; i < n; i++) {
    float *o = out + i * 3;
    float direction[3];
    _Normalize3(o, direction);
    const float *position = _Position(v, i);
    for (int c = 0; c < 3; c++)
      o[c] = position[c] + distance * direction[c];
  }
  return out;
}
