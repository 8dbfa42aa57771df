// Text fields on the test's server: typing and dragging with XTest, both
// selections exchanged with xclip and xsel, the frame, well, selection and
// I-beam pixels read back, and a blink that puts back the exact pixels.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "toolkit/widgets/TextFieldPrivate.h"
#include "xy.h"

using namespace xytest;

namespace guitextfield_test {

void _Count(XyWidget *, void *closure, void *callData)
{
  static_cast<std::vector<int32_t> *>(closure)->push_back(((XyTextCallData *)callData)->Reason);
}

void _Modifiers(XyWidget *, void *closure, void *callData)
{
  auto *d = (XyTextActivateCallData *)callData;
  static_cast<std::vector<int32_t> *>(closure)->push_back(d->Reason * 100 + d->Modifiers);
}

void _Refuse(XyWidget *, void *, void *callData)
{
  ((XyTextCallData *)callData)->Doit = 0;
}

class GuiTextField : public GuiFixedFontTest {
protected:
  std::vector<int32_t> changed;

  GuiTextField() : GuiFixedFontTest("GuiTextField") {}
  static XyTextPart *T(XyWidget *w) { return &((XyTextFieldWidget *)w)->Text; }
  XyWidget *Field(const char *text, std::vector<XyArg> args = {})
  {
    args.push_back({XyN(FontList), (uint64_t)(uintptr_t)fonts});
    args.push_back({XyN(Columns), 10});
    if (text)
      args.push_back({XyN(StringUTF8), (uint64_t)(uintptr_t)text});
    XyWidget *w = Add("field", XyTextField_class, args);
    XyAddCallback(w, XyN(ValueChangedCallback), _Count, &changed);
    Show();
    Drain();
    return w;
  }
  static std::string Text(XyWidget *w)
  {
    char *s = XyTextField_GetStringUTF8(w);
    std::string text = s ? s : "";
    free(s);
    return text;
  }
  // A click of the button at x of the text area, the double-click window
  // then closed.
  void Click(XyWidget *w, int32_t x, unsigned button = 1)
  {
    MovePointer(w->X + T(w)->TextAreaX + x, w->Y + T(w)->TextAreaY + 5);
    PressButton(button, true);
    PressButton(button, false);
    RunTimer(T(w)->DoubleClickTimer);
  }
  std::string Run(const std::string &command)
  {
    Output out(command + " 2>/dev/null");
    EXPECT_TRUE(Pump([&] { return out.Finished.load(); })) << command;
    return out.Text;
  }
  uint32_t Window(XyWidget *w, int x, int y) { return At(XyX_Window(w), x, y); }
  // The field's picture drawn into an image of its own, read as RGBA bytes.
  struct Picture {
    int Width = 0;
    std::vector<uint8_t> Bytes;
    std::array<int, 4> At(int x, int y) const
    {
      const uint8_t *p = &Bytes.at(((size_t)y * Width + x) * 4);
      return {p[0], p[1], p[2], p[3]};
    }
  };
  static Picture Draw(XyWidget *w)
  {
    YpImage *image = YpImage_New(w->Width, w->Height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    image->Header.RefCnt++;
    const YcRGBAiColor marker = {0x1100, 0x2200, 0x3300, 0x4400};
    YpImage_FillRectangleRGBAi(image, 0, 0, w->Width, w->Height, marker);
    EXPECT_EQ(_XyTextField_Draw(w, image), image);
    Picture picture;
    picture.Width = (int)w->Width;
    const YpPixelBuffer *b = image->PixelBuffers[0];
    for (uint32_t y = 0; y < w->Height; y++)
      picture.Bytes.insert(picture.Bytes.end(), b->Data + y * b->BytesPerRow,
                           b->Data + y * b->BytesPerRow + w->Width * 4);
    _Y_Delete(&image->Header);
    return picture;
  }
  // Within two steps of 8 bits per channel (alpha too when asked).
  static void Near8(const std::array<int, 4> &pixel, const YcRGBAiColor &c, const char *what,
                    bool alpha = false)
  {
    const int expected[4] = {c.R >> 8, c.G >> 8, c.B >> 8, c.A >> 8};
    for (int i = 0; i < (alpha ? 4 : 3); i++)
      EXPECT_NEAR(pixel[i], expected[i], 2) << what << " channel " << i;
  }
  static YcRGBAiColor Mix(const YcRGBAiColor &a, const YcRGBAiColor &b, float f)
  {
    auto m = [f](int32_t x, int32_t y) { return (int32_t)((float)x + (float)(y - x) * f); };
    return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), m(a.A, b.A)};
  }
  static XyPrimitivePart *P(XyWidget *w) { return &((XyTextFieldWidget *)w)->Primitive; }
  // Within one step of 8 bits per channel.
  static void Near(uint32_t pixel, uint32_t expected, const char *what)
  {
    for (int shift : {0, 8, 16})
      EXPECT_NEAR((int)((pixel >> shift) & 255), (int)((expected >> shift) & 255), 1)
          << what << std::hex << " " << pixel << " " << expected;
  }
};

