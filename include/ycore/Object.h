/* Objects and classes: the common object header, class records, creation,
   copy and release by reference count, and the memory-debugging registry. */
#ifndef YCORE_OBJECT_H
#define YCORE_OBJECT_H

#include "ycore/Defs.h"
#include "ycore/Resource.h"

Y_BEGIN_DECLS

typedef struct YClass YClass;

/* Object flags. */
enum {
  YOBJECT_STATIC = 0x01,        /* static storage: memory is never released */
  YOBJECT_NAME_BORROWED = 0x02, /* Name is not released by the object */
  YOBJECT_DESTROYING = 0x04     /* destruction has begun */
};

/* The header that begins every object record. */
typedef struct YObject {
  char *Name;
  int32_t RefCnt;
  int32_t SelfRefCnt;
  uint8_t Flags;
  YClass *Class;
  void *Private;
} YObject;

typedef void (*YClassInitFunc)(YObject *object);
typedef void (*YClassCopyFunc)(YObject *source, YObject *destination);
typedef int (*YClassFreeFunc)(YObject *object);

/* Class flags. */
enum {
  YCLASS_FAMILY = 0x01,         /* left to the class's family */
  YCLASS_NAME_OWNED = 0x02,
  YCLASS_ACTIVE = 0x04,
  YCLASS_KEEP_INSTANCES = 0x10
};

/* Resource flags of a class record. */
enum { YCLASS_RES_FROM_DEFINITION = 0x0002 };

/* The class record; families extend it with their own slots after Free. */
struct YClass {
  char *Name;
  int64_t StructSize;
  YClass *SuperClass;
  YResource *Resources;
  int64_t NumOfResources;
  YResource *AllResources;
  int64_t NumOfAllResources;
  uint8_t Flags;
  uint16_t ResFlags;
  YObject **Objects;
  int64_t Objects_Count;
  int64_t Objects_CountAllocated;
  YClassInitFunc Init;
  YClassCopyFunc Copy;
  YClassFreeFunc Free;
};

/* Class chains are at most this deep. */
#define YCLASS_MAX_DEPTH 64

YObject *YObject_New(YClass *cls);
YObject *Y_Copy(YObject *object);
void _Y_Delete(YObject *object);
void _Y_Del(YObject *object);
void _YDbg_Delete(YObject *object);
void YObject_SetName(YObject *object, char *name, int borrowed);
int YObject_NumOfReferences(YObject *object);

int _Y_IsSubClass(const YClass *cls, const YClass *ancestor);
void YCoreClass_Init(const YClass *definition, YClass *cls, uint16_t resFlags, int keepInstances);
void YCoreClass_InitNew(const YClass *definition, YClass *cls, uint16_t resFlags, int keepInstances);
void YCoreClass_InitInactiveNew(const char *name, YClass *cls, int keepInstances);

/* One (resource array, count) pair of a class chain. */
typedef struct YClassResources {
  YResource *Resources;
  int64_t Count;
} YClassResources;

YClassResources *Y_ClassCollectResources(const YClass *cls, int64_t *count);
void YClass_CheckAllResources(YClass *cls);
void *YObject_FindResource(YObject *object, const char *name, uint32_t type);

void YClass_PrintFullName(const YClass *cls);
char *YClass_GetFullName(const YClass *cls);

/* Memory-debugging registry. */
#define YMEMDBG_MAX_STACK 32

typedef struct YMemDbgReference {
  void **Variable;          /* the pointer variable that holds the reference */
  char *Label;
  YObject *Holder;
  char *FieldName;
  char *SubName;
  const char *File;
  const char *Function;
  int32_t Line;
  void *CallStack[YMEMDBG_MAX_STACK];
  int32_t CallStackDepth;
} YMemDbgReference;

typedef struct YMemDbgEntry {
  YObject *Object;
  uint64_t ClassKnown;      /* zero: the printers dim the class name */
  char *Name;
  char *ClassName;
  YMemDbgReference *References;
  int64_t References_Count;
  int64_t References_CountAllocated;
  const char *File;
  const char *Function;
  int32_t Line;
  void *CallStack[YMEMDBG_MAX_STACK];
  int32_t CallStackDepth;
  const char *FreeFile;
  const char *FreeFunction;
  int32_t FreeLine;
  void *FreeCallStack[YMEMDBG_MAX_STACK];
  int32_t FreeCallStackDepth;
} YMemDbgEntry;

extern YMemDbgEntry *_Y_Objects;
extern int64_t _Y_Objects_Count, _Y_Objects_CountAllocated;
extern YMemDbgEntry *_Y_StaticObjects;
extern int64_t _Y_StaticObjects_Count, _Y_StaticObjects_CountAllocated;
extern YMemDbgEntry *_Y_FreedObjects;
extern int64_t _Y_FreedObjects_Count, _Y_FreedObjects_CountAllocated;

extern int32_t YMemDbg_InvalidObjectResponse;
extern int32_t YMemDbg_BadRefResponse;
extern int32_t YMemDbg_TrackStaticObjects;
extern int32_t YMemDbg_Verbosity;
extern int32_t YClass_Verbosity;
extern char *Y_ExecutableName;

int _YObject_Find(YObject *object, YMemDbgEntry **entry);
void YMemDbg_ObjectsPrint(int withCallStacks);
int YObject_PrintReferences(YObject *object, int withCallStacks);
int64_t _Y_ReferenceDel(YMemDbgEntry *entry, void **variable);
void YMemDbg_Clear(int forceFree, int verbosity);
void _Y_CallStackPrint(void *const *stack, int depth, int flags, int nameLength);

Y_END_DECLS

#endif
