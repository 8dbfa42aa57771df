// Record lists, backup and restore by index, remapping tables and the index
// comparison functions.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "ListCore.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Result.h"

using namespace ylst;

/* Records. */

void *YLst_StructAdd(void **list, int64_t *count, int64_t size)
{
  return _Room(list, count, (int64_t *)nullptr, (int64_t)0, size, 1, APPEND, EXACT);
}

void *YLst_StructAdd_i32(void **list, int32_t *count, int32_t size)
{
  return _Room(list, count, (int32_t *)nullptr, 0, size, 1, APPEND, EXACT);
}

void *YLst_StructAddClr(void **list, int64_t *count, int64_t size)
{
  return _Room(list, count, (int64_t *)nullptr, (int64_t)0, size, 1, APPEND, EXACT, CLEAR_NEW);
}

void *YLst_StructInsert(void **list, int64_t *count, int64_t size, int64_t position)
{
  return _Room(list, count, (int64_t *)nullptr, (int64_t)0, size, 1, position, EXACT);
}

void *YLst_StructInsert_i32(void **list, int32_t *count, int32_t size, int32_t position)
{
  return _Room(list, count, (int32_t *)nullptr, 0, size, 1, position, EXACT);
}

void *YLst_StructsInsert(void **list, int64_t *count, int64_t size, int64_t n, int64_t position)
{
  return _Room(list, count, (int64_t *)nullptr, (int64_t)0, size, n, position, EXACT);
}

void *YLst_StructAddA(void **list, int64_t *count, int64_t *allocated, int64_t step, int64_t size)
{
  return _Room(list, count, allocated, step, size, 1, APPEND, STEP);
}

void *YLst_StructAddAClr(void **list, int64_t *count, int64_t *allocated, int64_t step, int64_t size)
{
  return _Room(list, count, allocated, step, size, 1, APPEND, STEP, CLEAR_NEW);
}

void *YLst_StructAddAClrNew(void **list, int64_t *count, int64_t *allocated, int64_t step, int64_t size)
{
  return _Room(list, count, allocated, step, size, 1, APPEND, STEP, CLEAR_NEWROOM);
}

void *YLst_StructInsertA(void **list, int64_t *count, int64_t *allocated, int64_t step, int64_t size,
                         int64_t position)
{
  return _Room(list, count, allocated, step, size, 1, position, STEP);
}

void *YLst_StructsInsertA(void **list, int64_t *count, int64_t *allocated, int64_t step, int64_t size,
                          int64_t n, int64_t position)
{
  return _Room(list, count, allocated, step, size, n, position, STEP_ROUND);
}

void *YLst_StructsAddA(void **list, int64_t *count, int64_t *allocated, int64_t size, int64_t n)
{
  return _Room(list, count, allocated, (int64_t)0, size, n, APPEND, FIT);
}

static int _StructRemoveByIndex(void **list, int64_t *count, int64_t size, int64_t index, Shrink shrink)
{
  if (!list || !count || size <= 0)
    return YRES_INVALID_PARAMETERS;
  if (*count <= 0 || !*list)
    return YRES_EMPTY_LIST;
  if (index < 0 || index >= *count)
    return YRES_OUT_OF_RANGE;
  _RemoveAt(list, count, (int64_t *)nullptr, size, index, shrink);
  return YRES_SUCCESS;
}

int YLst_StructRemoveByIndex(void **list, int64_t *count, int64_t size, int64_t index)
{
  return _StructRemoveByIndex(list, count, size, index, SHRINK);
}

int YLst_StructRemoveByIndexNoRealloc(void **list, int64_t *count, int64_t size, int64_t index)
{
  return _StructRemoveByIndex(list, count, size, index, KEEP);
}

/* memcpy that accepts empty copies from or to a null array. */
static inline void _Copy(void *to, const void *from, int64_t bytes)
{
  if (bytes > 0)
    memcpy(to, from, (size_t)bytes);
}

/* Walks the usable entries of an ascending index list: entries that are out
   of range or not above their predecessor are passed over, so a faulty list
   can never make the kept part overrun its new array. */
template <class Visit>
static int64_t _ForAscending(const int64_t *indices, int64_t number, int64_t count, Visit visit)
{
  int64_t used = 0, next = 0;
  for (int64_t k = 0; k < number; k++) {
    int64_t index = indices[k];
    if (index < next || index >= count)
      continue;
    visit(index, next);
    next = index + 1;
    used++;
  }
  return used;
}

