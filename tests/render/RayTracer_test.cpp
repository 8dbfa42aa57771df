// The ray-tracer base class: its settings and defaults, samples per pixel,
// the anti-aliasing sample sets, the sphere and hemisphere samplers and the
// ray-tracing part of the per-thread records.
#include "render/AccelScene.h"
#include "render/RendererTest.h"
#include "yrender/RayTracer.h"
#include "y3d/Change.h"

#include <math.h>
#include <string.h>

#include <vector>

namespace ray_tracer_test {

using renderer_test::Hold;
using renderer_test::Register;
using renderer_test::Release;

class RayTracer : public renderer_test::RayTracerTest {
protected:
  std::vector<float> Sets() const
  {
    return std::vector<float>(T->AASamples, T->AASamples + 2 * T->NumOfSampleSets * T->SamplesPerSet);
  }
  Y3dRayTracerThread *Thread(int64_t i)
  {
    return _Y3dRayTracer_Thread(R, i);
  }
  // A perspective camera on an 8 x 6 image and 4 jittered samples, before
  // any frame has set the optics hooks.
  void PerspectiveSampleSets()
  {
    R->Camera = (Y3dCamera *)YObject_New(&Y3dCamera_class.Core);
    R->Camera->Object.Header.RefCnt = 1;
    R->Camera->OpticsClass = &Y3dOpticsPerspective_class;
    R->ImageSpecs.Width = 8;
    R->ImageSpecs.Height = 6;
    Y3dOptics_RendererInfoFunc = nullptr;
    Y3dOptics_ThreadRandomFunc = nullptr;
    R->AntiAliasingSamples = 4;
    R->AntiAliasingType = 2;
  }
};

TEST_F(RayTracer, SettingsFollowTheRenderersAndInitSetsTheDefaults)
{
  YClass *cls = R->Header.Class;
  YClass_CheckAllResources(cls);
  ASSERT_EQ(cls->NumOfAllResources, 27 + 21);
  const char *names[] = {"Anti-aliasing samples", "StartPixS", "MaxRayDepth", "RayLumaMin",
                         "LightmapRayOffset", "Use point lights", "GridXC", "GridYC", "GridZC",
                         "Volume rendering", "Ray-march steps", "Ray-march subdiv",
                         "Ray-march threshold", "Show VoxelGrid", "Show KDTree",
                         "Show BVH internal", "Show BVH leaves", "Overlay MSAA", "Overlay SSAA",
                         "Overlay LineAA", "Overlay PolyAA"};
  for (int i = 0; i < 21; i++)
    EXPECT_STREQ(cls->AllResources[27 + i].Name, names[i]);
  EXPECT_STREQ(cls->AllResources[0].Name, "Anti-aliasing type");
  // The settings reach the fields they name.
  *(int32_t *)((uint8_t *)R + cls->AllResources[27 + 2].Offset) = 7;
  EXPECT_EQ(T->MaxRayDepth, 7);

  EXPECT_EQ(R->AntiAliasingSamples, 1);
  EXPECT_TRUE(R->Shadows && R->Reflections && R->Transparency);
  EXPECT_EQ(R->Threads.ThreadStructSize, (int32_t)sizeof(Y3dRayTracerThread));
  EXPECT_EQ(T->NumOfSampleSets, 64);
  EXPECT_EQ(T->MaxRayDepth, 7);
  EXPECT_FLOAT_EQ(T->RayLumaMin, 0.02f);
  EXPECT_FLOAT_EQ(T->LightmapRayOffset, 0.0002f);
  EXPECT_EQ(T->GridXC + T->GridYC + T->GridZC, 96);
  EXPECT_EQ(T->RayMarchSteps, 50);
  EXPECT_EQ(T->RayMarchSubdiv, 8);
  EXPECT_EQ(T->OverlayAA.MSAA, 1);
  EXPECT_EQ(T->OverlayAA.SSAA, 1);
  EXPECT_EQ(T->PathSampleGrid, 32);
  EXPECT_EQ(T->DirectLightingMode, 1);
}

TEST_F(RayTracer, AnEditQueuesWhatTheNextRedrawMakesAgain)
{
  struct Case {
    const char *What;
    void (*Edit)(Y3dRayTracer *);
    uint32_t Flags;
  } cases[] = {
    {"grid", [](Y3dRayTracer *t) { t->GridYC = 48; }, Y3DRENDERCHANGE_ACCELERATOR_SETTINGS},
    {"depth", [](Y3dRayTracer *t) { t->MaxRayDepth = 3; }, Y3DRENDERCHANGE_RAY_SETTINGS},
    {"background", [](Y3dRayTracer *t) { t->Renderer.BGColor[2] = 0.5f; },
     Y3DRENDERCHANGE_RAY_SETTINGS},
    {"voxel overlay", [](Y3dRayTracer *t) { t->ShowVoxelGrid = !t->ShowVoxelGrid; },
     Y3DRENDERCHANGE_WINDOW_EXPOSE},
    {"nothing", [](Y3dRayTracer *) {}, 0},
  };
  ASSERT_NE(Y3dRayTracer_class.Update, nullptr);
  std::vector<uint8_t> before(sizeof(Y3dRayTracer));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    memcpy(before.data(), (const void *)T, before.size());
    R->Pending.RendererFlags = 0;
    c.Edit(T);
    // Every change queues a flag: the redraw the caller asks for acts on
    // the queue alone.
    EXPECT_EQ(Y3dRayTracer_class.Update((Y3dRenderer *)before.data(), R), c.Flags ? 1 : 0);
    EXPECT_EQ(R->Pending.RendererFlags, c.Flags);
  }
  EXPECT_EQ(Y3dRayTracer_class.Update(nullptr, R), 0);
}

