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

// The process lock: recursive for its holder.
struct _ProcessLockRecord {
  bool Initialised;
  pthread_mutex_t Mutex;
  int32_t Level;
  bool Held;
  pthread_t Holder;
  pthread_cond_t Condition;
} _Process;

struct _StackEntry {
  pthread_t Thread;
  pthread_cond_t *Condition;
};

struct _AppLockRecord {
  pthread_mutex_t *Mutex;
  int32_t Level;
  uint32_t StackSize;
  int32_t StackTop;
  _StackEntry *Stack;
  bool Held;
  pthread_t Holder;
  pthread_cond_t *Condition;
};

void _Lock(pthread_mutex_t *mutex, pthread_cond_t *condition, bool *held, pthread_t *holder,
           int32_t *level)
{
  pthread_mutex_lock(mutex);
  pthread_t self = pthread_self();
  if (*held && pthread_equal(*holder, self)) {
    (*level)++;
  } else {
    while (*held)
      pthread_cond_wait(condition, mutex);
    *held = true;
    *holder = self;
  }
  pthread_mutex_unlock(mutex);
}

void _Unlock(pthread_mutex_t *mutex, pthread_cond_t *condition, bool *held, int32_t *level)
{
  pthread_mutex_lock(mutex);
  if (*level > 0) {
    (*level)--;
  } else {
    *held = false;
    pthread_cond_broadcast(condition);
  }
  pthread_mutex_unlock(mutex);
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
  _Lock(&_Process.Mutex, &_Process.Condition, &_Process.Held, &_Process.Holder, &_Process.Level);
}

void _ProcessUnlock(void)
{
  _Unlock(&_Process.Mutex, &_Process.Condition, &_Process.Held, &_Process.Level);
}

void _AppLock(XyApp *app)
{
  _AppLockRecord *r = _Record(app);
  _Lock(r->Mutex, r->Condition, &r->Held, &r->Holder, &r->Level);
}

void _AppUnlock(XyApp *app)
{
  _AppLockRecord *r = _Record(app);
  _Unlock(r->Mutex, r->Condition, &r->Held, &r->Level);
}

// Frees the lock whatever its level, remembering the level; a thread that
// pushes itself gets the lock back in last-in, first-out order.
void _YieldAppLock(XyApp *app, uint8_t *pushThread, uint8_t *pushedThread, int32_t *level)
{
  _AppLockRecord *r = _Record(app);
  pthread_mutex_lock(r->Mutex);
  *level = r->Level;
  if (*pushThread) {
    *pushThread = 0;
    *pushedThread = 1;
    if (r->StackTop + 1 >= (int32_t)r->StackSize)
      _GrowStack(r);
    r->StackTop++;
    r->Stack[r->StackTop].Thread = pthread_self();
  }
  r->Level = 0;
  r->Held = false;
  pthread_cond_broadcast(r->Condition);
  pthread_mutex_unlock(r->Mutex);
}

// Waits until the lock is free and no thread that yielded after this one
// still waits for it. Waiters check their turn under the mutex and the lock
// wakes them all when it is freed, so that the thread whose turn it is can
// never sleep through its wake-up.
void _RestoreAppLock(XyApp *app, int32_t level, uint8_t *pushedThread)
{
  _AppLockRecord *r = _Record(app);
  pthread_t self = pthread_self();
  pthread_mutex_lock(r->Mutex);
  for (;;) {
    while (r->Held)
      pthread_cond_wait(r->Condition, r->Mutex);
    int32_t mine = r->StackTop;
    while (mine >= 0 && !pthread_equal(r->Stack[mine].Thread, self))
      mine--;
    if (mine < 0 || mine == r->StackTop)
      break;
    pthread_cond_wait(r->Stack[mine].Condition, r->Mutex);
  }
  r->Held = true;
  r->Holder = self;
  r->Level = level;
  if (*pushedThread) {
    *pushedThread = 0;
    r->StackTop--;
    if (r->StackTop >= 0)
      pthread_cond_signal(r->Stack[r->StackTop].Condition);
  }
  pthread_mutex_unlock(r->Mutex);
}

void _FreeAppLock(XyApp *app)
{
  _AppLockRecord *r = _Record(app);
  if (!r)
    return;
  pthread_mutex_destroy(r->Mutex);
  free(r->Mutex);
  pthread_cond_destroy(r->Condition);
  free(r->Condition);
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
  r->Mutex = (pthread_mutex_t *)malloc(sizeof(pthread_mutex_t));
  r->Condition = (pthread_cond_t *)malloc(sizeof(pthread_cond_t));
  pthread_mutex_init(r->Mutex, nullptr);
  pthread_cond_init(r->Condition, nullptr);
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
  if (!_Process.Initialised) {
    pthread_mutex_init(&_Process.Mutex, nullptr);
    pthread_cond_init(&_Process.Condition, nullptr);
    _Process.Level = 0;
    _Process.Held = false;
    _Process.Initialised = true;
  }
  _XyProcessLock = _ProcessLock;
  _XyProcessUnlock = _ProcessUnlock;
  _XyInitAppLock = _InitAppLock;
  return 1;
}
