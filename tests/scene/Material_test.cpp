// Materials: creation defaults, the cut-off cosine, the texture list, the
// update before drawing, renderer copies kept in step, shader conversion,
// the area-light test and the dump.
#include "ShaderTest.h"

using namespace scene_test;
using namespace shader_test;

namespace material_test {

// The fixture adds nothing of its own; whatever set-up the tests rely on comes from BuiltIns.
struct MaterialTest : BuiltIns {};

// The cast is unchecked, so the material must hold a Phong shader. A null Shader, or one of
// another class, would be read through the wrong layout.
inline float PhongShininess(Y3dMaterial *m) { return ((Y3dPhongShader *)m->Shader)->Shininess; }

} // namespace material_test

using namespace material_test;

TEST_F(MaterialTest, NewMaterialsHaveTheirDefaultsAndConsecutiveIDs)
{
  // One has no shader, the other Phong. Declarators in one declaration are evaluated left to
  // right, so a is created first and b's ID must be exactly one higher; creating another material
  // between them would break that.
  Y3dMaterial *a = NewMaterial(nullptr, false), *b = NewMaterial(Y3dPhongShader_class, false);
  EXPECT_EQ(b->ID, a->ID + 1);
  EXPECT_EQ(a->SourceID, 0);
  EXPECT_EQ(a->Light.CutoffAngle, 90);
  // The default angle of 90 gives -1, not cos 90 = 0.
  EXPECT_EQ(a->CutoffCosine, -1);
  EXPECT_EQ(a->Light.NumOfSamples, 1600);
  EXPECT_EQ(a->NPhotons, -1);
  EXPECT_EQ(a->DrawState.BlendSrcFactor, 1);
  EXPECT_EQ(a->DrawState.BlendDstFactor, 0);
  EXPECT_TRUE(a->DrawState.DepthWrite && a->DrawState.DepthTest);
  EXPECT_EQ(a->Shader, nullptr);
  ASSERT_NE(b->Shader, nullptr);
  // The material holds the only reference to its new shader.
  EXPECT_EQ(b->Shader->Header.RefCnt, 1);
  // A new material enters the global list at once and leaves it when its last reference goes. The
  // check after the release compares only the address, so the freed object is not read.
  EXPECT_GE(YLst_PointerGetIndex((void *const *)Y3d_Materials, Y3d_Materials_Count, a), 0);
  EXPECT_EQ(Y3dMaterial_resources_Count, 11);
  // Pins the position in the resource table as well as the name: an entry inserted before it
  // shifts the index.
  EXPECT_STREQ(Y3dMaterial_resources[9].Name, "Light.NPhotons");
  Release(a);
  EXPECT_LT(YLst_PointerGetIndex((void *const *)Y3d_Materials, Y3d_Materials_Count, a), 0);
  Release(b);
}

TEST_F(MaterialTest, CutoffCosineFollowsTheAngle)
{
  Y3dMaterial *m = NewMaterial(nullptr, false);
  // Below 90 degrees the result is the plain cosine, so 45 gives 0.7071. From 90 upwards it jumps
  // to -1 instead of continuing through 0, and NaN ends at -1 too.
  const struct {
    float Angle, Cosine;
  } cases[] = {{0, 1}, {45, 0.70710677f}, {90, -1}, {120, -1}, {NAN, -1}};
  for (auto c : cases) {
    m->Light.CutoffAngle = c.Angle;
    EXPECT_NEAR(Y3dMaterial_UpdateAreaLightCutoffAngle(m), c.Cosine, 1e-6) << c.Angle;
    // The call returns the same value that it stores in the field, and repeating it with an
    // unchanged angle gives the same result.
    EXPECT_EQ(m->CutoffCosine, Y3dMaterial_UpdateAreaLightCutoffAngle(m));
  }
  Release(m);
}

