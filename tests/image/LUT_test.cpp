// 3D lookup tables: the record, cube files read and written, trilinear sampling.
#include "ImageTest.h"
#include "core/TempDir.h"

#include <gmock/gmock.h>

#include <math.h>
#include <stdlib.h>

#include <limits>

using namespace imagetest;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A table released at the end of the scope.
struct Table {
  // The braces matter: YpLUT_Init keeps the upper flag bits, so without zeroing them here they
  // would be indeterminate.
  YpLUT lut{};
  Table() { YpLUT_Init(&lut, 0); }
  ~Table() { YpLUT_FreeContents(&lut); }
  // Entries are packed as three floats with red running fastest, so k is r + size * (g + size *
  // b). For size 2, entry 4 is the pure blue corner.
  const float *entry(int64_t k) const { return (const float *)lut.Data + 3 * k; }
};

// The eight corners of the colour cube, each mapped to itself: an identity table whose entries
// tell by their value where they belong.
const char *const _Size2 = "TITLE \"Two\"\n"
                           "LUT_3D_SIZE 2\n"
                           "DOMAIN_MIN 0.0 0.0 0.0\n"
                           "DOMAIN_MAX 1.0 1.0 1.0\n"
                           "0.0 0.0 0.0\n"
                           "1.0 0.0 0.0\n"
                           "0.0 1.0 0.0\n"
                           "1.0 1.0 0.0\n"
                           "0.0 0.0 1.0\n"
                           "1.0 0.0 1.0\n"
                           "0.0 1.0 1.0\n"
                           "1.0 1.0 1.0\n";

class CubeFile : public TempDirTest {
protected:
  // Writes the text to a file, loads it into the fixture's table and returns the loader's result.
  // Output is captured even if the caller does not ask for it, which keeps the test log clear.
  int Load(const std::string &text, std::string *printed = nullptr)
  {
    Write("t.cube", text);
    CaptureStdout();
    int rc = YpLUT_CubeLoad(&table.lut, Path("t.cube").c_str());
    std::string out = GetCapturedStdout();
    if (printed)
      *printed = out;
    return rc;
  }
  // GoogleTest builds a new fixture for each test, so every test starts with an empty table, but
  // several Load calls within one test share it.
  Table table;
};

} // namespace

TEST(LUTRecord, InitKeepsUpperFlagBitsAndFreeSparesBorrowedNames)
{
  YpLUT lut;
  memset(&lut, 0xFF, sizeof lut);
  YpLUT_Init(&lut, 3);
  // 0xFF with the low three bits cleared is 0xF8, and of the argument 3 only bit 0 is taken, which
  // gives 0xF9.
  EXPECT_EQ(lut.Flags, 0xF9); // static bit from the argument, bits 1-2 cleared
  EXPECT_EQ(lut.Name, nullptr);
  EXPECT_EQ(lut.Data, nullptr);
  EXPECT_EQ(lut.SizeR + lut.SizeG + lut.SizeB + lut.EntryStride, 0);
  EXPECT_EQ(lut.DomainMin[2], 0.0f);
  EXPECT_EQ(lut.DomainMax[0], 1.0f);
  EXPECT_EQ(lut.NumOfChannels, 0);
  EXPECT_EQ(lut.ComponentType, 0);

  char name[] = "borrowed";
  // The name is an array on the stack, so freeing it would be an error. The flag must make
  // FreeContents leave both the text and the pointer, while Data, from malloc, is released either
  // way.
  lut.Flags = YpLUT_NAME_BORROWED;
  lut.Name = name;
  lut.Data = malloc(12);
  YpLUT_FreeContents(&lut);
  EXPECT_EQ(lut.Data, nullptr);
  EXPECT_EQ(lut.Name, name);
  // With the flag cleared the table owns its name, which therefore has to come from strdup, and
  // the pointer is reset once it is freed.
  lut.Flags = 0;
  lut.Name = strdup("owned");
  YpLUT_FreeContents(&lut);
  EXPECT_EQ(lut.Name, nullptr);
}

