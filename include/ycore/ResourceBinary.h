/* The binary resource image: the compact big-endian form of the values that
   resource lists describe, with the resource context that carries flags, the
   class table, the object table and the pending object references through one
   file; writers, exact size functions, readers and list-definition blocks. */
#ifndef YCORE_RESOURCEBINARY_H
#define YCORE_RESOURCEBINARY_H

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "ycore/Resource.h"

Y_BEGIN_DECLS

/* Flags word of a context and of an image header. */
enum {
  YRESCONTEXT_NAMES = 0x0010,   /* resource names are stored */
  YRESCONTEXT_TAGS = 0x0020,    /* type tags are stored */
  YRESCONTEXT_DEFAULT = 0x0031, /* a fresh context */
  YRESCONTEXT_SCENE = 0x0022    /* scene files: tags, names from the class dictionary */
};

/* Length of the header the writers write. */
#define YRES_IMAGE_HEADER_SIZE 10

/* One pointer-to-index converter. */
typedef uint32_t (*YResToIndexFunc)(void *pointer);
typedef int (*YResToPointerFunc)(uint32_t index, void **pointer);

typedef struct YResConverter {
  int32_t Key;
  YResToIndexFunc ToIndex;
  YResToPointerFunc ToPointer;
} YResConverter;

/* One entry of a context's class table. */
typedef struct YResClassEntry {
  char *Name;                       /* owned; null in entries added for a class */
  YClass *Class;                    /* null when the reader did not find the class */
  struct YResClassEntry *Super;     /* set by the scene-file code */
  YResource *Definitions;           /* owned names and types of a definition block */
  int64_t NumOfDefinitions;
  YResource *AllDefinitions;        /* the chain's definitions, root first, ended by a
                                       zero record; names belong to Definitions */
  int64_t NumOfAllDefinitions;
} YResClassEntry;

/* One place that refers to a stored object index. */
typedef struct YResObjectRef {
  void *Base;                 /* the base being read */
  const YResource *Resource;  /* the OBJECT resource */
  YObject **Slot;             /* the pointer to fill */
} YResObjectRef;

/* One pending object index and the places that refer to it. */
typedef struct YResFixup {
  int64_t Index;              /* stored object index; -1 no object */
  YResObjectRef *Refs;
  int64_t Refs_Count;
  int64_t Refs_CountAllocated;
} YResFixup;

/* The resource context: one per file written or read. */
typedef struct YResContext {
  int32_t Format;             /* format of the image last read; 0 without header */
  uint16_t Flags;             /* YRESCONTEXT_NAMES, YRESCONTEXT_TAGS */
  int32_t HeaderSize;
  int32_t DataSize;
  int32_t Depth;              /* nesting depth of the list reader */
  YResConverter *LocalConverters;
  int64_t LocalConverters_Count;
  int32_t Verbosity;
  YObject **Objects;          /* objects of OBJECT values, by index; one reference each */
  int64_t Objects_Count;
  int64_t Objects_CountAllocated;
  YObject **LoadedObjects;    /* objects created while reading, by stored index */
  int64_t LoadedObjects_Count;
  int64_t LoadedObjects_CountAllocated;
  uint8_t *Buffer;            /* scratch buffer of the list-definition writer */
  int64_t BufferSize;
  int64_t NumOfSkipped;       /* stored resources skipped for an unknown name */
  YResClassEntry **Classes;
  int64_t Classes_Count;
  int64_t Classes_CountAllocated;
  YResFixup *Fixups;
  int64_t Fixups_Count;
  int64_t Fixups_CountAllocated;
  YResClassEntry *ColorClassEntry;
} YResContext;

/* Context and class table. */
void YResContext_Init(YResContext *context);
void YResContext_FreeContents(YResContext *context);
/* The class table alone: its entries freed, the table emptied (a file's
   own dictionary replaces it). */
void YResContext_ClassesFree(YResContext *context);
void YResClassEntry_Free(YResClassEntry *entry);
int YResContext_ClassAddAChk(YResContext *context, YClass *cls);
int64_t YLst_ClassGetIndex(YResClassEntry *const *entries, int64_t count, const YClass *cls);
YResClassEntry *YLst_ClassEntryFind(YResClassEntry *const *entries, int64_t count, const YClass *cls);
uint32_t YRes_ClassToTypeIndex(const YResContext *context, const YClass *cls);

/* Writers. The caller owns the buffer (*buffer, *bufferSize); a null buffer
   is allocated with 1024 bytes and every writer grows it as needed. Writing
   starts at *position (or the buffer's start when position or *position is
   null) and *position is advanced past what was written. The result is the
   number of bytes written, or -60 when the buffer cannot be grown (nothing is
   advanced then; the buffer stays valid). */
int64_t YRes_ToBinaryImage(YResContext *context, const YResourceList *list, const void *base,
                           uint8_t **buffer, int64_t *bufferSize, uint8_t **position);
int64_t YRes_ListsToBinaryImage(YResContext *context, const YResourceList *lists, int64_t numOfLists,
                                const void *base, uint8_t **buffer, int64_t *bufferSize,
                                uint8_t **position);
int64_t YObject_ResourcesToBinaryImage(YObject *object, YResContext *context, uint8_t **buffer,
                                       int64_t *bufferSize, uint8_t **position);

/* Sizes: exactly what the writers above write. */
int64_t YRes_BinaryImageSizeI(YResContext *context, const YResourceList *list, const void *base);
int64_t YRes_BinaryImageSize(YResContext *context, const YResourceList *list, const void *base);
int64_t YObject_ResourcesBinaryImageSize(YResContext *context, YObject *object);

/* List-definition blocks: written into the context's Buffer at *position (or
   its start); -18 when the block would not fit its 16-bit length. */
int64_t YRes_ResourceListDefinitionToBinaryImage(YResContext *context, const YResourceList *list,
                                                 uint8_t **position);
int64_t YRes_ResourceListDefinitionFromBinaryImage(YResContext *context, const uint8_t *block,
                                                   int64_t blockSize, YResClassEntry *entry);

/* Readers. image holds imageSize readable bytes; nothing past them is read
   (-14 when the data claims more). names, when the image stores no names, is
   an array of records ended by a zero record whose Names name the stored
   values in order. Object references are appended to the fix-up list
   (*fixups, *fixupsCount, *fixupsAllocated), normally the context's. */
int64_t YRes_FromBinaryImage(YResContext *context, const uint8_t *imageBase, const uint8_t *image,
                             int64_t imageSize, const YResource *names, const YResourceList *list,
                             void *base, YResFixup **fixups, int64_t *fixupsCount,
                             int64_t *fixupsAllocated);
int64_t YRes_ListsFromBinaryImage(YResContext *context, const YResource *names,
                                  const YResourceList *lists, int64_t numOfLists, void *base,
                                  const uint8_t *imageBase, const uint8_t *image, int64_t imageSize,
                                  YResFixup **fixups, int64_t *fixupsCount,
                                  int64_t *fixupsAllocated);
int64_t YObject_ResourcesFromBinaryImage(YObject *object, YResContext *context,
                                         const uint8_t *imageBase, const uint8_t *image,
                                         int64_t imageSize, YResFixup **fixups,
                                         int64_t *fixupsCount, int64_t *fixupsAllocated);

Y_END_DECLS

#endif
