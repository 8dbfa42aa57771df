/* The node dialog: the property panel of one scene node (name, notes,
   output propagation, rotation order or transform list, statistics and
   bounding box, one folder per node-component class), its dialog shell, the
   node-edit hooks and the dialog host the application installs; and the
   folder record and helpers that the node and object dialogs share
   (app/edit/). GUI thread only. */
#ifndef YAPP_NODEPANEL_H
#define YAPP_NODEPANEL_H

#include <stdarg.h>

#include "ycore/Defs.h"
#include "xy/Callback.h"
#include "xy/Drawer.h"
#include "xy/Shell.h"
#include "y3d/Component.h"

Y_BEGIN_DECLS

typedef struct XyWidget XyWidget;
typedef struct YpImage YpImage;
typedef struct Y3dNode Y3dNode;

/* ---- The folders of the node and object dialogs ---- */

/* One drawer of a dialog: the toolkit's folder (panel, class, drawer, GUI
   data, where plug-in GUIs reach it), then the dialogs' own fields. Made
   zero-filled; the panel frees the GUI data with free(). */
typedef struct Y3dPanelFolder {
  XyFolder Folder;
  XyWidget *RemoveButton;         /* "X" of a component folder, or null */
  uint8_t InChain;                /* object dialogs' class folders: the class is in the
                                     shown object's class chain */
} Y3dPanelFolder;

/* A zero-filled folder tagged with the panel and the class; null when out
   of memory. */
Y3dPanelFolder *Y3dPanelFolder_New(XyInfoPanel *panel, YClass *cls);
/* Frees the folder's GUI data, its drawer and the folder; nothing for null. */
void Y3dPanelFolder_Free(Y3dPanelFolder *folder);

/* What the dialogs read of a component class (node or object family): the
   class record's own fields, its GUI slot (the families keep it at
   different places), its icon (the class data when that is an image) and
   whether it has a drawing slot. */
typedef struct Y3dPanelComponentClass {
  YClass *Class;
  Y3dComponentGUIFunc GUI;
  YpImage *Icon;
  int HasDrawSlots;
} Y3dPanelComponentClass;
Y3dPanelComponentClass Y3dPanel_NodeComponentClass(Y3dNodeComponentClass *cls);
Y3dPanelComponentClass Y3dPanel_ObjectComponentClass(Y3dObjectComponentClass *cls);

/* The class shows a folder: registered (instance size non-zero) with bit 4
   of its flags byte (the class is active). */
int Y3dPanel_ComponentClassShowsFolder(const YClass *cls);

/* Builds the drawer of a component folder under parent for a class that
   shows a folder: titled with the class name (on a toggle when bit 4 of the
   class's second flag word, ResFlags, is set), with the class's icon, open
   when asked, content matrix "DrawerW" managed when open, then the
   windowless spacer "Nuttin" and the remove button "X" (tip "Remove %s
   attributes", UserData0 = the class, activate callback remove with
   closure). */
void Y3dPanelFolder_BuildComponentDrawer(Y3dPanelFolder *folder, XyWidget *parent,
                                         const Y3dPanelComponentClass *cls, int open,
                                         XyCallbackProc remove, void *closure);

/* Appends the folder's show (or hide) changes to items: header row,
   separator and, while open, content; then the remove button by removable
   (only when shown). items needs room for four more; count is advanced. */
void Y3dPanelFolder_Show(Y3dPanelFolder *folder, int show, int removable,
                         XyChangeManageItem *items, uint32_t *count);

/* A "Show" button of the dialogs: flat, the theme's Find icon at the
   toolkit's icon height, left spacing left, the tip and the activate
   callback. */
XyWidget *Y3dPanel_FindButtonNew(XyWidget *parent, int32_t left, const char *tip,
                                 XyCallbackProc callback, void *closure);

/* The name of a dialog's header row: the label "Name" and the text field
   fieldName (standard text translations, callback on value changes) at the
   end of row; returns the field, or null. */
XyWidget *Y3dPanel_NameFieldNew(XyWidget *row, const char *fieldName, XyCallbackProc callback,
                                void *closure);

/* The header drawer of a dialog: its folder button at the end of the header
   row, its unmanaged content matrix holding the scrolled text "Notes"
   (36 x 10, editable, the dialogs' colours) with text and callback; returns
   the notes field. */
XyWidget *Y3dPanel_NotesNew(XyWidget *parent, XyWidget *headerRow, XyDrawer *drawer,
                            const char *text, XyCallbackProc callback, void *closure);

