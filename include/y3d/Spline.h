/* Splines: the curve geometry with its control vertices, the tessellation into
   line segments, arc lengths and evaluation, bounding boxes, closest points
   and CV insertion, and small curve generators with the CSV reader. */
#ifndef Y3D_SPLINE_H
#define Y3D_SPLINE_H

#include "ycore/SplineServices.h"
#include "ycore/Undo.h"
#include "y3d/Geometry.h"
#include "y3d/Ray.h"

Y_BEGIN_DECLS

/* Flags bits of a spline (drawing switches). */
enum {
  Y3DSPLINE_DRAW_CVS = 0x1,
  Y3DSPLINE_DRAW_HANDLES = 0x2,
  Y3DSPLINE_DRAW_CV_COLORS = 0x4,
  Y3DSPLINE_DRAW_CV_WIDTHS = 0x8,
  Y3DSPLINE_DRAW_PER_SEGMENT = 0x10
};

/* Flags bits of a CV. */
enum { Y3DSPLINECV_SELECTED = 0x1, Y3DSPLINECV_SEGMENT_SELECTED = 0x200 };

/* SegmentFlags bits of a CV. */
enum {
  Y3DSPLINESEG_SHOWN = 0x1,
  Y3DSPLINESEG_SELECTED = 0x2,
  Y3DSPLINESEG_ARC_LENGTH = 0x4
};

/* The change flags a spline's UpdateForDisplay answers. */
enum { Y3DSPLINE_CHANGED = 0x1800 };

/* One sample of a segment's length table. */
struct Y3dSplineLengthSample {
  float X, Y, Z;
  float Length;                   /* arc length from the start of the segment */
};

/* Buffers of the OpenGL display; allocated zero-filled on first use. */
typedef struct Y3dSplineGLBuffers {
  void *SegmentVertices;          /* filled by the display layer */
  int64_t SegmentVerticesWords[3];
  float *NormalLines;
  int64_t NormalLinesSize;        /* bytes in use */
  int64_t NormalLinesAllocated;   /* bytes allocated */
} Y3dSplineGLBuffers;

/* A CV as Y3dSpline_CollectCVs hands it out. */
typedef struct Y3dCollectedCV {
  float Position[3];
  float PrevHandle[3];
  float NextHandle[3];
  int32_t Index;
  uint16_t Flags;
  uint16_t SegmentFlags;
} Y3dCollectedCV;

struct Y3dSpline {
  Y3dGeometry Geometry;
  int32_t PointStride;            /* floats per tessellation point, x, y, z first */
  float RGBAColor[4];
  uint8_t UseCustomColor;
  float LineWidth;
  Y3dSplineCV *CVs;               /* owned */
  int64_t NumOfCVs;
  int64_t NumOfCVsAllocated;
  YObject **Faces;                /* faces with this spline as contour; one reference each */
  int64_t NumOfFaces;
  YObject *AnimationChannel;      /* not owned */
  float Length;                   /* negative: not computed */
  int32_t LinearSteps;
  int32_t LengthSteps;
  float *LinearSegments;          /* the joined tessellation; owned */
  int64_t NumOfLinearSegments;
  int32_t HrcFlag;
  float Tension;
  int32_t AuxMode;
  int32_t Type;
  uint8_t UniformLinearSteps;
  uint8_t Closed;
  int16_t Flags;
  float VectorDrawScale;
  Y3dSplineGLBuffers *GLBuffers;  /* owned */
};

extern int32_t Y3d_FCurveLengthSegmentsForEval;

/* Control vertices and the object. */
void Y3dSplineCVs_Init(Y3dSplineCV *cvs, int type, int64_t count);
Y3dSplineCV *Y3dSpline_AddCV(Y3dSpline *spline);
Y3dSplineCV *Y3dSpline_AddCVs(Y3dSpline *spline, int64_t count);
void Y3dSpline_SetCVs(Y3dSpline *spline, Y3dSplineCV *cvs, int64_t count);
void Y3dSpline_FreeCVs(Y3dSpline *spline);
void Y3dSpline_FreeRenderData(Y3dSpline *spline);
int64_t Y3dSpline_NumOfSelectedCVs(const Y3dSpline *spline);
int Y3dSpline_CollectCVs(Y3dSpline *spline, Y3dCollectedCV **records, int64_t *cvStride, int all);
int Y3dSpline_Invert(Y3dSpline *spline);
void Y3dSpline_Transform(Y3dSpline *spline, const Y3dMatrix m);
void Y3dSpline_GLBufferUpdate(Y3dSpline *spline, void *unused, int on);
void Y3dSpline_Print(const Y3dSpline *spline);
int Y3dSpline_CopyContents(const Y3dSpline *source, Y3dSpline *copy);
void Y3dSpline_GetDrawingUs(void);

