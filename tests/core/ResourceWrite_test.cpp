// Binary resource image writer: exact bytes of headers, tags, counts, names and
// values; sizes equal to what is written; the buffer protocol; list-definition
// blocks.
#include "ycore/Color.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceBinary.h"
#include "ycore/Result.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

namespace resourcewrite_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Source struct for the single-record tests, whose records address its fields by offsetof. The
// defaults double as expected bytes: gain 1.0f must come out as 3F 80 00 00, half 0x3C00 as 3C 00.
struct Values {
  float gain = 1.0f;
  float four[4] = {1, 2, 3, 4};
  float *dyn = nullptr;
  int64_t dynCount = 0;
  char *text = nullptr;
  uint16_t half = 0x3C00;
  YObject *object = nullptr;
  YClass *cls = nullptr;
  char name[8] = "ab";
};

// What count means depends on the type: 0 for a single value, the element count for a fixed array,
// and for YRESTYPE_DYNAMIC the offset of the field that holds the count. The name pointer is
// stored as it is, so the string must outlive the record; the callers pass literals.
YResource Res(const char *name, uint32_t type, int64_t offset, int64_t count = 0)
{
  YResource r;
  YResource_Init(&r);
  r.Name = name;
  r.Type = type;
  r.Offset = offset;
  r.Count = count;
  return r;
}

// Writes one record as a complete image and checks on the way that the size function agrees with
// the writer, so the tests that go through here cover both. The buffer starts null, which leaves
// the allocation to the writer and the release to this function.
Bytes Write(YResContext *context, YResource r, const Values *values)
{
  YResourceList list = {&r, 1};
  uint8_t *buffer = nullptr;
  int64_t size = 0;
  int64_t n = YRes_ToBinaryImage(context, &list, values, &buffer, &size, nullptr);
  EXPECT_EQ(n, YRes_BinaryImageSize(context, &list, values));
  // A result of zero or below gives an empty vector; used directly, a negative one would form a
  // range that ends before it starts.
  Bytes out(buffer, buffer + (n > 0 ? n : 0));
  free(buffer);
  return out;
}

/* A header of the current format around one list's bytes. */
Bytes Image(uint16_t flags, const Bytes &list)
{
  // The length field counts only the bytes after the ten-byte header, high byte first. The 22
  // bytes of the three-element array case below give 00 00 00 16.
  const uint32_t size = (uint32_t)list.size();
  const uint8_t header[] = {0xAC, 0xF4, (uint8_t)(size >> 24), (uint8_t)(size >> 16),
                            (uint8_t)(size >> 8), (uint8_t)size, 0x00, 0x03,
                            (uint8_t)(flags >> 8), (uint8_t)flags};
  Bytes out(sizeof header + list.size());
  std::copy(std::begin(header), std::end(header), out.begin());
  std::copy(list.begin(), list.end(), out.begin() + sizeof header);
  return out;
}

// Gives each test its own context, so flags and object tables don't carry over from one test to
// the next. ObjectsJoinTheTableOnce frees the contents itself before TearDown does, so freeing
// twice has to remain harmless.
class ResourceWrite : public testing::Test {
protected:
  void SetUp() override { YResContext_Init(&context); }
  void TearDown() override { YResContext_FreeContents(&context); }
  YResContext context;
};

} // namespace

TEST_F(ResourceWrite, FreshContextFlags)
{
  EXPECT_EQ(context.Flags, 0x0031);
}

