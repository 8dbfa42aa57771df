// The splineoffset plug-in loaded from bin/Plugins: its class, resources
// and entries; the offset of a circle (primitives2d) lying at radius ρ ± d
// and following its input; handles of Bezier and Hermite inputs; following
// a plane in a moved model and a sphere; a changed surface dropping its
// cached triangles; CV deletion with an unsorted, repeated list; Copy, Free
// and the relinking after a file was read.
#include "pluginhost/PluginHost.h"

#include "plugins/splineoffset/OffsetComponent.h"

#include "plugins/primitives2d/Outlines.h"
#include "ycore/Resource.h"
#include "xy/App.h"
#include "xy/Deferred.h"
#include "xy/PushButton.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/Selection.h"
#include "y3d/SnapToSurface.h"
#include "y3d/Spline.h"
#include "yrender/Accelerator.h"

#include <dlfcn.h>
#include <math.h>
#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

namespace splineoffset_test {


using V3 = std::array<float, 3>;

class SplineOffsetPlugin : public pluginhost::PluginSceneTest {
protected:
  SplineOffsetPlugin() : PluginSceneTest("SplineOffset", "splineoffset", "Offset") {}
  pluginhost::Plugin circles{"Primitives2D", "primitives2d"};
  XyApp *app = nullptr, *savedApp = nullptr;
  Y3dObjectComponentClass *circleClass = nullptr;

  void SetUp() override
  {
    savedApp = Xy_App;
    Xy_App = app = XyApp_New("offset-test");
    pluginhost::RecordItems();
    PluginSceneTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_EQ(circles.Load(), 0);
    circleClass = Y3dObjectComponent_ClassByName("Circle");
    ASSERT_NE(circleClass, nullptr);
  }
  void TearDown() override
  {
    PluginSceneTest::TearDown();
    circles.Unload();
    pluginhost::StopRecordingItems();
    XyApp_Free(app);
    Xy_App = savedApp;
  }
  static XyDPushButton *Item(const char *placement) { return pluginhost::RecordedItem(placement); }
  // The object in a new root model of the scene.
  Y3dModel *Place(Y3dObject *object, const char *name)
  {
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, strdup(name), 0);
    Y3dModel_AppendObject(model, object);
    Y3dScene_NodeHrcAdd(scene, &model->Node, 8);
    Y3dScene_ObjectsUpdateModelList(scene);
    return model;
  }
  // A spline of the type through the points, with handles a third of the
  // way to the neighbours.
  Y3dSpline *NewSpline(int type, const std::vector<V3> &points, bool closed, const char *name)
  {
    auto *s = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
    YObject_SetName(&s->Geometry.Object.Header, strdup(name), 0);
    s->Type = type;
    s->Closed = closed;
    const int64_t n = (int64_t)points.size();
    Y3dSplineCV *cvs = Y3dSplineCVs_New(type, n);
    for (int64_t i = 0; i < n; i++) {
      memcpy(cvs[i].Position, points[(size_t)i].data(), 12);
      const V3 &before = points[(size_t)(i > 0 ? i - 1 : 0)];
      const V3 &after = points[(size_t)(i + 1 < n ? i + 1 : n - 1)];
      for (int k = 0; k < 3; k++) {
        cvs[i].PrevHandle[k] = points[(size_t)i][k] + (before[k] - after[k]) / 6;
        cvs[i].NextHandle[k] = points[(size_t)i][k] + (after[k] - before[k]) / 6;
      }
    }
    Y3dSpline_SetCVs(s, cvs, n);
    Y3dSpline_CreateLinearSegments(s);
    return s;
  }
  // Activates the menu entry with the button code.
  bool Activate(int32_t code = 1)
  {
    XyDPushButton *entry = Item("Menu->Spline");
    if (!entry || !entry->Callback)
      return false;
    entry->Callback(nullptr, entry->ClientData, &code);
    return true;
  }
  // The offset of the input, selected, through the menu entry: the object
  // it appended to the input's model.
  Y3dSpline *OffsetOf(Y3dSpline *input)
  {
    Y3dObject *in = &input->Geometry.Object;
    Y3dSel_ObjectSelect(scene, in, 1, 0);
    Y3dModel *model = in->Models_Count > 0 ? in->Models[0] : nullptr;
    const int64_t before = model ? model->Objects_Count : 0;
    if (!model || !Activate() || model->Objects_Count != before + 1)
      return nullptr;
    Y3dObject *made = model->Objects[model->Objects_Count - 1];
    return Y3dObjectComponent_ByClass(made, cls, 0) ? (Y3dSpline *)made : nullptr;
  }
  // The component's deletion list made of the indices (replacing its own),
  // deletion on.
  static void ListForDeletion(OffsetComponent *c, std::initializer_list<int64_t> indices)
  {
    free(c->DeleteCVs_Indices);
    c->DeleteCVs_Indices = (int64_t *)malloc(indices.size() * sizeof(int64_t));
    std::copy(indices.begin(), indices.end(), c->DeleteCVs_Indices);
    c->DeleteCVs_Count = (int64_t)indices.size();
    c->DeleteCVs = 1;
  }
  OffsetComponent *Of(Y3dSpline *offset)
  {
    return (OffsetComponent *)Y3dObjectComponent_ByClass(&offset->Geometry.Object, cls, 0);
  }
  void Rebuild(Y3dSpline *offset)
  {
    OffsetComponent *c = Of(offset);
    c->Head.UpdateCount++;
    uint32_t flags = 0;
    Y3dObject_CustomUpdate(&offset->Geometry.Object, &c->Head, 15, &flags);
  }
  static float Radius(const float *p) { return sqrtf(p[0] * p[0] + p[1] * p[1]); }
  // The offset of a linear path through the points, following the surface
  // placed by the model, pushed sideways by offset and lifted by lift; null
  // when none was made.
  Y3dSpline *Following(const std::vector<V3> &points, bool closed, Y3dObject *surface,
                       Y3dModel *model, float offset, float lift);
};