TEST_F(CubeFile, LoadsEntriesRedFastestAndSavesThemBack)
{
  std::string printed;
  ASSERT_EQ(Load(_Size2, &printed), 0);
  EXPECT_THAT(printed, HasSubstr("LUT Size: 2x2x2\n"));
  EXPECT_THAT(printed, HasSubstr("Domain Min: 0.000 0.000 0.000\n"));
  EXPECT_THAT(printed, HasSubstr("Successfully read 8 LUT entries\n"));
  EXPECT_EQ(table.lut.SizeR, 2);
  EXPECT_EQ(table.lut.SizeB, 2);
  EXPECT_EQ(table.lut.EntryStride, 3);
  EXPECT_EQ(table.lut.NumOfChannels, 0); // not marked as a colour table
  // Entries 1, 2 and 4 are the first steps along red, green and blue. Reading the file with blue
  // fastest would swap the first and the last of them.
  EXPECT_EQ(table.entry(1)[0], 1.0f);
  EXPECT_EQ(table.entry(2)[1], 1.0f);
  EXPECT_EQ(table.entry(4)[2], 1.0f);

  ASSERT_EQ(YpLUT_CubeSave(&table.lut, Path("out.cube").c_str()), 0);
  std::string saved = Read("out.cube");
  // Cuts the saved text behind its first blank line, so only the header is compared literally; the
  // entries are checked by loading them again.
  EXPECT_EQ(saved.substr(0, saved.find("\n\n") + 2),
            "# 3D LUT generated from reference images\n"
            "# LUT size: 2x2x2\n"
            "TITLE \"Reference Image LUT\"\n"
            "LUT_3D_SIZE 2\n"
            "DOMAIN_MIN 0.000000 0.000000 0.000000\n"
            "DOMAIN_MAX 1.000000 1.000000 1.000000\n"
            "\n");
  Table again;
  CaptureStdout();
  ASSERT_EQ(YpLUT_CubeLoad(&again.lut, Path("out.cube").c_str()), 0);
  GetCapturedStdout();
  // Exact comparison is fine here because the entries are only 0 and 1, which lose nothing when
  // written as decimals.
  for (int k = 0; k < 8; k++)
    for (int c = 0; c < 3; c++)
      EXPECT_EQ(again.entry(k)[c], table.entry(k)[c]) << k << " " << c;
}

// Laid out as other programs write cube files: CRLF lines, tab separators,
// a quoted title with a dot, scientific notation, no domain lines.
TEST_F(CubeFile, ReadsFilesOfOtherPrograms)
{
  ASSERT_EQ(Load("# Created by a grading tool\r\n"
                 "TITLE \"Film v1.2\"\r\n"
                 "LUT_3D_SIZE\t2\r\n"
                 "\r\n"
                 "0.000000 0.000000 0.000000\r\n"
                 "1.000000\t0.0 0.0\r\n"
                 "0.0 1.0 0.0\r\n"
                 "1.0 1.0 0.0\r\n"
                 "0.0 0.0 1.0\r\n"
                 "1.0 0.0 1.0\r\n"
                 "0.0 1.0 1.0\r\n"
                 "1e0 1.0 1.0\r\n"),
            0);
  // This entry is split by a tab and then a space, and the last one starts with 1e0; both must
  // still be read as three numbers.
  EXPECT_EQ(table.entry(1)[0], 1.0f);
  EXPECT_EQ(table.entry(7)[0], 1.0f);
  EXPECT_EQ(table.lut.DomainMax[1], 1.0f);
}

// Entries written without decimals ("0 0 0", as some programs write the
// corners) are entries wherever they stand; a byte-order mark is not part
// of the first line; LUT_3D_INPUT_RANGE gives the domain of all three axes.
TEST_F(CubeFile, EntriesWithoutDecimalsByteOrderMarkAndInputRange)
{
  // The escape \xBF ends at the L, which is no hex digit. A first word starting with A to F or a
  // digit would be swallowed by it, and the literal would have to be split.
  std::string text = "\xEF\xBB\xBFLUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE -0.5 2\n1 1 1\n0.5 0.5 0.5\n0 0 0\n";
  // Five more lines complete the 2 x 2 x 2 = 8 entries after the three written without decimals.
  for (int k = 0; k < 5; k++)
    text += "0.25 0.25 0.25\n";
  std::string printed;
  ASSERT_EQ(Load(text, &printed), 0);
  EXPECT_THAT(printed, HasSubstr("LUT Size: 2x2x2\n"));
  EXPECT_THAT(printed, HasSubstr("Successfully read 8 LUT entries\n"));
  // The first entry is white instead of black, so a loader that skipped "1 1 1" as something other
  // than an entry would shift all the others.
  EXPECT_EQ(table.entry(0)[0], 1.0f);
  EXPECT_EQ(table.entry(1)[0], 0.5f);
  EXPECT_EQ(table.entry(2)[0], 0.0f);
  EXPECT_EQ(table.entry(7)[0], 0.25f);
  for (int c = 0; c < 3; c++) {
    EXPECT_EQ(table.lut.DomainMin[c], -0.5f);
    EXPECT_EQ(table.lut.DomainMax[c], 2.0f);
  }
}

// A 1D shaper before the 3D table is refused, not read as 3D entries.
TEST_F(CubeFile, ShaperTablesAreRefused)
{
  std::string text = "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\n0 0 0\n1 1 1\n";
  // A complete, loadable table follows, so the refusal can only come from the 1D line and not from
  // a lack of entries.
  text += _Size2;
  std::string printed;
  EXPECT_EQ(Load(text, &printed), YRES_CORRUPT_DATA);
  EXPECT_THAT(printed, HasSubstr("1D shaper tables are not supported"));
  EXPECT_THAT(printed, Not(HasSubstr("Successfully")));
  EXPECT_EQ(table.lut.Data, nullptr);
}

TEST_F(CubeFile, KeepsTheFirstEntriesOfALongFile)
{
  std::string text = _Size2;
  text += "9.0 9.0 9.0\n";
  std::string printed;
  ASSERT_EQ(Load(text, &printed), 0);
  EXPECT_THAT(printed, HasSubstr("Successfully read 8 LUT entries\n"));
  // The ninth line is dropped; had it overwritten the last entry, this would read 9.
  EXPECT_EQ(table.entry(7)[0], 1.0f);
}

