// Object lists: pointer arrays whose members each hold one reference.
#include "ycore/ObjectList.h"

#include <stdio.h>
#include <stdlib.h>

#include "ListCore.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

using namespace ylst;

static constexpr int64_t kEntry = (int64_t)sizeof(YObject *);

/* Stores the object at the position and takes its reference: 0 or -60. */
static int _Put(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position,
                YObject *object, Growth growth)
{
  if (!list || !count)
    return YRES_INVALID_PARAMETERS;
  YObject **slot = _Room(list, count, allocated, step, kEntry, 1, position, growth);
  if (!slot)
    return YRES_NO_MEMORY;
  *slot = object;
  if (object)
    object->RefCnt++;
  return YRES_SUCCESS;
}

/* True when the object is already a member. */
static bool _Has(YObject ***list, int64_t *count, YObject *object)
{
  return list && count && _Find(*list, *count, object) >= 0;
}

/* After a member was released, the list may have changed under us (its Free
   may edit the same list): the emptied entry is dropped only when it is still
   where it was. */
static void _Drop(YObject ***list, int64_t *count, int64_t *allocated, int64_t index, Shrink shrink)
{
  if (*list && index < *count && !(*list)[index])
    _RemoveAt(list, count, allocated, kEntry, index, shrink);
}

enum Release { DELETE, LOWER_COUNT, KEEP_REFERENCE };

static void _Release(YObject *object, Release release)
{
  if (!object)
    return;
  if (release == DELETE)
    _Y_Delete(object);
  else if (release == LOWER_COUNT && object->RefCnt > 0)
    object->RefCnt--;
}

/* Empties the entry at index, releases its object and removes the entry. */
static void _Take(YObject ***list, int64_t *count, int64_t *allocated, int64_t index, Release release,
                  Shrink shrink)
{
  YObject *object = (*list)[index];
  (*list)[index] = nullptr;
  _Release(object, release);
  _Drop(list, count, allocated, index, shrink);
}

static int _RemoveObject(YObject ***list, int64_t *count, int64_t *allocated, YObject *object, Release release,
                         Shrink shrink)
{
  if (!list || !count || !object || *count <= 0)
    return 0;
  int64_t at = _Find(*list, *count, object);
  if (at < 0)
    return 0;
  _Take(list, count, allocated, at, release, shrink);
  return 1;
}

static int _RemoveIndex(YObject ***list, int64_t *count, int64_t index, Release release, Shrink shrink)
{
  if (!list || !count)
    return YRES_INVALID_PARAMETERS;
  if (index < 0 || index >= *count || !*list)
    return YRES_OUT_OF_RANGE;
  _Take(list, count, nullptr, index, release, shrink);
  return YRES_SUCCESS;
}

/* Releases every member, reading the list variables again after each
   release, then the array. */
static void _FreeAll(YObject ***list, int64_t *count, int64_t *allocated, const char *announce)
{
  if (!list || !count)
    return;
  for (int64_t i = 0; *list && i < *count; i++) {
    YObject *object = (*list)[i];
    if (!object)
      continue;
    (*list)[i] = nullptr; /* a Free that removes this member finds nothing */
    if (announce && object->RefCnt <= 0) {
      printf("%s() %s:%d  %sFreeing%s %s\n", announce, Y_FILE_NAME, __LINE__, YCodeGreen, YCodeNormal,
             object->Name ? object->Name : "");
      fflush(stdout);
    }
    _Y_Delete(object);
  }
  free(*list);
  *list = nullptr;
  *count = 0;
  if (allocated)
    *allocated = 0;
}

/* Adding. */

int _YLst_ObjectAdd(YObject ***list, int64_t *count, YObject *object)
{
  return _Put(list, count, nullptr, 0, APPEND, object, EXACT) == YRES_SUCCESS;
}

int _YLstMD_ObjectAdd(YObject ***list, int64_t *count, YObject *object)
{
  return _YLst_ObjectAdd(list, count, object);
}

int _YLst_ObjectAddChk(YObject ***list, int64_t *count, YObject *object)
{
  return !_Has(list, count, object) && _YLst_ObjectAdd(list, count, object);
}

int _YLstMD_ObjectAddChk(YObject ***list, int64_t *count, YObject *object)
{
  return _YLst_ObjectAddChk(list, count, object);
}

int _YLst_ObjectAddA(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, YObject *object)
{
  return _Put(list, count, allocated, step, APPEND, object, STEP) == YRES_SUCCESS;
}

int _YLstMD_ObjectAddA(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, YObject *object)
{
  return _YLst_ObjectAddA(list, count, allocated, step, object);
}

int64_t _YLst_ObjectAddAChk(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, YObject *object)
{
  if (!list || !count)
    return YRES_INVALID_PARAMETERS;
  int64_t at = _Find(*list, *count, object);
  if (at >= 0)
    return at;
  int result = _Put(list, count, allocated, step, APPEND, object, STEP);
  return result < 0 ? result : YRES_DONE;
}

