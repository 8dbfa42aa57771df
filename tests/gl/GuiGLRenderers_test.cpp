// Frames of the built-in GL renderers in a pbuffer of the X display: each
// renderer clears to its background, leaves the renderer idle with its
// queues cleared, calls the draw callbacks with the frame's change words,
// turns on the GL lights of the shaded styles only, sets the line width
// and the level-of-detail scale, and draws a camera background image
// centred and cut; and the shaded renderer draws opaque meshes before it
// blends transparent ones over them.
#include "GLContext.h"

#include "scene/MeshTest.h"
#include "scene/SceneTest.h"

#include <math.h>

#include <memory>
#include <vector>

#include "gl/GLRenderersInternal.h"
#include "y3d/Component.h"
#include "y3d/Material.h"
#include "y3d/Shader.h"
#include "ygl/GLMaterial.h"
#include "yimage/Image.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "yapp/Prefs.h"
#include "ygl/Display.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPUContext.h"
#include "ygl/Window.h"
#include "xy/Widget.h"

namespace gui_gl_renderers_test {

using namespace gltest;

const int kSize = 64;

struct Frame {
  std::vector<int32_t> Reasons;
  std::vector<uint32_t> SceneChanges;
};

void _Record(YObject *, void *user, void *extra)
{
  auto *frame = (Frame *)user;
  auto *data = (const Y3dDrawCallbackData *)extra;
  frame->Reasons.push_back(data->Reason);
  frame->SceneChanges.push_back(data->SceneChanges);
}

class GuiGLRenderers : public ::testing::Test {
protected:
  Y3dGPUContext Context;
  Y3dpWindow *Window = nullptr;
  Y3dScene *Scene = nullptr;
  Y3dModel *CameraModel = nullptr;
  Y3dCamera *Camera = nullptr;
  YChangeCallback Callbacks[2];
  Frame Seen;
  bool Pushed = false;

  void SetUp() override
  {
    if (!MakeGLCurrent())
      GTEST_SKIP() << "no GL context";
    YpGL_InitExtensions();
    // The context is shared with the other suites: its state is put back.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
      glMatrixMode(mode);
      glPushMatrix();
    }
    Pushed = true;
    // The pbuffer has a depth buffer.
    Y3dGL_ZBufferOK = 1;
    Y3dGPUContext_Init(&Context);
    Context.API = YpAPI_OpenGL;
    Context.GLXContext = glXGetCurrentContext();
    Window = Y3dpWindow_NewForDrawable("frame", &Context, glXGetCurrentDrawable(), kSize, kSize);
    ASSERT_NE(Window, nullptr);
    Y3dRenderer_ClassesFree();
    Y3dGL_GLRenderersRegister();
    Scene = Y3dScene_New("frame");
    CameraModel = (Y3dModel *)YObject_New(&Y3dModel_class);
    CameraModel->Node.Header.RefCnt = 1;
    Camera = (Y3dCamera *)YObject_New(&Y3dCamera_class.Core);
    Camera->Object.Header.RefCnt = 1;
    Camera->OpticsClass = &Y3dOpticsPerspective_class;
    Camera->FOV = 60;
    Camera->ZNr = 0.1f;
    Camera->ZFr = 100;
    Y3dMatrix_LoadIdentity(CameraModel->Node.GlobalMatrix);
    CameraModel->Node.GlobalMatrix[14] = 5;
    Callbacks[0] = {_Record, &Seen, 0x20};
    Callbacks[1] = {_Record, &Seen, 0x20};
    Y3dp_DrawStartCallbacks = {&Callbacks[0], 1, 1};
    Y3dp_DrawEndCallbacks = {&Callbacks[1], 1, 1};
  }
  void TearDown() override
  {
    if (Pushed) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glPopMatrix();
      }
      glPopClientAttrib();
      glPopAttrib();
    }
    Y3dp_DrawStartCallbacks = {nullptr, 0, 0};
    Y3dp_DrawEndCallbacks = {nullptr, 0, 0};
    if (Camera)
      _Y_Delete(&Camera->Object.Header);
    if (CameraModel)
      _Y_Delete(&CameraModel->Node.Header);
    if (Scene)
      Y3dScene_Free(Scene);
    Y3dGL_GLRenderersUnregister();
    Y3dRenderer_ClassesFree();
    if (Window)
      _Y_Delete(&Window->Window.Header);
  }

  // A renderer of the class with one positional light, no super-sampling
  // and the background colour given.
  Y3dRenderer *New(Y3dRendererClass *cls, const float background[4])
  {
    Y3dRenderer *r = Y3dRenderer_New(cls);
    r->Header.RefCnt++;
    r->ImageSpecs.Width = r->ImageSpecs.Height = kSize;
    r->GPUAA.SSAA = 1;
    for (int i = 0; i < 4; i++)
      r->BGColor[i] = background[i];
    r->PointLights = (Y3dPointLight *)calloc(1, sizeof(Y3dPointLight));
    r->PointLights_Count = r->PointLights_CountAllocated = 1;
    r->PointLights[0].Type = 1;
    r->PointLights[0].Color[0] = 1;
    // No light change: the frame keeps the light given here.
    r->InWork.SceneFlags = 0x1;
    r->InWork.RendererFlags = 0;
    return r;
  }

  std::vector<uint8_t> ReadBack()
  {
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
};

