// Faces of a mesh prim to the polygons of a poly group.
#include "USDMesh.h"

void _PolyGroupLoad(Y3dMesh *, Y3dPolyGroup *, const int32_t *, int64_t, const int32_t *,
                    int64_t, std::vector<USDPrimvar> *)
{
}
