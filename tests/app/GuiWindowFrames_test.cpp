// Frames of the application 3D windows through their renderers, with a
// renderer class that records what its frame was given: invalid windows,
// the substitute class of pre-visualisation frames, the inactive class's
// message on the status line, texture reloads, the stereo eyes, the swap
// after the frame; and the controls over the renderers: waiting for a ray
// tracer, marking changes in every renderer and copying a setting to the
// other windows.
#include "app/AppWindowFixture.h"
#include "app/StatusPanelTest.h"
#include "render/RendererTest.h"

#include "ycore/ObjectList.h"
#include "ycore/Time.h"
#include "y3d/Library.h"
#include "y3d/Matrix.h"
#include "y3d/Scene.h"
#include "y3d/Texture.h"
#include "yapp/Panel.h"
#include "yapp/RendererControl.h"
#include "yapp/RendererSettings.h"
#include "yapp/Settings.h"
#include "yapp/Shell.h"
#include "yapp/WindowSettings.h"
#include "ygl/Display.h"
#include "yrender/RayTracer.h"

#include <math.h>
#include <string.h>

#include <thread>

namespace window_frames_test {

// What one call of a frame function received. Class stays null when RecordFrame was called
// directly and is set only by SubstituteFrame, which is how a test tells who drew the frame.
struct Frame {
  Y3dRenderer *Target = nullptr;
  YClass *Class = nullptr;
  uint32_t SceneFlags = 0, RendererFlags = 0;
  void *Progress = nullptr;
};
std::vector<Frame> frames;
// The value the recording frames return. Tests set it to play a finished or a failed frame, and
// SetUp puts it back to 0.
int frameResult = 0;

// Global because renderers are created from their addresses. SetUp fills them again before each
// test, so a change such as another GUI function does not carry over.
Y3dRendererClass recordingClass = {}, substituteClass = {}, inactiveClass = {},
                 tracerClass = {};

int RecordFrame(void *, Y3dRenderer *renderer, Y3dScene *, Y3dCamera *, Y3dModel *,
                void *progress)
{
  // The flags are copied before the next statement clears them; in the other order each record
  // would show 0.
  frames.push_back({renderer, nullptr, renderer->InWork.SceneFlags,
                    renderer->InWork.RendererFlags, progress});
  renderer->InWork.SceneFlags = renderer->InWork.RendererFlags = 0;
  return frameResult;
}
int SubstituteFrame(void *window, Y3dRenderer *renderer, Y3dScene *scene, Y3dCamera *camera,
                    Y3dModel *model, void *progress)
{
  const int result = RecordFrame(window, renderer, scene, camera, model, progress);
  // RecordFrame has just appended its entry, so the last one belongs to this call.
  frames.back().Class = &substituteClass.Core;
  return result;
}

// The size has to be that of the instance struct matching the superclass: the tracer class passes
// the larger Y3dRayTracer, the others keep the default.
void InitClass(Y3dRendererClass &cls, const char *name, Y3dRendererRenderFrameFunc frame,
               Y3dRendererClass *super = &Y3dRenderer_class, int64_t size = sizeof(Y3dRenderer))
{
  cls = renderer_test::Describe(name, size, super);
  cls.Core.Flags = YCLASS_ACTIVE;
  cls.RenderFrame = frame;
}

// The fixed unsigned type lets bit 31 be a plain positive value, which compares with the
// renderers' flag words without sign trouble.
enum : uint32_t { PRE_VISUALIZE = 0x80000000u, READ_TEXTURES = 0x1000000u, MESH_SHAPE = 0x8000 };

// Builds application windows without a GL context and redirects the globals that the code under
// test reads: the panel list, the shared renderer set, the swap setting and the scene. TearDown
// puts the earlier values back.
class GuiWindowFrames : public apptest::StatusPanelTest {
protected:
  apptest::ViewRegistry *registry = nullptr;
  Y3dScene *scene = nullptr;
  Y3dPanel windowsPanel = {};
  Y3dPanel *panels[1] = {&windowsPanel};
  // Backing store of the panel's window list. It may also hold plain windows that a test adds and
  // deletes itself, whereas the list below holds the windows that TearDown deletes.
  std::vector<YObject *> panelWindows;
  std::vector<Y3dpWindow *> windows;
  Y3dPanel **savedPanels = nullptr;
  int64_t savedPanelsCount = 0;
  Y3dRendererSet *savedSet = nullptr;
  uint8_t savedBroken = 0;
  Y3dScene *savedScene = nullptr;

