/* Object and node components: the instance header the two families share,
   their class records and registries, and adding, copying and removing
   components. */
#ifndef Y3D_COMPONENT_H
#define Y3D_COMPONENT_H

#include "y3d/Object.h"

Y_BEGIN_DECLS

/* The header of every object and node component; the class's fields follow. */
struct Y3dObjectComponent {
  YObject Header;
  uint16_t ComponentFlags;        /* bit 0x1: copied with its owner */
  uint16_t Mark;                  /* 128 at creation */
  int64_t UpdateCount;            /* counted up by full updates */
  int64_t Reserved;
};

/* The two families share the header. */
typedef struct Y3dObjectComponent Y3dComponent;
typedef struct Y3dObjectComponent Y3dNodeComponent;

/* Component flags of a class registered with none. */
#define Y3DCOMPONENT_DEFAULT_FLAGS 31

/* ---- Object components ---- */

typedef struct Y3dObjectComponentClass Y3dObjectComponentClass;
typedef struct Y3dObjectChanges Y3dObjectChanges;

typedef void (*Y3dObjectComponentInitFunc)(Y3dObject *object, Y3dObjectComponent *component);
typedef void (*Y3dObjectComponentCopyFunc)(Y3dObject *sourceObject, Y3dObjectComponent *source,
                                           Y3dObject *destinationObject,
                                           Y3dObjectComponent *destination);
typedef int (*Y3dObjectComponentFreeFunc)(Y3dObject *object, Y3dObjectComponent *component);
typedef Y3dObject *(*Y3dObjectComponentUpdateFunc)(Y3dObject *object,
                                                   Y3dObjectComponent *component,
                                                   uint32_t *updateFlags, uint32_t *changeFlags,
                                                   void *reserved);
typedef void (*Y3dObjectComponentChangedFunc)(void *reserved, Y3dObject *object,
                                              Y3dObjectComponent *component,
                                              Y3dObjectChanges *changes);
typedef void *(*Y3dComponentGUIFunc)(void *owner, void *component, void *dialog, void *panel,
                                     int reason);
/* The drawing slots are stored untyped: each caller calls them in its own
   form. The pick pass calls a node component's two slots in the form
   below; an object component's GLDrawControls slot is called everywhere,
   the pick pass included, as (window, draw context, scene, model, object,
   component). The answer's bit 0x2 (node) skips the node's objects, bit
   0x1 (object) skips the object. */
typedef void (*Y3dComponentDrawFunc)(void);
typedef struct Y3dRenderer Y3dRenderer;
typedef struct Y3dDrawContext Y3dDrawContext;
typedef uint32_t (*Y3dNodeComponentPickDrawFunc)(Y3dRenderer *renderer, Y3dDrawContext *dc,
                                                 Y3dNode *node, Y3dNodeComponent *component);
enum { Y3DCOMPONENT_PICK_SKIP_OBJECT = 0x1, Y3DCOMPONENT_PICK_SKIP_OBJECTS = 0x2 };

/* The class record; a plug-in's description has the same layout. It begins
   with the core class record's fields up to the instance list. */
struct Y3dObjectComponentClass {
  char *Name;
  int64_t StructSize;
  YClass *SuperClass;
  YResource *Resources;
  int64_t NumOfResources;
  YResource *AllResources;
  int64_t NumOfAllResources;
  uint8_t Flags;
  uint16_t ResFlags;
  YObject **Objects;
  int64_t Objects_Count;
  int64_t Objects_CountAllocated;
  Y3dObjectComponentInitFunc Init;
  Y3dObjectComponentCopyFunc Copy;
  Y3dObjectComponentFreeFunc Free;
  Y3dObjectComponentUpdateFunc Update;
  Y3dObjectComponentChangedFunc Changed;
  Y3dComponentGUIFunc GUI;
  uint16_t ComponentFlags;
  int64_t Reserved;
  Y3dComponentDrawFunc GLDrawControls;
  YObject *ClassData;             /* owned by the class */
};

