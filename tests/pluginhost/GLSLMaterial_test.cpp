// The GLSL renderer's material programs, with the plug-in loaded and the test
// code generator filling the hooks: building variants, the uniforms a bind
// sets and the texture units it takes, read back from GL, the release of
// shared program stages and of a shader class's variants, and the dump-file
// names made from scene names.
#include "gl/GLContext.h"
#include "pluginhost/GLSLTestGenerator.h"
#include "pluginhost/PluginHost.h"

#include "plugins/glslrenderer/GLSLMaterial.h"
#include "scene/MapperTest.h"
#include "scene/SceneTest.h"
#include "y3d/Mesh.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLTexture.h"
#include "ygl/GPUContext.h"
#include "yapp/Prefs.h"

#include <math.h>
#include <stddef.h>
#include <unistd.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace glsl_material_test {

using BindFunc = Y3dShaderVariant *(*)(Y3dMaterial *, Y3dRenderer *, void *, Y3dScene *,
                                       YObject *, Y3dObject *, YObject *);
using UnbindFunc = void (*)(Y3dMaterial *, Y3dShaderVariant *, Y3dRenderer *, void *);

// An undeclared identifier makes the stage fail in the compiler by itself, so no link is reached.
const char *const BadVertex = "#version 120\nvoid main() { gl_Position = undefined; }\n";
const char *const BadFragment = "#version 120\nvoid main() { gl_FragColor = nothing; }\n";
// Compiles, but the fragment stage reads a varying the vertex stage never writes
// with another type: the link fails.
const char *const MismatchedVertex = R"(#version 120
varying vec3 VF_Position;
varying float VF_Normal;
void main() { VF_Position = gl_Vertex.xyz; VF_Normal = 1.0; gl_Position = gl_Vertex; }
)";
// Both varyings enter with weight zero: they stay part of the interface to the vertex stage, while
// the colour written is exactly FgU_Diffuse. VF_Normal is a vec3 here, which is what clashes with
// the float in MismatchedVertex.
const char *const PlainFragment = R"(#version 120
varying vec3 VF_Position;
varying vec3 VF_Normal;
uniform vec3 FgU_Diffuse;
void main() { gl_FragColor = vec4(FgU_Diffuse + VF_Normal * 0.0 + VF_Position * 0.0, 1.0); }
)";

