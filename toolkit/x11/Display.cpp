// The X side of a display: opening the connection, choosing the visual the
// toolkit draws with, the atoms, the key translator of the first display,
// Xlib's internal connections and the screen and icon sizes shells need.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stdio.h>

#include <algorithm>
#include <bit>

#include "ycore/KeyTable.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "xy/Draw.h"
#include "xy/ImageDraw.h"
#include "xy/Selection.h"
#include "../Private.h"

// Rewritten by every _XyX_AppAddDisplay with the connection's default screen, so it describes the
// display added last. _XyX_OpenDisplay and Xy_VisualGet both read it.
int32_t Xy_ScreenNumber = 0;
// Width and height in pixels; 0 and 0 until _XyX_OpenDisplay has opened a display.
int32_t Xy_ScreenSize[2] = {0, 0};
// These starting values double as fallbacks: _XyX_ReadIconSizes may overwrite them, and
// _XyX_OpenDisplay puts 85 or 67 back for a side below 16.
int32_t Xy_DesktopIconSizeX = 85, Xy_DesktopIconSizeY = 67;
// The screen's black and white pixels, kept from the first display.
unsigned long XyX_Black = 0, XyX_White = 1;

namespace {

// Whether a display has been added in this process (the first one gets the
// toolkit's key translator).
bool _DisplayAdded = false;

// Clears everything behind the YObject header and leaves the header, with its reference count,
// alone. The null VisualInfo lets _VisualFree run on a visual that never received its copy.
void _VisualInit(YObject *object)
{
  XyVisual *visual = (XyVisual *)object;
  memset((char *)visual + sizeof(YObject), 0, sizeof(XyVisual) - sizeof(YObject));
}

// VisualInfo is the malloc copy made by _VisualMake, so it goes back with free, not XFree.
int _VisualFree(YObject *object)
{
  XyVisual *visual = (XyVisual *)object;
  free(visual->VisualInfo);
  visual->VisualInfo = nullptr;
  return 0;
}

// The order must match the XYATOM_ indices, because _XyX_AppAddDisplay stores the atom of name i
// in Atoms[i]. A new atom needs the same position in both places.
const char *const _AtomNames[XYATOM_COUNT] = {
  "WM_LOCALE_NAME", "WM_CLIENT_LEADER", "WM_WINDOW_ROLE", "WM_PROTOCOLS", "WM_DELETE_WINDOW",
  "CLIPBOARD", "_NET_ACTIVE_WINDOW", "TARGETS", "WIDGET_ID", "COMPOUND_TEXT", "UTF8_STRING",
  "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN",
};

// The position of a mask's highest set bit minus 7; the shift is left as it
// is for an empty mask.
void _Shift(uint64_t mask, int32_t *shift)
{
  // The shift moves bit 7 of an 8-bit value onto the mask's top bit. For 0xFF0000 the top bit is
  // 23 and the shift 16; for 0xF800 it is 8; for 0x1F it is 4 - 7 = -3, which means a shift to the
  // right.
  if (mask)
    *shift = 63 - std::countl_zero(mask) - 7;
}

// A visual object of the kind for a copy of the visual information.
XyVisual *_VisualMake(XyDisplay *display, uint16_t kind, const XVisualInfo *info)
{
  XyVisual *visual = (XyVisual *)YObject_New(&XyVisual_class);
  if (!visual)
    return nullptr;
  // The callers pass an entry of an XGetVisualInfo list and free that list soon after, so the
  // visual needs a copy of its own.
  XVisualInfo *copy = (XVisualInfo *)malloc(sizeof(XVisualInfo));
  if (!copy) {
    _Y_Delete(&visual->Header);
    return nullptr;
  }
  *copy = *info;
  visual->Display = display;
  visual->Kind = kind;
  visual->Depth = info->depth;
  visual->VisualInfo = copy;
  // Fills the shifts and channel tables that the pixel conversions read. The colormap is still 0
  // here; each caller sets it.
  _XVisualMasks(info->red_mask, info->green_mask, info->blue_mask, visual);
  return visual;
}

// The held reference in a field is replaced by another.
void _Hold(YObject **field, YObject *object)
{
  // The new reference is taken before the old one is dropped, so storing the object a field
  // already holds can't destroy it in between. A null object just empties the field.
  if (object)
    object->RefCnt++;
  if (*field)
    _Y_Delete(*field);
  *field = object;
}

// The true-colour visual: the default visual when it is TrueColor, else the
// deepest TrueColor visual up to 24 bits.
void _GetTruecolorVisual(XyDisplay *display, Display *x, int screen)
{
  XVisualInfo want{};
  want.screen = screen;
  want.c_class = TrueColor;
  want.visualid = XVisualIDFromVisual(DefaultVisual(x, screen));
  int count = 0;
  // With the visual ID in the mask this matches only if the default visual itself is TrueColor.
  // The second query below drops the ID and accepts every TrueColor visual of the screen.
  XVisualInfo *list = XGetVisualInfo(x, VisualScreenMask | VisualClassMask | VisualIDMask, &want,
                                     &count);
  if (!list || count == 0) {
    if (list)
      XFree(list);
    printf("%s() %s:%d  The default visual is not truecolor. This case is not handled completely "
           "yet...\n",
           "_GetTruecolorVisual", "Display", __LINE__);
    fflush(stdout);
    list = XGetVisualInfo(x, VisualScreenMask | VisualClassMask, &want, &count);
  }
  // Returning here leaves CurrentVisual empty, which is what makes _XyX_AppAddDisplay fall back to
  // _DefaultVisual.
  if (!list || count == 0) {
    if (list)
      XFree(list);
    return;
  }
  XVisualInfo *choice = &list[0];
  // With depths 16, 24 and 32 in that order, the choice moves from 16 to 24 and passes over 32.
  for (int i = 1; i < count; i++)
    if (list[i].depth > choice->depth && list[i].depth <= 24)
      choice = &list[i];
  display->TruecolorDepth = choice->depth;
  XyVisual *visual = _VisualMake(display, XYVISUAL_TRUECOLOR, choice);
  if (visual) {
    _Hold(&display->TruecolorVisual, &visual->Header);
    Visual *xv = choice->visual;
    // X demands that a window's colormap belong to the window's visual, so the default colormap
    // serves only the default visual. AllocNone is required because TrueColor cells are read-only.
    visual->Colormap = xv == DefaultVisual(x, screen)
                           ? DefaultColormap(x, screen)
                           : XCreateColormap(x, RootWindow(x, screen), xv, AllocNone);
    // Without a colormap the visual can't be drawn with, so it is given up again and CurrentVisual
    // stays empty for the fallback.
    if (visual->Colormap)
      _Hold(&display->CurrentVisual, &visual->Header);
    else
      _Hold(&display->TruecolorVisual, nullptr);
  }
  XFree(list);
}

// The default visual as the current one, when no true-colour visual was
// taken.
void _DefaultVisual(XyDisplay *display, Display *x, int screen)
{
  XVisualInfo want{};
  want.screen = screen;
  want.visualid = XVisualIDFromVisual(DefaultVisual(x, screen));
  int count = 0;
  XVisualInfo *list = XGetVisualInfo(x, VisualScreenMask | VisualIDMask, &want, &count);
  if (!list)
    return;
  // A default visual of any other class keeps kind 0 after the message, yet still becomes the
  // current visual.
  uint16_t kind = 0;
  if (list->c_class == PseudoColor) {
    kind = XYVISUAL_PSEUDOCOLOR;
  } else if (list->c_class == TrueColor) {
    kind = XYVISUAL_TRUECOLOR;
  } else {
    printf("%s() %s:%d  %sIMPLEMENT ME%s  %d\n", "_XyX_DisplayNew", "Display", __LINE__,
           YCodeYellow, YCodeNormal, list->c_class);
    fflush(stdout);
  }
  if (XyVisual *visual = _VisualMake(display, kind, list)) {
    visual->Colormap = DefaultColormap(x, screen);
    _Hold(&display->CurrentVisual, &visual->Header);
  }
  XFree(list);
}

// The modifier bit of the Command key: the one Super_L is bound to; none
// when it is unbound, so that no other bit (NumLock's Mod2 above all)
// stands in for it.
void _CommandModifier(Display *x)
{
  // Cleared first, so that each early return leaves no Command modifier. The mask is global: the
  // display added last decides it.
  Y_CommandModifierMask = 0;
  KeyCode super = XKeysymToKeycode(x, XK_Super_L);
  XModifierKeymap *map = XGetModifierMapping(x);
  if (!map || !super) {
    if (map)
      XFreeModifiermap(map);
    return;
  }
  // The map is eight rows of max_keypermod keycodes, one row per modifier bit from Shift to Mod5.
  // Super_L found in row 6 (Mod4) gives 1 << 6 = 0x40. Unused slots hold 0, which is why a zero
  // keycode was turned away above.
  for (int mod = 0; mod < 8; mod++)
    for (int k = 0; k < map->max_keypermod; k++)
      if (map->modifiermap[mod * map->max_keypermod + k] == super) {
        Y_CommandModifierMask = 1u << mod;
        XFreeModifiermap(map);
        return;
      }
  XFreeModifiermap(map);
}

// Xlib's internal connections are input sources of the display's
// application; the holder in the watch data keeps the source.
void _ProcessInternalConnection(void *closure, int32_t *descriptor)
{
  XProcessInternalConnection((Display *)closure, *descriptor);
}

void _ConnectionWatch(Display *connection, XPointer closure, int descriptor, Bool opening,
                      XPointer *watchData)
{
  if (opening) {
    // Xlib keeps one pointer per connection and hands it back on closing; through this holder the
    // closing call finds the source to remove.
    auto **holder = (XyInputSource **)calloc(1, sizeof(XyInputSource *));
    if (!holder)
      return;
    // The lookup needs the display's App, which _XyX_AppAddDisplay sets before the watch is
    // registered.
    XyDisplay *display = XyX_XDisplayToDisplay(connection);
    if (display && display->App)
      *holder = XyApp_AddInput(display->App, descriptor, XYINPUT_READ,
                               _ProcessInternalConnection, closure);
    *watchData = (XPointer)(void *)holder;
  } else if (*watchData) {
    auto **holder = (XyInputSource **)(void *)*watchData;
    Xy_RemoveInput(*holder);
    free(holder);
    *watchData = nullptr;
  }
}

} // namespace

