// JSON documents: node records, the JSON text reader and the percent escapes.
#include "ycore/Json.h"

#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "TextTree.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"
#include "ycore/StrParse.h"

// The value of a hexadecimal digit, or -1.
static int _HexValue(char c)
{
  // The static initialiser fills the digit table on the first call, so the lookup below finds it
  // ready whichever caller comes first.
  static const bool filled = (YStr_StringToIntHexInit(), true);
  (void)filled;
  uint8_t v = YStr_ASCII2Hex[(uint8_t)c];
  return v == 0xFF ? -1 : v;
}

// --------------------------------------------------------------------------
// Documents and nodes

YJsDoc *YJsDoc_New(const char *name)
{
  return _TreeDocNew<YJsDoc>(name);
}

void YJsDoc_Free(YJsDoc *doc)
{
  if (!doc)
    return;
  // Top-level nodes are chained as siblings, so freeing from Root releases the later ones too.
  YJsNode_Free(doc->Root);
  free(doc->Name);
  free(doc);
}

int YJsDoc_SaveToFileEnc(void)
{
  return YRES_SUCCESS;
}

// Copies a text unless the caller lends it; false when a copy was needed and
// memory ran out.
static bool _TextTake(YJsChar **field, const char *text, bool borrowed)
{
  // An absent text counts as taken, so that false can only mean a failed copy.
  if (!text) {
    *field = nullptr;
    return true;
  }
  *field = borrowed ? (YJsChar *)text : YStrDup(text);
  return *field != nullptr;
}

YJsNode *YJsNode_New(void *, const char *name, uint32_t bits)
{
  return YJsNode_NewChild(nullptr, nullptr, nullptr, name, nullptr, bits);
}

YJsNode *YJsNode_NewChild(YJsNode *parent, void *, const char *prefix, const char *name,
                          const char *value, uint32_t bits)
{
  YJsNode *node = (YJsNode *)calloc(1, sizeof(YJsNode));
  if (!node)
    return nullptr;
  // Type, flags and name ownership are set before the texts are taken: the failure path frees the
  // node by these marks, and an unmarked borrowed text would be freed with it.
  node->Type = bits & 0x1F;
  node->Flags = bits & YJS_FLAG_MASK;
  node->ValueKind = YJS_VALUE_BARE;
  node->NameOwned = (bits & YJS_NAME_BORROWED) ? 0 : -1;
  bool ok = _TextTake(&node->Prefix, prefix, bits & YJS_PREFIX_BORROWED) &&
            _TextTake(&node->Name, name, bits & YJS_NAME_BORROWED) &&
            _TextTake(&node->Value, value, bits & YJS_VALUE_BORROWED);
  if (!ok) {
    YJsNode_Free(node);
    return nullptr;
  }
  if (value && (bits & YJS_VALUE_STRING))
    node->ValueKind = YJS_VALUE_QUOTED;
  // Linking comes last, so a node given up for lack of memory never entered the parent's list.
  if (parent)
    YJsNode_AddChild(parent, node);
  return node;
}

int YJsNode_AddChild(YJsNode *parent, YJsNode *child)
{
  return _TreeAddChild(parent, child);
}

// Releases what one node owns and the record itself.
static void _NodeRelease(YJsNode *node)
{
  if (!(node->Flags & YJS_EXTRA_BORROWED))
    free(node->Extra);
  if (!(node->Flags & YJS_PREFIX_BORROWED))
    free(node->Prefix);
  if (!(node->Flags & YJS_VALUE_BORROWED)) {
    // For this kind Value is an array of ValueCount separately allocated texts, so the texts go
    // first and the array after them. A borrowed Value skips both.
    if (node->ValueKind == YJS_VALUE_POINTERS && node->Value) {
      char **texts = (char **)node->Value;
      for (int64_t i = 0; i < node->ValueCount; i++)
        free(texts[i]);
    }
    free(node->Value);
  }
  if (!(node->Flags & YJS_SUFFIX_BORROWED))
    free(node->Suffix);
  if (!(node->Flags & YJS_SUFFIX2_BORROWED))
    free(node->Suffix2);
  // Ownership of the name is kept apart from Flags, because the reader overwrites Flags when a
  // member becomes a container while its name may still be the caller's.
  if (node->NameOwned == -1)
    free(node->Name);
  free(node);
}

