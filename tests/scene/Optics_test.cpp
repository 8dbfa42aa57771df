// Camera optics: the data block each Init fills and clears, the perspective
// generator checked against GLM's unprojection, its footprint, sub-samples
// and stereo halves, depth of field, orthographic, cube-map faces, the
// fish-eyes, angle map, panorama and spherical, the class list, and a worker's
// camera copy keeping the shared camera's block untouched.
#include "MathTest.h"
#include "SceneTest.h"

namespace optics_test {

using namespace scene_test;
using math_test::Near;

Y3dOpticsRendererInfo g_image;
YRandom g_random;

int _Info(void *, Y3dOpticsRendererInfo *info)
{
  *info = g_image;
  return 0;
}
YRandom *_Random(void *) { return &g_random; }

class OpticsTest : public ::testing::Test {
protected:
  Y3dCamera *Camera = nullptr;
  Y3dModel *Model = nullptr;
  Y3dMatrix M;

  void SetUp() override
  {
    SceneStandIns_Reset();
    Y3dOptics_RendererInfoFunc = _Info;
    Y3dOptics_ThreadRandomFunc = _Random;
    Y_RandomInit(7, &g_random);
    g_image = {640, 480, 0};
    Camera = (Y3dCamera *)NewObject(&Y3dCamera_class);
    Model = NewModel();
    Y3dMatrix_LoadIdentity(M);
  }
  void TearDown() override
  {
    Release(Camera);
    Release(Model);
    Y3dOptics_RendererInfoFunc = nullptr;
    Y3dOptics_ThreadRandomFunc = nullptr;
  }
  // A model with no aim focuses where its view axis meets the plane through
  // the origin: at the distance it stands back along its Z axis.
  void SetAimDistance(float distance) { Model->Node.GlobalMatrix[14] = distance; }
  int Init(YClass *cls, Y3dCamera *camera = nullptr)
  {
    return Y3D_OPTICS_INIT(cls)(nullptr, nullptr, nullptr, camera ? camera : Camera, Model);
  }
  int Ray(YClass *cls, int32_t px, int32_t py, float jx, float jy, Y3dPrimaryRay *ray,
          const float *m = nullptr, Y3dCamera *camera = nullptr)
  {
    return Y3D_OPTICS_RAY(cls)(nullptr, nullptr, camera ? camera : Camera, m ? m : M, px, py, jx,
                               jy, g_image.Width, g_image.Height, ray);
  }
  // The direction of a ray that must exist.
  glm::vec3 Direction(YClass *cls, int32_t px, int32_t py, float jx = 0.5f, float jy = 0.5f)
  {
    Y3dPrimaryRay ray = {};
    EXPECT_EQ(Ray(cls, px, py, jx, jy, &ray), 1) << px << "," << py;
    return glm::make_vec3(ray.Direction);
  }
  // The axis (±1..±3 for x, y, z) a direction points along most.
  static int Dominant(glm::vec3 d)
  {
    int axis = 0;
    for (int i = 1; i < 3; i++)
      if (fabsf(d[i]) > fabsf(d[axis]))
        axis = i;
    return d[axis] < 0 ? -(axis + 1) : axis + 1;
  }
};

TEST_F(OpticsTest, InitFillsTheBlockAndClearsTheTextureMapFields)
{
  float *d = Camera->OpticsData;
  for (int i = 0; i < Y3DOPTICS_DATA_FLOATS; i++)
    d[i] = 7;
  ASSERT_EQ(Init(&Y3dOpticsPerspective_class), 0);
  const float c = tanf(18 * 0.01745329238474369f), a = 640.0f / 480;
  EXPECT_FLOAT_EQ(d[Y3DOPTICS_ASPECT], a);
  EXPECT_FLOAT_EQ(d[Y3DOPTICS_TAN_HALF_FOV], c);
  EXPECT_FLOAT_EQ(d[Y3DOPTICS_SX], 2 * c / 480);
  EXPECT_FLOAT_EQ(d[Y3DOPTICS_SY], 2 * c / 480);
  EXPECT_FLOAT_EQ(d[Y3DOPTICS_X0], (1.0f / 1280 - 1) * a * c);
  EXPECT_FLOAT_EQ(d[Y3DOPTICS_Y0], (1 - 1.0f / 960) * c);
  EXPECT_FLOAT_EQ(d[Y3DOPTICS_SPREAD_X], d[Y3DOPTICS_SX]);
  EXPECT_FLOAT_EQ(d[Y3DOPTICS_SPREAD_Y], d[Y3DOPTICS_SY]);
  EXPECT_FLOAT_EQ(d[Y3DOPTICS_INV_W], 1.0f / 640);
  EXPECT_FLOAT_EQ(d[Y3DOPTICS_LENS_RADIUS], 0.04f);
  for (int i : {18, 19, 22, 23, 24, 25, 26, 27})
    EXPECT_EQ(d[i], 0.0f) << i;
  for (int i : {12, 17, 20, 21, 28, 39})
    EXPECT_EQ(d[i], 7.0f) << i;

  // Every class clears them; none runs without the renderer's image or a block.
  for (YClass *cls : {&Y3dOpticsOrthographic_class, &Y3dOpticsFishEye_class,
                      &Y3dOpticsPanorama_class, &Y3dOpticsSpherical_class,
                      &Y3dOpticsCubeMap_class}) {
    d[18] = d[22] = d[27] = 7;
    EXPECT_EQ(Init(cls), 0) << cls->Name;
    EXPECT_EQ(d[18] + d[22] + d[27], 0.0f) << cls->Name;
  }
  Y3dOptics_RendererInfoFunc = nullptr;
  EXPECT_NE(Init(&Y3dOpticsPerspective_class), 0);
  Y3dOptics_RendererInfoFunc = _Info;
  g_image.SubPixels = 4;
  Y3dOptics_ThreadRandomFunc = nullptr;
  EXPECT_NE(Init(&Y3dOpticsPerspective_class), 0);
  float *block = Camera->OpticsData;
  Camera->OpticsData = nullptr;
  EXPECT_NE(Init(&Y3dOpticsOrthographic_class), 0);
  Camera->OpticsData = block;
}

TEST_F(OpticsTest, PerspectiveRaysMatchGlmUnprojection)
{
  glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(1, -2, 3)) *
                glm::rotate(glm::mat4(1), 0.7f, glm::normalize(glm::vec3(1, 2, -0.5f)));
  memcpy(M, glm::value_ptr(m), sizeof M);
  ASSERT_EQ(Init(&Y3dOpticsPerspective_class), 0);
  // The reference in double precision, so that it is the more exact one.
  glm::dmat4 view = glm::inverse(glm::dmat4(m));
  glm::dmat4 projection = glm::perspective(glm::radians(36.0), 640.0 / 480, 0.1, 100.0);
  glm::dvec4 viewport(0, 0, 640, 480);
  struct Case {
    int32_t Px, Py;
    float Jx, Jy;
  } cases[] = {{0, 0, 0, 0}, {320, 240, 0.5f, 0.5f}, {639, 479, 0.99f, 0.25f}, {17, 400, 0.3f, 0.8f}};
  for (const Case &c : cases) {
    Y3dPrimaryRay ray;
    memset(&ray, 0xFF, sizeof ray);
    ASSERT_EQ(Ray(&Y3dOpticsPerspective_class, c.Px, c.Py, c.Jx, c.Jy, &ray), 1);
    // Our rows count down from the top; the image plane starts a quarter
    // pixel in (x0 and y0 hold half of a pixel's half), then the jitter.
    glm::dvec3 window(c.Px + c.Jx + 0.25, 480 - (c.Py + c.Jy + 0.25), 0.5);
    glm::dvec3 world = glm::unProject(window, view, projection, viewport);
    glm::vec3 expected = glm::normalize(world - glm::dvec3(glm::dmat4(m)[3]));
    EXPECT_TRUE(Near(ray.Direction, glm::value_ptr(expected), 3, 2e-6)) << c.Px << "," << c.Py;
    const float origin[3] = {1, -2, 3};
    EXPECT_TRUE(Near(ray.Origin, origin, 3, 0));
    EXPECT_EQ(ray.DerivativesValid, 1);
    EXPECT_EQ(ray.FootprintValid, 1);
    EXPECT_EQ(ray.Reserved[0] | ray.Reserved[1] | ray.Reserved[2], 0);
  }

