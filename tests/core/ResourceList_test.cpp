// Resource list operations: copies and comparisons, values between objects,
// packed value blocks, object fields with their references, and the
// converter registry.
#include "ycore/Color.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

// Builds the list entries that describe struct fields by type, offset and count, the form in which
// most tests below pass their data. The list tests copy and compare such entries, the value tests
// apply them to a source and a destination Values, and the packed tests compute offsets from the
// types alone. The object tests use Holder with hand-written entries and follow reference counts;
// the converter test works on a global registry and must leave it empty. YResource_Init comes
// first so that members not set here have defined values.
YResource Res(const char *name, uint32_t type, int64_t offset, int64_t count = 0,
              const void *semantic = nullptr)
{
  YResource r;
  YResource_Init(&r);
  r.Name = name;
  r.Type = type;
  r.Offset = offset;
  r.Count = count;
  r.Semantic = semantic;
  return r;
}

} // namespace

TEST(ResourceListCopy, CopyCompareAndEmptySource)
{
  static const char help[] = "help";
  // The entry with a null name ends the argument list; no count is stored beside it.
  static YResUIArg args[] = {{(char *)"decimals", 2}, {nullptr, 0}};
  YResource source[] = {Res("A", YRESTYPE_INT32, 0), Res("B", YRESTYPE_FLOAT32, 4)};
  source[0].UIData = help;
  source[1].UIData = args;
  YResourceList from = {source, 2};
  YResourceList copy = {nullptr, 0};

  // Names duplicated, UI data shared: equal to the source.
  ASSERT_EQ(YResourceList_Copy(&from, &copy, YRESOURCE_UIDATA_BORROWED, YRES_UI_TEXT), YRES_SUCCESS);
  // The name pointers differ while the lists compare equal, so the comparison goes by the text of
  // the names.
  EXPECT_NE(copy.Resources[0].Name, source[0].Name);
  EXPECT_EQ(YResources_Equal_p(&from, &copy), 1);
  copy.Resources[1].Count = 3;
  EXPECT_EQ(YResources_Equal_p(&from, &copy), 0);

  // Argument lists copied through their end; the copy owns its texts.
  source[0].UIData = nullptr;
  ASSERT_EQ(YResourceList_Copy(&from, &copy, YRESOURCE_UIDATA_BORROWED, 0), YRES_SUCCESS);
  YResourceList withArgs = {nullptr, 0};
  // Without the borrowed flag the UI data is duplicated, so its address must differ from args. The
  // first entry's help text was removed before this because the call treats the UI data as
  // argument lists.
  ASSERT_EQ(YResourceList_Copy(&from, &withArgs, 0, YRES_UI_ARGS), YRES_SUCCESS);
  const YResUIArg *copied = (const YResUIArg *)withArgs.Resources[1].UIData;
  ASSERT_NE(copied, args);
  EXPECT_EQ(copied[0].Value, 2);
  EXPECT_EQ(copied[1].Name, nullptr);
  // Freed with 0, the flags it was copied with, since this list owns both its names and its
  // arguments.
  YResources_Free(&withArgs.Resources, &withArgs.Count, 0);

  // From an empty source the destination is emptied, and the result is -10.
  YResourceList empty = {source, 0};
  EXPECT_EQ(YResourceList_Copy(&empty, &copy, YRESOURCE_UIDATA_BORROWED, YRES_UI_TEXT), YRES_NO_DATA);
  EXPECT_EQ(copy.Resources, nullptr);
  EXPECT_EQ(copy.Count, 0);
  // Two empty lists are equal even when one has a null pointer and the other a real one.
  EXPECT_EQ(YResources_Equal(nullptr, 0, source, 0), 1);

  YResource one;
  YResource_Init(&one);
  // With both flags the entry shares the source's pointers, so nothing in it has to be freed here.
  EXPECT_EQ(YResource_Copy(&source[1], &one, YRESOURCE_NAME_BORROWED | YRESOURCE_UIDATA_BORROWED), 0);
  EXPECT_EQ(one.Name, source[1].Name);
  EXPECT_EQ(one.Type, source[1].Type);
}

