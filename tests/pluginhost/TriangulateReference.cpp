/*
 * Builds a mesh whose single face is the contour, has CGAL split that face in place, then counts
 * the resulting faces and sums their areas.
 */
#include "pluginhost/TriangulateReference.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/Surface_mesh.h>

#include <math.h>

namespace triangulate_reference {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

} // namespace

Result TriangulateContour(const std::vector<Point> &contour)
{
  Result result;
  Mesh mesh;
  std::vector<Mesh::Vertex_index> vertices;
  for (const Point &p : contour)
    vertices.push_back(mesh.add_vertex(Kernel::Point_3(p[0], p[1], p[2])));
  // A face the mesh refuses gives the default result: no area, no triangles, Done false.
  if (mesh.add_face(vertices) == Mesh::null_face())
    return result;
  result.Done = CGAL::Polygon_mesh_processing::triangulate_faces(mesh);
  for (Mesh::Face_index f : mesh.faces()) {
    std::vector<Kernel::Point_3> corners;
    for (Mesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
      corners.push_back(mesh.point(v));
    // A face left unsplit discards the sums so far and Done with them.
    if (corners.size() != 3)
      return Result{};
    // A unit square gives two triangles of squared area 0.25, so 0.5 each and 1 in total.
    result.Area += sqrt(CGAL::to_double(CGAL::squared_area(corners[0], corners[1], corners[2])));
    result.Triangles++;
  }
  return result;
}

} // namespace triangulate_reference
