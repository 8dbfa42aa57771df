// Resource records: type codes and their tables, element counts, value casts,
// the text of a value, diagnostic prints and the release of a list's texts.
#include "ycore/Resource.h"

#include "ycore/Log.h"
#include "ycore/Object.h"
#include "ycore/Result.h"
#include "ycore/StrNumber.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

// A zeroed record is usable as it stands: its Count of 0 is read as one element, and its OwnFlags
// of 0 mark no text as borrowed. YResources_Free would therefore release its texts, which does no
// harm while they are null.
void YResource_Init(YResource *resource)
{
  if (resource)
    memset(resource, 0, sizeof *resource);
}

/* Releases the owned texts of count records; flags borrow a text for the whole list. */
static void _Resources_FreeTexts(YResource *list, int64_t count, uint32_t flags)
{
  for (int64_t i = 0; i < count; i++) {
    YResource &r = list[i];
    // A set bit means borrowed, in spite of the field's name, and either source is enough to keep
    // a text from being freed. A text whose bit is clear in both must come from the malloc family.
    uint32_t borrowed = r.OwnFlags | flags;
    if (!(borrowed & YRESOURCE_NAME_BORROWED))
      free((void *)r.Name);
    if (!(borrowed & YRESOURCE_SEMANTIC_BORROWED))
      free((void *)r.Semantic);
    if (!(borrowed & YRESOURCE_UIDATA_BORROWED))
      free((void *)r.UIData);
  }
}

// Releases the texts and then the array, and resets the caller's pointer and count so that a
// second call does nothing. Both pointers are required, but *list may be null.
int YResources_Free(YResource **list, int64_t *count, uint32_t flags)
{
  if (!list || !count)
    return YRES_INVALID_PARAMETERS;
  // With a count of zero or less nothing is touched, not even *list, so an array allocated for
  // later use stays with the caller.
  if (*count <= 0)
    return YRES_SUCCESS;
  if (*list)
    _Resources_FreeTexts(*list, *count, flags);
  // The texts must go first, since the pointers to them live in this array. The borrow flags cover
  // only the texts; the array itself is freed in any case.
  free(*list);
  *list = nullptr;
  *count = 0;
  return YRES_SUCCESS;
}

int YResources_FreeA(YResource **list, int64_t *count, int64_t *allocated, uint32_t flags)
{
  if (!allocated)
    return YRES_INVALID_PARAMETERS;
  // The count has to be read before the call, which sets it to 0. A null count is left for
  // YResources_Free to reject.
  int64_t before = count ? *count : 0;
  int result = YResources_Free(list, count, flags);
  // The capacity is cleared only if the array was really released. For a list that was already
  // empty the array survives, and its capacity must stay true.
  if (result == YRES_SUCCESS && before > 0)
    *allocated = 0;
  return result;
}

/* ---- Type tables ---- */

static const char *_TypeName(uint32_t base)
{
  // The type code is the index, so the order is fixed: 11 gives FLOAT32 and 29 gives STRING. The
  // null entries hold the places of codes without a name.
  static const char *const names[] = {
      nullptr,      "BOOLEAN",    "INT8",       "UINT8",      "INT16",      "UINT16",
      "INT32",      "UINT32",     "INT64",      "UINT64",     "FLOAT16",    "FLOAT32",
      "FLOAT64",    "RESERVED00", "RESERVED01", "FLOAT16_2",  "FLOAT16_3",  "FLOAT16_4",
      "FLOAT32_2",  "FLOAT32_3",  "FLOAT32_4",  "FLOAT64_2",  "FLOAT64_3",  "FLOAT64_4",
      "RESERVED11", "RESERVED12", "RESERVED13", "RESERVED14", "RESERVED15", "STRING",
      "STRINGPTR",  nullptr,      nullptr,      nullptr,      "COLOR",      "CLASS",
      "STRUCT",     "SET",        "FLEX_PTRS",  "FLEX_STRUCT"};
  if (base < sizeof names / sizeof names[0])
    return names[base];
  switch (base) {
  case YRESTYPE_GLTexture: return "GLTexture";
  case YRESTYPE_POINTER: return "POINTER";
  case YRESTYPE_OBJECT: return "OBJECT";
  case YRESTYPE_CUSTOM: return "CUSTOM";
  default: return nullptr;
  }
}

