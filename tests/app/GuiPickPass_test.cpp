// The selection pass through Mesa's GL_SELECT in a shown Perspective
// window: two meshes of squares, one in front of the other, picked in a
// small rectangle right of the middle; the kinds the masks give, the
// models kept only with object codes, a rectangle given with negative
// sizes, the pick node table numbering, the level-of-detail scale, and the
// polygon offset state put back.
#include "app/AppWindowFixture.h"
#include "app/SquaresScene.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "y3d/Component.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "yapp/Picking.h"
#include "yapp/Settings.h"
#include "yrender/Rendering.h"

namespace gui_pick_pass_test {

class GuiPickPass : public apptest::SquaresWindowTest {
protected:
  GuiPickPass() : SquaresWindowTest("GuiPickPass") {}

  std::vector<Y3dItem> Items;

  void SetUp() override
  {
    SquaresWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    Items.resize((size_t)Y3dp_PickBufferSize);
  }

  // A 5 x 5 pick 4 pixels right of the middle: on the right square in
  // front and on the square behind.
  int64_t Pick(uint32_t mask, bool negative = false)
  {
    const int32_t x = kWidth / 2 + 4, y = kHeight / 2;
    if (negative)
      return Y3dWindow_RectanglePickItems(&Window->Window, scene, mask, Items.data(), x + 2,
                                          y + 2, -5, -5);
    return Y3dWindow_RectanglePickItems(&Window->Window, scene, mask, Items.data(), x - 2,
                                        y - 2, 5, 5);
  }
};

TEST_F(GuiPickPass, MasksGiveTheirItemsNearestFirst)
{
  // Exactly MODEL pushes no object codes: whole-model items without objects.
  ASSERT_EQ(Pick(Y3DITEM_MODEL), 2);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(Items[i].type, (uint32_t)Y3DITEM_MODEL);
    EXPECT_EQ(Items[i].object, nullptr);
  }
  EXPECT_EQ(Items[0].model, Front);
  EXPECT_EQ(Items[1].model, Back);
  EXPECT_LT(Items[0].nearDepth, Items[1].nearDepth);
  EXPECT_LE(Items[0].nearDepth, Items[0].farDepth);

  // Polygons: the right square in front, the one square behind.
  ASSERT_EQ(Pick(Y3DITEM_POLYGON), 2);
  EXPECT_EQ(Items[0].type, (uint32_t)Y3DITEM_POLYGON);
  EXPECT_EQ(Items[0].model, Front);
  EXPECT_EQ(Items[0].object, MeshOf(Front));
  EXPECT_EQ(Items[0].index, 1);
  EXPECT_EQ(Items[0].code, (uint32_t)Y3DITEM_POLYGON);
  EXPECT_EQ(Items[0].subObject, (YObject *)((Y3dMesh *)MeshOf(Front))->PolyGroups[0]);
  EXPECT_EQ(Items[1].object, MeshOf(Back));
  EXPECT_EQ(Items[1].index, 0);

  // Objects: each mesh under its object code, with its model.
  ASSERT_EQ(Pick(Y3DITEM_MESH | Y3DITEM_OBJECT), 2);
  EXPECT_EQ(Items[0].type, (uint32_t)Y3DITEM_MESH);
  EXPECT_EQ(Items[0].model, Front);
  EXPECT_EQ(Items[0].object, MeshOf(Front));

  // The same rectangle given from its other corner.
  std::vector<Y3dItem> positive(Items.begin(), Items.begin() + 2);
  ASSERT_EQ(Pick(Y3DITEM_MESH | Y3DITEM_OBJECT, true), 2);
  EXPECT_EQ(memcmp(positive.data(), Items.data(), 2 * sizeof(Y3dItem)), 0);

  // Nothing pickable asked for, or a hidden model.
  EXPECT_EQ(Pick(Y3DITEM_WORLD_POSITION), 0);
  Front->Node.Visible = 0;
  ASSERT_EQ(Pick(Y3DITEM_MODEL), 1);
  EXPECT_EQ(Items[0].model, Back);
}

// What an object component's drawing slot was called with in the pick pass.
struct SlotCall {
  Y3dWindow *Window;
  Y3dDrawContext *Context;
  Y3dScene *Scene;
  Y3dModel *Model;
  Y3dObject *Object;
  Y3dObjectComponent *Component;
  uint32_t DisplayFlags;
};
std::vector<SlotCall> g_slotCalls;

uint32_t RecordingSlot(Y3dWindow *window, Y3dDrawContext *dc, Y3dScene *scene, Y3dModel *model,
                       Y3dObject *object, Y3dObjectComponent *component)
{
  g_slotCalls.push_back({window, dc, scene, model, object, component, dc ? dc->DisplayFlags : 0});
  return Y3DCOMPONENT_PICK_SKIP_OBJECT;
}

