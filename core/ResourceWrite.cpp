// The binary resource image writer: header, resource lists and values in their
// big-endian encoding, list-definition blocks, and the size functions. One
// emitter serves both the writers and the size functions: it runs either into
// a buffer or into a counter, so a size always equals what is written.
#include "ycore/ResourceBinary.h"

#include "ResourceCodec.h"

#include "ycore/Color.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

using namespace yres;

namespace {

/* Counts bytes instead of writing them. */
struct CountSink {
  // Lets the emitters leave out work at compile time that only matters when bytes are really
  // stored.
  static constexpr bool writes = false;
  int64_t total = 0;
  // The null result is what makes the shared helpers skip their stores while the total still
  // grows.
  uint8_t *Take(int64_t n)
  {
    total += n;
    return nullptr;
  }
};

/* Writes into the caller's buffer, growing it by exactly the missing amount
   whenever the next piece does not fit. After a failed growth nothing more is
   written. */
struct BufferSink {
  static constexpr bool writes = true;
  uint8_t **buffer;
  int64_t *size;
  // The write position is an offset, not a pointer, because growing may move the buffer.
  int64_t at;
  bool failed = false;

  // The returned pointer holds only until the next call, which may reallocate. With a size of
  // 1024, a position of 1020 and 10 bytes wanted, 4 are left, so the buffer grows to 1030.
  uint8_t *Take(int64_t n)
  {
    if (failed)
      return nullptr;
    const int64_t left = *size - at;
    if (left < n) {
      // The buffer must come from malloc or realloc. When growing fails the old block stays valid
      // and remains with the caller, and the failed flag turns the later pieces into no-ops until
      // _CloseSink reports it.
      uint8_t *grown = (uint8_t *)realloc(*buffer, (size_t)(*size + (n - left)));
      if (!grown) {
        failed = true;
        return nullptr;
      }
      *buffer = grown;
      *size += n - left;
    }
    uint8_t *p = *buffer + at;
    at += n;
    return p;
  }
};

template <class Sink> void _Bytes(Sink &s, const void *data, int64_t n)
{
  uint8_t *p = s.Take(n);
  // A length of 0 may come with null data, which must not reach memcpy.
  if (Sink::writes && p && n > 0)
    memcpy(p, data, (size_t)n);
}

template <class Sink> void _U16(Sink &s, uint16_t v)
{
  if (uint8_t *p = s.Take(2))
    _Put16(p, v);
}

template <class Sink> void _U32(Sink &s, uint32_t v)
{
  if (uint8_t *p = s.Take(4))
    _Put32(p, v);
}

template <class Sink> void _Text(Sink &s, const char *text)
{
  // A null text is written as a lone NUL, so a reader still finds a terminator in its place.
  _Bytes(s, text ? text : "", text ? (int64_t)strlen(text) + 1 : 1);
}

/* The elements a record writes: none for a DYNAMIC array that is absent. */
int64_t _WrittenCount(const YResource &r, const void *base, const void **data)
{
  // For a DYNAMIC record the field holds a pointer to the elements, so data is loaded from it;
  // otherwise the elements lie in the field itself. A null pointer gives a count of 0 whatever
  // count the record reports.
  const void *field = YResource_FieldAddress(&r, base);
  *data = field;
  if (!(r.Type & YRESTYPE_DYNAMIC))
    return YResource_ElementCount(&r, base);
  *data = nullptr;
  if (field)
    memcpy(data, field, sizeof *data);
  int64_t n = YResource_ElementCount(&r, base);
  return *data && n > 0 ? n : 0;
}

/* Element i of an array of pointers, or null. */
template <typename T> T *_PointerAt(const void *data, int64_t i)
{
  T *p = nullptr;
  // Copying the pointer out byte by byte puts no alignment demand on the array. Null data yields
  // null for each index, which callers write as an empty text or a missing object.
  if (data)
    memcpy(&p, (const char *)data + i * (int64_t)sizeof p, sizeof p);
  return p;
}

/* The class name that MEMBER values use to find a class entry. */
const char *_EntryClassName(const YResClassEntry *entry)
{
  return entry->Class ? entry->Class->Name : entry->Name;
}

int64_t _ClassIndexByName(const YResContext *context, const char *name)
{
  // Empty slots in the class table are skipped, and a null name ends the loop at once with -1. The
  // first match wins if a name occurs twice.
  for (int64_t i = 0; name && i < context->Classes_Count; i++) {
    const char *entryName = context->Classes[i] ? _EntryClassName(context->Classes[i]) : nullptr;
    if (entryName && strcmp(entryName, name) == 0)
      return i;
  }
  return -1;
}

/* The index of an object in the context's object table, adding it (with a
   reference) when it is not there; -1 for null or when it cannot be added. */
int32_t _ObjectIndex(YResContext *context, YObject *object)
{
  if (!object)
    return -1;
  int64_t i = _YLst_ObjectAddAChk(&context->Objects, &context->Objects_Count,
                                  &context->Objects_CountAllocated, 64, object);
  // The list function answers YRES_DONE for a newly appended object, which therefore sits at the
  // end of the table; a result of 0 or more is the index of an object already there.
  if (i == YRES_DONE)
    return (int32_t)(context->Objects_Count - 1);
  return i >= 0 ? (int32_t)i : -1;
}

// Declared ahead because a colour value is emitted as a nested list, which leads back into
// _EmitValue.
template <class Sink>
void _EmitList(YResContext *context, Sink &s, const YResource *records, int64_t count, const void *base);

template <class Sink>
void _EmitValue(YResContext *context, Sink &s, const YResource &r, const void *base, int64_t n,
                const void *data)
{
  const Encoding e = _Encoding(r.Type);
  switch (e.kind) {
  case K_NUMBER: {
    // Vectors are swapped scalar by scalar: two elements of three components are six scalars.
    // Without data the same number of zero bytes is written, so the layout does not depend on the
    // field being there.
    const int64_t scalars = n * e.components;
    uint8_t *p = s.Take(scalars * e.scalar);
    if (Sink::writes && p) {
      if (data)
        _SwapCopy(p, data, scalars, e.scalar);
      else
        memset(p, 0, (size_t)(scalars * e.scalar));
    }
    break;
  }
  case K_STRING: {
    // The field need not be terminated: strnlen stops at its capacity and the NUL is added
    // separately. Four characters filling a Count of 4 take 5 bytes.
    const size_t room = r.Count > 0 ? (size_t)r.Count : 1;
    const int64_t length = data ? (int64_t)strnlen((const char *)data, room) : 0;
    _Bytes(s, data, length);
    _Bytes(s, "", 1);
    break;
  }
  case K_STRINGPTR:
    for (int64_t i = 0; i < n; i++)
      _Text(s, _PointerAt<const char>(data, i));
    break;
  case K_STRING16PTR:
    for (int64_t i = 0; i < n; i++) {
      const uint16_t *text = _PointerAt<const uint16_t>(data, i);
      // The length is in 16-bit units, so a text of 3 units takes 2 * (3 + 1) = 8 bytes, and a
      // null text only the 2 bytes of its terminator.
      const int64_t length = text ? YStrLenW16(text) : 0;
      uint8_t *p = s.Take(2 * (length + 1));
      if (Sink::writes && p) {
        if (length > 0)
          _SwapCopy(p, text, length, 2);
        _Put16(p + 2 * length, 0);
      }
    }
    break;
  case K_COLOR: {
    // A missing colour is written as a default-constructed one, so the value is a complete list in
    // either case.
    static const YcColor none{};
    _EmitList(context, s, YcColor_resources.Resources, YcColor_resources.Count,
              data ? data : (const void *)&none);
    break;
  }
  case K_CLASS:
    for (int64_t i = 0; i < n; i++) {
      const YClass *cls = nullptr;
      if (data)
        memcpy(&cls, (const char *)data + i * (int64_t)sizeof cls, sizeof cls);
      // The index is looked up only when writing; counting needs just its fixed four bytes.
      _U32(s, Sink::writes ? YRes_ClassToTypeIndex(context, cls) : 0);
    }
    break;
  case K_MEMBER: {
    const YResource *member = _PointerAt<const YResource>(data, 0);
    // For MEMBER records Count is the byte offset, from base, of the pointer to the object that
    // owns the member. That object's class, not the member record, supplies the class written
    // below.
    const void *objectField = base ? (const char *)base + r.Count : (const void *)(intptr_t)r.Count;
    const YObject *object = _PointerAt<const YObject>(objectField, 0);
    if (!member || !object) {
      _Bytes(s, "", 1);
      break;
    }
    const char *className = object->Class && object->Class->Name ? object->Class->Name : "";
    // The lookup also runs while counting, because its outcome decides whether a class name
    // follows and so changes the length.
    const int64_t index = _ClassIndexByName(context, className);
    _Text(s, member->Name);
    _U16(s, (uint16_t)member->Type);
    // 0xFFFF is reserved to announce a class name, so an index must stay below it to be stored as
    // a number.
    if (index >= 0 && index < 0xFFFF) {
      _U16(s, (uint16_t)index);
    } else {
      _U16(s, 0xFFFF);
      _Text(s, className);
    }
    break;
  }
  case K_OBJECT:
    for (int64_t i = 0; i < n; i++)
      _U32(s, Sink::writes ? (uint32_t)_ObjectIndex(context, _PointerAt<YObject>(data, i)) : 0);
    break;
  case K_CUSTOM: {
    YResCustomFunc custom = (YResCustomFunc)(intptr_t)r.Count;
    if (!custom)
      break;
    // The handler is called in two steps, told apart by the fifth argument: 2 asks for the size,
    // without context or output, and 3 writes. Both must agree on the size, since exactly that
    // many bytes are reserved.
    const int64_t size = custom(nullptr, (void *)base, nullptr, nullptr, 2, r.Type);
    if (size <= 0)
      break;
    uint8_t *p = s.Take(size);
    if (Sink::writes && p) {
      // Clearing first gives defined contents to bytes the handler does not fill, instead of what
      // the heap held before.
      memset(p, 0, (size_t)size);
      custom(context, (void *)base, (void *)data, p, 3, r.Type);
    }
    break;
  }
  case K_EMPTY:
  case K_UNKNOWN: break;
  }
}

template <class Sink>
void _EmitEntry(YResContext *context, Sink &s, const YResource &r, const void *base)
{
  const void *data;
  const int64_t n = _WrittenCount(r, base, &data);
  // A DYNAMIC array stores its count even for 0 or 1 elements, since a reader would otherwise
  // assume one. A fixed array of 3 stores tag and count in 2 + 4 bytes; a single value needs just
  // the tag.
  const bool counted = (r.Type & YRESTYPE_DYNAMIC) || n > 1;
  // Tag and count depend on the same flag, so without tags the image does not say how many
  // elements follow.
  if (context->Flags & YRESCONTEXT_TAGS) {
    _U16(s, (uint16_t)(r.Type | (counted ? YRESTYPE_COUNT : 0)));
    if (counted)
      _U32(s, (uint32_t)n);
  }
  if (context->Flags & YRESCONTEXT_NAMES)
    _Text(s, r.Name);
  _EmitValue(context, s, r, base, n, data);
}

template <class Sink>
void _EmitList(YResContext *context, Sink &s, const YResource *records, int64_t count, const void *base)
{
  // The opening marker and its closing counterpart are written even for a list without records,
  // which then takes 4 bytes.
  _U16(s, 0x00FA);
  const int64_t n = _ListLength(records, count);
  for (int64_t i = 0; i < n; i++) {
    const YResource &r = records[i];
    int64_t before = 0;
    // BufferSink has no total, so this has to be discarded at compile time; an ordinary condition
    // would not compile for it.
    if constexpr (!Sink::writes)
      before = s.total;
    _EmitEntry(context, s, r, base);
    // The size computation can tell what each record adds.
    if constexpr (!Sink::writes) {
      if (!context->Verbosity)
        continue;
      char typeText[YRES_TYPE_TEXT_SIZE];
      printf("%s() %s:%d [%s] {%04x:%s} size %lld LTotalSize %lld (%08llx)\n",
             "YRes_BinaryImageSizeI", "YResource", __LINE__, r.Name ? r.Name : "", r.Type,
             YRes_TypeToString(r.Type, typeText), (long long)(s.total - before),
             (long long)s.total, (unsigned long long)s.total);
      fflush(stdout);
    }
  }
  _U16(s, 0x00FB);
}

/* Sets up the sink at the caller's write position; allocates a first buffer. */
int _OpenSink(BufferSink *s, uint8_t **buffer, int64_t *bufferSize, uint8_t **position)
{
  if (!buffer || !bufferSize)
    return YRES_INVALID_PARAMETERS;
  // A buffer allocated here passes to the caller through the pointer and stays allocated if the
  // write fails later.
  if (!*buffer) {
    if (!(*buffer = (uint8_t *)malloc(1024)))
      return YRES_NO_MEMORY;
    *bufferSize = 1024;
  }
  s->buffer = buffer;
  s->size = bufferSize;
  // A given position must point into the current buffer; without one, writing starts at offset 0.
  // A position exactly at the end is accepted, as the first piece then grows the buffer.
  s->at = position && *position ? *position - *buffer : 0;
  if (s->at < 0 || s->at > *bufferSize)
    return YRES_OUT_OF_RANGE;
  return YRES_SUCCESS;
}

/* Ends a write that began at start: the length, or -60; the position advanced. */
int64_t _CloseSink(const BufferSink &s, int64_t start, uint8_t **position)
{
  if (s.failed)
    return YRES_NO_MEMORY;
  if (position)
    *position = *s.buffer + s.at;
  return s.at - start;
}

/* Writes a header and the lists whose record array is set. */
int64_t _WriteImage(YResContext *context, const YResourceList *lists, int64_t numOfLists,
                    const void *base, uint8_t **buffer, int64_t *bufferSize, uint8_t **position)
{
  BufferSink s{};
  if (int result = _OpenSink(&s, buffer, bufferSize, position))
    return result;
  const int64_t start = s.at;
  _U16(s, 0xACF4);
  // The length is not known yet, so zero holds its place until the lists are written.
  // YRES_IMAGE_HEADER_SIZE has to match the fields written here, 2 + 4 + 2 + 2 = 10 bytes.
  _U32(s, 0);
  _U16(s, 3);
  // The flags decide whether entries carry tags and names, so they must not change between here
  // and the last list.
  _U16(s, context->Flags);
  for (int64_t i = 0; i < numOfLists; i++)
    if (lists[i].Resources)
      _EmitList(context, s, lists[i].Resources, lists[i].Count, base);
  // The length goes in at offset 2, behind the first field, and leaves out the header: 34 bytes
  // written in all give 24. It is skipped after a failed growth, when the header itself may not
  // have fitted.
  if (!s.failed)
    _Put32(*buffer + start + 2, (uint32_t)(s.at - start - YRES_IMAGE_HEADER_SIZE));
  return _CloseSink(s, start, position);
}

/* The resource lists of an object's class chain that have resources, root
   class first; false when the chain is too deep to be walked. */
bool _ObjectLists(const YObject *object, std::vector<YResourceList> *lists)
{
  int depth = 0;
  // The walk comes before collecting, and its limit also ends a chain that loops back on itself.
  for (const YClass *c = object->Class; c; c = c->SuperClass)
    if (++depth >= YCLASS_MAX_DEPTH)
      return false;
  int64_t n = 0;
  YClassResources *pairs = Y_ClassCollectResources(object->Class, &n);
  for (int64_t i = 0; i < n; i++)
    lists->push_back({pairs[i].Resources, pairs[i].Count});
  // Only the array of pairs is freed. The lists keep pointing at the records it referred to, which
  // must outlive the vector's use.
  free(pairs);
  return true;
}

} // namespace

