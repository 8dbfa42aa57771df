// The debug rays of a frame as splines: the workers' kept samples gathered
// into the accelerator's statistics, one two-point spline each in the
// window's debug-ray model of the current scene, replaced frame by frame.
#include "render/RendererTest.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "ycore/List.h"
#include "yapp/RendererControl.h"
#include "yapp/Window.h"
#include "yrender/RayTrace.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <array>
#include <vector>

namespace debug_rays_test {

using P3 = std::array<float, 3>;

// A kept sample: origin, direction, hit distance and radiance.
struct Ray {
  P3 O, D;
  float T;
  P3 Radiance;
};

class DebugRays : public renderer_test::RayTracerTest {
protected:
  Y3dWindow *W = nullptr;
  void SetUp() override
  {
    RayTracerTest::SetUp();
    W = (Y3dWindow *)YObject_New(&Y3dWindow_class);
    YObject_SetName(&W->Header, strdup("Main"), 0);
    Y3d_Scene = Y3dScene_New("S");
    T->DebugRays = 1;
    T->Accelerator = (Y3dAccelerator *)YObject_New(&Y3dAccelerator_class);
    T->Accelerator->Header.RefCnt++;
    R->NumOfSpectralSamples = 3;
    ASSERT_EQ(Y3dRenderer_ThreadsInit(R, 2), 0);
  }
  void TearDown() override
  {
    Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
    _Y_Delete(&W->Header);
    RayTracerTest::TearDown();
  }
  Y3dRayStats *Own(int64_t thread)
  {
    return &_Y3dRayTracer_Thread(R, thread)->Accelerators[0].RayStats;
  }
  // The rays a worker kept, as the frame loop keeps them.
  void Keep(int64_t thread, const Ray &ray)
  {
    Y3dRayStats *s = Own(thread);
    auto *d = (Y3dDebugRay *)YLst_StructAddA((void **)&s->DebugRays, &s->NumOfDebugRays,
                                             &s->NumOfAllocatedDebugRays, 256, sizeof(Y3dDebugRay));
    ASSERT_NE(d, nullptr);
    memset(d, 0, sizeof *d);
    memcpy(d->Ray.Origin, ray.O.data(), sizeof ray.O);
    memcpy(d->Ray.Direction, ray.D.data(), sizeof ray.D);
    d->Hit.T = ray.T;
    memcpy(d->Accumulator.Result, ray.Radiance.data(), sizeof ray.Radiance);
  }
  // A new frame starts: the accelerator's list is emptied.
  void NewFrame() { Y3dRayStats_Clear(&T->Accelerator->RayStats); }
  Y3dModel *Model()
  {
    return (Y3dModel *)Y3dScene_NodeByName(Y3d_Scene, "[Main]_Tracer_DebugRays");
  }
  int64_t Roots(Y3dNode *node)
  {
    return std::count(Y3d_Scene->RootNodes, Y3d_Scene->RootNodes + Y3d_Scene->RootNodes_Count,
                      node);
  }
  static Y3dSpline *Spline(Y3dModel *m, int64_t i) { return (Y3dSpline *)m->Objects[i]; }
  static void ExpectAt(const float *p, P3 q)
  {
    for (int k = 0; k < 3; k++)
      EXPECT_FLOAT_EQ(p[k], q[k]) << k;
  }
};

TEST_F(DebugRays, EachFrameReplacesTheSplinesOfTheFrameBefore)
{
  Keep(0, {{1, 2, 3}, {0, 0, -1}, 10, {0.5f, 0.25f, 2}});
  Keep(1, {{0, 0, 0}, {1, 0, 0}, 4, {1, 0, 0}});
  Keep(1, {{0, 1, 0}, {0, 1, 0}, 2, {0, 1, 0}});
  _Renderer_CollectDebugRays(W, R);
  Y3dModel *m = Model();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(_Y_IsSubClass(m->Node.Header.Class, &Y3dModel_class));
  EXPECT_EQ(Roots(&m->Node), 1);
  EXPECT_EQ(T->Accelerator->RayStats.NumOfDebugRays, 3);
  for (int64_t t = 0; t < 2; t++)
    EXPECT_EQ(Own(t)->NumOfDebugRays, 0) << t;
  ASSERT_EQ(m->Objects_Count, 3);
  Y3dSpline *s = Spline(m, 0);
  ASSERT_TRUE(_Y_IsSubClass(s->Geometry.Object.Header.Class, &Y3dSpline_class.Core));
  ASSERT_EQ(s->NumOfCVs, 2);
  // From three direction lengths in front of the origin to the hit.
  ExpectAt(s->CVs[0].Position, {1, 2, 0});
  ExpectAt(s->CVs[1].Position, {1, 2, -7});
  EXPECT_TRUE(s->UseCustomColor);
  EXPECT_FLOAT_EQ(s->RGBAColor[0], 0.5f);
  EXPECT_FLOAT_EQ(s->RGBAColor[1], 0.25f);
  EXPECT_FLOAT_EQ(s->RGBAColor[2], 2);
  EXPECT_FLOAT_EQ(s->RGBAColor[3], 1);
  ExpectAt(Spline(m, 2)->CVs[1].Position, {0, 3, 0});

  NewFrame();
  Keep(0, {{0, 0, 0}, {0, 0, 1}, 5, {0, 0, 1}});
  _Renderer_CollectDebugRays(W, R);
  ASSERT_EQ(Model(), m);
  EXPECT_EQ(Roots(&m->Node), 1);
  ASSERT_EQ(m->Objects_Count, 1);
  ExpectAt(Spline(m, 0)->CVs[1].Position, {0, 0, 5});

  // A frame without bad samples empties the model and adds none.
  NewFrame();
  _Renderer_CollectDebugRays(W, R);
  ASSERT_EQ(Model(), m);
  EXPECT_EQ(m->Objects_Count, 0);
  EXPECT_EQ(Y3d_Scene->RootNodes_Count, 1);
}

TEST_F(DebugRays, NoModelIsMadeWithoutRaysOrWithoutTheSwitch)
{
  _Renderer_CollectDebugRays(W, R);
  EXPECT_EQ(Model(), nullptr);
  T->DebugRays = 0;
  Keep(0, {{0, 0, 0}, {0, 0, 1}, 5, {0, 0, 1}});
  _Renderer_CollectDebugRays(W, R);
  EXPECT_EQ(Model(), nullptr);
  EXPECT_EQ(Own(0)->NumOfDebugRays, 1);
  EXPECT_EQ(Y3d_Scene->RootNodes_Count, 0);
  // Nor for a renderer that is not a ray tracer, or none.
  Y3dRenderer *plain = renderer_test::Hold(Y3dRenderer_New(renderer_test::Register("Plain")));
  _Renderer_CollectDebugRays(W, plain);
  _Renderer_CollectDebugRays(W, nullptr);
  EXPECT_EQ(Y3d_Scene->RootNodes_Count, 0);
  renderer_test::Release(plain);
}

TEST_F(DebugRays, SpectralRaysKeepTheSplinesOwnColour)
{
  R->NumOfSpectralSamples = 16;
  Keep(0, {{0, 0, 0}, {0, 0, 1}, 5, {0.5f, 0.5f, 0.5f}});
  _Renderer_CollectDebugRays(W, R);
  ASSERT_NE(Model(), nullptr);
  ASSERT_EQ(Model()->Objects_Count, 1);
  EXPECT_FALSE(Spline(Model(), 0)->UseCustomColor);
}

} // namespace debug_rays_test
