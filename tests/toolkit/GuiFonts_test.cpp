// X core fonts on the test's server (the misc fonts of xfonts-base), and
// the font roles the toolkit's start-up makes, checked against Xlib's own
// font metrics.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <math.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "toolkit/FontFixture.h"
#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guifonts_test {

// A complete name without wildcards, so XLoadQueryFont and the toolkit open the same font and
// HasCharSet can look for this exact string. The 20 is the pixel size and the c marks a
// character-cell font, whose advances are all equal.
const char kFixed20[] = "-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso8859-1";

class GuiFonts : public GuiAppTest {
protected:
  // The process id keeps test programs that run side by side from writing the same cache file.
  std::string cache = "/tmp/xyfonts-gui-" + std::to_string(getpid()) + ".cache";
  GuiFonts() : GuiAppTest("GuiFonts") {}
  void TearDown() override
  {
    GuiAppTest::TearDown();
    // Tests that collect no FreeType fonts may have no such file; unlink then just fails and the
    // result is ignored.
    unlink(cache.c_str());
  }
  // The FreeType fonts of the DejaVu and Liberation folders.
  void CollectFreeTypeFonts()
  {
    // The paths are set before collecting, since the collection takes no folder argument. A failed
    // assertion returns from this helper, not from the test that called it.
    SetFontPaths({kDejaVuDir, kLiberationDir});
    ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  }
  // Finds a style by walking its family's list, and gives null when the family or the style is
  // absent. strcmp tells case apart, so "medium" and "Medium" are different answers; the verifying
  // test depends on that.
  XyFont *Style(const char *foundry, const char *family, const char *style)
  {
    XyFontFamily *f = _XyFont_GetFontFamily(&XyFont_Families, &XyFont_Families_Count,
                                            &XyFont_Families_CountAllocated, foundry, family, 0);
    // Testing f in the condition lets an unknown family skip the loop and reach the null return.
    for (int64_t i = 0; f && i < f->Styles_Count; i++)
      if (!strcmp(f->Styles[i]->StyleName, style))
        return f->Styles[i];
    return nullptr;
  }
};

// A null size counts as having no character set, so the result of a failed lookup can be passed
// straight in.
bool HasCharSet(XyFontSize *size, const char *name)
{
  for (int64_t i = 0; size && i < size->CharSets_Count; i++)
    if (!strcmp(size->CharSets[i].Name, name))
      return true;
  return false;
}

TEST_F(GuiFonts, TheServersFontsAreCollected)
{
  int styles = _XyX_SysFontsCollect(xy, 0, 0, 9, 0, nullptr, nullptr);
  EXPECT_GT(styles, 0);
  EXPECT_EQ(styles, xy->Fonts_Count);
  EXPECT_TRUE(xy->Flags & XYDISPLAY_FONTNAMES_LISTED);
  XyFont *fixed = Style("misc", "fixed", "medium");
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->Spacing, 1024);
  EXPECT_EQ(fixed->Kind & XYFONT_XCORE, XYFONT_XCORE);
  EXPECT_EQ(fixed->StyleFlags, 5 + 16);
  // Asked for 20 without anti-aliasing, the style gives the server's own size. Asked below for 10
  // with it, it gives a size with factor 2 that still draws from the 20-pixel font, hence the same
  // character set name.
  XyFontSize *native = XyFont_SizeGet(fixed, 20, 0);
  ASSERT_NE(native, nullptr);
  EXPECT_TRUE(native->Native);
  EXPECT_TRUE(HasCharSet(native, kFixed20));
  XyFontSize *reduced = XyFont_SizeGet(fixed, 10, 1);
  ASSERT_NE(reduced, nullptr);
  EXPECT_EQ(reduced->AAFactor, 2);
  EXPECT_TRUE(HasCharSet(reduced, kFixed20));

  // Every style: no scalable size, and a half size for each native size
  // whose half is at least 9 (odd sizes rounded up).
  for (int64_t f = 0; f < XyFont_Families_Count; f++)
    for (int64_t s = 0; s < XyFont_Families[f]->Styles_Count; s++) {
      XyFont *font = XyFont_Families[f]->Styles[s];
      for (int64_t i = 0; i < font->Sizes_Count; i++) {
        XyFontSize *size = font->Sizes[i];
        auto px = (int32_t)size->PixelSize;
        // In X font names a scalable font has pixel size 0, so this floor rejects those as well as
        // sizes that are too small.
        ASSERT_GE(px, 9) << font->StyleName;
        // Rounding up sends 19 and 20 both to 10. One reduced size can thus stand for two
        // neighbouring native sizes, which is why NativeXSize may be px or one off it.
        XyFontSize *half = XyFont_SizeGet(font, (px + 1) / 2, 1);
        if (px / 2 >= 9) {
          ASSERT_NE(half, nullptr) << px;
          EXPECT_EQ(half->AAFactor, 2);
          EXPECT_TRUE(half->NativeXSize == px || half->NativeXSize == px - 1 ||
                      half->NativeXSize == px + 1);
        } else if (px % 2 == 0 || (px - 1) / 2 < 9) {
          // A size of 17 asks for 9 here, and an 18-pixel font may rightly supply that. So the
          // lookup may succeed, as long as the result was not reduced from px itself.
          EXPECT_TRUE(half == nullptr || half->NativeXSize != px) << px;
        }
      }
    }
  // Collected once unless forced.
  EXPECT_EQ(_XyX_SysFontsCollect(xy, 0, 0, 9, 0, nullptr, nullptr), styles);
}

