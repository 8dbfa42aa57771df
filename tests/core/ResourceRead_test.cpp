// Binary resource image reader: round trips through the writer, every header
// variant, reading by name, conversions, fix-ups, the headerless form, list
// definitions, and bounds checks on truncated and corrupt images.
#include "ycore/Color.h"
#include "ycore/ResourceBinary.h"
#include "ycore/Result.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace resourceread_test {

using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the binary reader against images made by the writer and against hand-built bytes. Entries
// such as Flag or Floats describe this record's members; the ResourceRead fixture's Write stores
// them from one record, and Read loads an image into a second one through the fixture's context,
// which also collects object fix-ups. Image wraps raw bytes in a header for damaged input that the
// writer would not produce. The fixture frees the contents of both records at the end, so a test
// that lends local arrays to in must take them back first.
struct Record {
  uint8_t flag;
  int16_t i16;
  int32_t i32[2];
  int64_t i64;
  uint16_t f16;
  float f32;
  double f64;
  float f32x3[3];
  double f64x3[3];
  char text[6];
  char *ptr;
  uint16_t *wide;
  YcColor color;
  YClass *cls;
  YObject *object;
  float *floats;
  int64_t floatsCount;
  double *doubles;
  int64_t doublesCount;
  char **texts;
  int64_t textsCount;
  YObject **objects;
  int64_t objectsCount;
};

// Describes a static field: count is the number of elements, with 0 for a single value.
#define R(name, type, field, count) \
  YResource{name, type, offsetof(Record, field), 0, count, 0, 0, nullptr, nullptr}
// Describes a dynamic field: the fifth initialiser is the offset of the member that holds the
// count, and the field itself is a pointer to the array.
#define D(name, type, field, count) \
  YResource{name, (type) | YRESTYPE_DYNAMIC, offsetof(Record, field), 0, offsetof(Record, count), 0, 0, nullptr, nullptr}

const YResource Flag = R("Flag", YRESTYPE_BOOLEAN, flag, 0);
const YResource I16 = R("I16", YRESTYPE_INT16, i16, 0);
const YResource I32 = R("I32", YRESTYPE_INT32, i32, 2);
const YResource I32One = R("I32", YRESTYPE_INT32, i32, 0);
const YResource I64 = R("I64", YRESTYPE_INT64, i64, 0);
const YResource F16 = R("F16", YRESTYPE_FLOAT16, f16, 0);
const YResource F32 = R("F32", YRESTYPE_FLOAT32, f32, 0);
const YResource F64 = R("F64", YRESTYPE_FLOAT64, f64, 0);
const YResource F32x3 = R("F32x3", YRESTYPE_FLOAT32_3, f32x3, 0);
const YResource Text = R("Text", YRESTYPE_STRING, text, 6);
const YResource Ptr = R("Ptr", YRESTYPE_STRINGPTR, ptr, 0);
const YResource Wide = R("Wide", YRESTYPE_STRING16PTR, wide, 0);
const YResource Color = R("Color", YRESTYPE_COLOR, color, 0);
const YResource Cls = R("Class", YRESTYPE_CLASS, cls, 0);
const YResource Object = R("Object", YRESTYPE_OBJECT, object, 0);
const YResource Floats = D("Floats", YRESTYPE_FLOAT32, floats, floatsCount);
const YResource Doubles = D("Doubles", YRESTYPE_FLOAT64, doubles, doublesCount);
const YResource Texts = D("Texts", YRESTYPE_STRINGPTR, texts, textsCount);
const YResource Objects = D("Objects", YRESTYPE_OBJECT, objects, objectsCount);

// Frees what the record owns but does not reset the pointers, so a record used again must be
// cleared and its colour initialised anew. For objects the array goes but no reference is
// released. The check of texts covers a count without an array.
void Release(Record *r)
{
  free(r->ptr);
  free(r->wide);
  YcColor_FreeContents(&r->color);
  free(r->floats);
  free(r->doubles);
  for (int64_t i = 0; r->texts && i < r->textsCount; i++)
    free(r->texts[i]);
  free(r->texts);
  free(r->objects);
}

// The class used for stored class fields and objects. Write registers it first, which makes it
// class 0 in the images.
YClass Thing = {(char *)"Thing", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                nullptr, 0, 0, nullptr, nullptr, nullptr};

class ResourceRead : public testing::Test {
protected:
  // Colours are initialised before any read or release, since TearDown frees their contents in
  // every test, used or not.
  void SetUp() override
  {
    YResContext_Init(&context);
    YcColor_Init(&in.color);
    YcColor_Init(&out.color);
  }
  // Releases in as well as out. Pointers to stack or static data must therefore be null in in by
  // the time a test ends.
  void TearDown() override
  {
    Release(&in);
    Release(&out);
    YResContext_FreeContents(&context);
  }

