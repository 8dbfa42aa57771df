// Resource list operations: copying and comparing records and lists, copying
// values between objects, and packed value blocks, in which each record's
// value follows the previous one.
#include "ycore/ResourceList.h"

#include "ResourceCodec.h"

#include "ycore/Color.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

using namespace yres;

namespace {

/* A text that is shared when borrowed is set in the flags, else duplicated;
   the record's OwnFlags say which, so that releasing the copy is right. */
const char *_TextFor(const void *text, uint32_t flags, uint32_t bit, uint16_t *ownFlags, bool *failed)
{
  if (flags & bit) {
    *ownFlags |= (uint16_t)bit;
    return (const char *)text;
  }
  *ownFlags &= (uint16_t)~bit;
  if (!text)
    return nullptr;
  const char *copy = YStrDup((const char *)text);
  if (!copy)
    *failed = true;
  return copy;
}

/* A copy of a panel argument list through its terminating pair; null for a
   list that starts with it. */
YResUIArg *_ArgsCopy(const YResUIArg *args, bool *failed)
{
  if (!args || !args->Name)
    return nullptr;
  size_t n = 0;
  while (args[n].Name)
    n++;
  YResUIArg *copy = (YResUIArg *)malloc((n + 1) * sizeof *copy);
  if (!copy)
    *failed = true;
  else
    memcpy(copy, args, (n + 1) * sizeof *copy);
  return copy;
}

bool _SameName(const char *a, const char *b)
{
  return a == b || (a && b && strcmp(a, b) == 0);
}

/* The size of a record's value, or -1 for a type without one (no message). */
int64_t _ValueSize(const YResource &r)
{
  int64_t element;
  switch (r.Type) {
  case 0: return 0;
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8: element = 1; break;
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16:
  case YRESTYPE_FLOAT16: element = 2; break;
  case YRESTYPE_INT32:
  case YRESTYPE_UINT32:
  case YRESTYPE_FLOAT32:
  case YRESTYPE_FLOAT16_2: element = 4; break;
  case YRESTYPE_FLOAT16_3: element = 6; break;
  case YRESTYPE_FLOAT64:
  case YRESTYPE_FLOAT16_4:
  case YRESTYPE_FLOAT32_2:
  case YRESTYPE_OBJECT: element = 8; break;
  case YRESTYPE_FLOAT32_3: element = 12; break;
  case YRESTYPE_FLOAT32_4:
  case YRESTYPE_FLOAT64_2: element = 16; break;
  case YRESTYPE_FLOAT64_3: element = 24; break;
  case YRESTYPE_FLOAT64_4: element = 32; break;
  case YRESTYPE_STRUCT: element = r.ElementSize; break;
  default: return -1;
  }
  return element * (r.Count == 0 ? 1 : r.Count);
}

/* The size a record adds to a packed block: nothing, with a message, when it has none. */
int64_t _PackedSize(const YResource &r, bool withNames)
{
  const int64_t size = YResource_Size(&r);
  if (size > 0)
    return size;
  if (withNames)
    printf("%s() %s:%d  %s %s %sUnknown Resource type%s\n", "YResourceList_ValuesSize", Y_FILE_NAME,
           __LINE__, r.Name ? r.Name : "", r.Semantic ? (const char *)r.Semantic : "", YCodeRed,
           YCodeNormal);
  else if (size < 0)
    printf("%s() %s:%d  %sUnknown Resource type%s\n", "YResource_Offset", Y_FILE_NAME, __LINE__,
           YCodeRed, YCodeNormal);
  fflush(stdout);
  return 0;
}

int64_t _Length(const YResourceList *list)
{
  return list ? _ListLength(list->Resources, list->Count) : 0;
}

} // namespace

/* ---- Records and lists ---- */

