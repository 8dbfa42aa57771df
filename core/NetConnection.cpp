// Servers, connections, "YNet" blocks and timestamped packets: listening,
// accepting, reading input into connection buffers, and sending.
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "NetPrivate.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"

int32_t Yn_Interval = 1000;
volatile int32_t Yn_IOSignalEnable = 1;
int32_t Yn_Verbose;
int32_t Yn_ListenCnt;
int64_t Yn_MaxInBufferSize = 1048576;

static pthread_mutex_t _Mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

void _Yn_Lock(void)
{
  pthread_mutex_lock(&_Mutex);
}

void _Yn_Unlock(void)
{
  pthread_mutex_unlock(&_Mutex);
}

namespace {

// What a server keeps besides its public record.
struct ServerState {
  pthread_t Thread{};
  bool HasThread = false;
  volatile bool Run = false;
  int PassDepth = 0;         // passes of this server on the stack of the lock holder
  bool FreePending = false;  // Yn_ServerFree was called from inside a pass
  bool Listening = false;
};

ServerState *_State(YnServer *s)
{
  return (ServerState *)s->Private;
}

} // namespace

static std::vector<YnServer *> _Servers;
static volatile int _StopAll;  // set by shutdown, also from the SIGINT handler

static bool _Listed(const YnServer *s)
{
  return std::find(_Servers.begin(), _Servers.end(), s) != _Servers.end();
}

static int _SocketTypeOf(int protocol)
{
  switch (protocol) {
  case YN_PROTOCOL_TCP: return YN_SOCKET_STREAM;
  case YN_PROTOCOL_UDP: return YN_SOCKET_DATAGRAM;
  case YN_PROTOCOL_RAW: return YN_SOCKET_RAW;
  default: return YN_SOCKET_NONE;
  }
}

static const char *_ProtocolName(int socketType)
{
  switch (socketType) {
  case YN_SOCKET_STREAM: return "TCP/IP";
  case YN_SOCKET_DATAGRAM: return "UDP";
  case YN_SOCKET_RAW: return "RAW";
  default: return "";
  }
}

static void _NonBlocking(int fd)
{
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Signal mode: the process owns the socket and gets SIGIO for it.
static bool _Async(int fd)
{
  return fcntl(fd, F_SETOWN, getpid()) == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_ASYNC) == 0;
}

static bool _SignalMode(const YnServer *s)
{
  return (s->Mode & 0xFF) == YN_MODE_SIGNAL;
}

static void _Put32(uint8_t *p, uint32_t v)
{
  p[0] = (uint8_t)(v >> 24);
  p[1] = (uint8_t)(v >> 16);
  p[2] = (uint8_t)(v >> 8);
  p[3] = (uint8_t)v;
}

