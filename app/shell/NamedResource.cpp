// Setting a numeric resource of an object by the resource's name, looked up
// through the object's class and its superclasses, as the command line's
// renderer options and plug-ins do.
#include "yapp/Shell.h"

#include <stdio.h>
#include <string.h>

#include <type_traits>

#include "ycore/Log.h"
#include "ycore/ResourceLookup.h"

namespace {

void _ImplementMe(const char *function, uint32_t type)
{
  printf("%s() %s:%d  %sIMPLEMENT ME  %04x%s\n", function, Y_FILE_NAME, __LINE__, YCodeYellow,
         type, YCodeNormal);
  fflush(stdout);
}

template <typename T> void _Store(void *field, T value) { memcpy(field, &value, sizeof value); }

// One setter for both value kinds: integers and floats alike are converted
// to the field's type, except that a BOOLEAN takes integers only.
template <typename V> void _NamedSet(YObject *object, const char *name, V value, const char *function)
{
  if (!name)
    return;
  const YResource *r = YClass_ResourceByName(object ? object->Class : nullptr, name);
  if (!r)
    return;
  void *field = object ? (char *)object + r->Offset : (void *)(intptr_t)r->Offset;
  const uint32_t type = r->Type & YRESTYPE_MASK;
  switch (type) {
  case YRESTYPE_BOOLEAN:
    if (!std::is_integral_v<V>)
      break;
    _Store<uint8_t>(field, value != 0);
    return;
  case YRESTYPE_INT8: _Store<int8_t>(field, (int8_t)value); return;
  case YRESTYPE_UINT8: _Store<uint8_t>(field, (uint8_t)value); return;
  case YRESTYPE_INT16: _Store<int16_t>(field, (int16_t)value); return;
  case YRESTYPE_UINT16: _Store<uint16_t>(field, (uint16_t)value); return;
  case YRESTYPE_INT32: _Store<int32_t>(field, (int32_t)value); return;
  case YRESTYPE_UINT32: _Store<uint32_t>(field, (uint32_t)value); return;
  case YRESTYPE_INT64: _Store<int64_t>(field, (int64_t)value); return;
  case YRESTYPE_UINT64: _Store<uint64_t>(field, (uint64_t)value); return;
  case YRESTYPE_FLOAT32: _Store<float>(field, (float)value); return;
  case YRESTYPE_FLOAT64: _Store<double>(field, (double)value); return;
  default: break;
  }
  _ImplementMe(function, type);
}

} // namespace

void YObject_NamedResourceSet1i(YObject *object, const char *name, int64_t value)
{
  _NamedSet<int64_t>(object, name, value, "YResource_Set1i");
}

void YObject_NamedResourceSet1f(YObject *object, const char *name, double value)
{
  _NamedSet<double>(object, name, value, "YResource_Set1f");
}
