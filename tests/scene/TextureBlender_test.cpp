// Texture blenders: building them against a shader class, fitting their
// masks to an image, choosing their functions, and what each adds.
#include "TextureTest.h"

namespace texture_blender_test {

using namespace texture_test;
using namespace scene_test;

TEST(Y3dTextureBlenders, OnePerTexturableFloatOrColourParameter)
{
  Material material;
  Y3d2DTexture *texture = NewTexture();
  // The last argument decides what happens to settings the texture already has: 0 carries them
  // over to matching blenders, 1 starts from defaults. This texture has none yet, so the defaults
  // appear either way.
  Y3dTexture_UpdateBlenders(material.M(), texture, 0);
  // Seven marked parameters, one of them an integer: six blenders.
  ASSERT_EQ(texture->Blenders_Count, 6);
  // The order matters too: blenders are compared by index, so they must follow this sequence.
  const char *names[] = {"Emission", "Diffuse", "Shininess", "Tint", "Reflective", "Transparent"};
  for (int i = 0; i < 6; i++) {
    const Y3dTextureBlender &b = texture->Blenders[i];
    EXPECT_STREQ(b.Target->Name, names[i]);
    EXPECT_EQ(b.Factor, 0.0f);
    // Channel masks are bits: 1 is R, 2 is G, 4 is B and 8 is A, so the default 7 means RGB. The
    // separate value 0x1000 asks for intensity.
    EXPECT_EQ(b.Channels, 7);
    EXPECT_EQ(b.Options, 1);
    EXPECT_EQ(b.Blend, _Y3d_Blender_NOP);
  }
  // The same texture is reused so that there is an array to drop: a class that yields no blenders
  // must leave a zero count and a null pointer, not the six from before.
  Material bare(&BareClass);
  Y3dTexture_UpdateBlenders(bare.M(), texture, 0);
  EXPECT_EQ(texture->Blenders_Count, 0);
  EXPECT_EQ(texture->Blenders, nullptr);
  Release(texture);
}

TEST(Y3dTextureBlenders, RebuildKeepsSettingsByNameAndType)
{
  Material material, other(&OtherClass);
  Y3d2DTexture *texture = NewTexture();
  Y3dTexture_UpdateBlenders(material.M(), texture, 1);
  *BlenderOf(texture, "Diffuse") = {BlenderOf(texture, "Diffuse")->Target, 0.5f, 3, 9,
                                    _Y3d_Blender_Add_RG_to_RGBSpectrum};
  // A non-default factor, so that a setting wrongly carried across the type change would show up
  // below.
  BlenderOf(texture, "Shininess")->Factor = 2;

  Y3dTexture_UpdateBlenders(other.M(), texture, 0);
  ASSERT_EQ(texture->Blenders_Count, 2);
  // Looked up again after the rebuild, since a pointer taken earlier may refer to the previous
  // array.
  const Y3dTextureBlender *diffuse = BlenderOf(texture, "Diffuse");
  // Settings are carried over but the target is not: it must point into the new class's resources,
  // or blending would use the old class's parameter.
  EXPECT_EQ(diffuse->Target, &OtherResources[1]);
  EXPECT_EQ(diffuse->Factor, 0.5f);
  EXPECT_EQ(diffuse->Channels, 3);
  EXPECT_EQ(diffuse->Options, 9);
  EXPECT_EQ(diffuse->Blend, _Y3d_Blender_Add_RG_to_RGBSpectrum);
  // "Shininess" changed type: a new blender.
  EXPECT_EQ(BlenderOf(texture, "Shininess")->Factor, 0.0f);

  // Name and type match this time, so only the last argument can account for the factor going from
  // 0.5 back to 0.
  Y3dTexture_UpdateBlenders(other.M(), texture, 1);
  EXPECT_EQ(BlenderOf(texture, "Diffuse")->Factor, 0.0f);
  Release(texture);
}

TEST(Y3dTextureBlenders, MasksFitTheAttachedImage)
{
  // A mask the image can supply stays. Otherwise a scalar or bump mask becomes 0x1000, while a
  // colour mask becomes the image's colour channels: 15 on an RGB image turns into 7, and 4 on an
  // RG image into 3. Gray images have no separate colours, so there the colour mask becomes 0x1000
  // as well. The last row shows that a scalar needs a single channel: 3 is replaced even though
  // RGBA has both R and G.
  struct Case {
    int32_t Type, Channels;
    int32_t Colour, Float, Bump;      // masks before
    int32_t ColourAfter, FloatAfter, BumpAfter;
  };
  const Case cases[] = {
    {YpPIXEL_GRAY, 1, 7, 8, 1, 0x1000, 0x1000, 0x1000},
    {YpPIXEL_GRAYA, 2, 1, 8, 8, 0x1000, 8, 8},
    {YpPIXEL_RG, 2, 4, 2, 4, 3, 2, 0x1000},
    {YpPIXEL_RGB, 3, 15, 4, 8, 7, 4, 0x1000},
    {YpPIXEL_RGBA, 4, 15, 8, 4, 15, 8, 4},
    {YpPIXEL_RGBA, 4, 0x1000, 3, 0x1000, 0x1000, 0x1000, 0x1000},
  };
  Material material;
  for (const Case &c : cases) {
    Y3d2DTexture *texture = NewTexture();
    Y3dTexture_UpdateBlenders(material.M(), texture, 1);
    // The masks must be set before the image is attached, because attaching is what fits them.
    BlenderOf(texture, "Diffuse")->Channels = c.Colour;
    BlenderOf(texture, "Shininess")->Channels = c.Float;
    texture->Bump.Channels = c.Bump;
    Y3dImage *image = NewImage<uint8_t>(1, 1, c.Type, c.Channels, YRESTYPE_UINT8);
    Y3d2DTexture_SetImage(texture, image);
    EXPECT_EQ(BlenderOf(texture, "Diffuse")->Channels, c.ColourAfter) << c.Type;
    EXPECT_EQ(BlenderOf(texture, "Shininess")->Channels, c.FloatAfter) << c.Type;
    EXPECT_EQ(texture->Bump.Channels, c.BumpAfter) << c.Type;
    // Detaching: scalar blenders ask for intensity, colour ones keep theirs.
    Y3d2DTexture_SetImage(texture, nullptr);
    EXPECT_EQ(BlenderOf(texture, "Diffuse")->Channels, c.ColourAfter);
    EXPECT_EQ(BlenderOf(texture, "Shininess")->Channels, 0x1000);
    Release(texture);
    Release(image);
  }
}

TEST(Y3dTextureBlenders, FunctionsChosenByTargetTypeAndMask)
{
  // The three targets stand for the three parameter types: Shininess is a float, Tint an RGB
  // colour and Diffuse a spectrum colour. The same mask can therefore give different results: 15
  // selects intensity for Shininess, RGBA for Tint and the no-op for Diffuse.
  struct Case {
    const char *Target;
    int32_t Channels;
    Y3dTextureBlendFunc Expected;
  };
  const Case cases[] = {
    {"Shininess", 1, _Y3d_Blender_Add_R_to_I},
    {"Shininess", 2, _Y3d_Blender_Add_G_to_I},
    {"Shininess", 3, _Y3d_Blender_NOP},
    {"Shininess", 4, _Y3d_Blender_Add_B_to_I},
    {"Shininess", 7, _Y3d_Blender_Add_Intensity_to_I},
    {"Shininess", 8, _Y3d_Blender_Add_A_to_I},
    {"Shininess", 15, _Y3d_Blender_Add_Intensity_to_I},
    {"Shininess", 0x1000, _Y3d_Blender_Add_Intensity_to_I},
    {"Shininess", 6, _Y3d_Blender_NOP},
    {"Tint", 1, _Y3d_Blender_Add_R_to_RGB},
    {"Tint", 2, _Y3d_Blender_Add_G_to_RGB},
    {"Tint", 3, _Y3d_Blender_NOP},
    {"Tint", 4, _Y3d_Blender_Add_B_to_RGB},
    {"Tint", 7, _Y3d_Blender_Add_RGB_to_RGB},
    {"Tint", 8, _Y3d_Blender_Add_A_to_RGB},
    {"Tint", 15, _Y3d_Blender_Add_RGBA_to_RGB},
    {"Tint", 0x1000, _Y3d_Blender_Add_RGBIntensity_to_RGB},
    {"Diffuse", 1, _Y3d_Blender_Add_R_to_RGBSpectrum},
    {"Diffuse", 2, _Y3d_Blender_Add_G_to_RGBSpectrum},
    {"Diffuse", 3, _Y3d_Blender_Add_RG_to_RGBSpectrum},
    {"Diffuse", 4, _Y3d_Blender_Add_B_to_RGBSpectrum},
    {"Diffuse", 7, _Y3d_Blender_Add_RGB_to_RGBSpectrum},
    {"Diffuse", 8, _Y3d_Blender_Add_A_to_RGBSpectrum},
    {"Diffuse", 15, _Y3d_Blender_NOP},
    {"Diffuse", 0x1000, _Y3d_Blender_Add_RGBIntensity_to_RGBSpectrum},
    {"Diffuse", 0x20, _Y3d_Blender_NOP},
  };
  Material material;
  Y3d2DTexture *texture = NewTexture();
  Y3dTexture_UpdateBlenders(material.M(), texture, 1);
  for (const Case &c : cases) {
    Y3dTextureBlender *b = BlenderOf(texture, c.Target);
    // The factor must be non-zero here, since a zero factor selects the no-op whatever the mask,
    // as the end of the loop checks.
    b->Factor = 0.5f;
    b->Channels = c.Channels;
    testing::internal::CaptureStdout();
    Y3d2DTexture_UpdateForDisplay(material.M(), texture, 1, 1, 5, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(b->Blend, c.Expected) << c.Target << " " << c.Channels;
    // Only the spectrum target reports a mask it has no function for. Shininess with 3 or 6 and
    // Tint with 3 fall back to the no-op silently.
    const bool warned = !strcmp(c.Target, "Diffuse") && (c.Channels == 15 || c.Channels == 0x20);
    EXPECT_EQ(out.find("IMPLEMENT ME") != std::string::npos, warned) << out;
    b->Factor = 0;
    Y3d2DTexture_UpdateForDisplay(material.M(), texture, 1, 1, 5, 0);
    EXPECT_EQ(b->Blend, _Y3d_Blender_NOP);
  }
  Release(texture);
}

// Shading a textured material spectrally calls every blender: none may be
// left without a function.
TEST(Y3dTextureBlenders, SpectralShadingNeverCallsANullFunction)
{
  Material material;
  Y3d2DTexture *texture = NewTexture();
  Y3dTexture_UpdateBlenders(material.M(), texture, 1);
  // Clearing the functions ensures that whatever is found later was set by the update, and factor
  // 1 keeps the zero-factor shortcut from hiding the choice by type and mask.
  for (int64_t i = 0; i < texture->Blenders_Count; i++)
    texture->Blenders[i].Blend = nullptr, texture->Blenders[i].Factor = 1;
  testing::internal::CaptureStdout();
  Y3d2DTexture_UpdateForDisplay(material.M(), texture, 1, 1, 7, 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("IMPLEMENT ME"), std::string::npos);
  // The blenders write into this copy, so the material's own shader keeps its values.
  TestShader copy = material.Shader;
  for (int64_t i = 0; i < texture->Blenders_Count; i++) {
    const Y3dTextureBlender &b = texture->Blenders[i];
    // An assertion that stops the test, because the next statement calls through this pointer.
    ASSERT_NE(b.Blend, nullptr) << b.Target->Name;
    // The target's offset counts bytes from the start of the shader, hence the cast to char
    // pointer.
    b.Blend(&b, (char *)&copy + b.Target->Offset, 1, 1, 1, 1);
  }
  // Without a colour model every function becomes the no-op.
  Y3d2DTexture_UpdateForDisplay(material.M(), texture, 1, 1, 0, 0);
  // The factors are still 1, so the no-op here comes from the changed argument and not from a zero
  // factor.
  for (int64_t i = 0; i < texture->Blenders_Count; i++)
    EXPECT_EQ(texture->Blenders[i].Blend, _Y3d_Blender_NOP);
  Release(texture);
}

TEST(Y3dTextureBlenders, WhatEachAdderAdds)
{
  struct Case {
    Y3dTextureBlendFunc Blend;
    int Kind;  // 0 float, 1 RGB, 2 spectrum
    float Expected[3];
  };
  // Colour (0.3, 0.6, 0.9, 0.5), factor 2, onto fields holding 1, 1, 1.
  const float I = 1 + (float)((double)((0.3f + 0.6f + 0.9f) * 2) * 0.333333);
  // Each adder adds sample times factor: R gives 1 + 0.3 · 2 = 1.6. The RGBA adder also multiplies
  // by alpha, so its first component is 1 + 0.3 · 2 · 0.5 = 1.3. RG leaves the third component at
  // 1.
  const Case cases[] = {
    {_Y3d_Blender_NOP, 0, {1}},
    {_Y3d_Blender_Add_R_to_I, 0, {1 + 0.6f}},
    {_Y3d_Blender_Add_G_to_I, 0, {1 + 1.2f}},
    {_Y3d_Blender_Add_B_to_I, 0, {1 + 1.8f}},
    {_Y3d_Blender_Add_A_to_I, 0, {2}},
    {_Y3d_Blender_Add_Intensity_to_I, 0, {I}},
    {_Y3d_Blender_Add_R_to_RGB, 1, {1.6f, 1.6f, 1.6f}},
    {_Y3d_Blender_Add_G_to_RGB, 1, {2.2f, 2.2f, 2.2f}},
    {_Y3d_Blender_Add_B_to_RGB, 1, {2.8f, 2.8f, 2.8f}},
    {_Y3d_Blender_Add_A_to_RGB, 1, {2, 2, 2}},
    {_Y3d_Blender_Add_RGB_to_RGB, 1, {1.6f, 2.2f, 2.8f}},
    {_Y3d_Blender_Add_RGBA_to_RGB, 1, {1.3f, 1.6f, 1.9f}},
    {_Y3d_Blender_Add_RGBIntensity_to_RGB, 1, {I, I, I}},
    {_Y3d_Blender_Add_R_to_RGBSpectrum, 2, {1.6f, 1.6f, 1.6f}},
    {_Y3d_Blender_Add_G_to_RGBSpectrum, 2, {2.2f, 2.2f, 2.2f}},
    {_Y3d_Blender_Add_B_to_RGBSpectrum, 2, {2.8f, 2.8f, 2.8f}},
    {_Y3d_Blender_Add_A_to_RGBSpectrum, 2, {2, 2, 2}},
    {_Y3d_Blender_Add_RG_to_RGBSpectrum, 2, {1.6f, 2.2f, 1}},
    {_Y3d_Blender_Add_RGB_to_RGBSpectrum, 2, {1.6f, 2.2f, 2.8f}},
    {_Y3d_Blender_Add_RGBIntensity_to_RGBSpectrum, 2, {I, I, I}},
  };
  // Slightly below 1.2 because the weight is 0.333333 and not an exact third: 3.6 · 0.333333 =
  // 1.1999988.
  EXPECT_FLOAT_EQ(I - 1, 1.1999988f);
  // The target is null because an adder receives its field as an argument. The mask stays 7 for
  // all cases, as the function called already fixes the channels.
  const Y3dTextureBlender blender = {nullptr, 2, 7, 1, nullptr};
  for (const Case &c : cases) {
    float rgb[3] = {1, 1, 1};
    YcColor colour{};
    colour.R = colour.G = colour.B = 5;  // only the samples change
    colour.Samples[0] = colour.Samples[1] = colour.Samples[2] = 1;
    void *field = c.Kind == 2 ? (void *)&colour : (void *)rgb;
    c.Blend(&blender, field, 0.3f, 0.6f, 0.9f, 0.5f);
    const float *got = c.Kind == 2 ? colour.Samples : rgb;
    for (int k = 0; k < (c.Kind ? 3 : 1); k++)
      EXPECT_FLOAT_EQ(got[k], c.Expected[k]) << &c - cases << " " << k;
    if (c.Kind == 0) {
      // A scalar adder must write one float only; touching the next would overwrite whatever
      // follows the parameter in a shader.
      EXPECT_EQ(rgb[1], 1.0f);
    }
    EXPECT_EQ(colour.R, 5.0f);
  }
  // RGBA with no alpha adds nothing.
  float rgb[3] = {1, 1, 1};
  // With alpha 0 the sum is 9 · 2 · 0 = 0, however large the colour.
  _Y3d_Blender_Add_RGBA_to_RGB(&blender, rgb, 9, 9, 9, 0);
  EXPECT_EQ(std::vector<float>(rgb, rgb + 3), (std::vector<float>{1, 1, 1}));
}

TEST(Y3dTextureBlenders, EmissiveByTheEmissionBlendersFactor)
{
  Material material;
  Y3d2DTexture *texture = NewTexture();
  // Without any blenders there is no emission factor to find, and the answer must still be false.
  EXPECT_FALSE(Y3d2DTexture_IsEmissive(texture));
  Y3dTexture_UpdateBlenders(material.M(), texture, 1);
  EXPECT_FALSE(Y3d2DTexture_IsEmissive(texture));
  BlenderOf(texture, "Emission")->Factor = 0.5f;
  EXPECT_TRUE(Y3d2DTexture_IsEmissive(texture));
  // NaN compares unequal to zero, so it counts as emissive; a test for greater than zero would
  // give false here.
  BlenderOf(texture, "Emission")->Factor = NAN;
  EXPECT_TRUE(Y3d2DTexture_IsEmissive(texture));
  Release(texture);
}

} // namespace texture_blender_test
