// The 3D views' manipulators in a shown Perspective window: the geometries
// of the runnable tree's Data folder loaded, the handles picked under the
// pointer by hover and press with the change flags they report, the
// highlighted handle read back by its colour, which transforms show no
// manipulator, the press's preparation by the panel's target, and the drag
// of the rings and the free handle.
//
// A model sits at the origin, seen straight down -z by the window's
// camera, so the rotation manipulator is centred in the 120 x 80 window
// with its rings at 30 pixels: the X ring seen edge-on as the vertical
// line through the centre, the Y ring as the horizontal one, the Z ring as
// a circle, the free-rotation sphere filling it.
#include "app/SquaresScene.h"

#include <GL/gl.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "app/ManipulatorFiles.h"
#include "y3d/ShapeSnapshot.h"
#include "xy/App.h"
#include "xy/Traversal.h"
#include "yapp/Manipulators.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/TransformPanel.h"
#include "yapp/View3D.h"
#include "yrender/Rendering.h"
#include "PrefsSaver.h"

namespace gui_manipulators_test {

// Pointer positions over the handles (window pixels, y down).
struct Spot {
  const char *Name;
  int32_t X, Y;
  int32_t Handle;                 // -1: nothing is hit
};
const Spot kXRing{"X ring", 60, 20, 0}, kYRing{"Y ring", 80, 40, 1},
    kZRing{"Z ring", 81, 19, 2}, kSphere{"sphere", 70, 50, 7}, kEmpty{"empty", 5, 5, -1};

class GuiManipulators : public apptest::SquaresWindowTest {
protected:
  GuiManipulators() : SquaresWindowTest("GuiManipulators") {}

  apptest::ManipulatorFiles Files;
  PrefsSaver Saved;
  Y3dTransformPanel *Panel = nullptr;
  Y3dModel *Model = nullptr;
  Y3dTransformGlobals3D *Interaction = nullptr;
  Y3dDrawContext Context = {};
  uint32_t Flags = 0;

  void SetUp() override
  {
    SquaresWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_EQ(Files.Load(), 0);

    // The squares go out of sight; the manipulated model is selected at the
    // origin.
    Front->Node.Visible = Back->Node.Visible = 0;
    Model = apptest::Squares(-0.1f, 0.1f, 0, 1);
    Y3dScene_NodeHrcAdd(scene, &Model->Node, 0);
    Model->Node.Selection = Y3DNODE_SELECTED;

    Panel = (Y3dTransformPanel *)calloc(1, sizeof *Panel);
    Panel->Targets[0] = Y3DTRANSFORM_MODEL;
    Panel->RotationAxes = 7;
    panel->TransformPanel = Panel;
    Y3dp_Prefs.RotatorSize = 60;
    Y3dp_Prefs.ManipulatorSize = 60;
    // The test's own interaction object stands in for the one the views
    // made, whose reference is dropped here (their list keeps its own).
    if (Y3dInteraction *made = Y3dp_InteractionObject3D) {
      Y3dp_InteractionObject3D = nullptr;
      _Y_Delete(&made->Header);
    }
    Interaction = (Y3dTransformGlobals3D *)YObject_New(&Y3dTransformGlobals3D_class);
    ASSERT_NE(Interaction, nullptr);
    Y3dp_InteractionObject3D = &Interaction->Interaction;
    Context = Y3dp_NormalDrawContext;
    _TransformEnabled = 0;
  }
  void TearDown() override
  {
    if (Interaction) {
      Y3dManipulator_FreeContents(Interaction->Interaction.Manipulator);
      Interaction->Interaction.Manipulator = nullptr;
      Y3dp_InteractionObject3D = nullptr;
      _Y_Delete(&Interaction->Interaction.Header);
    }
    Y3dManipulator_FreeContents(&Y3dp_RotateManipulator);
    Y3dShapeSnapshots_Free(&Y3dp_ShapeSnapshots, &Y3dp_ShapeSnapshots_Count);
    _TransformEnabled = 0;
    if (panel)
      panel->TransformPanel = nullptr;
    free(Panel);
    Saved.Restore();
    SquaresWindowTest::TearDown();
  }

