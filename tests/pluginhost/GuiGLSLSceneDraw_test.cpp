// The "GLSL" renderer's scene drawing, through whole frames of a window of
// the application's test frame: the order of opaque and transparent
// geometry, mirrored nodes, hidden nodes and the stereo eyes' masks with
// the test code generator's programs; the vertex layout the programs are
// fed and the attribute arrays left behind; the vertex-attribute functions
// of the renderer record; and, without a generator, the fixed-function
// drawing that matches the built-in "Shaded solid" renderer.
#include "gl/GPUProbe.h"
#include "pluginhost/GLSLTestGenerator.h"
#include "pluginhost/PluginHost.h"

#include "plugins/glslrenderer/GLSLMaterial.h"
#include "render/PluginScene.h"
#include "scene/MapperTest.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/VertexNode.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPU.h"
#include "ygl/Display.h"
#include "ygl/GLRenderer.h"

#include <GL/glx.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace glsl_scene_test {

using P3 = plugin_scene::P3;

// The programs of a colour test: each material's Diffuse, with its
// Ambient's red as alpha.
const char *const FlatVertex = R"(#version 130
uniform vec3 VtU_EyeLocalPosition;
void main()
{
  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
  if (VtU_EyeLocalPosition.x < -1.0e30)
    gl_Position = vec4(0.0);
}
)";
const char *const FlatFragment = R"(#version 130
uniform vec3 FgU_Diffuse;
uniform vec3 FgU_Ambient;
void main() { gl_FragColor = vec4(FgU_Diffuse, FgU_Ambient.r); }
)";
// The fragment stage of the layout tests shows what the vertex stage read.
const char *const ShowFragment = R"(#version 130
in vec4 VF_Out;
void main() { gl_FragColor = vec4(VF_Out.rgb, 1.0); }
)";
const char *const ShowFragment120 = R"(#version 120
varying vec4 VF_Out;
void main() { gl_FragColor = vec4(VF_Out.rgb, 1.0); }
)";

struct Rgb {
  int R, G, B;
};
Rgb Split(uint32_t p) { return {(int)(p >> 16 & 255), (int)(p >> 8 & 255), (int)(p & 255)}; }
bool Near(uint32_t a, uint32_t b, int tolerance)
{
  const Rgb x = Split(a), y = Split(b);
  return abs(x.R - y.R) <= tolerance && abs(x.G - y.G) <= tolerance &&
         abs(x.B - y.B) <= tolerance;
}

class GuiGLSLSceneDraw : public pluginhost::GuiGLSLTest {
protected:
  GuiGLSLSceneDraw() : GuiGLSLTest("GuiGLSLSceneDraw") {}
  Y3dRendererClass *cls = nullptr;
  Y3dSLTarget *target = nullptr;
  Y3dSLTarget keptTarget = {};
  YpGPUInfo keptInfo = {};
  bool probed = false;
  Y3dpWindow *w = nullptr;
  Y3dRenderer *renderer = nullptr;
  std::vector<Y3dMaterial *> materials;
  Y3dShaderClassRendererBinding *swapped = nullptr;
  YResource *keptResources = nullptr;
  int64_t keptResourcesCount = 0;

