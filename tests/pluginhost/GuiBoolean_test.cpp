// The "Boolean" plug-in loaded from bin/Plugins beside the application's
// windows: its class and resources, the menu entries and their codes, the
// creation from two selected meshes and from one with a pick of the other,
// the options dialog and its plug-in lock, the folder of the object dialog
// driven with XTest (update flags, the operation toggles, the React
// switches' pending changes, the merge controls, the status texts), the
// input picks, the reaction of a copy to its inputs and a pick left
// pending at the unload.
#include "pluginhost/PluginHost.h"

#include "app/FileDialogTest.h"
#include "app/StatusPanelTest.h"

#include "plugins/boolean/Boolean.h"

#include "ycore/Plugin.h"
#include "xy/Deferred.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/String.h"
#include "xy/ToggleButton.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "yapp/LanguageTexts.h"
#include "yapp/MergePolyGroupsPanel.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace guiboolean_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Changed-slot calls of the probe component: a rebuild with the call flag
// CHANGEPROCS (1) calls it, one with the outputs flag 2 alone does not.
int g_changed = 0;
void _ProbeChanged(void *, Y3dObject *, Y3dObjectComponent *, Y3dObjectChanges *) { g_changed++; }

// A label's text; the empty text for a missing label.
std::string Text(XyWidget *label) { return label ? apptest::LabelText(label) : ""; }

// The folder record as the plug-in lays it out.
struct Widgets {
  XyWidget *Inputs;
  XyWidget *Show[2], *Pick[2], *InputLabel[2];
  XyWidget *Operations;
  XyWidget *Operation[3];           // Subtract, Intersect, Union
  XyWidget *CheckMeshA, *RemoveUnused, *ReactShape, *ReactTransform;
  Y3dMergePolyGroupsGUI Merge;
  XyWidget *StatusLabel;
};

Y3dObject *Obj(Y3dMesh *mesh) { return &mesh->VertexGeometry.Geometry.Object; }

class GuiBoolean : public pluginhost::GuiComponentPluginTest {
protected:
  GuiBoolean() : GuiComponentPluginTest("GuiBoolean", "Boolean", "boolean", "Boolean") {}
  Y3dObjectComponentClass *probe = nullptr;

  void SetUp() override
  {
    GuiComponentPluginTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dObjectComponentClass probeTemplate = {};
    probeTemplate.Name = (char *)"BooleanTestProbe";
    probeTemplate.StructSize = sizeof(Y3dObjectComponent);
    probeTemplate.Changed = _ProbeChanged;
    probe = Y3dObjectComponent_ClassRegister(&probeTemplate);
    ASSERT_NE(probe, nullptr);
    Y3dp_ResetPointerModeStack();
  }
  void TearDown() override
  {
    // A lock the options dialog still holds goes back as at the program's
    // exit, before the unload.
    Y3d_PluginsUnlock();
    GuiComponentPluginTest::TearDown();
    Y3dp_ResetPointerModeStack();
  }

