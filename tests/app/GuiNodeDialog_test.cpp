// The node dialog under the X display, opened through the node-edit hook
// by the application's host: one dialog per node under the "Edit Node"
// lock, the folder contract with a plug-in's class (built once, refreshed,
// freed, one slot per class registered when the panel was built), the rows
// a node, a model and a model with transforms show, the statistics and the
// bounding box, and the icon of the dialog shell.
#include "app/NodeDialogTest.h"

#include "yapp/WindowServices.h"

namespace guinodedialog_test {

using apptest::Gadget;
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

  // Opening locks the node, and the views redraw to show it.
  int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  Y3dNodePanel *p = Open(&boxModel->Node);
  ASSERT_NE(p, nullptr);
  XyWidget *dialog = Y3dNodeEditHost_Dialog(&boxModel->Node);
  ASSERT_NE(dialog, nullptr);
  EXPECT_GE(Y3dNode_LockFind(&boxModel->Node, (void *)Y3dNode_EditLock), 0);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws + 1);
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
  redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  CloseByWindowManager(dialog);
  Wait();
  EXPECT_EQ(Y3dNodeEditHost_Dialog(&boxModel->Node), nullptr);
  EXPECT_LT(Y3dNode_LockFind(&boxModel->Node, (void *)Y3dNode_EditLock), 0);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws + 1) << "the views show the unlock";
  EXPECT_EQ(Y3dNode_IsEdited(&boxModel->Node), 0);
  EXPECT_EQ(Y3dNodePanel_GetNode(p), nullptr) << "the closed panel is gone";
  EXPECT_EQ(_NodePanels_Count, 1);
  EXPECT_EQ(Y3dNode_IsEdited(&arm->Node), 1);
  EXPECT_EQ(boxModel->Node.Header.RefCnt, 1) << "only the scene's reference is left";
}


// A plug-in's folder: built on the first call, refreshed later, its remove
// button by the component's flags, freed by the panel; the folders hold one
// slot per class registered when the panel was built.
TEST_F(GuiNodeDialog, ComponentFoldersFollowTheFolderContract)
{
  Y3dNodeComponent *gadget = Y3dNodeComponent_Add(&forearm->Node, gadgetClass);
  ASSERT_NE(gadget, nullptr);
  Y3dNodePanel *p = Open(&forearm->Node, gadgetClass);
  ASSERT_NE(p, nullptr);
  const int64_t slots = Y3dNodeComponent_Classes_Count;
  EXPECT_EQ(p->Head.ComponentFolders_Count, slots);
  Y3dPanelFolder *folder = FolderOf(p, gadgetClass);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(Gadget.Builds, 1);
  EXPECT_GE(Gadget.Refreshes, 1) << "the panel refreshes every folder after building it";
  EXPECT_EQ(Gadget.LastPanel, p);
  EXPECT_EQ(Gadget.LastFolder, &folder->Folder);
  EXPECT_TRUE(folder->Folder.Drawer.Open) << "the folder the host was asked to show";
  EXPECT_TRUE(Shown(Named(folder->Folder.Drawer.WorkWidget, "GadgetLabelW")));
  EXPECT_TRUE(Shown(folder->RemoveButton));
  EXPECT_TRUE(Shown(FolderOf(p, Y3dJointNodeInfo_class)->Folder.Drawer.HeaderParent));
  EXPECT_FALSE(NodeFolder(p)->Folder.Drawer.Open) << "a node with components";

  // Refreshed through the hook: no second build.
  const int refreshes = Gadget.Refreshes;
  EXPECT_EQ(Y3dNode_Edit(&forearm->Node, nullptr), 0);
  EXPECT_EQ(Gadget.Builds, 1);
  EXPECT_GT(Gadget.Refreshes, refreshes);
  // Without flag 0x10 the remove button hides; without 0x4 the folder.
  gadget->ComponentFlags &= (uint16_t)~0x10;
  Y3dNodePanel_UpdateValues(p, gadgetClass, nullptr);
  Wait();
  EXPECT_TRUE(Shown(folder->Folder.Drawer.HeaderParent));
  EXPECT_FALSE(Shown(folder->RemoveButton));
  gadget->ComponentFlags &= (uint16_t)~0x4;
  Y3dNodePanel_UpdateValues(p, nullptr, nullptr);
  Wait();
  EXPECT_FALSE(Shown(folder->Folder.Drawer.HeaderParent));
  gadget->ComponentFlags |= 0x4 | 0x10;
  Y3dNodePanel_UpdateValues(p, nullptr, nullptr);
  Wait();

  // A class registered later has no folder, and every loop stops at the
  // panel's own count.
  Y3dNodeComponentClass late = {};
  late.Name = (char *)"Late";
  late.StructSize = sizeof(Y3dNodeComponent);
  late.GUI = apptest::GadgetGUI;
  Y3dNodeComponentClass *lateClass = Y3dNodeComponent_ClassRegister(&late);
  ASSERT_NE(lateClass, nullptr);
  ASSERT_NE(Y3dNodeComponent_Add(&forearm->Node, lateClass), nullptr);
  const int builds = Gadget.Builds;
  EXPECT_EQ(Y3dNode_Edit(&forearm->Node, lateClass), 0);
  EXPECT_EQ(p->Head.ComponentFolders_Count, slots);
  EXPECT_EQ(FolderOf(p, lateClass), nullptr);
  EXPECT_EQ(Gadget.Builds, builds);

  // "X" removes the component; the folder hides; a class that draws
  // redraws.
  gadgetClass->Draw2 = (Y3dComponentDrawFunc)apptest::NoDraw;
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  Click(folder->RemoveButton);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws + 1);
  EXPECT_EQ(Y3dNodeComponent_ByClass(&forearm->Node, gadgetClass, 0), nullptr);
  EXPECT_FALSE(Shown(folder->Folder.Drawer.HeaderParent));
  EXPECT_NE(Y3dNodeComponent_ByClass(&forearm->Node, Y3dJointNodeInfo_class, 0), nullptr);

  // Freeing the panel tells every class's GUI, with no node or component.
  const int frees = Gadget.Frees;
  CloseByWindowManager(Y3dNodeEditHost_Dialog(&forearm->Node));
  Wait();
  EXPECT_GT(Gadget.Frees, frees);
  EXPECT_EQ(Y3dNodeEditHost_Panel(&forearm->Node), nullptr);
}

