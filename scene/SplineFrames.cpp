// Frames along a spline: at the points of its tessellation or at arc-length
// parameters, a 4 x 4 matrix whose axes are the side, the up vector and the
// path direction. The up vector is fixed, taken from the CVs' normals, or
// carried from point to point so that the frames do not flip.
#include "y3d/GeometryOps.h"
#include "y3d/Matrix.h"
#include "y3d/Spline.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include "Vec3.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

enum { _FROM_SPLINE = 1, _FIXED = 2, _AUTOMATIC = 0 };

// The up vector the automatic source starts with, chosen from the tangent.
void _InitialUp(const float T[3], float up[3])
{
  const float x = fabsf(T[0]), y = fabsf(T[1]), z = fabsf(T[2]);
  up[0] = up[1] = up[2] = 0;
  if (x >= y && x >= z)
    up[z > 0.1f && y < 0.1f ? 1 : 2] = 1;
  else if (y > x && y >= z)
    up[z > 0.1f && x < 0.1f ? 0 : 2] = 1;
  else
    up[y < 0.1f && x > 0.1f ? 1 : 0] = 1;
}

// The frame at point p with the rows side, up and third: their inverse is
// the orientation (for orthonormal rows the axes are the rows). A tangent
// along the up vector leaves no side: such a frame keeps the identity
// orientation.
void _SetFrame(float *frame, const float side[3], const float up[3], const float third[3],
               const float p[3])
{
  Y3dMatrix_LoadIdentity(frame);
  Y3dMatrix rows;
  Y3dMatrix_LoadIdentity(rows);
  for (int c = 0; c < 3; c++) {
    rows[4 * c] = side[c];
    rows[4 * c + 1] = up[c];
    rows[4 * c + 2] = third[c];
  }
  if (Y3dMatrix_Determinant3x3(rows) != 0)
    Y3dMatrix_Invert3x3(rows, frame);
  if (p)
    memcpy(frame + 12, p, sizeof(float) * 3);
}

// The frame of one point from its unit tangent T by the normal source; up
// carries the automatic source's normal from point to point (set it to
// zero at the first point). Writes the tangent and normal to hand out.
void _Frame(int source, const float fixed[3], const float cvNormal[3], const float T[3],
            const float p[3], float up[3], float *frame, float tangentOut[3], float normalOut[3])
{
  float S[3], third[3];
  if (source == _FROM_SPLINE) {
    _Cross3(T, cvNormal, S);
    _Normalize3(S, S);
    _Cross3(S, cvNormal, third);
    _SetFrame(frame, S, cvNormal, third, p);
    _Cross3(cvNormal, S, tangentOut);
    memcpy(normalOut, cvNormal, sizeof(float) * 3);
  } else if (source == _FIXED) {
    _Cross3(T, fixed, S);
    _Normalize3(S, S);
    float along[3];
    _Cross3(fixed, S, along);
    for (int k = 0; k < 3; k++)
      third[k] = -along[k];
    _SetFrame(frame, S, fixed, third, p);
    memcpy(tangentOut, along, sizeof along);
    memcpy(normalOut, fixed, sizeof(float) * 3);
  } else {
    if (_Dot3(up, up) == 0)
      _InitialUp(T, up);
    float N[3];
    _Cross3(T, up, S);
    _Normalize3(S, S);
    _Cross3(S, T, N);
    for (int k = 0; k < 3; k++)
      third[k] = -T[k];
    _SetFrame(frame, S, N, third, p);
    memcpy(tangentOut, T, sizeof N);
    memcpy(normalOut, N, sizeof N);
    memcpy(up, N, sizeof N);
  }
}

const float *_Point(const Y3dSpline *spline, int64_t i)
{
  return spline->LinearSegments + i * spline->PointStride;
}

// The unit direction of the tessellation at point i of e + 1.
void _Tangent(const Y3dSpline *spline, int64_t i, int64_t e, float T[3])
{
  if (e == 1) {
    _Sub3(_Point(spline, 1), _Point(spline, 0), T);
  } else if (!spline->Closed && (i == 0 || i == e)) {
    _Sub3(_Point(spline, i == 0 ? 1 : e), _Point(spline, i == 0 ? 0 : e - 1), T);
  } else {
    // On a closed spline the closing point Pe (equal to P0) and P0 both
    // lie between Pe-1 and P1.
    const int64_t at = i == e ? 0 : i;
    const float *P = _Point(spline, at);
    const float *A = _Point(spline, at == 0 ? e - 1 : at - 1);
    const float *B = _Point(spline, at + 1);
    float toA[3], toB[3];
    _Sub3(A, P, toA);
    _Sub3(B, P, toB);
    const float a = _Length3(toA), b = _Length3(toB);
    if (a == 0 || b == 0 || a == b) {
      _Sub3(B, A, T);
    } else {
      for (int k = 0; k < 3; k++)
        T[k] = toB[k] / b - toA[k] / a;
    }
  }
  _Normalize3(T, T);
}