  // A closed box of twelve triangles from lo to hi in a model of its own
  // at the scene's root, both named.
  // A cube from lo to hi on every axis, two triangles a face. Two cubes
  // whose edges cross each other's faces exactly on a triangle's diagonal
  // (0 to 2 and 1 to 3) make the cutting fail: the tests' cubes keep off it.
  Y3dMesh *Box(const char *name, float lo, float hi)
  {
    auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    YObject_SetName(&Obj(mesh)->Header, strdup(name), 0);
    Y3dVertexGeometry &g = mesh->VertexGeometry;
    char *v = (char *)Y3dMesh_VerticesAdd(mesh, 8);
    for (int i = 0; i < 8; i++) {
      const float p[3] = {i & 1 ? hi : lo, i & 2 ? hi : lo, i & 4 ? hi : lo};
      memcpy(v + i * g.VertexSize, p, sizeof p);
    }
    static const int32_t tris[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},
                                        {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
                                        {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
    Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygons(mesh, group, 12);
    for (int i = 0; i < 12; i++)
      Y3dPolygon_InitAsTriangle(&p[i], group->Base.VertexNodeSize, tris[i][0], tris[i][1],
                                tris[i][2]);
    pluginhost::PlaceMesh(scene, mesh, name);
    return mesh;
  }
  static Y3dModel *ModelOf(Y3dMesh *mesh) { return Obj(mesh)->Models[0]; }

  XyDPushButton *Entry(const char *label) { return Item("Menu->Polygons", label); }
  // The menu entry chosen with the mouse button (2: the right one).
  void Choose(const char *label, int32_t button = 1)
  {
    XyDPushButton *entry = Entry(label);
    ASSERT_NE(entry, nullptr) << label;
    entry->Callback(nullptr, entry->ClientData, &button);
  }
  void SelectOnly(std::vector<Y3dMesh *> meshes)
  {
    bool first = true;
    for (Y3dMesh *mesh : meshes) {
      Y3dSel_ObjectSelect(scene, Obj(mesh), first ? 1 : 0, 0);
      first = false;
    }
  }
  // The meshes the scene's selection query gives, in its order.
  std::vector<Y3dMesh *> Selected()
  {
    Y3dObject **list = nullptr;
    int64_t count = 0, allocated = 0;
    Y3dScene_GetObjects(scene, 0x100000, 1, 0, &list, &count, &allocated);
    std::vector<Y3dMesh *> out((Y3dMesh **)list, (Y3dMesh **)list + count);
    free(list);
    return out;
  }
  // The boolean result in A's model (its second object), or null.
  static Y3dMesh *ResultIn(Y3dMesh *a)
  {
    Y3dModel *model = ModelOf(a);
    return model->Objects_Count == 2 ? (Y3dMesh *)model->Objects[1] : nullptr;
  }
  BooleanComponent *Of(Y3dMesh *result)
  {
    return (BooleanComponent *)Y3dObjectComponent_ByClass(Obj(result), cls, 0);
  }
  // Times the port stands on the input's OUTPUTS list.
  static int Links(YObject *input, const BooleanComponent *b)
  {
    const Y3dBasePart &base = ((Y3dBaseObject *)input)->Base;
    int n = 0;
    for (int64_t i = 0; i < base.Outputs_Count; i++)
      n += base.Outputs[i] == &b->Interface;
    return n;
  }
  // A result made from two selected boxes with the entry's operation.
  Y3dMesh *Made(Y3dMesh *a, Y3dMesh *b, const char *entry = "Boolean : subtract")
  {
    SelectOnly({a, b});
    CaptureStdout();
    Choose(entry);
    GetCapturedStdout();
    return ResultIn(a);
  }
  // The options dialog's shell, under the title it shows.
  XyWidget *OptionsDialog()
  {
    for (int64_t i = 0; i < app->Shells_Count; i++)
      if (app->Shells[i]->Object.Name && !strcmp(app->Shells[i]->Object.Name, "Boolean options"))
        return app->Shells[i];
    return nullptr;
  }
  bool IsMapped(XyWidget *shell) { return filedialogtest::MapState(xy, shell) == IsViewable; }


  // The result's dialog beside the box, and its folder's widgets.
  Widgets *Folder(Y3dMesh *result)
  {
    return (Widgets *)GuiDialogPluginTest::Folder(Obj(result), cls);
  }
  // Two overlapping boxes, their subtraction and its folder.
  struct Opened {
    Y3dMesh *A, *B, *Result;
    BooleanComponent *Boolean;
    Widgets *W;
  };
  Opened Open()
  {
    Opened o = {Box("a", 0, 2), Box("b", 1.1f, 3.2f), nullptr, nullptr, nullptr};
    if ((o.Result = Made(o.A, o.B))) {
      o.Boolean = Of(o.Result);
      o.W = Folder(o.Result);
    }
    return o;
  }
  // A click with XTest; the rebuilds it caused (each writes one report).
  int Click(XyWidget *w)
  {
    EXPECT_NE(w, nullptr);
    if (!w)
      return -1;
    CaptureStdout();
    ClickWidget(w);
    Pump([] { return false; }, 150);
    return Reports(GetCapturedStdout());
  }
  static int Reports(const std::string &out)
  {
    int n = 0;
    for (size_t at = out.find("Entries : "); at != std::string::npos;
         at = out.find("Entries : ", at + 1))
      n++;
    return n;
  }
  // The port's callback as the graph calls it, with one changed input.
  int Notify(BooleanComponent *b, YObject *input, uint32_t change, bool full = false)
  {
    Y3dInputRecord record = {input, change, nullptr};
    Y3dInputs inputs = {&record, 1, 1, 1, (uint8_t)(full ? 1 : 0)};
    CaptureStdout();
    b->Interface.InputChanged(&b->Interface, &inputs);
    return Reports(GetCapturedStdout());
  }
  // The running pick called back as the window input does.
  void PickCallback(uint32_t button, std::vector<Y3dItem> items, int32_t reason = Y3DPPICK_BUTTON)
  {
    ASSERT_NE(Y3dp_PickCallbacFunc, nullptr);
    Y3dpPickEvent event = {};
    event.Reason = reason;
    event.Button = button;
    CaptureStdout();
    Y3dp_PickCallbacFunc(&event, Y3dp_PickCallbackClientData, (int64_t)items.size(),
                         items.empty() ? nullptr : items.data());
    GetCapturedStdout();
  }
  static Y3dItem MeshItem(Y3dMesh *mesh)
  {
    Y3dItem item = {};
    item.type = 0x100000;
    item.model = ModelOf(mesh);
    item.object = Obj(mesh);
    return item;
  }
  static Y3dItem ModelItem(Y3dModel *model)
  {
    Y3dItem item = {};
    item.type = 0x20;
    item.model = model;
    return item;
  }
};

TEST_F(GuiBoolean, TheClassItsEighteenResourcesAndTheirDefaults)
{
  EXPECT_STREQ(plugin.Record()->Info, "Boolean operations\n - Subtract\n - Intersect\n - Union");
  EXPECT_EQ(cls->StructSize, (int64_t)sizeof(BooleanComponent));
  EXPECT_NE(cls->Init, nullptr);
  EXPECT_NE(cls->Copy, nullptr);
  EXPECT_NE(cls->Free, nullptr);
  EXPECT_NE(cls->Update, nullptr);
  EXPECT_NE(cls->GUI, nullptr);
  EXPECT_EQ(cls->GLDrawControls, nullptr);
  EXPECT_EQ(cls->ClassData, nullptr) << "no icon";

  const size_t merge = offsetof(BooleanComponent, MergePolyGroups);
  struct Row {
    const char *Name;
    uint32_t Type;
    size_t Offset;
  } rows[] = {
      {"Mesh0", YRESTYPE_OBJECT, offsetof(BooleanComponent, Mesh0)},
      {"Mesh0Model", YRESTYPE_OBJECT, offsetof(BooleanComponent, Mesh0Model)},
      {"Mesh1", YRESTYPE_OBJECT, offsetof(BooleanComponent, Mesh1)},
      {"Mesh1Model", YRESTYPE_OBJECT, offsetof(BooleanComponent, Mesh1Model)},
      {"Operation", YRESTYPE_UINT8, offsetof(BooleanComponent, Operation)},
      {"Check if Mesh0 is closed", YRESTYPE_BOOLEAN,
       offsetof(BooleanComponent, CheckIfMesh0IsClosed)},
      {"Remove unused Vertices", YRESTYPE_BOOLEAN,
       offsetof(BooleanComponent, RemoveUnusedVertices)},
      {"ReactToShapeChange", YRESTYPE_BOOLEAN, offsetof(BooleanComponent, ReactToShapeChange)},
      {"ReactToTransformChange", YRESTYPE_BOOLEAN,
       offsetof(BooleanComponent, ReactToTransformChange)},
      {"Merge PolyGroups", YRESTYPE_BOOLEAN, merge + 0},
      {"Merge PolyGroups layout ST0", YRESTYPE_UINT8, merge + 4},
      {"Merge PolyGroups layout ST0 spacing", YRESTYPE_FLOAT32, merge + 8},
      {"Merge PolyGroups layout ST1", YRESTYPE_UINT8, merge + 16},
      {"Merge PolyGroups layout ST1 spacing", YRESTYPE_FLOAT32, merge + 20},
      {"Merge PolyGroups layout UV", YRESTYPE_UINT8, merge + 28},
      {"Merge PolyGroups layout UV spacing", YRESTYPE_FLOAT32, merge + 32},
      {"MeshAPolygonsFailed", YRESTYPE_INT64, offsetof(BooleanComponent, MeshAPolygonsFailed)},
      {"MeshBPolygonsFailed", YRESTYPE_INT64, offsetof(BooleanComponent, MeshBPolygonsFailed)},
  };
  ASSERT_EQ(cls->NumOfResources, 18);
  for (int i = 0; i < 18; i++) {
    SCOPED_TRACE(rows[i].Name);
    const YResource &r = cls->Resources[i];
    EXPECT_STREQ(r.Name, rows[i].Name);
    EXPECT_EQ(r.Type, rows[i].Type);
    EXPECT_EQ(r.Offset, (int64_t)rows[i].Offset);
    EXPECT_EQ(r.Semantic, nullptr);
    EXPECT_EQ(r.UIData, nullptr);
  }

  BooleanComponent b;
  memset(&b, 0xA5, sizeof b);
  Y3dObjectComponent_InitStatic(&b.Head, cls);
  EXPECT_EQ(b.Mesh0, nullptr);
  EXPECT_EQ(b.Mesh0Model, nullptr);
  EXPECT_EQ(b.Mesh1, nullptr);
  EXPECT_EQ(b.Mesh1Model, nullptr);
  EXPECT_EQ(b.Operation, 0);
  EXPECT_EQ(b.Pending, 0u);
  EXPECT_EQ(b.ReactToShapeChange, 1);
  EXPECT_EQ(b.ReactToTransformChange, 1);
  EXPECT_EQ(b.CheckIfMesh0IsClosed, 0);
  EXPECT_EQ(b.RemoveUnusedVertices, 1);
  EXPECT_EQ(b.MeshAPolygonsFailed, 0);
  EXPECT_EQ(b.MeshBPolygonsFailed, 0);
  EXPECT_EQ(b.BNewVertices, nullptr);
  EXPECT_EQ(b.BNewVertices_Count, 0);
  EXPECT_EQ(b.Interface.InputChanged != nullptr, true);
  EXPECT_EQ(b.Interface.Component, &b);
  Y3dMergePolyGroups defaults;
  Y3dMergePolyGroups_Init(&defaults);
  EXPECT_EQ(memcmp(&b.MergePolyGroups, &defaults, sizeof defaults), 0);
  cls->Free(nullptr, &b.Head);
}

TEST_F(GuiBoolean, TheMenuEntriesCarryTheirOperationCodes)
{
  const struct {
    const char *Label;
    uintptr_t Code;
  } entries[] = {{"Boolean : subtract", 2}, {"Boolean : intersection", 3}, {"Boolean : union", 1}};
  std::vector<XyDWidget *> menu;
  for (XyDWidget *item : Items())
    if (item->Placement && !strcmp(item->Placement, "Menu->Polygons"))
      menu.push_back(item);
  ASSERT_EQ(menu.size(), 3u) << "three entries, no tool buttons";
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(entries[i].Label);
    EXPECT_STREQ(menu[i]->Name, entries[i].Label);
    EXPECT_EQ((uintptr_t)((XyDPushButton *)menu[i])->ClientData, entries[i].Code);
  }
  EXPECT_EQ(Items().size(), 3u);
}

TEST_F(GuiBoolean, TwoSelectedMeshesMakeAResultAtOnceInQueryOrder)
{
  const struct {
    const char *Entry;
    uint8_t Operation;
    const char *Infix;
  } cases[] = {{"Boolean : subtract", 2, "_sub_"},
               {"Boolean : intersection", 3, "_int_"},
               {"Boolean : union", 1, "_uni_"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Entry);
    Y3dMesh *one = Box("one", 0, 2), *two = Box("two", 1.1f, 3.2f);
    SelectOnly({one, two});
    const std::vector<Y3dMesh *> order = Selected();
    ASSERT_EQ(order.size(), 2u);
    Y3dMesh *a = order[0], *b = order[1];
    CaptureStdout();
    Choose(c.Entry);
    const std::string report = GetCapturedStdout();
    Y3dMesh *result = ResultIn(a);
    ASSERT_NE(result, nullptr);
    BooleanComponent *bc = Of(result);
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(bc->Operation, c.Operation);
    EXPECT_EQ(bc->Mesh0, a);
    EXPECT_EQ(bc->Mesh1, b);
    EXPECT_EQ(bc->Mesh0Model, ModelOf(a));
    EXPECT_EQ(bc->Mesh1Model, ModelOf(b));
    EXPECT_EQ(std::string(Obj(result)->Header.Name),
              std::string(Obj(a)->Header.Name) + c.Infix + Obj(b)->Header.Name);
    // The port stands once on each input's list: the copy links it, the
    // creation adds it no second time.
    for (YObject *input : {&Obj(a)->Header, &Obj(b)->Header, &ModelOf(a)->Node.Header,
                           &ModelOf(b)->Node.Header})
      EXPECT_EQ(Links(input, bc), 1);
    // The default options: both inputs hidden, the result selected alone.
    EXPECT_EQ(Obj(a)->Visible, 0);
    EXPECT_EQ(Obj(b)->Visible, 0);
    EXPECT_EQ(Obj(result)->Visible, 1);
    EXPECT_EQ(Selected(), std::vector<Y3dMesh *>{result});
    EXPECT_EQ(bc->Head.UpdateCount, 0);
    EXPECT_EQ(bc->Head.Reserved, 0);
    // The rebuild's profiling report came with it.
    EXPECT_NE(report.find("[Profiler] "), std::string::npos) << report;
    EXPECT_NE(report.find("Calls      Time       Location"), std::string::npos) << report;
  }
}

TEST_F(GuiBoolean, NoneOrMoreThanTwoSelectedMeshesMakeNothing)
{
  Y3dMesh *a = Box("a", 0, 2), *b = Box("b", 1.1f, 3.2f), *c = Box("c", 2, 4);
  Y3dSel_SceneUnselectAll(scene);
  ASSERT_TRUE(Selected().empty());
  Choose("Boolean : union");
  EXPECT_EQ(StatusText(), "Select at least the first Mesh");
  SelectOnly({a, b, c});
  Choose("Boolean : union");
  for (Y3dMesh *m : {a, b, c})
    EXPECT_EQ(ModelOf(m)->Objects_Count, 1);
  EXPECT_EQ(Y3dp_PickMode, 0u);
}

TEST_F(GuiBoolean, OneSelectedMeshAsksForBAndAClickOnTheOtherCreates)
{
  Y3dMesh *a = Box("a", 0, 2), *b = Box("b", 1.1f, 3.2f);
  const int32_t refsA = Obj(a)->Header.RefCnt, refsModelA = ModelOf(a)->Node.Header.RefCnt;
  SelectOnly({a});
  Choose("Boolean : intersection");
  EXPECT_EQ(Y3dp_PickMode, 0x100020u) << "meshes and models";
  EXPECT_EQ(StatusText(), "Boolean:    LMB: pick a Mesh as the new input-B   RMB/Esc: cancel");
  EXPECT_EQ(Obj(a)->Header.RefCnt, refsA + 1) << "the pick state holds A";
  // Another button, or no item, goes on picking.
  PickCallback(2, {MeshItem(b)});
  PickCallback(1, {});
  EXPECT_EQ(Y3dp_PickMode, 0x100020u);
  PickCallback(1, {MeshItem(b)});
  EXPECT_EQ(Y3dp_PickMode, 0u);
  Y3dMesh *result = ResultIn(a);
  ASSERT_NE(result, nullptr);
  BooleanComponent *bc = Of(result);
  EXPECT_EQ(bc->Operation, 3);
  EXPECT_EQ(bc->Mesh0, a);
  EXPECT_EQ(bc->Mesh1, b);
  EXPECT_EQ(bc->Mesh1Model, ModelOf(b));
  EXPECT_EQ(Obj(a)->Header.RefCnt, refsA + 1) << "the result's reference alone";
  EXPECT_EQ(ModelOf(a)->Node.Header.RefCnt, refsModelA + 1);

  // Cancelled with the right button or Esc, the pick lets A go again.
  for (const auto &[button, reason] : {std::pair{3u, (int32_t)Y3DPPICK_BUTTON},
                                       std::pair{0u, (int32_t)Y3DPPICK_ABORTED}}) {
    SCOPED_TRACE(button);
    Y3dMesh *c = Box("c", 5, 6);
    const int32_t refs = Obj(c)->Header.RefCnt;
    SelectOnly({c});
    Choose("Boolean : subtract");
    ASSERT_EQ(Y3dp_PickMode, 0x100020u);
    if (reason == Y3DPPICK_ABORTED)
      Y3dp_PickAbort();
    else
      PickCallback(button, {MeshItem(b)}, reason);
    EXPECT_EQ(Y3dp_PickMode, 0u);
    EXPECT_EQ(Obj(c)->Header.RefCnt, refs);
    EXPECT_EQ(ModelOf(c)->Objects_Count, 1);
  }
}

TEST_F(GuiBoolean, TheUnloadEndsAPendingPickAndReleasesItsState)
{
  Y3dMesh *a = Box("a", 0, 2);
  const int32_t refs = Obj(a)->Header.RefCnt, modelRefs = ModelOf(a)->Node.Header.RefCnt;
  SelectOnly({a});
  Choose("Boolean : union");
  ASSERT_EQ(Y3dp_PickMode, 0x100020u);
  ASSERT_EQ(plugin.Unload(), 0);
  EXPECT_EQ(Y3dp_PickMode, 0u) << "no callback into the unloaded plug-in";
  EXPECT_EQ(Y3dp_PickCallbacFunc, nullptr);
  EXPECT_EQ(Obj(a)->Header.RefCnt, refs);
  EXPECT_EQ(ModelOf(a)->Node.Header.RefCnt, modelRefs);
  // A reload starts without the old state.
  ASSERT_EQ(plugin.Reload(), 0);
  ForgetItems();
}

TEST_F(GuiBoolean, ACopiedBooleanFollowsItsInputs)
{
  Y3dMesh *a = Box("a", 0, 2), *b = Box("b", 1.1f, 3.2f);
  Y3dMesh *result = Made(a, b);
  ASSERT_NE(result, nullptr);
  BooleanComponent *source = Of(result);

  auto *copy = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dModel_AppendObject(model, Obj(copy));
  Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
  auto *bc = (BooleanComponent *)Y3dObjectComponent_AddCopy(Obj(result), &source->Head, Obj(copy));
  ASSERT_NE(bc, nullptr);
  EXPECT_EQ(bc->Operation, source->Operation);
  EXPECT_EQ(bc->Mesh0, a);
  EXPECT_EQ(bc->Interface.Owner, &Obj(copy)->Header);
  for (YObject *input : {&Obj(a)->Header, &Obj(b)->Header, &ModelOf(a)->Node.Header,
                         &ModelOf(b)->Node.Header})
    EXPECT_EQ(Links(input, bc), 1) << "the copy is linked at once";
  ASSERT_EQ(copy->VertexGeometry.NumOfVertices, 0);
  // Moving B reaches the copy through the graph and rebuilds it.
  CaptureStdout();
  Y3dObject_CallOutputs(Obj(b), Y3DCHANGE_MeshSHAPE);
  const int reports = Reports(GetCapturedStdout());
  EXPECT_GE(reports, 2) << "the result and its copy";
  EXPECT_GE(copy->VertexGeometry.NumOfVertices, 8) << "the copy took A's vertices";
}

TEST_F(GuiBoolean, UpdateAfterAFileReadRelinksWithoutARebuild)
{
  Y3dMesh *a = Box("a", 0, 2), *b = Box("b", 1.1f, 3.2f);
  Y3dMesh *result = Made(a, b);
  ASSERT_NE(result, nullptr);
  BooleanComponent *bc = Of(result);
  const int64_t vertices = result->VertexGeometry.NumOfVertices;
  // As a file leaves it: the inputs set, the port on no list.
  for (YObject *input : {&Obj(a)->Header, &Obj(b)->Header, &ModelOf(a)->Node.Header,
                         &ModelOf(b)->Node.Header})
    Y3dBaseObject_RemoveOutput((Y3dBaseObject *)input, &bc->Interface);
  uint32_t update = 0, change = 0;
  CaptureStdout();
  EXPECT_EQ(cls->Update(Obj(result), nullptr, &update, &change, (void *)1), Obj(result));
  EXPECT_EQ(Reports(GetCapturedStdout()), 0) << "the file holds the geometry";
  EXPECT_EQ(result->VertexGeometry.NumOfVertices, vertices);
  for (YObject *input : {&Obj(a)->Header, &Obj(b)->Header, &ModelOf(a)->Node.Header,
                         &ModelOf(b)->Node.Header})
    EXPECT_EQ(Links(input, bc), 1);
  // Moving an input afterwards rebuilds.
  EXPECT_EQ(Notify(bc, &ModelOf(b)->Node.Header, Y3DCHANGE_MeshTRANSFORM), 1);

  // A mesh input that is not a mesh is dropped, with nothing built.
  Y3dObject *light = (Y3dObject *)YObject_New(&Y3dModel_class);
  Y3dMesh *saved = bc->Mesh1;
  bc->Mesh1 = (Y3dMesh *)light;
  EXPECT_EQ(cls->Update(Obj(result), nullptr, &update, &change, (void *)1), nullptr);
  EXPECT_EQ(bc->Mesh1, nullptr);
  // Without an input the counts are cleared and the object stays as it is.
  bc->Head.UpdateCount = 3;
  CaptureStdout();
  EXPECT_EQ(cls->Update(Obj(result), nullptr, &update, &change, nullptr), Obj(result));
  EXPECT_EQ(Reports(GetCapturedStdout()), 0);
  EXPECT_EQ(bc->Head.UpdateCount, 0);
  EXPECT_EQ(result->VertexGeometry.NumOfVertices, vertices);
  // With both counts 0 there is nothing to do.
  bc->Mesh1 = saved;
  EXPECT_EQ(cls->Update(Obj(result), nullptr, &update, &change, nullptr), nullptr);
}

TEST_F(GuiBoolean, TheOptionsDialogHoldsOneLockUntilItIsClosed)
{
  YPlugin *record = plugin.Record();
  Choose("Boolean : subtract", 2);
  EXPECT_EQ(record->Locks_Count, 1);
  Choose("Boolean : union", 2);
  EXPECT_EQ(record->Locks_Count, 1) << "the lock is taken only when not held";
  XyWidget *dialog = OptionsDialog();
  ASSERT_NE(dialog, nullptr);
  Pump([&] { return IsMapped(dialog); });
  EXPECT_TRUE(IsMapped(dialog));
  XyWidget *hide = filedialogtest::Named(dialog, "Hide originals");
  XyWidget *select = filedialogtest::Named(dialog, "Select result");
  XyWidget *hideResult = filedialogtest::Named(dialog, "Hide result");
  ASSERT_NE(hide, nullptr);
  ASSERT_NE(select, nullptr);
  ASSERT_NE(hideResult, nullptr);
  EXPECT_TRUE(XyToggleButton_GetState(hide));
  EXPECT_TRUE(XyToggleButton_GetState(select));
  EXPECT_FALSE(XyToggleButton_GetState(hideResult));

  // Its toggles apply to the booleans made afterwards.
  Click(hide);
  Click(hideResult);
  Y3dMesh *a = Box("a", 0, 2), *b = Box("b", 1.1f, 3.2f);
  Y3dMesh *result = Made(a, b);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Obj(a)->Visible, 1);
  EXPECT_EQ(Obj(b)->Visible, 1);
  EXPECT_EQ(Obj(result)->Visible, 0);

