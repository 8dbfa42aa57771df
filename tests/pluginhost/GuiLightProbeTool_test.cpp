// The "LightProbe" plug-in under the X display: the plug-in manager's row
// of it, and its "Create light probe" tool, which makes the first selected
// node (depth first over the root hierarchies) a light probe and no other,
// says so on the status line, and whose options button opens the node
// editor at the light-probe folder.
#include "pluginhost/GuiLightProbeTest.h"

#include "app/FileDialogTest.h"
#include "app/StatusPanelTest.h"
#include "xy/Drawer.h"
#include "xy/ToggleButton.h"
#include "xy/PushButton.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/NodePanel.h"
#include "yapp/Plugins.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "xy/Timer.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace guilightprobetool_test {

class GuiLightProbeTool : public pluginhost::GuiLightProbeTest {
protected:
  GuiLightProbeTool() : GuiLightProbeTest("GuiLightProbeTool") {}

  // A model of the name under parent, or at the scene's root without one.
  Y3dModel *NewModel(const char *name, Y3dModel *parent = nullptr, int32_t selection = 0)
  {
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, strdup(name), 0);
    model->Node.Selection = selection;
    if (parent) {
      Y3dNode_AddChild(&parent->Node, &model->Node);
      Y3dNodeHrc_UpdateConnections(&parent->Node);
    } else {
      Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    }
    return model;
  }
  // The tool pressed with the reason (1 activate, 2 the options button).
  void Press(int32_t reason)
  {
    XyDPushButton *button = Item("Tool->Light", "Create light probe");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->Callback, nullptr);
    XyPushButtonCallbackData data = {};
    data.Reason = reason;
    button->Callback(nullptr, button->ClientData, &data);
    Drain();
  }
  // The texts the status line showed while the tool was pressed, read by a
  // repeating timer of the toolkit's: timers fire earliest first, so it reads
  // a timed message before the message's own time-out takes it down, however
  // long the work after the message keeps the display waiting.
  std::vector<std::string> PressWatchingStatus(int32_t reason)
  {
    struct Watch {
      GuiLightProbeTool *Test;
      std::vector<std::string> Seen;
    } watch{this, {}};
    const uint32_t timer = XyTimer_Add(1, [](void *closure, uint32_t *, int32_t, XyTimer *) {
      auto *w = static_cast<Watch *>(closure);
      const std::string text = w->Test->StatusText();
      if (w->Seen.empty() || w->Seen.back() != text)
        w->Seen.push_back(text);
    }, &watch);
    EXPECT_NE(timer, 0u);
    Press(reason);
    XyTimer_Remove(timer);
    return watch.Seen;
  }
  bool IsProbe(Y3dModel *model) { return Y3dNodeComponent_ByClass(&model->Node, cls, 0); }
  Y3dPanelFolder *ProbeFolder(Y3dModel *model)
  {
    Y3dNodePanel *p = Y3dNodeEditHost_Panel(&model->Node);
    return p ? (Y3dPanelFolder *)XyInfoPanel_GetFolderByClass(&p->Head, (YClass *)cls) : nullptr;
  }
  static bool Shown(XyWidget *w)
  {
    for (; w && !XyIsShell(w); w = w->Parent)
      if (!w->Managed)
        return false;
    return w != nullptr;
  }
};

TEST_F(GuiLightProbeTool, TheManagerListsThePlugin)
{
  YlvMCB_PluginManager(nullptr, 0, nullptr);
  Drain();
  // The row under the list entry's name, at the root, loaded.
  XyWidget *label = filedialogtest::Named(Ylv_TopShellW, "LightProbe");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(apptest::LabelText(label), "LightProbe");
  XyWidget *rows = label->Parent;
  ASSERT_NE(rows, nullptr);
  EXPECT_STREQ(rows->Object.Name, "PluginMatrixW-Root  ");
  const XyCompositePart &cells = ((XyCompositeWidget *)rows)->Composite;
  int64_t at = -1;
  for (int64_t i = 0; i < cells.NumChildren; i++)
    if (cells.Children[i] == label)
      at = i;
  ASSERT_GE(at, 0);
  ASSERT_LT(at + 1, cells.NumChildren);
  EXPECT_EQ(XyToggleButton_GetState(cells.Children[at + 1]), 1) << "loaded";
}

