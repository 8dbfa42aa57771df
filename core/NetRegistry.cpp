// The process side of networking: start-up and shutdown, the SIGINT and
// SIGUSR1 handler, the choice of network interface, and the System V
// shared-memory registry of running applications and their ports.
#include <arpa/inet.h>
#include <errno.h>
#include <net/if.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "NetPrivate.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"

// The registry's key; only tests set another one, so that they never touch
// the registry of a running application.
extern "C" {
// Brings a process's networking up and down and keeps a table in shared memory where each
// registered application has a record with its process ID, name and port. The segment starts with
// three 32-bit words (record count, lock state, process ID of the lock holder) and the records
// follow at byte 12. Yn_Initialize installs the handlers, starts the service thread, attaches the
// segment and appends a record under the lock; _Shutdown undoes this, from SIGINT as well as from
// Yn_Shutdown. The Yn_ShMem pointers are null while nothing is attached, and the registry
// functions then do nothing.
key_t _Yn_ShMemKey = YN_SHMEM_KEY;
}

void *Yn_ShMemAddress;
int32_t *Yn_ShMemAppCount;
int32_t *Yn_ShMemStatus;
int32_t *Yn_ShMemFunc;
YnAppLinkRec *Yn_ShMemAppLinkRecs;
int32_t Yn_ShMemID = -1;
YnSignalFunc Yn_OldSIGINTFunc;

char *Yn_MyHostName;
int32_t Yn_MyProcessID;
char *Yn_NetName;
char *Yn_AppName;

static YnEventFunc _Callback;
static int _MaxApps = YN_SHMEM_MAX_APPS;  // fewer in a smaller segment of an older peer
// _Yn_RegistryUnlock returns at once while this is false, so a caller whose attempt failed cannot
// clear a lock that another process holds.
static bool _LockHeld;
static struct sigaction _OldINT, _OldUSR1;
static bool _HandlersInstalled;

void _Yn_Event(YnHost *host, YnConnection *connection, int event)
{
  if (_Callback)
    _Callback(host, connection, event);
}

// --------------------------------------------------------------------------
// Registry

static int _AppCount(void)
{
  // Other processes write this count, so it is clamped before it serves as a loop bound or copy
  // size: with _MaxApps at 10, a stored 25 reads as 10 and a stored -3 as 0.
  int n = *Yn_ShMemAppCount;
  return n < 0 ? 0 : n > _MaxApps ? _MaxApps : n;
}

// Async-signal-safe sleep of one millisecond.
static void _Nap(void)
{
  struct timespec ts = {0, 1000000};
  nanosleep(&ts, nullptr);
}

bool _Yn_RegistryLock(bool wait)
{
  if (!Yn_ShMemAddress)
    return true;
  // A lock that is not released within two seconds is taken as stale.
  for (int tries = 0;; tries++) {
    // Reset on each pass because a failed exchange overwrites it with the value found; a leftover
    // 1 would let the next exchange succeed on a lock that is still held.
    int32_t expected = 0;
    if (__atomic_compare_exchange_n(Yn_ShMemStatus, &expected, 1, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST))
      break;
    if (!wait)
      return false;
    if (tries >= 2000) {
      __atomic_store_n(Yn_ShMemStatus, 1, __ATOMIC_SEQ_CST);
      break;
    }
    _Nap();
  }
  *Yn_ShMemFunc = Yn_MyProcessID;
  _LockHeld = true;
  return true;
}

void _Yn_RegistryUnlock(void)
{
  if (!Yn_ShMemAddress || !_LockHeld)
    return;
  // The flag and the holder's ID are cleared before the lock state. Once the state is 0 another
  // process may enter and write its own ID, which a later clear would wipe out.
  _LockHeld = false;
  *Yn_ShMemFunc = 0;
  __atomic_store_n(Yn_ShMemStatus, 0, __ATOMIC_SEQ_CST);
}

void _Yn_RegistrySetPort(int port)
{
  if (!Yn_ShMemAddress)
    return;
  for (int i = 0, n = _AppCount(); i < n; i++)
    if (Yn_ShMemAppLinkRecs[i].ProcessID == Yn_MyProcessID)
      Yn_ShMemAppLinkRecs[i].Port = port;
}

void _Yn_RegistrySnapshotEvent(void)
{
  if (!_Callback || !Yn_ShMemAddress)
    return;
  // The records are copied under the lock and the callback runs after it is released, so a slow
  // application does not keep other processes waiting. The block holds a 4-byte count followed by
  // that many records, travels in the host argument and is not freed here, so it passes to the
  // callback.
  _Yn_RegistryLock(true);
  int n = _AppCount();
  size_t size = 4 + sizeof(YnAppLinkRec) * n;
  uint8_t *copy = (uint8_t *)malloc(size);
  if (copy) {
    memcpy(copy, &n, 4);
    memcpy(copy + 4, Yn_ShMemAppLinkRecs, sizeof(YnAppLinkRec) * n);
  }
  _Yn_RegistryUnlock();
  if (copy)
    _Callback((YnHost *)copy, nullptr, YN_EVENT_REGISTRY);
}

