// Geometric tests: triangle normals, distances, collinearity, 2D segment
// intersection with its codes, and rectangle visibility.
#include "MathTest.h"

namespace geometrictest_test {

using namespace math_test;

TEST(Y3dGeometricTest, TriangleNormals)
{
  const float p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0}, p2[3] = {0, 3, 0}, far[3] = {4, 0, 0};
  float n[3];
  // The edges (2,0,0) and (0,3,0) have the cross product (0,0,6), which comes back at unit length.
  // Swapping two corners, as below, flips the sign.
  Y3d_TriangleNormal(p0, p1, p2, n);
  const float z[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
  EXPECT_TRUE(Near(n, z, 3, 0));
  Y3d_TriangleNormal(p0, p2, p1, n);
  const float minusZ[3] = {0, 0, -1};
  EXPECT_TRUE(Near(n, minusZ, 3, 0));
  // far lies on the line through p0 and p1, so there is no normal. The result has to be exactly
  // zero, not the NaN that dividing by a zero length would give.
  Y3d_TriangleNormal(p0, p1, far, n);
  EXPECT_TRUE(Near(n, zero, 3, 0));
}

TEST(Y3dGeometricTest, Distances)
{
  const float p0[3] = {1, 1, 0};
  // The line runs through p0 and the first triple, and the last triple is the point measured. Here
  // the line is y = 1 and the point (5,4,0), 3 away.
  EXPECT_FLOAT_EQ(Y3d_PointDistanceFromLine3D(p0, 3, 1, 0, 5, 4, 0), 3);
  EXPECT_FLOAT_EQ(Y3d_PointDistanceFromLine3D(p0, 1, 1, 2, 1, 4, 7), 3);
  // Two equal line points: the distance from that point.
  EXPECT_FLOAT_EQ(Y3d_PointDistanceFromLine3D(p0, 1, 1, 0, 4, 5, 0), 5);

  // The plane passes through the origin and is given by its normal, which need not have unit
  // length: the dot product -3 divided by the length 2 is -1.5. The sign tells the side.
  const float plane[3] = {0, 0, 2}, p[3] = {7, -3, -1.5f};
  EXPECT_FLOAT_EQ(Y3d_PointDistanceFromPlane3D(p, plane), -1.5f);
}

TEST(Y3dGeometricTest, CollinearMeansOnTheSameSide)
{
  // r has to lie in the same direction from p as q does, so (-1,0) fails although it is on the
  // line. When q equals p there is no direction to compare, and the answer is 1.
  const struct {
    float p[2], q[2], r[2];
    int colinear;
  } cases[] = {
      {{0, 0}, {1, 0}, {2, 0}, 1},      {{0, 0}, {1, 0}, {-1, 0}, 0},
      {{0, 0}, {1, 1}, {3, 3}, 1},      {{0, 0}, {1, 0}, {2, 0.001f}, 0},
      {{0, 0}, {100, 0}, {200, 0.00001f}, 1}, // within 3e-5 of the summed extent
      {{5, 5}, {5, 5}, {7, 1}, 1},      // q on p
  };
  for (const auto &c : cases)
    EXPECT_EQ(Y3d_Colinear2D(c.p, c.q, c.r), c.colinear)
        << c.q[0] << "," << c.q[1] << " " << c.r[0] << "," << c.r[1];
}

TEST(Y3dGeometricTest, SegmentIntersections)
{
  const struct {
    float a[2], b[2], c[2], d[2];
    int code;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, Y3D_2DINTERSECT_CROSS},
      {{0, 0}, {2, 2}, {3, 0}, {5, -2}, Y3D_2DINTERSECT_NONE},   // lines cross outside
      {{0, 0}, {2, 2}, {0, 1}, {1, 1}, Y3D_2DINTERSECT_NONE},    // touching an end of C→D
      {{0, 0}, {1, 0}, {1, 0}, {1, 1}, Y3D_2DINTERSECT_SHARED_END},
      {{0, 0}, {1, 0}, {0, 0}, {0, 1}, Y3D_2DINTERSECT_SHARED_START},
      {{0, 0}, {1, 0}, {0, 1}, {0, 0}, Y3D_2DINTERSECT_SHARED_END},
      {{0, 0}, {1, 0}, {1, 1}, {1, 0}, Y3D_2DINTERSECT_SHARED_END},
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, Y3D_2DINTERSECT_NONE},    // collinear: parallel
      // Long segments folding back along one line are not parallel to 1e-5.
      {{0, 0}, {1000, 0}, {0, 0}, {500, 0.00001f}, Y3D_2DINTERSECT_OVERLAP_START},
      {{0, 0}, {1000, 0}, {500, 0.00001f}, {0, 0}, Y3D_2DINTERSECT_OVERLAP_START},
      {{0, 0}, {1000, 0}, {0, 0}, {-500, 0.00001f}, Y3D_2DINTERSECT_SHARED_START},
      {{0, 0}, {1000, 0}, {1000, 0}, {500, 0.00001f}, Y3D_2DINTERSECT_OVERLAP_END},
      {{0, 0}, {1000, 0}, {500, 0.00001f}, {1000, 0}, Y3D_2DINTERSECT_OVERLAP_END},
      {{0, 0}, {1000, 0}, {1000, 0}, {1500, 0.00001f}, Y3D_2DINTERSECT_SHARED_END},
  };
  for (const auto &c : cases) {
    // The values -7 show whether the output was written. Only a proper crossing may change it.
    float out[2] = {-7, -7};
    int code = Y3d_2DIntersection(out, c.a[0], c.a[1], c.b[0], c.b[1], c.c[0], c.c[1], c.d[0], c.d[1]);
    EXPECT_EQ(code, c.code) << c.c[0] << "," << c.c[1] << " " << c.d[0] << "," << c.d[1];
    int crossing = Y3d_Intersect2D(c.a[0], c.a[1], c.b[0], c.b[1], c.c[0], c.c[1], c.d[0], c.d[1]);
    // The yes or no version must agree with the codes: 1, 12 and 13 count as an intersection,
    // while merely sharing an end does not.
    EXPECT_EQ(crossing, c.code == 1 || c.code == 12 || c.code == 13);
    if (code != Y3D_2DINTERSECT_CROSS) {
      EXPECT_EQ(out[0], -7);
      EXPECT_EQ(out[1], -7);
    }
  }
  float out[2];
  ASSERT_EQ(Y3d_2DIntersection(out, 0, 0, 2, 2, 0, 2, 2, 0), Y3D_2DINTERSECT_CROSS);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 1);
}

