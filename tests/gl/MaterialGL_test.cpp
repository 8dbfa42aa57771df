// A material's GL block: the base colours of each shader class, the texture
// terms pushed towards white by the strongest amount, and transparent
// materials premultiplied by their opacity.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <initializer_list>
#include <utility>

#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "ygl/GLMaterial.h"

namespace material_gl_test {

// The conversion is tested without a GL context, hence the plain test base. Each test fills a
// shader, converts its material and reads Material->GL.
struct MaterialGL : ::testing::Test {
  Y3dMaterial *Material = nullptr;
  void SetUp() override
  {
    ::testing::internal::CaptureStdout();
    Y3d_AddBuiltInShaders();
    ::testing::internal::GetCapturedStdout();
  }
  void TearDown() override
  {
    // The material goes before the shader classes are freed, because its shader is an instance of
    // one of them.
    if (Material)
      _Y_Delete(&Material->Header);
    ::testing::internal::CaptureStdout();
    Y3dShader_ClassesFree();
    ::testing::internal::GetCapturedStdout();
  }
  // The cast is unchecked: T must be the struct that belongs to cls. TearDown() deletes the
  // material made last, so a test calls this once.
  template <class T> T *Make(Y3dShaderClass *cls)
  {
    Material = Y3dMaterial_New(cls);
    Material->Header.RefCnt = 1;
    return (T *)Material->Shader;
  }
  // A texture whose outputs are the (name, amount) pairs.
  void AddTexture(std::initializer_list<std::pair<const char *, float>> pairs)
  {
    Y3d2DTexture *texture = Y3d2DTexture_New();
    Y3dMaterial_AppendTexture(Material, texture);
    // The list the texture came with is replaced by one as long as the pairs, again from the C
    // heap. calloc leaves the fields not set below at zero.
    free(texture->Blenders);
    texture->Blenders = (Y3dTextureBlender *)calloc(pairs.size(), sizeof(Y3dTextureBlender));
    texture->Blenders_Count = (int64_t)pairs.size();
    int i = 0;
    for (auto &[name, amount] : pairs) {
      // A blender points to its target resource, so the resources live in the fixture and outlast
      // this call. Used runs on across calls, which keeps the targets of earlier textures intact.
      Targets[Used] = YResource{name, YRESTYPE_COLOR, 0, 0, 0, 0, 0, nullptr, nullptr};
      texture->Blenders[i].Target = &Targets[Used++];
      texture->Blenders[i++].Factor = amount;
    }
  }
  // Room for 16 pairs in one test, over all its AddTexture() calls; the fullest test uses 1 + 3 +
  // 1 = 5.
  YResource Targets[16] = {};
  int Used = 0;
};

void Set(YcColor &c, float r, float g, float b) { c.R = r, c.G = g, c.B = b; }

void ExpectRGBA(const float *got, std::initializer_list<float> want, const char *what)
{
  // Compares as many components as the list has. The index has already moved on when the message
  // is built, hence the i - 1 there.
  int i = 0;
  for (float w : want)
    EXPECT_NEAR(got[i++], w, 1e-6f) << what << "[" << i - 1 << "]";
}

} // namespace material_gl_test

using namespace material_gl_test;

TEST_F(MaterialGL, PhongTakesItsColoursAndShininessUpTo128)
{
  auto *p = Make<Y3dPhongShader>(Y3dPhongShader_class);
  Set(p->Ambient, 0.1f, 0.2f, 0.3f);
  Set(p->Diffuse, 0.4f, 0.5f, 0.6f);
  Set(p->Specular, 0.7f, 0.8f, 0.9f);
  Set(p->Base.Emission, 0.05f, 0, 0);
  // GL accepts specular exponents from 0 to 128, so 200 is cut to 128, while the 50 further down
  // passes unchanged.
  p->Shininess = 200;
  Y3dMaterial_GLConvert(Material);
  const Y3dMaterialGLBlock &gl = Material->GL;
  EXPECT_EQ(gl.GLShininess, 128);
  EXPECT_EQ(gl.GLTexturedShininess, 128);
  ExpectRGBA(gl.GLAmbient, {0.1f, 0.2f, 0.3f, 1}, "ambient");
  ExpectRGBA(gl.GLDiffuse, {0.4f, 0.5f, 0.6f, 1}, "diffuse");
  ExpectRGBA(gl.GLSpecular, {0.7f, 0.8f, 0.9f, 1}, "specular");
  ExpectRGBA(gl.GLEmission, {0.05f, 0, 0, 1}, "emission");
  // The constant colour is diffuse plus emission: 0.4 + 0.05 = 0.45 in red.
  ExpectRGBA(gl.GLConstantColor, {0.45f, 0.5f, 0.6f, 1}, "constant");
  ExpectRGBA(gl.GLTextureColor, {1, 1, 1, 1}, "texture colour");
  // -1 stands for no texture; index 0 is the material's first one.
  EXPECT_EQ(gl.GLTextureIndex, -1);
  EXPECT_EQ(gl.GLTextureState, -1);
  p->Shininess = 50;
  Y3dMaterial_GLConvert(Material);
  EXPECT_EQ(Material->GL.GLShininess, 50);
}