  // The top-left sample lies at (x0, y0); the centre looks ahead.
  Y3dMatrix_LoadIdentity(M);
  const float *d = Camera->OpticsData;
  glm::vec3 corner = glm::normalize(glm::vec3(d[Y3DOPTICS_X0], d[Y3DOPTICS_Y0], -1));
  EXPECT_TRUE(Near(glm::value_ptr(Direction(&Y3dOpticsPerspective_class, 0, 0, 0, 0)),
                   glm::value_ptr(corner), 3, 1e-6));
  EXPECT_GT(-Direction(&Y3dOpticsPerspective_class, 320, 240, 0, 0).z, 0.99999f);
}

TEST_F(OpticsTest, PerspectiveFootprintDerivativesAndSubSamples)
{
  g_image.SubPixels = 16;
  ASSERT_EQ(Init(&Y3dOpticsPerspective_class), 0);
  Y3dPrimaryRay ray;
  memset(&ray, 0, sizeof ray);
  ASSERT_EQ(Ray(&Y3dOpticsPerspective_class, 100, 50, 0.25f, 0.75f, &ray), 1);
  const float sx = Camera->OpticsData[Y3DOPTICS_SX];
  auto at = [&](float p, float q) {
    Y3dPrimaryRay other = {};
    Ray(&Y3dOpticsPerspective_class, 0, 0, p, q, &other);
    return glm::make_vec3(other.Direction);
  };
  const glm::vec3 d = glm::make_vec3(ray.Direction);
  EXPECT_TRUE(Near(ray.DDirectionDx, glm::value_ptr((at(101.25f, 50.75f) - d) / sx), 3, 1e-3));
  EXPECT_TRUE(Near(ray.Corners[0], glm::value_ptr(at(99.75f, 50.25f)), 3, 1e-6));
  EXPECT_TRUE(Near(ray.Corners[3], glm::value_ptr(at(100.75f, 51.25f)), 3, 1e-6));
  // 4 x 4 sub-samples, each inside its cell of the pixel.
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      const float *r = ray.SubSampleRandoms[i * 4 + j];
      EXPECT_TRUE(r[0] >= 0 && r[0] < 1 && r[1] >= 0 && r[1] < 1);
      glm::vec3 expected = at(100.25f + (r[0] + i) / 4, 50.75f + (r[1] + j) / 4);
      EXPECT_TRUE(Near(ray.SubSamples[i * 4 + j], glm::value_ptr(expected), 3, 1e-6));
    }
  EXPECT_NE(ray.SubSampleRandoms[0][0], ray.SubSampleRandoms[1][0]);

  // Without sub-pixels the footprint flag is set all the same.
  g_image.SubPixels = 0;
  memset(&ray, 0, sizeof ray);
  Ray(&Y3dOpticsPerspective_class, 100, 50, 0, 0, &ray);
  EXPECT_EQ(ray.FootprintValid, 1);
  EXPECT_EQ(ray.SubSamples[0][0], 0.0f);
}

