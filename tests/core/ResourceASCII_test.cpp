// The ASCII settings form: the written text, reading by name with its abandon
// rules, round trips of every type, escapes and old files.
#include "TempDir.h"

#include "ycore/Log.h"
#include "ycore/ResourceASCII.h"

#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Three entries whose values are not consecutive: "Manual" is 5 although it stands third, so a
// mix-up of index and value would show.
YRESSET(3) Modes = {3, 0, {{0, "Off"}, {1, "Auto"}, {5, "Manual"}}};

// Target of the records in SettingsList, which reach each field by its offset. The fields differ
// in width so that a store of the wrong size would be seen in a neighbour.
struct Settings {
  uint8_t on;
  uint8_t flags[3];
  int8_t i8;
  uint8_t u8;
  int16_t i16[2];
  uint16_t u16;
  int32_t i32[4];
  uint32_t u32;
  int64_t i64;
  uint64_t u64;
  // The bits of a 16-bit float, kept as an integer.
  uint16_t f16;
  float f32;
  float f32s[3];
  double f64;
  double f64x2[2];
  float f32x3[3];
  // Room for seven characters and the terminator; longer values are cut.
  char text[8];
  // Owned heap string: reading a new value releases the old one, so it must be null or come from
  // malloc.
  char *ptr;
  int32_t mode;
  int32_t size[2];
  uint16_t *wide;
  void *object;
};