TEST_F(GuiGLRenderers, EveryRendererDrawsItsFrame)
{
  Y3dp_Prefs.LineWidth = 1.5f;
  const float background[4] = {0.25f, 0.5f, 0.75f, 1};
  for (int64_t i = 0; i < Y3d_BuiltInRendererClasses_Count; i++) {
    Y3dRendererClass *cls = Y3d_BuiltInRendererClasses[i];
    SCOPED_TRACE(cls->Core.Name);
    Y3dRenderer *r = New(cls, background);
    Seen = Frame{};
    glEnable(GL_LIGHT0);
    r->InWork.SceneFlags = 0x21; // a light change, and the lights refreshed from the scene
    EXPECT_EQ(cls->RenderFrame(Window, r, Scene, Camera, CameraModel, nullptr), -70);
    const std::vector<uint8_t> pixels = ReadBack();
    int wrong = 0;
    for (size_t p = 0; p < pixels.size(); p += 4)
      wrong += abs(pixels[p] - 64) > 2 || abs(pixels[p + 1] - 128) > 2 ||
               abs(pixels[p + 2] - 191) > 2;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(r->Camera, Camera);
    EXPECT_EQ(r->CameraModel, CameraModel);
    EXPECT_EQ(r->State.load() & 0x2f, 0x20);
    EXPECT_EQ(r->InWork.SceneFlags, 0u);
    EXPECT_EQ(Seen.Reasons, (std::vector<int32_t>{30, 31}));
    EXPECT_EQ(Seen.SceneChanges, (std::vector<uint32_t>{0x21, 0x21}));
    // The scene has no lights: the table is gone, and the shaded styles
    // turn every GL light off.
    EXPECT_EQ(((Y3dGLRenderer *)r)->GLLights_Count, 0);
    EXPECT_EQ(glIsEnabled(GL_LIGHT0), (r->DrawingMode & 0x20) ? GL_FALSE : GL_TRUE);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 1.5f);
    EXPECT_NEAR(r->LODScale, kSize * tan(M_PI / 6), 1e-3);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), (r->DrawingMode & 0x04) ? GL_TRUE : GL_FALSE);
    _Y_Delete(&r->Header);
  }
}