TEST_F(MaterialTest, TextureIndexStaysWithinTheList)
{
  Y3dMaterial *m = NewMaterial(Y3dPhongShader_class, false);
  Y3d2DTexture *texture = Y3dMaterial_AddTexture(m);
  ASSERT_NE(texture, nullptr);
  // The list's own reference is the only one.
  EXPECT_EQ(texture->Header.RefCnt, 1);
  EXPECT_GT(texture->Blenders_Count, 0); // built against the Phong parameters
  // Removing the texture drops the list's reference. This extra one keeps the object alive while
  // it is in no list, and the Release near the end gives it back.
  texture->Header.RefCnt++;
  Y3dMaterial_RemoveTexture(m, texture);
  // With the list empty no index is valid, so the current one becomes -1; appending to the empty
  // list moves it to 0.
  EXPECT_EQ(m->CurrentTextureIndex, -1);
  Y3dMaterial_AppendTexture(m, texture);
  EXPECT_EQ(m->CurrentTextureIndex, 0);
  Y3d2DTexture *first = Y3dMaterial_AddTexture(m);
  first->Header.RefCnt++;
  Y3dMaterial_RemoveTexture(m, first);
  // The second texture stood at index 1 behind the first. Taken out and inserted at 0, it must
  // come ahead of the one already there.
  Y3dMaterial_InsertTexture(m, first, 0);
  EXPECT_EQ(m->Textures[0], first);
  Release(first);
  Release(texture);
  Release(m);
}

TEST_F(MaterialTest, UpdateDerivesValuesInItsOrder)
{
  Y3dMaterial *m = NewMaterial(Y3dPhongShader_class, false);
  Y3dShader *s = m->Shader;
  s->RefractiveIndex = 1.5f;
  // Both this and the shininess below are values the update corrects: 12 samples become 8, and 0.2
  // is raised to 1, which halves to 0.5.
  s->ISamples = 12;
  ((Y3dPhongShader *)s)->Shininess = 0.2f;
  Printed([&] { Y3dMaterial_UpdateForDisplay(m, nullptr, 0, 0); });
  // The single index reaches the colour now and the derived values next time.
  EXPECT_EQ(s->RefractiveIndices.G, 1.5f);
  // The single index is reset to -1 once it has been handed to the colour. The inverse below is
  // still 1 because it was derived before that hand-over, so it takes a second update to reach 1 /
  // 1.5.
  EXPECT_EQ(s->RefractiveIndex, -1);
  EXPECT_EQ(s->InvRefractiveIndices[0], 1);
  EXPECT_EQ(s->ISamples, 8);
  EXPECT_EQ(PhongShininess(m), 1);
  EXPECT_EQ(((Y3dPhongShader *)s)->HalfShininess, 0.5f);
  EXPECT_EQ(s->PhaseNormalizer, 1);
  // Without a renderer the colours count three valid samples; the next test gets 16 from a
  // spectral one.
  EXPECT_EQ(s->Reflective.NumOfValidSamples, 3);
  EXPECT_EQ(s->SummaryFlags, 0); // reflectivity 0 scales the white away
  Printed([&] { Y3dMaterial_UpdateForDisplay(m, nullptr, 0, 0); });
  EXPECT_FLOAT_EQ(s->InvRefractiveIndices[2], 1 / 1.5f);
  // Reflectance at normal incidence is ((n - 1) / (n + 1)) squared: for 1.5 that is (0.5 / 2.5)
  // squared, or 0.04.
  EXPECT_FLOAT_EQ(s->NormalReflectance[1], 0.04f);

  // Absorbing: the normaliser makes the Henyey-Greenstein phase average 1.
  YcColor_SetRGB(&s->Absorption, 0.5f, 0.5f, 0.5f);
  s->Transparency = 0.5f;
  Printed([&] { Y3dMaterial_UpdateForDisplay(m, nullptr, 0, 0); });
  // The mask limits the check to these two flags, so others may be set without failing it.
  EXPECT_EQ(s->SummaryFlags & (Y3DSHADER_ABSORBING | Y3DSHADER_TRANSPARENT),
            Y3DSHADER_ABSORBING | Y3DSHADER_TRANSPARENT);
  // The phase function integrates to 1 over the 4 pi steradians of the sphere, so its mean is 1 /
  // (4 pi) and the factor that lifts it to 1 is 4 pi, about 12.57. The 5 per cent allowed is about
  // 0.63 either way.
  EXPECT_NEAR(s->PhaseNormalizer, 4 * M_PI, 0.05 * 4 * M_PI);
  EXPECT_FLOAT_EQ(s->Opacity, 0.5f);
  Release(m);
}

