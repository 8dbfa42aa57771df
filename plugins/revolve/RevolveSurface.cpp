// The surface of the "Revolve" component: the profile spline's tessellation
// points turned about the axis in Sides steps from StartAngle to EndAngle,
// one poly group of quads (or triangles) with a wireframe edge list of which
// every few columns and the CV rings are drawn, and the UV and tangent
// attributes of the corners.
#include "Revolve.h"

#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Spline.h"
#include "y3d/VertexNode.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

// Every display-update bit from ITEM_NAME to ATTRIBUTES but EDGES, which a
// triangle build sets for the host to make the edges itself.
constexpr uint32_t _UPDATES = 0x47efffff, _UPDATES_WITH_EDGES = 0x47ffffff;
// Radii below this (compared in double) put a profile point on the axis.
constexpr double _ON_AXIS = 0.0001;
constexpr float _DEG_TO_RAD = 0.017453292f;

bool _IsSpline(const Y3dObject *object)
{
  return object && _Y_IsSubClass(object->Header.Class, &Y3dSpline_class.Core);
}

// The profile when it is a spline with tessellation points; else null.
Y3dSpline *_Profile(const RevolveComponent *c)
{
  if (!_IsSpline(c->ProfileGeometry))
    return nullptr;
  auto *s = (Y3dSpline *)c->ProfileGeometry;
  return s->LinearSegments && s->NumOfLinearSegments > 0 && s->PointStride >= 3 ? s : nullptr;
}

// The frame of the axis: rows e, a, c of a 4 x 4 matrix (row i at 4i),
// mapping a profile point q to (q . e, q . a, q . c).
struct _Frame {
  bool Identity = true;
  Y3dMatrix M = {}, Inverse = {};

  void Apply(const Y3dMatrix m, const float *q, float *out) const
  {
    const float x = q[0], y = q[1], z = q[2];
    for (int i = 0; i < 3; i++)
      out[i] = m[4 * i] * x + m[4 * i + 1] * y + m[4 * i + 2] * z;
  }
};

void _Cross(const float *u, const float *v, float *out)
{
  out[0] = u[1] * v[2] - u[2] * v[1];
  out[1] = u[2] * v[0] - u[0] * v[2];
  out[2] = u[0] * v[1] - u[1] * v[0];
}

bool _Normalise(float *v)
{
  const float n = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n <= 0.0f)
    return false;
  v[0] /= n, v[1] /= n, v[2] /= n;
  return true;
}

_Frame _FrameOf(const float axis[3])
{
  _Frame f;
  float a[3] = {axis[0], axis[1], axis[2]};
  if (!_Normalise(a))
    a[0] = 0.0f, a[1] = 1.0f, a[2] = 0.0f;
  if (a[0] == 0.0f && a[1] == 1.0f && a[2] == 0.0f)
    return f;
  f.Identity = false;
  // Ties between x and y, or x and z, take the reference off the x axis.
  const float ax = fabsf(a[0]), ay = fabsf(a[1]), az = fabsf(a[2]);
  const float r[3] = {ay > ax && ay >= az ? 1.0f : 0.0f, ay > ax && ay >= az ? 0.0f : 1.0f, 0.0f};
  float c[3], e[3];
  _Cross(r, a, c);
  _Normalise(c);
  _Cross(a, c, e);
  const float *rows[3] = {e, a, c};
  for (int i = 0; i < 3; i++)
    memcpy(&f.M[4 * i], rows[i], 3 * sizeof(float));
  f.M[15] = 1.0f;
  Y3dMatrix_Invert3x3(f.M, f.Inverse);
  return f;
}

float *_VertexAt(Y3dMesh *mesh, int64_t i)
{
  Y3dVertexGeometry &v = mesh->VertexGeometry;
  return (float *)((char *)v.Vertices + (size_t)i * (size_t)v.VertexSize);
}

// The attribute's offset in the group's nodes, added when missing; -1
// when it can't be made.
int32_t _EnsureAttribute(Y3dPolyGroup *g, const char *semantic)
{
  int32_t offset = Y3dPolyGroup_VertexAttributeOffset(&g->Base, semantic, -1);
  if (offset < 0) {
    Y3dPolyGroup_VertexAttributeAdd(g, nullptr, semantic, 0, nullptr);
    offset = Y3dPolyGroup_VertexAttributeOffset(&g->Base, semantic, -1);
  }
  return offset;
}

