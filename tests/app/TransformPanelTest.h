// The frame of the tests of the transform panel's typed values and reset
// buttons: the transform machinery started, the panel and the status line
// built into a shell of their own beside one Perspective window that takes
// pointer and keys, and a scene of root models, a child, a mesh with tagged
// vertices under a turned model and an animated channel; the saved state of
// all of it as bytes, and the undo stack emptied at the end.
#ifndef TESTS_APP_TRANSFORMPANELTEST_H
#define TESTS_APP_TRANSFORMPANELTEST_H

#include "app/AppWindowFixture.h"
#include "app/StatusPanelTest.h"
#include "ycore/KeyTable.h"
#include "ycore/Undo.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "y3d/Animation.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/ShapeSnapshot.h"
#include "y3d/Spline.h"
#include "yapp/PointerModes.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Transform.h"
#include "yapp/TransformPanel.h"
#include "yapp/Undo.h"
#include "yapp/WindowInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace apptest {

// Three floats equal to those wanted within 1.0e-5.
inline ::testing::AssertionResult Near(std::vector<float> got, std::vector<float> want)
{
  for (size_t i = 0; i < want.size(); i++)
    if (fabsf(got.at(i) - want[i]) > 1e-5f)
      return ::testing::AssertionFailure()
             << "component " << i << ": " << got[i] << " instead of " << want[i];
  return ::testing::AssertionSuccess();
}

// The transform panel built into a shell of its own at the screen's top
// right, beside the 3D windows a test adds.
class TransformPanelShellTest : public GuiAppWindowTest {
protected:
  XyWidget *shell = nullptr;
  Y3dTransformPanel *p = nullptr;
  Y3dpWindow *window = nullptr;

  using GuiAppWindowTest::GuiAppWindowTest;
  // The shell, height tall, with the top matrix the column goes into (in a
  // middle row when middleRow is set); the panel and, with status, the
  // status line built into it, and everything shown.
  void OpenPanel(int height, bool middleRow, bool status)
  {
    XyArg args[] = {{XyN(SizeX), 360}, {XyN(SizeY), (uint64_t)height}, {XyN(PositionX), 600},
                    {XyN(OverrideRedirect), 1}};
    shell = XyAppShell_New(app, "panel", "Shell", XyApplicationShellWidget_class, xy, args, 4);
    shells.push_back(shell);
    XyArg top[] = {{XyN(Orientation), 2}};
    panel->TopMatrixW = XyWidget_ManagedNew("TopMatrixW", XyMatrixWidget_class, shell, top, 1);
    if (middleRow) {
      XyArg middle[] = {{XyN(Orientation), 1}};
      panel->MiddleMatrixW = XyWidget_ManagedNew("L3DPanel->MiddleMatrixW", XyMatrixWidget_class,
                                                 panel->TopMatrixW, middle, 1);
    }
    Y3dPanel_TransformPanelOnOff(panel, 1);
    if (status)
      Y3dp_StatusPanelOnOff(panel, 1);
    p = panel->TransformPanel;
    ASSERT_NE(p, nullptr);
    ShowWindows();
    XyWidget_Realize(shell);
    Drain();
  }
  // The transform machinery started, with an undo stack of 32 steps.
  static void StartTransforms()
  {
    YUndoStack_Init(&Y3dp_UndoStack, 32);
    Printed([] { Y3dp_TransformsInit(nullptr); });
  }
  // The transform machinery, the panel and the status line gone again.
  static void EndTransforms()
  {
    Printed([] { Y3dp_TransformsExit(); });
    Y3dp_TransformPanelExit();
    EndStatusLine();
  }
};

class TransformPanelTest : public TransformPanelShellTest {
protected:
  // Roots Alpha, Beta (scaling 1, 1, 1) and Gamma with its child Kid, and
  // Turned (turned 90 degrees about z) holding Cloth, four vertices on x
  // of which 0 and 1 are tagged.
  Y3dModel *alpha = nullptr, *beta = nullptr, *gamma = nullptr, *kid = nullptr,
           *turned = nullptr;
  Y3dMesh *cloth = nullptr;
  // Alpha's channel and one of Beta's, each with a curve of two keys, and
  // an empty channel of Alpha's.
  Y3dAnimation *animation = nullptr;
  Y3dKeyFrameAnimationChannel *alphaChannel = nullptr, *betaChannel = nullptr;
  bool ownAnimationClasses = false;