TEST_F(MaterialTest, UpdateWithRendererUsesItsSpectralSettings)
{
  Y3dMaterial *m = NewMaterial(Y3dLambertShader_class, false);
  // The sample count must reach both the Emission that the shaders share and the Diffuse that
  // belongs to the Lambert class.
  Y3dRenderer *renderer = SpectralRenderer(16);
  Printed([&] { Y3dMaterial_UpdateForDisplay(m, renderer, 0, 0); });
  EXPECT_EQ(m->Shader->Emission.NumOfValidSamples, 16);
  EXPECT_EQ(((Y3dLambertShader *)m->Shader)->Diffuse.NumOfValidSamples, 16);
  Release(m);
  Release(renderer);
}

TEST_F(MaterialTest, EmissionMakesAnAreaLight)
{
  Y3dMaterial *m = NewMaterial(Y3dLambertShader_class, false);
  // Starting at -1 shows that the count is written as 0 even when the answer is false.
  int64_t count = -1;
  EXPECT_FALSE(Y3dMaterial_IsAreaLight(m, &count));
  EXPECT_EQ(count, 0);
  // One non-zero component is enough to make the material a light.
  YcColor_SetRGB(&m->Shader->Emission, 0, 0.1f, 0);
  // The count may be left out by passing null. This answer is already true before any update,
  // while the summary flag is checked after one.
  EXPECT_TRUE(Y3dMaterial_IsAreaLight(m, nullptr));
  Printed([&] { Y3dMaterial_UpdateForDisplay(m, nullptr, 0, 0); });
  EXPECT_TRUE(m->Shader->SummaryFlags & Y3DSHADER_AREA_LIGHT);
  float rgb[3];
  EXPECT_TRUE(Y3dMaterial_GetDiffuseColorRGB(m, rgb));
  // The emission's green is 0.1, so 0.5 shows that the diffuse colour is not taken from it.
  EXPECT_EQ(rgb[1], 0.5f);
  Release(m);
}

TEST_F(MaterialTest, SourceEditsReachTheCloneThroughStamps)
{
  Y3dMaterial *source = NewMaterial(Y3dPhongShader_class);
  Y3dMaterial *clone = nullptr;
  Printed([&] { clone = Y3dScene_MaterialCopy(nullptr, nullptr, source, 0); });
  // The test takes ownership of the copy by setting its count to 1, so that the Release at the end
  // destroys it.
  clone->Header.RefCnt = 1;
  EXPECT_EQ(clone->SourceID, source->ID);
  int32_t flags = 0;
  Printed([&] { flags = Y3dMaterial_UpdateClone(source, nullptr, clone); });
  EXPECT_EQ(flags, Y3DMATERIAL_PARAM); // the copy never saw a stamp

  ((Y3dPhongShader *)source->Shader)->Shininess = 33;
  Printed([&] { flags = Y3dMaterial_UpdateClone(source, nullptr, clone); });
  EXPECT_EQ(flags, 0); // not yet updated: no edit to see
  // The 33 is still only in the source; the clone keeps the 16 it was copied with.
  EXPECT_EQ(PhongShininess(clone), 16);
  source->Light.CutoffAngle = 45;
  // Updating the source is what makes its edits visible to UpdateClone. Both edits, the shininess
  // and the angle, then arrive in one pass.
  Printed([&] { Y3dMaterial_UpdateForDisplay(source, nullptr, 0, 0); });
  Printed([&] { flags = Y3dMaterial_UpdateClone(source, nullptr, clone); });
  EXPECT_EQ(flags, Y3DMATERIAL_PARAM);
  EXPECT_EQ(PhongShininess(clone), 33);
  EXPECT_NEAR(clone->CutoffCosine, 0.7071f, 1e-4);
  // The clone's own update advances nothing.
  EXPECT_EQ(clone->ShaderStamp, source->ShaderStamp);

  // A new shader class replaces the clone's shader.
  Y3dShader *lambert = Y3dShader_New(Y3dLambertShader_class);
  Y3dMaterial_SetShader(source, lambert);
  Printed([&] { Y3dMaterial_UpdateForDisplay(source, nullptr, 0, 0); });
  Printed([&] { flags = Y3dMaterial_UpdateClone(source, nullptr, clone); });
  // Compared whole, not masked: a change of class is reported alone, without the parameter flag.
  EXPECT_EQ(flags, Y3DMATERIAL_TYPE);
  EXPECT_EQ(clone->Shader->Header.Class, &Y3dLambertShader_class->Core);
  Release(clone);
  Release(source);
}

