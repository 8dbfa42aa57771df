/* The main menu bar with its key-table bindings, and the placement of
   deferred menu items, tool buttons and status-line buttons: the
   item-added hook, the path forms the destination builders accept, and
   the small exported helpers of the application layer. */
#ifndef YAPP_MENUS_H
#define YAPP_MENUS_H

#include "ycore/Defs.h"
#include "xy/Deferred.h"
#include "xy/Menu.h"
#include "xy/Resources.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* The main menu bar's widget, its menus, the separator above "Quit" (File
   items added later go before it) and the seven View toggles; set by
   Ylv_CreateMenu (the bar record itself is Ylv_MainMenuBar). */
extern XyWidget *Ylv_MenuBarW;
extern XyMenuBar *YlvMenu_File, *YlvMenu_Edit, *YlvMenu_Window, *YlvMenu_Debug, *YlvMenu_Help;
extern XyWidget *Ylv_FileMenuSeparatorW;
extern XyWidget *Ylv_3DWindowHeadersMenuBW, *Ylv_MenuBarMenuBW, *Ylv_TransformPanelMenuBW,
    *Ylv_ToolBarMenuBW, *Ylv_StatusPanelMenuBW, *Ylv_TimePanelMenuBW, *Ylv_FullScreenMenuBW;

/* Builds the main menu bar in Ylv_TopMatrixW once, with its menus, the
   pending "Menu->File", "Menu->Debug" and "Menu->Help" items and the
   key-table bindings of its shortcuts. */
void Ylv_CreateMenu(void);
/* Key-table callbacks that call the menu callback of the same family with
   no widget, their client data as the code and no call data. */
void YlvKCB_File(uint32_t key, uint32_t modifiers, void *word, void *clientData);
void YlvKCB_Edit(uint32_t key, uint32_t modifiers, void *word, void *clientData);
void YlvKCB_Window(uint32_t key, uint32_t modifiers, void *word, void *clientData);
void YlvKCB_TogglePanel(uint32_t key, uint32_t modifiers, void *word, void *clientData);
void YlvKCB_Toggle3DWindowHeaders(uint32_t key, uint32_t modifiers, void *word, void *clientData);
void YlvKCB_ToggleFullScreen(uint32_t key, uint32_t modifiers, void *word, void *clientData);
/* The Preferences menu: 12 shows the preferences dialog (built on the
   first call, refreshed and raised afterwards), 13 writes the preferences
   file; other codes do nothing. */
void YlvMCB_Preferences(XyWidget *widget, int code, void *callData);
/* A toggle's value-changed callback: stores its new state (0 or 1) into
   the byte given as client data. */
void YlvCB_SetToggle(XyWidget *toggle, void *flag, void *callData);
/* The native main menu of the macOS build; elsewhere it builds nothing.
   Returns 0. */
int Ylv_CocoaMenuBarCreate(void);

/* The toolkit's item-added hook: places a newly registered item when its
   path names a destination that exists, else leaves it pending. */
void Ylv_GUIItemAddFunction(XyDWidget *item);
/* Whether an item's path names a destination when the destination's
   builder scans the pending items; destinations are named by their arrow
   path ("Menu->File", "Menu->Select->Polygon", "Tool->Light") or are
   "MenuBar" or "Status". */
int Ylv_ItemPathNamesAtBuild(const char *path, const char *destination);
/* The registration index of the first pending item, at index from or
   later, whose path names the destination at build time; -1 when there is
   none. */
int64_t Ylv_FirstPendingItem(XyApp *app, const char *destination, int64_t from);
/* Realises into the menu, appended and in registration order, every
   pending item of the menu's application whose path names the
   destination at build time. */
void Ylv_RealizePendingMenuItems(XyMenuBar *menu, const char *destination);
/* The same for a tool bar or the status line: each such item becomes a
   button appended to it, sized by the tool-bar icon size preference. */
void Ylv_RealizePendingToolItems(XyWidget *toolBar, const char *destination);
/* Called once by the 3D panel's creation after the built-in items are
   registered; adds nothing of its own. */
void Y3dp_AddBuiltInFunctionsGUI(void);
/* Appends MarginSizeX 5 and MarginRight 2 at args[*count]; *count += 2. */
void Y3dp_SetPushButtonArgs(XyArg *args, int32_t *count);
/* (ignored, then name, value, ..., a null name): "selectingEnabled" and
   "deletingEnabled" store the value's low byte into their preference
   flag; other pairs are skipped whole. */
void Y3dp_VaSetValues(void *first, ...);

/* Destinations built by the left menu bar and the tool bar; null while
   they don't exist. */
extern XyMenuBar *Y3dMenu_Select, *Y3dMenu_Select_Points, *Y3dMenu_Select_Edges,
    *Y3dMenu_Select_Polygons, *Y3dMenu_Info, *Y3dMenu_Display, *Y3dMenu_Camera, *Y3dMenu_Spline,
    *Y3dMenu_Polygons, *Y3dMenu_Create, *Y3dMenu_Surface, *Y3dMenu_Geometry, *Y3dMenu_Effect,
    *Y3dMenu_Clone, *Y3dMenu_Delete, *Y3dMenu_Transform, *Y3dMenu_Hierarchy, *Y3dMenu_Light,
    *Y3dMenu_Material, *Y3dMenu_Texture, *Y3dMenu_Render, *Y3dMenu_Animation,
    *Y3dMenu_Constraints;
extern XyWidget *Y3dMenu_SelectCascadeBW, *Y3dMenu_SplineMenuFaceSeparatorW;
extern XyWidget *Y3dTool_LightMatrixW, *Y3dTool_CreateMatrixW, *Y3dTool_SurfaceMatrixW,
    *Y3dTool_CloneMatrixW, *Y3dTool_TransformMatrixW, *Y3dTool_HierarchyMatrixW,
    *Y3dTool_GeometryMatrixW;

Y_END_DECLS

#endif
