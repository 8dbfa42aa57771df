// A light's shadow view and projection fitted to the boxes of the geometry
// that casts or receives shadows: the view looks along the mean direction
// from the boxes to the light, the projection just encloses every corner.
#include "yrender/Rendering.h"

#include "y3d/Geometry.h"
#include "y3d/Matrix.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Vec = std::array<float, 3>;

Vec _Cross(const Vec &a, const Vec &b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The unit vector along v; the zero vector when v has no length.
Vec _Unit(const Vec &v)
{
  const float length = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return length > 0 ? Vec{v[0] / length, v[1] / length, v[2] / length} : Vec{0, 0, 0};
}

bool _CastsOrReceives(const Y3dObject *object)
{
  // The class test has to come before the cast below, because the two shadow flags are read as
  // members of Y3dGeometry.
  if (!object || !object->Visible || !_Y_IsSubClass(object->Header.Class, &Y3dGeometry_class.Core))
    return false;
  const Y3dGeometry *g = (const Y3dGeometry *)object;
  return g->CastsShadows || g->ReceivesShadows;
}

} // namespace

// The light's position is read from shadowMap; its matrices and Scale are written at the end, the
// projection to the caller's matrix as well. A null argument leaves both untouched.
void Y3dModels_ShadowMatrix(Y3dModel **models, int64_t count, const int32_t size[2],
                            Y3dShadowMapMatrices *shadowMap, Y3dMatrix projection)
{
  if (!models || !size || !shadowMap || !projection)
    return;
  const float *light = shadowMap->LightPosition;
  bool any = false;
  std::vector<Vec> corners;
  Vec sum = {0, 0, 0};
  int64_t boxes = 0;
  for (int64_t i = 0; i < count; i++) {
    const Y3dModel *model = models[i];
    for (int64_t k = 0; model && k < model->Objects_Count; k++) {
      Y3dObject *object = model->Objects[k];
      if (!_CastsOrReceives(object))
        continue;
      any = true;
      Y3dBBox box;
      if (!Y3dGeometry_GetTransformedBoundingBox((Y3dGeometry *)object, model->Node.GlobalMatrix, 6,
                                                 &box))
        continue;
      float points[8][3];
      Y3dBBox_ToPoints(&box, points);
      for (const float *p : points)
        corners.push_back({p[0], p[1], p[2]});
      // Each box adds one unit vector from its centre to the light, so a large or distant box
      // turns the view no more than a small near one.
      const Vec toLight = _Unit({light[0] - (box.Min[0] + box.Max[0]) * 0.5f,
                                light[1] - (box.Min[1] + box.Max[1]) * 0.5f,
                                light[2] - (box.Min[2] + box.Max[2]) * 0.5f});
      for (int a = 0; a < 3; a++)
        sum[a] += toLight[a];
      boxes++;
    }
  }
  // Without shown shadow geometry nothing is written.
  if (!any)
    return;

  Y3dMatrix view = {0};
  if (boxes > 0) {
    const Vec d = {sum[0] / (float)boxes, sum[1] / (float)boxes, sum[2] / (float)boxes};
    Vec axis = {0, 0, 0};
    if (d[1] < d[0])
      axis[d[1] < d[2] ? 1 : 2] = 1;
    else
      axis[d[0] < d[2] ? 0 : 2] = 1;
    // Built from d and r, u is at right angles to both. For d = (0, 1, 0) the axis is z, which
    // gives r = (1, 0, 0) and u = (0, 0, -1).
    const Vec r = _Unit(_Cross(d, axis)), u = _Cross(d, r);
    for (int a = 0; a < 3; a++) {
      view[4 * a] = r[a];
      view[4 * a + 1] = u[a];
      view[4 * a + 2] = d[a];
    }
  }
  view[15] = 1;
  Y3dMatrix_Translate(view, -light[0], -light[1], -light[2]);

  float maxX = 0, minX = 0, maxY = 0, minY = 0, minDepth = 0, maxDepth = -1e8f;
  for (const Vec &c : corners) {
    float p[3];
    for (int a = 0; a < 3; a++)
      p[a] = view[a] * c[0] + view[4 + a] * c[1] + view[8 + a] * c[2] + view[12 + a];
    // d points to the light, so geometry in front of it has negative depth and the division flips
    // the signs. The spans below take the larger side, so only the size counts: (2, 1, -4) gives x
    // = -0.5 and y = -0.25.
    const float x = p[0] / p[2], y = p[1] / p[2];
    maxX = std::max(maxX, x);
    minX = std::min(minX, x);
    maxY = std::max(maxY, y);
    minY = std::min(minY, y);
    minDepth = std::min(minDepth, p[2]);
    maxDepth = std::max(maxDepth, p[2]);
  }
  // Without a corner the starting values give near -0 and far 9.9e7.
  const float near = minDepth * -1.01f, far = maxDepth * -0.99f;
  const float spanX = std::max(fabsf(minX), maxX), spanY = std::max(fabsf(minY), maxY);
  Y3dMatrix p = {0};
  // At 1000 texels the factor is 0.997 / spanX: the outermost corner lands about 1.5 texels inside
  // the map's edge.
  p[0] = (0.998f - 1.0f / (float)size[0]) / spanX;
  p[5] = (0.998f - 1.0f / (float)size[1]) / spanY;
  // near comes from the most negative depth and so holds the larger distance: depths -10 to -2
  // give near = 10.1 and far = 1.98. The terms then map depth -1.98 to -1 and -10.1 to 1.
  p[10] = (far + near) / (far - near);
  p[11] = -1;
  p[14] = 2 * near * far / (far - near);
  memcpy(projection, p, sizeof p);
  memcpy(shadowMap->Projection, p, sizeof p);
  memcpy(shadowMap->View, view, sizeof view);
  shadowMap->Scale = (float)size[1] * spanY * 0.5f;
}
