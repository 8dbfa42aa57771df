// The builds a ray tracer asks for: its accelerator pair over its render
// shapes, the uniform grid with its grid settings and its BVH's wire frame.
#include "render/AccelScene.h"
#include "render/RendererTest.h"
#include "yrender/RayTracer.h"

namespace renderer_accelerators_test {

using namespace accel_scene;

class RendererAccelerators : public renderer_test::RayTracerTest {
protected:
  // The shapes become the renderer's (the list takes their references).
  void Shapes(std::vector<Y3dRPolyGroup *> shapes)
  {
    R->RenderShapes.Groups = (Y3dRPolyGroup **)malloc(shapes.size() * sizeof(Y3dRPolyGroup *));
    memcpy(R->RenderShapes.Groups, shapes.data(), shapes.size() * sizeof(Y3dRPolyGroup *));
    R->RenderShapes.Count = R->RenderShapes.CountAllocated = (int64_t)shapes.size();
  }
};

TEST_F(RendererAccelerators, ThePairFollowsTheShadowFlags)
{
  Y3dRenderer_BuildAccelerator(R); // no shapes: nothing built
  EXPECT_EQ(T->Accelerator, nullptr);
  Shapes({MakeShape(Soup(20, 0.1f, 1), 0, true), MakeShape(Soup(20, 0.1f, 2), 20, false)});
  Y3dRenderer_BuildAccelerator(R);
  ASSERT_NE(T->Accelerator, nullptr);
  ASSERT_NE(T->ShadowAccelerator, nullptr);
  EXPECT_NE(T->Accelerator, T->ShadowAccelerator); // mixed: a shadow accelerator of its own
  EXPECT_NE(T->Accelerator->BVH, nullptr);
  EXPECT_EQ(T->Accelerator->NumOfTriangles, 40);
  EXPECT_EQ(T->ShadowAccelerator->NumOfPrimitives, 20);

  R->RenderShapes.Groups[1]->renderFlags = 1;
  Y3dRenderer_BuildAccelerator(R); // releases the old pair
  EXPECT_EQ(T->Accelerator, T->ShadowAccelerator);
  EXPECT_EQ(T->Accelerator->Header.RefCnt, 2);
}

TEST_F(RendererAccelerators, TheGridTakesTheRayTracersCellCounts)
{
  Shapes({MakeShape(Soup(30, 0.1f, 3))});
  Y3dRenderer_BuildAccelerator(R);
  T->GridXC = 3;
  T->GridYC = 4;
  T->GridZC = 5;
  Y3dAccelerator_BuildUniformGrid(R, T->Accelerator);
  const Y3dUniformGrid &g = T->Accelerator->Grid;
  EXPECT_EQ(g.XC, 3);
  EXPECT_EQ(g.YC, 4);
  EXPECT_EQ(g.ZC, 5);
  int64_t listed = 0;
  for (int64_t i = 0; i < 3 * 4 * 5; i++)
    listed += g.Cells[i].NumOfTriangles;
  EXPECT_GE(listed, 30);
  Y3dAccelerator_BuildUniformGrid(R, nullptr);
}

TEST_F(RendererAccelerators, TheBVHIsOutlined)
{
  Y3dBVH_Visualize(nullptr, R); // no accelerator: nothing
  Shapes({MakeShape(Soup(40, 0.05f, 4))});
  Y3dRenderer_BuildAccelerator(R);
  Y3dBVH_Visualize(nullptr, R);
  const Y3dBVH *bvh = T->Accelerator->BVH;
  ASSERT_NE(bvh->VisualModel, nullptr);
  ASSERT_EQ(bvh->VisualModel->Objects_Count, 2);
  int64_t boxes = 0;
  for (int i = 0; i < 2; i++)
    boxes += ((Y3dMesh *)bvh->VisualModel->Objects[i])->VertexGeometry.NumOfVertices / 8;
  EXPECT_EQ(boxes, bvh->NumOfNodes);
}

} // namespace renderer_accelerators_test

namespace renderer_accelerators_test {

class OtherRenderers : public renderer_test::Registry {};

// A renderer that is not a ray tracer has no accelerators to build.
TEST_F(OtherRenderers, BuildNoAccelerators)
{
  Y3dRenderer *gl = renderer_test::Hold(Y3dRenderer_New(renderer_test::Register("GL", 4096)));
  ASSERT_NE(gl, nullptr);
  gl->RenderShapes.Groups = (Y3dRPolyGroup **)malloc(sizeof(Y3dRPolyGroup *));
  gl->RenderShapes.Groups[0] = accel_scene::MakeShape(accel_scene::Soup(10, 0.1f, 5));
  gl->RenderShapes.Count = gl->RenderShapes.CountAllocated = 1;
  Y3dRenderer_BuildAccelerator(gl);
  Y3dBVH_Visualize(nullptr, gl);
  const Y3dRayTracer *asTracer = (const Y3dRayTracer *)gl;
  EXPECT_EQ(asTracer->Accelerator, nullptr);
  EXPECT_EQ(asTracer->ShadowAccelerator, nullptr);
  renderer_test::Release(gl);
}

} // namespace renderer_accelerators_test
