/*
 * Runs plug-ins inside the test program, from loading through use to unloading, and gives tests
 * the scenes, dialogs, drawing checks and meshes they work on. Each fixture first sets up what the
 * plug-in will touch (preferences, scene or windows, item hook), then loads it and looks up its
 * class. Teardown removes the plug-in's users before unloading it, and what it was attached to
 * afterwards. Tools are reached through a file-wide list that the item hook fills, so recording
 * must start before the load. The free functions at the end need no fixture.
 */
#include "pluginhost/PluginHost.h"

#include "app/FileDialogTest.h"
#include "app/StatusPanelTest.h"
#include "gl/FinishPasses.h"
#include "xy/Dialog.h"
#include "xy/Drawer.h"
#include "xy/Matrix.h"
#include "y3d/Geometry.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/Selection.h"
#include "y3d/Shader.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Picking.h"
#include "yapp/Plugins.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "yrender/Rendering.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace pluginhost {

// Entry 0 is enough because the test's list holds a single plug-in. The pointer is looked up on
// each call instead of being kept.
YPlugin *Plugin::Record() const { return Y3d_Plugins_Count > 0 ? &Y3d_Plugins[0] : nullptr; }

// An open library is not enough: both entry points must be bound as well.
bool Plugin::Loaded() const
{
  YPlugin *record = Record();
  return record && record->Handle && record->Init && record->Exit;
}

// With nothing listed it answers YRES_NO_DATA, so a teardown can call it even when the load
// failed.
int Plugin::Unload(int exiting)
{
  YPlugin *record = Record();
  return record ? YPlugin_Unload(record, exiting) : YRES_NO_DATA;
}

int Plugin::Reload()
{
  YPlugin *record = Record();
  return record ? Y3d_PluginLoad(record, nullptr, Y3D_PLUGIN_AUTOMATIC) : YRES_NO_DATA;
}

void GuiPluginTest::SetUp()
{
  GuiAppWindowTest::SetUp();
  // A fatal assertion returns only from the function it stands in, so a failure in the base SetUp
  // has to be checked here before going on.
  if (HasFatalFailure())
    return;
  Y3dp_PreferencesInit(0, nullptr);
  ASSERT_EQ(plugin.Load(), 0);
  ASSERT_TRUE(plugin.Loaded());
}

void GuiPluginTest::TearDown()
{
  // The plug-in goes while the windows it was loaded after still exist.
  plugin.Unload();
  GuiAppWindowTest::TearDown();
}

void PluginSceneTest::SetUp()
{
  Y3dp_PreferencesInit(0, nullptr);
  // Saved before the first assertion: TearDown runs even when SetUp stops early, and it puts this
  // pointer back.
  savedScene = Y3d_Scene;
  Y3d_Scene = scene = Y3dScene_New(className);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(plugin.Load(), 0);
  ASSERT_TRUE(plugin.Loaded());
  cls = Y3dObjectComponent_ClassByName(className);
  ASSERT_NE(cls, nullptr);
}

void PluginSceneTest::TearDown()
{
  // Gives back the reference that Keep() took on each model.
  for (Y3dModel *model : models)
    _Y_Delete(&model->Node.Header);
  models.clear();
  // The global is restored before the scene is freed, so it never points at a freed scene.
  Y3d_Scene = savedScene;
  Y3dScene_Free(scene);
  scene = nullptr;
  plugin.Unload();
  savedPrefs.Restore();
}

void PluginSceneTest::Keep(Y3dModel *model)
{
  if (!model)
    return;
  model->Node.Header.RefCnt++;
  models.push_back(model);
}

namespace {

// Borrowed pointers. They go stale when an unload frees the items, hence the need to forget them
// before a reload. The hook is a plain function without a context argument, so the list lives at
// file scope.
std::vector<XyDWidget *> g_items;
void _Record(XyDWidget *item) { g_items.push_back(item); }

} // namespace

void RecordItems()
{
  g_items.clear();
  Xy_ItemAddFunction = _Record;
}

void StopRecordingItems()
{
  Xy_ItemAddFunction = nullptr;
  g_items.clear();
}

// The first match in the order of adding wins, and items without a placement are skipped. The cast
// is unchecked, so the placement asked for must be that of a push button.
XyDPushButton *RecordedItem(const char *placement)
{
  for (XyDWidget *item : g_items)
    if (item->Placement && !strcmp(item->Placement, placement))
      return (XyDPushButton *)item;
  return nullptr;
}

void ForgetRecordedItems() { g_items.clear(); }

const std::vector<XyDWidget *> &RecordedItems() { return g_items; }

