/* Nodes, models and node hierarchies: the node and model records, locks,
   walks along branches, linking, the derived links, the matrix update, the
   objects of a model, model boxes, levels of detail, bones and unselecting. */
#ifndef Y3D_NODE_H
#define Y3D_NODE_H

#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Geometry.h"
#include "y3d/Transform.h"
#include "y3d/Material.h"
#include "ycore/ChangeSet.h"

Y_BEGIN_DECLS

typedef struct Y3dMaterial Y3dMaterial;

/* ConnectionFlags bits. */
enum {
  Y3DNODE_LATER_CHILD = 0x1,      /* a later child of a parent with several */
  Y3DNODE_LAST = 0x2              /* the last node of its hierarchy, depth first */
};
/* ConnectionFlags2 bits. */
enum {
  Y3DNODE_PUSH = 0x1,             /* a later child with a next sibling (and every root) */
  Y3DNODE_SEVERAL_CHILDREN = 0x2
};

/* Selection values of nodes. */
enum {
  Y3DNODE_UNSELECTED = 0,
  Y3DNODE_OBJECTS_SELECTED = 1,
  Y3DNODE_SELECTED = 2,
  Y3DNODE_IN_SELECTED_BRANCH = 4,
  Y3DNODE_BRANCH_ROOT = 8
};

struct Y3dNode {
  YObject Header;
  Y3dBasePart Base;
  void *DisplayBlock;             /* owned by the display, freed with free() */
  Y3dNodeComponent **Components;  /* one reference each */
  int64_t Components_Count;
  Y3dNode *Parent;
  Y3dNode *PrevSibling;
  Y3dNode *NextSibling;           /* holds a reference */
  Y3dNode *FirstChild;            /* holds a reference */
  Y3dNode *PrevDepthFirst;
  Y3dNode *NextDepthFirst;
  uint8_t ConnectionFlags;
  uint8_t ConnectionFlags2;
  Y3dMatrix GlobalMatrix;
  float Determinant;
  Y3dMatrix NormalMatrix;
  int64_t MatrixTime;             /* microseconds of the last change */
  uint8_t Scaled;
  Y3dBBox BoundingBox;
  int32_t Selection;
  uint8_t Visible;
  uint8_t Highlight;              /* set while the pointer is over the node */
  uint8_t BranchOutputsEnabled;
  uint32_t SubCameras;
  int64_t PickIndex;              /* the node's place in the window pick's node table */
};

/* ModelFlags bits. */
enum { Y3DMODEL_BBOX_CURRENT = 0x1 };

/* An instance entry of a model: the object it shows is its second field. */
typedef struct Y3dInstance {
  void *Reserved;
  Y3dObject *Object;
} Y3dInstance;

struct Y3dModel {
  Y3dNode Node;
  int64_t ID;
  Y3dTransformSet Transform;
  Y3dObject **Objects;            /* one reference each, in drawing order */
  int64_t Objects_Count;
  int64_t Objects_CountAllocated;
  Y3dInstance **Instances;
  int64_t Instances_Count;
  int64_t Instances_CountAllocated;
  uint8_t ModelFlags;
  Y3dBBoxGPUData *BBoxGPUData;    /* owned */
};

extern YClass Y3dNode_class;
extern YClass Y3dModel_class;
/* The next model ID. */
extern int64_t Y3dModel_NextID;

/* Nodes. */
int Y3dNode_IsInHierarchy(const Y3dNode *node);
int64_t Y3dNode_GetChildIndex(const Y3dNode *node);
int Y3dNode_HrcIsDescendantOf(const Y3dNode *node, const Y3dNode *ancestor);
int Y3dNode_IsEffector(Y3dNode *node);
uint32_t Y3dNode_UpdateForDisplay(Y3dNode *node, uint32_t updateFlags);
void Y3dNode_FreeRenderData(Y3dNode *node);
int64_t Y3dNode_LockFind(Y3dNode *node, void *locker);
uint32_t Y3dNode_LockAdd(Y3dNode *node, void *locker);
uint32_t Y3dNode_LockDel(Y3dNode *node, void *locker);
uint32_t Y3dNodes_LockAdd(Y3dNode **nodes, int64_t count, void *locker);
uint32_t Y3dNodes_LockDel(Y3dNode **nodes, int64_t count, void *locker);
Y3dNode *Y3dNode_BranchNextNodeDepthFirst(Y3dNode *node, Y3dNode *branchRoot);
Y3dNode *Y3dNode_BranchGetLastNode(Y3dNode *node);
Y3dNode *Y3dNode_BranchGetNodeAfter(Y3dNode *node);
int64_t Y3dNodes_CreateUniqueBranchList(Y3dNode ***nodes, int64_t count);
void _Y3dNode_ConvertOldInterestPoint(Y3dNode *node);

