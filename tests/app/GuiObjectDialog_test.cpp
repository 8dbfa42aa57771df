// The object dialog and its geometry folder under the X display, opened
// through the object-edit host on a test scene and driven with XTest: the
// panel record as built, names and notes typed, class folders from the
// root class down (kept above component folders added earlier, shown by
// the object's chain), component folders with their remove button, the
// outputs and instances rows, refreshing every panel of an object, the
// shadow toggles, the levels of detail (Add, Del, Add sel, Separate, the
// level and distance fields) and the host's one dialog per object; each
// change read on the scene's records and in the read-back widgets, and the
// undo stack left as it was.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/AppWindowFixture.h"
#include "app/FileDialogTest.h"
#include "app/StatusPanelTest.h"
#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/Undo.h"
#include "xy/Drawer.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/String.h"
#include "xy/Text.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Camera.h"
#include "y3d/Component.h"
#include "y3d/Geometry.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"

namespace guiobjectdialog_test {

using filedialogtest::Named;

// What the test's own object-edit hook was called with.
struct EditCall {
  Y3dObjectPanel *Panel;
  Y3dObject *Object;
  int64_t Value;
  uint32_t Flags;
};
std::vector<EditCall> editCalls;
int RecordEdit(Y3dObjectPanel *panel, Y3dObject *object, int64_t value,
               Y3dObjectComponentClass *, Y3dObjectComponentClass *, uint32_t flags)
{
  editCalls.push_back({panel, object, value, flags});
  return 0;
}

// The panel-GUI calls of the test's Mesh folder and component class.
std::vector<int> meshGUICalls, componentGUICalls;
void MeshGUI(Y3dObject *, void *, void *folder, int reason)
{
  meshGUICalls.push_back(reason);
  auto *f = (Y3dPanelFolder *)folder;
  if (reason == Y3DCOMPONENT_GUI_BUILD && !f->Folder.GUIData)
    f->Folder.GUIData = calloc(1, 8);
}
void *ComponentGUI(void *, void *, void *, void *folder, int reason)
{
  componentGUICalls.push_back(reason);
  auto *f = (Y3dPanelFolder *)folder;
  if (reason == Y3DCOMPONENT_GUI_BUILD && !f->Folder.GUIData) {
    f->Folder.GUIData = calloc(1, 8);
    XyWidget_ManagedNew("ComponentValueW", XyLabelWidget_class, f->Folder.Drawer.WorkWidget,
                        nullptr, 0);
  }
  return nullptr;
}
void DrawControls() {}

class GuiObjectDialog : public apptest::GuiAppWindowTest {
protected:
  GuiObjectDialog() : GuiAppWindowTest("GuiObjectDialog") {}
  Y3dModel *modelA = nullptr, *modelB = nullptr, *modelC = nullptr;
  Y3dGeometry *base = nullptr, *other = nullptr;
  Y3dGeometry *levels[2] = {};
  Y3dObject *camera = nullptr;
  Y3dObjectComponentClass *componentClass = nullptr;
  int32_t undoPosition = 0, undoItems = 0;

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    editCalls.clear();
    meshGUICalls.clear();
    componentGUICalls.clear();
    ASSERT_TRUE(UseDialogFonts());
    // Model "A" shows the mesh "Base" with the levels "Level1" and "Level2",
    // "B" the mesh "Other", "C" a camera.
    modelA = NewModel("A");
    modelB = NewModel("B");
    modelC = NewModel("C");
    base = (Y3dGeometry *)Named3D(Y3dModel_AddObject(modelA, &Y3dMesh_class), "Base");
    other = (Y3dGeometry *)Named3D(Y3dModel_AddObject(modelB, &Y3dMesh_class), "Other");
    camera = Named3D(Y3dModel_AddObject(modelC, &Y3dCamera_class), "Cam");
    for (int i = 0; i < 2; i++) {
      levels[i] = (Y3dGeometry *)YObject_New(&Y3dMesh_class.Core);
      Named3D(&levels[i]->Object, i ? "Level2" : "Level1");
      levels[i]->LODReference = 10.0f * (float)(i + 1);
      YLst_ObjectInsert((YObject ***)&base->LODs, &base->LODs_Count, i, &levels[i]->Object.Header);
    }
    Y3dScene_ObjectsUpdateModelList(scene);
    YUndoStack_Init(&Y3dp_UndoStack, 10);
    undoPosition = Y3dp_UndoStack.Position;
    undoItems = Y3dp_UndoStack.NumOfItems;
    Y3dObjectEditHost_Install();
    // The status line that the dialogs' messages go to.
    panel->TopMatrixW = Add("TopMatrixW", XyMatrixWidget_class,
                            {{XyN(PositionY), 200}, {XyN(Orientation), 2}});
    Y3dp_StatusPanelOnOff(panel, 1);
    // The dialogs are pop-ups of the shown top shell.
    Show();
  }
  void TearDown() override
  {
    // The dialogs change the scene without undo steps.
    EXPECT_EQ(Y3dp_UndoStack.Position, undoPosition);
    EXPECT_EQ(Y3dp_UndoStack.NumOfItems, undoItems);
    Y3dObjectEditHost_CloseAll();
    if (xy)
      Drain();
    Y3dp_ResetMessageStack();
    Y3dp_StatusPanelFree();
    Y3dp_ProgressIndicator = {};
    Y3dObject_EditFunc = nullptr;
    Y3dObject_IsEditedFunc = nullptr;
    Y3dMesh_class.PanelGUI = nullptr;
    YUndoStack_Free(&Y3dp_UndoStack);
    GuiAppWindowTest::TearDown();
    if (componentClass)
      Y3dObjectComponent_ClassesFree();
  }
  Y3dModel *NewModel(const char *name)
  {
    auto *m = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&m->Node.Header, strdup(name), 0);
    Y3dScene_NodeHrcAdd(scene, &m->Node, 0);
    return m;
  }
  static Y3dObject *Named3D(Y3dObject *o, const char *name)
  {
    YObject_SetName(&o->Header, strdup(name), 0);
    return o;
  }
  void RegisterComponentClass()
  {
    Y3dObjectComponentClass d = {};
    d.Name = (char *)"Tagger";
    d.StructSize = sizeof(Y3dObjectComponent) + 8;
    d.GUI = ComponentGUI;
    d.GLDrawControls = DrawControls;
    componentClass = Y3dObjectComponent_ClassRegister(&d);
    ASSERT_NE(componentClass, nullptr);
  }
  // Opens (or raises) the object's dialog through the hook and waits
  // until it shows.
  Y3dObjectPanel *Open(Y3dObject *object)
  {
    const bool opened = !Y3dObjectEditHost_Dialog(object);
    Y3dObject_Edit(object, 0);
    XyWidget *dialog = Y3dObjectEditHost_Dialog(object);
    if (!dialog)
      return nullptr;
    // Beside the test's box, whose shell would cover it.
    if (opened)
      XMoveWindow(xy->XDisplay, XyX_Window(dialog), 420 + 40 * (int)(Y3dp_ObjectPanels_Count % 8), 0);
    Pump([&] { return filedialogtest::MapState(xy, dialog) == IsViewable; });
    Drain();
    return Y3dObjectEditHost_Panel(object);
  }
  void Click(XyWidget *w)
  {
    ASSERT_NE(w, nullptr);
    ClickWidget(w);
    Drain();
  }
  void TypeText(const char *text)
  {
    for (const char *c = text; *c; c++)
      Type(*c == ' ' ? XK_space : (unsigned long)*c);
    Drain();
  }
  static std::string FieldText(XyWidget *field)
  {
    char *text = field ? XyTextField_GetStringUTF8(field) : nullptr;
    std::string out = text ? text : "";
    free(text);
    return out;
  }
  static std::string LabelText(XyWidget *label) { return apptest::LabelText(label); }
  // The status line's text.
  static std::string Shown() { return LabelText(Y3dp_ProgressIndicator.StatusLabel); }
  // Managed up to the shell.
  static bool Shown(XyWidget *w)
  {
    for (; w && !XyIsShell(w); w = w->Parent)
      if (!w->Managed)
        return false;
    return w != nullptr;
  }
  static Y3dPanelFolder *ClassFolder(Y3dObjectPanel *p, void *cls)
  {
    return (Y3dPanelFolder *)XyInfoPanel_GetFolderByClass(&p->Head, (YClass *)cls);
  }
  static Y3dGeometryGUI *GeometryGUI(Y3dObjectPanel *p)
  {
    Y3dPanelFolder *f = ClassFolder(p, &Y3dGeometry_class);
    return f ? (Y3dGeometryGUI *)f->Folder.GUIData : nullptr;
  }
  static int64_t ChildIndex(XyWidget *w)
  {
    auto &c = ((XyCompositeWidget *)w->Parent)->Composite;
    for (int64_t i = 0; i < c.NumChildren; i++)
      if (c.Children[i] == w)
        return i;
    return -1;
  }
  // An insensitive button's callbacks, called all the same.
  static void Press(XyWidget *button) { XtCallCallbacks(button, XyN(ActivateCallback), nullptr); }
  // Clicks into a scale's field, types the number and presses Return.
  void TypeInto(XyWidget *scale, const char *text) { TypeIntoScale(scale, text); }
  // Opens the levels-of-detail drawer of the dialog's geometry folder.
  Y3dGeometryGUI *OpenLODs(Y3dObjectPanel *p)
  {
    Y3dGeometryGUI *gui = GeometryGUI(p);
    if (gui && !gui->LODDrawer.Open)
      Click(gui->LODDrawer.FolderButton);
    return gui;
  }
};

} // namespace guiobjectdialog_test

