// What shells tell the window manager: size hints and WM hints evaluated
// from their resources, the "Geometry" string, the properties written when
// a shell's window is made and the updates when resources change, the
// transient-for rule, the activation and full-screen requests, and the
// vendor shell's Motif hints, window menu and delete protocol.
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "../Private.h"

namespace {

// A widget without a parent is its own top. The argument must not be null.
XyWidget *_TopMost(XyWidget *w)
{
  while (w->Parent)
    w = w->Parent;
  return w;
}

// The window manager leaves override-redirect windows alone, so callers use this to skip the
// properties that are meant for it.
bool _Managed(XyWidget *shell)
{
  return !_XyShellOf(shell)->OverrideRedirect;
}

// A string resource that set-values changed: the old copy is freed and the
// new value copied (a null one as the fallback). True when it changed.
bool _RenewString(char **old, char **now, const char *fallback)
{
  // Pointers are compared, not characters: a new pointer to equal text counts as a change, while
  // the same pointer means the resource was not touched.
  if (*old == *now)
    return false;
  free(*old);
  *old = nullptr;
  // The caller's string is copied because the shell frees its own value at the next change. With
  // "" as the fallback the result is a string even for null; with a null fallback it may stay
  // null.
  const char *value = *now ? *now : fallback;
  *now = value ? strdup(value) : nullptr;
  return true;
}

// WM_NAME and WM_ICON_NAME: through the locale's text list when the
// encoding is None, else the text itself with its encoding (STRING for None).
struct _TextProperty {
  XTextProperty Property{};
  // Tells the destructor whether Xlib allocated the value. Otherwise the property merely points at
  // the caller's text, which must then outlive this object.
  bool FromList = false;

  _TextProperty(Display *x, const char *text, unsigned long encoding)
  {
    text = text ? text : "";
    char *list[] = {(char *)text};
    if (encoding == None &&
        XmbTextListToTextProperty(x, list, 1, XStdICCTextStyle, &Property) == Success) {
      FromList = true;
      return;
    }
    Property.value = (unsigned char *)text;
    Property.encoding = encoding == None ? XA_STRING : encoding;
    Property.format = 8;
    Property.nitems = strlen(text);
  }
  ~_TextProperty()
  {
    if (FromList && Property.value)
      XFree(Property.value);
  }
};

// Copies every field, whether or not its flag is set; the flags tell the window manager which ones
// count. _EvaluateWMHints has to run first to bring the flags and the window group up to date.
void _FillWMHints(XyWidget *shell, XWMHints *out)
{
  const XyWMHints &h = _XyWMOf(shell)->WMHints;
  *out = {};
  out->flags = h.Flags;
  out->input = h.Input;
  out->initial_state = h.InitialState;
  out->icon_pixmap = h.IconPixmap;
  out->icon_window = h.IconWindow;
  out->icon_x = h.IconX;
  out->icon_y = h.IconY;
  out->icon_mask = h.IconMask;
  out->window_group = h.WindowGroup;
}

void _SetClientLeader(XyWidget *shell)
{
  XyWidget *leader = nullptr;
  // The search starts at the shell itself, so its own leader wins over an ancestor's, and the
  // nearest ancestor wins over one further up.
  for (XyWidget *w = shell; w && !leader; w = w->Parent)
    if (XyIsWMShell(w) && _XyWMOf(w)->ClientLeader)
      leader = _XyWMOf(w)->ClientLeader;
  if (!leader)
    leader = _TopMost(shell);
  Display *x = XyX_Display(shell);
  // A leader that has no window yet can't be named, so the property is left unwritten.
  Window window = XyX_Window(leader);
  if (!window)
    return;
  // For format 32 Xlib reads an array of longs, which fits the type Window even where a long has
  // 64 bits.
  XChangeProperty(x, XyX_Window(shell), shell->Display->Atoms[XYATOM_WM_CLIENT_LEADER], XA_WINDOW,
                  32, PropModeReplace, (unsigned char *)&window, 1);
}

void _SetRole(XyWidget *shell, const char *role)
{
  XChangeProperty(XyX_Display(shell), XyX_Window(shell),
                  shell->Display->Atoms[XYATOM_WM_WINDOW_ROLE], XA_STRING, 8, PropModeReplace,
                  (const unsigned char *)role, (int)strlen(role));
}

void _SendNormalHints(XyWidget *shell)
{
  XSizeHints *hints = XAllocSizeHints();
  if (!hints) {
    _XyAllocError("XAllocSizeHints");
    return;
  }
  // Reads the flags as they stand, so the caller must have run _EvaluateSizeHints before.
  _X_ComputeWMSizeHints(shell, hints);
  XSetWMNormalHints(XyX_Display(shell), XyX_Window(shell), hints);
  XFree(hints);
}

void _SendRootMessage(XyWidget *shell, unsigned long type, const long data[5])
{
  Display *x = XyX_Display(shell);
  XEvent e = {};
  e.xclient.type = ClientMessage;
  e.xclient.send_event = True;
  e.xclient.display = x;
  // The event names the shell's window but is sent to the root window, with the two substructure
  // masks that a window manager selects there. This is how a client asks the manager to act on one
  // of its windows.
  e.xclient.window = XyX_Window(shell);
  e.xclient.message_type = type;
  e.xclient.format = 32;
  for (int i = 0; i < 5; i++)
    e.xclient.data.l[i] = data[i];
  XSendEvent(x, RootWindow(x, DefaultScreen(x)), False,
             SubstructureNotifyMask | SubstructureRedirectMask, &e);
}

} // namespace

