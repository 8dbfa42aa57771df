// Copying a node: the flags (unique names, components, animations, the
// objects' copy flags), shared and copied objects, the type mask and the
// visible-only filter, the selected-objects copy with a part-selected mesh
// separated, and the key-frame animations holding only the node's channels.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "scene/PolyTest.h"
#include "scene/SceneTest.h"
#include "y3d/Animation.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/Transform.h"

namespace node_copy_test {

using scene_test::Printed;
using scene_test::Release;

// A node component class that counts its copies.
int Copies = 0;
// Installed as the Copy hook of the counted class. It touches neither node nor component, so
// Copies tells purely how often a node copy reached the hook.
void CountCopy(Y3dNode *, Y3dNodeComponent *, Y3dNode *, Y3dNodeComponent *) { Copies++; }

class NodeCopyTest : public ::testing::Test {
protected:
  Y3dScene *Scene = nullptr;
  Y3dModel *Model = nullptr;
  Y3dObject *Light = nullptr, *Mesh = nullptr;
  Y3dNodeComponentClass *Counted = nullptr;
  // Every non-null result of Copy(), kept because the copies hang in no scene hierarchy and
  // TearDown has to free them one by one.
  std::vector<Y3dNode *> Made;

  void SetUp() override
  {
    Printed([] { Y3d_AddBuiltInAnimationClasses(); });
    Scene = Y3dScene_New("Scene");
    Y3d_Scene = Scene;
    Model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&Model->Node.Header, strdup("model"), 0);
    Model->Node.Visible = 1;
    Model->Transform.Translation[0] = 3;
    // Set by hand to agree with the translation of 3; the flags test expects to find both values
    // again in the copy.
    Model->Node.GlobalMatrix[12] = 3;
    // The order matters: the lamp becomes object 0 and the mesh object 1, and the tests index the
    // copies' objects by these places.
    Light = Add(&Y3dLight_class, "lamp");
    Mesh = Add(&Y3dMesh_class, "mesh");
    Y3dScene_NodeHrcAdd(Scene, &Model->Node, 0);
    Y3dNodeComponentClass description = {};
    description.Name = (char *)"CopyCounter";
    description.StructSize = sizeof(Y3dNodeComponent);
    description.Copy = CountCopy;
    Counted = Y3dNodeComponent_ClassRegister(&description);
    // The counter is global and outlives the fixture, so each test starts it from zero.
    Copies = 0;
  }
  void TearDown() override
  {
    // The copies come without a reference; the scene's copied channels
    // hold some, which go with the scene first.
    for (Y3dNode *node : Made)
      node->Header.RefCnt++;
    // While the scene lets go of its channels, each copy still holds the reference added above, so
    // the pointers in Made stay valid for the next loop.
    Y3dScene_Free(Scene);
    for (Y3dNode *node : Made) {
      // Takes back the added reference before the free, so the node is freed with the count it
      // would have had without it.
      node->Header.RefCnt--;
      Y3dNodeHrc_Free(node);
    }
    Y3d_Scene = nullptr;
    Printed([] { Y3dAnimation_ClassesFree(); });
  }
  Y3dObject *Add(void *cls, const char *name)
  {
    Y3dObject *object = Y3dModel_AddObject(Model, (Y3dObjectClass *)cls);
    YObject_SetName(&object->Header, strdup(name), 0);
    return object;
  }
  // Copies Model unless another node is given, and records the result for TearDown. The defaults
  // copy the objects rather than share them (instance 0), let all types through (mask -1) and
  // filter by neither visibility nor selection. The cast assumes that the node is a model.
  Y3dModel *Copy(int32_t flags, uint8_t instance = 0, int32_t mask = -1, uint8_t visibleOnly = 0,
                 uint8_t selectedOnly = 0, Y3dNode *node = nullptr)
  {
    Y3dNode *copy = nullptr;
    Printed([&] {
      copy = Y3dNode_Copy(Scene, node ? node : &Model->Node, flags, instance, mask, visibleOnly,
                          selectedOnly);
    });
    if (copy) {
      Made.push_back(copy);
    }
    return (Y3dModel *)copy;
  }
  static std::vector<std::string> Names(const Y3dModel *model)
  {
    std::vector<std::string> names;
    // An object without a name is listed as an empty string, since a std::string can't be built
    // from a null pointer.
    for (int64_t i = 0; i < model->Objects_Count; i++)
      names.push_back(model->Objects[i]->Header.Name ? model->Objects[i]->Header.Name : "");
    return names;
  }
};

