// Setting an object's resources by their names, through its class and the
// class's superclasses, converting the value to the resource's type. The
// light tools set the resources of outside component classes this way, so
// that only the names and not the records' layouts bind them. The functions
// are file-local to each unit that includes this header (and kept in a
// namespace of their own there): the program has a setter of the same name
// with conversions of its own, and neither may take the other's place when
// the plug-in is loaded.
#pragma once

#include "ycore/Color.h"
#include "ycore/Log.h"
#include "ycore/Object.h"
#include "ycore/Resource.h"
#include "ycore/ResourceLookup.h"

#include <stdint.h>
#include <string.h>

namespace arealights {
namespace {

// The type bits that tell how a field is counted or stored, not its type.
constexpr uint32_t _TYPE_MODIFIERS = 0xE000;

// The first resource of the name in the object's class chain, or null.
inline const YResource *_NamedResource(const YObject *object, const char *name)
{
  return object ? YClass_ResourceByName(object->Class, name) : nullptr;
}

inline uint32_t _NamedType(const YResource *r) { return r->Type & ~_TYPE_MODIFIERS; }

inline void *_NamedField(YObject *object, const YResource *r) { return (char *)object + r->Offset; }

template <typename T> void _NamedStore(YObject *object, const YResource *r, T value)
{
  memcpy(_NamedField(object, r), &value, sizeof value);
}

// Stores a floating value: integer fields take it truncated to their width
// (the 32-bit unsigned one through 64 bits, so that values above 2^31 keep
// their bits); a boolean takes nothing.
[[maybe_unused]] void YObject_NamedResourceSet1f(YObject *object, const char *name, float value)
{
  const YResource *r = _NamedResource(object, name);
  if (!r)
    return;
  switch (const uint32_t type = _NamedType(r)) {
  case YRESTYPE_BOOLEAN: YDiag(YCodeYellow, "%s: a boolean takes no floating value", name); return;
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8: _NamedStore<uint8_t>(object, r, (uint8_t)(int)value); return;
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16: _NamedStore<uint16_t>(object, r, (uint16_t)(int)value); return;
  case YRESTYPE_INT32: _NamedStore<int32_t>(object, r, (int32_t)value); return;
  case YRESTYPE_UINT32: _NamedStore<uint32_t>(object, r, (uint32_t)(int64_t)value); return;
  case YRESTYPE_INT64:
  case YRESTYPE_UINT64: _NamedStore<int64_t>(object, r, (int64_t)value); return;
  case YRESTYPE_FLOAT32: _NamedStore<float>(object, r, value); return;
  case YRESTYPE_FLOAT64: _NamedStore<double>(object, r, (double)value); return;
  default: YDiag(YCodeYellow, "IMPLEMENT ME  %s: type %04x", name, type); return;
  }
}

// Stores an integer value: narrower fields take it truncated, a boolean
// whether it is not 0; a signed 64-bit field takes it sign-extended, an
// unsigned one as the unsigned 32-bit number it is.
[[maybe_unused]] void YObject_NamedResourceSet1i(YObject *object, const char *name, int32_t value)
{
  const YResource *r = _NamedResource(object, name);
  if (!r)
    return;
  switch (const uint32_t type = _NamedType(r)) {
  case YRESTYPE_BOOLEAN: _NamedStore<uint8_t>(object, r, value != 0); return;
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8: _NamedStore<uint8_t>(object, r, (uint8_t)value); return;
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16: _NamedStore<uint16_t>(object, r, (uint16_t)value); return;
  case YRESTYPE_INT32:
  case YRESTYPE_UINT32: _NamedStore<int32_t>(object, r, value); return;
  case YRESTYPE_INT64: _NamedStore<int64_t>(object, r, (int64_t)value); return;
  case YRESTYPE_UINT64: _NamedStore<uint64_t>(object, r, (uint64_t)(uint32_t)value); return;
  case YRESTYPE_FLOAT32: _NamedStore<float>(object, r, (float)value); return;
  case YRESTYPE_FLOAT64: _NamedStore<double>(object, r, (double)value); return;
  default: YDiag(YCodeYellow, "IMPLEMENT ME  %s: type %04x", name, type); return;
  }
}

// The field of the name when its resource has the type; a resource of
// another type gives a debug line, and both give null.
inline void *_NamedFieldOfType(YObject *object, const char *name, uint32_t type)
{
  const YResource *r = _NamedResource(object, name);
  if (!r)
    return nullptr;
  if (_NamedType(r) != type) {
    YDiag(YCodeYellow, "%s: type %04x, not %04x", name, _NamedType(r), type);
    return nullptr;
  }
  return _NamedField(object, r);
}

// A boolean resource switched on.
[[maybe_unused]] void _NamedSetOn(YObject *object, const char *name)
{
  if (void *field = _NamedFieldOfType(object, name, YRESTYPE_BOOLEAN))
    *(uint8_t *)field = 1;
}

// A signed 8-bit code.
[[maybe_unused]] void _NamedSetCode(YObject *object, const char *name, int8_t code)
{
  if (void *field = _NamedFieldOfType(object, name, YRESTYPE_INT8))
    *(int8_t *)field = code;
}

// A colour resource's red, green and blue.
[[maybe_unused]] void _NamedSetRGB(YObject *object, const char *name, float r, float g, float b)
{
  if (void *field = _NamedFieldOfType(object, name, YRESTYPE_COLOR))
    YcColor_InitRGB((YcColor *)field, r, g, b);
}

} // namespace
} // namespace arealights
