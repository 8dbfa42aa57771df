// The left menu bar of the main 3D panel: a vertical, scrollable column of
// picture buttons, each a cascade menu of one family of commands. Nearly
// all entries are deferred items that plug-ins and other parts registered;
// a menu that would hold nothing but them is made only when one is pending.
#include "yapp/Bars.h"

#include <string.h>

#include "ycore/KeyTable.h"
#include "yimage/Image.h"
#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/ScrolledWindow.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/Traversal.h"
#include "yapp/BarIcons.h"
#include "yapp/MenuCommands.h"
#include "yapp/Menus.h"
#include "yapp/PendingServices.h"
#include "yapp/Prefs.h"

XyMenuBar *Y3dMenu_Select = nullptr, *Y3dMenu_Select_Points = nullptr,
          *Y3dMenu_Select_Edges = nullptr, *Y3dMenu_Select_Polygons = nullptr,
          *Y3dMenu_Info = nullptr, *Y3dMenu_Display = nullptr, *Y3dMenu_Camera = nullptr,
          *Y3dMenu_Spline = nullptr, *Y3dMenu_Polygons = nullptr, *Y3dMenu_Create = nullptr,
          *Y3dMenu_Surface = nullptr, *Y3dMenu_Geometry = nullptr, *Y3dMenu_Effect = nullptr,
          *Y3dMenu_Clone = nullptr, *Y3dMenu_Delete = nullptr, *Y3dMenu_Transform = nullptr,
          *Y3dMenu_Hierarchy = nullptr, *Y3dMenu_Light = nullptr, *Y3dMenu_Material = nullptr,
          *Y3dMenu_Texture = nullptr, *Y3dMenu_Render = nullptr, *Y3dMenu_Animation = nullptr,
          *Y3dMenu_Constraints = nullptr;
XyWidget *Y3dMenu_SelectCascadeBW = nullptr, *Y3dMenu_SplineMenuFaceSeparatorW = nullptr;

Y3dMenuBarButton Y3d_MenuBarButtons[Y3D_MENUBAR_BUTTONS_MAX];
int32_t Y3d_NumOfMenuBarButtons = 0;