  // One close by the window manager gives the one lock back.
  CloseByWindowManager(dialog);
  Pump([&] { return !IsMapped(dialog); });
  EXPECT_FALSE(IsMapped(dialog));
  EXPECT_EQ(record->Locks_Count, 0);
  // Opened again, it shows the options as they are, with a new lock; the
  // host's unlock at the program's exit unmaps it and the plug-in keeps no
  // stale lock.
  Choose("Boolean : subtract", 2);
  EXPECT_EQ(OptionsDialog(), dialog) << "the dialog stays once made";
  EXPECT_FALSE(XyToggleButton_GetState(hide));
  EXPECT_EQ(record->Locks_Count, 1);
  Pump([&] { return IsMapped(dialog); });
  Y3d_PluginsUnlock();
  EXPECT_EQ(record->Locks_Count, 0);
  Pump([&] { return !IsMapped(dialog); });
  EXPECT_FALSE(IsMapped(dialog));
  Choose("Boolean : subtract", 2);
  EXPECT_EQ(record->Locks_Count, 1);
  // Restore the options for the tests after this one.
  Click(hide);
  Click(hideResult);
  CloseByWindowManager(dialog);
  EXPECT_EQ(record->Locks_Count, 0);
}

TEST_F(GuiBoolean, TheFolderShowsTheInputsAndItsToggles)
{
  Y3dMesh *a = Box("alpha", 0, 2), *b = Box("beta", 1.1f, 3.2f);
  Y3dMesh *result = Made(a, b, "Boolean : union");
  ASSERT_NE(result, nullptr);
  Widgets *w = Folder(result);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Text(w->InputLabel[0]), "alpha / alpha");
  EXPECT_EQ(Text(w->InputLabel[1]), "beta / beta");
  EXPECT_FALSE(XyToggleButton_GetState(w->Operation[0]));
  EXPECT_FALSE(XyToggleButton_GetState(w->Operation[1]));
  EXPECT_TRUE(XyToggleButton_GetState(w->Operation[2])) << "Union";
  EXPECT_FALSE(XyToggleButton_GetState(w->CheckMeshA));
  EXPECT_TRUE(XyToggleButton_GetState(w->RemoveUnused));
  EXPECT_TRUE(XyToggleButton_GetState(w->ReactShape));
  EXPECT_TRUE(XyToggleButton_GetState(w->ReactTransform));
  EXPECT_FALSE(XyToggleButton_GetState(w->Merge.Merge));
  EXPECT_EQ(Text(w->StatusLabel), "OK");
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT")) {
    Pump([] { return false; }, 500);
    system((std::string("import -window root ") + shot).c_str());
  }

  // The status texts, A's count first; "A:" with its colon alone.
  BooleanComponent *bc = Of(result);
  const struct {
    int64_t A, B;
    const char *Text;
  } cases[] = {{0, 0, "OK"},
               {3, 0, "Failed source Polygons:  A: 3"},
               {0, 4, "Failed source Polygons:  B 4"},
               {5, 6, "Failed source Polygons:  A 5  B 6"}};
  for (const auto &c : cases) {
    bc->MeshAPolygonsFailed = c.A;
    bc->MeshBPolygonsFailed = c.B;
    Y3dObjectPanel_Update(nullptr, Obj(result), cls, nullptr);
    EXPECT_EQ(Text(w->StatusLabel), c.Text);
  }
  bc->MeshAPolygonsFailed = bc->MeshBPolygonsFailed = 0;

  // Show: the input selected too, and said so.
  Y3dSel_SceneUnselectAll(scene);
  Click(w->Show[1]);
  EXPECT_EQ(Selected(), std::vector<Y3dMesh *>{b});
  EXPECT_EQ(StatusText(), "Boolean: selected input Geometry-B <beta>");
}

