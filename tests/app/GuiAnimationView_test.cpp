// An Animation window under the test's X server: the curves of the current
// stack read back after a redraw in the colours of their kinds (plain,
// highlighted, under the pointer, without a target), the current-time
// marker one frame wide, the value labels of highlighted curves only, and
// the redraw skipped when nothing it shows changed; the point pick through
// the view's selection pass (the item of each hit, the pick square's
// corner); the order of the pick items; and the bounding box of the curves.
#include "app/AppWindowFixture.h"

#include <math.h>
#include <stdlib.h>

#include <vector>

#include "../../app/curves/AnimationViewInternal.h"
#include "y3d/Animation.h"
#include "y3d/Camera.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "yapp/Picking.h"
#include "ycore/Object.h"
#include "ycore/Result.h"
#include "ygl/Display.h"
#include "yrender/Rendering.h"

namespace gui_animation_view_test {

using namespace y3d_animation;

bool _Near(uint32_t a, uint32_t b, int tolerance)
{
  for (int shift : {0, 8, 16})
    if (abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

uint32_t _RGB(int r, int g, int b) { return (uint32_t)(r << 16 | g << 8 | b); }

// The packed channel colour of (r, g, b), opaque.
uint32_t _Packed(int r, int g, int b) { return 0xFF000000u | (uint32_t)(b << 16 | g << 8 | r); }

// One key-frame animation "Anim" in the scene's stack with three flat
// curves of straight segments from time 0 to 2: "X" at value 1 of an
// unselected model, "Y" at value -1 of a selected model, and a curve
// without a target or name at value 0. The camera shows 15 pixels a unit,
// time 0 in column 60 and value 0 in row 37 (pixel centres), clear of the
// axes' labels at the lower left.
class GuiAnimationView : public apptest::GuiAppWindowTest {
protected:
  GuiAnimationView() : GuiAppWindowTest("GuiAnimationView") {}

  Y3dpWindow *Window = nullptr;
  Y3dCamera *Camera = nullptr;
  Y3dModel *CameraModel = nullptr;
  Y3dAnimation *Anim = nullptr;
  Y3dModel *Plain = nullptr, *Selected = nullptr;
  Y3dKeyFrameAnimationChannel *X = nullptr, *Y = nullptr, *Free = nullptr;
  std::vector<Y3dItem> Items;

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dp_Prefs.GL_antialiasing = 1;
    Y3dp_Prefs.LineWidthSplines = 1;
    Y3dp_Prefs.LineWidthSelectedSplines = 1;
    Y3dp_Prefs.PickBoxSize = 9;
    // Two frames a second: the marker is half a second wide.
    Y3dp_Prefs.FramesPerSecond = 2;
    Y3dp_Prefs.CurrentFrame = 2;
    Y3d_RenderingInit();
    if (!Y3dKeyFrameAnimation_class)
      Y3d_AddBuiltInAnimationClasses();
    ASSERT_NE(Y3dKeyFrameAnimation_class, nullptr);
    // Shown first with a view the fixture counts the draws of.
    Window = ShowViewWindow("animation", &Y3dAnimationView_class, &Camera, &CameraModel);
    ASSERT_NE(Window, nullptr);
    Camera->ZNr = 1;
    Camera->ZFr = 2000;
    Camera->Mag[0] = Camera->Mag[1] = 0.25f;
    Y3dMatrix_LoadIdentity(CameraModel->Node.GlobalMatrix);
    CameraModel->Node.GlobalMatrix[12] = -1 / 30.0f;
    CameraModel->Node.GlobalMatrix[13] = -1 / 30.0f - 2 / 15.0f;
    CameraModel->Node.GlobalMatrix[14] = 1000;

    Y3dScene_AddDefaultAnimStack(scene);
    ASSERT_NE(scene->CurrentAnimStack, nullptr);
    Anim = Y3dAnimStack_AnimationAdd(scene->CurrentAnimStack, Y3dKeyFrameAnimation_class);
    ASSERT_NE(Anim, nullptr);
    YObject_SetName(&Anim->Header, (char *)"Anim", 1);
    Plain = NewModel("plain");
    Selected = NewModel("selected");
    Selected->Node.Selection = Y3DNODE_SELECTED;
    X = Channel("X", _Packed(200, 100, 0), &Plain->Node.Header, 1);
    Y = Channel("Y", _Packed(0, 60, 80), &Selected->Node.Header, -1);
    Free = Channel(nullptr, _Packed(0, 0, 0), nullptr, 0);
    Items.resize((size_t)Y3dp_PickBufferSize);
  }
  void TearDown() override
  {
    _ClassFree();
    GuiAppWindowTest::TearDown();
  }

  Y3dModel *NewModel(const char *name)
  {
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, (char *)name, 1);
    Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    return model;
  }
  Y3dKeyFrameAnimationChannel *Channel(const char *name, uint32_t color, YObject *target,
                                       float value)
  {
    auto *channel = (Y3dKeyFrameAnimationChannel *)Y3dKeyframeAmination_AddChannel(
        Anim, name, color, target, target, nullptr, 0, 0);
    for (double t : {0.0, 2.0})
      Y3dAnimationChannel_AddKeyFrame(&channel->Channel, Y3DSPLINE_LINEAR, 1, t, 0.01, value, 0);
    return channel;
  }

  // The window pixel of a time and value.
  static int PX(float t) { return (int)floorf(60.5f + 15 * t); }
  static int PY(float v) { return (int)floorf(37.5f - 15 * v); }

  std::vector<uint32_t> Redraw()
  {
    EXPECT_EQ(Y3dWindow_Redraw(&Window->Window, scene, Y3DCHANGE_ANIMATION, 0, 1), 0);
    return Read(Window->GLXDrawable, 0, 0, kWidth, kHeight);
  }
  static uint32_t At(const std::vector<uint32_t> &picture, int x, int y)
  {
    return picture[(size_t)(y * kWidth + x)];
  }
  // How many pixels near the colour lie in the rows y0 to y1 and the
  // columns x0 to x1.
  static int Count(const std::vector<uint32_t> &picture, uint32_t color, int x0, int y0, int x1,
                   int y1, int tolerance = 12)
  {
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(kHeight - 1, y1); y++)
      for (int x = std::max(0, x0); x <= std::min(kWidth - 1, x1); x++)
        n += _Near(At(picture, x, y), color, tolerance);
    return n;
  }
  // The picked items at the window pixel (x, y).
  int32_t Pick(int x, int y, uint32_t mode = 256)
  {
    return _M_WindowPointPickItems(&Window->Window, scene, mode, Items.data(), x, y);
  }
};

