// The 3D windows that a panel makes with their headers: the widgets and
// their names, the GL visual chosen, the renderer menu, the header's
// layout and preferred size, the camera menu, and the header items
// clicked with XTest.
#include "app/AppWindowFixture.h"
#include "app/CameraRigTest.h"
#include "app/PanelFixture.h"
#include "app/StatusPanelTest.h"

#include <GL/glx.h>
#include <X11/extensions/XTest.h>

#include <string>
#include <vector>

#include "ycore/ObjectList.h"
#include "y3d/Scene.h"
#include "xy/GL.h"
#include "xy/Layout.h"
#include "xy/Menu.h"
#include "xy/Traversal.h"
#include "xy/ToggleButton.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/WindowHeader.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPUContext.h"
#include "yrender/Renderer.h"

namespace header_test {

using apptest::LabelText;

int _PlugInFrame(void *, Y3dRenderer *, Y3dScene *, Y3dCamera *, Y3dModel *, void *) { return 0; }

class GuiWindowHeader : public apptest::GuiPanelTest {
protected:
  GuiWindowHeader() : GuiPanelTest("GuiWindowHeader") {}

  // Shows the window at the size and lays its header out.
  void ShowWindow(Y3dpWindow *w, int width = 300, int height = 200)
  {
    Xy_SetValuesVa(w->OuterFrameW, XyN(SizeX), (uint64_t)width, XyN(SizeY), (uint64_t)height,
                   nullptr);
    Show();
    Drain();
  }

  // An XTest press and release of the button in the middle of the widget.
  void Click(XyWidget *w, unsigned button)
  {
    ClickWidget(w, button);
    Drain();
  }

