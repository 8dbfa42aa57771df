// The texture-map optics: Init's checks of the bake targets, primary rays
// from the grid over the triangles' texture coordinates (offset off the
// surface, double-sided copies, the neighbour search, coordinates reaching
// 1), rays from a mapper's inverse mapping, the offset only for direct
// subclasses of the ray tracer, and the arrays released with the camera.
#include "render/TraceScene.h"
#include "render/RendererTest.h"
#include "yrender/Shading.h"

#include <gtest/gtest.h>

#include <string>

namespace optics_texture_map_test {

using trace_scene::P3;
using trace_scene::Tri;

YObject *LastInverseMapper = nullptr;
int _InvMap(Y3dTextureMapper *mapper, const float st[2], Y3dTextureMapperInvMap *out)
{
  LastInverseMapper = &mapper->Header;
  out->Direction[0] = st[0], out->Direction[1] = st[1], out->Direction[2] = 1;
  return 0;
}

class OpticsTextureMap : public renderer_test::RayTracerTest {
protected:
  Y3dCamera *Camera = nullptr;
  Y3dTextureMapperClass MapperClass = {};
  Y3dTextureMapper *Mapper = nullptr;
  Y3dPolyGroup *Source = nullptr;
  Y3dRPolyGroup *G = nullptr;
  Y3dRay Ray = {};

  void SetUp() override
  {
    RayTracerTest::SetUp();
    Camera = trace_scene::Camera(60);
    Camera->OpticsClass = &Y3dOpticsTextureMap_class;
    R->ImageSpecs.Width = R->ImageSpecs.Height = 64;
    T->LightmapRayOffset = 0.01f;
    MapperClass = Y3dTextureMapper_class;
    Mapper = (Y3dTextureMapper *)YObject_New(&Y3dTextureMapper_class.Core);
    Mapper->Header.Class = &MapperClass.Core;
    Source = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
    Target(0, &Mapper->Header);
    Target(1, &Source->Base.Header);
    Target(2, &Source->Base.Header);
    Target(3, &Source->Base.Header);
  }
  void TearDown() override
  {
    _Y_Delete(&Camera->Object.Header); // releases the optics' arrays
    if (G)
      G->Base.TextureMappers[0] = nullptr;
    Mapper->Header.RefCnt++;
    for (YObject *&t : R->BakeTarget)
      if (t) {
        _Y_Delete(t);
        t = nullptr;
      }
    Mapper->Header.Class = &Y3dTextureMapper_class.Core;
    _Y_Delete(&Mapper->Header);
    RayTracerTest::TearDown();
  }
  void Target(int i, YObject *object)
  {
    if (R->BakeTarget[i])
      _Y_Delete(R->BakeTarget[i]);
    if (object)
      object->RefCnt++;
    R->BakeTarget[i] = object;
  }
  // The render shape of the source poly group: the triangles with their
  // texture coordinates as world x, y at z = 0 (face normal +Z).
  void Shape(const std::vector<Tri> &tris, bool doubleSided = false,
             Y3dRPolyGroup *before = nullptr)
  {
    std::vector<Tri> world = tris;
    for (Tri &t : world)
      for (int v = 0; v < 3; v++)
        t.V[v] = P3{t.ST[v][0], t.ST[v][1], 0};
    G = trace_scene::Shape(world, nullptr, 0, true, 1);
    G->Base.TextureMappers[0] = &Mapper->Header;
    G->Base.DoubleSided = doubleSided;
    G->polyGroup = Source;
    Source->Base.Header.RefCnt++;
    if (before)
      trace_scene::SetShapes(R, {before, G});
    else
      trace_scene::SetShapes(R, {G});
  }
  static Tri UV(float u0, float v0, float u1, float v1, float u2, float v2)
  {
    Tri t;
    t.ST[0][0] = u0, t.ST[0][1] = v0, t.ST[1][0] = u1, t.ST[1][1] = v1;
    t.ST[2][0] = u2, t.ST[2][1] = v2;
    return t;
  }
  int Init(void *thread = nullptr)
  {
    return _OpticsTextureMapInit(nullptr, R, thread, Camera, nullptr);
  }
  int Shoot(int32_t x, int32_t y, float ox = 0.5f, float oy = 0.5f, void *thread = nullptr)
  {
    return _OpticsTextureMap(R, thread, Camera, nullptr, x, y, ox, oy, 64, 64,
                             (Y3dPrimaryRay *)&Ray);
  }
};

TEST_F(OpticsTextureMap, InitChecksTheBakeTargets)
{
  Shape({UV(0, 0, 1, 0, 1, 1)});
  Y3dMaterial *material = Y3dMaterial_New(Y3dLambertShader_class);
  auto *otherMapper = (Y3dTextureMapper *)YObject_New(&Y3dTextureMapper_class.Core);
  auto *otherGroup = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
  // Held by the test besides the targets.
  material->Header.RefCnt = otherMapper->Header.RefCnt = otherGroup->Base.Header.RefCnt = 1;
  struct Case {
    const char *What;
    int Index;
    YObject *Object;
    int Result;
    bool Fail;
  } cases[] = {
      {"no poly group", 3, nullptr, -10, true},
      {"not a poly group", 3, &material->Header, -13, true},
      {"no target 2", 2, nullptr, -10, true},
      {"no target 1", 1, nullptr, -10, true},
      {"no mapper: nothing to do", 0, nullptr, 0, false},
      {"no render shape of the poly group", 3, &otherGroup->Base.Header, -10, false},
      {"a mapper the shape does not have", 0, &otherMapper->Header, -138, true},
  };
  for (const Case &c : cases) {
    YObject *kept = R->BakeTarget[c.Index];
    kept->RefCnt++;
    Target(c.Index, c.Object);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Init(), c.Result) << c.What;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("FAIL") != std::string::npos, c.Fail) << c.What;
    Target(c.Index, kept);
    _Y_Delete(kept);
  }
  EXPECT_EQ(Init(), 0);
  _Y_Delete(&material->Header);
  _Y_Delete(&otherMapper->Header);
  _Y_Delete(&otherGroup->Base.Header);
}

