/*
 * Runs toolkit tests against a real X server and checks that each leaves the server as it found
 * it. The fixtures build on one another: a bare connection, then an application, a graphics
 * context, a shell with a box, and a fixed font; each SetUp calls its base first, and each
 * TearDown releases its own things around the base's. Two connections are in play: the test's own
 * sends fake input through XTest and reads pixels, while the application's receives the events.
 * Input helpers therefore sync the first and then drain the second before they return. Helpers for
 * timers, PNG files, child processes and temporary files follow.
 */
#include "toolkit/GuiFixture.h"

#include "toolkit/Fixtures.h"
#include "toolkit/OpenDisplay.h"
#include "xy/TextField.h"
#include "xy/Traversal.h"

#include <GL/glx.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

// POSIX leaves this declaration to the program; Child hands the environment on to what it spawns.
extern char **environ;

namespace xytest {

// Static because an Xlib error handler gets no closure. SetUp resets it and TearDown expects it to
// be 0 still.
int GuiTest::errors = 0;

// Counts the error and returns, so the test goes on to its other checks. Xlib's default handler
// would end the process.
static int _ReportError(Display *display, XErrorEvent *event)
{
  char text[256];
  XGetErrorText(display, event->error_code, text, sizeof text);
  fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, event->request_code,
          event->minor_code, event->resourceid);
  GuiTest::errors++;
  return 0;
}

// XQueryTree lists windows in stacking order, so raising one would make equal sets compare
// unequal. _WindowNames also needs sorted lists for its binary searches.
static std::vector<Window> _Sorted(std::vector<Window> windows)
{
  std::sort(windows.begin(), windows.end());
  return windows;
}

// The windows in one list and not the other, those still there with their
// titles: the test left them, or another client of the server made or
// removed them meanwhile.
static std::string _WindowNames(Display *display, const std::vector<Window> &after,
                                const std::vector<Window> &before)
{
  std::string names;
  char text[64];
  for (Window w : after) {
    if (std::binary_search(before.begin(), before.end(), w))
      continue;
    snprintf(text, sizeof text, "made 0x%lx", (unsigned long)w);
    names += text;
    char *title = nullptr;
    // The window may have no title, and then just its number is printed.
    if (XFetchName(display, w, &title) && title) {
      names += std::string(" \"") + title + "\"";
      XFree(title);
    }
    names += "\n";
  }
  for (Window w : before)
    if (!std::binary_search(after.begin(), after.end(), w)) {
      snprintf(text, sizeof text, "gone 0x%lx\n", (unsigned long)w);
      names += text;
    }
  return names;
}

static std::vector<Atom> _RootProperties(Display *display, Window root)
{
  int count = 0;
  // A root without properties gives a null pointer and a count of 0, which makes an empty vector.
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
  // With True, XInternAtom returns None for a name the server doesn't know. Such a property can't
  // exist, and asking creates no atom.
  for (const char *name : {"_MOTIF_BINDINGS", "_MOTIF_DEFAULT_BINDINGS"})
    if (Atom atom = XInternAtom(display, name, True))
      XDeleteProperty(display, root, atom);
  XSync(display, False);
}

void GuiTest::SetUp()
{
  errors = 0;
  display = OpenDisplay();
  // On failure display stays null, which TearDown takes as nothing to undo.
  ASSERT_NE(display, nullptr) << "no X display (DISPLAY unset?)";
  previous = XSetErrorHandler(_ReportError);
  rootWindow = DefaultRootWindow(display);
  ASSERT_EQ(DefaultDepth(display, DefaultScreen(display)), 24);
  // A key held down longer than the repeat delay, as a loaded machine may
  // hold an XTest press before its release, would type again: the tests
  // press keys without repeat and give the server its setting back.
  XKeyboardState keyboard;
  XGetKeyboardControl(display, &keyboard);
  autoRepeat = keyboard.global_auto_repeat == AutoRepeatModeOn;
  XAutoRepeatOff(display);
  XSync(display, False);
  // A server that CTest gave this test alone holds no windows between
  // tests: one still there belongs to the programs of the test before,
  // whose ends the server has not yet processed.
  const char *own = getenv("CTEST_RESOURCE_GROUP_0_DISPLAY");
  // The variable has to look like "id:3". Only then does the loop wait, up to 500 times 10 ms, or
  // 5 seconds, for the windows to go. On a shared server other clients' windows may stay for good,
  // so there is no wait.
  if (own && strncmp(own, "id:", 3) == 0 && own[3] >= '0' && own[3] <= '9')
    for (int attempt = 0; attempt < 500 && !ChildWindows(rootWindow).empty(); attempt++)
      usleep(10000);
  // Taken after the wait, so that windows about to vanish don't enter the baseline and later count
  // as gone.
  windowsBefore = _Sorted(ChildWindows(rootWindow));
  _DeleteBindingProperties(display, rootWindow);
  // Read after the binding properties are deleted; TearDown deletes them again before it compares,
  // so they appear on neither side.
  propertiesBefore = _RootProperties(display, rootWindow);
}

