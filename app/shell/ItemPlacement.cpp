// Where deferred menu items, tool buttons and status-line buttons go: the
// toolkit's item-added hook places each newly registered item whose
// destination exists, and the destinations' builders realise the items
// still pending by the path forms they accept. Also the application's
// small exported helpers for plug-ins.
#include "yapp/Menus.h"

#include <stdarg.h>
#include <string.h>

#include "xy/App.h"
#include "xy/Strings.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"

namespace {

// Where in its menu the hook puts an item.
enum _Position { _End, _BeforeFileSeparator, _BeforeFaceSeparator, _AfterFaceSeparator, _SubMenu };

struct _MenuPlace {
  const char *Rest;             // the path after "Menu->" or "Menu/"
  XyMenuBar **Menu;
  XyMenuBar **Needs;            // placed only when this menu exists
  _Position Position;
  const char *SubMenu;          // the Select sub-menu's name
};

const _MenuPlace _MenuPlaces[] = {
    {"File", &YlvMenu_File, &YlvMenu_File, _BeforeFileSeparator, nullptr},
    {"Debug", &YlvMenu_Debug, &YlvMenu_File, _End, nullptr},
    {"Info", &Y3dMenu_Info, &Y3dMenu_Info, _End, nullptr},
    {"Display", &Y3dMenu_Display, &Y3dMenu_Display, _End, nullptr},
    {"Camera", &Y3dMenu_Camera, &Y3dMenu_Camera, _End, nullptr},
    {"Light", &Y3dMenu_Light, &Y3dMenu_Light, _End, nullptr},
    {"Create", &Y3dMenu_Create, &Y3dMenu_Create, _End, nullptr},
    {"Polygons", &Y3dMenu_Polygons, &Y3dMenu_Polygons, _End, nullptr},
    {"Surface", &Y3dMenu_Surface, &Y3dMenu_Surface, _End, nullptr},
    {"Transform", &Y3dMenu_Transform, &Y3dMenu_Transform, _End, nullptr},
    {"Hierarchy", &Y3dMenu_Hierarchy, &Y3dMenu_Hierarchy, _End, nullptr},
    {"Geometry", &Y3dMenu_Geometry, &Y3dMenu_Geometry, _End, nullptr},
    {"Material", &Y3dMenu_Material, &Y3dMenu_Material, _End, nullptr},
    {"Clone", &Y3dMenu_Clone, &Y3dMenu_Clone, _End, nullptr},
    {"Delete", &Y3dMenu_Delete, &Y3dMenu_Delete, _End, nullptr},
    {"Effect", &Y3dMenu_Effect, &Y3dMenu_Effect, _End, nullptr},
    {"Select", &Y3dMenu_Select, &Y3dMenu_Select, _End, nullptr},
    {"Spline", &Y3dMenu_Spline, &Y3dMenu_Spline, _BeforeFaceSeparator, nullptr},
    {"Face", &Y3dMenu_Spline, &Y3dMenu_Spline, _AfterFaceSeparator, nullptr},
    {"Select/Points", &Y3dMenu_Select_Points, &Y3dMenu_Select, _SubMenu, "Points"},
    {"Select/Edges", &Y3dMenu_Select_Edges, &Y3dMenu_Select, _SubMenu, "Edges"},
    {"Select/Polygons", &Y3dMenu_Select_Polygons, &Y3dMenu_Select, _SubMenu, "Polygons"},
    // The Effect build makes the Animation menu too.
    {"Animation", &Y3dMenu_Animation, &Y3dMenu_Effect, _End, nullptr},
};

struct _FolderPlace {
  const char *Rest;             // the path after "Tool->" or "Tool/"
  XyWidget **Folder;
};

const _FolderPlace _FolderPlaces[] = {
    {"Light", &Y3dTool_LightMatrixW},         {"Create", &Y3dTool_CreateMatrixW},
    {"Surface", &Y3dTool_SurfaceMatrixW},     {"Geometry", &Y3dTool_GeometryMatrixW},
    {"Clone", &Y3dTool_CloneMatrixW},         {"Transform", &Y3dTool_TransformMatrixW},
    {"Hierarchy", &Y3dTool_HierarchyMatrixW},
};

// Other spellings the builders accept besides the arrow path.
const struct {
  const char *Destination, *Form;
} _BuildForms[] = {
    {"Menu->Select", "Menu/Select"},
    {"Menu->Select->Points", "Menu/Select/Points"},
    {"Menu->Select->Edges", "Menu/Select/Edges"},
    // Both spellings of the polygon sub-menu's arrow form are in use.
    {"Menu->Select->Polygon", "Menu->Select->Polygons"},
    {"Menu->Select->Polygon", "Menu/Select/Polygons"},
    {"Menu->Spline", "Menu/Spline"},
    {"Menu->Face", "Menu/Face"},
    {"Menu->Geometry", "Menu/Geometry"},
};

// The rest of the path after the prefix, or null without that prefix.
const char *_After(const char *path, const char *arrow, const char *slash)
{
  if (!strncmp(path, arrow, 6))
    return path + 6;
  if (!strncmp(path, slash, 5))
    return path + 5;
  return nullptr;
}

void _ToolButton(XyWidget *parent, XyDWidget *item)
{
  Xy_ToolBarItemRealize(parent, item, nullptr, &Y3dp_Prefs.ToolBarIconSize,
                        &Y3dp_Prefs.ToolBarIconSize);
}

void _PlaceInMenu(XyDWidget *item, const char *rest)
{
  for (const _MenuPlace &p : _MenuPlaces) {
    if (strcmp(rest, p.Rest) != 0)
      continue;
    if (!*p.Needs)
      return;
    XyWidget *before = nullptr;
    switch (p.Position) {
    case _End:
      break;
    case _BeforeFileSeparator:
      before = Ylv_FileMenuSeparatorW;
      break;
    case _BeforeFaceSeparator:
      before = Y3dMenu_SplineMenuFaceSeparatorW;
      break;
    case _AfterFaceSeparator:
      if (!Y3dMenu_SplineMenuFaceSeparatorW)
        Y3dMenu_SplineMenuFaceSeparatorW = XyMenu_SeparatorNew(Y3dMenu_Spline);
      break;
    case _SubMenu:
      if (!*p.Menu)
        *p.Menu = XyMenu_NewVa(Y3dMenu_Select, p.SubMenu, XYMENU_POST_RIGHT, XyN(ImageSizeYPtr),
                               &Y3dp_Prefs.VMenuIconSize, nullptr);
      break;
    }
    if (*p.Menu)
      Xy_RealizeCachedMenuItem(*p.Menu, item, before);
    return;
  }
}

// The application's item i, when it is pending and its path names the
// destination at build time.
XyDWidget *_PendingFor(XyApp *app, int64_t i, const char *destination)
{
  auto *item = (XyDWidget *)app->DeferredWidgets[i];
  return item && !item->Widget && Ylv_ItemPathNamesAtBuild(item->Placement, destination) ? item
                                                                                          : nullptr;
}

// Calls realize for every pending item of the application whose path names
// the destination at build time. Realising makes widgets but registers
// nothing, so the list holds still.
template <typename Realize>
void _RealizePending(XyApp *app, const char *destination, Realize realize)
{
  for (int64_t i = 0; app && i < app->DeferredWidgets_Count; i++)
    if (XyDWidget *item = _PendingFor(app, i, destination))
      realize(item);
}

void _PlaceInFolder(XyDWidget *item, const char *rest)
{
  for (const _FolderPlace &p : _FolderPlaces)
    if (!strcmp(rest, p.Rest)) {
      if (*p.Folder)
        _ToolButton(*p.Folder, item);
      return;
    }
}

} // namespace

