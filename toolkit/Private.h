// Names shared by the toolkit's own files: the base class records and small
// helpers for resource tables and locked slot reads.
#ifndef XY_TOOLKIT_PRIVATE_H
#define XY_TOOLKIT_PRIVATE_H

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <span>
#include <type_traits>

#include "xy.h"

// The base class records (their exported names are pointers to them).
extern XyWidgetClassRec xyObjectClassRec;
extern XyWidgetClassRec xyRectObjClassRec;
extern XyWidgetClassRec xyCoreClassRec;
extern XyCompositeClassRec xyCompositeClassRec;
extern XyConstraintClassRec xyConstraintClassRec;
extern XyManagerClassRec xyManagerClassRec;
extern XyPrimitiveClassRec xyPrimitiveClassRec;
extern XyCompositeClassRec xyShellClassRec;
extern XyCompositeClassRec xyWMShellClassRec;
extern XyCompositeClassRec xyTopLevelShellClassRec;

// A composite class part that inherits all four procedures.
inline constexpr XyCompositeClassPart _XyInheritedComposite = {
  .GeometryManager = XyInheritGeometryManager,
  .ChangeManaged = XyInheritChangeManaged,
  .InsertChild = XyInheritInsertChild,
  .DeleteChild = XyInheritDeleteChild,
};

// What a shell class has of its own; a null procedure where the shells
// inherit one (Resize, Realize and the composite procedures) is inherited.
struct XyShellClassSpec {
  const char *Name;
  uint64_t InstanceSize;
  XyWidgetClassRec *SuperClass;
  std::span<XyResource> Resources;
  XyInitProc Init;
  XyWidgetProc Free;
  XySetValuesProc SetValues;
  XyGetValuesHookProc GetValuesHook;
  XyWidgetProc Resize;
  XyRedrawProc Redraw;
  XyRealizeProc Realize;
  const void *Translations;
  uint8_t Compress;            // exposure, motion and crossings alike
  XyGeometryManagerProc GeometryManager;
  XyWidgetProc ChangeManaged;
  XyInsertChildProc InsertChild;
};

// The class record of a shell class: what the class has of its own, the
// rest as all shells have it (the SetValuesAlmost and DeleteChild inherited).
constexpr XyCompositeClassRec _XyShellClass(const XyShellClassSpec &s)
{
  return {
    .Core = {
      .Name = s.Name,
      .InstanceSize = s.InstanceSize,
      .SuperClass = s.SuperClass,
      .Init = s.Init,
      .Free = s.Free,
      .Resources = s.Resources.data(),
      .NumResources = (int32_t)s.Resources.size(),
      .SetValues = s.SetValues,
      .GetValuesHook = s.GetValuesHook,
      .Resize = s.Resize ? s.Resize : XyInheritResize,
      .SetValuesAlmost = XyInheritSetValuesAlmost,
      .Redraw = s.Redraw,
      .Realize = s.Realize ? s.Realize : XyInheritRealize,
      .CompressExposure = s.Compress,
      .CompressMotion = s.Compress,
      .CompressEnterLeave = s.Compress,
      .Translations = s.Translations,
    },
    .Composite = {
      .GeometryManager = s.GeometryManager ? s.GeometryManager : XyInheritGeometryManager,
      .ChangeManaged = s.ChangeManaged ? s.ChangeManaged : XyInheritChangeManaged,
      .InsertChild = s.InsertChild ? s.InsertChild : XyInheritInsertChild,
      .DeleteChild = XyInheritDeleteChild,
    },
  };
}

// One resource record of a field of `type`.
#define XY_RESOURCE(name, cls, rep, type, field, kind, def)                                      \
  {XyN(name), XyC(cls), XyR(rep), (uint32_t)sizeof(((type *)nullptr)->field),                   \
   (uint32_t)offsetof(type, field), XyR(kind), (uint64_t)(def)}