// Turns the size resources into flags, with -1 as the mark for "not set". A group in which one
// value is set gets its flag, and its unset partner a neutral default. The defaults are written
// back to the shell, so the group stays flagged on later calls.
void _EvaluateSizeHints(XyWidget *shell)
{
  XyWMShellPart *wm = _XyWMOf(shell);
  XySizeHints &h = wm->SizeHints;
  h.X = shell->X;
  h.Y = shell->Y;
  h.Width = (int32_t)shell->Width;
  h.Height = (int32_t)shell->Height;
  // The user's size and the program's size exclude each other, and the user's wins. The position
  // below follows the same rule, but PPosition is added only if a position was really given.
  if (h.Flags & USSize)
    h.Flags &= ~PSize;
  else
    h.Flags |= PSize;
  if (h.Flags & USPosition)
    h.Flags &= ~PPosition;
  else if (_XyShellOf(shell)->ClientFlags & XYSHELL_POSITION_GIVEN)
    h.Flags |= PPosition;
  if (h.MinAspectX != -1 || h.MinAspectY != -1 || h.MaxAspectX != -1 || h.MaxAspectY != -1)
    h.Flags |= PAspect;
  // With BaseWidth 10 and BaseHeight -1, the flag is set and the height becomes 0.
  if (h.Flags & PBaseSize || wm->BaseWidth != -1 || wm->BaseHeight != -1) {
    h.Flags |= PBaseSize;
    if (wm->BaseWidth == -1)
      wm->BaseWidth = 0;
    if (wm->BaseHeight == -1)
      wm->BaseHeight = 0;
  }
  if (h.Flags & PResizeInc || h.WidthInc != -1 || h.HeightInc != -1) {
    h.Flags |= PResizeInc;
    // Zero and negative steps become 1 too, since _GetGeometry divides by these values.
    if (h.WidthInc <= 0)
      h.WidthInc = 1;
    if (h.HeightInc <= 0)
      h.HeightInc = 1;
  }
  if (h.Flags & PMinSize || h.MinWidth != -1 || h.MinHeight != -1) {
    h.Flags |= PMinSize;
    if (h.MinWidth == -1)
      h.MinWidth = 1;
    if (h.MinHeight == -1)
      h.MinHeight = 1;
  }
  if (h.Flags & PMaxSize || h.MaxWidth != -1 || h.MaxHeight != -1) {
    h.Flags |= PMaxSize;
    // The largest int stands for "no limit" when only the other maximum was given.
    if (h.MaxWidth == -1)
      h.MaxWidth = 0x7FFFFFFF;
    if (h.MaxHeight == -1)
      h.MaxHeight = 0x7FFFFFFF;
  }
}

