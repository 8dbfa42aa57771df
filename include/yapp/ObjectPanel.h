/* The object dialog: the property panel of one scene object (name and
   notes of its current level of detail, the Models that show it, output
   propagation, one folder per class of its class chain that has a panel GUI
   and one per object-component class), the geometry class's panel GUI
   (shadows and levels of detail), the object-edit hooks and the dialog host
   the application installs (app/edit/). GUI thread only. */
#ifndef YAPP_OBJECTPANEL_H
#define YAPP_OBJECTPANEL_H

#include "ycore/Defs.h"
#include "ycore/Tool.h"
#include "xy/Drawer.h"
#include "y3d/Component.h"
#include "y3d/Geometry.h"
#include "yapp/NodePanel.h"

Y_BEGIN_DECLS

typedef struct XyWidget XyWidget;
typedef struct Y3dObject Y3dObject;

/* Options of Y3dObjectPanel_New. */
enum {
  Y3DOBJECTPANEL_HEADER = 0x1,    /* the name field and the notes */
  Y3DOBJECTPANEL_TOGGLES = 0x2    /* "Follow selection" and "Apply to all" */
};

/* Made zero-filled through XyInfoPanel_New; the head's three panel words
   are the header row and the two toggles (each null without its option),
   its folder parent the widget the panel was built into, its class folders
   one Y3dPanelFolder per object class with a panel GUI and its component
   folders one slot per object-component class registered when the panel
   was built. */
typedef struct Y3dObjectPanel {
  XyInfoPanel Head;
  uint8_t FollowSelection;        /* 1 at creation */
  uint8_t ApplyToAll;             /* 1 at creation */
  XyWidget *NameField;            /* "ObjectNameW", or null */
  XyWidget *InstancesLabel;       /* "Instances: %lld" */
  XyWidget *OutputsLabel;         /* "Outputs: %d" */
  XyWidget *OutputsEnable;
  XyWidget *OutputsShow;
  XyDrawer HeaderDrawer;
  XyWidget *Notes;                /* "Notes", or null */
  Y3dObject *Object;              /* one reference, or null */
  YObject *ContextObject;         /* one reference, or null; kept for the caller */
  int64_t CallerValue;            /* kept for the caller; not interpreted */
  YInterface Interface;           /* initialised empty; not connected */
} Y3dObjectPanel;

/* The panel's widgets under its head. */
#define Y3dObjectPanel_HeaderRow(panel) ((panel)->Head.PanelWidgets[0])
#define Y3dObjectPanel_FollowSelectionToggle(panel) ((panel)->Head.PanelWidgets[1])
#define Y3dObjectPanel_ApplyToAllToggle(panel) ((panel)->Head.PanelWidgets[2])
#define Y3dObjectPanel_Parent(panel) ((panel)->Head.FolderParent)

/* Live object panels, each once. */
extern Y3dObjectPanel **Y3dp_ObjectPanels;
extern int64_t Y3dp_ObjectPanels_Count;
/* The follow-selection tip; a translation table may replace it. */
extern const char *Y3dLng_ObjectPanel_FollowSelection_Tooltip;

/* Builds the panel into parent for object (a reference is taken; null only
   without the header option) with the context object (a reference, or
   null) and the folder of classToOpen (or none) open. Null for a null
   parent, a null object with the header option, or when out of memory. */
Y3dObjectPanel *Y3dObjectPanel_New(XyWidget *parent, uint32_t options, Y3dObject *object,
                                   YObject *contextObject, int64_t callerValue,
                                   Y3dObjectComponentClass *classToOpen);
/* Y3dObjectPanel_UpdateSubSub(panel, object, null, -1, cls, classToOpen). */
void Y3dObjectPanel_Update(Y3dObjectPanel *panel, Y3dObject *object, Y3dObjectComponentClass *cls,
                           Y3dObjectComponentClass *classToOpen);
/* Shows object (nothing for null) in the panel, or with a null panel in
   every live panel that shows this very object: everything (cls null) or
   only cls's component folder; the folder of classToOpen opens. */
void Y3dObjectPanel_UpdateSubSub(Y3dObjectPanel *panel, Y3dObject *object, YObject *contextObject,
                                 int64_t callerValue, Y3dObjectComponentClass *cls,
                                 Y3dObjectComponentClass *classToOpen);
/* Unregisters and frees the panel (its widgets belong to the parent). */
void Y3dObjectPanel_Free(Y3dObjectPanel *panel);

/* ---- The object-edit hooks ---- */

/* Called as (panel or null, object, caller value, class, class to open,
   flags): Y3dObject_Edit passes (null, object, 0, null, null, flags), the
   geometry panel (null, geometry, its new level, null, null, 0). */
typedef int (*Y3dObjectEditFunc)(Y3dObjectPanel *panel, Y3dObject *object, int64_t callerValue,
                                 Y3dObjectComponentClass *cls,
                                 Y3dObjectComponentClass *classToOpen, uint32_t flags);
typedef int (*Y3dObjectIsEditedFunc)(Y3dObject *object);
/* Null at start; the application installs its host (Y3dObjectEditHost_Install). */
extern Y3dObjectEditFunc Y3dObject_EditFunc;
extern Y3dObjectIsEditedFunc Y3dObject_IsEditedFunc;
/* Calls Y3dObject_EditFunc when set (its answer), else 0. */
int Y3dObject_Edit(Y3dObject *object, uint32_t flags);
/* Calls Y3dObject_IsEditedFunc when set (its answer), else 0. */
int Y3dObject_IsEdited(Y3dObject *object);

/* The application's host: one dialog per object, made with the editing
   dialogs' shell and opened, or raised and refreshed, for the object;
   closing the dialog frees its panel. */
int Y3dObjectEditHost_Edit(Y3dObjectPanel *panel, Y3dObject *object, int64_t callerValue,
                           Y3dObjectComponentClass *cls, Y3dObjectComponentClass *classToOpen,
                           uint32_t flags);
int Y3dObjectEditHost_IsEdited(Y3dObject *object);
/* The host's dialog and panel of object, or null. */
XyWidget *Y3dObjectEditHost_Dialog(Y3dObject *object);
Y3dObjectPanel *Y3dObjectEditHost_Panel(Y3dObject *object);
/* Installs the host into the two hooks. */
void Y3dObjectEditHost_Install(void);
/* Closes every dialog of the host. */
void Y3dObjectEditHost_CloseAll(void);

/* ---- The geometry class's folder ---- */

/* The GUI block of the "Geometry" folder. */
typedef struct Y3dGeometryGUI {
  XyWidget *CastsShadows;
  XyWidget *ReceivesShadows;
  XyWidget *LODActive;            /* "Active" */
  XyWidget *Add, *Del, *AddSel, *Separate;
  XyWidget *Level;                /* "Level" */
  XyWidget *Distance;             /* "Distance" */
  XyDrawer LODDrawer;             /* "Levels Of Detail (LOD)" */
  XyWidget *BBoxLabel;
} Y3dGeometryGUI;

/* The panel GUI of Y3dGeometry_class, which Y3dObjectPanel_New installs:
   acts for reason 2 only (panel a Y3dObjectPanel, folder a Y3dPanelFolder). */
void _GeometryGUI(Y3dObject *geometry, void *panel, void *folder, int reason);

Y_END_DECLS

#endif
