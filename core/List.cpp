// Dynamic arrays of pointers, 64-bit values, 32-bit and 16-bit integers.
// Every family is a thin typed front of the shared templates below.
#include "ycore/List.h"

#include <stdlib.h>

#include "ListCore.h"
#include "ycore/Result.h"

using namespace ylst;

/* Adds one element at the position (ylst::APPEND for the end). */
template <class T, class N>
static int _Add(T **list, N *count, N *allocated, N step, int64_t position, T value, Growth growth)
{
  if (!list || !count)
    return YRES_INVALID_PARAMETERS;
  // _Room moves later elements up and raises the count itself, so only the value is left to store.
  T *slot = _Room(list, count, allocated, step, (int64_t)sizeof(T), 1, position, growth);
  // Null also stands for a negative count or an unusable step, and in those cases _Room has
  // already released and emptied the list.
  if (!slot)
    return YRES_NO_MEMORY;
  *slot = value;
  return YRES_SUCCESS;
}

/* Index of the present element, else `added` after appending it. */
template <class T, class N>
static int64_t _AddChk(T **list, N *count, N *allocated, N step, T value, Growth growth, int64_t added)
{
  if (!list || !count)
    return YRES_INVALID_PARAMETERS;
  // The search comes before any allocation, so a value already present leaves the list untouched.
  // A null list counts as not containing it.
  int64_t at = _Find(*list, (int64_t)*count, value);
  if (at >= 0)
    return at;
  int result = _Add(list, count, allocated, step, APPEND, value, growth);
  // Errors are negative and pass through; only success is turned into the caller's `added` code.
  return result < 0 ? result : added;
}

/* Removes the first element equal to value: its former index, -20 for an
   empty list, -138 when absent (or the count is negative). */
template <class T, class N>
static int64_t _Remove(T **list, N *count, N *allocated, T value, Shrink shrink)
{
  if (!list || !count)
    return YRES_INVALID_PARAMETERS;
  if (*count < 0)
    return YRES_NOT_FOUND;
  if (*count == 0 || !*list)
    return YRES_EMPTY_LIST;
  // With 5, 7, 9 and value 7 this finds index 1; _RemoveAt then moves 9 down and leaves a count of
  // 2. Later duplicates of the value stay.
  int64_t at = _Find(*list, (int64_t)*count, value);
  if (at < 0)
    return YRES_NOT_FOUND;
  _RemoveAt(list, count, allocated, (int64_t)sizeof(T), at, shrink);
  return at;
}

/* Removes the element at index: the index, -20 for an empty list, -23 for an
   index outside 0 .. count - 1. */
template <class T, class N>
static int64_t _RemoveByIndex(T **list, N *count, int64_t index, Shrink shrink)
{
  if (!list || !count)
    return YRES_INVALID_PARAMETERS;
  // Tested before the index, so index 0 on an empty list reports the empty list rather than a
  // range error. A negative count is treated as empty here.
  if (*count <= 0 || !*list)
    return YRES_EMPTY_LIST;
  if (index < 0 || index >= (int64_t)*count)
    return YRES_OUT_OF_RANGE;
  // No allocated count is passed on, so a caller that keeps one must use KEEP, which leaves the
  // array's size unchanged.
  _RemoveAt(list, count, (N *)nullptr, (int64_t)sizeof(T), index, shrink);
  return index;
}

template <class T>
static int64_t _GetIndex(const T *list, int64_t count, T value)
{
  // Turns the -1 of _Find into the public error code, so callers can test for any negative value.
  int64_t at = _Find(list, count, value);
  return at < 0 ? (int64_t)YRES_NOT_FOUND : at;
}

/* Pointers. */

int YLst_PointerAdd(void ***list, int64_t *count, void *value)
{
  // Exact growth resizes the array on every call, which suits short lists; the step forms save
  // most of these calls.
  return _Add(list, count, (int64_t *)nullptr, (int64_t)0, APPEND, value, EXACT);
}

int YLst_PointerAdd_i32(void ***list, int32_t *count, void *value)
{
  return _Add(list, count, (int32_t *)nullptr, 0, APPEND, value, EXACT);
}

