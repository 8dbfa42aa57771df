// Hierarchy drawing in a pbuffer of the X display: hidden nodes by the
// renderer's hidden-object flags, sub-camera masks, component slots deferred
// into the "Last" stage, joint bones, and point sets with their colours and
// the blend and depth state they leave.
#include "DrawFixture.h"

#include "scene/MeshTest.h"
#include "scene/SceneTest.h"

#include <vector>

#include "gl/DrawInternals.h"
#include "y3d/Material.h"
#include "y3d/Shader.h"
#include "ygl/GLMaterial.h"
#include "ygl/HierarchyDraw.h"
#include "yapp/Prefs.h"
#include "yrender/Renderer.h"

namespace gui_hierarchy_test {

using namespace gltest;

const int Size = 64;

bool CentreLit()
{
  uint8_t p[4] = {};
  glReadPixels(Size / 2 + 3, Size / 2 + 9, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return p[0] || p[1] || p[2];
}

const Y3dMatrix Identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

int Slot1Calls = 0, Slot2Calls = 0;
uint32_t CountSlot1(Y3dWindow *, Y3dDrawContext *, Y3dNode *, Y3dNodeComponent *, Y3dNode *)
{
  Slot1Calls++;
  return 0;
}
uint32_t CountSlot2(Y3dWindow *, Y3dDrawContext *, Y3dNode *, Y3dNodeComponent *, Y3dNode *)
{
  Slot2Calls++;
  return 0;
}

struct GuiHierarchyDraw : ::testing::Test {
  mesh_test::TestMesh Mesh;
  Y3dModel *Model = scene_test::NewModel("Model");
  Y3dRenderer *Renderer = new Y3dRenderer{};
  Y3dWindow Window = {};
  Y3dGPUContext GPU = {};
  Y3dDrawContext DC = {};
  Y3dMaterial *Material = nullptr;
  Y3dPolyGroup *Group = nullptr;
  Y3dDrawingStage *Last = nullptr;

  void SetUp() override
  {
    ASSERT_TRUE(MakeGLCurrent());
    SetMesaCapabilities();
    scene_test::Printed([] { Y3d_AddBuiltInShaders(); });
    Material = RedQuad(Mesh, &Group, false);
    Y3dModel_AppendObject(Model, &Mesh.M->VertexGeometry.Geometry.Object);
    memcpy(Model->Node.GlobalMatrix, Identity, sizeof Identity);
    Model->Node.Determinant = 1;
    Model->Node.Visible = 1;
    Last = (Y3dDrawingStage *)YObject_New(&Y3dDrawingStage_class);
    YObject_SetName(&Last->Header, (char *)Y3dDrawingStage_Last, 1);
    Renderer->DrawingStages = (Y3dDrawingStage **)calloc(1, sizeof(void *));
    Renderer->DrawingStages[0] = Last;
    Renderer->DrawingStages_Count = Renderer->DrawingStages_CountAllocated = 1;
    Window.GPUContext = &GPU;
    DC.SSAAFactor = 1;
    DC.Pass = 3;
    OrthoView(Size);
  }
  void TearDown() override
  {
    // A set-up that found no GL context made no quad and no stage.
    if (Group) {
      EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    scene_test::FreeTree(&Model->Node, {Model});
    if (Group)
      Group->Material = nullptr;
    scene_test::Release(Material);
    if (Last)
      _Y_Delete(&Last->Header);
    free(Renderer->DrawingStages);
    delete Renderer;
    scene_test::Printed([] { Y3dShader_ClassesFree(); });
  }
  bool Drawn(uint32_t flags, uint32_t mask = 0)
  {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DC.DisplayFlags = flags;
    Y3dNodeHrc_GLDraw(&Window, nullptr, Renderer, mask, &DC, &Model->Node, Identity, nullptr);
    return CentreLit();
  }
};

TEST_F(GuiHierarchyDraw, HiddenNodesAndSubCameraMasks)
{
  EXPECT_TRUE(Drawn(0x510));
  EXPECT_FALSE(Drawn(0x101));
  // A hidden node: left out while hidden objects are not drawn, else drawn
  // in the hidden-object flags whatever the renderer draws.
  Model->Node.Visible = 0;
  EXPECT_FALSE(Drawn(0x510));
  Renderer->HiddenObjectDisplayFlags = 0x510;
  EXPECT_TRUE(Drawn(0x101));
  Model->Node.Visible = 1;
  // Sub-camera masks: a node for the second camera only.
  Model->Node.SubCameras = 2;
  EXPECT_FALSE(Drawn(0x510, 1));
  EXPECT_TRUE(Drawn(0x510, 2));
  EXPECT_TRUE(Drawn(0x510, 0));
  GLint front = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CCW);
}

TEST_F(GuiHierarchyDraw, HiddenObjectsFollowTheHiddenObjectFlags)
{
  Mesh.M->VertexGeometry.Geometry.Object.Visible = 0;
  EXPECT_FALSE(Drawn(0x510));
  Renderer->HiddenObjectDisplayFlags = 0x510;
  EXPECT_TRUE(Drawn(0x101));
}

TEST_F(GuiHierarchyDraw, DeferredSlotsGoToTheLastStage)
{
  scene_test::JointClasses keep;  // the class registry's lifetime
  Y3dNodeComponentClass description = {};
  description.Name = (char *)"Deferred";
  description.StructSize = sizeof(Y3dNodeComponent);
  Y3dNodeComponentClass *cls = Y3dNodeComponent_ClassRegister(&description);
  ASSERT_NE(cls, nullptr);
  // Installed after registration, as the 3D panel installs the joints' slot.
  cls->Draw1 = (Y3dComponentDrawFunc)CountSlot1;
  cls->Draw1Flags = 4;
  cls->Draw2 = (Y3dComponentDrawFunc)CountSlot2;
  ASSERT_NE(Y3dNodeComponent_Add(&Model->Node, cls), nullptr);
  Slot1Calls = Slot2Calls = 0;
  Drawn(0x510);
  EXPECT_EQ(Slot1Calls, 0);
  EXPECT_EQ(Slot2Calls, 1);
  ASSERT_EQ(Last->Items_Count, 1);
  EXPECT_EQ(Last->Items_CountAllocated, 16);
  const Y3dDrawItem &item = *(const Y3dDrawItem *)Last->Items;
  EXPECT_EQ(sizeof(Y3dDrawItem), 24u);
  EXPECT_EQ(item.Node, &Model->Node);
  EXPECT_EQ(item.Flags, 2);
  Y3dItems_Draw(&Window, nullptr, &DC, Last->Items, Last->Items_Count, Identity, nullptr);
  EXPECT_EQ(Slot1Calls, 1);
  // Under CONTROLS the first slot is neither called nor deferred.
  Y3dRenderer_DrawingStagesReset(Renderer);
  Drawn(0x510 | Y3DDISPLAY_CONTROLS);
  EXPECT_EQ(Last->Items_Count, 0);
  EXPECT_EQ(Slot1Calls, 1);
  EXPECT_EQ(Slot2Calls, 2);
  Y3dNodeHrc_RemoveComponents(&Model->Node);
  EXPECT_EQ(Y3dRenderer_DrawingStageByName(Renderer, Y3dDrawingStage_Last), Last);
  EXPECT_EQ(Y3dRenderer_DrawingStageByName(Renderer, "Last"), nullptr);  // by address
}

TEST_F(GuiHierarchyDraw, LightsAndTheActiveCameraByTheirClassMesh)
{
  // A light drawn with the mesh of its class, only with lamps shown; a
  // camera not while the window looks through it.
  Y3dModel_RemoveObject(Model, &Mesh.M->VertexGeometry.Geometry.Object);
  Y3dObject *light = scene_test::NewObject(&Y3dLight_class);
  Y3dObject *camera = scene_test::NewObject(&Y3dCamera_class);
  YObject *savedLight = Y3dLight_class.RepresentativeGeometry;
  YObject *savedCamera = Y3dCamera_class.RepresentativeGeometry;
  Y3dLight_class.RepresentativeGeometry = Y3dCamera_class.RepresentativeGeometry =
      &Mesh.M->VertexGeometry.Geometry.Object.Header;
  const uint8_t savedLamps = Y3dp_Prefs.ShowLampsInSolidMode;
  Y3dModel_AppendObject(Model, light);
  Y3dp_Prefs.ShowLampsInSolidMode = 0;
  EXPECT_FALSE(Drawn(0x510));
  Y3dp_Prefs.ShowLampsInSolidMode = 1;
  EXPECT_TRUE(Drawn(0x101));  // in shaded solid whatever the renderer draws
  Y3dModel_RemoveObject(Model, light);
  Y3dModel_AppendObject(Model, camera);
  EXPECT_TRUE(Drawn(0x510));
  Y3dView view = {};
  view.Camera = (Y3dCamera *)camera;
  Window.CurrentView = &view;
  EXPECT_FALSE(Drawn(0x510));
  Window.CurrentView = nullptr;
  Y3dModel_RemoveObject(Model, camera);
  Y3dLight_class.RepresentativeGeometry = savedLight;
  Y3dCamera_class.RepresentativeGeometry = savedCamera;
  Y3dp_Prefs.ShowLampsInSolidMode = savedLamps;
  scene_test::Release(light);
  scene_test::Release(camera);
}

TEST_F(GuiHierarchyDraw, BoneIsTwelveLinesAroundItsAxis)
{
  float p[6][3];
  const float tip[3] = {0, 0, 2};
  _Y3dBone_Points(tip, 0.2f, p);
  for (int r = 0; r < 4; r++) {
    EXPECT_NEAR(sqrtf(p[r][0] * p[r][0] + p[r][1] * p[r][1]), 0.1f, 1e-6f) << r;
    EXPECT_FLOAT_EQ(p[r][2], 0);
  }
  EXPECT_FLOAT_EQ(p[5][2], -0.1f);
  EXPECT_FLOAT_EQ(p[4][2], 2);

  scene_test::JointClasses joints;
  Y3dModel *child = scene_test::NewModel("Child");
  child->Transform.Translation[2] = 0.5f;
  auto *joint = (Y3dJointNodeComponent *)Y3dNodeComponent_Add(&child->Node, Y3dJointNodeInfo_class);
  ASSERT_NE(joint, nullptr);
  joint->BoneWidth = 0.2f;
  Model->Node.FirstChild = &child->Node;
  DC.Show.Skeletons = 1;
  const float savedWidth = Y3dp_Prefs.LineWidth;
  Y3dp_Prefs.LineWidth = 1;
  std::vector<GLfloat> feedback(4096);
  glFeedbackBuffer((GLsizei)feedback.size(), GL_3D, feedback.data());
  glRenderMode(GL_FEEDBACK);
  Y3dGL_JointNodeGLDraw(&Window, &DC, &Model->Node, nullptr);
  const GLint n = glRenderMode(GL_RENDER);
  Y3dp_Prefs.LineWidth = savedWidth;
  Model->Node.FirstChild = nullptr;
  Y3dNodeHrc_RemoveComponents(&child->Node);
  scene_test::Release(child);
  int lines = 0;
  for (GLint i = 0; i < n;) {
    const GLint token = (GLint)feedback[(size_t)i];
    lines += token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN;
    i += 1 + 6;  // every token here is a line of two 3D vertices
  }
  EXPECT_EQ(lines, 12);
}

TEST_F(GuiHierarchyDraw, NodeOriginIsThreeArrowsAtTwiceTheLineWidth)
{
  const float savedWidth = Y3dp_Prefs.LineWidth;
  Y3dp_Prefs.LineWidth = 1.5f;
  DC.SSAAFactor = 2;
  std::vector<GLfloat> feedback(4096);
  glFeedbackBuffer((GLsizei)feedback.size(), GL_3D_COLOR, feedback.data());
  glRenderMode(GL_FEEDBACK);
  Y3dNode_GLDrawCenter(nullptr, &DC);
  const GLint n = glRenderMode(GL_RENDER);
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_FLOAT_EQ(width, 3.0f);  // back to the line width at the sampling factor
  Y3dp_Prefs.LineWidth = savedWidth;
  glLineWidth(1);
  // Per axis a shaft and two strips of two segments, in the axis's colour.
  std::vector<int> perAxis(3);
  for (GLint i = 0; i < n;) {
    const GLint token = (GLint)feedback[(size_t)i];
    ASSERT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN);
    const GLfloat *colour = &feedback[(size_t)i + 4];
    for (int axis = 0; axis < 3; axis++)
      perAxis[axis] += colour[axis] == 1 && colour[(axis + 1) % 3] == 0;
    i += 1 + 2 * 7;  // two vertices of position and colour
  }
  EXPECT_EQ(perAxis, (std::vector<int>{5, 5, 5}));
}

TEST_F(GuiHierarchyDraw, PointSetsRestoreBlendAndDepth)
{
  Y3dPointSet *points = (Y3dPointSet *)scene_test::NewObject(&Y3dPointSet_class);
  float *p = (float *)Y3dPointSet_PointsAdd(points, 1);
  p[0] = 0.05f, p[1] = 0.3f, p[2] = 0;
  points->PointDiameter = 9;
  points->Material = Material;
  Material->DrawState.DepthTest = 0;
  Material->DrawState.DepthWrite = 0;
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glColor4f(0, 1, 0, 1);
  Y3dPointSet_GLDraw(&DC, Model, points);
  GLint source = 0, destination = 0;
  GLboolean mask = GL_FALSE;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(source, GL_ONE);
  EXPECT_EQ(destination, GL_ONE);
  EXPECT_EQ(mask, GL_TRUE);
  EXPECT_TRUE(CentreLit());  // a point of 9 pixels over the read pixel
  // A colour of two floats: reported, and the points take the current colour.
  ASSERT_EQ(Y3dPointSet_PointAttributeAdd(points, Y3dVtxAttribute_Color, "Color", YRESTYPE_FLOAT32,
                                          2, nullptr),
            0);
  const std::string printed =
      scene_test::Printed([&] { Y3dPointSet_GLDraw(&DC, Model, points); });
  EXPECT_NE(printed.find("YResFLOAT32"), std::string::npos) << printed;
  EXPECT_NE(printed.find("UNSUPPORTED Color Format"), std::string::npos) << printed;
  points->Material = nullptr;
  scene_test::Release(points);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

} // namespace gui_hierarchy_test
