// Rendering support: the defaults from the preferences, the point-light list,
// display and pick-item flags, draw contexts, shadow matrices (checked with
// Eigen), bounding spheres and the interest plane.
#include "render/RendererTest.h"
#include "scene/PolyTest.h"

#include "ycore/Result.h"
#include "ycore/Spectrum.h"
#include "y3d.h"
#include "y3d/Light.h"
#include "yrender/Rendering.h"
#include "yapp/Prefs.h"

#include <Eigen/Dense>

#include <math.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace rendering_support_test {

using namespace renderer_test;

// Runs the renderer's supporting functions on small hand-made input and compares the outcome with
// values worked out in the test. The fixture creates a fresh renderer for each test: the registry
// is set up first, because the renderer is made from a type registered with it, and the renderer
// is released before the registry is torn down. LightScene and BoxModel build the scenes; the
// models they create start with a reference count of one, so the test side must drop them.
// Preferences are global, so a test writes one before the call that reads it.
class RenderingSupport : public Registry {
protected:
  Y3dRenderer *R = nullptr;
  void SetUp() override
  {
    Registry::SetUp();
    SceneStandIns_Reset();
    R = Hold(Y3dRenderer_New(Register("Plain")));
  }
  void TearDown() override
  {
    Release(R);
    Registry::TearDown();
  }
};

TEST_F(RenderingSupport, DefaultsComeFromThePreferencesOnce)
{
  // Entry k is the index of the preference colour that context colour k must come from; the order
  // is not the identity. Context colour 5, for example, takes preference 19, so its red is 19000 /
  // 65535, about 0.29.
  const int slots[25] = {0,  1,  2,  3,  4,  19, 20, 22, 21, 13, 14, 15, 16,
                         17, 23, 24, 25, 26, 27, 28, 29, 30, 32, 18, 31};
  // Treats the preference colours as one run of 33 starting at the view background. Red and green
  // both encode the index, so a colour taken from the wrong slot shows up in either channel.
  for (int i = 0; i < 33; i++)
    (&Y3dp_Prefs.ViewBackgroundRGBAiColor)[i] = {i * 1000, 65535 - i, i, 65535};
  Y3dp_Prefs.GL_antialiasing = -2;
  Y3dp_Prefs.SelectedPointSize = 7;
  Y3d_RenderingInit();
  const Y3dDrawContext &c = Y3dp_NormalDrawContext;
  for (int k = 0; k < 25; k++) {
    EXPECT_FLOAT_EQ(c.Colors[k][0], slots[k] * 1000 / 65535.0f) << k;
    EXPECT_FLOAT_EQ(c.Colors[k][1], (65535 - slots[k]) / 65535.0f) << k;
    EXPECT_FLOAT_EQ(c.Colors[k][3], 1.0f) << k;
  }
  EXPECT_EQ(c.SSAAFactor, -2);
  EXPECT_EQ(c.SelectedPointSize, 7);
  EXPECT_EQ(c.Overlay.GridXZ, 1);
  EXPECT_EQ(c.Show.Splines, 1);
  ASSERT_NE(Y3d_3DCrossMesh, nullptr);
  const Y3dMesh *cross = Y3d_3DCrossMesh;
  EXPECT_EQ(cross->VertexGeometry.NumOfVertices, 6);
  ASSERT_EQ(cross->NumOfEdges, 3);
  EXPECT_EQ(cross->Edges[2].Start, 4);
  EXPECT_EQ(cross->Edges[2].End, 5);
  // Vertices are VertexSize bytes apart, so the address of the sixth is computed in bytes and not
  // in floats.
  const float *last = (const float *)((const char *)cross->VertexGeometry.Vertices +
                                      5 * cross->VertexGeometry.VertexSize);
  EXPECT_EQ(last[2], 1.0f);
  EXPECT_EQ(cross->VertexGeometry.Geometry.Object.Header.RefCnt, 1);
  // A second call changes nothing.
  Y3dp_Prefs.SelectedPointSize = 9;
  // The changed point size of 9 must not arrive, and the cross mesh must keep its address, so
  // preferences have to be in place before the first call.
  Y3d_RenderingInit();
  EXPECT_EQ(Y3d_3DCrossMesh, cross);
  EXPECT_EQ(c.SelectedPointSize, 7);
}