using namespace guiobjectdialog_test;

TEST_F(GuiObjectDialog, BuildsTheRecordNamesTheCurrentLevelAndTakesTypedNamesAndNotes)
{
  base->LODIndex = 2;
  const int32_t refs = base->Object.Header.RefCnt;
  Y3dObjectPanel *p = Open(&base->Object);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(base->Object.Header.RefCnt, refs + 2); // the host's and the panel's
  EXPECT_EQ(p->FollowSelection, 1);
  EXPECT_EQ(p->ApplyToAll, 1);
  EXPECT_EQ(p->Object, &base->Object);
  EXPECT_EQ(p->CallerValue, 0);
  ASSERT_NE(Y3dObjectPanel_HeaderRow(p), nullptr);
  EXPECT_STREQ(Y3dObjectPanel_HeaderRow(p)->Object.Name, "MatrixW");
  ASSERT_NE(Y3dObjectPanel_FollowSelectionToggle(p), nullptr);
  EXPECT_TRUE(XyToggleButton_GetState(Y3dObjectPanel_FollowSelectionToggle(p)));
  EXPECT_TRUE(XyToggleButton_GetState(Y3dObjectPanel_ApplyToAllToggle(p)));
  EXPECT_EQ(YLst_PointerGetIndex((void *const *)Y3dp_ObjectPanels, Y3dp_ObjectPanels_Count, p),
            Y3dp_ObjectPanels_Count - 1);
  EXPECT_STREQ(p->NameField->Object.Name, "ObjectNameW");
  // The name shown and edited is the current level's.
  EXPECT_EQ(FieldText(p->NameField), "Level2");
  EXPECT_EQ(LabelText(p->InstancesLabel), "Instances: 1");
  EXPECT_FALSE(p->OutputsLabel->Managed);

  Click(p->NameField);
  XyTextField_SetString(p->NameField, "", 0);
  TypeText("far");
  EXPECT_STREQ(levels[1]->Object.Header.Name, "far");
  EXPECT_STREQ(base->Object.Header.Name, "Base");

  // The follow-selection toggle stores its state.
  Click(Y3dObjectPanel_FollowSelectionToggle(p));
  EXPECT_EQ(p->FollowSelection, 0);

  // The notes show with the header drawer open, and typed go to the object.
  Click(p->HeaderDrawer.FolderButton);
  ASSERT_TRUE(p->Notes && Shown(p->Notes));
  Click(p->Notes);
  TypeText("seen");
  ASSERT_NE(base->Object.Base.Notes, nullptr);
  EXPECT_STREQ(base->Object.Base.Notes, "seen");


  XyWidget *dialog = Y3dObjectEditHost_Dialog(&base->Object);
  CloseByWindowManager(dialog);
  Pump([&] { return !Y3dObjectEditHost_Dialog(&base->Object); });
  EXPECT_EQ(Y3dObjectEditHost_Dialog(&base->Object), nullptr);
  EXPECT_FALSE(Y3dObject_IsEdited(&base->Object));
  EXPECT_LT(YLst_PointerGetIndex((void *const *)Y3dp_ObjectPanels, Y3dp_ObjectPanels_Count, p), 0);
  EXPECT_EQ(base->Object.Header.RefCnt, refs);
}

