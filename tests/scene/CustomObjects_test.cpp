// Objects and models made by component classes: naming through the scene,
// the first display update, and the placements of Y3dObject_CustomNew.
#include "SceneTest.h"

namespace custom_objects_test {

using namespace scene_test;

// What the test class's Update builds: a two-CV spline, named when asked,
// with the spline's display update flags.
const char *GivenName = nullptr;
// Returns an object on which it takes no reference, and reports through updateFlags what still has
// to be rebuilt. The display data is left to the caller, which is how the tests can tell whether a
// first update took place.
Y3dObject *BuildSpline(Y3dObject *, Y3dObjectComponent *, uint32_t *updateFlags, uint32_t *,
                       void *)
{
  const float points[] = {0, 0, 0, 1, 0, 0};
  Y3dSpline *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  // Both CVs are added in one call, so the pointer covers the two of them. Each position is three
  // floats, 12 bytes.
  Y3dSplineCV *cv = Y3dSpline_AddCVs(spline, 2);
  memcpy(cv[0].Position, points, 12);
  memcpy(cv[1].Position, points + 3, 12);
  if (GivenName)
    YObject_SetName(&spline->Geometry.Object.Header, strdup(GivenName), 0);
  *updateFlags = Y3DSPLINE_CHANGED;
  return &spline->Geometry.Object;
}

std::vector<Y3dNode *> Updated;
// Expects a null root: the update is called for the single node, not as part of a pass over a
// hierarchy.
uint32_t RecordUpdate(Y3dNode *root, Y3dNode *node, Y3dNodeComponent *, uint32_t, uint8_t)
{
  EXPECT_EQ(root, nullptr);
  Updated.push_back(node);
  return 0;
}

class CustomObjects : public ::testing::Test {
protected:
  Y3dObjectComponentClass *Cls = nullptr;
  Y3dObjectComponent *Component = nullptr;
  Y3dScene *Scene = Y3dScene_New("s");