  explicit TransformPanelTest(const char *name) : TransformPanelShellTest(name) {}
  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    StartTransforms();
    alpha = Root("Alpha", {1, 2, 3}, {2, 3, 4}, {10, 20, 30});
    beta = Root("Beta", {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
    gamma = Root("Gamma", {-1, 0, 0}, {5, 5, 5}, {0, 0, 45});
    kid = Model("Kid", {0, 1, 0}, {1, 2, 1}, {0, 0, 0});
    Y3dNode_AddChild(&gamma->Node, &kid->Node);
    Y3dNodeHrc_UpdateConnections(&gamma->Node);
    turned = Root("Turned", {0, 0, 0}, {1, 1, 1}, {0, 0, 90});
    cloth = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    char *v = (char *)Y3dMesh_VerticesAdd(cloth, 4);
    const int32_t size = cloth->VertexGeometry.VertexSize;
    for (int i = 0; i < 4; i++) {
      const float point[3] = {(float)i + 1, 0.5f, 0};
      memcpy(v + i * size, point, sizeof point);
    }
    for (int i : {0, 1})
      *(uint16_t *)(v + i * size + 12) |= Y3DVERTEX_SELECTED;
    YObject_SetName(&cloth->VertexGeometry.Geometry.Object.Header, strdup("Cloth"), 0);
    cloth->VertexGeometry.Geometry.Object.Visible = 1;
    Y3dModel_AppendObject(turned, &cloth->VertexGeometry.Geometry.Object);
    for (Y3dNode *root : {&alpha->Node, &beta->Node, &gamma->Node, &turned->Node})
      Y3dNodeHrc_UpdateMatrices(root, 0);
    Animate();

    window = AddWindow("Main", &Y3dPerspectiveView_class);
    XyEventHandler_Add(drawWidgets.at(0),
                       KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                           EnterWindowMask | LeaveWindowMask | PointerMotionMask,
                       0, _Y3dpEH_GLXDrawWidget, &window->Window);
    AddWindows();
    // The panel with the status line at its foot.
    OpenPanel(900, false, true);
  }
  // The further windows a test shows beside the main one.
  virtual void AddWindows() {}
  void TearDown() override
  {
    YUndoStack_Free(&Y3dp_UndoStack);
    Y3dShapeSnapshots_Free(&Y3dp_ShapeSnapshots, &Y3dp_ShapeSnapshots_Count);
    EndTransforms();
    Y_InputFree();
    GuiAppWindowTest::TearDown();
    if (ownAnimationClasses)
      Y3dAnimation_ClassesFree();
  }

  // A named model with its transform.
  static Y3dModel *Model(const char *name, std::vector<float> t, std::vector<float> s,
                         std::vector<float> r)
  {
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, strdup(name), 0);
    model->Node.Visible = 1;
    for (int i = 0; i < 3; i++)
      model->Transform.Translation[i] = t[i], model->Transform.Scaling[i] = s[i],
      model->Transform.Rotation[i] = r[i];
    return model;
  }
  Y3dModel *Root(const char *name, std::vector<float> t, std::vector<float> s,
                 std::vector<float> r)
  {
    Y3dModel *model = Model(name, t, s, r);
    Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    return model;
  }
  // A key-frame animation in the current stack: a channel of Alpha's and
  // one of Beta's, keys (1, 10) and (2, 20) with handles a third of a
  // second off, and an empty channel of Alpha's.
  void Animate()
  {
    if (!Y3dKeyFrameAnimation_class) {
      Y3d_AddBuiltInAnimationClasses();
      ownAnimationClasses = true;
    }
    Y3dScene_AddDefaultAnimStack(scene);
    animation = Y3dAnimStack_AnimationAdd(scene->CurrentAnimStack, Y3dKeyFrameAnimation_class);
    YObject_SetName(&animation->Header, strdup("Moves"), 0);
    for (auto [out, target] : {std::pair{&alphaChannel, alpha}, std::pair{&betaChannel, beta}}) {
      *out = (Y3dKeyFrameAnimationChannel *)Y3dKeyframeAmination_AddChannel(
          animation, "Value", 0xFF0000FF, &target->Node.Header, nullptr, nullptr, 0, 2);
      Y3dSpline *curve = (*out)->Curve;
      Y3dSplineCVs_Init(curve->CVs, Y3DSPLINE_BEZIER, 2);
      for (int k = 0; k < 2; k++) {
        const float time = (float)k + 1, value = 10 * time;
        const float cv[9] = {time,         value,     0,
                             time - 0.33f, value - 1, 0,
                             time + 0.33f, value + 1, 0};
        memcpy(curve->CVs[k].Position, cv, 12);
        memcpy(curve->CVs[k].PrevHandle, cv + 3, 12);
        memcpy(curve->CVs[k].NextHandle, cv + 6, 12);
      }
    }
    Y3dKeyframeAmination_AddChannel(animation, "Empty", 0, &alpha->Node.Header, nullptr, nullptr,
                                    0, 0);
  }