YClass XyVisual_class = {(char *)"XyVisual", sizeof(XyVisual), nullptr, nullptr, 0, nullptr, 0, 0,
                         0, nullptr, 0, 0, _VisualInit, nullptr, _VisualFree};

// The shifts must come before the tables, which are built from them. An empty mask leaves its
// shift unchanged and yields a table of zeros.
void _XVisualMasks(uint64_t red, uint64_t green, uint64_t blue, XyVisual *visual)
{
  visual->RedMask = red;
  visual->GreenMask = green;
  visual->BlueMask = blue;
  _Shift(red, &visual->RedShift);
  _Shift(green, &visual->GreenShift);
  _Shift(blue, &visual->BlueShift);
  YcX_BuildChanelTable8(visual->RedShift, red, visual->RedTable);
  YcX_BuildChanelTable8(visual->GreenShift, green, visual->GreenTable);
  YcX_BuildChanelTable8(visual->BlueShift, blue, visual->BlueTable);
}

// Wraps a connection that is already open. On a null result the connection stays open and is the
// caller's to close. Without an app the display is set up but neither listed nor watched for
// input.
XyDisplay *_XyX_AppAddDisplay(XyApp *app, struct _XDisplay *connection)
{
  XyDisplay *display = XyDisplay_New();
  if (!display)
    return nullptr;
  Display *x = connection;
  display->XDisplay = x;
  int screen = DefaultScreen(x);
  display->ScreenNumber = Xy_ScreenNumber = screen;

  XVisualInfo want{};
  want.screen = screen;
  want.c_class = PseudoColor;
  int count = 0;
  // Records the deepest PseudoColor depth of the screen; the first entry is taken whatever the
  // field held before.
  if (XVisualInfo *list = XGetVisualInfo(x, VisualScreenMask | VisualClassMask, &want, &count)) {
    for (int i = 0; i < count; i++)
      if (i == 0 || list[i].depth > display->PseudoColorDepth)
        display->PseudoColorDepth = list[i].depth;
    XFree(list);
  }

  display->KeysymSerial = 0;
  display->Keysyms = nullptr;
  display->KeyTranslator = Xy_TranslateKey;
  _Xy_AllocTMContext(display);
  display->ExposeRegion = XCreateRegion();
  XDisplayKeycodes(x, &display->MinKeycode, &display->MaxKeycode);
  display->LastTimestamp = 0;
  display->MappingCallbacks = nullptr;
  display->Grabs = {};
  display->WindowTable = _XyWindowTable_New();

  _GetTruecolorVisual(display, x, screen);
  if (!display->CurrentVisual)
    _DefaultVisual(display, x, screen);

  // False makes the server create a missing atom instead of returning None, so the names needn't
  // exist beforehand.
  for (int i = 0; i < XYATOM_COUNT; i++)
    display->Atoms[i] = XInternAtom(x, _AtomNames[i], False);
  _CommandModifier(x);

  // The flag is tested and set under one lock, so two threads adding displays can't both count as
  // first.
  XyProcessLock();
  bool first = !_DisplayAdded;
  _DisplayAdded = true;
  XyProcessUnlock();
  if (first)
    Xy_KeyTranslatorSet(display, _XyTranslateKey);

  if (app) {
    XyProcessLock();
    app->InputSourcesChanged = 1;
    int fd = ConnectionNumber(x);
    FD_SET(fd, &app->InputRead);
    // Kept as the highest descriptor plus one, the form select() expects: descriptor 5 gives 6.
    app->InputMaxFd = std::max(app->InputMaxFd, fd + 1);
    XyProcessUnlock();
    YLst_PointerAddA((void ***)&app->Displays, &app->Displays_Count, &app->Displays_CountAllocated,
                     4, display);
  }
  display->App = app;
  return display;
}