// Holds one material, point set, model, renderer and GPU context for the tests to bind with. SetUp
// changes state that outlives a test, namely the unit limit and the renderer class's target, so it
// keeps the old values and TearDown puts them back.
class GuiGLSLMaterial : public pluginhost::GuiPluginTest {
protected:
  GuiGLSLMaterial() : GuiPluginTest("GuiGLSLMaterial", "GLSL", "glslrenderer") {}
  void SetUp() override
  {
    // The class pointer doubles as a "done already" mark, so a later test in the same process does
    // not add the built-in shaders again.
    if (!Y3dLambertShader_class)
      Y3d_AddBuiltInShaders();
    GuiPluginTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // asked for before going on here.
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(gltest::MakeGLCurrent());
    keptUnits = YpGL_MAX_TEXTURE_UNITS;
    // A fixed limit makes the unit numbers and the loop over the units independent of the
    // machine's driver.
    YpGL_MAX_TEXTURE_UNITS = 8;
    cls = Y3dRenderer_ClassByName("GLSL");
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->ClassData, nullptr);
    // This points into the class's own data, not at a copy, so the prefixes and names written
    // below are what the plug-in sees. The copy for TearDown must be taken before the first write.
    target = (Y3dSLTarget *)cls->ClassData;
    // The first frame fills the target; the tests name what it would.
    keptTarget = *target;
    target->VertexAttributePrefix = "VtA_";
    target->VertexUniformPrefix = "VtU_";
    target->FragmentUniformPrefix = "FgU_";
    target->NamedAttributes = 1;
    target->BuiltinVertex = "gl_Vertex";
    target->BuiltinNormal = "gl_Normal";
    target->BuiltinColor = "gl_Color";
    target->BuiltinModelViewProjection = "gl_ModelViewProjectionMatrix";
    target->BuiltinTexCoord = "gl_MultiTexCoord";
    // The step through void (*)(void) keeps the compiler's function-cast warning quiet. BindFunc
    // and UnbindFunc must match the real signatures, since a call through a wrong function type is
    // undefined.
    bind = (BindFunc)(void (*)(void))cls->BindMaterial;
    unbind = (UnbindFunc)(void (*)(void))cls->UnbindMaterial;
    renderer = Y3dRenderer_New(cls);
    ASSERT_NE(renderer, nullptr);
    gpu = (Y3dPGPURenderer *)renderer;
    // A scale of 1 leaves the ambient and emission colours as the shader has them; the uniform
    // test sets 0.25 to see the scaling.
    gpu->AmbientPassScale = 1;
    material = Y3dMaterial_New(Y3dLambertShader_class);
    material->Header.RefCnt = 1;
    // The name turns up again in the log text "[Lambert:Red]" that the vertex uniform test looks
    // for.
    YObject_SetName(&material->Header, strdup("Red"), 0);
    points = (Y3dPointSet *)scene_test::NewObject(&Y3dPointSet_class);
    points->VertexGeometry.Geometry.ReceivesShadows = 1;
    model = (Y3dModel *)YObject_New(&Y3dModel_class);
    model->Node.Header.RefCnt = 1;
    Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
    Y3dMatrix_LoadIdentity(model->Node.NormalMatrix);
    context = Y3dGLContext_New();
  }
  // Each object is checked for null because a failed ASSERT may have ended SetUp before it was
  // made. A test that releases one of them itself must null the field, as the texture test does
  // with the material.
  void TearDown() override
  {
    glsltest::Uninstall();
    if (map.Texture)
      glDeleteTextures(1, &map.Texture);
    if (context)
      Y3dGPUContext_Free(context);
    if (material)
      scene_test::Release(material);
    if (points)
      scene_test::Release(points);
    if (model)
      scene_test::Release(model);
    if (renderer) {
      // The light array comes from calloc in AddLight. The pointer and both counts are cleared
      // before the renderer goes, so that its release finds no freed array.
      free(renderer->PointLights);
      renderer->PointLights = nullptr;
      renderer->PointLights_Count = renderer->PointLights_CountAllocated = 0;
      scene_test::Release(renderer);
    }
    if (target)
      *target = keptTarget;
    YpGL_MAX_TEXTURE_UNITS = keptUnits;
    GuiPluginTest::TearDown();
  }

  Y3dShaderClassRendererBinding *Binding()
  {
    return Y3dShader_ClassGetRendererBinding(Y3dLambertShader_class, &cls->Core);
  }
  // Binds for the plain points, with no scene and no polygon group; a test that needs a mesh and a
  // group calls bind itself. The variant returned is null when the build failed.
  Y3dShaderVariant *Bind()
  {
    return bind(material, renderer, context, nullptr, &model->Node.Header,
                &points->VertexGeometry.Geometry.Object, nullptr);
  }
  // Gives the renderer a single zeroed light and returns a reference into its array, so later
  // changes to the light are seen by the next bind. Call it once per test: it overwrites the array
  // pointer without freeing an earlier array.
  Y3dPointLight &AddLight()
  {
    renderer->PointLights = (Y3dPointLight *)calloc(1, sizeof(Y3dPointLight));
    renderer->PointLights_Count = renderer->PointLights_CountAllocated = 1;
    return renderer->PointLights[0];
  }
  // A light at half shadow brightness with the fixture's shadow map.
  Y3dPointLight &AddShadowedLight()
  {
    Y3dPointLight &light = AddLight();
    light.ShadowBrightness = 0.5f;
    glGenTextures(1, &map.Texture);
    Y3dMatrix_LoadIdentity(map.ProjectionMatrix);
    // The light keeps a bare pointer to the map, which is why the map is a fixture member and not
    // a local.
    light.RendererData = &map;
    renderer->Shadows = 1;
    return light;
  }
  static GLint Current()
  {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
  }
  // Reads a float uniform of up to four components; a matrix would write past the array. The -7
  // filler stays in components the uniform does not have, and in the whole result when the name
  // has no location, which also fails the test.
  static std::array<float, 4> Uniform(GLuint program, const char *name)
  {
    std::array<float, 4> v = {-7, -7, -7, -7};
    const GLint location = glGetUniformLocation(program, name);
    EXPECT_GE(location, 0) << name;
    if (location >= 0)
      glGetUniformfv(program, location, v.data());
    return v;
  }

  int32_t keptUnits = 0;
  Y3dRendererClass *cls = nullptr;
  Y3dSLTarget *target = nullptr;
  Y3dSLTarget keptTarget = {};
  BindFunc bind = nullptr;
  UnbindFunc unbind = nullptr;
  Y3dRenderer *renderer = nullptr;
  Y3dPGPURenderer *gpu = nullptr;
  Y3dMaterial *material = nullptr;
  Y3dPointSet *points = nullptr;
  Y3dModel *model = nullptr;
  Y3dGPUContext *context = nullptr;
  Y3dShadowMap map = {};
};

TEST_F(GuiGLSLMaterial, WithoutTheGeneratorABindLogsAndReturnsNull)
{
  // No generator has been installed at this point, so the bind has nothing to build a variant
  // from.
  EXPECT_EQ(Bind(), nullptr);
  EXPECT_NE(Binding()->TermFlags & Y3DBINDING_BIT12, 0);
  // The mask keeps the low twelve bits, which must read exactly 0x22 whatever is set above them.
  EXPECT_EQ(Binding()->TermFlags & 0xfff, 0x22);
}

