// Graphics contexts shared between the widgets of a display: a request
// takes an existing context whose fixed components match, else a new one.
#include <X11/Xlib.h>
#include <stdlib.h>

#include <algorithm>

#include "xy/Draw.h"
#include "../Private.h"

namespace {

// Every component that XGetGCValues can read: all but the clip mask and
// the dash list.
constexpr unsigned long _ReadableMask = 0x57FFFF;
// GCLastBit is 22, so this is 0x7FFFFF: one bit for each component.
constexpr unsigned long _AllComponents = (1UL << (GCLastBit + 1)) - 1;

// The application lock, then the process lock, only when hooks are set.
struct _Locks {
  XyApp *App;
  // Fixed at construction, so the destructor releases just what was taken even if the hooks are
  // set in between.
  bool Held;
  explicit _Locks(XyWidget *widget)
      : App(widget->Display ? widget->Display->App : nullptr), Held(_XyProcessLock != nullptr)
  {
    if (Held) {
      XyAppLock(App);
      XyProcessLock();
    }
  }
  // Releases in reverse order, on every return path of the functions that hold a _Locks.
  ~_Locks()
  {
    if (Held) {
      XyProcessUnlock();
      XyAppUnlock(App);
    }
  }
};

// The value a request asks for: its own when its bit is in the mask, else
// the X default.
XGCValues _Requested(unsigned long valueMask, const XGCValues *values)
{
  // Components not assigned below, such as the origins and the dash offset, have the default 0.
  XGCValues d = {};
  d.function = GXcopy;
  d.plane_mask = ~0UL;
  d.foreground = 0;
  d.background = 1;
  d.line_width = 0;
  d.line_style = LineSolid;
  d.cap_style = CapButt;
  d.join_style = JoinMiter;
  d.fill_style = FillSolid;
  d.fill_rule = EvenOddRule;
  d.arc_mode = ArcPieSlice;
  // Xlib reports ~0 for a tile, stipple or font that was never set, so a request that leaves them
  // out matches such a context.
  d.tile = ~0UL;
  d.stipple = ~0UL;
  d.font = ~0UL;
  d.subwindow_mode = ClipByChildren;
  d.graphics_exposures = True;
  d.clip_mask = None;
  d.dashes = 4;
  // Without values the mask is disregarded, in line with the creation in XyX_GCNew, which then
  // passes a mask of 0.
  if (!values)
    return d;
#define TAKE(bit, field)                                                                         \
  if (valueMask & bit)                                                                           \
    d.field = values->field;
  TAKE(GCFunction, function)
  TAKE(GCPlaneMask, plane_mask)
  TAKE(GCForeground, foreground)
  TAKE(GCBackground, background)
  TAKE(GCLineWidth, line_width)
  TAKE(GCLineStyle, line_style)
  TAKE(GCCapStyle, cap_style)
  TAKE(GCJoinStyle, join_style)
  TAKE(GCFillStyle, fill_style)
  TAKE(GCFillRule, fill_rule)
  TAKE(GCTile, tile)
  TAKE(GCStipple, stipple)
  TAKE(GCTileStipXOrigin, ts_x_origin)
  TAKE(GCTileStipYOrigin, ts_y_origin)
  TAKE(GCFont, font)
  TAKE(GCSubwindowMode, subwindow_mode)
  TAKE(GCGraphicsExposures, graphics_exposures)
  TAKE(GCClipXOrigin, clip_x_origin)
  TAKE(GCClipYOrigin, clip_y_origin)
  TAKE(GCClipMask, clip_mask)
  TAKE(GCDashOffset, dash_offset)
  TAKE(GCDashList, dashes)
  TAKE(GCArcMode, arc_mode)
#undef TAKE
  return d;
}

// Whether every component in `mask` has the same value in both.
bool _Same(unsigned long mask, const XGCValues &a, const XGCValues &b)
{
// The clip mask and the dash list are not in the list below because XGetGCValues cannot read them;
// XyX_GCNew compares them with the copies kept in the entry.
#define CHECK(bit, field)                                                                        \
  if (mask & bit && a.field != b.field)                                                          \
    return false;
  CHECK(GCFunction, function)
  CHECK(GCPlaneMask, plane_mask)
  CHECK(GCForeground, foreground)
  CHECK(GCBackground, background)
  CHECK(GCLineWidth, line_width)
  CHECK(GCLineStyle, line_style)
  CHECK(GCCapStyle, cap_style)
  CHECK(GCJoinStyle, join_style)
  CHECK(GCFillStyle, fill_style)
  CHECK(GCFillRule, fill_rule)
  CHECK(GCTile, tile)
  CHECK(GCStipple, stipple)
  CHECK(GCTileStipXOrigin, ts_x_origin)
  CHECK(GCTileStipYOrigin, ts_y_origin)
  CHECK(GCFont, font)
  CHECK(GCSubwindowMode, subwindow_mode)
  CHECK(GCGraphicsExposures, graphics_exposures)
  CHECK(GCClipXOrigin, clip_x_origin)
  CHECK(GCClipYOrigin, clip_y_origin)
  CHECK(GCDashOffset, dash_offset)
  CHECK(GCArcMode, arc_mode)
#undef CHECK
  return true;
}

// The drawable a new context is made on: the widget's window, the root,
// or a 1 by 1 pixmap of the depth.
Drawable _DrawableFor(XyWidget *widget, Display *x, int screen, int depth)
{
  // A context can only be used on drawables of the root and depth it was made for, so the drawable
  // has to match the requested depth.
  XyVisual *visual = _XyVisualOf(widget);
  if (visual && depth == visual->Depth && XyX_Window(widget))
    return XyX_Window(widget);
  if (depth == DefaultDepth(x, screen))
    return RootWindow(x, screen);
  XyDisplay *display = widget->Display;
  if (!display->PixmapTable)
    display->PixmapTable = (unsigned long **)calloc((size_t)ScreenCount(x), sizeof(unsigned long *));
  if (!display->PixmapTable)
    return RootWindow(x, screen);
  // A reference, so that the row allocated below is stored in the display's table.
  unsigned long *&pixmaps = display->PixmapTable[screen];
  if (!pixmaps) {
    int count = 0, deepest = 0;
    if (int *depths = XListDepths(x, screen, &count)) {
      for (int i = 0; i < count; i++)
        deepest = std::max(deepest, depths[i]);
      XFree(depths);
    }
    // One slot for each depth up to the deepest of the screen, at index depth - 1: depth 32 uses
    // slot 31. The depth must therefore be one the screen offers.
    pixmaps = (unsigned long *)calloc((size_t)std::max(deepest, 1), sizeof(unsigned long));
    if (!pixmaps)
      return RootWindow(x, screen);
  }
  // Created at the first request for the depth and kept for later contexts.
  if (!pixmaps[depth - 1])
    pixmaps[depth - 1] = XCreatePixmap(x, RootWindow(x, screen), 1, 1, (unsigned)depth);
  return pixmaps[depth - 1];
}

} // namespace