static uint32_t _Get32(const uint8_t *p)
{
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// --------------------------------------------------------------------------
// Connections

static void _ConnectionRelease(YnConnection *c)
{
  if (--c->RefCnt > 0)
    return;
  if (c->Host)
    _Y_Delete(&c->Host->Object);
  free(c->InBuffer);
  free(c->OutBuffer);
  free(c);
}

static void _PendingDiscard(YnConnection *c)
{
  free(c->OutBuffer);
  c->OutBuffer = c->OutPosition = nullptr;
  c->OutLeft = 0;
}

// Closes the connection's own socket (never its server's; without a server
// the socket is its own) and marks it.
static void _ConnectionClose(YnServer *s, YnConnection *c)
{
  if (c->Socket >= 0 && (!s || c->Socket != s->Socket))
    close(c->Socket);
  c->Socket = -1;
  c->Closed = 1;
  _PendingDiscard(c);
}

// The peer closed the connection or reading failed: the socket goes, the
// owner hears of it, and the record stays valid until the owner removes it.
static void _ConnectionDrop(YnServer *s, YnConnection *c)
{
  if (c->Closed)
    return;
  _ConnectionClose(s, c);
  _Yn_Event(c->Host, c, c->Kind == YN_KIND_INCOMING ? YN_EVENT_PEER_CLOSED : YN_EVENT_CLOSED);
}

static YnConnection *_ConnectionRegister(YnServer *s, YnHost *host, int kind, int port, int fd)
{
  for (int64_t i = 0; i < s->Connections_Count; i++) {
    YnConnection *c = s->Connections[i];
    if (c->Socket != fd || c->Closed)
      continue;
    if (c->Host != host) {
      if (host)
        host->Object.RefCnt++;
      if (c->Host)
        _Y_Delete(&c->Host->Object);
      c->Host = host;
    }
    c->Port = port;
    return c;
  }
  if (s->Connections_Count >= YN_MAX_CONNECTIONS)
    return nullptr;
  YnConnection *c = (YnConnection *)calloc(1, sizeof(YnConnection));
  if (!c)
    return nullptr;
  c->RefCnt = 1;
  c->Host = host;
  c->Protocol = s->SocketType;
  c->Kind = kind;
  c->Port = port;
  c->Socket = fd;
  if (YLst_PointerAddA((void ***)&s->Connections, &s->Connections_Count,
                       &s->Connections_CountAllocated, 16, c) != YRES_SUCCESS) {
    free(c);
    return nullptr;
  }
  if (host)
    host->Object.RefCnt++;
  return c;
}

int Yn_ConnectionRemove(YnServer *server, YnConnection *connection)
{
  if (!server || !connection)
    return YRES_NO_DATA;
  _YnGuard guard;
  if (YLst_PointerGetIndex((void *const *)server->Connections, server->Connections_Count,
                           connection) < 0)
    return YRES_NOT_FOUND;
  if (connection->Socket >= 0 && connection->Socket != server->Socket)
    close(connection->Socket);
  connection->Socket = -1;
  free(connection->InBuffer);
  connection->InBuffer = nullptr;
  connection->InFill = connection->InBufferSize = 0;
  YLst_PointerRemoveA((void ***)&server->Connections, &server->Connections_Count,
                      &server->Connections_CountAllocated, connection);
  connection->Removed = 1;
  _ConnectionRelease(connection);
  return YRES_SUCCESS;
}

// --------------------------------------------------------------------------
// Sending

// One write of at most YN_MAX_WRITE bytes; the bytes written, or -1 with errno.
static int64_t _WriteSome(YnConnection *c, const uint8_t *data, int64_t n)
{
  if (n > YN_MAX_WRITE)
    n = YN_MAX_WRITE;
  if (c->Protocol == YN_SOCKET_STREAM)
    return send(c->Socket, data, (size_t)n, MSG_NOSIGNAL);
  if (!c->Host || c->Host->Addresses[0].Flags != YN_IPV4) {
    errno = EDESTADDRREQ;
    return -1;
  }
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons((uint16_t)c->Port);
  memcpy(&to.sin_addr.s_addr, c->Host->Addresses[0].IPv4, 4);
  return sendto(c->Socket, data, (size_t)n, MSG_NOSIGNAL, (struct sockaddr *)&to, sizeof to);
}

// Writes as much of the pending rest as the socket takes now: 0 when all of
// it is out, -76 while some remains, another code when the socket failed.
static int _PendingFlush(YnConnection *c)
{
  while (c->OutLeft > 0) {
    int64_t w = _WriteSome(c, c->OutPosition, c->OutLeft);
    if (w < 0) {
      if (errno == EINTR)
        continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK)
        return YRES_BUSY;
      int r = Y_errnoToIOResult(errno);
      _PendingDiscard(c);
      return r;
    }
    c->OutPosition += w;
    c->OutLeft -= w;
    c->OutWritten += w;
  }
  _PendingDiscard(c);
  return YRES_SUCCESS;
}

