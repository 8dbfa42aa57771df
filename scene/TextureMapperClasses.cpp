// The built-in texture-mapper classes but the enclosing-sphere ones: free-hand,
// the planar projections, the projector, U-V, layout, cylindrical and the
// cube maps, with their resources, slots and the wire geometry that shows
// each mapper in the 3D views; the table of built-in classes; the OpenGL
// cube-map face lookup and sampler.
#include "y3d/TextureMapper.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <math.h>
#include <stdint.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "TextureMapperInternal.h"
#include "Vec3.h"

namespace {

// ---- Display wires ----

struct Wire {
  // Flat coordinate list, so the vertex count is Points.size() / 3 and the coordinates of vertex i
  // start at Points[3·i].
  std::vector<float> Points;                       // x, y, z each
  // Pairs of vertex indices into Points, counted in vertices and not in floats.
  std::vector<std::pair<int32_t, int32_t>> Edges;

  // Throws bad_alloc when columns·rows more points would take the wire past
  // what 32-bit vertex indices reach (repeat counts come from the scene).
  void Expect(int64_t columns, int64_t rows) const
  {
    // How many more vertices still fit a 32-bit index. Comparing columns with room / rows avoids a
    // product that could overflow; with an empty wire and 1001 rows the limit is 2145338 columns.
    // rows must be positive.
    const int64_t room = INT32_MAX - (int64_t)(Points.size() / 3);
    if (columns > room / rows)
      throw std::bad_alloc();
  }
  // Appends one vertex and returns its index, which callers keep as an edge end.
  int32_t Add(float x, float y, float z)
  {
    Points.insert(Points.end(), {x, y, z});
    return (int32_t)(Points.size() / 3 - 1);
  }
  // A grid of (sc + 1)·(tc + 1) points, x = j·wx/sc, y = -i·wy/tc, row 0
  // first, scaled by f about (cx, cy); its edges are added by GridEdges.
  int32_t Grid(int32_t sc, int32_t tc, float wx, float wy, float z, float f = 1, float cx = 0,
               float cy = 0)
  {
    // Checked before the first point goes in, so a grid that is too large throws without leaving
    // part of itself in the wire. sc and tc must be at least 1, since both divide below; callers
    // take them from _Count.
    Expect((int64_t)sc + 1, (int64_t)tc + 1);
    const int32_t first = (int32_t)(Points.size() / 3);
    for (int32_t i = 0; i <= tc; i++)
      for (int32_t j = 0; j <= sc; j++) {
        // With sc = 2, tc = 1, wx = 4 and wy = 3 the points are (0,0), (2,0), (4,0), then (0,-3),
        // (2,-3), (4,-3). Y runs downwards from the top edge, as T does.
        const float x = (float)j * wx / (float)sc, y = -(float)i * wy / (float)tc;
        Add(cx + (x - cx) * f, cy + (y - cy) * f, z);
      }
    return first;
  }
  // Rows, then columns, of a grid starting at first.
  void GridEdges(int32_t first, int32_t sc, int32_t tc)
  {
    // Point (i, j) has index first + i·(sc + 1) + j, so sc and tc must be the values Grid was
    // called with. For sc = 2 and tc = 1 this makes four row edges and three column edges.
    for (int32_t i = 0; i <= tc; i++)
      for (int32_t j = 0; j < sc; j++)
        Edges.push_back({first + i * (sc + 1) + j, first + i * (sc + 1) + j + 1});
    for (int32_t j = 0; j <= sc; j++)
      for (int32_t i = 0; i < tc; i++)
        Edges.push_back({first + i * (sc + 1) + j, first + (i + 1) * (sc + 1) + j});
  }
};

// Fills the mapper's display mesh with the wire: vertex flags 8, edge flags
// 2; arrays reallocated only when their counts change. Throws bad_alloc
// when they cannot be.
void _SetDisplayWire(Y3dTextureMapper *m, const Wire &w)
{
  Y3dMesh *mesh = _Y3dTextureMapper_DisplayMesh(m);
  // Without a mesh there is nothing to fill; the Update goes on and keeps its other results.
  if (!mesh)
    return;
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  const int64_t nv = (int64_t)w.Points.size() / 3, ne = (int64_t)w.Edges.size();
  // The vertex storage is replaced as a whole when the count differs; an empty wire just frees it.
  // A failed allocation throws, and _ShowWire then drops the half-filled mesh.
  if (g->NumOfVertices != nv) {
    Y3dMesh_VerticesFree(mesh);
    if (nv > 0 && !Y3dMesh_VerticesAdd(mesh, nv))
      throw std::bad_alloc();
  }
  for (int64_t i = 0; i < g->NumOfVertices; i++) {
    char *v = (char *)g->Vertices + i * g->VertexSize;
    // Clears the whole record first, so that reused storage keeps no normal, colour or flag of an
    // earlier wire.
    memset(v, 0, (size_t)g->VertexSize);
    // The position sits at the start of the record. It is copied bytewise because records are
    // VertexSize bytes apart and need not be aligned for float.
    memcpy(v, &w.Points[(size_t)i * 3], 3 * sizeof(float));
    const uint16_t flags = Y3DVERTEX_VISIBLE;
    memcpy(v + Y3DVERTEX_FLAGS_OFFSET, &flags, sizeof flags);
  }
  if (mesh->NumOfEdges != ne) {
    Y3dMesh_EdgesFree(mesh);
    if (ne > 0 && !Y3dMesh_EdgesNew(mesh, ne, 1))
      throw std::bad_alloc();
  }
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    mesh->Edges[i] = {w.Edges[(size_t)i].first, w.Edges[(size_t)i].second, Y3DEDGE_VISIBLE, 0};
  // Has to follow every refill, even one with unchanged counts, because the coordinates may have
  // moved while the arrays stayed.
  Y3dMesh_RenderDataFree(mesh);
}

// Builds the display wire with build (Wire &) and shows it. When memory runs
// out the mapper is left without display geometry; what the Update computed
// stays.
template <typename Build> void _ShowWire(Y3dTextureMapper *m, Build &&build)
{
  // Covers both the building of the wire and its transfer to the mesh, so bad_alloc from either
  // ends here and does not reach the Update that called.
  try {
    Wire w;
    build(w);
    _SetDisplayWire(m, w);
  } catch (const std::bad_alloc &) {
    // The pointer is cleared before the object is deleted, so the mapper does not refer to a dead
    // mesh. The next call of _Y3dTextureMapper_DisplayMesh creates a new one.
    if (YObject *geometry = m->DisplayGeometry) {
      m->DisplayGeometry = nullptr;
      _Y_Delete(geometry);
    }
  }
}

// Gives at least 1, which the divisions in the wire builders rely on. It limits the drawing alone:
// the mapping factors use the unclamped SCount and TCount.
int32_t _Count(int32_t count) { return _Y3dTextureMapper_WireRepeats(count); }

// The 3x3 part of m applied to a vector.
void _Rotate(const float *m, const float v[3], float out[3])
{
  // The input is read in full before out is written, so v and out may be the same array. The
  // matrix is stored by columns; its translation in elements 12 to 14 is left out.
  const float x = v[0], y = v[1], z = v[2];
  out[0] = m[0] * x + m[4] * y + m[8] * z;
  out[1] = m[1] * x + m[5] * y + m[9] * z;
  out[2] = m[2] * x + m[6] * y + m[10] * z;
}

// The 3x3 part of m applied to vertex i (packed records: copied out first).
void _RotateVertex(const float *m, const void *vertices, int32_t size, int64_t i, float out[3])
{
  float v[3];
  memcpy(v, (const char *)vertices + i * size, sizeof v);
  _Rotate(m, v, out);
}

// Bounds of the vertices rotated by the 3x3 part of R.
void _Bounds(const float *R, const void *vertices, int64_t count, int32_t size, float lo[3],
             float hi[3])
{
  // The first vertex seeds both bounds. With a count of 0, lo and hi stay as they were, so callers
  // return before this point when there are no vertices.
  for (int64_t i = 0; i < count; i++) {
    float p[3];
    _RotateVertex(R, vertices, size, i, p);
    for (int a = 0; a < 3; a++) {
      lo[a] = i == 0 ? p[a] : std::min(lo[a], p[a]);
      hi[a] = i == 0 ? p[a] : std::max(hi[a], p[a]);
    }
  }
}

// R := Rx(-x)·Ry(-y)·Rz(-z), the inverse orientation of the mapper.
void _InverseRotation(const Y3dTextureMapper *m, Y3dMatrix R)
{
  // Reversed order and negated angles undo the Rz·Ry·Rx that _SetProjectionFrame builds for the
  // perspective class. Changing the order in one of the two places breaks the match.
  Y3dMatrix_LoadIdentity(R);
  Y3dMatrix_RotateDeg(R, 'x', -m->Rotation.X);
  Y3dMatrix_RotateDeg(R, 'y', -m->Rotation.Y);
  Y3dMatrix_RotateDeg(R, 'z', -m->Rotation.Z);
}

// MapperFrame of the planar and perspective classes: Rz(az)·Ry(ay)·Rx(ax),
// the side view's base turn (about axis, none for 0), the translation to
// the offset corner of the bounds and the scalings.
void _SetProjectionFrame(Y3dTextureMapper *m, float ax, float ay, float az, int axis,
                         float angle, const float lo[3], const float hi[3])
{
  float *F = m->MapperFrame;
  Y3dMatrix_LoadIdentity(F);
  Y3dMatrix_RotateDeg(F, 'z', az);
  Y3dMatrix_RotateDeg(F, 'y', ay);
  Y3dMatrix_RotateDeg(F, 'x', ax);
  if (axis)
    Y3dMatrix_RotateDeg(F, axis, angle);
  // The bounds were measured in the rotated axes, so the shift follows the rotations. S counts
  // from the left edge and T down from the top: with x from -2 to 6 and SOffset 0.25 the corner
  // lies at x = 0; with y from -1 to 3 and TOffset 0.5 it lies at y = 1.
  Y3dMatrix_Translate(F, lo[0] + m->SOffset * (hi[0] - lo[0]), hi[1] - m->TOffset * (hi[1] - lo[1]),
                      0);
  // Comes after the translation, so it resizes the wire about the offset corner and leaves the
  // offset itself unscaled.
  Y3dMatrix_Scale(F, m->SScaling, m->TScaling, 1);
}

// ---- Free-hand and U-V: tiling only ----

int _TilingUpdate(Y3dTextureMapper *m, const void *, int64_t, int32_t, Y3dPolyGroup *)
{
  // The vertices are ignored, so classes using this Update get no display wire from it.
  Y3dTextureMapper_SetTiling(m);
  return 0;
}

// ---- Planar ----

void _PlanarCopy(YObject *source, YObject *destination)
{
  const auto *s = (const Y3dTextureMapperPlanar *)source;
  auto *d = (Y3dTextureMapperPlanar *)destination;
  // The bounds are results of _PlanarUpdate and not resources, so they have to be carried over
  // here.
  memcpy(d->PlanarBoundsMin, s->PlanarBoundsMin, sizeof d->PlanarBoundsMin);
  memcpy(d->PlanarBoundsMax, s->PlanarBoundsMax, sizeof d->PlanarBoundsMax);
}

// Serves X-Y, X-Z and Y-Z alike. It measures the vertices in the axes of the side view, places
// MapperFrame at the offset corner of those bounds and draws one grid on the front and one on the
// back of the box, as FrontBack asks.
int _PlanarUpdate(Y3dTextureMapper *m, const void *vertices, int64_t count, int32_t size,
                  Y3dPolyGroup *)
{
  // Done before the early return, so the tiling follows the mapper's settings even when there are
  // no vertices.
  Y3dTextureMapper_SetTiling(m);
  if (count <= 0 || !vertices)
    return 0;
  auto *p = (Y3dTextureMapperPlanar *)m;
  const YClass *c = m->Header.Class;
  // The class is told by the address of its record; X-Y is the case where both are false and needs
  // neither the half turn nor a base turn.
  const bool xz = c == &Y3dTextureMapperXZ_class.Core, yz = c == &Y3dTextureMapperYZ_class.Core;
  const float ax = m->Rotation.X + (xz ? 180.0f : 0.0f), ay = m->Rotation.Y + (yz ? 180.0f : 0.0f),
              az = m->Rotation.Z;
  Y3dMatrix P;
  Y3dMatrix_LoadIdentity(P);
  _Y3dPlanar_BaseRotations(m, P, xz ? 180.0f : 0.0f, yz ? 180.0f : 0.0f);
  // These point into the mapper, so _Bounds stores the result there directly and the wire builder
  // below reads the same values.
  float *lo = p->PlanarBoundsMin, *hi = p->PlanarBoundsMax;
  _Bounds(P, vertices, count, size, lo, hi);
  // X-Z adds a quarter turn about x and Y-Z one of -90 degrees about y. For X-Y the axis is 0 and
  // the angle passed has no effect.
  _SetProjectionFrame(m, ax, ay, az, yz ? 'y' : xz ? 'x' : 0, yz ? -90.0f : 90.0f, lo, hi);
  m->MapSOffset = m->SOffset;
  m->MapTOffset = m->TOffset;

  _ShowWire(m, [&](Wire &w) {
    const int32_t sc = _Count(m->SCount), tc = _Count(m->TCount);
    const float wx = hi[0] - lo[0], wy = hi[1] - lo[1];
    // Up to two grids; n counts those asked for. With neither flag set the wire stays empty and
    // the mesh loses its vertices and edges.
    int32_t grids[2], n = 0;
    if (m->FrontBack & Y3DMAPPER_FRONT)
      grids[n++] = w.Grid(sc, tc, wx, wy, hi[2]);
    if (m->FrontBack & Y3DMAPPER_BACK)
      grids[n++] = w.Grid(sc, tc, wx, wy, lo[2]);
    for (int i = 0; i < n; i++)
      w.GridEdges(grids[i], sc, tc);
  });
  return 0;
}

// ---- Perspective ----

void _PerspectiveDefaults(Y3dTextureMapperPerspective *p)
{
  // These values let _PerspectiveMapPoint run before the first Update: with identity matrices w is
  // 1, and the unit factors are finite.
  p->FieldOfView = 30;
  p->PTranslation[0] = p->PTranslation[1] = 0;
  std::fill(p->Factors, p->Factors + 4, 1.0f);
  p->Near = 0.1f;
  p->Far = 1000;
  Y3dMatrix_LoadIdentity(p->ViewMatrix);
  Y3dMatrix_LoadIdentity(p->FrustumMatrix);
}

void _PerspectiveInit(YObject *object)
{
  auto *p = (Y3dTextureMapperPerspective *)object;
  p->Planar.Base.FrontBack = 3;
  memset(p->Planar.PlanarBoundsMin, 0, sizeof p->Planar.PlanarBoundsMin);
  memset(p->Planar.PlanarBoundsMax, 0, sizeof p->Planar.PlanarBoundsMax);
  _PerspectiveDefaults(p);
}

void _PerspectiveCopy(YObject *source, YObject *destination)
{
  const auto *s = (const Y3dTextureMapperPerspective *)source;
  auto *d = (Y3dTextureMapperPerspective *)destination;
  // Resets the derived matrices, factors and distances, then takes over the user's settings alone.
  // The copy needs its own Update before it maps like the source.
  _PerspectiveDefaults(d);
  d->FieldOfView = s->FieldOfView;
  memcpy(d->PTranslation, s->PTranslation, sizeof d->PTranslation);
}

// Puts a projector on the centre line of the rotated bounds, far enough away that the back of the
// box just fills the field of view in height. From this it derives the frustum, the view matrix
// and the factors that _PerspectiveMapPoint uses.
int _PerspectiveUpdate(Y3dTextureMapper *m, const void *vertices, int64_t count, int32_t size,
                       Y3dPolyGroup *)
{
  Y3dTextureMapper_SetTiling(m);
  if (count <= 0 || !vertices)
    return 0;
  auto *p = (Y3dTextureMapperPerspective *)m;
  Y3dMatrix R;
  _InverseRotation(m, R);
  float *lo = p->Planar.PlanarBoundsMin, *hi = p->Planar.PlanarBoundsMax;
  _Bounds(R, vertices, count, size, lo, hi);
  const float wx = hi[0] - lo[0], wy = hi[1] - lo[1], dz = hi[2] - lo[2];
  _SetProjectionFrame(m, m->Rotation.X, m->Rotation.Y, m->Rotation.Z, 0, 0, lo, hi);
  m->MapSOffset = m->SOffset;
  m->MapTOffset = -m->TOffset;

  // Tangent of half the field of view; the constant turns degrees into radians.
  const float c = tanf(p->FieldOfView * 0.5f * 0.01745329238474369f);
  // The far plane is the back of the box and the near plane its front. With a height of 2, a depth
  // of 0.5 and a field of view of 90 degrees, c is 1, far is 1 and near is 0.5.
  const float far = wy * 0.5f / c, near = far - dz;
  p->Far = far;
  p->Near = near;
  // Half the window on the near plane, with an extra factor wx or wy. Factors[0] and Factors[1]
  // take that factor out again in _PerspectiveMapPoint, so the two must change together.
  const float hx = (wx / wy) * c * near * wx, hy = c * near * wy;
  // PTranslation is measured against the box: a shift equal to wx moves the window by 2·hx, its
  // whole width.
  const float tx = 2 * hx * p->PTranslation[0] / wx, ty = 2 * hy * p->PTranslation[1] / wy;
  Y3dMatrix_SetFrustum(p->FrustumMatrix, tx - hx, tx + hx, ty - hy, ty + hy, near, far);
  float *V = p->ViewMatrix;
  Y3dMatrix_LoadIdentity(V);
  // Moves the projector to the origin, looking down -Z: the front at hi[2] lands on -near and the
  // back at lo[2] on -far. The rotations follow in the product, so a point is turned into the axes
  // of the bounds before it is moved.
  Y3dMatrix_Translate(V, -(lo[0] + wx / 2), -(lo[1] + wy / 2), -near - hi[2]);
  Y3dMatrix_RotateDeg(V, 'x', -m->Rotation.X);
  Y3dMatrix_RotateDeg(V, 'y', -m->Rotation.Y);
  Y3dMatrix_RotateDeg(V, 'z', -m->Rotation.Z);
  const float *M = p->FrustumMatrix;
  // The homogeneous w of a point on the far plane. Dividing it by a point's own w makes the
  // offsets hold exactly on the back of the box and grow towards the projector.
  const float q = M[7] * 1 + M[11] * -far + M[15];
  p->Factors[0] = wx;
  p->Factors[1] = -wy;
  p->Factors[2] = q;
  p->Factors[3] = -q;

  _ShowWire(m, [&](Wire &w) {
    const int32_t sc = _Count(m->SCount), tc = _Count(m->TCount);
    int32_t front = -1, back = -1;
    // The front grid is shrunk about the box centre by near / far, which is where the rays to the
    // back rectangle cross the front plane. With far = 4 and near = 3 it has three quarters of the
    // size.
    if (m->FrontBack & Y3DMAPPER_FRONT)
      front = w.Grid(sc, tc, wx, wy, hi[2], near / far, wx / 2, -wy / 2);
    int32_t corners[4];
    // The corners are taken from the back grid when it exists: for sc = 2 and tc = 1 these are
    // points 0, 2, 3 and 5 of it. Otherwise four loose points are added at the same places, so the
    // projector lines still have ends.
    if (m->FrontBack & Y3DMAPPER_BACK) {
      back = w.Grid(sc, tc, wx, wy, lo[2]);
      corners[0] = back;
      corners[1] = back + sc;
      corners[2] = back + tc * (sc + 1);
      corners[3] = back + tc * (sc + 1) + sc;
    } else {
      corners[0] = w.Add(0, 0, lo[2]);
      corners[1] = w.Add(wx, 0, lo[2]);
      corners[2] = w.Add(0, -wy, lo[2]);
      corners[3] = w.Add(wx, -wy, lo[2]);
    }
    // near + hi[2] equals far + lo[2], so the apex stands at the distance the frustum was built
    // for.
    const int32_t projector = w.Add(wx / 2, -wy / 2, near + hi[2]);
    if (front >= 0)
      w.GridEdges(front, sc, tc);
    if (back >= 0)
      w.GridEdges(back, sc, tc);
    for (int32_t corner : corners)
      w.Edges.push_back({projector, corner});
  });

  printf("%sGREEN  LFOVTanY %f  Object Z range %f..%f  ZNear %f  ZFar %f\n", YCodeGreen, c, lo[2],
         hi[2], near, far);
  printf("W at ZFar (%f)%s %f\n", -far, YCodeNormal, q);
  return 0;
}

// Projects the point as a camera at the projector would see it and turns the result into texture
// coordinates. The normal is ignored, and the z row is left out because no depth is needed.
void _PerspectiveMapPoint(Y3dTextureMapper *m, const float *position, const float *, Y3dST *st)
{
  const auto *p = (const Y3dTextureMapperPerspective *)m;
  float a[3], b[3];
  _TransformPoint3(m->WorldToMapper, position, a);
  _TransformPoint3(p->ViewMatrix, a, b);
  const float *F = p->FrustumMatrix;
  const float x = F[0] * b[0] + F[4] * b[1] + F[8] * b[2] + F[12];
  const float y = F[1] * b[0] + F[5] * b[1] + F[9] * b[2] + F[13];
  const float w = F[3] * b[0] + F[7] * b[1] + F[11] * b[2] + F[15];
  const float *k = p->Factors;
  // With no offset or shift and a scaling of 1, a point on the back plane at the right edge gives
  // 0.5 + 0.5 = 1 and the centre gives 0.5. The scaling works about that centre: at 2, a distance
  // of 0.3 from it becomes 0.15.
  const float s = (x / w) / m->SScaling * 0.5f * k[0] + 0.5f - m->SOffset * k[2] / w;
  const float t = (y / w) / m->TScaling * 0.5f * k[1] + 0.5f + m->TOffset * k[3] / w;
  // A point level with the projector has w = 0, and a scaling may be 0; the infinite or NaN
  // results are replaced by 0.
  st->ST[0] = isfinite(s) ? s : 0;
  st->ST[1] = isfinite(t) ? t : 0;
  st->TexTangent[0] = 1;
  st->TexTangent[1] = st->TexTangent[2] = 0;
}

// ---- U-V and Layout ----

void _UVInit(YObject *object) { ((Y3dTextureMapperUV *)object)->SwapUV = 0; }

void _UVCopy(YObject *source, YObject *destination)
{
  ((Y3dTextureMapperUV *)destination)->SwapUV = ((const Y3dTextureMapperUV *)source)->SwapUV;
}

void _LayoutInit(YObject *object)
{
  // Sets the two fields this class adds, which are also its two resources.
  auto *l = (Y3dTextureMapperLayout *)object;
  l->Margin = l->Spacing = 0.001f;
}

void _LayoutCopy(YObject *source, YObject *destination)
{
  const auto *s = (const Y3dTextureMapperLayout *)source;
  auto *d = (Y3dTextureMapperLayout *)destination;
  d->Margin = s->Margin;
  d->Spacing = s->Spacing;
}

int _LayoutUpdate(Y3dTextureMapper *m, const void *, int64_t count, int32_t, Y3dPolyGroup *)
{
  Y3dTextureMapper_SetTiling(m);
  return count > 0 ? YRES_NO_DATA : 0;
}

// ---- Cylindrical ----

void _CylindricalCopy(YObject *source, YObject *destination)
{
  const auto *s = (const Y3dTextureMapperCylindrical *)source;
  auto *d = (Y3dTextureMapperCylindrical *)destination;
  // Takes over what _CylindricalUpdate computed as it stands, while _PerspectiveCopy resets its
  // derived values.
  memcpy(d->Center, s->Center, sizeof d->Center);
  d->Radius = s->Radius;
  d->SFactor = s->SFactor;
  d->TFactor = s->TFactor;
  Y3dMatrix_Copy(s->NormalMatrix, d->NormalMatrix);
  Y3dMatrix_Copy(s->RotationMatrix, d->RotationMatrix);
}

// Turns the vertices into the mapper's axes, finds the smallest circle around them in the XZ plane
// and their height range, and from these builds the frame, the wire and the matrices for
// _CylindricalMapPoint.
int _CylindricalUpdate(Y3dTextureMapper *m, const void *vertices, int64_t count, int32_t size,
                       Y3dPolyGroup *)
{
  // Returns before anything is changed, the tiling included, unlike the planar Update.
  if (count < 2 || !vertices)
    return YRES_NO_DATA;
  Y3dTextureMapper_SetTiling(m);
  auto *c = (Y3dTextureMapperCylindrical *)m;
  // Repeats per full turn: with SCount 4 and SScaling 0.5 the factor is 8, so four repeats fill
  // half the cylinder.
  c->SFactor = m->SScaling != 0 ? (float)m->SCount / m->SScaling : 0;
  if (m->TScaling != 0)
    c->TFactor = (float)m->TCount;
  Y3dMatrix R;
  _InverseRotation(m, R);
  float miny = 0, maxy = 0;
  c->Center[0] = c->Center[2] = 0;
  c->Radius = 0;
  std::vector<float> xz;
  bool listed = true;
  try {
    xz.resize((size_t)count * 2);
  } catch (...) {
    listed = false;
  }
  if (listed) {
    for (int64_t i = 0; i < count; i++) {
      float p[3];
      _RotateVertex(R, vertices, size, i, p);
      // Stored as x, z pairs, the layout the enclosing-circle search is given; y goes into the
      // height range instead.
      xz[(size_t)i * 2] = p[0];
      xz[(size_t)i * 2 + 1] = p[2];
      miny = i == 0 ? p[1] : std::min(miny, p[1]);
      maxy = i == 0 ? p[1] : std::max(maxy, p[1]);
    }
    float centre[2];
    // For two points the circle stands on their distance as diameter: (0,0) and (6,8) give the
    // centre (3,4) and the radius 5.
    if (count == 2) {
      centre[0] = (xz[0] + xz[2]) * 0.5f;
      centre[1] = (xz[1] + xz[3]) * 0.5f;
      c->Radius = hypotf(xz[2] - xz[0], xz[3] - xz[1]) * 0.5f;
    } else {
      c->Radius = Y3d_MinimalEnclosingCircle(xz.data(), count, centre);
    }
    // The second coordinate of the circle is z, hence index 2. The centre is in rotated
    // coordinates, the ones _CylindricalMapPoint compares with.
    c->Center[0] = centre[0];
    c->Center[2] = centre[1];
  }
  const float h = maxy - miny, cx = c->Center[0], cz = c->Center[2];
  float *F = m->MapperFrame;
  Y3dMatrix_LoadIdentity(F);
  Y3dMatrix_RotateDeg(F, 'x', m->Rotation.X);
  Y3dMatrix_RotateDeg(F, 'y', m->Rotation.Y);
  Y3dMatrix_RotateDeg(F, 'z', m->Rotation.Z);
  // Puts the top ring of the wire, at y = 0, at the upper end of the covered band; the other rings
  // go down from there.
  Y3dMatrix_Translate(F, cx, maxy - m->TOffset * h, cz);
  // The wire measures its angle from the X axis, _CylindricalMapPoint with atan2f(dx, dz) from the
  // Z axis. The quarter turn brings the two together.
  Y3dMatrix_RotateDeg(F, 'y', 90);
  Y3dMatrix_Scale(F, 1, m->TScaling, 1);

  // The arc of one cylinder side, g columns per repeat.
  const float a0u = (1 - m->SOffset) * 360;
  // With SOffset 0.25 and SScaling 0.5 the arc runs from 270 down to 90 degrees.
  const float a0 = std::clamp(a0u, -360.0f, 360.0f);
  const float a1 = std::clamp(a0u - m->SScaling * 360, -360.0f, 360.0f);
  // About one column for each 10 degrees of arc, and at least one: an arc of 180 degrees gives 18.
  const int32_t g = std::max(1, (int32_t)floorf((a0 - a1) * 0.1f));
  _ShowWire(m, [&](Wire &w) {
    const int32_t tc = _Count(m->TCount);
    const int64_t columns = (int64_t)g * _Count(m->SCount);
    // The test is made on 64-bit numbers, before columns is narrowed to 32 bits on the next line.
    w.Expect(columns + 1, (int64_t)tc + 1);
    const int32_t f = (int32_t)columns;
    for (int32_t i = 0; i <= tc; i++)
      for (int32_t j = 0; j <= f; j++) {
        const float phi = (a0 + (a1 - a0) * (float)j / (float)f) * 0.017453292f;
        w.Add(c->Radius * cosf(phi), -(float)i * h / (float)tc, c->Radius * sinf(phi));
      }
    for (int32_t i = 0; i <= tc; i++)
      for (int32_t j = 0; j < f; j++)
        w.Edges.push_back({i * (f + 1) + j, i * (f + 1) + j + 1});
    // Uprights stand at the repeat borders alone, each a single edge from the top ring to the
    // bottom one. With g = 18 and two repeats they are at columns 0, 18 and 36.
    for (int32_t j = 0; j <= f; j += g)
      w.Edges.push_back({j, tc * (f + 1) + j});
  });

  Y3dMatrix M;
  Y3dMatrix_LoadIdentity(M);
  Y3dMatrix_Scale(M, 1, 1 / (m->TScaling * h), 1);
  // Together with the scale this maps the covered band to 0 at its bottom and 1 at its top. With
  // miny = 0, h = 10, TScaling 0.5 and TOffset 0.25 the band runs from 2.5 to 7.5, and y = 7.5
  // gives 5 / 5 = 1.
  Y3dMatrix_Translate(M, 0, -(miny + (1 - m->TScaling - m->TOffset) * h), 0);
  // Brings in the rotation, so that points are turned first and then shifted and scaled in y. x
  // and z are not scaled, which lets them be compared with Center.
  Y3dMatrix_Mult4x4(R, M);
  Y3dMatrix_Copy(M, m->ObjectToMapper);
  Y3dMatrix_Copy(M, m->WorldToMapper);
  Y3dMatrix_Invert3x4(M, m->MapperToWorld);
  // The plain rotation without the height scaling, so normals keep their direction relative to the
  // axis.
  Y3dMatrix_Copy(R, c->NormalMatrix);
  Y3dMatrix_LoadIdentity(c->RotationMatrix);
  Y3dMatrix_RotateDeg(c->RotationMatrix, 'x', m->Rotation.X);
  Y3dMatrix_RotateDeg(c->RotationMatrix, 'y', m->Rotation.Y);
  Y3dMatrix_RotateDeg(c->RotationMatrix, 'z', m->Rotation.Z);
  return 0;
}

} // namespace

