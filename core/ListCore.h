/* The one implementation behind every dynamic-array family: making room for
   new elements (exact, step and fitted growth), removing one element, and
   finding an element. Elements are sizes in bytes; the list variable is
   typed (T **), so typed families, record lists and object lists all share
   these templates. Private to the core library. */
#ifndef YCORE_LISTCORE_H
#define YCORE_LISTCORE_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <limits>

namespace ylst {

/* How a list grows when the new elements do not fit. */
enum Growth {
  EXACT,      /* the array holds exactly count elements */
  STEP,       /* grows to count + step; the first allocation holds step elements */
  STEP_ROUND, /* grows to count + n rounded up to a multiple of step */
  FIT         /* resized to exactly count + n unless count + n is below the allocated count */
};

/* What is zero-filled after room was made. */
enum Clear {
  CLEAR_NONE,
  CLEAR_NEW,     /* the new elements */
  CLEAR_NEWROOM  /* the whole newly allocated room (only when the array grew) */
};

/* Where removal leaves the array. */
enum Shrink {
  SHRINK,      /* resized to the new count; released when empty */
  SHRINK_STEP, /* the same, and the allocated count follows the count */
  KEEP         /* memory is kept; only the count drops */
};

/* Appends at the end whatever the count. */
constexpr int64_t APPEND = INT64_MAX;

static inline char *_Bytes(void *p) { return static_cast<char *>(p); }

/* count * size in bytes, or false when it does not fit a size_t. */
static inline bool _ByteSize(int64_t count, int64_t size, size_t *bytes)
{
  if (count < 0 || size <= 0)
    return false;
  unsigned __int128 b = (unsigned __int128)count * (unsigned __int128)size;
  if (b > (unsigned __int128)PTRDIFF_MAX)
    return false;
  *bytes = (size_t)b;
  return true;
}

/* A corrupt list (negative count, or a growth that cannot be computed) is
   released and left empty. */
template <class T, class N>
static void _Corrupt(T **list, N *count, N *allocated)
{
  free(*list);
  *list = nullptr;
  *count = 0;
  if (allocated)
    *allocated = 0;
}

/* Insert position rules: negative means before the current last element
   (0 when empty), beyond the count appends. */
static inline int64_t _Position(int64_t position, int64_t count)
{
  if (position < 0)
    return count > 0 ? count - 1 : 0;
  return position > count ? count : position;
}

/* Makes room for n elements of size bytes at the position and returns the
   address of the first one, or null when memory runs out or the list is
   corrupt. The elements from the position onward move up by n; count (and
   the allocated count of step lists) is updated. allocated is null for
   exact lists. */
template <class T, class N>
static T *_Room(T **list, N *count, N *allocated, N step, int64_t size, int64_t n, int64_t position,
                Growth growth, Clear clear = CLEAR_NONE)
{
  if (!list || !count || size <= 0 || n <= 0 || (growth != EXACT && !allocated))
    return nullptr;
  const int64_t have = *count;
  if (have < 0 || (have > 0 && !*list)) {
    _Corrupt(list, count, allocated);
    return nullptr;
  }
  constexpr int64_t maxCount = std::numeric_limits<N>::max();
  if (n > maxCount - have) {  /* the count itself would overflow */
    if (growth != EXACT)
      _Corrupt(list, count, allocated);
    return nullptr;
  }
  const int64_t need = have + n;
  const int64_t room = (growth == EXACT || !*list) ? have : (int64_t)*allocated;

  int64_t newRoom = -1; /* -1: the array keeps its size */
  switch (growth) {
  case EXACT:
    newRoom = need;
    break;
  case STEP:
  case STEP_ROUND:
    if (need > room) {
      int64_t s = step;
      if (s <= 0) {
        _Corrupt(list, count, allocated);
        return nullptr;
      }
      if (growth == STEP) {
        /* count + step, and never less than what the insertion needs */
        newRoom = (s > maxCount - have) ? -2 : have + s;
        if (newRoom >= 0 && newRoom < need)
          newRoom = need;
      } else {
        int64_t units = need / s + (need % s != 0);
        newRoom = (units > maxCount / s) ? -2 : units * s;
      }
      if (newRoom == -2) {
        _Corrupt(list, count, allocated);
        return nullptr;
      }
    }
    break;
  case FIT:
    if (!*list || need >= room)
      newRoom = need;
    break;
  }

  char *base = _Bytes(*list);
  if (newRoom >= 0) {
    size_t bytes;
    void *grown = nullptr;
    if (_ByteSize(newRoom, size, &bytes) && bytes > 0)
      grown = realloc(*list, bytes);
    if (!grown) {
      if (growth == FIT)
        _Corrupt(list, count, allocated);
      return nullptr;
    }
    base = _Bytes(grown);
    *list = static_cast<T *>(grown);
    if (allocated)
      *allocated = (N)newRoom;
    if (clear == CLEAR_NEWROOM)
      memset(base + have * size, 0, (size_t)((newRoom - have) * size));
  }

  const int64_t at = _Position(position, have);
  if (at < have)
    memmove(base + (at + n) * size, base + at * size, (size_t)((have - at) * size));
  *count = (N)need;
  if (clear == CLEAR_NEW)
    memset(base + at * size, 0, (size_t)(n * size));
  return static_cast<T *>(static_cast<void *>(base + at * size));
}

/* Removes the element at index (which must lie in 0 .. count - 1). */
template <class T, class N>
static void _RemoveAt(T **list, N *count, N *allocated, int64_t size, int64_t index, Shrink shrink)
{
  char *base = _Bytes(*list);
  const int64_t left = (int64_t)*count - 1;
  if (index < left)
    memmove(base + index * size, base + (index + 1) * size, (size_t)((left - index) * size));
  *count = (N)left;
  if (shrink == KEEP)
    return;
  if (left == 0) {
    free(*list);
    *list = nullptr;
  } else if (void *smaller = realloc(*list, (size_t)(left * size))) {
    *list = static_cast<T *>(smaller);
  }
  if (shrink == SHRINK_STEP && allocated)
    *allocated = (N)left;
}

/* Index of the first element equal to value, or -1. */
template <class T>
static int64_t _Find(const T *list, int64_t count, T value)
{
  if (!list)
    return -1;
  for (int64_t i = 0; i < count; i++)
    if (list[i] == value)
      return i;
  return -1;
}

} // namespace ylst

#endif
