// Mesh prims to meshes.
#include "USDMesh.h"

Y3dMesh *_LoadMesh(Y3dScene *, USDLoadContext *, const YJsNode *, const USDMaterials *,
                   Y3dModel *)
{
  return nullptr;
}