TEST_F(GuiAnimationView, CurvesTakeTheColoursOfTheirKinds)
{
  const std::vector<uint32_t> picture = Redraw();
  const int mid = PX(0.5f);
  // X, of an unselected model: the wire colour.
  EXPECT_TRUE(_Near(At(picture, mid, PY(1)), _RGB(0x20, 0x20, 0x50), 6))
      << std::hex << At(picture, mid, PY(1));
  // Y, of a selected model: its own colour 1.4 times.
  EXPECT_TRUE(_Near(At(picture, mid, PY(-1)), _RGB(0, 84, 112), 6))
      << std::hex << At(picture, mid, PY(-1));
  // Without a target: grey.
  EXPECT_TRUE(_Near(At(picture, mid, PY(0)), _RGB(128, 128, 128), 6))
      << std::hex << At(picture, mid, PY(0));
  // Y shows its keys as points around them; X does not.
  const uint32_t background = At(picture, 2, 2);
  for (float t : {0.0f, 2.0f}) {
    EXPECT_NE(At(picture, PX(t), PY(-1) - 1), background) << t;
    EXPECT_FALSE(_Near(At(picture, PX(t), PY(-1) - 1), _RGB(0, 84, 112), 6)) << t;
    EXPECT_EQ(At(picture, PX(t), PY(1) - 1), background) << t;
  }

  // Under the pointer: the highlighted curve three times its colour, the
  // plain one twice the wire colour.
  ((Y3dObject *)Y->Curve)->Highlight = 1;
  ((Y3dObject *)X->Curve)->Highlight = 1;
  const std::vector<uint32_t> lit = Redraw();
  EXPECT_TRUE(_Near(At(lit, mid, PY(-1)), _RGB(0, 180, 240), 6)) << std::hex << At(lit, mid, PY(-1));
  EXPECT_TRUE(_Near(At(lit, mid, PY(1)), _RGB(0x40, 0x40, 0xA0), 6)) << std::hex << At(lit, mid, PY(1));

  // Selected as a whole, the animation highlights X too.
  ((Y3dObject *)X->Curve)->Highlight = 0;
  Anim->SelectionMode = 2;
  const std::vector<uint32_t> whole = Redraw();
  EXPECT_TRUE(_Near(At(whole, mid, PY(1)), _RGB(255, 140, 0), 6)) << std::hex << At(whole, mid, PY(1));
}