void _EvaluateWMHints(XyWidget *shell)
{
  XyWMShellPart *wm = _XyWMOf(shell);
  XyWMHints &h = wm->WMHints;
  // The flags are rebuilt from nothing at each call, unlike the size flags, so clearing a resource
  // such as the icon pixmap also clears its flag.
  h.Flags = InputHint | StateHint;
  if (h.IconX != -1 || h.IconY != -1)
    h.Flags |= IconPositionHint;
  if (h.IconPixmap)
    h.Flags |= IconPixmapHint;
  if (h.IconMask)
    h.Flags |= IconMaskHint;
  if (h.IconWindow)
    h.Flags |= IconWindowHint;
  // The value 2 asks for the window of the topmost ancestor. It is replaced once that window
  // exists; until then it stays 2 without a flag, and a later call tries again. The value 3 means
  // no group, and anything else is taken as a window id.
  if (h.WindowGroup == 2) {
    if (shell->Parent) {
      XyWidget *top = _TopMost(shell);
      if (XyWidget_Realized(top) && XyX_Window(top)) {
        h.WindowGroup = XyX_Window(top);
        h.Flags |= WindowGroupHint;
      }
    }
  } else if (h.WindowGroup != 3) {
    h.Flags |= WindowGroupHint;
  }
  if (wm->Urgency)
    h.Flags |= XUrgencyHint;
}

// Copies only the fields whose flag is set and leaves the others as they are, so the caller passes
// a zeroed structure. The flags must have been evaluated before.
void _X_ComputeWMSizeHints(XyWidget *shell, void *xSizeHints)
{
  auto *out = (XSizeHints *)xSizeHints;
  XyWMShellPart *wm = _XyWMOf(shell);
  const XySizeHints &h = wm->SizeHints;
  long flags = (long)h.Flags;
  out->flags = flags;
  if (flags & (USPosition | PPosition)) {
    out->x = h.X;
    out->y = h.Y;
  }
  if (flags & (USSize | PSize)) {
    out->width = h.Width;
    out->height = h.Height;
  }
  if (flags & PMinSize) {
    out->min_width = h.MinWidth;
    out->min_height = h.MinHeight;
  }
  if (flags & PMaxSize) {
    out->max_width = h.MaxWidth;
    out->max_height = h.MaxHeight;
  }
  if (flags & PResizeInc) {
    out->width_inc = h.WidthInc;
    out->height_inc = h.HeightInc;
  }
  if (flags & PAspect) {
    out->min_aspect = {h.MinAspectX, h.MinAspectY};
    out->max_aspect = {h.MaxAspectX, h.MaxAspectY};
  }
  if (flags & PBaseSize) {
    out->base_width = wm->BaseWidth;
    out->base_height = wm->BaseHeight;
  }
  if (flags & PWinGravity)
    out->win_gravity = wm->WinGravity;
}