// The application lock is held throughout, and every return path has to release it. The unnamed
// parameters are ignored.
XyDisplay *_XyX_OpenDisplay(XyApp *app, const char *name, const char *, const char *, void *,
                            void *)
{
  XyAppLock(app);
  Display *x = XOpenDisplay(name);
  if (!x) {
    XyAppUnlock(app);
    return nullptr;
  }
  XyDisplay *display = _XyX_AppAddDisplay(app, x);
  if (!display) {
    XCloseDisplay(x);
    XyAppUnlock(app);
    return nullptr;
  }
  _XyGetLanguage(display);
  display->MultiClickTime = 250000;
  // Xlib calls the watch at once for internal connections that are already open, so this has to
  // follow _XyX_AppAddDisplay, which sets App.
  XAddConnectionWatch(x, _ConnectionWatch, (XPointer)x);
  _XyX_ReadIconSizes(x);
  Xy_ScreenSize[0] = DisplayWidth(x, Xy_ScreenNumber);
  Xy_ScreenSize[1] = DisplayHeight(x, Xy_ScreenNumber);
  // Each side is checked by itself: hints of 10 by 48 end up as 85 by 48.
  if (Xy_DesktopIconSizeX < 16)
    Xy_DesktopIconSizeX = 85;
  if (Xy_DesktopIconSizeY < 16)
    Xy_DesktopIconSizeY = 67;
  // One theme serves the whole process; later displays reuse it.
  if (!_Xy_Theme)
    _Xy_Theme = _XyTheme_New();
  XyX_Black = BlackPixel(x, Xy_ScreenNumber);
  XyX_White = WhitePixel(x, Xy_ScreenNumber);
  XyAppUnlock(app);
  return display;
}

