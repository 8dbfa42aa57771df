/* Questions about a scene's contents: its objects by kind, visibility and
   selection, the model-and-object pairs it shows, free names, the animations
   that drive an object, classes by name and what a native scene file must
   describe. */
#ifndef Y3D_SCENEQUERIES_H
#define Y3D_SCENEQUERIES_H

#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "ycore/ResourceBinary.h"

Y_BEGIN_DECLS

/* Bits of the selection filter of Y3dScene_GetObjects and _GetInstances. */
enum {
  Y3DFILTER_SELECTION_MASK = 0x3,   /* 1 selected only, 2 unselected only */
  Y3DFILTER_VISIBILITY_MASK = 0xC,  /* 4 visible only, 8 hidden only */
  Y3DFILTER_OWN_SELECTION = 0x10    /* the model's node selection does not count */
};

/* A (model, object) pair of Y3dScene_GetInstances; with the hold flag each
   pointer carries one reference. */
typedef struct Y3dSceneInstance {
  Y3dModel *Model;
  Y3dObject *Object;
} Y3dSceneInstance;

/* An object driven by the current anim stack and its animations (no
   references). */
typedef struct Y3dAnimatedObject {
  Y3dObject *Object;
  Y3dAnimation **Animations;
  int64_t Animations_Count;
  int64_t Animations_CountAllocated;
} Y3dAnimatedObject;

/* The number of objects that pass; with a list out, a fresh list (no
   duplicates; one reference per object when hold is set). */
int64_t Y3dScene_GetObjects(Y3dScene *scene, int32_t typeMask, int filter, int hold,
                            Y3dObject ***list, int64_t *count, int64_t *allocated);
/* The number of (model, object) pairs that pass; with a list out, a fresh
   array of new records (free each and the array). */
int64_t Y3dScene_GetInstances(Y3dScene *scene, int32_t typeMask, int filter, int hold,
                              Y3dSceneInstance ***list, int64_t *count, int64_t *allocated);
void Y3dSceneInstances_Free(Y3dSceneInstance **list, int64_t count, int held);

int64_t Y3dScene_CollectNodeNames(Y3dScene *scene, char ***names);
char *Y3dScene_GetUniqueNodeName(Y3dScene *scene, const char *name);
/* Y3dScene_GetUniqueObjectName: see y3d/Object.h. */
YClass *Y3d_ClassByName(const char *name);

int64_t Y3dScene_GetAnimatedObjects(Y3dScene *scene, uint32_t typeMask,
                                    Y3dAnimatedObject **records);
void Y3d_AnimatedObjectsFree(Y3dAnimatedObject *records, int64_t count);
int64_t Y3dScene_ObjectAnimations(Y3dScene *scene, Y3dObject *object, YClass *cls,
                                  Y3dAnimation ***list, int64_t *count, int64_t *allocated);
void Y3dScene_ObjectsUpdateModelList(Y3dScene *scene);

/* Flag of Y3dScene_CollectClassesAndObjects: the objects also join the
   context's object-ID table (LoadedObjects), in which a scene file gives
   each object its ID; the reference list (Objects) stays apart. */
enum { Y3DCOLLECT_CONTEXT_OBJECTS = 0x100 };
int64_t Y3dScene_CollectClassesAndObjects(Y3dScene *scene, Y3dNode **roots, int64_t numOfRoots,
                                          YResContext *context, uint32_t flags,
                                          Y3dObject ***list, int64_t *count);

/* ---- The single selection, node lists, highlights, callbacks and
   shadeables ---- */

/* A picked or selected item (80 bytes, read and copied by plug-ins). */
typedef struct Y3dItem {
  uint32_t type;                  /* one Y3DITEM_* bit, 0 while being filled */
  uint32_t code;                  /* the pick name code the item came from, 0 when none */
  Y3dModel *model;
  Y3dObject *object;
  uint32_t nearDepth, farDepth;   /* window depth of the hit, nearer is smaller */
  YObject *subObject;             /* the spline, contour spline, poly group or edge */
  int64_t index;                  /* polygon, edge or contour (0 the exterior, j hole j) */
  void *word;                     /* the vertex or CV */
  int64_t pointIndex;             /* the vertex or CV, -1 when none */
  void *animation;                /* animation-curve items only */
  void *channel;
} Y3dItem;
#ifdef __cplusplus
static_assert(sizeof(Y3dItem) == 80, "Y3dItem is 80 bytes");
#else
_Static_assert(sizeof(Y3dItem) == 80, "Y3dItem is 80 bytes");
#endif

