// Texture addressing and bilinear values checked against OpenImageIO's
// texture system: periodic, mirror and clamp lookups of the same image.
#include "scene/TextureTest.h"

#include <OpenImageIO/imageio.h>
#include <OpenImageIO/texture.h>

#include <unistd.h>

#include <random>

namespace texture_oiio_test {

using namespace texture_test;
using namespace scene_test;
namespace OIIO = OIIO_NAMESPACE;

TEST(Y3dTextureOIIO, BilinearAndWrapModesMatchOpenImageIO)
{
  // An odd-sized RGBA float image with distinct texels.
  const int w = 7, h = 5;
  Y3dImage *image = NewImage<float>(w, h, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32);
  float *pixels = (float *)image->Image.PixelBuffers[0]->Data;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(0.0f, 1.0f);
  for (int i = 0; i < w * h * 4; i++)
    pixels[i] = value(random);

  char path[] = "/tmp/y3d_texture_XXXXXX.exr";
  const int fd = mkstemps(path, 4);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out);
    OIIO::ImageSpec layout(w, h, 4, OIIO::TypeDesc::FLOAT);
    ASSERT_TRUE(out->open(path, layout));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, pixels));
    out->close();
  }
  // The process-wide texture system, kept to the end (destroying a private
  // one trips the sanitizer over the library's own sized delete).
  OIIO::TextureSystem *ts = OIIO::TextureSystem::create(true);
  ts->attribute("automip", 0);
  const OIIO::ustring name(path);

  struct Mode {
    int8_t Ours;
    OIIO::TextureOpt::Wrap Theirs;
  };
  const Mode modes[] = {{Y3DWRAP_REPEAT, OIIO::TextureOpt::WrapPeriodic},
                        {Y3DWRAP_MIRRORED_REPEAT, OIIO::TextureOpt::WrapMirror},
                        {Y3DWRAP_CLAMP, OIIO::TextureOpt::WrapClamp}};
  std::uniform_real_distribution<float> coordinate(-2.5f, 3.5f);
  for (const Mode &mode : modes) {
    OIIO::TextureOpt opt;
    opt.interpmode = OIIO::TextureOpt::InterpBilinear;
    opt.mipmode = OIIO::TextureOpt::MipModeNoMIP;
    opt.swrap = opt.twrap = mode.Theirs;
    // Texel corners and centres on both sides of 0 and 1, then random points.
    std::vector<std::pair<float, float>> points;
    for (int i = -2 * w; i <= 4 * w; i++)
      points.push_back({i * 0.5f / w, 0.3f});
    for (int i = -2 * h; i <= 4 * h; i++)
      points.push_back({0.55f, i * 0.5f / h});
    for (int i = 0; i < 2000; i++)
      points.push_back({coordinate(random), coordinate(random)});
    for (auto [s, t] : points) {
      float theirs[4], ours[4];
      ASSERT_TRUE(ts->texture(name, opt, s, t, 0, 0, 0, 0, 4, theirs)) << ts->geterror();
      _SampleBilinear(&image->Image, mode.Ours, mode.Ours, ours, s, t);
      for (int k = 0; k < 4; k++)
        ASSERT_NEAR(ours[k], theirs[k], 2e-6) << "wrap " << (int)mode.Ours << " at " << s << ", " << t;
    }
  }
  ts->invalidate(name);
  unlink(path);
  Release(image);
}

} // namespace texture_oiio_test
