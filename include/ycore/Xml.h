/* XML documents: element, attribute and text nodes, a tree reader and writer,
   percent escapes and a pull reader that walks a file tag by tag. */
#ifndef YCORE_XML_H
#define YCORE_XML_H

#include <stdio.h>
#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Node types. */
enum {
  XML_VALUE_NODE = 0,     /* the value holder of an attribute */
  XML_ELEMENT_NODE = 1,
  XML_ATTRIBUTE_NODE = 2,
  XML_TEXT_NODE = 3
};

typedef struct XmlNode {
  int32_t Type;
  int32_t NameOwned;             /* -1 elements and attributes, -2 text nodes */
  char *Name;
  struct XmlNode *Parent;
  struct XmlNode *FirstChild;    /* of an attribute: its value holder */
  struct XmlNode *Next;          /* attributes of one element are chained here too */
  char *Text;                    /* text node, or an attribute's value holder */
  struct XmlNode *Attributes;
  struct XmlNode *NextInDocument;
} XmlNode;

typedef struct XmlDoc {
  char *Name;
  XmlNode *Root;
  int32_t ErrorKind;   /* 2 to 6: the syntax error that stopped the reader */
  int32_t ErrorLine;   /* 0-based */
} XmlDoc;

XmlDoc *XmlDoc_New(const char *name);
void XmlDoc_Free(XmlDoc *doc);
XmlDoc *XmlDoc_LoadFromFile(const char *path, FILE *file, int *result);
int XmlDoc_SaveToFileEnc(const char *path, XmlDoc *doc);

XmlNode *XmlNode_New(void *ignored, const char *name);
XmlNode *XmlTextNode_New(const char *text);
XmlNode *XmlNode_NewChild(XmlNode *parent, void *ignored, const char *name, const char *text);
int XmlNode_AddChild(XmlNode *parent, XmlNode *child);
XmlNode *XmlAttr_New(XmlNode *element, const char *name, const char *value);
void XmlNode_Free(XmlNode *node);
void XmlNode_HrcPrint(XmlNode *node);

void Xml_StringToEsc(const char *text, char *destination, int64_t capacity);
void Xml_EscToString(char *text);

/* The pull reader; its texts are its own buffers, valid until the next call. */
typedef struct XmlTextReader XmlTextReader;

XmlTextReader *XmlTextReader_NewFromFile(const char *path, FILE *file);
int XmlTextReader_Read(XmlTextReader *reader);
int XmlTextReader_NodeType(XmlTextReader *reader);
const char *XmlTextReader_Name(XmlTextReader *reader);
const char *XmlTextReader_ConstName(XmlTextReader *reader);
const char *XmlTextReader_ConstValue(XmlTextReader *reader);
int XmlTextReader_MoveToNextAttribute(XmlTextReader *reader);
void XmlTextReader_Free(XmlTextReader *reader);

Y_END_DECLS

#endif