// The status line after a rebuild: the failed polygons of both inputs with
// the operation's word (cubes whose crossings fall exactly on each other's
// triangle diagonals fail), and the report of inputs that never meet.
TEST_F(GuiBoolean, ARebuildReportsFailedPolygonsAndInputsThatNeverMeet)
{
  const struct {
    const char *Entry;
    float Lo, Hi;
    bool Failed;
    const char *Text;
  } cases[] = {
      {"Boolean : union", 1, 3, true, " uni <b>:"},
      {"Boolean : intersection", 1, 3, true, " int <b>:"},
      {"Boolean : subtract", 5, 6, false, "Boolean <a> <b> No intersections found"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Entry);
    Y3dMesh *a = Box("a", 0, 2), *b = Box("b", c.Lo, c.Hi);
    Y3dMesh *result = Made(a, b, c.Entry);
    ASSERT_NE(result, nullptr);
    BooleanComponent *bc = Of(result);
    const std::string text = StatusText();
    if (!c.Failed) {
      EXPECT_EQ(bc->MeshAPolygonsFailed + bc->MeshBPolygonsFailed, 0);
      EXPECT_EQ(text, c.Text);
      continue;
    }
    ASSERT_GT(bc->MeshAPolygonsFailed + bc->MeshBPolygonsFailed, 0);
    const std::string want = "Boolean:<a>:" + std::to_string(bc->MeshAPolygonsFailed) + c.Text +
                             std::to_string(bc->MeshBPolygonsFailed) +
                             " Highlighted Polygons in source Meshes show problems. Try moving "
                             "the sources.";
    EXPECT_EQ(text, want);
  }
}