int64_t _YLstMD_ObjectAddAChk(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, YObject *object)
{
  return _YLst_ObjectAddAChk(list, count, allocated, step, object);
}

int YLst_ObjectInsert(YObject ***list, int64_t *count, int64_t position, YObject *object)
{
  return _Put(list, count, nullptr, 0, position, object, EXACT) == YRES_SUCCESS;
}

int _YLst_ObjectInsertChk(YObject ***list, int64_t *count, int64_t position, YObject *object)
{
  return !_Has(list, count, object) && YLst_ObjectInsert(list, count, position, object);
}

int _YLstMD_ObjectInsertChk(YObject ***list, int64_t *count, int64_t position, YObject *object)
{
  return _YLst_ObjectInsertChk(list, count, position, object);
}

int YLst_ObjectInsertA(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position,
                       YObject *object)
{
  return _Put(list, count, allocated, step, position, object, STEP) == YRES_SUCCESS;
}

int _YLst_ObjectInsertA(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position,
                        YObject *object)
{
  return YLst_ObjectInsertA(list, count, allocated, step, position, object);
}

int _YLstMD_ObjectInsertA(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position,
                          YObject *object)
{
  return YLst_ObjectInsertA(list, count, allocated, step, position, object);
}

int YLst_ObjectInsertAChk(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position,
                          YObject *object)
{
  return !_Has(list, count, object) && YLst_ObjectInsertA(list, count, allocated, step, position, object);
}

int _YLst_ObjectInsertAChk(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position,
                           YObject *object)
{
  return YLst_ObjectInsertAChk(list, count, allocated, step, position, object);
}

int _YLstMD_ObjectInsertAChk(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position,
                             YObject *object)
{
  return YLst_ObjectInsertAChk(list, count, allocated, step, position, object);
}

/* Removing and freeing. */

int YLst_ObjectRemove(YObject ***list, int64_t *count, YObject *object)
{
  return _RemoveObject(list, count, nullptr, object, DELETE, SHRINK);
}

int YLst_ObjectRemoveNoFree(YObject ***list, int64_t *count, YObject *object)
{
  return _RemoveObject(list, count, nullptr, object, LOWER_COUNT, SHRINK);
}

int YLst_ObjectRemoveA(YObject ***list, int64_t *count, int64_t *allocated, YObject *object)
{
  if (!allocated)
    return 0;
  return _RemoveObject(list, count, allocated, object, DELETE, SHRINK_STEP);
}

int YLst_ObjectRemoveByIndex(YObject ***list, int64_t *count, int64_t index)
{
  return _RemoveIndex(list, count, index, DELETE, SHRINK);
}

int YLst_ObjectRemoveByIndexNoRealloc(YObject ***list, int64_t *count, int64_t index)
{
  return _RemoveIndex(list, count, index, DELETE, KEEP);
}

int _YLst_ObjectRemoveByIndexNoDel(YObject ***list, int64_t *count, int64_t index)
{
  return _RemoveIndex(list, count, index, KEEP_REFERENCE, SHRINK);
}

void YLst_ObjectsFree(YObject ***list, int64_t *count)
{
  _FreeAll(list, count, nullptr, nullptr);
}

void YLst_ObjectsFreeA(YObject ***list, int64_t *count, int64_t *allocated)
{
  _FreeAll(list, count, allocated, __func__);
}

/* Lookups and sorting. */

YObject *YLst_ObjectByName(YObject *const *list, int64_t count, const char *name)
{
  int64_t at = YLst_ObjectIndexByName(list, count, name);
  return at < 0 ? nullptr : list[at];
}

int64_t YLst_ObjectIndexByName(YObject *const *list, int64_t count, const char *name)
{
  if (!list)
    return -1;
  for (int64_t i = 0; i < count; i++)
    if (list[i] && list[i]->Name && YStr_Equal(list[i]->Name, name))
      return i;
  return -1;
}

void YLst_ObjectsSort_s(YObjectList *list, int (*compare)(const void *, const void *))
{
  if (!list || !list->Objects || list->Count <= 0 || !compare)
    return;
  qsort(list->Objects, (size_t)list->Count, sizeof(YObject *), compare);
}

/* Records that contain objects: the objects inside are not handled yet. */

void *YLst_StructWithObjectsAdd(void **list, int64_t *count, int64_t size)
{
  YDiagImplementMe();
  return YLst_StructAdd(list, count, size);
}

int64_t YLst_StructWithObjectsRemoveByIndex(void **list, int64_t *count, int64_t size, int64_t index)
{
  YDiagImplementMe();
  if (!list || !count)
    return YRES_INVALID_PARAMETERS;
  if (*count <= 0)
    return YRES_EMPTY_LIST;
  int result = YLst_StructRemoveByIndex(list, count, size, index);
  return result < 0 ? result : index;
}
