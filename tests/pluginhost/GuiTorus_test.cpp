// The "Torus" plug-in under the X display, beside the application's
// windows: its tool button and menu entry as the plug-in adds them, the
// right button's torus with its object dialog open on the torus folder,
// the folder's widgets driven with XTest rebuilding the mesh, the "Smooth"
// toggle switching the shading alone, and a reload that keeps the torus
// and its dialog edits served.
#include "pluginhost/PluginHost.h"

#include "app/FileDialogTest.h"
#include "plugins/torus/Torus.h"

#include "xy/Deferred.h"
#include "xy/Drawer.h"
#include "xy/PushButton.h"
#include "xy/Scale.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "yapp/NodePanel.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Status.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace guitorus_test {

// The torus folder's widgets in the record's order.
enum { _SMOOTH, _MATRIX, _TRIANGLES, _MAIN_RADIUS, _CIRCLE_RADIUS, _MAIN_SECTIONS,
       _CIRCLE_SECTIONS, _WIDGETS };

class GuiTorus : public pluginhost::GuiComponentPluginTest {
protected:
  GuiTorus() : GuiComponentPluginTest("GuiTorus", "Torus", "torus", "Torus") {}

  // The tool button pressed with the mouse button (1 or 2 for the right
  // one); the torus it made, named name.
  Y3dMesh *Press(int32_t code)
  {
    XyDPushButton *button = Item("Tool->Create");
    if (!button || !button->Callback)
      return nullptr;
    const int64_t before = scene->RootNodes_Count;
    button->Callback(nullptr, button->ClientData, &code);
    if (scene->RootNodes_Count != before + 1)
      return nullptr;
    auto *model = (Y3dModel *)scene->RootNodes[scene->RootNodes_Count - 1];
    return model->Objects_Count == 1 ? (Y3dMesh *)model->Objects[0] : nullptr;
  }
  // The dialog of the torus, shown beside the box, and its folder's widgets.
  XyWidget **Folder(Y3dMesh *mesh)
  {
    return GuiDialogPluginTest::Folder(&mesh->VertexGeometry.Geometry.Object, cls);
  }
  static int64_t Polygons(Y3dMesh *mesh) { return mesh->PolyGroups[0]->Polygons_Count; }
};

TEST_F(GuiTorus, TheToolButtonAndTheMenuEntry)
{
  XyDPushButton *tool = Item("Tool->Create"), *menu = Item("Menu->Create");
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(tool->Head.Name, "Torus");
  EXPECT_STREQ(tool->Tip, "Create torus\nRight button:  dialog box for this tool");
  EXPECT_NE(tool->Image, nullptr);
  EXPECT_NE(tool->ActiveImage, nullptr);
  EXPECT_NE(tool->ArmImage, nullptr);
  EXPECT_EQ(tool->ImageBlendMode, 2);
  EXPECT_STREQ(menu->Head.Name, "Torus");
  EXPECT_EQ(menu->Callback, tool->Callback);
  // Unloading takes them away again.
  ASSERT_EQ(plugin.Unload(), 0);
  EXPECT_EQ(cls->Update, nullptr);
}

TEST_F(GuiTorus, TheLeftButtonMakesASelectedTorusTheRightOneOpensItsFolder)
{
  Y3dMesh *first = Press(1);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->VertexGeometry.Geometry.Object.Header.Name, "Torus");
  EXPECT_EQ(first->VertexGeometry.NumOfVertices, 288);
  EXPECT_EQ(first->VertexGeometry.Geometry.AutoLOD, 0);
  auto *model = (Y3dModel *)scene->RootNodes[scene->RootNodes_Count - 1];
  EXPECT_NE(model->Node.Selection, 0) << "the new model's tree is selected";
  EXPECT_EQ(first->VertexGeometry.Geometry.Object.Models_Count, 1);
  EXPECT_EQ(Y3dObjectEditHost_Dialog(&first->VertexGeometry.Geometry.Object), nullptr);

  Y3dMesh *second = Press(2);
  ASSERT_NE(second, nullptr);
  EXPECT_STRNE(second->VertexGeometry.Geometry.Object.Header.Name, "Torus") << "a unique name";
  XyWidget **w = Folder(second);
  ASSERT_NE(w, nullptr) << "the dialog shows the torus folder";
  EXPECT_TRUE(XyToggleButton_GetState(w[_SMOOTH]));
  EXPECT_FALSE(XyToggleButton_GetState(w[_TRIANGLES]));
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w[_MAIN_RADIUS]), 1.0f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w[_CIRCLE_RADIUS]), 0.35f);
  EXPECT_EQ(XyScale_GetValue(w[_MAIN_SECTIONS]), 24);
  EXPECT_EQ(XyScale_GetValue(w[_CIRCLE_SECTIONS]), 12);
  EXPECT_STREQ(w[_MATRIX]->Object.Name, "LMatrixW");
  // Each scale steps by its own increment; the increment is not its reset
  // value.
  auto part = [&](int i) -> const XyScalePart & { return ((XyScaleWidget *)w[i])->Scale; };
  for (int i : {_MAIN_RADIUS, _CIRCLE_RADIUS}) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(part(i).Increment.F32, 0.001f);
    EXPECT_FLOAT_EQ(part(i).ResetValue.F32, 0.0f);
  }
  EXPECT_EQ(part(_MAIN_SECTIONS).Increment.I32, 10);
  EXPECT_EQ(part(_CIRCLE_SECTIONS).Increment.I32, 1);
  EXPECT_EQ(part(_MAIN_SECTIONS).ResetValue.I32, 0);
}