// The node, its descendants and its later siblings.
void YJsNode_Free(YJsNode *node)
{
  _TreeFree(node, _NodeRelease, &YJsNode::FirstChild);
}

// --------------------------------------------------------------------------
// Reader

namespace {

// A member runs from S_BEFORE_KEY through S_KEY, S_AFTER_KEY and S_AFTER_COLON to either S_STRING
// and S_AFTER_STRING, or S_BARE, then back to S_BEFORE_KEY. Arrays alternate between S_ARRAY and
// S_ELEMENT. The stack underflow message prints the number, so reordering changes its meaning.
enum JsState {
  S_BEFORE_KEY,   // S0
  S_KEY,          // S1
  S_AFTER_KEY,    // S2
  S_AFTER_COLON,  // S3
  S_STRING,       // S4
  S_AFTER_STRING, // S5
  S_BARE,         // S6
  S_ARRAY,        // S7
  S_ELEMENT       // S8
};

constexpr int kMaxDepth = 255;

// The caller's known names in 256 buckets, so that keys read from text share
// the caller's pointers.
struct KnownNames {
  std::vector<const char *> Buckets[256];

  // The mask keeps the hash within the 256 buckets. For "a" it is (197 * 17 + 97) & 0xFF = 3446 &
  // 0xFF = 118.
  static unsigned Hash(const char *text)
  {
    unsigned h = 197;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++)
      h = (h * 17 + *p) & 0xFF;
    return h;
  }
  void Add(const char *text)
  {
    if (!text)
      return;
    std::vector<const char *> &bucket = Buckets[Hash(text)];
    // Duplicates are dropped by pointer, not by text. Equal names at different addresses both
    // stay, and Find returns the one added first.
    for (const char *t : bucket)
      if (t == text)
        return;
    bucket.push_back(text);
  }
  const char *Find(const char *text) const
  {
    for (const char *t : Buckets[Hash(text)])
      if (YStr_Equal(t, text))
        return t;
    return nullptr;
  }
};

// Reads the text one byte at a time, so all progress lives in these fields. Nodes are linked as
// soon as they are made, which keeps a partly built tree reachable from Root for release after an
// error.
struct JsReader {
  JsState State = S_BEFORE_KEY;
  std::string Text;        // the collected text
  int Line = 1;
  int Depth = 0;
  YJsNode *Open[kMaxDepth + 1] = {};  // open container of each depth (1..255)
  YJsNode *Last[kMaxDepth + 2] = {};  // last node made at each depth
  YJsNode *Current = nullptr;         // the member node being read
  YJsNode *Root = nullptr;
  // False between a key's colon and its container: "a": { then turns the member node into the
  // object instead of making a second node.
  bool NewNode = true;
  const KnownNames *Known = nullptr;

  // Escapes inside strings: 0 none, 1 after a backslash, 2 to 5 reading the
  // hexadecimal digits of \u; High holds a pending high surrogate.
  int Escape = 0;
  unsigned Code = 0;
  unsigned High = 0;

  bool InString() const { return State == S_KEY || State == S_STRING || State == S_ELEMENT; }

  // The node joins the tree before its texts are copied, so if a later copy throws, freeing Root
  // still releases it. At depth 0 it has no parent and follows the previous top-level node.
  YJsNode *Make()
  {
    YJsNode *node = (YJsNode *)calloc(1, sizeof(YJsNode));
    if (!node)
      throw std::bad_alloc();
    node->NameOwned = -1;
    YJsNode *parent = Depth > 0 ? Open[Depth] : nullptr;
    node->Parent = parent;
    if (Last[Depth])
      Last[Depth]->Next = node;
    else if (parent)
      parent->FirstChild = node;
    if (!Root)
      Root = node;
    Last[Depth] = node;
    Current = node;
    return node;
  }

  char *CopyText()
  {
    char *copy = YStrDup(Text.c_str());
    if (!copy)
      throw std::bad_alloc();
    return copy;
  }