TEST_F(NodeCopyTest, FlagsNameComponentsAndPassTheLowBitsOn)
{
  Y3dNodeComponent *component = Y3dNodeComponent_Add(&Model->Node, Counted);
  ASSERT_NE(component, nullptr);
  component->ComponentFlags |= 0x1;
  // Each row gives the flags and what they must bring: 0x2 a new name for the node, 0x4 new names
  // for the objects, 0x100 the components. The last row is 0x10000 + 0x200 + 0x100 + 0x4 + 0x2, so
  // all three hold at once; its 0x200 finds no animation here to copy.
  const struct {
    int32_t Flags;
    bool UniqueNode, UniqueObjects, Components;
  } cases[] = {
    {0x0, false, false, false},
    {0x2, true, false, false},
    {0x4, false, true, false},
    {0x100, false, false, true},
    {0x10306, true, true, true}, // bits above the low 16 change nothing more
  };
  for (const auto &c : cases) {
    Copies = 0;
    Y3dModel *copy = Copy(c.Flags);
    ASSERT_NE(copy, nullptr) << c.Flags;
    // Both sides are truth values: the name must still be "model" exactly when no unique name was
    // asked for. The object names below are checked in the same way.
    EXPECT_EQ(std::string(copy->Node.Header.Name) == "model", !c.UniqueNode) << c.Flags;
    EXPECT_EQ(copy->Node.Parent, nullptr);
    EXPECT_EQ(copy->Transform.Translation[0], 3);
    EXPECT_EQ(copy->Node.GlobalMatrix[12], 3);
    ASSERT_EQ(copy->Objects_Count, 2);
    EXPECT_EQ(copy->Objects_CountAllocated, 2);
    EXPECT_NE(copy->Objects[0], Light) << "copies";
    EXPECT_EQ(Names(copy) == (std::vector<std::string>{"lamp", "mesh"}), !c.UniqueObjects)
        << c.Flags;
    EXPECT_EQ(copy->Objects[0]->Models_Count, 1);
    EXPECT_EQ(copy->Objects[0]->Models[0], copy);
    EXPECT_EQ(copy->Node.Components_Count, c.Components ? 1 : 0) << c.Flags;
    EXPECT_EQ(Copies, c.Components ? 1 : 0) << c.Flags;
  }
  // Called directly, because the Copy() helper would replace a null node with Model.
  EXPECT_EQ(Y3dNode_Copy(Scene, nullptr, 0, 0, -1, 0, 0), nullptr);
}

TEST_F(NodeCopyTest, SharedObjectsTypeMaskAndVisibleOnly)
{
  // With instance 1 the new model points to the same objects, and each object's model list grows:
  // the lamp's goes from Model alone to Model, then the copy.
  Y3dModel *shared = Copy(0, 1);
  ASSERT_EQ(shared->Objects_Count, 2);
  EXPECT_EQ(shared->Objects[0], Light);
  ASSERT_EQ(Light->Models_Count, 2) << "both models hold the object";
  EXPECT_EQ(Light->Models[0], Model);
  EXPECT_EQ(Light->Models[1], shared);

  EXPECT_EQ(Names(Copy(0, 0, Y3DITEM_MESH)), (std::vector<std::string>{"mesh"}));
  // The steps build on each other: first only the mesh is hidden, so the lamp remains, then the
  // model too, so nothing does. The last copy, with the filter off, takes both objects although
  // the mesh and the model are still hidden.
  Mesh->Visible = 0;
  EXPECT_EQ(Names(Copy(0, 0, -1, 1)), (std::vector<std::string>{"lamp"}));
  Model->Node.Visible = 0;
  EXPECT_EQ(Copy(0, 0, -1, 1)->Objects_Count, 0) << "an invisible model gives no objects";
  EXPECT_EQ(Copy(0, 0, -1, 0)->Objects_Count, 2);
}

TEST_F(NodeCopyTest, SelectedOnlyTakesSelectedObjectsAndSeparatesPartSelectedMeshes)
{
  // A branch member's objects are all taken, filters aside.
  Model->Node.Selection = Y3DNODE_IN_SELECTED_BRANCH;
  EXPECT_EQ(Copy(0, 0, -1, 0, 1)->Objects_Count, 2);

  // Two poly groups of the mesh, the second selected.
  Y3dMesh *mesh = (Y3dMesh *)Mesh;
  char *v = (char *)Y3dMesh_VerticesAdd(mesh, 6);
  for (int i = 0; i < 6; i++) {
    const float p[3] = {(float)i, (float)(i % 2), 0};
    // Vertices are VertexSize bytes apart, not three floats, hence the byte pointer and the
    // stride.
    memcpy(v + i * mesh->VertexGeometry.VertexSize, p, sizeof p);
  }
  Y3dPolyGroup *first = Y3dMesh_PolyGroupAdd(mesh), *second = Y3dMesh_PolyGroupAdd(mesh);
  // The two triangles share no vertex (0 to 2 and 3 to 5), so the separated mesh must end up with
  // exactly 3 of the 6 vertices.
  poly_test::SetPolygon(Y3dPolyGroup_AddPolygon(first), first->Base.VertexNodeSize, {0, 1, 2});
  poly_test::SetPolygon(Y3dPolyGroup_AddPolygon(second), second->Base.VertexNodeSize, {3, 4, 5});
  YObject_SetName(&second->Base.Header, strdup("top"), 0);
  second->Selected = 1;

  // From here on the objects' own Selection decides: the lamp's 1 has it copied whole, while the
  // mesh's 2 has only its selected poly groups taken into a separate mesh.
  Model->Node.Selection = Y3DNODE_OBJECTS_SELECTED;
  Light->Selection = 1;
  Mesh->Selection = 2;
  Y3dModel *copy = Copy(0, 0, Y3DITEM_MESH, 1, 1);
  ASSERT_EQ(copy->Objects_Count, 2) << "neither the type mask nor visible-only applies";
  EXPECT_NE(copy->Objects[0], Light);
  EXPECT_STREQ(copy->Objects[0]->Header.Name, "lamp");
  Y3dMesh *separated = (Y3dMesh *)copy->Objects[1];
  // The name joins the mesh's and the selected group's.
  EXPECT_STREQ(separated->VertexGeometry.Geometry.Object.Header.Name, "mesh/top");
  ASSERT_EQ(separated->PolyGroups_Count, 1);
  EXPECT_NE(separated->PolyGroups[0], second) << "kept in the old mesh";
  EXPECT_EQ(separated->VertexGeometry.NumOfVertices, 3);
  // Separating works on a copy: the source keeps both groups and all 6 vertices.
  EXPECT_EQ(mesh->PolyGroups_Count, 2);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 6);

  // Shared: the selected object itself.
  copy = Copy(0, 1, -1, 0, 1);
  ASSERT_EQ(copy->Objects_Count, 2);
  EXPECT_EQ(copy->Objects[0], Light);
}

