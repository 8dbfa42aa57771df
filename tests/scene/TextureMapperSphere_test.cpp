// The enclosing-sphere mappers: the shared step with its wire sphere, and the
// spherical, fish-eye, angle-map and mirror-sphere formulas.
#include "MapperTest.h"

#include <cmath>

namespace texture_mapper_sphere_test {

using namespace mapper_test;
using poly_test::Vertices;

const auto kUnitPair = Vertices({{-1, 0, 0}, {1, 0, 0}});

TEST(Y3dMinSphereMapper, SphereAndWireSphereRanges)
{
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperSpherical_class);
  EXPECT_EQ(Y3d_MinSphereBasedTextureMapperUpdate(kUnitPair.data(), 1, 16, m), YRES_NO_DATA);
  const struct {
    float SOffset, SScaling, TOffset, TScaling;
    int32_t SCount, TCount;
    float B, G, A, V;
    int32_t O, W, LonSteps, LatSteps;
  } cases[] = {
    {0, 1, 0, 1, 1, 1, 0, 360, 90, -90, 18, 12, 2, 2},
    {0, 1, 0, 1, 2, 3, 0, 360, 90, -90, 9, 4, 2, 2},
    {0.25f, 0.5f, 0.5f, 0.25f, 1, 1, 90, 270, 0, -45, 9, 3, 2, 2},
    {-3, 1, -1, 1, 1, 1, -720, -360, 90, 90, 18, 1, 2, 1}, // clamped ranges
    {0, 1, 0, 1, 0, 0, 0, 360, 90, -90, 1, 1, 2, 2},       // no counts: one line
  };
  for (const auto &c : cases) {
    m->SOffset = c.SOffset;
    m->SScaling = c.SScaling;
    m->TOffset = c.TOffset;
    m->TScaling = c.TScaling;
    m->SCount = c.SCount;
    m->TCount = c.TCount;
    ASSERT_EQ(Y3d_MinSphereBasedTextureMapperUpdate(kUnitPair.data(), 2, 16, m), 0);
    auto *sphere = (Y3dTextureMapperSphere *)m;
    EXPECT_EQ(sphere->Center[0], 0);
    EXPECT_FLOAT_EQ(sphere->Radius, 1.0001f); // the smallest sphere and its slack
    EXPECT_EQ(m->MapTOffset, c.TOffset);
    // The display mesh: one row of vertices per latitude step on the sphere,
    // a closed ring when the longitudes go round.
    const int64_t A = (int64_t)c.SCount * c.O * c.LonSteps, R = (int64_t)c.TCount * c.W * c.LatSteps;
    if (A == 0)
      continue;
    const int64_t T = fabsf(c.G - c.B) == 360 ? A : A + 1;
    const Y3dVertexGeometry &v = Display(m)->VertexGeometry;
    ASSERT_EQ(v.NumOfVertices, T * (R + 1)) << c.SOffset << " " << c.SCount;
    for (int64_t i = 0; i < v.NumOfVertices; i++) {
      const float *p = (const float *)((const char *)v.Vertices + i * v.VertexSize);
      EXPECT_NEAR(sqrtf(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0001f, 1e-5f);
    }
    EXPECT_GT(Display(m)->NumOfEdges, 0);
  }
  EXPECT_STREQ(Display(m)->VertexGeometry.Geometry.Object.Header.Name, "Spherical");
  Release(m);
}

TEST(Y3dTextureMapperSpherical, LongitudeLatitudeAndInverse)
{
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperSpherical_class);
  ASSERT_EQ(Update(m, kUnitPair), 0);
  const struct {
    std::array<float, 3> P;
    float S, T, Tolerance;
  } cases[] = {
    {{0, 0, 1}, 0.5f, 0.5f, 1e-6f},   // the half turn sends +Z to longitude pi
    {{1, 0, 0}, 0.75f, 0.5f, 1e-6f},
    {{0, 1, 0}, -1, 0, 1e-6f},        // the north pole (s unchecked)
    {{0, -1, 0.001f}, -1, 1, 1e-3f},  // just above the south pole
  };
  for (const auto &c : cases) {
    Y3dST st = Map(m, c.P, c.P);
    if (c.S >= 0) {
      EXPECT_NEAR(st.ST[0], c.S, c.Tolerance) << c.P[0] << "," << c.P[1] << "," << c.P[2];
    }
    EXPECT_NEAR(st.ST[1], c.T, c.Tolerance) << c.P[0] << "," << c.P[1] << "," << c.P[2];
  }
  EXPECT_LT(Map(m, {0, -1, 0.001f}).ST[1], 1);
  // The tangent runs along the turn: a unit vector in the horizontal plane.
  Y3dST st = Map(m, {0, 0, 1}, {0, 0, 1});
  EXPECT_NEAR(std::hypot(st.TexTangent[0], st.TexTangent[2]), 1, 1e-5);
  EXPECT_NEAR(st.TexTangent[1], 0, 1e-6);

  // InvMapPoint of the image's middle: the direction of +Z from the centre.
  Y3dTextureMapperInvMap out;
  const float middle[2] = {0.5f, 0.5f};
  ASSERT_EQ(Y3dTextureMapperSpherical_class.InvMapPoint(m, middle, &out), 0);
  EXPECT_NEAR(out.Direction[0], 0, 1e-5);
  EXPECT_NEAR(out.Direction[2], 1, 1e-5);
  EXPECT_NEAR(out.Point[2], 1, 2e-4);
  EXPECT_NEAR(out.Distance, 1, 2e-4);
  EXPECT_NEAR(out.Weight, 1, 1e-6);
  EXPECT_FLOAT_EQ(out.HalfAngle, 1.5707963f);
  // Beyond the repeats: uncovered.
  m->SScaling = 0.25f; // four repeats' worth of longitude, one allowed
  Update(m, kUnitPair);
  EXPECT_EQ(Map(m, {0, 0, 1}).ST[0], Y3D_ST_UNCOVERED);
  Release(m);
}

