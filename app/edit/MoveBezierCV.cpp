// Setting one point of a spline CV, the position or one of its handles,
// while the other handle keeps the CV's tangent constraint. Shared by the
// point move and the "Translate Points" operator.
#include "MoveBezierCV.h"

#include <math.h>

namespace {

enum { _Mirrored = 2, _Aligned = 4 };

// Writes the components of to that differ from point; true when any did.
bool _SetDiffering(float point[3], const float to[3])
{
  bool changed = false;
  for (int k = 0; k < 3; k++)
    if (point[k] != to[k]) {
      point[k] = to[k];
      changed = true;
    }
  return changed;
}

float _Length(const float a[3], const float b[3])
{
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The handle moved; its twin follows by the CV's tangent constraint.
void _FollowHandle(const Y3dSplineCV *cv, const float moved[3], float twin[3])
{
  const float *p = cv->Position;
  if (cv->HandleType == _Mirrored) {
    for (int k = 0; k < 3; k++)
      twin[k] = 2 * p[k] - moved[k];
  } else if (cv->HandleType == _Aligned) {
    const float movedLength = _Length(p, moved), twinLength = _Length(twin, p);
    if (movedLength > 0 && twinLength > 0)
      for (int k = 0; k < 3; k++)
        twin[k] = p[k] + (p[k] - moved[k]) / movedLength * twinLength;
  }
}

} // namespace

uint8_t _MoveBezierCV(Y3dSplineCV *cv, int32_t part, float x, float y, float z)
{
  const float to[3] = {x, y, z};
  switch (part) {
  case 2: {
    const float old[3] = {cv->Position[0], cv->Position[1], cv->Position[2]};
    if (!_SetDiffering(cv->Position, to))
      return 0;
    for (int k = 0; k < 3; k++) {
      const float d = cv->Position[k] - old[k];
      cv->PrevHandle[k] += d;
      cv->NextHandle[k] += d;
    }
    return 1;
  }
  case 3:
    if (!_SetDiffering(cv->NextHandle, to))
      return 0;
    _FollowHandle(cv, cv->NextHandle, cv->PrevHandle);
    return 1;
  case 1:
    if (!_SetDiffering(cv->PrevHandle, to))
      return 0;
    _FollowHandle(cv, cv->PrevHandle, cv->NextHandle);
    return 1;
  default: return 0;
  }
}