/* The editing dialogs' shell: a plain dialog titled title under the top
   shell (resizable, not stretched buttons, a matrix work area), its work
   area holding the horizontal "IconMatrix" with the icon first (when given
   and the display shows images) and then a vertical matrix named
   matrixName, returned in matrixOut, for the panel. Y3dPanel_DialogClose
   adds the closing separator. Null when the dialog cannot be made. */
XyWidget *Y3dPanel_DialogNew(const char *title, YpImage *icon, const char *matrixName,
                             XyWidget **matrixOut);
void Y3dPanel_DialogClose(XyWidget *dialog);

/* The 96 x 81 bounding-box icon shared by the node dialog and the geometry
   panel, made on first use; released by Y3dNodePanel_Exit. */
YpImage *Y3dp_BBoxBigImage(void);
/* "Bounding box\n" and the box's three sizes " %.4f", "%.4f", "%.4f" in the
   axis text colours, joined by " x ": the text of a box in the dialogs. */
XyString *Y3dPanel_BBoxString(const struct Y3dBBox *box);

/* ---- The node dialog ---- */

/* A row of the transform list. */
typedef struct Y3dNodePanelTransformRow {
  XyWidget *Name;
  XyWidget *Class;
  XyWidget *ValuesMatrix;         /* "ValuesMatrixW" */
  XyWidget *Values[4];            /* "X", "Y", "Z", "W" */
  XyWidget *Remove;
} Y3dNodePanelTransformRow;

/* Made zero-filled through XyInfoPanel_New; the head's three panel words are
   the header row and the two toggles, its class folders the one "Node"
   folder, its component folders one slot per node-component class
   registered when the panel was built. */
typedef struct Y3dNodePanel {
  XyInfoPanel Head;
  uint8_t FollowSelection;        /* 1 at creation */
  uint8_t ApplyToAll;             /* 1 at creation */
  XyWidget *NameField;            /* "NodeNameW" */
  Y3dNode *Node;                  /* one reference */
  XyWidget *Parent;
  XyWidget *OutputsRow;
  XyWidget *NodeOutputsLabel;
  XyWidget *NodeOutputsEnable;
  XyWidget *NodeOutputsShow;
  XyWidget *BranchOutputsLabel;
  XyWidget *BranchOutputsEnable;
  XyWidget *BranchOutputsShow;
  XyWidget *RotationRow;
  XyWidget *RotationOrderMenu;    /* "Rotation order " */
  XyWidget *TransformListWindow;  /* "TransformListScrolledWindowW" */
  XyWidget *TransformListScrollBar;
  XyWidget *TransformListMatrix;  /* "ListMatrixW" */
  XyWidget *StatsNames;
  XyWidget *StatsValues;
  XyWidget *BBoxLabel;
  XyDrawer HeaderDrawer;
  XyWidget *Notes;
  int64_t CallerValue;            /* kept for the host; not interpreted */
  uint8_t ConvertAngles;          /* "Convert" */
  Y3dNodePanelTransformRow *TransformRows;
  int64_t TransformRows_Count;
} Y3dNodePanel;

/* The panel's widgets under its head. */
#define Y3dNodePanel_HeaderRow(panel) ((panel)->Head.PanelWidgets[0])
#define Y3dNodePanel_FollowSelectionToggle(panel) ((panel)->Head.PanelWidgets[1])
#define Y3dNodePanel_ApplyToAllToggle(panel) ((panel)->Head.PanelWidgets[2])

/* Live node dialogs, each once. */
extern Y3dNodePanel **_NodePanels;
extern int64_t _NodePanels_Count;

/* Builds the panel into parent for node (a reference is taken), with the
   folder of classToOpen (or none) open; null for a null parent or node or
   when out of memory. */
Y3dNodePanel *Y3dNodePanel_New(XyWidget *parent, Y3dNode *node, int64_t callerValue,
                               Y3dNodeComponentClass *classToOpen);
/* Refreshes the values: every value and folder (cls null), or only cls's
   folder; the folder of classToOpen is opened when refreshed. */
void Y3dNodePanel_UpdateValues(Y3dNodePanel *panel, Y3dNodeComponentClass *cls,
                               Y3dNodeComponentClass *classToOpen);
/* Shows node (nothing for null), possibly another one. */
void Y3dNodePanel_Update(Y3dNodePanel *panel, Y3dNode *node, int64_t callerValue,
                         Y3dNodeComponentClass *cls, Y3dNodeComponentClass *classToOpen);
/* Unregisters and frees the panel (its widgets belong to the parent). */
void Y3dNodePanel_Free(Y3dNodePanel *panel);
/* The node a dialog made by the host shows, or null. */
Y3dNode *Y3dNodePanel_GetNode(void *dialog);

