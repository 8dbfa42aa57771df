// The header of an application 3D window: its layout and preferred size,
// the callbacks of its items, the camera menu built from the scene's camera
// rigs, picking a camera from the scene, and the header highlight of the
// active window.
#include "yapp/WindowHeader.h"

#include <stdio.h>

#include <algorithm>
#include <vector>

#include <X11/X.h>

#include "ycore/Color.h"
#include "ycore/Log.h"
#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Layout.h"
#include "xy/Label.h"
#include "xy/Menu.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "yapp/CameraRig.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/Prefs.h"
#include "yapp/SceneFiles.h"
#include "yapp/Settings.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "yapp/WindowSettings.h"
#include "ygl/Display.h"
#include "yrender/Renderer.h"

#include "WindowHeaderInternal.h"

// _Y3dWindow_SetHighlight hands the address of this colour to the widgets, so it is a lasting
// object and not a local value.
YcRGBAiColor YGUI_ActiveWindowHeaderRGBAiColor = {0x2400, 0x4800, 0x8C00, 0xFFFF};

namespace {

// Change flags for _Redraw: the first goes with a change of camera, the second with switching
// textures.
constexpr uint32_t _CAMERA = 0x80, _MATERIAL_TYPE = 0x80000;
constexpr int _MESSAGE_MS = 5000;

Y3dpWindow *_App(void *window) { return Y3dpWindow_Cast((Y3dWindow *)window); }

bool _Shown(XyWidget *widget) { return widget && Xy_IsManaged(widget); }

XyWidget *_Pane(XyMenuBar *bar) { return bar ? bar->Pane : nullptr; }

void _SetLabel(XyWidget *widget, const char *text)
{
  if (!widget)
    return;
  // A null or empty text becomes "-", so a button never ends up with a blank label.
  if (XyString *s = XyString_SimpleNew(text && *text ? text : "-")) {
    Xy_SetValuesVa(widget, XyN(LabelString), s, nullptr);
    XyString_Free(s);
  }
}

const char *_ClassName(const void *object)
{
  const YObject *o = (const YObject *)object;
  return o && o->Class ? o->Class->Name : nullptr;
}

void _Redraw(Y3dWindow *window, uint32_t changeFlags, uint32_t reasons)
{
  Y3dWindow_Redraw(window, Y3d_Scene, changeFlags, reasons, 1);
}

Y3dRenderer *_Current(Y3dpWindow *w) { return w->RendererSet ? w->RendererSet->Current : nullptr; }

// The 3D views are the perspective, top, front and right ones. A null view is none of them, even
// if one of the window's view pointers is null as well.
bool _Is3DView(Y3dpWindow *w, Y3dView *view)
{
  return view && (view == w->Window.PerspectiveView || view == w->TopView ||
                  view == w->FrontView || view == w->RightView);
}

// The textures toggle shows in the 3D views while the renderer can texture.
bool _TexturesShown(Y3dpWindow *w, Y3dView *view)
{
  Y3dRenderer *r = _Current(w);
  return _Is3DView(w, view) && r && (r->DrawingMode & Y3DDRAWMODE_TEXTURES);
}

void _SetViewToggles(Y3dpWindow *w)
{
  Y3dWindow *window = &w->Window;
  // The toggles are set from CurrentView, so this must run after CurrentView has changed.
  for (int64_t i = 0; i < window->Views_Count; i++)
    if (XyWidget *t = window->Views[i]->ToggleW)
      XyToggleButton_SetState(t, window->Views[i] == window->CurrentView, 0);
}

void _SetRendererToggles(Y3dpWindow *w)
{
  Y3dRenderer *r = _Current(w);
  for (int64_t i = 0; i < w->RendererToggles_Count; i++) {
    XyWidget *t = w->RendererToggles[i];
    XyBase *base = XyWidgetGetBase(t);
    // A toggle's UserData0 holds the class its renderer belongs to, and comparing it with the
    // current renderer's class finds the one to switch on. Without a renderer all of them go off.
    XyToggleButton_SetState(t, r && base && base->UserData0 == (void *)r->Header.Class, 0);
  }
}

void _RefreshSettingsDialog(Y3dWindow *window)
{
  // The dialog is refreshed only while it is editing this very window.
  if (Y3dWindow_BeingEdited(window))
    _Y3dWindow_UpdateSettingsDialog(window, 0);
}

// After the renderer changed: its name on the menu button, the settings
// dialog and the textures toggle.
void _RendererChanged(Y3dpWindow *w)
{
  _Window_SetRendererLabel(w);
  _RefreshSettingsDialog(&w->Window);
  _Window_UpdateHeader(&w->Window);
}

bool _ToggledOn(void *callData)
{
  auto *data = (const XyToggleButtonCallbackData *)callData;
  return data && data->State;
}

bool _Pressed(const XyEvent *event, uint32_t button)
{
  return event && event->Type == ButtonPress && event->Button.Button == button;
}

// Geometry of a child of the header layout.
void _Place(XyWidget *child, int32_t x, int32_t y, int32_t width, int32_t height)
{
  if (auto *h = (XyConstraintHead *)child->Constraints) {
    h->X = x, h->Y = y;
    // Sizes are kept to at least 1, since X windows cannot have a zero width or height. A narrow
    // header can lead the layout to ask for less than that.
    h->Width = std::max(width, 1), h->Height = std::max(height, 1);
  }
}

void _Preferred(XyWidget *child, int32_t height, int32_t *width, int32_t *preferredHeight)
{
  *width = *preferredHeight = 0;
  Xy_GetPreferredSize(child, 0, height, width, preferredHeight);
}

// A child centred in the height, its left edge at x (or its right edge at
// x when it is right-aligned); its preferred width.
int32_t _PlaceCentred(XyWidget *child, int32_t x, int32_t height, bool rightAligned = false)
{
  int32_t pw, ph;
  _Preferred(child, 0, &pw, &ph);
  // In a height of 30 a child 20 high gets y = 5. With x = 200 and a preferred width of 50 it
  // starts at 200, or at 150 when right-aligned.
  _Place(child, rightAligned ? x - pw : x, (height - ph) / 2, pw, ph);
  return pw;
}

// The camera rigs among the scene's root nodes.
struct _Rig {
  Y3dNode *Root;
  Y3dCamera *Camera;
  Y3dModel *Model;
};

// Collects the rigs afresh from the scene on each call, in the order of its root nodes. The camera
// menu depends on that order: its entries are matched to rigs by position alone.
std::vector<_Rig> _Rigs()
{
  std::vector<_Rig> rigs;
  Y3dScene *scene = Y3d_Scene;
  for (int64_t i = 0; scene && i < scene->RootNodes_Count; i++) {
    _Rig rig = {scene->RootNodes[i], nullptr, nullptr};
    if (Y3dNode_IsCameraRig(scene, rig.Root, &rig.Camera, &rig.Model) && rig.Camera && rig.Model)
      rigs.push_back(rig);
  }
  return rigs;
}

// The Perspective view takes the rig's camera, its own becoming previous.
void _UseRig(Y3dpWindow *w, Y3dCamera *camera, Y3dModel *model)
{
  Y3dWindow *window = &w->Window;
  Y3dView *view = window->PerspectiveView;
  if (!view)
    return;
  // The present pair has to be saved first, because the next call overwrites it. The previous
  // slots take references of their own, so the old camera outlives its replacement and _EH_Camera
  // can bring it back.
  Y3dWindow_SetLastCameraByViewClass(window, &Y3dPerspectiveView_class, view->Camera,
                                     view->CameraModel);
  Y3dWindow_SetCameraByViewClass(window, &Y3dPerspectiveView_class, camera, model);
}

// Gives the children of the menu pane, including those that are not managed, so the count may
// exceed the number of entries on show. Without a menu the result is null and the count 0.
XyWidget **_MenuEntries(Y3dpWindow *w, int64_t *count)
{
  XyWidget *pane = w->CameraMenu ? w->CameraMenu->Pane : nullptr;
  auto *composite = pane ? (XyCompositeWidget *)pane : nullptr;
  *count = composite ? composite->Composite.NumChildren : 0;
  return composite ? composite->Composite.Children : nullptr;
}

// Handles one event of the pick started by _CB_PickCameraFromScene. A pick that does not fit only
// prints a message and returns without ending the pick, so the user can try again; it ends with
// button 3 or with a usable camera.
void _PickCB_Camera(Y3dpPickEvent *event, void *window, int64_t count, Y3dItem *items)
{
  XyApp_Sync(Xy_App);
  Y3dpWindow *w = _App(window);
  if (!event || event->Reason == Y3DPPICK_ABORTED || !w)
    return;
  if (event->Button == 3) {
    Y3dp_PickEnd();
    return;
  }
  if (event->Button != 1 || count < 1 || !items || items[0].type != Y3DITEM_MODEL)
    return;
  Y3dNode *node = items[0].model ? &items[0].model->Node : nullptr;
  Y3dCamera *camera = nullptr;
  Y3dModel *model = nullptr;
  // Being a model is not enough: the node must be the root of a rig, and the rig must yield both a
  // camera and its model, since the view needs the pair.
  if (!node || !Y3dNode_IsCameraRig(Y3d_Scene, node, &camera, &model) || !camera || !model) {
    Y3dp_PrintMessage(8, _MESSAGE_MS, "Pick the root of a Camera/AimPoint hierarchy.");
    return;
  }
  Y3dView *view = w->Window.PerspectiveView;
  // Both must match, because one camera can be held by several models.
  if (view && view->Camera == camera && view->CameraModel == model) {
    Y3dp_PrintMessage(8, _MESSAGE_MS, "The current Window [%s] is already using this Camera.",
                      w->Window.Header.Name ? w->Window.Header.Name : "");
    return;
  }
  Y3dp_PickEnd();
  Y3dWindow_SetCameraByViewClass(&w->Window, &Y3dPerspectiveView_class, camera, model);
  Y3dNode *parent = model->Node.Parent;
  _SetLabel(w->CameraMenuButtonW, parent ? parent->Header.Name : nullptr);
  _Redraw(&w->Window, _CAMERA, 0);
}

void _CB_PickCameraFromScene(XyWidget *, void *window, void *)
{
  const int fg = (int)Xy_ForegroundRGBA8pColor, key = (int)Y3dp_Prefs.MessageRGBA8pColors[2];
  XyString *message = XyString_NewVa(
      0, XYSTRING_FONT, "Default", XYSTRING_RGBA, fg, XYSTRING_TEXT, "Pick Camera:    ",
      XYSTRING_FONT, "FixedWidth", XYSTRING_RGBA, key, XYSTRING_TEXT, "LMB", XYSTRING_FONT,
      "Default", XYSTRING_RGBA, fg, XYSTRING_TEXT, ": pick Camera Model  ", XYSTRING_FONT,
      "FixedWidth", XYSTRING_RGBA, key, XYSTRING_TEXT, "RMB/Esc", XYSTRING_FONT, "Default",
      XYSTRING_RGBA, fg, XYSTRING_TEXT, ": cancel", XYSTRING_END);
  // The window travels as the callback's data, so the picked camera goes to the window whose menu
  // was used, wherever the pick is made.
  Y3dp_PickRequest(message, Y3DITEM_MODEL, _PickCB_Camera, window, nullptr, 0);
}

void _CB_PickCameraFromMenu(XyWidget *toggle, void *window, void *)
{
  Y3dpWindow *w = _App(window);
  if (!w)
    return;
  int64_t count = 0, position = -1, managed = 0;
  XyWidget **entries = _MenuEntries(w, &count);
  for (int64_t i = 0; i < count; i++) {
    // The position is taken before the entry itself is counted, so it is zero-based among the
    // managed entries. Hidden spare toggles do not shift it.
    if (entries[i] == toggle)
      position = managed;
    managed += Xy_IsManaged(entries[i]) ? 1 : 0;
  }
  const std::vector<_Rig> rigs = _Rigs();
  // The menu must show one entry per rig plus "Pick from Scene" in front. If rigs have come or
  // gone since it was filled, positions no longer match the scene and the wrong camera could be
  // chosen, so nothing is changed.
  if (managed != (int64_t)rigs.size() + 1) {
    printf("%s() %s:%d  %sCamera list mismatch with Scene%s needs to be updated\n", __func__,
           Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal);
    fflush(stdout);
    return;
  }
  // Position 0 is "Pick from Scene" and -1 means the toggle was not found. With 3 rigs, positions
  // 1 to 3 are valid and position 3 picks rigs[2].
  if (position < 1 || position > (int64_t)rigs.size())
    return;
  const _Rig &rig = rigs[(size_t)position - 1];
  _UseRig(w, rig.Camera, rig.Model);
  _SetLabel(w->CameraMenuButtonW, rig.Root->Header.Name);
  // The window shows the chosen camera at once.
  _Redraw(&w->Window, _CAMERA, 0);
}

void _Paint(XyWidget *widget, YcRGBAiColor *background, YcRGBAiColor *foreground)
{
  if (!widget)
    return;
  // Without a foreground only the background is set, and the widget's text colour stays as it was.
  if (foreground)
    Xy_SetValuesVa(widget, XyN(BackgroundColorPtr), background, XyN(ForegroundColorPtr),
                   foreground, nullptr);
  else
    Xy_SetValuesVa(widget, XyN(BackgroundColorPtr), background, nullptr);
}

} // namespace

