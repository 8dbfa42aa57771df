// Until the rebuild lands, a rebuild of a result only clears its change
// counts' work: the result keeps its geometry.
#include "Boolean.h"

Y3dObject *BooleanRebuild_Run(Y3dMesh *result, BooleanComponent *, int, uint32_t *)
{
  return &result->VertexGeometry.Geometry.Object;
}