int64_t YRes_ToBinaryImage(YResContext *context, const YResourceList *list, const void *base,
                           uint8_t **buffer, int64_t *bufferSize, uint8_t **position)
{
  if (!context)
    return YRES_INVALID_PARAMETERS;
  // A null list writes nothing and returns 0, whereas a list whose record array is null still
  // produces a header with a data length of 0.
  if (!list)
    return 0;
  return _WriteImage(context, list, 1, base, buffer, bufferSize, position);
}

int64_t YRes_ListsToBinaryImage(YResContext *context, const YResourceList *lists, int64_t numOfLists,
                                const void *base, uint8_t **buffer, int64_t *bufferSize,
                                uint8_t **position)
{
  if (!context)
    return YRES_INVALID_PARAMETERS;
  bool any = false;
  for (int64_t i = 0; lists && i < numOfLists; i++)
    any = any || lists[i].Resources;
  // Unlike the single-list function, this one writes no header when none of the lists has records
  // set.
  if (!any)
    return 0;
  return _WriteImage(context, lists, numOfLists, base, buffer, bufferSize, position);
}

int64_t YObject_ResourcesToBinaryImage(YObject *object, YResContext *context, uint8_t **buffer,
                                       int64_t *bufferSize, uint8_t **position)
{
  if (!object || !context)
    return YRES_INVALID_PARAMETERS;
  std::vector<YResourceList> lists;
  if (!_ObjectLists(object, &lists))
    return YRES_OVERFLOW;
  if (lists.empty())
    return 0;
  // The object is the base for all lists, so the records of each class in the chain are resolved
  // against the start of the whole object.
  return YRes_ListsToBinaryImage(context, lists.data(), (int64_t)lists.size(), object, buffer,
                                 bufferSize, position);
}

