// The ASCII settings form: writes the values of a resource list as lines of
// "Name<tabs>= value;" and reads them back by name.
//
// Every element of every numeric type is written, separated by commas, floats
// in their shortest round-trip form. Value texts are escaped so that a value
// always ends at its own ';': a backslash is written "\\", a line feed "\n", a
// carriage return "\r", a ';' and a blank that begins the value "\xHH". The
// reader undoes these escapes; files without them read as before.
#include "ycore/ResourceASCII.h"

#include "ValueScan.h"

#include "ycore/Half.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"
#include "ycore/StrParse.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/* Elements of a value: Count as a signed 32-bit number, 0 meaning 1. */
static int32_t _ElementCount(const YResource &r)
{
  int32_t n = (int32_t)r.Count;
  return n == 0 ? 1 : n;
}

/* The set description's entries. */
static const YResSetEntry *_SetEntries(const YResource &r, int32_t *count)
{
  const YResSet *set = (const YResSet *)(intptr_t)r.Count;
  *count = set ? set->Count : 0;
  return set ? YRESSET_ENTRIES(set) : nullptr;
}

static void _ImplementMeUtf8(const char *func, int line)
{
  printf("%s() %s:%d  %sIMPLEMENT ME utf8%s\n", func, Y_FILE_NAME, line, YCodeYellow, YCodeNormal);
  fflush(stdout);
}

/* ---- Numbers: one table of element types ---- */

namespace {
// How one scalar element is stored in memory and written as text.
struct Scalar {
  uint32_t type;
  int size;
};
} // namespace

/* The scalar type and element count of a numeric resource (vectors count all
   components); false for types without numbers. */
static bool _NumericLayout(uint32_t type, Scalar *scalar, int *components)
{
  if (type == YRESTYPE_BOOLEAN || type == YRESTYPE_RESERVED00 || type == YRESTYPE_RESERVED01)
    return false;
  *components = YRes_ComponentInfo(type, &scalar->type);
  if (*components == 0)
    return false;
  const bool wide = scalar->type == YRESTYPE_INT64 || scalar->type == YRESTYPE_UINT64;
  scalar->size = wide ? 8 : YRes_Size(scalar->type);
  return true;
}

static void _AppendScalar(std::string &out, const Scalar &s, const char *p)
{
  char buf[32];
  switch (s.type) {
  case YRESTYPE_INT8: snprintf(buf, sizeof buf, "%d", *(const int8_t *)p); break;
  case YRESTYPE_UINT8: snprintf(buf, sizeof buf, "%d", *(const uint8_t *)p); break;
  case YRESTYPE_INT16: { int16_t v; memcpy(&v, p, 2); snprintf(buf, sizeof buf, "%d", v); break; }
  case YRESTYPE_UINT16: { uint16_t v; memcpy(&v, p, 2); snprintf(buf, sizeof buf, "%u", v); break; }
  case YRESTYPE_INT32: { int32_t v; memcpy(&v, p, 4); snprintf(buf, sizeof buf, "%d", v); break; }
  case YRESTYPE_UINT32: { uint32_t v; memcpy(&v, p, 4); snprintf(buf, sizeof buf, "%u", v); break; }
  case YRESTYPE_INT64: { long long v; memcpy(&v, p, 8); snprintf(buf, sizeof buf, "%lld", v); break; }
  case YRESTYPE_UINT64: {
    unsigned long long v;
    memcpy(&v, p, 8);
    snprintf(buf, sizeof buf, "%llu", v);
    break;
  }
  case YRESTYPE_FLOAT16: {
    uint16_t bits;
    float v;
    memcpy(&bits, p, 2);
    Y_Float16ToFloat32(bits, &v);
    _Format_Real(out, v);
    return;
  }
  case YRESTYPE_FLOAT32: { float v; memcpy(&v, p, 4); _Format_Real(out, v); return; }
  case YRESTYPE_FLOAT64: { double v; memcpy(&v, p, 8); _Format_Real(out, v); return; }
  default: return;
  }
  out += buf;
}

/* Reads a float or a double from the text into memory. */
template <typename T> static bool _StoreReal(const char *text, char *p)
{
  T v;
  if (!_Scan_Real(text, &v))
    return false;
  memcpy(p, &v, sizeof v);
  return true;
}

/* Reads one element from the text into memory; false (memory unchanged) when
   the text holds no number. Integers keep their low bits, as "%d" does. */
