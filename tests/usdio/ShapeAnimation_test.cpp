// Time-sampled points as a shape animation, with the two classes registered
// as a plug-in would: a key mesh per full sample, the times, the "Shape"
// animation with its "Positions" channel and the "ShapeKeys"; without the
// classes the samples are ignored.
#include "usdio/AnimationTest.h"
#include "usdio/UsdTest.h"

#include "USDShape.h"

#include "y3d.h"

#include <stdlib.h>

namespace usd_shape_animation_test {

using namespace usd_test;

// The Free callback that Register puts in the component class. It releases the key meshes through
// the object list call, since they are counted objects, and the key times with a plain free. The
// component's own memory is not released here.
int _ComponentFree(Y3dObject *, Y3dObjectComponent *component)
{
  auto *shape = (USDShapeAnimationComponent *)component;
  YLst_ObjectsFreeA(&shape->KeyMeshes, &shape->KeyMeshes_Count, &shape->KeyMeshes_CountAllocated);
  free(shape->KeyTimes);
  return 0;
}

// The animation record that Register describes by its size. The base animation comes first, so a
// pointer to the record can be used as a Y3dAnimation pointer.
struct ShapeRecord {
  Y3dAnimation Animation;
  double T;
};
// Kept at file scope because Register hands its address to the class registration; its length has
// to match the count of 1 passed there.
YResource g_T[1];

struct ShapeAnimation : ::testing::Test {
  Y3dScene *Scene = nullptr;
  Y3dModel *Model = nullptr;
  void SetUp() override
  {
    Y3d_Init();
    Scene = Y3dScene_New("test");
    Model = (Y3dModel *)YObject_New(&Y3dModel_class);
    // The fixture takes its own reference, so the model stays alive until TearDown passes it to
    // _Y_Delete.
    Model->Node.Header.RefCnt++;
  }
  void TearDown() override
  {
    _Y_Delete(&Model->Node.Header);
    Y3dScene_Free(Scene);
    Y3d_Free();
  }
  // Not part of SetUp, so that a test can load once before the classes exist. A failed ASSERT
  // leaves only this function, not the calling test.
  static void Register()
  {
    Y3dObjectComponentClass component = {};
    component.Name = (char *)"ShapeAnimation";
    component.StructSize = sizeof(USDShapeAnimationComponent);
    component.Free = _ComponentFree;
    ASSERT_NE(Y3dObjectComponent_ClassRegister(&component), nullptr);
    g_T[0] = {};
    g_T[0].Name = "T";
    g_T[0].Type = YRESTYPE_FLOAT64;
    g_T[0].Offset = offsetof(ShapeRecord, T);
    ASSERT_NE(RegisterAnimationClass("Shape animation", sizeof(ShapeRecord), g_T, 1), nullptr);
  }
  // Wraps the body in a single prim. The header line becomes the root node, so the mesh is the
  // node after it. The caller owns the parse result, while the load context ends with this call.
  Y3dMesh *Load(const std::string &body, Parsed &p)
  {
    Parse(p, "#usda 1.0\n(\n)\ndef Mesh \"wave\"\n{\n" + body + "}\n");
    EXPECT_EQ(p.Result, 0);
    USDLoadContext load;
    return _LoadMesh(Scene, &load, p.Root()->Next, nullptr, Model);
  }
  // Flattens the animations of all stacks in the scene into one list, in stack order.
  std::vector<Y3dAnimation *> Animations() const
  {
    std::vector<Y3dAnimation *> list;
    for (int64_t s = 0; s < Scene->AnimStacks_Count; s++)
      for (int64_t i = 0; i < Scene->AnimStacks[s]->Animations_Count; i++)
        list.push_back(Scene->AnimStacks[s]->Animations[i]);
    return list;
  }
};

// The samples hold three, two and four points, so against a key size of three they are a fitting,
// a short and a long one.
const std::string kSamples = "    point3f[] points.timeSamples = {\n"
                             "        1: [(0, 0, 0), (1, 0, 0), (1, 1, 0)],\n"
                             "        2: [(0, 0, 1), (1, 0, 1)],\n"
                             "        3: [(0, 0, 2), (1, 0, 2), (1, 1, 2), (9, 9, 9)],\n"
                             "    }\n";

TEST_F(ShapeAnimation, EachFullSampleBecomesAKeyMesh)
{
  Register();
  Parsed p;
  // No points before the samples: the first sample fixes three vertices, and
  // the short second sample is skipped.
  Y3dMesh *mesh = Load(kSamples, p);
  ASSERT_NE(mesh, nullptr);
  auto *component = (USDShapeAnimationComponent *)Y3dObjectComponent_ByClass(
    &mesh->VertexGeometry.Geometry.Object, Y3dObjectComponent_ClassByName("ShapeAnimation"), 0);
  ASSERT_NE(component, nullptr);
  // Times 1 and 3 remain, and the times stay paired with the meshes by index.
  ASSERT_EQ(component->KeyMeshes_Count, 2);
  ASSERT_EQ(component->KeyTimes_Count, 2);
  EXPECT_EQ(component->KeyTimes[0], 1.0);
  EXPECT_EQ(component->KeyTimes[1], 3.0);
  const Y3dVertexGeometry &last = ((Y3dMesh *)component->KeyMeshes[1])->VertexGeometry;
  ASSERT_EQ(last.NumOfVertices, 3);
  // Vertices are VertexSize bytes apart, so this steps over two of them and reads the z of (1, 1,
  // 2). The fourth point, (9, 9, 9), is cut off.
  EXPECT_EQ(((const float *)((const uint8_t *)last.Vertices + 2 * last.VertexSize))[2], 2.0f);
  // The mesh takes the first key's positions.
  ASSERT_EQ(mesh->VertexGeometry.NumOfVertices, 3);
  EXPECT_EQ(((const float *)((const uint8_t *)mesh->VertexGeometry.Vertices +
                             mesh->VertexGeometry.VertexSize))[0],
            1.0f);

  Y3dAnimation *shape = nullptr, *keys = nullptr;
  for (Y3dAnimation *a : Animations()) {
    if (YStr_Equal(a->Header.Name, "Shape"))
      shape = a;
    if (YStr_Equal(a->Header.Name, "ShapeKeys"))
      keys = a;
  }
  ASSERT_NE(shape, nullptr);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(shape->Header.Class, &Y3dAnimation_ClassByName("Shape animation")->Core);
  ASSERT_EQ(shape->Channels_Count, 1);
  EXPECT_STREQ(shape->Channels[0]->Header.Name, "Positions");
  EXPECT_EQ(shape->Channels[0]->TargetObject, &mesh->VertexGeometry.Geometry.Object.Header);
  ExpectTimeKeys(keys, shape, 1.0f, 3.0f);
}

TEST_F(ShapeAnimation, WithoutTheClassesNothingIsMadeAndPointsBeforeTheSamplesFixTheKeySize)
{
  {
    Parsed p;
    Y3dMesh *mesh = Load(kSamples, p);
    EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 0);
    EXPECT_EQ(mesh->VertexGeometry.Geometry.Object.Components_Count, 0);
    EXPECT_TRUE(Animations().empty());
  }
  Register();
  Parsed p;
  // The two points set the key size to two, so the sample at time 2 now fits and the longer ones
  // are cut: three keys instead of two.
  Y3dMesh *mesh = Load("    point3f[] points = [(0, 0, 0), (1, 0, 0)]\n" + kSamples, p);
  auto *component = (USDShapeAnimationComponent *)Y3dObjectComponent_ByClass(
    &mesh->VertexGeometry.Geometry.Object, Y3dObjectComponent_ClassByName("ShapeAnimation"), 0);
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->KeyMeshes_Count, 3);
  EXPECT_EQ(((Y3dMesh *)component->KeyMeshes[1])->VertexGeometry.NumOfVertices, 2);
}

} // namespace usd_shape_animation_test