TEST_F(RayTracer, SamplesPerPixelAreARayTracersOnly)
{
  EXPECT_EQ(Y3dRenderer_NSubPixels(nullptr), 1);
  R->AntiAliasingSamples = 9;
  EXPECT_EQ(Y3dRenderer_NSubPixels(R), 9);
  Y3dRenderer *gl = Hold(Y3dRenderer_New(Register("GL")));
  gl->AntiAliasingSamples = 9;
  EXPECT_EQ(Y3dRenderer_NSubPixels(gl), 1);
  Release(gl);
}

TEST_F(RayTracer, SampleSets)
{
  // One sample, or no anti-aliasing: no sets.
  for (auto c : {std::pair<int32_t, uint8_t>{1, 2}, {4, 0}}) {
    R->AntiAliasingSamples = c.first;
    R->AntiAliasingType = c.second;
    Y3dRayTracer_UpdateAASamples(nullptr, T);
    EXPECT_EQ(T->AASamples, nullptr);
    EXPECT_EQ(T->SamplesPerSet, 0u);
  }
  // Jittered: 5 samples give 64 sets of 2 x 2, one per stratum, the same on
  // every rebuild.
  R->AntiAliasingSamples = 5;
  R->AntiAliasingType = 2;
  Y3dRayTracer_UpdateAASamples(nullptr, T);
  ASSERT_EQ(T->SamplesPerSet, 4u);
  const std::vector<float> first = Sets();
  for (int s = 0; s < 64; s++)
    for (int i = 0; i < 4; i++) {
      const float x = first[(size_t)(8 * s + 2 * i)], y = first[(size_t)(8 * s + 2 * i + 1)];
      EXPECT_EQ((int)(x * 2), i / 2);
      EXPECT_EQ((int)(y * 2), i % 2);
    }
  Y3dRayTracer_UpdateAASamples(nullptr, T);
  EXPECT_EQ(Sets(), first);
  YRandom random;
  Y_RandomInit(42, &random);
  float expected[8];
  Y3d_CreateStratifiedSamples2D(4, 1, &random, expected);
  EXPECT_TRUE(std::equal(expected, expected + 8, first.begin()));

  // Regular grid: rows of columns.
  R->AntiAliasingSamples = 9;
  R->AntiAliasingType = 1;
  Y3dRayTracer_UpdateAASamples(nullptr, T);
  ASSERT_EQ(T->SamplesPerSet, 9u);
  for (int s : {0, 63})
    for (int i = 0; i < 9; i++) {
      EXPECT_FLOAT_EQ(T->AASamples[18 * s + 2 * i], (float)(i % 3) / 3);
      EXPECT_FLOAT_EQ(T->AASamples[18 * s + 2 * i + 1], (float)(i / 3) / 3);
    }
}