TEST_F(GuiObjectDialog, TheHostKeepsOneDialogPerObjectAndTheHooksAnswerFromIt)
{
  // Without hooks nothing opens.
  Y3dObject_EditFunc = nullptr;
  Y3dObject_IsEditedFunc = nullptr;
  EXPECT_EQ(Y3dObject_Edit(&base->Object, 0), 0);
  EXPECT_EQ(Y3dObject_IsEdited(&base->Object), 0);
  EXPECT_EQ(Y3dObjectEditHost_Dialog(&base->Object), nullptr);

  Y3dObjectEditHost_Install();
  Y3dObjectPanel *p = Open(&base->Object);
  ASSERT_NE(p, nullptr);
  XyWidget *dialog = Y3dObjectEditHost_Dialog(&base->Object);
  const size_t shells = filedialogtest::Dialogs(Y3dp_TopShellW).size();
  EXPECT_EQ(Y3dObject_IsEdited(&base->Object), 1);
  EXPECT_EQ(Y3dObject_IsEdited(&other->Object), 0);
  // Again: the same dialog, refreshed.
  YObject_SetName(&base->Object.Header, strdup("Renamed"), 0);
  EXPECT_EQ(Open(&base->Object), p);
  EXPECT_EQ(Y3dObjectEditHost_Dialog(&base->Object), dialog);
  EXPECT_EQ(filedialogtest::Dialogs(Y3dp_TopShellW).size(), shells);
  EXPECT_EQ(FieldText(p->NameField), "Renamed");
  // Another object gets a dialog of its own.
  Y3dObjectPanel *q = Open(&other->Object);
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  EXPECT_EQ(filedialogtest::Dialogs(Y3dp_TopShellW).size(), shells + 1);
  EXPECT_EQ(Y3dObject_Edit(nullptr, 0), YRES_INVALID_PARAMETERS);
}

