// The 3D window and view-class framework: the registry of view classes,
// windows with their views and cameras, switching views, stereo tiles, grid
// settings and the grid colours derived from the background.
#include "WindowsTest.h"

#include "y3d/Object.h"
#include "yapp/WindowServices.h"

#include <string.h>

namespace windows_framework_test {

using windows_test::WindowsTest;

// Exercises view classes from registration to release, and the windows that hold views of them.
// The built-in classes are static records that the registry points to directly, while a plug-in
// class is filled in as a template and copied on registration. The callbacks here count how often
// the framework initialises or frees a view and frees a class; the counters are globals, so the
// fixture resets them before each test. Windows made with AddWindow are deleted by the base
// teardown, whereas those made with Y3dWindow_New are deleted by the test itself. The later tests
// cover render passes, stereo tiles, grid settings and grid colours.
int viewInits = 0, viewFrees = 0, classFrees = 0;
void CountInit(Y3dWindow *, Y3dView *) { viewInits++; }
void CountFree(Y3dWindow *, Y3dView *) { viewFrees++; }
void CountClassFree(void) { classFrees++; }

// The template borrows the name pointer and leaves Flags at zero; registering it makes the owned
// copy of the name and sets the active flag. StructSize asks for 16 bytes more than a plain view,
// as a class with data of its own would.
Y3dViewClass PluginTemplate(const char *name, int32_t id)
{
  Y3dViewClass c = {};
  c.Name = (char *)name;
  c.StructSize = sizeof(Y3dView) + 16;
  c.Init = CountInit;
  c.Free = CountFree;
  c.ClassFree = CountClassFree;
  c.ViewModeID = id;
  return c;
}

class Windows : public WindowsTest {
protected:
  void SetUp() override
  {
    // The base set-up comes first, as it swaps in an empty registry. The counters need resetting
    // because the base teardown frees the registry after a test body has ended, and that can still
    // run CountClassFree.
    WindowsTest::SetUp();
    viewInits = viewFrees = classFrees = 0;
  }
};

TEST_F(Windows, BuiltInClassesAreRegisteredUncopiedInOrderAndOnce)
{
  ASSERT_EQ(Y3dView_ClassesAddBuiltIns(), 0);
  // The second call must succeed and add nothing, which the count of 7 below confirms.
  ASSERT_EQ(Y3dView_ClassesAddBuiltIns(), 0);
  Y3dViewClass *order[] = {&Y3dPerspectiveView_class, &Y3dTopView_class,
                           &Y3dFrontView_class,       &Y3dRightView_class,
                           &Y3dSchematicsView_class,  &Y3dTextureView_class,
                           &Y3dAnimationView_class};
  // Schematics has id 0, so 0 is a valid id here and not a mark for "no view".
  const int32_t ids[] = {32, 8, 1, 4, 0, 256, 4096};
  const char *names[] = {"Perspective", "Top", "Front", "Right", "Schematics", "Texture",
                         "Animation"};
  ASSERT_EQ(Y3dView_Classes_Count, 7);
  for (int i = 0; i < 7; i++) {
    EXPECT_EQ(Y3dView_Classes[i], order[i]) << i;
    EXPECT_EQ(order[i]->ViewModeID, ids[i]) << i;
    EXPECT_STREQ(order[i]->Name, names[i]);
    EXPECT_EQ(Y3dView_ClassByName(names[i]), order[i]);
  }
  // The enum values map to the records; 64 stands for the Schematics view.
  const int32_t values[] = {1, 4, 8, 32, 64, 256, 4096};
  Y3dViewClass *byValue[] = {&Y3dFrontView_class,      &Y3dRightView_class,
                             &Y3dTopView_class,        &Y3dPerspectiveView_class,
                             &Y3dSchematicsView_class, &Y3dTextureView_class,
                             &Y3dAnimationView_class};
  for (int i = 0; i < 7; i++)
    EXPECT_EQ(Y3dp_ViewModeEnumToClass(values[i]), byValue[i]) << values[i];
  // Enum values and ids part ways at Schematics: its enum value is 64 and its id is 0, so enum
  // value 0 names no class.
  EXPECT_EQ(Y3dp_ViewModeEnumToClass(0), nullptr);
  EXPECT_EQ(Y3dp_ViewModeEnumToClass(2), nullptr);
  // The built-in records are static: freeing the registry keeps them.
  Y3dView_ClassesFree();
  EXPECT_EQ(Y3dView_Classes_Count, 0);
  EXPECT_EQ(Y3dView_Classes, nullptr);
  EXPECT_STREQ(Y3dSchematicsView_class.Name, "Schematics");
  EXPECT_EQ(Y3dView_ClassByName("Top"), nullptr);
}

TEST_F(Windows, ReRegisteringAClassKeepsItsRecord)
{
  Y3dView_ClassesAddBuiltIns();
  Y3dViewClass first = PluginTemplate("Plug-in view", 0x10000);
  Y3dViewClass *registered = Y3dView_ClassRegister(&first);
  ASSERT_NE(registered, nullptr);
  // The registry keeps a record of its own, so the template can be a local variable that goes out
  // of scope.
  EXPECT_NE(registered, &first);
  EXPECT_NE(registered->Name, first.Name); // an owned copy
  EXPECT_STREQ(registered->Name, "Plug-in view");
  EXPECT_EQ(Y3dView_Classes[Y3dView_Classes_Count - 1], registered);
  EXPECT_EQ(registered->Init, CountInit);
  EXPECT_EQ(registered->ViewModeID, 0x10000);
  EXPECT_TRUE(registered->Flags & YCLASS_ACTIVE);

  // Same name, different contents: the name decides whether a class is already known. The record
  // is then overwritten in place, so pointers to it stay valid.
  Y3dViewClass second = PluginTemplate("Plug-in view", 0x20000);
  second.Init = nullptr;
  const int64_t count = Y3dView_Classes_Count;
  EXPECT_EQ(Y3dView_ClassRegister(&second), registered);
  EXPECT_EQ(Y3dView_Classes_Count, count);
  EXPECT_EQ(Y3dView_ClassByName("Plug-in view"), registered);
  // A null callback in the new template replaces the old one; the two are not merged.
  EXPECT_EQ(registered->Init, nullptr);
  EXPECT_EQ(registered->ViewModeID, 0x20000);
  EXPECT_EQ(Y3dView_ClassByName("No such view"), nullptr);
  EXPECT_EQ(Y3dView_ClassByName(nullptr), nullptr);

  // Freeing the registry calls the class's ClassFree once.
  Y3dView_ClassesFree();
  // Two registrations under one name made one record, hence one call and not two.
  EXPECT_EQ(classFrees, 1);
}

TEST_F(Windows, AWindowHasItsPerspectiveViewWithACameraInAModel)
{
  Y3dWindow *window = Y3dWindow_New("W");
  ASSERT_NE(window, nullptr);
  // The first window puts the Perspective class into the registry.
  ASSERT_EQ(Y3dView_Classes_Count, 1);
  EXPECT_EQ(Y3dView_Classes[0], &Y3dPerspectiveView_class);
  EXPECT_STREQ(window->Header.Name, "W");
  EXPECT_EQ(window->SetUpFlags, 7);
  EXPECT_EQ(window->Visibility, 2);
  EXPECT_EQ(window->Aspect, 1.0);
  EXPECT_EQ(window->Magnification, 1.0f);
  EXPECT_EQ(window->GPUContext, nullptr);
  for (const Y3dWindowTile &tile : window->Tiles)
    EXPECT_EQ(tile.CameraFlag, 1);
  ASSERT_EQ(window->Views_Count, 1);
  Y3dView *view = window->Views[0];
  EXPECT_EQ(window->PerspectiveView, view);
  EXPECT_EQ(window->CurrentView, view);
  EXPECT_EQ(view->ZoomMin, 0.000001f);
  EXPECT_EQ(view->ZoomMax, 1000.0f);
  ASSERT_NE(view->Camera, nullptr);
  ASSERT_NE(view->CameraModel, nullptr);
  // The previous pointers start out equal to the current ones and hold references of their own,
  // which gives the two per object counted below.
  EXPECT_EQ(view->PreviousCamera, view->Camera);
  EXPECT_EQ(view->PreviousCameraModel, view->CameraModel);
  EXPECT_STREQ(view->CameraModel->Node.Header.Name, "3DCamera");
  ASSERT_EQ(view->CameraModel->Objects_Count, 1);
  EXPECT_EQ(view->CameraModel->Objects[0], &view->Camera->Object);
  // Two references each from the view, one more on the camera from its model.
  EXPECT_EQ(view->CameraModel->Node.Header.RefCnt, 2);
  EXPECT_EQ(view->Camera->Object.Header.RefCnt, 3);
  _Y_Delete(&window->Header);
}

TEST_F(Windows, FreeingAWindowFreesItsViewsButNotStaticOnesNorClasses)
{
  Y3dViewClass plugin = PluginTemplate("Counted view", 0x10000);
  Y3dViewClass *registered = Y3dView_ClassRegister(&plugin);
  Y3dWindow *window = Y3dWindow_New("W");
  ASSERT_NE(window, nullptr);
  Y3dView *view = Y3dView_New(window, registered);
  ASSERT_NE(view, nullptr);
  // Only the plug-in class has the counting callback, so the window's own Perspective view does
  // not show up here.
  EXPECT_EQ(viewInits, 1);
  EXPECT_EQ(view->Header.Class, (YClass *)registered);
  // Making a view for a window does not put it in the window's list; the caller adds it, and
  // deleting the window then frees it.
  YLst_PointerAdd((void ***)&window->Views, &window->Views_Count, view);
  // A view inside storage of its own, as the application window keeps some.
  alignas(Y3dView) unsigned char storage[sizeof(Y3dView) + 16] = {};
  auto *kept = (Y3dView *)storage;
  // This view is set up by hand and never goes through Init. Its class pointer leads to the Free
  // callback, and the static flag keeps the window from releasing memory that lies on the stack.
  kept->Header.Class = (YClass *)registered;
  kept->Header.Flags = Y3DVIEW_STATIC;
  YLst_PointerAdd((void ***)&window->Views, &window->Views_Count, kept);
  kept->Camera = Y3dCamera_NewWithModel(nullptr, &kept->CameraModel);
  // The pointers are filled in directly, so the view's own references are added by hand to match
  // the ones dropped when it is freed.
  kept->Camera->Object.Header.RefCnt++;
  kept->CameraModel->Node.Header.RefCnt++;
  _Y_Delete(&window->Header);
  // Both views get the Free callback, the static one included; for that one only the memory is
  // left alone, with its camera pointers cleared.
  EXPECT_EQ(viewFrees, 2);
  EXPECT_EQ(kept->Camera, nullptr);
  EXPECT_EQ(kept->CameraModel, nullptr);
  EXPECT_EQ(kept->Header.Class, (YClass *)registered);
  EXPECT_STREQ(registered->Name, "Counted view");
}

TEST_F(Windows, ViewsAreChosenByIDAndClass)
{
  Y3dView_ClassesAddBuiltIns();
  Y3dViewClass plugin = PluginTemplate("Plug-in view", 0x10000);
  Y3dViewClass *registered = Y3dView_ClassRegister(&plugin);
  Y3dWindow *window = Y3dWindow_New("W");
  ASSERT_NE(window, nullptr);
  // Starts at 1 because entry 0 is Perspective, and the window already has a view of that class.
  for (int64_t i = 1; i < Y3dView_Classes_Count; i++)
    YLst_PointerAdd((void ***)&window->Views, &window->Views_Count,
                    Y3dView_New(window, Y3dView_Classes[i]));
  // The choice is written through this local pointer, which also tells the call which view is
  // current.
  Y3dView *slot = window->CurrentView;
  ASSERT_EQ(Y3dWindow_ViewModeSetByID(window, 0, &slot), 0);
  EXPECT_EQ(slot, Y3dWindow_ViewByClass(window, &Y3dSchematicsView_class));
  // -71 means the view asked for is already in the slot, and -138 that no view matches. Neither
  // changes the slot, as the check after the failing calls shows.
  EXPECT_EQ(Y3dWindow_ViewModeSetByID(window, 0, &slot), -71);
  EXPECT_EQ(Y3dWindow_ViewModeSetByID(window, 2, &slot), -138);
  // 64 is Schematics only as an enum value; ids are compared as they are, and its id is 0.
  EXPECT_EQ(Y3dWindow_ViewModeSetByID(window, 64, &slot), -138);
  EXPECT_EQ(slot, Y3dWindow_ViewByClass(window, &Y3dSchematicsView_class));
  EXPECT_EQ(Y3dWindow_ViewModeSetByID(window, 0x10000, &slot), 0);
  EXPECT_EQ(slot, Y3dWindow_ViewByClass(window, registered));
  EXPECT_EQ(Y3dWindow_ViewModeSetByClass(window, &Y3dTopView_class, &slot), 0);
  EXPECT_EQ(slot->Header.Class, (YClass *)&Y3dTopView_class);
  EXPECT_EQ(Y3dWindow_ViewModeSetByClass(window, &Y3dTopView_class, &slot), -71);
  EXPECT_EQ(Y3dWindow_ViewModeSetByClass(window, nullptr, &slot), -138);
  EXPECT_EQ(Y3dWindow_ViewByClass(window, nullptr), nullptr);

  // A deactivated class keeps its record and views, which no id finds.
  Y3dView_ClassDeactivate(registered);
  EXPECT_EQ(Y3dView_ClassByName("Plug-in view"), registered);
  EXPECT_FALSE(registered->Flags & YCLASS_ACTIVE);
  EXPECT_EQ(registered->Init, nullptr);
  EXPECT_EQ(registered->Free, nullptr);
  EXPECT_EQ(registered->ViewModeID, 0);
  EXPECT_EQ(Y3dWindow_ViewModeSetByID(window, 0x10000, &slot), -138);
  // Lookup by class compares the record, which deactivation keeps, so the view is still found this
  // way.
  EXPECT_NE(Y3dWindow_ViewByClass(window, registered), nullptr);
  // Id 0 still finds the Schematics view: it comes before every plug-in's.
  EXPECT_EQ(Y3dWindow_ViewModeSetByID(window, 0, &slot), 0);
  EXPECT_EQ(slot->Header.Class, (YClass *)&Y3dSchematicsView_class);
  _Y_Delete(&window->Header);
}

TEST_F(Windows, AFullWindowPassForSeveralPassesOrLensCorrection)
{
  Y3dView_ClassesAddBuiltIns();
  Y3dpWindow *w = AddWindow(&Y3dPerspectiveView_class);
  EXPECT_FALSE(Y3dWindow_NeedsFullWindowPass(&w->Window, 1));
  EXPECT_TRUE(Y3dWindow_NeedsFullWindowPass(&w->Window, 2));
  w->Window.LensCorrection[1] = w->Window.LensCorrection[2] = 0.5f;
  // Elements 1 and 2 alone do not ask for the pass; element 0 decides.
  EXPECT_FALSE(Y3dWindow_NeedsFullWindowPass(&w->Window, 1));
  w->Window.LensCorrection[0] = 0.5f;
  EXPECT_TRUE(Y3dWindow_NeedsFullWindowPass(&w->Window, 1));
  w->Window.CurrentView = ViewOf(w, &Y3dTopView_class);
  // The lens correction is still set, but it has no effect in the Top view.
  EXPECT_FALSE(Y3dWindow_NeedsFullWindowPass(&w->Window, 1));
  EXPECT_FALSE(Y3dWindow_NeedsFullWindowPass(nullptr, 1));
}

TEST_F(Windows, StereoTilesSplitTheWindow)
{
  Y3dView_ClassesAddBuiltIns();
  Y3dpWindow *w = AddWindow(&Y3dPerspectiveView_class);
  Y3dWindow *window = &w->Window;
  window->Width = 801, window->Height = 300;
  struct Case {
    uint8_t Mode;
    uint16_t Reorient;
    int Result;
    int64_t Tile0[6], Tile1[6]; // width, height, x, y, scaled width, scaled height
    int64_t Total[2];
  };
  // Mode 3 halves the width, and the second tile takes the odd pixel: 801 gives 400 and 401.
  // Scaled by 2, the first is 800 wide, which is also the second's x. With Reorient set, each
  // tile's width and height swap, so the second starts at 600 and the total width is 1200. The
  // result -42 does not mean the tiles were left empty: modes 1 and 3 fill them in and still
  // return it.
  const Case cases[] = {
      {0, 0, 0, {801, 300, 0, 0, 1602, 600}, {0, 0, 0, 0, 0, 0}, {1602, 600}},
      {3, 0, -42, {400, 300, 0, 0, 800, 600}, {401, 300, 800, 0, 802, 600}, {1602, 600}},
      {3, 1, -42, {300, 400, 0, 0, 600, 800}, {300, 401, 600, 0, 600, 802}, {1200, 800}},
      {1, 0, -42, {801, 300, 0, 0, 1602, 600}, {0, 0, 0, 0, 0, 0}, {1602, 600}},
  };
  for (const Case &c : cases) {
    // Clearing keeps one case's second tile from showing up in the next. It must come before
    // ReorientImage is set, since it would wipe that too.
    for (Y3dWindowTile &tile : window->Tiles)
      tile = {};
    window->Tiles[0].ReorientImage = c.Reorient;
    window->StereoMode = c.Mode;
    EXPECT_EQ(Y3dWindow_TilesLayout(window, 2), c.Result) << (int)c.Mode;
    const Y3dWindowTile *tiles[2] = {Y3dWindow_SubCameraGetTile(window, 1),
                                     Y3dWindow_SubCameraGetTile(window, 2)};
    const int64_t *want[2] = {c.Tile0, c.Tile1};
    for (int t = 0; t < 2; t++) {
      const Y3dWindowTile &tile = *tiles[t];
      const int64_t got[6] = {tile.Width, tile.Height, tile.X, tile.Y, tile.ScaledWidth,
                              tile.ScaledHeight};
      for (int k = 0; k < 6; k++)
        EXPECT_EQ(got[k], want[t][k]) << "mode " << (int)c.Mode << " tile " << t << " field " << k;
    }
    EXPECT_EQ(window->DrawingWidth, c.Total[0]);
    EXPECT_EQ(window->DrawingHeight, c.Total[1]);
  }
  // Mode 4 is not built: its tiles stay as they were.
  window->StereoMode = 4;
  window->Tiles[0].Width = 7;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Y3dWindow_TilesLayout(window, 1), -42);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("IMPLEMENT ME"), std::string::npos);
  EXPECT_EQ(window->Tiles[0].Width, 7);
  // The sub-camera number is read as 16 bits.
  EXPECT_EQ(Y3dWindow_SubCameraGetTile(window, 0x10002), &window->Tiles[1]);
  EXPECT_EQ(Y3dWindow_SubCameraGetTile(window, 0), &window->Tiles[0]);
  // Other views and plain windows are one tile.
  window->StereoMode = 3;
  window->CurrentView = ViewOf(w, &Y3dTopView_class);
  EXPECT_EQ(Y3dWindow_TilesLayout(window, 1), 0);
  EXPECT_EQ(window->Tiles[0].Width, 801);
  Y3dWindow *plain = Y3dWindow_New("plain");
  plain->Width = 10, plain->Height = 5, plain->StereoMode = 3;
  EXPECT_EQ(Y3dWindow_TilesLayout(plain, 3), 0);
  // The plain window ignores stereo mode 3 and keeps its full width of 10, scaled by 3.
  EXPECT_EQ(plain->Tiles[0].ScaledWidth, 30);
  _Y_Delete(&plain->Header);
}

