// The built-in shader classes: their resources, updates, surface shading,
// samplers, the Fresnel and phase functions, and their shading-language
// cores compiled by the reference GLSL compiler.
#include "ShaderTest.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

using namespace scene_test;
using namespace shader_test;

namespace builtin_shaders_test {

// Derives from the shared fixture to give these tests a suite name of their own, which GoogleTest
// takes from the class.
struct BuiltInShadersTest : BuiltIns {};

// Finds a resource by exact name, or returns null. The result points into the class's own array,
// so it is valid only as long as the class record.
const YResource *Resource(const Y3dShaderClass *cls, const char *name)
{
  for (int64_t i = 0; i < cls->Core.NumOfResources; i++)
    if (!strcmp(cls->Core.Resources[i].Name, name))
      return &cls->Core.Resources[i];
  return nullptr;
}

// Reads one value from a resource's interface arguments, a list ended by an entry without a name.
// A missing list or argument gives -1, which differs from the values expected below. The resource
// itself must not be null.
intptr_t UI(const YResource *r, const char *name)
{
  for (auto *arg = (const YResUIArg *)r->UIData; arg && arg->Name; arg++)
    if (!strcmp(arg->Name, name))
      return arg->Value;
  return -1;
}

} // namespace builtin_shaders_test

using namespace builtin_shaders_test;

TEST_F(BuiltInShadersTest, ClassesCarryTheirResourcesInOrder)
{
  EXPECT_EQ(Y3d_NumOfBuiltInShaderClasses, 3);
  EXPECT_EQ(Y3dShader_Classes[0], Y3dUnlitShader_class);
  EXPECT_STREQ(Y3dUnlitShader_class->Core.Name, "Constant");
  // Count, first and last name together pin down both ends of each list. The count is asserted
  // first because the last entry is indexed with it.
  const struct {
    Y3dShaderClass *Class;
    int64_t Count;
    const char *First, *Last;
  } classes[] = {{Y3dUnlitShader_class, 15, "Diffuse", "Mie phase"},
                 {Y3dLambertShader_class, 15, "Ambient", "I samples"},
                 {Y3dPhongShader_class, 18, "Ambient", "BRDF SS"}};
  for (auto c : classes) {
    ASSERT_EQ(c.Class->Core.NumOfResources, c.Count) << c.Class->Core.Name;
    EXPECT_STREQ(c.Class->Core.Resources[0].Name, c.First);
    EXPECT_STREQ(c.Class->Core.Resources[c.Count - 1].Name, c.Last);
  }
  const YResource *fresnel = Resource(Y3dUnlitShader_class, "Fresnel transparency");
  EXPECT_STREQ((const char *)fresnel->Semantic,
               "Make transparency dependent on the\nrefractive index and viewing angle.");
  EXPECT_EQ(UI(fresnel, "Y3dNMayComeFromTexture"), 1);
  EXPECT_EQ(UI(Resource(Y3dUnlitShader_class, "Reflected caustics"), "Maximum"), 10000);
  EXPECT_STREQ((const char *)Resource(Y3dLambertShader_class, "I samples")->Semantic,
               "BRDF importance-sampling quality for indirect lighting");
  EXPECT_STREQ((const char *)Resource(Y3dPhongShader_class, "I samples")->Semantic,
               "BRDF importance-sampling quality.");
  EXPECT_STREQ((const char *)Resource(Y3dPhongShader_class, "BRDF SS")->Semantic,
               Y3d_BRDFSS_ToolTip);
  const YResource *shininess = Resource(Y3dPhongShader_class, "Shininess");
  EXPECT_EQ(UI(shininess, "DecimalPoints"), 2);
  EXPECT_EQ(UI(shininess, "Minimum"), 10);
  EXPECT_EQ(UI(Resource(Y3dPhongShader_class, "D samples"), "Maximum"), 16);
  // Lambert brings its own direction sampler while Phong keeps the default one, so a change to the
  // default affects Phong but not Lambert.
  EXPECT_EQ(Y3dLambertShader_class->SampleDirection != Y3dShader_DefaultSampleDirection, true);
  EXPECT_EQ(Y3dPhongShader_class->SampleDirection, Y3dShader_DefaultSampleDirection);

  Y3dShader *constant = Y3dShader_New(Y3dUnlitShader_class);
  EXPECT_EQ(constant->Lit, 0);
  EXPECT_EQ(constant->UsesVertexAttributes, 1);
  _Y_Del(&constant->Header);
}