TEST_F(GuiBoolean, FolderRebuildsPassOutputsOnlyPortRebuildsEveryStep)
{
  const auto [a, b, result, bc, w] = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(Y3dObjectComponent_Add(Obj(result), probe), nullptr);

  // The chosen operation's toggle does nothing; another one rebuilds once
  // with the update flags 2: the frame calls no change function, only the
  // finished mesh's own display update does, once a rebuild.
  g_changed = 0;
  EXPECT_EQ(Click(w->Operation[0]), 0) << "Subtract is set already";
  EXPECT_EQ(bc->Operation, 2);
  EXPECT_EQ(Click(w->Operation[1]), 1);
  EXPECT_EQ(bc->Operation, 3);
  EXPECT_TRUE(XyToggleButton_GetState(w->Operation[1]));
  EXPECT_FALSE(XyToggleButton_GetState(w->Operation[0]));
  EXPECT_EQ(Click(w->CheckMeshA), 1);
  EXPECT_EQ(bc->CheckIfMesh0IsClosed, 1);
  EXPECT_EQ(g_changed, 2) << "dialog rebuilds: the display update's call alone";
  EXPECT_EQ(bc->Head.UpdateCount, 0);

  // A port rebuild runs every step: 13, or 15 for a full update; the
  // frame's call comes on top of the display update's.
  EXPECT_EQ(Notify(bc, &Obj(b)->Header, Y3DCHANGE_MeshSHAPE), 1);
  EXPECT_EQ(g_changed, 4);
  EXPECT_EQ(Notify(bc, &ModelOf(b)->Node.Header, Y3DCHANGE_MeshTRANSFORM, true), 1);
  EXPECT_EQ(g_changed, 6);
  // Other changes of an input rebuild nothing.
  EXPECT_EQ(Notify(bc, &Obj(b)->Header, Y3DCHANGE_MaterialPARAM), 0);
  EXPECT_EQ(bc->Pending, 0u);
}

