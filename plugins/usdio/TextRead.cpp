// The USD text reader: one pass over the text, a character at a time, through
// a state machine of 22 states that makes the scene description tree (see
// USDIO.h). It recognises statements, names, values and nesting and gives
// them no USD meaning; what falls outside the grammar it knows is dropped.
//
// States: 0 between statements, 1 first word of a statement, 2 after "def",
// 3 prim type, 4 type after "uniform", 5 after a prim or uniform type,
// 6 quoted prim name, 7 after the prim name, 8 after a '=' that follows no
// property name, 9 after the first word of a property, 10 after "uniform",
// 11 property name, 12 after a property name, 13 after a property's '=',
// 14 a further word after a property name, 15 plain value, 16 a property's
// bracket list, 17 plain value after state 8, 18 quoted value after state 8,
// 19 time-samples block, 20 a time sample's bracket list, 21 after it.
#include "USDIO.h"

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/StrParse.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <vector>

namespace {

constexpr int kMaxDepth = USD_MAX_DEPTH;
constexpr const char *kFunction = "_USDA_LoadFromMemory";
constexpr const char *kSource = "USD/USD1";

enum _Class : uint8_t {
  C_OTHER, C_END, C_BLANK, C_NEWLINE, C_QUOTE, C_OPEN_PAREN, C_CLOSE_PAREN, C_COLON, C_EQUAL,
  C_OPEN_BRACKET, C_CLOSE_BRACKET, C_OPEN_BRACE, C_CLOSE_BRACE
};

struct _Classes {
  uint8_t Of[256] = {};
  constexpr _Classes()
  {
    Set(0, C_END);
    Set('\t', C_BLANK);
    Set(' ', C_BLANK);
    Set('\n', C_NEWLINE);
    Set('"', C_QUOTE);
    Set('(', C_OPEN_PAREN);
    Set(')', C_CLOSE_PAREN);
    Set(':', C_COLON);
    Set('=', C_EQUAL);
    Set('[', C_OPEN_BRACKET);
    Set(']', C_CLOSE_BRACKET);
    Set('{', C_OPEN_BRACE);
    Set('}', C_CLOSE_BRACE);
  }
  // Indexed by the byte, so that no character is taken as negative.
  constexpr void Set(unsigned char c, _Class of) { Of[c] = of; }
};
constexpr _Classes _Class_s;

// Thrown where memory runs out; the load ends with -60.
struct _NoMemory {};

char *_Copy(const char *text, int64_t length)
{
  char *copy = YStrNDup(text, length);
  if (!copy)
    throw _NoMemory{};
  return copy;
}

void _ValueRelease(YJsNode *node)
{
  if (!(node->Flags & YJS_VALUE_BORROWED)) {
    if (node->ValueKind == USD_VALUE_TEXTS && node->Value)
      for (int64_t i = 0; i < node->ValueCount; i++)
        free(((char **)node->Value)[i]);
    free(node->Value);
  }
  node->Value = nullptr;
  node->ValueCount = 0;
  node->Flags &= ~(uint32_t)YJS_VALUE_BORROWED;
}

// A growable array of list values: starts with the type's room and doubles.
template <typename T> struct _Array {
  T *Items = nullptr;
  int64_t Count = 0, Room = 0;
  explicit _Array(int64_t room) : Room(room)
  {
    Items = (T *)malloc(sizeof(T) * (size_t)room);
    if (!Items)
      throw _NoMemory{};
  }
  void Add(T item)
  {
    if (Count == Room) {
      T *grown = (T *)realloc(Items, sizeof(T) * (size_t)Room * 2);
      if (!grown)
        throw _NoMemory{};
      Items = grown;
      Room *= 2;
    }
    Items[Count++] = item;
  }
  // Hands the array to the node, which owns it from now on.
  void Give(YJsNode *node)
  {
    node->Value = (YJsChar *)Items;
    node->ValueCount = Count;
    Items = nullptr;
  }
  ~_Array() { free(Items); }
};

struct _Reader {
  _Reader(const char *text, int64_t length, const char *const *strings)
      : Text(text), Length(length), Strings(strings)
  {
  }
  const char *Text;
  int64_t Length;
  int64_t Pos = 0;
  int State = 0;
  char *Token = nullptr;
  int64_t TokenLength = 0, TokenRoom = 0;
  YJsNode *Current = nullptr;
  int Depth = 0;
  YJsNode *Last[kMaxDepth + 2] = {};
  int64_t Line = 0;
  int64_t LineStart = 0; // position of the current line's first character
  // Where each open level, the open quote and the open list began, for the
  // message of a text that ends inside them.
  struct Place {
    int64_t Line, Column;
  };
  Place Opened[kMaxDepth + 1] = {};
  Place Quote = {}, ListStart = {};
  bool QuoteOpen = false;
  USDReadError Error;
  YJsNode *Root = nullptr;
  // Heads of chains that no node links to (other than the root's): they are
  // freed at the end, as are first-child chains a later block replaces.
  std::vector<YJsNode *> Unlinked;
  USDTokenTable Table = {};
  const char *const *Strings;

