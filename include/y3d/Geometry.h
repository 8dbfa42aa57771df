/* The geometry base class: levels of detail, the cached bounding box and the
   line data that marks a box on screen; the bounding-box record and its
   functions; the box queries of the geometry kinds. */
#ifndef Y3D_GEOMETRY_H
#define Y3D_GEOMETRY_H

#include "y3d/MathTypes.h"
#include "y3d/Object.h"

Y_BEGIN_DECLS

/* An axis-aligned box: the minimum corner, then the maximum corner. */
typedef struct Y3dBBox {
  float Min[3];
  float Max[3];
} Y3dBBox;

/* The lines that mark a box's corners: 32 vertices, 24 lines. */
typedef struct Y3dBBoxGPUData {
  float *LineVertices;            /* x, y, z per vertex; owned */
  uint32_t *LineIndices;          /* one pair per line; owned */
  int64_t NumOfLines;
} Y3dBBoxGPUData;

typedef struct Y3dGeometry Y3dGeometry;

/* Chooses the level of detail to draw in place of the distance rule. */
typedef Y3dGeometry *(*Y3dLODFunc)(Y3dGeometry *geometry, Y3dNode *node, Y3dGeometry *same,
                                   void *context, float distanceScale);

/* GeometryFlags bits. */
enum { Y3DGEOMETRY_BBOX_VALID = 0x1 };

/* Bounding-box kinds: the whole geometry, or its selected part. */
enum { Y3DBBOX_SELECTED = 1, Y3DBBOX_ALL = 15 };

struct Y3dGeometry {
  Y3dObject Object;
  Y3dLODFunc LODFunction;
  float LODReference;             /* view distance from which this level is used */
  int32_t LODIndex;               /* with AutoLOD 0: 0 the geometry, n entry n - 1 */
  Y3dGeometry **LODs;             /* by increasing LODReference; one reference each */
  int64_t LODs_Count;
  Y3dBBox BBox;                   /* valid while GeometryFlags has BBOX_VALID */
  int64_t TimeStamp;
  uint8_t AutoLOD;
  uint8_t CastsShadows;
  uint8_t ReceivesShadows;
  uint8_t GeometryFlags;
  Y3dBBoxGPUData *BBoxGPUData;    /* owned */
};

extern Y3dObjectClass Y3dGeometry_class;

void Y3dBBox_Transform(const Y3dBBox *box, const Y3dMatrix m, Y3dBBox *out);
void Y3dBBox_ToPoints(const Y3dBBox *box, float out[8][3]);
void Y3dBBoxGPUData_Init(Y3dBBoxGPUData *record);
void Y3dBBoxGPUData_FreeContents(Y3dBBoxGPUData *record);
uint32_t *Y3dBBoxGPUData_Update(const Y3dBBox *box, Y3dBBoxGPUData *record);

/* Box queries: 1 when a box was written, else 0. */
int Y3dGeometry_GetBoundingBox(Y3dGeometry *geometry, int kind, Y3dBBox *box);
int Y3dGeometry_GetTransformedBoundingBox(Y3dGeometry *geometry, const Y3dMatrix m, int kind,
                                          Y3dBBox *box);
int Y3dGeometry_GetPerspectiveProjectedBoundingBox(Y3dGeometry *geometry, const Y3dMatrix m,
                                                   int kind, float *near, float *far,
                                                   Y3dBBox *box);
void Y3dGeometry_InvalidateBBox(Y3dGeometry *geometry);
Y3dGeometry *Y3dGeometry_GetLODForDrawing(const Y3dMatrix view, Y3dNode *node,
                                          Y3dGeometry *geometry, void *context,
                                          float distanceScale);

/* The box functions of the geometry kinds, defined with their records. */
struct Y3dSpline;
struct Y3dMesh;
struct Y3dFace;
struct Y3dPointSet;
int Y3dPointSet_GetBoundingBox(struct Y3dPointSet *pointSet, int kind, Y3dBBox *box);
int Y3dPointSet_GetTransformedBoundingBox(struct Y3dPointSet *pointSet, const Y3dMatrix m,
                                          int kind, Y3dBBox *box);
int Y3dSpline_GetBoundingBox(struct Y3dSpline *spline, int unused, Y3dBBox *box);
int Y3dSpline_GetTransformedBoundingBox(struct Y3dSpline *spline, const Y3dMatrix m,
                                        Y3dBBox *box);
/* The 2D box (min, max: x, y) of a spline's points projected with division by
   w; the most extreme point (x, y, undivided z, its larger |coordinate|) goes
   to the first four floats of extreme. */
int Y3dSpline_GetPerspectiveProjectedBoundingBox(struct Y3dSpline *spline, const Y3dMatrix m,
                                                 int unused, float *min, float *max,
                                                 Y3dBBox *extreme);
int Y3dFace_GetBoundingBox(struct Y3dFace *face, int kind, Y3dBBox *box);
int Y3dMesh_GetBoundingBox(struct Y3dMesh *mesh, int kind, Y3dBBox *box);
int Y3dMesh_GetTransformedBoundingBox(struct Y3dMesh *mesh, const Y3dMatrix m, int kind,
                                      Y3dBBox *box);
int Y3dMesh_GetPerspectiveProjectedBoundingBox(struct Y3dMesh *mesh, const Y3dMatrix m,
                                               int kind, float *near, float *far, Y3dBBox *box);
/* The selection of a spline's control vertices and its own: change flags. */
uint32_t Y3dSpline_Unselect(struct Y3dSpline *spline, uint32_t flags);

Y_END_DECLS

#endif
