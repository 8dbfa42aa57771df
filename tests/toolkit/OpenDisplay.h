// The first connection of a test program to its X server. A server whose
// last client has gone resets itself, and a connection that comes while it
// does is dropped or refused: the previous test program's last close may
// have started that. The next attempt waits in the server's queue until
// the reset is over, so an open that fails while the server's socket is
// there is made again; without the socket there is no server to wait for.
// A connection the server closes before the client's first request is
// written raises SIGPIPE on that write, which would end the program: the
// attempts run with it blocked in this thread, and one raised meanwhile is
// taken off before the thread's mask is put back.
#pragma once

#include <X11/Xlib.h>

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace xytest {

// The local socket of a display name (":72", ":72.0", "unix:72"), or ""
// for a display reached otherwise.
inline std::string DisplaySocket(const char *name)
{
  if (!name)
    return "";
  const char *colon = strrchr(name, ':');
  if (!colon || !(colon == name || strncmp(name, "unix:", 5) == 0))
    return "";
  const std::string number(colon + 1, strcspn(colon + 1, "."));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    return "";
  return "/tmp/.X11-unix/X" + number;
}

// The display of the name (DISPLAY when null), or null when no server is
// there to answer. The attempts are counted, not timed: each one waits on
// the server itself.
inline Display *OpenDisplay(const char *name = nullptr)
{
  sigset_t pipe, saved, pending;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &saved);
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  const char *shown = name ? name : getenv("DISPLAY");
  const std::string socket = DisplaySocket(shown);
  Display *display = XOpenDisplay(name);
  struct stat st;
  for (int attempt = 0; !display && !socket.empty() && attempt < 100 &&
                        stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
       attempt++) {
    usleep(10000);
    display = XOpenDisplay(name);
  }
  const timespec now = {0, 0};
  sigpending(&pending);
  if (!wasPending && sigismember(&pending, SIGPIPE) == 1)
    sigtimedwait(&pipe, nullptr, &now);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return display;
}

} // namespace xytest
