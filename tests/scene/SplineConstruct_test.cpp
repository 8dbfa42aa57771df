// Spline construction helpers (positions, arrow, arc, rounded rectangle) and
// the CSV reader, on small texts and on files written by Python's csv
// module, numpy.savetxt and a spreadsheet export.
#include "SplineTest.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace spline_construct_test {

using namespace spline_helpers;

TEST(SplineConstruct, FromPositions)
{
  const float positions[3][3] = {{0, 0, 0}, {2, 1, 0}, {2, 5, -1}};
  Y3dSpline *s = Y3dSpline_FromPositions(positions[0], 3, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Geometry.Object.Header.Name, nullptr);
  EXPECT_EQ(s->Type, Y3DSPLINE_LINEAR);
  EXPECT_TRUE(s->Closed);
  ASSERT_EQ(s->NumOfCVs, 3);
  EXPECT_EQ(s->NumOfCVsAllocated, 3);
  EXPECT_EQ(s->CVs[2].Position[1], 5.0f);
  EXPECT_EQ(s->CVs[2].SegmentType, Y3DSPLINE_LINEAR);
  EXPECT_EQ(s->NumOfLinearSegments, 3);
  ASSERT_TRUE(s->Geometry.GeometryFlags & Y3DGEOMETRY_BBOX_VALID);
  ExpectPoint(s->Geometry.BBox.Min, 0, 0, -1, 0);
  ExpectPoint(s->Geometry.BBox.Max, 2, 5, 0, 0);
  Delete(s);
}

TEST(SplineConstruct, VectorArrow)
{
  const struct {
    float start[3], end[3];
    float base[3], corners[4][3];
  } cases[] = {
    // Along z: the head's corners about the axis in x and y.
    {{0, 0, 0}, {0, 0, 10}, {0, 0, 9.2f}, {{0, -0.4f, 9}, {0, 0.4f, 9}, {-0.4f, 0, 9}, {0.4f, 0, 9}}},
    // Vertical: the other rule.
    {{0, 0, 0}, {0, 10, 0}, {0, 9.2f, 0}, {{0.4f, 9, 0}, {-0.4f, 9, 0}, {0, 9, 0.4f}, {0, 9, -0.4f}}},
    // From a start point other than the origin, in the plane z = 1.
    {{1, 1, 1}, {11, 1, 1}, {10.2f, 1, 1}, {{10, 0.6f, 1}, {10, 1.4f, 1}, {10, 1, 1.4f}, {10, 1, 0.6f}}},
  };
  for (const auto &c : cases) {
    Y3dSplineCV cvs[10];
    Y3dSplineCVs_Init(cvs, Y3DSPLINE_LINEAR, 10);
    memcpy(cvs[0].Position, c.start, sizeof c.start);
    Y3d_CreateVectorArrow(cvs, c.end[0], c.end[1], c.end[2]);
    for (int k : {1, 5, 9})
      ExpectPoint(cvs[k].Position, c.base[0], c.base[1], c.base[2]);
    for (int k : {3, 7})
      ExpectPoint(cvs[k].Position, c.end[0], c.end[1], c.end[2]);
    for (int i = 0; i < 4; i++)
      ExpectPoint(cvs[2 + 2 * i].Position, c.corners[i][0], c.corners[i][1], c.corners[i][2]);
  }
}

TEST(SplineConstruct, UnitArc)
{
  float *full = Y3d_CreateUnitArc(4, nullptr, 0, 360);
  const float circle[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(full[2 * i], circle[i][0], 1e-6f) << i;
    EXPECT_NEAR(full[2 * i + 1], circle[i][1], 1e-6f) << i;
  }
  free(full);
  // A quarter: five points, the last at 90 degrees; the caller's array is used.
  float quarter[10];
  for (float &v : quarter)
    v = -9;
  EXPECT_EQ(Y3d_CreateUnitArc(4, quarter, 0, 90), quarter);
  EXPECT_NEAR(quarter[8], 0, 1e-6f);
  EXPECT_NEAR(quarter[9], 1, 1e-6f);
  EXPECT_NEAR(quarter[2], 0.9238795f, 1e-6f);
}