TEST_F(GuiObjectDialog, TheHookOpensTheDialogAtTheClassToOpen)
{
  RegisterComponentClass();
  if (HasFatalFailure())
    return;
  Y3dObjectComponent *c = Y3dObjectComponent_Add(&other->Object, componentClass);
  ASSERT_NE(c, nullptr);
  c->ComponentFlags |= 0x14;
  const int64_t slot = YLst_PointerGetIndex((void *const *)Y3dObjectComponent_Classes,
                                            Y3dObjectComponent_Classes_Count, componentClass);
  ASSERT_GE(slot, 0);
  // The six-argument hook (as a plug-in reaches it) opens the dialog with
  // the class's folder open.
  ASSERT_EQ(Y3dObject_EditFunc(nullptr, &other->Object, 3, nullptr, componentClass, 0), 0);
  Y3dObjectPanel *p = Y3dObjectEditHost_Panel(&other->Object);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->CallerValue, 3);
  auto *folder = (Y3dPanelFolder *)p->Head.ComponentFolders[slot];
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->Folder.Drawer.Open);
  EXPECT_TRUE(folder->Folder.Drawer.WorkWidget->Managed);
  // Closed by the user, then asked for again: the same dialog, the folder
  // opened once more.
  XyDrawer_OpenClose(&folder->Folder.Drawer, 0);
  ASSERT_FALSE(folder->Folder.Drawer.Open);
  ASSERT_EQ(Y3dObject_EditFunc(nullptr, &other->Object, 4, nullptr, componentClass, 0), 0);
  EXPECT_EQ(Y3dObjectEditHost_Panel(&other->Object), p);
  EXPECT_TRUE(folder->Folder.Drawer.Open);
  EXPECT_TRUE(folder->Folder.Drawer.WorkWidget->Managed);
  EXPECT_EQ(p->CallerValue, 4);
  // Without a class to open the folder stays as the user left it.
  XyDrawer_OpenClose(&folder->Folder.Drawer, 0);
  ASSERT_EQ(Y3dObject_Edit(&other->Object, 0), 0);
  EXPECT_FALSE(folder->Folder.Drawer.Open);
}