TEST_F(RenderingSupport, DisplayFlagsAndTheirTexts)
{
  EXPECT_EQ(Y3dRenderer_DisplayFlags(R), 0x2u); // "Selected object wireframe" is on
  R->Show.UnselectedObjectWireframe = 1;
  R->DrawingMode = Y3DDRAWMODE_SOLID | Y3DDRAWMODE_Z_BUFFER | Y3DDRAWMODE_TEXTURES | 0x80;
  // The sum is 0x1 + 0x2 for the two wireframes, 0x10 for solid and 0x100 for the Z buffer. The
  // extra mode bit 0x80 leaves no trace in the result.
  EXPECT_EQ(Y3dRenderer_DisplayFlags(R), 0x113u); // textures need "Tx" too
  R->Tx = 1;
  R->DrawingMode |= Y3DDRAWMODE_COLOR | Y3DDRAWMODE_LIGHTING;
  // Colour, lighting and the textures now allowed by Tx add 0x1c00 to the 0x113 above.
  EXPECT_EQ(Y3dRenderer_DisplayFlags(R), 0x1d13u);

  struct Case {
    uint32_t Flags;
    bool Item;
    const char *Text;
  } cases[] = {
    {0, false, "-"},
    {0x11, false, "WIREFRAME_UNSELECTED SOLID"},
    {0x8 | 0x20, false, "-"}, // bits without a name
    {0x7000000, false, "SELECTED LOCKED PICK"},
    {0, true, "-"},
    {0x30, true, "NODE MODEL"},
    {0x10000001, true, "WORLD_POSITION SCHEM_COLLAPSEBUTTON"},
  };
  // The caller supplies the buffer. The longest text checked here, all eleven display names with
  // their spaces, takes 108 characters plus the terminator.
  char text[512];
  for (const Case &c : cases)
    EXPECT_STREQ(c.Item ? Y3d_ItemFlagsToString(c.Flags, text)
                        : Y3dDisplayFlags_ToString(c.Flags, text),
                 c.Text)
        << std::hex << c.Flags;
  // Every name at once fits and keeps table order.
  EXPECT_EQ(std::string(Y3dDisplayFlags_ToString(0xffffffff, text)),
            "WIREFRAME_UNSELECTED WIREFRAME_SELECTED SOLID Z_BUFFER COLOR LIGHTING TEXTURES "
            "CONTROLS SELECTED LOCKED PICK");
}

TEST_F(RenderingSupport, DrawContextsTakeTheRenderersSwitches)
{
  Y3dDrawContext context;
  // Filling with 0xff makes untouched fields recognisable: without a renderer the point size still
  // comes from the preferences, but Show keeps its filler.
  memset(&context, 0xff, sizeof context);
  Y3dp_Prefs.SelectedPointSize = 4;
  Y3dDrawContext_UpdateFromRenderer(&context, nullptr);
  EXPECT_EQ(context.SelectedPointSize, 4);
  EXPECT_EQ(context.Show.Faces, 0xff);
  R->Overlay.GridYZ = 1;
  R->Show.Faces = 0;
  Y3dDrawContext_UpdateFromRenderer(&context, R);
  EXPECT_EQ(memcmp(&context.Overlay, &R->Overlay, sizeof R->Overlay), 0);
  EXPECT_EQ(memcmp(&context.Show, &R->Show, sizeof R->Show), 0);
  EXPECT_EQ(context.DisplayFlags, 0xffffffffu); // left alone
}

