/* The window settings dialog: one non-modal dialog that edits the grid,
   snap and overlay settings of one application 3D window at a time and
   hosts that window's renderer-settings panel, which the rendering front
   end builds through the hooks below. GUI thread only. */
#ifndef YAPP_WINDOWSETTINGS_H
#define YAPP_WINDOWSETTINGS_H

#include "ycore/Defs.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dRendererSet Y3dRendererSet;
/* The dialog record (app/windows/WindowSettingsDialog.cpp). */
typedef struct Y3dpWindowSettingsDialog Y3dpWindowSettingsDialog;
/* A renderer-settings panel: the rendering front end's record. */
typedef struct Y3dpRendererSettingsPanel Y3dpRendererSettingsPanel;

/* The renderer-settings panel hooks, null until the rendering front end
   fills them. */
typedef Y3dpRendererSettingsPanel *(*Y3dpRendererSettingsPanelCreateProc)(
    XyWidget *parent, Y3dWindow *window, Y3dRendererSet *rendererSet, int32_t flags);
typedef void (*Y3dpRendererSettingsPanelUpdateProc)(Y3dpRendererSettingsPanel *panel,
                                                    Y3dWindow *window,
                                                    Y3dRendererSet *rendererSet);
typedef void (*Y3dpRendererSettingsPanelProc)(Y3dpRendererSettingsPanel *panel);
extern Y3dpRendererSettingsPanelCreateProc Y3dpRendererSettingsPanel_CreateFunc;
extern Y3dpRendererSettingsPanelUpdateProc Y3dpRendererSettingsPanel_UpdateFunc;
extern Y3dpRendererSettingsPanelProc Y3dpRendererSettingsPanel_CloseFunc;
extern Y3dpRendererSettingsPanelProc Y3dpRendererSettingsPanel_FreeFunc;
/* The panel of the "Rendering setup" dialog, or null. */
extern Y3dpRendererSettingsPanel *Y3dp_RendererSettingsPanel;

/* Opens the dialog for the window, or re-targets it (the settings
   button's activate callback; the closure is the window). */
void _Y3dpCB_WindowSettings(XyWidget *widget, void *window, void *callData);
/* Brings the dialog's widgets in line with the window. */
void _Y3dWindow_UpdateSettingsDialog(Y3dWindow *window, int initial);
void _Y3dWindow_SettingsClose(void);
void _DCB_WindowSettingsClose(XyWidget *widget, void *clientData, void *callData);
/* The dialog record when the dialog edits this window, else null. */
Y3dpWindowSettingsDialog *Y3dWindow_BeingEdited(Y3dWindow *window);
Y3dpRendererSettingsPanel *Y3dpRendererSet_GetSettingsPanel(Y3dRendererSet *rendererSet);
void _DCB_Grid(XyWidget *widget, void *dialog, void *callData);
void _DCB_WindowSettings(XyWidget *widget, void *dialog, void *callData);
void _DCB_ApplyChangesToAllWindows(XyWidget *widget, void *panel, void *callData);
void _DCB_CenterTo3DWindow(XyWidget *widget, void *panel, void *callData);
void _Y3dp_WindowSettingsFree(void);

Y_END_DECLS

#endif
