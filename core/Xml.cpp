// XML documents: node records, the tree reader, the writer, the debugging
// dump and the percent escapes.
#include "ycore/Xml.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "TextTree.h"
#include "XmlPrivate.h"
#include "ycore/Json.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/Time.h"

// --------------------------------------------------------------------------
// Documents and nodes

XmlDoc *XmlDoc_New(const char *name)
{
  // The document starts without a tree; Root is filled in by XmlDoc_LoadFromFile, or by the caller
  // who builds nodes by hand.
  return _TreeDocNew<XmlDoc>(name);
}

void XmlDoc_Free(XmlDoc *doc)
{
  if (!doc)
    return;
  // Passing the root is enough for the whole tree, because XmlNode_Free also releases children,
  // attributes and later siblings.
  XmlNode_Free(doc->Root);
  free(doc->Name);
  free(doc);
}

static XmlNode *_NodeNew(int32_t type, int32_t nameOwned, const char *name, const char *text)
{
  // calloc leaves the links and strings null, so the failure path below can free Name even when it
  // was never set.
  XmlNode *node = (XmlNode *)calloc(1, sizeof(XmlNode));
  if (!node)
    return nullptr;
  node->Type = type;
  node->NameOwned = nameOwned;
  if ((name && !(node->Name = YStrDup(name))) || (text && !(node->Text = YStrDup(text)))) {
    free(node->Name);
    free(node);
    return nullptr;
  }
  return node;
}

XmlNode *XmlNode_New(void *, const char *name)
{
  return _NodeNew(XML_ELEMENT_NODE, -1, name, nullptr);
}

XmlNode *XmlTextNode_New(const char *text)
{
  // A null text is stored as an empty string, so a text node made here has a Text.
  return _NodeNew(XML_TEXT_NODE, -2, nullptr, text ? text : "");
}

int XmlNode_AddChild(XmlNode *parent, XmlNode *child)
{
  return _TreeAddChild(parent, child);
}

XmlNode *XmlNode_NewChild(XmlNode *parent, void *, const char *name, const char *text)
{
  XmlNode *node = XmlNode_New(nullptr, name);
  if (!node)
    return nullptr;
  if (text) {
    XmlNode *textNode = XmlTextNode_New(text);
    if (!textNode) {
      XmlNode_Free(node);
      return nullptr;
    }
    XmlNode_AddChild(node, textNode);
  }
  // The parent is joined last, so running out of memory earlier leaves it unchanged. Without a
  // parent the caller gets a free-standing node to attach or release.
  if (parent)
    XmlNode_AddChild(parent, node);
  return node;
}

XmlNode *XmlAttr_New(XmlNode *element, const char *name, const char *value)
{
  XmlNode *attr = _NodeNew(XML_ATTRIBUTE_NODE, -1, name, nullptr);
  if (!attr)
    return nullptr;
  // The value is kept in a child node of its own. A null or empty value gets no such child, and
  // XmlDoc_SaveToFileEnc leaves out attributes without one.
  if (value && *value) {
    XmlNode *holder = _NodeNew(XML_VALUE_NODE, 0, nullptr, value);
    if (!holder) {
      XmlNode_Free(attr);
      return nullptr;
    }
    holder->Parent = attr;
    attr->FirstChild = holder;
  }
  if (element) {
    attr->Parent = element;
    // Walks to the end of the list, so attributes keep the order in which they were added.
    XmlNode **link = &element->Attributes;
    while (*link)
      link = &(*link)->Next;
    *link = attr;
  }
  return attr;
}

// The node, its children, attributes and later siblings.
void XmlNode_Free(XmlNode *node)
{
  _TreeFree(
      node,
      [](XmlNode *n) {
        free(n->Name);
        free(n->Text);
        free(n);
      },
      &XmlNode::FirstChild, &XmlNode::Attributes);
}

// --------------------------------------------------------------------------
// Entities

