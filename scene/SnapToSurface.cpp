// Snapping frames along a path onto the surface of another object: points
// within the snap distance move to the closest surface point and turn
// their up axis to the surface normal; points too far keep their places
// and take an orientation from their snapped neighbours. The surface is
// searched through render triangles kept on it in an accelerator
// component, built for the matrix that places the surface.
#include "y3d/SnapToSurface.h"

#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "yrender/Accelerator.h"
#include "yrender/RenderShapes.h"

#include "RenderTriangleBlend.h"
#include "Vec3.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Render triangles with the prepared-for-ray-tracing corners and edges, of
// invisible geometry and hidden meshes too.
constexpr uint16_t _ContentFlags = Y3DRENDERSHAPES_INVISIBLE | Y3DRENDERSHAPES_HIDDEN_MESHES |
                                   Y3DRENDERSHAPES_PREPARE;

// Normal sources.
enum { _KEEP_ORIENTATION = 1, _FIXED = 2 };

void _Release(YObject **object)
{
  if (*object)
    _Y_Delete(*object);
  *object = nullptr;
}

Y3dRPolyGroupList *_Shapes(Y3dObjectAccelerator *c) { return (Y3dRPolyGroupList *)&c->Objects; }

void _FreeShapes(Y3dObjectAccelerator *c)
{
  for (int64_t i = 0; i < c->NumOfObjects; i++)
    _Release(&c->Objects[i]);
  c->NumOfObjects = 0;
}

// The accelerator component of the surface for the model and the matrix:
// found, or added; its shapes rebuilt when they were made for another
// matrix. Null when none can be added.
Y3dObjectAccelerator *_Component(Y3dObject *surface, Y3dModel *model, const Y3dMatrix matrix,
                                 const float *normalMatrix)
{
  Y3dAccelerators_Init();
  Y3dObjectComponentClass *cls = Y3dAcceleratorObjectComponent_class;
  Y3dObjectAccelerator *found = nullptr;
  for (int64_t i = 0; cls && i < surface->Components_Count && !found; i++) {
    auto *c = (Y3dObjectAccelerator *)surface->Components[i];
    if (c->Component.Header.Class == (YClass *)cls && c->Model == model &&
        c->ContentFlags == _ContentFlags)
      found = c;
  }
  if (!found && cls) {
    found = (Y3dObjectAccelerator *)Y3dObjectComponent_Add(surface, cls);
    if (found && model) {
      model->Node.Header.RefCnt++;
      found->Model = model;
    }
  }
  if (!found)
    return nullptr;
  if (found->NumOfObjects > 0 &&
      !Y3dMatrix_Equal(((Y3dRPolyGroup *)found->Objects[0])->worldMatrix, matrix))
    _FreeShapes(found);
  if (found->NumOfObjects == 0) {
    Y3dRenderShapeCounters counters = {};
    Y3dObject_GetRenderShapes(surface, model, nullptr, nullptr, _ContentFlags, matrix, normalMatrix,
                              _Shapes(found), &counters);
    found->ContentFlags = _ContentFlags;
  }
  return found;
}

// The closest point of the triangle to P by the regions of Eberly's
// point-triangle distance: its parameters along the two edges and the
// squared distance.
struct _Closest {
  float s, t, Distance2;
};