TEST_F(GuiGLRenderers, ShadedStylesTurnOnTheirLightsOnly)
{
  const float background[4] = {0, 0, 0, 1};
  for (int64_t i = 0; i < Y3d_BuiltInRendererClasses_Count; i++) {
    Y3dRendererClass *cls = Y3d_BuiltInRendererClasses[i];
    SCOPED_TRACE(cls->Core.Name);
    Y3dRenderer *r = New(cls, background);
    for (int l = 0; l < YpGL_MAX_LIGHTS; l++)
      glDisable((GLenum)(GL_LIGHT0 + l));
    cls->RenderFrame(Window, r, Scene, Camera, CameraModel, nullptr);
    const bool shaded = (r->DrawingMode & 0x20) != 0;
    EXPECT_EQ(glIsEnabled(GL_LIGHT0), shaded ? GL_TRUE : GL_FALSE);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_EQ(((Y3dGLRenderer *)r)->GLLights_Count, 1);
    if (shaded) {
      GLfloat ambient[4], cutoff = 0;
      glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
      glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
      EXPECT_EQ(ambient[0], 1);
      EXPECT_EQ(cutoff, 180);
    }
    _Y_Delete(&r->Header);
  }
}

TEST_F(GuiGLRenderers, MoreLightsThanGLHasBecomeAsManyGLLights)
{
  const float background[4] = {0, 0, 0, 1};
  Y3dRenderer *r = New(Y3dShadedSolidRenderer_class, background);
  const int64_t n = YpGL_MAX_LIGHTS + 2;
  r->PointLights = (Y3dPointLight *)realloc(r->PointLights, (size_t)n * sizeof(Y3dPointLight));
  for (int64_t i = 0; i < n; i++) {
    r->PointLights[i] = Y3dPointLight{};
    r->PointLights[i].Type = 2;
    r->PointLights[i].SpotAngle = 20;
    r->PointLights[i].SpotPenumbraAngle = 10;
  }
  r->PointLights_Count = r->PointLights_CountAllocated = n;
  Y3dShadedSolidRenderer_class->RenderFrame(Window, r, Scene, Camera, CameraModel, nullptr);
  EXPECT_EQ(((Y3dGLRenderer *)r)->GLLights_Count, n);
  for (int l = 0; l < YpGL_MAX_LIGHTS; l++) {
    EXPECT_TRUE(glIsEnabled((GLenum)(GL_LIGHT0 + l))) << l;
    GLfloat cutoff = 0;
    glGetLightfv((GLenum)(GL_LIGHT0 + l), GL_SPOT_CUTOFF, &cutoff);
    EXPECT_EQ(cutoff, 30) << l;
  }
  EXPECT_EQ(Y3dRenderer_GLDefineLights(r), YpGL_MAX_LIGHTS);
  _Y_Delete(&r->Header);
}

struct ShadowHooks {
  Y3dShadowMap Map{};
  int Made = 0, Updated = 0, Passes = 0;
  Y3dPointLight *UpdatedLight = nullptr;
};
ShadowHooks *_Hooks = nullptr;

Y3dShadowMap *_NewMap()
{
  _Hooks->Made++;
  return &_Hooks->Map;
}

void _UpdateMap(Y3dWindow *, Y3dRenderer *, Y3dScene *, Y3dPointLight *light)
{
  _Hooks->Updated++;
  _Hooks->UpdatedLight = light;
  _Hooks->Map.Valid = 1;
}

void _ShadowPass(Y3dWindow *, Y3dScene *, Y3dRenderer *, Y3dDrawContext *, uint32_t,
                 Y3dPointLight *, const float *, uint8_t)
{
  _Hooks->Passes++;
}

// The hooks unset and the shadow maps they made forgotten.
void _ClearShadowHooks()
{
  Y3dShadowMap_New = nullptr;
  Y3dShadowMap_Update = nullptr;
  Y3d_DrawShadowPass = nullptr;
  free(Y3d_ShadowMaps);
  Y3d_ShadowMaps = nullptr;
  Y3d_ShadowMaps_Count = 0;
  _Hooks = nullptr;
}

