// The X11 side of widgets: creating a widget's window with its attributes,
// the accessors of the window record, the registry that maps windows back
// to widgets, units of the screen, drop-shadow windows, the display's root
// window and keyboard state, and releasing a window record.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "../Private.h"

namespace {

// The widget's window record, null for a non-widget or a widget without one.
XyXWindowRecord *_Record(XyWidget *widget)
{
  return widget && XyIsWidget(widget) ? widget->WindowRecord : nullptr;
}

} // namespace

// Goes through the record's Screen, so a widget whose record has no screen yields null. Callers
// test for that before they call Xlib.
struct _XDisplay *XyX_Display(XyWidget *widget)
{
  XyXWindowRecord *record = _Record(widget);
  return record && record->Screen ? DisplayOfScreen((Screen *)record->Screen) : nullptr;
}

void *XyX_Screen(XyWidget *widget)
{
  XyXWindowRecord *record = _Record(widget);
  return record ? record->Screen : nullptr;
}

unsigned long XyX_Colormap(XyWidget *widget)
{
  XyXWindowRecord *record = _Record(widget);
  return record ? record->Colormap : 0;
}

void *XyX_GetGC(XyWidget *widget)
{
  XyXWindowRecord *record = _Record(widget);
  return record ? record->GC : nullptr;
}

unsigned long XyX_GetCachePixmap(XyWidget *widget)
{
  XyXWindowRecord *record = _Record(widget);
  return record ? record->Pixmap : 0;
}

unsigned long XyX_Window(XyWidget *widget)
{
  XyXWindowRecord *record = _Record(widget);
  return record ? record->Window : 0;
}

unsigned long XyX_DefaultRootWindow(struct _XDisplay *display)
{
  return display ? DefaultRootWindow(display) : 0;
}

// The 32-byte key map and the modifier and button state of the pointer's
// screen.
int XyX_QueryKeyboard(XyDisplay *display, char keys[32], uint32_t *state)
{
  if (!display || !display->XDisplay)
    return YRES_NO_DATA;
  Display *x = display->XDisplay;
  XQueryKeymap(x, keys);
  Window root, child;
  int rootX, rootY, x1, y1;
  unsigned int mask = 0;
  // XQueryPointer returns False when the pointer is on another screen than this root. The state is
  // then reported as 0.
  if (!XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rootX, &rootY, &x1, &y1, &mask))
    mask = 0;
  *state = mask;
  return 0;
}

void *_XyX_DefaultScreen(XyDisplay *display)
{
  return display && display->XDisplay ? DefaultScreenOfDisplay(display->XDisplay) : nullptr;
}

void _XyX_DestroyWindow(struct _XDisplay *display, unsigned long window)
{
  if (display && window)
    XDestroyWindow(display, window);
}

// What the record holds on the server: the colormap when it is the
// widget's own, the cache pixmap and the graphics context.
void _XyX_WindowRecordRelease(XyWidget *widget)
{
  // The window itself is not destroyed here, and record->Window keeps its value. The display is
  // reached through the record's Screen, so this must run while that is still set.
  XyXWindowRecord *record = widget->WindowRecord;
  Display *x = XyX_Display(widget);
  if (!record || !x)
    return;
  // A colormap that _XyX_SetColormap takes over from the visual does not get the owned flag there,
  // so it outlives the widget.
  if (record->Flags & XYXWINDOW_COLORMAP_OWNED && record->Colormap)
    XFreeColormap(x, record->Colormap);
  if (record->Pixmap)
    XFreePixmap(x, record->Pixmap);
  if (record->GC)
    XFreeGC(x, (GC)record->GC);
  if (record->ImageTransfer)
    XDestroyImage((XImage *)record->ImageTransfer);
  record->ImageTransfer = nullptr;
  record->Colormap = record->Pixmap = 0;
  record->GC = nullptr;
}

XyVisual *_XyVisualOf(XyWidget *widget)
{
  // A visual set on the widget wins over the display's current one. The result is null when the
  // widget has neither a visual nor a Display.
  if (widget->Visual)
    return (XyVisual *)widget->Visual;
  return widget->Display ? (XyVisual *)widget->Display->CurrentVisual : nullptr;
}