  void SetUp() override
  {
    GuiGLSLTest::SetUp();
    if (HasFatalFailure())
      return;
    cls = Y3dRenderer_ClassByName("GLSL");
    ASSERT_NE(cls, nullptr);
    target = (Y3dSLTarget *)cls->ClassData;
    ASSERT_NE(target, nullptr);
    w = AddWindow("main", &Y3dPerspectiveView_class);
    ASSERT_NE(w, nullptr);
    ShowWindows();
    ASSERT_NE(CameraOnZ(w, 10), nullptr);
    // The GPU's capabilities, as the display's start-up probes them: the
    // frames go through the shared frame buffers.
    ASSERT_EQ(Y3dWindow_GLMakeCurrent(&w->Window), 0);
    keptInfo = Yp_GPUInfo;
    probed = true;
    _YpGL_ExtensionsReset();
    ASSERT_GT(YpGL_InitExtensions(), 0);
    renderer = Y3dRenderer_New(cls);
    ASSERT_NE(renderer, nullptr);
    AddCurrentRenderer(w, renderer);
    const float black[4] = {0, 0, 0, 1};
    memcpy(renderer->BGColor, black, sizeof black);
    renderer->Overlay.GridXY = renderer->Overlay.GridXZ = renderer->Overlay.GridYZ = 0;
    renderer->Overlay.Axes = 0;
    // The frame buffer's picture shown as it is, whatever the frames before.
    renderer->Exposure.Gain[0] = 1, renderer->Exposure.Gamma = 1;
    renderer->Exposure.AdaptiveExposure = 0;
    // The first frame fills the target for the driver.
    Frame();
    keptTarget = *target;
  }
  void TearDown() override
  {
    glsltest::Uninstall();
    if (swapped) {
      swapped->SLResources = keptResources;
      swapped->SLResources_Count = keptResourcesCount;
    }
    if (target && keptTarget.Initialised)
      *target = keptTarget;
    if (renderer)
      DropRenderer(w, renderer);
    if (scene) {
      for (int64_t i = 0; i < scene->RootNodes_Count; i++)
        _Y_Delete(&scene->RootNodes[i]->Header);
      scene->RootNodes_Count = 0;
    }
    for (Y3dMaterial *m : materials)
      _Y_Delete(&m->Header);
    if (probed) {
      _YpGL_ExtensionsReset();
      Yp_GPUInfo = keptInfo;
    }
    GuiGLSLTest::TearDown();
  }

