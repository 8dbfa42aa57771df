/* A drop-down drawer that edits a bevel profile: radius, steps, direction
   and the two smoothing segments. Each change rebuilds the profile at once
   and then tells the client. */
#ifndef YAPP_BEVELPANEL_H
#define YAPP_BEVELPANEL_H

#include "xy/Drawer.h"
#include "y3d/Bevel.h"

Y_BEGIN_DECLS

struct Y3dBevelPanel;
typedef void (*Y3dBevelPanelCallback)(struct Y3dBevelPanel *panel, void *clientData);

typedef struct Y3dBevelPanel {
  Y3dBevelPanelCallback Callback;
  void *ClientData;
  Y3dBevel *Bevel;                /* the profile being edited, not owned */
  XyDrawer Drawer;
  XyWidget *Radius;
  XyWidget *Steps;
  XyWidget *Invert;
  XyWidget *CapSmoother;
  XyWidget *SideSmoother;
} Y3dBevelPanel;

#ifdef __cplusplus
static_assert(sizeof(Y3dBevelPanel) == 24 + sizeof(XyDrawer) + 40,
              "plug-ins embed the panel");
#endif

/* Builds the drawer titled title under parent with its fields set from the
   profile; returns the drawer's widget, or null. */
XyWidget *Y3dBevelPanel_CreateDrawer(Y3dBevelPanel *panel, XyWidget *parent, const char *title,
                                     Y3dBevelPanelCallback callback, void *clientData,
                                     Y3dBevel *bevel);
/* Makes bevel the edited profile and shows it, without callbacks. */
void Y3dBevelPanel_Update(Y3dBevelPanel *panel, Y3dBevel *bevel);

/* The fields' callbacks; the panel is the client data. */
void _DCB_BevelRadius(XyWidget *widget, void *panel, void *callData);
void _DCB_BevelSteps(XyWidget *widget, void *panel, void *callData);
void _DCB_Invert(XyWidget *widget, void *panel, void *callData);
void _DCB_AddStartSmoother(XyWidget *widget, void *panel, void *callData);
void _DCB_AddEndSmoother(XyWidget *widget, void *panel, void *callData);

Y_END_DECLS

#endif
