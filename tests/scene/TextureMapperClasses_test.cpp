// The built-in mapper classes: planar bounds and grids, the projector, the
// cylinder, layout, and the cube map with the OpenGL face selection.
#include "MapperTest.h"

#include <cmath>

namespace texture_mapper_classes_test {

using namespace mapper_test;
using poly_test::Vertices;
using scene_test::Printed;

TEST(Y3dTextureMapperPlanar, BoundsFrameAndDisplayGrid)
{
  const auto box = Vertices({{0, 0, -1}, {2, 1, 0.5f}, {1, 0.5f, 0}});
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperXY_class);
  m->SOffset = 0.5f;
  ASSERT_EQ(Update(m, box), 0);
  auto *p = (Y3dTextureMapperPlanar *)m;
  EXPECT_EQ(p->PlanarBoundsMin[0], 0);
  EXPECT_EQ(p->PlanarBoundsMin[1], 0);
  EXPECT_EQ(p->PlanarBoundsMin[2], -1);
  EXPECT_EQ(p->PlanarBoundsMax[0], 2);
  EXPECT_EQ(p->PlanarBoundsMax[1], 1);
  EXPECT_EQ(p->PlanarBoundsMax[2], 0.5f);
  EXPECT_FLOAT_EQ(m->MapperFrame[12], 1); // min x + SOffset · width
  EXPECT_FLOAT_EQ(m->MapperFrame[13], 1); // max y
  EXPECT_EQ(m->MapSOffset, 0.5f);

  const struct {
    uint8_t FrontBack;
    int32_t SCount;
    int64_t Vertices, Edges;
    float FirstZ;
  } cases[] = {{3, 1, 8, 8, 0.5f}, {1, 1, 4, 4, 0.5f}, {2, 1, 4, 4, -1}, {3, 2, 12, 14, 0.5f},
               {0, 1, 0, 0, 0}};
  for (const auto &c : cases) {
    m->FrontBack = c.FrontBack;
    m->SCount = c.SCount;
    Update(m, box);
    Y3dMesh *mesh = Display(m);
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->VertexGeometry.Geometry.Object.Header.Name, "X-Y");
    EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, c.Vertices) << (int)c.FrontBack << c.SCount;
    EXPECT_EQ(mesh->NumOfEdges, c.Edges);
    if (c.Vertices > 0) {
      float first[3];
      memcpy(first, mesh->VertexGeometry.Vertices, sizeof first);
      EXPECT_EQ(first[2], c.FirstZ);
      EXPECT_EQ(mesh->Edges[0].Flags, Y3DEDGE_VISIBLE);
    }
  }
  // The last grid vertex lies at (width, -height).
  m->FrontBack = 1;
  m->SCount = 1;
  Update(m, box);
  float last[3];
  memcpy(last, (char *)Display(m)->VertexGeometry.Vertices + 3 * Display(m)->VertexGeometry.VertexSize,
         sizeof last);
  EXPECT_EQ(last[0], 2);
  EXPECT_EQ(last[1], -1);
  Release(m);
}

TEST(Y3dTextureMapperPlanar, SideViewsSwapTheAxes)
{
  // X-Z projects onto x and z, Y-Z onto z and y: the bounds show it.
  const auto points = Vertices({{0, 0, 0}, {1, 2, 3}});
  Y3dTextureMapper *xz = NewMapper(&Y3dTextureMapperXZ_class);
  Y3dTextureMapper *yz = NewMapper(&Y3dTextureMapperYZ_class);
  Update(xz, points);
  Update(yz, points);
  auto extent = [](Y3dTextureMapper *m, int a) {
    auto *p = (Y3dTextureMapperPlanar *)m;
    return std::fabs(p->PlanarBoundsMax[a] - p->PlanarBoundsMin[a]);
  };
  EXPECT_NEAR(extent(xz, 0), 1, 1e-5);
  EXPECT_NEAR(extent(xz, 1), 3, 1e-5);
  EXPECT_NEAR(extent(yz, 0), 3, 1e-5);
  EXPECT_NEAR(extent(yz, 1), 2, 1e-5);
  Release(xz);
  Release(yz);
}