  GuiWindowFrames() : StatusPanelTest("frames") {}

  void SetUp() override
  {
    StatusPanelTest::SetUp();
    if (HasFatalFailure())
      return;
    InitClass(recordingClass, "Recording", RecordFrame);
    InitClass(substituteClass, "Substitute", SubstituteFrame);
    // Differs from the recording class only in its name and its null frame function. The active
    // flag is set here too, so the missing function is what makes it count as inactive.
    InitClass(inactiveClass, "Sleeping", nullptr);
    InitClass(tracerClass, "Tracing", RecordFrame, &Y3dRayTracer_class,
              sizeof(Y3dRayTracer));
    frames.clear();
    frameResult = 0;
    registry = new apptest::ViewRegistry;
    scene = Y3dScene_New("frames");
    // The globals are saved and replaced in pairs, so that the single panel of this fixture is the
    // only one searched for windows.
    savedPanels = Y3dp_Panels, savedPanelsCount = Y3dp_Panels_Count;
    Y3dp_Panels = panels, Y3dp_Panels_Count = 1;
    savedSet = Y3dp_RendererSet, Y3dp_RendererSet = nullptr;
    savedBroken = _Y3dp_BrokenSwapbuffers, _Y3dp_BrokenSwapbuffers = 0;
    savedScene = Y3d_Scene, Y3d_Scene = scene;
  }
  void TearDown() override
  {
    for (Y3dpWindow *w : windows) {
      // The id 1 was never given out by the X server, so it is cleared before the window's
      // deletion could act on it.
      w->GLXDrawable = 0;
      _Y_Delete(&w->Window.Header);
    }
    Y3dp_Panels = savedPanels, Y3dp_Panels_Count = savedPanelsCount;
    Y3dp_RendererSet = savedSet;
    _Y3dp_BrokenSwapbuffers = savedBroken;
    // The global scene is pointed back before the test's scene is freed, so it never refers to
    // freed memory.
    Y3d_Scene = savedScene;
    if (scene)
      Y3dScene_Free(scene);
    delete registry;
    StatusPanelTest::TearDown();
  }

  static Y3dRenderer *AddRenderer(Y3dRendererSet *set, Y3dRendererClass *cls)
  {
    Y3dRenderer *renderer = Y3dRenderer_New(cls);
    renderer->RendererSet = set;
    _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &renderer->Header);
    // Emptied so that a later size of 64 by 48 can only have come from the set during a frame.
    renderer->ImageSpecs = {};
    // A new renderer's first frame takes every change: start from none.
    renderer->InWork.SceneFlags = renderer->InWork.RendererFlags = 0;
    return renderer;
  }
  static Y3dRendererSet *NewSet(Y3dRendererClass *current)
  {
    Y3dRendererSet *set = Y3dRendererSet_New();
    // The one reference held by the caller, given up later through _Y_Delete, either directly or
    // along with the window that owns the set.
    set->Header.RefCnt = 1;
    set->ImageSpecs.Width = 64, set->ImageSpecs.Height = 48;
    set->Current = AddRenderer(set, current);
    return set;
  }
  // An application window in the panel, shown, with a set whose current
  // renderer is of the class; its drawable is a stand-in id, so that a swap
  // (without a GL context) only clears the pending swap.
  Y3dpWindow *AddWindow(const char *name, Y3dRendererClass *current = &recordingClass)
  {
    Y3dpWindow *w = Y3dpWindow_New(name, nullptr, nullptr);
    w->Window.Header.RefCnt = 1;
    // The window's own set gives way to the test's.
    if (w->RendererSet)
      _Y_Delete(&w->RendererSet->Header);
    w->RendererSet = NewSet(current);
    w->Window.SetUpFlags = Y3DWINDOW_SHOWN;
    w->GLXDrawable = 1;
    windows.push_back(w);
    AddToPanel(&w->Window.Header);
    return w;
  }
  // An entry appended to the panel's window list.
  void AddToPanel(YObject *window)
  {
    panelWindows.push_back(window);
    // Appending may move the vector's storage, so the panel's pointer is taken afresh after each
    // addition.
    windowsPanel.Windows = panelWindows.data();
    windowsPanel.Windows_Count = (int64_t)panelWindows.size();
  }
  static Y3dRenderer *Current(Y3dpWindow *w) { return w->RendererSet->Current; }
  // Calls the frame function with the current view's own camera. The renderer is passed separately
  // so that a test can also hand in null.
  int Render(Y3dpWindow *w, Y3dRenderer *renderer, uint8_t swap = 1)
  {
    Y3dView *view = w->Window.CurrentView;
    return Y3dWindow_RenderFrameWithRenderer(&w->Window, scene, renderer, view->Camera,
                                             view->CameraModel, swap);
  }
};