// Derived fixtures free their widgets and application before they call this, so windows of theirs
// found here were left behind.
void GuiTest::TearDown()
{
  if (!display)
    return;
  // Errors arrive asynchronously. The sync brings in those of earlier requests on this connection
  // before they are counted.
  XSync(display, False);
  EXPECT_EQ(errors, 0);
  // Another client could not grab what the test still holds.
  Display *other = XOpenDisplay(nullptr);
  if (other) {
    Window otherRoot = DefaultRootWindow(other);
    // A grab held by another connection makes this return AlreadyGrabbed instead of GrabSuccess.
    EXPECT_EQ(XGrabKeyboard(other, otherRoot, False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XUngrabKeyboard(other, CurrentTime);
    EXPECT_EQ(XGrabPointer(other, otherRoot, False, 0, GrabModeAsync, GrabModeAsync, None, None,
                           CurrentTime),
              GrabSuccess);
    XUngrabPointer(other, CurrentTime);
    XCloseDisplay(other);
  }
  const std::vector<Window> windowsAfter = _Sorted(ChildWindows(rootWindow));
  EXPECT_EQ(windowsAfter, windowsBefore) << _WindowNames(display, windowsAfter, windowsBefore);
  _DeleteBindingProperties(display, rootWindow);
  EXPECT_EQ(_RootProperties(display, rootWindow), propertiesBefore);
  // Turned on again only if it was on before the test.
  if (autoRepeat)
    XAutoRepeatOn(display);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  display = nullptr;
}

// The direct children in stacking order, or an empty list when the query fails.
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

// Pixels row by row, so the one at (col, row) is at index row * width + col. The mask drops bits
// above the 24 of colour, which lets values compare with 0xRRGGBB. The result is empty if the
// server gives no image.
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
  // A failed ASSERT in the base returns from that function only, so each derived SetUp has to ask
  // before it goes on.
  if (HasFatalFailure()) // no X display: fail, not crash
    return;
  app = XyApp_New(appName);
  // The toolkit's handler only prints an X error; the test counts them.
  XSetErrorHandler(_ReportError);
  // A second connection to the same server, named after the first. The error handler is
  // process-wide and counts the errors of both.
  xy = _XyX_OpenDisplay(app, DisplayString(display), "XyApplication", "XyApplicationClass",
                        nullptr, nullptr);
  ASSERT_NE(xy, nullptr);
}

// Runs the loop until done holds or ms milliseconds have passed, sleeping 1 ms between rounds. The
// condition is asked once more at the end, so it is tested even with ms 0. A condition that is
// never true makes this a plain timed run.
bool GuiAppTest::Pump(const std::function<bool()> &done, int ms)
{
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    XyApp_Sync(app);
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// Builds the WM_DELETE_WINDOW message that a window manager would send and dispatches it directly,
// so none has to be running.
void GuiAppTest::CloseByWindowManager(XyWidget *shell)
{
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = xy->XDisplay;
  e.xclient.window = XyX_Window(shell);
  e.xclient.message_type = xy->Atoms[XYATOM_WM_PROTOCOLS];
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)xy->Atoms[XYATOM_WM_DELETE_WINDOW];
  XyX_DispatchEvent(&e);
}

void GuiAppTest::TearDown()
{
  // The shells go in reverse order of their making, and before the application they belong to.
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
  // Pixmaps and the context belong to the application's connection, so they are freed before the
  // base frees the application.
  for (Pixmap p : pixmaps)
    XFreePixmap(xy->XDisplay, p);
  if (gc)
    XFreeGC(xy->XDisplay, gc);
  GuiAppTest::TearDown();
}

void GuiBoxTest::SetUp()
{
  GuiDrawingTest::SetUp();
  if (HasFatalFailure())
    return;
  // Override-redirect keeps a window manager from placing or framing the shell. The box below
  // takes only the first two arguments, the size of 300 by 200.
  XyArg args[] = {{XyN(SizeX), 300}, {XyN(SizeY), 200}, {XyN(OverrideRedirect), 1}};
  XyWidget *shell =
      XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy, args, 3);
  shells.push_back(shell);
  box = XyWidget_ManagedNew("box", &RootClass.Core, shell, args, 2);
}

