// Spline payloads: the spline's settings and its control vertices.
#include "NativeIO.h"

void _SplineSave(YResContext *, Y3dSaver *, NWriter *, Y3dSpline *) {}
void _SplineSaveCVs(NWriter *, Y3dSpline *) {}
int _GetSplineCVs(NCursor &, Y3dSpline *) { return 0; }
