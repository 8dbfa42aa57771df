/* Taking poly groups of a mesh into a new mesh of a model. */
#ifndef YAPP_SEPARATEPOLYGROUPS_H
#define YAPP_SEPARATEPOLYGROUPS_H

#include "ycore/Defs.h"
#include "ycore/Undo.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"

Y_BEGIN_DECLS

/* Moves (keep and deleteFromOld both 0) or copies the poly groups at the
   given positions (the selected ones when indices is null) into a new mesh
   with its own compact vertex and edge arrays, named "mesh/polygroup" made
   unique in the scene, appended to model. Copies are taken with copyFlags
   and the polygons (0x20); with deleteFromOld and not keep the taken poly
   groups are then deleted from the old mesh under operation. The number of
   poly groups taken (0 for a mesh with fewer than two). */
int32_t Y3dMesh_SeparatePolyGroups(Y3dMesh *mesh, const int64_t *indices, int64_t indexCount,
                                   Y3dModel *model, uint16_t copyFlags, uint8_t keep,
                                   uint8_t deleteFromOld, YOperator *operation);

Y_END_DECLS

#endif