TEST_F(SplineOffsetPlugin, ClassResourcesDefaultsAndEntries)
{
  struct Entry {
    const char *Name;
    uint32_t Type;
    size_t Offset;
    int64_t Count;
  };
#define F(field) offsetof(OffsetComponent, field)
  const Entry expected[14] = {
      {"InputGeometry", YRESTYPE_OBJECT, F(InputGeometry), 0},
      {"Offset", YRESTYPE_FLOAT32, F(Offset), 0},
      {"Angle", YRESTYPE_FLOAT32, F(Angle), 0},
      {"DistanceFromSurface", YRESTYPE_FLOAT32, F(DistanceFromSurface), 0},
      {"Linearize", YRESTYPE_BOOLEAN, F(Linearize), 0},
      {"Normal source", YRESTYPE_UINT8, F(NormalSource), 0},
      {"Normal", YRESTYPE_FLOAT32, F(Normal), 3},
      {"SnapToSurface", YRESTYPE_BOOLEAN, F(Snap.Enabled), 0},
      {"SnapToSurface Object", YRESTYPE_OBJECT, F(Snap.Object), 0},
      {"SnapToSurface Model", YRESTYPE_OBJECT, F(Snap.Model), 0},
      {"SnapToSurface SnapDistance", YRESTYPE_FLOAT32, F(Snap.SnapDistance), 0},
      {"Along surface iterations", YRESTYPE_INT32, F(AlongSurfaceIterations), 0},
      {"DeleteCVs_Indices", YRESTYPE_INT64 | YRESTYPE_DYNAMIC, F(DeleteCVs_Indices),
       (int64_t)F(DeleteCVs_Count)},
      {"Delete CVs", YRESTYPE_BOOLEAN, F(DeleteCVs), 0}};
#undef F
  ASSERT_EQ(cls->NumOfResources, 14);
  EXPECT_EQ(cls->StructSize, (int64_t)sizeof(OffsetComponent));
  for (int i = 0; i < 14; i++) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_STREQ(cls->Resources[i].Name, expected[i].Name);
    EXPECT_EQ(cls->Resources[i].Type, expected[i].Type);
    EXPECT_EQ(cls->Resources[i].Offset, (int64_t)expected[i].Offset);
    EXPECT_EQ(cls->Resources[i].Count, expected[i].Count);
  }
  EXPECT_TRUE(cls->Init && cls->Copy && cls->Free && cls->Update && cls->GUI);
  EXPECT_EQ(cls->Changed, nullptr);
  EXPECT_EQ(cls->GLDrawControls, nullptr);
  void *handle = plugin.Record()->Handle;
  EXPECT_EQ(dlsym(handle, "Y_PluginInfo"), nullptr);
  EXPECT_EQ(dlsym(handle, "Y_PluginName"), nullptr);
  for (const char *name : {"Image_SplineOffset", "Image_SplineOffset_Active",
                           "Image_SplineOffset_Armed", "Image_SplineOffsetRGBA8"})
    EXPECT_NE(dlsym(handle, name), nullptr) << name;
  EXPECT_EQ(dlsym(handle, "_Update1"), nullptr) << "its own names are hidden";

  OffsetComponent c;
  memset(&c, 0x5a, sizeof c);
  Y3dObjectComponent_InitStatic(&c.Head, cls);
  EXPECT_EQ(c.InputGeometry, nullptr);
  EXPECT_EQ(c.Offset, 0.1f);
  EXPECT_EQ(c.Angle, 0.0f);
  EXPECT_EQ(c.DistanceFromSurface, 0.0f);
  EXPECT_EQ(c.Snap.Object, nullptr);
  EXPECT_EQ(c.Snap.Model, nullptr);
  EXPECT_EQ(c.Snap.Enabled, 0);
  EXPECT_EQ(c.Snap.SnapDistance, 0.5f);
  EXPECT_EQ(c.AlongSurfaceIterations, 1);
  EXPECT_EQ(c.Linearize, 1);
  EXPECT_EQ(c.Normal[0], 0.0f);
  EXPECT_EQ(c.Normal[2], 1.0f);
  EXPECT_EQ(c.NormalSource, 0);
  EXPECT_EQ(c.Port.Component, &c.Head);
  EXPECT_NE(c.Port.InputChanged, nullptr);
  EXPECT_EQ(c.Port.Active, 1);
  EXPECT_EQ(c.DeleteCVs_Indices, nullptr);
  EXPECT_EQ(c.DeleteCVs_Count, 0);
  EXPECT_EQ(c.DeleteCVs, 0);
  Y3dObjectComponent_FreeContents(&c.Head);

  XyDPushButton *menu = Item("Menu->Spline"), *tool = Item("Tool->Transform");
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(tool, nullptr);
  EXPECT_STREQ(menu->Head.Name, "Offset Spline");
  EXPECT_STREQ(tool->Head.Name, "Offset Spline");
  EXPECT_STREQ(tool->Tip,
               "Offset selected Spline along its normal.\nRight button: dialog box for this tool");
  EXPECT_EQ(tool->Callback, menu->Callback);
  EXPECT_NE(tool->Image, nullptr);
}

