// Object and node components: the registries (re-registration, flags,
// deactivation, freeing with the GUI reasons), making, copying and finding
// components, and removing them one, by class or all at once.
#include "SceneTest.h"

namespace component_test {

using namespace scene_test;

// Head has to stay the first member, since the callbacks cast between the two types. Value tells
// how an instance came about: 7 from _Init, the source's value plus one from _Copy.
struct Counted {
  Y3dObjectComponent Head;
  int Value;
};

// Written by the callbacks below. SetUp resets the counters and g_guiReasons but not
// g_freedOwners, so a test that reads the owners has to clear them itself first.
int g_inits, g_frees, g_copies;
std::vector<Y3dObject *> g_freedOwners;
std::vector<int> g_guiReasons;

void _Init(Y3dObject *, Y3dObjectComponent *component)
{
  g_inits++;
  ((Counted *)component)->Value = 7;
}
// The owner is null when a component is destroyed after it has left its object, so it is recorded
// and never followed.
int _Free(Y3dObject *owner, Y3dObjectComponent *)
{
  g_frees++;
  g_freedOwners.push_back(owner);
  return 0;
}
// Adding one keeps a copied component (8) apart from one that was merely initialised (7).
void _Copy(Y3dObject *, Y3dObjectComponent *source, Y3dObject *, Y3dObjectComponent *copy)
{
  g_copies++;
  ((Counted *)copy)->Value = ((Counted *)source)->Value + 1;
}
void *_GUI(void *, void *, void *, void *, int reason)
{
  g_guiReasons.push_back(reason);
  return nullptr;
}

// Slots not set here, SuperClass and Update among them, stay null. The result is a local value in
// each test, so a registry has to copy it and not keep its address.
Y3dObjectComponentClass Description(const char *name, uint16_t flags)
{
  Y3dObjectComponentClass d = {};
  d.Name = (char *)name;
  d.StructSize = sizeof(Counted);
  d.Init = _Init;
  d.Copy = _Copy;
  d.Free = _Free;
  d.GUI = _GUI;
  d.ComponentFlags = flags;
  return d;
}

class ComponentTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    g_inits = g_frees = g_copies = 0;
    g_guiReasons.clear();
  }
  // Both registries are emptied after each test, so that a class registered under a name in one
  // test is not found by the next.
  void TearDown() override
  {
    Y3dObjectComponent_ClassesFree();
    Y3dNodeComponent_ClassesFree();
  }
};

TEST_F(ComponentTest, RegisteringANameAgainFillsTheSameRecord)
{
  Y3dObjectComponentClass first = Description("Revolve", 0);
  Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassRegister(&first);
  ASSERT_NE(cls, nullptr);
  // The registry fills a record of its own, and that record, not the description, is what
  // components and lookups refer to.
  EXPECT_NE(cls, &first);
  EXPECT_EQ(cls->SuperClass, (YClass *)&Y3dObjectComponent_class);
  // Flags of 0 in the description stand for the default of 31.
  EXPECT_EQ(cls->ComponentFlags, 31);
  EXPECT_TRUE(cls->Flags & YCLASS_KEEP_INSTANCES);

  Y3dObjectComponentClass again = Description("Revolve", 2);
  again.Init = nullptr;
  EXPECT_EQ(Y3dObjectComponent_ClassRegister(&again), cls);
  EXPECT_EQ(Y3dObjectComponent_Classes_Count, 1);
  // Flags other than 0 are kept and marked with 0x8000: 2 becomes 0x8002.
  EXPECT_EQ(cls->ComponentFlags, 0x8002);
  // The new description replaces the old one entirely: a slot that is null in it is cleared, not
  // kept from the first registration.
  EXPECT_EQ(cls->Init, nullptr);

  // Deactivating keeps the record in the registry, so pointers to it stay valid and the name is
  // still found. Registering the name again fills the same record and makes it active.
  Y3dObjectComponent_ClassDeactivate(cls);
  EXPECT_EQ(Y3dObjectComponent_ClassByName("Revolve"), cls);
  EXPECT_EQ(cls->Update, nullptr);
  EXPECT_FALSE(cls->Flags & YCLASS_ACTIVE);
  EXPECT_EQ(Y3dObjectComponent_ClassRegister(&first), cls);
  EXPECT_TRUE(cls->Flags & YCLASS_ACTIVE);
}

