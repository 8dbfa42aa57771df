// The animation view's header and its page in the window settings dialog,
// over real application windows under the X display and driven by XTest
// clicks: the header icons at their sizes, the two interpolation toggles
// that choose the kind of the keys the key buttons set, the five key
// buttons with their targets, and the page's "Auto-frame" toggle built once
// and shown for each window.
#include <gtest/gtest.h>

#include <string.h>

#include "app/AppWindowFixture.h"
#include "app/shell/WidgetArgs.h"
#include "app/curves/AnimationViewInternal.h"
#include "xy/Matrix.h"
#include "xy/Shell.h"
#include "xy/ToggleButton.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/WindowSettings.h"
#include "yimage/Image.h"

namespace gui_animation_header_test {

using namespace y3d_animation;

// Runs the animation view's header and settings page inside real windows and checks widgets, view
// fields and scene keys against each other. SetUp fixes the header icon size and registers the
// animation classes that keying needs. A header test adds its windows, shows them and runs
// BuildHeaders before it reads the view's widget pointers; clicks then go through the server, and
// the results are read back from the Y3dAnimationView or the scene's current stack. The icons are
// globals shared by the windows, so TearDown releases them once, after the base fixture is done.
class GuiAnimationHeader : public apptest::GuiAppWindowTest {
protected:
  GuiAnimationHeader() : GuiAppWindowTest("GuiAnimationHeader") {}
  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the rest relies on its work.
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(UseDialogFonts());
    Y3dp_Prefs.WindowHeaderIconSize = 24;
    // The class pointer is global and TearDown leaves it set, so a later test in the same process
    // finds it and doesn't register the classes again.
    if (!Y3dKeyFrameAnimation_class)
      Y3d_AddBuiltInAnimationClasses();
  }
  void TearDown() override
  {
    _Y3dWindow_SettingsClose();
    GuiAppWindowTest::TearDown();
    // The page test points this global at one of its own windows; clearing it keeps the pointer
    // from outliving the test.
    Y3dp_Active3DWindow = nullptr;
    // The icons go last because the header's buttons refer to them through LabelImage.
    _ClassFree();
  }
  static Y3dAnimationView *View(Y3dpWindow *w) { return (Y3dAnimationView *)w->AnimationView; }
  // A null widget or an index past the last child gives null, which callers assert on. The widget
  // must be a composite and the index not negative, as neither is checked here.
  static XyWidget *Child(XyWidget *w, int i)
  {
    return w && i < (int)((XyCompositeWidget *)w)->Composite.NumChildren
               ? ((XyCompositeWidget *)w)->Composite.Children[i]
               : nullptr;
  }
  static int State(XyWidget *toggle) { return XyToggleButton_GetState(toggle); }
};

TEST_F(GuiAnimationHeader, TheIconsHaveTheirSizes)
{
  AddWindow("A", &Y3dPerspectiveView_class);
  struct Row {
    // These are addresses of the global image pointers, not the images, so the same rows can show
    // after _ClassFree that the globals became null.
    YpImage **Plain, **Active, **Armed;
    // Heights follow the order plain, active, armed: the linear icon is 87, 102 and 94 pixels high
    // at one width of 128.
    int Width, Heights[3];
  } rows[] = {
      {&_Image_AnimInterpLinear, &_Image_AnimInterpLinear_Active, &_Image_AnimInterpLinear_Armed,
       128, {87, 102, 94}},
      {&_Image_AnimInterpBezier, &_Image_AnimInterpBezier_Active, &_Image_AnimInterpBezier_Armed,
       128, {87, 102, 94}},
      {&_Image_KeyTranslation, &_Image_KeyTranslation_Active, &_Image_KeyTranslation_Armed, 104,
       {64, 64, 64}},
      {&_Image_KeyRotation, &_Image_KeyRotation_Active, &_Image_KeyRotation_Armed, 104,
       {64, 64, 64}},
      {&_Image_KeyModelVisible, &_Image_KeyModelVisible_Active, &_Image_KeyModelVisible_Armed, 88,
       {64, 64, 64}},
      {&_Image_KeyObjectVisible, &_Image_KeyObjectVisible_Active, &_Image_KeyObjectVisible_Armed,
       104, {64, 64, 64}},
  };
  for (const Row &r : rows) {
    YpImage **images[3] = {r.Plain, r.Active, r.Armed};
    for (int k = 0; k < 3; k++) {
      ASSERT_NE(*images[k], nullptr);
      EXPECT_EQ((*images[k])->Width, r.Width);
      EXPECT_EQ((*images[k])->Height, r.Heights[k]);
    }
    // The pictures have ink and transparent ground.
    const YpPixelBuffer *buffer = (*r.Plain)->PixelBuffers[0];
    int ink = 0, clear = 0;
    // The pixels are read as one run of four bytes each with alpha last, so pixel 2 has its alpha
    // at byte 11. An 88 x 64 icon has 5632 pixels, so the checks below accept 101 to 2815 with
    // ink.
    for (int64_t i = 0; i < (*r.Plain)->Width * (*r.Plain)->Height; i++)
      (buffer->Data[4 * i + 3] ? ink : clear)++;
    EXPECT_GT(ink, 100);
    EXPECT_GT(clear, ink);
  }
  // TearDown calls this again, so it must also work when the images are already gone.
  _ClassFree();
  for (const Row &r : rows)
    EXPECT_EQ(*r.Plain, nullptr);
}

