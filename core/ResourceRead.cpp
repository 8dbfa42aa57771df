// The binary resource image reader: headers of every format, resource lists
// read by name into one or several lists, stored-type conversions, skipping of
// unknown and retyped resources, object references recorded as fix-ups, and
// list-definition blocks.
//
// Every read is bounded by the end of the image's data, which lies within the
// bytes the caller gives: counts, texts and lengths are checked against the
// bytes left before anything is stored or allocated (-14 when the data ends
// early, -15 for data that cannot be parsed).
#include "ycore/ResourceBinary.h"

#include "ResourceCodec.h"
#include "ResourceReadPrivate.h"

#include "ycore/Color.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

using namespace yres;

namespace yres {

// Returns the bytes a text takes with its closing NUL, so callers can add the result straight to a
// position: "ab" followed by NUL gives 3 and an empty text gives 1. The search stops at end, and a
// text without a NUL before it gives the negative premature-end code.
int64_t _TextLength(const uint8_t *p, const uint8_t *end)
{
  // Tested first because the subtraction below becomes an unsigned length, and a p beyond end
  // would turn into a huge one.
  if (p >= end)
    return YRES_PREMATURE_END;
  const void *nul = memchr(p, 0, (size_t)(end - p));
  return nul ? (const uint8_t *)nul - p + 1 : (int64_t)YRES_PREMATURE_END;
}

// Counts in bytes, with the two zero bytes that close the text, so one character and its
// terminator give 4. The scan moves by whole pairs: a zero low byte of one unit next to a zero
// high byte of the next does not end the text, and an odd last byte is not looked at.
int64_t _Text16Length(const uint8_t *p, const uint8_t *end)
{
  for (const uint8_t *q = p; end - q >= 2; q += 2)
    if (q[0] == 0 && q[1] == 0)
      return q - p + 2;
  return YRES_PREMATURE_END;
}

// Tells the format from the first two bytes and yields the header's and data's sizes. Bytes that
// match no known header give success with both sizes 0; callers take a zero header size as
// headerless or unrecognised. The context is changed after the last check, so a failed call leaves
// its old values in place.
int _Header(YResContext *context, const uint8_t *image, int64_t size, int64_t *headerSize,
            int64_t *dataSize)
{
  if (!image || size < 2)
    return YRES_PREMATURE_END;
  int64_t length = 0, data = 0;
  int32_t format = 0;
  // Headers below format 3 carry no flags, so what the caller set in the context stays in force
  // for them.
  uint16_t flags = context->Flags;
  if (image[0] == 0xAC) {
    switch (image[1]) {
    case 0xE4:
      length = 6;
      format = 1;
      break;
    case 0xE8:
      length = 10;
      format = 1;
      break;
    case 0xF4:
      if (size < 8)
        return YRES_PREMATURE_END;
      // The format decides the header's length, so it is read ahead of the general length check
      // and needs its own size test above. From format 3 on two bytes of flags follow, which turns
      // 8 into 10 here and 12 into 14 below.
      format = (int16_t)_Get16(image + 6);
      length = format < 3 ? 8 : 10;
      break;
    case 0xF8:
      if (size < 12)
        return YRES_PREMATURE_END;
      format = (int16_t)_Get16(image + 10);
      length = format < 3 ? 12 : 14;
      break;
    default: break;
    }
  }
  if (length > size)
    return YRES_PREMATURE_END;
  if (length > 0) {
    // The 64-bit sizes are used by their low 32 bits.
    data = _Get32(image + (image[1] == 0xE8 || image[1] == 0xF8 ? 6 : 2));
    if (format >= 3)
      flags = _Get16(image + length - 2);
  }
  // Both numbers are 64-bit here, so the sum cannot wrap. This check is what lets callers use
  // image + header + data as the end of all later reads.
  if (length + data > size)
    return YRES_PREMATURE_END;
  context->Format = format;
  context->HeaderSize = (int32_t)length;
  context->DataSize = (int32_t)data;
  // A new image starts at nesting level zero, whatever an earlier read left behind.
  context->Depth = 0;
  context->Flags = flags;
  *headerSize = length;
  *dataSize = data;
  return YRES_SUCCESS;
}

} // namespace yres

namespace {

/* Where a read stands: the image, the end of its data, and what it keeps
   across lists. */
struct Read {
  YResContext *context;
  const uint8_t *image;
  const uint8_t *imageBase;  /* diagnostics only */
  const uint8_t *end;
  YResFixup **fixups;
  int64_t *fixupsCount;
  int64_t *fixupsAllocated;
  /* Count fields of the arrays this read allocated, with their lengths. */
  struct Array {
    int64_t *countField;
    void *elements;
    int64_t length;
  };
  // One entry for each counted array the read has allocated and still holds. _ReadValue adds
  // entries, _ReleaseHeld takes one out when its array is replaced, and _Settle checks the rest
  // against their count fields at the end.
  std::vector<Array> arrays;
};

/* The position printed in diagnostics. */
unsigned long long _Where(const Read &r, const uint8_t *p)
{
  // Offsets count from imageBase when the image is part of a larger block, else from the image
  // itself.
  return (unsigned long long)(p - (r.imageBase ? r.imageBase : r.image));
}

/* ---- The lists that receive values ---- */

struct Match {
  int64_t list = -1, index = -1;
  bool Found() const { return list >= 0; }
};

/* The names of values stored without names, in order: an array ended by a
   zero record, or of a known length (left not negative). */
struct Names {
  const YResource *at = nullptr;
  // With -1 the zero record ends the names; with a count such as 2, two calls of Next bring it to
  // 0 and Current then gives null, although the pointer has moved past the last record. Testing
  // left before the pointer is used keeps that position from being read.
  int64_t left = -1;