TEST_F(GuiAnimationView, TheMarkerIsOneFrameWideAtTheCurrentTime)
{
  // Frame 2 at 2 frames a second: from 1 s to 1.5 s, columns 75 to 82.
  const std::vector<uint32_t> picture = Redraw();
  const uint32_t background = At(picture, PX(3), 5);
  const uint32_t inside = At(picture, PX(1.25f), 5);
  EXPECT_GT((int)(inside & 0xFF), (int)(background & 0xFF) + 20) << std::hex << inside;
  EXPECT_LT((int)(inside >> 16), (int)(background >> 16)) << std::hex << inside;
  EXPECT_EQ(At(picture, PX(0.75f), 5), background);
  EXPECT_EQ(At(picture, PX(1.75f), 5), background);
  // Over the whole height, over the curves.
  EXPECT_EQ(At(picture, PX(1.25f), PY(0.5f)), inside);
  EXPECT_EQ(At(picture, PX(1.25f), kHeight - 1), inside);
  EXPECT_NE(At(picture, PX(1.25f), PY(1)), At(picture, PX(0.5f), PY(1)));
}

TEST_F(GuiAnimationView, OnlyHighlightedCurvesOfTwoOrMoreKeysAreLabelled)
{
  // The label colour is the channel colour 0.55 times; a label starts at
  // the current time and its value.
  auto labelPixels = [&](const std::vector<uint32_t> &picture, float value, uint32_t color) {
    return Count(picture, color, PX(1), PY(value) - 14, kWidth - 1, PY(value) + 2, 10);
  };
  Y->Color[0] = 0, Y->Color[1] = 200, Y->Color[2] = 0;
  X->Color[0] = 200, X->Color[1] = 0, X->Color[2] = 0;
  std::vector<uint32_t> picture = Redraw();
  EXPECT_GT(labelPixels(picture, -1, _RGB(0, 110, 0)), 3);
  EXPECT_EQ(labelPixels(picture, 1, _RGB(110, 0, 0)), 0) << "X is not highlighted";
  // One key: no label.
  Y->Curve->NumOfCVs = 1;
  picture = Redraw();
  Y->Curve->NumOfCVs = 2;
  EXPECT_EQ(labelPixels(picture, -1, _RGB(0, 110, 0)), 0);
}

TEST_F(GuiAnimationView, NothingToDrawWithoutAShownChange)
{
  Y3dDrawContext dc = Y3dp_NormalDrawContext;
  dc.SSAAFactor = 1;
  auto draw = [&](uint32_t flags, uint32_t reasons) {
    return Y3dAnimationView_class.DrawScene(&Window->Window, &dc, scene, Camera, CameraModel, flags,
                                            reasons);
  };
  Y3dWindow_GLMakeCurrent(&Window->Window);
  EXPECT_EQ(draw(0, 0), YRES_NOTHING_TO_DO);
  EXPECT_EQ(draw(~0x2C00008Au, 1), YRES_NOTHING_TO_DO);
  for (uint32_t bit : {0x2u, 0x8u, 0x80u, 0x4000000u, 0x8000000u, 0x20000000u})
    EXPECT_EQ(draw(bit, 0), 0) << std::hex << bit;
  EXPECT_EQ(draw(0, 2), 0);
}

