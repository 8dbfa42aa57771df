// The coefficient files: what each reader makes of a table of small files,
// the writers' exact lines, round trips through both line formats and the
// readers' limits.
#include "LightProbeTest.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "CoefficientFiles.h"

namespace coefficientfiles_test {

using namespace std::string_literals;

// What a writer printed.
std::string Written(const std::function<void(FILE *)> &write)
{
  char *data = nullptr;
  size_t size = 0;
  // The stream sets data and size when it is flushed or closed, so fclose has to come before the
  // copy. The buffer then belongs to the caller, hence the free.
  FILE *f = open_memstream(&data, &size);
  write(f);
  fclose(f);
  std::string s(data, size);
  free(data);
  return s;
}

// The lobes a reader starts from: three marked lobes in an array of its own.
struct Lobes {
  // Comes from calloc because the lobe readers get the address of this pointer and can leave a
  // larger array in it; the destructor frees whatever it holds by then.
  Y3dSGLobe *Array = (Y3dSGLobe *)calloc(3, sizeof(Y3dSGLobe));
  int64_t Allocated = 3, Count = 3;
  Lobes()
  {
    // Nine in every field, weight included, so a refused file can be told from one that was read:
    // afterwards the lobes must still equal kMarked.
    for (int i = 0; i < 3; i++)
      Array[i] = {{9, 9, 9}, 9, {9, 9, 9}, 9};
  }
  ~Lobes() { free(Array); }
  // Axis x, y, z, sharpness, red, green, blue of every lobe counted.
  std::vector<float> Fields() const
  {
    std::vector<float> v;
    // Goes by Count, not Allocated, and leaves Weight out: seven floats a lobe, so the three
    // marked lobes give 21.
    for (int64_t i = 0; i < Count; i++) {
      const Y3dSGLobe &l = Array[i];
      v.insert(v.end(), {l.Axis[0], l.Axis[1], l.Axis[2], l.Sharpness, l.Amplitude[0],
                         l.Amplitude[1], l.Amplitude[2]});
    }
    return v;
  }
};

// What ReadFile brings back from any of the four readers, in one shape that a FileCase can be
// compared with.
struct Read {
  int Result;
  int64_t Count;            // values (".shrgb") or lobes
  int64_t Allocated;        // lobe records the array holds afterwards
  std::vector<float> Values;
};

// Picks the reader by kind and runs it on fresh storage, so no case sees what another left. Every
// kind without a branch of its own, LP_FILE_IMAGE included, ends in the JSON reader.
Read ReadFile(int kind, const std::string &text)
{
  Read out{};
  if (kind == LP_FILE_SHRGB) {
    // LP_ReadSHRGB is not told how large the array is, so it must have room for the full
    // LP_SHRGB_MAXVALUES.
    std::vector<float> values(LP_SHRGB_MAXVALUES, -7);
    out.Result = LP_ReadSHRGB(text.data(), text.size(), values.data(), &out.Count);
    // After a refusal the values stay empty while Count is still reported: ten numbers give Result
    // 1, Count 10 and no values.
    out.Values.assign(values.begin(), values.begin() + (out.Result ? 0 : out.Count));
    return out;
  }
  Lobes lobes;
  if (kind == LP_FILE_SGRGB) {
    out.Result = LP_ReadSGRGB(text.data(), text.size(), &lobes.Array, &lobes.Count);
    // This reader has no Allocated argument. Its array is taken to hold the lobe limit after a
    // success; after a refusal the 3 of the starting lobes stands, as the case with seven values
    // expects.
    if (lobes.Array && out.Result == 0)
      lobes.Allocated = Y3dSG_MaxNLobes;
  } else if (kind == LP_FILE_SG) {
    out.Result = LP_ReadSG(text.data(), text.size(), &lobes.Array, &lobes.Allocated, &lobes.Count);
  } else {
    out.Result =
        LP_ReadSGJSON(text.data(), text.size(), &lobes.Array, &lobes.Allocated, &lobes.Count);
  }
  // Copied before lobes goes out of scope and frees its array; Fields makes a copy of the floats
  // for the same reason.
  out.Count = lobes.Count;
  out.Allocated = lobes.Allocated;
  out.Values = lobes.Fields();
  // A reader sets no weight: the marked lobes keep theirs, new ones have 0.
  for (int64_t i = 0; i < lobes.Count; i++)
    EXPECT_TRUE(lobes.Array[i].Weight == 0 || lobes.Array[i].Weight == 9) << i;
  return out;
}

// One row of kFiles. Result is 0 for a file that is taken and 1 for one that is refused; Values
// are in the order of Lobes::Fields for the lobe formats.
struct FileCase {
  const char *Name;
  int Kind;
  std::string Text;
  int Result;
  int64_t Count, Allocated;  // Allocated: lobe readers only
  std::vector<float> Values;
};

// The starting lobes as Fields lists them, 3 lobes of 7 values. It must stay above kFiles, whose
// rows copy it while they are initialised.
const std::vector<float> kMarked = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
                                    9, 9, 9, 9, 9, 9, 9};

