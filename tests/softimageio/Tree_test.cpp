// SOFTIMAGE node trees, whole files and the module loaded as the programs
// load it.
#include "ListedModule.h"
#include "softimageio/HrcTest.h"

#include "standins/SceneStandIns.h"

#include "ycore/TempFile.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace tree_test {

using namespace hrc_test;
namespace fs = std::filesystem;

const float kRightAngle = 1.5707964f;

TEST_F(HrcTest, NodeRecords)
{
  // Inline: each record has fields of its own.
  {
    Hrc h(true);
    h.Node("Root", 3).F(4).F32s({1, 2, 3}).F(5).F32s({kRightAngle, 0, -kRightAngle});
    h.F(6).F32s({4, 5, 6}).F(10).U16(1);
    {
      // A joint, with chunks the reader drops around it.
      h.Node("Joint", 5).F(14).U16(1).U16(0).Begin(19).F(3).F32(1).F(7).F32(2).End();
      h.F(20).U16(1).U32(0).U32(0).F32s({0, 0, 0}).F(25).U16(1).F32s({1, 2, 3, 4, 5, 6, 7, 8});
      h.F(22).I16(1).U32(9).U32(3).Raw({1, 2, 3}).F(11).U16(1);
      // A type with a length-prefixed block of its own after field 3.
      h.Node("Other", 12).F(3).U32(5).Raw({9, 9, 9, 9, 9}).F(9).I16(1).U16(1).Text("x");
      h.F(8).I16(1).U16(1).Text("tex").F(17).U16(0).U16(1).Begin(21).F(2).F32s({0, 0, 0});
      h.F(10).U32(1).Begin(22).F(5).Raw(Bytes(64, 0)).End().End();
      h.F(21).I16(1).Begin(CLUSTER).F(1).Text("c").F(2).U32(2).F(3).U32(1).U32(2).End();
      h.F(0x0203).Raw({0, 0}).F(12).U16(0).F(11).U16(0).End();
      h.F(10).U16(0).End();
    }
    h.End();
    Y3dModel *root = LoadRoot(h.File());
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Node.Header.Name, "Root");
    EXPECT_EQ(root->Objects_Count, 0);
    EXPECT_EQ(root->Transform.Scaling[1], 2);
    EXPECT_NEAR(root->Transform.Rotation[0], 90, 1e-4);
    EXPECT_NEAR(root->Transform.Rotation[2], -90, 1e-4);
    EXPECT_EQ(root->Transform.Translation[2], 6);
    ASSERT_EQ(NumOfChildren(root), 2);
    Y3dModel *joint = Child(root, 0), *other = Child(root, 1);
    EXPECT_STREQ(joint->Node.Header.Name, "Joint");
    EXPECT_NE(Y3dNodeComponent_ByClass(&joint->Node, Y3dJointNodeInfo_class, 0), nullptr);
    EXPECT_EQ(joint->Node.Parent, &root->Node);
    EXPECT_STREQ(other->Node.Header.Name, "Other");
    EXPECT_EQ(other->Node.Parent, &root->Node);
    EXPECT_EQ(Y3dNodeComponent_ByClass(&other->Node, Y3dJointNodeInfo_class, 0), nullptr);
    FreeTree(&root->Node);
  }
}

// A mesh of n quads in one row, with a poly group per quad.
Y3dMesh *QuadRow(int n)
{
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
  auto *v = (uint8_t *)Y3dMesh_VerticesAdd(mesh, 2 * (n + 1));
  const int32_t size = mesh->VertexGeometry.VertexSize;
  for (int i = 0; i <= n; i++)
    for (int j = 0; j < 2; j++) {
      const float p[3] = {(float)i, (float)j, 0};
      memcpy(v + (2 * i + j) * size, p, sizeof p);
    }
  for (int i = 0; i < n; i++) {
    Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
    Y3dPolyGroup_VertexAttributesSetFromFlags(g, Y3DVERTEXNODE_NORMAL | Y3DVERTEXNODE_ST0);
    Y3dPolygon *p = Y3dPolyGroup_AddPolygon(g);
    Y3dPolygon_InitAsQuad(p, g->Base.VertexNodeSize, 2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1);
    Y3dMeshPolyGroup_RefreshPolygonNormals(&mesh->VertexGeometry, g);
  }
  return mesh;
}

