// Image components: the class registry, attaching, copying and removing
// components, the built-in classes and library stop.
#include "ImageTest.h"

#include "ycore/Memory.h"
#include "ycore/ObjectList.h"

#include <stdlib.h>

using namespace imagetest;

namespace {

// A component class whose slots count their calls.
struct Counted {
  // Must stay the first member: the slots receive a YpImageComponent pointer and cast it to
  // Counted, which works only while both share one address.
  YpImageComponent Head;
  int Value;
};
// Shared by every class built with Definition(), so the expected numbers count calls over all of
// those classes together. EXIF components use their own class and never change them.
int inits, copies, frees;
void _CountedInit(YpImage *, YpImageComponent *c) { inits++; ((Counted *)c)->Value = 1; }
void _CountedCopy(YpImage *, YpImageComponent *from, YpImage *, YpImageComponent *to)
{
  copies++;
  ((Counted *)to)->Value = ((Counted *)from)->Value;
}
int _CountedFree(YpImage *, YpImageComponent *) { frees++; return 0; }
// Returns an address that is easy to recognise, so a test can tell that this very function
// answered.
void *_Panel(YpImageComponentClass *, YpImage *, YpImageComponent *, void *, const char *, int64_t)
{
  return (void *)&inits;
}

// Builds a definition on the caller's side. Slots not set here, GUI and Panel among them, stay
// null, and StructSize covers the whole of Counted so that Value has room behind the head.
YpImageComponentClass Definition(const char *name, uint16_t flags)
{
  YpImageComponentClass d{};
  d.Name = (char *)name;
  d.StructSize = sizeof(Counted);
  d.ComponentFlags = flags;
  d.Init = _CountedInit;
  d.Copy = _CountedCopy;
  d.Free = _CountedFree;
  return d;
}

// Classes registered by one test stay in the registry for the next, which is why each test uses
// class names of its own.
class Components : public testing::Test {
protected:
  void SetUp() override
  {
    Yp_Init();
    // The counters are globals and keep their values between tests, so they start from 0 here.
    inits = copies = frees = 0;
  }
};

} // namespace

TEST_F(Components, RegistrationSetsFlagsAndSlots)
{
  // The two flag values take different paths: 0 is replaced by the default 31, while 2 is kept and
  // comes back with a high bit added, as 0x8002.
  YpImageComponentClass plain = Definition("Test.Plain", 0), flagged = Definition("Test.Flagged", 2);
  YpImageComponentClass *a = YpImageComponent_ClassRegister(&plain);
  YpImageComponentClass *b = YpImageComponent_ClassRegister(&flagged);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, &plain); // the registry keeps its own record
  EXPECT_STREQ(a->Name, "Test.Plain");
  // Compares the pointers, not the text: the record holds a name string of its own.
  EXPECT_NE(a->Name, plain.Name);
  EXPECT_TRUE(a->Flags & YCLASS_ACTIVE);
  EXPECT_EQ(a->ComponentFlags, 31);
  EXPECT_EQ(b->ComponentFlags, 0x8002);
  EXPECT_EQ(a->GUI, YpImageComponent_GUIFromResources);
  EXPECT_EQ(a->Panel, nullptr);
  EXPECT_EQ(YpImageComponent_ClassByName("Test.Flagged"), b);
  EXPECT_EQ(YpImageComponent_ClassByName("EXIF"), YpEXIFInfo_Class);
  EXPECT_EQ(YpImageComponent_ClassByName("nothing"), nullptr);

  Image image(1, 1);
  YpImageComponent *c = YpImageComponent_Add(image, b);
  ASSERT_NE(c, nullptr);
  // A new component starts with the flags of its class record, not with the 2 of the definition.
  EXPECT_EQ(c->Flags, 0x8002);
  EXPECT_EQ(c->Class, b);
  EXPECT_EQ(c->State, 0);
  EXPECT_EQ(((Counted *)c)->Value, 1);

  // Deactivation keeps the record for existing components; registering again restores it.
  YpImageComponent_ClassDeactivate(b);
  EXPECT_FALSE(b->Flags & YCLASS_ACTIVE);
  // The slots are cleared although component c still refers to this record through its Class.
  EXPECT_EQ(b->Init, nullptr);
  EXPECT_EQ(b->Free, nullptr);
  EXPECT_EQ(b->GUI, nullptr);
  flagged.GUI = _Panel;
  // Getting the same pointer back matters: c->Class still points at b, and c is released with the
  // image at the end of the test, when Free is needed again.
  EXPECT_EQ(YpImageComponent_ClassRegister(&flagged), b);
  EXPECT_TRUE(b->Flags & YCLASS_ACTIVE);
  EXPECT_EQ(b->Free, _CountedFree);
  EXPECT_EQ(b->GUI, _Panel);
  EXPECT_EQ(YpImageComponent_ClassRegister(nullptr), nullptr);
  YpImageComponent_ClassDeactivate(&plain); // not registered: nothing happens
  EXPECT_EQ(plain.Init, _CountedInit);
}

