// The matrix core: products and their operand order, transposes, adjugates
// and inverses (against Eigen), translation, scale, projective point
// transformation, comparison and printing.
#include "MathTest.h"

namespace matrix_test {

using namespace math_test;

// Written out by hand, so that comparisons with it do not depend on Y3dMatrix_LoadIdentity.
const Y3dMatrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// For column vectors Mult4x4(a, b) leaves b * a in b, so a acts on a point before the old b does.
// The two halves swap the operands to tell the orders apart.
TEST(Y3dMatrix, MultiplyAppliesTheFirstOperandFirst)
{
  Y3dMatrix translate, scale;
  Y3dMatrix_LoadTranslation(translate, 1, 0, 0);
  Y3dMatrix_LoadIdentity(scale);
  Y3dMatrix_Scale(scale, 2, 2, 2);

  Y3dMatrix b;
  Y3dMatrix_Copy(scale, b);
  // The point is moved by 1 and then doubled, so the translation in element 12 becomes 2.
  Y3dMatrix_Mult4x4(translate, b);
  const Y3dMatrix scaledTranslation = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 0, 0, 1};
  EXPECT_TRUE(Y3dMatrix_Equal(b, scaledTranslation));

  Y3dMatrix_Copy(translate, b);
  // The point is doubled first and moved afterwards, so the translation stays 1.
  Y3dMatrix_Mult4x4(scale, b);
  const Y3dMatrix translationKept = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1};
  EXPECT_TRUE(Y3dMatrix_Equal(b, translationKept));
}

TEST(Y3dMatrix, ProductsMatchEigenWhereverTheyAreWritten)
{
  std::mt19937 random(1);
  for (int round = 0; round < 20; round++) {
    Y3dMatrix a, b, out;
    RandomMatrix(random, a);
    RandomMatrix(random, b);
    Y3dMatrix expected;
    // Eigen writes the factor applied first on the right, hence b * a for our (a, b).
    FromEigen(ToEigen(b) * ToEigen(a), expected);

    Y3dMatrix_Mult4x4_3(a, b, out);
    EXPECT_TRUE(Near(out, expected, 16, 1e-5));

    // Into either operand, and in place: the same floats.
    Y3dMatrix intoA, intoB, inPlace;
    Y3dMatrix_Copy(a, intoA);
    // With the output laid over an operand, a product that stored each element at once would
    // destroy inputs it still needs. Comparing bits shows that aliasing changes nothing.
    Y3dMatrix_Mult4x4_3(intoA, b, intoA);
    Y3dMatrix_Copy(b, intoB);
    Y3dMatrix_Mult4x4_3(a, intoB, intoB);
    Y3dMatrix_Copy(b, inPlace);
    Y3dMatrix_Mult4x4(a, inPlace);
    EXPECT_EQ(0, memcmp(intoA, out, sizeof out));
    EXPECT_EQ(0, memcmp(intoB, out, sizeof out));
    EXPECT_EQ(0, memcmp(inPlace, out, sizeof out));

    // The 3x3 product leaves the other seven elements alone.
    Y3dMatrix out3;
    // The 42 marks the elements the 3x3 product must not write: row 3 and the translation column.
    for (float &e : out3)
      e = 42;
    Y3dMatrix_Mult3x3_3(a, b, out3);
    Eigen::Matrix3f expected3 = ToEigen(b).topLeftCorner<3, 3>() * ToEigen(a).topLeftCorner<3, 3>();
    for (int c = 0; c < 4; c++) {
      for (int r = 0; r < 4; r++) {
        if (r < 3 && c < 3)
          EXPECT_NEAR(out3[4 * c + r], expected3(r, c), 1e-5);
        else
          EXPECT_EQ(out3[4 * c + r], 42);
      }
    }
    Y3dMatrix b3;
    Y3dMatrix_Copy(b, b3);
    // Written over its second operand, the product replaces the 3x3 part, while the other seven
    // elements keep b's own values and not a's.
    Y3dMatrix_Mult3x3_3(a, b3, b3);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
      EXPECT_EQ(b3[i], out3[i]);
    for (int i : {3, 7, 11, 12, 13, 14, 15})
      EXPECT_EQ(b3[i], b[i]);
  }
}