void GuiDialogPluginTest::SetUp()
{
  // The plug-in adds its items to the program's application through the
  // item hook: both are the test's while it runs.
  RecordItems();
  // Calls the window fixture directly and repeats the steps of GuiPluginTest::SetUp, because the
  // application has to be swapped between making the windows and loading the plug-in.
  GuiAppWindowTest::SetUp();
  if (HasFatalFailure())
    return;
  savedApp = Xy_App;
  // Tells TearDown that savedApp holds a real value. After an earlier return it would still be
  // null and must not be written back to Xy_App.
  appTaken = true;
  Xy_App = app;
  Y3dp_PreferencesInit(0, nullptr);
  ASSERT_TRUE(UseDialogFonts());
  ASSERT_EQ(plugin.Load(), 0);
  ASSERT_TRUE(plugin.Loaded());
  Y3dObjectEditHost_Install();
  panel->TopMatrixW =
      Add("TopMatrixW", XyMatrixWidget_class, {{XyN(PositionY), 200}, {XyN(Orientation), 2}});
  Y3dp_StatusPanelOnOff(panel, 1);
  Show();
}

void GuiComponentPluginTest::SetUp()
{
  GuiDialogPluginTest::SetUp();
  if (HasFatalFailure())
    return;
  cls = Y3dObjectComponent_ClassByName(className);
  ASSERT_NE(cls, nullptr) << className;
}

// The new object is recognised by the count: with 3 objects before the call, exactly 4 must
// follow, and Objects[3] is returned. Making none, or two, gives null. The input must already
// belong to a model, since Models[0] is read unchecked.
Y3dObject *GuiComponentPluginTest::MadeWithDialog(Y3dObject *input, const char *placement)
{
  Y3dSel_ObjectSelect(scene, input, 1, 0);
  XyDPushButton *item = Item(placement);
  if (!item || !item->Callback)
    return nullptr;
  int32_t code = 2;
  Y3dModel *model = input->Models[0];
  const int64_t before = model->Objects_Count;
  item->Callback(nullptr, item->ClientData, &code);
  Drain();
  if (model->Objects_Count != before + 1)
    return nullptr;
  return model->Objects[before];
}