extern Y3dObjectComponentClass Y3dObjectComponent_class;
extern Y3dObjectComponentClass **Y3dObjectComponent_Classes;
extern int64_t Y3dObjectComponent_Classes_Count;

Y3dObjectComponentClass *Y3dObjectComponent_ClassRegister(const Y3dObjectComponentClass *description);
Y3dObjectComponentClass *Y3dObjectComponent_ClassByName(const char *name);
void Y3dObjectComponent_ClassDeactivate(Y3dObjectComponentClass *cls);
void Y3dObjectComponent_ClassesFree(void);

Y3dObjectComponent *Y3dObjectComponent_Add(Y3dObject *object, Y3dObjectComponentClass *cls);
Y3dObjectComponent *Y3dObjectComponent_ByClass(Y3dObject *object, Y3dObjectComponentClass *cls,
                                               int create);
Y3dObjectComponent *Y3dObjectComponent_AddCopy(Y3dObject *sourceObject,
                                               Y3dObjectComponent *source,
                                               Y3dObject *destinationObject);
Y3dObjectComponent *Y3dObjectComponent_New(Y3dObjectComponentClass *cls);
void Y3dObjectComponent_InitStatic(Y3dObjectComponent *storage, Y3dObjectComponentClass *cls);
int Y3dObjectComponent_FreeContents(Y3dObjectComponent *component);
int Y3dObjectComponent_Remove(Y3dObject *object, Y3dObjectComponent *component);
void Y3dObjectComponent_RemoveAll(Y3dObject *object);

/* ---- Node components ---- */

typedef struct Y3dNodeComponentClass Y3dNodeComponentClass;

typedef void (*Y3dNodeComponentInitFunc)(Y3dNode *node, Y3dNodeComponent *component);
typedef void (*Y3dNodeComponentCopyFunc)(Y3dNode *sourceNode, Y3dNodeComponent *source,
                                         Y3dNode *destinationNode, Y3dNodeComponent *destination);
typedef int (*Y3dNodeComponentFreeFunc)(Y3dNode *node, Y3dNodeComponent *component);
typedef void (*Y3dNodeComponentRemoveFunc)(Y3dNode *node, Y3dNodeComponent *component);
typedef uint32_t (*Y3dNodeComponentUpdateFunc)(Y3dNode *root, Y3dNode *node,
                                               Y3dNodeComponent *component, uint32_t updateFlags,
                                               uint8_t flags);

struct Y3dNodeComponentClass {
  char *Name;
  int64_t StructSize;
  YClass *SuperClass;
  YResource *Resources;
  int64_t NumOfResources;
  YResource *AllResources;
  int64_t NumOfAllResources;
  uint8_t Flags;
  uint16_t ResFlags;
  YObject **Objects;
  int64_t Objects_Count;
  int64_t Objects_CountAllocated;
  Y3dNodeComponentInitFunc Init;
  Y3dNodeComponentCopyFunc Copy;
  Y3dNodeComponentFreeFunc Free;
  Y3dObjectSlotFunc Reserved;
  Y3dNodeComponentRemoveFunc Remove;
  Y3dNodeComponentUpdateFunc Update;
  Y3dComponentGUIFunc GUI;
  uint16_t ComponentFlags;
  Y3dComponentDrawFunc Draw1;
  uint16_t Draw1Flags;            /* 0x4: drawn in a later pass */
  Y3dComponentDrawFunc Draw2;
  uint16_t Draw2Flags;
  YObject *ClassData;             /* owned by the class */
  void *SchematicsIcons;          /* made by the schematics view; freed with the class */
};

/* GUI reasons the registries pass. */
enum { Y3DCOMPONENT_GUI_BUILD = 2, Y3DCOMPONENT_GUI_DEACTIVATE = 4, Y3DCOMPONENT_GUI_FREE = 5 };

