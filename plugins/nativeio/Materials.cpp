// The MATL chunk: materials with their shaders and textures.
#include "NativeIO.h"

int _CollectAndSaveMaterials(YResContext *, Y3dSaver *, NWriter *, Y3dMaterial *const *, int64_t)
{
  return 0;
}
int _MaterialsLoad(YResContext *, Y3dLoader *, uint32_t, NCursor) { return 0; }
void _BlendersRead(Y3d2DTexture *, NCursor &) {}
