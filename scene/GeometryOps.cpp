// Operations on one geometry whatever its kind: triangulating, its material,
// its texture mapping, inverting and transforming; and the skinning records.
#include "y3d/GeometryOps.h"

#include "y3d/Change.h"
#include "y3d/Face.h"
#include "y3d/Spline.h"
#include "ycore/Result.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

static_assert(sizeof(Y3dSkinJoint) == 240, "joint records are 240 bytes");
static_assert(sizeof(Y3dSkinVertex) == 40, "skin-vertex records are 40 bytes");

namespace {

// Null gives false, so the functions below can pass a null geometry straight in and fall through
// to their result for unhandled kinds. Derived classes match too.
bool _Is(const void *object, const Y3dObjectClass &cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, &cls.Core);
}

// The poly groups an operation touches: the selected ones when the mesh's
// Selection is 2 (poly-group selection), else all.
template <typename F> void _ForGroups(Y3dMesh *mesh, F &&each)
{
  // With poly-group selection on but no group selected, nothing is visited, and _OnMeshGroups then
  // reports YRES_NOTHING_TO_DO.
  const bool selectedOnly = mesh->VertexGeometry.Geometry.Object.Selection == 2;
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
    Y3dPolyGroup *g = mesh->PolyGroups[i];
    if (g && (!selectedOnly || g->Selected))
      each(g);
  }
}

// Runs op on the poly groups the mesh's selection touches: -71 for other
// kinds, noGroups for a mesh without poly groups, else 0 when op succeeded
// on any group and -71 when on none.
template <typename F> int _OnMeshGroups(Y3dGeometry *geometry, int noGroups, F &&op)
{
  if (!_Is(geometry, Y3dMesh_class))
    return YRES_NOTHING_TO_DO;
  Y3dMesh *mesh = (Y3dMesh *)geometry;
  if (mesh->PolyGroups_Count <= 0)
    return noGroups;
  bool any = false;
  // The |= does not short-circuit: op runs on every touched group even after one has succeeded.
  _ForGroups(mesh, [&](Y3dPolyGroup *g) { any |= op(g); });
  return any ? 0 : YRES_NOTHING_TO_DO;
}

// Replaces the group's polygons by their triangles. If any polygon is selected only selected ones
// are split, otherwise all are. On failure the group keeps its old polygons.
bool _TesselateGroup(Y3dPolyGroup *g)
{
  if (g->Polygons_Count <= 0)
    return false;
  const int selectedOnly = Y3dPolyGroup_HasSelectedPolygons(g);
  // The count must agree with what Y3dPolygons_Triangulate writes, as it sizes the new array. A
  // quad with two stored triangles plus a polygon without ITriangles gives 2 + 1 = 3; if only the
  // second is selected, neither is split and the count is 2.
  int64_t count = 0;
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    const Y3dPolygon &p = g->Polygons[i];
    const bool split = p.ITriangles && (!selectedOnly || (p.Flags & Y3DPOLYGON_SELECTED));
    count += split ? p.ITriangles_Count : 1;
  }
  Y3dPolygon *polygons = Y3dPolygons_New(count);
  if (!polygons)
    return false;
  Y3dPolygons_Triangulate(g->Polygons, g->Polygons_Count, g->Base.VertexNodeSize, selectedOnly,
                          polygons);
  // The old polygons are the source of the triangulation, so they can be freed only after it has
  // run.
  Y3dPolyGroup_FreePolygons(g);
  g->Polygons = polygons;
  g->Polygons_Count = g->Polygons_CountAllocated = count;
  return true;
}