TEST_F(ResourceWrite, ByteVectors)
{
  Values v;
  float dyn[3] = {1, 2, 3};
  // The first two cases spell out the header byte by byte and so don't depend on Image. In the
  // rest, 00 FA opens the list and 00 FB closes it. The high byte of a type tag is 80 for a fixed
  // array and C0 for a dynamic one, each followed by a four-byte count. Flags 0x31 put the
  // zero-terminated name after the tag; 0x22 leaves it out.
  const struct {
    const char *what;
    uint16_t flags;
    YResource resource;
    float *dyn;
    int64_t dynCount;
    Bytes expected;
  } cases[] = {
      {"named float", 0x0031, Res("Gain", YRESTYPE_FLOAT32, offsetof(Values, gain)), nullptr, 0,
       {0xAC, 0xF4, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x03, 0x00, 0x31, 0x00, 0xFA, 0x00, 0x0B, 0x47,
        0x61, 0x69, 0x6E, 0x00, 0x3F, 0x80, 0x00, 0x00, 0x00, 0xFB}},
      {"scene-file float", 0x0022, Res("Gain", YRESTYPE_FLOAT32, offsetof(Values, gain)), nullptr, 0,
       {0xAC, 0xF4, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x03, 0x00, 0x22, 0x00, 0xFA, 0x00, 0x0B, 0x3F,
        0x80, 0x00, 0x00, 0x00, 0xFB}},
      {"dynamic array of 3", 0x0022,
       Res("D", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, offsetof(Values, dyn), offsetof(Values, dynCount)),
       dyn, 3,
       Image(0x22, {0x00, 0xFA, 0xC0, 0x0B, 0, 0, 0, 3, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0,
                    0, 0x00, 0xFB})},
      {"static array of 4", 0x0022, Res("F", YRESTYPE_FLOAT32, offsetof(Values, four), 4), nullptr, 0,
       Image(0x22, {0x00, 0xFA, 0x80, 0x0B, 0, 0, 0, 4, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0,
                    0, 0x40, 0x80, 0, 0, 0x00, 0xFB})},
      {"dynamic array of 0", 0x0022,
       Res("D", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, offsetof(Values, dyn), offsetof(Values, dynCount)),
       dyn, 0, Image(0x22, {0x00, 0xFA, 0xC0, 0x0B, 0, 0, 0, 0, 0x00, 0xFB})},
      {"absent array counts 0", 0x0022,
       Res("D", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, offsetof(Values, dyn), offsetof(Values, dynCount)),
       nullptr, 5, Image(0x22, {0x00, 0xFA, 0xC0, 0x0B, 0, 0, 0, 0, 0x00, 0xFB})},
      {"null text", 0x0022, Res("T", YRESTYPE_STRINGPTR, offsetof(Values, text)), nullptr, 0,
       Image(0x22, {0x00, 0xFA, 0x00, 0x1E, 0x00, 0x00, 0xFB})},
      {"text in the field", 0x0022, Res("S", YRESTYPE_STRING, offsetof(Values, name), 8), nullptr, 0,
       Image(0x22, {0x00, 0xFA, 0x80, 0x1D, 0, 0, 0, 8, 'a', 'b', 0x00, 0x00, 0xFB})},
      {"half float, two bytes", 0x0022, Res("H", YRESTYPE_FLOAT16, offsetof(Values, half)), nullptr, 0,
       Image(0x22, {0x00, 0xFA, 0x00, 0x0A, 0x3C, 0x00, 0x00, 0xFB})},
      {"no object", 0x0022, Res("O", YRESTYPE_OBJECT, offsetof(Values, object)), nullptr, 0,
       Image(0x22, {0x00, 0xFA, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFB})},
      {"class not in the table", 0x0022, Res("C", YRESTYPE_CLASS, offsetof(Values, cls)), nullptr, 0,
       Image(0x22, {0x00, 0xFA, 0x00, 0x23, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFB})},
      {"set: tag only", 0x0022, Res("E", YRESTYPE_SET, offsetof(Values, gain)), nullptr, 0,
       Image(0x22, {0x00, 0xFA, 0x00, 0x25, 0x00, 0xFB})},
  };
  // The cases share one context and one Values, so the flags and both array fields are set anew on
  // each pass.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    context.Flags = c.flags;
    v.dyn = c.dyn;
    v.dynCount = c.dynCount;
    EXPECT_EQ(Write(&context, c.resource, &v), c.expected);
  }
}

// Expects the same bytes as the "null text" case, one zero after the tag: a reader of the image
// can't tell an empty string from a null one.
TEST_F(ResourceWrite, EmptyText)
{
  Values v;
  v.text = (char *)"";
  context.Flags = 0x22;
  EXPECT_EQ(Write(&context, Res("T", YRESTYPE_STRINGPTR, offsetof(Values, text)), &v),
            Image(0x22, {0x00, 0xFA, 0x00, 0x1E, 0x00, 0x00, 0xFB}));
}