// Some rows worth tracing. In "1.5e-3" the e is skipped, the minus sign still counts and the 3
// becomes another decimal, giving -1.53. Longitude 0 and latitude 0 point along +z, longitude
// 1.5708 along +x, latitude 1.5708 along +y. The turn of ".sg" axes negates x and z, so 1,0.5,0
// becomes -1,0.5,0. The s suffix on the NUL row keeps the text behind the NUL in the string, so
// the reader really is given it.
const FileCase kFiles[] = {
    // ".shrgb": the plain decimal reader.
    {"three triples", LP_FILE_SHRGB, "0.5000, -0.2500, 1.0000,  2, 3, 4,  5, 6, 7\n", 0, 9, 0,
     {0.5f, -0.25f, 1, 2, 3, 4, 5, 6, 7}},
    {"ten values change nothing", LP_FILE_SHRGB, "1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n", 1, 10, 0, {}},
    {"a blank before the line end reads on", LP_FILE_SHRGB, "1, 2, 3 \n4, 5, 6\n", 0, 6, 0,
     {1, 2, 3, 4, 5, 6}},
    {"a line end right after a number ends", LP_FILE_SHRGB, "1, 2, 3\n4, 5, 6\n", 0, 3, 0,
     {1, 2, 3}},
    {"exponent digits join the number", LP_FILE_SHRGB, "1.5e-3, 2, 3", 0, 3, 0, {-1.53f, 2, 3}},
    {"tabs, returns and backslashes separate", LP_FILE_SHRGB, "\t1\\2\r,3,", 0, 3, 0, {1, 2, 3}},
    {"trailing separators add nothing", LP_FILE_SHRGB, "1, 2, 3, \\ ,", 0, 3, 0, {1, 2, 3}},
    {"other characters are skipped", LP_FILE_SHRGB, "1, x2, 3 y", 0, 3, 0, {1, 2, 3}},
    {"a NUL ends the text", LP_FILE_SHRGB, "1, 2, 3\0, 4, 5, 6"s, 0, 3, 0, {1, 2, 3}},
    {"empty", LP_FILE_SHRGB, "", 0, 0, 0, {}},
    // ".sgrgb": longitude, latitude, sharpness, red, green, blue.
    {"lobes from longitude and latitude", LP_FILE_SGRGB,
     "0.0000, 0.0000,  2.0000,  1.0000, 0.5000, 0.2500,   1.5708, 0.0000,  3,  4, 5, 6\n", 0, 2,
     Y3dSG_MaxNLobes, {0, 0, 1, 2, 1, 0.5f, 0.25f, 1, 0, 0, 3, 4, 5, 6}},
    {"the pole", LP_FILE_SGRGB, "0, 1.5708, 1, 1, 1, 1", 0, 1, Y3dSG_MaxNLobes,
     {0, 1, 0, 1, 1, 1, 1}},
    {"seven values keep the lobes", LP_FILE_SGRGB, "1, 2, 3, 4, 5, 6, 7\n", 1, 3, 3, kMarked},
    {"only a line feed: no lobes", LP_FILE_SGRGB, "\n", 0, 0, Y3dSG_MaxNLobes, {}},
    // ".sg": a count, then "r,g,b;x,y,z;sharpness" records; axes turned about Y.
    {"two records turned", LP_FILE_SG, "2\n1,0.5,0.25;0,0,1;4\n 2,3,4;1,0.5,0;8\n", 0, 2, 2,
     {0, 0, -1, 4, 1, 0.5f, 0.25f, -1, 0.5f, 0, 8, 2, 3, 4}},
    {"scanf numbers: blanks, signs, exponents", LP_FILE_SG, "1  \t 1e-1, +2,3;0, 0, 2; 5E1", 0, 1,
     1, {0, 0, -2, 50, 0.1f, 2, 3}},
    {"a broken record ends the list", LP_FILE_SG, "3\n1,1,1;0,1,0;1\n2,2,2 ;0,1,0;1\n3,3,3;0,1,0;1",
     0, 1, 3, {0, 1, 0, 1, 1, 1, 1}},
    {"fewer records than counted", LP_FILE_SG, "5 1,1,1;0,1,0;2", 0, 1, 5, {0, 1, 0, 2, 1, 1, 1}},
    {"more records than counted", LP_FILE_SG, "1 1,1,1;0,1,0;2 1,1,1;0,1,0;3", 0, 1, 1,
     {0, 1, 0, 2, 1, 1, 1}},
    {"a count beyond the lobe limit", LP_FILE_SG, "99999999999\n1,1,1;0,1,0;2", 0, 1,
     Y3dSG_MaxNLobes, {0, 1, 0, 2, 1, 1, 1}},
    {"a negative count is refused", LP_FILE_SG, "-2\n1,1,1;0,1,0;2", 1, 3, 3, kMarked},
    {"a zero count empties", LP_FILE_SG, "0\n1,1,1;0,1,0;2", 0, 0, 0, {}},
    {"no count", LP_FILE_SG, "", 0, 0, 0, {}},
    // ".json": "environment" / "spherical_gaussians" strings of seven numbers.
    {"array elements", LP_FILE_JSON,
     R"({"environment": {"spherical_gaussians": ["0 0 1, 2, 1 0.5 0.25", "1,0,0,3,4,5,6"]}})", 0, 2,
     2, {0, 0, 1, 2, 1, 0.5f, 0.25f, 1, 0, 0, 3, 4, 5, 6}},
    {"object members and missing numbers", LP_FILE_JSON,
     R"({"environment": {"other": 1, "spherical_gaussians": {"a": "0 1 0 2", "b": "1"}}})", 0, 2,
     2, {0, 1, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
    {"the last spherical_gaussians wins", LP_FILE_JSON,
     R"({"environment": {"spherical_gaussians": ["1 0 0 1 1 1 1", "1 0 0 1 1 1 1"]},
         "environment": {"spherical_gaussians": ["0 0 1 5 6 7 8"]}})",
     0, 1, 1, {0, 0, 1, 5, 6, 7, 8}},
    {"elements without text are skipped", LP_FILE_JSON,
     R"({"environment": {"spherical_gaussians": [["1 2"], "0 0 1 5 6 7 8", {"x": "1"}]}})", 0, 1,
     1, {0, 0, 1, 5, 6, 7, 8}},
    {"an empty list", LP_FILE_JSON, R"({"environment": {"spherical_gaussians": []}})", 0, 0, 0, {}},
    {"names elsewhere are not members", LP_FILE_JSON,
     R"({"a": {"environment": {"spherical_gaussians": ["0 0 1 5 6 7 8"]}},
         "environment": ["spherical_gaussians"]})",
     1, 3, 3, kMarked},
    {"no root", LP_FILE_JSON, R"({"environment": {"spherical_gaussians": ["1 2 3")", 1, 3, 3,
     kMarked},
    {"empty document", LP_FILE_JSON, "", 1, 3, 3, kMarked},
};