static bool _ScanScalar(const Scalar &s, const char *text, char *p)
{
  switch (s.type) {
  case YRESTYPE_INT8:
  case YRESTYPE_INT16:
  case YRESTYPE_INT32:
  case YRESTYPE_INT64: {
    int64_t v;
    if (!_Scan_Int64(text, &v))
      return false;
    memcpy(p, &v, (size_t)s.size);  // the low bytes on this little-endian machine
    return true;
  }
  case YRESTYPE_UINT8:
  case YRESTYPE_UINT16:
  case YRESTYPE_UINT32:
  case YRESTYPE_UINT64: {
    uint64_t v;
    if (!_Scan_UInt64(text, &v))
      return false;
    memcpy(p, &v, (size_t)s.size);
    return true;
  }
  case YRESTYPE_FLOAT16: {
    float v;
    if (!_Scan_Real(text, &v))
      return false;
    uint16_t bits = Y_Float32ToFloat16(&v);
    memcpy(p, &bits, 2);
    return true;
  }
  case YRESTYPE_FLOAT32: return _StoreReal<float>(text, p);
  case YRESTYPE_FLOAT64: return _StoreReal<double>(text, p);
  default: return false;
  }
}

/* The text split at commas. */
static std::vector<std::string> _SplitCommas(const std::string &text)
{
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos)
      return pieces;
    start = comma + 1;
  }
}

/* ---- Flexible formats ---- */

namespace {
// Walks the targets of a FLEX_PTRS (array of pointers) or FLEX_STRUCT (packed
// record) value in order.
struct FlexTargets {
  bool pointers;
  void *const *next;
  char *record;

  FlexTargets(const YResource &r)
  {
    pointers = r.Type == YRESTYPE_FLEX_PTRS;
    next = pointers ? (void *const *)(intptr_t)r.Count : nullptr;
    record = pointers ? nullptr : (char *)(intptr_t)r.Count;
  }
  bool valid() const { return pointers ? next != nullptr : record != nullptr; }
  // The next target of size bytes (the text pointer itself for 's' in a record).
  char *take(size_t size)
  {
    if (pointers)
      return (char *)*next++;
    char *p = record;
    record += size;
    return p;
  }
};
} // namespace

static void _FlexWrite(const YResource &r, const char *format, std::string &out)
{
  FlexTargets targets(r);
  if (!targets.valid())
    return;
  for (const char *f = format; *f; f++) {
    char buf[32];
    switch (*f) {
    case 'C':
      if (const char *p = targets.take(1)) {
        snprintf(buf, sizeof buf, "%d", *(const uint8_t *)p);
        out += buf;
      }
      break;
    case 'c': break;  // nothing written, nothing consumed
    case 'I':
    case 'i':
      if (const char *p = targets.take(4)) {
        int32_t v;
        memcpy(&v, p, 4);
        snprintf(buf, sizeof buf, "%d", v);
        out += buf;
      }
      break;
    case 's': {
      const char *text;
      if (targets.pointers) {
        text = targets.take(0);
      } else {
        memcpy(&text, targets.take(sizeof(char *)), sizeof text);
      }
      if (text)
        out += text;
      break;
    }
    default: out += *f; break;
    }
  }
}

static void _FlexRead(const YResource &r, const char *format, const char *value)
{
  FlexTargets targets(r);
  if (!targets.valid())
    return;
  const char *cursor = value;
  for (const char *f = format; *f; f++) {
    int64_t v;
    switch (*f) {
    case 'C':
    case 'c':
      if (char *p = targets.take(1); p && _Scan_Int64(cursor, &v))
        *(uint8_t *)p = (uint8_t)v;
      break;
    case 'I':
    case 'i':
      if (char *p = targets.take(4); p && _Scan_Int64(cursor, &v)) {
        int32_t v32 = (int32_t)(uint32_t)v;
        memcpy(p, &v32, 4);
      }
      break;
    case 's':
      // Texts are not read; their place is passed over.
      targets.take(targets.pointers ? 0 : sizeof(char *));
      break;
    default:
      if (const char *found = strchr(cursor, *f))
        cursor = found + 1;
      break;
    }
  }
}

/* ---- Value texts ---- */

/* The text of a record's value; false for a type without text. */
static bool _ValueText(const YResource &r, const char *field, std::string &out)
{
  Scalar scalar;
  int components;
  if (_NumericLayout(r.Type, &scalar, &components)) {
    const int32_t n = _ElementCount(r);
    for (int64_t i = 0; i < (int64_t)n * components; i++) {
      if (i)
        out += ',';
      _AppendScalar(out, scalar, field + i * scalar.size);
    }
    return true;
  }
  switch (r.Type) {
  case YRESTYPE_BOOLEAN: {
    const int32_t n = _ElementCount(r);
    for (int32_t i = 0; i < n; i++)
      out.append(i ? "," : "").append(field[i] ? "On" : "Off");
    return true;
  }
  case YRESTYPE_STRING:
    if (r.Count > 0)
      out.append(field, strnlen(field, (size_t)r.Count));
    return true;
  case YRESTYPE_STRINGPTR: {
    const char *text;
    memcpy(&text, field, sizeof text);
    if (text)
      out += text;
    return true;
  }
  case YRESTYPE_STRING16PTR: _ImplementMeUtf8("YRes_SaveASCII", __LINE__); return false;
  case YRESTYPE_SET: {
    int32_t value, count;
    memcpy(&value, field, sizeof value);
    const YResSetEntry *entries = _SetEntries(r, &count);
    for (int32_t i = 0; i < count; i++)
      if (entries[i].Value == value && entries[i].Name)
        out += entries[i].Name;
    return true;
  }
  case YRESTYPE_FLEX_PTRS:
  case YRESTYPE_FLEX_STRUCT: _FlexWrite(r, field, out); return true;
  default: return false;
  }
}