void Ylv_GUIItemAddFunction(XyDWidget *item)
{
  if (!item || !item->Placement || item->Widget)
    return;
  const char *path = item->Placement;
  if (const char *rest = _After(path, "Menu->", "Menu/"))
    _PlaceInMenu(item, rest);
  else if (const char *tool = _After(path, "Tool->", "Tool/"))
    _PlaceInFolder(item, tool);
  else if (!strcmp(path, "Status") && Y3dp_Panels_Count > 0 && Y3dp_Panels[0]->StatusPanelW)
    _ToolButton(Y3dp_Panels[0]->StatusPanelW, item);
}

int Ylv_ItemPathNamesAtBuild(const char *path, const char *destination)
{
  if (!path || !destination)
    return 0;
  if (!strcmp(path, destination))
    return 1;
  for (const auto &f : _BuildForms)
    if (!strcmp(destination, f.Destination) && !strcmp(path, f.Form))
      return 1;
  return 0;
}

int64_t Ylv_FirstPendingItem(XyApp *app, const char *destination, int64_t from)
{
  for (int64_t i = from < 0 ? 0 : from; app && i < app->DeferredWidgets_Count; i++)
    if (_PendingFor(app, i, destination))
      return i;
  return -1;
}

void Ylv_RealizePendingMenuItems(XyMenuBar *menu, const char *destination)
{
  if (menu)
    _RealizePending(XyWidget_App(menu->Pane), destination,
                    [menu](XyDWidget *item) { Xy_RealizeCachedMenuItem(menu, item, nullptr); });
}

void Ylv_RealizePendingToolItems(XyWidget *toolBar, const char *destination)
{
  _RealizePending(XyWidget_App(toolBar), destination,
                  [toolBar](XyDWidget *item) { _ToolButton(toolBar, item); });
}

void Y3dp_AddBuiltInFunctionsGUI(void) {}

void Y3dp_SetPushButtonArgs(XyArg *args, int32_t *count)
{
  if (!args || !count)
    return;
  args[*count] = {XyN(MarginSizeX), 5};
  args[*count + 1] = {XyN(MarginRight), 2};
  *count += 2;
}

void Y3dp_VaSetValues(void *first, ...)
{
  va_list list;
  va_start(list, first);
  while (const char *name = va_arg(list, const char *)) {
    const int value = va_arg(list, int);
    if (!strcmp(name, "selectingEnabled"))
      Y3dp_Prefs.selectingEnabled = (uint8_t)value;
    else if (!strcmp(name, "deletingEnabled"))
      Y3dp_Prefs.deletingEnabled = (uint8_t)value;
  }
  va_end(list);
}
