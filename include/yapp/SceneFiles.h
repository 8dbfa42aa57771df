/* Reading 3D files into the current scene and what a new or replaced scene
   needs: the GUI reset, the default light, the scene's texture images, the
   shadow caches, and detached 3D windows. GUI thread only. */
#ifndef YAPP_SCENEFILES_H
#define YAPP_SCENEFILES_H

#include "ycore/Defs.h"
#include "ycore/Object.h"

Y_BEGIN_DECLS

typedef struct Y3dScene Y3dScene;
typedef struct Y3dNode Y3dNode;
typedef struct Y3dLight Y3dLight;
typedef struct Y3dIOModule Y3dIOModule;
typedef struct XyWidget XyWidget;

/* An options panel of a save dialog and the 3D-file module it belongs to
   (the panel is null for a module without options). */
typedef struct Y3dpIOModulePanel {
  XyWidget *Panel;
  Y3dIOModule *Module;
} Y3dpIOModulePanel;
/* Shows the selected module's options panel, built or refreshed by the
   module's GUI function, and hides the other modules' panels; with a format
   menu, the selected module's place among the saving modules becomes its
   choice. A count of 0 does nothing. */
void Y3dp_IOModuleShowGUI(Y3dIOModule *selected, Y3dpIOModulePanel *entries, int64_t count,
                          XyWidget *optionMenu);

/* What Ylv_Read3DFile read. */
enum { YLV_READ_NOTHING = 0, YLV_READ_HIERARCHY = 2, YLV_READ_SCENE = 4 };

/* Reads a 3D file into the current scene: through the scene modules into a
   temporary scene that is merged into Y3d_Scene (kind 4), or, when no scene
   module takes the file, as one hierarchy (kind 2). deleteAll (which the
   loader may change) clears the current scene and replaces its anim stacks
   first; readSession gives windows with an empty second renderer slot the
   Wire+Z renderer there. 0, or the scene library's negative result (also
   logged) with kind 0 and the current scene unchanged. */
int Ylv_Read3DFile(const char *path, int32_t *kind, uint8_t deleteAll, uint8_t readSession);
/* Resets the undo stack, the time panel and the windows' headers for a new
   scene. */
void Y3dp_GUIUpdateForNewScene(void);
/* Adds a white light "Light"/"light" (names made unique) at (-5, 10, 4);
   the light, or null. */
Y3dLight *Y3dp_SceneAddDefaultLight(Y3dScene *scene);
/* Empties the scene for a new one (nothing for a scene without root
   hierarchies): clears it, adds the default light, lays it out on the
   schematics views, refreshes the transform panel and every renderer,
   restores the windows' default views and renderers, resets the user
   interface (the undo stack is freed) and the cameras with a fly-to. */
void Y3dScene_Delete_All(Y3dScene *scene);
/* Loads the images of the 2D textures of the scene's materials, each once
   (only the animated ones when animatedOnly is set), showing progress. */
void Y3dScene_Read2DTextures(Y3dScene *scene, int load, int animatedOnly);
/* Marks the shadow maps of every 3D window's renderers invalid (the scene
   is not used). */
void Y3dScene_InvalidateShadowCaches(Y3dScene *scene);
/* A detached 3D window with its own panel and shell, 640 x 480 and centred
   on the top shell the first time; null when it can't be made. */
YObject *Ylv_WindowNew(YClass *viewClass, YClass *rendererClass);

/* Debugging aids: every model of a hierarchy (of every root hierarchy) with
   its address, name and translation, on standard output. */
void _NodeHrcPrint(Y3dNode *node);
void _SceneNodesPrint(Y3dScene *scene);

Y_END_DECLS

#endif
