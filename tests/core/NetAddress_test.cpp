// Network addresses, hosts and the packet clock.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <string.h>
#include <sys/un.h>
#include <time.h>

#include <string>

#include "ycore/Net.h"
#include "ycore/Result.h"

namespace {

TEST(NetAddress, StringToIPAddress)
{
  // Flags tells the kind of address: 1 for four decimal parts, 2 for eight hexadecimal parts, 0
  // for none. A part that exceeds its range fails the whole text, such as 256 in the short form or
  // 10000 in the long one.
  struct Case {
    const char *Text;
    int Result;
    int Flags;
  } cases[] = {
      {"192.168.1.2", 0, 1},     {"0.0.0.0", 0, 1},        {"255.255.255.255", 0, 1},
      {"192.168.256.2", -21, 0}, {"1.2.3", -21, 0},        {"1.2.3.4.5", -21, 0},
      {"1.2.3.4x", -21, 0},      {"-1.2.3.4", -21, 0},     {"hostname", -21, 0},
      {"", -21, 0},              {"fe80.0.0.0.0.0.0.1", 0, 2}, {"ffff.0.0.0.0.0.0.10000", -21, 0},
  };
  for (const Case &c : cases) {
    YnIPAddress a;
    // Filling with a non-zero pattern proves that a failed call clears Flags itself and does not
    // rely on the caller.
    memset(&a, 0xEE, sizeof a);
    EXPECT_EQ(Yn_StringToIPAddress(c.Text, &a), c.Result) << c.Text;
    EXPECT_EQ(a.Flags, c.Flags) << c.Text;
    // Accepted texts must also convert back to exactly the same characters.
    if (c.Result == 0) {
      char text[64];
      EXPECT_EQ(Yn_IPAddressToString(&a, text), 0);
      EXPECT_STREQ(text, c.Text);
    }
  }
  YnIPAddress a;
  ASSERT_EQ(Yn_StringToIPAddress("192.168.1.2", &a), 0);
  EXPECT_EQ(a.IPv4[0], 192);
  EXPECT_EQ(a.IPv4[1], 168);
  EXPECT_EQ(a.IPv4[2], 1);
  EXPECT_EQ(a.IPv4[3], 2);
  // Null text has its own result code, distinct from malformed text. It also clears the valid
  // address parsed above, so converting a to text then reports no data.
  EXPECT_EQ(Yn_StringToIPAddress(nullptr, &a), YRES_NO_DATA);
  EXPECT_EQ(a.Flags, 0);
  char text[64];
  EXPECT_EQ(Yn_IPAddressToString(&a, text), YRES_NO_DATA);
}

TEST(NetAddress, EqualityAndLocal)
{
  YnIPAddress a, b, c, none;
  Yn_StringToIPAddress("10.0.0.1", &a);
  Yn_StringToIPAddress("10.0.0.1", &b);
  Yn_StringToIPAddress("10.0.0.2", &c);
  Yn_IPAddressInit(&none);
  EXPECT_TRUE(Yn_IPAddressesEqual(&a, &b));
  EXPECT_FALSE(Yn_IPAddressesEqual(&a, &c));
  EXPECT_FALSE(Yn_IPAddressesEqual(&a, &none));
  // Two unset addresses count as equal, so equality alone does not show that an address is
  // present.
  EXPECT_TRUE(Yn_IPAddressesEqual(&none, &none));

  YnIPAddress loop;
  Yn_StringToIPAddress("127.0.0.1", &loop);
  EXPECT_TRUE(Yn_IPAddressIsLocal(&loop));
  // Yn_MyIPAddress is global, so it is saved here and put back at the end for the tests that
  // follow.
  YnIPAddress saved = Yn_MyIPAddress;
  Yn_MyIPAddress = c;
  EXPECT_TRUE(Yn_IPAddressIsLocal(&c));
  EXPECT_FALSE(Yn_IPAddressIsLocal(&a));
  Yn_MyIPAddress = saved;
}

TEST(NetAddress, FromSocketAddresses)
{
  struct sockaddr_in in = {};
  in.sin_family = AF_INET;
  // The socket field is in network byte order; htonl stores the bytes as 127, 0, 0, 1 on any
  // machine.
  in.sin_addr.s_addr = htonl(0x7F000001);
  YnIPAddress a;
  Yn_IPAddressInit(&a);
  EXPECT_EQ(Yn_IPAddressSetFrom_sockaddr(&a, (struct sockaddr *)&in), 0);
  char text[64];
  Yn_IPAddressToString(&a, text);
  EXPECT_STREQ(text, "127.0.0.1");

  struct sockaddr_in6 in6 = {};
  in6.sin6_family = AF_INET6;
  // The unsupported families also print a diagnostic, which is captured here so that it can be
  // checked.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Yn_IPAddressSetFrom_sockaddr(&a, (struct sockaddr *)&in6), YRES_NOT_IMPLEMENTED);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("IMPLEMENT ME"), std::string::npos);

  struct sockaddr_un un = {};
  un.sun_family = AF_UNIX;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Yn_IPAddressSetFrom_sockaddr(&a, (struct sockaddr *)&un), YRES_INCOMPATIBLE_DATA);
  std::string out = testing::internal::GetCapturedStdout();
  // The match stops at the colon before the line number, so edits to NetAddress.cpp do not break
  // it.
  EXPECT_NE(out.find("Yn_IPAddressSetFrom_sockaddr() NetAddress.cpp:"), std::string::npos);
  EXPECT_NE(out.find("  \x1b[31m???\x1b[m\n"), std::string::npos);
}

