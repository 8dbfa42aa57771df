/* Change flags and object updates: the scene change, update, renderer change
   and call flag sets with their texts and conversions, the update of an
   object for display, the change list that animation fills, the dependency
   graph that hands a change to the objects whose inputs it feeds, and the
   scene callbacks with their reason table. */
#ifndef Y3D_CHANGE_H
#define Y3D_CHANGE_H

#include "ycore/ChangeSet.h"
#include "y3d/Object.h"

Y_BEGIN_DECLS

typedef struct Y3dSpline Y3dSpline;

/* Scene change flags: what an edit changed. */
typedef uint32_t Y3dSceneChangeFlags;
enum {
  Y3DCHANGE_ITEM_NAME = 0x1,
  Y3DCHANGE_SELECTION = 0x2,
  Y3DCHANGE_LOCK_UNLOCK = 0x4,
  Y3DCHANGE_WIREFRAME = 0x8,
  Y3DCHANGE_HIDE_UNHIDE = 0x10,
  Y3DCHANGE_LIGHT = 0x20,
  Y3DCHANGE_LIGHT_SAMPLING = 0x40,
  Y3DCHANGE_CAMERA = 0x80,
  Y3DCHANGE_NodeTRANSFORM = 0x100,
  Y3DCHANGE_HIERARCHY = 0x200,
  Y3DCHANGE_PointSetALL = 0x400,
  Y3DCHANGE_SplineSHAPE = 0x800,
  Y3DCHANGE_SplineCONNECTIVITY = 0x1000,
  Y3DCHANGE_FACE = 0x2000,
  Y3DCHANGE_MeshCONNECTIVITY = 0x4000,
  Y3DCHANGE_MeshSHAPE = 0x8000,
  Y3DCHANGE_MeshTRANSFORM = 0x10000,
  Y3DCHANGE_VERTEX_NORMAL = 0x20000,
  Y3DCHANGE_VERTEX_ATTRIBUTE = 0x40000,
  Y3DCHANGE_MaterialTYPE = 0x80000,
  Y3DCHANGE_MaterialPARAM = 0x100000,
  Y3DCHANGE_TextureIMAGE = 0x200000,
  Y3DCHANGE_TextureMAPPING = 0x400000,
  Y3DCHANGE_TextureFILTERING = 0x800000,
  Y3DCHANGE_READ_TEXTURES = 0x1000000,
  Y3DCHANGE_SCHEMATICS = 0x2000000,
  Y3DCHANGE_ANIMATION = 0x4000000,
  Y3DCHANGE_AnimationTIME = 0x8000000,
  Y3DCHANGE_AnimationSUBFRAME = 0x10000000,
  Y3DCHANGE_AnimationSELECTION = 0x20000000,
  Y3DCHANGE_ATTRIBUTES = 0x40000000,
  Y3DCHANGE_PRE_VISUALIZE = 0x80000000u,
  Y3DCHANGE_ALL = 0xFFFFFFFFu
};

/* Update flags: what an object rebuilds for display. The low bits mirror the
   scene change flags. */
