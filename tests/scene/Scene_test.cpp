// The scene record: clearing in its order, the callbacks that announce
// hierarchies and materials, material copies, lookups and animations.
#include "ShaderTest.h"

#include "y3d/TimerStack.h"

using namespace scene_test;
using namespace shader_test;

namespace scene_record_test {

std::vector<std::pair<int32_t, int64_t>> g_reasons; // reason, item count

void _Record(void *, void *, Y3dCallbackReason *reason)
{
  g_reasons.push_back({reason->Reason, reason->Word2});
}

struct SceneTest : BuiltIns {
  Y3dScene *Scene = nullptr;
  void SetUp() override
  {
    BuiltIns::SetUp();
    Y3d_AddBuiltInAnimationClasses();
    g_reasons.clear();
    Scene = Y3dScene_New("Scene");
    Y3dScene_CallbackAdd(Scene, 0xFFFFFFFF, _Record, nullptr);
  }
  void TearDown() override
  {
    Y3dScene_Free(Scene);
    Y3d_DefaultMaterial = nullptr;
    Y3dAnimation_ClassesFree();
    BuiltIns::TearDown();
  }
};

} // namespace scene_record_test

using namespace scene_record_test;

TEST_F(SceneTest, NewSceneIsEmptyWithItsSettings)
{
  EXPECT_STREQ(Scene->Name, "Scene");
  EXPECT_EQ(Scene->RootNodes_Count, 0);
  EXPECT_EQ(Scene->Settings0, 255);
  EXPECT_EQ(Scene->Settings4, 1.0f);
  EXPECT_EQ(Scene->CurrentAnimStack, nullptr);
}

// Every scene has a serial of its own, also one made again in a record
// that held another: renderers tell scenes apart by it.
TEST_F(SceneTest, EverySceneHasASerialOfItsOwn)
{
  EXPECT_NE(Scene->Serial, 0u);
  Y3dScene *other = Y3dScene_New(nullptr); // no name: nothing to lose to Init
  EXPECT_GT(other->Serial, Scene->Serial);
  const uint64_t before = other->Serial;
  Y3dScene_Init(other);
  EXPECT_GT(other->Serial, before);
  Y3dScene_Free(other);
}

TEST_F(SceneTest, HierarchiesAreAnnouncedWhenAskedFor)
{
  Y3dModel *root = NewModel("Root");
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, &root->Node, Y3DSCENE_ADD_NOTIFY), 1);
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, &root->Node, Y3DSCENE_ADD_NOTIFY), 0); // present
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, nullptr, 0), 0);
  EXPECT_EQ(root->Node.Header.RefCnt, 2);
  Y3dModel *other = NewModel("Other");
  EXPECT_EQ(Y3dScene_NodeHrcRemove(Scene, &other->Node, nullptr, 1), 0);
  EXPECT_EQ(other->Node.Header.RefCnt, 1);
  EXPECT_EQ(Y3dScene_NodeHrcInsert(Scene, &other->Node, 0, 0), 1);
  EXPECT_EQ(Scene->RootNodes[0], &other->Node);
  EXPECT_EQ(Y3dScene_NodeByName(Scene, "Root"), &root->Node);
  EXPECT_EQ(Y3dScene_NodeHrcRemove(Scene, &root->Node, nullptr, 1), 1);
  EXPECT_EQ(root->Node.Header.RefCnt, 1);
  EXPECT_EQ(g_reasons, (std::vector<std::pair<int32_t, int64_t>>{{1, 1}, {2, 1}}));
  Release(root);
  Release(other); // the scene's reference stays until it is cleared
}

