// Timers and time-outs: one process-wide array of timers kept in due-time
// order, so that the event loop reads the earliest due time from its head
// and a firing pass stops at the first timer that is not due.
#include <stdlib.h>

#include <algorithm>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Time.h"
#include "xy/Timer.h"

XyTimer **XyTimeOut_s = nullptr;
int64_t XyTimeOut_s_Count = 0, XyTimeOut_s_CountAllocated = 0;

namespace {

uint32_t TimerID = 1;
XyTimer **TimeOutTmpBuffer = nullptr;
uint32_t TimeOutTmpBufferNumOfTimeOutsAllocated = 0;
uint8_t InXyHandleTimeOuts = 0;

// Drops one reference; the record goes with the last (or when none was left).
void _Release(XyTimer *timer)
{
  if (timer->RefCount <= 1) {
    free(timer);
    return;
  }
  timer->RefCount--;
}

// Index before the first timer due strictly later: equal due times keep the
// order in which they came.
int64_t _InsertionIndex(int64_t due)
{
  XyTimer **end = XyTimeOut_s + XyTimeOut_s_Count;
  return std::upper_bound(XyTimeOut_s, end, due,
                          [](int64_t d, const XyTimer *t) { return d < t->Due; }) -
         XyTimeOut_s;
}

bool _Insert(XyTimer *timer)
{
  return YLst_PointerInsertA((void ***)&XyTimeOut_s, &XyTimeOut_s_Count,
                             &XyTimeOut_s_CountAllocated, 8, _InsertionIndex(timer->Due),
                             timer) == 0;
}

int64_t _IndexOf(uint32_t id)
{
  for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
    if (XyTimeOut_s[i]->Id == id)
      return i;
  return -1;
}

// now + delay without overflow.
int64_t _DueAfter(int64_t now, int64_t delay)
{
  int64_t due;
  if (__builtin_add_overflow(now, delay, &due))
    return delay > 0 ? INT64_MAX : INT64_MIN;
  return due;
}

uint32_t _Add(int64_t delay, XyTimerProc proc, void *closure, bool repeating)
{
  // A repeating timer advances by its period at every firing: it needs one.
  if (delay == 0 || (repeating && delay < 1))
    return 0;
  XyTimer *timer = (XyTimer *)malloc(sizeof(XyTimer));
  if (!timer)
    return 0;
  *timer = {1, TimerID, _DueAfter(Y_GetMicroseconds(), delay), delay, proc, closure, 1,
            (uint8_t)repeating};
  if (!_Insert(timer)) {
    free(timer);
    return 0;
  }
  return TimerID++;
}

// A period in ms as µs; 0 when it does not fit.
int64_t _MsToUs(int64_t ms)
{
  int64_t us;
  return __builtin_mul_overflow(ms, (int64_t)1000, &us) ? 0 : us;
}

} // namespace

uint32_t XyTimeOut_Add(int32_t delayMs, XyTimerProc proc, void *closure)
{
  return _Add((int64_t)delayMs * 1000, proc, closure, false);
}

uint32_t XyTimeOut_AddMicro(int64_t delayUs, XyTimerProc proc, void *closure)
{
  return _Add(delayUs, proc, closure, false);
}

uint32_t XyTimer_Add(int32_t periodMs, XyTimerProc proc, void *closure)
{
  return _Add((int64_t)periodMs * 1000, proc, closure, true);
}

uint32_t XyTimer_AddMicro(int64_t periodUs, XyTimerProc proc, void *closure)
{
  return _Add(periodUs, proc, closure, true);
}

void XyTimer_SetIntervalMicro(uint32_t id, uint64_t periodUs)
{
  int64_t now = Y_GetMicroseconds();
  YDiag(YCodeNormal, "timer %u period %llu us", id, (unsigned long long)periodUs);
  int64_t at = _IndexOf(id);
  // A period of 0 (or one beyond the clock's range) would stop the timer's
  // grid from advancing.
  if (at < 0 || periodUs == 0 || periodUs > (uint64_t)INT64_MAX)
    return;
  XyTimer *timer = XyTimeOut_s[at];
  YLst_PointerRemoveByIndexNoRealloc((void ***)&XyTimeOut_s, &XyTimeOut_s_Count, at);
  timer->Period = (int64_t)periodUs;
  timer->Due = _DueAfter(now, timer->Period);
  _Insert(timer);
}