// Binds every case twice: the first bind builds and, on failure, prints; the second must give the
// same answer from the stored state. A failed variant thus stays in the binding's list and is not
// compiled again at each draw.
TEST_F(GuiGLSLMaterial, BuildStatesAreFinalUnlessGenerated)
{
  const struct {
    const char *Name, *Vertex, *Fragment;
    int32_t State;
  } cases[] = {
    {"good", glsltest::LambertVertex, PlainFragment, Y3DVARIANT_READY},
    {"bad vertex", BadVertex, PlainFragment, Y3DVARIANT_COMPILE_FAILED},
    {"bad fragment", glsltest::LambertVertex, BadFragment, Y3DVARIANT_COMPILE_FAILED},
    {"unlinkable", MismatchedVertex, PlainFragment, Y3DVARIANT_LINK_FAILED},
  };
  for (const auto &c : cases) {
    glsltest::VariantSetup setup;
    setup.Texts = {c.Vertex, c.Fragment};
    glsltest::Install(setup);
    std::string out = scene_test::Printed([&] {
      Y3dShaderVariant *v = Bind();
      EXPECT_EQ(v != nullptr, c.State == Y3DVARIANT_READY) << c.Name;
    });
    // RendererSpace[0] holds the array of variant pointers and RendererSpace[1] its count, stored
    // as a pointer value. Count minus one is the newest entry, so the variant is found here even
    // when the bind returned null; with a count of 1 that is index 0.
    Y3dShaderVariant *made = Binding() ? ((Y3dShaderVariant **)Binding()->RendererSpace[0])
                                             [(int64_t)Binding()->RendererSpace[1] - 1]
                                       : nullptr;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->State, c.State) << c.Name;
    // A program that failed to link is not kept either: Program is nonzero only in the ready
    // state.
    EXPECT_EQ(made->Program != 0, c.State == Y3DVARIANT_READY) << c.Name;
    if (c.State == Y3DVARIANT_READY) {
      EXPECT_EQ(Current(), (GLint)made->Program);
    } else {
      EXPECT_FALSE(out.empty()) << c.Name;  // the log and the numbered source
    }
    // A second bind builds nothing: the same answer, no output, no new variant.
    out = scene_test::Printed([&] { EXPECT_EQ(Bind() != nullptr, c.State == 0) << c.Name; });
    EXPECT_EQ(made->State, c.State);
    if (c.State != Y3DVARIANT_READY) {
      EXPECT_TRUE(out.empty()) << c.Name << out;
    }
    // The count is still one after two binds, for the failed cases as well as the good one.
    EXPECT_EQ(glsltest::VariantsMade(), 1);
    // The unbind is also called with the failed variants, whose Program is 0.
    unbind(material, made, renderer, context);
  }
}