TEST(Y3dMatrix, TransposesInPlace)
{
  Y3dMatrix m, t;
  for (int i = 0; i < 16; i++)
    m[i] = (float)i;
  Y3dMatrix_Transpose4x4(m, t);
  // The second transpose reads and writes the same matrix and must restore m.
  Y3dMatrix_Transpose4x4(t, t);
  EXPECT_TRUE(Y3dMatrix_Equal(t, m));
  Y3dMatrix_Transpose4x4(m, t);
  // The round trip alone would also pass if the function merely copied, so two elements are
  // checked after one transpose: t[1] takes m[4], and t[12] takes m[3].
  EXPECT_EQ(t[1], 4);
  EXPECT_EQ(t[12], 3);

  Y3dMatrix_Copy(m, t);
  Y3dMatrix_Transpose3x3(t, t);
  // Only pairs inside the 3x3 part swap, such as elements 1 and 4; row 3 and the translation stay
  // in place.
  const Y3dMatrix expected = {0, 4, 8, 3, 1, 5, 9, 7, 2, 6, 10, 11, 12, 13, 14, 15};
  EXPECT_TRUE(Y3dMatrix_Equal(t, expected));
}

TEST(Y3dMatrix, AdjugatesAndInversesOfThe3x3PartMatchEigen)
{
  std::mt19937 random(2);
  for (int round = 0; round < 20; round++) {
    Y3dMatrix m;
    RandomMatrix(random, m);
    Eigen::Matrix3f r = ToEigen(m).topLeftCorner<3, 3>();
    // The inverse is the adjugate divided by the determinant, so multiplying back gives a
    // reference for the adjugate. RandomMatrix's heavy diagonal helps keep the determinant away
    // from zero.
    Eigen::Matrix3f inverse = r.inverse(), adjugate = inverse * r.determinant();
    Eigen::Vector3f t(m[12], m[13], m[14]);
    EXPECT_NEAR(Y3dMatrix_Determinant3x3(m), r.determinant(), 1e-4);

    // Compares the 3x3 part with Eigen and expects the other seven elements to hold the given
    // marker. Passing NAN skips that second check, which the affine forms need because they write
    // those elements.
    auto check3x3 = [&](const Y3dMatrix out, const Eigen::Matrix3f &expected, float untouched) {
      for (int c = 0; c < 3; c++)
        for (int row = 0; row < 3; row++)
          EXPECT_NEAR(out[4 * c + row], expected(row, c), 1e-4) << row << "," << c;
      for (int i : {3, 7, 11, 12, 13, 14, 15}) {
        if (!isnan(untouched)) {
          EXPECT_EQ(out[i], untouched);
        }
      }
    };
    Y3dMatrix out;
    // Filled once for three calls in a row, so the marker has to survive all of them.
    for (float &e : out)
      e = 42;
    Y3dMatrix_Adjoint3x3(m, out);
    check3x3(out, adjugate, 42);
    Y3dMatrix_TransposeAdjoint3x3(m, out);
    check3x3(out, adjugate.transpose(), 42);
    Y3dMatrix_Invert3x3(m, out);
    check3x3(out, inverse, 42);
    Y3dMatrix inPlace;
    Y3dMatrix_Copy(m, inPlace);
    Y3dMatrix_Invert3x3(inPlace, inPlace);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
      EXPECT_EQ(inPlace[i], out[i]);

    // The affine forms: translation -(A·t), the projective row copied.
    Y3dMatrix_Adjoint3x4(m, out);
    check3x3(out, adjugate, NAN);
    // The inverse of x -> A x + t is x -> inv(A) x - inv(A) t. The adjugate form has the same
    // shape, scaled by the determinant.
    Eigen::Vector3f adjugateT = -(adjugate * t), inverseT = -(inverse * t);
    for (int i = 0; i < 3; i++)
      EXPECT_NEAR(out[12 + i], adjugateT[i], 1e-3);
    for (int i : {3, 7, 11, 15})
      EXPECT_EQ(out[i], m[i]);
    Y3dMatrix_Copy(m, inPlace);
    // In place, the translation is both an input and an output, so it must be read before it is
    // overwritten.
    Y3dMatrix_Invert3x4(inPlace, inPlace);
    check3x3(inPlace, inverse, NAN);
    for (int i = 0; i < 3; i++)
      EXPECT_NEAR(inPlace[12 + i], inverseT[i], 1e-4);
    for (int i : {3, 7, 11, 15})
      EXPECT_EQ(inPlace[i], m[i]);
  }
}