TEST_F(GuiLightProbeTool, TheButtonInTheLightFolder)
{
  XyDPushButton *button = Item("Tool->Light", "Create light probe");
  ASSERT_NE(button, nullptr);
  EXPECT_STREQ(button->Tip, "Create light probe");
  EXPECT_EQ(button->OptionsButton, 1);
  EXPECT_EQ(button->ImageBlendMode, 2);
  EXPECT_EQ(Items().size(), 1u);
}

TEST_F(GuiLightProbeTool, TheFirstSelectedNodeDepthFirstAndNoOther)
{
  Y3dModel *alpha = NewModel("Alpha");
  Y3dModel *arm = NewModel("Arm", alpha, Y3DNODE_SELECTED);
  Y3dModel *beta = NewModel("Beta", nullptr, Y3DNODE_SELECTED);
  const char *none = "Select at least one Model to make it a light probe.";

  Press(1);
  EXPECT_TRUE(IsProbe(arm));
  EXPECT_FALSE(IsProbe(alpha));
  EXPECT_FALSE(IsProbe(beta));
  EXPECT_EQ(StatusText(), "Made Model Arm a light probe.");
  EXPECT_EQ(Y3dNodeEditHost_Dialog(&arm->Node), nullptr) << "activation opens no editor";

  // The first one is a probe already: the second is not tried.
  Press(1);
  EXPECT_FALSE(IsProbe(beta));
  EXPECT_EQ(StatusText(), none);
  EXPECT_EQ(arm->Node.Components_Count, 1);

  // Nothing selected.
  arm->Node.Selection = beta->Node.Selection = 0;
  Y3dp_PrintMessage(8, 5000, "Something else");
  ASSERT_EQ(StatusText(), "Something else");
  Press(2);
  EXPECT_EQ(StatusText(), none);
  EXPECT_FALSE(IsProbe(alpha));
  EXPECT_FALSE(IsProbe(beta));
}

TEST_F(GuiLightProbeTool, TheOptionsButtonOpensTheEditorAtTheFolder)
{
  Y3dModel *gamma = NewModel("Gamma", nullptr, Y3DNODE_SELECTED);
  // Opening the editor computes the probe, which takes long under the
  // sanitizers: the message is watched while it is shown.
  const std::vector<std::string> seen = PressWatchingStatus(2);
  ASSERT_TRUE(IsProbe(gamma));
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Made Model Gamma a light probe."), seen.end())
      << testing::PrintToString(seen);
  ASSERT_NE(Y3dNodeEditHost_Dialog(&gamma->Node), nullptr);
  Y3dPanelFolder *folder = ProbeFolder(gamma);
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->Folder.Drawer.Open);
  EXPECT_TRUE(Shown(folder->Folder.Drawer.HeaderParent));

  // A node whose editor is open: the editor shows the new folder.
  gamma->Node.Selection = 0;
  Y3dModel *delta = NewModel("Delta", nullptr, Y3DNODE_SELECTED);
  ASSERT_EQ(Y3dNode_Edit(&delta->Node, nullptr), 0);
  Drain();
  ASSERT_NE(ProbeFolder(delta), nullptr);
  EXPECT_FALSE(Shown(ProbeFolder(delta)->Folder.Drawer.HeaderParent));
  Press(1);
  ASSERT_TRUE(IsProbe(delta));
  EXPECT_TRUE(Shown(ProbeFolder(delta)->Folder.Drawer.HeaderParent));
}

} // namespace guilightprobetool_test