// n' = N·n, renormalised; zero when it has no length.
void _TransformNormal(const Y3dMatrix N, float *n)
{
  // The result is gathered apart because every component needs all three old ones. Only the upper
  // 3x3 part of N is used, so translation has no effect on a normal.
  float r[3];
  for (int k = 0; k < 3; k++)
    r[k] = N[k] * n[0] + N[4 + k] * n[1] + N[8 + k] * n[2];
  const float l = sqrtf(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  for (int k = 0; k < 3; k++)
    n[k] = l > 0 ? r[k] / l : 0;
}

// Moves the vertices, the joint matrices of a skin if there is one, and then the polygon and
// vertex-node normals, all in place.
void _TransformMesh(Y3dMesh *mesh, const Y3dMatrix m)
{
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  // Vertex records need not be float-aligned: positions go through copies.
  for (int64_t i = 0; i < g->NumOfVertices; i++) {
    char *vertex = (char *)g->Vertices + i * g->VertexSize;
    float p[3], q[3];
    memcpy(p, vertex, sizeof p);
    for (int k = 0; k < 3; k++)
      q[k] = m[k] * p[0] + m[4 + k] * p[1] + m[8 + k] * p[2] + m[12 + k];
    memcpy(vertex, q, sizeof q);
  }
  // The class pointer is tested first; without it, or without such a component on the mesh, the
  // step is skipped.
  if (Y3dSkinMeshInfo_class)
    if (auto *skin = (Y3dSkinMeshInfo *)Y3dObjectComponent_ByClass(&g->Geometry.Object,
                                                                   Y3dSkinMeshInfo_class, 0))
      for (int64_t j = 0; j < skin->Joints_Count; j++)
        Y3dMatrix_Mult4x4_3(skin->Joints[j].Matrix, m, skin->Joints[j].Matrix);
  if (mesh->PolyGroups_Count <= 0)
    return;
  Y3dMatrix N;
  // Normals need the cofactor matrix to stay perpendicular under uneven scaling. Scaling x by 2
  // gives the factors (1, 2, 2): normal (1, 1, 0) becomes (1, 2, 0), still perpendicular to the
  // edge (1, -1, 0), which becomes (2, -1, 0). The leftover scale goes away when _TransformNormal
  // normalises.
  Y3dMatrix_TransposeAdjoint3x3(m, N);
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
    Y3dPolyGroup *group = mesh->PolyGroups[i];
    const int32_t nodeSize = group->Base.VertexNodeSize;
    // Negative when the group's nodes carry no normals; the node loop is then skipped and just the
    // polygon normals are turned.
    const int normal = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_Normal, 0);
    for (int64_t j = 0; j < group->Polygons_Count; j++) {
      Y3dPolygon &p = group->Polygons[j];
      _TransformNormal(N, p.Normal);
      for (int64_t k = 0; normal >= 0 && k < p.NumOfVertexNodes; k++) {
        char *node = (char *)p.VertexNodes + k * nodeSize;
        // A node begins with its vertex index, copied out as the node need not be aligned. Nodes
        // with a negative index keep their normal.
        int32_t index;
        memcpy(&index, node, sizeof index);
        if (index >= 0)
          _TransformNormal(N, (float *)(node + normal));
      }
    }
  }
}

} // namespace

// Returns 0 when at least one group was split up, YRES_NO_DATA for a mesh without poly groups and
// YRES_NOTHING_TO_DO otherwise, also for null.
int Y3dGeometry_Tesselate(Y3dGeometry *geometry)
{
  return _OnMeshGroups(geometry, YRES_NO_DATA, _TesselateGroup);
}

// Tesselates each geometry of the model along with its direct levels of detail; other objects are
// passed over. The separate results are dropped: the return value is 1 even for a null model.
int Y3dModel_Tesselate(Y3dModel *model, int, int)
{
  for (int64_t i = 0; model && i < model->Objects_Count; i++) {
    Y3dObject *object = model->Objects[i];
    if (!_Is(object, Y3dGeometry_class))
      continue;
    Y3dGeometry *geometry = (Y3dGeometry *)object;
    Y3dGeometry_Tesselate(geometry);
    for (int64_t l = 0; l < geometry->LODs_Count; l++)
      Y3dGeometry_Tesselate(geometry->LODs[l]);
  }
  return 1;
}

Y3dMaterial *Y3dGeometry_GetMaterial(Y3dGeometry *geometry)
{
  if (_Is(geometry, Y3dMesh_class)) {
    Y3dMesh *mesh = (Y3dMesh *)geometry;
    const uint8_t selection = geometry->Object.Selection;
    // For a mesh the Selection value decides: 1 takes the first group that has a material, 2 the
    // first selected group that has one, and any other value gives null even if groups have
    // materials.
    if (selection != 1 && selection != 2)
      return nullptr;
    for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
      Y3dPolyGroup *g = mesh->PolyGroups[i];
      if (g->Material && (selection == 1 || g->Selected))
        return g->Material;
    }
    return nullptr;
  }
  if (_Is(geometry, Y3dFace_class)) {
    Y3dFace *face = (Y3dFace *)geometry;
    return face->PolyGroup ? face->PolyGroup->Material : nullptr;
  }
  return nullptr;
}

int64_t Y3dGeometry_TextureMappingUpdate(Y3dGeometry *geometry, int flag)
{
  if (_Is(geometry, Y3dMesh_class))
    return Y3dMesh_TextureMappingUpdate((Y3dMesh *)geometry, flag);
  if (_Is(geometry, Y3dFace_class))
    return Y3dFace_TextureMappingUpdate((Y3dFace *)geometry, flag);
  return 0;
}