  // Ends an unquoted value such as 12 or true, which has no closing mark of its own: a newline, a
  // comma, a closing bracket or the end of input does it.
  void StoreBare()
  {
    if (Current) {
      if (!(Current->Flags & YJS_VALUE_BORROWED))
        free(Current->Value);
      Current->Value = CopyText();
    }
    Text.clear();
    State = S_BEFORE_KEY;
  }

  // Code point 0 is dropped, because CopyText copies a C string and an embedded NUL would cut the
  // text short.
  void AppendUtf8(unsigned cp)
  {
    if (cp != 0)
      _TextAppendCodePoint(Text, cp);
  }

  void FlushHigh()
  {
    if (High) {
      AppendUtf8(0xFFFD);
      High = 0;
    }
  }

  // Joins surrogate pairs: D83D waits in High, then DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
  // 0x1F600. A half without its partner becomes U+FFFD.
  void CodePoint(unsigned cp)
  {
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      FlushHigh();
      High = cp;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      if (High)
        AppendUtf8(0x10000 + ((High - 0xD800) << 10) + (cp - 0xDC00));
      else
        AppendUtf8(0xFFFD);
      High = 0;
    } else {
      FlushHigh();
      AppendUtf8(cp);
    }
  }

  // One byte inside an escape; false when the byte ended the escape without
  // being part of it and must be read as an ordinary byte.
  bool EscapeByte(unsigned char c)
  {
    if (Escape == 1) {
      static const char from[] = "\"\\/bfnrt";
      static const char to[] = "\"\\/\b\f\n\r\t";
      if (c == 'u') {
        Escape = 2;
        Code = 0;
        return true;
      }
      Escape = 0;
      FlushHigh();
      const char *p = c ? strchr(from, c) : nullptr;
      // The two tables run in parallel: 'n' is at index 5 of from, and index 5 of to is a newline.
      // An unknown letter stands for itself, so \q gives q.
      Text += p ? to[p - from] : (char)c;
      return true;
    }
    int digit = _HexValue((char)c);
    if (digit < 0) {
      Escape = 0;
      FlushHigh();
      AppendUtf8(0xFFFD);
      return false;
    }
    Code = Code * 16 + digit;
    if (++Escape == 6) {
      Escape = 0;
      CodePoint(Code);
    }
    return true;
  }

  int Push(uint16_t type, uint32_t flags)
  {
    if (Depth >= kMaxDepth)
      return YRES_OVERFLOW;
    YJsNode *node = NewNode || !Current ? Make() : Current;
    node->Type = type;
    node->Flags = flags;
    Open[++Depth] = node;
    // Clears what an earlier container left at this depth; otherwise the first child would be
    // chained to that container's last child instead of becoming FirstChild here.
    Last[Depth] = nullptr;
    Text.clear();
    NewNode = true;
    State = type == YJS_ARRAY ? S_ARRAY : S_BEFORE_KEY;
    return YRES_SUCCESS;
  }

  // Closes the open container; S7 again when the container that is open then
  // is an array, so that its later elements are read too.
  int Close(const char *func)
  {
    if (Depth == 0) {
      printf("%s() %s:%d %s%d%s: %sstack underflow%s state %s%d%s\n", func, "YJSON", __LINE__,
             YCodeCyan, Line, YCodeNormal, YCodeYellow, YCodeNormal, YCodeBlue, (int)State,
             YCodeNormal);
      return YRES_CORRUPT_DATA;
    }
    Depth--;
    Text.clear();
    NewNode = true;
    State = (Depth > 0 && Open[Depth]->Type == YJS_ARRAY) ? S_ARRAY : S_BEFORE_KEY;
    return YRES_SUCCESS;
  }

  int Byte(unsigned char c, const char *func);
};