  bool Given() const { return at != nullptr; }
  const char *Current() const { return at && left != 0 ? at->Name : nullptr; }
  /* The next name; it stays at the end. */
  void Next()
  {
    // The zero record is recognised by having neither name nor type, so a record that lacks just
    // one of them is still stepped over.
    if (!at || left == 0 || (!at->Name && !at->Type))
      return;
    at++;
    if (left > 0)
      left--;
  }
};

/* One list (the single-list reader, colours) or the lists of a class chain. */
struct ListSet {
  const YResourceList *lists;
  int64_t num;
  // Chooses between two ways of matching and reporting: the first match in a single list, or the
  // last list's match in a class chain.
  bool multi;

  int64_t Length(int64_t l) const { return _ListLength(lists[l].Resources, lists[l].Count); }
  const YResource &At(Match m) const { return lists[m.list].Resources[m.index]; }

  static bool _Named(const YResource &r, const char *name)
  {
    return name && r.Name && strcmp(r.Name, name) == 0;
  }

  /* The expected record when its name matches, else the first match of the
     single list or the match of the last list that has one. */
  Match Find(const char *name, Match expected, int64_t current) const
  {
    if (!name)
      return {};
    // Entries stored in the order of the records match here without a search. The index may stand
    // one past the last record after the previous entry, hence the length check before the record
    // is touched. A hit here also wins over records of the same name in other lists.
    if (expected.list == current && expected.list >= 0 && expected.list < num &&
        expected.index < Length(expected.list) && _Named(At(expected), name))
      return expected;
    // The inner break ends the search of one list, not of the chain, so a later list overwrites an
    // earlier hit: with the name in lists 0 and 2, the result is the record in list 2.
    Match found;
    for (int64_t l = 0; l < num; l++) {
      if (multi && lists[l].Count <= 0)
        continue;
      const int64_t n = Length(l);
      for (int64_t i = 0; i < n; i++)
        if (_Named(lists[l].Resources[i], name)) {
          found = {l, i};
          break;
        }
      if (found.Found() && !multi)
        break;
    }
    return found;
  }

