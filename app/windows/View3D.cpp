// The 3D views' interaction object: the nodes a drag transforms, their
// roots and the point rotation of the drag.
#include "yapp/View3D.h"

#include <string.h>

#include "ycore/ObjectList.h"
#include "y3d/Matrix.h"

namespace {

// Sets up and tears down the object that holds the nodes of a drag, and hands it out while it is
// the current interaction. Init starts with both lists empty and an identity matrix, so freeing an
// unused object finds null lists with zero counts. The current interaction lives in the shared
// pointer Y3dp_InteractionObject3D, which can also hold null or an object of another class.
void _TransformGlobals3D_Init(YObject *object)
{
  Y3dTransformGlobals3D *g = (Y3dTransformGlobals3D *)object;
  g->Nodes = g->Roots = nullptr;
  g->Nodes_Count = g->Nodes_CountAllocated = 0;
  g->Roots_Count = g->Roots_CountAllocated = 0;
  Y3dMatrix_LoadIdentity(g->Matrix);
}

int _TransformGlobals3D_Free(YObject *object)
{
  Y3dTransformGlobals3D *g = (Y3dTransformGlobals3D *)object;
  YLst_ObjectsFreeA(&g->Nodes, &g->Nodes_Count, &g->Nodes_CountAllocated);
  YLst_ObjectsFreeA(&g->Roots, &g->Roots_Count, &g->Roots_CountAllocated);
  return 0;
}

} // namespace

YClass Y3dTransformGlobals3D_class = {(char *)"Y3dTransformGlobals3D",
                                      sizeof(Y3dTransformGlobals3D),
                                      &Y3dInteraction_class,
                                      nullptr,
                                      0,
                                      nullptr,
                                      0,
                                      0,
                                      0,
                                      nullptr,
                                      0,
                                      0,
                                      _TransformGlobals3D_Init,
                                      nullptr,
                                      _TransformGlobals3D_Free};

Y3dTransformGlobals3D *Y3dp_TransformGlobals3D(void)
{
  // The class is checked before the cast, since another kind of interaction need not have these
  // fields; callers have to handle null.
  Y3dInteraction *i = Y3dp_InteractionObject3D;
  return i && _Y_IsSubClass(i->Header.Class, &Y3dTransformGlobals3D_class)
             ? (Y3dTransformGlobals3D *)i
             : nullptr;
}
