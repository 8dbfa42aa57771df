// The "Torus" plug-in loaded from bin/Plugins: its class as the template
// registers it, the mesh it builds (shape, topology against OpenMesh's
// half-edge build, texture coordinates), Update1's forms and modes, counts
// read from files, an animated radius, and a reload that keeps the tori
// made before it served.
// OpenMesh before the X headers the host frame brings, whose macros clash.
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include "pluginhost/PluginHost.h"

#include "plugins/torus/Torus.h"

#include "ycore/ChangeSet.h"
#include "ycore/Object.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/VertexNode.h"
#include "yimage/Image.h"
#include "yapp/Prefs.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <math.h>
#include <stdint.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace torus_test {

// The plug-in loaded into a scene of the test's own.
class TorusPlugin : public pluginhost::PluginSceneTest {
protected:
  TorusPlugin() : PluginSceneTest("Torus", "torus", "Torus") {}
  // A torus made as the tool makes it, with its model kept by the test.
  Y3dMesh *NewTorus()
  {
    Y3dObject *object = nullptr;
    Y3dModel *model = Y3dModel_CustomObjectNew(scene, cls, &object, 1);
    if (!model)
      return nullptr;
    Keep(model);
    return (Y3dMesh *)object;
  }
  static TorusComponent *Of(Y3dMesh *mesh, Y3dObjectComponentClass *cls)
  {
    return (TorusComponent *)Y3dObjectComponent_ByClass(&mesh->VertexGeometry.Geometry.Object,
                                                        cls, 0);
  }
  TorusComponent *Of(Y3dMesh *mesh) { return Of(mesh, cls); }
  // Rebuilt after the parameters changed, as the dialog does.
  void Rebuild(Y3dMesh *mesh)
  {
    TorusComponent *t = Of(mesh);
    t->Head.UpdateCount++;
    uint32_t flags = 0;
    Y3dObject_CustomUpdate(&mesh->VertexGeometry.Geometry.Object, &t->Head, 0, &flags);
  }
};

const float *Vertex(Y3dMesh *mesh, int64_t i)
{
  const Y3dVertexGeometry &v = mesh->VertexGeometry;
  return (const float *)((const char *)v.Vertices + i * v.VertexSize);
}

Y3dPolyGroup *Group(Y3dMesh *mesh) { return mesh->PolyGroups_Count ? mesh->PolyGroups[0] : nullptr; }

std::vector<int32_t> Corners(const Y3dPolyGroup *g, const Y3dPolygon &p)
{
  std::vector<int32_t> out;
  for (int64_t k = 0; k < p.NumOfVertexNodes; k++)
    out.push_back(*(const int32_t *)((const char *)p.VertexNodes + k * g->Base.VertexNodeSize));
  return out;
}

const float *UV(const Y3dPolyGroup *g, const Y3dPolygon &p, int corner)
{
  const int32_t offset = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, -1);
  return (const float *)((const char *)p.VertexNodes + corner * g->Base.VertexNodeSize + offset);
}