// Writes the header in front of the payload and sends header and payload in
// one write; the unsent rest is copied and kept for later. The total written
// goes to *written; the result is 0 or a negative code.
static int _BlockSend(YnConnection *c, uint8_t *payload, int64_t n, int64_t *written)
{
  *written = 0;
  if (!c || !payload || n < 0)
    return YRES_NO_DATA;
  if (n > (int64_t)UINT32_MAX)
    return YRES_TOO_LARGE;
  if (c->Closed || c->Socket < 0)
    return YRES_NOT_CONNECTED;
  if (c->OutLeft > 0) {
    int r = _PendingFlush(c);
    if (r != YRES_SUCCESS)
      return r;
  }
  if (c->Protocol != YN_SOCKET_STREAM && c->Host && c->Host->Addresses[0].Flags == YN_IPV6) {
    printf("%s() %s:%d IPv6 %sIMPLEMENT ME%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal);
    fflush(stdout);
    return YRES_NOT_IMPLEMENTED;
  }
  if (c->Protocol == YN_SOCKET_RAW)
    YDiag(YCodeYellow, "IMPLEMENT ME: RAW socket");
  uint8_t *block = payload - YN_HEADER_SIZE;
  memcpy(block, "YNet", 4);
  _Put32(block + 4, (uint32_t)n);
  int64_t total = n + YN_HEADER_SIZE;
  int64_t w;
  do
    w = _WriteSome(c, block, total);
  while (w < 0 && errno == EINTR);
  if (w < 0)
    return Y_errnoToIOResult(errno);
  *written = w;
  if (w < total) {
    c->OutBuffer = (uint8_t *)malloc((size_t)(total - w));
    if (!c->OutBuffer) {
      // The rest can't be kept: the stream would carry a torn block. Only
      // streams write partly, and a stream's socket is its own.
      _ConnectionClose(nullptr, c);
      return YRES_NO_MEMORY;
    }
    memcpy(c->OutBuffer, block + w, (size_t)(total - w));
    c->OutPosition = c->OutBuffer;
    c->OutLeft = total - w;
    c->OutWritten = w;
  }
  return YRES_SUCCESS;
}

// A block sent under the lock; quiet clears Yn_IOSignalEnable meanwhile.
static int _BlockSendLocked(YnConnection *c, uint8_t *payload, int64_t n, bool quiet,
                            int64_t *written)
{
  *written = 0;
  if (!c)
    return YRES_NO_DATA;
  _YnGuard guard;
  // The signal service's thread reads the flag while this one writes it.
  const int32_t enable = __atomic_load_n(&Yn_IOSignalEnable, __ATOMIC_SEQ_CST);
  if (quiet)
    __atomic_store_n(&Yn_IOSignalEnable, 0, __ATOMIC_SEQ_CST);
  int r = _BlockSend(c, payload, n, written);
  if (quiet)
    __atomic_store_n(&Yn_IOSignalEnable, enable, __ATOMIC_SEQ_CST);
  return r;
}

int64_t Yn_SendBlock(YnConnection *connection, void *, void *, uint8_t *payload, int64_t n)
{
  int64_t written;
  int r = _BlockSendLocked(connection, payload, n, true, &written);
  if (r != YRES_SUCCESS)
    return r;
  return written >= YN_HEADER_SIZE ? written - YN_HEADER_SIZE : 0;
}

int64_t Yn_SendBlockToConn(YnConnection *connection, void *, void *, uint8_t *payload, int64_t n)
{
  int64_t written;
  int r = _BlockSendLocked(connection, payload, n, true, &written);
  if (r == YRES_BUSY)
    return YRES_UNKNOWN_ERROR;
  return r != YRES_SUCCESS ? r : n;
}

int64_t Yn_SendBlockS(YnConnection *connection, void *, void *, uint8_t *payload, int64_t n)
{
  int64_t written;
  int r = _BlockSendLocked(connection, payload, n, false, &written);
  return r != YRES_SUCCESS ? r : n;
}

int Yn_Broadcast(void)
{
  return YRES_SUCCESS;
}

uint8_t *Yn_InitNetPacket(uint8_t *buffer, uint8_t **lengthField)
{
  if (!buffer)
    return nullptr;
  YnTime now;
  Yn_TimeGetCurrent(&now);
  buffer[0] = 0xAA;
  memset(buffer + 1, 0, 4);
  buffer[5] = 0x00;
  buffer[6] = 0x01;
  _Put32(buffer + 7, now.Seconds);
  _Put32(buffer + 11, now.NanoSeconds);
  if (lengthField)
    *lengthField = buffer + 5;
  return buffer + YN_PACKET_HEADER_SIZE;
}

// Waits until the socket takes more bytes; false after the time-out.
static bool _WaitWritable(int fd, int ms)
{
  struct pollfd pfd = {fd, POLLOUT, 0};
  return poll(&pfd, 1, ms) > 0;
}

int Yn_CloseAndSendPacket(YnConnection *connection, uint8_t *packet, uint8_t *start, uint8_t *end)
{
  if (!connection || !packet || !start || !end || start < packet + YN_PACKET_HEADER_SIZE ||
      end < start)
    return YRES_NO_DATA;
  _YnGuard guard;
  _Put32(packet + 1, (uint32_t)(end - start));
  *end = 0x55;
  long long total = end + 1 - packet, sent = 0;
  // A block still on its way goes first, so that the two don't interleave.
  int waits = 0;
  while (connection->OutLeft > 0 && _PendingFlush(connection) == YRES_BUSY && waits++ < 100)
    _WaitWritable(connection->Socket, 100);
  while (sent < total) {
    int64_t w = connection->OutLeft > 0 ? -1 : _WriteSome(connection, packet + sent, total - sent);
    if (w < 0 && connection->OutLeft > 0)
      errno = EAGAIN;
    if (w >= 0) {
      sent += w;
      continue;
    }
    if (errno == EINTR)
      continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && waits++ < 100) {
      _WaitWritable(connection->Socket, 100);
      continue;
    }
    printf("SendHrc() Sending data: %lld / %lld error %d\n", sent, total, errno);
    fflush(stdout);
    return -1;
  }
  return YRES_SUCCESS;
}

