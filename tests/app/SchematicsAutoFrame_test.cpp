// The layout's framing: every auto-framing window that shows its
// schematics view is framed on the box of the items, at once or by a fly,
// and nothing is framed when no item is shown.
#include "WindowsTest.h"

#include "app/schematics/SchematicsInternal.h"
#include "xy/Timer.h"
#include "y3d/Camera.h"
#include "y3d/Scene.h"
#include "yapp/CameraFly.h"

namespace schematics_autoframe_test {

using windows_test::WindowsTest;

// The items' box the view class reports, and how many nodes it holds.
int64_t g_items = 1;
// Stands in for the view class's box query, so the framing result depends only on this fixed box
// and g_items. The box runs from (-1, -2, -2) to (3, 6, 2): 4 wide, 8 high, centred on (1, 2, 0).
// With no items it is left unwritten and the 0 returned is the only signal.
int64_t _Box(Y3dScene *, int32_t which, float *box)
{
  EXPECT_EQ(which, 15);
  const float b[6] = {-1, -2, -2, 3, 6, 2};
  if (g_items)
    memcpy(box, b, sizeof b);
  return g_items;
}

class SchematicsAutoFrame : public WindowsTest {
protected:
  Y3dScene *scene = Y3dScene_New("frame");
  // The class record is shared by the whole process, so the real function is kept here and put
  // back in TearDown.
  Y3dViewSelectionBBoxFunc savedBox = Y3dSchematicsView_class.SelectionBBox;
  Y3dpWindow *framed = nullptr, *manual = nullptr, *perspective = nullptr;

  void SetUp() override
  {
    WindowsTest::SetUp();
    Y3dView_ClassesAddBuiltIns();
    Y3dSchematicsView_class.SelectionBBox = _Box;
    g_items = 1;
    Y3dp_Prefs.FrameToTime = 1;
    Y3dp_Prefs.FlyToStep = 0.25f;
    framed = Schematics(1);
    manual = Schematics(0);
    perspective = AddWindow(&Y3dPerspectiveView_class);
    // The flag is set here too, so only the view class can keep this window from being framed.
    perspective->SchematicsViewRecord.AutoFrame = 1;
  }
  void TearDown() override
  {
    // A flight started by the last case may still have its timer. The timers are run at their due
    // times while the windows and the scene they could use still exist.
    Y3dWindow *none[1] = {};
    Y3dp_CameraFlyTo(none, 0, scene, nullptr, 0, 0.25f);
    for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
      _Xy_HandleTimers(XyTimeOut_s[i]->Due);
    Y3dSchematicsView_class.SelectionBBox = savedBox;
    WindowsTest::TearDown();
    Y3dScene_Free(scene);
    y3d_schematics::_FreeIcons();
    y3d_schematics::_3DIconsCreated = 0;
  }
  Y3dpWindow *Schematics(uint8_t autoFrame)
  {
    Y3dpWindow *w = AddWindow(&Y3dSchematicsView_class);
    // Aspect and magnification of 1 keep the expected numbers simple: 1.9 / 8 = 0.2375, which the
    // view's limit cuts to 0.136.
    w->Window.Aspect = 1;
    w->SchematicsViewRecord.AutoFrame = autoFrame;
    Y3dModel *model = nullptr;
    Y3dCamera *camera = Y3dWindow_GetActiveCamera(&w->Window, &model);
    EXPECT_NE(camera, nullptr);
    const float eye[3] = {0, 0, 10}, centre[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    Y3dCamera_LookAt(scene, camera, model, eye, centre, up, 0);
    camera->Mag[0] = camera->Mag[1] = 1;
    return w;
  }
  static float Mag(Y3dpWindow *w) { return Y3dWindow_GetActiveCamera(&w->Window, nullptr)->Mag[0]; }
  // Recognises a flight by its timer period, 250000 for the FlyToStep of 0.25 set in SetUp; the
  // two must change together.
  static bool Flying()
  {
    for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
      if (XyTimeOut_s[i]->Period == 250000)
        return true;
    return false;
  }
};

TEST_F(SchematicsAutoFrame, OnlyAutoFramingSchematicsWindowsAreFramed)
{
  struct Case {
    int AutoFrame;
    uint8_t Flies;
    int64_t Items;
    float Magnification;
    bool Flying;
  };
  // 1.9 x min(1/4, 1/8) is above the schematics view's limit 0.136.
  const Case cases[] = {{0, 0, 1, 1, false},
                        {1, 0, 0, 1, false},
                        {1, 0, 1, 0.136f, false},
                        {1, 1, 1, 1, true}};
  const float perspectiveMag = Mag(perspective);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.AutoFrame * 100 + c.Flies * 10 + c.Items);
    // The framing at once leaves 0.136 behind, while the flying case expects 1 because no timer
    // has run yet.
    Y3dWindow_GetActiveCamera(&framed->Window, nullptr)->Mag[0] = 1;
    Y3dp_Prefs.FlyToSchematics = c.Flies;
    g_items = c.Items;
    ASSERT_EQ(Y3dScene_LayoutOnSchematics(scene, c.AutoFrame), 0);
    EXPECT_NEAR(Mag(framed), c.Magnification, 1e-6);
    // Timers are not cleared between cases, so the flying case has to stay last.
    EXPECT_EQ(Flying(), c.Flying);
    if (c.Flying) {
      // The flight ends over the middle of the box: (-1 + 3) / 2 = 1 and (-2 + 6) / 2 = 2.
      EXPECT_NEAR(framed->FlyTo.End.Position[0], 1, 1e-4);
      EXPECT_NEAR(framed->FlyTo.End.Position[1], 2, 1e-4);
    }
    EXPECT_EQ(Mag(manual), 1);
    EXPECT_EQ(Mag(perspective), perspectiveMag);
  }
}

} // namespace schematics_autoframe_test