  const char *Find(const char *word, int64_t length) const
  {
    return _USD_TokenFind(&Table, word, length);
  }
  bool Is(const char *word, USDToken token) const { return word && word == Strings[token]; }

  // The place of the character just read.
  Place Here() const { return {Line + 1, Pos - LineStart}; }
  // Notes where and why reading stops, and gives the result.
  __attribute__((format(printf, 3, 4))) int32_t Fail(int32_t result, const char *format, ...)
  {
    const Place here = Here();
    Error.Line = here.Line;
    Error.Column = here.Column < 1 ? 1 : here.Column;
    va_list args;
    va_start(args, format);
    vsnprintf(Error.What, sizeof Error.What, format, args);
    va_end(args);
    return result;
  }
  // The lines a jump of the reading position from start passes over.
  void CountLines(int64_t start)
  {
    const char *end = Text + (Pos < Length ? Pos : Length);
    for (const char *at = Text + start; at < end;) {
      const char *newline = (const char *)memchr(at, '\n', (size_t)(end - at));
      if (!newline)
        break;
      Line++;
      LineStart = newline + 1 - Text;
      at = newline + 1;
    }
  }

  void Append(char c)
  {
    if (TokenLength + 1 >= TokenRoom) {
      int64_t room = TokenRoom * 2 > TokenLength + 1 ? TokenRoom * 2 : TokenLength + 1;
      room += 2;
      char *grown = (char *)realloc(Token, (size_t)room);
      if (!grown)
        throw _NoMemory{};
      Token = grown;
      TokenRoom = room;
    }
    Token[TokenLength++] = c;
    Token[TokenLength] = 0;
  }
  void Clear()
  {
    TokenLength = 0;
    Token[0] = 0;
  }

  // A text field of a node: the table's pointer marked borrowed, or a copy.
  void SetText(YJsNode *node, YJsChar **field, uint32_t borrowedBit, const char *word,
               int64_t length)
  {
    if (!(node->Flags & borrowedBit))
      free(*field);
    *field = nullptr;
    node->Flags &= ~borrowedBit;
    if (!word)
      return;
    if (const char *entry = Find(word, length)) {
      *field = (YJsChar *)entry;
      node->Flags |= borrowedBit;
    } else
      *field = _Copy(word, length);
  }
  void SetName(YJsNode *node, const char *word, int64_t length)
  {
    if (node->NameOwned == -1)
      free(node->Name);
    node->Name = nullptr;
    node->NameOwned = 0;
    if (const char *entry = Find(word, length))
      node->Name = (YJsChar *)entry;
    else {
      node->Name = _Copy(word, length);
      node->NameOwned = -1;
    }
  }
  void SetValueCopy(YJsNode *node, const char *text, int64_t length, uint8_t kind)
  {
    _ValueRelease(node);
    node->Value = _Copy(text, length);
    node->ValueKind = kind;
  }

  // A new node linked at the current depth (see the tree's layout in
  // USDIO.h): after the level's last node, else as the first child of the
  // parent level's last node.
  YJsNode *Make(uint16_t kind)
  {
    YJsNode *node = (YJsNode *)calloc(1, sizeof(YJsNode));
    if (!node)
      throw _NoMemory{};
    node->Type = kind;
    const int d = Depth;
    bool linked = true;
    if (YJsNode *previous = Last[d + 1]) {
      previous->Next = node;
      node->Parent = previous->Parent;
    } else if (d > 0 && Last[d]) {
      YJsNode *parent = Last[d];
      if (parent->FirstChild) {
        // A block after the metadata block starts the child list afresh.
        YJsNode_Free(parent->FirstChild);
        for (int k = d + 2; k <= kMaxDepth + 1; k++)
          Last[k] = nullptr;
      }
      parent->FirstChild = node;
      node->Parent = parent;
    } else
      linked = false;
    if (!Root)
      Root = node;
    else if (!linked) {
      try {
        Unlinked.push_back(node);
      } catch (const std::bad_alloc &) {
        free(node);
        throw _NoMemory{};
      }
    }
    Last[d + 1] = node;
    Current = node;
    return node;
  }

