// Filling mesh-edit operations: poly-group and object entries, and the
// polygons and edges a vertex deletion affects.
#include "yapp/MeshEdit.h"

Y3dOpObject *Y3dEditObjects_AddOpObject(YOperator *, YObject *) { return nullptr; }
void Y3dEditObjects_OpSubObjectInit(Y3dOpSubObject *, int64_t, YObject *) {}
Y3dOpPolyGroup *Y3d_EditMeshAddOpPolyGroup(YOperator *, Y3dPolyGroup *, int64_t, uint8_t)
{
  return nullptr;
}
Y3dOpPolyGroup *Y3d_AddDeleteVerticesAddOpPolyGroup(YOperator *, Y3dPolyGroup *, int64_t)
{
  return nullptr;
}
void Y3d_DeleteVerticesAddAffectedPolygons(YOperator *) {}
void Y3dNew_DeleteVerticesAddAffectedPolygons(YOperator *) {}
void Y3d_DeleteVerticesAddAffectedEdges(YOperator *) {}
void Y3dNew_DeleteVerticesAddAffectedEdges(YOperator *) {}
