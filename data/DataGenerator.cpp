// Makes the meshes of the runnable tree's Data folder and writes them
// through the program's own 3D-file modules: the light's bulb and the
// camera's icon, as edge outlines, and the schematics view's icons as flat
// shaded meshes (.hrc files), the 3D views' rotation (.ylv) and translation
// (.hrc) manipulators as shaded solids; and the two schematics icons the
// program carries inside itself, as native-format files the build embeds.
//
//   datagen <bin folder> <built-in folder>
//
// The modules come from <bin folder>/3DIO/Formats.list; the .hrc files go
// into <bin folder>/Data with the rotation manipulator, the other .ylv
// files into <built-in folder>. The status
// is 0 when every file was written.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "y3d/IO.h"
#include "y3d/Material.h"
#include "y3d/Shader.h"
#include "y3d/Library.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Basics.h"
#include "y3d/VertexGeometry.h"
#include "ycore/Result.h"

namespace {

// An outline being drawn: points and the segments between them.
struct _Outline {
  std::vector<float> Points;
  std::vector<int32_t> Segments;
  int32_t Point(float x, float y, float z)
  {
    Points.insert(Points.end(), {x, y, z});
    return (int32_t)(Points.size() / 3 - 1);
  }
  void Segment(int32_t a, int32_t b) { Segments.insert(Segments.end(), {a, b}); }
  // A closed polygon of n points on a circle of radius r about the axis
  // (0 x, 1 y, 2 z) at height h along it.
  void Circle(int axis, float r, float h, int n)
  {
    int32_t first = -1, last = -1;
    for (int i = 0; i < n; i++) {
      const float a = 2 * (float)M_PI * (float)i / (float)n, u = r * cosf(a), v = r * sinf(a);
      const int32_t p = axis == 0 ? Point(h, u, v) : axis == 1 ? Point(u, h, v) : Point(u, v, h);
      if (last >= 0)
        Segment(last, p);
      else
        first = p;
      last = p;
    }
    Segment(last, first);
  }
  // A box between two corners, its twelve edges.
  void Box(const float lo[3], const float hi[3])
  {
    int32_t c[8];
    for (int k = 0; k < 8; k++)
      c[k] = Point(k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]);
    static const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                     {7, 6}, {6, 4}, {4, 0}, {5, 1}, {7, 3}, {6, 2}};
    for (const auto &e : edges)
      Segment(c[e[0]], c[e[1]]);
  }
};

// The bulb: a glass of three great circles over a socket of two rings.
_Outline _Bulb(void)
{
  _Outline o;
  for (int axis = 0; axis < 3; axis++)
    o.Circle(axis, 0.5f, axis == 1 ? 0.25f : 0.0f, 24);
  o.Circle(1, 0.2f, -0.45f, 12);
  o.Circle(1, 0.2f, -0.7f, 12);
  return o;
}

// The camera: a body, a lens looking along -z and two film reels on top.
_Outline _Camera(void)
{
  _Outline o;
  const float lo[3] = {-0.3f, -0.4f, -0.6f}, hi[3] = {0.3f, 0.4f, 0.6f};
  o.Box(lo, hi);
  o.Circle(2, 0.2f, -0.6f, 16);
  o.Circle(2, 0.3f, -0.9f, 16);
  o.Circle(0, 0.3f, 0.0f, 16);
  return o;
}

// A model of the name holding a mesh of the name with the points (x, y, z
// each) as its vertices; the mesh in *mesh. Null without memory.
Y3dModel *_MeshModel(const char *name, const std::vector<float> &points, Y3dMesh **mesh)
{
  auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  if (!model)
    return nullptr;
  YObject_SetName(&model->Node.Header, strdup(name), 0);
  *mesh = (Y3dMesh *)Y3dModel_AddObject(model, &Y3dMesh_class);
  const int64_t n = (int64_t)points.size() / 3;
  if (!*mesh || !Y3dMesh_VerticesAdd(*mesh, n)) {
    Y3dNodeHrc_Free(&model->Node);
    return nullptr;
  }
  YObject_SetName(&(*mesh)->VertexGeometry.Geometry.Object.Header, strdup(name), 0);
  Y3dVertexGeometry *g = &(*mesh)->VertexGeometry;
  for (int64_t i = 0; i < n; i++)
    memcpy((char *)g->Vertices + i * g->VertexSize, &points[3 * i], 3 * sizeof(float));
  return model;
}

