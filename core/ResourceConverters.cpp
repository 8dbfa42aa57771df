// The registry of pointer-to-index converters, by key, and the lookups that
// try the registry first and then a resource context's own converters.
#include "ycore/ResourceList.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

YResConverter **_Converters = nullptr;
int64_t _Converters_Count = 0;

static int64_t _Converter_Index(const YResConverter *entry)
{
  for (int64_t i = 0; entry && i < _Converters_Count; i++)
    if (_Converters[i] == entry)
      return i;
  return -1;
}

YResConverter *YRes_ConverterRegister(int32_t key, YResToIndexFunc toIndex, YResToPointerFunc toPointer)
{
  for (int64_t i = 0; i < _Converters_Count; i++)
    if (_Converters[i]->Key == key) {
      _Converters[i]->ToIndex = toIndex;
      _Converters[i]->ToPointer = toPointer;
      return _Converters[i];
    }
  YResConverter *entry = (YResConverter *)malloc(sizeof *entry);
  YResConverter **grown =
      entry ? (YResConverter **)realloc(_Converters, (size_t)(_Converters_Count + 1) * sizeof *grown)
            : nullptr;
  if (!grown) {
    free(entry);
    return nullptr;
  }
  *entry = {key, toIndex, toPointer};
  _Converters = grown;
  _Converters[_Converters_Count++] = entry;
  return entry;
}

void YRes_ConverterDeactivate(YResConverter *entry)
{
  if (_Converter_Index(entry) < 0)
    return;
  entry->ToIndex = nullptr;
  entry->ToPointer = nullptr;
}

void YRes_ConverterRemove(YResConverter *entry)
{
  const int64_t i = _Converter_Index(entry);
  if (i < 0)
    return;
  free(entry);
  memmove(_Converters + i, _Converters + i + 1, (size_t)(_Converters_Count - i - 1) * sizeof *_Converters);
  if (--_Converters_Count == 0) {
    free(_Converters);
    _Converters = nullptr;
  } else if (YResConverter **shrunk =
                 (YResConverter **)realloc(_Converters, (size_t)_Converters_Count * sizeof *shrunk)) {
    _Converters = shrunk;
  }
}

void YRes_ConvertersFree(void)
{
  for (int64_t i = 0; i < _Converters_Count; i++)
    free(_Converters[i]);
  free(_Converters);
  _Converters = nullptr;
  _Converters_Count = 0;
}

void YRes_Init(void) {}

void YRes_Exit(void)
{
  YRes_ConvertersFree();
}

/* The first converter of the key that has the function the member selects:
   the registry's, else the context's own. */
template <typename F>
static F _Converter_Find(const YResContext *context, int32_t key, F YResConverter::*member)
{
  for (int64_t i = 0; i < _Converters_Count; i++)
    if (_Converters[i]->Key == key && _Converters[i]->*member)
      return _Converters[i]->*member;
  for (int64_t i = 0; context && context->LocalConverters && i < context->LocalConverters_Count; i++)
    if (context->LocalConverters[i].Key == key && context->LocalConverters[i].*member)
      return context->LocalConverters[i].*member;
  return nullptr;
}

uint32_t YRes_PointerToIndex(const YResContext *context, int32_t key, void *pointer)
{
  YResToIndexFunc toIndex = _Converter_Find(context, key, &YResConverter::ToIndex);
  return toIndex ? toIndex(pointer) : 0xFFFFFFFFu;
}

int YRes_IndexToPointer(const YResContext *context, int32_t key, uint32_t index, void **pointer)
{
  YResToPointerFunc toPointer = _Converter_Find(context, key, &YResConverter::ToPointer);
  return toPointer ? toPointer(index, pointer) : YRES_NOT_FOUND;
}