TEST(Y3dTextureMapperFishEye, AxisAndRim)
{
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperFishEye_class);
  ASSERT_EQ(Update(m, kUnitPair), 0);
  EXPECT_EQ(m->SCount, 6);
  EXPECT_EQ(m->TCount, 6);
  // WorldToMapper turns half about Y: world -Z is the mapper's +Z, world -X
  // its +X.
  const struct {
    std::array<float, 3> P;
    float S, T;
  } cases[] = {{{0, 0, -1}, 0.5f, 0.5f}, {{0, 0, 1}, 0.5f, 0.5f}, {{-1, 0, 0}, 0, 0.5f},
               {{0, 1, 0}, 0.5f, 0}, {{0, 0, 0}, 0.5f, 0.5f}};
  for (const auto &c : cases) {
    Y3dST st = Map(m, c.P);
    EXPECT_NEAR(st.ST[0], c.S, 1e-5) << c.P[0] << "," << c.P[1] << "," << c.P[2];
    EXPECT_NEAR(st.ST[1], c.T, 1e-5) << c.P[0] << "," << c.P[1] << "," << c.P[2];
  }
  Release(m);
}

TEST(Y3dTextureMapperAngleMap, CentreRimAndTheAxis)
{
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperAngleMap_class);
  ASSERT_EQ(Update(m, kUnitPair), 0);
  const struct {
    std::array<float, 3> P;
    float S, T;
  } cases[] = {
    {{0.001f, 0, 1}, 0.5f, 0.5f}, // close to +Z: close to the centre
    {{0, 0, 1}, 0.5f, 0.5f},      // on +Z: the centre, not 0/0
    {{1, 0, 0}, 0.25f, 0.5f},     // 90 degrees towards +X: left of the centre
    {{0, 1, 0}, 0.5f, 0.25f},
    {{0, 0, -1}, Y3D_ST_UNCOVERED, Y3D_ST_UNCOVERED}, // -Z: the whole rim, no point
    {{0, 0, 0}, Y3D_ST_UNCOVERED, Y3D_ST_UNCOVERED},
  };
  for (const auto &c : cases) {
    Y3dST st = Map(m, c.P);
    EXPECT_NEAR(st.ST[0], c.S, 1e-3) << c.P[0] << "," << c.P[1] << "," << c.P[2];
    EXPECT_NEAR(st.ST[1], c.T, 1e-3) << c.P[0] << "," << c.P[1] << "," << c.P[2];
  }
  // Near -Z the coordinates reach the rim of the disc.
  Y3dST rim = Map(m, {0.001f, 0, -1});
  EXPECT_NEAR(rim.ST[0], 0, 1e-3);
  Release(m);
}

TEST(Y3dTextureMapperMirrorSphere, BallImage)
{
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperMirrorSphere_class);
  auto *p = (Y3dTextureMapperMirrorSphere *)m;
  EXPECT_EQ(p->Radius, 0.025f);
  EXPECT_EQ(p->ViewDistance, 1);
  ASSERT_EQ(Update(m, kUnitPair), 0);
  EXPECT_FLOAT_EQ(p->Ratio, 40);
  EXPECT_NEAR(p->Rim, std::sin(M_PI / 2 - std::atan(1 / 40.0)), 1e-6);
  // Towards the viewer: the middle of the ball's image.
  Y3dST st = Map(m, {0, 0, 1});
  EXPECT_EQ(st.ST[0], 0.5f);
  EXPECT_EQ(st.ST[1], 0.5f);
  // Straight away from the viewer: beyond the rim.
  EXPECT_EQ(Map(m, {0, 0, -1}).ST[0], Y3D_ST_UNCOVERED);
  // Sideways directions land inside the image, mirrored in x, farther out
  // the farther back they point.
  Y3dST side = Map(m, {1, 0, 0}), back = Map(m, {1, 0, -1});
  for (const Y3dST &s : {side, back}) {
    ASSERT_NE(s.ST[0], Y3D_ST_UNCOVERED);
    EXPECT_GE(s.ST[0], 0);
    EXPECT_LE(s.ST[0], 1);
    EXPECT_NEAR(s.ST[1], 0.5f, 1e-6);
  }
  EXPECT_GT(side.ST[0], 0.5f);
  EXPECT_GT(back.ST[0], side.ST[0]);
  Release(m);
}

// Near 90 degrees off the view axis the quartic has a double root, which
// single-precision rounding can push off the real line: the image must stay
// covered and continuous there, whatever the ball's distance.
TEST(Y3dTextureMapperMirrorSphere, ContinuousAcrossTheSideRing)
{
  for (float ratio : {2.0f, 5.0f, 40.0f, 100.0f}) {
    Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperMirrorSphere_class);
    auto *p = (Y3dTextureMapperMirrorSphere *)m;
    p->Radius = 1 / ratio;
    ASSERT_EQ(Update(m, kUnitPair), 0);
    float previous = 0.5f;
    for (int i = 0; i <= 2000; i++) {
      const double angle = (89.9 + i * 0.0001) * M_PI / 180;
      const Y3dST st = Map(m, {(float)std::sin(angle), 0, (float)std::cos(angle)});
      ASSERT_NE(st.ST[0], Y3D_ST_UNCOVERED) << ratio << " " << i;
      EXPECT_NEAR(st.ST[0], previous, i ? 0.002 : 0.5) << ratio << " " << i;
      previous = st.ST[0];
    }
    Release(m);
  }
}

} // namespace texture_mapper_sphere_test
