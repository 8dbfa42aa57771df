// In-place sort with a caller context: a non-recursive quicksort that leaves
// runs of up to four elements to a final insertion sort.
#include "ycore/Sort.h"

enum { _MaxThresh = 4, _StackPairs = 64 };

static void _Swap(char *a, char *b, size_t size)
{
  while (size--) {
    char t = *a;
    *a++ = *b;
    *b++ = t;
  }
}

static void _QuickSortRuns(char *base, size_t count, size_t size, YSortCompareFunc compare,
                           void *context)
{
  const size_t threshold = _MaxThresh * size;
  struct { char *lo, *hi; } stack[_StackPairs];
  int top = 0;
  char *lo = base;
  char *hi = base + size * (count - 1);
  for (;;) {
    // Median of three: lo <= mid <= hi afterwards.
    char *mid = lo + size * ((size_t)(hi - lo) / size / 2);
    if (compare(mid, lo, context) < 0)
      _Swap(mid, lo, size);
    if (compare(hi, mid, context) < 0) {
      _Swap(mid, hi, size);
      if (compare(mid, lo, context) < 0)
        _Swap(mid, lo, size);
    }

    char *left = lo + size;
    char *right = hi - size;
    do {
      // mid is a sentinel for both scans; the bounds only guard against a
      // comparison that contradicts itself.
      while (left < hi && compare(left, mid, context) < 0)
        left += size;
      while (right > lo && compare(mid, right, context) < 0)
        right -= size;
      if (left < right) {
        _Swap(left, right, size);
        if (mid == left)
          mid = right;
        else if (mid == right)
          mid = left;
        left += size;
        right -= size;
      } else if (left == right) {
        left += size;
        right -= size;
        break;
      }
    } while (left <= right);

    // Small sides are left to the insertion sort; of two large sides the
    // larger waits on the stack, which therefore never holds more than
    // log2(count) pairs.
    if ((size_t)(right - lo) <= threshold) {
      if ((size_t)(hi - left) <= threshold) {
        if (top == 0)
          return;
        --top;
        lo = stack[top].lo;
        hi = stack[top].hi;
      } else {
        lo = left;
      }
    } else if ((size_t)(hi - left) <= threshold) {
      hi = right;
    } else if ((right - lo) > (hi - left)) {
      stack[top].lo = lo;
      stack[top].hi = right;
      ++top;
      lo = left;
    } else {
      stack[top].lo = left;
      stack[top].hi = hi;
      ++top;
      hi = right;
    }
  }
}

void YQSort_r(void *base, size_t count, size_t size, YSortCompareFunc compare, void *context)
{
  if (!base || count == 0 || size == 0 || !compare)
    return;
  char *const first = (char *)base;
  if (count > _MaxThresh)
    _QuickSortRuns(first, count, size, compare, context);

  // The smallest of the first five elements goes to the front as a sentinel.
  size_t smallest = 0;
  const size_t head = count < _MaxThresh + 1 ? count : _MaxThresh + 1;
  for (size_t i = 1; i < head; ++i)
    if (compare(first + i * size, first + smallest * size, context) < 0)
      smallest = i;
  if (smallest != 0)
    _Swap(first + smallest * size, first, size);

  for (size_t i = 2; i < count; ++i) {
    char *run = first + i * size;
    size_t at = i;
    while (at > 1 && compare(run, first + (at - 1) * size, context) < 0)
      --at;
    if (at == i)
      continue;
    // Rotate the bytes of [at, i] right by one element, byte column by column.
    char *dest = first + at * size;
    for (char *trav = run + size - 1; trav >= run; --trav) {
      char c = *trav;
      char *h = trav;
      for (char *l = trav - size; l >= dest; l -= size) {
        *h = *l;
        h = l;
      }
      *h = c;
    }
  }
}
