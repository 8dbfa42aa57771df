// The About box under the X display: the message without a ".jpg" module,
// the window over the picture with its panel and toggle where they belong,
// the labels' texts, the close, and the toggle clicked through XTest
// storing 0 or 5000 in the saved preferences.
#include "StatusPanelTest.h"
#include "ListedModule.h"
#include "yapp/About.h"
#include "yapp/FileDialogs.h"
#include "yapp/Settings.h"
#include "yapp/Shell.h"
#include "yimage/ImageIO.h"
#include "xy/Label.h"
#include "xy/Shell.h"
#include "xy/ToggleButton.h"
#include "ygl/GPU.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

extern "C" const uint8_t Ylv_WelcomeJPEG[];
extern "C" const int64_t Ylv_WelcomeJPEG_Size;

namespace about_gui_test {

// The widget of the name in the tree of w.
XyWidget *Find(XyWidget *w, const std::string &name)
{
  if (!w)
    return nullptr;
  if (w->Object.Name && name == w->Object.Name)
    return w;
  if (XyIsComposite(w)) {
    const XyCompositePart &c = ((XyCompositeWidget *)w)->Composite;
    for (int64_t i = 0; i < c.NumChildren; i++)
      if (XyWidget *found = Find(c.Children[i], name))
        return found;
  }
  return nullptr;
}

namespace fs = std::filesystem;
using apptest::LabelText;

class GuiAbout : public apptest::StatusPanelTest {
protected:
  std::optional<ListedModule> jpeg;
  fs::path home;
  std::string savedHome;
  YpGPUInfo savedGPU = Yp_GPUInfo;