void _XyX_SetColormap(XyWidget *widget, XyVisual *visual, XyWindowAttributes *attributes)
{
  XyXWindowRecord *record = widget->WindowRecord;
  if (!record->Colormap && visual)
    record->Colormap = visual->Colormap;
  ((XSetWindowAttributes *)attributes->Attributes)->colormap = record->Colormap;
  attributes->Mask |= CWColormap;
}

namespace {

Visual *_XVisual(XyVisual *visual)
{
  return visual && visual->VisualInfo ? ((XVisualInfo *)visual->VisualInfo)->visual
                                      : CopyFromParent;
}

} // namespace

// Reports a zero size; the server refuses such a window, so it gets 1.
void _XyX_NonZeroSize(XyWidget *widget, uint32_t *width, uint32_t *height, const char *name,
                      const char *type, const char *function, const char *format)
{
  if (*width && *height)
    return;
  const char *params[] = {widget->Object.Name ? widget->Object.Name : ""};
  XyApp_Message(widget->App, XY_MESSAGE_ERROR, name, type, function, "Window", __LINE__, format,
                params, 1);
  *width = std::max(*width, 1u);
  *height = std::max(*height, 1u);
}

void XyX_CreateWindow(XyWidget *widget, unsigned long mask, void *attributes)
{
  // A widget that already has a window is left alone, so a repeated call cannot overwrite its id.
  if (!widget || !XyIsWidget(widget) || !widget->WindowRecord || widget->WindowRecord->Window)
    return;
  XyApp *app = widget->App;
  XyAppLock(app);
  XyXWindowRecord *record = widget->WindowRecord;
  Display *x = XyX_Display(widget);
  if (!x) {
    XyAppUnlock(app);
    return;
  }
  bool drawn = widget->WindowType & XYWINDOW_DRAWN;
  if (!(record->Flags & XYXWINDOW_CLEAR))
    mask &= ~(unsigned long)CWBackPixel;
  uint32_t width = widget->Width, height = widget->Height;
  _XyX_NonZeroSize(widget, &width, &height, "invalidDimension", "xtCreateWindow",
                   "XyX_CreateWindow", "Widget %s has zero width and/or height");
  // Under the nearest ancestor with a drawn window: an input-only parent
  // (a windowless manager) cannot hold an input-output window.
  int32_t px = 0, py = 0;
  // The search starts at the widget itself, whose Window is still 0, so its own X and Y enter the
  // sum. At (5, 6) inside an undrawn manager at (10, 20) whose parent is drawn, the window is made
  // at (15, 26) on that parent.
  Window parentWindow = XyX_DrawableWindowAndPosition(widget, &px, &py);
  if (!parentWindow)
    parentWindow = RootWindowOfScreen((Screen *)record->Screen);
  XyVisual *visual = _XyVisualOf(widget);
  // An InputOnly window must have depth 0, or the server answers BadMatch. For a drawn widget with
  // no visual at all, depth 0 and _XVisual both copy from the parent.
  record->Window = XCreateWindow(x, parentWindow, px, py, width, height,
                                 widget->BorderWidth, drawn && visual ? visual->Depth : 0,
                                 drawn ? InputOutput : InputOnly, _XVisual(visual), mask,
                                 (XSetWindowAttributes *)attributes);
  XyAppUnlock(app);
}

uint64_t _XyX_BuildEventMask(XyWidget *widget)
{
  if (!widget || !XyIsWidget(widget))
    return 0;
  XyAppLock(widget->App);
  uint64_t mask = 0;
  for (XyEventHandler *h = widget->EventTable.Handlers; h; h = h->Next)
    if (h->Flags & 0x01)
      mask |= h->Mask;
  XyWidgetClassRec *cls = _XyClassOf(widget);
  if (_XySlot(cls->Redraw))
    mask |= ExposureMask;
  if (_XySlot(cls->VisibleInterest))
    mask |= VisibilityChangeMask;
  if (widget->Translations)
    mask |= ((XyTranslations *)widget->Translations)->EventMask;
  XyAppUnlock(widget->App);
  // Bit 31 lies outside the event bits that X defines, and the server refuses undefined bits with
  // BadValue, so it is dropped before the mask reaches a window.
  return mask & ~(uint64_t)0x80000000;
}

