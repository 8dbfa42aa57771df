// The bevel profile: the quarter circle of radius r about (0, r, 0) from the
// cap side (-r, r) down to the side at the origin, with a short straight run
// at either end when its smoother is on.
#include "y3d/Bevel.h"

#include "ycore/Result.h"
#include "ycore/Memory.h"

#include <math.h>
#include <stdlib.h>

// Turns a bevel's radius, step count and smoother flags into a spline that the bevel holds by a
// reference count. Y3dBevel_Init only sets defaults, so Y3dBevel_CreateSegments has to run with
// Steps at 1 or more before there is a usable profile; run again after a change, it refills the
// same spline. A copied bevel gets a spline of its own, and Y3dBevel_FreeContents gives up the
// bevel's reference.
void Y3dBevel_Init(Y3dBevel *bevel)
{
  if (!bevel)
    return;
  *bevel = {};
  bevel->Radius = 0.1f;
  bevel->StartSmoother = bevel->EndSmoother = 1;
}

void Y3dBevel_Copy(const Y3dBevel *source, Y3dBevel *destination)
{
  if (!source || !destination)
    return;
  *destination = *source;
  // The assignment above copied the pointer too; clearing it now keeps the bevels from sharing one
  // spline if the copy fails.
  destination->Profile = nullptr;
  if (!source->Profile)
    return;
  Y3dSpline *copy = (Y3dSpline *)Y3dObject_Copy(&source->Profile->Geometry.Object, 0, nullptr);
  if (!copy)
    return;
  copy->Geometry.Object.Header.RefCnt++;
  Y3dSpline_CreateLinearSegments(copy);
  destination->Profile = copy;
}

void Y3dBevel_FreeContents(Y3dBevel *bevel)
{
  if (!bevel || !bevel->Profile)
    return;
  Y3dSpline *profile = bevel->Profile;
  bevel->Profile = nullptr;
  _Y_Delete(&profile->Geometry.Object.Header);
}

int Y3dBevel_CreateSegments(Y3dBevel *bevel)
{
  if (!bevel)
    return YRES_INVALID_PARAMETERS;
  const int64_t S = bevel->Steps;
  // Fewer than one step has no arc: the profile is emptied, not indexed.
  if (S < 1) {
    if (bevel->Profile)
      Y3dSpline_FreeCVs(bevel->Profile);
    bevel->ProfileValid = 0;
    return YRES_INVALID_PARAMETERS;
  }
  bevel->ProfileValid = 1;
  if (!bevel->Profile) {
    Y3dSpline *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
    if (!spline)
      return YRES_NO_MEMORY;
    spline->Geometry.Object.Header.RefCnt++;
    YObject_SetName(&spline->Geometry.Object.Header, YStrDup("BevelProfile"), 0);
    bevel->Profile = spline;
  }
  Y3dSpline *p = bevel->Profile;
  const int64_t s = bevel->StartSmoother ? 1 : 0, e = bevel->EndSmoother ? 1 : 0;
  // The arc needs S + 1 points and a smoother adds one: 4 steps with both smoothers give 7 CVs.
  const int64_t n = S + 1 + s + e;
  Y3dSpline_FreeCVs(p);
  p->CVs = (Y3dSplineCV *)calloc((size_t)n, sizeof(Y3dSplineCV));
  if (!p->CVs)
    return YRES_NO_MEMORY;
  p->NumOfCVs = p->NumOfCVsAllocated = n;
  for (int64_t i = 0; i < n; i++)
    Y3dSplineCV_Init(&p->CVs[i], 1);

  const float r = bevel->Radius;
  auto set = [&](int64_t i, float x, float y) {
    p->CVs[i].Position[0] = x, p->CVs[i].Position[1] = y, p->CVs[i].Position[2] = 0.0f;
  };
  set(s, -r, r);
  const float step = (float)(1.5707963265 / (double)S);
  float angle = 0.0f;
  for (int64_t i = 1; i <= S; i++) {
    angle += step;
    set(s + i, -r * cosf(angle), r * (1.0f - sinf(angle)));
  }
  if (s) {
    p->CVs[0] = p->CVs[1];
    const double y1 = p->CVs[1].Position[1], y2 = p->CVs[2].Position[1];
    // Only y moves, so the run is vertical: with r = 0.1 and 2 steps it goes from 0.1 to about
    // 0.093.
    p->CVs[1].Position[1] = (float)(y1 - 0.1 * (y1 - y2));
  }
  // The arc's last point moves back to start the end run; the CV after it keeps its position from
  // Y3dSplineCV_Init.
  if (e) {
    const float x = p->CVs[S + s - 1].Position[0];
    set(S + s, 0.1f * x, 0.0f);
  }
  return Y3dSpline_CreateLinearSegments(p);
}