// Reads the icon size hints a window manager may leave on the root window. Only the first entry's
// maximum counts; without hints the globals keep their values.
void _XyX_ReadIconSizes(struct _XDisplay *x)
{
  XIconSize *sizes = nullptr;
  int count = 0;
  if (XGetIconSizes(x, RootWindow(x, DefaultScreen(x)), &sizes, &count) && sizes && count > 0) {
    Xy_DesktopIconSizeX = sizes[0].max_width;
    Xy_DesktopIconSizeY = sizes[0].max_height;
  }
  if (sizes)
    XFree(sizes);
}

// What the display holds on its connection goes before it closes.
void _XyX_DisplayRelease(XyDisplay *display)
{
  _XyX_SelectionFree(display);
  if (display->AppFrameBuffer) {
    _XyReleaseHeld(display->AppFrameBuffer);
    free(display->AppFrameBuffer);
    display->AppFrameBuffer = nullptr;
  }
  // Xlib finds the registration by both function and closure, so these must equal the pair given
  // to XAddConnectionWatch.
  if (display->XDisplay)
    XRemoveConnectionWatch(display->XDisplay, _ConnectionWatch, (XPointer)display->XDisplay);
  // Both fields may hold the same visual; each has its own reference and gives it up separately.
  _Hold(&display->CurrentVisual, nullptr);
  _Hold(&display->TruecolorVisual, nullptr);
  if (display->ExposeRegion)
    XDestroyRegion((Region)display->ExposeRegion);
  display->ExposeRegion = nullptr;
  _XyWindowTable_Free(display->WindowTable);
  display->WindowTable = nullptr;
  _Xy_FreeTMContext(display);
  _XyX_GCsFree(display);
  // The next pointer is read before the entry is freed, because the loop's step still needs it.
  for (auto *e = (XyGrabEntry *)display->Grabs.GrabList, *next = e; e; e = next) {
    next = e->Next;
    free(e);
  }
  free(display->Grabs.Trace);
  display->Grabs = {};
}

