// Drawing of node hierarchies, node decorations and point sets in GL.
#include "ygl/HierarchyDraw.h"

int Y3dGL_JointNodeGLDraw(Y3dWindow *, Y3dDrawContext *, Y3dNode *, Y3dNodeComponent *)
{
  return 0;
}

int Y3dGL_AimPointNodeGLDraw(Y3dWindow *, Y3dDrawContext *, Y3dNode *, Y3dNodeComponent *)
{
  return 0;
}
