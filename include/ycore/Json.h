/* JSON documents: a tree of text nodes, a reader for JSON text and the
   hierarchical text writer that prints a node tree as JSON, as USD text or as
   any other indented bracket layout. */
#ifndef YCORE_JSON_H
#define YCORE_JSON_H

#include <stdio.h>
#include "ycore/Defs.h"

Y_BEGIN_DECLS

typedef char YJsChar;

/* Node types (the low five bits of the creation word). */
enum {
  YJS_MEMBER = 1,   /* a name with an optional value */
  YJS_OBJECT = 2,   /* braces */
  YJS_ARRAY = 4,    /* brackets */
  YJS_ELEMENT = 8,  /* string element of an array */
  YJS_GROUP = 16    /* parentheses */
};

/* Node flags (bits 0x20 to 0x40000 of the creation word). */
enum {
  YJS_EXTRA_BORROWED = 0x20,
  YJS_PREFIX_BORROWED = 0x40,
  YJS_NAME_BORROWED = 0x80,
  YJS_NAME_QUOTED = 0x100,
  YJS_NAME_COLON = 0x200,
  YJS_OPEN_ON_HEAD_LINE = 0x400,
  YJS_ASSIGN = 0x800,
  YJS_SUFFIX_BORROWED = 0x1000,
  YJS_SUFFIX_COLON = 0x2000,
  YJS_SUFFIX_QUOTED = 0x4000,
  YJS_SUFFIX2 = 0x8000,
  YJS_SUFFIX2_BORROWED = 0x10000,
  YJS_VALUE_BORROWED = 0x20000,
  YJS_VALUE_STRING = 0x40000,
  YJS_FLAG_MASK = 0x7FFE0
};

/* Value kinds. */
enum {
  YJS_VALUE_RAW = 0,      /* raw text from the reader */
  YJS_VALUE_BARE = 1,     /* bare text */
  YJS_VALUE_QUOTED = 2,   /* string, written in double quotes */
  YJS_VALUE_POINTERS = 3, /* ValueCount owned text pointers */
  YJS_VALUE_BINARY = 4
};

/* Writer flags. */
enum {
  YJS_WRITE_COLOR = 0x1,
  YJS_WRITE_COMPACT = 0x20,
  YJS_WRITE_ONE_LINE_ARRAYS = 0x40,
  YJS_WRITE_COMMAS = 0x80
};

typedef struct YJsNode {
  YJsChar *Name;
  YJsChar *Prefix;
  uint16_t Type;
  uint32_t Flags;
  int32_t NameOwned;      /* -1 owned copy, 0 borrowed */
  YJsChar *Value;         /* text; for kind 3 an array of ValueCount texts */
  uint8_t ValueKind;
  int64_t ValueCount;
  struct YJsNode *Parent;
  struct YJsNode *FirstChild;
  struct YJsNode *Next;
  YJsChar *Extra;         /* released with the node, never written */
  YJsChar *Suffix;
  YJsChar *Suffix2;
  double TimeCode;        /* time of a USD time-sample entry */
} YJsNode;

typedef struct YJsDoc {
  YJsChar *Name;
  YJsNode *Root;
} YJsDoc;

YJsDoc *YJsDoc_New(const char *name);
void YJsDoc_Free(YJsDoc *doc);
int YJsDoc_SaveToFileEnc(void);
YJsDoc *YJsDoc_LoadFromMemory(const char *text, int64_t length, const char *const *knownNames,
                              int64_t knownCount, int *result);

YJsNode *YJsNode_New(void *ignored, const char *name, uint32_t bits);
YJsNode *YJsNode_NewChild(YJsNode *parent, void *ignored, const char *prefix, const char *name,
                          const char *value, uint32_t bits);
int YJsNode_AddChild(YJsNode *parent, YJsNode *child);
void YJsNode_Free(YJsNode *node);

void YJsNode_HrcSave(FILE *file, YJsNode *node, uint32_t writerFlags);
char *YJsNode_HrcSaveToMemory(YJsNode *node, const char *header, uint32_t writerFlags);

void YJs_StringToEsc(const char *text, char *destination, int64_t capacity);
void YJs_EscToString(char *text);

Y_END_DECLS

#endif