  static XyConstraintHead *Geometry(XyWidget *w) { return (XyConstraintHead *)w->Constraints; }
  static int32_t PreferredWidth(XyWidget *w, int32_t height = 0)
  {
    int32_t pw = 0, ph = 0;
    Xy_GetPreferredSize(w, 0, height, &pw, &ph);
    return pw;
  }
  static int32_t PreferredHeight(XyWidget *w)
  {
    int32_t pw = 0, ph = 0;
    Xy_GetPreferredSize(w, 0, 0, &pw, &ph);
    return ph;
  }
};

TEST_F(GuiWindowHeader, MakesEveryWidgetUnderItsNameInThePanelsWindowArea)
{
  Y3dpWindow *w = AddWindow("Main", &Y3dPerspectiveView_class, Y3dShadedSolidRenderer_class,
                            Y3DPHEADER_ALL, 0x3f);
  ASSERT_TRUE(w);
  struct Row {
    XyWidget *Widget;
    const char *Name;
    XyWidget *Parent;
  } rows[] = {
      {w->OuterFrameW, "3DWindowMatrixW", box},
      {w->HeaderLayoutW, "3DWindowHeaderLayoutW", w->OuterFrameW},
      {w->ViewMenuBar ? w->ViewMenuBar->Pane : nullptr, "ViewModeMenuBarW", w->HeaderLayoutW},
      {w->ViewMenuButtonW, "ViewMode", nullptr},
      {w->CameraMenuBar ? w->CameraMenuBar->Pane : nullptr, "CameraMenuBarW", w->HeaderLayoutW},
      {w->CameraMenuButtonW, "Camera", nullptr},
      {w->SettingsButtonW, "Settings", w->HeaderLayoutW},
      {w->TexturesToggleW, "Textures", w->HeaderLayoutW},
      {w->RendererMenuBar ? w->RendererMenuBar->Pane : nullptr, "RendererMenuBarW",
       w->HeaderLayoutW},
      {w->RendererMenuButtonW, "RenderingMode", nullptr},
      {w->WindowSizeButtonW, "WindowSize", w->HeaderLayoutW},
      {w->GLFrameW, "GLXFrameW", w->OuterFrameW},
      {w->GLDrawingW, "GLXWidgetW", w->GLFrameW},
  };
  for (const Row &row : rows) {
    ASSERT_TRUE(row.Widget) << row.Name;
    EXPECT_STREQ(row.Widget->Object.Name, row.Name);
    if (row.Parent) {
      EXPECT_EQ(row.Widget->Parent, row.Parent) << row.Name;
    }
  }
  EXPECT_EQ(w->CameraMenu ? w->CameraMenu->Cascade : nullptr, w->CameraMenuButtonW);
  // The panel holds the window (one reference); the window is the active
  // one, set up and showing the requested view with the requested
  // renderer, the Wire+Z renderer second; flags 8, 16 and 32 are its
  // size flags.
  ASSERT_EQ(panel->Windows_Count, 1);
  EXPECT_EQ(panel->Windows[0], &w->Window.Header);
  EXPECT_EQ(w->Window.Header.RefCnt, 1);
  EXPECT_EQ(w->Panel, panel);
  EXPECT_EQ(Y3dp_Active3DWindow, &w->Window.Header);
  EXPECT_EQ(w->Window.SetUpFlags & Y3DWINDOW_SHOWN, Y3DWINDOW_SHOWN);
  EXPECT_EQ(w->SizeFlags, 0x38u);
  EXPECT_EQ(w->Window.CurrentView, w->Window.PerspectiveView);
  ASSERT_TRUE(w->RendererSet && w->RendererSet->Current && w->RendererSet->Alternate);
  EXPECT_EQ(w->RendererSet->Current->Header.Class, &Y3dShadedSolidRenderer_class->Core);
  EXPECT_EQ(w->RendererSet->Alternate->Header.Class, &Y3dWireAndZRenderer_class->Core);
  EXPECT_EQ(LabelText(w->ViewMenuButtonW), "Perspective");
  EXPECT_EQ(LabelText(w->RendererMenuButtonW), Y3dShadedSolidRenderer_class->Core.Name);
  // One view toggle per view, labelled with its class, set for the
  // Perspective view only.
  for (int64_t i = 0; i < w->Window.Views_Count; i++) {
    Y3dView *view = w->Window.Views[i];
    ASSERT_TRUE(view->ToggleW);
    EXPECT_EQ(LabelText(view->ToggleW), view->Header.Class->Name);
    EXPECT_EQ(XyToggleButton_GetState(view->ToggleW), view == w->Window.PerspectiveView)
        << view->Header.Class->Name;
  }
  // Shown for the Perspective view: the camera and renderer menus.
  EXPECT_TRUE(Xy_IsManaged(w->CameraMenuBar->Pane));
  EXPECT_TRUE(Xy_IsManaged(w->RendererMenuBar->Pane));

  // The window starts with the Schematics view: no camera or renderer
  // menu, no textures toggle.
  Y3dpWindow *s = AddWindow("S", &Y3dSchematicsView_class, Y3dWireAndZRenderer_class);
  ASSERT_TRUE(s);
  EXPECT_EQ(LabelText(s->ViewMenuButtonW), "Schematics");
  EXPECT_FALSE(Xy_IsManaged(s->CameraMenuBar->Pane));
  EXPECT_FALSE(Xy_IsManaged(s->RendererMenuBar->Pane));
  EXPECT_FALSE(Xy_IsManaged(s->TexturesToggleW));
  EXPECT_EQ(s->RendererSet->Alternate->Header.Class, &Y3dShadedSolidRenderer_class->Core);
  EXPECT_EQ(Y3dp_Active3DWindow, &s->Window.Header);
}

TEST_F(GuiWindowHeader, ChoosesTheStereoThenTheFourSampleThenThePlainVisual)
{
  Y3dGPUContext *stereo = Y3dGLContext_New(), *msaa = Y3dGLContext_New();
  ASSERT_TRUE(stereo && msaa);
  struct Case {
    bool Stereo, Msaa;
    Y3dGPUContext *Expected;
  } cases[] = {{true, true, stereo}, {true, false, stereo}, {false, true, msaa},
               {false, false, gpu}};
  for (const Case &c : cases) {
    Y3dGL_VisualStereo = c.Stereo ? glVisual : nullptr;
    Y3dGL_ContextStereo = c.Stereo ? stereo : nullptr;
    Y3dGL_VisualMSAA4 = c.Msaa ? glVisual : nullptr;
    Y3dGL_ContextMSAA4 = c.Msaa ? msaa : nullptr;
    Y3dpWindow *w = AddWindow("W", &Y3dTopView_class, Y3dWireAndZRenderer_class);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Window.GPUContext, c.Expected) << c.Stereo << c.Msaa;
  }
  Y3dGL_VisualStereo = Y3dGL_VisualMSAA4 = nullptr;
  Y3dGL_ContextStereo = Y3dGL_ContextMSAA4 = nullptr;
  // The windows go before the contexts they name.
  YLst_ObjectRemove((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &panel->Header);
  panel = nullptr;
  Y3dGPUContext_Free(stereo);
  Y3dGPUContext_Free(msaa);
}

TEST_F(GuiWindowHeader, MaskZeroStillHasItsFrameHeaderLayoutAndGLWidget)
{
  Y3dpWindow *w = AddWindow("Bare", &Y3dTopView_class, Y3dWireAndZRenderer_class, 0);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->OuterFrameW && w->HeaderLayoutW && w->GLFrameW && w->GLDrawingW);
  EXPECT_FALSE(w->ViewMenuBar || w->CameraMenuBar || w->SettingsButtonW || w->TexturesToggleW ||
               w->RendererMenuBar || w->WindowSizeButtonW);
  EXPECT_TRUE(Children(w->HeaderLayoutW).empty());
  // Nothing to show or hide: the view change leaves the header alone.
  _Window_SetViewModeGUI(&w->Window, w->Window.PerspectiveView);
  EXPECT_TRUE(Children(w->HeaderLayoutW).empty());
  // An empty header asks for 2 by 12 pixels.
  XyWidgetGeometry reply = {};
  _Window_HeaderGetPreferredSize(w->HeaderLayoutW, &reply);
  EXPECT_EQ(reply.Width, 2u);
  EXPECT_EQ(reply.Height, 12u);
}

