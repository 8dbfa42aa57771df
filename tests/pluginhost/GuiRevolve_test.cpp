// The "Revolve" folder of the object dialog under the X display: the start
// and end angles dragging each other along, the smoothing angle reaching the
// poly group, Show without and with a profile, the axis drawn twice as
// wide as lines only while the model is selected, and the profile pick that
// keeps the old profile on a face or a model without a spline and goes on,
// then takes a model's spline and rebuilds.
#include "pluginhost/PluginHost.h"

#include "plugins/revolve/Revolve.h"

#include "xy/Scale.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/Spline.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Picking.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "yrender/Rendering.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <string.h>

#include <array>
#include <string>
#include <vector>

namespace guirevolve_test {

using V3 = std::array<float, 3>;

class GuiRevolve : public pluginhost::GuiComponentPluginTest {
protected:
  GuiRevolve() : GuiComponentPluginTest("GuiRevolve", "Revolve", "revolve", "Revolve") {}

  // A linear spline through the points in a root model of its own.
  Y3dSpline *Spline(const std::vector<V3> &points, const char *name, Y3dModel **model = nullptr)
  {
    Y3dSpline *s = Y3dSpline_FromPositions(points[0].data(), (int64_t)points.size(), 0);
    YObject_SetName(&s->Geometry.Object.Header, strdup(name), 0);
    Y3dModel *m = pluginhost::PlaceInModel(scene, &s->Geometry.Object, name);
    if (model)
      *model = m;
    return s;
  }
  // The revolved mesh of the selected spline made by the tool button on
  // the right button, its dialog open beside the box.
  Y3dMesh *RevolveWithDialog(Y3dSpline *profile)
  {
    return (Y3dMesh *)MadeWithDialog(&profile->Geometry.Object, "Tool->Surface");
  }
  RevolveWidgets *Folder(Y3dMesh *mesh)
  {
    return (RevolveWidgets *)GuiDialogPluginTest::Folder(&mesh->VertexGeometry.Geometry.Object,
                                                          cls);
  }
  RevolveComponent *Of(Y3dMesh *mesh)
  {
    return (RevolveComponent *)Y3dObjectComponent_ByClass(
        &mesh->VertexGeometry.Geometry.Object, cls, 0);
  }
  // The profile row's button of the name ("Show" or "Pick"): the row is the
  // folder's first child.
  static XyWidget *ProfileButton(RevolveWidgets *w, const char *name)
  {
    XyWidget *parent = w->Triangles ? w->Triangles->Parent->Parent : nullptr;
    if (!parent)
      return nullptr;
    auto *row = (XyCompositeWidget *)((XyCompositeWidget *)parent)->Composite.Children[0];
    for (int64_t i = 0; i < row->Composite.NumChildren; i++) {
      XyWidget *child = row->Composite.Children[i];
      if (child->Object.Name && strcmp(child->Object.Name, name) == 0)
        return child;
    }
    return nullptr;
  }
};

// Each angle typed in drags the other along: the sweep stays between 0
// and 360 degrees, and a sweep of 360 is a full revolution.
// The object dialog's Geometry folder follows an edit of the revolve
// folder: its bounding box is the rebuilt mesh's.
TEST_F(GuiRevolve, TheGeometryFolderShowsTheBoxOfTheRebuiltSurface)
{
  Y3dMesh *mesh = RevolveWithDialog(Spline({{1, 0, 0}, {1, 1, 0}}, "Line"));
  ASSERT_NE(mesh, nullptr);
  RevolveWidgets *w = Folder(mesh);
  ASSERT_NE(w, nullptr);
  Y3dObject *object = &mesh->VertexGeometry.Geometry.Object;
  const std::string before = DialogBoxText(object);
  EXPECT_EQ(before, BoxText(object));
  TypeIntoScale(w->End, "90");
  ASSERT_FLOAT_EQ(Of(mesh)->EndAngle, 90.0f);
  EXPECT_NE(BoxText(object), before);
  EXPECT_EQ(DialogBoxText(object), BoxText(object));
}

TEST_F(GuiRevolve, AnglesDragEachOtherAlong)
{
  Y3dMesh *mesh = RevolveWithDialog(Spline({{1, 0, 0}, {1, 1, 0}}, "Line"));
  ASSERT_NE(mesh, nullptr);
  RevolveWidgets *w = Folder(mesh);
  ASSERT_NE(w, nullptr);
  RevolveComponent *c = Of(mesh);
  struct Step {
    bool start;
    const char *typed;
    float startAngle, endAngle;
    int full;
  };
  const Step steps[] = {
      {false, "100", 0, 100, 0},      // within the range: only the end moves
      {true, "150", 150, 150, 0},     // start past the end drags it along
      {true, "-300", -300, 60, 1},    // more than 360 below: the end follows
      {false, "-320", -320, -320, 0}, // end below the start drags it down
      {false, "100", -260, 100, 1},   // more than 360 above: the start follows
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.typed);
    TypeIntoScale(s.start ? w->Start : w->End, s.typed);
    EXPECT_FLOAT_EQ(c->StartAngle, s.startAngle);
    EXPECT_FLOAT_EQ(c->EndAngle, s.endAngle);
    EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w->Start), s.startAngle);
    EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w->End), s.endAngle);
    EXPECT_EQ(c->FullRevolution, s.full);
  }
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 24 * 2);

  TypeIntoScale(w->Smoothing, "30");
  EXPECT_FLOAT_EQ(c->SmoothingAngle, 30.0f);
  EXPECT_FLOAT_EQ(mesh->PolyGroups[0]->SmoothingAngle, 30.0f);
  TypeIntoScale(w->Sides, "8");
  EXPECT_EQ(c->Sides, 8);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 8 * 2);
}

