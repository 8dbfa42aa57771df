// Materials through hierarchies: what a geometry that names no material
// inherits from the models above it, and the materials that objects, models
// and branches collect, with the references the lists hold.
#include "MeshTest.h"

#include <vector>

namespace node_hrc_materials_test {

using namespace scene_test;
using Materials = std::vector<Y3dMaterial *>;

// The fixture or test that calls this owns one reference, which it has to give back with Release.
Y3dMaterial *NewMaterial(const char *name)
{
  Y3dMaterial *material = Y3dMaterial_New(nullptr);
  // The count is set, not incremented, so the caller's reference is the single one whatever the
  // constructor left there.
  material->Header.RefCnt = 1;
  YObject_SetName(&material->Header, strdup(name), 0);
  return material;
}

// A poly group holds one reference to its material.
void Give(Y3dPolyGroup *group, Y3dMaterial *material)
{
  // The old pointer is overwritten without giving back its reference, so the group must name no
  // material yet.
  material->Header.RefCnt++;
  group->Material = material;
}

// These overloads let the tables below pass point sets, faces and test meshes alike as the
// Y3dObject embedded in them; no reference is taken.
Y3dObject *Object(Y3dPointSet *p) { return &p->VertexGeometry.Geometry.Object; }
Y3dObject *Object(Y3dFace *f) { return &f->VertexGeometry.Geometry.Object; }
Y3dObject *Object(mesh_test::TestMesh &m) { return &m.V.Geometry.Object; }

// Parent   [light, Dots point set: Dots]
// ├ Plain  [mesh naming none, Shared mesh]
// ├ Mixed  [mesh: groups none, Wood, Stone, none; point set: Stone]
// ├ Glassy [face: Glass]
// ├ Bare   [face whose poly group names none]
// └ Joint  (a plain node)
//   └ Deep [nothing]
// Orphan   [Shared mesh, naming none], a root of its own and the shared
//          mesh's first model
// and a Loose mesh in no model, one group naming none.
struct Hierarchy {
  Y3dMaterial *Dots = NewMaterial("Dots"), *Wood = NewMaterial("Wood"),
              *Stone = NewMaterial("Stone"), *Glass = NewMaterial("Glass"),
              *Default = NewMaterial("Default");
  // Member initializers run before the constructor body, so this still reads the old global,
  // before the body installs Default.
  Y3dMaterial *SavedDefault = Y3d_DefaultMaterial;
  // These meshes are held by value, so they are destroyed after the destructor body has dealt with
  // the models and are missing from its Release list.
  mesh_test::TestMesh PlainMesh, MixedMesh, Shared, Loose;
  Y3dPointSet *DotPoints = (Y3dPointSet *)NewObject(&Y3dPointSet_class);
  Y3dPointSet *StonePoints = (Y3dPointSet *)NewObject(&Y3dPointSet_class);
  Y3dObject *Light = NewObject(&Y3dLight_class);
  Y3dFace *GlassFace = (Y3dFace *)NewObject(&Y3dFace_class);
  Y3dFace *BareFace = (Y3dFace *)NewObject(&Y3dFace_class);
  Y3dModel *Parent = NewModel("Parent"), *Plain = NewModel("Plain"), *Mixed = NewModel("Mixed"),
           *Glassy = NewModel("Glassy"), *Bare = NewModel("Bare"), *Deep = NewModel("Deep"),
           *Orphan = NewModel("Orphan");
  // Joint has no object list, so a walk up from Deep has to pass over it to reach Parent.
  Y3dNode *Joint = New<Y3dNode>(&Y3dNode_class, "Joint");

