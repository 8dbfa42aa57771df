// Command-line options from resource lists: parsing an argument vector into a
// record, and the usage lines.
#include "ycore/ResourceArgs.h"

#include "ValueScan.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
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

/* Reads one value argument into element k of a numeric field. */
static void _ReadValue(const YResource *r, char *field, int64_t k, const char *text)
{
  switch (r->Type) {
  case YRESTYPE_INT8:
  case YRESTYPE_INT32:
  case YRESTYPE_INT64: {
    int64_t v;
    if (!_Scan_Int64(text, &v))
      return;
    if (r->Type == YRESTYPE_INT8) {
      field[k] = (char)(uint8_t)v;
    } else if (r->Type == YRESTYPE_INT32) {
      int32_t v32 = (int32_t)(uint32_t)v;
      memcpy(field + 4 * k, &v32, 4);
    } else {
      memcpy(field + 8 * k, &v, 8);
    }
    break;
  }
  case YRESTYPE_FLOAT32: {
    float v;
    if (_Scan_Real(text, &v))
      memcpy(field + 4 * k, &v, 4);
    break;
  }
  default: break;
  }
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
      const int64_t k = _ValueCount(r);
      for (int64_t j = 0; j < k && i + 1 < argc; j++)
        _ReadValue(r, field, j, argv[++i]);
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