TEST_F(CubeFile, FailsOnMissingShortOrOversizedTables)
{
  // Size 2 loads elsewhere, while 1 and 257 are refused here, which checks both ends of the range.
  // 2097152 is 2^21, and its cube 2^63 no longer fits a signed 64-bit count, so the size has to be
  // judged before it is multiplied.
  struct Case {
    const char *text;
    int rc;
    const char *printed;
  } cases[] = {
      {"TITLE \"x\"\n0.1 0.2 0.3\n", YRES_NO_DATA, "Error: No LUT entries read"},
      {"LUT_3D_SIZE 2\n0.1 0.2 0.3\n", YRES_PREMATURE_END, "Expected 8 entries, but read 1"},
      {"LUT_3D_SIZE 1\n0.1 0.2 0.3\n", YRES_CORRUPT_DATA, "Invalid LUT size"},
      {"LUT_3D_SIZE 257\n", YRES_CORRUPT_DATA, "Invalid LUT size"},
      {"LUT_3D_SIZE 2097152\n0.1 0.2 0.3\n", YRES_CORRUPT_DATA, "Invalid LUT size"},
      {"LUT_3D_SIZE -3\n", YRES_CORRUPT_DATA, "Invalid LUT size"},
      {"LUT_3D_SIZE many\n", YRES_CORRUPT_DATA, "Invalid LUT size"},
  };
  for (const Case &c : cases) {
    std::string printed;
    EXPECT_EQ(Load(c.text, &printed), c.rc) << c.text;
    EXPECT_THAT(printed, HasSubstr(c.printed)) << c.text;
    EXPECT_THAT(printed, Not(HasSubstr("Successfully"))) << c.text;
    // A failed load must leave no data behind; this also lets the next case use the same table
    // without leaking the last one.
    EXPECT_EQ(table.lut.Data, nullptr) << c.text;
  }
}

TEST_F(CubeFile, UnopenablePathsAreReported)
{
  std::string missing = Path("none.cube");
  CaptureStdout();
  EXPECT_EQ(YpLUT_CubeLoad(&table.lut, missing.c_str()), YRES_CANNOT_OPEN_FILE);
  EXPECT_EQ(GetCapturedStdout(), "Error: Could not open file " + missing + "\n");
  // Here the directory is missing, so the file cannot be created; the save reports it with the
  // same code as a failed load.
  EXPECT_EQ(YpLUT_CubeSave(&table.lut, Path("no/such/dir.cube").c_str()), YRES_CANNOT_OPEN_FILE);
}

TEST(LUTInterpolate, SamplesTheGridTrilinearly)
{
  Table t;
  GridLUT(&t.lut, 2);
  // Comparisons with a NaN are false, so ordinary clamping can let it through to become an index.
  // The case below pins it to the upper edge, which gives 1 on this grid.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float in[3], out[3];
  } cases[] = {
      {{0.25f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.75f}}, // identity grid
      {{-1.0f, 2.0f, 0.5f}, {0.0f, 1.0f, 0.5f}},    // outside: the edge planes
      {{nan, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},      // not a number: the upper edge
  };
  for (const Case &c : cases) {
    float out[3];
    _YpLUT_Interpolate3D(&t.lut, c.in, out);
    for (int k = 0; k < 3; k++)
      EXPECT_FLOAT_EQ(out[k], c.out[k]) << c.in[0] << " " << k;
  }

  // Over a domain of 0..2 the input is halved before sampling.
  for (int k = 0; k < 3; k++)
    t.lut.DomainMax[k] = 2.0f;
  // Divided by the domain width of 2, the input becomes 0.5, 0.25 and 1, and the identity grid
  // returns just that.
  float in[3] = {1.0f, 0.5f, 2.0f}, out[3];
  _YpLUT_Interpolate3D(&t.lut, in, out);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], 0.25f);
  EXPECT_FLOAT_EQ(out[2], 1.0f);
}

TEST(LUTInterpolate, SizeOneGivesItsEntryAndEmptyTablesTheInput)
{
  Table one;
  // With a single entry there are no neighbours to blend, and a step of 1 / (size - 1) would
  // divide by zero, so every input gets that entry, here 1.
  GridLUT(&one.lut, 1, true);
  float in[3] = {0.3f, 0.6f, 0.9f}, out[3];
  _YpLUT_Interpolate3D(&one.lut, in, out);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[2], 1.0f);

  Table empty;
  // This table has no data at all, so the colour passes through unchanged instead of being read
  // from a null pointer.
  _YpLUT_Interpolate3D(&empty.lut, in, out);
  EXPECT_EQ(out[1], 0.6f);
  // A grid that is not cubic can't be indexed with one size.
  Table uneven;
  GridLUT(&uneven.lut, 2);
  // Only the size field is changed; the data still holds all 8 entries, so the call has to decide
  // by the sizes alone.
  uneven.lut.SizeB = 1;
  _YpLUT_Interpolate3D(&uneven.lut, in, out);
  EXPECT_EQ(out[2], 0.9f);
}
