// The lightprobe plug-in loaded from bin/Plugins under the X display, with
// the node-edit host installed so that the node editor opens its folders;
// the suites of the tool and of the folder build on it.
#pragma once

#include "pluginhost/PluginHost.h"

#include "y3d/Node.h"
#include "yapp/NodePanel.h"

#include <gtest/gtest.h>

namespace pluginhost {

class GuiLightProbeTest : public GuiDialogPluginTest {
protected:
  explicit GuiLightProbeTest(const char *tag) : GuiDialogPluginTest(tag, "LightProbe", "lightprobe")
  {
  }
  Y3dNodeComponentClass *cls = nullptr;

  void SetUp() override
  {
    GuiDialogPluginTest::SetUp();
    if (HasFatalFailure())
      return;
    cls = Y3dNodeComponent_ClassByName("Light probe");
    ASSERT_NE(cls, nullptr);
    Y3dNodeEditHost_Install();
  }
  void TearDown() override
  {
    Y3dNodeEditHost_CloseAll();
    if (xy)
      Drain();
    Y3dNode_EditFunc = nullptr;
    Y3dNode_IsEditedFunc = nullptr;
    GuiDialogPluginTest::TearDown();
  }
};

} // namespace pluginhost
