// Scene objects: copying (names, fields, the slot each class level copies
// with, levels of detail, components), the type tests, outputs, locks and the
// models that show an object.
#include "SceneTest.h"
#include "yrender/Renderer.h"

namespace object_test {

using namespace scene_test;

// Each row of the table makes one copy of the same source, and the row's Name is what that copy
// must be called, with null standing for no name at all.
TEST(Y3dObject, CopyNamesTheCopyByItsFlags)
{
  Y3dObject *source = NewObject(&Y3dGeometry_class);
  YObject_SetName(&source->Header, strdup("Cube"), 0);
  // An empty scene: the unique name is the name itself.
  Y3dScene *scene = Y3dScene_New("S");
  // The last row shows that a unique name needs a scene to be unique in: with the flag set but no
  // scene, the copy stays nameless although the source is called "Cube".
  const struct {
    uint16_t Flags;
    Y3dScene *Scene;
    const char *Name;
  } cases[] = {
    {0, nullptr, nullptr},
    {Y3DCOPY_NAME, nullptr, "Cube"},
    {Y3DCOPY_UNIQUE_NAME, scene, "Cube"},
    {Y3DCOPY_UNIQUE_NAME, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    Y3dObject *copy = Y3dObject_Copy(source, c.Flags, c.Scene);
    ASSERT_NE(copy, nullptr);
    // A new copy belongs to nobody, so its count is 0. The test takes the one reference by hand
    // further down, so that Release has something to drop.
    EXPECT_EQ(copy->Header.RefCnt, 0);
    if (c.Name) {
      EXPECT_STREQ(copy->Header.Name, c.Name) << c.Flags;
    } else {
      EXPECT_EQ(copy->Header.Name, nullptr) << c.Flags;
    }
    copy->Header.RefCnt = 1;
    Release(copy);
  }
  Release(source);
  Y3dScene_Free(scene);
}

// The source is first given values that a fresh geometry would not have, so that each check can
// tell a field carried over from one started anew.
TEST(Y3dObject, CopyStartsAfreshButKeepsVisibleAndShadows)
{
  Y3dGeometry *source = (Y3dGeometry *)NewObject(&Y3dGeometry_class);
  source->Object.Base.Notes = strdup("note");
  source->Object.Selection = 1;
  source->Object.VisibleFlags = 7;
  source->Object.Visible = 0;
  source->CastsShadows = 0;
  source->LODReference = 12.5f;
  // The flag is set by hand, with no box computed. The copy must lose it, since it has a
  // BBoxGPUData of its own that nothing has filled yet.
  source->GeometryFlags |= Y3DGEOMETRY_BBOX_VALID;
  int locker;
  // A lock is known by its address alone, so any local variable will do as the locker and its
  // value is never set.
  Y3dObject_LockAdd(&source->Object, &locker);
  YInterface input;
  YInterface_Init(&input);
  Y3dBaseObject_AddOutput((Y3dBaseObject *)source, &input);
  Y3dModel *model = NewModel();
  Y3dModel_AppendObject(model, &source->Object);

  Y3dGeometry *copy = (Y3dGeometry *)Y3dObject_Copy(&source->Object, 0, nullptr);
  ASSERT_NE(copy, nullptr);
  // Equal times are allowed, because both objects can be made within one tick of the clock.
  EXPECT_GE(copy->Object.Base.CreationTime, source->Object.Base.CreationTime);
  EXPECT_EQ(copy->Object.Base.Notes, nullptr);
  EXPECT_EQ(copy->Object.Base.Locks_Count, 0);
  EXPECT_EQ(copy->Object.Base.Outputs_Count, 0);
  EXPECT_EQ(copy->Object.Models_Count, 0);
  EXPECT_EQ(copy->Object.Selection, 0);
  // The source holds 7 and the copy 3, so these flags are not carried over whole, while Visible,
  // checked next, keeps the source's 0.
  EXPECT_EQ(copy->Object.VisibleFlags, 3);
  EXPECT_EQ(copy->Object.Visible, 0);
  EXPECT_EQ(copy->CastsShadows, 0);
  EXPECT_EQ(copy->ReceivesShadows, 1);
  EXPECT_EQ(copy->LODReference, 12.5f);
  EXPECT_FALSE(copy->GeometryFlags & Y3DGEOMETRY_BBOX_VALID);
  EXPECT_NE(copy->BBoxGPUData, source->BBoxGPUData);
  copy->Object.Header.RefCnt = 1;
  Release(copy);
  Release(model);
  Release(source);
}

// Which slot each class level copied with, root first.
std::string g_copied;

int _WithFlags(Y3dObject *, Y3dObject *, uint16_t, Y3dScene *)
{
  g_copied += "F";
  return 0;
}
void _Copy(YObject *, YObject *) { g_copied += "C"; }
void _Init(YObject *) { g_copied += "I"; }

// Three class records are chained through their superclass pointers, level 3 to level 2 to level
// 1, and a single copy is then made of an object of the lowest class.
TEST(Y3dObject, CopyToUsesEachLevelsMostSpecificSlotRootFirst)
{
  // Level 1 has all three slots, level 2 Copy and Init, level 3 only Init.
  Y3dObjectClass level1 = Y3dObject_class, level2 = {}, level3 = {};
  // Only this slot is replaced. Level 1 keeps the real Init and Copy of Y3dObject_class, which
  // write no letter, so "F" appears only if the slot with flags is chosen over them.
  level1.CopyWithFlags = _WithFlags;
  // The superclass is the third value, and Init and Copy are the two functions near the end.
  // CopyWithFlags lies outside Core and stays null from the empty initializer.
  level2.Core = {(char *)"Level2", sizeof(Y3dObject), &level1.Core, nullptr, 0, nullptr, 0, 0, 0,
                 nullptr, 0, 0, _Init, _Copy, nullptr};
  level3.Core = {(char *)"Level3", sizeof(Y3dObject), &level2.Core, nullptr, 0, nullptr, 0, 0, 0,
                 nullptr, 0, 0, _Init, nullptr, nullptr};
  Y3dObject source = {}, destination = {};
  source.Header.Class = &level3.Core;
  // The string is a global, so letters left by an earlier run of this test would spoil the
  // comparison.
  g_copied.clear();
  Y3dObject_CopyTo(&source, &destination, 0, nullptr);
  // Level 1 gives "F"; level 2 has no slot with flags, so its Copy gives "C" and its Init is
  // passed over; level 3 can only be initialized, which gives "I". A level that ran two slots
  // would add a letter, and a walk from the leaf up would give "ICF".
  EXPECT_EQ(g_copied, "FCI");
  // The destination started zeroed, so its class pointer can only have come from CopyTo.
  EXPECT_EQ(destination.Header.Class, &level3.Core);
}

TEST(Y3dObject, CopyWithLODsCopiesEveryLevelUnderAUniqueName)
{
  Y3dGeometry *source = (Y3dGeometry *)NewObject(&Y3dGeometry_class);
  Y3dGeometry *lod = (Y3dGeometry *)NewObject(&Y3dGeometry_class);
  YObject_SetName(&lod->Object.Header, strdup("Far"), 0);
  lod->LODReference = 100;
  // The array comes from calloc, so entry 0 stays null. This gap must survive the copy, with "Far"
  // still at index 1 and the count still 2.
  source->LODs = (Y3dGeometry **)calloc(2, sizeof(Y3dGeometry *));
  source->LODs[1] = lod;
  source->LODs_Count = 2;

  Y3dGeometry *plain = (Y3dGeometry *)Y3dObject_Copy(&source->Object, 0, nullptr);
  EXPECT_EQ(plain->LODs_Count, 0);
  Y3dScene *scene = Y3dScene_New("S");
  Y3dGeometry *copy = (Y3dGeometry *)Y3dObject_Copy(&source->Object, Y3DCOPY_LODS, scene);
  // The scene is needed only while the copy is named; the copy and its levels are used after it is
  // gone.
  Y3dScene_Free(scene);
  ASSERT_EQ(copy->LODs_Count, 2);
  EXPECT_EQ(copy->LODs[0], nullptr);
  ASSERT_NE(copy->LODs[1], nullptr);
  // The level itself is duplicated, not shared, so each geometry can release its own levels.
  EXPECT_NE(copy->LODs[1], lod);
  EXPECT_STREQ(copy->LODs[1]->Object.Header.Name, "Far");
  EXPECT_EQ(copy->LODs[1]->LODReference, 100);

  // A geometry releases its levels of detail when it goes.
  lod->Object.Header.RefCnt++;
  // The two copies start with no reference and are given one here; the source already has its own
  // from NewObject.
  for (Y3dGeometry *g : {plain, copy, source}) {
    if (g != source)
      g->Object.Header.RefCnt = 1;
    Release(g);
  }
  // The count went from 1 to 2 above, and the source's release takes it back to 1. Had a copy
  // shared this level, its release would have lowered the count once more.
  EXPECT_EQ(lod->Object.Header.RefCnt, 1);
  Release(lod);
}

// The objects are bare headers with nothing but a class set, which is enough because the answers
// depend on the class alone.
TEST(Y3dObject, TypeTestsAnswerByClassInTheirOrder)
{
  struct Case {
    YClass *Class;
    uint32_t TypePassMask;   // the one bit TypePass answers with
    bool CheckedAsObject;    // CheckType passes mask OBJECT
    uint32_t ItemID;
  };
  const Case cases[] = {
    {&Y3dModel_class, Y3DITEM_MODEL, false, Y3DITEM_MODEL},
    {&Y3dNode_class, Y3DITEM_NODE, false, Y3DITEM_NODE},
    {&Y3dCamera_class.Core, Y3DITEM_CAMERA, true, Y3DITEM_CAMERA},
    {&Y3dLight_class.Core, Y3DITEM_LIGHT, true, Y3DITEM_LIGHT},
    {&Y3dPointSet_class.Core, Y3DITEM_POINTSET, true, Y3DITEM_POINTSET},
    {&Y3dSpline_class.Core, Y3DITEM_SPLINE, true, Y3DITEM_SPLINE},
    {&Y3dFace_class.Core, Y3DITEM_FACE, true, Y3DITEM_FACE},
    {&Y3dMesh_class.Core, Y3DITEM_MESH, true, Y3DITEM_MESH},
    {&Y3dGeometry_class.Core, 0, false, Y3DITEM_GEOMETRY},
    {&Y3dObject_class.Core, 0, false, 0},
    {&Y3dPolyGroup_class, 0, false, Y3DITEM_POLYGROUP},
  };
  for (const Case &c : cases) {
    YObject object = {};
    object.Class = c.Class;
    SCOPED_TRACE(c.Class->Name);
    // With all bits set, a class passes only if it has a bit of its own, so a plain geometry fails
    // here even though it has an item ID.
    EXPECT_EQ(Y3dObject_TypePass(&object, 0xFFFFFFFF), c.TypePassMask != 0);
    // Taking away just the class's own bit must make it fail, which proves that no other bit lets
    // it through. For a mask of 0 the complement is again all bits, and the answer is still no.
    EXPECT_FALSE(Y3dObject_TypePass(&object, ~c.TypePassMask));
    EXPECT_FALSE(Y3dObject_TypePass(&object, Y3DITEM_OBJECT));
    EXPECT_EQ(Y3dObject_CheckType(&object, Y3DITEM_OBJECT), c.CheckedAsObject);
    if (c.CheckedAsObject) {
      EXPECT_TRUE(Y3dObject_CheckType(&object, c.TypePassMask));
    }
    EXPECT_EQ(Y3d_ClassToItemID(c.Class), c.ItemID);
  }
  // A model passes as a model even when the mask asks for nodes only.
  YObject model = {};
  model.Class = &Y3dModel_class;
  EXPECT_FALSE(Y3dObject_TypePass(&model, Y3DITEM_NODE));
}

TEST(Y3dObject, IsObjectAcceptsTheRegistriesClassesAndTheExactKinds)
{
  // The class records have different types, so they are taken by plain address and read as a
  // YClass, which relies on the common class data lying at their start.
  auto isObject = [](const void *cls) {
    YObject object = {};
    object.Class = (YClass *)cls;
    return Y3d_IsObject(&object) != 0;
  };
  // One class of each registry, registered for the test.
  Y3dPolyGroupComponentClass group = {};
  group.Name = (char *)"IsObject";
  group.StructSize = sizeof(Y3dPolyGroupComponent);
  Y3dObjectComponentClass component = {};
  component.Name = (char *)"IsObject";
  component.StructSize = sizeof(Y3dObjectComponent);
  Y3dNodeComponentClass nodeComponent = {};
  nodeComponent.Name = (char *)"IsObject";
  nodeComponent.StructSize = sizeof(Y3dNodeComponent);
  Printed([] { Y3d_AddBuiltInAnimationClasses(); });
  const void *registered[] = {
    Y3dAnimation_ClassRegisterInactive("IsObject"),
    Y3dRenderer_ClassRegisterInactive("IsObject"),
    Y3dShader_ClassRegisterInactive("IsObject"),
    Y3dPolyGroupComponent_ClassRegister(&group),
    Y3dObjectComponent_ClassRegister(&component),
    Y3dNodeComponent_ClassRegister(&nodeComponent),
  };
  for (const void *cls : registered) {
    // This must stop the test, as the message below reads the class's name through the pointer.
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(isObject(cls)) << ((const YClass *)cls)->Name;
  }
  const void *exact[] = {
    &YpImage_class,     &Y3dNode_class,        &Y3dModel_class,      &Y3dObject_class,
    &Y3dGeometry_class, &Y3dPointSet_class,    &Y3dSpline_class,     &Y3dFace_class,
    &Y3dMesh_class,     &Y3dLight_class,       &Y3dCamera_class,     &Y3dPolyGroup_class,
    &Y3dAnimation_class, Y3dKeyFrameAnimation_class, &Y3dKeyFrameAnimationChannel_class,
  };
  for (const void *cls : exact)
    EXPECT_TRUE(isObject(cls)) << ((const YClass *)cls)->Name;

  // A plain record, a kind of mesh registered nowhere, and classes of the
  // library that are in no list.
  YClass plain = {(char *)"Plain", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                  nullptr, 0, 0, nullptr, nullptr, nullptr};
  // This record equals the mesh's in content and also derives from it, but lies at another
  // address. Its refusal shows that neither ancestry nor equal content is enough.
  Y3dObjectClass meshKind = Y3dMesh_class;
  meshKind.Core.SuperClass = &Y3dMesh_class.Core;
  for (const void *cls : {(const void *)&plain, (const void *)&meshKind,
                          (const void *)&Y3dMaterial_class, (const void *)&Y3dRPolyGroup_class})
    EXPECT_FALSE(isObject(cls)) << ((const YClass *)cls)->Name;
  // Here the object exists but has no class; the next line passes no object at all.
  EXPECT_FALSE(isObject(nullptr));
  EXPECT_FALSE(Y3d_IsObject(nullptr));

  // The registries outlive this test, so each one filled above is emptied again.
  Y3dAnimation_ClassesFree();
  Y3dRenderer_ClassesFree();
  Printed([] { Y3dShader_ClassesFree(); });
  Y3dPolyGroupComponent_ClassesFree();
  Y3dObjectComponent_ClassesFree();
  Y3dNodeComponent_ClassesFree();
}

TEST(Y3dObject, OutputsAndLocksAreIdentityLists)
{
  Y3dObject *object = NewObject(&Y3dGeometry_class);
  YInterface a, b;
  // The result is the output's index: a gets 0, b gets 1, and adding a again returns its old index
  // without a second entry.
  EXPECT_EQ(Y3dBaseObject_AddOutput((Y3dBaseObject *)object, &a), 0);
  EXPECT_EQ(Y3dBaseObject_AddOutput((Y3dBaseObject *)object, &b), 1);
  EXPECT_EQ(Y3dBaseObject_AddOutput((Y3dBaseObject *)object, &a), 0);
  EXPECT_EQ(Y3dBaseObject_RemoveOutput((Y3dBaseObject *)object, &a), 1);
  // One removal was enough although a was added twice, and b is the single output left.
  EXPECT_EQ(Y3dBaseObject_RemoveOutput((Y3dBaseObject *)object, &a), 0);
  EXPECT_EQ(object->Base.Outputs_Count, 1);
  EXPECT_EQ(Y3dBaseObject_AddOutput(nullptr, &a), YRES_NO_DATA);
  EXPECT_EQ(Y3dBaseObject_RemoveOutput(nullptr, &a), YRES_NO_DATA);

  int first, second;
  // The result does not tell whether the list grew: the locker that came first gets 1 both times,
  // the second gets 0.
  EXPECT_EQ(Y3dObject_LockAdd(object, &first), 1);
  EXPECT_EQ(Y3dObject_LockAdd(object, &second), 0);
  EXPECT_EQ(Y3dObject_LockAdd(object, &first), 1);
  EXPECT_TRUE(Y3dObject_LockFind(object, &second));
  EXPECT_EQ(Y3dObject_LockDel(object, &first), 1);
  // Adding the first locker twice did not nest the lock, so a single delete removed it and this
  // one finds nothing.
  EXPECT_EQ(Y3dObject_LockDel(object, &first), 0);
  Release(object);
}

TEST(Y3dObject, SelectingAndVisibleModels)
{
  Y3dObject *object = NewObject(&Y3dGeometry_class);
  Y3dModel *hidden = NewModel(), *shown = NewModel();
  hidden->Node.Visible = 0;
  Y3dModel_AppendObject(hidden, object);
  Y3dModel_AppendObject(shown, object);
  // The hidden model was appended first, so it must be passed over here, not merely come later.
  EXPECT_EQ(Y3dObject_GetVisibleModel(object), shown);

  shown->Node.Selection = Y3DNODE_OBJECTS_SELECTED;
  // A model with its objects selected does not count until the object itself is selected too.
  EXPECT_EQ(Y3dObject_GetSelectingModel(object, 0), nullptr);
  object->Selection = 1;
  EXPECT_EQ(Y3dObject_GetSelectingModel(object, 0), shown);
  hidden->Node.Selection = Y3DNODE_BRANCH_ROOT;
  // Both models now select the object, and the one appended first wins. With 1 as the second
  // argument the hidden model is left out and the shown one is found.
  EXPECT_EQ(Y3dObject_GetSelectingModel(object, 0), hidden);
  EXPECT_EQ(Y3dObject_GetSelectingModel(object, 1), shown);
  Y3dSel_ObjectModelsSetSelection(object, 0);
  EXPECT_EQ(Y3dObject_GetSelectingModel(object, 0), nullptr);

  // The result says whether anything was removed, not how many: two models gave the object up and
  // the answer is 1, then 0 once it is in none.
  EXPECT_EQ(Y3dObject_RemoveFromModels(object), 1);
  EXPECT_EQ(hidden->Objects_Count + shown->Objects_Count, 0);
  EXPECT_EQ(object->Models_Count, 0);
  // The models' references are gone, leaving the one that Release drops below.
  EXPECT_EQ(object->Header.RefCnt, 1);
  EXPECT_EQ(Y3dObject_RemoveFromModels(object), 0);
  Release(object);
  Release(hidden);
  Release(shown);
}

} // namespace object_test

namespace object_test {

// An object that refers to others: two inline references and a counted array.
struct Referring {
  Y3dObject Object;
  YObject *Pair[2];
  YObject *Single;
  YObject **Array;
  int64_t Array_Count;
  YObject *Ignored;
};

TEST(Y3dObject, ReferencedObjectsAreFoundThroughResources)
{
  // The fifth value is read by type: for an inline field it is the array's length, with 0 for a
  // single pointer, while for a dynamic one it is the offset of the field that holds the count.
  YResource resources[] = {
    {"Pair", YRESTYPE_OBJECT, offsetof(Referring, Pair), 0, 2, 0, 0, nullptr, nullptr},
    {"Single", YRESTYPE_OBJECT, offsetof(Referring, Single), 0, 0, 0, 0, nullptr, nullptr},
    {"Array", YRESTYPE_OBJECT | YRESTYPE_DYNAMIC, offsetof(Referring, Array), 0,
     offsetof(Referring, Array_Count), 0, 0, nullptr, nullptr},
    {"Ignored", YRESTYPE_OBJECT, offsetof(Referring, Ignored), 0, -1, 0, 0, nullptr, nullptr},
  };
  YClass cls = {(char *)"Referring", sizeof(Referring), &Y3dObject_class.Core, resources, 4,
                nullptr, 0, 0, 0, nullptr, 0, 0, nullptr, nullptr, nullptr};
  Y3dObject a = {}, b = {}, c = {};
  a.Header.Class = b.Header.Class = c.Header.Class = &Y3dGeometry_class.Core;
  // A transform is an object with a class but not a scene object, so it must be left out of the
  // list wherever it is met.
  YObject notScene = {};
  notScene.Class = &Y3dTransform_class.Core;
  YObject *array[] = {&c.Header, &a.Header, &notScene};
  Referring referring = {};
  referring.Object.Header.Class = &cls;
  referring.Pair[0] = &a.Header;
  referring.Pair[1] = &notScene;
  referring.Single = &b.Header;
  referring.Array = array;
  referring.Array_Count = 3;
  referring.Ignored = &c.Header;

  Y3dObject **list = nullptr;
  int64_t count = 0, allocated = 0;
  _Object_CheckResourcesForObjects(&referring.Object.Header, &list, &count, &allocated);
  // Pair gives a and drops the transform, Single gives b, and Array gives c, then a again, which
  // is already listed, and the transform once more. The list therefore keeps the order of first
  // meeting, without duplicates.
  EXPECT_EQ(std::vector<Y3dObject *>(list, list + count), (std::vector<Y3dObject *>{&a, &b, &c}));
  // The search allocates the list, and the caller frees the array but not the objects in it, which
  // live on the stack here.
  free(list);
}

} // namespace object_test
