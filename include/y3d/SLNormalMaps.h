/* What the shading-language renderers need of the scene library: counting
   the vertex attributes a shader receives, releasing their class data, and
   a texture's normal map in a pixel format they can
   upload, attached to the texture's GL texture. */
#ifndef Y3D_SLNORMALMAPS_H
#define Y3D_SLNORMALMAPS_H

#include "y3d/Material.h"
#include "y3d/Object.h"
#include "y3d/Texture.h"
#include "yimage/PixelFormat.h"

Y_BEGIN_DECLS

/* The class data a shading-language renderer class keeps: two owned blocks
   and the pixel formats the renderer uploads. */
typedef struct Y3dSRendererClassData {
  void *Block1;                   /* owned */
  void *Block2;                   /* owned */
  YpPixelFormat *PixelFormats;    /* not owned */
  int64_t NumOfPixelFormats;
} Y3dSRendererClassData;

/* GPUFlags bit: the normal map is attached to GLTexture2D. */
enum { Y3DGPU_NORMALMAP_ATTACHED = 0x1 };

/* The number of vertex attributes with the semantic that a shader can
   receive from the geometry (and the poly group). */
int64_t Y3dShaderVariant_NumOfAttributesBySemantic(Y3dObject *geometry, YObject *polyGroup,
                                                   Y3dMaterial *material, const char *semantic);
int32_t Y3dSRenderer_ClassFree(YClass *rendererClass);
int32_t Y3dMaterial_SLUpdateNormalMaps(void *context, void *renderer, Y3dMaterial *material,
                                       YObject **mappers, int64_t mappersCount,
                                       YObject **textureMappers, int64_t textureMappersCount);
int32_t Y3dShader_UpdateNormalMap(void *context, void *renderer, Y3dMaterial *material,
                                  void *unused, Y3d2DTexture *texture, YObject *mapper);

/* The OpenGL display's service that builds a texture's GL record. */
int Y3dScene_TextureUpdateGLImage(void *context, Y3d2DTexture *texture, void *mapper,
                                  void *unused);

Y_END_DECLS

#endif
