// Snapping frames onto a surface: who moves, how the frames turn, how runs
// of far points follow their neighbours (across the ends of closed paths),
// the surface's render shapes kept per placing matrix, and surfaces of
// quads whose halves may be degenerate.
#include "MeshTest.h"

#include "yrender/Accelerator.h"

#include <array>

namespace snap_to_surface_test {

using namespace scene_test;
using V3 = std::array<float, 3>;

// A floor at y = 0 for x <= 0 and a slope rising 0.2 per unit for x > 0.
struct Surface {
  mesh_test::TestMesh Mesh;
  Y3dModel *Model = NewModel("surface");
  Y3dSnapToSurface Snap;
  Surface()
  {
    Mesh.Points({{-10, 0, -10}, {-10, 0, 10}, {0, 0, 10}, {0, 0, -10}, {10, 2, 10}, {10, 2, -10}});
    Y3dPolyGroup *group = Mesh.Group({{0, 1, 2, 3}, {3, 2, 4, 5}});
    Y3dPolyGroup_CreateRenderablePolygons(group, Mesh.V.Vertices, Mesh.V.NumOfVertices,
                                          Mesh.V.VertexSize, 0, 1);
    Y3dMesh_RecomputePolygonNormals(Mesh.M);
    Y3dModel_AppendObject(Model, &Mesh.V.Geometry.Object);
    Y3dNodeHrc_UpdateMatrices(&Model->Node, 0);
    Y3dSnapToSurface_Init(&Snap);
    Snap.Object = &Mesh.V.Geometry.Object;
    Snap.Object->Header.RefCnt++;
    Snap.Model = Model;
    Model->Node.Header.RefCnt++;
  }
  ~Surface()
  {
    Y3dSnapToSurface_FreeContents(&Snap);
    Y3dObjectComponent_RemoveAll(&Mesh.V.Geometry.Object);
    Release(Model);
  }
  int64_t Components() const { return Mesh.V.Geometry.Object.Components_Count; }
};

// A path of points with their directions and identity frames there.
struct Path {
  std::vector<float> P, D, Frames; // 16 floats per frame
  void Add(V3 p, V3 d = {1, 0, 0})
  {
    P.insert(P.end(), p.begin(), p.end());
    D.insert(D.end(), d.begin(), d.end());
    Frames.resize(Frames.size() + 16);
    Y3dMatrix_LoadTranslation(&Frames[Frames.size() - 16], p[0], p[1], p[2]);
  }
  size_t Count() const { return Frames.size() / 16; }
  float *F(size_t i) { return &Frames[i * 16]; }
  const float *F(size_t i) const { return &Frames[i * 16]; }
  // Points along x from -4 to 4, the given height above the surface.
  static Path Across(float height)
  {
    Path path;
    for (int x = -4; x <= 4; x++)
      path.Add({(float)x, (x > 0 ? 0.2f * x : 0) + height, 0});
    return path;
  }
  void Snap(Y3dSnapToSurface &snap, int source = 0, const float *fixed = nullptr,
            bool closed = false, Y3dModel *pathModel = nullptr, const float *pathMatrix = nullptr)
  {
    Y3dSnapToSurface_SnapPoints(&snap, pathModel, pathMatrix, (int64_t)Count(), source, fixed,
                                P.data(), D.data(), closed, (Y3dMatrix *)Frames.data());
  }
  void Snap(Surface &s, int source = 0, const float *fixed = nullptr, bool closed = false,
            Y3dModel *pathModel = nullptr, const float *pathMatrix = nullptr)
  {
    Snap(s.Snap, source, fixed, closed, pathModel, pathMatrix);
  }
  V3 Axis(size_t i, int axis) const { return {F(i)[4 * axis], F(i)[4 * axis + 1], F(i)[4 * axis + 2]}; }
  V3 At(size_t i) const { return {F(i)[12], F(i)[13], F(i)[14]}; }
};

::testing::AssertionResult Near(V3 a, V3 b, float tolerance = 1e-4f)
{
  for (int k = 0; k < 3; k++)
    if (fabsf(a[k] - b[k]) > tolerance)
      return ::testing::AssertionFailure()
             << "(" << a[0] << "," << a[1] << "," << a[2] << ") vs (" << b[0] << "," << b[1] << ","
             << b[2] << ")";
  return ::testing::AssertionSuccess();
}

const float kSlope = 1 / sqrtf(1.04f);
const V3 kSlopeNormal = {-0.2f * kSlope, kSlope, 0};

TEST(Y3dSnapToSurface, NearPointsMoveAndTurn)
{
  Surface s;
  EXPECT_FLOAT_EQ(s.Snap.SnapDistance, 0.5f);
  Path path = Path::Across(0.2f);
  path.Snap(s);
  for (size_t i = 0; i < 4; i++) {
    EXPECT_TRUE(Near(path.At(i), {path.P[i * 3], 0, 0})) << i;
    EXPECT_TRUE(Near(path.Axis(i, 1), {0, 1, 0})) << i;
    EXPECT_TRUE(Near(path.Axis(i, 0), {0, 0, 1})) << "direction x up";
    EXPECT_TRUE(Near(path.Axis(i, 2), {1, 0, 0})) << "along the path";
  }
  EXPECT_TRUE(Near(path.Axis(7, 1), kSlopeNormal));
  EXPECT_EQ(s.Components(), 1);

  // Too high, or no snap distance: nothing changes.
  for (float distance : {0.5f, 0.0f}) {
    s.Snap.SnapDistance = distance;
    Path high = Path::Across(distance ? 0.7f : 0.2f);
    const std::vector<float> before = high.Frames;
    high.Snap(s);
    EXPECT_EQ(before, high.Frames);
  }
  s.Snap.SnapDistance = 0.5f;

  // Normal source 1: the points move, no frame turns.
  Path kept = Path::Across(0.2f);
  kept.Snap(s, 1);
  EXPECT_TRUE(Near(kept.At(2), {-2, 0, 0}));
  EXPECT_TRUE(Near(kept.Axis(2, 1), {0, 1, 0}));
  EXPECT_TRUE(Near(kept.Axis(7, 1), {0, 1, 0})) << "the identity stays on the slope";
  // Normal source 2: the fixed normal everywhere.
  const float fixed[3] = {0, 0, 1};
  Path f = Path::Across(0.2f);
  f.D = std::vector<float>(f.D.size(), 0);
  for (size_t i = 0; i < f.Count(); i++)
    f.D[i * 3 + 1] = 1;
  f.Snap(s, 2, fixed);
  EXPECT_TRUE(Near(f.Axis(7, 1), {0, 0, 1}));
}

// Far points (heading along z, so that their up axes show the normal they
// took) follow the snapped point before their run, or after it at the
// start of an open path; a closed path joins the runs at its two ends.
TEST(Y3dSnapToSurface, FarRunsFollowTheirNeighbours)
{
  Surface s;
  for (bool closed : {false, true}) {
    Path path = Path::Across(0.2f);
    for (size_t i : {(size_t)0, (size_t)1, (size_t)8}) {
      path.P[i * 3 + 1] += 3;
      path.F(i)[13] += 3;
      path.D[i * 3] = 0, path.D[i * 3 + 2] = 1;
    }
    path.Snap(s, 0, nullptr, closed);
    EXPECT_FLOAT_EQ(path.At(0)[1], 3.2f) << "far points keep their places";
    EXPECT_TRUE(Near(path.Axis(0, 1), closed ? kSlopeNormal : V3{0, 1, 0})) << closed;
    EXPECT_TRUE(Near(path.Axis(8, 1), kSlopeNormal)) << closed;
    EXPECT_TRUE(Near(path.Axis(7, 1), kSlopeNormal)) << "snapped points keep their own";
    EXPECT_TRUE(Near(path.Axis(2, 1), {0, 1, 0}));
  }
}

// The shapes are kept per placing matrix: rebuilt when the surface's model
// moved; a path placed by the surface's own model works in its space.
TEST(Y3dSnapToSurface, ShapesFollowTheSurfacesModel)
{
  Surface s;
  Path first = Path::Across(0.2f);
  first.Snap(s);
  Y3dMatrix_LoadTranslation(s.Model->Node.GlobalMatrix, 0, 1, 0);
  Path moved = Path::Across(1.2f);
  moved.Snap(s);
  EXPECT_TRUE(Near(moved.At(1), {-3, 1, 0})) << "snapped onto the moved surface";
  EXPECT_EQ(s.Components(), 1);

  Path local = Path::Across(0.2f);
  local.Snap(s, 0, nullptr, false, s.Model, Y3d_IdentityMatrix);
  EXPECT_TRUE(Near(local.At(1), {-3, 0, 0})) << "in the model's own space";
  EXPECT_EQ(s.Components(), 2);
  local.Snap(s, 0, nullptr, false, s.Model, Y3d_IdentityMatrix);
  EXPECT_EQ(s.Components(), 2) << "reused";
  moved.Snap(s);
  EXPECT_EQ(s.Components(), 2) << "the world-space one is still found";

  Y3dSnapToSurface copy;
  Y3dSnapToSurface_CopyContents(&s.Snap, &copy);
  EXPECT_EQ(copy.Object, s.Snap.Object);
  EXPECT_EQ(copy.SnapDistance, 0.5f);
  Y3dSnapToSurface_FreeContents(&copy);
  EXPECT_EQ(copy.Object, nullptr);
}

// A surface of the points and polygons, with the polygons' normals and
// triangles made as a mesh's update makes them, and a snap onto it.
struct Polygons {
  mesh_test::TestMesh Mesh;
  Y3dSnapToSurface Snap;
  std::vector<V3> Points;
  mesh_test::Faces Faces;
  Polygons(const std::vector<V3> &points, const mesh_test::Faces &faces)
    : Points(points), Faces(faces)
  {
    Mesh.Points(points);
    Y3dPolyGroup *group = Mesh.Group(faces);
    Y3dMesh_RecomputePolygonNormals(Mesh.M);
    Y3dPolyGroup_CreateRenderablePolygons(group, Mesh.V.Vertices, Mesh.V.NumOfVertices,
                                          Mesh.V.VertexSize, 0, 1);
    Y3dSnapToSurface_Init(&Snap);
    Snap.Object = &Mesh.V.Geometry.Object;
    Snap.Object->Header.RefCnt++;
  }
  ~Polygons()
  {
    Y3dSnapToSurface_FreeContents(&Snap);
    Y3dObjectComponent_RemoveAll(&Mesh.V.Geometry.Object);
  }
  V3 Corner(size_t face, int k) const { return Points[(size_t)Faces[face][(size_t)k]]; }
  const float *Normal(size_t face) const { return Mesh.M->PolyGroups[0]->Polygons[face].Normal; }