TEST_F(ComponentTest, ComponentsCarryTheirFlagsAndMark)
{
  Y3dObjectComponentClass d = Description("Torus", 2);
  Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassRegister(&d);
  Y3dObject *object = NewObject(&Y3dGeometry_class);
  Y3dObjectComponent *made = Y3dObjectComponent_Add(object, cls);
  ASSERT_NE(made, nullptr);
  // An added component takes its flags from the class.
  EXPECT_EQ(made->ComponentFlags, 0x8002);
  EXPECT_EQ(made->Mark, 128);
  EXPECT_EQ(made->Header.RefCnt, 1);
  EXPECT_EQ(((Counted *)made)->Value, 7);
  EXPECT_EQ(cls->Objects_Count, 1);
  // With 0 as the last argument this only searches; with 1 it adds a component when there is none,
  // as ByClassWantsTheExactClass shows.
  EXPECT_EQ(Y3dObjectComponent_ByClass(object, cls, 0), made);

  Y3dObject *other = NewObject(&Y3dGeometry_class);
  Y3dObjectComponent *copy = Y3dObjectComponent_AddCopy(object, made, other);
  ASSERT_NE(copy, nullptr);
  // The copy has the default flags of 31, not the source's 0x8002, while its Value of 8 shows that
  // the class's Copy ran.
  EXPECT_EQ(copy->ComponentFlags, 31);
  EXPECT_EQ(((Counted *)copy)->Value, 8);
  EXPECT_EQ(cls->Objects_Count, 2);

  Counted storage;
  // Init runs for a component in the caller's storage too, but the class does not count it.
  Y3dObjectComponent_InitStatic(&storage.Head, cls);
  EXPECT_EQ(storage.Head.ComponentFlags, 31);
  EXPECT_TRUE(storage.Head.Header.Flags & YOBJECT_STATIC);
  EXPECT_EQ(storage.Value, 7);

  Y3dObjectComponent *loose = Y3dObjectComponent_New(cls);
  // Still 2: neither the static component nor one made without an object is counted, only the two
  // that were added.
  EXPECT_EQ(cls->Objects_Count, 2);
  // Runs the class's Free but leaves the memory itself, which the caller then has to free.
  EXPECT_EQ(Y3dObjectComponent_FreeContents(loose), 0);
  free(loose);

  // Concrete object classes remove their components when they go.
  Y3dObjectComponent_RemoveAll(object);
  // This has to come before the releases below, since releasing a bare geometry object does not
  // remove its components.
  Y3dObjectComponent_RemoveAll(other);
  Release(object);
  Release(other);
  EXPECT_EQ(cls->Objects_Count, 0);
  // The loose component and the one on each object; the static one is never freed.
  EXPECT_EQ(g_frees, 3);
}

