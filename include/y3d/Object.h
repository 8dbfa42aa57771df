/* Scene objects: the base part that objects and nodes share, the object part,
   the class record of the object family, copying, type tests, locks, outputs
   and the models that show an object. */
#ifndef Y3D_OBJECT_H
#define Y3D_OBJECT_H

#include <pthread.h>

#include "ycore/Object.h"
#include "ycore/Tool.h"

Y_BEGIN_DECLS

typedef struct Y3dScene Y3dScene;
typedef struct Y3dObject Y3dObject;
typedef struct Y3dObjectClass Y3dObjectClass;
typedef struct Y3dNode Y3dNode;
typedef struct Y3dModel Y3dModel;
typedef struct Y3dObjectComponent Y3dObjectComponent;

/* Item-type bits of the picking and filter masks. */
enum {
  Y3DITEM_WORLD_POSITION = 0x1,
  Y3DITEM_SURFACE = 0x2,
  Y3DITEM_ANIMATION_CURVE = 0x4,
  Y3DITEM_MATERIAL = 0x8,
  Y3DITEM_NODE = 0x10,
  Y3DITEM_MODEL = 0x20,
  Y3DITEM_BRANCH = 0x40,
  Y3DITEM_TREE = 0x80,
  Y3DITEM_OBJECT = 0x100,
  Y3DITEM_LIGHT = 0x200,
  Y3DITEM_CAMERA = 0x400,
  Y3DITEM_POINTSET = 0x800,
  Y3DITEM_SPLINE = 0x1000,
  Y3DITEM_SPLINE_SEGMENT = 0x2000,
  Y3DITEM_SPLINE_CV = 0x4000,
  Y3DITEM_TANGENT_PREVIOUS = 0x8000,
  Y3DITEM_TANGENT_NEXT = 0x10000,
  Y3DITEM_FACE = 0x20000,
  Y3DITEM_FACE_CONTOUR = 0x40000,
  Y3DITEM_FACE_SURFACE = 0x80000,
  Y3DITEM_MESH = 0x100000,
  Y3DITEM_POLYGROUP = 0x200000,
  Y3DITEM_POLYGON = 0x400000,
  Y3DITEM_EDGE = 0x800000,
  Y3DITEM_VERTEX = 0x1000000,
  Y3DITEM_SCHEM_COLLAPSEBUTTON = 0x10000000,
  /* point sets, splines, faces and meshes together */
  Y3DITEM_GEOMETRY = 0x121800
};

/* Copy flags of Y3dObject_CopyTo and the CopyWithFlags slots. */
enum {
  Y3DCOPY_NAME = 0x1,         /* the copy gets a duplicate of the name */
  Y3DCOPY_UNIQUE_NAME = 0x4,  /* with a scene: a name unique in the scene */
  Y3DCOPY_COMPONENTS = 0x40,  /* components whose flags have bit 0 are copied */
  Y3DCOPY_LODS = 0x80         /* a geometry's levels of detail are copied */
};

/* Where a link meets an item's icon, relative to the item's Pos. */
typedef struct Y3dSchemAnchor {
  float Position[3];              /* the third is always 0 */
  uint32_t Reserved;
} Y3dSchemAnchor;

/* What the schematics layout and view keep for an item: its place in the
   tree of icons and the link curves drawn to it. */
typedef struct Y3dSchemObject {
  YObject **Links;                /* cached link curves by link index; one reference each */
  int64_t Links_Count;
  int64_t Links_CountAllocated;
  float BranchSize;               /* width of the item's subtree in layout units; 1.0 after init */
  float RelPos[3];                /* offset from the parent item in the tree's frame */
  float Pos[3];                   /* absolute position in layout space */
  Y3dSchemAnchor InAnchor;        /* where the link from the parent arrives */
  Y3dSchemAnchor OutAnchor;       /* where the links to the children leave */
  uint8_t BranchExpanded;         /* 1 after init; 0 hides the children */
  uint8_t Highlighted;            /* set while the pointer is over the item's button */
  uint8_t Drawn;                  /* set once the item is drawn in a redraw */
} Y3dSchemObject;

/* The fields that follow the object header in every scene object and node. */
typedef struct Y3dBasePart {
  int64_t CreationTime;           /* microseconds */
  char *Notes;                    /* owned, may be null */
  Y3dSchemObject Schem;
  void **Locks;                   /* identities of the lockers; no references */
  int64_t Locks_Count;
  void **List2;
  int64_t List2_Count;
  YInterface **Outputs;           /* input interfaces of the dependants; no references */
  int64_t Outputs_Count;
  uint8_t OutputsEnabled;         /* 0: only interfaces that pass disabled outputs */
  uint32_t PendingChangeFlags;
  int64_t Reserved;
  pthread_mutex_t Mutex;
} Y3dBasePart;

/* An object or a node as the base-part functions see it. */
typedef struct Y3dBaseObject {
  YObject Header;
  Y3dBasePart Base;
} Y3dBaseObject;