// Verifying loads every X style's font set, keeps the styles that have one
// (in this process's locale) and takes the server's spelling of the names;
// it runs once unless forced.
TEST_F(GuiFonts, VerifyingKeepsTheStylesThatLoad)
{
  // The first call only lists the names and leaves the verified flag clear; the same call made
  // again does the verifying. The order of the two calls is therefore part of the test.
  int listed = Xy_SysFontsCollect(xy, 1, 0, 9, 0, nullptr, nullptr);
  EXPECT_TRUE(xy->Flags & XYDISPLAY_FONTNAMES_LISTED);
  EXPECT_FALSE(xy->Flags & XYDISPLAY_FONTS_VERIFIED);
  ASSERT_NE(Style("misc", "fixed", "medium"), nullptr);
  int kept = Xy_SysFontsCollect(xy, 1, 0, 9, 0, nullptr, nullptr);
  EXPECT_TRUE(xy->Flags & XYDISPLAY_FONTS_VERIFIED);
  EXPECT_GT(kept, 0);
  EXPECT_LE(kept, listed);
  EXPECT_EQ(kept, xy->Fonts_Count);
  for (int64_t i = 0; i < xy->Fonts_Count; i++) {
    // The display holds the array as an untyped pointer, so it has to be cast before indexing.
    XyFont *font = ((XyFont **)xy->Fonts)[i];
    EXPECT_NE(font->Family, nullptr);
    EXPECT_NE(_FontGetXFontSet(font), nullptr);
  }
  // The server spells the fixed font -Misc-Fixed-Medium-R-Normal-...
  XyFont *fixed = Style("misc", "fixed", "Medium");
  ASSERT_NE(fixed, nullptr);
  EXPECT_STREQ(fixed->Family->Header.Name, "Fixed");
  EXPECT_STREQ(fixed->Family->Foundry, "Misc");
  EXPECT_EQ(Xy_SysFontsCollect(xy, 1, 0, 9, 0, nullptr, nullptr), kept);
  // The catalogue sorted with the X fonts in it.
  EXPECT_EQ(XyFont_CollectFonts(xy, 1, 0), 0);
  // Compares pointers: the lookup by name must reach the very object found by walking the family.
  EXPECT_EQ(XyFont_ByFamilyAndStyle(xy, "Fixed", "Medium", 1), fixed);
}

