/* The KD point map: a static, balanced kd-tree over point records of any
   size, stored as a left-balanced heap in one array (node i has children 2i
   and 2i + 1; record 0 holds no point), searched for the k nearest points
   within a radius. */
#ifndef YRENDER_KDPOINTMAP_H
#define YRENDER_KDPOINTMAP_H

#include "ycore/ThreadSet.h"

Y_BEGIN_DECLS

/* What every point record begins with; the user's bytes follow. */
typedef struct Y3dKDTreePoint {
  float Pos[3];
  uint16_t Axis;                  /* split axis, written by the build: 0 x, 1 y, 2 z */
} Y3dKDTreePoint;

typedef struct Y3dKDTreePointMap {
  void *Points;                   /* heap-ordered records after the build */
  void *StagedPoints;             /* records 1 .. NumOfPoints - 1 filled by the user */
  int64_t NumOfPoints;            /* records including record 0; 1 when empty */
  int32_t RecordSize;             /* bytes per record, at least sizeof(Y3dKDTreePoint) */
  float BBoxMin[4];               /* bounds of the points, set by the user */
  float BBoxMax[4];
  int64_t BuildStartTime;         /* microseconds */
  YThreadSet Threads;
  uint8_t Built;
} Y3dKDTreePointMap;

/* The k nearest points of one search. */
typedef struct Y3dNearestKDTreePoints {
  Y3dKDTreePoint **FoundPoints;   /* k + 1 entries; 1 .. Found used */
  int64_t Found;
  float *Dist2;                   /* k + 1 entries; [0] the current radius squared */
  int32_t MaxPoints;              /* k */
  float Pos[3];                   /* the query position */
  uint16_t GotHeap;               /* the found points form a max-heap */
} Y3dNearestKDTreePoints;

/* The toolkit's progress indicator, reached through declared functions. */
struct XyProgressIndicator;
typedef void (*Y3dProgressStopProc)(void *userData, void *indicator, void *callData);

Y3dKDTreePointMap *Y3dKDTreePointMap_Init(Y3dKDTreePointMap *map, int32_t recordSize);
Y3dKDTreePointMap *Y3dKDTreePointMap_New(int64_t mapSize, int32_t recordSize);
int Y3dKDTreePointMap_FreeContents(Y3dKDTreePointMap *map);
/* Builds the tree from the staged records; true when it holds two points or
   more, false for fewer (a single point is still searchable) and when the map
   was built already. The indicator may be null. */
int Y3dKDTreePointMap_BuildTree(Y3dKDTreePointMap *map, struct XyProgressIndicator *progress,
                                Y3dProgressStopProc stop, void *stopData);
/* Fills the result (Pos set, Found and GotHeap zeroed by the caller) with up
   to MaxPoints nearest points whose squared distance is below radius2. */
void Y3dNearestPoints_Jensen_iterative(const Y3dKDTreePointMap *map,
                                       Y3dNearestKDTreePoints *result, float radius2);
Y3dNearestKDTreePoints *Y3dNearestKDTreePoints_New(int32_t k);
void Y3dNearestKDTreePoints_Free(Y3dNearestKDTreePoints *result);

Y_END_DECLS

#endif