// Every type the form has a text for, plus one it has none for.
const YResource SettingsList[] = {
    {"On", YRESTYPE_BOOLEAN, offsetof(Settings, on), 0, 0, 0, 0, nullptr, nullptr},
    {"Flags", YRESTYPE_BOOLEAN, offsetof(Settings, flags), 0, 3, 0, 0, nullptr, nullptr},
    {"I8", YRESTYPE_INT8, offsetof(Settings, i8), 0, 0, 0, 0, nullptr, nullptr},
    {"U8", YRESTYPE_UINT8, offsetof(Settings, u8), 0, 0, 0, 0, nullptr, nullptr},
    {"I16", YRESTYPE_INT16, offsetof(Settings, i16), 0, 2, 0, 0, nullptr, nullptr},
    {"U16", YRESTYPE_UINT16, offsetof(Settings, u16), 0, 0, 0, 0, nullptr, nullptr},
    {"I32", YRESTYPE_INT32, offsetof(Settings, i32), 0, 4, 0, 0, nullptr, nullptr},
    {"U32", YRESTYPE_UINT32, offsetof(Settings, u32), 0, 0, 0, 0, nullptr, nullptr},
    {"I64", YRESTYPE_INT64, offsetof(Settings, i64), 0, 0, 0, 0, nullptr, nullptr},
    {"U64", YRESTYPE_UINT64, offsetof(Settings, u64), 0, 0, 0, 0, nullptr, nullptr},
    {"F16", YRESTYPE_FLOAT16, offsetof(Settings, f16), 0, 0, 0, 0, nullptr, nullptr},
    {"F32", YRESTYPE_FLOAT32, offsetof(Settings, f32), 0, 0, 0, 0, nullptr, nullptr},
    {"F32s", YRESTYPE_FLOAT32, offsetof(Settings, f32s), 0, 3, 0, 0, nullptr, nullptr},
    {"F64", YRESTYPE_FLOAT64, offsetof(Settings, f64), 0, 0, 0, 0, nullptr, nullptr},
    {"F64x2", YRESTYPE_FLOAT64_2, offsetof(Settings, f64x2), 0, 0, 0, 0, nullptr, nullptr},
    {"F32x3", YRESTYPE_FLOAT32_3, offsetof(Settings, f32x3), 0, 0, 0, 0, nullptr, nullptr},
    {"Text", YRESTYPE_STRING, offsetof(Settings, text), 0, 8, 0, 0, nullptr, nullptr},
    {"Ptr", YRESTYPE_STRINGPTR, offsetof(Settings, ptr), 0, 0, 0, 0, nullptr, nullptr},
    {"Mode", YRESTYPE_SET, offsetof(Settings, mode), 0, (int64_t)(intptr_t)&Modes, 0, 0, nullptr,
     nullptr},
    {"Object", YRESTYPE_OBJECT, offsetof(Settings, object), 0, 0, 0, 0, nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// Fills the fields with values near the limits of their types and with fractions that have no
// exact binary form. The caller owns the string in ptr.
Settings Sample()
{
  Settings s{};
  s.on = 1;
  s.flags[0] = 1;
  s.flags[2] = 1;
  s.i8 = -5;
  s.u8 = 250;
  s.i16[0] = -300;
  s.i16[1] = 7;
  s.u16 = 65535;
  s.i32[0] = 1;
  s.i32[1] = -2;
  s.i32[2] = 2147483647;
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int constant.
  s.i32[3] = -2147483647 - 1;
  s.u32 = 4000000000u;
  s.i64 = -9000000000000000000LL;
  s.u64 = 18446744073709551615ull;
  // Sign 0, exponent field 13 and fraction 341 give 2^(13-15) * (1 + 341/1024), the value noted
  // here.
  s.f16 = 0x3555;  // 0.333251953125
  s.f32 = 1e-7f;
  s.f32s[0] = 0.1f;
  s.f32s[1] = FLT_MAX;
  s.f32s[2] = -FLT_TRUE_MIN;
  s.f64 = 0.1;
  s.f64x2[0] = 1.0 / 3;
  s.f64x2[1] = -DBL_MIN;
  s.f32x3[0] = 1;
  s.f32x3[1] = 2.5f;
  s.f32x3[2] = -3;
  strcpy(s.text, "abc");
  s.ptr = strdup("hello world");
  s.mode = 5;
  return s;
}

class ASCIISettings : public TempDirTest {
protected:
  // Frees the strings of both structures, whether a test set them or the reader did; free accepts
  // null. The base class still has to clean up its directory.
  void TearDown() override
  {
    free(a.ptr);
    free(b.ptr);
    TempDirTest::TearDown();
  }
  // By convention a is written and b is read into. Both start as zeros, so their pointers are
  // null.
  Settings a{}, b{};
};

} // namespace

TEST_F(ASCIISettings, WrittenText)
{
  a = Sample();
  CaptureStdout();  // the header has no line break of its own: nothing is added
  ASSERT_EQ(YRes_SaveASCII(Path("s").c_str(), "# Settings\n\n", SettingsList, &a), 1);
  GetCapturedStdout();
  // Floating point values are written with just enough digits to read back the same number: the
  // smallest float, about 1.4e-45, appears as 1e-45. F16 is written with the digits a 32-bit float
  // needs, shorter than its exact value. A type without a text form still gets a line, with an
  // empty value.
  EXPECT_EQ(Read("s"), "# Settings\n\n"
                       "On\t\t\t= On;\n"
                       "Flags\t\t\t= On,Off,On;\n"
                       "I8\t\t\t= -5;\n"
                       "U8\t\t\t= 250;\n"
                       "I16\t\t\t= -300,7;\n"
                       "U16\t\t\t= 65535;\n"
                       "I32\t\t\t= 1,-2,2147483647,-2147483648;\n"
                       "U32\t\t\t= 4000000000;\n"
                       "I64\t\t\t= -9000000000000000000;\n"
                       "U64\t\t\t= 18446744073709551615;\n"
                       "F16\t\t\t= 0.33325195;\n"
                       "F32\t\t\t= 1e-07;\n"
                       "F32s\t\t\t= 0.1,3.4028235e+38,-1e-45;\n"
                       "F64\t\t\t= 0.1;\n"
                       "F64x2\t\t\t= 0.3333333333333333,-2.2250738585072014e-308;\n"
                       "F32x3\t\t\t= 1,2.5,-3;\n"
                       "Text\t\t\t= abc;\n"
                       "Ptr\t\t\t= hello world;\n"
                       "Mode\t\t\t= Manual;\n"
                       "Object\t\t\t= ;\n");
}

TEST_F(ASCIISettings, NamesAlignToColumn24)
{
  // Tabs stop at multiples of 8. One character needs three tabs to reach column 24, eight need
  // two, and 23 need one. From 24 characters on there is no tab and the '=' follows the name
  // directly.
  const std::string names[] = {"n", "Eight888", "TwentyThreeCharacters23", "TwentyFourCharacters2424",
                               "AVeryLongNameOfThirtyTwoLetters!"};
  // Five records and a sixth left at zero, whose null name ends the list.
  YResource list[6] = {};
  for (int i = 0; i < 5; i++) {
    list[i].Name = names[i].c_str();
    list[i].Type = YRESTYPE_INT8;
    list[i].Offset = offsetof(Settings, i8);
  }
  ASSERT_EQ(YRes_SaveASCII(Path("s").c_str(), "", list, &a), 1);
  EXPECT_EQ(Read("s"), "n\t\t\t= 0;\n"
                       "Eight888\t\t= 0;\n"
                       "TwentyThreeCharacters23\t= 0;\n"
                       "TwentyFourCharacters2424= 0;\n"
                       "AVeryLongNameOfThirtyTwoLetters!= 0;\n");
}

TEST_F(ASCIISettings, EveryTypeRoundTrips)
{
  a = Sample();
  ASSERT_EQ(YRes_SaveASCII(Path("s").c_str(), "", SettingsList, &a), 1);
  ASSERT_EQ(YRes_ReadASCII(Path("s").c_str(), SettingsList, &b), 1);
  EXPECT_EQ(b.on, a.on);
  // Comparing the bytes checks each element, and for the floating point arrays below it demands
  // identical bits.
  EXPECT_EQ(memcmp(b.flags, a.flags, sizeof a.flags), 0);
  EXPECT_EQ(b.i8, a.i8);
  EXPECT_EQ(b.u8, a.u8);
  EXPECT_EQ(memcmp(b.i16, a.i16, sizeof a.i16), 0);
  EXPECT_EQ(b.u16, a.u16);
  EXPECT_EQ(memcmp(b.i32, a.i32, sizeof a.i32), 0);
  EXPECT_EQ(b.u32, a.u32);
  EXPECT_EQ(b.i64, a.i64);
  EXPECT_EQ(b.u64, a.u64);
  EXPECT_EQ(b.f16, a.f16);
  EXPECT_EQ(b.f32, a.f32);
  EXPECT_EQ(memcmp(b.f32s, a.f32s, sizeof a.f32s), 0);
  EXPECT_EQ(b.f64, a.f64);
  EXPECT_EQ(memcmp(b.f64x2, a.f64x2, sizeof a.f64x2), 0);
  EXPECT_EQ(memcmp(b.f32x3, a.f32x3, sizeof a.f32x3), 0);
  EXPECT_STREQ(b.text, "abc");
  EXPECT_STREQ(b.ptr, "hello world");
  EXPECT_EQ(b.mode, 5);
}

TEST_F(ASCIISettings, TextsRoundTripAndNeverSetAnotherKey)
{
  // Each text holds something that could break the form: the ';' that ends a value, line breaks,
  // blanks at either end, or backslashes that look like an escape. The second would set I8 to 99
  // if its ';' and line break were written as they are.
  const char *texts[] = {"a;b", "x;\nI8\t\t\t= 99;", "two\nlines\r\n", "back\\slash\\n", "  lead",
                         "\ttab", "trailing  ", "\\x3B", "semi;", ";"};
  for (const char *text : texts) {
    // The strings go first, since assigning an empty Settings would lose the pointers.
    free(a.ptr);
    free(b.ptr);
    a = Settings{};
    b = Settings{};
    a.ptr = strdup(text);
    b.i8 = 11;
    strcpy(a.text, "p;q\\");
    ASSERT_EQ(YRes_SaveASCII(Path("s").c_str(), "", SettingsList, &a), 1);
    b.i8 = 11;
    // Indexes 16 and 17 are the Text and Ptr records of SettingsList. A record inserted before
    // them shifts these numbers.
    YResource onlyText[] = {SettingsList[16], SettingsList[17], {}};
    ASSERT_EQ(YRes_ReadASCII(Path("s").c_str(), onlyText, &b), 1);
    EXPECT_STREQ(b.ptr, text);
    EXPECT_STREQ(b.text, "p;q\\");
    EXPECT_EQ(b.i8, 11) << text;  // the text did not reach another field
    // The written text has exactly one ';' per line, at its end.
    std::string file = Read("s");
    // An unescaped ';' or line break inside a text would make the two counts differ.
    size_t lines = 0, semicolons = 0;
    for (char c : file) {
      lines += c == '\n';
      semicolons += c == ';';
    }
    EXPECT_EQ(lines, semicolons) << file;
  }
}

TEST_F(ASCIISettings, ReadingRules)
{
  Write("s", "# header line: ignored\n"
             "Unknown = 1; On = Off;\n"       // the rest of an unknown name's line is skipped
             "I32   =  10,20,30;\n"           // three of four elements
             "  I16 = 5;\n"                   // blanks before the name
             "Ptr = first\n"
             "second ;\n"                     // a value over two lines, blanks kept
             "I8\t\t\t= ;\n"                  // nothing to read
             "= 4;\n"                         // no name
             "U8\n= 3;\n"                     // a line break before the '='
             "Text = far too long for eight;\n"
             "Mode = Nothing;\n"              // names no entry
             "U16 = 77");                     // no ';' before the end
  // Start values differ from what the file holds, so a field that was skipped can be told from one
  // that was read.
  b.on = 1;
  b.i16[1] = 9;
  b.i8 = 42;
  b.u8 = 8;
  b.mode = 1;
  b.u16 = 6;
  b.ptr = strdup("old");  // released when the new value is read
  ASSERT_EQ(YRes_ReadASCII(Path("s").c_str(), SettingsList, &b), 1);
  // "On = Off" stands on the line of an unknown name and is skipped with it.
  EXPECT_EQ(b.on, 1);
  EXPECT_EQ(b.i32[0], 10);
  EXPECT_EQ(b.i32[2], 30);
  EXPECT_EQ(b.i32[3], 0);
  EXPECT_EQ(b.i16[0], 5);
  // The file gives one of two elements, and the missing integer is set to 0, replacing the 9.
  // Boolean and FLOAT32 arrays behave differently: OldFilesReadAsBefore shows them keeping
  // elements the file lacks.
  EXPECT_EQ(b.i16[1], 0);
  // Blanks after the '=' are dropped, but the line break and the blank before the ';' belong to
  // the value.
  EXPECT_STREQ(b.ptr, "first\nsecond ");
  EXPECT_EQ(b.i8, 42);
  EXPECT_EQ(b.u8, 8);
  // Cut to seven characters, so the terminator still fits the field of eight.
  EXPECT_STREQ(b.text, "far too");
  EXPECT_EQ(b.mode, 1);
  // The value was never closed by a ';', so it is not stored.
  EXPECT_EQ(b.u16, 6);
}

TEST_F(ASCIISettings, BooleanWords)
{
  // Off and false turn the field off in the spellings listed. The other texts here turn it on,
  // even "0", "no" and an empty value. An empty number, by contrast, leaves its field alone.
  const struct {
    const char *text;
    uint8_t value;
  } cases[] = {{"On", 1},    {"0", 1},     {"false", 0}, {"Off", 0},  {"OFF", 0},
               {"off", 0},   {"False", 0}, {"FALSE", 0}, {"no", 1},   {"", 1}};
  for (const auto &c : cases) {
    Write("s", std::string("On = ") + c.text + ";\n");
    // Neither 0 nor 1, so the test sees that the field was written in both cases.
    b.on = 7;
    YRes_ReadASCII(Path("s").c_str(), SettingsList, &b);
    EXPECT_EQ(b.on, c.value) << c.text;
  }
}

TEST_F(ASCIISettings, OverlongNamesAndValuesAreAbandoned)
{
  // A name of 256 characters abandons the entry; reading starts again after
  // the character that reached the limit, so the rest of a longer name is read
  // as a new name.
  std::string longName(300, 'N');
  // A value of 8192 characters abandons the entry; reading goes on from the
  // character that reached the limit.
  std::string longValue(8191, 'v');
  // Of the 300 letters, 256 go with the abandoned entry and the other 44 join "I8" to an unknown
  // name. The second run is exactly 256 long, so "I16" starts clean. The 8191 letters of the value
  // are followed by 'U', which reaches the limit but is read again as the start of "U8".
  Write("s", longName + "I8 = 1;\n" + std::string(256, 'N') + "I16 = 4;\n" +
                 "Ptr = " + longValue + "U8 = 3;\n" +
                 "U16 = 5;\n");
  b.i8 = 0;
  b.u8 = 0;
  ASSERT_EQ(YRes_ReadASCII(Path("s").c_str(), SettingsList, &b), 1);
  EXPECT_EQ(b.i8, 0);    // "NN...NI8" names no record
  EXPECT_EQ(b.i16[0], 4);  // after exactly 256 characters "I16" begins
  EXPECT_EQ(b.ptr, nullptr);
  EXPECT_EQ(b.u8, 3);    // the 8192nd character starts the next name
  EXPECT_EQ(b.u16, 5);

  // 255 characters and 8191 characters are read.
  std::string name255(255, 'n');
  // The record borrows the name's characters, so name255 has to outlive the list.
  YResource list[] = {{name255.c_str(), YRESTYPE_STRINGPTR, offsetof(Settings, ptr), 0, 0, 0, 0,
                       nullptr, nullptr},
                      {}};
  Write("s", name255 + " = " + longValue + ";\n");
  ASSERT_EQ(YRes_ReadASCII(Path("s").c_str(), list, &b), 1);
  ASSERT_NE(b.ptr, nullptr);
  EXPECT_EQ(strlen(b.ptr), 8191u);
}

TEST_F(ASCIISettings, ValuesTooLongToReadAreNotWritten)
{
  // 9000 characters exceed the 8191 the reader accepts. The writer leaves out the whole record and
  // says so, but the save still counts as a success.
  a.ptr = strdup(std::string(9000, 'x').c_str());
  a.on = 1;
  CaptureStdout();
  ASSERT_EQ(YRes_SaveASCII(Path("s").c_str(), "", SettingsList, &a), 1);
  std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("Ptr: value of 9000 characters not written"), std::string::npos) << out;
  EXPECT_EQ(Read("s").find("Ptr"), std::string::npos);
  b.ptr = strdup("kept");
  // With no "Ptr" in the file the earlier string stays, while the other records are read as usual.
  ASSERT_EQ(YRes_ReadASCII(Path("s").c_str(), SettingsList, &b), 1);
  EXPECT_STREQ(b.ptr, "kept");
  EXPECT_EQ(b.on, 1);
}

