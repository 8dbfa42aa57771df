// The X resource manager's quarks and keysym names for the toolkit core.
// Kept apart from the toolkit's headers: Xlib's XrmValue is a type of its
// own there.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <stdint.h>

void _XyResourceManagerInitialize(void)
{
  XrmInitialize();
}

XrmQuark _XyStringToQuark(const char *text)
{
  return XrmStringToQuark(text);
}

XrmQuark _XyPermStringToQuark(const char *text)
{
  return XrmPermStringToQuark(text);
}

const char *_XyQuarkToString(XrmQuark quark)
{
  const char *text = XrmQuarkToString(quark);
  return text ? text : "";
}

uint64_t _XyStringToKeysym(const char *name)
{
  KeySym keysym = XStringToKeysym(name);
  return keysym == NoSymbol ? 0 : (uint64_t)keysym;
}

int _XyX_ConnectionNumber(Display *display)
{
  return ConnectionNumber(display);
}

void _XyX_CloseDisplay(Display *display)
{
  if (display)
    XCloseDisplay(display);
}

// The display's resource database, made from the server's resource string
// when Xlib has none yet; its value of name and class as text or a Boolean.
int _XyX_GetResource(Display *display, const char *name, const char *className,
                     const char **type, const char **value, uint32_t *size)
{
  if (!display)
    return 0;
  XrmDatabase db = XrmGetDatabase(display);
  if (!db) {
    const char *text = XResourceManagerString(display);
    if (!text)
      return 0;
    db = XrmGetStringDatabase(text);
    if (!db)
      return 0;
    XrmSetDatabase(display, db);
  }
  char *foundType = nullptr;
  XrmValue found;
  if (!XrmGetResource(db, name, className, &foundType, &found))
    return 0;
  *type = foundType;
  *value = (const char *)found.addr;
  *size = found.size;
  return 1;
}

uint64_t _XyX_InternAtom(Display *display, const char *name)
{
  return display && name ? (uint64_t)XInternAtom(display, name, False) : 0;
}

// The connection's resource database, under the application lock of its
// display.
extern "C" {
struct XyApp;
struct XyApp *XyX_DisplayToApp(Display *connection);
void XyAppLock(struct XyApp *app);
void XyAppUnlock(struct XyApp *app);
void *XyX_GetDatabase(Display *connection);
}

void *XyX_GetDatabase(Display *connection)
{
  struct XyApp *app = XyX_DisplayToApp(connection);
  XyAppLock(app);
  XrmDatabase database = XrmGetDatabase(connection);
  XyAppUnlock(app);
  return database;
}

// Parses the text as a resource database and looks up each name with the
// class: found(index, type name, value, size, closure) for every name set.
void _XyX_StringDatabaseLookup(const char *text, const char *const *names, int count,
                               const char *className,
                               void (*found)(int index, const char *type, const void *value,
                                             uint32_t size, void *closure),
                               void *closure)
{
  XrmDatabase db = XrmGetStringDatabase(text ? text : "");
  if (!db)
    return;
  for (int i = 0; i < count; i++) {
    char *type = nullptr;
    XrmValue value = {0, nullptr};
    if (XrmGetResource(db, names[i], className, &type, &value) && type)
      found(i, type, value.addr, value.size, closure);
  }
  XrmDestroyDatabase(db);
}
