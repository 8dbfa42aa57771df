// The view transform of a camera in GL, checked against GLU where GLU has
// the same matrix: the frustum, the pick matrix, the stereo eyes (moved and
// turned towards the aim point, parallel without one), tiles, orthographic
// extents; the GL start-up's features and the GPU information reset.
#include "gl/GLFixture.h"

#include <GL/glu.h>

#include <math.h>

#include "y3d/Basics.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "ygl/Display.h"
#include "ygl/GeometryDraw.h"
#include "yrender/Renderer.h"

namespace view_transform_test {

using ygltest::GuiGLTest;

// The tolerance is absolute, and 0 asks for equal values. A mismatch doesn't end the test, so each
// differing element is reported. Elements are in GL's column order: 12 to 14 hold the translation,
// 8 to 10 the Z axis.
void ExpectMatrixNear(const float *a, const float *b, float tolerance, const char *what)
{
  for (int i = 0; i < 16; i++)
    EXPECT_NEAR(a[i], b[i], tolerance) << what << " element " << i;
}

// The GL matrix of mode after draw() ran on an identity matrix.
template <typename Draw> void MatrixAfter(GLenum mode, Draw draw, float out[16])
{
  // draw() multiplies onto the current matrix, hence the identity first. The call leaves mode
  // selected and its matrix replaced, so a test must read a projection it wants to check before it
  // calls this for the expected one.
  glMatrixMode(mode);
  glLoadIdentity();
  draw();
  glGetFloatv(mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX, out);
}

class GuiViewTransform : public GuiGLTest {
protected:
  Y3dScene *scene = nullptr;
  Y3dCamera *camera = nullptr;
  Y3dModel *model = nullptr;
  Y3dRenderer *renderer = nullptr;
  Y3dpWindow *win = nullptr;
  Y3dGPUContext gpu = {};

  void SetUp() override
  {
    GuiGLTest::SetUp();
    // A fatal failure in the base class returns from its own SetUp() only. Stopping here leaves
    // the pointers null, which TearDown() checks one by one.
    if (HasFatalFailure())
      return;
    scene = Y3dScene_New("view");
    camera = (Y3dCamera *)YObject_New(&Y3dCamera_class.Core);
    camera->Object.Header.RefCnt = 1;
    camera->OpticsClass = &Y3dOpticsPerspective_class;
    camera->FOV = 40, camera->ZNr = 0.1f, camera->ZFr = 100, camera->EyeDistance = 0.06f;
    camera->Mag[0] = camera->Mag[1] = 2;
    model = (Y3dModel *)YObject_New(&Y3dModel_class);
    model->Node.Header.RefCnt = 1;
    // At (0, 0, 3) looking down -Z: the aim distance to the origin's plane is 3.
    Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
    model->Node.GlobalMatrix[14] = 3;
    renderer = Y3dRenderer_New(&Y3dRenderer_class);
    renderer->Header.RefCnt = 1;
    // The renderer's pointers get references of their own beside the fixture's, so both counts
    // stand at 2.
    camera->Object.Header.RefCnt++, model->Node.Header.RefCnt++;
    renderer->Camera = camera, renderer->CameraModel = model;
    gpu.API = YpAPI_OpenGL, gpu.GLXContext = context;
    // The window is told a size of 200 x 100, an aspect of 2, which the expected frusta and tiles
    // below build on.
    win = Y3dpWindow_NewForDrawable("view", &gpu, window, 200, 100);
  }

  void TearDown() override
  {
    // Users go before what they use: the window first, then the renderer, then the camera and
    // model it points to. The base class comes last, as the window was made with its context and
    // drawable.
    if (win)
      _Y_Delete(&win->Window.Header);
    if (renderer)
      _Y_Delete(&renderer->Header);
    if (model)
      _Y_Delete(&model->Node.Header);
    if (camera)
      _Y_Delete(&camera->Object.Header);
    if (scene)
      Y3dScene_Free(scene);
    GuiGLTest::TearDown();
  }