// Builds the text in place and returns buf, so the call can stand inside a printf argument list.
// No size is passed; YResource_ToString supplies YRES_TYPE_TEXT_SIZE bytes. A dynamic FLOAT32
// reads "FLOAT32|DYNAMIC", and an unnamed base leaves only the flags.
char *YRes_TypeToString(uint32_t type, char *buf)
{
  if (!buf)
    return nullptr;
  buf[0] = 0;
  if (const char *name = _TypeName(type & YRESTYPE_BASE_MASK))
    strcat(buf, name);
  if (type & YRESTYPE_DYNAMIC)
    strcat(buf, "|DYNAMIC");
  if (type & YRESTYPE_COUNT)
    strcat(buf, "|COUNT");
  if (type & YRESTYPE_COUNT_FUNC)
    strcat(buf, "|COUNT_FUNC");
  if (int level = (int)((type & YRESTYPE_PTR_MASK) >> 9)) {
    strcat(buf, "|");
    for (int i = 0; i < level; i++)
      strcat(buf, "**");
  }
  return buf;
}

// Splits a type into its scalar type and its number of components. Both are 0 for types outside
// the numeric range, such as STRING, and scalarType may be null if only the number matters.
int YRes_ComponentInfo(uint32_t type, uint32_t *scalarType)
{
  uint32_t t = type & 0x7FF;
  uint32_t scalar = 0;
  int components = 0;
  if (t >= YRESTYPE_FLOAT16_2 && t <= YRESTYPE_FLOAT64_4) {
    static const uint32_t scalars[] = {YRESTYPE_FLOAT16, YRESTYPE_FLOAT32, YRESTYPE_FLOAT64};
    // The vector types lie in threes, with 2, 3 and 4 components for each scalar. FLOAT32_3 is 4
    // places after FLOAT16_2: 4 / 3 = 1 picks FLOAT32, and 2 + 4 % 3 = 3 components.
    scalar = scalars[(t - YRESTYPE_FLOAT16_2) / 3];
    components = 2 + (int)((t - YRESTYPE_FLOAT16_2) % 3);
  } else if (t >= 1 && t <= YRESTYPE_FLOAT64_4) {
    // BOOLEAN and the two reserved codes before FLOAT16_2 pass here as their own scalar, so a
    // caller that wants numbers only has to exclude them, as _NumericLayout does.
    scalar = t;
    components = 1;
  }
  if (scalarType)
    *scalarType = scalar;
  return components;
}

// Bytes of one element, all components included: FLOAT16_3 takes 3 * 2 = 6. The type is compared
// whole, so flags such as DYNAMIC must be stripped first.
int YRes_Size(uint32_t type)
{
  switch (type) {
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8: return 1;
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16:
  case YRESTYPE_FLOAT16: return 2;
  case YRESTYPE_INT32:
  case YRESTYPE_UINT32:
  case YRESTYPE_FLOAT32:
  case YRESTYPE_FLOAT16_2: return 4;
  case YRESTYPE_FLOAT16_3: return 6;
  case YRESTYPE_FLOAT64:
  case YRESTYPE_FLOAT16_4:
  case YRESTYPE_FLOAT32_2: return 8;
  case YRESTYPE_FLOAT32_3: return 12;
  case YRESTYPE_FLOAT32_4:
  case YRESTYPE_FLOAT64_2: return 16;
  case YRESTYPE_FLOAT64_3: return 24;
  case YRESTYPE_FLOAT64_4: return 32;
  // INT64 and UINT64 arrive here as well, which is why _NumericLayout sets their 8 bytes itself.
  // The -1 must not enter an address calculation.
  default: YDiagImplementMe(); return -1;
  }
}

