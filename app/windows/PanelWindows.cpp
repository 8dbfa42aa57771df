// Making the application windows of a 3D panel: the outer frame, the
// header with its items, and the framed GL drawing widget; and the icons
// of the settings and window-size buttons, which all windows share.
#include "yapp/WindowHeader.h"

#include <string.h>

#include <string>
#include <vector>

#include <X11/X.h>

#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "yimage/Image.h"
#include "xy/Color.h"
#include "xy/DrawingArea.h"
#include "xy/Event.h"
#include "xy/Font.h"
#include "xy/Frame.h"
#include "xy/Layout.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "yapp/WindowInput.h"
#include "yapp/WindowSettings.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"
#include "yrender/Renderer.h"

#include "WindowHeaderInternal.h"
#include "../shell/WidgetArgs.h"

namespace {

// The icons, 16 pixels square: '#' ink, '+' half-transparent ink, the rest
// clear.
constexpr int _ICON_SIZE = 16;
// Each string is one row of the icon, top row first, and _ImageFromArt indexes it as art[y][x] up
// to column 15 with no length check, so a row has to keep its full sixteen characters.
const char *const _SettingsArt[_ICON_SIZE] = {
    "                ", "       ##       ", "   #  ####  #   ", "  ###########   ",
    "   ##########   ", "   ###    ###   ", "  ###  ++  ###  ", " ####  ++  #### ",
    " ####  ++  #### ", "  ###  ++  ###  ", "   ###    ###   ", "   ##########   ",
    "  ###########   ", "   #  ####  #   ", "       ##       ", "                "};
const char *const _SizeArt[_ICON_SIZE] = {
    "                ", " ############## ", " ############## ", " #            # ",
    " #            # ", " #  ++++++++  # ", " #  +      +  # ", " #  +      +  # ",
    " #  +      +  # ", " #  +      +  # ", " #  ++++++++  # ", " #            # ",
    " #            # ", " #            # ", " ############## ", "                "};

// Paints the art in one colour and puts the shape into the alpha channel alone. Gives null when
// the image can't be made; an image that has no pixel buffer comes back unpainted.
YpImage *_ImageFromArt(const char *const *art, const uint8_t color[3])
{
  YpImage *image = YpImage_New(_ICON_SIZE, _ICON_SIZE, YpPIXEL_RGBA, 4, 3, 1);
  if (!image)
    return nullptr;
  // This count stands for the static pointer that keeps the image from one window to the next,
  // until _Y3dp_WindowHeaderIconsFree.
  image->Header.RefCnt++;
  YpPixelBuffer *buffer = image->PixelBuffers_Count ? image->PixelBuffers[0] : nullptr;
  for (int y = 0; buffer && buffer->Data && y < _ICON_SIZE; y++) {
    // The row start comes from BytesPerRow and not from 4 * 16, because rows may be padded. Within
    // a row a pixel takes four bytes, so x = 3 starts at byte 12.
    uint8_t *row = buffer->Data + y * buffer->BytesPerRow;
    for (int x = 0; x < _ICON_SIZE; x++) {
      uint8_t *p = row + 4 * x;
      p[0] = color[0], p[1] = color[1], p[2] = color[2];
      // Clear pixels get the ink colour too, with alpha 0; only the fourth byte tells '#' (255),
      // '+' (128) and blank (0) apart.
      p[3] = art[y][x] == '#' ? 255 : art[y][x] == '+' ? 128 : 0;
    }
  }
  return image;
}

YpImage *_SettingsImage = nullptr;
YpImage *_SizeImages[3] = {}; // normal, active, armed

// Runs for each window that is added, but makes only the images that are still null. An image that
// failed to be made is therefore tried again with the next window.
void _IconsInit()
{
  static const uint8_t normal[3] = {60, 60, 60}, active[3] = {255, 255, 255},
                       armed[3] = {255, 190, 40};
  if (!_SettingsImage)
    _SettingsImage = _ImageFromArt(_SettingsArt, normal);
  // The order has to match _SizeButton, which uses index 0 as the label image, 1 as the active one
  // and 2 as the armed one.
  const uint8_t *colors[3] = {normal, active, armed};
  for (int i = 0; i < 3; i++)
    if (!_SizeImages[i])
      _SizeImages[i] = _ImageFromArt(_SizeArt, colors[i]);
}

// A widget of the window (none without its parent).
XyWidget *_New(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
               std::vector<XyArg> args, bool managed = true)
{
  // Passing null through lets a failed parent simply yield null children, so the callers need to
  // check only the widget they go on to use.
  if (!parent)
    return nullptr;
  // An unmanaged widget is left for the caller to manage, once its children are in place.
  return managed ? XyWidget_ManagedNew(name, cls, parent, args.data(), (uint32_t)args.size())
                 : XyWidget_New(name, cls, parent, args.data(), (uint32_t)args.size());
}

// Takes null so that callers can hand over a freshly made widget unchecked. The handler gets the
// Y3dpWindow as its data.
void _HeaderWidget(Y3dpWindow *w, XyWidget *widget)
{
  if (widget)
    XyEventHandler_Add(widget, EnterWindowMask | LeaveWindowMask, 0, _Y3dEH_HeaderWidgets, w);
}

// A menu bar of the header with one menu, its arrow shown; the menu's
// cascade button gets the tip and the left spacing.
XyMenuBar *_HeaderMenu(Y3dpWindow *w, const char *barName, const char *menuName,
                       uint32_t flags, const char *tip, XyMenuBar **menu, XyWidget **button)
{
  // The parent is used unchecked: the menu builders are called only inside the block of
  // Y3dPanel_AddWindow that has tested HeaderLayoutW. When the bar or the menu can't be made,
  // *menu and *button come out null, and the callers test those rather than the returned bar.
  XyMenuBar *bar = XyMenuBar_New(barName, w->HeaderLayoutW, 0, XyMenu_FontList);
  *menu = bar ? XyMenu_NewVa(bar, menuName, XYMENU_ARROW | XYMENU_POST_BELOW | flags, nullptr)
              : nullptr;
  *button = *menu ? (*menu)->Cascade : nullptr;
  // The cast makes the number 64 bits wide; a bare 4 would travel through the variable arguments
  // as an int.
  if (*button)
    Xy_SetValuesVa(*button, XyN(MarginLeft), (uint64_t)4, XyN(TipString8), tip, nullptr);
  if (bar && bar->Pane) {
    XyWidget_Manage(bar->Pane);
    _HeaderWidget(w, bar->Pane);
  }
  _HeaderWidget(w, *button);
  return bar;
}

// Adds one radio toggle per view, in the order of the window's view list. The toggle whose class
// equals viewClass starts set; if no view has that class, none does.
void _ViewMenu(Y3dpWindow *w, Y3dViewClass *viewClass)
{
  XyMenuBar *menu = nullptr;
  w->ViewMenuBar = _HeaderMenu(w, "ViewModeMenuBarW", "ViewMode", XYMENU_RADIO,
                               "Change view mode\nMiddle button: toggle between two latest modes.",
                               &menu, &w->ViewMenuButtonW);
  Y3dWindow *window = &w->Window;
  for (int64_t i = 0; menu && i < window->Views_Count; i++) {
    Y3dView *view = window->Views[i];
    auto *cls = (Y3dViewClass *)view->Header.Class;
    // The toggle is kept in the view and not in the Y3dpWindow, which is why _ForgetWidgets has to
    // walk the views to clear it.
    view->ToggleW = XyMenu_ToggleButtonNew(menu, cls->Name, cls == viewClass, 0, nullptr,
                                           nullptr, 0, _CB_ViewMode, w);
  }
  if (w->ViewMenuButtonW)
    XyEventHandler_Add(w->ViewMenuButtonW, ButtonPressMask, 0, _EH_ViewMode, w);
}

void _CameraMenu(Y3dpWindow *w)
{
  // Unlike the view menu, this one gets no entries here; the menu pointer stays in CameraMenu for
  // later use.
  w->CameraMenuBar = _HeaderMenu(
      w, "CameraMenuBarW", "Camera", 0,
      "Select a Camera for this Window\nMiddle button: toggle between two latest Cameras.",
      &w->CameraMenu, &w->CameraMenuButtonW);
  if (w->CameraMenuButtonW)
    XyEventHandler_Add(w->CameraMenuButtonW, ButtonPressMask, 0, _EH_Camera, w);
}

void _SettingsButton(Y3dpWindow *w)
{
  // The label and the armed state share one image, so the icon itself stays the same while the
  // button is pressed.
  w->SettingsButtonW =
      _New("Settings", XyPushButton_class, w->HeaderLayoutW,
           {{XyN(LabelType), XYLABEL_IMAGE},
            {XyN(LabelImage), _W(_SettingsImage)},
            {XyN(ArmImage), _W(_SettingsImage)},
            {XyN(TipString8),
             _W("Window settings:\n- Snap to grid\n- Axis, grid etc. display\n- Renderer "
                   "settings")}});
  if (w->SettingsButtonW) {
    XyAddCallback(w->SettingsButtonW, XyN(ActivateCallback), _Y3dpCB_WindowSettings, w);
    _HeaderWidget(w, w->SettingsButtonW);
  }
}

// The requested renderer becomes current, the one before it previous.
void _ChooseRenderer(Y3dpWindow *w, YClass *rendererClass)
{
  Y3dRendererSet *set = w->RendererSet;
  if (!set)
    return;
  auto *cls = (Y3dRendererClass *)rendererClass;
  // If the set has no renderer of the requested class, Current stays as it was, while the
  // alternate below is still chosen from the request.
  if (Y3dRenderer *r = Y3dRendererSet_RendererByClass(set, cls))
    set->Current = r;
  // The alternate is a fixed partner, whatever was current before: a request for the shaded solid
  // renderer pairs it with Y3dWireAndZRenderer_class, and any other request pairs with shaded
  // solid.
  Y3dRendererClass *previous =
      cls == Y3dShadedSolidRenderer_class ? Y3dWireAndZRenderer_class : Y3dShadedSolidRenderer_class;
  if (Y3dRenderer *r = previous ? Y3dRendererSet_RendererByClass(set, previous) : nullptr)
    set->Alternate = r;
}

void _RendererMenu(Y3dpWindow *w, YClass *rendererClass)
{
  // Has to come first, since the textures toggle, the radio entry that starts set and the menu
  // label below are all made for the renderer chosen here.
  _ChooseRenderer(w, rendererClass);
  Y3dRendererSet *set = w->RendererSet;
  Y3dRenderer *current = set ? set->Current : nullptr;
  w->TexturesToggleW = _New("Textures", XyToggleButton_class, w->HeaderLayoutW,
                            {{XyN(Set), (uint64_t)(current && current->Tx ? 1 : 0)}});
  if (w->TexturesToggleW) {
    XyAddCallback(w->TexturesToggleW, XyN(ValueChangedCallback), _CB_Textures, w);
    _HeaderWidget(w, w->TexturesToggleW);
  }
  XyMenuBar *menu = nullptr;
  w->RendererMenuBar =
      _HeaderMenu(w, "RendererMenuBarW", "RenderingMode", XYMENU_RADIO,
                  "Change display mode\nMiddle button: toggle between two latest modes", &menu,
                  &w->RendererMenuButtonW);
  if (w->RendererMenuButtonW)
    Xy_SetValuesVa(w->RendererMenuButtonW, XyN(SpacingLeft), (uint64_t)4, nullptr);
  // The separator test stands before the skips, so it depends on the index alone. With 5 built-in
  // classes and 7 renderers it goes in at i = 5, ahead of the last two; with exactly 5 renderers
  // that index is never reached and there is no separator.
  for (int64_t i = 0; menu && set && i < set->Renderers_Count; i++) {
    // The plug-ins' renderers follow the built-in ones, after a separator
    // whether or not the first of them can draw.
    if (i == Y3d_BuiltInRendererClasses_Count)
      XyMenu_SeparatorNew(menu);
    Y3dRenderer *r = set->Renderers[i];
    auto *cls = r ? (Y3dRendererClass *)r->Header.Class : nullptr;
    // A renderer whose class has no RenderFrame can't draw, so it gets no entry. The toggle list
    // can thus be shorter than the renderer list, and their indices need not agree.
    if (!cls || !cls->RenderFrame)
      continue;
    XyWidget *toggle = XyMenu_ToggleButtonNew(menu, cls->Core.Name, r == current, 0, nullptr,
                                              nullptr, 0, _CB_DisplayModeCustom, w);
    if (!toggle)
      continue;
    // The toggles share one callback and the same client data, so the class is stored on each
    // toggle to tell them apart.
    Xy_SetValuesVa(toggle, XyN(UserData0), _W(cls), nullptr);
    YLst_PointerAdd((void ***)&w->RendererToggles, &w->RendererToggles_Count, toggle);
  }
  _Window_SetRendererLabel(w);
  if (w->RendererMenuButtonW)
    XyEventHandler_Add(w->RendererMenuButtonW, ButtonPressMask, 0, _EH_RendererSelector, w);
}

void _SizeButton(Y3dpWindow *w)
{
  w->WindowSizeButtonW =
      _New("WindowSize", XyPushButton_class, w->HeaderLayoutW,
           {{XyN(LabelType), XYLABEL_IMAGE},
            {XyN(LabelImage), _W(_SizeImages[0])},
            {XyN(ActiveImage), _W(_SizeImages[1])},
            {XyN(ArmImage), _W(_SizeImages[2])},
            {XyN(ImageResizePolicy), 15},
            {XyN(TipString8), _W("Toggle window size\nLeft button:  max/min\nMiddle button "
                                    "vertical max/min\nRight button: horizontal max/min")}});
  if (!w->WindowSizeButtonW)
    return;
  XyAddCallback(w->WindowSizeButtonW, XyN(ArmCallback), _CB_3DWindowSizeButton, w);
  XyEventHandler_Add(w->WindowSizeButtonW, ButtonPressMask | ButtonReleaseMask, 0,
                     _EH_SizeButton, w);
  _HeaderWidget(w, w->WindowSizeButtonW);
}

// The stereo visual when there is one, else the 4-sample one, else the
// plain one.
void _ChooseVisual(XyVisual **visual, Y3dGPUContext **context)
{
  // A visual and its context are chosen as a pair, because GLX needs a context and the drawable it
  // draws to to be compatible. Both halves of a pair must exist for it to be taken; the plain pair
  // is the last resort and is taken untested, so it can be null.
  if (Y3dGL_VisualStereo && Y3dGL_ContextStereo)
    *visual = Y3dGL_VisualStereo, *context = Y3dGL_ContextStereo;
  else if (Y3dGL_VisualMSAA4 && Y3dGL_ContextMSAA4)
    *visual = Y3dGL_VisualMSAA4, *context = Y3dGL_ContextMSAA4;
  else
    *visual = Y3dGL_Visual, *context = Y3dGL_Context;
}

void _DrawingWidget(Y3dpWindow *w)
{
  w->GLFrameW = _New("GLXFrameW", XyFrameWidget_class, w->OuterFrameW,
                     {{XyN(ShadowType), 240},
                      {XyN(ShadowThickness), (uint64_t)Y3dp_WindowInnerShadowThickness},
                      {XyN(RedrawPolicy), 1}});
  XyVisual *visual = nullptr;
  // The context goes straight into the window, even when the frame could not be made; the visual
  // is needed only for creating the drawing widget.
  _ChooseVisual(&visual, &w->Window.GPUContext);
  if (!w->GLFrameW)
    return;
  w->GLDrawingW = _New("GLXWidgetW", XyGLDrawWidget_class, w->GLFrameW,
                       {{XyN(Visual), _W(visual)}, {XyN(BufferMotionEvents), 1}});
  if (!w->GLDrawingW)
    return;
  // Both handlers of this widget get the inner Y3dWindow as their data, whereas the header's
  // handlers get the Y3dpWindow.
  XyEventHandler_Add(w->GLDrawingW, ExposureMask | VisibilityChangeMask | StructureNotifyMask, 0,
                     Y3dEH_GLXDrawWidgetWindow, &w->Window);
  XyEventHandler_Add(w->GLDrawingW,
                     KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                         EnterWindowMask | LeaveWindowMask | PointerMotionMask |
                         Button1MotionMask | Button2MotionMask | Button3MotionMask,
                     0, _Y3dpEH_GLXDrawWidget, &w->Window);
}

// The window lets go of its widgets; their menu trees are freed while the
// widgets still exist.
void _ForgetWidgets(Y3dpWindow *w)
{
  // Reached from _Y3dpWindow_FreeWidgets and from the frame's destroy callback. Freed bars are set
  // to null at once, so a second run finds nothing left to free.
  for (XyMenuBar **bar : {&w->ViewMenuBar, &w->CameraMenuBar, &w->RendererMenuBar})
    if (*bar) {
      XyMenuBar_Free(*bar);
      *bar = nullptr;
    }
  // These toggles were entries of the view menu freed above, so the views must not keep pointing
  // at them.
  for (int64_t i = 0; i < w->Window.Views_Count; i++)
    w->Window.Views[i]->ToggleW = nullptr;
  w->CameraMenu = nullptr;
  w->RendererToggles_Count = 0;
  // These widgets are only forgotten, not freed: they hang below OuterFrameW and go with it.
  for (XyWidget **widget :
       {&w->OuterFrameW, &w->HeaderLayoutW, &w->ViewMenuButtonW, &w->CameraMenuButtonW,
        &w->RendererMenuButtonW, &w->SettingsButtonW, &w->TexturesToggleW,
        &w->WindowSizeButtonW, &w->GLFrameW, &w->GLDrawingW})
    *widget = nullptr;
}

// The window's widgets were destroyed before the window (with their shell).
void _CB_FrameDestroyed(XyWidget *, void *window, void *) { _ForgetWidgets((Y3dpWindow *)window); }

} // namespace