TEST_F(Windows, GridSettingsComeFromThePreferences)
{
  for (int i = 0; i < 3; i++) {
    // Each axis gets its own size and count, so mixed-up axes would show. The fixture restores the
    // preferences afterwards.
    Y3dp_Prefs.DefaultGridSSize[i] = 2.0f + (float)i;
    Y3dp_Prefs.DefaultGridDSize[i] = 0.25f;
    Y3dp_Prefs.DefaultGridCnt[i] = 10 + i;
  }
  Y3dGridSettings grid;
  // Filling with 0xFF turns the floats into NaN, which equals nothing, and the integers into
  // non-zero values, so a field that Init skips fails its check.
  memset(&grid, 0xFF, sizeof grid);
  Y3dGridSettings_Init(&grid);
  for (int i = 0; i < 3; i++) {
    // The names do not line up: the SSize preference lands in DisplaySize and the DSize preference
    // in ThirdSize, while SnapSize starts at 1 whatever the preferences say.
    EXPECT_EQ(grid.SnapSize[i], 1.0f);
    EXPECT_EQ(grid.DisplaySize[i], 2.0f + (float)i);
    EXPECT_EQ(grid.ThirdSize[i], 0.25f);
    EXPECT_EQ(grid.Count[i], 10 + i);
    EXPECT_EQ(grid.SnapTo[i], 0);
  }
  Y3dWindow *window = Y3dWindow_New("W");
  EXPECT_EQ(window->Grid.Count[2], 12);
  // The call returns the window's own settings and not a copy, so writing through the pointer
  // changes the window.
  EXPECT_EQ(Y3dWindow_GetGridSettings(window), &window->Grid);
  _Y_Delete(&window->Header);
}