  Y3dWindow *W() { return &Window->Window; }
  // A pick at the spot; its answer, the change flags it added in Flags.
  bool Pick(const Spot &spot, bool press = false)
  {
    Flags = 0;
    return _Y3dWindow_ManipulatorsPick(W(), &Context, scene, &Interaction->Interaction, spot.X,
                                       spot.Y, &Flags, press) != 0;
  }
  int32_t ActiveHandle()
  {
    const Y3dManipulator *m = Interaction->Interaction.Manipulator;
    return m ? m->Part : -1;
  }
  // The pixel at the window position after the manipulators alone were
  // drawn on black (0xRRGGBB).
  uint32_t DrawnPixel(int32_t x, int32_t y)
  {
    Y3dWindow_GLMakeCurrent(W());
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    _Y3dWindow_DrawManipulators(W(), Y3dWindow_Renderer(W()), &Context, scene, 0, 0, 0, nullptr,
                                nullptr);
    glFinish();
    uint8_t rgba[4] = {};
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (uint32_t)rgba[0] << 16 | (uint32_t)rgba[1] << 8 | rgba[2];
  }
};

int Red(uint32_t c) { return (int)(c >> 16 & 0xff); }
int Green(uint32_t c) { return (int)(c >> 8 & 0xff); }
int Blue(uint32_t c) { return (int)(c & 0xff); }

TEST_F(GuiManipulators, TheGeometriesHaveTheirHandlesPolyGroups)
{
  EXPECT_EQ(Y3d_ManipulatorRot->PolyGroups_Count, 11);
  EXPECT_EQ(Y3d_ManipulatorTrn->PolyGroups_Count, 14);
  // The handles' material blocks are the groups' own, copied as loaded.
  const struct {
    Y3dMaterialGLBlock *Block, *Copy;
    Y3dMesh *Mesh;
    int Group;
  } slots[] = {{_RotXGLMaterial, &_RotXOrigGLMaterial, Y3d_ManipulatorRot, 0},
               {_RotYGLMaterial, &_RotYOrigGLMaterial, Y3d_ManipulatorRot, 1},
               {_RotZGLMaterial, &_RotZOrigGLMaterial, Y3d_ManipulatorRot, 2},
               {_TrnXGLMaterial, &_TrnXOrigGLMaterial, Y3d_ManipulatorTrn, 0},
               {_TrnYGLMaterial, &_TrnYOrigGLMaterial, Y3d_ManipulatorTrn, 2},
               {_TrnZGLMaterial, &_TrnZOrigGLMaterial, Y3d_ManipulatorTrn, 4},
               {_TrnXYZGLMaterial, &_TrnXYZOrigGLMaterial, Y3d_ManipulatorTrn, 6}};
  for (const auto &s : slots) {
    ASSERT_NE(s.Mesh->PolyGroups[s.Group]->Material, nullptr) << s.Group;
    EXPECT_EQ(s.Block, &s.Mesh->PolyGroups[s.Group]->Material->GL) << s.Group;
    EXPECT_EQ(memcmp(s.Block, s.Copy, sizeof *s.Copy), 0) << s.Group;
  }
  // A directory without the files keeps what was loaded; loading the same
  // files again keeps the geometries' references single.
  Y3dMesh *rot = Y3d_ManipulatorRot, *trn = Y3d_ManipulatorTrn;
  _Y3dp_Load3DManipulators("/nonexistent");
  _Y3dp_Load3DManipulators(nullptr);
  EXPECT_EQ(Y3d_ManipulatorRot, rot);
  EXPECT_EQ(Y3d_ManipulatorTrn, trn);
  EXPECT_EQ(_TrnXGLMaterial, &trn->PolyGroups[0]->Material->GL);
  _Y3dp_Load3DManipulators(YLV_BIN_DIR "/Data");
  EXPECT_EQ(Y3d_ManipulatorRot->VertexGeometry.Geometry.Object.Header.RefCnt, 1);
  EXPECT_EQ(Y3d_ManipulatorTrn->VertexGeometry.Geometry.Object.Header.RefCnt, 1);
}

TEST_F(GuiManipulators, EachHandleIsPickedWhereItShows)
{
  for (const Spot &spot : {kXRing, kYRing, kZRing, kSphere, kEmpty}) {
    SCOPED_TRACE(spot.Name);
    EXPECT_EQ(Pick(spot), spot.Handle >= 0);
    EXPECT_EQ(ActiveHandle(), spot.Handle);
    if (spot.Handle < 0)
      continue;
    EXPECT_EQ(Interaction->Interaction.Manipulator, &Y3dp_RotateManipulator);
    EXPECT_EQ(Y3dp_RotateManipulator.Node, &Model->Node);
    ASSERT_EQ(Interaction->Nodes_Count, 1);
    EXPECT_EQ(Interaction->Nodes[0], &Model->Node.Header);
    // The grab vector is a unit vector; hovering prepares no transform.
    const float *S = Y3dp_RotateManipulator.Grab;
    EXPECT_NEAR(S[0] * S[0] + S[1] * S[1] + S[2] * S[2], 1, 1e-4);
    EXPECT_EQ(_TransformEnabled, 0);
  }
  // Nothing is left referenced once the pointer is off the handles.
  EXPECT_EQ(Y3dp_RotateManipulator.Node, nullptr);
  EXPECT_EQ(Model->Node.Header.RefCnt, 1 + (int)Interaction->Nodes_Count);
}

TEST_F(GuiManipulators, HoverReportsAChangeOnceAndHighlightsTheRing)
{
  const uint32_t plain = DrawnPixel(kZRing.X, kZRing.Y);
  EXPECT_GT(Blue(plain), Red(plain)) << std::hex << plain;

  ASSERT_TRUE(Pick(kZRing));
  EXPECT_EQ(Flags, 2u);
  ASSERT_TRUE(Pick(kZRing));
  EXPECT_EQ(Flags, 0u);
  const uint32_t lit = DrawnPixel(kZRing.X, kZRing.Y);
  EXPECT_GT(Red(lit), Blue(lit) + 60) << std::hex << lit;
  EXPECT_GT(Green(lit), Blue(lit) + 60) << std::hex << lit;
  // The other rings keep their colours while the Z ring is lit.
  const uint32_t x = DrawnPixel(kXRing.X, kXRing.Y);
  EXPECT_GT(Red(x), Blue(x)) << std::hex << x;
  EXPECT_LT(Green(x), Red(x) / 2 + 20) << std::hex << x;

  // Another handle is a change; moving off the handles is one too.
  ASSERT_TRUE(Pick(kXRing));
  EXPECT_EQ(Flags, 2u);
  EXPECT_FALSE(Pick(kEmpty));
  EXPECT_EQ(Flags, 2u);
  EXPECT_FALSE(Pick(kEmpty));
  EXPECT_EQ(Flags, 0u);
  EXPECT_EQ(DrawnPixel(kZRing.X, kZRing.Y), plain);
}

// Caps Lock and Num Lock are lock states, not keys held down: the view's
// pointer motion hovers the handles with either on, but not with Shift held.
TEST_F(GuiManipulators, LockStatesLeaveHoveringOn)
{
  XyDisplay *display = Window->GLDrawingW ? Xy_GetDisplay(Window->GLDrawingW) : nullptr;
  ASSERT_NE(display, nullptr);
  const uint32_t numLock = display->NumLockMask;
  for (uint32_t state : {0u, 0x2u, numLock, 0x2u | numLock}) {
    EXPECT_EQ(_Y3dView3D_PointerMove(W(), kZRing.X, kZRing.Y, state, nullptr), 2u) << state;
    EXPECT_EQ(ActiveHandle(), kZRing.Handle) << state;
    EXPECT_EQ(_Y3dView3D_PointerMove(W(), kEmpty.X, kEmpty.Y, state, nullptr), 2u) << state;
    EXPECT_EQ(ActiveHandle(), -1) << state;
  }
  EXPECT_EQ(_Y3dView3D_PointerMove(W(), kZRing.X, kZRing.Y, 0x1, nullptr), 0u);
  EXPECT_EQ(ActiveHandle(), -1);
}

// In the orthographic Top view the manipulator sits over the model's origin
// as the view's magnification places it: x from -1 to 1 over the width.
TEST_F(GuiManipulators, TheTopViewPlacesItOverTheModel)
{
  ASSERT_EQ(Y3dWindow_ViewModeSetByClass(W(), &Y3dTopView_class, &W()->CurrentView), 0);
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(W(), &cameraModel);
  ASSERT_TRUE(camera && cameraModel);
  camera->Mag[0] = camera->Mag[1] = 1;
  camera->ZNr = 0.1f;
  camera->ZFr = 100;
  Y3dMatrix_LoadIdentity(cameraModel->Node.GlobalMatrix);
  cameraModel->Node.GlobalMatrix[14] = 5;
  Model->Node.GlobalMatrix[12] = 0.25f; // 15 pixels right of the middle
  const Spot moved{"Z ring", kZRing.X + 15, kZRing.Y, 2};
  EXPECT_TRUE(Pick(moved));
  EXPECT_EQ(ActiveHandle(), 2);
  // Where the ring was before the model moved, only the sphere is.
  EXPECT_TRUE(Pick(kZRing));
  EXPECT_EQ(ActiveHandle(), 7);
}

TEST_F(GuiManipulators, ScalingShowsNoManipulatorAndTranslationOnlyHighlights)
{
  const uint32_t black = 0;
  struct Case {
    const char *Name;
    uint16_t Scaling, Rotation, Translation;
    bool Drawn;
  } cases[] = {{"scaling", 7, 0, 0, false},
               {"scaling and rotating", 7, 7, 0, false},
               {"rotating", 0, 7, 0, true},
               {"translating", 0, 0, 7, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    _TransformEnabled = 0;
    Panel->ScalingAxes = c.Scaling, Panel->RotationAxes = c.Rotation,
    Panel->TranslationAxes = c.Translation;
    EXPECT_EQ(DrawnPixel(kWidth / 2 + 20, kHeight / 2) != black, c.Drawn);
    EXPECT_EQ(Pick(Spot{"X", kWidth / 2 + 20, kHeight / 2, 0}, true), c.Drawn);
  }
  // The translation manipulator's X arrow: it lights up, and the press
  // starts no transform.
  EXPECT_EQ(ActiveHandle(), 0);
  EXPECT_EQ(_TransformEnabled, 0);
  const uint32_t lit = DrawnPixel(kWidth / 2 + 20, kHeight / 2);
  EXPECT_GT(Green(lit), Blue(lit) + 60) << std::hex << lit;
}

TEST_F(GuiManipulators, AQuarterTurnOfTheZRingIsNinetyDegrees)
{
  ASSERT_TRUE(Pick(kZRing, true));
  EXPECT_EQ(_TransformEnabled, 1);
  EXPECT_EQ(Interaction->Interaction.NewOperation, 1);
  EXPECT_EQ(Y3dp_RotateManipulator.PlaneDistance, 1.0f);
  // The ring's tangent at the grab point, and a quarter of the ring's
  // circumference along it either way.
  const float *T = Y3dp_RotateManipulator.Tangent;
  EXPECT_NEAR(T[0] * T[0] + T[1] * T[1] + T[2] * T[2], 1, 1e-4);
  const double centre[2] = {60, 40}, radius = 30, quarter = M_PI / 2 * radius;
  for (const double sign : {1.0, -1.0}) {
    const int32_t x = (int32_t)lround(kZRing.X + sign * quarter * T[0]);
    const int32_t y = (int32_t)lround(kZRing.Y - sign * quarter * T[1]);
    float angles[3] = {1, 1, 1};
    ASSERT_EQ(_Y3dp_ManipulatorDragRotation(W(), x, y, angles, nullptr, nullptr), 7);
    EXPECT_NEAR(fabs(angles[2]), 90, 2) << x << ", " << y;
    EXPECT_EQ(angles[0], 0);
    EXPECT_EQ(angles[1], 0);
    EXPECT_EQ(angles[2] > 0, sign < 0) << angles[2];
  }
  (void)centre;
  // No movement, no turn.
  float angles[3];
  ASSERT_EQ(_Y3dp_ManipulatorDragRotation(W(), kZRing.X, kZRing.Y, angles, nullptr, nullptr), 7);
  EXPECT_NEAR(angles[2], 0, 2);
}

TEST_F(GuiManipulators, TheXRingTurnsAboutXOnly)
{
  ASSERT_TRUE(Pick(kXRing, true));
  // Up the edge-on ring, towards its top: a turn about X alone.
  float angles[3];
  ASSERT_EQ(_Y3dp_ManipulatorDragRotation(W(), kXRing.X, kXRing.Y - 8, angles, nullptr, nullptr),
            7);
  EXPECT_GT(fabs(angles[0]), 5);
  EXPECT_EQ(angles[1], 0);
  EXPECT_EQ(angles[2], 0);
  // Dragging down turns the other way.
  float back[3];
  ASSERT_EQ(_Y3dp_ManipulatorDragRotation(W(), kXRing.X, kXRing.Y + 8, back, nullptr, nullptr), 7);
  EXPECT_LT(angles[0] * back[0], 0);
}

TEST_F(GuiManipulators, TheFreeHandleTurnsTheGrabbedPointToThePointer)
{
  ASSERT_TRUE(Pick(kSphere, true));
  float S[3];
  memcpy(S, Y3dp_RotateManipulator.Grab, sizeof S);
  float angles[3];
  Y3dRotation rotation;
  Y3dRotation_Init(&rotation);
  Y3dMatrix m;
  ASSERT_EQ(_Y3dp_ManipulatorDragRotation(W(), kSphere.X - 15, kSphere.Y - 5, angles, &rotation,
                                          m),
            7);
  const Y3dQuaternion &q = rotation.Quaternion;
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-4);
  EXPECT_LT(q.w, 0.9999f);
  // The matrix carries the grab vector onto the new point of the sphere,
  // which is where the pointer now is: to its left and up.
  float turned[3];
  for (int i = 0; i < 3; i++)
    turned[i] = m[i] * S[0] + m[4 + i] * S[1] + m[8 + i] * S[2];
  EXPECT_LT(turned[0], S[0]);
  EXPECT_GT(turned[1], S[1]);
  EXPECT_NEAR(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2], 1, 1e-4);
  // The Euler angles rebuild the same matrix in order ZYX.
  Y3dMatrix rebuilt;
  Y3dMatrix_LoadIdentity(rebuilt);
  Y3dMatrix_RotateXYZ(rebuilt, angles, Y3DROTATION_ZYX);
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
    EXPECT_NEAR(rebuilt[i], m[i], 1e-4) << i;