// Tells several kinds of "nothing" apart. A null list writes no bytes, while a list without
// records still gets a header with length 0. The function for several lists writes no header when
// its only list has no records.
TEST_F(ResourceWrite, AbsentListsWriteNothing)
{
  uint8_t *buffer = nullptr;
  int64_t size = 0;
  EXPECT_EQ(YRes_ToBinaryImage(&context, nullptr, nullptr, &buffer, &size, nullptr), 0);
  YResourceList noRecords = {nullptr, 0};
  EXPECT_EQ(YRes_ToBinaryImage(&context, &noRecords, nullptr, &buffer, &size, nullptr), 10);
  EXPECT_EQ(Bytes(buffer, buffer + 10), Bytes({0xAC, 0xF4, 0, 0, 0, 0, 0, 3, 0, 0x31}));
  EXPECT_EQ(YRes_BinaryImageSize(&context, &noRecords, nullptr), 10);
  EXPECT_EQ(YRes_ListsToBinaryImage(&context, &noRecords, 1, nullptr, &buffer, &size, nullptr), 0);
  // A list with a record pointer and count 0 runs up to a terminating record, here the first one.
  // It is therefore present but empty, and takes the two-byte opening and closing tags: 4 bytes,
  // no header.
  YResource end;
  YResource_Init(&end);
  YResourceList terminated = {&end, 0};
  EXPECT_EQ(YRes_BinaryImageSizeI(&context, &terminated, nullptr), 4);
  free(buffer);
}

// Several images one after another in one growing buffer.
TEST_F(ResourceWrite, BufferGrowsAndPositionAdvances)
{
  Values v;
  YResource r = Res("Gain", YRESTYPE_FLOAT32, offsetof(Values, gain));
  YResourceList list = {&r, 1};
  // Four bytes can't hold even the header, so the first write has to grow the buffer. It comes
  // from malloc because the writer may replace the block.
  uint8_t *buffer = (uint8_t *)malloc(4);
  int64_t size = 4;
  // Null means start at the beginning of the buffer. Later passes hand back the advanced pointer,
  // which the writer has to carry over whenever growing moves the block; otherwise the difference
  // of 2500 below would not hold.
  uint8_t *position = nullptr;
  for (int i = 0; i < 100; i++)
    ASSERT_EQ(YRes_ToBinaryImage(&context, &list, &v, &buffer, &size, &position), 25);
  EXPECT_EQ(position - buffer, 2500);
  // 100 images of 25 bytes: the reported size is exactly what was needed, with no spare room
  // added.
  EXPECT_EQ(size, 2500);
  EXPECT_EQ(memcmp(buffer + 2475, buffer, 25), 0);
  free(buffer);
}

TEST_F(ResourceWrite, ObjectsJoinTheTableOnce)
{
  YClass cls = {(char *)"Thing", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                nullptr, 0, 0, nullptr, nullptr, nullptr};
  YObject *a = YObject_New(&cls);
  // This is the test's own reference. The one taken by the context's table brings the count to 2,
  // and only once although two records refer to the object.
  a->RefCnt = 1;
  Values v;
  v.object = a;
  YResource rs[] = {Res("O", YRESTYPE_OBJECT, offsetof(Values, object)),
                    Res("P", YRESTYPE_OBJECT, offsetof(Values, object))};
  YResourceList list = {rs, 2};
  context.Flags = 0x22;
  uint8_t *buffer = nullptr;
  int64_t size = 0;
  // 10 header bytes, 2 for the opening tag, twice 2 + 4 for tag and table index, and 2 for the
  // closing tag make 26. Both records carry index 0.
  ASSERT_EQ(YRes_ToBinaryImage(&context, &list, &v, &buffer, &size, nullptr), 26);
  EXPECT_EQ(Bytes(buffer + 12, buffer + 22), Bytes({0x00, 0xFE, 0, 0, 0, 0, 0x00, 0xFE, 0, 0}));
  EXPECT_EQ(context.Objects_Count, 1);
  EXPECT_EQ(a->RefCnt, 2);
  free(buffer);
  // Must come before the delete: the table still holds a reference, and TearDown would otherwise
  // release it on an object that is gone.
  YResContext_FreeContents(&context);
  EXPECT_EQ(a->RefCnt, 1);
  _Y_Delete(a);
}

