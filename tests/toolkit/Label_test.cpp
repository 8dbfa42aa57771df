// What the label part and the arrow button compute without an X server:
// image boxes from the size pointers, the arrangement of string and image,
// the picture of a label without a window, and the arrow's box inside its
// face.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace label_test {

TEST(LabelPart, ImageBoxFollowsTheSizePointers)
{
  struct Case {
    int64_t w, h;
    int32_t x, y; // 0: pointer unset
    int32_t width, height;
  } cases[] = {
      {100, 50, 0, 0, 100, 50}, // the image's own size
      {100, 50, 40, 30, 40, 30}, // both given
      {100, 50, 40, 0, 40, 20},  // height follows
      {100, 50, 0, 10, 20, 10},  // width follows
      {3, 7, 2, 0, 2, 4},        // 7 x (2 / 3) = 4.67, truncated
      {7, 3, 0, 2, 4, 2},
      {0, 5, 0, 4, 0, 4},        // an empty image gives 0, not a division fault
  };
  for (const Case &c : cases) {
    int32_t x = c.x, y = c.y, box[2];
    _Xy_ImageGetScaledSize(c.w, c.h, c.x ? &x : nullptr, c.y ? &y : nullptr, box);
    EXPECT_EQ(box[0], c.width) << c.w << "x" << c.h << " " << c.x << "," << c.y;
    EXPECT_EQ(box[1], c.height) << c.w << "x" << c.h << " " << c.x << "," << c.y;
  }
}

// String 40 x 12 with offset 3, image box 16 x 16, spacings 2 and 4.
TEST(LabelPart, StringAndImageArrangedByLabelType)
{
  struct Case {
    uint8_t type;
    int32_t contentW, contentH, stringX, stringY, imageX, imageY;
  } cases[] = {
      {0, 40, 12, 0, 3, 0, 0},
      {1, 16, 16, 0, 3, 0, 0},
      {2, 7, 9, 0, 3, 0, 0},  // the content box keeps its size
      {3, 58, 16, 0, 2 + 3, 42, 0},
      {4, 58, 16, 18, 2 + 3, 0, 0},
      {5, 40, 32, 0, 3, 12, 16},
      {6, 40, 32, 0, 16 + 4 + 3, 12, 0},
      {9, 7, 9, 0, 3, 0, 0},  // as 2
  };
  for (const Case &c : cases) {
    XyLabelContents contents;
    _XyLabel_Default(&contents);
    contents.LabelType = c.type;
    contents.StringWidth = 40, contents.StringHeight = 12, contents.StringOffset = 3;
    contents.ImageWidth = 16, contents.ImageHeight = 16;
    contents.SpacingX = 2, contents.SpacingY = 4;
    contents.ContentWidth = 7, contents.ContentHeight = 9;
    _XyLabel_LayoutStringAndImage(&contents);
    EXPECT_EQ(contents.ContentWidth, c.contentW) << "type " << (int)c.type;
    EXPECT_EQ(contents.ContentHeight, c.contentH) << "type " << (int)c.type;
    EXPECT_EQ(contents.StringX, c.stringX) << "type " << (int)c.type;
    EXPECT_EQ(contents.StringY, c.stringY) << "type " << (int)c.type;
    EXPECT_EQ(contents.ImageX, c.imageX) << "type " << (int)c.type;
    EXPECT_EQ(contents.ImageY, c.imageY) << "type " << (int)c.type;
  }
}

TEST(LabelPart, DefaultContents)
{
  XyLabelContents c;
  _XyLabel_Default(&c);
  EXPECT_EQ(c.Foreground.SharedPtr, &Xy_ForegroundRGBAiColor);
  EXPECT_EQ(c.ImageChangeStamp, -1);
  EXPECT_EQ(c.ImageBlendMode, 2);
  EXPECT_EQ(c.StringAntiAliasing, 1);
  EXPECT_EQ(c.LabelType, 0);
  _XyLabel_FreeContents(&c); // nothing to free
}

// Under policy 1 the core shows nothing a picture returns: a label that
// cannot show its picture itself (no X window record, in an OpenGL shell)
// keeps no reference to its image and no image of its own.
class LabelPicture : public ToolkitTest {};

TEST_F(LabelPicture, WithoutAWindowRecordKeepsNothing)
{
  XyArg api = {XyN(GraphicsAPI), (uint64_t)(uintptr_t)YpAPI_OpenGL};
  XyWidget *shell = XyAppShell_New(&app, "gl", "GL", &RootClass.Core, nullptr, &api, 1);
  ASSERT_NE(shell, nullptr);
  YpImage *image = YpImage_New(30, 20, YpPIXEL_RGB, 3, YRESTYPE_UINT8, 1);
  image->Header.RefCnt++;
  XyArg covered[] = {{XyN(SizeX), 30},
                     {XyN(SizeY), 20},
                     {XyN(RedrawPolicy), XyRedrawALL},
                     {XyN(LabelType), XYLABEL_IMAGE},
                     {XyN(LabelImage), (uint64_t)(uintptr_t)image}};
  XyWidget *pictured = XyWidget_New("pictured", XyLabelWidget_class, shell, covered, 5);
  XyArg plain[] = {{XyN(SizeX), 30}, {XyN(SizeY), 20}, {XyN(RedrawPolicy), XyRedrawALL}};
  XyWidget *drawn = XyWidget_New("drawn", XyLabelWidget_class, shell, plain, 3);
  ASSERT_EQ(pictured->WindowRecord, nullptr);
  const int32_t references = image->Header.RefCnt;
  for (XyWidget *w : {pictured, drawn}) {
    w->UpdateFlags |= XYUPDATE_REDRAW;
    XyLabelWidget_class->Redraw(w, nullptr);
  }
  EXPECT_EQ(image->Header.RefCnt, references);
  XyWidget_Free(shell);
  _Y_Delete(&image->Header);
}

// Face W x H, frame (gap + shadow) and margins; the box is x, y, w, h.
TEST(ArrowButton, ArrowBoxInsideTheFace)
{
  struct Case {
    int32_t W, H, frame, margin, direction, aspect;
    bool drawn;
    int32_t box[4];
  } cases[] = {
      {16, 16, 3, 2, 1, 720, false, {}},         // room 6: (6 - 1) / 2 = 2
      {18, 18, 3, 2, 1, 720, true, {7, 5, 5, 8}}, // room 8; W - 5 odd: one right
      {18, 18, 3, 2, 0, 720, true, {6, 5, 5, 8}}, // left: (18 - 5) / 2
      {30, 30, 3, 2, 3, 720, true, {5, 8, 20, 14}},
      {30, 30, 3, 2, 2, 1000, true, {5, 5, 20, 20}},
      {30, 16, 3, 2, 1, 720, false, {}}, // the smaller side decides
      {10, 10, 0, 0, 1, 720, true, {2, 0, 7, 10}},
  };
  for (const Case &c : cases) {
    int32_t box[4] = {};
    bool drawn = _XyArrowButton_ArrowBox(c.W, c.H, c.frame, c.margin, c.margin, c.direction,
                                         c.aspect, box);
    EXPECT_EQ(drawn, c.drawn) << c.W << "x" << c.H << " direction " << c.direction;
    if (drawn && c.drawn) {
      EXPECT_EQ(std::vector<int32_t>(box, box + 4), std::vector<int32_t>(c.box, c.box + 4))
          << c.W << "x" << c.H << " direction " << c.direction;
    }
  }
}

} // namespace label_test