// A window with header items but no renderer menu: the schematics view's
// "Vertical" toggle shows only while that view is current.
TEST_F(GuiWindowHeader, WithoutARendererMenuAViewsHeaderWidgetShowsOnlyForItsView)
{
  Y3dpWindow *w = AddWindow("Settings", &Y3dTopView_class, Y3dWireAndZRenderer_class,
                            Y3DPHEADER_SETTINGS);
  ASSERT_TRUE(w);
  ASSERT_FALSE(w->RendererMenuBar);
  XyWidget *vertical = w->SchematicsViewRecord.OrientationToggleW;
  ASSERT_TRUE(vertical);
  EXPECT_FALSE(Xy_IsManaged(vertical));
  _Window_SetViewModeGUI(&w->Window, w->SchematicsView);
  EXPECT_TRUE(Xy_IsManaged(vertical));
  _Window_SetViewModeGUI(&w->Window, w->Window.PerspectiveView);
  EXPECT_FALSE(Xy_IsManaged(vertical));
  EXPECT_TRUE(Xy_IsManaged(w->SettingsButtonW));
}

TEST_F(GuiWindowHeader, PlugInRenderersFollowASeparator)
{
  // The built-in renderers only: a toggle for each that can draw, no
  // separator.
  Y3dpWindow *plain = AddWindow("Plain", &Y3dTopView_class, Y3dWireAndZRenderer_class);
  ASSERT_TRUE(plain);
  std::vector<std::string> builtIn;
  for (int64_t i = 0; i < plain->RendererSet->Renderers_Count; i++) {
    auto *cls = (Y3dRendererClass *)plain->RendererSet->Renderers[i]->Header.Class;
    if (cls->RenderFrame)
      builtIn.push_back(cls->Core.Name);
  }
  ASSERT_FALSE(builtIn.empty());
  EXPECT_EQ(RendererMenuEntries(plain), builtIn);
  // Each toggle names its class, set for the current renderer.
  for (int64_t i = 0; i < plain->RendererToggles_Count; i++) {
    XyWidget *t = plain->RendererToggles[i];
    auto *cls = (Y3dRendererClass *)XyWidgetGetBase(t)->UserData0;
    ASSERT_TRUE(cls);
    EXPECT_STREQ(t->Object.Name, cls->Core.Name);
    EXPECT_EQ(XyToggleButton_GetState(t), cls == Y3dWireAndZRenderer_class);
  }

  Y3dRendererClass description = {};
  description.Core.Name = (char *)"Plug-in renderer";
  description.Core.StructSize = sizeof(Y3dRenderer);
  description.Core.SuperClass = &Y3dRenderer_class.Core;
  description.Core.Flags = YCLASS_ACTIVE;
  description.RenderFrame = _PlugInFrame;
  Y3dRendererClass *plugIn = Y3dRenderer_ClassRegister(&description);
  ASSERT_TRUE(plugIn);
  Y3dpWindow *w = AddWindow("With", &Y3dTopView_class, Y3dWireAndZRenderer_class);
  ASSERT_TRUE(w);
  std::vector<std::string> expected = builtIn;
  expected.push_back("|");
  expected.push_back("Plug-in renderer");
  EXPECT_EQ(RendererMenuEntries(w), expected);
  YLst_ObjectRemove((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &panel->Header);
  panel = nullptr;
  Y3dRenderer_ClassDeactivate(plugIn);
}

TEST_F(GuiWindowHeader, APlugInRendererThatCannotDrawStillGetsTheSeparator)
{
  // The built-in toggles, then the separator, and no toggle for the
  // plug-in renderer without a render slot.
  std::vector<std::string> expected;
  for (int64_t i = 0; i < Y3d_BuiltInRendererClasses_Count; i++)
    if (Y3d_BuiltInRendererClasses[i]->RenderFrame)
      expected.push_back(Y3d_BuiltInRendererClasses[i]->Core.Name);
  ASSERT_FALSE(expected.empty());
  expected.push_back("|");
  Y3dRendererClass description = {};
  description.Core.Name = (char *)"Slotless renderer";
  description.Core.StructSize = sizeof(Y3dRenderer);
  description.Core.SuperClass = &Y3dRenderer_class.Core;
  description.Core.Flags = YCLASS_ACTIVE;
  Y3dRendererClass *plugIn = Y3dRenderer_ClassRegister(&description);
  ASSERT_TRUE(plugIn);
  Y3dpWindow *w = AddWindow("Slotless", &Y3dTopView_class, Y3dWireAndZRenderer_class);
  ASSERT_TRUE(w);
  ASSERT_GT(w->RendererSet->Renderers_Count, Y3d_BuiltInRendererClasses_Count);
  EXPECT_EQ(RendererMenuEntries(w), expected);
  YLst_ObjectRemove((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &panel->Header);
  panel = nullptr;
  Y3dRenderer_ClassDeactivate(plugIn);
}

TEST_F(GuiWindowHeader, LaysTheHeaderOutFromBothEnds)
{
  Y3dpWindow *w = AddWindow("Main", &Y3dPerspectiveView_class, Y3dShadedSolidRenderer_class);
  ASSERT_TRUE(w);
  ShowWindow(w, 420, 160);
  XyWidget *view = w->ViewMenuBar->Pane, *camera = w->CameraMenuBar->Pane,
           *settings = w->SettingsButtonW, *size = w->WindowSizeButtonW,
           *renderer = w->RendererMenuBar->Pane, *textures = w->TexturesToggleW;
  ASSERT_TRUE(Xy_IsManaged(textures)) << "the shaded renderer draws textures";
  const int32_t H = 24, margin = ((XyLayoutWidget *)w->HeaderLayoutW)->Layout.MarginSizeY;
  for (int32_t W : {600, 140}) {
    _Window_HeaderLayout(w->HeaderLayoutW, W, H);
    const int32_t vw = PreferredWidth(view), cw = PreferredWidth(camera),
                  sw = PreferredWidth(settings), zw = PreferredWidth(size, H - 2),
                  rw = PreferredWidth(renderer), tw = PreferredWidth(textures);
    // From the left: the view menu over the whole height, the camera menu
    // centred 4 pixels after it, the settings button in the middle but
    // clear of them.
    EXPECT_EQ(Geometry(view)->X, 0);
    EXPECT_EQ(Geometry(view)->Height, H);
    EXPECT_EQ(Geometry(camera)->X, vw + 4);
    EXPECT_EQ(Geometry(camera)->Y, (H - PreferredHeight(camera)) / 2);
    const int32_t left = vw + 4 + cw;
    EXPECT_EQ(Geometry(settings)->X, std::max(W / 2 - sw / 2, left + 4)) << W;
    EXPECT_EQ(Geometry(settings)->Y, margin);
    EXPECT_EQ(Geometry(settings)->Height, H - 2 * margin);
    // From the right: the size button 2 pixels in, the renderer menu 4
    // pixels before it, the textures toggle 4 before that.
    EXPECT_EQ(Geometry(size)->X, W - 2 - zw);
    EXPECT_EQ(Geometry(size)->Height, H);
    const int32_t r = W - zw - 6;
    EXPECT_EQ(Geometry(renderer)->X, r - rw);
    EXPECT_EQ(Geometry(textures)->X, r - rw - 4 - tw);
    EXPECT_EQ(Geometry(textures)->Y, (H - PreferredHeight(textures)) / 2);
  }
  // The preferred size: every shown item with 4 pixels between them and
  // 6 around, as high as the highest.
  XyWidgetGeometry reply = {};
  _Window_HeaderGetPreferredSize(w->HeaderLayoutW, &reply);
  int32_t sum = 0, highest = 0, n = 0;
  for (XyWidget *child : Children(w->HeaderLayoutW))
    if (Xy_IsManaged(child)) {
      sum += child == size ? (int32_t)size->Width : PreferredWidth(child);
      highest = std::max(highest, PreferredHeight(child));
      n++;
    }
  EXPECT_EQ(n, 6);
  EXPECT_EQ((int32_t)reply.Width, 6 + sum + 4 * n - 4);
  EXPECT_EQ((int32_t)reply.Height, highest);
}

TEST_F(GuiWindowHeader, TheOrientationToggleSitsBetweenTheRendererMenuAndTheTexturesToggle)
{
  Y3dpWindow *w = AddWindow("Main", &Y3dPerspectiveView_class, Y3dShadedSolidRenderer_class);
  ASSERT_TRUE(w);
  XyWidget *orientation =
      XyWidget_ManagedNew("Vertical", XyToggleButton_class, w->HeaderLayoutW, nullptr, 0);
  ASSERT_TRUE(orientation);
  w->SchematicsViewRecord.OrientationToggleW = orientation;
  ShowWindow(w, 420, 160);
  XyWidget *size = w->WindowSizeButtonW, *renderer = w->RendererMenuBar->Pane,
           *textures = w->TexturesToggleW;
  ASSERT_TRUE(Xy_IsManaged(textures));
  const int32_t W = 600, H = 24;
  _Window_HeaderLayout(w->HeaderLayoutW, W, H);
  const int32_t ow = PreferredWidth(orientation), tw = PreferredWidth(textures);
  const int32_t r = W - PreferredWidth(size, H - 2) - 6 - PreferredWidth(renderer) - 4;
  EXPECT_EQ(Geometry(orientation)->X, r - ow);
  EXPECT_EQ(Geometry(orientation)->Y, (H - PreferredHeight(orientation)) / 2);
  EXPECT_EQ(Geometry(orientation)->Width, ow);
  EXPECT_EQ(Geometry(textures)->X, r - ow - 4 - tw);
  EXPECT_EQ(Geometry(textures)->Width, tw);
  w->SchematicsViewRecord.OrientationToggleW = nullptr;
}

TEST_F(GuiWindowHeader, MiddleButtonSwapsViewsCamerasAndRenderersTwiceReturns)
{
  Y3dpWindow *w = AddWindow("Main", &Y3dPerspectiveView_class, Y3dShadedSolidRenderer_class);
  Y3dpWindow *other = AddWindow("Other", &Y3dTopView_class, Y3dWireAndZRenderer_class);
  ASSERT_TRUE(w && other);
  Y3dWindow_ViewModeSetByClass(&w->Window, &Y3dTopView_class, &w->PreviousView);
  // The other window's camera rig is the Perspective view's previous one.
  Y3dView *perspective = w->Window.PerspectiveView;
  Y3dView *otherView = other->Window.PerspectiveView;
  ASSERT_TRUE(otherView->CameraModel && otherView->CameraModel->Node.Parent);
  Y3dWindow_SetLastCameraByViewClass(&w->Window, &Y3dPerspectiveView_class, otherView->Camera,
                                     otherView->CameraModel);
  Y3dCamera *own = perspective->Camera;
  ShowWindow(w, 420, 200);

  for (int round = 1; round <= 2; round++) {
    const bool swapped = round == 1;
    // The renderer: Shaded solid and Wire+Z change places.
    Click(w->RendererMenuButtonW, 2);
    EXPECT_EQ(w->RendererSet->Current->Header.Class,
              swapped ? &Y3dWireAndZRenderer_class->Core : &Y3dShadedSolidRenderer_class->Core);
    EXPECT_EQ(LabelText(w->RendererMenuButtonW), w->RendererSet->Current->Header.Class->Name);
    // The camera.
    Click(w->CameraMenuButtonW, 2);
    EXPECT_EQ(perspective->Camera, swapped ? otherView->Camera : own);
    EXPECT_EQ(perspective->PreviousCamera, swapped ? own : otherView->Camera);
  }
  for (int round = 1; round <= 2; round++) {
    const bool swapped = round == 1;
    Click(w->ViewMenuButtonW, 2);
    EXPECT_EQ(w->Window.CurrentView, swapped ? w->TopView : perspective);
    EXPECT_EQ(w->PreviousView, swapped ? perspective : w->TopView);
    EXPECT_EQ(LabelText(w->ViewMenuButtonW), swapped ? "Top" : "Perspective");
    EXPECT_TRUE(XyToggleButton_GetState(w->Window.CurrentView->ToggleW));
    EXPECT_FALSE(XyToggleButton_GetState(w->PreviousView->ToggleW));
    // The camera menu shows for the Perspective view only.
    EXPECT_EQ(Xy_IsManaged(w->CameraMenuBar->Pane), !swapped);
  }
}

TEST_F(GuiWindowHeader, SizeButtonTogglesTheSizeFlagsButNotWhileMaximised)
{
  Y3dpWindow *w = AddWindow("Main", &Y3dTopView_class, Y3dWireAndZRenderer_class);
  ASSERT_TRUE(w);
  ShowWindow(w, 420, 200);
  struct Step {
    uint32_t Before;
    unsigned Button;
    uint32_t After;
  } steps[] = {
      {0x00, 3, 0x10}, {0x10, 3, 0x00}, {0x00, 2, 0x20}, {0x20, 3, 0x10}, {0x10, 2, 0x20},
      {0x08, 2, 0x08}, {0x08, 3, 0x08}, {0x18, 2, 0x18}, {0x00, 1, 0x08}, {0x28, 1, 0x20},
  };
  for (const Step &s : steps) {
    w->SizeFlags = s.Before;
    Click(w->WindowSizeButtonW, s.Button);
    EXPECT_EQ(w->SizeFlags, s.After) << std::hex << s.Before << " button " << s.Button;
  }
}

TEST_F(GuiWindowHeader, CameraMenuListsPickFromSceneAndEveryRig)
{
  camerarig_test::RegisterAimConstraint();
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class, Y3dShadedSolidRenderer_class);
  Y3dpWindow *b = AddWindow("B", &Y3dPerspectiveView_class, Y3dShadedSolidRenderer_class);
  ASSERT_TRUE(a && b);
  Y3dPanel_WindowsCameraUpdate(panel);
  auto entries = [&](Y3dpWindow *w) { return Children(w->CameraMenu->Pane); };
  std::vector<XyWidget *> menu = entries(a);
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(LabelText(menu[0]), "Pick from Scene");
  EXPECT_EQ(LabelText(menu[1]), "A-Camera");
  EXPECT_EQ(LabelText(menu[2]), "B-Camera");
  EXPECT_TRUE(XyToggleButton_GetState(menu[1]));
  EXPECT_FALSE(XyToggleButton_GetState(menu[2]));
  for (XyWidget *entry : menu)
    EXPECT_TRUE(Xy_IsManaged(entry));
  EXPECT_EQ(LabelText(a->CameraMenuButtonW), "A-Camera");
  EXPECT_EQ(LabelText(entries(b)[2]), "B-Camera");
  EXPECT_TRUE(XyToggleButton_GetState(entries(b)[2]));

  // Choosing B's rig in A: A's Perspective view looks through B's camera,
  // its own becoming the previous one.
  Y3dView *view = a->Window.PerspectiveView;
  Y3dCamera *own = view->Camera, *bCamera = b->Window.PerspectiveView->Camera;
  XyToggleButton_SetState(menu[2], 1, 1);
  EXPECT_EQ(view->Camera, bCamera);
  EXPECT_EQ(view->PreviousCamera, own);
  EXPECT_EQ(LabelText(a->CameraMenuButtonW), "B-Camera");

  // A rig added since the menu was made: the menu no longer matches the
  // scene, and the choice changes nothing.
  Y3dpWindow *c = AddWindow("C", &Y3dPerspectiveView_class, Y3dShadedSolidRenderer_class);
  ASSERT_TRUE(c);
  const std::string printed =
      apptest::Printed([&] {
        XyToggleButton_SetState(entries(a)[1], 0, 0);
        XyToggleButton_SetState(entries(a)[1], 1, 1);
      });
  EXPECT_NE(printed.find("Camera list mismatch with Scene"), std::string::npos) << printed;
  EXPECT_NE(printed.find("needs to be updated"), std::string::npos) << printed;
  EXPECT_EQ(view->Camera, bCamera);
  // Brought up to date: one entry more, all shown.
  Y3dPanel_WindowsCameraUpdate(panel);
  menu = entries(a);
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(LabelText(menu[3]), "C-Camera");
  EXPECT_TRUE(XyToggleButton_GetState(menu[2]));
  for (XyWidget *entry : menu)
    EXPECT_TRUE(Xy_IsManaged(entry));
}

TEST_F(GuiWindowHeader, PickFromSceneTakesOnlyTheRootOfAnotherCameraRig)
{
  camerarig_test::RegisterAimConstraint();
  Y3dp_ResetPointerModeStack();
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class, Y3dShadedSolidRenderer_class);
  Y3dpWindow *b = AddWindow("B", &Y3dPerspectiveView_class, Y3dShadedSolidRenderer_class);
  ASSERT_TRUE(a && b);
  Y3dPanel_WindowsCameraUpdate(panel);
  std::vector<XyWidget *> menu = Children(a->CameraMenu->Pane);
  ASSERT_FALSE(menu.empty());
  _XyMenu_ActivateItem(menu[0], 1, nullptr);
  ASSERT_EQ(Y3dp_PickMode, (uint32_t)Y3DITEM_MODEL) << "a node pick runs";
  ASSERT_TRUE(Y3dp_PickCallbacFunc);
  Y3dView *view = a->Window.PerspectiveView;
  Y3dCamera *own = view->Camera, *bCamera = b->Window.PerspectiveView->Camera;
  auto pick = [&](Y3dNode *node, uint32_t button) {
    Y3dpPickEvent event = {};
    event.Reason = Y3DPPICK_BUTTON;
    event.Window = &a->Window;
    event.Button = button;
    Y3dItem item = {};
    item.type = Y3DITEM_MODEL;
    item.model = (Y3dModel *)node;
    Y3dp_PickCallbacFunc(&event, Y3dp_PickCallbackClientData, 1, &item);
  };
  // A model that is no rig, and A's own rig: the pick goes on, the camera
  // stays.
  auto *plain = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dScene_NodeHrcAdd(scene, &plain->Node, 0);
  pick(&plain->Node, 1);
  EXPECT_EQ(Y3dp_PickMode, (uint32_t)Y3DITEM_MODEL);
  pick(view->CameraModel->Node.Parent, 1);
  EXPECT_EQ(Y3dp_PickMode, (uint32_t)Y3DITEM_MODEL);
  EXPECT_EQ(view->Camera, own);
  // B's rig: the pick ends and A looks through B's camera.
  Y3dNode *bRoot = b->Window.PerspectiveView->CameraModel->Node.Parent;
  pick(bRoot, 1);
  EXPECT_EQ(Y3dp_PickMode, 0u);
  EXPECT_EQ(view->Camera, bCamera);
  EXPECT_EQ(LabelText(a->CameraMenuButtonW), bRoot->Header.Name);
  // The right button ends a pick.
  _XyMenu_ActivateItem(menu[0], 1, nullptr);
  ASSERT_EQ(Y3dp_PickMode, (uint32_t)Y3DITEM_MODEL);
  pick(bRoot, 3);
  EXPECT_EQ(Y3dp_PickMode, 0u);
  Y3dp_ResetPointerModeStack();
}