TEST_F(MaterialTest, CloneTexturesFollowTheSourceOrder)
{
  Y3dMaterial *source = NewMaterial(Y3dPhongShader_class);
  Y3d2DTexture *a = Y3dMaterial_AddTexture(source), *b = Y3dMaterial_AddTexture(source);
  Printed([&] { Y3dMaterial_UpdateForDisplay(source, nullptr, 0, 0); });
  Y3dMaterial *clone = nullptr;
  Printed([&] { clone = Y3dScene_MaterialCopy(nullptr, nullptr, source, 0); });
  clone->Header.RefCnt = 1;
  // A clone's texture is paired with its source through SourceID. The links are set by hand here,
  // so that UpdateClone finds the two lists in step.
  for (int64_t i = 0; i < 2; i++)
    clone->Textures[i]->SourceID = source->Textures[i]->ID;
  int32_t flags = 0;
  Printed([&] { flags = Y3dMaterial_UpdateClone(source, nullptr, clone); });
  EXPECT_EQ(flags & Y3DTEXTURE_CHANGED, 0); // corresponding lists are kept
  Y3d2DTexture *copyOfA = clone->Textures[0];

  // Reordered: rebuilt in the new order, the old copies reused.
  a->Header.RefCnt++;
  // Taking a out and appending it turns the list from a, b into b, a. The extra reference keeps a
  // alive in between and can go as soon as the list holds a again.
  Y3dMaterial_RemoveTexture(source, a);
  Y3dMaterial_AppendTexture(source, a);
  Release(a);
  // The source is not updated for display after the reordering, so the new order is noticed
  // without that step, unlike the shininess edit in the stamps test.
  Printed([&] { flags = Y3dMaterial_UpdateClone(source, nullptr, clone); });
  EXPECT_EQ(flags & Y3DTEXTURE_CHANGED, Y3DTEXTURE_CHANGED);
  ASSERT_EQ(clone->Textures_Count, 2);
  EXPECT_EQ(clone->Textures[0]->SourceID, b->ID);
  // The pointers are compared, so this must be the same object moved to index 1, not a fresh copy
  // with equal contents.
  EXPECT_EQ(clone->Textures[1], copyOfA);
  Release(clone);
  Release(source);
}

TEST_F(MaterialTest, ConvertShaderCarriesValuesByName)
{
  Y3dMaterial *m = NewMaterial(Y3dLambertShader_class);
  YcColor_SetRGB(&((Y3dLambertShader *)m->Shader)->Diffuse, 0.1f, 0.2f, 0.3f);
  m->Shader->Transparency = 0.25f;
  Y3dShader *phong = Y3dShader_New(Y3dPhongShader_class);
  Y3dMaterial_ConvertShader(m, phong);
  // The material takes the very shader passed in, not a copy of it, so phong stays usable below
  // for as long as m lives.
  ASSERT_EQ(m->Shader, phong);
  EXPECT_EQ(((Y3dPhongShader *)phong)->Diffuse.B, 0.3f);
  EXPECT_EQ(phong->Transparency, 0.25f);
  // Half of Phong's default shininess of 16, which Lambert has no value to replace.
  EXPECT_EQ(((Y3dPhongShader *)phong)->HalfShininess, 8); // its Update ran
  Release(m);
}

TEST_F(MaterialTest, PrintShowsNameShaderAndTextures)
{
  Y3dMaterial *m = NewMaterial(Y3dPhongShader_class, false);
  YObject_SetName(&m->Header, strdup("Wood"), 0);
  std::string printed = Printed([&] { Y3dMaterial_Print(m, 2); });
  // A position of 0 means the dump must open with this text; the two leading spaces are the indent
  // passed in. The text after the bracket is left open.
  EXPECT_EQ(printed.find("  Name:     Wood ["), 0u);
  EXPECT_NE(printed.find("RefCnt: 1\n  Shader:   Phong\n"), std::string::npos);
  Release(m);
}