void _PrintAngleCosines(const char *function)
{
  printf("%s() %s:%d  Requesting AngleCosines %sIMPLEMENT ME%s\n", function, Y_FILE_NAME,
         __LINE__, YCodeYellow, YCodeNormal);
}

// (Re)allocates an asked-for output to count entries of n floats: always
// when the frames grew, else only when it holds no array yet.
bool _Grow(float **array, int64_t count, int n, bool grow)
{
  if (!array || (*array && !grow))
    return true;
  float *a = (float *)realloc(*array, (size_t)std::max<int64_t>(count, 1) * n * sizeof(float));
  if (!a)
    return false;
  *array = a;
  return true;
}

} // namespace

void _SplineTransformsAtTesselationPoints(Y3dSpline *spline, int source, const float *fixed,
                                          int64_t count, float *positions, float *tangents,
                                          float *normals, float *angleCosines, Y3dMatrix *frames)
{
  if (!spline || !spline->LinearSegments)
    return;
  const int64_t e = spline->NumOfLinearSegments;
  if (count < 1 || count > e + 1)
    count = e + 1;
  if (source == _FROM_SPLINE) {
    bool usable = spline->Type == Y3DSPLINE_LINEAR && spline->NumOfCVs == count;
    for (int64_t i = 0; usable && i < spline->NumOfCVs; i++)
      usable = _Dot3(spline->CVs[i].Normal, spline->CVs[i].Normal) >= 0.1f;
    if (!usable)
      source = _AUTOMATIC;
  }
  if (source == _FIXED && !fixed)
    source = _AUTOMATIC;
  if (angleCosines) {
    _PrintAngleCosines(__func__);
    printf("%s() %s:%d  %sIMPLEMENT ME%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal);
  }
  if (e == 0) {
    static const float tangent[3] = {1, 0, 0}, normal[3] = {0, 1, 0};
    if (frames)
      Y3dMatrix_LoadIdentity(frames[0]);
    if (tangents)
      memcpy(tangents, tangent, sizeof tangent);
    if (normals)
      memcpy(normals, normal, sizeof normal);
    if (angleCosines)
      angleCosines[0] = 1.0f;
    return;
  }
  float up[3] = {0, 0, 0};
  for (int64_t i = 0; i < count; i++) {
    float T[3], tangent[3], normal[3];
    Y3dMatrix frame;
    _Tangent(spline, i, e, T);
    const float *P = _Point(spline, i);
    _Frame(source, fixed, source == _FROM_SPLINE ? spline->CVs[i].Normal : nullptr, T, P, up,
           frame, tangent, normal);
    if (frames)
      Y3dMatrix_Copy(frame, frames[i]);
    if (positions)
      memcpy(positions + i * 3, P, sizeof(float) * 3);
    if (tangents)
      memcpy(tangents + i * 3, tangent, sizeof tangent);
    if (normals)
      memcpy(normals + i * 3, normal, sizeof normal);
  }
}

int Y3dSpline_GetTransforms(Y3dSpline *spline, const float *matrix, const float *parameters,
                            int64_t count, int source, const float *fixed, Y3dMatrix **frames,
                            int64_t *framesAllocated, float **positions, float **tangents,
                            float **normals, float **angleCosines)
{
  if (!spline || !frames || !framesAllocated)
    return YRES_NO_DATA;
  const bool perCV = count == -1;
  if (perCV)
    count = spline->NumOfCVs;
  if (count <= 0)
    return 0;
  if (angleCosines)
    _PrintAngleCosines(__func__);

  const bool grow = count > *framesAllocated;
  if (grow) {
    auto *f = (Y3dMatrix *)realloc(*frames, (size_t)count * sizeof(Y3dMatrix));
    if (!f)
      return YRES_NO_MEMORY;
    *frames = f;
    *framesAllocated = count;
  }
  if (!_Grow(positions, count, 3, grow) || !_Grow(tangents, count, 3, grow) ||
      !_Grow(normals, count, 3, grow) || !_Grow(angleCosines, count, 1, grow))
    return YRES_NO_MEMORY;
  if (angleCosines)
    memset(*angleCosines, 0, (size_t)count * sizeof(float));

  Y3dSpline *copy = nullptr;
  if (matrix) {
    copy = (Y3dSpline *)Y3dObject_Copy(&spline->Geometry.Object, 0, nullptr);
    if (!copy)
      return YRES_NO_MEMORY;
    Y3dGeometry_Transform(&copy->Geometry, matrix);
    Y3dSpline_CreateLinearSegments(copy);
    spline = copy;
  }
  float *P = positions ? *positions : nullptr, *T = tangents ? *tangents : nullptr;
  float *N = normals ? *normals : nullptr;
  float *A = angleCosines ? *angleCosines : nullptr;
  // Entries past the points a spline has: identity frames, zero vectors.
  auto clearFrom = [&](int64_t first) {
    for (int64_t i = std::max<int64_t>(first, 0); i < count; i++) {
      Y3dMatrix_LoadIdentity((*frames)[i]);
      for (float *out : {P, T, N})
        if (out)
          memset(out + i * 3, 0, sizeof(float) * 3);
    }
  };

  if (perCV) {
    // One result per tessellation point, handed out up to the count; CVs
    // beyond the tessellation's points get identity frames and zero vectors.
    const int64_t points = spline->LinearSegments ? spline->NumOfLinearSegments + 1 : 0;
    std::vector<Y3dMatrix> f((size_t)std::max<int64_t>(points, 1));
    std::vector<float> t((size_t)std::max<int64_t>(points, 1) * 3),
        n((size_t)std::max<int64_t>(points, 1) * 3);
    _SplineTransformsAtTesselationPoints(spline, source, fixed, points, nullptr, t.data(), n.data(),
                                         A, f.data());
    for (int64_t i = 0; i < std::min(count, points); i++) {
      Y3dMatrix_Copy(f[(size_t)i], (*frames)[i]);
      if (P)
        memcpy(P + i * 3, f[(size_t)i] + 12, sizeof(float) * 3);
      if (T)
        memcpy(T + i * 3, &t[(size_t)i * 3], sizeof(float) * 3);
      if (N)
        memcpy(N + i * 3, &n[(size_t)i * 3], sizeof(float) * 3);
    }
    clearFrom(points);
  } else if (parameters) {
    printf("%s() %s:%d PUs given\n", __func__, Y_FILE_NAME, __LINE__);
    const int frameSource = source == _FIXED && fixed ? _FIXED : _AUTOMATIC;
    float up[3] = {0, 0, 0};
    for (int64_t i = 0; i < count; i++) {
      float position[3] = {0, 0, 0}, tangent[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
      if (parameters[i] < 0) {
        Y3dMatrix_LoadIdentity((*frames)[i]);
      } else {
        float direction[3] = {0, 0, 0}, interpolated[3] = {0, 0, 0};
        Y3dSpline_Get3DPosition(spline, position, direction, interpolated, parameters[i]);
        if (spline->Type != Y3DSPLINE_LINEAR)
          interpolated[0] = interpolated[1] = interpolated[2] = 0;
        _Normalize3(direction, direction);
        _Frame(frameSource, fixed, nullptr, direction, position, up, (*frames)[i], tangent, normal);
        if (_Dot3(interpolated, interpolated) > 0)
          memcpy(normal, interpolated, sizeof normal);
      }
      if (P)
        memcpy(P + i * 3, position, sizeof position);
      if (T)
        memcpy(T + i * 3, tangent, sizeof tangent);
      if (N)
        memcpy(N + i * 3, normal, sizeof normal);
    }
  } else {
    _SplineTransformsAtTesselationPoints(spline, source, fixed, count, P, T, N, A, *frames);
    const int64_t points = spline->LinearSegments ? spline->NumOfLinearSegments + 1 : 0;
    // A lone point's identity frame leaves its position unwritten: the
    // origin, as the frame says, rather than what the array held.
    if (points == 1 && P)
      memset(P, 0, sizeof(float) * 3);
    clearFrom(points);
  }
  if (copy)
    _Y_Delete(&copy->Geometry.Object.Header);
  return 0;
}
