// The boolean tests' and benchmarks' shapes as CGAL's triangle surfaces
// (header-only CGAL on GMP and MPFR; tests and benchmarks only).
#pragma once

#include "BooleanRebuild.h"
#include "pluginhost/BooleanShapes.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>

#include <vector>

namespace boolean_shapes {

using CgalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalSurface = CGAL::Surface_mesh<CgalKernel::Point_3>;

// The shape's triangles as CGAL's surface, its points carried by M (B into
// A's frame) when given, in double from the float matrix.
inline CgalSurface ToCgalSurface(const Shape &s, const float *M)
{
  CgalSurface out;
  std::vector<CgalSurface::Vertex_index> v;
  for (const V3 &p : s.Points) {
    double q[3];
    for (int c = 0; c < 3; c++)
      q[c] = M ? (double)p[0] * M[c] + (double)p[1] * M[4 + c] + (double)p[2] * M[8 + c] + M[12 + c]
               : (double)p[c];
    v.push_back(out.add_vertex(CgalKernel::Point_3(q[0], q[1], q[2])));
  }
  for (const Tri &t : s.Triangles)
    out.add_face(v[t[0]], v[t[1]], v[t[2]]);
  return out;
}

// Two overlapping latitude-longitude spheres of radius 1 (B one segment and
// one ring finer), B's model moved by half a radius and turned: the meshes
// for the plug-in, B's transform into A's frame and CGAL's surfaces of both
// in A's frame.
struct SpherePair {
  Shape SA, SB;
  Y3dMesh *A, *B;
  Y3dModel *MA, *MB;
  Y3dMatrix M, N;
  CgalSurface CA, CB;

  SpherePair(int segments, int rings)
      : SA(Sphere(1.0f, segments, rings)), SB(Sphere(1.0f, segments + 1, rings + 1))
  {
    A = NewMesh(SA, "A");
    B = NewMesh(SB, "B");
    MA = NewModel({0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    MB = NewModel({0.5f, 0.1f, 0.05f}, {20, 10, 0}, {1, 1, 1});
    _BooleanTransform(MA, MB, M, N);
    CA = ToCgalSurface(SA, nullptr);
    CB = ToCgalSurface(SB, M);
  }
};

} // namespace boolean_shapes
