// Tooltips: after the delay a small override shell with a label shows the
// widget's tip below it; a check every second keeps it while the pointer
// stays over the widget's own window and takes it down otherwise.
#include <stdlib.h>

#include <algorithm>

#include "xy/WidgetSet.h"
#include "Private.h"

// Takes a widget's tip through steps driven by time-outs: _XyToolTip_Start arms the delay,
// XyToolTipTimer ends it, and XyToolTipPopup builds the shell if needed, places it and arms the
// check. XyToolTipPopdown can end this at any step; it hides the shell but keeps it for the next
// show. Timer ids, shell and label live in the widget's XyBase, while this array lists widgets
// whose tip was put up. The timers carry the bare widget pointer, so they must be cancelled before
// the widget's memory goes, as _XyToolTip_Forget does.
XyWidget **XyToolTip_Showing = nullptr;
int64_t XyToolTip_Showing_Count = 0;

namespace {

constexpr int32_t kCheckMs = 1000;
constexpr int32_t kMargin = 4;

void _CheckProc(void *closure, uint32_t *, int32_t, XyTimer *)
{
  _XyToolTipCheckTimer((XyWidget *)closure);
}

void _Remember(XyWidget *widget)
{
  XyWidget **end = XyToolTip_Showing + XyToolTip_Showing_Count;
  // XyToolTipPopup can run again while the tip is up, so a listed widget is not added twice.
  if (std::find(XyToolTip_Showing, end, widget) != end)
    return;
  auto *grown = (XyWidget **)realloc(XyToolTip_Showing,
                                     (size_t)(XyToolTip_Showing_Count + 1) * sizeof(XyWidget *));
  // The old array is still valid after a failed realloc; the tip shows but is not listed.
  if (!grown)
    return;
  XyToolTip_Showing = grown;
  XyToolTip_Showing[XyToolTip_Showing_Count++] = widget;
}

void _Forget(XyWidget *widget)
{
  XyWidget **end = XyToolTip_Showing + XyToolTip_Showing_Count;
  XyWidget **kept = std::remove(XyToolTip_Showing, end, widget);
  XyToolTip_Showing_Count = kept - XyToolTip_Showing;
  // Freeing at zero keeps a null pointer and a count of 0 together.
  if (!XyToolTip_Showing_Count) {
    free(XyToolTip_Showing);
    XyToolTip_Showing = nullptr;
  }
}

void _RemoveTimer(int32_t *id)
{
  // Zero can stand for no timer because ids start at 1 and XyTimeOut_Add returns 0 on failure.
  if (*id) {
    XyTimer_Remove((uint32_t)*id);
    *id = 0;
  }
}

// The shell and its label, made on first show.
bool _CreateShell(XyWidget *w, XyBase *base)
{
  // A shell left without a label by a failed first attempt gives false again; creation is not
  // retried.
  if (base->ToolTipShell)
    return base->ToolTipLabel != nullptr;
  // The size of 42 is provisional: XyToolTipPopup sets the real size and position before the shell
  // appears.
  XyArg shellArgs[] = {{XyN(AllowShellResize), 1}, {XyN(SaveUnder), 1}, {XyN(SizeX), 42},
                       {XyN(SizeY), 42}, {XyN(WMDecorations), 0}};
  base->ToolTipShell = XyPopupShell_New("ToolTip", XyOverrideShellWidget_class, w, shellArgs,
                                        (uint32_t)(sizeof shellArgs / sizeof shellArgs[0]));
  if (!base->ToolTipShell || !XyLabelWidget_class)
    return false;
  // At most five entries are used: two colours, two margins and the font. For each colour a shared
  // pointer takes precedence over a plain value.
  XyArg args[6];
  uint32_t n = 0;
  if (w->TipBackgroundColor.SharedPtr)
    args[n++] = {XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)w->TipBackgroundColor.SharedPtr};
  else if (w->TipBackgroundColor.Set || w->TipBackgroundColor.ValuePtr)
    args[n++] = {XyN(BackgroundColor), (uint64_t)(uintptr_t)&w->TipBackgroundColor.Value};
  if (w->TipForegroundColor.SharedPtr)
    args[n++] = {XyN(ForegroundColorPtr), (uint64_t)(uintptr_t)w->TipForegroundColor.SharedPtr};
  else if (w->TipForegroundColor.Set || w->TipForegroundColor.ValuePtr)
    args[n++] = {XyN(ForegroundColor), (uint64_t)(uintptr_t)&w->TipForegroundColor.Value};
  args[n++] = {XyN(MarginSizeX), kMargin};
  args[n++] = {XyN(MarginSizeY), kMargin};
  if (w->TipFontList)
    args[n++] = {XyN(FontList), (uint64_t)(uintptr_t)w->TipFontList};
  base->ToolTipLabel = XyWidget_ManagedNew("", XyLabelWidget_class, base->ToolTipShell, args, n);
  return base->ToolTipLabel != nullptr;
}

} // namespace