// Settles the shell's first size and position: a missing size comes from the child, then the size
// limits apply in one case, and the "Geometry" string has the last word. What the string gave is
// recorded in the flags as the user's choice.
void _GetGeometry(XyWidget *shell, XyWidget *child)
{
  bool wmShell = XyIsWMShell(shell);
  if (child) {
    // The flag must be set before the sizes are filled in, as the test looks for a dimension that
    // is still 0.
    if (wmShell && (!shell->Width || !shell->Height))
      _XyWMOf(shell)->SizeHints.Flags |= PSize;
    if (!shell->Width)
      shell->Width = child->Width;
    if (!shell->Height)
      shell->Height = child->Height;
  }
  if (shell->GLRecord && wmShell) {
    const XySizeHints &h = _XyWMOf(shell)->SizeHints;
    // An unset limit is -1 and fails the test for > 0. The maximum is applied after the minimum
    // and so wins if the two conflict.
    if (h.MinWidth > 0 && shell->Width < (uint32_t)h.MinWidth)
      shell->Width = (uint32_t)h.MinWidth;
    if (h.MinHeight > 0 && shell->Height < (uint32_t)h.MinHeight)
      shell->Height = (uint32_t)h.MinHeight;
    if (h.MaxWidth > 0 && shell->Width > (uint32_t)h.MaxWidth)
      shell->Width = (uint32_t)h.MaxWidth;
    if (h.MaxHeight > 0 && shell->Height > (uint32_t)h.MaxHeight)
      shell->Height = (uint32_t)h.MaxHeight;
  }
  int result = 0, gravity = 0;
  const char *geometry = _XyShellOf(shell)->Geometry;
  Display *x = XyX_Display(shell);
  if (geometry && x) {
    int gx = shell->X, gy = shell->Y, width = (int)shell->Width, height = (int)shell->Height;
    XSizeHints hints = {};
    if (wmShell) {
      // Must come before the arithmetic below: it sets the flags that are tested there and makes
      // the resize steps at least 1, so the divisions can't fail.
      _EvaluateSizeHints(shell);
      XyWMShellPart *wm = _XyWMOf(shell);
      const XySizeHints &h = wm->SizeHints;
      // Geometry strings count in resize steps, not pixels. A width of 500 with a base of 20 and a
      // step of 8 becomes (500 - 20) / 8 = 60 units. Without a base size the minimum size takes
      // its place.
      if (h.Flags & PBaseSize) {
        width -= wm->BaseWidth;
        height -= wm->BaseHeight;
      } else if (h.Flags & PMinSize) {
        width -= h.MinWidth;
        height -= h.MinHeight;
      }
      if (h.Flags & PResizeInc) {
        width /= h.WidthInc;
        height /= h.HeightInc;
      }
      _X_ComputeWMSizeHints(shell, &hints);
    }
    char fallback[64];
    // Supplies the parts that the geometry string leaves out; "80x24", for example, has no
    // position.
    snprintf(fallback, sizeof fallback, "%dx%d+%d+%d", width, height, gx, gy);
    Screen *screen = (Screen *)XyX_Screen(shell);
    int screenNumber = screen ? XScreenNumberOfScreen(screen) : DefaultScreen(x);
    // Turns units back into pixels, so 80 columns with base 20 and step 8 give 660. The result
    // tells which parts came from the geometry string, and only those overwrite the shell's
    // fields. For a shell without WM hints the zeroed structure means plain pixels.
    result = XWMGeometry(x, screenNumber, geometry, fallback, (int)shell->BorderWidth, &hints,
                         &gx, &gy, &width, &height, &gravity);
    if (result & XValue)
      shell->X = gx;
    if (result & YValue)
      shell->Y = gy;
    if (result & WidthValue)
      shell->Width = (uint32_t)width;
    if (result & HeightValue)
      shell->Height = (uint32_t)height;
    // No bit set means that nothing in the string could be read; the size and position found so
    // far stay in force.
    if (!result) {
      const char *params[] = {shell->Object.Name ? shell->Object.Name : "", geometry};
      XyApp_Message(shell->App, XY_MESSAGE_WARNING, "BadGeometry", "BadGeometry", "_GetGeometry",
                    "Shell", __LINE__,
                    "Shell XyWidget \"%s\" has an invalid geometry specification: \"%s\"", params,
                    2);
    }
  }
  if (wmShell) {
    XyWMShellPart *wm = _XyWMOf(shell);
    // An unset gravity follows the corner the geometry string refers to: "-0-0" gives
    // SouthEastGravity. Without a string it is NorthWestGravity.
    if (wm->WinGravity == -1)
      wm->WinGravity = gravity ? gravity : NorthWestGravity;
    wm->SizeHints.Flags |= PWinGravity;
    // Both coordinates must be given to count as the user's position, and likewise both dimensions
    // for the size. "80x24" sets USSize but not USPosition.
    if ((result & (XValue | YValue)) == (XValue | YValue))
      wm->SizeHints.Flags |= USPosition;
    if ((result & (WidthValue | HeightValue)) == (WidthValue | HeightValue))
      wm->SizeHints.Flags |= USSize;
  }
  _XyShellOf(shell)->ClientFlags |= XYSHELL_GEOMETRY_DONE;
}