  // Uses a context of its own, so nothing the writer records can help the fixture's context when
  // it reads the image back.
  Bytes Write(std::vector<YResource> list, uint16_t flags, const Record *from)
  {
    YResContext c;
    YResContext_Init(&c);
    c.Flags = flags;
    YResContext_ClassAddAChk(&c, &Thing);
    YResourceList l = {list.data(), (int64_t)list.size()};
    uint8_t *buffer = nullptr;
    int64_t size = 0;
    const int64_t n = YRes_ToBinaryImage(&c, &l, from, &buffer, &size, nullptr);
    // The returned length gives the image's extent; size is a separate output of the call and is
    // not used for it. The bytes are copied so that the buffer can be freed at once.
    Bytes image(buffer, buffer + n);
    free(buffer);
    YResContext_FreeContents(&c);
    return image;
  }

  // names is needed for images stored without names and must end with an empty record, as no
  // length goes with it. The three fix-up arguments point into the context, so unresolved object
  // references can be inspected there after the call.
  int64_t Read(const Bytes &image, std::vector<YResource> list, const YResource *names = nullptr)
  {
    YResourceList l = {list.data(), (int64_t)list.size()};
    return YRes_FromBinaryImage(&context, image.data(), image.data(), (int64_t)image.size(), names, &l,
                                &out, &context.Fixups, &context.Fixups_Count,
                                &context.Fixups_CountAllocated);
  }

  YResContext context;
  Record in{}, out{};
};

// Builds a format 3 image with a ten-byte header: two signature bytes, a big-endian size of what
// follows the header, the format and the flags. For a list of 12 bytes the size field is 00 00 00
// 0C. The list bytes must bring their own 00 FA and 00 FB markers.
Bytes Image(uint16_t flags, const Bytes &list)
{
  const uint32_t size = (uint32_t)list.size();
  Bytes out = {0xAC, 0xF4, (uint8_t)(size >> 24), (uint8_t)(size >> 16), (uint8_t)(size >> 8),
               (uint8_t)size, 0x00, 0x03, (uint8_t)(flags >> 8), (uint8_t)flags};
  out.insert(out.end(), list.begin(), list.end());
  return out;
}

} // namespace

TEST_F(ResourceRead, RoundTripWithAndWithoutNames)
{
  float floats[] = {1.5f, -2};
  static char a[] = "first", b[] = "";
  char *texts[] = {a, b, nullptr};
  uint16_t wide[] = {'h', 0x263A, 0};
  in.flag = 1;
  in.i16 = -2;
  in.i32[0] = -70000;
  in.i32[1] = 9;
  // -(2^40) does not fit 32 bits, so a value cut to its low half would be noticed.
  in.i64 = -(1ll << 40);
  in.f16 = 0xC000;
  in.f32 = 0.25f;
  in.f64 = 1e300;
  in.f32x3[2] = 3;
  strcpy(in.text, "abcde");
  in.ptr = strdup("pointer");
  in.wide = wide;
  YcColor_InitRGB(&in.color, 0.5f, 0.25f, 1);
  in.cls = &Thing;
  in.floats = floats;
  in.floatsCount = 2;
  in.texts = texts;
  in.textsCount = 3;
  const std::vector<YResource> list = {Flag, I16, I32, I64, F16, F32, F64, F32x3, Text, Ptr, Wide,
                                       Color, Cls, Floats, Texts};
  std::vector<YResource> names = list;
  // The names list has to end with an empty record; the list given to the reader has a count
  // instead.
  names.push_back({});
  // Without stored names the members of a colour need names too, and they come from this entry.
  YResClassEntry colour{};
  colour.AllDefinitions = YcColor_resources.Resources;
  colour.NumOfAllDefinitions = YcColor_resources.Count;

  for (uint16_t flags : {0x0031, 0x0022}) {
    SCOPED_TRACE(flags);
    const Bytes image = Write(list, flags, &in);
    // Each pass starts with a fresh context, because a read stores the image's flags in it. The
    // class has to be registered again, or the stored class index would have nothing to refer to.
    YResContext_FreeContents(&context);
    YResContext_Init(&context);
    YResContext_ClassAddAChk(&context, &Thing);
    context.ColorClassEntry = &colour;
    // With names in the image no dictionary is passed; without them names supplies it. Either way
    // the reader must consume the whole image.
    ASSERT_EQ(Read(image, list, flags & YRESCONTEXT_NAMES ? nullptr : names.data()), (int64_t)image.size());
    EXPECT_EQ(context.Flags, flags);
    EXPECT_EQ(out.flag, 1);
    EXPECT_EQ(out.i16, -2);
    EXPECT_EQ(out.i32[0], -70000);
    EXPECT_EQ(out.i32[1], 9);
    EXPECT_EQ(out.i64, in.i64);
    EXPECT_EQ(out.f16, 0xC000);
    EXPECT_EQ(out.f32, 0.25f);
    EXPECT_EQ(out.f64, 1e300);
    EXPECT_EQ(out.f32x3[2], 3.0f);
    EXPECT_STREQ(out.text, "abcde");
    EXPECT_STREQ(out.ptr, "pointer");
    ASSERT_NE(out.wide, nullptr);
    EXPECT_EQ(out.wide[1], 0x263A);
    EXPECT_EQ(out.wide[2], 0);
    EXPECT_EQ(out.color.G, 0.25f);
    EXPECT_EQ(out.cls, &Thing);
    ASSERT_EQ(out.floatsCount, 2);
    EXPECT_EQ(out.floats[1], -2.0f);
    ASSERT_EQ(out.textsCount, 3);
    EXPECT_STREQ(out.texts[0], "first");
    EXPECT_EQ(out.texts[1], nullptr);  // an empty text reads as null
    EXPECT_EQ(out.texts[2], nullptr);
    Release(&out);
    // Release leaves stale pointers, so the record is zeroed and its colour set up again before
    // the next pass; otherwise TearDown or the next Release would free them twice.
    out = {};
    YcColor_Init(&out.color);
  }
  // colour is a local of this test, so the context must not keep its address for TearDown.
  context.ColorClassEntry = nullptr;
  free(in.ptr);
  in.ptr = nullptr;
  // Only ptr came from the heap. The other three point to local arrays, which Release must not
  // free.
  in.wide = nullptr;
  in.floats = nullptr;
  in.texts = nullptr;
}