XyWidget *GuiBoxTest::Add(const char *name, XyWidgetClassRec *cls, std::vector<XyArg> args)
{
  return XyWidget_ManagedNew(name, cls, box, args.data(), (uint32_t)args.size());
}

// May be called again after more children are added: those not yet realized are realized and then
// mapped. The final sync has the server handle the requests before the test's other connection
// looks.
void GuiBoxTest::Show()
{
  XyWidget *shell = box->Parent;
  XyWidget_Realize(shell);
  // Children made after the shell was realised are realised here.
  XyCompositePart *children = &((XyCompositeWidget *)box)->Composite;
  for (int64_t i = 0; i < children->NumChildren; i++)
    if (!XyWidget_Realized(children->Children[i]))
      XyWidget_Realize(children->Children[i]);
  XMapWindow(xy->XDisplay, XyX_Window(shell));
  XMapSubwindows(xy->XDisplay, XyX_Window(shell));
  XMapSubwindows(xy->XDisplay, XyX_Window(box));
  XSync(xy->XDisplay, False);
}

// Draws at once instead of waiting for the loop, then syncs so that ReadRegion on the other
// connection sees the result.
void GuiBoxTest::Redraw(XyWidget *w)
{
  w->UpdateFlags |= XYUPDATE_REDRAW;
  XyWidget_Redraw(w);
  XSync(xy->XDisplay, False);
}

// The sync first fetches events that earlier requests caused. Handling them may cause more, so the
// loop goes on until a round handles none.
void GuiBoxTest::Drain()
{
  XSync(xy->XDisplay, False);
  while (XyApp_Sync(app) > 0) {
  }
}

uint32_t GuiBoxTest::Pixel(const YcRGBAiColor &c)
{
  return (uint32_t)YcX_RGBAiToXColor(visual, &c);
}

// Coordinates are those of the root window. The sync makes the server perform the motion before
// Drain collects its events on the application's connection.
void GuiBoxTest::MovePointer(int x, int y)
{
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  XSync(display, False);
  Drain();
}

void GuiBoxTest::PressButton(unsigned button, bool down)
{
  XTestFakeButtonEvent(display, button, down, CurrentTime);
  XSync(display, False);
  Drain();
}

// Clicks the widget's centre. A widget may draw in a window that isn't its own, so its offset
// there is added: at (10, 20) and 80 by 24 in size, the point is (50, 32), then translated to the
// root. Draining first lets pending layout settle.
void GuiBoxTest::ClickWidget(XyWidget *w, unsigned button)
{
  Drain();
  int32_t x = 0, y = 0;
  unsigned long window = XyX_DrawableWindowAndPosition(w, &x, &y);
  int rx, ry;
  Window child;
  XTranslateCoordinates(display, window, rootWindow, x + (int)w->Width / 2,
                        y + (int)w->Height / 2, &rx, &ry, &child);
  MovePointer(rx, ry);
  PressButton(button, true);
  PressButton(button, false);
}

void GuiBoxTest::PressKey(unsigned long keysym, bool down)
{
  // A keycode names the key alone, without a shift level. XK_A therefore types a small letter
  // unless Shift is passed to Type as a modifier.
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down, CurrentTime);
  XSync(display, False);
  Drain();
}

void GuiBoxTest::Type(unsigned long keysym, std::vector<unsigned long> modifiers)
{
  for (unsigned long m : modifiers)
    PressKey(m, true);
  PressKey(keysym, true);
  PressKey(keysym, false);
  for (unsigned long m : modifiers)
    PressKey(m, false);
}

// Clicks the field for the focus, empties it, types the number and confirms with Return. Digit
// keysyms run on from XK_0, so "2.5" becomes XK_2, XK_period, XK_5.
void GuiBoxTest::TypeIntoScale(XyWidget *scale, const char *number)
{
  XyWidget *field = _XyScale_GetTextField(scale);
  ASSERT_NE(field, nullptr);
  ClickWidget(field);
  XyTextField_SetString(field, "", 0);
  for (const char *c = number; *c; c++)
    Type(*c == '.' ? XK_period : XK_0 + (*c - '0'));
  Type(XK_Return);
  Pump([] { return false; }, 60);
}

// Fires the timer without waiting, by passing its own due time as the current time. It is looked
// up anew each round, since firing may remove or replace it; limit stops one that keeps coming
// back. Returns how often it fired.
int GuiBoxTest::RunTimer(uint32_t id, int limit)
{
  int fired = 0;
  for (XyTimer *timer; fired < limit && (timer = FindTimer(id)); fired++)
    _Xy_HandleTimers(timer->Due);
  return fired;
}