// Show names the profile; a pick of a face or of a model without a spline
// keeps the old profile and the pick goes on; a model with a spline gives
// it, the surface is rebuilt on it and the pick ends.
TEST_F(GuiRevolve, ProfilePickKeepsTheProfileUntilASplineIsFound)
{
  Y3dModel *lineModel = nullptr, *otherModel = nullptr;
  Y3dSpline *line = Spline({{1, 0, 0}, {1, 1, 0}}, "Line", &lineModel);
  Y3dSpline *other = Spline({{2, 0, 0}, {2, 1, 0}, {2, 2, 0}}, "Other", &otherModel);
  Y3dMesh *mesh = RevolveWithDialog(line);
  ASSERT_NE(mesh, nullptr);
  RevolveWidgets *w = Folder(mesh);
  ASSERT_NE(w, nullptr);
  RevolveComponent *c = Of(mesh);

  ASSERT_NO_FATAL_FAILURE(Click(ProfileButton(w, "Show")));
  Drain();
  EXPECT_NE(StatusText().find("Revolve: selected profile Geometry <Line>"), std::string::npos)
      << StatusText();

  ASSERT_NO_FATAL_FAILURE(Click(ProfileButton(w, "Pick")));
  ASSERT_EQ(Y3dp_PickMode, (uint32_t)(Y3DITEM_MODEL | Y3DITEM_SPLINE | Y3DITEM_FACE));

  auto *empty = (Y3dModel *)YObject_New(&Y3dModel_class);
  YObject_SetName(&empty->Node.Header, strdup("Empty"), 0);
  Y3dScene_NodeHrcAdd(scene, &empty->Node, 8);
  Y3dItem face = {};
  face.type = Y3DITEM_FACE;
  face.model = lineModel;
  face.object = &mesh->VertexGeometry.Geometry.Object;
  Y3dItem bare = {};
  bare.type = Y3DITEM_MODEL;
  bare.model = empty;
  for (const Y3dItem &refused : {face, bare}) {
    ASSERT_NO_FATAL_FAILURE(PickItem(refused));
    Drain();
    EXPECT_NE(StatusText().find("Revolve: Pick a Spline or a Face as the new profile"),
              std::string::npos)
        << StatusText();
    EXPECT_EQ(c->ProfileGeometry, &line->Geometry.Object) << "the old profile stays";
    EXPECT_EQ(line->Geometry.Object.Base.Outputs_Count, 1);
    EXPECT_NE(Y3dp_PickMode, 0u) << "the pick goes on";
  }

  Y3dItem model = {};
  model.type = Y3DITEM_MODEL;
  model.model = otherModel;
  ASSERT_NO_FATAL_FAILURE(PickItem(model));
  Drain();
  EXPECT_EQ(Y3dp_PickMode, 0u) << "the pick ended";
  EXPECT_EQ(c->ProfileGeometry, &other->Geometry.Object);
  EXPECT_EQ(line->Geometry.Object.Base.Outputs_Count, 0);
  EXPECT_EQ(other->Geometry.Object.Base.Outputs_Count, 1);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 24 * 3) << "rebuilt on the new profile";
  EXPECT_EQ(DialogBoxText(&mesh->VertexGeometry.Geometry.Object),
            BoxText(&mesh->VertexGeometry.Geometry.Object))
      << "the Geometry folder shows the new box";
  EXPECT_NE(StatusText().find("Revolve: Picked 'Other' for input (1 Spline)"), std::string::npos)
      << StatusText();

  // Without a profile Show says so.
  Ycf_InputSet(&c->ProfileGeometry, &c->InputPort, nullptr);
  ASSERT_NO_FATAL_FAILURE(Click(ProfileButton(w, "Show")));
  Drain();
  EXPECT_NE(StatusText().find("Revolve: no profile Geometry!"), std::string::npos)
      << StatusText();
}