// What a bound variant draws: its program's colour, read back.
TEST_F(GuiGLSLMaterial, ABoundVariantDrawsWithItsProgram)
{
  auto *lambert = (Y3dLambertShader *)material->Shader;
  // The three values differ so that swapped channels would show. As bytes they are 0.25 * 255 =
  // 63.75, about 64, then 127.5, which may round either way, and exactly 255; hence the tolerance
  // of 1 on the first two below.
  lambert->Diffuse.R = 0.25f, lambert->Diffuse.G = 0.5f, lambert->Diffuse.B = 1;
  glsltest::VariantSetup setup;
  setup.Texts = {glsltest::LambertVertex, PlainFragment};
  glsltest::Install(setup);
  Y3dShaderVariant *v = Bind();
  ASSERT_NE(v, nullptr);
  // With both matrices at identity the quad from -1 to 1 fills the 256 by 256 viewport, so the
  // pixel read at (128, 128) lies well inside it. The clear to black makes a quad that was not
  // drawn fail the check.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, 256, 256);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBegin(GL_QUADS);
  glVertex3f(-1, -1, 0);
  glVertex3f(1, -1, 0);
  glVertex3f(1, 1, 0);
  glVertex3f(-1, 1, 0);
  glEnd();
  glFinish();
  uint8_t pixel[4] = {};
  glReadPixels(128, 128, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_NEAR(pixel[0], 64, 1);
  EXPECT_NEAR(pixel[1], 128, 1);
  EXPECT_EQ(pixel[2], 255);
  unbind(material, v, renderer, context);
}

// The vertex stage: the binding's vertex uniform parameters by their plain
// names (a missing one logged in the short form), and the eye's position in
// the model's space.
TEST_F(GuiGLSLMaterial, VertexUniformsAndTheEyeInTheModelsSpace)
{
  // The branch on Wave and the eye position is not taken with the values used here, but it makes
  // both uniforms count as used. A GLSL compiler may drop an unused uniform, and its location
  // would then be -1.
  const char *const vertex = R"(#version 120
uniform vec3 VtU_EyeLocalPosition;
uniform float Wave;
varying vec3 VF_Position;
varying vec3 VF_Normal;
void main()
{
  VF_Position = gl_Vertex.xyz;
  VF_Normal = gl_Normal;
  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
  if (Wave + VtU_EyeLocalPosition.x < -1.0e30)
    gl_Position = vec4(VtU_EyeLocalPosition, 1.0);
}
)";
  // Both records read a float at the start of Diffuse, so Wave must arrive as Diffuse.R, 0.375. No
  // uniform in the text above is called Missing.
  YResource uniforms[] = {
    {"Wave", YRESTYPE_FLOAT32, (int64_t)offsetof(Y3dLambertShader, Diffuse), 0, 0, 0, 0, nullptr,
     nullptr},
    {"Missing", YRESTYPE_FLOAT32, (int64_t)offsetof(Y3dLambertShader, Diffuse), 0, 0, 0, 0,
     nullptr, nullptr}};
  Y3dShaderClassRendererBinding *binding = Binding();
  // The first word takes the list and the second its length, again stored as a pointer value. The
  // list is a local array, so both words must be cleared before the test returns.
  binding->RendererWords[0] = uniforms, binding->RendererWords[1] = (void *)(intptr_t)2;
  ((Y3dLambertShader *)material->Shader)->Diffuse.R = 0.375f;
  auto *camera = (Y3dModel *)YObject_New(&Y3dModel_class);
  // The camera stands at (0, 0, 10) and the model at (1, 0, 0). Seen from the model, the eye is at
  // (0 - 1, 0, 10 - 0) = (-1, 0, 10), the values checked below.
  Y3dMatrix_LoadTranslation(camera->Node.GlobalMatrix, 0, 0, 10);
  renderer->CameraModel = camera;
  Y3dMatrix_LoadTranslation(model->Node.GlobalMatrix, 1, 0, 0);
  char *keptLog = Y3dp_Prefs.LogFileInUse;
  // mkstemp writes the final name into this array, so it cannot be a literal. Only the name is
  // wanted, and the descriptor is closed at once.
  char logPattern[] = "/tmp/glsllog.XXXXXX";
  close(mkstemp(logPattern));
  Y3dp_Prefs.LogFileInUse = logPattern;
  glsltest::VariantSetup setup;
  setup.Texts = {vertex, PlainFragment};
  glsltest::Install(setup);
  Y3dShaderVariant *v = Bind();
  // The log name and the uniform list go back before the first ASSERT, which would otherwise leave
  // shared state pointing at this function's locals.
  Y3dp_Prefs.LogFileInUse = keptLog;
  binding->RendererWords[0] = binding->RendererWords[1] = nullptr;
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->VertexProgram->UniformLocations_Count, 2);
  EXPECT_GE(v->VertexProgram->UniformLocations[0], 0);
  // The missing parameter keeps its place in the table as -1, so the indices still match the list
  // of records.
  EXPECT_EQ(v->VertexProgram->UniformLocations[1], -1);
  EXPECT_FLOAT_EQ(Uniform(v->Program, "Wave")[0], 0.375f);
  const auto eye = Uniform(v->Program, "VtU_EyeLocalPosition");
  EXPECT_FLOAT_EQ(eye[0], -1);
  EXPECT_FLOAT_EQ(eye[1], 0);
  EXPECT_FLOAT_EQ(eye[2], 10);
  std::ifstream log(logPattern);
  const std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("Material [Lambert:Red] : Unable to resolve VertexProgram uniform "
                      "parameter 'Missing'."),
            std::string::npos)
    << text;
  // The resolved parameter must not be reported along with the missing one.
  EXPECT_EQ(text.find("'Wave'"), std::string::npos) << text;
  unlink(logPattern);
  unbind(material, v, renderer, context);
}

// What a custom parameter's function was called with.
struct CustomCall {
  int Calls = 0;
  intptr_t Location = -1;
  void *Value = nullptr;
  int Mode = 0;
} customCall;

// The GL location arrives as a pointer-sized value and is turned back into a number, not followed
// as an address.
int64_t RecordCustomCall(void *, void *, void *location, void *value, int mode, uint32_t)
{
  customCall.Calls++;
  customCall.Location = (intptr_t)location;
  customCall.Value = value;
  customCall.Mode = mode;
  return 0;
}

// A parameter of a type without a uniform form is set by the function of a
// custom record only: another type's Count (here a text's length) is no
// function to call.
TEST_F(GuiGLSLMaterial, OnlyACustomParameterCallsItsFunction)
{
  const char *const vertex = R"(#version 120
uniform float Wave;
varying vec3 VF_Position;
varying vec3 VF_Normal;
void main()
{
  VF_Position = gl_Vertex.xyz;
  VF_Normal = gl_Normal;
  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
  if (Wave < -1.0e30)
    gl_Position = vec4(0.0);
}
)";
  const int64_t offset = (int64_t)offsetof(Y3dLambertShader, Diffuse);
  // The records share name and offset and differ in type and in the fifth value: a length of 64
  // for the string, a function's address for the custom one. Taking the 64 for a function would
  // jump to address 64, and a skipped custom record would leave the call count at 0.
  YResource uniforms[] = {
    {"Wave", YRESTYPE_STRING, offset, 0, 64, 0, 0, nullptr, nullptr},
    {"Wave", YRESTYPE_CUSTOM, offset, 0, (int64_t)(intptr_t)RecordCustomCall, 0, 0, nullptr,
     nullptr}};
  Y3dShaderClassRendererBinding *binding = Binding();
  binding->RendererWords[0] = uniforms, binding->RendererWords[1] = (void *)(intptr_t)2;
  customCall = {};
  glsltest::VariantSetup setup;
  setup.Texts = {vertex, PlainFragment};
  glsltest::Install(setup);
  Y3dShaderVariant *v = Bind();
  binding->RendererWords[0] = binding->RendererWords[1] = nullptr;
  ASSERT_NE(v, nullptr);
  ASSERT_GE(glGetUniformLocation(v->Program, "Wave"), 0);
  EXPECT_EQ(customCall.Calls, 1);
  EXPECT_EQ(customCall.Location, glGetUniformLocation(v->Program, "Wave"));
  // The function gets the address of the value inside the shader object, here that of Diffuse, and
  // not a copy of it.
  EXPECT_EQ(customCall.Value, (uint8_t *)material->Shader + offset);
  EXPECT_EQ(customCall.Mode, 8);
  unbind(material, v, renderer, context);
}