// The camera's optics Init asks the renderer for its image size: the sets
// are made before any frame has run, too.
TEST_F(RayTracer, SampleSetsBeforeTheFirstFrame)
{
  PerspectiveSampleSets();
  Y3dRayTracer_UpdateAASamples(nullptr, T);
  EXPECT_NE(T->AASamples, nullptr);
  EXPECT_EQ(T->SamplesPerSet, 4u);
}

// A camera that focuses at its aim has the aim looked up in the current
// scene: the window the sets are made for is never read as one.
TEST_F(RayTracer, SampleSetsFocusInTheCurrentSceneNotTheWindow)
{
  PerspectiveSampleSets();
  R->Camera->FocusingMode = 1;
  R->CameraModel = (Y3dModel *)YObject_New(&Y3dModel_class);
  R->CameraModel->Node.Header.RefCnt = 1;
  std::vector<uint8_t> window(4096, 0x55);
  Y3dRayTracer_UpdateAASamples(window.data(), T);
  EXPECT_NE(T->AASamples, nullptr);
  EXPECT_EQ(T->SamplesPerSet, 4u);
}

TEST(StratifiedSamples2D, KindZeroLeavesTheOutputAndNullAllocates)
{
  YRandom random;
  Y_RandomInit(1, &random);
  float out[4] = {-1, -1, -1, -1};
  EXPECT_EQ(Y3d_CreateStratifiedSamples2D(2, 0, &random, out), out);
  EXPECT_EQ(out[0], -1);
  float *made = Y3d_CreateStratifiedSamples2D(10, 1, &random, nullptr);
  ASSERT_NE(made, nullptr);
  for (int i = 0; i < 9; i++) // ⌊√10⌋² = 9 pairs, in their strata
    EXPECT_EQ((int)(made[2 * i] * 3) * 3 + (int)(made[2 * i + 1] * 3), i);
  free(made);
}

TEST(SphereSamples, UnitDirectionsOnTheRightSide)
{
  YRandom random;
  Y_RandomInit(3, &random);
  struct Case {
    int32_t Kind;
    int Hemisphere;
    int64_t Filled;
  } cases[] = {{1, 1, 16}, {1, 0, 16}, {2, 1, 20}, {2, 0, 16}};
  for (const Case &c : cases) {
    float *d = Y3d_CreateSphereSamples(20, c.Kind, &random, c.Hemisphere);
    ASSERT_NE(d, nullptr);
    double zSum = 0;
    for (int64_t i = 0; i < c.Filled; i++) {
      const float *v = d + 3 * i;
      EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-5) << c.Kind << " " << i;
      if (c.Hemisphere) {
        EXPECT_GE(v[2], 0);
      }
      zSum += v[2];
    }
    for (int64_t i = c.Filled; i < 20; i++) // the rest stays unfilled
      EXPECT_EQ(d[3 * i + 2], 0.0f);
    if (!c.Hemisphere) {
      EXPECT_LT(fabs(zSum / (double)c.Filled), 0.35) << c.Kind;
    }
    free(d);
  }
  // Halton hemisphere: sample 1 is (φ₂, φ₃) = (1/2, 1/3).
  float *h = Y3d_CreateSphereSamples(2, 2, nullptr, 1);
  const float z = sqrtf(0.5f), r = sinf(acosf(z)), phi = 6.283185306f / 3;
  EXPECT_NEAR(h[3], r * cosf(phi), 1e-6);
  EXPECT_NEAR(h[4], r * sinf(phi), 1e-6);
  EXPECT_NEAR(h[5], z, 1e-6);
  EXPECT_EQ(h[2], 1.0f); // sample 0: straight up
  free(h);
}

TEST(SamplingTiles, FreedWithTheirArrays)
{
  Y3d_SamplingTilesFree(); // tiles another test made
  Y3d_SamplingTiles = (Y3dSamplingTile **)calloc(2, sizeof(Y3dSamplingTile *));
  Y3d_SamplingTiles[0] = (Y3dSamplingTile *)calloc(1, sizeof(Y3dSamplingTile));
  Y3d_SamplingTiles[0]->Samples[41] = (float *)malloc(16);
  Y3d_SamplingTiles_Count = 2;
  Y3d_SamplingTilesFree();
  EXPECT_EQ(Y3d_SamplingTiles, nullptr);
  EXPECT_EQ(Y3d_SamplingTiles_Count, 0);
}

