// Where a pointer ray meets the plane through the camera's aim point that is
// parallel to its view plane.
#include "yrender/Rendering.h"

#include "ycore/Result.h"
#include "y3d/Aim.h"

int Y3d_CameraIntersectRayWithInterestPlane(Y3dScene *scene, void *, Y3dModel *cameraModel,
                                            const Y3dRay *ray, float point[3])
{
  if (!cameraModel)
    return YRES_INVALID_PARAMETERS;
  if (!ray || !point)
    return YRES_INVALID_PARAMETERS;
  float aim[3] = {0, 0, 0}, direction[3], distance, up[3], roll;
  Y3dModel_GetAim(scene, cameraModel, aim, direction, &distance, up, &roll);
  float plane[4];
  Y3dCamera_GetViewPlaneThroughPoint(cameraModel, plane, aim[0], aim[1], aim[2]);
  const float *o = ray->Origin, *v = ray->Direction;
  const float t = (plane[3] - plane[0] * o[0] - plane[1] * o[1] - plane[2] * o[2]) /
                  (plane[0] * v[0] + plane[1] * v[1] + plane[2] * v[2]);
  for (int a = 0; a < 3; a++)
    point[a] = o[a] + t * v[a];
  return 0;
}
