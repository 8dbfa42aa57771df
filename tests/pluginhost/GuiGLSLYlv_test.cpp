// The "GLSL" renderer in the built main program, which loads it from
// bin/Plugins at start-up, on a scene file that the native format's writer
// stored here: each 3D window's renderer menu offers the plug-ins'
// renderers after a separator below the built-in ones, and choosing the
// first of them, "GLSL", shows the scene as "Shaded solid" does, through
// the fixed-function drawing while no shading-language plug-in generates
// programs.
#include <gtest/gtest.h>

#include "ListedModule.h"
#include "app/YlvProgram.h"
#include "pluginhost/PluginHost.h"
#include "pluginhost/RenderScene.h"
#include "yapp/Prefs.h"

#include <stdlib.h>

#include <algorithm>

namespace glsl_ylv_test {

namespace fs = std::filesystem;
using ylvprogram::Screen;
using ylvprogram::Ylv;

// The pixels of a picture that stand out from its background (its first
// pixel) by more than a few steps in a channel.
std::vector<bool> Drawn(const std::vector<uint32_t> &picture)
{
  std::vector<bool> drawn(picture.size());
  for (size_t i = 0; i < picture.size(); i++)
    drawn[i] = ylvprogram::Differs(picture[i], picture[0], 24);
  return drawn;
}

// The renderer labels of the three 3D windows' headers (Top, Perspective,
// Front), as shares of the shell's width and height; the fourth window
// shows the schematics.
struct Point {
  double X, Y;
};
const Point kLabels[] = {{0.398, 0.080}, {0.816, 0.080}, {0.398, 0.515}};
// The inside of the Perspective window.
const double kPerspective[4] = {0.47, 0.12, 0.85, 0.46};

struct Entry {
  Window Id;
  int X, Y, Width, Height;
};

class GuiGLSLYlv : public ::testing::Test {
protected:
  XErrorHandler previousHandler = XSetErrorHandler(ylvprogram::IgnoreXError);
  ylvprogram::TempDir home{"glslylv"};
  ListedModule native{"3DIO", "Formats.list", "Scene-format modules", "YOLVANE-3D", "nativeio"};
  pluginhost::Plugin rayTracer{"Ray-tracer", "raytracer"};
  Screen screen;

  void SetUp() override
  {
    ASSERT_NE(screen.X, nullptr) << "no X display";
    ASSERT_EQ(native.Load(), 0);
    ASSERT_EQ(rayTracer.Load(), 0);
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
  }
  void TearDown() override { XSetErrorHandler(previousHandler); }

  // The pop-up menu that a click opened: a viewable top-level window of no
  // name besides the shell that holds rows, or 0. A tool tip (a label
  // alone) is no menu: the pointer may rest on a tipped widget meanwhile.
  Window WaitForMenu(Window shell, double seconds)
  {
    return screen.WaitForTopLevel(
        [&](const ylvprogram::Screen::TopLevel &t) {
          return t.W != shell && !t.Named && !Rows(t.W).empty();
        },
        seconds);
  }
  // The menu's rows from the top: its entries and separators.
  std::vector<Entry> Rows(Window menu)
  {
    std::vector<Entry> rows;
    std::function<void(Window)> walk = [&](Window w) {
      Window root, parent, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(screen.X, w, &root, &parent, &children, &count))
        return;
      if (count == 1) {
        walk(children[0]);
      } else {
        for (unsigned int i = 0; i < count; i++) {
          XWindowAttributes a;
          if (XGetWindowAttributes(screen.X, children[i], &a) && a.map_state == IsViewable)
            rows.push_back({children[i], a.x, a.y, a.width, a.height});
        }
      }
      if (children)
        XFree(children);
    };
    walk(menu);
    std::sort(rows.begin(), rows.end(), [](const Entry &a, const Entry &b) { return a.Y < b.Y; });
    return rows;
  }
  // The Perspective window's picture once it stayed the same for 400 ms
  // over at least three reads (the scene loads and draws while the test
  // goes on; at most 60 s).
  std::vector<uint32_t> Settled(Window shell)
  {
    int count = 0;
    std::vector<uint32_t> last = Area(shell, kPerspective, &count);
    ylvprogram::WaitStill(
        [&] {
          std::vector<uint32_t> again = Area(shell, kPerspective, &count);
          const bool alike = again == last;
          last = std::move(again);
          return alike;
        },
        0.4, 60);
    return last;
  }
  std::vector<uint32_t> Area(Window shell, const double (&area)[4], int *count)
  {
    int width = 0, height = 0;
    XSync(screen.X, False);
    const std::vector<uint32_t> all = screen.Pixels(shell, &width, &height);
    std::vector<uint32_t> part;
    for (int y = (int)(area[1] * height); y < (int)(area[3] * height); y++)
      for (int x = (int)(area[0] * width); x < (int)(area[2] * width); x++)
        part.push_back(all[(size_t)y * width + x]);
    *count = (int)part.size();
    return part;
  }
};

// Pixels that differ by more than a few steps in a channel.
int64_t Differing(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
  if (a.size() != b.size())
    return (int64_t)std::max(a.size(), b.size());
  int64_t n = 0;
  for (size_t i = 0; i < a.size(); i++)
    n += ylvprogram::Differs(a[i], b[i], 8);
  return n;
}