// The adjugate is the cofactor table's products, float for float.
TEST(Y3dMatrix, AdjugateIsTheCofactorTable)
{
  std::mt19937 random(16);
  for (int round = 0; round < 20; round++) {
    Y3dMatrix m, adjugate, normals;
    RandomMatrix(random, m);
    Y3dMatrix_Adjoint3x3(m, adjugate);
    Y3dMatrix_TransposeAdjoint3x3(m, normals);
    // Laid out by column like the matrices, with a 0 filling each row 3 slot so that 4 * c + r
    // indexes both. Negative cofactors have their two products swapped instead of a minus in
    // front.
    const float table[11] = {m[5] * m[10] - m[6] * m[9], m[2] * m[9] - m[1] * m[10],
                             m[1] * m[6] - m[2] * m[5],  0,
                             m[6] * m[8] - m[4] * m[10], m[0] * m[10] - m[2] * m[8],
                             m[2] * m[4] - m[0] * m[6],  0,
                             m[4] * m[9] - m[5] * m[8],  m[1] * m[8] - m[0] * m[9],
                             m[0] * m[5] - m[1] * m[4]};
    for (int c = 0; c < 3; c++)
      for (int r = 0; r < 3; r++) {
        // Exact equality, where the Eigen test allows 1e-4: each element must be this difference
        // of two products, rounded in the same way. The normals hold the same table with row and
        // column exchanged.
        EXPECT_EQ(adjugate[4 * c + r], table[4 * c + r]);
        EXPECT_EQ(normals[4 * r + c], table[4 * c + r]);
      }
  }
}

TEST(Y3dMatrix, Invert4x4MatchesEigenAndRefusesOnlyAZeroDeterminant)
{
  std::mt19937 random(3);
  for (int round = 0; round < 50; round++) {
    Y3dMatrix m, out, expected;
    RandomMatrix(random, m);
    ASSERT_EQ(1, Y3dMatrix_Invert4x4(m, out));
    FromEigen(ToEigen(m).inverse(), expected);
    EXPECT_TRUE(Near(out, expected, 16, 1e-5));
    // Inverting in place must give the same bits as writing to a separate matrix.
    Y3dMatrix_Invert4x4(m, m);
    EXPECT_EQ(0, memcmp(m, out, sizeof out));
  }

  // A zero column: 0, the destination as it was.
  Y3dMatrix singular, out;
  Y3dMatrix_LoadIdentity(singular);
  // Elements 4 to 7 are column 1, so the determinant is exactly 0. The 7s put in out afterwards
  // show that a refused inversion writes nothing.
  singular[4] = singular[5] = singular[6] = singular[7] = 0;
  for (float &e : out)
    e = 7;
  EXPECT_EQ(0, Y3dMatrix_Invert4x4(singular, out));
  for (float e : out)
    EXPECT_EQ(e, 7);

  // A zero row as well.
  Y3dMatrix_LoadIdentity(singular);
  singular[1] = 0.5f, singular[13] = 2;
  // Row 2 is elements 2, 6, 10 and 14. The 0.5 and 2 set before add entries off the diagonal, and
  // the determinant is still exactly 0.
  singular[2] = singular[6] = singular[10] = singular[14] = 0;
  EXPECT_EQ(0, Y3dMatrix_Invert4x4(singular, out));
  EXPECT_EQ(out[0], 7);

  // A tiny but non-zero determinant is still inverted.
  Y3dMatrix tiny;
  Y3dMatrix_LoadIdentity(tiny);
  // The determinant is 1e-20, which a test against a small threshold would take for zero. Its
  // reciprocal, 1e20, still fits in a float.
  tiny[0] = 1e-20f;
  EXPECT_EQ(1, Y3dMatrix_Invert4x4(tiny, out));
  EXPECT_FLOAT_EQ(out[0], 1e20f);
}

TEST(Y3dMatrix, TranslateAndScaleTouchOnlyTheirElements)
{
  Y3dMatrix m;
  for (int i = 0; i < 16; i++)
    m[i] = (float)(i + 1);
  Y3dMatrix before;
  Y3dMatrix_Copy(m, before);
  Y3dMatrix_Translate(m, 1, 2, 3);
  for (int i = 0; i < 12; i++)
    EXPECT_EQ(m[i], before[i]) << i;
  EXPECT_EQ(m[15], before[15]);
  // Translate works in the matrix's own axes: the offset goes through the 3x3 part before it is
  // added. Here 13 + 1 + 10 + 27 = 51, not 13 + 1 = 14.
  EXPECT_EQ(m[12], 13 + 1 * 1 + 5 * 2 + 9 * 3);
  EXPECT_EQ(m[13], 14 + 2 * 1 + 6 * 2 + 10 * 3);
  EXPECT_EQ(m[14], 15 + 3 * 1 + 7 * 2 + 11 * 3);

  Y3dMatrix_Copy(before, m);
  Y3dMatrix_Scale(m, 2, 3, 4);
  // Each factor scales one column in rows 0 to 2: column 1 goes from 5, 6, 7 to 15, 18, 21, while
  // its row 3 element stays 8. The translation is not scaled.
  const Y3dMatrix scaled = {2, 4, 6, 4, 15, 18, 21, 8, 36, 40, 44, 12, 13, 14, 15, 16};
  EXPECT_TRUE(Y3dMatrix_Equal(m, scaled));

  Y3dMatrix_LoadTranslation(m, 4, 5, 6);
  glm::mat4 expected = glm::translate(glm::mat4(1), glm::vec3(4, 5, 6));
  // A tolerance of 0 asks for exact equality.
  EXPECT_TRUE(Near(m, expected, 0));
}