extern Y3dNodeComponentClass Y3dNodeComponent_class;
extern Y3dNodeComponentClass **Y3dNodeComponent_Classes;
extern int64_t Y3dNodeComponent_Classes_Count;
/* Set by the application: frees the panel data it keeps for a class. */
extern void (*Y3dNodeComponentClass_GUIFreeFunc)(Y3dNodeComponentClass *cls);

Y3dNodeComponentClass *Y3dNodeComponent_ClassRegister(const Y3dNodeComponentClass *description);
Y3dNodeComponentClass *Y3dNodeComponent_ClassByName(const char *name);
void Y3dNodeComponent_ClassDeactivate(Y3dNodeComponentClass *cls);
void Y3dNodeComponent_ClassesFree(void);

Y3dNodeComponent *Y3dNodeComponent_Add(Y3dNode *node, Y3dNodeComponentClass *cls);
Y3dNodeComponent *Y3dNodeComponent_ByClass(Y3dNode *node, Y3dNodeComponentClass *cls, int create);
Y3dNodeComponent *Y3dNodeComponent_BySuperClass(Y3dNode *node, Y3dNodeComponentClass *cls);
Y3dNodeComponent *Y3dNodeComponent_AddCopy(Y3dNode *sourceNode, Y3dNode *destinationNode,
                                           Y3dNodeComponent *source);
int Y3dNodeComponent_Remove(Y3dNode *node, Y3dNodeComponent *component);
int64_t Y3dNodeComponents_RemoveByClass(Y3dNode *node, Y3dNodeComponentClass *cls);
void Y3dNodeComponents_RemoveAll(Y3dNode *node);

/* "Constraint": the base of constraints. */
typedef struct Y3dConstraintNodeComponent {
  Y3dNodeComponent Head;
  Y3dNode *Owner;
  Y3dNode **AffectedNodes;        /* one reference each */
  int64_t AffectedNodes_Count;
  int64_t AffectedNodes_CountAllocated;
  uint8_t ConstraintFlags;
} Y3dConstraintNodeComponent;

extern Y3dNodeComponentClass Y3dConstraintNodeComponent_class;

/* "OldInterestPoint": the interest point of old scenes, converted on load. */
typedef struct Y3dOldInterestPointNodeComponent {
  Y3dNodeComponent Head;
  Y3dNode *AffectedNode;          /* one reference */
} Y3dOldInterestPointNodeComponent;

extern Y3dNodeComponentClass Y3dOldInterestPointNodeComponent_class;

/* "AimConstraint": on a target node (ConstraintFlags bit 0) it aims the
   AffectedNodes at the node; with ConstraintFlags bit 1 it aims its own node
   at AimPointNode, as old scenes' interest points convert to. An
   aimed node's own component carries its aim: the axis that points at the
   target, the up direction and roll, and the last distance, direction and
   orbit angles. */
enum { Y3DAIM_TARGET = 0x1, Y3DAIM_AT_POINT_NODE = 0x2 };
typedef struct Y3dAimConstraintNodeComponent {
  Y3dConstraintNodeComponent Constraint;
  Y3dNode *AimPointNode;          /* one reference */
  float AimVector[3];             /* one of the six axis directions */
  float UpVector[3];
  float Distance;
  float AimDirection[3];          /* unit, from the aimed node to the target */
  float OrbitElevation;           /* degrees */
  float OrbitAzimuth;             /* degrees, 0 to 360 from +Z towards +X */
  float Roll;                     /* degrees about the aim axis */
} Y3dAimConstraintNodeComponent;

/* The description the scene library registers "AimConstraint" from. */
extern const Y3dNodeComponentClass Y3dAimConstraintNodeComponent_classdesc;

/* "Joint": a bone's orientation and limits. */
typedef struct Y3dJointNodeComponent {
  Y3dNodeComponent Head;
  float OrientMatrix[16];
  float PostRotationMatrix[16];   /* multiplied in after the node's rotation */
  float XAMin, XAMax, YAMin, YAMax, ZAMin, ZAMax; /* degrees */
  float Extra[3];
  float BoneWidth;
  float PreOrientMatrix[16];      /* the node's matrix before the joint's orientation */
  uint8_t DrawOver;
} Y3dJointNodeComponent;