// A scene of one root model holding a light; the test releases it.
struct LightScene {
  Y3dScene Scene;
  // Members are initialised in order of declaration, so Model has to stay above Light, which is
  // added to it.
  Y3dModel *Model = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dLight *Light = (Y3dLight *)Y3dModel_AddObject(Model, &Y3dLight_class);

  LightScene()
  {
    Y3dScene_Init(&Scene);
    Model->Node.Header.RefCnt = 1;
    Scene.RootNodes = (Y3dNode **)malloc(sizeof(Y3dNode *));
    Scene.RootNodes[0] = &Model->Node;
    Scene.RootNodes_Count = 1;
  }
  ~LightScene()
  {
    // Only the array from the constructor's malloc is freed here; the model it pointed to is
    // deleted separately through its header.
    free(Scene.RootNodes);
    _Y_Delete(&Model->Node.Header);
  }
};

TEST_F(RenderingSupport, PointLightsOfTheShownLights)
{
  LightScene s;
  // The light has no position of its own in this test: the expected z of 3 comes from its model's
  // global matrix.
  Y3dMatrix_Translate(s.Model->Node.GlobalMatrix, 1, 2, 3);
  s.Light->Color.R = 0.5f;
  s.Light->SpotAngle = 30;
  s.Light->SpotPenumbraAngle = 15;
  s.Light->ShadowBrightness = 0.25f;
  Y3dScene_RefreshLights(&s.Scene, R);
  ASSERT_EQ(R->PointLights_Count, 1);
  EXPECT_EQ(R->PointLights_CountAllocated, 64);
  const Y3dPointLight &p = R->PointLights[0];
  EXPECT_EQ(p.Position[2], 3.0f);
  EXPECT_EQ(p.Direction[2], -1.0f);
  EXPECT_EQ(p.Color[0], 0.5f);
  // The cut-off is the cosine of spot angle plus penumbra angle, 30 + 15 = 45 degrees, about
  // 0.707.
  EXPECT_FLOAT_EQ(p.SpotCutOff, cosf(45 * 0.017453292f));
  EXPECT_EQ(p.ShadowBrightness, 0.25f);
  for (int k = 0; k < 3; k++)
    EXPECT_EQ(R->LightSpectrumSum[k], p.Spectrum[k]) << k;

  // A hidden light, or a light of a hidden model, is no point light.
  s.Light->Object.Visible = 0;
  // A refresh rebuilds the list and the spectrum sum from scratch, so both must fall back to zero
  // instead of keeping the earlier light.
  Y3dScene_RefreshLights(&s.Scene, R);
  EXPECT_EQ(R->PointLights_Count, 0);
  EXPECT_EQ(R->LightSpectrumSum[0], 0.0f);
  s.Light->Object.Visible = 1;
  s.Model->Node.Visible = 0;
  Y3dScene_RefreshLights(&s.Scene, R);
  EXPECT_EQ(R->PointLights_Count, 0);
  s.Model->Node.Visible = 1;
  // Without a renderer there is no list to fill; the call only has to return.
  Y3dScene_RefreshLights(&s.Scene, nullptr);
  // "Use point lights" off frees the list.
  R->UsePointLights = 0;
  Y3dScene_RefreshLights(&s.Scene, R);
  EXPECT_EQ(R->PointLights, nullptr);
  EXPECT_EQ(R->PointLights_CountAllocated, 0);
}