TEST(CoefficientFiles, ReadersTakeTheFilesAsTheFormatsDescribe)
{
  for (const FileCase &c : kFiles) {
    SCOPED_TRACE(c.Name);
    // ReadFile also checks the weights, so a failure about them appears under this case's name
    // too.
    const Read r = ReadFile(c.Kind, c.Text);
    EXPECT_EQ(r.Result, c.Result);
    EXPECT_EQ(r.Count, c.Count);
    // The ".shrgb" reader has no lobe array, so there is nothing to compare.
    if (c.Kind != LP_FILE_SHRGB) {
      EXPECT_EQ(r.Allocated, c.Allocated);
    }
    // Has to be an ASSERT: the loop below indexes both lists by the expected size. The 2e-5 there
    // absorbs angles given to four decimals, as the cosine of 1.5708 is about -4e-6 and not 0.
    ASSERT_EQ(r.Values.size(), c.Values.size());
    for (size_t i = 0; i < c.Values.size(); i++)
      EXPECT_NEAR(r.Values[i], c.Values[i], 2e-5) << i;
  }
}

// The kind follows from the last extension alone, dot and lower case required. Anything else, an
// empty or null path included, counts as an image.
TEST(CoefficientFiles, ExtensionsNameTheKindCaseIncluded)
{
  const struct {
    const char *Path;
    int Kind;
  } paths[] = {{"/probes/a.shrgb", LP_FILE_SHRGB}, {"a.sgrgb", LP_FILE_SGRGB},
               {"dir/a.sg", LP_FILE_SG},          {"a.json", LP_FILE_JSON},
               {"a.SHRGB", LP_FILE_IMAGE},        {"a.Json", LP_FILE_IMAGE},
               {"a.sgrgb.exr", LP_FILE_IMAGE},    {"/probes.sg/a", LP_FILE_IMAGE},
               {"a.shrgbx", LP_FILE_IMAGE},       {"shrgb", LP_FILE_IMAGE},
               {"", LP_FILE_IMAGE},               {nullptr, LP_FILE_IMAGE}};
  for (const auto &p : paths)
    EXPECT_EQ(LP_FileKind(p.Path), p.Kind) << (p.Path ? p.Path : "null");
}

