/* The 3D panel: the widget tree at the bottom of the top shell that holds
   the 3D windows and the status panel. */
#ifndef YAPP_PANEL_H
#define YAPP_PANEL_H

#include "ycore/Object.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct Y3dPanel {
  YObject Header;
  YObject **Windows;                    /* the panel's 3D windows, referenced */
  int64_t Windows_Count;
  int64_t Windows_CountAllocated;
  XyWidget *TopMatrixW;                 /* "TopMatrixW" */
  XyWidget *MiddleMatrixW;              /* "L3DPanel->MiddleMatrixW" */
  XyWidget *StatusPanelW;               /* "StatusPanelW" */
  XyWidget *StatusPanelPMatrixW;        /* "StatusPanelPMatrixW", the progress matrix */
  uint8_t LayingOut;                    /* set while the panel lays out its windows */
} Y3dPanel;

/* The main 3D panel. */
extern Y3dPanel *Ylv_3DPanel;
/* The top shell. */
extern XyWidget *Ylv_TopShellW;

Y_END_DECLS

#endif
