// Fuzzes the binary resource image readers: one list and the lists of a class
// chain, with stored names and with names from a dictionary, and list
// definitions. Whatever was read is written again, and the size functions
// must predict that image exactly.
#include "ycore/Color.h"
#include "ycore/ResourceBinary.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Target of the reads. Scalars, fixed arrays and pointers each have a record in First or Second
// that finds them by offset, and a pointer with a matching ...Count field holds an array whose
// length is known only after reading. The struct is zeroed before each pass, so whatever an image
// does not mention stays null or 0.
struct Record {
  uint8_t flag;
  int8_t i8[2];
  uint8_t u8;
  int16_t i16;
  uint16_t u16[3];
  int32_t i32;
  uint32_t u32;
  int64_t i64;
  uint64_t u64;
  uint16_t f16;
  float f32;
  double f64;
  uint16_t f16x3[3];
  float f32x3[2][3];
  double f64x4[4];
  char text[12];
  char *ptr;
  char *ptrs[2];
  uint16_t *wide;
  YcColor color;
  YClass *cls;
  const YResource *member;
  YObject *object;
  float *floats;
  int64_t floatsCount;
  char **texts;
  int64_t textsCount;
  YObject **objects;
  int64_t objectsCount;
  double *doubles;
  int64_t doublesCount;
  int32_t set;
  uint8_t custom[8];
};

/* Keeps up to 8 bytes of what it reads; writes those 8 bytes. */
int64_t Custom(void *, void *base, void *a, void *b, int mode, uint32_t)
{
  Record *r = (Record *)base;
  switch (mode) {
  // The size answer must equal what mode 3 writes: a 4-byte length plus 8 bytes of data, 12 in
  // all. Changing one without the other makes CheckWrite trap.
  case 2: return 12;
  case 3: {
    uint8_t *out = (uint8_t *)b;
    // The length prefix is big-endian, the order in which mode 4 puts it together again.
    memcpy(out, "\0\0\0\x08", 4);
    memcpy(out + 4, r->custom, 8);
    return 12;
  }
  case 4: {
    const uint8_t *in = (const uint8_t *)a;
    uint32_t length = (uint32_t)in[0] << 24 | in[1] << 16 | in[2] << 8 | in[3];
    memcpy(r->custom, in + 4, length < 8 ? length : 8);
    // The whole stored length counts as consumed, even the part that was not kept: a length of 20
    // copies 8 bytes and returns 24.
    return 4 + (int64_t)length;
  }
  default: return 0;
  }
}

// A count of 0 marks a single value. For the vector types the count is in vectors, not components:
// F32x3 has 2 for a float[2][3].
#define R(name, type, field, count) \
  {name, type, offsetof(Record, field), 0, count, 0, 0, nullptr, nullptr}
// With the dynamic flag the count slot holds the offset of the field that stores the length, not a
// length.
#define D(name, type, field, count) \
  {name, (type) | YRESTYPE_DYNAMIC, offsetof(Record, field), 0, offsetof(Record, count), 0, 0, nullptr, nullptr}

YResource First[] = {
    R("Flag", YRESTYPE_BOOLEAN, flag, 0),
    R("I8", YRESTYPE_INT8, i8, 2),
    R("U8", YRESTYPE_UINT8, u8, 0),
    R("I16", YRESTYPE_INT16, i16, 0),
    R("U16", YRESTYPE_UINT16, u16, 3),
    R("I32", YRESTYPE_INT32, i32, 0),
    R("U32", YRESTYPE_UINT32, u32, 0),
    R("I64", YRESTYPE_INT64, i64, 0),
    R("U64", YRESTYPE_UINT64, u64, 0),
    R("F16", YRESTYPE_FLOAT16, f16, 0),
    R("F32", YRESTYPE_FLOAT32, f32, 0),
    R("F64", YRESTYPE_FLOAT64, f64, 0),
    R("F16x3", YRESTYPE_FLOAT16_3, f16x3, 0),
    R("F32x3", YRESTYPE_FLOAT32_3, f32x3, 2),
    R("F64x4", YRESTYPE_FLOAT64_4, f64x4, 0),
    R("Text", YRESTYPE_STRING, text, 12),
    R("Ptr", YRESTYPE_STRINGPTR, ptr, 0),
    R("Ptrs", YRESTYPE_STRINGPTR, ptrs, 2),
    R("Wide", YRESTYPE_STRING16PTR, wide, 0),
};