// Writes the whole set of window manager properties in one go. The window must exist already, and
// override-redirect shells are passed over.
void _X_SetProperties(XyWidget *shell)
{
  if (!XyIsWMShell(shell) || !_Managed(shell))
    return;
  Display *x = XyX_Display(shell);
  Window window = XyX_Window(shell);
  if (!x || !window)
    return;
  XyWMShellPart *wm = _XyWMOf(shell);
  _TextProperty title(x, wm->Title, wm->TitleEncoding);
  bool topLevel = XyIsTopLevelShell(shell);
  // Built for other shells as well, with an empty text, but handed to XSetWMProperties only for a
  // top-level shell.
  _TextProperty icon(x, topLevel ? _XyTopLevelOf(shell)->IconName : "",
                     topLevel ? _XyTopLevelOf(shell)->IconNameEncoding : XA_STRING);
  // Has to precede the transient-for hint below, which uses the window group that is resolved
  // here.
  _EvaluateWMHints(shell);
  _EvaluateSizeHints(shell);
  // If this fails, the null pointer makes XSetWMProperties leave out the size hints, while the
  // other properties are still written.
  XSizeHints *size = XAllocSizeHints();
  if (size)
    _X_ComputeWMSizeHints(shell, size);
  else
    _XyAllocError("XAllocSizeHints");
  // Transient shells are left out because _SetTransientForHint chooses their target; the other
  // shells marked transient point at their window group.
  if (wm->Transient && !XyIsTransientShell(shell) && wm->WMHints.WindowGroup != 3)
    XSetTransientForHint(x, window, wm->WMHints.WindowGroup);
  XWMHints hints;
  _FillWMHints(shell, &hints);
  XyWidget *top = _TopMost(shell);
  XClassHint classHint;
  classHint.res_name = (char *)(shell->Object.Name ? shell->Object.Name : "");
  XyProcessLock();
  // The class comes from the topmost widget and the instance name from this shell, so all shells
  // below one top share a class.
  const char *className = XyIsApplicationShell(top) && _XyApplicationOf(top)->ClassName
                              ? _XyApplicationOf(top)->ClassName
                              : _XyClassOf(top)->Name;
  XyProcessUnlock();
  classHint.res_class = (char *)(className ? className : "");
  char **argv = nullptr;
  int argc = 0;
  // An ArgC of -1 means that no command line is known; argv then stays null and no command is
  // written.
  if (XyIsApplicationShell(shell) && _XyApplicationOf(shell)->ArgC != -1) {
    argv = _XyApplicationOf(shell)->ArgV;
    argc = _XyApplicationOf(shell)->ArgC;
  }
  XSetWMProperties(x, window, &title.Property, topLevel ? &icon.Property : nullptr, argv, argc,
                   size, &hints, &classHint);
  if (size)
    XFree(size);
  XyProcessLock();
  if (shell->App && shell->App->LanguageProc) {
    // A null second argument only asks for the current locale and does not change it.
    if (const char *locale = setlocale(LC_CTYPE, nullptr))
      XChangeProperty(x, window, shell->Display->Atoms[XYATOM_WM_LOCALE_NAME], XA_STRING, 8,
                      PropModeReplace, (const unsigned char *)locale, (int)strlen(locale));
  }
  XyProcessUnlock();
  _SetClientLeader(shell);
  if (wm->WindowRole)
    _SetRole(shell, wm->WindowRole);
}

// Chooses the target in order: the window of TransientFor if it is realized, else the window
// group, else none. In the last case an existing property is removed only if deleteFlag is set.
// The shell must be a transient shell, since the cast below is not checked.
void _SetTransientForHint(XyWidget *shell, uint8_t deleteFlag)
{
  XyWMShellPart *wm = _XyWMOf(shell);
  Display *x = XyX_Display(shell);
  Window window = XyX_Window(shell);
  if (!wm->Transient || !x || !window)
    return;
  XyWidget *target = ((XyTransientShellWidget *)shell)->Transient.TransientFor;
  if (target && XyWidget_Realized(target) && XyX_Window(target))
    XSetTransientForHint(x, window, XyX_Window(target));
  else if (wm->WMHints.WindowGroup != 3)
    XSetTransientForHint(x, window, wm->WMHints.WindowGroup);
  else if (deleteFlag)
    XDeleteProperty(x, window, XA_WM_TRANSIENT_FOR);
}

