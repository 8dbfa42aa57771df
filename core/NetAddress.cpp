// Network addresses, host objects, host-name resolution and the clock of the
// timestamped packets.
#include <arpa/inet.h>
#include <netdb.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>

#include "NetPrivate.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

// --------------------------------------------------------------------------
// Host class

static void _HostInit(YObject *object)
{
  YnHost *host = (YnHost *)object;
  // A new host already counts one address although that slot is still blank (Flags 0), so a caller
  // can fill Addresses[0] without touching the count.
  host->NumOfAddresses = 1;
  Yn_IPAddressInit(&host->Addresses[0]);
  host->Port = 0;
}

// The object header's name is copied by the object system itself.
static void _HostCopy(YObject *source, YObject *destination)
{
  const YnHost *from = (const YnHost *)source;
  YnHost *to = (YnHost *)destination;
  int32_t n = from->NumOfAddresses;
  // The count is clamped to 0..YN_MAX_ADDRESSES before it sizes the memcpy; a negative one would
  // turn into a huge unsigned length.
  if (n < 0)
    n = 0;
  if (n > YN_MAX_ADDRESSES)
    n = YN_MAX_ADDRESSES;
  to->NumOfAddresses = n;
  memcpy(to->Addresses, from->Addresses, sizeof(YnIPAddress) * n);
  to->Port = from->Port;
}

static int _HostFree(YObject *)
{
  return 0;
}

YClass YnHost_class = {
    (char *)"YnHost", sizeof(YnHost), nullptr, nullptr, 0, nullptr, 0, YCLASS_ACTIVE, 0,
    nullptr, 0, 0, _HostInit, _HostCopy, _HostFree,
};

YnHost **Yn_Hosts;
int64_t Yn_Hosts_Count;

// Finds the host whose first address equals the given one, or creates and lists it, so repeated
// peers share one record. Further addresses of a host are not compared. Null means that the host
// could not be created or listed. A caller that keeps the pointer takes its own reference, as
// _ConnectionRegister does.
YnHost *_Yn_HostForAddress(const YnIPAddress *address)
{
  for (int64_t i = 0; i < Yn_Hosts_Count; i++)
    if (Yn_Hosts[i] && Yn_IPAddressesEqual(&Yn_Hosts[i]->Addresses[0], address))
      return Yn_Hosts[i];
  YnHost *host = (YnHost *)YObject_New(&YnHost_class);
  if (!host)
    return nullptr;
  host->Addresses[0] = *address;
  if (!_YLst_ObjectAdd((YObject ***)&Yn_Hosts, &Yn_Hosts_Count, &host->Object)) {
    _Y_Delete(&host->Object);
    return nullptr;
  }
  return host;
}

// --------------------------------------------------------------------------
// Addresses

YnIPAddress Yn_MyIPAddress;

void Yn_IPAddressInit(YnIPAddress *address)
{
  if (address)
    memset(address, 0, sizeof *address);
}

// Flags must match exactly, and then only the flagged families are compared. Two addresses with
// Flags 0 are therefore equal whatever their bytes hold, while a null pointer equals nothing, not
// even another null.
int Yn_IPAddressesEqual(const YnIPAddress *a, const YnIPAddress *b)
{
  if (!a || !b || a->Flags != b->Flags)
    return 0;
  if ((a->Flags & YN_IPV4) && memcmp(a->IPv4, b->IPv4, 4) != 0)
    return 0;
  if ((a->Flags & YN_IPV6) && memcmp(a->IPv6, b->IPv6, sizeof a->IPv6) != 0)
    return 0;
  return 1;
}

int Yn_IPAddressIsLocal(const YnIPAddress *address)
{
  if (!address)
    return 0;
  if (Yn_IPAddressesEqual(address, &Yn_MyIPAddress))
    return 1;
  return address->Flags == YN_IPV4 && address->IPv4[0] == 127;
}

// The first address of the given family that the resolver finds for name.
static const struct addrinfo *_Resolve(const struct addrinfo *list, int family)
{
  for (const struct addrinfo *ai = list; ai; ai = ai->ai_next)
    if (ai->ai_family == family && ai->ai_addr)
      return ai;
  return nullptr;
}

int Yn_NameToIPAddress(const char *name, YnIPAddress *address)
{
  if (!name || !address)
    return YRES_NO_DATA;
  struct addrinfo hints = {};
  hints.ai_family = AF_INET;
  struct addrinfo *list = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &list) != 0)
    return YRES_NOT_FOUND;
  const struct addrinfo *ai = _Resolve(list, AF_INET);
  int r = YRES_NOT_FOUND;
  if (ai) {
    Yn_IPAddressSetFrom_sockaddr_in(address, (const struct sockaddr_in *)ai->ai_addr);
    r = YRES_SUCCESS;
  }
  // The entry found points into this list, so the address has to be copied out before the list is
  // freed.
  freeaddrinfo(list);
  return r;
}