void _DropAttribute(Y3dPolyGroup *g, const char *semantic)
{
  if (Y3dPolyGroup_VertexAttributeOffset(&g->Base, semantic, -1) >= 0)
    Y3dPolyGroup_VertexAttributeDel(g, semantic, 0);
}

// The counts of one build, in 64 bits.
struct _Counts {
  int64_t K, P, Columns, Vertices, Polygons, Edges;
};

// The counts of the component's surface on the profile; false when Sides
// is below 1 or a count passes the limit.
bool _CountsOf(const RevolveComponent *c, const Y3dSpline *s, _Counts *n)
{
  const int64_t sides = c->Sides;
  n->K = s->NumOfLinearSegments;
  if (sides < 1 || sides > REVOLVE_MAX_ELEMENTS || n->K > REVOLVE_MAX_ELEMENTS)
    return false;
  n->P = s->Closed ? n->K : n->K + 1;
  n->Columns = c->FullRevolution ? sides : sides + 1;
  n->Vertices = n->Columns * n->P;
  n->Polygons = sides * n->K * (c->Tris ? 2 : 1);
  n->Edges = c->Tris ? 0 : sides * n->P + n->Columns * n->K;
  return n->Vertices <= REVOLVE_MAX_ELEMENTS && n->Polygons <= REVOLVE_MAX_ELEMENTS &&
         n->Edges <= REVOLVE_MAX_ELEMENTS;
}

// 1 at the first tessellation point of every CV's segment, 0 between: each
// CV gives a 1 and then its step count less one zeros.
std::vector<uint8_t> _CVPointMarkers(const Y3dSpline *s, int64_t K)
{
  std::vector<uint8_t> markers((size_t)K + 1, 0);
  int64_t at = 0;
  for (int64_t i = 0; s->CVs && i < s->NumOfCVs && at <= K; i++) {
    markers[(size_t)at] = 1;
    at += std::max<int64_t>(1, s->CVs[i].NumOfLinearSegments);
  }
  return markers;
}

// Bit 0 of the owning CV's segment flags for every linear segment, CV by
// CV in order; empty (all shown) with fewer than two CVs.
std::vector<uint8_t> _SegmentVisibility(const Y3dSpline *s, int64_t K)
{
  std::vector<uint8_t> shown;
  if (!s->CVs || s->NumOfCVs < 2)
    return shown;
  shown.assign((size_t)K, 1);
  int64_t at = 0;
  for (int64_t i = 0; i < s->NumOfCVs && at < K; i++) {
    const Y3dSplineCV &cv = s->CVs[i];
    for (int64_t j = 0; j < cv.NumOfLinearSegments && at < K; j++)
      shown[(size_t)at++] = (uint8_t)(cv.SegmentFlags & Y3DSPLINESEG_SHOWN);
  }
  return shown;
}

using _Corner = YcfCorner;

// The polygon set from the corners, their UVs (uvOffset >= 0) written into
// its nodes; a quad gets its two render triangles (0, 1, 2) and (2, 3, 0).
bool _SetPolygon(Y3dPolygon *p, int32_t nodeSize, int32_t uvOffset,
                 std::initializer_list<_Corner> corners)
{
  if (!Ycf_SetPolygon(p, nodeSize, uvOffset, corners.begin(), (int)corners.size()))
    return false;
  if (corners.size() == 4) {
    static const int64_t triangles[6] = {0, 1, 2, 2, 3, 0};
    if ((p->ITriangles = (int64_t *)malloc(sizeof triangles))) {
      memcpy(p->ITriangles, triangles, sizeof triangles);
      p->ITriangles_Count = 2;
    }
  }
  return true;
}

// The edge list being written: smaller vertex first, visibility as given.
struct _Edges {
  Y3dEdge *Edges = nullptr;
  int64_t Count = 0, Allocated = 0;

  void Add(int32_t a, int32_t b, bool visible)
  {
    if (!Edges || Count >= Allocated)
      return;
    Y3dEdge &e = Edges[Count++];
    e.Start = std::min(a, b);
    e.End = std::max(a, b);
    if (visible)
      e.Flags |= Y3DEDGE_VISIBLE;
    else
      e.Flags &= (uint16_t)~Y3DEDGE_VISIBLE;
  }
};

