// The frame of the "GLSL" renderer in a window of the application's test
// frame: the shared frame buffers at the super-sampled size, the passes
// with their eyes, matrices and line width (seen from the shadow-map
// frustum hook, which every multi-light pass calls after drawing), the
// redisplay of the last picture, the frame-time label, and, with the test
// code generator's Lambert programs, the picture of two lights against
// their single-light pictures, on the frame buffers and straight in the
// window, and super-sampling against its double-size image.
#include "app/StatusPanelTest.h"
#include "pluginhost/GLSLTestGenerator.h"
#include "pluginhost/PluginHost.h"
#include "render/PluginScene.h"

#include "gl/FinishInternal.h"
#include "plugins/glslrenderer/GLSLRenderer.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"
#include "yapp/RendererControl.h"
#include "yapp/Shell.h"
#include "yapp/WindowSettings.h"
#include "ygl/Display.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"
#include "yrender/Rendering.h"

#include <GL/glu.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace glsl_frame_test {

using Matrix = std::array<float, 16>;

// What the frustum hook saw of one eye of one pass.
struct EyeSeen {
  Matrix Projection, ModelView;
  std::array<int, 4> Viewport;
  float LineWidth;
  int32_t Pass;
  float AmbientPassScale;
  GLint FrameBuffer;
};

std::vector<EyeSeen> Seen;
Y3dPGPURenderer *Watched = nullptr;

void SeeEye(Y3dShadowMap **)
{
  EyeSeen e = {};
  glGetFloatv(GL_PROJECTION_MATRIX, e.Projection.data());
  glGetFloatv(GL_MODELVIEW_MATRIX, e.ModelView.data());
  glGetIntegerv(GL_VIEWPORT, e.Viewport.data());
  glGetFloatv(GL_LINE_WIDTH, &e.LineWidth);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &e.FrameBuffer);
  e.Pass = Watched ? Watched->LightPassIndex : -1;
  e.AmbientPassScale = Watched ? Watched->AmbientPassScale : -1;
  Seen.push_back(e);
}

// The matrix GLU builds on the model-view stack.
Matrix Glu(const std::function<void()> &build)
{
  Matrix m;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  build();
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  glPopMatrix();
  return m;
}

void ExpectNear(const Matrix &a, const Matrix &b, float tolerance, const char *what)
{
  for (int i = 0; i < 16; i++)
    EXPECT_NEAR(a[i], b[i], tolerance) << what << " element " << i;
}

// Channel-wise largest difference of two 0xRRGGBB pixels.
int Difference(uint32_t a, uint32_t b)
{
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(d, abs((int)(a >> shift & 0xff) - (int)(b >> shift & 0xff)));
  return d;
}

class GuiGLSLPasses : public pluginhost::GuiGLSLTest {
protected:
  GuiGLSLPasses() : GuiGLSLTest("GuiGLSLPasses") {}
  void SetUp() override
  {
    GuiGLSLTest::SetUp();
    if (HasFatalFailure())
      return;
    keptSettings = Y3dShadowMap_Settings;
    keptFrustum = Y3dShadowMap_DrawFrustum;
    w = AddWindow("main", &Y3dPerspectiveView_class);
    ASSERT_NE(w, nullptr);
    ShowWindows();
    ASSERT_EQ(Y3dWindow_GLMakeCurrent(&w->Window), 0);
    YpGL_InitExtensions();
    keptCaps = Yp_GPUInfo.CapsA;
    cls = Y3dRenderer_ClassByName("GLSL");
    ASSERT_NE(cls, nullptr);
    renderer = NewRenderer(w);
    ASSERT_NE(renderer, nullptr);
    gpu = (Y3dPGPURenderer *)renderer;
    Watched = gpu;
    camera = CameraOnZ(w, 10);
    ASSERT_NE(camera, nullptr);
    cameraModel = w->Window.PerspectiveView->CameraModel;
    red = plugin_scene::Lambert(0.3f, 0.1f, 0.05f);
    ball = plugin_scene::RootModel(scene, "Ball", {0, 0, 0});
    plugin_scene::AddSphere(ball, red, 3, 32, 16);
    lamps[0] = plugin_scene::RootModel(scene, "Left", {-10, 2, 6});
    lamps[1] = plugin_scene::RootModel(scene, "Right", {10, -2, 6});
    for (Y3dModel *lamp : lamps) {
      Y3dLight *light = (Y3dLight *)scene_test::NewObject(&Y3dLight_class);
      light->Color.R = light->Color.G = light->Color.B = 0.45f;
      Y3dModel_AppendObject(lamp, &light->Object);
      light->Object.Header.RefCnt--;
    }
    UseLamps(true, true);
  }
  void TearDown() override
  {
    glsltest::Uninstall();
    Y3dShadowMap_Settings = keptSettings;
    Y3dShadowMap_DrawFrustum = keptFrustum;
    Yp_GPUInfo.CapsA = keptCaps;
    Watched = nullptr;
    Seen.clear();
    if (Y3dWindow_BeingEdited(&w->Window))
      _Y3dWindow_SettingsClose();
    if (scene)
      scene->RootNodes_Count = 0;
    for (Y3dModel *m : {ball, lamps[0], lamps[1]})
      if (m)
        _Y_Delete(&m->Node.Header);
    if (red)
      scene_test::Release(red);
    GuiGLSLTest::TearDown();
  }

