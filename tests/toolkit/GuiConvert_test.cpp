#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/cursorfont.h>

#include <unistd.h>

#include <string>

#include "ycore/List.h"

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"
#include "toolkit/OpenDisplay.h"

using namespace xytest;

// An application with a display record on a connection of its own, which
// freeing the application closes.
class GuiXyConvert : public GuiTest {
protected:
  XyApp *app = nullptr;
  XyDisplay *xyDisplay = nullptr;
  XyWidget widget{};

  void SetUp() override
  {
    GuiTest::SetUp();
    if (HasFatalFailure()) // no X display: fail, not crash
      return;
    app = XyApp_New("test");
    xyDisplay = XyDisplay_New();
    xyDisplay->App = app;
    xyDisplay->XDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(xyDisplay->XDisplay, nullptr);
    YLst_PointerAdd((void ***)&app->Displays, &app->Displays_Count, xyDisplay);
    widget.App = app;
    widget.Display = xyDisplay;
    widget.Object.Name = (char *)"widget";
  }

  void TearDown() override
  {
    XyApp_Free(app);
    GuiTest::TearDown();
  }

  uint64_t Cursor(const char *name)
  {
    uint64_t cursor = 0;
    XrmValue from = {(uint32_t)strlen(name) + 1, (void *)name}, to = {8, &cursor};
    EXPECT_TRUE(_XyConvert(&widget, _XyStringToQuark("String"), &from,
                           _XyStringToQuark("XCursor"), &to, nullptr))
        << name;
    return cursor;
  }
};

// Cursors are cached per display and freed when it closes.
TEST_F(GuiXyConvert, CursorsOfTheStandardFont)
{
  uint64_t watch = 0;
  std::string said = Printed([&] { watch = Cursor("watch"); });
  EXPECT_NE(watch, 0u);
  // Descriptors are computed by a step still marked as such (once a process).
  EXPECT_NE(said.find("_ComputeArgs() Resources:"), std::string::npos) << said;
  EXPECT_EQ(Cursor("watch"), watch);
  uint64_t xterm = Cursor("xterm");
  EXPECT_NE(xterm, watch);
  // The glyph is twice the name's index in the font: the font's own
  // numbering gives the same cursor shape.
  EXPECT_EQ(XC_xterm, 152);
  XDefineCursor(xyDisplay->XDisplay, DefaultRootWindow(xyDisplay->XDisplay), (::Cursor)xterm);
  XUndefineCursor(xyDisplay->XDisplay, DefaultRootWindow(xyDisplay->XDisplay));
  XSync(xyDisplay->XDisplay, False);
  EXPECT_EQ(errors, 0);
}

TEST_F(GuiXyConvert, AtomsNeedTheDisplayArgument)
{
  Display *x = xyDisplay->XDisplay;
  uint64_t atom = 0;
  XrmValue arg = {sizeof x, &x}, from = {13, (void *)"WM_PROTOCOLS"}, to = {8, &atom};
  ASSERT_TRUE(XyCallConverter(xyDisplay, XyCvtStringToXAtom, &arg, 1, &from, &to, nullptr));
  EXPECT_EQ(atom, (uint64_t)XInternAtom(display, "WM_PROTOCOLS", False));
  std::string said = Printed([&] {
    EXPECT_FALSE(XyCallConverter(xyDisplay, XyCvtStringToXAtom, nullptr, 0, &from, &to, nullptr));
  });
  EXPECT_NE(said.find("String to Atom conversion needs Display argument"), std::string::npos);
}

// What converting "five" to an integer prints, with an application of its
// own on a connection of its own.
static std::string WarningOfFive()
{
  XyApp *app = XyApp_New("test");
  XyDisplay *d = XyDisplay_New();
  d->App = app;
  d->XDisplay = XOpenDisplay(nullptr);
  YLst_PointerAdd((void ***)&app->Displays, &app->Displays_Count, d);
  int32_t value = 0;
  XrmValue from = {5, (void *)"five"}, to = {4, &value};
  uint32_t none = 0;
  std::string said = Printed([&] { XyCvtStringToInt(d, nullptr, &none, &from, &to, nullptr); });
  XyApp_Free(app);
  fprintf(stderr, "said: [%s]\n", said.c_str());
  return said;
}

// "stringConversionWarnings" of the server's resource database turns the
// warnings of text that does not convert off. The decision is made once per
// process and any earlier test's warning makes it, so it is tested in a
// process of its own (the "threadsafe" style starts the binary anew).
TEST(GuiXyStringWarnings, ResourceDatabaseSilencesThem)
{
  Display *x = OpenDisplay();
  ASSERT_NE(x, nullptr);
  Window root = DefaultRootWindow(x);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *old = nullptr;
  XGetWindowProperty(x, root, XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING, &type, &format,
                     &count, &after, &old);
  std::string saved = old ? std::string((const char *)old, count) : "";
  bool had = old != nullptr;
  if (old)
    XFree(old);
  const char resources[] = "stringConversionWarnings: off\n";
  XChangeProperty(x, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  (const unsigned char *)resources, sizeof resources - 1);
  XSync(x, False);

  std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _exit: the child leaves at once, its connections and all.
  EXPECT_EXIT(_exit(WarningOfFive().empty() ? 0 : 1), testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);

  if (had)
    XChangeProperty(x, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    (const unsigned char *)saved.data(), (int)saved.size());
  else
    XDeleteProperty(x, root, XA_RESOURCE_MANAGER);
  XCloseDisplay(x);
}
