/* The fixed tables of the texture view's drawing: the outline of a unit
   cell, and the texture coordinates and corners of the image quad behind
   it (x, y, z each; the image lies at depth 0.5, the outline at 0.51
   before the cell's own lift). The filled point bitmap the view draws its
   points with is Y3d_FilledPoint_bits (ygl/PointBitmaps.h). */
#ifndef YAPP_TEXTUREVIEWDRAW_H
#define YAPP_TEXTUREVIEWDRAW_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

extern const float Y3dGL_2DTextureModelFrame[4][3];
extern const float Y3dGL_2DTextureModelFrameSTs[4][2];
extern const float Y3dGL_2DTextureModelFrameVertices[4][3];

Y_END_DECLS

#endif
