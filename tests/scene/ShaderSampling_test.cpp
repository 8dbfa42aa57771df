// Texture modulation of a shader for one point, and the default BRDF
// samplers under both switches.
#include "ShaderTest.h"

using namespace scene_test;
using namespace shader_test;

namespace shader_sampling_test {

// Inherits set-up and tear-down unchanged. Tear-down also puts the two Y3d_DefaultBRDFSampling
// switches back, so a test may change them freely, but it does not touch g_value.
struct SamplingTest : BuiltIns {};

// A class whose surface answers the same value for every direction.
float g_value = 1;
// Ignores the lights and the hit, so no direction is worth more than another. It adds to Result
// rather than assigning, and touches just the window the context names: FirstSample 0 with 3
// samples writes Result[0] to Result[2].
int32_t _Flat(void *, Y3dShadingHit *, Y3dMaterial *, Y3dShader *, Y3dShader *, Y3dShader *,
              Y3dLightSample *, int32_t, Y3dShadingContext *c)
{
  for (int32_t i = c->FirstSample; i < c->FirstSample + c->NumOfSamples; i++)
    c->Result[i] += g_value;
  return 0;
}

// Leaves the sampling slots null, so registration fills in the default samplers that the tests
// then call through the class.
Y3dShaderClass *RegisterFlat()
{
  Y3dShaderClass d = {};
  d.Core.Name = (char *)"Flat";
  d.Core.StructSize = sizeof(Y3dShader);
  d.ShadeSurface = _Flat;
  return Y3dShader_ClassRegister(&d);
}

} // namespace shader_sampling_test

using namespace shader_sampling_test;

TEST_F(SamplingTest, ModulationCopiesBlendsAndClampsWithoutAllocating)
{
  Y3dMaterial *m = NewMaterial(Y3dLambertShader_class);
  alignas(16) char scratch[sizeof(Y3dLambertShader)];
  const float colors[8] = {0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1};
  // With no texture on the material there is nothing to blend, so the shader itself comes back and
  // not the scratch copy.
  EXPECT_EQ(Y3dShader_ModulateWithTextures(m, m->Shader, scratch, colors, 0, 3), m->Shader);

  Y3d2DTexture *texture = Y3dMaterial_AddTexture(m);
  Y3dTextureBlender *absorption = nullptr, *diffuse = nullptr;
  for (int64_t b = 0; b < texture->Blenders_Count; b++) {
    const char *name = texture->Blenders[b].Target->Name;
    if (!strcmp(name, "Emission"))
      absorption = &texture->Blenders[b];
    if (!strcmp(name, "Diffuse"))
      diffuse = &texture->Blenders[b];
  }
  ASSERT_TRUE(absorption && diffuse);
  // Absorption is not offered to textures; a blender is pointed at it.
  const YClass *cls = m->Shader->Header.Class;
  for (int64_t r = 0; r < cls->NumOfResources; r++)
    if (!strcmp(cls->Resources[r].Name, "Absorption"))
      absorption->Target = &cls->Resources[r];
  // The negative factor turns the add into a subtraction: 0.5 x -2 takes 1 away, which is what
  // brings the clamp into play.
  absorption->Factor = -2;
  absorption->Blend = _Y3d_Blender_Add_RGB_to_RGBSpectrum;
  diffuse->Blend = nullptr; // skipped, not called
  YcColor &reflective = m->Shader->Reflective;
  // A one-entry spectrum on the heap, so that its address can be compared with the one in the
  // copy.
  reflective.Values = (float *)malloc(sizeof(float));
  reflective.NumOfValues = 1;
  reflective.Values[0] = 1;
  reflective.Wavelengths = (float *)malloc(sizeof(float));
  reflective.Wavelengths[0] = 500;

  auto *copy = (Y3dLambertShader *)Y3dShader_ModulateWithTextures(m, m->Shader, scratch, colors,
                                                                  0, 3);
  ASSERT_EQ((void *)copy, (void *)scratch);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(copy->Base.Absorption.Samples[i], 0) << i; // driven below 0, clamped
  // The blender with the null function leaves Diffuse as it was in the source shader.
  EXPECT_EQ(copy->Diffuse.Samples[0], ((Y3dLambertShader *)m->Shader)->Diffuse.Samples[0]);
  // Both shaders hold the same array, so the copy must not be freed as if it owned it, and it is
  // good only while the source shader lives.
  EXPECT_EQ(copy->Base.Reflective.Values, reflective.Values); // spectra are shared
  Release(m);
}