TEST_F(ASCIISettings, NoLimitOnTheNumberOfRecords)
{
  // 300 INT32 records over an array of static variables (no base).
  static int32_t values[300];
  // The records point at the characters of these strings, so the array must stay in place while
  // the list is used.
  static std::string names[300];
  // One record more than values; static storage leaves it zero, which ends the list.
  static YResource list[301];
  for (int i = 0; i < 300; i++) {
    names[i] = "Value" + std::to_string(i);
    // With a null base the offset is the full address of the variable.
    list[i] = {names[i].c_str(), YRESTYPE_INT32, (int64_t)(intptr_t)&values[i], 0, 0, 0, 0,
               nullptr, nullptr};
    values[i] = i * 3;
  }
  ASSERT_EQ(YRes_SaveASCII(Path("s").c_str(), "", list, nullptr), 1);
  // Wipes the values so that a match afterwards can come from the file alone.
  for (int32_t &v : values)
    v = -1;
  ASSERT_EQ(YRes_ReadASCII(Path("s").c_str(), list, nullptr), 1);
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[299], 897);
}

TEST_F(ASCIISettings, OldFilesReadAsBefore)
{
  // Written the old way: FLOAT32 with "%f", only the first element of arrays,
  // INT8 and FLOAT64 without a value, backslashes that are no escapes.
  Write("s", "F32\t\t\t= 0.500000;\n"
             "F32s\t\t\t= 2.000000;\n"
             "Flags\t\t\t= On;\n"
             "I8\t\t\t= ;\n"
             "F64\t\t\t= ;\n"
             "Ptr\t\t\t= C:\\dir\\file;\n");
  // These values must survive: the file has a single element for the arrays and empty values for
  // I8 and F64.
  b.f32s[1] = 7;
  b.flags[1] = 1;
  b.i8 = 3;
  b.f64 = 2.5;
  ASSERT_EQ(YRes_ReadASCII(Path("s").c_str(), SettingsList, &b), 1);
  EXPECT_EQ(b.f32, 0.5f);
  EXPECT_EQ(b.f32s[0], 2.0f);
  EXPECT_EQ(b.f32s[1], 7.0f);  // elements the file does not hold are kept
  EXPECT_EQ(b.flags[0], 1);
  EXPECT_EQ(b.flags[1], 1);
  EXPECT_EQ(b.i8, 3);
  EXPECT_EQ(b.f64, 2.5);
  // "\d" and "\f" are no escapes of this form, so both characters are kept.
  EXPECT_STREQ(b.ptr, "C:\\dir\\file");
}