/* A list of pointers with its capacity. */
typedef struct Y3dPointerList {
  void **Pointers;
  int64_t Count;
  int64_t CountAllocated;
} Y3dPointerList;

/* The first selected item of the wanted types (Y3DITEM_* bits), written
   into item: its type, or 0. Mode bits 2 and 3 (values 4 and 8) keep only
   visible or only hidden objects of models selected as a whole. */
uint32_t Y3dScene_GetSingleSelection(Y3dScene *scene, Y3dItem *item, uint32_t wanted,
                                     uint32_t mode);
int Y3dAnimationChannel_TargetSelected(Y3dAnimationChannel *channel);

/* Every node (or those whose Selection has a bit of the mask) into a new
   list stored into list (one reference each when counted; freed when list
   is null): the number of nodes. Y3dScene_GetSelectedNodes first releases
   what a counted list holds. */
int64_t Y3dScene_GetNodes(Y3dScene *scene, uint8_t counted, Y3dPointerList *list);
int64_t Y3dScene_GetSelectedNodes(Y3dScene *scene, uint32_t mask, uint8_t counted,
                                  Y3dPointerList *list);
void Y3dScene_WalkNodes(Y3dScene *scene, void (*function)(Y3dNode *, void *), void *data);
void Y3dScene_WalkObjects(Y3dScene *scene, void (*function)(Y3dModel *, Y3dObject *, void *),
                          void *data);

/* Flags of Y3dScene_UnhighlightAll. */
enum {
  Y3DUNHIGHLIGHT_NODES = 0x1,
  Y3DUNHIGHLIGHT_CURVES = 0x80,
  Y3DUNHIGHLIGHT_TEXTURE_POINTS = 0x100
};
/* 1 when a highlight that counts was set. */
uint8_t Y3dScene_UnhighlightAll(Y3dScene *scene, uint32_t flags);

Y3dSceneCallback *Y3dScene_CallbackAdd(Y3dScene *scene, uint32_t mask,
                                       Y3dSceneCallbackFunc function, void *data);
/* Removes every record of the function and data: how many. */
int64_t Y3dScene_CallbackRemove(Y3dScene *scene, Y3dSceneCallbackFunc function, void *data);

/* A shadeable as a record: each field holds a reference. */
typedef struct Y3dShadeableRec {
  Y3dModel *model;
  Y3dObject *object;
  Y3dPolyGroup *polyGroup;        /* null for a point set or a face without one */
} Y3dShadeableRec;

/* A material and the shadeables it draws (no references). */
typedef struct Y3dMaterialShadeables {
  Y3dMaterial *Material;
  Y3dPointerList Shadeables;
} Y3dMaterialShadeables;

typedef struct Y3dMaterialShadeablesList {
  Y3dMaterialShadeables *Records;
  int64_t Count;
  int64_t CountAllocated;
} Y3dMaterialShadeablesList;

/* Appends the shadeables drawn with the material: the list's count. */
int64_t Y3dScene_MaterialCollectShadeables(Y3dScene *scene, Y3dMaterial *material,
                                           Y3dPointerList *list);
/* One record per material in the order first met: the number of materials. */
int64_t Y3dScene_CollectMaterialsAndShadeables(Y3dScene *scene, Y3dMaterialShadeablesList *out);
void Y3dMaterialShadeablesList_FreeContents(Y3dMaterialShadeablesList *list);
/* New Y3dShadeableRec records of the shadeables whose material holds the
   texture, each geometry once: their number. */
int64_t Y3dScene_TextureCollectShadeableRecs(Y3dScene *scene, Y3d2DTexture *texture,
                                             Y3dPointerList *out);
/* Releases the records' references, the records and the array. */
void Y3dShadeableRecs_Free(Y3dPointerList *list);

Y_END_DECLS

#endif