// Repeat counts come from files, panels and animations: the display wire
// draws at most the wire's limit of repeats each way, whatever the count, so
// a count of a thousand or of two thousand million builds the same small
// wire and the Update still sets its bounds and frame.
TEST(Y3dTextureMapperPlanar, HugeRepeatCountsDrawABoundedWire)
{
  const auto box = Vertices({{0, 0, -1}, {2, 1, 0.5f}});
  for (Y3dTextureMapperClass *cls : {&Y3dTextureMapperXY_class, &Y3dTextureMapperPerspective_class,
                                     &Y3dTextureMapperCylindrical_class,
                                     &Y3dTextureMapperSpherical_class}) {
    Y3dTextureMapper *m = NewMapper(cls);
    m->SCount = m->TCount = Y3DMAPPER_WIRE_MAX_REPEATS;
    Printed([&] { ASSERT_EQ(Update(m, box), 0); });
    ASSERT_NE(Display(m), nullptr) << cls->Core.Name;
    const int64_t atLimit = Display(m)->VertexGeometry.NumOfVertices;
    EXPECT_GT(atLimit, 0) << cls->Core.Name;
    for (int32_t count : {1000, 2000000000}) {
      m->SCount = m->TCount = count;
      Printed([&] { ASSERT_EQ(Update(m, box), 0); });
      ASSERT_NE(Display(m), nullptr) << cls->Core.Name << " " << count;
      EXPECT_EQ(Display(m)->VertexGeometry.NumOfVertices, atLimit) << cls->Core.Name << " " << count;
      EXPECT_EQ(m->SCount, count); // the mapping keeps its count
      EXPECT_NE(m->MapperFrame[12] + m->MapperFrame[13] + m->MapperFrame[14], 0) << cls->Core.Name;
    }
    Release(m);
  }
}

TEST(Y3dTextureMapperPerspective, ProjectorFactorsAndDiagnostics)
{
  // An object 2 units high and wide, 1 deep.
  const auto box = Vertices({{-1, -1, -1}, {1, 1, 0}});
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperPerspective_class);
  auto *p = (Y3dTextureMapperPerspective *)m;
  EXPECT_EQ(p->FieldOfView, 30);
  EXPECT_EQ(p->Near, 0.1f);
  EXPECT_EQ(p->Far, 1000);
  std::string printed = Printed([&] { ASSERT_EQ(Update(m, box), 0); });
  const float far = 1 / std::tan(15 * (float)M_PI / 180);
  EXPECT_NEAR(p->Far, far, 1e-4); // ≈ 3.73
  EXPECT_NEAR(p->Near, far - 1, 1e-4);
  EXPECT_NEAR(p->Factors[0], 2, 1e-6);
  EXPECT_NEAR(p->Factors[1], -2, 1e-6);
  EXPECT_NEAR(p->Factors[2], far, 1e-4);
  EXPECT_NEAR(p->Factors[3], -far, 1e-4);
  EXPECT_NE(printed.find("GREEN  LFOVTanY 0.267949  Object Z range -1.000000..0.000000"),
            std::string::npos);
  EXPECT_NE(printed.find("W at ZFar (-3.732"), std::string::npos);
  // The centre of the front face is the middle of the image.
  Y3dST st = Map(m, {0, 0, 0});
  EXPECT_NEAR(st.ST[0], 0.5f, 1e-5);
  EXPECT_NEAR(st.ST[1], 0.5f, 1e-5);
  EXPECT_EQ(st.TexTangent[0], 1);
  // A point at the projector itself gives no number: 0.
  st = Map(m, {0, 0, p->Near});
  EXPECT_TRUE(std::isfinite(st.ST[0]));

  // Grids: front (shrunk), back, projector; four edges to the back corners.
  Y3dMesh *mesh = Display(m);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 9);
  EXPECT_EQ(mesh->NumOfEdges, 12);
  EXPECT_EQ(mesh->Edges[11].Start, 8);
  m->FrontBack = 0;
  Printed([&] { Update(m, box); });
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 5);
  EXPECT_EQ(mesh->NumOfEdges, 4);

  // A copy keeps the field of view and shift, not the derived values.
  p->FieldOfView = 45;
  p->PTranslation[0] = 0.5f;
  auto *copy = (Y3dTextureMapperPerspective *)Y_Copy(&m->Header);
  EXPECT_EQ(copy->FieldOfView, 45);
  EXPECT_EQ(copy->PTranslation[0], 0.5f);
  EXPECT_EQ(copy->Far, 1000);
  EXPECT_EQ(copy->Factors[0], 1);
  copy->Planar.Base.Header.RefCnt = 1;
  Release(&copy->Planar.Base);
  Release(m);
}

