// Toolkit start-up and shut-down, the colour themes and the colour
// arithmetic of visuals, without an X server.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include "yimage/Image.h"
#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

// Runs toolkit functions directly and checks the global colours, pixels, widget state and printed
// text they leave behind. The themes live in process-wide variables, so the Theme fixture sets the
// light theme again after each of its tests. Tests that need widgets hang them below the fixture's
// root with Add, while the start-up tests create and free their own application. Callback tests
// record each call in a shared vector that has to be cleared before use. This operator compares
// all four channels, alpha included, so that whole colours can be used in EXPECT_EQ.
inline bool operator==(const YcRGBAiColor &a, const YcRGBAiColor &b)
{
  return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
}

namespace theme_test {

YcRGBAiColor Grey(int32_t level)
{
  return {level, level, level, 65535};
}

// A visual record with the masks and the tables the display layer builds.
XyVisual MaskVisual(uint64_t red, uint64_t green, uint64_t blue)
{
  // The record starts zeroed and gets its shifts and tables from the three masks alone, so no
  // display connection is needed.
  XyVisual v{};
  _XVisualMasks(red, green, blue, &v);
  return v;
}

// Restores the theme the process started with after each test.
class Theme : public testing::Test {
protected:
  void TearDown() override
  {
    XyColorTheme_SetLight();
    // This has to follow the light theme, which derives its own button colour (43253 grey) and
    // would overwrite the value.
    Xy_ButtonRGBAiColor = {24576, 38912, 51200, 65535};
  }
};

} // namespace theme_test

using namespace theme_test;

TEST_F(Theme, DarkAndLightSetEveryValue)
{
  std::string out = Printed([] { XyColorTheme_SetDark(); });
  EXPECT_NE(out.find("XyColorTheme_SetDark() Theme:"), std::string::npos);
  EXPECT_NE(out.find("GREEN"), std::string::npos);
  EXPECT_TRUE(XyColorTheme_IsDark());
  EXPECT_EQ(Xy_BackgroundRGBAiColor, Grey(24000));
  EXPECT_EQ(XyMenu_BackgroundRGBAiColor, (YcRGBAiColor{21000, 20500, 20000, 65535}));
  EXPECT_EQ(Xy_ListBackgroundRGBAiColor, Grey(28000));
  EXPECT_EQ(Xy_ForegroundRGBAiColor, Grey(64000));
  EXPECT_EQ(XyMenu_ForegroundRGBAiColor, Grey(64000));
  EXPECT_EQ(Xy_TextFieldBackgroundRGBAiColor, (YcRGBAiColor{33000, 30000, 29000, 65535}));
  EXPECT_EQ(Xy_LinkRGBAiColor, (YcRGBAiColor{16384, 40960, 57344, 65535}));
  EXPECT_EQ(Xy_ToolTipBackgroundRGBAiColor, (YcRGBAiColor{18432, 17920, 17408, 65535}));
  EXPECT_EQ(Xy_ButtonRGBAiColor, Grey(43200));
  EXPECT_EQ(Xy_SliderRGBAiColor, Grey(43200));
  EXPECT_EQ(XyOptionMenu_RGBAiColor, Grey(30000));
  // The gap is the background times 0.64: 24000 x 0.64 = 15360 here, and 49152 x 0.64 = 31457.28,
  // truncated to 31457, in the light theme.
  EXPECT_EQ(Xy_GapRGBAiColor, Grey(15360));
  EXPECT_EQ(Xy_ListHeaderButtonRGBAiColor, Grey(28800));
  EXPECT_EQ(Xy_PushButtonStyle, 3);
  EXPECT_EQ(Xy_ArrowButtonStyle, 3);
  EXPECT_FLOAT_EQ(XyToggleButtonIndicatorColorFactor, 1.6f);
  // The packed colour keeps the high byte of each channel: 64000 >> 8 = 250 = 0xFA, with alpha
  // 0xFF on top.
  EXPECT_EQ(Xy_ForegroundRGBA8pColor, 0xFFFAFAFAu);

  // Only the dark theme announces itself; switching to the light one prints nothing.
  EXPECT_EQ(Printed([] { XyColorTheme_SetLight(); }), "");
  EXPECT_FALSE(XyColorTheme_IsDark());
  EXPECT_EQ(Xy_BackgroundRGBAiColor, Grey(49152));
  EXPECT_EQ(XyMenu_BackgroundRGBAiColor, (YcRGBAiColor{45056, 44800, 41728, 65535}));
  EXPECT_EQ(Xy_ListBackgroundRGBAiColor, Grey(55296));
  EXPECT_EQ(Xy_ForegroundRGBAiColor, Grey(0));
  EXPECT_EQ(Xy_LinkRGBAiColor, (YcRGBAiColor{0, 0, 49152, 65535}));
  EXPECT_EQ(Xy_ToolTipBackgroundRGBAiColor, (YcRGBAiColor{63488, 63488, 51200, 65535}));
  // 49152 x 0.88f truncates to 43253.
  EXPECT_EQ(Xy_ButtonRGBAiColor, Grey(43253));
  EXPECT_EQ(Xy_SliderRGBAiColor, Grey(43253));
  EXPECT_EQ(XyOptionMenu_RGBAiColor, Grey(44236));
  EXPECT_EQ(Xy_GapRGBAiColor, Grey(31457));
  EXPECT_EQ(Xy_ListHeaderButtonRGBAiColor, Grey(58982));
  EXPECT_EQ(Xy_PushButtonStyle, 4);
  EXPECT_EQ(Xy_ForegroundRGBA8pColor, 0xFF000000u);
}