TEST_F(RayTracer, ThreadPartsFollowTheChanges)
{
  auto lightSamples = [&](int64_t n) {
    free(R->LightSamples);
    R->LightSamples = n ? (Y3dRTriangle **)calloc((size_t)n, sizeof(Y3dRTriangle *)) : nullptr;
    R->LightSamples_Count = n;
  };
  lightSamples(3);
  Y3dRPolyGroup *shape = accel_scene::MakeShape(accel_scene::Soup(20, 0.1f, 7));
  R->RenderShapes.Groups = (Y3dRPolyGroup **)malloc(sizeof shape);
  R->RenderShapes.Groups[0] = shape;
  R->RenderShapes.Count = R->RenderShapes.CountAllocated = 1;
  Y3dRenderer_BuildAccelerator(R);
  ASSERT_EQ(Y3dRenderer_ThreadsInit(R, 2), 0);
  Y3dRayTracerThread *t = Thread(1);
  EXPECT_EQ(t->RayStack_Count, 3 * (12 + 2));
  EXPECT_EQ(t->SolidAngles_Count, 3);
  EXPECT_NE(t->Accelerators[0].BVH, nullptr);

  struct Case {
    uint32_t Scene, Renderer;
    bool Rays, Scratch, Accelerators; // still held afterwards
  } cases[] = {
    {0, Y3DRENDERCHANGE_RAY_SETTINGS, false, true, true},
    {Y3DCHANGE_LIGHT, 0, true, false, true},
    {Y3DCHANGE_LIGHT_SAMPLING, 0, true, false, true},
    {Y3DCHANGE_MeshSHAPE, 0, true, true, false},
    {Y3DCHANGE_MeshTRANSFORM | Y3DCHANGE_MeshCONNECTIVITY, 0, true, true, false},
    {Y3DCHANGE_CAMERA, Y3DRENDERCHANGE_EXPOSURE, true, true, true},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(Y3dRenderer_ThreadsInit(R, 2), 0);
    Y3dChanges changes = {{nullptr, nullptr}, c.Scene, c.Renderer};
    Y3dRenderer_ThreadsFree(R, &changes, 0);
    EXPECT_EQ(t->RayStack != nullptr, c.Rays) << c.Scene << " " << c.Renderer;
    EXPECT_EQ(t->SolidAngles != nullptr, c.Scratch) << c.Scene;
    EXPECT_EQ(t->Accelerators[0].BVH != nullptr, c.Accelerators) << c.Scene;
    EXPECT_EQ(t->Accelerators[1].BVH != nullptr, c.Accelerators) << c.Scene;
  }

  // A light-sample count that changed without a light change still gets a
  // scratch of its own size; no light samples, no scratch.
  ASSERT_EQ(Y3dRenderer_ThreadsInit(R, 2), 0);
  lightSamples(40);
  ASSERT_EQ(Y3dRenderer_ThreadsInit(R, 2), 0);
  EXPECT_EQ(t->SolidAngles_Count, 40);
  t->SolidAngles[39].Prepared = 1;
  lightSamples(0);
  ASSERT_EQ(Y3dRenderer_ThreadsInit(R, 2), 0);
  EXPECT_EQ(t->SolidAngles, nullptr);
  // A longer ray depth grows the ray stack.
  T->MaxRayDepth = 20;
  ASSERT_EQ(Y3dRenderer_ThreadsInit(R, 2), 0);
  EXPECT_EQ(t->RayStack_Count, 3 * 22);

  // FreeCaches lets go of the accelerators; the next frame builds them anew.
  Y3dRenderer_ThreadsFree(R, nullptr, 1);
  Y3dRenderer_FreeCaches(R);
  EXPECT_EQ(T->Accelerator, nullptr);
  EXPECT_EQ(T->ShadowAccelerator, nullptr);
}

} // namespace ray_tracer_test