std::string _Xml_DecodeEntities(const std::string &text)
{
  static const struct {
    const char *Name;
    char Character;
  } named[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // A reference may have at most 11 characters between '&' and ';'. A lone '&' followed much
    // later by a semicolon is therefore copied as plain text.
    size_t end = text[i] == '&' ? text.find(';', i + 1) : std::string::npos;
    if (end == std::string::npos || end - i > 12) {
      out += text[i++];
      continue;
    }
    std::string name = text.substr(i + 1, end - i - 1);
    bool done = false;
    for (const auto &entity : named)
      if (name == entity.Name) {
        out += entity.Character;
        done = true;
      }
    if (!done && name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      // For "&#x41;" the name is "#x41", the digits are "41" and the code point is 65, which
      // appends "A".
      const char *digits = name.c_str() + (hex ? 2 : 1);
      char *stop = nullptr;
      unsigned long cp = *digits ? strtoul(digits, &stop, hex ? 16 : 10) : 0;
      // The whole name must be digits: strtoul would also take leading white space or a sign, so
      // the first character is checked separately. Zero, surrogates and values above 0x10FFFF are
      // refused and the reference stays as written.
      if (stop && !*stop && cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) &&
          (hex ? isxdigit((unsigned char)*digits) : isdigit((unsigned char)*digits))) {
        _TextAppendCodePoint(out, (uint32_t)cp);
        done = true;
      }
    }
    // What was decoded is not scanned again, so "&amp;lt;" gives "&lt;". After an unknown name
    // only the '&' is copied, so in "&x&lt;" the second reference is still found.
    if (done)
      i = end + 1;
    else
      out += text[i++];
  }
  return out;
}

// --------------------------------------------------------------------------
// Tree reader

namespace {

constexpr int kMaxDepth = 255;

struct XmlParser {
  // What Byte expects next: 0 skips to '<'; 1 follows '<'; 2 reads an element name; 3 and 9 wait
  // for an attribute; 4 to 8 take its name, '=', quoted value and what follows; 11 and 12 read an
  // end tag; 13 waits for the '>' after '/'; 14 and 15 read content; 16 skips a "<?" tag.
  int State = 0;
  int Line = 0;
  std::string ElementName, AttrName, AttrValue, Content;
  int Depth = 0;
  // Open[d] is the element open at depth d, counted from 1; slot 0 stays unused because depth 0
  // has no parent.
  XmlNode *Open[kMaxDepth + 1] = {};
  // Last[d] is the newest node placed directly under Open[d], or at the top level for d = 0, so a
  // sibling is linked without walking the list.
  XmlNode *Last[kMaxDepth + 2] = {};
  XmlNode *LastMade = nullptr;
  XmlNode *Element = nullptr;  // the element just made, which takes the attributes
  XmlNode *Root = nullptr;
  int ErrorKind = 0;

  // Links a node under the innermost open element and also into the NextInDocument chain, which
  // follows the order of the file. Attributes do not pass through here and are not in that chain.
  // A null node stands for a failed allocation and is turned into the exception that
  // XmlDoc_LoadFromFile catches.
  void Append(XmlNode *node)
  {
    if (!node)
      throw std::bad_alloc();
    XmlNode *parent = Depth > 0 ? Open[Depth] : nullptr;
    node->Parent = parent;
    if (Last[Depth])
      Last[Depth]->Next = node;
    else if (parent)
      parent->FirstChild = node;
    Last[Depth] = node;
    if (LastMade)
      LastMade->NextInDocument = node;
    LastMade = node;
    // The first node made becomes the root; later top-level nodes are its siblings, so freeing the
    // root reaches them too.
    if (!Root)
      Root = node;
  }

  void MakeElement()
  {
    Append(XmlNode_New(nullptr, ElementName.c_str()));
    Element = LastMade;
    ElementName.clear();
  }

  void OpenElement()
  {
    if (!Element)
      return;
    Open[++Depth] = Element;
    // Without this reset the first child would be chained to the last child of an earlier element
    // at the same depth.
    Last[Depth] = nullptr;
  }