// --------------------------------------------------------------------------
// Block reader

int Yn_ConnectionReadYNetPacket(YnConnection *c)
{
  if (!c)
    return YRES_NO_DATA;
  if (c->BlockState == YN_BLOCK_CLEAR) {
    c->BlockState = YN_BLOCK_HEADER;
    c->ReadOffset = 0;
    c->ExpectedSize = 0;
  }
  switch (c->BlockState) {
  case YN_BLOCK_HEADER:
    if (Yn_Verbose)
      YDiag(YCodeNormal, "state 1: header, %lld bytes", (long long)c->InFill);
    if (c->InFill < 4 || !c->InBuffer)
      return YRES_NO_DATA;
    if (memcmp(c->InBuffer, "YNet", 4) != 0)
      return YRES_INCOMPATIBLE_DATA;
    if (c->InFill < YN_HEADER_SIZE)
      return YRES_NO_DATA;
    c->ExpectedSize = _Get32(c->InBuffer + 4);
    if (c->ExpectedSize > Yn_MaxInBufferSize) {
      // Refused: the input pass drops the connection.
      c->BlockState = YN_BLOCK_REJECTED;
      if (Yn_Verbose)
        YDiag(YCodeRed, "block of %lld bytes refused", (long long)c->ExpectedSize);
      return YRES_TOO_LARGE;
    }
    c->ReadOffset = YN_HEADER_SIZE;
    c->BlockState = YN_BLOCK_PAYLOAD;
    [[fallthrough]];
  case YN_BLOCK_PAYLOAD:
    if (Yn_Verbose)
      YDiag(YCodeNormal, "state 2: payload, %lld of %lld bytes",
            (long long)(c->InFill - c->ReadOffset), (long long)c->ExpectedSize);
    return c->InFill - c->ReadOffset < c->ExpectedSize ? YRES_PREMATURE_END : YRES_SUCCESS;
  case YN_BLOCK_REJECTED:
    return YRES_TOO_LARGE;
  default:
    if (Yn_Verbose)
      YDiag(YCodeRed, "state %d", c->BlockState);
    return YRES_NO_DATA;
  }
}

// --------------------------------------------------------------------------
// Input

// Makes room for the next read: the whole block being read, or some free
// space; never more than the largest block allowed. False when no room is
// left at that limit.
static bool _InputReserve(YnConnection *c, int64_t minFree)
{
  int64_t limit = Yn_MaxInBufferSize + YN_HEADER_SIZE;
  int64_t need = c->InFill + minFree;
  if (c->BlockState == YN_BLOCK_PAYLOAD)
    need = std::max(need, c->ReadOffset + c->ExpectedSize);
  need = std::min(need, limit);
  if (!c->InBuffer) {
    int64_t size = std::min(std::max<int64_t>(YN_IN_BUFFER_SIZE, need), limit);
    if ((c->InBuffer = (uint8_t *)malloc((size_t)size)))
      c->InBufferSize = size;
  } else if (c->InBufferSize < need) {
    int64_t size = std::min(std::max(need, c->InBufferSize * 2), limit);
    if (uint8_t *grown = (uint8_t *)realloc(c->InBuffer, (size_t)size)) {
      c->InBuffer = grown;
      c->InBufferSize = size;
    }
  }
  return c->InBuffer && c->InFill < c->InBufferSize;
}

// Presents bytes that were appended to the input buffer; false when the
// connection must not be read any further now.
static bool _Present(YnServer *s, YnConnection *c, int64_t n)
{
  c->LastRead = n;
  _Yn_Event(c->Host, c, YN_EVENT_DATA);
  if (c->Removed || c->Closed)
    return false;
  c->LastRead = 0;
  if (c->BlockState == YN_BLOCK_REJECTED) {
    _ConnectionDrop(s, c);
    return false;
  }
  return !_State(s)->FreePending;
}