Y3dMaterial *Phong(const char *name, float red)
{
  Y3dMaterial *m = Y3dMaterial_New(Y3dPhongShader_class);
  m->Header.RefCnt = 1;
  YObject_SetName(&m->Header, YStrDup(name), 0);
  ((Y3dPhongShader *)m->Shader)->Diffuse.R = red;
  return m;
}

void SetMaterial(Y3dPolyGroup *g, Y3dMaterial *m)
{
  m->Header.RefCnt++;
  if (g->Material)
    _Y_Delete(&g->Material->Header);
  g->Material = m;
}

void Show(Y3dModel *model, void *object)
{
  Y3dModel_AppendObject(model, (Y3dObject *)object);
  _Y_Delete((YObject *)object);
}

TEST_F(HrcTest, PolyGroupsTakeTheRecordsMaterials)
{
  // Three groups and one material: all take it; no field 7: none.
  Y3dModel *model = NewModel("M");
  Y3dMesh *mesh = QuadRow(3);
  Y3dMaterial *red = Phong("Red", 1);
  for (int i = 0; i < 3; i++)
    SetMaterial(mesh->PolyGroups[i], red);
  Show(model, mesh);
  Y3dModel *r = LoadRoot(Save(&model->Node));
  Y3dMesh *m = Object<Y3dMesh>(r);
  ASSERT_EQ(m->PolyGroups_Count, 3);
  for (int i = 0; i < 3; i++) {
    ASSERT_NE(m->PolyGroups[i]->Material, nullptr);
    EXPECT_STREQ(m->PolyGroups[i]->Material->Header.Name, "Red");
    EXPECT_EQ(m->PolyGroups[i]->Material, m->PolyGroups[0]->Material);
  }
  FreeTree(&r->Node);

  Hrc h(true);
  h.Node("N", 4).F(3).Begin(MESH).F(7).I32(3);
  for (int i = 0; i < 3; i++)
    h.Begin(VERTEX).F(1).F32s({(float)i, (float)(i == 2), 0}).End();
  h.F(8).I32(1).Begin(POLYGON).F(2).I16(3);
  for (int i = 0; i < 3; i++)
    h.Begin(VERTEX_NODE).F(1).I16((int16_t)i).End();
  h.End().End().End();
  r = LoadRoot(h.File());
  ASSERT_EQ(Object<Y3dMesh>(r)->PolyGroups_Count, 1);
  EXPECT_EQ(Object<Y3dMesh>(r)->PolyGroups[0]->Material, nullptr);
  FreeTree(&r->Node);
  _Y_Delete(&red->Header);
  FreeTree(&model->Node);
}

// Counts the models of a tree depth first.
int64_t Count(Y3dNode *n)
{
  int64_t c = 0;
  for (; n; n = n->NextSibling)
    c += 1 + Count(n->FirstChild);
  return c;
}