TEST_F(GuiObjectDialog, UpdateWithoutAPanelRefreshesExactlyThePanelsOfTheObject)
{
  XyWidget *column = Add("Column", XyMatrixWidget_class, {{XyN(Orientation), 2}});
  Y3dObjectPanel *first = Y3dObjectPanel_New(column, 1, &base->Object, nullptr, 5, nullptr);
  Y3dObjectPanel *second = Y3dObjectPanel_New(column, 1, &base->Object, nullptr, 6, nullptr);
  Y3dObjectPanel *third = Y3dObjectPanel_New(column, 1, &other->Object, nullptr, 7, nullptr);
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->CallerValue, 5);
  // Without option 2 there are no toggles; with option 1 there are names.
  EXPECT_EQ(Y3dObjectPanel_FollowSelectionToggle(first), nullptr);
  YObject_SetName(&base->Object.Header, strdup("New"), 0);
  Y3dObjectPanel_Update(nullptr, &base->Object, nullptr, nullptr);
  EXPECT_EQ(FieldText(first->NameField), "New");
  EXPECT_EQ(FieldText(second->NameField), "New");
  EXPECT_EQ(FieldText(third->NameField), "Other");
  EXPECT_EQ(first->CallerValue, -1);
  EXPECT_EQ(third->CallerValue, 7);
  // A null object does nothing.
  Y3dObjectPanel_Update(nullptr, nullptr, nullptr, nullptr);
  Y3dObjectPanel_UpdateSubSub(first, nullptr, nullptr, 9, nullptr, nullptr);
  EXPECT_EQ(first->CallerValue, -1);

  // Without the header the panel has no name or notes and may show
  // nothing; a refresh leaves them out.
  Y3dObjectPanel *bare = Y3dObjectPanel_New(column, 0, nullptr, nullptr, 0, nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->NameField, nullptr);
  EXPECT_EQ(bare->Notes, nullptr);
  EXPECT_EQ(LabelText(bare->InstancesLabel), "Instances: -");
  EXPECT_EQ(bare->Head.ClassFolders_Count, 0);
  Y3dObjectPanel_Update(bare, &other->Object, nullptr, nullptr);
  EXPECT_EQ(LabelText(bare->InstancesLabel), "Instances: 1");
  EXPECT_EQ(Y3dObjectPanel_New(column, 1, nullptr, nullptr, 0, nullptr), nullptr);
  for (Y3dObjectPanel *p : {first, second, third, bare})
    Y3dObjectPanel_Free(p);
  EXPECT_EQ(Y3dp_ObjectPanels_Count, 0);
}

TEST_F(GuiObjectDialog, ClassFoldersFollowTheChainAndStayAboveComponentFolders)
{
  RegisterComponentClass();
  if (HasFatalFailure())
    return;
  Y3dMesh_class.PanelGUI = MeshGUI;
  // A camera first: no class of its chain has a panel GUI, but the
  // component folders are made.
  Y3dObjectPanel *p = Open(camera);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Head.ClassFolders_Count, 0);
  ASSERT_EQ(p->Head.ComponentFolders_Count, Y3dObjectComponent_Classes_Count);
  int64_t slot = YLst_PointerGetIndex((void *const *)Y3dObjectComponent_Classes,
                                      Y3dObjectComponent_Classes_Count, componentClass);
  auto *componentFolder = (Y3dPanelFolder *)p->Head.ComponentFolders[slot];
  ASSERT_NE(componentFolder, nullptr);
  EXPECT_FALSE(componentFolder->Folder.Drawer.HeaderParent->Managed);

  // Then a mesh: "Geometry" above "Mesh", both above the component folders.
  Y3dObjectPanel_Update(p, &base->Object, nullptr, nullptr);
  ASSERT_EQ(p->Head.ClassFolders_Count, 2);
  auto *geometry = (Y3dPanelFolder *)p->Head.ClassFolders[0];
  auto *mesh = (Y3dPanelFolder *)p->Head.ClassFolders[1];
  EXPECT_EQ(geometry->Folder.Class, &Y3dGeometry_class.Core);
  EXPECT_EQ(mesh->Folder.Class, &Y3dMesh_class.Core);
  EXPECT_EQ(LabelText(geometry->Folder.Drawer.FolderButton), "Geometry");
  EXPECT_EQ(LabelText(mesh->Folder.Drawer.FolderButton), "Mesh");
  EXPECT_TRUE(geometry->InChain && mesh->InChain);
  XyWidget *top = ((Y3dPanelFolder *)p->Head.ComponentFolders[0])->Folder.Drawer.Separator;
  ASSERT_NE(top, nullptr);
  for (Y3dPanelFolder *f : {geometry, mesh})
    for (XyWidget *w : {f->Folder.Drawer.Separator, f->Folder.Drawer.HeaderParent,
                        f->Folder.Drawer.WorkWidget})
      EXPECT_LT(ChildIndex(w), ChildIndex(top));
  EXPECT_LT(ChildIndex(geometry->Folder.Drawer.HeaderParent),
            ChildIndex(mesh->Folder.Drawer.HeaderParent));
  // The mesh has no components: its own class's folder opened.
  EXPECT_TRUE(mesh->Folder.Drawer.Open);
  EXPECT_EQ(meshGUICalls, std::vector<int>{2});
  EXPECT_TRUE(Shown(GeometryGUI(p)->CastsShadows));

  // Back to the camera: the folders stay, hidden and out of the chain.
  Y3dObjectPanel_Update(p, camera, nullptr, nullptr);
  EXPECT_EQ(p->Head.ClassFolders_Count, 2);
  EXPECT_FALSE(geometry->InChain || mesh->InChain);
  EXPECT_FALSE(geometry->Folder.Drawer.HeaderParent->Managed);
  EXPECT_FALSE(mesh->Folder.Drawer.WorkWidget->Managed);
  EXPECT_EQ(meshGUICalls.size(), 1u);

  // A mesh with a component: its folder shows with its remove button, the
  // class's own folder does not open, and "X" removes the component.
  Y3dObjectComponent *c = Y3dObjectComponent_Add(&other->Object, componentClass);
  ASSERT_NE(c, nullptr);
  c->ComponentFlags |= 0x14;
  Y3dObjectPanel *q = Open(&other->Object);
  ASSERT_NE(q, nullptr);
  auto *ownFolder = ClassFolder(q, &Y3dMesh_class);
  ASSERT_NE(ownFolder, nullptr);
  EXPECT_FALSE(ownFolder->Folder.Drawer.Open);
  componentFolder = (Y3dPanelFolder *)q->Head.ComponentFolders[slot];
  EXPECT_TRUE(Shown(componentFolder->Folder.Drawer.HeaderParent));
  EXPECT_TRUE(Shown(componentFolder->RemoveButton));
  EXPECT_EQ(componentGUICalls, (std::vector<int>{2, 2}));
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  Click(componentFolder->RemoveButton);
  EXPECT_EQ(other->Object.Components_Count, 0);
  EXPECT_FALSE(componentFolder->Folder.Drawer.HeaderParent->Managed);
  // The class draws controls: removing redraws.
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws + 1);
  // The panel's folder is found by class for the plug-in's callbacks.
  EXPECT_EQ((Y3dPanelFolder *)XyInfoPanel_GetFolderByClass(&q->Head, (YClass *)componentClass),
            componentFolder);
}

