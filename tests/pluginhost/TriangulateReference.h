// CGAL's triangulation of a planar polygon, for the triangulate plug-in's
// tests and benchmarks: in a unit of its own, since CGAL's headers and
// X11's macros do not meet in one unit.
#pragma once

#include <array>
#include <stdint.h>
#include <vector>

namespace triangulate_reference {

using Point = std::array<double, 3>;

// What Polygon_mesh_processing::triangulate_faces makes of one contour.
struct Result {
  double Area = 0;          // the summed area of the triangles
  int64_t Triangles = 0;
  bool Done = false;        // CGAL triangulated the face
};

Result TriangulateContour(const std::vector<Point> &contour);

} // namespace triangulate_reference
