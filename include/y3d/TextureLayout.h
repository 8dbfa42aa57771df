/* Automatic texture-coordinate layout of a mesh poly group (every polygon
   flattened, turned so that its longest edge lies along x, and its bounding
   rectangle packed with the others onto one square page), and the merging
   of a mesh's poly groups that share a material. */
#ifndef Y3D_TEXTURELAYOUT_H
#define Y3D_TEXTURELAYOUT_H

#include "y3d/Mesh.h"

#include <stddef.h>

Y_BEGIN_DECLS

/* One polygon's rectangle for the packer and where it was placed. */
typedef struct Y3d2DPolygonSize {
  float width, height;
  int64_t polygonIndex;
  float x, y;                     /* lower-left corner on its page */
  int64_t page;                   /* from 0; -1 before placement */
  uint8_t placed;
} Y3d2DPolygonSize;

/* The merge settings that plug-ins embed. Per texture attribute ("ST" 0,
   "ST" 1, "UV" 0): the layout (0 leave, 1 squeeze the first component into
   the group's strip, 2 the second, 3 re-pack the group), its spacing, and
   the aspect a re-pack writes back. The byte positions are fixed: change
   events name a channel by the offset of its layout byte (4, 16, 28). */
typedef struct Y3dMergePolyGroups {
  uint8_t Merge;                  /* 0 at 0, read by the caller */
  uint8_t _Reserved0[3];
  uint8_t LayoutST0;              /* 0 at 4 */
  uint8_t _Reserved1[3];
  float SpacingST0;               /* 0.01 at 8 */
  float AspectST0;                /* 1 at 12 */
  uint8_t LayoutST1;              /* 0 at 16 */
  uint8_t _Reserved2[3];
  float SpacingST1;               /* 0.01 at 20 */
  float AspectST1;                /* 1 at 24 */
  uint8_t LayoutUV;               /* 0 at 28 */
  uint8_t _Reserved3[3];
  float SpacingUV;                /* 0.01 at 32 */
  float AspectUV;                 /* 1 at 36 */
} Y3dMergePolyGroups;
typedef Y3dMergePolyGroups Y3dMergePolyGroupsOptions;

#ifdef __cplusplus
static_assert(offsetof(Y3dMergePolyGroups, LayoutST0) == 4 &&
                  offsetof(Y3dMergePolyGroups, SpacingST0) == 8 &&
                  offsetof(Y3dMergePolyGroups, AspectST0) == 12 &&
                  offsetof(Y3dMergePolyGroups, LayoutST1) == 16 &&
                  offsetof(Y3dMergePolyGroups, SpacingST1) == 20 &&
                  offsetof(Y3dMergePolyGroups, AspectST1) == 24 &&
                  offsetof(Y3dMergePolyGroups, LayoutUV) == 28 &&
                  offsetof(Y3dMergePolyGroups, SpacingUV) == 32 &&
                  offsetof(Y3dMergePolyGroups, AspectUV) == 36 &&
                  sizeof(Y3dMergePolyGroups) == 40,
              "plug-ins embed the merge settings at these positions");
#endif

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
