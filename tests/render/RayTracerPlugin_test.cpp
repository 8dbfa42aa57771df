// The "Ray-tracer" plug-in, loaded from the runnable tree as the programs
// load it: its class in the registry and in renderer sets, unloading while
// a frame runs, and whole frames of a scene built in memory (a sphere on a
// plane under a point light and an area light) checked against the
// sphere's analytic outline, its shadow and a second render; changes
// refresh the render shapes in place or rebuild them.
#include "render/PluginTest.h"
#include "yrender/RayTrace.h"

#include <sstream>
#include <string>

namespace raytracer_plugin_test {

using namespace plugin_scene;

constexpr int32_t kW = 320, kH = 240;
constexpr float kRadius = 1, kDistance = 6; // the sphere, straight ahead of the camera
constexpr float kFloor = -1.4f;             // the plane's height

class RayTracerPlugin : public plugin_test::PluginTest {
protected:
  Y3dModel *Sphere = nullptr;
  Y3dMaterial *Red = nullptr, *Grey = nullptr, *Emitter = nullptr;
  Y3dLight *Lamp = nullptr;
  std::vector<Y3dRenderer *> Renderers;

  void SetUp() override
  {
    PluginTest::SetUp();
    if (HasFatalFailure())
      return;
    Red = Lambert(0.8f, 0.2f, 0.2f);
    Grey = Lambert(0.7f, 0.7f, 0.7f);
    Emitter = Lambert(0, 0, 0);
    Emitter->Shader->Emission.R = Emitter->Shader->Emission.G = Emitter->Shader->Emission.B = 4;
    Sphere = Model("Sphere", {0, 0, -kDistance});
    AddSphere(Sphere, Red, kRadius, 96, 48);
    AddRectangle(Model("Floor", {0, 0, 0}), Grey, kFloor, -8, 8, -20, 0, true);
    AddRectangle(Model("Panel", {0, 0, 0}), Emitter, 5, -1, 1, -7, -5, false);
    // The lamp stands behind and to the right of the sphere, high up: the
    // sphere's shadow falls on the floor toward the front left.
    Lamp = (Y3dLight *)scene_test::NewObject(&Y3dLight_class);
    Lamp->Color.R = Lamp->Color.G = Lamp->Color.B = 1;
    Lamp->ShadowBrightness = 0;
    Y3dModel_AppendObject(Model("Lamp", {2.5f, 5, -8.5f}), &Lamp->Object);
  }
  void TearDown() override
  {
    for (Y3dRenderer *r : Renderers) {
      Y3dRenderer_Stop(r);
      renderer_test::Release(r);
    }
    for (void *held : {(void *)Red, (void *)Grey, (void *)Emitter, (void *)Lamp})
      if (held)
        renderer_test::Release(held);
    PluginTest::TearDown();
  }
  // A renderer of the plug-in's class for a kW × kH image, held by the test.
  Y3dRenderer *NewRenderer(int32_t antiAliasing = 1)
  {
    Y3dRenderer *r = renderer_test::Hold(Y3dRenderer_New(Class()));
    Renderers.push_back(r);
    r->ImageSpecs.Width = kW;
    r->ImageSpecs.Height = kH;
    r->AntiAliasingSamples = antiAliasing;
    return r;
  }
  int Render(Y3dRenderer *r)
  {
    const int result = Class()->RenderFrame(nullptr, r, S, Camera, CameraModel, nullptr);
    YThreads_WaitForFinish(&r->Threads);
    return result;
  }
  static const float *Pixels(YpImage *image, int32_t type, int32_t channels)
  {
    return (const float *)YpImage_PixelBufferByFormat(image, type, channels, YRESTYPE_FLOAT32, 0,
                                                      nullptr)
        ->Data;
  }
  static std::vector<float> Colors(Y3dRenderer *r)
  {
    const float *p = Pixels(r->ImageDraw, YpPIXEL_RGBA, 4);
    return std::vector<float>(p, p + 4 * kW * kH);
  }
  // The width of a pixel on the image plane at distance 1.
  static double PerPixel() { return 2 * tan(kFOV * 0.5 * M_PI / 180) / kH; }
  // Whether the pixel's hit lies on the sphere (about its centre).
  static bool OnSphere(const float *depth, int32_t x, int32_t y, float centreX = 0)
  {
    const float d = depth[(int64_t)y * kW + x];
    if (d > 1e29f)
      return false;
    double v[3] = {(x + 0.5 - kW / 2.0) * PerPixel(), (kH / 2.0 - y - 0.5) * PerPixel(), -1};
    const double l = sqrt(v[0] * v[0] + v[1] * v[1] + 1);
    const double p[3] = {v[0] / l * d - centreX, v[1] / l * d, v[2] / l * d + kDistance};
    return sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) < kRadius + 0.05;
  }
  // The radius in pixels of the sphere's outline on the image: R / sqrt(D² − R²)
  // on the image plane.
  static double OutlineRadius()
  {
    return kRadius / sqrt(kDistance * kDistance - kRadius * kRadius) / PerPixel();
  }
  // A point of the sphere lit by both lights and seen by the camera.
  static constexpr P3 kSphereTop = {0, 0.8f * kRadius, -kDistance + 0.6f * kRadius};