TEST_F(Windows, GridColoursFollowTheBackgroundsLuma)
{
  struct Case {
    int32_t Grey;
    int32_t Shades[4];
  };
  // Greys whose luma is the grey; 32256 is the first light one.
  const Case cases[] = {{0, {10649, 15973, 23959, 34406}},
                        {32255, {41931, 62896, 94344, 135471}},
                        {32256, {19353, 3870, 774, 0}},
                        {65535, {39321, 7864, 1572, 0}}};
  for (const Case &c : cases) {
    const YcRGBAiColor background = {c.Grey, c.Grey, c.Grey, 65535};
    // The cases sit right at the threshold, so a luma off by one through rounding would test the
    // wrong branch.
    ASSERT_EQ(Yc_LumaRGBAi(&background), c.Grey);
    Y3dp_UpdateGridColors(&background);
    const YcRGBAiColor *colors = Y3dp_Prefs.GridRGBAiColors;
    for (int i = 0; i < 4; i++) {
      EXPECT_EQ(colors[i].R, c.Shades[i]) << c.Grey << " shade " << i;
      EXPECT_EQ(colors[i].G, c.Shades[i]);
      EXPECT_EQ(colors[i].B, c.Shades[i]);
      // The shades have a fixed alpha, not the background's 65535.
      EXPECT_EQ(colors[i].A, 49152);
    }
  }
  // Entries 4 to 11 are constants, checked once after the last call, which had the lightest
  // background.
  const YcRGBAiColor fixed[8] = {{0, 18432, 18432, 65535},      {0, 28385, 28385, 65535},
                                 {0, 43712, 43712, 65535},      {0, 60928, 60928, 65535},
                                 {40960, 8192, 8192, 49152},    {6144, 40960, 6144, 49152},
                                 {8192, 8192, 40960, 49152},    {0, 20480, 20480, 49152}};
  for (int i = 0; i < 8; i++) {
    const YcRGBAiColor &c = Y3dp_Prefs.GridRGBAiColors[4 + i];
    EXPECT_EQ(memcmp(&c, &fixed[i], sizeof c), 0) << "colour " << 4 + i;
  }
}

} // namespace windows_framework_test
