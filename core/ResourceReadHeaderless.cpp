// The headerless form of older files: one entry per record of the receiving
// list, in list order, each a 16-bit type, the name with its NUL and the value.
#include "ResourceCodec.h"
#include "ResourceReadPrivate.h"

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

using namespace yres;

namespace {

/* Reads one value of the record at p; the bytes taken, or a negative result. */
int64_t _ReadOldValue(YResContext *context, const YResource &rec, void *base, const uint8_t *p,
                      const uint8_t *end)
{
  // A null field address means the value is only measured: the string and number cases test it
  // before storing, and the byte count is still returned so the caller can reach the next record.
  void *field = YResource_FieldAddress(&rec, base);
  const int64_t left = end - p;
  const uint32_t type = rec.Type & YRESTYPE_MASK;
  int scalar = 0, components = 1;
  switch (type) {
  case YRESTYPE_BOOLEAN: scalar = 1; break;
  case YRESTYPE_INT16: scalar = 2; break;
  case YRESTYPE_INT32:
  case YRESTYPE_FLOAT32: scalar = 4; break;
  case YRESTYPE_FLOAT64: scalar = 8; break;
  case YRESTYPE_FLOAT32_2:
  case YRESTYPE_FLOAT32_3:
  case YRESTYPE_FLOAT32_4:
  case YRESTYPE_FLOAT64_2:
  case YRESTYPE_FLOAT64_3:
  case YRESTYPE_FLOAT64_4: {
    const Encoding e = _Encoding(type);
    scalar = e.scalar;
    components = e.components;
    break;
  }
  case YRESTYPE_STRING: {
    const int64_t length = _TextLength(p, end);
    if (length < 0)
      return length;
    if (field) {
      // Count is the field's capacity in bytes, with the NUL included. For the text "hello"
      // (length 6) and a Count of 4, three characters and a NUL are stored, yet 6 is returned,
      // because the position must move past the whole stored text.
      const size_t room = rec.Count > 0 ? (size_t)rec.Count : 1;
      const size_t copy = std::min<size_t>((size_t)length - 1, room - 1);
      memcpy(field, p, copy);
      ((char *)field)[copy] = 0;
    }
    return length;
  }
  case YRESTYPE_STRINGPTR: {
    const int64_t length = _TextLength(p, end);
    if (length < 0)
      return length;
    if (field) {
      // A text of length 1 holds just its NUL and becomes a null pointer, not an empty string.
      // Duplicating up to the NUL stays inside the image because _TextLength has already found
      // that NUL before end.
      char *text = length > 1 ? YStrDup((const char *)p) : nullptr;
      if (length > 1 && !text)
        return YRES_NO_MEMORY;
      // The previous text is freed only once the new one exists, so a failed allocation leaves the
      // field as it was. The field must therefore hold null or a heap pointer on entry; an
      // uninitialised field would be passed to free.
      char *old;
      memcpy(&old, field, sizeof old);
      free(old);
      memcpy(field, &text, sizeof text);
    }
    return length;
  }
  case YRESTYPE_CUSTOM: {
    // What a custom function writes begins with the count of the bytes after it.
    if (left < 4 || _Get32(p) > (uint64_t)(left - 4))
      return YRES_PREMATURE_END;
    const int64_t length = 4 + (int64_t)_Get32(p);
    // For CUSTOM records Count carries the address of the handler instead of a number of elements.
    // Without a handler the block is stepped over.
    YResCustomFunc custom = (YResCustomFunc)(intptr_t)rec.Count;
    if (custom) {
      const int64_t used = custom(context, base, nullptr, (void *)p, 4, rec.Type);
      if (used < 0)
        return used;
      if (used > length)
        return YRES_CORRUPT_DATA;
    }
    // The stored length is returned, not what the handler reports, so a handler that consumes
    // fewer bytes cannot shift the entries after it.
    return length;
  }
  default: return 0;
  }
  // For example, three components of 4 bytes need 12 bytes; with 11 left nothing is copied and the
  // read fails.
  const int64_t size = (int64_t)scalar * components;
  if (left < size)
    return YRES_PREMATURE_END;
  if (field)
    _SwapCopy(field, p, components, scalar);
  return size;
}

} // namespace

namespace yres {

int64_t _ReadHeaderless(YResContext *context, const uint8_t *image, int64_t size,
                        const YResourceList *list, void *base)
{
  const uint8_t *p = image;
  const uint8_t *end = image + size;
  int64_t result = YRES_NO_DATA;
  if (list && list->Resources && list->Count > 0) {
    // The type of a record is read ahead of its pass: here for the first one, at the bottom of the
    // loop for each later one. Fields filled before an error keep their new values, as nothing is
    // rolled back.
    result = YRES_SUCCESS;
    uint32_t type = 0;
    if (end - p < 2)
      result = YRES_PREMATURE_END;
    else
      type = _Get16(p), p += 2;
    // A first type of 0 ends the read; a later one does not match its record.
    for (int64_t i = 0; result == YRES_SUCCESS && (i > 0 || type != 0) && i < list->Count; i++) {
      const YResource &rec = list->Resources[i];
      if (type != rec.Type) {
        char got[YRES_TYPE_TEXT_SIZE], want[YRES_TYPE_TEXT_SIZE];
        printf("%s() %s:%d  %sResource type mismatch got %04x, expecting %04x [%s]~[%s]%s\n",
               "_FromBinaryImageOld", Y_FILE_NAME, __LINE__, YCodeRed, type, rec.Type,
               YRes_TypeToString(type, got), YRes_TypeToString(rec.Type, want), YCodeNormal);
        result = YRES_CORRUPT_DATA;
        break;
      }
      const int64_t name = _TextLength(p, end);
      if (name < 0) {
        result = name;
        break;
      }
      // The comparison may treat the image bytes as a C string only because the length check above
      // found a NUL before end. A record without a name never matches.
      if (!rec.Name || strcmp((const char *)p, rec.Name) != 0) {
        printf("%s() %s:%d  %sResource name mismatch got '%s', expecting '%s%s\n",
               "_FromBinaryImageOld", Y_FILE_NAME, __LINE__, YCodeRed, (const char *)p,
               rec.Name ? rec.Name : "", YCodeNormal);
        result = YRES_CORRUPT_DATA;
        break;
      }
      p += name;
      const int64_t value = _ReadOldValue(context, rec, base, p, end);
      if (value < 0) {
        result = value;
        break;
      }
      p += value;
      // After the last record no further type is read, so bytes behind it are neither needed nor
      // examined.
      if (i + 1 < list->Count) {
        if (end - p < 2) {
          result = YRES_PREMATURE_END;
          break;
        }
        type = _Get16(p);
        p += 2;
      }
    }
    // Success becomes the number of bytes consumed. An image starting with a zero type gives 2,
    // the size of that type alone.
    if (result == YRES_SUCCESS)
      result = p - image;
  }
  printf("%s() %s:%d  %sOld%s LLen %d ~ %d\n", "YRes_FromBinaryImage", Y_FILE_NAME, __LINE__,
         YCodeYellow, YCodeNormal, (int)result, (int)(context->HeaderSize + context->DataSize));
  fflush(stdout);
  return result;
}

} // namespace yres
