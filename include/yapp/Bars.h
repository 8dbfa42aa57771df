/* The main 3D panel's left menu bar (a scrollable column of picture
   buttons, one cascade menu per family of modelling and scene commands)
   and its tool bar (folders of tool buttons that fold to their folder
   button). Their menus and folders are the destinations of deferred items
   declared in yapp/Menus.h. */
#ifndef YAPP_BARS_H
#define YAPP_BARS_H

#include "ycore/Defs.h"
#include "xy/Widget.h"
#include "yapp/Panel.h"

Y_BEGIN_DECLS

/* Builds the panel's left menu bar on the first call, with its menus and
   the items pending for them; then shows it when show is non-zero, else
   hides it. */
void Y3dp_MenuBarOnOff(Y3dPanel *panel, uint8_t show);
/* Frees the panel's left menu bar; its menus are destinations no more. */
void Y3dp_MenuBarFree(Y3dPanel *panel);

/* Every picture button of the left menu bar, in creation order. */
typedef struct Y3dMenuBarButton {
  XyWidget *Button;             /* the cascade button */
  uint64_t Reserved[3];         /* zero */
} Y3dMenuBarButton;
enum { Y3D_MENUBAR_BUTTONS_MAX = 64 };
extern Y3dMenuBarButton Y3d_MenuBarButtons[Y3D_MENUBAR_BUTTONS_MAX];
extern int32_t Y3d_NumOfMenuBarButtons;
/* Styles a picture button by the MenuBarButtons and VMenuIconSize
   preferences: label type, margins, arrow size and spacing. */
void Y3dp_MenuBarButtonStyle(XyWidget *button);
/* The key-table callback of "Display controls": calls
   Y3dpMCB_Display_Controls with no widget, its client data and no call
   data. */
void _KCB_Display_Controls(uint32_t key, uint32_t modifiers, void *word, void *clientData);

/* Builds the panel's tool bar on the first call; then shows it when show is
   non-zero, else hides it, and stores show into the ToolBar preference. */
void Y3dp_ToolBarOnOff(Y3dPanel *panel, uint8_t show);
/* Builds the folder of the name in the panel's folders matrix, with the
   items pending for "Tool->" and the name; folded to its button when
   *open is 0. Returns the folder matrix. */
XyWidget *_CreateToolBarFolder(Y3dPanel *panel, const char *name, uint8_t *open);
/* The folder button's activate callback: flips the open flag (closure)
   and folds or unfolds the button's folder. */
void Y3dCB_FolderButton(XyWidget *button, void *open, void *callData);
/* Every folder matrix, in creation order. */
enum { Y3D_TOOL_FOLDERS_MAX = 16 };
extern XyWidget *Y3dTool_FolderWs[Y3D_TOOL_FOLDERS_MAX];
extern int32_t Y3dTool_FolderWs_Count;
/* Releases the folder-arrow images; the exit code calls it. */
void Y3dp_ToolBarExit(void);

Y_END_DECLS

#endif
