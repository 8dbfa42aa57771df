// Helpers of the network tests: free loopback ports, an event recorder,
// bounded waits and a registry key of the test process's own.
#ifndef TESTS_CORE_NETTESTSUPPORT_H
#define TESTS_CORE_NETTESTSUPPORT_H

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ycore/Net.h"

extern "C" key_t _Yn_ShMemKey;

namespace nettest {

// A key per test process, far from the one of running applications.
inline key_t TestKey()
{
  return (key_t)(0x59E00000 | (getpid() & 0xFFFFF));
}

// A port nobody listens on right now (the kernel's choice, released again).
inline int FreePort(int type = SOCK_STREAM)
{
  int fd = socket(AF_INET, type, 0);
  struct sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, (struct sockaddr *)&a, sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, (struct sockaddr *)&a, &n);
  close(fd);
  return ntohs(a.sin_port);
}

// A plain socket bound or connected to 127.0.0.1.
inline int RawSocket(int type, int port, bool connectTo)
{
  int fd = socket(AF_INET, type, 0);
  struct sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons((uint16_t)port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int r = connectTo ? connect(fd, (struct sockaddr *)&a, sizeof a)
                    : bind(fd, (struct sockaddr *)&a, sizeof a);
  if (r != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Waits up to five seconds for a condition.
inline bool WaitFor(const std::function<bool()> &condition, int ms = 5000)
{
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct Event {
  int Code;
  YnHost *Host;
  YnConnection *Connection;
};

// Everything the callback saw, and the payloads of complete blocks.
struct Recorder {
  std::mutex Lock;
  std::vector<Event> Events;
  std::vector<std::pair<YnConnection *, std::string>> Blocks;
  std::vector<int> ReaderResults;
  std::vector<std::string> Registries;  // registry copies (count and records)
  bool ReadBlocks = true;

  void Add(YnHost *host, YnConnection *c, int code)
  {
    std::lock_guard<std::mutex> guard(Lock);
    if (code == YN_EVENT_REGISTRY) {
      int32_t n;
      memcpy(&n, host, 4);
      Registries.emplace_back((const char *)host, 4 + sizeof(YnAppLinkRec) * n);
      free(host);
      host = nullptr;
    }
    Events.push_back({code, host, c});
    if (code != YN_EVENT_DATA || !ReadBlocks)
      return;
    // Takes every complete block out of the connection's input.
    for (;;) {
      int r = Yn_ConnectionReadYNetPacket(c);
      ReaderResults.push_back(r);
      if (r != 0)
        break;
      Blocks.emplace_back(c, std::string((const char *)c->InBuffer + c->ReadOffset, c->ExpectedSize));
      int64_t used = c->ReadOffset + c->ExpectedSize;
      memmove(c->InBuffer, c->InBuffer + used, c->InFill - used);
      c->InFill -= used;
      c->BlockState = YN_BLOCK_CLEAR;
      c->ReadOffset = c->ExpectedSize = 0;
    }
  }
  int Count(int code)
  {
    std::lock_guard<std::mutex> guard(Lock);
    int n = 0;
    for (const Event &e : Events)
      n += e.Code == code;
    return n;
  }
  // The connection of the n-th event with this code.
  YnConnection *ConnectionOf(int code, int n = 0)
  {
    std::lock_guard<std::mutex> guard(Lock);
    for (const Event &e : Events)
      if (e.Code == code && n-- == 0)
        return e.Connection;
    return nullptr;
  }
  size_t BlockCount()
  {
    std::lock_guard<std::mutex> guard(Lock);
    return Blocks.size();
  }
  std::string Block(size_t i)
  {
    std::lock_guard<std::mutex> guard(Lock);
    return i < Blocks.size() ? Blocks[i].second : "<none>";
  }
};

inline Recorder *gRecorder;

inline void Callback(YnHost *host, YnConnection *c, int code)
{
  if (gRecorder)
    gRecorder->Add(host, c, code);
}

// Yn_Initialize with a registry of the test's own, Yn_Shutdown at the end;
// the segment must be gone afterwards.
struct NetFixture : testing::Test {
  Recorder Events;
  std::vector<YnServer *> Servers;
  key_t SavedKey = 0;

  void SetUp() override
  {
    SavedKey = _Yn_ShMemKey;
    _Yn_ShMemKey = TestKey();
    gRecorder = &Events;
    ASSERT_EQ(Yn_Initialize(nullptr, "nettest", Callback), 0);
  }
  void TearDown() override
  {
    for (YnServer *s : Servers)
      Yn_ServerFree(s);
    Yn_Shutdown();
    gRecorder = nullptr;
    EXPECT_EQ(shmget(_Yn_ShMemKey, 0, 0), -1) << "registry segment left behind";
    _Yn_ShMemKey = SavedKey;
  }
  YnServer *Add(const char *name, int protocol, int port, int mode)
  {
    YnServer *s = Yn_ServerAdd(name, nullptr, protocol, port, mode);
    if (s)
      Servers.push_back(s);
    return s;
  }
};

} // namespace nettest

#endif
