// Object updates: the steps of an update for display in their order, the
// shape short-circuit and the node-component masks by kind; the custom and
// component updates; a spline's change; the change list; the updates after
// animation; and the scene callbacks by reason.
#include "SceneTest.h"

namespace object_update_test {

using namespace scene_test;

std::vector<std::string> g_log;

std::string Hex(uint32_t value)
{
  char text[16];
  snprintf(text, sizeof text, "%x", value);
  return text;
}

uint32_t _ClassUpdate(Y3dObject *, uint32_t flags, uint32_t, Y3dScene *)
{
  g_log.push_back("class:" + Hex(flags));
  return 0x1;
}

// Returns nothing, so the log is the only evidence that it ran.
void _Changed(void *, Y3dObject *, Y3dObjectComponent *, Y3dObjectChanges *changes)
{
  g_log.push_back("changes:" + Hex(changes->UpdateFlags));
}

// A component that asks for a shape update; without an object it makes one.
Y3dObject *g_made;
// Logs whether it was given an object and whether it was given the component, as the callers
// differ in both. The pointer for the change flags may be null, the one for the update flags must
// not be.
Y3dObject *_ComponentUpdate(Y3dObject *object, Y3dObjectComponent *component, uint32_t *update,
                            uint32_t *changes, void *)
{
  g_log.push_back(std::string("component:") + (object ? "object" : "-") + (component ? "+c" : ""));
  *update |= 0x8000;
  if (changes)
    *changes |= 0x10;
  return object ? object : g_made;
}

uint32_t _NodeUpdate(Y3dNode *, Y3dNode *, Y3dNodeComponent *, uint32_t mask, uint8_t)
{
  g_log.push_back("node:" + Hex(mask));
  return 0x200;
}

uint32_t _InputChanged(YInterface *, void *) { g_log.push_back("outputs"); return 0x400; }

// The reason is logged in decimal, unlike the hexadecimal flags of the other entries, and a
// missing reason record counts as 0.
void _Callback(void *, void *, Y3dCallbackReason *reason)
{
  g_log.push_back("callback:" + std::to_string(reason ? reason->Reason : 0));
}

class ObjectUpdateTest : public ::testing::Test {
protected:
  // Copies of the real classes, so changing their slots does not affect the classes that other
  // tests use.
  Y3dObjectClass Mesh = Y3dMesh_class, Face = Y3dFace_class, Light = Y3dLight_class;
  Y3dObjectComponentClass *Watcher = nullptr;
  Y3dNodeComponentClass *Listener = nullptr;
  YInterface Dependant;
  Y3dObject *Owner = nullptr;
  Y3dScene *Scene = nullptr;

  void SetUp() override
  {
    g_log.clear();
    SceneStandIns_Reset();
    for (Y3dObjectClass *kind : {&Mesh, &Face, &Light}) {
      kind->Core.SuperClass = kind == &Mesh ? &Y3dMesh_class.Core
                              : kind == &Face ? &Y3dFace_class.Core
                                              : &Y3dLight_class.Core;
      kind->UpdateForDisplay = _ClassUpdate;
      // The kind's own slots are those of its super class: not run twice.
      kind->Core.Init = nullptr;
      kind->Core.Free = nullptr;
      kind->Core.Resources = nullptr;
      kind->Core.NumOfResources = 0;
    }
    Y3dObjectComponentClass watcher = {};
    watcher.Name = (char *)"Watcher";
    watcher.StructSize = sizeof(Y3dObjectComponent);
    watcher.Changed = _Changed;
    watcher.Update = _ComponentUpdate;
    // The tests add components by the class returned here, not by the local template, which is
    // gone when SetUp returns.
    Watcher = Y3dObjectComponent_ClassRegister(&watcher);
    Y3dNodeComponentClass listener = {};
    listener.Name = (char *)"Listener";
    listener.StructSize = sizeof(Y3dNodeComponent);
    listener.Update = _NodeUpdate;
    Listener = Y3dNodeComponent_ClassRegister(&listener);
    YInterface_Init(&Dependant);
    Owner = NewObject(&Y3dLight_class);
    Dependant.Owner = &Owner->Header;
    Dependant.InputChanged = _InputChanged;
    Scene = Y3dScene_New("Scene");
    // With all mask bits set, the callback is not limited to one kind of reason.
    Y3dScene_CallbackAdd(Scene, 0xFFFFFFFF, _Callback, nullptr);
  }
  void TearDown() override
  {
    Y3dScene_Free(Scene);
    Release(Owner);
    Y3dObjectComponent_ClassesFree();
    Y3dNodeComponent_ClassesFree();
  }

