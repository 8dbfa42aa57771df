// The subdivision step and the displacement mapping (stand-ins until the
// step lands: a level is left as it is).
#include "Subdivision.h"

void _Subdivide(Y3dMesh *, Y3dMesh *N, SubdivisionComponent *component, int32_t)
{
  if (N && component)
    component->FirstFacePoint = -1;
}

void _DisplacementMapping(Y3dMesh *, SubdivisionComponent *, uint32_t *) {}
