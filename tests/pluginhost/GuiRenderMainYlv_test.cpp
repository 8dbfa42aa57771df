// The rendering front end in the built main program, driven as a user
// drives it: on a scene file that the native format's writer stored here
// (a red sphere under a lamp, rendered by the "Ray-tracer"), the S key
// shows the preview in the render canvas, whose picture matches the frame
// the same program renders to a file of the same camera (what stands
// where; the display's tone curve is its own); Shift+R raises
// the one "Rendering setup" dialog, again on the second press.
#include <gtest/gtest.h>

#include "ListedModule.h"
#include "app/YlvProgram.h"
#include "pluginhost/PluginHost.h"
#include "pluginhost/RenderScene.h"
#include "toolkit/GuiFixture.h"

#include "yapp/Shell.h"
#include "yrender/Renderer.h"

#include <X11/keysym.h>

#include <stdlib.h>
#include <string.h>

namespace rendermain_ylv_test {

namespace fs = std::filesystem;
using ylvprogram::Screen;
using ylvprogram::Key;
using ylvprogram::Ylv;
using ylvprogram::WindowsOfSize;

constexpr int kWidth = 192, kHeight = 144;

// Whether two pixels differ by more than a few steps in a channel.
bool Differ(uint32_t a, uint32_t b) { return ylvprogram::Differs(a, b, 12); }

// The pixels on which two pictures disagree about what stands before the
// background (the colour of their first pixel), as a share of what stands
// there in b: the display shows the frame through its own tone curve, so
// the pictures are compared by what they show, not by their tones.
double Disagreement(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
  if (a.empty() || a.size() != b.size())
    return 1;
  size_t differing = 0, shown = 0;
  for (size_t i = 0; i < a.size(); i++) {
    differing += Differ(a[i], a[0]) != Differ(b[i], b[0]);
    shown += Differ(b[i], b[0]);
  }
  return shown ? (double)differing / (double)shown : 1;
}

class GuiRenderMainYlv : public ::testing::Test {
protected:
  ylvprogram::TempDir home{"rendermain"};
  ListedModule native{"3DIO", "Formats.list", "Scene-format modules", "YOLVANE-3D", "nativeio"};
  pluginhost::Plugin rayTracer{"Ray-tracer", "raytracer"};

  void SetUp() override
  {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(native.Load(), 0);
    ASSERT_EQ(rayTracer.Load(), 0);
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
  }
};

TEST_F(GuiRenderMainYlv, PreviewMatchesTheRenderToFileAndSetupStaysOne)
{
  render_scene::Settings settings;
  settings.Width = kWidth, settings.Height = kHeight;
  settings.SubFrames = 2;
  settings.Depth = settings.Shadow = false;
  settings.PlainBackground = true;
  const fs::path scene = render_scene::Write(home.Path, settings);
  std::vector<std::pair<std::string, std::string>> set = {{"HOME", home.Path.string()}};
  ylvprogram::AddLeakCheckSettings(set, home.Path);
  const auto env = ylvprogram::Environment(set);
  // The frame the program renders to a file, with the same camera.
  const fs::path frame = home.Path / "frame.png";
  {
    Ylv direct({"-q", "-rtf", frame.string(), scene.string()}, env, home.Path);
    ASSERT_EQ(direct.Wait(180), 0) << ylvprogram::Slurp(direct.Err);
  }
  const std::vector<uint32_t> expected = xytest::LoadPNG(frame.c_str());
  ASSERT_EQ(expected.size(), (size_t)(kWidth * kHeight));

  Screen screen;
  ASSERT_NE(screen.X, nullptr);
  Ylv ylv({scene.string()}, env, home.Path);
  const Window shell = screen.WaitFor(ylvprogram::Title + " : scene.ylv", ylv, 60);
  ASSERT_NE(shell, 0u) << ylvprogram::Slurp(ylv.Out) << ylvprogram::Slurp(ylv.Err);
  screen.CloseWelcome(ylv, 100);
  const Window canvasDialog = ylvprogram::ShowPreview(screen, ylv, shell);
  ASSERT_NE(canvasDialog, 0u) << ylvprogram::Slurp(ylv.Out) << ylvprogram::Slurp(ylv.Err);
  // The canvas is the dialog's drawing of exactly the image size; read it
  // until the frame is rendered and shown (at most 50 s). A key that came
  // while the scene was still being read renders once the read is over.
  std::vector<uint32_t> shown;
  double difference = 1;
  for (int attempt = 0; attempt < 500 && difference > 0.1; attempt++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<Window> canvas;
    WindowsOfSize(screen.X, canvasDialog, kWidth, kHeight, &canvas);
    if (canvas.empty())
      continue;
    int width = 0, height = 0;
    XSync(screen.X, False);
    shown = screen.Pixels(canvas.back(), &width, &height);
    if (shown.size() == expected.size())
      difference = Disagreement(shown, expected);
  }
  EXPECT_LE(difference, 0.1);
  // Both show the sphere in the middle before the background.
  ASSERT_EQ(shown.size(), expected.size());
  const size_t middle = kHeight / 2 * kWidth + kWidth / 2;
  EXPECT_TRUE(Differ(expected[middle], expected[0])) << std::hex << expected[middle];
  EXPECT_TRUE(Differ(shown[middle], shown[0])) << std::hex << shown[middle];

  // Shift+R raises the one "Rendering setup" dialog, and again so.
  for (int press = 0; press < 2; press++) {
    Key(screen.X, XK_r, true);
    ASSERT_NE(screen.WaitFor("Rendering setup", ylv, 20), 0u) << press;
    EXPECT_EQ(screen.All("Rendering setup").size(), 1u) << press;
  }
}

} // namespace rendermain_ylv_test