// Compares the old and new records and rewrites only the properties whose values differ. The
// resource strings are renewed even while there is no window, because their ownership has to be
// settled at every change.
void _XyX_WMShellSetValues(XyWidget *old, XyWidget *shell)
{
  XyWMShellPart *before = _XyWMOf(old), *now = _XyWMOf(shell);
  bool realized = XyWidget_Realized(shell) && XyX_Window(shell);
  bool p = realized && _Managed(shell);
  Display *x = XyX_Display(shell);
  Window window = XyX_Window(shell);
  // The new record must be evaluated before the comparison; the old one already carries its flags
  // and defaults, and raw -1 values here would look like changes.
  _EvaluateSizeHints(shell);
  const XySizeHints &a = before->SizeHints, &b = now->SizeHints;
  // Position and size themselves are not compared, so a mere move or resize sends no new hints
  // unless it also changes a flag.
  if (p && (a.Flags != b.Flags || a.MinWidth != b.MinWidth || a.MinHeight != b.MinHeight ||
            a.MaxWidth != b.MaxWidth || a.MaxHeight != b.MaxHeight ||
            a.WidthInc != b.WidthInc || a.HeightInc != b.HeightInc ||
            a.MinAspectX != b.MinAspectX || a.MinAspectY != b.MinAspectY ||
            a.MaxAspectX != b.MaxAspectX || a.MaxAspectY != b.MaxAspectY ||
            before->BaseWidth != now->BaseWidth || before->BaseHeight != now->BaseHeight ||
            before->WinGravity != now->WinGravity))
    _SendNormalHints(shell);
  bool titleChanged = _RenewString(&before->Title, &now->Title, "");
  if (p && (titleChanged || before->TitleEncoding != now->TitleEncoding)) {
    _TextProperty title(x, now->Title, now->TitleEncoding);
    XSetWMName(x, window, &title.Property);
  }
  _EvaluateWMHints(shell);
  const XyWMHints &c = before->WMHints, &d = now->WMHints;
  // Urgency has no test of its own here; it shows up as a difference in the flags.
  if (p && (c.Flags != d.Flags || c.Input != d.Input || c.InitialState != d.InitialState ||
            c.IconX != d.IconX || c.IconY != d.IconY || c.IconPixmap != d.IconPixmap ||
            c.IconMask != d.IconMask || c.IconWindow != d.IconWindow ||
            c.WindowGroup != d.WindowGroup)) {
    XWMHints hints;
    _FillWMHints(shell, &hints);
    XSetWMHints(x, window, &hints);
  }
  // Turning the resource on sets the hint only for shells that aren't transient shells by class;
  // turning it off removes the property for both kinds.
  if (realized && before->Transient != now->Transient) {
    if (now->Transient) {
      if (!XyIsTransientShell(shell) && _Managed(shell) && now->WMHints.WindowGroup != 3)
        XSetTransientForHint(x, window, now->WMHints.WindowGroup);
    } else {
      XDeleteProperty(x, window, XA_WM_TRANSIENT_FOR);
    }
  }
  if (before->ClientLeader != now->ClientLeader && window && _Managed(shell))
    _SetClientLeader(shell);
  // A new role replaces the property, and a null one deletes it.
  if (_RenewString(&before->WindowRole, &now->WindowRole, nullptr)) {
    if (p && now->WindowRole)
      _SetRole(shell, now->WindowRole);
    else if (realized && !now->WindowRole)
      XDeleteProperty(x, window, shell->Display->Atoms[XYATOM_WM_WINDOW_ROLE]);
  }
}

void _XyX_TopLevelShellSetValues(XyWidget *old, XyWidget *shell)
{
  XyTopLevelShellPart *before = _XyTopLevelOf(old), *now = _XyTopLevelOf(shell);
  bool iconNameChanged = _RenewString(&before->IconName, &now->IconName, "");
  Display *x = XyX_Display(shell);
  Window window = XyX_Window(shell);
  if (XyWidget_Realized(shell) && window) {
    if (before->Iconized != now->Iconized) {
      if (now->Iconized) {
        Screen *screen = (Screen *)XyX_Screen(shell);
        XIconifyWindow(x, window, screen ? XScreenNumberOfScreen(screen) : DefaultScreen(x));
      } else {
        // Read before Xy_Popup, which works on the same shell. A shell that was already up also
        // gets an explicit map request, and mapping is what brings an iconic window back.
        bool wasUp = _XyShellOf(shell)->PoppedUp;
        Xy_Popup(shell, XyGrabNone);
        if (wasUp)
          XMapWindow(x, window);
      }
    }
    if (_Managed(shell) &&
        (iconNameChanged || before->IconNameEncoding != now->IconNameEncoding)) {
      _TextProperty icon(x, now->IconName, now->IconNameEncoding);
      XSetWMIconName(x, window, &icon.Property);
    }
  } else if (!before->Iconized && now->Iconized) {
    // Without a window there is nothing to iconify yet, so the wish is kept as the initial state,
    // which goes out with the WM hints when the properties are written.
    _XyWMOf(shell)->WMHints.InitialState = IconicState;
  }
}