TEST_F(ASCIISettings, FlexibleFormats)
{
  // A FLEX_STRUCT "ixi": two 32-bit integers joined by the letter x.
  struct Size {
    int32_t w, h;
  } size = {640, 480};
  static const char sizeFormat[] = "ixi";
  // A FLEX_PTRS "C:s,c": a byte, a text (written only), a byte (read only).
  uint8_t red = 200, alpha = 9;
  const char *label = "lamp";
  // One pointer for each letter of the format; the separators ':' and ',' take none.
  void *pointers[] = {&red, (void *)label, &alpha};
  static const char colourFormat[] = "C:s,c";
  // For these types the offset holds the address of the format and the fifth value the address of
  // the data, so no base is needed.
  YResource list[] = {
      {"Size", YRESTYPE_FLEX_STRUCT, (int64_t)(intptr_t)sizeFormat, 0, (int64_t)(intptr_t)&size, 0,
       0, nullptr, nullptr},
      {"Colour", YRESTYPE_FLEX_PTRS, (int64_t)(intptr_t)colourFormat, 0,
       (int64_t)(intptr_t)pointers, 0, 0, nullptr, nullptr},
      {}};
  ASSERT_EQ(YRes_SaveASCII(Path("s").c_str(), "", list, nullptr), 1);
  // 'c' writes nothing, but the separator before it stays and leaves the comma at the end.
  EXPECT_EQ(Read("s"), "Size\t\t\t= 640x480;\nColour\t\t\t= 200:lamp,;\n");

  Write("s", "Size = 1024x768;\nColour = 17:text,33;\n");
  ASSERT_EQ(YRes_ReadASCII(Path("s").c_str(), list, nullptr), 1);
  EXPECT_EQ(size.w, 1024);
  EXPECT_EQ(size.h, 768);
  // The text between ':' and ',' is passed over without being stored, which keeps the later byte
  // in its place.
  EXPECT_EQ(red, 17);
  EXPECT_EQ(alpha, 33);  // 'c' is read though not written
  EXPECT_STREQ(label, "lamp");
}