int64_t YLst_PointerAddChk(void ***list, int64_t *count, void *value)
{
  return _AddChk(list, count, (int64_t *)nullptr, (int64_t)0, value, EXACT, YRES_SUCCESS);
}

int32_t YLst_PointerAddChk_i32(void ***list, int32_t *count, void *value)
{
  // The cast loses nothing, since an index is below the 32-bit count.
  return (int32_t)_AddChk(list, count, (int32_t *)nullptr, 0, value, EXACT, YRES_SUCCESS);
}

int YLst_PointerAddA(void ***list, int64_t *count, int64_t *allocated, int64_t step, void *value)
{
  // With step 16 the first call allocates 16 elements and the seventeenth grows the array to 32.
  // The step must be positive whenever growth is needed, or the list is released.
  return _Add(list, count, allocated, step, APPEND, value, STEP);
}

int64_t YLst_PointerAddAChk(void ***list, int64_t *count, int64_t *allocated, int64_t step, void *value)
{
  // Gives the index when the pointer was present and YRES_DONE when it was appended, unlike the
  // exact form, which reports YRES_SUCCESS.
  return _AddChk(list, count, allocated, step, value, STEP, YRES_DONE);
}

int32_t YLst_PointerAddAChk_i32(void ***list, int32_t *count, int32_t *allocated, int32_t step, void *value)
{
  return (int32_t)_AddChk(list, count, allocated, step, value, STEP, YRES_DONE);
}

int YLst_PointerInsert(void ***list, int64_t *count, int64_t position, void *value)
{
  // In a list of 3, position 1 moves two elements up, position -1 inserts before the last element,
  // and position 9 appends.
  return _Add(list, count, (int64_t *)nullptr, (int64_t)0, position, value, EXACT);
}

int YLst_PointerInsertA(void ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position,
                        void *value)
{
  return _Add(list, count, allocated, step, position, value, STEP);
}

int64_t YLst_PointerRemove(void ***list, int64_t *count, void *value)
{
  // Compares addresses and drops the entry only; the object pointed to is not freed.
  return _Remove(list, count, (int64_t *)nullptr, value, SHRINK);
}

int32_t YLst_PointerRemove_i32(void ***list, int32_t *count, void *value)
{
  return (int32_t)_Remove(list, count, (int32_t *)nullptr, value, SHRINK);
}

int64_t YLst_PointerRemoveA(void ***list, int64_t *count, int64_t *allocated, void *value)
{
  // The array shrinks to the new count, and the allocated count must follow. Left at its old
  // value, it would let a later step addition write past the end.
  if (!allocated)
    return YRES_INVALID_PARAMETERS;
  return _Remove(list, count, allocated, value, SHRINK_STEP);
}

int64_t YLst_PointerRemoveByIndex(void ***list, int64_t *count, int64_t index)
{
  return _RemoveByIndex(list, count, index, SHRINK);
}

int64_t YLst_PointerRemoveByIndexNoRealloc(void ***list, int64_t *count, int64_t index)
{
  // The array stays allocated even at a count of 0, and a separately kept allocated count stays
  // correct.
  return _RemoveByIndex(list, count, index, KEEP);
}

int64_t YLst_PointerGetIndex(void *const *list, int64_t count, const void *value)
{
  // The element type is named explicitly so that a const value can be compared without casting its
  // constness away.
  return _GetIndex<const void *>(const_cast<const void *const *>(list), count, value);
}

int64_t YLst_PointerGetCount(void *const *list, int64_t count, const void *value)
{
  int64_t n = 0;
  // A null list gives 0, whatever the count says.
  if (list)
    for (int64_t i = 0; i < count; i++)
      n += list[i] == value;
  return n;
}

void YLst_PointersFree(void ***list, int64_t *count)
{
  if (!list || !count)
    return;
  // Every element must come from malloc and appear only once, because each is passed to free; null
  // elements do no harm.
  if (*list)
    for (int64_t i = 0; i < *count; i++)
      free((*list)[i]);
  // A step list may be reused afterwards although its allocated count is not reset here, since
  // _Room ignores that count while the list is null.
  free(*list);
  *list = nullptr;
  *count = 0;
}

/* 64-bit values. */

int YLst_IndexAdd(int64_t **list, int64_t *count, int64_t value)
{
  return _Add(list, count, (int64_t *)nullptr, (int64_t)0, APPEND, value, EXACT);
}