TEST_F(ComponentTest, ByClassWantsTheExactClass)
{
  Y3dObjectComponentClass base = Description("Base", 0);
  Y3dObjectComponentClass *baseClass = Y3dObjectComponent_ClassRegister(&base);
  Y3dObjectComponentClass derived = Description("Derived", 0);
  // The superclass has to be the registered record, not the local description it was made from.
  derived.SuperClass = (YClass *)baseClass;
  Y3dObjectComponentClass *derivedClass = Y3dObjectComponent_ClassRegister(&derived);
  Y3dObject *object = NewObject(&Y3dGeometry_class);
  Y3dObjectComponent_Add(object, derivedClass);
  EXPECT_EQ(g_inits, 2); // the base's Init, then the derived class's
  // A component of a derived class does not count as one of its base class here, so the search
  // finds nothing and the next call adds a second component.
  EXPECT_EQ(Y3dObjectComponent_ByClass(object, baseClass, 0), nullptr);
  Y3dObjectComponent *made = Y3dObjectComponent_ByClass(object, baseClass, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(object->Components_Count, 2);
  Y3dObjectComponent_RemoveAll(object);
  Release(object);
}

TEST_F(ComponentTest, AComponentHeldElsewhereIsNeverDestroyed)
{
  Y3dObjectComponentClass d = Description("Held", 0);
  Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassRegister(&d);
  Y3dObject *object = NewObject(&Y3dGeometry_class);
  Y3dObjectComponent *first = Y3dObjectComponent_Add(object, cls);
  Y3dObjectComponent *held = Y3dObjectComponent_Add(object, cls);
  Y3dObjectComponent *last = Y3dObjectComponent_Add(object, cls);
  // Stands for a holder outside the object; the count is now 2.
  held->Header.RefCnt++;

  // A single removal refuses a component that is held elsewhere and leaves it in the list, so all
  // three are still there afterwards.
  std::string printed = Printed([&] { EXPECT_EQ(Y3dObjectComponent_Remove(object, held), YRES_IN_USE); });
  EXPECT_NE(printed.find("ObjectInfo"), std::string::npos);
  EXPECT_NE(printed.find("{Held} is referenced outside of its Node!"), std::string::npos);
  EXPECT_EQ(object->Components_Count, 3);
  EXPECT_EQ(Y3dObjectComponent_Remove(object, first), 0);
  // The list still has other components, so the answer is "not found"; without a list it is
  // YRES_NO_DATA, as below.
  EXPECT_EQ(Y3dObjectComponent_Remove(object, first), YRES_NOT_FOUND);

  // Removing all: the held one leaves the list with the warning, the others
  // after it still go, and the list is freed.
  (void)last;
  int frees = g_frees;
  printed = Printed([&] { Y3dObjectComponent_RemoveAll(object); });
  EXPECT_NE(printed.find("{Held} is referenced outside of its Object!"), std::string::npos);
  EXPECT_EQ(object->Components, nullptr);
  EXPECT_EQ(object->Components_Count, 0);
  // Only the last component is destroyed. The held one has left the object but is neither freed
  // nor taken off its class's count.
  EXPECT_EQ(g_frees, frees + 1);
  EXPECT_EQ(cls->Objects_Count, 1);
  EXPECT_EQ(Y3dObjectComponent_Remove(object, held), YRES_NO_DATA);
  Release(object);

  // It lives until its other holder lets go; the family then destroys it
  // through its class's Free slot with no owner, never the core's release.
  Release(held);
  // Letting go only lowers the count. The component is destroyed later, by the next removal of
  // all, even when that is called on an unrelated object.
  EXPECT_EQ(g_frees, frees + 1);
  EXPECT_EQ(cls->Objects_Count, 1);
  Y3dObject *another = NewObject(&Y3dGeometry_class);
  Y3dObjectComponent_Add(another, cls);
  g_freedOwners.clear();
  Y3dObjectComponent_RemoveAll(another);
  // The component left over goes first and without an owner, then the one that belonged to the
  // object.
  EXPECT_EQ(g_freedOwners, (std::vector<Y3dObject *>{nullptr, another}));
  EXPECT_EQ(cls->Objects_Count, 0);
  Release(another);
}

// ---- Node components ----

int g_nodeFrees;
int _NodeFree(Y3dNode *, Y3dNodeComponent *)
{
  g_nodeFrees++;
  return 0;
}

// Has no Init or Copy, and its instances are plain node components without data of their own.
Y3dNodeComponentClass NodeDescription(const char *name, uint16_t flags)
{
  Y3dNodeComponentClass d = {};
  d.Name = (char *)name;
  d.StructSize = sizeof(Y3dNodeComponent);
  d.Free = _NodeFree;
  d.GUI = _GUI;
  d.ComponentFlags = flags;
  return d;
}

std::vector<Y3dNodeComponentClass *> g_guiFreed;
// Also fills a Draw1 slot below through a cast. There it only has to be something other than null
// and must not be called, as its signature differs.
void _GUIFree(Y3dNodeComponentClass *cls) { g_guiFreed.push_back(cls); }

TEST_F(ComponentTest, NodeClassesTellTheirPanelsWhenTheyGo)
{
  Y3dNodeComponentClass d = NodeDescription("Probe", 0);
  d.Draw1 = (Y3dComponentDrawFunc)_GUIFree;
  d.Draw1Flags = 4;
  Y3dNodeComponentClass *cls = Y3dNodeComponent_ClassRegister(&d);
  EXPECT_EQ(cls->ComponentFlags, 31);
  // Draw1Flags is not taken over from the description: 4 goes in and the record has 0.
  EXPECT_EQ(cls->Draw1Flags, 0);
  cls->SchematicsIcons = Y3d_SchematicsIconsNew();
  Y3dNodeComponent_ClassDeactivate(cls);
  EXPECT_EQ(g_guiReasons, std::vector<int>{Y3DCOMPONENT_GUI_DEACTIVATE});
  EXPECT_EQ(cls->Draw1, nullptr);
  EXPECT_EQ(Y3dNodeComponent_ClassRegister(&d), cls);
  // The description has no icons, so those set on the record have to survive both the deactivation
  // and the new registration.
  EXPECT_NE(cls->SchematicsIcons, nullptr);

  g_guiFreed.clear();
  // A global hook that gets each class as the registry is freed. It is put back to null right
  // after, or the ClassesFree in TearDown and in later tests would call it too.
  Y3dNodeComponentClass_GUIFreeFunc = _GUIFree;
  Y3dNodeComponent_ClassesFree();
  Y3dNodeComponentClass_GUIFreeFunc = nullptr;
  // One reason from each step: the deactivation above, then the freeing.
  EXPECT_EQ(g_guiReasons, (std::vector<int>{Y3DCOMPONENT_GUI_DEACTIVATE, Y3DCOMPONENT_GUI_FREE}));
  EXPECT_EQ(g_guiFreed, std::vector<Y3dNodeComponentClass *>{cls});
  EXPECT_EQ(Y3dNodeComponent_Classes_Count, 0);
}

TEST_F(ComponentTest, FreeingTheRegistriesClearsTheBuiltInClassPointers)
{
  // A pointer left to a freed record would be read by the next lookup.
  Y3dNodeComponentClass **nodeClasses[] = {
      &Y3dAimConstraintNodeComponent_class, &Y3dJointNodeInfo_class,
      &Y3dIKEffectorNodeInfo_class, &Y3dBackgroundImageNodeComponent_class};
  Y3dObjectComponentClass **objectClasses[] = {&Y3dSkinMeshInfo_class,
                                               &Y3d_VectorObjectComponentClass};
  const char *names[] = {"Built-in 0", "Built-in 1", "Built-in 2", "Built-in 3"};
  for (int i = 0; i < 4; i++) {
    Y3dNodeComponentClass d = NodeDescription(names[i], 0);
    ASSERT_NE(*nodeClasses[i] = Y3dNodeComponent_ClassRegister(&d), nullptr);
  }
  for (int i = 0; i < 2; i++) {
    // The first two names are used again here. The two registries are separate, so they do not
    // clash.
    Y3dObjectComponentClass d = Description(names[i], 0);
    ASSERT_NE(*objectClasses[i] = Y3dObjectComponent_ClassRegister(&d), nullptr);
  }
  Y3dNodeComponent_ClassesFree();
  Y3dObjectComponent_ClassesFree();
  for (Y3dNodeComponentClass **cls : nodeClasses)
    EXPECT_EQ(*cls, nullptr);
  for (Y3dObjectComponentClass **cls : objectClasses)
    EXPECT_EQ(*cls, nullptr);

  // The aim constraint registered again is found under its name.
  Y3dAimConstraintNodeComponent_class =
      Y3dNodeComponent_ClassRegister(&Y3dAimConstraintNodeComponent_classdesc);
  // TearDown frees this class again and clears the pointer with it, so the tests that follow start
  // without an aim class.
  ASSERT_NE(Y3dAimConstraintNodeComponent_class, nullptr);
  EXPECT_EQ(Y3dNodeComponent_ClassByName(Y3dAimConstraintNodeComponent_classdesc.Name),
            Y3dAimConstraintNodeComponent_class);
}

TEST_F(ComponentTest, NodeComponentsCopyRemoveByClassAndAll)
{
  // Flags 1 lets a node component be copied and 2 does not, which the two AddCopy calls below rely
  // on.
  Y3dNodeComponentClass copied = NodeDescription("Copied", 1), kept = NodeDescription("Kept", 2);
  Y3dNodeComponentClass *copiedClass = Y3dNodeComponent_ClassRegister(&copied);
  Y3dNodeComponentClass *keptClass = Y3dNodeComponent_ClassRegister(&kept);
  Y3dNode *node = New<Y3dNode>(&Y3dNode_class), *other = New<Y3dNode>(&Y3dNode_class);
  // SetUp does not reset this counter.
  g_nodeFrees = 0;
  // A node that never had a component has no list, which is reported apart from a class that is
  // not in the list.
  EXPECT_EQ(Y3dNodeComponents_RemoveByClass(node, copiedClass), YRES_NO_DATA);
  for (int i = 0; i < 3; i++)
    Y3dNodeComponent_Add(node, copiedClass);
  Y3dNodeComponent *own = Y3dNodeComponent_Add(node, keptClass);
  EXPECT_EQ(Y3dNodeComponent_BySuperClass(node, &Y3dNodeComponent_class), node->Components[0]);

  // Refused because of the flags of its class; nothing is added to the other node.
  EXPECT_EQ(Y3dNodeComponent_AddCopy(node, other, own), nullptr);
  Y3dNodeComponent *copy = Y3dNodeComponent_AddCopy(node, other, node->Components[0]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ComponentFlags, 0x8001);
  EXPECT_EQ(copy->Mark, 128);

  // Returns how many were removed. The component of the other class stays, so the second call
  // finds a list but no match.
  EXPECT_EQ(Y3dNodeComponents_RemoveByClass(node, copiedClass), 3);
  EXPECT_EQ(Y3dNodeComponents_RemoveByClass(node, copiedClass), YRES_NOT_FOUND);
  EXPECT_EQ(node->Components_Count, 1);

  own->Header.RefCnt++;
  // Both ways of removing refuse a component held elsewhere and leave it on the node.
  std::string printed = Printed([&] {
    EXPECT_EQ(Y3dNodeComponents_RemoveByClass(node, keptClass), YRES_IN_USE);
    EXPECT_EQ(Y3dNodeComponent_Remove(node, own), YRES_IN_USE);
  });
  EXPECT_NE(printed.find("NodeComponent"), std::string::npos);
  EXPECT_NE(printed.find("{Kept} is referenced outside of its Node!"), std::string::npos);
  // Removing all takes the held component off the node regardless, but does not free it: the count
  // of frees stays at 3.
  printed = Printed([&] { Y3dNodeComponents_RemoveAll(node); });
  EXPECT_NE(printed.find("NodeInfo"), std::string::npos);
  EXPECT_EQ(node->Components, nullptr);
  EXPECT_EQ(g_nodeFrees, 3);
  Release(own); // its holder lets go: the next removal of all destroys it
  Y3dNodeComponents_RemoveAll(other);
  // Two more than before: the component left over from the first node and the copy on the other
  // one.
  EXPECT_EQ(g_nodeFrees, 5);
  Release(node);
  Release(other);
}

TEST_F(ComponentTest, OldInterestPointGoesWhenNoAimClassIsRegistered)
{
  Y3dModel *parent = NewModel(), *node = NewModel();
  Y3dNode_AddChild(&parent->Node, &node->Node);
  // The affected node defaults to the parent's first child: the node itself.
  Y3dNodeComponent_Add(&node->Node, &Y3dOldInterestPointNodeComponent_class);
  _Y3dNode_ConvertOldInterestPoint(&node->Node);
  EXPECT_EQ(node->Node.Components_Count, 0);

  // Without a parent there is no first child to fall back on; the old component goes here as well.
  Y3dModel *alone = NewModel();
  Y3dNodeComponent_Add(&alone->Node, &Y3dOldInterestPointNodeComponent_class);
  _Y3dNode_ConvertOldInterestPoint(&alone->Node);
  EXPECT_EQ(alone->Node.Components_Count, 0);
  FreeTree(&parent->Node, {parent, node, alone});
}

} // namespace component_test

