// 2D textures: defaults and the stored resources, attaching images, copies,
// mip chains, preparation for a renderer, printing, and the 2D-texture
// shader registry.
#include "TextureTest.h"

namespace texture_object_test {

using namespace texture_test;
using namespace scene_test;

// Follows a texture object through its life: creation, image attachment, derived data such as mip
// levels and normal maps, preparation for a renderer, copying and release. Reference counts are
// checked throughout, because images, mip levels and GL objects are shared while file names and
// texture shaders belong to one texture. Preparation runs through Y3d2DTexture_UpdateForDisplay,
// which needs a material with a shader and derives the sampler, alpha test and mip bias from the
// texture's settings. The last test covers the global class registry, which it fills and empties
// itself.
TEST(Y3d2DTexture, DefaultsAndIDsFromItsOwnCounter)
{
  Y3d2DTexture *a = NewTexture(), *b = NewTexture();
  EXPECT_STREQ(a->Header.Class->Name, "Y3dTexture");
  EXPECT_GE(a->ID, 1);
  // The counter is shared by all textures in the process, so only the step between two new ones is
  // fixed, not the values.
  EXPECT_EQ(b->ID, a->ID + 1);
  EXPECT_EQ(a->ImageTime, -100000.0);
  // 31 has its five lowest bits set, so a new texture starts with all of these updates pending.
  EXPECT_EQ(a->PendingUpdates, 31);
  EXPECT_EQ(a->DisplayFlags, 8);
  EXPECT_EQ(a->AlphaTestFunc, 0x204);
  EXPECT_EQ(a->ColorSpace, 1);
  EXPECT_EQ(a->MagFilter, 1);
  EXPECT_EQ(a->NormalMapType, 1);
  EXPECT_EQ(a->CDFImageSizeDivider, 2);
  EXPECT_EQ(a->CDFImageBlurRadius, 400);
  for (const Y3dTextureBlender *blender : {&a->Bump, &a->Displacement}) {
    EXPECT_EQ(blender->Factor, 0.0f);
    EXPECT_EQ(blender->Channels, 0x1000);
    EXPECT_EQ(blender->Options, 1);
    EXPECT_EQ(blender->Blend, _Y3d_Blender_NOP);
  }
  Release(a);
  Release(b);

  // A texture in the caller's own storage is marked static by Init and, unlike those from
  // NewTexture, isn't passed to Release.
  Y3d2DTexture stored;
  Y3d2DTexture_Init(&stored);
  EXPECT_TRUE(stored.Header.Flags & YOBJECT_STATIC);
  EXPECT_EQ(stored.PendingUpdates, 31);
}

TEST(Y3d2DTexture, ResourcesInTheirStoredOrder)
{
  struct Expected {
    const char *Name;
    uint32_t Type;
    size_t Offset;
  };
  // The comparison goes index by index, so moving an entry fails as well as renaming one. The last
  // four offsets reach into the nested Bump and Displacement blenders.
  const Expected expected[] = {
    {"FileName", YRESTYPE_STRINGPTR, offsetof(Y3d2DTexture, FileName)},
    {"UseMipmaps", YRESTYPE_BOOLEAN, offsetof(Y3d2DTexture, UseMipmaps)},
    {"AnisotropicFiltering", YRESTYPE_BOOLEAN, offsetof(Y3d2DTexture, AnisotropicFiltering)},
    {"MagFilter", YRESTYPE_INT8, offsetof(Y3d2DTexture, MagFilter)},
    {"ImageAsNormalMap", YRESTYPE_BOOLEAN, offsetof(Y3d2DTexture, ImageAsNormalMap)},
    {"NormalMapType", YRESTYPE_INT8, offsetof(Y3d2DTexture, NormalMapType)},
    {"CDFImageSizeDivider", YRESTYPE_INT16, offsetof(Y3d2DTexture, CDFImageSizeDivider)},
    {"CDFImageBlurRadius", YRESTYPE_UINT16, offsetof(Y3d2DTexture, CDFImageBlurRadius)},
    {"ColorSpace", YRESTYPE_UINT16, offsetof(Y3d2DTexture, ColorSpace)},
    {"Bump_Factor", YRESTYPE_FLOAT32, offsetof(Y3d2DTexture, Bump.Factor)},
    {"Bump_ChannelMask", YRESTYPE_INT32, offsetof(Y3d2DTexture, Bump.Channels)},
    {"Displacement_Factor", YRESTYPE_FLOAT32, offsetof(Y3d2DTexture, Displacement.Factor)},
    {"Displacement_ChannelMask", YRESTYPE_INT32, offsetof(Y3d2DTexture, Displacement.Channels)},
  };
  // The counts are asserted before the loop, so it can't read past the end of the resource table.
  ASSERT_EQ(Y3dTexture_resources_Count, 13);
  ASSERT_EQ(Y3d2DTexture_class.NumOfResources, 13);
  for (int i = 0; i < 13; i++) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_STREQ(Y3dTexture_resources[i].Name, expected[i].Name);
    EXPECT_EQ(Y3dTexture_resources[i].Type, expected[i].Type);
    EXPECT_EQ(Y3dTexture_resources[i].Offset, (int64_t)expected[i].Offset);
  }
  ASSERT_EQ(Y3d_TextureOutputs.Count, 1);
  EXPECT_STREQ(Y3d_TextureOutputs.Resources[0].Name, "Bump");
}

