// The texture view's drawing: the cells of the scene's texture sets, their
// wireframes and points, framing and the pick drawing.
#include "TextureViewInternal.h"

namespace y3d_texture {

int64_t _SelectionBBox(Y3dScene *, int32_t, float *)
{
  return 0;
}

int32_t _DrawScene(Y3dWindow *, Y3dDrawContext *, Y3dScene *, Y3dCamera *, Y3dModel *, uint32_t,
                   uint32_t)
{
  return -71;
}

void _DrawSceneForPick(Y3dWindow *, Y3dScene *, Y3dCamera *, uint32_t, const float *,
                       const float *, void *)
{
}

} // namespace y3d_texture