TEST(SplineConstruct, RoundedRectangle)
{
  int count = 0;
  float *p = Y3d_RectangleSetPoints(2, nullptr, &count, 0, 0, 10, 4, 7, 2, 0);
  ASSERT_EQ(count, 12);
  // The radius is limited to a third of the height: 4/3.
  const float r = 4.0f / 3;
  ExpectPoint(p, r, 0, 7);                 // (x0 + r, y0)
  ExpectPoint(p + 3 * 2, 0, r, 7);         // (x0, y0 + r)
  ExpectPoint(p + 3 * 3, 0, 4 - r, 7);     // (x0, y1 - r)
  ExpectPoint(p + 3 * 5, r, 4, 7);         // (x0 + r, y1)
  ExpectPoint(p + 3 * 6, 10 - r, 4, 7);    // (x1 - r, y1)
  ExpectPoint(p + 3 * 8, 10, 4 - r, 7);    // (x1, y1 - r)
  ExpectPoint(p + 3 * 9, 10, r, 7);        // (x1, y0 + r)
  ExpectPoint(p + 3 * 11, 10 - r, 0, 7);   // (x1 - r, y0)
  free(p);

  // Below the minimum radius: the four corners.
  float corners[12];
  EXPECT_EQ(Y3d_RectangleSetPoints(2, corners, &count, 0, 0, 10, 4, 1, 0.5f, 1), corners);
  EXPECT_EQ(count, 4);
  const float expected[4][3] = {{0, 0, 1}, {0, 4, 1}, {10, 4, 1}, {10, 0, 1}};
  EXPECT_EQ(memcmp(corners, expected, sizeof expected), 0);

  // Reversed corners round towards the inside all the same.
  p = Y3d_RectangleSetPoints(1, nullptr, nullptr, 10, 4, 0, 0, 0, 1, 0);
  ExpectPoint(p, 9, 4, 0);
  ExpectPoint(p + 3, 10, 3, 0);
  free(p);
}

// ---- CSV ----

struct Read {
  int result = 0;
  std::vector<Y3dSpline *> splines;
};

Read ReadCSV(const std::string &text, int64_t length = -1)
{
  Y3dSpline **list = nullptr;
  int64_t count = 0;
  Read r;
  r.result = Y3dSplines_ReadFromCSV(text.data(), length < 0 ? (int64_t)text.size() : length, &list,
                                    &count);
  r.splines.assign(list, list + count);
  free(list);
  return r;
}

void Release(Read &r)
{
  for (Y3dSpline *s : r.splines)
    Delete(s);
}

std::string Name(const Y3dSpline *s) { return s->Geometry.Object.Header.Name; }

// The CVs of a spline as "x y z" lines.
std::string CVs(const Y3dSpline *s)
{
  std::ostringstream out;
  for (int64_t i = 0; i < s->NumOfCVs; i++)
    out << s->CVs[i].Position[0] << ' ' << s->CVs[i].Position[1] << ' ' << s->CVs[i].Position[2]
        << '\n';
  return out.str();
}

TEST(SplineCSV, Texts)
{
  const struct {
    std::string text;
    std::vector<std::string> names, cvs;
  } cases[] = {
    {"x,y\n1,2\n3,4\n", {"x - y"}, {"1 2 0\n3 4 0\n"}},
    // The last field is dropped when the buffer ends without a line end.
    {"a,b,c,d\n1,2,3,4\n5,6,7,8", {"a - b", "c - d"}, {"1 2 0\n5 6 0\n", "3 4 0\n7 0 0\n"}},
    {std::string("a,b,c,d\n1,2,3,4\n5,6,7,8\0", 24), {"a - b", "c - d"},
     {"1 2 0\n5 6 0\n", "3 4 0\n7 8 0\n"}},
    {"x,y,z\n1,2,3\n", {"x"}, {"1 2 3\n"}},
    {"t\n0\n1\n", {"t"}, {"0 0 0\n1 0 0\n"}},
    // Odd columns beyond the third have no spline and are stored nowhere.
    {"x,y,z,w,v\n1,2,3,4,5\n6,7,8,9,10\n", {"x"}, {"1 2 3\n6 7 8\n"}},
    // Fields beyond the header's columns are ignored; short lines leave zeros.
    {"x,y\n1,2,3\n4\n", {"x - y"}, {"1 2 0\n4 0 0\n"}},
    // Full numbers with exponents; empty lines and CRLF line ends.
    {"x,y\r\n2.5e+01,-1.5E-1\r\n\r\n\n 7 ,+3\r\n", {"x - y"}, {"25 -0.15 0\n7 3 0\n"}},
    // Empty names count; a NUL ends the header and the text.
    {std::string("p,,q\0" "1,2,3\n", 12), {"p"}, {""}},
    // A header cut off by the end of the buffer loses the name being read.
    {"a,b,c", {"a - b"}, {""}},
  };
  for (const auto &c : cases) {
    Read r = ReadCSV(c.text);
    EXPECT_EQ(r.result, 0) << c.text;
    ASSERT_EQ(r.splines.size(), c.names.size()) << c.text;
    for (size_t s = 0; s < c.names.size(); s++) {
      EXPECT_EQ(Name(r.splines[s]), c.names[s]) << c.text;
      EXPECT_EQ(CVs(r.splines[s]), c.cvs[s]) << c.text;
      EXPECT_EQ(r.splines[s]->Type, Y3DSPLINE_LINEAR);
      EXPECT_EQ(r.splines[s]->NumOfCVsAllocated, r.splines[s]->NumOfCVs);
    }
    Release(r);
  }
}

