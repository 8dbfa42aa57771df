// What the spline tests share: a spline of a type through given positions,
// its release, and points compared within a tolerance.
#pragma once

#include "y3d.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace spline_helpers {

inline Y3dSpline *NewSpline(int type, const std::vector<std::vector<float>> &positions,
                            bool closed = false)
{
  Y3dSpline *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  spline->Type = type;
  spline->Closed = closed;
  Y3dSplineCV *cv = Y3dSpline_AddCVs(spline, (int64_t)positions.size());
  for (size_t i = 0; i < positions.size(); i++)
    memcpy(cv[i].Position, positions[i].data(), 3 * sizeof(float));
  return spline;
}

inline void Delete(Y3dSpline *spline) { _Y_Delete(&spline->Geometry.Object.Header); }

inline void ExpectPoint(const float *p, float x, float y, float z, float tolerance = 1e-5f)
{
  EXPECT_NEAR(p[0], x, tolerance);
  EXPECT_NEAR(p[1], y, tolerance);
  EXPECT_NEAR(p[2], z, tolerance);
}

} // namespace spline_helpers