// The perspective ray's direction, its derivatives and its corners, bit for
// bit what the image-plane formula gives when worked one direction at a
// time (x = SX p + X0, y = Y0 − SY q, the unit vector along (x, y, −1)
// turned by the camera matrix), over the whole image, with jitter, through a
// turned and moved camera.
TEST_F(OpticsTest, PerspectiveRaysAreTheFormulaBitForBit)
{
  const float turned[16] = {0.8f, 0.36f, -0.48f, 0, -0.6f, 0.48f, -0.64f, 0, 0, 0.8f, 0.6f, 0,
                            1.5f, -2, 7.25f, 1};
  memcpy(M, turned, sizeof M);
  ASSERT_EQ(Init(&Y3dOpticsPerspective_class), 0);
  const float *d = Camera->OpticsData;
  const float sx = d[Y3DOPTICS_SX], sy = d[Y3DOPTICS_SY], x0 = d[Y3DOPTICS_X0],
              y0 = d[Y3DOPTICS_Y0];
  auto direction = [&](float p, float q, float out[3]) {
    const float x = sx * p + x0, y = y0 - sy * q;
    const float s = 1 / sqrtf(x * x + y * y + 1);
    const float v[3] = {s * x, s * y, s * -1};
    for (int a = 0; a < 3; a++)
      out[a] = v[0] * M[a] + v[1] * M[4 + a] + v[2] * M[8 + a];
  };
  auto same = [](const float *a, const float *b) { return memcmp(a, b, 3 * sizeof(float)) == 0; };
  const float jitters[][2] = {{0, 0}, {0.5f, 0.5f}, {0.1234567f, 0.9876543f}, {0.999f, 0.001f}};
  int rays = 0;
  for (int32_t py = 0; py < 480; py += 7)
    for (int32_t px = 0; px < 640; px += 5)
      for (const auto &j : jitters) {
        Y3dPrimaryRay ray;
        memset(&ray, 0, sizeof ray);
        ASSERT_EQ(Ray(&Y3dOpticsPerspective_class, px, py, j[0], j[1], &ray), 1);
        const float p = (float)px + j[0], q = (float)py + j[1];
        float centre[3], right[3], down[3], dx[3], dy[3];
        direction(p, q, centre);
        direction(p + 1, q, right);
        direction(p, q + 1, down);
        for (int a = 0; a < 3; a++) {
          dx[a] = (1 / sx) * (right[a] - centre[a]);
          dy[a] = (1 / sy) * (down[a] - centre[a]);
        }
        ASSERT_TRUE(same(ray.Direction, centre)) << px << "," << py << " " << j[0];
        ASSERT_TRUE(same(ray.DDirectionDx, dx)) << px << "," << py << " " << j[0];
        ASSERT_TRUE(same(ray.DDirectionDy, dy)) << px << "," << py << " " << j[0];
        const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
        for (int k = 0; k < 4; k++) {
          float corner[3];
          direction(p + corners[k][0], q + corners[k][1], corner);
          ASSERT_TRUE(same(ray.Corners[k], corner)) << px << "," << py << " corner " << k;
        }
        EXPECT_TRUE(ray.Origin[0] == 1.5f && ray.Origin[1] == -2 && ray.Origin[2] == 7.25f);
        rays++;
      }
  EXPECT_EQ(rays, 69 * 128 * 4);

  // The n x n sub-samples of 1, 4, 9 and 16 sub-pixels (and 20, which keeps
  // 16): each draws its two numbers from the thread's generator in turn, row
  // by row, and its direction is the formula's at its place in the pixel.
  // A whole row of pixels: a place off by one unit in the last place (a
  // third taken as a product) shows in the direction only now and then.
  for (int32_t subPixels : {1, 4, 9, 16, 20}) {
    g_image.SubPixels = subPixels;
    ASSERT_EQ(Init(&Y3dOpticsPerspective_class), 0);
    const int n = std::min(4, (int)sqrtf((float)subPixels));
    for (int32_t px = 0; px < 640; px++)
      for (const auto &j : jitters) {
        YRandom before = g_random;
        Y3dPrimaryRay ray;
        memset(&ray, 0, sizeof ray);
        ASSERT_EQ(Ray(&Y3dOpticsPerspective_class, px, 311, j[0], j[1], &ray), 1);
        const float p = (float)px + j[0], q = 311 + j[1];
        for (int a = 0; a < n; a++)
          for (int b = 0; b < n; b++) {
            const float r1 = (float)YRandom_Next(&before) * 2.3283064e-10f;
            const float r2 = (float)YRandom_Next(&before) * 2.3283064e-10f;
            const int k = a * n + b;
            ASSERT_TRUE(ray.SubSampleRandoms[k][0] == r1 && ray.SubSampleRandoms[k][1] == r2)
                << subPixels << " sub-sample " << k;
            float expected[3];
            direction(p + (r1 + a) / n, q + (r2 + b) / n, expected);
            ASSERT_TRUE(same(ray.SubSamples[k], expected)) << subPixels << " sub-sample " << k;
          }
        for (int k = n * n; k < Y3DRAY_MAX_SUBSAMPLES; k++)
          ASSERT_EQ(ray.SubSamples[k][0], 0.0f) << subPixels << " past the last, " << k;
        EXPECT_EQ(memcmp(&before, &g_random, sizeof before), 0) << subPixels;
      }
  }
}

