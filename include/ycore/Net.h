/* Networking: IPv4 addresses, host objects, TCP and UDP servers, connections
   that exchange length-prefixed "YNet" blocks, timestamped packets, and the
   shared-memory registry through which running applications find each
   other's ports. */
#ifndef YCORE_NET_H
#define YCORE_NET_H

#include <netinet/in.h>
#include <sys/socket.h>
#include "ycore/Defs.h"
#include "ycore/Object.h"

Y_BEGIN_DECLS

/* A plain address value. */
typedef struct YnIPAddress {
  uint8_t Flags;            /* 1 IPv4, 2 IPv6, 0 none */
  union {
    uint8_t IPv4[4];        /* network order */
    uint16_t IPv6[8];
  };
} YnIPAddress;

enum { YN_IPV4 = 1, YN_IPV6 = 2 };

#define YN_MAX_ADDRESSES 16

/* A host: an object whose name is the host name. */
typedef struct YnHost {
  YObject Object;
  int32_t NumOfAddresses;
  YnIPAddress Addresses[YN_MAX_ADDRESSES];
  int32_t Port;             /* default port, 0 none */
} YnHost;

extern YClass YnHost_class;

/* Protocol codes given to Yn_ServerAdd and Yn_ConnectToHost. */
enum { YN_PROTOCOL_RAW = 1, YN_PROTOCOL_UDP = 2, YN_PROTOCOL_TCP = 3 };
/* Socket types made from them. */
enum { YN_SOCKET_NONE = 0, YN_SOCKET_STREAM = 1, YN_SOCKET_DATAGRAM = 2, YN_SOCKET_RAW = 3 };
/* Input modes of a server; YN_MODE_ANY_ADDRESS binds to every local address
   instead of the loopback address only. */
enum { YN_MODE_SIGNAL = 1, YN_MODE_THREAD = 2, YN_MODE_ANY_ADDRESS = 0x100 };
/* Connection kinds. */
enum { YN_KIND_OUTGOING = 0, YN_KIND_CONNECTED = 1, YN_KIND_INCOMING = 2 };
/* Block reader states. */
enum { YN_BLOCK_CLEAR = 0, YN_BLOCK_HEADER = 1, YN_BLOCK_PAYLOAD = 2, YN_BLOCK_REJECTED = 3 };

/* Application events, the third argument of the callback. */
enum {
  YN_EVENT_BOUND = -1,
  YN_EVENT_CONNECTED = -7,
  YN_EVENT_CLOSED = -9,
  YN_EVENT_NEW_SENDER = -10,
  YN_EVENT_ACCEPTED = -11,
  YN_EVENT_PEER_CLOSED = -12,
  YN_EVENT_DATA = -18,
  YN_EVENT_REGISTRY = -20
};

#define YN_MAX_CONNECTIONS 1024
#define YN_IN_BUFFER_SIZE 16384
#define YN_MAX_WRITE 524288
#define YN_HEADER_SIZE 8
#define YN_PACKET_HEADER_SIZE 15

typedef struct YnConnection {
  int32_t RefCnt;
  YnHost *Host;             /* holds a reference */
  int32_t Protocol;         /* socket type */
  int32_t Kind;
  int32_t Port;
  int32_t Socket;           /* -1 once closed */
  /* Input. */
  int64_t LastRead;         /* size of the chunk being presented with YN_EVENT_DATA */
  int64_t InFill;
  uint8_t *InBuffer;
  int64_t InBufferSize;
  int32_t BlockState;
  int64_t ReadOffset;       /* where the payload of the block begins */
  int64_t ExpectedSize;     /* payload length of the block */
  /* Output: the unsent rest of a block, kept in OutBuffer. */
  int64_t OutLeft;
  int64_t OutWritten;
  uint8_t *OutPosition;
  uint8_t *OutBuffer;
  int32_t Closed;           /* the peer closed it or reading failed */
  int32_t Removed;          /* no longer in its server's list */
} YnConnection;

typedef struct YnServer {
  char *Name;
  int32_t Protocol;         /* the code given at creation */
  int32_t SocketType;
  int32_t Socket;
  struct sockaddr_in Address;
  void *UserData;
  int32_t Mode;
  uint16_t Port;
  uint8_t Unlink;
  uint8_t Bound;
  YnConnection **Connections;
  int64_t Connections_Count;
  int64_t Connections_CountAllocated;
  void *Private;            /* threads and pass state */
} YnServer;

