// Point moves driven with XTest in real Perspective and Top windows: with
// the move-point mode on, a press on a vertex, a spline CV or a bezier
// handle, a drag and the release move that point to the pointer on the
// plane through it facing the camera; each drag is one undo step that
// undo takes back byte for byte and redo gives again.
#include "app/TransformPanelTest.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <math.h>
#include <stddef.h>

#include <string>
#include <vector>

#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "yapp/PointMove.h"
#include "yapp/PointerModes.h"
#include "yapp/View3D.h"

namespace gui_point_move_drag_test {

using apptest::Near;
using apptest::Printed;

// tan(20 degrees): the Perspective camera is 40 degrees high.
constexpr float kTan = 0.36397023f;

class GuiPointMoveDrag : public apptest::View3DWindowsTest {
protected:
  GuiPointMoveDrag() : View3DWindowsTest("GuiPointMoveDrag") {}
  Y3dModel *topModel = nullptr;
  // A bezier spline on y = -1 with CVs at x = 0, 1, 2, their handles 0.3
  // before and after them on x, mirrored.
  Y3dModel *curveModel = nullptr;
  Y3dSpline *curve = nullptr;

  void SetUp() override
  {
    View3DWindowsTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dp_Prefs.PickBoxSize = 5;
    // The Top camera above the origin, 30 pixels a unit.
    ASSERT_EQ(Y3dWindow_GetActiveCamera(&top->Window, &topModel), topCamera);
    ASSERT_NE(topModel, nullptr);
    topCamera->Mag[0] = topCamera->Mag[1] = 2.0f / kWidth * 30;
    topModel->Node.GlobalMatrix[12] = topModel->Node.GlobalMatrix[14] = 0;

    curve = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
    curve->Type = Y3DSPLINE_BEZIER;
    Y3dSplineCV *cvs = Y3dSpline_AddCVs(curve, 3);
    for (int i = 0; i < 3; i++) {
      const float x = (float)i;
      const float points[9] = {x, -1, 0, x - 0.3f, -1, 0, x + 0.3f, -1, 0};
      memcpy(cvs[i].Position, points, 12);
      memcpy(cvs[i].PrevHandle, points + 3, 12);
      memcpy(cvs[i].NextHandle, points + 6, 12);
      cvs[i].HandleType = 2;
    }
    curve->Geometry.Object.Visible = 1;
    curveModel = Model("Curve", {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
    Y3dModel_AppendObject(curveModel, &curve->Geometry.Object);
    Y3dScene_NodeHrcAdd(scene, &curveModel->Node, 0);
    Y3dNodeHrc_UpdateMatrices(&curveModel->Node, 0);
    // The pick passes draw the points of selected models only.
    turned->Node.Selection = curveModel->Node.Selection = Y3DNODE_SELECTED;
    p->Mode = Y3DTRANSFORM_VIEW;
  }
  // The scene's state with the curve's CVs.
  std::vector<uint8_t> All() const
  {
    std::vector<uint8_t> out = State();
    for (int64_t k = 0; k < curve->NumOfCVs; k++) {
      const uint8_t *cv = (const uint8_t *)&curve->CVs[k];
      out.insert(out.end(), cv, cv + offsetof(Y3dSplineCV, LinearSegments));
    }
    return out;
  }
  // With the move-point mode on: a press of button 1 at (x, y), a drag to
  // (toX, toY) in four steps and the release.
  void Drag(Y3dpWindow *w, int x, int y, int toX, int toY)
  {
    ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeMOVE_POINT_STANDBY, nullptr), 0);
    Printed([&] {
      MoveTo(w, x, y);
      PressButton(1, true);
      Wait();
    });
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeMOVE_POINT) << "nothing picked";
    Printed([&] {
      for (int k = 1; k <= 4; k++)
        MoveTo(w, x + (toX - x) * k / 4, y + (toY - y) * k / 4);
      PressButton(1, false);
      Wait();
    });
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeMOVE_POINT_STANDBY);
    Y3dp_PopPointerMode(Y3dpPointerModeMOVE_POINT_STANDBY);
  }
  // The pixel of a point on z = 0 in the Perspective window, and the point
  // on z = 0 under a pixel.
  static void PerspectivePixel(float x, float y, int *px, int *py)
  {
    *px = (int)lroundf(kWidth / 2.0f + x * kHeight / (10 * kTan));
    *py = (int)lroundf(kHeight / 2.0f - y * kHeight / (10 * kTan));
  }
  static std::vector<float> PerspectivePoint(int px, int py)
  {
    return {5 * 2 * (px - kWidth / 2.0f) * kTan / kHeight,
            -5 * 2 * (py - kHeight / 2.0f) * kTan / kHeight, 0};
  }
  // The same in the Top window, at a height of y.
  static void TopPixel(float x, float z, int *px, int *py)
  {
    *px = (int)lroundf(kWidth / 2.0f + x * 30);
    *py = (int)lroundf(kHeight / 2.0f + z * 30);
  }
  static std::vector<float> TopPoint(int px, int py, float y)
  {
    return {(px - kWidth / 2.0f) / 30, y, (py - kHeight / 2.0f) / 30};
  }
  // Cloth's vertex i in world coordinates.
  std::vector<float> World(int i) const
  {
    std::vector<float> v = Vertex(i);
    Y3dMatrix_Transform3DDiv(turned->Node.GlobalMatrix, v.data());
    return v;
  }
  void ExpectOneUndoStep(int32_t stepsBefore, const std::vector<uint8_t> &before)
  {
    EXPECT_EQ(UndoSteps(), stepsBefore + 1);
    const std::vector<uint8_t> after = All();
    ASSERT_NE(after, before);
    Printed([] { Y3dp_Undo(); });
    EXPECT_EQ(All(), before);
    Printed([] { Y3dp_Redo(); });
    EXPECT_EQ(All(), after);
  }
  static std::vector<float> V(const float *f) { return {f[0], f[1], f[2]}; }
};