// A root is added once, whatever else changed the root list in between:
// removing and inserting roots, appending to the list directly, or a list
// that a loader put in place of the old one.
TEST_F(SceneTest, ARootIsAddedOnceHoweverTheListChanged)
{
  Y3dModel *a = NewModel("A"), *b = NewModel("B"), *c = NewModel("C"), *d = NewModel("D");
  auto roots = [&] {
    std::string names;
    for (int64_t i = 0; i < Scene->RootNodes_Count; i++)
      names += Scene->RootNodes[i]->Header.Name;
    return names;
  };
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, &a->Node, 0), 1);
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, &b->Node, 0), 1);
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, &a->Node, 0), 0);
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, nullptr, 0), 0);
  // Removed, then added again at the end.
  EXPECT_EQ(Y3dScene_NodeHrcRemove(Scene, &a->Node, nullptr, 0), 1);
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, &a->Node, 0), 1);
  EXPECT_EQ(roots(), "BA");
  // Inserted at the front, then refused by the add.
  EXPECT_EQ(Y3dScene_NodeHrcInsert(Scene, &c->Node, 0, 0), 1);
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, &c->Node, 0), 0);
  // Appended to the list directly, as the light tool does.
  _YLst_ObjectAddA((YObject ***)&Scene->RootNodes, &Scene->RootNodes_Count,
                   &Scene->RootNodes_CountAllocated, 16, &d->Node.Header);
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, &d->Node, 0), 0);
  EXPECT_EQ(roots(), "CBAD");
  // The list replaced by another that holds b alone, as a load does.
  Y3dNode **old = Scene->RootNodes;
  int64_t oldCount = Scene->RootNodes_Count, oldAllocated = Scene->RootNodes_CountAllocated;
  Scene->RootNodes = nullptr;
  Scene->RootNodes_Count = Scene->RootNodes_CountAllocated = 0;
  _YLst_ObjectAddA((YObject ***)&Scene->RootNodes, &Scene->RootNodes_Count,
                   &Scene->RootNodes_CountAllocated, 16, &b->Node.Header);
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, &b->Node, 0), 0);
  EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, &a->Node, 0), 1);
  EXPECT_EQ(roots(), "BA");
  YLst_ObjectsFreeA((YObject ***)&old, &oldCount, &oldAllocated);
  // Many roots keep their order.
  std::vector<Y3dModel *> many;
  for (int i = 0; i < 1000; i++) {
    many.push_back(NewModel("M"));
    ASSERT_EQ(Y3dScene_NodeHrcAdd(Scene, &many.back()->Node, 0), 1);
  }
  for (Y3dModel *m : many)
    EXPECT_EQ(Y3dScene_NodeHrcAdd(Scene, &m->Node, 0), 0);
  ASSERT_EQ(Scene->RootNodes_Count, 1002);
  for (int i = 0; i < 1000; i++)
    EXPECT_EQ(Scene->RootNodes[2 + i], &many[(size_t)i]->Node);
  for (Y3dModel *m : many)
    Release(m);
  for (Y3dModel *m : {a, b, c, d})
    Release(m);
}

TEST_F(SceneTest, MaterialsAreAddedOnceWithTheirTextures)
{
  Y3dMaterial *a = NewMaterial(Y3dPhongShader_class, false);
  Y3dMaterial *b = NewMaterial(Y3dPhongShader_class, false);
  Y3d2DTexture *shared = Y3dMaterial_AddTexture(a);
  Y3dMaterial_AppendTexture(b, shared);
  Y3d2DTexture *own = Y3dMaterial_AddTexture(b);
  Y3d_DefaultMaterial = NewMaterial(nullptr, false);
  EXPECT_EQ(Y3dScene_MaterialAdd(Scene, Y3d_DefaultMaterial), 0);
  EXPECT_TRUE(g_reasons.empty());

  Y3dMaterial *list[] = {a, b, a};
  EXPECT_EQ(Y3dScene_MaterialsAdd(Scene, list, 3), 2);
  EXPECT_EQ(Y3dScene_MaterialsAdd(nullptr, list, 3), YRES_NO_DESTINATION);
  EXPECT_EQ(Y3dScene_MaterialsAdd(Scene, nullptr, 3), YRES_NO_DATA);
  EXPECT_EQ(Scene->Textures_Count, 2);
  EXPECT_EQ(Y3dScene_MaterialAdd(Scene, a), 0);
  YObject_SetName(&b->Header, strdup("B"), 0);
  EXPECT_EQ(Y3dScene_MaterialByName(Scene, "B"), b);

  EXPECT_EQ(Y3dScene_MaterialRemove(Scene, b), 1);
  // Removing a material takes its textures out, shared ones included.
  EXPECT_EQ(Scene->Textures_Count, 0);
  (void)own;
  Y3dMaterial *rest[] = {a};
  EXPECT_EQ(Y3dScene_MaterialsRemove(Scene, rest, 1), 1);
  EXPECT_EQ(g_reasons, (std::vector<std::pair<int32_t, int64_t>>{{13, 2}, {14, 1}, {14, 1}}));
  for (Y3dMaterial *m : {a, b, Y3d_DefaultMaterial})
    Release(m);
}