TEST_F(GuiTextField, TypingUndoAndRefusal)
{
  XyWidget *w = Field(nullptr, {{XyN(UndoStepsMax), 10}});
  Click(w, 0);
  for (unsigned long k : {XK_a, XK_b, XK_c})
    Type(k);
  EXPECT_EQ(Text(w), "abc");
  EXPECT_EQ(T(w)->CursorPosition, 3);
  ASSERT_EQ(T(w)->Undo.NumOfItems, 3);
  EXPECT_STREQ(T(w)->Undo.Items[2]->Label, "Insert character");
  Type(XK_BackSpace);
  EXPECT_EQ(Text(w), "ab");
  EXPECT_STREQ(T(w)->Undo.Items[3]->Label, "Delete previous character");
  Type(XK_Left, {XK_Shift_L});
  EXPECT_EQ(T(w)->SelectionStart, 1);
  EXPECT_EQ(T(w)->SelectionEnd, 2);
  Type(XK_x);
  EXPECT_EQ(Text(w), "ax");
  EXPECT_STREQ(T(w)->Undo.Items[4]->Label, "Replace character(s)");

  YOps *step = nullptr;
  EXPECT_EQ(XyText_Undo(w, &step), 4);
  ASSERT_NE(step, nullptr);
  EXPECT_STREQ(step->Label, "Replace character(s)");
  EXPECT_EQ(Text(w), "ab");
  EXPECT_EQ(T(w)->CursorPosition, 1) << "where it was before the edit";
  EXPECT_EQ(XyText_Redo(w, &step), 5);
  EXPECT_EQ(Text(w), "ax");

  XyAddCallback(w, XyN(ModifyVerifyCallback), _Refuse, nullptr);
  changed.clear();
  Type(XK_y);
  EXPECT_EQ(Text(w), "ax");
  EXPECT_EQ(T(w)->CursorPosition, 2);
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(T(w)->Undo.NumOfItems, 5);
}

TEST_F(GuiTextField, DragBesideTheTextScrolls)
{
  XyWidget *w = Field("abcdefghijklmnopqrstuvwxyz");
  MovePointer(w->X + T(w)->TextAreaX + 1, w->Y + T(w)->TextAreaY + 5);
  PressButton(1, true);
  EXPECT_EQ(T(w)->CursorPosition, 0);
  MovePointer(w->X + (int)w->Width + 30, w->Y + T(w)->TextAreaY + 5);
  EXPECT_EQ(T(w)->DragX, 1.0f);
  ASSERT_NE(T(w)->ScrollTimer, 0u);
  XyTimer *timer = FindTimer(T(w)->ScrollTimer);
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->Period, 20000) << "every 20 ms";
  for (int ticks = 0; T(w)->ScrollTimer && ticks < 100; ticks++)
    RunTimer(T(w)->ScrollTimer);
  EXPECT_EQ(T(w)->ScrollTimer, 0u) << "stopped at the end";
  EXPECT_EQ(T(w)->CursorPosition, 26);
  EXPECT_EQ(T(w)->SelectionStart, 0);
  EXPECT_EQ(T(w)->SelectionEnd, 26);
  EXPECT_GT(T(w)->ScrollX, 0);
  EXPECT_EQ(T(w)->ScrollX, 260 - T(w)->TextAreaWidth) << "the cursor at the right edge";
  EXPECT_GT(T(w)->TopCharacter, 0);
  PressButton(1, false);
  EXPECT_EQ(T(w)->ScrollTimer, 0u);
  RunTimer(T(w)->DoubleClickTimer);
}

