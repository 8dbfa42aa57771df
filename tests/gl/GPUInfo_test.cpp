// The capability probe: whole-word extension names, the version test, and
// the bits, limits and strings of a probe of Mesa's context checked against
// the extensions that context lists one by one.
#include <gtest/gtest.h>

#include "gl/GLFixture.h"
#include "gl/GLHeaders.h"
#include "gl/GPUProbe.h"
#include "xy/Widget.h"

#include <set>
#include <string>

namespace gpuinfo_test {

using ygltest::GuiGLTest;

TEST(GPUInfo, ExtensionNamesMatchWholeWordsOnly)
{
  const char *list = "GL_ARB_texture_float GL_EXT_abgr GL_ARB_multisample";
  struct Case {
    const char *List, *Name;
    bool Supported;
  } cases[] = {
      {list, "GL_ARB_texture_float", true},   // first word
      {list, "GL_EXT_abgr", true},            // between blanks
      {list, "GL_ARB_multisample", true},     // last word
      {list, "GL_ARB_texture", false},        // prefix of a word
      {list, "texture_float", false},         // suffix of a word
      {list, "GL_EXT_abgr GL_ARB", false},    // a blank never matches
      {list, "", false},
      {"GL_ARB_texture_float GL_ARB_texture", "GL_ARB_texture", true}, // found on a later hit
      {"GL_X_cube_mapX GL_X_cube_map", "GL_X_cube_map", true},
      {"", "GL_EXT_abgr", false},
      {nullptr, "GL_EXT_abgr", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(_YpGL_ExtensionInList(c.List, c.Name), c.Supported) << c.Name;
}

TEST(GPUInfo, VersionTwelveOrLater)
{
  struct Case {
    const char *Version;
    bool GL12;
  } cases[] = {{"1.1", false},
               {"1.2", true},
               {"1.5", true},
               {"2.0", true},
               {"4.5 (Compatibility Profile) Mesa 22.3.6", true},
               {"1.1.0 Vendor", false},
               {"", false},
               {"four", false},
               {nullptr, false}};
  for (const Case &c : cases)
    EXPECT_EQ(_YpGL_VersionIsGL12(c.Version), c.GL12) << (c.Version ? c.Version : "null");
}

class GuiGPUInfo : public GuiGLTest {};

// The fixture probed the context: every bit follows the context's own list of
// extensions, read one by one.
TEST_F(GuiGPUInfo, ProbeFollowsTheContextsExtensions)
{
  std::set<std::string> listed;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; i++)
    listed.insert((const char *)glGetStringi(GL_EXTENSIONS, (GLuint)i));
  ASSERT_GT(count, 0);
  auto has = [&](const char *name) { return listed.count(name) > 0; };
  int major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  bool gl12 = major >= 2 || minor >= 2;

  uint8_t a = (gl12 ? YPGPU_A_GL12 : 0) |
              (has("GL_EXT_framebuffer_object") ? YPGPU_A_FRAMEBUFFER_OBJECT : 0) |
              (has("GL_ARB_multisample") ? YPGPU_A_MULTISAMPLE : 0);
  uint8_t b = (has("GL_EXT_texture_filter_anisotropic") ? YPGPU_B_ANISOTROPIC : 0) |
              (has("GL_ARB_texture_float") ? YPGPU_B_TEXTURE_FLOAT : 0) |
              (has("GL_ARB_texture_rectangle") ? YPGPU_B_TEXTURE_RECTANGLE : 0) |
              (gl12 || has("GL_EXT_texture_edge_clamp") ? YPGPU_B_EDGE_CLAMP : 0) |
              (has("GL_ARB_texture_border_clamp") ? YPGPU_B_BORDER_CLAMP : 0) |
              (has("GL_ARB_texture_cube_map") ? YPGPU_B_CUBE_MAP : 0) |
              (gl12 || has("GL_EXT_separate_specular_color") ? YPGPU_B_SEPARATE_SPECULAR : 0);
  EXPECT_EQ(Yp_GPUInfo.CapsA, a);
  EXPECT_EQ(Yp_GPUInfo.CapsB, b);
  EXPECT_EQ(Yp_GPUInfo.API, (const void *)YpAPI_OpenGL);
  EXPECT_STREQ(Yp_GPUInfo.Vendor, (const char *)glGetString(GL_VENDOR));
  EXPECT_STREQ(Yp_GPUInfo.Renderer, (const char *)glGetString(GL_RENDERER));
  EXPECT_EQ(YpGL_ExtensionsInitialized, 1);

  GLint lights = 0, units = 0, imageUnits = 0;
  glGetIntegerv(GL_MAX_LIGHTS, &lights);
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &imageUnits);
  EXPECT_EQ(YpGL_MAX_LIGHTS, lights);
  EXPECT_EQ(YpGL_MAX_TEXTURE_UNITS, units);
  EXPECT_EQ(YpGL_MAX_TEXTURE_IMAGE_UNITS, imageUnits);
  if (b & YPGPU_B_ANISOTROPIC) {
    float maximum = 0;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
    EXPECT_EQ(Yp_GPUInfo.MaxAnisotropy, maximum);
  } else
    EXPECT_EQ(Yp_GPUInfo.MaxAnisotropy, 1.0f);

  for (const char *name : {"GL_ARB_texture_float", "GL_ARB_texture", "GL_ARB_multisample x"})
    EXPECT_EQ(YpGL_ExtensionSupported(name) != 0, has(name)) << name;
}

TEST_F(GuiGPUInfo, ProbeRunsOnceAndCountsItsCapabilities)
{
  uint8_t a = Yp_GPUInfo.CapsA, b = Yp_GPUInfo.CapsB;
  EXPECT_EQ(YpGL_InitExtensions(), -71);
  EXPECT_EQ(Yp_GPUInfo.CapsA, a);
  ClearGPUInfo();
  EXPECT_EQ(YpGL_InitExtensions(), __builtin_popcount(a) + __builtin_popcount(b));
  EXPECT_EQ(YpGL_InitExtensions(), -71);
}

// What the probe read stays when the context it read it from is gone and
// another is current: the names and the extension list are the probe's own.
TEST_F(GuiGPUInfo, TheProbesStringsOutliveItsContext)
{
  const bool floats = YpGL_ExtensionSupported("GL_ARB_texture_float") != 0;
  Display *x = xy->XDisplay;
  glXMakeCurrent(x, None, nullptr);
  glXDestroyContext(x, context);
  context = glXCreateContext(x, (XVisualInfo *)visual->VisualInfo, nullptr, True);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(glXMakeCurrent(x, window, context));
  EXPECT_EQ(YpGL_ExtensionSupported("GL_ARB_texture_float") != 0, floats);
  EXPECT_STREQ(Yp_GPUInfo.Vendor, (const char *)glGetString(GL_VENDOR));
  EXPECT_STREQ(Yp_GPUInfo.Renderer, (const char *)glGetString(GL_RENDERER));
}

} // namespace gpuinfo_test