// A model of the name holding the outline as a mesh.
Y3dModel *_Model(const char *name, const _Outline &o)
{
  Y3dMesh *mesh = nullptr;
  Y3dModel *model = _MeshModel(name, o.Points, &mesh);
  const int64_t e = (int64_t)o.Segments.size() / 2;
  if (!model || !Y3dMesh_EdgesAdd(mesh, e, 1)) {
    if (model)
      Y3dNodeHrc_Free(&model->Node);
    return nullptr;
  }
  for (int64_t i = 0; i < e; i++) {
    mesh->Edges[i].Start = o.Segments[2 * i];
    mesh->Edges[i].End = o.Segments[2 * i + 1];
  }
  Y3dNodeHrc_UpdateMatrices(&model->Node, 0);
  return model;
}

// ---- The schematics icons ----
//
// Flat shaded meshes in layout units, one poly group per colour, lying in
// the frames the schematics view outlines them with: a node frame of
// 3.6 x 0.8 about the item's position, an object frame of the same span
// with pointed ends, and round expand buttons centred on the point where the
// links leave. The item's name is printed from x = -0.9 onwards, so each
// icon's picture sits left of it and the plate behind the name stays dark.

struct _Rgb {
  float R, G, B;
  float Transparency = 0;         // 0 opaque, 1 clear
};

// A mesh being drawn: points, and triangles by colour.
struct _Flat {
  std::vector<float> Points;
  std::vector<std::pair<_Rgb, std::vector<int32_t>>> Groups;
  std::vector<int32_t> &Group(_Rgb c)
  {
    for (auto &g : Groups)
      if (g.first.R == c.R && g.first.G == c.G && g.first.B == c.B)
        return g.second;
    Groups.push_back({c, {}});
    return Groups.back().second;
  }
  int32_t Point(float x, float y, float z)
  {
    Points.insert(Points.end(), {x, y, z});
    return (int32_t)(Points.size() / 3 - 1);
  }
  // A convex polygon facing +z, its points counter-clockwise.
  void Polygon(_Rgb c, const std::vector<std::pair<float, float>> &points, float z)
  {
    std::vector<int32_t> ids;
    for (const auto &[x, y] : points)
      ids.push_back(Point(x, y, z));
    std::vector<int32_t> &t = Group(c);
    for (size_t i = 1; i + 1 < ids.size(); i++)
      t.insert(t.end(), {ids[0], ids[i], ids[i + 1]});
  }
  void Rect(_Rgb c, float x0, float y0, float x1, float y1, float z)
  {
    Polygon(c, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, z);
  }
  void Disc(_Rgb c, float cx, float cy, float r, float z, int n = 20)
  {
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < n; i++) {
      const float a = 2 * (float)M_PI * (float)i / (float)n;
      points.push_back({cx + r * cosf(a), cy + r * sinf(a)});
    }
    Polygon(c, points, z);
  }
  // A band of the width along the points.
  void Band(_Rgb c, const std::vector<std::pair<float, float>> &points, float width, float z)
  {
    for (size_t i = 0; i + 1 < points.size(); i++) {
      const auto [x0, y0] = points[i];
      const auto [x1, y1] = points[i + 1];
      const float dx = x1 - x0, dy = y1 - y0, l = hypotf(dx, dy);
      if (l <= 0)
        continue;
      const float nx = -dy / l * width * 0.5f, ny = dx / l * width * 0.5f;
      Polygon(c, {{x0 - nx, y0 - ny}, {x1 - nx, y1 - ny}, {x1 + nx, y1 + ny}, {x0 + nx, y0 + ny}},
              z);
    }
  }
};

