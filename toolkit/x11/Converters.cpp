// Converters that need the X server: atoms, cursors of the standard cursor
// font, display connections, and the display argument they take.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string.h>

#include "../Private.h"

namespace {

// The standard cursor font's names; a name's glyph is twice its index.
const char *const _CursorNames[] = {
  "X_cursor", "arrow", "based_arrow_down", "based_arrow_up", "boat", "bogosity",
  "bottom_left_corner", "bottom_right_corner", "bottom_side", "bottom_tee", "box_spiral",
  "center_ptr", "circle", "clock", "coffee_mug", "cross", "cross_reverse", "crosshair",
  "diamond_cross", "dot", "dotbox", "double_arrow", "draft_large", "draft_small", "draped_box",
  "exchange", "fleur", "gobbler", "gumby", "hand1", "hand2", "heart", "icon", "iron_cross",
  "left_ptr", "left_side", "left_tee", "leftbutton", "ll_angle", "lr_angle", "man",
  "middlebutton", "mouse", "pencil", "pirate", "plus", "question_arrow", "right_ptr",
  "right_side", "right_tee", "rightbutton", "rtl_logo", "sailboat", "sb_down_arrow",
  "sb_h_double_arrow", "sb_left_arrow", "sb_right_arrow", "sb_up_arrow", "sb_v_double_arrow",
  "shuttle", "sizing", "spider", "spraycan", "star", "target", "tcross", "top_left_arrow",
  "top_left_corner", "top_right_corner", "top_side", "top_tee", "trek", "ul_angle", "umbrella",
  "ur_angle", "watch", "xterm",
};
static_assert(sizeof _CursorNames / sizeof _CursorNames[0] == 77);

void _Warn(XyDisplay *display, const char *name, const char *function, const char *text)
{
  XyApp_Message(XyDisplay_ToApp(display), XY_MESSAGE_WARNING, name, function, function,
                "Resources", __LINE__, text, nullptr, 0);
}

// The connection of the one display argument, or null.
Display *_DisplayArg(XrmValue *args, uint32_t *numArgs)
{
  if (!numArgs || *numArgs != 1 || !args || !args[0].addr || args[0].size < sizeof(Display *))
    return nullptr;
  Display *x;
  memcpy(&x, args[0].addr, sizeof x);
  return x;
}

} // namespace

uint8_t XyCvtStringToXAtom(XyDisplay *display, XrmValue *args, uint32_t *numArgs, XrmValue *from,
                           XrmValue *to, void **)
{
  static uint64_t holder;
  Display *x = _DisplayArg(args, numArgs);
  if (!x) {
    _Warn(display, "wrongParameters", "XyCvtStringToXAtom",
          "String to Atom conversion needs Display argument");
    return 0;
  }
  const char *name = (const char *)from->addr;
  if (!name)
    return _XyConverterFail(display, from, "XAtom");
  return _XyConverterDone(display, from, to, (uint64_t)XInternAtom(x, name, False), &holder,
                          "XAtom");
}

uint8_t XyCvtStringToXCursor(XyDisplay *display, XrmValue *args, uint32_t *numArgs, XrmValue *from,
                             XrmValue *to, void **)
{
  static uint64_t holder;
  Display *x = _DisplayArg(args, numArgs);
  if (!x) {
    _Warn(display, "wrongParameters", "XyCvtStringToXCursor",
          "String to cursor conversion needs display argument");
    return 0;
  }
  const char *name = (const char *)from->addr;
  for (unsigned i = 0; name && i < sizeof _CursorNames / sizeof _CursorNames[0]; i++) {
    if (strcmp(name, _CursorNames[i]) != 0)
      continue;
    Cursor cursor = XCreateFontCursor(x, 2 * i);
    if (_XyConverterDone(display, from, to, (uint64_t)cursor, &holder, "XCursor"))
      return 1;
    XFreeCursor(x, cursor);
    return 0;
  }
  return _XyConverterFail(display, from, "XCursor");
}

void _FreeCursor(XyApp *app, XrmValue *to, void *, XrmValue *args, uint32_t *numArgs)
{
  Display *x = _DisplayArg(args, numArgs);
  if (!x) {
    XyApp_Message(app, XY_MESSAGE_WARNING, "wrongParameters", "freeCursor", "_FreeCursor",
                  "Resources", __LINE__, "Free Cursor requires display argument", nullptr, 0);
    return;
  }
  uint64_t cursor = 0;
  if (to && to->addr && to->size == sizeof cursor)
    memcpy(&cursor, to->addr, sizeof cursor);
  if (cursor)
    XFreeCursor(x, (Cursor)cursor);
}

uint8_t XyCvtStringToXDisplay(XyDisplay *display, XrmValue *, uint32_t *numArgs, XrmValue *from,
                              XrmValue *to, void **)
{
  static uint64_t holder;
  if (numArgs && *numArgs)
    _Warn(display, "wrongParameters", "XyCvtStringToXDisplay",
          "String to Display conversion needs no extra arguments");
  Display *x = from->addr ? XOpenDisplay((const char *)from->addr) : nullptr;
  if (!x)
    return _XyConverterFail(display, from, "XDisplay");
  if (_XyConverterDone(display, from, to, (uint64_t)x, &holder, "XDisplay"))
    return 1;
  XCloseDisplay(x);
  return 0;
}

// The display field of the widget's X screen.
void _FetchDisplayArg(XyWidget *widget, uint32_t *, XrmValue *value)
{
  if (!widget) {
    XyApp_Message(nullptr, XY_MESSAGE_ERROR, "missingWidget", "fetchDisplay", "_FetchDisplayArg",
                  "Resources", __LINE__, "called without a Widget", nullptr, 0);
    *value = {0, nullptr};
    return;
  }
  Screen *screen = widget->WindowRecord ? (Screen *)widget->WindowRecord->Screen : nullptr;
  if (!screen && widget->Display && widget->Display->XDisplay)
    screen = DefaultScreenOfDisplay(widget->Display->XDisplay);
  value->size = sizeof(Display *);
  value->addr = screen ? (void *)&screen->display : nullptr;
}