int64_t YRes_BinaryImageSizeI(YResContext *context, const YResourceList *list, const void *base)
{
  if (!context || !list || !list->Resources)
    return 0;
  // Counting runs the same emitter as writing but leaves the object table alone, so it can come
  // before the write without side effects there. The result excludes the image header.
  CountSink s;
  _EmitList(context, s, list->Resources, list->Count, base);
  return s.total;
}

int64_t YRes_BinaryImageSize(YResContext *context, const YResourceList *list, const void *base)
{
  const int64_t size = YRes_BinaryImageSizeI(context, list, base);
  return YRES_IMAGE_HEADER_SIZE + (size > 0 ? size : 0);
}

int64_t YObject_ResourcesBinaryImageSize(YResContext *context, YObject *object)
{
  if (!context || !object)
    return YRES_INVALID_PARAMETERS;
  std::vector<YResourceList> lists;
  if (!_ObjectLists(object, &lists))
    return YRES_OVERFLOW;
  int64_t total = 0;
  for (const YResourceList &list : lists)
    total += YRes_BinaryImageSizeI(context, &list, object);
  // The header is counted once for all lists together. Each list with records set adds at least
  // its two markers, so a total of 0 means there was nothing to write.
  return total > 0 ? YRES_IMAGE_HEADER_SIZE + total : 0;
}

