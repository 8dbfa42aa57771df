// Command-line options from resource lists: parsing an argument vector into a
// record, and the usage lines.
#include "ycore/ResourceArgs.h"

#include "ValueScan.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Path.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

/* The option whose name equals the argument without its '-'. */
static const YResource *_FindOption(const YResource *options, const char *name)
{
  for (const YResource *r = options; r && r->Type != 0; r++)
    if (r->UIData && YStr_Equal((const char *)r->UIData, name))
      return r;
  return nullptr;
}

/* Number of values of a numeric option: Count, 0 meaning 1. */
static int64_t _ValueCount(const YResource *r)
{
  return r->Count == 0 ? 1 : r->Count;
}

namespace {

// Why a value text is refused; null for a number.
const char *_NotANumber = "not a number";
const char *_NotAnInteger = "not an integer";
const char *_OutOfRange = "out of range";

/* An integer that is the whole text (an optional sign and the digits) and
   lies from lowest to highest. */
const char *_ReadInteger(const char *text, int64_t lowest, int64_t highest, int64_t *out)
{
  bool negative;
  uint64_t magnitude;
  _ScanEnd at;
  if (isspace((unsigned char)*text) || !_Scan_Integer(text, &negative, &magnitude, &at) || *at.End)
    return _NotAnInteger;
  if (at.OutOfRange || magnitude > (uint64_t)INT64_MAX + negative)
    return _OutOfRange;
  const int64_t v = negative ? (int64_t)(0 - magnitude) : (int64_t)magnitude;
  if (v < lowest || v > highest)
    return _OutOfRange;
  *out = v;
  return nullptr;
}

/* A float that is the whole text: decimal or exponent form, "inf" or "nan",
   with an optional sign. */
const char *_ReadReal(const char *text, float *out)
{
  float v = 0;
  _ScanEnd at;
  if (isspace((unsigned char)*text) || !_Scan_Real(text, &v, &at) || *at.End)
    return _NotANumber;
  if (at.OutOfRange)
    return _OutOfRange;
  *out = v;
  return nullptr;
}

/* Reads the text into the value of the type; the reason when it is refused. */
const char *_ReadValue(uint32_t type, const char *text, void *value)
{
  if (type == YRESTYPE_FLOAT32) {
    float v;
    const char *why = _ReadReal(text, &v);
    if (!why)
      memcpy(value, &v, sizeof v);
    return why;
  }
  if (type != YRESTYPE_INT8 && type != YRESTYPE_INT32 && type != YRESTYPE_INT64)
    return _NotANumber;
  // INT8 keeps the low byte of a 32-bit value, as "%d" read into a byte.
  const bool wide = type == YRESTYPE_INT64;
  int64_t v;
  const char *why = _ReadInteger(text, wide ? INT64_MIN : INT32_MIN, wide ? INT64_MAX : INT32_MAX, &v);
  if (why)
    return why;
  if (type == YRESTYPE_INT8) {
    *(uint8_t *)value = (uint8_t)v;
  } else if (type == YRESTYPE_INT32) {
    const int32_t v32 = (int32_t)v;
    memcpy(value, &v32, sizeof v32);
  } else {
    memcpy(value, &v, sizeof v);
  }
  return nullptr;
}

} // namespace

int YRes_ArgumentValue(const char *program, const char *option, uint32_t type, const char *text,
                       void *value)
{
  const char *why = text ? _ReadValue(type, text, value) : "a value is missing";
  if (!why)
    return YRES_SUCCESS;
  const char *name = program ? YStr_GetFileName(program) : nullptr;
  if (!name)
    name = program ? program : "";
  if (!option)
    option = "";
  fflush(stdout);
  if (text)
    fprintf(stderr, "%s: -%s %s: %s\n", name, option, text, why);
  else
    fprintf(stderr, "%s: -%s: %s\n", name, option, why);
  return YRES_INVALID_PARAMETERS;
}