// Without a selected spline nothing is made; with one, the offset lands in
// the spline's model, named after it, linked through its port.
TEST_F(SplineOffsetPlugin, MenuEntryOffsetsTheSelectedSpline)
{
  ASSERT_TRUE(Activate());
  EXPECT_EQ(scene->RootNodes_Count, 0) << "nothing without a selected spline";
  Y3dSpline *path = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, "Path");
  Y3dModel *model = Place(&path->Geometry.Object, "PathModel");
  Y3dSpline *offset = OffsetOf(path);
  ASSERT_NE(offset, nullptr);
  EXPECT_STREQ(offset->Geometry.Object.Header.Name, "Path-offset");
  ASSERT_EQ(model->Objects_Count, 2);
  EXPECT_EQ(model->Objects[1], &offset->Geometry.Object);
  OffsetComponent *c = Of(offset);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->InputGeometry, &path->Geometry.Object);
  ASSERT_EQ(path->Geometry.Object.Base.Outputs_Count, 1);
  EXPECT_EQ(path->Geometry.Object.Base.Outputs[0], &c->Port);
  EXPECT_EQ(c->Port.Owner, &offset->Geometry.Object.Header);
  EXPECT_EQ(offset->Geometry.AutoLOD, 0);
  // Auto normal of a path along +X: up (0, 0, 1), so T x N is -Y.
  ASSERT_EQ(offset->NumOfCVs, 3);
  for (int64_t i = 0; i < 3; i++) {
    EXPECT_NEAR(offset->CVs[i].Position[0], (float)i, 1e-6f);
    EXPECT_NEAR(offset->CVs[i].Position[1], -0.1f, 1e-6f);
  }
  c->Offset = -0.25f;
  Rebuild(offset);
  EXPECT_NEAR(offset->CVs[1].Position[1], 0.25f, 1e-6f) << "a negative offset goes the other way";
  // An unnamed input gives "offset".
  Y3dSpline *bare = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {0, 1, 0}}, false, "");
  Place(&bare->Geometry.Object, "Bare");
  Y3dSpline *second = OffsetOf(bare);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->Geometry.Object.Header.Name, "offset");
}