// A pointer as the value word of an argument entry.
inline uint64_t _XyArgWord(const void *p)
{
  return (uint64_t)(uintptr_t)p;
}

// Releases the counted object a variable holds; the variable is cleared
// first, so nothing reaches the object while it is freed.
inline void _XyReleaseHeld(YObject **held)
{
  if (YObject *object = *held) {
    *held = nullptr;
    _Y_Delete(object);
  }
}

template <typename T> void _XyReleaseHeld(T **held)
{
  if (T *object = *held) {
    *held = nullptr;
    _Y_Delete(&object->Header);
  }
}

inline XyWidgetClassRec *_XyClassOf(const XyWidget *widget)
{
  return (XyWidgetClassRec *)widget->Object.Class;
}

inline XyCompositeClassPart *_XyCompositeOf(XyWidgetClassRec *cls)
{
  return &((XyCompositeClassRec *)cls)->Composite;
}

inline XyConstraintClassPart *_XyConstraintOf(XyWidgetClassRec *cls)
{
  return &((XyConstraintClassRec *)cls)->Constraint;
}

inline XyCompositePart *_XyChildrenOf(XyWidget *widget)
{
  return &((XyCompositeWidget *)widget)->Composite;
}

inline XyManagerPart *_XyManagerOf(XyWidget *widget)
{
  return &((XyManagerWidget *)widget)->Manager;
}

// The parts of a shell widget's record, for the shell classes' own code.
inline XyShellPart *_XyShellOf(XyWidget *widget)
{
  return &((XyShellWidget *)widget)->Shell;
}

inline XyWMShellPart *_XyWMOf(XyWidget *widget)
{
  return &((XyWMShellWidget *)widget)->WM;
}

inline XyVendorShellPart *_XyVendorOf(XyWidget *widget)
{
  return &((XyVendorShellWidget *)widget)->Vendor;
}

inline XyTopLevelShellPart *_XyTopLevelOf(XyWidget *widget)
{
  return &((XyTopLevelShellWidget *)widget)->TopLevel;
}

inline XyApplicationShellPart *_XyApplicationOf(XyWidget *widget)
{
  return &((XyApplicationShellWidget *)widget)->Application;
}

// Gives the application shell its own copy of its command line (Shell.cpp).
void _XyApplicationCopyArgs(XyApplicationShellPart *a);

// Asks the parent for the request's geometry and, when it offers a
// compromise, for that once more; the last answer (Geometry.cpp).
int _Xy_RequestGeometryOrOffer(XyWidget *widget, XyWidgetGeometry *request);

// The Resize and SetValues slots of classes that do nothing there: their
// children or their redraw take care of the new size and values.
inline void _XyResizeNothing(XyWidget *)
{
}

inline uint16_t _XySetValuesNothing(XyWidget *, XyWidget *, XyWidget *, XyArg *, uint32_t)
{
  return 0;
}

// The request mode of a size answer: each dimension that differs from the
// widget's current size.
inline uint32_t _XyGeometry_ChangedMode(const XyWidget *widget, uint32_t width, uint32_t height)
{
  return (width != widget->Width ? (uint32_t)XYGEOMETRY_WIDTH : 0u) |
         (height != widget->Height ? (uint32_t)XYGEOMETRY_HEIGHT : 0u);
}

// Answers a size query with the widget's preferred size.
inline void _XyGeometry_Reply(const XyWidget *widget, XyWidgetGeometry *reply, uint32_t width,
                              uint32_t height)
{
  reply->Width = width, reply->Height = height;
  reply->RequestMode = _XyGeometry_ChangedMode(widget, width, height);
}

// Takes the preferred size from the function and answers a size query
// with it (none when there is no reply record).
inline void _XyGeometry_ReplyPreferred(XyWidget *widget, XyWidgetGeometry *reply,
                                       void (*preferred)(XyWidget *w, int32_t *width,
                                                         int32_t *height))
{
  int32_t width, height;
  preferred(widget, &width, &height);
  if (reply)
    _XyGeometry_Reply(widget, reply, (uint32_t)width, (uint32_t)height);
}

