// Camera-interface and light-device class registries.
#include "FakeDriver.h"

#include "ycamera/Light.h"

#include <gmock/gmock.h>

namespace registry_test {

using namespace fakedriver;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string &text, const std::string &word)
{
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    n++;
  return n;
}

TEST_F(DriverTest, RegisteringANameAgainRefillsItsRecordAndKeepsItsDevices)
{
  YpCameraInterfaceClass a = Template("Alpha", 8), b = Template("Beta");
  YpCameraInterfaceClass *alpha = YpCameraInterface_ClassRegister(&a);
  YpCameraInterfaceClass *beta = YpCameraInterface_ClassRegister(&b);
  ASSERT_TRUE(alpha && beta);
  // Registration returns a record of its own with its own name pointer, not the caller's template,
  // so the record does not depend on this local variable.
  EXPECT_NE(alpha, &a);
  EXPECT_NE(alpha->Core.Name, a.Core.Name);
  ASSERT_EQ(YpCameraInterface_Classes_Count, 2);
  EXPECT_EQ(YpCameraInterface_Classes[0], alpha);
  EXPECT_EQ(YpCameraInterface_Classes[1], beta);
  // The template leaves these bits at zero, so registration itself must have set them.
  EXPECT_EQ(alpha->Core.Flags & 0x5, 0x5);
  EXPECT_TRUE(alpha->Core.ResFlags & 0x2);
  EXPECT_EQ(alpha->Flags, 8);
  AddDevice(alpha, {"/dev/a"});

  // A reload: the same name with new slots and flags.
  YpCameraInterfaceClass again = Template("Alpha", 3);
  // A null slot has to overwrite the old one. If a refill skipped nulls, a reloaded driver would
  // keep calling the Connect of its earlier load.
  again.Connect = nullptr;
  EXPECT_EQ(YpCameraInterface_ClassRegister(&again), alpha);
  EXPECT_EQ(YpCameraInterface_Classes_Count, 2);
  EXPECT_EQ(alpha->Connect, nullptr);
  EXPECT_EQ(alpha->Disconnect, &Disconnect);
  EXPECT_EQ(alpha->Flags, 3);
  // The new template has an empty device list, yet the device added before the reload is still
  // counted, so a refill must not copy the list fields.
  EXPECT_EQ(alpha->Devices_Count, 1);
}

TEST_F(DriverTest, DeactivationClearsTheSlotsAndFreesTheDevices)
{
  YpCameraInterfaceClass t = Template("Gamma", 8);
  YpCameraInterfaceClass *cls = YpCameraInterface_ClassRegister(&t);
  // The path string is a temporary that lives until the end of this statement, which is enough
  // because AddDevice duplicates each path.
  for (int i = 0; i < 3; i++)
    AddDevice(cls, {("/dev/g" + std::to_string(i)).c_str()});
  CaptureStdout();
  EXPECT_EQ(YpCameraInterface_ClassDeactivate(cls), 0);
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(Occurrences(out, "Gamma"), 1);
  // One line for each of the three devices, while the class name above is printed once however
  // many devices there are.
  EXPECT_EQ(Occurrences(out, "IMPLEMENT ME"), 3);
  EXPECT_THAT(out, HasSubstr("IMPLEMENT ME\x1b[m Disconnect\n"));

  EXPECT_FALSE(cls->Core.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(cls->Core.Init, nullptr);
  EXPECT_EQ(cls->Core.Copy, nullptr);
  EXPECT_EQ(cls->Core.Free, nullptr);
  EXPECT_EQ(cls->ClassSlot, nullptr);
  EXPECT_EQ(cls->Connect, nullptr);
  EXPECT_EQ(cls->Disconnect, nullptr);
  for (YpCameraDriverFunc slot : cls->DriverSlots)
    EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(cls->Devices, nullptr);
  EXPECT_EQ(cls->Devices_Count, 0);
  // Deactivation clears the slots and devices but keeps the driver flags, the name and the place
  // in the registry. The name lets a later registration find this record again.
  EXPECT_EQ(cls->Flags, 8);
  EXPECT_STREQ(cls->Core.Name, "Gamma");
  EXPECT_EQ(YpCameraInterface_Classes_Count, 1);

  // Nothing to free a second time; a record that is not registered is left alone.
  CaptureStdout();
  YpCameraInterfaceClass_DevicesFree(cls);
  // This template never went through registration, so deactivating it returns 0, prints nothing
  // and leaves its Connect slot set.
  YpCameraInterfaceClass stranger = Template("Stranger");
  EXPECT_EQ(YpCameraInterface_ClassDeactivate(&stranger), 0);
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(stranger.Connect, &Connect);

  // Registering the same name revives the deactivated record in place, so pointers to the class
  // stay good across the cycle.
  EXPECT_EQ(YpCameraInterface_ClassRegister(&t), cls);
  EXPECT_EQ(cls->Connect, &Connect);
}

TEST_F(DriverTest, FreeingTheClassesEmptiesTheRegistry)
{
  YpCameraInterfaceClass t = Template("Delta");
  AddDevice(YpCameraInterface_ClassRegister(&t), {"/dev/d"});
  CaptureStdout();
  EXPECT_EQ(YpCameraInterface_ClassesFree(), 0);
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("Delta"));
  EXPECT_EQ(YpCameraInterface_Classes, nullptr);
  EXPECT_EQ(YpCameraInterface_Classes_Count, 0);
  // Freeing an empty registry succeeds as well. The fixture relies on this, since its TearDown
  // frees the classes after every test, including those that did so themselves.
  EXPECT_EQ(YpCameraInterface_ClassesFree(), 0);
  ASSERT_TRUE(YpCameraInterface_ClassRegister(&t));
  EXPECT_EQ(YpCameraInterface_Classes_Count, 1);
}