// A circle of radius ρ offset by d lies on radius ρ + d (ρ - d for a
// negative d) and follows a change of the circle's radius.
TEST_F(SplineOffsetPlugin, CircleOffsetLiesOnRadiusAndFollowsTheCircle)
{
  Y3dObject *circle = nullptr;
  Y3dModel *model = Y3dModel_CustomObjectNew(scene, circleClass, &circle, 0);
  ASSERT_NE(model, nullptr);
  Y3dScene_NodeHrcAdd(scene, &model->Node, 8);
  Y3dScene_ObjectsUpdateModelList(scene);
  auto *cc = (CircleComponent *)Y3dObjectComponent_ByClass(circle, circleClass, 0);
  ASSERT_NE(cc, nullptr);
  cc->Radius = 2.0f;
  cc->Points = 24;
  cc->Head.UpdateCount++;
  uint32_t flags = 0;
  Y3dObject_CustomUpdate(circle, &cc->Head, 15, &flags);
  Y3dSpline *offset = OffsetOf((Y3dSpline *)circle);
  ASSERT_NE(offset, nullptr);
  OffsetComponent *c = Of(offset);
  for (const float d : {0.3f, -0.3f}) {
    c->Offset = d;
    Rebuild(offset);
    ASSERT_GE(offset->NumOfCVs, 24);
    EXPECT_EQ(offset->Closed, 1);
    for (int64_t i = 0; i < offset->NumOfCVs; i++)
      ASSERT_NEAR(Radius(offset->CVs[i].Position), 2.0f + d, 1e-4f) << "CV " << i << " d " << d;
  }
  // The circle's new radius reaches the offset through its port.
  cc->Radius = 3.0f;
  cc->Head.UpdateCount++;
  flags = 0;
  Y3dObject_CustomUpdate(circle, &cc->Head, 15, &flags);
  ASSERT_GE(offset->NumOfCVs, 24);
  for (int64_t i = 0; i < offset->NumOfCVs; i++)
    ASSERT_NEAR(Radius(offset->CVs[i].Position), 2.7f, 1e-4f) << "CV " << i;
}

// With Linearize off a curved input keeps its type and CVs, each moved with
// both its handles by the same vector; with it on the result is linear with
// a CV per tessellation point.
TEST_F(SplineOffsetPlugin, HandlesOfBezierAndHermiteMoveWithTheirCVs)
{
  const std::vector<V3> points = {{0, 0, 0}, {1, 0.5f, 0}, {2, 0, 0}, {3, -0.5f, 0}};
  for (const int type : {Y3DSPLINE_BEZIER, Y3DSPLINE_HERMITE}) {
    SCOPED_TRACE(type);
    Y3dSpline *path = NewSpline(type, points, false, "Curve");
    Place(&path->Geometry.Object, "CurveModel");
    Y3dSpline *offset = OffsetOf(path);
    ASSERT_NE(offset, nullptr);
    OffsetComponent *c = Of(offset);
    EXPECT_EQ(offset->Type, Y3DSPLINE_LINEAR);
    EXPECT_EQ(offset->NumOfCVs, path->NumOfLinearSegments + 1);
    c->Linearize = 0;
    c->Offset = 0.2f;
    Rebuild(offset);
    ASSERT_EQ(offset->Type, type);
    ASSERT_EQ(offset->NumOfCVs, 4);
    for (int64_t i = 0; i < 4; i++) {
      const Y3dSplineCV &in = path->CVs[i], &out = offset->CVs[i];
      float moved[3];
      for (int k = 0; k < 3; k++)
        moved[k] = out.Position[k] - in.Position[k];
      EXPECT_NEAR(sqrtf(moved[0] * moved[0] + moved[1] * moved[1] + moved[2] * moved[2]), 0.2f,
                  1e-5f)
          << "CV " << i;
      EXPECT_NEAR(moved[2], 0.0f, 1e-6f) << "sideways in the curve's plane";
      for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(out.PrevHandle[k] - in.PrevHandle[k], moved[k], 1e-5f) << "CV " << i;
        EXPECT_NEAR(out.NextHandle[k] - in.NextHandle[k], moved[k], 1e-5f) << "CV " << i;
      }
    }
    // The middle CVs move across the curve's direction there.
    const float *a = path->CVs[0].Position, *b = path->CVs[2].Position;
    const float dx = offset->CVs[1].Position[0] - path->CVs[1].Position[0];
    const float dy = offset->CVs[1].Position[1] - path->CVs[1].Position[1];
    EXPECT_NEAR(dx * (b[0] - a[0]) + dy * (b[1] - a[1]), 0.0f, 0.05f);
  }
}

