// What the polygon tools' suites share: closed cube surfaces, polygons by
// their corners, and meshes made of points and faces in a scene.
#pragma once

#include "ycore/Object.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace polytoolstest {

using Point = std::array<float, 3>;
using Face = std::vector<int32_t>;

// A closed cube surface of n by n cells per side ([0, n] in each axis),
// wound outwards: quads, or each quad as two triangles.
inline void CubeSurface(int n, bool triangles, std::vector<Point> &points, std::vector<Face> &faces)
{
  std::map<std::array<int, 3>, int32_t> index;
  auto at = [&](std::array<int, 3> c) {
    auto [it, added] = index.emplace(c, (int32_t)points.size());
    if (added)
      points.push_back({(float)c[0], (float)c[1], (float)c[2]});
    return it->second;
  };
  for (int a = 0; a < 3; a++)
    for (int s : {0, n})
      for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
          const int u = (a + 1) % 3, v = (a + 2) % 3;
          Face q;
          for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            std::array<int, 3> c;
            c[a] = s;
            c[u] = i + di;
            c[v] = j + dj;
            q.push_back(at(c));
          }
          // e_u x e_v is e_a: the side at 0 turns the other way round.
          if (s == 0)
            std::reverse(q.begin(), q.end());
          if (triangles) {
            faces.push_back({q[0], q[1], q[2]});
            faces.push_back({q[0], q[2], q[3]});
          } else {
            faces.push_back(q);
          }
        }
}

// The corners of a polygon.
inline Face Corners(const Y3dPolyGroup *g, const Y3dPolygon &p)
{
  Face out;
  for (int64_t i = 0; i < p.NumOfVertexNodes; i++) {
    int32_t v;
    memcpy(&v, (const char *)p.VertexNodes + i * g->Base.VertexNodeSize, sizeof v);
    out.push_back(v);
  }
  return out;
}

// Every polygon of the mesh by its corners.
inline std::vector<Face> AllFaces(const Y3dMesh *mesh)
{
  std::vector<Face> out;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    for (int64_t j = 0; j < mesh->PolyGroups[k]->Polygons_Count; j++)
      out.push_back(Corners(mesh->PolyGroups[k], mesh->PolyGroups[k]->Polygons[j]));
  return out;
}

// The polygon wound the other way round, its nodes reversed.
inline void Reverse(Y3dPolyGroup *g, Y3dPolygon &p)
{
  const int32_t size = g->Base.VertexNodeSize;
  std::vector<char> nodes((const char *)p.VertexNodes,
                          (const char *)p.VertexNodes + p.NumOfVertexNodes * size);
  for (int64_t i = 0; i < p.NumOfVertexNodes; i++)
    memcpy((char *)p.VertexNodes + i * size, nodes.data() + (p.NumOfVertexNodes - 1 - i) * size,
           (size_t)size);
}

// A mesh of the points with one poly group per list of faces, its edges
// made from the polygons, shown by a model of the scene (held in models,
// one reference) and selected.
inline Y3dMesh *NewMesh(Y3dScene *scene, std::vector<Y3dModel *> &models,
                        const std::vector<Point> &points,
                        const std::vector<std::vector<Face>> &groups, const char *name = "mesh")
{
  Y3dMesh *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  YObject_SetName(&mesh->VertexGeometry.Geometry.Object.Header, strdup(name), 0);
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  char *v = (char *)Y3dMesh_VerticesAdd(mesh, (int64_t)points.size());
  for (size_t i = 0; i < points.size(); i++)
    memcpy(v + i * g.VertexSize, points[i].data(), sizeof(Point));
  for (const std::vector<Face> &faces : groups) {
    Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
    group->Visible = 1;
    const int32_t size = group->Base.VertexNodeSize;
    for (const Face &f : faces) {
      Y3dPolygon *p = Y3dPolyGroup_AddPolygon(group);
      p->VertexNodes = calloc(f.size(), (size_t)size);
      for (size_t c = 0; c < f.size(); c++)
        memcpy((char *)p->VertexNodes + c * size, &f[c], 4);
      p->NumOfVertexNodes = p->NumOfVertices = p->NumOfExteriorVertices = (int64_t)f.size();
      Y3dPolygon_UpdateNormal(p, size, g.Vertices, 0, g.VertexSize);
    }
  }
  Y3dMesh_CreateEdgesFromPolygons(&g, nullptr, 0, 0);
  auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  model->Node.Header.RefCnt++;
  models.push_back(model);
  Y3dModel_AppendObject(model, &g.Geometry.Object);
  g.Geometry.Object.Visible = 1;
  model->Node.Visible = 1;
  Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
  Y3dScene_ObjectsUpdateModelList(scene);
  Y3dSel_ObjectSelect(scene, &g.Geometry.Object, 1, 0);
  return mesh;
}

// The cube surface of 3 by 3 quads per side with one quad out of two of
// its sides: two square holes.
inline void HoledCube(std::vector<Point> &points, std::vector<Face> &faces)
{
  CubeSurface(3, false, points, faces);
  faces.erase(faces.begin() + 40);
  faces.erase(faces.begin() + 4);
}

// Selects the mesh's edges that only one polygon side runs along: their
// number.
inline int64_t SelectBorderEdges(Y3dMesh *mesh)
{
  std::map<std::pair<int32_t, int32_t>, int> sides;
  for (const Face &f : AllFaces(mesh))
    for (size_t i = 0; i < f.size(); i++)
      sides[std::minmax(f[i], f[(i + 1) % f.size()])]++;
  int64_t border = 0;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
    Y3dEdge &e = mesh->Edges[i];
    if (sides[std::minmax(e.Start, e.End)] == 1) {
      e.Flags |= Y3DEDGE_SELECTED;
      border++;
    }
  }
  return border;
}

// A vertex of the mesh as the host's pick hands it to a pick callback.
inline Y3dItem VertexItem(Y3dMesh *mesh, int64_t v)
{
  Y3dItem item = {};
  item.type = Y3DITEM_VERTEX;
  item.model = mesh->VertexGeometry.Geometry.Object.Models[0];
  item.object = &mesh->VertexGeometry.Geometry.Object;
  item.word = (char *)mesh->VertexGeometry.Vertices + v * mesh->VertexGeometry.VertexSize;
  item.pointIndex = v;
  return item;
}

// The edge of the mesh at index e, the same way.
inline Y3dItem EdgeItem(Y3dMesh *mesh, int64_t e)
{
  Y3dItem item = {};
  item.type = Y3DITEM_EDGE;
  item.model = mesh->VertexGeometry.Geometry.Object.Models[0];
  item.object = &mesh->VertexGeometry.Geometry.Object;
  item.subObject = e >= 0 && e < mesh->NumOfEdges ? (YObject *)&mesh->Edges[e] : nullptr;
  item.index = e;
  item.pointIndex = -1;
  return item;
}

} // namespace polytoolstest