// Luma 32768 counts as light; a foreground of luma 40960 still gets the
// pale tip, 40961 the dark one.
TEST_F(Theme, ThresholdsOfTheDerivedValues)
{
  // The luma weights add up to 8192 = 1 << 13, so the luma of a grey equals its level and the
  // limit can be hit exactly.
  Xy_BackgroundRGBAiColor = Grey(32768);
  EXPECT_FALSE(XyColorTheme_IsDark());
  Xy_BackgroundRGBAiColor = Grey(32767);
  EXPECT_TRUE(XyColorTheme_IsDark());
  // The weights: (1742 R + 5859 G + 591 B) >> 13.
  Xy_BackgroundRGBAiColor = {65535, 0, 0, 65535};
  // Full red has a luma of only (1742 x 65535) >> 13 = 13935, so it counts as dark.
  EXPECT_TRUE(XyColorTheme_IsDark());
  Xy_BackgroundRGBAiColor = {0, 45000, 0, 65535}; // luma 32184
  EXPECT_TRUE(XyColorTheme_IsDark());
  Xy_BackgroundRGBAiColor = {0, 46000, 0, 65535}; // luma 32899
  EXPECT_FALSE(XyColorTheme_IsDark());
  for (auto [level, tip] : {std::pair{40960, 63488}, {40961, 18432}}) {
    Xy_ForegroundRGBAiColor = Grey(level);
    // The tip colour is stored, not computed on reading, so a changed foreground shows up only
    // after this call. XyColorTheme_IsDark above needs no such call.
    Xy_UpdateColors();
    EXPECT_EQ(Xy_ToolTipBackgroundRGBAiColor.R, tip) << level;
  }
}