_Rgb _Lighter(_Rgb c, float f)
{
  return {std::min(1.0f, c.R * f), std::min(1.0f, c.G * f), std::min(1.0f, c.B * f)};
}

// The plate behind the name: the node frame with rounded corners, or the
// object frame's six points, a little inside the outline.
void _NodePlate(_Flat &f, _Rgb c)
{
  std::vector<std::pair<float, float>> points;
  const float hx = 1.76f, hy = 0.36f, r = 0.12f;
  const float cx[4] = {hx - r, -hx + r, -hx + r, hx - r}, cy[4] = {hy - r, hy - r, -hy + r, -hy + r};
  for (int k = 0; k < 4; k++)
    for (int i = 0; i <= 4; i++) {
      const float a = (float)M_PI * 0.5f * ((float)k + (float)i / 4);
      points.push_back({cx[k] + r * cosf(a), cy[k] + r * sinf(a)});
    }
  f.Polygon(c, points, 0);
}

void _ObjectPlate(_Flat &f, _Rgb c)
{
  f.Polygon(c, {{1.76f, 0}, {1.58f, 0.36f}, {-1.58f, 0.36f}, {-1.76f, 0}, {-1.58f, -0.36f},
                {1.58f, -0.36f}},
            0);
}

// Where an icon's picture is centred, left of the name.
constexpr float _SymbolX = -1.3f, _Z1 = 0.02f, _Z2 = 0.03f;

// One icon: a plate and a picture in the normal or the highlighted colours.
using _Painter = void (*)(_Flat &f, bool highlighted);

const _Rgb _NodeBlue{0.16f, 0.29f, 0.45f}, _ObjectTeal{0.13f, 0.36f, 0.38f},
    _GroupGreen{0.10f, 0.32f, 0.12f}, _Pale{0.78f, 0.86f, 0.94f}, _White{1, 1, 1},
    _Gold{0.95f, 0.78f, 0.30f}, _Ink{0.08f, 0.08f, 0.10f};

_Rgb _Plate(_Rgb c, bool highlighted)
{
  return highlighted ? _Lighter(c, 1.6f) : c;
}

_Rgb _Picture(_Rgb c, bool highlighted)
{
  return highlighted ? _Lighter(c, 1.25f) : c;
}

// A model: a cube seen from a corner, three faces in three shades.
void _ModelIcon(_Flat &f, bool h)
{
  _NodePlate(f, _Plate(_NodeBlue, h));
  const float x = _SymbolX, s = 0.26f, c = 0.866f * s;
  const _Rgb top = _Picture(_Pale, h), left = _Lighter(top, 0.75f), right = _Lighter(top, 0.55f);
  f.Polygon(top, {{x, 0}, {x + c, s * 0.5f}, {x, s}, {x - c, s * 0.5f}}, _Z1);
  f.Polygon(left, {{x - c, s * 0.5f}, {x - c, -s * 0.5f}, {x, -s}, {x, 0}}, _Z1);
  f.Polygon(right, {{x, 0}, {x, -s}, {x + c, -s * 0.5f}, {x + c, s * 0.5f}}, _Z1);
}

// A joint: a bone, a bar with two knobs at each end.
void _JointIcon(_Flat &f, bool h)
{
  _NodePlate(f, _Plate({0.30f, 0.21f, 0.42f}, h));
  const _Rgb bone = _Picture({0.92f, 0.88f, 0.74f}, h);
  const float x = _SymbolX;
  f.Band(bone, {{x - 0.24f, -0.14f}, {x + 0.24f, 0.14f}}, 0.1f, _Z1);
  for (const float sx : {-1.0f, 1.0f})
    for (const float k : {-1.0f, 1.0f}) {
      const float ex = x + sx * 0.25f, ey = sx * 0.15f;
      f.Disc(bone, ex + k * 0.06f, ey - k * 0.06f, 0.075f, _Z1, 12);
    }
}