static void _ConnectionRead(YnServer *s, YnConnection *c)
{
  bool stream = c->Protocol == YN_SOCKET_STREAM;
  for (int chunks = 0; chunks < 4096; chunks++) {
    if (!_InputReserve(c, stream ? 1024 : 65536)) {
      // Input nobody takes, at the limit of the buffer.
      _ConnectionDrop(s, c);
      return;
    }
    ssize_t n = read(c->Socket, c->InBuffer + c->InFill, (size_t)(c->InBufferSize - c->InFill));
    if (n > 0) {
      c->InFill += n;
      if (!_Present(s, c, n))
        return;
      continue;
    }
    if (n == 0) {
      if (stream)
        _ConnectionDrop(s, c);
      return;
    }
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK || !stream)
      return;
    printf("%s%s%s\n", YCodeRed, strerror(errno), YCodeNormal);
    fflush(stdout);
    _ConnectionDrop(s, c);
    return;
  }
}

// Reads every readable connection and writes what is pending where the
// socket takes it; -16 when the server has no connections.
static int _ConnectionsRead(YnServer *s)
{
  if (s->Connections_Count == 0)
    return YRES_NO_DESTINATION;
  std::vector<YnConnection *> list(s->Connections, s->Connections + s->Connections_Count);
  std::vector<struct pollfd> fds;
  std::vector<YnConnection *> polled;
  for (YnConnection *c : list) {
    c->RefCnt++;
    if (c->Socket >= 0 && !c->Closed) {
      fds.push_back({c->Socket, (short)(POLLIN | (c->OutLeft > 0 ? POLLOUT : 0)), 0});
      polled.push_back(c);
    }
  }
  if (!fds.empty() && poll(fds.data(), fds.size(), 0) > 0) {
    for (size_t i = 0; i < fds.size() && !_State(s)->FreePending; i++) {
      YnConnection *c = polled[i];
      if (c->Removed || c->Closed || !fds[i].revents)
        continue;
      if ((fds[i].revents & POLLOUT) && c->OutLeft > 0)
        _PendingFlush(c);
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
        _ConnectionRead(s, c);
    }
  }
  for (YnConnection *c : list)
    _ConnectionRelease(c);
  return YRES_SUCCESS;
}

static void _ListenError(int error)
{
  const char *text;
  switch (error) {
  case EBADF: text = "PServer->Socket is not valid."; break;
  case ENOTSOCK: text = "PServer->Socket is not a socket."; break;
  case EADDRINUSE: text = "TCP Another socket is already listening on the same port."; break;
  case EOPNOTSUPP:
    text = "Yn_ServerTCP.Socket is not of a type that supports the listen() operation.";
    break;
  default: text = strerror(error); break;
  }
  printf("%s\n", text);
  fflush(stdout);
}

// Starts listening on a bound TCP socket; false when listen() fails (the
// next attempt tries again).
static bool _StartListening(YnServer *s)
{
  ServerState *state = _State(s);
  if (!state->Listening) {
    if (listen(s->Socket, 5) != 0) {
      _ListenError(errno);
      return false;
    }
    state->Listening = true;
  }
  return true;
}

// One listening attempt: bind when not bound yet, listen, and accept what
// is waiting (TCP).
static void _Listen(YnServer *s)
{
  if (Yn_ListenCnt++ == 0) {
    printf("%s() %s:%d  Listening on port: %d\n", __func__, Y_FILE_NAME, __LINE__, s->Port);
    fflush(stdout);
  }
  if (s->Socket < 0)
    return;
  bool stream = s->SocketType == YN_SOCKET_STREAM;
  if (!s->Bound) {
    if (stream && !_Yn_RegistryLock(false))
      return;  // another process is changing the registry: later
    if (bind(s->Socket, (struct sockaddr *)&s->Address, sizeof s->Address) != 0) {
      if (stream)
        _Yn_RegistryUnlock();
      return;
    }
    // A TCP server listens before it is announced as bound, so that a peer
    // told of it (the event, the registry, Bound) is not refused.
    if (stream)
      _StartListening(s);
    printf("%-15s %ssocket is bound%s\n", s->Name ? s->Name : "", YCodeGreen, YCodeNormal);
    fflush(stdout);
    s->Bound = 1;
    if (stream) {
      _Yn_Event(nullptr, nullptr, YN_EVENT_BOUND);
      _Yn_RegistrySetPort(s->Port);
      _Yn_RegistryUnlock();
    }
  }
  if (!stream)
    return;
  if (!_StartListening(s))
    return;
  ServerState *state = _State(s);
  while (!state->FreePending && s->Socket >= 0) {
    struct sockaddr_in peer = {};
    socklen_t length = sizeof peer;
    int fd = accept(s->Socket, (struct sockaddr *)&peer, &length);
    if (fd < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        printf("%s\n", strerror(errno));
        fflush(stdout);
      }
      return;
    }
    _NonBlocking(fd);
    if (_SignalMode(s))
      _Async(fd);
    YnIPAddress address = {};
    Yn_IPAddressSetFrom_sockaddr(&address, (struct sockaddr *)&peer);
    YnHost *host = _Yn_HostForAddress(&address);
    YnConnection *c = host ? _ConnectionRegister(s, host, YN_KIND_INCOMING, s->Port, fd) : nullptr;
    if (!c) {
      close(fd);
      continue;
    }
    if (Yn_Verbose) {
      char text[64];
      Yn_IPAddressToString(&address, text);
      printf("Incoming connection from %s : %d\n", text, ntohs(peer.sin_port));
      fflush(stdout);
    }
    _Yn_Event(host, c, YN_EVENT_ACCEPTED);
    if (!state->FreePending)
      _ConnectionsRead(s);
  }
}

