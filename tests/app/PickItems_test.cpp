// The picked items: their depth order, one sort that stays inside the
// array whatever the comparator answers, the most relevant item and the
// printout.
#include "StatusPanelTest.h"
#include "yapp/Picking.h"
#include "ycore/Log.h"
#include "y3d/Node.h"

#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace pickitems_test {

using apptest::Printed;

// Stands for the object and the model of an item: only their addresses and
// names are read.
Y3dObject Object = [] {
  // Value-initialisation leaves every other field zero. The name points at a string literal, so
  // nothing may write to it or free it.
  Y3dObject o{};
  o.Header.Name = (char *)"Cube";
  return o;
}();
Y3dModel Model = [] {
  Y3dModel m{};
  m.Node.Header.Name = (char *)"Box";
  return m;
}();

// Builds an item from the fields the depth order looks at. The model stays null, so a test that
// needs one sets it afterwards. Passing false for withObject leaves the object null, which makes
// _ItemZCompare go by depth alone.
Y3dItem Item(uint32_t kind, uint32_t nearDepth, uint32_t farDepth, bool withObject = true,
             uint32_t code = 0)
{
  Y3dItem i;
  // Has to come before the assignments. It also gives index, pointIndex and the pointers a known
  // zero, which the printing and id checks rely on.
  memset(&i, 0, sizeof i);
  i.type = kind;
  i.code = code;
  i.nearDepth = nearDepth;
  i.farDepth = farDepth;
  i.object = withObject ? &Object : nullptr;
  return i;
}

// The 32-bit fields sit in pairs, type with code and nearDepth with farDepth, so each pair fills
// one eight-byte slot and the pointers after them stay aligned without padding. Inserting or
// widening a field shifts everything behind it.
TEST(PickItems, TheItemRecordKeepsItsEightyByteOrder)
{
  // Plug-ins read and copy the record: the fields stay at these offsets.
  EXPECT_EQ(offsetof(Y3dItem, type), 0u);
  EXPECT_EQ(offsetof(Y3dItem, code), 4u);
  EXPECT_EQ(offsetof(Y3dItem, model), 8u);
  EXPECT_EQ(offsetof(Y3dItem, object), 16u);
  EXPECT_EQ(offsetof(Y3dItem, nearDepth), 24u);
  EXPECT_EQ(offsetof(Y3dItem, farDepth), 28u);
  EXPECT_EQ(offsetof(Y3dItem, subObject), 32u);
  EXPECT_EQ(offsetof(Y3dItem, index), 40u);
  EXPECT_EQ(offsetof(Y3dItem, word), 48u);
  EXPECT_EQ(offsetof(Y3dItem, pointIndex), 56u);
  EXPECT_EQ(offsetof(Y3dItem, animation), 64u);
  EXPECT_EQ(offsetof(Y3dItem, channel), 72u);
  // The size is also the step between array elements: item 2 of an array starts at byte 160.
  EXPECT_EQ(sizeof(Y3dItem), 80u);
}

