// Drawing areas on the test's server: sized to their image, drawn by their
// owner, a new image taken by set-values (saved to /tmp only while asked
// to), the wheel handed to the scrolled window; the GL drawing area's own
// window, its GL clear colour read back and its change of visual.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "xy.h"
#include "xy/GL.h"
#include "yimage/Clear.h"

using namespace xytest;

namespace guidrawingarea_test {

class GuiDrawingArea : public GuiBoxTest {
protected:
  std::vector<YpImage *> images;
  GuiDrawingArea() : GuiBoxTest("GuiDrawingArea") {}
  void TearDown() override
  {
    GuiBoxTest::TearDown();
    for (YpImage *image : images)
      _Y_Delete(&image->Header);
  }
  // An image of the size in one colour, released after the test.
  YpImage *Image(int64_t width, int64_t height, const YcRGBAiColor &color = Xy_RedRGBAiColor)
  {
    YpImage *image = YpImage_New(width, height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    image->Header.RefCnt++;
    YpImage_Clear(image, image, &color, 15);
    images.push_back(image);
    return image;
  }
  static XyDrawPart *Part(XyWidget *w) { return &((XyDrawWidget *)w)->Draw; }
};

// Files in /tmp whose names hold the text.
std::vector<std::string> TmpFiles(const std::string &part)
{
  std::vector<std::string> found;
  if (DIR *dir = opendir("/tmp")) {
    while (dirent *e = readdir(dir))
      if (std::string(e->d_name).find(part) != std::string::npos)
        found.push_back(std::string("/tmp/") + e->d_name);
    closedir(dir);
  }
  return found;
}

TEST_F(GuiDrawingArea, SizeIsRaisedToTheImage)
{
  YpImage *image = Image(200, 100);
  struct Case {
    std::vector<XyArg> args;
    uint32_t width, height;
  } cases[] = {
      {{{XyN(Image), _XyArgWord(image)}, {XyN(SizeX), 50}}, 200, 100},
      {{{XyN(Image), _XyArgWord(image)}, {XyN(SizeX), 300}}, 300, 100},
      {{}, 1, 1},
  };
  for (const Case &c : cases) {
    XyWidget *w = Add("area", XyDrawWidget_class, c.args);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Width, c.width);
    EXPECT_EQ(w->Height, c.height);
    EXPECT_EQ(w->PreferredWidth, c.width);
    EXPECT_EQ(w->PreferredHeight, c.height);
    EXPECT_TRUE(Part(w)->OwnVisualInfo);
    EXPECT_TRUE(Part(w)->VisualInfo);
  }
}

TEST_F(GuiDrawingArea, ShowsItsImageOrAsksItsOwner)
{
  const YcRGBAiColor blue = {0, 0, 0xFFFF, 0xFFFF};
  XyWidget *shown = Add("image", XyDrawWidget_class, {{XyN(Image), _XyArgWord(Image(20, 10, blue))}});
  static std::vector<int32_t> reasons;
  reasons.clear();
  XyWidget *drawn = Add("drawn", XyDrawWidget_class, {{XyN(SizeX), 20}, {XyN(SizeY), 10},
                                                       {XyN(PositionX), 40}});
  XyAddCallback(drawn, XyN(RedrawCallback), [](XyWidget *, void *, void *data) {
    reasons.push_back(((XyDrawCallbackData *)data)->Reason);
  }, nullptr);
  Show();
  Drain();
  Redraw(shown);
  Redraw(drawn);
  EXPECT_EQ(At(XyX_Window(shown), 5, 5), Pixel(blue));
  ASSERT_FALSE(reasons.empty());
  EXPECT_EQ(reasons.back(), 29);

  // A new image replaces the picture and, in a constraint parent, the
  // preferred size.
  XyWidget *frame = Add("frame", XyFrameWidget_class, {});
  XyWidget *inner = XyWidget_ManagedNew("inner", XyDrawWidget_class, frame, nullptr, 0);
  YpImage *next = Image(30, 12);
  Xy_SetValuesVa(inner, XyN(Image), _XyArgWord(next), nullptr);
  EXPECT_EQ(inner->CachedImage, next);
  auto *head = (XyConstraintHead *)inner->Constraints;
  ASSERT_TRUE(head);
  EXPECT_EQ(head->PreferredWidth, 30);
  EXPECT_EQ(head->PreferredHeight, 12);
}

// Set-values writes no debug copy to /tmp unless the switch is on (it is
// off by default).
TEST_F(GuiDrawingArea, NoDebugCopiesByDefault)
{
  EXPECT_EQ(XyDraw_DebugSaveImages, 0);
  XyWidget *w = Add("debugged", XyDrawWidget_class, {{XyN(Image), _XyArgWord(Image(8, 8))}});
  char address[32];
  snprintf(address, sizeof address, "-%p-debugged-", (void *)w);
  Xy_SetValuesVa(w, XyN(Image), _XyArgWord(Image(9, 9)), nullptr);
  Xy_SetValuesVa(w, XyN(Image), _XyArgWord(Image(10, 10)), nullptr);
  EXPECT_TRUE(TmpFiles(address).empty());
}

// Wheel buttons over a drawing area scroll the scrolled window holding it.
TEST_F(GuiDrawingArea, WheelScrollsTheScrolledWindow)
{
  MovePointer(290, 190);
  XyWidget *inner = XyScrolledWindow_New(box, "sw", nullptr, 0);
  XyWidget *sw = XyIsSubclass(inner, XyClipWindowWidget_class) ? inner->Parent : inner;
  XyWidget_Manage(sw);
  auto *s = &((XyScrolledWindowWidget *)sw)->Scrolled;
  XyArg image = {XyN(Image), _XyArgWord(Image(400, 500))};
  XyWidget *area = XyWidget_ManagedNew("area", XyDrawWidget_class, s->ClipWindow, &image, 1);
  ASSERT_EQ(s->WorkWindow, area);
  Xy_SetValuesVa(s->ScrollBarY, XyN(ScrollWheelIncrement), (uint64_t)10, nullptr);
  Show();
  Drain();
  s->WorkWidth = 400, s->WorkHeight = 500;
  ((XyManagerClassRec *)XyScrolledWindowWidget_class)->Constraint.Layout(sw, 200, 150);
  const int32_t top = XyScrollBar_GetValue(s->ScrollBarY);
  ASSERT_GT(top, 10) << ((XyScrollBarWidget *)s->ScrollBarY)->ScrollBar.Maximum;
  MovePointer(50, 50);
  PressButton(5, true);
  PressButton(5, false);
  EXPECT_EQ(XyScrollBar_GetValue(s->ScrollBarY), top - 10);
  PressButton(4, true);
  PressButton(4, false);
  EXPECT_EQ(XyScrollBar_GetValue(s->ScrollBarY), top);
  MovePointer(290, 190);
}

class GuiGLDrawingArea : public GuiBoxTest {
protected:
  XyVisual *gl = nullptr;
  GuiGLDrawingArea() : GuiBoxTest("GuiGLDrawingArea") {}
  void SetUp() override
  {
    GuiBoxTest::SetUp();
    if (HasFatalFailure())
      return;
    KeepGLDriverLoaded();
    int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    gl = XyGL_VisualNew(xy, 7, attributes);
    ASSERT_NE(gl, nullptr);
  }
  void TearDown() override
  {
    if (gl) {
      XFreeColormap(xy->XDisplay, gl->Colormap);
      _Y_Delete(&gl->Header);
    }
    GuiBoxTest::TearDown();
  }
};

// The window has the Core visual and no background; GL clears it to green.
TEST_F(GuiGLDrawingArea, OwnWindowTakesGLDrawing)
{
  XyWidget *w = Add("gl", XyGLDrawWidget_class, {{XyN(SizeX), 64}, {XyN(SizeY), 48},
                                                 {XyN(Visual), _XyArgWord(gl)}});
  ASSERT_TRUE(w);
  Show();
  Drain();
  Display *x = xy->XDisplay;
  const Window window = XyX_Window(w);
  ASSERT_TRUE(window);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(x, window, &a));
  auto *info = (XVisualInfo *)gl->VisualInfo;
  EXPECT_EQ(XVisualIDFromVisual(a.visual), info->visualid);
  EXPECT_EQ(a.colormap, gl->Colormap);
  EXPECT_EQ(a.width, 64);