// A mesh of quads and triangles from points and corner lists, in a model.
struct Surface {
  Y3dMesh *Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  Surface(const std::vector<V3> &points, const std::vector<std::vector<int32_t>> &faces)
  {
    Y3dVertexGeometry &v = Mesh->VertexGeometry;
    char *vertices = (char *)Y3dMesh_VerticesAdd(Mesh, (int64_t)points.size());
    for (size_t i = 0; i < points.size(); i++)
      memcpy(vertices + i * v.VertexSize, points[i].data(), 12);
    Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(Mesh);
    for (const auto &f : faces) {
      Y3dPolygon *p = Y3dPolyGroup_AddPolygon(g);
      if (f.size() == 3)
        Y3dPolygon_SetAsTriangle(p, g->Base.VertexNodeSize, f[0], f[1], f[2]);
      else
        Y3dPolygon_SetVa(p, g->Base.VertexNodeSize, 4, f[0], f[1], f[2], f[3]);
    }
    Y3dPolyGroup_CreateRenderablePolygons(g, v.Vertices, v.NumOfVertices, v.VertexSize, 0, 1);
    Y3dMesh_RecomputePolygonNormals(Mesh);
  }
  Y3dObject *Object() { return &Mesh->VertexGeometry.Geometry.Object; }
  // The square of side 2·half at height y, facing up.
  static Surface Plane(float half, float y)
  {
    return Surface({{-half, y, -half}, {-half, y, half}, {half, y, half}, {half, y, -half}},
                   {{0, 1, 2, 3}});
  }
  // A sphere of radius r about the origin: n - 1 rings of 2n points
  // joined by quads, and triangle fans to the two poles.
  static Surface Sphere(float r, int n)
  {
    std::vector<V3> points = {{0, r, 0}, {0, -r, 0}};
    std::vector<std::vector<int32_t>> faces;
    const int m = 2 * n;
    auto at = [&](int ring, int j) { return (int32_t)(2 + (ring - 1) * m + (j % m)); };
    for (int i = 1; i < n; i++)
      for (int j = 0; j < m; j++) {
        const double th = M_PI * i / n, ph = M_PI * j / n;
        points.push_back({(float)(r * sin(th) * cos(ph)), (float)(r * cos(th)),
                          (float)(r * sin(th) * sin(ph))});
      }
    for (int j = 0; j < m; j++) {
      faces.push_back({0, at(1, j + 1), at(1, j)});
      faces.push_back({1, at(n - 1, j), at(n - 1, j + 1)});
      for (int i = 1; i + 1 < n; i++)
        faces.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
    }
    return Surface(points, faces);
  }
};

void Follow(OffsetComponent *c, Y3dObject *surface, Y3dModel *model)
{
  Y3dSnapToSurface_FreeContents(&c->Snap);
  c->Snap.Object = surface;
  surface->Header.RefCnt++;
  c->Snap.Model = model;
  model->Node.Header.RefCnt++;
  c->Snap.Enabled = 1;
}

Y3dSpline *SplineOffsetPlugin::Following(const std::vector<V3> &points, bool closed,
                                         Y3dObject *surface, Y3dModel *model, float offset,
                                         float lift)
{
  Y3dSpline *path = NewSpline(Y3DSPLINE_LINEAR, points, closed, "Path");
  Place(&path->Geometry.Object, "PathModel");
  Y3dSpline *made = OffsetOf(path);
  if (made) {
    Follow(Of(made), surface, model);
    Of(made)->Offset = offset, Of(made)->DistanceFromSurface = lift;
    Rebuild(made);
  }
  return made;
}

