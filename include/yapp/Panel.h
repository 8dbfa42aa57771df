/* The 3D panel: the widget tree at the bottom of the top shell that holds
   the 3D windows and the status panel. */
#ifndef YAPP_PANEL_H
#define YAPP_PANEL_H

#include "ycore/Object.h"
#include "xy/Menu.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct Y3dPanel {
  YObject Header;
  YObject **Windows;                    /* the panel's 3D windows, referenced */
  int64_t Windows_Count;
  int64_t Windows_CountAllocated;
  XyWidget *TopMatrixW;                 /* "TopMatrixW" */
  XyWidget *MiddleMatrixW;              /* "L3DPanel->MiddleMatrixW" */
  XyWidget *WindowsLayoutW;             /* "3DWindowsLayoutW", null while there is none */
  XyMenuBar *MenuBar;                   /* the left menu bar, null until built */
  XyWidget *MenuBarScrW;                /* "VMenuBarScrW", the bar's scrolled window */
  uint8_t MenuBarOn;                    /* the left menu bar is shown */
  XyWidget *ToolBarW;                   /* "ToolBarW", null until built */
  XyWidget *ToolBarButtonW;             /* the tool bar's leading push button */
  XyWidget *ToolPFoldersW;              /* "ToolPFolders", the folders matrix */
  XyWidget *StatusPanelW;               /* "StatusPanelW" */
  XyWidget *StatusPanelPMatrixW;        /* "StatusPanelPMatrixW", the progress matrix */
  uint8_t LayingOut;                    /* set while the panel lays out its windows */
} Y3dPanel;

typedef struct XyVisual XyVisual;
typedef struct Y3dGPUContext Y3dGPUContext;

/* A bare panel record added to Y3dp_Panels, for detached windows. */
Y3dPanel *Y3dPanel_New(const char *name);
/* The GL visual and its context. */
extern XyVisual *Y3dGL_Visual;
extern Y3dGPUContext *Y3dGL_Context;

/* The main 3D panel. */
extern Y3dPanel *Ylv_3DPanel;
/* The top shell. */
extern XyWidget *Ylv_TopShellW;

Y_END_DECLS

#endif
