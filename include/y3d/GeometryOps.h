/* Operations on one geometry whatever its kind (mesh, face, spline):
   triangulating, its material, its texture mapping, inverting and
   transforming. A mesh whose Selection is 2 limits them to its selected poly
   groups. */
#ifndef Y3D_GEOMETRYOPS_H
#define Y3D_GEOMETRYOPS_H

#include "y3d/Mesh.h"
#include "y3d/Node.h"

Y_BEGIN_DECLS

/* 0; -10 for a mesh without poly groups; -71 for other kinds or when no
   poly group had polygons. */
int Y3dGeometry_Tesselate(Y3dGeometry *geometry);
/* Every geometry of the model and its levels of detail; 1. */
int Y3dModel_Tesselate(Y3dModel *model, int flag1, int flag2);
Y3dMaterial *Y3dGeometry_GetMaterial(Y3dGeometry *geometry);
int64_t Y3dGeometry_TextureMappingUpdate(Y3dGeometry *geometry, int flag);
/* 0, or -71 when nothing could be inverted; the update flags are OR-ed in. */
int Y3dGeometry_Invert(Y3dGeometry *geometry, uint32_t *updateFlags);
void Y3dGeometry_Transform(Y3dGeometry *geometry, const Y3dMatrix m);

Y_END_DECLS

#endif
