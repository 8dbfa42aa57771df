// Time-sampled texture files as a texture animation, with the "Texture
// animation" and "Files" classes registered as a plug-in would: one texture
// with an image per file sample, the "Texture" animation on the current
// stack aimed at the texture, and the "ShapeKeys" from the first image's
// time to the last; without the animation class the samples are ignored.
#include "usdio/AnimationTest.h"
#include "usdio/UsdTest.h"

#include "USDScene.h"

#include "y3d.h"
#include "ycore/StrCompare.h"

namespace usd_texture_animation_test {

using namespace usd_test;

// The base animation must stay the first member: the record is reached by casting a YObject or
// Y3dAnimation pointer. The two fields after it are found through the offsets given in
// RegisterAnimation.
struct TextureAnimationRecord {
  Y3dAnimation Animation;
  double T;
  YObject *TargetTexture;
};
// Describes the record's two extra fields; RegisterAnimation resets and fills both entries on each
// call.
YResource g_Resources[2];

void _AnimationInit(YObject *object)
{
  auto *record = (TextureAnimationRecord *)object;
  record->T = 0.0;
  record->TargetTexture = nullptr;
}

int _AnimationFree(YObject *object)
{
  auto *record = (TextureAnimationRecord *)object;
  // The record gives up its texture here, and the pointer is cleared so that nothing can reach it
  // through the record afterwards.
  _Y_Delete(record->TargetTexture);
  record->TargetTexture = nullptr;
  return 0;
}

// The same input has a plain value and time samples, so one shader yields two textures when
// animation is available. The sample at 9 has an empty path and must add no image.
const std::string kMaterial = "#usda 1.0\n(\n)\n"
                              "def Material \"Flip\"\n{\n"
                              "    def Shader \"Surface\"\n    {\n"
                              "        asset inputs:file = @plain.png@\n"
                              "        asset inputs:file.timeSamples = {\n"
                              "            1: @a.png@,\n"
                              "            5: @b.png@,\n"
                              "            9: @@,\n"
                              "        }\n"
                              "    }\n"
                              "}\n";

struct TextureAnimation : ::testing::Test {
  Y3dScene *Scene = nullptr;
  void SetUp() override
  {
    // The library is started before the scene is made and shut down after the scene is freed. The
    // test that runs without the classes also relies on registrations from other tests not lasting
    // beyond this cycle.
    Y3d_Init();
    Scene = Y3dScene_New("test");
  }
  void TearDown() override
  {
    Y3dScene_Free(Scene);
    Y3d_Free();
  }
  // ASSERT macros need a function returning void. A failure here leaves this function but does not
  // by itself stop the calling test.
  static void RegisterAnimation()
  {
    g_Resources[0] = {};
    g_Resources[0].Name = "T";
    g_Resources[0].Type = YRESTYPE_FLOAT64;
    // Type and offset have to agree with the struct: T is a double, TargetTexture an object
    // pointer.
    g_Resources[0].Offset = offsetof(TextureAnimationRecord, T);
    g_Resources[1] = {};
    g_Resources[1].Name = "TargetTexture";
    g_Resources[1].Type = YRESTYPE_OBJECT;
    g_Resources[1].Offset = offsetof(TextureAnimationRecord, TargetTexture);
    ASSERT_NE(RegisterAnimationClass("Texture animation", sizeof(TextureAnimationRecord),
                                     g_Resources, 2, _AnimationInit, _AnimationFree),
              nullptr);
  }
  static Y3d2DTextureShaderClass *RegisterFiles()
  {
    Y3d2DTextureShaderClass files = {};
    files.Core.Name = (char *)"Files";
    // An instance has room for its class pointer and nothing else, which is what the first test
    // reads back from the shader.
    files.Core.StructSize = sizeof(void *);
    files.Core.Flags = YCLASS_ACTIVE;
    // The local description ends with this function, so tests compare against the returned class.
    return Y3d2DTextureShader_ClassRegister(&files);
  }
  // The material of the text, added to the scene.
  Y3dMaterial *Load(const std::string &text)
  {
    Parsed p;
    Parse(p, text);
    EXPECT_EQ(p.Result, 0);
    USDMaterials materials;
    // Walks the top-level nodes, letting the reader append what it finds. The parsed text lives
    // just for this call, while the materials go on in the scene.
    for (const YJsNode *node = p.Root(); node; node = node->Next)
      _MaterialsTagRead(Scene, node, &materials);
    EXPECT_EQ(materials.size(), 1u);
    for (const USDMaterial &m : materials)
      Y3dScene_MaterialAdd(Scene, m.Material);
    // Null when nothing was read, which the tests check before touching the material.
    return materials.empty() ? nullptr : materials[0].Material;
  }
  Y3dAnimation *Animation(const char *name) const
  {
    // Searches by object name over all stacks and returns the first match, or null.
    for (int64_t s = 0; s < Scene->AnimStacks_Count; s++)
      for (int64_t i = 0; i < Scene->AnimStacks[s]->Animations_Count; i++)
        if (YStr_Equal(Scene->AnimStacks[s]->Animations[i]->Header.Name, name))
          return Scene->AnimStacks[s]->Animations[i];
    return nullptr;
  }
};

TEST_F(TextureAnimation, EachFileSampleBecomesAnImageOfOneAnimatedTexture)
{
  RegisterAnimation();
  Y3d2DTextureShaderClass *files = RegisterFiles();
  ASSERT_NE(files, nullptr);
  Y3dMaterial *material = Load(kMaterial);
  ASSERT_NE(material, nullptr);
  // The plain input comes first and the animated texture second; the indices below depend on that
  // order.
  ASSERT_EQ(material->Textures_Count, 2);
  EXPECT_STREQ(material->Textures[0]->FileName, "plain.png");
  EXPECT_EQ(material->Textures[0]->TextureShader, nullptr);
  EXPECT_EQ(material->Textures[0]->Frames_Count, 0);

  // The third sample (two characters) makes no image.
  Y3d2DTexture *texture = material->Textures[1];
  // The animated texture itself carries the file name of its first image.
  EXPECT_STREQ(texture->FileName, "a.png");
  ASSERT_NE(texture->TextureShader, nullptr);
  // A shader object begins with a pointer to its class, so reading its first bytes tells which
  // class made it.
  EXPECT_EQ(*(Y3d2DTextureShaderClass **)texture->TextureShader, files);
  ASSERT_EQ(texture->Frames_Count, 2);
  const struct {
    double Time;
    const char *File;
  } frames[] = {{1.0, "a.png"}, {5.0, "b.png"}};
  for (int i = 0; i < 2; i++) {
    auto *image = (Y3dImage *)texture->Frames[i];
    // The class is checked because the frame is cast to Y3dImage to read its time and file name.
    EXPECT_EQ(image->Image.Header.Class, &Y3dImage_class);
    EXPECT_EQ(image->Time, frames[i].Time);
    EXPECT_STREQ(image->Image.FileName, frames[i].File);
  }

  Y3dAnimation *animation = Animation("Texture");
  ASSERT_NE(animation, nullptr);
  // "Texture" is the animation's own name, while "Texture animation" names the class it was
  // created from.
  EXPECT_EQ(animation->Header.Class, &Y3dAnimation_ClassByName("Texture animation")->Core);
  const Y3dAnimStack *stack = Scene->CurrentAnimStack;
  ASSERT_NE(stack, nullptr);
  ASSERT_GT(stack->Animations_Count, 0);
  EXPECT_EQ(stack->Animations[0], animation);
  EXPECT_EQ(((TextureAnimationRecord *)animation)->TargetTexture, &texture->Header);

  // The range ends at 5, not 9: the sample without a file does not extend it.
  ExpectTimeKeys(Animation("ShapeKeys"), animation, 1.0f, 5.0f);
}

TEST_F(TextureAnimation, WithoutTheClassesTheResultIsReduced)
{
  // No "Texture animation": only the plain file input makes a texture.
  {
    // This load has to precede RegisterAnimation, and the null checks must precede the second
    // load, because both loads share one scene.
    Y3dMaterial *material = Load(kMaterial);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->Textures_Count, 1);
    EXPECT_STREQ(material->Textures[0]->FileName, "plain.png");
    EXPECT_EQ(Animation("Texture"), nullptr);
    EXPECT_EQ(Animation("ShapeKeys"), nullptr);
  }
  // No "Files": the animated texture has its images but no shader.
  RegisterAnimation();
  Y3dMaterial *material = Load(kMaterial);
  ASSERT_NE(material, nullptr);
  ASSERT_EQ(material->Textures_Count, 2);
  EXPECT_EQ(material->Textures[1]->TextureShader, nullptr);
  EXPECT_EQ(material->Textures[1]->Frames_Count, 2);
  EXPECT_NE(Animation("Texture"), nullptr);
}

TEST_F(TextureAnimation, SamplesWithoutAFileMakeNothing)
{
  RegisterAnimation();
  // Neither sample gives a file: the first path is empty and the second lacks the @ delimiters.
  // There is no plain value to fall back on, so the material is still created but holds no
  // texture.
  Y3dMaterial *material = Load("#usda 1.0\n(\n)\n"
                               "def Material \"Empty\"\n{\n"
                               "    def Shader \"Surface\"\n    {\n"
                               "        asset inputs:file.timeSamples = {\n"
                               "            1: @@,\n"
                               "            2: a.png,\n"
                               "        }\n"
                               "    }\n"
                               "}\n");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->Textures_Count, 0);
  EXPECT_EQ(Animation("Texture"), nullptr);
}

} // namespace usd_texture_animation_test