// Bit 0 of the flags must be set, or the result is null. The display keeps no reference to the
// visual made here, which gets a colormap of its own.
XyVisual *Xy_VisualGet(XyDisplay *display, int32_t screen, uint32_t flags, int32_t depth)
{
  if (!(flags & 1) || !display || !display->XDisplay)
    return nullptr;
  Display *x = display->XDisplay;
  XVisualInfo want{};
  want.screen = screen;
  want.c_class = TrueColor;
  int count = 0;
  XVisualInfo *list = XGetVisualInfo(x, VisualScreenMask | VisualClassMask, &want, &count);
  if (!list || count == 0) {
    if (list)
      XFree(list);
    return nullptr;
  }
  XVisualInfo *choice = &list[0];
  // Depth 0 takes the first entry. Otherwise the nearest depth wins, and the earlier entry on a
  // tie: asked for 24 with 16 and 32 on offer, both 8 away, the first listed stays.
  if (depth != 0) {
    for (int i = 0; i < count; i++)
      if (std::abs(list[i].depth - depth) < std::abs(choice->depth - depth))
        choice = &list[i];
  }
  XyVisual *visual = _VisualMake(display, XYVISUAL_TRUECOLOR, choice);
  if (visual)
    visual->Colormap =
        XCreateColormap(x, RootWindow(x, Xy_ScreenNumber), choice->visual, AllocNone);
  XFree(list);
  return visual;
}

// The function and cursor keys become the osf keys and F1 the Help key. The
// keys are found by what the default translator makes of them, so that any
// keyboard layout gets the same map.
void _XyTranslateKey(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                     uint32_t *modifiersUsed, uint64_t *keysym)
{
  // Entries that map a key to itself still matter: a match ends the search before modifiers are
  // applied, so Shift+Tab stays XK_Tab.
  static const struct {
    uint64_t From, To;
  } map[] = {
    {XK_Escape, 0x1004FF69}, {XK_BackSpace, 0x1004FF08}, {XK_Tab, XK_Tab},
    {XK_F1, XK_Help}, {XK_F2, XK_F2}, {XK_F3, XK_F3}, {XK_F4, XK_F4}, {XK_F5, XK_F5},
    {XK_F6, XK_F6}, {XK_F7, XK_F7}, {XK_F8, XK_F8}, {XK_F9, XK_F9}, {XK_F10, XK_F10},
    {XK_F11, XK_F11}, {XK_F12, XK_F12}, {XK_Insert, 0x1004FF63}, {XK_Home, 0x1004FF58},
    {XK_Up, 0x1004FF52}, {XK_Prior, 0x1004FF41}, {XK_Left, 0x1004FF51},
    {XK_Right, 0x1004FF53}, {XK_End, 0x1004FF57}, {XK_Down, 0x1004FF54},
    {XK_Next, 0x1004FF42}, {XK_Delete, 0x1004FFFF},
  };
  uint32_t used = 0;
  uint64_t plain = 0;
  // Looked up without modifiers, so that held keys can't hide a match; the modifiers this call
  // reports are discarded.
  Xy_TranslateKey(display, keycode, 0, &used, &plain);
  for (const auto &entry : map)
    if (plain == entry.From) {
      *keysym = entry.To;
      *modifiersUsed = modifiers;
      // All incoming modifiers were reported as used. Shift+Escape thus gives 0x1004FF69 with
      // Shift in modifiersUsed.
      return;
    }
  // Keys outside the table get the default translation with their modifiers. X keycodes fit in 8
  // bits, and higher bits are cut off.
  Xy_TranslateKey(display, keycode & 0xFF, modifiers, modifiersUsed, keysym);
}