TEST_F(ResourceRead, HeaderVariants)
{
  // One stored value of 10 bytes: a two-byte type, the name with its NUL, and 3F 80 00 00, which
  // is 1.0f in big-endian order.
  const Bytes value = {0x00, 0x0B, 'F', '3', '2', 0, 0x3F, 0x80, 0, 0};
  // Puts a header before the value and, for formats 2 and 3, the list markers around it. The
  // markers add 4 bytes, so the size field is 14 instead of 10.
  auto with = [&](Bytes header, bool markers) {
    Bytes image = header;
    if (markers)
      image.insert(image.end(), {0x00, 0xFA});
    image.insert(image.end(), value.begin(), value.end());
    if (markers)
      image.insert(image.end(), {0x00, 0xFB});
    return image;
  };
  // Header sizes add up from the parts: 2 signature bytes, a size of 4 or 8, then 2 for the format
  // and 2 for the flags where present, so F8 with format 3 takes 2 + 8 + 2 + 2 = 14.
  const struct {
    const char *what;
    Bytes image;
    int format, headerSize;
    uint16_t flags;
  } cases[] = {
      {"E4", with({0xAC, 0xE4, 0, 0, 0, 10}, false), 1, 6, 0x0031},
      {"E8", with({0xAC, 0xE8, 0, 0, 0, 0, 0, 0, 0, 10}, false), 1, 10, 0x0031},
      {"F4 format 2", with({0xAC, 0xF4, 0, 0, 0, 14, 0, 2}, true), 2, 8, 0x0031},
      {"F4 format 3", with({0xAC, 0xF4, 0, 0, 0, 14, 0, 3, 0x00, 0x35}, true), 3, 10, 0x0035},
      {"F8 format 2", with({0xAC, 0xF8, 0, 0, 0, 0, 0, 0, 0, 14, 0, 2}, true), 2, 12, 0x0031},
      {"F8 format 3", with({0xAC, 0xF8, 0, 0, 0, 0, 0, 0, 0, 14, 0, 3, 0x00, 0x30}, true), 3, 14, 0x0030},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Formats 1 and 2 carry no flags, so the value set here must survive the read. Format 3
    // replaces it, as 0x0035 and 0x0030 show, and a later case must not inherit that.
    context.Flags = 0x0031;
    out.f32 = 0;
    EXPECT_EQ(Read(c.image, {F32}), (int64_t)c.image.size());
    EXPECT_EQ(out.f32, 1.0f);
    EXPECT_EQ(context.Format, c.format);
    EXPECT_EQ(context.HeaderSize, c.headerSize);
    EXPECT_EQ(context.DataSize, (int32_t)c.image.size() - c.headerSize);
    EXPECT_EQ(context.Flags, c.flags);
  }
}

