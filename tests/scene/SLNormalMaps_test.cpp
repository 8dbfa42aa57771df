// Normal maps handed to shading-language renderers: the closest format, the
// byte conversion, and a GL texture of another size left alone.
#include "TextureTest.h"

#include "y3d/SLNormalMaps.h"
#include "ygl/GLTexture.h"
#include "yrender/Renderer.h"

namespace sl_normal_maps_test {

using namespace scene_test;
using namespace texture_test;

struct Fixture {
  YpPixelFormat Formats[2] = {{YpPIXEL_RGB, 4, YRESTYPE_UINT8}, {YpPIXEL_RGBA, 4, YRESTYPE_UINT8}};
  Y3dSRendererClassData Data = {nullptr, nullptr, Formats, 2};
  Y3dRendererClass Class = {};
  YObject *Renderer = nullptr;
  Y3d2DTexture *Texture = NewTexture();

  Fixture(int64_t w, int64_t h)
  {
    Class.Core = {(char *)"SLTest", sizeof(Y3dRenderer), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                  nullptr, 0, 0, nullptr, nullptr, nullptr};
    Class.ClassData = &Data;
    Renderer = (YObject *)calloc(1, sizeof(Y3dRenderer));
    Renderer->Class = &Class.Core;
    Texture->Image = NewImage<uint8_t>(w, h, YpPIXEL_RGB, 3, YRESTYPE_UINT8);
    Texture->NormalMapImage = &NewImage<float>(3, 1, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32,
                                               {1, -1, 0, 0.5f, 0, 0, 0, 0, 0})->Image;
    Texture->NormalMapPixelBuffer = Texture->NormalMapImage->PixelBuffers[0];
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
  Fixture f(3, 1);
  f.Update();
  ASSERT_TRUE(f.Texture->GPUFlags & 1);
  YpGLTexture *gl = (YpGLTexture *)f.Texture->GLTexture2D;
  EXPECT_EQ(gl->Image, f.Texture->NormalMapImage);
  const YpPixelBuffer *b = gl->PixelBuffer;
  ASSERT_EQ(b->Format.Channels, 4);
  const uint8_t want[] = {255, 0, 128, 255, 191, 128, 128, 255, 128, 128, 128, 255};
  EXPECT_EQ(std::vector<uint8_t>(b->Data, b->Data + 12), std::vector<uint8_t>(want, want + 12));
}

TEST(SLNormalMaps, ExactFormatIsAttachedAsItIs)
{
  Fixture f(3, 1);
  f.Formats[0] = {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32};
  f.Update();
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
  Y3dMaterial_SLUpdateNormalMaps(nullptr, f.Renderer, m, &mapper, 1, &mapper, 1);
  EXPECT_EQ(f.Texture->GLTexture2D, nullptr);
  ((Y3dRenderer *)f.Renderer)->Tx = 1;
  Y3dMaterial_SLUpdateNormalMaps(nullptr, f.Renderer, m, &mapper, 1, &mapper, 1);
  EXPECT_TRUE(f.Texture->GPUFlags & 1);
  Release(m);
}

} // namespace sl_normal_maps_test
