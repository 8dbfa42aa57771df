// Transform sets and transform elements: the element classes, applying a
// set's rotation in its order, turning matrices back into translation,
// scaling and angles, recognising traditional element lists, and two general
// 4x4 inversions.
#include "y3d/Transform.h"

#include "y3d/Matrix.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <utility>

// Matrices are stored column by column: row r of column c is element 4 * c + r, and the
// translation sits in elements 12 to 14.
const Y3dMatrix Y3d_IdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// ---- Element classes ----

namespace {

void _Transform_Init(YObject *object) { ((Y3dTransform *)object)->Word = 0; }
void _Transform_Copy(YObject *source, YObject *destination)
{
  ((Y3dTransform *)destination)->Word = ((Y3dTransform *)source)->Word;
}

// The defaults of the scale, rotate and translate elements make each a neutral step, so a new
// element leaves a matrix unchanged until its fields are set.
void _Scale_Init(YObject *object)
{
  Y3dScale *scale = (Y3dScale *)object;
  scale->X = scale->Y = scale->Z = 1;
}
void _Rotate_Init(YObject *object)
{
  Y3dRotate *rotate = (Y3dRotate *)object;
  // The axis is a real direction even though the angle is 0, so _AxisLetter reads a default
  // rotation as one about x and not as an arbitrary axis.
  rotate->X = 1;
  rotate->Y = rotate->Z = 0;
  rotate->Angle = 0;
  rotate->Extra[0] = rotate->Extra[1] = rotate->Extra[2] = 0;
  rotate->Extra[3] = 1;
}
void _Translate_Init(YObject *object)
{
  Y3dTranslate *translate = (Y3dTranslate *)object;
  translate->X = translate->Y = translate->Z = 0;
}

// Copies the class's own fields, which follow the base element.
template <typename T> void _CopyFields(YObject *source, YObject *destination)
{
  // This is a plain byte copy, so T must begin with Y3dTransform and may hold only fields that can
  // be duplicated bit by bit. The base's Word is left to _Transform_Copy.
  constexpr size_t from = sizeof(Y3dTransform);
  memcpy((char *)destination + from, (const char *)source + from, sizeof(T) - from);
}

void _Scale_Apply(Y3dTransform *transform, Y3dMatrix m)
{
  Y3dScale *scale = (Y3dScale *)transform;
  Y3dMatrix_Scale(m, scale->X, scale->Y, scale->Z);
}
void _Rotate_Apply(Y3dTransform *transform, Y3dMatrix m)
{
  Y3dRotate *rotate = (Y3dRotate *)transform;
  Y3dAxisAngle axisAngle = {rotate->X, rotate->Y, rotate->Z, rotate->Angle};
  Y3dMatrix rotation;
  Y3d_AxisAngleToMatrix(&axisAngle, rotation);
  Y3dMatrix_Mult4x4(rotation, m);
}
void _Translate_Apply(Y3dTransform *transform, Y3dMatrix m)
{
  Y3dTranslate *translate = (Y3dTranslate *)transform;
  Y3dMatrix_Translate(m, translate->X, translate->Y, translate->Z);
}

// The macro yields four entries, Name, X, Y and Z. The class records below give the table lengths
// as literal numbers, 4, 5 and 4, which must be changed together with the tables.
#define _XYZ(type)                                                                           \
  {"Name", YRESTYPE_STRINGPTR, 0, 0, 0, 0, 0, nullptr, nullptr},                             \
  {"X", YRESTYPE_FLOAT32, offsetof(type, X), 0, 0, 0, 0, nullptr, nullptr},                  \
  {"Y", YRESTYPE_FLOAT32, offsetof(type, Y), 0, 0, 0, 0, nullptr, nullptr},                  \
  {"Z", YRESTYPE_FLOAT32, offsetof(type, Z), 0, 0, 0, 0, nullptr, nullptr}
YResource _Scale_resources[] = {_XYZ(Y3dScale)};
YResource _Rotate_resources[] = {
  _XYZ(Y3dRotate),
  {"Angle", YRESTYPE_FLOAT32, offsetof(Y3dRotate, Angle), 0, 0, 0, 0, nullptr, nullptr}};
YResource _Translate_resources[] = {_XYZ(Y3dTranslate)};
#undef _XYZ

} // namespace