// The polygons, their UVs and (without Tris) the edges, column by column and
// segment by segment; the polygons written.
int64_t _Emit(Y3dPolyGroup *g, const RevolveComponent *c, const _Counts &n,
              const int32_t *table, const std::vector<uint8_t> &markers,
              const std::vector<uint8_t> &shown, const std::vector<float> &V, int32_t uvOffset,
              _Edges *edges)
{
  const int32_t nodeSize = g->Base.VertexNodeSize;
  const int64_t sides = c->Sides, K = n.K, P = n.P;
  const bool open = n.P == n.K + 1;
  const int32_t interval = Revolve_EdgeInterval(c->Sides);
  const float du = 1.0f / (float)c->Sides;
  Y3dPolygon *p = g->Polygons;
  int64_t written = 0;
  float u = 0.0f;
  for (int64_t col = 0; col < sides; col++) {
    const int64_t next = c->FullRevolution && col == sides - 1 ? 0 : col + 1;
    const float u1 = u + du;
    for (int64_t j = 0; j < K; j++) {
      if (!shown.empty() && !shown[(size_t)j])
        continue;
      const int64_t j1 = j + 1 < P ? j + 1 : 0;
      const int32_t A = table[col * P + j], B = table[col * P + j1];
      const int32_t C = table[next * P + j], D = table[next * P + j1];
      const _Corner a = {A, u, V[(size_t)j]}, b = {B, u, V[(size_t)j + 1]},
                    cc = {C, u1, V[(size_t)j]}, d = {D, u1, V[(size_t)j + 1]};
      const int64_t before = written;
      bool quad = false;
      if (c->Tris) {
        if (A == C) {
          if (B != D && _SetPolygon(p + written, nodeSize, uvOffset, {a, d, b}))
            written++;
        } else {
          if (_SetPolygon(p + written, nodeSize, uvOffset, {a, cc, d}))
            written++;
          if (B != D && _SetPolygon(p + written, nodeSize, uvOffset, {d, b, a}))
            written++;
        }
      } else if (A == C && B == D) {
        continue;
      } else if (A == C) {
        if (_SetPolygon(p + written, nodeSize, uvOffset, {a, d, b}))
          written++;
      } else if (B == D) {
        if (_SetPolygon(p + written, nodeSize, uvOffset, {a, cc, d}))
          written++;
      } else if (_SetPolygon(p + written, nodeSize, uvOffset, {a, cc, d, b})) {
        written++;
        quad = true;
      }
      if (c->Tris || written == before)
        continue;
      edges->Add(A, B, col % interval == 0);
      if (!c->FullRevolution && col == sides - 1)
        edges->Add(C, D, true);
      if (A != C)
        edges->Add(A, C, markers[(size_t)j] == 1);
      else
        edges->Add(B, D, markers[(size_t)j1] == 1);
      if (open && quad && j == K - 1)
        edges->Add(B, D, true);
    }
    u = u1;
  }
  return written;
}

// The tangent of every node's vertex copied into the node.
void _CopyTangents(Y3dPolyGroup *g, const float *tangents, int64_t vertices, int32_t offset)
{
  const int32_t nodeSize = g->Base.VertexNodeSize;
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    Y3dPolygon &p = g->Polygons[i];
    for (int64_t k = 0; k < p.NumOfVertexNodes; k++) {
      char *node = (char *)p.VertexNodes + k * nodeSize;
      const int32_t v = *(const int32_t *)node;
      if (v >= 0 && v < vertices)
        memcpy(node + offset, tangents + 3 * (size_t)v, 3 * sizeof(float));
    }
  }
}

// The profile's outputs list gets the port, unless the profile is the
// component's own mesh (a file may name it), which would rebuild itself.
void _Link(RevolveComponent *c, Y3dObject *mesh)
{
  if (c->ProfileGeometry && c->ProfileGeometry != mesh)
    Y3dBaseObject_AddOutput((Y3dBaseObject *)c->ProfileGeometry, &c->InputPort);
}

void _SetFullRevolution(RevolveComponent *c)
{
  const float sweep = c->EndAngle - c->StartAngle;
  c->FullRevolution = sweep == 360.0f ? 1 : 0;
}

} // namespace

int32_t Revolve_EdgeInterval(int32_t sides)
{
  if (sides <= 7)
    return 1;
  for (int32_t d = sides / 4; d >= 2; d--)
    if (sides % d == 0)
      return d;
  return sides % 3 == 0 ? 3 : sides % 2 == 0 ? 2 : 1;
}