  void MakeAttribute()
  {
    if (!AttrName.empty() && Element) {
      std::string value = _Xml_DecodeEntities(AttrValue);
      if (!XmlAttr_New(Element, AttrName.c_str(), value.c_str()))
        throw std::bad_alloc();
    }
    AttrName.clear();
    AttrValue.clear();
  }

  int Error(int kind)
  {
    ErrorKind = kind;
    return YRES_CORRUPT_DATA;
  }

  int Byte(char c);
};

// Advances the state machine by one byte. A result other than YRES_SUCCESS ends the load; Error
// also records the kind, while the depth overflow leaves ErrorKind at 0.
int XmlParser::Byte(char c)
{
  bool blank = c == ' ' || c == '\t';
  switch (State) {
  case 0:
    if (c == '<')
      State = 1;
    break;
  case 1:
    if (c == '/')
      State = 11;
    else if (c == '?')
      State = 16;
    else if (blank || c == '>')
      return Error(4);
    else if (c == '"' || c == '\'')
      return Error(5);
    else if (c == '<')
      return Error(2);
    else {
      ElementName = c;
      State = 2;
    }
    break;
  case 2:
    // Checked before the element is made, so OpenElement never raises Depth above 255, the last
    // index of Open. An element inside 255 open ones is refused even if it is empty.
    if (Depth >= kMaxDepth)
      return YRES_OVERFLOW;
    if (blank) {
      MakeElement();
      State = 3;
    } else if (c == '>') {
      MakeElement();
      OpenElement();
      State = 14;
    } else if (c == '/') {
      // OpenElement is not called for "<a/>", so Depth stays the same and the next node becomes a
      // sibling.
      MakeElement();
      State = 13;
    } else {
      ElementName += c;
    }
    break;
  case 3:
  case 9:
    if (blank)
      break;
    if (c == '>') {
      OpenElement();
      State = 14;
    } else if (c == '/') {
      State = 13;
    } else {
      AttrName = c;
      State = 4;
    }
    break;
  case 4:
    if (blank)
      State = 6;
    else if (c == '=')
      State = 5;
    else
      AttrName += c;
    break;
  case 5:
    if (blank)
      break;
    if (c != '"')
      return Error(6);
    AttrValue.clear();
    State = 7;
    break;
  case 6:
    if (blank)
      break;
    if (c != '=')
      return Error(6);
    State = 5;
    break;
  // Everything up to the closing quote belongs to the value, '>' and line breaks included.
  // Entities are decoded once the value is complete, so "&quot;" does not end it.
  case 7:
    if (c == '"') {
      MakeAttribute();
      State = 8;
    } else {
      AttrValue += c;
    }
    break;
  // A blank, '/' or '>' must follow the closing quote: a="1"b="2" is an error.
  case 8:
    if (blank)
      State = 9;
    else if (c == '/')
      State = 13;
    else if (c == '>') {
      OpenElement();
      State = 14;
    } else
      return Error(6);
    break;
  case 11:
    if (blank)
      break;
    if (c == '>')
      return Error(2);
    ElementName = c;
    State = 12;
    break;
  case 12:
    if (blank)
      return Error(3);
    if (c != '>') {
      ElementName += c;
      break;
    }
    if (Depth == 0)
      return Error(2);
    // Only the innermost open element can be closed, so "<a><b></a>" fails here when "a" is
    // compared with "b".
    if (ElementName != (Open[Depth]->Name ? Open[Depth]->Name : ""))
      return Error(3);
    Depth--;
    ElementName.clear();
    State = 0;
    break;
  case 13:
    if (blank)
      break;
    if (c != '>')
      return Error(2);
    State = 14;
    break;
  case 14:
    // Spaces and tabs before a text are dropped while those after it are kept: "<a>  hi </a>"
    // gives "hi ".
    if (blank)
      break;
    if (c == '<') {
      State = 1;
    } else {
      Content = c;
      State = 15;
    }
    break;
  case 15:
    if (c == '<') {
      Append(XmlTextNode_New(_Xml_DecodeEntities(Content).c_str()));
      Content.clear();
      State = 1;
    } else {
      Content += c;
    }
    break;
  case 16:
    if (c == '>')
      State = 0;
    break;
  }
  return YRES_SUCCESS;
}

} // namespace

