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

/* The 3D panel class and its creation: a panel record in Y3dp_Panels with
   its top and middle matrices and the status panel, over the started image
   and scene libraries and the renderer set. */
extern YClass Y3dPanel_class;
Y3dPanel *Y3dPanel_Create(const char *name, Y3dScene *scene, XyWidget *shell, XyWidget *parent,
                          int32_t columns, int32_t rows, void (*exitFunction)(void));
extern void (*Y3dp_ExitFunction)(void);

/* The graphics API: waits until a 3D window has a GL drawable. */
int Y3dGraphicsAPI_Init(int64_t timeoutMs);
void Y3dWindow_Exit(void);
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
