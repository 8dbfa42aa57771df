/* The scene library's start and stop, the defaults they create (default and
   plaster materials, the not-found texture image, the 3D-file icon) and the
   built-in pictures these are made from. */
#ifndef Y3D_LIBRARY_H
#define Y3D_LIBRARY_H

#include "y3d/Component.h"
#include "y3d/Material.h"
#include "y3d/Texture.h"

Y_BEGIN_DECLS

/* A picture compiled into the program: RGBA pixels of 8-bit components. */
typedef struct Y3dBuiltInImage {
  int32_t Width;
  int32_t Height;
  int32_t Channels;               /* 4 */
  int32_t ComponentType;          /* 3: 8-bit unsigned */
  uint8_t *Pixels;
} Y3dBuiltInImage;

/* The icon of 3D files (96 x 64), which 3D-file modules put in their icon
   field, and the picture of textures whose file is missing (128 x 128). */
extern Y3dBuiltInImage Image_File3D;
extern Y3dBuiltInImage Image_NoTexture;

/* Made by Y3d_Init, released by Y3d_Free; each holds one reference. */
extern YpImage *_Image_File3D;
extern Y3dMaterial *Y3d_PlasterMaterial;
extern Y3dImage *Y3d_NotFound2DTextureImage;
/* The program's start folder, owned; freed by Y3d_Free. */
extern char *Y3d_LaunchPath;
/* Diagnostics of the scene library; bit 0 prints progress lines. */
extern int32_t Y3d_Verbosity;

void Y3d_Init(void);
void Y3d_Free(void);

/* Services of the renderer library that the stop calls. */
void Y3d_SamplingTilesFree(void);

Y_END_DECLS

#endif