void _Window_SetRendererLabel(Y3dpWindow *w)
{
  _SetLabel(w->RendererMenuButtonW, _ClassName(_Current(w)));
}

void Y3dpWindow_UpdateUI(YObject *window)
{
  if (!window) {
    for (int64_t p = 0; p < Y3dp_Panels_Count; p++)
      for (int64_t i = 0; Y3dp_Panels[p] && i < Y3dp_Panels[p]->Windows_Count; i++)
        Y3dpWindow_UpdateUI(Y3dp_Panels[p]->Windows[i]);
    return;
  }
  Y3dpWindow *w = _App(window);
  if (!w)
    return;
  // Toggles and labels are derived again from the window's current renderer and view, so this can
  // be called after any change to those without saying what changed.
  _SetRendererToggles(w);
  _Window_SetRendererLabel(w);
  _RefreshSettingsDialog(&w->Window);
  _SetViewToggles(w);
  _Window_SetViewModeGUI(&w->Window, w->Window.CurrentView);
}

void _Window_SetViewModeGUI(Y3dWindow *window, Y3dView *view)
{
  Y3dpWindow *w = _App(window);
  if (!w)
    return;
  // Only the header items the window has are managed: one made without a
  // renderer menu still shows each view's own header widgets for that view
  // alone, and one made without any header items has nothing to change.
  std::vector<XyChangeManageItem> items;
  auto add = [&](XyWidget *widget, bool shown) {
    if (widget)
      items.push_back({widget, (uint8_t)(shown ? 1 : 0)});
  };
  // At most one view's own header widget is shown, that of the view given. With a null view they
  // are all hidden.
  for (int64_t i = 0; i < window->Views_Count; i++)
    add(window->Views[i]->HeaderW, window->Views[i] == view);
  add(w->TexturesToggleW, _TexturesShown(w, view));
  // The camera menu acts on the perspective view alone, so it is offered only there.
  add(_Pane(w->CameraMenuBar), view && view == window->PerspectiveView);
  // The renderer menu is hidden for these three views and stays for the others, and also when
  // there is no view.
  add(_Pane(w->RendererMenuBar),
      !(view && (view == w->SchematicsView || view == w->TextureView || view == w->AnimationView)));
  add(w->SchematicsViewRecord.OrientationToggleW, view && view == w->SchematicsView);
  if (!items.empty())
    XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
  _SetLabel(w->ViewMenuButtonW, view ? _ClassName(view) : nullptr);
}

