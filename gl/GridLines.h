// The grid-line cache a view keeps for the display (its GLData): per plane
// the lines of each decimal level, the settings they were built for, and the
// lines through the origin.
#ifndef YGL_GRIDLINES_H
#define YGL_GRIDLINES_H

#include <stdint.h>

enum { Y3DGRID_NUM_OF_LEVELS = 8, Y3DGRID_TOP_LEVEL = 5 };

// The lines of one level: pairs of 3-float points, one pair per line.
typedef struct Y3dGridLevel {
  float *Lines;                     /* owned */
  int32_t Count;
} Y3dGridLevel;

// A plane's levels; after a build exactly Y3DGRID_NUM_OF_LEVELS.
typedef struct Y3dGridLevelSet {
  Y3dGridLevel *Levels;             /* owned */
  int64_t Count;
} Y3dGridLevelSet;

typedef struct Y3dGridLines {
  Y3dGridLevelSet XY, XZ, YZ;
  float Spacing[3];                 /* spacings the sets were built for */
  int32_t Counts[3];                /* line counts they were built for */
  uint8_t Flags[3];                 /* XY, XZ, YZ flags of the origin lines */
  float *OriginLines;               /* owned, room for 3 lines */
  int32_t OriginLines_Count;
  /* The orthographic grid the XY set holds (when OrthoBuilt): index
     ranges, spacings and axes, so that a redraw of an unmoved view skips
     the rebuild. */
  int64_t OrthoRange[4];
  float OrthoSpacing[2];
  int32_t OrthoAxes[2];
  uint8_t OrthoBuilt;
} Y3dGridLines;

// Builds the level set from grid indices i0..i1 along axis I (0 X, 1 Y, 2 Z)
// crossed with j0..j1 along axis J: index i is a line at i × sI on axis I
// across the J range, on the level of the highest power of ten (at most
// 10^5) it is a multiple of. Index 0 is left out: the origin lines are drawn
// apart. A level whose lines cannot be allocated is left empty.
void _GLGridBuild(Y3dGridLevelSet *set, int64_t i0, int64_t i1, int axisI, int64_t j0, int64_t j1,
                  float sI, float sJ, int axisJ);
// The half count of the ground grid's lines each way for a window's line
// count: the count is bounded by Y3DGRID_MAX_COUNT, since it comes from
// settings files (a count near 2^31 would ask for gigabytes of lines).
enum { Y3DGRID_MAX_COUNT = 100000 };
int64_t _GLGridHalfCount(int32_t count);
// Frees the levels' lines and the level array.
void _GLGridFree(Y3dGridLevelSet *set);

#endif