TEST_F(ResourceRead, Headerless)
{
  // Three values with no header or markers: 8 bytes for Flag, 8 for I16 and 10 for F32, 26 in all.
  // FF FE is -2.
  const Bytes image = {0x00, 0x01, 'F', 'l', 'a', 'g', 0, 1, 0x00, 0x04, 'I', '1', '6', 0, 0xFF, 0xFE,
                       0x00, 0x0B, 'F', '3', '2', 0, 0x3F, 0x80, 0, 0};
  CaptureStdout();
  EXPECT_EQ(Read(image, {Flag, I16, F32}), (int64_t)image.size());
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("LLen 26 ~ 0"));
  EXPECT_EQ(context.Format, 0);
  EXPECT_EQ(out.flag, 1);
  EXPECT_EQ(out.i16, -2);
  EXPECT_EQ(out.f32, 1.0f);

  CaptureStdout();
  // Without a header the records must follow the list in order. The second record has type 0004
  // where F32 expects 000b, and the read fails instead of searching by name.
  EXPECT_EQ(Read(image, {Flag, F32}), YRES_CORRUPT_DATA);  // the list does not match
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("Resource type mismatch got 0004, expecting 000b"));
  CaptureStdout();
  // The first two values end at byte 16, so 20 bytes leave the type and two letters of the third
  // name.
  EXPECT_EQ(Read(Bytes(image.begin(), image.begin() + 20), {Flag, I16, F32}), YRES_PREMATURE_END);
  GetCapturedStdout();
}

// Values are found by name: a reordered, shortened and extended list still reads.
TEST_F(ResourceRead, ByNameUnknownNamesSkipped)
{
  in.flag = 1;
  in.i16 = 7;
  in.f32 = 2;
  const Bytes image = Write({Flag, I16, F32}, 0x31, &in);
  // f64 has an entry in the list but no stored value, so this 5 must still be there after the
  // read.
  out.f64 = 5;
  CaptureStdout();
  EXPECT_EQ(Read(image, {F32, I16, F64}), (int64_t)image.size());
  const std::string printed = GetCapturedStdout();
  EXPECT_EQ(out.i16, 7);
  EXPECT_EQ(out.f32, 2.0f);
  EXPECT_EQ(out.f64, 5.0);
  EXPECT_EQ(out.flag, 0);
  // The stored Flag has no entry in the list: it is counted as skipped and reported, and the read
  // goes on behind it.
  EXPECT_EQ(context.NumOfSkipped, 1);
  EXPECT_THAT(printed, HasSubstr("Flag"));
  EXPECT_THAT(printed, HasSubstr("not found in Resource list, skipping in input stream. BOOLEAN = 1"));
}

TEST_F(ResourceRead, StoredTypeConversions)
{
  in.f32 = 1.5f;
  in.i32[0] = -3;
  in.f32x3[0] = 0.25f;
  in.f64 = 0.5;
  float floats[] = {1, 2};
  in.floats = floats;
  in.floatsCount = 2;
  const Bytes image = Write({R("A", YRESTYPE_FLOAT32, f32, 0), R("B", YRESTYPE_INT32, i32, 0),
                             R("C", YRESTYPE_FLOAT32_3, f32x3, 0), R("D", YRESTYPE_FLOAT64, f64, 0),
                             D("E", YRESTYPE_FLOAT32, floats, floatsCount),
                             R("F", YRESTYPE_INT32, i32, 0), R("G", YRESTYPE_FLOAT32, f32, 0)},
                            0x31, &in);
  // The array is on the stack and the image is complete, so the pointer is withdrawn before
  // anything can free it.
  in.floats = nullptr;
  // A marker value: the refused INT32 to INT16 case must leave it in place.
  out.i16 = 9;
  out.f32x3[0] = 4;
  CaptureStdout();
  // Each name is stored with one type and read as another. A mismatch without a conversion is
  // reported and stepped over, so the result is still the full size. FLOAT32 and FLOAT64 convert
  // both ways, INT32 widens to INT64, and three floats fill a colour.
  EXPECT_EQ(Read(image, {R("A", YRESTYPE_FLOAT64, f64, 0), R("B", YRESTYPE_INT64, i64, 0),
                         R("C", YRESTYPE_COLOR, color, 0), R("D", YRESTYPE_FLOAT32, f32, 0),
                         D("E", YRESTYPE_FLOAT64, doubles, doublesCount), R("F", YRESTYPE_INT16, i16, 0),
                         D("G", YRESTYPE_FLOAT32, floats, floatsCount), R("H", YRESTYPE_INT32, floatsCount, 0)}),
            (int64_t)image.size());
  const std::string printed = GetCapturedStdout();
  EXPECT_EQ(out.f64, 1.5);
  EXPECT_EQ(out.i64, -3);
  EXPECT_EQ(out.color.R, 0.25f);
  EXPECT_EQ(out.f32, 0.5f);
  ASSERT_EQ(out.doublesCount, 2);  // dynamic into dynamic: an array of the declared type
  EXPECT_EQ(out.doubles[1], 2.0);
  EXPECT_EQ(out.i16, 9);           // INT32 into INT16: no conversion
  EXPECT_THAT(printed, HasSubstr(" A: Resource '"));
  EXPECT_THAT(printed, HasSubstr("type mismatch: got INT32, expecting INT16"));
  // A static value is not read into a dynamic field: the field's count goes to 0.
  EXPECT_THAT(printed, HasSubstr("type mismatch: got FLOAT32, expecting FLOAT32|DYNAMIC"));
  EXPECT_EQ(out.floats, nullptr);
  EXPECT_EQ(out.floatsCount, 0);
}