// The horizontal tangent of increasing angle about the mapper's Y axis at a
// point b (x, z from the axis) with the normal turned by the normal matrix,
// shortened where the normal leans away from the radial direction, turned
// back by the rotation matrix.
void _Y3dTextureMapper_AngularTangent(const float b[2], const float *normalMatrix,
                                      const float *rotationMatrix, const float *normal,
                                      float out[3])
{
  float n3[3];
  _Rotate(normalMatrix, normal, n3);
  float bx = b[0], bz = b[1];
  // Both horizontal directions are brought to unit length. A point on the axis or a normal along Y
  // has none and becomes zero, which makes the tangent zero instead of NaN.
  const float bl = sqrtf(bx * bx + bz * bz);
  if (bl > 0) {
    bx /= bl;
    bz /= bl;
  } else {
    bx = bz = 0;
  }
  float nx = n3[0], nz = n3[2];
  const float nl = sqrtf(nx * nx + nz * nz);
  if (nl > 0) {
    nx /= nl;
    nz /= nl;
  } else {
    nx = nz = 0;
  }
  // The cosine between the radial direction and the normal. It is negative for a normal facing the
  // axis, and that sign cancels the flipped normal below: for b = (0, 1), the normals (0, 0, 1)
  // and (0, 0, -1) both give the tangent (1, 0, 0).
  const float k = bx * nx + bz * nz;
  const float t[3] = {k * nz, 0, -k * nx};
  _Rotate(rotationMatrix, t, out);
}

