// Scene queries: objects and instances by kind, visibility and selection,
// unique names and the classes and objects of a native scene file.
#include "SceneTest.h"

namespace scene_queries_test {

using namespace scene_test;

// Queries a small scene for objects, instances, unique names, classes and animations. Root holds a
// mesh; its child holds the same mesh, a light and a plain object, so queries that count objects
// and queries that count model and object pairs give different results. Several tests change
// names, selection or visibility step by step, so the order of their checks matters. TearDown
// frees the scene and then drops the references the fixture itself holds.
class SceneQueries : public ::testing::Test {
protected:
  Y3dScene *Scene = Y3dScene_New("S");
  Y3dModel *Root = NewModel("Root"), *Child = NewModel("Child");
  Y3dObject *Mesh = NewObject(&Y3dMesh_class), *Light = NewObject(&Y3dLight_class);
  Y3dObject *Plain = NewObject(&Y3dObject_class);

  void SetUp() override
  {
    YObject_SetName(&Mesh->Header, strdup("Cube"), 0);
    YObject_SetName(&Light->Header, strdup("Cube-1"), 0);
    Y3dNode_AddChild(&Root->Node, &Child->Node);
    Y3dModel_AppendObject(Root, Mesh);
    Y3dModel_AppendObject(Child, Mesh); // the mesh in two models
    Y3dModel_AppendObject(Child, Light);
    Y3dModel_AppendObject(Child, Plain);
    Y3dNodeHrc_UpdateConnections(&Root->Node);
    Y3dScene_NodeHrcAdd(Scene, &Root->Node, 0);
  }
  void TearDown() override
  {
    Y3dScene_Free(Scene);
    for (void *o : {(void *)Mesh, (void *)Light, (void *)Plain, (void *)Child, (void *)Root})
      Release(o);
  }
  int64_t Objects(int32_t mask, int filter)
  {
    // Null list arguments make the query only count, which is all the table of cases needs.
    return Y3dScene_GetObjects(Scene, mask, filter, 0, nullptr, nullptr, nullptr);
  }
  int64_t Instances(int32_t mask, int filter)
  {
    return Y3dScene_GetInstances(Scene, mask, filter, 0, nullptr, nullptr, nullptr);
  }
};

TEST_F(SceneQueries, KindsAndFilters)
{
  // The three objects are the mesh, the light and the plain one. The four pairs are Root with the
  // mesh, and Child with the mesh, the light and the plain object.
  struct {
    int32_t Mask;
    int Filter;
    int64_t Objects, Instances;
  } cases[] = {
    {-1, 0, 3, 4},                 // every object once, every pair
    {0x100, 0, 2, 0},              // any object kind; nothing for instances
    {0x100000, 0, 1, 2},           // meshes
    {0x200, 0, 1, 1},              // lights
    {-1, 4, 3, 4},                 // visible
    {-1, 8, 0, 0},                 // hidden
    {-1, 1, 0, 0},                 // selected
    {-1, 2, 3, 4},                 // unselected
  };
  for (auto c : cases) {
    EXPECT_EQ(Objects(c.Mask, c.Filter), c.Objects) << c.Mask << " " << c.Filter;
    EXPECT_EQ(Instances(c.Mask, c.Filter), c.Instances) << c.Mask << " " << c.Filter;
  }
  // A model whose node is selected selects its objects, unless bit 4 asks
  // for the objects' own selection.
  Child->Node.Selection = 2;
  EXPECT_EQ(Objects(0x200, 1), 1);
  // 0x11 is selected (1) plus bit 4 (0x10). Only the node is selected so far, so the light does
  // not match until its own Selection is set.
  EXPECT_EQ(Objects(0x200, 0x11), 0);
  Light->Selection = 1;
  EXPECT_EQ(Objects(0x200, 0x11), 1);
  Light->Visible = 0;
  EXPECT_EQ(Objects(-1, 8), 1);

  Y3dObject **list = nullptr;
  int64_t count = 0, allocated = 0;
  // The 1 before the list arguments asks for a counted list, so each entry holds a reference until
  // the list is freed.
  EXPECT_EQ(Y3dScene_GetObjects(Scene, -1, 0, 1, &list, &count, &allocated), 3);
  EXPECT_EQ(list[0], Mesh);
  EXPECT_EQ(Mesh->Header.RefCnt, 4); // test, two models, the list
  // Takes the addresses of count and allocated because they are reset along with the list; the
  // instance query below reuses both with an empty list.
  YLst_ObjectsFreeA((YObject ***)&list, &count, &allocated);
  EXPECT_EQ(Mesh->Header.RefCnt, 3);

  Y3dSceneInstance **pairs = nullptr;
  EXPECT_EQ(Y3dScene_GetInstances(Scene, 0x100000, 0, 1, &pairs, &count, &allocated), 2);
  EXPECT_EQ(pairs[0]->Model, Root);
  EXPECT_EQ(pairs[1]->Model, Child);
  Y3dSceneInstances_Free(pairs, count, 1);
  EXPECT_EQ(Mesh->Header.RefCnt, 3);
}

TEST_F(SceneQueries, UniqueNames)
{
  // Cube and Cube-1 are both taken. A trailing hyphen and number is stripped before counting, so
  // Cube-1 leads to Cube-2 and not to Cube-1-1. A name that is free comes back unchanged.
  struct {
    const char *Name, *Unique;
  } objects[] = {{"Cube", "Cube-2"}, {"Cube-1", "Cube-2"}, {"Sphere", "Sphere"}};
  for (auto c : objects) {
    char *u = Y3dScene_GetUniqueObjectName(Scene, c.Name);
    EXPECT_STREQ(u, c.Unique) << c.Name;
    free(u);
  }
  YObject_SetName(&Light->Header, strdup("Cube-7"), 0);
  YObject_SetName(&Mesh->Header, strdup("Cube3"), 0);
  // The search starts again at 1 and takes the first free number, so Cube-7 gives Cube-1, not
  // Cube-8. Digits without a hyphen are part of the name, so Cube3 gives Cube3-1.
  for (auto c : {std::pair{"Cube-7", "Cube-1"}, std::pair{"Cube3", "Cube3-1"}}) {
    char *u = Y3dScene_GetUniqueObjectName(Scene, c.first);
    EXPECT_STREQ(u, c.second);
    free(u);
  }
  YObject_SetName(&Child->Node.Header, strdup("Light-12"), 0);
  char *u = Y3dScene_GetUniqueNodeName(Scene, "Light-12");
  EXPECT_STREQ(u, "Light-1");
  free(u);
  // Without a scene there is nothing to clash with, so the name comes back as it is, still as a
  // copy that the caller frees.
  u = Y3dScene_GetUniqueNodeName(nullptr, "Root");
  EXPECT_STREQ(u, "Root");
  free(u);
  char **names = nullptr;
  EXPECT_EQ(Y3dScene_CollectNodeNames(Scene, &names), 2);
  EXPECT_EQ(names[1], Child->Node.Header.Name); // borrowed
  free(names);
}

TEST_F(SceneQueries, ClassesAndObjectsKeepTheirOrder)
{
  YResContext context;
  YResContext_Init(&context);
  Y3dObject **list = nullptr;
  int64_t count = 0;
  std::string printed = Printed([&] {
    EXPECT_EQ(Y3dScene_CollectClassesAndObjects(Scene, nullptr, 0, &context, 0x100, &list,
                                                &count),
              3);
  });
  EXPECT_EQ(list[0], Mesh);
  EXPECT_EQ(list[1], Light);
  std::vector<std::string> classes;
  for (int64_t i = 0; i < context.Classes_Count; i++)
    classes.push_back(context.Classes[i]->Class->Name);
  ASSERT_GE(classes.size(), 8u);
  // Only the first six names are compared as a block, with the mesh class right after them; later
  // classes are left open apart from the minimum of eight.
  EXPECT_EQ(std::vector<std::string>(classes.begin(), classes.begin() + 6),
            (std::vector<std::string>{"Y3dNode", "Y3dModel", "Y3dTranslate", "Y3dRotate",
                                      "Y3dScale", "YcColor"}));
  EXPECT_EQ(classes[6], "Y3dMesh");
  // They join the object-ID table; the reference list stays apart.
  EXPECT_EQ(context.LoadedObjects_Count, 3);
  EXPECT_EQ(context.Objects_Count, 0);
  // Plain free is enough, because this list holds no references to its objects.
  free(list);

  // A null entry in a model's object list is reported and skipped.
  Child->Objects[1] = nullptr;
  printed = Printed([&] {
    EXPECT_EQ(Y3dScene_CollectClassesAndObjects(Scene, nullptr, 0, &context, 0, &list, &count), 2);
  });
  EXPECT_NE(printed.find("Object 1 is NULL"), std::string::npos);
  // The light is put back so that the child model's list is whole again when the model is
  // released.
  Child->Objects[1] = Light;
  free(list);
  printed = Printed([&] {
    EXPECT_EQ(Y3dScene_CollectClassesAndObjects(nullptr, nullptr, 0, &context, 0, &list, &count), 0);
  });
  EXPECT_NE(printed.find("PNodeBranches and PScene are both NULL."), std::string::npos);
  YResContext_FreeContents(&context);
}

TEST_F(SceneQueries, AnimationsOfObjects)
{
  Y3dScene_AddDefaultAnimStack(Scene);
  Y3dAnimStack *first = Scene->CurrentAnimStack;
  Y3dAnimStack *second = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
  Y3dScene_AnimStackAppend(Scene, second);
  Y3dAnimation *animation = Y3dAnimStack_AnimationAdd(first, &Y3dAnimation_class);
  ASSERT_NE(animation, nullptr);
  animation->HasChannels = 1;
  Y3dAnimationChannel *channel = Y3dAnimation_AddChannel(animation);
  ASSERT_NE(channel, nullptr);
  // The channel's target is assigned directly, so the reference it stands for is added by hand.
  Light->Header.RefCnt++;
  channel->TargetObject = &Light->Header;
  // The same animation now sits in both stacks, which is why the query below returns 2 for a
  // single animation.
  Y3dAnimStack_AnimationAppend(second, animation);

  // Counted once per stack that holds it.
  Y3dAnimation **list = nullptr;
  int64_t count = 0, allocated = 0;
  EXPECT_EQ(Y3dScene_ObjectAnimations(Scene, Light, nullptr, &list, &count, &allocated), 2);
  EXPECT_EQ(count, 2);
  free(list);
  // The class argument filters by the animation's class; the stack class matches no animation, so
  // the result is 0.
  EXPECT_EQ(Y3dScene_ObjectAnimations(Scene, Light, &Y3dAnimStack_class, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Y3dScene_ObjectAnimations(Scene, Mesh, nullptr, nullptr, nullptr, nullptr), 0);

  Y3dAnimatedObject *records = nullptr;
  EXPECT_EQ(Y3dScene_GetAnimatedObjects(Scene, 0x200, &records), 1);
  EXPECT_EQ(records[0].Object, Light);
  // Here the animation counts once for the light, unlike the 2 that the per-stack query returned.
  EXPECT_EQ(records[0].Animations_Count, 1);
  Y3d_AnimatedObjectsFree(records, 1);
  EXPECT_EQ(Y3dScene_GetAnimatedObjects(Scene, 0x100000, &records), 0);
  Y3d_AnimatedObjectsFree(records, 0);
}

TEST_F(SceneQueries, ModelListsAndClassesByName)
{
  Y3dScene_ObjectsUpdateModelList(Scene);
  ASSERT_EQ(Mesh->Models_Count, 2);
  // The models are listed in the order of the hierarchy, the parent before its child.
  EXPECT_EQ(Mesh->Models[0], Root);
  EXPECT_EQ(Mesh->Models[1], Child);
  EXPECT_EQ(Light->Models_Count, 1);

  Y3d_Init();
  // Some entries copy class pointers held in variables, so the table is built after Y3d_Init.
  // Joint and VectorTest show that the lookup goes by the name stored in the class, not by the
  // name of the variable; an unknown name gives null.
  struct {
    const char *Name;
    const void *Class;
  } cases[] = {{"Y3dMesh", &Y3dMesh_class},
               {"Y3dScale", &Y3dScale_class},
               {"Joint", Y3dJointNodeInfo_class},
               {"VectorTest", Y3d_VectorObjectComponentClass},
               {"Y3dAnimationChannel", &Y3dAnimationChannel_class},
               {"NoSuchClass", nullptr}};
  for (auto c : cases)
    EXPECT_EQ((const void *)Y3d_ClassByName(c.Name), c.Class) << c.Name;
  Y3d_Free();
}

} // namespace scene_queries_test