TEST_F(RenderingSupport, PointLightsOfARendererWithMoreSamplesThanARecordHolds)
{
  // 64 samples, 64 lights: the last record fills the array's last room.
  LightScene s;
  // Starts at 1 because LightScene has already added the first light, which makes 64 in all.
  for (int i = 1; i < 64; i++)
    Y3dModel_AddObject(s.Model, &Y3dLight_class);
  for (int64_t i = 0; i < s.Model->Objects_Count; i++) {
    YcColor &c = ((Y3dLight *)s.Model->Objects[i])->Color;
    c.R = 1;
    c.G = 0.5f;
    c.B = 0.25f;
  }
  // Asks for more samples than Y3D_MAX_SPECTRAL_SAMPLES, so the copy into a record must stop at
  // the record's own limit.
  R->NumOfSpectralSamples = 64;
  Y3dScene_RefreshLights(&s.Scene, R);
  ASSERT_EQ(R->PointLights_Count, 64);
  EXPECT_EQ(R->PointLights_CountAllocated, 64);
  float expected[Y3D_MAX_SPECTRAL_SAMPLES];
  const float rgb[3] = {1, 0.5f, 0.25f};
  ASSERT_EQ(YcRGBf32Color_ToSpectrumCIE(rgb, Y3D_MAX_SPECTRAL_SAMPLES, expected, 1.0f),
            Y3D_MAX_SPECTRAL_SAMPLES);
  for (int k = 0; k < Y3D_MAX_SPECTRAL_SAMPLES; k++) {
    EXPECT_FLOAT_EQ(R->PointLights[63].Spectrum[k], expected[k]) << k;
    // The sum is built up over 64 equal lights, so a tolerance absorbs the accumulated rounding.
    EXPECT_NEAR(R->LightSpectrumSum[k], 64 * expected[k], 1e-4f) << k;
  }
  EXPECT_EQ(R->PointLights[63].DiffuseFactor, s.Light->DiffuseFactor);
}

// A model with a box mesh per box, held by the test.
Y3dModel *BoxModel(const std::vector<Y3dBBox> &boxes)
{
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  // The count of one is the test's own reference, which it gives up with Release when done.
  model->Node.Header.RefCnt = 1;
  for (const Y3dBBox &box : boxes) {
    Y3dMesh *mesh = (Y3dMesh *)Y3dModel_AddObject(model, &Y3dMesh_class);
    Y3dMesh_FromBBox(mesh, &box);
    // One polygon over every corner: the shadow boxes count polygon corners.
    Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
    poly_test::SetPolygon(Y3dPolyGroup_AddPolygon(group), group->Base.VertexNodeSize,
                          {0, 1, 2, 3, 4, 5, 6, 7});
  }
  return model;
}