// The init function appears twice in each record: in the core part, and in the transform class's
// own part, where it serves to put a kept element back to its defaults. The base class has no
// function to apply, so the matrix path of Y3dTransformSet_ToTraditional passes over plain base
// elements.
Y3dTransformClass Y3dTransform_class = {
  {(char *)"Y3dTransform", sizeof(Y3dTransform), nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, 0,
   0, _Transform_Init, _Transform_Copy, nullptr},
  nullptr, _Transform_Init, nullptr};
Y3dTransformClass Y3dScale_class = {
  {(char *)"Y3dScale", sizeof(Y3dScale), &Y3dTransform_class.Core, _Scale_resources, 4, nullptr, 0,
   0, 0, nullptr, 0, 0, _Scale_Init, _CopyFields<Y3dScale>, nullptr},
  nullptr, _Scale_Init, _Scale_Apply};
Y3dTransformClass Y3dRotate_class = {
  {(char *)"Y3dRotate", sizeof(Y3dRotate), &Y3dTransform_class.Core, _Rotate_resources, 5, nullptr,
   0, 0, 0, nullptr, 0, 0, _Rotate_Init, _CopyFields<Y3dRotate>, nullptr},
  nullptr, _Rotate_Init, _Rotate_Apply};
Y3dTransformClass Y3dTranslate_class = {
  {(char *)"Y3dTranslate", sizeof(Y3dTranslate), &Y3dTransform_class.Core, _Translate_resources, 4,
   nullptr, 0, 0, 0, nullptr, 0, 0, _Translate_Init, _CopyFields<Y3dTranslate>, nullptr},
  nullptr, _Translate_Init, _Translate_Apply};

// ---- Sets ----

namespace {

// The element list is deliberately left alone here, because Y3dTransformSet_Init and
// Y3dTransformSet_Reset treat it differently.
void _SetValues(Y3dTransformSet *set)
{
  set->Translation[0] = set->Translation[1] = set->Translation[2] = 0;
  set->Scaling[0] = set->Scaling[1] = set->Scaling[2] = 1;
  set->Rotation[0] = set->Rotation[1] = set->Rotation[2] = 0;
  set->RotationOrder = Y3DROTATION_ZYX;
}

// The axis sequence of each rotation order, 'x' 'y' 'z'.
const char *_OrderAxes(int32_t order)
{
  // Order codes start at 1, so code 6 reads the last entry, "zyx". Code 0 and anything above 6
  // give null, and the print function then leaves the angles out.
  static const char *const axes[] = {"xyz", "xzy", "yxz", "yzx", "zxy", "zyx"};
  return order >= 1 && order <= 6 ? axes[order - 1] : nullptr;
}

bool _IsA(const Y3dTransform *transform, const Y3dTransformClass &cls)
{
  return transform && _Y_IsSubClass(transform->Header.Class, &cls.Core);
}

} // namespace

// This is meant for fresh memory: the list pointer is overwritten without releasing anything, so a
// set that already holds elements needs Y3dTransformSet_Reset instead.
void Y3dTransformSet_Init(Y3dTransformSet *set)
{
  _SetValues(set);
  set->Transforms = nullptr;
  set->Transforms_Count = 0;
}

void Y3dTransformSet_Reset(Y3dTransformSet *set, int freeTransforms)
{
  _SetValues(set);
  if (freeTransforms) {
    YLst_ObjectsFree((YObject ***)&set->Transforms, &set->Transforms_Count);
    return;
  }
  // Without freeing, the list keeps its length and each element returns to its own defaults; null
  // entries and classes without a Reset are skipped.
  for (int64_t i = 0; i < set->Transforms_Count; i++) {
    Y3dTransform *transform = set->Transforms[i];
    Y3dTransformClass *cls = transform ? (Y3dTransformClass *)transform->Header.Class : nullptr;
    if (cls && cls->Reset)
      cls->Reset(&transform->Header);
  }
}