namespace {

void _CylindricalMapPoint(Y3dTextureMapper *m, const float *position, const float *normal,
                          Y3dST *st)
{
  const auto *c = (const Y3dTextureMapperCylindrical *)m;
  float p[3];
  _TransformPoint3(m->WorldToMapper, position, p);
  const float dx = p[0] - c->Center[0], dz = p[2] - c->Center[2];
  const float alpha = atan2f(dx, dz);
  // The angle from -pi to pi becomes 0 to 1 of a turn before the factor applies. For dx = 1 and dz
  // = 0 the turn is 0.75, so a factor of 4 and no offset give 3.
  float s = (alpha * 0.15915494f + 0.5f) * c->SFactor + m->SOffset;
  // T counts from the top: p[1] = 1 gives 0, and p[1] = 0 gives TFactor.
  const float F = c->TFactor * (1 - p[1]);
  // The range is tested on the full repeat counts, before the whole repeats are cut off. Outside
  // it just ST[0] carries the uncovered mark and ST[1] is not written.
  if (s <= (float)m->SCount && F >= 0 && F <= (float)m->TCount) {
    s -= truncf(s);
    st->ST[1] = F - truncf(F);
  } else {
    s = Y3D_ST_UNCOVERED;
  }
  st->ST[0] = s;
  const float b[2] = {dx, dz};
  _Y3dTextureMapper_AngularTangent(b, c->NormalMatrix, c->RotationMatrix, normal, st->TexTangent);
}

// ---- Cube maps ----

// The green line every cube-map lookup prints. It comes once per mapped
// corner, so it is written under one lock and without format parsing.
void _CubeMapGreenLine()
{
  // The unlocked calls below need the stream lock held, and holding it over all four keeps lines
  // of different threads from mixing.
  flockfile(stdout);
  fputs_unlocked(YCodeGreen, stdout);
  fputs_unlocked("GREEN", stdout);
  fputs_unlocked(YCodeNormal, stdout);
  putc_unlocked('\n', stdout);
  funlockfile(stdout);
}

// Looks up a sheet of three columns for the X, Y and Z faces and two rows, with the negative faces
// at t below 0.5 and the positive ones above. The position itself serves as direction, and no
// mapper matrix is applied.
void _CubeMapMapPoint(Y3dTextureMapper *, const float *position, const float *, Y3dST *st)
{
  _CubeMapGreenLine();
  float d[3];
  _Normalize3(position, d);
  const float ax = fabsf(d[0]), ay = fabsf(d[1]), az = fabsf(d[2]);
  float s, t;
  if (ax == 0 && ay == 0 && az == 0) {
    // The origin has no direction: no face covers it.
    s = t = Y3D_ST_UNCOVERED;
  } else if (ax >= ay && ax >= az) {
    // Dividing by the largest component puts the other two in -0.5 to 0.5. The direction (1, 0, 0)
    // gives o = 0 and r = 0.25, hence s = 1/6 and t = 0.75. Ties between axes go to X first, then
    // to Y.
    const float m = 0.5f / ax, o = d[2] * m, r = (0.5f - d[1] * m) * 0.5f;
    if (d[0] >= 0) {
      s = std::min((0.5f - o) / 3, 0.3331f);
      t = r + 0.5f;
    } else {
      s = (o + 0.5f) / 3;
      // The limits just inside 1/3, 2/3 and 0.5 here and below keep a coordinate from reaching
      // across into the neighbouring face.
      t = std::min(r, 0.4995f);
    }
  } else if (ay >= az) {
    const float h = 0.5f / ay;
    s = (d[0] * h + 0.5f) / 3 + 1.0f / 3;
    if (d[1] >= 0) {
      t = (d[2] * h + 0.5f) * 0.5f + 0.5f;
      s = std::clamp(s, 0.3338f, 0.6663f);
    } else {
      t = std::min((0.5f - d[2] * h) * 0.5f, 0.4995f);
      s = std::max(s, 0.3338f);
    }
  } else {
    // The last column, starting at 2/3: the direction (0, 0, -1) gives m = 0 and o = 0.25, hence s
    // = 5/6 and t = 0.25.
    const float m = 0.5f * d[0] / az, o = (0.5f - d[1] * 0.5f / az) * 0.5f;
    if (d[2] >= 0) {
      s = std::max((m + 0.5f) / 3 + 2.0f / 3, 0.6669f);
      t = o + 0.5f;
    } else {
      s = (0.5f - m) / 3 + 2.0f / 3;
      t = std::min(o, 0.4995f);
    }
  }
  st->ST[0] = s;
  st->ST[1] = t;
}

int _CubeMapInvMapPoint(Y3dTextureMapper *m, const float st[2], Y3dTextureMapperInvMap *out)
{
  const float third = 0.33333334f;
  // Rows are counted from the top of the sheet here, so row 0 holds the faces with t above 0.5.
  const float b = 1 - st[1];
  const int column = (int)truncf(st[0] / third), row = (int)truncf(2 * b);
  int face = row + 2 * column;
  if (face > 5)
    face = 4;
  // u and v run from -1 to 1 over the face, v downwards from 1. For st = (1/6, 0.75) the face is 0
  // and both are 0, so local is (-1, 0, 0), against the (1, 0, 0) that _CubeMapMapPoint sends
  // there.
  const float u = (st[0] - (float)column * third) * 6 - 1;
  const float v = 1 - 4 * (b - (float)row / 2);
  float local[3];
  switch (face) {
  case 0: local[0] = -1, local[1] = v, local[2] = u; break;
  case 1: local[0] = 1, local[1] = v, local[2] = -u; break;
  // The Y faces turn u and v round too, so that every face gives the
  // opposite of the direction MapPoint sends to (s, t).
  case 2: local[0] = -u, local[1] = -1, local[2] = -v; break;
  case 3: local[0] = -u, local[1] = 1, local[2] = v; break;
  case 4: local[0] = -u, local[1] = v, local[2] = -1; break;
  default: local[0] = u, local[1] = v, local[2] = 1; break;
  }
  _Y3dTextureMapper_InvMapOutput(m, local, 500, 1, out, nullptr);
  return 0;
}

// ---- Resources ----

#define _F(name, field, type)                                                                  \
  {name, type, offsetof(Y3dTextureMapper, field), 0, 0, 0, 0, nullptr, nullptr}
#define _ROT(axis)                                                                             \
  {"Rotation" #axis, YRESTYPE_FLOAT32, offsetof(Y3dTextureMapper, Rotation.axis), 0, 0, 0, 0,   \
   nullptr, nullptr}
#define _SCOUNT _F("SCount", SCount, YRESTYPE_INT32)
#define _TCOUNT _F("TCount", TCount, YRESTYPE_INT32)
#define _SOFFSET _F("SOffset", SOffset, YRESTYPE_FLOAT32)
#define _TOFFSET _F("TOffset", TOffset, YRESTYPE_FLOAT32)
#define _SSCALING _F("SScaling", SScaling, YRESTYPE_FLOAT32)
#define _TSCALING _F("TScaling", TScaling, YRESTYPE_FLOAT32)
#define _ALTS _F("AlternateS", AlternateS, YRESTYPE_BOOLEAN)
#define _ALTT _F("AlternateT", AlternateT, YRESTYPE_BOOLEAN)
#define _FRONTBACK _F("FrontBack", FrontBack, YRESTYPE_UINT8)

// Free-hand offers the repeat counts as switches: both entries address the SCount and TCount
// fields that other tables list as integers.
YResource _Freehand_resources[] = {
  _F("RepeatS", SCount, YRESTYPE_BOOLEAN),
  _F("RepeatT", TCount, YRESTYPE_BOOLEAN),
};

// The number of entries is repeated by hand in the _CLASS lines below and has to be changed with
// the table; this holds for the other tables too.
YResource _Planar_resources[] = {
  _SCOUNT, _TCOUNT, _SOFFSET, _TOFFSET, _SSCALING, _TSCALING, _ALTS, _ALTT,
  _ROT(X), _ROT(Y), _ROT(Z), _FRONTBACK,
};

// The two PTranslation entries address the elements of one array, the second by adding the size of
// a float.
YResource _Perspective_resources[] = {
  _SCOUNT, _TCOUNT, _SOFFSET, _TOFFSET, _SSCALING, _TSCALING, _ALTS, _ALTT, _ROT(X), _ROT(Y),
  _ROT(Z),
  {"FieldOfView", YRESTYPE_FLOAT32, offsetof(Y3dTextureMapperPerspective, FieldOfView), 0, 0, 0,
   0, "Field of view of the projector, in degrees.", nullptr},
  {"PTranslation.X", YRESTYPE_FLOAT32, offsetof(Y3dTextureMapperPerspective, PTranslation), 0, 0,
   0, 0, "Horizontal shift of the projected image.", nullptr},
  {"PTranslation.Y", YRESTYPE_FLOAT32,
   offsetof(Y3dTextureMapperPerspective, PTranslation) + sizeof(float), 0, 0, 0, 0,
   "Vertical shift of the projected image.", nullptr},
  _FRONTBACK,
};

YResource _UV_resources[] = {
  _SCOUNT, _TCOUNT, _SOFFSET, _TOFFSET, _SSCALING, _TSCALING, _ALTS, _ALTT,
  {"SwapUV", YRESTYPE_BOOLEAN, offsetof(Y3dTextureMapperUV, SwapUV), 0, 0, 0, 0, nullptr, nullptr},
};

YResource _Layout_resources[] = {
  {"Margin", YRESTYPE_FLOAT32, offsetof(Y3dTextureMapperLayout, Margin), 0, 0, 0, 0, nullptr,
   nullptr},
  {"Spacing", YRESTYPE_FLOAT32, offsetof(Y3dTextureMapperLayout, Spacing), 0, 0, 0, 0, nullptr,
   nullptr},
};

YResource _Cylindrical_resources[] = {
  _SCOUNT, _TCOUNT, _TOFFSET, _SSCALING, _TSCALING, _ROT(X), _ROT(Y), _ROT(Z),
};

YResource _CubeMapReflection_resources[] = {
  {"IBL samples", YRESTYPE_INT32, offsetof(Y3dTextureMapper, IBLSamples), 0, 0, 0, 0,
   "Number of environment-light samples taken from the cube map.", nullptr},
  {"IBL intensity", YRESTYPE_FLOAT32, offsetof(Y3dTextureMapper, IBLIntensity), 0, 0, 0, 0,
   "Intensity multiplier for the cube map environment light.", nullptr},
};

} // namespace