TEST_F(NodeCopyTest, AnimationsHoldOnlyTheNodesChannels)
{
  // The model's transform list: two translations.
  Model->Transform.Transforms = (Y3dTransform **)calloc(2, sizeof(Y3dTransform *));
  for (int i = 0; i < 2; i++) {
    Model->Transform.Transforms[i] = (Y3dTransform *)YObject_New(&Y3dTranslate_class.Core);
    // The reference that the hand-made transform list holds on its entry.
    Model->Transform.Transforms[i]->Header.RefCnt = 1;
  }
  Model->Transform.Transforms_Count = 2;
  // A second target in the same animation, whose channel must be missing from the copied
  // animation.
  Y3dModel *other = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dScene_NodeHrcAdd(Scene, &other->Node, 0);

  Y3dAnimation *animation = Y3dScene_AnimationAdd(Scene, &Y3dKeyFrameAnimation_class->Core);
  ASSERT_NE(animation, nullptr);
  YObject_SetName(&animation->Header, strdup("anim"), 0);
  YObject *node = &Model->Node.Header, *second = &Model->Transform.Transforms[1]->Header;
  Y3dKeyframeAmination_AddChannel(animation, "x", 0xff0000ff, node, nullptr, nullptr, 2, 2);
  Y3dKeyframeAmination_AddChannel(animation, "other", 0, &other->Node.Header, nullptr, nullptr, 0, 0);
  Y3dAnimationChannel *t =
      Y3dKeyframeAmination_AddChannel(animation, "t", 0, node, second, nullptr, 1, -1);
  t->ChangeFlags = 0x40;
  ASSERT_EQ(animation->Channels_Count, 3);
  // The copied animation is appended, so this count is also its index.
  const int64_t before = Scene->CurrentAnimStack->Animations_Count;

  Y3dModel *copy = Copy(0x200);
  ASSERT_EQ(Scene->CurrentAnimStack->Animations_Count, before + 1);
  Y3dAnimation *fresh = Scene->CurrentAnimStack->Animations[before];
  EXPECT_NE(fresh, animation);
  EXPECT_EQ(fresh->Header.Class, animation->Header.Class);
  EXPECT_STREQ(fresh->Header.Name, "anim");
  ASSERT_EQ(fresh->Channels_Count, 2) << "only the copied node's channels";
  // Channels keep their order with the foreign one left out: "x" stays at 0 and "t" moves from 2
  // to 1.
  const Y3dKeyFrameAnimationChannel *x = (const Y3dKeyFrameAnimationChannel *)fresh->Channels[0];
  EXPECT_STREQ(x->Channel.Header.Name, "x");
  EXPECT_EQ(x->Channel.TargetObject, &copy->Node.Header);
  EXPECT_EQ(x->Channel.TargetSubObject, &copy->Node.Header) << "the node itself: its copy";
  EXPECT_EQ(x->Channel.TargetIndex, 2);
  const uint32_t red = 0xff0000ff;
  EXPECT_EQ(memcmp(x->Color, &red, 4), 0);
  ASSERT_NE(x->Curve, nullptr);
  // The curve is duplicated, not shared: a different pointer with the same number of CVs.
  EXPECT_NE(x->Curve, ((Y3dKeyFrameAnimationChannel *)animation->Channels[0])->Curve);
  EXPECT_EQ(x->Curve->NumOfCVs, 2);
  const Y3dAnimationChannel *c = fresh->Channels[1];
  EXPECT_STREQ(c->Header.Name, "t");
  // The sub-object is found by its place in the list: entry 1 of the source maps to entry 1 of the
  // copy.
  EXPECT_EQ(c->TargetSubObject, &copy->Transform.Transforms[1]->Header)
      << "the transform at the same place";
  EXPECT_EQ(c->ChangeFlags, 0x40u);

  Copy(0);
  EXPECT_EQ(Scene->CurrentAnimStack->Animations_Count, before + 1) << "only with flag 0x200";
}

} // namespace node_copy_test