void _XyX_ComputeWindowAttributes(XyWidget *widget, XyWindowAttributes *out)
{
  XyXWindowRecord *record = widget->WindowRecord;
  if (!record) {
    printf("%s() %s:%d  [%s] %sNo PW->X%s\n", "_XyX_ComputeWindowAttributes", "Window", __LINE__,
           widget->Object.Name ? widget->Object.Name : "", YCodeYellow, YCodeNormal);
    fflush(stdout);
    return;
  }
  // out->Attributes is plain storage that is cast to the Xlib structure; this stops the build if
  // it is too small.
  static_assert(sizeof out->Attributes >= sizeof(XSetWindowAttributes));
  XSetWindowAttributes *a = (XSetWindowAttributes *)out->Attributes;
  a->event_mask = (long)_XyX_BuildEventMask(widget);
  out->Mask = CWEventMask;
  // An InputOnly window accepts few attributes: a background, border, colormap or bit gravity
  // would make XCreateWindow fail with BadMatch.
  if (!(widget->WindowType & XYWINDOW_DRAWN))
    return;
  XyVisual *visual = _XyVisualOf(widget);
  _XyX_SetColormap(widget, visual, out);
  if (record->Flags & XYXWINDOW_CLEAR) {
    a->background_pixel = YcX_RGBAiToXColor(visual, XyColor_GetRGBAiPtr(&widget->BackgroundColor));
    out->Mask |= CWBackPixel;
  }
  // A window whose depth differs from its parent's needs an explicit border pixel and colormap,
  // because the defaults are copied from the parent and would give BadMatch.
  a->border_pixel = YcX_RGBAiToXColor(visual, XyColor_GetRGBAiPtr(&widget->BorderColor));
  out->Mask |= CWBorderPixel;
  // A class with no Redraw slot cannot repaint after a resize, so the server is told to keep the
  // contents at the top left. The default gravity would discard them.
  if (!_XySlot(_XyClassOf(widget)->Redraw)) {
    a->bit_gravity = NorthWestGravity;
    out->Mask |= CWBitGravity;
  }
}

// Looks above the widget only. When no ancestor has a drawn window, the topmost ancestor's window
// is returned whatever its type, and it may be 0.
unsigned long XyX_ClosestDrawableAncestorWindow(XyWidget *widget)
{
  XyWidget *last = nullptr;
  for (XyWidget *w = widget ? widget->Parent : nullptr; w; w = w->Parent) {
    last = w;
    if (XyIsWidget(w) && w->WindowType & XYWINDOW_DRAWN && XyX_Window(w))
      return XyX_Window(w);
  }
  return last ? XyX_Window(last) : 0;
}

unsigned long XyX_DrawableWindowAndPosition(XyWidget *widget, int32_t *x, int32_t *y)
{
  int32_t sx = 0, sy = 0;
  XyWidget *w = widget;
  unsigned long window = 0;
  while (w) {
    if (XyIsWidget(w) && w->WindowType & XYWINDOW_DRAWN && XyX_Window(w)) {
      window = XyX_Window(w);
      break;
    }
    sx += w->X;
    sy += w->Y;
    // The top of the tree ends the walk with its own window, which can be input-only or 0;
    // XyX_CreateWindow replaces a 0 with the root window.
    if (!w->Parent) {
      window = XyX_Window(w);
      break;
    }
    w = w->Parent;
  }
  if (x)
    *x = sx;
  if (y)
    *y = sy;
  return window;
}

// --- the window registry ---

