// Signal-driven input: the SIGIO and SIGALRM handlers and the service thread
// they wake. A handler only records what is wanted and writes one byte to the
// thread's pipe; input passes, listening attempts and registry snapshots run
// on the thread, outside signal context, under the network lock.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

#include "NetPrivate.h"

YnSignalFunc Yn_OldSIGIOFunc;

static int _Pipe[2] = {-1, -1};
static pthread_t _Thread;
static bool _Started;
static volatile int _Pending;  // _YN_WAKE_* bits
static volatile int _Stop;     // set by a stop (perhaps in a signal handler), read by the thread

static struct sigaction _OldIO, _OldAlarm;
static bool _IOInstalled, _AlarmInstalled;

void _Yn_SignalSet(int signal, void (*handler)(int), struct sigaction *previous)
{
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, previous);
}

// Calls a saved handler when it is a function of our kind.
static void _Chain(const struct sigaction *previous, int signal)
{
  if (previous->sa_flags & SA_SIGINFO)
    return;
  if (previous->sa_handler != SIG_DFL && previous->sa_handler != SIG_IGN && previous->sa_handler)
    previous->sa_handler(signal);
}

// Async-signal-safe.
void _Yn_ServiceWake(int what)
{
  int saved = errno;
  __atomic_or_fetch(&_Pending, what, __ATOMIC_SEQ_CST);
  if (_Pipe[1] >= 0) {
    ssize_t ignored = write(_Pipe[1], "", 1);
    (void)ignored;
  }
  errno = saved;
}

static void _SIGIOHandler(int signal)
{
  _Yn_ServiceWake(_YN_WAKE_INPUT);
  _Chain(&_OldIO, signal);
}

void YnSH_Listen(int)
{
  _Yn_ServiceWake(_YN_WAKE_LISTEN);
}

static void *_ServiceMain(void *)
{
  for (;;) {
    int pending = __atomic_load_n(&_Pending, __ATOMIC_SEQ_CST);
    // Input waits while a block is being written (Yn_IOSignalEnable is 0).
    // The flag is written by the sending threads, the stop flag by whoever
    // stops the service: both are read atomically.
    const bool inputWaits = !__atomic_load_n(&Yn_IOSignalEnable, __ATOMIC_SEQ_CST);
    int timeout = pending == 0 ? -1 : ((pending & _YN_WAKE_INPUT) && inputWaits) ? 10 : 0;
    struct pollfd pfd = {_Pipe[0], POLLIN, 0};
    poll(&pfd, 1, timeout);
    char drain[64];
    while (read(_Pipe[0], drain, sizeof drain) > 0) {
    }
    if (__atomic_load_n(&_Stop, __ATOMIC_SEQ_CST))
      break;
    int what = __atomic_exchange_n(&_Pending, 0, __ATOMIC_SEQ_CST);
    if ((what & _YN_WAKE_INPUT) && !__atomic_load_n(&Yn_IOSignalEnable, __ATOMIC_SEQ_CST)) {
      __atomic_or_fetch(&_Pending, _YN_WAKE_INPUT, __ATOMIC_SEQ_CST);
      what &= ~_YN_WAKE_INPUT;
    }
    if (what & _YN_WAKE_SNAPSHOT)
      _Yn_RegistrySnapshotEvent();
    if ((what & _YN_WAKE_LISTEN) && _Yn_ListenRetryAll() > 0)
      _Yn_AlarmArm();
    if (what & _YN_WAKE_INPUT)
      _Yn_InputPassAll();
  }
  return nullptr;
}

int _Yn_ServiceStart(void)
{
  if (_Started)
    return 0;
  if (pipe2(_Pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    _Pipe[0] = _Pipe[1] = -1;
    return -1;
  }
  __atomic_store_n(&_Stop, 0, __ATOMIC_SEQ_CST);
  if (pthread_create(&_Thread, nullptr, _ServiceMain, nullptr) != 0) {
    close(_Pipe[0]);
    close(_Pipe[1]);
    _Pipe[0] = _Pipe[1] = -1;
    return -1;
  }
  _Started = true;
  return 0;
}

void _Yn_ServiceStop(bool inSignal)
{
  if (!_Started)
    return;
  __atomic_store_n(&_Stop, 1, __ATOMIC_SEQ_CST);
  _Yn_ServiceWake(0);
  if (inSignal)
    return;  // the thread ends by itself; a later stop outside the handler joins it
  if (pthread_equal(_Thread, pthread_self()))
    pthread_detach(_Thread);
  else
    pthread_join(_Thread, nullptr);
  int r = _Pipe[0], w = _Pipe[1];
  _Pipe[0] = _Pipe[1] = -1;
  close(r);
  close(w);
  __atomic_store_n(&_Pending, 0, __ATOMIC_SEQ_CST);
  _Started = false;
}

void _Yn_SIGIOInstall(void)
{
  if (_IOInstalled)
    return;
  _Yn_SignalSet(SIGIO, _SIGIOHandler, &_OldIO);
  Yn_OldSIGIOFunc = (_OldIO.sa_flags & SA_SIGINFO) ? nullptr : _OldIO.sa_handler;
  _IOInstalled = true;
}

void _Yn_AlarmArm(void)
{
  if (!_AlarmInstalled) {
    _Yn_SignalSet(SIGALRM, YnSH_Listen, &_OldAlarm);
    _AlarmInstalled = true;
  }
  int ms = Yn_Interval > 0 ? Yn_Interval : 1;
  struct itimerval timer = {};
  timer.it_value.tv_sec = ms / 1000;
  timer.it_value.tv_usec = (ms % 1000) * 1000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void _Yn_SignalsRestore(bool inSignal)
{
  if (_AlarmInstalled) {
    struct itimerval off = {};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &_OldAlarm, nullptr);
    _AlarmInstalled = false;
  }
  if (_IOInstalled) {
    // Inside a handler the sockets may still be asynchronous: a SIGIO that
    // arrives after the default action is back would end the process.
    if (inSignal && !(_OldIO.sa_flags & SA_SIGINFO) && _OldIO.sa_handler == SIG_DFL) {
      struct sigaction ignore = _OldIO;
      ignore.sa_handler = SIG_IGN;
      sigaction(SIGIO, &ignore, nullptr);
    } else {
      sigaction(SIGIO, &_OldIO, nullptr);
    }
    _IOInstalled = false;
    Yn_OldSIGIOFunc = nullptr;
  }
}