TEST_F(TorusPlugin, RegistersItsClassFromTheTemplate)
{
  EXPECT_STREQ(cls->Name, "Torus");
  EXPECT_EQ(cls->StructSize, (int64_t)sizeof(TorusComponent));
  EXPECT_EQ(cls->SuperClass, (YClass *)(void *)&Y3dObjectComponent_class);
  ASSERT_EQ(cls->NumOfResources, 7);
  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {"MainRadius", YRESTYPE_FLOAT32},   {"CircleRadius", YRESTYPE_FLOAT32},
      {"MainSections", YRESTYPE_INT32},   {"CircleSections", YRESTYPE_INT32},
      {"SmoothU", YRESTYPE_BOOLEAN},      {"SmoothV", YRESTYPE_BOOLEAN},
      {"Triangles", YRESTYPE_BOOLEAN}};
  int64_t previous = -1;
  for (int i = 0; i < 7; i++) {
    EXPECT_EQ(cls->Resources[i].Name, expected[i].first);
    EXPECT_EQ(cls->Resources[i].Type, expected[i].second) << expected[i].first;
    EXPECT_GT(cls->Resources[i].Offset, previous) << "fields in resource order";
    EXPECT_EQ(cls->Resources[i].Semantic, nullptr);
    EXPECT_EQ(cls->Resources[i].UIData, nullptr);
    previous = cls->Resources[i].Offset;
  }
  // Default flags 0 in the template: the registry's own default.
  EXPECT_EQ(cls->ComponentFlags, Y3DCOMPONENT_DEFAULT_FLAGS);
  EXPECT_TRUE(cls->Init && cls->Copy && cls->Update && cls->GUI);
  EXPECT_EQ(cls->Free, nullptr);
  EXPECT_EQ(cls->Changed, nullptr);
  EXPECT_EQ(cls->GLDrawControls, nullptr);
  // The normal icon in the class's icon slot.
  ASSERT_NE(cls->ClassData, nullptr);
  auto *icon = (YpImage *)cls->ClassData;
  EXPECT_EQ(icon->Width, 128);
  EXPECT_EQ(icon->Height, 128);
  // The plug-in exports only its entry points and its icons.
  YPlugin *record = plugin.Record();
  EXPECT_NE(dlsym(record->Handle, "Image_Torus"), nullptr);
  EXPECT_NE(dlsym(record->Handle, "Image_Torus_ArmedRGBA8"), nullptr);
  EXPECT_EQ(dlsym(record->Handle, "Y_PluginInfo"), nullptr);
  EXPECT_EQ(dlsym(record->Handle, "Ycf_Register"), nullptr);
}

TEST_F(TorusPlugin, TheDefaultTorus)
{
  Y3dMesh *mesh = NewTorus();
  ASSERT_NE(mesh, nullptr);
  EXPECT_STREQ(mesh->VertexGeometry.Geometry.Object.Header.Name, "Torus");
  EXPECT_STREQ(models[0]->Node.Header.Name, "Torus");
  TorusComponent *t = Of(mesh);
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->MainRadius, 1.0f);
  EXPECT_FLOAT_EQ(t->CircleRadius, 0.35f);
  EXPECT_EQ(t->MainSections, 24);
  EXPECT_EQ(t->CircleSections, 12);
  EXPECT_EQ(t->SmoothU, 1);
  EXPECT_EQ(t->SmoothV, 1);
  EXPECT_EQ(t->Triangles, 0);
  EXPECT_EQ(t->Head.UpdateCount, 0);
  EXPECT_EQ(t->Head.Reserved, 0);

  ASSERT_EQ(mesh->VertexGeometry.NumOfVertices, 288);
  Y3dPolyGroup *g = Group(mesh);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Polygons_Count, 288);
  EXPECT_EQ(g->VertexNormalType, Y3DVERTEXNORMALS_FROM_ANGLE);
  EXPECT_TRUE(g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS);
  EXPECT_FLOAT_EQ(g->SmoothingAngle, 48.0f);
  // Vertex 0 at (R + r, 0, 0); vertex 1 turned by 2π/C about the tube
  // towards +Y.
  const float *v0 = Vertex(mesh, 0), *v1 = Vertex(mesh, 1);
  EXPECT_FLOAT_EQ(v0[0], 1.35f);
  EXPECT_FLOAT_EQ(v0[1], 0.0f);
  EXPECT_FLOAT_EQ(v0[2], 0.0f);
  const float a = (float)(6.283185306 / 12);
  EXPECT_FLOAT_EQ(v1[0], 1.0f + 0.35f * cosf(a));
  EXPECT_FLOAT_EQ(v1[1], 0.35f * sinf(a));
  EXPECT_GT(v1[1], 0.0f);
  // Every vertex on the tube: 0.65 to 1.35 from the Y axis, on the tube
  // circle about the main circle in the XZ plane.
  float inner = 10, outer = 0;
  for (int64_t i = 0; i < 288; i++) {
    const float *p = Vertex(mesh, i);
    const float d = hypotf(p[0], p[2]);
    inner = fminf(inner, d), outer = fmaxf(outer, d);
    EXPECT_NEAR(hypotf(d - 1.0f, p[1]), 0.35f, 1e-5f) << i;
  }
  EXPECT_NEAR(inner, 0.65f, 1e-5f);
  EXPECT_NEAR(outer, 1.35f, 1e-5f);
}