  void SetUp() override
  {
    GivenName = nullptr;
    Y3dObjectComponentClass description = {};
    description.Name = (char *)"Gear";
    description.StructSize = sizeof(Y3dObjectComponent);
    description.Update = BuildSpline;
    Cls = Y3dObjectComponent_ClassRegister(&description);
    Component = Y3dObjectComponent_New(Cls);
    // The component belongs to no object, so the fixture holds its only reference.
    Component->Header.RefCnt = 1;
  }
  void TearDown() override
  {
    // The component goes first, because releasing it still needs its class, which is freed last.
    Release(Component);
    Y3dScene_Free(Scene);
    Y3dObjectComponent_ClassesFree();
  }
  // The scene keeps the model once it is added, so the local reference can go and the returned
  // pointer stays valid without a Release by the caller.
  Y3dModel *Root(const char *name)
  {
    Y3dModel *m = NewModel(name);
    Y3dScene_NodeHrcAdd(Scene, &m->Node, 0);
    Release(m);
    return m;
  }
  static Y3dSpline *AsSpline(Y3dObject *o) { return (Y3dSpline *)o; }
};

TEST_F(CustomObjects, NamesAndFirstUpdate)
{
  // Takes the class's name in the scene, so the model below has to get another one. The object's
  // own name is not affected and stays "Gear".
  Root("Gear");
  Y3dObject *object = nullptr;
  Y3dModel *model = Y3dModel_CustomObjectNewInit(Scene, Component, &object, nullptr, 0);
  ASSERT_TRUE(model && object);
  EXPECT_STRNE(model->Node.Header.Name, "Gear") << "always unique";
  EXPECT_STREQ(object->Header.Name, "Gear");
  EXPECT_NE(AsSpline(object)->LinearSegments, nullptr) << "updated for display";
  EXPECT_EQ(model->Objects[0], object);
  _Y_Delete(&model->Node.Header);

  // A name given by the caller is used for the model in place of the class's.
  model = Y3dModel_CustomObjectNewInit(Scene, Component, &object, "Cog", 1);
  EXPECT_STREQ(model->Node.Header.Name, "Cog");
  _Y_Delete(&model->Node.Header);

  // A class that named its object already: kept, and not updated here.
  GivenName = "Own";
  object = Y3dObject_CustomNewInit(Scene, Component, 1);
  ASSERT_NE(object, nullptr);
  EXPECT_STREQ(object->Header.Name, "Own");
  EXPECT_EQ(AsSpline(object)->LinearSegments, nullptr);
  _Y_Delete(&object->Header);

  GivenName = nullptr;
  // Starts from the class and not from a component. The model is called "Gear" here even though
  // the root of that name is still in the scene.
  model = Y3dModel_CustomObjectNew(Scene, Cls, &object, 0);
  ASSERT_NE(model, nullptr);
  EXPECT_STREQ(model->Node.Header.Name, "Gear");
  EXPECT_STREQ(object->Header.Name, "Gear");
  _Y_Delete(&model->Node.Header);

  // Has no Update, so there is nothing to build an object with: the result is null and the warning
  // names the class.
  Y3dObjectComponentClass bare = {};
  bare.Name = (char *)"Bare";
  EXPECT_NE(Printed([&] { EXPECT_EQ(Y3dModel_CustomObjectNew(Scene, &bare, &object, 0), nullptr); })
                .find("ObjectComponentClass \x1b[33mBare"),
            std::string::npos);
}

TEST_F(CustomObjects, Placements)
{
  // Mode 1: into the given model; no hierarchy.
  Y3dModel *target = Root("target");
  // Set to something other than null, so that the null expected below must have been written by
  // the call.
  Y3dModel *hierarchy = target;
  std::string printed = Printed([&] {
    Y3dObject *o = Y3dObject_CustomNew(Scene, nullptr, &target->Node, nullptr, Component, 1, 0,
                                       &hierarchy);
    EXPECT_EQ(target->Objects_Count, 1);
    EXPECT_EQ(target->Objects[0], o);
  });
  EXPECT_NE(printed.find("Y3dObject_CustomNew()"), std::string::npos);
  EXPECT_EQ(hierarchy, nullptr);

  // No parent and no node: a new root hierarchy, whatever the mode, and
  // the scene's callbacks hear of it.
  std::vector<int32_t> reasons;
  Y3dScene_CallbackAdd(
      Scene, 0xffffffff,
      [](void *, void *data, Y3dCallbackReason *r) {
        ((std::vector<int32_t> *)data)->push_back(r->Reason);
      },
      &reasons);
  // The new root is expected at this index, after all the present ones.
  const int64_t roots = Scene->RootNodes_Count;
  Y3dObject_CustomNew(Scene, nullptr, nullptr, "Torus", Component, 1, 0, &hierarchy);
  ASSERT_NE(hierarchy, nullptr);
  ASSERT_EQ(Scene->RootNodes_Count, roots + 1);
  EXPECT_EQ(Scene->RootNodes[roots], &hierarchy->Node);
  EXPECT_NE(std::find(reasons.begin(), reasons.end(), Y3DREASON_HIERARCHY_ADDED), reasons.end());
  // The callback writes to a local vector. It has to go before TearDown frees the scene, when the
  // vector no longer exists.
  Y3dScene_RemoveAllCallbacks(Scene);

  // Mode 2 after the second of three children.
  Y3dModel *P = Root("P"), *a = NewModel("a"), *b = NewModel("b"), *c = NewModel("c");
  // Position -1 appends, which gives the order a, b, c.
  for (Y3dModel *m : {a, b, c})
    Y3dNode_ConnectChild(&P->Node, &m->Node, -1, 0, 0);
  // The new model goes right after the given node and not to the end, so c moves back by one.
  Y3dObject_CustomNew(Scene, &P->Node, &b->Node, "Circle", Component, 2, 0, &hierarchy);
  std::vector<Y3dNode *> children;
  for (Y3dNode *n = P->Node.FirstChild; n; n = n->NextSibling)
    children.push_back(n);
  EXPECT_EQ(children, (std::vector<Y3dNode *>{&a->Node, &b->Node, &hierarchy->Node, &c->Node}));
  // Without a parent the node's parent takes it; a stranger goes last.
  Y3dObject_CustomNew(Scene, nullptr, &a->Node, "Second", Component, 2, 0, &hierarchy);
  EXPECT_EQ(P->Node.FirstChild->NextSibling, &hierarchy->Node);
  Y3dModel *stranger = NewModel("stranger");
  // The stranger is no child of P and marks no position there, so the new model is appended.
  Y3dObject_CustomNew(Scene, &P->Node, &stranger->Node, "Last", Component, 2, 0, &hierarchy);
  Y3dNode *last = P->Node.FirstChild;
  while (last->NextSibling)
    last = last->NextSibling;
  EXPECT_EQ(last, &hierarchy->Node);

  // Mode 3: a root just after the node's hierarchy.
  Y3dObject_CustomNew(Scene, nullptr, &b->Node, "Root", Component, 3, 0, &hierarchy);
  int64_t at = -1;
  for (int64_t i = 0; i < Scene->RootNodes_Count; i++)
    if (Scene->RootNodes[i] == &P->Node)
      at = i;
  ASSERT_GE(at, 0);
  EXPECT_EQ(Scene->RootNodes[at + 1], &hierarchy->Node);

  // Another mode places nothing.
  Y3dModel *untouched = stranger;
  // The output is left as it was, unlike mode 1, which sets it to null.
  EXPECT_EQ(Y3dObject_CustomNew(Scene, &P->Node, &b->Node, "x", Component, 7, 0, &untouched),
            nullptr);
  EXPECT_EQ(untouched, stranger);
  // Gives back the references from NewModel. P and target came from Root, which has already done
  // so.
  for (Y3dModel *m : {a, b, c, stranger})
    Release(m);
}

TEST_F(CustomObjects, ModelDrivenByANodeComponent)
{
  Y3dNodeComponentClass description = {};
  description.Name = (char *)"Driver";
  description.StructSize = sizeof(Y3dNodeComponent);
  description.Update = RecordUpdate;
  Y3dNodeComponentClass *cls = Y3dNodeComponent_ClassRegister(&description);
  Updated.clear();
  Y3dModel *model = Y3dModel_CustomNew(Scene, cls, 0);
  ASSERT_NE(model, nullptr);
  EXPECT_STREQ(model->Node.Header.Name, "Driver");
  EXPECT_EQ(model->Node.Components_Count, 1);
  // Making the model updates it exactly once, with the model itself as the node.
  EXPECT_EQ(Updated, (std::vector<Y3dNode *>{&model->Node}));
  Y3dNodeHrc_Free(&model->Node);
  // TearDown frees only the object component classes. The model has to be gone by now, since its
  // component still refers to the class.
  Y3dNodeComponent_ClassesFree();
}

} // namespace custom_objects_test