int YRes_GetArguments(char **argv, int argc, const YResource *options, void *base)
{
  int result = 1;
  if (!argv || argc <= 0)
    return result;
  for (int i = 0; i < argc; i++) {
    const char *arg = argv[i];
    if (!arg || arg[0] != '-')
      continue;
    const YResource *r = _FindOption(options, arg + 1);
    if (!r)
      continue;
    char *field = (char *)YResource_FieldAddress(r, base);
    if (!field)
      continue;
    int last = i;  // the last argument the option consumes
    switch (r->Type) {
    case YRESTYPE_BOOLEAN: *field = 1; break;
    case YRESTYPE_INT8:
    case YRESTYPE_INT32:
    case YRESTYPE_INT64:
    case YRESTYPE_FLOAT32: {
      // Every value is a number of the option's type; a value that is not,
      // or one missing at the end, refuses the whole command line.
      const int64_t k = _ValueCount(r);
      const int64_t size = r->Type == YRESTYPE_INT8 ? 1 : r->Type == YRESTYPE_INT64 ? 8 : 4;
      for (int64_t j = 0; j < k; j++) {
        const char *text = i + 1 < argc ? argv[++i] : nullptr;
        if (YRes_ArgumentValue(argv[0], (const char *)r->UIData, r->Type, text, field + size * j) < 0)
          return YRES_INVALID_PARAMETERS;
      }
      last = i;
      break;
    }
    case YRESTYPE_STRINGPTR: {
      // The previous text is not released: it may be a default the caller owns.
      char *text = i + 1 < argc ? YStrDup(argv[++i]) : nullptr;
      memcpy(field, &text, sizeof text);
      last = i;
      break;
    }
    case YRESTYPE_STRING_LIST: {
      // Count locates the list's 64-bit count field, like Offset the list.
      int64_t *count = base ? (int64_t *)((char *)base + r->Count) : (int64_t *)(intptr_t)r->Count;
      while (i + 1 < argc && argv[i + 1] && argv[i + 1][0] != '-') {
        char *copy = YStrDup(argv[i + 1]);
        if (!copy || YLst_PointerAdd((void ***)field, count, copy) < 0) {
          free(copy);
          break;
        }
        i++;
      }
      last = i;
      break;
    }
    default: {
      char typeText[YRES_TYPE_TEXT_SIZE];
      printf("%s() %s:%d  %sIMPLEMENT ME%s %s:%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
             YCodeNormal, r->Name ? r->Name : "", YRes_TypeToString(r->Type, typeText));
      fflush(stdout);
      continue;
    }
    }
    result = std::max(result, last + 1);
  }
  return result;
}

void YRes_ArgsPrintUsage(const YResource *options, int width)
{
  for (const YResource *r = options; r && r->Type != 0; r++) {
    const char *name = (const char *)r->UIData;
    const char *help = (const char *)r->Semantic;
    if (!name || !help)
      continue;
    std::string placeholders;
    switch (r->Type) {
    case YRESTYPE_INT32:
    case YRESTYPE_FLOAT32:
      if (r->Count <= 256)
        for (int64_t j = 0; j < _ValueCount(r); j++)
          placeholders += r->Type == YRESTYPE_INT32 ? " <integer>" : " <float>";
      break;
    case YRESTYPE_STRINGPTR: placeholders = " <string>"; break;
    case YRESTYPE_STRINGPTR | YRESTYPE_DYNAMIC: placeholders = " <string> <string> ..."; break;
    default: break;
    }
    const int64_t used = (int64_t)strlen(name) + 2 + (int64_t)placeholders.size();
    const std::string padding(width - used >= 1 ? (size_t)(width - used) : 0, ' ');
    printf(" %s-%s%s", YCodeGreen, name, placeholders.c_str());
    if (r->Type == YRESTYPE_INT32 || r->Type == YRESTYPE_FLOAT32)
      printf(" %s%s%s\n", YCodeNormal, padding.c_str(), help);
    else
      printf("%s%s %s\n", YCodeNormal, padding.c_str(), help);
    fflush(stdout);
  }
}