XyFontList *FixedFontList(XyDisplay *display)
{
  // The name asks for a character-cell font 20 pixels high with an average width of 100 tenths, so
  // each character is 10 pixels wide. The result is null when the server lacks the font.
  XyFontSize *size = XyFontSize_New(
      display, "X:-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso8859-1", nullptr, 0);
  return size && size->XFontSet ? XyFont_ListNew(XyFontDEFAULT, size) : nullptr;
}

void GuiFixedFontTest::SetUp()
{
  GuiBoxTest::SetUp();
  if (HasFatalFailure())
    return;
  fonts = FixedFontList(xy);
  ASSERT_TRUE(fonts);
}

void GuiFixedFontTest::TearDown()
{
  // The widgets go first, as they may still refer to the font list.
  GuiBoxTest::TearDown();
  XyFont_ListFree(fonts);
}

XyTimer *FindTimer(uint32_t id)
{
  // An id of 0 matches nothing, whatever the list holds.
  for (int64_t i = 0; id && i < XyTimeOut_s_Count; i++)
    if (XyTimeOut_s[i]->Id == id)
      return XyTimeOut_s[i];
  return nullptr;
}

// Rows of 0xRRGGBB pixels as an 8-bit RGB PNG; false when the file can't
// be written.
bool SavePNG(const char *path, const std::vector<uint32_t> &pixels, int w, int h)
{
  FILE *file = fopen(path, "wb");
  if (!file)
    return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row((size_t)w * 3);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      // 0x102030 becomes the bytes 0x10, 0x20, 0x30. The vector must hold at least w * h pixels.
      uint32_t p = pixels[(size_t)(y * w + x)];
      row[(size_t)x * 3] = (uint8_t)(p >> 16), row[(size_t)x * 3 + 1] = (uint8_t)(p >> 8),
                        row[(size_t)x * 3 + 2] = (uint8_t)p;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data is written out here, so a full disk may show only now.
  return fclose(file) == 0;
}

// The PNG's pixels as 0xRRGGBB, read by libpng.
std::vector<uint32_t> LoadPNG(const char *path)
{
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> pixels;
  if (!png_image_begin_read_from_file(&image, path))
    return pixels;
  // Set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format: three bytes a
  // pixel here.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    pixels.push_back((uint32_t)rgb[i] << 16 | (uint32_t)rgb[i + 1] << 8 | rgb[i + 2]);
  return pixels;
}


// Starts a program found through PATH, with input as its standard input if given. The argument
// list needs a closing null, added here. A failed start leaves Pid at 0.
Child::Child(std::vector<const char *> argv, const char *input)
{
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input)
    posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  argv.push_back(nullptr);
  if (posix_spawnp(&Pid, argv[0], &actions, nullptr, (char **)argv.data(), environ) != 0)
    Pid = 0;
  posix_spawn_file_actions_destroy(&actions);
}

Child::~Child()
{
  // Pid 0 must not reach kill, which would signal the test's whole process group.
  if (Pid > 0) {
    kill(Pid, SIGTERM);
    // Reaps the child, and blocks until it has ended.
    waitpid(Pid, nullptr, 0);
  }
}

// Collects a command's output on a thread of its own, so the test can go on meanwhile. Finished is
// set last, after pclose has waited for the command, and also when the command could not be
// started.
Output::Output(std::string command)
    : Thread([this, command] {
        if (FILE *f = popen(command.c_str(), "r")) {
          char buffer[65536];
          size_t n;
          while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            Text.append(buffer, n);
          pclose(f);
        }
        Finished = true;
      })
{
}

// Returns the path of a new file; mkstemp replaces the six X with a unique ending. Nothing here
// removes the file.
std::string WriteTemp(const std::string &text)
{
  char path[] = "/tmp/xyselXXXXXX";
  int fd = mkstemp(path);
  EXPECT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
  close(fd);
  return path;
}

// Mesa keeps memory of its own for the life of the process; it is told
// apart by the driver library it comes from, which must then still be
// loaded when the leak check runs at exit. A connection that is never
// closed keeps the driver from being unloaded with the test's display.
void KeepGLDriverLoaded()
{
  // A static's initializer runs once, so repeated calls share one connection.
  static Display *keeper = [] {
    Display *d = OpenDisplay();
    int attributes[] = {GLX_RGBA, None};
    if (XVisualInfo *info = d ? glXChooseVisual(d, DefaultScreen(d), attributes) : nullptr) {
      // The context is dropped at once; it is the connection that has to stay open.
      if (GLXContext c = glXCreateContext(d, info, nullptr, True))
        glXDestroyContext(d, c);
      XFree(info);
    }
    return d;
  }();
  (void)keeper;
}

} // namespace xytest