void Y3dTransformSet_RotationInit(Y3dTransformSet *set)
{
  set->Rotation[0] = set->Rotation[1] = set->Rotation[2] = 0;
}

void Y3dTransformSet_FreeTransforms(Y3dTransformSet *set)
{
  YLst_ObjectsFree((YObject ***)&set->Transforms, &set->Transforms_Count);
}

void Y3dTransformSet_Copy(const Y3dTransformSet *source, Y3dTransformSet *destination)
{
  // Copying a set onto itself has to stop here, since the destination's elements are freed before
  // the source's are read.
  if (!source || !destination || source == destination)
    return;
  memcpy(destination->Translation, source->Translation, sizeof source->Translation);
  memcpy(destination->Scaling, source->Scaling, sizeof source->Scaling);
  memcpy(destination->Rotation, source->Rotation, sizeof source->Rotation);
  destination->RotationOrder = source->RotationOrder;
  Y3dTransformSet_FreeTransforms(destination);
  if (source->Transforms_Count <= 0)
    return;
  Y3dTransform **list =
      (Y3dTransform **)calloc((size_t)source->Transforms_Count, sizeof *list);
  // On this failure the translation, scaling and rotation have already been copied, but the
  // elements have not.
  if (!list)
    return;
  // Elements are duplicated, not shared, and each copy starts with a single reference. A null
  // source entry or a failed copy leaves a null at the same index, so code that walks a list must
  // accept null entries.
  for (int64_t i = 0; i < source->Transforms_Count; i++)
    if (source->Transforms[i] &&
        (list[i] = (Y3dTransform *)Y_Copy(&source->Transforms[i]->Header)))
      list[i]->Header.RefCnt = 1;
  destination->Transforms = list;
  destination->Transforms_Count = source->Transforms_Count;
}

void Y3dTransformSet_RotateMatrix(Y3dMatrix m, const Y3dTransformSet *set)
{
  Y3dMatrix_RotateXYZ(m, set->Rotation, set->RotationOrder);
}

void Y3dTransformSet_MatrixToRotation(const Y3dMatrix m, Y3dTransformSet *set)
{
  // The angles are extracted for the set's current RotationOrder, which therefore has to be chosen
  // before the call.
  Y3dMatrix_ToEuler(m, set->RotationOrder, set->Rotation);
}

void Y3dTransformSet_Print(const Y3dTransformSet *set)
{
  printf(" %sScaling%s:          % 9.6f,% 9.6f, % 9.6f\n", YCodeGreen, YCodeNormal, set->Scaling[0],
         set->Scaling[1], set->Scaling[2]);
  printf(" %sRotation%s:    ", YCodeGreen, YCodeNormal);
  if (const char *axes = _OrderAxes(set->RotationOrder)) {
    const float *r = set->Rotation;
    // Angles are stored by axis but printed in rotation order: for "zyx" the values come from
    // r[2], r[1] and r[0]. Subtracting 32 turns the ASCII letters into capitals.
    printf("%c%c%c  % 9.6f,% 9.6f, % 9.6f", axes[0] - 32, axes[1] - 32, axes[2] - 32,
           r[axes[0] - 'x'], r[axes[1] - 'x'], r[axes[2] - 'x']);
  }
  printf("\n %sTranslation%s:      % 9.6f,% 9.6f, % 9.6f\n", YCodeGreen, YCodeNormal,
         set->Translation[0], set->Translation[1], set->Translation[2]);
  fflush(stdout);
}

// ---- Decomposition ----

