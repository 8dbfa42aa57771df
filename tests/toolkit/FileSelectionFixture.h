// The frame of the file selection dialog and panel tests: a box in a shown
// application shell for the dialogs to be transient to, the list font of
// the fixed font, the dialogs' text actions, and FileTreeFixture's tree.
#ifndef XY_TESTS_FILESELECTIONFIXTURE_H
#define XY_TESTS_FILESELECTIONFIXTURE_H

#include <stdlib.h>

#include <string>

#include "toolkit/FileTreeFixture.h"
#include "toolkit/GuiFixture.h"
#include "xy.h"

namespace xytest {

class GuiFileSelectionTest : public GuiFixedFontTest {
protected:
  FileTree tree;

  explicit GuiFileSelectionTest(const char *name) : GuiFixedFontTest(name) {}
  void SetUp() override
  {
    GuiFixedFontTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_FALSE(tree.Root.empty());
    Xy_ListFontList = fonts;
    XyDialogs_AddTextActions(app);
    Show();
  }
  void TearDown() override
  {
    // The fixture frees its fonts after the application.
    Xy_ListFontList = savedFonts;
    GuiFixedFontTest::TearDown();
  }
  static XyFileSelectionBox *Box(XyWidget *shell)
  {
    return (XyFileSelectionBox *)XyWMShellExtensionByClass(shell, XyFileSelectionBox_class);
  }
  static std::string FieldText(XyWidget *field)
  {
    char *text = XyTextField_GetStringUTF8(field);
    std::string result = text ? text : "";
    free(text);
    return result;
  }

private:
  XyFontList *savedFonts = Xy_ListFontList;
};

} // namespace xytest

#endif
