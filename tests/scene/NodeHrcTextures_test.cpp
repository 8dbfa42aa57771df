// Texture file names of a branch's geometries moved into a directory or
// reduced to their file-name part, each distinct geometry once.
#include "MeshTest.h"

namespace node_hrc_textures_test {

using namespace scene_test;

std::vector<std::string> Names(const Y3dMaterial *m)
{
  std::vector<std::string> out;
  for (int64_t i = 0; i < m->Textures_Count; i++)
    out.push_back(m->Textures[i]->FileName ? m->Textures[i]->FileName : "(null)");
  return out;
}

TEST(Y3dNodeHrc_ReplaceTexturePaths, DirectoryOrFileNamePart)
{
  Y3dMaterial *material = (Y3dMaterial *)YObject_New(&Y3dMaterial_class);
  for (const char *name : {"C:\\maps\\wood.png", "/a/b/stone.png", "plain.png"})
    Y3dMaterial_AddTexture(material)->FileName = strdup(name);

  // One mesh shown by two models, its two groups sharing the material and a
  // third group without one.
  mesh_test::TestMesh mesh;
  mesh.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  for (int g = 0; g < 3; g++)
    mesh.Group({{0, 1, 2}});
  for (int g = 0; g < 2; g++) {
    material->Header.RefCnt++;
    mesh.M->PolyGroups[g]->Material = material;
  }
  Y3dModel *R = NewModel("R"), *A = NewModel("A"), *B = NewModel("B");
  Y3dNode_ConnectChild(&R->Node, &A->Node, -1, 0, 0);
  Y3dNode_ConnectChild(&R->Node, &B->Node, -1, 0, 0);
  Y3dNodeHrc_UpdateConnections(&R->Node);
  Y3dModel_AppendObject(A, &mesh.V.Geometry.Object);
  Y3dModel_AppendObject(B, &mesh.V.Geometry.Object);
  Y3dObject *light = NewObject(&Y3dLight_class);
  Y3dModel_AppendObject(B, light);

  EXPECT_EQ(Y3dNodeHrc_ReplaceTexturePaths(&R->Node, "/new"), 6u) << "3 textures in 2 groups";
  EXPECT_EQ(Names(material),
            (std::vector<std::string>{"/new/wood.png", "/new/stone.png", "/new/plain.png"}));
  EXPECT_EQ(Y3dNodeHrc_ReplaceTexturePaths(&A->Node, nullptr), 6u);
  EXPECT_EQ(Names(material), (std::vector<std::string>{"wood.png", "stone.png", "plain.png"}));
  EXPECT_EQ(Y3dGeometry_ReplaceTexturePaths((Y3dGeometry *)light, "/x"), 0u);
  EXPECT_EQ(Y3dNodeHrc_ReplaceTexturePaths(nullptr, "/x"), 0u);
  EXPECT_EQ(Y3dNodeHrc_TextureMappingUpdate(nullptr, 0), 0);

  // A face takes its poly group's material.
  Y3dFace *face = (Y3dFace *)NewObject(&Y3dFace_class);
  ASSERT_NE(face->PolyGroup, nullptr);
  EXPECT_EQ(Y3dGeometry_ReplaceTexturePaths(&face->VertexGeometry.Geometry, "/f"), 0u)
      << "no material";
  material->Header.RefCnt++;
  face->PolyGroup->Material = material;
  EXPECT_EQ(Y3dGeometry_ReplaceTexturePaths(&face->VertexGeometry.Geometry, "/f"), 3u);
  EXPECT_EQ(Names(material)[0], "/f/wood.png");

  FreeTree(&R->Node, {R, A, B});
  Release(light);
  Release(face);
}

} // namespace node_hrc_textures_test