TEST_F(Components, GUIDefaultCallsTheHook)
{
  // Without a hook the default GUI function answers null; with one it passes on what the hook
  // returns.
  EXPECT_EQ(YpImageComponent_GUIFromResources(nullptr, nullptr, nullptr, nullptr, "x", 0), nullptr);
  YpImageComponent_GUIHook = _Panel;
  EXPECT_EQ(YpImageComponent_GUIFromResources(nullptr, nullptr, nullptr, nullptr, "x", 0),
            (void *)&inits);
  // The hook is a global, so it is taken out again before other tests run.
  YpImageComponent_GUIHook = nullptr;
}

TEST_F(Components, AddFindRemove)
{
  YpImageComponentClass d = Definition("Test.Counted", 0);
  YpImageComponentClass *cls = YpImageComponent_ClassRegister(&d);
  Image image(1, 1);
  // With 0 as the last argument the call only searches; with 1 it adds a component when none of
  // the class exists, and a repeated call finds that same one.
  EXPECT_EQ(YpImageComponent_ByClass(image, cls, 0), nullptr);
  YpImageComponent *first = YpImageComponent_ByClass(image, cls, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(YpImageComponent_ByClass(image, cls, 1), first);
  YpImageComponent *second = YpImageComponent_Add(image, cls); // no check for an existing one
  YpImageComponent *exif = YpImageComponent_Add(image, YpEXIFInfo_Class);
  EXPECT_EQ(image->Components_Count, 3);
  // Three components but two calls: the EXIF component has another class and does not run
  // _CountedInit.
  EXPECT_EQ(inits, 2);

  // The result fits the position of the removed component: second stood at index 1, between first
  // and exif. Removing an only component gives 0 in a later test.
  EXPECT_EQ(YpImageComponent_Remove(image, second), 1);
  EXPECT_EQ(frees, 1);
  EXPECT_EQ(image->Components_Count, 2);
  EXPECT_EQ(YpImageComponent_Remove(image, second), YRES_NOT_FOUND);
  Image other(1, 1);
  EXPECT_EQ(YpImageComponent_Remove(other, exif), YRES_NOT_FOUND);
  EXPECT_EQ(YpImageComponent_RemoveAll(other), YRES_NOTHING_TO_DO);
  // Here the result is the number removed, first and exif. Only first runs _CountedFree, so frees
  // goes from 1 to 2.
  EXPECT_EQ(YpImageComponent_RemoveAll(image), 2);
  EXPECT_EQ(frees, 2);
  EXPECT_EQ(image->Components, nullptr);

  // Releasing an image releases its components.
  YpImageComponent_Add(other, cls);
  _Y_Delete(&other->Header);
  // The wrapper releases its image at the end of the scope, so it needs a live one in place of the
  // image just deleted.
  other.p = YpImage_New(1, 1, 0, 0, 0, 0);
  EXPECT_EQ(frees, 3);
}

TEST_F(Components, CopyAllCreatesThenUpdates)
{
  YpImageComponentClass d = Definition("Test.Copied", 0);
  YpImageComponentClass *cls = YpImageComponent_ClassRegister(&d);
  Image source(1, 1), destination(1, 1);
  ((Counted *)YpImageComponent_Add(source, cls))->Value = 5;
  YpEXIFInfo *exif = (YpEXIFInfo *)YpImageComponent_Add(source, YpEXIFInfo_Class);
  exif->Artist = YStrDup("me");

  // The result counts the components created. The EXIF one counts too, although its class has no
  // Copy slot and it arrives with empty fields.
  EXPECT_EQ(YpImageComponent_CopyAll(source, destination, 0), 2);
  ASSERT_EQ(destination->Components_Count, 2);
  EXPECT_EQ(destination->Components[0]->Class, cls);
  EXPECT_EQ(destination->Components[1]->Class, YpEXIFInfo_Class);
  EXPECT_EQ(((Counted *)destination->Components[0])->Value, 5);
  EXPECT_EQ(((YpEXIFInfo *)destination->Components[1])->Artist, nullptr); // EXIF has no Copy
  EXPECT_EQ(copies, 1);

  // With 0 as the last argument, classes the destination already has are left alone, so nothing is
  // created and Copy does not run.
  EXPECT_EQ(YpImageComponent_CopyAll(source, destination, 0), 0);
  ((Counted *)source->Components[0])->Value = 6;
  // With 1 the existing components are updated in place: the result is 2 for both, while copies
  // rises by one because only Counted has a Copy slot.
  EXPECT_EQ(YpImageComponent_CopyAll(source, destination, 1), 2);
  EXPECT_EQ(destination->Components_Count, 2);
  EXPECT_EQ(((Counted *)destination->Components[0])->Value, 6);
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(YpImageComponent_CopyAll(source, source, 1), 0);

  // Copying a single component adds a new one even though the destination already has one of that
  // class, hence three.
  YpImageComponent *one = YpImageComponent_Copy(source, source->Components[0], destination);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(destination->Components_Count, 3);
  EXPECT_EQ(((Counted *)one)->Value, 6);
}

TEST_F(Components, SubImagesAndMipNames)
{
  Image image(8, 8);
  EXPECT_EQ(YpImage_GetSubImage(image), image.p);
  EXPECT_EQ(YpImage_GetSubImage(nullptr), nullptr);
  YpSubImagesInfo *levels = (YpSubImagesInfo *)YpImageComponent_ByClass(image, YpSubImagesInfo_class, 1);
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->SubImages_Count, 0);
  EXPECT_EQ(levels->CurrentSubImage, 0);
  // Adds levels of 4, 2 and 1 pixels a side, named MIP1 to MIP3. Level n lands at index n - 1,
  // since the full image itself is not in the list.
  for (int n = 1; n <= 3; n++) {
    YpImage *level = YpImage_New(8 >> n, 8 >> n, 0, 0, 0, 0);
    YObject_SetName(&level->Header, (char *)YpStringMIPLevelNames[n], 1);
    _YLst_ObjectAdd((YObject ***)&levels->SubImages, &levels->SubImages_Count, &level->Header);
  }
  EXPECT_EQ(YpImage_GetSubImage(image), image.p);
  // CurrentSubImage counts from 1, with 0 standing for the image itself: 2 selects SubImages[1],
  // the level named MIP2.
  levels->CurrentSubImage = 2;
  YpImage *second = YpImage_GetSubImage(image);
  EXPECT_EQ(second, levels->SubImages[1]);
  EXPECT_STREQ(second->Header.Name, "MIP2");
  EXPECT_STREQ(YpStringMIPLevelNames[0], "MIP0");
  EXPECT_STREQ(YpStringMIPLevelNames[15], "MIP15");
  // The sub-images go with the image (the leak checker watches).
}

