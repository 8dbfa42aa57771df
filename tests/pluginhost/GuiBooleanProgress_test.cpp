// The boolean rebuild's progress display on the status line: nothing for
// the first 5000 ms, then the scale with the rebuild's message and its
// fraction at every checkpoint, no Stop button, closed at the end.
#include "app/StatusPanelTest.h"

#include "BooleanRebuild.h"

#include "xy/Scale.h"

#include <gtest/gtest.h>

namespace boolean_progress_test {

class GuiBooleanProgress : public apptest::StatusPanelTest {
protected:
  GuiBooleanProgress() : StatusPanelTest("GuiBooleanProgress") {}
};

TEST_F(GuiBooleanProgress, TheScaleComesUpAfter5000msWithoutStop)
{
  XyWidget *scale = Y3dp_ProgressIndicator.Scale, *stop = Y3dp_ProgressIndicator.StopButton;
  ASSERT_TRUE(scale && stop);
  BooleanProgress progress = {1000, "Box_sub_Ball", 0};
  _BooleanProgress(&progress, 0.0f, 1000 + 5000);
  EXPECT_FALSE(scale->Managed);
  _BooleanProgress(&progress, 0.25f, 1000 + 5001);
  EXPECT_TRUE(scale->Managed);
  EXPECT_FALSE(stop->Managed);
  EXPECT_EQ(XyScale_GetValue(scale), 250);
  EXPECT_EQ(apptest::LabelText(((XyScaleWidget *)scale)->Label), "Boolean: updating <Box_sub_Ball>");
  _BooleanProgress(&progress, 0.5f, 1000 + 5002);
  EXPECT_EQ(XyScale_GetValue(scale), 500);
  _BooleanProgressEnd(&progress);
  EXPECT_FALSE(scale->Managed);
  Y3dProgressIndicator_SetMessage(nullptr);
}

} // namespace boolean_progress_test
