// The status text of a running transform on the real status line: which
// row leads, the target's name and the axis texts of the three buttons.
#include "StatusPanelTest.h"
#include "yapp/Transform.h"
#include "yapp/TransformPanel.h"

#include <gtest/gtest.h>

#include <string>

namespace transform_status_test {

class GuiTransformStatus : public apptest::StatusPanelTest {
protected:
  GuiTransformStatus() : StatusPanelTest("GuiTransformStatus") {}
};

TEST_F(GuiTransformStatus, ByRowModeAndTarget)
{
  const std::string local = "LMB : along LOCAL X  MMB : along LOCAL Y  RMB : along LOCAL Z";
  const std::string global = "LMB : along GLOBAL X  MMB : along GLOBAL Y  RMB : along GLOBAL Z";
  struct Case {
    const char *Name;
    uint16_t Scaling, Rotation, Translation;
    int32_t Mode, Target;
    std::string Want;
  };
  const Case cases[] = {
      {"translation in view mode: the short form", 0, 0, 7, 1, 1,
       "Translate MODEL  LMB : along view"},
      {"translation in local mode", 0, 0, 2, 2, 2, "Translate SELECTED POINTS  " + local},
      {"translation in global mode", 0, 0, 1, 3, 3, "Translate CENTER  " + global},
      {"scaling is always local", 7, 0, 0, 3, 4, "Scale TEXTURE  " + local},
      {"rotation is always local", 0, 1, 0, 1, 5, "Rotate ANIMATION CURVE  " + local},
      {"an unknown target has no name", 7, 0, 0, 1, 9, "Scale   " + local},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Y3dTransformPanel panel = {};
    panel.Targets[0] = c.Target;
    panel.Mode = c.Mode;
    panel.ScalingAxes = c.Scaling;
    panel.RotationAxes = c.Rotation;
    panel.TranslationAxes = c.Translation;
    Y3dp_PrintMessage(8, 0, "before");
    Y3dTransformPanel_SetTransformingMessage(&panel);
    EXPECT_EQ(Shown(), c.Want);
  }

  // Nothing enabled, or translation in an unknown mode, shows nothing new.
  Y3dTransformPanel none = {};
  none.Targets[0] = 1;
  none.Mode = 2;
  Y3dp_PrintMessage(8, 0, "before");
  Y3dTransformPanel_SetTransformingMessage(&none);
  EXPECT_EQ(Shown(), "before");
  none.TranslationAxes = 7;
  none.Mode = 0;
  Y3dTransformPanel_SetTransformingMessage(&none);
  EXPECT_EQ(Shown(), "before");

  // The temporary MODEL entry of the target stack names the target.
  Y3dTransformPanel pushed = {};
  pushed.Targets[0] = 2;
  pushed.Targets[1] = 1;
  pushed.TargetIndex = 1;
  pushed.Mode = 1;
  pushed.TranslationAxes = 4;
  Y3dTransformPanel_SetTransformingMessage(&pushed);
  EXPECT_EQ(Shown(), "Translate MODEL  LMB : along view");
}

} // namespace transform_status_test