static int _Attachments(void)
{
  // The kernel counts attachments across all processes, this one included, so 1 means that nobody
  // else is on the segment.
  struct shmid_ds status;
  if (shmctl(Yn_ShMemID, IPC_STAT, &status) != 0)
    return -1;
  return (int)status.shm_nattch;
}

// Attaches the segment, creating it when missing; false when there is none.
static bool _RegistryAttach(void)
{
  _MaxApps = YN_SHMEM_MAX_APPS;
  int id = shmget(_Yn_ShMemKey, YN_SHMEM_SIZE, IPC_CREAT | 0600);
  if (id < 0 && errno == EINVAL) {
    // An existing segment of another size: use as many records as it holds.
    id = shmget(_Yn_ShMemKey, 0, 0);
    struct shmid_ds status;
    // The smallest usable segment has the 12-byte header and one 40-byte record. One of 412 bytes
    // gives (412 - 12) / 40 = 10 records.
    if (id >= 0 && shmctl(id, IPC_STAT, &status) == 0 && status.shm_segsz >= 12 + 40)
      _MaxApps = std::min<int>(YN_SHMEM_MAX_APPS, (int)((status.shm_segsz - 12) / 40));
    else
      id = -1;
  }
  if (id < 0)
    return false;
  void *address = shmat(id, nullptr, 0);
  if (address == (void *)-1)
    return false;
  Yn_ShMemID = id;
  Yn_ShMemAddress = address;
  Yn_ShMemAppCount = (int32_t *)address;
  Yn_ShMemStatus = (int32_t *)address + 1;
  Yn_ShMemFunc = (int32_t *)address + 2;
  Yn_ShMemAppLinkRecs = (YnAppLinkRec *)((uint8_t *)address + 12);
  return true;
}

// Detaches, removing the segment when this process is the last one on it.
static void _RegistryDetach(void)
{
  if (!Yn_ShMemAddress)
    return;
  // Read before shmdt, which lowers the count itself. If the query fails the result is -1, and the
  // segment is left in place.
  bool last = _Attachments() == 1;
  shmdt(Yn_ShMemAddress);
  if (last)
    shmctl(Yn_ShMemID, IPC_RMID, nullptr);
  Yn_ShMemAddress = nullptr;
  Yn_ShMemAppCount = Yn_ShMemStatus = Yn_ShMemFunc = nullptr;
  Yn_ShMemAppLinkRecs = nullptr;
  Yn_ShMemID = -1;
  _LockHeld = false;
}

static void _RegistryRemoveSelf(void)
{
  if (!Yn_ShMemAddress)
    return;
  _Yn_RegistryLock(true);
  int n = _AppCount();
  for (int i = 0; i < n; i++) {
    if (Yn_ShMemAppLinkRecs[i].ProcessID != Yn_MyProcessID)
      continue;
    // Closes the gap by moving the later records down: with n = 4 and i = 1, two records move.
    // Stepping i back then makes the loop test the record that has just arrived in this slot.
    memmove(&Yn_ShMemAppLinkRecs[i], &Yn_ShMemAppLinkRecs[i + 1], sizeof(YnAppLinkRec) * (n - i - 1));
    n--;
    i--;
  }
  *Yn_ShMemAppCount = n;
  _Yn_RegistryUnlock();
}

// --------------------------------------------------------------------------
// Interface

static void _InterfaceChoose(void)
{
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) {
    if (Yn_Verbose) {
      printf("socket(AF_UNIX, SOCK_RAW, 0) Ret = %d ( err = %d )\n", fd, errno);
      printf("%s\n", strerror(errno));
    }
    return;
  }
  char buffer[512];
  struct ifconf list = {};
  list.ifc_len = sizeof buffer;
  list.ifc_buf = buffer;
  int r = ioctl(fd, SIOCGIFCONF, &list);
  if (r < 0) {
    if (Yn_Verbose) {
      printf("For LFD = %d : ioctl Ret = %d ( err = %d )\n", fd, r, errno);
      printf("%s\n", strerror(errno));
    }
    close(fd);
    return;
  }
  // The ioctl has replaced ifc_len with the number of bytes it filled in, so the division gives
  // the number of entries.
  int best = 0, count = list.ifc_len / (int)sizeof(struct ifreq);
  struct ifreq chosen = {};
  for (int i = 0; i < count; i++) {
    // Works on a copy because SIOCGIFFLAGS stores the flags in the same union as the address. The
    // winner is therefore taken from the list, where its address is intact.
    struct ifreq request = list.ifc_req[i];
    if (request.ifr_addr.sa_family != AF_INET || ioctl(fd, SIOCGIFFLAGS, &request) != 0)
      continue;
    if (!(request.ifr_flags & IFF_UP) || (request.ifr_flags & IFF_LOOPBACK))
      continue;
    // Only names starting with 'e' or 'p' can win, and among equal scores the first stays: wlan0,
    // eth0, eth1 gives eth0. With wlan0 alone the best score stays 0 and Yn_MyIPAddress is left as
    // it was.
    int score = request.ifr_name[0] == 'e' ? 4 : request.ifr_name[0] == 'p' ? 1 : 0;
    if (score > best) {
      best = score;
      chosen = list.ifc_req[i];
    }
  }
  close(fd);
  if (best == 0)
    return;
  Yn_IPAddressSetFrom_sockaddr(&Yn_MyIPAddress, &chosen.ifr_addr);
  char text[64];
  Yn_IPAddressToString(&Yn_MyIPAddress, text);
  printf("Using interface: %s%s %s%s\n", YCodeYellow, chosen.ifr_name, text, YCodeNormal);
  fflush(stdout);
}