typedef uint32_t Y3dUpdateFlags;
enum {
  Y3DUPDATE_ITEM_NAME = 0x1,
  Y3DUPDATE_SELECTION = 0x2,
  Y3DUPDATE_LOCK_UNLOCK = 0x4,
  Y3DUPDATE_WIREFRAME = 0x8,
  Y3DUPDATE_HIDE_UNHIDE = 0x10,
  Y3DUPDATE_LIGHT = 0x20,
  Y3DUPDATE_LIGHT_SAMPLING = 0x40,
  Y3DUPDATE_CAMERA = 0x80,
  Y3DUPDATE_NodeTRANSFORM = 0x100,
  Y3DUPDATE_HIERARCHY = 0x200,
  Y3DUPDATE_PointSetALL = 0x400,
  Y3DUPDATE_SplineSHAPE = 0x800,
  Y3DUPDATE_SplineCONNECTIVITY = 0x1000,
  Y3DUPDATE_FACE = 0x2000,
  Y3DUPDATE_MeshCONNECTIVITY = 0x4000,
  Y3DUPDATE_MeshSHAPE = 0x8000,
  Y3DUPDATE_MeshTRANSFORM = 0x10000,
  Y3DUPDATE_VERTEX_NORMAL = 0x20000,
  Y3DUPDATE_VERTEX_ATTRIBUTE = 0x40000,
  Y3DUPDATE_REMOVE_STRIPS = 0x80000,
  Y3DUPDATE_EDGES = 0x100000,
  Y3DUPDATE_TRIANGULATE = 0x200000,
  Y3DUPDATE_MaterialTYPE = 0x400000,
  Y3DUPDATE_MaterialPARAM = 0x800000,
  Y3DUPDATE_TextureIMAGE = 0x1000000,
  Y3DUPDATE_TextureMAPPING = 0x2000000,
  Y3DUPDATE_TextureFILTERING = 0x4000000,
  Y3DUPDATE_ATTRIBUTES = 0x40000000
};

/* Renderer change flags, consumed by the renderers. */
typedef uint32_t Y3dRendererChangeFlags;
enum {
  Y3DRENDERERCHANGE_WINDOW_SIZE = 0x1,
  Y3DRENDERERCHANGE_WINDOW_EXPOSE = 0x2,
  Y3DRENDERERCHANGE_EXPOSURE = 0x4,
  Y3DRENDERERCHANGE_RAY_SETTINGS = 0x8,
  Y3DRENDERERCHANGE_ACCELERATOR_SETTINGS = 0x10,
  Y3DRENDERERCHANGE_PHOTONMAP_SETTINGS = 0x20,
  Y3DRENDERERCHANGE_ATTRIBUTES = 0x40
};

/* Call flags: which steps an object update runs. */
typedef uint32_t Y3dCallFlags;
enum {
  Y3DCALL_CHANGEPROCS = 0x1,
  Y3DCALL_OUTPUTS = 0x2,
  Y3DCALL_NODE_UPDATEPROCS = 0x4,
  Y3DCALL_SCENE_CALLBACKS = 0x8
};

/* Handed to the change functions of an object's components. */
struct Y3dObjectChanges {
  int64_t Reserved[4];
  uint32_t UpdateFlags;
};

/* One entry of a change list: an object, a part of it or null, and what changed. */
typedef struct Y3dChangeListEntry {
  YObject *Object;
  YObject *SubObject;
  uint32_t ChangeFlags;
} Y3dChangeListEntry;

typedef struct Y3dChangeList {
  Y3dChangeListEntry *Entries;
  int64_t Entries_Count;
  int64_t Entries_CountAllocated;
  YObjectAndComponentsSet ObjectsAndComponents;
  int32_t Word;
} Y3dChangeList;

/* One input of a dependant as its input-changed function sees it. */
typedef struct Y3dInputRecord {
  YObject *Object;
  uint32_t ChangeFlags;
  void *Reserved;
} Y3dInputRecord;

/* The inputs handed to an input-changed function. Clearing Propagate asks the
   graph to drop the dependants that depend only on this node. */
typedef struct Y3dInputs {
  Y3dInputRecord *Records;
  int64_t Records_Count;
  int64_t Records_CountAllocated;
  uint8_t Propagate;
  uint8_t Reserved;
} Y3dInputs;

/* The record a scene callback receives: the reason, then two words whose
   meaning depends on it. Callers may add fields. */
typedef struct Y3dCallbackReason {
  int32_t Reason;
  int64_t Word1;
  int64_t Word2;
} Y3dCallbackReason;

typedef void (*Y3dSceneCallbackFunc)(void *sceneOrCamera, void *clientData,
                                     Y3dCallbackReason *reason);
typedef struct Y3dSceneCallback {
  Y3dSceneCallbackFunc Function;
  void *ClientData;
  uint32_t Mask;
} Y3dSceneCallback;