  // Sub-camera 0 is the undivided view; 1 and 2 are the left and right eye or tile. The matrix
  // comes back in view and is also loaded into GL, along with the projection.
  void Transform(uint32_t subCamera, Y3dMatrix view)
  {
    Y3dGL_WindowSetViewTransform(&win->Window, renderer, scene, subCamera, nullptr, view);
  }
};

TEST_F(GuiViewTransform, FrustumAndPickMatrixMatchGLU)
{
  float ours[16], glu[16];
  // Aspects below, at and above 1 show that FOV is the vertical angle: element 5 stays cot(20°) =
  // 2.747, while element 0 is that divided by the aspect, 5.495 at 0.5 and 1.545 at 16 / 9.
  for (float aspect : {0.5f, 1.0f, 16.0f / 9}) {
    MatrixAfter(GL_PROJECTION, [&] { Y3dGL_CameraPerspective(nullptr, camera, aspect); }, ours);
    MatrixAfter(GL_PROJECTION, [&] { gluPerspective(camera->FOV, aspect, camera->ZNr,
                                                    camera->ZFr); }, glu);
    ExpectMatrixNear(ours, glu, 1e-4f, "frustum");
  }
  // The second case has a viewport away from the origin, a point off the centre and unequal sides.
  // Its X scale is 640 / 3 = 213.3 and its X shift (640 - 2 * (33.5 - 10)) / 3 = 197.7, so a
  // forgotten viewport origin would show.
  struct Pick {
    GLint viewport[4];
    float x, y, w, h;
  } picks[] = {{{0, 0, 800, 600}, 400, 300, 5, 5}, {{10, 20, 640, 480}, 33.5f, 470, 3, 9}};
  for (const Pick &p : picks) {
    MatrixAfter(GL_PROJECTION, [&] { Y3dGL_CameraPickMatrix(p.viewport, p.x, p.y, p.w, p.h); },
                ours);
    // gluPickMatrix takes a pointer to non-const, so the const case is copied.
    GLint viewport[4] = {p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]};
    MatrixAfter(GL_PROJECTION, [&] { gluPickMatrix(p.x, p.y, p.w, p.h, viewport); }, glu);
    ExpectMatrixNear(ours, glu, 1e-4f, "pick");
  }
  // The centred 5 x 5 square of an 800 x 600 viewport scales by 160 and 120
  // and does not move.
  MatrixAfter(GL_PROJECTION, [&] { Y3dGL_CameraPickMatrix(picks[0].viewport, 400, 300, 5, 5); },
              ours);
  EXPECT_FLOAT_EQ(ours[0], 160);
  EXPECT_FLOAT_EQ(ours[5], 120);
  EXPECT_FLOAT_EQ(ours[12], 0);
  EXPECT_FLOAT_EQ(ours[13], 0);
}

