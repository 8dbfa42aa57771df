// Text fields on the test's server: typing and dragging with XTest, both
// selections exchanged with xclip and xsel, the frame, well, selection and
// I-beam pixels read back, and a blink that puts back the exact pixels.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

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

class GuiTextField : public GuiBoxTest {
protected:
  XyFontList *fonts = nullptr;
  std::vector<int32_t> changed;

  GuiTextField() : GuiBoxTest("GuiTextField") {}
  void SetUp() override
  {
    GuiBoxTest::SetUp();
    if (HasFatalFailure())
      return;
    fonts = FixedFontList(xy);
    ASSERT_TRUE(fonts);
  }
  void TearDown() override
  {
    GuiBoxTest::TearDown();
    XyFont_ListFree(fonts);
  }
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
  void Type(unsigned long keysym, std::vector<unsigned long> modifiers = {})
  {
    for (unsigned long m : modifiers)
      PressKey(m, true);
    PressKey(keysym, true);
    PressKey(keysym, false);
    for (unsigned long m : modifiers)
      PressKey(m, false);
  }
  std::string Run(const std::string &command)
  {
    Output out(command + " 2>/dev/null");
    EXPECT_TRUE(Pump([&] { return out.Finished.load(); })) << command;
    return out.Text;
  }
  uint32_t Window(XyWidget *w, int x, int y) { return At(XyX_Window(w), x, y); }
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

  EXPECT_EQ(XyText_Undo(w), 1);
  EXPECT_EQ(Text(w), "ab");
  EXPECT_EQ(T(w)->CursorPosition, 1) << "where it was before the edit";
  EXPECT_EQ(XyText_Redo(w), 1);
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
  const Atom clipboard = xy->Atoms[XYATOM_CLIPBOARD];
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

} // namespace guitextfield_test
