// The built main program started by a test under a home directory of its
// own, as scripts/ylv starts it, and the X side that finds its windows,
// reads their pixels, clicks into them and closes them.
#ifndef TESTS_APP_YLVPROGRAM_H
#define TESTS_APP_YLVPROGRAM_H

#include "toolkit/OpenDisplay.h"
#include "xy/Color.h"

// GoogleTest before Xlib: its macros (None, Bool) would rename gtest's own
// types in whatever unit takes both.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace ylvprogram {

namespace fs = std::filesystem;

inline const fs::path Program = fs::path(YLV_BIN_DIR) / "ylv";
inline const fs::path LogFile = fs::path(YLV_BIN_DIR) / "ylv.log";
inline const std::string Title = "YOLVANE-3D v1.4.0-beta-29";
inline const std::string Welcome = "Welcome to YOLVANE-3D";

inline std::string Slurp(const fs::path &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A temporary directory of the test's own, removed at the end.
struct TempDir {
  fs::path Path;
  explicit TempDir(const char *tag)
  {
    Path = fs::temp_directory_path() / (std::string("ylv-") + tag + "-" + std::to_string(getpid()));
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TempDir() { fs::remove_all(Path); }
};

// Asks ready every pollMs until it holds, at most seconds (it is asked
// once more at the end): whether it held.
inline bool WaitUntil(const std::function<bool()> &ready, double seconds, int pollMs = 50)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= end)
      return ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
  return true;
}

// Asks unchanged every 50 ms until it held for still seconds over at least
// three asks running (at most seconds in all): whether it did. unchanged
// reads what is watched again and tells whether it is as the last time.
inline bool WaitStill(const std::function<bool()> &unchanged, double still, double seconds)
{
  auto since = std::chrono::steady_clock::now();
  int same = 0;
  return WaitUntil(
      [&] {
        const auto now = std::chrono::steady_clock::now();
        if (unchanged())
          same++;
        else
          same = 0, since = now;
        return same >= 2 && now - since >= std::chrono::duration<double>(still);
      },
      seconds);
}

// The environment of the test with the given variables replaced (an empty
// value removes the variable).
inline std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>> &set)
{
  std::vector<std::string> env;
  for (char **e = environ; *e; e++) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto &[name, value] : set)
      replaced |= entry.rfind(name + "=", 0) == 0;
    if (!replaced)
      env.push_back(entry);
  }
  for (const auto &[name, value] : set)
    if (!value.empty())
      env.push_back(name + "=" + value);
  return env;
}

// The program running with its output in files of the directory.
struct Ylv {
  pid_t Pid = -1;
  fs::path Out, Err;
  int ExitStatus = -1;
  Ylv(const std::vector<std::string> &args, const std::vector<std::string> &env,
      const fs::path &dir)
      : Out(dir / "stdout"), Err(dir / "stderr")
  {
    std::vector<std::string> argv = {Program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> a, e;
    for (const std::string &s : argv)
      a.push_back((char *)s.c_str());
    a.push_back(nullptr);
    for (const std::string &s : env)
      e.push_back((char *)s.c_str());
    e.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&Pid, a[0], &files, nullptr, a.data(), e.data()) != 0)
      Pid = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  // The exit status once it ended within the time, else -1.
  int Wait(double seconds)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Pid > 0) {
      int status = 0;
      if (waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (std::chrono::steady_clock::now() > end)
        return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ExitStatus;
  }
  // Whether every thread of the program sleeps, waiting for input or a
  // timer: none runs, waits for a processor or for the disk.
  bool Idle() const
  {
    std::error_code error;
    bool any = false;
    for (const fs::directory_entry &task :
         fs::directory_iterator(fs::path("/proc") / std::to_string(Pid) / "task", error)) {
      // The state follows the name, which is in parentheses and may hold
      // spaces; a thread that ended meanwhile leaves nothing to read.
      const std::string stat = Slurp(task.path() / "stat");
      const size_t close = stat.rfind(')');
      if (close == std::string::npos || close + 2 >= stat.size())
        continue;
      const char state = stat[close + 2];
      if (state == 'R' || state == 'D')
        return false;
      any = true;
    }
    return !error && any;
  }
  ~Ylv()
  {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
  }
};

