// Stand-in with the least behaviour for the GL materials' tangent flags:
// without them no texture set of a GL vertex carries a texture tangent.
#include "ygl/VertexArrays.h"

void _Y3dPolyGroup_GetHaveTxTgFlags(Y3dModel *, Y3dVertexGeometry *, Y3dPolyGroup *, uint8_t *) {}
