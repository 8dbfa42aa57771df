// The 3D windows' decorations drawn into the display tests' pbuffer and
// read back: the perspective grid's cached levels and origin lines and its
// colours per level, the orthographic grid's decimation, fade-in and far
// guard, the axes indicator's place and length, the world rectangle, and
// the anti-aliasing GL state, the axis letters and the accelerators' grid.
#include "DrawFixture.h"

#include <string.h>

#include <vector>

#include "gl/GridLines.h"
#include "y3d/Camera.h"
#include "yrender/Accelerator.h"
#include "yrender/RayTracer.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "yapp/Prefs.h"
#include "ygl/Decorations.h"
#include "xy/Widget.h"
#include "ygl/GPUContext.h"
#include "ygl/Window.h"
#include "PrefsSaver.h"

namespace gui_decorations_test {

using namespace gltest;

const int kSize = 256;

class GuiDecorations : public ::testing::Test {
protected:
  Y3dGPUContext Context;
  Y3dpWindow *Window = nullptr;
  Y3dView *View = nullptr;
  Y3dModel *CameraModel = nullptr;
  Y3dCamera *Camera = nullptr;
  Y3dRenderer Renderer{};
  Y3dDrawContext DC{};
  PrefsSaver SavedPrefs;
  bool Pushed = false;

  void SetUp() override
  {
    if (!MakeGLCurrent())
      GTEST_SKIP() << "no GL context";
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
      glMatrixMode(mode);
      glPushMatrix();
      glLoadIdentity();
    }
    Pushed = true;
    SavedPrefs.Save();
    Y3dp_Prefs.LineWidth = 1;
    Y3dp_Prefs.ShowGridsInShadedMode = 1;
    Y3dGPUContext_Init(&Context);
    Context.API = YpAPI_OpenGL;
    Context.GLXContext = glXGetCurrentContext();
    Window = Y3dpWindow_NewForDrawable("decor", &Context, glXGetCurrentDrawable(), kSize, kSize);
    ASSERT_NE(Window, nullptr);
    View = Window->Window.CurrentView;
    ASSERT_NE(View, nullptr);
    for (int i = 0; i < 3; i++) {
      Window->Window.Grid.DisplaySize[i] = 1;
      Window->Window.Grid.Count[i] = 40;
    }
    CameraModel = (Y3dModel *)YObject_New(&Y3dModel_class);
    CameraModel->Node.Header.RefCnt = 1;
    Camera = (Y3dCamera *)YObject_New(&Y3dCamera_class.Core);
    Camera->Object.Header.RefCnt = 1;
    Camera->OpticsClass = &Y3dOpticsPerspective_class;
    Y3dMatrix_LoadIdentity(CameraModel->Node.GlobalMatrix);
    View->Camera = Camera;
    View->CameraModel = CameraModel;
    // Level colours: red, green, yellow; the origin lines blue.
    const float colors[5][4] = {
        {0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}};
    memcpy(DC.Colors, colors, sizeof colors);
    DC.SSAAFactor = 1;
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
  }
  void TearDown() override
  {
    if (View) {
      View->Camera = nullptr;
      View->CameraModel = nullptr;
    }
    if (Window)
      _Y_Delete(&Window->Window.Header);
    if (Camera)
      _Y_Delete(&Camera->Object.Header);
    if (CameraModel)
      _Y_Delete(&CameraModel->Node.Header);
    if (Pushed) {
      SavedPrefs.Restore();
      for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glPopMatrix();
      }
      glPopClientAttrib();
      glPopAttrib();
    }
  }
  std::vector<uint8_t> ReadBack()
  {
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  // The pixel (x from the left, y from the bottom) as 0xBBGGRR.
  static uint32_t At(const std::vector<uint8_t> &pixels, int x, int y)
  {
    const uint8_t *p = &pixels[((size_t)y * kSize + (size_t)x) * 4];
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
  }
  // The brightest value of one channel (0 red, 1 green, 2 blue) in columns
  // x0..x1 of row y.
  static int MaxIn(const std::vector<uint8_t> &pixels, int x0, int x1, int y, int channel)
  {
    int best = 0;
    for (int x = x0; x <= x1; x++)
      best = std::max(best, (int)pixels[((size_t)y * kSize + (size_t)x) * 4 + channel]);
    return best;
  }
  Y3dGridLines *Cache() { return (Y3dGridLines *)View->GLData; }
};

