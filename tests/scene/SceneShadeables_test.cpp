// Shadeables by material and by texture: point sets, faces and poly groups
// under their own or their drawing material.
#include "MeshTest.h"

namespace scene_shadeables_test {

using namespace scene_test;

// A wooden mesh shown by the roots A (with a light) and B, and under the
// root R, whose pebbles are of stone, a child C with a plain mesh and points
// that name no material: those are drawn with the stone they inherit.
struct Scene {
  Y3dScene *S = Y3dScene_New("s");
  Y3dMaterial *Wood = (Y3dMaterial *)YObject_New(&Y3dMaterial_class);
  Y3dMaterial *Stone = (Y3dMaterial *)YObject_New(&Y3dMaterial_class);
  Y3d2DTexture *Grain;
  mesh_test::TestMesh Mesh, Plain;
  Y3dPolyGroup *G0, *G1, *G2;
  Y3dPointSet *Pebbles = (Y3dPointSet *)NewObject(&Y3dPointSet_class);
  Y3dPointSet *Points = (Y3dPointSet *)NewObject(&Y3dPointSet_class);
  Y3dObject *Light = NewObject(&Y3dLight_class);
  Y3dModel *A = NewModel("A"), *B = NewModel("B"), *R = NewModel("R"), *C = NewModel("C");
  Scene()
  {
    SceneStandIns_Reset();
    Wood->Header.RefCnt = Stone->Header.RefCnt = 1;
    Grain = Y3dMaterial_AddTexture(Wood);
    for (mesh_test::TestMesh *m : {&Mesh, &Plain})
      m->Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    G0 = Mesh.Group({{0, 1, 2}});
    G1 = Mesh.Group({{0, 1, 2}});
    G2 = Plain.Group({{0, 1, 2}}); // no material: the inherited one
    for (Y3dPolyGroup *g : {G0, G1}) {
      Wood->Header.RefCnt++;
      g->Material = Wood;
    }
    Pebbles->Material = Stone; // a point set holds no reference to it
    Y3dModel_AppendObject(A, &Mesh.V.Geometry.Object);
    Y3dModel_AppendObject(A, Light);
    Y3dModel_AppendObject(B, &Mesh.V.Geometry.Object); // shown twice
    Y3dModel_AppendObject(R, &Pebbles->VertexGeometry.Geometry.Object);
    Y3dModel_AppendObject(C, &Plain.V.Geometry.Object);
    Y3dModel_AppendObject(C, &Points->VertexGeometry.Geometry.Object);
    Y3dNode_ConnectChild(&R->Node, &C->Node, -1, 0, 0);
    Y3dNodeHrc_UpdateConnections(&R->Node);
    for (Y3dModel *root : {A, B, R})
      Y3dScene_NodeHrcAdd(S, &root->Node, 0);
  }
  ~Scene()
  {
    Y3dScene_Free(S);
    for (void *o : {(void *)A, (void *)B, (void *)R, (void *)C, (void *)Pebbles, (void *)Points,
                    (void *)Light, (void *)Wood, (void *)Stone})
      Release(o);
  }
};

TEST(Y3dScene_Shadeables, ByMaterial)
{
  Scene s;
  Y3dPointerList list = {};
  EXPECT_EQ(Y3dScene_MaterialCollectShadeables(s.S, s.Wood, &list), 4) << "two groups, twice";
  EXPECT_EQ(list.Pointers[0], s.G0);
  EXPECT_EQ(list.Pointers[1], s.G1);
  free(list.Pointers);
  list = {};
  EXPECT_EQ(Y3dScene_MaterialCollectShadeables(s.S, s.Stone, &list), 3)
      << "the pebbles, then what the child inherits from them";
  EXPECT_EQ(list.Pointers[0], &s.Pebbles->VertexGeometry.Geometry.Object);
  EXPECT_EQ(list.Pointers[1], s.G2);
  EXPECT_EQ(list.Pointers[2], &s.Points->VertexGeometry.Geometry.Object);
  free(list.Pointers);
  EXPECT_EQ(Y3dScene_MaterialCollectShadeables(s.S, s.Stone, nullptr), 0);

  Y3dMaterialShadeablesList materials = {};
  EXPECT_EQ(Y3dScene_CollectMaterialsAndShadeables(s.S, &materials), 2);
  EXPECT_EQ(materials.Records[0].Material, s.Wood);
  EXPECT_EQ(materials.Records[0].Shadeables.Count, 2) << "one record holds both groups";
  EXPECT_EQ(materials.Records[1].Material, s.Stone);
  EXPECT_EQ(materials.Records[1].Shadeables.Count, 3);
  Y3dMaterialShadeablesList_FreeContents(&materials);
}

TEST(Y3dScene_Shadeables, RecordsByTexture)
{
  Scene s;
  Y3dPointerList records = {};
  const int references = s.G0->Base.Header.RefCnt;
  std::string printed = Printed([&] {
    EXPECT_EQ(Y3dScene_TextureCollectShadeableRecs(s.S, s.Grain, &records), 2)
        << "each group once, for the first model";
  });
  EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos) << "the light";
  const Y3dShadeableRec *r = (const Y3dShadeableRec *)records.Pointers[0];
  EXPECT_EQ(r->model, s.A);
  EXPECT_EQ(r->object, &s.Mesh.V.Geometry.Object);
  EXPECT_EQ(r->polyGroup, s.G0);
  EXPECT_EQ(s.G0->Base.Header.RefCnt, references + 1);
  Y3dShadeableRecs_Free(&records);
  EXPECT_EQ(s.G0->Base.Header.RefCnt, references);
  EXPECT_EQ(records.Count, 0);
}

} // namespace scene_shadeables_test