  // A Lambert material of the colour; alpha is its Ambient's red, and a
  // transparent one blends by alpha.
  Y3dMaterial *Material(float r, float g, float b, float alpha = 1)
  {
    Y3dMaterial *m = plugin_scene::Lambert(r, g, b);
    auto *s = (Y3dLambertShader *)m->Shader;
    s->Ambient.R = alpha;
    if (alpha < 1) {
      s->Base.Transparent.R = s->Base.Transparent.G = s->Base.Transparent.B = 1;
      s->Base.Transparency = 1 - alpha;
      m->DrawState.BlendSrcFactor = 2;
      m->DrawState.BlendDstFactor = 3;
    }
    materials.push_back(m);
    Y3dScene_MaterialAdd(scene, m);
    return m;
  }
  // A mesh of a square [x0, x1] × [y0, y1] at z 0, counter-clockwise seen
  // from +z unless facing away, one poly group of the material; the caller
  // holds its one reference.
  Y3dMesh *SquareMesh(Y3dMaterial *material, float x0, float x1, float y0, float y1,
                      bool away = false, uint32_t nodeFlags = 0)
  {
    mesh_test::TestMesh mesh;
    mesh.Points({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
    Y3dPolyGroup *g =
        mesh.Group(away ? mesh_test::Faces{{0, 3, 2, 1}} : mesh_test::Faces{{0, 1, 2, 3}},
                   nodeFlags);
    Y3dMeshPolyGroup_RefreshPolygonNormals(&mesh.V, g);
    Y3dPolyGroup_CreateRenderablePolygons(g, mesh.V.Vertices, mesh.V.NumOfVertices,
                                          mesh.V.VertexSize, 0, 1);
    g->Material = material;
    material->Header.RefCnt++;
    mesh.M->VertexGeometry.Geometry.Object.Header.RefCnt++;
    return mesh.M;
  }
  // The model shows such a square; its poly group.
  Y3dPolyGroup *Square(Y3dModel *model, Y3dMaterial *material, float x0, float x1, float y0,
                       float y1, bool away = false, uint32_t nodeFlags = 0)
  {
    Y3dMesh *mesh = SquareMesh(material, x0, x1, y0, y1, away, nodeFlags);
    Y3dModel_AppendObject(model, &mesh->VertexGeometry.Geometry.Object);
    _Y_Delete(&mesh->VertexGeometry.Geometry.Object.Header);
    return mesh->PolyGroups[0];
  }
  Y3dModel *Model(const char *name, P3 at = {0, 0, 0})
  {
    return plugin_scene::RootModel(scene, name, at);
  }
  void Generate(const char *vertex, const char *fragment)
  {
    glsltest::VariantSetup setup;
    setup.Texts.Vertex = vertex;
    setup.Texts.Fragment = fragment;
    if (Y3dShader_GenerateCode)
      glsltest::SetSetup(setup);
    else
      glsltest::Install(setup);
  }
  // One frame of the window with the current renderer; the picture as
  // 0xRRGGBB, top row first.
  std::vector<uint32_t> Frame()
  {
    Y3dView *view = w->Window.PerspectiveView;
    // A change the last picture cannot serve for.
    renderer->Pending.SceneFlags |= Y3DCHANGE_NodeTRANSFORM;
    EXPECT_EQ(Y3dpWindow_RenderFrame(&w->Window, scene, view->Camera, view->CameraModel,
                                     0x7fffffff, 0x7f),
              0);
    glFinish();
    return Read(w->GLXDrawable, 0, 0, (int)w->Window.Width, (int)w->Window.Height);
  }
  uint32_t At(const std::vector<uint32_t> &picture, double x, double y) const
  {
    const int width = (int)w->Window.Width, height = (int)w->Window.Height;
    return picture.at((size_t)(int)(y * (height - 1)) * width + (size_t)(int)(x * (width - 1)));
  }
  // The Lambert binding's shading-language parameters replaced for the test.
  void Parameters(YResource *resources, int64_t count)
  {
    swapped = Y3dShader_ClassGetRendererBinding(Y3dLambertShader_class, &cls->Core);
    ASSERT_NE(swapped, nullptr);
    keptResources = swapped->SLResources;
    keptResourcesCount = swapped->SLResources_Count;
    swapped->SLResources = resources;
    swapped->SLResources_Count = count;
  }
  // The fixed-function arrays of a GLSL 1.20 target.
  void Builtin()
  {
    target->BuiltinNormal = "gl_Normal";
    target->BuiltinColor = "gl_Color";
    target->BuiltinTexCoord = "gl_MultiTexCoord";
  }
};

// With transparency on, the transparent square in front, first in the
// hierarchy, is drawn after the opaque one behind it and blends over it;
// with it off, everything is drawn in hierarchy order without blending,
// and the front square hides the one behind.
TEST_F(GuiGLSLSceneDraw, TransparentGeometryIsDrawnAfterOpaqueGeometry)
{
  Generate(FlatVertex, FlatFragment);
  Square(Model("Front", {0, 0, 1}), Material(0, 0, 1, 0.5f), -2, 2, -2, 2);
  Square(Model("Back"), Material(1, 0, 0), -3, 3, -3, 3);
  renderer->Transparency = 1;
  const Rgb blended = Split(At(Frame(), 0.5, 0.5));
  EXPECT_GT(blended.R, 60);
  EXPECT_GT(blended.B, 60);
  EXPECT_LT(blended.G, 10);
  renderer->Transparency = 0;
  const Rgb front = Split(At(Frame(), 0.5, 0.5));
  EXPECT_LT(front.R, 10);
  EXPECT_GT(front.B, blended.B);
}

// A node with a mirroring world matrix is drawn with clockwise front faces,
// so its square, counter-clockwise in its own space and clockwise on the
// screen, faces the camera; the node after it is drawn counter-clockwise
// again.
TEST_F(GuiGLSLSceneDraw, MirroredNodesKeepTheirFrontFaces)
{
  Generate(FlatVertex, FlatFragment);
  Y3dModel *mirrored = Model("Mirrored");
  mirrored->Node.GlobalMatrix[0] = -1;
  mirrored->Node.Determinant = -1;
  // x in [0.5, 2.5] of its own space lies left of the middle in the world.
  Square(mirrored, Material(1, 0, 0), 0.5f, 2.5f, -1, 1);
  Square(Model("Plain"), Material(0, 1, 0), 0.5f, 2.5f, -1, 1);
  const std::vector<uint32_t> picture = Frame();
  const Rgb left = Split(At(picture, 0.4, 0.5)), right = Split(At(picture, 0.6, 0.5));
  EXPECT_GT(left.R, 100) << "the mirrored square";
  EXPECT_LT(left.G, 10);
  EXPECT_GT(right.G, 100) << "the square after it";
  EXPECT_LT(right.R, 10);
  GLint front = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CCW);
}

// Hidden nodes are drawn only while the renderer draws hidden objects;
// hidden objects never.
TEST_F(GuiGLSLSceneDraw, HiddenNodesFollowTheRenderersHiddenObjectFlags)
{
  Generate(FlatVertex, FlatFragment);
  Y3dModel *hidden = Model("Hidden");
  Square(hidden, Material(1, 0, 0), -3, -0.5f, -1, 1);
  hidden->Node.Visible = 0;
  Y3dModel *holder = Model("Holder");
  Square(holder, Material(0, 1, 0), 0.5f, 3, -1, 1);
  holder->Objects[0]->Visible = 0;
  struct Case {
    uint32_t Flags;
    bool NodeDrawn;
  } cases[] = {{0, false}, {0x103, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Flags);
    renderer->HiddenObjectDisplayFlags = c.Flags;
    const std::vector<uint32_t> picture = Frame();
    EXPECT_EQ(Split(At(picture, 0.4, 0.5)).R > 100, c.NodeDrawn);
    EXPECT_LT(Split(At(picture, 0.6, 0.5)).G, 10) << "the hidden object";
  }
}

// In a stereo frame a node is drawn for the eyes its mask names, the left
// eye in the left tile; in a mono frame whatever its mask.
TEST_F(GuiGLSLSceneDraw, SubCameraMasksChooseTheEyes)
{
  Generate(FlatVertex, FlatFragment);
  Y3dModel *model = Model("Masked");
  Square(model, Material(1, 1, 0), -6, 6, -4, 4);
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(&w->Window, &cameraModel);
  ASSERT_NE(camera, nullptr);
  camera->EyeDistance = 0.1f;
  struct Case {
    uint32_t Mask;
    uint8_t Stereo;
    bool Left, Right;
  } cases[] = {{1, Y3DSTEREO_TILES, true, false}, {2, Y3DSTEREO_TILES, false, true},
               {3, Y3DSTEREO_TILES, true, true},  {1, Y3DSTEREO_NONE, true, true},
               {2, Y3DSTEREO_NONE, true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.Mask << " stereo " << (int)c.Stereo);
    model->Node.SubCameras = c.Mask;
    w->Window.StereoMode = c.Stereo;
    const std::vector<uint32_t> picture = Frame();
    EXPECT_EQ(Split(At(picture, 0.25, 0.5)).R > 100, c.Left);
    EXPECT_EQ(Split(At(picture, 0.75, 0.5)).R > 100, c.Right);
  }
  w->Window.StereoMode = Y3DSTEREO_NONE;
}

// A poly group whose material has more textures than the group has mapper
// references draws nothing.
TEST_F(GuiGLSLSceneDraw, TooFewMapperReferencesDrawNothing)
{
  Generate(FlatVertex, FlatFragment);
  Y3dMaterial *textured = Material(1, 0, 0);
  Y3dMaterial_AddTexture(textured);
  Square(Model("Textured"), textured, -3, -0.5f, -1, 1);
  Square(Model("Plain"), Material(1, 0, 0), 0.5f, 3, -1, 1);
  const std::vector<uint32_t> picture = Frame();
  EXPECT_LT(Split(At(picture, 0.4, 0.5)).R, 10);
  EXPECT_GT(Split(At(picture, 0.6, 0.5)).R, 100);
}

// What the vertex stage reads from the interleaved vertex, shown as the
// square's colour, against the colour the flat program gives the value.
struct LayoutCase {
  const char *Name;
  uint32_t NodeFlags;        /* the poly group's vertex-node attributes */
  bool Mapper;               /* a mapper serves ST set 0 */
  bool Wind;                 /* the mesh's generic attribute "Wind" */
  bool Builtin;              /* a GLSL 1.20 target's fixed-function arrays */
  const char *Read;          /* the shown value */
  float Expected[3];
};

const LayoutCase kLayout[] = {
  {"normal at 12", 0, false, false, false, "VtA_LocalNormal * 0.5 + 0.5", {0.5f, 0.5f, 1}},
  {"float colour at 24", Y3DVERTEXNODE_COLOR_F32, false, false, false, "VtA_Color0.rgb",
   {0.2f, 0.6f, 0.4f}},
  {"byte colour at 24", Y3DVERTEXNODE_COLOR_U8, false, false, false, "VtA_Color0.rgb / 255.0",
   {0.2f, 0.6f, 0.4f}},
  {"coordinates at 24", Y3DVERTEXNODE_ST0, true, false, false,
   "vec3(VtA_TextureCoords0, 0.0)", {0.25f, 0.75f, 0}},
  {"coordinates after a float colour", Y3DVERTEXNODE_COLOR_F32 | Y3DVERTEXNODE_ST0, true, false,
   false, "vec3(VtA_TextureCoords0, 0.0)", {0.25f, 0.75f, 0}},
  {"coordinates after a byte colour", Y3DVERTEXNODE_COLOR_U8 | Y3DVERTEXNODE_ST0, true, false,
   false, "vec3(VtA_TextureCoords0, 0.0)", {0.25f, 0.75f, 0}},
  {"generic attribute at its own offset", Y3DVERTEXNODE_COLOR_F32 | Y3DVERTEXNODE_ST0, true,
   true, false, "VtA_Wind", {0.7f, 0.1f, 0.3f}},
  {"fixed-function normal", 0, false, false, true, "gl_Normal * 0.5 + 0.5", {0.5f, 0.5f, 1}},
  {"fixed-function coordinates after a float colour",
   Y3DVERTEXNODE_COLOR_F32 | Y3DVERTEXNODE_ST0, true, false, true,
   "vec3(gl_MultiTexCoord0.st, 0.0)", {0.25f, 0.75f, 0}},
};

std::string ShowVertex(const LayoutCase &c)
{
  if (c.Builtin)
    return std::string("#version 120\nuniform vec3 VtU_EyeLocalPosition;\nvarying vec4 VF_Out;\n"
                       "void main()\n{\n  VF_Out = vec4(") +
           c.Read +
           ", 1.0);\n  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
           "  if (VtU_EyeLocalPosition.x < -1.0e30)\n    gl_Position = vec4(0.0);\n}\n";
  return std::string("#version 130\nuniform vec3 VtU_EyeLocalPosition;\n"
                     "in vec3 VtA_LocalNormal;\nin vec4 VtA_Color0;\n"
                     "in vec2 VtA_TextureCoords0;\nin vec3 VtA_Wind;\nout vec4 VF_Out;\n"
                     "void main()\n{\n  VF_Out = vec4(") +
         c.Read +
         ", 1.0);\n  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
         "  if (VtU_EyeLocalPosition.x < -1.0e30)\n    gl_Position = vec4(0.0);\n}\n";
}

// Every generic attribute array that is on.
std::vector<GLint> EnabledArrays()
{
  GLint n = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &n);
  std::vector<GLint> on;
  for (GLint i = 0; i < n; i++) {
    GLint enabled = 0;
    glGetVertexAttribiv((GLuint)i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    if (enabled)
      on.push_back(i);
  }
  return on;
}

TEST_F(GuiGLSLSceneDraw, ProgramsReadTheInterleavedVertexLayout)
{
  // Shader parameters that the vertex stage reads from the vertex: the
  // mesh's generic attribute.
  static YResource parameters[] = {{}, {}, {}};
  parameters[0] = Y3dSL_LambertResources[3];
  parameters[1] = Y3dSL_LambertResources[4];
  parameters[2].Name = "Wind";
  parameters[2].Type = YRESTYPE_FLOAT32_3;
  parameters[2].Semantic = Y3dSLSemantic_VertexAttribute;
  Parameters(parameters, 3);
  for (const LayoutCase &c : kLayout) {
    SCOPED_TRACE(c.Name);
    if (c.Builtin)
      Builtin();
    else
      *target = keptTarget;
    const std::string vertex = ShowVertex(c);
    Generate(vertex.c_str(), c.Builtin ? ShowFragment120 : ShowFragment);
    Y3dModel *model = Model("Layout");
    Y3dMaterial *material = Material(1, 1, 1);
    material->Shader->UsesVertexAttributes = 1;
    Y3dPolyGroup *g = Square(model, material, -6, 6, -4, 4, false, c.NodeFlags);
    auto *mesh = (Y3dMesh *)model->Objects[0];
    for (int64_t n = 0; n < 4; n++) {
      uint8_t *node = (uint8_t *)g->Polygons[0].VertexNodes + n * g->Base.VertexNodeSize;
      if (c.NodeFlags & Y3DVERTEXNODE_COLOR_F32) {
        const float color[4] = {0.2f, 0.6f, 0.4f, 1};
        memcpy(node + Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Color, 0),
               color, sizeof color);
      }
      if (c.NodeFlags & Y3DVERTEXNODE_COLOR_U8) {
        const uint8_t color[4] = {51, 153, 102, 255};
        memcpy(node + Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Color, 0),
               color, sizeof color);
      }
      if (c.NodeFlags & Y3DVERTEXNODE_ST0) {
        Y3dST &st = mapper_test::NodeST(g, 0, n);
        st.ST[0] = 0.25f, st.ST[1] = 0.75f;
      }
    }
    if (c.Mapper)
      mapper_test::GiveMapper(g, &Y3dTextureMapperUV_class);
    if (c.Wind) {
      YResource *wind = nullptr;
      ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&mesh->VertexGeometry, nullptr, "Wind",
                                                     YRESTYPE_FLOAT32_3, 1, &wind),
                0);
      const float value[3] = {0.7f, 0.1f, 0.3f};
      for (int64_t v = 0; v < mesh->VertexGeometry.NumOfVertices; v++)
        memcpy((uint8_t *)mesh->VertexGeometry.Vertices + v * mesh->VertexGeometry.VertexSize +
                   wind->Offset,
               value, sizeof value);
    }
    // An array of another drawer's stays on.
    Y3dWindow_GLMakeCurrent(&w->Window);
    GLint n = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &n);
    static const float other[64] = {};
    glVertexAttribPointer((GLuint)n - 1, 4, GL_FLOAT, GL_FALSE, 0, other);
    glEnableVertexAttribArray((GLuint)n - 1);
    const uint32_t shown = At(Frame(), 0.5, 0.5);
    EXPECT_EQ(EnabledArrays(), std::vector<GLint>{n - 1});
    glDisableVertexAttribArray((GLuint)n - 1);
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
      glClientActiveTexture(unit);
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    }
    glClientActiveTexture(GL_TEXTURE0);
    // The value itself through the flat program.
    *target = keptTarget;
    Generate(FlatVertex, FlatFragment);
    auto *s = (Y3dLambertShader *)g->Material->Shader;
    s->Diffuse.R = c.Expected[0], s->Diffuse.G = c.Expected[1], s->Diffuse.B = c.Expected[2];
    const uint32_t expected = At(Frame(), 0.5, 0.5);
    EXPECT_TRUE(Near(shown, expected, 3)) << std::hex << shown << " " << expected;
    _Y_Delete(&scene->RootNodes[0]->Header);
    scene->RootNodes_Count = 0;
  }
}

} // namespace glsl_scene_test

