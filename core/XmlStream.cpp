// The XML pull reader: walks a file tag by tag; attributes are read from the
// kept tag on request.
#include "ycore/Xml.h"

#include <strings.h>

#include <new>
#include <string>

#include "XmlPrivate.h"
#include "ycore/Result.h"

// Pulls tags one at a time from a file into a single reader object. Creating the reader consumes
// the first tag, which must be an "?xml" declaration; each XmlTextReader_Read then replaces the
// kept tag, and text between tags is dropped. XmlTextReader_MoveToNextAttribute scans the kept tag
// from Cursor on and switches the Const accessors from the element to the attribute. The accessors
// return pointers into the reader's own strings, so callers must copy what they need before the
// next read, move or free.
static const char _Utf8[] = "utf-8";

struct XmlTextReader {
  FILE *File = nullptr;
  bool OwnsFile = false;
  std::string Tag;         // the text between "<" and ">" of the last tag
  std::string Name;        // the element name of a start tag
  std::string AttrName;
  std::string AttrValue;
  size_t Cursor = 0;       // where the attribute scan goes on in Tag
  // Set by an attribute move, even one that finds nothing, and cleared by the next read.
  bool AttrMode = false;
  int NodeType = 0;
  std::string Version;
  // May point into EncodingCopy, so copying the struct would leave the copy pointing into the
  // original. Null when the declaration names no encoding.
  const char *Encoding = nullptr;  // _Utf8 or an owned copy
  std::string EncodingCopy;
};

static bool _Blank(char c)
{
  return c == ' ' || c == '\t';
}

// Consumes input up to and including the next ">", keeping what stood
// between "<" and it.
static void _ReadTag(XmlTextReader *r)
{
  r->Tag.clear();
  r->Name.clear();
  r->AttrName.clear();
  r->AttrValue.clear();
  r->AttrMode = false;
  r->Cursor = 0;
  r->NodeType = 0;
  bool inTag = false;
  for (int c; (c = getc(r->File)) != EOF;) {
    if (c == '>')
      break;
    if (!inTag) {
      inTag = c == '<';
      continue;
    }
    // Line breaks become spaces because _Blank knows only space and tab; a tag spread over several
    // lines still splits correctly.
    r->Tag += (c == '\n' || c == '\r') ? ' ' : (char)c;
  }
  if (r->Tag.empty())
    return;
  r->NodeType = 1;
  // An end tag has NodeType 1 but no Name, and the cursor at its end means no attributes are
  // found.
  if (r->Tag[0] == '/') {
    r->Cursor = r->Tag.size();
    return;
  }
  size_t end = 0;
  while (end < r->Tag.size() && !_Blank(r->Tag[end]))
    end++;
  r->Name = r->Tag.substr(0, end);
  r->Cursor = end;
}

int XmlTextReader_MoveToNextAttribute(XmlTextReader *r)
{
  if (!r)
    return YRES_NO_DATA;
  r->AttrMode = true;
  r->AttrName.clear();
  r->AttrValue.clear();
  const std::string &t = r->Tag;
  // With the tag item id = "7" and Cursor 4, '=' is at 8, the name spans 5 to 7, the quotes are at
  // 10 and 12, and Cursor moves on to 13.
  size_t eq = t.find('=', r->Cursor);
  if (eq == std::string::npos) {
    r->Cursor = t.size();
    return 0;
  }
  size_t from = r->Cursor, to = eq;
  while (from < to && _Blank(t[from]))
    from++;
  while (to > from && _Blank(t[to - 1]))
    to--;
  size_t open = eq + 1;
  while (open < t.size() && _Blank(t[open]))
    open++;
  size_t close = open < t.size() && (t[open] == '"' || t[open] == '\'')
                     ? t.find(t[open], open + 1)
                     : std::string::npos;
  // The cursor goes to the end, so further moves on this tag return 0 as well.
  if (from == to || close == std::string::npos) {
    r->Cursor = t.size();
    return 0;
  }
  r->AttrName = t.substr(from, to - from);
  r->AttrValue = _Xml_DecodeEntities(t.substr(open + 1, close - open - 1));
  r->Cursor = close + 1;
  return 1;
}

XmlTextReader *XmlTextReader_NewFromFile(const char *path, FILE *file)
{
  XmlTextReader *r = new (std::nothrow) XmlTextReader;
  if (!r)
    return nullptr;
  if (file) {
    rewind(file);
    r->File = file;
  } else if (path && (r->File = fopen(path, "rb"))) {
    r->OwnsFile = true;
  } else {
    delete r;
    return nullptr;
  }
  try {
    _ReadTag(r);
    const std::string &t = r->Tag;
    if (t.size() < 5 || t.compare(0, 4, "?xml") != 0 || !_Blank(t[4]) || t.back() != '?') {
      XmlTextReader_Free(r);
      return nullptr;
    }
    r->Tag.pop_back();
    while (XmlTextReader_MoveToNextAttribute(r) == 1) {
      if (r->AttrName == "version") {
        r->Version = r->AttrValue;
      } else if (r->AttrName == "encoding") {
        r->EncodingCopy = r->AttrValue;
        r->Encoding = strcasecmp(r->AttrValue.c_str(), _Utf8) == 0 ? _Utf8 : r->EncodingCopy.c_str();
      }
    }
    // Back to element mode, so until the first read XmlTextReader_ConstName gives "?xml".
    r->AttrMode = false;
  } catch (const std::bad_alloc &) {
    XmlTextReader_Free(r);
    return nullptr;
  }
  return r;
}

// The end of the file also returns 1; it shows as NodeType 0 with no name.
int XmlTextReader_Read(XmlTextReader *r)
{
  if (!r)
    return YRES_NO_DATA;
  try {
    _ReadTag(r);
  } catch (const std::bad_alloc &) {
    r->Tag.clear();
    r->Name.clear();
    r->NodeType = 0;
    return YRES_NO_MEMORY;
  }
  return 1;
}

int XmlTextReader_NodeType(XmlTextReader *r)
{
  return r ? r->NodeType : 0;
}

const char *XmlTextReader_Name(XmlTextReader *r)
{
  return r && !r->Name.empty() ? r->Name.c_str() : nullptr;
}

const char *XmlTextReader_ConstName(XmlTextReader *r)
{
  if (!r)
    return nullptr;
  const std::string &name = r->AttrMode ? r->AttrName : r->Name;
  return name.empty() ? nullptr : name.c_str();
}

const char *XmlTextReader_ConstValue(XmlTextReader *r)
{
  return r && r->AttrMode && !r->AttrName.empty() ? r->AttrValue.c_str() : nullptr;
}

void XmlTextReader_Free(XmlTextReader *r)
{
  if (!r)
    return;
  // A FILE passed in by the caller stays open.
  if (r->OwnsFile && r->File)
    fclose(r->File);
  delete r;
}
