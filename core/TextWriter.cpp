// The hierarchical text writer: prints a YJsNode tree as indented text with
// braces, brackets and parentheses (JSON, USD text and similar layouts), to a
// file or into a growing memory buffer.
#include "ycore/Json.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "TextTree.h"
#include "ycore/Log.h"

namespace {

// Prints a tree in one depth-first walk: entering a node writes its head and opening bracket, or a
// leaf's whole line, and leaving it writes the closing bracket. Writer holds just the options and
// a reference to the Sink, which hides whether the text goes to a file or to memory. When memory
// runs out the Sink remembers it and drops further text, so the walk needs no error checks and the
// result is judged once at the end. Separators and line ends depend on the next sibling, so
// opening and closing code must agree on who ends a line.
constexpr size_t kMemoryStep = 8192;

// Where the text goes: a FILE, or a heap buffer whose capacity is always a
// multiple of 8192 bytes.
struct Sink {
  FILE *File = nullptr;
  // Sink has no destructor: whoever sets the buffer must free it or hand it on.
  char *Buffer = nullptr;
  size_t Length = 0;
  size_t Capacity = 0;
  bool Failed = false;

  // Counts one byte beyond the text for the terminating zero. With Length 8190, one more byte
  // still fits in 8192, while two need 8193 and grow the buffer to 16384.
  bool Reserve(size_t extra)
  {
    size_t need = Length + extra + 1;
    if (need <= Capacity)
      return true;
    size_t capacity = (need + kMemoryStep - 1) / kMemoryStep * kMemoryStep;
    char *grown = (char *)realloc(Buffer, capacity);
    // After a failed realloc the old buffer is still allocated and stays in Buffer, to be freed by
    // the owner.
    if (!grown) {
      Failed = true;
      return false;
    }
    Buffer = grown;
    Capacity = capacity;
    return true;
  }

  void Write(const char *text, size_t n)
  {
    if (File) {
      fwrite(text, 1, n, File);
      return;
    }
    // A memory sink must be given its first buffer beforehand; without one nothing is written.
    if (!Buffer || Failed || !Reserve(n))
      return;
    memcpy(Buffer + Length, text, n);
    Length += n;
    Buffer[Length] = 0;
  }
  void Put(const char *text) { Write(text, strlen(text)); }
  void Put(char c) { Write(&c, 1); }
  void Tabs(int n)
  {
    for (int i = 0; i < n; i++)
      Put('\t');
  }
};

struct Writer {
  Sink &Out;
  uint32_t Options;

  bool Color() const { return Options & YJS_WRITE_COLOR; }
  bool Compact() const { return Options & YJS_WRITE_COMPACT; }

  static bool IsContainer(const YJsNode *node)
  {
    return node->Type == YJS_OBJECT || node->Type == YJS_ARRAY || node->Type == YJS_GROUP;
  }
  static char Opening(const YJsNode *node)
  {
    return node->Type == YJS_OBJECT ? '{' : node->Type == YJS_ARRAY ? '[' : '(';
  }
  static char Closing(const YJsNode *node)
  {
    return node->Type == YJS_OBJECT ? '}' : node->Type == YJS_ARRAY ? ']' : ')';
  }
  // Holds only for arrays without children, so no child's line can come between the two brackets.
  bool OneLineArray(const YJsNode *node) const
  {
    return node->Type == YJS_ARRAY && (Options & YJS_WRITE_ONE_LINE_ARRAYS) && !node->FirstChild;
  }
  bool NoLayout(const YJsNode *node) const { return Compact() || OneLineArray(node); }