  // The typed, uniform, metadata and nameless nodes that a statement's
  // first word makes, and the state it leads to.
  void FirstWord()
  {
    const char *word = Find(Token, TokenLength);
    int next = 0;
    if (!word) {
      Make(USD_NODE_PROPERTY);
      next = 9;
    } else if (Is(word, USD_def)) {
      next = 2;
    } else if (Is(word, USD_rel) || Is(word, USD_texCoord2f_array) || Is(word, USD_quatf_array) ||
               Is(word, USD_float4_array) || Is(word, USD_float3_array) ||
               Is(word, USD_float2_array) || Is(word, USD_float_array) ||
               Is(word, USD_normal3f_array) || Is(word, USD_point3f_array) ||
               Is(word, USD_int_array) || Is(word, USD_color4f_array) || Is(word, USD_asset) ||
               Is(word, USD_color3f_array)) {
      YJsNode *node = Make(USD_NODE_PROPERTY);
      node->Prefix = (YJsChar *)word;
      node->Flags |= YJS_PREFIX_BORROWED;
      next = 9;
    } else if (Is(word, USD_uniform)) {
      YJsNode *node = Make(USD_NODE_PRIM);
      node->Extra = (YJsChar *)word;
      node->Flags |= YJS_EXTRA_BORROWED;
      next = 10;
    } else if (Is(word, USD_elementSize) || Is(word, USD_interpolation)) {
      YJsNode *node = Make(USD_NODE_PROPERTY);
      node->Name = (YJsChar *)word;
      next = 9;
    }
    Clear();
    State = next;
  }

  // The type word of a prim, or of a uniform property, is its name as well.
  void TypeWord(YJsNode *node)
  {
    SetText(node, &node->Prefix, YJS_PREFIX_BORROWED, Token, TokenLength);
    if (node->Flags & YJS_PREFIX_BORROWED) {
      if (node->NameOwned == -1)
        free(node->Name);
      node->Name = node->Prefix;
      node->NameOwned = 0;
    } else
      SetName(node, Token, TokenLength);
  }

  // name[:suffix[:suffix2]]: further colons stay in the second suffix.
  void PropertyName()
  {
    YJsNode *node = Current;
    if (!node)
      return;
    const char *text = Token;
    const char *first = (const char *)memchr(text, ':', (size_t)TokenLength);
    if (!first) {
      SetName(node, text, TokenLength);
      return;
    }
    const char *end = text + TokenLength;
    SetName(node, text, first - text);
    const char *suffix = first + 1;
    const char *second = (const char *)memchr(suffix, ':', (size_t)(end - suffix));
    SetText(node, &node->Suffix, YJS_SUFFIX_BORROWED, suffix, (second ? second : end) - suffix);
    if (second)
      SetText(node, &node->Suffix2, YJS_SUFFIX2_BORROWED, second + 1, end - second - 1);
    else
      SetText(node, &node->Suffix2, YJS_SUFFIX2_BORROWED, nullptr, 0);
  }

  void TimeSample()
  {
    YJsNode *parent = Depth > 0 ? Last[Depth] : nullptr;
    YJsNode *node = Make(USD_NODE_PROPERTY);
    if (parent && parent->Prefix) {
      if (parent->Flags & YJS_PREFIX_BORROWED) {
        node->Prefix = parent->Prefix;
        node->Flags |= YJS_PREFIX_BORROWED;
      } else
        node->Prefix = _Copy(parent->Prefix, (int64_t)strlen(parent->Prefix));
    }
    node->TimeCode = YStr_StringToDouble(Token);
  }