  // The mean red of the 5 × 5 pixels about the pixel.
  static float Mean(const std::vector<float> &colors, int64_t q)
  {
    float sum = 0;
    for (int64_t dy = -2; dy <= 2; dy++)
      for (int64_t dx = -2; dx <= 2; dx++)
        sum += colors[4 * (q + dy * kW + dx)];
    return sum / 25;
  }

  // The pixel whose centre looks at the world point (the camera at the
  // origin looks down -Z).
  static int64_t PixelAt(P3 p)
  {
    const int64_t x = (int64_t)floor(kW / 2.0 + (p[0] / -p[2]) / PerPixel());
    const int64_t y = (int64_t)floor(kH / 2.0 - (p[1] / -p[2]) / PerPixel());
    return y * kW + x;
  }
};

TEST_F(RayTracerPlugin, RegistersTheRayTracerClassThatRendererSetsMakeCurrent)
{
  Y3dRendererClass *cls = Class();
  ASSERT_NE(cls, nullptr);
  EXPECT_STREQ(Y3d_Plugins[0].Name, "Ray-tracer");
  EXPECT_EQ(cls->Core.SuperClass, &Y3dRayTracer_class.Core);
  EXPECT_GE(cls->Core.StructSize, (int64_t)sizeof(Y3dRayTracer));
  EXPECT_TRUE(cls->Core.Flags & 0x4); // active
  ASSERT_NE(cls->RenderFrame, nullptr);
  // The ray tracer's settings and defaults.
  YClass_CheckAllResources(&cls->Core);
  ASSERT_EQ(cls->Core.NumOfAllResources, 27 + 21);
  EXPECT_STREQ(cls->Core.AllResources[27 + 2].Name, "MaxRayDepth");
  Y3dRenderer *r = NewRenderer();
  const Y3dRayTracer *t = (const Y3dRayTracer *)r;
  EXPECT_EQ(r->AntiAliasingSamples, 1);
  EXPECT_EQ(t->MaxRayDepth, 12);
  EXPECT_TRUE(r->Shadows && r->Reflections && r->Transparency);
  EXPECT_EQ(Y3dRenderer_NSubPixels(r), 1);

  renderer_test::Register("GL");
  Y3dRendererSet *set = Y3dRendererSet_New();
  EXPECT_EQ(Y3dRendererSet_InitToRayTracer(set), 0);
  ASSERT_NE(set->Current, nullptr);
  EXPECT_EQ(set->Current->Header.Class, &cls->Core);
  renderer_test::Release(set);

  // Unloading deactivates the class; the record and its renderers stay.
  Module.Unload();
  EXPECT_EQ(Class(), cls);
  EXPECT_FALSE(cls->Core.Flags & 0x4);
  EXPECT_EQ(cls->RenderFrame, nullptr);
  // Loading again fills the same record.
  ASSERT_EQ(Module.Load(), 0);
  EXPECT_EQ(Class(), cls);
  EXPECT_TRUE(cls->Core.Flags & 0x4);
  EXPECT_NE(cls->RenderFrame, nullptr);
}

