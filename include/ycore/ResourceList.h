/* Resource list operations: copying and comparing records and lists, copying
   values between objects, packed value blocks, object fields, setting fields
   from named variable arguments, and the pointer-to-index converter registry. */
#ifndef YCORE_RESOURCELIST_H
#define YCORE_RESOURCELIST_H

#include <stdarg.h>

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "ycore/Resource.h"
#include "ycore/ResourceBinary.h"

/* Most functions here pair a resource record, which describes a value, with an untyped base
   address, which says whose value it is, so one description serves many blocks of memory. Lists
   group such records for copying, comparing and offset lookup. The converter registry is state
   shared through two globals, and its conversions run both ways under an integer key. */
Y_BEGIN_DECLS

/* UI data forms that YResourceList_Copy duplicates. */
enum { YRES_UI_TEXT = 29, YRES_UI_ARGS = 40 };

/* One (toolkit resource name, value) pair of a panel argument list. */
typedef struct YResUIArg {
  char *Name;
  /* Wide enough for an integer or an object pointer; copying the pair copies only the address, not
     what it points to. */
  intptr_t Value;
} YResUIArg;

/* Records and lists. */
int64_t YResource_Copy(const YResource *source, YResource *destination, uint32_t flags);
int YResourceList_Copy(const YResourceList *source, YResourceList *destination, uint32_t flags,
                       int PUIType);
int YResources_Equal(const YResource *a, int64_t countA, const YResource *b, int64_t countB);
int YResources_Equal_p(const YResourceList *a, const YResourceList *b);

/* Values between objects. */
int YResource_CopyValue(const YResource *source, const void *sourceBase, const YResource *destination,
                        void *destinationBase);
/* One list describes both blocks, so they must share its layout. */
int64_t YResources_CopyValues(const YResourceList *list, const void *sourceBase, void *destinationBase);
/* Each block has its own list here, so the two layouts may differ. */
int64_t YResources_CopyValues2(const YResourceList *source, const void *sourceBase,
                               const YResourceList *destination, void *destinationBase);

/* Packed value blocks. */
int64_t YResource_Size(const YResource *resource);
int64_t YResourceList_ValuesSize(const YResourceList *list);
void YResourceList_ListUpdateOffsets(YResourceList *list);
int64_t YResource_Offset(const YResourceList *list, const void *semantic, const char *name,
                         int32_t index, const YResource **found);
int64_t YResource_OffsetByType(const YResourceList *list, const void *semantic, const char *name,
                               uint32_t type, int64_t count, int32_t index, const YResource **found);
int64_t YResource_OffsetByIndex(const YResourceList *list, int64_t index);
int64_t YResources_CountBySemantic(const YResourceList *list, const void *semantic);
int64_t YResourceList_ResourceBySemanticAndIndex(const YResourceList *list, const void *semantic,
                                                 int64_t index, const YResource **found);

/* Object fields. */
YObject *YResource_ToObject(const YResource *resource, const void *base, const YClass *cls);
int YResource_GetObject(const void *base, const YResource *resource, YObject **object);
int YResource_SetObject(void *base, const YResource *resource, YObject *object);
/* The pointer array is read only, but the objects it points to are not const. */
int YResource_SetObjects(void *base, const YResource *resource, YObject *const *objects, int64_t n);
/* Variable arguments arrive promoted: a float such as 1.5f is passed as a double, a short as an
   int. Once this has read from args, the caller must use va_end and start afresh before reading
   them again. */
int YRes_GetResourcesVA(va_list args, const YResourceList *list, void *base);

/* Converter registry. */
extern YResConverter **_Converters;
extern int64_t _Converters_Count;
YResConverter *YRes_ConverterRegister(int32_t key, YResToIndexFunc toIndex, YResToPointerFunc toPointer);
void YRes_ConverterDeactivate(YResConverter *entry);
void YRes_ConverterRemove(YResConverter *entry);
void YRes_ConvertersFree(void);
void YRes_Init(void);
void YRes_Exit(void);
/* A 64-bit pointer does not fit the 32-bit result, so the index stands for it; turning it back
   needs the same key. */
uint32_t YRes_PointerToIndex(const YResContext *context, int32_t key, void *pointer);
int YRes_IndexToPointer(const YResContext *context, int32_t key, uint32_t index, void **pointer);

Y_END_DECLS

#endif
