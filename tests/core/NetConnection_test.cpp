// Blocks, packets, servers and connections over 127.0.0.1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "core/NetPrivate.h"
#include "ycore/Net.h"
#include "ycore/Result.h"

namespace {

using namespace nettest;

// A connection record over a buffer of the test's, for the block reader.
struct Buffered {
  // Zeroed once, when the struct is made; Set does not reset it.
  YnConnection C = {};
  std::vector<uint8_t> Bytes;
  // Replaces the input but leaves BlockState, ReadOffset and ExpectedSize as they are, so a test
  // can show more bytes to a reader that is already midway. Bytes owns the memory and InBuffer
  // points into it, so the pointer holds only until the next Set.
  void Set(const std::string &bytes)
  {
    Bytes.assign(bytes.begin(), bytes.end());
    C.InBuffer = Bytes.data();
    C.InFill = (int64_t)Bytes.size();
    C.InBufferSize = (int64_t)Bytes.size();
  }
};

// Builds the eight bytes that precede a block's payload: the letters YNet, then n with its most
// significant byte first.
std::string Header(uint32_t n)
{
  std::string h = "YNet";
  // The shifts are 24, 16, 8 and 0, and the cast keeps the low byte of each result: 600000 is
  // 0x000927C0 and gives 00 09 27 C0.
  for (int shift = 24; shift >= 0; shift -= 8)
    h += (char)(n >> shift);
  return h;
}

TEST(NetBlock, ReaderStates)
{
  // One record goes through all the calls on b, so each step depends on the state the previous one
  // left.
  Buffered b;
  b.Set("YNe");
  EXPECT_EQ(Yn_ConnectionReadYNetPacket(&b.C), YRES_NO_DATA);
  EXPECT_EQ(b.C.BlockState, YN_BLOCK_HEADER);
  b.Set("YNet\0\0");
  EXPECT_EQ(Yn_ConnectionReadYNetPacket(&b.C), YRES_NO_DATA);
  // The header is whole but only three of the five payload bytes are there. The reader already
  // notes where the payload begins (8) and how long it will be (5), and stays in the payload
  // state.
  b.Set(Header(5) + "abc");
  EXPECT_EQ(Yn_ConnectionReadYNetPacket(&b.C), YRES_PREMATURE_END);
  EXPECT_EQ(b.C.BlockState, YN_BLOCK_PAYLOAD);
  EXPECT_EQ(b.C.ReadOffset, 8);
  EXPECT_EQ(b.C.ExpectedSize, 5);
  // With all five bytes present the reader goes on from the payload state and returns 0. It
  // consumes nothing: the caller takes ExpectedSize bytes at ReadOffset.
  b.Set(Header(5) + "abcde");
  EXPECT_EQ(Yn_ConnectionReadYNetPacket(&b.C), 0);
  EXPECT_EQ(std::string((char *)b.C.InBuffer + b.C.ReadOffset, b.C.ExpectedSize), "abcde");

  Buffered other;
  // A wrong start is told apart from a short one: "YNe" above could still become a header, "HTTP"
  // can't.
  other.Set("HTTP/1.1 200");
  EXPECT_EQ(Yn_ConnectionReadYNetPacket(&other.C), YRES_INCOMPATIBLE_DATA);

  Buffered big;
  // One byte over the limit is refused from the header alone, before any payload has come.
  big.Set(Header((uint32_t)Yn_MaxInBufferSize + 1));
  EXPECT_EQ(Yn_ConnectionReadYNetPacket(&big.C), YRES_TOO_LARGE);
  EXPECT_EQ(big.C.BlockState, YN_BLOCK_REJECTED);
  // The rejected state sticks: asking again gives the same answer.
  EXPECT_EQ(Yn_ConnectionReadYNetPacket(&big.C), YRES_TOO_LARGE);
  Buffered largest;
  // The limit itself is still allowed, so the reader merely waits for the payload.
  largest.Set(Header((uint32_t)Yn_MaxInBufferSize));
  EXPECT_EQ(Yn_ConnectionReadYNetPacket(&largest.C), YRES_PREMATURE_END);

  Buffered odd;
  odd.C.BlockState = 9;
  EXPECT_EQ(Yn_ConnectionReadYNetPacket(&odd.C), YRES_NO_DATA);
  EXPECT_EQ(Yn_ConnectionReadYNetPacket(nullptr), YRES_NO_DATA);
}

TEST(NetBlock, PacketHeader)
{
  uint8_t buffer[64] = {};
  uint8_t *lengthField = nullptr;
  time_t before = time(nullptr);
  // The second output points at byte 5, just behind the four length bytes that
  // WireFormatAndPeerClose finds at 1 to 4. The payload starts at 15.
  uint8_t *payload = Yn_InitNetPacket(buffer, &lengthField);
  EXPECT_EQ(payload, buffer + 15);
  EXPECT_EQ(lengthField, buffer + 5);
  EXPECT_EQ(buffer[0], 0xAA);
  EXPECT_EQ(buffer[5], 0x00);
  EXPECT_EQ(buffer[6], 0x01);
  // The time sits in bytes 7 to 10, most significant byte first.
  uint32_t seconds = (uint32_t)buffer[7] << 24 | buffer[8] << 16 | buffer[9] << 8 | buffer[10];
  // The clock was read before the call, so the stamp can't be earlier; two seconds of slack allow
  // for a slow run.
  EXPECT_GE((time_t)seconds, before);
  EXPECT_LE((time_t)seconds, before + 2);
  EXPECT_EQ(Yn_InitNetPacket(nullptr, nullptr), nullptr);
}

TEST(NetBlock, SendingNeedsAConnection)
{
  // The sending functions get a pointer eight bytes into the buffer, which leaves room for the
  // block header in front of the payload.
  uint8_t buffer[16];
  EXPECT_EQ(Yn_SendBlock(nullptr, nullptr, nullptr, buffer + 8, 1), YRES_NO_DATA);
  // Socket -1 and Closed 1 are the values a record has after its peer has gone, as
  // WireFormatAndPeerClose checks.
  YnConnection closed = {};
  closed.Socket = -1;
  closed.Closed = 1;
  EXPECT_EQ(Yn_SendBlock(&closed, nullptr, nullptr, buffer + 8, 1), YRES_NOT_CONNECTED);
  EXPECT_EQ(Yn_SendBlockToConn(&closed, nullptr, nullptr, buffer + 8, 1), YRES_NOT_CONNECTED);
  EXPECT_EQ(Yn_SendBlockS(&closed, nullptr, nullptr, buffer + 8, 1), YRES_NOT_CONNECTED);
  EXPECT_EQ(Yn_Broadcast(), 0);
}

// Reads from a plain socket until n bytes came or the time is up.
std::string ReadExactly(int fd, size_t n, int ms = 5000)
{
  // On a timeout the shorter string is returned, so callers notice it by comparing the contents or
  // the size.
  std::string data;
  WaitFor(
      [&] {
        char chunk[65536];
        struct pollfd p = {fd, POLLIN, 0};
        // The short poll hands control back to WaitFor, which checks the deadline; a bare read
        // could block for good.
        if (poll(&p, 1, 10) > 0) {
          // Asks for no more than is still missing, so bytes of a following block stay in the
          // socket for the next call.
          ssize_t r = read(fd, chunk, std::min(sizeof chunk, n - data.size()));
          if (r > 0)
            data.append(chunk, (size_t)r);
        }
        return data.size() >= n;
      },
      ms);
  return data;
}

using NetServer = NetFixture;

// A host for 127.0.0.1 that the test holds a reference to; connections
// take their own.
YnHost *LoopbackHost()
{
  YnHost *host = (YnHost *)YObject_New(&YnHost_class);
  Yn_StringToIPAddress("127.0.0.1", &host->Addresses[0]);
  // This count is the test's own; each test that calls LoopbackHost gives it back with _Y_Delete
  // in its last line.
  host->Object.RefCnt++;
  return host;
}

TEST_F(NetServer, TCPBlocksBothWays)
{
  // Client and server live in one process, so the events and blocks of both ends land in the same
  // recorder.
  int port = FreePort();
  YnServer *server = Add("blocks", YN_PROTOCOL_TCP, port, YN_MODE_THREAD);
  ASSERT_NE(server, nullptr);
  EXPECT_TRUE(server->Bound);
  EXPECT_EQ(Events.Count(YN_EVENT_BOUND), 1);
  // The registry was empty before SetUp, so this process has record 0, and the bound port shows up
  // there.
  EXPECT_EQ(Yn_ShMemAppLinkRecs[0].Port, port);

  // Bound to the loopback address only.
  struct sockaddr_in local = {};
  socklen_t length = sizeof local;
  getsockname(server->Socket, (struct sockaddr *)&local, &length);
  EXPECT_EQ(ntohl(local.sin_addr.s_addr), INADDR_LOOPBACK);

  YnHost *host = LoopbackHost();
  YnConnection *client = nullptr;
  ASSERT_EQ(Yn_ConnectToHost(host, YN_PROTOCOL_TCP, port, &client), 0);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->Kind, YN_KIND_CONNECTED);
  EXPECT_EQ(client->Host, host);
  EXPECT_EQ(Events.Count(YN_EVENT_CONNECTED), 1);
  // The connected event is there when Yn_ConnectToHost returns, but accepting happens on the
  // server's thread and has to be waited for.
  ASSERT_TRUE(WaitFor([&] { return Events.Count(YN_EVENT_ACCEPTED) == 1; }));
  YnConnection *accepted = Events.ConnectionOf(YN_EVENT_ACCEPTED);
  EXPECT_EQ(accepted->Kind, YN_KIND_INCOMING);
  EXPECT_EQ(accepted->Port, port);