namespace glsl_scene_test {

// Without a code generator every poly group is drawn by the host's
// fixed-function Phong drawing, lit by the pass's light: a sphere under a
// lamp at its upper right shows its material's hue, bright towards the lamp
// and dark on the far side.
TEST_F(GuiGLSLSceneDraw, WithoutAGeneratorTheFixedFunctionDrawingIsLitByThePassLight)
{
  Y3dMaterial *red = Material(0.8f, 0.3f, 0.2f);
  ((Y3dLambertShader *)red->Shader)->Ambient = {};
  plugin_scene::AddSphere(Model("Sphere"), red, 3, 32, 16);
  Y3dLight *lamp = (Y3dLight *)scene_test::NewObject(&Y3dLight_class);
  lamp->Color.R = lamp->Color.G = lamp->Color.B = 1;
  Y3dModel_AppendObject(Model("Lamp", {4, 6, 8}), &lamp->Object);
  _Y_Delete(&lamp->Object.Header);
  renderer->UsePointLights = 1;
  renderer->Pending.SceneFlags |= Y3DCHANGE_LIGHT;
  ASSERT_EQ(Y3dShader_GenerateCode, nullptr);
  const std::vector<uint32_t> picture = Frame();
  ASSERT_EQ(renderer->PointLights_Count, 1);
  // The sphere's radius is about a third of the window's height.
  const Rgb near = Split(At(picture, 0.56, 0.38)), far = Split(At(picture, 0.41, 0.68));
  EXPECT_GT(near.R, far.R + 60) << "towards the lamp";
  EXPECT_GT(near.R, near.G + 40);
  EXPECT_GT(near.G, near.B);
  EXPECT_LT(far.R, 60) << "the far side";
}

} // namespace glsl_scene_test

