// The first connection of a test program to its X server. A server whose
// last client has gone resets itself, and a connection that comes while it
// does is dropped or refused: the previous test program's last close may
// have started that. The next attempt waits in the server's queue until
// the reset is over, so an open that fails while the server's socket is
// there is made again; without the socket there is no server to wait for.
#pragma once

#include <X11/Xlib.h>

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
  return display;
}

} // namespace xytest
