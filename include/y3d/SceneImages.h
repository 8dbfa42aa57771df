/* The images of a scene's textures: loaded on demand, shared among the
   textures that name the same file, frame numbers expanded in the names of
   image sequences, the scene file's folder tried for relative names, and the
   not-found image when nothing can be read; and the materials of geometry
   gathered into the scene. */
#ifndef Y3D_SCENEIMAGES_H
#define Y3D_SCENEIMAGES_H

#include "y3d/Scene.h"

#include <stddef.h>

Y_BEGIN_DECLS

/* The longest path the texture loading builds, without its terminating zero. */
enum { Y3D_IMAGE_PATH_MAX = 1023 };

/* Copies the pattern into the destination (size bytes) with its first
   frame directive (%d, %Nd, %0Nd) replaced by the number, zero-padded to N
   digits (at most 32). 0, or -18 when the result does not fit: then nothing
   is written. */
int _StrInsertInt(char *destination, size_t size, const char *pattern, int64_t number);

int Y3dScene_TextureImageLoad(Y3dScene *scene, Y3d2DTexture *texture, const char *directory,
                              int force, Y3dImage **image, double frameTime);
/* 0 and an image with one reference for the caller, or the load's code
   (-60 when no image could be made) and null. */
int Y3dScene_ImageLoad(Y3dScene *scene, const char *path, Y3dImage **image);
int64_t Y3dScene_NodeHrcReadTextures(Y3dScene *scene, Y3dNode *root, const char *directory,
                                     double frameTime);
void Y3dMaterial_UpdateTextureImages(Y3dScene *scene, Y3dMaterial *material,
                                     const char *directory, double frameTime);
int Y3dScene_NodeHrcHasTextures(Y3dNode *root);
int64_t Y3dScene_MaterialsAddFromObject(Y3dScene *scene, Y3dObject *object);
int64_t Y3dScene_MaterialsAddFromNodeHrc(Y3dScene *scene, Y3dNode *node);

Y_END_DECLS

#endif
