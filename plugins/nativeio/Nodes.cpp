// The NODE chunk: node hierarchies and the camera nodes of the windows.
#include "NativeIO.h"

void _NodesCollect(Y3dSaver *, Y3dNode *const *, int64_t, uint8_t) {}
int _NodesSave(YResContext *, Y3dSaver *, NWriter *, Y3dNode *const *, int64_t, uint8_t, uint8_t)
{
  return 0;
}
int _AddNode(YResContext *, Y3dSaver *, NWriter *, Y3dNode *, Y3dNode *) { return 0; }
int _NodesLoad(YResContext *, Y3dLoader *, NCursor) { return 0; }
void _GetNodeHrc(YResContext *, Y3dLoader *, NCursor &, int64_t *, int64_t *, uint8_t, int *) {}