namespace {

// The deleted marker: a widget without a window record matches no window.
XyWidget WWfake{};

// The table stores no window ids: an entry's key is read back from the widget's record. A
// registered widget must therefore keep its Window unchanged until it is unregistered, or its
// entry cannot be found again.
unsigned long _OwnWindow(XyWidget *widget)
{
  return widget->WindowRecord ? widget->WindowRecord->Window : 0;
}

// Double hashing: | 1 makes the step odd, so in a table whose size is a power of two the probe
// reaches each slot. With Rehash 125, window 300 starts at slot 300 & 127 = 44, steps by 300 % 125
// + 2 = 52, made 53, and goes on to slot 97.
uint32_t _Step(const XyWindowTable *table, unsigned long window)
{
  return (uint32_t)(((window % table->Rehash) + 2) | 1);
}

void _Insert(XyWindowTable *table, unsigned long window, XyWidget *widget)
{
  uint32_t index = (uint32_t)(window & table->Mask);
  XyWidget **e = table->Entries;
  while (e[index] && e[index] != &WWfake)
    index = (index + _Step(table, window)) & table->Mask;
  // Occupied counts live entries and deleted markers together. Reusing a marker leaves that sum as
  // it is and lowers Deleted alone.
  if (!e[index])
    table->Occupied++;
  else
    table->Deleted--;
  e[index] = widget;
}

// Drops the deleted markers, and grows the table when it is still more
// than four fifths full.
void _Rebuild(XyWindowTable *table)
{
  table->Occupied -= table->Deleted;
  table->Deleted = 0;
  uint32_t mask = table->Mask, rehash = table->Rehash;
  // At Mask 127 this holds from 103 live entries on: 103 + 25 = 128, while 102 + 25 = 127 does not
  // exceed it. Mask then becomes 255 and Rehash 253, so the size stays a power of two and Rehash
  // stays Mask - 2.
  if (table->Occupied + table->Occupied / 4 > table->Mask) {
    mask = 2 * table->Mask + 1;
    rehash = 2 * table->Mask - 1;
  }
  XyWidget **entries = (XyWidget **)calloc((size_t)mask + 1, sizeof(XyWidget *));
  if (!entries)
    return;
  XyWidget **old = table->Entries;
  uint32_t oldSize = table->Mask + 1;
  table->Entries = entries;
  // Mask and Rehash must both be in place before the entries go back in, since _Insert derives
  // each slot from them and counts Occupied up again from 0.
  table->Mask = mask;
  table->Rehash = rehash;
  table->Occupied = 0;
  for (uint32_t i = 0; i < oldSize; i++)
    if (old[i] && old[i] != &WWfake)
      _Insert(table, _OwnWindow(old[i]), old[i]);
  free(old);
}

} // namespace

XyWindowTable *_XyWindowTable_New(void)
{
  XyWindowTable *table = (XyWindowTable *)calloc(1, sizeof(XyWindowTable));
  if (!table)
    return nullptr;
  table->Mask = 127;
  table->Rehash = 125;
  table->Entries = (XyWidget **)calloc(128, sizeof(XyWidget *));
  if (!table->Entries) {
    free(table);
    return nullptr;
  }
  return table;
}

void _XyWindowTable_Free(XyWindowTable *table)
{
  if (!table)
    return;
  for (XyWindowPair *pair = table->Pairs, *next; pair; pair = next) {
    next = pair->Next;
    free(pair);
  }
  free(table->Entries);
  free(table);
}

// A widget's own window goes into the hash table, and another window that should lead to the
// widget goes into the Pairs list. The record must already hold the window here, or a widget's own
// window lands in the list.
void XyX_DrawableRegister(struct _XDisplay *connection, unsigned long window, XyWidget *widget)
{
  XyDisplay *display = XyX_XDisplayToDisplay(connection);
  XyWindowTable *table = display ? display->WindowTable : nullptr;
  if (!table || !widget)
    return;
  XyApp *app = display->App;
  XyAppLock(app);
  XyProcessLock();
  if (window != _OwnWindow(widget)) {
    if (XyWindowPair *pair = (XyWindowPair *)malloc(sizeof(XyWindowPair))) {
      *pair = {table->Pairs, window, widget};
      table->Pairs = pair;
    }
  } else {
    // The check comes before the insertion because a lookup of an unknown window ends only at an
    // empty slot; a table without one would keep it probing forever.
    if (table->Occupied + table->Occupied / 4 > table->Mask)
      _Rebuild(table);
    _Insert(table, window, widget);
  }
  XyProcessUnlock();
  XyAppUnlock(app);
}

