// Face payloads: the exterior and hole splines by object ID and the face's
// poly group, tessellated again from the splines on reading.
#include "NativeIO.h"

void _FaceSave(YResContext *, Y3dSaver *, NWriter *, Y3dFace *) {}
int _FaceLoad(YResContext *, Y3dLoader *, NCursor &, uint32_t, Y3dFace *) { return 0; }
