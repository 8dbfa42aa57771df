// Whole pictures of the "Ray-tracer" plug-in, byte for byte: small fixed
// scenes (closed sphere meshes on a floor under point lights and an
// emitting panel, hard and soft shadows, anti-aliasing passes, back-face
// culling, mirror reflection and refraction) rendered and compared with the
// hashes of every image the frame writes. The accelerators and the frame
// loop may be made faster in any way that keeps every hit and every shadow
// answer: these pictures must not change by a single bit.
//
// The reference hashes were made by rendering each case with this file's
// code and printing the hashes it reports on a mismatch (a reference of 0
// always mismatches); a change that must alter a picture re-makes the
// reference of that case the same way. Re-made so far: the shadow images,
// once point lights that reach a point counted toward its visibility; the
// jittered passes, once a sample's numbers followed its pixel and pass
// instead of what its worker had traced before (which made them differ
// from run to run on more than one worker).
#include "render/PluginTest.h"
#include "yrender/RayTrace.h"
#include "yrender/Sampling.h"

#include <stdio.h>

#include <optional>
#include <string>

namespace raytracer_pictures_test {

using namespace plugin_scene;

// FNV-1a over the bytes.
uint64_t _Hash(const void *data, size_t bytes)
{
  uint64_t h = 14695981039346656037ull;
  for (size_t i = 0; i < bytes; i++)
    h = (h ^ ((const uint8_t *)data)[i]) * 1099511628211ull;
  return h;
}

// The hashes of the displayed bytes, the blended float colours, the shadow
// image and the depth image of a frame.
struct Hashes {
  uint64_t Bytes = 0, Floats = 0, Shadow = 0, Depth = 0;
  bool operator==(const Hashes &) const = default;
};

std::string _Text(const Hashes &h)
{
  char text[128];
  snprintf(text, sizeof text, "{0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull}",
           (unsigned long long)h.Bytes, (unsigned long long)h.Floats,
           (unsigned long long)h.Shadow, (unsigned long long)h.Depth);
  return text;
}

enum SceneKind {
  LAMPS, // a sphere on the floor under a point light and an emitting panel
  PAIR,  // two spheres, a soft-shadowing and an unshadowed point light
  GLASS, // a mirror sphere and a glass sphere on the floor under a point light,
         // reflections on: the primary hits' reflected and refracted rays
};

struct Case {
  const char *Name;
  SceneKind Scene;
  int32_t W, H;
  int32_t AntiAliasing;
  bool Transparency;
  bool OneWorker; // the frame on a single worker thread
  Hashes Reference;
};

class RayTracerPictures : public plugin_test::PluginTest {
protected:
  std::vector<void *> Held;

