// The built main program run as a user runs it, for the tests that start
// it: its process with a home directory of the test's own and its output in
// files, and the X side (top-level windows by name, their pixels, XTest
// clicks and the window manager's close).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace ylv_test {

namespace fs = std::filesystem;

inline const fs::path Program = fs::path(YLV_BIN_DIR) / "ylv";
inline const fs::path LogFile = fs::path(YLV_BIN_DIR) / "ylv.log";
inline const std::string Title = "YOLVANE-3D v1.4.0-beta-29";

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
  ~Ylv()
  {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
  }
};

// The X side of the test: windows by name, their pixels, the close.
struct Screen {
  Display *X = XOpenDisplay(nullptr);
  ~Screen()
  {
    if (X)
      XCloseDisplay(X);
  }
  // The viewable top-level window whose name is name, or 0.
  Window Find(const std::string &name)
  {
    Window root, parent, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(X, DefaultRootWindow(X), &root, &parent, &children, &count))
      return 0;
    for (unsigned int i = 0; i < count && !found; i++) {
      char *text = nullptr;
      XWindowAttributes a;
      if (XFetchName(X, children[i], &text) && text && name == text &&
          XGetWindowAttributes(X, children[i], &a) && a.map_state == IsViewable)
        found = children[i];
      if (text)
        XFree(text);
    }
    if (children)
      XFree(children);
    return found;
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
    XImage *image = XGetImage(X, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image)
      return pixels;
    for (int y = 0; y < a.height; y++)
      for (int x = 0; x < a.width; x++)
        pixels.push_back((uint32_t)XGetPixel(image, x, y) & 0xFFFFFF);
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
    Window child;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(X, w, &a) ||
        !XTranslateCoordinates(X, w, DefaultRootWindow(X), a.width / 2, a.height / 2, &x, &y,
                               &child))
      return;
    XTestFakeMotionEvent(X, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(X, 1, True, CurrentTime);
    XTestFakeButtonEvent(X, 1, False, CurrentTime);
    XFlush(X);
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

} // namespace ylv_test