TEST_F(HrcTest, SavedBranchesLoadBackWhole)
{
  // Root -> {Body (mesh with two textured materials), Joint -> {Tip (spline)},
  // Panel (face), a nameless node}; the root's sibling is not saved.
  Y3dModel *root = NewModel("Root");
  root->Transform.Rotation[1] = 30;
  Y3dModel *sibling = NewModel("Sibling");
  root->Node.NextSibling = &sibling->Node;

  Y3dModel *body = NewModel("Body");
  body->Transform.Translation[0] = 2;
  body->Transform.Scaling[2] = 3;
  Y3dMesh *mesh = QuadRow(2);
  Y3dMaterial *red = Phong("Red", 1), *green = Phong("Green", 0.5f);
  SetMaterial(mesh->PolyGroups[0], red);
  SetMaterial(mesh->PolyGroups[1], green);
  Y3d2DTexture *texture = Y3dMaterial_AddTexture(green);
  texture->FileName = YStrDup("bark.tif");
  // The group's mapper serves the texture, which has none of its own.
  Y3dTextureMapper *mapper = Y3dTextureMapper_New(&Y3dTextureMapperXZ_class);
  mapper->SCount = 3;
  mapper->Rotation.Z = 45;
  mapper->Header.RefCnt++;
  _YLst_ObjectAdd(&mesh->PolyGroups[1]->TextureMapperRefs, &mesh->PolyGroups[1]->TextureMapperRefs_Count,
                  &mapper->Header);
  Show(body, mesh);
  AddChild(root, body);

  Y3dModel *joint = NewModel("Joint");
  joint->Transform.Translation[1] = 7;
  Y3dNodeComponent_Add(&joint->Node, Y3dJointNodeInfo_class);
  AddChild(root, joint);
  Y3dModel *tip = NewModel("Tip");
  auto *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  spline->Type = Y3DSPLINE_BEZIER;
  Y3dSpline_SetCVs(spline, Y3dSplineCVs_New(Y3DSPLINE_BEZIER, 4), 4);
  spline->CVs[3].Position[0] = 5;
  spline->Geometry.Object.Header.RefCnt = 1;
  Show(tip, spline);
  tip->Transform.Scaling[0] = 0.5f;
  AddChild(joint, tip);

  Y3dModel *panel = NewModel("Panel");
  auto *face = (Y3dFace *)YObject_New(&Y3dFace_class.Core);
  face->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
  auto *contour = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  Y3dSpline_SetCVs(contour, Y3dSplineCVs_New(Y3DSPLINE_LINEAR, 3), 3);
  Y3dFace_SetExterior(face, contour);
  Show(panel, face);
  AddChild(root, panel);
  Y3dModel *nameless = NewModel(nullptr);
  nameless->Transform.Translation[2] = -1;
  AddChild(root, nameless);
  Y3dNodeHrc_UpdateConnections(&root->Node);

  for (int version : {5, 0}) {
    SCOPED_TRACE(version);
    Y3dSI_VERSION = version;
    testing::internal::CaptureStdout();
    const Bytes saved = Save(&root->Node);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(texture->Mapper, nullptr); // the lent mapper went back
    Y3dModel *r = LoadRoot(saved);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Node.NextSibling, nullptr);
    EXPECT_EQ(Count(&r->Node), 6);
    EXPECT_NEAR(r->Transform.Rotation[1], 30, 1e-4);
    Y3dModel *rb = Child(r, 0), *rj = Child(r, 1), *rp = Child(r, 2), *rn = Child(r, 3);
    ASSERT_NE(rn, nullptr);
    EXPECT_STREQ(rb->Node.Header.Name, "Body");
    EXPECT_EQ(rb->Transform.Translation[0], 2);
    EXPECT_EQ(rb->Transform.Scaling[2], 3);
    Y3dMesh *m = Object<Y3dMesh>(rb);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->PolyGroups_Count, 2);
    EXPECT_STREQ(m->PolyGroups[0]->Material->Header.Name, "Red");
    Y3dMaterial *rg = m->PolyGroups[1]->Material;
    EXPECT_STREQ(rg->Header.Name, "Green");
    EXPECT_EQ(((Y3dPhongShader *)rg->Shader)->Diffuse.R, 0.5f);
    ASSERT_EQ(rg->Textures_Count, 1);
    EXPECT_STREQ(rg->Textures[0]->FileName, "bark.tif.pic");
    ASSERT_NE(rg->Textures[0]->Mapper, nullptr);
    EXPECT_EQ(rg->Textures[0]->Mapper->Class, &Y3dTextureMapperXZ_class.Core);
    // Mapper rotations are in the lists from version index 5.
    EXPECT_NEAR(((Y3dTextureMapper *)rg->Textures[0]->Mapper)->Rotation.Z, version >= 5 ? 45 : 0,
                1e-4);
    // The poly group has a copy of the texture's mapper.
    ASSERT_EQ(m->PolyGroups[1]->Base.TextureMappers_Count, 1);
    EXPECT_EQ(((Y3dTextureMapper *)m->PolyGroups[1]->Base.TextureMappers[0])->SCount, 3);
    EXPECT_EQ(m->PolyGroups[1]->TextureMapperRefs_Count, 1);

    // The joint's transforms are written, so the records after it line up.
    EXPECT_STREQ(rj->Node.Header.Name, "Joint");
    EXPECT_NE(Y3dNodeComponent_ByClass(&rj->Node, Y3dJointNodeInfo_class, 0), nullptr);
    EXPECT_EQ(rj->Transform.Translation[1], 7);
    Y3dModel *rt = Child(rj, 0);
    ASSERT_NE(rt, nullptr);
    EXPECT_STREQ(rt->Node.Header.Name, "Tip");
    EXPECT_EQ(rt->Transform.Scaling[0], 0.5f);
    auto *rs = Object<Y3dSpline>(rt);
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->Type, Y3DSPLINE_BEZIER);
    ASSERT_EQ(rs->NumOfCVs, 4);
    EXPECT_EQ(rs->CVs[3].Position[0], 5);

    EXPECT_STREQ(rp->Node.Header.Name, "Panel");
    ASSERT_NE(Object<Y3dFace>(rp), nullptr);
    EXPECT_EQ(Object<Y3dFace>(rp)->Exterior->NumOfCVs, 3);
    EXPECT_STREQ(rn->Node.Header.Name, "");
    EXPECT_EQ(rn->Transform.Translation[2], -1);
    FreeTree(&r->Node);
  }
  _Y_Delete(&mapper->Header);
  _Y_Delete(&red->Header);
  _Y_Delete(&green->Header);
  root->Node.NextSibling = nullptr;
  FreeTree(&sibling->Node);
  FreeTree(&root->Node);
}

