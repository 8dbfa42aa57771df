/* Drawers and information panels: a drawer is a collapsible section (a
   header row with an arrow button, optional icon, toggle and title, and a
   work widget that opening shows); an information panel keeps the folders
   of an object's classes and components, each folder a drawer showing the
   settings of one class. */
#ifndef XY_DRAWER_H
#define XY_DRAWER_H

#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Widget.h"
#include "ycore/Object.h"

Y_BEGIN_DECLS

typedef struct XyDrawer {
  XyWidget *Container;         /* the top matrix when made, else the parent */
  XyWidget *HeaderParent;      /* the button matrix, the given button parent, or null */
  XyWidget *FolderButton;      /* the arrow push button "FolderButtonW" */
  XyWidget *ActiveToggle;      /* "FolderActiveButtonW", or null */
  XyWidget *TopMatrix;         /* "FolderTopMatrixW", or null */
  XyWidget *Icon;              /* "DropDownPanelIconW", or null */
  XyWidget *WorkWidget;        /* the content; set by the owner */
  XyWidget *Separator;         /* "FolderSeparatorW", or null */
  XyCallbackProc OpenCloseProc;
  void *OpenCloseClientData;
  uint8_t Open;
} XyDrawer;

typedef struct XyFolder XyFolder;

/* The head of the object, node and renderer-settings panels. */
typedef struct XyInfoPanel {
  XyWidget *PanelWidgets[3];   /* the embedding panel's own header widgets */
  XyWidget *FolderParent;      /* where the folders' drawers are made */
  XyFolder **ClassFolders;     /* entries may be null */
  int64_t ClassFolders_Count;
  XyFolder **ComponentFolders;
  int64_t ComponentFolders_Count;
} XyInfoPanel;

/* One folder: the settings of one class in a drawer. Controls go under the
   drawer's work widget; the class's panel code keeps its data in GUIData. */
struct XyFolder {
  XyInfoPanel *Panel;
  YClass *Class;
  XyDrawer Drawer;
  void *GUIData;
};

Y_END_DECLS

#endif