int Yn_StringToIPAddress(const char *text, YnIPAddress *address)
{
  if (!address)
    return YRES_INVALID_PARAMETERS;
  // Cleared first, so that text which fails to parse leaves an address without a family instead of
  // the previous one.
  address->Flags = 0;
  if (!text)
    return YRES_NO_DATA;
  size_t length = strlen(text);
  int v[8], used = -1;
  if (sscanf(text, "%d.%d.%d.%d%n", &v[0], &v[1], &v[2], &v[3], &used) == 4 &&
      (size_t)used == length) {
    for (int i = 0; i < 4; i++)
      if (v[i] < 0 || v[i] > 255)
        return YRES_INVALID_PARAMETERS;
    for (int i = 0; i < 4; i++)
      address->IPv4[i] = (uint8_t)v[i];
    address->Flags = YN_IPV4;
    return YRES_SUCCESS;
  }
  unsigned g[8];
  used = -1;
  // Eight hexadecimal groups separated by dots, the form Yn_IPAddressToString writes; colons and
  // shortened forms don't match. "1.2.3.4.5.6.7.8" gets here because the IPv4 attempt stops after
  // 7 of its 15 characters.
  if (sscanf(text, "%x.%x.%x.%x.%x.%x.%x.%x%n", &g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6],
             &g[7], &used) == 8 &&
      (size_t)used == length) {
    for (int i = 0; i < 8; i++)
      if (g[i] > 0xFFFF)
        return YRES_INVALID_PARAMETERS;
    for (int i = 0; i < 8; i++)
      address->IPv6[i] = (uint16_t)g[i];
    address->Flags = YN_IPV6;
    return YRES_SUCCESS;
  }
  return YRES_INVALID_PARAMETERS;
}

// The caller's buffer needs up to 40 bytes: eight groups of four digits, seven dots and the final
// 0. An address with both flags is written as IPv6; one with neither leaves text untouched.
int Yn_IPAddressToString(const YnIPAddress *address, char *text)
{
  if (!address || !text)
    return YRES_NO_DATA;
  const uint16_t *g = address->IPv6;
  const uint8_t *b = address->IPv4;
  if (address->Flags & YN_IPV6)
    sprintf(text, "%x.%x.%x.%x.%x.%x.%x.%x", g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
  else if (address->Flags & YN_IPV4)
    sprintf(text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  else
    return YRES_NO_DATA;
  return YRES_SUCCESS;
}

int Yn_IPAddressSetFrom_sockaddr_in(YnIPAddress *address, const struct sockaddr_in *socketAddress)
{
  if (!address || !socketAddress)
    return YRES_NO_DATA;
  address->Flags = YN_IPV4;
  memcpy(address->IPv4, &socketAddress->sin_addr.s_addr, 4);
  return YRES_SUCCESS;
}

int Yn_IPAddressSetFrom_sockaddr_in6(YnIPAddress *, const struct sockaddr_in6 *)
{
  YDiagImplementMe();
  return YRES_NOT_IMPLEMENTED;
}

int Yn_IPAddressSetFrom_sockaddr(YnIPAddress *address, const struct sockaddr *socketAddress)
{
  if (!address || !socketAddress)
    return YRES_NO_DATA;
  switch (socketAddress->sa_family) {
  case AF_INET:
    return Yn_IPAddressSetFrom_sockaddr_in(address, (const struct sockaddr_in *)socketAddress);
  case AF_INET6:
    return Yn_IPAddressSetFrom_sockaddr_in6(address, (const struct sockaddr_in6 *)socketAddress);
  default:
    YDiag(YCodeRed, "???");
    return YRES_INCOMPATIBLE_DATA;
  }
}

int Yn_TimeGetCurrent(YnTime *time)
{
  if (!time)
    return YRES_NO_DATA;
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0) {
    // Yn_InitNetPacket ignores the result and sends both fields, so they must hold defined values
    // on failure too.
    time->Seconds = time->NanoSeconds = 0;
    return YRES_NO_DATA;
  }
  time->Seconds = (uint32_t)tv.tv_sec;
  // Microseconds to nanoseconds; the largest value, 999999, gives 999999000 and fits 32 bits.
  time->NanoSeconds = (uint32_t)tv.tv_usec * 1000u;
  return YRES_SUCCESS;
}

int Yn_HostNameToIPAddress(YnHost *host)
{
  if (!host || !host->Object.Name)
    return YRES_NO_DATA;
  struct addrinfo *list = nullptr;
  // No family hint here, so that a name with only IPv6 addresses can be told apart
  // (YRES_NOT_IMPLEMENTED) from one that doesn't resolve (YRES_NO_DATA).
  if (getaddrinfo(host->Object.Name, nullptr, nullptr, &list) != 0)
    return YRES_NO_DATA;
  const struct addrinfo *v4 = _Resolve(list, AF_INET);
  int r = YRES_NO_DATA;
  if (v4) {
    Yn_IPAddressSetFrom_sockaddr_in(&host->Addresses[0], (const struct sockaddr_in *)v4->ai_addr);
    if (host->NumOfAddresses < 1)
      host->NumOfAddresses = 1;
    r = YRES_SUCCESS;
  } else if (_Resolve(list, AF_INET6)) {
    printf("%s() %s:%d IPv6 %sIMPLEMENT ME%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal);
    fflush(stdout);
    r = YRES_NOT_IMPLEMENTED;
  }
  freeaddrinfo(list);
  return r;
}

char *Yn_ConnectionToString(const YnConnection *connection, char *text)
{
  if (!connection || !connection->Host || !text)
    return nullptr;
  // Without a printable address text is still unset, and the strlen below needs a terminated
  // string; the result is then just the port, such as ":80".
  if (Yn_IPAddressToString(&connection->Host->Addresses[0], text) != YRES_SUCCESS)
    text[0] = 0;
  sprintf(text + strlen(text), ":%d", connection->Port);
  return text;
}