// A datagram from a sender the server has no connection for yet.
static void _DatagramReceive(YnServer *s)
{
  std::vector<uint8_t> buffer(65536);
  struct sockaddr_in from = {};
  socklen_t length = sizeof from;
  ssize_t n = recvfrom(s->Socket, buffer.data(), buffer.size(), MSG_DONTWAIT,
                       (struct sockaddr *)&from, &length);
  if (n < 0)
    return;
  YnIPAddress address = {};
  Yn_IPAddressSetFrom_sockaddr(&address, (struct sockaddr *)&from);
  YnHost *host = _Yn_HostForAddress(&address);
  YnConnection *c =
      host ? _ConnectionRegister(s, host, YN_KIND_INCOMING, ntohs(from.sin_port), s->Socket) : nullptr;
  if (!c)
    return;  // without a host or a connection the datagram is dropped
  c->RefCnt++;
  _Yn_Event(host, c, YN_EVENT_NEW_SENDER);
  if (n > 0 && !c->Removed && !c->Closed && !_State(s)->FreePending &&
      _InputReserve(c, n) && c->InBufferSize - c->InFill >= n) {
    memcpy(c->InBuffer + c->InFill, buffer.data(), (size_t)n);
    c->InFill += n;
    _Present(s, c, n);
  }
  _ConnectionRelease(c);
}

// --------------------------------------------------------------------------
// Servers

static void _ServerRelease(YnServer *s)
{
  for (int64_t i = 0; i < s->Connections_Count; i++) {
    YnConnection *c = s->Connections[i];
    _ConnectionClose(s, c);
    c->Removed = 1;
    _ConnectionRelease(c);
  }
  free(s->Connections);
  if (s->Socket >= 0)
    close(s->Socket);
  free(s->Name);
  delete _State(s);
  free(s);
}

static void _PassBegin(YnServer *s)
{
  _State(s)->PassDepth++;
}

// True when the server was released because it was freed during the pass;
// a server with an I/O thread is released by that thread.
static bool _PassEnd(YnServer *s)
{
  ServerState *state = _State(s);
  if (--state->PassDepth > 0 || !state->FreePending || state->HasThread)
    return false;
  _ServerRelease(s);
  return true;
}

// A listening attempt, then the connections, then a datagram from a new
// sender; -16 when the server has no connections.
static int _InputPass(YnServer *s)
{
  _Listen(s);
  if (_State(s)->FreePending)
    return YRES_SUCCESS;
  int r = _ConnectionsRead(s);
  if (!_State(s)->FreePending && s->Connections_Count == 0 && s->Socket >= 0 &&
      s->SocketType != YN_SOCKET_STREAM)
    _DatagramReceive(s);
  return r;
}

void _Yn_InputPassAll(void)
{
  _YnGuard guard;
  std::vector<YnServer *> servers = _Servers;
  for (YnServer *s : servers) {
    if (!_Listed(s))
      continue;
    _PassBegin(s);
    _InputPass(s);
    _PassEnd(s);
  }
}