// Freeing the registry frees the built-in records: the names the program
// reaches them by go with them, and adding the built-ins again gives live
// records of the same names.
TEST_F(BuiltInShadersTest, FreeingTheClassesForgetsTheBuiltInRecords)
{
  // The class pointers must become null here. Otherwise code that still names a built-in class
  // would reach a freed record.
  Printed([] { Y3dShader_ClassesFree(); });
  EXPECT_EQ(Y3dUnlitShader_class, nullptr);
  EXPECT_EQ(Y3dLambertShader_class, nullptr);
  EXPECT_EQ(Y3dPhongShader_class, nullptr);
  EXPECT_EQ(Y3d_NumOfBuiltInShaderClasses, 0);
  // The class argument is null by now. A material is still created, only without a shader, so
  // users of a material have to allow for that.
  Y3dMaterial *material = Y3dMaterial_New(Y3dUnlitShader_class);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->Shader, nullptr);
  _Y_Delete(&material->Header);

  Printed([] { Y3d_AddBuiltInShaders(); });
  ASSERT_NE(Y3dPhongShader_class, nullptr);
  EXPECT_STREQ(Y3dPhongShader_class->Core.Name, "Phong");
  EXPECT_EQ(Y3d_NumOfBuiltInShaderClasses, 3);
}

TEST_F(BuiltInShadersTest, FresnelReflectanceByIndicesAndAngle)
{
  Y3dShader *glass = Y3dShader_New(Y3dLambertShader_class);
  for (int i = 0; i < 3; i++)
    glass->RefractiveIndices.Samples[i] = 1.5f;
  // From glass into the outside, refraction ends at a sine of 1 / 1.5 = 0.667. At 0.8 all light is
  // reflected, so R is 1. Head-on, R is ((1.5 - 1) / (1.5 + 1))² = 0.04.
  const float grazingSine = 0.8f; // above 1 / 1.5
  // A null shader stands for the outside medium. Null on both sides means no change of index, so
  // nothing is reflected at either angle.
  const struct {
    Y3dShader *From, *Into;
    float ViewX, ViewZ, R;
  } cases[] = {
    {nullptr, nullptr, 0, 1, 0},
    {nullptr, nullptr, 0.6f, 0.8f, 0},
    {nullptr, glass, 0, 1, 0.04f},
    {glass, nullptr, grazingSine, sqrtf(1 - grazingSine * grazingSine), 1},
  };
  for (auto c : cases) {
    Y3dShadingHit hit = Hit(c.ViewX, 0, c.ViewZ);
    Y3dShadingContext context = Context();
    // Both start at 1, so the results can be read directly as R and 1 - R.
    for (int i = 0; i < 3; i++)
      context.Reflection[i] = context.Transmission[i] = 1;
    Y3d_ShaderFresnel(&hit, c.From, c.Into, 0, 3, &context);
    EXPECT_NEAR(context.Reflection[1], c.R, 1e-5) << c.ViewX;
    EXPECT_NEAR(context.Transmission[1], 1 - c.R, 1e-5) << c.ViewX;
    // The reflection already holds R from the first call and must stay so: scaling it a second
    // time would turn 0.04 into 0.0016.
    Y3d_ShaderFresnelTR(&hit, c.From, c.Into, 0, 3, &context, 2); // transmission only
    EXPECT_NEAR(context.Reflection[1], c.R, 1e-5);
  }
  _Y_Del(&glass->Header);
}