// Cameras, point sets and faces: an eye-like ring.
void _ObjectIcon(_Flat &f, bool h)
{
  _ObjectPlate(f, _Plate(_ObjectTeal, h));
  f.Disc(_Picture(_Pale, h), _SymbolX, 0, 0.22f, _Z1);
  f.Disc(_Plate(_ObjectTeal, h), _SymbolX, 0, 0.13f, _Z2);
  f.Disc(_Picture(_White, h), _SymbolX, 0, 0.06f, _Z2 + 0.005f, 12);
}

// A mesh: a triangle cut into four.
void _MeshIcon(_Flat &f, bool h)
{
  _ObjectPlate(f, _Plate(_ObjectTeal, h));
  const _Rgb a = _Picture(_Pale, h), b = _Lighter(a, 0.7f);
  const float x = _SymbolX, w = 0.3f, y0 = -0.24f, y1 = 0.26f, ym = (y0 + y1) / 2, g = 0.02f;
  f.Polygon(a, {{x - w, y0}, {x - g, y0}, {x - w / 2 - g / 2, ym - g}}, _Z1);
  f.Polygon(a, {{x + g, y0}, {x + w, y0}, {x + w / 2 + g / 2, ym - g}}, _Z1);
  f.Polygon(a, {{x - w / 2 + g, ym + g}, {x + w / 2 - g, ym + g}, {x, y1}}, _Z1);
  f.Polygon(b, {{x - w / 2 + g, ym - g}, {x, y0 + g}, {x + w / 2 - g, ym - g}}, _Z1);
}

// A poly group: one triangle on green.
void _PolyGroupIcon(_Flat &f, bool h)
{
  _ObjectPlate(f, _Plate(_GroupGreen, h));
  const float x = _SymbolX;
  f.Polygon(_Picture({0.62f, 0.90f, 0.50f}, h), {{x - 0.26f, -0.22f}, {x + 0.26f, -0.22f}, {x, 0.24f}},
            _Z1);
}

// A spline: an S-shaped curve with a control point at each end.
void _SplineIcon(_Flat &f, bool h)
{
  _ObjectPlate(f, _Plate(_ObjectTeal, h));
  const _Rgb ink = _Picture(_Gold, h);
  std::vector<std::pair<float, float>> curve;
  for (int i = 0; i <= 16; i++) {
    const float t = (float)i / 16;
    curve.push_back({_SymbolX - 0.3f + 0.6f * t, 0.2f * sinf(2 * (float)M_PI * t)});
  }
  f.Band(ink, curve, 0.07f, _Z1);
  f.Rect(_Picture(_Pale, h), _SymbolX - 0.36f, -0.06f, _SymbolX - 0.24f, 0.06f, _Z2);
  f.Rect(_Picture(_Pale, h), _SymbolX + 0.24f, -0.06f, _SymbolX + 0.36f, 0.06f, _Z2);
}

// A light: a bulb with eight rays.
void _LightIcon(_Flat &f, bool h)
{
  _ObjectPlate(f, _Plate(_ObjectTeal, h));
  const _Rgb ink = _Picture(_Gold, h);
  f.Disc(ink, _SymbolX, 0, 0.14f, _Z1);
  for (int i = 0; i < 8; i++) {
    const float a = 2 * (float)M_PI * (float)i / 8, c = cosf(a), s = sinf(a);
    f.Band(ink, {{_SymbolX + 0.19f * c, 0.19f * s}, {_SymbolX + 0.3f * c, 0.3f * s}}, 0.05f, _Z1);
  }
}