int JsReader::Byte(unsigned char c, const char *func)
{
  if (c == '\n')
    Line++;
  if (InString()) {
    if (Escape && EscapeByte(c))
      return YRES_SUCCESS;
    if (c == '\\') {
      Escape = 1;
      return YRES_SUCCESS;
    }
    if (c != '"') {
      FlushHigh();
      Text += (char)c;
      return YRES_SUCCESS;
    }
    FlushHigh();
  } else if (c == ' ' || c == '\t' || c == '\r') {
    return YRES_SUCCESS;
  }

  switch (c) {
  case '\n':
    if (State == S_BARE)
      StoreBare();
    return YRES_SUCCESS;

  case '"':
    switch (State) {
    case S_BEFORE_KEY:
      Text.clear();
      State = S_KEY;
      break;
    case S_KEY:
      State = S_AFTER_KEY;
      break;
    case S_AFTER_COLON:
      Text.clear();
      State = S_STRING;
      break;
    case S_STRING:
      if (Current) {
        free(Current->Value);
        Current->Value = CopyText();
        Current->ValueKind = YJS_VALUE_QUOTED;
      }
      Text.clear();
      State = S_AFTER_STRING;
      break;
    case S_ARRAY:
      Text.clear();
      State = S_ELEMENT;
      break;
    case S_ELEMENT: {
      // A string element keeps its text in Name, not in Value.
      YJsNode *node = Make();
      node->Type = YJS_ELEMENT;
      node->Flags = YJS_NAME_QUOTED | YJS_NAME_COLON;
      node->Name = CopyText();
      Text.clear();
      State = S_ARRAY;
      break;
    }
    default:
      break;
    }
    return YRES_SUCCESS;

  case ':':
    if (State == S_AFTER_KEY) {
      YJsNode *node = Make();
      node->Type = YJS_MEMBER;
      node->Flags = YJS_NAME_QUOTED | YJS_NAME_COLON;
      // A known key borrows the caller's pointer, so the caller's names must outlive the document.
      // NameOwned 0 keeps _NodeRelease from freeing it.
      const char *known = Known ? Known->Find(Text.c_str()) : nullptr;
      if (known) {
        node->Name = (YJsChar *)known;
        node->NameOwned = 0;
      } else {
        node->Name = CopyText();
      }
      Text.clear();
      NewNode = false;
      State = S_AFTER_COLON;
    }
    return YRES_SUCCESS;

  case ',':
    if (State == S_AFTER_COLON || State == S_AFTER_STRING) {
      Text.clear();
      State = S_BEFORE_KEY;
    } else if (State == S_BARE) {
      StoreBare();
    } else if (State == S_ARRAY && !Text.empty()) {
      // Unquoted elements get no nodes; they gather in Text with their commas. For [1, 2, 3] the
      // blanks are skipped and the closing bracket stores "1,2,3" as the array's Value.
      Text += ',';
    }
    return YRES_SUCCESS;

  case '{':
  case '[': {
    int r = c == '{' ? Push(YJS_OBJECT, YJS_VALUE_STRING | YJS_NAME_QUOTED | YJS_NAME_COLON)
                     : Push(YJS_ARRAY, YJS_NAME_QUOTED | YJS_NAME_COLON);
    if (r == YRES_OVERFLOW)
      printf("%s() %s:%d  Max depth overflow at line %s%d%s\n", func, "YJSON", __LINE__,
             YCodeYellow, Line, YCodeNormal);
    return r;
  }

  case '}':
  case ']':
    if (State == S_AFTER_KEY) {
      printf("%s() %s:%d\n", func, "YJSON", __LINE__);
      return YRES_SUCCESS;
    }
    if (State == S_BARE) {
      StoreBare();
    } else if (State == S_ARRAY && c == ']' && Depth > 0 && !Text.empty()) {
      YJsNode *array = Open[Depth];
      free(array->Value);
      array->Value = CopyText();
    }
    return Close(func);

  default:
    if (State == S_AFTER_COLON)
      State = S_BARE;
    Text += (char)c;
    return YRES_SUCCESS;
  }
}

} // namespace

