// The layout widget on the test's server: when its creator's preferred-size
// and layout functions are called, and with what, counted.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/ContainerFixture.h"
#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace guilayout_test {

struct Calls {
  int preferred = 0;
  std::vector<std::pair<int32_t, int32_t>> layouts;
  int32_t width = 80, height = 30;
};
Calls calls;

void _Preferred(XyWidget *w, XyWidgetGeometry *reply)
{
  calls.preferred++;
  reply->Width = (uint32_t)calls.width, reply->Height = (uint32_t)calls.height;
  reply->RequestMode = (reply->Width != w->Width ? (uint32_t)XYGEOMETRY_WIDTH : 0u) |
                       (reply->Height != w->Height ? (uint32_t)XYGEOMETRY_HEIGHT : 0u);
}

// Places every child at (3, 4), 10 x 5.
void _Layout(XyWidget *w, int32_t width, int32_t height)
{
  calls.layouts.push_back({width, height});
  XyCompositePart *list = &((XyCompositeWidget *)w)->Composite;
  for (int64_t i = 0; i < list->NumChildren; i++) {
    auto *h = (XyConstraintHead *)list->Children[i]->Constraints;
    h->X = 3, h->Y = 4, h->Width = 10, h->Height = 5;
  }
}

class GuiLayout : public GuiContainerTest {
protected:
  XyWidget *form = nullptr;
  GuiLayout() : GuiContainerTest("GuiLayout") {}
  void SetUp() override
  {
    GuiContainerTest::SetUp();
    calls = {};
    requests.clear();
    form = In(box, "form", &FormClass.Core, {{XyN(SizeX), 200}, {XyN(SizeY), 100}});
  }
  XyWidget *Layout(bool functions, std::vector<XyArg> args = {})
  {
    if (functions) {
      args.push_back({XyN(PreferredSizeFunc), P((void *)_Preferred)});
      args.push_back({XyN(LayoutFunc), P((void *)_Layout)});
    }
    return In(form, "layout", XyLayoutWidget_class, args);
  }
};

TEST_F(GuiLayout, WithoutFunctionsNothingMoves)
{
  XyWidget *l = Layout(false);
  EXPECT_EQ(GeometryOf(l).Width, 1);
  EXPECT_EQ(GeometryOf(l).Height, 1);
  Xy_SetGeometry(l, 0, 0, 50, 40, 0);
  XyWidgetGeometry reply{};
  reply.RequestMode = 0xFF;
  XyQueryGeometryProc query = XyLayoutWidget_class->QueryGeometry;
  EXPECT_EQ(query(l, nullptr, &reply), XyGeometryYES);
  EXPECT_EQ(reply.RequestMode, 0u);
  EXPECT_EQ(reply.Width, 50u);
  EXPECT_EQ(reply.Height, 40u);
  XyWidget *child = AddBlock(l, 20, 20, {{XyN(PositionX), 7}, {XyN(PositionY), 9}});
  EXPECT_EQ(GeometryOf(child), (Placement{7, 9, 20, 20}));
  // The realised size holds the frame.
  XyWidget *bare = Layout(false, {{XyN(ShadowThickness), 1}});
  XyWidget_Realize(bare);
  EXPECT_EQ(GeometryOf(bare).Width, 2 * (1 + 2));
  EXPECT_EQ(GeometryOf(bare).Height, 2 * (1 + 2));
}

TEST_F(GuiLayout, CreationAsksOnceAndLaysOutOnce)
{
  XyWidget *l = Layout(true);
  EXPECT_EQ(calls.preferred, 1);
  EXPECT_EQ(calls.layouts, (std::vector<std::pair<int32_t, int32_t>>{{80, 30}}));
  EXPECT_EQ(GeometryOf(l).Width, 80);
  EXPECT_EQ(GeometryOf(l).Height, 30);
}

TEST_F(GuiLayout, ManagingAChild)
{
  XyWidget *l = Layout(true);
  Show();
  // The wanted size is the current one: no request, a layout at once and
  // the child placed.
  calls = {};
  requests.clear();
  XyWidget *child = AddBlock(l, 20, 20);
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(calls.layouts, (std::vector<std::pair<int32_t, int32_t>>{{80, 30}}));
  EXPECT_EQ(GeometryOf(child), (Placement{3, 4, 10, 5}));
  // A new wanted size goes to the parent first, then the layout runs with
  // the size granted.
  calls = {};
  calls.width = 120;
  AddBlock(l, 20, 20);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Width, 120u);
  EXPECT_EQ(calls.layouts, (std::vector<std::pair<int32_t, int32_t>>{{120, 30}}));
  // A new size from the parent, and the update of the children on demand.
  calls = {};
  Xy_SetGeometry(l, 0, 0, 150, 60, 0);
  EXPECT_EQ(calls.layouts, (std::vector<std::pair<int32_t, int32_t>>{{150, 60}}));
  Xy_SetGeometry(child, 0, 0, 1, 1, 0);
  Xy_LayoutUpdateChildren(l);
  EXPECT_EQ(calls.layouts.back(), std::pair(150, 60));
  EXPECT_EQ(GeometryOf(child), (Placement{3, 4, 10, 5}));
  Xy_LayoutUpdateChildren(box);  // not a layout widget: nothing
  EXPECT_EQ(calls.layouts.size(), 2u);
}

} // namespace guilayout_test