// The expand buttons: a disc with a bar, and a second one across for plus.
void _Button(_Flat &f, bool h, bool plus)
{
  const _Rgb disc = h ? _Rgb{1.0f, 0.92f, 0.62f} : _Rgb{0.80f, 0.82f, 0.85f};
  f.Disc(disc, 0, 0, 0.22f, 0, 24);
  f.Rect(_Ink, -0.13f, -0.035f, 0.13f, 0.035f, 0.01f);
  if (plus)
    f.Rect(_Ink, -0.035f, -0.13f, 0.035f, 0.13f, 0.011f);
}
void _PlusIcon(_Flat &f, bool h) { _Button(f, h, true); }
void _MinusIcon(_Flat &f, bool h) { _Button(f, h, false); }

// A model of the name holding the drawing as a shaded mesh, a poly group
// and a material per colour.
Y3dModel *_ShadedModel(const char *name, const _Flat &d)
{
  Y3dMesh *mesh = nullptr;
  Y3dModel *model = _MeshModel(name, d.Points, &mesh);
  if (!model)
    return nullptr;
  for (const auto &[color, triangles] : d.Groups) {
    Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
    Y3dMaterial *material = Y3dMaterial_New(Y3dPhongShader_class);
    if (!group || !material || !Y3dPolyGroup_AddPolygons(group, (int64_t)triangles.size() / 3)) {
      if (material)
        _Y_Delete(&material->Header);
      Y3dNodeHrc_Free(&model->Node);
      return nullptr;
    }
    auto *phong = (Y3dPhongShader *)material->Shader;
    phong->Diffuse.R = color.R, phong->Diffuse.G = color.G, phong->Diffuse.B = color.B;
    phong->Ambient.R = 0.4f * color.R, phong->Ambient.G = 0.4f * color.G,
    phong->Ambient.B = 0.4f * color.B;
    phong->Specular.R = phong->Specular.G = phong->Specular.B = 0.15f;
    phong->Shininess = 12;
    if (color.Transparency > 0) {
      phong->Base.Transparent.R = phong->Base.Transparent.G = phong->Base.Transparent.B = 1;
      phong->Base.Transparency = color.Transparency;
      material->DrawState.BlendSrcFactor = 2; // source alpha
      material->DrawState.BlendDstFactor = 3; // one minus source alpha
    }
    material->Header.RefCnt++;
    group->Material = material;
    for (size_t t = 0; t < triangles.size() / 3; t++)
      Y3dPolygon_SetAsTriangle(&group->Polygons[t], group->Base.VertexNodeSize,
                               triangles[3 * t], triangles[3 * t + 1], triangles[3 * t + 2]);
  }
  Y3dMesh_RecomputePolygonNormals(mesh);
  Y3dMesh_CreateRenderablePolygons(mesh, 1);
  Y3dNodeHrc_UpdateMatrices(&model->Node, 0);
  return model;
}

// ---- The manipulators ----
//
// Solid meshes about the origin, one poly group per handle in the order the
// 3D views pick and highlight them by: the rotation manipulator's rings
// have radius 1 (the rotator's size is its diameter in pixels), the
// translation manipulator's arrows length 1.

// A solid being built: triangles whose winding is made to face away from
// a point inside the part they belong to, so back faces can be culled.
struct _Solid {
  _Flat Mesh;
  std::vector<int32_t> *Current = nullptr;
  // Starts the next poly group; groups keep the order they were started in.
  void Group(_Rgb c)
  {
    Mesh.Groups.push_back({c, {}});
    Current = &Mesh.Groups.back().second;
  }
  void Triangle(const float a[3], const float b[3], const float c[3], const float inside[3])
  {
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                        u[0] * v[1] - u[1] * v[0]};
    const float out = n[0] * (a[0] - inside[0]) + n[1] * (a[1] - inside[1]) + n[2] * (a[2] - inside[2]);
    const int32_t ia = Mesh.Point(a[0], a[1], a[2]), ib = Mesh.Point(b[0], b[1], b[2]),
                  ic = Mesh.Point(c[0], c[1], c[2]);
    if (out >= 0)
      Current->insert(Current->end(), {ia, ib, ic});
    else
      Current->insert(Current->end(), {ia, ic, ib});
  }
  // A quad of a grid of points p[i][j] (x, y, z each), split in two.
  void Quad(const float *p00, const float *p10, const float *p11, const float *p01,
            const float inside[3])
  {
    Triangle(p00, p10, p11, inside);
    Triangle(p00, p11, p01, inside);
  }
};

