// Scrolled windows on the test's server: which scroll bars show for a
// work size, their ranges, the offsets they keep, the work window moved
// inside the clip window, and the wheel action that finds the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/ContainerFixture.h"
#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guiscrolledwindow_test {

// A scrolled window of a class of its own: the wheel action passes it by.
XyManagerClassRec _Subclass = {
  .Core = {
    .Name = "TestScrolledWindow",
    .InstanceSize = sizeof(XyScrolledWindowWidget),
    .SuperClass = XyScrolledWindowWidget_class,
    .Resize = XyInheritResize,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = XyInheritQueryGeometry,
    .Redraw = XyInheritRedraw,
    .Realize = XyInheritRealize,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _XyInheritTranslations,
  },
  .Composite = {
    .GeometryManager = XyInheritGeometryManager,
    .ChangeManaged = XyInheritChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyConstraintHead),
  },
};

class GuiScrolledWindow : public GuiBoxTest {
protected:
  GuiScrolledWindow() : GuiBoxTest("GuiScrolledWindow") {}
  XyWidget *Window(std::vector<XyArg> args)
  {
    XyWidget *inner = XyScrolledWindow_New(box, "sw", args.data(), (uint32_t)args.size());
    XyWidget *w = XyIsSubclass(inner, XyClipWindowWidget_class) ? inner->Parent : inner;
    XyWidget_Manage(w);
    return w;
  }
  static XyScrolledWindowPart *Part(XyWidget *w)
  {
    return &((XyScrolledWindowWidget *)w)->Scrolled;
  }
  static XyScrollBarPart *Bar(XyWidget *bar) { return &((XyScrollBarWidget *)bar)->ScrollBar; }
  // Lays the window out at a size for a work size.
  static void LayOut(XyWidget *w, int32_t workW, int32_t workH, int32_t width, int32_t height)
  {
    Part(w)->WorkWidth = workW, Part(w)->WorkHeight = workH;
    ((XyManagerClassRec *)XyScrolledWindowWidget_class)->Constraint.Layout(w, width, height);
  }
};

