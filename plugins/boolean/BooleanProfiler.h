// The profiling report of a rebuild: the host's timer stack, which the
// rebuild resets and enables, grouped by section name and written as a
// table of calls and times.
#pragma once

#include "y3d/TimerStack.h"

#include <stdint.h>
#include <stdio.h>

/* One section name of the stack: its first entry (the others point to it
   through their Group field), the number of entries and their time in
   microseconds, without the time of entries nested in one of the same
   name. */
typedef struct BooleanProfileSummary {
  YTimerStackEntry *First;
  int32_t Calls;
  int64_t Time;
} BooleanProfileSummary;

/* Groups the enabled stack's entries into summaries (kept in the stack's
   Summary array), writes a "LOOP" diagnostic for every entry nested in an
   entry of its own name, and disables the stack. Nothing when it was not
   enabled. 1 when the stack was enabled, else 0. */
int BooleanProfile_Collect(void);
/* Releases the summary array. */
void BooleanProfile_Free(void);

/* The character that closes a section name opened by open. */
char YTimerStack_ClosingBracket(char open);
/* Writes the collected summaries to file (lines start with "[Profiler] "
   on standard output). */
void YTimerStack_OutputProfilingInfo(FILE *file);