// The point (u, v, w) with u along the axis (0 x, 1 y, 2 z) and v, w the
// next two axes in turn.
void _OnAxis(int axis, float u, float v, float w, float out[3])
{
  out[axis] = u;
  out[(axis + 1) % 3] = v;
  out[(axis + 2) % 3] = w;
}

// A ring of radius r about the axis, a tube of radius t; only the part of
// the circle from angle a0 to a1 (radians).
void _Ring(_Solid &s, int axis, float r, float t, float a0, float a1, int n = 48, int m = 8)
{
  for (int i = 0; i < n; i++) {
    const float b0 = a0 + (a1 - a0) * (float)i / (float)n, b1 = a0 + (a1 - a0) * (float)(i + 1) / (float)n;
    float c0[3], c1[3];
    _OnAxis(axis, 0, r * cosf(b0), r * sinf(b0), c0);
    _OnAxis(axis, 0, r * cosf(b1), r * sinf(b1), c1);
    for (int j = 0; j < m; j++) {
      float q[4][3];
      const float g[2] = {2 * (float)M_PI * (float)j / (float)m, 2 * (float)M_PI * (float)(j + 1) / (float)m};
      for (int k = 0; k < 4; k++) {
        const float b = k == 0 || k == 3 ? b0 : b1, gg = g[k >= 2];
        const float rr = r + t * cosf(gg);
        _OnAxis(axis, t * sinf(gg), rr * cosf(b), rr * sinf(b), q[k]);
      }
      // The tube's own centre is inside both of the quad's triangles.
      float inside[3];
      for (int k = 0; k < 3; k++)
        inside[k] = 0.5f * (c0[k] + c1[k]);
      s.Quad(q[0], q[1], q[2], q[3], inside);
    }
  }
}

// A sphere of radius r about the centre.
void _Sphere(_Solid &s, const float centre[3], float r, int n = 24, int m = 12)
{
  auto at = [&](int i, int j, float out[3]) {
    const float a = 2 * (float)M_PI * (float)i / (float)n, b = (float)M_PI * (float)j / (float)m;
    out[0] = centre[0] + r * sinf(b) * cosf(a);
    out[1] = centre[1] + r * cosf(b);
    out[2] = centre[2] + r * sinf(b) * sinf(a);
  };
  for (int i = 0; i < n; i++)
    for (int j = 0; j < m; j++) {
      float q[4][3];
      at(i, j, q[0]), at(i + 1, j, q[1]), at(i + 1, j + 1, q[2]), at(i, j + 1, q[3]);
      if (j > 0)
        s.Triangle(q[0], q[1], q[2], centre);
      if (j + 1 < m)
        s.Triangle(q[0], q[2], q[3], centre);
    }
}

// A cone or cylinder along the axis from u0 (radius r0) to u1 (radius r1),
// with its ends closed.
void _Frustum(_Solid &s, int axis, float u0, float r0, float u1, float r1, int n = 16)
{
  float inside[3], c0[3], c1[3];
  _OnAxis(axis, 0.5f * (u0 + u1), 0, 0, inside);
  _OnAxis(axis, u0, 0, 0, c0);
  _OnAxis(axis, u1, 0, 0, c1);
  for (int i = 0; i < n; i++) {
    const float a = 2 * (float)M_PI * (float)i / (float)n, b = 2 * (float)M_PI * (float)(i + 1) / (float)n;
    float q[4][3];
    _OnAxis(axis, u0, r0 * cosf(a), r0 * sinf(a), q[0]);
    _OnAxis(axis, u0, r0 * cosf(b), r0 * sinf(b), q[1]);
    _OnAxis(axis, u1, r1 * cosf(b), r1 * sinf(b), q[2]);
    _OnAxis(axis, u1, r1 * cosf(a), r1 * sinf(a), q[3]);
    if (r0 > 0)
      s.Triangle(c0, q[1], q[0], inside);
    if (r1 > 0)
      s.Triangle(c1, q[3], q[2], inside);
    if (r0 > 0)
      s.Triangle(q[0], q[1], q[2], inside);
    if (r1 > 0)
      s.Triangle(q[0], q[2], q[3], inside);
  }
}