// A document comes back even when reading fails, so callers must check result, not the pointer;
// nullptr means that the document itself could not be allocated. The caller frees it with
// YJsDoc_Free.
YJsDoc *YJsDoc_LoadFromMemory(const char *text, int64_t length, const char *const *knownNames,
                              int64_t knownCount, int *result)
{
  YJsDoc *doc = YJsDoc_New(nullptr);
  if (!doc) {
    if (result)
      *result = YRES_NO_MEMORY;
    return nullptr;
  }
  if (!text) {
    if (result)
      *result = YRES_NO_DATA;
    return doc;
  }

  int r = YRES_SUCCESS;
  JsReader *reader = nullptr;
  KnownNames *known = nullptr;
  try {
    reader = new JsReader;
    if (knownNames && knownCount > 0) {
      known = new KnownNames;
      for (int64_t i = 0; i < knownCount; i++)
        known->Add(knownNames[i]);
      reader->Known = known;
    }
    // A negative length reads up to the NUL; with a given length a NUL still ends the input early.
    for (int64_t i = 0; (length < 0 || i < length) && text[i]; i++)
      if ((r = reader->Byte((unsigned char)text[i], __func__)) != YRES_SUCCESS)
        break;
    if (r == YRES_SUCCESS) {
      // A bare value at the very end, as in "a": 1 without a newline, has not been stored yet.
      if (reader->State == S_BARE)
        reader->StoreBare();
      // Input that ends inside a string, before a key's value or with
      // containers still open is incomplete.
      switch (reader->State) {
      case S_KEY:
      case S_AFTER_KEY:
      case S_AFTER_COLON:
      case S_STRING:
      case S_ELEMENT:
        r = YRES_PREMATURE_END;
        break;
      default:
        if (reader->Depth > 0)
          r = YRES_PREMATURE_END;
        break;
      }
    }
  } catch (const std::bad_alloc &) {
    r = YRES_NO_MEMORY;
  }

  if (reader) {
    // The tree passes to the document only on success; otherwise the partial tree is freed here.
    // The reader is null if its own allocation threw.
    if (r == YRES_SUCCESS) {
      doc->Root = reader->Root;
    } else if (reader->Root) {
      printf("%s() %s:%d  %p %s%s%s line %d\n", __func__, "YJSON", __LINE__, (void *)reader->Root,
             YCodeYellow, YResult_ToString(r), YCodeNormal, reader->Line);
      YJsNode_Free(reader->Root);
    }
    fflush(stdout);
  }
  delete reader;
  delete known;
  if (result)
    *result = r;
  return doc;
}

// --------------------------------------------------------------------------
// Percent escapes

static bool _IsEscaped(unsigned char c)
{
  // strchr also finds the terminating NUL, so c is tested first.
  return c && strchr(" \"%&'/;\\", c) != nullptr;
}

void YJs_StringToEsc(const char *text, char *destination, int64_t capacity)
{
  static const char hex[] = "0123456789ABCDEF";
  if (!destination || capacity <= 0)
    return;
  int64_t n = 0;
  for (const unsigned char *p = (const unsigned char *)(text ? text : ""); *p; p++) {
    if (_IsEscaped(*p)) {
      // Room is needed for three characters and the final NUL, so an escape is written whole or
      // not at all. "a b" with capacity 5 gives "a%20", with capacity 4 just "a".
      if (n + 3 >= capacity)
        break;
      destination[n++] = '%';
      destination[n++] = hex[*p >> 4];
      destination[n++] = hex[*p & 0xF];
    } else {
      if (n + 1 >= capacity)
        break;
      destination[n++] = (char)*p;
    }
  }
  destination[n] = 0;
}

void YJs_EscToString(char *text)
{
  if (!text)
    return;
  // Decoding works in place because out never overtakes in: "%41" shrinks to "A" and "%%" to "%".
  char *in = text, *out = text;
  while (*in) {
    if (*in != '%') {
      *out++ = *in++;
      continue;
    }
    if (in[1] == '%') {
      *out++ = '%';
      in += 2;
      continue;
    }
    int high = _HexValue(in[1]);
    if (high < 0) {
      in++;  // a lone percent sign is dropped
      continue;
    }
    // in[2] is looked at only after in[1] proved to be a digit, so a percent sign at the end does
    // not lead past the terminator.
    int low = _HexValue(in[2]);
    if (low >= 0) {
      *out++ = (char)(high * 16 + low);
      in += 3;
    } else if (in[2] == '%') {
      break;
    } else {
      in += 2;  // a percent sign with one digit is dropped
    }
  }
  *out = 0;
}