int64_t YResource_Copy(const YResource *source, YResource *destination, uint32_t flags)
{
  if (!source || !destination)
    return 0;
  if (source->Extension)
    YDiagImplementMe();
  // The destination's OwnFlags stay as they were.
  bool failed = false;
  uint16_t own = destination->OwnFlags;
  destination->Type = source->Type;
  destination->Offset = source->Offset;
  destination->Count = source->Count;
  destination->ElementSize = 0;
  destination->Extension = 0;
  destination->Name = _TextFor(source->Name, flags, YRESOURCE_NAME_BORROWED, &own, &failed);
  destination->Semantic = _TextFor(source->Semantic, flags, YRESOURCE_SEMANTIC_BORROWED, &own, &failed);
  destination->UIData = _TextFor(source->UIData, flags, YRESOURCE_UIDATA_BORROWED, &own, &failed);
  return source->Count;
}

int YResourceList_Copy(const YResourceList *source, YResourceList *destination, uint32_t flags,
                       int PUIType)
{
  if (!destination)
    return YRES_INVALID_PARAMETERS;
  for (int64_t i = 0; destination->Resources && i < destination->Count; i++) {
    YResource &r = destination->Resources[i];
    if (!(flags & YRESOURCE_NAME_BORROWED))
      free((void *)r.Name);
    if (!(flags & YRESOURCE_SEMANTIC_BORROWED))
      free((void *)r.Semantic);
    if (!(flags & YRESOURCE_UIDATA_BORROWED))
      free((void *)r.UIData);
  }
  free(destination->Resources);
  destination->Resources = nullptr;
  destination->Count = 0;
  if (!source || !source->Resources || source->Count <= 0)
    return YRES_NO_DATA;

  const int64_t n = source->Count;
  YResource *copy = (YResource *)malloc((size_t)n * sizeof *copy);
  if (!copy)
    return YRES_NO_MEMORY;
  memcpy(copy, source->Resources, (size_t)n * sizeof *copy);
  bool failed = false;
  for (int64_t i = 0; i < n; i++) {
    YResource &r = copy[i];
    uint16_t own = r.OwnFlags;
    r.Name = _TextFor(r.Name, flags, YRESOURCE_NAME_BORROWED, &own, &failed);
    r.Semantic = _TextFor(r.Semantic, flags, YRESOURCE_SEMANTIC_BORROWED, &own, &failed);
    if (flags & YRESOURCE_UIDATA_BORROWED) {
      own |= YRESOURCE_UIDATA_BORROWED;
    } else {
      own &= (uint16_t)~YRESOURCE_UIDATA_BORROWED;
      if (r.UIData && PUIType == YRES_UI_TEXT) {
        r.UIData = _TextFor(r.UIData, 0, YRESOURCE_UIDATA_BORROWED, &own, &failed);
      } else if (r.UIData && PUIType == YRES_UI_ARGS) {
        r.UIData = _ArgsCopy((const YResUIArg *)r.UIData, &failed);
      } else if (r.UIData) {
        printf("%s() %s:%d  %sUNSUPPORTED PUIType%s  %04x\n", __func__, Y_FILE_NAME, __LINE__,
               YCodeRed, YCodeNormal, PUIType);
        fflush(stdout);
        r.UIData = nullptr;
      }
    }
    r.OwnFlags = own;
  }
  destination->Resources = copy;
  destination->Count = n;
  if (failed) {
    YResources_Free(&destination->Resources, &destination->Count, 0);
    return YRES_NO_MEMORY;
  }
  return YRES_SUCCESS;
}

int YResources_Equal(const YResource *a, int64_t countA, const YResource *b, int64_t countB)
{
  if (countA != countB)
    return 0;
  if (countA <= 0)
    return 1;
  if (!a || !b)
    return a == b;
  for (int64_t i = 0; i < countA; i++)
    if (!_SameName(a[i].Name, b[i].Name) || a[i].Type != b[i].Type || a[i].Offset != b[i].Offset ||
        a[i].Count != b[i].Count || a[i].Semantic != b[i].Semantic || a[i].UIData != b[i].UIData)
      return 0;
  return 1;
}