int YRes_Signed(uint32_t type)
{
  switch (type) {
  case YRESTYPE_INT8:
  case YRESTYPE_INT16:
  case YRESTYPE_INT32:
  case YRESTYPE_FLOAT16:
  case YRESTYPE_FLOAT32: return 1;
  default: return 0;
  }
}

// Only the order of the ranks carries meaning; 0 is for a type without a rank and lies below the
// others.
int YRes_DataTypeToRichness(uint32_t type)
{
  switch (type) {
  case YRESTYPE_UINT8: return 1;
  case YRESTYPE_INT8: return 2;
  case YRESTYPE_UINT16: return 3;
  case YRESTYPE_INT16: return 4;
  case YRESTYPE_FLOAT16: return 5;
  case YRESTYPE_FLOAT32: return 6;
  case YRESTYPE_FLOAT64: return 7;
  default: return 0;
  }
}

/* ---- Where values are ---- */

void *YResource_FieldAddress(const YResource *resource, const void *base)
{
  if (!resource)
    return nullptr;
  // Without a base the offset is taken as an absolute address. It may then be null, so callers
  // test the result before reading.
  if (!base)
    return (void *)(intptr_t)resource->Offset;
  return (char *)base + resource->Offset;
}

// Count has three meanings, chosen by the type: the number itself, the place of a 64-bit counter,
// or a function to call. A fixed count may come back negative, which callers have to allow for.
int64_t YResource_ElementCount(const YResource *resource, const void *base)
{
  if (!resource)
    return 0;
  // This test comes first so that the Count of a CUSTOM record is never interpreted.
  if ((resource->Type & YRESTYPE_BASE_MASK) == YRESTYPE_CUSTOM)
    return 1;
  if (!(resource->Type & YRESTYPE_DYNAMIC))
    return resource->Count == 0 ? 1 : resource->Count;
  if (resource->Type & YRESTYPE_COUNT_FUNC) {
    YResCountFunc count = (YResCountFunc)(intptr_t)resource->Count;
    return count ? count(base) : 0;
  }
  // Here Count is the offset of the counter within the object: with a Count of 16 the eight bytes
  // at base + 16 are read. Without a base it is an absolute address, and only then can it be null.
  const char *field = base ? (const char *)base + resource->Count
                           : (const char *)(intptr_t)resource->Count;
  if (!field)
    return 0;
  int64_t n;
  memcpy(&n, field, sizeof n);
  return n;
}

/* The address of the first element of a value: the field, or for DYNAMIC the
   array the field points to; null when there is no element. */
static const void *_FirstElement(const YResource *resource, const void *base)
{
  const void *field = YResource_FieldAddress(resource, base);
  if (!field || !(resource->Type & YRESTYPE_DYNAMIC))
    return field;
  const void *array;
  memcpy(&array, field, sizeof array);
  // The count is checked too, because an array may be allocated and yet hold nothing to read.
  return array && YResource_ElementCount(resource, base) > 0 ? array : nullptr;
}

/* ---- Value casts ---- */

/* Truncation toward zero that stays defined for NaN and out-of-range values. */
static int64_t _TruncToInt64(double v)
{
  // Only NaN differs from itself; casting it to an integer would be undefined.
  if (!(v == v))
    return 0;
  // The constant rounds to 2^63 as a double, one more than INT64_MAX, so >= also catches 2^63
  // itself, which the cast could not represent.
  if (v >= 9223372036854775807.0)
    return INT64_MAX;
  if (v <= -9223372036854775808.0)
    return INT64_MIN;
  return (int64_t)v;
}