TEST(NetAddress, NameResolution)
{
  YnIPAddress a;
  // Depends on the machine's own resolver knowing this name.
  ASSERT_EQ(Yn_NameToIPAddress("localhost", &a), 0);
  EXPECT_EQ(a.Flags, 1);
  EXPECT_EQ(a.IPv4[0], 127);
  EXPECT_EQ(Yn_NameToIPAddress("", &a), YRES_NOT_FOUND);

  YnHost *host = (YnHost *)YObject_New(&YnHost_class);
  ASSERT_NE(host, nullptr);
  // A new host already has one address slot, still unset, and resolving its name fills that slot.
  EXPECT_EQ(host->NumOfAddresses, 1);
  EXPECT_EQ(host->Port, 0);
  EXPECT_EQ(host->Addresses[0].Flags, 0);
  EXPECT_EQ(Yn_HostNameToIPAddress(host), YRES_NO_DATA);  // no name
  YObject_SetName(&host->Object, strdup("127.0.0.1"), 0);
  EXPECT_EQ(Yn_HostNameToIPAddress(host), 0);
  EXPECT_EQ(host->Addresses[0].IPv4[0], 127);
  _Y_Delete(&host->Object);
}

TEST(NetAddress, HostCopy)
{
  YnHost *host = (YnHost *)YObject_New(&YnHost_class);
  YObject_SetName(&host->Object, strdup("peer"), 0);
  // The count is set by hand, and Addresses[1] is written without allocating anything first.
  host->NumOfAddresses = 2;
  Yn_StringToIPAddress("10.1.2.3", &host->Addresses[0]);
  Yn_StringToIPAddress("10.1.2.4", &host->Addresses[1]);
  host->Port = 4711;
  YnHost *copy = (YnHost *)Y_Copy(&host->Object);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->Object.Name, "peer");
  EXPECT_EQ(copy->NumOfAddresses, 2);
  // Checks the second address, since a copy that took only the first would otherwise go unnoticed.
  EXPECT_TRUE(Yn_IPAddressesEqual(&copy->Addresses[1], &host->Addresses[1]));
  EXPECT_EQ(copy->Port, 4711);
  EXPECT_STREQ(YnHost_class.Name, "YnHost");
  // The copy is an object of its own, so both have to be deleted.
  _Y_Delete(&copy->Object);
  _Y_Delete(&host->Object);
}

TEST(NetAddress, ConnectionToString)
{
  YnHost *host = (YnHost *)YObject_New(&YnHost_class);
  Yn_StringToIPAddress("192.168.1.2", &host->Addresses[0]);
  // Zeroing leaves Host null, and the first call below must then return null instead of text.
  YnConnection c = {};
  c.Port = 8080;
  char text[80];
  EXPECT_EQ(Yn_ConnectionToString(&c, text), nullptr);
  c.Host = host;
  EXPECT_EQ(Yn_ConnectionToString(&c, text), text);
  EXPECT_STREQ(text, "192.168.1.2:8080");
  _Y_Delete(&host->Object);
}

TEST(NetAddress, CurrentTime)
{
  YnTime t;
  time_t before = time(nullptr);
  EXPECT_EQ(Yn_TimeGetCurrent(&t), 0);
  EXPECT_GE((time_t)t.Seconds, before);
  // The margin of two seconds allows for a second changing, or a short delay, between the two
  // clock readings.
  EXPECT_LE((time_t)t.Seconds, before + 2);
  EXPECT_LT(t.NanoSeconds, 1000000000u);
  // The time comes in whole microseconds, so the nanoseconds are a multiple of 1000.
  EXPECT_EQ(t.NanoSeconds % 1000, 0u);
}

} // namespace