// Counts drawn pixels by comparing with the clear colour, so the view, the clear and the line
// width are all set before the slot runs. A missing slot is reported as a failure and counts 0; a
// non-zero answer from the slot is reported too, but the pixels are still counted.
int64_t GuiComponentPluginTest::DrawnControls(Y3dpWindow *window, Y3dModel *model,
                                              Y3dObject *object, Y3dObjectComponent *component,
                                              int first, int rows, float *lineWidthAfter)
{
  using Slot = uint32_t (*)(Y3dWindow *, Y3dDrawContext *, Y3dScene *, Y3dModel *, Y3dObject *,
                            Y3dObjectComponent *);
  const auto draw = (Slot)cls->GLDrawControls;
  if (!draw) {
    ADD_FAILURE() << "no GLDrawControls slot";
    return 0;
  }
  Y3dWindow_GLMakeCurrent(&window->Window);
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-0.25, 1.25, -0.25, 1.25, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0.5f, 0.5f, 0.5f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // A known starting width, so that lineWidthAfter shows whether the slot left it changed.
  glLineWidth(1);
  EXPECT_EQ(draw(&window->Window, &Y3dp_NormalDrawContext, scene, model, object, component), 0u);
  if (lineWidthAfter)
    glGetFloatv(GL_LINE_WIDTH, lineWidthAfter);
  // Four bytes a pixel keep each row a multiple of 4, so GL's default pack alignment adds no
  // padding.
  std::vector<uint8_t> rgba((size_t)kWidth * rows * 4);
  glReadPixels(0, first, kWidth, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  int64_t n = 0;
  // The 0.5 grey reads back as about 127. A channel at 151 is 24 away and does not count, one at
  // 152 does. A pixel counts once however many channels differ, and alpha is ignored.
  for (size_t i = 0; i < rgba.size(); i += 4)
    n += abs(rgba[i] - 127) > 24 || abs(rgba[i + 1] - 127) > 24 || abs(rgba[i + 2] - 127) > 24;
  return n;
}

// Also runs after a SetUp that stopped early, hence the checks on xy, scene and appTaken. It
// unloads the plug-in itself and then goes straight to the window fixture's TearDown, passing over
// GuiPluginTest's.
void GuiDialogPluginTest::TearDown()
{
  // A pick the test left running holds the plug-in's callback.
  if (Y3dp_PickMode)
    Y3dp_PickEnd();
  Y3dObjectEditHost_CloseAll();
  if (xy)
    Drain();
  // The scene's objects go while the plug-in serves its components: their
  // slots give back the inputs they hold.
  if (scene)
    Y3dScene_Clear(scene, 1, 1);
  plugin.Unload();
  Y3dp_ResetMessageStack();
  Y3dp_StatusPanelFree();
  // Its label belonged to the status panel just freed, so the record is emptied rather than left
  // pointing at it.
  Y3dp_ProgressIndicator = {};
  // The undo indicator went with the status line's panel.
  Y3d_UndoBufferDisplayW = nullptr;
  Y3dObject_EditFunc = nullptr;
  Y3dObject_IsEditedFunc = nullptr;
  StopRecordingItems();
  if (appTaken)
    Xy_App = savedApp;
  appTaken = false;
  GuiAppWindowTest::TearDown();
}

XyDPushButton *GuiDialogPluginTest::Item(const char *placement) { return RecordedItem(placement); }

// Both strings must match exactly; an item without a name never matches.
XyDPushButton *GuiDialogPluginTest::Item(const char *placement, const char *label)
{
  for (XyDWidget *item : g_items)
    if (item->Placement && !strcmp(item->Placement, placement) && item->Name &&
        !strcmp(item->Name, label))
      return (XyDPushButton *)item;
  return nullptr;
}

const std::vector<XyDWidget *> &GuiDialogPluginTest::Items() const { return g_items; }

void GuiDialogPluginTest::ForgetItems() { ForgetRecordedItems(); }

// Any missing step (no edit function, dialog, panel or folder) gives null.
XyWidget **GuiDialogPluginTest::Folder(Y3dObject *object, Y3dObjectComponentClass *cls)
{
  if (!Y3dObject_EditFunc)
    return nullptr;
  Y3dObject_EditFunc(nullptr, object, 0, nullptr, cls, 0);
  XyWidget *dialog = Y3dObjectEditHost_Dialog(object);
  if (!dialog)
    return nullptr;
  XMoveWindow(xy->XDisplay, XyX_Window(dialog), 420, 0);
  // The dialog must be viewable on the X server before a test can click in it.
  Pump([&] { return filedialogtest::MapState(xy, dialog) == IsViewable; });
  Drain();
  Y3dObjectPanel *p = Y3dObjectEditHost_Panel(object);
  XyFolder *folder = p ? XyInfoPanel_GetFolderByClass(&p->Head, (YClass *)(void *)cls) : nullptr;
  // GUIData is read as an array of widget pointers, so this suits only classes whose folder record
  // is laid out that way.
  return folder ? (XyWidget **)folder->GUIData : nullptr;
}

std::string GuiDialogPluginTest::DialogBoxText(Y3dObject *object)
{
  Y3dObjectPanel *p = Y3dObjectEditHost_Panel(object);
  auto *folder = p ? (Y3dPanelFolder *)XyInfoPanel_GetFolderByClass(
                         &p->Head, (YClass *)(void *)&Y3dGeometry_class)
                   : nullptr;
  auto *gui = folder ? (Y3dGeometryGUI *)folder->Folder.GUIData : nullptr;
  return gui && gui->BBoxLabel ? apptest::LabelText(gui->BBoxLabel) : "";
}

// Builds the text that DialogBoxText() is compared with, so the format must match the folder's
// label exactly. A box from (0, 0, 0) to (1, 2, 0.5) gives "1.0000 x 2.0000 x 0.5000" on the
// second line. The object must be a geometry, as the cast is unchecked.
std::string GuiDialogPluginTest::BoxText(Y3dObject *object)
{
  Y3dBBox box = {};
  if (!Y3dGeometry_GetBoundingBox((Y3dGeometry *)object, Y3DBBOX_ALL, &box))
    return "no box";
  char text[160];
  snprintf(text, sizeof text, "Bounding box\n %.4f x %.4f x %.4f",
           (double)(box.Max[0] - box.Min[0]), (double)(box.Max[1] - box.Min[1]),
           (double)(box.Max[2] - box.Min[2]));
  return text;
}

std::string GuiDialogPluginTest::StatusText()
{
  return apptest::LabelText(Y3dp_ProgressIndicator.StatusLabel);
}

void GuiDialogPluginTest::Click(XyWidget *w)
{
  ASSERT_NE(w, nullptr);
  ClickWidget(w);
  // The condition is never true, so the pump is not ended early and later effects of the click are
  // dispatched too.
  Pump([] { return false; }, 120);
}

void GuiDialogPluginTest::PickItem(Y3dItem item)
{
  Y3dpPickEvent event = {};
  event.Reason = Y3DPPICK_BUTTON;
  event.Button = 1;
  ASSERT_NE(Y3dp_PickCallbacFunc, nullptr);
  // The event and the item live on this stack frame, so the callback may use them only during the
  // call.
  Y3dp_PickCallbacFunc(&event, Y3dp_PickCallbackClientData, 1, &item);
}

void GuiGLSLTest::SetUp()
{
  if (!Y3dLambertShader_class)
    Y3d_AddBuiltInShaders();
  if (Y3d_BuiltInRendererClasses_Count == 0) {
    Y3dGL_GLRenderersRegister();
    // Remembers that this suite did the registering; renderers that were there already are left in
    // place by TearDown.
    registeredRenderers = true;
  }
  GuiPluginTest::SetUp();
  // Each test has a GL context of its own: the host's finishing passes and
  // bloom programs that an earlier test compiled and cached are not in it.
  gltest::ForgetFinishPasses();
}

void GuiGLSLTest::TearDown()
{
  // Deleted in the context they were compiled in, which goes with the
  // windows.
  gltest::ForgetFinishPasses();
  GuiPluginTest::TearDown();
  if (registeredRenderers)
    Y3dGL_GLRenderersUnregister();
  registeredRenderers = false;
}

// A widget is tested before its children, so an outer one hides an inner one of the same name.
// Widgets that are not composites end the descent.
XyWidget *FindWidget(XyWidget *w, const char *name)
{
  if (!w)
    return nullptr;
  if (w->Object.Name && strcmp(w->Object.Name, name) == 0)
    return w;
  if (!XyIsComposite(w))
    return nullptr;
  const XyCompositePart &c = ((XyCompositeWidget *)w)->Composite;
  for (int64_t i = 0; i < c.NumChildren; i++)
    if (XyWidget *found = FindWidget(c.Children[i], name))
      return found;
  return nullptr;
}

XyWidget *NewPanelDialog(XyWidget **workArea)
{
  XyArg pairs[] = {{XyN(AllowShellResize), 1}, {XyN(WorkAreaType), 1},
                   {XyN(Title), (uint64_t)(uintptr_t)"Panel"}};
  XyWidget *dialog = XyDialog_New(XYDIALOG_PLAIN, "Panel", Y3dp_TopShellW, pairs, 3);
  XyWidget *work = dialog ? XyDialog_GetChild(dialog, XYDIALOG_WORK_AREA) : nullptr;
  // Without a work area the dialog is freed again, and *workArea is left untouched.
  if (!work) {
    if (dialog)
      XyWidget_Free(dialog);
    return nullptr;
  }
  Xy_SetValuesVa(work, XyN(Orientation), 2, XyN(SpacingY), 0, nullptr);
  *workArea = work;
  return dialog;
}

// For {0, 1, 2, 3, -3, 4, 5, 6} the polygon gets 8 nodes, 7 vertices and 4 exterior vertices: the
// marker -3 is stored as a node but not counted as a vertex, and corners after it are no longer
// exterior.
void AddPolygon(Y3dPolyGroup *group, const std::vector<int32_t> &indices)
{
  const int32_t size = group->Base.VertexNodeSize;
  Y3dPolygon *p = Y3dPolyGroup_AddPolygon(group);
  if (!p || !(p->VertexNodes = calloc(indices.size(), (size_t)size)))
    return;
  bool outer = true;
  for (size_t i = 0; i < indices.size(); i++) {
    // The index is the first four bytes of a node; the stride is the group's own node size.
    memcpy((char *)p->VertexNodes + i * size, &indices[i], 4);
    if (indices[i] < 0) {
      outer = false;
      continue;
    }
    p->NumOfVertices++;
    p->NumOfExteriorVertices += outer;
  }
  p->NumOfVertexNodes = (int64_t)indices.size();
}

// Does not refresh the scene's model list, unlike PlaceInModel(). The returned model is held by
// the scene, so a test that needs it longer must take a reference.
Y3dModel *PlaceMesh(Y3dScene *scene, Y3dMesh *mesh, const char *name)
{
  Y3dMesh_RecomputePolygonNormals(mesh);
  Y3dMesh_CreateEdgesFromPolygons(&mesh->VertexGeometry, nullptr, 0, 0);
  auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  YObject_SetName(&model->Node.Header, strdup(name), 0);
  Y3dModel_AppendObject(model, &mesh->VertexGeometry.Geometry.Object);
  Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
  return model;
}

Y3dModel *PlaceInModel(Y3dScene *scene, Y3dObject *object, const char *name)
{
  auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  YObject_SetName(&model->Node.Header, strdup(name), 0);
  Y3dModel_AppendObject(model, object);
  Y3dScene_NodeHrcAdd(scene, &model->Node, 8);
  // Comes last, once the model holds the object and hangs in the scene, so that the list includes
  // it.
  Y3dScene_ObjectsUpdateModelList(scene);
  return model;
}

} // namespace pluginhost