// A node without components opens with the "Node" folder open, and so does
// the panel when it switches to another such node.
TEST_F(GuiNodeDialog, TheNodeFolderOpensForANodeWithoutComponents)
{
  Y3dNodePanel *p = Open(&boxModel->Node);
  ASSERT_NE(p, nullptr);
  XyDrawer *drawer = &NodeFolder(p)->Folder.Drawer;
  EXPECT_TRUE(drawer->Open);
  EXPECT_STREQ(drawer->WorkWidget->Object.Name, "DrawerW");
  XyDrawer_OpenClose(drawer, 0);
  Y3dNodePanel_Update(p, &boxModel->Node, -1, nullptr, nullptr);
  EXPECT_FALSE(drawer->Open) << "the same node keeps the folder as it is";
  Y3dNodePanel_Update(p, group, 7, nullptr, nullptr);
  Wait();
  EXPECT_TRUE(drawer->Open);
  EXPECT_EQ(p->Node, group);
  EXPECT_EQ(p->CallerValue, 7);
  // A node with a component does not open it; its own folder starts closed.
  Y3dNodePanel *q = Open(&arm->Node);
  ASSERT_NE(q, nullptr);
  EXPECT_FALSE(NodeFolder(q)->Folder.Drawer.Open);
  EXPECT_STREQ(NodeFolder(q)->Folder.Drawer.WorkWidget->Object.Name, "LFolderW");
  // Null changes nothing.
  Y3dNodePanel_Update(p, nullptr, 9, nullptr, nullptr);
  EXPECT_EQ(p->Node, group);
  EXPECT_EQ(p->CallerValue, 7);
}