namespace {
struct Scalar {
  // Tells a value that could not be read from one that is really 0; the casts turn both into 0.
  bool valid = false;
  bool isFloat = false;
  int64_t i = 0;  // integers: sign- or zero-extended by the type
  double d = 0;   // floats: the value
};
} // namespace

/* The first element of a value as an integer or a float, by the base type. */
static Scalar _ReadScalar(const YResource *resource, const void *base)
{
  Scalar s;
  if (!resource)
    return s;
  const void *p = _FirstElement(resource, base);
  if (!p)
    return s;
  s.valid = true;
  switch (resource->Type & YRESTYPE_MASK) {
  case YRESTYPE_BOOLEAN:
  case YRESTYPE_INT8: s.i = *(const int8_t *)p; break;
  case YRESTYPE_UINT8: s.i = *(const uint8_t *)p; break;
  case YRESTYPE_INT16:
  case YRESTYPE_FLOAT16: { int16_t v; memcpy(&v, p, sizeof v); s.i = v; break; }
  case YRESTYPE_UINT16: { uint16_t v; memcpy(&v, p, sizeof v); s.i = v; break; }
  case YRESTYPE_INT32: { int32_t v; memcpy(&v, p, sizeof v); s.i = v; break; }
  case YRESTYPE_UINT32: { uint32_t v; memcpy(&v, p, sizeof v); s.i = v; break; }
  case YRESTYPE_FLOAT32: { float v; memcpy(&v, p, sizeof v); s.isFloat = true; s.d = v; break; }
  case YRESTYPE_FLOAT64: { double v; memcpy(&v, p, sizeof v); s.isFloat = true; s.d = v; break; }
  default: s.valid = false; break;  // the 64-bit integers and every other type give 0
  }
  return s;
}

/* The value as an integer: floats truncated toward zero. */
static int64_t _ScalarToInteger(const Scalar &s)
{
  if (!s.valid)
    return 0;
  return s.isFloat ? _TruncToInt64(s.d) : s.i;
}

// Keeps the low eight bits and does not reduce them to 0 or 1: an INT32 of 258 gives 2, and a
// float of 0.5 gives 0.
int8_t YResource_ToBool(const YResource *resource, const void *base)
{
  return (int8_t)(uint8_t)_ScalarToInteger(_ReadScalar(resource, base));
}

// Wraps instead of clamping: 70000 becomes 70000 - 65536 = 4464.
int16_t YResource_ToShort(const YResource *resource, const void *base)
{
  return (int16_t)(uint16_t)_ScalarToInteger(_ReadScalar(resource, base));
}

// Wraps modulo 2^32, so a UINT32 of 4294967295 gives -1. A float is first limited to the 64-bit
// range and then cut in the same way.
int32_t YResource_ToInt(const YResource *resource, const void *base)
{
  return (int32_t)(uint32_t)_ScalarToInteger(_ReadScalar(resource, base));
}

double YResource_ToDouble(const YResource *resource, const void *base)
{
  Scalar s = _ReadScalar(resource, base);
  if (!s.valid)
    return 0;
  return s.isFloat ? s.d : (double)s.i;
}

// A FLOAT32 passes through double unchanged, but large integers are rounded: 16777217 becomes
// 16777216.
float YResource_ToFloat(const YResource *resource, const void *base)
{
  return (float)YResource_ToDouble(resource, base);
}

/* ---- Text of a value ---- */

/* Makes sure the buffer holds at least need bytes; it grows to 4096. */
static int _Buffer_Reserve(YStrBuffer *text, int64_t need)
{
  // The largest need asked for is 400, so the single size of 4096 always suffices. Text must be
  // null or a malloc-family block, as realloc takes it over; if that fails, the old block and its
  // capacity remain valid.
  if (text->Text && text->Capacity >= need)
    return YRES_SUCCESS;
  char *grown = (char *)realloc(text->Text, 4096);
  if (!grown)
    return YRES_NO_MEMORY;
  text->Text = grown;
  text->Capacity = 4096;
  return YRES_SUCCESS;
}