namespace {

// What a row of the bar is and what goes into its menu.
enum _Kind {
  _Picture,           // a picture menu with the items of its path
  _Plain,             // an unstyled cascade menu without picture (Texture)
  _Select,            // the Select menu with its three sub-menus
  _Spline,            // spline items, the face separator, face items
  _Separator          // a separator on the bar
};
// The fixed entry at the top of a menu, separated from the items below.
enum _Fixed { _NoEntry, _Controls, _ZoomRegion };

struct _Row {
  _Kind Kind;
  const char *Name;             // the cascade name
  XyMenuBar **Menu;
  bool Always;                  // else made only when an item is pending for it
  const YpCImage *Icon;
  const char *Tip;
  _Fixed Fixed;
  const char *Items;            // the build-time destination of its items
};

const _Row _Rows[] = {
    {_Select, "Select", &Y3dMenu_Select, false, &Image_Menu_Select, "Select", _NoEntry,
     "Menu->Select"},
    {_Picture, "Info", &Y3dMenu_Info, true, &Image_Menu_Info, "Information", _NoEntry,
     "Menu->Info"},
    {_Picture, "Display", &Y3dMenu_Display, true, &Image_Menu_Display,
     "Display settings,\nhide/unhide objects", _Controls, "Menu->Display"},
    {_Picture, "Camera", &Y3dMenu_Camera, true, &Image_Menu_Camera, "Camera", _ZoomRegion,
     "Menu->Camera"},
    {_Separator, nullptr, nullptr, false, nullptr, nullptr, _NoEntry, nullptr},
    {_Spline, "Spline", &Y3dMenu_Spline, false, &Image_Menu_Spline, "Splines and Faces",
     _NoEntry, "Menu->Spline"},
    {_Picture, "Polygons", &Y3dMenu_Polygons, true, &Image_Menu_Polygons,
     "Polygon creating/editing", _NoEntry, "Menu->Polygons"},
    {_Picture, "Create", &Y3dMenu_Create, true, &Image_Menu_Primitives, "Create primitive",
     _NoEntry, "Menu->Create"},
    {_Picture, "Surface", &Y3dMenu_Surface, true, &Image_Menu_Surface, "Surface creation tools",
     _NoEntry, "Menu->Surface"},
    {_Separator, nullptr, nullptr, false, nullptr, nullptr, _NoEntry, nullptr},
    {_Picture, "Geometry", &Y3dMenu_Geometry, true, &Image_Menu_Geometry, "Geometry operations",
     _NoEntry, "Menu->Geometry"},
    {_Picture, "Effect", &Y3dMenu_Effect, true, &Image_Menu_Effect, "Effect", _NoEntry,
     "Menu->Effect"},
    {_Picture, "Clone", &Y3dMenu_Clone, true, &Image_Menu_Clone,
     "Clone: duplicate, instance, mirror tool etc.", _NoEntry, "Menu->Clone"},
    {_Picture, "Delete", &Y3dMenu_Delete, true, &Image_Menu_Delete, "Delete", _NoEntry,
     "Menu->Delete"},
    {_Separator, nullptr, nullptr, false, nullptr, nullptr, _NoEntry, nullptr},
    {_Picture, "Transform", &Y3dMenu_Transform, true, &Image_Menu_Transform, "Transform",
     _NoEntry, "Menu->Transform"},
    {_Picture, "Hierarchy", &Y3dMenu_Hierarchy, false, &Image_Menu_Hierarchy, "Hierarchy",
     _NoEntry, "Menu->Hierarchy"},
    {_Separator, nullptr, nullptr, false, nullptr, nullptr, _NoEntry, nullptr},
    {_Picture, "Light", &Y3dMenu_Light, true, &Image_Menu_Light, "Light sources", _NoEntry,
     "Menu->Light"},
    {_Picture, "Material", &Y3dMenu_Material, true, &Image_Menu_Material, "Material / Texture",
     _NoEntry, "Menu->Material"},
    {_Plain, "Texture", &Y3dMenu_Texture, false, nullptr, nullptr, _NoEntry, "Menu->Texture"},
    {_Picture, "Render", &Y3dMenu_Render, true, &Image_Menu_Render, "Render / preview", _NoEntry,
     "Menu->Render"},
    {_Separator, nullptr, nullptr, false, nullptr, nullptr, _NoEntry, nullptr},
    {_Picture, "Animation", &Y3dMenu_Animation, true, &Image_Menu_Animation, "Animation",
     _NoEntry, "Menu->Animation"},
    {_Picture, "Constraints", &Y3dMenu_Constraints, false, &Image_Menu_Skeleton, "Constraints",
     _NoEntry, "Menu->Constraints"},
};

// The Select menu's sub-menus and the destinations of their items.
const struct {
  const char *Name, *Items;
  XyMenuBar **Menu;
} _SelectSubMenus[] = {
    {"Points", "Menu->Select->Points", &Y3dMenu_Select_Points},
    {"Edges", "Menu->Select->Edges", &Y3dMenu_Select_Edges},
    {"Polygons", "Menu->Select->Polygon", &Y3dMenu_Select_Polygons},
};

// Alt as the X server reports it: Mod1, the modifier bit of Alt_L.
constexpr uint32_t _AltMask = 0x08;

void _CB_Display_Controls(XyWidget *widget, void *clientData, void *callData)
{
  Y3dpMCB_Display_Controls(widget, clientData, callData);
}

// Whether an item is pending for the destination.
bool _Pending(XyApp *app, const char *destination)
{
  return Ylv_FirstPendingItem(app, destination, 0) >= 0;
}

// A picture menu's cascade button, styled, with its tip, in the button
// table.
void _PictureButton(XyWidget *button, const char *tip)
{
  if (!button)
    return;
  Y3dp_MenuBarButtonStyle(button);
  XyString *text = XyString_New(tip, "Default");
  Xy_SetValuesVa(button, XyN(TipString), text, nullptr);
  XyString_Free(text);
  if (Y3d_NumOfMenuBarButtons < Y3D_MENUBAR_BUTTONS_MAX)
    Y3d_MenuBarButtons[Y3d_NumOfMenuBarButtons++] = {button, {0, 0, 0}};
}

// A cascade menu of the bar with its picture (none for the plain one).
XyMenuBar *_NewMenu(XyMenuBar *bar, const _Row &row)
{
  XyVisual *visual = (XyVisual *)bar->Pane->Display->TruecolorVisual;
  YcRGBAiColor background = XyMenu_BackgroundRGBAiColor;
  if (row.Kind == _Plain)
    return XyMenu_NewVa(bar, row.Name, XYMENU_POST_RIGHT, XyN(ImageSizeYPtr),
                        &Y3dp_Prefs.VMenuIconSize, nullptr);
  YpImage *icon = YpImage_FromCImage(row.Icon);
  XyMenuBar *menu =
      XyMenu_NewVa(bar, row.Name, XYMENU_POST_RIGHT, XyN(Visual), visual, XyN(BackgroundColor),
                   &background, XyN(LabelImage), icon, XyN(ImageSizeYPtr),
                   &Y3dp_Prefs.VMenuIconSize, nullptr);
  // The button holds the icon from here on; without one nobody does.
  if (menu && menu->Cascade)
    _PictureButton(menu->Cascade, row.Tip);
  else if (icon)
    _Y_Delete(&icon->Header);
  return menu;
}

// The fixed entry of the Display or the Camera menu; the Display controls
// are reachable through the key table too.
void _FixedEntry(XyMenuBar *menu, _Fixed fixed)
{
  if (fixed == _Controls) {
    XyMenu_PushButtonNew(menu, "Controls", 0, "Alt <Key>C", "Alt+C", 0, _CB_Display_Controls,
                         nullptr);
    Y_KeySetCallback("Display controls", 0x63, _AltMask, 0, _KCB_Display_Controls, nullptr);
  } else if (fixed == _ZoomRegion) {
    XyMenu_PushButtonNew(menu, "Zoom into region", 0, "Shift ~Ctrl <Key>Z", "Shift+Z", 0,
                         nullptr, nullptr);
  }
}

void _Items(XyMenuBar *menu, const _Row &row, XyApp *app)
{
  if (row.Fixed != _NoEntry) {
    _FixedEntry(menu, row.Fixed);
    if (_Pending(app, row.Items))
      XyMenu_SeparatorNew(menu);
  }
  Ylv_RealizePendingMenuItems(menu, row.Items);
  if (row.Kind == _Select) {
    for (const auto &sub : _SelectSubMenus)
      if (_Pending(app, sub.Items)) {
        *sub.Menu = XyMenu_NewVa(menu, sub.Name, XYMENU_POST_RIGHT, XyN(ImageSizeYPtr),
                                 &Y3dp_Prefs.VMenuIconSize, nullptr);
        Ylv_RealizePendingMenuItems(*sub.Menu, sub.Items);
      }
  } else if (row.Kind == _Spline && _Pending(app, "Menu->Face")) {
    Y3dMenu_SplineMenuFaceSeparatorW = XyMenu_SeparatorNew(menu);
    Ylv_RealizePendingMenuItems(menu, "Menu->Face");
  }
}

// Whether the row's menu is made, and for the Spline menu whether its first
// item is a face item (it then gets a second separator above it).
bool _Made(const _Row &row, XyApp *app, bool *faceFirst)
{
  if (row.Always)
    return true;
  const int64_t first = Ylv_FirstPendingItem(app, row.Items, 0);
  if (row.Kind != _Spline)
    return first >= 0;
  const int64_t face = Ylv_FirstPendingItem(app, "Menu->Face", 0);
  *faceFirst = face >= 0 && (first < 0 || face < first);
  return first >= 0 || face >= 0;
}

void _MenuBarButtons(XyMenuBar *bar, XyApp *app)
{
  YcRGBAiColor background = XyMenu_BackgroundRGBAiColor;
  XyVisual *visual = (XyVisual *)bar->Pane->Display->TruecolorVisual;
  for (int64_t i = Ylv_FirstPendingItem(app, "MenuBar", 0); i >= 0;
       i = Ylv_FirstPendingItem(app, "MenuBar", i + 1)) {
    auto *item = (XyDWidget *)app->DeferredWidgets[i];
    XyCallbackProc callback = nullptr;
    void *data = nullptr;
    if (item->Class == &XyDPushButton_class) {
      callback = ((XyDPushButton *)item)->Callback;
      data = ((XyDPushButton *)item)->ClientData;
    }
    item->Widget =
        Xy_BarPushButtonNewVa(bar, item->Name, 0, nullptr, nullptr, callback, data,
                              XyN(ShadowThickness), 1, XyN(Visual), visual,
                              XyN(BackgroundColor), &background, nullptr);
  }
}

void _Build(Y3dPanel *panel)
{
  XyArg scrolled[] = {{XyN(BackgroundColorPtr), (uint64_t)&Xy_BackgroundRGBAiColor},
                      {XyN(ScrollBarTroughColorPtr), (uint64_t)&Xy_BackgroundRGBAiColor},
                      {XyN(SliderColorPtr), (uint64_t)&Xy_ScrollbarSliderRGBAiColor},
                      {XyN(ShadowThickness), 0},
                      {XyN(ShadowType), 240},
                      {XyN(WorkAreaShadowThickness), 0},
                      {XyN(ScrollingPolicy), XYSCROLLING_AUTOMATIC},
                      {XyN(ScrollBarDisplayPolicyX), XYSCROLLBAR_AS_NEEDED},
                      {XyN(ScrollBarDisplayPolicyY), XYSCROLLBAR_AS_NEEDED},
                      {XyN(Spacing), 0},
                      {XyN(ResizableX), 0}};
  // The work area goes into the clip window that automatic scrolling
  // gives the scrolled window; the panel keeps the scrolled window itself.
  XyWidget *inner = XyScrolledWindow_New(panel->MiddleMatrixW, "VMenuBarScrW", scrolled,
                                         sizeof scrolled / sizeof *scrolled);
  if (!inner)
    return;
  panel->MenuBarScrW = _XyScrolledWindow_Part(inner) ? inner : inner->Parent;
  XyMenuBar *bar = XyMenuBar_New("VMenuBarW", inner, XYMENUBAR_SHADOW, XyMenu_FontList);
  if (!bar)
    return;
  panel->MenuBar = bar;
  XyWidget *barW = bar->Pane;
  XyScrolledWindow_SetAreas(panel->MenuBarScrW, nullptr, nullptr, barW);
  if (XyWidget *vertical = _XyScrolledWindow_Part(panel->MenuBarScrW)->ScrollBarY)
    Xy_SetValuesVa(vertical, XyN(Increment), 48, XyN(SmoothScrollSteps), 8,
                   XyN(ScrollWheelSmoothSteps), 3, XyN(ScrollWheelIncrement), 48, nullptr);
  Xy_SetValuesVa(barW, XyN(ShadowThickness), 1, XyN(ShadowType), 15, XyN(MarginSizeX), 1,
                 XyN(MarginSizeY), 1, XyN(Orientation), XYMENU_VERTICAL, XyN(SpacingY), 0,
                 XyN(ResizableX), 0, XyN(ResizableY), 0, XyN(AlignmentY), 0, nullptr);
  Xy_GeometryUpdateDisable(barW);

  XyApp *app = XyWidget_App(barW);
  for (const _Row &row : _Rows) {
    if (row.Kind == _Separator) {
      XyMenuBar_SeparatorNew(bar);
      continue;
    }
    bool faceFirst = false;
    if (!_Made(row, app, &faceFirst))
      continue;
    if (faceFirst)
      XyMenuBar_SeparatorNew(bar);
    *row.Menu = _NewMenu(bar, row);
    if (!*row.Menu)
      continue;
    if (row.Kind == _Select)
      Y3dMenu_SelectCascadeBW = (*row.Menu)->Cascade;
    _Items(*row.Menu, row, app);
  }
  _MenuBarButtons(bar, app);

  Xy_GeometryUpdateEnable(barW, 25);
  XyWidget_Manage(panel->MenuBarScrW);
}

} // namespace