TEST_F(GuiTextField, DoubleClickAndButtonThreeSelectAll)
{
  XyWidget *w = Field("hello");
  MovePointer(w->X + T(w)->TextAreaX + 22, w->Y + T(w)->TextAreaY + 5);
  PressButton(1, true), PressButton(1, false);
  EXPECT_EQ(T(w)->CursorPosition, 2);
  PressButton(1, true), PressButton(1, false);
  EXPECT_EQ(T(w)->SelectionStart, 0);
  EXPECT_EQ(T(w)->SelectionEnd, 5);
  Click(w, 10);
  EXPECT_EQ(T(w)->SelectionEnd, 0);
  Click(w, 10, 3);
  EXPECT_EQ(T(w)->SelectionEnd, 5);
}

TEST_F(GuiTextField, SelectionsBothWays)
{
  XyWidget *w = Field(nullptr);
  XyTextField_SetStringUTF8(w, "a\xC3\xA9\xE2\x82\xAC" "z", 0);
  Click(w, 0);
  XyTextField_SelectAll(w);
  Drain();
  EXPECT_EQ(Run("xclip -o -selection primary -t UTF8_STRING"), "a\xC3\xA9\xE2\x82\xAC" "z");
  EXPECT_EQ(Run("xclip -o -selection primary -t STRING"), "a  z");
  EXPECT_EQ(Run("xsel -p -o"), "a\xC3\xA9\xE2\x82\xAC" "z");
  EXPECT_EQ(Run("xclip -o -selection primary -t TARGETS"), "UTF8_STRING\nSTRING\n");

  ASSERT_TRUE(_XyText_CopyToClipboard(w));
  EXPECT_EQ(Run("xclip -o -selection clipboard -t STRING"), "a\xE9.z");
  EXPECT_EQ(Run("xsel -b -o"), "a\xC3\xA9\xE2\x82\xAC" "z");

  Xy_SetValuesVa(w, XyN(ObfuscationCharacter), (uint64_t)'*', nullptr);
  EXPECT_EQ(Run("xclip -o -selection primary -t UTF8_STRING"), "");
  EXPECT_EQ(Run("xsel -b -o"), "");
  Xy_SetValuesVa(w, XyN(ObfuscationCharacter), (uint64_t)0, nullptr);

  // CLIPBOARD from xclip replaces the selection, once, the cursor after it.
  XyTextField_SetString(w, "0123", 0);
  XyTextField_SetSelection(w, 1, 3);
  {
    std::string path = WriteTemp("\xE2\x82\xAC\xC4\x80!");
    Child xclip({"xclip", "-selection", "clipboard", "-quiet", "-i"}, path.c_str());
    // Taken by xclip, the field's own copy is freed.
    ASSERT_TRUE(Pump([&] { return T(w)->ClipboardKind == XYTEXT_CLIP_NONE; }));
    EXPECT_EQ(T(w)->Clipboard, nullptr);
    _XyText_RequestPaste(w, XySelectionCLIPBOARD, T(w)->CursorPosition, CurrentTime);
    EXPECT_TRUE(Pump([&] { return XyTextField_GetLastPosition(w) != 4; }));
    Pump([] { return false; }, 200);
    EXPECT_EQ(Text(w), "0\xE2\x82\xAC\xC4\x80!3");
    EXPECT_EQ(T(w)->CursorPosition, 4) << "after the decoded characters";
    unlink(path.c_str());
  }
  // PRIMARY from xsel goes in at the position, the selection moves along.
  XyTextField_SetSelection(w, 4, 5);
  Drain();
  {
    std::string path = WriteTemp("xy");
    Child xsel({"xsel", "-p", "-n", "-i"}, path.c_str());
    ASSERT_TRUE(Pump([&] { return T(w)->SelectionEnd == 4; }));
    // Losing PRIMARY collapsed the selection onto the cursor.
    T(w)->SelectionStart = 4, T(w)->SelectionEnd = 5; // shown, not owned
    _XyText_RequestPaste(w, XySelectionPRIMARY, 1, CurrentTime);
    EXPECT_TRUE(Pump([&] { return XyTextField_GetLastPosition(w) == 7; }));
    EXPECT_EQ(Text(w), "0xy\xE2\x82\xAC\xC4\x80!3");
    EXPECT_EQ(T(w)->SelectionStart, 6);
    EXPECT_EQ(T(w)->SelectionEnd, 7);
    unlink(path.c_str());
  }
}