_Closest _ClosestOnTriangle(const Y3dRTriangle &tri, const float P[3])
{
  const float *E0 = tri.edge1, *E1 = tri.edge2;
  float D[3];
  _Sub3(tri.vertices[0], P, D);
  const float a = _Dot3(E0, E0), b = _Dot3(E0, E1), c = _Dot3(E1, E1);
  const float d = _Dot3(E0, D), e = _Dot3(E1, D);
  const float det = a * c - b * b;
  auto clamp01 = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
  auto at = [&](float s, float t) {
    float q[3];
    for (int k = 0; k < 3; k++)
      q[k] = D[k] + s * E0[k] + t * E1[k];
    return _Closest{s, t, _Dot3(q, q)};
  };
  if (!(det > 1e-6f * a * c)) {
    // Corners on a line or at one point (a quad's half with a repeated
    // corner) leave the regions undefined: the closest point lies on one
    // of the three sides.
    auto along = [&](float toP, float length2) { return length2 > 0 ? clamp01(toP / length2) : 0; };
    const float E2[3] = {E1[0] - E0[0], E1[1] - E0[1], E1[2] - E0[2]};
    const float u = along(a - b + d - e, _Dot3(E2, E2));
    _Closest best = at(along(-d, a), 0);
    for (const _Closest &side : {at(0, along(-e, c)), at(1 - u, u)})
      if (side.Distance2 < best.Distance2)
        best = side;
    return best;
  }
  float s = b * e - c * d, t = b * d - a * e;
  // The edge s + t = 1, from the parameter along it.
  auto onDiagonal = [&]() {
    const float numer = c + e - b - d, denom = a - 2 * b + c;
    s = numer <= 0 ? 0 : (numer >= denom ? 1 : numer / denom);
    t = 1 - s;
  };
  if (s + t <= det) {
    if (s < 0) {
      if (t < 0) { // region 4
        if (d < 0) {
          t = 0;
          s = -d >= a ? 1 : -d / a;
        } else {
          s = 0;
          t = e >= 0 ? 0 : (-e >= c ? 1 : -e / c);
        }
      } else { // region 3
        s = 0;
        t = e >= 0 ? 0 : (-e >= c ? 1 : -e / c);
      }
    } else if (t < 0) { // region 5
      t = 0;
      s = d >= 0 ? 0 : (-d >= a ? 1 : -d / a);
    } else { // region 0: inside
      s /= det;
      t /= det;
    }
  } else if (s < 0) { // region 2
    const float tmp0 = b + d, tmp1 = c + e;
    if (tmp1 > tmp0) {
      onDiagonal();
    } else {
      s = 0;
      t = tmp1 <= 0 ? 1 : (e >= 0 ? 0 : -e / c);
    }
  } else if (t < 0) { // region 6
    const float tmp0 = b + e, tmp1 = a + d;
    if (tmp1 > tmp0) {
      const float numer = tmp1 - tmp0, denom = a - 2 * b + c;
      t = numer >= denom ? 1 : numer / denom;
      s = 1 - t;
    } else {
      t = 0;
      s = tmp1 <= 0 ? 1 : (d >= 0 ? 0 : -d / a);
    }
  } else { // region 1
    onDiagonal();
  }
  return at(clamp01(s), clamp01(t));
}

// The surface normal at (s, t) of the triangle: the blend of its corners'
// normals when its group has them, else its face normal.
void _SurfaceNormal(const Y3dRTriangle &tri, float s, float t, float n[3])
{
  const Y3dRPolyGroup *rg = tri.rPolyGroup;
  if (!rg || rg->normalOffset < 0) {
    memcpy(n, tri.faceNormal, sizeof tri.faceNormal);
    return;
  }
  const float w[3] = {1 - s - t, s, t};
  _BlendCorners(tri, rg->normalOffset, w, 3, n);
  _Normalize3(n, n);
}

void _Translate(float *frame, const float p[3]) { memcpy(frame + 12, p, sizeof(float) * 3); }

} // namespace

void Y3dSnapToSurface_Init(Y3dSnapToSurface *snap)
{
  if (!snap)
    return;
  snap->Object = nullptr;
  snap->Model = nullptr;
  snap->Enabled = 0;
  snap->SnapDistance = 0.5f;
}

void Y3dSnapToSurface_CopyContents(const Y3dSnapToSurface *source, Y3dSnapToSurface *copy)
{
  if (!source || !copy)
    return;
  Y3dSnapToSurface_Init(copy);
  copy->Enabled = source->Enabled;
  copy->SnapDistance = source->SnapDistance;
  if ((copy->Object = source->Object))
    copy->Object->Header.RefCnt++;
  if ((copy->Model = source->Model))
    copy->Model->Node.Header.RefCnt++;
}

void Y3dSnapToSurface_FreeContents(Y3dSnapToSurface *snap)
{
  if (!snap)
    return;
  _Release((YObject **)&snap->Object);
  _Release((YObject **)&snap->Model);
}

void _Set3x3(float *frame, const float direction[3], const float normal[3])
{
  float s[3], t[3];
  _Cross3(direction, normal, s);
  _Normalize3(s, s);
  if (_Dot3(s, s) == 0) {
    // A direction along the normal (or none) leaves no side: any side
    // across the normal keeps the up axis on it.
    if (_Dot3(normal, normal) == 0)
      return;
    _Perpendicular3(normal, s);
  }
  _Cross3(normal, s, t);
  _Normalize3(t, t);
  for (int c = 0; c < 3; c++) {
    frame[4 * c] = s[c];
    frame[4 * c + 1] = normal[c];
    frame[4 * c + 2] = t[c];
  }
  Y3dMatrix_Invert3x3(frame, frame);
}