// The block goes into the context's own buffer at the given position. Growing may move that
// buffer, so other pointers into it must be renewed after the call.
int64_t YRes_ResourceListDefinitionToBinaryImage(YResContext *context, const YResourceList *list,
                                                 uint8_t **position)
{
  if (!context)
    return YRES_INVALID_PARAMETERS;
  // The block's length and count fields are 16 bits wide.
  int64_t length = 0;
  const int64_t count = list && list->Count > 0 && list->Resources ? list->Count : 0;
  if (list) {
    // The length covers the count field and the records, not the two fields before it. Records
    // named "A" and "Pos" give 2 + 4 + 6 = 12, and a block of 16 bytes.
    length = 2;
    for (int64_t i = 0; i < count; i++)
      length += 2 + (list->Resources[i].Name ? (int64_t)strlen(list->Resources[i].Name) : 0) + 1;
  }
  // Checked before the buffer is touched, so a list that is too large leaves it unchanged.
  if (length > 0xFFFF || count > 0xFFFF)
    return YRES_OVERFLOW;

  BufferSink s{};
  if (int result = _OpenSink(&s, &context->Buffer, &context->BufferSize, position))
    return result;
  const int64_t start = s.at;
  _U16(s, 0xACE0);
  _U16(s, (uint16_t)length);
  // A null list yields a 4-byte block of length 0 without a count field, which differs from an
  // empty list with length 2 and a count of 0.
  if (list) {
    _U16(s, (uint16_t)count);
    for (int64_t i = 0; i < count; i++) {
      _U16(s, (uint16_t)list->Resources[i].Type);
      _Text(s, list->Resources[i].Name);
    }
  }
  return _CloseSink(s, start, position);
}