void _XyToolTip_Start(XyWidget *widget)
{
  XyBase *base = XyWidgetGetBase(widget);
  // A pending delay is left running, so repeated calls do not put the tip off.
  if (!base || base->TipBinary.Count <= 0 || base->ToolTipTimer || !Xy_ToolTips)
    return;
  base->ToolTipTimer = (int32_t)XyTimeOut_Add(
      Xy_ToolTipDelay, [](void *closure, uint32_t *, int32_t, XyTimer *) {
        XyToolTipTimer((XyWidget *)closure);
      }, widget);
}

void XyToolTipTimer(XyWidget *widget)
{
  XyBase *base = XyWidgetGetBase(widget);
  if (!base)
    return;
  // The one-shot timer is spent. With its id left in place, _XyToolTip_Start would refuse to arm
  // another.
  base->ToolTipTimer = 0;
  XyToolTipPopup(widget);
}

void XyToolTipPopup(XyWidget *w)
{
  XyBase *base = XyWidgetGetBase(w);
  if (!base || !_CreateShell(w, base))
    return;
  XyWidget *label = base->ToolTipLabel;
  // Set at each show, so a text changed since the last one appears, and before the label's size is
  // read for placing.
  XyLabel_SetStringBinary(label, &base->TipBinary, 1);
  // Below the widget, 8 pixels in, kept on the screen: above the widget
  // when there is no room below. Everything in screen coordinates.
  int32_t sx = 0, sy = 0;
  Xy_TranslateCoords(w, 0, 0, &sx, &sy);
  int32_t labelWidth = label->Width, labelHeight = label->Height;
  int32_t x = sx + 8;
  if (sx < -8)
    x = 0;
  else if (x > Xy_ScreenSize[0] - (labelWidth + 2))
    x = Xy_ScreenSize[0] - (labelWidth + 2);
  int32_t y = sy + (int32_t)w->Height + 2;
  if (y < 0)
    y = 0;
  else if (y > Xy_ScreenSize[1] - labelHeight - 2)
    y = sy - labelHeight - 2;
  XyArg args[] = {{XyN(BorderWidth), 1},
                  {XyN(BorderColor), (uint64_t)(uintptr_t)&Xy_BlackRGBAiColor},
                  {XyN(SizeX), (uint64_t)labelWidth},
                  {XyN(SizeY), (uint64_t)labelHeight},
                  {XyN(PositionX), (uint64_t)(int64_t)x},
                  {XyN(PositionY), (uint64_t)(int64_t)y}};
  Xy_SetValues(base->ToolTipShell, args, (uint32_t)(sizeof args / sizeof args[0]));
  Xy_Popup(base->ToolTipShell, 0);
  _Remember(w);
  // Showing again replaces the pending check, so the widget keeps a single one.
  _RemoveTimer(&base->ToolTipCheckTimer);
  base->ToolTipCheckTimer = (int32_t)XyTimeOut_Add(kCheckMs, _CheckProc, w);
}

void _XyToolTipCheckTimer(XyWidget *w)
{
  XyBase *base = XyWidgetGetBase(w);
  if (!base)
    return;
  base->ToolTipCheckTimer = 0;
  unsigned long window = XyX_Window(w), child = 0;
  int32_t x = 0, y = 0;
  // The first query tests the pointer against the widget's area. The second asks the parent which
  // child is under the pointer, which is a different window when a sibling covers the widget.
  if (_XyX_QueryPointer(w->Display, window, &x, &y, &child) && x >= 0 && x < (int32_t)w->Width &&
      y >= 0 && y < (int32_t)w->Height && w->Parent &&
      _XyX_QueryPointer(w->Display, XyX_Window(w->Parent), &x, &y, &child) && child == window) {
    base->ToolTipCheckTimer = (int32_t)XyTimeOut_Add(kCheckMs, _CheckProc, w);
    return;
  }
  XyToolTipPopdown(w);
}

void XyToolTipPopdown(XyWidget *w)
{
  XyBase *base = XyWidgetGetBase(w);
  if (!base)
    return;
  _RemoveTimer(&base->ToolTipTimer);
  _RemoveTimer(&base->ToolTipCheckTimer);
  if (base->ToolTipShell) {
    _XyX_UnmapShadowWindows(base->ToolTipShell);
    Xy_Popdown(base->ToolTipShell);
  }
  _Forget(w);
}

// Leaves the shell alone and takes the base from the caller instead of looking it up.
void _XyToolTip_Forget(XyWidget *widget, XyBase *base)
{
  _RemoveTimer(&base->ToolTipTimer);
  _RemoveTimer(&base->ToolTipCheckTimer);
  _Forget(widget);
}