TEST_F(BuiltInShadersTest, HenyeyGreensteinPhaseAndSampling)
{
  Y3dShader *s = Y3dShader_New(Y3dPhongShader_class);
  // With a phase of 0, scattering is uniform: each cosine gives 1 / (4 pi), about 0.0796, the
  // share of a full sphere.
  s->MiePhase = 0;
  for (float c : {-1.0f, 0.0f, 0.5f, 1.0f})
    EXPECT_NEAR(Y3d_HGPhase(s, c), 1 / (4 * M_PI), 1e-7);
  // A negative value favours a cosine of -1, so the function must fall as the cosine rises.
  s->MiePhase = -0.75f;
  EXPECT_GT(Y3d_HGPhase(s, -1), Y3d_HGPhase(s, 0));
  EXPECT_GT(Y3d_HGPhase(s, 0), Y3d_HGPhase(s, 1));
  s->MiePhase = 0;
  const float in[3] = {0.6f, 0, 0.8f};
  float out[3];
  // For uniform scattering a first random number of 0.5 selects a cosine of 0, so the new
  // direction is perpendicular to the old one. The second number only turns it around that axis,
  // so the dot product stays 0 for each value.
  for (float u2 : {0.0f, 0.3f, 0.7f}) {
    Y3d_HGPhaseSample(s, in, out, 0.5f, u2);
    EXPECT_NEAR(in[0] * out[0] + in[1] * out[1] + in[2] * out[2], 0, 1e-6);
    EXPECT_NEAR(out[0] * out[0] + out[1] * out[1] + out[2] * out[2], 1, 1e-5);
  }
  _Y_Del(&s->Header);
}

// Checks the prepared pair of values: a shininess of 16 comes with a stored half of 8.
TEST_F(BuiltInShadersTest, PhongUpdateLimitsShininess)
{
  Y3dMaterial *m = NewMaterial(Y3dPhongShader_class);
  auto *phong = (Y3dPhongShader *)m->Shader;
  EXPECT_EQ(phong->Shininess, 16);
  EXPECT_EQ(phong->HalfShininess, 8);
  Release(m);
}

TEST_F(BuiltInShadersTest, VertexColoursTintLambertOnlyInRGB)
{
  // Three samples are plain RGB and 16 are spectral. A vertex colour has just RGB components, so
  // it can be applied only in the first case.
  for (int32_t n : {3, 16}) {
    Y3dMaterial *lambert = NewMaterial(Y3dLambertShader_class, false);
    Y3dMaterial *phong = NewMaterial(Y3dPhongShader_class, false);
    Y3dRenderer *renderer = SpectralRenderer((uint16_t)n);
    // The materials were created without an update, so that it can be made here with a renderer of
    // the same sample count as the light and context used below.
    for (Y3dMaterial *m : {lambert, phong})
      Printed([&] { Y3dMaterial_UpdateForDisplay(m, renderer, 0, 0); });
    Release(renderer);
    Y3dShadingHit hit = Hit();
    hit.VertexColor[0] = 0.5f;
    const Y3dLightSample light = Light(0, 0, 1, n);
    // In RGB the vertex colour halves the red result from 0.5 to 0.25; with 16 samples it stays
    // 0.5.
    const float tinted = n == 3 ? 0.5f : 1.0f;
    Y3dShadingContext lit = Shade(lambert, hit, {light}, Context(n));
    EXPECT_NEAR(lit.Result[0], 0.5f * tinted, 1e-5) << n;
    EXPECT_NEAR(lit.Result[1] > 0 ? 1 : 0, 1, 0);
    Y3dShadingContext p = Shade(phong, hit, {Light(0.6f, 0, 0.8f, n)}, Context(n));
    // The same shading with an uncoloured hit. Exact equality is right here, because Phong must do
    // identical arithmetic in both cases.
    Y3dShadingContext q = Shade(phong, Hit(), {Light(0.6f, 0, 0.8f, n)}, Context(n));
    EXPECT_EQ(p.Result[0], q.Result[0]) << n; // Phong is never tinted
    Release(lambert);
    Release(phong);
  }
}

