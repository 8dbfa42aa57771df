/* Faces: flat surfaces bounded by spline contours, one exterior and any
   number of holes, turned into vertices, one polygon with holes and its
   triangles in a poly group of their own. Splines list the faces that use
   them; those back-links alone never keep a face alive. */
#ifndef Y3D_FACE_H
#define Y3D_FACE_H

#include "y3d/PolyGroup.h"
#include "y3d/Spline.h"
#include "y3d/VertexGeometry.h"

Y_BEGIN_DECLS

typedef struct Y3dFace {
  Y3dVertexGeometry VertexGeometry;
  Y3dSpline *Exterior;            /* one reference */
  Y3dSpline **Holes;              /* one reference each, no duplicates */
  int64_t Holes_Count;
  float FaceNormal[3];            /* unit normal of the exterior, or zeros */
  Y3dPolyGroup *PolyGroup;        /* one reference */
} Y3dFace;

void Y3dFace_SetExterior(Y3dFace *face, Y3dSpline *spline);
int Y3dFace_AppendHole(Y3dFace *face, Y3dSpline *spline);
int Y3dFace_InsertHole(Y3dFace *face, Y3dSpline *spline, int64_t index);
int Y3dFace_RemoveHole(Y3dFace *face, Y3dSpline *spline);
void Y3dFace_FreeContents(Y3dFace *face);
void Y3dFace_FreeTesselation(Y3dFace *face);
/* The number of contour points; vertices are made only for more than 2. */
int64_t Y3dFace_CreateVertices(Y3dFace *face);
int64_t Y3dFace_Tesselate(Y3dFace *face);
/* Writes the tesselation into out (room for every polygon); the count or -10. */
int64_t Y3dFace_ConvertToPolygons(Y3dFace *face, int32_t nodeSize, int32_t offset,
                                  int asTriangles, int inverted, Y3dPolygon *out);
/* The vertices in the face's plane, two floats each; the caller frees it. */
float *Y3dFace_Flatten(Y3dFace *face);
int64_t Y3dFace_TextureMappingUpdate(Y3dFace *face, int flag);
/* Updates a changed spline and every face that uses it: change flags. */
uint32_t Y3dSpline_FullUpdate(Y3dSpline *spline);

Y_END_DECLS

#endif