TEST_F(GuiAnimationView, ThePickNamesCurvesSegmentsAndKeys)
{
  Redraw();
  // On X (not highlighted): the curve as a whole.
  ASSERT_GE(Pick(PX(1), PY(1)), 1);
  EXPECT_EQ(Items[0].type, 0u);
  EXPECT_EQ(Items[0].object, (Y3dObject *)X->Curve);
  EXPECT_EQ(Items[0].model, nullptr);
  EXPECT_EQ(Items[0].animation, Anim);
  EXPECT_EQ(Items[0].channel, X);
  // On Y (highlighted), between its keys: a segment; on its key: the key,
  // before the segments around it.
  ASSERT_GE(Pick(PX(1), PY(-1)), 1);
  EXPECT_EQ(Items[0].type, (uint32_t)Y3DITEM_SPLINE_SEGMENT);
  EXPECT_EQ(Items[0].channel, Y);
  const int32_t n = Pick(PX(2), PY(-1));
  ASSERT_GE(n, 2);
  EXPECT_EQ(Items[0].type, (uint32_t)Y3DITEM_SPLINE_CV);
  EXPECT_EQ(Items[0].pointIndex, 1);
  EXPECT_EQ(Items[0].word, &Y->Curve->CVs[1]);
  EXPECT_EQ(Items[1].type, (uint32_t)Y3DITEM_SPLINE_SEGMENT);
  // Nothing there.
  EXPECT_EQ(Pick(PX(3.5f), PY(-2)), 0);
  // The handles of a Bezier key, one unit to either side and up.
  Y3dSplineCV &key = Y->Curve->CVs[1];
  key.SegmentType = Y3DSPLINE_BEZIER;
  Y->Curve->CVs[0].SegmentType = Y3DSPLINE_BEZIER;
  key.PrevHandle[0] = 1, key.PrevHandle[1] = 0;
  key.NextHandle[0] = 3, key.NextHandle[1] = 0;
  for (auto [t, type] : {std::pair{1.0f, (uint32_t)Y3DITEM_TANGENT_PREVIOUS},
                         std::pair{3.0f, (uint32_t)Y3DITEM_TANGENT_NEXT}}) {
    SCOPED_TRACE(t);
    const int32_t count = Pick(PX(t), PY(0));
    bool found = false;
    for (int32_t i = 0; i < count; i++)
      found |= Items[(size_t)i].type == type && Items[(size_t)i].pointIndex == 1;
    EXPECT_TRUE(found);
  }
}

TEST_F(GuiAnimationView, ThePickSquareHasItsCornerByTheAperture)
{
  Redraw();
  // X runs through row PY(1). An aperture of 9 covers the rows y - 4 to
  // y + 4, one of -9 the rows y - 5 to y + 3, one of 0 the row y alone.
  struct Case {
    int32_t Aperture, Offset;
    bool Hit;
  } cases[] = {{9, -4, true},  {9, 4, true},   {9, 5, false},  {-9, 5, true},
               {-9, -3, true}, {-9, -4, false}, {0, 0, true},  {0, 1, false},
               {1, 0, true},   {-1, 1, true},   {-1, 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Aperture << " at " << c.Offset);
    Y3dp_Prefs.PickBoxSize = c.Aperture;
    EXPECT_EQ(Pick(PX(1), PY(1) + c.Offset) > 0, c.Hit);
  }
}

TEST_F(GuiAnimationView, ThePickNeedsABufferAndAReadyWindow)
{
  Redraw();
  const int32_t saved = Y3dp_PickBufferSize;
  Y3dp_PickBufferSize = 0;
  EXPECT_EQ(Pick(PX(1), PY(1)), YRES_NOTHING_TO_DO);
  Y3dp_PickBufferSize = saved;
  const uint16_t flags = Window->Window.SetUpFlags;
  Window->Window.SetUpFlags &= ~Y3DWINDOW_BUILT;
  EXPECT_EQ(Pick(PX(1), PY(1)), 0);
  Window->Window.SetUpFlags = flags;
  // Another stack is current: the names point to nothing.
  Y3dAnimStack *other = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
  Y3dAnimStack *kept = scene->CurrentAnimStack;
  scene->CurrentAnimStack = other;
  EXPECT_EQ(Pick(PX(1), PY(1)), 0);
  scene->CurrentAnimStack = kept;
  _Y_Delete(&other->Header);
  EXPECT_EQ(_M_WindowPointPickItems(nullptr, scene, 256, Items.data(), 0, 0), 0);
}