// Asks a constraint child's QueryGeometry for its preferred size (with the
// proposal, or none) and stores the answer in its constraint head; false,
// storing nothing, when the class has no QueryGeometry (GeometryUpdate.cpp).
bool _XyConstraint_QueryChild(XyWidget *child, XyWidgetGeometry *proposed);

// One step of a radio group among a toggle's siblings: a toggle set turns
// its sibling toggles off; one turned off is set again when the group
// always keeps one set. Nobody is notified (Matrix.cpp).
void _XyRadio_Toggled(XyWidget *toggle, bool set, bool alwaysOne);

inline bool _XyBeingDestroyed(const XyWidget *widget)
{
  return widget->Object.Flags & YOBJECT_DESTROYING;
}

// Whether the widget is an XyManager (and so keeps a list of its managed
// children).
inline bool _XyIsManager(const XyWidget *widget)
{
  return widget && _Y_IsSubClass(widget->Object.Class, (YClass *)&xyManagerClassRec);
}

inline bool _XyIsPrimitive(const XyWidget *widget)
{
  return widget && _Y_IsSubClass(widget->Object.Class, (YClass *)&xyPrimitiveClassRec);
}

// The X event masks and types the drawing-area controls select and read
// (named apart from Xlib's macros, which these files do not include).
constexpr uint64_t _XY_BUTTON_PRESS_MASK = 1u << 2, _XY_BUTTON1_MOTION_MASK = 1u << 8,
                   _XY_EXPOSURE_MASK = 1u << 15;
constexpr uint32_t _XY_BUTTON_PRESS = 4, _XY_MOTION_NOTIFY = 6, _XY_EXPOSE = 12;

// The latest pointer position of a button or (merged) motion event.
inline void _XyEvent_Pointer(const XyEvent *event, int32_t *x, int32_t *y)
{
  if (event->Type == _XY_MOTION_NOTIFY) {
    const uint32_t n = std::clamp<uint32_t>(event->Motion.HistoryCount, 1, XYEVENT_MOTION_HISTORY);
    *x = event->Motion.History[n - 1].X;
    *y = event->Motion.History[n - 1].Y;
  } else {
    *x = event->Button.X;
    *y = event->Button.Y;
  }
}

// The application's lock hook, or the process-wide one when the widget's
// application has none, held for a scope.
struct _XyWidgetLock {
  XyApp *App;
  explicit _XyWidgetLock(const XyWidget *widget)
      : App(widget && widget->App && widget->App->Lock ? widget->App : nullptr)
  {
    App ? XyAppLock(App) : XyProcessLock();
  }
  ~_XyWidgetLock() { App ? XyAppUnlock(App) : XyProcessUnlock(); }
};

// A class slot read under the process lock.
template <typename T> T _XySlot(const T &slot)
{
  XyProcessLock();
  T value = slot;
  XyProcessUnlock();
  return value;
}

// A class slot still holding its inheritance sentinel takes the
// superclass's slot.
template <typename T>
void _XyInherit(T &slot, std::type_identity_t<T> sentinel, std::type_identity_t<T> super)
{
  if (slot == sentinel)
    slot = super;
}

// A class and its superclasses, leaf first.
struct _XyClassChain {
  XyWidgetClassRec *Classes[YCLASS_MAX_DEPTH];
  size_t Count = 0;

  explicit _XyClassChain(XyWidgetClassRec *cls)
  {
    for (XyWidgetClassRec *c = cls; c && Count < YCLASS_MAX_DEPTH; c = c->SuperClass)
      Classes[Count++] = c;
  }
  XyWidgetClassRec **begin() { return Classes; }
  XyWidgetClassRec **end() { return Classes + Count; }
};