  // The bracket list after '[' into the current node, by its type word;
  // reading goes on at the character in front of the closing bracket.
  void List()
  {
    YJsNode *node = Current;
    if (!node)
      return;
    _ValueRelease(node);
    node->ValueKind = USD_VALUE_INTS;
    const char *type = node->Prefix;
    const char *cursor = Text + Pos;
    const char *const end = Text + Length;
    auto atEnd = [&] { return cursor >= end || *cursor == ']' || *cursor == 0; };
    if (Is(type, USD_int_array)) {
      _Array<int32_t> ints(192);
      for (;;) {
        while (cursor < end && (*cursor == ' ' || *cursor == '\t' || *cursor == '\n' ||
                                *cursor == '\r'))
          cursor++;
        if (atEnd())
          break;
        ints.Add((int32_t)YStr_StringToIntIT(&cursor, ']'));
      }
      ints.Give(node);
    } else if (int64_t room = FloatRoom(type)) {
      _Array<float> floats(room);
      while (!atEnd()) {
        uint8_t found = 0;
        const double v = YStr_StringToDoubleSciI(&cursor, ']', &found);
        if (!found)
          break;
        floats.Add((float)v);
      }
      floats.Give(node);
      node->ValueKind = USD_VALUE_FLOATS;
    } else if (Is(type, USD_token_array)) {
      _Array<char *> texts(64);
      node->ValueKind = USD_VALUE_TEXTS;
      while (!atEnd()) {
        char *text = nullptr;
        if (YStr_StringToTokenQ(&cursor, &text, nullptr) < 0)
          throw _NoMemory{};
        if (!text)
          continue;
        try {
          texts.Add(text);
        } catch (const _NoMemory &) {
          free(text);
          throw;
        }
      }
      texts.Give(node);
    } else
      return;
    if (cursor > end)
      cursor = end;
    const int64_t from = Pos;
    Pos = cursor - Text;
    if (Pos < Length && Text[Pos] == ']')
      Pos--;
    CountLines(from);
  }

  // The starting room of a float list, or 0 when the type is not one.
  int64_t FloatRoom(const char *type) const
  {
    if (Is(type, USD_float_array))
      return 64;
    if (Is(type, USD_float2_array) || Is(type, USD_texCoord2f_array))
      return 128;
    if (Is(type, USD_float3_array) || Is(type, USD_normal3f_array) ||
        Is(type, USD_color3f_array) || Is(type, USD_point3f_array))
      return 192;
    if (Is(type, USD_float4_array) || Is(type, USD_color4f_array) || Is(type, USD_quatf_array))
      return 256;
    if (Is(type, USD_matrix4d_array))
      return 1024;
    return 0;
  }

  static bool EndsWithTimeSamples(const char *text)
  {
    const size_t n = text ? strlen(text) : 0;
    return n > 12 && memcmp(text + n - 12, ".timeSamples", 12) == 0;
  }

  // 0, or -18 at depth 255.
  int32_t Open(int line)
  {
    if (Depth == kMaxDepth) {
      printf("%s() %s:%d  Max depth overflow at line %s%lld%s\n", kFunction, kSource, line,
             YCodeYellow, (long long)Line + 1, YCodeNormal);
      fflush(stdout);
      return Fail(YRES_OVERFLOW, "blocks nested deeper than %d levels", kMaxDepth);
    }
    Depth++;
    Opened[Depth] = Here();
    Last[Depth + 1] = nullptr;
    return 0;
  }
  // 0, or -15 at depth 0.
  int32_t Close(int line)
  {
    if (Depth == 0) {
      printf("%s() %s:%d %s%lld%s: %sstack underflow%s state %s%d%s\n", kFunction, kSource, line,
             YCodeCyan, (long long)Line + 1, YCodeNormal, YCodeYellow, YCodeNormal, YCodeBlue,
             State, YCodeNormal);
      fflush(stdout);
      return Fail(YRES_CORRUPT_DATA, "'%c' closes no block", Text[Pos - 1]);
    }
    Depth--;
    return 0;
  }

