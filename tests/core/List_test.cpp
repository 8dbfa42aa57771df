/*
 * Checks the growable arrays of ycore.h, which have no list object: the holder keeps a bare
 * pointer, a count and, for the step functions, an allocated size, and passes their addresses to
 * each change. Exact functions resize the array to the count, step functions keep spare room, and
 * the NoRealloc ones leave the memory alone. The tests go from plain elements to records of a
 * given size, then to backup and restore, remapping tables and index comparison. A count or step
 * that can't be used for growing costs the holder its array, which is released and reset to null
 * and 0.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore.h"
#include "core/DiagText.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// One list of any family: the variables a holder keeps, released at the end.
template <class T, class N = int64_t>
struct List {
  // The list functions may replace or release this array, so a copy of the pointer is stale after
  // a call that resizes. It must come from malloc, calloc or realloc, since the destructor calls
  // free. N is int32_t for the functions ending in _i32.
  T *X = nullptr;
  N X_Count = 0;
  N X_CountAllocated = 0;
  ~List() { free(X); }
  // An emptied list has a null array, which gives an empty vector here.
  std::vector<T> Items() const { return X ? std::vector<T>(X, X + X_Count) : std::vector<T>(); }
};

// The four element families that share Add, Insert, Remove and RemoveByIndex.
struct PointerFamily {
  using T = void *;
  // Made-up addresses: the lists compare and move them and nothing reads through them.
  static T V(int v) { return (void *)(intptr_t)(0x1000 + v); }
  static int Add(T **l, int64_t *c, T v) { return YLst_PointerAdd(l, c, v); }
  static int Insert(T **l, int64_t *c, int64_t p, T v) { return YLst_PointerInsert(l, c, p, v); }
  static int64_t Remove(T **l, int64_t *c, T v) { return YLst_PointerRemove(l, c, v); }
  static int64_t RemoveByIndex(T **l, int64_t *c, int64_t i) { return YLst_PointerRemoveByIndex(l, c, i); }
};
struct IndexFamily {
  using T = int64_t;
  // Above 32 bits, so an element cut to 32 bits on the way would no longer compare equal.
  static T V(int v) { return 5000000000LL + v; }
  static int Add(T **l, int64_t *c, T v) { return YLst_IndexAdd(l, c, v); }
  static int Insert(T **l, int64_t *c, int64_t p, T v) { return YLst_IndexInsert(l, c, p, v); }
  static int64_t Remove(T **l, int64_t *c, T v) { return YLst_IndexRemove(l, c, v); }
  static int64_t RemoveByIndex(T **l, int64_t *c, int64_t i) { return YLst_IndexRemoveByIndex(l, c, i); }
};
struct IntFamily {
  using T = int32_t;
  // Negative and outside the 16-bit range, which would show a wrong element size or a lost sign.
  static T V(int v) { return -70000 + v; }
  static int Add(T **l, int64_t *c, T v) { return YLst_IntAdd(l, c, v); }
  static int Insert(T **l, int64_t *c, int64_t p, T v) { return YLst_IntInsert(l, c, p, v); }
  static int64_t Remove(T **l, int64_t *c, T v) { return YLst_IntRemove(l, c, v); }
  static int64_t RemoveByIndex(T **l, int64_t *c, int64_t i) { return YLst_IntRemoveByIndex(l, c, i); }
};
struct Int16Family {
  using T = int16_t;
  // Negative and too large for one byte, for the same reason.
  static T V(int v) { return (int16_t)(-300 + v); }
  static int Add(T **l, int64_t *c, T v) { return YLst_Int16Add(l, c, v); }
  static int Insert(T **l, int64_t *c, int64_t p, T v) { return YLst_Int16Insert(l, c, p, v); }
  static int64_t Remove(T **l, int64_t *c, T v) { return YLst_Int16Remove(l, c, v); }
  static int64_t RemoveByIndex(T **l, int64_t *c, int64_t i) { return YLst_Int16RemoveByIndex(l, c, i); }
};

// Carries no state; it lets the tests below be compiled and run once for each family, with F
// standing for the family's functions.
template <class F>
class ExactFamilies : public testing::Test {};
using Families = testing::Types<PointerFamily, IndexFamily, IntFamily, Int16Family>;
TYPED_TEST_SUITE(ExactFamilies, Families);

} // namespace

TYPED_TEST(ExactFamilies, AddAndRemoveKeepExactlyCountElements)
{
  using F = TypeParam;
  List<typename F::T> l;
  ASSERT_EQ(F::Add(&l.X, &l.X_Count, F::V(1)), 0);
  ASSERT_NE(l.X, nullptr);
  EXPECT_EQ(l.X_Count, 1);
  for (int v = 2; v <= 4; v++)
    ASSERT_EQ(F::Add(&l.X, &l.X_Count, F::V(v)), 0);
  EXPECT_EQ(l.Items(), (std::vector<typename F::T>{F::V(1), F::V(2), F::V(3), F::V(4)}));

  // Remove returns the index the element had: V(3) sits at index 2.
  EXPECT_EQ(F::Remove(&l.X, &l.X_Count, F::V(3)), 2);
  EXPECT_EQ(F::Remove(&l.X, &l.X_Count, F::V(9)), YRES_NOT_FOUND);
  EXPECT_EQ(F::RemoveByIndex(&l.X, &l.X_Count, 0), 0);
  EXPECT_EQ(l.Items(), (std::vector<typename F::T>{F::V(2), F::V(4)}));
  // V(4) moves down to index 0 once V(2) is gone, so both removals return 0.
  EXPECT_EQ(F::Remove(&l.X, &l.X_Count, F::V(2)), 0);
  EXPECT_EQ(F::Remove(&l.X, &l.X_Count, F::V(4)), 0);
  EXPECT_EQ(l.X, nullptr) << "the last removal releases the array";
  EXPECT_EQ(l.X_Count, 0);
  // An empty list has its own result, distinct from an element that isn't in a filled list.
  EXPECT_EQ(F::Remove(&l.X, &l.X_Count, F::V(4)), YRES_EMPTY_LIST);
  EXPECT_EQ(F::RemoveByIndex(&l.X, &l.X_Count, 0), YRES_EMPTY_LIST);
}

TYPED_TEST(ExactFamilies, InsertPositions)
{
  using F = TypeParam;
  using T = typename F::T;
  const T A = F::V(1), B = F::V(2), X = F::V(9);
  struct Case { std::vector<T> before; int64_t position; std::vector<T> after; };
  // A negative position means count - 1, whatever its size: with two elements both -1 and -7 give
  // index 1. In an empty list that would be -1, so it becomes 0. Positions past the end are cut to
  // the count.
  const Case cases[] = {
    {{A, B}, -1, {A, X, B}},     // before the current last element
    {{A, B}, -7, {A, X, B}},
    {{A, B}, 5, {A, B, X}},      // beyond the count appends
    {{A, B}, 2, {A, B, X}},
    {{A, B}, 0, {X, A, B}},
    {{A, B}, 1, {A, X, B}},
    {{}, -1, {X}},               // negative into an empty list: position 0
    {{}, 3, {X}},
  };
  for (const Case &c : cases) {
    List<T> l;
    for (T v : c.before)
      F::Add(&l.X, &l.X_Count, v);
    EXPECT_EQ(F::Insert(&l.X, &l.X_Count, c.position, X), 0);
    EXPECT_EQ(l.Items(), c.after) << "position " << c.position;
  }
}

TYPED_TEST(ExactFamilies, CorruptCountReleasesTheArray)
{
  using F = TypeParam;
  for (int insert = 0; insert < 2; insert++) {
    List<typename F::T> l;
    F::Add(&l.X, &l.X_Count, F::V(1));
    F::Add(&l.X, &l.X_Count, F::V(2));
    // The two elements are still allocated, but -3 can't be turned into a size. The function frees
    // the array and resets pointer and count, so the holder must not use an old copy of the
    // pointer afterwards.
    l.X_Count = -3;
    int result = insert ? F::Insert(&l.X, &l.X_Count, 0, F::V(3)) : F::Add(&l.X, &l.X_Count, F::V(3));
    EXPECT_EQ(result, YRES_NO_MEMORY);
    EXPECT_EQ(l.X, nullptr); // released (the sanitizer run sees a leak otherwise)
    EXPECT_EQ(l.X_Count, 0);
  }
}

TYPED_TEST(ExactFamilies, RemoveByIndexChecksTheIndex)
{
  using F = TypeParam;
  List<typename F::T> l;
  F::Add(&l.X, &l.X_Count, F::V(1));
  F::Add(&l.X, &l.X_Count, F::V(2));
  // Unlike Insert, removal doesn't adjust a bad index. 2 equals the count and is already outside;
  // the array and the count stay as they were.
  for (int64_t index : {-1LL, 2LL, 100LL})
    EXPECT_EQ(F::RemoveByIndex(&l.X, &l.X_Count, index), YRES_OUT_OF_RANGE) << index;
  EXPECT_EQ(l.X_Count, 2);
  EXPECT_EQ(F::RemoveByIndex(&l.X, &l.X_Count, 1), 1);
  EXPECT_EQ(l.Items(), (std::vector<typename F::T>{F::V(1)}));
}

TEST(ListStep, PointerAddAGrowsByTheStep)
{
  List<void *> l;
  // Only the addresses are used, as 40 distinct elements.
  int stuff[40];
  for (int i = 0; i < 33; i++) {
    ASSERT_EQ(YLst_PointerAddA(&l.X, &l.X_Count, &l.X_CountAllocated, 16, &stuff[i]), 0);
    // The array grows when count equals allocated: add 17 takes it from 16 to 32 and add 33 from
    // 32 to 48.
    int64_t expected = i < 16 ? 16 : i < 32 ? 32 : 48;
    EXPECT_EQ(l.X_CountAllocated, expected) << "after add " << i + 1;
    EXPECT_EQ(l.X_Count, i + 1);
  }
  for (int i = 0; i < 33; i++)
    EXPECT_EQ(l.X[i], &stuff[i]);

  // removal from a step list shrinks it to the count
  EXPECT_EQ(YLst_PointerRemoveA(&l.X, &l.X_Count, &l.X_CountAllocated, &stuff[0]), 0);
  EXPECT_EQ(l.X_Count, 32);
  // The allocated size falls from 48 to 32, the new count, and not to the next multiple of the
  // step by rule: 32 is both here.
  EXPECT_EQ(l.X_CountAllocated, 32);
  EXPECT_EQ(l.X[0], &stuff[1]);
  EXPECT_EQ(YLst_PointerRemoveA(&l.X, &l.X_Count, &l.X_CountAllocated, &stuff[39]), YRES_NOT_FOUND);
  // Takes the first element until none is left. The count is tested before X[0] is read, as the
  // last removal leaves X null.
  while (l.X_Count)
    YLst_PointerRemoveA(&l.X, &l.X_Count, &l.X_CountAllocated, l.X[0]);
  EXPECT_EQ(l.X, nullptr);
  EXPECT_EQ(l.X_CountAllocated, 0);
  EXPECT_EQ(YLst_PointerRemoveA(&l.X, &l.X_Count, &l.X_CountAllocated, &stuff[0]), YRES_EMPTY_LIST);
}

TEST(ListStep, OtherStepFamiliesGrowTheSameWay)
{
  List<int64_t> i64;
  List<int32_t, int32_t> i32;
  List<void *> ins;
  for (int i = 0; i < 5; i++) {
    ASSERT_EQ(YLst_IndexAddA(&i64.X, &i64.X_Count, &i64.X_CountAllocated, 4, i), 0);
    ASSERT_EQ(YLst_Int32AddA_i32(&i32.X, &i32.X_Count, &i32.X_CountAllocated, 4, i), 0);
    // Inserting at position 0 shifts the earlier elements up, so 1 to 5 end in reverse order.
    ASSERT_EQ(YLst_PointerInsertA(&ins.X, &ins.X_Count, &ins.X_CountAllocated, 4, 0, (void *)(intptr_t)(i + 1)), 0);
  }
  // Five elements at step 4 need two steps: 4, then 8 at the fifth.
  EXPECT_EQ(i64.X_CountAllocated, 8);
  EXPECT_EQ(i32.X_CountAllocated, 8);
  EXPECT_EQ(ins.X_CountAllocated, 8);
  EXPECT_EQ(i64.Items(), (std::vector<int64_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(i32.Items(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(ins.Items(), (std::vector<void *>{(void *)5, (void *)4, (void *)3, (void *)2, (void *)1}));
}

TEST(ListStep, BadStepsAndCountsEmptyTheList)
{
  struct Case { const char *what; int64_t count, allocated, step; };
  // In the last three rows count equals allocated, so the add has to grow and the step matters.
  // The sum 4 + INT64_MAX doesn't fit in 64 bits.
  const Case cases[] = {
    {"negative count", -1, 4, 4},
    {"step 0 when full", 4, 4, 0},
    {"negative step when full", 4, 4, -2},
    {"count plus step overflows", 4, 4, INT64_MAX},
  };
  for (const Case &c : cases) {
    List<void *> l;
    // Real memory, so that the refused add has an array to release.
    l.X = (void **)calloc(4, sizeof(void *));
    l.X_Count = c.count;
    l.X_CountAllocated = c.allocated;
    EXPECT_EQ(YLst_PointerAddA(&l.X, &l.X_Count, &l.X_CountAllocated, c.step, nullptr), YRES_NO_MEMORY) << c.what;
    EXPECT_EQ(l.X, nullptr) << c.what;
    EXPECT_EQ(l.X_Count, 0) << c.what;
    EXPECT_EQ(l.X_CountAllocated, 0) << c.what;
  }
  // with room left the step is not needed
  List<void *> l;
  // This allocates four slots, so the next add finds one free and accepts step 0.
  YLst_PointerAddA(&l.X, &l.X_Count, &l.X_CountAllocated, 4, nullptr);
  EXPECT_EQ(YLst_PointerAddA(&l.X, &l.X_Count, &l.X_CountAllocated, 0, nullptr), 0);
  EXPECT_EQ(l.X_Count, 2);
  // 32-bit counts overflow sooner
  List<void *, int32_t> s;
  EXPECT_EQ(YLst_PointerAddAChk_i32(&s.X, &s.X_Count, &s.X_CountAllocated, 2, (void *)1), YRES_DONE);
  EXPECT_EQ(YLst_PointerAddAChk_i32(&s.X, &s.X_Count, &s.X_CountAllocated, 2, (void *)2), YRES_DONE);
  // Both slots are in use and 2 + INT32_MAX doesn't fit the 32-bit count. The 64-bit form would
  // have room for that sum.
  EXPECT_EQ(YLst_PointerAddAChk_i32(&s.X, &s.X_Count, &s.X_CountAllocated, INT32_MAX, (void *)3), YRES_NO_MEMORY);
  EXPECT_EQ(s.X, nullptr);
}

TEST(ListChk, PresentElementsAreNotAddedAgain)
{
  void *p[5] = {(void *)0x10, (void *)0x20, (void *)0x30, (void *)0x40, (void *)0x50};

  List<void *> a;
  // The step form returns YRES_DONE for a new element and the index for one already there, so a
  // first element found again, with index 0, can be told from an added one.
  for (int i = 0; i < 4; i++)
    ASSERT_EQ(YLst_PointerAddAChk(&a.X, &a.X_Count, &a.X_CountAllocated, 16, p[i]), YRES_DONE);
  EXPECT_EQ(YLst_PointerAddAChk(&a.X, &a.X_Count, &a.X_CountAllocated, 16, p[3]), 3);
  EXPECT_EQ(a.X_Count, 4);
  EXPECT_EQ(YLst_PointerAddAChk(&a.X, &a.X_Count, &a.X_CountAllocated, 16, p[4]), YRES_DONE);
  EXPECT_EQ(a.X_Count, 5);

  List<void *> e;
  List<void *, int32_t> e32;
  List<int64_t> x;
  for (int i = 0; i < 3; i++) {
    // The exact form returns 0 for a new element instead. The repeats below therefore use elements
    // at index 2 and 1, whose results differ from 0.
    EXPECT_EQ(YLst_PointerAddChk(&e.X, &e.X_Count, p[i]), 0);
    EXPECT_EQ(YLst_PointerAddChk_i32(&e32.X, &e32.X_Count, p[i]), 0);
    EXPECT_EQ(YLst_IndexAddChk(&x.X, &x.X_Count, 100 + i), 0);
  }
  EXPECT_EQ(YLst_PointerAddChk(&e.X, &e.X_Count, p[2]), 2);
  EXPECT_EQ(YLst_PointerAddChk_i32(&e32.X, &e32.X_Count, p[1]), 1);
  EXPECT_EQ(YLst_IndexAddChk(&x.X, &x.X_Count, 102), 2);
  // Three lists of three: the repeated adds left the counts alone.
  EXPECT_EQ(e.X_Count + e32.X_Count + x.X_Count, 9);

  List<int64_t> xa;
  EXPECT_EQ(YLst_IndexAddAChk(&xa.X, &xa.X_Count, &xa.X_CountAllocated, 8, 7), YRES_DONE);
  EXPECT_EQ(YLst_IndexAddAChk(&xa.X, &xa.X_Count, &xa.X_CountAllocated, 8, 7), 0);
  EXPECT_EQ(xa.X_Count, 1);
}

TEST(ListRemove, NoReallocKeepsTheMemory)
{
  List<int64_t> l;
  for (int64_t v : {10, 20, 30})
    YLst_IndexAdd(&l.X, &l.X_Count, v);
  int64_t *memory = l.X;
  // The list goes from 10, 20, 30 to 20, 30, and index 1 then names 30.
  EXPECT_EQ(YLst_IndexRemoveNoRealloc(&l.X, &l.X_Count, 10), 0);
  EXPECT_EQ(YLst_IndexRemoveByIndexNoRealloc(&l.X, &l.X_Count, 1), 1);
  EXPECT_EQ(l.X, memory);
  EXPECT_EQ(l.Items(), (std::vector<int64_t>{20}));
  EXPECT_EQ(YLst_IndexRemoveNoRealloc(&l.X, &l.X_Count, 99), YRES_NOT_FOUND);
  // The count drops to 0 and the array stays allocated; it still belongs to the holder, whose
  // destructor frees it.
  EXPECT_EQ(YLst_IndexRemoveNoRealloc(&l.X, &l.X_Count, 20), 0);
  EXPECT_EQ(l.X, memory) << "even the last removal keeps the array";
  EXPECT_EQ(YLst_IndexRemoveNoRealloc(&l.X, &l.X_Count, 20), YRES_EMPTY_LIST);
  // A negative count is searched as a list without elements: the result is YRES_NOT_FOUND rather
  // than YRES_EMPTY_LIST, and nothing is released.
  l.X_Count = -1;
  EXPECT_EQ(YLst_IndexRemoveNoRealloc(&l.X, &l.X_Count, 20), YRES_NOT_FOUND);

  List<void *> p;
  YLst_PointerAdd(&p.X, &p.X_Count, (void *)1);
  YLst_PointerAdd(&p.X, &p.X_Count, (void *)2);
  void **pm = p.X;
  EXPECT_EQ(YLst_PointerRemoveByIndexNoRealloc(&p.X, &p.X_Count, 0), 0);
  EXPECT_EQ(YLst_PointerRemoveByIndexNoRealloc(&p.X, &p.X_Count, 3), YRES_OUT_OF_RANGE);
  EXPECT_EQ(p.X, pm);
  EXPECT_EQ(p.Items(), (std::vector<void *>{(void *)2}));

  List<void *, int32_t> p32;
  YLst_PointerAdd_i32(&p32.X, &p32.X_Count, (void *)1);
  // A failed search leaves the exact list as it is; the removal after it takes the last element
  // and releases the array.
  EXPECT_EQ(YLst_PointerRemove_i32(&p32.X, &p32.X_Count, (void *)2), YRES_NOT_FOUND);
  EXPECT_EQ(YLst_PointerRemove_i32(&p32.X, &p32.X_Count, (void *)1), 0);
  EXPECT_EQ(p32.X, nullptr);
}

TEST(ListLookup, GetIndexAndCount)
{
  void *a = (void *)0xa, *b = (void *)0xb;
  void *ptrs[] = {a, b, a, a};
  const int64_t idx[] = {4, -1, 4};
  const int32_t i32[] = {7, 8, 9};
  EXPECT_EQ(YLst_PointerGetIndex(ptrs, 4, b), 1);
  // The count limits the search: b is at index 1, outside the first element.
  EXPECT_EQ(YLst_PointerGetIndex(ptrs, 1, b), YRES_NOT_FOUND);
  EXPECT_EQ(YLst_PointerGetCount(ptrs, 4, a), 3);
  // A negative count gives 0 matches and the array isn't searched.
  EXPECT_EQ(YLst_PointerGetCount(ptrs, -2, a), 0);
  // Of two equal elements the first index is returned.
  EXPECT_EQ(YLst_IndexGetIndex(idx, 3, 4), 0);
  EXPECT_EQ(YLst_IndexGetIndex(idx, 3, -1), 1);
  EXPECT_EQ(YLst_IndexGetIndex(idx, 0, 4), YRES_NOT_FOUND);
  EXPECT_EQ(YLst_Int32GetIndex(i32, 3, 9), 2);
  // A null array counts as empty even with a count of 3.
  EXPECT_EQ(YLst_Int32GetIndex(nullptr, 3, 9), YRES_NOT_FOUND);
}

TEST(ListFree, PointersFreeReleasesEveryElement)
{
  List<void *> l;
  YLst_PointerAdd(&l.X, &l.X_Count, strdup("one"));
  // A null element in the middle must not end the loop, or the block after it would leak. The
  // elements must come from malloc or strdup, since they are freed one by one.
  YLst_PointerAdd(&l.X, &l.X_Count, nullptr);
  YLst_PointerAdd(&l.X, &l.X_Count, malloc(10));
  YLst_PointersFree(&l.X, &l.X_Count); // the sanitizer run checks for leaks
  EXPECT_EQ(l.X, nullptr);
  EXPECT_EQ(l.X_Count, 0);
}

// Records: four bytes each, named by a letter so that lists read as strings.
namespace {
// Plain bytes without padding, so records can be copied and compared with memcpy and memcmp. The
// letter is in c[0]; the other three bytes matter only where a test clears or compares whole
// records.
struct Rec {
  char c[4];
};
std::string _Letters(const void *list, int64_t count)
{
  std::string s;
  for (int64_t i = 0; i < count; i++)
    s += static_cast<const Rec *>(list)[i].c[0];
  return s;
}
// Keeps the array as void *, because the record functions take a void ** and the record size with
// each call.
struct RecList {
  void *X = nullptr;
  int64_t X_Count = 0, X_CountAllocated = 0;
  ~RecList() { free(X); }
  std::string Letters() const { return _Letters(X, X_Count); }
};
} // namespace

// Appends one record per letter. The returned pointer leads into the array and is good until the
// next call that may move it, so the letter is written at once. ASSERT_NE returns from the
// function, which therefore has to be void.
void _Fill(RecList &l, const char *letters)
{
  for (const char *p = letters; *p; p++) {
    Rec *r = (Rec *)YLst_StructAdd(&l.X, &l.X_Count, sizeof(Rec));
    ASSERT_NE(r, nullptr);
    r->c[0] = *p;
  }
}

TEST(ListStruct, ExactAddAndInsert)
{
  RecList l;
  _Fill(l, "abc");
  // Position -1 follows the element lists: 3 - 1 = 2, before 'c'.
  Rec *r = (Rec *)YLst_StructInsert(&l.X, &l.X_Count, sizeof(Rec), -1);
  r->c[0] = 'X';
  EXPECT_EQ(l.Letters(), "abXc");
  // Two records at position 1. The result points to the first of them and the second follows
  // directly.
  r = (Rec *)YLst_StructsInsert(&l.X, &l.X_Count, sizeof(Rec), 2, 1);
  r[0].c[0] = 'Y', r[1].c[0] = 'Z';
  EXPECT_EQ(l.Letters(), "aYZbXc");
  r = (Rec *)YLst_StructAddClr(&l.X, &l.X_Count, sizeof(Rec));
  EXPECT_EQ(memcmp(r, "\0\0\0\0", 4), 0);
  EXPECT_EQ(l.X_Count, 7);
  // No records, or a record size of 0, gives null but keeps the list, in contrast to a corrupt
  // count, where null comes with a released array.
  EXPECT_EQ(YLst_StructsInsert(&l.X, &l.X_Count, sizeof(Rec), 0, 1), nullptr);
  EXPECT_EQ(YLst_StructAdd(&l.X, &l.X_Count, 0), nullptr);
  EXPECT_EQ(l.X_Count, 7);

  List<Rec, int32_t> s;
  ((Rec *)YLst_StructAdd_i32((void **)&s.X, &s.X_Count, sizeof(Rec)))->c[0] = 'q';
  ((Rec *)YLst_StructInsert_i32((void **)&s.X, &s.X_Count, sizeof(Rec), 0))->c[0] = 'p';
  ((Rec *)YLst_StructInsert_i32((void **)&s.X, &s.X_Count, sizeof(Rec), 9))->c[0] = 'r';
  EXPECT_EQ(_Letters(s.X, s.X_Count), "pqr");
}

TEST(ListStruct, CorruptCountReleasesTheArray)
{
  RecList l;
  _Fill(l, "ab");
  // Null alone doesn't tell the caller that the array is gone; the pointer and the count do.
  l.X_Count = -1;
  EXPECT_EQ(YLst_StructInsert(&l.X, &l.X_Count, sizeof(Rec), 0), nullptr);
  EXPECT_EQ(l.X, nullptr);
  EXPECT_EQ(l.X_Count, 0);
}

TEST(ListStruct, StepAppends)
{
  RecList l;
  Rec *r = (Rec *)YLst_StructAddA(&l.X, &l.X_Count, &l.X_CountAllocated, 3, sizeof(Rec));
  r->c[0] = 'a';
  EXPECT_EQ(l.X_CountAllocated, 3);
  r = (Rec *)YLst_StructAddAClr(&l.X, &l.X_Count, &l.X_CountAllocated, 3, sizeof(Rec));
  EXPECT_EQ(memcmp(r, "\0\0\0\0", 4), 0);
  r->c[0] = 'b';
  YLst_StructAddA(&l.X, &l.X_Count, &l.X_CountAllocated, 3, sizeof(Rec));
  // The fourth record finds 3 of 3 in use, and one more step makes 6.
  YLst_StructAddA(&l.X, &l.X_Count, &l.X_CountAllocated, 3, sizeof(Rec));
  EXPECT_EQ(l.X_Count, 4);
  EXPECT_EQ(l.X_CountAllocated, 6);
}

TEST(ListStruct, AddAClrNewClearsEachNewStep)
{
  RecList l;
  Rec *r = (Rec *)YLst_StructAddAClrNew(&l.X, &l.X_Count, &l.X_CountAllocated, 4, sizeof(Rec));
  EXPECT_EQ(l.X_CountAllocated, 4);
  const Rec zero = {};
  // Reads past the count of 1 on purpose: the four slots are allocated, and the function cleared
  // the whole step, not just the record it returned.
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(memcmp((Rec *)l.X + i, &zero, 4), 0) << "record " << i << " of the first step";
  memset(r, 'a', 4);
  // 'b' to 'd' use the cleared slots and 'e' makes the list grow from 4 to 8, which must keep the
  // earlier records.
  for (int i = 1; i < 5; i++)
    memset(YLst_StructAddAClrNew(&l.X, &l.X_Count, &l.X_CountAllocated, 4, sizeof(Rec)), 'a' + i, 4);
  EXPECT_EQ(l.X_CountAllocated, 8);
  EXPECT_EQ(l.Letters(), "abcde");
  // Slots 5 to 7 came with the second step and must be zero although no record was added there
  // yet.
  for (int i = 5; i < 8; i++)
    EXPECT_EQ(memcmp((Rec *)l.X + i, &zero, 4), 0) << "record " << i << " of the added step";
}

TEST(ListStruct, StepInsertMovesTheFollowingRecords)
{
  RecList l;
  for (const char *p = "abc"; *p; p++)
    ((Rec *)YLst_StructAddA(&l.X, &l.X_Count, &l.X_CountAllocated, 8, sizeof(Rec)))->c[0] = *p;
  void *memory = l.X;
  ((Rec *)YLst_StructInsertA(&l.X, &l.X_Count, &l.X_CountAllocated, 8, sizeof(Rec), 0))->c[0] = 'X';
  // Three of eight slots are in use, so the records move up by one within the same array.
  EXPECT_EQ(l.X, memory) << "spare room is used";
  EXPECT_EQ(l.Letters(), "Xabc");
  EXPECT_EQ(l.X_CountAllocated, 8);

  RecList first;
  ((Rec *)YLst_StructInsertA(&first.X, &first.X_Count, &first.X_CountAllocated, 5, sizeof(Rec), -1))->c[0] = 'q';
  EXPECT_EQ(first.X_CountAllocated, 5);
  EXPECT_EQ(first.Letters(), "q");
}

TEST(ListStruct, ChunkedInsertRoundsToTheStep)
{
  struct Case { int64_t count, allocated, n, position, newAllocated; const char *after; };
  // each list holds "abc..." up to count; the inserted records are "123..."
  const Case cases[] = {
    {0, 0, 3, 0, 8, "123"},                        // first allocation: n rounded up
    {0, 0, 9, 0, 16, "123456789"},
    {3, 8, 5, 1, 8, "a12345bc"},                   // fits exactly: no growth
    {7, 8, 5, 7, 16, "abcdefg12345"},              // count + n exceeds: rounded up
    {7, 8, 2, -1, 16, "abcdef12g"},
    {4, 8, 1, 99, 8, "abcd1"},
  };
  for (const Case &c : cases) {
    RecList l;
    // Rows with 0 allocated keep the null array, so the insert does the first allocation.
    if (c.allocated) {
      l.X = calloc((size_t)c.allocated, sizeof(Rec));
      l.X_CountAllocated = c.allocated;
      for (int64_t i = 0; i < c.count; i++)
        ((Rec *)l.X)[i].c[0] = (char)('a' + i);
      l.X_Count = c.count;
    }
    Rec *r = (Rec *)YLst_StructsInsertA(&l.X, &l.X_Count, &l.X_CountAllocated, 8, sizeof(Rec), c.n, c.position);
    ASSERT_NE(r, nullptr);
    for (int64_t i = 0; i < c.n; i++)
      r[i].c[0] = (char)('1' + i);
    EXPECT_EQ(l.X_CountAllocated, c.newAllocated) << c.after;
    EXPECT_EQ(l.Letters(), c.after);
  }
}

TEST(ListStruct, StructsAddAFitsExactly)
{
  RecList l;
  Rec *r = (Rec *)YLst_StructsAddA(&l.X, &l.X_Count, &l.X_CountAllocated, sizeof(Rec), 3);
  // Twelve bytes are three records, with the letter first in each.
  memcpy(r, "a\0\0\0b\0\0\0c\0\0\0", 12);
  EXPECT_EQ(l.X_Count, 3);
  EXPECT_EQ(l.X_CountAllocated, 3);
  // with room to spare nothing is allocated
  l.X = realloc(l.X, 10 * sizeof(Rec));
  // Must agree with the realloc before it, as the functions trust this number for the room they
  // have.
  l.X_CountAllocated = 10;
  void *memory = l.X;
  r = (Rec *)YLst_StructsAddA(&l.X, &l.X_Count, &l.X_CountAllocated, sizeof(Rec), 2);
  r[0].c[0] = 'd', r[1].c[0] = 'e';
  EXPECT_EQ(l.X, memory);
  EXPECT_EQ(l.X_CountAllocated, 10);
  // 5 + 6 = 11 exceeds 10. This form has no step, so it allocates 11 and no spare room.
  r = (Rec *)YLst_StructsAddA(&l.X, &l.X_Count, &l.X_CountAllocated, sizeof(Rec), 6);
  r[5].c[0] = 'k';
  EXPECT_EQ(l.X_Count, 11);
  EXPECT_EQ(l.X_CountAllocated, 11);
  // Of the six new records just the last, index 10, was given a letter. Indices 5 to 9 hold unset
  // bytes and are left out.
  EXPECT_EQ(l.Letters().substr(0, 5), "abcde");
  EXPECT_EQ(l.Letters()[10], 'k');
}

TEST(ListStruct, RemoveByIndex)
{
  RecList l;
  _Fill(l, "abcd");
  void *memory = l.X;
  EXPECT_EQ(YLst_StructRemoveByIndexNoRealloc(&l.X, &l.X_Count, sizeof(Rec), 0), 0);
  EXPECT_EQ(l.X, memory);
  // The record form returns 0 on success, not the index. Of "bcd", index 1 is 'c'.
  EXPECT_EQ(YLst_StructRemoveByIndex(&l.X, &l.X_Count, sizeof(Rec), 1), 0);
  // Two records are left, so index 2 is just past the end.
  EXPECT_EQ(YLst_StructRemoveByIndex(&l.X, &l.X_Count, sizeof(Rec), 2), YRES_OUT_OF_RANGE);
  EXPECT_EQ(l.Letters(), "bd");
  YLst_StructRemoveByIndex(&l.X, &l.X_Count, sizeof(Rec), 0);
  YLst_StructRemoveByIndex(&l.X, &l.X_Count, sizeof(Rec), 0);
  EXPECT_EQ(l.X, nullptr);
  EXPECT_EQ(YLst_StructRemoveByIndex(&l.X, &l.X_Count, sizeof(Rec), 0), YRES_EMPTY_LIST);
  EXPECT_EQ(YLst_StructRemoveByIndexNoRealloc(&l.X, &l.X_Count, sizeof(Rec), 0), YRES_EMPTY_LIST);
}

TEST(ListStruct, StructsRemove)
{
  struct Case { const char *what; std::vector<int64_t> indices; int64_t number; bool noIndices; const char *after; };
  // Indices name positions before the removal: 0, 2, 3 and 5 of "abcdef" leave 'b' and 'e'. An
  // index given twice removes one record, and one outside the list is skipped while the others
  // still apply. Without indices the number is cut from the end: 6 - 2 = 4 records stay, and 9
  // takes the whole list.
  const Case cases[] = {
    {"nothing", {}, 0, false, "abcdef"},
    {"two", {1, 3}, 2, false, "acef"},
    {"a run and the ends", {0, 2, 3, 5}, 4, false, "be"},
    {"no index list cuts the tail", {}, 2, true, "abcd"},
    {"all", {0, 1, 2, 3, 4, 5}, 6, false, ""},
    {"more than the count", {}, 9, true, ""},
    {"duplicate entry", {1, 1, 4}, 3, false, "acdf"},
    {"out of range entry", {2, 17, -3}, 3, false, "abdef"},
  };
  for (const Case &c : cases) {
    RecList l;
    _Fill(l, "abcdef");
    YLst_StructsRemove(&l.X, &l.X_Count, c.noIndices ? nullptr : c.indices.data(), c.number, sizeof(Rec));
    EXPECT_EQ(l.Letters(), c.after) << c.what;
    // An emptied list must also have given up its array.
    if (!*c.after) {
      EXPECT_EQ(l.X, nullptr) << c.what;
    }
  }
}

TEST(ListBackup, PointersRoundTrip)
{
  void *e[6] = {(void *)1, (void *)2, (void *)3, (void *)4, (void *)5, (void *)6};
  List<void *> l, backup;
  for (void *p : e)
    YLst_PointerAdd(&l.X, &l.X_Count, p);
  const int64_t indices[] = {0, 2, 3};
  // The removed pointers are packed into a new array in index order. It has no count of its own,
  // so the caller must keep the 3 and the indices to restore it.
  YLst_IndicesBackupAndRemove(&l.X, &l.X_Count, indices, 3, &backup.X);
  EXPECT_EQ(l.Items(), (std::vector<void *>{e[1], e[4], e[5]}));
  ASSERT_NE(backup.X, nullptr);
  EXPECT_EQ(std::vector<void *>(backup.X, backup.X + 3), (std::vector<void *>{e[0], e[2], e[3]}));

  // The indices are positions in the restored list. Filling them in ascending order puts 1, 3 and
  // 4 back at 0, 2 and 3, with the kept elements between them.
  YLst_IndicesInsertFromBackup(&l.X, &l.X_Count, indices, 3, &backup.X);
  EXPECT_EQ(l.Items(), std::vector<void *>(e, e + 6));
  EXPECT_EQ(backup.X, nullptr) << "the backup is released";

  // unusable index lists change nothing
  const int64_t unsorted[] = {3, 1}, outside[] = {1, 6};
  // The pointer form doesn't sort: it refuses indices out of order, an index equal to the count,
  // and a number of 0. No backup is made, so the holder has nothing to free.
  YLst_IndicesBackupAndRemove(&l.X, &l.X_Count, unsorted, 2, &backup.X);
  YLst_IndicesBackupAndRemove(&l.X, &l.X_Count, outside, 2, &backup.X);
  YLst_IndicesBackupAndRemove(&l.X, &l.X_Count, indices, 0, &backup.X);
  EXPECT_EQ(l.X_Count, 6);
  EXPECT_EQ(backup.X, nullptr);

  // removing everything leaves null and 0; restoring brings it back
  const int64_t all[] = {0, 1, 2, 3, 4, 5};
  YLst_IndicesBackupAndRemove(&l.X, &l.X_Count, all, 6, &backup.X);
  EXPECT_EQ(l.X, nullptr);
  EXPECT_EQ(l.X_Count, 0);
  // Restoring into a null list has to allocate the array anew.
  YLst_IndicesInsertFromBackup(&l.X, &l.X_Count, all, 6, &backup.X);
  EXPECT_EQ(l.Items(), std::vector<void *>(e, e + 6));
}

TEST(ListBackup, RecordsWithUnsortedIndices)
{
  RecList l, backup;
  _Fill(l, "abcdef");
  int64_t indices[] = {4, 1};
  CaptureStdout();
  // The record form accepts indices out of order. It sorts the caller's own array in place, so
  // that array must be writable, and prints a message.
  YLst_StructsBackupAndRemove(&l.X, &l.X_Count, indices, 2, &backup.X, sizeof(Rec));
  EXPECT_EQ(DiagWithoutLineNumbers(GetCapturedStdout()),
            std::string("YLst_StructsBackupAndRemove() ListStruct.cpp:#  ") + YCodeYellow + "PIndices is not sorted" +
                YCodeNormal + "\n");
  EXPECT_EQ(indices[0], 1);
  EXPECT_EQ(indices[1], 4);
  EXPECT_EQ(l.Letters(), "acdf");
  // The backup follows the sorted indices 1 and 4, not the order 4, 1 that was passed in.
  EXPECT_EQ(_Letters(backup.X, 2), "be");

  // A second unsorted array, because the first has been sorted by now. Sorting gives 1 and 4
  // again, which pairs 'b' with 1 and 'e' with 4. The result 6 is the new count, 4 + 2.
  int64_t again[] = {4, 1};
  CaptureStdout();
  EXPECT_EQ(YLst_StructsInsertFromBackup(&l.X, &l.X_Count, again, 2, backup.X, sizeof(Rec)), 6);
  EXPECT_EQ(DiagWithoutLineNumbers(GetCapturedStdout()),
            std::string("YLst_StructsInsertFromBackup() ListStruct.cpp:#  ") + YCodeYellow +
                "PIndices is not sorted" + YCodeNormal + "\n");
  EXPECT_EQ(l.Letters(), "abcdef");
  // Unlike the pointer form, which takes the address of the backup and clears it, this one gets
  // the bare pointer; here the RecList destructor frees it.
  EXPECT_NE(backup.X, nullptr) << "the record backup stays with the caller";
}

TEST(ListBackup, RecordRunsAndEdges)
{
  struct Case { std::vector<int64_t> indices; const char *left, *saved; };
  // Covers a run at the start, a run at the end, a run followed by a single record, both ends, and
  // the whole list. Neighbouring indices and the stretch after the last index are where a block
  // move could go wrong.
  const Case cases[] = {
    {{0, 1, 2}, "def", "abc"},
    {{3, 4, 5}, "abc", "def"},
    {{1, 2, 4}, "adf", "bce"},
    {{0, 5}, "bcde", "af"},
    {{0, 1, 2, 3, 4, 5}, "", "abcdef"},
  };
  for (const Case &c : cases) {
    RecList l, backup;
    _Fill(l, "abcdef");
    // A copy, since the row is const and the function takes a writable index array that it may
    // sort.
    std::vector<int64_t> indices = c.indices;
    const int64_t n = (int64_t)indices.size();
    YLst_StructsBackupAndRemove(&l.X, &l.X_Count, indices.data(), n, &backup.X, sizeof(Rec));
    EXPECT_EQ(l.Letters(), c.left);
    EXPECT_EQ(_Letters(backup.X, n), c.saved);
    if (!*c.left) {
      EXPECT_EQ(l.X, nullptr);
    }
    // The same ascending indices serve both ways, and the result is the full count of 6 even when
    // the list was left null.
    EXPECT_EQ(YLst_StructsInsertFromBackup(&l.X, &l.X_Count, indices.data(), n, backup.X, sizeof(Rec)), 6);
    EXPECT_EQ(l.Letters(), "abcdef") << c.saved;
  }
}

TEST(ListBackup, RecordMessagesAndRefusals)
{
  struct Case { const char *what; std::vector<int64_t> indices; bool nullIndices; int64_t size; std::string out; };
  const std::string head = "YLst_StructsBackupAndRemove() ListStruct.cpp:#  ";
  // Sorting comes before the search for duplicates: 3, 1, 3 becomes 1, 3, 3 and prints both
  // messages. Index 6 in a list of six is refused without a message.
  const Case cases[] = {
    {"size 0", {1}, false, 0, head + YCodeRed + "PStructSize is 0" + YCodeNormal + "\n"},
    {"null indices", {}, true, sizeof(Rec), head + YCodeYellow + "IMPLEMENT ME" + YCodeNormal + "\n"},
    {"duplicate", {1, 3, 3}, false, sizeof(Rec),
     head + YCodeRed + "Duplicate index 3 in PIndices" + YCodeNormal + "\n"},
    {"unsorted duplicate", {3, 1, 3}, false, sizeof(Rec),
     head + YCodeYellow + "PIndices is not sorted" + YCodeNormal + "\n" + head + YCodeRed +
         "Duplicate index 3 in PIndices" + YCodeNormal + "\n"},
    {"outside the list", {2, 6}, false, sizeof(Rec), ""},
  };
  for (const Case &c : cases) {
    RecList l, backup;
    _Fill(l, "abcdef");
    std::vector<int64_t> indices = c.indices;
    CaptureStdout();
    YLst_StructsBackupAndRemove(&l.X, &l.X_Count, c.nullIndices ? nullptr : indices.data(), c.nullIndices ? 2 : (int64_t)indices.size(),
                                &backup.X, c.size);
    EXPECT_EQ(DiagWithoutLineNumbers(GetCapturedStdout()), c.out) << c.what;
    // The checks come before the first change, so a refused call leaves both the list and the
    // backup pointer alone.
    EXPECT_EQ(l.Letters(), "abcdef") << c.what << ": nothing removed";
    EXPECT_EQ(backup.X, nullptr) << c.what;
  }
}

TEST(ListBackup, RecordRestoreForms)
{
  RecList l;
  _Fill(l, "ab");
  const Rec saved[] = {{{'x'}}, {{'y'}}};
  // no index list appends the backup
  EXPECT_EQ(YLst_StructsInsertFromBackup(&l.X, &l.X_Count, nullptr, 2, saved, sizeof(Rec)), 4);
  EXPECT_EQ(l.Letters(), "abxy");
  // size 0 prints and changes nothing
  int64_t at[] = {0};
  CaptureStdout();
  // The list still holds four records: 0 here means that nothing was done and is not the count.
  EXPECT_EQ(YLst_StructsInsertFromBackup(&l.X, &l.X_Count, at, 1, saved, 0), 0);
  EXPECT_EQ(DiagWithoutLineNumbers(GetCapturedStdout()), std::string("YLst_StructsInsertFromBackup() ListStruct.cpp:#  ") +
                                                    YCodeRed + "PStructSize is 0" + YCodeNormal + "\n");
  // an index beyond the new count is refused
  int64_t beyond[] = {5};
  // Four records plus one make five, with valid positions 0 to 4, so 5 is refused.
  EXPECT_EQ(YLst_StructsInsertFromBackup(&l.X, &l.X_Count, beyond, 1, saved, sizeof(Rec)), 0);
  EXPECT_EQ(l.Letters(), "abxy");
  // a total of 0 gives 0
  RecList empty;
  EXPECT_EQ(YLst_StructsInsertFromBackup(&empty.X, &empty.X_Count, at, 0, saved, sizeof(Rec)), 0);
  EXPECT_EQ(empty.X, nullptr);
}

TEST(ListRemap, Tables)
{
  struct Case { bool deletion; int64_t count; std::vector<int64_t> indices; std::vector<int64_t> table; };
  // The table maps old index to new. Deleting 1 and 3 of five sends 0, 2, 4 to 0, 1, 2 and marks
  // the others -1; 9 is outside and has no effect. For adding, the indices are positions in the
  // enlarged list: with new elements at 0 and 2, the old 0, 1, 2 land on 1, 3, 4. New elements
  // behind the old ones change nothing.
  const Case cases[] = {
    {true, 5, {1, 3}, {0, -1, 1, -1, 2}},
    {true, 3, {0, 1, 2}, {-1, -1, -1}},
    {true, 4, {3, 9}, {0, 1, 2, -1}},
    {false, 3, {0, 2}, {1, 3, 4}},
    {false, 3, {3, 4}, {0, 1, 2}},
    {false, 2, {0, 1, 2}, {3, 4}},
  };
  for (const Case &c : cases) {
    int64_t *t = c.deletion ? YLst_DelCreateRemappingTable(c.count, c.indices.data(), (int64_t)c.indices.size())
                            : YLst_AddCreateRemappingTable(c.count, c.indices.data(), (int64_t)c.indices.size());
    ASSERT_NE(t, nullptr);
    // The table has one entry per old element, whatever the number of indices, and the caller
    // frees it.
    EXPECT_EQ(std::vector<int64_t>(t, t + c.count), c.table);
    free(t);
  }
  const int64_t one[] = {0};
  // Without indices there is no table, not one that maps each index to itself, so callers must be
  // ready for null.
  EXPECT_EQ(YLst_DelCreateRemappingTable(5, one, 0), nullptr);
  EXPECT_EQ(YLst_AddCreateRemappingTable(5, one, 0), nullptr);
}

TEST(ListCompare, IndexComparisons)
{
  // 9000000000 doesn't fit in an int. A comparison that returned the difference of two elements as
  // an int could get the sign wrong, which is why the results below are -1, 0 and 1.
  std::vector<int64_t> v = {5, -2, 9000000000LL, 0, 5};
  qsort(v.data(), v.size(), sizeof(int64_t), _IndexCmp);
  EXPECT_EQ(v, (std::vector<int64_t>{-2, 0, 5, 5, 9000000000LL}));
  qsort(v.data(), v.size(), sizeof(int64_t), Y_IndexCmpDescending);
  EXPECT_EQ(v, (std::vector<int64_t>{9000000000LL, 5, 5, 0, -2}));
  int64_t a = 1, b = 2;
  EXPECT_EQ(_IndexCmp(&a, &b), -1);
  EXPECT_EQ(_IndexCmp(&b, &a), 1);
  EXPECT_EQ(_IndexCmp(&a, &a), 0);
}