TEST_F(ResourceRead, StaticCountMismatch)
{
  in.f32x3[0] = 1;
  const Bytes image = Write({R("F", YRESTYPE_FLOAT32, f32x3, 3)}, 0x31, &in);
  CaptureStdout();
  // Three elements are stored. A declared count of 4 is refused, and so is one of 2, so neither a
  // partly filled array nor one cut short is accepted.
  EXPECT_EQ(Read(image, {R("F", YRESTYPE_FLOAT32, f32x3, 4)}), YRES_INCOMPATIBLE_DATA);
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("Resource 'F' static array count mismatch got '3', expecting '4"));
  // A conversion checks the count too.
  CaptureStdout();
  EXPECT_EQ(Read(image, {R("F", YRESTYPE_FLOAT64, f64x3, 2)}), YRES_INCOMPATIBLE_DATA);
  GetCapturedStdout();
  // With equal counts the conversion from float to double goes ahead, so the count alone caused
  // the refusal before.
  EXPECT_EQ(Read(image, {R("F", YRESTYPE_FLOAT64, f64x3, 3)}), (int64_t)image.size());
  EXPECT_EQ(out.f64x3[0], 1.0);
}

TEST_F(ResourceRead, EmptyDynamicArrayKeepsNoArray)
{
  const Bytes image = Write({Floats}, 0x31, &in);
  // A leftover count must be overwritten with 0, or it would describe elements that a null array
  // does not have.
  out.floatsCount = 7;
  EXPECT_EQ(Read(image, {Floats}), (int64_t)image.size());
  EXPECT_EQ(out.floatsCount, 0);
  EXPECT_EQ(out.floats, nullptr);
}

TEST_F(ResourceRead, ObjectReferencesBecomeFixups)
{
  YObject *a = YObject_New(&Thing);
  a->RefCnt = 1;
  // The null entry and the null object field share one fix-up with index -1; both uses of a share
  // another with index 0. That makes two fix-ups with two slots each.
  YObject *list[] = {nullptr, a, a};
  in.object = nullptr;
  in.objects = list;
  in.objectsCount = 3;
  const Bytes image = Write({Object, Objects}, 0x31, &in);
  // The array is a local; TearDown would otherwise pass it to free.
  in.objects = nullptr;
  out.object = a;  // a slot that is read is emptied until the fix-ups are resolved
  EXPECT_EQ(Read(image, {Object, Objects}), (int64_t)image.size());
  EXPECT_EQ(out.object, nullptr);
  ASSERT_EQ(out.objectsCount, 3);
  ASSERT_EQ(context.Fixups_Count, 2);
  EXPECT_EQ(context.Fixups[0].Index, -1);
  ASSERT_EQ(context.Fixups[0].Refs_Count, 2);
  EXPECT_EQ(context.Fixups[0].Refs[0].Slot, &out.object);
  // Slots point into the array the reader allocated, so that array must not move or be freed while
  // fix-ups are pending.
  EXPECT_EQ(context.Fixups[0].Refs[1].Slot, &out.objects[0]);
  EXPECT_EQ(context.Fixups[1].Index, 0);
  ASSERT_EQ(context.Fixups[1].Refs_Count, 2);
  EXPECT_EQ(context.Fixups[1].Refs[1].Slot, &out.objects[2]);
  // Base names the record that is being read, even for a slot that lies in a separate array.
  EXPECT_EQ(context.Fixups[1].Refs[1].Base, &out);
  _Y_Delete(a);
}

