// Skinned meshes bound to a skeleton of the load: joints found by path, the
// inverse bind matrices (identities without them), and the influences of
// each vertex with the index and element-size checks.
#include "usdio/UsdTest.h"

#include "USDScene.h"

#include "y3d.h"

#include <stdlib.h>

namespace usd_skin_bind_test {

using namespace usd_test;

// The skin component class that a plug-in would register, freeing what the
// binding made.
int _SkinFree(Y3dObject *, Y3dObjectComponent *component)
{
  // The joint nodes are shared with Skinned, whose destructor also passes them to _Y_Delete, so
  // each holder gives up its own reference.
  auto *skin = (Y3dSkinMeshInfo *)component;
  for (int64_t j = 0; j < skin->Joints_Count; j++)
    _Y_Delete((YObject *)skin->Joints[j].Node);
  // The arrays of each vertex must go before SkinVertices, which holds the only pointers to them
  // here. Their joint entries point into skin->Joints and are not freed one by one.
  for (int64_t v = 0; v < skin->NumOfSkinVertices; v++) {
    free(skin->SkinVertices[v].Joints);
    free(skin->SkinVertices[v].Weights);
  }
  free(skin->Joints);
  free(skin->SkinVertices);
  return 0;
}

struct SkinBind : ::testing::Test {
  void SetUp() override
  {
    Y3dObjectComponentClass skinClass = {};
    skinClass.Name = (char *)"SkinMeshInfo";
    skinClass.StructSize = sizeof(Y3dSkinMeshInfo);
    skinClass.Free = _SkinFree;
    // The class pointer is a global that Skinned::Skin uses for its lookup, so it has to be set
    // before a test builds a Skinned.
    Y3dSkinMeshInfo_class = Y3dObjectComponent_ClassRegister(&skinClass);
  }
  void TearDown() override
  {
    // The Skinned objects are locals of the test bodies and are gone by now, so no component
    // outlives its class. Clearing the global keeps it from pointing at a freed class.
    Y3dObjectComponent_ClassesFree();
    Y3dSkinMeshInfo_class = nullptr;
  }
};

// A four-vertex mesh with the given skin properties, and a skeleton of
// three joints "Hips", "Hips/Spine", "Hips/Spine/Head".
struct Skinned {
  Parsed P;
  Y3dScene *Scene = Y3dScene_New("test");
  Y3dModel *Model = (Y3dModel *)YObject_New(&Y3dModel_class);
  std::vector<Y3dModel *> Joints;
  USDLoadContext Load;
  Y3dMesh *Mesh = nullptr;