TEST_F(Components, EXIFFieldsAndResources)
{
  ASSERT_NE(YpEXIFInfo_Class, nullptr);
  EXPECT_EQ(YpEXIFInfo_Class->NumOfResources, 12);
  // The order is part of what is tested: the checks below pick entries by index, such as 4 for the
  // lens make and 7 for the exposure time.
  const char *order[] = {"Artist",     "Camera make",   "Camera model", "Body serial #",
                         "Lens make",  "Lens model",    "GPS position", "Exposure time",
                         "Aperture",   "ISO",           "Focal length", "Subject distance"};
  for (int i = 0; i < 12; i++)
    EXPECT_STREQ(YpEXIFInfo_Class->Resources[i].Name, order[i]);
  EXPECT_EQ(YpEXIFInfo_Class->Resources[0].Type, (uint32_t)YRESTYPE_STRINGPTR);
  EXPECT_EQ(YpEXIFInfo_Class->Resources[7].Type, (uint32_t)YRESTYPE_FLOAT64);
  EXPECT_EQ(YpEXIFInfo_Class->Resources[11].Type, (uint32_t)YRESTYPE_FLOAT32);
  // The offset ties an entry to its field in the structure, so a reordered table or structure
  // shows up here.
  EXPECT_EQ(YpEXIFInfo_Class->Resources[4].Offset, (int64_t)offsetof(YpEXIFInfo, LensMake));

  Image image(1, 1);
  YpEXIFInfo *exif = (YpEXIFInfo *)YpImageComponent_Add(image, YpEXIFInfo_Class);
  EXPECT_EQ(exif->GPSPosition, nullptr);
  EXPECT_EQ(exif->ISO_Count, 0);
  exif->CameraModel = YStrDup("X");
  exif->CameraModel_Count = 1;
  exif->ISO = 100;
  exif->ISO_Count = 1;
  // Clears strings, values and their counts but not the head, because the class pointer is still
  // needed to release the component.
  YpEXIF_Clear(&exif->Head);
  EXPECT_EQ(exif->CameraModel, nullptr);
  EXPECT_EQ(exif->CameraModel_Count, 0);
  EXPECT_EQ(exif->ISO, 0);
  EXPECT_EQ(exif->Head.Class, YpEXIFInfo_Class); // the head stays
  exif->Artist = YStrDup("left for the image's release");
}