// Each built-in class builds; its parameters with a semantic are the
// renderer's own inputs and get no location, the others theirs.
TEST_F(GuiGLSLMaterial, EveryBuiltInClassBuildsAndResolvesItsParameters)
{
  glsltest::Install();
  // Resolved is the number of the class's parameters that end up with a location in the linked
  // program.
  const struct {
    Y3dShaderClass *Class;
    int Resolved;
  } cases[] = {{Y3dShader_ClassByName("Constant"), 2}, {Y3dLambertShader_class, 3},
               {Y3dPhongShader_class, 5}};
  for (const auto &c : cases) {
    ASSERT_NE(c.Class, nullptr);
    // The fixture's material is a Lambert one, so each class gets a material of its own, released
    // at the end of its round after the unbind that still needs it.
    Y3dMaterial *m = Y3dMaterial_New(c.Class);
    m->Header.RefCnt = 1;
    Y3dShaderVariant *v = bind(m, renderer, context, nullptr, &model->Node.Header,
                               &points->VertexGeometry.Geometry.Object, nullptr);
    ASSERT_NE(v, nullptr) << c.Class->Core.Name;
    EXPECT_EQ(v->State, Y3DVARIANT_READY);
    Y3dShaderClassRendererBinding *b = Y3dShader_ClassGetRendererBinding(c.Class, &cls->Core);
    int resolved = 0;
    for (int64_t j = 0; j < b->SLResources_Count; j++) {
      if (b->SLResources[j].Semantic) {
        EXPECT_EQ(v->ParameterLocations[j], -1) << b->SLResources[j].Name;
      }
      // The comparison adds one for any location from 0 up. Parameters with a semantic are at -1
      // and add nothing.
      resolved += v->ParameterLocations[j] >= 0;
    }
    EXPECT_EQ(resolved, c.Resolved) << c.Class->Core.Name;
    unbind(m, v, renderer, context);
    scene_test::Release(m);
  }
}

TEST_F(GuiGLSLMaterial, UniformsScaleAmbientAndEmissionAndTakeTheLightLocally)
{
  auto *lambert = (Y3dLambertShader *)material->Shader;
  lambert->Diffuse.R = 0.2f, lambert->Diffuse.G = 0.4f, lambert->Diffuse.B = 0.6f;
  lambert->Ambient.R = 1, lambert->Ambient.G = 0.5f, lambert->Ambient.B = 0;
  material->Shader->Emission.R = 0.8f, material->Shader->Emission.G = 0.4f;
  material->Shader->Emission.B = 0.2f;
  // At 0.25 the ambient (1, 0.5, 0) becomes (0.25, 0.125, 0) and the emission (0.8, 0.4, 0.2)
  // becomes (0.2, 0.1, 0.05). Diffuse must come through unscaled.
  gpu->AmbientPassScale = 0.25f;
  Y3dPointLight &light = AddLight();
  light.Position[0] = 5, light.Position[1] = 2, light.Position[2] = 1;
  // The length of 4 shows that the direction is normalised: it must arrive as (0, 0, -1).
  light.Direction[2] = -4;
  light.Color[0] = 1, light.Color[1] = 0.5f, light.Color[2] = 0.25f;
  light.ShadowBrightness = 1;  // no shadow map
  light.DiffuseFactor = 0.75f, light.SpecularFactor = 0.5f;
  // The angles are given in degrees and expected in radians: 30 becomes 0.5235987 and 5 becomes
  // 0.0872664. The exponent and the cosine of the cutoff pass through unchanged.
  light.SpotAngle = 30, light.SpotPenumbraAngle = 5, light.SpotExponent = 3;
  light.SpotCutOff = cosf(35 * 0.01745329f);
  // Moving the model by 1 in x turns the light's position (5, 2, 1) into the local (4, 2, 1),
  // while a translation leaves the direction alone.
  Y3dMatrix_LoadTranslation(model->Node.GlobalMatrix, 1, 0, 0);
  glsltest::VariantSetup setup;
  setup.LightType = 2;
  glsltest::Install(setup);
  Y3dShaderVariant *v = Bind();
  ASSERT_NE(v, nullptr);
  const GLuint p = v->Program;
  // Components limits the comparison to what the uniform has; the remaining values read back are
  // the -7 filler.
  const struct {
    const char *Name;
    std::array<float, 4> Expected;
    int Components;
  } cases[] = {
    {"FgU_Diffuse", {0.2f, 0.4f, 0.6f}, 3},
    {"FgU_Ambient", {0.25f, 0.125f, 0}, 3},
    {"FgU_Emission", {0.2f, 0.1f, 0.05f}, 3},
    {"FgU_Light0LocalPosition", {4, 2, 1}, 3},
    {"FgU_Light0LocalDirection", {0, 0, -1}, 3},
    {"FgU_Light0Color", {1, 0.5f, 0.25f, 1}, 4},
    {"FgU_Light0DiffuseSpecularFactors", {0.75f, 0.5f}, 2},
    {"FgU_Light0SpotAngle", {0.5235987f}, 1},
    {"FgU_Light0SpotPenumbraAngle", {0.0872664f}, 1},
    {"FgU_Light0SpotExponent", {3}, 1},
    {"FgU_Light0SpotCutoffAngleCos", {cosf(35 * 0.01745329f)}, 1},
  };
  for (const auto &c : cases) {
    const auto got = Uniform(p, c.Name);
    for (int i = 0; i < c.Components; i++)
      EXPECT_NEAR(got[i], c.Expected[i], 1e-5) << c.Name << " " << i;
  }
  // Blending: off with the default factors (1, 0) even with transparency on.
  renderer->Transparency = 1;
  // Source times 1 plus destination times 0 is the source itself, so blending would change
  // nothing.
  material->DrawState.BlendSrcFactor = 1, material->DrawState.BlendDstFactor = 0;
  ASSERT_NE(Bind(), nullptr);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  material->DrawState.BlendSrcFactor = 2, material->DrawState.BlendDstFactor = 7;
  material->DrawState.DepthTest = 0;
  ASSERT_NE(Bind(), nullptr);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  // GL_ZERO is 0, so dst starts at -1: a query that wrote nothing could not pass for the right
  // answer.
  GLint src = 0, dst = -1;
  glGetIntegerv(GL_BLEND_SRC_RGB, &src);
  glGetIntegerv(GL_BLEND_DST_RGB, &dst);
  EXPECT_EQ(src, GL_SRC_ALPHA);
  EXPECT_EQ(dst, GL_ZERO);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  // The unbind has to undo what the bind switched on: blending goes off and no program stays
  // current.
  unbind(material, v, renderer, context);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(Current(), 0);
}

