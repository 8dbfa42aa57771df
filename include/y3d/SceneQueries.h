/* Questions about a scene's contents: its objects by kind, visibility and
   selection, the model-and-object pairs it shows, free names, the animations
   that drive an object, classes by name and what a native scene file must
   describe. */
#ifndef Y3D_SCENEQUERIES_H
#define Y3D_SCENEQUERIES_H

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
   context's object list. */
enum { Y3DCOLLECT_CONTEXT_OBJECTS = 0x100 };
int64_t Y3dScene_CollectClassesAndObjects(Y3dScene *scene, Y3dNode **roots, int64_t numOfRoots,
                                          YResContext *context, uint32_t flags,
                                          Y3dObject ***list, int64_t *count);

Y_END_DECLS

#endif