int YResources_Equal_p(const YResourceList *a, const YResourceList *b)
{
  return YResources_Equal(a ? a->Resources : nullptr, a ? a->Count : 0, b ? b->Resources : nullptr,
                          b ? b->Count : 0);
}

/* ---- Values between objects ---- */

int YResource_CopyValue(const YResource *source, const void *sourceBase, const YResource *destination,
                        void *destinationBase)
{
  if (!source || !destination)
    return YRES_INVALID_PARAMETERS;
  if (source->Type != destination->Type)
    return YRES_MISMATCH;
  const void *from = YResource_FieldAddress(source, sourceBase);
  void *to = YResource_FieldAddress(destination, destinationBase);
  const int64_t n = YResource_ElementCount(source, sourceBase);
  const uint32_t type = source->Type;

  // Plain numbers and vectors: every element.
  const Encoding e = _Encoding(type);
  const bool copied = type != YRESTYPE_INT64 && type != YRESTYPE_UINT64 &&
                      (type < YRESTYPE_FLOAT16_2 || type > YRESTYPE_FLOAT16_4);
  if (e.kind == K_NUMBER && type <= YRESTYPE_FLOAT64_4 && copied) {
    if (from && to && n > 0)
      memmove(to, from, (size_t)(n * e.scalar * e.components));
    return YRES_SUCCESS;
  }
  switch (type) {
  case YRESTYPE_STRING: {
    const size_t room = source->Count > 0 ? (size_t)source->Count : 1;
    const size_t length = strnlen((const char *)from, room);
    if ((int64_t)length < destination->Count) {
      memcpy(to, from, length);
      ((char *)to)[length] = 0;
    }
    return YRES_SUCCESS;
  }
  case YRESTYPE_STRINGPTR: {
    const char *text;
    memcpy(&text, from, sizeof text);
    char *copy = text && *text ? YStrDup(text) : nullptr;
    memcpy(to, &copy, sizeof copy);
    return YRES_SUCCESS;
  }
  case YRESTYPE_STRING16PTR: {
    const uint16_t *text;
    memcpy(&text, from, sizeof text);
    uint16_t *copy = text && *text ? YStrDupW16(text) : nullptr;
    memcpy(to, &copy, sizeof copy);
    return YRES_SUCCESS;
  }
  case YRESTYPE_COLOR: YcColor_Copy((const YcColor *)from, (YcColor *)to); return YRES_SUCCESS;
  case YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC: {
    const float *elements;
    memcpy(&elements, from, sizeof elements);
    float *old;
    memcpy(&old, to, sizeof old);
    float *copy = nullptr;
    if (n > 0 && elements) {
      if (!(copy = (float *)malloc((size_t)n * sizeof *copy)))
        return YRES_NO_MEMORY;
      memcpy(copy, elements, (size_t)n * sizeof *copy);
    }
    free(old);
    memcpy(to, &copy, sizeof copy);
    // The destination's count follows its new array.
    int64_t *count = destinationBase ? (int64_t *)((char *)destinationBase + destination->Count)
                                     : (int64_t *)(intptr_t)destination->Count;
    *count = copy ? n : 0;
    return YRES_SUCCESS;
  }
  case YRESTYPE_CUSTOM: {
    YResCustomFunc custom = (YResCustomFunc)(intptr_t)source->Count;
    if (custom && source->Count == destination->Count)
      custom(nullptr, (void *)sourceBase, (void *)from, to, 1, type);
    return YRES_SUCCESS;
  }
  default: {
    char typeText[YRES_TYPE_TEXT_SIZE];
    printf("%s() %s:%d  %s%s%s %sIMPLEMENT ME%s [%s]\n", __func__, Y_FILE_NAME, __LINE__, YCodeGreen,
           source->Name ? source->Name : "", YCodeNormal, YCodeYellow, YCodeNormal,
           YRes_TypeToString(type, typeText));
    fflush(stdout);
    return YRES_NOT_RECOGNIZED;
  }
  }
}

