/* The OpenGL display's texture record and the GL side of a scene's 2D
   textures: preparing, uploading (2D and cube maps cut from one image),
   filtering and binding for drawing. */
#ifndef YGL_GLTEXTURE_H
#define YGL_GLTEXTURE_H

#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"

Y_BEGIN_DECLS

typedef struct Y3d2DTexture Y3d2DTexture;
typedef struct Y3dTextureMapper Y3dTextureMapper;
typedef struct Y3dScene Y3dScene;

typedef struct YpGLTexture {
  YObject Header;
  YpImage *Image;                 /* one reference: the uploaded image */
  YpPixelBuffer *PixelBuffer;     /* one reference: the buffer uploaded, or null */
  YObject *Reserved;              /* one reference */
  int32_t CurrentName;            /* 0 or 1: which of Names is bound */
  uint32_t Names[2];
  uint8_t Uploaded;
  uint8_t FilteringValid;
} YpGLTexture;

extern YClass YpGLTexture_class;

/* GL_MAX_TEXTURE_SIZE, queried on the first image update. */
extern int Y3dGL_MaxTextureSize;

/* GL_TEXTURE_CUBE_MAP for the three cube-map mapper classes, else
   GL_TEXTURE_2D (also without a mapper). */
uint32_t Y3dTextureMapper_GetGLTarget(const Y3dTextureMapper *mapper);
/* Prepares, binds and configures the texture on the current unit; the
   record bound, or null when none could be made. */
YpGLTexture *Y3dTexture_GLSetup(Y3d2DTexture *texture, Y3dTextureMapper *mapper,
                                Y3dScene *scene);
/* 1 when a record was prepared, bound and uploaded; 0 without an image. */
int Y3dScene_TextureUpdateGLImage(void *scene, Y3d2DTexture *texture, void *mapper,
                                  void *unused);
/* Uploads every level of the mapper's record; without a mapper resets the
   texture's GL image state. */
void Y3dTexture_GLSetImage(Y3d2DTexture *texture, Y3dTextureMapper *mapper);
void Y3dTexture_GLSetFiltering(Y3d2DTexture *texture, YpGLTexture *record, uint32_t target,
                               Y3dTextureMapper *mapper);
YpGLTexture *Y3dTexture_GLFilteringInvalidate(Y3d2DTexture *texture);
void Y3dTexture_GLImagesFree(Y3d2DTexture *texture);
void Y3dGL_TextureFreeGLTextures(Y3d2DTexture *texture);
/* Binds a frame-buffer texture to a unit with linear filtering. */
void Y3dGL_BindTextureToUnit(int32_t unit, uint32_t name);

Y_END_DECLS

#endif