// The closed surface of M·C quads (or twice as many triangles): V − E + F =
// 0, every edge on two polygons, and the mesh's edges the ones OpenMesh's
// half-edge build finds.
TEST_F(TorusPlugin, ClosedSurfaceOfGenusOneAsOpenMeshBuildsIt)
{
  using OMesh = OpenMesh::PolyMesh_ArrayKernelT<>;
  struct Case {
    int32_t M, C;
    bool Triangles;
  };
  const Case cases[] = {{24, 12, false}, {24, 12, true}, {3, 3, false}, {7, 5, true},
                        {100, 3, false}};
  Y3dMesh *mesh = NewTorus();
  ASSERT_NE(mesh, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.M << " x " << c.C << (c.Triangles ? " triangles" : ""));
    TorusComponent *t = Of(mesh);
    t->MainSections = c.M, t->CircleSections = c.C, t->Triangles = c.Triangles;
    Rebuild(mesh);
    Y3dPolyGroup *g = Group(mesh);
    const int64_t V = mesh->VertexGeometry.NumOfVertices, F = g->Polygons_Count;
    ASSERT_EQ(V, (int64_t)c.M * c.C);
    ASSERT_EQ(F, c.Triangles ? 2 * V : V);
    EXPECT_EQ(V - mesh->NumOfEdges + F, 0);

    std::map<std::pair<int32_t, int32_t>, int> uses;
    OMesh reference;
    std::vector<OMesh::VertexHandle> handles;
    for (int64_t i = 0; i < V; i++) {
      const float *p = Vertex(mesh, i);
      handles.push_back(reference.add_vertex(OMesh::Point(p[0], p[1], p[2])));
    }
    for (int64_t f = 0; f < F; f++) {
      const std::vector<int32_t> corners = Corners(g, g->Polygons[f]);
      ASSERT_EQ(corners.size(), c.Triangles ? 3u : 4u);
      std::vector<OMesh::VertexHandle> face;
      for (size_t k = 0; k < corners.size(); k++) {
        const int32_t a = corners[k], b = corners[(k + 1) % corners.size()];
        uses[{std::min(a, b), std::max(a, b)}]++;
        face.push_back(handles[corners[k]]);
      }
      ASSERT_TRUE(reference.add_face(face).is_valid()) << "polygon " << f;
    }
    for (const auto &[edge, count] : uses)
      EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
    std::set<std::pair<int32_t, int32_t>> expected, built;
    for (auto e : reference.edges()) {
      const int a = reference.from_vertex_handle(reference.halfedge_handle(e, 0)).idx();
      const int b = reference.to_vertex_handle(reference.halfedge_handle(e, 0)).idx();
      expected.insert({std::min(a, b), std::max(a, b)});
      EXPECT_FALSE(reference.is_boundary(e));
    }
    for (int64_t e = 0; e < mesh->NumOfEdges; e++) {
      const Y3dEdge &edge = mesh->Edges[e];
      built.insert({std::min(edge.Start, edge.End), std::max(edge.Start, edge.End)});
    }
    EXPECT_EQ(built, expected);
    EXPECT_EQ((int64_t)reference.n_edges(), mesh->NumOfEdges);
  }
}