/* A dialog shell holding a new panel for node; the panel goes to
   panelOut. Null (panelOut untouched) when the dialog cannot be made. The
   variable form reads (name, value) pairs ending in a null name and takes
   its icon from the last "LabelImage" pair. */
XyWidget *Y3dNode_DialogBoxNew(const char *title, Y3dNode *node, Y3dNodePanel **panelOut,
                               void *ignored, YpImage *icon);
XyWidget *Y3dNode_DialogBoxNewVa(const char *title, Y3dNode *node, Y3dNodePanel **panelOut, ...);
XyWidget *Y3dNode_DialogBoxNewV(const char *title, Y3dNode *node, Y3dNodePanel **panelOut,
                                va_list pairs);

/* Releases the shared bounding-box icon; called at exit. */
void Y3dNodePanel_Exit(void);

/* ---- The node-edit hooks ---- */

/* The lock a node holds while a dialog edits it. */
extern const char Y3dNode_EditLock[];
typedef int (*Y3dNodeEditFunc)(Y3dNode *node, Y3dNodeComponentClass *cls);
typedef int (*Y3dNodeIsEditedFunc)(Y3dNode *node);
/* Null at start; the application installs its host (Y3dNodeEditHost_Install). */
extern Y3dNodeEditFunc Y3dNode_EditFunc;
extern Y3dNodeIsEditedFunc Y3dNode_IsEditedFunc;
/* Calls Y3dNode_EditFunc when set (its answer), else 0. */
int Y3dNode_Edit(Y3dNode *node, Y3dNodeComponentClass *cls);
/* Calls Y3dNode_IsEditedFunc when set (its answer), else 0. */
int Y3dNode_IsEdited(Y3dNode *node);

/* The edit hosts' open dialogs, one per item (a node or an object): the
   item (one reference), the dialog shell and the panel in it. An entry
   lives until its dialog goes (closed by the window manager, destroyed
   with its parent or closed by Y3dEditDialogs_CloseAll); release then
   frees the panel, while its widgets still exist, and whatever else the
   host keeps for the item, and the entry lets the item go. */
typedef struct Y3dEditDialog Y3dEditDialog;
typedef void (*Y3dEditDialogReleaseFunc)(Y3dEditDialog *entry);
struct Y3dEditDialog {
  YObject *Item;
  XyWidget *Dialog;
  void *Panel;
  Y3dEditDialogReleaseFunc Release;
};
/* The entry of the host (its release function) for the item, or null. */
Y3dEditDialog *Y3dEditDialog_Find(const YObject *item, Y3dEditDialogReleaseFunc release);
/* The dialog and the panel of that entry, or null without one. */
XyWidget *Y3dEditDialog_DialogOf(const YObject *item, Y3dEditDialogReleaseFunc release);
void *Y3dEditDialog_PanelOf(const YObject *item, Y3dEditDialogReleaseFunc release);
/* Keeps the dialog for the item (taking a reference) and raises it; null
   (nothing kept) for a missing argument or when out of memory. */
Y3dEditDialog *Y3dEditDialog_Add(YObject *item, XyWidget *dialog, void *panel,
                                 Y3dEditDialogReleaseFunc release);
/* Closes the dialogs of the host with that release function, or every
   dialog for null. */
void Y3dEditDialogs_CloseAll(Y3dEditDialogReleaseFunc release);

/* The application's node host: one dialog per node, opened (or raised and
   refreshed at cls's folder) under the node's "Edit Node" lock, which
   closing the dialog releases. */
int Y3dNodeEditHost_Edit(Y3dNode *node, Y3dNodeComponentClass *cls);
int Y3dNodeEditHost_IsEdited(Y3dNode *node);
/* The host's dialog and panel of node, or null. */
XyWidget *Y3dNodeEditHost_Dialog(Y3dNode *node);
Y3dNodePanel *Y3dNodeEditHost_Panel(Y3dNode *node);
/* Installs the host into the hooks; the application does it at start-up. */
void Y3dNodeEditHost_Install(void);
/* Closes every dialog of the host, releasing the locks. */
void Y3dNodeEditHost_CloseAll(void);

/* ---- The joint component's folder ---- */

/* The GUI block of a Joint folder: bone width, draw over, X min, X max,
   Y min, Y max, Z min, Z max, X, Y, Z friction. */
typedef struct Y3dJointGUI {
  XyWidget *Widgets[11];
} Y3dJointGUI;
void *Y3dJointNodeComponent_GUI(void *node, void *component, void *panel, void *folder,
                                int reason);

Y_END_DECLS

#endif