void XyTimer_SetInterval(uint32_t id, uint64_t periodMs)
{
  XyTimer_SetIntervalMicro(id, periodMs > (uint64_t)INT64_MAX ? 0 : (uint64_t)_MsToUs((int64_t)periodMs));
}

void XyTimer_Remove(uint32_t id)
{
  int64_t at = _IndexOf(id);
  if (at < 0)
    return;
  XyTimer *timer = XyTimeOut_s[at];
  // A firing pass that still holds it skips it.
  if (timer->RefCount > 1)
    timer->Active = 0;
  _Release(timer);
  YLst_PointerRemoveByIndexNoRealloc((void ***)&XyTimeOut_s, &XyTimeOut_s_Count, at);
}

int _Compare(const void *a, const void *b)
{
  int64_t x = (*(XyTimer *const *)a)->Due, y = (*(XyTimer *const *)b)->Due;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Moves a repeating timer to the first instant of its grid after now and
// returns how many instants passed (at least 1), clamped to 32 bits.
static int32_t _Advance(XyTimer *timer, int64_t now)
{
  int64_t q = (now - timer->Due) / timer->Period;
  int64_t due;
  if (__builtin_mul_overflow(q, timer->Period, &due) || __builtin_add_overflow(timer->Due, due, &due))
    due = INT64_MAX;
  if (due <= now) {
    due = _DueAfter(due, timer->Period);
    q++;
  }
  timer->Due = due;
  return (int32_t)std::min<int64_t>(q, INT32_MAX);
}

int64_t _Xy_HandleTimers(int64_t now)
{
  if (InXyHandleTimeOuts)
    return 0;
  int64_t due = 0;
  while (due < XyTimeOut_s_Count && XyTimeOut_s[due]->Due <= now)
    XyTimeOut_s[due++]->RefCount++;
  if (due > 0) {
    if (TimeOutTmpBufferNumOfTimeOutsAllocated < (uint64_t)due) {
      XyTimer **grown = (XyTimer **)realloc(TimeOutTmpBuffer, (size_t)due * sizeof(XyTimer *));
      if (!grown) {
        for (int64_t i = 0; i < due; i++)
          XyTimeOut_s[i]->RefCount--;
        return 0;
      }
      TimeOutTmpBuffer = grown;
      TimeOutTmpBufferNumOfTimeOutsAllocated = (uint32_t)due;
    }
    std::copy(XyTimeOut_s, XyTimeOut_s + due, TimeOutTmpBuffer);
    for (int64_t i = 0; i < due; i++) {
      XyTimer *timer = TimeOutTmpBuffer[i];
      if (!timer->Active)
        continue;
      int32_t elapsed = 0;
      if (timer->Repeating)
        elapsed = _Advance(timer, now);
      else
        timer->Active = 0;
      InXyHandleTimeOuts = 1;
      timer->Proc(timer->Closure, &timer->Id, elapsed, timer);
      InXyHandleTimeOuts = 0;
    }
    for (int64_t i = 0; i < due; i++)
      _Release(TimeOutTmpBuffer[i]);

    // Fired time-outs leave; the rest is sorted again by due time, ties
    // keeping their order.
    int64_t kept = 0;
    for (int64_t i = 0; i < XyTimeOut_s_Count; i++) {
      XyTimer *timer = XyTimeOut_s[i];
      if (timer->Active)
        XyTimeOut_s[kept++] = timer;
      else
        _Release(timer);
    }
    XyTimeOut_s_Count = kept;
    std::stable_sort(XyTimeOut_s, XyTimeOut_s + kept,
                     [](const XyTimer *a, const XyTimer *b) { return a->Due < b->Due; });
  }
  if (XyTimeOut_s_Count == 0)
    return 0;
  return XyTimeOut_s[0]->Due - now;
}

void _XyTimersFree(void)
{
  for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
    _Release(XyTimeOut_s[i]);
  free(XyTimeOut_s);
  XyTimeOut_s = nullptr;
  XyTimeOut_s_Count = XyTimeOut_s_CountAllocated = 0;
  free(TimeOutTmpBuffer);
  TimeOutTmpBuffer = nullptr;
  TimeOutTmpBufferNumOfTimeOutsAllocated = 0;
}