TEST_F(GuiDecorations, PerspectiveGridCachesLevelsAndDrawsThemInLevelColours)
{
  Renderer.Overlay.GridXZ = 1;
  // Looking down at the XZ plane: x to the right, z upward, 50 units wide.
  glMatrixMode(GL_PROJECTION);
  glOrtho(-25, 25, -25, 25, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glRotatef(90, 1, 0, 0);
  Y3dWindow_DrawGrid(&Window->Window, &Renderer, Camera, CameraModel, &DC, 0);
  Y3dGridLines *cache = Cache();
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->XZ.Count, Y3DGRID_NUM_OF_LEVELS);
  EXPECT_EQ(cache->XZ.Levels[0].Count, 72);
  EXPECT_EQ(cache->XZ.Levels[1].Count, 8);
  EXPECT_EQ(cache->XZ.Levels[2].Count, 0);
  // The X and Z lines through the origin, 40 spacings long.
  ASSERT_EQ(cache->OriginLines_Count, 2);
  EXPECT_EQ(std::vector<float>(cache->OriginLines, cache->OriginLines + 12),
            (std::vector<float>{-20, 0, 0, 20, 0, 0, 0, 0, -20, 0, 0, 20}));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  // 5.12 pixels per unit: x = -19 (level 0), 10 (level 1), 0 (origin),
  // looked at half-way between two z lines.
  const std::vector<uint8_t> pixels = ReadBack();
  const int row = (int)((0.5 + 25) * 5.12);
  EXPECT_EQ(MaxIn(pixels, 29, 32, row, 0), 255);
  EXPECT_EQ(MaxIn(pixels, 178, 180, row, 1), 255);
  EXPECT_EQ(MaxIn(pixels, 127, 129, row, 2), 255);
  // Between the lines of -19 and -18 nothing.
  EXPECT_EQ(MaxIn(pixels, 33, 34, row, 0) + MaxIn(pixels, 33, 34, row, 1), 0);

  // The renderer's X-Y grid too: the origin lines are rebuilt with Y.
  Renderer.Overlay.GridXY = 1;
  const std::vector<float> levels0(cache->XZ.Levels[0].Lines,
                                   cache->XZ.Levels[0].Lines + 6 * cache->XZ.Levels[0].Count);
  Y3dWindow_DrawGrid(&Window->Window, &Renderer, Camera, CameraModel, &DC, 0);
  EXPECT_EQ(cache->OriginLines_Count, 3);
  EXPECT_EQ(cache->OriginLines[6 + 4], 20.0f);
  // The X-Z lines come out of the rebuild as they were.
  EXPECT_EQ(std::vector<float>(cache->XZ.Levels[0].Lines,
                               cache->XZ.Levels[0].Lines + 6 * cache->XZ.Levels[0].Count),
            levels0);
  // Shaded with the grids hidden in shaded mode: nothing is rebuilt.
  Y3dp_Prefs.ShowGridsInShadedMode = 0;
  Window->Window.Grid.Count[0] = 10;
  Y3dWindow_DrawGrid(&Window->Window, &Renderer, Camera, CameraModel, &DC, 1);
  EXPECT_EQ(cache->Counts[0], 40);
  Y3dp_Prefs.ShowGridsInShadedMode = 1;
  Y3dWindow_DrawGrid(&Window->Window, &Renderer, Camera, CameraModel, &DC, 1);
  EXPECT_EQ(cache->Counts[0], 10);
  EXPECT_EQ(cache->XZ.Levels[0].Count, 10 + 36);

  Y3dView_FreeGLData(View);
  EXPECT_EQ(View->GLData, nullptr);
  Y3dView_FreeGLData(View);
  Y3dView_FreeGLData(nullptr);
}