// An object component's drawing slot is called in the pick pass in the form
// every drawing calls it, and its answer skips the object.
TEST_F(GuiPickPass, AnObjectComponentsSlotIsAskedInItsDrawingForm)
{
  Y3dObjectComponentClass d = {};
  d.Name = (char *)"PickAsker";
  d.StructSize = sizeof(Y3dObjectComponent) + 8;
  d.GLDrawControls = (Y3dComponentDrawFunc)RecordingSlot;
  Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassRegister(&d);
  ASSERT_NE(cls, nullptr);
  Y3dObjectComponent *component = Y3dObjectComponent_Add(MeshOf(Front), cls);
  ASSERT_NE(component, nullptr);
  g_slotCalls.clear();

  ASSERT_EQ(Pick(Y3DITEM_MESH | Y3DITEM_OBJECT), 1);
  EXPECT_EQ(Items[0].object, MeshOf(Back)) << "the front mesh skipped";
  ASSERT_FALSE(g_slotCalls.empty());
  for (const SlotCall &call : g_slotCalls) {
    EXPECT_EQ(call.Window, &Window->Window);
    EXPECT_NE(call.Context, nullptr);
    EXPECT_EQ(call.Scene, scene);
    EXPECT_EQ(call.Model, Front);
    EXPECT_EQ(call.Object, MeshOf(Front));
    EXPECT_EQ(call.Component, component);
    EXPECT_TRUE(call.DisplayFlags & Y3DDISPLAY_PICK);
  }
  Y3dObjectComponent_Remove(MeshOf(Front), component);
  Y3dObjectComponent_ClassDeactivate(cls);
}

TEST_F(GuiPickPass, AFrontViewPicksThroughItsOrthographicCamera)
{
  ASSERT_EQ(Y3dWindow_ViewModeSetByClass(&Window->Window, &Y3dFrontView_class,
                                         &Window->Window.CurrentView),
            0);
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(&Window->Window, &cameraModel);
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(camera, Camera);
  camera->OpticsClass = &Y3dOpticsOrthographic_class;
  camera->Mag[0] = camera->Mag[1] = 1;
  camera->ZNr = 0.1f;
  camera->ZFr = 100;
  Y3dMatrix_LoadIdentity(cameraModel->Node.GlobalMatrix);
  cameraModel->Node.GlobalMatrix[14] = 5;
  // x from -1 to 1 over the width: 4 pixels right of the middle is 0.067,
  // on the right square in front.
  ASSERT_EQ(Pick(Y3DITEM_POLYGON), 2);
  EXPECT_EQ(Items[0].object, MeshOf(Front));
  EXPECT_EQ(Items[0].index, 1);
  EXPECT_EQ(Items[1].object, MeshOf(Back));
  // The projection the pass stored in the camera.
  const float aspect = (float)kWidth / kHeight;
  EXPECT_NEAR(camera->ProjectionMatrix[0], 1, 1e-6);
  EXPECT_NEAR(camera->ProjectionMatrix[5], aspect, 1e-5);
}

TEST_F(GuiPickPass, ThePassNumbersTheNodesAndKeepsTheGLState)
{
  Y3dWindow_GLMakeCurrent(&Window->Window);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0, 0);
  ASSERT_EQ(Pick(Y3DITEM_MODEL), 2);
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
  GLfloat factor = -1;
  glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
  EXPECT_EQ(factor, 0);
  GLint mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  EXPECT_EQ(mode, GL_RENDER);

  EXPECT_EQ(Back->Node.PickIndex, 0);
  EXPECT_EQ(Front->Node.PickIndex, 1);
  ASSERT_EQ(_PickGlobals.Count, 2);
  EXPECT_EQ(_PickGlobals.Pointers[1], &Front->Node);
  // The level-of-detail scale as the pass sets it: height x atan(FOV / 2).
  EXPECT_NEAR(Y3dWindow_Renderer(&Window->Window)->LODScale,
              kHeight * atan(40 * 0.017453292 / 2), 1e-4);
  EXPECT_EQ(Y3dWindow_Renderer(&Window->Window)->Camera, Camera);
}

TEST_F(GuiPickPass, ALinearSplineInFrontIsPickedByItsSegment)
{
  // A straight line across the middle row at z = 2, before both meshes.
  Y3dModel *model = nullptr;
  Y3dSpline *spline = apptest::AddLine(scene, &model);

  // The one hit gives the segment twice: under its code's kind and its own.
  ASSERT_EQ(Pick(Y3DITEM_SPLINE_SEGMENT), 2);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(Items[i].type, (uint32_t)Y3DITEM_SPLINE_SEGMENT);
    EXPECT_EQ(Items[i].model, model);
    EXPECT_EQ(Items[i].object, &spline->Geometry.Object);
    EXPECT_EQ(Items[i].subObject, (YObject *)spline);
    EXPECT_EQ(Items[i].index, 0);
  }
}

TEST_F(GuiPickPass, WindowsThatCannotBePicked)
{
  EXPECT_EQ(Y3dWindow_RectanglePickItems(nullptr, scene, Y3DITEM_MODEL, Items.data(), 0, 0, 5,
                                         5),
            -502);
  Y3dWindow *plain = Y3dWindow_New("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Y3dWindow_RectanglePickItems(plain, scene, Y3DITEM_MODEL, Items.data(), 0, 0, 5, 5),
            -502);
  _Y_Delete(&plain->Header);
  // A view the pass does not know, and no room for hits.
  Y3dWindow_ViewModeSetByClass(&Window->Window, &apptest::CountingView_class,
                               &Window->Window.CurrentView);
  EXPECT_EQ(Pick(Y3DITEM_MODEL), 0);
  Y3dWindow_ViewModeSetByClass(&Window->Window, &Y3dPerspectiveView_class,
                               &Window->Window.CurrentView);
  const int32_t saved = Y3dp_PickBufferSize;
  Y3dp_PickBufferSize = 0;
  EXPECT_EQ(Pick(Y3DITEM_MODEL), 0);
  Y3dp_PickBufferSize = saved;
  EXPECT_EQ(Pick(Y3DITEM_MODEL), 2);
}

} // namespace gui_pick_pass_test