TEST_F(DriverTest, DeviceInitValues)
{
  YpCameraInterfaceClass t = Template("Epsilon");
  // With no paths the device gets a list holding just the null terminator. Nothing connects or
  // configures it, so the values below are what creation leaves.
  YpCameraInterface *d = AddDevice(YpCameraInterface_ClassRegister(&t), {});
  EXPECT_EQ(d->DemosaicMethod, 7);
  EXPECT_EQ(d->FilterArrayType, 0);
  EXPECT_EQ(d->DriverIntegers[1], 255);
  EXPECT_EQ(d->DriverIndex, -1);
  EXPECT_EQ(d->DriverLevels[0], 1.0f);
  EXPECT_EQ(d->DriverLevels[1], 60.0f);
  EXPECT_EQ(d->DriverGrid[2], 50);
  EXPECT_EQ(d->FrameCounter, -1);
  EXPECT_EQ(d->DriverCode, 255);
  EXPECT_EQ(d->SensorTemperature, -999.0f);
  EXPECT_EQ(d->State, 0);
  EXPECT_EQ(d->DriverSettings.DriverFlag, 0);
  EXPECT_EQ(d->DriverSettings.Exposure, 0);
  EXPECT_EQ(d->DriverSettings.Gain, -99999.0f);
  EXPECT_EQ(d->ActiveSettings.DriverSizes[1], 248);
  EXPECT_EQ(d->ActiveSettings.Exposure, 0);
  EXPECT_EQ(d->CalibrationName, nullptr);
}

// The light classes.
struct LightTest : testing::Test {
  // Freeing prints the class names, so the output is captured and dropped. Camera classes have a
  // separate registry, which this fixture does not touch.
  void TearDown() override
  {
    CaptureStdout();
    YpLight_ClassesFree();
    GetCapturedStdout();
  }
  // Inside the fixture's tests this hides the camera Template of the same name. Init and Free stay
  // null here.
  static YpLightClass Template(const char *name)
  {
    YpLightClass t = {};
    t.Core.Name = (char *)name;
    t.Core.StructSize = sizeof(YpLight);
    t.DriverSlots[0] = t.DriverSlots[1] = Marker;
    return t;
  }
};

TEST_F(LightTest, RegistryByNameAndDeactivation)
{
  YpLightClass a = Template("Ring"), b = Template("Panel");
  YpLightClass *ring = YpLight_ClassRegister(&a), *panel = YpLight_ClassRegister(&b);
  ASSERT_TRUE(ring && panel);
  EXPECT_EQ(YpLightClass_ByName("Ring"), ring);
  EXPECT_EQ(YpLightClass_ByName("Panel"), panel);
  EXPECT_EQ(YpLightClass_ByName("Spot"), nullptr);
  EXPECT_EQ(YpLight_ClassRegister(&a), ring);
  EXPECT_EQ(YpLight_ClassDeactivate(ring), 0);
  EXPECT_EQ(ring->DriverSlots[0], nullptr);
  EXPECT_FALSE(ring->Core.Flags & YCLASS_ACTIVE);
  // Lookup goes by name alone: a deactivated class is still found, with its slots empty until it
  // is registered again.
  EXPECT_EQ(YpLightClass_ByName("Ring"), ring);
  EXPECT_EQ(YpLight_ClassRegister(&a), ring);
  EXPECT_EQ(ring->DriverSlots[1], &Marker);

  CaptureStdout();
  EXPECT_EQ(YpLight_ClassesFree(), 0);
  const std::string out = GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("Ring"));
  EXPECT_THAT(out, HasSubstr("Panel"));
  EXPECT_EQ(YpLightClass_ByName("Ring"), nullptr);
}

TEST_F(LightTest, LightObjectsAreNotImplemented)
{
  EXPECT_EQ(Yp_LightNew(), nullptr);
  EXPECT_EQ(Yp_LightConnectByDevicePath(nullptr, "/dev/light"), 0);
  EXPECT_EQ(Yp_LightConnect(nullptr), -201);
  EXPECT_EQ(Yp_LightDisconnect(nullptr), -202);
  // The object itself: two colours that it frees.
  YpLight *light = (YpLight *)YObject_New(&YpLight_class);
  ASSERT_TRUE(light);
  EXPECT_EQ(light->Colors[1].NumOfValues, 0);
  EXPECT_EQ(light->Driver, nullptr);
  // The object was made straight from the class and stands in no device list, so the test has to
  // delete it itself.
  _Y_Delete(&light->Header);
}

} // namespace registry_test