TEST_F(HrcTest, LongSiblingChainsAndDeepTreesLoad)
{
  // A root with 200000 children (a chain of siblings) and a chain of 200000
  // children: read without a call per record on the stack.
  for (uint16_t link : {11, 10}) {
    Hrc h(false);
    const int n = 200000;
    // A nested record follows its flag at once; the fields after it come
    // once it ended.
    if (link == 11)
      h.Node("root", 0).F(10).U16(1);
    for (int i = 0; i < n; i++)
      if (link == 10)
        h.Node("n", 0).F(10).U16(i + 1 < n);
      else
        h.Node("n", 0).F(10).U16(0).F(11).U16(i + 1 < n);
    for (int i = 0; i < n; i++)
      (link == 10 ? h.F(11).U16(0) : h).End();
    if (link == 11)
      h.F(11).U16(0).End();
    Y3dModel *root = LoadRoot(h.File());
    ASSERT_NE(root, nullptr);
    int64_t count = 0;
    for (Y3dNode *node = link == 11 ? root->Node.FirstChild : &root->Node; node;
         node = link == 11 ? node->NextSibling : node->FirstChild)
      count++;
    EXPECT_EQ(count, n);
    FreeTree(&root->Node);
  }
}

TEST_F(HrcTest, ARootsSiblingsAreNotRead)
{
  // A file holds one hierarchy. Siblings of the root, with children of
  // their own, would outlive the root's branch when the program frees it
  // (the sanitizer's leak check shows them); they are dropped.
  Hrc h(false);
  h.Node("root", 0).F(10).U16(0).F(11).U16(1);
  h.Node("sibling", 5).F(10).U16(1);
  h.Node("child", 5).F(10).U16(0).F(11).U16(0).End();
  h.F(11).U16(0).End();
  h.End();
  Y3dModel *root = LoadRoot(h.File());
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Node.Header.Name, "root");
  EXPECT_EQ(root->Node.NextSibling, nullptr);
  Y3dNodeHrc_Free(&root->Node);
  _Y_Delete(&root->Node.Header);
}

TEST_F(HrcTest, DeepTreesAndLongSiblingChainsSaveAndLoadBack)
{
  // 100000 levels, and a root whose 100000 children are a sibling chain:
  // written without a call per record on the stack, and read back whole.
  const int n = 100000;
  for (bool deep : {true, false}) {
    Y3dModel *root = NewModel("0");
    Y3dNode *parent = &root->Node, **slot = &root->Node.FirstChild;
    for (int i = 1; i < n; i++) {
      Y3dModel *m = NewModel(std::to_string(i).c_str());
      m->Node.Parent = parent;
      *slot = &m->Node;
      if (deep)
        parent = &m->Node, slot = &m->Node.FirstChild;
      else
        slot = &m->Node.NextSibling;
    }
    Y3dModel *loaded = LoadRoot(Save(&root->Node));
    ASSERT_NE(loaded, nullptr) << deep;
    int64_t count = 0;
    bool named = true;
    for (Y3dNode *node = &loaded->Node; node;
         node = deep || node == &loaded->Node ? node->FirstChild : node->NextSibling)
      named &= std::string(node->Header.Name) == std::to_string(count++);
    EXPECT_EQ(count, n) << deep;
    EXPECT_TRUE(named) << deep;
    FreeTree(&loaded->Node);
    FreeTree(&root->Node);
  }
}