void _Window_UpdateHeader(Y3dWindow *window)
{
  Y3dpWindow *w = _App(window);
  if (!w || !w->TexturesToggleW)
    return;
  const bool shown = _TexturesShown(w, window->CurrentView);
  XyChangeManageItem item = {w->TexturesToggleW, (uint8_t)(shown ? 1 : 0)};
  XyWidgets_ChangeManage(&item, 1);
  // _Current cannot be null here, as _TexturesShown is true only with a renderer. The toggle
  // follows the renderer's Tx, which may differ from that of the renderer used before.
  if (shown)
    XyToggleButton_SetState(w->TexturesToggleW, _Current(w)->Tx ? 1 : 0, 0);
}

void _Y3dWindow_SetHighlight(Y3dWindow *window, int on)
{
  Y3dpWindow *w = _App(window);
  if (!w)
    return;
  // With the preference off, a request to light the header paints the normal menu colours instead,
  // so a header lit earlier is put back.
  const bool lit = on && Y3dp_Prefs.WindowHighlight;
  YcRGBAiColor *background = lit ? &YGUI_ActiveWindowHeaderRGBAiColor : &XyMenu_BackgroundRGBAiColor;
  YcRGBAiColor *foreground = lit ? &Xy_WhiteRGBAiColor : &XyMenu_ForegroundRGBAiColor;
  _Paint(w->HeaderLayoutW, background, nullptr);
  // The menu bars around the buttons too, or the header shows patches of
  // the normal colour.
  for (XyMenuBar *bar : {w->ViewMenuBar, w->CameraMenuBar, w->RendererMenuBar})
    _Paint(_Pane(bar), background, nullptr);
  for (XyWidget *button : {w->ViewMenuButtonW, w->CameraMenuButtonW, w->RendererMenuButtonW}) {
    XyCascadeButtonPart *cascade = button ? _XyCascadeButton_Part(button) : nullptr;
    // A button that is highlighted itself keeps its own colours while the header is being lit.
    // When the header goes back to normal this test does not apply, so no button is left in the
    // active colours.
    if (lit && cascade && cascade->Highlighted)
      continue;
    _Paint(button, background, foreground);
  }
  _Paint(w->TexturesToggleW, background, foreground);
  _Paint(w->WindowSizeButtonW, background, foreground);
  if (w->HeaderLayoutW)
    Xy_BranchRedraw(w->HeaderLayoutW, 0, 0, 1);
}

