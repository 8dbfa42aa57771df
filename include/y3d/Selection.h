/* Selection: selecting and unselecting nodes, branches, trees, objects,
   poly groups, polygons, edge loops, spline segments and face contours
   consistently, with the selection-changed callbacks (reason 22) when asked. */
#ifndef Y3D_SELECTION_H
#define Y3D_SELECTION_H

#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/Scene.h"

Y_BEGIN_DECLS

/* Node Selection values. */
enum {
  Y3DSEL_NONE = 0,
  Y3DSEL_HOLDS_SELECTED = 1,      /* a model holding a selected object or sub-object */
  Y3DSEL_NODE = 2,
  Y3DSEL_IN_BRANCH = 4,
  Y3DSEL_BRANCH_ROOT = 8
};

/* Object Selection values. */
enum {
  Y3DOBJSEL_WHOLE = 1,
  Y3DOBJSEL_POLYGROUPS = 2,
  Y3DOBJSEL_SPLINE_SEGMENTS = 4,
  Y3DOBJSEL_FACE_CONTOURS = 8
};

/* Unselect masks of the selection calls. */
enum {
  Y3DUNSELECT_ALL = 1023,
  Y3DUNSELECT_ALL_BUT_POLYGONS_EDGES = 999,
  Y3DUNSELECT_ALL_BUT_EDGES_VERTICES = 975,
  Y3DUNSELECT_OBJECTS_AND_GROUPS = 7,   /* the objects' Selection and their poly groups */
  Y3DUNSELECT_GROUPS = 6
};

/* A saved selection: the item (one reference) and its selection value. */
typedef struct Y3dSelectionEntry {
  YObject *Item;
  int32_t Selection;
} Y3dSelectionEntry;

int Y3dSel_ObjectSelect(Y3dScene *scene, Y3dObject *object, int exclusive, int notify);
int Y3dSel_ObjectToggleSelection(Y3dScene *scene, Y3dObject *object, int exclusive, int notify);
int Y3dSel_InstanceSelect(Y3dScene *scene, Y3dModel *model, Y3dObject *object, int exclusive,
                          int notify);

Y3dNode *Y3dSel_NodeSelect(Y3dScene *scene, Y3dNode *node, int exclusive, int notify);
Y3dNode *Y3dSel_NodeSelectBranch(Y3dScene *scene, Y3dNode *node, int exclusive, int notify);
Y3dNode *Y3dSel_NodeSelectTree(Y3dScene *scene, Y3dNode *node, int exclusive, int notify);
Y3dNode *Y3dSel_NodeToggleSelection(Y3dScene *scene, Y3dNode *node, int exclusive, int notify);
Y3dNode *Y3dSel_NodeBranchToggleSelection(Y3dScene *scene, Y3dNode *node, int exclusive,
                                          int notify);
Y3dNode *Y3dSel_NodeTreeToggleSelection(Y3dScene *scene, Y3dNode *node, int exclusive,
                                        int notify);
int Y3dSel_NodeUnselectTree(Y3dScene *scene, Y3dNode *node);
void Y3dSel_SceneUnselectAll(Y3dScene *scene);
uint32_t Y3dScene_UnselectAll(Y3dScene *scene, uint32_t flags, int flag);
void Y3dSelectionList_Free(Y3dSelectionEntry **list, int64_t *count);

void Y3dSel_GeometryUnselectSubGeometries(Y3dObject *geometry);
Y3dPolygon *Y3dSel_TogglePolygonSelection(Y3dModel *model, Y3dObject *object,
                                          Y3dPolyGroup *group, Y3dPolygon *polygon);
void Y3dSel_MeshPolyGroupSelect(Y3dScene *scene, Y3dMesh *mesh, Y3dPolyGroup *group, int mode,
                                int exclusive, int notify);
uint32_t Y3dSel_MeshSelectEdgeLoop(Y3dMesh *mesh, int64_t edge);
int Y3dSel_SplineSegmentSetSelection(Y3dScene *scene, Y3dSpline *spline, int64_t segment,
                                     int select, int exclusive, int notify);
void Y3dSel_FaceContourSetSelection(Y3dScene *scene, Y3dFace *face, void *ignored,
                                    Y3dSpline *contour, int select, int exclusive, int notify);

int Y3dScene_HasSelectedAnimationChannel(Y3dScene *scene);

Y_END_DECLS

#endif
