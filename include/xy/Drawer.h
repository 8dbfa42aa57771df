/* Drawers and information panels: a drawer is a collapsible section (a
   header row with an arrow button, optional icon, toggle and title, and a
   work widget that opening shows); an information panel keeps the folders
   of an object's classes and components, each folder a drawer showing the
   settings of one class. */
#ifndef XY_DRAWER_H
#define XY_DRAWER_H

#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Resources.h"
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

/* Creation flags of XyDrawer_NewVa. */
enum {
  XYDRAWER_TOP_MATRIX = 0x01,    /* a top matrix holds the header and the work widget */
  XYDRAWER_SEPARATOR = 0x02,     /* a separator line above the header */
  XYDRAWER_OPEN = 0x04,          /* starts open */
  XYDRAWER_BUTTON_MATRIX = 0x08, /* a horizontal matrix for the header row */
  XYDRAWER_TOGGLE = 0x10,        /* the title on an on/off toggle after the arrow */
  XYDRAWER_TOGGLE_SET = 0x20,    /* that toggle starts set */
  XYDRAWER_ICON = 0x40,          /* the "Image" option's class icon (with a button matrix) */
  XYDRAWER_UNMANAGED = 0x80      /* separator and button matrix made unmanaged */
};

/* Clears and fills the drawer and builds its header under parent; returns
   the container, in which the owner then makes the work widget (managed
   when the drawer is open) and stores it in the record. The variable part
   is (name, value) pairs ending in a null name, names from XyResourceNames:
   "Image" (image, int32_t *width, int32_t *height), "ButtonParent" (widget),
   "OpenCloseCallback" (procedure), "OpenCloseClientData" (pointer); other
   names are passed over alone. */
XyWidget *XyDrawer_NewVa(XyWidget *parent, XyDrawer *drawer, const char *title,
                         int32_t shadowThickness, int32_t flags, ...);
/* Opens (non-zero) or closes the drawer; nothing when it already is so. */
void XyDrawer_OpenClose(XyDrawer *drawer, int open);
/* The arrow button's activate callback, the drawer as closure: switches by
   whether the work widget is managed. */
void XyDrawerCB_OpenClose(XyWidget *widget, void *drawer, void *callData);
/* Frees the heap-held drawer stored in the widget's UserData0. */
void XyDrawer_Free(XyWidget *widget);
/* The heap-held form: a matrix made from args holding a push button named
   name, the drawer kept in the matrix's UserData0; null when out of memory. */
XyWidget *_XyDrawer_NewVa(const char *name, XyWidget *parent, XyArg *args, uint32_t count);

/* A zeroed block of size bytes that begins with the panel, or null. */
XyInfoPanel *XyInfoPanel_New(uint32_t size);
/* The folder showing cls, class folders first; null when none does. */
XyFolder *XyInfoPanel_GetFolderByClass(XyInfoPanel *panel, YClass *cls);

Y_END_DECLS

#endif