void _Y3dWindow_UpdateCameraInfo(Y3dWindow *window)
{
  Y3dpWindow *w = _App(window);
  if (!w || !w->CameraMenu)
    return;
  const std::vector<_Rig> rigs = _Rigs();
  if (rigs.empty())
    return;
  int64_t count = 0;
  _MenuEntries(w, &count);
  // This entry must be created first: index 0 is reserved for it, and rig n sits at index n + 1.
  if (count == 0)
    XyMenu_PushButtonNew(w->CameraMenu, "Pick from Scene", 0, nullptr, nullptr, 0,
                         _CB_PickCameraFromScene, w);
  // Adds toggles until there is one per rig, reading the count anew after each. If one cannot be
  // made the count would not grow, so the function returns instead of looping forever.
  for (_MenuEntries(w, &count); count < (int64_t)rigs.size() + 1; _MenuEntries(w, &count))
    if (!XyMenu_ToggleButtonNew(w->CameraMenu, "Camera", 0, 0, nullptr, nullptr, 0,
                                _CB_PickCameraFromMenu, w))
      return;
  // Fetched again, because entries may have been added since the last time.
  XyWidget **entries = _MenuEntries(w, &count);
  Y3dView *view = window->PerspectiveView;
  const char *current = nullptr;
  std::vector<XyChangeManageItem> items;
  for (int64_t i = 0; i < count; i++) {
    if (i >= 1 && i <= (int64_t)rigs.size()) {
      const _Rig &rig = rigs[(size_t)i - 1];
      // The model is compared too, so of two rigs sharing a camera only the one in use is marked.
      const bool used = view && view->Camera == rig.Camera && view->CameraModel == rig.Model;
      _SetLabel(entries[i], rig.Root->Header.Name);
      XyToggleButton_SetState(entries[i], used, 0);
      if (used)
        current = rig.Root->Header.Name ? rig.Root->Header.Name : "-";
    }
    // Spare toggles are hidden, not destroyed, and serve again when rigs are added. With 5 entries
    // and 2 rigs, indices 0 to 2 are shown and 3 and 4 hidden. _CB_PickCameraFromMenu counts only
    // the managed ones for this reason.
    items.push_back({entries[i], (uint8_t)(i <= (int64_t)rigs.size() ? 1 : 0)});
  }
  XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
  // When the view uses none of the rigs, the button keeps its label.
  if (current)
    _SetLabel(w->CameraMenuButtonW, current);
}