TEST_F(BuiltInShadersTest, LightFromBehindShinesThroughTransparentSurfaces)
{
  for (Y3dShaderClass *cls : {Y3dLambertShader_class, Y3dPhongShader_class}) {
    const bool lambert = cls == Y3dLambertShader_class;
    Y3dMaterial *m = NewMaterial(cls);
    const Y3dLightSample behind = Light(0, 0.6f, -0.8f);
    // The opaque result is taken first as the baseline. Changing the transparency has no full
    // effect until the update recomputes the samples derived from it.
    const float opaque = Shade(m, Hit(), {behind}, Context(3, 0x06)).Result[0];
    m->Shader->Transparency = 0.5f;
    Printed([&] { Y3dMaterial_UpdateForDisplay(m, nullptr, 0, 0); });
    const float through = Shade(m, Hit(), {behind}, Context(3, 0x06)).Result[0];
    // The update scales the white "Transparent" samples by the transparency
    // and shading by it again: T = 0.25, d = 0.5 x (1 - T), times T and |N.L|.
    EXPECT_NEAR(through - opaque, 0.375f * 0.25f * 0.8f, 1e-5) << cls->Core.Name;
    // Lambert needs the context's permission, Phong does not.
    const float unflagged = Shade(m, Hit(), {behind}, Context(3, 0x04)).Result[0];
    EXPECT_NEAR(unflagged, lambert ? opaque : through, 1e-5) << cls->Core.Name;
    Release(m);
  }
}

TEST_F(BuiltInShadersTest, PhongSpecularPeaksAtTheMirrorDirection)
{
  Y3dMaterial *m = NewMaterial(Y3dPhongShader_class);
  const Y3dShadingHit hit = Hit(-0.6f, 0, 0.8f);
  const float mirror = Shade(m, hit, {Light(0.6f, 0, 0.8f)}).Result[0];
  // This light has the same 0.8 cosine to the normal as the mirror direction and differs only in
  // where it comes from, so the loss is due to the specular part alone.
  const float off = Shade(m, hit, {Light(0.0f, 0.6f, 0.8f)}).Result[0];
  EXPECT_NEAR(mirror, 0.5f * 1 + 0.5f * 1, 1e-5); // diffuse + full specular (b = 1)
  EXPECT_LT(off, mirror);
  Y3dLightSample shadowed = Light(0.6f, 0, 0.8f);
  shadowed.Flags = 1; // no specular for it
  // Only the diffuse half remains. The expected value is 0.5 and not 0.5 x 0.8 = 0.4, so no cosine
  // factor shows up in this result.
  EXPECT_NEAR(Shade(m, hit, {shadowed}).Result[0], 0.5f, 1e-5);
  Release(m);
}

TEST_F(BuiltInShadersTest, LambertUnshadesAndSamplesCosineWeighted)
{
  Y3dMaterial *m = NewMaterial(Y3dLambertShader_class);
  Y3dShadingHit hit = Hit();
  Y3dLightSample lights[2] = {Light(0, 0, 1), Light(0, 0.6f, 0.8f)};
  lights[1].Flags = 1;
  Y3dShadingContext c = Context();
  // Unshading also prints a message about the flagged light, which is why the output is captured
  // and searched.
  std::string printed = Printed([&] {
    Y3dLambertShader_class->UnshadeSurface(nullptr, &hit, m, m->Shader, nullptr, nullptr, lights,
                                           2, &c);
  });
  EXPECT_NE(printed.find("Shadowed"), std::string::npos);
  EXPECT_NEAR(c.Result[0], 0.5f, 1e-6); // divided by the one unshadowed white light

  YRandom random;
  Y_RandomInit(5, &random);
  // A quality of 3 asks for 3 x 3 directions, so nine entries are the room needed. Fewer may come
  // back, since directions with a cosine of 0.001 or less are not returned.
  Y3dLightSample out[9];
  const int32_t n = Y3dLambertShader_class->SampleDirections(&hit, m, m->Shader, nullptr, 3,
                                                             &random, 0, 0, 3, out);
  EXPECT_GT(n, 0);
  for (int32_t i = 0; i < n; i++) {
    EXPECT_GT(out[i].Cosine, 0.001f);
    // Directions are drawn in proportion to the cosine, so the weight cancels it: a cosine of 0.5
    // has weight 2, and their product is 1 for each sample.
    EXPECT_NEAR(out[i].Weight, 1 / out[i].Cosine, 1e-4);
    EXPECT_EQ(out[i].Color[0], 0.5f);
  }
  // A black surface reflects nothing, so after the update has carried the colour into the samples,
  // the sampler must report 0 directions.
  YcColor_SetRGB(&((Y3dLambertShader *)m->Shader)->Diffuse, 0, 0, 0);
  Printed([&] { Y3dMaterial_UpdateForDisplay(m, nullptr, 0, 0); });
  EXPECT_EQ(Y3dLambertShader_class->SampleDirection(&hit, m, m->Shader, nullptr, &random, 0, 0, 3,
                                                    out),
            0);
  Release(m);
}

