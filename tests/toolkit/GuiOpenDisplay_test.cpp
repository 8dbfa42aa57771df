// The first connection of a test program, made while the X server may be
// resetting after the previous program's last close: a stand-in server on
// a display number of its own drops the first connection, as a resetting
// server does, and relays the next one to the real server; the open
// succeeds with the second attempt. With no server at all the open fails.
#include <gtest/gtest.h>

#include "toolkit/OpenDisplay.h"

#include <poll.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace opendisplay_test {

using xytest::DisplaySocket;
using xytest::OpenDisplay;

sockaddr_un _Address(const std::string &path)
{
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  return address;
}

// A listening socket at the path, or -1.
int _Listen(const std::string &path)
{
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = _Address(path);
  if (fd >= 0 &&
      (bind(fd, (const sockaddr *)&address, sizeof address) != 0 || listen(fd, 4) != 0)) {
    close(fd);
    return -1;
  }
  return fd;
}

// A connection to the socket at the path, or -1.
int _Connect(const std::string &path)
{
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = _Address(path);
  if (fd >= 0 && connect(fd, (const sockaddr *)&address, sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Copies bytes both ways until either side closes; a side gone while bytes
// are on their way to it ends the relay, not the program.
void _Relay(int a, int b)
{
  pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
  char buffer[4096];
  for (;;) {
    if (poll(fds, 2, -1) < 0)
      return;
    for (int i = 0; i < 2; i++) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0 || send(fds[1 - i].fd, buffer, (size_t)n, MSG_NOSIGNAL) != n)
        return;
    }
  }
}

// A display number no server uses, with its socket path.
int _FreeDisplay(std::string *path)
{
  for (int number = 990; number < 1990; number++) {
    *path = DisplaySocket((":" + std::to_string(number)).c_str());
    if (access(path->c_str(), F_OK) != 0 &&
        access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) != 0)
      return number;
  }
  return -1;
}

TEST(DisplaySocketOfAName, LocalNamesOnly)
{
  const struct {
    const char *Name, *Socket;
  } cases[] = {{":72", "/tmp/.X11-unix/X72"}, {":72.0", "/tmp/.X11-unix/X72"},
               {"unix:5", "/tmp/.X11-unix/X5"}, {"host:0", ""},
               {":", ""},                        {":7a", ""},
               {nullptr, ""}};
  for (const auto &c : cases)
    EXPECT_EQ(DisplaySocket(c.Name), c.Socket) << (c.Name ? c.Name : "null");
}

TEST(GuiOpenDisplay, AConnectionDroppedByAResettingServerIsMadeAgain)
{
  const std::string real = DisplaySocket(getenv("DISPLAY"));
  ASSERT_FALSE(real.empty()) << "a local X display is needed";
  std::string path;
  const int number = _FreeDisplay(&path);
  ASSERT_GE(number, 0);
  const int listener = _Listen(path);
  ASSERT_GE(listener, 0) << path;
  std::thread server([&] {
    // The first connection goes as a reset takes it; the next one reaches
    // the real server.
    const int dropped = accept(listener, nullptr, nullptr);
    if (dropped >= 0)
      close(dropped);
    const int client = accept(listener, nullptr, nullptr);
    const int upstream = client >= 0 ? _Connect(real) : -1;
    if (client >= 0 && upstream >= 0)
      _Relay(client, upstream);
    for (int fd : {client, upstream})
      if (fd >= 0)
        close(fd);
  });
  const std::string name = ":" + std::to_string(number);
  Display *display = OpenDisplay(name.c_str());
  EXPECT_NE(display, nullptr);
  if (display) {
    EXPECT_NE(DefaultRootWindow(display), 0u);
    XSync(display, False);
    XCloseDisplay(display);
  } else {
    // The stand-in waits for a second connection: one that ends it.
    const int last = _Connect(path);
    if (last >= 0)
      close(last);
  }
  server.join();
  close(listener);
  unlink(path.c_str());
}

TEST(GuiOpenDisplay, NoServerNoDisplay)
{
  std::string path;
  const int number = _FreeDisplay(&path);
  ASSERT_GE(number, 0);
  EXPECT_EQ(OpenDisplay((":" + std::to_string(number)).c_str()), nullptr);
}

} // namespace opendisplay_test