TEST(Y3dMatrix, Transform3DDivProjectsAndSendsWZeroToTheOrigin)
{
  Y3dMatrix p;
  Y3dMatrix_SetPerspective(p, 60, 1.5f, 0.1f, 100);
  float point[3] = {1, -2, -5};
  // For this projection the clip w is -z, so the point at z = -5 is divided by 5.
  glm::vec4 clip = ToGlm(p) * glm::vec4(1, -2, -5, 1);
  Y3dMatrix_Transform3DDiv(p, point);
  EXPECT_NEAR(point[0], clip.x / clip.w, 1e-6);
  EXPECT_NEAR(point[1], clip.y / clip.w, 1e-6);
  EXPECT_NEAR(point[2], clip.z / clip.w, 1e-6);

  // At z = 0 the clip w is 0. The result is defined as the origin, so callers get no infinity or
  // NaN, but they cannot tell it from a point that really projects there.
  float onEyePlane[3] = {3, 4, 0};
  Y3dMatrix_Transform3DDiv(p, onEyePlane);
  EXPECT_EQ(onEyePlane[0], 0);
  EXPECT_EQ(onEyePlane[1], 0);
  EXPECT_EQ(onEyePlane[2], 0);
}

TEST(Y3dMatrix, EqualComparesAsFloats)
{
  Y3dMatrix a, b;
  Y3dMatrix_LoadIdentity(a);
  Y3dMatrix_Copy(a, b);
  // -0 and 0 are equal as floats though their bits differ, so comparing memory would fail here.
  b[4] = -0.0f;
  EXPECT_TRUE(Y3dMatrix_Equal(a, b));
  // There is no tolerance: even 1e-30 counts as a difference.
  b[4] = 1e-30f;
  EXPECT_FALSE(Y3dMatrix_Equal(a, b));
  // NaN is unequal to itself, so a matrix holding one does not equal even itself; a shortcut for
  // identical pointers would break this.
  a[7] = NAN;
  EXPECT_FALSE(Y3dMatrix_Equal(a, a));

  Y3dMatrix part;
  for (float &e : part)
    e = 9;
  Y3dMatrix_Copy3x3(kIdentity, part);
  const Y3dMatrix copied3x3 = {1, 0, 0, 9, 0, 1, 0, 9, 0, 0, 1, 9, 9, 9, 9, 9};
  EXPECT_TRUE(Y3dMatrix_Equal(part, copied3x3));
  Y3dMatrix translation;
  Y3dMatrix_LoadTranslation(translation, 1, 2, 3);
  // The 3x4 copy adds the translation in elements 12 to 14 but still leaves the projective row,
  // shown by the 9s that remain.
  Y3dMatrix_Copy3x4(translation, part);
  const Y3dMatrix copied3x4 = {1, 0, 0, 9, 0, 1, 0, 9, 0, 0, 1, 9, 1, 2, 3, 9};
  EXPECT_TRUE(Y3dMatrix_Equal(part, copied3x4));
}

TEST(Y3dMatrix, PrintsRowByRow)
{
  Y3dMatrix m;
  for (int i = 0; i < 16; i++)
    m[i] = (float)i - 7.5f;
  testing::internal::CaptureStdout();
  Y3dMatrix_Print4x4(m);
  Y3dMatrix_Print3x3(m);
  std::string text = testing::internal::GetCapturedStdout();
  // Storage is by column but printing by row, so the first line holds elements 0, 4, 8 and 12. The
  // 3x3 print follows directly and drops the last column and row.
  EXPECT_EQ(text, "   -7.50000,    -3.50000,     0.50000,     4.50000\n"
                  "   -6.50000,    -2.50000,     1.50000,     5.50000\n"
                  "   -5.50000,    -1.50000,     2.50000,     6.50000\n"
                  "   -4.50000,    -0.50000,     3.50000,     7.50000\n"
                  "   -7.50000,    -3.50000,     0.50000\n"
                  "   -6.50000,    -2.50000,     1.50000\n"
                  "   -5.50000,    -1.50000,     2.50000\n");
}

} // namespace matrix_test
