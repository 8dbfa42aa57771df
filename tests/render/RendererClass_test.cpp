// The renderer class registry: the size limit, registration in place,
// placeholders, lookup, active subclasses, deactivation and release at exit.
#include "render/RendererTest.h"

namespace renderer_class_test {

using namespace renderer_test;

// The callbacks below are plain function pointers without a context argument, so they count into
// these globals. The counts carry over between tests; a test that reads them zeroes both just
// before the call it measures.
int FreeCalls = 0, ClassFreeCalls = 0;
int CountFree(YObject *)
{
  FreeCalls++;
  return 0;
}
int CountClassFree(Y3dRendererClass *)
{
  ClassFreeCalls++;
  return 0;
}
// Does nothing when run; its address serves as a non-null ThreadInit that the tests can compare
// against.
void OtherThreadInit(Y3dRenderer *, Y3dRendererThread *, int) {}

using RendererClassRegistry = Registry;

TEST_F(RendererClassRegistry, RefusesClassesAboveTheBlockSize)
{
  // The limit is inclusive: a class of exactly Y3dRENDERER_MAX_SIZE registers, and one byte more
  // returns null without leaving a record, so the count stays at 1.
  EXPECT_NE(Register("Largest", Y3dRENDERER_MAX_SIZE), nullptr);
  EXPECT_EQ(Register("Too large", Y3dRENDERER_MAX_SIZE + 1), nullptr);
  EXPECT_EQ(Y3dRenderer_Classes_Count, 1);
  EXPECT_EQ(Y3dRenderer_ClassByName("Too large"), nullptr);
}

TEST_F(RendererClassRegistry, RegisteringANameAgainFillsTheSameRecord)
{
  Y3dRendererClass d = Describe("GL");
  d.ThreadInit = nullptr;
  Y3dRendererClass *cls = Y3dRenderer_ClassRegister(&d);
  ASSERT_NE(cls, nullptr);
  // On char pointers EXPECT_NE compares addresses, not text.
  EXPECT_NE(cls->Core.Name, d.Core.Name); // the registry's own copy
  EXPECT_EQ(cls->Core.Flags & (YCLASS_FAMILY | YCLASS_ACTIVE | YCLASS_KEEP_INSTANCES),
            YCLASS_FAMILY | YCLASS_ACTIVE | YCLASS_KEEP_INSTANCES);
  // The description's ResFlags are zero here, so registration itself adds this bit.
  EXPECT_TRUE(cls->Core.ResFlags & Y3DRENDERERCLASS_RESOURCES_BORROWED);
  Y3dRenderer *r = Hold(Y3dRenderer_New(cls));
  ASSERT_EQ(cls->Core.Objects_Count, 1);
  // Set to non-zero by hand so that the next registration can be seen to clear them; left at zero,
  // the checks below would prove nothing.
  cls->ShaderClassRendererBindingSize = 64;
  cls->UserSize = 8;
  cls->ClassData = &d;

  d.ThreadInit = OtherThreadInit;
  d.Core.StructSize = sizeof(Y3dRenderer) + 16;
  EXPECT_EQ(Y3dRenderer_ClassRegister(&d), cls);
  EXPECT_EQ(Y3dRenderer_Classes_Count, 1);
  EXPECT_EQ(cls->ThreadInit, OtherThreadInit);
  EXPECT_EQ(cls->Core.StructSize, (int64_t)sizeof(Y3dRenderer) + 16);
  // Registering again empties the instance list although r is alive. The test's own reference
  // keeps r usable, and Release(r) still has to work on a renderer its class no longer lists.
  EXPECT_EQ(cls->Core.Objects_Count, 0);
  EXPECT_EQ(cls->ShaderClassRendererBindingSize, 0);
  EXPECT_EQ(cls->UserSize, 0);
  EXPECT_EQ(cls->ClassData, nullptr);
  EXPECT_EQ(r->Header.Class, &cls->Core); // still valid, no longer listed
  Release(r);

  // The flags word gains the description's bits and keeps its own.
  d.Core.ResFlags = Y3DRENDERERCLASS_ABSTRACT;
  Y3dRenderer_ClassRegister(&d);
  d.Core.ResFlags = 0;
  EXPECT_EQ(Y3dRenderer_ClassRegister(&d), cls);
  EXPECT_EQ(cls->Core.ResFlags, Y3DRENDERERCLASS_ABSTRACT | Y3DRENDERERCLASS_RESOURCES_BORROWED);
}

TEST_F(RendererClassRegistry, PlaceholdersAreFilledByALaterRegistration)
{
  Y3dRendererClass *placeholder = Y3dRenderer_ClassRegisterInactive("Later");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_FALSE(placeholder->Core.Flags & YCLASS_ACTIVE);
  EXPECT_TRUE(placeholder->Core.Flags & YCLASS_FAMILY);
  EXPECT_EQ(placeholder->Core.StructSize, (int64_t)sizeof(Y3dRenderer));
  EXPECT_EQ(placeholder->Core.SuperClass, nullptr);
  // The same address comes back, so pointers to the placeholder taken earlier stay valid once the
  // real class fills in its superclass and active flag.
  EXPECT_EQ(Register("Later"), placeholder);
  EXPECT_TRUE(placeholder->Core.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(placeholder->Core.SuperClass, &Y3dRenderer_class.Core);
}

TEST_F(RendererClassRegistry, LookUpAndCountActiveSubClasses)
{
  EXPECT_EQ(Y3dRenderer_ClassByName("A"), nullptr);
  // The chain is A, then B below A, then C below B, with Other directly below the base. The count
  // is transitive and leaves out the class itself: A gives 2 (B and C), C gives 0, the base gives
  // 4. Deactivating C lowers A to 1.
  Y3dRendererClass *a = Register("A"), *b = Register("B", sizeof(Y3dRenderer), a);
  Y3dRendererClass *c = Register("C", sizeof(Y3dRenderer), b);
  Register("Other");
  EXPECT_EQ(Y3dRenderer_ClassByName("B"), b);
  EXPECT_EQ(Y3dRenderer_ClassByName("D"), nullptr);
  EXPECT_EQ(Y3dRenderer_ClassActiveSubClasses(a), 2);
  EXPECT_EQ(Y3dRenderer_ClassActiveSubClasses(c), 0);
  EXPECT_EQ(Y3dRenderer_ClassActiveSubClasses(&Y3dRenderer_class), 4);
  Y3dRenderer_ClassDeactivate(c);
  EXPECT_EQ(Y3dRenderer_ClassActiveSubClasses(a), 1);
}

TEST_F(RendererClassRegistry, DeactivationFreesListedRenderersAndKeepsTheRecord)
{
  Y3dRendererClass d = Describe("Plug-in");
  d.Core.Free = CountFree;
  d.ClassFree = CountClassFree;
  d.ThreadInit = OtherThreadInit;
  Y3dRendererClass *cls = Y3dRenderer_ClassRegister(&d);
  // Only the first renderer enters the class's list. Both are held, so each can still be released
  // at the end, after the class has lost its callbacks.
  Y3dRenderer *listed = Hold(Y3dRenderer_New(cls)), *clone = Hold(Y3dRenderer_CloneNew(cls));
  EXPECT_EQ(cls->Core.Objects_Count, 1);
  FreeCalls = ClassFreeCalls = 0;
  Y3dRenderer_ClassDeactivate(cls);
  EXPECT_EQ(FreeCalls, 1); // the listed renderer only, once
  EXPECT_EQ(ClassFreeCalls, 1);
  EXPECT_FALSE(cls->Core.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(cls->Core.Free, nullptr);
  EXPECT_EQ(cls->ThreadInit, nullptr);
  EXPECT_EQ(cls->ClassFree, nullptr);
  EXPECT_EQ(Y3dRenderer_ClassByName("Plug-in"), cls);

  // An unregistered record is left alone.
  Y3dRendererClass stranger = Describe("Stranger");
  // Shares the counting callback, so a count still at 1 shows that deactivation did not call it.
  stranger.ClassFree = CountClassFree;
  Y3dRenderer_ClassDeactivate(&stranger);
  EXPECT_EQ(ClassFreeCalls, 1);
  Release(listed);
  Release(clone);
}

TEST_F(RendererClassRegistry, FreeingAtExitKeepsClassesWithListedInstances)
{
  Y3dRendererClass *held = Register("Held"), *unheld = Register("Unheld");
  Register("Empty");
  Y3dRenderer *r = Hold(Y3dRenderer_New(held));
  Y3dRenderer_New(unheld); // nobody holds it
  Y3dRenderer_ClassesFree();
  // The unheld renderer is released but its cleared entry keeps its class.
  ASSERT_EQ(Y3dRenderer_Classes_Count, 2);
  EXPECT_EQ(Y3dRenderer_Classes[0], held);
  EXPECT_EQ(Y3dRenderer_Classes[1], unheld);
  EXPECT_EQ(unheld->Core.Objects[0], nullptr);
  EXPECT_EQ(Y3dRenderer_ClassByName("Empty"), nullptr);
  Release(r);
  // Drops the leftover null entry by hand. While the count is non-zero the class is kept, and the
  // registry would not be empty at the end.
  unheld->Core.Objects_Count = 0;
  Y3dRenderer_ClassesFree();
  EXPECT_EQ(Y3dRenderer_Classes_Count, 0);
}

} // namespace renderer_class_test
