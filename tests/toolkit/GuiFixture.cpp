#include "toolkit/GuiFixture.h"

#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

namespace xytest {

int GuiTest::errors = 0;

static int _ReportError(Display *display, XErrorEvent *event)
{
  char text[256];
  XGetErrorText(display, event->error_code, text, sizeof text);
  fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, event->request_code,
          event->minor_code, event->resourceid);
  GuiTest::errors++;
  return 0;
}

static std::vector<Window> _Sorted(std::vector<Window> windows)
{
  std::sort(windows.begin(), windows.end());
  return windows;
}

static std::vector<Atom> _RootProperties(Display *display, Window root)
{
  int count = 0;
  Atom *atoms = XListProperties(display, root, &count);
  std::vector<Atom> properties(atoms, atoms + count);
  if (atoms)
    XFree(atoms);
  std::sort(properties.begin(), properties.end());
  return properties;
}

// The first vendor shell publishes the virtual bindings it chose on the
// root window; the server is shared, so each test starts and ends without.
static void _DeleteBindingProperties(Display *display, Window root)
{
  for (const char *name : {"_MOTIF_BINDINGS", "_MOTIF_DEFAULT_BINDINGS"})
    if (Atom atom = XInternAtom(display, name, True))
      XDeleteProperty(display, root, atom);
  XSync(display, False);
}

void GuiTest::SetUp()
{
  errors = 0;
  // A server without clients resets itself, and refuses connections
  // while it does: the previous test's last close may have started that.
  display = XOpenDisplay(nullptr);
  for (int attempt = 0; !display && getenv("DISPLAY") && attempt < 100; attempt++) {
    usleep(10000);
    display = XOpenDisplay(nullptr);
  }
  ASSERT_NE(display, nullptr) << "no X display (DISPLAY unset?)";
  previous = XSetErrorHandler(_ReportError);
  rootWindow = DefaultRootWindow(display);
  ASSERT_EQ(DefaultDepth(display, DefaultScreen(display)), 24);
  windowsBefore = _Sorted(ChildWindows(rootWindow));
  _DeleteBindingProperties(display, rootWindow);
  propertiesBefore = _RootProperties(display, rootWindow);
}

void GuiTest::TearDown()
{
  if (!display)
    return;
  XSync(display, False);
  EXPECT_EQ(errors, 0);
  // Another client could not grab what the test still holds.
  Display *other = XOpenDisplay(nullptr);
  if (other) {
    Window otherRoot = DefaultRootWindow(other);
    EXPECT_EQ(XGrabKeyboard(other, otherRoot, False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XUngrabKeyboard(other, CurrentTime);
    EXPECT_EQ(XGrabPointer(other, otherRoot, False, 0, GrabModeAsync, GrabModeAsync, None, None,
                           CurrentTime),
              GrabSuccess);
    XUngrabPointer(other, CurrentTime);
    XCloseDisplay(other);
  }
  EXPECT_EQ(_Sorted(ChildWindows(rootWindow)), windowsBefore);
  _DeleteBindingProperties(display, rootWindow);
  EXPECT_EQ(_RootProperties(display, rootWindow), propertiesBefore);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  display = nullptr;
}

std::vector<Window> GuiTest::ChildWindows(Window window)
{
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> windows;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    windows.assign(children, children + count);
    XFree(children);
  }
  return windows;
}

std::vector<uint32_t> GuiTest::ReadRegion(Window window, int x, int y, int width, int height)
{
  std::vector<uint32_t> pixels;
  XImage *image = XGetImage(display, window, x, y, (unsigned)width, (unsigned)height, AllPlanes,
                            ZPixmap);
  if (!image)
    return pixels;
  for (int row = 0; row < height; row++)
    for (int col = 0; col < width; col++)
      pixels.push_back((uint32_t)XGetPixel(image, col, row) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

void GuiAppTest::SetUp()
{
  GuiTest::SetUp();
  if (HasFatalFailure()) // no X display: fail, not crash
    return;
  app = XyApp_New(appName);
  // The toolkit's handler only prints an X error; the test counts them.
  XSetErrorHandler(_ReportError);
  xy = _XyX_OpenDisplay(app, DisplayString(display), "XyApplication", "XyApplicationClass",
                        nullptr, nullptr);
  ASSERT_NE(xy, nullptr);
}

void GuiAppTest::TearDown()
{
  for (auto it = shells.rbegin(); it != shells.rend(); ++it)
    XyWidget_Free(*it);
  XyApp_Free(app);
  GuiTest::TearDown();
}

void GuiDrawingTest::SetUp()
{
  GuiAppTest::SetUp();
  if (HasFatalFailure())
    return;
  visual = (XyVisual *)xy->CurrentVisual;
  gc = XCreateGC(xy->XDisplay, DefaultRootWindow(xy->XDisplay), 0, nullptr);
}

void GuiDrawingTest::TearDown()
{
  for (Pixmap p : pixmaps)
    XFreePixmap(xy->XDisplay, p);
  if (gc)
    XFreeGC(xy->XDisplay, gc);
  GuiAppTest::TearDown();
}

} // namespace xytest