TEST_F(SamplingTest, UniformSamplingWeighsFour)
{
  Y3dShaderClass *flat = RegisterFlat();
  Y3dMaterial *m = NewMaterial(flat);
  // Zero importance samples selects uniform sampling, where the weight is a flat 4 whatever the
  // surface answers.
  m->Shader->ISamples = 0;
  Y3dShadingHit hit = Hit();
  YRandom random;
  Y_RandomInit(7, &random);
  Y3dLightSample out[16];
  int32_t written = 0;
  // The draws share one generator, so each gets a new direction, and the fixed seed makes the
  // count of hits repeatable. A draw that returns 0 has no sample to check.
  for (int k = 0; k < 20; k++) {
    if (!flat->SampleDirection(&hit, m, m->Shader, nullptr, &random, 0, 0, 3, out))
      continue;
    written++;
    EXPECT_EQ(out[0].Weight, 4.0f);
    EXPECT_GT(out[0].Direction[2], 0);
    EXPECT_EQ(out[0].Marker, -1);
    EXPECT_EQ(out[0].Color[1], 1);
  }
  EXPECT_GT(written, 0);
  EXPECT_LT(written, 20); // half the sphere is below the horizon

  // The count is per side: 3 asks for 3 x 3 = 9 directions, which fit in the 16 of out. Those
  // below the horizon are left out, so n may be smaller, and the ones kept lie at the front.
  const int32_t n = flat->SampleDirections(&hit, m, m->Shader, nullptr, 3, &random, 0, 0, 3, out);
  EXPECT_GT(n, 0);
  EXPECT_LE(n, 9);
  for (int32_t i = 0; i < n; i++)
    EXPECT_EQ(out[i].Weight, 4.0f);
  Release(m);
}

TEST_F(SamplingTest, ImportanceSamplingWeighsTotalOverValue)
{
  Y3dShaderClass *flat = RegisterFlat();
  Y3dMaterial *m = NewMaterial(flat);
  Y3dShadingHit hit = Hit();
  YRandom random;
  Y_RandomInit(3, &random);
  for (int32_t c : {4, 8}) {
    m->Shader->ISamples = c;
    Y3dLightSample out;
    ASSERT_EQ(flat->SampleDirection(&hit, m, m->Shader, nullptr, &random, 0, 0, 3, &out), 1);
    // Every candidate is worth 1: the weight is (candidates above) x 4 / c^2.
    const float candidates = out.Weight * (float)(c * c) / 4;
    // Solving the weight for the candidate count must give a whole number. With c = 4 and 8 of the
    // 16 candidates above the horizon the weight is 8 x 4 / 16 = 2, and back again 2 x 16 / 4 = 8.
    EXPECT_FLOAT_EQ(candidates, roundf(candidates));
    EXPECT_GE(candidates, 1);
    EXPECT_LE(candidates, c * c);
    EXPECT_GT(out.Direction[2], 0);
  }
  // Nothing of value above the horizon: no direction.
  g_value = 0;
  Y3dLightSample out;
  // With a total of 0 the weight would be 0 / 0, so both samplers have to report that they found
  // nothing.
  EXPECT_EQ(flat->SampleDirection(&hit, m, m->Shader, nullptr, &random, 0, 0, 3, &out), 0);
  EXPECT_EQ(flat->SampleDirections(&hit, m, m->Shader, nullptr, 2, &random, 0, 0, 3, &out), 0);
  // The value is shared by every test that uses _Flat and the fixture does not reset it. Left at
  // 0, it would break the colour check of the uniform test if that ran later.
  g_value = 1;
  Release(m);
}

TEST_F(SamplingTest, ForcedDefaultsSampleAnyClass)
{
  // Registration reads this switch when it fills the slots, so it has to be set before the
  // built-in classes are registered again.
  Y3d_DefaultBRDFSampling_Force = 1;
  Y3d_DefaultBRDFSampling_IS = 0;
  Y3dShaderClass *phong = Y3dPhongShader_class;
  Printed([] { Y3d_AddBuiltInShaders(); }); // registered again, now forced
  // The pointer taken before the second registration is still good, because a class is updated in
  // place.
  EXPECT_EQ(phong->SampleDirections, Y3dShader_DefaultSampleDirections);
  Y3dMaterial *m = NewMaterial(phong);
  Y3dShadingHit hit = Hit(0.3f, 0, 1);
  YRandom random;
  Y_RandomInit(11, &random);
  Y3dLightSample out[4];
  const int32_t n = phong->SampleDirections(&hit, m, m->Shader, nullptr, 2, &random, 0, 0, 3, out);
  EXPECT_GT(n, 0);
  for (int32_t i = 0; i < n; i++) {
    EXPECT_EQ(out[i].Weight, 4.0f);
    EXPECT_GT(out[i].Color[0], 0); // the Phong result under a white light
  }
  Release(m);
}