// Places the managed items from both ends: left grows as items are added from the left edge, right
// shrinks as they are added from the right edge, and the settings button goes between. The
// layout's UserData0 must hold the window. Hidden items take no space.
void _Window_HeaderLayout(XyWidget *layout, int32_t width, int32_t height)
{
  XyBase *base = layout ? XyWidgetGetBase(layout) : nullptr;
  Y3dpWindow *w = base ? _App(base->UserData0) : nullptr;
  if (!w)
    return;
  int32_t pw = 0, ph = 0, left = 0;
  if (XyWidget *bar = _Pane(w->ViewMenuBar); _Shown(bar)) {
    _Preferred(bar, 0, &pw, &ph);
    _Place(bar, 0, 0, pw, height);
    left = pw + 4;
  }
  Y3dView *view = w->Window.CurrentView;
  for (XyWidget *child : {_Pane(w->CameraMenuBar), view ? view->HeaderW : nullptr})
    if (_Shown(child))
      left += _PlaceCentred(child, left, height);
  if (_Shown(w->SettingsButtonW)) {
    const int32_t margin = ((XyLayoutWidget *)layout)->Layout.MarginSizeY;
    _Preferred(w->SettingsButtonW, 0, &pw, &ph);
    // The settings button is centred in the header unless the items on the left reach too far. At
    // width 600 and a button width of 40 it starts at 280, but with left at 300 it moves to 304.
    _Place(w->SettingsButtonW, std::max(width / 2 - pw / 2, left + 4), margin, pw,
           height - 2 * margin);
  }
  int32_t right = width - 2;
  if (_Shown(w->WindowSizeButtonW)) {
    _Preferred(w->WindowSizeButtonW, height - 2, &pw, &ph);
    _Place(w->WindowSizeButtonW, right - pw, 0, pw, height);
    // With a width of 600 and a button width of 20, the button starts at 578 and the next item
    // must end by 574, which leaves a gap of 4.
    right = width - pw - 6;
  }
  if (XyWidget *bar = _Pane(w->RendererMenuBar); _Shown(bar)) {
    _Preferred(bar, 0, &pw, &ph);
    _Place(bar, right - pw, 0, pw, height);
    right -= pw + 4;
  }
  if (XyWidget *toggle = w->SchematicsViewRecord.OrientationToggleW; _Shown(toggle))
    right -= _PlaceCentred(toggle, right, height, true) + 4;
  // This is the last item on the right, so right need not be moved any further.
  if (_Shown(w->TexturesToggleW))
    _PlaceCentred(w->TexturesToggleW, right, height, true);
}