namespace {

// Serves as source and as destination, so one offset is valid on both sides. floats and
// floatsCount form a dynamic field: the entry's Count then holds the offset of floatsCount, not a
// number of elements.
struct Values {
  int32_t i32[4];
  uint8_t u8[3];
  int16_t i16[2];
  uint8_t flags[2];
  char text[4];
  char *ptr;
  int64_t i64;
  float *floats;
  int64_t floatsCount;
  YcColor color;
};

#define V(name, type, field, count) Res(name, type, offsetof(Values, field), count)

// Takes the entries by value so that V(...) temporaries can be passed, while the library wants
// their addresses.
int Copy(YResource source, const Values *s, YResource destination, Values *d)
{
  return YResource_CopyValue(&source, s, &destination, d);
}

} // namespace

// Values of every element are copied; what cannot be copied says so.
TEST(ResourceListValues, CopyValue)
{
  Values s{}, d{};
  for (int i = 0; i < 4; i++)
    s.i32[i] = i + 1;
  // In the arrays the last element is set and checked, so a copy that stopped after the first one
  // would fail.
  s.u8[2] = 9;
  s.i16[1] = -5;
  s.flags[1] = 1;
  strcpy(s.text, "abc");
  s.ptr = (char *)"text";
  float floats[] = {1, 2, 3};
  s.floats = floats;
  s.floatsCount = 3;
  YcColor_InitRGB(&s.color, 1, 0, 0);
  YcColor_Init(&d.color);

  EXPECT_EQ(Copy(V("I", YRESTYPE_INT32, i32, 4), &s, V("I", YRESTYPE_INT32, i32, 4), &d), 0);
  EXPECT_EQ(d.i32[3], 4);
  EXPECT_EQ(Copy(V("U", YRESTYPE_UINT8, u8, 3), &s, V("U", YRESTYPE_UINT8, u8, 3), &d), 0);
  EXPECT_EQ(d.u8[2], 9);
  EXPECT_EQ(Copy(V("S", YRESTYPE_INT16, i16, 2), &s, V("S", YRESTYPE_INT16, i16, 2), &d), 0);
  EXPECT_EQ(d.i16[1], -5);
  EXPECT_EQ(Copy(V("B", YRESTYPE_BOOLEAN, flags, 2), &s, V("B", YRESTYPE_BOOLEAN, flags, 2), &d), 0);
  EXPECT_EQ(d.flags[1], 1);
  EXPECT_EQ(Copy(V("T", YRESTYPE_STRING, text, 4), &s, V("T", YRESTYPE_STRING, text, 4), &d), 0);
  EXPECT_STREQ(d.text, "abc");
  // Cleared first, so that the "abc" from the previous copy cannot pass for a result. Four
  // characters do not fit a count of 3: the call still returns 0 but writes no text.
  d.text[0] = 0;
  EXPECT_EQ(Copy(V("T", YRESTYPE_STRING, text, 4), &s, V("T", YRESTYPE_STRING, text, 3), &d), 0);
  EXPECT_STREQ(d.text, "");  // too long for the destination
  EXPECT_EQ(Copy(V("P", YRESTYPE_STRINGPTR, ptr, 0), &s, V("P", YRESTYPE_STRINGPTR, ptr, 0), &d), 0);
  EXPECT_STREQ(d.ptr, "text");
  EXPECT_NE(d.ptr, s.ptr);
  free(d.ptr);
  EXPECT_EQ(Copy(V("C", YRESTYPE_COLOR, color, 0), &s, V("C", YRESTYPE_COLOR, color, 0), &d), 0);
  EXPECT_EQ(d.color.R, 1.0f);

  const YResource dyn = Res("F", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, offsetof(Values, floats),
                            offsetof(Values, floatsCount));
  // The destination starts with a one-element heap array, to show that an existing array gives way
  // to one of the source's length. It must come from malloc, as the test frees whatever the field
  // holds afterwards.
  d.floats = (float *)malloc(sizeof(float));
  d.floatsCount = 1;
  EXPECT_EQ(YResource_CopyValue(&dyn, &s, &dyn, &d), 0);
  ASSERT_EQ(d.floatsCount, 3);  // the count follows the new array
  EXPECT_EQ(d.floats[2], 3.0f);
  free(d.floats);

  // Equal size is not enough: signed and unsigned 32-bit fields count as different types.
  EXPECT_EQ(Copy(V("I", YRESTYPE_INT32, i32, 0), &s, V("I", YRESTYPE_UINT32, i32, 0), &d),
            YRES_MISMATCH);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Copy(V("L", YRESTYPE_INT64, i64, 0), &s, V("L", YRESTYPE_INT64, i64, 0), &d),
            YRES_NOT_RECOGNIZED);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("IMPLEMENT ME"), std::string::npos);
  YcColor_FreeContents(&s.color);
  YcColor_FreeContents(&d.color);
}