  // A "GLSL" renderer current in the window: black background, no grids,
  // axes or wireframes, the picture not tone-mapped.
  Y3dRenderer *NewRenderer(Y3dpWindow *window)
  {
    Y3dRenderer *r = Y3dRenderer_New(cls);
    if (!r)
      return nullptr;
    AddCurrentRenderer(window, r);
    r->ImageSpecs.Width = (int32_t)window->Window.Width;
    r->ImageSpecs.Height = (int32_t)window->Window.Height;
    memset(r->BGColor, 0, sizeof r->BGColor);
    memset(&r->Overlay, 0, sizeof r->Overlay);
    r->Show.UnselectedObjectWireframe = r->Show.SelectedObjectWireframe = 0;
    r->Show.NodeOrigins = r->Show.Bounds = 0;
    r->Exposure.Gain[0] = 1;
    r->Exposure.Gamma = 1;
    r->Exposure.AdaptiveExposure = 0;
    r->Bloom.Radius = 0;
    return r;
  }
  // The ball and the chosen lamps as the scene's root nodes. The models
  // were made in the scene's list, which has room for them all; each keeps
  // the one reference it had there.
  void UseLamps(bool left, bool right)
  {
    scene->RootNodes_Count = 0;
    for (Y3dModel *m : {ball, left ? lamps[0] : nullptr, right ? lamps[1] : nullptr})
      if (m)
        scene->RootNodes[scene->RootNodes_Count++] = &m->Node;
  }
  // A frame through the class's slot with these in-work changes.
  int Frame(uint32_t sceneChanges = 0x7fffffff, uint32_t rendererChanges = 0x7f,
            Y3dpWindow *window = nullptr, Y3dRenderer *r = nullptr)
  {
    window = window ? window : w;
    r = r ? r : renderer;
    r->InWork.SceneFlags = sceneChanges;
    r->InWork.RendererFlags = rendererChanges;
    Y3dView *view = window->Window.PerspectiveView;
    return cls->RenderFrame(&window->Window, r, scene, view->Camera, view->CameraModel, nullptr);
  }
  // The window's picture after a full frame and the swap, top row first.
  std::vector<uint32_t> Picture()
  {
    Y3dView *view = w->Window.PerspectiveView;
    EXPECT_EQ(Y3dpWindow_RenderFrame(&w->Window, scene, view->Camera, view->CameraModel,
                                     0x7fffffff, 0x7f),
              0);
    glFinish();
    return Read(w->GLXDrawable, 0, 0, (int)w->Window.Width, (int)w->Window.Height);
  }
  void WatchEyes()
  {
    static Y3dShadowMapSettings settings;
    settings.DrawFrustum = 1;
    Y3dShadowMap_Settings = &settings;
    Y3dShadowMap_DrawFrustum = SeeEye;
    Seen.clear();
  }

