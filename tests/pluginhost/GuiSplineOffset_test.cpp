// The "Offset" folder of the object dialog under the X display: the input
// pick that refuses the offset's own output and goes on, then takes a
// model's spline; "Get" of selected CVs while deletion is on, mapped back
// through the deletion and kept sorted; and "Follow surface" without a
// surface starting the pick of one.
#include "pluginhost/PluginHost.h"

#include "plugins/splineoffset/OffsetComponent.h"

#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/Selection.h"
#include "y3d/Spline.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Picking.h"
#include "yapp/Status.h"

#include <gtest/gtest.h>

#include <string.h>

#include <array>
#include <string>
#include <vector>

namespace guisplineoffset_test {

using Widgets = OffsetWidgets;

class GuiSplineOffset : public pluginhost::GuiComponentPluginTest {
protected:
  GuiSplineOffset()
      : GuiComponentPluginTest("GuiSplineOffset", "SplineOffset", "splineoffset", "Offset")
  {
  }

  // A linear spline along x through n points, in a root model of its own.
  Y3dSpline *Line(int n, const char *name, Y3dModel **model = nullptr)
  {
    auto *s = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
    YObject_SetName(&s->Geometry.Object.Header, strdup(name), 0);
    s->Type = Y3DSPLINE_LINEAR;
    Y3dSplineCV *cvs = Y3dSplineCVs_New(Y3DSPLINE_LINEAR, n);
    for (int i = 0; i < n; i++)
      cvs[i].Position[0] = (float)i;
    Y3dSpline_SetCVs(s, cvs, n);
    Y3dSpline_CreateLinearSegments(s);
    Y3dModel *m = pluginhost::PlaceInModel(scene, &s->Geometry.Object, name);
    if (model)
      *model = m;
    return s;
  }
  // The offset of the spline made by the menu entry on the right button,
  // its dialog open beside the box.
  Y3dSpline *OffsetWithDialog(Y3dSpline *input)
  {
    return (Y3dSpline *)MadeWithDialog(&input->Geometry.Object, "Menu->Spline");
  }
  Widgets *Folder(Y3dSpline *offset)
  {
    return (Widgets *)GuiDialogPluginTest::Folder(&offset->Geometry.Object, cls);
  }
  OffsetComponent *Of(Y3dSpline *offset)
  {
    return (OffsetComponent *)Y3dObjectComponent_ByClass(&offset->Geometry.Object, cls, 0);
  }
};

// Picking the offset itself as its input is refused with the host's text
// and the pick goes on; a picked model gives its spline, which is swapped
// in, and the pick ends.
TEST_F(GuiSplineOffset, InputPickRefusesItsOwnOutputAndGoesOn)
{
  Y3dModel *pathModel = nullptr, *otherModel = nullptr;
  Y3dSpline *path = Line(3, "Path", &pathModel);
  Y3dSpline *other = Line(5, "Other", &otherModel);
  Y3dSpline *offset = OffsetWithDialog(path);
  ASSERT_NE(offset, nullptr);
  Widgets *w = Folder(offset);
  ASSERT_NE(w, nullptr);
  ASSERT_NO_FATAL_FAILURE(Click(w->InputPick));
  ASSERT_EQ(Y3dp_PickMode, (uint32_t)(Y3DITEM_SPLINE | Y3DITEM_MODEL)) << "a spline pick runs";

  Y3dItem own = {};
  own.type = Y3DITEM_SPLINE;
  own.model = pathModel;
  own.object = &offset->Geometry.Object;
  ASSERT_NO_FATAL_FAILURE(PickItem(own));
  Drain();
  EXPECT_NE(StatusText().find("You can not pick the output Geometry <Path-offset> as an input"),
            std::string::npos)
      << StatusText();
  EXPECT_EQ(Of(offset)->InputGeometry, &path->Geometry.Object) << "the old input stays";
  EXPECT_EQ(path->Geometry.Object.Base.Outputs_Count, 1);
  EXPECT_NE(Y3dp_PickMode, 0u) << "the pick goes on";

  Y3dItem model = {};
  model.type = Y3DITEM_MODEL;
  model.model = otherModel;
  ASSERT_NO_FATAL_FAILURE(PickItem(model));
  Drain();
  EXPECT_EQ(Y3dp_PickMode, 0u) << "the pick ended";
  EXPECT_EQ(Of(offset)->InputGeometry, &other->Geometry.Object);
  EXPECT_EQ(path->Geometry.Object.Base.Outputs_Count, 0);
  EXPECT_EQ(other->Geometry.Object.Base.Outputs_Count, 1);
  EXPECT_EQ(offset->NumOfCVs, 5) << "rebuilt from the new input";
  EXPECT_NE(StatusText().find("offset: Picked 'Other' for input"), std::string::npos) << StatusText();
}

// "Get" with deletion on maps the selected CVs of the shortened result back
// to the full one and keeps the list ascending, so the right CVs go.
TEST_F(GuiSplineOffset, GetMapsSelectedCVsBackThroughTheDeletion)
{
  Y3dSpline *path = Line(10, "Ten");
  Y3dSpline *offset = OffsetWithDialog(path);
  ASSERT_NE(offset, nullptr);
  Widgets *w = Folder(offset);
  ASSERT_NE(w, nullptr);
  OffsetComponent *c = Of(offset);
  auto select = [&](std::vector<int> which) {
    for (int64_t i = 0; i < offset->NumOfCVs; i++)
      offset->CVs[i].Flags &= (uint16_t)~Y3DSPLINECV_SELECTED;
    for (int i : which)
      offset->CVs[i].Flags |= Y3DSPLINECV_SELECTED;
  };
  select({3, 1});
  ASSERT_NO_FATAL_FAILURE(Click(w->Get));
  ASSERT_EQ(c->DeleteCVs_Count, 2);
  EXPECT_EQ(offset->NumOfCVs, 10) << "deletion is off";
  ASSERT_NO_FATAL_FAILURE(Click(w->DeleteCVs));
  ASSERT_EQ(c->DeleteCVs, 1);
  ASSERT_EQ(offset->NumOfCVs, 8);
  // CVs 0 and 2 of the result are CVs 0 and 4 of the full one.
  select({0, 2});
  ASSERT_NO_FATAL_FAILURE(Click(w->Get));
  const std::vector<int64_t> listed(c->DeleteCVs_Indices,
                                    c->DeleteCVs_Indices + c->DeleteCVs_Count);
  EXPECT_EQ(listed, (std::vector<int64_t>{0, 1, 3, 4}));
  ASSERT_EQ(offset->NumOfCVs, 6);
  const float kept[6] = {2, 5, 6, 7, 8, 9};
  for (int i = 0; i < 6; i++)
    EXPECT_EQ(offset->CVs[i].Position[0], kept[i]) << i;
  // "Show" turns deletion off and selects the listed CVs.
  ASSERT_NO_FATAL_FAILURE(Click(w->ShowCVs));
  EXPECT_EQ(c->DeleteCVs, 0);
  ASSERT_EQ(offset->NumOfCVs, 10);
  for (int64_t i = 0; i < 10; i++)
    EXPECT_EQ((offset->CVs[i].Flags & Y3DSPLINECV_SELECTED) != 0,
              i == 0 || i == 1 || i == 3 || i == 4)
        << i;
}

// "Follow surface" without a surface asks for one; a picked mesh becomes
// the surface with its model and its port link, and the offset follows it.
TEST_F(GuiSplineOffset, FollowSurfaceWithoutASurfacePicksOne)
{
  Y3dSpline *path = Line(4, "Path");
  for (int64_t i = 0; i < path->NumOfCVs; i++)
    path->CVs[i].Position[1] = 0.2f;
  Y3dSpline_CreateLinearSegments(path);
  Y3dSpline *offset = OffsetWithDialog(path);
  ASSERT_NE(offset, nullptr);
  Widgets *w = Folder(offset);
  ASSERT_NE(w, nullptr);
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  Y3dVertexGeometry &v = mesh->VertexGeometry;
  char *vertices = (char *)Y3dMesh_VerticesAdd(mesh, 3);
  const float corners[3][3] = {{-10, 0, -10}, {-10, 0, 30}, {30, 0, -10}};
  for (int i = 0; i < 3; i++)
    memcpy(vertices + i * v.VertexSize, corners[i], 12);
  Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
  Y3dPolygon_SetAsTriangle(Y3dPolyGroup_AddPolygon(g), g->Base.VertexNodeSize, 0, 1, 2);
  Y3dPolyGroup_CreateRenderablePolygons(g, v.Vertices, v.NumOfVertices, v.VertexSize, 0, 1);
  Y3dMesh_RecomputePolygonNormals(mesh);
  auto *floor = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dModel_AppendObject(floor, &v.Geometry.Object);
  Y3dScene_NodeHrcAdd(scene, &floor->Node, 8);
  Y3dScene_ObjectsUpdateModelList(scene);

  ASSERT_NO_FATAL_FAILURE(Click(w->FollowSurface));
  OffsetComponent *c = Of(offset);
  EXPECT_EQ(c->Snap.Enabled, 1);
  ASSERT_EQ(Y3dp_PickMode, (uint32_t)(Y3DITEM_MESH | Y3DITEM_MODEL)) << "a surface pick runs";
  Y3dItem item = {};
  item.type = Y3DITEM_MESH;
  item.model = floor;
  item.object = &v.Geometry.Object;
  ASSERT_NO_FATAL_FAILURE(PickItem(item));
  Drain();
  EXPECT_EQ(Y3dp_PickMode, 0u);
  EXPECT_EQ(c->Snap.Object, &v.Geometry.Object);
  EXPECT_EQ(c->Snap.Model, floor);
  EXPECT_EQ(v.Geometry.Object.Base.Outputs_Count, 1);
  ASSERT_EQ(offset->NumOfCVs, 4);
  for (int64_t i = 0; i < 4; i++)
    EXPECT_NEAR(offset->CVs[i].Position[1], 0.0f, 1e-5f) << "on the floor";
}

} // namespace guisplineoffset_test
