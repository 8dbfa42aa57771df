/* Timers and time-outs: one process-wide list sorted by due time, fired by
   the event loop. Times are microseconds of the wall clock. */
#ifndef XY_TIMER_H
#define XY_TIMER_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

typedef struct XyTimer XyTimer;

/* Called with the closure, the address of the timer's id, the grid instants
   that passed (0 for a time-out, at least 1 for a repeating timer) and the
   record. It may add and remove timers, itself included. */
typedef void (*XyTimerProc)(void *closure, uint32_t *id, int32_t elapsed, XyTimer *timer);

struct XyTimer {
  int32_t RefCount;            /* 1 while listed; raised while a firing pass holds it */
  uint32_t Id;                 /* never 0 */
  int64_t Due;                 /* absolute, µs */
  int64_t Period;              /* the delay it was added with, µs */
  XyTimerProc Proc;
  void *Closure;
  uint8_t Active;
  uint8_t Repeating;
};

/* The list, earliest first; the event loop reads its head. */
extern XyTimer **XyTimeOut_s;
extern int64_t XyTimeOut_s_Count, XyTimeOut_s_CountAllocated;

uint32_t XyTimeOut_Add(int32_t delayMs, XyTimerProc proc, void *closure);
uint32_t XyTimeOut_AddMicro(int64_t delayUs, XyTimerProc proc, void *closure);
uint32_t XyTimer_Add(int32_t periodMs, XyTimerProc proc, void *closure);
uint32_t XyTimer_AddMicro(int64_t periodUs, XyTimerProc proc, void *closure);
void XyTimer_SetInterval(uint32_t id, uint64_t periodMs);
void XyTimer_SetIntervalMicro(uint32_t id, uint64_t periodUs);
void XyTimer_Remove(uint32_t id);
/* Fires the timers due at `now`; returns µs from now to the next due time,
   0 when none is left or when called from inside a timer procedure. */
int64_t _Xy_HandleTimers(int64_t now);
void _XyTimersFree(void);
int _Compare(const void *a, const void *b);

Y_END_DECLS

#endif