/* Tessellation. */
Y3dSpline *Y3dSpline_ConvertToLinear(Y3dSpline *source, Y3dSpline *destination);

/* Lengths and evaluation. */
float Y3dSpline_UpdateSegmentLengths(Y3dSpline *spline, int32_t steps);
float *Y3dSpline_GetUsAtCVs(Y3dSpline *spline);
float Y3dSpline_GetDrawingArcLengthParameters(Y3dSpline *spline, int reverse, float *values,
                                              int32_t *gapCount, float gap);
int Y3dSpline_Get3DPosition(Y3dSpline *spline, float position[3], float tangent[3],
                            float normal[3], float u);
int Y3dSpline_GetXYRange(Y3dSpline *spline, float min[2], float max[2]);

/* Queries; the box functions are declared with the other kinds' (Geometry.h). */
int Y3dSpline_GetClosestPointToPoint(Y3dSpline *spline, const float point[3], float closest[3],
                                     float tangent[3], float vector[3]);
float Y3d_PointClosestPointOnSegment(const float point[3], float closest[3], float *t, float ax,
                                     float ay, float az, float bx, float by, float bz);
int64_t Y3dSpline_CVInsertBetween(Y3dSpline *spline, const Y3dMatrix m, float closest[3],
                                  Y3dRay *ray, Y3dSplineCV *newCV);

/* Frames along the spline: 4 x 4 matrices whose x, y and z axes are the
   side, the up vector and the path direction, at the tessellation points
   (count -1: one per CV) or at arc-length parameters (negative: an identity
   frame). Normal source 1 takes the CVs' normals, 2 the fixed normal, any
   other value carries the up vector along. The frames array and every
   asked-for output grow to count entries. 0, or -60 when memory runs out. */
int Y3dSpline_GetTransforms(Y3dSpline *spline, const float *matrix, const float *parameters,
                            int64_t count, int source, const float *fixed, Y3dMatrix **frames,
                            int64_t *framesAllocated, float **positions, float **tangents,
                            float **normals, float **angleCosines);
void _SplineTransformsAtTesselationPoints(Y3dSpline *spline, int source, const float *fixed,
                                          int64_t count, float *positions, float *tangents,
                                          float *normals, float *angleCosines, Y3dMatrix *frames);

/* Construction helpers and CSV import. */
Y3dSpline *Y3dSpline_FromPositions(const float *positions, int64_t count, int closed);
void Y3d_CreateVectorArrow(Y3dSplineCV *cvs, float ex, float ey, float ez);
float *Y3d_CreateUnitArc(int n, float *points, float startDegrees, float endDegrees);
float *Y3d_RectangleSetPoints(int n, float *points, int *count, float x0, float y0, float x1,
                              float y1, float z, float radius, float minimumRadius);
int Y3dSplines_ReadFromCSV(const char *text, int64_t length, Y3dSpline ***splines,
                           int64_t *count);

/* Undoable CV insertion and deletion: the operator record both classes
   share, and their registered classes (null before Y3dSplineOps_Init). */
typedef struct Y3dSplineCVsOperator {
  YOperator Operator;
  YObject *Holder;                /* one reference */
  Y3dSpline *Spline;              /* one reference */
  int64_t *Indices;               /* ascending, owned */
  Y3dSplineCV *CVs;               /* the CVs to insert or the removed ones, owned */
  int64_t Count;
} Y3dSplineCVsOperator;

extern YOperatorClass *Y3dOperator_AddSplineCVs_class;
extern YOperatorClass *Y3dOperator_DeleteSplineCVs_class;
void Y3dSplineOps_Init(void);
void Y3dSplineOps_Free(void);

Y_END_DECLS

#endif
