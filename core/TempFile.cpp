// Temporary files of saves under way, noted in a table of slots that the
// handler of SIGINT, SIGTERM and SIGHUP walks to remove them before the
// program ends. Noting and forgetting take a lock; the handler takes none and reads
// only atomic slots, and the names it may be reading are never freed once it
// has started.
#include "ycore/TempFile.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {

// More saves at once than a program runs; a file past them is still made,
// only not removed on a signal.
constexpr int _SlotCount = 256;
std::atomic<char *> _Noted[_SlotCount];
std::mutex _NotedMutex;
// Set by the handler before it reads a slot: names forgotten from then on
// are left allocated, as the handler may be reading them.
std::atomic<bool> _Removing{false};

// Interrupt, termination request, and the terminal or session going away.
constexpr int _Signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int _SignalCount = (int)(sizeof _Signals / sizeof _Signals[0]);
struct sigaction _Previous[_SignalCount];

void _Note(const char *path)
{
  char *copy = strdup(path);
  if (!copy)
    return;
  std::lock_guard<std::mutex> lock(_NotedMutex);
  for (std::atomic<char *> &slot : _Noted)
    if (!slot.load()) {
      slot.store(copy);
      return;
    }
  free(copy);
}

// Async-signal-safe: lock-free atomics, unlink, sigaction and raise only.
void _RemoveNoted(int signal)
{
  const int saved = errno;
  _Removing.store(true);
  for (std::atomic<char *> &slot : _Noted)
    if (const char *path = slot.load())
      unlink(path);
  // The signal again, as the program had it: it ends the program.
  for (int i = 0; i < _SignalCount; i++)
    if (_Signals[i] == signal)
      sigaction(signal, &_Previous[i], nullptr);
  errno = saved;
  raise(signal);
}

} // namespace

int YTempFile_Create(char *pathTemplate)
{
  if (!pathTemplate) {
    errno = EINVAL;
    return -1;
  }
  // The signals wait while the file is made and noted: one arriving in
  // between would end the program with the new file left behind.
  sigset_t signals, previous;
  sigemptyset(&signals);
  for (int s : _Signals)
    sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, &previous);
  const int fd = mkostemp(pathTemplate, O_CLOEXEC);
  const int made = errno;
  if (fd >= 0)
    _Note(pathTemplate);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = made;
  return fd;
}

void YTempFile_Forget(const char *path)
{
  if (!path)
    return;
  std::lock_guard<std::mutex> lock(_NotedMutex);
  for (std::atomic<char *> &slot : _Noted) {
    char *noted = slot.load();
    if (noted && strcmp(noted, path) == 0) {
      slot.store(nullptr);
      if (!_Removing.load())
        free(noted);
      return;
    }
  }
}

void YTempFile_RemoveOnSignals(void)
{
  static_assert(std::atomic<char *>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
                "the signal handler reads the slots without a lock");
  for (int i = 0; i < _SignalCount; i++) {
    struct sigaction current;
    if (sigaction(_Signals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN ||
        current.sa_handler == _RemoveNoted)
      continue;
    struct sigaction action = {};
    action.sa_handler = _RemoveNoted;
    // None of the signals interrupts the removal.
    sigemptyset(&action.sa_mask);
    for (int s : _Signals)
      sigaddset(&action.sa_mask, s);
    _Previous[i] = current;
    sigaction(_Signals[i], &action, nullptr);
  }
}
