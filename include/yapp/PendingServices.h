/* Services of the menu commands, plug-in manager, GL display, 3D panel, 3D windows,
   file reading, About box and time and transform panels that the shell's
   start-up and exit call, in their least forms until those parts exist
   (app/shell/PendingServices.cpp); each part replaces its own. */
#ifndef YAPP_PENDINGSERVICES_H
#define YAPP_PENDINGSERVICES_H

#include "ycore/Defs.h"
#include "xy/Widget.h"
#include "yapp/Panel.h"

Y_BEGIN_DECLS

typedef struct XyDWidget XyDWidget;
typedef struct Y3dScene Y3dScene;
typedef struct YtTimePanel YtTimePanel;

/* The menu commands: code 4 of the File menu (Quit) ends the program at
   once; every other command is recorded in Ylv_PendingMenuCall until it
   exists. */
void YlvMCB_File(XyWidget *widget, int code, void *callData);
void YlvMCB_Edit(XyWidget *widget, int code, void *callData);
void YlvMCB_Window(XyWidget *widget, int code, void *callData);
void YlvMCB_TogglePanel(XyWidget *widget, int code, void *callData);
void YlvMCB_ToggleFullScreen(XyWidget *widget, int code, void *callData);
void YlvMCB_Preferences(XyWidget *widget, int code, void *callData);
void Y3dpMCB_Debug(XyWidget *widget, int code, void *callData);
/* The latest recorded command: its callback's name and code, and the
   number of recorded calls. */
typedef struct YlvPendingMenuCall {
  const char *Callback;
  int Code;
  int64_t Count;
} YlvPendingMenuCall;
extern YlvPendingMenuCall Ylv_PendingMenuCall;
void Y3dp_RemoveBuiltInFunctionsGUI(void);

/* The number of built-in renderer classes at the front of the renderer
   classes; the classes after them are plug-ins'. */
extern int64_t Y3d_BuiltInRendererClasses_Count;

/* The 3D windows' side of a panel: the panel's window layout, the
   pointer-mode stack, camera control and the joint component's panel. */
void Y3dpWM_WindowsLayout(XyWidget *layout, int32_t width, int32_t height);
void Y3dp_PointerModesReset(void);
void Y3dp_CameraInit(void);
/* Picking, stopped while an undo or redo runs. */
void Y3dp_PickStop(void);
int Y3dp_PickResume(void);
void *Y3dJointNodeComponent_GUI(void *owner, void *component, void *dialog, void *panel,
                                int reason);

/* The scene's layout on the schematics view. */
void Y3dScene_LayoutOnSchematics(Y3dScene *scene, int relayout);

/* The transform operators (loaded from the data directory), a panel's
   transform panel and its record, and the time panel. */
int Y3dp_TransformsInit(const char *dataDirectory);
void Y3dPanel_TransformPanelOnOff(Y3dPanel *panel, uint8_t on);
void Y3dTransformPanel_Free(void *record);
void Y3dp_TimePanelOnOff(Y3dPanel *panel, uint8_t show, uint8_t forced);

/* The graphics API: waits until a 3D window has a GL drawable. */
int Y3dGraphicsAPI_Init(int64_t timeoutMs);
void Y3dWindow_Exit(void);
void Y3dGL_GLRenderersUnregister(void);
void Y3dp_PickFree(void);
void Y3dp_DisplayExit(void);
void Y3dp_TransformsExit(void);
void Y3dNodePanel_Exit(void);
void Y3dp_ToolBarExit(void);
void Y3dWidgetCombos_Exit(void);
void Y3dView_ClassesFree(void);
void Y3dp_PointerModesFree(void);
void Y3dp_TransformPanelExit(void);

/* Reading a 3D file: its kind (2 hierarchy, 4 scene), 0 when not read. */
int Ylv_Read3DFile(const char *path, uint8_t deleteAll, uint8_t readSession);
void Y3dp_GUIUpdateForNewScene(void);
/* Adds the default light to the scene. */
void Y3dp_SceneAddDefaultLight(Y3dScene *scene);
void Y3dTransformPanel_Update(void *node, int a, int b, int c, int d, int e);
void Y3dWindows_AnimationStackSelectorUpdate(int all);
void Y3dWindows_Redraw(Y3dScene *scene);

/* The About box and welcome picture; its shell, null while not made. */
void Ylv_About(void);
extern XyWidget *Ylv_AboutShellW;

/* The time panel, null while there is none. */
extern YtTimePanel *Y3dp_TimePanel;
void YtTimePanel_SetPlayMode(YtTimePanel *panel, int mode);
void YtTimePanel_Free(YtTimePanel *panel);

Y_END_DECLS

#endif