TEST_F(Theme, DialogColorsStoreWhatIsGivenAndDerive)
{
  // The odd alpha of 1234 makes it visible that the derived button colour takes its alpha from the
  // background.
  YcRGBAiColor background = {40000, 20000, 10000, 1234}, focus = Grey(5);
  YcRGBAiColor before = Xy_TextFieldBackgroundRGBAiColor;
  // The factor must be set before the call below, which derives the button colour with it: 40000 x
  // 2 = 80000 is capped at 65535, while 20000 and 10000 become 40000 and 20000.
  XyButtonColorFactor = 2.0f;
  XyDialogs_SetColors(&background, nullptr, nullptr, nullptr, nullptr, &focus, nullptr);
  EXPECT_EQ(Xy_BackgroundRGBAiColor, background);
  EXPECT_EQ(Xy_TextFieldFocusRGBAiColor, focus);
  // A null argument leaves its colour unchanged.
  EXPECT_EQ(Xy_TextFieldBackgroundRGBAiColor, before);
  // Capped at 65535, alpha kept.
  EXPECT_EQ(Xy_ButtonRGBAiColor, (YcRGBAiColor{65535, 40000, 20000, 1234}));
  // The same float product and truncation are repeated here, so rounding of 0.64f cannot make the
  // two sides differ.
  EXPECT_EQ(Xy_GapRGBAiColor.R, (int32_t)(40000 * 0.64f));
  // The factor and the focus colour are globals changed by this test. The factor is put back
  // before TearDown sets the light theme.
  XyButtonColorFactor = 0.88f;
  Xy_TextFieldFocusRGBAiColor = {28672, 43008, 57344, 57344};
}

TEST(Background, ColourForBlendFunctionAndInheritedImage)
{
  // The 9s show that all four elements of out are written. The returned pointer says which array
  // to use: out for functions 3 and 2, the caller's own colour for 1.
  float color[4] = {0.5f, 0.25f, 0.125f, 0.5f}, out[4] = {9, 9, 9, 9};
  EXPECT_EQ(Xy_GetBackgroundColor(color, out, 3), out);
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(Xy_GetBackgroundColor(color, out, 2), out);
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(Xy_GetBackgroundColor(color, out, 1), color);
  // Any non-null value will do, as the point is that a failed search resets the pointer to null.
  YpImage *image = (YpImage *)&out; // never read
  EXPECT_EQ(Xy_InheritBackgroundImage(nullptr, &image), -1);
  EXPECT_EQ(image, nullptr);
}

class Backgrounds : public ToolkitTest {};

TEST_F(Backgrounds, InheritedImageAndBlending)
{
  XyWidget *box = Add("box", &RootClass.Core, root);
  XyWidget *leaf = Add("leaf", &LeafClass, box);
  YpImage *image = nullptr;
  EXPECT_EQ(Xy_InheritBackgroundImage(leaf, &image), -1);
  YpImage *picture = YpImage_New(2, 2, YpPIXEL_RGBA, 4, 3, 1);
  // The test takes its own reference and gives it back with _Y_Delete. The root's pointer is
  // cleared before that, so the root is not left pointing at a released image.
  picture->Header.RefCnt++;
  root->BackgroundImage = picture;
  // The result matches the two parent steps from leaf over box to root; -1 means that no ancestor
  // has an image.
  EXPECT_EQ(Xy_InheritBackgroundImage(leaf, &image), 2);
  EXPECT_EQ(image, picture);
  root->BackgroundImage = nullptr;
  _Y_Delete(&picture->Header);
  EXPECT_FALSE(Xy_HaveBackgroundBlending(leaf));
  leaf->BlendLayersMax = 1;
  EXPECT_TRUE(Xy_HaveBackgroundBlending(leaf));
  // Going back to 0 leaves the GL record as the only possible cause of the next result.
  leaf->BlendLayersMax = 0;
  XyGLRecord record{};
  leaf->GLRecord = &record;
  EXPECT_TRUE(Xy_HaveBackgroundBlending(leaf));
  EXPECT_EQ(XyGL_IsInGLShell(leaf), 1);
  // The record is a local variable and the widget outlives it, so it must be detached before the
  // test returns.
  leaf->GLRecord = nullptr;
  EXPECT_EQ(XyGL_IsInGLShell(leaf), 0);
}

TEST(RedrawPolicy, Names)
{
  EXPECT_STREQ(XyRedrawPolicy_ToString(0), "NONE");
  EXPECT_STREQ(XyRedrawPolicy_ToString(2), "CACHE_BEFORE_DRAW");
  EXPECT_STREQ(XyRedrawPolicy_ToString(4), "CACHE_DIRECT");
  // Policies 0 to 4 have names; values just outside at either end give null instead of reading
  // past the names.
  EXPECT_EQ(XyRedrawPolicy_ToString(5), nullptr);
  EXPECT_EQ(XyRedrawPolicy_ToString(-1), nullptr);
}

