// The mesh work of the triangulate plug-in: the polygons' triangle lists
// made before "Triangulate" splits them, and the un-triangulation, which
// selects the edges whose deletion merges pairs of triangles into quads.
// A static library of hidden names that the module compiles in and that
// the benchmarks call directly.
#pragma once

#include "y3d/Geometry.h"
#include "y3d/Mesh.h"

#include <stdint.h>

/* How long the un-triangulation runs before it shows its progress. */
extern "C" __attribute__((visibility("default"))) const int32_t _PutUpProgressbarAfter_ms;

/* Gives every polygon of the mesh of four and more corners, or with holes,
   its triangle list when it has none yet, so that "Triangulate" can split
   it. The number of polygons given one. */
int64_t Tri_PrepareTriangles(Y3dGeometry *geometry);

/* Selects the mesh edges whose deletion merges two triangles into a quad:
   0 when any edge was selected, -71 when none was or the geometry is not
   a mesh, -10 for a mesh without poly groups. */
int _GeometryUntriangulate(Y3dGeometry *geometry);
