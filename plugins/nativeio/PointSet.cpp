// Point-set payloads: the material index, the points and their attributes.
#include "NativeIO.h"

void _PointSetSave(YResContext *, Y3dSaver *, NWriter *, Y3dPointSet *) {}
int _PointSetLoad(YResContext *, Y3dLoader *, NCursor &, uint32_t, Y3dPointSet *) { return 0; }