TEST_F(GuiAnimationHeader, TheInterpolationTogglesChooseTheKindOfNewKeys)
{
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class);
  ShowWindows();
  BuildHeaders(_WindowHeaderGUI);
  Y3dAnimationView *view = View(a);
  XyWidget *matrix = view->HeaderMatrixW;
  ASSERT_NE(matrix, nullptr);
  EXPECT_STREQ(matrix->Object.Name, "AnimHeaderMatrixW");
  EXPECT_EQ(matrix->Parent, a->HeaderLayoutW);
  EXPECT_EQ(view->View.HeaderW, matrix);
  ASSERT_NE(view->LinearToggleW, nullptr);
  ASSERT_NE(view->BezierToggleW, nullptr);
  EXPECT_STREQ(view->LinearToggleW->Object.Name, "LinearKeyW");
  EXPECT_STREQ(view->BezierToggleW->Object.Name, "BezierkeyW");
  EXPECT_STREQ(view->LinearToggleW->Parent->Object.Name, "AnimHeaderMatrixW1");
  EXPECT_EQ(State(view->LinearToggleW), 0);
  EXPECT_EQ(State(view->BezierToggleW), 1);

  // A selected model keyed by the translation button: Bezier keys, then
  // linear ones after the linear toggle.
  Y3dScene_AddDefaultAnimStack(scene);
  // The key buttons act on selected nodes, so the model needs its selection mark and its place in
  // the scene before the click. The 1 marks the name as borrowed, which keeps the string literal
  // from being freed.
  auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  YObject_SetName(&model->Node.Header, (char *)"keyed", 1);
  model->Node.Selection = Y3DNODE_BRANCH_ROOT;
  Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
  // Children 1 to 5 of the header matrix are the key buttons, with translation first.
  XyWidget *translation = Child(matrix, 1);
  ASSERT_NE(translation, nullptr);
  // Lists the segment type of each key on the first channel's curve. The list stays empty unless
  // the stack has exactly one animation, so a click that started a second animation would fail the
  // comparison. The current stack must exist, hence the default stack added above.
  auto keyKinds = [&]() {
    std::vector<int> kinds;
    const Y3dAnimStack *stack = scene->CurrentAnimStack;
    if (stack->Animations_Count == 1 && stack->Animations[0]->Channels_Count > 0) {
      const Y3dSpline *curve =
          ((Y3dKeyFrameAnimationChannel *)stack->Animations[0]->Channels[0])->Curve;
      for (int64_t i = 0; curve && i < curve->NumOfCVs; i++)
        kinds.push_back(curve->CVs[i].SegmentType);
    }
    return kinds;
  };
  Y3dp_Prefs.CurrentFrame = 0;
  ClickWidget(translation);
  EXPECT_EQ(keyKinds(), std::vector<int>{Y3DSPLINE_BEZIER});
  ClickWidget(view->LinearToggleW);
  EXPECT_EQ(view->KeyInterpolation, 1);
  EXPECT_EQ(State(view->LinearToggleW), 1);
  EXPECT_EQ(State(view->BezierToggleW), 0) << "one of the two";
  // Moving from frame 0 to 30 makes the second click add a key of its own. The expected pair,
  // Bezier then linear, also shows that the toggle leaves the earlier key's kind alone.
  Y3dp_Prefs.CurrentFrame = 30;
  ClickWidget(translation);
  EXPECT_EQ(keyKinds(), (std::vector<int>{Y3DSPLINE_BEZIER, Y3DSPLINE_LINEAR}));
  ClickWidget(view->BezierToggleW);
  EXPECT_EQ(view->KeyInterpolation, 2);
  EXPECT_EQ(State(view->LinearToggleW), 0);

  // Not an application window, or none: nothing.
  _WindowHeaderGUI(nullptr);
  EXPECT_EQ(_DialogBoxGUI(nullptr), nullptr);
}

