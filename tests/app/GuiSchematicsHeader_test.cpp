// The schematics view's header toggle "Vertical" and its page in the window
// settings dialog, over real application windows under the X display and
// driven by XTest clicks: the toggle follows the orientation in every
// window, the page is built once and refreshed for each window, the link
// style, the show switches that pull each other along, and auto-frame.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <tuple>

#include "app/AppWindowFixture.h"
#include "xy/Font.h"
#include "xy/Matrix.h"
#include "xy/Shell.h"
#include "xy/ToggleButton.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/WindowSettings.h"
#include "ygl/GPUContext.h"
#include "yimage/Convert.h"
#include "yimage/Image.h"
#include "app/schematics/SchematicsInternal.h"

namespace guischematicsheader_test {

using namespace y3d_schematics;

class GuiSchematicsHeader : public apptest::GuiAppWindowTest {
protected:
  GuiSchematicsHeader() : GuiAppWindowTest("GuiSchematicsHeader") {}
  void SetUp() override
  {
    // Only the schematics settings go back after the test: the preferences
    // own strings (the drawing's GL font stores its name) that a copy of
    // the whole record would lose.
    savedSettings = Settings();
    savedSlots[0] = (void *)Y3dSchematicsView_class.WindowHeaderGUI;
    savedSlots[1] = (void *)Y3dSchematicsView_class.DialogBoxGUI;
    Y3dSchematicsView_class.WindowHeaderGUI = _WindowHeaderGUI;
    Y3dSchematicsView_class.DialogBoxGUI = _DialogBoxGUI;
    Y3dp_Prefs.Schematics_Orientation = 2;
    Y3dp_Prefs.Schematics_LinkStyle = 3;
    Y3dp_Prefs.Schematics_ShowObjects = Y3dp_Prefs.Schematics_ShowPolyGroups = 1;
    // The images the view makes at its first Init, when it has not yet.
    const YpCImage *pictures[9] = {&Image_SchemLinkShortest,      &Image_SchemLinkShortest_Active,
                                   &Image_SchemLinkShortest_Armed, &Image_SchemLinkCurved,
                                   &Image_SchemLinkCurved_Active,  &Image_SchemLinkCurved_Armed,
                                   &Image_SchemLinkPerpendicular,  &Image_SchemLinkPerpendicular_Active,
                                   &Image_SchemLinkPerpendicular_Armed};
    for (int i = 0; i < 9; i++)
      // The static holds a reference, as the view's own does.
      if (!*Images()[i] && (*Images()[i] = YpImage_FromCImage(pictures[i])))
        (*Images()[i])->Header.RefCnt++;
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(UseDialogFonts());
  }
  void TearDown() override
  {
    _Y3dWindow_SettingsClose();
    GuiAppWindowTest::TearDown();
    Y3dp_Active3DWindow = nullptr;
    // The icons the relayouts loaded and the link-style images go as at
    // exit.
    _ClassFree();
    _3DIconsCreated = 0;
    Y3dSchematicsView_class.WindowHeaderGUI = (Y3dViewHeaderGUIFunc)savedSlots[0];
    Y3dSchematicsView_class.DialogBoxGUI = (Y3dViewDialogBoxGUIFunc)savedSlots[1];
    Settings() = savedSettings;
  }
  static YpImage **const *Images()
  {
    static YpImage **const images[9] = {
        &_Image_SchemLinkShortest,      &_Image_SchemLinkShortest_Active,
        &_Image_SchemLinkShortest_Armed, &_Image_SchemLinkCurved,
        &_Image_SchemLinkCurved_Active,  &_Image_SchemLinkCurved_Armed,
        &_Image_SchemLinkPerpendicular,  &_Image_SchemLinkPerpendicular_Active,
        &_Image_SchemLinkPerpendicular_Armed};
    return images;
  }
  static Y3dSchematicsView *View(Y3dpWindow *w) { return (Y3dSchematicsView *)w->SchematicsView; }
  static XyWidget *Vertical(Y3dpWindow *w) { return View(w)->OrientationToggleW; }
  static int State(XyWidget *toggle) { return XyToggleButton_GetState(toggle); }
  // The page's widgets 2 to 7 in their order: straight lines, curves,
  // perpendicular segments, "Show Objects", "Show PolyGroups", "Auto-frame".
  static XyWidget *Child(XyWidget *w, int i)
  {
    return i < (int)((XyCompositeWidget *)w)->Composite.NumChildren
               ? ((XyCompositeWidget *)w)->Composite.Children[i]
               : nullptr;
  }
  struct Page {
    XyWidget *Straight, *Curves, *Perpendicular, *Objects, *PolyGroups, *AutoFrame;
  };
  static Page Widgets(XyWidget *top)
  {
    XyWidget *links = Child(top, 0), *shows = Child(top, 1);
    return {Child(links, 1), Child(links, 2), Child(links, 3),
            Child(shows, 0), Child(shows, 1), Child(top, 2)};
  }
  // The schematics settings of the preferences, saved and put back as one.
  static std::tuple<uint8_t &, uint8_t &, uint8_t &, uint8_t &, uint8_t &> Settings()
  {
    Y3dpPrefs &p = Y3dp_Prefs;
    return std::tie(p.Schematics_Orientation, p.Schematics_LinkStyle, p.Schematics_ShowObjects,
                    p.Schematics_ShowPolyGroups, p.Schematics_Autoframe);
  }
  std::tuple<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t> savedSettings;
  void *savedSlots[2] = {};
};

TEST_F(GuiSchematicsHeader, VerticalFollowsTheOrientationInEveryWindow)
{
  Y3dpWindow *a = AddWindow("A", &Y3dSchematicsView_class);
  Y3dpWindow *b = AddWindow("B", &Y3dSchematicsView_class);
  ShowWindows();
  BuildHeaders(_WindowHeaderGUI);
  ASSERT_NE(Vertical(a), nullptr);
  ASSERT_NE(Vertical(b), nullptr);
  EXPECT_STREQ(Vertical(a)->Object.Name, "Vertical");
  EXPECT_EQ(Vertical(a)->Parent, a->HeaderLayoutW);
  EXPECT_EQ(State(Vertical(a)), 1);
  EXPECT_EQ(State(Vertical(b)), 1);

  // A click in one header changes the orientation and the other window's toggle.
  ClickWidget(Vertical(a));
  EXPECT_EQ(Y3dp_Prefs.Schematics_Orientation, 1);
  EXPECT_EQ(State(Vertical(a)), 0);
  EXPECT_EQ(State(Vertical(b)), 0);
  ClickWidget(Vertical(b));
  EXPECT_EQ(Y3dp_Prefs.Schematics_Orientation, 2);
  EXPECT_EQ(State(Vertical(a)), 1);

  // A header built again only sets the toggle it has.
  XyWidget *toggle = Vertical(a);
  Y3dp_Prefs.Schematics_Orientation = 1;
  _WindowHeaderGUI(&a->Window);
  EXPECT_EQ(Vertical(a), toggle);
  EXPECT_EQ(State(toggle), 0);
  Y3dp_Prefs.Schematics_Orientation = 3;
  _WindowHeaderGUI(&a->Window);
  EXPECT_EQ(State(toggle), 0) << "set only by 2";

  // Not an application window, or none: nothing.
  _WindowHeaderGUI(nullptr);
  EXPECT_EQ(_DialogBoxGUI(nullptr), nullptr);
}

TEST_F(GuiSchematicsHeader, PageSetsTheLayoutSettings)
{
  Y3dpWindow *a = AddWindow("A", &Y3dSchematicsView_class);
  Y3dpWindow *b = AddWindow("B", &Y3dSchematicsView_class);
  ShowWindows();
  View(a)->AutoFrame = 1;
  View(b)->AutoFrame = 0;
  XyWidget *top = OpenSettingsPage(a, _DialogBoxGUI);
  ASSERT_NE(top, nullptr);
  Drain();
  const Page page = Widgets(top);
  for (XyWidget *w : {page.Straight, page.Curves, page.Perpendicular, page.Objects,
                      page.PolyGroups, page.AutoFrame})
    ASSERT_NE(w, nullptr);
  EXPECT_STREQ(page.Objects->Object.Name, "Show Objects");
  EXPECT_STREQ(page.PolyGroups->Object.Name, "Show PolyGroups");
  EXPECT_STREQ(page.AutoFrame->Object.Name, "Auto-frame");
  EXPECT_EQ(State(page.Curves), 1);
  EXPECT_EQ(State(page.Straight) + State(page.Perpendicular), 0);
  EXPECT_EQ(State(page.AutoFrame), 1);

  if (const char *dir = getenv("YLV_REVIEW_PNG_DIR")) {
    Y3dpWindowSettingsDialog *d = Y3dWindow_BeingEdited(&a->Window);
    XMoveWindow(xy->XDisplay, XyX_Window(d->DialogW), 0, 0);
    Drain();
    usleep(200000);
    Drain();
    const int w = Xy_SizeX(d->DialogW), h = Xy_SizeY(d->DialogW);
    mkdir(dir, 0755);
    EXPECT_TRUE(xytest::SavePNG((std::string(dir) + "/schem-page.png").c_str(),
                                Read(rootWindow, 0, 0, w, h), w, h));
  }

  // The link styles: a click on another style stores it; on the one set,
  // nothing changes.
  ClickWidget(page.Straight);
  EXPECT_EQ(Y3dp_Prefs.Schematics_LinkStyle, 1);
  EXPECT_EQ(State(page.Curves), 0);
  ClickWidget(page.Perpendicular);
  EXPECT_EQ(Y3dp_Prefs.Schematics_LinkStyle, 2);
  EXPECT_EQ(State(page.Straight), 0);
  ClickWidget(page.Perpendicular);
  EXPECT_EQ(Y3dp_Prefs.Schematics_LinkStyle, 2);

  // "Show Objects" off takes "Show PolyGroups" off; "Show PolyGroups" on
  // brings "Show Objects" back.
  ClickWidget(page.Objects);
  EXPECT_EQ(Y3dp_Prefs.Schematics_ShowObjects, 0);
  EXPECT_EQ(Y3dp_Prefs.Schematics_ShowPolyGroups, 0);
  EXPECT_EQ(State(page.PolyGroups), 0);
  ClickWidget(page.PolyGroups);
  EXPECT_EQ(Y3dp_Prefs.Schematics_ShowPolyGroups, 1);
  EXPECT_EQ(Y3dp_Prefs.Schematics_ShowObjects, 1);
  EXPECT_EQ(State(page.Objects), 1);
  // Each alone: poly groups off keeps objects; objects on keeps poly groups off.
  ClickWidget(page.PolyGroups);
  EXPECT_EQ(Y3dp_Prefs.Schematics_ShowPolyGroups, 0);
  EXPECT_EQ(Y3dp_Prefs.Schematics_ShowObjects, 1);

  // Auto-frame is the active window's.
  ClickWidget(page.AutoFrame);
  EXPECT_EQ(View(a)->AutoFrame, 0);
  EXPECT_EQ(View(b)->AutoFrame, 0);

  // The same page, refreshed for the other window.
  View(b)->AutoFrame = 1;
  EXPECT_EQ(OpenSettingsPage(b, _DialogBoxGUI), top);
  EXPECT_EQ(State(page.AutoFrame), 1);
  EXPECT_EQ(State(page.Perpendicular), 1);
  EXPECT_EQ(State(page.PolyGroups), 0);
  ClickWidget(page.AutoFrame);
  EXPECT_EQ(View(b)->AutoFrame, 0);
  EXPECT_EQ(View(a)->AutoFrame, 0);
}

} // namespace guischematicsheader_test