// The order of the pick items: a key before a segment when the segment's
// far depth is within 5 of the key's near depth or behind it; otherwise the
// nearer first, and items of equal depth keep their places.
TEST(AnimationViewItems, KeysWinOverTheSegmentsAroundThem)
{
  Y3dObject *curve = (Y3dObject *)YObject_New(&Y3dSpline_class.Core);
  auto item = [&](uint32_t type, uint32_t nearDepth, uint32_t farDepth, bool object = true) {
    Y3dItem i = {};
    i.type = type, i.nearDepth = nearDepth, i.farDepth = farDepth;
    i.object = object ? curve : nullptr;
    return i;
  };
  const uint32_t SEG = Y3DITEM_SPLINE_SEGMENT, CV = Y3DITEM_SPLINE_CV;
  struct Case {
    const char *Name;
    Y3dItem A, B;
    int Order; // < 0: A first
  } cases[] = {
      {"segment within 5 in front", item(SEG, 90, 100), item(CV, 104, 104), 1},
      {"segment within 5 behind", item(SEG, 90, 100), item(CV, 96, 96), 1},
      {"segment behind the key", item(SEG, 300, 400), item(CV, 200, 200), 1},
      {"segment far in front", item(SEG, 10, 50), item(CV, 100, 100), -1},
      {"a difference of 5 is not within", item(SEG, 10, 95), item(CV, 100, 100), -1},
      {"the most negative difference is far", item(SEG, 0, 0), item(CV, 0x80000000u, 0x80000000u),
       -1},
      {"a tangent handle by depth", item(SEG, 10, 100), item(Y3DITEM_TANGENT_NEXT, 102, 102), -1},
      {"two segments by depth", item(SEG, 10, 100), item(SEG, 5, 100), 1},
      {"without an object by depth", item(SEG, 10, 100, false), item(CV, 102, 102), -1},
      {"equal depths", item(0, 7, 9), item(CV, 7, 7), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const int ab = y3d_animation::_ItemZCompare(&c.A, &c.B);
    const int ba = y3d_animation::_ItemZCompare(&c.B, &c.A);
    EXPECT_EQ((ab > 0) - (ab < 0), c.Order);
    // A strict order: the two ways round disagree, and no item sorts
    // before itself.
    EXPECT_EQ((ab > 0) - (ab < 0), -((ba > 0) - (ba < 0)));
    EXPECT_EQ(y3d_animation::_ItemZCompare(&c.A, &c.A), 0);
  }
  // Sorted: the key before the segments in front of it, the far segment
  // before both, equal items in their places.
  std::vector<Y3dItem> items = {item(SEG, 90, 100), item(SEG, 20, 30), item(CV, 103, 103),
                                item(0, 500, 500), item(SEG, 500, 500)};
  Y3dItems_Sort(items.data(), (int64_t)items.size(), y3d_animation::_ItemZCompare);
  const uint32_t order[][2] = {{SEG, 20}, {CV, 103}, {SEG, 90}, {0, 500}, {SEG, 500}};
  for (size_t i = 0; i < items.size(); i++) {
    EXPECT_EQ(items[i].type, order[i][0]) << i;
    EXPECT_EQ(items[i].nearDepth, order[i][1]) << i;
  }
  _Y_Delete(&curve->Header);
}

TEST_F(GuiAnimationView, TheSelectionBoxHoldsTheChosenCurves)
{
  float box[6] = {-7, -7, -7, -7, -7, -7};
  // Every curve: times 0 to 2, values -1 to 1.
  EXPECT_EQ(_SelectionBBox(scene, 15, box), 3);
  const float all[6] = {0, -1, 0, 2, 1, 0};
  for (int k = 0; k < 6; k++)
    EXPECT_FLOAT_EQ(box[k], all[k]) << k;
  // The highlighted ones: Y alone, then Y and the selected curve X.
  EXPECT_EQ(_SelectionBBox(scene, 0, box), 1);
  EXPECT_FLOAT_EQ(box[1], -1);
  EXPECT_FLOAT_EQ(box[4], -1);
  ((Y3dObject *)X->Curve)->Selection = 1;
  EXPECT_EQ(_SelectionBBox(scene, 1, box), 2);
  EXPECT_FLOAT_EQ(box[4], 1);
  // Nothing chosen, no stack, or no animation: the box stays.
  ((Y3dObject *)X->Curve)->Selection = 0;
  Selected->Node.Selection = 0;
  float kept[6] = {5, 5, 5, 5, 5, 5};
  EXPECT_EQ(_SelectionBBox(scene, 0, kept), 0);
  Y3dAnimStack *stack = scene->CurrentAnimStack;
  scene->CurrentAnimStack = nullptr;
  EXPECT_EQ(_SelectionBBox(scene, 15, kept), 0);
  scene->CurrentAnimStack = stack;
  Y3dAnimStack *empty = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
  scene->CurrentAnimStack = empty;
  EXPECT_EQ(_SelectionBBox(scene, 15, kept), 0);
  scene->CurrentAnimStack = stack;
  _Y_Delete(&empty->Header);
  for (float v : kept)
    EXPECT_EQ(v, 5);
}

} // namespace gui_animation_view_test