int32_t *_SetVertices(Y3dMesh *mesh, RevolveComponent *c, float **tangentsOut, bool build)
{
  if (tangentsOut && build)
    *tangentsOut = nullptr;
  const Y3dSpline *s = c ? _Profile(c) : nullptr;
  if (!s)
    return nullptr;
  const _Frame frame = _FrameOf(c->Axis);
  const int64_t K = s->NumOfLinearSegments, P = s->Closed ? K : K + 1;
  std::vector<float> T((size_t)P * 3);
  for (int64_t p = 0; p < P; p++) {
    const float *q = s->LinearSegments + p * s->PointStride;
    if (frame.Identity)
      memcpy(&T[(size_t)p * 3], q, 3 * sizeof(float));
    else
      frame.Apply(frame.M, q, &T[(size_t)p * 3]);
  }
  // The axis segment: the profile's height range on the axis, 16% longer
  // at either end.
  float lo = T[1], hi = T[1];
  for (int64_t p = 1; p < P; p++)
    lo = std::min(lo, T[(size_t)p * 3 + 1]), hi = std::max(hi, T[(size_t)p * 3 + 1]);
  const double ext = 0.16 * ((double)hi - (double)lo);
  const float ends[2][3] = {{0.0f, (float)(lo - ext), 0.0f}, {0.0f, (float)(hi + ext), 0.0f}};
  float *lines[2] = {c->AxisLineStart, c->AxisLineEnd};
  for (int i = 0; i < 2; i++) {
    if (frame.Identity)
      memcpy(lines[i], ends[i], sizeof ends[i]);
    else
      frame.Apply(frame.Inverse, ends[i], lines[i]);
  }
  c->AxisLineValid = 1;
  if (!build || !mesh || c->Sides < 1)
    return nullptr;

  const int64_t sides = c->Sides, columns = c->FullRevolution ? sides : sides + 1;
  const int64_t count = columns * P;
  if (mesh->VertexGeometry.NumOfVertices != count || !mesh->VertexGeometry.Vertices)
    return nullptr;
  auto *table = (int32_t *)malloc((size_t)count * sizeof(int32_t));
  float *tangents = c->Tangents ? (float *)malloc((size_t)count * 3 * sizeof(float)) : nullptr;
  if (!table || (c->Tangents && !tangents)) {
    free(table);
    free(tangents);
    return nullptr;
  }
  for (int64_t i = 0; i < count; i++)
    table[i] = (int32_t)i;
  std::vector<float> radius((size_t)P);
  for (int64_t p = 0; p < P; p++) {
    radius[(size_t)p] = std::max(0.0f, T[(size_t)p * 3]);
    if ((double)radius[(size_t)p] < _ON_AXIS)
      for (int64_t col = 0; col < columns; col++)
        table[col * P + p] = (int32_t)p;
  }
  const float step = (c->EndAngle - c->StartAngle) / (float)sides;
  float angle = c->StartAngle, tangentAngle = c->StartAngle + 90.0f;
  for (int64_t col = 0; col < columns; col++) {
    const float ca = cosf(angle * _DEG_TO_RAD), sa = sinf(angle * _DEG_TO_RAD);
    const float ct = cosf(tangentAngle * _DEG_TO_RAD), st = sinf(tangentAngle * _DEG_TO_RAD);
    for (int64_t p = 0; p < P; p++) {
      const int64_t i = col * P + p;
      const float r = radius[(size_t)p];
      const float local[3] = {r * ca, T[(size_t)p * 3 + 1], -r * sa};
      float *v = _VertexAt(mesh, i);
      if (frame.Identity)
        memcpy(v, local, sizeof local);
      else
        frame.Apply(frame.Inverse, local, v);
      if (tangents) {
        const float t[3] = {ct, 0.0f, -st};
        if (frame.Identity)
          memcpy(tangents + 3 * i, t, sizeof t);
        else
          frame.Apply(frame.Inverse, t, tangents + 3 * i);
      }
    }
    angle += step;
    tangentAngle += step;
  }
  if (tangentsOut)
    *tangentsOut = tangents;
  else
    free(tangents);
  return table;
}

