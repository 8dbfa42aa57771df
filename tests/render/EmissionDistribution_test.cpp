// Emission distributions of textured area lights: the table of accepted
// texels drawn from the generator seeded with 42 (positions, normals,
// colours, cumulative sums), its repeatability, the acceptance draw, the
// reduced and blurred copy of a texture and its sharing with the drawing
// material, every texture prepared before the first build, and the
// warnings of a missing image and an unread pixel format.
#include "render/LightsTest.h"
#include "scene/TextureTest.h"
#include "yrender/Shading.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace emission_distribution_test {

float AcceptanceWeight = 1;

// The plane z = 1 over [-1, 1]² seen along +Z.
int _InvMap(Y3dTextureMapper *, const float st[2], Y3dTextureMapperInvMap *out)
{
  out->Point[0] = 2 * st[0] - 1, out->Point[1] = 2 * st[1] - 1, out->Point[2] = 1;
  out->Direction[0] = out->Direction[1] = 0, out->Direction[2] = 1;
  out->Weight = AcceptanceWeight;
  return 0;
}

constexpr double kUnit = 2.3283064365386963e-10;

class EmissionDistribution : public renderer_test::RayTracerTest {
protected:
  Y3dTextureMapperClass MapperClass = {};
  std::vector<Y3dTextureMapper *> Mappers;
  Y3dRPolyGroup *G = nullptr;
  Y3dMaterial *M = nullptr;

  void SetUp() override
  {
    RayTracerTest::SetUp();
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    R->NumOfSpectralSamples = 3;
    AcceptanceWeight = 1;
    MapperClass = Y3dTextureMapper_class;
    MapperClass.InvMapPoint = _InvMap;
    M = lights_test::Emitter(2, 0, 16);
  }
  void TearDown() override
  {
    for (size_t i = 0; G && i < Mappers.size(); i++)
      G->Base.TextureMappers[i] = nullptr;
    for (Y3dTextureMapper *m : Mappers) {
      m->Header.Class = &Y3dTextureMapper_class.Core;
      _Y_Delete(&m->Header);
    }
    Mappers.clear();
    G = nullptr;
    if (M)
      _Y_Delete(&M->Header);
    M = nullptr;
    RayTracerTest::TearDown();
  }
  static YpImage *Image(int64_t w, int64_t h, int32_t type, int32_t channels, int32_t component,
                        float value)
  {
    auto *image = (Y3dImage *)YpImage_NewC(&Y3dImage_class, w, h, type, channels, component, 1);
    YpPixelBuffer *b = image->Image.PixelBuffers[0];
    for (int64_t i = 0; i < w * h * channels; i++)
      if (component == YRESTYPE_UINT8)
        b->Data[i] = (uint8_t)value;
      else
        ((float *)b->Data)[i] = value;
    return &image->Image;
  }
  // A texture of M with the image, its output into "Emission" at factor.
  static Y3d2DTexture *AddTexture(Y3dMaterial *m, YpImage *image, float factor = 1,
                                  int16_t divider = 0)
  {
    Y3d2DTexture *t = texture_test::NewTexture();
    Y3dMaterial_AppendTexture(m, t);
    _Y_Delete(&t->Header);
    if (image)
      Y3d2DTexture_SetImage(t, (Y3dImage *)image);
    t->CDFImageSizeDivider = divider;
    if (Y3dTextureBlender *b = texture_test::BlenderOf(t, "Emission"))
      b->Factor = factor;
    return t;
  }
  // The render shape of M, one mapper per texture, a light made for it.
  void Light(bool inverse = true)
  {
    const int64_t n = M->Textures_Count;
    G = trace_scene::Shape(trace_scene::Square(-1, -1, 1, 1, 1, false), M, 0, true, (int)n);
    G->textureSlots = (int16_t *)calloc((size_t)n + 1, sizeof(int16_t));
    G->textureSlotCount = n;
    MapperClass.InvMapPoint = inverse ? _InvMap : nullptr;
    for (int64_t i = 0; i < n; i++) {
      auto *mapper = (Y3dTextureMapper *)YObject_New(&Y3dTextureMapper_class.Core);
      mapper->Header.RefCnt = 1;
      mapper->Header.Class = &MapperClass.Core;
      Mappers.push_back(mapper);
      G->Base.TextureMappers[i] = &mapper->Header;
      G->textureSlots[i] = (int16_t)i;
    }
    trace_scene::SetShapes(R, {G});
    Y3dScene_CollectAreaLights(nullptr, R, 1);
  }
  const Y3dEmitterSample *Table(int i = 0) const
  {
    return (const Y3dEmitterSample *)Mappers[(size_t)i]->Distribution;
  }
  int64_t Count(int i = 0) const { return Mappers[(size_t)i]->Distribution_Count; }
  Y3dAreaLight *AreaLight() const { return (Y3dAreaLight *)G->areaLight; }
};