  Y3dpWindow *w = nullptr;
  Y3dRendererClass *cls = nullptr;
  Y3dRenderer *renderer = nullptr;
  Y3dPGPURenderer *gpu = nullptr;
  Y3dCamera *camera = nullptr;
  Y3dModel *cameraModel = nullptr;
  Y3dMaterial *red = nullptr;
  Y3dModel *ball = nullptr, *lamps[2] = {};
  Y3dShadowMapSettings *keptSettings = nullptr;
  void (*keptFrustum)(Y3dShadowMap **) = nullptr;
  uint8_t keptCaps = 0;
};

TEST_F(GuiGLSLPasses, SharedFrameBuffersTakeTheSuperSampledSizeAndOnlyGrow)
{
  const struct {
    int32_t SSAA;
    int64_t Scale;
  } cases[] = {{1, 1}, {2, 1}, {4, 2}, {9, 3}, {8, 2}, {1, 1}};
  int64_t allocated = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.SSAA);
    renderer->GPUAA.SSAA = c.SSAA;
    ASSERT_EQ(Frame(), 0);
    for (YpGPUFrameBuffer *fb : {Y3dGL_SharedFBO0, Y3dGL_SharedFBO1}) {
      ASSERT_NE(fb, nullptr);
      EXPECT_EQ(fb->Width, w->Window.Width * c.Scale);
      EXPECT_EQ(fb->Height, w->Window.Height * c.Scale);
      EXPECT_EQ(fb->PixelType, 6);
      EXPECT_EQ(fb->ComponentType, 10);
    }
    EXPECT_EQ(w->Window.DrawingWidth, w->Window.Width * c.Scale);
    allocated = std::max(allocated, Y3dGL_SharedFBO1->AllocatedWidth);
    EXPECT_EQ(Y3dGL_SharedFBO1->AllocatedWidth, allocated) << "a smaller frame keeps the storage";
    EXPECT_EQ(Y3dGL_SharedFBO1Last3DWindow, &w->Window);
  }
}