// Returns null only when the file cannot be opened or the document cannot be allocated. A failed
// parse still returns a document, without a root but with the error kind and line, so the caller
// must look at the result and free the document in both cases. A FILE passed in is read from its
// start and left open, and path is then not used.
XmlDoc *XmlDoc_LoadFromFile(const char *path, FILE *file, int *result)
{
  int64_t start = Y_GetMilliseconds();
  int dummy;
  if (!result)
    result = &dummy;
  FILE *f = file;
  if (f) {
    rewind(f);
  } else if (!path || !(f = fopen(path, "rb"))) {
    *result = YRES_CANNOT_OPEN_FILE;
    return nullptr;
  }
  XmlDoc *doc = XmlDoc_New(nullptr);
  if (!doc) {
    if (!file)
      fclose(f);
    *result = YRES_NO_MEMORY;
    return nullptr;
  }

  int r = YRES_SUCCESS;
  XmlParser *parser = nullptr;
  try {
    // Allocated inside the try, so a failure here ends as YRES_NO_MEMORY with parser still null.
    parser = new XmlParser;
    for (int c; (c = getc(f)) != EOF;) {
      if ((r = parser->Byte((char)c)) != YRES_SUCCESS)
        break;
      // Counted after the byte was accepted, so Line is zero-based: an error in the first line
      // stores 0 in ErrorLine, and the message prints 1.
      if (c == '\n')
        parser->Line++;
    }
  } catch (const std::bad_alloc &) {
    r = YRES_NO_MEMORY;
  }
  if (!file)
    fclose(f);

  if (parser) {
    if (r == YRES_SUCCESS) {
      doc->Root = parser->Root;
      // Text becomes a node only when a '<' follows, so what is pending at the end of the file is
      // reported and not added to the tree.
      if (parser->State == 15)
        printf("%s() %s:%d  %sLContent%s is not NULL [%s]\n", __func__, Y_FILE_NAME, __LINE__,
               YCodeYellow, YCodeNormal, parser->Content.c_str());
    } else {
      doc->ErrorKind = parser->ErrorKind;
      doc->ErrorLine = parser->Line;
      if (parser->Root) {
        printf("%s() %s:%d  %p %s%s%s line %d\n", __func__, Y_FILE_NAME, __LINE__,
               (void *)parser->Root, YCodeYellow, YResult_ToString(r), YCodeNormal,
               parser->Line + 1);
        // The partly built tree is released here because doc->Root was not set and the parser does
        // not free its nodes.
        XmlNode_Free(parser->Root);
      }
    }
    delete parser;
  }
  *result = r;
  printf("%s() %s:%d  took %lld ms\n", __func__, Y_FILE_NAME, __LINE__,
         (long long)(Y_GetMilliseconds() - start));
  fflush(stdout);
  return doc;
}

// --------------------------------------------------------------------------
// Writer

// Text with the characters that would end it or start markup as entities.
static void _PutEscaped(FILE *f, const char *text)
{
  // '>' and the apostrophe can stay as they are, since text ends at '<' and attribute values are
  // written in double quotes. The reader turns the three entities back.
  for (const char *p = text ? text : ""; *p; p++) {
    switch (*p) {
    case '<': fputs("&lt;", f); break;
    case '&': fputs("&amp;", f); break;
    case '"': fputs("&quot;", f); break;
    default: putc(*p, f); break;
    }
  }
}

static void _PutTabs(FILE *f, int n)
{
  for (int i = 0; i < n; i++)
    putc('\t', f);
}