TEST_F(OpticsTest, SideBySideStereoTracesEachHalfFromItsEye)
{
  g_image = {400, 300, 0};
  Y3dMatrix_LoadIdentity(Camera->LeftEyeMatrix);
  Y3dMatrix_LoadIdentity(Camera->RightEyeMatrix);
  Camera->LeftEyeMatrix[12] = -0.03f;
  Camera->RightEyeMatrix[12] = 0.03f;
  Y3dMatrix_RotateDeg(Camera->LeftEyeMatrix, 'y', -2);
  ASSERT_EQ(Init(&Y3dOpticsPerspective_class), 0);
  Y3dPrimaryRay stereo = {}, plain = {};
  Camera->StereoMode = 3;
  Ray(&Y3dOpticsPerspective_class, 0, 10, 0.5f, 0.5f, &stereo);
  Camera->StereoMode = 0;
  Ray(&Y3dOpticsPerspective_class, 100, 10, 0.5f, 0.5f, &plain, Camera->LeftEyeMatrix);
  EXPECT_TRUE(Near(stereo.Direction, plain.Direction, 3, 0));
  EXPECT_TRUE(Near(stereo.Origin, plain.Origin, 3, 0));
  Camera->StereoMode = 3;
  Ray(&Y3dOpticsPerspectiveDOF_class, 399, 10, 0.5f, 0.5f, &stereo);
  Camera->StereoMode = 0;
  Ray(&Y3dOpticsPerspectiveDOF_class, 299, 10, 0.5f, 0.5f, &plain, Camera->RightEyeMatrix);
  EXPECT_TRUE(Near(stereo.Direction, plain.Direction, 3, 0));
}