// Returns a context that may be shared. Components in dynamicMask may be changed by the caller,
// those in ignoredMask do not matter to it, and the rest must keep their values as long as it
// holds the context. Each successful call needs its own XyX_GCFree.
void *XyX_GCNew(XyWidget *widget, int32_t depth, unsigned long valueMask, void *values,
                unsigned long dynamicMask, unsigned long ignoredMask)
{
  if (!widget)
    return nullptr;
  if (!(XyIsWidget(widget) && widget->WindowType))
    if (XyWidget *ancestor = _XyWindowedAncestor(widget))
      widget = ancestor;
  Display *x = XyX_Display(widget);
  XyDisplay *display = widget->Display;
  if (!x || !display)
    return nullptr;
  _Locks locks(widget);
  XyVisual *visual = _XyVisualOf(widget);
  if (depth == 0)
    depth = visual ? visual->Depth : DefaultDepth(x, DefaultScreen(x));
  Screen *screen = (Screen *)XyX_Screen(widget);
  int screenNumber = screen ? XScreenNumberOfScreen(screen) : Xy_ScreenNumber;
  auto *v = (XGCValues *)values;
  // The components this caller relies on. With only the foreground dynamic and the font ignored,
  // it is all the others.
  unsigned long readOnly = _AllComponents & ~(dynamicMask | ignoredMask);
  XGCValues requested = _Requested(valueMask, v);
  for (XyGCEntry **link = &display->GCList, *e; (e = *link); link = &e->Next) {
    // An entry is out when another holder may change something this caller relies on, or when this
    // caller would change something another holder relies on.
    if (e->Depth != depth || e->Screen != screenNumber || e->DynamicMask & readOnly ||
        dynamicMask & ~(e->DynamicMask | e->IgnoredMask))
      continue;
    XGCValues current;
    if (!XGetGCValues(x, (GC)e->GC, _ReadableMask, &current))
      continue;
    // What the present holders ignore need not match; the requested value is set below.
    unsigned long compared = readOnly & ~e->IgnoredMask;
    if (!_Same(compared, requested, current))
      continue;
    if (compared & GCClipMask && requested.clip_mask != (Pixmap)e->ClipMask)
      continue;
    if (compared & GCDashList && requested.dashes != (char)e->Dash)
      continue;
    // Limited to components that the holders ignore or the caller declared dynamic, so no value a
    // holder relies on is altered.
    unsigned long change = valueMask & (e->IgnoredMask | dynamicMask);
    if (change && v) {
      XChangeGC(x, (GC)e->GC, change, v);
      // The entry's copies must follow the change, as they are the only record of these two
      // components.
      if (change & GCDashList)
        e->Dash = (uint8_t)v->dashes;
      if (change & GCClipMask)
        e->ClipMask = v->clip_mask;
    }
    // A component stays ignored only while all holders ignore it: an entry ignoring font and tile,
    // requested by a caller ignoring only the font, keeps the font. The dynamic components add up
    // instead.
    e->IgnoredMask &= ignoredMask & ~dynamicMask;
    e->DynamicMask |= dynamicMask;
    e->RefCount++;
    *link = e->Next;
    // Moves the entry to the front, where the next search starts.
    e->Next = display->GCList;
    display->GCList = e;
    return e->GC;
  }
  auto *e = (XyGCEntry *)calloc(1, sizeof(XyGCEntry));
  if (!e)
    return nullptr;
  e->Screen = (uint8_t)screenNumber;
  e->Depth = (uint8_t)depth;
  e->RefCount = 1;
  e->DynamicMask = dynamicMask;
  // Components given a value here count as relied on, even if the caller also listed them as
  // ignored.
  e->IgnoredMask = ignoredMask & ~(dynamicMask | valueMask);
  // Without a value in the request, the copies hold the X defaults: dashes of 4 and no clip mask.
  e->Dash = valueMask & GCDashList && v ? (uint8_t)v->dashes : 4;
  e->ClipMask = valueMask & GCClipMask && v ? v->clip_mask : None;
  e->GC = XCreateGC(x, _DrawableFor(widget, x, screenNumber, depth), v ? valueMask : 0, v);
  e->Next = display->GCList;
  display->GCList = e;
  return e->GC;
}