TEST(Y3d2DTexture, SetImageDropsWhatCameFromTheOldImageButKeepsTheCDF)
{
  Y3d2DTexture *texture = NewTexture();
  Y3dImage *first = NewImage<uint8_t>(4, 4, YpPIXEL_RGBA, 4, YRESTYPE_UINT8);
  Y3d2DTexture_SetImage(texture, first);
  // The texture adds its own reference to the one held by the test.
  EXPECT_EQ(first->Image.Header.RefCnt, 2);
  // Halving 4x4 gives 2x2 and 1x1, hence two levels.
  ASSERT_EQ(Y3d_CreateMIPMaps(&first->Image, &YpImage_class, &texture->MipMaps,
                              &texture->MipMaps_Count, &texture->MipMaps_CountAllocated, 1, 1),
            2);
  texture->NormalMapImage = YpImage_New(4, 4, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1);
  // The hand-made map's only reference passes to the texture, which must drop it when the image
  // changes.
  texture->NormalMapImage->Header.RefCnt = 1;
  _Texture_SetNormalMapPixelBuffer(texture);
  ASSERT_NE(texture->NormalMapPixelBuffer, nullptr);
  texture->CDF = (Y3d2DTextureCDFEntry *)calloc(1, sizeof(Y3d2DTextureCDFEntry));
  Y3d2DTextureCDFEntry *cdf = texture->CDF;

  Y3dImage *second = NewImage<uint8_t>(2, 2, YpPIXEL_RGB, 3, YRESTYPE_UINT8);
  Y3d2DTexture_SetImage(texture, second);
  EXPECT_EQ(texture->Image, second);
  EXPECT_EQ(first->Image.Header.RefCnt, 1);
  EXPECT_EQ(texture->MipMaps_Count, 0);
  EXPECT_EQ(texture->NormalMapImage, nullptr);
  EXPECT_EQ(texture->NormalMapPixelBuffer, nullptr);
  // The table has to survive as the same allocation, not as a rebuilt copy.
  EXPECT_EQ(texture->CDF, cdf);

  // The same image again changes nothing, not even blender masks.
  texture->Bump.Channels = 0x4321;
  Y3d2DTexture_SetImage(texture, second);
  EXPECT_EQ(texture->Bump.Channels, 0x4321);

  Y3d2DTexture_SetImage(texture, nullptr);
  EXPECT_EQ(texture->Image, nullptr);
  EXPECT_EQ(second->Image.Header.RefCnt, 1);
  Release(texture);
  Release(first);
  Release(second);
}

TEST(Y3d2DTexture, SetImageKeepsSRGBOnlyForColourImages)
{
  struct Case {
    int32_t Type, Channels;
    uint16_t ColorSpace;
  };
  for (Case c : {Case{YpPIXEL_GRAY, 1, 1}, Case{YpPIXEL_GRAYA, 2, 1}, Case{YpPIXEL_RGB, 3, 2},
                 Case{YpPIXEL_RGBA, 4, 2}}) {
    Y3d2DTexture *texture = NewTexture();
    // sRGB is requested before the image is attached, so the test sees whether attaching resets
    // it: gray formats fall back to 1, while RGB and RGBA keep 2.
    texture->ColorSpace = 2;
    Y3dImage *image = NewImage<uint8_t>(2, 2, c.Type, c.Channels, YRESTYPE_UINT8);
    Y3d2DTexture_SetImage(texture, image);
    EXPECT_EQ(texture->ColorSpace, c.ColorSpace) << c.Type;
    Release(texture);
    Release(image);
  }
}