TEST_F(GuiObjectDialog, OutputsCountOnlyLinksToHeldObjectsAndShowSelectsThem)
{
  // Links to the mesh of B (held), to a mesh no Model holds, and one that
  // is notified always.
  auto *loose = (Y3dObject *)YObject_New(&Y3dMesh_class.Core);
  loose->Header.RefCnt++;
  YInterface links[3];
  Y3dObject *owners[3] = {&other->Object, loose, &other->Object};
  for (int i = 0; i < 3; i++) {
    YInterface_Init(&links[i]);
    links[i].Owner = &owners[i]->Header;
    Y3dBaseObject_AddOutput((Y3dBaseObject *)&base->Object, &links[i]);
  }
  links[2].AlwaysNotify = 1;
  Y3dObjectPanel *p = Open(&base->Object);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(LabelText(p->OutputsLabel), "Outputs: 1");
  EXPECT_TRUE(p->OutputsLabel->Managed && p->OutputsEnable->Managed && p->OutputsShow->Managed);
  Click(p->OutputsShow);
  EXPECT_NE(other->Object.Selection, 0);
  EXPECT_EQ(loose->Selection, 0);
  // "Show" of the instances selects the Model.
  XyWidget *row = p->InstancesLabel->Parent;
  Click(((XyCompositeWidget *)row)->Composite.Children[1]);
  EXPECT_NE(modelA->Node.Selection, 0);
  // Outputs disabled and enabled again.
  Click(p->OutputsEnable);
  EXPECT_EQ(base->Object.Base.OutputsEnabled, 0);
  Click(p->OutputsEnable);
  EXPECT_EQ(base->Object.Base.OutputsEnabled, 1);
  for (YInterface &link : links)
    Y3dBaseObject_RemoveOutput((Y3dBaseObject *)&base->Object, &link);
  Y3dObjectPanel_Update(nullptr, &base->Object, nullptr, nullptr);
  EXPECT_FALSE(p->OutputsLabel->Managed);
  _Y_Delete(&loose->Header);
}