TEST_F(EmissionDistribution, AcceptedTexelsFromTheSeededGenerator)
{
  // Texels of 0.5, 1, 0, 2 (grey): the table runs row by row.
  YpImage *image = Image(2, 2, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 0);
  const float grey[4] = {0.5f, 1, 0, 2};
  for (int i = 0; i < 4; i++)
    for (int k = 0; k < 3; k++)
      ((float *)image->PixelBuffers[0]->Data)[3 * i + k] = grey[i];
  AddTexture(M, image);
  Light();
  ASSERT_EQ(Count(), 4);
  const Y3dEmitterSample *e = Table();
  YRandom random;
  Y_RandomInit(42, &random);
  const double S = 3.5;
  double running = 0;
  for (int i = 0; i < 4; i++) {
    const int64_t c = i % 2, r = i / 2;
    EXPECT_EQ(e[i].Column, c);
    EXPECT_EQ(e[i].Row, r);
    const float u1 = (float)(YRandom_Next(&random) * kUnit);
    const float u2 = (float)(YRandom_Next(&random) * kUnit);
    YRandom_Next(&random); // the acceptance draw
    // The image's top row lies at the top of texture space.
    EXPECT_FLOAT_EQ(e[i].Position[0], 2 * ((u1 + (float)c) / 2) - 1);
    EXPECT_FLOAT_EQ(e[i].Position[1], 2 * ((u2 + (float)(1 - r)) / 2) - 1);
    EXPECT_EQ(e[i].Normal[2], -1);
    running += grey[i];
    EXPECT_FLOAT_EQ(e[i].Cumulative, (float)(running / S));
    // colour / luminance × 4 S / K
    EXPECT_FLOAT_EQ(e[i].Color[0], grey[i] > 0 ? (float)(4 * S / 4) : 0);
  }
  EXPECT_EQ(e[3].Cumulative, 1);
  for (int k = 0; k < 3; k++)
    EXPECT_EQ(AreaLight()->Emission[k], 2);

  // Built again from the same input: the same table.
  std::vector<Y3dEmitterSample> first(e, e + 4);
  G->changeStamp = -1;
  _AreaLightUpdate(R, G);
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(memcmp(first.data(), Table(), 4 * sizeof(Y3dEmitterSample)), 0);
}

TEST_F(EmissionDistribution, AcceptanceDrawAndPixelFormats)
{
  struct Case {
    const char *What;
    int32_t Type, Channels, Component;
    float Value, Expected;
  } cases[] = {
      {"RGBA float", YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 0.25f, 0.25f},
      {"RGB float", YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 0.25f, 0.25f},
      {"RGBA 8-bit", YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 100, 100 * 0.0039215f},
      {"RGB 8-bit in four bytes", YpPIXEL_RGB, 4, YRESTYPE_UINT8, 100, 100 * 0.0039215f},
  };
  for (const Case &c : cases) {
    AcceptanceWeight = 0.5f;
    AddTexture(M, Image(16, 16, c.Type, c.Channels, c.Component, c.Value));
    Light();
    // Exactly the texels whose third draw lies at or below the weight.
    YRandom random;
    Y_RandomInit(42, &random);
    int64_t accepted = 0;
    for (int i = 0; i < 256; i++) {
      YRandom_Next(&random), YRandom_Next(&random);
      accepted += 0.5f >= (float)(YRandom_Next(&random) * kUnit);
    }
    ASSERT_EQ(Count(), accepted) << c.What;
    ASSERT_GT(accepted, 64) << c.What;
    const Y3dEmitterSample *e = Table();
    const float L = (float)((3.0 * c.Expected) * 0.333333333);
    EXPECT_FLOAT_EQ(e[accepted - 1].Cumulative, 1) << c.What;
    EXPECT_FLOAT_EQ(e[0].Cumulative, 1.0f / (float)accepted) << c.What;
    EXPECT_FLOAT_EQ(e[0].Color[1], (float)(c.Expected / L * 4.0 * L)) << c.What;
    TearDown(); // and afresh for the next case and the fixture's tear-down
    SetUp();
  }
}

TEST_F(EmissionDistribution, NothingBuiltOrAllZero)
{
  struct Case {
    const char *What;
    float Value, Factor, Cutoff;
    bool Inverse;
    int64_t Records;
  } cases[] = {
      {"a black texture: records with cumulative 0", 0, 1, 0, true, 4},
      {"no output into the emission", 1, 0, 0, true, 0},
      {"a mapper without an inverse mapping", 1, 1, 0, false, 0},
      {"a cut-off angle", 1, 1, 30, true, 0},
  };
  for (const Case &c : cases) {
    M->Light.CutoffAngle = c.Cutoff;
    AddTexture(M, Image(2, 2, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, c.Value), c.Factor);
    Light(c.Inverse);
    EXPECT_EQ(Count(), c.Records) << c.What;
    for (int64_t i = 0; i < c.Records; i++) {
      EXPECT_EQ(Table()[i].Cumulative, 0) << c.What;
      EXPECT_EQ(Table()[i].Color[0], 0) << c.What;
    }
    EXPECT_EQ(AreaLight()->Emission[0], 2) << c.What; // copied in every case
    TearDown();
    SetUp();
  }
}