  /* The record that describes the field at the given offset. */
  const YResource *ByOffset(int64_t offset) const
  {
    // Used to find the record of a count field, since an array's record knows that field by its
    // offset and not by its type.
    for (int64_t l = 0; l < num; l++)
      for (int64_t i = 0, n = Length(l); i < n; i++)
        if (lists[l].Resources[i].Offset == offset)
          return &lists[l].Resources[i];
    return nullptr;
  }
};

/* ---- Reading values ---- */

/* Stored-type conversions: each reads n stored elements at p into the field
   and returns the position after them. */
template <typename From, typename To, int Components>
const uint8_t *_Widen(const uint8_t *p, int64_t n, void *field)
{
  // Stored elements are packed and in the image's byte order, so each goes through a local
  // variable and is copied bytewise on both sides. For n = 2 and 3 components of float to double,
  // 6 values are read, p moves on 24 bytes and 48 bytes are written.
  To *out = (To *)field;
  for (int64_t i = 0; i < n * Components; i++, p += sizeof(From)) {
    From v;
    _SwapCopy(&v, p, 1, sizeof v);
    To w = (To)v;
    memcpy(out + i, &w, sizeof w);
  }
  return p;
}

const uint8_t *_ReadInt32toInt64(const uint8_t *p, int64_t n, void *field)
{
  return _Widen<int32_t, int64_t, 1>(p, n, field);
}
const uint8_t *_ReadFloat32toFloat64(const uint8_t *p, int64_t n, void *field)
{
  return _Widen<float, double, 1>(p, n, field);
}
const uint8_t *_ReadFloat32_2toFloat64_2(const uint8_t *p, int64_t n, void *field)
{
  return _Widen<float, double, 2>(p, n, field);
}
const uint8_t *_ReadFloat32_3toFloat64_3(const uint8_t *p, int64_t n, void *field)
{
  return _Widen<float, double, 3>(p, n, field);
}
const uint8_t *_ReadFloat64toFloat32(const uint8_t *p, int64_t n, void *field)
{
  return _Widen<double, float, 1>(p, n, field);
}
// From and To are the same type in the inner call, so it does no more than bring three floats into
// the machine's byte order. The colour is set through YcColor_SetRGB and not by copying the floats
// into the record.
const uint8_t *_ReadFloat32_3toColor(const uint8_t *p, int64_t n, void *field)
{
  for (int64_t i = 0; i < n; i++) {
    float rgb[3];
    p = _Widen<float, float, 3>(p, 1, rgb);
    YcColor_SetRGB((YcColor *)field + i, rgb[0], rgb[1], rgb[2]);
  }
  return p;
}

// A pair of base types with its reader. The declared size is what _ReadValue allocates for one
// element of a dynamic array, so it must match what the reader writes: 24 bytes for three doubles.
struct TypeConverter {
  uint32_t stored, declared;
  int declaredSize;  /* bytes of one declared element */
  const uint8_t *(*read)(const uint8_t *p, int64_t n, void *field);
};

// The stored type alone does not pick an entry: three floats can become three doubles or a colour,
// depending on the declared type.
const TypeConverter _TypeConverters[] = {
    {YRESTYPE_INT32, YRESTYPE_INT64, 8, _ReadInt32toInt64},
    {YRESTYPE_FLOAT32, YRESTYPE_FLOAT64, 8, _ReadFloat32toFloat64},
    {YRESTYPE_FLOAT32_2, YRESTYPE_FLOAT64_2, 16, _ReadFloat32_2toFloat64_2},
    {YRESTYPE_FLOAT32_3, YRESTYPE_FLOAT64_3, 24, _ReadFloat32_3toFloat64_3},
    {YRESTYPE_FLOAT32_3, YRESTYPE_COLOR, (int)sizeof(YcColor), _ReadFloat32_3toColor},
    {YRESTYPE_FLOAT64, YRESTYPE_FLOAT32, 4, _ReadFloat64toFloat32},
};

/* The conversion of a stored type into a declared one: only between two
   static or two dynamic fields without pointer levels; colours are static. */
const TypeConverter *_FindConverter(uint32_t tag, uint32_t declared)
{
  const uint32_t shape = YRESTYPE_DYNAMIC | YRESTYPE_PTR_MASK;
  // The first test makes both shapes equal, so looking for pointer levels in the stored tag covers
  // the declared type as well.
  if ((tag & shape) != (declared & shape) || (tag & YRESTYPE_PTR_MASK))
    return nullptr;
  for (const TypeConverter &c : _TypeConverters)
    if (c.stored == (tag & YRESTYPE_BASE_MASK) && c.declared == (declared & YRESTYPE_BASE_MASK))
      return (c.declared == YRESTYPE_COLOR && (declared & YRESTYPE_DYNAMIC)) ? nullptr : &c;
  return nullptr;
}

// With a base, Count is the offset of the count field within the record; without one it is the
// field's address itself. Valid for records whose Count means a field, so callers test for a count
// function first.
int64_t *_CountField(const YResource &rec, void *base)
{
  return base ? (int64_t *)((char *)base + rec.Count) : (int64_t *)(intptr_t)rec.Count;
}

/* Sets the field that another record describes to zero, by that record's width. */
void _ZeroCountField(const ListSet &set, const YResource &rec, void *base)
{
  // The width comes from the count field's own record, so that fields next to a narrow one are not
  // overwritten. When no record describes that offset, nothing is changed.
  const YResource *count = set.ByOffset(rec.Count);
  if (!count)
    return;
  void *field = YResource_FieldAddress(count, base);
  int width = 0;
  switch (count->Type & YRESTYPE_MASK) {
  case YRESTYPE_BOOLEAN:
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8: width = 1; break;
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16: width = 2; break;
  case YRESTYPE_INT32:
  case YRESTYPE_UINT32:
  case YRESTYPE_FLOAT32: width = 4; break;
  case YRESTYPE_INT64:
  case YRESTYPE_UINT64:
  case YRESTYPE_FLOAT64: width = 8; break;
  default:
    printf("%s() %s:%d  %sIMPLEMENT ME  %04x%s\n", "YResource_Set1i", Y_FILE_NAME, __LINE__,
           YCodeYellow, count->Type, YCodeNormal);
    fflush(stdout);
    return;
  }
  if (field)
    memset(field, 0, (size_t)width);
}

/* Removes the recorded references whose slot lies in [begin, end): a value
   read again replaces what was recorded for it. */
void _DropSlots(const Read &r, YObject **begin, YObject **end)
{
  if (!r.fixups || !*r.fixups)
    return;
  for (int64_t f = 0; f < *r.fixupsCount; f++) {
    YResFixup &fixup = (*r.fixups)[f];
    // Kept references move down over dropped ones within the same array, in their old order. A
    // fix-up that loses its last reference stays in the list with a count of 0, so the positions
    // of the others do not change.
    int64_t kept = 0;
    for (int64_t i = 0; i < fixup.Refs_Count; i++)
      if (fixup.Refs[i].Slot < begin || fixup.Refs[i].Slot >= end)
        fixup.Refs[kept++] = fixup.Refs[i];
    fixup.Refs_Count = kept;
  }
}

/* Records that the slot refers to the stored index. */
int _AddReference(const Read &r, int64_t index, void *base, const YResource &rec, YObject **slot)
{
  // A caller that passes no fix-up list still gets its values read; the object slots then stay
  // null.
  if (!r.fixups || !r.fixupsCount || !r.fixupsAllocated)
    return YRES_SUCCESS;
  YResFixup *fixup = nullptr;
  YResFixup *const all = *r.fixups;
  // The guess by position is tried first, then the list from its end. A negative index fails the
  // range test and is found by the search or gets a fix-up of its own. For objects first met in
  // the order 0, 1, 2, index 2 sits at position 2 and needs no search.
  const int64_t count = all ? *r.fixupsCount : 0;
  // Objects are mostly referred to in the order they are stored: the fix-up of
  // index i is often the i-th or the last one. Otherwise newest first.
  if (index >= 0 && index < count && all[index].Index == index)
    fixup = &all[index];
  for (int64_t f = count - 1; f >= 0 && !fixup; f--)
    if (all[f].Index == index)
      fixup = &all[f];
  if (!fixup) {
    // Adding may move the whole array, so the code goes on with the returned pointer and does not
    // use the old one again.
    fixup = (YResFixup *)YLst_StructAddAClr((void **)r.fixups, r.fixupsCount, r.fixupsAllocated, 64,
                                            sizeof(YResFixup));
    if (!fixup)
      return YRES_NO_MEMORY;
    fixup->Index = index;
  }
  YResObjectRef *ref = (YResObjectRef *)YLst_StructAddA((void **)&fixup->Refs, &fixup->Refs_Count,
                                                        &fixup->Refs_CountAllocated, 4,
                                                        sizeof(YResObjectRef));
  if (!ref)
    return YRES_NO_MEMORY;
  *ref = {base, &rec, slot};
  return YRES_SUCCESS;
}

/* Releases what a field of the kind holds before it is read again. */
void _ReleaseHeld(Read &r, const YResource &rec, void *base, void *field, Kind kind, int64_t n)
{
  // Static fields hold their elements in place, n of them; dynamic ones hold a pointer to an array
  // whose length must be found out first. The count field must therefore still have its old value
  // when this runs.
  const bool dynamic = rec.Type & YRESTYPE_DYNAMIC;
  void **elements = (void **)field;
  int64_t count = n;
  if (dynamic) {
    memcpy(&elements, field, sizeof elements);
    if (!elements)
      return;
    // With a count function, Count is no field offset and must not be read through. The elements
    // then count as none, and just the array is freed.
    count = (rec.Type & YRESTYPE_COUNT_FUNC) ? 0 : *_CountField(rec, base);
    if (count < 0)
      count = 0;
    // An array this read made is no longer than it was made, whatever its
    // count field says by now.
    for (size_t i = 0; i < r.arrays.size(); i++)
      if (r.arrays[i].elements == elements) {
        // The count field can be stored as an entry of its own after the array. If 3 elements were
        // allocated and the field now says 1000, the loops below must still stop at 3.
        count = std::min(count, r.arrays[i].length);
        r.arrays.erase(r.arrays.begin() + (ptrdiff_t)i);
        break;
      }
  }
  if (kind == K_STRINGPTR || kind == K_STRING16PTR)
    for (int64_t i = 0; i < count; i++) {
      free(elements[i]);
      // Cleared at once, so that a static field whose new value fails to be read is not left
      // pointing at freed text.
      elements[i] = nullptr;
    }
  if (kind == K_OBJECT) {
    // The recorded slots point into this array, so they must go before it is freed; otherwise a
    // fix-up would refer to released memory.
    _DropSlots(r, (YObject **)elements, (YObject **)elements + count);
    if (dynamic)
      for (int64_t i = 0; i < count; i++)
        _Y_Delete((YObject *)elements[i]);
  }
  if (dynamic) {
    free(elements);
    // The pointer is zeroed with the array gone, which is what makes a stored array of length 0
    // end up as a null field.
    memset(field, 0, sizeof elements);
  }
}

int64_t _ReadListInto(Read &r, const ListSet &set, Names names, void *base, const uint8_t *p);

/* Reads a MEMBER value: a pointer to the named record of a class's chain. */
void _ReadMember(const Read &r, const uint8_t *p, void *field)
{
  // The value is the record's name with its NUL, a 16-bit type, a 16-bit class index and, when the
  // index has its top bit set, the class's name. The field is written just when name and type both
  // match; in the other cases it keeps what it held.
  const char *member = (const char *)p;
  const uint8_t *q = p + strlen(member) + 1;
  const uint16_t type = _Get16(q);
  const uint16_t index = _Get16(q + 2);
  const YResContext *context = r.context;
  const YClass *cls = nullptr;
  if (index & 0x8000) {
    const char *name = (const char *)q + 4;
    for (int64_t i = 0; i < context->Classes_Count && !cls; i++) {
      const YResClassEntry *entry = context->Classes[i];
      if (entry && entry->Class && entry->Class->Name && strcmp(entry->Class->Name, name) == 0)
        cls = entry->Class;
    }
    if (!cls) {
      printf("%s() %s:%d  class (%s%s%s) not found\n", "_ReadMember", Y_FILE_NAME, __LINE__, YCodeRed,
             name, YCodeNormal);
      fflush(stdout);
      return;
    }
  } else {
    if (index < context->Classes_Count && context->Classes[index])
      cls = context->Classes[index]->Class;
    if (!cls) {
      if (context->Verbosity > 0)
        printf(" %sClass of ID %lld not found%s\n", YCodeRed, (long long)index, YCodeNormal);
      return;
    }
  }
  int depth = 0;
  // The search goes from the class up to its superclasses, so a record of the derived class hides
  // one of the same name above it. The depth limit ends the walk even if the chain runs in a
  // circle.
  for (const YClass *c = cls; c && depth < YCLASS_MAX_DEPTH; c = c->SuperClass, depth++) {
    const int64_t n = _ListLength(c->Resources, c->NumOfResources);
    for (int64_t i = 0; i < n; i++) {
      const YResource &candidate = c->Resources[i];
      if (!candidate.Name || strcmp(candidate.Name, member) != 0)
        continue;
      // The image holds 16 bits of the type, so the record's type is cut to the same width before
      // comparing. The first record of the name settles the search, even when its type differs.
      if ((uint16_t)candidate.Type == type) {
        const YResource *found = &candidate;
        memcpy(field, &found, sizeof found);
      } else {
        printf("%s() %s:%d  Resource [%s] type mismatch in Class {%s}\n", "_ReadMember", Y_FILE_NAME,
               __LINE__, member, c->Name ? c->Name : "");
        fflush(stdout);
      }
      return;
    }
  }
  printf("%s() %s:%d  Resource [%s] not found in Class {%s}\n", "_ReadMember", Y_FILE_NAME, __LINE__,
         member, "-");
  fflush(stdout);
}

/* Reads a colour's nested list into the record in the field. */
int64_t _ReadColor(Read &r, const uint8_t *p, void *field)
{
  Names names;
  // Without stored names the colour's entries can be told apart only by the dictionary of the
  // colour class, so reading stops if there is none.
  if (!(r.context->Flags & YRESCONTEXT_NAMES)) {
    const YResClassEntry *entry = r.context->ColorClassEntry;
    if (!entry || !entry->AllDefinitions) {
      printf("%s() %s:%d  %sYResCOLOR needs DictResources%s  LColorClassEntry %p %p\n", "_ReadColor",
             Y_FILE_NAME, __LINE__, YCodeRed, YCodeNormal, (const void *)entry,
             entry ? (const void *)entry->AllDefinitions : nullptr);
      fflush(stdout);
      return YRES_NO_DICTIONARY;
    }
    names = {entry->AllDefinitions, entry->NumOfAllDefinitions};
  }
  const ListSet colour{&YcColor_resources, 1, false};
  // The field itself is the base, as the offsets in the colour's list count from the start of the
  // colour. This call is also what makes list reading recursive, and the depth guard in
  // _ReadListInto bounds it. The update runs after all components are in, and not after a failed
  // read.
  int64_t length = _ReadListInto(r, colour, names, field, p);
  if (length >= 0)
    YcColor_Update((YcColor *)field);
  return length;
}

/* The topmost class of cls's chain. */
const YClass *_RootClass(const YClass *cls)
{
  // Needs a class that is not null. Two classes belong to one family when they share this topmost
  // class.
  for (int depth = 0; cls->SuperClass && depth < YCLASS_MAX_DEPTH; depth++)
    cls = cls->SuperClass;
  return cls;
}

/* Reads a value whose bytes (length of them, already checked) start at p. */
int64_t _ReadValue(Read &r, const uint8_t *p, int64_t length, uint32_t tag,
                   int64_t n, const YResource &rec, void *base, const TypeConverter *converter)
{
  void *field = YResource_FieldAddress(&rec, base);
  const Encoding e = _Encoding(tag);
  const bool dynamic = tag & YRESTYPE_DYNAMIC;
  if (!field)
    return length;
  if (!dynamic && e.kind != K_MEMBER && e.kind != K_CUSTOM) {
    // A Count of 0 stands for a single value. With Count 3 and 2 stored elements the read fails
    // before anything is written. Custom fields are left out because their Count holds a function.
    const int64_t expected = rec.Count == 0 ? 1 : rec.Count;
    if (n != expected) {
      printf("Resource '%s' static array count mismatch got '%lld', expecting '%lld\n",
             rec.Name ? rec.Name : "", (long long)n, (long long)expected);
      fflush(stdout);
      return YRES_INCOMPATIBLE_DATA;
    }
  }

  // Values held in arrays: the count field first, then a new array.
  const bool array = converter || e.kind == K_NUMBER || e.kind == K_STRINGPTR ||
                     e.kind == K_STRING16PTR || e.kind == K_CLASS || e.kind == K_OBJECT;
  void *elements = field;
  if (dynamic && array) {
    const bool counted = !(rec.Type & YRESTYPE_COUNT_FUNC);
    // What the field held goes first (a value stored twice), whatever n is.
    if (n > 0) {
      int64_t size = converter ? converter->declaredSize
                     : e.kind == K_NUMBER ? (int64_t)e.scalar * e.components
                                          : (int64_t)sizeof(void *);
      // Allocated before the old value is released, so running out of memory leaves field and
      // count as they were. The zeroed elements matter too: if a text fails to allocate halfway,
      // the remaining pointers are null and can be released like the others.
      elements = calloc((size_t)n, (size_t)size);
      if (!elements)
        return YRES_NO_MEMORY;
      _ReleaseHeld(r, rec, base, field, e.kind, n);
      memcpy(field, &elements, sizeof elements);
      if (counted)
        r.arrays.push_back({_CountField(rec, base), elements, n});
    } else {
      _ReleaseHeld(r, rec, base, field, e.kind, n);
    }
    // Written after _ReleaseHeld, which needs the old count to know how many elements to release.
    if (counted)
      *_CountField(rec, base) = n;
    if (n == 0)
      return length;
  } else if (array && !dynamic) {
    _ReleaseHeld(r, rec, base, field, e.kind, n);
  }

  if (converter) {
    converter->read(p, n, elements);
    return length;
  }
  switch (e.kind) {
  case K_NUMBER: _SwapCopy(elements, p, n * e.components, e.scalar); break;
  case K_STRING: {
    const size_t room = rec.Count > 0 ? (size_t)rec.Count : 1;
    // Overlong text is cut to the field: with Count 8 and 12 stored bytes, min(11, 7) = 7
    // characters are copied and the NUL goes to index 7.
    const size_t copy = std::min<size_t>((size_t)length - 1, room - 1);
    memcpy(field, p, copy);
    ((char *)field)[copy] = 0;
    break;
  }
  case K_STRINGPTR: {
    const uint8_t *q = p;
    for (int64_t i = 0; i < n; i++) {
      const size_t l = strlen((const char *)q);
      // An empty text is kept as a null pointer, which is why null counts as out of memory just
      // when the length is not 0. The position still moves past the empty text's NUL.
      char *text = l ? YStrDup((const char *)q) : nullptr;
      if (l && !text)
        return YRES_NO_MEMORY;
      memcpy((char **)elements + i, &text, sizeof text);
      q += l + 1;
    }
    break;
  }
  case K_STRING16PTR: {
    const uint8_t *q = p;
    for (int64_t i = 0; i < n; i++) {
      // Turns bytes with terminator into characters without it: 6 bytes give 2. The position later
      // moves by 2 * (2 + 1), the same 6 bytes.
      const int64_t l = (_Text16Length(q, r.end) - 2) / 2;
      uint16_t *text = nullptr;
      if (l > 0) {
        if (!(text = (uint16_t *)malloc((size_t)(l + 1) * 2)))
          return YRES_NO_MEMORY;
        _SwapCopy(text, q, l, 2);
        text[l] = 0;
      }
      memcpy((uint16_t **)elements + i, &text, sizeof text);
      q += 2 * (l + 1);
    }
    break;
  }
  case K_COLOR: return _ReadColor(r, p, field);
  case K_CLASS:
    for (int64_t i = 0; i < n; i++) {
      const uint32_t index = _Get32(p + 4 * i);
      YClass *cls = nullptr;
      if (!(index & 0x80000000u) && index < r.context->Classes_Count && r.context->Classes[index])
        cls = r.context->Classes[index]->Class;
      // A class field that holds a class (its object's default) takes only
      // a class of the same family: the object calls the class's functions
      // on itself, so a class of another family read from a damaged file
      // would run them on the wrong record. Such a value keeps the default.
      YClass *held = nullptr;
      // Elements of a dynamic array are freshly allocated and hold no default, so the family check
      // concerns static fields.
      if (!dynamic)
        memcpy(&held, (YClass **)elements + i, sizeof held);
      if (cls && held && !_Y_IsSubClass(cls, _RootClass(held)))
        cls = held;
      memcpy((YClass **)elements + i, &cls, sizeof cls);
    }
    break;
  case K_OBJECT:
    if (r.context->Verbosity > 0)
      printf("%s() %s:%d  OBJECT   indices: %3lld -", "_ReadValue", Y_FILE_NAME, __LINE__, (long long)n);
    for (int64_t i = 0; i < n; i++) {
      // Stored indices are signed 32-bit numbers. The object is not looked up here: the slot is
      // set to null and its address recorded, so the array must already be in its final place,
      // which the allocation above ensures.
      const int64_t index = (int32_t)_Get32(p + 4 * i);
      YObject **slot = (YObject **)elements + i;
      *slot = nullptr;
      if (int result = _AddReference(r, index, base, rec, slot))
        return result;
      if (r.context->Verbosity > 0) {
        const YObject *object = (const YObject *)base;
        printf(" assign Object %s%lld%s to [%s%p%s:{%s}%s%s%s].%s%s%s", YCodeGreen, (long long)index,
               YCodeNormal, YCodeCyan, base, YCodeNormal,
               object && object->Class && object->Class->Name ? object->Class->Name : "",
               YCodeYellow, object && object->Name ? object->Name : "", YCodeNormal, YCodeGreen,
               rec.Name ? rec.Name : "", YCodeNormal);
      }
    }
    if (r.context->Verbosity > 0) {
      printf("\n");
      fflush(stdout);
    }
    break;
  case K_MEMBER:
    if (length > 1)
      _ReadMember(r, p, field);
    break;
  case K_CUSTOM: {
    // For custom fields Count carries the reading function. It reports the bytes it used, a
    // negative result is passed on, and more bytes than the value has is an error. Using fewer is
    // accepted, since the position moves by the stored length.
    YResCustomFunc custom = (YResCustomFunc)(intptr_t)rec.Count;
    if (!custom)
      break;
    const int64_t used = custom(r.context, base, (void *)p, nullptr, 4, tag);
    if (used < 0)
      return used;
    if (used > length)
      return YRES_CORRUPT_DATA;
    break;
  }
  case K_EMPTY:
  case K_UNKNOWN: break;
  }
  return length;
}

/* ---- Reading lists ---- */

/* One entry at p (its tag not a marker): matched and read, or skipped.
   Returns the bytes it took or a negative result. */
int64_t _ReadEntry(Read &r, const ListSet &set, const Names &names, void *base, Match *expected,
                   int64_t current, const uint8_t *p, const char *function)
{
  uint32_t tag;
  int64_t n;
  const char *stored;
  const int64_t head = _EntryHead(r.context, r.end, p, &tag, &n, &stored);
  if (head < 0)
    return head;
  // Stored names take precedence when the flag is set; otherwise the name comes from the entry's
  // place in the list, so callers must move names on after each entry, skipped ones too.
  const char *name = (r.context->Flags & YRESCONTEXT_NAMES) ? stored : names.Current();
  const uint8_t *value = p + head;
  const Match m = set.Find(name, *expected, current);

  if (!m.Found()) {
    if (set.multi) {
      char typeText[YRES_TYPE_TEXT_SIZE];
      if (r.imageBase)
        printf("%s%08llx:%s ", YCodeCyan, _Where(r, value), YCodeNormal);
      printf("%s%04x %s%s", YCodeYellow, tag, YRes_TypeToString(tag, typeText), YCodeNormal);
      printf(" '%s%s%s' not found in Resource list, skipping in input stream. ", YCodeYellow,
             name ? name : "", YCodeNormal);
    } else {
      printf("%s() %s:%d ", function, "YResource", __LINE__);
      if (r.imageBase)
        printf("%s%08llx:%s ", YCodeCyan, _Where(r, value), YCodeNormal);
      printf(" '%s%s%s' not found in Resource list, skipping in input stream.", YCodeYellow,
             name ? name : "", YCodeNormal);
    }
    // An unknown value must still be measured, as the next entry starts where this one ends. If it
    // cannot be measured, reading cannot go on.
    const int64_t skipped = _SkipValue(r.context, r.end, value, tag, n, 0);
    if (skipped >= 0)
      _PrintSkipped(value, tag, n);
    printf("\n");
    fflush(stdout);
    if (skipped < 0)
      return skipped;
    r.context->NumOfSkipped++;
    *expected = {0, set.multi ? 1 : 0};
    return head + skipped;
  }

  const YResource &rec = set.At(m);
  const uint32_t ignored = YRESTYPE_COUNT | YRESTYPE_COUNT_FUNC;
  const TypeConverter *converter = nullptr;
  // Measured for known entries as well: this is the bounds check that _ReadValue relies on for its
  // bytes.
  const int64_t length = _SkipValue(r.context, r.end, value, tag, n, 0);
  // The two count flags say how a length is kept and not what the elements are, so a difference in
  // them alone is no mismatch. A converter is looked up just when the types differ, and stays null
  // for a plain read.
  if ((tag & ~ignored) != (rec.Type & ~ignored) && !(converter = _FindConverter(tag, rec.Type))) {
    char got[YRES_TYPE_TEXT_SIZE], want[YRES_TYPE_TEXT_SIZE];
    printf("%s%08llx%s %s: Resource '%s%s%s' type mismatch: got %s, expecting %s. No converter found: "
           "skipping Resource in input stream.",
           YCodeCyan, _Where(r, value), YCodeNormal, set.multi ? "B" : "A", YCodeYellow,
           rec.Name ? rec.Name : "", YCodeNormal, YRes_TypeToString(tag, got),
           YRes_TypeToString(rec.Type, want));
    if (length >= 0)
      _PrintSkipped(value, tag, n);
    printf("\n");
    fflush(stdout);
    if (length < 0)
      return length;
    // The retyped value is skipped, but the same record may have been read earlier in this image.
    // Releasing that array before its count is zeroed keeps the element count available for
    // freeing.
    if ((rec.Type & YRESTYPE_DYNAMIC) && !(rec.Type & YRESTYPE_COUNT_FUNC)) {
      // An array read earlier for the record goes with its count.
      if (void *field = YResource_FieldAddress(&rec, base))
        _ReleaseHeld(r, rec, base, field, _Encoding(rec.Type).kind, 0);
      _ZeroCountField(set, rec, base);
    }
    *expected = {m.list, m.index + 1};
    return head + length;
  }
  if (length < 0)
    return length;
  const int64_t read = _ReadValue(r, value, length, tag, n, rec, base, converter);
  if (read < 0)
    return read;
  *expected = {m.list, m.index + 1};
  return head + read;
}

/* Reads one list at p, with its markers. Returns its length or a negative result. */
int64_t _ReadListInto(Read &r, const ListSet &set, Names names, void *base, const uint8_t *p)
{
  // Lowers the depth again on every way out, including the early returns below and the one that
  // rejects too deep a nesting.
  struct DepthGuard {
    YResContext *c;
    DepthGuard(YResContext *c) : c(c) { c->Depth++; }
    ~DepthGuard() { c->Depth--; }
  } guard(r.context);
  if (r.context->Depth > kMaxDepth)
    return YRES_CORRUPT_DATA;
  const uint8_t *q = p;
  // From format 2 on a list opens with two bytes that are stepped over. An end marker right behind
  // them makes an empty list of 4 bytes, accepted even without a dictionary because it has no
  // names to look up.
  if (r.context->Format >= 2) {
    if (r.end - q < 2)
      return YRES_PREMATURE_END;
    q += 2;
    if (r.end - q >= 2 && _Get16(q) == 0x00FB)
      return q + 2 - p;
  }
  if (!(r.context->Flags & YRESCONTEXT_NAMES) && !names.Given())
    return YRES_NO_DICTIONARY;
  Match expected{0, 0};
  // The list ends at its end marker or at the end of the data, whichever comes first. The length
  // returned includes the markers, so a nested list can be stepped over by it.
  while (q < r.end) {
    if (r.end - q < 2)
      return YRES_PREMATURE_END;
    if (_Get16(q) == 0x00FB) {
      q += 2;
      break;
    }
    int64_t used = _ReadEntry(r, set, names, base, &expected, 0, q, "_ResourceListFromBinaryImage");
    if (used < 0)
      return used;
    q += used;
    names.Next();
  }
  return q - p;
}

/* After a read: a count field that says more than an array this read
   allocated for it is cut back to that array's length. */
int _Settle(Read &r)
{
  // An entry read after an array may have overwritten its count field. With 3 elements and a count
  // of 10 the field goes back to 3 and the read reports corrupt data, so users of the record do
  // not run past the array. If two arrays share a count field, it ends at the shorter length.
  int result = YRES_SUCCESS;
  for (const Read::Array &a : r.arrays) {
    if (*a.countField > a.length) {
      *a.countField = a.length;
      result = YRES_CORRUPT_DATA;
    }
  }
  r.arrays.clear();
  return result;
}

} // namespace