/* One record of the shared-memory registry (40 bytes). */
typedef struct YnAppLinkRec {
  int32_t ProcessID;
  int32_t Port;             /* of its TCP server, 0 until bound */
  char Name[32];
} YnAppLinkRec;

#define YN_SHMEM_KEY 0x16105731
#define YN_SHMEM_MAX_APPS 32
#define YN_SHMEM_SIZE (12 + YN_SHMEM_MAX_APPS * 40)

/* Seconds and microseconds x 1000 of a moment. */
typedef struct YnTime {
  uint32_t Seconds;
  uint32_t NanoSeconds;
} YnTime;

/* The application callback; for YN_EVENT_REGISTRY the first argument is a
   registry copy (a 32-bit count and the records) that the callback owns. */
typedef void (*YnEventFunc)(YnHost *host, YnConnection *connection, int event);
typedef void (*YnSignalFunc)(int signal);

extern YnIPAddress Yn_MyIPAddress;
extern char *Yn_MyHostName;
extern int32_t Yn_MyProcessID;
extern char *Yn_NetName;
extern char *Yn_AppName;
extern YnHost **Yn_Hosts;
extern int64_t Yn_Hosts_Count;
extern int32_t Yn_Interval;
extern volatile int32_t Yn_IOSignalEnable;
extern int32_t Yn_Verbose;
extern int32_t Yn_ListenCnt;
extern int64_t Yn_MaxInBufferSize;
extern void *Yn_ShMemAddress;
extern int32_t *Yn_ShMemAppCount;
extern int32_t *Yn_ShMemStatus;
extern int32_t *Yn_ShMemFunc;
extern YnAppLinkRec *Yn_ShMemAppLinkRecs;
extern int32_t Yn_ShMemID;
extern YnSignalFunc Yn_OldSIGINTFunc;
extern YnSignalFunc Yn_OldSIGIOFunc;

/* Addresses and time. */
void Yn_IPAddressInit(YnIPAddress *address);
int Yn_IPAddressesEqual(const YnIPAddress *a, const YnIPAddress *b);
int Yn_IPAddressIsLocal(const YnIPAddress *address);
int Yn_NameToIPAddress(const char *name, YnIPAddress *address);
int Yn_StringToIPAddress(const char *text, YnIPAddress *address);
int Yn_IPAddressToString(const YnIPAddress *address, char *text);
int Yn_IPAddressSetFrom_sockaddr_in(YnIPAddress *address, const struct sockaddr_in *socketAddress);
int Yn_IPAddressSetFrom_sockaddr_in6(YnIPAddress *address, const struct sockaddr_in6 *socketAddress);
int Yn_IPAddressSetFrom_sockaddr(YnIPAddress *address, const struct sockaddr *socketAddress);
int Yn_TimeGetCurrent(YnTime *time);
int Yn_HostNameToIPAddress(YnHost *host);
char *Yn_ConnectionToString(const YnConnection *connection, char *text);

/* Packets and blocks. */
uint8_t *Yn_InitNetPacket(uint8_t *buffer, uint8_t **lengthField);
int Yn_CloseAndSendPacket(YnConnection *connection, uint8_t *packet, uint8_t *start, uint8_t *end);
int64_t Yn_SendBlock(YnConnection *connection, void *ignored1, void *ignored2, uint8_t *payload, int64_t n);
int64_t Yn_SendBlockToConn(YnConnection *connection, void *ignored1, void *ignored2, uint8_t *payload, int64_t n);
int64_t Yn_SendBlockS(YnConnection *connection, void *ignored1, void *ignored2, uint8_t *payload, int64_t n);
int Yn_Broadcast(void);
int Yn_ConnectionReadYNetPacket(YnConnection *connection);

/* Servers, connections and the process. */
int Yn_Initialize(void *ignored, const char *appName, YnEventFunc callback);
YnServer *Yn_ServerAdd(const char *name, void *userData, int protocol, int port, int mode);
int Yn_ServerRemove(YnServer *server);
void Yn_ServerFree(YnServer *server);
int Yn_ConnectToHost(YnHost *host, int protocol, int port, YnConnection **connection);
int Yn_ConnectionRemove(YnServer *server, YnConnection *connection);
void Yn_Shutdown(void);
void Yn_SignalHandler(int signal);
void YnSH_Listen(int signal);
int Yn_Debug(int level);

Y_END_DECLS

#endif
