// The profiling report of a rebuild (see BooleanProfiler.h).
#include "BooleanProfiler.h"

#include "ycore/Log.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_map>

namespace {

// Groups the timer stack's entries by name into an array kept in the stack itself, then prints one
// table row per name. Collecting comes first: it switches the stack off, fills the summaries and
// marks which entries count towards the time. The output step then only reads them. Each summary
// points at its first entry inside the stack, so the table must be written before those entries
// are reused.
YTimerStack &_Stack() { return Y3d_TimerStack; }

BooleanProfileSummary *_Summaries() { return (BooleanProfileSummary *)_Stack().Summary; }

// Room for count summaries; false without memory.
bool _Reserve(int32_t count)
{
  YTimerStack &s = _Stack();
  if (count <= s.SummaryAllocated)
    return true;
  // On failure realloc leaves the old block intact, so Summary and SummaryAllocated still match.
  void *grown = realloc(s.Summary, (size_t)count * sizeof(BooleanProfileSummary));
  if (!grown)
    return false;
  s.Summary = grown;
  s.SummaryAllocated = count;
  return true;
}

} // namespace

int BooleanProfile_Collect(void)
{
  YTimerStack &s = _Stack();
  if (!(s.Flags & YTIMERSTACK_ENABLED))
    return 0;
  // Cleared up front, so a second call returns 0 and keeps the summaries until the stack is
  // enabled again.
  s.Flags &= (uint8_t)~YTIMERSTACK_ENABLED;
  s.SummaryCount = 0;
  // There can't be more names than entries, so reserving Count slots means the array never moves
  // while the loop below fills it.
  if (s.Count <= 0 || !_Reserve(s.Count))
    return 1;
  std::unordered_map<std::string, int32_t> byName;
  for (int32_t i = 0; i < s.Count; i++) {
    YTimerStackEntry &e = s.Entries[i];
    // For a name already seen, emplace inserts nothing and yields the index stored by its first
    // entry.
    auto [it, added] = byName.emplace(e.Name, s.SummaryCount);
    if (added)
      _Summaries()[s.SummaryCount++] = {&e, 0, 0};
    BooleanProfileSummary &summary = _Summaries()[it->second];
    e.Summary = it->second;
    e.Group = summary.First;
    e.Collected = 0;
    summary.Calls++;
  }
  for (int32_t i = 0; i < s.Count; i++) {
    YTimerStackEntry &e = s.Entries[i];
    // An entry inside one of its own name is timed by that one already.
    bool nested = false;
    // The walk covers all ancestors, not just the parent: with A (100 us) > B > A (30 us), the
    // inner A counts as a call, but A's time stays 100 us less overhead.
    for (int32_t p = e.Parent; p >= 0 && p < s.Count && !nested; p = s.Entries[p].Parent)
      nested = s.Entries[p].Summary == e.Summary;
    if (nested) {
      printf("%s[Profiler] %s%sLOOP%s [%s] inside itself  %s() %s:%d\n", YCodeCyan, YCodeNormal,
             YCodeYellow, YCodeNormal, e.Name, e.Function ? e.Function : "",
             e.File ? e.File : "", e.Line);
      continue;
    }
    e.Collected = 1;
    _Summaries()[e.Summary].Time += e.End - e.Start - e.Overhead;
  }
  return 1;
}

void BooleanProfile_Free(void)
{
  YTimerStack &s = _Stack();
  free(s.Summary);
  s.Summary = nullptr;
  // A zero capacity makes the next reservation allocate afresh from the null pointer.
  s.SummaryCount = s.SummaryAllocated = 0;
}

char YTimerStack_ClosingBracket(char open)
{
  switch (open) {
  case '(': return ')';
  case '<': return '>';
  case '[': return ']';
  case '{': return '}';
  case '"': case '#': case '%': case '\'': case '*': case '-': case '/': case ':': case '=':
  case '|':
    return open;
  default: return ' ';
  }
}

void YTimerStack_OutputProfilingInfo(FILE *file)
{
  if (!file)
    return;
  const YTimerStack &s = Y3d_TimerStack;
  const BooleanProfileSummary *summaries = (const BooleanProfileSummary *)s.Summary;
  const int32_t count = summaries ? s.SummaryCount : 0;
  const char *prefixOn = file == stdout ? YCodeCyan : "";
  const char *prefix = file == stdout ? "[Profiler] " : "";
  const char *prefixOff = file == stdout ? YCodeNormal : "";
  // The name column: the deepest nesting plus the longest name and its
  // two brackets.
  int32_t depth = 0, length = 0;
  for (int32_t i = 0; i < count; i++) {
    depth = summaries[i].First->Depth > depth ? summaries[i].First->Depth : depth;
    const int32_t n = (int32_t)strlen(summaries[i].First->Name);
    length = n > length ? n : length;
  }
  // Depth 2 and a longest name of 10 give 14; rows pad to 15 because each name starts with one
  // extra space.
  const int32_t column = depth + length + 2;
  char header[64];
  snprintf(header, sizeof header, "Entries : %lld        Name", (long long)s.Count);
  fprintf(file, "%s%s%s%-*s         Calls      Time       Location\n", prefixOn, prefix, prefixOff,
          column - 4, header);
  for (int32_t i = 0; i < count; i++) {
    const YTimerStackEntry *e = summaries[i].First;
    std::string name(" ");
    name.append((size_t)(e->Depth > 0 ? e->Depth : 0), ' ');
    name += e->Bracket;
    name += e->Name;
    name += YTimerStack_ClosingBracket(e->Bracket);
    fprintf(file, "%s%s%s%-*s %7d  % 8.2lfms   %s() %s:%d\n", prefixOn, prefix, prefixOff,
            column + 1, name.c_str(), summaries[i].Calls, (double)summaries[i].Time / 1000.0,
            e->Function ? e->Function : "", e->File ? e->File : "", e->Line);
  }
  fflush(file);
}