TEST_F(GuiBoolean, PendingChangesRebuildOnceWhenTheirSwitchComesBackOn)
{
  const auto [a, b, result, bc, w] = Open();
  ASSERT_NE(w, nullptr);

  struct Case {
    const char *Name;
    XyWidget *Toggle;
    uint8_t BooleanComponent::*Field;
    YObject *Input;
    uint32_t Change;
  } cases[] = {{"transform", w->ReactTransform, &BooleanComponent::ReactToTransformChange,
                &ModelOf(b)->Node.Header, Y3DCHANGE_MeshTRANSFORM},
               {"shape", w->ReactShape, &BooleanComponent::ReactToShapeChange, &Obj(a)->Header,
                Y3DCHANGE_MeshSHAPE}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Click(c.Toggle), 0) << "switched off: nothing pending yet";
    EXPECT_EQ(bc->*c.Field, 0);
    EXPECT_EQ(Notify(bc, c.Input, c.Change), 0);
    EXPECT_EQ(Notify(bc, c.Input, c.Change), 0);
    EXPECT_EQ(bc->Pending, c.Change);
    EXPECT_EQ(Click(c.Toggle), 1) << "one rebuild for the changes noted";
    EXPECT_EQ(bc->*c.Field, 1);
    EXPECT_EQ(bc->Pending, 0u);
    EXPECT_EQ(Click(c.Toggle), 0);
    EXPECT_EQ(Click(c.Toggle), 0) << "nothing pending: no rebuild";
  }
  // The other switch's pending bit does not replay this one.
  Click(w->ReactShape);
  EXPECT_EQ(Notify(bc, &Obj(a)->Header, Y3DCHANGE_MeshSHAPE), 0);
  EXPECT_EQ(Click(w->ReactTransform), 0);
  EXPECT_EQ(Click(w->ReactTransform), 0);
  // "Remove unused Vertices" waits for the next rebuild while shapes are
  // not followed.
  EXPECT_EQ(Click(w->RemoveUnused), 0);
  EXPECT_EQ(bc->RemoveUnusedVertices, 0);
  EXPECT_EQ(bc->Head.UpdateCount, 1);
  EXPECT_EQ(Click(w->ReactShape), 1);
  EXPECT_EQ(Click(w->RemoveUnused), 1);
  EXPECT_EQ(bc->RemoveUnusedVertices, 1);
}