// Each row is compared in both directions, so a rule that handles the polygon only as the first
// argument fails in the second check.
TEST(PickItems, DepthOrderRules)
{
  // Worked rows: against a polygon with far depth 200, a vertex at 203 is 3 behind, under the
  // limit of 4, so it goes first although 100 is the smaller near depth. At 204 the difference is
  // 4 and plain near depth decides. In the 32-bit row, 0xFFFFFFFF minus 1 is -2 as a signed
  // number, so the vertex counts as in front. Edge against vertex has no such margin: with far
  // depth 50, a vertex at 50 wins and one at 51 does not.
  struct Case {
    const char *Name;
    Y3dItem A, B;
    int Sign; // of _ItemZCompare(a, b)
  } cases[] = {
    {"nearer first", Item(Y3DITEM_MODEL, 10, 20), Item(Y3DITEM_MODEL, 11, 12), -1},
    {"equal depths compare equal", Item(Y3DITEM_MODEL, 10, 20), Item(Y3DITEM_MODEL, 10, 30), 0},
    {"no object: by depth alone", Item(Y3DITEM_POLYGON, 100, 200, false), Item(Y3DITEM_VERTEX, 150, 150), -1},
    {"vertex within 4 of the polygon's far depth", Item(Y3DITEM_POLYGON, 100, 200), Item(Y3DITEM_VERTEX, 203, 203), 1},
    {"vertex in front of the polygon's far depth", Item(Y3DITEM_POLYGON, 100, 200), Item(Y3DITEM_VERTEX, 150, 160), 1},
    {"edge near the polygon", Item(Y3DITEM_POLYGON, 100, 200), Item(Y3DITEM_EDGE, 197, 250), 1},
    {"vertex behind the polygon", Item(Y3DITEM_POLYGON, 100, 200), Item(Y3DITEM_VERTEX, 204, 204), -1},
    {"4 is not within 4", Item(Y3DITEM_POLYGON, 100, 200), Item(Y3DITEM_VERTEX, 204, 300), -1},
    {"the difference is 32-bit", Item(Y3DITEM_POLYGON, 0, 1), Item(Y3DITEM_VERTEX, 0xFFFFFFFFu, 0xFFFFFFFFu), 1},
    {"edge behind its vertex", Item(Y3DITEM_EDGE, 10, 50), Item(Y3DITEM_VERTEX, 50, 50), 1},
    {"vertex behind the edge", Item(Y3DITEM_EDGE, 10, 50), Item(Y3DITEM_VERTEX, 51, 60), -1},
    {"face surface behind a spline", Item(Y3DITEM_FACE, 10, 90, true, 0x80000), Item(Y3DITEM_SPLINE, 80, 80), 1},
    {"a face contour has no such rule", Item(Y3DITEM_FACE, 10, 90, true, 0x40000), Item(Y3DITEM_SPLINE, 80, 80), -1},
    {"model behind a CV", Item(Y3DITEM_MODEL, 10, 90), Item(Y3DITEM_SPLINE_CV, 90, 90), 1},
    {"model behind a segment", Item(Y3DITEM_MODEL, 10, 90), Item(Y3DITEM_SPLINE_SEGMENT, 20, 30), 1},
    {"model in front of a far CV", Item(Y3DITEM_MODEL, 10, 90), Item(Y3DITEM_SPLINE_CV, 91, 95), -1},
  };
  for (const Case &c : cases) {
    const int ab = _ItemZCompare(&c.A, &c.B), ba = _ItemZCompare(&c.B, &c.A);
    // Reduces the answer to -1, 0 or 1, since only the sign of a comparison counts; a result of -7
    // becomes -1.
    EXPECT_EQ((ab > 0) - (ab < 0), c.Sign) << c.Name;
    // Swapping the arguments must flip the sign, and a tie must stay 0.
    EXPECT_EQ((ba > 0) - (ba < 0), -c.Sign) << c.Name << ", the other way round";
  }
}

// The items' ids (kept in pointIndex), in array order.
std::vector<int64_t> Ids(const std::vector<Y3dItem> &items)
{
  std::vector<int64_t> ids;
  for (const Y3dItem &i : items)
    ids.push_back(i.pointIndex);
  return ids;
}

// Makes items with ids 0 to count - 1 in array order. About a quarter have no object and a third
// carry code 0x80000, so the special rules and the plain depth order both come up.
std::vector<Y3dItem> RandomItems(std::mt19937 &random, size_t count)
{
  const uint32_t kinds[] = {Y3DITEM_MODEL, Y3DITEM_POLYGON, Y3DITEM_EDGE, Y3DITEM_VERTEX,
                            Y3DITEM_SPLINE, Y3DITEM_SPLINE_CV, Y3DITEM_FACE};
  std::vector<Y3dItem> items;
  for (size_t i = 0; i < count; i++) {
    // Only 64 depths exist, so ties are certain in larger arrays: among 500 items some depth is
    // shared by at least 8.
    const uint32_t nearDepth = random() % 64;
    // The far depth is 0 to 15 beyond the near one, never in front of it. The compiler chooses the
    // order in which the arguments draw from random, so one seed may give other items elsewhere;
    // the tests must not depend on particular values.
    Y3dItem item = Item(kinds[random() % 7], nearDepth, nearDepth + random() % 16, random() % 4 != 0,
                        random() % 3 == 0 ? 0x80000 : 0);
    item.pointIndex = (int64_t)i;
    items.push_back(item);
  }
  return items;
}

