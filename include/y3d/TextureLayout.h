/* Automatic texture-coordinate layout of a mesh poly group (every polygon
   flattened, turned so that its longest edge lies along x, and its bounding
   rectangle packed with the others onto one square page), and the merging
   of a mesh's poly groups that share a material. */
#ifndef Y3D_TEXTURELAYOUT_H
#define Y3D_TEXTURELAYOUT_H

#include "y3d/Mesh.h"

Y_BEGIN_DECLS

/* One polygon's rectangle for the packer and where it was placed. */
typedef struct Y3d2DPolygonSize {
  float width, height;
  int64_t polygonIndex;
  float x, y;                     /* lower-left corner on its page */
  int64_t page;                   /* from 0; -1 before placement */
  uint8_t placed;
} Y3d2DPolygonSize;

/* Per texture attribute ("ST" 0, "ST" 1, "UV" 0): the layout mode (0 leave,
   1 squeeze the first component into the group's strip, 2 the second, 3
   re-pack the group) and its spacing; the layouts write their aspect back. */
typedef struct Y3dMergePolyGroupsOptions {
  uint8_t Merge;                  /* read by the caller */
  uint8_t LayoutST0;
  float SpacingST0;
  float AspectST0;
  uint8_t LayoutST1;
  float SpacingST1;
  float AspectST1;
  uint8_t LayoutUV;
  float SpacingUV;
} Y3dMergePolyGroupsOptions;

/* Writes coordinates filling [marginX, 1 - marginX] x [marginY, 1 - marginY]
   into the semantic's attribute of that index (added when missing); margins
   and spacings are fractions of the page. 0, or -10 without the attribute
   or without polygons. */
int Y3dMeshPolyGroup_TextureLayout(Y3dMesh *mesh, Y3dPolyGroup *group, const void *semantic,
                                   int32_t attributeIndex, float *aspect, float marginX,
                                   float marginY, float spacingX, float spacingY);
/* The number of poly groups removed from the mesh. */
int64_t Y3dMesh_MergePolyGroups(Y3dMesh *mesh, Y3dMergePolyGroupsOptions *options);

Y_END_DECLS

#endif