TEST_F(GuiGLSLPasses, EachLightIsAPassOfEveryEyeWithItsFrustum)
{
  Y3dp_Prefs.GL_antialiasing = 4;
  Y3dp_Prefs.LineWidth = 1.5f;
  const float e = 0.8f;
  camera->EyeDistance = e;
  const float n = camera->ZNr, f = camera->ZFr, fov = camera->FOV;
  // Super-sampled twice each way: the rectangles are twice the window's.
  renderer->GPUAA.SSAA = 4;
  const double W = (double)w->Window.Width, H = (double)w->Window.Height;
  WatchEyes();

  // Mono: one eye per pass over the whole render area, the camera's view.
  ASSERT_EQ(Frame(), 0);
  ASSERT_EQ(Seen.size(), 2u);
  const Matrix mono = Glu([&] { gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0); });
  const Matrix monoProjection = Glu([&] { gluPerspective(fov, W / H, n, f); });
  for (int32_t pass = 0; pass < 2; pass++) {
    const EyeSeen &s = Seen[pass];
    SCOPED_TRACE(pass);
    EXPECT_EQ(s.Pass, pass);
    EXPECT_FLOAT_EQ(s.AmbientPassScale, 0.5f);
    EXPECT_EQ(s.FrameBuffer, (GLint)((YpOpenGLFrameBuffer *)Y3dGL_SharedFBO0)->GLFrameBufferID);
    EXPECT_EQ(s.Viewport, (std::array<int, 4>{0, 0, 2 * (int)W, 2 * (int)H}));
    EXPECT_FLOAT_EQ(s.LineWidth, 3.0f);
    ExpectNear(s.ModelView, mono, 1e-4f, "mono view");
    ExpectNear(s.Projection, monoProjection, 1e-4f, "mono projection");
  }

  // Side by side: eye 1 in the left tile, eye 2 in the right, toed in on
  // the aim point when it lies in front, else parallel.
  w->Window.StereoMode = Y3DSTEREO_TILES;
  const int half = (int)W / 2;
  const Matrix projection = Glu([&] { gluPerspective(fov, half / H, n, f); });
  const struct {
    const char *Name;
    float Z;
    bool ToedIn;
  } cases[] = {{"aim in front", 10, true}, {"aim at the eye", 0, false},
               {"aim behind", -10, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    cameraModel->Node.GlobalMatrix[14] = c.Z;
    Seen.clear();
    ASSERT_EQ(Frame(), 0);
    ASSERT_EQ(Seen.size(), 4u);
    for (size_t i = 0; i < Seen.size(); i++) {
      const EyeSeen &s = Seen[i];
      const bool left = i % 2 == 0;
      const float x = left ? -e / 2 : e / 2;
      SCOPED_TRACE(i);
      EXPECT_EQ(s.Pass, (int32_t)(i / 2));
      EXPECT_EQ(s.Viewport, (std::array<int, 4>{left ? 0 : 2 * half, 0, 2 * half, 2 * (int)H}));
      const Matrix view = Glu([&] {
        if (c.ToedIn)
          gluLookAt(x, 0, c.Z, 0, 0, 0, 0, 1, 0);
        else
          gluLookAt(x, 0, c.Z, x, 0, c.Z - 1, 0, 1, 0);
      });
      ExpectNear(s.ModelView, view, 1e-4f, "eye view");
      ExpectNear(s.Projection, projection, 1e-4f, "eye projection");
    }
  }

  // Orthographic optics in the split window: eye 0 alone, its projection
  // from the magnification and the first tile's aspect.
  cameraModel->Node.GlobalMatrix[14] = 10;
  camera->OpticsClass = &Y3dOpticsOrthographic_class;
  camera->Mag[0] = 0.25f;
  Seen.clear();
  ASSERT_EQ(Frame(), 0);
  ASSERT_EQ(Seen.size(), 2u);
  const double aspect = half / H;
  const Matrix ortho = Glu([&] { glOrtho(-4, 4, -4 / aspect, 4 / aspect, n, f); });
  for (const EyeSeen &s : Seen) {
    EXPECT_EQ(s.Viewport, (std::array<int, 4>{0, 0, 2 * (int)W, 2 * (int)H}));
    ExpectNear(s.Projection, ortho, 1e-5f, "orthographic projection");
    ExpectNear(s.ModelView, mono, 1e-4f, "orthographic view");
  }
  camera->OpticsClass = &Y3dOpticsPerspective_class;
  w->Window.StereoMode = Y3DSTEREO_NONE;

  // One light and none: a single pass straight into the frame, scale 1.
  for (bool right : {true, false}) {
    UseLamps(false, right);
    Seen.clear();
    ASSERT_EQ(Frame(), 0);
    EXPECT_TRUE(Seen.empty());
    EXPECT_EQ(renderer->PointLights_Count, right ? 1 : 0);
    EXPECT_FLOAT_EQ(gpu->AmbientPassScale, 1.0f);
    EXPECT_EQ(gpu->LightPassIndex, 0);
  }
}