Y3dObject *_Update1(Y3dObject *object, Y3dObjectComponent *component, uint32_t *updateFlags,
                    uint32_t *, void *mode)
{
  Y3dObjectComponentClass *cls = _Revolve.Class;
  if (!cls)
    return nullptr;
  // After a file was read: the port is linked again, and the mesh keeps the
  // geometry it was read with.
  if (object && Ycf_Mode(mode) == 1) {
    if (!_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core))
      return nullptr;
    auto *own = (RevolveComponent *)Y3dObjectComponent_ByClass(object, cls, 0);
    if (own && own->ProfileGeometry) {
      _Link(own, object);
      _SetFullRevolution(own);
    }
    return nullptr;
  }
  YcfBuild build;
  if (!Ycf_BuildBegin(&build, cls, &Y3dMesh_class.Core, object, component, mode, Ycf_NewMesh))
    return nullptr;
  auto *mesh = (Y3dMesh *)build.Object;
  auto *c = (RevolveComponent *)build.Component;
  if (build.Created)
    _Link(c, build.Object);
  // A profile that is not a spline with points, a side count below 1 (read
  // from a file) or counts past the limit build nothing: the mesh stays.
  Y3dSpline *s = _Profile(c);
  if (!s)
    return Ycf_BuildFailed(&build);
  Y3dPolyGroup *g = mesh->PolyGroups_Count > 0 ? mesh->PolyGroups[0] : Y3dMesh_PolyGroupAdd(mesh);
  if (!g)
    return Ycf_BuildFailed(&build);
  _SetFullRevolution(c);
  _Counts n;
  if (!_CountsOf(c, s, &n))
    return Ycf_BuildFailed(&build);

  mesh->SaveEdges = 1;
  Y3dMesh_FreeCaches(mesh);
  Y3dMesh_EdgesFree(mesh);
  _EnsureAttribute(g, Y3dVtxAttribute_Normal);
  if (c->UVs)
    _EnsureAttribute(g, Y3dVtxAttribute_UV);
  else
    _DropAttribute(g, Y3dVtxAttribute_UV);
  if (!c->Tangents)
    _DropAttribute(g, Y3dVtxAttribute_Tangent);
  Y3dVertexGeometry &v = mesh->VertexGeometry;
  if (v.NumOfVertices != n.Vertices) {
    Y3dMesh_VerticesFree(mesh);
    if (!Y3dMesh_VerticesAdd(mesh, n.Vertices))
      return Ycf_BuildFailed(&build);
  }
  _Edges edges;
  if (!c->Tris) {
    edges.Edges = Y3dMesh_EdgesNew(mesh, n.Edges, 1);
    edges.Allocated = edges.Edges ? n.Edges : 0;
  }
  Y3dPolyGroup_FreePolygons(g);
  g->Polygons = Y3dPolygons_New(n.Polygons);
  g->Polygons_Count = g->Polygons_CountAllocated = g->Polygons ? n.Polygons : 0;

  float *tangents = nullptr;
  int32_t *table = _SetVertices(mesh, c, &tangents, true);
  int64_t written = 0;
  if (table && g->Polygons) {
    const std::vector<uint8_t> markers = _CVPointMarkers(s, n.K);
    const std::vector<uint8_t> shown = c->UseProfileSegmentVisibility
                                           ? _SegmentVisibility(s, n.K)
                                           : std::vector<uint8_t>();
    std::vector<float> V((size_t)n.K + 1, 1.0f);
    Y3dSpline_GetDrawingArcLengthParameters(s, 1, V.data(), nullptr, 0.0f);
    const int32_t uvOffset =
        c->UVs ? Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, -1) : -1;
    written = _Emit(g, c, n, table, markers, shown, V, uvOffset, &edges);
  }
  free(table);
  // The array shrunk to the polygons written (the rest were never set).
  if (written == 0) {
    Y3dPolyGroup_FreePolygons(g);
    g->Polygons = nullptr;
  } else if (written < n.Polygons) {
    if (auto *shrunk = (Y3dPolygon *)realloc(g->Polygons, (size_t)written * sizeof(Y3dPolygon)))
      g->Polygons = shrunk;
  }
  g->Polygons_Count = g->Polygons_CountAllocated = written;
  mesh->NumOfEdges = edges.Edges ? edges.Count : 0;

  g->SmoothingAngle = c->SmoothingAngle;
  if (c->Tangents) {
    const int32_t offset = _EnsureAttribute(g, Y3dVtxAttribute_Tangent);
    if (offset >= 0 && tangents)
      _CopyTangents(g, tangents, n.Vertices, offset);
  }
  free(tangents);
  if (c->SmoothingAngle > 0.0f) {
    g->Base.Flags |= Y3DPOLYGROUP_USE_VERTEX_NORMALS;
    g->VertexNormalType = Y3DVERTEXNORMALS_FROM_ANGLE;
  } else {
    g->Base.Flags &= (uint16_t)~Y3DPOLYGROUP_USE_VERTEX_NORMALS;
    g->VertexNormalType = Y3DVERTEXNORMALS_NONE;
  }
  if (updateFlags)
    *updateFlags = c->Tris ? _UPDATES_WITH_EDGES : _UPDATES;
  return Ycf_BuildDone(&build);
}