TEST_F(GuiObjectDialog, ShadowTogglesActOnTheCurrentLevel)
{
  base->LODIndex = 2;
  Y3dObjectPanel *p = Open(&base->Object);
  ASSERT_NE(p, nullptr);
  Y3dGeometryGUI *gui = GeometryGUI(p);
  ASSERT_NE(gui, nullptr);
  const uint8_t before[3] = {base->CastsShadows, levels[0]->CastsShadows,
                             levels[1]->CastsShadows};
  EXPECT_EQ(XyToggleButton_GetState(gui->CastsShadows), levels[1]->CastsShadows);
  Click(gui->CastsShadows);
  EXPECT_EQ(levels[1]->CastsShadows, !before[2]);
  EXPECT_EQ(base->CastsShadows, before[0]);
  EXPECT_EQ(levels[0]->CastsShadows, before[1]);
  Click(gui->ReceivesShadows);
  EXPECT_EQ(levels[1]->ReceivesShadows, 0);
  // Back at level 0 the toggles show the geometry's own flags.
  base->LODIndex = 0;
  Y3dObjectPanel_Update(p, &base->Object, nullptr, nullptr);
  EXPECT_EQ(XyToggleButton_GetState(gui->CastsShadows), base->CastsShadows);
  EXPECT_EQ(XyToggleButton_GetState(gui->ReceivesShadows), base->ReceivesShadows);
  // The bounding box: an empty mesh has none, so the sizing text stays.
  EXPECT_EQ(LabelText(gui->BBoxLabel), "Bounding box:\n11 x 22 x 44 units");
}

TEST_F(GuiObjectDialog, LevelsOfDetailAddDeleteStepAndDistance)
{
  Y3dObjectPanel *p = Open(&base->Object);
  ASSERT_NE(p, nullptr);
  Y3dGeometryGUI *gui = OpenLODs(p);
  ASSERT_NE(gui, nullptr);
  EXPECT_TRUE(gui->LODDrawer.Open);
  ASSERT_TRUE(Shown(gui->Add));
  EXPECT_FALSE(Xy_IsSensitive(gui->Del));

  // "Del" at level 0 is insensitive, and refuses when called all the same,
  // with its warning on the status line.
  Click(gui->Del);
  EXPECT_EQ(Shown(), "");
  Press(gui->Del);
  EXPECT_EQ(base->LODs_Count, 2);
  EXPECT_EQ(base->LODIndex, 0);
  EXPECT_EQ(Shown(), "Level Of Detail-0 is the main Geometry. It doesn't make sense to delete it.");
  // "Add" at level 0: a copy of the geometry becomes level 1, current.
  Click(gui->Add);
  EXPECT_EQ(Shown(), "Added LOD to Geometry Base");
  ASSERT_EQ(base->LODs_Count, 3);
  EXPECT_EQ(base->LODIndex, 1);
  EXPECT_NE(base->LODs[0], base);
  EXPECT_EQ(base->LODs[1], levels[0]);
  EXPECT_EQ(base->LODs[2], levels[1]);
  EXPECT_EQ(base->LODs[0]->Object.Header.RefCnt, 1);
  ASSERT_NE(base->LODs[0]->Object.Header.Name, nullptr);
  EXPECT_STRNE(base->LODs[0]->Object.Header.Name, "Base"); // unique in the scene
  // The host refreshed the dialog: the name is the new level's.
  EXPECT_EQ(FieldText(p->NameField), base->LODs[0]->Object.Header.Name);
  EXPECT_EQ(XyScale_GetValue(gui->Level), 1);
  EXPECT_TRUE(Xy_IsSensitive(gui->Del));

  // The level typed with Return.
  TypeInto(gui->Level, "3");
  EXPECT_EQ(base->LODIndex, 3);
  EXPECT_EQ(FieldText(p->NameField), "Level2");
  TypeInto(gui->Distance, "42.5");
  EXPECT_FLOAT_EQ(levels[1]->LODReference, 42.5f);
  EXPECT_FLOAT_EQ(base->LODReference, 0.0f);

  // "Del" of the last level when current: the previous becomes current.
  levels[1]->Object.Header.RefCnt++;
  Click(gui->Del);
  EXPECT_EQ(base->LODs_Count, 2);
  EXPECT_EQ(base->LODIndex, 2);
  EXPECT_EQ(levels[1]->Object.Header.RefCnt, 1); // the list let it go
  _Y_Delete(&levels[1]->Object.Header);
  EXPECT_EQ(XyScale_GetValue(gui->Level), 2);
  Click(gui->Del);
  Click(gui->Del);
  EXPECT_EQ(base->LODs_Count, 0);
  EXPECT_EQ(base->LODIndex, 0);
  EXPECT_FALSE(Xy_IsSensitive(gui->Del));

  // "Active" switches the automatic choice.
  const uint8_t automatic = base->AutoLOD;
  Click(gui->LODActive);
  EXPECT_EQ(base->AutoLOD, !automatic);
}