namespace glsl_scene_test {

// The renderer record's vertex-attribute functions: a program's location
// of the semantic, or the fixed-function array of a GLSL 1.20 target; the
// result codes of what they cannot set; the array on after the pointer and
// off after the disable.
TEST_F(GuiGLSLSceneDraw, TheVertexAttributeFunctionsSetAndDisableOneArray)
{
  auto *r = (Y3dPGPURenderer *)renderer;
  ASSERT_NE(r->VertexAttributePointer, nullptr);
  ASSERT_NE(r->DisableVertexAttributeArray, nullptr);
  ASSERT_EQ(Y3dWindow_GLMakeCurrent(&w->Window), 0);
  Y3dVertexProgram program = {};
  for (int32_t &l : program.TextureCoordsLocations)
    l = -1;
  program.TextureCoordsLocations[1] = 3;
  program.NormalLocation = 2;
  static const float data[64] = {};
  enum Array { GENERIC, COORDINATES, NORMALS, NONE };
  struct Case {
    const char *Name;
    bool Builtin, Program;
    const char *Semantic;
    int32_t Set, Type;
    int32_t Result;
    Array Which;
    GLint Location, Size;
  } cases[] = {
    {"coordinates of set 1", false, true, Y3dVtxAttribute_ST, 1, YRESTYPE_FLOAT32, 0, GENERIC, 3, 2},
    {"coordinates of an unused set", false, true, Y3dVtxAttribute_ST, 0, YRESTYPE_FLOAT32, -138, NONE, 0, 0},
    {"coordinates of a fifth set", false, true, Y3dVtxAttribute_ST, 4, YRESTYPE_FLOAT32, -138, NONE, 0, 0},
    {"coordinates without a program", false, false, Y3dVtxAttribute_ST, 1, YRESTYPE_FLOAT32, -10, NONE, 0, 0},
    {"normals", false, true, Y3dVtxAttribute_Normal, 0, YRESTYPE_FLOAT32, 0, GENERIC, 2, 3},
    {"normals without a program", false, false, Y3dVtxAttribute_Normal, 0, YRESTYPE_FLOAT32, -10, NONE, 0, 0},
    {"colours", false, true, Y3dVtxAttribute_Color, 0, YRESTYPE_FLOAT32, -42, NONE, 0, 0},
    {"fixed-function coordinates of set 1", true, false, Y3dVtxAttribute_ST, 1, YRESTYPE_INT16, 0, COORDINATES, 1, 4},
    {"fixed-function normals", true, false, Y3dVtxAttribute_Normal, 0, YRESTYPE_FLOAT32, 0, NORMALS, 0, 3},
  };
  auto on = [](const Case &c) -> bool {
    if (c.Which == GENERIC) {
      GLint enabled = 0;
      glGetVertexAttribiv((GLuint)c.Location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
      return enabled != 0;
    }
    if (c.Which == COORDINATES) {
      glClientActiveTexture(GL_TEXTURE0 + (GLenum)c.Location);
      const bool enabled = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
      glClientActiveTexture(GL_TEXTURE0);
      return enabled;
    }
    return c.Which == NORMALS && glIsEnabled(GL_NORMAL_ARRAY);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    *target = keptTarget;
    if (c.Builtin)
      Builtin();
    void *p = c.Program ? &program : nullptr;
    EXPECT_EQ(r->VertexAttributePointer(p, c.Semantic, nullptr, c.Set, 4, c.Type, 32, data),
              c.Result);
    if (c.Which == NONE) {
      EXPECT_EQ(r->DisableVertexAttributeArray(p, c.Semantic, nullptr, c.Set), c.Result);
      continue;
    }
    EXPECT_TRUE(on(c));
    if (c.Which == GENERIC) {
      GLint size = 0, stride = 0;
      void *pointer = nullptr;
      glGetVertexAttribiv((GLuint)c.Location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
      glGetVertexAttribiv((GLuint)c.Location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
      glGetVertexAttribPointerv((GLuint)c.Location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
      EXPECT_EQ(size, c.Size);
      EXPECT_EQ(stride, 32);
      EXPECT_EQ(pointer, (const void *)data);
    } else if (c.Which == COORDINATES) {
      GLint size = 0, type = 0;
      glClientActiveTexture(GL_TEXTURE0 + (GLenum)c.Location);
      glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &size);
      glGetIntegerv(GL_TEXTURE_COORD_ARRAY_TYPE, &type);
      glClientActiveTexture(GL_TEXTURE0);
      EXPECT_EQ(size, c.Size);
      EXPECT_EQ(type, GL_SHORT);
    }
    EXPECT_EQ(r->DisableVertexAttributeArray(p, c.Semantic, nullptr, c.Set), 0);
    EXPECT_FALSE(on(c));
  }
}

} // namespace glsl_scene_test

namespace glsl_scene_test {

// The level of detail is chosen at the model's view distance times the
// view's half-height times 0.005: a level whose reference distance lies
// just below that is drawn, one just above it is not.
TEST_F(GuiGLSLSceneDraw, TheLevelOfDetailScalesTheDistanceByTheHalfHeight)
{
  Generate(FlatVertex, FlatFragment);
  Y3dModel *model = Model("Detailed");
  Square(model, Material(1, 0, 0), -6, 6, -4, 4);
  auto *base = (Y3dGeometry *)model->Objects[0];
  Y3dMesh *lod = SquareMesh(Material(0, 1, 0), -6, 6, -4, 4);
  _YLst_ObjectAdd((YObject ***)&base->LODs, &base->LODs_Count,
                  &lod->VertexGeometry.Geometry.Object.Header);
  _Y_Delete(&lod->VertexGeometry.Geometry.Object.Header);
  base->AutoLOD = 1;
  Y3dModel *cameraModel = nullptr;
  const Y3dCamera *camera = Y3dWindow_GetActiveCamera(&w->Window, &cameraModel);
  ASSERT_NE(camera, nullptr);
  // The camera 10 from the model; the frame's view half-height is the
  // tile's height times tan(FOV / 2).
  const double halfHeight = (double)w->Window.Tiles[0].Height * tan(camera->FOV * M_PI / 360);
  const float d = (float)(10 * halfHeight * 0.005);
  struct Case {
    float Reference;
    bool Detail;
  } cases[] = {{d * 0.9f, true}, {d * 1.1f, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Reference);
    lod->VertexGeometry.Geometry.LODReference = c.Reference;
    const Rgb shown = Split(At(Frame(), 0.5, 0.5));
    EXPECT_EQ(shown.G > 100, c.Detail);
    EXPECT_EQ(shown.R > 100, !c.Detail);
  }
  EXPECT_NEAR(renderer->LODScale, halfHeight, 1e-3 * halfHeight);
}

// The draw function of an object's component sees the level drawn and,
// answering 0x1, keeps the object from being drawn.
uint32_t DrawAnswer = 0;
std::vector<Y3dObject *> DrawnBy;
uint32_t SkippingDraw(Y3dWindow *, Y3dDrawContext *, Y3dScene *, Y3dModel *, Y3dObject *drawn,
                      Y3dObjectComponent *)
{
  DrawnBy.push_back(drawn);
  return DrawAnswer;
}

TEST_F(GuiGLSLSceneDraw, AnObjectComponentsDrawFunctionCanSkipItsObject)
{
  Generate(FlatVertex, FlatFragment);
  Y3dModel *model = Model("Component");
  Square(model, Material(1, 0, 0), -6, 6, -4, 4);
  Y3dObjectComponentClass description = {};
  description.Name = (char *)"GLSL test drawer";
  description.StructSize = sizeof(Y3dObjectComponent);
  description.Reserved = (int64_t)(intptr_t)&SkippingDraw;
  Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassRegister(&description);
  ASSERT_NE(cls, nullptr);
  ASSERT_NE(Y3dObjectComponent_Add(model->Objects[0], cls), nullptr);
  for (uint32_t answer : {0u, 1u}) {
    SCOPED_TRACE(answer);
    DrawAnswer = answer;
    DrawnBy.clear();
    const Rgb shown = Split(At(Frame(), 0.5, 0.5));
    EXPECT_EQ(shown.R > 100, answer == 0);
    ASSERT_FALSE(DrawnBy.empty());
    EXPECT_EQ(DrawnBy[0], model->Objects[0]);
  }
  Y3dObjectComponent_RemoveAll(model->Objects[0]);
  Y3dObjectComponent_ClassDeactivate(cls);
}

} // namespace glsl_scene_test