TEST_F(GuiFonts, MetricsAgreeWithXlib)
{
  XyFontSize *size = XyFontSize_New(xy, (std::string("X:") + kFixed20).c_str(), nullptr, 0);
  ASSERT_NE(size, nullptr);
  ASSERT_NE(size->XFontSet, nullptr);
  XFontStruct *font = XLoadQueryFont(display, kFixed20);
  ASSERT_NE(font, nullptr);
  // Xlib leaves per_char null when all characters share the same metrics, and max_bounds then
  // describes 'E' too. Otherwise the array starts at the font's first character, not at code 0.
  XCharStruct e = font->per_char ? font->per_char['E' - font->min_char_or_byte2] : font->max_bounds;
  float ink = (float)(e.ascent + e.descent);
  // The distance between ascent and the height of 'E' is taken off the ascent, so the result never
  // exceeds it. With ascent 16, an ink height of 13 gives 13, and one of 18 gives 14.
  float cap = (float)font->ascent - fabsf((float)font->ascent - ink);
  EXPECT_EQ(size->Ascent, font->ascent);
  EXPECT_EQ(size->Descent, font->descent);
  EXPECT_EQ(size->CapHeight, cap);
  EXPECT_EQ(size->MaxAdvance, font->max_bounds.width);
  EXPECT_EQ(XyFontX_Load(nullptr, size), -71);
  int32_t text[] = {'E', 'E', 'E'}, width = 0;
  XyX_WTextExtents(size, text, 3, 0, nullptr, nullptr, &width);
  // The font has a fixed pitch, so three characters are exactly three times the widest advance.
  EXPECT_EQ(width, 3 * font->max_bounds.width);

  // Asked anti-aliased at 10, the 20-pixel font is drawn reduced by 2.
  float scale = 0;
  // scale starts at 0, so the 2 read below must have been written by this call.
  XyFontSize *half =
      XyFontSize_New(xy, "AA:X:-misc-fixed-medium-r-normal--10-*-*-*-*-*-iso8859-1", &scale, 0);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(scale, 2);
  EXPECT_EQ(half->AAFactor, 2);
  EXPECT_EQ(half->Ascent, font->ascent / 2.0f);
  EXPECT_EQ(half->Descent, font->descent / 2.0f);
  EXPECT_EQ(half->CapHeight, cap / 2);
  EXPECT_EQ(half->MaxAdvance, font->max_bounds.width / 2.0f);
  XyX_WTextExtents(half, text, 3, 0, nullptr, nullptr, &width);
  // Multiplied before halving, so rounding happens once for the whole text: an advance of 9 would
  // give 27 / 2 = 13, not 3 * 4 = 12.
  EXPECT_EQ(width, 3 * font->max_bounds.width / 2);
  XFreeFont(display, font);
}

TEST_F(GuiFonts, ANameAskedTwiceGivesTheSameSize)
{
  const char name[] = "X:-*-*-*-r-normal--14-*-*-*-*-*-*-*";
  XyFontSize *size = XyFontSize_New(xy, name, nullptr, 0);
  ASSERT_NE(size, nullptr);
  // Kept to show that the second request neither makes a new size nor opens the font set again.
  void *set = size->XFontSet;
  EXPECT_EQ(XyFontSize_New(xy, name, nullptr, 0), size);
  EXPECT_EQ(size->XFontSet, set);
  EXPECT_STREQ(size->Name, name);
  EXPECT_EQ(XyFontSize_HasLatin1(size), 1);
  EXPECT_EQ(XyFontSize_New(xy, "X:-nosuch-font-*-*-*--14-*-*-*-*-*-*-*", nullptr, 0), nullptr);
}

// The default size comes from the X core names even when FreeType fonts
// exist: its "AA:" names find no family.
TEST_F(GuiFonts, TheDefaultSizeIsAnXCoreFont)
{
  CollectFreeTypeFonts();
  XyFontSize *size = Xy_DisplayGetDefaultFontSize(xy);
  ASSERT_NE(size, nullptr);
  EXPECT_STREQ(size->Name, "X:-*-*-*-r-normal--14-*-*-*-*-*-*-*");
  EXPECT_EQ(Xy_DisplayGetDefaultFontSize(xy), size);
}