void _Window_HeaderGetPreferredSize(XyWidget *layout, XyWidgetGeometry *reply)
{
  if (!reply)
    return;
  XyBase *base = layout ? XyWidgetGetBase(layout) : nullptr;
  Y3dpWindow *w = base ? _App(base->UserData0) : nullptr;
  auto *composite = layout ? (XyCompositeWidget *)layout : nullptr;
  int32_t n = 0, sum = 0, highest = 0;
  for (int64_t i = 0; composite && i < composite->Composite.NumChildren; i++) {
    XyWidget *child = composite->Composite.Children[i];
    if (!_Shown(child))
      continue;
    int32_t pw = 0, ph = 0;
    _Preferred(child, 0, &pw, &ph);
    // The size button counts with its present width, not its preferred one, which depends on the
    // height it is given.
    if (w && child == w->WindowSizeButtonW)
      pw = (int32_t)child->Width;
    n++, sum += pw, highest = std::max(highest, ph);
  }
  // 6 for the edges plus the items with gaps of 4 between them: widths 50, 60 and 70 give 6 + 180
  // + 8 = 194. With nothing on show the header asks for 2 by 12, so it never asks for a zero size.
  const uint32_t width = (uint32_t)(n ? 6 + sum + 4 * n - 4 : 2);
  const uint32_t height = (uint32_t)(n ? highest : 12);
  // Only a dimension that differs from the layout's present size is marked as requested; without a
  // layout neither is.
  reply->RequestMode = (layout && width != layout->Width ? XYGEOMETRY_WIDTH : 0) |
                       (layout && height != layout->Height ? XYGEOMETRY_HEIGHT : 0);
  reply->Width = width;
  reply->Height = height;
}