TEST_F(RenderingSupport, ShadowMatricesEncloseTheBoxesSeenFromTheLight)
{
  Y3dModel *models[2] = {BoxModel({{{0, 0, 0}, {1, 1, 1}}}),
                         BoxModel({{{3, -1, 0}, {4, 0, 2}}, {{-2, 0, -1}, {-1, 2, 0}}})};
  // Width and height differ so that a mix-up of the two axes changes the expected margins below.
  const int32_t size[2] = {512, 256};
  Y3dShadowMapMatrices map = {};
  map.LightPosition[0] = 10;
  map.LightPosition[1] = 20;
  map.LightPosition[2] = 30;
  Y3dMatrix projection;
  Y3dModels_ShadowMatrix(models, 2, size, &map, projection);
  EXPECT_EQ(memcmp(projection, map.Projection, sizeof projection), 0);

  // Eigen's default storage is column-major, so element (3, 2) of a mapped matrix is float 2 * 4 +
  // 3 = 11 of the array.
  const Eigen::Map<const Eigen::Matrix4f> view(map.View), proj(map.Projection);
  // The light sits at the view's origin; the view's rows are orthogonal.
  const Eigen::Vector4f light(10, 20, 30, 1);
  EXPECT_LT((view * light).head<3>().norm(), 1e-3f);
  const Eigen::Matrix3f rows = view.topLeftCorner<3, 3>();
  EXPECT_NEAR(rows.row(0).norm(), 1.0f, 1e-5f);
  EXPECT_NEAR(rows.row(0).dot(rows.row(2)), 0.0f, 1e-5f);
  EXPECT_NEAR(rows.row(1).dot(rows.row(2)), 0.0f, 1e-5f);
  EXPECT_EQ(proj(3, 2), -1.0f);

  // Every corner lands inside the map, the extreme ones just inside.
  float maxX = 0, maxY = 0, nearestZ = -1e30f, farthestZ = 1e30f;
  for (Y3dModel *m : models)
    for (int64_t i = 0; i < m->Objects_Count; i++) {
      const Y3dVertexGeometry &v = ((Y3dMesh *)m->Objects[i])->VertexGeometry;
      for (int64_t k = 0; k < v.NumOfVertices; k++) {
        const float *p = (const float *)((const char *)v.Vertices + k * v.VertexSize);
        const Eigen::Vector4f clip = proj * view * Eigen::Vector4f(p[0], p[1], p[2], 1);
        const float z = (view * Eigen::Vector4f(p[0], p[1], p[2], 1))[2];
        nearestZ = std::max(nearestZ, z);
        farthestZ = std::min(farthestZ, z);
        EXPECT_GT(clip[3], 0.0f);
        EXPECT_LT(std::abs(clip[2] / clip[3]), 1.0f);
        maxX = std::max(maxX, std::abs(clip[0] / clip[3]));
        maxY = std::max(maxY, std::abs(clip[1] / clip[3]));
      }
    }
  // The depth range: 1 % beyond the farthest corner, 1 % short of the nearest.
  const float p10 = map.Projection[10], p14 = map.Projection[14];
  // Recovers far and near from the perspective terms p10 = -(f + n) / (f - n) and p14 = -2fn / (f
  // - n). With n = 1 and f = 3 these are -2 and -3, giving -3 / -1 = 3 here and -3 / -3 = 1 on the
  // next line.
  EXPECT_NEAR(p14 / (p10 + 1), farthestZ * -1.01f, 1e-3f);
  EXPECT_NEAR(p14 / (p10 - 1), nearestZ * -0.99f, 1e-3f);
  // The margin depends on the map's resolution: the extreme corner lies at about 0.9960 across the
  // 512 side and 0.9941 across the 256 side.
  EXPECT_NEAR(maxX, 0.998f - 1.0f / 512, 1e-4f);
  EXPECT_NEAR(maxY, 0.998f - 1.0f / 256, 1e-4f);
  EXPECT_NEAR(map.Scale, 256 * 0.5f * (0.998f - 1.0f / 256) / map.Projection[5], 1e-3f);

  // Nothing casts or receives: nothing changes.
  for (Y3dModel *m : models)
    for (int64_t i = 0; i < m->Objects_Count; i++)
      ((Y3dGeometry *)m->Objects[i])->CastsShadows = ((Y3dGeometry *)m->Objects[i])->ReceivesShadows = 0;
  Y3dShadowMapMatrices before = map;
  Y3dModels_ShadowMatrix(models, 2, size, &map, projection);
  EXPECT_EQ(memcmp(&before, &map, sizeof map), 0);
  for (Y3dModel *m : models)
    Release(m);
}

