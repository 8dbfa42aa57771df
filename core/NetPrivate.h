// Shared by the network files: the lock, events, hosts, the registry and the
// service thread that signal handlers wake.
#ifndef CORE_NETPRIVATE_H
#define CORE_NETPRIVATE_H

#include <signal.h>

#include "ycore/Net.h"

// One recursive lock around the server list, the connection lists and the
// host list; input passes, senders and the API functions hold it.
void _Yn_Lock(void);
void _Yn_Unlock(void);
struct _YnGuard {
  _YnGuard() { _Yn_Lock(); }
  ~_YnGuard() { _Yn_Unlock(); }
  _YnGuard(const _YnGuard &) = delete;
  _YnGuard &operator=(const _YnGuard &) = delete;
};

// Hands an event to the application's callback.
void _Yn_Event(YnHost *host, YnConnection *connection, int event);

// The known host with this first address, or a new one added to Yn_Hosts;
// null when memory runs out.
YnHost *_Yn_HostForAddress(const YnIPAddress *address);

// The registry lock: true when taken, or when no registry is attached (the
// caller then proceeds unlocked). Without waiting it gives up at once when
// another process holds the lock.
bool _Yn_RegistryLock(bool wait);
void _Yn_RegistryUnlock(void);
void _Yn_RegistrySetPort(int port);
// Hands a copy of the registry to the application (YN_EVENT_REGISTRY).
void _Yn_RegistrySnapshotEvent(void);

// The service thread: signal handlers only set a flag and write a byte to its
// pipe; the thread does the work outside signal context.
enum { _YN_WAKE_INPUT = 1, _YN_WAKE_LISTEN = 2, _YN_WAKE_SNAPSHOT = 4 };
int _Yn_ServiceStart(void);
void _Yn_ServiceStop(bool inSignal);
void _Yn_ServiceWake(int what);
void _Yn_SIGIOInstall(void);
void _Yn_AlarmArm(void);
void _Yn_SignalsRestore(bool inSignal);

// Work the service thread does.
void _Yn_InputPassAll(void);
int _Yn_ListenRetryAll(void);
// Stops the I/O threads of every server; joins them unless called from a
// signal handler. Clears asynchronous mode on every socket when asked.
void _Yn_ServersStop(bool join, bool syncSockets);

// Installs a handler and keeps the previous one.
void _Yn_SignalSet(int signal, void (*handler)(int), struct sigaction *previous);

#endif