TEST_F(MaterialGL, ConstantDrawsItsDiffuseWithoutSpecular)
{
  auto *c = Make<Y3dUnlitShader>(Y3dUnlitShader_class);
  Set(c->Diffuse, 0.2f, 0.4f, 0.6f);
  Set(c->Base.Emission, 0, 0, 0);
  Y3dMaterial_GLConvert(Material);
  const Y3dMaterialGLBlock &gl = Material->GL;
  ExpectRGBA(gl.GLConstantColor, {0.2f, 0.4f, 0.6f, 1}, "constant");
  // This class has a single surface colour, so the ambient term repeats the diffuse one.
  ExpectRGBA(gl.GLAmbient, {0.2f, 0.4f, 0.6f, 1}, "ambient");
  ExpectRGBA(gl.GLDiffuse, {0.2f, 0.4f, 0.6f, 1}, "diffuse");
  ExpectRGBA(gl.GLSpecular, {0, 0, 0, 1}, "specular");
  EXPECT_EQ(gl.GLShininess, 0);
}

TEST_F(MaterialGL, TransparentMaterialsArePremultipliedByTheOpacity)
{
  auto *p = Make<Y3dPhongShader>(Y3dPhongShader_class);
  Set(p->Ambient, 0.2f, 0.2f, 0.2f);
  Set(p->Diffuse, 0.8f, 0.6f, 0.4f);
  Set(p->Specular, 1, 1, 1);
  Set(p->Base.Emission, 0, 0, 0);
  Set(p->Base.Transparent, 1, 1, 1);
  // The opacity is 1 - 0.5 = 0.5 and scales each colour: diffuse red 0.8 becomes 0.4. Diffuse,
  // constant and texture colours carry it as alpha, whereas ambient, specular and emission get
  // alpha 0 and so add none of their own.
  p->Base.Transparency = 0.5f;
  Y3dMaterial_GLConvert(Material);
  const Y3dMaterialGLBlock &gl = Material->GL;
  ExpectRGBA(gl.GLAmbient, {0.1f, 0.1f, 0.1f, 0}, "ambient");
  ExpectRGBA(gl.GLDiffuse, {0.4f, 0.3f, 0.2f, 0.5f}, "diffuse");
  ExpectRGBA(gl.GLSpecular, {0.5f, 0.5f, 0.5f, 0}, "specular");
  ExpectRGBA(gl.GLEmission, {0, 0, 0, 0}, "emission");
  ExpectRGBA(gl.GLConstantColor, {0.4f, 0.3f, 0.2f, 0.5f}, "constant");
  ExpectRGBA(gl.GLTexturedDiffuse, {0.4f, 0.3f, 0.2f, 0.5f}, "textured diffuse");
  ExpectRGBA(gl.GLTextureColor, {0.5f, 0.5f, 0.5f, 0.5f}, "texture colour");
}

TEST_F(MaterialGL, TheStrongestTextureTermIsPushedTowardsWhite)
{
  auto *l = Make<Y3dLambertShader>(Y3dLambertShader_class);
  Set(l->Ambient, 0.1f, 0.1f, 0.1f);
  Set(l->Diffuse, 0.5f, 0.25f, 0);
  // A textured term becomes c + (1 - c) * amount, so an amount of 1 gives white whatever the base
  // colour.
  AddTexture({{"Diffuse", 1.0f}});
  Y3dMaterial_GLConvert(Material);
  const Y3dMaterialGLBlock &gl = Material->GL;
  ExpectRGBA(gl.GLDiffuse, {1, 1, 1, 1}, "diffuse");
  ExpectRGBA(gl.GLAmbient, {0.1f, 0.1f, 0.1f, 1}, "ambient");
  EXPECT_EQ(gl.GLTextureIndex, 0);
  EXPECT_EQ(gl.GLTextureState, 0);
  // The specular term stays separate from the texture as long as the winning pair isn't a specular
  // one.
  EXPECT_EQ(gl.GLSeparateSpecular, 1);

  // Half an amount blends half way; weaker later pairs do not count, and a
  // specular pair that wins makes the specular term textured.
  Material->GL = {};
  _Y_Delete(&Material->Textures[0]->Header);
  // The count is reset along with the delete, so the list no longer includes the old texture and
  // the next one starts at index 0.
  Material->Textures_Count = 0;
  // Diffuse wins with 0.5: red is 0.5 + 0.5 * 0.5 = 0.75 and green 0.25 + 0.75 * 0.5 = 0.625.
  // "Bump" has the larger amount but doesn't take part, as it is none of the colour terms.
  AddTexture({{"Diffuse", 0.5f}, {"Ambient", 0.4f}, {"Bump", 0.9f}});
  Y3dMaterial_GLConvert(Material);
  ExpectRGBA(Material->GL.GLDiffuse, {0.75f, 0.625f, 0.5f, 1}, "half diffuse");
  ExpectRGBA(Material->GL.GLAmbient, {0.1f, 0.1f, 0.1f, 1}, "untouched ambient");
  EXPECT_EQ(Material->GL.GLSeparateSpecular, 1);
  // Amounts compete across all textures of the material. 0.6 beats the first texture's 0.5, so
  // diffuse falls back to its base colour and the black specular rises to 0.6.
  AddTexture({{"Specular", 0.6f}});
  Y3dMaterial_GLConvert(Material);
  ExpectRGBA(Material->GL.GLDiffuse, {0.5f, 0.25f, 0, 1}, "diffuse of the losing pair");
  ExpectRGBA(Material->GL.GLSpecular, {0.6f, 0.6f, 0.6f, 1}, "specular");
  EXPECT_EQ(Material->GL.GLSeparateSpecular, 0);
}