TEST_F(GuiFonts, StartUpMakesTheRoleFontsAndLists)
{
  // Must come before the display's start-up, which picks the role fonts from what has been
  // collected. RolesFallBackOnXCoreFonts leaves this out and gets "X:fixed".
  CollectFreeTypeFonts();
  ASSERT_EQ(XyApp_InitDisplay(app, 0, nullptr), 0);
  // Filled after the start-up because the table copies the global pointers as they are at this
  // moment.
  const std::pair<XyFontSize *, const char *> roles[] = {
      {Xy_LabelFontSize, "AA:--Liberation Sans-Regular-15"},
      {Xy_LabelBoldFontSize, "AA:--Liberation Sans-Bold-15"},
      {Xy_Header1FontSize, "AA:--Liberation Sans-Bold-17"},
      {Xy_FinePrintFontSize, "AA:--Liberation Sans-Regular-12"},
      {Xy_FixedWidthFontSize, "AA:--DejaVu Sans Mono-Book-15"},
      {Xy_MenuFontSize, "AA:--Liberation Sans-Bold-15"},
      {Xy_DropDownPanelFontSize, "AA:--Liberation Sans-Bold-15"},
      {Xy_ListFontSize, "AA:--Liberation Sans-Regular-15"},
      {Xy_TextFieldFontSize, "AA:--DejaVu Sans Mono-Book-15"},
      {Xy_NumbersFontSize, "AA:--Liberation Sans-Bold-15"}};
  for (auto [size, name] : roles) {
    ASSERT_NE(size, nullptr) << name;
    EXPECT_STREQ(XyFontSize_GetName(size), name);
  }
  ASSERT_NE(Xy_LabelFontList, nullptr);
  ASSERT_EQ(Xy_LabelFontList->Count, 5);
  const std::pair<const char *, XyFontSize *> entries[] = {
      {XyFontDEFAULT, Xy_LabelFontSize}, {XyFontBOLD, Xy_LabelBoldFontSize},
      {XyFontHEADER1, Xy_Header1FontSize}, {XyFontFINEPRINT, Xy_FinePrintFontSize},
      {XyFontFIXEDWIDTH, Xy_FixedWidthFontSize}};
  for (int i = 0; i < 5; i++) {
    // Compares addresses, not text: the entries must hold the toolkit's own tag constants.
    EXPECT_EQ(Xy_LabelFontList->Entries[i]->Tag, entries[i].first);
    EXPECT_EQ(Xy_LabelFontList->Entries[i]->FontSize, entries[i].second);
  }
  const std::pair<XyFontList *, XyFontSize *> lists[] = {
      {XyMenu_FontList, Xy_MenuFontSize}, {Xy_DropDownPanelFontList, Xy_DropDownPanelFontSize},
      {Xy_Header1FontList, Xy_Header1FontSize}, {Xy_ListFontList, Xy_ListFontSize},
      {Xy_TextFieldFontList, Xy_TextFieldFontSize}, {Xy_NumbersFontList, Xy_NumbersFontSize}};
  for (auto [list, size] : lists) {
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count, 1);
    EXPECT_EQ(list->Entries[0]->Tag, XyFontDEFAULT);
    EXPECT_EQ(list->Entries[0]->FontSize, size);
  }
  // The label size is the list size too: held by both roles, both lists
  // and the style's size list.
  EXPECT_EQ(Xy_LabelFontSize, Xy_ListFontSize);
  // Two roles, two lists and the style make 2 + 2 + 1 = 5. Giving another role Liberation Sans
  // Regular at 15 would change this number.
  EXPECT_EQ(Xy_LabelFontSize->Header.RefCnt, 5);
}

// Without FreeType fonts every role falls back on the server's fonts.
TEST_F(GuiFonts, RolesFallBackOnXCoreFonts)
{
  ASSERT_EQ(XyApp_InitDisplay(app, 0, nullptr), 0);
  ASSERT_NE(Xy_LabelFontSize, nullptr);
  EXPECT_EQ(Xy_LabelFontSize->Font->Kind & XYFONT_XCORE, XYFONT_XCORE);
  EXPECT_STREQ(Xy_LabelFontSize->Name, "X:fixed");
  EXPECT_NE(Xy_LabelFontSize->XFontSet, nullptr);
  // Roles that fall back on the same name share one size object.
  EXPECT_EQ(Xy_NumbersFontSize, Xy_LabelFontSize);
}

} // namespace guifonts_test
