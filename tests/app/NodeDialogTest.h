// The frame of the node dialog's tests: one counting Perspective window
// over a test scene (an arm of three models with joints and a mesh of
// strips, a box, a model with a transform list and a plain group node), the
// Joint class and a plug-in's class "Gadget" whose GUI counts its calls,
// the application's node-edit host installed, an undo stack whose steps
// must stay as they are, and helpers that drive the dialogs with XTest.
#ifndef TESTS_APP_NODEDIALOGTEST_H
#define TESTS_APP_NODEDIALOGTEST_H

#include "app/AppWindowFixture.h"
#include "app/FileDialogTest.h"
#include "app/StatusPanelTest.h"
#include "ycore/ObjectList.h"
#include "ycore/Undo.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/Transform.h"
#include "yapp/NodePanel.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yapp/Undo.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string.h>

#include <string>
#include <vector>

namespace apptest {

// What the "Gadget" class's GUI was called with.
struct GadgetCalls {
  int Builds = 0, Refreshes = 0, Frees = 0, Other = 0;
  void *LastPanel = nullptr;
  XyFolder *LastFolder = nullptr;
};
inline GadgetCalls Gadget;

inline void *GadgetGUI(void *, void *component, void *panel, void *folder, int reason)
{
  auto *f = (XyFolder *)folder;
  Gadget.LastPanel = panel;
  Gadget.LastFolder = f;
  if (reason == Y3DCOMPONENT_GUI_FREE) {
    Gadget.Frees++;
    return nullptr;
  }
  if (reason != Y3DCOMPONENT_GUI_BUILD || !component || !f) {
    Gadget.Other++;
    return nullptr;
  }
  if (f->GUIData) {
    Gadget.Refreshes++;
    return f->GUIData;
  }
  Gadget.Builds++;
  // A block the panel frees; a label in the folder to show it is there.
  f->GUIData = calloc(1, 32);
  XyArg args[] = {{XyN(FontList), (uint64_t)(uintptr_t)Xy_LabelFontList}};
  XyWidget_ManagedNew("GadgetLabelW", XyLabelWidget_class, f->Drawer.WorkWidget, args, 1);
  return f->GUIData;
}

// A drawing slot for a class that draws nothing.
inline void NoDraw(void) {}

class NodeDialogTest : public GuiAppWindowTest {
protected:
  Y3dpWindow *window = nullptr;
  Y3dNodeComponentClass *gadgetClass = nullptr;
  Y3dModel *arm = nullptr, *forearm = nullptr, *hand = nullptr, *boxModel = nullptr,
           *listed = nullptr;
  Y3dNode *group = nullptr;
  Y3dMesh *skin = nullptr;
  int32_t undoSteps = 0;
  uint8_t shade = 0;

  explicit NodeDialogTest(const char *name) : GuiAppWindowTest(name) {}

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(UseDialogFonts(true));
    XyDialogs_AddTextActions(app);
    Gadget = {};
    // The classes afresh: other tests free or empty the registry.
    Y3dJointNodeInfo_class = Y3dNodeComponent_ClassRegister(&Y3dJointNodeComponent_classdesc);
    ASSERT_NE(Y3dJointNodeInfo_class, nullptr);
    Y3dJointNodeInfo_class->GUI = Y3dJointNodeComponent_GUI;
    Y3dNodeComponentClass gadget = {};
    gadget.Name = (char *)"Gadget";
    gadget.StructSize = sizeof(Y3dNodeComponent);
    gadget.GUI = GadgetGUI;
    gadgetClass = Y3dNodeComponent_ClassRegister(&gadget);
    ASSERT_NE(gadgetClass, nullptr);
    Y3dNodeEditHost_Install();
    YUndoStack_Init(&Y3dp_UndoStack, 32);
    undoSteps = UndoSteps();
    BuildScene();
    window = AddWindow("Main", &Y3dPerspectiveView_class);
    ShowWindows();
  }
  void TearDown() override
  {
    if (!HasFatalFailure()) {
      EXPECT_EQ(UndoSteps(), undoSteps) << "the dialogs record no undo steps";
    }
    Y3dNodeEditHost_CloseAll();
    Y3dNode_EditFunc = nullptr;
    Y3dNode_IsEditedFunc = nullptr;
    YUndoStack_Free(&Y3dp_UndoStack);
    GuiAppWindowTest::TearDown();
    Y3dNodePanel_Exit();
    Y3dNodeComponent_ClassesFree();
  }

  // The undo stack's place and length.
  static int32_t UndoSteps() { return Y3dp_UndoStack.Position * 1000 + Y3dp_UndoStack.NumOfItems; }