TEST_F(GuiBoolean, TheMergeControlsWriteTheirChannelOnly)
{
  const auto [a, b, result, bc, w] = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Click(w->Merge.Merge), 1);
  EXPECT_EQ(bc->MergePolyGroups.Merge, 1);
  Pump([] { return false; }, 150);
  // "Tile T" of ST1 and a spacing of UV.
  EXPECT_EQ(Click(w->Merge.Rows[1].Layouts[2]), 1);
  EXPECT_EQ(bc->MergePolyGroups.LayoutST1, 2);
  EXPECT_EQ(bc->MergePolyGroups.LayoutST0, 0);
  EXPECT_EQ(bc->MergePolyGroups.LayoutUV, 0);
  Y3dMergePolyGroupsEvent spacing = {Y3DMERGE_SPACING, 28, {0}};
  spacing.Value.Spacing = 0.25f;
  CaptureStdout();
  w->Merge.Callback(&w->Merge, &spacing);
  EXPECT_EQ(Reports(GetCapturedStdout()), 1);
  EXPECT_FLOAT_EQ(bc->MergePolyGroups.SpacingUV, 0.25f);
  EXPECT_FLOAT_EQ(bc->MergePolyGroups.AspectUV, 1.0f);
  // A channel that names no layout field writes nothing.
  const Y3dMergePolyGroups before = bc->MergePolyGroups;
  for (uint32_t channel : {0u, 5u, 36u, 1000000u}) {
    Y3dMergePolyGroupsEvent bad = {Y3DMERGE_LAYOUT, channel, {3}};
    w->Merge.Callback(&w->Merge, &bad);
    bad.Kind = Y3DMERGE_SPACING;
    w->Merge.Callback(&w->Merge, &bad);
  }
  EXPECT_EQ(memcmp(&before, &bc->MergePolyGroups, sizeof before), 0);
}

