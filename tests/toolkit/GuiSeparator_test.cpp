// Separators on the test's server: the dark and light bands read back as X
// pixels of the background's shades, margins, cut bands, the policies that
// do not draw, and the preferred size.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guiseparator_test {

// Expected colours are worked out from the background the box hands down instead of being written
// in as pixel values, so the tests follow whatever colour the box has.
class GuiSeparator : public GuiBoxTest {
protected:
  GuiSeparator() : GuiBoxTest("GuiSeparator") {}
  // Expected rows (or columns) across the line: 'b' background, 'd' dark,
  // 'l' light.
  std::vector<uint32_t> Expected(const std::string &bands)
  {
    const YcRGBAiColor bg = *Xy_InheritBackgroundColor(box);
    YcRGBAiColor dark, light;
    Yc_GainRGBAi(&bg, &dark, XyBottomShadowFactor);
    Yc_GainRGBAi(&bg, &light, XyTopShadowFactor);
    std::vector<uint32_t> out;
    // One letter stands for one pixel, and a letter other than 'd' or 'l' counts as background.
    // The length matters too: the vectors are compared whole, so a string must have as many
    // letters as pixels are read back.
    for (char c : bands)
      out.push_back(Pixel(c == 'd' ? dark : c == 'l' ? light : bg));
    return out;
  }
};

TEST_F(GuiSeparator, DarkBandHalfTheThicknessThenLight)
{
  struct Case {
    // The dark band takes thickness / 2 rounded down and the light band takes the rest: 3 gives
    // one dark and two light, 1 gives no dark at all. In the last case a margin of 3 and a
    // thickness of 4 meet a size of 5, so dark falls on 3 and 4 and light would begin at 5,
    // outside the widget.
    int orientation, thickness, margin, size;
    const char *bands;
  } cases[] = {
      {XYSEPARATOR_HORIZONTAL, 2, 0, 6, "dlbbbb"},
      {XYSEPARATOR_HORIZONTAL, 3, 0, 6, "dllbbb"},
      {XYSEPARATOR_HORIZONTAL, 1, 0, 6, "lbbbbb"},
      {XYSEPARATOR_HORIZONTAL, 2, 2, 6, "bbdlbb"},
      {XYSEPARATOR_VERTICAL, 2, 1, 5, "bdlbb"},
      {XYSEPARATOR_VERTICAL, 4, 0, 5, "ddllb"},
      // Margin and thickness beyond the size: only the bands that fit.
      {XYSEPARATOR_HORIZONTAL, 4, 3, 5, "bbbdd"},
  };
  for (const Case &c : cases) {
    const bool vertical = c.orientation == XYSEPARATOR_VERTICAL;
    XyWidget *s = Add("line", XySeparatorWidget_class,
                      {{XyN(Orientation), (uint64_t)c.orientation},
                       {XyN(ShadowThickness), (uint64_t)c.thickness},
                       {vertical ? XyN(MarginLeft) : XyN(MarginTop), (uint64_t)c.margin}});
    // Sized after creation: Init sets the separator's own extent.
    Xy_SetSize(s, vertical ? (uint32_t)c.size : 30, vertical ? 30 : (uint32_t)c.size, 0);
    Show();
    Redraw(s);
    std::vector<uint32_t> got = vertical ? Read(XyX_Window(s), 0, 10, c.size, 1)
                                         : Read(XyX_Window(s), 10, 0, 1, c.size);
    EXPECT_EQ(got, Expected(c.bands)) << "orientation " << c.orientation << " thickness "
                                      << c.thickness << " margin " << c.margin;
    // Freed inside the loop, so that the next case does not share the box with this separator.
    XyWidget_Free(s);
  }
}

TEST_F(GuiSeparator, OnlyWindowAndDirectPoliciesDraw)
{
  for (int policy : {XyRedrawCACHE_BEFORE_DRAW, XyRedrawCACHE_ALL}) {
    XyWidget *s = Add("line", XySeparatorWidget_class, {{XyN(RedrawPolicy), (uint64_t)policy}});
    Xy_SetSize(s, 30, 4, 0);
    // Showing and redrawing both happen inside the capture, since either may be what prints the
    // notice.
    std::string out = Printed([&] {
      Show();
      Redraw(s);
    });
    EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos) << out;
    EXPECT_NE(out.find("RedrawPolicy " + std::to_string(policy)), std::string::npos) << out;
    XyWidget_Free(s);
  }
}

// The line's own extent (thickness across, 1 along) plus the margins.
TEST_F(GuiSeparator, PreferredSize)
{
  struct Case {
    // Left and right margins are 1 and 2, and MarginSizeX 2 counts on both sides as 4, making 7;
    // top and bottom make 5 + 6 + 7 = 18. Horizontal is therefore 8 by 21 and vertical 10 by 19.
    // Orientation 7 is neither, so no line extent is added and 7 by 18 remains.
    int orientation;
    uint32_t width, height;
  } cases[] = {{XYSEPARATOR_HORIZONTAL, 1 + 1 + 4 + 2, 3 + 5 + 6 + 7},
               {XYSEPARATOR_VERTICAL, 3 + 1 + 4 + 2, 1 + 5 + 6 + 7},
               {7, 1 + 4 + 2, 5 + 6 + 7}};
  for (const Case &c : cases) {
    XyWidget *s = Add("line", XySeparatorWidget_class,
                      {{XyN(Orientation), (uint64_t)c.orientation},
                       {XyN(ShadowThickness), 3},
                       {XyN(MarginLeft), 1},
                       {XyN(MarginSizeX), 2},
                       {XyN(MarginRight), 2},
                       {XyN(MarginTop), 5},
                       {XyN(MarginSizeY), 3},
                       {XyN(MarginBottom), 7}});
    XyWidgetGeometry preferred = {};
    EXPECT_EQ(XySeparatorWidget_class->QueryGeometry(s, nullptr, &preferred), 0);
    EXPECT_EQ(preferred.Width, c.width) << "orientation " << c.orientation;
    EXPECT_EQ(preferred.Height, c.height) << "orientation " << c.orientation;
    // A request bit is expected only where the preferred size differs from the current one. Other
    // bits are masked out and not checked.
    EXPECT_EQ(preferred.RequestMode & (XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT),
              (uint32_t)((preferred.Width != s->Width ? XYGEOMETRY_WIDTH : 0) |
                         (preferred.Height != s->Height ? XYGEOMETRY_HEIGHT : 0)));
    XyWidget_Free(s);
  }
}

TEST(Separator, DeferredRecordIsTheHeaderAlone)
{
  EXPECT_STREQ(XyDSeparator_class.Name, "XyDSeparator");
  EXPECT_EQ(XyDSeparator_class.SuperClass, &_XyDWidget_class);
  EXPECT_EQ(XyDSeparator_class.InstanceSize, (int64_t)sizeof(XyDWidget));
}

} // namespace guiseparator_test