/* Stores a value text into a record's field. */
static void _ValueRead(const YResource &r, char *field, const std::string &value)
{
  Scalar scalar;
  int components;
  if (_NumericLayout(r.Type, &scalar, &components)) {
    const int32_t n = _ElementCount(r);
    if (n < 0)
      return;
    const int64_t total = (int64_t)n * components;
    if (r.Type == YRESTYPE_INT16 || r.Type == YRESTYPE_INT32) {
      // Integer lists: any non-digits separate the numbers; elements beyond
      // the numbers present become 0. A text without a number leaves a
      // single value unchanged.
      if (total == 1 && value.find_first_of("0123456789") == std::string::npos)
        return;
      const char *cursor = value.c_str();
      for (int64_t i = 0; i < total; i++) {
        int64_t v = YStr_StringToIntIT(&cursor, ';');
        memcpy(field + i * scalar.size, &v, (size_t)scalar.size);
      }
      return;
    }
    std::vector<std::string> pieces = _SplitCommas(value);
    for (int64_t i = 0; i < total && i < (int64_t)pieces.size(); i++)
      _ScanScalar(scalar, pieces[(size_t)i].c_str(), field + i * scalar.size);
    return;
  }
  auto boolean = [](const std::string &text) {
    static const char *const off[] = {"Off", "OFF", "off", "false", "False", "FALSE"};
    for (const char *word : off)
      if (text == word)
        return (uint8_t)0;
    return (uint8_t)1;
  };
  switch (r.Type) {
  case YRESTYPE_BOOLEAN: {
    const int32_t n = _ElementCount(r);
    if (n == 1) {
      field[0] = (char)boolean(value);
    } else if (n > 1) {
      std::vector<std::string> pieces = _SplitCommas(value);
      for (int32_t i = 0; i < n && i < (int32_t)pieces.size(); i++) {
        std::string piece = pieces[(size_t)i];
        piece.erase(0, piece.find_first_not_of(" \t"));
        piece.erase(piece.find_last_not_of(" \t") + 1);
        field[i] = (char)boolean(piece);
      }
    }
    break;
  }
  case YRESTYPE_STRING:
    if (r.Count > 0) {
      size_t n = std::min(value.size(), (size_t)r.Count - 1);
      memcpy(field, value.data(), n);
      field[n] = 0;
    }
    break;
  case YRESTYPE_STRINGPTR: {
    char *old;
    memcpy(&old, field, sizeof old);
    free(old);
    char *text = value.empty() ? nullptr : strdup(value.c_str());
    memcpy(field, &text, sizeof text);
    break;
  }
  case YRESTYPE_STRING16PTR: _ImplementMeUtf8("YRes_ReadASCII", __LINE__); break;
  case YRESTYPE_SET: {
    int32_t count;
    const YResSetEntry *entries = _SetEntries(r, &count);
    for (int32_t i = 0; i < count; i++)
      if (YStr_Equal(entries[i].Name, value.c_str())) {
        memcpy(field, &entries[i].Value, sizeof(int32_t));
        break;
      }
    break;
  }
  case YRESTYPE_FLEX_PTRS:
  case YRESTYPE_FLEX_STRUCT: _FlexRead(r, field, value.c_str()); break;
  default: break;
  }
}

/* ---- Escapes ---- */

static void _Escape(const std::string &text, std::string &out)
{
  static const char hex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == ';' || (i == 0 && (c == ' ' || c == '\t'))) {
      // The value's end, or a blank the reader would skip.
      out += "\\x";
      out += hex[(unsigned char)c >> 4];
      out += hex[(unsigned char)c & 15];
    } else {
      out += c;
    }
  }
}

static int _HexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