TEST_F(RayTracerPlugin, TheListOfTheRunnableTreeNamesIt)
{
  std::ifstream list(YLV_BIN_DIR "/Plugins/Plugins.list");
  std::stringstream text;
  text << list.rdbuf();
  EXPECT_NE(text.str().find("{\nName = Ray-tracer;\nObject = raytracer;\n}\n"), std::string::npos)
      << text.str();
}

// A frame that is still running when the plug-in unloads is stopped before
// the module goes, and nothing of the renderer points into it afterwards:
// also for a renderer made before the plug-in was loaded again, which its
// class's instance list no longer holds.
TEST_F(RayTracerPlugin, UnloadingStopsARunningFrame)
{
  Emitter->Light.NumOfSamples = 100000; // a slow frame
  for (const bool earlierLoad : {false, true}) {
    SCOPED_TRACE(earlierLoad ? "renderer of an earlier load" : "renderer of this load");
    Y3dRenderer *r = NewRenderer();
    if (earlierLoad) {
      Module.Unload();
      ASSERT_EQ(Module.Load(), 0);
    }
    ASSERT_EQ(Class()->RenderFrame(nullptr, r, S, Camera, CameraModel, nullptr), 0);
    Module.Unload();
    EXPECT_EQ(r->Threads.NumOfRunning, 0);
    EXPECT_NE(r->State.load() & Y3DRENDERER_STATE_MASK, Y3DRENDERER_RENDERING);
    EXPECT_EQ(((Y3dRayTracer *)r)->ShadeFunction, nullptr);
    EXPECT_EQ(((Y3dRayTracer *)r)->ShadeFunctionNoShadows, nullptr);
    ASSERT_EQ(Module.Load(), 0);
  }
}

TEST_F(RayTracerPlugin, FramesWithoutCameraImageOrShapes)
{
  EXPECT_EQ(Class()->RenderFrame(nullptr, nullptr, S, Camera, CameraModel, nullptr), YRES_NO_DATA);
  Y3dRenderer *gl = renderer_test::Hold(Y3dRenderer_New(renderer_test::Register("GL")));
  EXPECT_EQ(Class()->RenderFrame(nullptr, gl, S, Camera, CameraModel, nullptr),
            YRES_INCOMPATIBLE_DATA);
  renderer_test::Release(gl);
  Y3dRenderer *r = NewRenderer();
  EXPECT_EQ(Class()->RenderFrame(nullptr, r, S, nullptr, nullptr, nullptr), YRES_NO_DATA);
  r->ImageSpecs.Width = 0;
  EXPECT_EQ(Render(r), -503);
  r->ImageSpecs.Width = kW;
  Y3dScene *empty = Y3dScene_New("Empty");
  EXPECT_EQ(Class()->RenderFrame(nullptr, r, empty, Camera, CameraModel, nullptr),
            YRES_NOTHING_TO_DO);
  Y3dScene_Free(empty);
  EXPECT_EQ(r->State.load() & Y3DRENDERER_STATE_MASK, Y3DRENDERER_IDLE);
}