int64_t YLst_IndexAddChk(int64_t **list, int64_t *count, int64_t value)
{
  return _AddChk(list, count, (int64_t *)nullptr, (int64_t)0, value, EXACT, YRES_SUCCESS);
}

int YLst_IndexAddA(int64_t **list, int64_t *count, int64_t *allocated, int64_t step, int64_t value)
{
  return _Add(list, count, allocated, step, APPEND, value, STEP);
}

int64_t YLst_IndexAddAChk(int64_t **list, int64_t *count, int64_t *allocated, int64_t step, int64_t value)
{
  return _AddChk(list, count, allocated, step, value, STEP, YRES_DONE);
}

int YLst_IndexInsert(int64_t **list, int64_t *count, int64_t position, int64_t value)
{
  return _Add(list, count, (int64_t *)nullptr, (int64_t)0, position, value, EXACT);
}

int64_t YLst_IndexRemove(int64_t **list, int64_t *count, int64_t value)
{
  return _Remove(list, count, (int64_t *)nullptr, value, SHRINK);
}

int64_t YLst_IndexRemoveNoRealloc(int64_t **list, int64_t *count, int64_t value)
{
  // Finds by value but keeps the memory, so repeated removals cost no resizing.
  return _Remove(list, count, (int64_t *)nullptr, value, KEEP);
}

int64_t YLst_IndexRemoveByIndex(int64_t **list, int64_t *count, int64_t index)
{
  return _RemoveByIndex(list, count, index, SHRINK);
}

int64_t YLst_IndexRemoveByIndexNoRealloc(int64_t **list, int64_t *count, int64_t index)
{
  return _RemoveByIndex(list, count, index, KEEP);
}

int64_t YLst_IndexGetIndex(const int64_t *list, int64_t count, int64_t value)
{
  return _GetIndex(list, count, value);
}

/* 32-bit integers. */

int YLst_IntAdd(int32_t **list, int64_t *count, int32_t value)
{
  return _Add(list, count, (int64_t *)nullptr, (int64_t)0, APPEND, value, EXACT);
}

int YLst_Int32AddA_i32(int32_t **list, int32_t *count, int32_t *allocated, int32_t step, int32_t value)
{
  // The 32-bit count limits the list to INT32_MAX elements. A step that would pass this limit
  // makes _Room release the whole list, and the call reports YRES_NO_MEMORY.
  return _Add(list, count, allocated, step, APPEND, value, STEP);
}

int YLst_IntInsert(int32_t **list, int64_t *count, int64_t position, int32_t value)
{
  return _Add(list, count, (int64_t *)nullptr, (int64_t)0, position, value, EXACT);
}

int64_t YLst_IntRemove(int32_t **list, int64_t *count, int32_t value)
{
  return _Remove(list, count, (int64_t *)nullptr, value, SHRINK);
}

int64_t YLst_IntRemoveByIndex(int32_t **list, int64_t *count, int64_t index)
{
  // The last argument resizes the array each time; removing the only element frees it and sets the
  // list to null.
  return _RemoveByIndex(list, count, index, SHRINK);
}

int64_t YLst_Int32GetIndex(const int32_t *list, int64_t count, int32_t value)
{
  return _GetIndex(list, count, value);
}

/* 16-bit integers. */

int YLst_Int16Add(int16_t **list, int64_t *count, int16_t value)
{
  return _Add(list, count, (int64_t *)nullptr, (int64_t)0, APPEND, value, EXACT);
}

int YLst_Int16Insert(int16_t **list, int64_t *count, int64_t position, int16_t value)
{
  // Uses the same position rules as the other insertions; the element size comes from the type, so
  // elements move by 2 bytes.
  return _Add(list, count, (int64_t *)nullptr, (int64_t)0, position, value, EXACT);
}

int64_t YLst_Int16Remove(int16_t **list, int64_t *count, int16_t value)
{
  // Returns the index the value had before the removal; elements after it are now one lower.
  return _Remove(list, count, (int64_t *)nullptr, value, SHRINK);
}

int64_t YLst_Int16RemoveByIndex(int16_t **list, int64_t *count, int64_t index)
{
  return _RemoveByIndex(list, count, index, SHRINK);
}