TEST_F(GuiGLSLMaterial, TheShadowMapTakesTheUnitAfterTheTextures)
{
  Y3dPointLight &light = AddShadowedLight();
  glsltest::Install();
  Y3dShaderVariant *v = Bind();
  ASSERT_NE(v, nullptr);
  // The material has no textures here, so the shadow map gets unit 0 and is the only unit counted.
  EXPECT_EQ(v->TextureUnitsUsed, 1);
  GLint unit = -1, bound = 0;
  glGetUniformiv(v->Program, glGetUniformLocation(v->Program, "FgU_ShadowMap0"), &unit);
  EXPECT_EQ(unit, 0);
  // GL answers the binding query for the active unit only, so the unit is selected first.
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, (GLint)map.Texture);
  // A light of full shadow brightness hands no map over: no shadow unit.
  light.ShadowBrightness = 1;
  v = Bind();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->TextureUnitsUsed, 0);
  unbind(material, v, renderer, context);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE0);
}

TEST_F(GuiGLSLMaterial, StagesGoAtTheirLastReleaseAndTheVariantsWithTheirClass)
{
  // With a count of 2 the first release keeps the stage and the second deletes it. Counts of 1, 0
  // and -3 must all delete at the first release, so a count that is already too low does not keep
  // the stage alive.
  const struct {
    int32_t RefCount;
    int ReleasesKept;
  } cases[] = {{2, 1}, {1, 0}, {0, 0}, {-3, 0}};
  for (const auto &c : cases) {
    auto *vp = (Y3dVertexProgram *)calloc(1, sizeof(Y3dVertexProgram));
    vp->RefCount = c.RefCount;
    vp->Shader = glCreateShader(GL_VERTEX_SHADER);
    vp->Source = strdup("void main() {}");
    EXPECT_EQ(target->VertexProgramInit(vp), 0);
    // calloc left these at 0, which is a valid location, so the init has to set them to -1 for
    // "none".
    EXPECT_EQ(vp->PositionLocation, -1);
    EXPECT_EQ(vp->ShadowMapProjMatrixLocation, -1);
    // The shader's name is copied out because vp is not to be read after its last release.
    const GLuint shader = vp->Shader;
    for (int i = 0; i < c.ReleasesKept; i++) {
      target->VertexProgramFree(vp);
      EXPECT_TRUE(glIsShader(shader)) << c.RefCount;
    }
    target->VertexProgramFree(vp);
    EXPECT_FALSE(glIsShader(shader)) << c.RefCount;
  }
  // A list allocated but empty is freed and zeroed.
  Y3dShaderClassRendererBinding *binding = Binding();
  auto **words = binding->RendererSpace;
  // The words are the array, the count and the room allocated: 16 bytes are two pointers of 8
  // bytes, with none in use.
  words[0] = malloc(16), words[1] = nullptr, words[2] = (void *)(intptr_t)2;
  cls->ShaderClassFree(Y3dLambertShader_class, binding);
  EXPECT_EQ(words[0], nullptr);
  EXPECT_EQ(words[1], nullptr);
  EXPECT_EQ(words[2], nullptr);
  // A built variant goes with its program.
  glsltest::Install();
  Y3dShaderVariant *v = Bind();
  ASSERT_NE(v, nullptr);
  const GLuint program = v->Program;
  // GL only marks a program for deletion while it is current, and glIsProgram would still say
  // true. The unbind must therefore come before the class's variants are freed.
  unbind(material, v, renderer, context);
  cls->ShaderClassFree(Y3dLambertShader_class, binding);
  EXPECT_FALSE(glIsProgram(program));
  EXPECT_EQ(words[0], nullptr);
}