// A box between two corners.
void _Box(_Solid &s, const float lo[3], const float hi[3])
{
  const float inside[3] = {0.5f * (lo[0] + hi[0]), 0.5f * (lo[1] + hi[1]), 0.5f * (lo[2] + hi[2])};
  float c[8][3];
  for (int k = 0; k < 8; k++)
    for (int a = 0; a < 3; a++)
      c[k][a] = k & (1 << a) ? hi[a] : lo[a];
  static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto &f : faces)
    s.Quad(c[f[0]], c[f[1]], c[f[2]], c[f[3]], inside);
}

const _Rgb _AxisColors[3] = {{0.85f, 0.12f, 0.10f}, {0.12f, 0.75f, 0.15f}, {0.15f, 0.30f, 0.90f}};
// The highlighted handles' colour.
const _Rgb _Highlight{1.0f, 0.85f, 0.0f};

constexpr float _RingTube = 0.035f;

// The rotation manipulator: X, Y and Z rings (groups 0 to 2), a white
// centre mark (3), the see-through free-rotation sphere just inside the
// rings (4), then each ring highlighted, as its two halves (5 and 6, 7 and
// 8, 9 and 10).
_Flat _RotateManipulator(void)
{
  _Solid s;
  for (int axis = 0; axis < 3; axis++) {
    s.Group(_AxisColors[axis]);
    _Ring(s, axis, 1, _RingTube, 0, 2 * (float)M_PI);
  }
  s.Group(_White);
  const float mark[2][3] = {{-0.04f, -0.04f, -0.04f}, {0.04f, 0.04f, 0.04f}};
  _Box(s, mark[0], mark[1]);
  // See-through, so that the model stays in sight behind it.
  s.Group({0.55f, 0.58f, 0.65f, 0.75f});
  const float centre[3] = {0, 0, 0};
  _Sphere(s, centre, 0.96f);
  for (int axis = 0; axis < 3; axis++)
    for (int half = 0; half < 2; half++) {
      s.Group(_Highlight);
      _Ring(s, axis, 1, _RingTube * 1.4f, (float)M_PI * (float)half, (float)M_PI * (float)(half + 1), 24);
    }
  return s.Mesh;
}

// The translation manipulator: each handle followed by its highlighted
// form. The X, Y and Z arrows (groups 0 to 5), the XY, YZ and ZX plane
// squares (6 to 8) with their highlighted forms (9 to 11), and the centre
// cube (12, highlighted 13).
_Flat _TranslateManipulator(void)
{
  _Solid s;
  auto arrow = [&s](int axis) {
    _Frustum(s, axis, 0.08f, 0.025f, 0.75f, 0.025f);
    _Frustum(s, axis, 0.75f, 0.08f, 1.0f, 0);
  };
  for (int axis = 0; axis < 3; axis++) {
    s.Group(_AxisColors[axis]);
    arrow(axis);
    s.Group(_Highlight);
    arrow(axis);
  }
  // The plane squares between the arrows: XY, YZ, ZX.
  auto square = [&s](int axis) {
    float lo[3], hi[3];
    _OnAxis(axis, 0.25f, 0.25f, -0.01f, lo);
    _OnAxis(axis, 0.45f, 0.45f, 0.01f, hi);
    _Box(s, lo, hi);
  };
  for (int axis = 0; axis < 3; axis++) {
    const _Rgb a = _AxisColors[axis], b = _AxisColors[(axis + 1) % 3];
    s.Group({0.5f * (a.R + b.R), 0.5f * (a.G + b.G), 0.5f * (a.B + b.B)});
    square(axis);
  }
  for (int axis = 0; axis < 3; axis++) {
    s.Group(_Highlight);
    square(axis);
  }
  const float lo[3] = {-0.08f, -0.08f, -0.08f}, hi[3] = {0.08f, 0.08f, 0.08f};
  s.Group(_White);
  _Box(s, lo, hi);
  s.Group(_Highlight);
  _Box(s, lo, hi);
  return s.Mesh;
}

} // namespace