TEST_F(OpticsTextureMap, ShapesOfNoPolyGroupAreSkipped)
{
  // A custom shape made from no poly group ahead of the baked one.
  Y3dRPolyGroup *custom = trace_scene::Shape({UV(0, 0, 1, 0, 1, 1)}, nullptr, 0, true, 1);
  Shape({UV(0, 0, 1, 0, 1, 1)}, false, custom);
  ASSERT_EQ(custom->polyGroup, nullptr);
  ASSERT_EQ(Init(), 0);
  EXPECT_EQ(Shoot(48, 16), 1);
}

TEST_F(OpticsTextureMap, RaysFromTheTexelsSurfacePoints)
{
  Shape({UV(0.25f, 0.25f, 0.75f, 0.25f, 0.75f, 0.75f), UV(0.25f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f)});
  ASSERT_EQ(Init(), 0);
  // Pixel (32, 40): u = 32.5/64, lookup v = 40.5/64 (image rows run down).
  ASSERT_EQ(Shoot(32, 40), 1);
  EXPECT_FLOAT_EQ(Ray.Origin[0], 32.5f / 64);
  EXPECT_FLOAT_EQ(Ray.Origin[1], 40.5f / 64);
  EXPECT_FLOAT_EQ(Ray.Origin[2], 0.01f);
  EXPECT_EQ(Ray.Direction[2], -1);
  EXPECT_EQ(Ray.Flags, 0);
  // A texel centre just off the chart takes its neighbour inside it, in
  // the search order: left first, then right, then along t.
  struct Case {
    int32_t X, Y;
    int Hit;
    float U, V;
  } cases[] = {
      {15, 32, 1, 16.5f / 64, 32.5f / 64}, // right neighbour
      {48, 32, 1, 47.5f / 64, 32.5f / 64}, // left neighbour
      {32, 15, 1, 31.5f / 64, 16.5f / 64}, // the left column's diagonal comes first
      {15, 15, 1, 16.5f / 64, 16.5f / 64}, // diagonal, after left and right
      {5, 5, 0, 0, 0},                     // far off
  };
  for (const Case &c : cases) {
    Ray = {};
    ASSERT_EQ(Shoot(c.X, c.Y), c.Hit) << c.X << "," << c.Y;
    if (c.Hit) {
      EXPECT_FLOAT_EQ(Ray.Origin[0], c.U) << c.X << "," << c.Y;
      EXPECT_FLOAT_EQ(Ray.Origin[1], c.V) << c.X << "," << c.Y;
    }
  }
}