// What a loaded tree holds, depth first: names, object kinds and counts,
// materials and transforms.
std::string Summary(Y3dNode *n)
{
  std::string s;
  for (; n; n = n->NextSibling) {
    auto *m = (Y3dModel *)n;
    s += std::string("(") + (n->Header.Name ? n->Header.Name : "?");
    s += Y3dNodeComponent_ByClass(n, Y3dJointNodeInfo_class, 0) ? " joint" : "";
    for (int k = 0; k < 3; k++)
      s += " " + std::to_string(m->Transform.Rotation[k]) + " " +
           std::to_string(m->Transform.Translation[k]);
    for (int64_t i = 0; i < m->Objects_Count; i++) {
      const YObject *o = &m->Objects[i]->Header;
      s += std::string(" ") + o->Class->Name;
      if (o->Class == &Y3dMesh_class.Core) {
        auto *mesh = (Y3dMesh *)o;
        s += " v" + std::to_string(mesh->VertexGeometry.NumOfVertices) + " e" +
             std::to_string(mesh->NumOfEdges);
        for (int64_t g = 0; g < mesh->PolyGroups_Count; g++) {
          const Y3dPolyGroup *group = mesh->PolyGroups[g];
          s += " p" + std::to_string(group->Polygons_Count);
          if (group->Material)
            s += std::string(" ") + (group->Material->Header.Name ? group->Material->Header.Name : "") +
                 " t" + std::to_string(group->Material->Textures_Count);
        }
      } else if (o->Class == &Y3dSpline_class.Core) {
        s += " cv" + std::to_string(((Y3dSpline *)o)->NumOfCVs);
      } else if (o->Class == &Y3dFace_class.Core) {
        auto *face = (Y3dFace *)o;
        s += " exterior" + std::to_string(face->Exterior ? face->Exterior->NumOfCVs : -1);
      }
    }
    s += Summary(n->FirstChild) + ")";
  }
  return s;
}

TEST_F(HrcTest, ANodeKeepsOneObjectAndAJointNone)
{
  // Found by the round-trip fuzz target: what a record's last fields say
  // is what a save writes again. A record whose type turns 5 after its
  // spline stays a model with the spline (a joint would lose it); a second
  // object replaces the first (only one is written).
  auto spline = [](Hrc &h, int cvs) {
    h.Begin(SPLINE).F(1).U16(0).F(2).I16((int16_t)cvs);
    for (int i = 0; i < cvs; i++)
      h.F32s({(float)i, 0, 0});
    h.End();
  };
  struct Case {
    const char *name;
    std::function<void(Hrc &)> fields;
    const char *summary;
  } cases[] = {
      {"joint after geometry",
       [&](Hrc &h) {
         h.F(3);
         spline(h, 2);
         h.F(2).U16(5);
       },
       "(n 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 Y3dSpline cv2)"},
      {"two objects",
       [&](Hrc &h) {
         // Each object field reads by the type in force.
         h.F(2).U16(2).F(3).Begin(FACE).End().F(2).U16(6).F(3);
         spline(h, 3);
       },
       "(n 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 Y3dSpline cv3)"},
  };
  for (const Case &c : cases) {
    Hrc h(true);
    h.Node("n", 6);
    c.fields(h);
    h.End();
    Y3dModel *root = LoadRoot(h.File());
    ASSERT_NE(root, nullptr) << c.name;
    EXPECT_EQ(Summary(&root->Node), c.summary) << c.name;
    Y3dModel *again = LoadRoot(Save(&root->Node));
    ASSERT_NE(again, nullptr) << c.name;
    EXPECT_EQ(Summary(&again->Node), c.summary) << c.name;
    FreeTree(&again->Node);
    FreeTree(&root->Node);
  }
}