// What each kind of node shows: the rotation row only for a model without
// transforms, the list only with them (rotate rows four fields, the fourth
// "A"; scale and translate rows three), neither for a plain node; and the
// statistics and bounding box.
TEST_F(GuiNodeDialog, RowsStatisticsAndBoundingBoxFollowTheNode)
{
  struct Case {
    Y3dNode *Node;
    bool Rotation, List;
    const char *Stats, *Box;
  };
  const Case cases[] = {
      {group, false, false, "0\n0\n0\n0\n0\n0\n-\n-\n0", "Bounding box:\n-"},
      {&boxModel->Node, true, false, "0\n0\n0\n0\n0\n0\n-\n-\n0", "Bounding box:\n-"},
      {&listed->Node, false, true, "0\n0\n0\n0\n0\n0\n-\n-\n0", "Bounding box:\n-"},
      {&arm->Node, true, false, "2\n1\n4\n2\n0\n2\n5 vertices\n4.00 vertices\n1",
       "Bounding box\n 2.0000 x 3.0000 x 4.0000"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Node->Header.Name);
    Y3dNodePanel *p = Open(c.Node);
    ASSERT_NE(p, nullptr);
    // Inside the "Node" folder, which is closed for the arm with its joint.
    EXPECT_EQ(p->RotationRow->Managed != 0, c.Rotation);
    EXPECT_EQ(p->TransformListWindow->Managed != 0, c.List);
    EXPECT_EQ(LabelText(p->StatsValues), c.Stats);
    EXPECT_EQ(LabelText(p->BBoxLabel), c.Box);
  }
  Y3dNodePanel *p = Y3dNodeEditHost_Panel(&listed->Node);
  ASSERT_EQ(p->TransformRows_Count, 3);
  const int fields[3] = {3, 4, 3};
  const char *classes[3] = {"Scale", "Rotate", "Translate"};
  for (int r = 0; r < 3; r++) {
    SCOPED_TRACE(r);
    const Y3dNodePanelTransformRow &row = p->TransformRows[r];
    EXPECT_EQ(LabelText(row.Class), classes[r]);
    EXPECT_EQ(LabelText(row.Name), classes[r]);
    for (int c = 0; c < 4; c++)
      EXPECT_EQ(Shown(row.Values[c]), c < fields[r]) << c;
  }
  EXPECT_EQ(LabelText(((XyScaleWidget *)p->TransformRows[1].Values[3])->Label), "A");
  // A fourth entry grows the list by one row; two fewer hide the rest.
  auto *t = (Y3dTransform *)YObject_New(&Y3dScale_class.Core);
  _YLst_ObjectAdd((YObject ***)&listed->Transform.Transforms, &listed->Transform.Transforms_Count,
                  &t->Header);
  Y3dNodePanel_Update(p, &listed->Node, -1, nullptr, nullptr);
  EXPECT_EQ(p->TransformRows_Count, 4);
  EXPECT_TRUE(Shown(p->TransformRows[3].Remove));
  listed->Transform.Transforms_Count = 2;
  Y3dNodePanel_Update(p, &listed->Node, -1, nullptr, nullptr);
  listed->Transform.Transforms_Count = 4;
  EXPECT_EQ(p->TransformRows_Count, 4);
  EXPECT_TRUE(Shown(p->TransformRows[1].ValuesMatrix));
  EXPECT_FALSE(Shown(p->TransformRows[2].ValuesMatrix));
  EXPECT_FALSE(Shown(p->TransformRows[3].Remove));
  // Removing an entry is not done: it says so and changes nothing.
  const std::string printed = apptest::Printed([&] { Click(p->TransformRows[0].Remove); });
  EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos) << printed;
  EXPECT_EQ(listed->Transform.Transforms_Count, 4);
}

// The dialog shell shows the icon of the last "LabelImage" pair.
TEST_F(GuiNodeDialog, TheDialogShellTakesItsIconFromTheLastLabelImage)
{
  YpImage *first = YpImage_New(8, 8, YpPIXEL_RGBA, 4, 3, 1);
  YpImage *last = YpImage_New(8, 8, YpPIXEL_RGBA, 4, 3, 1);
  ASSERT_TRUE(first && last);
  first->Header.RefCnt++, last->Header.RefCnt++;
  Y3dNodePanel *p = nullptr;
  XyWidget *dialog = Y3dNode_DialogBoxNewVa("Box", &boxModel->Node, &p, XyN(LabelImage), first,
                                            "Other", (void *)nullptr, "LabelImage", last,
                                            (const char *)nullptr);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Node, &boxModel->Node);
  XyWidget *icons = Named(dialog, "IconMatrix");
  ASSERT_NE(icons, nullptr);
  XyWidget *icon = ((XyCompositeWidget *)icons)->Composite.Children[0];
  ASSERT_TRUE(XyIsSubclass(icon, XyLabelWidget_class));
  EXPECT_EQ(((XyLabelWidget *)icon)->Label.Contents.LabelImage, last);
  EXPECT_NE(Named(dialog, "NodeMatrixW"), nullptr);
  // A null node makes no dialog and leaves the out parameter.
  Y3dNodePanel *untouched = p;
  EXPECT_EQ(Y3dNode_DialogBoxNewVa("None", nullptr, &untouched, (const char *)nullptr), nullptr);
  EXPECT_EQ(untouched, p);
  Y3dNodePanel_Free(p);
  XyWidget_Free(dialog);
  Wait();
  _Y_Delete(&first->Header);
  _Y_Delete(&last->Header);
}
