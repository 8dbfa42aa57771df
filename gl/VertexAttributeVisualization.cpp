// Vertex-node attributes of a poly group turned into drawable records:
// colours parallel to the poly group's vertex array, or vector lines.
#include "ygl/ComponentDraw.h"

void *_Y3dPolyGroup_GLVertexAttributeToArray(Y3dMesh *, Y3dPolyGroup *, int64_t)
{
  return nullptr;
}