TEST_F(GuiScrolledWindow, ScrollBarsShowWhenNeeded)
{
  struct Case {
    const char *what;
    uint8_t policyX, policyY;
    int32_t workW, workH;
    bool horizontal, vertical;
    int32_t visibleW, visibleH;
    int32_t maximumX, sliderX, maximumY, sliderY;
  } cases[] = {
      {"wide", 1, 1, 300, 200, true, false, 250, 235, 50, 250, 0, 0},
      {"wide, the bar makes it too high", 1, 1, 300, 240, true, true, 235, 235, 65, 235, 5, 235},
      {"fits", 1, 1, 100, 100, false, false, 250, 250, 0, 0, 0, 0},
      {"always shown", 0, 0, 100, 100, true, true, 235, 235, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    XyWidget *w = Window({{XyN(ScrollBarDisplayPolicyX), c.policyX},
                          {XyN(ScrollBarDisplayPolicyY), c.policyY}});
    XyScrolledWindowPart *s = Part(w);
    ASSERT_EQ(s->ScrollBarHeight, 15);
    ASSERT_EQ(s->ScrollBarWidth, 15);
    LayOut(w, c.workW, c.workH, 250, 250);
    EXPECT_EQ((bool)s->ScrollBarX->Managed, c.horizontal) << c.what;
    EXPECT_EQ((bool)s->ScrollBarY->Managed, c.vertical) << c.what;
    EXPECT_EQ(s->VisibleWidth, c.visibleW) << c.what;
    EXPECT_EQ(s->VisibleHeight, c.visibleH) << c.what;
    EXPECT_EQ(Bar(s->ScrollBarX)->Maximum, c.maximumX) << c.what;
    EXPECT_EQ(Bar(s->ScrollBarX)->SliderSize, c.sliderX) << c.what;
    EXPECT_EQ(Bar(s->ScrollBarY)->Maximum, c.maximumY) << c.what;
    EXPECT_EQ(Bar(s->ScrollBarY)->SliderSize, c.sliderY) << c.what;
    if (c.horizontal) {
      EXPECT_EQ(s->ScrollBarX->Y, 250 - 15) << c.what;
      EXPECT_EQ((int32_t)s->ScrollBarX->Width, c.vertical ? 235 : 250) << c.what;
    }
    XyWidget_Free(w);
  }
}

// The vertical bar's value is Maximum − y offset; the bars move the work
// window to (−x, −y); a smaller content clamps the offsets.
TEST_F(GuiScrolledWindow, OffsetsMoveTheWorkWindow)
{
  XyWidget *w = Window({});
  XyScrolledWindowPart *s = Part(w);
  XyWidget *work = XyWidget_ManagedNew("work", XySeparatorWidget_class, s->ClipWindow, nullptr, 0);
  ASSERT_EQ(s->WorkWindow, work);
  LayOut(w, 400, 500, 200, 200);
  XyWidget *h = s->ScrollBarX, *v = s->ScrollBarY;
  EXPECT_EQ(XyScrollBar_GetValue(v), Bar(v)->Maximum);
  XyScrollBar_SetValue(h, 20, 1);
  XyScrollBar_SetValue(v, Bar(v)->Maximum - 30, 1);
  EXPECT_EQ(s->OffsetX, 20);
  EXPECT_EQ(s->OffsetY, 30);
  EXPECT_EQ(work->X, -20);
  EXPECT_EQ(work->Y, -30);
  LayOut(w, 400, 500, 200, 200);
  EXPECT_EQ(XyScrollBar_GetValue(v), Bar(v)->Maximum - 30);
  LayOut(w, 100, 100, 200, 200);
  EXPECT_EQ(s->OffsetX, 0);
  EXPECT_EQ(s->OffsetY, 0);
  EXPECT_EQ(work->X, 0);
  EXPECT_EQ(work->Y, 0);
}

// A window resized by its parent keeps the places its layout gave: the
// toolkit hands the children their planned geometry once the layout is
// done, and again when one of them changes its size.
TEST_F(GuiScrolledWindow, ResizeKeepsTheLaidOutPlaces)
{
  XyWidget *w = Window({{XyN(ShadowThickness), 2}, {XyN(ScrollBarDisplayPolicyY), 0}});
  XyScrolledWindowPart *s = Part(w);
  XyWidget *work = XyWidget_ManagedNew("work", XySeparatorWidget_class, s->ClipWindow, nullptr, 0);
  Show();
  Xy_SetGeometry(w, 0, 0, 240, 160, 0);
  const int32_t vw = s->ScrollBarWidth;
  EXPECT_EQ(GeometryOf(s->ClipWindow), (Placement{2, 2, 236 - vw, 156}));
  EXPECT_EQ(GeometryOf(s->ScrollBarY), (Placement{238 - vw, 2, vw, 156}));
  EXPECT_EQ(GeometryOf(work), (Placement{0, 0, s->WorkWidth, s->WorkHeight}));
  XyWidget_Free(w);
}

TEST_F(GuiScrolledWindow, ClipWindowTakesOneChild)
{
  XyWidget *w = Window({});
  XyWidget *clip = Part(w)->ClipWindow;
  XyWidget_ManagedNew("first", XySeparatorWidget_class, clip, nullptr, 0);
  XyWidget *second = nullptr;
  const std::string printed = Printed([&] {
    second = XyWidget_New("second", XySeparatorWidget_class, clip, nullptr, 0);
  });
  EXPECT_NE(printed.find("Attempting to add more than one child ('second') to XyClipWindow "
                         "XyWidget 'ClipWindowW'"),
            std::string::npos)
      << printed;
  EXPECT_EQ(((XyCompositeWidget *)clip)->Composite.NumChildren, 1);
  // The refused widget is the caller's to free.
  XyWidget_Free(second);
  Drain();
}

// The wheel action scrolls the nearest ancestor of exactly the
// scrolled-window class; the widget itself does not count.
TEST_F(GuiScrolledWindow, WheelActionFindsTheScrolledWindow)
{
  XyWidget *w = Window({});
  XyScrolledWindowPart *s = Part(w);
  XyWidget *work = XyWidget_ManagedNew("work", XySeparatorWidget_class, s->ClipWindow, nullptr, 0);
  LayOut(w, 400, 500, 200, 200);
  XyArg increment = {XyN(ScrollWheelIncrement), 10};
  Xy_SetValues(s->ScrollBarY, &increment, 1);
  const int32_t top = XyScrollBar_GetValue(s->ScrollBarY);
  char down[] = "D", up[] = "U", other[] = "X";
  char *params[] = {down};
  uint32_t one = 1;
  XyA_ScrollWheel(work, nullptr, params, &one);
  EXPECT_EQ(XyScrollBar_GetValue(s->ScrollBarY), top - 10);
  EXPECT_EQ(s->OffsetY, 10);
  params[0] = other;
  XyA_ScrollWheel(work, nullptr, params, &one);
  params[0] = up;
  XyA_ScrollWheel(w, nullptr, params, &one);
  EXPECT_EQ(XyScrollBar_GetValue(s->ScrollBarY), top - 10);
  XyA_ScrollWheel(s->ClipWindow, nullptr, params, &one);
  EXPECT_EQ(XyScrollBar_GetValue(s->ScrollBarY), top);

  XyWidget *sub = XyWidget_ManagedNew("sub", &_Subclass.Core, box, nullptr, 0);
  XyScrolledWindowPart *t = Part(sub);
  ASSERT_TRUE(t->ClipWindow && t->ScrollBarY);
  XyWidget *inside = XyWidget_ManagedNew("inside", XySeparatorWidget_class, t->ClipWindow, nullptr, 0);
  LayOut(sub, 400, 500, 200, 200);
  Xy_SetValues(t->ScrollBarY, &increment, 1);
  const int32_t value = XyScrollBar_GetValue(t->ScrollBarY);
  XyA_ScrollWheel(inside, nullptr, params, &one);
  params[0] = down;
  XyA_ScrollWheel(inside, nullptr, params, &one);
  EXPECT_EQ(XyScrollBar_GetValue(t->ScrollBarY), value);
}

} // namespace guiscrolledwindow_test