TEST_F(GuiObjectDialog, AddSelectedRefusesTheGeometryItselfAndSeparateMakesARoot)
{
  Y3dObjectPanel *p = Open(&base->Object);
  ASSERT_NE(p, nullptr);
  Y3dGeometryGUI *gui = OpenLODs(p);
  ASSERT_NE(gui, nullptr);
  // From here on a hook of the test's own sees every level change.
  Y3dObject_EditFunc = RecordEdit;

  // Only the geometry itself selected: refused.
  Y3dSel_ObjectSelect(scene, &base->Object, 1, 0);
  Click(gui->AddSel);
  EXPECT_EQ(base->LODs_Count, 2);
  EXPECT_TRUE(editCalls.empty());
  // Nor a mesh that holds this geometry further down its levels.
  auto *deep = (Y3dGeometry *)YObject_New(&Y3dMesh_class.Core);
  ASSERT_NE(deep, nullptr);
  YLst_ObjectInsert((YObject ***)&deep->LODs, &deep->LODs_Count, 0, &base->Object.Header);
  YLst_ObjectInsert((YObject ***)&other->LODs, &other->LODs_Count, 0, &deep->Object.Header);
  Y3dSel_ObjectSelect(scene, &other->Object, 1, 0);
  Click(gui->AddSel);
  EXPECT_EQ(base->LODs_Count, 2);
  EXPECT_TRUE(editCalls.empty());
  YLst_ObjectsFree((YObject ***)&other->LODs, &other->LODs_Count);
  Y3dSel_ObjectSelect(scene, &base->Object, 1, 0);
  // Another mesh selected: it becomes level 1.
  Y3dSel_ObjectSelect(scene, &other->Object, 0, 0);
  Click(gui->AddSel);
  ASSERT_EQ(base->LODs_Count, 3);
  EXPECT_EQ(base->LODs[0], other);
  EXPECT_EQ(Shown(), "Added Other as an LOD to this Geometry");
  EXPECT_EQ(base->LODIndex, 1);
  ASSERT_EQ(editCalls.size(), 1u);
  EXPECT_EQ(editCalls[0].Panel, nullptr);
  EXPECT_EQ(editCalls[0].Object, &base->Object);
  EXPECT_EQ(editCalls[0].Value, 1);
  EXPECT_EQ(editCalls[0].Flags, 0u);

  // "Separate" at level 2: Level1 goes under a new root Model, and stays a
  // level.
  base->LODIndex = 2;
  const int64_t roots = scene->RootNodes_Count;
  Click(gui->Separate);
  ASSERT_EQ(scene->RootNodes_Count, roots + 1);
  auto *made = (Y3dModel *)scene->RootNodes[roots];
  EXPECT_TRUE(_Y_IsSubClass(made->Node.Header.Class, &Y3dModel_class));
  EXPECT_STREQ(made->Node.Header.Name, "Level1");
  ASSERT_EQ(made->Objects_Count, 1);
  EXPECT_EQ(made->Objects[0], &levels[0]->Object);
  EXPECT_EQ(base->LODs[1], levels[0]);
  // Separating it again names the second Model apart.
  Click(gui->Separate);
  ASSERT_EQ(scene->RootNodes_Count, roots + 2);
  EXPECT_STRNE(scene->RootNodes[roots + 1]->Header.Name, "Level1");
  EXPECT_EQ(levels[0]->Object.Models_Count, 2);
  // At level 0 the geometry itself goes under a new Model and stays the
  // base of its levels.
  base->LODIndex = 0;
  Click(gui->Separate);
  ASSERT_EQ(scene->RootNodes_Count, roots + 3);
  auto *own = (Y3dModel *)scene->RootNodes[roots + 2];
  ASSERT_EQ(own->Objects_Count, 1);
  EXPECT_EQ(own->Objects[0], &base->Object);
  EXPECT_EQ(base->LODs_Count, 3);
  EXPECT_EQ(base->Object.Models_Count, 2);

  // A panel showing a camera: the geometry folder's callbacks do nothing.
  Y3dObjectPanel_Update(p, camera, nullptr, nullptr);
  Press(gui->Add);
  EXPECT_EQ(base->LODs_Count, 3);
}