// Freeing the view frees the stack menu bar and leaves no pointer into it.
TEST_F(GuiAnimationHeader, FreeingTheViewDropsTheStackMenuWithItsBar)
{
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class);
  ShowWindows();
  BuildHeaders(_WindowHeaderGUI);
  Y3dAnimationView *view = View(a);
  // Both must exist before the free, or the null checks after it would prove nothing.
  ASSERT_NE(view->StackMenuBar, nullptr);
  ASSERT_NE(view->StackMenu, nullptr);
  _Free(&a->Window, &view->View);
  EXPECT_EQ(view->StackMenuBar, nullptr);
  EXPECT_EQ(view->StackMenu, nullptr);
  _Free(&a->Window, &view->View); // a second free finds nothing to free
}

TEST_F(GuiAnimationHeader, TheKeyButtonsNameWhatTheyKey)
{
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class);
  ShowWindows();
  BuildHeaders(_WindowHeaderGUI);
  XyWidget *matrix = View(a)->HeaderMatrixW;
  struct Button {
    const YClass *Class;
    const char *Resource, *Tip;
    // Copied by value, so the array must be filled while the icons are loaded.
    YpImage *Image;
  } buttons[] = {
      {&Y3dModel_class, "Translation.X", "Set keyframe for the translation of the selected Node(s)",
       _Image_KeyTranslation},
      {&Y3dModel_class, "Rotation.X", "Set keyframe for the rotation of the selected Node(s)",
       _Image_KeyRotation},
      {&Y3dModel_class, "Visible", "Set keyframe for the 'visible' state of the selected Node(s)",
       _Image_KeyModelVisible},
      {&Y3dObject_class.Core, "Visible",
       "Set keyframe for the 'visible' state of the selected Object(s)", _Image_KeyObjectVisible},
      {nullptr, nullptr, "Add keyframe to the selected curve(s) at the current time.", _Image_Key},
  };
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    XyWidget *button = Child(matrix, 1 + i);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->Object.Name, "KeyFrameBW");
    const auto *target = (const YResource *)_UserDataOf(button);
    if (buttons[i].Class) {
      ASSERT_NE(target, nullptr);
      EXPECT_STREQ(target->Name, buttons[i].Resource);
      // Both classes have a resource named "Visible", so the name alone can't tell the model's
      // button from the object's. The target must also lie inside the table of the expected class.
      EXPECT_GE(target, buttons[i].Class->Resources);
      EXPECT_LT(target, buttons[i].Class->Resources + buttons[i].Class->NumOfResources);
    } else {
      // The last button keys the selected curves and so carries no resource.
      EXPECT_EQ(target, nullptr);
    }
    YpImage *image = nullptr;
    const char *tip = nullptr;
    XyArg get[] = {{XyN(LabelImage), _W(&image)}, {XyN(TipString8), _W(&tip)}};
    Xy_GetValues(button, get, 2);
    EXPECT_EQ(image, buttons[i].Image);
    // The text is compared only when the button returns one.
    if (tip) {
      EXPECT_STREQ(tip, buttons[i].Tip);
    }
  }
}

TEST_F(GuiAnimationHeader, ThePageShowsAndSetsAutoFrame)
{
  Y3dpWindow *a = AddWindow("A", &Y3dPerspectiveView_class);
  Y3dpWindow *b = AddWindow("B", &Y3dPerspectiveView_class);
  ShowWindows();
  // The settings dialog shows the page of the view a window shows.
  for (Y3dpWindow *w : {a, b})
    ASSERT_EQ(Y3dWindow_ViewModeSetByClass(&w->Window, &Y3dAnimationView_class,
                                           &w->Window.CurrentView),
              0);
  EXPECT_EQ(View(a)->AutoFrame, 1);
  // The two windows start with different values, a on and b off, so that the page can be seen to
  // follow its window.
  View(b)->AutoFrame = 0;
  XyWidget *top = OpenSettingsPage(a, _DialogBoxGUI);
  ASSERT_NE(top, nullptr);
  XyWidget *toggle = Child(top, 0);
  ASSERT_NE(toggle, nullptr);
  EXPECT_STREQ(toggle->Object.Name, "Auto-frame");
  EXPECT_EQ(State(toggle), 1);
  ClickWidget(toggle);
  EXPECT_EQ(View(a)->AutoFrame, 0);
  EXPECT_EQ(View(b)->AutoFrame, 0);
  ClickWidget(toggle);
  EXPECT_EQ(View(a)->AutoFrame, 1);
  // The same page for the other window, showing its state.
  Y3dp_Active3DWindow = &b->Window.Header;
  // The same widget must come back, which also keeps the toggle pointer valid; only the state it
  // shows changes, from a's 1 to b's 0.
  EXPECT_EQ(_DialogBoxGUI(&b->Window), top);
  EXPECT_EQ(State(toggle), 0);
  ClickWidget(toggle);
  // Were the click still applied to a, b would stay 0 here.
  EXPECT_EQ(View(b)->AutoFrame, 1);
  EXPECT_EQ(View(a)->AutoFrame, 1);
}

} // namespace gui_animation_header_test