  // The saved state: every model's transform block, Cloth's vertices and
  // both curves' keys, as bytes.
  std::vector<uint8_t> State() const
  {
    std::vector<uint8_t> out;
    auto add = [&](const void *data, size_t size) {
      out.insert(out.end(), (const uint8_t *)data, (const uint8_t *)data + size);
    };
    for (const Y3dModel *m : {alpha, beta, gamma, kid, turned})
      add(&m->Transform, offsetof(Y3dTransformSet, RotationOrder) + 1);
    const Y3dVertexGeometry &g = cloth->VertexGeometry;
    add(g.Vertices, (size_t)(g.NumOfVertices * g.VertexSize));
    // A key's own fields, up to the tessellation the curve derives from them.
    for (const Y3dKeyFrameAnimationChannel *c : {alphaChannel, betaChannel})
      for (int64_t k = 0; k < c->Curve->NumOfCVs; k++)
        add(&c->Curve->CVs[k], offsetof(Y3dSplineCV, LinearSegments));
    return out;
  }
  // Cloth's vertex i.
  std::vector<float> Vertex(int i) const
  {
    float v[3];
    memcpy(v, (char *)cloth->VertexGeometry.Vertices + i * cloth->VertexGeometry.VertexSize,
           sizeof v);
    return {v[0], v[1], v[2]};
  }
  // The selection: these models selected alone (2), nothing else; the
  // panel refreshed from it, as a selection in a window refreshes it.
  void Select(std::initializer_list<Y3dModel *> models, int32_t selection = Y3DNODE_SELECTED)
  {
    for (Y3dModel *m : {alpha, beta, gamma, kid, turned})
      m->Node.Selection = Y3DNODE_UNSELECTED;
    for (Y3dModel *m : models)
      m->Node.Selection = selection;
    Y3dTransformPanel_Update(p, 7, 7, 7, -1, 3);
  }
  float Value(int i) const { return XyScale_GetValue_f32(p->Values[i]); }
  std::vector<float> Row(int row) const
  {
    return {Value(3 * row), Value(3 * row + 1), Value(3 * row + 2)};
  }
  // The undo steps applied.
  int32_t UndoSteps() const { return Y3dp_UndoStack.Position; }
  // Undoes the last step: the state before it comes back byte for byte;
  // redo gives the state after it again.
  void ExpectUndoRedo(const std::vector<uint8_t> &before)
  {
    const std::vector<uint8_t> after = State();
    ASSERT_NE(before, after);
    Printed([] { Y3dp_Undo(); });
    EXPECT_EQ(State(), before);
    Printed([] { Y3dp_Redo(); });
    EXPECT_EQ(State(), after);
  }
  std::string Shown() const { return LabelText(Y3dp_ProgressIndicator.StatusLabel); }
  // Everything the server has sent by now dispatched: the events of XTest
  // input, the exposures and redraws they bring.
  void Wait() { Drain(); }
};

// A Top window beside the Perspective one, both taking the pointer, for
// drags made with XTest: the Perspective camera at z = 5 looking down -z,
// 40 degrees high; the buttons released and the pointer modes reset at the
// end.
class View3DWindowsTest : public TransformPanelTest {
protected:
  Y3dpWindow *top = nullptr;
  Y3dCamera *topCamera = nullptr;

  using TransformPanelTest::TransformPanelTest;
  void AddWindows() override
  {
    top = AddWindow("Top", &Y3dTopView_class);
    XyEventHandler_Add(drawWidgets.at(1),
                       ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                           PointerMotionMask,
                       0, _Y3dpEH_GLXDrawWidget, &top->Window);
  }
  void SetUp() override
  {
    TransformPanelTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dp_ResetPointerModeStack();
    Y3dCamera *camera = CameraOnZ(window, 5);
    ASSERT_NE(camera, nullptr);
    camera->FOV = 40;
    topCamera = Y3dWindow_GetActiveCamera(&top->Window, nullptr);
    ASSERT_NE(topCamera, nullptr);
    MovePointer(1200, 1000);
  }
  void TearDown() override
  {
    ReleaseButtons();
    Y3dp_ResetPointerModeStack();
    Y3dp_Active3DWindow = nullptr;
    TransformPanelTest::TearDown();
  }
};

} // namespace apptest

#endif