// The axis: drawn over the profile's height range, 16% longer at either
// end, at twice the line width (scaled by the square root of the
// super-sampling), the width set back after it; nothing while the model
// is not selected.
TEST_F(GuiRevolve, TheAxisIsDrawnForASelectedModelOnly)
{
  Y3dpWindow *window = AddWindow("axis", &Y3dPerspectiveView_class);
  ASSERT_NE(window, nullptr);
  ShowWindows();
  Y3dModel *model = nullptr;
  Y3dSpline *line = Spline({{1, 0, 0}, {1, 1, 0}}, "Line", &model);
  Y3dMesh *mesh = RevolveWithDialog(line);
  ASSERT_NE(mesh, nullptr);
  RevolveComponent *c = Of(mesh);
  ASSERT_TRUE(c->AxisLineValid);
  EXPECT_NEAR(c->AxisLineStart[1], -0.16f, 1e-6f);
  EXPECT_NEAR(c->AxisLineEnd[1], 1.16f, 1e-6f);
  const float saved = Y3dp_Prefs.LineWidth;
  const int16_t savedAA = Y3dp_Prefs.GL_antialiasing;
  Y3dp_Prefs.LineWidth = 2;
  Y3dp_Prefs.GL_antialiasing = 4;
  ASSERT_NE(cls->GLDrawControls, nullptr);
  // The pixels drawn across the middle row, and the line width after.
  auto drawn = [&](float *widthAfter) {
    return DrawnControls(window, model, &mesh->VertexGeometry.Geometry.Object, &c->Head,
                         kHeight / 2, 1, widthAfter);
  };
  float width = 0;
  model->Node.Selection = 1;
  c->AxisLineValid = 0;
  EXPECT_EQ(drawn(&width), 8) << "2 x sqrt(4) x 2 pixels wide";
  EXPECT_FLOAT_EQ(width, 4.0f) << "set back to sqrt(4) x 2";
  EXPECT_TRUE(c->AxisLineValid) << "computed for the drawing";
  model->Node.Selection = 0;
  EXPECT_EQ(drawn(&width), 0);
  EXPECT_FLOAT_EQ(width, 1.0f) << "untouched";
  Y3dp_Prefs.LineWidth = saved;
  Y3dp_Prefs.GL_antialiasing = savedAA;
}

} // namespace guirevolve_test