// Defines one class record. The offsets in resources are taken from the start of an instance, so
// record must be the type they were written for or one that begins with it. Slots a class does not
// fill are null.
#define _CLASS(var, name, record, resources, count, init, copy, update, map, inv)              \
  Y3dTextureMapperClass var = {                                                                \
    .Core = {(char *)name, sizeof(record), &Y3dTextureMapper_class.Core, resources, count,       \
             nullptr, 0, YCLASS_ACTIVE, 0, nullptr, 0, 0, init, copy, nullptr},                \
    .Reserved1 = nullptr, .Update = update, .MapPoint = map, .InvMapPoint = inv,               \
    .Reserved2 = nullptr};

_CLASS(Y3dTextureMapperFreehand_class, "Free-hand", Y3dTextureMapper, _Freehand_resources, 2,
       nullptr, nullptr, _TilingUpdate, nullptr, nullptr)
_CLASS(Y3dTextureMapperXY_class, "X-Y", Y3dTextureMapperPlanar, _Planar_resources, 12, nullptr,
       _PlanarCopy, _PlanarUpdate, nullptr, nullptr)
_CLASS(Y3dTextureMapperXZ_class, "X-Z", Y3dTextureMapperPlanar, _Planar_resources, 12, nullptr,
       _PlanarCopy, _PlanarUpdate, nullptr, nullptr)
