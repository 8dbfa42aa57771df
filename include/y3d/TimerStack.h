/* The nested timing-section profiler: named sections opened and closed on
   one process-wide stack record, `Y3d_TimerStack`, which the main program
   and the plug-ins share.

   Nothing in the main program enables the stack. Code that profiles a run
   sets bit 0 of its Flags (and clears the record the first time, marking
   bit 1), resets it, calls into the program and afterwards collects the
   recorded sections into its summary. A disabled stack costs one bit test
   per TimeStamp_PUSH or TimeStamp_POP.

   The two operations are compiled into each module that times sections:
   they record the source file of their caller, or the name a module gives
   by defining TIMESTAMP_SOURCE before it includes this header. The stack
   is not locked: pushes and pops come from one thread at a time. */
#ifndef Y3D_TIMERSTACK_H
#define Y3D_TIMERSTACK_H

#include "ycore/Defs.h"

#include <stdint.h>

Y_BEGIN_DECLS

/* One opened section. */
typedef struct YTimerStackEntry {
  char Name[256];            /* at most 255 characters; empty when none */
  const char *Function;      /* the function that opened the section */
  const char *File;          /* the source the opening copy is bound to */
  int32_t Line;              /* source line of the push */
  char Bracket;              /* '[': printed around the name in summaries */
  struct YTimerStackEntry *Group; /* summaries: first entry of the same name */
  uint8_t Collected;         /* summaries: entry already counted */
  int64_t Start;             /* microseconds at the push */
  int64_t End;               /* microseconds at the pop; Start until then */
  int64_t Overhead;          /* microseconds spent inside the push */
  int32_t Parent;            /* index of the enclosing section, -1 for none */
  int32_t Summary;           /* -1; set by summaries */
  int32_t Depth;             /* open sections at the push */
} YTimerStackEntry;

enum {
  YTIMERSTACK_ENABLED = 1,     /* pushes and pops record */
  YTIMERSTACK_INITIALISED = 2, /* the enabling code cleared the record */
};

typedef struct YTimerStack {
  int32_t Print;              /* non-zero: every push and pop prints a line */
  YTimerStackEntry *Entries;  /* the sections since the last reset, in opening order */
  int32_t Count;
  int32_t Allocated;
  int32_t Current;            /* the innermost open section; -1 when none */
  int32_t Depth;              /* open sections */
  int64_t LastTime;           /* microseconds at the last push */
  void *Summary;              /* filled by the code that collects a summary */
  int32_t SummaryCount;
  int32_t SummaryAllocated;
  uint8_t Flags;              /* YTIMERSTACK_* */
} YTimerStack;

extern YTimerStack Y3d_TimerStack;

/* The work of TimeStamp_PUSH and TimeStamp_POP once the stack is enabled. */
void YTimerStack_Push(YTimerStack *stack, const char *file, const char *name,
                     const char *function, int32_t line);
void YTimerStack_Pop(YTimerStack *stack, const char *file, int32_t line);

Y_END_DECLS

#ifndef TIMESTAMP_SOURCE
#define TIMESTAMP_SOURCE __FILE__
#endif

/* Opens a section named `name` in `function` at `line`. */
#define TimeStamp_PUSH(name, function, line)                                                  \
  ((Y3d_TimerStack.Flags & YTIMERSTACK_ENABLED)                                               \
       ? YTimerStack_Push(&Y3d_TimerStack, TIMESTAMP_SOURCE, (name), (function), (line))      \
       : (void)0)

/* Closes the innermost section. */
#define TimeStamp_POP(line)                                                                   \
  ((Y3d_TimerStack.Flags & YTIMERSTACK_ENABLED)                                               \
       ? YTimerStack_Pop(&Y3d_TimerStack, TIMESTAMP_SOURCE, (line))                           \
       : (void)0)

#endif