namespace {

/* A record of every type the writer encodes, for the size checks. */
struct Everything {
  uint8_t flag;
  int8_t i8[3];
  int16_t i16;
  uint32_t u32[2];
  uint64_t u64;
  uint16_t f16x4[4];
  double f64x3[3];
  char text[6];
  char *texts[2];
  char **list;
  int64_t listCount;
  uint16_t *wide;
  YcColor color;
  YClass *cls;
  const YResource *member;
  YObject *object;
  YObject **objects;
  int64_t objectsCount;
  uint8_t custom[3];
};

// Callback for the custom record. Mode 2 asks for the size and mode 3 writes to b; both must
// answer 7, or predicted and written sizes part. The seven bytes are a four-byte 3 followed by
// "xyz", without the literal's own terminator.
int64_t Custom(void *, void *, void *, void *b, int mode, uint32_t)
{
  if (mode == 2)
    return 7;
  if (mode == 3)
    memcpy(b, "\0\0\0\3xyz", 7);
  return mode == 3 ? 7 : 0;
}

// Fills a record by position, so it depends on the member order of YResource. The count argument
// is passed through unchanged and takes the meaning its type gives it.
#define E(name, type, field, count) \
  {name, type, offsetof(Everything, field), 0, count, 0, 0, nullptr, nullptr}

// The empty last record ends the list when it is passed with count 0, so new records belong before
// it. Member uses the count slot for the offset of the object its record applies to, and Custom
// uses it for the callback's address.
YResource EverythingList[] = {
    E("Flag", YRESTYPE_BOOLEAN, flag, 0),
    E("I8", YRESTYPE_INT8, i8, 3),
    E("I16", YRESTYPE_INT16, i16, 0),
    E("U32", YRESTYPE_UINT32, u32, 2),
    E("U64", YRESTYPE_UINT64, u64, 0),
    E("F16x4", YRESTYPE_FLOAT16_4, f16x4, 0),
    E("F64x3", YRESTYPE_FLOAT64_3, f64x3, 0),
    E("Text", YRESTYPE_STRING, text, 6),
    E("Texts", YRESTYPE_STRINGPTR, texts, 2),
    E("List", YRESTYPE_STRINGPTR | YRESTYPE_PTR1 | YRESTYPE_DYNAMIC, list, offsetof(Everything, listCount)),
    E("Wide", YRESTYPE_STRING16PTR, wide, 0),
    E("Color", YRESTYPE_COLOR, color, 0),
    E("Class", YRESTYPE_CLASS, cls, 0),
    E("Member", YRESTYPE_MEMBER, member, offsetof(Everything, object)),
    E("Object", YRESTYPE_OBJECT, object, 0),
    E("Objects", YRESTYPE_OBJECT | YRESTYPE_DYNAMIC, objects, offsetof(Everything, objectsCount)),
    {"Custom", YRESTYPE_CUSTOM, offsetof(Everything, custom), 0, (int64_t)(intptr_t)Custom, 0, 0, nullptr,
     nullptr},
    {},
};

} // namespace