TEST_F(MaterialGL, ConstantDiffuseTexturesDriveTheEmission)
{
  auto *c = Make<Y3dUnlitShader>(Y3dUnlitShader_class);
  Set(c->Diffuse, 0.2f, 0.2f, 0.2f);
  Set(c->Base.Emission, 0.5f, 0, 0);
  // For this class the diffuse pair acts on the emission: red 0.5 + 0.5 * 0.5 = 0.75, the others 0
  // + 0.5. The constant colour adds the unchanged diffuse to that: 0.2 + 0.75 = 0.95.
  AddTexture({{"Diffuse", 0.5f}});
  Y3dMaterial_GLConvert(Material);
  ExpectRGBA(Material->GL.GLEmission, {0.75f, 0.5f, 0.5f, 1}, "emission");
  ExpectRGBA(Material->GL.GLDiffuse, {0.2f, 0.2f, 0.2f, 1}, "diffuse");
  ExpectRGBA(Material->GL.GLConstantColor, {0.95f, 0.7f, 0.7f, 1}, "constant");
}

TEST_F(MaterialGL, TexturesOfNegligibleAmountsCountAsNone)
{
  auto *l = Make<Y3dLambertShader>(Y3dLambertShader_class);
  Set(l->Diffuse, 0.5f, 0.5f, 0.5f);
  Set(l->Base.Emission, 0.25f, 0, 0);
  // The strongest amount, 0.001, still counts as nothing, so the result is the same as without a
  // texture.
  AddTexture({{"Diffuse", 0.001f}, {"Ambient", 0.0005f}, {"Emission", 0}});
  Y3dMaterial_GLConvert(Material);
  EXPECT_EQ(Material->GL.GLTextureIndex, -1);
  EXPECT_EQ(Material->GL.GLTextureState, -1);
  ExpectRGBA(Material->GL.GLDiffuse, {0.5f, 0.5f, 0.5f, 1}, "diffuse");
  ExpectRGBA(Material->GL.GLEmission, {0.25f, 0, 0, 1}, "emission");
}

TEST_F(MaterialGL, OtherClassesGiveTheirDiffuseAndSpecularColours)
{
  // The base comes first, so a pointer to it is also the start of the struct, from which the
  // resource offsets count.
  struct Custom {
    Y3dShader Base;
    YcColor Diffuse, Specular, Other;
  };
  // The colours of an unknown class are found through its resources. "Ambient" is declared a float
  // rather than a colour here, and the ambient result is black.
  static YResource resources[] = {
      {"Diffuse", YRESTYPE_COLOR, offsetof(Custom, Diffuse), 0, 0, 0, 0, nullptr, nullptr},
      {"Specular", YRESTYPE_COLOR, offsetof(Custom, Specular), 0, 0, 0, 0, nullptr, nullptr},
      {"Ambient", YRESTYPE_FLOAT32, offsetof(Custom, Other), 0, 0, 0, 0, nullptr, nullptr}};
  static YClass cls = {(char *)"Custom", sizeof(Custom), nullptr, resources, 3, nullptr, 0, 0, 0,
                       nullptr, 0, 0, nullptr, nullptr, nullptr};
  Make<Y3dShader>(nullptr);
  Custom shader = {};
  shader.Base.Header.Class = &cls;
  Set(shader.Diffuse, 0.3f, 0.2f, 0.1f);
  Set(shader.Specular, 0.9f, 0.8f, 0.7f);
  Material->Shader = &shader.Base;
  Y3dMaterial_GLConvert(Material);
  // The shader is a local variable. It must be detached before TearDown() deletes the material,
  // and the conversion below needs a null shader too.
  Material->Shader = nullptr;
  ExpectRGBA(Material->GL.GLDiffuse, {0.3f, 0.2f, 0.1f, 1}, "diffuse");
  ExpectRGBA(Material->GL.GLSpecular, {0.9f, 0.8f, 0.7f, 1}, "specular");
  ExpectRGBA(Material->GL.GLAmbient, {0, 0, 0, 1}, "ambient");
  // The class has no shininess resource, and the result is 100.
  EXPECT_EQ(Material->GL.GLShininess, 100);

  // Without a shader everything is black and opaque.
  Y3dMaterial_GLConvert(Material);
  // The block still held the custom shader's colours, so this also shows that a conversion without
  // a shader overwrites them.
  ExpectRGBA(Material->GL.GLDiffuse, {0, 0, 0, 1}, "no shader");
  ExpectRGBA(Material->GL.GLConstantColor, {0, 0, 0, 1}, "no shader constant");
}