TEST(SplineCSV, ColoursAndFailures)
{
  // One spline keeps the default colour; several get the table's, by index mod 8.
  Read one = ReadCSV("x,y\n");
  ASSERT_EQ(one.splines.size(), 1u);
  EXPECT_FALSE(one.splines[0]->UseCustomColor);
  EXPECT_EQ(one.splines[0]->RGBAColor[0], 0.0f);
  Release(one);
  std::string header;
  for (int i = 0; i < 18; i++)
    header += (i ? "," : "") + std::to_string(i);
  Read many = ReadCSV(header + "\n");
  ASSERT_EQ(many.splines.size(), 9u);
  const float colours[9][3] = {{0.75f, 0, 0}, {0, 0.75f, 0},     {0, 0, 0.75f},
                               {0, 0.75f, 0.75f}, {0.75f, 0, 0.75f}, {0.75f, 0.75f, 0},
                               {0.75f, 0.5f, 0},  {0.75f, 0.75f, 0.75f}, {0.75f, 0, 0}};
  for (int s = 0; s < 9; s++) {
    EXPECT_TRUE(many.splines[s]->UseCustomColor);
    EXPECT_EQ(memcmp(many.splines[s]->RGBAColor, colours[s], sizeof colours[s]), 0) << s;
    EXPECT_EQ(many.splines[s]->RGBAColor[3], 1.0f);
  }
  EXPECT_EQ(Name(many.splines[8]), "16 - 17");
  Release(many);

  Y3dSpline **list = nullptr;
  int64_t count = 0;
  EXPECT_EQ(Y3dSplines_ReadFromCSV(nullptr, 5, &list, &count), YRES_NO_DATA);
  EXPECT_EQ(Y3dSplines_ReadFromCSV("x,y\n", 0, &list, &count), YRES_NO_DATA);
  EXPECT_EQ(Y3dSplines_ReadFromCSV("", 1, &list, &count), 0);  // a NUL: one empty name
  ASSERT_EQ(count, 1);
  Delete(list[0]);
  free(list);
}

std::string ReadFile(const std::string &name)
{
  std::ifstream in(std::string(YLV_FUZZ_CORPUS_DIR) + "/SplineCSV_fuzz/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SplineCSV, FilesOfOtherPrograms)
{
  // Python's csv module: two column pairs, CRLF lines.
  Read r = ReadCSV(ReadFile("python-csv.csv"));
  ASSERT_EQ(r.splines.size(), 2u);
  EXPECT_EQ(Name(r.splines[0]), "t - sin");
  EXPECT_EQ(Name(r.splines[1]), "t2 - cos");
  ASSERT_EQ(r.splines[1]->NumOfCVs, 5);
  EXPECT_EQ(r.splines[1]->CVs[4].Position[0], 1.0f);
  EXPECT_EQ(r.splines[1]->CVs[4].Position[1], 0.540302f);
  Release(r);

  // numpy.savetxt: three columns in exponent form.
  r = ReadCSV(ReadFile("numpy-savetxt.csv"));
  ASSERT_EQ(r.splines.size(), 1u);
  EXPECT_EQ(Name(r.splines[0]), "x");
  EXPECT_EQ(CVs(r.splines[0]), "0 0 0\n25 -0.5 0.001\n1250 3.75 -200000\n");
  Release(r);

  // A spreadsheet's export with CRLF lines.
  r = ReadCSV(ReadFile("spreadsheet-crlf.csv"));
  ASSERT_EQ(r.splines.size(), 1u);
  EXPECT_EQ(Name(r.splines[0]), "Time - Value");
  EXPECT_EQ(CVs(r.splines[0]), "0 1.5 0\n0.5 2 0\n1 -3.25 0\n");
  Release(r);
}

} // namespace spline_construct_test