// Success returns the size of the whole image, header and data, and not the bytes the list took,
// so a caller can step to what follows. Images without a known header go to the headerless reader
// instead.
int64_t YRes_FromBinaryImage(YResContext *context, const uint8_t *imageBase, const uint8_t *image,
                             int64_t imageSize, const YResource *names, const YResourceList *list,
                             void *base, YResFixup **fixups, int64_t *fixupsCount,
                             int64_t *fixupsAllocated)
{
  if (!context || !image || imageSize < 0)
    return YRES_INVALID_PARAMETERS;
  int64_t headerSize, dataSize;
  if (int result = _Header(context, image, imageSize, &headerSize, &dataSize))
    return result;
  if (headerSize == 0)
    return _ReadHeaderless(context, image, imageSize, list, base);
  const int64_t total = headerSize + dataSize;
  // Without a list to fill, the call still tells the image's size.
  if (!list || !list->Resources)
    return total;
  Read r{context, image, imageBase, image + total, fixups, fixupsCount, fixupsAllocated, {}};
  const ListSet set{list, 1, false};
  int64_t result = _ReadListInto(r, set, {names, -1}, base, image + headerSize);
  // Runs before the result is looked at, so that counts and arrays agree in the record even when
  // the read broke off. The read's own error takes precedence over what this finds.
  int settled = _Settle(r);
  if (result < 0)
    return result;
  return settled < 0 ? settled : total;
}

