// The node dialog under the X display, opened through the node-edit hook
// by the application's host: one dialog per node under the "Edit Node"
// lock, the folder contract with a plug-in's class (built once, refreshed,
// freed, one slot per class registered when the panel was built), the rows
// a node, a model and a model with transforms show, the statistics and the
// bounding box, and the icon of the dialog shell.
#include "app/NodeDialogTest.h"

namespace guinodedialog_test {

using apptest::LabelText;

class GuiNodeDialog : public apptest::NodeDialogTest {
protected:
  GuiNodeDialog() : NodeDialogTest("GuiNodeDialog") {}
};

} // namespace guinodedialog_test

using namespace guinodedialog_test;

TEST_F(GuiNodeDialog, TheHostOpensOneDialogPerNodeUnderTheEditLock)
{
  // Without a host the hooks do nothing.
  Y3dNode_EditFunc = nullptr;
  Y3dNode_IsEditedFunc = nullptr;
  EXPECT_EQ(Y3dNode_Edit(&boxModel->Node, nullptr), 0);
  EXPECT_EQ(Y3dNode_IsEdited(&boxModel->Node), 0);
  EXPECT_EQ(Y3dNodeEditHost_Dialog(&boxModel->Node), nullptr);
  Y3dNodeEditHost_Install();

  Y3dNodePanel *p = Open(&boxModel->Node);
  ASSERT_NE(p, nullptr);
  XyWidget *dialog = Y3dNodeEditHost_Dialog(&boxModel->Node);
  ASSERT_NE(dialog, nullptr);
  EXPECT_GE(Y3dNode_LockFind(&boxModel->Node, (void *)Y3dNode_EditLock), 0);
  EXPECT_EQ(Y3dNode_IsEdited(&boxModel->Node), 1);
  EXPECT_EQ(Y3dNode_IsEdited(&arm->Node), 0);
  EXPECT_EQ(Y3dNodePanel_GetNode(p), &boxModel->Node);
  EXPECT_TRUE(XyWidget_Realized(dialog));
  // Asked again: the same dialog, raised and refreshed.
  YObject_SetName(&boxModel->Node.Header, strdup("Crate"), 0);
  EXPECT_EQ(Y3dNode_Edit(&boxModel->Node, nullptr), 0);
  EXPECT_EQ(Y3dNodeEditHost_Dialog(&boxModel->Node), dialog);
  char *name = XyTextField_GetString(p->NameField);
  EXPECT_STREQ(name, "Crate");
  free(name);
  // A second node gets a dialog of its own; closing one by the window
  // manager releases its lock and leaves the other.
  Y3dNodePanel *q = Open(&arm->Node);
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  EXPECT_EQ(_NodePanels_Count, 2);
  CloseByWindowManager(dialog);
  Wait();
  EXPECT_EQ(Y3dNodeEditHost_Dialog(&boxModel->Node), nullptr);
  EXPECT_LT(Y3dNode_LockFind(&boxModel->Node, (void *)Y3dNode_EditLock), 0);
  EXPECT_EQ(Y3dNode_IsEdited(&boxModel->Node), 0);
  EXPECT_EQ(Y3dNodePanel_GetNode(p), nullptr) << "the closed panel is gone";
  EXPECT_EQ(_NodePanels_Count, 1);
  EXPECT_EQ(Y3dNode_IsEdited(&arm->Node), 1);
  EXPECT_EQ(boxModel->Node.Header.RefCnt, 1) << "only the scene's reference is left";
}

