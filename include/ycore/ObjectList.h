/* Object lists: dynamic arrays of objects that hold one reference per member. */
#ifndef YCORE_OBJECTLIST_H
#define YCORE_OBJECTLIST_H

#include "ycore/Object.h"

/* Works on arrays of object pointers that live in the caller's own variables: a list is a pointer
   and a 64-bit count, both passed by address so that a call can move the array and change its
   length. Functions with an allocated argument also carry the array's capacity, a third variable
   that has to stay with the same list from call to call. The searches by name take the array by
   value and cannot replace it. */
Y_BEGIN_DECLS

int _YLst_ObjectAdd(YObject ***list, int64_t *count, YObject *object);
int _YLstMD_ObjectAdd(YObject ***list, int64_t *count, YObject *object);
int _YLst_ObjectAddChk(YObject ***list, int64_t *count, YObject *object);
int _YLstMD_ObjectAddChk(YObject ***list, int64_t *count, YObject *object);
int _YLst_ObjectAddA(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, YObject *object);
int _YLstMD_ObjectAddA(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, YObject *object);
/* The result is 64 bits wide, unlike the int of the other add functions, so keeping it in an int
   can lose its upper half. */
int64_t _YLst_ObjectAddAChk(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, YObject *object);
int64_t _YLstMD_ObjectAddAChk(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, YObject *object);
int YLst_ObjectInsert(YObject ***list, int64_t *count, int64_t position, YObject *object);
int _YLst_ObjectInsertChk(YObject ***list, int64_t *count, int64_t position, YObject *object);
int _YLstMD_ObjectInsertChk(YObject ***list, int64_t *count, int64_t position, YObject *object);
/* step and position are neighbours of the same type, so a swapped pair still compiles. */
int YLst_ObjectInsertA(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position, YObject *object);
int _YLst_ObjectInsertA(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position, YObject *object);
int _YLstMD_ObjectInsertA(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position, YObject *object);
int YLst_ObjectInsertAChk(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position, YObject *object);
int _YLst_ObjectInsertAChk(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position, YObject *object);
int _YLstMD_ObjectInsertAChk(YObject ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position, YObject *object);

int YLst_ObjectRemove(YObject ***list, int64_t *count, YObject *object);
int YLst_ObjectRemoveNoFree(YObject ***list, int64_t *count, YObject *object);
int YLst_ObjectRemoveA(YObject ***list, int64_t *count, int64_t *allocated, YObject *object);
int YLst_ObjectRemoveByIndex(YObject ***list, int64_t *count, int64_t index);
int YLst_ObjectRemoveByIndexNoRealloc(YObject ***list, int64_t *count, int64_t index);
int _YLst_ObjectRemoveByIndexNoDel(YObject ***list, int64_t *count, int64_t index);
void YLst_ObjectsFree(YObject ***list, int64_t *count);
void YLst_ObjectsFreeA(YObject ***list, int64_t *count, int64_t *allocated);

/* The slots are const but the objects are not: a search cannot replace a member, yet the caller
   may modify the object it gets. */
YObject *YLst_ObjectByName(YObject *const *list, int64_t count, const char *name);
int64_t YLst_ObjectIndexByName(YObject *const *list, int64_t count, const char *name);

/* The (array, count) pair that the sort takes. */
typedef struct YObjectList {
  YObject **Objects;
  int64_t Count;
} YObjectList;
/* compare has the signature of a qsort comparison. */
void YLst_ObjectsSort_s(YObjectList *list, int (*compare)(const void *, const void *));

/* The element type is lost through void **, so size has to give the bytes of one record and be the
   same in every call for a list. */
void *YLst_StructWithObjectsAdd(void **list, int64_t *count, int64_t size);
/* size comes before index; with records of 24 bytes, index 2 means bytes 48 to 71. */
int64_t YLst_StructWithObjectsRemoveByIndex(void **list, int64_t *count, int64_t size, int64_t index);

Y_END_DECLS

#endif