static bool _HasElementChild(const XmlNode *parent)
{
  if (!parent)
    return false;
  for (const XmlNode *c = parent->FirstChild; c; c = c->Next)
    if (c->Type == XML_ELEMENT_NODE)
      return true;
  return false;
}

// Opening the file empties it, so after YRES_WRITE_ERROR the former contents are gone.
int XmlDoc_SaveToFileEnc(const char *path, XmlDoc *doc)
{
  if (!path || !*path)
    return YRES_NO_FILE_NAME;
  if (!doc)
    return YRES_NO_DATA;
  FILE *f = fopen(path, "wb");
  if (!f)
    return YRES_CANNOT_OPEN_FILE;
  fputs("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", f);

  _TreeWalk(
      (const XmlNode *)doc->Root,
      [f](const XmlNode *node, int level) {
        if (node->Type == XML_TEXT_NODE) {
          _PutEscaped(f, node->Text);
          // Text standing beside elements gets a line of its own; text alone in its element stays
          // on the line of the tags.
          if (_HasElementChild(node->Parent))
            putc('\n', f);
        } else if (node->Type == XML_ATTRIBUTE_NODE) {
          fprintf(f, "%s=\"\"", node->Name ? node->Name : "");
        } else if (node->Type == XML_ELEMENT_NODE) {
          _PutTabs(f, level);
          fprintf(f, "<%s", node->Name ? node->Name : "");
          for (const XmlNode *a = node->Attributes; a; a = a->Next) {
            if (!a->FirstChild)
              continue;
            fprintf(f, " %s=\"", a->Name ? a->Name : "");
            _PutEscaped(f, a->FirstChild->Text);
            putc('"', f);
          }
        }
        // Apart from the tabs, an element a holding b with the text "hi" comes out as "<a>", a
        // line break, "<b>hi</b>", a line break and "</a>".
        if (node->FirstChild) {
          putc('>', f);
          if (node->FirstChild->Type != XML_TEXT_NODE)
            putc('\n', f);
        } else if (node->Type == XML_ELEMENT_NODE) {
          fputs("/>\n", f);
        }
      },
      [f](const XmlNode *node, int level, const XmlNode *lastChild) {
        // Without children there is nothing to close: the element already ended with "/>".
        if (!lastChild)
          return;
        if (lastChild->Type != XML_TEXT_NODE)
          _PutTabs(f, level);
        if (node->Type == XML_ELEMENT_NODE)
          fprintf(f, "</%s>\n", node->Name ? node->Name : "");
      });
  // ferror has to be asked before fclose, after which f is invalid. fclose is checked as well
  // because it writes out the last buffered bytes.
  int failed = ferror(f);
  if (fclose(f) != 0 || failed)
    return YRES_WRITE_ERROR;
  return YRES_SUCCESS;
}

// --------------------------------------------------------------------------
// Debugging dump

void XmlNode_HrcPrint(XmlNode *node)
{
  // "%*s" with an empty string prints just the indent. Flushing after each line keeps the dump
  // complete if the program stops soon afterwards.
  auto line = [](int indent, const char *text) {
    printf("%*s%s\n", indent, "", text ? text : "");
    fflush(stdout);
  };
  _TreeWalk(
      node,
      [&](XmlNode *n, int depth) {
        if (n->Type == XML_TEXT_NODE) {
          line(depth, "XmlTEXT");
          line(depth, n->Text);
        } else {
          line(depth, n->Name);
        }
        if (n->FirstChild)
          line(depth, "{");
      },
      [&](XmlNode *, int depth, XmlNode *lastChild) {
        if (lastChild)
          line(depth, "}");
      });
}

// --------------------------------------------------------------------------
// Percent escapes: the same as those of JSON documents.

void Xml_StringToEsc(const char *text, char *destination, int64_t capacity)
{
  YJs_StringToEsc(text, destination, capacity);
}

void Xml_EscToString(char *text)
{
  YJs_EscToString(text);
}