_CLASS(Y3dTextureMapperYZ_class, "Y-Z", Y3dTextureMapperPlanar, _Planar_resources, 12, nullptr,
       _PlanarCopy, _PlanarUpdate, nullptr, nullptr)
_CLASS(Y3dTextureMapperPerspective_class, "Perspective", Y3dTextureMapperPerspective,
       _Perspective_resources, 15, _PerspectiveInit, _PerspectiveCopy, _PerspectiveUpdate,
       _PerspectiveMapPoint, nullptr)
_CLASS(Y3dTextureMapperUV_class, "U-V", Y3dTextureMapperUV, _UV_resources, 9, _UVInit, _UVCopy,
       _TilingUpdate, nullptr, nullptr)
_CLASS(Y3dTextureMapperLayout_class, "Layout", Y3dTextureMapperLayout, _Layout_resources, 2,
       _LayoutInit, _LayoutCopy, _LayoutUpdate, nullptr, nullptr)
_CLASS(Y3dTextureMapperCylindrical_class, "Cylindrical", Y3dTextureMapperCylindrical,
       _Cylindrical_resources, 8, nullptr, _CylindricalCopy, _CylindricalUpdate,
       _CylindricalMapPoint, nullptr)
_CLASS(Y3dTextureMapperEnvMap_class, "Fish-eye reflection", Y3dTextureMapper, nullptr, 0, nullptr,
       nullptr, nullptr, nullptr, nullptr)
