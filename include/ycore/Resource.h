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

Y_END_DECLS

#ifdef __cplusplus
static_assert(sizeof(YResource) == 72, "resource records are 72 bytes");
#endif

#endif
