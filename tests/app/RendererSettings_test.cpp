// The field copies of the anti-aliasing settings: a renderer target takes
// the value, a null target or an object that is not a renderer is left as
// it was.
#include <gtest/gtest.h>

#include <string.h>

#include "yapp/RendererSettings.h"
#include "yrender/Renderer.h"

namespace renderersettings_test {

// An object of another class, as large as a renderer so that a wrong
// write would land in it.
struct NotARenderer {
  Y3dRenderer Body;
};

TEST(RendererSettingsFieldCopy, CopiesOnlyToRenderers)
{
  Y3dRenderer source{}, target{};
  source.Header.Class = target.Header.Class = &Y3dRenderer_class.Core;
  source.TextureAnisoSamples = 12;
  source.SubFrames = 5;
  target.TextureAnisoSamples = 4;
  target.SubFrames = 1;
  YFieldCopyCallback_AntiAliasing_NAnisotropicTextureSamples(&source, &target);
  EXPECT_EQ(target.TextureAnisoSamples, 12);
  EXPECT_EQ(target.SubFrames, 1);
  YFieldCopyCallback_AntiAliasing_NumOfSubFrames(&source, &target);
  EXPECT_EQ(target.SubFrames, 5);

  NotARenderer other{};
  other.Body.Header.Class = &Y3dRendererSet_class;
  static unsigned char before[sizeof(NotARenderer)];
  memcpy(before, (const void *)&other, sizeof other);
  YFieldCopyCallback_AntiAliasing_NAnisotropicTextureSamples(&source, &other.Body);
  YFieldCopyCallback_AntiAliasing_NumOfSubFrames(&source, &other.Body);
  EXPECT_EQ(memcmp((const void *)&other, before, sizeof other), 0);
  other.Body.Header.Class = nullptr;
  memcpy(before, (const void *)&other, sizeof other);
  YFieldCopyCallback_AntiAliasing_NumOfSubFrames(&source, &other.Body);
  EXPECT_EQ(memcmp((const void *)&other, before, sizeof other), 0) << "a classless object";
  YFieldCopyCallback_AntiAliasing_NAnisotropicTextureSamples(&source, nullptr);
  YFieldCopyCallback_AntiAliasing_NumOfSubFrames(&source, nullptr);
}

} // namespace renderersettings_test