  Hierarchy()
  {
    // With a distinct material as the global default, the tests can tell the fallback from a
    // material found in the hierarchy by comparing pointers.
    Y3d_DefaultMaterial = Default;
    // A point set holds no reference to its material.
    DotPoints->Material = Dots;
    // Stone is named here and by a group of MixedMesh, so Mixed offers it twice while a collected
    // list may hold it once.
    StonePoints->Material = Stone;
    PlainMesh.Group({});
    // The leading null makes the first group naming a material differ from the first group, and
    // the trailing one asks for the inherited material a second time. The casts give the braced
    // list a single element type.
    for (Y3dMaterial *m : {(Y3dMaterial *)nullptr, Wood, Stone, (Y3dMaterial *)nullptr}) {
      Y3dPolyGroup *group = MixedMesh.Group({});
      if (m)
        Give(group, m);
    }
    Shared.Group({});
    Loose.Group({});
    Give(GlassFace->PolyGroup, Glass);

    // Orphan comes first in the shared mesh's list of models.
    for (auto [model, object] : std::initializer_list<std::pair<Y3dModel *, Y3dObject *>>{
             {Orphan, Object(Shared)},
             {Parent, Light},
             {Parent, Object(DotPoints)},
             {Plain, Object(PlainMesh)},
             {Plain, Object(Shared)},
             {Mixed, Object(MixedMesh)},
             {Mixed, Object(StonePoints)},
             {Glassy, Object(GlassFace)},
             {Bare, Object(BareFace)}})
      Y3dModel_AppendObject(model, object);
    // The order of connecting becomes the order of the siblings, and so decides the order in which
    // materials are expected in a list collected from the hierarchy.
    for (Y3dNode *child : {AsNode(Plain), AsNode(Mixed), AsNode(Glassy), AsNode(Bare), Joint})
      Y3dNode_ConnectChild(AsNode(Parent), child, -1, 0, 0);
    Y3dNode_ConnectChild(Joint, AsNode(Deep), -1, 0, 0);
    // This has to follow the last connection, so that Joint and Deep are covered too. Orphan stays
    // outside, as it is not below Parent.
    Y3dNodeHrc_UpdateConnections(AsNode(Parent));
  }
  ~Hierarchy()
  {
    // The global is put back before Default is released below, so it does not keep pointing at a
    // material this fixture has given up.
    Y3d_DefaultMaterial = SavedDefault;
    FreeTree(AsNode(Parent), {Parent, Plain, Mixed, Glassy, Bare, Joint, Deep});
    // Orphan is listed here because it is a separate root that FreeTree is not given. The
    // materials come last, after the point sets and faces that point at them.
    for (void *o : {(void *)Orphan, (void *)DotPoints, (void *)StonePoints, (void *)Light,
                    (void *)GlassFace, (void *)BareFace, (void *)Dots, (void *)Wood,
                    (void *)Stone, (void *)Glass, (void *)Default})
      Release(o);
  }
};

// Comparing text makes a failure print readable names, and it checks order, duplicates and length
// at once. An empty list gives an empty string.
std::string Names(const Materials &materials)
{
  std::string names;
  for (const Y3dMaterial *m : materials)
    names += std::string(m ? m->Header.Name : "null") + " ";
  return names;
}

TEST(Y3dNode_InheritMaterial, WalksUpToTheFirstModelNamingOne)
{
  Hierarchy h;
  // The search starts at the node itself. From Deep it finds no objects, passes Joint, skips
  // Parent's light and ends at the Dots of the point set, so the default stays unused although it
  // is on.
  const struct {
    const char *What;
    Y3dNode *Node;
    int UseDefault;
    Y3dMaterial *Expected;
  } cases[] = {
    {"no materials below a parent whose point set has one", AsNode(h.Plain), 0, h.Dots},
    {"the parent's own point set; its light names none", AsNode(h.Parent), 0, h.Dots},
    {"the mesh's first poly group naming one, before the point set", AsNode(h.Mixed), 0, h.Wood},
    {"a face's own", AsNode(h.Glassy), 0, h.Glass},
    {"a face without its own", AsNode(h.Bare), 0, h.Dots},
    {"two levels up, past a plain node", AsNode(h.Deep), 1, h.Dots},
    {"nothing above, default off", AsNode(h.Orphan), 0, nullptr},
    {"nothing above, default on", AsNode(h.Orphan), 1, h.Default},
    {"no node, default off", nullptr, 0, nullptr},
    {"no node, default on", nullptr, 1, h.Default},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    // The count is read before the call for comparison afterwards. The 0 for an expected null is a
    // filler that is not compared.
    const int references = c.Expected ? c.Expected->Header.RefCnt : 0;
    EXPECT_EQ(Y3dNode_InheritMaterial(c.Node, c.UseDefault), c.Expected);
    if (c.Expected) {
      EXPECT_EQ(c.Expected->Header.RefCnt, references) << "no reference is taken";
    }
  }
}

TEST(Y3dObject_GetDrawingMaterial, TheNodeGivenElseTheObjectsFirstModel)
{
  Hierarchy h;
  // The result is what the chosen model would inherit, not what the object names: GlassFace with
  // Plain gives Dots although its own group names Glass. Only without a node does the object's
  // list of models matter.
  const struct {
    const char *What;
    Y3dNode *Node;
    Y3dObject *Object;
    int UseDefault;
    Y3dMaterial *Expected;
  } cases[] = {
    {"the node given decides, not the object's own model", AsNode(h.Plain), Object(h.GlassFace), 0,
     h.Dots},
    {"without a node, the object's model", nullptr, Object(h.GlassFace), 0, h.Glass},
    {"without a node, the first of two models (the second would give Dots)", nullptr,
     Object(h.Shared), 0, nullptr},
    {"the first model naming nothing, default on", nullptr, Object(h.Shared), 1, h.Default},
    {"neither node nor model, default off", nullptr, Object(h.Loose), 0, nullptr},
    {"neither node nor model, default on", nullptr, Object(h.Loose), 1, h.Default},
    {"no object", nullptr, nullptr, 1, h.Default},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Y3dObject_GetDrawingMaterial(c.Node, c.Object, c.UseDefault), c.Expected);
  }
}

