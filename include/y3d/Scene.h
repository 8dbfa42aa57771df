/* The scene record: root hierarchies, materials and textures in use, scene
   callbacks, anim stacks and global animations, and the change list; its
   creation, clearing and freeing, and adding, removing and looking up its
   contents. */
#ifndef Y3D_SCENE_H
#define Y3D_SCENE_H

#include "y3d/Animation.h"
#include "y3d/Light.h"
#include "y3d/Material.h"
#include "y3d/Node.h"
#include "y3d/Texture.h"

Y_BEGIN_DECLS

struct Y3dScene {
  char *Name;                      /* owned */
  char *FileName;                  /* owned */
  Y3dNode **RootNodes;             /* one reference each */
  int64_t RootNodes_Count;
  int64_t RootNodes_CountAllocated;
  Y3dMaterial **Materials;
  int64_t Materials_Count;
  int64_t Materials_CountAllocated;
  Y3d2DTexture **Textures;
  int64_t Textures_Count;
  int64_t Textures_CountAllocated;
  Y3dSceneCallback *Callbacks;     /* owned */
  int64_t NumOfCallbacks;
  int32_t Settings0, Settings1;    /* 255, 255 */
  float Settings2, Settings3, Settings4; /* 1, 1, 1 */
  Y3dAnimStack **AnimStacks;
  int64_t AnimStacks_Count;
  int64_t AnimStacks_CountAllocated;
  Y3dAnimStack *CurrentAnimStack;  /* one reference */
  Y3dAnimation **GlobalAnimations;
  int64_t GlobalAnimations_Count;
  int64_t GlobalAnimations_CountAllocated;
  Y3dChangeList ChangeList;
  uint64_t Serial; /* set by Y3dScene_Init, never given to another scene: a
                      scene made where a freed one lay has an address of
                      the old one, not its serial */
  uint32_t PendingRedrawFlags;     /* change flags collected while windows must not be drawn */
  uint32_t UnsavedChanges;         /* change flags of the edits since the last load or save */
};

/* Flags of Y3dScene_NodeHrcAdd. */
enum { Y3DSCENE_ADD_UPDATE_INFO = 4, Y3DSCENE_ADD_NOTIFY = 8 };

/* The application's current scene. */
extern Y3dScene *Y3d_Scene;

Y3dScene *Y3dScene_New(const char *name);
void Y3dScene_Init(Y3dScene *scene);
void Y3dScene_Clear(Y3dScene *scene, int all, int allGlobalAnimations);
void Y3dScene_Free(Y3dScene *scene);
void Y3dScene_RemoveAllCallbacks(Y3dScene *scene);

/* Edits not yet in a file. Y3dScene_MarkChanged keeps the change flags of an
   edit that alter what a save of the scene writes: not a selection, the
   view's camera, the schematics' layout, texture reads or the animation
   view's time and selection, and nothing of a change that carries a new
   current time or a preview (animation shows itself then, nothing is
   edited). A whole-scene save clears them (Y3dScene_SaveToFile), as does
   Y3dScene_MarkSaved. */
void Y3dScene_MarkChanged(Y3dScene *scene, uint32_t changeFlags);
void Y3dScene_MarkSaved(Y3dScene *scene);
uint32_t Y3dScene_UnsavedChanges(const Y3dScene *scene);

int Y3dScene_NodeHrcAdd(Y3dScene *scene, Y3dNode *root, uint32_t flags);
int Y3dScene_NodeHrcInsert(Y3dScene *scene, Y3dNode *root, int64_t position, int notify);
int Y3dScene_NodeHrcRemove(Y3dScene *scene, Y3dNode *root, uint32_t *flagsOut, int notify);
Y3dLight *Y3dScene_LightAdd(Y3dScene *scene, int32_t type);

int Y3dScene_MaterialAdd(Y3dScene *scene, Y3dMaterial *material);
int64_t Y3dScene_MaterialsAdd(Y3dScene *scene, Y3dMaterial **materials, int64_t count);
int Y3dScene_MaterialRemove(Y3dScene *scene, Y3dMaterial *material);
int64_t Y3dScene_MaterialsRemove(Y3dScene *scene, Y3dMaterial **materials, int64_t count);
int Y3dScene_TextureAdd(Y3dScene *scene, Y3d2DTexture *texture);
int Y3dScene_TextureRemove(Y3dScene *scene, Y3d2DTexture *texture);
Y3dMaterial *Y3dScene_MaterialCopy(Y3dScene *scene, void *renderer, Y3dMaterial *material,
                                   uint32_t copyFlags);

Y3dNode *Y3dScene_NodeByName(Y3dScene *scene, const char *name);
Y3dObject *Y3dScene_ObjectByName(Y3dScene *scene, const char *name);
Y3dNode *Y3dScene_NodeByComponentClass(Y3dScene *scene, const YClass *cls);
Y3dMaterial *Y3dScene_MaterialByName(Y3dScene *scene, const char *name);
Y3dAnimation *Y3dScene_GlobalAnimationByClass(Y3dScene *scene, const YClass *cls);

int Y3dScene_GlobalAnimationAppend(Y3dScene *scene, Y3dAnimation *animation);
Y3dAnimation *Y3dScene_GlobalAnimationAdd(Y3dScene *scene, YClass *cls, int unique);
int Y3dScene_GlobalAnimationRemove(Y3dScene *scene, Y3dAnimation *animation, int force);
void Y3dScene_AnimStackAppend(Y3dScene *scene, Y3dAnimStack *stack);
void Y3dScene_AnimStackRemove(Y3dScene *scene, Y3dAnimStack *stack);
void Y3dScene_AnimationAppend(Y3dScene *scene, Y3dAnimation *animation);
Y3dAnimation *Y3dScene_AnimationAdd(Y3dScene *scene, YClass *cls);
int Y3dScene_AnimationRemove(Y3dScene *scene, Y3dAnimation *animation, int force);
Y3dAnimation *Y3dScene_KeyFrameAnimationAdd(Y3dScene *scene, YObject *target, const char *name,
                                            const YResource *member, int64_t index);

/* The default objects of the library's start, and the scene's default 2D
   texture (never removed from a scene; null unless a program sets it). */
extern Y3dMaterial *Y3d_DefaultMaterial;
extern Y3d2DTexture *Y3d_Default2DTexture;
/* The application's exit flag and active-camera tests, the services of poly
   groups, hierarchies' remove procedures and the profiler that the scene
   record calls. */
extern uint8_t Y3d_Exiting;
typedef struct Y3dCamera Y3dCamera;
/* The window camera the node carries, or aims at, or null. */
Y3dCamera *Y3d_IsActiveCameraNode(Y3dNode *node);
Y3dCamera *Y3d_IsActiveCameraInterestNode(Y3dNode *node);
/* Removes the components of every poly group of a mesh. */
void _Y3dMesh_PolyGroupComponentsRemoveAll(Y3dObject *mesh);
uint32_t Y3dNodeHrc_CallRemoveProcs(Y3dNode *root);
/* Gives the scene its first anim stack, "Default", or makes its first stack
   current when it has none. */
void Y3dScene_AddDefaultAnimStack(Y3dScene *scene);

Y_END_DECLS

#endif
