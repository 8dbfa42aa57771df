// Object fields of resource lists: reading and storing the objects that OBJECT
// fields hold, with their references, and storing objects given by name in a
// variable argument list.
#include "ycore/ResourceList.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

/* 0x00FE: one object in the field; 0x40FE: an array of objects and a count field. */
int _ObjectField(const YResource *resource)
{
  if (!resource)
    return 0;
  const uint32_t shape = resource->Type & 0x40FE;
  return shape == 0x00FE ? 1 : shape == 0x40FE ? 2 : 0;
}

int64_t *_CountField(const YResource *resource, void *base)
{
  return base ? (int64_t *)((char *)base + resource->Count) : (int64_t *)(intptr_t)resource->Count;
}

/* Puts a new array of n objects (each with a new reference) in place of the
   field's array, then releases the old array and its objects. */
int _ReplaceArray(void *base, const YResource *resource, YObject *const *objects, int64_t n)
{
  YObject **array = nullptr;
  if (n > 0) {
    if (!(array = (YObject **)malloc((size_t)n * sizeof *array)))
      return YRES_NO_MEMORY;
    for (int64_t i = 0; i < n; i++)
      if ((array[i] = objects[i]))
        array[i]->RefCnt++;
  }
  YObject ***field = (YObject ***)YResource_FieldAddress(resource, base);
  int64_t *count = _CountField(resource, base);
  YObject **old = *field;
  const int64_t oldCount = *count;
  *field = array;
  *count = n > 0 ? n : 0;
  for (int64_t i = 0; old && i < oldCount; i++)
    _Y_Delete(old[i]);
  free(old);
  return YRES_SUCCESS;
}

} // namespace

YObject *YResource_ToObject(const YResource *resource, const void *base, const YClass *cls)
{
  if (!resource || resource->Type != YRESTYPE_OBJECT || !cls ||
      !_Y_IsSubClass((const YClass *)resource->Semantic, cls))
    return nullptr;
  YObject *object;
  memcpy(&object, YResource_FieldAddress(resource, base), sizeof object);
  return object;
}

int YResource_GetObject(const void *base, const YResource *resource, YObject **object)
{
  const int shape = _ObjectField(resource);
  if (!shape)
    return YRES_INCOMPATIBLE_DATA;
  YObject **field = (YObject **)YResource_FieldAddress(resource, base);
  if (shape == 1) {
    *object = *field;
    return YRES_SUCCESS;
  }
  if (*_CountField(resource, (void *)base) <= 0)
    return YRES_EMPTY_LIST;
  YObject **array = *(YObject ***)field;
  if (!array)
    return YRES_NO_DATA;
  *object = array[0];
  return YRES_SUCCESS;
}

int YResource_SetObject(void *base, const YResource *resource, YObject *object)
{
  const int shape = _ObjectField(resource);
  if (!shape)
    return YRES_INCOMPATIBLE_DATA;
  if (shape == 2)
    return _ReplaceArray(base, resource, &object, object ? 1 : 0);
  YObject **field = (YObject **)YResource_FieldAddress(resource, base);
  if (*field == object)
    return YRES_SUCCESS;
  // The new reference first: releasing the old object may release the new one.
  if (object)
    object->RefCnt++;
  YObject *old = *field;
  *field = object;
  _Y_Delete(old);
  return YRES_SUCCESS;
}

int YResource_SetObjects(void *base, const YResource *resource, YObject *const *objects, int64_t n)
{
  if (_ObjectField(resource) != 2)
    return YRES_INCOMPATIBLE_DATA;
  return _ReplaceArray(base, resource, objects, objects ? n : 0);
}

int YRes_GetResourcesVA(va_list args, const YResourceList *list, void *base)
{
  const int64_t n = list && list->Resources ? list->Count : 0;
  while (const char *name = va_arg(args, const char *)) {
    void *value = va_arg(args, void *);
    for (int64_t i = 0; i < n; i++) {
      const YResource &r = list->Resources[i];
      if (!r.Name || strcmp(r.Name, name) != 0)
        continue;
      if ((r.Type & 0x7FF) == YRESTYPE_OBJECT) {
        memcpy(YResource_FieldAddress(&r, base), &value, sizeof value);
      } else {
        char typeText[YRES_TYPE_TEXT_SIZE];
        printf("%s() %s:%d  %sIMPLEMENT ME%s  [%s]\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
               YCodeNormal, YRes_TypeToString(r.Type, typeText));
        fflush(stdout);
      }
    }
  }
  return YRES_SUCCESS;
}
