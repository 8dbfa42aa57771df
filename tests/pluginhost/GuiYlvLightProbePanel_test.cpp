// The light-probe folder in the built main program, which loads the
// lightprobe plug-in from its list at start-up: a torus made with its tool
// becomes a light probe with the right button of "Create light probe",
// whose node dialog opens at the folder; a sky typed into the folder's file
// field is loaded and computed, and the dialog's swatches show it through
// the tone curve.
#include "pluginhost/YlvShellTest.h"

#include "ListedModule.h"
#include "yimage/ImageIO.h"
#include "yimage/PixelBuffer.h"

#include <gtest/gtest.h>

namespace guiylvlightprobepanel_test {

using namespace ylvshelltest;

// The toolkit's folder icons (the Browse button's).
bool FolderYellow(int r, int g, int b) { return r >= 200 && g >= 160 && g <= 225 && b <= 120; }
// A sky of (2, 1, 0.5) with gain 1, adaptive exposure and gamma 2.2.
bool ToneMappedSky(int r, int g, int b)
{
  return std::abs(r - 207) <= 4 && std::abs(g - 207) <= 4 && std::abs(b - 167) <= 4;
}

class GuiYlvLightProbePanel : public YlvShellTest {
protected:
  GuiYlvLightProbePanel() : YlvShellTest("lightprobepanel") {}
  ListedModule exr{"ImageIO", "Formats.list", "Image-file modules", "OpenEXR", "exrio"};
};

TEST_F(GuiYlvLightProbePanel, AProbeLoadsASkyAndItsSwatchesShowIt)
{
  ASSERT_EQ(exr.Load(), 0);
  const std::string sky = (home.Path / "sky.exr").string();
  {
    YpImage *image = YpImage_New(64, 32, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1);
    ASSERT_NE(image, nullptr);
    image->Header.RefCnt++;
    YpPixelBuffer *buffer = image->PixelBuffers[0];
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 64; x++) {
        float *px = (float *)(buffer->Data + y * buffer->BytesPerRow) + 3 * x;
        px[0] = 2.0f, px[1] = 1.0f, px[2] = 0.5f;
      }
    ASSERT_EQ(YpImage_SaveToFile(image, nullptr, sky.c_str(), nullptr, 0, nullptr), 0);
    _Y_Delete(&image->Header);
  }
  // A torus, selected.
  Picture before;
  int x = 0, y = 0;
  ASSERT_TRUE(ReadTorusButton(&before, &x, &y)) << "the torus button in the tool bar";
  screen.ClickAt(shell, x, y, 1);
  ReadUntil(before, kTop, 1000);

  // "Create light probe" in the Light folder, left of the Create folder,
  // with the right button: the node dialog opens at the light-probe folder.
  Picture toolBar;
  int probeX = 0, probeY = 0;
  ASSERT_TRUE(ReadProbeButton(&toolBar, &probeX, &probeY)) << "no light-probe button";
  // The click waits for the program to be quiet and goes where the button
  // is then: the bar may have been laid out again meanwhile.
  Quiet();
  ASSERT_TRUE(ReadProbeButton(&toolBar, &probeX, &probeY))
      << "no light-probe button once the program is quiet";
  screen.ClickAt(shell, probeX, probeY, 3);
  const Window dialog = Dialog("Torus");
  ASSERT_NE(dialog, 0u) << "no node dialog";

  // The Browse button's folder is the topmost at the dialog's right edge:
  // the file field is left of it.
  int width = 0;
  std::vector<uint32_t> pixels;
  Spot browse;
  WaitUntil([&] {
    pixels = Pixels(dialog, &width);
    const int height = (int)(pixels.size() / (size_t)std::max(width, 1));
    int top = -1;
    for (int j = 0; j < height && top < 0; j++)
      for (int i = width * 17 / 20; i < width && top < 0; i++) {
        const uint32_t c = pixels[(size_t)j * width + i];
        if (FolderYellow(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF))
          top = j;
      }
    if (top >= 0)
      browse = FindColour(pixels, width, width * 17 / 20, top, width, top + 20, FolderYellow);
    return browse.X >= 0;
  }, 10, 100);
  ASSERT_GE(browse.X, 0) << "no Browse button";
  screen.ClickAt(dialog, browse.X - 40, browse.Y, 1);
  Quiet();
  TypeInPlace(screen.X, sky.c_str());

  // Loaded and computed: the input swatch shows the sky tone mapped.
  Spot shown;
  WaitUntil([&] {
    pixels = Pixels(dialog, &width);
    shown = FindColour(pixels, width, 0, 0, width, (int)(pixels.size() / (size_t)std::max(width, 1)),
                       ToneMappedSky);
    return shown.Count >= 20000;
  }, 20, 100);
  EXPECT_GE(shown.Count, 20000) << "the sky in the swatch";
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT"))
    system((std::string("import -window root ") + shot).c_str());
  screen.Close(dialog);
}

} // namespace guiylvlightprobepanel_test
