// The per-window settings files: the grids of an application window, of
// its animation view and of its texture view written and read back.
#include "app/WindowsTest.h"

#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ycore/ResourceASCII.h"
#include "yapp/WindowServices.h"

namespace windowsettingsfiles_test {

// Saves the grid settings of one application window to a temporary ASCII file, loads that file
// into a second window and compares the two field by field. Both windows come from the shared
// fixture's AddWindow, which records them so that the teardown deletes them. The settings list is
// passed beside the object it applies to, on saving as on loading. The other test covers windows
// that have no such list.
class WindowSettingsFiles : public windows_test::WindowsTest {};

TEST_F(WindowSettingsFiles, AWindowsGridsGoThroughItsFileAndBack)
{
  Y3dpWindow *a = AddWindow(&Y3dTopView_class), *b = AddWindow(&Y3dTopView_class);
  const YResource *list = Y3dpWindow_SettingsList(&a->Window.Header);
  ASSERT_EQ(list, Ylv_3DWindowSettings);
  int count = 0;
  // The list carries no length of its own: an entry with a null Name ends it.
  while (list[count].Name)
    count++;
  EXPECT_EQ(count, YLV_NUM_OF_3DWINDOW_SETTINGS);

  // These are references into window a itself, so the assignments below change what gets saved and
  // later serve as the expected values.
  Y3dGridSettings &grid = a->Window.Grid, &anim = a->AnimationViewRecord.Grid,
                  &texture = a->TextureViewRecord.Grid;
  grid.SnapTo[0] = 1, grid.SnapTo[2] = 1;
  // The numbers set here and below are sums of powers of two (7.25 is 4 + 2 + 1 + 0.25), so a
  // float holds them exactly and the comparison after reading can ask for equality.
  grid.SnapSize[1] = 2.5f, grid.DisplaySize[2] = 7.25f;
  grid.Count[0] = 30, grid.Count[2] = 12;
  anim.SnapTo[1] = 1, anim.SnapSize[0] = 0.5f, anim.DisplaySize[1] = 0.125f;
  texture.SnapTo[0] = 1, texture.SnapSize[1] = 0.0625f, texture.DisplaySize[0] = 3.0f;
  char path[] = "/tmp/ylv-window-settings-XXXXXX";
  // mkstemp creates the file and replaces the X's in place, so path must be a writable array. The
  // descriptor is not needed, because saving and reading go by name.
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_EQ(YRes_SaveASCII(path, "YLV3DWindow\n", list, a), 1);
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  for (const char *key : {"GridSnapToZ", "GridSSizeY", "GridDSizeZ", "GridXCnt", "GridZCnt",
                          "AnimGridSnapToY", "AnimGridDSizeY", "TextureGridSSizeY",
                          "TextureGridDSizeX"})
    EXPECT_NE(text.str().find(key), std::string::npos) << key;

  ASSERT_EQ(YRes_ReadASCII(path, Y3dpWindow_SettingsList(&b->Window.Header), b), 1);
  unlink(path);
  const Y3dGridSettings *pairs[][2] = {{&grid, &b->Window.Grid},
                                       {&anim, &b->AnimationViewRecord.Grid},
                                       {&texture, &b->TextureViewRecord.Grid}};
  for (int g = 0; g < 3; g++) {
    const Y3dGridSettings &wrote = *pairs[g][0], &read = *pairs[g][1];
    const int axes = g == 0 ? 3 : 2; // the two-axis views keep X and Y
    for (int i = 0; i < axes; i++) {
      EXPECT_EQ(read.SnapTo[i], wrote.SnapTo[i]) << g << i;
      EXPECT_EQ(read.SnapSize[i], wrote.SnapSize[i]) << g << i;
      EXPECT_EQ(read.DisplaySize[i], wrote.DisplaySize[i]) << g << i;
      if (g == 0) {
        EXPECT_EQ(read.Count[i], wrote.Count[i]) << i;
      }
    }
  }
}

TEST_F(WindowSettingsFiles, OnlyApplicationWindowsHaveSettings)
{
  Y3dWindow *plain = Y3dWindow_New("plain");
  ASSERT_TRUE(plain);
  EXPECT_EQ(Y3dpWindow_SettingsList(&plain->Header), nullptr);
  EXPECT_EQ(Y3dpWindow_SettingsList(nullptr), nullptr);
  // Made without AddWindow, this window is not on the fixture's list and has to be deleted here.
  _Y_Delete(&plain->Header);
}

} // namespace windowsettingsfiles_test