// A shadowed renderer makes the first map once, puts it in its first
// light, brings it up to date when the shape of the scene changed, and
// draws the scene through the shadow pass.
TEST_F(GuiGLRenderers, ShadowMapsAreMadeOnceAndRenewedAfterShapeChanges)
{
  ShadowHooks hooks;
  _Hooks = &hooks;
  Y3dShadowMap_New = _NewMap;
  Y3dShadowMap_Update = _UpdateMap;
  Y3d_DrawShadowPass = _ShadowPass;
  const float background[4] = {0, 0, 0, 1};
  Y3dRenderer *r = New(Y3dShadedSolidRenderer_class, background);
  const uint32_t changes[] = {0x1, 0x1, 0x8000};
  const int updates[] = {1, 1, 2};
  for (int frame = 0; frame < 3; frame++) {
    r->InWork.SceneFlags = changes[frame];
    Y3dShadedSolidRenderer_class->RenderFrame(Window, r, Scene, Camera, CameraModel, nullptr);
    EXPECT_EQ(hooks.Made, 1) << frame;
    EXPECT_EQ(hooks.Updated, updates[frame]) << frame;
    EXPECT_EQ(hooks.Passes, frame + 1) << frame;
  }
  EXPECT_EQ(hooks.UpdatedLight, &r->PointLights[0]);
  EXPECT_EQ(r->PointLights[0].RendererData, &hooks.Map);
  // Without shadows the scene is drawn as usual.
  r->Shadows = 0;
  Y3dShadedSolidRenderer_class->RenderFrame(Window, r, Scene, Camera, CameraModel, nullptr);
  EXPECT_EQ(hooks.Passes, 3);
  _ClearShadowHooks();
  _Y_Delete(&r->Header);
}

// The shadow pass stands for the scene: it is drawn once per eye of the
// window's split, once for an orthographic camera whatever the split, and
// not at all for a split the renderers do not know.
TEST_F(GuiGLRenderers, ScenesAreDrawnOncePerEye)
{
  ShadowHooks hooks;
  hooks.Map.Valid = 1;
  _Hooks = &hooks;
  Y3dShadowMap_New = _NewMap;
  Y3d_DrawShadowPass = _ShadowPass;
  const float background[4] = {0, 0, 0, 1};
  Y3dRenderer *r = New(Y3dShadedSolidRenderer_class, background);
  const struct {
    uint8_t Split;
    YClass *Optics;
    int Scenes;
  } cases[] = {
    {0, &Y3dOpticsPerspective_class, 1},  {1, &Y3dOpticsPerspective_class, 2},
    {2, &Y3dOpticsPerspective_class, 2},  {3, &Y3dOpticsPerspective_class, 2},
    {5, &Y3dOpticsPerspective_class, 0},  {3, &Y3dOpticsOrthographic_class, 1},
    {0, &Y3dOpticsFishEye_class, 0},
  };
  Camera->Mag[0] = Camera->Mag[1] = 1;
  Camera->EyeDistance = 0.2f;
  for (const auto &c : cases) {
    Window->Window.StereoMode = c.Split;
    Camera->OpticsClass = c.Optics;
    hooks.Passes = 0;
    Y3dShadedSolidRenderer_class->RenderFrame(Window, r, Scene, Camera, CameraModel, nullptr);
    EXPECT_EQ(hooks.Passes, c.Scenes) << (int)c.Split << " " << c.Optics->Name;
  }
  Window->Window.StereoMode = 0;
  _ClearShadowHooks();
  _Y_Delete(&r->Header);
  while (glGetError() != GL_NO_ERROR) {
  }
}

