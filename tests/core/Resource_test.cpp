// Resource records: type texts and tables, half floats, element counts, casts,
// value texts, diagnostic prints and the release of a list's texts.
#include "ycore/Half.h"
#include "ycore/Log.h"
#include "ycore/Object.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <bit>
#include <string>

namespace resource_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The text is copied into the returned string before buf goes out of scope, so callers may keep it
// after this call.
std::string TypeText(uint32_t type)
{
  char buf[YRES_TYPE_TEXT_SIZE];
  return YRes_TypeToString(type, buf);
}

// YResource_Init runs first, so the fields not assigned here keep its defaults. What count means
// depends on the type: a plain number, the offset of a count field, or the address of a count
// field or function cast to an integer.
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

} // namespace

TEST(ResourceTypes, TypeTexts)
{
  // Each number combines a base type with flag bits. 0x600B is 0x4000 (DYNAMIC) plus 0x2000
  // (COUNT_FUNC) plus 0x0B (FLOAT32); the bit 0x200 adds two asterisks, and 0x600 adds six. A base
  // number without a name, such as 252 or 32, gives an empty text.
  const struct {
    uint32_t type;
    const char *text;
  } cases[] = {
      {0x400B, "FLOAT32|DYNAMIC"},
      {0x421E, "STRINGPTR|DYNAMIC|**"},
      {252, ""},
      {0x40FE, "OBJECT|DYNAMIC"},
      {0x8013, "FLOAT32_3|COUNT"},
      {0x600B, "FLOAT32|DYNAMIC|COUNT_FUNC"},
      {0x20B, "FLOAT32|**"},
      {0x60B, "FLOAT32|******"},
      {32, ""},
      {64, "GLTexture"},
      {256, "CUSTOM"},
      {0x1800 | 1, "BOOLEAN"},  // bits without meaning print nothing
  };
  for (const auto &c : cases)
    EXPECT_EQ(TypeText(c.type), c.text) << c.type;
  // The longest text fits the documented size.
  EXPECT_EQ(TypeText(YRESTYPE_FLEX_STRUCT | 0xE600).size(), 43u);
}