  uint8_t buffer[8 + 64];
  memcpy(buffer + 8, "hello", 5);
  // The result counts the payload only: 5, though 13 bytes go out with the header.
  EXPECT_EQ(Yn_SendBlock(client, nullptr, nullptr, buffer + 8, 5), 5);
  memcpy(buffer + 8, "second block", 12);
  EXPECT_EQ(Yn_SendBlockToConn(client, nullptr, nullptr, buffer + 8, 12), 12);
  memcpy(buffer + 8, "back", 4);
  EXPECT_EQ(Yn_SendBlockS(accepted, nullptr, nullptr, buffer + 8, 4), 4);
  ASSERT_TRUE(WaitFor([&] { return Events.BlockCount() == 3; }));
  std::vector<std::string> got = {Events.Block(0), Events.Block(1), Events.Block(2)};
  // The blocks arrive on two connections, so their order relative to each other isn't fixed.
  // Sorting makes the comparison independent of it.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"back", "hello", "second block"}));

  char text[64];
  EXPECT_STREQ(Yn_ConnectionToString(client, text), ("127.0.0.1:" + std::to_string(port)).c_str());
  _Y_Delete(&host->Object);
}

TEST_F(NetServer, WireFormatAndPeerClose)
{
  int port = FreePort();
  ASSERT_NE(Add("wire", YN_PROTOCOL_TCP, port, YN_MODE_THREAD), nullptr);
  YnServer *server = Servers[0];
  // A plain socket as the peer shows the bytes exactly as they are on the wire, without the
  // library's reader in between.
  int peer = RawSocket(SOCK_STREAM, port, true);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(WaitFor([&] { return Events.Count(YN_EVENT_ACCEPTED) == 1; }));
  YnConnection *c = Events.ConnectionOf(YN_EVENT_ACCEPTED);

  uint8_t buffer[8 + 5];
  memcpy(buffer + 8, "12345", 5);
  EXPECT_EQ(Yn_SendBlock(c, nullptr, nullptr, buffer + 8, 5), 5);
  EXPECT_EQ(ReadExactly(peer, 13), Header(5) + "12345");

  // 15 bytes of packet header, 3 of payload and 1 closing byte: 19 on the wire.
  uint8_t packet[15 + 3 + 1];
  uint8_t *payload = Yn_InitNetPacket(packet, nullptr);
  memcpy(payload, "abc", 3);
  // The payload's length follows from the end pointer, payload + 3. The length field and the
  // closing 0x55 appear on the wire although the test never wrote them.
  EXPECT_EQ(Yn_CloseAndSendPacket(c, packet, payload, payload + 3), 0);
  std::string wire = ReadExactly(peer, 19);
  ASSERT_EQ(wire.size(), 19u);
  EXPECT_EQ((uint8_t)wire[0], 0xAA);
  // The explicit size is needed because the expected bytes contain zeros. The length 3 counts the
  // payload, not the rest of the packet.
  EXPECT_EQ(wire.substr(1, 4), std::string("\0\0\0\3", 4));
  EXPECT_EQ(wire.substr(15, 3), "abc");
  EXPECT_EQ((uint8_t)wire[18], 0x55);

  // The peer goes away: an event, and the record stays until it is removed.
  close(peer);
  // The close is noticed on the server's thread. The checks on c below rely on the event having
  // been recorded first.
  ASSERT_TRUE(WaitFor([&] { return Events.Count(YN_EVENT_PEER_CLOSED) == 1; }));
  EXPECT_EQ(Events.ConnectionOf(YN_EVENT_PEER_CLOSED), c);
  EXPECT_EQ(c->Closed, 1);
  EXPECT_EQ(c->Socket, -1);
  EXPECT_EQ(Yn_SendBlock(c, nullptr, nullptr, buffer + 8, 5), YRES_NOT_CONNECTED);
  EXPECT_EQ(Yn_ConnectionRemove(server, c), 0);
  EXPECT_EQ(Yn_ConnectionRemove(server, c), YRES_NOT_FOUND);
  EXPECT_EQ(server->Connections_Count, 0);
}