// A class field holding a class takes only a class of the same family (the
// object runs the class's functions on itself); one of another family, as a
// damaged file may name, leaves the held class. An empty field takes any.
TEST_F(ResourceRead, ClassFieldsTakeOnlyTheirFamily)
{
  YClass shape = {(char *)"Shape", 0, nullptr, nullptr, 0, nullptr, 0, 0, 0,
                  nullptr, 0, 0, nullptr, nullptr, nullptr};
  // Both copies are made before SuperClass is set, so square and circle are siblings with shape as
  // their common parent.
  YClass square = shape, circle = shape;
  square.Name = (char *)"Square";
  square.SuperClass = &shape;
  circle.Name = (char *)"Circle";
  circle.SuperClass = &shape;
  in.cls = &Thing;
  // The image refers to the class by its index, so one image serves all cases: whichever class the
  // reading context registers first becomes the stored one.
  const Bytes image = Write({Cls}, 0x31, &in);
  in.cls = nullptr;
  // The sibling and the parent are accepted in place of square, Thing is not, and a null field
  // accepts Thing. A refused class still lets the read succeed.
  const struct {
    YClass *held, *stored, *expected;
  } cases[] = {
    {&square, &circle, &circle},
    {&square, &shape, &shape},
    {&square, &Thing, &square},
    {nullptr, &Thing, &Thing},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.held ? c.held->Name : "none") + " <- " + c.stored->Name);
    // Emptied for each case, so that the class registered next takes index 0 again.
    YResContext_FreeContents(&context);
    YResContext_Init(&context);
    YResContext_ClassAddAChk(&context, c.stored);  // the image's class 0
    out.cls = c.held;
    ASSERT_EQ(Read(image, {Cls}), (int64_t)image.size());
    EXPECT_EQ(out.cls, c.expected);
  }
}

// The lists of a class chain: the more derived list wins a name both hold,
// and an image larger than its lists is refused by the chain reader.
TEST_F(ResourceRead, ListsOfAChain)
{
  in.f32 = 3;
  in.i16 = 4;
  YResourceList written[] = {{nullptr, 0}, {nullptr, 0}};
  YResource first[] = {I16, F32};
  // The same name as in the first list but another member, so the test can tell which list
  // received the value.
  YResource second[] = {R("F32", YRESTYPE_FLOAT32, f32x3, 0)};
  written[0] = {first, 2};
  written[1] = {second, 1};
  uint8_t *buffer = nullptr;
  int64_t size = 0;
  // Stored in the opposite order so that the expected record never matches.
  YResource storedFirst[] = {F32, I16};
  // No list that is read has a "Z", so its value must be skipped and its name printed.
  YResource storedSecond[] = {R("Z", YRESTYPE_INT16, i16, 0)};
  YResourceList stored[] = {{storedFirst, 2}, {storedSecond, 1}};
  int64_t n = YRes_ListsToBinaryImage(&context, stored, 2, &in, &buffer, &size, nullptr);
  Bytes image(buffer, buffer + n);
  free(buffer);
  CaptureStdout();
  EXPECT_EQ(YRes_ListsFromBinaryImage(&context, nullptr, written, 2, &out, nullptr, image.data(),
                                      (int64_t)image.size(), nullptr, nullptr, nullptr),
            (int64_t)image.size());
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("Z"));
  // The value was stored with the first list, yet it goes to the second list's member; f32 stays
  // untouched.
  EXPECT_EQ(out.f32x3[0], 3.0f);  // the second list's F32
  EXPECT_EQ(out.f32, 0.0f);
  EXPECT_EQ(out.i16, 4);

  // One more list stored than read: the bytes counted fall short of the size.
  image[5] += 4;
  // The four bytes are an empty list, an opening and a closing marker. The size field was raised
  // by 4 to match, so the header itself is correct.
  image.insert(image.end(), {0x00, 0xFA, 0x00, 0xFB});
  CaptureStdout();
  EXPECT_EQ(YRes_ListsFromBinaryImage(&context, nullptr, written, 2, &out, nullptr, image.data(),
                                      (int64_t)image.size(), nullptr, nullptr, nullptr),
            YRES_CORRUPT_DATA);
  YResourceList one = {first, 2};
  // The single-list reader accepts the image that the chain reader refuses and reports its full
  // size.
  EXPECT_EQ(YRes_FromBinaryImage(&context, nullptr, image.data(), (int64_t)image.size(), nullptr, &one,
                                 &out, nullptr, nullptr, nullptr),
            (int64_t)image.size());
  // Ten bytes are the whole header. Unlike the single-list reader, the chain reader has no
  // headerless form and refuses what is left.
  EXPECT_EQ(YRes_ListsFromBinaryImage(&context, nullptr, written, 2, &out, nullptr, image.data() + 10,
                                      (int64_t)image.size() - 10, nullptr, nullptr, nullptr),
            YRES_UNRECOGNIZED_FORMAT);
  GetCapturedStdout();
}