  int32_t Step(uint8_t c);
  int32_t Run(const USDProgress &progress);
  int32_t End();
};

int32_t _Reader::Step(uint8_t c)
{
  switch (_Class_s.Of[c]) {
  case C_OTHER:
    Append((char)c);
    switch (State) {
    case 0: State = 1; break;
    case 2: State = 3; break;
    case 5: State = 11; break;
    case 8: State = 17; break;
    case 9: State = 11; break;
    case 10: State = 4; break;
    case 12: State = 14; break;
    case 13: State = 15; break;
    }
    return 0;
  case C_BLANK:
    switch (State) {
    case 1:
      if (TokenLength > 0)
        FirstWord();
      return 0;
    case 3:
    case 4:
      if (TokenLength == 0)
        return 0;
      if (State == 3)
        TypeWord(Make(USD_NODE_PRIM));
      else if (Current)
        TypeWord(Current);
      Clear();
      State = 5;
      return 0;
    case 7: State = 1; return 0;
    case 11:
      PropertyName();
      Clear();
      State = 12;
      return 0;
    case 14:
      if (Current)
        SetText(Current, &Current->Suffix2, YJS_SUFFIX2_BORROWED, Token, TokenLength);
      return 0;
    }
    Clear();
    return 0;
  case C_NEWLINE:
    Line++;
    LineStart = Pos;
    switch (State) {
    case 8: State = 18; break;
    case 15:
    case 17:
      if (TokenLength > 0 && Current)
        SetValueCopy(Current, Token, TokenLength, USD_VALUE_TEXT);
      Current = nullptr;
      State = 1;
      QuoteOpen = false;
      break;
    case 19:
      if (TokenLength > 0) {
        if (Token[TokenLength - 1] == ',')
          Token[--TokenLength] = 0;
        if (Current) {
          SetValueCopy(Current, Token, TokenLength, USD_VALUE_TEXT);
          Current = nullptr;
        }
      }
      break;
    case 21: State = 19; break;
    // A statement without '=' (the header line, a property declared without
    // a value) ends with its line: the next line's first word is a first word.
    case 9:
    case 11:
    case 12:
    case 14: State = 1; break;
    }
    Clear();
    return 0;
  case C_QUOTE:
    switch (State) {
    case 2:
      Make(USD_NODE_PRIM);
      Clear();
      State = 6;
      QuoteOpen = true;
      Quote = Here();
      break;
    case 5:
      State = 6;
      QuoteOpen = true;
      Quote = Here();
      break;
    case 6:
      if (Current) {
        if (!(Current->Flags & YJS_SUFFIX_BORROWED))
          free(Current->Suffix);
        Current->Flags &= ~(uint32_t)YJS_SUFFIX_BORROWED;
        Current->Suffix = _Copy(Token, TokenLength);
      }
      Clear();
      State = 7;
      QuoteOpen = false;
      break;
    case 8:
      State = 18;
      QuoteOpen = true;
      Quote = Here();
      break;
    case 18:
      if (Current) {
        _ValueRelease(Current);
        if (const char *entry = Find(Token, TokenLength)) {
          Current->Value = (YJsChar *)entry;
          Current->Flags |= YJS_VALUE_BORROWED;
        } else
          Current->Value = _Copy(Token, TokenLength);
        Current->ValueKind = USD_VALUE_QUOTED;
      }
      Clear();
      State = 1;
      QuoteOpen = false;
      break;
    // A plain value drops its quotes; whether one is still open tells a
    // text that ends inside it.
    case 13:
    case 15:
      QuoteOpen = !QuoteOpen;
      if (QuoteOpen)
        Quote = Here();
      break;
    }
    return 0;
  case C_OPEN_PAREN:
    if (State == 16 || State == 17 || State == 18 || State == 20)
      return 0;
    if (State == 8) {
      State = 17;
      return 0;
    }
    Clear();
    return Open(State == 1 ? 757 : 772);
  case C_CLOSE_PAREN:
    if (State == 16 || State == 17 || State == 18 || State == 20)
      return 0;
    Clear();
    if (const int32_t result = Close(805))
      return result;
    State = 0;
    return 0;
  case C_COLON:
    if (State == 19) {
      TimeSample();
      Clear();
      return 0;
    }
    Append(':');
    return 0;
  case C_EQUAL:
    State = State == 12 ? 13 : 8;
    return 0;
  case C_OPEN_BRACKET:
    if (State == 8)
      return 0;
    if (State == 13 || State == 19) {
      ListStart = Here();
      List();
      State = State == 13 ? 16 : 20;
      return 0;
    }
    Append('[');
    return 0;
  case C_CLOSE_BRACKET:
    if (State == 16 || State == 20) {
      Clear();
      State = State == 16 ? 1 : 21;
      return 0;
    }
    Append(']');
    return 0;
  case C_OPEN_BRACE: {
    Clear();
    const bool samples =
        Current && (EndsWithTimeSamples(Current->Name) || EndsWithTimeSamples(Current->Suffix));
    if (const int32_t result = Open(282))
      return result;
    State = samples ? 19 : 1;
    return 0;
  }
  case C_CLOSE_BRACE:
    if (State == 6) {
      Append('}');
      return 0;
    }
    Clear();
    if (const int32_t result = Close(334))
      return result;
    State = 0;
    return 0;
  }
  return 0;
}

int32_t _Reader::Run(const USDProgress &progress)
{
  const int64_t start = progress.Milliseconds();
  int64_t lastUpdate = start;
  bool shown = false;
  int counter = 0;
  int32_t result = 0;
  // Every byte up to the length is read, the last one too: a text that
  // ends without a newline still closes what its last byte closes.
  while (Pos < Length) {
    const uint8_t c = (uint8_t)Text[Pos++];
    if (c == 0) {
      result = Fail(YRES_CORRUPT_DATA, "a NUL byte is no text");
      break;
    }
    // A '#' that begins a statement starts a comment, which runs to the end
    // of its line; only the header line at the very start is read.
    if (c == '#' && Pos > 1 && TokenLength == 0 && (State == 0 || State == 1 || State == 7)) {
      while (Pos < Length && Text[Pos] != '\n' && Text[Pos] != 0)
        Pos++;
      continue;
    }
    try {
      result = Step(c);
    } catch (const _NoMemory &) {
      result = Fail(YRES_NO_MEMORY, "out of memory");
    }
    if (result)
      break;
    if (++counter < 128)
      continue;
    counter = 0;
    const int64_t now = progress.Milliseconds();
    if (!shown && now - start > 500) {
      progress.SetMessage("Parsing ASCII file");
      shown = true;
    } else if (!shown || now - lastUpdate <= 100)
      continue;
    progress.Set((float)((double)Pos / (double)Length));
    progress.Redraw();
    lastUpdate = now;
  }
  if (shown) {
    progress.Set(-1);
    progress.Redraw();
  }
  return result ? result : End();
}

// A text that stops inside a quoted text, a list or a block is cut short.
int32_t _Reader::End()
{
  const auto cut = [&](const char *what, Place at) {
    return Fail(YRES_PREMATURE_END, "the text ends inside the %s begun at line %lld, column %lld",
                what, (long long)at.Line, (long long)at.Column);
  };
  if (QuoteOpen && (State == 6 || State == 13 || State == 15 || State == 18))
    return cut("quoted text", Quote);
  if (State == 16 || State == 20)
    return cut("list", ListStart);
  if (Depth > 0)
    return cut("block", Opened[Depth]);
  return 0;
}

} // namespace

