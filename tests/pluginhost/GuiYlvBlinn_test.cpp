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

class GuiYlvBlinn : public ::testing::Test {
protected:
  ylvprogram::TempDir home{"blinn"};
  ListedModule native{"3DIO", "Formats.list", "Scene-format modules", "YOLVANE-3D", "nativeio"};
  pluginhost::Plugin rayTracer{"Ray-tracer", "raytracer"};
  ListedModule blinn{"Plugins", "Plugins.list", "Plug-ins", "Blinn", "blinnshader"};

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
};

TEST_F(GuiYlvBlinn, PreviewShowsTheHighlightWhereTheHalfVectorMeetsTheNormal)
{
#ifdef YLV_TEST_ASAN
  GTEST_SKIP() << "under the sanitizer the preview is read before its frame is finished, still open";
#endif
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
  // The canvas once the frame stood still for 2 s with the sphere in it.
  std::vector<uint32_t> shown, before;
  for (int attempt = 0, still = 0; attempt < 240 && still < 8; attempt++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    std::vector<Window> canvas;
    ylvprogram::WindowsOfSize(screen.X, canvasDialog, kWidth, kHeight, &canvas);
    if (canvas.empty())
      continue;
    int width = 0, height = 0;
    shown = screen.Pixels(canvas.back(), &width, &height);
    const bool sphere = shown.size() == (size_t)(kWidth * kHeight) &&
                        ylvprogram::Differs(shown[kHeight / 2 * kWidth + kWidth / 2], shown[0], 12);
    still = sphere && shown == before ? still + 1 : 0;
    before = shown;
    if (attempt % 40 == 39 && !sphere)
      ylvprogram::Key(screen.X, XK_s, false);
  }
  ASSERT_EQ(shown.size(), (size_t)(kWidth * kHeight));
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT"))
    system((std::string("import -window root ") + shot).c_str());

  // The sphere's disc (what differs from the background) and its brightest
  // pixels.
  int x0 = kWidth, x1 = -1, y0 = kHeight, y1 = -1, brightest = 0;
  auto luma = [](uint32_t p) { return (int)(p >> 16 & 0xFF) + (int)(p >> 8 & 0xFF) + (int)(p & 0xFF); };
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      const uint32_t p = shown[y * kWidth + x];
      if (!ylvprogram::Differs(p, shown[0], 12))
        continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      brightest = std::max(brightest, luma(p));
    }
  ASSERT_GT(x1, x0) << "the sphere in the canvas";
  double hx = 0, hy = 0;
  int count = 0;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++)
      if (luma(shown[y * kWidth + x]) >= brightest - 6)
        hx += x, hy += y, count++;
  hx /= count, hy /= count;
  const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0, rho = (x1 - x0 + 1) / 2.0;

  // Where the formula puts it: the sphere point whose normal is the half
  // vector between the lamp and the eye, as the main window's camera (at
  // the preferences' position, looking at the origin with +y up) sees it;
  // the focal length in pixels follows from the disc's radius.
  const V3 eye = {Y3dp_Prefs.DefaultCameraPosition[0], Y3dp_Prefs.DefaultCameraPosition[1],
                  Y3dp_Prefs.DefaultCameraPosition[2]};
  const V3 light = {lamp[0], lamp[1], lamp[2]};
  V3 n = Unit(eye);
  for (int i = 0; i < 20; i++) {
    const V3 p = {n[0] * kRadius, n[1] * kRadius, n[2] * kRadius};
    const V3 l = Unit({light[0] - p[0], light[1] - p[1], light[2] - p[2]});
    const V3 v = Unit({eye[0] - p[0], eye[1] - p[1], eye[2] - p[2]});
    n = Unit({l[0] + v[0], l[1] + v[1], l[2] + v[2]});
  }
  const double D = sqrt(Dot(eye, eye));
  const V3 back = Unit(eye), right = Unit(Cross({0, 1, 0}, back)), up = Cross(back, right);
  const double focal = rho / tan(asin(kRadius / D));
  const V3 p = {n[0] * kRadius, n[1] * kRadius, n[2] * kRadius};
  const double depth = D - Dot(p, back);
  const double ex = cx + focal * Dot(p, right) / depth, ey = cy - focal * Dot(p, up) / depth;
  EXPECT_NEAR(hx, ex, 0.08 * rho) << "highlight at " << hx << ", " << hy << "; disc at " << cx
                                  << ", " << cy << " of radius " << rho;
  EXPECT_NEAR(hy, ey, 0.08 * rho) << "expected at " << ex << ", " << ey;
  // It lies well off the disc's centre, towards the lamp (up and left).
  EXPECT_LT(ex, cx - 0.2 * rho);
  EXPECT_LT(ey, cy - 0.1 * rho);
}

} // namespace guiylvblinn_test