  // Runs the whole path: parse, load the mesh, build a skeleton by hand, then bind. The checks are
  // EXPECTs because a gtest ASSERT cannot be used in a constructor.
  Skinned(const std::string &skin, bool bindMatrices)
  {
    Model->Node.Header.RefCnt++;
    Parse(P, "#usda 1.0\n(\n)\n"
             "def Mesh \"body\"\n{\n"
             "    point3f[] points = [(0,0,0), (1,0,0), (1,1,0), (0,1,0)]\n" +
                 skin +
                 "}\n"
                 "def Skeleton \"Hips\"\n{\n"
                 "    uniform token[] joints = [\"Hips\", \"Hips/Spine\", \"Hips/Spine/Head\"]\n"
                 "}\n");
    EXPECT_EQ(P.Result, 0);
    // The top level holds the header node, the mesh and the skeleton, in file order.
    const YJsNode *mesh = P.Root()->Next, *skeleton = mesh ? mesh->Next : nullptr;
    EXPECT_NE(skeleton, nullptr);
    if (!skeleton)
      return;
    Mesh = _LoadMesh(Scene, &Load, mesh, nullptr, Model);
    USDSkeleton s;
    // The joints list is the skeleton's only property, so it is the first child. It points into
    // the tree of P, which therefore has to stay alive through the binding.
    s.JointsNode = skeleton->FirstChild;
    // Joint j stands for path j of the token list, so this order ties each node to its name.
    for (int j = 0; j < 3; j++) {
      Joints.push_back((Y3dModel *)YObject_New(&Y3dModel_class));
      // A reference for the Joints list, given up in the destructor.
      Joints.back()->Node.Header.RefCnt++;
      s.Joints.push_back(&Joints.back()->Node);
      if (bindMatrices) {
        float m[16];
        Y3dMatrix_LoadIdentity(m);
        // The translations are 1 for "Hips", 2 for "Hips/Spine" and 3 for "Hips/Spine/Head", so a
        // bound matrix shows which joint it came from.
        m[12] = (float)j + 1; // a translation per joint
        // Sixteen floats per joint, in joint order, 48 in all. Without bind matrices the list
        // stays empty.
        s.InverseBind.insert(s.InverseBind.end(), m, m + 16);
      }
    }
    // The skeleton is copied into the load, so it must be complete here, and it must be there
    // before the binding runs.
    Load.Skeletons.push_back(s);
    _USD_SkinsBind(&Load);
  }
  Skinned(const Skinned &) = delete;
  Skinned &operator=(const Skinned &) = delete;
  ~Skinned()
  {
    _Y_Delete(&Model->Node.Header);
    for (Y3dModel *j : Joints)
      _Y_Delete(&j->Node.Header);
    Y3dScene_Free(Scene);
  }
  // Gives null when the binding added no skin component, which is what the rejected cases check
  // for.
  Y3dSkinMeshInfo *Skin()
  {
    return (Y3dSkinMeshInfo *)Y3dObjectComponent_ByClass(&Mesh->VertexGeometry.Geometry.Object,
                                                         Y3dSkinMeshInfo_class, 0);
  }
};

// The element sizes are given apart from the lists, so that a test can write sizes and lengths
// that do not agree.
std::string Properties(const std::string &joints, const std::string &indices, int indexSize,
                       const std::string &weights, int weightSize)
{
  return "    uniform token[] skel:joints = " + joints + "\n" +
         "    int[] primvars:skel:jointIndices = " + indices + " (\n        elementSize = " +
         std::to_string(indexSize) + "\n        interpolation = \"vertex\"\n    )\n" +
         "    float[] primvars:skel:jointWeights = " + weights + " (\n        elementSize = " +
         std::to_string(weightSize) + "\n        interpolation = \"vertex\"\n    )\n";
}

TEST_F(SkinBind, EveryVertexTakesItsWeightedJoints)
{
  // The mesh names two of the skeleton's joints, in its own order.
  Skinned s(Properties("[\"Hips/Spine/Head\", \"Hips\"]", "[0, 1, 1, 0, 0, 0, -1, 2]", 2,
                       "[0.25, 0.75, 1, 0, 0, 0, 0.5, 0.5]", 2),
            true);
  Y3dSkinMeshInfo *skin = s.Skin();
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->Joints_Count, 2);
  // The mesh's first name is the skeleton's third path, so the skin keeps the mesh's order and
  // finds the node by path.
  EXPECT_EQ(skin->Joints[0].Node, &s.Joints[2]->Node);
  EXPECT_EQ(skin->Joints[1].Node, &s.Joints[0]->Node);
  EXPECT_EQ(skin->Joints[0].Index, -1);
  // The matrix follows the joint through the reordering: 3 belongs to the head, and 1 below to the
  // hips.
  EXPECT_EQ(skin->Joints[0].Matrix[12], 3.0f);
  EXPECT_EQ(skin->Joints[1].Matrix[12], 1.0f);
  ASSERT_EQ(skin->NumOfSkinVertices, 4);
  // Both weights of vertex 2 are zero, so it has no influences, yet its leading values are still
  // 1.
  EXPECT_EQ(skin->SkinVertices[2].Leading[0], 1.0f);
  EXPECT_EQ(skin->SkinVertices[2].Leading[1], 1.0f);
  // Index 0 is a joint like the others; a zero weight, a negative index and
  // an index past the mesh's joints give no influence.
  struct Expected {
    std::vector<int> Joints;
    std::vector<float> Weights;
  } expected[] = {{{0, 1}, {0.25f, 0.75f}}, {{1}, {1}}, {{}, {}}, {{}, {}}};
  // With two entries per vertex, vertex 0 reads joints 0 and 1 with 0.25 and 0.75. Vertex 1 keeps
  // joint 1 and drops joint 0 for its zero weight. Vertex 3 has indices -1 and 2, both outside the
  // two joints.
  for (int v = 0; v < 4; v++) {
    SCOPED_TRACE(v);
    const Y3dSkinVertex &r = skin->SkinVertices[v];
    ASSERT_EQ(r.NumOfInfluences, (int32_t)expected[v].Joints.size());
    for (int32_t i = 0; i < r.NumOfInfluences; i++) {
      // Influences are pointers into the skin's own joint array, not indices or skeleton nodes.
      EXPECT_EQ(r.Joints[i], &skin->Joints[expected[v].Joints[i]]);
      EXPECT_EQ(r.Weights[i], expected[v].Weights[i]);
    }
  }
}