// Call this while the widget's record still holds the window: both the lookup and the choice
// between table and list compare against it.
void XyX_DrawableUnregister(struct _XDisplay *connection, unsigned long window)
{
  XyDisplay *display = XyX_XDisplayToDisplay(connection);
  XyWindowTable *table = display ? display->WindowTable : nullptr;
  XyWidget *widget = XyX_WindowToWidget(display, window);
  if (!table || !widget)
    return;
  XyApp *app = display->App;
  XyAppLock(app);
  XyProcessLock();
  if (window != _OwnWindow(widget)) {
    for (XyWindowPair **at = &table->Pairs; *at; at = &(*at)->Next)
      if ((*at)->Window == window) {
        XyWindowPair *pair = *at;
        *at = pair->Next;
        free(pair);
        break;
      }
  } else {
    uint32_t index = (uint32_t)(window & table->Mask);
    for (XyWidget *e; (e = table->Entries[index]);
         index = (index + _Step(table, window)) & table->Mask)
      if (e == widget) {
        // The slot gets the marker and not null, because null ends a probe: entries that had
        // stepped over this slot would no longer be found.
        table->Entries[index] = &WWfake;
        table->Deleted++;
        break;
      }
  }
  XyProcessUnlock();
  XyAppUnlock(app);
}

XyWidget *XyX_WindowToWidget(XyDisplay *display, unsigned long window)
{
  XyWindowTable *table = display ? display->WindowTable : nullptr;
  // Window 0 has to be refused here, since _OwnWindow gives 0 for the deleted marker and would
  // match it.
  if (!window || !table)
    return nullptr;
  uint32_t index = (uint32_t)(window & table->Mask);
  for (XyWidget *e; (e = table->Entries[index]);
       index = (index + _Step(table, window)) & table->Mask)
    if (_OwnWindow(e) == window)
      return e;
  for (XyWindowPair *pair = table->Pairs; pair; pair = pair->Next)
    if (pair->Window == window)
      return pair->Widget;
  return nullptr;
}

XyWidget *XyX_WindowToWidgetXD(struct _XDisplay *connection, unsigned long window)
{
  return XyX_WindowToWidget(XyX_XDisplayToDisplay(connection), window);
}

XyDisplay *XyX_XDisplayToDisplay(struct _XDisplay *connection)
{
  if (!connection)
    return nullptr;
  for (int64_t i = 0; i < Xy_Displays_Count; i++)
    if (Xy_Displays[i]->XDisplay == connection)
      return Xy_Displays[i];
  return nullptr;
}

XyApp *XyX_DisplayToApp(struct _XDisplay *connection)
{
  XyDisplay *display = XyX_XDisplayToDisplay(connection);
  return display ? display->App : nullptr;
}

// --- units ---

int32_t _XyConvertUnitsAt(double p, int from, int32_t value, int to)
{
  if (from == 5)
    return value;
  if (to < 1 || to > 4)
    return 0;
  // Each unit in millimetres, and millimetres in each unit.
  static const double toMM[5] = {0, 0, 1 / 100.0, 25.4 / 1000.0, 0.35277777777777775 / 100.0};
  double v = value;
  if (from == to)
    return value;
  if (to == 1) {
    // p is pixels per millimetre. With p = 4, 1000 of unit 3 are 25.4 mm, or 101.6 pixels, which
    // become 102. The same length as 7200 of unit 4 gives 101, because from that unit the fraction
    // is dropped.
    double pixels = v * toMM[from] * p;
    return (int32_t)(from == 4 ? pixels : pixels + 0.5);
  }
  static const double perMM[5] = {0, 0, 100.0, 39.37007874015748, 283.46456692913387};
  double mm = from == 1 ? v / p : v * toMM[from];
  return (int32_t)(mm * perMM[to] + 0.5);
}

int32_t Xy_ConvertUnits(XyWidget *widget, int orientation, int from, int32_t value, int to)
{
  if (!widget || (orientation != 1 && orientation != 2) || from < 1 || from > 5 || to > 5)
    return 0;
  Screen *screen = (Screen *)XyX_Screen(widget);
  if (!screen) {
    XyWidget *ancestor = widget;
    while (ancestor && !XyX_Screen(ancestor))
      ancestor = ancestor->Parent;
    screen = ancestor ? (Screen *)XyX_Screen(ancestor) : nullptr;
  }
  double p = 0;
  if (screen)
    p = orientation == 1 ? (double)WidthOfScreen(screen) / WidthMMOfScreen(screen)
                         : (double)HeightOfScreen(screen) / HeightMMOfScreen(screen);
  // The resolution matters only when exactly one side is pixels (unit 1). Conversions between two
  // lengths go on even with no screen found.
  if (p <= 0 && from != 5 && (from == 1) != (to == 1))
    return 0;
  return _XyConvertUnitsAt(p, from, value, to);
}