TEST_F(OpticsTextureMap, DoubleSidedCopiesLookFromTheBack)
{
  Shape({UV(0.1f, 0.1f, 0.9f, 0.1f, 0.5f, 0.4f)}, true);
  ASSERT_EQ(Init(), 0);
  // t = 0.25: lookup 0.75, in the copy shifted by 0.5 → the front, offset
  // along the normal; t = 0.75: lookup 0.25, the triangle itself → the back.
  ASSERT_EQ(Shoot(32, 48, 0.5f, 0), 1);
  EXPECT_FLOAT_EQ(Ray.Origin[1], 0.25f);
  EXPECT_FLOAT_EQ(Ray.Origin[2], 0.01f);
  EXPECT_EQ(Ray.Direction[2], -1);
  ASSERT_EQ(Shoot(32, 16, 0.5f, 0), 1);
  EXPECT_FLOAT_EQ(Ray.Origin[1], 0.25f);
  EXPECT_FLOAT_EQ(Ray.Origin[2], -0.01f);
  EXPECT_EQ(Ray.Direction[2], 1);
}

TEST_F(OpticsTextureMap, CoordinatesReachingOneAndTheOffsetOfSubclasses)
{
  Shape({UV(0.5f, 0.5f, 1, 0.5f, 1, 1)});
  ASSERT_EQ(Init(), 0);
  ASSERT_EQ(Shoot(63, 63, 0.95f, 0.85f), 1); // cell 63 of both axes
  EXPECT_FLOAT_EQ(Ray.Origin[2], 0.01f);
  // A class derived from a ray-tracer class, not from the ray tracer
  // itself: rays start on the surface.
  Y3dRendererClass *sub = renderer_test::Register("Sub", sizeof(Y3dRayTracer),
                                                  (Y3dRendererClass *)R->Header.Class);
  YClass *own = R->Header.Class;
  R->Header.Class = &sub->Core;
  ASSERT_EQ(Shoot(63, 63, 0.95f, 0.85f), 1);
  EXPECT_EQ(Ray.Origin[2], 0);
  R->Header.Class = own;
  // Init again on the same camera: the first arrays are released (the
  // leak checker sees to it) and the grid works as before.
  ASSERT_EQ(Init(), 0);
  EXPECT_EQ(Shoot(63, 63, 0.95f, 0.85f), 1);
  _OpticsTextureMapClear(&Camera->Object.Header);
  EXPECT_EQ(Shoot(63, 63, 0.95f, 0.85f), 0);
}

TEST_F(OpticsTextureMap, AWorkersCameraReleasesTheArraysWhenItsOpticsChanges)
{
  Shape({UV(0, 0, 1, 0, 1, 1)});
  Y3dCamera *worker = nullptr;
  ASSERT_NE(Y3dCamera_Copy(Camera, &worker), nullptr);
  ASSERT_EQ(_OpticsTextureMapInit(nullptr, R, nullptr, worker, nullptr), 0);
  ASSERT_EQ(_OpticsTextureMap(R, nullptr, worker, nullptr, 48, 16, 0.5f, 0.5f, 64, 64,
                              (Y3dPrimaryRay *)&Ray),
            1);
  // The next frame's copy of a camera with other optics: the grid goes
  // (the leak checker sees to it) and the block is the other optics' own.
  Camera->OpticsClass = &Y3dOpticsPerspective_class;
  ASSERT_EQ(Y3dCamera_Copy(Camera, &worker), worker);
  EXPECT_EQ(worker->OpticsClass, &Y3dOpticsPerspective_class);
  Camera->OpticsClass = &Y3dOpticsTextureMap_class;
  _Y_Delete(&worker->Object.Header);
}

TEST_F(OpticsTextureMap, InverseMappingOfTheThreadsMapper)
{
  Shape({UV(0, 0, 1, 0, 1, 1)});
  MapperClass.InvMapPoint = _InvMap;
  Y3dRendererThread thread = {};
  thread.BakeTarget[0] = &Mapper->Header;
  thread.BakeTarget[1] = thread.BakeTarget[2] = thread.BakeTarget[3] = &Source->Base.Header;
  ASSERT_EQ(Init(&thread), 0);
  ASSERT_EQ(Shoot(16, 32, 0, 0, &thread), 1);
  EXPECT_EQ(LastInverseMapper, &Mapper->Header);
  // (u, t) = (0.25, 0.5): V = (0.25, 0.5, 1), origin V + 0.01 V, along −V.
  EXPECT_FLOAT_EQ(Ray.Origin[0], 0.25f * 1.01f);
  EXPECT_FLOAT_EQ(Ray.Origin[2], 1.01f);
  EXPECT_FLOAT_EQ(Ray.Direction[1], -0.5f);
}

} // namespace optics_texture_map_test