TEST_F(GuiDecorations, OrthographicGridDecimatesFadesAndStopsFarOut)
{
  Camera->OpticsClass = &Y3dOpticsOrthographic_class;
  View->Overlay.Reserved = 1;
  struct Case {
    const char *name;
    float mag;                 // p = mag × 128 pixels per unit
    float spacing;             // of the finest level drawn
    int fineRed;               // its red at full colour 255, after the fade
    bool coarseInView;         // the next level's line at 10 spacings
  };
  const Case cases[] = {
      // 8 pixels a cell: the finest level at a third of its alpha.
      {"8 px", 1.0f / 16, 1, 85, true},
      // 2 pixels: one decimation, cells of 10 units at 20 pixels, unfaded;
      // no line at 1 unit.
      {"2 px", 1.0f / 64, 10, 255, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Camera->Mag[0] = Camera->Mag[1] = c.mag;
    const float half = 1 / c.mag;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    Y3dWindow_DrawGrid(&Window->Window, nullptr, Camera, CameraModel, &DC, 0);
    const std::vector<uint8_t> pixels = ReadBack();
    const double perUnit = kSize / (2.0 * half);
    auto column = [&](double x) { return (int)((x + half) * perUnit); };
    const int row = column(0.5 * c.spacing);
    EXPECT_NEAR(MaxIn(pixels, column(c.spacing) - 1, column(c.spacing) + 1, row, 0), c.fineRed, 2);
    if (c.coarseInView) {
      EXPECT_EQ(MaxIn(pixels, column(10 * c.spacing) - 1, column(10 * c.spacing) + 1, row, 1), 255);
    } else {
      EXPECT_EQ(MaxIn(pixels, column(1) - 1, column(1) + 1, row, 0), 0);
    }
    EXPECT_EQ(MaxIn(pixels, kSize / 2 - 1, kSize / 2 + 1, row, 2), 255);
    ASSERT_NE(Cache(), nullptr);
    EXPECT_GT(Cache()->XY.Levels[0].Count, 0);
    EXPECT_EQ(Cache()->XY.Levels[0].Lines[0] / c.spacing,
              (float)(int)(Cache()->XY.Levels[0].Lines[0] / c.spacing));
  }
  // Back to a perspective camera: the view's XY set is its ground grid again,
  // and the unmoved orthographic camera after it builds its own once more.
  const int32_t orthoLines = Cache()->XY.Levels[0].Count;
  ASSERT_NE(orthoLines, 72);
  Camera->OpticsClass = &Y3dOpticsPerspective_class;
  View->Overlay.GridXY = 1;
  Y3dWindow_DrawGrid(&Window->Window, nullptr, Camera, CameraModel, &DC, 0);
  EXPECT_EQ(Cache()->XY.Levels[0].Count, 72);
  EXPECT_EQ(Cache()->XY.Levels[1].Count, 8);
  View->Overlay.GridXY = 0;
  Camera->OpticsClass = &Y3dOpticsOrthographic_class;
  Y3dWindow_DrawGrid(&Window->Window, nullptr, Camera, CameraModel, &DC, 0);
  EXPECT_EQ(Cache()->XY.Levels[0].Count, orthoLines);
  // Moved by a grid cell, it builds the lines of its new range.
  const float firstLine = Cache()->XY.Levels[0].Lines[0];
  CameraModel->Node.GlobalMatrix[12] = 10;
  Y3dWindow_DrawGrid(&Window->Window, nullptr, Camera, CameraModel, &DC, 0);
  EXPECT_EQ(Cache()->XY.Levels[0].Lines[0], firstLine + 10);
  CameraModel->Node.GlobalMatrix[12] = 0;
  // So far out that the grid indices pass 2e9: no grid, blending off.
  CameraModel->Node.GlobalMatrix[12] = 3e9f;
  glClear(GL_COLOR_BUFFER_BIT);
  Y3dWindow_DrawGrid(&Window->Window, nullptr, Camera, CameraModel, &DC, 0);
  EXPECT_EQ(CountLit(kSize), 0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  // The orthographic grid off: nothing either.
  CameraModel->Node.GlobalMatrix[12] = 0;
  View->Overlay.Reserved = 0;
  Y3dWindow_DrawGrid(&Window->Window, nullptr, Camera, CameraModel, &DC, 0);
  EXPECT_EQ(CountLit(kSize), 0);
}

TEST_F(GuiDecorations, AxesSitInTheCornerAndGrowAfterX)
{
  const uint32_t red = 0xff0000ffu, green = 0xff00ff00u, blue = 0xffff0000u;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
  EXPECT_EQ(Y3dWindow_DrawAxes(&Window->Window, &DC, nullptr, red, nullptr, green, nullptr, blue),
            0);
  std::vector<uint8_t> pixels = ReadBack();
  // The origin 38.4 pixels from the left and the bottom; with X drawn a unit
  // axis spans 34.56 pixels: X to the right, Y upward.
  EXPECT_EQ(MaxIn(pixels, 50, 50, 38, 0) + MaxIn(pixels, 50, 50, 37, 0), 255);
  EXPECT_GT(MaxIn(pixels, 37, 39, 55, 1), 200);
  EXPECT_GT(MaxIn(pixels, 37, 39, 70, 1), 200);
  EXPECT_EQ(MaxIn(pixels, 37, 39, 90, 1), 0);
  // The X letter right of the end, red brightened (255 stays 255).
  int letter = 0;
  for (int y = 30; y < 50; y++)
    letter += MaxIn(pixels, 75, 85, y, 0) == 255;
  EXPECT_GT(letter, 0);
  GLint alignment = 0, rowLength = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  EXPECT_EQ(alignment, 4);
  EXPECT_EQ(rowLength, 7);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));

  // Without X (alpha 0) the Y axis is 28.8 pixels long (its label, with
  // no font loaded, draws nothing).
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(Y3dWindow_DrawAxes(&Window->Window, &DC, nullptr, 0x00ffffffu, "y", green,
                               nullptr, 0),
            0);
  pixels = ReadBack();
  EXPECT_EQ(MaxIn(pixels, 0, kSize - 1, 38, 0), 0);
  EXPECT_GT(MaxIn(pixels, 37, 39, 55, 1), 200);
  EXPECT_EQ(MaxIn(pixels, 37, 39, 70, 1) > 200, false);

  // Without a camera.
  View->Camera = nullptr;
  EXPECT_EQ(Y3dWindow_DrawAxes(&Window->Window, &DC, "x", red, "y", green, "z", blue), -502);
  EXPECT_EQ(Y3dWindow_DrawAxes(nullptr, &DC, nullptr, red, nullptr, green, nullptr, blue), -502);
  View->Camera = Camera;
}