int _XyGetUnitType(void)
{
  return 1;
}

// Pixel-unit resources: the 32-bit value widens in place to 64 bits.
static void _Widen(XyWidget *widget, void *value)
{
  // Reads 4 bytes and writes 8 at the same address, so value must point to at least 8 bytes of
  // storage. A null widget gives 0.
  int64_t wide = widget ? *(int32_t *)value : 0;
  memcpy(value, &wide, sizeof wide);
}

void _XyFromHorizontalPixels(XyWidget *widget, int, void *value)
{
  _Widen(widget, value);
}

void _XyFromVerticalPixels(XyWidget *widget, int, void *value)
{
  _Widen(widget, value);
}

int _XyToHorizontalPixels(XyWidget *widget, int, void *value)
{
  _Widen(widget, value);
  return 1;
}

int _XyToVerticalPixels(XyWidget *widget, int, void *value)
{
  _Widen(widget, value);
  return 1;
}

// --- drop shadows ---

unsigned long XyShadowTile = 0;
// Both contexts are made on first use in _XyCastShadow and then shared. A GC works only with
// drawables of its own depth, hence one for the masks and one for the windows.
void *XyDepth1GC = nullptr;
void *XyShadowWindowGC = nullptr;

namespace {

// A visual for the shadow windows: 1-bit PseudoColor, else 4-bit, else any.
bool _ShadowVisual(Display *x, int screen, XVisualInfo *out)
{
  XVisualInfo want{};
  want.screen = screen;
  const struct {
    long Mask;
    int Class, Depth;
  } tries[] = {{VisualScreenMask | VisualClassMask | VisualDepthMask, PseudoColor, 1},
               {VisualScreenMask | VisualDepthMask, 0, 4},
               {VisualScreenMask, 0, 0}};
  for (const auto &t : tries) {
    want.c_class = t.Class;
    want.depth = t.Depth;
    int count = 0;
    if (XVisualInfo *list = XGetVisualInfo(x, t.Mask, &want, &count)) {
      bool found = count > 0;
      if (found)
        *out = list[0];
      XFree(list);
      if (found)
        return true;
    }
  }
  return false;
}

void _Shadow(Display *x, Window window, Pixmap *maskPixmap, int wx, int wy, unsigned width,
             unsigned height, int originX, int originY)
{
  XMoveResizeWindow(x, window, wx, wy, width, height);
  if (*maskPixmap)
    XFreePixmap(x, *maskPixmap);
  *maskPixmap = XCreatePixmap(x, window, width, height, 1);
  int event, error;
  if (XShapeQueryExtension(x, &event, &error)) {
    GC gc = (GC)XyDepth1GC;
    // FillOpaqueStippled writes each pixel of the mask, set or clear, which matters because a new
    // pixmap has undefined contents.
    XSetFillStyle(x, gc, FillOpaqueStippled);
    XSetStipple(x, gc, XyShadowTile);
    XSetTSOrigin(x, gc, originX, originY);
    XFillRectangle(x, *maskPixmap, gc, 0, 0, width, height);
    // The server takes the shape from the mask at once, so the pixmap can be freed afterwards.
    // Shaping comes before mapping so that the full rectangle does not show first.
    XShapeCombineMask(x, window, ShapeBounding, 0, 0, *maskPixmap, ShapeSet);
    XFreePixmap(x, *maskPixmap);
    *maskPixmap = 0;
  }
  // The fill below has to follow the mapping, as drawing into an unmapped window is lost.
  XMapRaised(x, window);
  XSetForeground(x, (GC)XyShadowWindowGC, 0);
  XFillRectangle(x, window, (GC)XyShadowWindowGC, 0, 0, width, height);
}

} // namespace

