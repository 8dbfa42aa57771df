// The image operator class registry: records kept at their address through
// re-registration and deactivation, borrowed resources, and freeing.
#include "ImageTest.h"

namespace operatorclass_test {

namespace {

// These stubs do nothing; the tests compare their addresses to see which template's functions a
// record holds.
void InitA(YObject *) {}
void InitB(YObject *) {}
void CopyB(YObject *, YObject *) {}
int FreeB(YObject *) { return 0; }
void SlotA() {}
void SlotB() {}

YpOperatorClass Template(const char *name, YClassInitFunc init, YpOperatorSlotFunc slot)
{
  // The template starts zeroed, so flags and resources stay empty unless a test sets them. The
  // name is the caller's string, not a copy, and both slots get the same function.
  YpOperatorClass t{};
  t.Class.Name = (char *)name;
  t.Class.StructSize = 48;
  t.Class.Init = init;
  t.Class.Copy = CopyB;
  t.Class.Free = FreeB;
  t.Slot1 = slot;
  t.Slot2 = slot;
  return t;
}

// Starts and ends every test with an empty registry.
class OperatorClasses : public testing::Test {
protected:
  // The registry is global, so a record left by one test would change counts and indexes in the
  // next.
  void SetUp() override { Yp_OpsFree(); }
  void TearDown() override { Yp_OpsFree(); }
};

} // namespace

TEST_F(OperatorClasses, ReRegistrationKeepsTheRecordAndTakesTheNewSlots)
{
  YResource resources[1] = {};
  YpOperatorClass first = Template("Blur", InitA, SlotA);
  first.Class.Resources = resources;
  first.Class.NumOfResources = 1;
  YpOperatorClass *record = Yp_OperatorClassRegister(&first);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->Class.Name, first.Class.Name); // its own copy
  EXPECT_STREQ(record->Class.Name, "Blur");
  EXPECT_EQ(record->Class.Resources, resources);   // borrowed
  // The template's flags are 0, so registration itself has to set all three bits.
  EXPECT_EQ(record->Class.Flags & (YCLASS_FAMILY | YCLASS_ACTIVE | YCLASS_KEEP_INSTANCES),
            YCLASS_FAMILY | YCLASS_ACTIVE | YCLASS_KEEP_INSTANCES);
  EXPECT_TRUE(record->Class.ResFlags & YCLASS_RES_FROM_DEFINITION);

  // This template names no resources, so the null expected below shows that the borrowed array of
  // the first registration is not carried over.
  YpOperatorClass second = Template("Blur", InitB, SlotB);
  second.Class.StructSize = 96;
  // The same address must come back, so that pointers held elsewhere stay valid while the contents
  // change.
  EXPECT_EQ(Yp_OperatorClassRegister(&second), record);
  ASSERT_EQ(Yp_OperatorClasses_Count, 1);
  EXPECT_EQ(Yp_OperatorClasses[0], record);
  EXPECT_EQ(record->Class.Init, InitB);
  EXPECT_EQ(record->Slot1, SlotB);
  EXPECT_EQ(record->Slot2, SlotB);
  EXPECT_EQ(record->Class.StructSize, 96);
  EXPECT_EQ(record->Class.Resources, nullptr);

  YpOperatorClass other = Template("Sharpen", InitA, SlotA);
  YpOperatorClass *sharpen = Yp_OperatorClassRegister(&other);
  ASSERT_EQ(Yp_OperatorClasses_Count, 2);
  EXPECT_EQ(Yp_OperatorClasses[1], sharpen);
  EXPECT_EQ(Yp_OperatorClassByName("Sharpen"), sharpen);
  EXPECT_EQ(Yp_OperatorClassByName("Blur"), record);
  EXPECT_EQ(Yp_OperatorClassByName("Emboss"), nullptr);
  EXPECT_EQ(Yp_OperatorClassByName(nullptr), nullptr);
}

TEST_F(OperatorClasses, DeactivatedRecordsStayFindableUntilRegisteredAgain)
{
  YpOperatorClass t = Template("Blur", InitA, SlotA);
  YpOperatorClass *record = Yp_OperatorClassRegister(&t);
  // Deactivation clears the functions and the active flag but leaves the name and the family flag,
  // so a lookup can return a record without functions; callers have to check the active flag.
  Yp_OperatorClassDeactivate(record);
  EXPECT_EQ(Yp_OperatorClassByName("Blur"), record);
  EXPECT_FALSE(record->Class.Flags & YCLASS_ACTIVE);
  EXPECT_TRUE(record->Class.Flags & YCLASS_FAMILY);
  EXPECT_EQ(record->Class.Init, nullptr);
  EXPECT_EQ(record->Class.Copy, nullptr);
  EXPECT_EQ(record->Class.Free, nullptr);
  EXPECT_EQ(record->Slot1, nullptr);
  EXPECT_EQ(record->Slot2, nullptr);

  EXPECT_EQ(Yp_OperatorClassRegister(&t), record);
  EXPECT_TRUE(record->Class.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(record->Class.Init, InitA);

  // A record the registry does not hold is left alone.
  YpOperatorClass stranger = Template("Stranger", InitA, SlotA);
  // Set by hand, so that a deactivation that touched this record would show in the flag as well as
  // in the functions.
  stranger.Class.Flags = YCLASS_ACTIVE;
  Yp_OperatorClassDeactivate(&stranger);
  Yp_OperatorClassDeactivate(nullptr);
  EXPECT_EQ(stranger.Class.Init, InitA);
  EXPECT_EQ(stranger.Slot1, SlotA);
  EXPECT_TRUE(stranger.Class.Flags & YCLASS_ACTIVE);
}

TEST_F(OperatorClasses, FreeingEmptiesTheRegistryAndANewOneStarts)
{
  YpOperatorClass t = Template("Blur", InitA, SlotA);
  Yp_OperatorClassRegister(&t);
  Yp_OperatorClassesFree();
  EXPECT_EQ(Yp_OperatorClasses, nullptr);
  EXPECT_EQ(Yp_OperatorClasses_Count, 0);
  EXPECT_EQ(Yp_OperatorClassByName("Blur"), nullptr);
  Yp_OperatorClassesFree(); // nothing to free

  YpOperatorClass *again = Yp_OperatorClassRegister(&t);
  // The old record is gone with the registry, so its pointer must not be used; a new registration
  // builds a fresh record at index 0.
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Yp_OperatorClasses_Count, 1);
  EXPECT_EQ(Yp_OperatorClassByName("Blur"), again);
  EXPECT_EQ(Yp_OperatorClassRegister(nullptr), nullptr);
}

} // namespace operatorclass_test
