// Transform sets: rotation in each order (against GLM), decomposition with
// and without a parent and its sign rule, standard element lists, the
// traditional form (including rotations about other axes), copying,
// printing and the two 4x4 inversions (against Eigen).
#include "SceneTest.h"

#include "MathTest.h"

namespace transform_test {

using namespace scene_test;
using namespace math_test;

// Creates an element through its class and sets its reference count to 1, the test's own
// reference, which is given back with Release. T has to match cls, since the result is simply
// cast.
template <typename T> T *NewElement(Y3dTransformClass &cls)
{
  T *element = (T *)YObject_New(&cls.Core);
  element->Transform.Header.RefCnt = 1;
  return element;
}

glm::mat4 AxisRotation(char axis, float degrees)
{
  // Each comparison yields 0 or 1, so 'y' gives the unit vector (0, 1, 0).
  glm::vec3 v(axis == 'x', axis == 'y', axis == 'z');
  return glm::rotate(glm::mat4(1), glm::radians(degrees), v);
}

TEST(Y3dTransformSet, RotateMatrixFollowsTheOrder)
{
  // Indexed by RotationOrder - 1: order 1 is "xyz" and order 6 is "zyx".
  const char *sequences[] = {"xyz", "xzy", "yxz", "yzx", "zxy", "zyx"};
  Y3dTransformSet set;
  Y3dTransformSet_Init(&set);
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  Y3dTransformSet_RotateMatrix(m, &set);
  EXPECT_TRUE(Y3dMatrix_Equal(m, Y3d_IdentityMatrix));

  set.Rotation[0] = 20, set.Rotation[1] = -35, set.Rotation[2] = 70;
  for (int order = 1; order <= 6; order++) {
    set.RotationOrder = (uint8_t)order;
    // Starting from a translation instead of the identity shows the side on which the rotation is
    // multiplied. The result must be T · R, with the translation still (1, 2, 3); R · T would turn
    // it.
    glm::mat4 expected = glm::translate(glm::mat4(1), glm::vec3(1, 2, 3));
    // For order 6 this builds T · Rz · Ry · Rx, so a point is turned about x first. The letter
    // also picks the angle: 'z' - 'x' is 2, the index of the z rotation.
    for (const char *a = sequences[order - 1]; *a; a++)
      expected = expected * AxisRotation(*a, set.Rotation[*a - 'x']);
    Y3dMatrix_LoadTranslation(m, 1, 2, 3);
    Y3dTransformSet_RotateMatrix(m, &set);
    EXPECT_TRUE(Near(m, glm::value_ptr(expected), 16, 1e-5)) << order;

    // The angles come back from the rotation in the same order.
    Y3dTransformSet back = set;
    // The copy brings the RotationOrder that the angles are to be extracted for. The rebuilt
    // matrices are compared, not the angles, because different angles can describe the same
    // rotation.
    Y3dTransformSet_MatrixToRotation(m, &back);
    Y3dMatrix again;
    Y3dMatrix_LoadTranslation(again, 1, 2, 3);
    Y3dTransformSet_RotateMatrix(again, &back);
    EXPECT_TRUE(Near(again, m, 16, 1e-5)) << order;
  }
  // An order outside 1 to 6 applies no rotation, although the angles are still set.
  set.RotationOrder = 9;
  Y3dMatrix_LoadIdentity(m);
  Y3dTransformSet_RotateMatrix(m, &set);
  EXPECT_TRUE(Y3dMatrix_Equal(m, Y3d_IdentityMatrix));
}

TEST(Y3dTransformSet, DecompositionRecoversTheParts)
{
  // T · R(order 6) · S(2, 3, 4)
  Y3dMatrix m;
  Y3dMatrix_LoadTranslation(m, 4, -5, 6);
  Y3dTransformSet parts;
  Y3dTransformSet_Init(&parts);
  parts.Rotation[0] = 15, parts.Rotation[1] = 25, parts.Rotation[2] = -40;
  Y3dTransformSet_RotateMatrix(m, &parts);
  Y3dMatrix_Scale(m, 2, 3, 4);
  Y3dTransformSet result;
  Y3dTransformSet_Init(&result);
  Y3dMatrix_DecomposeToScaleRotateTranslate(m, nullptr, 6, &result);
  const float t[3] = {4, -5, 6}, s[3] = {2, 3, 4};
  EXPECT_TRUE(Near(result.Translation, t, 3, 1e-5));
  EXPECT_TRUE(Near(result.Scaling, s, 3, 1e-5));
  // Angles are in degrees, so their tolerance is wider than that of the translation and scaling.
  EXPECT_TRUE(Near(result.Rotation, parts.Rotation, 3, 1e-3));
  EXPECT_EQ(result.RotationOrder, 6);

  // Relative to a parent: the parent's inverse applied after the matrix.
  Y3dMatrix parent, world;
  Y3dMatrix_LoadTranslation(parent, 1, 1, 1);
  Y3dMatrix_RotateDeg(parent, 'y', 30);
  Y3dMatrix_Scale(parent, 2, 2, 2);
  // The parent is copied first and then multiplied by m on the right, so world is parent · m.
  // Taking the parent out again must give back the parts of m.
  Y3dMatrix_Copy(parent, world);
  Y3dMatrix_Mult4x4(m, world);
  Y3dTransformSet relative;
  Y3dTransformSet_Init(&relative);
  Y3dMatrix_DecomposeToScaleRotateTranslate(world, parent, 6, &relative);
  EXPECT_TRUE(Near(relative.Translation, t, 3, 1e-4));
  EXPECT_TRUE(Near(relative.Scaling, s, 3, 1e-4));
  EXPECT_TRUE(Near(relative.Rotation, parts.Rotation, 3, 1e-2));

  // A mirror: all scalings negative and half a turn about x.
  Y3dMatrix mirror;
  Y3dMatrix_LoadIdentity(mirror);
  // This matrix has determinant -1, which no rotation has, so the sign must go into the scaling.
  // With all three scalings at -1 the remaining rotation is diag(1, -1, -1), half a turn about x,
  // and the product of the two is again diag(-1, 1, 1).
  mirror[0] = -1;
  Y3dMatrix_DecomposeToScaleRotateTranslate(mirror, nullptr, 6, &result);
  const float minus[3] = {-1, -1, -1};
  EXPECT_TRUE(Near(result.Scaling, minus, 3, 0));
  Y3dMatrix rotation;
  Y3dMatrix_LoadIdentity(rotation);
  Y3dTransformSet_RotateMatrix(rotation, &result);
  EXPECT_TRUE(Near(rotation, glm::value_ptr(AxisRotation('x', 180)), 16, 1e-6));

  // Without scaling output the set's scaling stays.
  result.Scaling[0] = 7;
  // Order 0 asks for no rotation: the angles become zero and the order is stored as 0, even though
  // m is rotated.
  Y3dMatrix_DecomposeToRotateTranslate(m, nullptr, 0, &result);
  EXPECT_EQ(result.Scaling[0], 7);
  const float none[3] = {0, 0, 0};
  EXPECT_TRUE(Near(result.Rotation, none, 3, 0));
  EXPECT_EQ(result.RotationOrder, 0);
}

TEST(Y3dTransformList, StandardPatternsAndAxes)
{
  // The order is the first sequence, tried from 6 downwards in effect, that begins with the given
  // axes: "yx" gives 3 (yxz), while "z" and "" both give 6 rather than a lower match. The order is
  // found even when the pattern is not standard, as "SRT" with "zy" shows. The repeated axis in
  // "xxy" fits no sequence, so the order stays untouched.
  const struct {
    const char *Pattern, *Axes;
    int Standard;
    int32_t Order; // 0: unchanged
  } cases[] = {
    {"TRS", "z", 1, 6},     {"TRRRS", "xyz", 1, 1}, {"RR", "yx", 1, 3}, {"", "", 1, 6},
    {"RS", "", 1, 6},       {"ST", "", 0, 6},        {"TRRRS", "xxy", 0, 0},
    {"SRT", "zy", 0, 6},    {"TRRRRS", "zxy", 0, 5},
  };
  for (const auto &c : cases) {
    // Zero is not a valid order, so it reveals the case where the function writes nothing.
    int32_t order = 0;
    EXPECT_EQ(Y3dTransformList_IsStandard(c.Pattern, c.Axes, &order), c.Standard) << c.Pattern << c.Axes;
    EXPECT_EQ(order, c.Order) << c.Pattern << c.Axes;
  }
}

TEST(Y3dTransformSet, TraditionalFormOfElementLists)
{
  Y3dTransformSet set, result;
  Y3dTransformSet_Init(&set);
  Y3dTransformSet_Init(&result);
  // An empty element list is reported with its own code and not as success.
  EXPECT_EQ(Y3dTransformSet_ToTraditional(&set, 6, &result), YRES_NOTHING_TO_DO);

  Y3dTranslate *move = NewElement<Y3dTranslate>(Y3dTranslate_class);
  move->X = 1, move->Y = 2, move->Z = 3;
  Y3dRotate *turn = NewElement<Y3dRotate>(Y3dRotate_class);
  turn->X = 0, turn->Z = 1, turn->Angle = 30;
  Y3dScale *scale = NewElement<Y3dScale>(Y3dScale_class);
  scale->X = 2;
  // Replaces the set's list with the given elements. The same elements serve in several lists;
  // they survive the freeing because the test holds its own reference to each until the end.
  auto list = [&](std::initializer_list<Y3dTransform *> elements) {
    Y3dTransformSet_FreeTransforms(&set);
    for (Y3dTransform *e : elements)
      _YLst_ObjectAdd((YObject ***)&set.Transforms, &set.Transforms_Count, &e->Header);
  };
  // The reference result: every element is applied to an identity matrix in list order through its
  // class, with no use of the traditional form.
  auto product = [&] {
    Y3dMatrix m;
    Y3dMatrix_LoadIdentity(m);
    for (int64_t i = 0; i < set.Transforms_Count; i++)
      ((Y3dTransformClass *)set.Transforms[i]->Header.Class)->ApplyToMatrix(set.Transforms[i], m);
    return std::vector<float>(m, m + 16);
  };
  // Builds T · R · S from the traditional fields, to be compared with the element product.
  auto composed = [&](const Y3dTransformSet &s) {
    Y3dMatrix m;
    Y3dMatrix_LoadTranslation(m, s.Translation[0], s.Translation[1], s.Translation[2]);
    Y3dTransformSet_RotateMatrix(m, &s);
    Y3dMatrix_Scale(m, s.Scaling[0], s.Scaling[1], s.Scaling[2]);
    return std::vector<float>(m, m + 16);
  };

  list({&move->Transform, &turn->Transform, &scale->Transform});
  // Order 1 is requested but the result has order 6. The list is standard with the single axis z,
  // so its own order wins and the values are taken over directly, which is why 30 degrees can be
  // compared exactly.
  ASSERT_EQ(Y3dTransformSet_ToTraditional(&set, 1, &result), 0);
  EXPECT_EQ(result.RotationOrder, 6);
  EXPECT_EQ(result.Rotation[2], 30);
  EXPECT_EQ(result.Translation[1], 2);
  EXPECT_EQ(result.Scaling[0], 2);
  EXPECT_TRUE(Near(composed(result).data(), product().data(), 16, 1e-5));

  // Not standard: the product is decomposed in the given order.
  list({&scale->Transform, &move->Transform});
  Y3dTransformSet_Init(&result);
  ASSERT_EQ(Y3dTransformSet_ToTraditional(&set, 3, &result), 0);
  EXPECT_EQ(result.RotationOrder, 3);
  EXPECT_EQ(result.Translation[0], 2);
  EXPECT_TRUE(Near(composed(result).data(), product().data(), 16, 1e-5));

  // A rotation about another axis is kept through the decomposition, with the warning.
  Y3dRotate *tilted = NewElement<Y3dRotate>(Y3dRotate_class);
  // The axis (1, 1, 0) is none of x, y or z, so the angle cannot be put into one Rotation field.
  tilted->X = 1, tilted->Y = 1, tilted->Z = 0, tilted->Angle = 50;
  list({&tilted->Transform, &scale->Transform});
  Y3dTransformSet_Init(&result);
  std::string printed = Printed([&] { ASSERT_EQ(Y3dTransformSet_ToTraditional(&set, 6, &result), 0); });
  EXPECT_NE(printed.find("Arbitrary-axis rotation"), std::string::npos);
  EXPECT_NE(printed.find("[1.000000, 1.000000, 0.000000]"), std::string::npos);
  EXPECT_TRUE(Near(composed(result).data(), product().data(), 16, 1e-5));

  // Copies duplicate the elements.
  Y3dTransformSet copy;
  Y3dTransformSet_Init(&copy);
  Y3dTransformSet_Copy(&set, &copy);
  ASSERT_EQ(copy.Transforms_Count, 2);
  // A different address and a reference count of 1 show that the copy owns new elements, so
  // changing them leaves the original set alone.
  EXPECT_NE(copy.Transforms[0], set.Transforms[0]);
  EXPECT_EQ(((Y3dRotate *)copy.Transforms[0])->Angle, 50);
  EXPECT_EQ(copy.Transforms[0]->Header.RefCnt, 1);
  // With 0 the list is kept and each element is reset; with 1 the elements are removed as well.
  Y3dTransformSet_Reset(&copy, 0);
  EXPECT_EQ(((Y3dRotate *)copy.Transforms[0])->Angle, 0); // the elements' Reset
  Y3dTransformSet_Reset(&copy, 1);
  EXPECT_EQ(copy.Transforms_Count, 0);

  // The set lets go of its elements first, then the test drops its own references. The copy was
  // already emptied by the Reset above.
  Y3dTransformSet_FreeTransforms(&set);
  for (void *e : {(void *)move, (void *)turn, (void *)scale, (void *)tilted})
    Release(e);
}

TEST(Y3dTransformSet, PrintShowsTheOrdersAxisSequence)
{
  Y3dTransformSet set;
  Y3dTransformSet_Init(&set);
  set.Rotation[0] = 1, set.Rotation[1] = 2, set.Rotation[2] = 3;
  std::string printed = Printed([&] { Y3dTransformSet_Print(&set); });
  // The values follow the axis sequence and not the array order: Init leaves order 6, so the z
  // angle 3 comes first and the x angle 1 last.
  EXPECT_NE(printed.find("ZYX   3.000000, 2.000000,  1.000000"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Translation"), std::string::npos);
}

TEST(Y3dMatrix, GeneralInversionsMatchEigen)
{
  // The fixed seed gives the same matrices on every run, so a failing round can be repeated.
  std::mt19937 random(5);
  for (int round = 0; round < 30; round++) {
    Y3dMatrix m, a, b;
    RandomMatrix(random, m);
    Y3dMatrix expected;
    FromEigen(ToEigen(m).inverse(), expected);
    ASSERT_EQ(Y3d_Matrix4x4Invert(m, a), 1);
    ASSERT_EQ(Y3d_Matrix4x4InvertOld(m, b), 1);
    EXPECT_TRUE(Near(a, expected, 16, 1e-3)) << round;
    EXPECT_TRUE(Near(b, expected, 16, 1e-3)) << round;
  }
  // The third group of four is all zero, which makes the matrix singular.
  Y3dMatrix zeroRow = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 1}, out;
  // The output starts as the identity so that the last check can show that a failed inversion
  // writes nothing.
  Y3dMatrix_LoadIdentity(out);
  EXPECT_EQ(Y3d_Matrix4x4Invert(zeroRow, out), 0);
  EXPECT_EQ(Y3d_Matrix4x4InvertOld(zeroRow, out), 0);
  EXPECT_TRUE(Y3dMatrix_Equal(out, Y3d_IdentityMatrix));
}

} // namespace transform_test