void _XyCastShadow(XyWidget *widget, int32_t x, int32_t y, int32_t width, int32_t height,
                   unsigned long *bottom, unsigned long *right, unsigned long *bottomMask,
                   unsigned long *rightMask, int32_t size)
{
  Display *d = XyX_Display(widget);
  if (size == 0 || !d)
    return;
  Screen *screen = (Screen *)XyX_Screen(widget);
  Window root = RootWindowOfScreen(screen);
  if (!*bottom || !*right) {
    XVisualInfo info;
    if (!_ShadowVisual(d, XScreenNumberOfScreen(screen), &info))
      return;
    XSetWindowAttributes a{};
    a.colormap = XCreateColormap(d, root, info.visual, AllocNone);
    a.background_pixel = a.border_pixel = 0;
    a.override_redirect = True;
    // Exposures never propagate, and the server refuses them in a
    // do-not-propagate mask (BadValue): none is given.
    unsigned long mask = CWBackPixel | CWBorderPixel | CWOverrideRedirect | CWColormap;
    for (unsigned long *w : {bottom, right})
      if (!*w)
        *w = XCreateWindow(d, root, 0, 0, 1, 1, 0, info.depth, InputOutput, info.visual, mask, &a);
  }
  // The windows made above remain even when the rectangle is too small for a shadow. With size 4,
  // a width of 6 is refused and 7 gives a bottom strip 3 wide.
  if (size + 2 >= width || size + 2 >= height)
    return;
  if (!XyShadowTile) {
    static const char checker[] = {0x02, 0x01};
    XyShadowTile = XCreateBitmapFromData(d, root, checker, 2, 2);
  }
  if (!XyDepth1GC)
    XyDepth1GC = XCreateGC(d, XyShadowTile, 0, nullptr);
  if (!XyShadowWindowGC)
    XyShadowWindowGC = XCreateGC(d, *bottom, 0, nullptr);
  // For a 100 by 50 rectangle at (10, 20) and size 4, the bottom strip is 96 by 4 at (14, 70) and
  // the right one 4 by 50 at (110, 24). The tile origins (0, -46) and (-96, 0) both fall on (14,
  // 24), so the pattern runs on where the strips meet.
  _Shadow(d, *bottom, bottomMask, x + size, y + height, (unsigned)(width - size), (unsigned)size,
          0, size - height);
  _Shadow(d, *right, rightMask, x + width, y + size, (unsigned)size, (unsigned)height,
          -(width - size), 0);
}

// --- window requests of managing and geometry ---

void _XyX_MapWindow(XyWidget *widget)
{
  if (Display *x = XyX_Display(widget); x && XyX_Window(widget))
    XMapWindow(x, XyX_Window(widget));
}

void _XyX_UnmapWindow(XyWidget *widget)
{
  if (Display *x = XyX_Display(widget); x && XyX_Window(widget))
    XUnmapWindow(x, XyX_Window(widget));
}

void _XyX_UnmapShadowWindows(XyWidget *shell)
{
  Display *x = XyX_Display(shell);
  if (!x)
    return;
  for (unsigned long window : _XyShellOf(shell)->ShadowWindows)
    if (window)
      XUnmapWindow(x, window);
}

void _XyX_MapSubwindows(XyWidget *widget)
{
  if (Display *x = XyX_Display(widget); x && XyX_Window(widget))
    XMapSubwindows(x, XyX_Window(widget));
}

void _XyX_RaiseWindow(XyWidget *widget)
{
  if (Display *x = XyX_Display(widget); x && XyX_Window(widget))
    XRaiseWindow(x, XyX_Window(widget));
}

void _XyX_ClearArea(XyWidget *widget, int32_t x, int32_t y, uint32_t width, uint32_t height)
{
  // True asks for Expose events, so that the area can be painted again. To XClearArea a width or
  // height of 0 means as far as the window's edge.
  if (Display *d = XyX_Display(widget); d && XyX_Window(widget))
    XClearArea(d, XyX_Window(widget), x, y, width, height, True);
}

// The window's shape from the record's mask, when the server has Shape.
void _XyX_ApplyShapeMask(XyWidget *widget, unsigned long mask)
{
  Display *x = XyX_Display(widget);
  int event, error;
  // A mask of 0 leaves the present shape as it is and does not reset the window to a rectangle.
  if (x && mask && XyX_Window(widget) && XShapeQueryExtension(x, &event, &error))
    XShapeCombineMask(x, XyX_Window(widget), ShapeBounding, 0, 0, mask, ShapeSet);
}

