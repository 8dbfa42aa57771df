// The boolean's rebuild through the real plug-in, loaded from bin/Plugins
// beside the torus plug-in: a result made from two overlapping tori, its
// unused vertices kept, gets A's vertices, B's inside ones and one vertex
// per crossing, in A's frame,
// with the rebuild's sections in the profiler's report; moving B and
// rebuilding follows it.
#include "pluginhost/PluginHost.h"

#include "plugins/boolean/Boolean.h"

#include "ycore/Object.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/Prefs.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace boolean_module_test {

class BooleanModule : public testing::Test {
protected:
  pluginhost::Plugin boolean{"Boolean", "boolean"};
  pluginhost::Plugin torus{"Torus", "torus"};
  Y3dScene *scene = nullptr, *savedScene = nullptr;
  Y3dObjectComponentClass *cls = nullptr, *torusClass = nullptr;
  std::vector<Y3dModel *> models;
  PrefsSaver savedPrefs;

  void SetUp() override
  {
    Y3dp_PreferencesInit(0, nullptr);
    savedScene = Y3d_Scene;
    Y3d_Scene = scene = Y3dScene_New("boolean test");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(torus.Load(), 0);
    ASSERT_EQ(boolean.Load(), 0);
    cls = Y3dObjectComponent_ClassByName("Boolean");
    torusClass = Y3dObjectComponent_ClassByName("Torus");
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(torusClass, nullptr);
  }
  void TearDown() override
  {
    for (Y3dModel *model : models)
      _Y_Delete(&model->Node.Header);
    Y3d_Scene = savedScene;
    Y3dScene_Free(scene);
    savedPrefs.Restore();
  }
  Y3dMesh *NewTorus(Y3dModel **model)
  {
    Y3dObject *object = nullptr;
    *model = Y3dModel_CustomObjectNew(scene, torusClass, &object, 1);
    if (!*model)
      return nullptr;
    (*model)->Node.Header.RefCnt++;
    models.push_back(*model);
    return (Y3dMesh *)object;
  }
  // The result made as the menu's creation makes it; the stack record
  // lends its inputs to the copy, which takes references of its own.
  Y3dMesh *Create(Y3dModel *modelA, Y3dMesh *a, Y3dMesh *b, Y3dModel *modelB, uint8_t operation)
  {
    BooleanComponent stack;
    memset(&stack, 0, sizeof stack);
    Y3dObjectComponent_InitStatic(&stack.Head, cls);
    stack.Operation = operation;
    stack.Mesh0Model = modelA;
    stack.Mesh0 = a;
    stack.Mesh1 = b;
    stack.Mesh1Model = modelB;
    Y3dObject *result = Y3dObject_CustomNew(scene, modelA->Node.Parent, &modelA->Node, nullptr,
                                            &stack.Head, 1, 0, nullptr);
    stack.Mesh0Model = stack.Mesh1Model = nullptr;
    stack.Mesh0 = stack.Mesh1 = nullptr;
    Y3dObjectComponent_FreeContents(&stack.Head);
    return (Y3dMesh *)result;
  }
};

const float *Vertex(const Y3dMesh *mesh, int64_t i)
{
  const Y3dVertexGeometry &v = mesh->VertexGeometry;
  return (const float *)((const char *)v.Vertices + i * v.VertexSize);
}