TEST_F(GuiTorus, FolderEditsRebuildTheTorus)
{
  Y3dMesh *mesh = Press(2);
  ASSERT_NE(mesh, nullptr);
  XyWidget **w = Folder(mesh);
  ASSERT_NE(w, nullptr);
  auto *t = (TorusComponent *)mesh->VertexGeometry.Geometry.Object.Components[0];

  Click(w[_TRIANGLES]);
  EXPECT_EQ(t->Triangles, 1);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 288);
  EXPECT_EQ(Polygons(mesh), 576);

  TypeIntoScale(w[_MAIN_SECTIONS], "6");
  EXPECT_EQ(t->MainSections, 6);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 72);
  EXPECT_EQ(Polygons(mesh), 144);
  EXPECT_EQ(t->Head.UpdateCount, 0) << "the rebuild cleared the count";

  TypeIntoScale(w[_MAIN_RADIUS], "2");
  EXPECT_FLOAT_EQ(t->MainRadius, 2.0f);
  const float *v0 = (const float *)mesh->VertexGeometry.Vertices;
  EXPECT_FLOAT_EQ(v0[0], 2.35f);

  // "Smooth" switches the shading; the vertices stay.
  Y3dPolyGroup *g = mesh->PolyGroups[0];
  const void *vertices = mesh->VertexGeometry.Vertices;
  Click(w[_SMOOTH]);
  EXPECT_EQ(t->SmoothU, 0);
  EXPECT_EQ(g->VertexNormalType, Y3DVERTEXNORMALS_NONE);
  EXPECT_FALSE(g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS);
  EXPECT_EQ(mesh->VertexGeometry.Vertices, vertices);
  Click(w[_SMOOTH]);
  EXPECT_EQ(g->VertexNormalType, Y3DVERTEXNORMALS_FROM_ANGLE);
  EXPECT_TRUE(g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS);
}

// The object dialog's Geometry folder follows an edit of the torus folder:
// its bounding box is the rebuilt mesh's.
TEST_F(GuiTorus, TheGeometryFolderShowsTheBoxOfTheRebuiltTorus)
{
  Y3dMesh *mesh = Press(2);
  ASSERT_NE(mesh, nullptr);
  XyWidget **w = Folder(mesh);
  ASSERT_NE(w, nullptr);
  Y3dObject *object = &mesh->VertexGeometry.Geometry.Object;
  const std::string before = DialogBoxText(object);
  EXPECT_EQ(before, BoxText(object));

  TypeIntoScale(w[_MAIN_RADIUS], "2");
  ASSERT_FLOAT_EQ(((TorusComponent *)object->Components[0])->MainRadius, 2.0f);
  EXPECT_NE(BoxText(object), before);
  EXPECT_EQ(DialogBoxText(object), BoxText(object));
  TypeIntoScale(w[_CIRCLE_RADIUS], "1");
  EXPECT_EQ(DialogBoxText(object), BoxText(object));
}

TEST_F(GuiTorus, AReloadKeepsTheTorusLive)
{
  Y3dMesh *mesh = Press(2);
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(Folder(mesh), nullptr);
  // The plug-in's widgets go with its dialog before it unloads.
  Y3dObjectEditHost_CloseAll();
  Drain();
  ASSERT_EQ(plugin.Unload(), 0);
  EXPECT_EQ(cls->Objects_Count, 1);
  ForgetItems();
  ASSERT_EQ(plugin.Reload(), 0);
  EXPECT_EQ(Y3dObjectComponent_ClassByName("Torus"), cls);
  EXPECT_EQ(cls->Objects_Count, 1);
  ASSERT_NE(Item("Tool->Create"), nullptr) << "the button is added again";

  Y3dObject_EditFunc(nullptr, &mesh->VertexGeometry.Geometry.Object, 0, nullptr, cls, 0);
  XyWidget **w = Folder(mesh);
  ASSERT_NE(w, nullptr);
  TypeIntoScale(w[_CIRCLE_SECTIONS], "4");
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 96);
}

} // namespace guitorus_test
