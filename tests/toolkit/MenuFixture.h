// A menu bar with three menus in the box of a GuiBoxTest, for the menu
// tests: "File" (push items "Open" and "Save", a separator, a toggle
// "Wrap" and a cascade "Recent" with two push items), "Edit" (a label and
// push items "Cut" and "Copy") and "View" (one push item "Zoom").
#ifndef XY_TESTS_MENUFIXTURE_H
#define XY_TESTS_MENUFIXTURE_H

#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "xy.h"

namespace xytest {

class GuiMenuTest : public GuiFixedFontTest {
protected:
  XyMenuBar *root = nullptr;
  XyMenuBar *file = nullptr, *edit = nullptr, *view = nullptr, *recent = nullptr;
  XyWidget *open = nullptr, *save = nullptr, *wrap = nullptr, *first = nullptr, *second = nullptr;
  XyWidget *cut = nullptr, *copy = nullptr, *zoom = nullptr;
  // Names of the items activated, in order, whether the pane windows of
  // the tree were all unmapped on the server when each callback ran, and
  // the reasons.
  std::vector<std::string> activated;
  std::vector<bool> panesDownAtActivation;
  std::vector<int32_t> reasons;

  explicit GuiMenuTest(const char *name) : GuiFixedFontTest(name) {}
  void SetUp() override;
  void TearDown() override;
  // Builds the bar and its menus and shows them.
  void BuildBar();
  // The root position of a widget's centre.
  void Centre(XyWidget *w, int *x, int *y);
  void MoveTo(XyWidget *w);
  void Click(unsigned button = 1);
  // Whether a pane's shell is up.
  static bool Up(XyMenuBar *node);
  XyMenuBarState *State() { return root->State; }
  static bool Armed(XyWidget *w);
  static bool Highlighted(XyWidget *w);
  static void Record(XyWidget *w, void *closure, void *callData);
};

} // namespace xytest

#endif