void _XyX_ApplicationShellSetValues(XyWidget *old, XyWidget *shell)
{
  XyApplicationShellPart *before = _XyApplicationOf(old), *now = _XyApplicationOf(shell);
  if (before->ArgC == now->ArgC && before->ArgV == now->ArgV)
    return;
  // Must run before the old array is freed: if only ArgC changed, both records hold the same ArgV
  // pointer, and the arguments would be gone before they are read.
  _XyApplicationCopyArgs(now);
  if (before->ArgC > 0)
    free(before->ArgV);
  before->ArgV = nullptr;
  Display *x = XyX_Display(shell);
  Window window = XyX_Window(shell);
  if (XyWidget_Realized(shell) && window && _Managed(shell)) {
    // A negative count or a null array means that there is no command, so the property is removed
    // rather than written empty.
    if (now->ArgC >= 0 && now->ArgV)
      XSetCommand(x, window, now->ArgV, now->ArgC);
    else
      XDeleteProperty(x, window, XA_WM_COMMAND);
  }
}

void _XyX_SendActivate(XyWidget *shell)
{
  XyDisplay *d = shell->Display;
  // A zero atom or a shell without a window makes the request do nothing.
  if (!d || !d->Atoms[XYATOM_NET_ACTIVE_WINDOW] || !XyX_Window(shell))
    return;
  // By the EWMH convention the first word names the source of the request, where 2 stands for a
  // pager or direct user action, and the second is a timestamp, left at 0.
  const long data[5] = {2, 0, 0, 0, 0};
  _SendRootMessage(shell, d->Atoms[XYATOM_NET_ACTIVE_WINDOW], data);
}

void _XyX_SendFullScreen(XyWidget *shell, uint8_t on)
{
  XyDisplay *d = shell->Display;
  Display *x = XyX_Display(shell);
  if (!d || !x || !XyX_Window(shell))
    return;
  // The shell is mapped first because a state request by message is meant for windows the manager
  // already handles.
  XMapWindow(x, XyX_Window(shell));
  // The first word is the action: 1 adds the full-screen state and 0 removes it. The second names
  // the state, and the third, a possible second state, is unused.
  const long data[5] = {on ? 1 : 0, (long)d->Atoms[XYATOM_NET_WM_STATE_FULLSCREEN], 0, 0, 0};
  _SendRootMessage(shell, d->Atoms[XYATOM_NET_WM_STATE], data);
}

void _XyX_SetMwmHints(XyWidget *window, uint32_t flags, int32_t functions, int32_t decorations,
                      int32_t inputMode, int32_t status)
{
  Display *x = XyX_Display(window);
  if (!x || !XyX_Window(window))
    return;
  Atom atom = XInternAtom(x, "_MOTIF_WM_HINTS", False);
  // The words must be longs, not 32-bit integers, since Xlib reads format 32 data as longs. All
  // five are written each time, and the flags word tells the window manager which of the others to
  // heed.
  long words[5] = {(long)flags, functions, decorations, inputMode, status};
  XChangeProperty(x, XyX_Window(window), atom, atom, 32, PropModeReplace,
                  (unsigned char *)words, 5);
}

// Does nothing without a window or a menu text. A text that can't be fully converted to the
// property encoding leaves the old property in place.
void _XyX_SetMwmMenu(XyWidget *window, const char *menu)
{
  Display *x = XyX_Display(window);
  if (!x || !XyX_Window(window) || !menu)
    return;
  Atom atom = XInternAtom(x, "_MOTIF_WM_MENU", False);
  char *list[] = {(char *)menu};
  XTextProperty property;
  if (XmbTextListToTextProperty(x, list, 1, XStdICCTextStyle, &property) != Success)
    return;
  XSetTextProperty(x, XyX_Window(window), &property, atom);
  // The conversion allocated this value, and XSetTextProperty has sent its contents by now.
  XFree(property.value);
}

void _XyX_SetDeleteProtocol(XyWidget *shell)
{
  Display *x = XyX_Display(shell);
  if (!x || !XyX_Window(shell) || !shell->Display)
    return;
  Atom atom = shell->Display->Atoms[XYATOM_WM_DELETE_WINDOW];
  // Replaces the whole protocol list with this one entry. The window manager then sends a message
  // when the user closes the window and leaves the reaction to the program.
  XSetWMProtocols(x, XyX_Window(shell), &atom, 1);
}

void _XyX_DropConfigureNotify(XyWidget *shell)
{
  Display *x = XyX_Display(shell);
  if (!x || !XyX_Window(shell))
    return;
  XEvent e;
  // Takes out only the ConfigureNotify events of this window and leaves the others queued in
  // order. The check never waits, so the loop ends as soon as none is left.
  while (XCheckTypedWindowEvent(x, XyX_Window(shell), ConfigureNotify, &e))
    ;
}