TEST(Y3d2DTexture, CopySharesTheGLObjectsAndNamesUniquely)
{
  Y3d2DTexture *source = NewTexture();
  YObject_SetName(&source->Header, strdup("Wood"), 0);
  source->FileName = strdup("wood.png");
  source->UseMipmaps = 1;
  source->Bump.Factor = 0.5f;
  Y3dImage *image = NewImage<uint8_t>(4, 2, YpPIXEL_RGBA, 4, YRESTYPE_UINT8);
  Y3d2DTexture_SetImage(source, image);
  ASSERT_GT(Y3d_CreateMIPMaps(&image->Image, &YpImage_class, &source->MipMaps,
                              &source->MipMaps_Count, &source->MipMaps_CountAllocated, 1, 1),
            0);
  // Only the reference count of the GL object matters here, so any YObject can play its part.
  YObject *gl = YObject_New(&YpImage_class);
  gl->RefCnt = 1;
  source->GLTexture2D = gl;

  // The list of taken names holds the source itself, so the copy can't be called "Wood" as well.
  YObject *taken = &source->Header;
  Y3d2DTexture *copy = Y3d2DTexture_Copy(source, 1, &taken, 1);
  ASSERT_NE(copy, nullptr);
  copy->Header.RefCnt = 1;
  EXPECT_EQ(copy->SourceID, source->ID);
  EXPECT_NE(copy->ID, source->ID);
  EXPECT_STRNE(copy->Header.Name, "Wood");
  EXPECT_STREQ(copy->FileName, "wood.png");
  // Each texture needs its own string; a shared pointer would be freed twice.
  EXPECT_NE(copy->FileName, source->FileName);
  EXPECT_EQ(copy->GLTexture2D, gl);
  EXPECT_EQ(gl->RefCnt, 2);
  EXPECT_EQ(copy->Image, image);
  EXPECT_EQ(copy->MipMaps_Count, source->MipMaps_Count);
  // The levels themselves are shared by pointer, not duplicated.
  EXPECT_EQ(copy->MipMaps[0], source->MipMaps[0]);
  EXPECT_EQ(copy->Bump.Factor, 0.5f);
  EXPECT_EQ(copy->UseMipmaps, 1);

  // With an empty list of taken names there is no clash, and the name is kept.
  Y3d2DTexture *plain = Y3d2DTexture_Copy(source, 0, nullptr, 0);
  plain->Header.RefCnt = 1;
  EXPECT_STREQ(plain->Header.Name, "Wood");
  Release(copy);
  Release(plain);
  // Both copies have given back their references, leaving the source's alone.
  EXPECT_EQ(gl->RefCnt, 1);
  Release(source);
  EXPECT_EQ(image->Image.Header.RefCnt, 1);
  Release(image);
}