/* Hierarchies. */
void Y3dNode_ConnectChild(Y3dNode *parent, Y3dNode *child, int64_t index, int keepWorld,
                          int update);
void Y3dNode_AddChild(Y3dNode *parent, Y3dNode *child);
Y3dNode *Y3dNode_DisconnectFromParent(Y3dNode *node, int keepWorld);
int Y3dNodeHrc_UpdateChildAndNextSiblingLinks(Y3dNode **nodes, int64_t count);
void Y3dNodeHrc_UpdateConnections(Y3dNode *root);
void Y3dNodeHrc_UpdateMatrices(Y3dNode *node, int startFromParent);
void Y3dNodeHrc_UpdateMatricesNoScaling(Y3dNode *node);
void Y3dNodeHrc_Free(Y3dNode *node);
int Y3dNodeHrc_RemoveComponents(Y3dNode *node);
int Y3dNodeHrc_CloneInfo(void *context, Y3dNode *source, Y3dNode *destination, uint32_t flags);
uint32_t Y3dNodeHrc_CallNodeOutputs(Y3dNode *node, YObjectAndComponentsSet *set);
uint32_t Y3dNodeHrc_CallNodeInfoUpdateProcs(Y3dNode *node, uint32_t changeFlags, uint8_t flags);
uint32_t Y3dNodeHrc_UpdateForDisplay(Y3dNode *node, uint32_t updateFlags);
void Y3dNodeHrc_UpdateMaterialInheritance(Y3dNode *node);
/* Materials through the hierarchy. The lists are object lists grown 16 at a
   time: each material is added once and holds one reference there. */
/* Walking from the node up through its parents, the first material that an
   object of a model names (objects in list order: a point set's own, a
   face's poly group's, a mesh's first poly group's that has one); else
   Y3d_DefaultMaterial when useDefault is set, or null. No reference is
   taken. */
Y3dMaterial *Y3dNode_InheritMaterial(Y3dNode *node, int useDefault);
/* The materials the objects of the models from the node to the end of its
   hierarchy are drawn with (Y3dObject_CollectMaterials). */
void Y3dNodeHrc_CollectMaterials(Y3dNode *node, Y3dMaterial ***list, int64_t *count,
                                 int64_t *allocated);
/* The materials the faces' poly groups and the meshes' poly groups of the
   model name themselves: nothing inherited, point sets left out. */
void Y3dModel_CollectMaterials(Y3dModel *model, Y3dMaterial ***list, int64_t *count,
                               int64_t *allocated);
/* Releases and clears the mapper of every texture of the branch's materials
   (collected as Y3dNodeHrc_CollectMaterials does). */
void Y3dNodeHrc_RemoveMappersFromTextures(Y3dNode *node);
void Y3dNodeHrc_CollectObjects(Y3dNode *node, uint32_t mask, Y3dObject ***list, int64_t *count,
                               int64_t *allocated);
int64_t Y3dNodeHrc_CollectIndependentBranches(Y3dNode **nodes, int64_t count, Y3dNode ***out,
                                              int64_t *outCount, int64_t *outAllocated);
void Y3dNodeHrc_BonesAutoscale(Y3dNode *node, float factor);
/* The application's: the OR of the transform change flags of the models in
   the node's branch and of the nodes its constraints drive. */
uint32_t Y3dNodeHrc_GetTransformChangeFlagsByObjects(Y3dNode *node);

/* Models. */
Y3dObject *Y3dModel_AppendObject(Y3dModel *model, Y3dObject *object);
Y3dObject *Y3dModel_InsertObject(Y3dModel *model, Y3dObject *object, int64_t index);
Y3dObject *Y3dModel_AddObject(Y3dModel *model, Y3dObjectClass *cls);
int64_t Y3dModel_GetIndexOfObject(Y3dModel *model, Y3dObject *object);
void Y3dModel_RemoveObject(Y3dModel *model, Y3dObject *object);
void Y3dModel_RemoveObjects(Y3dModel *model);
void Y3dModel_RemoveInstances(Y3dModel *model);
void Y3dModel_ResetTransforms(Y3dModel *model);
Y3dObject *Y3dVertexGeometry_CastTo(Y3dObject *object);
int Y3dModel_GetBoundingBox(Y3dModel *model, int kind, int applyScaling, Y3dBBox *box);
int Y3dModel_GetTransformedBoundingBox(Y3dModel *model, const Y3dMatrix m, int kind,
                                       Y3dBBox *box);
int Y3dModel_OrientBone(Y3dModel *model, Y3dNode *joint, float dx, float dy, float dz, float ux,
                        float uy, float uz);
uint32_t Y3dObject_Unselect(Y3dScene *scene, Y3dObject *object, uint32_t flags,
                            int callCallbacks);
uint32_t Y3dModel_UnselectObjects(Y3dScene *scene, Y3dModel *model, Y3dObject **objects,
                                  int64_t count, uint32_t flags, int callCallbacks);