TEST_F(ResourceRead, NamesNeededWithoutStoredNames)
{
  const Bytes image = Write({F32}, 0x22, &in);
  // No names in the image and none passed in: the reader cannot match the value to an entry.
  EXPECT_EQ(Read(image, {F32}), YRES_NO_DICTIONARY);
  // An entry without definitions. The top-level names are present this time, so the failure comes
  // from the colour's own members.
  YResClassEntry entry{};
  context.ColorClassEntry = &entry;
  CaptureStdout();
  const Bytes colour = Write({Color}, 0x22, &in);
  const YResource names[] = {Color, {}};
  EXPECT_EQ(Read(colour, {Color}, names), YRES_NO_DICTIONARY);
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("YResCOLOR needs DictResources"));
  context.ColorClassEntry = nullptr;
}

// Every truncation of a valid image, and a table of corrupt ones, is refused
// with a result code before anything past the buffer is read.
TEST_F(ResourceRead, TruncatedAndCorruptImages)
{
  float floats[] = {1, 2, 3};
  in.floats = floats;
  in.floatsCount = 3;
  in.ptr = strdup("text");
  YcColor_InitRGB(&in.color, 1, 1, 1);
  const std::vector<YResource> list = {F32, Ptr, Color, Floats, Text};
  const Bytes image = Write(list, 0x31, &in);
  in.floats = nullptr;
  CaptureStdout();
  // Covers each length from zero to one byte short, so a cut falls inside the header, types,
  // names, counts and values in turn.
  for (size_t size = 0; size < image.size(); size++) {
    SCOPED_TRACE(size);
    const Bytes cut(image.begin(), image.begin() + (ptrdiff_t)size);
    Bytes copy = cut;  // exactly size bytes on the heap: overreads are caught
    EXPECT_LT(Read(copy, list), 0);
    // A read that fails late has already stored earlier values, some with memory of their own,
    // which are freed before the next length.
    Release(&out);
    out = {};
    YcColor_Init(&out.color);
  }
  GetCapturedStdout();

  const YResource big = R("Text", YRESTYPE_STRING, text, 6);
  // Each case breaks one length or type. The first header claims 256 bytes with 4 present; the
  // second claims 0x7FFFFFFF floats with just the end marker behind the name. The last one first
  // reads a one-element array, then writes 9 into its count member through the entry "N".
  const struct {
    const char *what;
    Bytes image;
    std::vector<YResource> list;
    int64_t result;
  } cases[] = {
      {"size beyond the buffer", {0xAC, 0xF4, 0, 0, 1, 0, 0, 3, 0, 0x31, 0, 0xFA, 0, 0xFB}, {F32}, YRES_PREMATURE_END},
      {"count beyond the data", Image(0x31, {0, 0xFA, 0xC0, 0x0B, 0x7F, 0xFF, 0xFF, 0xFF, 'F', 'l', 'o', 'a', 't', 's', 0, 0, 0xFB}),
       {Floats}, YRES_PREMATURE_END},
      {"name without its end", Image(0x31, {0, 0xFA, 0x00, 0x0B, 'F', '3', '2'}), {F32}, YRES_PREMATURE_END},
      {"text without its end", Image(0x31, {0, 0xFA, 0x00, 0x1E, 'P', 't', 'r', 0, 'a', 'b'}), {Ptr}, YRES_PREMATURE_END},
      {"type without meaning", Image(0x31, {0, 0xFA, 0x00, 0x1F, 'X', 0, 1, 2, 0, 0xFB}), {F32}, YRES_CORRUPT_DATA},
      {"custom length beyond the data", Image(0x31, {0, 0xFA, 0x01, 0x00, 'X', 0, 0, 0, 1, 0, 0, 0xFB}), {F32}, YRES_PREMATURE_END},
      {"count field larger than its array",
       Image(0x31, {0, 0xFA, 0xC0, 0x0B, 0, 0, 0, 1, 'F', 'l', 'o', 'a', 't', 's', 0, 0x3F, 0x80, 0, 0,
                    0x00, 0x06, 'N', 0, 0, 0, 0, 9, 0, 0xFB}),
       {Floats, R("N", YRESTYPE_INT32, floatsCount, 0)}, YRES_CORRUPT_DATA},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    CaptureStdout();
    EXPECT_EQ(Read(c.image, c.list), c.result);
    GetCapturedStdout();
    // Once an array exists its count may be at most 1, the number of elements stored. Without an
    // array the comparison is of the count with itself and cannot fail.
    EXPECT_LE(out.floatsCount, out.floats ? 1 : out.floatsCount);
  }
  Release(&out);
  out = {};
  YcColor_Init(&out.color);

  // A text longer than its field is cut to fit, with its NUL.
  const Bytes longText = Image(0x31, {0, 0xFA, 0x80, 0x1D, 0, 0, 0, 6, 'T', 'e', 'x', 't', 0, 'a', 'b', 'c',
                                      'd', 'e', 'f', 'g', 'h', 0, 0, 0xFB});
  // The six-byte field keeps five characters and the NUL. The full length is returned, so the cut
  // characters are stepped over as well.
  EXPECT_EQ(Read(longText, {big}), (int64_t)longText.size());
  EXPECT_STREQ(out.text, "abcde");

  // An unknown colour is stepped over whole, and the value after it is read.
  in.f32 = 6;
  const Bytes colourFirst = Write({Color, F32}, 0x31, &in);
  CaptureStdout();
  EXPECT_EQ(Read(colourFirst, {F32}), (int64_t)colourFirst.size());
  GetCapturedStdout();
  EXPECT_EQ(out.f32, 6.0f);
}