TEST_F(GuiGLSLPasses, RedisplayReusesOnlyThisWindowsFrameAtItsSize)
{
  WatchEyes();
  Y3dpWindow *other = AddWindow("other", &Y3dPerspectiveView_class);
  ASSERT_NE(other, nullptr);
  ShowWindows();
  Y3dRenderer *otherRenderer = NewRenderer(other);
  ASSERT_NE(otherRenderer, nullptr);
  ASSERT_EQ(Frame(), 0);
  const auto drawn = [&](int expected, uint32_t s, uint32_t r) {
    Seen.clear();
    EXPECT_EQ(Frame(s, r), expected);
    return !Seen.empty();
  };
  // "Main" holds no storage yet: every frame draws.
  EXPECT_TRUE(drawn(0, 0x2, 0x2));
  ASSERT_EQ(YpGPUFrameBuffer_Resize(gpu->MainFrameBuffer, 8, 8, 6, 3, nullptr, 0), 0);
  const struct {
    const char *Name;
    uint32_t Scene, Renderer;
    bool Reused;
  } cases[] = {
    {"selection and expose", 0x2, 0x2, true},
    {"lock, wireframe and exposure", 0xc, 0x4, true},
    {"nothing", 0, 0, true},
    {"a camera change", 0x82, 0x2, false},
    {"another renderer change", 0x2, 0x8, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(drawn(c.Reused ? -70 : 0, c.Scene, c.Renderer), !c.Reused);
    EXPECT_EQ(renderer->InWork.SceneFlags, 0u);
  }
  // Another window's frame fills the shared frame buffer: the next expose
  // draws again, the one after reuses.
  ASSERT_EQ(Frame(0x7fffffff, 0x7f, other, otherRenderer), 0);
  EXPECT_EQ(Y3dGL_SharedFBO1Last3DWindow, &other->Window);
  EXPECT_TRUE(drawn(0, 0x2, 0x2));
  EXPECT_FALSE(drawn(-70, 0x2, 0x2));
  // A new super-sampling scale changes the render size: drawn again.
  renderer->GPUAA.SSAA = 9;
  EXPECT_TRUE(drawn(0, 0x2, 0x2));
  EXPECT_FALSE(drawn(-70, 0x2, 0x2));
  DropRenderer(other, otherRenderer);
}

TEST_F(GuiGLSLPasses, TheSettingsDialogShowsTheFrameTime)
{
  // The dialog has its label with the renderer settings panel of the
  // rendering front end.
  pluginhost::Plugin frontEnd{"Rendering/Main", "rendermain"};
  ASSERT_EQ(frontEnd.Load(), 0);
  ASSERT_TRUE(UseDialogFonts());
  XyFontSize *keptFont = Xy_LabelFontSize;
  if (!Xy_LabelFontSize)
    Xy_LabelFontSize = XyFont_ListGetDefaultEntry(Xy_LabelFontList)->FontSize;
  Y3dp_Active3DWindow = &w->Window.Header;
  _Y3dpCB_WindowSettings(nullptr, w, nullptr);
  Drain();
  Y3dpWindowSettingsDialog *dialog = Y3dWindow_BeingEdited(&w->Window);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->StatsLabelW, nullptr);
  ASSERT_EQ(Frame(), 0);
  char duration[64];
  YStr_MicrosecondsToString(gpu->FrameMicroseconds, duration, 1);
  EXPECT_EQ(apptest::LabelText(dialog->StatsLabelW), std::string("Frame time ") + duration);
  EXPECT_GT(gpu->FrameMicroseconds, 0);
  EXPECT_LE(gpu->FrameEndMicroseconds, Y_GetMicroseconds());
  // Without the label font no text is put there.
  XyString *kept = XyString_SimpleNew("kept");
  XyLabel_SetString(dialog->StatsLabelW, kept, 0);
  XyString_Free(kept);
  Xy_LabelFontSize = nullptr;
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(apptest::LabelText(dialog->StatsLabelW), "kept");
  Xy_LabelFontSize = keptFont;
  _Y3dWindow_SettingsClose();
  _Y3dp_WindowSettingsFree();
}

// The Lambert programs of the test generator: a pass adds the material's
// colours and its one light.
class GuiGLSLPictures : public GuiGLSLPasses {
protected:
  void SetUp() override
  {
    GuiGLSLPasses::SetUp();
    if (HasFatalFailure())
      return;
    glsltest::Install();
  }
};