TEST_F(OpticsTest, DepthOfFieldSamplesTheLensAndMeetsAtTheFocus)
{
  SetAimDistance(5);
  ASSERT_EQ(Init(&Y3dOpticsPerspective_class), 0); // focus mode 1: the aim distance
  EXPECT_EQ(Camera->OpticsData[Y3DOPTICS_FOCUS], 5.0f);
  EXPECT_FLOAT_EQ(Camera->OpticsData[Y3DOPTICS_LENS_RADIUS], 0.04f);
  const float *d = Camera->OpticsData;
  for (auto [jx, jy] : {std::pair{0.25f, 0.0f}, {1.0f, 0.25f}, {0.5f, 0.6f}, {0.0f, 0.0f}}) {
    Y3dPrimaryRay ray = {};
    ray.FootprintValid = ray.DerivativesValid = 1;
    ASSERT_EQ(Ray(&Y3dOpticsPerspectiveDOF_class, 10, 20, jx, jy, &ray), 1);
    glm::vec3 origin = glm::make_vec3(ray.Origin), direction = glm::make_vec3(ray.Direction);
    EXPECT_NEAR(glm::length(origin), 0.04f * sqrtf(jx), 1e-6); // ρ = sqrt(jx)
    EXPECT_NEAR(origin.z, 0, 1e-7);
    const float x = d[Y3DOPTICS_SX] * (10 + jx) + d[Y3DOPTICS_X0];
    const float y = d[Y3DOPTICS_Y0] - d[Y3DOPTICS_SY] * (20 + jy);
    glm::vec3 focus = 5.0f * glm::vec3(x, y, -1);
    EXPECT_LT(glm::length(glm::cross(focus - origin, direction)), 1e-5f);
    EXPECT_EQ(ray.FootprintValid + ray.DerivativesValid, 0);
  }
  Camera->FocusingMode = 0;
  Camera->FocalDistance = 2;
  Init(&Y3dOpticsPerspective_class);
  EXPECT_EQ(Camera->OpticsData[Y3DOPTICS_FOCUS], 2.0f);
}