void _CB_ViewMode(XyWidget *toggle, void *window, void *callData)
{
  Y3dpWindow *w = _App(window);
  // Calls for a toggle going off are ignored, so changing from one view to another is handled
  // once, by the toggle that goes on.
  if (!w || !_ToggledOn(callData))
    return;
  Y3dWindow *win = &w->Window;
  for (int64_t i = 0; i < win->Views_Count; i++) {
    Y3dView *view = win->Views[i];
    if (view->ToggleW != toggle || view == win->CurrentView)
      continue;
    // Kept so that _EH_ViewMode can switch back to it; it must be saved before CurrentView is
    // overwritten.
    w->PreviousView = win->CurrentView;
    win->CurrentView = view;
    _Window_SetViewModeGUI(win, view);
    if (_Y3dp_ExposeBufferInOS)
      _Redraw(win, 0, 2);
    return;
  }
}

void _EH_ViewMode(XyWidget *, XyEvent *event, void *window, uint8_t *)
{
  Y3dpWindow *w = _App(window);
  if (!w || !_Pressed(event, 2) || !w->PreviousView)
    return;
  Y3dWindow *win = &w->Window;
  // Swapping makes the next middle click return to the view just left.
  std::swap(win->CurrentView, w->PreviousView);
  _Window_SetViewModeGUI(win, win->CurrentView);
  _Redraw(win, 0, 2);
  // No view toggle was clicked here, so they have to be brought in line with the new view.
  _SetViewToggles(w);
}

void _EH_Camera(XyWidget *, XyEvent *event, void *window, uint8_t *)
{
  Y3dpWindow *w = _App(window);
  Y3dView *view = w ? w->Window.PerspectiveView : nullptr;
  if (!view || !_Pressed(event, 2) || !view->PreviousCamera || !view->PreviousCameraModel ||
      !view->PreviousCameraModel->Node.Parent)
    return;
  // Camera and model are swapped as pairs so that they stay matched. The counts need no change,
  // since the same objects are still held, only in other slots.
  std::swap(view->Camera, view->PreviousCamera);
  std::swap(view->CameraModel, view->PreviousCameraModel);
  _Redraw(&w->Window, _CAMERA, 0);
  // Moves the mark in the camera menu and the button's label to the camera now in use.
  _Y3dWindow_UpdateCameraInfo(&w->Window);
}

void _CB_Textures(XyWidget *, void *window, void *callData)
{
  Y3dpWindow *w = _App(window);
  Y3dRenderer *r = w ? _Current(w) : nullptr;
  if (!r || !callData)
    return;
  r->Tx = _ToggledOn(callData) ? 1 : 0;
  // The textures are read before the redraw that is to show them, and only when switching on.
  if (r->Tx)
    Y3dScene_Read2DTextures(Y3d_Scene, 1, 0);
  _Redraw(&w->Window, _MATERIAL_TYPE, 0);
}

void _CB_DisplayModeCustom(XyWidget *toggle, void *window, void *callData)
{
  Y3dpWindow *w = _App(window);
  Y3dRendererSet *set = w ? w->RendererSet : nullptr;
  if (!set || !_ToggledOn(callData))
    return;
  // The outgoing renderer is stopped while Current still points to it.
  if (set->Current)
    Y3dRenderer_Stop(set->Current);
  // The renderer is looked up by the toggle's widget name, so that name must equal the renderer's
  // class name.
  if (Y3dRenderer *r = Y3dRendererSet_RendererByClassName(set, toggle->Object.Name);
      r && r != set->Current) {
    // The renderer left becomes the alternate, which a middle click in _EH_RendererSelector brings
    // back.
    set->Alternate = set->Current;
    set->Current = r;
  }
  _RendererChanged(w);
  if (_Y3dp_ExposeBufferInOS || Y3dp_Prefs.RedrawOnRendererChange)
    _Redraw(&w->Window, 0, 2);
}