// --------------------------------------------------------------------------
// Start and shutdown

static void _HandlersRestore(void)
{
  if (!_HandlersInstalled)
    return;
  sigaction(SIGINT, &_OldINT, nullptr);
  sigaction(SIGUSR1, &_OldUSR1, nullptr);
  _HandlersInstalled = false;
}

// Inside the SIGINT handler only system calls and plain stores are used; the
// rest (joining threads, releasing memory) waits for a later Yn_Shutdown.
static void _Shutdown(bool inSignal)
{
  _Yn_ServersStop(!inSignal, !inSignal);
  _Yn_ServiceStop(inSignal);
  // The record has to go while the segment is still mapped; after the detach this call would
  // return at once and other processes would keep seeing the entry.
  _RegistryRemoveSelf();
  _RegistryDetach();
  _Yn_SignalsRestore(inSignal);
  _HandlersRestore();
  if (!inSignal) {
    free(Yn_MyHostName);
    Yn_MyHostName = nullptr;
  }
}

void Yn_Shutdown(void)
{
  _Shutdown(false);
}

void Yn_SignalHandler(int signal)
{
  if (signal == SIGUSR1) {
    _Yn_ServiceWake(_YN_WAKE_SNAPSHOT);
    return;
  }
  if (signal != SIGINT)
    return;
  if (Yn_Verbose) {
    static const char text[] = "SIGINT caught, shutting down\n";
    ssize_t ignored = write(STDOUT_FILENO, text, sizeof text - 1);
    (void)ignored;
  }
  struct sigaction previous = _OldINT;
  _Shutdown(true);
  // A handler installed with SA_SIGINFO expects three arguments, so it is not called from here. If
  // the earlier action was the default, this handler simply returns, and the next SIGINT ends the
  // process because _Shutdown has put that action back.
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
      previous.sa_handler != SIG_IGN && previous.sa_handler)
    previous.sa_handler(signal);
}

int Yn_Initialize(void *, const char *appName, YnEventFunc callback)
{
  Yn_MyProcessID = (int32_t)getpid();
  _Callback = callback;
  // Only the pointer is kept, so the caller's string must outlive every use of Yn_AppName.
  Yn_AppName = (char *)appName;
  // A second installation would save Yn_SignalHandler as its own predecessor, and the chained call
  // on SIGINT would then call itself.
  if (!_HandlersInstalled) {
    _Yn_SignalSet(SIGINT, Yn_SignalHandler, &_OldINT);
    _Yn_SignalSet(SIGUSR1, Yn_SignalHandler, &_OldUSR1);
    Yn_OldSIGINTFunc = (_OldINT.sa_flags & SA_SIGINFO) ? nullptr : _OldINT.sa_handler;
    _HandlersInstalled = true;
  }
  _Yn_ServiceStart();

  // A failed attach is not an error: the application runs without a registry and the call still
  // returns success.
  if (!Yn_ShMemAddress && _RegistryAttach()) {
    int attached = _Attachments();
    if (attached < 0) {
      _RegistryDetach();
      _Shutdown(false);
      return YRES_UNKNOWN_ERROR;
    }
    // Nobody else is attached, so a lock state still set was left by a process that is gone.
    // Clearing it avoids the two-second wait in _Yn_RegistryLock.
    if (attached == 1) {
      *Yn_ShMemStatus = 0;
      *Yn_ShMemFunc = 0;
    }
    _Yn_RegistryLock(true);
    int n = _AppCount();
    if (n >= _MaxApps) {
      _Yn_RegistryUnlock();
      _Shutdown(false);
      return YRES_NO_MEMORY;
    }
    YnAppLinkRec *record = &Yn_ShMemAppLinkRecs[n];
    // Zeroing the record and copying at most one byte less than the field holds keeps the name
    // terminated, even when it is cut short.
    memset(record, 0, sizeof *record);
    record->ProcessID = Yn_MyProcessID;
    record->Port = 0;
    if (appName)
      memcpy(record->Name, appName, strnlen(appName, sizeof record->Name - 1));
    *Yn_ShMemAppCount = n + 1;
    _Yn_RegistryUnlock();
  }

  char name[256] = "";
  if (gethostname(name, sizeof name - 1) == 0) {
    free(Yn_MyHostName);
    Yn_MyHostName = YStrDup(name);
  }
  _InterfaceChoose();
  return YRES_SUCCESS;
}