TEST_F(OpticsTest, OrthographicCoversTheMagnifiedExtents)
{
  g_image = {200, 100, 0};
  Camera->Mag[0] = 2;
  Camera->Mag[1] = 4;
  ASSERT_EQ(Init(&Y3dOpticsOrthographic_class), 0);
  M[12] = 3; // a camera moved along X
  Y3dPrimaryRay ray = {};
  ASSERT_EQ(Ray(&Y3dOpticsOrthographic_class, 0, 0, 0, 0, &ray), 1);
  const float topLeft[3] = {3 - 0.5f, 1 / 8.0f, 0}, ahead[3] = {0, 0, -1};
  EXPECT_TRUE(Near(ray.Origin, topLeft, 3, 1e-6));
  EXPECT_TRUE(Near(ray.Direction, ahead, 3, 0));
  Ray(&Y3dOpticsOrthographic_class, 199, 99, 1, 1, &ray);
  const float bottomRight[3] = {3 + 0.5f, -1 / 8.0f, 0};
  EXPECT_TRUE(Near(ray.Origin, bottomRight, 3, 1e-6));
}

TEST_F(OpticsTest, CubeMapFacesLookAlongTheirAxes)
{
  g_image = {600, 400, 0};
  SetAimDistance(5);
  ASSERT_EQ(Init(&Y3dOpticsCubeMap_class), 0);
  EXPECT_EQ(Dominant(Direction(&Y3dOpticsCubeMap_class, 250, 50)), -2); // face 2
  struct Case {
    int32_t Px, Py;
    int Axis;
  } faces[] = {{100, 100, -1}, {100, 300, 1}, {300, 100, -2}, {300, 300, 2}, {500, 100, -3}, {500, 300, 3}};
  for (const Case &c : faces) {
    glm::vec3 d = Direction(&Y3dOpticsCubeMap_class, c.Px, c.Py);
    EXPECT_EQ(Dominant(d), c.Axis) << c.Px << "," << c.Py;
    EXPECT_NEAR(glm::length(d), 1, 1e-6);
    // The depth-of-field form looks the same way through a focused lens.
    EXPECT_EQ(Dominant(Direction(&Y3dOpticsCubeMapDOF_class, c.Px, c.Py)), c.Axis);
  }
  // A column beyond the third (a width not divisible by 3) counts as face 4.
  g_image.Width = 602;
  ASSERT_EQ(Init(&Y3dOpticsCubeMap_class), 0);
  EXPECT_EQ(Dominant(Direction(&Y3dOpticsCubeMap_class, 601, 300)), -3);
  EXPECT_EQ(Dominant(Direction(&Y3dOpticsCubeMapDOF_class, 601, 300)), -3);
  Y3dPrimaryRay ray = {};
  g_image.Width = 2; // too small for faces
  EXPECT_EQ(Ray(&Y3dOpticsCubeMap_class, 0, 0, 0, 0, &ray), 0);
}

TEST_F(OpticsTest, CubeMapDepthOfFieldMeetsAtTheFocus)
{
  g_image = {600, 400, 0};
  SetAimDistance(3);
  ASSERT_EQ(Init(&Y3dOpticsCubeMap_class), 0);
  for (auto [px, py] : {std::pair{100, 100}, {100, 300}, {300, 100}, {300, 300}, {500, 100}, {500, 300}}) {
    glm::vec3 sharp = Direction(&Y3dOpticsCubeMap_class, px, py, 0.3f, 0.7f);
    Y3dPrimaryRay ray = {};
    ASSERT_EQ(Ray(&Y3dOpticsCubeMapDOF_class, px, py, 0.3f, 0.7f, &ray), 1);
    glm::vec3 origin = glm::make_vec3(ray.Origin);
    EXPECT_NEAR(glm::length(origin), 0.04f * sqrtf(0.3f), 1e-6);
    EXPECT_NEAR(glm::dot(origin, sharp), 0, 1e-6); // the lens is across the view
    EXPECT_LT(glm::length(glm::cross(3.0f * sharp - origin, glm::make_vec3(ray.Direction))), 1e-5f);
  }
}