TEST(CoefficientFiles, WritersPrintOneLineInTheirLayout)
{
  // Chosen for the rounding to four decimals: 1.23456 prints as 1.2346, and -0.00004 as -0.0000
  // with its sign kept.
  float r[9] = {0.5f, 1.23456f, 0}, g[9] = {-0.25f, -0.00004f, 0}, b[9] = {1, 100, 0};
  EXPECT_EQ(Written([&](FILE *f) { LP_WriteSHRGB(f, r, g, b, 0); }), "0.5000, -0.2500, 1.0000\n");
  std::string nine = "0.5000, -0.2500, 1.0000,  1.2346, -0.0000, 100.0000";
  // Bands 2 means (2 + 1)² = 9 triples; the two above are followed by seven of zeros. Two blanks
  // separate triples, one blank the values within.
  for (int k = 2; k < 9; k++)
    nine += ",  0.0000, 0.0000, 0.0000";
  EXPECT_EQ(Written([&](FILE *f) { LP_WriteSHRGB(f, r, g, b, 2); }), nine + "\n");

  // The weight of 7 must not show up in the line, as the format has no place for it.
  const Y3dSGLobe lobes[2] = {{{0, 0, 1}, 2, {1, 0.5f, 0.25f}, 7}, {{1, 0, 0}, 30, {-1, 0, 3}, 7}};
  EXPECT_EQ(Written([&](FILE *f) { LP_WriteSGRGB(f, lobes, 2); }),
            "0.0000, 0.0000,  2.0000,  1.0000, 0.5000, 0.2500,   "
            "1.5708, 0.0000,  30.0000,  -1.0000, 0.0000, 3.0000\n");
  EXPECT_EQ(Written([&](FILE *f) { LP_WriteSGRGB(f, lobes, 0); }), "\n");
  // A null array counts as no lobes, whatever the count says.
  EXPECT_EQ(Written([&](FILE *f) { LP_WriteSGRGB(f, nullptr, 5); }), "\n");
}