namespace component_test {

TEST_F(ComponentTest, ObjectCopiesTakeTheComponentsMarkedForCopying)
{
  Y3dObjectComponentClass copied = Description("Copied", 1), kept = Description("Kept", 2);
  Y3dObjectComponentClass *copiedClass = Y3dObjectComponent_ClassRegister(&copied);
  Y3dObjectComponentClass *keptClass = Y3dObjectComponent_ClassRegister(&kept);
  Y3dObject *source = NewObject(&Y3dGeometry_class);
  Y3dObjectComponent_Add(source, keptClass);
  Y3dObjectComponent_Add(source, copiedClass);
  // The same source is copied without and with Y3DCOPY_COMPONENTS. Without it the copy gets no
  // components, whatever their classes allow.
  for (uint16_t flags : {0, (int)Y3DCOPY_COMPONENTS}) {
    Y3dObject *copy = Y3dObject_Copy(source, flags, nullptr);
    copy->Header.RefCnt = 1;
    if (flags) {
      // Only the component whose class has flags 1 came along. It was second in the source and is
      // first in the copy, and its value of 8 shows that it went through _Copy.
      ASSERT_EQ(copy->Components_Count, 1);
      EXPECT_EQ(copy->Components[0]->Header.Class, (YClass *)copiedClass);
      EXPECT_EQ(((Counted *)copy->Components[0])->Value, 8);
    } else {
      EXPECT_EQ(copy->Components_Count, 0);
    }
    Y3dObjectComponent_RemoveAll(copy);
    Release(copy);
  }
  Y3dObjectComponent_RemoveAll(source);
  Release(source);
}

} // namespace component_test