TEST(Y3dGeometricTest, RectangleVisibility)
{
  Y3dMatrix identity, scaled;
  Y3dMatrix_LoadIdentity(identity);
  Y3dMatrix_LoadIdentity(scaled);
  Y3dMatrix_Scale(scaled, 0.1f, 0.1f, 1);
  // The sizes are full widths around the centre, and a corner must fall inside the square from -1
  // to 1. Scaled by 0.1, the rectangle at x = 15 with width 20 runs from 0.5 to 2.5 and is
  // visible. With width 1 it starts at 1.45 and is not.
  const struct {
    const float *m;
    float cx, cy, w, h;
    int visible;
  } cases[] = {
      {identity, 0, 0, 1, 1, 1},
      {identity, 0.9f, 0.9f, 0.1f, 0.1f, 1},
      {identity, 1.5f, 0, 0.5f, 0.5f, 0},
      {identity, 0, 0, 4, 4, 0}, // covers the square with no corner inside
      {identity, 1.2f, 1.2f, 0.4f, 0.4f, 0}, // a corner exactly on the edge
      {scaled, 15, 0, 20, 1, 1},
      {scaled, 15, 0, 1, 1, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Y3d_RectangleVisible(c.m, c.cx, c.cy, c.w, c.h), c.visible) << c.cx << " " << c.cy;
}

TEST(Y3dGeometricTest, ComplexProductsMayOverwriteAnOperand)
{
  float a[2] = {1, 2}, b[2] = {3, -1};
  // (1 + 2i)(3 - i) = 5 + 5i. The output is also the first operand, so both parts must be computed
  // before either is stored. Writing the real part first would make the imaginary part 5 * -1 + 2
  // * 3 = 1.
  Y3d_Complexmult(a, b, a);
  EXPECT_EQ(a[0], 5);
  EXPECT_EQ(a[1], 5);
}

} // namespace geometrictest_test