void _EH_RendererSelector(XyWidget *, XyEvent *event, void *window, uint8_t *)
{
  Y3dpWindow *w = _App(window);
  Y3dRendererSet *set = w ? w->RendererSet : nullptr;
  if (!set || !_Pressed(event, 2) || !set->Alternate)
    return;
  if (set->Current)
    Y3dRenderer_Stop(set->Current);
  std::swap(set->Current, set->Alternate);
  _RendererChanged(w);
  // The switch did not come from a toggle, so the toggles are set from the new current renderer.
  _SetRendererToggles(w);
  constexpr uint16_t shown = Y3DWINDOW_SHOWN_IN_PANEL | Y3DWINDOW_BUILT;
  // Both flags must be set; a window with only one of them gets its new renderer but is not drawn
  // yet. The projections are updated before the redraw that uses them.
  if ((w->Window.SetUpFlags & shown) == shown) {
    Y3dWindow_UpdateCameras(&w->Window);
    _Redraw(&w->Window, 0, 2);
  }
}

void _CB_3DWindowSizeButton(XyWidget *, void *window, void *callData)
{
  Y3dpWindow *w = _App(window);
  auto *data = (const XyPushButtonCallbackData *)callData;
  // A press of any button but the first is left to _EH_SizeButton. A call without an event counts
  // as an ordinary click.
  if (!w || (data && data->Event && data->Event->Type == ButtonPress &&
             data->Event->Button.Button != 1))
    return;
  w->SizeFlags ^= Y3DPWINDOW_MAXIMISED;
  Y3dWindows_Layout(w->Panel);
}

void _EH_SizeButton(XyWidget *, XyEvent *event, void *window, uint8_t *)
{
  Y3dpWindow *w = _App(window);
  if (!w || !(_Pressed(event, 2) || _Pressed(event, 3)))
    return;
  // While the window is fully maximised the flags for one direction stay as they are, and only the
  // layout is run again.
  if (!(w->SizeFlags & Y3DPWINDOW_MAXIMISED)) {
    const bool horizontal = event->Button.Button == 3;
    const uint32_t flip = horizontal ? Y3DPWINDOW_MAXIMISED_HORIZONTALLY
                                     : Y3DPWINDOW_MAXIMISED_VERTICALLY,
                   clear = horizontal ? Y3DPWINDOW_MAXIMISED_VERTICALLY
                                      : Y3DPWINDOW_MAXIMISED_HORIZONTALLY;
    // Flips the chosen direction and clears the other, so the two are not left set together. From
    // vertical, a click with button 3 gives horizontal, and a second one gives neither.
    w->SizeFlags = (w->SizeFlags ^ flip) & ~clear;
  }
  Y3dWindows_Layout(w->Panel);
}

void _Y3dEH_HeaderWidgets(XyWidget *widget, XyEvent *event, void *window, uint8_t *)
{
  Y3dpWindow *w = _App(window);
  if (!w || !event)
    return;
  // Entering a header makes its window the active one, the window whose panel
  // Y3dWindows_ResetCameras works on, and gives the widget the keyboard focus if there is a top
  // shell.
  if (event->Type == EnterNotify) {
    if (Y3dp_TopShellW)
      XyWidget_SetKeyboardFocus(Y3dp_TopShellW, widget, 0, 0);
    Y3dp_Active3DWindow = &w->Window.Header;
    _Y3dWindow_SetHighlight(&w->Window, 1);
  } else if (event->Type == LeaveNotify) {
    // Leaving removes only the highlight; Y3dp_Active3DWindow keeps pointing to this window until
    // another header is entered or other code changes it.
    _Y3dWindow_SetHighlight(&w->Window, 0);
  }
}
