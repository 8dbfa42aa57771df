// Renderer sets: the defaults and persistent settings, one renderer per
// class, lookups, change marking, the "Ray-tracer" choice and release.
#include "render/RendererTest.h"

#include "ycore/Result.h"

namespace renderer_set_test {

using namespace renderer_test;

using RendererSets = Registry;

TEST_F(RendererSets, NewSetsHaveTheDefaults)
{
  Y3dRendererSet *set = Y3dRendererSet_New();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->ImageSpecs.Width, 320);
  EXPECT_EQ(set->ImageSpecs.Height, 240);
  EXPECT_EQ(set->FrameStep, 1.0);
  EXPECT_EQ(set->Renderers_Count, 0);
  EXPECT_EQ(set->Current, nullptr);
  EXPECT_EQ(set->Flags, 1);
  const char *names[] = {"FileName", "StartFrame", "EndFrame", "FrameStep", "ImageSizeX",
                         "ImageSizeY"};
  ASSERT_EQ(Y3dRendererSet_resources.Count, 6);
  for (int i = 0; i < 6; i++)
    EXPECT_STREQ(Y3dRendererSet_resources.Resources[i].Name, names[i]);
  EXPECT_EQ(*(int32_t *)((char *)set + Y3dRendererSet_resources.Resources[5].Offset), 240);
  // The file name is released with the set, renderers or not.
  set->FileName = strdup("frames/out");
  Release(set);

  Y3dRendererSet onStack;
  Y3dRendererSet_Init(&onStack);
  EXPECT_EQ(onStack.Header.Flags & YOBJECT_STATIC, YOBJECT_STATIC);
  EXPECT_EQ(onStack.Header.Class, &Y3dRendererSet_class);
  EXPECT_EQ(onStack.ImageSpecs.Width, 320);
  onStack.FileName = strdup("x");
  _Y_Delete(&onStack.Header);
  EXPECT_EQ(onStack.FileName, nullptr);
}

TEST_F(RendererSets, OneRendererPerNonAbstractClass)
{
  Y3dRendererClass *wire = Register("Wire"), *shaded = Register("Shaded");
  Y3dRendererClass abstractClass = Describe("Abstract");
  abstractClass.Core.ResFlags = Y3DRENDERERCLASS_ABSTRACT;
  Y3dRenderer_ClassRegister(&abstractClass);
  Y3dRendererSet *set = Y3dRendererSet_New();
  Y3dRendererSet_CreateRenderers(set);
  ASSERT_EQ(set->Renderers_Count, 2);
  EXPECT_EQ(set->Renderers[0]->Header.Class, &wire->Core);
  EXPECT_EQ(set->Renderers[1]->RendererSet, set);
  EXPECT_EQ(set->Renderers[1]->Header.RefCnt, 1);
  Y3dRendererSet_CreateRenderers(set);
  EXPECT_EQ(set->Renderers_Count, 2);
  // A class registered later gets one new renderer at the end; so does a
  // deactivated one, whose record stays registered.
  Y3dRendererClass *later = Register("Later");
  Y3dRenderer_ClassDeactivate(later);
  Y3dRendererSet_CreateRenderers(set);
  ASSERT_EQ(set->Renderers_Count, 3);
  EXPECT_EQ(set->Renderers[2]->Header.Class, &later->Core);

  EXPECT_EQ(Y3dRendererSet_RendererByClass(set, shaded), set->Renderers[1]);
  EXPECT_EQ(Y3dRendererSet_RendererByClassName(set, "Shaded"), set->Renderers[1]);
  EXPECT_EQ(Y3dRendererSet_RendererByClassName(set, "Nothing"), nullptr);

  Y3dRendererSet_MarkChanges(set, set->Renderers[0], 0x24);
  EXPECT_EQ(set->Renderers[0]->Pending.SceneFlags, 0u);
  EXPECT_EQ(set->Renderers[1]->Pending.SceneFlags, 0x24u);
  EXPECT_EQ(set->Renderers[2]->Pending.SceneFlags, 0x24u);
  Y3dRendererSet_MarkChanges(nullptr, nullptr, 1);
  Release(set);
  EXPECT_EQ(wire->Core.Objects_Count, 0);
}

TEST_F(RendererSets, TheRayTracerIsChosenWhenRegistered)
{
  // No classes: the list stays empty.
  Y3dRendererSet *set = Y3dRendererSet_New();
  EXPECT_EQ(Y3dRendererSet_InitToRayTracer(set), YRES_NOT_FOUND);
  EXPECT_EQ(set->Current, nullptr);
  // An allocated but empty list is not created again.
  set->Renderers = (Y3dRenderer **)malloc(sizeof(Y3dRenderer *));
  Register("GL");
  EXPECT_EQ(Y3dRendererSet_InitToRayTracer(set), YRES_NOT_FOUND);
  EXPECT_EQ(set->Current, nullptr);
  Release(set);

  set = Y3dRendererSet_New();
  EXPECT_EQ(Y3dRendererSet_InitToRayTracer(set), YRES_NOT_FOUND);
  EXPECT_EQ(set->Current, set->Renderers[0]);
  // Without the ray tracer the current renderer stays.
  Register("Second");
  Y3dRendererSet_CreateRenderers(set);
  set->Current = set->Renderers[1];
  EXPECT_EQ(Y3dRendererSet_InitToRayTracer(set), YRES_NOT_FOUND);
  EXPECT_EQ(set->Current, set->Renderers[1]);
  Register("Ray-tracer");
  Y3dRendererSet_CreateRenderers(set);
  EXPECT_EQ(Y3dRendererSet_InitToRayTracer(set), 0);
  EXPECT_EQ(set->Current, set->Renderers[2]);
  Release(set);
}

} // namespace renderer_set_test