  GuiAbout() : StatusPanelTest("GuiAbout") {}
  void SetUp() override
  {
    if (const char *h = getenv("HOME"))
      savedHome = h;
    char pattern[] = "/tmp/ylv-about.XXXXXX";
    home = mkdtemp(pattern);
    setenv("HOME", home.c_str(), 1);
    StatusPanelTest::SetUp();
    if (HasFatalFailure())
      return;
    Ylv_PreferencesInit();
    Ylv_SetPrefPath();
    Xy_App = app;
    Ylv_TopShellW = shell;
    Yp_GPUInfo.Renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    Yp_GPUInfo.API = YpAPI_OpenGL;
  }
  void TearDown() override
  {
    // The box lets go of its picture first: the shell's reference then
    // frees it while the toolkit's image components are still known.
    Ylv_AboutFree();
    StatusPanelTest::TearDown();
    jpeg.reset();
    Xy_App = nullptr;
    Ylv_TopShellW = nullptr;
    Yp_GPUInfo = savedGPU;
    if (savedHome.empty())
      unsetenv("HOME");
    else
      setenv("HOME", savedHome.c_str(), 1);
    fs::remove_all(home);
  }
  void LoadJPEGModule()
  {
    jpeg.emplace("ImageIO", "Formats.list", "Formats", "JPEG", "jpegio");
    ASSERT_EQ(jpeg->Load(), 0);
    ASSERT_NE(YpImageFormat_ByExtension(".jpg"), nullptr);
  }
  // Shows the box as the Help menu's About entry does and waits until the
  // server shows it.
  XyWidget *Open()
  {
    YlvMCB_File(nullptr, 5, nullptr);
    XyWidget *about = Ylv_AboutDialogW;
    if (about)
      Pump([&] { return XyShell_DisplayStatus(about) == 2; });
    return about;
  }
  XyWidget *Child(const char *name)
  {
    return Find(Ylv_AboutDialogW, name);
  }
  void Click(XyWidget *w)
  {
    int32_t x = 0, y = 0;
    const unsigned long window = XyX_DrawableWindowAndPosition(w, &x, &y);
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(xy->XDisplay, window, DefaultRootWindow(xy->XDisplay),
                          x + (int)w->Width / 2, y + (int)w->Height / 2, &rx, &ry, &child);
    XTestFakeMotionEvent(xy->XDisplay, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(xy->XDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(xy->XDisplay, 1, False, CurrentTime);
    XSync(xy->XDisplay, False);
  }
  // The value the preferences file holds for WelcomePicTime_ms.
  std::string SavedWelcomeTime()
  {
    std::ifstream file(home / ".yolvane" / "YOLVANE-3D");
    std::string line;
    while (std::getline(file, line)) {
      std::erase_if(line, [](char c) { return c == ' ' || c == '\t'; });
      if (line.rfind("WelcomePicTime_ms=", 0) == 0)
        return line.substr(18, line.find(';') - 18);
    }
    return "";
  }
};

TEST_F(GuiAbout, WithoutAJpegModuleSaysSoAndTriesAgainLater)
{
  ASSERT_EQ(YpImageFormat_ByExtension(".jpg"), nullptr);
  Ylv_About();
  EXPECT_EQ(Ylv_AboutDialogW, nullptr);
  EXPECT_EQ(Shown(), "Welcome image loading failed");
  LoadJPEGModule();
  EXPECT_NE(Open(), nullptr);
}

TEST_F(GuiAbout, ShowsThePictureWithThePanelTopRightAndTheToggleBottomRight)
{
  LoadJPEGModule();
  XyWidget *about = Open();
  ASSERT_NE(about, nullptr);
  ASSERT_EQ(XyShell_DisplayStatus(about), 2);
  // The built-in 1024 x 576 picture, fitted to the screen, sizes the shell.
  int64_t size[2] = {1024, 576};
  Ylv_AboutPictureSize(1024, 576, Xy_ScreenSize[0], Xy_ScreenSize[1], size);
  EXPECT_EQ(about->Width, (uint32_t)size[0]);
  EXPECT_EQ(about->Height, (uint32_t)size[1]);

  XyWidget *toggle = Child("Don't show this");
  XyWidget *matrix = Child("AboutVMatrixW");
  ASSERT_NE(toggle, nullptr);
  ASSERT_NE(matrix, nullptr);
  int32_t w = 0, h = 0;
  Xy_GetPreferredSize(toggle, 0, 0, &w, &h);
  EXPECT_EQ(toggle->X, (int32_t)about->Width - w - 16);
  EXPECT_EQ(toggle->Y, (int32_t)about->Height - h - 24);
  Xy_GetPreferredSize(matrix, 0, 0, &w, &h);
  EXPECT_EQ(matrix->X, (int32_t)about->Width - w - 16);
  EXPECT_EQ(matrix->Y, 16);
  EXPECT_FALSE(XyToggleButton_GetState(toggle)); // the picture is shown at start-up

  XyWidget *version = Child("VersionLabelW");
  XyWidget *gpu = Child("GPUInfoLabelW");
  ASSERT_NE(version, nullptr);
  ASSERT_NE(gpu, nullptr);
  const std::string versionText = LabelText(version);
  EXPECT_EQ(versionText.rfind(std::string("Version ") + Ylv_Version + "\n", 0), 0u)
      << versionText;
  EXPECT_NE(versionText.find("\nLinux-64bit - single-precision"), std::string::npos)
      << versionText;
  const std::string gpuText = LabelText(gpu);
  EXPECT_EQ(gpuText.rfind("GPU\nllvmpipe (LLVM 15.0.6,\n256 bits)\nGraphics API\nAPI_OpenGL\n"
                          "Features supported:",
                          0),
            0u)
      << gpuText;
  EXPECT_NE(gpuText.find("Portions of YOLVANE-3D may use:\n"), std::string::npos) << gpuText;
  EXPECT_NE(gpuText.find("FreeType"), std::string::npos) << gpuText;

  // The pixels: the picture away from the panel and the toggle, the
  // lighter translucent panel over it.
  Pump([] { return false; }, 300);
  XImage *image = XGetImage(xy->XDisplay, XyX_Window(about), 0, 0, about->Width, about->Height,
                            AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  YpImage *expected = YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0);
  ASSERT_NE(expected, nullptr);
  ASSERT_EQ(YpImage_LoadFromMemory(YpImageFormat_ByExtension(".jpg"), Ylv_WelcomeJPEG,
                                   Ylv_WelcomeJPEG_Size, 0, expected),
            0);
  auto brightness = [&](int x, int y) {
    const unsigned long p = XGetPixel(image, x, y);
    return (int)(p >> 16 & 0xFF) + (int)(p >> 8 & 0xFF) + (int)(p & 0xFF);
  };
  if (expected->Width == (int64_t)about->Width) {
    YpPixelBuffer *rgb = YpImage_PixelBufferByFormat(expected, 5, 3, 3, 0, nullptr);
    ASSERT_NE(rgb, nullptr);
    // The scaling's filter softens the edges of the floor's squares a
    // little: on average the pixels stay within a few levels.
    int64_t difference = 0, count = 0;
    for (int y = 20; y < (int)about->Height - 20; y += 37)
      for (int x = 20; x < matrix->X - 20; x += 41) {
        const unsigned long p = XGetPixel(image, x, y);
        const uint8_t *want = rgb->Data + y * rgb->BytesPerRow + x * 3;
        const int got[3] = {(int)(p >> 16 & 0xFF), (int)(p >> 8 & 0xFF), (int)(p & 0xFF)};
        for (int c = 0; c < 3; c++, count++)
          difference += abs(got[c] - want[c]);
      }
    EXPECT_LT((double)difference / (double)count, 4.0) << "the picture shows left of the panel";
  }
  // The panel, light grey at alpha 0x4000 over the picture, is lighter
  // than the picture beside it (the test's toolkit has no fonts: the
  // labels' texts are read above, not drawn).
  int lighter = 0, samples = 0;
  for (int y = matrix->Y + 4; y < matrix->Y + (int)matrix->Height - 4; y += 3)
    for (int x = matrix->X + 4; x < matrix->X + (int)matrix->Width - 4; x += 3) {
      samples++;
      lighter += brightness(x, y) > brightness(matrix->X - 30, y) + 20;
    }
  EXPECT_GT(lighter, samples / 2);
  XDestroyImage(image);
  _Y_Delete(&expected->Header);

  // Made once: the next call shows the same window; the close unmaps it.
  Ylv_About();
  EXPECT_EQ(Ylv_AboutDialogW, about);
  CloseByWindowManager(about);
  EXPECT_TRUE(Pump([&] { return XyShell_DisplayStatus(about) == 0; }));
  EXPECT_EQ(Ylv_AboutDialogW, about);
  EXPECT_NE(Open(), nullptr);

  // The start-up's welcome timer takes the picture away again.
  _TH_RemoveWelcomePic(nullptr, nullptr, 0, nullptr);
  EXPECT_TRUE(Pump([&] { return XyShell_DisplayStatus(about) == 0; }));
  EXPECT_NE(Open(), nullptr);
}

TEST_F(GuiAbout, TheToggleStoresZeroOr5000AndSavesThePreferences)
{
  LoadJPEGModule();
  Ylv_Prefs.WelcomePicTime_ms = 0;
  ASSERT_NE(Open(), nullptr);
  XyWidget *toggle = Child("Don't show this");
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(XyToggleButton_GetState(toggle)); // not shown at start-up
  ASSERT_EQ(Ylv_MakePrefPath(), 0);

  // Cleared: 5000, not the default 10000; then set again: 0. Each time
  // the file is written at once.
  Click(toggle);
  EXPECT_TRUE(Pump([&] { return !XyToggleButton_GetState(toggle); }));
  EXPECT_EQ(Ylv_Prefs.WelcomePicTime_ms, 5000);
  EXPECT_EQ(SavedWelcomeTime(), "5000");
  Click(toggle);
  EXPECT_TRUE(Pump([&] { return XyToggleButton_GetState(toggle) != 0; }));
  EXPECT_EQ(Ylv_Prefs.WelcomePicTime_ms, 0);
  EXPECT_EQ(SavedWelcomeTime(), "0");
}

TEST_F(GuiAbout, WithoutARendererStringThereIsNoGraphicsLabel)
{
  LoadJPEGModule();
  Yp_GPUInfo.Renderer = nullptr;
  ASSERT_NE(Open(), nullptr);
  EXPECT_NE(Child("VersionLabelW"), nullptr);
  EXPECT_EQ(Child("GPUInfoLabelW"), nullptr);
}

} // namespace about_gui_test