void YLst_StructsRemove(void **list, int64_t *count, const int64_t *PIndices, int64_t number, int64_t size)
{
  if (!list || !count || number <= 0 || size <= 0)
    return;
  if (number >= *count) {
    free(*list);
    *list = nullptr;
    *count = 0;
    return;
  }
  char *old = static_cast<char *>(*list);
  if (!old)
    return;
  if (!PIndices) {
    *count -= number;
    if (void *smaller = realloc(old, (size_t)(*count * size)))
      *list = smaller;
    return;
  }
  int64_t removed = _ForAscending(PIndices, number, *count, [](int64_t, int64_t) {});
  if (removed == 0)
    return;
  const int64_t kept = *count - removed;
  char *fresh = static_cast<char *>(malloc((size_t)(kept * size)));
  if (!fresh)
    return;
  int64_t to = 0, tail = 0;
  _ForAscending(PIndices, number, *count, [&](int64_t index, int64_t from) {
    _Copy(fresh + to * size, old + from * size, (index - from) * size);
    to += index - from;
    tail = index + 1;
  });
  _Copy(fresh + to * size, old + tail * size, (*count - tail) * size);
  free(old);
  *list = fresh;
  *count = kept;
}

/* Backup and restore. The index lists given to the copying helpers are
   strictly ascending and in range; the public functions check them first. */

/* Calls visit(first, run, k) for each run of consecutive indices
   indices[k] .. indices[k] + run - 1; without indices, one run of number
   elements at `append`. Runs are copied with one block copy each. */
template <class Visit>
static void _ForRuns(const int64_t *indices, int64_t number, int64_t append, Visit visit)
{
  for (int64_t k = 0; k < number;) {
    int64_t first = indices ? indices[k] : append, run = 1;
    while (k + run < number && (!indices || indices[k + run] == first + run))
      run++;
    visit(first, run, k);
    k += run;
  }
}

/* Moves the elements at the indices into a backup array of number elements
   (resized) and the others into a new array that replaces the list. */
template <class T>
static void _BackupAndRemove(T **list, int64_t *count, const int64_t *indices, int64_t number, T **backup,
                             int64_t size)
{
  const int64_t kept = *count - number;
  char *old = _Bytes(*list);
  char *fresh = nullptr;
  if (kept > 0 && !(fresh = static_cast<char *>(malloc((size_t)(kept * size)))))
    return;
  char *saved = static_cast<char *>(realloc(*backup, (size_t)(number * size)));
  if (!saved) {
    free(fresh);
    return;
  }
  *backup = static_cast<T *>(static_cast<void *>(saved));
  int64_t from = 0, to = 0;
  _ForRuns(indices, number, 0, [&](int64_t first, int64_t run, int64_t k) {
    /* the gap before the run stays, the run goes to the backup */
    _Copy(fresh + to * size, old + from * size, (first - from) * size);
    to += first - from;
    _Copy(saved + k * size, old + first * size, run * size);
    from = first + run;
  });
  _Copy(fresh + to * size, old + from * size, (*count - from) * size);
  free(old);
  *list = static_cast<T *>(static_cast<void *>(fresh));
  *count = kept;
}

/* Builds the list of count + number elements in which backup element i
   stands at indices[i] (null indices: the backup follows the list). Returns
   the new count, or 0 when nothing changed. */
template <class T>
static int64_t _InsertFromBackup(T **list, int64_t *count, const int64_t *indices, int64_t number,
                                 const void *backup, int64_t size)
{
  const int64_t total = *count + number;
  if (total <= 0)
    return 0;
  char *fresh = static_cast<char *>(malloc((size_t)(total * size)));
  if (!fresh)
    return 0;
  const char *old = _Bytes(*list), *saved = static_cast<const char *>(backup);
  int64_t from = 0, to = 0;
  _ForRuns(indices, number, *count, [&](int64_t first, int64_t run, int64_t k) {
    /* the list's elements up to the run, then the run from the backup */
    _Copy(fresh + to * size, old + from * size, (first - to) * size);
    from += first - to;
    _Copy(fresh + first * size, saved + k * size, run * size);
    to = first + run;
  });
  _Copy(fresh + to * size, old + from * size, (*count - from) * size);
  free(*list);
  *list = static_cast<T *>(static_cast<void *>(fresh));
  *count = total;
  return total;
}

/* True when the indices are strictly ascending and below limit. */
static bool _StrictlyAscending(const int64_t *indices, int64_t number, int64_t limit)
{
  for (int64_t k = 0; k < number; k++)
    if (indices[k] < (k ? indices[k - 1] + 1 : 0) || indices[k] >= limit)
      return false;
  return true;
}

/* The checks of the record forms: PStructSize, then the order of PIndices
   (sorted in place when needed) and duplicates; false when nothing may be
   done. func names the public function in the messages. */