TEST_F(RayTracerPlugin, RendersTheSphereItsShadowAndTheSamePixelsAgain)
{
  Y3dRenderer *r = NewRenderer();
  ASSERT_EQ(Render(r), 0);
  EXPECT_EQ(r->State.load() & Y3DRENDERER_STATE_MASK, Y3DRENDERER_IDLE);
  EXPECT_EQ(r->PixelsDone, (int64_t)kW * kH);
  EXPECT_EQ(r->RenderShapes.Count, 3);
  EXPECT_EQ(r->PointLights_Count, 1);
  EXPECT_EQ(r->RenderShapes.Groups[0]->triangleCount, 2 * 96 * 47);
  EXPECT_EQ(r->AreaLights_Count, 1);
  EXPECT_FALSE(Y3dChanges_HasChanges(&r->InWork)); // a complete frame took the changes

  // The outline: the sphere seen from the camera is a disc; a pixel centre
  // nearer than one pixel to its edge may fall either way.
  const float *depth = Pixels(r->Images[3], YpPIXEL_GRAY, 1);
  const double radius = OutlineRadius();
  int64_t inside = 0, wrong = 0;
  for (int32_t y = 0; y < kH; y++)
    for (int32_t x = 0; x < kW; x++) {
      const double d = hypot(x + 0.5 - kW / 2.0, y + 0.5 - kH / 2.0);
      const bool sphere = OnSphere(depth, x, y);
      inside += sphere;
      if (sphere != (d < radius) && fabs(d - radius) >= 1)
        wrong++;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_NEAR((double)inside, M_PI * radius * radius, 2 * M_PI * radius);

  // The floor in the sphere's shadow, toward the front left of it, is
  // darker than the floor as far to the right.
  const std::vector<float> c = Colors(r);
  const int64_t shadowed = PixelAt({-1.1f, kFloor, -4.6f}), lit = PixelAt({1.1f, kFloor, -4.6f});
  EXPECT_GT(depth[shadowed], kDistance - 2); // the floor, not the sphere
  EXPECT_GT(depth[lit], kDistance - 2);
  EXPECT_LT(Mean(c, shadowed), 0.5f * Mean(c, lit)) << Mean(c, shadowed) << " " << Mean(c, lit);
  EXPECT_GT(Mean(c, shadowed), 0.0f); // the panel still lights it
  // The sphere is red, the floor grey, the background black.
  const int64_t top = PixelAt(kSphereTop);
  EXPECT_GT(c[4 * top], 0.05f);
  EXPECT_GT(c[4 * top], 2 * c[4 * top + 1]);
  EXPECT_NEAR(c[4 * lit], c[4 * lit + 2], 1e-4f);
  EXPECT_EQ(c[0], 0.0f);

  // Again with nothing changed, and with a renderer of its own: the same
  // pixels, whichever worker traced which.
  ASSERT_EQ(Render(r), 0);
  EXPECT_TRUE(Colors(r) == c);
  Y3dRenderer *other = NewRenderer();
  ASSERT_EQ(Render(other), 0);
  EXPECT_TRUE(Colors(other) == c);
}

// Material and vertex-attribute changes refresh the shapes in place and
// keep the accelerators; a mesh that changed shape rebuilds both.
TEST_F(RayTracerPlugin, ChangesRefreshTheShapesInPlaceOrRebuildThem)
{
  Y3dRenderer *r = NewRenderer();
  const Y3dRayTracer *t = (const Y3dRayTracer *)r;
  ASSERT_EQ(Render(r), 0);
  // Held, so that nothing new can take their addresses.
  Y3dRPolyGroup *sphere = r->RenderShapes.Groups[0];
  Y3dAccelerator *accelerator = t->Accelerator;
  sphere->Base.Header.RefCnt++;
  accelerator->Header.RefCnt++;
  const Y3dRTriangle *triangles = sphere->triangles;
  const int64_t top = PixelAt(kSphereTop);
  const float red = Mean(Colors(r), top);
  ASSERT_GT(red, 0.05f);

  // An edit of the sphere's material, as its settings panel makes it.
  ((Y3dLambertShader *)Red->Shader)->Diffuse.R = 0.4f;
  Red->ShaderStamp = Y3d_NextChangeStamp();
  r->Pending.SceneFlags |= Y3DCHANGE_MaterialPARAM;
  ASSERT_EQ(Render(r), 0);
  EXPECT_EQ(r->RenderShapes.Groups[0], sphere);
  EXPECT_EQ(sphere->triangles, triangles);
  EXPECT_EQ(t->Accelerator, accelerator);
  EXPECT_NEAR(Mean(Colors(r), top), red / 2, 0.05f * red);

  r->Pending.SceneFlags |= Y3DCHANGE_MeshSHAPE;
  ASSERT_EQ(Render(r), 0);
  EXPECT_EQ(r->RenderShapes.Count, 3);
  EXPECT_NE(r->RenderShapes.Groups[0], sphere);
  EXPECT_NE(t->Accelerator, accelerator);
  renderer_test::Release(sphere);
  renderer_test::Release(accelerator);

  // A moved sphere: the new frame sees it where it went.
  Sphere->Node.GlobalMatrix[12] = 2;
  r->Pending.SceneFlags |= Y3DCHANGE_NodeTRANSFORM;
  ASSERT_EQ(Render(r), 0);
  const float *depth = Pixels(r->Images[3], YpPIXEL_GRAY, 1);
  EXPECT_FALSE(OnSphere(depth, kW / 2, kH / 2));
  const int64_t moved = PixelAt({2, 0, -kDistance + kRadius});
  EXPECT_TRUE(OnSphere(depth, (int32_t)(moved % kW), (int32_t)(moved / kW), 2));
}

// A scene freed and another made in its place can share its address: the
// new one is still another scene, whose shapes are made afresh without any
// change being announced. Here the new scene, with the floor alone, is made
// in the old one's record, as the allocator may hand the address out again.
TEST_F(RayTracerPlugin, ASceneMadeWhereAFreedOneLayIsRenderedAfresh)
{
  Y3dRenderer *r = NewRenderer();
  ASSERT_EQ(Render(r), 0);
  ASSERT_EQ(r->RenderShapes.Count, 3);
  const float *depth = Pixels(r->Images[3], YpPIXEL_GRAY, 1);
  ASSERT_TRUE(OnSphere(depth, kW / 2, kH / 2));

  for (int64_t i = 0; i < S->RootNodes_Count; i++)
    _Y_Delete(&S->RootNodes[i]->Header);
  S->RootNodes_Count = 0;
  Y3dScene_Clear(S, 1, 1);
  for (void *list : {(void *)S->RootNodes, (void *)S->Materials, (void *)S->Textures,
                     (void *)S->Callbacks})
    free(list);
  Y3dScene_Init(S);
  AddRectangle(Model("Floor", {0, 0, 0}), Grey, kFloor, -8, 8, -20, 0, true);

  ASSERT_EQ(Render(r), 0);
  EXPECT_EQ(r->RenderShapes.Count, 1);
  depth = Pixels(r->Images[3], YpPIXEL_GRAY, 1);
  EXPECT_FALSE(OnSphere(depth, kW / 2, kH / 2));
  EXPECT_GT(depth[(int64_t)kH / 2 * kW + kW / 2], 1e29f); // the background
}

// Four jittered anti-aliasing passes: the sample sets exist from the first
// frame on, every pass is counted, and the outline's pixels blend sphere
// and background while the middle of the sphere stays as it was.
TEST_F(RayTracerPlugin, AntiAliasingPassesBlendTheOutline)
{
  Y3dRenderer *single = NewRenderer(1), *r = NewRenderer(4);
  ASSERT_EQ(Render(single), 0);
  ASSERT_EQ(Render(r), 0);
  const Y3dRayTracer *t = (const Y3dRayTracer *)r;
  ASSERT_NE(t->AASamples, nullptr);
  EXPECT_EQ(t->SamplesPerSet, 4u);
  EXPECT_EQ(r->PixelsDone, 4 * (int64_t)kW * kH);
  const std::vector<float> a = Colors(single), b = Colors(r);
  // Along the outline a single sample shows the sphere or the background;
  // four samples mix them where the edge crosses the pixel.
  const double radius = OutlineRadius();
  int blended = 0;
  for (int32_t x = kW / 2 - 20; x < kW / 2 + 20; x++)
    for (int32_t y = 0; y < kH / 2; y++) {
      const int64_t q = (int64_t)y * kW + x;
      if (fabs(hypot(x + 0.5 - kW / 2.0, y + 0.5 - kH / 2.0) - radius) < 1 &&
          ((a[4 * q] == 0 && b[4 * q] > 0.01f) || (a[4 * q] > 0.05f && b[4 * q] < 0.9f * a[4 * q])))
        blended++;
    }
  EXPECT_GT(blended, 5);
  const int64_t top = PixelAt(kSphereTop);
  EXPECT_NEAR(Mean(b, top), Mean(a, top), 0.1f * Mean(a, top));
}

} // namespace raytracer_plugin_test