TEST_F(SceneTest, ClearStopsRenderersFirstAndKeepsTheDefaultMaterial)
{
  // Without windows no node carries an active camera: every root goes (the
  // roots that carry one stay, tested over real windows with the
  // application's tests).
  Y3dModel *root = NewModel("Root"), *camera = NewModel("Camera");
  Y3dObject *mesh = NewObject(&Y3dMesh_class);
  Y3dModel_AppendObject(root, mesh);
  Release(mesh);
  // A poly group of the mesh with a component, held by the test.
  Y3dPolyGroupComponentClass kind = {};
  kind.Name = (char *)"ClearWatcher";
  kind.StructSize = sizeof(Y3dPolyGroupComponent);
  Y3dPolyGroupComponentClass *cls = Y3dPolyGroupComponent_ClassRegister(&kind);
  Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd((Y3dMesh *)mesh);
  group->Base.Header.RefCnt++;
  Y3dPolyGroupComponent_Add(group, cls);
  ASSERT_EQ(group->Components_Count, 1);
  Y3dScene_NodeHrcAdd(Scene, &root->Node, 0);
  Y3dScene_NodeHrcAdd(Scene, &camera->Node, 0);
  Release(root);
  Y3d_DefaultMaterial = NewMaterial(nullptr, false);
  Y3dMaterial *m = NewMaterial(Y3dLambertShader_class, false);
  Y3dScene_MaterialAdd(Scene, m);
  _YLst_ObjectAddA((YObject ***)&Scene->Materials, &Scene->Materials_Count,
                   &Scene->Materials_CountAllocated, 4, &Y3d_DefaultMaterial->Header);
  Y3dScene_AnimationAppend(Scene, (Y3dAnimation *)YObject_New(&Y3dKeyFrameAnimation_class->Core));
  ASSERT_NE(Scene->CurrentAnimStack, nullptr);
  g_reasons.clear();

  Y3dScene_Clear(Scene, 0, 0);
  ASSERT_GE(SceneStandIns.Calls.size(), 2u);
  EXPECT_EQ(SceneStandIns.Calls[0], "Y3dRenderers_Stop");
  EXPECT_EQ(SceneStandIns.Calls[1], "Y3dRenderers_FreeCaches");
  EXPECT_EQ(group->Components_Count, 0); // the meshes' group components go first
  Release(group);
  Y3dPolyGroupComponent_ClassesFree();
  EXPECT_EQ(Scene->RootNodes_Count, 0);
  ASSERT_EQ(Scene->Materials_Count, 1);
  EXPECT_EQ(Scene->Materials[0], Y3d_DefaultMaterial);
  EXPECT_EQ(Scene->CurrentAnimStack, nullptr);
  EXPECT_EQ(Scene->AnimStacks_Count, 0);
  EXPECT_EQ(Scene->Name, nullptr);
  EXPECT_EQ(g_reasons, (std::vector<std::pair<int32_t, int64_t>>{{2, 1}, {2, 1}, {14, 1}}));

  Y3dScene_Clear(Scene, 1, 1);
  EXPECT_EQ(Scene->RootNodes_Count, 0);
  EXPECT_EQ(Scene->NumOfCallbacks, 1); // callbacks stay registered
  Release(camera);
  Release(m);
  Y3dMaterial *d = Y3d_DefaultMaterial;
  Y3dScene_Free(Scene);
  Scene = nullptr;
  Release(d);
}

TEST_F(SceneTest, MaterialCopyIsNamedUniquelyAndAdded)
{
  Y3dMaterial *m = NewMaterial(Y3dPhongShader_class);
  YObject_SetName(&m->Header, strdup("Wood"), 0);
  Y3dMaterial_AddTexture(m);
  Y3dScene_MaterialAdd(Scene, m);
  // The copy's three steps are profiled sections when the profiler is on.
  Y3d_TimerStack.Flags = YTIMERSTACK_ENABLED;
  Y3dMaterial *copy = nullptr;
  Printed([&] { copy = Y3dScene_MaterialCopy(Scene, nullptr, m, 0); });
  Y3d_TimerStack.Flags = 0;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->SourceID, m->ID);
  EXPECT_STRNE(copy->Header.Name, "Wood");
  EXPECT_EQ(copy->Textures_Count, 1);
  EXPECT_EQ(Scene->Materials_Count, 2);
  EXPECT_EQ(Scene->Textures_Count, 2);
  std::vector<std::string> sections;
  for (int32_t i = 0; i < Y3d_TimerStack.Count; i++) {
    const YTimerStackEntry &e = Y3d_TimerStack.Entries[i];
    sections.push_back(e.Name);
    EXPECT_STREQ(e.Function, "Y3dScene_MaterialCopy");
    EXPECT_EQ(e.Depth, 0);
    EXPECT_GE(e.End, e.Start);
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"Y3d2DTexture_UpdateForDisplay",
                                                "Y3d2DTexture_Copy",
                                                "Y3dMaterial_UpdateForDisplay"}));
  EXPECT_EQ(Y3d_TimerStack.Depth, 0);
  free(Y3d_TimerStack.Entries);
  Y3d_TimerStack = {};
  Y3d_TimerStack.Current = -1;
  Y3dScene_Clear(Scene, 1, 1);
  Release(m);
}