// Texture coordinates summed step by step in single precision, without
// wrapping at the seam.
TEST_F(TorusPlugin, TextureCoordinatesRunUnwrapped)
{
  for (bool triangles : {false, true}) {
    SCOPED_TRACE(triangles ? "triangles" : "quads");
    Y3dMesh *mesh = NewTorus();
    ASSERT_NE(mesh, nullptr);
    TorusComponent *t = Of(mesh);
    const int M = 7, C = 11;
    t->MainSections = M, t->CircleSections = C, t->Triangles = triangles;
    Rebuild(mesh);
    Y3dPolyGroup *g = Group(mesh);
    ASSERT_GE(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, -1), 0);
    const float du = 1.0f / M, dv = 1.0f / C;
    float U = 0;
    const int per = triangles ? 2 : 1;
    for (int i = 0; i < M; i++) {
      const float U1 = U + du;
      float V = 0;
      for (int j = 0; j < C; j++) {
        const float V1 = V + dv;
        const Y3dPolygon &p = g->Polygons[(i * C + j) * per];
        const std::vector<std::pair<float, float>> quad = {{U, V}, {U, V1}, {U1, V1}, {U1, V}};
        const std::vector<std::pair<float, float>> first = {{U, V}, {U, V1}, {U1, V}};
        const auto &want = triangles ? first : quad;
        for (size_t k = 0; k < want.size(); k++) {
          EXPECT_EQ(UV(g, p, (int)k)[0], want[k].first) << i << "," << j << " corner " << k;
          EXPECT_EQ(UV(g, p, (int)k)[1], want[k].second) << i << "," << j << " corner " << k;
        }
        V = V1;
      }
      U = U1;
    }
    // The last row ends at the summed steps, not back at 0.
    const Y3dPolygon &last = g->Polygons[g->Polygons_Count - 1];
    EXPECT_EQ(UV(g, last, triangles ? 1 : 2)[0], U);
    EXPECT_GT(U, 0.99f);
  }
}

// Update1 in its three forms and two modes, called as the host calls it.
TEST_F(TorusPlugin, Update1FormsAndModes)
{
  Y3dMesh *mesh = NewTorus();
  ASSERT_NE(mesh, nullptr);
  Y3dObject *object = &mesh->VertexGeometry.Geometry.Object;
  TorusComponent *t = Of(mesh);
  uint32_t update = 0;
  // Both counts zero: nothing to rebuild.
  t->MainSections = 5;
  EXPECT_EQ(cls->Update(object, nullptr, &update, nullptr, nullptr), nullptr);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 288);
  // Mode 1 (after a file was read) rebuilds nothing, whatever the counts.
  t->Head.UpdateCount = 3;
  EXPECT_EQ(cls->Update(object, &t->Head, nullptr, nullptr, (void *)1), nullptr);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 288);
  // A raised count rebuilds in place and clears both counts.
  t->Head.Reserved = 1;
  EXPECT_EQ(cls->Update(object, nullptr, &update, nullptr, nullptr), object);
  EXPECT_EQ(update, 0x47ffffffu);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 60);
  EXPECT_EQ(t->Head.UpdateCount, 0);
  EXPECT_EQ(t->Head.Reserved, 0);
  // Another kind of object is not built on.
  Y3dObject *points = (Y3dObject *)YObject_New(&Y3dPointSet_class.Core);
  ASSERT_NE(points, nullptr);
  Y3dObjectComponent *foreign = Y3dObjectComponent_Add(points, cls);
  ASSERT_NE(foreign, nullptr);
  foreign->UpdateCount = 1;
  EXPECT_EQ(cls->Update(points, nullptr, &update, nullptr, nullptr), nullptr);
  _Y_Delete(&points->Header);
  // No object, a component given: a new mesh built from a copy of it.
  TorusComponent given;
  Y3dObjectComponent_InitStatic(&given.Head, cls);
  given.MainSections = 6, given.CircleSections = 4, given.MainRadius = 2, given.Triangles = 1;
  Y3dObject *made = cls->Update(nullptr, &given.Head, &update, nullptr, nullptr);
  ASSERT_NE(made, nullptr);
  auto *copy = (Y3dMesh *)made;
  EXPECT_EQ(copy->VertexGeometry.NumOfVertices, 24);
  EXPECT_EQ(Group(copy)->Polygons_Count, 48);
  EXPECT_FLOAT_EQ(Vertex(copy, 0)[0], 2.35f);
  EXPECT_FLOAT_EQ(Of(copy)->MainRadius, 2.0f);
  Y3dObjectComponent_FreeContents(&given.Head);
  _Y_Delete(&made->Header);
  // No object and no component: the defaults.
  made = cls->Update(nullptr, nullptr, &update, nullptr, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(((Y3dMesh *)made)->VertexGeometry.NumOfVertices, 288);
  _Y_Delete(&made->Header);
}