// Comparators that are no strict weak order: under the sanitizer build any
// read or write outside the array fails; here each sort must keep every
// item exactly once.
std::mt19937 *HostileRandom;
// Ignores both items and draws -1, 0 or 1, so the same pair can get a different answer each time.
// HostileRandom must be set before the first call.
int Coin(const Y3dItem *, const Y3dItem *) { return (int)((*HostileRandom)() % 3) - 1; }
// Claims a before b and also b before a, so a scan that relies on the comparator to stop it would
// run past the array.
int AlwaysBefore(const Y3dItem *, const Y3dItem *) { return -1; }
int AlwaysAfter(const Y3dItem *, const Y3dItem *) { return 1; }

TEST(PickItems, TheSortStaysInBoundsAndKeepsEveryItemWhateverTheComparatorAnswers)
{
  std::mt19937 random(104);
  // Points at a local of this test, so Coin must not be called once the test has returned.
  HostileRandom = &random;
  // _ItemZCompare belongs in this list because its rules can form a circle: a vertex at 203 goes
  // before a polygon of 100 to 200, that polygon before an objectless one at 150, and the
  // objectless one before the vertex.
  for (Y3dItemCompareFunc compare : {&Coin, &AlwaysBefore, &AlwaysAfter, &_ItemZCompare}) {
    for (size_t count : {2u, 3u, 17u, 64u, 1000u}) {
      std::vector<Y3dItem> items = RandomItems(random, count);
      std::vector<int64_t> before = Ids(items);
      Y3dItems_Sort(items.data(), (int64_t)items.size(), compare);
      std::vector<int64_t> after = Ids(items);
      // The ids started in ascending order, so sorting them again must restore the same list. Had
      // item 2 overwritten item 1, the ids 0, 2, 2 would differ from 0, 1, 2.
      std::sort(after.begin(), after.end());
      EXPECT_EQ(after, before) << count << " items";
    }
  }
}

TEST(PickItems, TheSortIsNearestFirstAndKeepsTheOrderOfEqualDepths)
{
  std::mt19937 random(7);
  std::vector<Y3dItem> items = RandomItems(random, 500);
  // With objects present, the surface rules could put a vertex ahead of a polygon with a smaller
  // near depth, and the result would no longer match a sort on nearDepth.
  for (Y3dItem &i : items)
    i.object = nullptr; // by depth alone
  std::vector<Y3dItem> expected = items;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Y3dItem &a, const Y3dItem &b) { return a.nearDepth < b.nearDepth; });
  Y3dItems_Sort(items.data(), (int64_t)items.size(), _ItemZCompare);
  // Comparing ids rather than depths is what proves stability, as two swapped items of equal depth
  // would have the same depths.
  EXPECT_EQ(Ids(items), Ids(expected));

  // A vertex on a polygon's surface sorts before it though the polygon's
  // near depth is smaller.
  std::vector<Y3dItem> pair = {Item(Y3DITEM_POLYGON, 100, 200), Item(Y3DITEM_VERTEX, 201, 201)};
  pair[0].pointIndex = 0;
  pair[1].pointIndex = 1;
  Y3dItems_Sort(pair.data(), 2, _ItemZCompare);
  // The vertex is 1 behind the far depth of 200, within the limit of 4, so id 1 comes first.
  EXPECT_EQ(Ids(pair), (std::vector<int64_t>{1, 0}));
  // The count of 5 is deliberate: the null array has to be noticed before any item is read.
  Y3dItems_Sort(nullptr, 5, _ItemZCompare); // nothing to sort
  Y3dItems_Sort(pair.data(), 2, nullptr);
}

