/*
 * Tests ycore's lists of YObject pointers, in which an entry normally holds one reference to its
 * object. The fixture owns one array with its count and allocated count, and the list calls work
 * on these through pointers, so a test can check content, results and reference counts after each
 * step. The test class counts releases in its Free slot and keeps the memory, so that a destroyed
 * member can still be read. That slot can also call back into the same list, which tests freeing
 * while the list changes. Lookup, sorting and the record calls use local arrays instead.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ycore.h"
#include "core/DiagText.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Members count the calls of their Free slot, which may edit the shared list.
// Free keeps each member's memory (a non-zero result), so that a test can
// still look at a destroyed member and no address is reused; the fixture
// releases the memory at the end.
struct M_Object {
  // Must stay first: the slots and tests cast between YObject pointers and M_Object pointers.
  YObject Header;
  // Not owned. The library allocates the object from a byte size and runs no C++ constructor, so a
  // std::function held by value would never be constructed; a pointer needs only the null from
  // _MInit.
  std::function<void()> *OnFree;
  int Frees;
};

void _MInit(YObject *o)
{
  ((M_Object *)o)->OnFree = nullptr;
  ((M_Object *)o)->Frees = 0;
}
int _MFree(YObject *o)
{
  ((M_Object *)o)->Frees++;
  // Both tests are needed: most tests leave the pointer null, while the NONE act leaves an empty
  // std::function behind it, and calling an empty one throws.
  if (auto *f = ((M_Object *)o)->OnFree; f && *f)
    (*f)();
  return 1;
}

// The initializer is positional: name, instance size and superclass come first, and the last three
// values are the Init, Copy and Free slots.
YClass M_class = {(char *)"ListMember", sizeof(M_Object), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                  nullptr, 0, 0, _MInit, nullptr, _MFree};

// Reads the member even after its destruction, which is valid only until TearDown frees the
// memory.
int _Destroyed(const YObject *o) { return ((const M_Object *)o)->Frees; }

class ObjectLists : public testing::Test {
protected:
  // A null array is the empty list, and removing the last member brings it back to null.
  YObject **X = nullptr;
  // Only the calls that take the allocated count keep it up to date; the plain forms leave it as
  // it was.
  int64_t X_Count = 0, X_CountAllocated = 0;
  // Records each object that New makes, held by the list or not, so that TearDown can release it
  // exactly once.
  std::vector<YObject *> made;

  void TearDown() override
  {
    // The list goes first, while the objects it points to still have their memory.
    YLst_ObjectsFree(&X, &X_Count);
    for (YObject *o : made) {
      // The flag marks members whose destruction has already run; the others were never held, or
      // lost their list without a release.
      if (!(o->Flags & YOBJECT_DESTROYING)) {
        // Drops leftover references so that one delete is enough, for example for an object that
        // was taken out of the list with its count still at 1.
        o->RefCnt = 0;
        _Y_Delete(o);
      }
      free(o);
    }
  }
  // A new object starts with a count of 0, so the reference taken by a list is its first. The name
  // is passed as borrowed because the tests give string literals, which must not be freed.
  YObject *New(const char *name = nullptr)
  {
    YObject *o = YObject_New(&M_class);
    if (name)
      YObject_SetName(o, (char *)name, 1);
    made.push_back(o);
    return o;
  }
  // Copies the raw pointers without taking references, so comparing content does not disturb the
  // counts under test.
  std::vector<YObject *> Items() const { return X ? std::vector<YObject *>(X, X + X_Count) : std::vector<YObject *>(); }
};

} // namespace

// Runs each unchecked add and insert through the same steps: twice the same object, then null,
// then a full free.
TEST_F(ObjectLists, EveryAddTakesOneReference)
{
  using Add = std::function<int64_t(YObject ***, int64_t *, int64_t *, YObject *)>;
  struct Case { const char *what; Add add; int64_t added; };
  // The lambdas give all calls one signature; forms without an allocated count ignore that
  // parameter. Index 99 lies past the end of these short lists, so the inserts append and share
  // the expected content with the adds. The 4 is the growth step.
  const Case cases[] = {
    {"_YLst_ObjectAdd", [](YObject ***l, int64_t *c, int64_t *, YObject *o) { return _YLst_ObjectAdd(l, c, o); }, 1},
    {"_YLstMD_ObjectAdd", [](YObject ***l, int64_t *c, int64_t *, YObject *o) { return _YLstMD_ObjectAdd(l, c, o); }, 1},
    {"_YLst_ObjectAddA", [](YObject ***l, int64_t *c, int64_t *a, YObject *o) { return _YLst_ObjectAddA(l, c, a, 4, o); }, 1},
    {"_YLstMD_ObjectAddA", [](YObject ***l, int64_t *c, int64_t *a, YObject *o) { return _YLstMD_ObjectAddA(l, c, a, 4, o); }, 1},
    {"YLst_ObjectInsert", [](YObject ***l, int64_t *c, int64_t *, YObject *o) { return YLst_ObjectInsert(l, c, 99, o); }, 1},
    {"YLst_ObjectInsertA", [](YObject ***l, int64_t *c, int64_t *a, YObject *o) { return YLst_ObjectInsertA(l, c, a, 4, 99, o); }, 1},
    {"_YLst_ObjectInsertA", [](YObject ***l, int64_t *c, int64_t *a, YObject *o) { return _YLst_ObjectInsertA(l, c, a, 4, 99, o); }, 1},
    {"_YLstMD_ObjectInsertA", [](YObject ***l, int64_t *c, int64_t *a, YObject *o) { return _YLstMD_ObjectInsertA(l, c, a, 4, 99, o); }, 1},
  };
  for (const Case &c : cases) {
    YObject *o = New();
    EXPECT_EQ(c.add(&X, &X_Count, &X_CountAllocated, o), c.added) << c.what;
    EXPECT_EQ(c.add(&X, &X_Count, &X_CountAllocated, o), c.added) << c.what << " stores it twice";
    EXPECT_EQ(o->RefCnt, 2) << c.what;
    EXPECT_EQ(c.add(&X, &X_Count, &X_CountAllocated, nullptr), c.added) << c.what << " stores null";
    EXPECT_EQ(Items(), (std::vector<YObject *>{o, o, nullptr})) << c.what;
    // Resets array, count and allocated count together, so that the next form starts from an empty
    // list.
    YLst_ObjectsFreeA(&X, &X_Count, &X_CountAllocated);
    // Two entries held two references: the first release leaves 1, the second destroys, so Free
    // runs once and not twice.
    EXPECT_EQ(_Destroyed(o), 1) << c.what;
  }
}

TEST_F(ObjectLists, CheckedAddsStoreOnce)
{
  using Add = std::function<int64_t(YObject ***, int64_t *, int64_t *, YObject *)>;
  // The success codes differ by form: the two AddAChk calls give YRES_DONE for a stored object and
  // 1 for one already present, the others give 1 and 0.
  struct Case { const char *what; Add add; int64_t added, present; };
  const Case cases[] = {
    {"_YLst_ObjectAddChk", [](YObject ***l, int64_t *c, int64_t *, YObject *o) { return _YLst_ObjectAddChk(l, c, o); }, 1, 0},
    {"_YLstMD_ObjectAddChk", [](YObject ***l, int64_t *c, int64_t *, YObject *o) { return _YLstMD_ObjectAddChk(l, c, o); }, 1, 0},
    {"_YLst_ObjectAddAChk", [](YObject ***l, int64_t *c, int64_t *a, YObject *o) { return _YLst_ObjectAddAChk(l, c, a, 4, o); }, YRES_DONE, 1},
    {"_YLstMD_ObjectAddAChk", [](YObject ***l, int64_t *c, int64_t *a, YObject *o) { return _YLstMD_ObjectAddAChk(l, c, a, 4, o); }, YRES_DONE, 1},
    {"_YLst_ObjectInsertChk", [](YObject ***l, int64_t *c, int64_t *, YObject *o) { return _YLst_ObjectInsertChk(l, c, 1, o); }, 1, 0},
    {"_YLstMD_ObjectInsertChk", [](YObject ***l, int64_t *c, int64_t *, YObject *o) { return _YLstMD_ObjectInsertChk(l, c, 1, o); }, 1, 0},
    {"YLst_ObjectInsertAChk", [](YObject ***l, int64_t *c, int64_t *a, YObject *o) { return YLst_ObjectInsertAChk(l, c, a, 4, 9, o); }, 1, 0},
    {"_YLst_ObjectInsertAChk", [](YObject ***l, int64_t *c, int64_t *a, YObject *o) { return _YLst_ObjectInsertAChk(l, c, a, 4, 9, o); }, 1, 0},
    {"_YLstMD_ObjectInsertAChk", [](YObject ***l, int64_t *c, int64_t *a, YObject *o) { return _YLstMD_ObjectInsertAChk(l, c, a, 4, 9, o); }, 1, 0},
  };
  for (const Case &c : cases) {
    // With one other member in place, insert index 1 is the end of the list and 9 is past it, so
    // every form has to produce the same order.
    YObject *first = New(), *o = New();
    _YLst_ObjectAddA(&X, &X_Count, &X_CountAllocated, 4, first);
    EXPECT_EQ(c.add(&X, &X_Count, &X_CountAllocated, o), c.added) << c.what;
    EXPECT_EQ(c.add(&X, &X_Count, &X_CountAllocated, o), c.present) << c.what;
    // The refused second add must not take a reference either, or the object would outlive its
    // list.
    EXPECT_EQ(o->RefCnt, 1) << c.what;
    EXPECT_EQ(Items(), (std::vector<YObject *>{first, o})) << c.what;
    YLst_ObjectsFreeA(&X, &X_Count, &X_CountAllocated);
  }
}

TEST_F(ObjectLists, InsertMovesTheFollowingMembers)
{
  YObject *a = New(), *b = New(), *x = New(), *y = New();
  _YLst_ObjectAdd(&X, &X_Count, a);
  _YLst_ObjectAdd(&X, &X_Count, b);
  // Index -1 means in front of the last member: with a and b in the list, x lands between them.
  EXPECT_TRUE(YLst_ObjectInsert(&X, &X_Count, -1, x));
  EXPECT_EQ(Items(), (std::vector<YObject *>{a, x, b}));
  // The plain calls did not maintain the allocated count, so it is set to the real size before a
  // call that relies on it.
  X_CountAllocated = X_Count;
  EXPECT_TRUE(YLst_ObjectInsertA(&X, &X_Count, &X_CountAllocated, 8, 0, y));
  EXPECT_EQ(Items(), (std::vector<YObject *>{y, a, x, b}));
  // The full array of 3 grew by the step of 8, and 3 + 8 = 11.
  EXPECT_EQ(X_CountAllocated, 11);
}

TEST_F(ObjectLists, CorruptCountFailsTheAdd)
{
  YObject *a = New(), *b = New();
  _YLst_ObjectAdd(&X, &X_Count, a);
  // A negative count can't describe an array. The add has to fail and leave a consistent empty
  // list, which TearDown can then free.
  X_Count = -2;
  EXPECT_FALSE(_YLst_ObjectAdd(&X, &X_Count, b));
  EXPECT_EQ(X, nullptr);
  EXPECT_EQ(X_Count, 0);
  EXPECT_EQ(b->RefCnt, 0) << "no reference is taken";
  // With nothing allocated and a step of 0 the array can't grow, so there is no room for the
  // object.
  EXPECT_EQ(_YLst_ObjectAddAChk(&X, &X_Count, &X_CountAllocated, 0, b), YRES_NO_MEMORY) << "step 0";
  EXPECT_EQ(b->RefCnt, 0);
}

TEST_F(ObjectLists, RemoveReleasesTheListsReference)
{
  YObject *a = New(), *b = New();
  EXPECT_FALSE(YLst_ObjectRemove(&X, &X_Count, a)) << "empty list";
  _YLst_ObjectAdd(&X, &X_Count, a);
  _YLst_ObjectAdd(&X, &X_Count, b);
  EXPECT_EQ(a->RefCnt, 1);
  EXPECT_FALSE(YLst_ObjectRemove(&X, &X_Count, New())) << "absent";
  EXPECT_FALSE(YLst_ObjectRemove(&X, &X_Count, nullptr));
  EXPECT_TRUE(YLst_ObjectRemove(&X, &X_Count, a));
  EXPECT_EQ(_Destroyed(a), 1) << "the only holder was the list";
  EXPECT_EQ(Items(), (std::vector<YObject *>{b}));
  EXPECT_TRUE(YLst_ObjectRemove(&X, &X_Count, b));
  EXPECT_EQ(X, nullptr);
  EXPECT_EQ(X_Count, 0);

  YObject *c = New();
  c->RefCnt = 1; // another holder
  // The add raises the count from 1 to 2 and the removal brings it back to 1, so the other holder
  // keeps a living object.
  _YLst_ObjectAdd(&X, &X_Count, c);
  EXPECT_TRUE(YLst_ObjectRemove(&X, &X_Count, c));
  EXPECT_EQ(_Destroyed(c), 0);
  EXPECT_EQ(c->RefCnt, 1);
}

TEST_F(ObjectLists, RemoveNoFreeNeverDestroys)
{
  YObject *a = New(), *b = New();
  _YLst_ObjectAdd(&X, &X_Count, a);
  _YLst_ObjectAdd(&X, &X_Count, b);
  // Gives up the list's reference, 1 to 0, but leaves the object alive for the caller to destroy;
  // here TearDown does it.
  EXPECT_TRUE(YLst_ObjectRemoveNoFree(&X, &X_Count, a));
  EXPECT_EQ(a->RefCnt, 0);
  EXPECT_EQ(_Destroyed(a), 0);
  b->RefCnt = 0; // a count that is already 0 stays 0
  EXPECT_TRUE(YLst_ObjectRemoveNoFree(&X, &X_Count, b));
  EXPECT_EQ(b->RefCnt, 0);
  EXPECT_EQ(X, nullptr);
}

TEST_F(ObjectLists, RemoveAShrinksTheAllocatedCount)
{
  YObject *o[3] = {New(), New(), New()};
  for (YObject *m : o)
    _YLst_ObjectAddA(&X, &X_Count, &X_CountAllocated, 16, m);
  // The first add allocates 16 entries, and the next two fit without growing.
  EXPECT_EQ(X_CountAllocated, 16);
  EXPECT_TRUE(YLst_ObjectRemoveA(&X, &X_Count, &X_CountAllocated, o[1]));
  // Removal cuts the array to its content, so 16 drops to 2 and the next add has to grow it again.
  EXPECT_EQ(X_CountAllocated, 2);
  EXPECT_EQ(Items(), (std::vector<YObject *>{o[0], o[2]}));
  YLst_ObjectRemoveA(&X, &X_Count, &X_CountAllocated, o[0]);
  EXPECT_TRUE(YLst_ObjectRemoveA(&X, &X_Count, &X_CountAllocated, o[2]));
  EXPECT_EQ(X, nullptr);
  EXPECT_EQ(X_CountAllocated, 0);
  EXPECT_FALSE(YLst_ObjectRemoveA(&X, &X_Count, &X_CountAllocated, o[2]));
}

TEST_F(ObjectLists, RemoveByIndexForms)
{
  // The flag destroys tells whether the list's reference is released, and keepsMemory whether the
  // array must stay at its address.
  struct Case { const char *what; int (*remove)(YObject ***, int64_t *, int64_t); bool destroys, keepsMemory; };
  const Case cases[] = {
    {"YLst_ObjectRemoveByIndex", YLst_ObjectRemoveByIndex, true, false},
    {"YLst_ObjectRemoveByIndexNoRealloc", YLst_ObjectRemoveByIndexNoRealloc, true, true},
    {"_YLst_ObjectRemoveByIndexNoDel", _YLst_ObjectRemoveByIndexNoDel, false, false},
  };
  for (const Case &c : cases) {
    YObject *a = New(), *b = New();
    _YLst_ObjectAdd(&X, &X_Count, a);
    _YLst_ObjectAdd(&X, &X_Count, nullptr);
    _YLst_ObjectAdd(&X, &X_Count, b);
    EXPECT_EQ(c.remove(&X, &X_Count, -1), YRES_OUT_OF_RANGE) << c.what;
    EXPECT_EQ(c.remove(&X, &X_Count, 3), YRES_OUT_OF_RANGE) << c.what;
    EXPECT_EQ(Items(), (std::vector<YObject *>{a, nullptr, b})) << c.what;
    YObject **memory = X;
    // The null goes first: with a, null and b in the list, removing index 1 leaves a at index 0
    // for the next call.
    EXPECT_EQ(c.remove(&X, &X_Count, 1), 0) << c.what << " of a null entry";
    EXPECT_EQ(c.remove(&X, &X_Count, 0), 0) << c.what;
    EXPECT_EQ(Items(), (std::vector<YObject *>{b})) << c.what;
    EXPECT_EQ(_Destroyed(a), c.destroys ? 1 : 0) << c.what;
    // The form without deletion leaves the list's reference counted, so whoever takes the object
    // out now has to release it.
    EXPECT_EQ(a->RefCnt, c.destroys ? 0 : 1) << c.what;
    // Checked for this form alone, since a reallocating form may or may not move the block.
    if (c.keepsMemory) {
      EXPECT_EQ(X, memory) << c.what;
    }
    YLst_ObjectsFree(&X, &X_Count);
  }
  EXPECT_EQ(YLst_ObjectRemoveByIndex(&X, &X_Count, 0), YRES_OUT_OF_RANGE) << "empty list";
}

TEST_F(ObjectLists, FreeReadsTheListAgainAfterEachRelease)
{
  // what each member's Free does to the same list
  enum Act { NONE, REMOVE_NEXT_BUT_ONE, REMOVE_FIRST, REMOVE_SELF, FREE_LIST, ADD_NEW };
  // The field made is the number of objects the case creates in total, 5 where a Free adds one to
  // the four listed.
  struct Case { const char *what; std::vector<Act> acts; int64_t made; };
  const Case cases[] = {
    {"plain", {NONE, NONE, NONE, NONE}, 4},
    {"members remove later members", {REMOVE_NEXT_BUT_ONE, REMOVE_NEXT_BUT_ONE, NONE, NONE}, 4},
    {"members remove released members", {NONE, REMOVE_FIRST, REMOVE_FIRST, NONE}, 4},
    {"members remove themselves", {REMOVE_SELF, NONE, REMOVE_SELF, REMOVE_SELF}, 4},
    {"a member frees the whole list", {NONE, FREE_LIST, NONE, NONE}, 4},
    {"a member adds a new member", {ADD_NEW, NONE, NONE, NONE}, 5},
  };
  for (const Case &c : cases) {
    // The vector made grows over all cases, so this marks where the current one starts.
    const size_t before = made.size();
    std::vector<YObject *> m;
    // Sized once and never resized, because members keep pointers to its elements. It also has to
    // outlive the free call, which runs them.
    std::vector<std::function<void()>> acts(c.acts.size());
    for (size_t i = 0; i < c.acts.size(); i++) {
      YObject *o = New();
      m.push_back(o);
      _YLst_ObjectAdd(&X, &X_Count, o);
      ((M_Object *)o)->OnFree = &acts[i];
    }
    // A second pass, because an act may refer to a member that did not exist yet while the list
    // was being filled.
    for (size_t i = 0; i < c.acts.size(); i++) {
      // Member 0 targets member 2 and member 1 targets member 3; the last two have no such
      // neighbour and get null.
      YObject *self = m[i], *later = i + 2 < m.size() ? m[i + 2] : nullptr;
      switch (c.acts[i]) {
      case NONE: break;
      case REMOVE_NEXT_BUT_ONE: acts[i] = [this, later] { if (later) YLst_ObjectRemove(&X, &X_Count, later); }; break;
      case REMOVE_FIRST: acts[i] = [this, &m] { YLst_ObjectRemove(&X, &X_Count, m[0]); }; break;
      case REMOVE_SELF: acts[i] = [this, self] { YLst_ObjectRemove(&X, &X_Count, self); }; break;
      case FREE_LIST: acts[i] = [this] { YLst_ObjectsFree(&X, &X_Count); }; break;
      // The added object has no OnFree, so its own release adds nothing and freeing comes to an
      // end.
      case ADD_NEW: acts[i] = [this] { _YLst_ObjectAdd(&X, &X_Count, New()); }; break;
      }
    }
    YLst_ObjectsFree(&X, &X_Count); // the sanitizer run catches a second release of the array
    EXPECT_EQ(X, nullptr) << c.what;
    EXPECT_EQ(X_Count, 0) << c.what;
    EXPECT_EQ((int64_t)(made.size() - before), c.made) << c.what;
    // Covers members added during the free as well: each must be destroyed exactly once, whichever
    // act reached it first.
    for (size_t i = before; i < made.size(); i++)
      EXPECT_EQ(_Destroyed(made[i]), 1) << c.what << ", member " << i - before;
  }
}

TEST_F(ObjectLists, FreeAAnnouncesUnheldMembers)
{
  YObject *a = New("held"), *b = New("unheld");
  _YLst_ObjectAddA(&X, &X_Count, &X_CountAllocated, 4, a);
  _YLst_ObjectAddA(&X, &X_Count, &X_CountAllocated, 4, b);
  // Simulates an entry whose reference was lost. Only this one is announced, and both are still
  // destroyed.
  b->RefCnt = 0;
  CaptureStdout();
  YLst_ObjectsFreeA(&X, &X_Count, &X_CountAllocated);
  EXPECT_EQ(DiagWithoutLineNumbers(GetCapturedStdout()),
            std::string("YLst_ObjectsFreeA() ObjectList.cpp:#  ") + YCodeGreen + "Freeing" + YCodeNormal + " unheld\n");
  EXPECT_EQ(X, nullptr);
  EXPECT_EQ(X_Count, 0);
  EXPECT_EQ(X_CountAllocated, 0);
  EXPECT_EQ(_Destroyed(a) + _Destroyed(b), 2);
}

TEST_F(ObjectLists, LookupByName)
{
  YObject *unnamed = New(), *a = New("a"), *b1 = New("b"), *b2 = New("b");
  // A plain local array without references. The unnamed and null entries come first, so a search
  // has to step over them, and of the two objects named b the first wins, at index 3.
  YObject *list[] = {unnamed, nullptr, a, b1, b2};
  struct Case { const char *name; int64_t index; YObject *object; };
  const Case cases[] = {{"a", 2, a}, {"b", 3, b1}, {"c", -1, nullptr}, {"", -1, nullptr}, {nullptr, -1, nullptr}};
  for (const Case &c : cases) {
    EXPECT_EQ(YLst_ObjectIndexByName(list, 5, c.name), c.index) << (c.name ? c.name : "null");
    EXPECT_EQ(YLst_ObjectByName(list, 5, c.name), c.object) << (c.name ? c.name : "null");
  }
  EXPECT_EQ(YLst_ObjectIndexByName(list, 0, "a"), -1);
  EXPECT_EQ(YLst_ObjectByName(nullptr, 5, "a"), nullptr);
}

TEST_F(ObjectLists, SortInPlace)
{
  YObject *c = New("c"), *a = New("a"), *b = New("b");
  YObject *list[] = {c, a, b};
  YObjectList l = {list, 3};
  // The comparator receives the addresses of the entries, not the objects, hence the double
  // dereference.
  auto byName = [](const void *x, const void *y) {
    return strcmp((*(YObject *const *)x)->Name, (*(YObject *const *)y)->Name);
  };
  YLst_ObjectsSort_s(&l, byName);
  EXPECT_EQ(std::vector<YObject *>(list, list + 3), (std::vector<YObject *>{a, b, c}));
  // A count of -1 must make the sort return without touching the array, with or without a
  // comparator.
  YObjectList none = {list, -1};
  YLst_ObjectsSort_s(&none, nullptr);
  YLst_ObjectsSort_s(&none, byName);
}

TEST(ObjectListRecords, AnnounceAndBehaveLikeRecordLists)
{
  void *X = nullptr;
  int64_t X_Count = 0;
  const std::string implementMe = std::string(YCodeYellow) + "IMPLEMENT ME" + YCodeNormal + "\n";
  CaptureStdout();
  // Even the call that fails on the empty list prints its notice, so four calls give four lines
  // below.
  EXPECT_EQ(YLst_StructWithObjectsRemoveByIndex(&X, &X_Count, 8, 0), YRES_EMPTY_LIST);
  // The add returns the address of the new 8-byte record; seven characters and the terminating
  // zero fill it exactly.
  memcpy(YLst_StructWithObjectsAdd(&X, &X_Count, 8), "first..", 8);
  memcpy(YLst_StructWithObjectsAdd(&X, &X_Count, 8), "second.", 8);
  EXPECT_EQ(YLst_StructWithObjectsRemoveByIndex(&X, &X_Count, 8, 1), 1);
  EXPECT_EQ(DiagWithoutLineNumbers(GetCapturedStdout()),
            "YLst_StructWithObjectsRemoveByIndex() ObjectList.cpp:#  " + implementMe +
                "YLst_StructWithObjectsAdd() ObjectList.cpp:#  " + implementMe +
                "YLst_StructWithObjectsAdd() ObjectList.cpp:#  " + implementMe +
                "YLst_StructWithObjectsRemoveByIndex() ObjectList.cpp:#  " + implementMe);
  ASSERT_EQ(X_Count, 1);
  EXPECT_STREQ((const char *)X, "first..");
  // This test runs without the fixture, so it has to free the array itself.
  free(X);
}