int _Yn_ListenRetryAll(void)
{
  _YnGuard guard;
  int unbound = 0;
  std::vector<YnServer *> servers = _Servers;
  for (YnServer *s : servers) {
    if (!_Listed(s) || s->Bound || s->Socket < 0)
      continue;
    _PassBegin(s);
    _Listen(s);
    if (!s->Bound)
      unbound++;
    _PassEnd(s);
  }
  return unbound;
}

// Threaded mode: input passes for one server until its run flag is cleared.
static void *_IOThreadMain(void *argument)
{
  YnServer *s = (YnServer *)argument;
  ServerState *state = _State(s);
  std::vector<struct pollfd> fds;
  for (;;) {
    {
      _YnGuard guard;
      if (!state->Run || _StopAll) {
        if (state->FreePending) {
          state->HasThread = false;
          pthread_detach(pthread_self());
          _ServerRelease(s);
        }
        return nullptr;
      }
      fds.clear();
      // An unbound socket would report a hang-up at once: it is only retried.
      if (s->Socket >= 0 && s->Bound)
        fds.push_back({s->Socket, POLLIN, 0});
      for (int64_t i = 0; i < s->Connections_Count; i++) {
        YnConnection *c = s->Connections[i];
        if (c->Socket >= 0 && !c->Closed && c->Socket != s->Socket)
          fds.push_back({c->Socket, (short)(POLLIN | (c->OutLeft > 0 ? POLLOUT : 0)), 0});
      }
    }
    // Unbound servers try again at every wake-up; 50 ms keeps stopping quick.
    poll(fds.data(), fds.size(), 50);
    _YnGuard guard;
    if (!state->Run || _StopAll)
      continue;
    _PassBegin(s);
    _InputPass(s);
    _PassEnd(s);
  }
}

static void _JoinStopped(void)
{
  if (!_StopAll)
    return;
  _Yn_ServersStop(true, false);
  _StopAll = 0;
}

YnServer *Yn_ServerAdd(const char *name, void *userData, int protocol, int port, int mode)
{
  if (port < 0 || port > 65535)
    return nullptr;
  _JoinStopped();
  YnServer *s = (YnServer *)calloc(1, sizeof(YnServer));
  ServerState *state = new (std::nothrow) ServerState;
  if (!s || !state || (name && !(s->Name = YStrDup(name)))) {
    free(s);
    delete state;
    return nullptr;
  }
  s->Private = state;
  s->Protocol = protocol;
  s->SocketType = _SocketTypeOf(protocol);
  s->Socket = -1;
  s->UserData = userData;
  s->Mode = mode;
  s->Port = (uint16_t)port;
  s->Address.sin_family = AF_INET;
  s->Address.sin_port = htons((uint16_t)port);
  s->Address.sin_addr.s_addr = htonl((mode & YN_MODE_ANY_ADDRESS) ? INADDR_ANY : INADDR_LOOPBACK);

  _YnGuard guard;
  bool async = false;
  if (port != 0 && s->SocketType != YN_SOCKET_NONE) {
    static const int types[] = {0, SOCK_STREAM, SOCK_DGRAM, SOCK_RAW};
    s->Socket = socket(AF_INET, types[s->SocketType],
                       s->SocketType == YN_SOCKET_RAW ? IPPROTO_UDP : 0);
    if (s->Socket >= 0) {
      int on = 1;
      if (s->SocketType == YN_SOCKET_STREAM)
        setsockopt(s->Socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
      _NonBlocking(s->Socket);
      if (_SignalMode(s)) {
        // The handler and its thread come first: SIGIO's default action
        // would end the process.
        _Yn_SIGIOInstall();
        _Yn_ServiceStart();
        async = _Async(s->Socket);
      }
    }
  }
  _Servers.push_back(s);
  _PassBegin(s);
  _Listen(s);
  if (_PassEnd(s))
    return nullptr;
  if ((mode & 0xFF) == YN_MODE_THREAD) {
    state->Run = true;
    if (pthread_create(&state->Thread, nullptr, _IOThreadMain, s) == 0)
      state->HasThread = true;
    else
      state->Run = false;
  }
  if (async && !s->Bound)
    _Yn_AlarmArm();
  return s;
}

int Yn_ServerRemove(YnServer *server)
{
  _YnGuard guard;
  auto it = std::find(_Servers.begin(), _Servers.end(), server);
  if (!server || it == _Servers.end())
    return YRES_NOT_FOUND;
  _Servers.erase(it);
  return YRES_SUCCESS;
}

void Yn_ServerFree(YnServer *server)
{
  if (!server)
    return;
  ServerState *state = _State(server);
  {
    _YnGuard guard;
    auto it = std::find(_Servers.begin(), _Servers.end(), server);
    if (it != _Servers.end())
      _Servers.erase(it);
    state->Run = false;
    if (state->PassDepth > 0 ||
        (state->HasThread && pthread_equal(state->Thread, pthread_self()))) {
      // Called from inside a pass of this server: it goes when the pass ends.
      state->FreePending = true;
      return;
    }
  }
  if (state->HasThread) {
    pthread_join(state->Thread, nullptr);
    state->HasThread = false;
  }
  _YnGuard guard;
  _ServerRelease(server);
}

void _Yn_ServersStop(bool join, bool syncSockets)
{
  if (!join) {
    _StopAll = 1;  // from a signal handler: the threads see it and end
    return;
  }
  std::vector<pthread_t> threads;
  {
    _YnGuard guard;
    for (YnServer *s : _Servers) {
      ServerState *state = _State(s);
      state->Run = false;
      if (state->HasThread && !pthread_equal(state->Thread, pthread_self())) {
        threads.push_back(state->Thread);
        state->HasThread = false;
      }
      if (!syncSockets)
        continue;
      auto sync = [](int fd) {
        if (fd >= 0)
          fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_ASYNC);
      };
      sync(s->Socket);
      for (int64_t i = 0; i < s->Connections_Count; i++)
        sync(s->Connections[i]->Socket);
    }
  }
  for (pthread_t t : threads)
    pthread_join(t, nullptr);
}