TEST(Y3dTextureMapperCylindrical, AxisFromTwoVerticesAndMapPoint)
{
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperCylindrical_class);
  EXPECT_EQ(Update(m, Vertices({{1, 0, 0}})), YRES_NO_DATA);
  ASSERT_EQ(Update(m, Vertices({{-1, 0, 0}, {1, 2, 0}})), 0);
  auto *c = (Y3dTextureMapperCylindrical *)m;
  EXPECT_EQ(c->Center[0], 0);
  EXPECT_EQ(c->Center[2], 0);
  EXPECT_EQ(c->Radius, 1);
  const struct {
    std::array<float, 3> P;
    float S, T;
  } cases[] = {
    {{0, 1, 1}, 0.5f, 0.5f},     // on +Z: the middle of the image
    {{1, 0.5f, 0}, 0.75f, 0.75f}, // a quarter turn on, a quarter up
    {{0, 3, 1}, Y3D_ST_UNCOVERED, 0}, // above the top
  };
  for (const auto &k : cases) {
    Y3dST st = Map(m, k.P, {k.P[0], 0, k.P[2]});
    EXPECT_NEAR(st.ST[0], k.S, 1e-5) << k.P[0] << "," << k.P[1] << "," << k.P[2];
    if (k.S != Y3D_ST_UNCOVERED) {
      EXPECT_NEAR(st.ST[1], k.T, 1e-5);
    }
  }
  // Behind the axis from +Z: the seam, 0 or 1.
  Y3dST behind = Map(m, {0, 1, -1});
  EXPECT_TRUE(std::fabs(behind.ST[0]) < 1e-5 || std::fabs(behind.ST[0] - 1) < 1e-5);
  // The tangent runs horizontally along the turn, full length where the
  // normal is radial.
  Y3dST front = Map(m, {0, 1, 1}, {0, 0, 1});
  EXPECT_NEAR(front.TexTangent[0], 1, 1e-5);
  EXPECT_NEAR(front.TexTangent[1], 0, 1e-5);
  // One repeat of a full turn: 37 columns of 2 rows, 36 segments per row
  // and 2 vertical edges.
  Y3dMesh *mesh = Display(m);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 74);
  EXPECT_EQ(mesh->NumOfEdges, 74);
  Release(m);
}

TEST(Y3dTextureMapperLayout, UpdateRefusesVertices)
{
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperLayout_class);
  EXPECT_EQ(((Y3dTextureMapperLayout *)m)->Margin, 0.001f);
  EXPECT_EQ(Update(m, Vertices({{0, 0, 0}})), YRES_NO_DATA);
  EXPECT_EQ(Y3dTextureMapper_CallUpdate(m, nullptr, 0, 16, nullptr), 0);
  Release(m);
}

Y3dST CubeMap(Y3dTextureMapper *m, std::array<float, 3> d)
{
  Y3dST st;
  Printed([&] { st = Map(m, d); });
  return st;
}

TEST(Y3dTextureMapperCubeMap, FacesAndClamps)
{
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperCubeMap_class);
  const struct {
    std::array<float, 3> D;
    float S, T;
  } cases[] = {
    {{1, 0, 0}, 1.0f / 6, 0.75f},  {{-1, 0, 0}, 1.0f / 6, 0.25f},
    {{0, 1, 0}, 0.5f, 0.75f},      {{0, -1, 0}, 0.5f, 0.25f},
    {{0, 0, 1}, 5.0f / 6, 0.75f},  {{0, 0, -1}, 5.0f / 6, 0.25f},
    {{1, 1, -1}, 0.3331f, 0.5f},   // the +X face's clamps at its corner
    {{0, -1, 1}, 0.5f, 0.0f},
    {{-1, 0, 1}, 1.0f / 3, 0.25f},
  };
  for (const auto &c : cases) {
    Y3dST st = CubeMap(m, c.D);
    EXPECT_NEAR(st.ST[0], c.S, 1e-5) << c.D[0] << "," << c.D[1] << "," << c.D[2];
    EXPECT_NEAR(st.ST[1], c.T, 1e-5) << c.D[0] << "," << c.D[1] << "," << c.D[2];
  }
  std::string printed = Printed([&] { Map(m, {1, 0, 0}); });
  EXPECT_NE(printed.find("GREEN"), std::string::npos);
  // The origin has no direction.
  EXPECT_EQ(CubeMap(m, {0, 0, 0}).ST[0], Y3D_ST_UNCOVERED);
  Release(m);
}