TEST_F(SceneTest, AnimationsGoToTheDefaultStack)
{
  Y3dAnimation *animation = (Y3dAnimation *)YObject_New(&Y3dKeyFrameAnimation_class->Core);
  Y3dScene_AnimationAppend(Scene, animation);
  ASSERT_NE(Scene->CurrentAnimStack, nullptr);
  EXPECT_STREQ(Scene->CurrentAnimStack->Header.Name, "Default");
  EXPECT_EQ(Scene->CurrentAnimStack->Animations_Count, 1);

  Y3dModel *target = NewModel("Target");
  Y3dAnimation *first =
      Y3dScene_KeyFrameAnimationAdd(Scene, &target->Node.Header, "Move", nullptr, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->Header.Name, "Move");
  Y3dScene_GlobalAnimationAppend(Scene, first);
  EXPECT_EQ(Y3dScene_GlobalAnimationByClass(Scene, &Y3dKeyFrameAnimation_class->Core), first);
  EXPECT_TRUE(Y3dScene_GlobalAnimationRemove(Scene, first, 1));
  EXPECT_TRUE(Y3dScene_AnimationRemove(Scene, animation, 1));
  EXPECT_EQ(Scene->CurrentAnimStack->Animations_Count, 1);
  Y3dScene_Clear(Scene, 1, 1);
  Release(target);
}

namespace scene_record_test {

// What callbacks see of the root list while a clear takes the roots away:
// the list as it stands after each removal, whether its allocated count is
// its count, and a root that a callback adds on the way.
struct ClearWatch {
  Y3dScene *Scene;
  Y3dModel *Added;
  std::vector<std::string> Seen;
};

void _WatchClear(void *scene, void *data, Y3dCallbackReason *reason)
{
  auto *watch = (ClearWatch *)data;
  if (reason->Reason != Y3DREASON_HIERARCHY_REMOVED)
    return;
  Y3dScene *s = (Y3dScene *)scene;
  std::string names;
  for (int64_t i = 0; i < s->RootNodes_Count; i++)
    names += s->RootNodes[i]->Header.Name;
  if (s->RootNodes_CountAllocated != s->RootNodes_Count)
    names += " (allocated " + std::to_string(s->RootNodes_CountAllocated) + ")";
  if (!s->RootNodes_Count && s->RootNodes)
    names += " (a list of nothing)";
  watch->Seen.push_back(names);
  if (names == "DEF")
    Y3dScene_NodeHrcAdd(s, &watch->Added->Node, 0);
}

} // namespace scene_record_test

TEST_F(SceneTest, AClearTakesTheRootsFromTheFrontAsCallbacksSeeIt)
{
  std::vector<Y3dModel *> models;
  for (const char *name : {"A", "B", "C", "D", "E", "F"}) {
    models.push_back(NewModel(name));
    Y3dScene_NodeHrcAdd(Scene, &models.back()->Node, 0);
  }
  ClearWatch watch{Scene, NewModel("X"), {}};
  Y3dScene_CallbackAdd(Scene, 0xFFFFFFFF, _WatchClear, &watch);
  Y3dScene_Clear(Scene, 1, 1);
  EXPECT_EQ(watch.Seen, (std::vector<std::string>{"BCDEF", "CDEF", "DEF", "EFX", "FX", "X"}));
  ASSERT_EQ(Scene->RootNodes_Count, 1) << "the root added on the way stays";
  EXPECT_EQ(Scene->RootNodes[0], &watch.Added->Node);
  EXPECT_EQ(Scene->RootNodes_CountAllocated, 1);

  // Cleared again, the last root leaves no list behind.
  watch.Seen.clear();
  Y3dScene_Clear(Scene, 1, 1);
  EXPECT_EQ(watch.Seen, (std::vector<std::string>{""}));
  EXPECT_EQ(Scene->RootNodes, nullptr);
  EXPECT_EQ(Scene->RootNodes_CountAllocated, 0);
  Y3dScene_CallbackRemove(Scene, _WatchClear, &watch);
  for (Y3dModel *m : models)
    Release(m);
  Release(watch.Added);
}
