// The accelerator framework: collecting primitives and custom shapes, the
// renderer's pair of accelerators, the per-thread state, the custom-shape
// wrappers and the accelerator object component.
#include "render/AccelScene.h"
#include "render/accel/Accelerators.h"

#include <gtest/gtest.h>

#include "ycore/Result.h"

namespace accelerator_test {

using namespace accel_scene;

// The caller owns the single reference and ends it with _Y_Delete.
Y3dAccelerator *NewAccelerator()
{
  Y3dAccelerator *a = (Y3dAccelerator *)YObject_New(&Y3dAccelerator_class);
  a->Header.RefCnt = 1;
  return a;
}

// A custom shape: a sphere-free stand-in that answers with fixed results.
struct CustomShape {
  Y3dRenderCustomShape Record = {};
  Y3dRPolyGroup *Group;
  // The ray test is a lambda without captures, stored as a plain function pointer, so it reports
  // through statics. They are shared by all instances: set SeenT to -1 before a search to tell
  // whether the test ran.
  static inline int RayCalls = 0;
  static inline float SeenT = 0;

  CustomShape(bool withRayTest, float t, const float lo[3], const float hi[3])
  {
    // One all-zero triangle, so a custom shape adds exactly one to the triangle counts checked
    // below.
    Group = MakeShape({Tri{}});
    Group->customShape = (YObject *)&Record;
    Record.Component.Header.RefCnt = 1;
    Record.Component.Header.Flags = YOBJECT_STATIC;
    Record.Bounds = {{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
    Group->bounds = Record.Bounds;
    // The shape's distance is kept in tenths in one byte, where both callbacks read it back: 0.5
    // is stored as 5 and 2 as 20. Distances must stay between 0 and 25.5.
    Record.Reserved[0] = (uint8_t)(t * 10);
    // Without this the callback stays null, yet the shape still answers shadow rays.
    if (withRayTest)
      Record.RayTest = [](Y3dRay *, Y3dRPolyGroup *, Y3dRenderCustomShape *s, Y3dRayHit *hit) {
        RayCalls++;
        SeenT = hit->T;
        const float mine = s->Reserved[0] / 10.0f;
        // The shape wins only when strictly nearer than the hit passed in; otherwise the hit is
        // left untouched. With hit->T at 1.0, a shape at 0.5 replaces it and one at 2.0 does not.
        if (mine >= hit->T)
          return 0;
        hit->T = mine;
        // A null triangle is how the tests recognise a hit that came from the shape.
        hit->Triangle = nullptr;
        return 1;
      };
    Record.ShadowTest = [](Y3dRay *, Y3dRPolyGroup *, Y3dRenderCustomShape *s, float maxDistance) {
      return s->Reserved[0] / 10.0f <= maxDistance ? 1 : 0;
    };
  }
  ~CustomShape()
  {
    // Record is part of this object, so the group must let go of it first; a group still
    // referenced elsewhere would otherwise point at a dead record.
    Group->customShape = nullptr;
    Release(Group);
  }
};

TEST(AcceleratorCollect, CountsEveryTriangleCollectsTheSelected)
{
  Y3dRPolyGroup *casting = MakeShape(Soup(5, 0.1f, 1), 0, true);
  Y3dRPolyGroup *plain = MakeShape(Soup(3, 0.1f, 2), 5, false);
  const float lo[3] = {-5, 0, 0}, hi[3] = {0, 0, 9};
  CustomShape custom(true, 1, lo, hi);
  custom.Group->renderFlags = 0;
  Y3dRPolyGroup *shapes[] = {casting, plain, custom.Group};
  Y3dAccelerator *a = NewAccelerator();

  // With 1 as the last argument all shapes are collected, in list order: 5 + 3 + 1 = 9 triangles,
  // the plain shape's first one at place 5. The list of custom shapes takes a reference of its
  // own.
  Y3dAccelerator_CollectPrimitives(a, shapes, 3, 1);
  EXPECT_EQ(a->NumOfTriangles, 9);
  ASSERT_EQ(a->NumOfPrimitives, 9);
  EXPECT_EQ(a->Primitives[5], &plain->triangles[0]);
  ASSERT_EQ(a->NumOfCustomShapes, 1);
  EXPECT_EQ(a->CustomShapes[0], custom.Group);
  EXPECT_EQ(custom.Group->Base.Header.RefCnt, 2);

  // With 0, shapes that cast no shadows are left out: 5 primitives remain and the custom shape's
  // reference is given back. The triangle count still covers all 9.
  Y3dAccelerator_CollectPrimitives(a, shapes, 3, 0);
  EXPECT_EQ(a->NumOfTriangles, 9);
  ASSERT_EQ(a->NumOfPrimitives, 5);
  EXPECT_EQ(a->Primitives[4], &casting->triangles[4]);
  EXPECT_EQ(a->NumOfCustomShapes, 0);
  EXPECT_EQ(custom.Group->Base.Header.RefCnt, 1);

  // Nothing collected: no pointers into shapes that may be gone.
  for (auto [list, count, all] : {std::tuple{shapes + 1, 1, 0}, std::tuple{shapes, 0, 1}}) {
    // Fills the lists first, so that the second call has something to clear: once because its one
    // shape casts no shadows, once because its list is empty.
    Y3dAccelerator_CollectPrimitives(a, shapes, 3, 1);
    Y3dAccelerator_CollectPrimitives(a, list, count, all);
    EXPECT_EQ(a->Primitives, nullptr);
    EXPECT_EQ(a->NumOfPrimitives, 0);
    EXPECT_EQ(a->NumOfCustomShapes, 0);
  }
  // An empty list resets the triangle count, and the frame reset frees the
  // mailboxes.
  EXPECT_EQ(a->NumOfTriangles, 0);
  Y3dRWAccelerator thread = {};
  Y3dAccelerator_CopyToThread(a, &thread, 1, nullptr);
  EXPECT_EQ(Y3dAccelerator_ResetForRendering(a, &thread), 0);
  EXPECT_EQ(thread.Mailboxes, nullptr);
  EXPECT_EQ(thread.RayCounter, 1);
  Y3dRWAccelerator_FreeContents(&thread, nullptr, 1);

  _Y_Delete((YObject *)a);
  Release(casting);
  Release(plain);
}

TEST(AcceleratorBuild, SharedOrSeparateShadowAccelerator)
{
  const float lo[3] = {-5, 0, 0}, hi[3] = {0, 0, 9};
  const struct {
    const char *Name;
    std::vector<bool> Casts;
    bool Separate;
  } cases[] = {
    {"all cast", {true, true}, false},
    {"none casts", {false, false}, false},
    {"single shape", {false}, false},
    {"mixed", {true, false, true}, true},
  };
  for (const auto &c : cases) {
    std::vector<Y3dRPolyGroup *> shapes;
    int64_t first = 0;
    for (size_t i = 0; i < c.Casts.size(); i++) {
      shapes.push_back(MakeShape(Soup(10, 0.1f, (uint32_t)i), first, c.Casts[i]));
      first += 10;
    }
    CustomShape custom(true, 1, lo, hi);
    // The custom shape follows the first shape's flag, so it never turns a uniform case into a
    // mixed one.
    custom.Group->renderFlags = c.Casts[0];
    // Takes the next free number: after two shapes of 10 triangles it is 20, making 21 in total.
    custom.Group->triangles[0].index = first;
    shapes.push_back(custom.Group);
    Y3dAccelerator *a = nullptr, *s = nullptr;
    _Y3dAccelerators_BuildForShapes(shapes.data(), (int64_t)shapes.size(), &a, &s);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a != s, c.Separate) << c.Name;
    EXPECT_NE(a->BVH, nullptr);
    EXPECT_EQ(a->Primitives, nullptr);
    EXPECT_EQ(a->NumOfTriangles, first + 1);
    EXPECT_EQ(s->NumOfTriangles, first + 1);
    // The custom shape's box widens the bounds.
    EXPECT_EQ(a->BBoxMin[0], -5);
    EXPECT_EQ(a->BBoxMax[2], 9);
    if (c.Separate) {
      // Shapes one and three cast shadows, 10 triangles each, plus the custom shape's one. The
      // triangle count above still covers all 31.
      EXPECT_EQ(s->NumOfPrimitives, 21);
      EXPECT_NE(s->BVH, nullptr);
      EXPECT_EQ(s->NumOfCustomShapes, 1);
      EXPECT_EQ(a->Header.RefCnt, 1);
    } else {
      // A shared accelerator carries one reference for each of the two pointers.
      EXPECT_EQ(a->Header.RefCnt, 2);
    }
    // A rebuild releases the previous pair.
    _Y3dAccelerators_BuildForShapes(nullptr, 0, &a, &s);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(s, nullptr);
    // The custom group is released by its CustomShape's destructor, so it must leave the list
    // before the loop releases the rest.
    shapes.pop_back();
    for (Y3dRPolyGroup *g : shapes)
      Release(g);
  }
}

TEST(AcceleratorThread, CopyRefreshesChangedShapesKeepsEqualOnes)
{
  const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  CustomShape first(true, 1, lo, hi), second(true, 2, lo, hi);
  Y3dRPolyGroup *shapes[] = {first.Group};
  Scene scene({MakeShape(Soup(20, 0.1f, 3))}, 2);
  Y3dAccelerator *a = scene.Accelerator;
  // Collecting again changes the lists but leaves the BVH built by Scene in place.
  Y3dAccelerator_CollectPrimitives(a, shapes, 1, 1);
  Y3dAccelerator_CopyToThread(a, &scene.Thread, 0, nullptr);
  ASSERT_EQ(scene.Thread.NumOfCustomShapes, 1);
  EXPECT_EQ(scene.Thread.CustomShapes[0], first.Group);
  // One reference each for the test's CustomShape, the accelerator and the thread. The BVH has
  // two, from the accelerator and the thread.
  EXPECT_EQ(first.Group->Base.Header.RefCnt, 3);
  EXPECT_EQ(a->BVH->Header.RefCnt, 2);

  // The same shapes again: the thread keeps its references.
  Y3dRPolyGroup **kept = scene.Thread.CustomShapes;
  Y3dAccelerator_CopyToThread(a, &scene.Thread, 0, nullptr);
  EXPECT_EQ(scene.Thread.CustomShapes, kept);
  EXPECT_EQ(first.Group->Base.Header.RefCnt, 3);
  EXPECT_EQ(a->BVH->Header.RefCnt, 2);

  // Another shape under the same count replaces the old one.
  shapes[0] = second.Group;
  Y3dAccelerator_CollectPrimitives(a, shapes, 1, 1);
  Y3dAccelerator_CopyToThread(a, &scene.Thread, 0, nullptr);
  ASSERT_EQ(scene.Thread.NumOfCustomShapes, 1);
  EXPECT_EQ(scene.Thread.CustomShapes[0], second.Group);
  // The count was 1 before and after, so comparing counts alone would have kept the old shape.
  // Both the accelerator and the thread have let go of it here.
  EXPECT_EQ(first.Group->Base.Header.RefCnt, 1);
  Y3dRWAccelerator_FreeContents(&scene.Thread, nullptr, 1);
  EXPECT_EQ(second.Group->Base.Header.RefCnt, 2);
  EXPECT_EQ(a->BVH->Header.RefCnt, 1);
  // Empties the accelerator's lists, and with them its reference to the second shape, while that
  // shape still exists.
  Y3dAccelerator_CollectPrimitives(a, nullptr, 0, 1);
}

TEST(AcceleratorThread, FrameResetSizesMailboxesOnce)
{
  Scene scene({MakeShape(Soup(30, 0.1f, 4))}, 2);
  Y3dRWAccelerator &t = scene.Thread;
  EXPECT_EQ(t.NumOfMailboxes, 30);
  // Marker values: they survive a reset with the same triangle count and are lost when the
  // mailboxes are remade.
  t.RayCounter = 77;
  t.Mailboxes[3].RayId = 50;
  EXPECT_EQ(Y3dAccelerator_ResetForRendering(scene.Accelerator, &t), 0);
  EXPECT_EQ(t.RayCounter, 77);
  EXPECT_EQ(t.Mailboxes[3].RayId, 50);
  // A changed count makes the reset allocate anew. Fresh mailboxes hold RayId 0, which differs
  // from the restarted counter of 1.
  scene.Accelerator->NumOfTriangles = 31;
  EXPECT_EQ(Y3dAccelerator_ResetForRendering(scene.Accelerator, &t), 0);
  EXPECT_EQ(t.RayCounter, 1);
  EXPECT_EQ(t.NumOfMailboxes, 31);
  EXPECT_EQ(t.Mailboxes[3].RayId, 0);
  // Puts back the real number of triangles before the scene is torn down.
  scene.Accelerator->NumOfTriangles = 30;
}

TEST(AcceleratorWrappers, CustomShapesAfterTheTree)
{
  // One triangle at distance 1 on the ray, facing it.
  const std::vector<Tri> tris = {{{{-1, -1, 1}, {0, 1, 1}, {1, -1, 1}}}};
  const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  const float o[3] = {0, 0, 0}, d[3] = {0, 0, 1};
  const struct {
    const char *Name;
    bool RayTest;
    float ShapeT;
    bool Hit;
    float T;
    bool FromShape;
    // The distance handed to the shape's ray test: 1.0, found by the tree before it. It stays -1
    // where no test runs.
    float SeenT;
  } cases[] = {
    {"shape nearer", true, 0.5f, true, 0.5f, true, 1.0f},
    {"shape farther", true, 2.0f, true, 1.0f, false, 1.0f},
    {"no ray test", false, 0.5f, true, 1.0f, false, -1},
  };
  const Y3dClosestHitFunc closest[] = {Y3dRay_IntersectBVHAndCustomShapes,
                                       Y3dRay_IntersectBVHAndCustomShapesBackFaceCull,
                                       Y3dRay_IntersectKDTreeAndCustomShapes,
                                       Y3dRay_IntersectKDTreeAndCustomShapesBackFaceCull};
  for (const auto &c : cases) {
    CustomShape shape(c.RayTest, c.ShapeT, lo, hi);
    // Builds both trees, since the loop below runs BVH and KD-tree searches on the same scene.
    Scene scene({MakeShape(tris)}, 3);
    Y3dRPolyGroup *shapes[] = {scene.Shapes[0], shape.Group};
    // The trees were built from the triangle alone; this adds the custom shape to the lists
    // afterwards. The thread then needs a new copy, and a reset because the triangle count rose
    // from 1 to 2.
    Y3dAccelerator_CollectPrimitives(scene.Accelerator, shapes, 2, 1);
    Y3dAccelerator_CopyToThread(scene.Accelerator, &scene.Thread, 0, nullptr);
    Y3dAccelerator_ResetForRendering(scene.Accelerator, &scene.Thread);
    for (Y3dClosestHitFunc f : closest) {
      CustomShape::SeenT = -1;
      Y3dRay ray = Ray(o, d);
      Y3dRayHit hit = {};
      EXPECT_EQ(f(&scene.Thread, &ray, nullptr, &hit) != 0, c.Hit) << c.Name;
      EXPECT_FLOAT_EQ(hit.T, c.T) << c.Name;
      EXPECT_EQ(hit.Triangle == nullptr, c.FromShape) << c.Name;
      EXPECT_EQ(CustomShape::SeenT, c.SeenT) << c.Name;
    }
    // A ray that misses the triangle: each shape starts from 1e30.
    const float aside[3] = {5, 5, 0};
    Y3dRay ray = Ray(aside, d);
    Y3dRayHit hit = {};
    CustomShape::SeenT = -1;
    EXPECT_EQ(Y3dRay_IntersectBVHAndCustomShapes(&scene.Thread, &ray, nullptr, &hit) != 0,
              c.RayTest)
        << c.Name;
    EXPECT_EQ(CustomShape::SeenT, c.RayTest ? 1e30f : -1) << c.Name;
    // Shadows: the tree first, then the shapes' shadow tests.
    ray = Ray(aside, d);
    // A shape at 0.5 blocks within 1.0 and one at 2.0 does not. The shape without a ray test
    // blocks as well. The next check's reach of 0.1 is too short for either distance.
    EXPECT_EQ(Y3dShadowRay_IntersectBVHAndCustomShapes(&scene.Thread, &ray, nullptr, 1.0f) != 0,
              c.ShapeT <= 1.0f);
    EXPECT_EQ(Y3dShadowRay_IntersectKDTreeAndCustomShapes(&scene.Thread, &ray, nullptr, 0.1f), 0);
    ray = Ray(o, d);
    // For the shape at 2.0 the triangle must give the answer, at a distance equal to the limit.
    EXPECT_TRUE(Y3dShadowRay_IntersectKDTreeAndCustomShapes(&scene.Thread, &ray, nullptr, 1.0f));
    // The accelerator and the thread drop their references to the shape before it goes out of
    // scope at the end of the pass.
    Y3dAccelerator_CollectPrimitives(scene.Accelerator, nullptr, 0, 1);
    Y3dRWAccelerator_FreeContents(&scene.Thread, nullptr, 1);
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(Y3dRay_IntersectCustomShapes(), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("IMPLEMENT ME"), std::string::npos);
}

TEST(AcceleratorObjectComponent, RegistersOnceAndReleasesItsData)
{
  Y3dAccelerators_Init();
  Y3dObjectComponentClass *cls = Y3dAcceleratorObjectComponent_class;
  ASSERT_NE(cls, nullptr);
  EXPECT_STREQ(cls->Name, "Y3dObjectAccelerator");
  Y3dAccelerators_Init();
  EXPECT_EQ(Y3dAcceleratorObjectComponent_class, cls);

  Y3dObjectAccelerator *c = (Y3dObjectAccelerator *)Y3dObjectComponent_New(cls);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Accelerator, nullptr);
  EXPECT_EQ(c->ContentFlags, 0);
  c->Accelerator = NewAccelerator();
  // Nonzero, so that the reset to 0 below can be seen.
  c->ContentFlags = 70;
  Y3dAccelerator *held = c->Accelerator;
  // The extra reference keeps the accelerator alive after the component drops its own, so that the
  // count can be read: 2 falls to 1.
  held->Header.RefCnt++;
  EXPECT_EQ(Y3dObjectComponent_FreeContents(&c->Component), 0);
  EXPECT_EQ(c->Accelerator, nullptr);
  EXPECT_EQ(c->ContentFlags, 0);
  // FreeContents released what the component held but not the component itself.
  free(c);
  EXPECT_EQ(held->Header.RefCnt, 1);
  _Y_Delete((YObject *)held);
}

} // namespace accelerator_test
