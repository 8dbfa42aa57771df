// A small scene for the picking tests of the 3D windows: meshes of
// squares side by side, each with one poly group, seen by a shown
// Perspective window.
#ifndef TESTS_APP_SQUARESSCENE_H
#define TESTS_APP_SQUARESSCENE_H

// The fixture (and with it the test framework) before the X headers, whose
// macros the framework's headers would meet.
#include "app/AppWindowFixture.h"

#include <string.h>

#include <X11/X.h>

#include "xy/Event.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "app/SquaresMesh.h"
#include "yapp/PointerModes.h"
#include "yapp/SelectionMode.h"
#include "yapp/Status.h"
#include "yapp/WindowInput.h"

namespace apptest {

// A model with a mesh of squares side by side in x, each [x0, x0 + side]
// by [-side, side] at depth z: polygon k starts at x0 + k * side.
inline Y3dModel *Squares(float x0, float side, float z, int count)
{
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dMesh *mesh = SquaresMesh(x0, side, z, count);
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  Y3dModel_AppendObject(model, &g.Geometry.Object);
  g.Geometry.Object.Visible = 1;
  model->Node.Visible = 1;
  model->Node.Determinant = 1;
  Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
  return model;
}

// What the selecting tests set before each test: no pointer mode pushed and
// selection mode 0; gives the selection mode to put back.
inline int32_t BeginSelecting()
{
  Y3dp_ResetPointerModeStack();
  const int32_t saved = Y3dp_SelectionMode;
  Y3dp_SetSelectionMode(0);
  return saved;
}

// Undoes what a selecting test left: the selection, the pointer modes, the
// messages, the status panel and the progress indicator; puts the selection
// mode saved by BeginSelecting back.
inline void EndSelecting(int32_t savedMode)
{
  Y3dp_FreeNodeAndObjectSelection();
  Y3dp_ResetPointerModeStack();
  Y3dp_SetSelectionMode(savedMode);
  Y3dp_ResetMessageStack();
  Y3dp_StatusPanelFree();
  Y3dp_ProgressIndicator = {};
}

// The 3D views' press: click selection, as the view class will do it.
inline uint32_t SelectOnPress(Y3dWindow *window, int32_t x, int32_t y, int32_t button,
                              int32_t action, uint32_t state, Y3dpUserInputContext *input)
{
  return action == 1 ? _Y3dWindow_ProcessSelect(window, Y3d_Scene, x, y, button, state, input)
                     : 0;
}

// Clicks made with XTest in the window reach click selection through its
// input handler: presses in the Perspective view select. The view class as
// it was, for the test to put back.
inline Y3dViewClass SelectOnClicks(Y3dpWindow *window)
{
  const Y3dViewClass saved = Y3dPerspectiveView_class;
  Y3dPerspectiveView_class.ButtonEvent = SelectOnPress;
  XyEventHandler_Add(window->GLDrawingW,
                     ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                         PointerMotionMask | Button1MotionMask | Button2MotionMask |
                         Button3MotionMask,
                     0, _Y3dpEH_GLXDrawWidget, window);
  return saved;
}

// One Perspective window looking down -z from z = 5 (field of view 40)
// at two squares of side 0.3 from x = -0.3 at z = 1 (Front) and one of
// side 1 behind them at z = 0 (Back, the first root).
class SquaresWindowTest : public GuiAppWindowTest {
protected:
  Y3dpWindow *Window = nullptr;
  Y3dCamera *Camera = nullptr;
  Y3dModel *Front = nullptr, *Back = nullptr;

  explicit SquaresWindowTest(const char *name) : GuiAppWindowTest(name) {}
  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    Window = AddWindow("main", &Y3dPerspectiveView_class,
                       Y3DDRAWMODE_SOLID | Y3DDRAWMODE_Z_BUFFER);
    ASSERT_NE(Window, nullptr);
    BeforeShow();
    ShowWindows();
    Y3dModel *cameraModel = nullptr;
    Camera = Y3dWindow_GetActiveCamera(&Window->Window, &cameraModel);
    ASSERT_NE(Camera, nullptr);
    ASSERT_NE(cameraModel, nullptr);
    Camera->OpticsClass = &Y3dOpticsPerspective_class;
    Camera->FOV = 40;
    Camera->ZNr = 0.1f;
    Camera->ZFr = 100;
    Y3dMatrix_LoadIdentity(cameraModel->Node.GlobalMatrix);
    cameraModel->Node.GlobalMatrix[14] = 5;
    // The farther model is the first root: only the sort puts the nearer
    // one first.
    Front = Squares(-0.3f, 0.3f, 1, 2);
    Back = Squares(-1, 2, 0, 1);
    Y3dScene_NodeHrcAdd(scene, &Back->Node, 0);
    Y3dScene_NodeHrcAdd(scene, &Front->Node, 0);
  }
  Y3dObject *MeshOf(Y3dModel *model) { return model->Objects[0]; }
  // What a test adds to the window's shell before it is shown.
  virtual void BeforeShow() {}
};

// A straight line across the middle row at z = 2, before the meshes of the
// tests: its one segment is under the pointer in the middle. Its model is
// kept in *holder when asked for.
inline Y3dSpline *AddLine(Y3dScene *scene, Y3dModel **holder = nullptr)
{
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dSpline *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  spline->Type = Y3DSPLINE_LINEAR;
  Y3dSplineCV *cv = Y3dSpline_AddCVs(spline, 2);
  const float ends[2][3] = {{-1, 0, 2}, {1, 0, 2}};
  memcpy(cv[0].Position, ends[0], sizeof ends[0]);
  memcpy(cv[1].Position, ends[1], sizeof ends[1]);
  Y3dModel_AppendObject(model, &spline->Geometry.Object);
  spline->Geometry.Object.Visible = 1;
  model->Node.Visible = 1;
  model->Node.Determinant = 1;
  Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
  Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
  if (holder)
    *holder = model;
  return spline;
}

} // namespace apptest

#endif