Bytes ReadFile(const fs::path &path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HrcTest, HandMadeInlineFilesLoadLikeTheirPrototypeTwins)
{
  // The fuzz target's seeds, written by fuzz/Softimage_seeds.py.
  const fs::path dir = fs::path(YLV_FUZZ_CORPUS_DIR) / "Softimage_fuzz";
  for (const char *name : {"mesh", "spline", "face", "tree"}) {
    SCOPED_TRACE(name);
    Y3dModel *a = LoadRoot(ReadFile(dir / (std::string(name) + "-inline.hrc")));
    Y3dModel *b = LoadRoot(ReadFile(dir / (std::string(name) + "-prototype.hrc")));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::string summary = Summary(&a->Node);
    EXPECT_EQ(summary, Summary(&b->Node));
    EXPECT_GT(summary.size(), 20u) << summary;
    // Saved and loaded again, the tree is the same.
    Y3dModel *c = LoadRoot(Save(&a->Node));
    EXPECT_EQ(Summary(&c->Node), summary);
    for (Y3dModel *m : {a, b, c})
      FreeTree(&m->Node);
  }
}

TEST_F(HrcTest, EveryCutOfAFileFailsToLoad)
{
  for (bool inlineMode : {true, false}) {
    Hrc h(inlineMode);
    h.Node("A", 4).F(3).Begin(MESH).F(7).I32(3);
    for (int i = 0; i < 3; i++)
      h.Begin(VERTEX).F(1).F32s({(float)i, (float)(i == 2), 0}).End();
    h.F(8).I32(1).Begin(POLYGON).F(2).I16(3);
    for (int i = 0; i < 3; i++)
      h.Begin(VERTEX_NODE).F(3).I32(i).End();
    h.End().End().F(10).U16(1).Node("B", 0).F(3).F(10).U16(0).End().End();
    const Bytes file = h.File();
    Y3dNode *root = nullptr;
    ASSERT_EQ(Load(file, &root), 0);
    FreeTree(root);
    testing::internal::CaptureStdout();
    for (size_t cut = 0; cut < file.size(); cut++) {
      root = nullptr;
      EXPECT_EQ(Load(Bytes(file.begin(), file.begin() + (long)cut), &root), YRES_READ_ERROR) << cut;
      EXPECT_EQ(root, nullptr);
    }
    testing::internal::GetCapturedStdout();
  }
}

TEST_F(HrcTest, HeadersAndProbes)
{
  Hrc h(true);
  h.Node("A", 0).End();
  const Bytes good = h.File();
  struct Case {
    Bytes File;
    uint8_t Probe;
    int32_t Load;
  } cases[] = {
    {good, 1, 0},
    {{'H', 'R', 'C', 'H', ' ', '{'}, 1, YRES_READ_ERROR},
    {Bytes{0x53, 0x80, 0xF6, 0x40}, 0, YRES_READ_ERROR},
    {Bytes{0x53, 0x80}, 0, YRES_READ_ERROR},
  };
  cases[2].File.insert(cases[2].File.end(), good.begin() + 4, good.end());
  for (const Case &c : cases) {
    Bytes data = c.File;
    FILE *file = fmemopen(data.data(), data.size(), "rb");
    Y3dIOFile context = {};
    context.File = file;
    EXPECT_EQ(_NodeHrcIsSOFTIMAGEData(&context), c.Probe);
    fclose(file);
    Y3dNode *root = nullptr;
    EXPECT_EQ(Load(c.File, &root), c.Load);
    FreeTree(root);
  }
  // The header reader alone takes the fourth byte up to 0x46.
  MemFile m(cases[2].File);
  EXPECT_EQ(Y3dSI_HeaderReadBinary(&m.F, nullptr, nullptr), 0x48524348u);
  Y3dIOFile none = {};
  EXPECT_EQ(_NodeHrcIsSOFTIMAGEData(&none), 0);
  EXPECT_EQ(_NodeHrcLoad(&none, nullptr), YRES_CANNOT_READ_SOURCE);

  // A later version loads after a warning.
  Hrc later(false, 3.5f);
  later.Node("A", 0).End();
  testing::internal::CaptureStdout();
  Y3dModel *root = LoadRoot(later.File());
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "Warning, file version 3.5 is later than file IO module version 3.09"),
            std::string::npos);
  FreeTree(&root->Node);
}