TEST_F(GuiPointMoveDrag, AVertexFollowsThePointerInBothViews)
{
  // Cloth's vertex 0 is at world (-0.5, 1, 0): Turned turns it about z.
  ASSERT_TRUE(Near(World(0), {-0.5f, 1, 0}));
  const uint16_t flags = *(uint16_t *)((char *)cloth->VertexGeometry.Vertices + 12);
  int x, y;
  PerspectivePixel(-0.5f, 1, &x, &y);
  std::vector<uint8_t> before = All();
  int32_t steps = UndoSteps();
  Drag(window, x, y, x + 20, y + 10);
  EXPECT_TRUE(Near(World(0), PerspectivePoint(x + 20, y + 10)));
  // The release gave the vertex its flags back.
  EXPECT_EQ(*(uint16_t *)((char *)cloth->VertexGeometry.Vertices + 12), flags);
  ExpectOneUndoStep(steps, before);

  // Seen from above the four vertices are one over the other: the highest
  // is picked, and keeps its height.
  Printed([] { Y3dp_Undo(); });
  ASSERT_TRUE(Near(World(3), {-0.5f, 4, 0}));
  TopPixel(-0.5f, 0, &x, &y);
  before = All();
  steps = UndoSteps();
  Drag(top, x, y, x - 12, y + 15);
  EXPECT_TRUE(Near(World(3), TopPoint(x - 12, y + 15, 4)));
  EXPECT_TRUE(Near(World(0), {-0.5f, 1, 0}));
  ExpectOneUndoStep(steps, before);
}

TEST_F(GuiPointMoveDrag, ACVCarriesItsHandlesAndAHandleKeepsItsMirror)
{
  // The middle CV from above: its handles move with it.
  int x, y;
  TopPixel(1, 0, &x, &y);
  std::vector<uint8_t> before = All();
  int32_t steps = UndoSteps();
  Drag(top, x, y, x + 15, y - 9);
  const std::vector<float> to = TopPoint(x + 15, y - 9, -1);
  Y3dSplineCV &cv = curve->CVs[1];
  EXPECT_TRUE(Near(V(cv.Position), to));
  EXPECT_TRUE(Near(V(cv.PrevHandle), {to[0] - 0.3f, -1, to[2]}));
  EXPECT_TRUE(Near(V(cv.NextHandle), {to[0] + 0.3f, -1, to[2]}));
  EXPECT_EQ(cv.Flags & 0x200, 0);
  ExpectOneUndoStep(steps, before);
  Printed([] { Y3dp_Undo(); });

  // Its next handle in the Perspective window: the previous one mirrors it.
  PerspectivePixel(1.3f, -1, &x, &y);
  before = All();
  steps = UndoSteps();
  Drag(window, x, y, x - 10, y - 20);
  const std::vector<float> handle = PerspectivePoint(x - 10, y - 20);
  EXPECT_TRUE(Near(V(cv.NextHandle), handle));
  EXPECT_TRUE(Near(V(cv.PrevHandle), {2 - handle[0], -2 - handle[1], 0}));
  EXPECT_TRUE(Near(V(cv.Position), {1, -1, 0}));
  ExpectOneUndoStep(steps, before);
}

} // namespace gui_point_move_drag_test