  // A unit sphere of quads: rings of 2n points joined by quads, and at
  // each pole a ring of quads whose two pole corners are the one pole
  // vertex, so that each of them has a degenerate half.
  static Polygons QuadSphere(int n)
  {
    const int m = 2 * n;
    std::vector<V3> points = {{0, 1, 0}, {0, -1, 0}};
    for (int i = 1; i < n; i++)
      for (int j = 0; j < m; j++) {
        const double th = M_PI * i / n, ph = M_PI * j / n;
        points.push_back({(float)(sin(th) * cos(ph)), (float)cos(th), (float)(sin(th) * sin(ph))});
      }
    auto at = [&](int ring, int j) {
      return ring == 0 ? 0 : ring == n ? 1 : (int32_t)(2 + (ring - 1) * m + j % m);
    };
    mesh_test::Faces quads;
    for (int i = 0; i < n; i++)
      for (int j = 0; j < m; j++)
        quads.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
    return Polygons(points, quads);
  }
};

V3 Centroid(V3 a, V3 b, V3 c)
{
  return {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
}

V3 Unit(V3 v)
{
  const float l = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / l, v[1] / l, v[2] / l};
}

// A point just above the middle of each quad's second half (its first at
// the south pole, where the second is degenerate) lands there, its up axis
// along the quad's normal; points just above the poles land on them. The
// first triangle of the surface is degenerate.
TEST(Y3dSnapToSurface, QuadsSnapOnBothHalves)
{
  Polygons s = Polygons::QuadSphere(6);
  Path path;
  std::vector<V3> expected, normals;
  for (size_t q = 0; q < s.Faces.size(); q++) {
    const V3 a = s.Corner(q, 0), b = s.Corner(q, 1), c = s.Corner(q, 2), d = s.Corner(q, 3);
    const V3 middle = c == d ? Centroid(a, b, c) : Centroid(a, c, d);
    // Heading along the quad's ring.
    const V3 along = a == b ? Unit({c[0] - d[0], c[1] - d[1], c[2] - d[2]})
                            : Unit({b[0] - a[0], b[1] - a[1], b[2] - a[2]});
    const float *n = s.Normal(q);
    path.Add({middle[0] + 0.05f * n[0], middle[1] + 0.05f * n[1], middle[2] + 0.05f * n[2]},
             along);
    expected.push_back(middle), normals.push_back({n[0], n[1], n[2]});
  }
  for (float y : {1.05f, -1.05f}) {
    path.Add({0, y, 0});
    expected.push_back({0, y / 1.05f, 0});
  }
  path.Snap(s.Snap);
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_TRUE(Near(path.At(i), expected[i])) << "point " << i;
    if (i < normals.size()) {
      EXPECT_TRUE(Near(path.Axis(i, 1), normals[i])) << "up axis of " << i;
    }
  }
}

// A triangle whose corners are no numbers, first on the surface, keeps no
// point from snapping onto the rest.
TEST(Y3dSnapToSurface, ATriangleOfNoNumbersNeverWins)
{
  const float nan = NAN;
  Polygons s({{nan, nan, nan}, {0, 1, 0}, {1, 1, 0}, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}},
             {{0, 1, 2}, {3, 4, 5, 6}});
  Path path;
  path.Add({0.5f, 0.2f, 0.5f});
  path.Snap(s.Snap);
  EXPECT_TRUE(Near(path.At(0), {0.5f, 0, 0.5f}));
}

} // namespace snap_to_surface_test