TEST_F(BuiltInShadersTest, PhongSamplesDiffuseThenSpecular)
{
  Y3dMaterial *m = NewMaterial(Y3dPhongShader_class);
  Y3dShadingHit hit = Hit(-0.6f, 0, 0.8f);
  YRandom random;
  Y_RandomInit(9, &random);
  // A quality of 2 gives up to 2 x 2 diffuse directions and as many specular ones. More than 4
  // results therefore proves that specular samples were included.
  Y3dLightSample out[8];
  const int32_t n = Y3dPhongShader_class->SampleDirections(&hit, m, m->Shader, nullptr, 2,
                                                           &random, 0, 0, 3, out);
  EXPECT_GT(n, 4);
  EXPECT_LE(n, 8);
  for (int32_t i = 0; i < n; i++) {
    EXPECT_GT(out[i].Cosine, 0);
    EXPECT_TRUE(std::isfinite(out[i].Weight));
    EXPECT_GT(out[i].Weight, 0);
  }
  Release(m);
}

// Each core, with an entry point that calls its three functions, compiles as
// a fragment shader with the reference GLSL compiler.
TEST(BuiltInShaderCores, CompileWithTheReferenceCompiler)
{
  // Main holds the calls for one core. Its arguments must follow the signatures in that core, so a
  // changed parameter list has to be changed here as well.
  const struct {
    const char *Name, *Core, *Main;
  } cores[] = {
    {"Constant", Material_Constant_core_sl,
     "Base(vec3(1), vec3(0), c); Illuminate(vec3(1), vec3(0), c);"
     " IlluminateWithShadow(vec4(1), vec3(1), vec3(0), c);"},
    {"Lambert", Material_Lambert_core_sl,
     "Base(p, n, vec3(0), vec3(1), vec3(0), c);"
     " Illuminate(vec3(1), vec4(1), p, n, vec3(0), vec3(1), vec3(0), c);"
     " IlluminateWithShadow(vec4(1), vec3(1), vec4(1), p, n, vec3(0), vec3(1), vec3(0), c);"},
    {"Phong", Material_Phong_core_sl,
     "Base(p, n, n, vec3(0), vec3(1), vec3(1), vec3(0), 16.0, c);"
     " Illuminate(vec3(1), vec4(1), vec2(1), p, n, n, vec3(0), vec3(1), vec3(1), vec3(0), 16.0, c);"
     " IlluminateWithShadow(vec4(1), vec3(1), vec4(1), vec2(1), p, n, n, vec3(0), vec3(1),"
     " vec3(1), vec3(0), 16.0, c);"},
  };
  // Without the tool on the path each core would seem broken, so the test stops here with a clear
  // message.
  ASSERT_EQ(system("glslangValidator -v > /dev/null 2>&1"), 0) << "glslangValidator is missing";
  for (auto c : cores) {
    // The validator picks the shader stage from the extension. The 5 passed to mkstemps is the
    // length of ".frag", which keeps that ending intact while the X characters are replaced.
    char path[] = "/tmp/core_XXXXXX.frag";
    const int fd = mkstemps(path, 5);
    ASSERT_GE(fd, 0);
    close(fd);
    // The version directive has to come first, and the core has to precede main so that its
    // functions are declared before the calls. The inputs p and n serve as arguments in Main.
    std::ofstream(path) << "#version 330 core\nin vec3 p;\nin vec3 n;\nout vec4 o;\n"
                        << c.Core << "\nvoid main()\n{\n  vec3 c = vec3(0);\n  " << c.Main
                        << "\n  o = vec4(c, 1);\n}\n";
    const std::string command = std::string("glslangValidator ") + path + " > /dev/null 2>&1";
    // A failed core is recorded without stopping, so its temporary file is still removed and the
    // remaining cores are compiled too.
    EXPECT_EQ(system(command.c_str()), 0) << c.Name;
    unlink(path);
  }
}