namespace {

// Reads one image whose lists follow each other, into the lists of a class chain. Names run on
// across the list markers and are not restarted for each list, so a dictionary must cover the
// whole chain in stored order.
int64_t _ReadLists(YResContext *context, Names names, const YResourceList *lists, int64_t numOfLists,
                   void *base, const uint8_t *imageBase, const uint8_t *image, int64_t imageSize,
                   YResFixup **fixups, int64_t *fixupsCount, int64_t *fixupsAllocated)
{
  if (!context || !image || imageSize < 0)
    return YRES_INVALID_PARAMETERS;
  int64_t headerSize, dataSize;
  if (int result = _Header(context, image, imageSize, &headerSize, &dataSize))
    return result;
  if (headerSize == 0)
    return YRES_UNRECOGNIZED_FORMAT;
  const int64_t total = headerSize + dataSize;
  if (!lists || numOfLists <= 0)
    return total;
  if (!(context->Flags & YRESCONTEXT_NAMES) && !names.Given())
    return YRES_NO_DICTIONARY;

  Read r{context, image, imageBase, image + total, fixups, fixupsCount, fixupsAllocated, {}};
  const ListSet set{lists, numOfLists, true};
  // Formats below 2 have no markers, and there the same two values are handled as ordinary tags.
  const bool markers = context->Format >= 2;
  const uint8_t *q = image + headerSize;
  int64_t current = 0;
  Match expected{0, 0};
  int64_t result = 0;
  context->Depth++;
  while (q < r.end) {
    if (r.end - q < 2) {
      result = YRES_PREMATURE_END;
      break;
    }
    const uint16_t tag = _Get16(q);
    if (markers && tag == 0x00FA) {
      q += 2;
      continue;
    }
    if (markers && tag == 0x00FB) {
      q += 2;
      // An end marker moves on to the next list, and the one of the last list ends the reading:
      // with 3 lists that is the third. The current list guides just the quick match in Find; an
      // entry may still be matched in any other list.
      if (current >= numOfLists - 1)
        break;
      expected = {++current, 0};
      continue;
    }
    int64_t used = _ReadEntry(r, set, names, base, &expected, current, q, "_ResourceListsFromBinaryImage");
    if (used < 0) {
      result = used;
      break;
    }
    q += used;
    names.Next();
  }
  context->Depth--;
  int settled = _Settle(r);
  if (result < 0)
    return result;
  // The lists must use up the data exactly. Bytes left behind the last end marker mean that image
  // and class chain do not fit together, and the call fails although values have been stored by
  // then.
  if (q - image != total) {
    if (context->Verbosity > 0) {
      printf("%s() %s:%d  %sERROR%s size mismatch: %0x (counted) vs %0x (stored)\n", __func__,
             Y_FILE_NAME, __LINE__, YCodeRed, YCodeNormal, (unsigned)(q - image), (unsigned)total);
      fflush(stdout);
    }
    return YRES_CORRUPT_DATA;
  }
  return settled < 0 ? settled : total;
}

} // namespace