  // A text in double quotes, with the characters that JSON and USD strings
  // cannot hold as they are written as backslash escapes.
  void Quoted(const char *text)
  {
    Out.Put('"');
    // Start of the stretch not yet written. Plain characters are gathered and written in one go
    // when an escape or the end is reached.
    const char *run = text;
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not taken for control characters and
    // pass unchanged.
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
      const char *escape = nullptr;
      char code[8];
      switch (*p) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\t': escape = "\\t"; break;
      case '\b': escape = "\\b"; break;
      case '\f': escape = "\\f"; break;
      default:
        if (*p < 0x20) {
          snprintf(code, sizeof code, "\\u%04x", *p);
          escape = code;
        }
        break;
      }
      if (!escape)
        continue;
      Out.Write(run, (const char *)p - run);
      Out.Put(escape);
      run = (const char *)p + 1;
    }
    Out.Put(run);
    Out.Put('"');
  }

  // A text, green when coloured output marks it as borrowed.
  void Text(const char *text, bool borrowed, bool quoted)
  {
    bool green = borrowed && Color();
    if (green)
      Out.Put(YCodeGreen);
    if (quoted)
      Quoted(text);
    else
      Out.Put(text);
    if (green)
      Out.Put(YCodeNormal);
  }

  void Word(const char *word)
  {
    if (Color())
      Out.Put(YCodeCyan);
    Out.Put(word);
    if (Color())
      Out.Put(YCodeNormal);
  }

  // Prefix, name and the name's quotes and colon.
  void Head(const YJsNode *node)
  {
    // Leaves no space after the name; Leaf and Container put their own separators before what
    // follows.
    if (node->Prefix) {
      Text(node->Prefix, node->Flags & YJS_PREFIX_BORROWED, false);
      Out.Put(' ');
    }
    if (!node->Name)
      return;
    bool quoted = node->Flags & YJS_NAME_QUOTED;
    bool borrowed = (node->Flags & YJS_NAME_BORROWED) || node->NameOwned == 0;
    Text(node->Name, borrowed, quoted);
    if (quoted && node->Type != YJS_ELEMENT && (node->Flags & YJS_NAME_COLON))
      Out.Put(':');
  }

  bool ValueIsText(const YJsNode *node) const
  {
    // Relies on the order of the value kinds: those up to YJS_VALUE_QUOTED are texts, and the
    // later ones must stay above it.
    return node->Value && node->ValueKind <= YJS_VALUE_QUOTED;
  }

  void Leaf(const YJsNode *node, int depth)
  {
    bool n = Compact();
    if (!n)
      Out.Tabs(depth);
    Head(node);
    if (node->Flags & YJS_ASSIGN)
      Out.Put(" =");
    bool borrowed = node->Flags & YJS_VALUE_BORROWED;
    if (ValueIsText(node)) {
      Out.Put(' ');
      Text(node->Value, borrowed, node->ValueKind == YJS_VALUE_QUOTED);
    } else if (node->ValueKind == YJS_VALUE_POINTERS) {
      Out.Put(' ');
      Word("POINTERS");
    } else if (node->ValueKind == YJS_VALUE_BINARY) {
      Out.Put(' ');
      Word("BINARY");
    }
    // Close writes nothing for leaves, so their comma is decided here.
    if (!node->FirstChild && (Options & YJS_WRITE_COMMAS) && node->Next)
      Out.Put(',');
    if (!n)
      Out.Put('\n');
  }

  // The line that a laid-out container writes for its value.
  void ValueLine(const YJsNode *node, int depth)
  {
    // Unlike in Leaf, the text is written without quotes even when its kind is YJS_VALUE_QUOTED.
    if (ValueIsText(node)) {
      Out.Tabs(depth);
      Out.Put('\t');
      Text(node->Value, node->Flags & YJS_VALUE_BORROWED, false);
      Out.Put('\n');
    } else if (node->ValueKind == YJS_VALUE_POINTERS || node->ValueKind == YJS_VALUE_BINARY) {
      Out.Tabs(depth);
      Out.Put('\t');
      Word(node->ValueKind == YJS_VALUE_POINTERS ? "POINTERS" : "BINARY");
      Out.Put('\n');
    }
  }

  // Ends without a line break, so children or the closing bracket continue on the same line.
  void OpenInline(const YJsNode *node)
  {
    Out.Put(' ');
    Out.Put(Opening(node));
    Out.Put(' ');
    if (ValueIsText(node))
      Text(node->Value, node->Flags & YJS_VALUE_BORROWED, false);
  }

  // Writes everything up to the first child. Suffixes and the assignment sign appear only on a
  // named container; a nameless one starts directly with its bracket.
  void Container(const YJsNode *node, int depth)
  {
    uint32_t f = node->Flags;
    if (node->Name) {
      if (!Compact())
        Out.Tabs(depth);
      Head(node);
      if (node->Suffix) {
        bool borrowed = f & YJS_SUFFIX_BORROWED;
        Out.Put((f & YJS_SUFFIX_COLON) ? ':' : ' ');
        Text(node->Suffix, borrowed, f & YJS_SUFFIX_QUOTED);
      }
      if ((f & YJS_SUFFIX2) && node->Suffix2) {
        Out.Put(':');
        Text(node->Suffix2, f & YJS_SUFFIX2_BORROWED, false);
      }
      if (f & YJS_ASSIGN)
        Out.Put(" =");
      if (NoLayout(node)) {
        OpenInline(node);
        return;
      }
      if (f & YJS_OPEN_ON_HEAD_LINE) {
        Out.Put(' ');
      } else {
        Out.Put('\n');
        Out.Tabs(depth);
      }
      Out.Put(Opening(node));
      Out.Put('\n');
      ValueLine(node, depth);
      return;
    }
    if (NoLayout(node)) {
      OpenInline(node);
      return;
    }
    // A nameless group gets no tabs because it continues the line that Close left open after the
    // container before it, giving "} (" between the two.
    if (node->Type == YJS_GROUP) {
      Out.Put(" (\n");
    } else {
      Out.Tabs(depth);
      Out.Put(Opening(node));
      Out.Put('\n');
    }
    ValueLine(node, depth);
  }

  // Runs after the last child has been written, at the same depth as the opening, so both brackets
  // line up.
  void Close(const YJsNode *node, int depth)
  {
    if (!IsContainer(node))
      return;
    bool comma = (Options & YJS_WRITE_COMMAS) && node->Next;
    if (Compact()) {
      Out.Put(' ');
      Out.Put(Closing(node));
      if (comma)
        Out.Put(',');
      return;
    }
    // The line stays open for the group that follows, and no comma is written even when commas are
    // asked for.
    if (node->Next && node->Next->Type == YJS_GROUP) {
      Out.Put(' ');
      Out.Put(Closing(node));
      return;
    }
    // The opening bracket is still on this line, so a space takes the place of the indentation.
    if (OneLineArray(node)) {
      Out.Put(' ');
    } else {
      Out.Tabs(depth);
    }
    Out.Put(Closing(node));
    Out.Put(comma ? ",\n" : "\n");
  }

  void Walk(const YJsNode *node)
  {
    // The start node's later siblings are written too, at depth 0. The last child that the walk
    // reports on leaving is not needed.
    _TreeWalk(
        node,
        [this](const YJsNode *n, int depth) {
          if (IsContainer(n))
            Container(n, depth);
          else
            Leaf(n, depth);
        },
        [this](const YJsNode *n, int depth, const YJsNode *) { Close(n, depth); });
  }
};

} // namespace