// A straight path 0.2 above a plane whose model is moved up by 1: each CV
// sits on the plane, pushed sideways by Offset and lifted by the distance.
// Around a sphere, the CVs lie at its radius plus the distance.
TEST_F(SplineOffsetPlugin, FollowsAPlaneInAMovedModelAndASphere)
{
  Surface plane = Surface::Plane(10, 0);
  Y3dModel *planeModel = Place(plane.Object(), "Floor");
  planeModel->Node.GlobalMatrix[13] = 1.0f;
  std::vector<V3> line;
  for (int i = -3; i <= 3; i++)
    line.push_back({(float)i, 1.2f, 0});
  Y3dSpline *offset = Following(line, false, plane.Object(), planeModel, 0.5f, 0.25f);
  ASSERT_NE(offset, nullptr);
  OffsetComponent *c = Of(offset);
  EXPECT_EQ(plane.Object()->Base.Outputs_Count, 1) << "the port watches the surface";
  ASSERT_EQ(offset->NumOfCVs, 7);
  // The side is T x N of the surface normal, +Z, as a fixed normal +Y
  // gives without the surface.
  for (int64_t i = 0; i < 7; i++) {
    const float *p = offset->CVs[i].Position;
    EXPECT_NEAR(p[0], line[(size_t)i][0], 1e-5f) << i;
    EXPECT_NEAR(p[1], 1.25f, 1e-5f) << i;
    EXPECT_NEAR(p[2], 0.5f, 1e-5f) << i;
    EXPECT_NEAR(offset->CVs[i].Normal[1], 1.0f, 1e-5f) << "the surface normal";
  }
  // With Linearize off a curved path keeps its CVs, each snapped from its
  // own place (the frames are taken at the CVs), its handles going along.
  Y3dSpline *curve = NewSpline(Y3DSPLINE_BEZIER, {{-3, 1.2f, 0}, {-1, 1.4f, 0}, {1, 1.2f, 0}},
                               false, "Curve");
  Place(&curve->Geometry.Object, "CurveModel");
  Y3dSpline *along = OffsetOf(curve);
  ASSERT_NE(along, nullptr);
  Follow(Of(along), plane.Object(), planeModel);
  Of(along)->Linearize = 0, Of(along)->Offset = 0.5f, Of(along)->DistanceFromSurface = 0.25f;
  Rebuild(along);
  ASSERT_EQ(along->Type, Y3DSPLINE_BEZIER);
  ASSERT_EQ(along->NumOfCVs, 3);
  for (int64_t i = 0; i < 3; i++) {
    const float *p = along->CVs[i].Position;
    EXPECT_NEAR(p[0], curve->CVs[i].Position[0], 1e-5f) << i;
    EXPECT_NEAR(p[1], 1.25f, 1e-5f) << i;
    EXPECT_NEAR(p[2], 0.5f, 1e-4f) << i;
    for (int k = 0; k < 3; k++) {
      const float moved = p[k] - curve->CVs[i].Position[k];
      EXPECT_NEAR(along->CVs[i].PrevHandle[k] - curve->CVs[i].PrevHandle[k], moved, 1e-4f) << i;
      EXPECT_NEAR(along->CVs[i].NextHandle[k] - curve->CVs[i].NextHandle[k], moved, 1e-4f) << i;
    }
  }

  // Too far from the surface: the points keep their places and frames,
  // pushed along the path's side T x N (-Y) and lifted along its normal (+Z).
  c->Snap.SnapDistance = 0.1f;
  Rebuild(offset);
  EXPECT_NEAR(offset->CVs[3].Position[1], 0.7f, 1e-5f);
  EXPECT_NEAR(offset->CVs[3].Position[2], 0.25f, 1e-5f);

  // The plane's vertices move: the change reaches the port, which drops the
  // cached triangles, so the next snap sees them.
  c->Snap.SnapDistance = 0.5f;
  Y3dVertexGeometry &v = plane.Mesh->VertexGeometry;
  for (int64_t i = 0; i < v.NumOfVertices; i++)
    ((float *)((char *)v.Vertices + i * v.VertexSize))[1] = 0.1f;
  Y3dInputRecord record = {plane.Object() ? &plane.Object()->Header : nullptr, 0x1, nullptr};
  Y3dInputs inputs = {&record, 1, 1, 1, 1};
  c->Port.InputChanged(&c->Port, &inputs);
  ASSERT_EQ(offset->NumOfCVs, 7);
  EXPECT_NEAR(offset->CVs[3].Position[1], 1.35f, 1e-5f);

  // Around a sphere of radius 2, on a circle of radius 2.2 at its equator.
  Surface sphere = Surface::Sphere(2, 24);
  Y3dModel *ball = Place(sphere.Object(), "Ball");
  std::vector<V3> ring;
  for (int j = 0; j < 16; j++)
    ring.push_back({2.2f * cosf((float)M_PI * j / 8), 0.05f, 2.2f * sinf((float)M_PI * j / 8)});
  Y3dSpline *lifted = Following(ring, true, sphere.Object(), ball, 0.0f, 0.3f);
  ASSERT_NE(lifted, nullptr);
  ASSERT_EQ(lifted->NumOfCVs, 16);
  for (int64_t i = 0; i < 16; i++) {
    const float *p = lifted->CVs[i].Position;
    const float r = sqrtf(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    EXPECT_NEAR(r, 2.3f, 0.02f) << i;
  }
}

// The listed CVs go from every update, whatever order and repeats the list
// came with; indices past a shorter result drop out of it.
TEST_F(SplineOffsetPlugin, DeletesListedCVsFromAnUnsortedRepeatedList)
{
  std::vector<V3> line;
  for (int i = 0; i < 10; i++)
    line.push_back({(float)i, 0, 0});
  Y3dSpline *path = NewSpline(Y3DSPLINE_LINEAR, line, false, "Ten");
  Place(&path->Geometry.Object, "TenModel");
  Y3dSpline *offset = OffsetOf(path);
  ASSERT_NE(offset, nullptr);
  OffsetComponent *c = Of(offset);
  ListForDeletion(c, {5, 2, 5, 2, 2});
  Rebuild(offset);
  ASSERT_EQ(offset->NumOfCVs, 8);
  EXPECT_EQ(offset->NumOfCVsAllocated, 8);
  const float kept[8] = {0, 1, 3, 4, 6, 7, 8, 9};
  for (int64_t i = 0; i < 8; i++)
    EXPECT_NEAR(offset->CVs[i].Position[0], kept[i], 1e-6f) << i;
  ASSERT_EQ(c->DeleteCVs_Count, 2);
  EXPECT_EQ(c->DeleteCVs_Indices[0], 2);
  EXPECT_EQ(c->DeleteCVs_Indices[1], 5);

  // Four CVs left in the input: index 5 drops out of the list.
  Y3dSpline_AddCVs(path, -6);
  Y3dSpline_CreateLinearSegments(path);
  Rebuild(offset);
  ASSERT_EQ(c->DeleteCVs_Count, 1);
  EXPECT_EQ(c->DeleteCVs_Indices[0], 2);
  EXPECT_EQ(offset->NumOfCVs, 3);
  // Off: nothing is deleted, the list stays.
  c->DeleteCVs = 0;
  Rebuild(offset);
  EXPECT_EQ(offset->NumOfCVs, 4);
  EXPECT_EQ(c->DeleteCVs_Count, 1);
}

// Copy takes the parameters, the input and the surface with references and
// links its port, with Linearize on and no CV deletion; Free lets all go;
// after a file was read (mode 1) the links are made again.
TEST_F(SplineOffsetPlugin, CopyFreeAndRelinking)
{
  Surface plane = Surface::Plane(5, 0);
  Y3dModel *planeModel = Place(plane.Object(), "Floor");
  Y3dSpline *path = NewSpline(Y3DSPLINE_LINEAR, {{0, 0.1f, 0}, {1, 0.1f, 0}}, false, "Path");
  Place(&path->Geometry.Object, "PathModel");
  Y3dSpline *offset = OffsetOf(path);
  ASSERT_NE(offset, nullptr);
  OffsetComponent *c = Of(offset);
  Follow(c, plane.Object(), planeModel);
  c->Offset = 0.7f, c->Angle = 30, c->DistanceFromSurface = 0.2f, c->NormalSource = 2;
  c->AlongSurfaceIterations = 4, c->Linearize = 0;
  ListForDeletion(c, {0});
  Rebuild(offset);
  ASSERT_EQ(plane.Object()->Base.Outputs_Count, 1);

  OffsetComponent copy;
  Y3dObjectComponent_InitStatic(&copy.Head, cls);
  const int inputRefs = path->Geometry.Object.Header.RefCnt;
  const int surfaceRefs = plane.Object()->Header.RefCnt;
  cls->Copy(&offset->Geometry.Object, &c->Head, &offset->Geometry.Object, &copy.Head);
  EXPECT_EQ(copy.Offset, 0.7f);
  EXPECT_EQ(copy.Angle, 30.0f);
  EXPECT_EQ(copy.DistanceFromSurface, 0.2f);
  EXPECT_EQ(copy.NormalSource, 2);
  EXPECT_EQ(copy.AlongSurfaceIterations, 4);
  EXPECT_EQ(copy.Linearize, 1);
  EXPECT_EQ(copy.DeleteCVs, 0);
  EXPECT_EQ(copy.DeleteCVs_Indices, nullptr);
  EXPECT_EQ(copy.InputGeometry, &path->Geometry.Object);
  EXPECT_EQ(copy.Snap.Object, plane.Object());
  EXPECT_EQ(copy.Snap.Enabled, 1);
  EXPECT_EQ(path->Geometry.Object.Header.RefCnt, inputRefs + 1);
  EXPECT_EQ(plane.Object()->Header.RefCnt, surfaceRefs + 1);
  EXPECT_EQ(path->Geometry.Object.Base.Outputs_Count, 2);
  EXPECT_EQ(plane.Object()->Base.Outputs_Count, 2);
  Y3dObjectComponent_FreeContents(&copy.Head);
  EXPECT_EQ(path->Geometry.Object.Header.RefCnt, inputRefs);
  EXPECT_EQ(plane.Object()->Header.RefCnt, surfaceRefs);
  EXPECT_EQ(path->Geometry.Object.Base.Outputs_Count, 1);
  EXPECT_EQ(plane.Object()->Base.Outputs_Count, 1);

  // A file read leaves the links to the objects' lists unmade: mode 1
  // makes them and builds nothing.
  Y3dBaseObject_RemoveOutput((Y3dBaseObject *)&path->Geometry.Object, &c->Port);
  Y3dBaseObject_RemoveOutput((Y3dBaseObject *)plane.Object(), &c->Port);
  c->Head.UpdateCount++;
  EXPECT_EQ(cls->Update(&offset->Geometry.Object, &c->Head, nullptr, nullptr, (void *)1),
            nullptr);
  EXPECT_EQ(path->Geometry.Object.Base.Outputs_Count, 1);
  EXPECT_EQ(plane.Object()->Base.Outputs_Count, 1);
  EXPECT_EQ(c->Head.UpdateCount, 1) << "nothing was built";
}

// What a crafted file may carry: the offset as its own input builds nothing
// and links nothing (no rebuild loop), a mesh input leaves the geometry, an
// unknown normal source is the automatic one, and indices below 0 drop out.
TEST_F(SplineOffsetPlugin, ValuesAFileMayCarry)
{
  Y3dSpline *path = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, "Path");
  Place(&path->Geometry.Object, "PathModel");
  Y3dSpline *offset = OffsetOf(path);
  ASSERT_NE(offset, nullptr);
  OffsetComponent *c = Of(offset);
  Y3dObject *own = &offset->Geometry.Object;

  c->NormalSource = 7;
  ListForDeletion(c, {-4, 1});
  Rebuild(offset);
  ASSERT_EQ(offset->NumOfCVs, 2);
  EXPECT_NEAR(offset->CVs[1].Position[0], 2.0f, 1e-6f);
  EXPECT_NEAR(offset->CVs[1].Position[1], -0.1f, 1e-6f) << "as the automatic normal";
  ASSERT_EQ(c->DeleteCVs_Count, 1);
  EXPECT_EQ(c->DeleteCVs_Indices[0], 1);
  // A count whose array never came: nothing is deleted and the count goes.
  free(c->DeleteCVs_Indices);
  c->DeleteCVs_Indices = nullptr;
  c->DeleteCVs_Count = 3;
  Rebuild(offset);
  EXPECT_EQ(offset->NumOfCVs, 3);
  EXPECT_EQ(c->DeleteCVs_Count, 0);
  ListForDeletion(c, {1});
  Rebuild(offset);
  ASSERT_EQ(offset->NumOfCVs, 2);

  Y3dObject *mesh = (Y3dObject *)YObject_New(&Y3dMesh_class.Core);
  Place(mesh, "MeshModel");
  for (Y3dObject *input : {mesh, own}) {
    SCOPED_TRACE(input == own ? "itself" : "a mesh");
    Y3dBaseObject_RemoveOutput((Y3dBaseObject *)c->InputGeometry, &c->Port);
    _Y_Delete(&c->InputGeometry->Header);
    input->Header.RefCnt++;
    c->InputGeometry = input;
    Rebuild(offset);
    EXPECT_EQ(offset->NumOfCVs, 2) << "the geometry stays";
    EXPECT_EQ(c->Head.UpdateCount, 0) << "the counts are cleared";
  }
  EXPECT_EQ(own->Base.Outputs_Count, 0) << "never on its own list";
  // The reference on itself goes before the scene frees the offset.
  c->InputGeometry = nullptr;
  _Y_Delete(&own->Header);
}

} // namespace splineoffset_test