int main(int argc, char **argv)
{
  if (argc != 3) {
    fprintf(stderr, "Usage: datagen <bin folder> <built-in folder>\n");
    return 2;
  }
  const std::string bin = argv[1], builtIn = argv[2];
  Y3d_Init();
  const bool loaded = Y3d_PluginsLoad((bin + "/3DIO").c_str(), "Formats.list") == 0;
  for (const char *extension : {".hrc", ".ylv"})
    if (!loaded || !Y3dIOModule_ByFileNameExtension(extension, Y3d_3DHierarchyFileFormats,
                                         Y3d_3DHierarchyFileFormats_Count, Y3DIO_NEEDS_SAVE)) {
      fprintf(stderr, "datagen: no 3D-file module writes %s files\n", extension);
      return 1;
    }
  int status = 0;
  // Writes the model to the path and frees it. The model is held while it
  // is written, as a scene holds its roots: the native writer takes and
  // lets go references of what it writes.
  auto save = [&status](const std::string &path, Y3dModel *model) {
    char written[Y3DIO_PATH_MAX + 1];
    if (model)
      model->Node.Header.RefCnt++;
    const int32_t result =
        model ? Y3dNodeHrc_SaveToFile(path.c_str(), written, sizeof written, nullptr,
                                      &model->Node, nullptr, nullptr)
              : YRES_NO_MEMORY;
    if (result != 0) {
      fprintf(stderr, "datagen: %s not written: %s\n", path.c_str(), YResult_ToString(result));
      status = 1;
    }
    if (model) {
      model->Node.Header.RefCnt--;
      Y3dNodeHrc_Free(&model->Node);
    }
  };
  struct File {
    const char *Name, *Model;
    _Outline Outline;
  };
  const File files[] = {{"YBulb.hrc", "YBulb", _Bulb()}, {"YCamera.hrc", "YCamera", _Camera()}};
  for (const File &f : files)
    save(bin + "/Data/" + f.Name, _Model(f.Model, f.Outline));
  // Each icon in its normal look and, with "H" after its name, highlighted.
  struct Icon {
    const char *Name;
    _Painter Paint;
    bool BuiltIn;
  };
  const Icon icons[] = {{"YSchemModel", _ModelIcon, false},   {"YSchemJoint", _JointIcon, false},
                        {"YSchemObject", _ObjectIcon, false}, {"YSchemPolyGroup", _PolyGroupIcon, false},
                        {"YSchemMesh", _MeshIcon, false},     {"YPlus", _PlusIcon, false},
                        {"YMinus", _MinusIcon, false},        {"YSchemSpline", _SplineIcon, true},
                        {"YSchemLight", _LightIcon, true}};
  for (const Icon &icon : icons)
    for (const bool highlighted : {false, true}) {
      const std::string name = std::string(icon.Name) + (highlighted ? "H" : "");
      _Flat drawing;
      icon.Paint(drawing, highlighted);
      save(icon.BuiltIn ? builtIn + "/" + name + ".ylv" : bin + "/Data/" + name + ".hrc",
           _ShadedModel(name.c_str(), drawing));
    }
  // The manipulators of the 3D views.
  save(bin + "/Data/YManipulatorRot.ylv", _ShadedModel("YManipulatorRot", _RotateManipulator()));
  save(bin + "/Data/YManipulatorTrn.hrc", _ShadedModel("YManipulatorTrn", _TranslateManipulator()));
  return status;
}