TEST_F(GuiBoolean, ThePickButtonsReplaceAnInput)
{
  Y3dMesh *a = Box("a", 0, 2), *b = Box("b", 1.1f, 3.2f), *c = Box("gamma", 1.3f, 4.1f);
  Y3dMesh *result = Made(a, b);
  ASSERT_NE(result, nullptr);
  BooleanComponent *bc = Of(result);
  Widgets *w = Folder(result);
  ASSERT_NE(w, nullptr);
  const int32_t refsB = Obj(b)->Header.RefCnt;

  Click(w->Pick[1]);
  ASSERT_EQ(Y3dp_PickMode, 0x100020u);
  EXPECT_EQ(StatusText(), "Boolean:    LMB: pick a Mesh as the new input-B   RMB/Esc: cancel");
  // The result itself is refused, and the pick goes on.
  PickCallback(1, {MeshItem(result)});
  EXPECT_EQ(bc->Mesh1, b);
  char refused[256];
  snprintf(refused, sizeof refused, Y3dLng_Input_as_output, Obj(result)->Header.Name);
  EXPECT_EQ(StatusText(), refused);
  EXPECT_EQ(Y3dp_PickMode, 0x100020u);
  // A model gives its first mesh; the model replaces the model input.
  PickCallback(1, {ModelItem(ModelOf(c))});
  EXPECT_EQ(Y3dp_PickMode, 0u);
  EXPECT_EQ(bc->Mesh1, c);
  EXPECT_EQ(bc->Mesh1Model, ModelOf(c));
  EXPECT_EQ(StatusText(), "Boolean: Picked Model 'gamma' for input-B");
  EXPECT_EQ(Links(&Obj(b)->Header, bc), 0);
  EXPECT_EQ(Links(&ModelOf(b)->Node.Header, bc), 0);
  EXPECT_EQ(Links(&Obj(c)->Header, bc), 1);
  EXPECT_EQ(Links(&ModelOf(c)->Node.Header, bc), 1);
  EXPECT_EQ(Obj(b)->Header.RefCnt, refsB - 1);
  EXPECT_EQ(Text(w->InputLabel[1]), "gamma / gamma");

  // A mesh for A: its visible model comes with it.
  Click(w->Pick[0]);
  PickCallback(1, {MeshItem(b)});
  EXPECT_EQ(bc->Mesh0, b);
  EXPECT_EQ(bc->Mesh0Model, ModelOf(b));
  EXPECT_EQ(StatusText(), "Boolean: Picked Mesh <b> for input-A");
  EXPECT_EQ(Links(&Obj(a)->Header, bc), 0);
  EXPECT_EQ(Text(w->InputLabel[0]), "b / b");

  // An input that the other slot holds too stays linked when one slot
  // lets it go: B made the same as A through A's model, then B picked anew.
  Click(w->Pick[1]);
  PickCallback(1, {ModelItem(ModelOf(b))});
  ASSERT_EQ(bc->Mesh1, b);
  ASSERT_EQ(bc->Mesh1Model, ModelOf(b));
  Click(w->Pick[1]);
  PickCallback(1, {MeshItem(c)});
  ASSERT_EQ(bc->Mesh1, c);
  EXPECT_EQ(Links(&Obj(b)->Header, bc), 1) << "A's mesh";
  EXPECT_EQ(Links(&ModelOf(b)->Node.Header, bc), 1) << "A's model";
}

} // namespace guiboolean_test