TEST_F(GuiGLSLPictures, TwoLightsAddUpToTheirOneLightFramesWithOrWithoutFrameBuffers)
{
  // Without super-sampling, which the window's own buffer does not have.
  renderer->GPUAA.SSAA = 1;
  std::vector<uint32_t> pictures[2][3];
  for (int direct = 0; direct < 2; direct++) {
    Yp_GPUInfo.CapsA = direct ? keptCaps & ~YPGPU_A_FRAMEBUFFER_OBJECT : keptCaps;
    UseLamps(true, false);
    pictures[direct][0] = Picture();
    UseLamps(false, true);
    pictures[direct][1] = Picture();
    UseLamps(true, true);
    pictures[direct][2] = Picture();
    EXPECT_EQ(renderer->PointLights_Count, 2);
  }
  Yp_GPUInfo.CapsA = keptCaps;
  const std::vector<uint32_t> &left = pictures[0][0], &right = pictures[0][1];
  ASSERT_EQ(left.size(), (size_t)(w->Window.Width * w->Window.Height));
  int64_t lit = 0, different = 0, worst = 0;
  for (int direct = 0; direct < 2; direct++)
    for (size_t i = 0; i < left.size(); i++) {
      uint32_t sum = 0;
      for (int shift = 0; shift < 24; shift += 8)
        sum |= (uint32_t)std::min(255u, (left[i] >> shift & 0xff) + (right[i] >> shift & 0xff))
               << shift;
      const int d = Difference(pictures[direct][2][i], sum);
      worst = std::max<int64_t>(worst, d);
      different += d > 3;
      lit += direct == 0 && pictures[0][2][i] != 0;
    }
  // The ball fills a good part of the window, and each light lights it.
  EXPECT_GT(lit, (int64_t)left.size() / 8);
  EXPECT_NE(left, right);
  EXPECT_LE(different, 8) << "worst channel difference " << worst;
  // Straight in the window each single light looks as on the frame buffers.
  for (int picture = 0; picture < 2; picture++) {
    int64_t off = 0;
    for (size_t i = 0; i < left.size(); i++)
      off += Difference(pictures[0][picture][i], pictures[1][picture][i]) > 3;
    EXPECT_LE(off, 8) << picture;
  }
}

TEST_F(GuiGLSLPictures, SuperSamplingIsTheDoubleSizeFrameBoxFiltered)
{
  UseLamps(true, true);
  renderer->GPUAA.SSAA = 1;
  const std::vector<uint32_t> plain = Picture();
  renderer->GPUAA.SSAA = 4;
  const std::vector<uint32_t> shown = Picture();
  // The double-size frame as the frame buffer holds it, bottom row first.
  const int W = (int)w->Window.Width, H = (int)w->Window.Height;
  ASSERT_EQ(Y3dGL_SharedFBO1->Width, 2 * W);
  ASSERT_TRUE(Y3dWindow_GLMakeCurrent(&w->Window) == 0);
  std::vector<float> big((size_t)4 * W * 4 * H);
  glBindFramebuffer(GL_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)Y3dGL_SharedFBO1)->GLFrameBufferID);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 2 * W, 2 * H, GL_RGBA, GL_FLOAT, big.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  int64_t ballBig = 0, ballPlain = 0, off = 0, edges = 0;
  for (int y = 0; y < 2 * H; y++)
    for (int x = 0; x < 2 * W; x++)
      ballBig += big[((size_t)y * 2 * W + x) * 4 + 0] > 0;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      uint32_t filtered = 0;
      for (int c = 0; c < 3; c++) {
        float sum = 0;
        for (int dy = 0; dy < 2; dy++)
          for (int dx = 0; dx < 2; dx++)
            sum += std::min(1.0f, big[((size_t)(2 * y + dy) * 2 * W + 2 * x + dx) * 4 + c]);
        filtered = filtered << 8 | (uint32_t)lroundf(sum / 4 * 255);
      }
      const size_t i = (size_t)(H - 1 - y) * W + x;
      off += Difference(shown[i], filtered) > 2;
      ballPlain += plain[i] != 0;
      edges += Difference(shown[i], plain[i]) > 3;
    }
  EXPECT_LE(off, 4);
  // The same framing at twice the resolution: four times the ball's
  // pixels, and a picture that differs from the plain one at its edges only.
  EXPECT_NEAR((double)ballBig / (4.0 * ballPlain), 1.0, 0.05);
  EXPECT_GT(edges, 0);
  EXPECT_LT(edges, ballPlain / 4);
}