  // An object of the kind shown by a model with a listening component, with
  // a watching component and a dependant.
  Y3dObject *Shown(Y3dObjectClass *kind, Y3dModel **model)
  {
    Y3dObject *object = NewObject(kind);
    Y3dObjectComponent_Add(object, Watcher);
    *model = NewModel();
    Y3dNodeComponent_Add(&(*model)->Node, Listener);
    Y3dModel_AppendObject(*model, object);
    Y3dBaseObject_AddOutput((Y3dBaseObject *)object, &Dependant);
    return object;
  }
  // Takes Shown apart: the dependant and the model let go of the object before the last references
  // are released.
  void Drop(Y3dObject *object, Y3dModel *model)
  {
    Y3dBaseObject_RemoveOutput((Y3dBaseObject *)object, &Dependant);
    Y3dModel_RemoveObject(model, object);
    Y3dObjectComponent_RemoveAll(object); // the stand-in kinds have no Free slot of their own
    Release(model);
    Release(object);
  }
};

TEST_F(ObjectUpdateTest, StepsRunInOrderAndOnlyShapeUpdatesGoFurther)
{
  Y3dScene *scene = Scene;
  Y3dModel *model;
  Y3dObject *mesh = Shown(&Mesh, &model);
  uint32_t r = 0;
  // 0xF enables the four steps that follow the class update: change functions, node components,
  // outputs and scene callbacks.
  Printed([&] { r = Y3dObject_UpdateForDisplay(mesh, 0x8000, 0xF, scene); });
  EXPECT_EQ(g_log, (std::vector<std::string>{"class:8000", "changes:8000", "node:8000", "outputs",
                                             "callback:21"}));
  // 0x1 from the class, 0x200 from the node component and 0x400 from the output. The other two
  // steps return nothing.
  EXPECT_EQ(r, 0x601u);

  // A transform is no shape change: only the class and the change functions.
  g_log.clear();
  // The call flags and scene are the same as before, so it is the update flag alone that stops the
  // later steps.
  EXPECT_EQ(Y3dObject_UpdateForDisplay(mesh, 0x100, 0xF, scene), 0x1u);
  EXPECT_EQ(g_log, (std::vector<std::string>{"class:100", "changes:100"}));

  // Each step needs its call flag; callbacks also need a scene.
  g_log.clear();
  // The class update runs without a call flag of its own. The callback step is enabled here but
  // has no scene to take callbacks from.
  Printed([&] { Y3dObject_UpdateForDisplay(mesh, 0x20000, Y3DCALL_SCENE_CALLBACKS, nullptr); });
  EXPECT_EQ(g_log, (std::vector<std::string>{"class:20000"}));
  Drop(mesh, model);
}

TEST_F(ObjectUpdateTest, NodeComponentsHearTheMaskOfTheGeometryKind)
{
  // The same update flag is sent to four kinds of object. The mask that a node component hears
  // comes from the kind, not from the flag passed in.
  struct Case {
    Y3dObjectClass *Kind;
    const char *Mask; // null: not a geometry, nothing after the change functions
  } cases[] = {
    {&Mesh, "node:8000"}, {&Face, "node:3800"}, {&Y3dSpline_class, "node:1800"}, {&Light, nullptr},
  };
  for (const Case &c : cases) {
    Y3dModel *model;
    Y3dObject *object = Shown(c.Kind, &model);
    // Drops what the previous kind and the set-up logged, so that an old entry cannot satisfy the
    // search.
    g_log.clear();
    Y3dObject_UpdateForDisplay(object, 0x2000000, Y3DCALL_NODE_UPDATEPROCS, nullptr);
    const bool heard = std::find(g_log.begin(), g_log.end(), c.Mask ? c.Mask : "") != g_log.end();
    EXPECT_EQ(heard, c.Mask != nullptr) << c.Kind->Core.Name;
    if (!c.Mask) {
      // Change functions are not enabled in this call, so for a light the class update is the last
      // thing logged.
      EXPECT_EQ(g_log.back(), "class:2000000");
    }
    Drop(object, model);
  }
}

TEST_F(ObjectUpdateTest, CustomAndComponentUpdates)
{
  Y3dModel *model;
  Y3dObject *mesh = Shown(&Mesh, &model);
  Y3dObjectComponent *component = mesh->Components[0];

  // With an object the component rebuilds it; without one it makes it.
  uint32_t result = 0x100;
  EXPECT_EQ(Y3dObject_CustomUpdate(mesh, component, 0, &result), mesh);
  // The result is added to, not overwritten: 0x100 from the caller, 0x10 from the component and
  // 0x1 from the class update that the component's 0x8000 asked for.
  EXPECT_EQ(result, 0x111u);
  // With an object the component itself is not passed on, hence no "+c"; without one it is, as the
  // next call shows.
  EXPECT_EQ(g_log, (std::vector<std::string>{"component:object", "class:8000"}));
  g_log.clear();
  g_made = mesh;
  result = 0;
  EXPECT_EQ(Y3dObject_CustomUpdate(nullptr, component, 0, &result), mesh);
  EXPECT_EQ(g_log[0], "component:-+c");
  // Without a component there is nothing to run, and the answer is null even though an object was
  // given.
  EXPECT_EQ(Y3dObject_CustomUpdate(mesh, nullptr, 0, &result), nullptr);

  g_log.clear();
  // The call flag adds the change functions after the class update. The result is again 0x10 from
  // the component plus 0x1 from the class.
  EXPECT_EQ(Y3dObject_ComponentsCallUpdate(mesh, Y3DCALL_CHANGEPROCS), 0x11u);
  EXPECT_EQ(g_log, (std::vector<std::string>{"component:object", "class:8000", "changes:8000"}));
  EXPECT_EQ(Y3dObject_ComponentsCallUpdate(nullptr, 0), 0u);

  Y3dObjectChanges changes;
  Y3dObjectChanges_Init(&changes);
  EXPECT_EQ(changes.UpdateFlags, 0u);
  EXPECT_EQ(Y3dObject_CallChangeFuns(mesh, &changes), 1);
  Drop(mesh, model);
  Y3dObject *bare = NewObject(&Y3dLight_class);
  EXPECT_EQ(Y3dObject_CallChangeFuns(bare, &changes), 0);
  Release(bare);
}

TEST_F(ObjectUpdateTest, ASplineChangeReachesItsFacesAndItsChannel)
{
  Y3dSpline *spline = (Y3dSpline *)NewObject(&Y3dSpline_class);
  Y3dObject *face = NewObject(&Face);
  // The face array and the channel are locals that the spline merely points to, which is why the
  // fields are reset before the spline is released.
  YObject *faces[] = {&face->Header};
  spline->Faces = faces;
  spline->NumOfFaces = 1;
  YObject channel = {};
  spline->AnimationChannel = &channel;

  YObjectAndChangeFlagsSet start = {};
  // The 0x1 is what the same call returns further down, with no face and no channel; those two add
  // the 0x4002000.
  EXPECT_EQ(Y3dSpline_Changed(spline, 0x1, &start), 0x4002001u);
  ASSERT_EQ(start.Entries_Count, 2);
  EXPECT_EQ(start.Entries[0].Object, &spline->Geometry.Object.Header);
  EXPECT_EQ(start.Entries[1].Object, &face->Header);
  EXPECT_EQ(start.Entries[1].ChangeFlags, 0x800u);
  // The spline has its ordinary class, so the single logged class update is the face's.
  EXPECT_EQ(g_log, (std::vector<std::string>{"class:2002000"}));
  free(start.Entries);

  spline->Faces = nullptr;
  spline->NumOfFaces = 0;
  spline->AnimationChannel = nullptr;
  // Without faces or a channel nothing is added to the result, and the set of changed objects may
  // be null.
  EXPECT_EQ(Y3dSpline_Changed(spline, 0x1, nullptr), 0x1u);
  Release(spline);
  Release(face);
}

TEST(Y3dChangeList, EntriesAreFoundByObjectAndPart)
{
  Y3dChangeList list;
  Y3dChangeList_Init(&list);
  YObject a = {}, b = {}, part = {};
  // Entries are keyed by the pair of object and part, and a null part is a key of its own: asking
  // again finds the same entry, while a real part gets a new one.
  Y3dChangeListEntry *first = Y3dChangeList_EntryGetOrAdd(&list, &a, nullptr);
  first->ChangeFlags |= 0x100;
  EXPECT_EQ(Y3dChangeList_EntryGetOrAdd(&list, &a, nullptr), first);
  EXPECT_NE(Y3dChangeList_EntryGetOrAdd(&list, &a, &part), first);
  // Made-up pointers from 1 to 20 serve as distinct parts; they are compared, never followed. With
  // the two entries for a they make 22, which takes the array to 32 slots.
  for (int i = 0; i < 20; i++)
    Y3dChangeList_EntryGetOrAdd(&list, &b, (YObject *)(intptr_t)(i + 1));
  EXPECT_EQ(list.Entries_Count, 22);
  EXPECT_EQ(list.Entries_CountAllocated, 32);
  // The entry is looked up afresh because the array may have moved while growing, which would
  // leave the earlier pointer stale.
  EXPECT_EQ(Y3dChangeList_EntryGetOrAdd(&list, &a, nullptr)->ChangeFlags, 0x100u);

  YObjectAndComponents_GetOrAdd(&list.ObjectsAndComponents, &a);
  list.Word = 5;
  // With 0 the counts drop to zero but the memory is kept for reuse; with 1, further down, it is
  // freed as well.
  Y3dChangeList_Clear(&list, 0);
  EXPECT_EQ(list.Entries_Count, 0);
  EXPECT_EQ(list.Entries_CountAllocated, 32);
  EXPECT_EQ(list.ObjectsAndComponents.Entries_Count, 0);
  EXPECT_EQ(list.Word, 0);
  // This takes the first slot again, which held 0x100 before the clear, so a reused entry must
  // start with its flags at zero.
  EXPECT_EQ(Y3dChangeList_EntryGetOrAdd(&list, &b, nullptr)->ChangeFlags, 0u);
  Y3dChangeList_Clear(&list, 1);
  EXPECT_EQ(list.Entries, nullptr);
  EXPECT_EQ(list.Entries_CountAllocated, 0);
  EXPECT_EQ(list.ObjectsAndComponents.Entries, nullptr);
}

TEST_F(ObjectUpdateTest, UpdatesAfterAnimationCallComponentsThenTheObject)
{
  Y3dModel *model;
  Y3dObject *mesh = Shown(&Mesh, &model);
  YObjectAndComponentsSet set = {};
  // The entry without an object is met twice, in the pass over objects and in the pass over nodes,
  // and each pass reports it and goes on.
  YObjectAndComponents_GetOrAdd(&set, nullptr);
  YObjectAndComponents_GetOrAdd(&set, &mesh->Header);
  YObjectAndComponents_GetOrAdd(&set, &model->Node.Header);

  uint32_t result = 0;
  std::string printed = Printed([&] { result = Y3dObjectsAndComponents_CallUpdate(&set, 1); });
  EXPECT_NE(printed.find("Y3dObjects \x1b[31mLOAC->Object is NULL"), std::string::npos);
  EXPECT_NE(printed.find("Y3dNodes \x1b[31mLOAC->Object is NULL"), std::string::npos);
  // No components are listed for the mesh or the model, which means that those they have are
  // updated. The mesh's component runs first and its 0x8000 then reaches the class update.
  EXPECT_EQ(g_log, (std::vector<std::string>{"component:object+c", "class:8000", "node:0"}));
  EXPECT_EQ(result, 0x201u);
  EXPECT_EQ(mesh->Components[0]->UpdateCount, 1);

  // Only the listed components, each traced.
  g_log.clear();
  YObjectAndComponents *entry = YObjectAndComponents_GetOrAdd(&set, &mesh->Header);
  YLst_PointerAdd((void ***)&entry->Components, &entry->Components_Count, mesh->Components[0]);
  // The list function is given only the count, so the allocated size is brought into line by hand.
  entry->Components_CountAllocated = entry->Components_Count;
  printed = Printed([&] { Y3dObjectsAndComponents_CallUpdate(&set, 0); });
  EXPECT_NE(printed.find("  Component Watcher"), std::string::npos);
  EXPECT_EQ(g_log, (std::vector<std::string>{"component:object+c", "class:8000"}));
  // With 0 as second argument the update counter stays where the first call left it, and the
  // model's node component is not called.
  EXPECT_EQ(mesh->Components[0]->UpdateCount, 1);
  // The set points at the mesh's component, so it is cleared before the mesh is dropped.
  YObjectAndComponents_Clear(&set, 1);
  Drop(mesh, model);
}

TEST(Y3dCallbacks, TheReasonTableChoosesTheCallbacks)
{
  static std::vector<uint32_t> called;
  // The data pointer carries the callback's own mask as a number, so the recorded list shows
  // directly which callbacks were chosen.
  auto record = [](void *, void *data, Y3dCallbackReason *) {
    called.push_back((uint32_t)(uintptr_t)data);
  };
  const uint32_t masks[] = {0x8000, 0x2, 0x200, 0x80000000, 0x80, 0};
  std::vector<Y3dSceneCallback> callbacks;
  for (uint32_t mask : masks)
    callbacks.push_back({record, (void *)(uintptr_t)mask, mask});
  // Reason 21 selects the callback with mask 0x8000 and no other, while 3, 30 and -1 select none.
  // Without a reason record four of the six are called, leaving out the masks 0x80000000 and 0.
  struct Case {
    int Reason; // 0: no reason record
    std::vector<uint32_t> Called;
  } cases[] = {
    {21, {0x8000}},         {3, {}},    {22, {0x2}},  {1, {0x200}}, {29, {0x80}},
    {30, {}},               {-1, {}},   {0, {0x8000, 0x2, 0x200, 0x80}},
  };
  for (const Case &c : cases) {
    called.clear();
    Y3dCallbackReason reason = {c.Reason, 0, 0};
    Y3d_CallCallbacks(nullptr, callbacks.data(), (int64_t)callbacks.size(),
                      c.Reason ? &reason : nullptr);
    EXPECT_EQ(called, c.Called) << c.Reason;
  }
  // A null list must not be read, even with a count of 3.
  Y3d_CallCallbacks(nullptr, nullptr, 3, nullptr);
}

} // namespace object_update_test
