// Stand-ins with the least behaviour for the OpenGL display's services that
// the scene library calls, for programs and tests without the display.
#include "y3d/Node.h"
#include "y3d/Texture.h"

#include <stdlib.h>

#include <initializer_list>

// Without a display there is no GL material block to fill.
void Y3dMaterial_GLConvert(Y3dMaterial *) {}

// Without a display no GL texture was made from the image: the references a
// texture holds (shared by a copy) are dropped, and its GL mip levels with them.
void Y3dGL_TextureFreeGLTextures(Y3d2DTexture *texture)
{
  if (!texture || (!texture->GLTexture2D && !texture->GLTextureCube))
    return;
  for (YObject **field : {&texture->GLTexture2D, &texture->GLTextureCube})
    if (YObject *object = *field) {
      *field = nullptr;
      _Y_Delete(object);
    }
  for (int64_t i = 0; i < texture->GLMipMaps_Count; i++)
    if (texture->GLMipMaps[i])
      _Y_Delete(&texture->GLMipMaps[i]->Header);
  free(texture->GLMipMaps);
  texture->GLMipMaps = nullptr;
  texture->GLMipMaps_Count = texture->GLMipMaps_CountAllocated = 0;
}