TEST_F(EmissionDistribution, EveryTexturePreparedBeforeTheFirstBuild)
{
  // Both textures' factors come from their outputs: the second must have
  // its factor when the first build runs.
  AddTexture(M, Image(2, 2, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1), 1);
  AddTexture(M, Image(4, 2, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1), 3);
  Light();
  EXPECT_EQ(M->Textures[1]->EmissionFactor, 3);
  EXPECT_EQ(Count(0), 4);
  EXPECT_EQ(Count(1), 8);
}

TEST_F(EmissionDistribution, WarningsEndOrEmptyTheBuild)
{
  // A texture without an image ends the update before the emission copy.
  AddTexture(M, Image(2, 2, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1));
  AddTexture(M, nullptr);
  testing::internal::CaptureStdout();
  Light();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("LTexture->Image is NULL"), std::string::npos);
  EXPECT_EQ(AreaLight()->Emission[0], 0);
  EXPECT_EQ(Count(0), 0);
  TearDown();
  // A format the table does not read: the warning and an empty table.
  SetUp();
  AddTexture(M, Image(2, 2, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, 9));
  testing::internal::CaptureStdout();
  Light();
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("_RPolyGroupUpdate3D_CDF"), std::string::npos);
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos);
  EXPECT_EQ(Count(0), 0);
  EXPECT_EQ(AreaLight()->Emission[0], 2);
}

TEST_F(EmissionDistribution, ReducedCopyByTheDivider)
{
  struct Case {
    int64_t W, H;
    int16_t Divider;
    const char *Diagnostic; // null: none printed
    int64_t CopyW, CopyH;   // 0: the texture image itself
  } cases[] = {
      {1024, 512, 4, "4  256 x 128", 256, 128},
      {64, 32, 1, nullptr, 0, 0},
      {64, 32, 0, nullptr, 0, 0},
      {8, 8, 8, "8  1 x 1", 0, 0},
      {8, 4, 4, "4  2 x 1", 0, 0},
  };
  for (const Case &c : cases) {
    // The drawing material of the source poly group gets the copy too.
    Y3dMaterial *D = Y3dMaterial_New(Y3dLambertShader_class);
    D->Header.RefCnt = 1;
    Y3d2DTexture *drawn = AddTexture(D, nullptr);
    Y3d2DTexture *t = AddTexture(M, Image(c.W, c.H, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1), 1,
                                 c.Divider);
    t->CDFImageBlurRadius = 150;
    auto *source = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
    source->Base.Header.RefCnt = 1;
    source->Material = D; // the poly group's reference
    D->Header.RefCnt++;
    testing::internal::CaptureStdout();
    const int64_t n = M->Textures_Count;
    G = trace_scene::Shape(trace_scene::Square(-1, -1, 1, 1, 1, false), M, 0, true, (int)n);
    G->polyGroup = source;
    G->textureSlots = (int16_t *)calloc(1, sizeof(int16_t));
    G->textureSlotCount = 1;
    trace_scene::SetShapes(R, {G});
    Y3dScene_CollectAreaLights(nullptr, R, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(t->CDFRefImage, nullptr);
    if (c.Diagnostic) {
      EXPECT_NE(out.find("Div"), std::string::npos) << c.W;
      EXPECT_NE(out.find(c.Diagnostic), std::string::npos) << out;
    } else
      EXPECT_EQ(out.find("Div"), std::string::npos) << c.Divider;
    if (c.CopyW) {
      EXPECT_EQ(t->CDFRefImage->Width, c.CopyW);
      EXPECT_EQ(t->CDFRefImage->Height, c.CopyH);
      EXPECT_EQ(drawn->CDFRefImage, t->CDFRefImage);
      // A second light of the same drawing material shares the copy.
      Y3d2DTexture *again = AddTexture(M, Image(c.W, c.H, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1),
                                       1, c.Divider);
      Y3dMaterial_RemoveTexture(M, t);
      again->CDFRefImage = nullptr;
      G->changeStamp = -1;
      _AreaLightUpdate(R, G);
      EXPECT_EQ(again->CDFRefImage, drawn->CDFRefImage);
    } else {
      EXPECT_EQ(t->CDFRefImage, &t->Image->Image);
      EXPECT_EQ(drawn->CDFRefImage, nullptr);
    }
    _Y_Delete(&D->Header);
    TearDown();
    SetUp();
  }
}

} // namespace emission_distribution_test