void *_XyX_CreateGC(XyWidget *widget)
{
  Display *x = XyX_Display(widget);
  return x && XyX_Window(widget) ? XCreateGC(x, XyX_Window(widget), 0, nullptr) : nullptr;
}

// Configures the widget's window: fields of the mask (CWX ... CWStackMode)
// from the values given.
void _XyX_ConfigureWindow(XyWidget *widget, uint32_t mask, int32_t x, int32_t y, uint32_t width,
                          uint32_t height, uint32_t border, unsigned long sibling,
                          int32_t stackMode)
{
  Display *d = XyX_Display(widget);
  if (!d || !XyX_Window(widget) || !mask)
    return;
  // Xlib reads just the fields named in mask, so the others do no harm. A size of 0 would be
  // refused with BadValue and is raised to 1.
  XWindowChanges c{};
  c.x = x;
  c.y = y;
  c.width = (int)std::max(width, 1u);
  c.height = (int)std::max(height, 1u);
  c.border_width = (int)border;
  c.sibling = sibling;
  c.stack_mode = stackMode;
  XConfigureWindow(d, XyX_Window(widget), mask, &c);
}

// The Realize slot of managers and primitives.
void XyP_Realize(XyWidget *w, void *attributes)
{
  // The widget's own size is raised here, so the zero-size report in XyX_CreateWindow does not
  // come up on this path.
  if (w->Width == 0)
    w->Width = 1;
  if (w->Height == 0)
    w->Height = 1;
  if (!w->WindowType)
    return;
  if (w->GLRecord) {
    printf("%s() %s:%d  GL %sIMPLEMENT ME%s\n", "XyP_Realize", "Composite", __LINE__,
           YCodeYellow, YCodeNormal);
    fflush(stdout);
  }
  XyXWindowRecord *record = w->WindowRecord;
  if (!record)
    return;
  XyWindowAttributes local{};
  XyWindowAttributes *a = attributes ? (XyWindowAttributes *)attributes : &local;
  if (!attributes)
    _XyX_ComputeWindowAttributes(w, a);
  XSetWindowAttributes *xa = (XSetWindowAttributes *)a->Attributes;
  XyVisual *visual = _XyVisualOf(w);
  if (w->WindowType & XYWINDOW_DRAWN) {
    if (record->Flags & XYXWINDOW_CLEAR) {
      // This replaces the pixel that _XyX_ComputeWindowAttributes took from the widget's own
      // BackgroundColor, and also one that the caller passed in.
      xa->background_pixel = YcX_RGBAiToXColor(visual, Xy_InheritBackgroundColor(w));
      a->Mask |= CWBackPixel;
    } else {
      a->Mask &= ~(unsigned long)CWBackPixel;
    }
    _XyX_SetColormap(w, visual, a);
  }
  XyX_CreateWindow(w, a->Mask, xa);
  if (!record->Window)
    return;
  Display *x = XyX_Display(w);
  _XyX_ApplyShapeMask(w, record->ShapeMask);
  if (w->StackingPriority > 0)
    XRaiseWindow(x, record->Window);
  // An InputOnly window cannot be used with a GC, so undrawn widgets get none. A GC already in the
  // record is kept.
  if (w->WindowType & XYWINDOW_DRAWN && !record->GC)
    record->GC = XCreateGC(x, record->Window, 0, nullptr);
}

int _XyX_QueryPointer(XyDisplay *display, unsigned long window, int32_t *x, int32_t *y,
                      unsigned long *child)
{
  if (!display || !display->XDisplay || !window)
    return 0;
  Window root, under = 0;
  int rootX, rootY, wx = 0, wy = 0;
  unsigned int mask = 0;
  // False means that the pointer is on another screen, and the outputs are then left unwritten. On
  // success child is 0 when no subwindow lies under the pointer.
  if (!XQueryPointer(display->XDisplay, window, &root, &under, &rootX, &rootY, &wx, &wy, &mask))
    return 0;
  *x = wx;
  *y = wy;
  *child = under;
  return 1;
}