TEST_F(NetServer, OversizedBlockDropsTheConnection)
{
  int port = FreePort();
  ASSERT_NE(Add("limit", YN_PROTOCOL_TCP, port, YN_MODE_THREAD), nullptr);
  int peer = RawSocket(SOCK_STREAM, port, true);
  ASSERT_GE(peer, 0);
  // The four extra bytes are a beginning of the payload; the announced length alone is what gets
  // the connection dropped.
  std::string header = Header((uint32_t)Yn_MaxInBufferSize + 1) + "xxxx";
  ASSERT_EQ(write(peer, header.data(), header.size()), (ssize_t)header.size());
  ASSERT_TRUE(WaitFor([&] { return Events.Count(YN_EVENT_PEER_CLOSED) == 1; }));
  // The event is the same as for a peer that went away; BlockState tells that the block was
  // refused.
  EXPECT_EQ(Events.ConnectionOf(YN_EVENT_PEER_CLOSED)->BlockState, YN_BLOCK_REJECTED);
  // The peer sees the connection closed.
  char byte;
  // read gives 0 at the end of the stream, which is how the peer sees that the server closed its
  // side.
  EXPECT_TRUE(WaitFor([&] { return read(peer, &byte, 1) == 0; }));
  close(peer);
}

TEST_F(NetServer, UnconsumedInputIsBounded)
{
  // The recorder now leaves the input where it is, so the connection's buffer can only grow.
  Events.ReadBlocks = false;
  int64_t saved = Yn_MaxInBufferSize;
  // The lowered limit is reached after about 16 chunks of 4096 bytes. It is a global, so the old
  // value is put back at the end.
  Yn_MaxInBufferSize = 65536;
  int port = FreePort();
  ASSERT_NE(Add("flood", YN_PROTOCOL_TCP, port, YN_MODE_THREAD), nullptr);
  int peer = RawSocket(SOCK_STREAM, port, true);
  // Without this a send could block inside the condition once the server stops reading, and
  // WaitFor would never see its deadline.
  fcntl(peer, F_SETFL, O_NONBLOCK);
  std::string chunk(4096, 'z');
  // Each round sends another chunk and ignores the result, since a send may fail when the buffers
  // are full or the connection is gone. MSG_NOSIGNAL keeps such a failure from raising SIGPIPE.
  ASSERT_TRUE(WaitFor([&] {
    (void)send(peer, chunk.data(), chunk.size(), MSG_NOSIGNAL);
    return Events.Count(YN_EVENT_PEER_CLOSED) == 1;
  }));
  YnConnection *c = Events.ConnectionOf(YN_EVENT_PEER_CLOSED);
  // A block of the largest size needs its eight header bytes too, so the buffer may reach 65544
  // bytes here.
  EXPECT_LE(c->InBufferSize, Yn_MaxInBufferSize + 8);
  close(peer);
  Yn_MaxInBufferSize = saved;
}