void _Y3dpWindow_FreeWidgets(Y3dpWindow *w)
{
  if (!w)
    return;
  // Kept in a local because _ForgetWidgets clears the field before the frame is freed.
  XyWidget *frame = w->OuterFrameW;
  // Without this, freeing the frame below would call _CB_FrameDestroyed and run _ForgetWidgets a
  // second time.
  if (frame)
    XyRemoveCallback(frame, XyN(DestroyCallback), _CB_FrameDestroyed, w);
  _ForgetWidgets(w);
  if (frame)
    XyWidget_Free(frame);
}

// Gives null when there is no panel, the window can't be made or the panel's list can't take it. A
// widget that can't be made does not fail the call: the window is still returned, with that
// widget's field null.
YObject *Y3dPanel_AddWindow(Y3dPanel *panel, const char *name, int32_t flags, int32_t headerMask,
                            YClass *viewClass, YClass *rendererClass)
{
  if (!panel)
    return nullptr;
  // A window named "Top" gets the camera name "Top-Camera"; a null name gives "-Camera", since
  // std::string must not be built from null.
  const std::string cameraName = std::string(name ? name : "") + "-Camera";
  Y3dpWindow *w = Y3dpWindow_New(name, cameraName.c_str(), nullptr);
  if (!w)
    return nullptr;
  _IconsInit();
  Y3dWindow *window = &w->Window;
  // Joining the panel's list comes before any widget is made, so on failure the window alone has
  // to be deleted.
  if (!_YLst_ObjectAddA(&panel->Windows, &panel->Windows_Count, &panel->Windows_CountAllocated, 4,
                       &window->Header)) {
    _Y_Delete(&window->Header);
    return nullptr;
  }
  w->Panel = panel;
  // The widgets live in the panel's window area.
  w->OuterFrameW = _New("3DWindowMatrixW", XyMatrixWidget_class, panel->LayoutW,
                        {{XyN(ShadowType), 15},
                         {XyN(ShadowThickness), (uint64_t)Y3dp_WindowOuterShadowThickness},
                         {XyN(Orientation), 2},
                         {XyN(AdjustEntrySizesX), 1},
                         {XyN(AdjustEntrySizesY), 1},
                         {XyN(BackgroundClear), 0}},
                        false);
  _HeaderWidget(w, w->OuterFrameW);
  // The function and data given here are the same ones that _Y3dpWindow_FreeWidgets uses to take
  // the callback off again.
  if (w->OuterFrameW)
    XyAddCallback(w->OuterFrameW, XyN(DestroyCallback), _CB_FrameDestroyed, w);
  w->HeaderLayoutW = _New("3DWindowHeaderLayoutW", XyLayoutWidget_class, w->OuterFrameW,
                          {{XyN(ShadowType), 15},
                           {XyN(ShadowThickness), 0},
                           {XyN(SpacingX), 4},
                           {XyN(MarginSizeX), 1},
                           {XyN(BackgroundColorPtr), _W(&XyMenu_BackgroundRGBAiColor)},
                           {XyN(ResizableY), 0},
                           {XyN(UserData0), _W(w)},
                           {XyN(LayoutFunc), _W((void *)_Window_HeaderLayout)},
                           {XyN(PreferredSizeFunc), _W((void *)_Window_HeaderGetPreferredSize)}},
                          false);
  if (w->HeaderLayoutW) {
    // Holds back geometry updates while the items are added one after another. The matching enable
    // below has to be reached, so nothing in between may return early.
    Xy_GeometryUpdateDisable(w->HeaderLayoutW);
    XyWidget_Manage(w->HeaderLayoutW);
    _HeaderWidget(w, w->HeaderLayoutW);
    if (headerMask & Y3DPHEADER_VIEW_MENU)
      _ViewMenu(w, (Y3dViewClass *)viewClass);
    if (headerMask & Y3DPHEADER_CAMERA_MENU)
      _CameraMenu(w);
    // The views' own header widgets are header items too: a window made
    // without any (mask 0) gets none.
    for (int64_t i = 0; headerMask && i < window->Views_Count; i++) {
      auto *cls = (Y3dViewClass *)window->Views[i]->Header.Class;
      if (cls && cls->WindowHeaderGUI)
        cls->WindowHeaderGUI(window);
    }
    if (headerMask & Y3DPHEADER_SETTINGS)
      _SettingsButton(w);
    if (headerMask & Y3DPHEADER_RENDERER_MENU) {
      _RendererMenu(w, rendererClass);
      // _RendererMenu may just have changed the current renderer, so a settings dialog open on
      // this window is brought up to date.
      if (Y3dWindow_BeingEdited(window))
        _Y3dWindow_UpdateSettingsDialog(window, 0);
    }
    Xy_GeometryUpdateEnable(w->HeaderLayoutW, 0);
    if (headerMask & Y3DPHEADER_WINDOW_SIZE)
      _SizeButton(w);
  }
  if (w->OuterFrameW) {
    // The header was made earlier, so it comes before the GL frame among the matrix's children.
    // The outer frame, created unmanaged, is managed only once both are in place.
    _DrawingWidget(w);
    XyWidget_Manage(w->OuterFrameW);
  }
  window->SetUpFlags |= Y3DWINDOW_SHOWN_IN_PANEL;
  Y3dp_Active3DWindow = &window->Header;
  // Of the caller's flags only the three size bits are kept; the others are dropped here.
  w->SizeFlags = (uint32_t)flags & (Y3DPWINDOW_MAXIMISED | Y3DPWINDOW_MAXIMISED_HORIZONTALLY |
                                    Y3DPWINDOW_MAXIMISED_VERTICALLY);
  window->SetUpFlags |= Y3DWINDOW_BUILT;
  if (w->HeaderLayoutW && !Xy_IsManaged(w->HeaderLayoutW))
    XyWidget_Manage(w->HeaderLayoutW);
  // This call is handed the address of CurrentView, which the next line reads to bring the header
  // in step, so the two can't be swapped.
  Y3dWindow_ViewModeSetByClass(window, (Y3dViewClass *)viewClass, &window->CurrentView);
  _Window_SetViewModeGUI(window, window->CurrentView);
  _Y3dWindow_SetHighlight(window, 0);
  return &window->Header;
}

void Y3dPanel_WindowsCameraUpdate(Y3dPanel *panel)
{
  // A null panel ends the loop before its first pass. The cast back relies on Header being the
  // first member of Y3dWindow, as the list stores the address of that header.
  for (int64_t i = 0; panel && i < panel->Windows_Count; i++)
    _Y3dWindow_UpdateCameraInfo((Y3dWindow *)panel->Windows[i]);
}

void _Y3dp_WindowHeaderIconsFree(void)
{
  // Each pointer is set back to null after the delete, so that _IconsInit makes the icons anew if
  // another window is added later.
  for (YpImage **image : {&_SettingsImage, &_SizeImages[0], &_SizeImages[1], &_SizeImages[2]}) {
    if (*image)
      _Y_Delete(&(*image)->Header);
    *image = nullptr;
  }
}