TEST_F(OpticsTest, FishEyeRaysStayInsideTheImageCircle)
{
  g_image = {200, 200, 0};
  ASSERT_EQ(Init(&Y3dOpticsFishEye_class), 0);
  Y3dPrimaryRay ray = {};
  for (auto [px, py] : {std::pair{0, 0}, {199, 0}, {0, 199}, {199, 199}})
    EXPECT_EQ(Ray(&Y3dOpticsFishEye_class, px, py, 0.5f, 0.5f, &ray), 0);
  EXPECT_GT(-Direction(&Y3dOpticsFishEye_class, 100, 100, 0, 0).z, 0.9999f);
  // Inside the circle, but the right neighbour is not: no ray.
  EXPECT_EQ(Ray(&Y3dOpticsFishEye_class, 199, 100, 0, 0, &ray), 0);
  EXPECT_EQ(Ray(&Y3dOpticsRearFishEye_class, 199, 100, 0, 0, &ray), 1);

  // A sample's ray: derivatives and its pixel spread in the camera's block.
  memset(&ray, 0, sizeof ray);
  ASSERT_EQ(Ray(&Y3dOpticsFishEye_class, 150, 60, 0.2f, 0.4f, &ray), 1);
  EXPECT_EQ(ray.DerivativesValid, 1);
  EXPECT_EQ(ray.FootprintValid, 0);
  const float spread = glm::length(glm::make_vec3(ray.DDirectionDx)); // cx is 1 here
  EXPECT_FLOAT_EQ(Camera->OpticsData[Y3DOPTICS_SPREAD_X], spread);
  EXPECT_FLOAT_EQ(Camera->OpticsData[Y3DOPTICS_SPREAD_Y], spread);
  EXPECT_NEAR(glm::length(glm::make_vec3(ray.Direction)), 1, 1e-6);

  // A wide image: the circle touches the top and bottom edges.
  g_image = {400, 200, 0};
  ASSERT_EQ(Init(&Y3dOpticsFishEye_class), 0);
  EXPECT_EQ(Camera->OpticsData[Y3DOPTICS_SX], 2.0f);
  EXPECT_EQ(Camera->OpticsData[Y3DOPTICS_SY], 1.0f);
  EXPECT_GT(Direction(&Y3dOpticsFishEye_class, 200, 0).y, 0.99f);
  EXPECT_LT(Direction(&Y3dOpticsFishEye_class, 200, 198).y, -0.98f);
  EXPECT_EQ(Ray(&Y3dOpticsFishEye_class, 40, 100, 0.5f, 0.5f, &ray), 0);
  g_image = {200, 400, 0}; // tall: the circle touches the sides
  ASSERT_EQ(Init(&Y3dOpticsFishEye_class), 0);
  EXPECT_EQ(Camera->OpticsData[Y3DOPTICS_SX], 1.0f);
  EXPECT_EQ(Camera->OpticsData[Y3DOPTICS_SY], 2.0f);
}

TEST_F(OpticsTest, RearFishEyeAngleMapPanoramaAndSphericalDirections)
{
  g_image = {200, 200, 0};
  ASSERT_EQ(Init(&Y3dOpticsRearFishEye_class), 0);
  EXPECT_GT(Direction(&Y3dOpticsRearFishEye_class, 100, 100, 0, 0).z, 0.9999f);
  // The front fish-eye turned half a turn about Y: right of centre looks to -X.
  EXPECT_NEAR(Direction(&Y3dOpticsRearFishEye_class, 150, 100, 0, 0).x, -0.5f, 1e-6);
  EXPECT_NEAR(Direction(&Y3dOpticsFishEye_class, 150, 100, 0, 0).x, 0.5f, 1e-6);
  Y3dPrimaryRay ray = {};
  EXPECT_EQ(Ray(&Y3dOpticsRearFishEye_class, 0, 0, 0, 0, &ray), 0);

  ASSERT_EQ(Init(&Y3dOpticsAngleMap_class), 0);
  EXPECT_GT(-Direction(&Y3dOpticsAngleMap_class, 100, 100, 0, 0).z, 0.9999f);
  EXPECT_GT(Direction(&Y3dOpticsAngleMap_class, 100, 0, 0, 0).z, 0.999f); // the rim looks back
  EXPECT_LT(Direction(&Y3dOpticsAngleMap_class, 150, 100, 0, 0).x, -0.99f); // right of centre: left
  EXPECT_EQ(Ray(&Y3dOpticsAngleMap_class, 0, 0, 0, 0, &ray), 0);

  g_image = {360, 180, 0};
  ASSERT_EQ(Init(&Y3dOpticsPanorama_class), 0);
  EXPECT_GT(Direction(&Y3dOpticsPanorama_class, 180, 90, 0, 0).z, 0.99f);
  EXPECT_LT(Direction(&Y3dOpticsPanorama_class, 0, 90, 0, 0).z, -0.99f);
  EXPECT_GT(Direction(&Y3dOpticsPanorama_class, 270, 90, 0, 0).x, 0.99f);

  ASSERT_EQ(Init(&Y3dOpticsSpherical_class), 0);
  EXPECT_GT(Direction(&Y3dOpticsSpherical_class, 180, 0, 0, 0).y, 0.999f);
  EXPECT_LT(Direction(&Y3dOpticsSpherical_class, 180, 179, 0, 1).y, -0.999f);
  EXPECT_GT(Direction(&Y3dOpticsSpherical_class, 180, 90, 0, 0).z, 0.999f);
  // Every generator other than the perspective clears both flags.
  ray.FootprintValid = ray.DerivativesValid = 1;
  Ray(&Y3dOpticsSpherical_class, 10, 10, 0, 0, &ray);
  EXPECT_EQ(ray.FootprintValid + ray.DerivativesValid, 0);
}

