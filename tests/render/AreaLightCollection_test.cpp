// Area-light collection and light-sample lists: emitting render shapes
// become area lights linked both ways, lights are pruned, refreshed and
// added between frames or all remade, the list of their triangles and the
// thread's light-slot count follow, and the sampling tiles exist once a
// light does.
#include "render/LightsTest.h"
#include "yrender/Sampling.h"
#include "yrender/Shading.h"

#include <gtest/gtest.h>

#include <string.h>

namespace area_light_collection_test {

using lights_test::Emitter;
using lights_test::Panel;

class AreaLightCollection : public renderer_test::RayTracerTest {
protected:
  void SetUp() override
  {
    RayTracerTest::SetUp();
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    R->NumOfSpectralSamples = 3;
    R->PointLights_Count = 2; // counted only
  }
  void TearDown() override
  {
    R->PointLights_Count = 0;
    RayTracerTest::TearDown();
  }
  // A render shape of n squares (2n triangles) with the material, named.
  Y3dRPolyGroup *Shape(int n, Y3dMaterial *material, const char *name = "Lamp")
  {
    Y3dRPolyGroup *g = trace_scene::Shape(Panel(n, 1, 0, 0, (float)n, 1, 2), material);
    _Y_Delete(&material->Header);
    YObject_SetName(&g->Base.Header, YStrDup(name), 0);
    return g;
  }
  Y3dAreaLight *LightAt(int64_t i) { return (Y3dAreaLight *)R->AreaLights[i]; }
};

TEST_F(AreaLightCollection, NoEmitterNoLights)
{
  trace_scene::SetShapes(R, {Shape(2, trace_scene::Material(0))});
  R->LightSamples = (Y3dRTriangle **)malloc(sizeof(Y3dRTriangle *));
  R->LightSamples_Count = 1;
  EXPECT_EQ(Y3dScene_SampleLights(nullptr, R, 1, nullptr, 1), 2 + 100000);
  EXPECT_EQ(R->AreaLights_Count, 0);
  EXPECT_EQ(R->LightSamples, nullptr);
  EXPECT_EQ(R->LightSamples_Count, 0);
  EXPECT_EQ(R->NumOfLightSlots, 2 + 100000);
}

TEST_F(AreaLightCollection, TwoEmittersInListOrder)
{
  Y3d_SamplingTilesFree();
  Y3dRPolyGroup *a = Shape(5, Emitter(2, 90, 16), "First");
  Y3dRPolyGroup *b = Shape(10, Emitter(3, 90, 16), "Second");
  trace_scene::SetShapes(R, {a, Shape(1, trace_scene::Material(0)), b});
  EXPECT_EQ(Y3dScene_SampleLights(nullptr, R, 1, nullptr, 0), 2 + 100000 + 16 * 30);
  ASSERT_EQ(R->AreaLights_Count, 2);
  ASSERT_EQ(R->LightSamples_Count, 30);
  for (int i = 0; i < 10; i++)
    EXPECT_EQ(R->LightSamples[i], &a->triangles[i]);
  for (int i = 0; i < 20; i++)
    EXPECT_EQ(R->LightSamples[10 + i], &b->triangles[i]);
  EXPECT_NE(Y3d_SamplingTiles, nullptr);
  const struct {
    Y3dRPolyGroup *Group;
    const char *Name;
    float Emission, Area;
  } expected[] = {{a, "First", 2, 5}, {b, "Second", 3, 10}};
  for (int i = 0; i < 2; i++) {
    Y3dAreaLight *l = LightAt(i);
    EXPECT_STREQ(l->Header.Name, expected[i].Name);
    EXPECT_EQ(l->Shadeable, &expected[i].Group->Base.Header);
    EXPECT_EQ(expected[i].Group->areaLight, &l->Header);
    EXPECT_EQ(l->Header.RefCnt, 2); // the list and the group
    EXPECT_FLOAT_EQ(l->Area, expected[i].Area);
    for (int k = 0; k < 3; k++)
      EXPECT_EQ(l->Emission[k], expected[i].Emission);
    EXPECT_EQ(l->Emission[3], 0); // the renderer's samples only
  }
  // Nothing changed: the same lights and list, 0.
  YObject *first = R->AreaLights[0];
  Y3dRTriangle **samples = R->LightSamples;
  EXPECT_EQ(Y3dScene_CollectAreaLights(nullptr, R, 0), 0);
  EXPECT_EQ(Y3dScene_SampleLights(nullptr, R, 1, nullptr, 0), 2 + 100000 + 480);
  EXPECT_EQ(R->AreaLights[0], first);
  EXPECT_EQ(R->LightSamples, samples);
  // A rebuild remakes every light.
  EXPECT_EQ(Y3dScene_CollectAreaLights(nullptr, R, 1), 1);
  EXPECT_EQ(R->AreaLights_Count, 2);
  EXPECT_EQ(a->areaLight, R->AreaLights[0]);
  // Without sampling only the slot count is set.
  EXPECT_EQ(Y3dScene_SampleLights(nullptr, R, 0, nullptr, 1), 2 + 100000);
  EXPECT_EQ(R->AreaLights_Count, 2);
}

TEST_F(AreaLightCollection, LightsOfMaterialsThatStopEmittingAreDropped)
{
  struct Case {
    const char *What;
    void (*Change)(Y3dMaterial *);
  } cases[] = {
      {"no samples", [](Y3dMaterial *m) { m->Light.NumOfSamples = 0; }},
      // creation would refuse it: a stale light must not stay
      {"a negative sample count", [](Y3dMaterial *m) { m->Light.NumOfSamples = -5; }},
      {"no area-light mark",
       [](Y3dMaterial *m) { m->Shader->SummaryFlags &= (uint8_t)~Y3DSHADER_AREA_LIGHT; }},
  };
  for (const Case &c : cases) {
    Y3dRPolyGroup *a = Shape(1, Emitter(1, 90, 16)), *b = Shape(2, Emitter(1, 90, 16));
    trace_scene::SetShapes(R, {a, b});
    Y3dScene_SampleLights(nullptr, R, 1, nullptr, 1);
    ASSERT_EQ(R->AreaLights_Count, 2) << c.What;
    c.Change(a->material);
    EXPECT_EQ(Y3dScene_CollectAreaLights(nullptr, R, 0), 1) << c.What;
    ASSERT_EQ(R->AreaLights_Count, 1) << c.What;
    EXPECT_EQ(LightAt(0)->Shadeable, &b->Base.Header) << c.What;
    EXPECT_EQ(a->areaLight, nullptr) << c.What;
    EXPECT_EQ(a->Base.Header.RefCnt, 1) << c.What; // the shape list only
    // Not added back while it does not qualify; the triangle list follows
    // although the change was reported to the call above, not to this one.
    EXPECT_EQ(Y3dScene_SampleLights(nullptr, R, 1, nullptr, 0), 2 + 100000 + 16 * 4) << c.What;
    EXPECT_EQ(R->LightSamples_Count, 4) << c.What;
  }
}

TEST_F(AreaLightCollection, NewEmittersAreAdded)
{
  Y3dRPolyGroup *a = Shape(1, Emitter(1, 90, 16)), *b = Shape(1, trace_scene::Material(0));
  trace_scene::SetShapes(R, {a, b});
  Y3dScene_SampleLights(nullptr, R, 1, nullptr, 0);
  ASSERT_EQ(R->AreaLights_Count, 1);
  b->material->Shader->SummaryFlags |= Y3DSHADER_AREA_LIGHT;
  b->material->Light.NumOfSamples = 4;
  EXPECT_EQ(Y3dScene_CollectAreaLights(nullptr, R, 0), 1);
  ASSERT_EQ(R->AreaLights_Count, 2);
  EXPECT_EQ(LightAt(1)->Shadeable, &b->Base.Header);
}

TEST_F(AreaLightCollection, RefreshFollowsTheMaterialWithoutRewindingIt)
{
  Y3dRPolyGroup *a = Shape(1, Emitter(1, 90, 16));
  trace_scene::SetShapes(R, {a});
  Y3dMaterial *m = a->material;
  m->EmissionStamp = 40;
  Y3dScene_SampleLights(nullptr, R, 1, nullptr, 0);
  Y3dScene_CollectAreaLights(nullptr, R, 0);
  EXPECT_EQ(a->changeStamp, 40);
  // An edit raises the material's stamp: the emission copy follows once.
  m->Shader->Emission.Samples[0] = 7;
  m->EmissionStamp = 41;
  EXPECT_EQ(Y3dScene_CollectAreaLights(nullptr, R, 0), 0);
  EXPECT_EQ(LightAt(0)->Emission[0], 7);
  EXPECT_EQ(a->changeStamp, 41);
  EXPECT_EQ(m->EmissionStamp, 41);
  // A group ahead of its material (built from a newer copy elsewhere)
  // leaves the material's stamps as they are: other renderers compare them.
  a->changeStamp = 90;
  m->Shader->Emission.Samples[0] = 9;
  Y3dScene_CollectAreaLights(nullptr, R, 0);
  EXPECT_EQ(m->EmissionStamp, 41);
  EXPECT_EQ(m->ShaderStamp, 0);
  EXPECT_EQ(LightAt(0)->Emission[0], 7);
}

TEST_F(AreaLightCollection, SwitchedOff)
{
  trace_scene::SetShapes(R, {Shape(1, Emitter(1, 90, 16))});
  R->AreaLightsOn = 0;
  EXPECT_EQ(Y3dScene_CollectAreaLights(nullptr, R, 1), 0);
  EXPECT_EQ(Y3dScene_SampleLights(nullptr, R, 1, nullptr, 1), 2 + 100000);
  EXPECT_EQ(R->AreaLights_Count, 0);
}

} // namespace area_light_collection_test