int64_t YRes_ListsFromBinaryImage(YResContext *context, const YResource *names,
                                  const YResourceList *lists, int64_t numOfLists, void *base,
                                  const uint8_t *imageBase, const uint8_t *image, int64_t imageSize,
                                  YResFixup **fixups, int64_t *fixupsCount, int64_t *fixupsAllocated)
{
  return _ReadLists(context, {names, -1}, lists, numOfLists, base, imageBase, image, imageSize, fixups,
                    fixupsCount, fixupsAllocated);
}

int64_t YObject_ResourcesFromBinaryImage(YObject *object, YResContext *context,
                                         const uint8_t *imageBase, const uint8_t *image,
                                         int64_t imageSize, YResFixup **fixups,
                                         int64_t *fixupsCount, int64_t *fixupsAllocated)
{
  if (!object || !context)
    return YRES_INVALID_PARAMETERS;
  int depth = 0;
  // Checked before the resources are collected, so a chain that is too long or runs in a circle is
  // refused here and not followed any further.
  for (const YClass *c = object->Class; c; c = c->SuperClass)
    if (++depth >= YCLASS_MAX_DEPTH)
      return YRES_OVERFLOW;
  int64_t n = 0;
  YClassResources *pairs = Y_ClassCollectResources(object->Class, &n);
  if (n == 0) {
    free(pairs);
    return 0;
  }
  std::vector<YResourceList> lists;
  // Copies pointers and counts, so the collected pairs can be freed right after. Recorded
  // references point at the records in the class's own tables, not into this vector, and outlast
  // it.
  for (int64_t i = 0; i < n; i++)
    lists.push_back({pairs[i].Resources, pairs[i].Count});
  free(pairs);
  const YResClassEntry *entry = YLst_ClassEntryFind(context->Classes, context->Classes_Count, object->Class);
  // A class without an entry gets no names. That is enough for images that store them; others then
  // fail with the missing-dictionary result.
  const Names names = entry ? Names{entry->AllDefinitions, entry->NumOfAllDefinitions} : Names{};
  return _ReadLists(context, names, lists.data(), (int64_t)lists.size(), object, imageBase, image,
                    imageSize, fixups, fixupsCount, fixupsAllocated);
}

