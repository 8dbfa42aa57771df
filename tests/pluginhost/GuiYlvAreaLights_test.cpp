// The area-light tools in the built main program, which loads them with the
// test plug-in of the "Grid" and "Sphere" classes from a plug-in folder of
// the test's preferences: on a scene of a red sphere that no lamp lights,
// the "Ray-tracer" preview (the S key) shows the sphere black; each tool's
// button, clicked with XTest in the tool bar's Light group, puts its light
// into the scene (the schematics view shows it), and the preview rendered
// again shows the sphere lit by it.
#include "pluginhost/YlvShellTest.h"

#include "ListedModule.h"
#include "pluginhost/PluginHost.h"
#include "pluginhost/RenderScene.h"
#include "y3d/Shader.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace guiylvarealights_test {

using namespace ylvshelltest;
namespace fs = std::filesystem;

constexpr int kWidth = 192, kHeight = 144;

// The plug-ins the program loads: the tools, the test's classes, the ray
// tracer and the rendering front end with its preview.
void WritePluginFolder(const fs::path &dir)
{
  fs::create_directories(dir);
  struct Entry {
    const char *Name, *Object;
    fs::path From;
  };
  const fs::path plugins = fs::path(YLV_BIN_DIR) / "Plugins";
  const Entry entries[] = {{"Ray-tracer", "raytracer", plugins},
                           {"Rendering/Main", "rendermain", plugins},
                           {"LightShapes", "lightshapes", YLV_TEST_PLUGIN_DIR},
                           {"AreaLights", "arealights", plugins}};
  std::ofstream list(dir / "Plugins.list");
  list << "Plug-ins\n";
  for (const Entry &e : entries) {
    const std::string file = std::string(e.Object) + ".so";
    fs::create_symlink(e.From / file, dir / file);
    list << "{\nName = " << e.Name << ";\nObject = " << e.Object << ";\n}\n";
  }
}

// Pixels of the frame where the red sphere shows lit: red well above the
// other two channels.
int64_t LitRed(const std::vector<uint32_t> &frame)
{
  int64_t n = 0;
  for (uint32_t p : frame) {
    const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    n += r >= 50 && r > g + 25 && r > b + 25;
  }
  return n;
}

class GuiYlvAreaLights : public YlvShellTest {
protected:
  ListedModule native{"3DIO", "Formats.list", "Scene-format modules", "YOLVANE-3D", "nativeio"};
  pluginhost::Plugin rayTracer{"Ray-tracer", "raytracer"};

  // The scene file, the plug-in folder and the preferences naming it are
  // written before the base's SetUp starts the program on them.
  GuiYlvAreaLights() : YlvShellTest("arealights")
  {
    if (!getenv("DISPLAY"))
      return;
    EXPECT_EQ(native.Load(), 0);
    EXPECT_EQ(rayTracer.Load(), 0);
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    render_scene::Settings settings;
    settings.Width = kWidth, settings.Height = kHeight;
    settings.Depth = settings.Shadow = false;
    settings.PlainBackground = true;
    settings.LampOn = false;
    const fs::path scene = render_scene::Write(home.Path, settings);
    WritePluginFolder(home.Path / "plugins");
    fs::create_directories(home.Path / ".yolvane");
    std::ofstream(home.Path / ".yolvane" / "YOLVANE-3D")
        << "PluginPath = " << (home.Path / "plugins").string() << ";\n";
    args = {scene.string()};
    title = Title + " : scene.ylv";
  }
  void SetUp() override
  {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "no X display";
    YlvShellTest::SetUp();
  }

  // The preview of the main window's camera: S pressed over the
  // Perspective window until the canvas shows, then its picture once the
  // rendering ended, the program asleep and the frame still for 400 ms
  // (at most 60 s); the canvas dialog goes.
  std::vector<uint32_t> Preview()
  {
    const Window dialog = ylvprogram::ShowPreview(screen, *ylv, shell);
    EXPECT_NE(dialog, 0u) << Slurp(ylv->Out);
    std::vector<uint32_t> shown, before;
    if (dialog)
      WaitStill(
          [&] {
            std::vector<Window> canvas;
            WindowsOfSize(screen.X, dialog, kWidth, kHeight, &canvas);
            if (canvas.empty())
              return false;
            const bool asleep = ylv->Idle();
            int width = 0, height = 0;
            shown = screen.Pixels(canvas.back(), &width, &height);
            // Drawn: the sphere in the middle stands before the background.
            const size_t middle = (size_t)(kHeight / 2 * kWidth + kWidth / 2);
            const bool drawn = shown.size() > middle && Differs(shown[0], shown[middle], 12);
            const bool same = asleep && drawn && shown == before;
            before = shown;
            return same;
          },
          0.4, 60);
    if (dialog) {
      screen.Close(dialog);
      WaitGone(dialog);
      Quiet();
    }
    return shown;
  }

  // The tool's icon in the tool bar's Light group (the left end of the
  // bar) clicked; the light shows in the schematics view, and the
  // preview is lit.
  void LightsTheSphere(const char *tool, const Match &icon)
  {
    const std::vector<uint32_t> dark = Preview();
    ASSERT_EQ(dark.size(), (size_t)(kWidth * kHeight));
    EXPECT_LT(LitRed(dark), 5) << "no lamp lights the sphere";

    Picture before;
    Spot at;
    ReadWhen(
        &before,
        [&](const Picture &p) {
          at = FindColour(p.Pixels, p.Width, 60, kToolBarTop, 220, kToolBarBottom, icon);
          return at.X >= 0;
        },
        15);
    ASSERT_GE(at.X, 0) << tool << ": no icon in the Light group";
    // The group drawn is not yet the group done with: the click waits for
    // the program to be quiet, and goes where the icon is then (the bar may
    // have been laid out again meanwhile).
    {
      const Picture quiet = Quiet();
      at = FindColour(quiet.Pixels, quiet.Width, 60, kToolBarTop, 220, kToolBarBottom, icon);
    }
    ASSERT_GE(at.X, 0) << tool << ": no icon in the Light group once the program is quiet";
    screen.ClickAt(shell, at.X, at.Y, 1);
    const Picture after = ReadUntil(before, kSchematics, 200);
    EXPECT_GE(Changed(before, after, kSchematics), 200) << tool << ": its nodes in the schematics";

    const std::vector<uint32_t> lit = Preview();
    ASSERT_EQ(lit.size(), (size_t)(kWidth * kHeight));
    EXPECT_GE(LitRed(lit), 15) << tool << ": the sphere lit by the light";
    if (const char *shot = getenv("YLV_TEST_SCREENSHOT"))
      system((std::string("import -window root ") + shot).c_str());
  }
};

TEST_F(GuiYlvAreaLights, TheRectangleLightsTheSphere)
{
  LightsTheSphere("Rectangular area light",
                  [](int r, int g, int b) { return r > 235 && g > 225 && b > 170 && b < 220; });
}

TEST_F(GuiYlvAreaLights, TheEnvironmentSphereLightsTheSphere)
{
  LightsTheSphere("Environment sphere",
                  [](int r, int g, int b) { return g > 180 && b > 180 && b - g < 15 && g - r > 45; });
}

TEST_F(GuiYlvAreaLights, TheSunLightsTheSphere)
{
  LightsTheSphere("Sun", [](int r, int g, int b) { return r > 230 && g > 150 && b < 100; });
}

} // namespace guiylvarealights_test