// The class order outranks the array order, which only decides between items of the same class.
TEST(PickItems, TheMostRelevantItemIsTheFirstOfTheFirstAskedClassPresent)
{
  std::vector<Y3dItem> items = {Item(Y3DITEM_POLYGON, 1, 1), Item(Y3DITEM_EDGE, 2, 2),
                                Item(Y3DITEM_VERTEX, 3, 3), Item(Y3DITEM_VERTEX, 4, 4),
                                Item(Y3DITEM_SPLINE, 5, 5),  Item(Y3DITEM_POLYGROUP, 6, 6),
                                Item(Y3DITEM_FACE_SURFACE, 7, 7)};
  Y3dItem *const all = items.data();
  const int64_t n = (int64_t)items.size();
  // For edge or polygon the answer is index 1, although the polygon at index 0 comes earlier in
  // the array. For a vertex it is 2, the first of the two at 2 and 3.
  struct Case {
    uint32_t Mask;
    int Index; // -1: none
  } cases[] = {
    {Y3DITEM_EDGE | Y3DITEM_VERTEX | Y3DITEM_POLYGON, 2}, // vertices come before edges and polygons
    {Y3DITEM_EDGE | Y3DITEM_POLYGON, 1},
    {Y3DITEM_POLYGON, 0},
    {Y3DITEM_SPLINE_CV, 2},  // no CV: the class of CVs or vertices finds the first vertex
    {Y3DITEM_SPLINE | Y3DITEM_POLYGROUP, 4},
    {Y3DITEM_POLYGROUP | Y3DITEM_FACE_SURFACE, 5},
    {Y3DITEM_FACE_SURFACE, 6},
    {Y3DITEM_MODEL | Y3DITEM_MESH, -1},
  };
  for (const Case &c : cases) {
    Y3dItem *found = Y3dp_PickGetRelevantItem(all, n, c.Mask);
    // Compares addresses, so the function has to return a pointer into the caller's array, and the
    // second vertex would not pass for the first.
    EXPECT_EQ(found, c.Index < 0 ? nullptr : all + c.Index) << std::hex << c.Mask;
  }
  Y3dItem cv = Item(Y3DITEM_SPLINE_CV, 9, 9);
  items.push_back(cv);
  // The CV stands last, behind both vertices, and still wins when both kinds are asked for.
  EXPECT_EQ(Y3dp_PickGetRelevantItem(items.data(), (int64_t)items.size(), Y3DITEM_SPLINE_CV | Y3DITEM_VERTEX),
            &items.back())
      << "a CV before every vertex";
  EXPECT_EQ(Y3dp_PickGetRelevantItem(nullptr, 0, 0xFFFFFFFF), nullptr);
  EXPECT_EQ(Y3dp_PickGetRelevantItem(all, 0, 0xFFFFFFFF), nullptr);
}

TEST(PickItems, EachItemPrintsOneLine)
{
  Y3dItem model = Item(Y3DITEM_MODEL, 0, 0, false);
  model.model = &Model;
  Y3dItem vertex = Item(Y3DITEM_VERTEX, 0, 0);
  vertex.model = &Model;
  vertex.pointIndex = 7;
  Y3dItem polygon = Item(Y3DITEM_POLYGON, 0, 0);
  polygon.index = 12;
  Y3dItem edge = Item(Y3DITEM_EDGE, 0, 0, false);
  edge.index = 3;
  Y3dItem cv = Item(Y3DITEM_SPLINE_CV, 0, 0, false);
  cv.pointIndex = 2;
  // The array holds copies, so every field has to be set above this line.
  const Y3dItem items[] = {model, vertex, polygon, edge, cv, Item(Y3DITEM_SPLINE_SEGMENT, 0, 0, false)};
  const std::string N = YCodeNormal;
  // A part whose pointer is null is left out of the line. Polygons and edges print index, vertices
  // and CVs print pointIndex, and a segment prints no number. Each value is followed by the normal
  // code so that its colour does not run on.
  const std::string expected =
      " [MODEL " + std::string(YCodeWhite) + "Box" + N + "]\n" +
      " [MODEL " + YCodeWhite + "Box" + N + "] [OBJECT " + YCodeCyan + "Cube" + N + "] [VERTEX " + YCodeBlue + "7" + N + "]\n" +
      " [OBJECT " + YCodeCyan + "Cube" + N + "] [POLYGON " + YCodeMagenta + "12" + N + "]\n" +
      " [EDGE " + YCodeCyan + "3" + N + "]\n" +
      " [SPLINE_CV " + YCodeBlue + "2" + N + "]\n" +
      " [SPLINE_SEGMENT]\n";
  EXPECT_EQ(Printed([&] { Y3dp_ItemsPrint(items, 6); }), expected);
  // A null array prints nothing even with a count of 3.
  EXPECT_EQ(Printed([] { Y3dp_ItemsPrint(nullptr, 3); }), "");
}

} // namespace pickitems_test