_CLASS(Y3dTextureMapperCubeMap_class, "Cube-map", Y3dTextureMapper, nullptr, 0, nullptr, nullptr,
       nullptr, _CubeMapMapPoint, _CubeMapInvMapPoint)
_CLASS(Y3dTextureMapperCubeMapReflection_class, "Cube-map reflection", Y3dTextureMapper,
       _CubeMapReflection_resources, 2, nullptr, nullptr, nullptr, nullptr, nullptr)
_CLASS(Y3dTextureMapperCubeMapRefraction_class, "Cube-map refraction", Y3dTextureMapper, nullptr,
       0, nullptr, nullptr, nullptr, nullptr, nullptr)
#undef _CLASS

Y3dTextureMapperClass *Y3d_BuiltInTextureMapperClasses[17] = {
  &Y3dTextureMapperFreehand_class,     &Y3dTextureMapperXY_class,
  &Y3dTextureMapperXZ_class,           &Y3dTextureMapperYZ_class,
  &Y3dTextureMapperPerspective_class,  &Y3dTextureMapperUV_class,
  &Y3dTextureMapperLayout_class,       &Y3dTextureMapperCylindrical_class,
  &Y3dTextureMapperSpherical_class,    &Y3dTextureMapperAngleMap_class,
  &Y3dTextureMapperMirrorSphere_class, &Y3dTextureMapperFishEye_class,
  &Y3dTextureMapperEnvMap_class,       &Y3dTextureMapperCubeMap_class,
  &Y3dTextureMapperCubeMapReflection_class, &Y3dTextureMapperCubeMapRefraction_class,
  nullptr,
};