// Two textures, the first with a normal map: texture 0 on unit 0, its normal
// map on unit 1, texture 1 on unit 2, the shadow map on unit 3. Texture 1 is
// unused by the variant: its location is -1, never the valid 0. The first
// texture's blender list grew to three since the build; only the one the
// factor table was made for is set.
TEST_F(GuiGLSLMaterial, TexturesTheirNormalMapsAndTheShadowMapTakeUnitsInOrder)
{
  mesh_test::TestMesh mesh;
  mesh.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  Y3dPolyGroup *group = mesh.Group({{0, 1, 2}}, Y3DVERTEXNODE_ST0);
  group->ReceivesShadows = 1;
  mesh.V.Geometry.ReceivesShadows = 1;
  Y3dTextureMapper *mapper = mapper_test::GiveMapper(group, &Y3dTextureMapperXY_class);
  // The two directions get different tilings so that a mix-up of S and T would show below as
  // GL_REPEAT and GL_CLAMP exchanged.
  mapper->TilingS = Y3DTILING_REPEAT, mapper->TilingT = Y3DTILING_SINGLE;
  Y3d2DTexture *t0 = Y3dMaterial_AddTexture(material);
  Y3dMaterial_AddTexture(material);
  // The group lists the same mapper twice, one entry for each of the material's two textures.
  for (int i = 0; i < 2; i++)
    _YLst_ObjectAdd(&group->TextureMapperRefs, &group->TextureMapperRefs_Count, &mapper->Header);
  auto *normal = (YpGLTexture *)YObject_New(&YpGLTexture_class);
  glGenTextures(1, &normal->Names[0]);
  // With the flag below set, this GL texture is expected as normal map 0 on unit 1, not on unit 0.
  t0->GLTexture2D = &normal->Header;
  t0->GPUFlags |= Y3DGPU_NORMALMAP_ATTACHED;
  t0->MagFilter = 1;
  // The index depends on the order of the resource table; the name check stops the test if that
  // order changes.
  const YResource *diffuse = &Y3dSL_LambertResources[4];
  ASSERT_STREQ(diffuse->Name, "Diffuse");
  free(t0->Blenders);
  t0->Blenders = (Y3dTextureBlender *)calloc(3, sizeof(Y3dTextureBlender));
  t0->Blenders_Count = 3;
  // Two blenders aim at Diffuse with different factors and the third stays zeroed. The variant has
  // a uniform for one blender only, so reading back 0.625 shows that the second's 0.25 did not
  // overwrite it.
  t0->Blenders[0] = {diffuse, 0.625f, 0, 0, nullptr};
  t0->Blenders[1] = {diffuse, 0.25f, 0, 0, nullptr};
  AddShadowedLight();
  renderer->Tx = 1;
  glsltest::VariantSetup setup;
  setup.TextureCount = 2;
  setup.BlenderParamCount = 1;
  setup.BlenderTarget = diffuse;
  setup.BlenderFactor = 1;
  setup.TextureUsed = false;
  glsltest::Install(setup);
  std::string out;
  Y3dShaderVariant *v = nullptr;
  out = scene_test::Printed([&] {
    v = bind(material, renderer, context, nullptr, &model->Node.Header,
             &mesh.M->VertexGeometry.Geometry.Object, &group->Base.Header);
  });
  ASSERT_NE(v, nullptr) << out;
  // Units are counted even where the sampler has no location: both textures are at -1 and still
  // take units 0 and 2.
  EXPECT_EQ(v->TextureUnitsUsed, 4);
  EXPECT_EQ(v->TextureLocations[0], -1);
  EXPECT_EQ(v->TextureLocations[1], -1);
  EXPECT_GE(v->NormalMapLocations[0], 0);
  EXPECT_EQ(v->NormalMapLocations[1], -1);
  const struct {
    const char *Sampler;
    GLint Unit;
    GLuint Texture;
  } units[] = {{"FgU_NormalMap0", 1, normal->Names[0]}, {"FgU_ShadowMap0", 3, map.Texture}};
  for (const auto &u : units) {
    GLint unit = -1, bound = 0;
    glGetUniformiv(v->Program, glGetUniformLocation(v->Program, u.Sampler), &unit);
    EXPECT_EQ(unit, u.Unit) << u.Sampler;
    glActiveTexture(GL_TEXTURE0 + u.Unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, (GLint)u.Texture) << u.Sampler;
  }
  // Texture parameters belong to the texture bound on the active unit, so these reads see the
  // normal map. It must carry the tiling of the mapper and the filter of the texture it belongs
  // to.
  glActiveTexture(GL_TEXTURE0 + 1);
  GLint wrapS = 0, wrapT = 0, mag = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
  EXPECT_EQ(wrapS, GL_REPEAT);
  EXPECT_EQ(wrapT, GL_CLAMP);
  EXPECT_EQ(mag, GL_LINEAR);
  // The table keeps two entries although the first texture now lists three blenders.
  ASSERT_EQ(v->FactorLocations_Count, 2);
  ASSERT_EQ(v->FactorLocations_Length, 2);
  EXPECT_NEAR(Uniform(v->Program, "FgU_0Diffuse_Factor")[0], 0.625f, 1e-6);
  // With texturing off no texture unit is taken, but the shadow map still is.
  renderer->Tx = 0;
  v = bind(material, renderer, context, nullptr, &model->Node.Header,
           &mesh.M->VertexGeometry.Geometry.Object, &group->Base.Header);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->TextureUnitsUsed, 1);
  unbind(material, v, renderer, context);
  // Whether GL_TEXTURE_2D is enabled is kept per unit, so every unit up to the fixture's limit of
  // 8 is asked in turn.
  for (int u = 0; u < YpGL_MAX_TEXTURE_UNITS; u++) {
    glActiveTexture(GL_TEXTURE0 + u);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << u;
  }
  glActiveTexture(GL_TEXTURE0);
  // The material goes before the mesh; the shader class's variants with it.
  cls->ShaderClassFree(Y3dLambertShader_class, Binding());
  // The mesh is a local and gone before TearDown runs, so the material cannot wait for it. Nulling
  // the field keeps TearDown from releasing it a second time.
  scene_test::Release(material);
  material = nullptr;
}