TEST(Y3dTextureMapperCubeMap, InvMapPointGivesTheOppositeDirection)
{
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperCubeMap_class);
  const std::array<float, 3> directions[] = {
    {1, 0, 0},  {-1, 0, 0},  {0, 1, 0},     {0, -1, 0},    {0, 0, 1},      {0, 0, -1},
    {1, 0.3f, -0.2f}, {-1, 0.4f, 0.1f}, {0.2f, 1, 0.3f}, {-0.3f, -1, 0.2f}, {0.1f, -0.2f, 1},
    {0.4f, 0.3f, -1}};
  for (const auto &d : directions) {
    Y3dST st = CubeMap(m, d);
    Y3dTextureMapperInvMap out;
    ASSERT_EQ(Y3dTextureMapperCubeMap_class.InvMapPoint(m, st.ST, &out), 0);
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int a = 0; a < 3; a++)
      EXPECT_NEAR(out.Direction[a], -d[a] / length, 1e-4)
        << d[0] << "," << d[1] << "," << d[2] << " axis " << a;
    EXPECT_EQ(out.Distance, 500);
    EXPECT_EQ(out.Weight, 1);
    EXPECT_FLOAT_EQ(out.HalfAngle, 1.5707963f);
    EXPECT_NEAR(out.Point[0], 500 * out.Direction[0], 1e-3);
  }
  Release(m);
}

TEST(Y3dCubeMap, FaceSelectionFollowsTheOpenGLMajorAxisTable)
{
  // OpenGL's major-axis table for cube-map texture selection: face, then
  // sc, tc and ma of the direction (rx, ry, rz).
  struct Row {
    int Face;
    float (*Sc)(float, float, float), (*Tc)(float, float, float), (*Ma)(float, float, float);
  };
  const Row table[6] = {
    {0, [](float, float, float z) { return -z; }, [](float, float y, float) { return -y; },
     [](float x, float, float) { return x; }},
    {1, [](float, float, float z) { return z; }, [](float, float y, float) { return -y; },
     [](float x, float, float) { return x; }},
    {2, [](float x, float, float) { return x; }, [](float, float, float z) { return z; },
     [](float, float y, float) { return y; }},
    {3, [](float x, float, float) { return x; }, [](float, float, float z) { return -z; },
     [](float, float y, float) { return y; }},
    {4, [](float x, float, float) { return x; }, [](float, float y, float) { return -y; },
     [](float, float, float z) { return z; }},
    {5, [](float x, float, float) { return -x; }, [](float, float y, float) { return -y; },
     [](float, float, float z) { return z; }},
  };
  const struct {
    std::array<float, 3> D;
    int Face;
  } cases[] = {{{2, 0.5f, -1}, 0}, {{-2, -1, 1.5f}, 1}, {{0.3f, 3, -2}, 2}, {{-1, -3, 2}, 3},
               {{0.5f, -1, 2}, 4}, {{-1.5f, 0.2f, -4}, 5},
               {{1, 1, 1}, 0},  {{-1, 1, 0}, 1}, {{0, -1, -1}, 3}}; // ties: X, then Y
  for (const auto &c : cases) {
    float s, t;
    const int face = Y3d_CubeMapFaceFromDirection(c.D.data(), &s, &t);
    EXPECT_EQ(face, c.Face) << c.D[0] << "," << c.D[1] << "," << c.D[2];
    const Row &r = table[c.Face];
    const float ma = std::fabs(r.Ma(c.D[0], c.D[1], c.D[2]));
    EXPECT_NEAR(s, 0.5f * (r.Sc(c.D[0], c.D[1], c.D[2]) / ma + 1), 1e-6);
    EXPECT_NEAR(t, 0.5f * (r.Tc(c.D[0], c.D[1], c.D[2]) / ma + 1), 1e-6);
  }
}

TEST(Y3dCubeMap, SamplerReadsTheSelectedFaceBilinearly)
{
  // Six 2x2 faces, one channel: face f holds 10f + the texel number.
  std::vector<float> faces(6 * 4);
  for (int f = 0; f < 6; f++)
    for (int i = 0; i < 4; i++)
      faces[(size_t)(f * 4 + i)] = (float)(10 * f + i);
  const struct {
    std::array<float, 3> D;
    float Value;
  } cases[] = {{{1, 0, 0}, 1.5f},   // the centre of +X: the mean of its four texels
               {{0, 0, -1}, 51.5f},
               {{1, -1, -1}, 3}};   // a corner of +X: s = t = 1, clamped to the last texel
  for (const auto &c : cases) {
    float value;
    Y3d_CubeMapSample(faces.data(), 2, 1, c.D.data(), &value);
    EXPECT_NEAR(value, c.Value, 1e-5) << c.D[0] << "," << c.D[1] << "," << c.D[2];
  }
  // Directions with no finite face position still read a texel of the faces.
  const std::array<float, 3> odd[] = {{INFINITY, INFINITY, 0}, {NAN, 0, 1}, {0, 0, 0}};
  for (const auto &d : odd) {
    float value = -1;
    Y3d_CubeMapSample(faces.data(), 2, 1, d.data(), &value);
    EXPECT_TRUE(value >= 0 && value <= 53) << d[0] << "," << d[1] << "," << d[2];
  }
}

} // namespace texture_mapper_classes_test
