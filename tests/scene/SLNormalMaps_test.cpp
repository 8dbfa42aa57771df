// Normal maps handed to shading-language renderers: the closest format, the
// byte conversion, and a GL texture of another size left alone.
#include "TextureTest.h"

#include "y3d/SLNormalMaps.h"
#include "ygl/GLTexture.h"
#include "yrender/Renderer.h"

#include <math.h>

namespace sl_normal_maps_test {

using namespace scene_test;
using namespace texture_test;

// Runs the normal map update for shading-language renderers against a hand-built renderer and
// texture, then reads back the GL texture it made. Fixture wires a renderer class to a two-entry
// pixel format list and gives the texture a 3x1 float RGB normal map; its w and h size only the
// colour image. Tests change the formats or the normals first, call Update, then look at bit 0 of
// GPUFlags and at the GL texture's pixel buffer. The last two tests need no fixture: they check
// attribute counts per shader and the freeing of class data.
struct Fixture {
  YpPixelFormat Formats[2] = {{YpPIXEL_RGB, 4, YRESTYPE_UINT8}, {YpPIXEL_RGBA, 4, YRESTYPE_UINT8}};
  Y3dSRendererClassData Data = {};
  Y3dRendererClass Class = {};
  YObject *Renderer = nullptr;
  Y3d2DTexture *Texture = NewTexture();

  Fixture(int64_t w, int64_t h)
  {
    Class.Core = {(char *)"SLTest", sizeof(Y3dRenderer), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                  nullptr, 0, 0, nullptr, nullptr, nullptr};
    // The class data keeps a pointer to Formats, not a copy, so a test can overwrite an entry
    // after construction and Update still sees it.
    Data.PixelFormats = Formats;
    Data.NumOfPixelFormats = 2;
    Class.ClassData = &Data;
    // Zeroed raw memory stands in for a constructed renderer, so fields such as Tx start at 0 and
    // the destructor uses free, not Release.
    Renderer = (YObject *)calloc(1, sizeof(Y3dRenderer));
    Renderer->Class = &Class.Core;
    Texture->Image = NewImage<uint8_t>(w, h, YpPIXEL_RGB, 3, YRESTYPE_UINT8);
    Texture->NormalMapImage = &NewImage<float>(3, 1, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32,
                                               {1, -1, 0, 0.5f, 0, 0, 0, 0, 0})->Image;
    Texture->NormalMapPixelBuffer = Texture->NormalMapImage->PixelBuffers[0];
    // The texture refers to this buffer both through the image and directly, so the direct pointer
    // needs its own reference.
    Texture->NormalMapPixelBuffer->Header.RefCnt++;
  }
  ~Fixture()
  {
    Release(Texture);
    free(Renderer);
  }
  int32_t Update() { return Y3dShader_UpdateNormalMap(nullptr, Renderer, nullptr, nullptr, Texture, nullptr); }
};

TEST(SLNormalMaps, FloatNormalsBecomeBytes)
{
  // The colour image has the normal map's own size, 3x1, which the update needs before it attaches
  // anything.
  Fixture f(3, 1);
  f.Update();
  ASSERT_TRUE(f.Texture->GPUFlags & 1);
  YpGLTexture *gl = (YpGLTexture *)f.Texture->GLTexture2D;
  EXPECT_EQ(gl->Image, f.Texture->NormalMapImage);
  const YpPixelBuffer *b = gl->PixelBuffer;
  ASSERT_EQ(b->Format.Channels, 4);
  // The bytes fit (n + 1) * 127.5 rounded to nearest: 1 gives 255, -1 gives 0, 0 gives 127.5 and
  // so 128, and 0.5 gives 191.25 and so 191. The fourth channel, which the source lacks, is filled
  // with 255.
  const uint8_t want[] = {255, 0, 128, 255, 191, 128, 128, 255, 128, 128, 128, 255};
  EXPECT_EQ(std::vector<uint8_t>(b->Data, b->Data + 12), std::vector<uint8_t>(want, want + 12));
}

TEST(SLNormalMaps, FloatNormalsOutsideTheUnitRangeAreClamped)
{
  Fixture f(3, 1);
  float *in = (float *)f.Texture->NormalMapPixelBuffer->Data;
  // 2.5 is held to 1 and becomes 255, -3 is held to -1 and becomes 0. NaN must also end as 0, not
  // as the 128 of a zero component.
  in[0] = 2.5f, in[1] = -3, in[2] = NAN;
  f.Update();
  ASSERT_TRUE(f.Texture->GPUFlags & 1);
  const uint8_t *p = ((YpGLTexture *)f.Texture->GLTexture2D)->PixelBuffer->Data;
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(SLNormalMaps, ExactFormatIsAttachedAsItIs)
{
  Fixture f(3, 1);
  f.Formats[0] = {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32};
  f.Update();
  // Comparing pointers proves that no conversion took place: the GL texture holds the very buffer
  // of the normal map.
  EXPECT_EQ(((YpGLTexture *)f.Texture->GLTexture2D)->PixelBuffer, f.Texture->NormalMapPixelBuffer);
}

TEST(SLNormalMaps, AGLTextureOfAnotherSizeIsLeftAlone)
{
  Fixture f(64, 64);
  std::string printed = Printed([&] { f.Update(); });
  EXPECT_FALSE(f.Texture->GPUFlags & 1);
  EXPECT_NE(printed.find("not attached"), std::string::npos);
}

TEST(SLNormalMaps, TexturesOffLeaveTheMaterialAlone)
{
  Fixture f(3, 1);
  Y3dMaterial *m = Y3dMaterial_New(nullptr);
  m->Header.RefCnt = 1;
  Y3dMaterial_AppendTexture(m, f.Texture);
  YObject *mapper = &f.Texture->Header;
  // Tx is still 0 here, so the call must return without creating a GL texture. The same call
  // attaches one once Tx is 1.
  Y3dMaterial_SLUpdateNormalMaps(nullptr, f.Renderer, m, &mapper, 1, &mapper, 1);
  EXPECT_EQ(f.Texture->GLTexture2D, nullptr);
  ((Y3dRenderer *)f.Renderer)->Tx = 1;
  Y3dMaterial_SLUpdateNormalMaps(nullptr, f.Renderer, m, &mapper, 1, &mapper, 1);
  EXPECT_TRUE(f.Texture->GPUFlags & 1);
  Release(m);
}

TEST(SLNormalMaps, IntegerNormalsBecomeBytes)
{
  struct {
    int32_t Component;
    std::vector<int64_t> In;
    std::vector<uint8_t> Out;
  } cases[] = {
    {YRESTYPE_INT16, {32767, -32768, 0}, {255, 0, 128}},
    {YRESTYPE_INT16, {-255, 256, -257}, {128, 129, 127}}, // truncated towards zero
    {YRESTYPE_UINT16, {65535, 0, 32768}, {255, 0, 128}},
  };
  // Signed values are divided by 256 and shifted up by 128: -255 / 256 is 0 and gives 128, while
  // -257 / 256 is -1 and gives 127. An arithmetic shift would round down and give 127 and 126.
  // Unsigned values keep their high byte, so 32768 gives 128.
  for (const auto &c : cases) {
    Fixture f(1, 1);
    // The fixture's float map goes first, both references of it, because the pointers are
    // overwritten below with a new image and buffer counted the same way.
    Release(f.Texture->NormalMapPixelBuffer);
    Release(f.Texture->NormalMapImage);
    YpImage *image = YpImage_New(1, 1, YpPIXEL_RGB, 3, c.Component, 1);
    image->Header.RefCnt = 1;
    for (int i = 0; i < 3; i++) {
      if (c.Component == YRESTYPE_INT16)
        ((int16_t *)image->PixelBuffers[0]->Data)[i] = (int16_t)c.In[i];
      else
        ((uint16_t *)image->PixelBuffers[0]->Data)[i] = (uint16_t)c.In[i];
    }
    f.Texture->NormalMapImage = image;
    f.Texture->NormalMapPixelBuffer = image->PixelBuffers[0];
    image->PixelBuffers[0]->Header.RefCnt++;
    // Neither entry matches a 16-bit source exactly, so the update has to choose; the checks below
    // expect the byte format with its fourth channel at 255.
    f.Formats[0] = {YpPIXEL_RGB, 4, YRESTYPE_UINT8};
    f.Formats[1] = {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32};
    f.Update();
    ASSERT_TRUE(f.Texture->GPUFlags & 1) << c.Component;
    const uint8_t *p = ((YpGLTexture *)f.Texture->GLTexture2D)->PixelBuffer->Data;
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4),
              (std::vector<uint8_t>{c.Out[0], c.Out[1], c.Out[2], 255}))
        << c.Component;
  }
}