  // Off the handles nothing turns.
  EXPECT_FALSE(Pick(kEmpty));
  EXPECT_EQ(_Y3dp_ManipulatorDragRotation(W(), 10, 10, angles, nullptr, nullptr), 0);
}

TEST_F(GuiManipulators, APointsPressWithoutTaggedPointsRotatesTheModel)
{
  Panel->Targets[0] = Y3DTRANSFORM_SELECTED_POINTS;
  ASSERT_TRUE(Pick(kZRing, true));
  EXPECT_EQ(Panel->TargetIndex, 1);
  EXPECT_EQ(Y3dTransformPanel_CurrentTarget(Panel), Y3DTRANSFORM_MODEL);
  EXPECT_EQ(Panel->Targets[0], Y3DTRANSFORM_SELECTED_POINTS);
  EXPECT_EQ(_TransformEnabled, 1);
  EXPECT_EQ(Interaction->Interaction.NewOperation, 1);
  EXPECT_EQ(Y3dp_ShapeSnapshots_Count, 0);
  // With the slot taken, a second press leaves the panel as it is.
  _TransformEnabled = 0;
  Interaction->Interaction.NewOperation = 0;
  Panel->Targets[1] = Y3DTRANSFORM_SELECTED_POINTS;
  ASSERT_TRUE(Pick(kZRing, true));
  EXPECT_EQ(Panel->Targets[1], Y3DTRANSFORM_SELECTED_POINTS);
  EXPECT_EQ(_TransformEnabled, 0);
}

} // namespace gui_manipulators_test
