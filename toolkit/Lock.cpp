// Application and process locks: hooks that stay null in a single-threaded
// program, so that every bracket costs one test; XyToolkitThreadInitialize
// installs recursive locks, and an application created afterwards gets its
// own lock with a stack of threads that yielded it while waiting for input.
#include <pthread.h>
#include <stdlib.h>

#include "xy/App.h"

void (*_XyProcessLock)(void) = nullptr;
void (*_XyProcessUnlock)(void) = nullptr;
void (*_XyInitAppLock)(XyApp *app) = nullptr;

void XyAppLock(XyApp *app)
{
  if (app && app->Lock)
    app->Lock(app);
}

void XyAppUnlock(XyApp *app)
{
  if (app && app->Unlock)
    app->Unlock(app);
}

void XyProcessLock(void)
{
  if (_XyProcessLock)
    _XyProcessLock();
}

void XyProcessUnlock(void)
{
  if (_XyProcessUnlock)
    _XyProcessUnlock();
}

namespace {

// A lock that its holder may take again; each take is matched by a release.
struct _RecursiveLock {
  pthread_mutex_t Mutex;
  pthread_cond_t Condition;
  int32_t Level;
  bool Held;
  pthread_t Holder;
};

_RecursiveLock _Process = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER};

struct _StackEntry {
  pthread_t Thread;
  pthread_cond_t *Condition;
};

struct _AppLockRecord {
  _RecursiveLock Lock;
  uint32_t StackSize;
  int32_t StackTop;
  _StackEntry *Stack;
};

void _Lock(_RecursiveLock *lock)
{
  pthread_mutex_lock(&lock->Mutex);
  pthread_t self = pthread_self();
  if (lock->Held && pthread_equal(lock->Holder, self)) {
    lock->Level++;
  } else {
    while (lock->Held)
      pthread_cond_wait(&lock->Condition, &lock->Mutex);
    lock->Held = true;
    lock->Holder = self;
  }
  pthread_mutex_unlock(&lock->Mutex);
}

void _Unlock(_RecursiveLock *lock)
{
  pthread_mutex_lock(&lock->Mutex);
  if (lock->Level > 0) {
    lock->Level--;
  } else {
    lock->Held = false;
    pthread_cond_broadcast(&lock->Condition);
  }
  pthread_mutex_unlock(&lock->Mutex);
}

_AppLockRecord *_Record(XyApp *app)
{
  return (_AppLockRecord *)app->LockRecord;
}

bool _GrowStack(_AppLockRecord *record)
{
  uint32_t size = record->StackSize + 16;
  _StackEntry *stack = (_StackEntry *)realloc(record->Stack, size * sizeof(_StackEntry));
  if (!stack)
    return false;
  for (uint32_t i = record->StackSize; i < size; i++) {
    stack[i].Condition = (pthread_cond_t *)malloc(sizeof(pthread_cond_t));
    pthread_cond_init(stack[i].Condition, nullptr);
  }
  record->Stack = stack;
  record->StackSize = size;
  return true;
}

} // namespace

void _ProcessLock(void)
{
  _Lock(&_Process);
}

void _ProcessUnlock(void)
{
  _Unlock(&_Process);
}

void _AppLock(XyApp *app)
{
  _Lock(&_Record(app)->Lock);
}

void _AppUnlock(XyApp *app)
{
  _Unlock(&_Record(app)->Lock);
}

// Frees the lock whatever its level, remembering the level; a thread that
// pushes itself gets the lock back in last-in, first-out order.
void _YieldAppLock(XyApp *app, uint8_t *pushThread, uint8_t *pushedThread, int32_t *level)
{
  _AppLockRecord *r = _Record(app);
  pthread_mutex_lock(&r->Lock.Mutex);
  *level = r->Lock.Level;
  if (*pushThread) {
    *pushThread = 0;
    *pushedThread = 1;
    if (r->StackTop + 1 >= (int32_t)r->StackSize)
      _GrowStack(r);
    r->StackTop++;
    r->Stack[r->StackTop].Thread = pthread_self();
  }
  r->Lock.Level = 0;
  r->Lock.Held = false;
  pthread_cond_broadcast(&r->Lock.Condition);
  pthread_mutex_unlock(&r->Lock.Mutex);
}

// Waits until the lock is free and no thread that yielded after this one
// still waits for it. Waiters check their turn under the mutex and the lock
// wakes them all when it is freed, so that the thread whose turn it is can
// never sleep through its wake-up.
void _RestoreAppLock(XyApp *app, int32_t level, uint8_t *pushedThread)
{
  _AppLockRecord *r = _Record(app);
  pthread_t self = pthread_self();
  pthread_mutex_lock(&r->Lock.Mutex);
  for (;;) {
    while (r->Lock.Held)
      pthread_cond_wait(&r->Lock.Condition, &r->Lock.Mutex);
    int32_t mine = r->StackTop;
    while (mine >= 0 && !pthread_equal(r->Stack[mine].Thread, self))
      mine--;
    if (mine < 0 || mine == r->StackTop)
      break;
    pthread_cond_wait(r->Stack[mine].Condition, &r->Lock.Mutex);
  }
  r->Lock.Held = true;
  r->Lock.Holder = self;
  r->Lock.Level = level;
  if (*pushedThread) {
    *pushedThread = 0;
    r->StackTop--;
    if (r->StackTop >= 0)
      pthread_cond_signal(r->Stack[r->StackTop].Condition);
  }
  pthread_mutex_unlock(&r->Lock.Mutex);
}

void _FreeAppLock(XyApp *app)
{
  _AppLockRecord *r = _Record(app);
  if (!r)
    return;
  pthread_mutex_destroy(&r->Lock.Mutex);
  pthread_cond_destroy(&r->Lock.Condition);
  for (uint32_t i = 0; i < r->StackSize; i++) {
    pthread_cond_destroy(r->Stack[i].Condition);
    free(r->Stack[i].Condition);
  }
  free(r->Stack);
  free(r);
  app->LockRecord = nullptr;
}

void _InitAppLock(XyApp *app)
{
  _AppLockRecord *r = (_AppLockRecord *)calloc(1, sizeof(_AppLockRecord));
  if (!r)
    return;
  pthread_mutex_init(&r->Lock.Mutex, nullptr);
  pthread_cond_init(&r->Lock.Condition, nullptr);
  r->StackTop = -1;
  _GrowStack(r);
  app->LockRecord = r;
  app->Lock = _AppLock;
  app->Unlock = _AppUnlock;
  app->Yield = _YieldAppLock;
  app->Restore = _RestoreAppLock;
  app->FreeLock = _FreeAppLock;
}

int XyToolkitThreadInitialize(void)
{
  if (_XyProcessLock)
    return 1;
  _XyProcessLock = _ProcessLock;
  _XyProcessUnlock = _ProcessUnlock;
  _XyInitAppLock = _InitAppLock;
  return 1;
}
