/*
 * Checks how widget instances get their resource values: class defaults, the merging of a class's
 * list with its superclass's, creation arguments, later set and get calls, and the geometry
 * requests that follow from changed fields. The tests declare small classes below the fixtures'
 * Leaf, create widgets of them and read the instance fields directly. Printed captures the
 * library's messages, so bad input is checked by its message as well as by the value it leaves.
 * Class initialisation rewrites these global class records in place.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "toolkit/Fixtures.h"

using namespace xytest;

namespace resources_test {

int defaultCalls = 0;

void CountingDefault(XyWidget *, int, XrmValue *value)
{
  // Static because only its address is handed back, and it is read after this function has
  // returned.
  static int32_t fallback = 99;
  defaultCalls++;
  value->size = 4;
  value->addr = &fallback;
}

// Leaf comes first, so that a Counted can be read as a Leaf and Leaf's resource offsets stay
// right; Computed lies behind it.
struct Counted {
  Leaf Base;
  int32_t Computed;
};
XyResource countedResources[] = {
  XY_RESOURCE(Increment, Value, Int, Counted, Computed, CallFunc, CountingDefault),
};
XyWidgetClassRec CountedClass = {.Name = "Counted", .InstanceSize = sizeof(Counted),
                                 .SuperClass = &LeafClass, .Resources = countedResources,
                                 .NumResources = 1};

// Overrides Leaf's "Value" (by offset) with a record of another size.
XyResource badResources[] = {
  {XyN(Value), XyC(Value), XyR(Short), 2, offsetof(Leaf, Value), XyR(Immediate), 5},
};
XyWidgetClassRec BadSizeClass = {.Name = "BadSize", .InstanceSize = sizeof(Leaf),
                                 .SuperClass = &LeafClass, .Resources = badResources,
                                 .NumResources = 1};

std::vector<XyResource> many(400, XyResource{XyN(Value), XyC(Value), XyR(Int), 4,
                                             offsetof(Leaf, Value), XyR(Immediate), 7});
XyWidgetClassRec ManyClass = {.Name = "Many", .InstanceSize = sizeof(Leaf), .Init = nullptr};

} // namespace resources_test

using namespace resources_test;

class XyResources : public ToolkitTest {};

TEST_F(XyResources, Defaults)
{
  Leaf *w = (Leaf *)Add("w", &LeafClass);
  EXPECT_EQ(w->Value, 7);
  // Sizes 3, 5, 6 and 7 take the first bytes of the default word in memory.
  const uint64_t word = 0x0102030405060708ull;
  // On a little-endian machine the word's first three bytes are 08 07 06. Comparing with the word
  // in memory, not with listed bytes, keeps the check right for either byte order.
  EXPECT_EQ(memcmp(w->Three, &word, 3), 0);
  EXPECT_EQ(memcmp(w->Five, &word, 5), 0);
  EXPECT_EQ(memcmp(w->Six, &word, 6), 0);
  EXPECT_EQ(memcmp(w->Seven, &word, 7), 0);
  EXPECT_STREQ(w->Text, "default text");
  EXPECT_EQ(w->Core.BorderWidth, 0u);          // Core restates RectObj's 1 as 0
  EXPECT_EQ(w->Core.RedrawPolicy, 1);
  EXPECT_EQ(w->Core.InternalSizeMaxX, -1);
  EXPECT_EQ(w->Core.BlendFunction, 2);
  EXPECT_EQ(w->Core.BackgroundGradientContrast, Xy_BackgroundGradientContrast);
  EXPECT_EQ(w->Core.AncestorSensitive, 1);
  XyWidget *primitive = Add("p", XyPrimitiveWidget_class);
  EXPECT_EQ(primitive->Width, 1u);             // Primitive's own default for SizeX
  EXPECT_EQ(((XyPrimitiveWidget *)primitive)->Primitive.HighlightThickness, 1u);
}

TEST_F(XyResources, FlatteningByOffset)
{
  InitClass(&PlainLeafClass);
  EXPECT_EQ(PlainLeafClass.Resources, LeafClass.Resources);  // shared, not copied
  EXPECT_EQ(PlainLeafClass.NumResources, LeafClass.NumResources);
  InitClass(XyPrimitiveWidget_class);
  int sizeX = 0;
  // An override must replace the inherited record, not stand beside it: two SizeX records would
  // both write the same field. Names are compared by address.
  for (int32_t i = 0; i < XyPrimitiveWidget_class->NumResources; i++)
    if (XyPrimitiveWidget_class->Resources[i].Name == XyN(SizeX)) {
      sizeX++;
      EXPECT_EQ(XyPrimitiveWidget_class->Resources[i].Default, 1u);
    }
  EXPECT_EQ(sizeX, 1);
  // The record's size 2 meets Leaf's 4: a message is printed, the record itself is corrected to 4,
  // and its default 5 still beats Leaf's 7.
  std::string printed = Printed([] { InitClass(&BadSizeClass); });
  EXPECT_NE(printed.find("Representation size 2 must match superclass's to override Value"),
            std::string::npos);
  EXPECT_EQ(badResources[0].Size, 4u);
  EXPECT_EQ(BadSizeClass.NumResources, LeafClass.NumResources);
  Leaf *w = (Leaf *)Add("bad", &BadSizeClass);
  EXPECT_EQ(w->Value, 5);
  XyResource *list = nullptr;
  uint32_t count = 0;
  Xy_GetResourceList(&LeafClass, &list, &count);
  EXPECT_EQ(count, (uint32_t)LeafClass.NumResources);
  free(list);
}

TEST_F(XyResources, Arguments)
{
  std::string sameLetters = "Value";
  defaultCalls = 0;
  // Among entries of the same name the last wins, so Value ends as 3 and not 1. Giving Increment
  // makes the default procedure unnecessary, hence no call for w and one for d.
  XyArg args[] = {{XyN(Value), 1}, {sameLetters.c_str(), 2}, {XyN(Value), 3},
                  {XyN(Increment), 4}, {XyN(InitialResourcesPersistent), 0}};
  Counted *w = (Counted *)XyWidget_New("w", &CountedClass, root, args, 5);
  EXPECT_EQ(w->Base.Value, 3);
  EXPECT_EQ(w->Computed, 4);
  EXPECT_EQ(defaultCalls, 0);
  Counted *d = (Counted *)Add("d", &CountedClass);
  EXPECT_EQ(d->Computed, 99);
  EXPECT_EQ(defaultCalls, 1);
  std::string printed = Printed([&] { XyWidget_New("null args", &LeafClass, root, nullptr, 2); });
  EXPECT_NE(printed.find("argument count > 0 on NULL argument list"), std::string::npos);
}

TEST_F(XyResources, TooManyResources)
{
  ManyClass.SuperClass = nullptr;
  ManyClass.Resources = many.data();
  ManyClass.NumResources = 400;
  InitClass(&ManyClass);
  // A root class without Core: only the Object part is used.
  XyArg args[] = {{XyN(Value), 1}};
  std::string printed;
  XyWidget *w = nullptr;
  // The excess stops the setting of resources but not the creation: neither the default 7 nor the
  // argument 1 arrives, and Value stays 0.
  printed = Printed([&] { w = XyWidget_New("many", &ManyClass, root, args, 1); });
  EXPECT_NE(printed.find("too many resources"), std::string::npos);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(((Leaf *)w)->Value, 0);
}

TEST_F(XyResources, SetAndGet)
{
  Leaf *w = (Leaf *)Add("w", &LeafClass);
  float contrast = 0.25f;
  std::string sameLetters = "Value";
  // Names match by address, not by letters: the last entry spells Value too, yet its 5 is ignored
  // and 42 stays. An integer travels in the argument word itself, a float by its address.
  XyArg set[] = {{XyN(Value), 42}, {XyN(BackgroundGradientContrast), (uint64_t)&contrast},
                 {sameLetters.c_str(), 5}};
  Xy_SetValues(&w->Core, set, 3);
  EXPECT_EQ(w->Value, 42);
  EXPECT_EQ(w->Core.BackgroundGradientContrast, 0.25f);
  int32_t value = 0;
  float got = 0;
  XyCallbackRec *activate = nullptr;
  XyArg get[] = {{XyN(Value), (uint64_t)&value}, {XyN(BackgroundGradientContrast), (uint64_t)&got},
                 {XyN(ActivateCallback), (uint64_t)&activate}};
  Xy_GetValues(&w->Core, get, 3);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(got, 0.25f);
  // An empty callback list comes back as an array whose first record is already the end mark, not
  // as a null pointer.
  ASSERT_NE(activate, nullptr);
  EXPECT_EQ(activate[0].Callback, nullptr);
  std::string printed = Printed([&] {
    XyArg nowhere[] = {{XyN(Value), 0}};
    Xy_GetValues(&w->Core, nowhere, 1);
    Xy_SetValues(&w->Core, nullptr, 1);
  });
  EXPECT_NE(printed.find("NULL ArgVal in Xy_GetValues"), std::string::npos);
  EXPECT_NE(printed.find("Argument count > 0 on NULL argument list in Xy_SetValues"),
            std::string::npos);
  // The casts matter: variable arguments are not widened to 64 bits by themselves, and the list is
  // read up to the null name.
  Xy_SetValuesVa(&w->Core, XyN(Value), (uint64_t)8, XyN(PositionY), (uint64_t)3, nullptr);
  EXPECT_EQ(w->Value, 8);
  EXPECT_EQ(w->Core.Y, 3);
}

TEST_F(XyResources, GetValuesVa)
{
  Leaf *w = (Leaf *)Add("w", &LeafClass);
  w->Value = 61;
  int32_t plain = 0, typed = 0, nestedValue = 0;
  uint32_t width = 7;
  XyTypedArg nested[] = {{XyN(SizeX), nullptr, (uint64_t)&width, 0},
                         {XyN(Value), "Int", (uint64_t)&nestedValue, 4},
                         {nullptr, nullptr, 0, 0}};
  // Reads the same field three ways: by bare name and address, with a type and the room in bytes,
  // and through a nested list that ends at its null name.
  Xy_GetValuesVa(&w->Core, XyN(Value), &plain, XyVaTypedArg, XyN(Value), "Int", &typed, 4,
                 XyVaNestedList, nested, nullptr);
  EXPECT_EQ(plain, 61);
  EXPECT_EQ(typed, 61);
  EXPECT_EQ(nestedValue, 61);
  EXPECT_EQ(width, 0u);
  int16_t small = 0;
  std::string printed = Printed([&] {
    Xy_GetValuesVa(&w->Core, XyVaTypedArg, XyN(Value), "Int", &small, 2, nullptr);
  });
  EXPECT_NE(printed.find("Insufficient space for converted type 'Int' in widget 'w'"),
            std::string::npos);
}

// Once one geometry field changed, every geometry resource named is asked
// for; a named field that did not change makes no request on its own.
TEST_F(XyResources, GeometryRequests)
{
  XyWidget *form = Add("form", &FormClass.Core);
  XyWidget *child = XyWidget_ManagedNew("child", &LeafClass, form, nullptr, 0);
  root->WindowRecord->Window = 1;  // counts as realised
  form->WindowRecord->Window = 2;
  struct Case { std::vector<XyArg> args; uint32_t mode; };
  // The bits are 1 for X, 2 for Y, 4 for width, 8 for height and 16 for border. The first case
  // changes only the width but names X as well, so it asks for 4 + 1 = 5. The cases share one
  // child: in the last, both sizes already hold their values and are still asked for.
  const Case cases[] = {
    {{{XyN(SizeX), 50}, {XyN(PositionX), 0}}, 0x05},
    {{{XyN(PositionX), 0}}, 0},
    {{{XyN(SizeY), 20}, {XyN(BorderWidth), 0}, {XyN(Value), 3}}, 0x18},
    {{{XyN(PositionX), 4}, {XyN(PositionY), 5}, {XyN(SizeX), 50}, {XyN(SizeY), 20},
      {XyN(BorderWidth), 2}}, 0x1F},
  };
  for (const Case &c : cases) {
    requests.clear();
    std::vector<XyArg> args = c.args;
    Xy_SetValues(child, args.data(), (uint32_t)args.size());
    if (c.mode == 0) {
      EXPECT_TRUE(requests.empty());
    } else {
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].RequestMode, c.mode);
    }
  }
  EXPECT_EQ(child->Width, 50u);
  EXPECT_EQ(child->X, 4);
  EXPECT_EQ(child->BorderWidth, 2u);
  root->WindowRecord->Window = form->WindowRecord->Window = 0;
}

TEST_F(XyResources, DisabledUpdatesKeepTheGeometry)
{
  XyWidget *form = Add("form", &FormClass.Core);
  XyWidget *child = XyWidget_ManagedNew("child", &LeafClass, form, nullptr, 0);
  // While the form holds updates back, the new width is kept only in its constraint record for the
  // child.
  form->GeometryUpdateEnabled = 0;
  XyArg args[] = {{XyN(SizeX), 80}, {XyN(PositionX), 9}};
  Xy_SetValues(child, args, 2);
  EXPECT_EQ(child->Width, 0u);
  EXPECT_EQ(child->X, 0);
  EXPECT_EQ(((FormConstraint *)child->Constraints)->Head.PreferredWidth, 80);
  XyArg weight[] = {{XyN(Value), 6}};
  Xy_SetValues(child, weight, 1);
  EXPECT_EQ(((FormConstraint *)child->Constraints)->Weight, 6);
}
