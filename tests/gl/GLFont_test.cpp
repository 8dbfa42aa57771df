// The GL font: the preference when it opens, else the first fallback family
// that does, else the scan of the catalogue's families; loaded as GL display
// lists at 24 pixels with frame buffers, 12 without, and named back into the
// preference.
#include <gtest/gtest.h>

#include "gl/GLFixture.h"
#include "toolkit/FontFixture.h"
#include "xy/Font.h"
#include "xy/GL.h"
#include "yapp/Prefs.h"
#include "ygl/GPUContext.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace glfont_test {

using ygltest::GuiGLTest;

class GuiGLFont : public GuiGLTest {
protected:
  std::string dir;
  char *savedPreference = nullptr;

  void SetUp() override
  {
    GuiGLTest::SetUp();
    char templ[] = "/tmp/yglfonts-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
    savedPreference = Y3dp_Prefs.SchematicsFont;
    Y3dp_Prefs.SchematicsFont = nullptr;
  }
  void TearDown() override
  {
    Y3dGL_FontFree();
    XyFont_Exit();
    free(Y3dp_Prefs.SchematicsFont);
    Y3dp_Prefs.SchematicsFont = savedPreference;
    std::filesystem::remove_all(dir);
    GuiGLTest::TearDown();
  }
  // A catalogue of exactly these installed font files.
  void Catalogue(const std::vector<std::string> &files)
  {
    std::filesystem::create_directories(dir + "/fonts");
    for (const std::string &file : files)
      std::filesystem::copy_file(file, dir + "/fonts/" +
                                           std::filesystem::path(file).filename().string());
    xytest::SetFontPaths({dir + "/fonts"});
    ASSERT_EQ(XyFont_CollectFTFonts((dir + "/fonts.cache").c_str(), 1), 0);
  }
  static std::string DejaVu(const char *file)
  {
    return std::string(xytest::kDejaVuDir) + "/" + file;
  }
  static std::string Liberation(const char *file)
  {
    return std::string(xytest::kLiberationDir) + "/" + file;
  }
};

TEST_F(GuiGLFont, ChoiceOrder)
{
  const std::string mono = DejaVu("DejaVuSansMono.ttf"), serif = DejaVu("DejaVuSerif.ttf"),
                    sans = Liberation("LiberationSans-Regular.ttf");
  struct Case {
    const char *Label;
    std::vector<std::string> Files;
    const char *Preference;
    bool FrameBuffers;
    const char *Chosen;
  } cases[] = {
      {"the preference opens", {mono, sans}, "--DejaVu Sans Mono-Book-17", true,
       "--DejaVu Sans Mono-Book-17"},
      {"a fallback family", {mono, sans}, "--No Such Family-Book-17", true,
       "--Liberation Sans-Regular-24"},
      {"no preference", {sans}, nullptr, true, "--Liberation Sans-Regular-24"},
      {"12 pixels without frame buffers", {sans}, nullptr, false, "--Liberation Sans-Regular-12"},
      // A size the preference's font lacks: its family is found by the scan.
      {"the scan: family of the preference", {mono, serif}, "--DejaVu Sans Mono-Book-300", true,
       "--DejaVu Sans Mono-Book-24"},
      {"the scan: a proportional upright style", {mono, serif}, "--No Such Family-Book-17", true,
       "--DejaVu Serif-Book-24"},
      {"the scan: any style", {mono}, "--No Such Family-Book-17", false,
       "--DejaVu Sans Mono-Book-12"},
  };
  uint8_t caps = Yp_GPUInfo.CapsA;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Label);
    Catalogue(c.Files);
    Yp_GPUInfo.CapsA = c.FrameBuffers ? (uint8_t)(caps | YPGPU_A_FRAMEBUFFER_OBJECT)
                                      : (uint8_t)(caps & ~YPGPU_A_FRAMEBUFFER_OBJECT);
    free(Y3dp_Prefs.SchematicsFont);
    Y3dp_Prefs.SchematicsFont = c.Preference ? strdup(c.Preference) : nullptr;
    testing::internal::CaptureStdout();
    Y3dGL_FontInit();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(Y3dp_SchematicsFontSize, nullptr);
    EXPECT_STREQ(XyFontSize_GetName(Y3dp_SchematicsFontSize), c.Chosen);
    // The preference now names the font in use, in a copy of its own.
    ASSERT_NE(Y3dp_Prefs.SchematicsFont, nullptr);
    EXPECT_STREQ(Y3dp_Prefs.SchematicsFont, c.Chosen);
    EXPECT_NE(Y3dp_Prefs.SchematicsFont, XyFontSize_GetName(Y3dp_SchematicsFontSize));
    // Loaded as GL display lists of its glyphs.
    ASSERT_NE(Y3dp_SchematicsFontSize->GLData, nullptr);
    int32_t base = ((XyGLFontSizeData *)Y3dp_SchematicsFontSize->GLData)->ListBase;
    EXPECT_GE(base, 0);
    EXPECT_TRUE(glIsList((GLuint)base + 'A'));
    Y3dGL_FontFree();
    EXPECT_EQ(Y3dp_SchematicsFontSize, nullptr);
    XyFont_Exit();
    std::filesystem::remove_all(dir + "/fonts");
    std::filesystem::remove(dir + "/fonts.cache");
  }
  Yp_GPUInfo.CapsA = caps;
}

// Once chosen and loaded the font stays: a changed preference is written
// back to the font in use, nothing is reloaded.
TEST_F(GuiGLFont, KeptOnceChosen)
{
  Catalogue({Liberation("LiberationSans-Regular.ttf"), DejaVu("DejaVuSansMono.ttf")});
  Y3dGL_FontInit();
  XyFontSize *first = Y3dp_SchematicsFontSize;
  ASSERT_NE(first, nullptr);
  int32_t base = ((XyGLFontSizeData *)first->GLData)->ListBase;
  free(Y3dp_Prefs.SchematicsFont);
  Y3dp_Prefs.SchematicsFont = strdup("--DejaVu Sans Mono-Book-17");
  Y3dGL_FontInit();
  EXPECT_EQ(Y3dp_SchematicsFontSize, first);
  EXPECT_EQ(((XyGLFontSizeData *)first->GLData)->ListBase, base);
  EXPECT_STREQ(Y3dp_Prefs.SchematicsFont, XyFontSize_GetName(first));
}

} // namespace glfont_test