// ---- Shared pieces ----

Y3dMesh *_Y3dTextureMapper_DisplayMesh(Y3dTextureMapper *m)
{
  // Created on demand and then kept, so later Updates refill the same mesh. When creation fails
  // the field stays null and the next call tries again.
  if (!m->DisplayGeometry) {
    YObject *mesh = YObject_New(&Y3dMesh_class.Core);
    if (!mesh)
      return nullptr;
    YObject_SetName(mesh, m->Header.Class->Name, 1);
    ((Y3dMesh *)mesh)->ShowAllEdges = 1;
    // The reference the mapper holds on its mesh.
    mesh->RefCnt++;
    m->DisplayGeometry = mesh;
  }
  return (Y3dMesh *)m->DisplayGeometry;
}

void _Y3dTextureMapper_InvMapOutput(const Y3dTextureMapper *m, const float local[3],
                                    float distance, float weight, Y3dTextureMapperInvMap *out,
                                    const float *centre)
{
  float unit[3];
  _Normalize3(local, unit);
  const float zero[3] = {0, 0, 0};
  // Goes through the full matrix, translation included, while the direction below takes the 3x3
  // part alone.
  _TransformPoint3(m->MapperToWorld, centre ? centre : zero, out->Origin);
  _Rotate(m->MapperToWorld, unit, out->Direction);
  // Uses the direction as transformed, without normalising it again, so a scaling in MapperToWorld
  // also changes how far the point lies from the origin.
  for (int a = 0; a < 3; a++)
    out->Point[a] = out->Origin[a] + distance * out->Direction[a];
  out->Distance = distance;
  out->Weight = weight;
  out->HalfAngle = 1.5707963f;
}