// A block is two marker bytes, a 16-bit length, a 16-bit count, and for each record a 16-bit type
// with a NUL-terminated name. The length counts what follows the first 4 bytes, so a length of 10
// means a block of 14, which is the value returned. Without an entry the block is just measured.
int64_t YRes_ResourceListDefinitionFromBinaryImage(YResContext *context, const uint8_t *block,
                                                   int64_t blockSize, YResClassEntry *entry)
{
  (void)context;
  if (!block || blockSize < 2 || block[0] != 0xAC || block[1] != 0xE0)
    return YRES_UNRECOGNIZED_FORMAT;
  if (blockSize < 4)
    return YRES_PREMATURE_END;
  const int64_t length = _Get16(block + 2);
  if (4 + length > blockSize)
    return YRES_PREMATURE_END;
  if (length == 0 || !entry)
    return length + 4;
  // The count itself takes two bytes, so a shorter block cannot be parsed.
  if (length < 2)
    return YRES_CORRUPT_DATA;

  const uint8_t *p = block + 6;
  const uint8_t *end = block + 4 + length;
  const int64_t count = _Get16(block + 4);
  // One more record than stored: the array ends with a zero record.
  YResource *definitions = (YResource *)calloc((size_t)count + 1, sizeof(YResource));
  if (!definitions)
    return YRES_NO_MEMORY;
  int64_t result = length + 4;
  for (int64_t i = 0; i < count && result >= 0; i++) {
    // Two bytes of type must be there before the name behind them is searched. For a name of 2
    // letters this gives 3, and p moves on by 5.
    int64_t name = end - p >= 2 ? _TextLength(p + 2, end) : (int64_t)YRES_PREMATURE_END;
    if (name < 0) {
      result = YRES_CORRUPT_DATA;
      break;
    }
    definitions[i].Type = _Get16(p);
    if (!(definitions[i].Name = YStrDup((const char *)p + 2)))
      result = YRES_NO_MEMORY;
    p += 2 + name;
  }
  if (result < 0) {
    // Going through all records is fine after an early stop: calloc left the names that were not
    // reached null, and free accepts null.
    for (int64_t i = 0; i < count; i++)
      free((void *)definitions[i].Name);
    free(definitions);
    return result;
  }
  // The old definitions are released once the new ones are complete, so a damaged block leaves the
  // entry as it was. The names are copies owned by the entry and must be freed before their array.
  for (int64_t i = 0; entry->Definitions && i < entry->NumOfDefinitions; i++)
    free((void *)entry->Definitions[i].Name);
  free(entry->Definitions);
  entry->Definitions = definitions;
  entry->NumOfDefinitions = count;
  return result;
}