int32_t _USDA_LoadFromMemory(const char *text, int64_t length, YJsDoc *doc,
                             const char *const *strings, const USDProgress *progress,
                             USDReadError *error)
{
  if (!text || !doc || !strings)
    return YRES_INVALID_PARAMETERS;
  auto *reader = new (std::nothrow) _Reader(text, length, strings);
  if (!reader)
    return YRES_NO_MEMORY;
  int32_t result = _USD_TokenTableInit(&reader->Table, strings, USD_TOKEN_COUNT);
  if (result == 0) {
    reader->Token = (char *)malloc(256);
    reader->TokenRoom = 256;
    if (reader->Token) {
      reader->Token[0] = 0;
      result = reader->Run(progress ? *progress : _USD_AppProgress);
    } else
      result = YRES_NO_MEMORY;
  }
  free(reader->Token);
  for (YJsNode *node : reader->Unlinked)
    YJsNode_Free(node);
  if (result == 0)
    doc->Root = reader->Root;
  else if (reader->Root) {
    printf("%s() %s:%d %s%lld%s: %p %s%s%s\n", kFunction, kSource, 1138, YCodeCyan,
           (long long)reader->Line + 1, YCodeNormal, (void *)reader->Root, YCodeRed,
           YResult_ToString(result), YCodeNormal);
    YJsNode_Free(reader->Root);
  }
  _USD_TokenTableFree(&reader->Table);
  if (error)
    *error = reader->Error;
  delete reader;
  printf("%s() %s:%d  %sGREEN%s\n", kFunction, kSource, 1156, YCodeGreen, YCodeNormal);
  fflush(stdout);
  return result;
}