// The size functions predict the writer exactly, for every encoding, with and
// without names, for a terminated list and for an object's class chain.
TEST_F(ResourceWrite, SizesEqualWrittenBytes)
{
  YClass thing = {(char *)"Thing", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                  nullptr, 0, 0, nullptr, nullptr, nullptr};
  YClass other = {(char *)"Other", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                  nullptr, 0, 0, nullptr, nullptr, nullptr};
  YObject *object = YObject_New(&thing);
  object->RefCnt = 1;
  YResource memberOf = Res("Size", YRESTYPE_INT32, 0);
  static char a[] = "alpha", b[] = "";
  // Text, null and empty string in one array, so that each form of element enters the size.
  char *list[] = {a, nullptr, b};
  uint16_t wide[] = {'w', 0x263A, 0};
  YObject *objects[] = {object, nullptr};
  // Zeroing leaves texts[1] null, which makes the fixed string array mixed as well.
  Everything e{};
  e.texts[0] = a;
  e.list = list;
  e.listCount = 3;
  e.wide = wide;
  strcpy(e.text, "12345");
  YcColor_InitRGB(&e.color, 1, 0.5f, 0);
  e.cls = &other;
  e.member = &memberOf;
  e.object = object;
  e.objects = objects;
  e.objectsCount = 2;

  // One less than the array length leaves out the terminator; the second list has count 0 and
  // relies on it.
  YResourceList counted = {EverythingList, (int64_t)(sizeof EverythingList / sizeof EverythingList[0]) - 1};
  YResourceList terminated = {EverythingList, 0};
  for (uint16_t flags : {0x0031, 0x0022, 0x0020}) {
    for (bool inTable : {false, true}) {
      SCOPED_TRACE(testing::Message() << "flags " << flags << (inTable ? ", classes known" : ""));
      // A fresh context per combination starts with empty tables. The two lists inside share it,
      // so the second is written when the first has already entered its objects.
      YResContext c;
      YResContext_Init(&c);
      c.Flags = flags;
      // Registers the object's class and the one e.cls points to. In the other pass e.cls is a
      // class the table wasn't given.
      if (inTable) {
        YResContext_ClassAddAChk(&c, &thing);
        YResContext_ClassAddAChk(&c, &other);
      }
      for (const YResourceList *l : {&counted, &terminated}) {
        uint8_t *buffer = nullptr;
        int64_t size = 0;
        const int64_t written = YRes_ToBinaryImage(&c, l, &e, &buffer, &size, nullptr);
        EXPECT_EQ(written, YRes_BinaryImageSize(&c, l, &e));
        // Rebuilds the length from the header, high byte first, and adds the 10 header bytes it
        // doesn't count.
        EXPECT_EQ(written, (int64_t)(buffer[2] << 24 | buffer[3] << 16 | buffer[4] << 8 | buffer[5]) + 10);
        free(buffer);
      }
      YResContext_FreeContents(&c);
    }
  }

  YcColor_FreeContents(&e.color);
  _Y_Delete(object);
}

// An object's image holds one list per class of its chain that has resources,
// root class first.
TEST_F(ResourceWrite, ObjectImageFollowsTheClassChain)
{
  // The YObject header must stay first, since the pointer from YObject_New is cast to this struct.
  struct Thing {
    YObject header;
    int16_t a;
    float b;
  };
  // Covers both ways a class can give its list: this one ends with an empty record and has count 0
  // in the class, while leafList has no terminator and needs its count of 1. Middle has no list
  // and adds no bytes, not even an empty pair of tags.
  YResource baseList[] = {Res("A", YRESTYPE_INT16, offsetof(Thing, a)), {}};
  YResource leafList[] = {Res("B", YRESTYPE_FLOAT32, offsetof(Thing, b))};
  YClass base = {(char *)"Base", sizeof(Thing), nullptr, baseList, 0, nullptr, 0, 0, 0,
                 nullptr, 0, 0, nullptr, nullptr, nullptr};
  YClass middle = {(char *)"Middle", sizeof(Thing), &base, nullptr, 0, nullptr, 0, 0, 0,
                   nullptr, 0, 0, nullptr, nullptr, nullptr};
  YClass leaf = {(char *)"Leaf", sizeof(Thing), &middle, leafList, 1, nullptr, 0, 0, 0,
                 nullptr, 0, 0, nullptr, nullptr, nullptr};
  Thing *thing = (Thing *)YObject_New(&leaf);
  // Two different bytes make the order visible: the image must hold 01 02, whatever the machine's
  // own order.
  thing->a = 0x0102;
  thing->b = 1.0f;
  uint8_t *buffer = nullptr;
  int64_t size = 0;
  context.Flags = 0x22;
  const int64_t written = YObject_ResourcesToBinaryImage(&thing->header, &context, &buffer, &size, nullptr);
  EXPECT_EQ(written, YObject_ResourcesBinaryImageSize(&context, &thing->header));
  // One header covers both lists: 8 bytes for A and 10 for B give a length of 18.
  EXPECT_EQ(Bytes(buffer, buffer + written),
            Image(0x22, {0x00, 0xFA, 0x00, 0x04, 0x01, 0x02, 0x00, 0xFB, 0x00, 0xFA, 0x00, 0x0B, 0x3F,
                         0x80, 0, 0, 0x00, 0xFB}));
  free(buffer);
  _Y_Delete(&thing->header);
}

namespace {

// Claims 2^60 bytes when asked for its size, far more than can be allocated, yet small enough that
// adding the other bytes doesn't overflow int64_t.
int64_t Enormous(void *, void *, void *, void *, int mode, uint32_t)
{
  return mode == 2 ? (int64_t)1 << 60 : 0;
}

} // namespace