static bool _CheckSizeAndIndices(const char *func, int64_t *PIndices, int64_t number, int64_t limit,
                                 int64_t PStructSize)
{
  if (PStructSize == 0) {
    _Y_Diag(func, Y_FILE_NAME, __LINE__, YCodeRed, "PStructSize is 0");
    return false;
  }
  if (PStructSize < 0 || number <= 0)
    return false;
  if (!PIndices)
    return true;
  for (int64_t k = 1; k < number; k++)
    if (PIndices[k] < PIndices[k - 1]) {
      _Y_Diag(func, Y_FILE_NAME, __LINE__, YCodeYellow, "PIndices is not sorted");
      std::sort(PIndices, PIndices + number);
      break;
    }
  bool distinct = true;
  for (int64_t k = 1; k < number; k++)
    if (PIndices[k] == PIndices[k - 1]) {
      _Y_Diag(func, Y_FILE_NAME, __LINE__, YCodeRed, "Duplicate index %lld in PIndices", (long long)PIndices[k]);
      distinct = false;
    }
  /* duplicates and indices outside the list would corrupt memory: refuse */
  return distinct && PIndices[0] >= 0 && PIndices[number - 1] < limit;
}

void YLst_IndicesBackupAndRemove(void ***list, int64_t *count, const int64_t *PIndices, int64_t number,
                                 void ***backup)
{
  if (!list || !count || !backup || !PIndices || number <= 0 || *count <= 0 || !*list ||
      !_StrictlyAscending(PIndices, number, *count))
    return;
  _BackupAndRemove(list, count, PIndices, number, backup, (int64_t)sizeof(void *));
}

void YLst_IndicesInsertFromBackup(void ***list, int64_t *count, const int64_t *PIndices, int64_t number,
                                  void ***backup)
{
  if (!list || !count || !backup || number < 0 || *count < 0 || (*count > 0 && !*list))
    return;
  if (number > 0 && (!PIndices || !*backup || !_StrictlyAscending(PIndices, number, *count + number)))
    return;
  if (_InsertFromBackup(list, count, PIndices, number, *backup, (int64_t)sizeof(void *)) == 0)
    return;
  free(*backup);
  *backup = nullptr;
}

void YLst_StructsBackupAndRemove(void **list, int64_t *count, int64_t *PIndices, int64_t number, void **backup,
                                 int64_t PStructSize)
{
  if (!list || !count || !backup)
    return;
  if (PStructSize != 0 && number > 0 && !PIndices) {
    YDiagImplementMe();
    return;
  }
  if (!_CheckSizeAndIndices(__func__, PIndices, number, *count, PStructSize) || !*list)
    return;
  _BackupAndRemove(list, count, PIndices, number, backup, PStructSize);
}

int64_t YLst_StructsInsertFromBackup(void **list, int64_t *count, int64_t *PIndices, int64_t number,
                                     const void *backup, int64_t PStructSize)
{
  if (!list || !count || *count < 0 || (*count > 0 && !*list))
    return 0;
  if (!_CheckSizeAndIndices(__func__, PIndices, number, *count + number, PStructSize)) {
    /* nothing to restore: the list keeps its count */
    return (PStructSize > 0 && number == 0) ? *count : 0;
  }
  if (!backup)
    return 0;
  return _InsertFromBackup(list, count, PIndices, number, backup, PStructSize);
}

/* Remapping tables. */

int64_t *YLst_DelCreateRemappingTable(int64_t count, const int64_t *deleted, int64_t number)
{
  if (!deleted || number <= 0 || count <= 0)
    return nullptr;
  int64_t *table = static_cast<int64_t *>(malloc((size_t)count * sizeof(int64_t)));
  if (!table)
    return nullptr;
  int64_t k = 0, next = 0;
  for (int64_t i = 0; i < count; i++) {
    while (k < number && deleted[k] < i)
      k++;
    if (k < number && deleted[k] == i) {
      table[i] = -1;
      k++;
    } else {
      table[i] = next++;
    }
  }
  return table;
}

int64_t *YLst_AddCreateRemappingTable(int64_t count, const int64_t *inserted, int64_t number)
{
  if (!inserted || number <= 0 || count <= 0)
    return nullptr;
  int64_t *table = static_cast<int64_t *>(malloc((size_t)count * sizeof(int64_t)));
  if (!table)
    return nullptr;
  int64_t k = 0, next = 0; /* next: the new index of the next old element */
  for (int64_t i = 0; i < count; i++) {
    for (; k < number && inserted[k] <= next; k++)
      if (inserted[k] == next)
        next++;
    table[i] = next++;
  }
  return table;
}

/* Comparison functions for sorting 64-bit indices. */

int _IndexCmp(const void *a, const void *b)
{
  int64_t x = *static_cast<const int64_t *>(a), y = *static_cast<const int64_t *>(b);
  return (x > y) - (x < y);
}

int Y_IndexCmpDescending(const void *a, const void *b)
{
  return _IndexCmp(b, a);
}
