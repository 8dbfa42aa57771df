/* Debug visualisers: raw geometric data as objects of the current scene,
   each in a model of its own (the box form can add to a given mesh). The
   box outline is declared with the accelerators (yrender/Accelerator.h). */
#ifndef YAPP_VISUALIZE_H
#define YAPP_VISUALIZE_H

#include "ycore/Defs.h"
#include "y3d/Mesh.h"
#include "y3d/Ray.h"

Y_BEGIN_DECLS

/* A mesh with a vertex at the origin and an edge to each vector's tip. */
void Y3d_VisualizeVectorsWithMeshEdges(const float *vectors, int64_t count, const char *name);
/* A mesh with an edge from each ray's origin to origin + length x direction. */
void Y3d_VisualizeRaysWithMeshEdges(const Y3dRay *rays, int64_t count, const char *name,
                                    float length);
/* A point set holding the points' positions; null without memory. */
Y3dPointSet *Y3d_VisualizePointsWithPointSet(const float *points, int64_t count,
                                             const char *name);
/* A point set that takes over the vertex array, in its vertex layout. */
void Y3d_VisualizeColorPointsWithPointSet(void *vertices, int64_t count, const char *name);

Y_END_DECLS

#endif