// ---- The OpenGL cube-map face selection ----

int Y3d_CubeMapFaceFromDirection(const float d[3], float *s, float *t)
{
  const float ax = fabsf(d[0]), ay = fabsf(d[1]), az = fabsf(d[2]);
  int face;
  float sc, tc, ma;
  // Faces are numbered +X, -X, +Y, -Y, +Z, -Z from 0, and ties go to X, then Y. The direction (1,
  // 0.5, 0) gives face 0 with sc = 0 and tc = -0.5, hence s = 0.5 and t = 0.25. This is not the
  // sheet layout of _CubeMapMapPoint.
  if (ax >= ay && ax >= az) {
    face = d[0] >= 0 ? 0 : 1;
    sc = d[0] >= 0 ? -d[2] : d[2];
    tc = -d[1];
    ma = ax;
  } else if (ay >= az) {
    face = d[1] >= 0 ? 2 : 3;
    sc = d[0];
    tc = d[1] >= 0 ? d[2] : -d[2];
    ma = ay;
  } else {
    face = d[2] >= 0 ? 4 : 5;
    sc = d[2] >= 0 ? d[0] : -d[0];
    tc = -d[1];
    ma = az;
  }
  // A zero direction passes the first test and, with inv = 0, yields the middle of face 0.
  const float inv = ma > 0 ? 1 / ma : 0;
  *s = 0.5f + 0.5f * sc * inv;
  *t = 0.5f + 0.5f * tc * inv;
  return face;
}

void Y3d_CubeMapSample(const float *faces, int32_t size, int32_t channels, const float d[3],
                       float *out)
{
  float s, t;
  const int face = Y3d_CubeMapFaceFromDirection(d, &s, &t);
  // The six faces lie one after another, each size·size texels of channels floats. The product is
  // taken in size_t so that large maps do not overflow 32 bits.
  const float *texels = faces + (size_t)face * (size_t)size * (size_t)size * (size_t)channels;
  // A direction with an infinite or NaN component gives no face position:
  // fmaxf and fminf turn NaN into a border texel before the integer casts.
  const float edge = (float)size;
  // Texel centres lie at half positions, hence the -0.5. With size 4 and s = 0.5, x is 1.5, so
  // texels 1 and 2 count half each.
  const float x = fminf(fmaxf(s * edge - 0.5f, -1), edge);
  const float y = fminf(fmaxf(t * edge - 0.5f, -1), edge);
  const float fx = floorf(x), fy = floorf(y);
  const float wx = x - fx, wy = y - fy;
  auto at = [&](int i, int j, int c) {
    // Neighbours beyond the border repeat the border texel of the same face; the filter does not
    // reach into the adjoining face. size must be at least 1 for the range to be valid.
    i = std::clamp(i, 0, size - 1);
    j = std::clamp(j, 0, size - 1);
    return texels[((size_t)j * (size_t)size + (size_t)i) * (size_t)channels + (size_t)c];
  };
  const int i0 = (int)fx, j0 = (int)fy;
  // Blends the four texels around the position, first along i within each row and then between the
  // rows, separately for each channel.
  for (int c = 0; c < channels; c++)
    out[c] = (at(i0, j0, c) * (1 - wx) + at(i0 + 1, j0, c) * wx) * (1 - wy) +
             (at(i0, j0 + 1, c) * (1 - wx) + at(i0 + 1, j0 + 1, c) * wx) * wy;
}
