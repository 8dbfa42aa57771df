/* The scene library's spline curves as the colour spectra use them. The core
   library declares these services and calls them; the scene library defines
   them. Programs without the scene library link the stand-ins of y3dstubs. */
#ifndef YCORE_SPLINESERVICES_H
#define YCORE_SPLINESERVICES_H

#include "ycore/Defs.h"
#include "ycore/Object.h"

Y_BEGIN_DECLS

/* Spline and segment types. */
enum {
  Y3DSPLINE_LINEAR = 1,
  Y3DSPLINE_BEZIER = 2,
  Y3DSPLINE_HERMITE = 3,
  Y3DSPLINE_BSPLINE = 4,
  Y3DSPLINE_CARDINAL = 6
};

/* The spline geometry object; its record belongs to the scene library. */
typedef struct Y3dSpline Y3dSpline;

typedef struct Y3dSplineLengthSample Y3dSplineLengthSample;

/* One control vertex and the segment that starts at it. */
typedef struct Y3dSplineCV {
  float Position[3];
  float PrevHandle[3];
  float NextHandle[3];
  float Normal[3];
  uint16_t Flags;
  int16_t HandleType;
  int16_t SegmentType;
  uint16_t SegmentFlags;
  int32_t Steps;
  uint8_t Color[4];
  float LineWidth;
  float *LinearSegments;
  int64_t NumOfLinearSegments;
  float SegmentLength;
  Y3dSplineLengthSample *LengthTable;
  int32_t NumOfLengthIntervals;
} Y3dSplineCV;

/* Byte offsets, in the spline record, of the fields the lower libraries set
   and read: Type (int32), Tension (float), CVs (Y3dSplineCV pointer, owned by
   the spline, allocated with malloc) and NumOfCVs, NumOfCVsAllocated (int64);
   the joined tessellation: PointStride (int32, floats per point, x and y
   first), LinearSegments (float pointer, NumOfLinearSegments + 1 points) and
   NumOfLinearSegments (int64). The owner of the record fills it. */
typedef struct Y3dSplineFieldMap {
  int64_t Type;
  int64_t Tension;
  int64_t CVs;
  int64_t NumOfCVs;
  int64_t NumOfCVsAllocated;
  int64_t PointStride;
  int64_t LinearSegments;
  int64_t NumOfLinearSegments;
} Y3dSplineFieldMap;

/* The spline class record: an object-family class record of the scene
   library, which begins with the core class record (cast it to YClass). */
typedef struct Y3dObjectClass Y3dObjectClass;
extern Y3dObjectClass Y3dSpline_class;
extern const Y3dSplineFieldMap Y3dSpline_fieldMap;

/* count control vertices, each set up by Y3dSplineCV_Init with type; null
   when memory runs out. */
Y3dSplineCV *Y3dSplineCVs_New(int type, int64_t count);
void Y3dSplineCV_Init(Y3dSplineCV *cv, int type);
/* Builds the tessellated segments from the control vertices: 1 when a
   tessellation was produced, else 0. */
int Y3dSpline_CreateLinearSegments(Y3dSpline *spline);
/* y(x) of a spline whose vertices' x ascend: 0, or -10 (nothing written)
   without vertices or without the segment's table. */
int Y3dSpline_GetYValueFromX(Y3dSpline *spline, float *y, float x);

/* The core library's use of these services (core/SplineCurve.cpp). */

/* A new, empty curve (reference count 0: its maker owns it), or null. */
Y3dSpline *YcCurve_New(void);
/* Makes the spline a LINEAR curve through n points (x[i * stride],
   y[i * stride]): its vertex array resized to exactly n, then its linear
   segments built. 0, or YRES_NO_MEMORY with the curve unchanged. */
int YcCurve_SetPoints(Y3dSpline *spline, int64_t n, const float *x, const float *y,
                      int64_t stride);
/* The joined tessellation: its points (null when there is none), with the
   segment count and the point stride. */
const float *YcCurve_LinearPoints(const Y3dSpline *spline, int64_t *segments, int32_t *stride);

Y_END_DECLS

#ifdef __cplusplus
#include <string.h>
/* A field of the spline record by its offset in Y3dSpline_fieldMap. */
template <typename T> inline T YcCurve_Get(const Y3dSpline *spline, int64_t offset)
{
  T value;
  memcpy(&value, (const char *)spline + offset, sizeof value);
  return value;
}
template <typename T> inline void YcCurve_Set(Y3dSpline *spline, int64_t offset, T value)
{
  memcpy((char *)spline + offset, &value, sizeof value);
}
#endif

#endif