TEST_F(HrcTest, SavedFilesBeginWithTheHeaderAndTheBlock)
{
  Y3dModel *model = NewModel("A");
  const Bytes b = Save(&model->Node);
  const Bytes start = {0x53, 0x80, 0xF6, 0x34, 0x40, 0x40, 0, 0};
  ASSERT_GT(b.size(), 100u);
  EXPECT_TRUE(std::equal(start.begin(), start.end(), b.begin()));
  const std::string comment((const char *)b.data() + 8);
  EXPECT_EQ(comment.find("http"), std::string::npos);
  EXPECT_EQ(memcmp(b.data() + 88, "PROT", 4), 0);
  const std::string text(b.begin(), b.end());
  EXPECT_NE(text.find("HRCH"), std::string::npos);
  FreeTree(&model->Node);

  // A write error fails the save.
  FILE *full = fopen("/dev/full", "w");
  if (full) {
    model = NewModel("A");
    EXPECT_EQ(Y3dSI_FileWrite(full, &model->Node), YRES_WRITE_ERROR);
    fclose(full);
    FreeTree(&model->Node);
  }
}

// The module, listed beside a link to the file that the build put into
// bin/3DIO, loaded as the programs load their modules.
class SoftimageModule : public HrcTest {
protected:
  std::optional<ListedModule> Module;
  fs::path Dir;
  void SetUp() override
  {
    HrcTest::SetUp();
    SceneStandIns_Reset();
    Module.emplace("3DIO", "Formats.list", "Formats", "SOFTIMAGE", "softimageio");
    Dir = Module->Dir;
    ASSERT_EQ(Module->Load(), 0);
    ASSERT_EQ(Y3d_Plugins_Count, 1);
    ASSERT_NE(Y3d_Plugins[0].Handle, nullptr) << (Y3d_Plugins[0].Error ? Y3d_Plugins[0].Error : "");
  }
  void TearDown() override
  {
    Module.reset();
    HrcTest::TearDown();
  }
};

TEST_F(SoftimageModule, RegistersAndSavesAndLoadsHierarchies)
{
  EXPECT_STREQ(Y3d_Plugins[0].Info, "SOFTIMAGE model-hierarchy import / export v0.7.0");
  ASSERT_EQ(Y3d_3DModelFileFormats_Count, 1);
  ASSERT_EQ(Y3d_3DHierarchyFileFormats_Count, 1);
  Y3dIOModule *module = Y3d_3DHierarchyFileFormats[0];
  EXPECT_STREQ(module->Common.Name, "SOFTIMAGE");
  EXPECT_STREQ(module->Common.Extensions[0], ".hrc");
  EXPECT_EQ(module->Common.Icon, _Image_File3D);

  Y3dModel *root = NewModel("Root");
  Y3dModel *child = NewModel("Child");
  child->Transform.Translation[0] = 3;
  AddChild(root, child);
  const std::string path = (Dir / "tree.hrc").string();
  char written[Y3DIO_PATH_MAX + 1];
  ASSERT_EQ(Y3dNodeHrc_SaveToFile(path.c_str(), written, sizeof written, nullptr, &root->Node,
                                  nullptr, nullptr),
            0);
  EXPECT_EQ(std::string(written), path);
  // Nothing but the file is left in the folder.
  int files = 0;
  for (const auto &entry : fs::directory_iterator(Dir))
    files += entry.path().extension() != ".so" && entry.path().extension() != ".list";
  EXPECT_EQ(files, 1);

  Y3dNode *loaded = nullptr;
  Y3dIOModule *used = nullptr;
  ASSERT_EQ(Y3dNodeHrc_LoadFromFile(written, nullptr, &used, &loaded), 0);
  EXPECT_EQ(used, module);
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->Header.Name, "Root");
  ASSERT_NE(loaded->FirstChild, nullptr);
  EXPECT_STREQ(loaded->FirstChild->Header.Name, "Child");
  EXPECT_EQ(loaded->FirstChild->GlobalMatrix[12], 3); // matrices were updated
  FreeTree(loaded);

  // A list too long for its 16-bit count fails the save and leaves the
  // earlier file as it was, with no temporary file beside it.
  const Bytes before = ReadFile(written);
  Y3dModel *curve = NewModel("Curve");
  auto *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  spline->Geometry.Object.Header.RefCnt = 1;
  Y3dSpline_SetCVs(spline, Y3dSplineCVs_New(Y3DSPLINE_LINEAR, 40000), 40000);
  Y3dModel_AppendObject(curve, &spline->Geometry.Object);
  _Y_Delete(&spline->Geometry.Object.Header);
  EXPECT_EQ(Y3dNodeHrc_SaveToFile(written, nullptr, 0, nullptr, &curve->Node, nullptr, nullptr),
            YRES_OVERFLOW);
  EXPECT_EQ(ReadFile(written), before);
  files = 0;
  for (const auto &entry : fs::directory_iterator(Dir))
    files += entry.path().extension() != ".so" && entry.path().extension() != ".list";
  EXPECT_EQ(files, 1);
  FreeTree(&curve->Node);

  // A write flag other than 1 makes no file; a folder that is not there
  // cannot be written.
  Y3dIOFile context = {};
  const std::string other = (Dir / "other.hrc").string();
  context.Path = other.c_str();
  EXPECT_EQ(module->Save(&context, &root->Node, 0), 0);
  EXPECT_FALSE(fs::exists(other));
  const std::string missing = (Dir / "no" / "such.hrc").string();
  context.Path = missing.c_str();
  EXPECT_EQ(module->Save(&context, &root->Node, 1), YRES_CANNOT_OPEN_FILE);
  FreeTree(&root->Node);
}

