/*
 * Tests the life of a YObject: creation, copying, naming, reference counting and destruction, then
 * class data such as resources, full names and registration, and finally the debug registry of
 * live and freed objects. A chain of three classes logs its slot calls into a shared vector, which
 * shows that Init and Copy run from the root down and Free runs from the class up to the root. A
 * shared variable makes one chosen Free refuse, which stops the release there. The fixture resets
 * both before each test, while the registry tests fill and clear the library's global lists
 * themselves.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <vector>

#include "ycore.h"

namespace object_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A three-level chain A <- B <- C whose slots record the order they ran in.
struct C_Object {
  // Has to be the first member, since the slots cast the YObject pointer they receive to C_Object.
  YObject Header;
  // One field for each class of the chain; the three Init slots store 1, 2 and 3, so a skipped
  // slot shows in the values.
  int a, b, c;
};

std::vector<std::string> calls;
int vetoAt = 0; // 1, 2 or 3: that class's Free refuses

void _AInit(YObject *o) { calls.push_back("A.Init"); ((C_Object *)o)->a = 1; }
void _BInit(YObject *o) { calls.push_back("B.Init"); ((C_Object *)o)->b = 2; }
void _CInit(YObject *o) { calls.push_back("C.Init"); ((C_Object *)o)->c = 3; }
// Copies only the field of its own class; the others are left to the slots of A and C.
void _BCopy(YObject *s, YObject *d) { calls.push_back("B.Copy"); ((C_Object *)d)->b = ((C_Object *)s)->b; }
// A non-zero result is the veto: it ends the release before the remaining classes and the
// deallocation.
int _AFree(YObject *) { calls.push_back("A.Free"); return vetoAt == 1; }
int _BFree(YObject *) { calls.push_back("B.Free"); return vetoAt == 2; }
int _CFree(YObject *) { calls.push_back("C.Free"); return vetoAt == 3; }

// Two records share the name c and differ in type code, the second leading to field a, so a lookup
// has to compare both. The empty record ends the table, because C_class gives a count of 0.
YResource CRes[] = {
  {"c", 6, offsetof(C_Object, c), 0, 0, 0, 0, nullptr, nullptr},
  {"b", 6, offsetof(C_Object, b), 0, 0, 0, 0, nullptr, nullptr},
  {"c", 11, offsetof(C_Object, a), 0, 0, 0, 0, nullptr, nullptr},
  {},
};
// Has no end record, so A_class has to state the count of 1.
YResource ARes[] = {{"a", 6, offsetof(C_Object, a), 0, 0, 0, 0, nullptr, nullptr}};

YClass A_class = {(char *)"A", sizeof(C_Object), nullptr, ARes, 1, nullptr, 0, 0, 0,
                  nullptr, 0, 0, _AInit, nullptr, _AFree};
// Has a Copy slot but no resources, so B must be passed over when resources are collected.
YClass B_class = {(char *)"B", sizeof(C_Object), &A_class, nullptr, 0, nullptr, 0, 0, 0,
                  nullptr, 0, 0, _BInit, _BCopy, _BFree};
YClass C_class = {(char *)"C", sizeof(C_Object), &B_class, CRes, 0, nullptr, 0, 0, 0,
                  nullptr, 0, 0, _CInit, nullptr, _CFree};

class Objects : public testing::Test {
protected:
  void SetUp() override
  {
    calls.clear();
    vetoAt = 0;
  }
  C_Object *New() { return (C_Object *)YObject_New(&C_class); }
};

} // namespace

TEST_F(Objects, NewRunsInitsRootFirst)
{
  C_Object *o = New();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Init", "B.Init", "C.Init"}));
  EXPECT_EQ(o->Header.RefCnt, 0);
  EXPECT_EQ(o->Header.SelfRefCnt, 0);
  EXPECT_EQ(o->Header.Flags, 0);
  EXPECT_EQ(o->Header.Name, nullptr);
  EXPECT_EQ(o->Header.Private, nullptr);
  EXPECT_EQ(o->Header.Class, &C_class);
  EXPECT_EQ(o->a + o->b + o->c, 6);
  calls.clear();
  _Y_Delete(&o->Header);
  EXPECT_EQ(calls, (std::vector<std::string>{"C.Free", "B.Free", "A.Free"}));
}

TEST_F(Objects, ReleaseByReferenceCount)
{
  // Destruction comes once the lowered count is no longer above the self references. With 2 and 1
  // the first release gives 1, which is not above 1; with 3 and 1 the first gives 2 and the second
  // gives 1.
  struct Case { int refs, selfRefs, deletesUntilDestroyed; };
  // Two holders: the second release brings the count to 0, which is not above 0.
  const Case cases[] = {{0, 0, 1}, {2, 0, 2}, {2, 1, 1}, {3, 1, 2}};
  for (const Case &c : cases) {
    C_Object *o = New();
    o->Header.RefCnt = c.refs;
    o->Header.SelfRefCnt = c.selfRefs;
    calls.clear();
    for (int i = 1; i < c.deletesUntilDestroyed; i++)
      _Y_Delete(&o->Header);
    EXPECT_TRUE(calls.empty()) << c.refs << "/" << c.selfRefs;
    _Y_Delete(&o->Header);
    EXPECT_EQ(calls.size(), 3u) << c.refs << "/" << c.selfRefs;
  }
}

TEST_F(Objects, FreeVetoKeepsTheObjectForGood)
{
  for (int at = 1; at <= 3; at++) {
    C_Object *o = New();
    // Allocated on the heap because the test frees it below; after a veto the library releases
    // neither the name nor the object.
    o->Header.Name = strdup("kept");
    vetoAt = at;
    calls.clear();
    _Y_Delete(&o->Header);
    // Free runs in the order C, B, A, so a veto in class 3 ends it after 1 call and a veto in
    // class 1 after all 3.
    EXPECT_EQ(calls.size(), size_t(4 - at)) << "the first veto ends the release";
    EXPECT_EQ(o->Header.Flags & YOBJECT_DESTROYING, YOBJECT_DESTROYING);
    EXPECT_STREQ(o->Header.Name, "kept");
    calls.clear();
    // A clearly positive count shows that neither call lowers it on an object already marked as
    // destroying.
    o->Header.RefCnt = 5;
    _Y_Delete(&o->Header);
    _Y_Del(&o->Header);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(o->Header.RefCnt, 5) << "a finished object's count stays";
    free(o->Header.Name);
    free(o);
  }
}

TEST_F(Objects, DelDestroysOnlyUnheldObjects)
{
  C_Object *o = New();
  o->Header.RefCnt = 1;
  calls.clear();
  // Unlike _Y_Delete this gives up no reference: it leaves a held object and its count alone, and
  // destroys only at 0.
  _Y_Del(&o->Header);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(o->Header.RefCnt, 1);
  o->Header.RefCnt = 0;
  _Y_Del(&o->Header);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(Objects, InstanceListsFollowDestruction)
{
  // Works on a copy of the class, so the instance list does not end up in the C_class that other
  // tests share.
  YClass keeper = C_class;
  keeper.Flags = YCLASS_KEEP_INSTANCES;
  YObject *a = YObject_New(&keeper), *b = YObject_New(&keeper);
  // The test enters the instances itself; what is checked is that destruction takes them out
  // again.
  YLst_PointerAddA((void ***)&keeper.Objects, &keeper.Objects_Count, &keeper.Objects_CountAllocated, 8, a);
  YLst_PointerAddA((void ***)&keeper.Objects, &keeper.Objects_Count, &keeper.Objects_CountAllocated, 8, b);
  _Y_Delete(a);
  ASSERT_EQ(keeper.Objects_Count, 1);
  EXPECT_EQ(keeper.Objects[0], b);

  // _Y_Del and _YDbg_Delete remove the instance whatever the class flags say.
  keeper.Flags = 0;
  _YDbg_Delete(b);
  EXPECT_EQ(keeper.Objects_Count, 0);
  // Removing the last instance also releases the array, so an empty list is null here as well.
  EXPECT_EQ(keeper.Objects, nullptr);
}

TEST_F(Objects, CopyNamesAndSlots)
{
  C_Object *o = New();
  o->b = 42;
  o->c = 7;
  struct Case { const char *name; bool borrowed; };
  const Case cases[] = {{nullptr, false}, {"owned", false}, {"borrowed", true}};
  for (const Case &c : cases) {
    // An owned name is passed as a heap copy because the object will free it; a borrowed one is
    // passed as it is and must outlive the object.
    YObject_SetName(&o->Header, c.name && !c.borrowed ? strdup(c.name) : (char *)c.name, c.borrowed);
    calls.clear();
    C_Object *copy = (C_Object *)Y_Copy(&o->Header);
    ASSERT_NE(copy, nullptr);
    // Copy where a class has it, Init where it has not; root first.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Init", "B.Copy", "C.Init"}));
    EXPECT_EQ(copy->b, 42);
    // C has no Copy slot, so its Init runs on the copy and gives 3, not the 7 of the source.
    EXPECT_EQ(copy->c, 3);
    EXPECT_EQ(copy->Header.RefCnt, 0);
    EXPECT_EQ(copy->Header.Class, &C_class);
    if (!c.name) {
      EXPECT_EQ(copy->Header.Name, nullptr);
    } else if (c.borrowed) {
      // A borrowed name is shared by pointer and stays marked as borrowed, while an owned one is
      // duplicated, so that each object frees its own.
      EXPECT_EQ(copy->Header.Name, o->Header.Name);
      EXPECT_EQ(copy->Header.Flags, YOBJECT_NAME_BORROWED);
    } else {
      EXPECT_NE(copy->Header.Name, o->Header.Name);
      EXPECT_STREQ(copy->Header.Name, c.name);
      EXPECT_EQ(copy->Header.Flags, 0);
    }
    _Y_Delete(&copy->Header);
  }
  _Y_Delete(&o->Header);
  EXPECT_EQ(Y_Copy(nullptr), nullptr);
}

TEST_F(Objects, SetNameOnStaticObjectsNeverChanges)
{
  static C_Object fixed;
  // The object was not made by YObject_New, so the static flag has to keep its memory from being
  // freed.
  fixed.Header = {(char *)"fixed", 0, 0, YOBJECT_STATIC | YOBJECT_NAME_BORROWED, &C_class, nullptr};
  YObject_SetName(&fixed.Header, strdup("other"), 0); // released, not stored
  YObject_SetName(&fixed.Header, (char *)"other", 1);
  EXPECT_STREQ(fixed.Header.Name, "fixed");

  // Static objects run their Free slots but are never deallocated.
  _Y_Delete(&fixed.Header);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(fixed.Header.Name, nullptr);
}

TEST_F(Objects, SetNameTracksOwnership)
{
  C_Object *o = New();
  YObject_SetName(&o->Header, (char *)"lent", 1);
  EXPECT_EQ(o->Header.Flags, YOBJECT_NAME_BORROWED);
  // The flag follows the latest name: replacing a borrowed name by an owned one clears it, so the
  // new string is freed with the object.
  YObject_SetName(&o->Header, strdup("mine"), 0);
  EXPECT_EQ(o->Header.Flags, 0);
  YObject_SetName(&o->Header, nullptr, 0);
  EXPECT_EQ(o->Header.Name, nullptr);
  EXPECT_EQ(YObject_NumOfReferences(&o->Header), -61);
  _Y_Delete(&o->Header);
}

TEST_F(Objects, SubClassTest)
{
  EXPECT_TRUE(_Y_IsSubClass(&C_class, &C_class));
  EXPECT_TRUE(_Y_IsSubClass(&C_class, &A_class));
  EXPECT_FALSE(_Y_IsSubClass(&A_class, &C_class));
  // A null class is a subclass of nothing, while a class counts as a subclass of itself.
  EXPECT_FALSE(_Y_IsSubClass(nullptr, &A_class));
}

TEST_F(Objects, FullNames)
{
  char *name = YClass_GetFullName(&C_class);
  // The returned name uses single colons and belongs to the caller; the printed form below uses
  // double ones.
  EXPECT_STREQ(name, "A:B:C");
  free(name);
  EXPECT_EQ(YClass_GetFullName(nullptr), nullptr);
  CaptureStdout();
  YClass_PrintFullName(&C_class);
  YClass_PrintFullName(&A_class);
  YClass_PrintFullName(nullptr);
  // The prints add no line end, so A follows directly after A::B::C, and the null class adds
  // nothing.
  EXPECT_EQ(GetCapturedStdout(), "A::B::CA");
}

TEST_F(Objects, DestructionAnnouncement)
{
  YClass_Verbosity = 1;
  C_Object *o = New();
  YObject_SetName(&o->Header, (char *)"n", 1);
  CaptureStdout();
  _Y_Delete(&o->Header);
  std::string out = GetCapturedStdout();
  // Reset before the checks, because this global setting would make later tests print as well.
  YClass_Verbosity = 0;
  // Compared in pieces, since the line number and the object's address vary. Searching backwards
  // from position 0 matches only at the start.
  EXPECT_EQ(out.rfind("_Y_Delete() Object.cpp:", 0), 0u) << out;
  EXPECT_NE(out.find(" \x1b[32mDESTRUCTING\x1b[m {C}<0x"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 5), ":n>\n\n") << out;
}

TEST_F(Objects, ResourceLookups)
{
  C_Object *o = New();
  EXPECT_EQ(YObject_FindResource(&o->Header, "c", 6), &o->c);
  EXPECT_EQ(YObject_FindResource(&o->Header, "c", 11), &o->a) << "the type code counts";
  EXPECT_EQ(YObject_FindResource(&o->Header, "a", 6), nullptr) << "only the own class's records";
  _Y_Delete(&o->Header);

  int64_t n = -1;
  YClassResources *pairs = Y_ClassCollectResources(&C_class, &n);
  // Only A and C have records, so there are two pairs for three classes, the root's first.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(pairs[0].Resources, ARes);
  EXPECT_EQ(pairs[0].Count, 1);
  EXPECT_EQ(pairs[1].Resources, CRes);
  // The class states 0, so the count comes from the records in front of the empty one.
  EXPECT_EQ(pairs[1].Count, 3);
  free(pairs);
  pairs = Y_ClassCollectResources(&B_class, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(pairs[0].Resources, ARes);
  free(pairs);

  // A copy, so that the table built here is stored in a local class and not in the shared one.
  YClass c = C_class;
  YClass_CheckAllResources(&c);
  ASSERT_EQ(c.NumOfAllResources, 4);
  EXPECT_STREQ(c.AllResources[0].Name, "a");
  EXPECT_STREQ(c.AllResources[3].Name, "c");
  // The one record of A and the three of C are followed by an end record of type 0, so the array
  // holds one more than the count says.
  EXPECT_EQ(c.AllResources[4].Type, 0u);
  YResource *kept = c.AllResources;
  YClass_CheckAllResources(&c);
  EXPECT_EQ(c.AllResources, kept) << "built once";
  free(kept);

  YClass bare = {(char *)"bare", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                 nullptr, 0, 0, nullptr, nullptr, nullptr};
  YClass_CheckAllResources(&bare);
  EXPECT_EQ(bare.AllResources, nullptr);
  EXPECT_EQ(bare.NumOfAllResources, 0);
  // Starts at a wrong value, so that 0 proves the call writes the count even when it returns null.
  n = 5;
  EXPECT_EQ(Y_ClassCollectResources(&bare, &n), nullptr);
  EXPECT_EQ(n, 0);
}

TEST_F(Objects, ClassRegistrationHelpers)
{
  YClass def = C_class;
  def.ResFlags = 0x0100;
  YClass rec = {};
  YCoreClass_InitNew(&def, &rec, YCLASS_RES_FROM_DEFINITION, 1);
  EXPECT_STREQ(rec.Name, "C");
  // The record gets its own copy of the name, marked by YCLASS_NAME_OWNED, and the test has to
  // free it in the end.
  EXPECT_NE(rec.Name, def.Name);
  EXPECT_EQ(rec.Flags, YCLASS_NAME_OWNED | YCLASS_ACTIVE | YCLASS_KEEP_INSTANCES);
  // The definition's 0x0100 together with the bit 0x0002 added by this call; the second
  // registration, without the option, leaves 0x0100 alone.
  EXPECT_EQ(rec.ResFlags, 0x0102);
  EXPECT_EQ(rec.Resources, CRes);
  EXPECT_EQ(rec.SuperClass, &B_class);
  EXPECT_EQ(rec.StructSize, (int64_t)sizeof(C_Object));
  EXPECT_EQ(rec.Init, nullptr) << "slots are the family's to copy";

  // Re-registration keeps the owned name and the resources unless asked.
  rec.Resources = ARes;
  YCoreClass_Init(&def, &rec, 0, 0);
  EXPECT_EQ(rec.Flags, YCLASS_NAME_OWNED | YCLASS_ACTIVE);
  EXPECT_EQ(rec.Resources, ARes);
  EXPECT_EQ(rec.ResFlags, 0x0100);
  free(rec.Name);

  YClass placeholder;
  // Filled with garbage to show that the call sets the checked fields itself and does not need
  // zeroed memory.
  memset(&placeholder, 0xAB, sizeof placeholder);
  YCoreClass_InitInactiveNew("Later", &placeholder, 1);
  EXPECT_STREQ(placeholder.Name, "Later");
  EXPECT_EQ(placeholder.Flags, YCLASS_NAME_OWNED | YCLASS_KEEP_INSTANCES);
  EXPECT_EQ(placeholder.StructSize, 0);
  EXPECT_EQ(placeholder.SuperClass, nullptr);
  EXPECT_EQ(placeholder.Objects, nullptr);
  free(placeholder.Name);
}

TEST(MemDbg, EmptyRegistry)
{
  CaptureStdout();
  YMemDbg_ObjectsPrint(1);
  YMemDbg_Clear(1, 3);
  EXPECT_EQ(GetCapturedStdout(), "");
  YObject o = {};
  EXPECT_EQ(YObject_PrintReferences(&o, 0), -10);
  int saved = YMemDbg_InvalidObjectResponse;
  YMemDbg_InvalidObjectResponse = 0;
  // A non-null marker, never dereferenced, that shows a failed search sets the result to null.
  YMemDbgEntry *entry = (YMemDbgEntry *)1;
  EXPECT_EQ(_YObject_Find(&o, &entry), -138);
  EXPECT_EQ(entry, nullptr);
  YMemDbg_InvalidObjectResponse = saved;
}

TEST(MemDbg, EntriesPrintFindAndClear)
{
  YClass cls = {(char *)"K", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                nullptr, 0, 0, nullptr, nullptr, nullptr};
  YObject *live = YObject_New(&cls);
  live->RefCnt = 2;
  YObject *gone = YObject_New(&cls);
  // Stands for a variable that holds the object; its address is recorded below, so that clearing
  // can reach it.
  YObject *holderVar = live;

  // The registry is filled by hand. The call returns a zeroed record, so only the fields that
  // matter here need to be set.
  YMemDbgEntry *e = (YMemDbgEntry *)YLst_StructAddAClr((void **)&_Y_Objects, &_Y_Objects_Count,
                                                        &_Y_Objects_CountAllocated, 4, sizeof(YMemDbgEntry));
  e->Object = live;
  e->ClassKnown = 1;
  e->Name = strdup("live");
  e->ClassName = strdup("K");
  e->File = "maker.cpp";
  e->Function = "Make";
  e->Line = 12;
  YMemDbgReference *r = (YMemDbgReference *)YLst_StructAddAClr((void **)&e->References, &e->References_Count,
                                                               &e->References_CountAllocated, 4, sizeof(YMemDbgReference));
  r->Variable = (void **)&holderVar;
  // Listed as freed although its memory still exists, so the search has to answer from the list
  // and not from the object.
  YMemDbgEntry *f = (YMemDbgEntry *)YLst_StructAddAClr((void **)&_Y_FreedObjects, &_Y_FreedObjects_Count,
                                                        &_Y_FreedObjects_CountAllocated, 4, sizeof(YMemDbgEntry));
  f->Object = gone;
  f->ClassName = strdup("K");
  f->FreeFunction = "Drop";
  f->FreeFile = "drop.cpp";
  f->FreeLine = 7;

  char ptr[32];
  // Formatted here because the address changes with each run and is part of the expected text.
  snprintf(ptr, sizeof ptr, "%p", (void *)live);
  CaptureStdout();
  YMemDbg_ObjectsPrint(0);
  EXPECT_EQ(GetCapturedStdout(), std::string("\x1b[33mObjects in memory:\x1b[m 1\n \x1b[36m") + ptr +
                                     "\x1b[m {K} [\x1b[36mlive\x1b[m] Created at:  Make() maker.cpp:12\n"
                                     " RefCnt: 2  SelfRefCnt: 0\n\n");

  YMemDbgEntry *found = nullptr;
  EXPECT_EQ(_YObject_Find(live, &found), 0);
  EXPECT_EQ(found, e);
  int saved = YMemDbg_InvalidObjectResponse;
  CaptureStdout();
  EXPECT_EQ(_YObject_Find(gone, &found), -63);
  EXPECT_NE(GetCapturedStdout().find("Object was already freed\x1b[m in Drop(), at drop.cpp:7\n"), std::string::npos);
  // Even for a freed object the search hands out its entry, so the caller can tell where it was
  // released.
  EXPECT_EQ(found, f);
  YMemDbg_InvalidObjectResponse = saved;

  // Only the address of holderVar was recorded for this entry, so any other variable, here the
  // text buffer, is not found.
  EXPECT_EQ(_Y_ReferenceDel(e, (void **)&ptr), -138);

  // Forced clearing frees the live object and nulls every recorded reference.
  CaptureStdout();
  YMemDbg_Clear(1, 0);
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(holderVar, nullptr);
  EXPECT_EQ(_Y_Objects, nullptr);
  EXPECT_EQ(_Y_Objects_Count, 0);
  EXPECT_EQ(_Y_FreedObjects, nullptr);
}

} // namespace object_test