// The letters stand upright as the bitmaps' rows read from the bottom: the
// Y's arms at its top, and the Z's stroke from its top right to its bottom
// left. Each letter is drawn alone at the end of an axis that points up the
// screen.
TEST_F(GuiDecorations, AxisLettersReadUpright)
{
  // The lit columns (green or blue over 100) of each row above the axis's
  // end (at 67.2 pixels), from the bottom up.
  auto letterRows = [&](int channel) {
    const std::vector<uint8_t> pixels = ReadBack();
    std::vector<std::vector<int>> rows;
    for (int y = 68; y < 90; y++) {
      std::vector<int> lit;
      for (int x = 26; x < 52; x++)
        if (pixels[((size_t)y * kSize + (size_t)x) * 4 + channel] > 100)
          lit.push_back(x);
      if (!lit.empty())
        rows.push_back(lit);
    }
    return rows;
  };
  auto mean = [](const std::vector<int> &xs) {
    double sum = 0;
    for (int x : xs)
      sum += x;
    return sum / (double)xs.size();
  };
  const uint32_t green = 0xff00ff00u, blue = 0xffff0000u;
  ASSERT_EQ(Y3dWindow_DrawAxes(&Window->Window, &DC, nullptr, 0, nullptr, green, nullptr, 0), 0);
  const std::vector<std::vector<int>> y = letterRows(1);
  ASSERT_GE(y.size(), 8u);
  EXPECT_GE(y.back().back() - y.back().front(), 6);
  EXPECT_LE(y.front().back() - y.front().front(), 2);

  // Seen from -Y with Z up, the Z axis points up the screen.
  glClear(GL_COLOR_BUFFER_BIT);
  const float fromMinusY[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
  memcpy(CameraModel->Node.GlobalMatrix, fromMinusY, sizeof fromMinusY);
  ASSERT_EQ(Y3dWindow_DrawAxes(&Window->Window, &DC, nullptr, 0, nullptr, 0, nullptr, blue), 0);
  const std::vector<std::vector<int>> z = letterRows(2);
  ASSERT_GE(z.size(), 6u);
  EXPECT_GT(mean(z[z.size() - 2]), mean(z[1]) + 1);
}

TEST_F(GuiDecorations, WorldRectangleFillsAndOutlines)
{
  glMatrixMode(GL_PROJECTION);
  glOrtho(0, kSize, 0, kSize, -1, 1);
  const YcRGBAiColor outline = {65535, 0, 0, 65535}, fill = {0, 0, 65535, 65535};
  Y3dWindow_Draw2DRectangleWorld(&Window->Window, &outline, &fill, 64.5f, 64.5f, 192.5f, 192.5f);
  std::vector<uint8_t> pixels = ReadBack();
  EXPECT_EQ(At(pixels, 128, 128), 0xff0000u);
  EXPECT_EQ(At(pixels, 64, 128), 0x0000ffu);
  EXPECT_EQ(At(pixels, 30, 30), 0u);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  // Outline only.
  glClear(GL_COLOR_BUFFER_BIT);
  Y3dWindow_Draw2DRectangleWorld(&Window->Window, &outline, nullptr, 64.5f, 64.5f, 192.5f, 192.5f);
  pixels = ReadBack();
  EXPECT_EQ(At(pixels, 128, 128), 0u);
  EXPECT_EQ(At(pixels, 128, 64), 0x0000ffu);
}

TEST_F(GuiDecorations, AntiAliasingStateFollowsTheRecord)
{
  const uint32_t caps = Yp_GPUInfo.CapsA;
  Yp_GPUInfo.CapsA |= YPGPU_A_MULTISAMPLE;
  struct Case {
    Y3dGPUAA aa;
    bool multisample, blend, line, polygon;
  };
  const Case cases[] = {
      {{1, 1, 0, 0}, false, false, false, false},
      {{2, 1, 0, 0}, true, false, false, false},
      {{4, 4, 1, 0}, true, true, true, false},
      {{0, 0, 0, 1}, false, true, false, true},
      {{8, 1, 1, 1}, true, true, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.aa.MSAA << " " << (int)c.aa.LineAA << (int)c.aa.PolyAA);
    Y3dGL_SetUpAA(&c.aa);
    EXPECT_EQ(glIsEnabled(GL_MULTISAMPLE) != 0, c.multisample);
    EXPECT_EQ(glIsEnabled(GL_BLEND) != 0, c.blend);
    EXPECT_EQ(glIsEnabled(GL_LINE_SMOOTH) != 0, c.line);
    EXPECT_EQ(glIsEnabled(GL_POLYGON_SMOOTH) != 0, c.polygon);
    if (c.line) {
      GLint hint = 0;
      glGetIntegerv(GL_LINE_SMOOTH_HINT, &hint);
      EXPECT_EQ(hint, GL_NICEST);
    }
  }
  // Without multisampling its state is left alone.
  Yp_GPUInfo.CapsA &= ~YPGPU_A_MULTISAMPLE;
  const Y3dGPUAA none = {1, 1, 0, 0};
  Y3dGL_SetUpAA(&none);
  EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
  Y3dGL_SetUpAA(nullptr);
  Yp_GPUInfo.CapsA = caps;
}

// The uniform grid of a ray tracer's accelerator, looked at along Z: lines
// at every node added in the grid colour; nothing for another renderer or
// with the setting off.
TEST_F(GuiDecorations, VoxelGridLinesAddUp)
{
  glMatrixMode(GL_PROJECTION);
  glOrtho(-0.5, 2.5, -0.5, 2.5, -10, 10);
  Y3dRayTracer tracer{};
  tracer.Renderer.Header.Class = &Y3dRayTracer_class.Core;
  auto *accelerator = (Y3dAccelerator *)YObject_New(&Y3dAccelerator_class);
  ASSERT_NE(accelerator, nullptr);
  Y3dUniformGrid &grid = accelerator->Grid;
  grid.XC = grid.YC = grid.ZC = 2;
  for (int i = 0; i < 3; i++) {
    grid.Min[i] = 0;
    grid.Max[i] = 2;
    grid.CellSize[i] = 1;
  }
  tracer.Accelerator = accelerator;
  const int node = (int)(1.5 / 3 * kSize), between = (int)(1.0 / 3 * kSize);
  struct Case {
    const char *name;
    YClass *cls;
    uint8_t show;
    bool lines;
  };
  const Case cases[] = {{"shown", &Y3dRayTracer_class.Core, 1, true},
                        {"off", &Y3dRayTracer_class.Core, 0, false},
                        {"not a ray tracer", &Y3dRenderer_class.Core, 1, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tracer.Renderer.Header.Class = c.cls;
    tracer.ShowVoxelGrid = c.show;
    glClear(GL_COLOR_BUFFER_BIT);
    Y3dWindow_AcceleratorsVisualize(&Window->Window, &tracer.Renderer, Y3DDISPLAY_Z_BUFFER, 1,
                                    nullptr);
    const std::vector<uint8_t> pixels = ReadBack();
    // The line x = 1 (three of them, one per z node) at y = 0.5.
    const int red = MaxIn(pixels, node - 1, node + 1, between + 10, 0);
    EXPECT_EQ(red > 200, c.lines);
    EXPECT_EQ(MaxIn(pixels, node + 10, node + 20, between + 10, 0), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
  }
  _Y_Delete(&accelerator->Header);
  Y3dWindow_AcceleratorsVisualize(&Window->Window, nullptr, 0, 1, nullptr);
}

} // namespace gui_decorations_test
