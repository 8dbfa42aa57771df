// What the accelerator files share inside the library: the builds that take
// the renderer's render shapes and grid settings, given here explicitly.
#ifndef YRENDER_ACCEL_ACCELERATORS_H
#define YRENDER_ACCEL_ACCELERATORS_H

#include "yrender/Accelerator.h"

Y_BEGIN_DECLS

/* Releases *accelerator and *shadow and builds them over the render shapes:
   one accelerator serves both unless the shapes are mixed (some cast
   shadows, some do not), when the shadow accelerator holds only the shapes
   that cast shadows. */
void _Y3dAccelerators_BuildForShapes(Y3dRPolyGroup **shapes, int64_t count,
                                     Y3dAccelerator **accelerator, Y3dAccelerator **shadow);

/* The uniform grid over the accelerator's bounds with nx × ny × nz cells,
   filled from the render shapes. */
void _Y3dAccelerator_BuildUniformGrid(Y3dAccelerator *accelerator, Y3dRPolyGroup **shapes,
                                      int64_t count, int32_t nx, int32_t ny, int32_t nz);

/* Rebuilds the BVH's wire-frame model: interior boxes in the mesh "bvh",
   leaf boxes in "bvh-leafnodes"; window goes to the display update. */
void _Y3dBVH_Visualize(void *window, Y3dBVH *bvh);

/* Takes again from the render triangles what the accelerator's trees copy
   of them besides the corners (source polygons, mailbox indices): a refresh
   of the render shapes rewrites those in place. */
void _Y3dAccelerator_RefreshTriangles(Y3dAccelerator *accelerator);
void _Y3dBVH_RefreshTriangles(Y3dBVH *bvh);
void _Y3dKDTree_RefreshTriangles(Y3dKDTree *tree);

/* One bin of a KD-tree node's binned sweep on one axis: the starts below its
   largest position, the ends at or below it, the starts and flat edges at
   it; marked is 1 where an edge fell in the bin. */
typedef struct Y3dKDBinCounts {
  int32_t StartsBelow, Ends, StartsAt, PlanarAt;
  float Largest;
  int32_t Marked;
} Y3dKDBinCounts;

/* The 1025 bins of the n boxes' edges on axis in the node lo .. hi, as the
   KD-tree build counts them: in one pass in list order (chunk 0), or in
   chunks of chunk boxes on the thread set, joined in list order. */
void _Y3dKDTree_CountBins(const Y3dKDPrimitiveBox *boxes, int64_t n, const float *lo,
                          const float *hi, int axis, int64_t chunk, Y3dKDBinCounts *bins);

/* The number of children of the BVH's search nodes: 8 where the processor
   runs AVX2, else 4. The setting makes the builds from then on use 4 or 8
   (8 only where the processor runs AVX2); 0, the start, the widest. */
int _Y3dBVH_SearchWidth(const Y3dBVH *bvh);
void _Y3dBVH_SetSearchWidth(int width);

/* Whether the rays the calling thread casts from now on come one after
   another close together (1), as over the pixels of an image in scan
   order, or scattered (0, the start). The BVH searches then test each leaf
   as they reach it, where over a tree too large for the cache they would
   test it only once the next one loads. Either gives the same hits and
   counts. */
void _Y3dBVH_SetCoherentRays(int coherent);

/* Frees the grid's cells and zeroes its counts. */
void _Y3dUniformGrid_FreeCells(Y3dUniformGrid *grid);

Y_END_DECLS

#endif