// Without a file the text goes to stdout, which is flushed; a file given by the caller is neither
// flushed nor closed.
void YJsNode_HrcSave(FILE *file, YJsNode *node, uint32_t writerFlags)
{
  Sink sink;
  sink.File = file ? file : stdout;
  if (node) {
    Writer writer{sink, writerFlags & 0xFFFF};
    writer.Walk(node);
  }
  if (sink.File == stdout)
    fflush(stdout);
}

// The text starts with the header, which may be empty but not null; a null node gives the header
// alone. The caller owns the result and releases it with free.
char *YJsNode_HrcSaveToMemory(YJsNode *node, const char *header, uint32_t writerFlags)
{
  if (!header)
    return nullptr;
  Sink sink;
  size_t length = strlen(header);
  // Always leaves room for the zero: a header of 8191 bytes takes one step, one of 8192 takes two.
  sink.Capacity = (length / kMemoryStep + 1) * kMemoryStep;
  sink.Buffer = (char *)malloc(sink.Capacity);
  if (!sink.Buffer)
    return nullptr;
  memcpy(sink.Buffer, header, length + 1);
  sink.Length = length;
  if (node) {
    Writer writer{sink, writerFlags & 0xFFFF};
    writer.Walk(node);
  }
  // A text cut short by lack of memory is discarded, so the caller gets all of it or null.
  if (sink.Failed) {
    free(sink.Buffer);
    return nullptr;
  }
  return sink.Buffer;
}