  void SetUp() override
  {
    // The area lights' jittered tiles come from the C generator: the same
    // tiles whatever ran before in this process.
    Y3d_SamplingTilesFree();
    srand(1);
    PluginTest::SetUp();
  }
  void TearDown() override
  {
    for (void *object : Held)
      renderer_test::Release(object);
    Y3d_SamplingTilesFree();
    PluginTest::TearDown();
  }
  Y3dMaterial *Material(float r, float g, float b)
  {
    Y3dMaterial *m = Lambert(r, g, b);
    Held.push_back(m);
    return m;
  }
  void Lamp(P3 at, float shadowBrightness)
  {
    auto *lamp = (Y3dLight *)scene_test::NewObject(&Y3dLight_class);
    lamp->Color.R = lamp->Color.G = lamp->Color.B = 0.8f;
    lamp->ShadowBrightness = shadowBrightness;
    Y3dModel_AppendObject(Model("Lamp", at), &lamp->Object);
    Held.push_back(lamp);
  }
  void Build(SceneKind kind)
  {
    Y3dMaterial *grey = Material(0.7f, 0.7f, 0.7f);
    AddRectangle(Model("Floor", {0, 0, 0}), grey, -1.4f, -8, 8, -20, 0, true);
    if (kind == LAMPS) {
      AddSphere(Model("Sphere", {0, 0, -6}), Material(0.8f, 0.2f, 0.2f), 1, 48, 24);
      Y3dMaterial *emitter = Material(0, 0, 0);
      emitter->Shader->Emission.R = emitter->Shader->Emission.G = emitter->Shader->Emission.B = 4;
      emitter->Light.NumOfSamples = 64;
      AddRectangle(Model("Panel", {0, 0, 0}), emitter, 5, -1, 1, -7, -5, false);
      Lamp({2.5f, 5, -8.5f}, 0);
    } else if (kind == GLASS) {
      Y3dMaterial *mirror = Material(0.2f, 0.2f, 0.25f);
      Y3dShader *m = mirror->Shader;
      m->Reflective.R = m->Reflective.G = m->Reflective.B = 1;
      m->Reflectivity = 0.6f;
      AddSphere(Model("Mirror", {-1.1f, -0.2f, -7}), mirror, 1.2f, 48, 24);
      Y3dMaterial *glass = Material(0.1f, 0.1f, 0.1f);
      Y3dShader *g = glass->Shader;
      g->Transparent.R = g->Transparent.G = g->Transparent.B = 1;
      g->Transparency = 0.7f;
      g->RefractiveIndices.R = g->RefractiveIndices.G = g->RefractiveIndices.B = 1.45f;
      AddSphere(Model("Glass", {1.2f, 0.1f, -6}), glass, 1, 40, 20);
      Lamp({-3, 6, -3}, 0);
    } else {
      AddSphere(Model("Left", {-0.9f, -0.3f, -7}), Material(0.2f, 0.7f, 0.3f), 1.1f, 64, 32);
      AddSphere(Model("Right", {1.2f, 0.4f, -8.5f}), Material(0.3f, 0.3f, 0.9f), 1.3f, 40,
                20);
      Lamp({-4, 6, -2}, 0.3f);
      Lamp({5, 3, -4}, 1);
    }
  }
  Hashes Render(const Case &c)
  {
    Y3dRendererClass *cls = Class();
    Y3dRenderer *r = renderer_test::Hold(Y3dRenderer_New(cls));
    r->ImageSpecs.Width = c.W;
    r->ImageSpecs.Height = c.H;
    r->AntiAliasingSamples = c.AntiAliasing;
    r->Transparency = c.Transparency;
    r->Reflections = c.Scene == GLASS;
    {
      std::optional<renderer_test::OneProcessor> one;
      if (c.OneWorker)
        one.emplace();
      EXPECT_EQ(cls->RenderFrame(nullptr, r, S, Camera, CameraModel, nullptr), 0);
      YThreads_WaitForFinish(&r->Threads);
    }
    EXPECT_EQ(r->PixelsDone, (int64_t)c.W * c.H * c.AntiAliasing);
    const size_t n = (size_t)c.W * c.H;
    auto data = [&](YpImage *image, int32_t type, int32_t channels, int32_t component) {
      YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, type, channels, component, 0, nullptr);
      return b ? b->Data : nullptr;
    };
    Hashes h;
    h.Bytes = _Hash(data(r->ImageDraw, YpPIXEL_RGBA, 4, YRESTYPE_UINT8), 4 * n);
    h.Floats = _Hash(data(r->ImageDraw, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32), 4 * n * sizeof(float));
    h.Shadow = _Hash(data(r->Images[1], YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32), n * sizeof(float));
    h.Depth = _Hash(data(r->Images[3], YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32), n * sizeof(float));
    Y3dRenderer_Stop(r);
    renderer_test::Release(r);
    return h;
  }
};

const Case kCases[] = {
    {"lamps", LAMPS, 96, 72, 1, true, false,
     {0x7036bfcf320b8204ull, 0xa7b441b482fa59c3ull, 0xfec86e8b1f9e9ddcull, 0x665fb29f8837fdffull}},
    {"lamps, 4 passes", LAMPS, 96, 72, 4, true, false,
     {0x004e7cfac6b57cacull, 0xcefe3ad2e35b52edull, 0x3c92e3257377cf1eull, 0xfdb38dc779995af4ull}},
    {"lamps, 4 passes on one worker", LAMPS, 96, 72, 4, true, true,
     {0x004e7cfac6b57cacull, 0xcefe3ad2e35b52edull, 0x3c92e3257377cf1eull, 0xfdb38dc779995af4ull}},
    {"pair", PAIR, 101, 77, 1, true, false,
     {0x5a4dcd3b13b1e753ull, 0x2516f4df92ba7475ull, 0xab9a2092f77b02c8ull, 0xcf52f93beeee39c0ull}},
    {"pair, back faces culled", PAIR, 101, 77, 1, false, false,
     {0x5a4dcd3b13b1e753ull, 0x2516f4df92ba7475ull, 0xab9a2092f77b02c8ull, 0xcf52f93beeee39c0ull}},
    {"mirror and glass", GLASS, 97, 73, 1, true, false,
     {0xb6a3938baa254180ull, 0x2baab5cfb04c1c89ull, 0xa7a72ba0a167c868ull, 0xb22ace6eb1b88ad9ull}},
    {"mirror and glass, 4 passes", GLASS, 97, 73, 4, true, false,
     {0x20dfa20c91112de4ull, 0x3d0e63c0937e17aaull, 0xe80f9beb442b024full, 0xece0ffa416e80bf9ull}},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.Name; }

class Pictures : public RayTracerPictures, public ::testing::WithParamInterface<Case> {};

TEST_P(Pictures, StayTheSameByteForByte)
{
  const Case &c = GetParam();
  Build(c.Scene);
  const Hashes h = Render(c);
  EXPECT_TRUE(h == c.Reference) << c.Name << ": " << _Text(h);
}

INSTANTIATE_TEST_SUITE_P(RayTracer, Pictures, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                           std::string name;
                           for (const char *p = info.param.Name; *p; p++)
                             if (isalnum((unsigned char)*p))
                               name += *p;
                           return name;
                         });

} // namespace raytracer_pictures_test
