/* The window settings dialog: one non-modal dialog that edits the grid,
   snap and overlay settings of one application 3D window at a time and
   hosts that window's renderer-settings panel, which the rendering front
   end builds through the hooks below. GUI thread only. */
#ifndef YAPP_WINDOWSETTINGS_H
#define YAPP_WINDOWSETTINGS_H

#include "ycore/Defs.h"
#include "xy/Drawer.h"
#include "xy/FileSelectionPanel.h"
#include "xy/Widget.h"
#include "yapp/RendererSettings.h"
#include "yapp/Window.h"

Y_BEGIN_DECLS

/* The dialog record; its widgets are made on the first opening and kept. */
typedef struct Y3dpWindowSettingsDialog {
  Y3dpWindow *Window;               /* one reference; null while closed */
  XyWidget *DialogW;                /* null until first opened */
  XyWidget *StatsLabelW;            /* "Stats" of the renderer drawer */
  XyWidget *WorkAreaW;              /* child 1 of the dialog */
  XyWidget *GridLabelW;
  XyWidget *GridMatrixW;            /* "3DWindowSettingsGridMatrixW" */
  XyWidget *SnapOnLabelW;
  XyWidget *SnapOnW[3];             /* toggles "X", "Y", "Z" */
  XyWidget *SnapToLabelW;
  XyWidget *SnapToW[3];             /* float fields */
  XyWidget *DisplayLabelW;
  XyWidget *DisplayW[3];            /* float fields */
  XyWidget *CountLabelW;
  XyWidget *CountW[3];              /* integer fields */
  XyWidget *GridXYW, *GridXZW, *GridYZW, *GridW, *AxesW; /* all but GridW null with a
                                                            renderer-settings panel */
  XyWidget *AdvancedSnapDrawerW;
  XyWidget *ToUnselectedW, *ToSelectedW;
  XyWidget *RadiusW;
  XyWidget *UseEdgeStepsW;
  XyWidget *EdgeStepsW;
  XyWidget *SeparatorW;
  XyWidget *OverlayMatrixW;         /* "OverlaySettingsMatrix" */
  XyWidget *RendererDrawerW;        /* null without a renderer-settings panel */
} Y3dpWindowSettingsDialog;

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
/* Brings the dialog's widgets in line with the window; unless initial,
   the update hook refreshes the renderer-settings panel too. */
void _Y3dWindow_UpdateSettingsDialog(Y3dWindow *window, int initial);
/* Unmaps the dialog and lets its window go; the widgets stay. */
void _Y3dWindow_SettingsClose(void);
void _DCB_WindowSettingsClose(XyWidget *widget, void *clientData, void *callData);
/* The "Auto-frame" toggle of a view's page in the dialog, made managed in
   parent with the page toggles' look: set as given, the tip, spacing
   pixels on either side (none for 0) and the value-changed callback
   (client data null). Null without a parent. */
XyWidget *_Y3dWindowSettings_AutoFrameToggle(XyWidget *parent, const char *tip, uint8_t set,
                                             int32_t spacing, XyCallbackProc callback);
/* The dialog record when the dialog edits this window, else null. */
Y3dpWindowSettingsDialog *Y3dWindow_BeingEdited(Y3dWindow *window);
/* The panel of the main renderer set's dialog for that set, else the
   panel of this dialog; null for a null set. */
Y3dpRendererSettingsPanel *Y3dpRendererSet_GetSettingsPanel(Y3dRendererSet *rendererSet);
void _DCB_Grid(XyWidget *widget, void *dialog, void *callData);
void _DCB_WindowSettings(XyWidget *widget, void *dialog, void *callData);
void _DCB_ApplyChangesToAllWindows(XyWidget *widget, void *panel, void *callData);
void _DCB_CenterTo3DWindow(XyWidget *widget, void *panel, void *callData);
/* At exit, after the dialog closed: frees the renderer-settings panel
   through the free hook. */
void _Y3dp_WindowSettingsFree(void);
/* Closes the dialog and destroys its shell, freeing the renderer-settings
   panel through the free hook: for the plug-in that built the panel, before
   it unloads (the next opening builds the dialog anew). */
void _Y3dp_WindowSettingsDestroy(void);

Y_END_DECLS

#endif