// Four samples draw into the shared frame buffer at twice the size and
// present it in the window; the grid pass, last to set it, leaves lines
// twice as wide.
TEST_F(GuiGLRenderers, SuperSampledFramesGoThroughTheSharedBuffer)
{
  Y3dp_Prefs.LineWidth = 1.5f;
  const float background[4] = {1, 0.5f, 0, 1};
  Y3dRenderer *r = New(Y3dSolidRenderer_class, background);
  r->GPUAA.SSAA = 4;
  ASSERT_EQ(Y3dSolidRenderer_class->RenderFrame(Window, r, Scene, Camera, CameraModel, nullptr),
            -70);
  EXPECT_EQ(Y3dGL_SharedFBO0Last3DWindow, &Window->Window);
  EXPECT_EQ(Y3dGL_SharedFBO0->Width, 2 * kSize);
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_NEAR(width, 1.5 * 2, 1e-4);
  const std::vector<uint8_t> pixels = ReadBack();
  int wrong = 0;
  for (size_t p = 0; p < pixels.size(); p += 4)
    wrong += pixels[p] < 253 || abs(pixels[p + 1] - 128) > 2 || pixels[p + 2] > 2;
  EXPECT_EQ(wrong, 0);
  _Y_Delete(&r->Header);
}

// An orthographic camera: half extents 1/Mag and (1/Mag)/aspect, no
// level-of-detail scale.
TEST_F(GuiGLRenderers, OrthographicCamerasUseTheFirstMagnification)
{
  const float background[4] = {0, 0, 0, 1};
  Y3dRenderer *r = New(Y3dWireframeRenderer_class, background);
  Camera->OpticsClass = &Y3dOpticsOrthographic_class;
  Camera->Mag[0] = 2;
  Camera->Mag[1] = 5;
  Window->Window.Aspect = 2;
  r->LODScale = 7;
  Y3dWireframeRenderer_class->RenderFrame(Window, r, Scene, Camera, CameraModel, nullptr);
  const float *p = Camera->ProjectionMatrix;
  EXPECT_FLOAT_EQ(p[0], 1 / 0.5f);
  EXPECT_FLOAT_EQ(p[5], 1 / 0.25f);
  EXPECT_FLOAT_EQ(p[10], -2 / (100 - 0.1f));
  EXPECT_FLOAT_EQ(p[14], -(100 + 0.1f) / (100 - 0.1f));
  EXPECT_FLOAT_EQ(p[12], 0);
  EXPECT_FLOAT_EQ(p[13], 0);
  EXPECT_EQ(r->LODScale, 0);
  GLfloat loaded[16];
  glGetFloatv(GL_PROJECTION_MATRIX, loaded);
  EXPECT_FLOAT_EQ(loaded[0], 2);
  _Y_Delete(&r->Header);
}

// A picture of ten columns (red 0, 20, .. 180) shown 6 pixels wide: the
// scaled picture is centred, so its first two columns are cut off and the
// rest of each row starts at the left edge.
TEST_F(GuiGLRenderers, BackgroundImageIsCentredAndCut)
{
  if (!Y3dBackgroundImageNodeComponent_class) {
    Y3dNodeComponentClass description = Y3dBackgroundImageNodeComponent_classdesc;
    Y3dBackgroundImageNodeComponent_class = Y3dNodeComponent_ClassRegister(&description);
  }
  ASSERT_NE(Y3dBackgroundImageNodeComponent_class, nullptr);
  auto *c = (Y3dBackgroundImageNodeComponent *)Y3dNodeComponent_ByClass(
      &CameraModel->Node, Y3dBackgroundImageNodeComponent_class, 1);
  ASSERT_NE(c, nullptr);
  YpImage *image = YpImage_New(10, 4, YpPIXEL_RGBA, 4, 3, 1);
  uint8_t *p = image->PixelBuffers[0]->Data;
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 10; x++, p += 4)
      p[0] = (uint8_t)(20 * x), p[1] = 0, p[2] = 0, p[3] = 255;
  c->Image = image;
  c->ImageSizeX = 6;
  c->ImageSizeY = 4;
  Y3dRendererSet set{};
  Window->RendererSet = &set;

  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  _GL_DrawBackgroundImage(&Window->Window, CameraModel, 1);
  const std::vector<uint8_t> pixels = ReadBack();
  Window->RendererSet = nullptr;
  ASSERT_NE(set.Held, nullptr);
  EXPECT_EQ(((YpImage *)set.Held)->Width, 10);
  _Y_Delete(set.Held);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 8; x++) {
      const uint8_t *q = &pixels[(size_t)(y * kSize + x) * 4];
      EXPECT_NEAR(q[0], 20 * (x + 2), 2) << x << "," << y;
      EXPECT_EQ(q[2], 0) << x << "," << y;
    }
  // The rows keep the rest of their pixels (the window cuts them on the
  // right); beside and above them the frame is untouched.
  EXPECT_EQ(pixels[(size_t)(0 * kSize + 8) * 4 + 2], 255);
  EXPECT_EQ(pixels[(size_t)(4 * kSize + 0) * 4 + 2], 255);
}