// A scratch copy of a record: on the stack up to N bytes, else on the heap.
template <size_t N> struct _XyScratch {
  alignas(16) unsigned char Stack[N];
  void *Heap = nullptr;
  void *Take(size_t size) { return size <= N ? (void *)Stack : (Heap = malloc(size)); }
  ~_XyScratch() { free(Heap); }
};

// The X side of a widget (toolkit/x11/): what the window record holds on
// the server, the display's default screen and destroying a window.
// Clips a rectangle copied from a source of sw x sh to a target of tw x th:
// a negative origin on one side cuts the rectangle and moves the other
// side's origin by as much. False when nothing is left.
inline bool _XyClipCopy(int64_t &sx, int64_t &sy, int64_t &dx, int64_t &dy, int64_t &w,
                        int64_t &h, int64_t sw, int64_t sh, int64_t tw, int64_t th)
{
  auto axis = [](int64_t &s, int64_t &d, int64_t &n, int64_t sourceSize, int64_t targetSize) {
    if (s < 0)
      n += s, d -= s, s = 0;
    if (d < 0)
      n += d, s -= d, d = 0;
    n = std::min({n, sourceSize - s, targetSize - d});
  };
  axis(sx, dx, w, sw, tw);
  axis(sy, dy, h, sh, th);
  return w > 0 && h > 0;
}

void _XyX_WindowRecordRelease(XyWidget *widget);
// The X connection of a visual, or null.
inline struct _XDisplay *_XyX_VisualDisplay(XyVisual *visual)
{
  return visual && visual->Display ? visual->Display->XDisplay : nullptr;
}
void *_XyX_DefaultScreen(XyDisplay *display);
void _XyX_DestroyWindow(struct _XDisplay *display, unsigned long window);
// The pointer relative to a window and the child window it is in: 1, or 0
// when it is on another screen or the query fails.
int _XyX_QueryPointer(XyDisplay *display, unsigned long window, int32_t *x, int32_t *y,
                      unsigned long *child);
// The base part's SetValues: a tip set anew is converted and measured again.
void _XyBaseSetValues(XyWidget *widget, const XyBase *old, XyBase *base);
// Tooltips of a base part that is freed: the pending delay and check are
// removed and the widget leaves the list of showing tooltips.
void _XyToolTip_Forget(XyWidget *widget, XyBase *base);

// Drawing straight on X for the widget set (toolkit/x11/WidgetDrawing.cpp).
void _XyX_FillRectangle(XyVisual *visual, unsigned long drawable, void *gc,
                        const YcRGBAiColor *color, int32_t x, int32_t y, int32_t width,
                        int32_t height);
// Line width 0, solid, butt caps, miter joins.
void _XyX_SetThinSolidLines(XyVisual *visual, void *gc);
// A pixmap of the visual's depth on the widget's screen; 0 when refused.
unsigned long _XyX_CreatePixmap(XyWidget *widget, int32_t width, int32_t height);
void _XyX_FreePixmap(XyWidget *widget, unsigned long pixmap);
// Copies the (0, 0, width, height) area of source to the same place.
void _XyX_CopyArea(XyWidget *widget, unsigned long source, unsigned long destination, void *gc,
                   int32_t width, int32_t height);
// Copies the (0, 0, width, height) area of source to (x, y) of destination.
void _XyX_CopyAreaTo(XyWidget *widget, unsigned long source, unsigned long destination, void *gc,
                     int32_t width, int32_t height, int32_t x, int32_t y);
void _XyX_FreeGC(XyWidget *widget, void *gc);
// The text cursor's X requests (toolkit/x11/TextCursor.cpp): a clip
// rectangle and a foreground of a graphics context, lines given as
// (x0, y0, x1, y1), a rectangle copied from (sx, sy) to (dx, dy), and a
// pixmap made the window's background.
void _XyX_SetClipRectangle(XyWidget *widget, void *gc, int32_t x, int32_t y, int32_t width,
                           int32_t height);