TEST_F(GuiViewTransform, EyesMoveAndTurnTowardsTheAimPoint)
{
  // The mode stays the same for both passes; the sub-camera number picks the eye. The drawing size
  // is set by hand because no tile layout runs in this test.
  win->Window.StereoMode = Y3DSTEREO_LEFT;
  win->Window.DrawingWidth = 200, win->Window.DrawingHeight = 100;
  Y3dMatrix view[2];
  float projection[2][16];
  for (int eye = 0; eye < 2; eye++) {
    Transform(eye + 1, view[eye]);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    float loaded[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    // Zero tolerance: the matrix handed back must be the very one GL draws with.
    ExpectMatrixNear(loaded, view[eye], 0, "loaded view");
    glGetFloatv(GL_PROJECTION_MATRIX, projection[eye]);
  }
  // Both eyes share one symmetric frustum. The stereo effect comes from moving and turning the
  // eyes, not from skewing the projection.
  ExpectMatrixNear(projection[0], projection[1], 0, "both frusta");
  float glu[16];
  MatrixAfter(GL_PROJECTION, [&] { gluPerspective(40, 2, 0.1, 100); }, glu);
  ExpectMatrixNear(projection[0], glu, 1e-4f, "eye frustum");
  // The eyes' world matrices: ∓0.03 along X, turned by ±atan(0.03 / 3).
  const float angle = atanf(0.01f);
  for (int eye = 0; eye < 2; eye++) {
    Y3dMatrix world;
    // A view matrix maps world to eye, so its inverse gives the eye's position and axes in the
    // world.
    Y3dMatrix_Invert3x4(view[eye], world);
    const float sign = eye == 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(world[12], sign * 0.03f, 1e-6f);
    // Z stays 3 because the eye turns about its own position, not about the aim point.
    EXPECT_NEAR(world[14], 3.0f, 1e-6f);
    // The eye looks down its -Z axis, which turns towards the middle: the
    // Z axis's X is sign * sin.
    EXPECT_NEAR(world[8], sign * sinf(angle), 1e-6f);
    // cos(0.01) is about 0.99995, far enough from 1 for this tolerance to tell a turned eye from a
    // parallel one.
    EXPECT_NEAR(world[10], cosf(angle), 1e-6f);
  }
  // 20 is half the camera's FOV of 40 and 0.017453292 turns degrees into radians, which gives
  // about 36.4.
  EXPECT_NEAR(renderer->LODScale, 100 * tan(20 * 0.017453292), 1e-4);
}

TEST_F(GuiViewTransform, EyesStayParallelWithoutAnAimPointInFront)
{
  // The turn is atan(offset / aim). An aim of 0 would divide by zero and a negative one lies
  // behind the camera, so the eye is moved but its Z axis stays (0, 0, 1).
  for (float aim : {0.0f, -2.0f}) {
    Y3dMatrix eye;
    Y3dGL_EyeMatrix(model->Node.GlobalMatrix, -0.03f, aim, eye);
    EXPECT_FLOAT_EQ(eye[12], -0.03f);
    EXPECT_FLOAT_EQ(eye[8], 0);
    EXPECT_FLOAT_EQ(eye[10], 1);
  }
}

TEST_F(GuiViewTransform, TilesSetTheirViewportAndAspect)
{
  win->Window.StereoMode = Y3DSTEREO_TILES;
  // The second argument scales the drawing: 200 x 100 at factor 2 becomes 400 x 200. Each of the
  // two tiles is then 200 x 200, with the right one starting at X = 200.
  EXPECT_EQ(Y3dWindow_TilesLayout(&win->Window, 2), -42);
  EXPECT_EQ(win->Window.DrawingWidth, 400);
  EXPECT_EQ(win->Window.DrawingHeight, 200);
  const Y3dWindowTile *tile = Y3dWindow_SubCameraGetTile(&win->Window, 2);
  EXPECT_EQ(tile->X, 200);
  EXPECT_EQ(tile->ScaledWidth, 200);
  EXPECT_EQ(tile->ScaledHeight, 200);
  Y3dMatrix view;
  Transform(2, view);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 200);
  EXPECT_EQ(viewport[2], 200);
  EXPECT_EQ(viewport[3], 200);
  float projection[16], glu[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  // The frustum follows the tile's aspect, 200 / 200 = 1, not the whole drawing's 2.
  MatrixAfter(GL_PROJECTION, [&] { gluPerspective(40, 1, 0.1, 100); }, glu);
  ExpectMatrixNear(projection, glu, 1e-4f, "tile frustum");
  win->Window.StereoMode = Y3DSTEREO_NONE;
  EXPECT_EQ(Y3dWindow_TilesLayout(&win->Window, 1), 0);
  // With stereo off, sub-camera 1 covers the full window, here at factor 1.
  tile = Y3dWindow_SubCameraGetTile(&win->Window, 1);
  EXPECT_EQ(tile->ScaledWidth, 200);
  EXPECT_EQ(tile->ScaledHeight, 100);
  win->Window.StereoMode = 4;
  EXPECT_EQ(Y3dWindow_TilesLayout(&win->Window, 1), -42);
}

TEST_F(GuiViewTransform, OrthographicViewsTakeTheFirstMagnificationForBothExtents)
{
  camera->OpticsClass = &Y3dOpticsOrthographic_class;
  // SetUp() gave both values 2, which would hide a use of the second one. The half width is 0.5,
  // and the half height follows from the aspect: 0.5 / 2 = 0.25.
  camera->Mag[1] = 7; // not read
  win->Window.DrawingWidth = 200, win->Window.DrawingHeight = 100;
  Y3dMatrix view;
  Transform(0, view);
  float projection[16], glu[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  MatrixAfter(GL_PROJECTION, [&] { glOrtho(-0.5, 0.5, -0.25, 0.25, 0.1, 100); }, glu);
  ExpectMatrixNear(projection, glu, 1e-5f, "orthographic");
  float loaded[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
  EXPECT_FLOAT_EQ(loaded[14], -3);
  EXPECT_EQ(renderer->LODScale, 0);
}

TEST_F(GuiViewTransform, FeaturesFollowTheCapabilities)
{
  // Frame buffer objects and multisampling together register the single name "SSAA, MSAA" in place
  // of the two separate ones, so each case also lists the names that must be missing.
  struct Case {
    uint8_t caps;
    std::vector<const char *> present, absent;
  } cases[] = {
    {YPGPU_A_FRAMEBUFFER_OBJECT,
     {"HDR rendering", "VR / lens correction", "SSAA"},
     {"MSAA", "SSAA, MSAA"}},
    {YPGPU_A_FRAMEBUFFER_OBJECT | YPGPU_A_MULTISAMPLE, {"SSAA, MSAA"}, {"SSAA", "MSAA"}},
    {YPGPU_A_MULTISAMPLE, {"MSAA"}, {"HDR rendering", "SSAA"}},
  };
  const char *all[] = {"HDR rendering", "VR / lens correction", "SSAA", "SSAA, MSAA", "MSAA"};
  for (const Case &c : cases) {
    // The feature list is global. Without this, names registered by the case before would still be
    // found.
    for (const char *name : all)
      Y3dFeature_Remove(Y3dFeature_ByName(name));
    // The probe has run: the start-up reads the capabilities as they stand.
    Yp_GPUInfo.CapsA = c.caps;
    Y3dGL_Init();
    EXPECT_EQ(Y3dGL_ZBufferOK, 1);
    for (const char *name : c.present)
      EXPECT_NE(Y3dFeature_ByName(name), nullptr) << name;
    for (const char *name : c.absent)
      EXPECT_EQ(Y3dFeature_ByName(name), nullptr) << name;
  }
  for (const char *name : all)
    Y3dFeature_Remove(Y3dFeature_ByName(name));
}

TEST_F(GuiViewTransform, TheGPUInformationResetKeepsTheTopFlagOnly)
{
  // Working on a copy leaves the global information as it was for other tests.
  YpGPUInfo info = Yp_GPUInfo;
  info.CapsA = 0xff, info.CapsB = 0xff, info.MaxAnisotropy = 16;
  Y3dp_RenderingHWInfoInit(&info);
  EXPECT_EQ(info.API, nullptr);
  EXPECT_EQ(info.Vendor, nullptr);
  // In CapsA the lower three bits are cleared and the upper five stay; in CapsB just the top bit
  // stays.
  EXPECT_EQ(info.CapsA, 0xf8);
  EXPECT_EQ(info.CapsB, 0x80);
  EXPECT_EQ(info.MaxAnisotropy, 1.0f);
}

} // namespace view_transform_test