// A buffer that cannot grow is reported, and the caller's buffer stays usable.
TEST_F(ResourceWrite, OutOfMemory)
{
  YResource r = {"Huge", YRESTYPE_CUSTOM, 0, 0, (int64_t)(intptr_t)Enormous, 0, 0, nullptr, nullptr};
  YResourceList list = {&r, 1};
  uint8_t *buffer = nullptr;
  int64_t size = 0;
  uint8_t *position = nullptr;
  Values v;
  EXPECT_EQ(YRes_ToBinaryImage(&context, &list, &v, &buffer, &size, &position), YRES_NO_MEMORY);
  // The failed write leaves position where it was, so the next call starts at the beginning of the
  // same buffer and yields an ordinary 25-byte image.
  EXPECT_EQ(position, nullptr);
  ASSERT_NE(buffer, nullptr);
  YResource gain = Res("Gain", YRESTYPE_FLOAT32, offsetof(Values, gain));
  YResourceList ok = {&gain, 1};
  EXPECT_EQ(YRes_ToBinaryImage(&context, &ok, &v, &buffer, &size, &position), 25);
  free(buffer);
}

TEST_F(ResourceWrite, DeepClassChainIsRefused)
{
  // The vector gets its full size at once because each class points to the element before it;
  // growing it later would leave those base pointers dangling. No class has resources, so the
  // depth of 64 alone causes the refusal.
  std::vector<YClass> chain(64);
  for (size_t i = 0; i < chain.size(); i++) {
    chain[i] = {(char *)"C", sizeof(YObject), i ? &chain[i - 1] : nullptr, nullptr, 0, nullptr, 0, 0, 0,
                nullptr, 0, 0, nullptr, nullptr, nullptr};
  }
  YObject object = {nullptr, 1, 0, YOBJECT_STATIC, &chain.back(), nullptr};
  uint8_t *buffer = nullptr;
  int64_t size = 0;
  EXPECT_EQ(YObject_ResourcesBinaryImageSize(&context, &object), YRES_OVERFLOW);
  EXPECT_EQ(YObject_ResourcesToBinaryImage(&object, &context, &buffer, &size, nullptr), YRES_OVERFLOW);
  free(buffer);
}

TEST_F(ResourceWrite, ListDefinitionBlocks)
{
  YResource gain = Res("Gain", YRESTYPE_FLOAT32, 0);
  YResourceList one = {&gain, 1};
  // Count 0 is taken literally here, unlike in the image writer: the definition block doesn't look
  // for a terminating record and writes a count of 0.
  YResourceList none = {&gain, 0};
  // Each entry takes 2 type bytes and 9 for the name with its terminator. 7000 of them plus the
  // 2-byte count make 77002, beyond the 65535 that the block's 16-bit length can hold.
  std::vector<YResource> many(7000, Res("Name1234", YRESTYPE_INT32, 0));
  YResourceList tooLong = {many.data(), (int64_t)many.size()};
  const struct {
    const char *what;
    const YResourceList *list;
    int64_t result;
    Bytes expected;
  } cases[] = {
      {"one float", &one, 13, {0xAC, 0xE0, 0x00, 0x09, 0x00, 0x01, 0x00, 0x0B, 'G', 'a', 'i', 'n', 0}},
      {"absent list", nullptr, 4, {0xAC, 0xE0, 0x00, 0x00}},
      {"count 0", &none, 6, {0xAC, 0xE0, 0x00, 0x02, 0x00, 0x00}},
      {"longer than 16 bits", &tooLong, YRES_OVERFLOW, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Reset to null for each case, so every block starts at the beginning of the context's own
    // buffer, which the context keeps and frees.
    uint8_t *position = nullptr;
    ASSERT_EQ(YRes_ResourceListDefinitionToBinaryImage(&context, c.list, &position), c.result);
    if (c.result > 0) {
      EXPECT_EQ(Bytes(context.Buffer, context.Buffer + c.result), c.expected);
      EXPECT_EQ(position, context.Buffer + c.result);
    }
  }
}

} // namespace resourcewrite_test

// The tests are compiled together with others: the short macros end here.
#undef E