/* Reasons with a meaning of their own. */
enum {
  Y3DREASON_HIERARCHY_ADDED = 1,
  Y3DREASON_HIERARCHY_REMOVED = 2,
  Y3DREASON_MATERIALS_ADDED = 13,
  Y3DREASON_MATERIALS_REMOVED = 14,
  Y3DREASON_OBJECT_UPDATED = 21,
  Y3DREASON_SELECTION = 22,
  Y3DREASON_POLYGONS_UNSELECTED = 23, /* words: the mesh and the poly group */
  Y3DREASON_CAMERA = 29
};

/* Texts; each clears the buffer first and returns it. */
char *Y3dSceneChangeFlags_ToString(uint32_t flags, int colour, char *buffer);
char *Y3dUpdateFlags_ToString(uint32_t flags, int colour, char *buffer);
char *Y3dRendererChangeFlags_ToString(uint32_t flags, int colour, char *buffer);
char *Y3dCallFlags_ToString(uint32_t flags, char *buffer);
/* Room for the longest text of the four. */
#define Y3DFLAGS_TEXT_SIZE 1024

/* Conversions; what can't be converted is dropped with a warning. */
uint32_t Y3dSceneChangeFlags_ToUpdateFlags(uint32_t changeFlags);
uint32_t Y3dUpdateFlags_ToChangeFlags(uint32_t updateFlags);

/* Object updates. */
void Y3dObjectChanges_Init(Y3dObjectChanges *changes);
int64_t Y3dObject_CallChangeFuns(Y3dObject *object, Y3dObjectChanges *changes);
uint32_t Y3dObject_UpdateForDisplay(Y3dObject *object, uint32_t updateFlags, uint32_t callFlags,
                                    Y3dScene *scene);
Y3dObject *Y3dObject_CustomUpdate(Y3dObject *object, Y3dObjectComponent *component,
                                  uint32_t callFlags, uint32_t *result);
uint32_t Y3dObject_ComponentsCallUpdate(Y3dObject *object, uint32_t callFlags);
uint32_t Y3dSpline_Changed(Y3dSpline *spline, uint32_t changeFlags,
                           YObjectAndChangeFlagsSet *start);
/* Tells the spline's dependants (and its faces, freed for tessellation
   again when asked) that it changed; the change flags that result. */
uint32_t Y3dSpline_CallOutputs(Y3dSpline *spline, uint32_t changeFlags, int resetFaces);

/* Change list. */
void Y3dChangeList_Init(Y3dChangeList *list);
void Y3dChangeList_Clear(Y3dChangeList *list, int freeMemory);
Y3dChangeListEntry *Y3dChangeList_EntryGetOrAdd(Y3dChangeList *list, YObject *object,
                                                YObject *subObject);
uint32_t Y3dObjectsAndComponents_CallUpdate(YObjectAndComponentsSet *set, int all);

/* Dependency graph. */
uint32_t Y3dObject_CallOutputs(Y3dObject *object, uint32_t changeFlags);
uint32_t Y3dObjects_CallOutputs(int mode, YObjectAndChangeFlagsSet *start,
                                YObjectAndComponentsSet *set);
/* Set by the application: called with (node, nodes run so far, node count - 1)
   while a run lasts longer than 500 ms, and with (null, -1, 0) at its end. A
   node begins with its object (YObject *) and its change flags (uint32_t). */
typedef void (*Y3dCallOutputsProgressFunc)(void *opNode, int64_t done, int64_t total);
extern Y3dCallOutputsProgressFunc Y3dObject_CallOutputsProgressFunc;

/* Scene callbacks. */
void Y3d_CallCallbacks(void *sceneOrCamera, Y3dSceneCallback *callbacks, int64_t count,
                       Y3dCallbackReason *reason);

/* The scene's callback array; the scene record owns it. */
Y3dSceneCallback *_Y3dScene_Callbacks(Y3dScene *scene, int64_t *count);

Y_END_DECLS

#endif