// Slashes and backslashes become underscores, and so do the dots that begin a name, while later
// dots stay. "../../etc/passwd" thus starts with "___", keeps its second "..", and ends as
// "___.._etc_passwd". A null name counts as empty, and the joining underscore remains.
TEST(GLSLDumpFile, SceneNamesStayInTheCurrentDirectory)
{
  const std::string longName(300, 'a');
  const struct {
    const char *Material, *Variant, *Expected;
  } cases[] = {
    {"Red", "Lambert_1", "Red_Lambert_1-v.glsl"},
    {"../../etc/passwd", "v", "___.._etc_passwd_v-v.glsl"},
    {".hidden", "..x", "_hidden___x-v.glsl"},
    {"a\\b/c", "d/e", "a_b_c_d_e-v.glsl"},
    {nullptr, "v", "_v-v.glsl"},
  };
  for (const auto &c : cases) {
    char path[256];
    _Y3dGLSL_DumpFileName(path, sizeof path, c.Material, c.Variant, 'v');
    EXPECT_STREQ(path, c.Expected) << (c.Material ? c.Material : "null");
  }
  char path[256];
  _Y3dGLSL_DumpFileName(path, sizeof path, longName.c_str(), longName.c_str(), 'f');
  // Each name of 300 characters is cut to 96, giving 96 + 1 + 96 + 7 = 200 characters. The cut
  // falls on the names, so the stage letter and the extension survive and the path fits its 256
  // bytes.
  EXPECT_EQ(strlen(path), 96u + 1 + 96 + strlen("-f.glsl"));
  EXPECT_EQ(strchr(path, '/'), nullptr);
}

// The dump is written exactly, as the name says, and never through a link.
TEST(GLSLDumpFile, WritesExactlyAndRefusesLinks)
{
  // The current directory belongs to the whole process, so it is kept here and set back at the
  // end. The dumps use relative names and land in the temporary directory meanwhile.
  const std::filesystem::path kept = std::filesystem::current_path();
  char pattern[] = "/tmp/glsldump.XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  std::filesystem::current_path(dir);
  _Y3dGLSL_DumpWrite("../Red", "Lambert_1", 'v', "void main() {}");
  std::ifstream written(dir / "___Red_Lambert_1-v.glsl", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "void main() {}");
  // The unnamed stream closes at the end of the statement, so the text is in the file before the
  // link to it is made.
  std::ofstream(dir / "outside") << "kept";
  // The link has exactly the name the next dump will use; following it would overwrite "outside".
  std::filesystem::create_symlink(dir / "outside", dir / "Red_Lambert_1-f.glsl");
  const std::string out = scene_test::Printed([] {
    _Y3dGLSL_DumpWrite("Red", "Lambert_1", 'f', "overwritten");
  });
  EXPECT_NE(out.find("fopen() failed"), std::string::npos) << out;
  // ELOOP is the error an open with O_NOFOLLOW gives when the last part of the path is a symbolic
  // link.
  EXPECT_NE(out.find("ELOOP"), std::string::npos) << out;
  std::ifstream outside(dir / "outside");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "kept");
  // The process leaves the directory before it is removed.
  std::filesystem::current_path(kept);
  std::filesystem::remove_all(dir);
}

} // namespace glsl_material_test