TEST(SLNormalMaps, AttributesBySemanticFollowTheShader)
{
  Y3d_Init();
  Y3dObject *points = NewObject(&Y3dPointSet_class);
  Y3dMaterial *lambert = Y3dMaterial_New(Y3dLambertShader_class);
  Y3dMaterial *constant = Y3dMaterial_New(Y3dUnlitShader_class);
  Y3dObject *mesh = NewObject(&Y3dMesh_class);
  YObject *group = &Y3dMesh_PolyGroupAdd((Y3dMesh *)mesh)->Base.Header;
  const struct {
    Y3dObject *Geometry;
    YObject *PolyGroup;
    Y3dMaterial *Material;
    int64_t Count;
  } cases[] = {
      // A point set or a poly group only feeds shaders that take vertex attributes.
      {points, nullptr, lambert, 0},
      {points, nullptr, constant, 1},
      {mesh, nullptr, lambert, 1},
      {mesh, group, lambert, 0},
      {mesh, group, constant, 1},
      {nullptr, nullptr, nullptr, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Y3dShaderVariant_NumOfAttributesBySemantic(c.Geometry, c.PolyGroup, c.Material,
                                                         Y3dVtxAttribute_Position),
              c.Count)
        << (&c - cases);
  // An object still at count 0 is raised to 1 so that Release has a reference to drop. The poly
  // group is not in the list, as it belongs to the mesh.
  for (void *o : {(void *)points, (void *)mesh, (void *)lambert, (void *)constant}) {
    if (((YObject *)o)->RefCnt == 0)
      ((YObject *)o)->RefCnt = 1;
    Release(o);
  }
  Y3d_Free();
}

TEST(SLNormalMaps, ClassFreeReleasesTheClassData)
{
  Y3dRendererClass cls = {};
  // The class data and both strings come from the heap because ClassFree releases them; the class
  // record itself stays on the stack. The second call must cope with ClassData already being null.
  auto *data = (Y3dSRendererClassData *)calloc(1, sizeof(Y3dSRendererClassData));
  data->LanguageName = (char *)malloc(8);
  data->LanguageVersion = (char *)malloc(8);
  cls.ClassData = data;
  EXPECT_EQ(Y3dSRenderer_ClassFree(&cls.Core), 0);
  EXPECT_EQ(cls.ClassData, nullptr);
  EXPECT_EQ(Y3dSRenderer_ClassFree(&cls.Core), 0);
}

} // namespace sl_normal_maps_test