struct Y3dObject {
  YObject Header;
  Y3dBasePart Base;
  Y3dObjectComponent **Components; /* one reference each */
  int64_t Components_Count;
  Y3dModel **Models;              /* models that show the object; no references */
  int64_t Models_Count;
  int64_t Models_CountAllocated;
  uint8_t Selection;
  uint16_t VisibleFlags;          /* 3 after init */
  uint8_t Visible;                /* 1 after init */
  uint8_t Highlight;              /* set while the pointer is over the object */
};

typedef void (*Y3dObjectSlotFunc)(void);
typedef int (*Y3dObjectCopyWithFlagsFunc)(Y3dObject *source, Y3dObject *destination,
                                          uint16_t flags, Y3dScene *scene);
typedef uint32_t (*Y3dObjectUpdateForDisplayFunc)(Y3dObject *object, uint32_t updateFlags,
                                                  uint32_t callFlags, Y3dScene *scene);
typedef int (*Y3dObjectFreeRenderDataFunc)(Y3dObject *object);
/* The class's folder in the object dialog: reason 2 builds the folder's
   widgets on the first call (the folder's GUI data still null) and shows the
   object's values afterwards; reason 5 (object null) when the dialog is
   freed. Panel and folder are the application's dialog records. */
typedef void (*Y3dObjectPanelGUIFunc)(Y3dObject *object, void *panel, void *folder, int reason);

/* The class record of the object family: the core class record, then the
   family's slots. */
struct Y3dObjectClass {
  YClass Core;
  Y3dObjectSlotFunc Reserved1;
  Y3dObjectCopyWithFlagsFunc CopyWithFlags;
  Y3dObjectUpdateForDisplayFunc UpdateForDisplay;
  Y3dObjectFreeRenderDataFunc FreeRenderData;
  Y3dObjectPanelGUIFunc PanelGUI;  /* set by the application; may be null */
  Y3dObjectSlotFunc Reserved3;
  YObject *RepresentativeGeometry; /* stands for objects of the class; may be null */
  struct Y3dSchematicsIcons *SchematicsIcons; /* the icons of the schematics view; may be null */
};

extern Y3dObjectClass Y3dObject_class;

/* Classes of the tree whose records other parts of the library define. */
extern Y3dObjectClass Y3dMesh_class;
extern Y3dObjectClass Y3dFace_class;
extern Y3dObjectClass Y3dPointSet_class;
extern Y3dObjectClass Y3dCamera_class;
extern Y3dObjectClass Y3dLight_class;
extern YClass Y3dPolyGroup_class;

/* The class record of an object. */
#define Y3D_OBJECT_CLASS(object) ((Y3dObjectClass *)((YObject *)(object))->Class)

/* Base part. */
int _Y3dBaseObject_Init(Y3dBaseObject *item);
int _Y3dBaseObject_Copy(Y3dBaseObject *source, Y3dBaseObject *destination);
int _Y3dBaseObject_Free(Y3dBaseObject *item);
void Y3dSchemObject_Init(Y3dSchemObject *record);
void Y3dSchemObject_FreeContents(Y3dSchemObject *record);
int64_t Y3dBaseObject_AddOutput(Y3dBaseObject *item, YInterface *interface);
int Y3dBaseObject_RemoveOutput(Y3dBaseObject *item, YInterface *interface);

/* Locks. */
int Y3dObject_LockFind(Y3dObject *object, void *locker);
int Y3dObject_LockAdd(Y3dObject *object, void *locker);
int Y3dObject_LockDel(Y3dObject *object, void *locker);

/* Models of an object. */
int Y3dObject_RemoveFromModels(Y3dObject *object);
void Y3dSel_ObjectModelsSetSelection(Y3dObject *object, int32_t selection);
Y3dModel *Y3dObject_GetSelectingModel(Y3dObject *object, int visibleOnly);
Y3dModel *Y3dObject_GetVisibleModel(Y3dObject *object);
int Y3dObject_FreeRenderData(Y3dObject *object);

/* Copying. */
Y3dObject *Y3dObject_Copy(Y3dObject *source, uint16_t flags, Y3dScene *scene);
void Y3dObject_CopyTo(Y3dObject *source, Y3dObject *destination, uint16_t flags,
                      Y3dScene *scene);

/* Type tests. */
int Y3dObject_TypePass(YObject *object, uint32_t mask);
int Y3dObject_CheckType(YObject *object, uint32_t mask);
uint32_t Y3d_ClassToItemID(const YClass *cls);
/* True when the object's class is one of a registry's (animation, renderer,
   shader, poly-group, object- and node-component classes) or exactly one of
   the image, node, model, object, geometry kinds, light, camera, poly-group,
   animation, key-frame animation and key-frame channel classes; subclasses
   registered nowhere are not accepted. */
int Y3d_IsObject(const YObject *object);

/* Appends (unless present) the scene objects that the object refers to
   through OBJECT resources of its class chain. */
void _Object_CheckResourcesForObjects(YObject *object, Y3dObject ***list, int64_t *count,
                                      int64_t *allocated);

/* A name unique among the scene's objects for the given one: a new text the
   caller owns, or null. */
char *Y3dScene_GetUniqueObjectName(Y3dScene *scene, const char *name);

Y_END_DECLS

#endif