// Runs collect into a fresh list and checks that it holds the expected
// materials, each once and with one reference, and that releasing the list
// gives the references back.
template <typename Collect>
void ExpectCollected(Collect collect, const Materials &expected, const char *what)
{
  SCOPED_TRACE(what);
  std::vector<int> before;
  for (Y3dMaterial *m : expected)
    before.push_back(m->Header.RefCnt);
  // The list starts as null with zero counts, so the collecting function has to allocate it; when
  // nothing is collected it may stay null, and the empty range below is still valid.
  Y3dMaterial **list = nullptr;
  int64_t count = 0, allocated = 0;
  collect(&list, &count, &allocated);
  EXPECT_EQ(Names(Materials(list, list + count)), Names(expected));
  // The check above does not stop the test when it fails, so the loop is also bounded by count to
  // keep from reading past a list that came out too short. One extra reference is expected even
  // for a material met several times.
  for (size_t i = 0; i < expected.size() && (int64_t)i < count; i++)
    EXPECT_EQ(list[i]->Header.RefCnt, before[i] + 1) << list[i]->Header.Name;
  YLst_ObjectsFreeA((YObject ***)&list, &count, &allocated);
  EXPECT_EQ(list, nullptr);
  // Reading the counts after the list is gone requires that each expected material has another
  // holder, here the fixture.
  for (size_t i = 0; i < expected.size(); i++)
    EXPECT_EQ(expected[i]->Header.RefCnt, before[i]) << expected[i]->Header.Name;
}

TEST(Y3dObject_CollectMaterials, OwnMaterialsAndTheInheritedOneForPlacesNamingNone)
{
  Hierarchy h;
  // MixedMesh through Plain shows the order: the first group names none and brings Dots, then come
  // Wood and Stone, and the last group asks for Dots again, which is already listed. Through Mixed
  // the inherited material is Wood itself, which leaves two entries.
  const struct {
    const char *What;
    Y3dNode *Node;
    Y3dObject *Object;
    Materials Expected;
  } cases[] = {
    {"groups naming none take the model's Wood: each material once", AsNode(h.Mixed),
     Object(h.MixedMesh), {h.Wood, h.Stone}},
    {"the inherited material comes through the node given", AsNode(h.Plain),
     Object(h.MixedMesh), {h.Dots, h.Wood, h.Stone}},
    {"a point set's own", AsNode(h.Mixed), Object(h.StonePoints), {h.Stone}},
    {"a face's own", nullptr, Object(h.GlassFace), {h.Glass}},
    {"a face without its own, through its first model", nullptr, Object(h.BareFace), {h.Dots}},
    {"nothing inherited and no default", nullptr, Object(h.Loose), {}},
    {"a light adds nothing", AsNode(h.Parent), h.Light, {}},
  };
  for (const auto &c : cases)
    ExpectCollected(
        [&](Y3dMaterial ***list, int64_t *count, int64_t *allocated) {
          Y3dObject_CollectMaterials(c.Node, c.Object, list, count, allocated);
        },
        c.Expected, c.What);

  // A face whose poly group is gone draws with the inherited material.
  Y3dPolyGroup *group = h.BareFace->PolyGroup;
  // The group was saved above and is put back after the check, so that the face has it again when
  // the fixture releases it.
  h.BareFace->PolyGroup = nullptr;
  ExpectCollected(
      [&](Y3dMaterial ***list, int64_t *count, int64_t *allocated) {
        Y3dObject_CollectMaterials(nullptr, Object(h.BareFace), list, count, allocated);
      },
      {h.Dots}, "a face without a poly group");
  h.BareFace->PolyGroup = group;
}

