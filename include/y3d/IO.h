/* 3D-file modules: the module record that scene-file plug-ins register (model,
   hierarchy and scene registries), the I/O context passed to their
   functions, loading and saving through them, the icon loaders and the
   base-name helper. */
#ifndef Y3D_IO_H
#define Y3D_IO_H

#include <stdio.h>

#include "ycore/IOModule.h"
#include "y3d/Node.h"

Y_BEGIN_DECLS

typedef struct Y3dIOModule Y3dIOModule;

/* The context built for each call of a module's Is, Load or Save. */
typedef struct Y3dIOFile {
  Y3dIOModule *Module;
  const char *Path;       /* null for memory loads */
  FILE *File;             /* loads from a file; null otherwise */
  const void *Memory;
  int64_t MemorySize;
  void *SceneOrData;
  uint8_t InOut;          /* scene loads: the caller's byte, copied back */
  uint8_t Option;         /* scene loads: the caller's option */
  uint8_t Reserved;
} Y3dIOFile;

typedef uint8_t (*Y3dIOIsFunc)(Y3dIOFile *context);
typedef int32_t (*Y3dIOLoadFunc)(Y3dIOFile *context, void *target);
typedef int32_t (*Y3dIOSaveFunc)(Y3dIOFile *context, void *item, int32_t one);
/* Builds or refreshes (mode 2) the module's option controls in container,
   a panel of a save dialog. selected and entry are the selected module and
   its (panel, module) entry when the dialog has no format menu, else null. */
typedef void *(*Y3dIOGUIFunc)(Y3dIOModule *module, void *container, int32_t mode,
                              Y3dIOModule *selected, void *entry);

/* Kind of a registered 3D-file module. */
enum { Y3DIO_MODEL = 1, Y3DIO_HIERARCHY = 2, Y3DIO_SCENE = 4 };

/* The module record, 104 bytes as plug-ins build it. It begins with the
   common file-module record (Common.Kind is YIOMODULE_3D; Common.Size 0 in a
   deactivated record). Never reorder. */
struct Y3dIOModule {
  YIOModule Common;
  int32_t Kind;           /* Y3DIO_*, set by the add call; 0 when deactivated */
  int32_t Reserved;
  Y3dIOIsFunc Is;
  Y3dIOLoadFunc Load;
  Y3dIOSaveFunc Save;
  Y3dIOGUIFunc GUI;       /* the options panel of the save dialogs; may be null */
  void *Reserved5;
};

extern Y3dIOModule **Y3d_3DModelFileFormats;
extern int64_t Y3d_3DModelFileFormats_Count;
extern Y3dIOModule **Y3d_3DHierarchyFileFormats;
extern int64_t Y3d_3DHierarchyFileFormats_Count;
extern Y3dIOModule **Y3d_3DSceneFileFormats;
extern int64_t Y3d_3DSceneFileFormats_Count;

Y3dIOModule *Y3d_3DModelIOModuleAdd(const Y3dIOModule *description);
void Y3d_3DModelIOModuleRemove(Y3dIOModule *module);
void Y3d_3DModelIOModuleDeactivate(Y3dIOModule *module);
Y3dIOModule *Y3d_3DHierarchyIOModuleAdd(const Y3dIOModule *description);
void Y3d_3DHierarchyIOModuleRemove(Y3dIOModule *module);
void Y3d_3DHierarchyIOModuleDeactivate(Y3dIOModule *module);
Y3dIOModule *Y3d_3DSceneIOModuleAdd(const Y3dIOModule *description);
void Y3d_3DSceneIOModuleRemove(Y3dIOModule *module);
void Y3d_3DSceneIOModuleDeactivate(Y3dIOModule *module);
void Y3dIOModules_Free(void);

/* Flags of Y3dIOModule_ByFileNameExtension. */
enum { Y3DIO_NEEDS_LOAD = 1, Y3DIO_NEEDS_SAVE = 2 };
Y3dIOModule *Y3dIOModule_ByFileNameExtension(const char *extension, Y3dIOModule *const *modules,
                                             int64_t count, int32_t flags);

int32_t Y3dNode_LoadFromFile(const char *path, Y3dIOModule *module, Y3dIOModule **moduleOut,
                             void *data, void *target);
int32_t Y3dNodeHrc_LoadFromFile(const char *path, Y3dIOModule *module, Y3dIOModule **moduleOut,
                                void *target);
int32_t Y3dNodeHrc_LoadFromMemory(const void *memory, int64_t size, Y3dIOModule *module,
                                  Y3dIOModule **moduleOut, void *target);
int32_t Y3dScene_LoadFromFile(const char *path, Y3dIOModule *module, Y3dIOModule **moduleOut,
                              Y3dScene *scene, void *data, uint8_t *inOut, uint8_t option);

/* The final path of a save is at most this long (terminator excluded). */
#define Y3DIO_PATH_MAX 1024
int32_t Y3dNode_SaveToFile(const char *path, char *pathOut, int64_t pathOutSize, Y3dScene *scene,
                           Y3dNode *node, Y3dIOModule *module, Y3dIOModule **moduleOut);
int32_t Y3dNodeHrc_SaveToFile(const char *path, char *pathOut, int64_t pathOutSize,
                              Y3dScene *scene, Y3dNode *root, Y3dIOModule *module,
                              Y3dIOModule **moduleOut);
int32_t Y3dScene_SaveToFile(const char *path, char *pathOut, int64_t pathOutSize, Y3dScene *scene,
                            Y3dIOModule *module, Y3dIOModule **moduleOut);

Y3dNode *Y3dIcon_LoadNode(const char *path);
Y3dObject *Y3dIcon_LoadGeometry(const char *path, const void *memory, int64_t size,
                                Y3dIOModule *module);
char *Y3d_GetBaseFileName(const char *path, char *destination, int64_t size);

/* The layers' hook that lets the current layer take the scene's state
   before a scene is saved; null when no layer code is present. */
extern void (*Y3d_LayerFromScene)(Y3dScene *scene, int32_t, int32_t, int64_t numOfLayers, int32_t,
                                  char **currentLayer);

Y_END_DECLS

#ifdef __cplusplus
static_assert(sizeof(Y3dIOModule) == 104, "a 3D-file module record is 104 bytes");
#endif

#endif