TEST(ResourceListValues, CopyValuesByName)
{
  Values s{}, d{};
  s.i32[0] = 7;
  s.u8[0] = 8;
  YResource from[] = {V("A", YRESTYPE_INT32, i32, 0), V("B", YRESTYPE_UINT8, u8, 0), V("Z", YRESTYPE_INT16, i16, 0)};
  YResource to[] = {V("B", YRESTYPE_UINT8, u8, 0), V("A", YRESTYPE_INT32, i32, 0)};
  YResourceList a = {from, 3}, b = {to, 2};
  // Entries are paired by name, not position; by position A would meet B. The result counts the
  // pairs copied, so "Z", which has no partner, leaves it at 2.
  EXPECT_EQ(YResources_CopyValues2(&a, &s, &b, &d), 2);
  EXPECT_EQ(d.i32[0], 7);
  EXPECT_EQ(d.u8[0], 8);
  Values e{};
  // With one list for both objects each entry matches itself, which gives 3.
  EXPECT_EQ(YResources_CopyValues(&a, &s, &e), 3);
  EXPECT_EQ(e.u8[0], 8);
}

TEST(ResourceListPacked, OffsetsAndSizes)
{
  static const char position[] = "position", normal[] = "normal";
  YResource list[] = {Res("P", YRESTYPE_FLOAT32_3, 0, 0, position), Res("N", YRESTYPE_FLOAT32_3, 0, 0, normal),
                      Res("C", YRESTYPE_UINT8, 0, 4, normal)};
  YResourceList l = {list, 3};
  // Packed offsets are the sums of the sizes before an entry: 12 + 12 = 24 for index 2, and the
  // four bytes of the last entry make 28 in total. An index equal to the count is already out of
  // range.
  EXPECT_EQ(YResource_OffsetByIndex(&l, 2), 24);
  EXPECT_EQ(YResource_OffsetByIndex(&l, 0), 0);
  EXPECT_EQ(YResource_OffsetByIndex(&l, 3), YRES_OUT_OF_RANGE);
  EXPECT_EQ(YResourceList_ValuesSize(&l), 28);
  YResourceList_ListUpdateOffsets(&l);
  EXPECT_EQ(list[2].Offset, 24);

  // Starts non-null so that the lookups below can be seen to change it or leave it.
  const YResource *found = &list[0];
  // Without a name the index picks among the entries of that semantic, so 1 is the second "normal"
  // entry, "C". With a name, name and semantic must both match.
  EXPECT_EQ(YResource_Offset(&l, normal, nullptr, 1, &found), 24);
  EXPECT_EQ(found, &list[2]);
  EXPECT_EQ(YResource_Offset(&l, normal, "N", -1, &found), 12);
  EXPECT_EQ(YResource_Offset(&l, position, "N", -1, &found), YRES_NOT_FOUND);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(YResource_OffsetByType(&l, normal, nullptr, YRESTYPE_UINT8, 0, 0, &found), 24);
  // A miss leaves found alone here, while the miss in YResource_Offset set it to null. Callers
  // have to test the result, not the pointer.
  EXPECT_EQ(YResource_OffsetByType(&l, normal, nullptr, YRESTYPE_UINT8, 3, 0, &found), YRES_NOT_FOUND);
  EXPECT_EQ(found, &list[2]);  // untouched when not found
  EXPECT_EQ(YResources_CountBySemantic(&l, normal), 2);
  // This returns the position in the list, 2, and not the packed offset, 24.
  EXPECT_EQ(YResourceList_ResourceBySemanticAndIndex(&l, normal, 1, &found), 2);
  EXPECT_EQ(YResourceList_ResourceBySemanticAndIndex(&l, position, 1, &found), YRES_NOT_FOUND);

  testing::internal::CaptureStdout();
  YResource odd[] = {Res("S", YRESTYPE_STRINGPTR, 0), Res("F", YRESTYPE_FLOAT32, 0)};
  YResourceList o = {odd, 2};
  // The string pointer has no packed size and adds 0, so the float's 4 bytes are the whole sum.
  EXPECT_EQ(YResourceList_ValuesSize(&o), 4);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Unknown Resource type"), std::string::npos);
}