// Pixels are computed from the masks on the client.
TEST(VisualColors, TrueColourAnd565)
{
  XyVisual v888 = MaskVisual(0xFF0000, 0xFF00, 0xFF);
  YcRGBAiColor orange = {65535, 32768, 0, 65535}, odd = {70000, -5, 256, 0};
  EXPECT_EQ(YcX_RGBAiToXColor(&v888, &orange), 0xFF8000u);
  // Channels are clamped before they are reduced to 8 bits: 70000 becomes 0xFF, -5 becomes 0, and
  // 256 >> 8 = 1.
  EXPECT_EQ(YcX_RGBAiToXColor(&v888, &odd), 0xFF0001u);
  float one[4] = {1.0f, 0.5f, 0.0f, 1.0f}, wild[4] = {2.0f, -1.0f, NAN, 0};
  // Float channels are truncated: 0.5 x 255 = 127.5 gives 0x7F, where the integer 32768 above
  // gives 0x80.
  EXPECT_EQ(YcX_RGBAfToXColor(&v888, one), 0xFF7F00u);
  // Out-of-range floats are clamped and NaN counts as 0.
  EXPECT_EQ(YcX_RGBAfToXColor(&v888, wild), 0xFF0000u);
  uint8_t rgb[3];
  YcX_XColorToRGB8(&v888, 0x123456, rgb);
  EXPECT_EQ(rgb[0], 0x12);
  EXPECT_EQ(rgb[1], 0x34);
  EXPECT_EQ(rgb[2], 0x56);

  XyVisual v565 = MaskVisual(0xF800, 0x7E0, 0x1F);
  // A shift moves bit 7 of a channel to the top bit of its mask: 15 - 7 = 8 for red, 10 - 7 = 3
  // for green, and 4 - 7 = -3 for blue, where negative means to the right.
  EXPECT_EQ(v565.RedShift, 8);
  EXPECT_EQ(v565.GreenShift, 3);
  EXPECT_EQ(v565.BlueShift, -3);
  EXPECT_EQ(v565.BlueTable[255], 0x1Fu);
  // Blue keeps five bits, so 7 >> 3 = 0 while 255 >> 3 = 0x1F.
  EXPECT_EQ(v565.BlueTable[7], 0u);
  EXPECT_EQ(v565.RedTable[255], 0xF800u);
  YcRGBAiColor white = {65535, 65535, 65535, 65535};
  EXPECT_EQ(YcX_RGBAiToXColor(&v565, &white), 0xFFFFu);
  YcX_XColorToRGB8(&v565, 0xFFFF, rgb);
  // The bits lost in 565 come back as zeros, so white returns as F8 FC F8 and not as FF FF FF.
  EXPECT_EQ(rgb[0], 0xF8);
  EXPECT_EQ(rgb[1], 0xFC);
  EXPECT_EQ(rgb[2], 0xF8);
}