int64_t YResources_CopyValues(const YResourceList *list, const void *sourceBase, void *destinationBase)
{
  int64_t copied = 0;
  for (int64_t i = 0, n = _Length(list); i < n; i++)
    if (YResource_CopyValue(&list->Resources[i], sourceBase, &list->Resources[i], destinationBase) ==
        YRES_SUCCESS)
      copied++;
  return copied;
}

int64_t YResources_CopyValues2(const YResourceList *source, const void *sourceBase,
                               const YResourceList *destination, void *destinationBase)
{
  if (!source || !destination || source->Count <= 0 || destination->Count <= 0 ||
      !source->Resources || !destination->Resources)
    return 0;
  int64_t copied = 0;
  for (int64_t i = 0; i < source->Count; i++) {
    const YResource &s = source->Resources[i];
    for (int64_t k = 0; k < destination->Count; k++) {
      const YResource &d = destination->Resources[k];
      if (!s.Name || !d.Name || strcmp(s.Name, d.Name) != 0)
        continue;
      if (YResource_CopyValue(&s, sourceBase, &d, destinationBase) == YRES_SUCCESS)
        copied++;
      break;
    }
  }
  return copied;
}

/* ---- Packed value blocks ---- */

int64_t YResource_Size(const YResource *resource)
{
  if (!resource)
    return 0;
  const int64_t size = _ValueSize(*resource);
  if (size < 0)
    YDiagImplementMe();
  return size;
}

int64_t YResourceList_ValuesSize(const YResourceList *list)
{
  int64_t total = 0;
  for (int64_t i = 0, n = _Length(list); i < n; i++)
    total += _PackedSize(list->Resources[i], true);
  return total;
}

void YResourceList_ListUpdateOffsets(YResourceList *list)
{
  int64_t offset = 0;
  for (int64_t i = 0, n = _Length(list); i < n; i++) {
    list->Resources[i].Offset = offset;
    offset += _PackedSize(list->Resources[i], false);
  }
}

int64_t YResource_OffsetByType(const YResourceList *list, const void *semantic, const char *name,
                               uint32_t type, int64_t count, int32_t index, const YResource **found)
{
  int64_t offset = 0;
  int32_t seen = 0;
  for (int64_t i = 0, n = _Length(list); i < n; i++) {
    const YResource &r = list->Resources[i];
    bool match = r.Semantic == semantic && (index >= 0 || _SameName(r.Name, name)) &&
                 (!(type & 0xFFFF) || (r.Type & 0x7FF) == (type & 0xFFFF)) &&
                 (count == 0 || r.Count == count);
    if (match && (index < 0 || seen++ == index)) {
      if (found)
        *found = &r;
      return offset;
    }
    offset += _PackedSize(r, false);
  }
  return YRES_NOT_FOUND;
}

int64_t YResource_Offset(const YResourceList *list, const void *semantic, const char *name,
                         int32_t index, const YResource **found)
{
  if (found)
    *found = nullptr;
  return YResource_OffsetByType(list, semantic, name, 0, 0, index, found);
}

int64_t YResource_OffsetByIndex(const YResourceList *list, int64_t index)
{
  if (index < 0 || index >= _Length(list))
    return YRES_OUT_OF_RANGE;
  int64_t offset = 0;
  for (int64_t i = 0; i < index; i++)
    offset += _PackedSize(list->Resources[i], false);
  return offset;
}

int64_t YResources_CountBySemantic(const YResourceList *list, const void *semantic)
{
  int64_t count = 0;
  for (int64_t i = 0, n = _Length(list); i < n; i++)
    count += list->Resources[i].Semantic == semantic;
  return count;
}

int64_t YResourceList_ResourceBySemanticAndIndex(const YResourceList *list, const void *semantic,
                                                 int64_t index, const YResource **found)
{
  for (int64_t i = 0, seen = 0, n = _Length(list); i < n; i++)
    if (list->Resources[i].Semantic == semantic && seen++ == index) {
      if (found)
        *found = &list->Resources[i];
      return i;
    }
  return YRES_NOT_FOUND;
}