/* Unselect flags. */
enum {
  Y3DUNSELECT_OBJECT = 0x2,
  Y3DUNSELECT_POLYGROUPS = 0x4,
  Y3DUNSELECT_POLYGONS = 0x8,
  Y3DUNSELECT_EDGES = 0x10,
  Y3DUNSELECT_VERTICES = 0x20,
  Y3DUNSELECT_SPLINE_CVS = 0x40,
  Y3DUNSELECT_TEXTURE_MAPPERS = 0x200
};

/* Operations on branches. Copy flags of Y3dNode_Copy; their low 16 bits
   are also the objects' copy flags (Y3DCOPY_...). */
enum {
  Y3DNODECOPY_UNIQUE_NAME = 0x2,         /* the node copy's name is unique in the scene */
  Y3DNODECOPY_UNIQUE_OBJECT_NAMES = 0x4, /* so are the names of copied objects */
  Y3DNODECOPY_COMPONENTS = 0x100,        /* the node components are copied */
  Y3DNODECOPY_ANIMATIONS = 0x200         /* and the key-frame animations that drive the node */
};
/* Bake the rotations and scalings (or only the scalings) of the node's
   branch into its geometry: the number of distinct geometries met. */
uint32_t Y3dNodeHrc_FreezeRotation(Y3dNode *node);
uint32_t Y3dNodeHrc_FreezeScaling(Y3dNode *node);
/* A copy of the node's branch, not added to the scene; only the root copy's
   name follows the unique-name flag. */
Y3dNode *Y3dNodeHrc_BranchCopy(Y3dScene *scene, Y3dNode *node, int32_t copyFlags, uint8_t share,
                               uint32_t typeMask, uint8_t visibleOnly, uint8_t update);
Y3dNode *Y3dNodeHrc_NearestCommonAncestor(Y3dNode **nodes, int64_t count);
/* Calls the remove slots of the node's components: the model's change
   flags (0 for other nodes); for the branch, their OR. */
uint32_t Y3dNode_CallRemoveProcs(Y3dNode *node);
void Y3dNodeHrc_CreateEdgesFromPolyData(Y3dNode *node);
/* Over the distinct geometries of the models from the node to the end of
   its hierarchy: the sum of their texture-mapping updates. */
int64_t Y3dNodeHrc_TextureMappingUpdate(Y3dNode *node, int flag);
/* The texture file names of the branch's geometries moved into directory
   (null: the file-name part alone): the number of names rewritten. */
uint32_t Y3dNodeHrc_ReplaceTexturePaths(Y3dNode *node, const char *directory);
uint32_t Y3dGeometry_ReplaceTexturePaths(Y3dGeometry *geometry, const char *directory);
uint32_t _Material_ReplaceTexturePaths(Y3dMaterial *material, const char *directory);
/* Turns the aimed camera models of the branch to their targets. */
void Y3dNode_BranchUpdateCameras(Y3dScene *scene, Y3dNode *node);
/* The application's: a copy of the node, not linked into a hierarchy (its
   objects shared or copied by the type mask, the visible and the selected
   flags; null for a null node or when memory runs out), and the change
   flags of a model's objects. */
Y3dNode *Y3dNode_Copy(Y3dScene *scene, Y3dNode *node, int32_t copyFlags, uint8_t instance,
                      int32_t typeMask, uint8_t visibleOnly, uint8_t selectedOnly);
uint32_t Y3dModel_GetChangeFlagsByObjects(Y3dModel *model);

/* Small services for plug-ins. */
void Y3dModel_SelectObjects(Y3dModel *model);
/* The translation column of the model's world matrix (three floats). */
const float *Y3dModel_GetGlobalPosition(Y3dModel *model);
/* The first object whose class is cls or derives from it, or null. */
Y3dObject *Y3dModel_GetObjectByClass(Y3dModel *model, const YClass *cls);
/* Shows the vector from start to end as a "VectorTest" spline of the model
   (made when null), with an arrow head when asked: the model, or null when
   spline is given but is not a spline. */
Y3dModel *Y3d_VectorTest(Y3dModel *model, Y3dSpline *spline, Y3dSpline **splineOut,
                         int arrow, float startX, float startY, float startZ, float endX,
                         float endY, float endZ);

/* The materials the object is drawn with: a mesh's poly groups', a point
   set's or a face's own, and for a place that names none the inherited one
   (through the node, or the object's first model without one); other
   objects add nothing. */
void Y3dObject_CollectMaterials(Y3dNode *node, Y3dObject *object, Y3dMaterial ***list,
                                int64_t *count, int64_t *allocated);
/* The display's conversion of a material for drawing. */
void Y3dMaterial_GLConvert(Y3dMaterial *material);

Y_END_DECLS

#endif
