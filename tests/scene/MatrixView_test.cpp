// Viewing and projection matrices against GLM's lookAt, ortho, frustum and
// perspective, and un-projection against Mesa's GLU.
#include "MathTest.h"

#include <GL/glu.h>

namespace matrixview_test {

using namespace math_test;

TEST(Y3dMatrixView, ProjectionsMatchGlm)
{
  const struct {
    float l, r, b, t, n, f;
  } boxes[] = {{-1, 1, -1, 1, 1, 10}, {-2.5f, 1.5f, -0.75f, 1.25f, 0.1f, 1000}, {0, 640, 480, 0, -1, 1}};
  for (const auto &v : boxes) {
    Y3dMatrix m;
    Y3dMatrix_SetOrtho(m, v.l, v.r, v.b, v.t, v.n, v.f);
    EXPECT_TRUE(Near(m, glm::ortho(v.l, v.r, v.b, v.t, v.n, v.f), 1e-6));
    // A frustum needs a near distance above zero, so the third box, a window with y pointing down
    // and depth from -1 to 1, is tried only as an orthographic view.
    if (v.n > 0) {
      Y3dMatrix_SetFrustum(m, v.l, v.r, v.b, v.t, v.n, v.f);
      glm::mat4 expected = glm::frustum(v.l, v.r, v.b, v.t, v.n, v.f);
      for (int i = 0; i < 16; i++)
        EXPECT_FLOAT_EQ(m[i], glm::value_ptr(expected)[i]) << i;
    }
  }

  const struct {
    float fov, aspect, n, f;
  } views[] = {{45, 4.0f / 3, 0.1f, 100}, {90, 1, 1, 2}, {10, 2.35f, 0.01f, 1e5f}};
  // The field of view is given to us in degrees and to GLM in radians. The last view has a depth
  // ratio of ten million, which tests the rounding of the two depth terms.
  for (const auto &v : views) {
    Y3dMatrix m;
    Y3dMatrix_SetPerspective(m, v.fov, v.aspect, v.n, v.f);
    glm::mat4 expected = glm::perspective(glm::radians(v.fov), v.aspect, v.n, v.f);
    // Compared to within a few units in the last place, since elements of very different size
    // would make one absolute tolerance too loose or too tight.
    for (int i = 0; i < 16; i++)
      EXPECT_FLOAT_EQ(m[i], glm::value_ptr(expected)[i]) << i;
  }
}

TEST(Y3dMatrixView, LookAtMatchesGlmForAPerpendicularUnitUp)
{
  const float eye[3] = {3, 4, 5}, interest[3] = {-1, 0.5f, 2};
  glm::vec3 f = glm::normalize(glm::make_vec3(interest) - glm::make_vec3(eye));
  // The first cross product gives the side vector, the second an up that is perpendicular to f.
  // Only such an up of unit length gives GLM's matrix, because SetLookAt does not normalise the
  // rows it derives from up.
  glm::vec3 up = glm::normalize(glm::cross(glm::cross(f, glm::vec3(0, 1, 0)), f));
  glm::mat4 expected = glm::lookAt(glm::make_vec3(eye), glm::make_vec3(interest), up);

  Y3dMatrix view, inverse;
  Y3dMatrix_SetLookAt(view, eye, interest, glm::value_ptr(up));
  EXPECT_TRUE(Near(view, expected, 1e-5));
  Y3dMatrix_SetLookAtInv(inverse, eye, interest, glm::value_ptr(up));
  EXPECT_TRUE(Near(inverse, glm::inverse(expected), 1e-5));

  // LookAt multiplies the same view onto a matrix.
  Y3dMatrix m, product;
  Y3dMatrix_LoadTranslation(m, 1, 2, 3);
  Y3dMatrix_Copy(m, product);
  // Mult4x4 applies its first operand first, so this leaves translation * view in product. LookAt
  // must give the same bits.
  Y3dMatrix_Mult4x4(view, product);
  Y3dMatrix_LookAt(m, eye, interest, glm::value_ptr(up));
  EXPECT_EQ(0, memcmp(m, product, sizeof m));
}

TEST(Y3dMatrixView, LookAtNormalisesOnlyTheViewingDirection)
{
  // This up is about 2.08 long and not perpendicular to the view, so the missing normalisation
  // shows.
  const float eye[3] = {0, 0, 5}, interest[3] = {1, 1, 0}, up[3] = {0.5f, 2, 0.25f};
  Y3dMatrix view, defaultUp, unitUp;
  Y3dMatrix_SetLookAt(view, eye, interest, up);
  glm::mat4 expected = glm::lookAt(glm::make_vec3(eye), glm::make_vec3(interest), glm::make_vec3(up));
  // Rows 0 and 1 (with their translations) are GLM's times their lengths;
  // row 2 is -f.
  for (int row = 0; row < 3; row++) {
    // The matrices are stored by column, so a row is gathered from every fourth element.
    glm::vec3 r(view[row], view[4 + row], view[8 + row]);
    float length = glm::length(r);
    if (row == 2) {
      EXPECT_NEAR(length, 1, 1e-6);
    } else {
      EXPECT_GT(fabsf(length - 1), 0.01f);
    }
    // The fourth column is divided too: the translation of a row carries the same factor as its
    // axis.
    for (int c = 0; c < 4; c++)
      EXPECT_NEAR(view[4 * c + row] / length, expected[c][row], 1e-5) << row << "," << c;
  }

  const float yUp[3] = {0, 1, 0};
  // A null up stands for (0, 1, 0), with identical bits.
  Y3dMatrix_SetLookAt(defaultUp, eye, interest, nullptr);
  Y3dMatrix_SetLookAt(unitUp, eye, interest, yUp);
  EXPECT_EQ(0, memcmp(defaultUp, unitUp, sizeof unitUp));

  // Eye on the point of interest: no direction, zero rows in the 3x3 part.
  Y3dMatrix_SetLookAt(view, eye, eye, nullptr);
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
    EXPECT_EQ(view[i], 0) << i;
  EXPECT_EQ(view[15], 1);
}

// Window points un-projected as gluUnProject does, for perspective and
// orthographic views; singular products and points at infinity give 0.
TEST(Y3dMatrixView, UnProjectMatchesGlu)
{
  Y3dMatrix projections[2], view;
  Y3dMatrix_SetPerspective(projections[0], 50, 1.5f, 0.5f, 200);
  Y3dMatrix_SetOrtho(projections[1], -4, 4, -3, 3, -10, 10);
  const float eye[3] = {3, 4, 10}, interest[3] = {0, 1, 0};
  Y3dMatrix_SetLookAt(view, eye, interest, nullptr);
  const int64_t viewport[4] = {10, 20, 640, 480};
  const GLint glViewport[4] = {10, 20, 640, 480};
  // With the viewport at (10, 20) and 640 by 480 in size, (10, 20) is its lower left corner and
  // (330, 260) its centre. Depths of 0 and 1 lie on the near and far planes.
  const double windows[][3] = {{10, 20, 0}, {330, 260, 0.5}, {649, 499, 1}, {100.5, 400.25, 0.9}};
  for (const Y3dMatrix &projection : projections)
    for (const auto &w : windows) {
      GLdouble model[16], proj[16], x, y, z;
      for (int i = 0; i < 16; i++)
        model[i] = view[i], proj[i] = projection[i];
      ASSERT_EQ(gluUnProject(w[0], w[1], w[2], model, proj, glViewport, &x, &y, &z), GL_TRUE);
      float p[3];
      ASSERT_EQ(Y3d_UnProject(viewport, projection, view, p, w[0], w[1], w[2]), 1);
      // The allowance grows with the largest coordinate and never falls below 1e-4, because our
      // results are floats while GLU computes in double.
      const double tolerance = 1e-4 * std::max({1.0, fabs(x), fabs(y), fabs(z)});
      EXPECT_NEAR(p[0], x, tolerance);
      EXPECT_NEAR(p[1], y, tolerance);
      EXPECT_NEAR(p[2], z, tolerance);
    }

  Y3dMatrix singular = {};
  float p[3] = {7, 7, 7};
  EXPECT_EQ(Y3d_UnProject(viewport, singular, view, p, 0, 0, 0), 0);
  // A refused call leaves the output as it was.
  EXPECT_EQ(p[0], 7);
  // A projection whose inverse sends the far window centre to w = 0.
  Y3dMatrix infinite;
  // This matrix can be inverted (its determinant is -1), so the refusal is not the singular case
  // again. It maps z to z + w and w to z, so its inverse gives w = z - w. The window centre at
  // depth 1 is (0, 0, 1, 1) in clip space, and w becomes 1 - 1 = 0.
  Y3dMatrix_LoadIdentity(infinite);
  infinite[15] = 0;
  infinite[11] = 1;
  infinite[14] = 1;
  EXPECT_EQ(Y3d_UnProject(viewport, infinite, Y3d_IdentityMatrix, p, 330, 260, 1), 0);
}

} // namespace matrixview_test