// Start-up's state exists while an application does, once.
TEST(Startup, InitTwiceMakesNothingTwiceAndFreeClearsIt)
{
  XyApp *app = XyApp_New("startup");
  ASSERT_NE(Image_Close, nullptr);
  // The pointers are kept to show that the second Xy_Init leaves the existing images in place.
  YpImage *close = Image_Close, *arrow = Xy_ArrowLeftImage;
  Xy_Init();
  EXPECT_EQ(Image_Close, close);
  EXPECT_EQ(Xy_ArrowLeftImage, arrow);
  // Close boxes wrap the program's pixels; arrows are converted and named.
  ASSERT_EQ(close->PixelBuffers_Count, 1);
  // The flag keeps the image's release from freeing pixels that belong to the program itself.
  EXPECT_TRUE(close->PixelBuffers[0]->Flags & YpPIXELBUFFER_NOT_OWNED);
  EXPECT_EQ(close->PixelBuffers[0]->Format.PixelType, YpPIXEL_RGBA);
  EXPECT_STREQ(Xy_ArrowDownImage->Header.Name, "ArrowDown");
  // The active arrow carries the same name as the plain one, so the name does not tell the two
  // apart.
  EXPECT_STREQ(Xy_ArrowRightImage_Active->Header.Name, "ArrowRight");
  EXPECT_NE(Xy_ArrowDownImage, Xy_ArrowDownImage_Active);
  EXPECT_NE(XyStd_TextWidgetTransTable, nullptr);
  ASSERT_NE(Xy_ImageComponentCropAndBlurVariant_class, nullptr);
  EXPECT_STREQ(Xy_ImageComponentCropAndBlurVariant_class->Name, "CropAndBlurVariant");
  // Font roles: the install's families with the names' style and size.
  EXPECT_STREQ(XyFont_LabelFontName, "AA:-*-Liberation Sans-Regular-15");
  EXPECT_STREQ(XyFont_Header1FontName, "AA:-*-Liberation Sans-Bold-17");
  EXPECT_STREQ(XyFont_FinePrintFontName, "AA:-*-Liberation Sans-Regular-12");
  EXPECT_STREQ(XyFont_TextFieldFontName, "AA:-*-DejaVu Sans Mono-Book-15");
  EXPECT_STREQ(XyFont_FixedWidthFontName, "AA:-*-DejaVu Sans Mono-Book-15");
  // A blurred variant is found by its key.
  YpImage *blurred = YpImage_New(1, 1, YpPIXEL_RGBA, 4, 3, 1);
  YpImage *source = YpImage_New(1, 1, YpPIXEL_RGBA, 4, 3, 1);
  source->Header.RefCnt++;
  auto *variant = (XyCropAndBlurVariant *)YpImageComponent_Add(
      source, Xy_ImageComponentCropAndBlurVariant_class);
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(variant->Image, nullptr);
  // This reference stands for the variant's pointer and is given up when the source image is
  // deleted with its components.
  blurred->Header.RefCnt++;
  variant->Image = blurred;
  variant->Radius = 6;
  EXPECT_EQ(_XyBlurVariant(source, 6), blurred);
  // The radius must match exactly; a near one is not substituted.
  EXPECT_EQ(_XyBlurVariant(source, 5), nullptr);
  // The source goes before the application, because freeing the application clears the class that
  // describes its component.
  _Y_Delete(&source->Header); // releases the variant image too
  XyApp_Free(app);
  EXPECT_EQ(Image_Close, nullptr);
  EXPECT_EQ(Xy_ArrowDownImage, nullptr);
  EXPECT_EQ(XyStd_TextWidgetTransTable, nullptr);
  EXPECT_EQ(Xy_ImageComponentCropAndBlurVariant_class, nullptr);
}

TEST(Startup, NoDisplayPrintsTheNullNameAndFails)
{
  const char *saved = getenv("DISPLAY");
  // The value is copied because the pointer from getenv may not survive the unsetenv below.
  std::string keep = saved ? saved : "";
  unsetenv("DISPLAY");
  XyApp *app = XyApp_New("nodisplay");
  int result = 0;
  std::string out = Printed([&] { result = XyApp_InitDisplay(app, 0, nullptr); });
  // Only when nothing answers on ":0" either.
  if (result == -2)
    EXPECT_NE(out.find("Could not initialize GUI (could not open X11 display '(null)')."),
              std::string::npos);
  else
    XyApp_CloseDisplays(app);
  // Both outcomes reach this free; a display that did open has been closed just before.
  XyApp_Free(app);
  if (saved)
    setenv("DISPLAY", keep.c_str(), 1);
}

namespace theme_test {

// The callbacks are plain functions without captures, so their results have to go through a
// variable at namespace scope.
std::vector<std::pair<void *, void *>> seen;

// Keeps the closure and what the call data points to.
void _Record(XyWidget *, void *closure, void *callData)
{
  // The pointer is read during the call, since callData is only the address of the caller's
  // variable.
  seen.push_back({closure, *(void **)callData});
}

} // namespace theme_test

