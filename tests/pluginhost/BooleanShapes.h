// Closed triangle meshes for the boolean's tests and benchmark: boxes,
// latitude-longitude spheres and tori as vertex and triangle lists, made
// into meshes with their edges and winged edges, and models to place them.
#pragma once

#include "ycore/Object.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/VertexNode.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <array>
#include <vector>

namespace boolean_shapes {

using V3 = std::array<float, 3>;
using Tri = std::array<int32_t, 3>;

// A triangle mesh as the tests make it: vertices and counter-clockwise
// triangles (outward normals for closed shapes).
struct Shape {
  std::vector<V3> Points;
  std::vector<Tri> Triangles;
};

inline Shape Box(V3 lo, V3 hi)
{
  Shape s;
  for (int i = 0; i < 8; i++)
    s.Points.push_back({(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]});
  // Two triangles per face, wound outwards.
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto &q : quads) {
    s.Triangles.push_back({q[0], q[1], q[2]});
    s.Triangles.push_back({q[0], q[2], q[3]});
  }
  return s;
}

// A latitude-longitude sphere of triangles.
inline Shape Sphere(float radius, int segments, int rings, V3 centre = {0, 0, 0})
{
  Shape s;
  s.Points.push_back({centre[0], centre[1], centre[2] - radius});
  for (int r = 1; r < rings; r++) {
    const double phi = M_PI * r / rings - M_PI / 2;
    for (int k = 0; k < segments; k++) {
      const double theta = 2 * M_PI * k / segments;
      s.Points.push_back({centre[0] + (float)(radius * cos(phi) * cos(theta)),
                          centre[1] + (float)(radius * cos(phi) * sin(theta)),
                          centre[2] + (float)(radius * sin(phi))});
    }
  }
  s.Points.push_back({centre[0], centre[1], centre[2] + radius});
  const int top = (int)s.Points.size() - 1;
  const auto at = [&](int r, int k) { return 1 + (r - 1) * segments + (k % segments); };
  for (int k = 0; k < segments; k++) {
    s.Triangles.push_back({0, at(1, k + 1), at(1, k)});
    s.Triangles.push_back({top, at(rings - 1, k), at(rings - 1, k + 1)});
  }
  for (int r = 1; r < rings - 1; r++)
    for (int k = 0; k < segments; k++) {
      s.Triangles.push_back({at(r, k), at(r, k + 1), at(r + 1, k + 1)});
      s.Triangles.push_back({at(r, k), at(r + 1, k + 1), at(r + 1, k)});
    }
  return s;
}

// A torus about Z: a shape with a hole, so a ray along +X crosses it up to
// four times.
inline Shape Torus(float major, float minor, int segments, int sides)
{
  Shape s;
  for (int i = 0; i < segments; i++)
    for (int j = 0; j < sides; j++) {
      const double u = 2 * M_PI * i / segments, v = 2 * M_PI * j / sides;
      s.Points.push_back({(float)((major + minor * cos(v)) * cos(u)),
                          (float)((major + minor * cos(v)) * sin(u)), (float)(minor * sin(v))});
    }
  const auto at = [&](int i, int j) { return (i % segments) * sides + (j % sides); };
  for (int i = 0; i < segments; i++)
    for (int j = 0; j < sides; j++) {
      s.Triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      s.Triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return s;
}

inline void Release(void *object)
{
  if (object)
    _Y_Delete((YObject *)object);
}

// The mesh of a shape with one poly group, its normals and its edges with
// their winged edges; the test holds one reference.
inline Y3dMesh *NewMesh(const Shape &shape, const char *name)
{
  Y3dMesh *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
  YObject_SetName(&mesh->VertexGeometry.Geometry.Object.Header, strdup(name), 0);
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  char *v = (char *)Y3dMesh_VerticesAdd(mesh, (int64_t)shape.Points.size());
  for (size_t i = 0; i < shape.Points.size(); i++)
    memcpy(v + i * g.VertexSize, shape.Points[i].data(), 12);
  if (!shape.Triangles.empty()) {
    Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
    Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygons(mesh, group, (int64_t)shape.Triangles.size());
    for (size_t i = 0; i < shape.Triangles.size(); i++) {
      const Tri &t = shape.Triangles[i];
      Y3dPolygon_InitAsTriangle(&p[i], group->Base.VertexNodeSize, t[0], t[1], t[2]);
    }
    Y3dMesh_RecomputePolygonNormals(mesh);
    Y3dMesh_CreateEdgesFromPolygons(&mesh->VertexGeometry, nullptr, 0, 0);
  }
  Y3dMesh_CreateWingedEdgesFromEdges(mesh, 0);
  return mesh;
}

// A mesh of general polygons: each polygon an outer contour and holes.
struct PolyShape {
  std::vector<V3> Points;
  std::vector<std::vector<std::vector<int32_t>>> Polygons;
};

inline PolyShape FromTriangles(const Shape &s)
{
  PolyShape p{s.Points, {}};
  for (const Tri &t : s.Triangles)
    p.Polygons.push_back({{t[0], t[1], t[2]}});
  return p;
}

// The mesh of general polygons, triangulated where they need it as the
// display keeps them, with its edges and winged edges.
inline Y3dMesh *NewPolyMesh(const PolyShape &shape, const char *name)
{
  Y3dMesh *mesh = NewMesh(Shape{shape.Points, {}}, name);
  Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
  const int32_t size = group->Base.VertexNodeSize;
  Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygons(mesh, group, (int64_t)shape.Polygons.size());
  for (size_t i = 0; i < shape.Polygons.size(); i++) {
    std::vector<int32_t> nodes;
    int64_t corners = 0;
    for (size_t c = 0; c < shape.Polygons[i].size(); c++) {
      if (c > 0)
        nodes.push_back(-(int32_t)shape.Polygons[i][c].size());
      for (int32_t v : shape.Polygons[i][c])
        nodes.push_back(v), corners++;
    }
    p[i].VertexNodes = Y3dVertexNodes_New((int64_t)nodes.size(), size);
    memset(p[i].VertexNodes, 0, nodes.size() * size);
    for (size_t k = 0; k < nodes.size(); k++)
      memcpy((char *)p[i].VertexNodes + k * size, &nodes[k], 4);
    p[i].NumOfVertexNodes = (int64_t)nodes.size();
    p[i].NumOfVertices = corners;
    p[i].NumOfExteriorVertices = (int64_t)shape.Polygons[i][0].size();
  }
  Y3dMesh_RecomputePolygonNormals(mesh);
  // Triangles for the polygons that need them, as the display keeps them.
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  for (size_t i = 0; i < shape.Polygons.size(); i++)
    Y3dPolygon_Triangulate(&p[i], size, g.Vertices, g.NumOfVertices, g.VertexSize, 0);
  Y3dMesh_CreateEdgesFromPolygons(&mesh->VertexGeometry, nullptr, 0, 0);
  Y3dMesh_WingedEdgesFree(mesh);
  Y3dMesh_CreateWingedEdgesFromEdges(mesh, 0);
  return mesh;
}

inline Y3dModel *NewModel(V3 translation, V3 rotation, V3 scaling)
{
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  model->Node.Header.RefCnt = 1;
  memcpy(model->Transform.Translation, translation.data(), 12);
  memcpy(model->Transform.Rotation, rotation.data(), 12);
  memcpy(model->Transform.Scaling, scaling.data(), 12);
  model->Transform.RotationOrder = 6;
  return model;
}

} // namespace boolean_shapes