TEST_F(GuiWindowHeader, EnteringTheHeaderHighlightsItInTheActiveColour)
{
  Y3dpWindow *w = AddWindow("Main", &Y3dTopView_class, Y3dWireAndZRenderer_class);
  Y3dpWindow *other = AddWindow("Other", &Y3dTopView_class, Y3dWireAndZRenderer_class);
  ASSERT_TRUE(w && other);
  // The pointer starts away from the windows.
  MovePointer(1200, 900);
  Y3dp_Prefs.WindowHighlight = 1;
  Xy_SetValuesVa(other->OuterFrameW, XyN(PositionY), (uint64_t)210, nullptr);
  ShowWindow(w, 420, 200);
  XyWidget *header = w->HeaderLayoutW, *button = w->ViewMenuButtonW;
  // The view menu button's corner, read back from the server, and the
  // colours of the header's parts.
  auto corner = [&] {
    Drain();
    Redraw(button);
    int32_t bx = 0, by = 0;
    const unsigned long drawable = XyX_DrawableWindowAndPosition(button, &bx, &by);
    return At(drawable, bx + 1, by + 1);
  };
  auto painted = [&](YcRGBAiColor *background) {
    for (XyWidget *part : {header, button, w->RendererMenuButtonW, w->WindowSizeButtonW,
                           w->ViewMenuBar->Pane, w->CameraMenuBar->Pane, w->RendererMenuBar->Pane})
      if (part->BackgroundColor.SharedPtr != background)
        return false;
    return true;
  };
  const uint32_t normal = corner();
  EXPECT_TRUE(painted(&XyMenu_BackgroundRGBAiColor));
  int32_t x = 0, y = 0;
  unsigned long window = XyX_DrawableWindowAndPosition(header, &x, &y);
  int rx, ry;
  Window child;
  XTranslateCoordinates(display, window, rootWindow, x + (int)header->Width / 2 - 40, y + 2, &rx,
                        &ry, &child);
  MovePointer(rx, ry);
  Drain();
  EXPECT_EQ(Y3dp_Active3DWindow, &w->Window.Header);
  EXPECT_TRUE(painted(&YGUI_ActiveWindowHeaderRGBAiColor));
  EXPECT_EQ(((XyCascadeButtonWidget *)button)->Label.Contents.Foreground.SharedPtr, &Xy_WhiteRGBAiColor);
  EXPECT_EQ(corner(), Pixel(YGUI_ActiveWindowHeaderRGBAiColor));
  {
    Drain();
    int32_t hx = 0, hy = 0;
    const unsigned long drawable = XyX_DrawableWindowAndPosition(header, &hx, &hy);
    EXPECT_EQ(At(drawable, hx + (int)header->Width / 2 - 40, hy + 2),
              Pixel(YGUI_ActiveWindowHeaderRGBAiColor)) << "between the items";
  }
  // The outer frame keeps the normal background.
  EXPECT_NE(w->OuterFrameW->BackgroundColor.SharedPtr, &YGUI_ActiveWindowHeaderRGBAiColor);
  // Leaving it (into the other window's GL area) paints it back.
  MovePointer(rx, ry + 260);
  Drain();
  EXPECT_TRUE(painted(&XyMenu_BackgroundRGBAiColor));
  EXPECT_EQ(corner(), normal);
  // With the preference off it stays in the normal colours.
  Y3dp_Prefs.WindowHighlight = 0;
  MovePointer(rx, ry);
  Drain();
  EXPECT_TRUE(painted(&XyMenu_BackgroundRGBAiColor));
  EXPECT_EQ(corner(), normal);
  MovePointer(rx, ry + 260);
  Drain();
}

} // namespace header_test
