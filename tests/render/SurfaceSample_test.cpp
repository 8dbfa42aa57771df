// The surface sample at a triangle hit (normal, tangent, colour, texture
// footprints from the pixel's corner rays, the differentials moved to the
// hit) and the texture lookups at triangle points.
#include "render/TraceScene.h"
#include "scene/TextureTest.h"
#include "yrender/RayTrace.h"

#include <gtest/gtest.h>

#include <math.h>

#include <utility>
#include <vector>

namespace surface_sample_test {

using namespace trace_scene;
using namespace texture_test;

// The unit right triangle at z = -1 with texture coordinates equal to x, y.
std::vector<Tri> UnitTriangle()
{
  Tri t{{P3{0, 0, -1}, P3{1, 0, -1}, P3{0, 1, -1}}, {{0, 0}, {1, 0}, {0, 1}}};
  return {t};
}

class SurfaceSample : public ::testing::Test {
protected:
  Y3dRPolyGroup *G = nullptr;
  Y3dMaterial *Mat = nullptr;
  Y3dSurfaceSample S;
  Y3dRay Ray;
  float Nd[8];
  void SetUp() override
  {
    memset(&S, 0, sizeof S);
    memset(&Ray, 0, sizeof Ray);
  }
  void TearDown() override
  {
    if (G)
      _Y_Delete((YObject *)G);
    if (Mat)
      _Y_Delete(&Mat->Header);
  }
  // A ray from (x, y, 0) down -Z hitting the triangle at distance 1.
  void Sample(float x, float y, int differentials, int footprint, int32_t subs = 0)
  {
    Ray.Origin[0] = x, Ray.Origin[1] = y;
    Ray.Direction[2] = -1;
    S.Position[0] = x, S.Position[1] = y, S.Position[2] = -1;
    S.Distance = 1;
    _Y3dRTriangle_SampleD(nullptr, G, &G->triangles[0], x, y, &Ray, differentials, Nd, &S, Mat,
                          footprint, subs, nullptr);
  }
  // Corner directions offset by ±h across and down, one unit along -Z.
  void Corners(float h)
  {
    const float d[4][2] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
    for (int c = 0; c < 4; c++) {
      Ray.CornerDirections[c][0] = d[c][0];
      Ray.CornerDirections[c][1] = d[c][1];
      Ray.CornerDirections[c][2] = -1;
    }
    Ray.CornersValid = 1;
  }
  // A one-layer shape whose slot table puts its first `slots` textures in
  // layer 0, and a material of 1 × 1 gray textures, each with the sampler
  // given (null: the plain lookup).
  void Textured(int64_t slots, const std::vector<std::pair<uint8_t, Y3dTextureSampler>> &textures)
  {
    G = Shape(UnitTriangle(), nullptr, 0, true, 1);
    G->textureSlots = (int16_t *)calloc((size_t)slots, sizeof(int16_t));
    G->textureSlotCount = slots;
    Mat = Y3dMaterial_New(nullptr);
    Mat->Header.RefCnt = 1;
    for (const auto &[gray, sampler] : textures) {
      Y3d2DTexture *t = NewTexture();
      Y3dImage *image = NewImage<uint8_t>(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, {gray});
      Y3d2DTexture_SetImage(t, image);
      _Y_Delete(&image->Image.Header);
      t->Sampler = sampler;
      Y3dMaterial_AppendTexture(Mat, t);
      _Y_Delete(&t->Header);
    }
  }
};

// Without normal, tangent and colour attributes: the face normal, the
// tangent by the 0.75 rule, white, no normal derivatives.
TEST_F(SurfaceSample, TheTangentRuleAndDefaults)
{
  G = Shape(UnitTriangle(), nullptr, 0, false);
  // Up to |Ny| = 0.75 the tangent is (-Nz, 0, Nx), beyond it (Ny, -Nx, 0),
  // normalised; the normal lies in the XY plane.
  const float nx76 = sqrtf(1 - 0.76f * 0.76f);
  struct Case {
    float Ny;
    P3 Tangent;
  } cases[] = {{0.75f, {0, 0, 1}}, {0.76f, {0.76f, -nx76, 0}}};
  for (const Case &c : cases) {
    const float n[3] = {sqrtf(1 - c.Ny * c.Ny), c.Ny, 0};
    memcpy(G->triangles[0].faceNormal, n, sizeof n);
    Sample(0.2f, 0.2f, 0, 0);
    EXPECT_EQ(std::vector<float>(S.Normal, S.Normal + 3), std::vector<float>(n, n + 3));
    for (int a = 0; a < 3; a++)
      EXPECT_NEAR(S.Tangent[a], c.Tangent[a], 1e-6) << c.Ny << " " << a;
    EXPECT_EQ(std::vector<float>(S.VertexColor, S.VertexColor + 4), (std::vector<float>(4, 1)));
  }
}

// The pixel's corner rays give the footprint; corners beyond an edge are
// clamped to it, so the footprint shrinks there.
TEST_F(SurfaceSample, FootprintsFromCornerRaysWithClampedBarycentrics)
{
  G = Shape(UnitTriangle(), nullptr, 0, true, 1);
  Corners(0.1f);
  Sample(0.3f, 0.3f, 1, 1);
  EXPECT_NEAR(S.Layers[0].U, 0.3f, 1e-6);
  EXPECT_NEAR(S.Layers[0].FootprintU, 0.2f, 1e-5);
  EXPECT_NEAR(S.Layers[0].FootprintV, 0.2f, 1e-5);
  // At x = 0.05 the left corners fall at x = -0.05, clamped to 0.
  memset(&Ray, 0, sizeof Ray);
  Corners(0.1f);
  Sample(0.05f, 0.3f, 1, 1);
  EXPECT_NEAR(S.Layers[0].FootprintU, 0.15f, 1e-5);
  EXPECT_NEAR(S.Layers[0].FootprintV, 0.2f, 1e-5);
  // Sub-samples through their own directions.
  memset(&Ray, 0, sizeof Ray);
  Corners(0.1f);
  const float subs[2][3] = {{0.01f, 0.02f, -1}, {-0.5f, 0.03f, -1}};
  memcpy(Ray.SubSampleDirections, subs, sizeof subs);
  Sample(0.3f, 0.3f, 1, 1, 2);
  EXPECT_EQ(S.Layers[0].NumOfSubSamples, 2);
  EXPECT_NEAR(S.Layers[0].SubSamples[0].U, 0.31f, 1e-5);
  EXPECT_NEAR(S.Layers[0].SubSamples[0].V, 0.32f, 1e-5);
  EXPECT_EQ(S.Layers[0].SubSamples[1].U, 0.0f); // clamped to the edge
  // No differentials: no footprint, no sub-samples, no normal derivatives.
  memset(&Ray, 0, sizeof Ray);
  Sample(0.3f, 0.3f, 0, 1, 2);
  EXPECT_EQ(S.Layers[0].FootprintU, 0.0f);
  EXPECT_EQ(S.Layers[0].NumOfSubSamples, 0);
  EXPECT_EQ(std::vector<float>(Nd, Nd + 8), std::vector<float>(8, 0));
}

// The differentials move to the hit along the ray: a ray one unit from the
// plane, with its direction changing by (1, 0, 0) per x, moves the hit by
// (1, 0, 0) per x even though the plane misses the world origin.
TEST_F(SurfaceSample, DifferentialsMoveToTheHit)
{
  G = Shape(UnitTriangle(), nullptr);
  Ray.dDdx[0] = 1;
  Ray.dDdy[1] = 2;
  Ray.DifferentialsValid = 1;
  Sample(0.3f, 0.3f, 1, 0);
  EXPECT_EQ(std::vector<float>(Ray.dOdx, Ray.dOdx + 3), (std::vector<float>{1, 0, 0}));
  EXPECT_EQ(std::vector<float>(Ray.dOdy, Ray.dOdy + 3), (std::vector<float>{0, 2, 0}));
}

// The barycentric derivatives at the hit serve two readers: the footprint
// from the texture coordinates (no corner rays, a mapper without MapPoint)
// and the derivatives of a mirror's shading normal. Each case moves the
// ray's origin by one pixel and compares with the change of the result
// itself, so both fail when the derivatives go missing.
TEST_F(SurfaceSample, BarycentricDerivativesReachTheirReaders)
{
  static const bool shaders = (Y3d_AddBuiltInShaders(), true);
  (void)shaders;
  // Texture coordinates equal to x, y: a step of (0.01, 0) across and
  // (0, 0.02) down covers 0.01 of U and 0.02 of V.
  G = Shape(UnitTriangle(), nullptr, 0, true, 1);
  float optics[Y3DOPTICS_DATA_FLOATS] = {};
  optics[Y3DOPTICS_SX] = optics[Y3DOPTICS_SY] = 1;
  Y3dCamera camera = {};
  camera.OpticsData = optics;
  Ray.dOdx[0] = 0.01f;
  Ray.dOdy[1] = 0.02f;
  Ray.DifferentialsValid = 1;
  Ray.Origin[0] = 0.3f, Ray.Origin[1] = 0.3f;
  Ray.Direction[2] = -1;
  S.Position[0] = S.Position[1] = 0.3f, S.Position[2] = -1;
  S.Distance = 1;
  _Y3dRTriangle_SampleD(nullptr, G, &G->triangles[0], 0.3f, 0.3f, &Ray, 1, Nd, &S, nullptr, 1,
                        0, &camera);
  EXPECT_NEAR(S.Layers[0].FootprintU, 0.01f, 1e-6);
  EXPECT_NEAR(S.Layers[0].FootprintV, 0.02f, 1e-6);
  _Y_Delete((YObject *)G);

  // A mirror whose second corner's normal leans toward +X: the normal's
  // derivative across is its change over a small step of x.
  G = Shape(UnitTriangle(), nullptr);
  const float lean[3] = {0.6f, 0, 0.8f};
  memcpy(G->triangles[0].vertexData + Y3DRTRIANGLE_VERTEX_BLOCK_SIZE, lean, sizeof lean);
  Mat = trace_scene::Material(Y3DSHADER_REFLECTIVE, 1);
  const float h = 1e-3f;
  float normals[2][3];
  for (int k = 0; k < 2; k++) {
    memset(&Ray, 0, sizeof Ray);
    Ray.dOdx[0] = 1;
    Ray.DifferentialsValid = 1;
    Sample(0.3f + (float)k * h, 0.3f, 1, 0);
    memcpy(normals[k], S.Normal, sizeof normals[k]);
  }
  for (int a = 0; a < 3; a++)
    EXPECT_NEAR(Nd[a], (normals[1][a] - normals[0][a]) / h, 2e-2) << a;
  EXPECT_GT(fabsf(Nd[0]), 0.1f);
}

// More layers than the sample holds: the first eight are mapped and
// nothing past them is written.
TEST_F(SurfaceSample, LayersBeyondEightAreLeftOut)
{
  G = Shape(UnitTriangle(), nullptr, 0, true, 10);
  S.TextureColors[0][0] = 42;
  const float p[3] = {0.3f, 0.3f, -1}, n[3] = {0, 0, 1};
  Y3dRTriangle_MapTextures(&G->triangles[0], p, n, nullptr, S.Layers, 0.3f, 0.3f);
  EXPECT_NEAR(S.Layers[7].U, 0.3f, 1e-6);
  EXPECT_EQ(S.TextureColors[0][0], 42);
}

// A material with more textures than the group's slot table lists: the
// listed one is looked up in its layer, the others get no layer and so
// transparent black, without reading past the table.
TEST_F(SurfaceSample, TexturesWithoutASlotGetNoLayer)
{
  Textured(1, {{128, nullptr}, {64, nullptr}});
  S.TextureColors[1][0] = 42;
  Sample(0.3f, 0.3f, 0, 0);
  EXPECT_EQ(std::vector<float>(S.TextureColors[0], S.TextureColors[0] + 4),
            (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(std::vector<float>(S.TextureColors[1], S.TextureColors[1] + 4),
            (std::vector<float>(4, 0.0f)));
}

// A material mixing a texture with a sampler and one without: the sampler
// alone gives its texture's colour, the plain lookup the other's.
int SamplerCalls = 0;
void ThreeQuartersGray(Y3d2DTexture *, const Y3dTextureSample *, int8_t, int8_t, Y3dTextureShading *,
                 float *rgba)
{
  SamplerCalls++;
  rgba[0] = rgba[1] = rgba[2] = 0.75f, rgba[3] = 1;
}

TEST_F(SurfaceSample, SamplersAndThePlainLookupShareAMaterial)
{
  Textured(2, {{64, ThreeQuartersGray}, {64, nullptr}});
  SamplerCalls = 0;
  Sample(0.3f, 0.3f, 0, 0);
  EXPECT_EQ(SamplerCalls, 1);
  EXPECT_EQ(std::vector<float>(S.TextureColors[0], S.TextureColors[0] + 4),
            (std::vector<float>{0.75f, 0.75f, 0.75f, 1}));
  EXPECT_EQ(std::vector<float>(S.TextureColors[1], S.TextureColors[1] + 4),
            (std::vector<float>{0.25f, 0.25f, 0.25f, 1}));
}

// ---- Lookups ----

class Lookups : public ::testing::Test {
protected:
  Y3dMaterial *M = nullptr;
  Y3dTextureMapper *Mapper = nullptr;
  Y3dSurfaceSample S;
  int16_t Layers[1] = {0};
  void SetUp() override
  {
    memset(&S, 0, sizeof S);
    M = Y3dMaterial_New(nullptr);
    M->Header.RefCnt = 1;
    Mapper = (Y3dTextureMapper *)YObject_New(&Y3dTextureMapper_class.Core);
    Mapper->Header.RefCnt = 1;
    Mapper->TilingS = Mapper->TilingT = Y3DWRAP_CLAMP;
  }
  void TearDown() override
  {
    _Y_Delete(&M->Header);
    _Y_Delete(&Mapper->Header);
  }
  void Texture(Y3dImage *image, int8_t magFilter)
  {
    Y3d2DTexture *t = NewTexture();
    Y3d2DTexture_SetImage(t, image);
    _Y_Delete(&image->Image.Header);
    t->MagFilter = magFilter;
    Y3dMaterial_AppendTexture(M, t);
    _Y_Delete(&t->Header);
  }
  std::vector<float> At(float u, float v)
  {
    S.Layers[0].U = u;
    S.Layers[0].V = v;
    YObject *mappers[1] = {&Mapper->Header};
    _Y3d_LightSampleTextures(M, mappers, Layers, &S);
    return std::vector<float>(S.TextureColors[0], S.TextureColors[0] + 4);
  }
};

TEST_F(Lookups, BilinearWeightsAndTexelCentres)
{
  Texture(NewImage<float>(2, 1, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, {0, 1}), 1);
  EXPECT_EQ(At(0.25f, 0.5f), (std::vector<float>{0, 0, 0, 1}));          // centre of texel 0
  EXPECT_EQ(At(0.5f, 0.5f), (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));   // between the two
  EXPECT_EQ(At(0.375f, 0.5f), (std::vector<float>{0.25f, 0.25f, 0.25f, 1}));
  EXPECT_EQ(At(Y3D_NO_TEXTURE_COORDINATE, 0.5f), (std::vector<float>{0, 0, 0, 0}));
}

// 8-bit components scale by 1/256, unsigned 16-bit by 1/65536.1 and signed
// 16-bit by 1/32768.1, in both lookups.
TEST_F(Lookups, ComponentScales)
{
  Texture(NewImage<uint8_t>(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, {255}), 1);
  Texture(NewImage<uint16_t>(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_UINT16, {65535}), 0);
  Texture(NewImage<int16_t>(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_INT16, {-32768}), 1);
  int16_t layers[3] = {0, 0, 0};
  S.Layers[0].U = S.Layers[0].V = 0.5f;
  YObject *mappers[1] = {&Mapper->Header};
  _Y3d_LightSampleTextures(M, mappers, layers, &S);
  EXPECT_EQ(S.TextureColors[0][0], 0.99609375f);
  EXPECT_EQ(S.TextureColors[1][0], (float)(65535 * 1.525876577947116e-05));
  EXPECT_EQ(S.TextureColors[2][0], (float)(-32768 * 3.0517484993026757e-05));
}

// More textures than the sample holds: the first sixteen are looked up and
// nothing past their colours is written.
TEST_F(Lookups, TexturesBeyondSixteenAreLeftOut)
{
  std::vector<int16_t> layers(Y3DSAMPLE_MAX_TEXTURES + 2, 0);
  for (size_t t = 0; t < layers.size(); t++)
    Texture(NewImage<uint8_t>(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, {(uint8_t)(16 * t)}), 0);
  S.Layers[0].U = S.Layers[0].V = 0.5f;
  S.Tangent[0] = 42;
  YObject *mappers[1] = {&Mapper->Header};
  _Y3d_LightSampleTextures(M, mappers, layers.data(), &S);
  EXPECT_EQ(S.TextureColors[Y3DSAMPLE_MAX_TEXTURES - 1][0], 240 / 256.0f);
  EXPECT_EQ(S.Tangent[0], 42);
}

// The modulation of a material with more textures than the sample holds reads
// one colour per texture: the sample's sixteen, then transparent black.
TEST_F(Lookups, ColoursForEveryTextureOfTheMaterial)
{
  for (int t = 0; t < Y3DSAMPLE_MAX_TEXTURES + 2; t++)
    Texture(NewImage<uint8_t>(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, {0}), 0);
  for (int t = 0; t < Y3DSAMPLE_MAX_TEXTURES; t++)
    S.TextureColors[t][0] = S.TextureColors[t][3] = (float)(t + 1);
  const float *colors = _Y3dSurfaceSample_TextureColors(M, &S);
  for (int t = 0; t < Y3DSAMPLE_MAX_TEXTURES + 2; t++) {
    const float expected = t < Y3DSAMPLE_MAX_TEXTURES ? (float)(t + 1) : 0.0f;
    EXPECT_EQ(colors[4 * t], expected) << t;
    EXPECT_EQ(colors[4 * t + 3], expected) << t;
  }
}

// The first buffer in the order wins: RGBA before GRAY.
TEST_F(Lookups, FormatOrder)
{
  Y3dImage *image = NewImage<uint8_t>(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, {128});
  YpImage_PixelBufferAdd(&image->Image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, YpCREATE_ALLOCATE, nullptr);
  YpPixelBuffer *rgba =
      YpImage_PixelBufferByFormat(&image->Image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0, nullptr);
  const uint8_t texel[4] = {64, 32, 16, 255};
  memcpy(rgba->Data, texel, 4);
  Texture(image, 0);
  EXPECT_EQ(At(0.5f, 0.5f), (std::vector<float>{0.25f, 0.125f, 0.0625f, 255 / 256.0f}));
}

// The nearest lookup reads no float gray pixels: it says so and yields
// opaque black, where the bilinear lookup reads them; beside a format it
// reads, it works.
TEST_F(Lookups, NoNearestLookupOfFloatGray)
{
  Texture(NewImage<float>(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, {0.5f}), 0);
  Texture(NewImage<float>(1, 1, YpPIXEL_GRAYA, 2, YRESTYPE_FLOAT32, {0.5f, 0.5f}), 0);
  Y3dImage *both = NewImage<float>(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, {0.5f});
  YpPixelBuffer *bytes = nullptr;
  YpImage_PixelBufferAdd(&both->Image, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, YpCREATE_ALLOCATE, &bytes);
  bytes->Data[0] = 128;
  Texture(both, 0);
  int16_t layers[3] = {0, 0, 0};
  S.Layers[0].U = S.Layers[0].V = 0.5f;
  YObject *mappers[1] = {&Mapper->Header};
  auto colour = [&](int t) { return std::vector<float>(S.TextureColors[t], S.TextureColors[t] + 4); };

  testing::internal::CaptureStdout();
  _Y3d_LightSampleTextures(M, mappers, layers, &S);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(colour(0), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(colour(1), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(colour(2), (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
  const std::string line = "_Y3d_ImageColorNearest_AUTO_RGBAf32() ";
  EXPECT_EQ(printed.rfind(line, 0), 0u) << printed;
  EXPECT_NE(printed.find("\n" + line), std::string::npos) << printed;
  EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos) << printed;

  M->Textures[0]->MagFilter = M->Textures[1]->MagFilter = 1;
  _Y3d_LightSampleTextures(M, mappers, layers, &S);
  EXPECT_EQ(colour(0), (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(colour(1), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
}

// Wrapping takes floor, then OpenGL's REPEAT and MIRRORED_REPEAT.
TEST_F(Lookups, WrapModes)
{
  Texture(NewImage<float>(4, 1, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, {0, 1, 2, 3}), 1);
  struct Case {
    uint8_t Tiling;
    float X;    // in texels
    float Gray;
  } cases[] = {
      {Y3DWRAP_REPEAT, -0.5f, 3},           {Y3DWRAP_REPEAT, -1.5f, 2},
      {Y3DWRAP_REPEAT, 4.5f, 0},            {Y3DWRAP_MIRRORED_REPEAT, -0.5f, 0},
      {Y3DWRAP_MIRRORED_REPEAT, 4.5f, 3},   {Y3DWRAP_MIRRORED_REPEAT, -4.5f, 3},
      {Y3DWRAP_CLAMP, -3.5f, 0},            {Y3DWRAP_CLAMP, 9.5f, 3},
  };
  for (const Case &c : cases) {
    Mapper->TilingS = c.Tiling;
    EXPECT_EQ(At(c.X / 4, 0.5f)[0], c.Gray) << (int)c.Tiling << " " << c.X;
  }
}

} // namespace surface_sample_test