void Y3dp_MenuBarButtonStyle(XyWidget *button)
{
  if (!button)
    return;
  // Label type and arrow spacing by the preference, and the size the arrow
  // and the vertical margin follow; another value keeps the label as it is.
  struct _Style {
    int32_t LabelType, ArrowSpacing;
  };
  static const _Style styles[] = {{XYLABEL_IMAGE, 0},
                                  {XYLABEL_STRING, 12},
                                  {XYLABEL_IMAGE_OVER_STRING, 4}};
  const int32_t which = Y3dp_Prefs.MenuBarButtons;
  int32_t v = 1;
  if (which >= 0 && which < 3) {
    v = which == Y3DP_MENUBAR_ICONS ? Y3dp_Prefs.VMenuIconSize : 32;
    Xy_SetValuesVa(button, XyN(LabelType), styles[which].LabelType, XyN(MarginSizeX), 0,
                   XyN(MarginLeft), 0, XyN(MarginRight), 0, XyN(ArrowSpacing),
                   styles[which].ArrowSpacing, nullptr);
  }
  Xy_SetValuesVa(button, XyN(ArrowWidth), v * 6 / 26, XyN(ArrowLength), v * 4 / 26,
                 XyN(MarginSizeY), v / 13, XyN(ShadowThickness), 0, nullptr);
}