// Reverses splines, all contours of a face, or the touched poly groups of a mesh. Bits are added
// to updateFlags, which may be null, and bits already set there stay.
int Y3dGeometry_Invert(Y3dGeometry *geometry, uint32_t *updateFlags)
{
  const uint32_t splineFlags = Y3DUPDATE_SplineSHAPE | Y3DUPDATE_SplineCONNECTIVITY;
  if (_Is(geometry, Y3dSpline_class) || _Is(geometry, Y3dFace_class)) {
    if (_Is(geometry, Y3dSpline_class)) {
      Y3dSpline_Invert((Y3dSpline *)geometry);
    } else {
      Y3dFace *face = (Y3dFace *)geometry;
      if (face->Exterior)
        Y3dSpline_Invert(face->Exterior);
      for (int64_t i = 0; i < face->Holes_Count; i++)
        Y3dSpline_Invert(face->Holes[i]);
      // The stored tesselation was made from the contours before they were reversed, so it is
      // dropped.
      Y3dFace_FreeTesselation(face);
    }
    if (updateFlags)
      *updateFlags |= splineFlags;
    return 0;
  }
  const int result = _OnMeshGroups(geometry, YRES_NOTHING_TO_DO, [&](Y3dPolyGroup *g) {
    if (Y3dPolyGroup_Invert(g) != 0)
      return false;
    if (updateFlags)
      *updateFlags |= Y3DUPDATE_MeshSHAPE;
    return true;
  });
  // A result of 0 can come only from a mesh, which makes the cast valid. Render data is kept when
  // no group was inverted.
  if (result == 0)
    Y3dMesh_RenderDataFree((Y3dMesh *)geometry);
  return result;
}

// Applies m in place. The outer contour and the holes of a face get the same matrix, so they stay
// in register; a geometry of another kind is left alone.
void Y3dGeometry_Transform(Y3dGeometry *geometry, const Y3dMatrix m)
{
  if (_Is(geometry, Y3dSpline_class)) {
    Y3dSpline_Transform((Y3dSpline *)geometry, m);
  } else if (_Is(geometry, Y3dFace_class)) {
    Y3dFace *face = (Y3dFace *)geometry;
    if (face->Exterior)
      Y3dSpline_Transform(face->Exterior, m);
    for (int64_t i = 0; i < face->Holes_Count; i++)
      Y3dSpline_Transform(face->Holes[i], m);
  } else if (_Is(geometry, Y3dMesh_class)) {
    _TransformMesh((Y3dMesh *)geometry, m);
  }
}

// Returns null for a count of zero or less or when memory runs out. Without clear the fields are
// uninitialised and must be set before they are read.
Y3dSkinVertex *Y3dSkinVertices_New(int64_t count, int clear)
{
  if (count <= 0)
    return nullptr;
  auto *vertices = (Y3dSkinVertex *)malloc((size_t)count * sizeof(Y3dSkinVertex));
  for (int64_t i = 0; vertices && clear && i < count; i++) {
    vertices[i].Joints = nullptr;
    vertices[i].NumOfInfluences = 0;
    vertices[i].Weights = nullptr;
  }
  return vertices;
}

// Turns the per-vertex influences round into a per-joint list of vertex and weight. If the joint's
// node influences vertex 3 by 0.25 and vertex 7 by 1, the cluster becomes {3, 0.25}, {7, 1}.
void Y3dSkinJoint_UpdateClusterData(Y3dSkinJoint *joint, Y3dGeometry *geometry,
                                    Y3dSkinMeshInfo *skin)
{
  if (!joint || joint->ClusterValid)
    return;
  if (_Is(geometry, Y3dMesh_class) && skin && skin->SkinVertices) {
    // The shorter of the two vertex arrays sets the limit: 100 mesh vertices with 80 skin vertices
    // give 80. A skin count of zero or less sets no limit of its own.
    const int64_t n = std::min(((Y3dMesh *)geometry)->VertexGeometry.NumOfVertices,
                               skin->NumOfSkinVertices > 0 ? skin->NumOfSkinVertices : INT64_MAX);
    auto influences = [&](auto &&each) {
      for (int64_t v = 0; v < n; v++) {
        const Y3dSkinVertex &sv = skin->SkinVertices[v];
        for (int32_t k = 0; k < sv.NumOfInfluences; k++) {
          const Y3dSkinJoint *j = (const Y3dSkinJoint *)sv.Joints[k];
          // Joints are matched by node, not by address, so influences through another joint record
          // for the same node count too.
          if (j && j->Node == joint->Node)
            each(v, sv.Weights[k]);
        }
      }
    };
    int64_t count = 0;
    // The same walk runs twice, first to count and then to fill, so the array has exactly the size
    // needed.
    influences([&](int64_t, float) { count++; });
    if (count > 0) {
      auto *cluster = (Y3dSkinClusterEntry *)malloc((size_t)count * sizeof(Y3dSkinClusterEntry));
      if (cluster) {
        // The old cluster is freed only once its replacement has been allocated.
        free(joint->Cluster);
        int64_t k = 0;
        influences([&](int64_t v, float w) { cluster[k++] = {v, w}; });
        joint->Cluster = cluster;
        joint->Cluster_Count = joint->Cluster_CountAllocated = count;
      }
    }
  }
  // Set even when no influence was found, so such a joint is not searched on each call. The flag
  // must be cleared to have the cluster rebuilt.
  joint->ClusterValid = 1;
}
