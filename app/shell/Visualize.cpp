// Debug visualisers: vectors, rays and boxes as mesh edges, points as point
// sets, each new object in a root model of its own in the current scene.
#include "yapp/Visualize.h"

#include <stdlib.h>
#include <string.h>

#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/VertexGeometry.h"
#include "yapp/PendingServices.h"
#include "yapp/Schematics.h"
#include "yrender/Accelerator.h"

namespace {

// A new root model named name in the current scene holding one new object
// of the class (also named name); null without a scene or memory.
Y3dObject *_NewInModel(Y3dObjectClass *cls, const char *name)
{
  if (!Y3d_Scene)
    return nullptr;
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  if (!model)
    return nullptr;
  YObject_SetName(&model->Node.Header, strdup(name ? name : ""), 0);
  Y3dScene_NodeHrcAdd(Y3d_Scene, &model->Node, 0);
  Y3dObject *object = Y3dModel_AddObject(model, cls);
  if (object)
    YObject_SetName(&object->Header, strdup(name ? name : ""), 0);
  Y3dNodeHrc_UpdateMatrices(&model->Node, 0);
  Y3dScene_ObjectsUpdateModelList(Y3d_Scene);
  Y3dScene_LayoutOnSchematics(Y3d_Scene, 0);
  return object;
}

float *_Position(Y3dVertexGeometry *g, int64_t i)
{
  return (float *)((char *)g->Vertices + i * g->VertexSize);
}

uint16_t *_Flags(Y3dVertexGeometry *g, int64_t i)
{
  return (uint16_t *)((char *)g->Vertices + i * g->VertexSize + Y3DVERTEX_FLAGS_OFFSET);
}

void _Set(float *to, float x, float y, float z)
{
  to[0] = x, to[1] = y, to[2] = z;
}

// Adds vertices and edges to the mesh; false without memory.
bool _Grow(Y3dMesh *mesh, int64_t vertices, int64_t edges)
{
  if (vertices && !Y3dMesh_VerticesAdd(mesh, vertices))
    return false;
  return !edges || Y3dMesh_EdgesAdd(mesh, edges, 1);
}

void _SetEdge(Y3dMesh *mesh, int64_t i, int64_t start, int64_t end, uint16_t flags)
{
  mesh->Edges[i].Start = (int32_t)start;
  mesh->Edges[i].End = (int32_t)end;
  mesh->Edges[i].Flags |= flags;
}

Y3dPointSet *_PointSet(int64_t count, const char *name)
{
  return count >= 0 ? (Y3dPointSet *)_NewInModel(&Y3dPointSet_class, name) : nullptr;
}

} // namespace

void Y3d_VisualizeVectorsWithMeshEdges(const float *vectors, int64_t count, const char *name)
{
  auto *mesh = (Y3dMesh *)_NewInModel(&Y3dMesh_class, name);
  if (!mesh || count < 0 || (count && !vectors) || !_Grow(mesh, count + 1, count))
    return;
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  // The tips are told from the origin by their 0x8.
  _Set(_Position(g, 0), 0, 0, 0);
  *_Flags(g, 0) = 0x2;
  for (int64_t i = 0; i < count; i++) {
    const float *v = vectors + 3 * i;
    _Set(_Position(g, i + 1), v[0], v[1], v[2]);
    *_Flags(g, i + 1) = 0x2 | 0x8;
    _SetEdge(mesh, i, 0, i + 1, 0x2);
  }
}

void Y3d_VisualizeRaysWithMeshEdges(const Y3dRay *rays, int64_t count, const char *name,
                                    float length)
{
  auto *mesh = (Y3dMesh *)_NewInModel(&Y3dMesh_class, name);
  if (!mesh || count < 0 || (count && !rays) || !_Grow(mesh, 2 * count, count))
    return;
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  for (int64_t i = 0; i < count; i++) {
    const float *o = rays[i].Origin, *d = rays[i].Direction;
    _Set(_Position(g, 2 * i), o[0], o[1], o[2]);
    *_Flags(g, 2 * i) |= 0x2;
    _Set(_Position(g, 2 * i + 1), o[0] + length * d[0], o[1] + length * d[1],
         o[2] + length * d[2]);
    _SetEdge(mesh, i, 2 * i, 2 * i + 1, 0);
  }
}

void Y3dBBox_VisualizeWithMeshEdges(const float boxMin[4], const float boxMax[4], Y3dMesh *mesh,
                                    const char *name)
{
  if (!boxMin || !boxMax)
    return;
  if (!mesh)
    mesh = (Y3dMesh *)_NewInModel(&Y3dMesh_class, name);
  if (!mesh)
    return;
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  const int64_t a = g->NumOfVertices, e = mesh->NumOfEdges;
  if (!_Grow(mesh, 8, 12))
    return;
  // Corner k has the maximum x for bit 0, y for bit 1, z for bit 2.
  for (int k = 0; k < 8; k++)
    _Set(_Position(g, a + k), (k & 1 ? boxMax : boxMin)[0], (k & 2 ? boxMax : boxMin)[1],
         (k & 4 ? boxMax : boxMin)[2]);
  static const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                   {7, 6}, {6, 4}, {4, 0}, {5, 1}, {7, 3}, {6, 2}};
  for (int i = 0; i < 12; i++)
    _SetEdge(mesh, e + i, a + edges[i][0], a + edges[i][1], 0);
}

Y3dPointSet *Y3d_VisualizePointsWithPointSet(const float *points, int64_t count,
                                             const char *name)
{
  if (count && !points)
    return nullptr;
  Y3dPointSet *set = _PointSet(count, name);
  if (!set)
    return nullptr;
  Y3dVertexGeometry *g = &set->VertexGeometry;
  void *vertices = Y3dVertices_New(g->VertexSize, count, 0);
  if (!vertices && count)
    return set;
  // New vertices start zeroed: no stray selection or visibility flags.
  if (vertices)
    memset(vertices, 0, (size_t)(count * g->VertexSize));
  free(g->Vertices);
  g->Vertices = vertices;
  g->NumOfVertices = g->VerticesAllocated = count;
  for (int64_t i = 0; i < count; i++)
    _Set(_Position(g, i), points[3 * i], points[3 * i + 1], points[3 * i + 2]);
  return set;
}

void Y3d_VisualizeColorPointsWithPointSet(void *vertices, int64_t count, const char *name)
{
  Y3dPointSet *set = _PointSet(count, name);
  if (!set)
    return;
  Y3dVertexGeometry *g = &set->VertexGeometry;
  free(g->Vertices);
  g->Vertices = vertices;
  g->NumOfVertices = g->VerticesAllocated = count;
}