void _KCB_Display_Controls(uint32_t, uint32_t, void *, void *clientData)
{
  Y3dpMCB_Display_Controls(nullptr, clientData, nullptr);
}

void Y3dp_MenuBarOnOff(Y3dPanel *panel, uint8_t show)
{
  if (!panel)
    return;
  if (!panel->MenuBar)
    _Build(panel);
  if (!panel->MenuBar)
    return;
  XyWidget_Manage(panel->MenuBar->Pane);
  panel->MenuBarOn = show;
  XyWidget *layout = panel->LayoutW;
  if (layout)
    Xy_GeometryUpdateDisable(layout);
  Y3dPanel_WindowBordersOnOff(panel);
  if (show)
    XyWidget_Manage(panel->MenuBarScrW);
  else
    XyWidget_Unmanage(panel->MenuBarScrW);
  if (layout)
    Xy_GeometryUpdateEnable(layout, 9);
}

void Y3dp_MenuBarFree(Y3dPanel *panel)
{
  if (!panel || !panel->MenuBar)
    return;
  XyMenuBar_Free(panel->MenuBar);
  panel->MenuBar = nullptr;
  for (const _Row &row : _Rows)
    if (row.Menu)
      *row.Menu = nullptr;
  for (const auto &sub : _SelectSubMenus)
    *sub.Menu = nullptr;
  Y3dMenu_SelectCascadeBW = Y3dMenu_SplineMenuFaceSeparatorW = nullptr;
  Y3d_NumOfMenuBarButtons = 0;
}
