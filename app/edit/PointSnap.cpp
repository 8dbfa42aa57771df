// Point snapping of point moves in the 3D views: the points of other
// objects, in world coordinates, that a dragged point jumps onto when it
// comes within the window's snap radius.
#include "PointSnap.h"
#include "TransformOperators.h"

#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Spline.h"
#include "yapp/Window.h"

#include <stdlib.h>

float *_SnapToPoints = nullptr;
int64_t _SnapToPoints_Count = 0;

namespace {

// Point sets, splines, faces and meshes.
constexpr int32_t _PointObjects = Y3DITEM_POINTSET | Y3DITEM_SPLINE | Y3DITEM_FACE | Y3DITEM_MESH;

bool _Is(const Y3dObject *object, const Y3dObjectClass &cls)
{
  return _Y_IsSubClass(object->Header.Class, &cls.Core);
}

void _SplinePoints(const Y3dSpline *spline, const auto &visit)
{
  for (int64_t i = 0; spline && i < spline->NumOfCVs; i++)
    visit(spline->CVs[i].Position);
}

// Calls visit(local position) for every point of the object a move can
// snap to: a spline's CVs, a face's contour and hole CVs, a mesh's
// vertices but the moved one.
void _EachPoint(const Y3dObject *object, const auto &visit)
{
  if (_Is(object, Y3dSpline_class)) {
    _SplinePoints((const Y3dSpline *)object, visit);
  } else if (_Is(object, Y3dFace_class)) {
    const Y3dFace *face = (const Y3dFace *)object;
    _SplinePoints(face->Exterior, visit);
    for (int64_t i = 0; i < face->Holes_Count; i++)
      _SplinePoints(face->Holes[i], visit);
  } else if (_Is(object, Y3dMesh_class)) {
    const Y3dVertexGeometry &g = ((const Y3dMesh *)object)->VertexGeometry;
    const char *vertex = (const char *)g.Vertices;
    for (int64_t i = 0; vertex && i < g.NumOfVertices; i++, vertex += g.VertexSize)
      if (vertex != Y3dp_PointMove.ActiveVertex)
        visit((const float *)vertex);
  }
}

// Calls visit(world matrix, local position) for every point of every
// visible model showing one of the objects.
void _EachWorldPoint(Y3dObject *const *objects, int64_t count, const auto &visit)
{
  for (int64_t i = 0; i < count; i++) {
    const Y3dObject *object = objects[i];
    for (int64_t m = 0; object && m < object->Models_Count; m++) {
      const Y3dModel *model = object->Models[m];
      if (!model || !model->Node.Visible)
        continue;
      const float *matrix = model->Node.GlobalMatrix;
      _EachPoint(object, [&](const float *p) { visit(matrix, p); });
    }
  }
}

} // namespace

void Y3dp_SnapToPointsFree(void)
{
  free(_SnapToPoints);
  _SnapToPoints = nullptr;
  _SnapToPoints_Count = 0;
}

void _Y3dp_GatherSnapPoints(Y3dWindow *window)
{
  Y3dp_SnapToPointsFree();
  const Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w || (!w->SnapToUnselectedPoints && !w->SnapToSelectedPoints))
    return;
  const int filter = 4 | (w->SnapToSelectedPoints ? 1 : 0) | (w->SnapToUnselectedPoints ? 2 : 0);
  Y3dObject **objects = nullptr;
  int64_t count = 0;
  Y3dScene_GetObjects(Y3d_Scene, _PointObjects, filter, 0, &objects, &count, nullptr);
  int64_t n = 0;
  _EachWorldPoint(objects, count, [&](const float *, const float *) { n++; });
  float *points = n > 0 ? (float *)malloc((size_t)n * 4 * sizeof(float)) : nullptr;
  if (points) {
    float *out = points;
    _EachWorldPoint(objects, count, [&](const float *m, const float *p) {
      _Matrix_MultPoint(m, p, out);
      out[3] = 0;
      out += 4;
    });
    _SnapToPoints = points;
    _SnapToPoints_Count = (out - points) / 4;
  }
  free(objects);
}

bool _Y3dp_SnapToPoint(float radius2, float p[3])
{
  const float *best = nullptr;
  float bestDistance = 0;
  for (int64_t i = 0; i < _SnapToPoints_Count; i++) {
    const float *q = _SnapToPoints + 4 * i;
    const float d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const float distance = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (distance <= radius2 && (!best || distance < bestDistance)) {
      best = q;
      bestDistance = distance;
    }
  }
  if (!best)
    return false;
  p[0] = best[0], p[1] = best[1], p[2] = best[2];
  return true;
}