TEST_F(SkinBind, ASkeletonWithoutBindMatricesBindsWithIdentities)
{
  Skinned s(Properties("[\"Hips/Spine\"]", "[0, 0, 0, 0]", 1, "[1, 1, 1, 1]", 1), false);
  ASSERT_NE(s.Skin(), nullptr);
  float identity[16];
  Y3dMatrix_LoadIdentity(identity);
  EXPECT_EQ(memcmp(s.Skin()->Joints[0].Matrix, identity, sizeof identity), 0);
  // "Hips/Spine" is index 0 in the mesh but index 1 in the skeleton.
  EXPECT_EQ(s.Skin()->Joints[0].Node, &s.Joints[1]->Node);
  EXPECT_EQ(s.Skin()->SkinVertices[3].NumOfInfluences, 1);
}

TEST_F(SkinBind, MeshesWhoseSkinDoesNotFitStayUnbound)
{
  struct Case {
    const char *Name;
    std::string Properties;
  } cases[] = {
      {"a joint the skeleton lacks",
       Properties("[\"Hips\", \"Tail\"]", "[0, 0, 0, 0]", 1, "[1, 1, 1, 1]", 1)},
      {"element sizes that differ",
       Properties("[\"Hips\"]", "[0, 0, 0, 0, 0, 0, 0, 0]", 2, "[1, 1, 1, 1]", 1)},
      {"too few weights", Properties("[\"Hips\"]", "[0, 0, 0, 0]", 1, "[1, 1, 1]", 1)},
      {"too many indices", Properties("[\"Hips\"]", "[0, 0, 0, 0, 0]", 1, "[1, 1, 1, 1]", 1)},
      {"no joints", Properties("[]", "[0, 0, 0, 0]", 1, "[1, 1, 1, 1]", 1)},
      // A list's bytes are no element size (50 is the text "2"): the lists
      // hold two entries per vertex, not one.
      {"element sizes written as lists",
       "    uniform token[] skel:joints = [\"Hips\"]\n"
       "    int[] primvars:skel:jointIndices = [0, 0, 0, 0, 0, 0, 0, 0] (\n"
       "        int[] elementSize = [50]\n    )\n"
       "    float[] primvars:skel:jointWeights = [1, 1, 1, 1, 1, 1, 1, 1] (\n"
       "        int[] elementSize = [50]\n    )\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Bind matrices are supplied in each case, so the refusal comes from the mesh's skin
    // properties. With four vertices and an element size of 1, exactly four indices and four
    // weights would fit.
    Skinned s(c.Properties, true);
    ASSERT_NE(s.Mesh, nullptr);
    EXPECT_EQ(s.Skin(), nullptr);
    // A refused skin leaves the mesh itself loaded with its four points.
    EXPECT_EQ(s.Mesh->VertexGeometry.NumOfVertices, 4);
  }
}

} // namespace usd_skin_bind_test