void _XyX_SetForegroundColor(XyWidget *widget, void *gc, const YcRGBAiColor *color);
void _XyX_DrawLines(XyWidget *widget, unsigned long drawable, void *gc, const int32_t (*lines)[4],
                    int count);
void _XyX_CopyRectangle(XyWidget *widget, unsigned long source, unsigned long destination,
                        void *gc, int32_t sx, int32_t sy, int32_t width, int32_t height,
                        int32_t dx, int32_t dy);
void _XyX_SetBackgroundPixmap(XyWidget *widget, unsigned long pixmap);
// Waits until the X server has handled every request of the widget's display.
void _XyX_Sync(XyWidget *widget);

// Window requests of managing, realising and geometry (toolkit/x11/).
XyVisual *_XyVisualOf(XyWidget *widget);
// The attributes get the window record's colormap, the visual's when the
// record has none yet.
void _XyX_SetColormap(XyWidget *widget, XyVisual *visual, XyWindowAttributes *attributes);
void _XyX_MapWindow(XyWidget *widget);
void _XyX_UnmapWindow(XyWidget *widget);
// Unmaps the drop-shadow windows a shell has.
void _XyX_UnmapShadowWindows(XyWidget *shell);
void _XyX_MapSubwindows(XyWidget *widget);
void _XyX_RaiseWindow(XyWidget *widget);
void _XyX_ClearArea(XyWidget *widget, int32_t x, int32_t y, uint32_t width, uint32_t height);
void _XyX_ApplyShapeMask(XyWidget *widget, unsigned long mask);
void *_XyX_CreateGC(XyWidget *widget);
void _XyX_ConfigureWindow(XyWidget *widget, uint32_t mask, int32_t x, int32_t y, uint32_t width,
                          uint32_t height, uint32_t border, unsigned long sibling,
                          int32_t stackMode);
// The X side of shells (toolkit/x11/ShellWindow.cpp).
void _XyX_ShellCreateWindow(XyWidget *shell, void *attributes, uint8_t saveUnder,
                            uint8_t overrideRedirect);
bool _XyX_RootPosition(XyWidget *shell, int32_t *x, int32_t *y);
void _XyX_ShellSetSaveUnder(XyWidget *shell, uint8_t saveUnder, uint8_t overrideRedirect,
                            unsigned long mask);
void _XyX_MapRaised(XyWidget *shell);
void _XyX_Withdraw(XyWidget *shell);
void _XyX_Iconify(XyWidget *shell);
int _XyX_MapState(XyWidget *shell);
unsigned long _XyX_RootOf(XyWidget *shell);

// The window-manager protocol of shells (toolkit/x11/WMProtocol.cpp).
void _GetGeometry(XyWidget *shell, XyWidget *child);
void _EvaluateSizeHints(XyWidget *shell);
void _EvaluateWMHints(XyWidget *shell);
void _X_ComputeWMSizeHints(XyWidget *shell, void *xSizeHints);
void _X_SetProperties(XyWidget *shell);
void _SetTransientForHint(XyWidget *shell, uint8_t deleteFlag);
void _XyX_WMShellSetValues(XyWidget *old, XyWidget *shell);
void _XyX_TopLevelShellSetValues(XyWidget *old, XyWidget *shell);
void _XyX_ApplicationShellSetValues(XyWidget *old, XyWidget *shell);
void _XyX_SendActivate(XyWidget *shell);
void _XyX_SendFullScreen(XyWidget *shell, uint8_t on);
void _XyX_SetMwmHints(XyWidget *window, uint32_t flags, int32_t functions, int32_t decorations,
                      int32_t inputMode, int32_t status);
void _XyX_SetMwmMenu(XyWidget *window, const char *menu);
void _XyX_SetDeleteProtocol(XyWidget *shell);
void _XyX_DropConfigureNotify(XyWidget *shell);
// The vendor shell's process-wide state.
extern uint8_t _XyDisplayInitialized;
extern int32_t _VendorShells_Count;