namespace {

// The header must stay the first member, because the code casts between YObject and Holder
// pointers. one and many are reached through resource entries; child has none and is handled by
// the class function alone.
struct Holder {
  YObject header;
  YObject *one;
  YObject **many;
  int64_t manyCount;
  YObject *child;  // released with the holder
};

// child has to be null or a held reference before _ReleaseChild reads it, so a new object's fields
// are cleared here.
void _ZeroFields(YObject *object)
{
  Holder *h = (Holder *)object;
  h->one = nullptr;
  h->many = nullptr;
  h->manyCount = 0;
  h->child = nullptr;
}

// Gives up the one reference a holder has on its child. The release order test depends on this
// running when the parent goes.
int _ReleaseChild(YObject *object)
{
  _Y_Delete(((Holder *)object)->child);
  return 0;
}

YClass HolderClass = {(char *)"Holder", sizeof(Holder), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                      nullptr, 0, 0, _ZeroFields, nullptr, _ReleaseChild};
// A subclass, so that its objects can be stored in the One field, which is bound to HolderClass.
YClass Derived = {(char *)"Derived", sizeof(Holder), &HolderClass, nullptr, 0, nullptr, 0, 0, 0,
                  nullptr, 0, 0, nullptr, nullptr, nullptr};

const YResource One = {"One", YRESTYPE_OBJECT, offsetof(Holder, one), 0, 0, 0, 0, &HolderClass, nullptr};
const YResource Many = {"Many", YRESTYPE_OBJECT | YRESTYPE_DYNAMIC, offsetof(Holder, many), 0,
                        offsetof(Holder, manyCount), 0, 0, nullptr, nullptr};

} // namespace

TEST(ResourceListObjects, FieldsHoldReferences)
{
  Holder h{};
  YObject *a = YObject_New(&Derived);
  // The test's own reference, counted by hand. After that One adds 1 and the two non-null entries
  // of three add 2, which makes 4; reading through GetObject and ToObject adds none.
  a->RefCnt = 1;
  ASSERT_EQ(YResource_SetObject(&h, &One, a), 0);
  EXPECT_EQ(a->RefCnt, 2);
  ASSERT_EQ(YResource_SetObject(&h, &One, a), 0);
  EXPECT_EQ(a->RefCnt, 2);  // already held
  YObject *got = nullptr;
  EXPECT_EQ(YResource_GetObject(&h, &One, &got), 0);
  EXPECT_EQ(got, a);
  EXPECT_EQ(YResource_ToObject(&One, &h, &HolderClass), a);
  // The object is a Derived, yet asking for Derived gives null: its own class does not decide the
  // outcome.
  EXPECT_EQ(YResource_ToObject(&One, &h, &Derived), nullptr);

  EXPECT_EQ(YResource_GetObject(&h, &Many, &got), YRES_EMPTY_LIST);
  YObject *three[] = {a, nullptr, a};
  ASSERT_EQ(YResource_SetObjects(&h, &Many, three, 3), 0);
  EXPECT_EQ(h.manyCount, 3);
  EXPECT_EQ(a->RefCnt, 4);
  // Setting null on a dynamic field drops the array, its count and both references, so the count
  // goes from 4 to 2.
  ASSERT_EQ(YResource_SetObject(&h, &Many, nullptr), 0);
  EXPECT_EQ(h.many, nullptr);
  EXPECT_EQ(h.manyCount, 0);
  EXPECT_EQ(a->RefCnt, 2);
  EXPECT_EQ(YResource_SetObjects(&h, &One, three, 3), YRES_INCOMPATIBLE_DATA);
  const YResource number = Res("I", YRESTYPE_INT32, 0);
  EXPECT_EQ(YResource_SetObject(&h, &number, a), YRES_INCOMPATIBLE_DATA);

  // The holder is a plain local that releases nothing by itself, so the field is cleared before
  // the last reference is given up.
  ASSERT_EQ(YResource_SetObject(&h, &One, nullptr), 0);
  EXPECT_EQ(a->RefCnt, 1);
  _Y_Delete(a);
}