// Writes the first element of a value, or the four floats of a FLOAT32_4, into a buffer that is
// reused between calls. Unlike the casts it needs a base. Success says only that text holds
// something; *ok tells whether it is a value.
int YResource_ToString(const YResource *resource, const void *base, YStrBuffer *text, int *ok)
{
  if (ok)
    *ok = 0;
  if (!resource || !base || !text)
    return YRES_INVALID_PARAMETERS;
  const void *field = YResource_FieldAddress(resource, base);
  // The type alone decides; a field that holds a pointer (DYNAMIC or a pointer
  // level) has no value text.
  uint32_t type = resource->Type & YRESTYPE_BASE_MASK;
  if (resource->Type & (YRESTYPE_DYNAMIC | YRESTYPE_PTR_MASK))
    type = 0;

  int64_t need;
  // The sizes include the closing NUL: "false" takes 6 bytes and "-2147483648" takes 12.
  switch (type) {
  case YRESTYPE_BOOLEAN: need = 6; break;
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8:
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16:
  case YRESTYPE_INT32:
  case YRESTYPE_UINT32: need = 12; break;
  case YRESTYPE_INT64:
  case YRESTYPE_UINT64: need = 30; break;
  case YRESTYPE_FLOAT32: need = 100; break;
  case YRESTYPE_FLOAT32_4: need = 400; break;
  default: need = 2; break;
  }
  if (int result = _Buffer_Reserve(text, need))
    return result;

  char *out = text->Text;
  bool has = true;
  switch (type) {
  case YRESTYPE_BOOLEAN: strcpy(out, *(const uint8_t *)field ? "true" : "false"); break;
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8:
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16:
  case YRESTYPE_INT32:
  case YRESTYPE_UINT32:
    // The scalar is already widened to 64 bits by its own type, so a UINT32 of 4294967295 prints
    // as such and not as -1.
    YStr_IntegerToString(_ReadScalar(resource, base).i, 10, YSTR_INT_SIGNED, 0, out);
    break;
  case YRESTYPE_INT64:
  case YRESTYPE_UINT64: {
    int64_t v;
    memcpy(&v, field, sizeof v);
    YStr_IntegerToString(v, 10, YSTR_INT_SIGNED, 0, out);
    break;
  }
  case YRESTYPE_FLOAT32: {
    float v;
    memcpy(&v, field, sizeof v);
    YStr_DoubleToString(0, out, v);
    break;
  }
  case YRESTYPE_FLOAT32_4: {
    float v[4];
    memcpy(v, field, sizeof v);
    char *p = out;
    for (int i = 0; i < 4; i++) {
      *p++ = i == 0 ? '[' : ',';
      // Relies on the returned length leaving out the NUL, so that the next ',' or the final "]"
      // overwrites it.
      p += YStr_DoubleToString(0, p, v[i]);
    }
    strcpy(p, "]");
    break;
  }
  default: {
    has = false;
    char typeText[YRES_TYPE_TEXT_SIZE];
    printf("%s() %s:%d  %sIMPLEMENT ME%s %s:%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal, resource->Name ? resource->Name : "",
           YRes_TypeToString(resource->Type, typeText));
    fflush(stdout);
    // The placeholder keeps the buffer a valid string, and the call still returns success with *ok
    // at 0.
    strcpy(out, "-");
    break;
  }
  }
  text->Length = (int64_t)strlen(out);
  if (ok)
    *ok = has;
  return YRES_SUCCESS;
}

/* ---- Diagnostic print ---- */

/* Prints n elements of the given scalar type with the format, components per element. */
template <typename T>
static void _PrintElements(const void *data, int64_t n, int components, const char *format)
{
  const T *values = (const T *)data;
  for (int64_t i = 0; i < n * components; i++) {
    T v;
    // Copied out because a field may lie unaligned. The format has to fit T after the usual
    // promotions: a float arrives as a double, a uint8_t as an int.
    memcpy(&v, values + i, sizeof v);
    printf(format, v);
  }
}