void Y3dSnapToSurface_SnapPoints(Y3dSnapToSurface *snap, Y3dModel *pathModel,
                                 const float *pathMatrix, int64_t count, int source,
                                 const float *fixedNormal, const float *positions,
                                 const float *directions, int closed, Y3dMatrix *frames)
{
  if (!snap || !snap->Object || count <= 0 || !positions || !directions || !frames)
    return;
  // The matrix that places the surface: its model's world matrix (and the
  // path's after it), or none when the path moves with the surface's model.
  Y3dMatrix matrix, normalMatrix;
  const bool modelSpace = pathModel && pathModel == snap->Model;
  if (modelSpace || !snap->Model)
    Y3dMatrix_LoadIdentity(matrix);
  else if (pathModel && pathMatrix)
    Y3dMatrix_Mult4x4_3(snap->Model->Node.GlobalMatrix, pathMatrix, matrix);
  else
    Y3dMatrix_Copy(snap->Model->Node.GlobalMatrix, matrix);
  Y3dMatrix_LoadIdentity(normalMatrix);
  Y3dMatrix_TransposeAdjoint3x3(matrix, normalMatrix);
  Y3dObjectAccelerator *component = _Component(snap->Object, modelSpace ? nullptr : snap->Model,
                                               matrix, modelSpace ? nullptr : normalMatrix);
  if (!component)
    return;

  const float d2 = snap->SnapDistance * snap->SnapDistance;
  std::vector<Y3dMatrix> copies((size_t)count);
  memcpy(copies.data(), frames, (size_t)count * sizeof(Y3dMatrix));
  std::vector<std::array<float, 3>> normals((size_t)count, {0, 0, 0});
  std::vector<bool> snapped((size_t)count, false), far((size_t)count, false);
  int64_t numSnapped = 0;
  for (int64_t i = 0; i < count; i++) {
    const float *P = positions + i * 3;
    // A triangle whose distance is no number (corners that are none) never
    // wins, so it cannot keep the others out.
    const Y3dRTriangle *best = nullptr;
    _Closest closest = {0, 0, INFINITY};
    for (int64_t g = 0; g < component->NumOfObjects; g++) {
      const Y3dRPolyGroup *rg = (const Y3dRPolyGroup *)component->Objects[g];
      for (int64_t k = 0; k < rg->triangleCount; k++) {
        const _Closest c = _ClosestOnTriangle(rg->triangles[k], P);
        if (c.Distance2 < closest.Distance2)
          best = &rg->triangles[k], closest = c;
      }
    }
    if (!best)
      continue;
    if (!(closest.Distance2 < d2)) {
      far[(size_t)i] = true;
      continue;
    }
    snapped[(size_t)i] = true;
    numSnapped++;
    float *n = normals[(size_t)i].data();
    if (source == _FIXED && fixedNormal)
      memcpy(n, fixedNormal, sizeof(float) * 3);
    else
      _SurfaceNormal(*best, closest.s, closest.t, n);
    float q[3];
    for (int k = 0; k < 3; k++)
      q[k] = best->vertices[0][k] + closest.s * best->edge1[k] + closest.t * best->edge2[k];
    _Set3x3(copies[(size_t)i], directions + i * 3, n);
    _Translate(copies[(size_t)i], q);
    _Translate(frames[i], q);
  }
  if (numSnapped == 0 || source == _KEEP_ORIENTATION)
    return;
  if (numSnapped == count) {
    memcpy(frames, copies.data(), (size_t)count * sizeof(Y3dMatrix));
    return;
  }

  // Runs of far points take the normal of the snapped point before them
  // (after them at the start of an open path), turned across each point's
  // own direction. On a closed path the runs at the two ends are one.
  auto sourceOf = [&](int64_t i) -> int64_t {
    for (int64_t k = 1; k <= count; k++) {
      const int64_t before = i - k;
      if (before < 0 && !closed)
        break;
      const int64_t j = (before + count) % count;
      if (!far[(size_t)j])
        return j;
    }
    for (int64_t j = i + 1; j < count; j++)
      if (!far[(size_t)j])
        return j;
    return -1;
  };
  for (int64_t i = 0; i < count; i++) {
    if (!far[(size_t)i])
      continue;
    const int64_t from = sourceOf(i);
    if (from < 0 || !snapped[(size_t)from])
      continue;
    const float *n = normals[(size_t)from].data();
    const float *dj = directions + i * 3;
    float side[3];
    _Cross3(dj, n, side);
    _Normalize3(side, side);
    _Cross3(side, dj, normals[(size_t)i].data());
  }
  for (int64_t i = 0; i < count; i++)
    _Set3x3(frames[i], directions + i * 3, normals[(size_t)i].data());
}