inline std::string WithoutEscapes(const std::string &text)
{
  return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

// Whether the program was built with the address sanitizer, as this test is.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YLV_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define YLV_TEST_ASAN 1
#endif

// In the sanitizer build the program's leak check runs at its exit, also
// for runs with -q, which end without the teardown: what the program keeps
// for its whole run stays reachable to the end. Mesa's driver, which the
// program's display close would unload before the check, is kept loaded so
// that its lasting memory stays reachable too. One thing is left to pass by
// name: blocks the software driver (swrast_dri.so) keeps where the check
// does not look. Its functions carry no names (the library is stripped and
// the stacks end at its first frame), so its allocations are told by the
// module they come from (the suppressions file goes into dir).
inline void AddLeakCheckSettings(std::vector<std::pair<std::string, std::string>> &set,
                                 const fs::path &dir)
{
#ifdef YLV_TEST_ASAN
  const fs::path suppressions = dir / "lsan.supp";
  std::ofstream(suppressions) << "leak:swrast_dri.so\n";
  set.push_back({"LSAN_OPTIONS", "suppressions=" + suppressions.string() + ":print_suppressions=0"});
  set.push_back({"LD_PRELOAD", YLV_KEEP_GL_DRIVER});
#else
  (void)set, (void)dir;
#endif
}

// Windows of the program come and go while a test walks them: an X error
// about one that went is no failure.
inline int IgnoreXError(Display *, XErrorEvent *) { return 0; }

// The X side of the test: windows by name, their pixels, clicks, the close.
struct Screen {
  Display *X = xytest::OpenDisplay();
  ~Screen()
  {
    if (X)
      XCloseDisplay(X);
  }
  // A viewable top-level window and its name (Named false when it has none).
  struct TopLevel {
    Window W;
    bool Named;
    std::string Name;
  };
  std::vector<TopLevel> TopLevels()
  {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    std::vector<TopLevel> found;
    if (!XQueryTree(X, DefaultRootWindow(X), &root, &parent, &children, &count))
      return found;
    for (unsigned int i = 0; i < count; i++) {
      char *text = nullptr;
      XWindowAttributes a;
      const bool named = XFetchName(X, children[i], &text) && text;
      if (XGetWindowAttributes(X, children[i], &a) && a.map_state == IsViewable)
        found.push_back({children[i], named, named ? text : ""});
      if (text)
        XFree(text);
    }
    if (children)
      XFree(children);
    return found;
  }
  // The first viewable top-level window that accept takes, looked for again
  // every 100 ms for at most seconds; 0 when none came.
  Window WaitForTopLevel(const std::function<bool(const TopLevel &)> &accept, double seconds)
  {
    Window found = 0;
    WaitUntil(
        [&] {
          for (const TopLevel &t : TopLevels())
            if (accept(t))
              return found = t.W, true;
          return false;
        },
        seconds, 100);
    return found;
  }
  // The viewable top-level windows whose name is name.
  std::vector<Window> All(const std::string &name)
  {
    std::vector<Window> found;
    for (const TopLevel &t : TopLevels())
      if (t.Named && t.Name == name)
        found.push_back(t.W);
    return found;
  }
  // The first of them, or 0.
  Window Find(const std::string &name)
  {
    const std::vector<Window> all = All(name);
    return all.empty() ? 0 : all.front();
  }
  Window WaitFor(const std::string &name, Ylv &ylv, double seconds)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end && ylv.Wait(0) < 0) {
      if (Window w = Find(name))
        return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  // The pixels of the window as 0xRRGGBB, row by row.
  std::vector<uint32_t> Pixels(Window w, int *width, int *height)
  {
    XWindowAttributes a;
    std::vector<uint32_t> pixels;
    if (!XGetWindowAttributes(X, w, &a))
      return pixels;
    // Only the colour's planes: the server leaves the others zero.
    XImage *image = XGetImage(X, w, 0, 0, a.width, a.height, 0xFFFFFF, ZPixmap);
    if (!image)
      return pixels;
    pixels.resize((size_t)a.width * a.height);
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                        image->byte_order == LSBFirst;
    for (int y = 0; y < a.height; y++) {
      uint32_t *row = pixels.data() + (size_t)y * a.width;
      if (direct) {
        // The common 24-bit true colour visual: the rows as they came.
        std::memcpy(row, image->data + (size_t)y * image->bytes_per_line, (size_t)a.width * 4);
      } else {
        for (int x = 0; x < a.width; x++)
          row[x] = (uint32_t)XGetPixel(image, x, y) & 0xFFFFFF;
      }
    }
    XDestroyImage(image);
    *width = a.width;
    *height = a.height;
    return pixels;
  }
  // The innermost windows of a dialog's bottom row (its buttons; the
  // dialog-wide backgrounds left out), from left to right.
  std::vector<Window> BottomRow(Window dialog)
  {
    struct Leaf {
      Window W;
      int X, Bottom;
    };
    std::vector<Leaf> leaves;
    int width = 0;
    std::function<void(Window, int, int)> walk = [&](Window w, int x, int y) {
      Window root, parent, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(X, w, &root, &parent, &children, &count))
        return;
      for (unsigned int i = 0; i < count; i++) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(X, children[i], &a) || a.map_state != IsViewable)
          continue;
        Window r, p, *inner = nullptr;
        unsigned int n = 0;
        if (XQueryTree(X, children[i], &r, &p, &inner, &n) && n == 0 && a.width < width)
          leaves.push_back({children[i], x + a.x, y + a.y + a.height});
        if (inner)
          XFree(inner);
        walk(children[i], x + a.x, y + a.y);
      }
      if (children)
        XFree(children);
    };
    XWindowAttributes d;
    width = XGetWindowAttributes(X, dialog, &d) ? d.width : 0;
    walk(dialog, 0, 0);
    int bottom = 0;
    for (const Leaf &l : leaves)
      bottom = std::max(bottom, l.Bottom);
    std::vector<Leaf> row;
    for (const Leaf &l : leaves)
      if (l.Bottom == bottom)
        row.push_back(l);
    std::sort(row.begin(), row.end(), [](const Leaf &a, const Leaf &b) { return a.X < b.X; });
    std::vector<Window> out;
    for (const Leaf &l : row)
      out.push_back(l.W);
    return out;
  }
  // An XTest click of button 1 in the middle of the window.
  void Click(Window w)
  {
    XWindowAttributes a;
    if (XGetWindowAttributes(X, w, &a))
      ClickAt(w, a.width / 2, a.height / 2);
  }
  // An XTest click of the pointer button at a point of the window.
  void ClickAt(Window w, int x, int y, unsigned button = 1)
  {
    Window child;
    int rootX = 0, rootY = 0;
    if (!XTranslateCoordinates(X, w, DefaultRootWindow(X), x, y, &rootX, &rootY, &child))
      return;
    XTestFakeMotionEvent(X, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(X, button, True, CurrentTime);
    XTestFakeButtonEvent(X, button, False, CurrentTime);
    XFlush(X);
  }
  // The welcome picture the program shows at start-up, waited for at most
  // 20 s and closed by the window manager, then looked for every 50 ms, at
  // most polls times, until it went: the picture's window, 0 when none came.
  Window CloseWelcome(Ylv &ylv, int polls)
  {
    const Window welcome = WaitFor(Welcome, ylv, 20);
    if (!welcome)
      return 0;
    Close(welcome);
    for (int i = 0; i < polls && Find(Welcome); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return welcome;
  }
  // The window manager's close of the shell, confirmed with the exit
  // question's right button: the program's exit status, -2 without the
  // question, -3 when its buttons are not two.
  int CloseAndConfirm(Window shell, Ylv &ylv)
  {
    Close(shell);
    const Window question = WaitFor("YOLVANE-3D: Exit", ylv, 20);
    if (!question)
      return -2;
    const std::vector<Window> buttons = BottomRow(question);
    if (buttons.size() != 2)
      return -3;
    Click(buttons.back());
    return ylv.Wait(60);
  }
  void Close(Window w)
  {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(X, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(X, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(X, w, False, NoEventMask, &e);
    XFlush(X);
  }
};

// Whether two pixels (0xRRGGBB) differ by more than most steps in a channel.
inline bool Differs(uint32_t a, uint32_t b, int most)
{
  for (int shift : {16, 8, 0})
    if (abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF)) > most)
      return true;
  return false;
}

inline bool Near(uint32_t pixel, const YcRGBAiColor &c)
{
  const int rgb[3] = {(int)(pixel >> 16 & 0xFF), (int)(pixel >> 8 & 0xFF), (int)(pixel & 0xFF)};
  const int want[3] = {c.R >> 8, c.G >> 8, c.B >> 8};
  for (int i = 0; i < 3; i++)
    if (abs(rgb[i] - want[i]) > 3)
      return false;
  return true;
}

// A key pressed and let go with XTest, held a little as a hand holds it.
inline void Key(Display *x, KeySym keysym, bool shift)
{
  const KeyCode key = XKeysymToKeycode(x, keysym), shiftKey = XKeysymToKeycode(x, XK_Shift_L);
  auto hold = [&] {
    XFlush(x);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  };
  if (shift) {
    XTestFakeKeyEvent(x, shiftKey, True, CurrentTime);
    hold();
  }
  XTestFakeKeyEvent(x, key, True, CurrentTime);
  hold();
  XTestFakeKeyEvent(x, key, False, CurrentTime);
  if (shift) {
    hold();
    XTestFakeKeyEvent(x, shiftKey, False, CurrentTime);
  }
  hold();
}

// The viewable windows under w of the size, depth first.
inline void WindowsOfSize(Display *x, Window w, int width, int height, std::vector<Window> *found)
{
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(x, w, &root, &parent, &children, &count))
    return;
  for (unsigned int i = 0; i < count; i++) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable)
      continue;
    if (a.width == width && a.height == height)
      found->push_back(children[i]);
    WindowsOfSize(x, children[i], width, height, found);
  }
  if (children)
    XFree(children);
}

// The "Ray-tracer" render canvas shown with one press of the S key over
// the shell's Perspective window (at its top right, where the pointer is
// moved once the shell is there, at most 60 s): the canvas dialog once it
// came (at most 20 s after the press), or 0.
inline Window ShowPreview(Screen &screen, Ylv &ylv, Window shell)
{
  XWindowAttributes a;
  if (!XGetWindowAttributes(screen.X, shell, &a))
    return 0;
  XTestFakeMotionEvent(screen.X, -1, a.width * 3 / 4, a.height / 4, CurrentTime);
  // The key goes to the window under the pointer: the welcome picture may
  // still cover the spot on a busy machine until the program takes it away.
  const Window root = DefaultRootWindow(screen.X);
  for (int attempt = 0; attempt < 600; attempt++) {
    Window under = 0, child = 0;
    int rootX, rootY, x, y;
    unsigned int mask;
    if (XQueryPointer(screen.X, root, &under, &child, &rootX, &rootY, &x, &y, &mask) &&
        child == shell)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Key(screen.X, XK_s, false);
  return screen.WaitFor("YOLVANE-3D renderer:   Ray-tracer", ylv, 20);
}

} // namespace ylvprogram

#endif
