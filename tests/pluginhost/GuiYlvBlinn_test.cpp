// The "Blinn" plug-in in the built main program, which loads it from
// bin/Plugins at start-up: a scene file holding a sphere of a "Blinn"
// material under a lamp, opened by the program and shown with the S key in
// the render canvas, shows the highlight on the sphere where the half
// vector between the lamp and the eye meets the sphere's normal.
#include <gtest/gtest.h>

#include "ListedModule.h"
#include "app/YlvProgram.h"
#include "pluginhost/PluginHost.h"
#include "pluginhost/RenderScene.h"

#include "plugins/blinnshader/Blinn.h"
#include "yapp/Prefs.h"

#include <math.h>
#include <stdlib.h>

namespace guiylvblinn_test {

namespace fs = std::filesystem;
using ylvprogram::Screen;
using ylvprogram::Ylv;

constexpr int kWidth = 256, kHeight = 192;
constexpr float kRadius = 6;

using V3 = std::array<double, 3>;
double Dot(const V3 &a, const V3 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 Unit(const V3 &a)
{
  const double l = sqrt(Dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}
V3 Cross(const V3 &a, const V3 &b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Where a picture of the canvas shows the sphere and its highlight, and
// where the formula puts the highlight for that disc: the sphere point whose
// normal is the half vector between the lamp and the eye, as the main
// window's camera (at the preferences' position, looking at the origin with
// +y up) sees it; the focal length in pixels follows from the disc's radius.
struct Highlight {
  bool Disc = false;
  double Cx = 0, Cy = 0, Rho = 0;  // the disc (what differs from the background)
  double Hx = 0, Hy = 0;           // the middle of its brightest pixels
  double Ex = 0, Ey = 0;           // the formula's place
  bool Placed() const
  {
    return Disc && fabs(Hx - Ex) <= 0.08 * Rho && fabs(Hy - Ey) <= 0.08 * Rho;
  }
};

Highlight Measure(const std::vector<uint32_t> &shown, int width, int height, const V3 &eye,
                  const V3 &light, double radius)
{
  Highlight h;
  if (shown.size() != (size_t)(width * height))
    return h;
  int x0 = width, x1 = -1, y0 = height, y1 = -1, brightest = 0;
  auto luma = [](uint32_t p) { return (int)(p >> 16 & 0xFF) + (int)(p >> 8 & 0xFF) + (int)(p & 0xFF); };
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      const uint32_t p = shown[y * width + x];
      if (!ylvprogram::Differs(p, shown[0], 12))
        continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      brightest = std::max(brightest, luma(p));
    }
  if (x1 <= x0)
    return h;
  int count = 0;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      if (luma(shown[y * width + x]) >= brightest - 6)
        h.Hx += x, h.Hy += y, count++;
  h.Hx /= count, h.Hy /= count;
  h.Cx = (x0 + x1) / 2.0, h.Cy = (y0 + y1) / 2.0, h.Rho = (x1 - x0 + 1) / 2.0;

  V3 n = Unit(eye);
  for (int i = 0; i < 20; i++) {
    const V3 p = {n[0] * radius, n[1] * radius, n[2] * radius};
    const V3 l = Unit({light[0] - p[0], light[1] - p[1], light[2] - p[2]});
    const V3 v = Unit({eye[0] - p[0], eye[1] - p[1], eye[2] - p[2]});
    n = Unit({l[0] + v[0], l[1] + v[1], l[2] + v[2]});
  }
  const double D = sqrt(Dot(eye, eye));
  const V3 back = Unit(eye), right = Unit(Cross({0, 1, 0}, back)), up = Cross(back, right);
  const double focal = h.Rho / tan(asin(radius / D));
  const V3 p = {n[0] * radius, n[1] * radius, n[2] * radius};
  const double depth = D - Dot(p, back);
  h.Ex = h.Cx + focal * Dot(p, right) / depth, h.Ey = h.Cy - focal * Dot(p, up) / depth;
  h.Disc = true;
  return h;
}

class GuiYlvBlinn : public ::testing::Test {
protected:
  ylvprogram::TempDir home{"blinn"};
  ListedModule native{"3DIO", "Formats.list", "Scene-format modules", "YOLVANE-3D", "nativeio"};
  pluginhost::Plugin rayTracer{"Ray-tracer", "raytracer"};
  ListedModule blinn{"Plugins", "Plugins.list", "Plug-ins", "Blinn", "blinnshader"};
  PrefsSaver savedPrefs;

  void SetUp() override
  {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "no X display";
    Y3dp_PreferencesInit(0, nullptr);
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    ASSERT_EQ(native.Load(), 0);
    ASSERT_EQ(rayTracer.Load(), 0);
    ASSERT_EQ(blinn.Load(), 0);
  }
  void TearDown() override { savedPrefs.Restore(); }
};

TEST_F(GuiYlvBlinn, PreviewShowsTheHighlightWhereTheHalfVectorMeetsTheNormal)
{
  Y3dShaderClass *cls = Y3dShader_ClassByName("Blinn");
  ASSERT_NE(cls, nullptr);
  Y3dMaterial *material = Y3dMaterial_New(cls);
  ASSERT_NE(material, nullptr);
  auto *s = (BlinnShader *)material->Shader;
  YcColor_SetRGB(&s->Diffuse, 0.15f, 0.15f, 0.15f);
  YcColor_SetRGB(&s->Specular, 1, 1, 1);
  s->Shininess = 0.85f;
  render_scene::Settings settings;
  settings.Width = kWidth, settings.Height = kHeight;
  settings.Depth = settings.Shadow = false;
  settings.PlainBackground = true;
  settings.Gamma = 1;
  settings.Material = material;
  settings.Radius = kRadius;
  settings.Segments = 192, settings.Rings = 96;
  const float lamp[3] = {-30, 25, 35};
  memcpy(settings.Lamp, lamp, sizeof lamp);
  const fs::path scene = render_scene::Write(home.Path, settings);

  std::vector<std::pair<std::string, std::string>> set = {{"HOME", home.Path.string()}};
  ylvprogram::AddLeakCheckSettings(set, home.Path);
  Screen screen;
  ASSERT_NE(screen.X, nullptr);
  Ylv ylv({scene.string()}, ylvprogram::Environment(set), home.Path);
  const Window shell = screen.WaitFor(ylvprogram::Title + " : scene.ylv", ylv, 60);
  ASSERT_NE(shell, 0u) << ylvprogram::Slurp(ylv.Out) << ylvprogram::Slurp(ylv.Err);
  screen.CloseWelcome(ylv, 100);
  const Window canvasDialog = ylvprogram::ShowPreview(screen, ylv, shell);
  ASSERT_NE(canvasDialog, 0u) << ylvprogram::Slurp(ylv.Out);
  // The canvas read until its frame shows the highlight where the formula
  // puts it (at most 60 s): the passes of the frame refine the picture
  // until it is done, so the last read is the frame as far as it came.
  const V3 eye = {Y3dp_Prefs.DefaultCameraPosition[0], Y3dp_Prefs.DefaultCameraPosition[1],
                  Y3dp_Prefs.DefaultCameraPosition[2]};
  const V3 light = {lamp[0], lamp[1], lamp[2]};
  std::vector<uint32_t> shown;
  Highlight h;
  for (int attempt = 0; attempt < 600 && !h.Placed(); attempt++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<Window> canvas;
    ylvprogram::WindowsOfSize(screen.X, canvasDialog, kWidth, kHeight, &canvas);
    if (canvas.empty())
      continue;
    int width = 0, height = 0;
    XSync(screen.X, False);
    shown = screen.Pixels(canvas.back(), &width, &height);
    h = Measure(shown, width, height, eye, light, kRadius);
  }
  ASSERT_EQ(shown.size(), (size_t)(kWidth * kHeight));
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT"))
    system((std::string("import -window root ") + shot).c_str());
  ASSERT_TRUE(h.Disc) << "the sphere in the canvas";
  EXPECT_NEAR(h.Hx, h.Ex, 0.08 * h.Rho) << "highlight at " << h.Hx << ", " << h.Hy << "; disc at "
                                        << h.Cx << ", " << h.Cy << " of radius " << h.Rho;
  EXPECT_NEAR(h.Hy, h.Ey, 0.08 * h.Rho) << "expected at " << h.Ex << ", " << h.Ey;
  // It lies well off the disc's centre, towards the lamp (up and left).
  EXPECT_LT(h.Ex, h.Cx - 0.2 * h.Rho);
  EXPECT_LT(h.Ey, h.Cy - 0.1 * h.Rho);
}

} // namespace guiylvblinn_test