TEST_F(GuiWindowFrames, InvalidWindowsLeaveTheRendererUntouched)
{
  Y3dpWindow *w = AddWindow("W");
  Y3dRenderer *r = Current(w);
  Y3dWindow *plain = Y3dWindow_New("plain");
  ASSERT_NE(plain, nullptr);
  plain->Header.RefCnt = 1;
  // A marker: if a rejected call took over the pending changes, this flag would be gone
  // afterwards.
  r->Pending.SceneFlags = MESH_SHAPE;
  // Covers both ways to be invalid: no window at all, and a window that is not an application
  // window. Both entry points answer -502.
  for (Y3dWindow *window : {(Y3dWindow *)nullptr, plain}) {
    EXPECT_EQ(Y3dWindow_RenderFrameWithRenderer(window, scene, r, nullptr, nullptr, 1), -502);
    EXPECT_EQ(Y3dpWindow_RenderFrame(window, scene, nullptr, nullptr, 1, 2), -502);
  }
  EXPECT_EQ(r->FrameCounter, 0);
  EXPECT_EQ(r->Pending.SceneFlags, MESH_SHAPE);
  EXPECT_TRUE(frames.empty());
  // With a valid window the missing renderer has its own code, -21.
  EXPECT_EQ(Render(w, nullptr), -21);
  _Y_Delete(&plain->Header);
}

