// The frame of tests that need the status line: a panel whose status panel
// is built in a shown application shell, the text of a label and what a
// call prints.
#ifndef TESTS_APP_STATUSPANELTEST_H
#define TESTS_APP_STATUSPANELTEST_H

#include "toolkit/GuiFixture.h"
#include "xy/String.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace apptest {

inline std::string LabelText(XyLabelPart &label)
{
  char *text = XyString_BinaryGetString8(&label.Contents.String, nullptr);
  std::string out = text ? text : "";
  free(text);
  return out;
}

// Standard output while body runs.
template <class F> std::string Printed(F body)
{
  fflush(stdout);
  testing::internal::CaptureStdout();
  body();
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

inline std::string LabelText(XyWidget *label) { return LabelText(((XyLabelWidget *)label)->Label); }

// The status line's globals let go with its widgets: the messages, the
// progress indicator and the undo indicator, which a later undo step would
// otherwise set after the widget is gone.
inline void EndStatusLine()
{
  Y3dp_ResetMessageStack();
  Y3dp_StatusPanelFree();
  Y3dp_ProgressIndicator = {};
  Y3d_UndoBufferDisplayW = nullptr;
}

// The text of a string's runs (of one font only, when given).
inline std::string StringText(const XyString *string, const char *font = nullptr)
{
  char *text = nullptr;
  if (!string || !XyString_GetLtoR(string, font, &text))
    return "";
  std::string out = text;
  free(text);
  return out;
}

class StatusPanelTest : public xytest::GuiAppTest {
protected:
  XyWidget *shell = nullptr;
  Y3dPanel panel = {};
  explicit StatusPanelTest(const char *name) : GuiAppTest(name) {}
  void SetUp() override
  {
    GuiAppTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dp_PreferencesInit(0, nullptr);
    XyArg args[] = {{XyN(SizeX), 600}, {XyN(SizeY), 80}};
    shell = XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy, args, 2);
    shells.push_back(shell);
    XyArg top[] = {{XyN(Orientation), 2}};
    panel.TopMatrixW = XyWidget_ManagedNew("TopMatrixW", XyMatrixWidget_class, shell, top, 1);
    Y3dp_StatusPanelOnOff(&panel, 1);
    XyWidget_Realize(shell);
  }
  void TearDown() override
  {
    EndStatusLine();
    GuiAppTest::TearDown();
  }
  std::string Shown() { return LabelText(Y3dp_ProgressIndicator.StatusLabel); }
};

} // namespace apptest

#endif