TEST(CoefficientFiles, WrittenFilesReadBack)
{
  // A fixed seed, so a failure can be repeated.
  std::mt19937 random(128);
  std::uniform_real_distribution<float> u(-2, 2);

  // SH: (bands + 1)² triples whatever else the arrays hold.
  std::vector<float> r(LIGHTPROBE_NCOEFFICIENTS), g(r.size()), b(r.size());
  for (size_t k = 0; k < r.size(); k++)
    r[k] = u(random), g[k] = u(random), b[k] = u(random);
  // From one triple up to the most bands, which must still fit in LP_SHRGB_MAXVALUES.
  for (int bands : {0, 2, 9, LIGHTPROBE_MAXBANDS}) {
    SCOPED_TRACE(bands);
    const std::string text = Written([&](FILE *f) {
      LP_WriteSHRGB(f, r.data(), g.data(), b.data(), bands);
    });
    std::vector<float> values(LP_SHRGB_MAXVALUES);
    int64_t count = 0;
    ASSERT_EQ(LP_ReadSHRGB(text.data(), text.size(), values.data(), &count), 0);
    ASSERT_EQ(count, 3 * (bands + 1) * (bands + 1));
    for (int64_t k = 0; k < count / 3; k++) {
      // Four printed decimals are off by at most 5e-5; the rest of the tolerance is for float
      // rounding.
      EXPECT_NEAR(values[3 * k], r[k], 5.1e-5);
      EXPECT_NEAR(values[3 * k + 1], g[k], 5.1e-5);
      EXPECT_NEAR(values[3 * k + 2], b[k], 5.1e-5);
    }
  }

  // SG: 17 lobes, 102 values on one line; back with unit axes, no weights.
  Y3dSGLobe lobes[17];
  for (Y3dSGLobe &l : lobes) {
    float a[3] = {u(random), u(random), u(random)};
    const float n = sqrtf(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    // Between 1 and 41, so it is always positive.
    const float sharpness = 1 + 20 * fabsf(u(random));
    l = {{a[0] / n, a[1] / n, a[2] / n}, sharpness, {u(random), u(random), u(random)}, 0.5f};
  }
  const std::string text = Written([&](FILE *f) { LP_WriteSGRGB(f, lobes, 17); });
  // 17 lobes of 6 values are 102 numbers with 101 commas between them. The line feed may only
  // stand at the very end, since one right after a number ends the reading.
  EXPECT_EQ(std::count(text.begin(), text.end(), ','), 101);
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  Lobes read;
  ASSERT_EQ(LP_ReadSGRGB(text.data(), text.size(), &read.Array, &read.Count), 0);
  ASSERT_EQ(read.Count, 17);
  for (int i = 0; i < 17; i++) {
    const Y3dSGLobe &l = read.Array[i];
    EXPECT_NEAR(l.Axis[0] * l.Axis[0] + l.Axis[1] * l.Axis[1] + l.Axis[2] * l.Axis[2], 1, 1e-5);
    for (int c = 0; c < 3; c++) {
      // Looser than the amplitudes, because an axis passes through two rounded angles and their
      // sines and cosines.
      EXPECT_NEAR(l.Axis[c], lobes[i].Axis[c], 2e-4) << i;
      EXPECT_NEAR(l.Amplitude[c], lobes[i].Amplitude[c], 5.1e-5) << i;
    }
    EXPECT_NEAR(l.Sharpness, lobes[i].Sharpness, 5.1e-5);
    // Written as 0.5, and 9 in the first three records before the read: neither may come through.
    EXPECT_EQ(l.Weight, 0);
  }
  // The array has room for the lobe limit.
  read.Array[Y3dSG_MaxNLobes - 1].Weight = 1;
}

// A text of n copies of item, separated by separator.
std::string Repeated(const std::string &item, const char *separator, int64_t n)
{
  std::string s;
  // The 4 covers the longest separator used here, a comma and three blanks, so these large texts
  // are built without regrowing.
  s.reserve((size_t)n * (item.size() + 4));
  for (int64_t i = 0; i < n; i++)
    (s += i ? separator : "") += item;
  return s;
}

TEST(CoefficientFiles, ReadersStopAtTheirLimits)
{
  // 7397 triples: the first 7396 are read, so the count stays a multiple of 3.
  const std::string sh = Repeated("1, 2, 3", ",  ", LIGHTPROBE_NCOEFFICIENTS + 1) + ", 4\n";
  // The text holds 4 values more than the limit, three of the extra triple and the final 4. The 8
  // spare places keep such an overrun inside the vector, where the -7 check below finds it.
  std::vector<float> values(LP_SHRGB_MAXVALUES + 8, -7);
  int64_t count = 0;
  EXPECT_EQ(LP_ReadSHRGB(sh.data(), sh.size(), values.data(), &count), 0);
  EXPECT_EQ(count, LP_SHRGB_MAXVALUES);
  EXPECT_EQ(values[LP_SHRGB_MAXVALUES - 1], 3);
  EXPECT_EQ(values[LP_SHRGB_MAXVALUES], -7);

  const int64_t over = Y3dSG_MaxNLobes + 1;
  {
    const std::string sgrgb = Repeated("0, 0,  1,  1, 1, 1", ",   ", over) + "\n";
    Lobes lobes;
    EXPECT_EQ(LP_ReadSGRGB(sgrgb.data(), sgrgb.size(), &lobes.Array, &lobes.Count), 0);
    EXPECT_EQ(lobes.Count, Y3dSG_MaxNLobes);
  }
  {
    // Both the stated count and the number of records are one over, so each has to be cut to the
    // limit.
    const std::string sg = std::to_string(over) + "\n" + Repeated("1,1,1;0,0,1;1", "\n", over);
    Lobes lobes;
    EXPECT_EQ(LP_ReadSG(sg.data(), sg.size(), &lobes.Array, &lobes.Allocated, &lobes.Count), 0);
    EXPECT_EQ(lobes.Allocated, Y3dSG_MaxNLobes);
    EXPECT_EQ(lobes.Count, Y3dSG_MaxNLobes);
    // The last place holds a turned axis, 0,0,1 made 0,0,-1, so the list was really filled to its
    // end and not just counted.
    EXPECT_FLOAT_EQ(lobes.Array[Y3dSG_MaxNLobes - 1].Axis[2], -1);
  }
  {
    const std::string json = R"({"environment": {"spherical_gaussians": [)" +
                             Repeated(R"("0 0 1 1 1 1 1")", ",", over) + "]}}";
    Lobes lobes;
    EXPECT_EQ(LP_ReadSGJSON(json.data(), json.size(), &lobes.Array, &lobes.Allocated,
                            &lobes.Count),
              0);
    EXPECT_EQ(lobes.Allocated, Y3dSG_MaxNLobes);
    EXPECT_EQ(lobes.Count, Y3dSG_MaxNLobes);
  }
}

// The fuzz target's seeds: the two lines our writers make and one small
// file of each read-only format.
TEST(CoefficientFiles, FuzzSeedsAreFilesOurWritersMake)
{
  // Plain formulas in place of random numbers, so the writers give the same bytes each run and the
  // stored seeds can be compared exactly.
  std::vector<float> r(9), g(9), b(9);
  for (int k = 0; k < 9; k++)
    r[k] = 0.25f * (float)k - 1, g[k] = 0.5f / (float)(k + 1), b[k] = -0.125f * (float)k;
  const Y3dSGLobe lobes[3] = {{{0, 0, 1}, 4, {1, 0.5f, 0.25f}, 0},
                              {{0.6f, 0.8f, 0}, 12, {0.1f, 0.2f, 0.3f}, 0},
                              {{0, -1, 0}, 2.5f, {3, 2, 1}, 0}};
  const struct {
    const char *Name;
    std::string Bytes;  // empty: made by hand
    int Kind;
    int64_t Count;
  } seeds[] = {
      {"probe.shrgb", Written([&](FILE *f) { LP_WriteSHRGB(f, r.data(), g.data(), b.data(), 2); }),
       LP_FILE_SHRGB, 27},
      {"probe.sgrgb", Written([&](FILE *f) { LP_WriteSGRGB(f, lobes, 3); }), LP_FILE_SGRGB, 3},
      {"probe.sg", "", LP_FILE_SG, 2},
      {"probe.json", "", LP_FILE_JSON, 2},
  };
  const std::filesystem::path dir = YLV_FUZZ_CORPUS_DIR "/CoefficientFiles_fuzz";
  for (const auto &seed : seeds) {
    SCOPED_TRACE(seed.Name);
    // With YLV_WRITE_SEEDS set, the two written seeds are stored anew before they are read, which
    // is needed after a change to a writer's layout. The temporary stream closes at the end of its
    // statement, so the read below sees the whole file. Seeds made by hand have no Bytes and are
    // left alone.
    if (getenv("YLV_WRITE_SEEDS") && !seed.Bytes.empty())
      std::ofstream(dir / seed.Name, std::ios::binary) << seed.Bytes;
    std::ifstream in(dir / seed.Name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A seed file that can't be opened gives empty bytes. The written seeds then fail here, the
    // handmade ones at the count below.
    if (!seed.Bytes.empty()) {
      EXPECT_EQ(bytes, seed.Bytes);
    }
    EXPECT_EQ(LP_FileKind(seed.Name), seed.Kind);
    const Read read = ReadFile(seed.Kind, bytes);
    EXPECT_EQ(read.Result, 0);
    EXPECT_EQ(read.Count, seed.Count);
  }
}

} // namespace coefficientfiles_test