TEST_F(Components, FileInformationAndGeoMapping)
{
  YpImageComponentClass *cls = YpImageFileInfo_ClassRegister();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(YpImageFileInfo_class, cls);
  // Registering twice is allowed and gives the same record.
  EXPECT_EQ(YpImageFileInfo_ClassRegister(), cls);
  Image image(1, 1);
  YpImageFileInfo *info = (YpImageFileInfo *)YpImageComponent_Add(image, cls);
  EXPECT_EQ(info->Data, nullptr);
  EXPECT_EQ(info->DataSize, 0);
  // The test does not free this block itself: once stored in Data it belongs to the component.
  info->Data = malloc(10);
  info->DataSize = 10;
  EXPECT_EQ(YpImageComponent_Remove(image, &info->Head), 0);
  EXPECT_EQ(YpGeoTIFFInfo_lass, nullptr);

  YGeoMapping geo;
  // Filled with ones so that the zeros checked below can only come from YGeoMapping_Init.
  memset((void *)&geo, 1, sizeof geo);
  YGeoMapping_Init(&geo);
  EXPECT_EQ(geo.Values[15], 0.0);
  EXPECT_EQ(geo.KeyDirectory, nullptr);
  geo.Values[0] = 2.5;
  geo.DoubleParams = (double *)malloc(3 * sizeof(double));
  geo.DoubleParams_Count = 3;
  geo.AsciiParams = YStrDup("WGS 84|");
  // Seven characters and the terminating zero.
  geo.AsciiParams_Count = 8;
  YGeoMapping_FreeContents(&geo);
  EXPECT_EQ(geo.DoubleParams, nullptr);
  EXPECT_EQ(geo.AsciiParams_Count, 0);
  // Only the allocated arrays and their counts are reset; the plain values stay.
  EXPECT_EQ(geo.Values[0], 2.5);
}

namespace {
int toneMapFreed = 0;
void _ToneMapFree() { toneMapFreed++; }
} // namespace

// Library stop frees the registry for good, so it runs in a child process.
TEST(ImageLibrary, StopReleasesClassesAndHooks)
{
  // The checks run in the child, so their outcome has to travel through its exit code. The counter
  // raised by _ToneMapFree also changes only in the child.
  EXPECT_EXIT(
      {
        Yp_Init();
        YpImageComponentClass d = Definition("Test.Stop", 0);
        YpImageComponentClass *cls = YpImageComponent_ClassRegister(&d);
        cls->ResFlags = 0; // owns its resources now
        cls->Resources = (YResource *)calloc(2, sizeof(YResource));
        cls->Resources[0].Name = YStrDup("Owned");
        cls->Resources[0].Type = YRESTYPE_INT32;
        cls->NumOfResources = 1;
        YpImage_IOPluginPath = YStrDup("/tmp/modules");
        Yp_ToneMapFree = _ToneMapFree;
        Yp_Free();
        bool ok = YpImageComponent_Classes == nullptr && YpImageComponent_Classes_Count == 0 &&
                  YpSubImagesInfo_class == nullptr && YpEXIFInfo_Class == nullptr &&
                  YpImage_IOPluginPath == nullptr && toneMapFreed == 1;
        Yp_Init(); // the library starts once per process
        ok = ok && YpEXIFInfo_Class == nullptr;
        exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