TEST(ResourceTypes, ComponentsSizesSignednessRichness)
{
  // No call below yields 99, so the first check on scalar shows that the function really wrote to
  // it.
  uint32_t scalar = 99;
  EXPECT_EQ(YRes_ComponentInfo(YRESTYPE_FLOAT16_3, &scalar), 3);
  EXPECT_EQ(scalar, (uint32_t)YRESTYPE_FLOAT16);
  EXPECT_EQ(YRes_ComponentInfo(YRESTYPE_FLOAT32_2, &scalar), 2);
  EXPECT_EQ(scalar, (uint32_t)YRESTYPE_FLOAT32);
  EXPECT_EQ(YRes_ComponentInfo(YRESTYPE_FLOAT64_4, &scalar), 4);
  EXPECT_EQ(scalar, (uint32_t)YRESTYPE_FLOAT64);
  // The DYNAMIC flag does not change the component count, and it is stripped from the scalar type
  // handed back.
  EXPECT_EQ(YRes_ComponentInfo(YRESTYPE_UINT16 | YRESTYPE_DYNAMIC, &scalar), 1);
  EXPECT_EQ(scalar, (uint32_t)YRESTYPE_UINT16);
  EXPECT_EQ(YRes_ComponentInfo(0x0213, &scalar), 0);  // a vector with pointer level 1
  EXPECT_EQ(scalar, 0u);
  // The scalar output is optional: null is accepted, and a type without numeric components gives
  // 0.
  EXPECT_EQ(YRes_ComponentInfo(YRESTYPE_STRING, nullptr), 0);

  // A vector's size is its component count times the scalar size, so FLOAT16_3 takes 3 * 2 = 6
  // bytes. Richness ranks UINT8, INT8, UINT16, INT16, FLOAT16, FLOAT32 and FLOAT64 from 1 to 7;
  // the 32-bit integers and the vectors have no rank and give 0.
  const struct {
    uint32_t type;
    int size, isSigned, richness;
  } cases[] = {
      {YRESTYPE_INT8, 1, 1, 2},      {YRESTYPE_UINT8, 1, 0, 1},     {YRESTYPE_INT16, 2, 1, 4},
      {YRESTYPE_UINT16, 2, 0, 3},    {YRESTYPE_INT32, 4, 1, 0},     {YRESTYPE_UINT32, 4, 0, 0},
      {YRESTYPE_FLOAT16, 2, 1, 5},   {YRESTYPE_FLOAT32, 4, 1, 6},   {YRESTYPE_FLOAT64, 8, 0, 7},
      {YRESTYPE_FLOAT16_2, 4, 0, 0}, {YRESTYPE_FLOAT16_3, 6, 0, 0}, {YRESTYPE_FLOAT16_4, 8, 0, 0},
      {YRESTYPE_FLOAT32_2, 8, 0, 0}, {YRESTYPE_FLOAT32_3, 12, 0, 0}, {YRESTYPE_FLOAT32_4, 16, 0, 0},
      {YRESTYPE_FLOAT64_2, 16, 0, 0}, {YRESTYPE_FLOAT64_3, 24, 0, 0}, {YRESTYPE_FLOAT64_4, 32, 0, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(YRes_Size(c.type), c.size) << c.type;
    EXPECT_EQ(YRes_Signed(c.type), c.isSigned) << c.type;
    EXPECT_EQ(YRes_DataTypeToRichness(c.type), c.richness) << c.type;
  }
  EXPECT_EQ(YRes_Signed(YRESTYPE_INT64), 0);
}

TEST(ResourceTypes, SizeOfUnsizedTypePrintsImplementMe)
{
  for (uint32_t type : {(uint32_t)YRESTYPE_INT64, (uint32_t)YRESTYPE_BOOLEAN, 13u}) {
    CaptureStdout();
    EXPECT_EQ(YRes_Size(type), -1);
    std::string out = GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It stops at the colon, which leaves the source line number unchecked and lets Resource.cpp
    // change freely.
    EXPECT_EQ(out.rfind("YRes_Size() Resource.cpp:", 0), 0u) << out;
    EXPECT_NE(out.find(std::string("  ") + YCodeYellow + "IMPLEMENT ME"), std::string::npos);
  }
}

TEST(HalfFloats, SingleToHalf)
{
  // 65504 is the largest finite half. Steps there are 32 wide, so 65520 lies exactly half way to
  // the next one and already becomes infinity. Near 1 a step is 2^-10, so adding 2^-11 rounds up
  // while 2^-12 is dropped.
  const struct {
    float value;
    uint16_t half;
  } cases[] = {
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {65504.0f, 0x7BFF},
      {65520.0f, 0x7C00},          // rounds up into infinity
      {-0.0f, 0x0000},             // below 2^-25: unsigned zero
      {-1e-10f, 0x0000},
      {0x1p-24f, 0x0001},          // smallest subnormal
      {0x1p-25f * 1.5f, 0x0001},   // subnormal path rounds half-up
      {0x1p-14f, 0x0400},          // smallest normal
      {1.0f + 0x1p-11f, 0x3C01},   // exactly half way: up, not to even
      {1.0f + 0x1p-12f, 0x3C00},
      {INFINITY, 0x7C00},
      {-INFINITY, 0xFC00},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Y_Float32ToFloat16(&c.value), c.half) << c.value;
  // A NaN whose payload lies below the half's mantissa stays a NaN.
  float nan = std::bit_cast<float>(0x7F800001u);
  // Dropping the low 13 mantissa bits of this NaN would leave 0x7C00, which is infinity. The
  // result must therefore keep at least one mantissa bit set.
  EXPECT_EQ(Y_Float32ToFloat16(&nan), 0x7C01);
  // Null gives 0, which is also the half for zero, so a caller cannot tell the two apart from the
  // result.
  EXPECT_EQ(Y_Float32ToFloat16(nullptr), 0);
}

TEST(HalfFloats, HalfToSingleIsExact)
{
  float f = 0;
  ASSERT_EQ(Y_Float16ToFloat32(0x0001, &f), 0);
  EXPECT_EQ(f, 0x1p-24f);
  // 0x03FF is the largest subnormal half: 1023 steps of 2^-24.
  Y_Float16ToFloat32(0x03FF, &f);
  EXPECT_EQ(f, 0x3FFp-24f);
  Y_Float16ToFloat32(0x8000, &f);
  // Negative zero compares equal to 0, so only signbit shows that the sign was kept in this
  // direction.
  EXPECT_TRUE(f == 0 && signbit(f));
  Y_Float16ToFloat32(0x7E00, &f);
  EXPECT_TRUE(isnan(f));
  // The half's mantissa moves up by 13 bits: 0x200 << 13 is 0x400000, which is bit 22.
  EXPECT_EQ(std::bit_cast<uint32_t>(f), 0x7FC00000u);  // quiet, payload bit 22
  Y_Float16ToFloat32(0xFC00, &f);
  EXPECT_EQ(f, -INFINITY);
  EXPECT_EQ(Y_Float16ToFloat32(0x3C00, nullptr), YRES_INVALID_PARAMETERS);

  // Every finite half survives the round trip.
  for (uint32_t h = 0; h < 0x10000; h++) {
    // An exponent of all ones means infinity or NaN. 0x8000 is left out because negative zero
    // converts back to 0x0000.
    if ((h & 0x7C00) == 0x7C00 || h == 0x8000)
      continue;
    Y_Float16ToFloat32(h, &f);
    // ASSERT ends the test at the first mismatch instead of reporting thousands of values.
    ASSERT_EQ(Y_Float32ToFloat16(&f), h) << std::hex << h;
  }
}

namespace {
// One field for each type under test, reached through offsetof as a resource's Offset. The struct
// has to stay standard layout for that. dynamic and dynamicCount belong together as array pointer
// and element count.
struct Record {
  uint8_t flag;
  int8_t i8;
  uint8_t u8;
  int16_t i16;
  uint16_t u16;
  int32_t i32;
  uint32_t u32;
  int64_t i64;
  uint64_t u64;
  uint16_t f16;
  float f32;
  double f64;
  float f32x4[4];
  char text[8];
  float *dynamic;
  int64_t dynamicCount;
};

// Returns a number different from dynamicCount, which is 2 in the test, so the result shows
// whether the function or the field supplied the count.
int64_t ThreeElements(const void *)
{
  return 3;
}
} // namespace

TEST(ResourceValues, ElementCounts)
{
  float values[2] = {1, 2};
  Record rec{};
  rec.dynamic = values;
  rec.dynamicCount = 2;

  // Count is 0 here, which still means one element; only a larger Count makes a fixed array.
  YResource plain = Res("a", YRESTYPE_FLOAT32, offsetof(Record, f32));
  EXPECT_EQ(YResource_ElementCount(&plain, &rec), 1);
  plain.Count = 4;
  EXPECT_EQ(YResource_ElementCount(&plain, &rec), 4);
  // With DYNAMIC, Count is no longer a number of elements but the offset of an int64_t field in
  // the record that holds it.
  YResource dynamic = Res("d", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, offsetof(Record, dynamic),
                          offsetof(Record, dynamicCount));
  EXPECT_EQ(YResource_ElementCount(&dynamic, &rec), 2);
  // COUNT_FUNC turns Count into the address of a function that is asked for the number, so
  // dynamicCount is not consulted.
  YResource func = Res("f", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC | YRESTYPE_COUNT_FUNC,
                       offsetof(Record, dynamic), (int64_t)(intptr_t)&ThreeElements);
  EXPECT_EQ(YResource_ElementCount(&func, &rec), 3);
  // A CUSTOM resource counts as one element whatever its Count says; the 77 must not come back.
  YResource custom = Res("c", YRESTYPE_CUSTOM, 0, 77);
  EXPECT_EQ(YResource_ElementCount(&custom, &rec), 1);

  // Without a base the count field is an absolute address.
  static int64_t staticCount = 5;
  YResource absolute = Res("s", YRESTYPE_INT32 | YRESTYPE_DYNAMIC, 0, (int64_t)(intptr_t)&staticCount);
  EXPECT_EQ(YResource_ElementCount(&absolute, nullptr), 5);
  EXPECT_EQ(YResource_ElementCount(nullptr, &rec), 0);
}

TEST(ResourceValues, Casts)
{
  Record rec{};
  rec.flag = 2;
  rec.i8 = -3;
  rec.u8 = 200;
  rec.i16 = 256;
  rec.u16 = 0xFFFF;
  rec.i32 = -70000;
  rec.u32 = 0x80000001u;
  rec.i64 = 5;
  rec.f16 = 0xC000;  // read as the signed integer -16384, not as -2.0
  rec.f32 = -300.75f;
  rec.f64 = 1e10;

  const struct {
    uint32_t type;
    size_t offset;
    int8_t b;
    int16_t s;
    int32_t i;
    double d;
  } cases[] = {
      {YRESTYPE_BOOLEAN, offsetof(Record, flag), 2, 2, 2, 2},
      {YRESTYPE_INT8, offsetof(Record, i8), -3, -3, -3, -3},
      {YRESTYPE_UINT8, offsetof(Record, u8), (int8_t)200, 200, 200, 200},
      {YRESTYPE_INT16, offsetof(Record, i16), 0, 256, 256, 256},
      {YRESTYPE_UINT16, offsetof(Record, u16), -1, -1, 65535, 65535},
      {YRESTYPE_INT32, offsetof(Record, i32), (int8_t)(-70000 & 0xFF), (int16_t)(-70000 & 0xFFFF),
       -70000, -70000},
      {YRESTYPE_UINT32, offsetof(Record, u32), 1, 1, (int32_t)0x80000001u, 2147483649.0},
      {YRESTYPE_INT64, offsetof(Record, i64), 0, 0, 0, 0},
      {YRESTYPE_UINT64, offsetof(Record, u64), 0, 0, 0, 0},
      {YRESTYPE_FLOAT16, offsetof(Record, f16), 0, -16384, -16384, -16384},
      {YRESTYPE_FLOAT32, offsetof(Record, f32), (int8_t)(-300 & 0xFF), -300, -300, -300.75},
      {YRESTYPE_FLOAT64, offsetof(Record, f64), (int8_t)(10000000000LL & 0xFF),
       (int16_t)(10000000000LL & 0xFFFF), (int32_t)(10000000000LL & 0xFFFFFFFF), 1e10},
      {YRESTYPE_STRING, offsetof(Record, text), 0, 0, 0, 0},
  };
  for (const auto &c : cases) {
    YResource r = Res("v", c.type, (int64_t)c.offset);
    EXPECT_EQ(YResource_ToBool(&r, &rec), c.b) << c.type;
    EXPECT_EQ(YResource_ToShort(&r, &rec), c.s) << c.type;
    EXPECT_EQ(YResource_ToInt(&r, &rec), c.i) << c.type;
    EXPECT_EQ(YResource_ToDouble(&r, &rec), c.d) << c.type;
    // The expected double is rounded to float as well, since 2147483649 has no exact float.
    EXPECT_EQ(YResource_ToFloat(&r, &rec), (float)c.d) << c.type;
  }

  // The first element of a DYNAMIC array; none gives 0.
  float values[2] = {7.5f, 8};
  rec.dynamic = values;
  rec.dynamicCount = 2;
  YResource dynamic = Res("d", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, offsetof(Record, dynamic),
                          offsetof(Record, dynamicCount));
  EXPECT_EQ(YResource_ToFloat(&dynamic, &rec), 7.5f);
  // dynamicCount is still 2, so the null array pointer alone has to lead to 0.
  rec.dynamic = nullptr;
  EXPECT_EQ(YResource_ToInt(&dynamic, &rec), 0);
  // NaN and out-of-range floats convert without undefined behaviour.
  rec.f32 = NAN;
  YResource f = Res("f", YRESTYPE_FLOAT32, offsetof(Record, f32));
  EXPECT_EQ(YResource_ToInt(&f, &rec), 0);
  EXPECT_EQ(YResource_ToInt(nullptr, &rec), 0);
}

TEST(ResourceValues, ToStringTexts)
{
  Record rec{};
  rec.flag = 2;
  rec.i8 = -3;
  rec.u16 = 65535;
  rec.i32 = -70000;
  rec.u32 = 4000000000u;
  rec.u64 = 0xFFFFFFFFFFFFFFFFull;  // written as a signed number
  rec.i64 = -9000000000LL;
  rec.f32 = 1.5f;
  rec.f32x4[0] = 0.25f;
  rec.f32x4[1] = 1;
  rec.f32x4[2] = -2;
  rec.f32x4[3] = 0;

  // A flag of 2 prints as "true", since any nonzero byte counts as set here. FLOAT64 has no text:
  // it gives "-", clears ok and prints a diagnostic.
  const struct {
    uint32_t type;
    size_t offset;
    const char *text;
    int ok;
  } cases[] = {
      {YRESTYPE_BOOLEAN, offsetof(Record, flag), "true", 1},
      {YRESTYPE_INT8, offsetof(Record, i8), "-3", 1},
      {YRESTYPE_UINT16, offsetof(Record, u16), "65535", 1},
      {YRESTYPE_INT32, offsetof(Record, i32), "-70000", 1},
      {YRESTYPE_UINT32, offsetof(Record, u32), "4000000000", 1},
      {YRESTYPE_INT64, offsetof(Record, i64), "-9000000000", 1},
      {YRESTYPE_UINT64, offsetof(Record, u64), "-1", 1},
      {YRESTYPE_FLOAT32, offsetof(Record, f32), "1.5", 1},
      {YRESTYPE_FLOAT32_4, offsetof(Record, f32x4), "[0.25,1,-2,0]", 1},
      {YRESTYPE_FLOAT64, offsetof(Record, f64), "-", 0},
  };
  for (const auto &c : cases) {
    // An empty buffer makes YResource_ToString allocate one of 4096 bytes, which the caller owns
    // and frees.
    YStrBuffer text{nullptr, 0, 0};
    YResource r = Res("v", c.type, (int64_t)c.offset);
    // Starting at -1 shows that ok is written in both outcomes. The return value is 0 even for the
    // "-" text, so ok is the only sign that a type was not handled.
    int ok = -1;
    CaptureStdout();
    ASSERT_EQ(YResource_ToString(&r, &rec, &text, &ok), 0);
    std::string out = GetCapturedStdout();
    EXPECT_STREQ(text.Text, c.text);
    EXPECT_EQ(text.Length, (int64_t)strlen(c.text));
    EXPECT_EQ(text.Capacity, 4096);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(out.empty(), c.ok == 1) << out;
    free(text.Text);
  }
  rec.flag = 0;
  // Five letters and the terminator need exactly 6 bytes, the tightest case in which the buffer
  // may stay as it is.
  YStrBuffer small{(char *)malloc(6), 0, 6};  // large enough for "false": not grown
  YResource b = Res("b", YRESTYPE_BOOLEAN, offsetof(Record, flag));
  YResource_ToString(&b, &rec, &small, nullptr);
  EXPECT_STREQ(small.Text, "false");
  EXPECT_EQ(small.Capacity, 6);
  free(small.Text);
  EXPECT_EQ(YResource_ToString(&b, nullptr, &small, nullptr), YRES_INVALID_PARAMETERS);
}

TEST(ResourceValues, ToStringFallbackNamesResourceAndType)
{
  Record rec{};
  YResource r = Res("Depth", YRESTYPE_FLOAT64, offsetof(Record, f64));
  YStrBuffer text{nullptr, 0, 0};
  CaptureStdout();
  // The ok pointer may be null; the fallback text and the diagnostic are produced all the same.
  YResource_ToString(&r, &rec, &text, nullptr);
  std::string out = GetCapturedStdout();
  EXPECT_EQ(out.rfind("YResource_ToString() Resource.cpp:", 0), 0u);
  EXPECT_NE(out.find(std::string(YCodeYellow) + "IMPLEMENT ME" + YCodeNormal + " Depth:FLOAT64\n"),
            std::string::npos)
      << out;
  free(text.Text);
}

namespace {
struct Sample {
  YObject *objects[2];
  int64_t objectCount;
  YObject **dynamicObjects;
  uint8_t on;
  int16_t shorts[2];
  float vec[3];
  char text[6];
};
} // namespace

TEST(ResourcePrint, ValuesByType)
{
  // The object is zeroed and its Name points at a literal, so it must never go through code that
  // frees names.
  YObject named{};
  named.Name = (char *)"Lamp";
  Sample s{};
  s.objects[0] = &named;
  s.objects[1] = nullptr;
  s.objectCount = 2;
  s.on = 1;
  s.shorts[0] = 0x12;
  s.shorts[1] = -1;
  s.vec[0] = 0.5f;
  s.vec[1] = 1;
  s.vec[2] = 2;
  memcpy(s.text, "abcdefgh", 6);  // no terminator inside the field

  // None has a null array although its count field says 2, and prints "-". Ptr has a type without
  // a value print, so only its name and colon appear. Text depends on its Count of 6 to end the
  // output.
  YResource list[] = {
      Res("On", YRESTYPE_BOOLEAN, offsetof(Sample, on)),
      Res("Shorts", YRESTYPE_INT16, offsetof(Sample, shorts), 2),
      Res("Vec", YRESTYPE_FLOAT32_3, offsetof(Sample, vec)),
      Res("Text", YRESTYPE_STRING, offsetof(Sample, text), 6),
      Res("Objs", YRESTYPE_OBJECT, offsetof(Sample, objects), 2),
      Res("None", YRESTYPE_OBJECT | YRESTYPE_DYNAMIC, offsetof(Sample, dynamicObjects),
          offsetof(Sample, objectCount)),
      Res("Ptr", YRESTYPE_STRINGPTR, 0),
  };
  char expectObjects[128];
  // Object addresses differ from run to run, so the expected line is formatted here with the same
  // %p. The null entry still prints its pointer, followed by a colon and an empty name.
  snprintf(expectObjects, sizeof expectObjects, "  Objs: [%s%p%s:Lamp] [%s%p%s:]\n", YCodeCyan,
           (void *)&named, YCodeNormal, YCodeCyan, (void *)nullptr, YCodeNormal);
  CaptureStdout();
  // 7 is the number of entries in list and has to follow it; 2 is the indentation in blanks.
  YRes_ObjectPrintResources(&s, list, 7, 2);
  std::string out = GetCapturedStdout();
  EXPECT_EQ(out, std::string("  On: TRUE\n"
                             "  Shorts: 0012 ffff\n"
                             "  Vec: 0.500000 1.000000 2.000000\n"
                             "  Text: abcdef\n") +
                     expectObjects + "  None: -\n  Ptr:\n");

  CaptureStdout();
  YRes_ObjectPrintResources(&s, list, 0, 2);
  EXPECT_EQ(GetCapturedStdout(), "");

  YResource custom = Res("C", YRESTYPE_CUSTOM, 0);
  CaptureStdout();
  YRes_ResourcePrint(&custom, &s);
  out = GetCapturedStdout();
  EXPECT_EQ(out.rfind("C:YRes_ResourcePrint() Resource.cpp:", 0), 0u) << out;
  // The last 8 characters are a blank, the six letters of CUSTOM and the line break; the source
  // line number before them is left open.
  EXPECT_EQ(out.substr(out.size() - 8), " CUSTOM\n");
}

TEST(ResourceLists, FreeReleasesOwnedTextsOnly)
{
  static const char borrowedName[] = "static";
  int64_t count = 3;
  // The array itself is released along with the texts, so it has to come from the heap, as do all
  // texts not marked as borrowed.
  YResource *list = (YResource *)calloc(3, sizeof(YResource));
  list[0].Name = strdup("a");
  list[0].Semantic = borrowedName;  // semantics are borrowed for the whole list below
  list[0].UIData = strdup("opt");
  list[1].Name = borrowedName;  // borrowed by the record's own flag
  // This flag protects only this record's Name; its UIData is still owned and gets freed.
  list[1].OwnFlags = YRESOURCE_NAME_BORROWED;
  list[1].UIData = strdup("x");
  list[2].Name = strdup("c");
  list[2].Semantic = borrowedName;  // borrowed for the whole list below
  // The sanitizer build reports a release of the borrowed text or a leak.
  EXPECT_EQ(YResources_Free(&list, &count, YRESOURCE_SEMANTIC_BORROWED), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);

  // A list whose count is 0 or less is left as it is.
  YResource keep[1] = {};
  // keep lives on the stack, so releasing it would be an error; pointer and allocated count have
  // to come back unchanged.
  YResource *kept = keep;
  int64_t none = 0, allocated = 8;
  EXPECT_EQ(YResources_FreeA(&kept, &none, &allocated, 0), 0);
  EXPECT_EQ(kept, keep);
  EXPECT_EQ(allocated, 8);

  // Only one of the four slots is in use, and its texts are null, which the release has to accept.
  // Afterwards the allocated count is reset together with the pointer.
  YResource *grown = (YResource *)calloc(4, sizeof(YResource));
  int64_t used = 1;
  allocated = 4;
  EXPECT_EQ(YResources_FreeA(&grown, &used, &allocated, 0x0700), 0);
  EXPECT_EQ(grown, nullptr);
  EXPECT_EQ(allocated, 0);
  EXPECT_EQ(YResources_Free(nullptr, &used, 0), YRES_INVALID_PARAMETERS);
}

} // namespace resource_test
