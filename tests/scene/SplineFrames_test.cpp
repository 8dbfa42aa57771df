// Frames along a spline: the automatic up vector and its start, fixed and
// CV normals, counts against the tessellation, parameters, a transformed
// copy, and per-CV requests on splines with fewer points than CVs.
#include "SceneTest.h"
#include "SplineTest.h"

namespace spline_frames_test {

using spline_helpers::Delete;
using spline_helpers::ExpectPoint;
using spline_helpers::NewSpline;

// Frames requested through the public call, with their outputs.
struct Frames {
  Y3dMatrix *F = nullptr;
  int64_t Allocated = 0;
  float *P = nullptr, *T = nullptr, *N = nullptr;
  ~Frames()
  {
    free(F);
    free(P);
    free(T);
    free(N);
  }
  int Get(Y3dSpline *s, int64_t count, int source = 0, const float *fixed = nullptr,
          const float *parameters = nullptr, const float *matrix = nullptr,
          float **cosines = nullptr)
  {
    return Y3dSpline_GetTransforms(s, matrix, parameters, count, source, fixed, &F, &Allocated, &P,
                                   &T, &N, cosines);
  }
  const float *Axis(int64_t i, int axis) const { return F[i] + 4 * axis; }
};

Y3dSpline *Tessellated(int type, const std::vector<std::vector<float>> &points, bool closed = false,
                       int32_t steps = 1)
{
  Y3dSpline *s = NewSpline(type, points, closed);
  s->LinearSteps = steps;
  for (int64_t i = 0; i < s->NumOfCVs; i++)
    s->CVs[i].Steps = steps;
  Y3dSpline_CreateLinearSegments(s);
  return s;
}

TEST(Y3dSpline_GetTransforms, AutomaticAndFixedUpVectors)
{
  Y3dSpline *alongX = Tessellated(Y3DSPLINE_LINEAR, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  Frames f;
  ASSERT_EQ(f.Get(alongX, -1), 0);
  for (int64_t i = 0; i < 3; i++) {
    ExpectPoint(f.Axis(i, 0), 0, -1, 0);
    ExpectPoint(f.Axis(i, 1), 0, 0, 1);
    ExpectPoint(f.Axis(i, 2), -1, 0, 0);
    ExpectPoint(f.P + i * 3, 5.0f * i, 0, 0);
    ExpectPoint(f.Axis(i, 3), 5.0f * i, 0, 0);
    ExpectPoint(f.T + i * 3, 1, 0, 0);
    ExpectPoint(f.N + i * 3, 0, 0, 1);
  }
  const float up[3] = {0, 1, 0};
  Frames fixed;
  ASSERT_EQ(fixed.Get(alongX, -1, 2, up), 0);
  for (int64_t i = 0; i < 3; i++) {
    ExpectPoint(fixed.Axis(i, 0), 0, 0, 1);
    ExpectPoint(fixed.Axis(i, 1), 0, 1, 0);
    ExpectPoint(fixed.N + i * 3, 0, 1, 0);
  }
  Delete(alongX);

  // The automatic start by the tangent's dominant axis.
  const struct {
    std::vector<float> To, Up;
  } starts[] = {{{0, 0, 10}, {1, 0, 0}},  {{0, 10, 0}, {0, 0, 1}},  {{10, 0, 5}, {0, 1, 0}},
                {{0, 10, 5}, {1, 0, 0}},  {{5, 0, 10}, {0, 1, 0}},  {{0, -10, 0}, {0, 0, 1}}};
  for (const auto &s : starts) {
    Y3dSpline *line = Tessellated(Y3DSPLINE_LINEAR, {{0, 0, 0}, s.To});
    Frames g;
    ASSERT_EQ(g.Get(line, -1), 0);
    // The up vector is the start's part across the tangent.
    float t[3] = {s.To[0], s.To[1], s.To[2]};
    const float length = sqrtf(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    const float along = (s.Up[0] * t[0] + s.Up[1] * t[1] + s.Up[2] * t[2]) / length;
    float n[3];
    for (int k = 0; k < 3; k++)
      n[k] = s.Up[k] - along * t[k] / length;
    const float nl = sqrtf(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    ExpectPoint(g.N, n[0] / nl, n[1] / nl, n[2] / nl);
    ExpectPoint(g.T + 3, t[0] / length, t[1] / length, t[2] / length); // one segment
    Delete(line);
  }
}

TEST(Y3dSpline_GetTransforms, NormalsFromTheCVs)
{
  Y3dSpline *s = Tessellated(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  const float normals[3][3] = {{0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
  for (int i = 0; i < 3; i++)
    memcpy(s->CVs[i].Normal, normals[i], sizeof normals[i]);
  Frames f;
  ASSERT_EQ(f.Get(s, -1, 1), 0);
  for (int i = 0; i < 3; i++) {
    ExpectPoint(f.Axis(i, 1), normals[i][0], normals[i][1], normals[i][2]);
    ExpectPoint(f.N + i * 3, normals[i][0], normals[i][1], normals[i][2]);
  }
  // One short normal switches the whole call to the automatic source.
  s->CVs[1].Normal[2] = 0.3f;
  Frames automatic, reference;
  ASSERT_EQ(automatic.Get(s, -1, 1), 0);
  ASSERT_EQ(reference.Get(s, -1, 0), 0);
  EXPECT_EQ(memcmp(automatic.F, reference.F, 3 * sizeof(Y3dMatrix)), 0);
  Delete(s);
}

TEST(Y3dSpline_GetTransforms, CountsParametersAndMatrix)
{
  std::vector<std::vector<float>> points;
  for (int i = 0; i < 10; i++)
    points.push_back({(float)i, (float)(i % 2), 0});
  Y3dSpline *s = Tessellated(Y3DSPLINE_LINEAR, points);
  ASSERT_EQ(s->NumOfLinearSegments, 9);
  Frames three, fifty;
  ASSERT_EQ(three.Get(s, 3), 0);
  EXPECT_EQ(three.Allocated, 3);
  ExpectPoint(three.P + 6, 2, 0, 0);
  ASSERT_EQ(fifty.Get(s, 50), 0);
  ExpectPoint(fifty.P + 27, 9, 1, 0);
  ExpectPoint(fifty.P + 30, 0, 0, 0);
  EXPECT_TRUE(Y3dMatrix_Equal(fifty.F[10], Y3d_IdentityMatrix)) << "only ten points";

  // Parameters: a negative one gives the identity at the origin.
  Y3dSpline *line = Tessellated(Y3DSPLINE_LINEAR, {{0, 0, 0}, {10, 0, 0}});
  const float u[3] = {0, 0.5f, -1};
  Frames p;
  std::string printed = scene_test::Printed([&] { EXPECT_EQ(p.Get(line, 3, 0, nullptr, u), 0); });
  EXPECT_NE(printed.find("PUs given"), std::string::npos);
  ExpectPoint(p.P + 3, 5, 0, 0);
  ExpectPoint(p.Axis(1, 1), 0, 0, 1);
  EXPECT_TRUE(Y3dMatrix_Equal(p.F[2], Y3d_IdentityMatrix));
  ExpectPoint(p.P + 6, 0, 0, 0);

  // A matrix moves a copy; the spline itself stays.
  Y3dMatrix m;
  Y3dMatrix_LoadTranslation(m, 0, 5, 0);
  Frames moved;
  ASSERT_EQ(moved.Get(line, -1, 0, nullptr, nullptr, m), 0);
  ExpectPoint(moved.P + 3, 10, 5, 0);
  EXPECT_EQ(line->LinearSegments[1], 0);

  // Angle cosines are reported as not computed.
  float *cosines = nullptr;
  Frames c;
  printed = scene_test::Printed([&] {
    EXPECT_EQ(c.Get(line, -1, 0, nullptr, nullptr, nullptr, &cosines), 0);
  });
  EXPECT_NE(printed.find("Requesting AngleCosines"), std::string::npos);
  free(cosines);
  Delete(line);
  Delete(s);
}

// A closed square: the first point's direction runs from the last corner
// before the closing point to the second.
TEST(Y3dSpline_GetTransforms, ClosedSplineAndFewerPointsThanCVs)
{
  Y3dSpline *square = Tessellated(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                  true);
  ASSERT_EQ(square->NumOfLinearSegments, 4);
  Frames f;
  ASSERT_EQ(f.Get(square, 5), 0);
  const float s = sqrtf(0.5f);
  ExpectPoint(f.T, s, -s, 0);
  ExpectPoint(f.T + 12, s, -s, 0); // the closing point as the first
  ExpectPoint(f.T + 3, s, s, 0);
  Delete(square);

  // An open B-spline with one step per segment has fewer points
  // than CVs: a per-CV request hands out what there is, then identities.
  Y3dSpline *cardinal =
      Tessellated(Y3DSPLINE_BSPLINE, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
  const int64_t points = cardinal->NumOfLinearSegments + 1;
  ASSERT_LT(points, cardinal->NumOfCVs);
  Frames c;
  ASSERT_EQ(c.Get(cardinal, -1), 0);
  for (int64_t i = points; i < cardinal->NumOfCVs; i++) {
    EXPECT_TRUE(Y3dMatrix_Equal(c.F[i], Y3d_IdentityMatrix)) << i;
    ExpectPoint(c.T + i * 3, 0, 0, 0);
    ExpectPoint(c.N + i * 3, 0, 0, 0);
  }
  Delete(cardinal);
}

// A spline of one point has no segment: one identity frame with the fixed
// tangent and normal, at the origin whatever the position array held.
TEST(Y3dSpline_GetTransforms, LonePoint)
{
  // A tessellation cut back to its first point.
  Y3dSpline *lone = Tessellated(Y3DSPLINE_LINEAR, {{3, 4, 5}, {6, 4, 5}});
  ASSERT_NE(lone->LinearSegments, nullptr);
  lone->NumOfLinearSegments = 0;
  for (int64_t count : {1, -1}) {
    Frames f;
    f.F = (Y3dMatrix *)malloc(sizeof(Y3dMatrix));
    f.Allocated = 1;
    f.P = (float *)malloc(3 * sizeof(float));
    f.P[0] = f.P[1] = f.P[2] = 7;
    ASSERT_EQ(f.Get(lone, count), 0);
    EXPECT_TRUE(Y3dMatrix_Equal(f.F[0], Y3d_IdentityMatrix)) << count;
    ExpectPoint(f.P, 0, 0, 0);
    ExpectPoint(f.T, 1, 0, 0);
    ExpectPoint(f.N, 0, 1, 0);
  }
  Delete(lone);
}

} // namespace spline_frames_test