// The overlay over a frame hides behind the scene's surfaces exactly as
// when it draws their depth itself: with a wall behind the ball, under one
// light and two, in the window and super-sampled, the frame buffers' and
// the window's depth after the finish and the picture are the same
// whether the finish takes the frame's depth or draws its own. The
// super-sampled frames finish in a frame buffer, which always takes the
// frame's depth; the window only where its depth has the frame buffers'
// format. A transparent wall, missing from the frame's depth, and the
// generator's programs, whose depth may round otherwise, leave the overlay
// to draw its own.
TEST_F(GuiGLSLPasses, TheOverlayHidesBehindTheFramesDepthAsBehindItsOwn)
{
  Y3dMaterial *grey = plugin_scene::Lambert(0.2f, 0.2f, 0.2f);
  Y3dModel *wall = plugin_scene::RootModel(scene, "Wall", {0, 0, 0});
  plugin_scene::AddMesh(wall, {{-8, -1, -2}, {8, -1, -2}, {8, 1, -2}, {-8, 1, -2}}, {{0, 1, 2, 3}},
                        grey);
  auto *lambert = (Y3dLambertShader *)grey->Shader;
  lambert->Base.Transparent.R = lambert->Base.Transparent.G = lambert->Base.Transparent.B = 1;
  renderer->Show.UnselectedObjectWireframe = 1;
  renderer->Transparency = 1;
  const uint8_t keptZBuffer = Y3dGL_ZBufferOK;
  Y3dGL_ZBufferOK = 1;
  ASSERT_EQ(Frame(), 0);
  GLint windowBits = 0, frameBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_DEPTH_BITS, &windowBits);
  glBindRenderbuffer(GL_RENDERBUFFER, Y3dGL_SharedFBO1->DepthBuffer->RenderBuffer);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &frameBits);
  const bool windowTakes = windowBits == frameBits;
  const int W = (int)w->Window.Width, H = (int)w->Window.Height;
  // Both shared frame buffers' depth at the render size, then the window's.
  auto depths = [&](int k) {
    glFinish();
    std::vector<float> out;
    for (YpGPUFrameBuffer *fb : {Y3dGL_SharedFBO0, Y3dGL_SharedFBO1, (YpGPUFrameBuffer *)nullptr}) {
      const int n = fb ? k : 1;
      glBindFramebuffer(GL_FRAMEBUFFER, fb ? ((YpOpenGLFrameBuffer *)fb)->GLFrameBufferID : 0);
      std::vector<float> d((size_t)(n * W * n * H));
      glPixelStorei(GL_PACK_ALIGNMENT, 4);
      glReadPixels(0, 0, n * W, n * H, GL_DEPTH_COMPONENT, GL_FLOAT, d.data());
      out.insert(out.end(), d.begin(), d.end());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return out;
  };
  const struct {
    const char *Name;
    bool TwoLights, Programs;
    int32_t SSAA;
    float Transparency;
    bool Lent;
  } cases[] = {
      {"one light", false, false, 1, 0, windowTakes},
      {"two lights", true, false, 1, 0, windowTakes},
      {"one light super-sampled", false, false, 4, 0, true},
      {"two lights super-sampled", true, false, 4, 0, true},
      {"a transparent wall", false, false, 4, 0.5f, false},
      {"the generator's programs", false, true, 4, 0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    UseLamps(true, c.TwoLights);
    scene->RootNodes[scene->RootNodes_Count++] = &wall->Node;
    renderer->GPUAA.SSAA = c.SSAA;
    lambert->Base.Transparency = c.Transparency;
    if (c.Programs)
      glsltest::Install();
    const int k = c.SSAA > 1 ? 2 : 1;
    Y3dGL_OverlayTakesFrameDepth = 0;
    const std::vector<uint32_t> ownPicture = Picture();
    ASSERT_EQ(Frame(), 0);
    const std::vector<float> own = depths(k);
    Y3dGL_OverlayTakesFrameDepth = 1;
    const std::vector<uint32_t> lentPicture = Picture();
    const int64_t taken = _FinishFrameDepthsTaken;
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(_FinishFrameDepthsTaken - taken, c.Lent ? 1 : 0);
    const std::vector<float> lent = depths(k);
    glsltest::Uninstall();
    ASSERT_EQ(own.size(), lent.size());
    int differing = 0, near = 0;
    for (size_t i = 0; i < own.size(); i++) {
      differing += own[i] != lent[i];
      near += own[i] < 1.0f;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(near, W * H / 8) << "the ball and the wall are in the depth";
    EXPECT_TRUE(ownPicture == lentPicture);
  }
  UseLamps(true, true);
  renderer->GPUAA.SSAA = 1;
  Y3dGL_ZBufferOK = keptZBuffer;
  _Y_Delete(&wall->Node.Header);
  scene_test::Release(grey);
}

} // namespace glsl_frame_test