namespace {

// Both public decompositions end here. With withScaling false the scale is still divided out of
// the axes, so the angles stay correct, but the result's Scaling keeps its old value.
void _Decompose(const Y3dMatrix m, const float *parent, int32_t order, Y3dTransformSet *result,
                bool withScaling)
{
  Y3dMatrix local;
  Y3dMatrix_LoadIdentity(local);
  float translation[3];
  if (parent) {
    Y3dMatrix inverse;
    Y3dMatrix_LoadIdentity(inverse);
    Y3dMatrix_Invert3x3(parent, inverse);
    Y3dMatrix_Mult3x3_3(m, inverse, local);
    // The offset from the parent is turned into the parent's own axes. With a parent at x = 1
    // scaled by 2 and m at x = 5, d is 4, the inverse holds 0.5 and the translation becomes 2.
    float d[3] = {m[12] - parent[12], m[13] - parent[13], m[14] - parent[14]};
    for (int r = 0; r < 3; r++)
      translation[r] = inverse[r] * d[0] + inverse[4 + r] * d[1] + inverse[8 + r] * d[2];
  } else {
    Y3dMatrix_Copy3x3(m, local);
    memcpy(translation, m + 12, sizeof translation);
  }
  float scaling[3];
  for (int c = 0; c < 3; c++) {
    float *column = local + 4 * c;
    // The length of a column is the scale along that axis, and dividing by it leaves a unit axis
    // for the angles. A column (0, 3, 0) gives scale 3 and axis (0, 1, 0).
    scaling[c] = sqrtf(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
    for (int r = 0; r < 3; r++)
      column[r] /= scaling[c];
  }
  // A mirrored matrix is no rotation and has no Euler angles. Negating all three columns makes the
  // determinant positive, and negating the scales keeps the product the same. A scale of (1, 1,
  // -1) therefore comes back as (-1, -1, -1) together with a half turn about z.
  if (Y3dMatrix_Determinant3x3(local) < 0) {
    for (int c = 0; c < 3; c++) {
      for (int r = 0; r < 3; r++)
        local[4 * c + r] = -local[4 * c + r];
      scaling[c] = -scaling[c];
    }
  }
  memcpy(result->Translation, translation, sizeof translation);
  if (withScaling)
    memcpy(result->Scaling, scaling, sizeof scaling);
  // Order 0 asks for no angles: the rotation is zeroed, and the 0 is still stored as the order.
  if (order != 0)
    Y3dMatrix_ToEuler(local, order, result->Rotation);
  else
    Y3dTransformSet_RotationInit(result);
  result->RotationOrder = (uint8_t)order;
}

} // namespace

void Y3dMatrix_DecomposeToScaleRotateTranslate(const Y3dMatrix m, const float *parent,
                                               int32_t order, Y3dTransformSet *result)
{
  _Decompose(m, parent, order, result, true);
}

void Y3dMatrix_DecomposeToRotateTranslate(const Y3dMatrix m, const float *parent, int32_t order,
                                          Y3dTransformSet *result)
{
  _Decompose(m, parent, order, result, false);
}

// ---- Traditional form ----

int Y3dTransformList_IsStandard(const char *pattern, const char *axes, int32_t *order)
{
  // Two letters are completed by the missing axis, so "zx" means "zxy", code 5; a single axis or
  // none takes code 6. A repeated axis such as "xx" is not listed and is refused, since a set has
  // just one angle per axis.
  static const std::pair<const char *, int32_t> orders[] = {
    {"", 6},   {"xyz", 1}, {"xzy", 2}, {"yxz", 3}, {"yzx", 4}, {"zyx", 6}, {"zxy", 5}, {"x", 6},
    {"y", 6},  {"z", 6},   {"xy", 1},  {"xz", 2},  {"yx", 3},  {"yz", 4},  {"zx", 5},  {"zy", 6}};
  // Apart from the lone "L", the accepted sequences are an optional T, up to three R and an
  // optional S, in that order. A scale ahead of a translation, "ST", is therefore not standard.
  static const char *const patterns[] = {"",    "L",    "S",   "R",    "RS",    "RR",
                                         "RRS", "RRR",  "RRRS", "T",   "TS",    "TR",
                                         "TRS", "TRR",  "TRRS", "TRRR", "TRRRS"};
  const std::pair<const char *, int32_t> *found = nullptr;
  for (const auto &entry : orders)
    if (strcmp(entry.first, axes) == 0)
      found = &entry;
  if (!found)
    return 0;
  *order = found->second;
  // The order has already been written at this point even if no pattern matches, so a caller must
  // look at the return value before using it.
  for (const char *p : patterns)
    if (strcmp(p, pattern) == 0)
      return 1;
  return 0;
}

namespace {

// 'x', 'y' or 'z' for an axis within 0.001 radian of that direction, else 0.
char _AxisLetter(const Y3dRotate *rotate)
{
  float length = sqrtf(rotate->X * rotate->X + rotate->Y * rotate->Y + rotate->Z * rotate->Z);
  // The negated test refuses a zero-length axis and also one whose length is not a number.
  if (!(length > 0))
    return 0;
  const float axis[3] = {rotate->X / length, rotate->Y / length, rotate->Z / length};
  // The length does not matter, so (0, 0, 5) gives 'z'. An axis pointing the negative way, such as
  // (-1, 0, 0), falls below the limit and counts as arbitrary.
  const float limit = cosf(0.001f);
  for (int i = 0; i < 3; i++)
    if (axis[i] >= limit)
      return (char)('x' + i);
  return 0;
}

void _WarnArbitrary(const Y3dRotate *rotate)
{
  YDiag(YCodeYellow, "Arbitrary-axis rotation%s [%f, %f, %f]", YCodeNormal, rotate->X, rotate->Y,
        rotate->Z);
}

} // namespace

int Y3dTransformSet_ToTraditional(const Y3dTransformSet *set, int32_t order,
                                  Y3dTransformSet *result)
{
  if (!set || !result || set->Transforms_Count <= 0)
    return YRES_NOTHING_TO_DO;
  int64_t n = set->Transforms_Count;
  // Each element adds at most one letter to either string, so n characters and the terminator are
  // enough.
  char *pattern = (char *)malloc((size_t)n + 1), *axes = (char *)malloc((size_t)n + 1);
  if (!pattern || !axes) {
    free(pattern);
    free(axes);
    return YRES_NO_MEMORY;
  }
  int64_t p = 0, a = 0;
  bool arbitrary = false;
  for (int64_t i = 0; i < n; i++) {
    const Y3dTransform *transform = set->Transforms[i];
    if (_IsA(transform, Y3dScale_class))
      pattern[p++] = 'S';
    else if (_IsA(transform, Y3dTranslate_class))
      pattern[p++] = 'T';
    else if (_IsA(transform, Y3dRotate_class)) {
      pattern[p++] = 'R';
      if (char letter = _AxisLetter((const Y3dRotate *)transform))
        axes[a++] = letter;
      else {
        // No axis letter is added here, so axes would be shorter than the number of rotations; the
        // flag keeps such a list away from the branch that pairs the two.
        _WarnArbitrary((const Y3dRotate *)transform);
        arbitrary = true;
      }
    }
  }
  pattern[p] = axes[a] = 0;

  int32_t standardOrder = 0;
  // A rotation about another axis has no Euler angle of its own: such a list
  // is only kept whole by the decomposition of its product.
  if (!arbitrary && Y3dTransformList_IsStandard(pattern, axes, &standardOrder)) {
    // The fields are taken over exactly, without a trip through a matrix. A translation followed
    // by 0.5 about z reads as "TR" and "z", giving order 6 and Rotation[2] = 0.5. Values with no
    // element in the list, here the scaling, keep what the result already held, so the caller
    // should initialise it.
    result->RotationOrder = (uint8_t)standardOrder;
    // Every rotation gave exactly one letter if this branch is reached, so next stays in step with
    // the rotations.
    int64_t next = 0;
    for (int64_t i = 0; i < n; i++) {
      const Y3dTransform *transform = set->Transforms[i];
      if (_IsA(transform, Y3dScale_class)) {
        const Y3dScale *s = (const Y3dScale *)transform;
        result->Scaling[0] = s->X, result->Scaling[1] = s->Y, result->Scaling[2] = s->Z;
      } else if (_IsA(transform, Y3dTranslate_class)) {
        const Y3dTranslate *t = (const Y3dTranslate *)transform;
        result->Translation[0] = t->X, result->Translation[1] = t->Y, result->Translation[2] = t->Z;
      } else if (_IsA(transform, Y3dRotate_class))
        result->Rotation[axes[next++] - 'x'] = ((const Y3dRotate *)transform)->Angle;
    }
  } else {
    // The elements are applied one after another in list order, and the product is then split into
    // translation, scaling and angles.
    Y3dMatrix m;
    Y3dMatrix_LoadIdentity(m);
    for (int64_t i = 0; i < n; i++) {
      Y3dTransform *transform = set->Transforms[i];
      Y3dTransformClass *cls = transform ? (Y3dTransformClass *)transform->Header.Class : nullptr;
      if (cls && cls->ApplyToMatrix)
        cls->ApplyToMatrix(transform, m);
    }
    Y3dTransformSet decomposed = *result;
    // The caller's order matters only on this path; the standard path takes its order from the
    // axes found.
    Y3dMatrix_DecomposeToScaleRotateTranslate(m, Y3d_IdentityMatrix, order, &decomposed);
    memcpy(result->Translation, decomposed.Translation, sizeof decomposed.Translation);
    memcpy(result->Scaling, decomposed.Scaling, sizeof decomposed.Scaling);
    memcpy(result->Rotation, decomposed.Rotation, sizeof decomposed.Rotation);
    result->RotationOrder = (uint8_t)order;
  }
  free(pattern);
  free(axes);
  return 0;
}

// ---- Inversions ----

// The cofactor inverse of the matrix library: 0, with out untouched, for a
// singular matrix.
int Y3d_Matrix4x4Invert(const Y3dMatrix m, Y3dMatrix out) { return Y3dMatrix_Invert4x4(m, out); }

// This is Gaussian elimination in double precision on m beside the identity. The output is written
// only at the end, so it stays untouched for a singular matrix and may be the same array as m.
int Y3d_Matrix4x4InvertOld(const Y3dMatrix m, Y3dMatrix out)
{
  // Rows of m next to rows of the identity: a[r][c] is m's row r, column c.
  double a[4][8];
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) {
      a[r][c] = m[4 * c + r];
      a[r][4 + c] = r == c;
    }
  for (int c = 0; c < 4; c++) {
    // Largest magnitude first: swap neighbours from the bottom up.
    for (int r = 3; r > c; r--)
      if (fabs(a[r][c]) > fabs(a[r - 1][c]))
        std::swap(a[r], a[r - 1]);
    // The pivot is the largest magnitude left in its column, so a zero means the whole remainder
    // is zero and no inverse exists. The test is exact: a tiny pivot is still used.
    if (a[c][c] == 0)
      return 0;
    for (int r = c + 1; r < 4; r++) {
      double f = a[r][c] / a[c][c];
      if (f == 0)
        continue;
      // Columns to the left of c are already zero in both rows, so the subtraction can start at c.
      for (int k = c; k < 8; k++)
        a[r][k] -= f * a[c][k];
    }
  }
  // Back substitution from the last row.
  for (int r = 3; r >= 0; r--) {
    // The pivot is kept in a variable because the first pass of the loop overwrites a[r][r] with
    // 1.
    double pivot = a[r][r];
    for (int k = r; k < 8; k++)
      a[r][k] /= pivot;
    // Clearing the column in the rows above turns the left half into the identity, which leaves
    // the inverse in the right half.
    for (int above = 0; above < r; above++) {
      double f = a[above][r];
      for (int k = r; k < 8; k++)
        a[above][k] -= f * a[r][k];
    }
  }
  // The right half is stored by rows, so the indices are swapped back to column order as the
  // values are narrowed to float.
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++)
      out[4 * c + r] = (float)a[r][4 + c];
  return 1;
}