TEST_F(GuiTextField, FrameWellSelectionAndCursorPixels)
{
  XyWidget *w = Field(nullptr);
  XyTextPart *t = T(w);
  const YcRGBAiColor background = Xy_TextFieldBackgroundRGBAiColor;
  const YcRGBAiColor inherited = *Xy_InheritBackgroundColor(box);
  const YcRGBAiColor highlight = Xy_TextFieldFocusRGBAiColor;
  // Frame rectangle (1, 0); the shadow one inset by 3, the well by 3 more.
  const int shadowY = 3, middle = (int)w->Width / 2;
  const int wellX = 7, wellY = 6;
  EXPECT_EQ(t->TextAreaX, wellX + 4);
  EXPECT_EQ(t->TextAreaY, wellY + 1);
  EXPECT_EQ((int)w->Width, 2 * (6 + 1 + 4) + 10 * 10) << "Columns x the advance of E";

  Click(w, 0);
  ASSERT_TRUE(Xy_HasFocus(w));
  Redraw(w);
  for (int i = 0; i < 3; i++) {
    const float f = (float)(i + 1) / 3;
    auto mix = [f](int32_t a, int32_t b) { return (int32_t)((float)a + (float)(b - a) * f); };
    const YcRGBAiColor ring = {mix(highlight.R, inherited.R), mix(highlight.G, inherited.G),
                               mix(highlight.B, inherited.B), 65535};
    Near(Window(w, middle, shadowY - 1 - i), Pixel(ring), "ring");
  }
  const int wellRight = (int)w->Width - wellX - 3;
  Near(Window(w, wellRight, wellY + 1), Pixel(background), "well");

  // The I-beam at position 0: bar from x - 3, stem at x - 1.
  const uint32_t white = Pixel(Xy_WhiteRGBAiColor);
  const int x = t->TextAreaX, y = t->TextAreaY, h = t->CursorRectHeight;
  for (int i = -3; i <= 1; i++) {
    EXPECT_EQ(Window(w, x + i, y), white) << i;
    EXPECT_EQ(Window(w, x + i, y + h - 1), white) << i;
  }
  for (int j = 1; j < h - 1; j++)
    EXPECT_EQ(Window(w, x - 1, y + j), white) << j;
  EXPECT_NE(Window(w, x - 2, y + 2), white);

  // The selection band behind the selected characters.
  XyTextField_SetString(w, "abcdef", 0);
  XyTextField_SetSelection(w, 1, 3);
  Drain();
  Near(Window(w, x + 25, y), Pixel(Xy_TextFieldTextSelectionRGBAiColor), "selection");
  Near(Window(w, x + 45, y), Pixel(background), "after the selection");

  // Unfocused: no ring; insensitive: the grey light well.
  XyTextField_ClearSelection(w);
  Xy_SetFocus(box, 1, 1);
  w->FocusState = 0;
  XyWidget_SetSensitive(w, 0);
  Redraw(w);
  Near(Window(w, middle, shadowY - 3), Pixel(inherited), "no ring");
  const auto l = (int32_t)(0.2126f * background.R + 0.7152f * background.G + 0.0722f * background.B);
  YcRGBAiColor grey = {l, l, l, 65535}, light;
  Yc_GainRGBAi(&grey, &light, 1.25f);
  Near(Window(w, wellRight, wellY + 1), Pixel(light), "insensitive well");

  // Sensitive again but not editable: still the grey light well.
  XyWidget_SetSensitive(w, 1);
  Xy_SetValuesVa(w, XyN(Editable), (uint64_t)0, nullptr);
  Redraw(w);
  Near(Window(w, wellRight, wellY + 1), Pixel(light), "read-only well");
}

