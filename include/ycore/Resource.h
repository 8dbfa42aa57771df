/* Resource records: typed descriptions of the fields of objects and records. */
#ifndef YCORE_RESOURCE_H
#define YCORE_RESOURCE_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* One resource record (72 bytes). */
typedef struct YResource {
  const char *Name;
  uint32_t Type;          /* base type, pointer level and modifier bits */
  int64_t Offset;         /* from the base address, or absolute with a null base */
  uint32_t ElementSize;   /* STRUCT only */
  int64_t Count;          /* element count, count field offset, function or description */
  intptr_t Extension;     /* unused; zero */
  uint16_t OwnFlags;      /* 0x0100 Name, 0x0200 Semantic, 0x0400 UIData borrowed */
  const void *Semantic;   /* class of an OBJECT field, else a semantic or help text */
  const void *UIData;     /* option name or panel argument list */
} YResource;

typedef struct YResourceList {
  YResource *Resources;
  int64_t Count;
} YResourceList;

/* The type code of a resource: base type (bits 0-8), pointer level (bits 9-10)
   and modifier bits. */
typedef uint32_t YResType;

enum {
  YRESTYPE_BOOLEAN = 1,
  YRESTYPE_INT8 = 2,
  YRESTYPE_UINT8 = 3,
  YRESTYPE_INT16 = 4,
  YRESTYPE_UINT16 = 5,
  YRESTYPE_INT32 = 6,
  YRESTYPE_UINT32 = 7,
  YRESTYPE_INT64 = 8,
  YRESTYPE_UINT64 = 9,
  YRESTYPE_FLOAT16 = 10,
  YRESTYPE_FLOAT32 = 11,
  YRESTYPE_FLOAT64 = 12,
  YRESTYPE_RESERVED00 = 13,
  YRESTYPE_RESERVED01 = 14,
  YRESTYPE_FLOAT16_2 = 15,
  YRESTYPE_FLOAT16_3 = 16,
  YRESTYPE_FLOAT16_4 = 17,
  YRESTYPE_FLOAT32_2 = 18,
  YRESTYPE_FLOAT32_3 = 19,
  YRESTYPE_FLOAT32_4 = 20,
  YRESTYPE_FLOAT64_2 = 21,
  YRESTYPE_FLOAT64_3 = 22,
  YRESTYPE_FLOAT64_4 = 23,
  YRESTYPE_RESERVED11 = 24,
  YRESTYPE_RESERVED12 = 25,
  YRESTYPE_RESERVED13 = 26,
  YRESTYPE_RESERVED14 = 27,
  YRESTYPE_RESERVED15 = 28,
  YRESTYPE_STRING = 29,       /* text in the field itself, Count bytes with the NUL */
  YRESTYPE_STRINGPTR = 30,    /* owned heap text or null */
  YRESTYPE_STRING16PTR = 32,  /* owned heap text of 16-bit characters or null */
  YRESTYPE_COLOR = 34,        /* a YcColor record in the field */
  YRESTYPE_CLASS = 35,        /* pointer to a YClass */
  YRESTYPE_STRUCT = 36,       /* Count elements of ElementSize bytes */
  YRESTYPE_SET = 37,          /* signed 32-bit value of a YResSet */
  YRESTYPE_FLEX_PTRS = 38,    /* values through an array of pointers, by a format text */
  YRESTYPE_FLEX_STRUCT = 39,  /* values packed into a record, by a format text */
  YRESTYPE_GLTexture = 64,
  YRESTYPE_MEMBER = 252,      /* pointer to a YResource of the class of another field's object */
  YRESTYPE_POINTER = 253,
  YRESTYPE_OBJECT = 254,      /* pointer to an object holding one reference */
  YRESTYPE_CUSTOM = 256,      /* read and written by the function in Count */

  YRESTYPE_BASE_MASK = 0x01FF,
  YRESTYPE_PTR_MASK = 0x0600, /* pointer level 0 to 3 */
  YRESTYPE_PTR1 = 0x0200,
  YRESTYPE_PTR2 = 0x0400,
  YRESTYPE_PTR3 = 0x0600,
  YRESTYPE_MASK = 0x1FFF,     /* base type and pointer level */
  YRESTYPE_COUNT_FUNC = 0x2000,
  YRESTYPE_DYNAMIC = 0x4000,
  YRESTYPE_COUNT = 0x8000     /* only in stored type tags of binary images */
};

/* Ownership flags of a record's texts (OwnFlags, and the flags of YResources_Free). */
enum {
  YRESOURCE_NAME_BORROWED = 0x0100,
  YRESOURCE_SEMANTIC_BORROWED = 0x0200,
  YRESOURCE_UIDATA_BORROWED = 0x0400
};

/* The count function of a DYNAMIC|COUNT_FUNC resource. */
typedef int64_t (*YResCountFunc)(const void *base);

/* The function of a CUSTOM resource; mode 1 copy, 2 size, 3 write, 4 read. */
typedef int64_t (*YResCustomFunc)(void *context, void *base, void *a, void *b, int mode,
                                  uint32_t type);

/* The set description of a SET resource: a YResSet header followed by Count
   entries. YRESSET(n) is the type of a description of n entries, for static data:
     static YRESSET(2) modes = {2, 0, {{0, "Off"}, {1, "Auto"}}}; */
typedef struct YResSetEntry {
  int32_t Value;
  const char *Name;
} YResSetEntry;

typedef struct YResSet {
  int32_t Count;
  intptr_t Reserved;   /* not read */
} YResSet;

#define YRESSET(n) struct { int32_t Count; intptr_t Reserved; YResSetEntry Entries[n]; }
#define YRESSET_ENTRIES(set) ((const YResSetEntry *)((const YResSet *)(set) + 1))

/* A growable text: Text holds Capacity bytes, of which Length are in use. */
typedef struct YStrBuffer {
  char *Text;
  int64_t Length;
  int64_t Capacity;
} YStrBuffer;

/* Room for the longest text of YRes_TypeToString. */
#define YRES_TYPE_TEXT_SIZE 44

void YResource_Init(YResource *resource);
int YResources_Free(YResource **list, int64_t *count, uint32_t flags);
int YResources_FreeA(YResource **list, int64_t *count, int64_t *allocated, uint32_t flags);

char *YRes_TypeToString(uint32_t type, char *buf);
int YRes_ComponentInfo(uint32_t type, uint32_t *scalarType);
int YRes_Size(uint32_t type);
int YRes_Signed(uint32_t type);
int YRes_DataTypeToRichness(uint32_t type);

/* The address of a resource's field: base plus Offset, or Offset without base. */
void *YResource_FieldAddress(const YResource *resource, const void *base);
/* The number of elements of a resource's value; 0 for a null record. */
int64_t YResource_ElementCount(const YResource *resource, const void *base);

int8_t YResource_ToBool(const YResource *resource, const void *base);
int16_t YResource_ToShort(const YResource *resource, const void *base);
int32_t YResource_ToInt(const YResource *resource, const void *base);
float YResource_ToFloat(const YResource *resource, const void *base);
double YResource_ToDouble(const YResource *resource, const void *base);
int YResource_ToString(const YResource *resource, const void *base, YStrBuffer *text, int *ok);

void YRes_ResourcePrint(const YResource *resource, const void *base);
void YRes_ObjectPrintResources(const void *base, const YResource *list, int64_t count, int indent);

Y_END_DECLS

#ifdef __cplusplus
static_assert(sizeof(YResource) == 72, "resource records are 72 bytes");
#endif

#endif