// The slot that usually holds a count varies here: Member gives the offset of the object field and
// Custom the callback's address. NumOfFloats names the same field that Floats uses as its length.
YResource Second[] = {
    R("Color", YRESTYPE_COLOR, color, 0),
    R("Class", YRESTYPE_CLASS, cls, 0),
    R("Object", YRESTYPE_OBJECT, object, 0),
    {"Member", YRESTYPE_MEMBER, offsetof(Record, member), 0, offsetof(Record, object), 0, 0, nullptr, nullptr},
    D("Floats", YRESTYPE_FLOAT32, floats, floatsCount),
    R("NumOfFloats", YRESTYPE_INT32, floatsCount, 0),
    D("Texts", YRESTYPE_STRINGPTR, texts, textsCount),
    D("Objects", YRESTYPE_OBJECT, objects, objectsCount),
    D("Doubles", YRESTYPE_FLOAT64, doubles, doublesCount),
    R("Set", YRESTYPE_SET, set, 0),
    {"Custom", YRESTYPE_CUSTOM, offsetof(Record, custom), 0, (int64_t)(intptr_t)Custom, 0, 0, nullptr, nullptr},
    {},
};

constexpr int64_t kFirst = sizeof First / sizeof First[0];
// Second ends with a zero record, which is not counted; First has none, so kFirst needs no such
// correction.
constexpr int64_t kSecond = sizeof Second / sizeof Second[0] - 1;

YClass Owner = {(char *)"Owner", sizeof(YObject), nullptr, First, kFirst, nullptr, 0, 0, 0,
                nullptr, 0, 0, nullptr, nullptr, nullptr};

/* Every record's name, in order, ended by a zero record: the dictionary of
   images stored without names. */
YResource Names[kFirst + kSecond + 1];

void Release(Record *r)
{
  free(r->ptr);
  free(r->ptrs[0]);
  free(r->ptrs[1]);
  free(r->wide);
  YcColor_FreeContents(&r->color);
  free(r->floats);
  // The count can be nonzero while the array is null, hence the test of the pointer. Each text is
  // freed before the array that holds it.
  for (int64_t i = 0; r->texts && i < r->textsCount; i++)
    free(r->texts[i]);
  free(r->texts);
  // Only the array of pointers is freed here, not the objects they point to.
  free(r->objects);
  free(r->doubles);
}

void Setup(YResContext *context, YResClassEntry *colour)
{
  YResContext_Init(context);
  YResContext_ClassAddAChk(context, &Owner);
  context->Classes[0]->Name = strdup("Owner");
  colour->AllDefinitions = YcColor_resources.Resources;
  colour->NumOfAllDefinitions = YcColor_resources.Count;
  // The context keeps a pointer to the caller's entry, so that entry must outlive the context's
  // use.
  context->ColorClassEntry = colour;
}

/* Writes the record again: the size functions must say what is written. */
void CheckWrite(YResContext *context, const YResourceList *lists, const Record *r)
{
  uint8_t *buffer = nullptr;
  int64_t size = 0;
  int64_t expected = 0;
  // The sizes cover the records of both lists but not the image header, which is added once in the
  // comparison below.
  for (int i = 0; i < 2; i++)
    expected += YRes_BinaryImageSizeI(context, &lists[i], r);
  int64_t written = YRes_ListsToBinaryImage(context, lists, 2, r, &buffer, &size, nullptr);
  if (written != YRES_IMAGE_HEADER_SIZE + expected)
    __builtin_trap();
  free(buffer);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // The readers report what they skip on standard output.
  if (!freopen("/dev/null", "w", stdout))
    return 1;
  int64_t k = 0;
  for (const YResource &r : First)
    Names[k++] = r;
  // First, then Second, the same order as the lists of the first pass. The last element of Names
  // is never written and stays zero, which ends the dictionary.
  for (int64_t i = 0; i < kSecond; i++)
    Names[k++] = Second[i];
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const YResourceList lists[2] = {{First, kFirst}, {Second, kSecond}};
  const YResourceList all = {Names, kFirst + kSecond};
  // The same bytes go through each reader in turn, with a new context and record every time, so
  // nothing read in one pass reaches the next.
  for (int pass = 0; pass < 3; pass++) {
    YResContext context;
    YResClassEntry colour{};
    Setup(&context, &colour);
    Record r{};
    // Needed in every pass, also the last, which reads no values into the record: CheckWrite and
    // Release both use the colour.
    YcColor_Init(&r.color);
    if (pass == 0)
      YRes_ListsFromBinaryImage(&context, Names, lists, 2, &r, data, data, (int64_t)size,
                                &context.Fixups, &context.Fixups_Count, &context.Fixups_CountAllocated);
    else if (pass == 1)
      YRes_FromBinaryImage(&context, data, data, (int64_t)size, Names, &all, &r, &context.Fixups,
                           &context.Fixups_Count, &context.Fixups_CountAllocated);
    else
      YRes_ResourceListDefinitionFromBinaryImage(&context, data, (int64_t)size, context.Classes[0]);
    // The size functions and the writer share this context, so both work with the default flags
    // whatever the read left there.
    context.Flags = YRESCONTEXT_DEFAULT;
    CheckWrite(&context, lists, &r);
    // Release comes after the write, which still reads the memory the record points to.
    Release(&r);
    YResContext_FreeContents(&context);
  }
  return 0;
}