TEST_F(NetServer, PartialSendIsFinishedLater)
{
  int port = FreePort();
  ASSERT_NE(Add("partial", YN_PROTOCOL_TCP, port, YN_MODE_THREAD), nullptr);
  // RawSocket connects at once, but the receive buffer has to be made small before connecting to
  // limit the TCP window from the start.
  int peer = socket(AF_INET, SOCK_STREAM, 0);
  int small = 16384;
  setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons((uint16_t)port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(peer, (struct sockaddr *)&to, sizeof to), 0);
  ASSERT_TRUE(WaitFor([&] { return Events.Count(YN_EVENT_ACCEPTED) == 1; }));
  YnConnection *c = Events.ConnectionOf(YN_EVENT_ACCEPTED);
  // With both kernel buffers small, most of the block has to wait in the connection's own output.
  setsockopt(c->Socket, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);

  const int64_t n = 600000;
  std::vector<uint8_t> first(8 + n), second(8 + 3);
  // The pattern takes all 256 byte values before it repeats, so lost or shifted bytes show up in
  // the comparison below.
  for (int64_t i = 0; i < n; i++)
    first[8 + i] = (uint8_t)(i * 7 + 1);
  int64_t sent = Yn_SendBlock(c, nullptr, nullptr, first.data() + 8, n);
  EXPECT_GT(sent, 0);
  // The first call can't have taken the whole block: at least 600000 - 524280 = 75720 bytes are
  // left over.
  EXPECT_LE(sent, 524280);
  // The server's thread may already have written more of the rest, but the
  // peer reads nothing yet, so most of it is still waiting.
  EXPECT_LE(c->OutLeft, n - sent);
  EXPECT_GT(c->OutLeft, n / 2);
  memcpy(second.data() + 8, "end", 3);
  // A second block may not cut into the unfinished one, so all three functions refuse it.
  // Yn_SendBlockToConn reports this with a different code from the other two.
  EXPECT_EQ(Yn_SendBlock(c, nullptr, nullptr, second.data() + 8, 3), YRES_BUSY);
  EXPECT_EQ(Yn_SendBlockToConn(c, nullptr, nullptr, second.data() + 8, 3), YRES_UNKNOWN_ERROR);
  EXPECT_EQ(Yn_SendBlockS(c, nullptr, nullptr, second.data() + 8, 3), YRES_BUSY);

  // The caller's buffer may go at once: the rest was copied.
  std::vector<uint8_t> expected(first);
  // Puts the header into the eight reserved bytes, which makes expected the complete wire image of
  // 600008 bytes.
  memcpy(expected.data(), Header((uint32_t)n).data(), 8);
  // Overwriting the buffer before freeing it makes the peer receive zeros, should the library
  // still read from it.
  std::fill(first.begin(), first.end(), 0);
  first.clear();
  first.shrink_to_fit();

  // As the peer reads, the server's thread writes the rest; then the next
  // block goes through and follows the first one whole.
  std::string wire;
  ASSERT_TRUE(WaitFor([&] {
    char chunk[65536];
    ssize_t r;
    // Drains what has come without blocking; reading is what makes room for the server to write
    // more.
    while ((r = recv(peer, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
      wire.append(chunk, (size_t)r);
    // The server's thread writes the rest under the network lock.
    bool flushed;
    {
      // The inner block ends the lock's scope before the send below.
      _YnGuard guard;
      flushed = c->OutLeft == 0;
    }
    // The peer may hold every byte before the server's thread has brought OutLeft to 0, and a send
    // in between would still be refused as busy.
    if (wire.size() == expected.size() && flushed) {
      EXPECT_EQ(Yn_SendBlock(c, nullptr, nullptr, second.data() + 8, 3), 3);
    }
    // The 11 bytes are the second block: 8 of header and 3 of payload.
    return wire.size() >= expected.size() + 11;
  }));
  ASSERT_EQ(wire.size(), expected.size() + 11);
  EXPECT_TRUE(memcmp(wire.data(), expected.data(), expected.size()) == 0);
  EXPECT_EQ(wire.substr(expected.size()), Header(3) + "end");
  close(peer);
}

TEST_F(NetServer, UDPDatagrams)
{
  int port = FreePort(SOCK_DGRAM);
  YnServer *server = Add("udp", YN_PROTOCOL_UDP, port, YN_MODE_THREAD);
  ASSERT_NE(server, nullptr);
  EXPECT_TRUE(server->Bound);
  // Unlike a TCP server, a UDP server is bound without reporting an event.
  EXPECT_EQ(Events.Count(YN_EVENT_BOUND), 0);

  // A datagram from a new sender makes a connection; replies go back to it.
  int peer = RawSocket(SOCK_DGRAM, 0, false);
  std::string block = Header(4) + "ping";
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons((uint16_t)port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(peer, block.data(), block.size(), 0, (struct sockaddr *)&to, sizeof to);
  ASSERT_TRUE(WaitFor([&] { return Events.BlockCount() == 1; }));
  EXPECT_EQ(Events.Count(YN_EVENT_NEW_SENDER), 1);
  EXPECT_EQ(Events.Block(0), "ping");
  YnConnection *c = Events.ConnectionOf(YN_EVENT_NEW_SENDER);
  // Connections of a UDP server share its socket; the record only stands for the remote sender.
  EXPECT_EQ(c->Socket, server->Socket);
  uint8_t buffer[8 + 4];
  memcpy(buffer + 8, "pong", 4);
  EXPECT_EQ(Yn_SendBlock(c, nullptr, nullptr, buffer + 8, 4), 4);
  // The read asks for all 12 bytes at once. A shorter read would lose the rest of the datagram.
  EXPECT_EQ(ReadExactly(peer, 12), Header(4) + "pong");

  // Removing the connection leaves the server's socket alone.
  EXPECT_EQ(Yn_ConnectionRemove(server, c), 0);
  // F_GETFD fails with -1 on a closed descriptor, so this shows that the shared socket is still
  // open.
  int flags = fcntl(server->Socket, F_GETFD);
  EXPECT_NE(flags, -1);

  // Connecting to a UDP port sends from the server's socket.
  YnHost *host = LoopbackHost();
  YnConnection *out = nullptr;
  ASSERT_EQ(Yn_ConnectToHost(host, YN_PROTOCOL_UDP, port, &out), 0);
  EXPECT_EQ(out->Kind, YN_KIND_OUTGOING);
  EXPECT_EQ(out->Socket, server->Socket);
  // The target is the server's own port, so the block leaves through its socket and comes back in
  // on the same one.
  memcpy(buffer + 8, "self", 4);
  EXPECT_EQ(Yn_SendBlock(out, nullptr, nullptr, buffer + 8, 4), 4);
  ASSERT_TRUE(WaitFor([&] { return Events.BlockCount() == 2; }));
  EXPECT_EQ(Events.Block(1), "self");
  close(peer);
  _Y_Delete(&host->Object);
}

TEST_F(NetServer, ServersWithoutAMatch)
{
  YnHost *host = LoopbackHost();
  // A value that isn't null, to show that a failed connect clears the output.
  YnConnection *c = (YnConnection *)1;
  EXPECT_EQ(Yn_ConnectToHost(host, YN_PROTOCOL_TCP, 1, &c), YRES_COULD_NOT_CONNECT);
  EXPECT_EQ(c, nullptr);

  // A server on the port, but nothing listens there: the stream can't connect.
  int port = FreePort();
  // Port 0 with no mode gives a server record without a socket, yet one that a connect to port 0
  // can match.
  YnServer *none = Add("nosocket", YN_PROTOCOL_TCP, 0, 0);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Socket, -1);
  EXPECT_EQ(Yn_ConnectToHost(host, YN_PROTOCOL_TCP, 0, &c), YRES_COULD_NOT_CONNECT);
  (void)port;
  EXPECT_EQ(Yn_ConnectToHost(nullptr, YN_PROTOCOL_TCP, 0, &c), YRES_NO_DATA);
  _Y_Delete(&host->Object);
}

TEST_F(NetServer, RemoveFreeAndDebug)
{
  int port = FreePort();
  // Added directly and not through Add, because this test frees the server itself and TearDown
  // would free it again. YN_MODE_ANY_ADDRESS replaces the loopback address with INADDR_ANY.
  YnServer *a = Yn_ServerAdd("alpha", (void *)7, YN_PROTOCOL_TCP, port, YN_MODE_THREAD | YN_MODE_ANY_ADDRESS);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->UserData, (void *)7);
  struct sockaddr_in local = {};
  socklen_t length = sizeof local;
  getsockname(a->Socket, (struct sockaddr *)&local, &length);
  EXPECT_EQ(local.sin_addr.s_addr, htonl(INADDR_ANY));
  YnServer *b = Add("beta", YN_PROTOCOL_UDP, FreePort(SOCK_DGRAM), 0);

  testing::internal::CaptureStdout();
  EXPECT_EQ(Yn_Debug(1), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Server alpha  protocol TCP/IP  port " + std::to_string(port) + "\n"),
            std::string::npos);
  EXPECT_NE(out.find("Server beta  protocol UDP  port "), std::string::npos);
  testing::internal::CaptureStdout();
  // Both servers are still registered, so the empty output comes from the argument 2.
  Yn_Debug(2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // Removing only takes the server off the list; its memory lasts until Yn_ServerFree, so the
  // pointer may be used for the second removal.
  EXPECT_EQ(Yn_ServerRemove(a), 0);
  EXPECT_EQ(Yn_ServerRemove(a), YRES_NOT_FOUND);
  Yn_ServerFree(a);
  EXPECT_EQ(Yn_ServerRemove(nullptr), YRES_NOT_FOUND);
  (void)b;
}

// Frees the server from inside its own event.
std::atomic<YnServer *> gFreeFromEvent; // cleared on the server's thread
void FreeingCallback(YnHost *host, YnConnection *c, int code)
{
  // The event is recorded first, while the server and its connection still exist.
  Callback(host, c, code);
  // The exchange takes the pointer and clears it in one step, so a later accepted event finds null
  // and doesn't free the server twice.
  if (code == YN_EVENT_ACCEPTED && gFreeFromEvent)
    Yn_ServerFree(gFreeFromEvent.exchange(nullptr));
}

TEST_F(NetServer, FreedFromItsOwnEvent)
{
  // Initialising again on top of SetUp succeeds and directs the events to FreeingCallback.
  ASSERT_EQ(Yn_Initialize(nullptr, "nettest", FreeingCallback), 0);
  int port = FreePort();
  // Not added to Servers, since the callback frees it.
  gFreeFromEvent = Yn_ServerAdd("self", nullptr, YN_PROTOCOL_TCP, port, YN_MODE_THREAD);
  ASSERT_NE(gFreeFromEvent, nullptr);
  int peer = RawSocket(SOCK_STREAM, port, true);
  // The pointer is cleared before Yn_ServerFree runs, so this shows only that freeing has begun;
  // the next wait covers its end.
  ASSERT_TRUE(WaitFor([&] { return gFreeFromEvent == nullptr; }));
  // The server's socket is gone once its thread has released it.
  EXPECT_TRUE(WaitFor([&] {
    // Each probe that still connects is closed and tried again; a refused one gives -1 and ends
    // the wait.
    int fd = RawSocket(SOCK_STREAM, port, true);
    if (fd >= 0)
      close(fd);
    return fd < 0;
  }));
  close(peer);
}

TEST_F(NetServer, SignalDrivenInput)
{
  struct sigaction before;
  // SetUp has already initialised the library, but the SIGIO handler comes only with the
  // signal-driven server below.
  sigaction(SIGIO, nullptr, &before);
  int port = FreePort();
  YnServer *server = Add("signals", YN_PROTOCOL_TCP, port, YN_MODE_SIGNAL);
  ASSERT_NE(server, nullptr);
  EXPECT_TRUE(server->Bound);
  struct sigaction installed;
  sigaction(SIGIO, nullptr, &installed);
  EXPECT_NE(installed.sa_handler, before.sa_handler);
  // O_ASYNC makes the kernel raise SIGIO when the socket has something to accept or read.
  EXPECT_NE(fcntl(server->Socket, F_GETFL) & O_ASYNC, 0);

  // SIGIO wakes the service thread, which accepts and reads.
  int peer = RawSocket(SOCK_STREAM, port, true);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(WaitFor([&] { return Events.Count(YN_EVENT_ACCEPTED) == 1; }));
  std::string block = Header(6) + "signal";
  ASSERT_EQ(write(peer, block.data(), block.size()), (ssize_t)block.size());
  ASSERT_TRUE(WaitFor([&] { return Events.BlockCount() == 1; }));
  EXPECT_EQ(Events.Block(0), "signal");

  // While a block is being written the handler's work waits. An input pass
  // already under way (the one that delivered the first block) finishes
  // first: it holds the network lock until its end.
  __atomic_store_n(&Yn_IOSignalEnable, 0, __ATOMIC_SEQ_CST); // the service's thread reads it
  { _YnGuard passDone; }
  ASSERT_EQ(write(peer, block.data(), block.size()), (ssize_t)block.size());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The second block has been written to the socket, but nothing may read it while the flag is 0.
  EXPECT_EQ(Events.BlockCount(), 1u);
  __atomic_store_n(&Yn_IOSignalEnable, 1, __ATOMIC_SEQ_CST);
  // The peer sends nothing more, so setting the flag back must be enough to get the waiting block
  // read.
  ASSERT_TRUE(WaitFor([&] { return Events.BlockCount() == 2; }));

  close(peer);
  // Freed and cleared here so that TearDown doesn't free them again; the shutdown has to happen
  // inside the test to check the handler.
  for (YnServer *s : Servers)
    Yn_ServerFree(s);
  Servers.clear();
  Yn_Shutdown();
  struct sigaction after;
  sigaction(SIGIO, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  // TearDown shuts down once more, so the library is started again for it.
  ASSERT_EQ(Yn_Initialize(nullptr, "nettest", Callback), 0);
}

// Adds a server whose port a plain socket holds at first: it stays unbound
// until the port is free, then binds and accepts.
void ExpectBindingRetried(NetFixture *t, const char *name, int mode)
{
  int port = FreePort();
  int holder = RawSocket(SOCK_STREAM, port, false);
  ASSERT_GE(holder, 0);
  // Listening makes the holder a full owner of the port until it is closed.
  listen(holder, 1);
  YnServer *server = t->Add(name, YN_PROTOCOL_TCP, port, mode);
  ASSERT_NE(server, nullptr);
  // Leaves time for attempts that must fail while the port is taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  // Bound is the server's thread's (or alarm's) to set, under the network lock.
  auto bound = [&] {
    _YnGuard guard;
    return server->Bound != 0;
  };
  EXPECT_FALSE(bound());
  close(holder);
  EXPECT_TRUE(WaitFor(bound));
  // The event follows Bound from the server's own thread.
  EXPECT_TRUE(WaitFor([&] { return t->Events.Count(YN_EVENT_BOUND) == 1; }));
  // Bound is seen only once the server listens: the connection is not refused.
  int peer = RawSocket(SOCK_STREAM, port, true);
  // A single try is enough, because Bound was seen before it.
  ASSERT_GE(peer, 0);
  EXPECT_TRUE(WaitFor([&] { return t->Events.Count(YN_EVENT_ACCEPTED) == 1; }));
  close(peer);
}

TEST_F(NetServer, ThreadRetriesBinding)
{
  ExpectBindingRetried(this, "waiting", YN_MODE_THREAD);
}

TEST_F(NetServer, AlarmRetriesBinding)
{
  struct sigaction before;
  sigaction(SIGALRM, nullptr, &before);
  int32_t savedInterval = Yn_Interval;
  // Set before the server is added and restored after the shutdown, as the interval is a global.
  Yn_Interval = 20;
  ExpectBindingRetried(this, "retry", YN_MODE_SIGNAL);

  for (YnServer *s : Servers)
    Yn_ServerFree(s);
  Servers.clear();
  Yn_Shutdown();
  // A timer left running would raise SIGALRM after the old handler is back, and the default action
  // of that signal ends the process.
  struct itimerval timer;
  getitimer(ITIMER_REAL, &timer);
  EXPECT_EQ(timer.it_value.tv_sec, 0);
  EXPECT_EQ(timer.it_value.tv_usec, 0);
  struct sigaction after;
  sigaction(SIGALRM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  Yn_Interval = savedInterval;
  ASSERT_EQ(Yn_Initialize(nullptr, "nettest", Callback), 0);
}

} // namespace