// A stream connection to the host, made within a few seconds; -1 on failure.
static int _TCPConnect(const YnHost *host, int port)
{
  if (host->Addresses[0].Flags != YN_IPV4)
    return -1;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    return -1;
  _NonBlocking(fd);
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons((uint16_t)port);
  memcpy(&to.sin_addr.s_addr, host->Addresses[0].IPv4, 4);
  int error = 0;
  socklen_t length = sizeof error;
  if (connect(fd, (struct sockaddr *)&to, sizeof to) != 0 &&
      (errno != EINPROGRESS || !_WaitWritable(fd, 5000) ||
       getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)) {
    close(fd);
    return -1;
  }
  return fd;
}

int Yn_ConnectToHost(YnHost *host, int protocol, int port, YnConnection **connection)
{
  if (connection)
    *connection = nullptr;
  if (!host)
    return YRES_NO_DATA;
  _YnGuard guard;
  int type = _SocketTypeOf(protocol);
  YnServer *server = nullptr;
  for (YnServer *s : _Servers)
    if (type != YN_SOCKET_NONE && s->SocketType == type && s->Port == port)
      server = s;
  if (!server)
    return YRES_COULD_NOT_CONNECT;
  int target = port ? port : host->Port ? host->Port : server->Port;
  int fd, kind;
  if (type == YN_SOCKET_STREAM) {
    // A stream needs its own connected socket.
    if ((fd = _TCPConnect(host, target)) < 0)
      return YRES_COULD_NOT_CONNECT;
    if (_SignalMode(server))
      _Async(fd);
    kind = YN_KIND_CONNECTED;
  } else {
    if (Yn_Verbose) {
      printf("%s() %s:%d non connection-based socket (using server socket %d)\n", __func__,
             Y_FILE_NAME, __LINE__, server->Socket);
      fflush(stdout);
    }
    fd = server->Socket;
    kind = YN_KIND_OUTGOING;
  }
  YnConnection *c = _ConnectionRegister(server, host, kind, target, fd);
  if (!c) {
    if (kind == YN_KIND_CONNECTED)
      close(fd);
    return YRES_COULD_NOT_CONNECT;
  }
  c->RefCnt++;
  _PassBegin(server);
  _Yn_Event(host, c, YN_EVENT_CONNECTED);
  if (!_State(server)->FreePending)
    _ConnectionsRead(server);
  bool gone = _PassEnd(server) || c->Removed;
  if (connection && !gone)
    *connection = c;
  _ConnectionRelease(c);
  return gone ? YRES_COULD_NOT_CONNECT : YRES_SUCCESS;
}

int Yn_Debug(int level)
{
  if (level != 0 && level != 1)
    return YRES_SUCCESS;
  _YnGuard guard;
  for (YnServer *s : _Servers)
    printf("Server %s  protocol %s  port %d\n", s->Name ? s->Name : "", _ProtocolName(s->SocketType),
           s->Port);
  fflush(stdout);
  return YRES_SUCCESS;
}