TEST(Callbacks, CallCallbacksSetsReasonAndPassesThePointersAddress)
{
  theme_test::seen.clear();
  XyCallbackRec pairs[] = {{_Record, (void *)1}, {_Record, (void *)2}};
  XyCallbackArray list = {pairs, 2};
  // The callback reason is written into the first int32_t of the call data, so that field has to
  // come first.
  struct {
    int32_t Reason;
    int32_t Rest;
  } data = {0, 7};
  XyCallCallbacks(nullptr, &list, &data);
  EXPECT_EQ(data.Reason, 33);
  ASSERT_EQ(theme_test::seen.size(), 2u);
  EXPECT_EQ(theme_test::seen[0].first, (void *)1);
  EXPECT_EQ(theme_test::seen[0].second, (void *)&data);
  theme_test::seen.clear();
  // Null call data still runs both callbacks, and no reason is written. They receive the address
  // of a null pointer, which is why _Record can dereference it.
  XyCallCallbacks(nullptr, &list, nullptr);
  ASSERT_EQ(theme_test::seen.size(), 2u);
  EXPECT_EQ(theme_test::seen[1].second, nullptr);
  // A null list calls nothing, so the count stays at 2.
  XyCallCallbacks(nullptr, nullptr, &data);
  EXPECT_EQ(theme_test::seen.size(), 2u);
}

class AddCallbackN : public ToolkitTest {};

TEST_F(AddCallbackN, OnlyWMShellsExtensionListsOfThatName)
{
  XyWidget *leaf = Add("leaf", &LeafClass, root);
  // A plain widget and a null widget are both ignored without an error.
  XyAddCallbackN(leaf, XyN(ActivateCallback), _Record, nullptr);
  XyAddCallbackN(nullptr, XyN(ActivateCallback), _Record, nullptr);
  struct Record {
    void *Words[4];
    XyCallbackRec *Pairs;
    int64_t Count;
  };
  // The shell's free reads the classes: they outlive the test.
  static XyCallbackListEntry lists[] = {{XyN(ActivateCallback), offsetof(Record, Pairs)}};
  static XyWMShellExtensionClass base = {.Name = "Base", .InstanceSize = sizeof(Record),
                                  .CallbackLists = lists, .CallbackLists_Count = 1};
  // The derived class lists no callbacks itself, so the lookup has to climb to the base class to
  // find the list.
  static XyWMShellExtensionClass derived = {.SuperClass = &base, .Name = "Derived",
                                     .InstanceSize = sizeof(Record)};
  XyWidget *shell = XyWidget_New("shell", XyTopLevelShellWidget_class, root, nullptr, 0);
  ASSERT_NE(shell, nullptr);
  auto *record = (Record *)XyWMShellExtensionAdd(shell, &derived);
  ASSERT_NE(record, nullptr);
  XyAddCallbackN(shell, XyN(ActivateCallback), _Record, (void *)5);
  XyAddCallbackN(shell, XyN(ActivateCallback), _Record, (void *)6);
  // No list carries this name, so nothing is added and the count stays at 2.
  XyAddCallbackN(shell, XyN(DestroyCallback), _Record, (void *)7);
  ASSERT_EQ(record->Count, 2);
  EXPECT_EQ(record->Pairs[1].Closure, (void *)6);
  free(record->Pairs);
  // The grown array was freed by hand, so the pointer is cleared before the shell's own clean-up
  // can meet it.
  record->Pairs = nullptr;
}

TEST(Messages, DebugLineAndColourCodes)
{
  EXPECT_EQ(Printed([] { XyDEBUG("here"); }), " < here > \n");
  char buffer[8];
  // The function returns the position after the last character: escape, "[", "3", "1" and "m" make
  // 5. The string below is built from that length and does not rely on a terminator.
  EXPECT_EQ(_XyGetErrorColorCode(buffer) - buffer, 5);
  EXPECT_EQ(std::string(buffer, 5), "\033[31m");
}