TEST_F(GuiTextField, BlinkPutsBackTheExactPixels)
{
  XyWidget *w = Field("abc", {{XyN(BlinkRate), 500}});
  Click(w, 50);
  ASSERT_NE(T(w)->BlinkTimer, 0u);
  Drain();
  const int x = T(w)->CursorRectX, y = T(w)->CursorRectY, h = T(w)->CursorRectHeight;
  const ::Window window = XyX_Window(w);
  const std::vector<uint32_t> shown = Read(window, x, y, 5, h);
  EXPECT_EQ(shown[0], Pixel(Xy_WhiteRGBAiColor));
  auto tick = [&] {
    XyTimer *timer = FindTimer(T(w)->BlinkTimer);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->Period, 500000);
    _Xy_HandleTimers(timer->Due);
  };
  tick();
  EXPECT_EQ(Read(window, x, y, 5, h), shown);
  tick();
  const std::vector<uint32_t> hidden = Read(window, x, y, 5, h);
  EXPECT_NE(hidden, shown);
  EXPECT_NE(hidden[0], Pixel(Xy_WhiteRGBAiColor));
  tick();
  EXPECT_EQ(Read(window, x, y, 5, h), shown);
  tick();
  EXPECT_EQ(Read(window, x, y, 5, h), hidden);
  // Insensitive, the next tick ends the blinking.
  XyWidget_SetSensitive(w, 0);
  Drain();
  if (T(w)->BlinkTimer)
    RunTimer(T(w)->BlinkTimer);
  EXPECT_EQ(T(w)->BlinkTimer, 0u);
}

TEST_F(GuiTextField, ActivateModifiersAndDialogActions)
{
  XyWidget *w = Field("ab");
  std::vector<int32_t> activated;
  XyAddCallback(w, XyN(ActivateCallback), _Modifiers, &activated);
  XyDialogs_AddTextActions(app);
  XyTranslations *table = XyParseTranslationTable("Ctrl <Key>E: XyAs_Delete_All()\n"
                                                  "<Key>Tab: XyAs_Insert_Tab()\n"
                                                  "<Key>F5: activate()\n"
                                                  "<Key>F6: XyAs_TextActivate()\n");
  XyOverrideTranslations(w, table);
  Click(w, 50);
  Type(XK_F5);
  Type(XK_F5, {XK_Shift_L});
  Type(XK_F5, {XK_Control_L});
  Type(XK_F5, {XK_Shift_L, XK_Control_L});
  Type(XK_F6);
  EXPECT_EQ(activated, (std::vector<int32_t>{100, 101, 104, 105, 100}));

  Type(XK_Left);
  Type(XK_Tab);
  EXPECT_EQ(Text(w), "a\tb");
  EXPECT_EQ(T(w)->CursorPosition, 2);
  Type(XK_e, {XK_Control_L});
  EXPECT_EQ(Text(w), "");
  XyTranslations_Free(table);
}