// Which class renders a pre-visualisation frame, and into which renderer.
TEST_F(GuiWindowFrames, PreVisualisationFramesGoToTheSubstituteUnlessTheOpticsNeedTheRenderer)
{
  Y3dpWindow *w = AddWindow("W");
  Y3dRenderer *r = Current(w);
  Y3dRenderer *substitute = AddRenderer(w->RendererSet, &substituteClass);
  Y3dView *perspective = w->Window.PerspectiveView;
  Y3dCamera *camera = perspective->Camera;
  // An empty class serves as the fish-eye because only its address counts here: it equals neither
  // of the two perspective optics classes.
  YClass fishEye = {};
  const struct {
    const char *name;
    uint32_t pending;
    bool substituteSet, top, inSet;
    YClass *optics;
    Y3dRenderer *target;
    YClass *cls;
  } cases[] = {
      {"no pre-visualisation", MESH_SHAPE, true, false, true, &fishEye, r, nullptr},
      {"no substitute class", PRE_VISUALIZE, false, false, true, &fishEye, r, nullptr},
      {"perspective optics", PRE_VISUALIZE, true, false, true, &Y3dOpticsPerspective_class,
       substitute, &substituteClass.Core},
      {"depth of field", PRE_VISUALIZE, true, false, true, &Y3dOpticsPerspectiveDOF_class,
       substitute, &substituteClass.Core},
      {"fish-eye in the perspective view", PRE_VISUALIZE, true, false, true, &fishEye, r,
       nullptr},
      {"fish-eye in the top view", PRE_VISUALIZE, true, true, true, &fishEye, substitute,
       &substituteClass.Core},
      {"substitute not in the set", PRE_VISUALIZE, true, false, false,
       &Y3dOpticsPerspective_class, r, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    frames.clear();
    r->SubstituteClass = c.substituteSet ? &substituteClass : nullptr;
    // The substitute was added second, so a count of 1 hides it from a search of the set without
    // removing it.
    w->RendererSet->Renderers_Count = c.inSet ? 2 : 1;
    w->Window.CurrentView = c.top ? w->TopView : perspective;
    camera->OpticsClass = c.optics;
    r->Pending.SceneFlags = c.pending;
    // Read anew for each case, as the counter keeps growing over the loop. It is the requested
    // renderer's counter that rises, even when the substitute draws the frame.
    const int64_t counter = r->FrameCounter;
    EXPECT_EQ(Y3dWindow_RenderFrameWithRenderer(&w->Window, scene, r, camera,
                                                perspective->CameraModel, 1),
              0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Target, c.target);
    EXPECT_EQ(frames[0].Class, c.cls);
    // The flags were pending on the requested renderer, yet they arrive at the one that draws,
    // including the pre-visualisation bit.
    EXPECT_EQ(frames[0].SceneFlags, c.pending);
    EXPECT_EQ(frames[0].Progress, (void *)Y3dRenderer_UpdateStatsAndSync);
    EXPECT_EQ(r->Pending.SceneFlags, 0u);
    EXPECT_EQ(r->FrameCounter, counter + 1);
    EXPECT_EQ(c.target->ImageSpecs.Width, 64);
    EXPECT_EQ(c.target->ImageSpecs.Height, 48);
  }
  // Both renderers must be counted again before TearDown, or the set's deletion would miss the
  // substitute.
  w->RendererSet->Renderers_Count = 2;
}

TEST_F(GuiWindowFrames, AnInactiveClassIsNamedOnTheStatusLine)
{
  Y3dpWindow *w = AddWindow("W", &inactiveClass);
  Y3dRenderer *r = Current(w);
  r->Pending.SceneFlags = MESH_SHAPE;
  r->Pending.RendererFlags = Y3DRENDERCHANGE_EXPOSURE;
  EXPECT_EQ(Render(w, r), -126);
  // The attempt is counted although no frame function ran.
  EXPECT_EQ(r->FrameCounter, 1);
  EXPECT_EQ(Shown(), "Renderer Sleeping is inactive");
  // The changes wait for a frame that renders.
  EXPECT_EQ(r->Pending.SceneFlags, MESH_SHAPE);
  EXPECT_EQ(r->Pending.RendererFlags, (uint32_t)Y3DRENDERCHANGE_EXPOSURE);
}

// READ_TEXTURES loads the scene's textures again (here a missing file,
// which leaves the not-found image) and is consumed before the frame.
TEST_F(GuiWindowFrames, ReadTexturesReloadsTheTexturesBeforeTheFrame)
{
  Y3dpWindow *w = AddWindow("W");
  Y3dRenderer *r = Current(w);
  Y3d2DTexture *texture = Y3d2DTexture_New();
  ASSERT_NE(texture, nullptr);
  texture->FileName = strdup("/nonexistent/frames-test.png");
  Y3dScene_TextureAdd(scene, texture);
  ASSERT_EQ(scene->Textures_Count, 1);
  r->Pending.SceneFlags = MESH_SHAPE;
  EXPECT_EQ(Render(w, r), 0);
  // The frame without READ_TEXTURES leaves the image unset. This shows that the image found after
  // the second frame comes from the flag and not from adding the texture.
  EXPECT_EQ(texture->Image, nullptr);
  r->Pending.SceneFlags = READ_TEXTURES | MESH_SHAPE;
  EXPECT_EQ(Render(w, r), 0);
  EXPECT_EQ(texture->Image, Y3d_NotFound2DTextureImage);
  ASSERT_EQ(frames.size(), 2u);
  // Only the reload bit is taken out; the mesh change still reaches the renderer.
  EXPECT_EQ(frames[1].SceneFlags, MESH_SHAPE);
  EXPECT_EQ(r->Pending.SceneFlags, 0u);
}

// The eyes of a stereo window are turned towards the aim distance, and stay
// parallel where there is no aim point in front of the camera.
TEST_F(GuiWindowFrames, StereoEyesTurnTowardsTheAimPoint)
{
  Y3dpWindow *w = AddWindow("W");
  Y3dView *view = w->Window.PerspectiveView;
  Y3dCamera *camera = view->Camera;
  Y3dModel *model = view->CameraModel;
  // Each eye sits half of this, 0.0325, to its side of the camera. With the aim point 2 units
  // ahead the turn is atan(0.0325 / 2), the atan(0.01625) of the first case.
  camera->EyeDistance = 0.065f;
  const struct {
    float z;
    uint8_t stereo;
    float angle;
  } cases[] = {{2, Y3DSTEREO_TILES, atanf(0.01625f)},
               {0, Y3DSTEREO_TILES, 0},
               {-3, Y3DSTEREO_LEFT, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.z);
    Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
    // Element 14 is the z translation. The rotation stays at identity, so this alone decides
    // whether the aim point lies ahead: it does at 2, but not at 0 or -3.
    model->Node.GlobalMatrix[14] = c.z;
    w->Window.StereoMode = c.stereo;
    EXPECT_EQ(Render(w, Current(w)), 0);
    EXPECT_EQ(camera->StereoMode, c.stereo);
    for (int eye = 0; eye < 2; eye++) {
      // The left eye moves towards negative x and turns by the negative angle, the right eye does
      // the opposite, so the two lines of sight meet.
      const float sign = eye ? 1.0f : -1.0f;
      Y3dMatrix expected, inverse;
      Y3dMatrix_Copy(model->Node.GlobalMatrix, expected);
      // The shift comes before the turn. The two do not commute, so this order is part of the
      // expected result.
      Y3dMatrix_Translate(expected, sign * 0.0325f, 0, 0);
      Y3dMatrix_RotateRad(expected, 'y', sign * c.angle);
      Y3dMatrix_Invert3x4(expected, inverse);
      const float *m = eye ? camera->RightEyeMatrix : camera->LeftEyeMatrix;
      const float *i = eye ? camera->InverseRightEyeMatrix : camera->InverseLeftEyeMatrix;
      for (int k = 0; k < 16; k++) {
        EXPECT_FLOAT_EQ(m[k], expected[k]) << eye << " " << k;
        // The inverses are compared with a small absolute tolerance because many of their elements
        // are zero or close to it, where a relative comparison would be too strict.
        EXPECT_NEAR(i[k], inverse[k], 1e-6f) << eye << " " << k;
      }
    }
    // Checks the size of the turn without relying on the matrix helpers used above. The cosine is
    // the same for both directions, so the sign is covered only by the loop.
    EXPECT_NEAR(camera->RightEyeMatrix[0], cosf(c.angle), 1e-6f);
  }
  // Without stereo the eyes stay as they are.
  camera->LeftEyeMatrix[0] = 7;
  w->Window.StereoMode = 0;
  EXPECT_EQ(Render(w, Current(w)), 0);
  EXPECT_EQ(camera->StereoMode, 0);
  // The 7 written before the frame would have been overwritten if the eye matrices had been
  // computed again.
  EXPECT_EQ(camera->LeftEyeMatrix[0], 7);
}

TEST_F(GuiWindowFrames, TheSwapFollowsTheFrameUnlessTheRendererKeepsIt)
{
  Y3dpWindow *w = AddWindow("W");
  Y3dRenderer *r = Current(w);
  // A result of -70 is reported to the caller as 0 and still leads to a swap, while -60 is passed
  // on and leaves the buffers alone.
  const struct {
    const char *name;
    int result;
    uint8_t drawingMode, swap, broken;
    int expected;
    uint8_t swapPendingAfter; // starting from 2
  } cases[] = {
      {"swap asked", 0, 0, 1, 0, 0, 0},
      {"done counts as success", -70, 0, 1, 0, 0, 0},
      {"swap deferred", 0, 0, 0, 0, 0, 1},
      {"BrokenSwapbuffers swaps at once", 0, 0, 0, 1, 0, 0},
      {"the renderer keeps the buffers", 0, 0x40, 1, 1, 0, 2},
      {"a failed frame", -60, 0, 1, 0, -60, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    frameResult = c.result;
    r->DrawingMode = c.drawingMode;
    _Y3dp_BrokenSwapbuffers = c.broken;
    // Starting from 2 keeps three outcomes apart: 0 means the swap was done, 1 that it was left
    // for later, and 2 that the field was not touched.
    w->Window.SwapPending = 2;
    EXPECT_EQ(Render(w, r, c.swap), c.expected);
    EXPECT_EQ(w->Window.SwapPending, c.swapPendingAfter);
  }
}

TEST_F(GuiWindowFrames, RenderFrameGathersTheFlagsAndShowsThePerspectiveView)
{
  Y3dpWindow *w = AddWindow("W");
  Y3dRenderer *r = Current(w);
  // Starts from the wrong view on purpose, so that the switch to the perspective view becomes
  // visible.
  w->Window.CurrentView = w->TopView;
  r->Pending.SceneFlags = 0x20;
  w->Window.SwapPending = 1;
  Y3dView *view = w->Window.PerspectiveView;
  EXPECT_EQ(Y3dpWindow_RenderFrame(&w->Window, scene, view->Camera, view->CameraModel,
                                   MESH_SHAPE, Y3DRENDERCHANGE_RAY_SETTINGS),
            0);
  EXPECT_EQ(w->Window.CurrentView, view);
  ASSERT_EQ(frames.size(), 1u);
  // The flags passed in are merged with those already pending: 0x8000 and 0x20 arrive together as
  // 0x8020.
  EXPECT_EQ(frames[0].SceneFlags, MESH_SHAPE | 0x20);
  EXPECT_EQ(frames[0].RendererFlags, (uint32_t)Y3DRENDERCHANGE_RAY_SETTINGS);
  // This entry point takes no swap argument, yet the pending swap is gone afterwards.
  EXPECT_EQ(w->Window.SwapPending, 0);
}

TEST_F(GuiWindowFrames, FinishWaitsForARayTracerAndGivesUpAfterTheTimeOut)
{
  Y3dpWindow *w = AddWindow("W", &tracerClass);
  Y3dRenderer *tracer = Current(w);
  Y3dRenderer *plain = AddRenderer(w->RendererSet, &recordingClass);
  // Null and a renderer that is not a ray tracer get the same answer, -71: there is nothing to
  // wait for.
  EXPECT_EQ(Y3dRenderer_Finish(nullptr, 1000, 0, 0), -71);
  EXPECT_EQ(Y3dRenderer_Finish(plain, 1000, 0, 0), -71);
  // A tracer that is not working returns 0 at once, so the time-out of 50 plays no part here.
  for (int state : {Y3DRENDERER_IDLE, Y3DRENDERER_STOPPED})
    EXPECT_EQ((tracer->State = (uint16_t)state, Y3dRenderer_Finish(tracer, 1000, 50, 1)), 0);
  // Without a poll period only the workers are joined.
  tracer->State = Y3DRENDERER_RENDERING;
  EXPECT_EQ(Y3dRenderer_Finish(tracer, 0, 50, 0), 0);
  for (int state : {Y3DRENDERER_PREPARING_FRAME, Y3DRENDERER_RENDERING, Y3DRENDERER_PAUSED}) {
    // Nobody changes the state during these calls, so each must run into the time-out. The running
    // bit is added to check that it does not hide the state beneath it.
    tracer->State = (uint16_t)(state | Y3DRENDERER_RUNNING);
    const int64_t start = Y_GetMilliseconds();
    EXPECT_EQ(Y3dRenderer_Finish(tracer, 1000, 50, 1), -77) << state;
    // Only a lower bound is checked, since a busy machine may take longer than 50 milliseconds but
    // must not give up earlier.
    EXPECT_GE(Y_GetMilliseconds() - start, 50);
  }
  // A frame stopped during the wait ends it.
  tracer->State = Y3DRENDERER_RENDERING;
  // Stops the tracer after about 20 milliseconds, while the main thread is already polling. The
  // call below passes a time-out of 0, which here means waiting without a limit.
  std::thread stopper([tracer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    tracer->State = Y3DRENDERER_STOPPED;
  });
  EXPECT_EQ(Y3dRenderer_Finish(tracer, 1000, 0, 0), 0);
  // The thread has to be joined before it goes out of scope, as destroying a joinable std::thread
  // ends the program. The check above is non-fatal, so this line is reached even when it fails.
  stopper.join();
}

TEST_F(GuiWindowFrames, MarkChangesReachesEveryRendererOfTheApplication)
{
  Y3dpWindow *a = AddWindow("A"), *b = AddWindow("B");
  // Not the current renderer of its set, so it shows that the marking goes beyond the current
  // ones.
  Y3dRenderer *second = AddRenderer(b->RendererSet, &substituteClass);
  // This set belongs to no window and is reachable only through the global, so the marking has to
  // visit it separately from the panel's windows.
  Y3dRendererSet *main = NewSet(&recordingClass);
  Y3dp_RendererSet = main;
  // A window list may hold entries that are not application windows.
  Y3dWindow *plain = Y3dWindow_New("plain");
  plain->Header.RefCnt = 1;
  AddToPanel(&plain->Header);
  Y3dRenderers_MarkChanges(0x20);
  for (Y3dRenderer *r : {Current(a), Current(b), second, main->Current})
    EXPECT_EQ(r->Pending.SceneFlags, 0x20u);
  // The global is cleared before the set is deleted, so that it does not keep pointing at a freed
  // set.
  Y3dp_RendererSet = nullptr;
  _Y_Delete(&main->Header);
  // The plain window was appended last, so lowering the count takes exactly that entry off the
  // panel before the window is deleted.
  windowsPanel.Windows_Count--;
  _Y_Delete(&plain->Header);
}

// One call of the copy function: which renderer's setting went to which.
struct Copy {
  Y3dRenderer *Source, *Target;
};
std::vector<Copy> copies;
void RecordCopy(Y3dRenderer *source, Y3dRenderer *target) { copies.push_back({source, target}); }

TEST_F(GuiWindowFrames, ApplyChangesCopiesToTheOtherShownWindowsWhenAskedTo)
{
  Y3dpWindow *w = AddWindow("W"), *shown = AddWindow("Shown"), *hidden = AddWindow("Hidden");
  // Without the shown flag this window must be passed over, although it is in the same panel.
  hidden->Window.SetUpFlags = Y3DWINDOW_INITIALISED;
  for (bool all : {false, true}) {
    SCOPED_TRACE(all);
    copies.clear();
    // The first round leaves changes pending on the asking window, so every renderer is reset
    // before the next one.
    for (Y3dpWindow *v : windows)
      Current(v)->Pending = {};
    Y3dRenderer_ApplyChanges(&w->Window, all, 0x20, Y3DRENDERCHANGE_RAY_SETTINGS, RecordCopy);
    // The window's own redraw keeps the changes while it cannot be drawn.
    EXPECT_EQ(Current(w)->Pending.SceneFlags, 0x20u);
    EXPECT_EQ(Current(w)->Pending.RendererFlags, (uint32_t)Y3DRENDERCHANGE_RAY_SETTINGS);
    if (!all) {
      EXPECT_TRUE(copies.empty());
      for (Y3dpWindow *v : {shown, hidden})
        EXPECT_EQ(Current(v)->Pending.SceneFlags, 0u);
      continue;
    }
    // Three windows lead to a single copy: the asking window is not copied to itself, and the
    // hidden one is skipped.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].Source, Current(w));
    EXPECT_EQ(copies[0].Target, Current(shown));
    // The others take the scene changes only.
    EXPECT_EQ(Current(shown)->Pending.SceneFlags, 0x20u);
    EXPECT_EQ(Current(shown)->Pending.RendererFlags, 0u);
  }
}

// The arguments of one call of a class's panel function, compared one by one in the test below.
struct Refresh {
  Y3dRenderer *Renderer;
  void *Panel;
  XyFolder *Folder;
  int32_t Reason;
};
std::vector<Refresh> refreshes;
void RecordGUI(Y3dRenderer *renderer, void *panel, XyFolder *folder, int32_t reason)
{
  refreshes.push_back({renderer, panel, folder, reason});
}

// The statistics refresh calls the class's panel code on its folder of the
// set's settings panel, and names a class whose folder is missing.
TEST_F(GuiWindowFrames, StatisticsRefreshTheClassFolderOfTheSettingsPanel)
{
  Y3dRendererSet *set = NewSet(&recordingClass);
  Y3dRenderer *r = set->Current;
  Y3dp_RendererSet = set;
  Y3dpRendererSettingsPanel *saved = Y3dp_RendererSettingsPanel;
  auto *panel = new Y3dpRendererSettingsPanel();
  XyFolder folder = {};
  folder.Class = &recordingClass.Core;
  // The first entry is empty on purpose. With a count of 2 the search has to step over it to find
  // the folder; with a count of 1 the empty entry is all there is, which gives the case without a
  // folder.
  XyFolder *folders[] = {nullptr, &folder};
  panel->Panel.ClassFolders = folders;
  const struct {
    const char *name;
    bool panel;
    Y3dRendererGUIFunc gui;
    bool folder;
    size_t calls;
    const char *printed;
  } cases[] = {
      {"no panel", false, RecordGUI, true, 0, ""},
      {"no panel code", true, nullptr, true, 0, ""},
      {"a folder built from resources", true, Y3dRenderer_GUIFromResources, true, 0, ""},
      {"the folder", true, RecordGUI, true, 1, ""},
      {"no folder", true, RecordGUI, false, 0, "Y3dRenderer_UpdateStats() Renderer:"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    refreshes.clear();
    Y3dp_RendererSettingsPanel = c.panel ? panel : nullptr;
    // The renderer refers to this class, so the change takes effect for the one already created.
    recordingClass.GUI = c.gui;
    panel->Panel.ClassFolders_Count = c.folder ? 2 : 1;
    const std::string printed = apptest::Printed([&] {
      EXPECT_EQ(Y3dRenderer_UpdateStats(r), 0);
      EXPECT_EQ(Y3dRenderer_UpdateStatsAndSync(r), 0);
    });
    // Both update functions run once per case, so a case that expects one call records two
    // refreshes.
    ASSERT_EQ(refreshes.size(), 2 * c.calls);
    for (const Refresh &refresh : refreshes) {
      EXPECT_EQ(refresh.Renderer, r);
      EXPECT_EQ(refresh.Panel, (void *)panel);
      EXPECT_EQ(refresh.Folder, &folder);
      EXPECT_EQ(refresh.Reason, 2);
    }
    // The message names the class and must start the output. The remaining cases may not report a
    // missing folder, even those in which no panel function is called.
    if (*c.printed) {
      EXPECT_EQ(printed.find(c.printed), 0u) << printed;
      EXPECT_NE(printed.find(" [Recording]  \033[31mNO FOLDER\033[m\n"), std::string::npos)
          << printed;
    }
    else
      EXPECT_EQ(printed.find("NO FOLDER"), std::string::npos) << printed;
  }
  EXPECT_EQ(Y3dRenderer_UpdateStats(nullptr), 0);
  recordingClass.GUI = nullptr;
  // The earlier panel is put back before this one is deleted, so the global never points at freed
  // memory.
  Y3dp_RendererSettingsPanel = saved;
  delete panel;
  Y3dp_RendererSet = nullptr;
  _Y_Delete(&set->Header);
}

} // namespace window_frames_test
