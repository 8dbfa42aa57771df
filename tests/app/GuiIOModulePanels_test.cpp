// The 3D-file modules' options panels of a save dialog under the X display:
// the selected module's panel is built and shown, the others hidden, and
// the format menu follows the selected module's place among the saving
// modules.
#include "toolkit/GuiFixture.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "y3d/IO.h"
#include "yapp/SceneFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace iomodule_panels_test {

struct Call {
  Y3dIOModule *Module;
  void *Container;
  int32_t Mode;
  Y3dIOModule *Selected;
  void *Entry;
};
std::vector<Call> calls;

void *Built(Y3dIOModule *module, void *container, int32_t mode, Y3dIOModule *selected,
            void *entry)
{
  calls.push_back({module, container, mode, selected, entry});
  return nullptr;
}

int32_t Saved(Y3dIOFile *, void *, int32_t) { return 0; }

class GuiIOModulePanels : public xytest::GuiAppTest {
protected:
  XyWidget *shell = nullptr, *box = nullptr, *menu = nullptr, *pane = nullptr;
  // A: options, no save; B: options and save; C: save, no options; D: both.
  Y3dIOModule a = {}, b = {}, c = {}, d = {};
  std::vector<Y3dpIOModulePanel> entries;

  GuiIOModulePanels() : GuiAppTest("GuiIOModulePanels") {}
  void SetUp() override
  {
    GuiAppTest::SetUp();
    if (HasFatalFailure())
      return;
    calls.clear();
    a.GUI = b.GUI = d.GUI = Built;
    b.Save = c.Save = d.Save = Saved;
    XyArg args[] = {{XyN(SizeX), 300}, {XyN(SizeY), 200}};
    shell = XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy, args, 2);
    shells.push_back(shell);
    XyArg column[] = {{XyN(Orientation), 2}};
    box = XyWidget_ManagedNew("box", XyMatrixWidget_class, shell, column, 1);
    for (Y3dIOModule *m : {&a, &b, &c, &d})
      entries.push_back({m->GUI ? XyWidget_ManagedNew("3DIOMtx", XyMatrixWidget_class, box,
                                                      column, 1)
                                : nullptr,
                         m});
    static const XyOptionMenuEntry formats[] = {{"B", 0, nullptr, {0, 0}},
                                                {"C", 1, nullptr, {0, 0}},
                                                {"D", 2, nullptr, {0, 0}}};
    menu = XyOptionMenu_CreateAndInitManaged(box, &pane, formats, 3, 0, "Format:", nullptr,
                                             nullptr, nullptr, 0);
    ASSERT_NE(menu, nullptr);
  }
  bool Shown(int i) { return entries[i].Panel->Managed; }
  XyWidget *Current() { return _XyMenu_Part(pane)->MenuHistory; }
};

TEST_F(GuiIOModulePanels, TheSelectedPanelIsBuiltAndShownAndTheMenuFollows)
{
  Y3dp_IOModuleShowGUI(&d, entries.data(), (int64_t)entries.size(), menu);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Module, &d);
  EXPECT_EQ(calls[0].Container, entries[3].Panel);
  EXPECT_EQ(calls[0].Mode, 2);
  EXPECT_EQ(calls[0].Selected, nullptr);
  EXPECT_FALSE(Shown(0));
  EXPECT_FALSE(Shown(1));
  EXPECT_TRUE(Shown(3));
  // D is the third saving module.
  EXPECT_EQ(Current(), XyOptionMenu_GetItemByNumber(menu, 2));

  // A module without options shows no panel and calls nothing; the menu
  // still follows it.
  calls.clear();
  Y3dp_IOModuleShowGUI(&c, entries.data(), (int64_t)entries.size(), menu);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(Shown(0) || Shown(1) || Shown(3));
  EXPECT_EQ(Current(), XyOptionMenu_GetItemByNumber(menu, 1));

  // A module that can't save has no place in the menu: the menu stays.
  Y3dp_IOModuleShowGUI(&a, entries.data(), (int64_t)entries.size(), menu);
  EXPECT_TRUE(Shown(0));
  EXPECT_FALSE(Shown(3));
  EXPECT_EQ(Current(), XyOptionMenu_GetItemByNumber(menu, 1));
}

TEST_F(GuiIOModulePanels, WithoutAMenuTheCallPassesTheSelectedModuleAndItsEntry)
{
  Y3dp_IOModuleShowGUI(&b, entries.data(), (int64_t)entries.size(), nullptr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Selected, &b);
  EXPECT_EQ(calls[0].Entry, &entries[1]);
  EXPECT_TRUE(Shown(1));
  // No entries: nothing happens.
  calls.clear();
  Y3dp_IOModuleShowGUI(&d, entries.data(), 0, nullptr);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(Shown(1));
}

} // namespace iomodule_panels_test