TEST_F(GuiGLSLYlv, EveryWindowOffersGLSLWhichDrawsTheSceneAsShadedSolidDoes)
{
  // The file carries the display preferences: the program's defaults, not
  // whatever an earlier test left, but without the grid of the shaded
  // views. Both renderers draw it, yet the GLSL frame's exposure lifts its
  // thin lines from the background by more than the "Shaded solid"
  // picture's, so the grid would stand out in one picture and not in the
  // other; the comparison is of the scene.
  PrefsSaver savedPrefs;
  Y3dp_PreferencesInit(0, nullptr);
  Y3dp_Prefs.ShowGridsInShadedMode = 0;
  render_scene::Settings settings;
  const fs::path scene = render_scene::Write(home.Path, settings);
  savedPrefs.Restore();
  std::vector<std::pair<std::string, std::string>> set = {{"HOME", home.Path.string()}};
  ylvprogram::AddLeakCheckSettings(set, home.Path);
  Ylv ylv({scene.string()}, ylvprogram::Environment(set), home.Path);
  const Window shell = screen.WaitFor(ylvprogram::Title + " : scene.ylv", ylv, 60);
  ASSERT_NE(shell, 0u) << ylvprogram::Slurp(ylv.Out) << ylvprogram::Slurp(ylv.Err);
  screen.CloseWelcome(ylv, 400);
  // As opened, "Shaded solid" lights the file's red sphere with the file's
  // lamp: lit red pixels, not a black disc. The window may stay empty a
  // while as the scene loads on a busy machine: the picture is taken once
  // the sphere shows (at most 60 s) and has settled.
  const auto litRed = [](const std::vector<uint32_t> &picture) {
    return std::count_if(picture.begin(), picture.end(), [](uint32_t p) {
      const int r = (int)(p >> 16) & 0xFF, g = (int)(p >> 8) & 0xFF, b = (int)p & 0xFF;
      return r > 90 && r > 2 * g && r > 2 * b;
    });
  };
  int shown = 0;
  ylvprogram::WaitUntil([&] { return litRed(Area(shell, kPerspective, &shown)) >= 100; }, 60, 100);
  const std::vector<uint32_t> opened = Settled(shell);
  const int64_t red = litRed(opened);
  EXPECT_GE(red, 100) << "lit red pixels in the Perspective window";
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(screen.X, shell, &a));
  int count = 0;
  for (size_t w = 0; w < std::size(kLabels); w++) {
    SCOPED_TRACE(w);
    const double label[4] = {kLabels[w].X - 0.05, kLabels[w].Y - 0.012, kLabels[w].X + 0.05,
                             kLabels[w].Y + 0.012};
    const std::vector<uint32_t> before = Area(shell, label, &count);
    screen.ClickAt(shell, (int)(kLabels[w].X * a.width), (int)(kLabels[w].Y * a.height), 1);
    const Window menu = WaitForMenu(shell, 10);
    ASSERT_NE(menu, 0u) << "the renderer menu";
    const std::vector<Entry> rows = Rows(menu);
    // The seven built-in renderers, a separator, then "GLSL" and the
    // ray tracer's.
    ASSERT_EQ(rows.size(), 10u);
    for (size_t i = 0; i < rows.size(); i++)
      EXPECT_EQ(rows[i].Height < 8, i == 7) << i;
    const Entry &glsl = rows[8];
    screen.ClickAt(glsl.Id, glsl.Width / 2, glsl.Height / 2, 1);
    for (int i = 0; i < 50 && WaitForMenu(shell, 0.05); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The header names the chosen renderer.
    int64_t changed = 0;
    for (int attempt = 0; attempt < 100 && changed < 20; attempt++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      changed = Differing(before, Area(shell, label, &count));
    }
    EXPECT_GE(changed, 20) << "the header's renderer label";
  }
  // The Perspective window shows the same scene drawn with "GLSL" and,
  // chosen again, with "Shaded solid": the GLSL frame is tone-mapped by its
  // renderer's exposure, so the two agree in what stands out from the
  // background.
  // Each picture is read until it shows what is checked (a settled picture
  // may still be the frame before the switch on a busy machine), for at
  // most a minute.
  const auto drawnCount = [](const std::vector<uint32_t> &picture) {
    const std::vector<bool> shapes = Drawn(picture);
    return (int64_t)std::count(shapes.begin(), shapes.end(), true);
  };
  std::vector<uint32_t> glsl = Settled(shell);
  for (int attempt = 0; attempt < 60 && drawnCount(glsl) <= (int64_t)glsl.size() / 400; attempt++)
    glsl = Settled(shell);
  screen.ClickAt(shell, (int)(kLabels[1].X * a.width), (int)(kLabels[1].Y * a.height), 1);
  const Window menu = WaitForMenu(shell, 10);
  ASSERT_NE(menu, 0u) << "the Perspective window's renderer menu";
  const std::vector<Entry> rows = Rows(menu);
  ASSERT_EQ(rows.size(), 10u);
  screen.ClickAt(rows[6].Id, rows[6].Width / 2, rows[6].Height / 2, 1);
  const std::vector<bool> shapes = Drawn(glsl);
  const auto apartFrom = [&](const std::vector<uint32_t> &picture) {
    const std::vector<bool> solidShapes = Drawn(picture);
    int64_t apart = 0;
    for (size_t i = 0; i < shapes.size(); i++)
      apart += shapes[i] != solidShapes[i];
    return apart;
  };
  std::vector<uint32_t> solid = Settled(shell);
  for (int attempt = 0; attempt < 60 && apartFrom(solid) > (int64_t)glsl.size() / 200; attempt++)
    solid = Settled(shell);
  EXPECT_GT(drawnCount(glsl), (int64_t)glsl.size() / 400) << "the sphere";
  EXPECT_LE(apartFrom(solid), (int64_t)glsl.size() / 200);
  EXPECT_EQ(screen.CloseAndConfirm(shell, ylv), 0)
    << ylvprogram::Slurp(ylv.Out) << ylvprogram::Slurp(ylv.Err);
}

} // namespace glsl_ylv_test