// The files of the folder besides the module's own.
std::vector<std::string> SavedFiles(const fs::path &dir)
{
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(dir))
    if (entry.path().extension() != ".so" && entry.path().extension() != ".list")
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A root with many children: a save that takes a while.
Y3dModel *LargeTree()
{
  Y3dModel *root = NewModel("Root");
  Y3dNode **slot = &root->Node.FirstChild;
  for (int i = 0; i < 300000; i++) {
    Y3dModel *child = NewModel("a child with a name of some length");
    child->Node.Parent = &root->Node;
    *slot = &child->Node;
    slot = &child->Node.NextSibling;
  }
  return root;
}

TEST_F(SoftimageModule, ASaveEndedByASignalLeavesNoTemporaryAndTheFileWhole)
{
  const fs::path target = Dir / "large.hrc";
  Y3dModel *root = LargeTree();
  ASSERT_EQ(Y3dNodeHrc_SaveToFile(target.c_str(), nullptr, 0, nullptr, &root->Node, nullptr, nullptr),
            0);
  const Bytes whole = ReadFile(target);
  ASSERT_GT(whole.size(), 10000000u);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // The earlier file, which a save cut short must leave as it is.
    std::ofstream(target, std::ios::binary | std::ios::trunc) << "the earlier file";
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
      // As the programs that save through the modules do at start-up.
      YTempFile_RemoveOnSignals();
      while (true)
        Y3dNodeHrc_SaveToFile(target.c_str(), nullptr, 0, nullptr, &root->Node, nullptr, nullptr);
    }
    ASSERT_GT(pid, 0);
    // The signal goes once a save's temporary file is there.
    bool saving = false;
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!saving && std::chrono::steady_clock::now() < guard) {
      for (const std::string &name : SavedFiles(Dir))
        saving |= name.rfind("large.hrc.", 0) == 0;
      if (!saving)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, saving ? signal : SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(saving) << "no save began";
    ASSERT_TRUE(WIFSIGNALED(status)) << signal;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(SavedFiles(Dir), std::vector<std::string>{"large.hrc"}) << signal;
    // The earlier file, or a later save that was complete.
    const Bytes after = ReadFile(target);
    EXPECT_TRUE(after == Bytes({'t', 'h', 'e', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'f', 'i',
                                'l', 'e'}) ||
                after == whole)
        << signal << ": " << after.size() << " bytes";
  }
  FreeTree(&root->Node);
}

} // namespace tree_test