TEST(Y3dObject_CollectMaterials, ReleasingTheListFreesWhatOnlyItHolds)
{
  Hierarchy h;
  Y3dMaterial *lone = NewMaterial("Lone");
  // A plain assignment is enough, since neither Stone nor Lone is counted by the point set. Lone
  // goes from 1 reference to 2 by collecting, to 1 by Release and to 0 when the list is freed.
  h.StonePoints->Material = lone;
  Y3dMaterial **list = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dObject_CollectMaterials(nullptr, Object(h.StonePoints), &list, &count, &allocated);
  ASSERT_EQ(count, 1);
  // The point set's uncounted pointer is cleared first, so it does not outlive the material.
  h.StonePoints->Material = nullptr;
  Release(lone); // the list's reference is the last one
  // Counting after Release ties the drop by one to freeing the list alone.
  const int64_t materials = Y3d_Materials_Count;
  YLst_ObjectsFreeA((YObject ***)&list, &count, &allocated);
  EXPECT_EQ(Y3d_Materials_Count, materials - 1);
}

TEST(Y3dNodeHrc_CollectMaterials, FromTheNodeToTheEndOfItsHierarchy)
{
  Hierarchy h;
  // Parent gives Dots, Plain's two meshes inherit it again, Mixed adds Wood and Stone, Glassy adds
  // Glass, and Bare repeats Dots. Orphan is not visited, so Default does not appear.
  ExpectCollected(
      [&](Y3dMaterial ***list, int64_t *count, int64_t *allocated) {
        Y3dNodeHrc_CollectMaterials(AsNode(h.Parent), list, count, allocated);
      },
      {h.Dots, h.Wood, h.Stone, h.Glass}, "the whole hierarchy");
  // Parent is not visited here, yet Dots is listed: the walk goes on from Glassy to its sibling
  // Bare, whose face inherits it from Parent.
  ExpectCollected(
      [&](Y3dMaterial ***list, int64_t *count, int64_t *allocated) {
        Y3dNodeHrc_CollectMaterials(AsNode(h.Glassy), list, count, allocated);
      },
      {h.Glass, h.Dots}, "from a child on, its later siblings included");
}

TEST(Y3dModel_CollectMaterials, OnlyWhatFacesAndMeshesNameThemselves)
{
  Hierarchy h;
  // Mixed yields Stone through its mesh's third group, not through the point set. No fallback
  // applies either, so Bare gives an empty list although a default is set.
  const struct {
    const char *What;
    Y3dModel *Model;
    Materials Expected;
  } cases[] = {
    {"the mesh's groups; the point set is not looked at", h.Mixed, {h.Wood, h.Stone}},
    {"a face's own", h.Glassy, {h.Glass}},
    {"nothing inherited for a face naming none", h.Bare, {}},
    {"point sets are not looked at", h.Parent, {}},
    {"no model", nullptr, {}},
  };
  for (const auto &c : cases)
    ExpectCollected(
        [&](Y3dMaterial ***list, int64_t *count, int64_t *allocated) {
          Y3dModel_CollectMaterials(c.Model, list, count, allocated);
        },
        c.Expected, c.What);
}

TEST(Y3dNodeHrc_RemoveMappersFromTextures, ReleasesTheMappersOfTheCollectedMaterials)
{
  Hierarchy h;
  static YClass mapperClass = {(char *)"Mapper", sizeof(YObject), nullptr, nullptr, 0, nullptr,
                               0, 0, 0, nullptr, 0, 0, nullptr, nullptr, nullptr};
  // Glass and Dots are collected from Glassy on; Wood is not.
  std::vector<std::pair<Y3d2DTexture *, YObject *>> textures;
  // The order matters: the checks below take entries 0 and 1 as the collected materials and entry
  // 2 as the one left alone.
  for (Y3dMaterial *m : {h.Glass, h.Dots, h.Wood}) {
    Y3d2DTexture *texture = Y3dMaterial_AddTexture(m);
    YObject *mapper = New<YObject>(&mapperClass);
    // This second reference stands for the texture's, beside the test's own. Removing the mapper
    // must drop the count from 2 to 1, which keeps the object readable for the check.
    mapper->RefCnt++;
    texture->Mapper = mapper;
    textures.push_back({texture, mapper});
  }
  // Collecting adds a reference to Glass for a while, so an unchanged count afterwards shows that
  // it was given back.
  const int glassReferences = h.Glass->Header.RefCnt;
  Y3dNodeHrc_RemoveMappersFromTextures(AsNode(h.Glassy));
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(textures[i].first->Mapper, nullptr);
    EXPECT_EQ(textures[i].second->RefCnt, 1);
  }
  EXPECT_EQ(textures[2].first->Mapper, textures[2].second) << "Wood is not below Glassy";
  EXPECT_EQ(h.Glass->Header.RefCnt, glassReferences) << "the temporary list is released";
  // The test gives up its own references. For Glass and Dots these are the last ones, while Wood's
  // mapper still has its texture's.
  for (auto &[texture, mapper] : textures)
    Release(mapper);
}

} // namespace node_hrc_materials_test