  // Without a background pixel, clearing the window leaves what is there.
  XGCValues values;
  values.foreground = Pixel(Xy_RedRGBAiColor);
  GC red = XCreateGC(x, window, GCForeground, &values);
  XFillRectangle(x, window, red, 0, 0, 64, 48);
  XFreeGC(x, red);
  XClearWindow(x, window);
  EXPECT_EQ(At(window, 10, 10), Pixel(Xy_RedRGBAiColor));

  GLXContext context = glXCreateContext(x, info, nullptr, True);
  ASSERT_TRUE(context);
  ASSERT_TRUE(glXMakeCurrent(x, window, context));
  glViewport(0, 0, 64, 48);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  EXPECT_EQ(At(window, 10, 10), 0x00FF00u);
  EXPECT_EQ(At(window, 63, 47), 0x00FF00u);
  glXMakeCurrent(x, None, nullptr);
  glXDestroyContext(x, context);
}

// A change of visual leaves a new, mapped window with a colormap of its own.
TEST_F(GuiGLDrawingArea, ChangeVisualMakesANewMappedWindow)
{
  XyWidget *w = Add("gl", XyGLDrawWidget_class, {{XyN(SizeX), 32}, {XyN(SizeY), 32}});
  Show();
  Drain();
  Display *x = xy->XDisplay;
  const Window old = XyX_Window(w);
  ASSERT_TRUE(old);
  XyGLDrawChangeVisual(w, gl);
  XSync(x, False);
  const Window now = XyX_Window(w);
  ASSERT_TRUE(now);
  EXPECT_NE(now, old);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(x, now, &a));
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_EQ(XVisualIDFromVisual(a.visual), ((XVisualInfo *)gl->VisualInfo)->visualid);
  EXPECT_NE(a.colormap, 0u);
  EXPECT_NE(a.colormap, gl->Colormap);
  EXPECT_EQ(a.colormap, w->WindowRecord->Colormap);
  EXPECT_TRUE(w->WindowRecord->Flags & XYXWINDOW_COLORMAP_OWNED);
  const std::vector<Window> children = ChildWindows(XyX_Window(box));
  EXPECT_EQ(std::count(children.begin(), children.end(), old), 0) << "the old window is gone";
}

} // namespace guidrawingarea_test