TEST_F(BooleanModule, ARebuildKeepsAsVerticesThenBsThenThePointsWithoutTheRemoval)
{
  Y3dModel *modelA = nullptr, *modelB = nullptr;
  Y3dMesh *a = NewTorus(&modelA), *b = NewTorus(&modelB);
  ASSERT_TRUE(a && b);
  // B's tube crosses A's: moved along X by the main radius and tilted.
  modelB->Transform.Translation[0] = 1.0f;
  modelB->Transform.Rotation[0] = 10.0f;
  testing::internal::CaptureStdout();
  Y3dMesh *result = Create(modelA, a, b, modelB, BOOLEAN_SUBTRACT);
  const std::string report = testing::internal::GetCapturedStdout();
  ASSERT_NE(result, nullptr);
  const char *nameA = a->VertexGeometry.Geometry.Object.Header.Name;
  const char *nameB = b->VertexGeometry.Geometry.Object.Header.Name;
  EXPECT_EQ(std::string(result->VertexGeometry.Geometry.Object.Header.Name),
            std::string(nameA) + "_sub_" + nameB);
  for (const char *section : {"Mesh0 WingedEdges", "Mesh1 Y3dAccelerator_Build()", "_Boolean_Prep1",
                              "PMesh0Edges-X-PMesh1Polys", "PMesh1Edges-X-PMesh0Polys",
                              "Collect_PInfo->BNewVertices Mesh1 Edges",
                              "Add Polygons of Mesh1 to DstMesh", "Add Edges from Mesh1 to PDstMesh"})
    EXPECT_NE(report.find(section), std::string::npos) << section;
  auto *component = (BooleanComponent *)Y3dObjectComponent_ByClass(
      &result->VertexGeometry.Geometry.Object, cls, 0);
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->RemoveUnusedVertices, 1);
  EXPECT_EQ(component->MeshAPolygonsFailed + component->MeshBPolygonsFailed, 0);
  // The unused vertices went: fewer than A's and B's inside ones and the
  // points together. Without the removal the result keeps them all.
  const int64_t removed = result->VertexGeometry.NumOfVertices;
  component->RemoveUnusedVertices = 0;
  component->Head.UpdateCount++;
  uint32_t flags = 0;
  testing::internal::CaptureStdout();
  Y3dObject_CustomUpdate(&result->VertexGeometry.Geometry.Object, &component->Head, 2, &flags);
  testing::internal::GetCapturedStdout();
  EXPECT_LT(removed, result->VertexGeometry.NumOfVertices);

  // A's vertices as they are, then B's inside A in A's frame, then the
  // points; every point lies on both tubes' surfaces.
  const int64_t nA = a->VertexGeometry.NumOfVertices;
  const Y3dVertexGeometry &r = result->VertexGeometry;
  ASSERT_GT(r.NumOfVertices, nA);
  for (int64_t i = 0; i < nA; i++)
    ASSERT_EQ(memcmp(Vertex(result, i), Vertex(a, i), 12), 0) << i;
  // Distance from a torus's main circle about Y: A's, and B's carried back
  // from A's frame (less the move, turned back about X).
  const auto tube = [](const float *p, bool b) {
    const float c = cosf(10.0f * (float)M_PI / 180), s = sinf(10.0f * (float)M_PI / 180);
    const float x = b ? p[0] - 1.0f : p[0], y = b ? p[1] * c + p[2] * s : p[1],
                z = b ? -p[1] * s + p[2] * c : p[2];
    const float ring = sqrtf(x * x + z * z) - 1.0f;
    return sqrtf(ring * ring + y * y);
  };
  int64_t onBoth = 0, insideOfA = 0;
  for (int64_t i = nA; i < r.NumOfVertices; i++) {
    const float *p = Vertex(result, i);
    if (tube(p, false) < 0.3f)
      insideOfA++;
    // Both tubes are polygons of 24 by 12 sections: their surfaces lie
    // within 0.025 of the round tubes.
    if (fabsf(tube(p, false) - 0.35f) < 0.04f && fabsf(tube(p, true) - 0.35f) < 0.04f)
      onBoth++;
  }
  EXPECT_GT(insideOfA, 0);
  EXPECT_GT(onBoth, 16);
  // One poly group per input poly group, the points released.
  EXPECT_EQ(result->PolyGroups_Count, a->PolyGroups_Count + b->PolyGroups_Count);
  EXPECT_GT(result->NumOfEdges, a->NumOfEdges);
  EXPECT_EQ(component->BNewVertices_Count, 0);

  // B moved out of reach: the rebuild keeps only A's vertices, and all of
  // A's polygons whole.
  modelB->Transform.Translation[0] = 10.0f;
  component->Head.UpdateCount++;
  testing::internal::CaptureStdout();
  Y3dObject_CustomUpdate(&result->VertexGeometry.Geometry.Object, &component->Head, 2, &flags);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.NumOfVertices, nA);
  ASSERT_GE(result->PolyGroups_Count, 1);
  EXPECT_EQ(result->PolyGroups[0]->Polygons_Count, a->PolyGroups[0]->Polygons_Count);
  EXPECT_EQ(result->NumOfEdges, a->NumOfEdges);
  Y3dObject_RemoveFromModels(&result->VertexGeometry.Geometry.Object);
}

} // namespace boolean_module_test