void YRes_ResourcePrint(const YResource *resource, const void *base)
{
  if (!resource)
    return;
  printf("%s:", resource->Name ? resource->Name : "");
  const void *field = YResource_FieldAddress(resource, base);
  // A negative fixed count prints as no elements.
  const int64_t n = std::max<int64_t>(YResource_ElementCount(resource, base), 0);
  const bool dynamic = resource->Type & YRESTYPE_DYNAMIC;
  // For DYNAMIC the field holds only a pointer to the elements. That pointer may be null, so each
  // case tests data again.
  const void *data = field;
  if (dynamic && field)
    memcpy(&data, field, sizeof data);

  switch (resource->Type & YRESTYPE_MASK) {
  case YRESTYPE_BOOLEAN:
    if (data && n > 0)
      printf(*(const uint8_t *)data ? " TRUE" : " FALSE");
    break;
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8:
    if (data)
      _PrintElements<uint8_t>(data, n, 1, " %02x");
    break;
  // Signed types are read as unsigned to keep the hex digits at the type's width: an INT16 of -1
  // prints as ffff, not ffffffff.
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16:
    if (data)
      _PrintElements<uint16_t>(data, n, 1, " %04x");
    break;
  case YRESTYPE_INT32:
  case YRESTYPE_UINT32:
    if (data)
      _PrintElements<uint32_t>(data, n, 1, " %08x");
    break;
  case YRESTYPE_FLOAT32:
  case YRESTYPE_FLOAT32_2:
  case YRESTYPE_FLOAT32_3:
  case YRESTYPE_FLOAT32_4:
    if (data)
      _PrintElements<float>(data, n, YRes_ComponentInfo(resource->Type, nullptr), " %f");
    break;
  case YRESTYPE_FLOAT64:
  case YRESTYPE_FLOAT64_2:
  case YRESTYPE_FLOAT64_3:
  case YRESTYPE_FLOAT64_4:
    if (data)
      _PrintElements<double>(data, n, YRes_ComponentInfo(resource->Type, nullptr), " %lf");
    break;
  case YRESTYPE_STRING:
    if (data) {
      // For a text stored in the field, Count is its size in bytes. It bounds the search for the
      // NUL, so a text that fills its field is not read past the end.
      size_t size = resource->Count > 0 ? (size_t)resource->Count : 1;
      printf(" %.*s", (int)strnlen((const char *)data, size), (const char *)data);
    }
    break;
  case YRESTYPE_OBJECT:
    if (dynamic && !data) {
      printf(" -");
      break;
    }
    if (data)
      for (int64_t i = 0; i < n; i++) {
        // The elements are pointers to objects, not objects, and a null one prints with an empty
        // name.
        const YObject *object;
        memcpy(&object, (const YObject *const *)data + i, sizeof object);
        printf(" [%s%p%s:%s]", YCodeCyan, (const void *)object, YCodeNormal,
               object && object->Name ? object->Name : "");
      }
    break;
  case YRESTYPE_CUSTOM: printf("%s() %s:%d CUSTOM", __func__, Y_FILE_NAME, __LINE__); break;
  default: break;
  }
  printf("\n");
  fflush(stdout);
}

// Takes the length of the list from count; it does not stop at a record without a name, as
// YRes_SaveASCII does.
void YRes_ObjectPrintResources(const void *base, const YResource *list, int64_t count, int indent)
{
  if (!list || count <= 0)
    return;
  for (int64_t i = 0; i < count; i++) {
    // A negative width would make printf pad to its absolute value, so it is raised to 0.
    printf("%*s", indent > 0 ? indent : 0, "");
    YRes_ResourcePrint(&list[i], base);
  }
}