TEST(Y3dCreateMIPMaps, LevelCountsAndSizes)
{
  struct Case {
    int64_t W, H, MinW, MinH;
    std::vector<std::pair<int64_t, int64_t>> Levels;
  };
  // Each side is halved, rounding down, and held at its minimum until both have reached it. 256x64
  // therefore goes on past 4x1 to 2x1 and 1x1, 96x64 stops at 3x2, and a width of 5 becomes 2.
  const Case cases[] = {
    {256, 64, 1, 1, {{128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
    {96, 64, 3, 2, {{48, 32}, {24, 16}, {12, 8}, {6, 4}, {3, 2}}},
    {5, 1, 1, 1, {{2, 1}, {1, 1}}},
  };
  for (const Case &c : cases) {
    Y3dImage *image = NewImage<float>(c.W, c.H, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32);
    YpImage **list = nullptr;
    int64_t count = 0, allocated = 0;
    ASSERT_EQ(Y3d_CreateMIPMaps(&image->Image, &YpImage_class, &list, &count, &allocated, c.MinW,
                                c.MinH),
              (int)c.Levels.size());
    ASSERT_EQ(count, (int64_t)c.Levels.size());
    for (size_t i = 0; i < c.Levels.size(); i++) {
      EXPECT_EQ(list[i]->Width, c.Levels[i].first) << c.W << " level " << i;
      EXPECT_EQ(list[i]->Height, c.Levels[i].second) << c.W << " level " << i;
      EXPECT_EQ(list[i]->Header.RefCnt, 1);
    }
    // A second run replaces the list.
    EXPECT_EQ(Y3d_CreateMIPMaps(&image->Image, &YpImage_class, &list, &count, &allocated, c.MinW,
                                c.MinH),
              (int)c.Levels.size());
    // The caller owns the result: one reference on each level, and the array itself, which is
    // freed with free.
    for (int64_t i = 0; i < count; i++)
      Release(list[i]);
    free(list);
    Release(image);
  }
}

TEST(Y3dCreateMIPMaps, NothingToDoAndLevelsAreBoxAverages)
{
  YpImage **list = nullptr;
  int64_t count = 0, allocated = 0;
  // No source gives 0, whereas an image already at the minimum size gives YRES_NOTHING_TO_DO;
  // neither adds a level.
  EXPECT_EQ(Y3d_CreateMIPMaps(nullptr, &YpImage_class, &list, &count, &allocated, 1, 1), 0);
  Y3dImage *one = NewImage<uint8_t>(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, {7});
  EXPECT_EQ(Y3d_CreateMIPMaps(&one->Image, &YpImage_class, &list, &count, &allocated, 1, 1),
            YRES_NOTHING_TO_DO);
  EXPECT_EQ(count, 0);
  Release(one);

  Y3dImage *image = NewImage<uint8_t>(2, 2, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, {10, 20, 30, 41});
  ASSERT_EQ(Y3d_CreateMIPMaps(&image->Image, &YpImage_class, &list, &count, &allocated, 1, 1), 1);
  // The average of 10, 20, 30 and 41 is 25.25, stored as 25.
  EXPECT_EQ(list[0]->PixelBuffers[0]->Data[0], 25);
  EXPECT_EQ(list[0]->Header.Class, &YpImage_class);
  Release(list[0]);
  free(list);
  Release(image);
}

TEST(Y3d2DTexture, MipLevelBiasFollowsTheSamplesPerPixel)
{
  struct Case {
    int32_t SubPixels, Samples, Bias;
  };
  // The bias goes by the product of both numbers. 1 x 5 is just above 4 and gives 1, 1 x 17 gives
  // 2, and 1 x 65 gives 3, while 2 x 8 and 4 x 4 are both 16 and give 1. The steps quadruple up to
  // 16384 and then double. The 9 x 1 row is different: with a single sample the bias stays 0.
  const Case cases[] = {{2, 8, 1},     {4, 16, 2},   {9, 1, 0},    {1, 2, 0},   {2, 2, 0},
                        {1, 5, 1},     {4, 4, 1},    {1, 17, 2},   {1, 65, 3},  {1, 257, 4},
                        {1, 1025, 5},  {1, 4097, 6}, {1, 16385, 7}, {1, 32769, 8}, {1, 65537, 9},
                        {2, 65536, 9}};
  Material material;
  for (Case c : cases) {
    Y3d2DTexture *texture = NewTexture();
    Y3d2DTexture_UpdateForDisplay(material.M(), texture, c.SubPixels, c.Samples, 5, 0);
    EXPECT_EQ(texture->MipLevelBias, c.Bias) << c.SubPixels << " x " << c.Samples;
    // Pending work is cleared even though this texture has no image.
    EXPECT_EQ(texture->PendingUpdates, 0);
    Release(texture);
  }
}

TEST(Y3d2DTexture, PreparationChoosesSamplerAlphaTestAndMips)
{
  Material material;
  Y3d2DTexture *texture = NewTexture();
  Y3dImage *image = NewImage<uint8_t>(8, 4, YpPIXEL_RGBA, 4, YRESTYPE_UINT8);
  Y3d2DTexture_SetImage(texture, image);
  // This creates the blenders for the shader's marked parameters; BlenderOf would return null
  // without them.
  Y3dTexture_UpdateBlenders(material.M(), texture, 1);
  BlenderOf(texture, "Transparent")->Factor = 0.25f;
  texture->UseMipmaps = 1;
  Y3d2DTexture_UpdateForDisplay(material.M(), texture, 1, 1, 5, 0);
  EXPECT_EQ(texture->TransparentChannels, 7);
  EXPECT_EQ(texture->AlphaTestFunc, 0x204);
  // The reference value is one minus the blender's factor: 1 - 0.25 = 0.75.
  EXPECT_EQ(texture->AlphaTestRef, 0.75f);
  // 8x4 shrinks to 4x2, 2x1 and 1x1.
  EXPECT_EQ(texture->MipMaps_Count, 3);
  EXPECT_EQ(texture->Sampler, _TextureSample2D_trilinear_MIP_MagBilinear);

  // Filtering stops at the anti-aliasing level that kills it.
  Y3d2DTexture_UpdateForDisplay(material.M(), texture, Y3d_KillTextureFilteringOverAALevel, 1, 5, 0);
  EXPECT_EQ(texture->Sampler, _2DTexture_Sample_bilinear_RGBA8);
  texture->AnisotropicFiltering = 1;
  // 2 x 4 samples still allow filtering, so the anisotropic flag now decides the sampler.
  Y3d2DTexture_UpdateForDisplay(material.M(), texture, 2, 4, 5, 0);
  EXPECT_EQ(texture->Sampler, _TextureSample2D_trilinear_MIP_anisotropic);

  // With a zero factor the texture no longer drives transparency, so both the test function and
  // its reference value have to change.
  BlenderOf(texture, "Transparent")->Factor = 0;
  Y3d2DTexture_UpdateForDisplay(material.M(), texture, 1, 1, 5, 0);
  EXPECT_EQ(texture->AlphaTestFunc, 0x207);
  EXPECT_EQ(texture->AlphaTestRef, 1.0f);
  Release(texture);
  Release(image);
}

TEST(Y3d2DTexture, PreparationWithoutShaderChangesNothing)
{
  Y3d2DTexture *texture = NewTexture();
  Y3dMaterial bare{};
  Y3d2DTexture_UpdateForDisplay(&bare, texture, 1, 1, 5, 0);
  Y3d2DTexture_UpdateForDisplay(nullptr, texture, 1, 1, 5, 0);
  // A material without a shader, or no material, ends the preparation early. The updates stay
  // pending for a later call, and no sampler is chosen.
  EXPECT_EQ(texture->PendingUpdates, 31);
  EXPECT_EQ(texture->Sampler, nullptr);
  Release(texture);
}

TEST(Y3d2DTexture, SmallBumpReleasesTheNormalMap)
{
  Material material;
  Y3d2DTexture *texture = NewTexture();
  Y3dImage *image = NewImage<uint8_t>(4, 4, YpPIXEL_RGB, 4, YRESTYPE_UINT8);
  Y3d2DTexture_SetImage(texture, image);
  texture->Bump.Factor = 1;
  Y3d2DTexture_UpdateForDisplay(material.M(), texture, 1, 1, 5, 0);
  ASSERT_NE(texture->NormalMapPixelBuffer, nullptr);
  // The two lowest bits are flags, and the ten above them hold the format id of the map.
  EXPECT_EQ(texture->NormalMapFlags & 3, 3);
  EXPECT_EQ((texture->NormalMapFlags >> 2) & 0x3ff, YpPFID_RGBXu8);

  // No pending bit is set by hand here; the preparation itself has to notice that the factor fell
  // too low and let the map go.
  texture->Bump.Factor = 0.0005f;
  Y3d2DTexture_UpdateForDisplay(material.M(), texture, 1, 1, 5, 0);
  EXPECT_EQ(texture->NormalMapPixelBuffer, nullptr);
  // 0xfff covers both the two flag bits and the ten format bits, so no trace of the released map
  // may remain.
  EXPECT_EQ(texture->NormalMapFlags & 0xfff, 0);
  Release(texture);
  Release(image);
}

TEST(Y3d2DTexture, PrintIndentIsClamped)
{
  Y3d2DTexture *texture = NewTexture();
  YObject_SetName(&texture->Header, strdup("T"), 0);
  // One value lies below the range and one above it: -3 prints with no indent, and 300 is cut to
  // 256 spaces.
  for (int indent : {-3, 300}) {
    testing::internal::CaptureStdout();
    Y3d2DTexture_Print(texture, indent);
    std::string out = testing::internal::GetCapturedStdout();
    const size_t pad = indent < 0 ? 0 : 256;
    // The position of the name equals the number of spaces before it, so this checks the exact
    // width of the padding.
    EXPECT_EQ(out.find("Name: T ["), pad) << indent;
    EXPECT_NE(out.find(std::string(pad, ' ') + "Size:        <no image>\n"), std::string::npos);
  }
  Release(texture);
}

TEST(Y3d2DTexture, AnimatedByAFrameNumberPattern)
{
  Y3d2DTexture *texture = NewTexture();
  // A texture without a file name counts as not animated.
  EXPECT_FALSE(Y3d2DTexture_IsAnimated(texture));
  texture->FileName = strdup("img%04d.png");
  EXPECT_TRUE(Y3d2DTexture_IsAnimated(texture));
  // The old string is freed by hand before the pointer is replaced; the last one is left to the
  // texture's release.
  free(texture->FileName);
  texture->FileName = strdup("img.png");
  EXPECT_FALSE(Y3d2DTexture_IsAnimated(texture));
  Release(texture);
}

TEST(Y3d2DTextureShader, RegistryByNameAndInstances)
{
  struct Instance {
    // The class pointer comes first, as in other objects, because New stores it at the start of
    // the memory it allocates.
    Y3d2DTextureShaderClass *Class;
    int32_t Frames;
  };
  // Static, so that the lambdas below can use the counters without capturing; a lambda that
  // captures can't become a plain function pointer.
  static int initialised = 0, freed = 0;
  Y3d2DTextureShaderClass files{};
  files.Core.Name = (char *)"Files";
  files.Core.StructSize = sizeof(Instance);
  files.Core.Init = [](YObject *o) { ((Instance *)o)->Frames = 3, initialised++; };
  files.Core.Free = [](YObject *) { return freed++, 0; };

  Y3d2DTextureShaderClass *registered = Y3d2DTextureShader_ClassRegister(&files);
  ASSERT_NE(registered, nullptr);
  // The registry keeps its own copy, so later calls must use the returned pointer and not the
  // local record.
  EXPECT_NE(registered, &files);
  EXPECT_TRUE(registered->Core.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(Y3d2DTextureShader_ClassByName("Files"), registered);
  // Registering the same name again returns the existing entry and doesn't add a second one.
  EXPECT_EQ(Y3d2DTextureShader_ClassRegister(&files), registered);
  EXPECT_EQ(Y3d2DTextureShader_Classes_Count, 1);

  auto *instance = (Instance *)Y3d2DTextureShader_New(registered);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->Class, registered);
  EXPECT_EQ(instance->Frames, 3);
  Y3d2DTextureShader_Free(instance);
  EXPECT_EQ(freed, 1);

  // A texture owns its shader: a copy makes none of its own, and each
  // texture's release frees only the shader it holds.
  Y3d2DTexture *texture = NewTexture();
  texture->TextureShader = Y3d2DTextureShader_New(registered);
  Y3d2DTexture *copy = Y3d2DTexture_Copy(texture, 1, nullptr, 0);
  ASSERT_NE(copy, nullptr);
  copy->Header.RefCnt = 1;
  EXPECT_EQ(copy->TextureShader, nullptr);
  Release(copy);
  // The copy held no shader, so its release leaves the count at the 1 from the direct Free above.
  EXPECT_EQ(freed, 1);
  Release(texture);
  EXPECT_EQ(freed, 2);

  Y3d2DTextureShader_ClassDeactivate(registered);
  // A deactivated class refuses new instances but can still be found by name until the registry is
  // emptied.
  EXPECT_EQ(Y3d2DTextureShader_New(registered), nullptr);
  EXPECT_EQ(Y3d2DTextureShader_ClassByName("Files"), registered);
  // This comes after both instances are gone, because they point to the registered class; it also
  // leaves the global registry empty for other tests.
  Y3d2DTextureShader_ClassesFree();
  EXPECT_EQ(Y3d2DTextureShader_Classes_Count, 0);
  EXPECT_EQ(Y3d2DTextureShader_ClassByName("Files"), nullptr);
}

} // namespace texture_object_test