// Section counts as a file may carry them: below 0 an empty torus (no
// stale polygons of the torus before), and a product past the limit,
// computed in 64 bits, refused with the mesh left as it was.
TEST_F(TorusPlugin, CountsFromFilesAreChecked)
{
  struct Case {
    int32_t M, C;
    int64_t Vertices; // -1: refused
  };
  const Case cases[] = {{-1, 12, 0},        {24, -5, 0},       {0, 12, 0},
                        {-3, -3, 0},        {65536, 65536, -1}, {3000, 3000, -1},
                        {INT32_MAX, 2, -1}};
  Y3dMesh *mesh = NewTorus();
  ASSERT_NE(mesh, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.M << " x " << c.C);
    TorusComponent *t = Of(mesh);
    t->MainSections = 24, t->CircleSections = 12;
    Rebuild(mesh);
    ASSERT_EQ(mesh->VertexGeometry.NumOfVertices, 288);
    t->MainSections = c.M, t->CircleSections = c.C;
    t->Head.UpdateCount++;
    uint32_t update = 0;
    Y3dObject *result = cls->Update(&mesh->VertexGeometry.Geometry.Object, nullptr, &update,
                                    nullptr, nullptr);
    Y3dPolyGroup *g = Group(mesh);
    if (c.Vertices < 0) {
      EXPECT_EQ(result, nullptr);
      EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 288);
      EXPECT_EQ(g->Polygons_Count, 288);
    } else {
      EXPECT_NE(result, nullptr);
      EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, c.Vertices);
      EXPECT_EQ(g->Polygons_Count, 0);
      EXPECT_EQ(mesh->NumOfEdges, 0);
    }
  }
  EXPECT_LE((int64_t)2048 * 2048, TORUS_MAX_VERTICES);
  EXPECT_GT((int64_t)3000 * 3000, TORUS_MAX_VERTICES);
}

// An animated radius: the host's update of animated components counts up
// and calls Update1, which rebuilds the mesh.
TEST_F(TorusPlugin, AnimatedRadiusRebuilds)
{
  Y3dMesh *mesh = NewTorus();
  ASSERT_NE(mesh, nullptr);
  Of(mesh)->MainRadius = 2.0f;
  YObjectAndComponents entry = {&mesh->VertexGeometry.Geometry.Object.Header, nullptr, 0, 0};
  YObjectAndComponentsSet set = {&entry, 1, 1};
  Y3dObjectsAndComponents_CallUpdate(&set, 1);
  EXPECT_FLOAT_EQ(Vertex(mesh, 0)[0], 2.35f);
  EXPECT_EQ(Of(mesh)->Head.UpdateCount, 0);
}

// Unloading deactivates the class and leaves the tori; loading again fills
// the same record, which still lists them, and serves them again.
TEST_F(TorusPlugin, ReloadKeepsTheToriMadeBefore)
{
  Y3dMesh *mesh = NewTorus();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(cls->Objects_Count, 1);
  ASSERT_EQ(plugin.Unload(), 0);
  EXPECT_EQ(cls->Update, nullptr);
  EXPECT_EQ(cls->ClassData, nullptr);
  EXPECT_EQ(Of(mesh), (TorusComponent *)mesh->VertexGeometry.Geometry.Object.Components[0]);
  EXPECT_EQ(cls->Objects_Count, 1);

  ASSERT_EQ(plugin.Reload(), 0);
  ASSERT_TRUE(plugin.Loaded());
  EXPECT_EQ(Y3dObjectComponent_ClassByName("Torus"), cls);
  EXPECT_NE(cls->Update, nullptr);
  EXPECT_NE(cls->ClassData, nullptr);
  EXPECT_EQ(cls->Objects_Count, 1) << "the instance list survives the reload";
  EXPECT_EQ(cls->Objects[0], &Of(mesh)->Head.Header);
  Of(mesh)->MainSections = 3;
  Rebuild(mesh);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 36);
  // A second torus joins the list; the program's exit does not refuse.
  ASSERT_NE(NewTorus(), nullptr);
  EXPECT_EQ(cls->Objects_Count, 2);
  EXPECT_EQ(plugin.Unload(1), 0);
}

} // namespace torus_test
