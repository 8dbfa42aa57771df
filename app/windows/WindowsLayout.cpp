// Tiling of a panel's first four 3D windows in a two-by-two grid (top-left,
// top-right, bottom-left, bottom-right), where a maximised window hides its
// neighbours, and the frames of the windows.
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Window.h"
#include "xy/Resources.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/Traversal.h"

#include <algorithm>

namespace {

constexpr int _TILED = 4;
constexpr uint32_t _FULL_WIDTH = Y3DPWINDOW_MAXIMISED | Y3DPWINDOW_MAXIMISED_HORIZONTALLY,
                   _FULL_HEIGHT = Y3DPWINDOW_MAXIMISED | Y3DPWINDOW_MAXIMISED_VERTICALLY;
// The toolkit's update mode after a layout change.
constexpr uint32_t _UPDATE_MODE = 25;
// The size of an empty window area.
constexpr int32_t _LEAST_SIZE = 42;

Y3dpWindow *_Window(Y3dPanel *panel, int i)
{
  return i < panel->Windows_Count ? Y3dpWindow_Cast((Y3dWindow *)panel->Windows[i]) : nullptr;
}

XyWidget *_ManagedFrame(Y3dpWindow *w)
{
  return w && w->OuterFrameW && Xy_IsManaged(w->OuterFrameW) ? w->OuterFrameW : nullptr;
}

Y3dPanel *_PanelOf(XyWidget *layout)
{
  XyBase *base = layout ? XyWidgetGetBase(layout) : nullptr;
  auto *panel = base ? (Y3dPanel *)base->UserData0 : nullptr;
  return panel && panel->Windows_Count >= _TILED ? panel : nullptr;
}

void _SetShadow(XyWidget *frame, int32_t thickness)
{
  if (frame)
    Xy_SetValuesVa(frame, XyN(ShadowThickness), (uint64_t)thickness, nullptr);
}

} // namespace

int32_t Y3dp_WindowOuterShadowThickness = 1;
int32_t Y3dp_WindowInnerShadowThickness = 1;

void Y3dWindow_BorderOnOff(Y3dWindow *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w)
    return;
  // A maximised window loses its frames when no bar borders the panel.
  const bool bare = (w->SizeFlags & Y3DPWINDOW_MAXIMISED) && w->Panel && !w->Panel->MenuBarOn &&
                    !w->Panel->TransformPanelOn;
  _SetShadow(w->OuterFrameW, bare ? 0 : Y3dp_WindowOuterShadowThickness);
  _SetShadow(w->GLFrameW, bare ? 0 : Y3dp_WindowInnerShadowThickness);
}

void Y3dPanel_WindowBordersOnOff(Y3dPanel *panel)
{
  for (int64_t i = 0; panel && i < panel->Windows_Count; i++)
    Y3dWindow_BorderOnOff((Y3dWindow *)panel->Windows[i]);
}

void Y3dWindows_Layout(Y3dPanel *panel)
{
  if (!panel || panel->Windows_Count < _TILED)
    return;
  bool shown[_TILED] = {true, true, true, true};
  for (int i = 0; i < _TILED; i++) {
    Y3dpWindow *w = _Window(panel, i);
    if (!w || !(w->Window.SetUpFlags & Y3DWINDOW_INITIALISED) || !shown[i])
      continue;
    uint32_t s = w->SizeFlags;
    if (s & Y3DPWINDOW_MAXIMISED)
      s = Y3DPWINDOW_MAXIMISED_HORIZONTALLY | Y3DPWINDOW_MAXIMISED_VERTICALLY;
    // Row partners differ in bit 0 of the index, column partners in bit 1.
    const bool row = s & Y3DPWINDOW_MAXIMISED_HORIZONTALLY,
               column = s & Y3DPWINDOW_MAXIMISED_VERTICALLY;
    if (row)
      shown[i ^ 1] = false;
    if (column)
      shown[i ^ 2] = false;
    if (row && column)
      shown[i ^ 3] = false;
  }
  if (panel->LayoutW)
    Xy_GeometryUpdateDisable(panel->LayoutW);
  Y3dPanel_WindowBordersOnOff(panel);
  // Windows are not drawn while their panel is laid out.
  panel->LayingOut = 1;
  XyChangeManageItem items[_TILED];
  uint32_t count = 0;
  for (int i = 0; i < _TILED; i++) {
    Y3dpWindow *w = _Window(panel, i);
    if (!w)
      continue;
    if (w->OuterFrameW)
      items[count++] = {w->OuterFrameW, (uint8_t)shown[i]};
    if (w->Window.SetUpFlags & Y3DWINDOW_INITIALISED)
      w->Window.SetUpFlags = (uint16_t)((w->Window.SetUpFlags & ~Y3DWINDOW_SHOWN_IN_PANEL) |
                                        (shown[i] ? Y3DWINDOW_SHOWN_IN_PANEL : 0));
  }
  if (count)
    XyWidgets_ChangeManage(items, count);
  if (panel->LayoutW)
    Xy_GeometryUpdateEnable(panel->LayoutW, _UPDATE_MODE);
  panel->LayingOut = 0;
}

void Y3dpWM_WindowsLayout(XyWidget *layout, int32_t width, int32_t height)
{
  Y3dPanel *panel = _PanelOf(layout);
  if (!panel)
    return;
  const int32_t w2 = width / 2, h2 = height / 2;
  for (int i = 0; i < _TILED; i++) {
    Y3dpWindow *w = _Window(panel, i);
    XyWidget *frame = _ManagedFrame(w);
    auto *h = frame ? (XyConstraintHead *)frame->Constraints : nullptr;
    if (!h)
      continue;
    // Each window by its own flags: the right column starts at w2 unless
    // the window spans the width, the bottom row at h2 unless it spans the
    // height.
    const bool fullWidth = w->SizeFlags & _FULL_WIDTH, fullHeight = w->SizeFlags & _FULL_HEIGHT;
    const bool right = i & 1, bottom = i & 2;
    h->X = right && !fullWidth ? w2 : 0;
    h->Y = bottom && !fullHeight ? h2 : 0;
    h->Width = right || fullWidth ? width - h->X : w2;
    h->Height = bottom || fullHeight ? height - h->Y : h2;
  }
}

void Y3dpWM_WindowsGetPreferredSize(XyWidget *layout, XyWidgetGeometry *answer)
{
  if (!answer)
    return;
  int32_t width = _LEAST_SIZE, height = _LEAST_SIZE;
  if (Y3dPanel *panel = _PanelOf(layout)) {
    int32_t widest = 0, highest = 0;
    for (int i = 0; i < _TILED; i++) {
      Y3dpWindow *w = _Window(panel, i);
      XyWidget *frame = _ManagedFrame(w);
      int32_t pw = 0, ph = 0;
      if (!frame || Xy_GetPreferredSize(frame, 0, 0, &pw, &ph) != 0)
        continue;
      widest = std::max(widest, w->SizeFlags & _FULL_WIDTH ? pw : 2 * pw);
      highest = std::max(highest, w->SizeFlags & _FULL_HEIGHT ? ph : 2 * ph);
    }
    width = widest ? widest : _LEAST_SIZE;
    height = highest ? highest : _LEAST_SIZE;
    Y3dpWM_WindowsLayout(layout, width, height);
  }
  answer->RequestMode = (layout && (uint32_t)width != layout->Width ? XYGEOMETRY_WIDTH : 0) |
                        (layout && (uint32_t)height != layout->Height ? XYGEOMETRY_HEIGHT : 0);
  answer->Width = (uint32_t)width;
  answer->Height = (uint32_t)height;
}