// The corners of the frame are quarter rings drawn from the ring colours
// by distance from the corner's centre.
TEST_F(GuiTextField, CornerBandsSmoothTheFocusRing)
{
  XyWidget *w = Field("ab");
  Click(w, 0);
  ASSERT_TRUE(Xy_HasFocus(w));
  const int HT = P(w)->HighlightThickness, ST = P(w)->Base.Head.ShadowThickness,
            GW = P(w)->GapWidth, r = (int)((float)w->Height * 0.1f);
  ASSERT_GT(r, 0);
  const int R = ST + r + HT + GW, innermost = ST + r + GW + 1;
  const YcRGBAiColor inherited = *Xy_InheritBackgroundColor(box);
  auto ring = [&](int radius) {
    return Mix(Xy_TextFieldFocusRGBAiColor, inherited, (float)(radius - innermost + 1) / HT);
  };
  const Picture picture = Draw(w);
  const int x0 = P(w)->MarginLeft + P(w)->MarginSizeX, y0 = P(w)->MarginTop + P(w)->MarginSizeY;
  int checked = 0;
  for (int k = 1; k <= R; k++) {
    // The pixel k - 1 up and left of the top-left centre, at distance k x sqrt 2.
    const float d = (float)k * std::sqrt(2.0f);
    const int band = (int)d;
    if (band < innermost || band + 1 > R)
      continue;
    const YcRGBAiColor expected = Mix(ring(band), ring(band + 1), d - (float)band);
    Near8(picture.At(x0 + R - k, y0 + R - k), expected, "corner");
    checked++;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(GuiTextField, BlendingClearsTransparentAndCompositesTheWell)
{
  XyWidget *w = Field("ab");
  const YcRGBAiColor inherited = *Xy_InheritBackgroundColor(box);
  const YcRGBAiColor background = Xy_TextFieldBackgroundRGBAiColor;
  const struct {
    int X, Y;
  } frame = {P(w)->MarginLeft + P(w)->MarginSizeX, P(w)->MarginTop + P(w)->MarginSizeY};
  const int inset = P(w)->HighlightThickness + P(w)->Base.Head.ShadowThickness + P(w)->GapWidth;
  const int wellX = frame.X + inset, wellY = frame.Y + inset;
  const int gapX = wellX - 1, middleY = (int)w->Height / 2;

  Picture picture = Draw(w);
  Near8(picture.At(0, 0), {inherited.R, inherited.G, inherited.B, 65535}, "cleared", true);
  EXPECT_EQ(w->BlendFunction, 2);
  // The well's corners rounded off with radius 2.5: its corner pixel shows
  // the frame under the well, the pixels beside the rounding the well.
  EXPECT_GT(std::abs(picture.At(wellX, wellY)[0] - (background.R >> 8)), 16) << "rounded off";
  Near8(picture.At(wellX + 3, wellY), background, "well");
  Near8(picture.At(wellX, wellY + 3), background, "well");

  // Blending with a window: transparent clear.
  w->BlendLayersMax = 1;
  picture = Draw(w);
  EXPECT_EQ(picture.At(0, 0), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(w->BlendFunction, 2);
  Near8(picture.At(wellX + 3, wellY), {background.R, background.G, background.B, 65535},
        "well over transparent", true);

  // Blending without a window: the blend flag. Opaque black is the clear
  // and the transparent gap, the well is laid in with alpha inverted.
  XyXWindowRecord *record = w->WindowRecord;
  w->WindowRecord = nullptr;
  picture = Draw(w);
  w->WindowRecord = record;
  w->BlendLayersMax = 0;
  EXPECT_EQ(w->BlendFunction, 3);
  EXPECT_EQ(picture.At(0, 0), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(picture.At(gapX, middleY), (std::array<int, 4>{0, 0, 0, 255}));
  Near8(picture.At(wellX + 3, wellY), {background.R, background.G, background.B, 0},
        "well, alpha inverted", true);
}

TEST_F(GuiTextField, FlatWellAndLowFields)
{
  // Without the well gradient the well is one rounded fill.
  XyWidget *w = Field("ab", {{XyN(BackgroundGradient), 0}});
  const int inset = P(w)->HighlightThickness + P(w)->Base.Head.ShadowThickness + P(w)->GapWidth;
  const int wellX = P(w)->MarginLeft + P(w)->MarginSizeX + inset;
  Near8(Draw(w).At(wellX + 3, (int)w->Height - inset - 1), Xy_TextFieldBackgroundRGBAiColor,
        "flat well");

  // Under 10 pixels high: nothing cleared, no corner bands.
  const uint32_t height = w->Height;
  w->Height = 9;
  const Picture low = Draw(w);
  w->Height = height;
  EXPECT_EQ(low.At(0, 0), (std::array<int, 4>{0x11, 0x22, 0x33, 0x44}));
}

// A hidden text shows the obfuscation character for every letter.
TEST_F(GuiTextField, ObfuscationCharacterIsDrawnForEveryLetter)
{
  XyWidget *w = Field("abc", {{XyN(ObfuscationCharacter), (uint64_t)'*'}});
  const Picture hidden = Draw(w);
  Xy_SetValuesVa(w, XyN(ObfuscationCharacter), (uint64_t)0, nullptr);
  const Picture plain = Draw(w);
  XyTextField_SetString(w, "***", 0);
  const Picture stars = Draw(w);
  EXPECT_EQ(hidden.Bytes, stars.Bytes);
  EXPECT_NE(hidden.Bytes, plain.Bytes);
}

// The field's activate callback closes the container it sits in ("the
// dialog"), either at once or from an event it dispatches meanwhile, as a
// callback that keeps the display alive with XyApp_Sync does. The dialog
// outlives the Return that activated it and goes when that dispatch
// returns; Return's traversal does not start from the closing field.
struct _Closing {
  XyWidget *Dialog = nullptr;
  bool Nested = false;
  std::vector<std::string> Log;
};

void _CloseDialog(XyWidget *, XyEvent *, void *closure, uint8_t *)
{
  auto *c = static_cast<_Closing *>(closure);
  c->Log.push_back("closed");
  XyWidget_Free(c->Dialog);
}

void _ActivateCloses(XyWidget *w, void *closure, void *)
{
  auto *c = static_cast<_Closing *>(closure);
  c->Log.push_back("activated");
  if (c->Nested) {
    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.display = XyX_Display(c->Dialog);
    e.xbutton.window = XyX_Window(c->Dialog);
    e.xbutton.button = 1;
    e.xbutton.same_screen = True;
    XyX_DispatchEvent(&e);
  } else {
    _CloseDialog(w, nullptr, closure, nullptr);
  }
  c->Log.push_back(w->Object.Flags & YOBJECT_DESTROYING ? "returns closing" : "returns open");
}

void _Destroyed(XyWidget *w, void *closure, void *)
{
  static_cast<_Closing *>(closure)->Log.push_back(std::string("destroyed ") + w->Object.Name);
}

class GuiTextFieldClosing : public GuiTextField, public testing::WithParamInterface<bool> {};

TEST_P(GuiTextFieldClosing, ADialogClosedByItsFieldsActivateGoesWhenTheReturnIsDone)
{
  _Closing closing;
  closing.Nested = GetParam();
  XyArg size[] = {{XyN(SizeX), 300}, {XyN(SizeY), 200}};
  closing.Dialog = XyWidget_ManagedNew("dialog", &RootClass.Core, box, size, 2);
  XyArg args[] = {{XyN(FontList), (uint64_t)(uintptr_t)fonts}, {XyN(Columns), 10}};
  XyWidget *fields[2] = {XyWidget_ManagedNew("first", XyTextField_class, closing.Dialog, args, 2),
                         XyWidget_ManagedNew("second", XyTextField_class, closing.Dialog, args, 2)};
  XyTraversal_SetRing(fields, 2);
  XyAddCallback(fields[0], XyN(ActivateCallback), _ActivateCloses, &closing);
  for (XyWidget *f : fields)
    XyAddCallback(f, XyN(DestroyCallback), _Destroyed, &closing);
  XyEventHandler_Add(closing.Dialog, ButtonPressMask, 0, _CloseDialog, &closing);
  Show();
  Drain();
  ClickWidget(fields[0]);
  Type(XK_Return);
  EXPECT_EQ(closing.Log, (std::vector<std::string>{"activated", "closed", "returns closing",
                                                    "destroyed first", "destroyed second"}));
  EXPECT_EQ(((XyCompositeWidget *)box)->Composite.NumChildren, 0);
}

INSTANTIATE_TEST_SUITE_P(Closing, GuiTextFieldClosing, testing::Values(false, true),
                         [](const auto &info) {
                           return info.param ? "InANestedDispatch" : "InTheCallback";
                         });

} // namespace guitextfield_test