// Gives back one reference; the context is freed with the last one. A context that is not in the
// display's list is left alone.
void XyX_GCFree(XyWidget *widget, void *gc)
{
  if (!widget || !widget->Display || !gc)
    return;
  _Locks locks(widget);
  XyDisplay *display = widget->Display;
  for (XyGCEntry **link = &display->GCList, *e; (e = *link); link = &e->Next)
    if (e->GC == gc) {
      if (--e->RefCount == 0) {
        *link = e->Next;
        XFreeGC(display->XDisplay, (GC)e->GC);
        free(e);
      }
      // Leaves at once, since the loop's step would read the entry that may just have been freed.
      return;
    }
}

// The contexts and pixmaps go with the connection being closed; only the
// records are freed here.
void _XyX_GCsFree(XyDisplay *display)
{
  for (XyGCEntry *e = display->GCList, *next; e; e = next) {
    // Read before the entry is freed.
    next = e->Next;
    free(e);
  }
  display->GCList = nullptr;
  // ScreenCount reads the connection's structure, so this has to run while XDisplay is still
  // valid. Rows never allocated are null, which free accepts.
  if (display->PixmapTable && display->XDisplay)
    for (int i = 0; i < ScreenCount(display->XDisplay); i++)
      free(display->PixmapTable[i]);
  free(display->PixmapTable);
  display->PixmapTable = nullptr;
}