// Reports a zero width or height with the message given and makes it 1.
void _XyX_NonZeroSize(XyWidget *widget, uint32_t *width, uint32_t *height, const char *name,
                      const char *type, const char *function, const char *format);
// Units at p pixels per millimetre.
int32_t _XyConvertUnitsAt(double p, int from, int32_t value, int to);

// Installs the toolkit's X error handlers, keeping the ones they replace;
// the restore puts those back (toolkit/x11/ErrorHandlers.cpp).
void _XyX_InstallErrorHandlers(void);
void _XyX_RestoreErrorHandlers(void);

// The texture of a widget in an OpenGL shell (toolkit/x11/GLTexture.cpp).
void _XyGL_GenTexture(XyWidget *widget);
void _XyGL_UploadCachedImage(XyWidget *widget);
// Uploads width x height 8-bit pixels of the buffer (of `format`, e.g.
// GL_RGBA or GL_LUMINANCE) into the texture, rows at the buffer's own
// length; the unpack parameters are restored after.
void _XyGL_TexImage(unsigned texture, const struct YpPixelBuffer *buffer, int64_t width,
                    int64_t height, unsigned format, int bytesPerPixel);
// The drop-shadow tables of OpenGL widget drawing, made on first use.
extern uint8_t _DropShadow_Initialized;
extern uint8_t _DropShadow_QuadTriIndices[54];
extern float _DropShadow_QuadSTs[16][2];
// The widget's cached image, made on demand and grown to its size.
void _XyEnsureCachedImage(XyWidget *widget);
// An OpenGL shell's realisation: the display's application frame buffer,
// the shell's background texture and the shared drop-shadow texture.
void _XyGL_ShellRealize(XyWidget *shell);

// The X resource manager's quarks (toolkit/x11/Quark.cpp).
void _XyResourceManagerInitialize(void);
XrmQuark _XyStringToQuark(const char *text);
// Whether the application's action lists hold the action (its name with
// its procedure).
bool _XyApp_HasAction(XyApp *app, const XyAction *action);
XrmQuark _XyPermStringToQuark(const char *text);
const char *_XyQuarkToString(XrmQuark quark);
// A keysym by name, 0 when there is none.
uint64_t _XyStringToKeysym(const char *name);
// Parses the text as a resource database and looks up each name with the
// class: found(index, type name, value, size, closure) for every name set.
void _XyX_StringDatabaseLookup(const char *text, const char *const *names, int count,
                               const char *className,
                               void (*found)(int index, const char *type, const void *value,
                                             uint32_t size, void *closure),
                               void *closure);

// The X side of displays: what a display holds on its connection (visuals,
// region, window registry), the connection's descriptor and closing it.
void _XyX_DisplayRelease(XyDisplay *display);
// The window manager's largest icon size, when it gives icon sizes.
void _XyX_ReadIconSizes(struct _XDisplay *display);
int _XyX_ConnectionNumber(struct _XDisplay *display);
void _XyX_CloseDisplay(struct _XDisplay *display);
// The atom of the name, created when absent.
uint64_t _XyX_InternAtom(struct _XDisplay *display, const char *name);
// A value of the display's resource database: its type name, bytes and size.
int _XyX_GetResource(struct _XDisplay *display, const char *name, const char *className,
                     const char **type, const char **value, uint32_t *size);

// A class's default translations: parsed (or inherited) when the class is
// initialised, freed and its declaration restored with its class part.
void _XyClassTranslationsResolve(XyWidgetClassRec *cls);
void _XyClassTranslationsRelease(XyWidgetClassRec *cls);

// The converter contract: the result goes into the caller's destination
// when it has room (else to->size becomes the size needed and false), or
// into the converter's own holder.
inline bool _XyConverterStore(XrmValue *to, const void *value, uint32_t size, void *holder)
{
  if (to->addr) {
    if (to->size < size) {
      to->size = size;
      return false;
    }
    memcpy(to->addr, value, size);
  } else {
    memcpy(holder, value, size);
    to->addr = holder;
  }
  to->size = size;
  return true;
}

