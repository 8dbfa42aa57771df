// The three mesh-edit operator classes: their registration, apply and undo.
#include "yapp/MeshEdit.h"

YOperatorClass *Y3dOperatorEditMesh_class = nullptr;
YOperatorClass *Y3dOperatorDeleteVertices_class = nullptr;
YOperatorClass *Y3dOperatorEditObjects_class = nullptr;

int Y3dp_MeshEditInit(void) { return 0; }
void Y3dp_MeshEditExit(void) {}