  Y3dModel *NewModel(const char *name)
  {
    auto *m = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&m->Node.Header, strdup(name), 0);
    m->Node.Visible = 1;
    return m;
  }
  Y3dModel *Root(const char *name)
  {
    Y3dModel *m = NewModel(name);
    Y3dScene_NodeHrcAdd(scene, &m->Node, 0);
    return m;
  }
  // Arm (a joint and the skin, two poly groups with strips of 3 and 5
  // vertex nodes) holding Forearm (a joint) holding Hand; Box with nothing;
  // Listed with scale, rotate and translate entries; Group, a plain node.
  void BuildScene()
  {
    arm = Root("Arm");
    forearm = NewModel("Forearm");
    hand = NewModel("Hand");
    Y3dNode_AddChild(&arm->Node, &forearm->Node);
    Y3dNode_AddChild(&forearm->Node, &hand->Node);
    Y3dNodeHrc_UpdateConnections(&arm->Node);
    for (Y3dModel *m : {arm, forearm})
      ASSERT_NE(Y3dNodeComponent_Add(&m->Node, Y3dJointNodeInfo_class), nullptr);
    skin = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    char *v = (char *)Y3dMesh_VerticesAdd(skin, 4);
    const int32_t size = skin->VertexGeometry.VertexSize;
    const float points[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 4}};
    for (int i = 0; i < 4; i++)
      memcpy(v + i * size, points[i], sizeof points[i]);
    YObject_SetName(&skin->VertexGeometry.Geometry.Object.Header, strdup("Skin"), 0);
    skin->VertexGeometry.Geometry.Object.Visible = 1;
    for (int64_t strip : {3, 5}) {
      Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(skin);
      ASSERT_NE(group, nullptr);
      Y3dTriangleStrip *s = Y3dMesh_PolyGroupAddTriangleStrip(skin, group);
      ASSERT_NE(s, nullptr);
      s->NumOfVertexNodes = strip;
    }
    Y3dModel_AppendObject(arm, &skin->VertexGeometry.Geometry.Object);
    boxModel = Root("Box");
    listed = Root("Listed");
    for (Y3dTransformClass *cls : {&Y3dScale_class, &Y3dRotate_class, &Y3dTranslate_class}) {
      auto *t = (Y3dTransform *)YObject_New(&cls->Core);
      YObject_SetName(&t->Header, strdup(cls->Core.Name + 3), 0);
      _YLst_ObjectAdd((YObject ***)&listed->Transform.Transforms,
                      &listed->Transform.Transforms_Count, &t->Header);
    }
    group = (Y3dNode *)YObject_New(&Y3dNode_class);
    YObject_SetName(&group->Header, strdup("Group"), 0);
    Y3dScene_NodeHrcAdd(scene, group, 0);
    for (Y3dNode *root : {&arm->Node, &boxModel->Node, &listed->Node})
      Y3dNodeHrc_UpdateMatrices(root, 0);
  }

  // The host's dialog and panel of the node, opened (or raised) through the
  // hook and shown.
  Y3dNodePanel *Open(Y3dNode *node, Y3dNodeComponentClass *cls = nullptr)
  {
    const bool opened = Y3dNodeEditHost_Dialog(node) == nullptr;
    EXPECT_EQ(Y3dNode_Edit(node, cls), 0);
    Y3dNodePanel *p = Y3dNodeEditHost_Panel(node);
    // Beside the 3D window, which must not be covered to be redrawn.
    if (XyWidget *dialog = Y3dNodeEditHost_Dialog(node); dialog && opened)
      XMoveWindow(xy->XDisplay, XyX_Window(dialog), 420 + 40 * (int)(_NodePanels_Count % 8), 0);
    Wait();
    return p;
  }
  // Everything the server has sent by now dispatched: the events of XTest
  // input, the dialog's exposures and the redraws they bring.
  void Wait() { Drain(); }
  void Click(XyWidget *w, unsigned button = 1)
  {
    ClickWidget(w, button);
    Wait();
  }
  // Types the keys of the text (letters, digits, '.', '-', ' ') where the
  // keyboard focus is.
  void TypeText(const char *text)
  {
    for (const char *c = text; *c; c++) {
      unsigned long key = *c == '.'   ? XK_period
                          : *c == '-' ? XK_minus
                          : *c == ' ' ? XK_space
                                      : (unsigned long)(unsigned char)*c;
      if (*c >= 'A' && *c <= 'Z')
        Type(key, {XK_Shift_L});
      else
        Type(key);
    }
    Wait();
  }
  // Selects the field's text with button 3, types the number and confirms
  // it with Return.
  void TypeValue(XyWidget *scale, const char *number)
  {
    Click(((XyScaleWidget *)scale)->Scale.TextField, 3);
    TypeText(number);
    Type(XK_Return);
    Wait();
  }
  // The shown value of a float field.
  static float Value(XyWidget *scale) { return XyScale_GetValue_f32(scale); }
  // Managed, and so is every parent up to the dialog's shell.
  static bool Shown(XyWidget *w)
  {
    for (; w && !XyIsShell(w); w = w->Parent)
      if (!w->Managed)
        return false;
    return w != nullptr;
  }
  static XyWidget *Named(XyWidget *root, const char *name)
  {
    return filedialogtest::Named(root, name);
  }
  // The folder of the class in the panel.
  static Y3dPanelFolder *FolderOf(Y3dNodePanel *p, Y3dNodeComponentClass *cls)
  {
    return (Y3dPanelFolder *)XyInfoPanel_GetFolderByClass(&p->Head, (YClass *)cls);
  }
  static Y3dPanelFolder *NodeFolder(Y3dNodePanel *p)
  {
    return (Y3dPanelFolder *)p->Head.ClassFolders[0];
  }
  // Draws of the 3D window caused by the step.
  template <class F> int DrawsOf(F step)
  {
    apptest::Draws.Color[0] = (uint8_t)(shade += 16);
    const int before = apptest::Draws.Of(&window->Window);
    step();
    Wait();
    return apptest::Draws.Of(&window->Window) - before;
  }
  static Y3dJointNodeComponent *Joint(Y3dModel *m)
  {
    return (Y3dJointNodeComponent *)Y3dNodeComponent_ByClass(&m->Node, Y3dJointNodeInfo_class, 0);
  }
};

} // namespace apptest

#endif