// Text that does not convert: the warning, and the converter's false.
inline uint8_t _XyConverterFail(XyDisplay *display, XrmValue *from, const char *type)
{
  XyDisplayStringConversionWarning(display, from->addr ? (const char *)from->addr : "", type);
  return 0;
}

// A converter from text also warns when the destination is too small.
template <typename T>
uint8_t _XyConverterDone(XyDisplay *display, XrmValue *from, XrmValue *to, T value, T *holder,
                         const char *type)
{
  if (_XyConverterStore(to, &value, sizeof(T), holder))
    return 1;
  XyDisplayStringConversionWarning(display, (const char *)from->addr, type);
  return 0;
}

// The character classes of the toolkit's text parsers: ASCII, whatever the locale.
inline bool _XyBlank(char c)
{
  return c == ' ' || c == '\t';
}

inline bool _XyDigit(char c)
{
  return c >= '0' && c <= '9';
}

inline bool _XyAlNum(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || _XyDigit(c);
}

// A number of translation and key event texts: hexadecimal after "0x",
// octal after "0", else decimal; false for a character that does not belong.
inline bool _XyParseNumber(const char *s, uint64_t *value)
{
  int base = 10;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s += 2;
  } else if (s[0] == '0') {
    base = 8;
    s++;
  }
  uint64_t n = 0;
  for (; *s; s++) {
    int digit = *s >= '0' && *s <= '9' ? *s - '0'
                : *s >= 'a' && *s <= 'f' ? *s - 'a' + 10
                : *s >= 'A' && *s <= 'F' ? *s - 'A' + 10
                                         : 99;
    if (digit >= base)
      return false;
    n = n * (uint64_t)base + (uint64_t)digit;
  }
  *value = n;
  return true;
}

// Whether the widget and its windowed ancestors have their windows.
int XyWidget_Realized(XyWidget *widget);

// A widget counts as sensitive when it is a rectangle and it and its
// ancestors are sensitive.
inline bool _XySensitive(XyWidget *widget)
{
  return widget && XyIsRectObj(widget) && widget->Sensitive && widget->AncestorSensitive;
}

// The grab list, devices and traces of the widget's display, or null.
inline XyGrabInfo *_XyGrabsOf(XyWidget *widget)
{
  return widget && XyIsWidget(widget) && widget->Display ? &widget->Display->Grabs : nullptr;
}

// The device takes the compact part of a passive grab's record.
inline void _XyGrabDevice_Take(XyGrabDevice &device, const XyGrabRecord *grab)
{
  device.Next = grab->Next;
  device.Widget = grab->Widget;
  device.Flags = grab->Flags;
  device.KeyOrButton = grab->KeyOrButton;
  device.Modifiers = grab->Modifiers;
  device.EventMask = grab->EventMask;
}

// The display's key cache (its translation-manager context).
inline XyKeyContext *_XyKeyContextOf(XyDisplay *display)
{
  return (XyKeyContext *)display->TMContext;
}

// Puts a key's translation into the display's key cache (toolkit/x11/).
void _XyKeyCache_Store(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                       uint32_t modifiersReturned, uint64_t keysym);

// Selects the widget window's input with the mask (toolkit/x11/).
void _XyX_SelectInput(XyWidget *widget, uint64_t mask);

// Whether the widget is a Core widget with a window of its own.
inline bool _XyIsWindowed(XyWidget *widget)
{
  return XyIsWidget(widget) && widget->WindowType;
}

// The nearest ancestor of the widget that has a window, or null.
XyWidget *_XyWindowedAncestor(XyWidget *widget);

// The widget itself when it has a window, else its nearest windowed ancestor.
inline XyWidget *_XyWindowedSelfOrAncestor(XyWidget *widget)
{
  return widget && _XyIsWindowed(widget) ? widget : _XyWindowedAncestor(widget);
}

#endif
