/* Dynamic arrays: a (pointer, count[, allocated]) triple of the holder,
   passed by address. Exact forms hold exactly count elements; the forms
   whose names contain A grow by a step the caller gives. */
#ifndef YCORE_LIST_H
#define YCORE_LIST_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Pointers. */
int YLst_PointerAdd(void ***list, int64_t *count, void *value);
int YLst_PointerAdd_i32(void ***list, int32_t *count, void *value);
int64_t YLst_PointerAddChk(void ***list, int64_t *count, void *value);
int32_t YLst_PointerAddChk_i32(void ***list, int32_t *count, void *value);
int YLst_PointerAddA(void ***list, int64_t *count, int64_t *allocated, int64_t step, void *value);
int64_t YLst_PointerAddAChk(void ***list, int64_t *count, int64_t *allocated, int64_t step, void *value);
int32_t YLst_PointerAddAChk_i32(void ***list, int32_t *count, int32_t *allocated, int32_t step, void *value);
int YLst_PointerInsert(void ***list, int64_t *count, int64_t position, void *value);
int YLst_PointerInsertA(void ***list, int64_t *count, int64_t *allocated, int64_t step, int64_t position, void *value);
int64_t YLst_PointerRemove(void ***list, int64_t *count, void *value);
int32_t YLst_PointerRemove_i32(void ***list, int32_t *count, void *value);
int64_t YLst_PointerRemoveA(void ***list, int64_t *count, int64_t *allocated, void *value);
int64_t YLst_PointerRemoveByIndex(void ***list, int64_t *count, int64_t index);
int64_t YLst_PointerRemoveByIndexNoRealloc(void ***list, int64_t *count, int64_t index);
int64_t YLst_PointerGetIndex(void *const *list, int64_t count, const void *value);
int64_t YLst_PointerGetCount(void *const *list, int64_t count, const void *value);
void YLst_PointersFree(void ***list, int64_t *count);

/* 64-bit values ("indices"). */
int YLst_IndexAdd(int64_t **list, int64_t *count, int64_t value);
int64_t YLst_IndexAddChk(int64_t **list, int64_t *count, int64_t value);
int YLst_IndexAddA(int64_t **list, int64_t *count, int64_t *allocated, int64_t step, int64_t value);
int64_t YLst_IndexAddAChk(int64_t **list, int64_t *count, int64_t *allocated, int64_t step, int64_t value);
int YLst_IndexInsert(int64_t **list, int64_t *count, int64_t position, int64_t value);
int64_t YLst_IndexRemove(int64_t **list, int64_t *count, int64_t value);
int64_t YLst_IndexRemoveNoRealloc(int64_t **list, int64_t *count, int64_t value);
int64_t YLst_IndexRemoveByIndex(int64_t **list, int64_t *count, int64_t index);
int64_t YLst_IndexRemoveByIndexNoRealloc(int64_t **list, int64_t *count, int64_t index);
int64_t YLst_IndexGetIndex(const int64_t *list, int64_t count, int64_t value);

/* 32-bit integers. */
int YLst_IntAdd(int32_t **list, int64_t *count, int32_t value);
int YLst_Int32AddA_i32(int32_t **list, int32_t *count, int32_t *allocated, int32_t step, int32_t value);
int YLst_IntInsert(int32_t **list, int64_t *count, int64_t position, int32_t value);
int64_t YLst_IntRemove(int32_t **list, int64_t *count, int32_t value);
int64_t YLst_IntRemoveByIndex(int32_t **list, int64_t *count, int64_t index);
int64_t YLst_Int32GetIndex(const int32_t *list, int64_t count, int32_t value);

/* 16-bit integers. */
int YLst_Int16Add(int16_t **list, int64_t *count, int16_t value);
int YLst_Int16Insert(int16_t **list, int64_t *count, int64_t position, int16_t value);
int64_t YLst_Int16Remove(int16_t **list, int64_t *count, int16_t value);
int64_t YLst_Int16RemoveByIndex(int16_t **list, int64_t *count, int64_t index);

/* Fixed-size records; the adding forms return the new record or null. */
void *YLst_StructAdd(void **list, int64_t *count, int64_t size);
void *YLst_StructAdd_i32(void **list, int32_t *count, int32_t size);
void *YLst_StructAddClr(void **list, int64_t *count, int64_t size);
void *YLst_StructInsert(void **list, int64_t *count, int64_t size, int64_t position);
void *YLst_StructInsert_i32(void **list, int32_t *count, int32_t size, int32_t position);
void *YLst_StructsInsert(void **list, int64_t *count, int64_t size, int64_t n, int64_t position);
void *YLst_StructAddA(void **list, int64_t *count, int64_t *allocated, int64_t step, int64_t size);
void *YLst_StructAddAClr(void **list, int64_t *count, int64_t *allocated, int64_t step, int64_t size);
void *YLst_StructAddAClrNew(void **list, int64_t *count, int64_t *allocated, int64_t step, int64_t size);
void *YLst_StructInsertA(void **list, int64_t *count, int64_t *allocated, int64_t step, int64_t size, int64_t position);
void *YLst_StructsInsertA(void **list, int64_t *count, int64_t *allocated, int64_t step, int64_t size, int64_t n, int64_t position);
void *YLst_StructsAddA(void **list, int64_t *count, int64_t *allocated, int64_t size, int64_t n);
int YLst_StructRemoveByIndex(void **list, int64_t *count, int64_t size, int64_t index);
int YLst_StructRemoveByIndexNoRealloc(void **list, int64_t *count, int64_t size, int64_t index);
void YLst_StructsRemove(void **list, int64_t *count, const int64_t *PIndices, int64_t number, int64_t size);

/* Backup and restore by index (indices ascending). */
void YLst_IndicesBackupAndRemove(void ***list, int64_t *count, const int64_t *PIndices, int64_t number, void ***backup);
void YLst_IndicesInsertFromBackup(void ***list, int64_t *count, const int64_t *PIndices, int64_t number, void ***backup);
void YLst_StructsBackupAndRemove(void **list, int64_t *count, int64_t *PIndices, int64_t number, void **backup, int64_t PStructSize);
int64_t YLst_StructsInsertFromBackup(void **list, int64_t *count, int64_t *PIndices, int64_t number, const void *backup, int64_t PStructSize);

/* Remapping tables; the caller releases them. */
int64_t *YLst_DelCreateRemappingTable(int64_t count, const int64_t *deleted, int64_t number);
int64_t *YLst_AddCreateRemappingTable(int64_t count, const int64_t *inserted, int64_t number);

int _IndexCmp(const void *a, const void *b);
int Y_IndexCmpDescending(const void *a, const void *b);

Y_END_DECLS

#endif