TEST_F(OpticsTest, AWorkersCameraCopyLeavesTheSharedBlockAlone)
{
  g_image = {64, 64, 0};
  Camera->OpticsClass = &Y3dOpticsFishEye_class;
  std::vector<float> before(Camera->OpticsData, Camera->OpticsData + Y3DOPTICS_DATA_FLOATS);
  Y3dCamera *workers[2] = {nullptr, nullptr};
  for (Y3dCamera *&worker : workers) {
    ASSERT_NE(Y3dCamera_Copy(Camera, &worker), nullptr);
    ASSERT_EQ(Init(worker->OpticsClass, worker), 0);
    Y3dPrimaryRay ray = {};
    for (int32_t p = 0; p < 64; p++)
      Ray(worker->OpticsClass, p, p, 0.5f, 0.5f, &ray, nullptr, worker);
    EXPECT_NE(worker->OpticsData[Y3DOPTICS_SPREAD_X], 0.0f);
  }
  EXPECT_EQ(std::vector<float>(Camera->OpticsData, Camera->OpticsData + Y3DOPTICS_DATA_FLOATS),
            before);
  for (Y3dCamera *worker : workers)
    Release(worker);
}

TEST(Y3dOpticsClasses, TheListHoldsTheEightClassesOnce)
{
  Y3dOptics_ClassesInit();
  Y3dOptics_ClassesInit();
  ASSERT_EQ(Y3d_OpticsClasses_Count, 8);
  const char *names[] = {"Perspective", "Orthographic", "Fish-eye", "Rear fish-eye",
                         "Angle map",   "Panorama",     "Spherical", "Cube-map"};
  for (int i = 0; i < 8; i++) {
    EXPECT_STREQ(Y3d_OpticsClasses[i]->Name, names[i]);
    EXPECT_EQ(Y3dOptics_ClassByName(names[i]), Y3d_OpticsClasses[i]);
    EXPECT_EQ(Y3d_OpticsClasses[i]->SuperClass, &Y3dOptics_class);
  }
  EXPECT_EQ(Y3dOptics_ClassByName("Cube-map"), &Y3dOpticsCubeMap_class);
  EXPECT_EQ(Y3dOptics_ClassByName("Y3dOptics"), &Y3dOptics_class);
  EXPECT_EQ(Y3dOptics_ClassByName("Perspective+DOF"), nullptr);
  EXPECT_EQ(Y3dOptics_ClassByName("Cube-map+DOF"), nullptr);
  EXPECT_EQ(Y3dOptics_ClassByName(nullptr), nullptr);
  Y3dOptics_ClassesFree();
  EXPECT_EQ(Y3d_OpticsClasses_Count, 0);
  EXPECT_EQ(Y3d_OpticsClasses, nullptr);
}

} // namespace optics_test