static std::string _Unescape(const std::string &text)
{
  if (text.find('\\') == std::string::npos)
    return text;
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : 0;
    if (c != '\\') {
      out += c;
    } else if (next == '\\') {
      out += '\\';
      i++;
    } else if (next == 'n') {
      out += '\n';
      i++;
    } else if (next == 'r') {
      out += '\r';
      i++;
    } else if (next == 'x' && i + 3 < text.size() && _HexDigit(text[i + 2]) >= 0 &&
               _HexDigit(text[i + 3]) >= 0 &&
               _HexDigit(text[i + 2]) * 16 + _HexDigit(text[i + 3]) != 0) {
      out += (char)(_HexDigit(text[i + 2]) * 16 + _HexDigit(text[i + 3]));
      i += 3;
    } else {
      out += c;  // any other backslash is kept as it is
    }
  }
  return out;
}

/* ---- Writing ---- */

int YRes_SaveASCII(const char *path, const char *header, const YResource *list, const void *base)
{
  if (!path)
    return 0;
  FILE *f = fopen(path, "we");
  if (!f)
    return 0;
  bool ok = true;
  if (header)
    ok = fputs(header, f) >= 0;
  for (const YResource *r = list; ok && r && r->Name && r->Name[0]; r++) {
    std::string value, escaped;
    const char *field = (const char *)YResource_FieldAddress(r, base);
    if (field)
      _ValueText(*r, field, value);
    _Escape(value, escaped);
    if (escaped.size() >= YRES_ASCII_MAX_VALUE) {
      // The reader would drop it: leave the line out, so the field keeps its
      // value when the file is read, and say so.
      YDiag(YCodeYellow, "%s: value of %zu characters not written", r->Name, escaped.size());
      continue;
    }
    std::string line = r->Name;
    const size_t length = line.size();
    if (length < 24)
      line.append((24 - length + 7) / 8, '\t');
    line.append("= ").append(escaped).append(";\n");
    ok = fwrite(line.data(), 1, line.size(), f) == line.size();
  }
  if (fclose(f) != 0)
    ok = false;
  return ok;
}

/* ---- Reading ---- */

namespace {
// The records by name; the first record of a name wins.
class RecordIndex {
public:
  explicit RecordIndex(const YResource *list)
  {
    for (const YResource *r = list; r && r->Name && r->Name[0]; r++)
      byName.emplace(r->Name, r);
  }
  const YResource *Find(const std::string &name) const
  {
    auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
  }

private:
  std::unordered_map<std::string_view, const YResource *> byName;
};
} // namespace

/* Reads the whole stream; false on a read error. */
static bool _ReadAll(FILE *f, std::string &text)
{
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0)
    text.append(buf, n);
  return !ferror(f);
}

static inline bool _IsBlank(char c)
{
  return c == ' ' || c == '\t';
}

/* Reads "Name = value;" entries of the text into the records. */
static void _ReadEntries(const std::string &text, const YResource *list, void *base)
{
  const RecordIndex records(list);
  const size_t end = text.size();
  size_t i = 0;
  std::string name, value;
  while (i < end) {
    // Name: blanks before it are ignored, a blank after it ends it; a line
    // break before the '=', an '=' without a name or a name that gets too long
    // abandons the entry.
    while (i < end && _IsBlank(text[i]))
      i++;
    name.clear();
    bool abandoned = false, ended = false;
    while (i < end && text[i] != '=') {
      const char c = text[i];
      if (c == '\n') {
        abandoned = true;
        break;
      }
      if (_IsBlank(c)) {
        ended = true;
      } else if (!ended) {
        name += c;
        if (name.size() >= YRES_ASCII_MAX_NAME) {
          abandoned = true;
          break;
        }
      }
      i++;
    }
    if (i >= end)
      return;
    if (abandoned || name.empty()) {
      i++;
      continue;
    }
    i++;  // past the '='
    const YResource *record = records.Find(name);
    if (!record)
      continue;

    // Value: blanks before it are skipped; everything up to the ';' belongs to it.
    while (i < end && _IsBlank(text[i]))
      i++;
    value.clear();
    while (i < end && text[i] != ';' && value.size() < YRES_ASCII_MAX_VALUE - 1)
      value += text[i++];
    if (i >= end)
      return;  // a value without its ';' is dropped
    if (text[i] != ';')
      continue;  // too long: abandoned; go on from the character that reached the limit
    i++;
    if (char *field = (char *)YResource_FieldAddress(record, base)) {
      std::string text = _Unescape(value);
      text.resize(strlen(text.c_str()));  // a text ends at a NUL byte
      _ValueRead(*record, field, text);
    }
  }
}

int YRes_ReadASCII(const char *path, const YResource *list, void *base)
{
  if (!path)
    return 0;
  FILE *f = fopen(path, "re");
  if (!f)
    return 0;
  std::string text;
  bool ok = _ReadAll(f, text);
  fclose(f);
  if (ok)
    _ReadEntries(text, list, base);
  return ok;
}
