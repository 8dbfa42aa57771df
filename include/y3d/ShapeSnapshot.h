/* Shape snapshots: the points of geometries that a point edit moves (mesh
   vertices, spline and face-contour CVs), saved before the edit so that
   undo writes them back. Operations: 2 undo, 1 redo. */
#ifndef Y3D_SHAPESNAPSHOT_H
#define Y3D_SHAPESNAPSHOT_H

#include "y3d/Spline.h"
#include "ycore/ChangeSet.h"
#include "ycore/Resource.h"

Y_BEGIN_DECLS

typedef struct Y3dShapeSnapshot Y3dShapeSnapshot;
typedef void (*Y3dShapeSnapshotFreeFunc)(Y3dShapeSnapshot *snapshot);
typedef uint32_t (*Y3dShapeSnapshotUndoRedoFunc)(Y3dScene *scene, Y3dShapeSnapshot *snapshot,
                                                  YObjectAndChangeFlagsSet *changes,
                                                  int operation);

/* The head of both kinds. */
struct Y3dShapeSnapshot {
  YObject *object;                /* one reference: a spline, a face's contour or a mesh */
  Y3dShapeSnapshotFreeFunc freeContents;
  Y3dShapeSnapshotUndoRedoFunc undoRedo;
  float matrix[16];               /* for point editors; identity as collected */
  uint8_t useMatrix;
};

/* Vertex values: records of the 64-bit vertex index and valueLength bytes. */
typedef struct Y3dShapeSnapshotVertices {
  Y3dShapeSnapshot head;
  void *before;                   /* owned */
  void *after;                    /* owned; for redo */
  int64_t count;
  int32_t recordSize;             /* 20 */
  YResource *attribute;           /* the geometry's attribute record the values belong to */
  int32_t valueOffset;
  int32_t valueLength;
} Y3dShapeSnapshotVertices;

typedef struct Y3dShapeSnapshotSplineCVs {
  Y3dShapeSnapshot head;
  Y3dCollectedCV *cvs;            /* owned */
  int64_t numOfCVs;
  int32_t cvStride;
  uint8_t bezierPart;             /* 1 previous handle, 2 the CV, 3 next handle */
} Y3dShapeSnapshotSplineCVs;

/* One snapshot per geometry the selection moves (every point with all);
   the array (Y3dShapeSnapshots_Free) and its count, or null and 0. */
Y3dShapeSnapshot **Y3dScene_CollectTransformPoints(Y3dScene *scene, int64_t *count, uint8_t all,
                                                   uint8_t visibleOnly);
uint32_t Y3dShapeSnapshots_UndoRedo(Y3dShapeSnapshot **snapshots, int64_t count, int operation);
void Y3dShapeSnapshots_Free(Y3dShapeSnapshot ***snapshots, int64_t *count);
uint32_t Y3dShapeSnapshotVertices_UndoRedo(Y3dScene *scene, Y3dShapeSnapshot *snapshot,
                                           YObjectAndChangeFlagsSet *changes, int operation);
void Y3dShapeSnapshotVertices_FreeContents(Y3dShapeSnapshot *snapshot);
uint32_t Y3dShapeSnapshotSplineCVs_Undo(Y3dScene *scene, Y3dShapeSnapshot *snapshot,
                                        YObjectAndChangeFlagsSet *changes, int operation);
void Y3dShapeSnapshotSplineCVs_FreeContents(Y3dShapeSnapshot *snapshot);

Y_END_DECLS

#endif