// A quad one unit wide across the view axis at depth z in an unlit
// material of the colour. A transparent one blends its premultiplied colour
// (one, one minus source alpha) and leaves the depth buffer alone, as glass
// does.
struct Quad {
  mesh_test::TestMesh Mesh;
  Y3dModel *Model = scene_test::NewModel("Quad");

  Quad(float z, const float rgb[3], float transparency)
  {
    Mesh.Points({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    Y3dPolyGroup *group = Mesh.Group({{0, 1, 2}, {0, 2, 3}});
    group->Visible = 1;
    Y3dMaterial *material = Y3dMaterial_New(Y3dUnlitShader_class);
    material->Header.RefCnt = 1;
    auto *unlit = (Y3dUnlitShader *)material->Shader;
    unlit->Diffuse.R = rgb[0], unlit->Diffuse.G = rgb[1], unlit->Diffuse.B = rgb[2];
    Y3dShader *shader = &unlit->Base;
    shader->Emission.R = shader->Emission.G = shader->Emission.B = 0;
    shader->Transparent.R = shader->Transparent.G = shader->Transparent.B = 1;
    shader->Transparency = transparency;
    if (transparency > 0) {
      shader->SummaryFlags |= Y3DSHADER_TRANSPARENT;
      material->DrawState.BlendSrcFactor = 1;
      material->DrawState.BlendDstFactor = 3;
      material->DrawState.DepthWrite = 0;
    }
    Y3dMaterial_GLConvert(material);
    group->Material = material; // the poly group holds it from here
    Y3dModel_AppendObject(Model, &Mesh.M->VertexGeometry.Geometry.Object);
    Y3dMatrix_LoadIdentity(Model->Node.GlobalMatrix);
    Model->Node.GlobalMatrix[14] = z;
    Model->Node.Determinant = 1;
    Model->Node.Visible = 1;
  }
  ~Quad() { scene_test::FreeTree(&Model->Node, {Model}); }
};

// The shaded renderer with transparency draws every opaque quad first and
// then blends the transparent ones over them, whatever their order in the
// scene: glass in front of a quad shows the blend, glass behind it is
// hidden. A transparency below 1e-6 counts as opaque, 1e-6 itself as
// transparent. Without transparency the scene is drawn once, unblended.
TEST_F(GuiGLRenderers, TransparentMeshesAreBlendedOverTheOpaqueOnes)
{
  scene_test::Printed([] { Y3d_AddBuiltInShaders(); });
  const float red[3] = {1, 0, 0}, green[3] = {0, 1, 0}, blue[3] = {0, 0, 1};
  struct Layer {
    float Z;
    const float *Colour;
    float Transparency;
  };
  const struct {
    const char *What;
    uint8_t Transparency;
    std::vector<Layer> Layers; // in scene order
    int Expected[3];
  } cases[] = {
      {"glass in front, first in the scene", 1, {{1, red, 0.25f}, {0, green, 0}}, {191, 64, 0}},
      {"glass in front, last in the scene", 1, {{0, green, 0}, {1, red, 0.25f}}, {191, 64, 0}},
      {"glass behind", 1, {{-1, red, 0.25f}, {0, green, 0}}, {0, 255, 0}},
      {"glass over transparency 0", 1, {{1, red, 0.25f}, {0.5f, blue, 0}}, {191, 0, 64}},
      {"glass over transparency 0.5e-6", 1, {{1, red, 0.25f}, {0.5f, blue, 0.5e-6f}}, {191, 0, 64}},
      // Drawn in the transparent pass after the glass, over it.
      {"glass over transparency 1e-6", 1, {{1, red, 0.25f}, {0.5f, blue, 1e-6f}}, {0, 0, 255}},
      {"transparency off", 0, {{0, green, 0}, {1, red, 0.25f}}, {191, 0, 0}},
  };
  const float background[4] = {0, 0, 0, 1};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<std::unique_ptr<Quad>> quads;
    for (const Layer &l : c.Layers) {
      quads.push_back(std::make_unique<Quad>(l.Z, l.Colour, l.Transparency));
      ASSERT_TRUE(Y3dScene_NodeHrcAdd(Scene, &quads.back()->Model->Node, 0));
    }
    Y3dRenderer *r = New(Y3dShadedSolidRenderer_class, background);
    r->Transparency = c.Transparency;
    Y3dShadedSolidRenderer_class->RenderFrame(Window, r, Scene, Camera, CameraModel, nullptr);
    const std::vector<uint8_t> pixels = ReadBack();
    const uint8_t *centre = &pixels[(size_t)(kSize / 2 * kSize + kSize / 2) * 4];
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(centre[k], c.Expected[k], 2) << "channel " << k;
    for (const auto &q : quads)
      Y3dScene_NodeHrcRemove(Scene, &q->Model->Node, nullptr, 0);
    _Y_Delete(&r->Header);
  }
  scene_test::Printed([] { Y3dShader_ClassesFree(); });
}

// A green quad over the middle half of the view in each renderer: the
// solid styles fill it in its colour, the wire styles leave the middle to
// the background (their edges come with the mesh components), and every
// style leaves the corners to the background.
TEST_F(GuiGLRenderers, EachRendererDrawsASmallScene)
{
  scene_test::Printed([] { Y3d_AddBuiltInShaders(); });
  const float green[3] = {0, 1, 0};
  const float background[4] = {0.25f, 0.5f, 0.75f, 1};
  const int bg[3] = {64, 128, 191};
  // Freed before the shader classes its material's shader belongs to.
  auto owned = std::make_unique<Quad>(0, green, 0);
  Quad &quad = *owned;
  ASSERT_TRUE(Y3dScene_NodeHrcAdd(Scene, &quad.Model->Node, 0));
  GLint alphaBits = 0;
  glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
  for (int64_t i = 0; i < Y3d_BuiltInRendererClasses_Count; i++) {
    Y3dRendererClass *cls = Y3d_BuiltInRendererClasses[i];
    SCOPED_TRACE(cls->Core.Name);
    Y3dRenderer *r = New(cls, background);
    cls->RenderFrame(Window, r, Scene, Camera, CameraModel, nullptr);
    const std::vector<uint8_t> pixels = ReadBack();
    const uint8_t *centre = &pixels[(size_t)(kSize / 2 * kSize + kSize / 2) * 4];
    const uint8_t *corner = &pixels[(size_t)(4 * kSize + 4) * 4];
    const std::string name = cls->Core.Name;
    const bool solid = name == "Solid" || name == "Shaded solid";
    for (int k = 0; k < 3; k++) {
      EXPECT_NEAR(corner[k], bg[k], 2) << "corner channel " << k;
      EXPECT_NEAR(centre[k], solid ? (int)(255 * green[k]) : bg[k], 2) << "centre channel " << k;
    }
    // Hidden line fills the quad in the background colour at alpha 0, so
    // that it hides what lies behind it.
    if (alphaBits > 0) {
      EXPECT_EQ(centre[3], name == "Hidden line" ? 0 : 255);
    }
    _Y_Delete(&r->Header);
  }
  Y3dScene_NodeHrcRemove(Scene, &quad.Model->Node, nullptr, 0);
  owned.reset();
  scene_test::Printed([] { Y3dShader_ClassesFree(); });
}

} // namespace gui_gl_renderers_test