TEST_F(RenderingSupport, BoundingSpheresOfAModelsMeshes)
{
  // Together the boxes span 4 x 1 x 1, so the sphere round them has its centre at (2, 0.5, 0.5)
  // and half the diagonal, sqrt(18) / 2, as radius.
  Y3dModel *model = BoxModel({{{0, 0, 0}, {1, 1, 1}}, {{3, 0, 0}, {4, 1, 1}}});
  struct Case {
    int Mode, Scaled;
    int32_t ModelSelection;
    uint8_t FirstSelection;
    int Used;
    float Centre[3], Radius;
  } cases[] = {
    {15, 0, 0, 0, 1, {2, 0.5f, 0.5f}, sqrtf(18) / 2},
    {1, 0, 2, 0, 1, {2, 0.5f, 0.5f}, sqrtf(18) / 2},
    {1, 0, 1, 1, 1, {0.5f, 0.5f, 0.5f}, sqrtf(3) / 2},
    {1, 0, 0, 1, 0, {0, 0, 0}, 0},
    {3, 0, 2, 1, 0, {0, 0, 0}, 0},
    {15, 1, 0, 0, 1, {4, 0.5f, 0.5f}, sqrtf(66) / 2},
  };
  // The scaling is set for all cases, but only the one with Scaled = 1 may show it: the span
  // becomes 8 x 1 x 1, with radius sqrt(66) / 2.
  model->Transform.Scaling[0] = 2;
  for (const Case &c : cases) {
    model->Node.Selection = c.ModelSelection;
    model->Objects[0]->Selection = c.FirstSelection;
    // The start value of -9 shows that outputs are written even when no mesh qualifies: those
    // cases expect zeros.
    float centre[3] = {-9, -9, -9}, radius = -9;
    EXPECT_EQ(Y3dModel_GetBoundingSphere(model, c.Mode, c.Scaled, centre, &radius), c.Used);
    for (int a = 0; a < 3; a++)
      EXPECT_NEAR(centre[a], c.Centre[a], 1e-4f) << c.Mode << " " << a;
    EXPECT_NEAR(radius, c.Radius, 3e-4f) << c.Mode;
  }
  // A geometry that is not a mesh is reported and skipped.
  Y3dModel_AddObject(model, &Y3dPointSet_class);
  ::testing::internal::CaptureStdout();
  float centre[3], radius;
  EXPECT_EQ(Y3dModel_GetBoundingSphere(model, 15, 0, centre, &radius), 1);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Rendering/Rendering"), std::string::npos) << printed;
  Release(model);
  // Without objects the outputs stay.
  Y3dModel *empty = BoxModel({});
  centre[0] = 5;
  // Also returns 0, but unlike a model whose meshes are all passed over, it leaves the caller's
  // centre as it was.
  EXPECT_EQ(Y3dModel_GetBoundingSphere(empty, 15, 0, centre, &radius), 0);
  EXPECT_EQ(centre[0], 5);
  Release(empty);
}

TEST_F(RenderingSupport, PointerRaysMeetTheInterestPlane)
{
  Y3dRay ray;
  memset(&ray, 0, sizeof ray);
  float point[3];
  EXPECT_EQ(Y3d_CameraIntersectRayWithInterestPlane(nullptr, nullptr, nullptr, &ray, point),
            YRES_INVALID_PARAMETERS);
  Y3dModel *camera = BoxModel({});
  float aim[3] = {0, 0, 0}, direction[3], distance, up[3], roll;
  // The aim point is read back from the camera, so the expected plane does not rest on a fixed aim
  // distance.
  Y3dModel_GetAim(nullptr, camera, aim, direction, &distance, up, &roll);
  // The camera looks down -Z from the origin: the plane is z = aim z.
  const float o[3] = {1, 2, 5}, d[3] = {0.5f, 0, -2};
  memcpy(ray.Origin, o, sizeof o);
  memcpy(ray.Direction, d, sizeof d);
  ASSERT_EQ(Y3d_CameraIntersectRayWithInterestPlane(nullptr, nullptr, camera, &ray, point), 0);
  // Solves 5 - 2t = aim z for the ray parameter; were aim z -1, t would be 3 and the point's x
  // 2.5.
  const float t = (o[2] - aim[2]) / 2;
  EXPECT_NEAR(point[0], 1 + 0.5f * t, 1e-5f);
  EXPECT_NEAR(point[1], 2, 1e-5f);
  EXPECT_NEAR(point[2], aim[2], 1e-5f);
  // A ray along the plane never meets it.
  ray.Direction[2] = 0;
  // The returned code is not checked here; the miss has to be recognisable from a point whose x
  // and z are not both finite.
  Y3d_CameraIntersectRayWithInterestPlane(nullptr, nullptr, camera, &ray, point);
  EXPECT_FALSE(std::isfinite(point[0]) && std::isfinite(point[2]));
  Release(camera);
}

} // namespace rendering_support_test
