// The profiler's stack: a push appends an entry and makes it the innermost
// open section, a pop stamps its end and returns to its parent. Entries stay
// until the profiling code resets the count; the array only grows.
#include "y3d/TimerStack.h"

#include "ycore/Time.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

YTimerStack Y3d_TimerStack = {0, nullptr, 0, 0, -1, 0, 0, nullptr, 0, 0, 0};

namespace {

const char _Cyan[] = "\x1b[36m", _Red[] = "\x1b[31m", _Normal[] = "\x1b[0m";

// "[Profiler] file:line " padded to column 32, then a space per open section.
void _PrintPlace(const char *file, int32_t line, int32_t depth)
{
  printf("%s[Profiler] %s", _Cyan, _Normal);
  int printed = printf("%s:%d ", file, line);
  if (printed < 32)
    printf("%*s", 32 - printed, "");
  if (depth > 0)
    printf("%*s", depth, "");
}

} // namespace

void YTimerStack_Push(YTimerStack *stack, const char *file, const char *name,
                      const char *function, int32_t line)
{
  if (!(stack->Flags & YTIMERSTACK_ENABLED))
    return;
  const int64_t now = Y_GetMicroseconds();
  stack->LastTime = now;
  if (stack->Print) {
    _PrintPlace(file, line, stack->Depth);
    printf("{% 3d PUSH [%s]\n", stack->Depth, name ? name : "");
    fflush(stdout);
  }
  if (stack->Count >= stack->Allocated) {
    const int32_t allocated = stack->Count ? stack->Count * 2 : 256;
    void *grown = realloc(stack->Entries, (size_t)allocated * sizeof(YTimerStackEntry));
    if (!grown) {
      // Out of memory: the profile ends here, rather than a later pop
      // closing the wrong section.
      stack->Flags &= (uint8_t)~YTIMERSTACK_ENABLED;
      return;
    }
    stack->Entries = (YTimerStackEntry *)grown;
    stack->Allocated = allocated;
  }
  YTimerStackEntry *e = &stack->Entries[stack->Count];
  snprintf(e->Name, sizeof e->Name, "%s", name ? name : "");
  e->Function = function;
  e->File = file;
  e->Line = line;
  e->Bracket = '[';
  e->Group = nullptr;
  e->Collected = 0;
  e->Start = e->End = now;
  e->Parent = stack->Current;
  e->Summary = -1;
  e->Depth = stack->Depth;
  stack->Current = stack->Count++;
  stack->Depth++;
  e->Overhead = Y_GetMicroseconds() - now;
}

void YTimerStack_Pop(YTimerStack *stack, const char *file, int32_t line)
{
  if (!(stack->Flags & YTIMERSTACK_ENABLED))
    return;
  const int64_t now = Y_GetMicroseconds();
  if (stack->Depth <= 0) {
    printf("%s[Profiler] %s%s:%d  %sTIMER STACK UNDERFLOW %d\n%s", _Cyan, _Normal, file, line,
           _Red, stack->Depth, _Normal);
    fflush(stdout);
    return;
  }
  stack->Depth--;
  stack->Entries[stack->Current].End = now;
  if (stack->Print) {
    _PrintPlace(file, line, stack->Depth);
    printf("}POP % 3d\n", stack->Depth);
    fflush(stdout);
  }
  stack->Current = stack->Entries[stack->Current].Parent;
}