// Colours stored without names take their names from the colour class's
// definitions, which need no terminating record when their count is known.
TEST_F(ResourceRead, ColourNamesFromTheDictionary)
{
  YcColor_InitRGB(&in.color, 0.5f, 0, 0);
  const Bytes image = Write({Color, F32}, 0x22, &in);
  YResClassEntry entry{};
  entry.AllDefinitions = YcColor_resources.Resources;
  entry.NumOfAllDefinitions = YcColor_resources.Count;
  context.ColorClassEntry = &entry;
  // These names cover the outer list and end with an empty record; the colour's members are looked
  // up in the entry, which has a count.
  const YResource names[] = {Color, F32, {}};
  EXPECT_EQ(Read(image, {Color, F32}, names), (int64_t)image.size());
  EXPECT_EQ(out.color.R, 0.5f);
  context.ColorClassEntry = nullptr;
}

TEST_F(ResourceRead, ListDefinitions)
{
  YResource list[] = {F32, I16};
  YResourceList l = {list, 2};
  uint8_t *position = nullptr;
  const int64_t n = YRes_ResourceListDefinitionToBinaryImage(&context, &l, &position);
  // The writer leaves its bytes in the context's own buffer. They are copied so that the reads
  // below, which use the same context, work on separate memory.
  const Bytes block(context.Buffer, context.Buffer + n);
  YResClassEntry entry{};
  // The reader must consume exactly the number of bytes the writer reported.
  EXPECT_EQ(YRes_ResourceListDefinitionFromBinaryImage(&context, block.data(), (int64_t)block.size(), &entry), n);
  ASSERT_EQ(entry.NumOfDefinitions, 2);
  EXPECT_STREQ(entry.Definitions[1].Name, "I16");
  EXPECT_EQ(entry.Definitions[1].Type, (uint32_t)YRESTYPE_INT16);
  EXPECT_EQ(entry.Definitions[2].Name, nullptr);  // ended by a zero record

  const Bytes wrong = {0xAC, 0xE1, 0, 0};
  EXPECT_EQ(YRes_ResourceListDefinitionFromBinaryImage(&context, wrong.data(), 4, &entry),
            YRES_UNRECOGNIZED_FORMAT);
  EXPECT_EQ(YRes_ResourceListDefinitionFromBinaryImage(&context, block.data(), n - 1, &entry),
            YRES_PREMATURE_END);
  Bytes lying = block;
  // Byte 5 is the low byte of the number of definitions, which was 2.
  lying[5] = 9;  // more definitions than the block holds
  EXPECT_EQ(YRes_ResourceListDefinitionFromBinaryImage(&context, lying.data(), n, &entry), YRES_CORRUPT_DATA);
  // The three failed reads must leave the entry as the first one filled it; the cleanup below
  // depends on that.
  EXPECT_EQ(entry.NumOfDefinitions, 2);
  // The names belong to the entry, so they are freed one by one before the array that holds them.
  for (int i = 0; i < 2; i++)
    free((void *)entry.Definitions[i].Name);
  free(entry.Definitions);
}

} // namespace resourceread_test

// The tests are compiled together with others: the short macros end here.
#undef R
#undef D