TEST_F(ASCIISettings, WideTextsAreNotImplemented)
{
  YResource list[] = {{"Wide", YRESTYPE_STRING16PTR, offsetof(Settings, wide), 0, 0, 0, 0, nullptr,
                       nullptr},
                      {}};
  CaptureStdout();
  // The record gets an empty value and the save still reports success; the notice appears on the
  // console alone.
  ASSERT_EQ(YRes_SaveASCII(Path("s").c_str(), "", list, &a), 1);
  std::string out = GetCapturedStdout();
  EXPECT_NE(out.find(std::string("  ") + YCodeYellow + "IMPLEMENT ME utf8" + YCodeNormal + "\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(Read("s"), "Wide\t\t\t= ;\n");
}

TEST_F(ASCIISettings, FailuresAreReported)
{
  EXPECT_EQ(YRes_SaveASCII(Path("missing/s").c_str(), "", SettingsList, &a), 0);
  EXPECT_EQ(YRes_ReadASCII(Path("missing").c_str(), SettingsList, &a), 0);
  EXPECT_EQ(YRes_SaveASCII(nullptr, "", SettingsList, &a), 0);
  // A full disk is a failure, not a written file.
  if (FILE *probe = fopen("/dev/full", "w")) {
    fclose(probe);
    // The device /dev/full opens normally but fails each write for lack of space, so the error has
    // to be noticed while writing or closing. The test skips this where the device does not exist.
    EXPECT_EQ(YRes_SaveASCII("/dev/full", std::string(100000, '#').c_str(), SettingsList, &a), 0);
  }
}

TEST_F(ASCIISettings, FirstRecordOfANameWins)
{
  // The lookup stops at the first match, so the second "Value" stays 0. An empty name ends the
  // list as a null name does, which leaves "After" unknown and u16 untouched.
  YResource list[] = {
      {"Value", YRESTYPE_INT8, offsetof(Settings, i8), 0, 0, 0, 0, nullptr, nullptr},
      {"Value", YRESTYPE_UINT8, offsetof(Settings, u8), 0, 0, 0, 0, nullptr, nullptr},
      {"", YRESTYPE_UINT16, offsetof(Settings, u16), 0, 0, 0, 0, nullptr, nullptr},  // ends the list
      {"After", YRESTYPE_UINT16, offsetof(Settings, u16), 0, 0, 0, 0, nullptr, nullptr},
  };
  Write("s", "Value = 9;\nAfter = 4;\n");
  ASSERT_EQ(YRes_ReadASCII(Path("s").c_str(), list, &b), 1);
  EXPECT_EQ(b.i8, 9);
  EXPECT_EQ(b.u8, 0);
  EXPECT_EQ(b.u16, 0);
}