// The new object may live only through the old one: its reference is taken
// before the old one is released.
TEST(ResourceListObjects, NewReferenceBeforeOldRelease)
{
  // Runs for the single and the dynamic field, as each must keep the same order.
  for (const YResource *field : {&One, &Many}) {
    SCOPED_TRACE(field->Name);
    Holder h{};
    Holder *parent = (Holder *)YObject_New(&HolderClass);
    YObject *child = YObject_New(&Derived);
    // This reference belongs to the parent, not to the test, so the child dies with the parent
    // unless the field takes its own.
    child->RefCnt = 1;
    parent->child = child;
    YResource_SetObject(&h, field, &parent->header);
    EXPECT_EQ(parent->header.RefCnt, 1);
    // The child goes from 1 to 2 when the field takes it, then back to 1 as the dying parent lets
    // go. In the opposite order it would reach 0 and be freed before it was stored.
    ASSERT_EQ(YResource_SetObject(&h, field, child), 0);  // the parent goes, and with it its reference
    EXPECT_EQ(child->RefCnt, 1);
    YObject *held = nullptr;
    YResource_GetObject(&h, field, &held);
    EXPECT_EQ(held, child);
    YResource_SetObject(&h, field, nullptr);
  }
}

namespace {

// The fixed results show which registered function a lookup reached.
uint32_t Index7(void *) { return 7; }
uint32_t Index8(void *) { return 8; }
// Returns the index itself as the pointer value, so 42 must come back as address 42.
int Pointer(uint32_t index, void **out)
{
  *out = (void *)(intptr_t)index;
  return 0;
}

} // namespace

TEST(ResourceListConverters, Registry)
{
  YResConverter *a = YRes_ConverterRegister(1, Index7, Pointer);
  YResConverter *b = YRes_ConverterRegister(2, Index7, nullptr);
  YResConverter *c = YRes_ConverterRegister(3, Index8, Pointer);
  // The entry is reused but its functions are replaced, which is why key 1 later answers 8 instead
  // of 7.
  EXPECT_EQ(YRes_ConverterRegister(1, Index8, Pointer), a);  // same key: same entry
  ASSERT_EQ(_Converters_Count, 3);
  YRes_ConverterRemove(b);
  ASSERT_EQ(_Converters_Count, 2);
  // Removing the middle entry closes the gap and keeps the order of the others.
  EXPECT_EQ(_Converters[0], a);
  EXPECT_EQ(_Converters[1], c);

  YResContext context;
  YResContext_Init(&context);
  // Key 4 exists in this context and not in the global registry. Its pointer function is null, so
  // the index-to-pointer lookup reports not found although the key is known.
  YResConverter local[] = {{4, Index7, nullptr}};
  context.LocalConverters = local;
  context.LocalConverters_Count = 1;
  void *p = nullptr;
  EXPECT_EQ(YRes_PointerToIndex(&context, 1, nullptr), 8u);
  EXPECT_EQ(YRes_PointerToIndex(&context, 4, nullptr), 7u);
  EXPECT_EQ(YRes_PointerToIndex(&context, 5, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(YRes_IndexToPointer(&context, 3, 42, &p), 0);
  EXPECT_EQ(p, (void *)42);
  EXPECT_EQ(YRes_IndexToPointer(&context, 4, 1, &p), YRES_NOT_FOUND);
  // Deactivating keeps the entry in the registry, so the count stays 2, but lookups no longer find
  // it.
  YRes_ConverterDeactivate(c);
  EXPECT_EQ(_Converters_Count, 2);
  EXPECT_EQ(YRes_IndexToPointer(&context, 3, 42, &p), YRES_NOT_FOUND);
  // The registry is global and the test counts from an empty one, so it has to be emptied before
  // other tests run.
  YRes_Exit();
  EXPECT_EQ(_Converters_Count, 0);
  EXPECT_EQ(_Converters, nullptr);
}

// The tests are compiled together with others: the short macros end here.
#undef V
