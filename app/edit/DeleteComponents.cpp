// Deleting the selection, dissolving edges and removing unused vertices as
// undoable mesh edits.
#include "yapp/MeshEdit.h"

uint32_t Y3d_MeshPolyGroupPolygonsAddDel(YOps *, YOperator *, Y3dMesh *, Y3dPolyGroup *,
                                         int64_t *, int64_t, Y3dPolygon *, int64_t)
{
  return 0;
}
int32_t Y3dMesh_DeleteComponents(Y3dMesh *, const int64_t *, int64_t, uint8_t, YOperator *,
                                 const char *, uint8_t *)
{
  return -71;
}
int64_t Y3d_MeshRemoveUnusedVertices(YOps *, Y3dMesh *) { return 0; }