/* The description the scene library registers "Joint" from. */
extern const Y3dNodeComponentClass Y3dJointNodeComponent_classdesc;

/* The registered aim-constraint, joint and inverse-kinematics effector
   classes, or null. */
extern Y3dNodeComponentClass *Y3dAimConstraintNodeComponent_class;
extern Y3dNodeComponentClass *Y3dJointNodeInfo_class;
extern Y3dNodeComponentClass *Y3dIKEffectorNodeInfo_class;

/* "BackgroundImage": a picture behind a camera's view. The image is loaded
   from FileName on first use and kept; ImageSizeX and ImageSizeY are the
   size it is shown at (0: the image's own). */
typedef struct YpImage YpImage;
typedef struct Y3dBackgroundImageNodeComponent {
  Y3dNodeComponent Head;
  uint8_t On;                     /* "On", on at creation */
  char *FileName;                 /* "FileName", owned */
  YpImage *Image;                 /* one reference, or null until loaded */
  int32_t ImageSizeX;             /* "ImageSizeX" */
  int32_t ImageSizeY;             /* "ImageSizeY" */
} Y3dBackgroundImageNodeComponent;

extern const Y3dNodeComponentClass Y3dBackgroundImageNodeComponent_classdesc;
/* The registered "BackgroundImage" class, or null. */
extern Y3dNodeComponentClass *Y3dBackgroundImageNodeComponent_class;

/* "VectorTest": an arrow from (X, Y, Z) to (X1, Y1, Z1) on a spline. */
typedef struct Y3dVectorObjectComponent {
  Y3dObjectComponent Head;
  float X, Y, Z;                  /* 0 after init */
  float X1, Y1, Z1;               /* 1 after init */
  int8_t Mode;
  uint8_t Arrow;                  /* 1 after init */
} Y3dVectorObjectComponent;

extern const Y3dObjectComponentClass Y3dVectorObjectComponent_classdesc;
/* The registered "VectorTest" class, or null. */
extern Y3dObjectComponentClass *Y3d_VectorObjectComponentClass;

/* ---- Custom objects made by component classes ---- */

/* The object the component's class builds, named after the class (made
   unique in the scene when asked) and updated for display; an object the
   class named already is returned as it is. */
Y3dObject *Y3dObject_CustomNewInit(Y3dScene *scene, Y3dObjectComponent *component, uint8_t unique);
/* A new model (not added to the scene) with the object the class builds
   from its defaults; null for a class without an Update slot. */
Y3dModel *Y3dModel_CustomObjectNew(Y3dScene *scene, Y3dObjectComponentClass *cls,
                                   Y3dObject **objectOut, uint8_t unique);
/* A new model (not added to the scene, always uniquely named after name or
   the class) with the object the component's class builds. */
Y3dModel *Y3dModel_CustomObjectNewInit(Y3dScene *scene, Y3dObjectComponent *component,
                                       Y3dObject **objectOut, const char *name, uint8_t unique);
/* Makes the object and places it: mode 1 into the model node, 2 a model
   after node among parent's children (node's parent when parent is null), 3
   a root hierarchy after node's; without parent and node always 3, without
   node 2. The model made goes to hierarchyOut. */
Y3dObject *Y3dObject_CustomNew(Y3dScene *scene, Y3dNode *parent, Y3dNode *node, const char *name,
                               Y3dObjectComponent *component, int32_t mode, uint8_t unique,
                               Y3dModel **hierarchyOut);
/* A new model (not added to the scene) driven by a component of the class. */
Y3dModel *Y3dModel_CustomNew(Y3dScene *scene, Y3dNodeComponentClass *cls, uint8_t unique);

Y_END_DECLS

#endif
