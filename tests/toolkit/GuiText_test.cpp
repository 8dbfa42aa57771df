// The multi-line text widget on the test's server: its class, the line
// model and the pixel mapping, compound-string insertion, the public
// functions' clamping, scrolling in its scrolled window, the default key
// and pointer bindings driven by XTest, and highlight, selection and
// margin pixels read back.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "toolkit/FontFixture.h"
#include "toolkit/GuiFixture.h"
#include "toolkit/widgets/TextPrivate.h"
#include "xy.h"

using namespace xytest;

namespace guitext_test {

void _Count(XyWidget *, void *closure, void *callData)
{
  static_cast<std::vector<int32_t> *>(closure)->push_back(((XyTextCallData *)callData)->Reason);
}

class GuiText : public GuiFixedFontTest {
protected:
  std::vector<int32_t> changed;

  GuiText() : GuiFixedFontTest("GuiText") {}
  static XyTextPart *T(XyWidget *w) { return &((XyTextWidget *)w)->Text; }
  static XyTextWidgetPart *L(XyWidget *w) { return &((XyTextWidget *)w)->Lines; }
  std::vector<XyArg> Args(const char *value, std::vector<XyArg> args)
  {
    args.push_back({XyN(FontList), (uint64_t)(uintptr_t)fonts});
    args.push_back({XyN(Columns), 20});
    if (value)
      args.push_back({XyN(Value), (uint64_t)(uintptr_t)value});
    return args;
  }
  // A text widget in the box, shown.
  XyWidget *Text(const char *value, std::vector<XyArg> args = {})
  {
    XyWidget *w = Add("text", XyTextWidget_class, Args(value, args));
    XyAddCallback(w, XyN(ValueChangedCallback), _Count, &changed);
    Show();
    Drain();
    return w;
  }
  // A scrolled text in the box, sized to the box, shown.
  XyWidget *Scrolled(const char *value, std::vector<XyArg> args = {})
  {
    std::vector<XyArg> all = Args(value, args);
    all.push_back({XyN(Rows), 4});
    XyWidget *w = XyScrolledText_New(box, "text", all.data(), (uint32_t)all.size());
    XyAddCallback(w, XyN(ValueChangedCallback), _Count, &changed);
    Show();
    Drain();
    return w;
  }
  static XyScrolledWindowPart *S(XyWidget *w) { return _XyScrolledWindow_Part(w->Parent); }
  static std::string String(XyWidget *w)
  {
    char *s = XyText_GetString(w, nullptr);
    std::string text = s ? s : "";
    free(s);
    return text;
  }
  // A click at a pixel of the text area; the double-click window closed.
  void Click(XyWidget *w, int32_t x, int32_t y)
  {
    int rx, ry;
    Window child;
    XTranslateCoordinates(display, XyX_Window(w), rootWindow, T(w)->TextAreaX + x,
                          T(w)->TextAreaY + y, &rx, &ry, &child);
    MovePointer(rx, ry);
    PressButton(1, true);
    PressButton(1, false);
    RunTimer(T(w)->DoubleClickTimer);
  }
  // The focus on the widget with a click at its first character.
  void Focus(XyWidget *w) { Click(w, 1, 2); }
  static XyAction *Action(const char *name)
  {
    for (uint32_t i = 0; i < _XyText_ActionCount; i++)
      if (!strcmp(_XyText_Actions[i].Name, name))
        return &_XyText_Actions[i];
    return nullptr;
  }
  void Run(XyWidget *w, const char *name, const char *param = nullptr)
  {
    XyAction *a = Action(name);
    ASSERT_TRUE(a) << name;
    char *params[] = {(char *)param};
    uint32_t count = param ? 1 : 0;
    a->Proc(w, nullptr, params, &count);
  }
  uint32_t WindowPixel(XyWidget *w, int x, int y) { return At(XyX_Window(w), x, y); }
};

TEST(TextClass, RecordsResourcesAndBindings)
{
  XyWidgetClassRec *c = XyTextWidget_class;
  EXPECT_STREQ(c->Name, "XyText");
  EXPECT_EQ(c->InstanceSize, 1648u);
  EXPECT_EQ(c->NumResources, 44);
  EXPECT_EQ(c->NumActions, 34u);
  EXPECT_EQ(c->AcceptFocus, nullptr);
  EXPECT_EQ(sizeof(XyTextLine), 40u);
  EXPECT_EQ(sizeof(XyTextHighlight), 72u);
  struct Row {
    const char *Name;
    uint32_t Size;
    uint64_t Default;
  } rows[] = {{XyN(Editable), 1, 0},       {XyN(EditCompoundString), 1, 1},
              {XyN(BlinkRate), 4, 500},    {XyN(UndoStepsMax), 4, 500},
              {XyN(Rows), 4, 5},           {XyN(Columns), 4, 4},
              {XyN(CursorPosition), 8, 0}, {XyN(TabSize), 4, 8},
              {XyN(TabUnit), 1, 6},        {XyN(HighlightThickness), 4, 2},
              {XyN(TextMarginSizeX), 4, 3}, {XyN(ShadowType), 4, 240},
              {XyN(UseWString), 1, 1},     {XyN(CursorPositionVisible), 1, 1}};
  for (const Row &r : rows) {
    const XyResource *found = nullptr;
    for (int32_t i = 0; i < c->NumResources; i++)
      if (c->Resources[i].Name == r.Name)
        found = &c->Resources[i];
    ASSERT_TRUE(found) << r.Name;
    EXPECT_EQ(found->Size, r.Size) << r.Name;
    EXPECT_EQ(found->Default, r.Default) << r.Name;
  }
  // The table: 33 lines, no final line feed, lines 4 and 5 end in a blank,
  // tabs where the bindings have them.
  const std::string table = _XyText_Translations;
  std::vector<std::string> lines;
  for (size_t at = 0, next; at <= table.size(); at = next + 1) {
    next = table.find('\n', at);
    if (next == std::string::npos)
      next = table.size();
    lines.push_back(table.substr(at, next - at));
  }
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_NE(table.back(), '\n');
  EXPECT_EQ(lines[3], "<Btn4Down>:     scroll-up(0) ");
  EXPECT_EQ(lines[4], "<Btn5Down>:     scroll-down(0) ");
  EXPECT_EQ(lines[15], "s <Key>osfDown:\t\tprocess-shift-down(S)");
  EXPECT_EQ(lines[32], "~Alt ~Ctrl <Key>:        self-insert()");
  for (const char *bound : {"scroll-up", "extend-adjust", "XyAs_Undo", "self-insert"})
    EXPECT_NE(table.find(bound), std::string::npos) << bound;
  for (const char *unbound : {"select-word", "newline-and-indent", "key-select", "activate("})
    EXPECT_EQ(table.find(unbound), std::string::npos) << unbound;
}

TEST_F(GuiText, LinesPositionsAndPixels)
{
  XyWidget *w = Text("a\nb");
  EXPECT_EQ(L(w)->Lines_Count, 2);
  EXPECT_EQ(T(w)->StringLength, 3);
  EXPECT_EQ(XyText_GetLastPosition(w), 3);
  struct Case {
    int64_t Position, Line, Column;
  } cases[] = {{-4, 0, 0}, {0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {9, 1, 7}};
  for (const Case &c : cases) {
    int64_t column = -1;
    EXPECT_EQ(_XyText_LineOf(w, c.Position, &column), c.Line) << c.Position;
    EXPECT_EQ(column, c.Column) << c.Position;
  }
  // The fixed font is 10 pixels a character.
  const int32_t h = L(w)->Lines[1].Top;
  EXPECT_GT(h, 0);
  int64_t column = -1, line = -1;
  EXPECT_EQ(XyText_PixelXYToTextPos(w, T(w)->TextAreaX + 11, T(w)->TextAreaY + h + 2, &column,
                                    &line),
            3);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(XyText_PixelXYToTextPos(w, -50, -50, nullptr, nullptr), 0) << "clamped to the area";

  // A tab is a segment and a character of its own.
  XyText_SetString(w, "a\tb", 0, 1);
  EXPECT_EQ(L(w)->Lines_Count, 1);
  EXPECT_EQ(T(w)->String.Count, 3);
  EXPECT_EQ(XyText_GetLastPosition(w), 3);
  EXPECT_EQ(String(w), "a\tb");
  XyText_SetString(w, "x\n", 0, 0);
  ASSERT_EQ(L(w)->Lines_Count, 2);
  EXPECT_EQ(L(w)->Lines[1].Segments, 0) << "a final break leaves an empty line";
  EXPECT_EQ(T(w)->StringLength, 2);
}

TEST_F(GuiText, CompoundStringInsertion)
{
  XyWidget *w = Text("ab\ncd", {{XyN(Editable), 1}});
  ASSERT_TRUE(T(w)->EditCompoundString);
  testing::internal::CaptureStdout();
  XyText_Insert(w, 1, "X", 1, 1);
  EXPECT_EQ(String(w), "aXb\ncd");
  XyText_Insert(w, 6, "1\n2\n", 1, 1);
  EXPECT_EQ(String(w), "aXb\ncd1\n2\n");
  EXPECT_EQ(L(w)->Lines_Count, 4);
  XyText_Insert(w, 0, "\t", 1, 1);
  EXPECT_EQ(String(w), "\taXb\ncd1\n2\n");
  XyText_Insert(w, T(w)->StringLength, "end", 1, 1);
  EXPECT_EQ(String(w), "\taXb\ncd1\n2\nend") << "the empty last line takes it";
  EXPECT_EQ(T(w)->Undo.NumOfItems, 0) << "the segments keep no undo steps";
  // Deleting from the segments is refused with its notice.
  Focus(w);
  XyText_SetInsertionPosition(w, 2, 0, 0);
  Type(XK_BackSpace);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("_InsertStringToSegment"), std::string::npos);
  EXPECT_NE(out.find("Deleting from compound strings is not implemented yet"), std::string::npos);
  EXPECT_EQ(String(w), "\taXb\ncd1\n2\nend");
}

// Replacing over the segments inserts at the start and keeps the length
// the text's own (the held value no longer applies).
TEST_F(GuiText, CompoundStringReplaceKeepsTheLength)
{
  XyWidget *w = Text("ab\n\tcd\nef", {{XyN(Editable), 1}});
  XyText_SetSelection(w, 1, 4, 0, 0);
  testing::internal::CaptureStdout();
  XyText_Replace(w, 1, 4, "Z", 1, 1);
  XyText_Undo(w, nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(String(w), "aZb\n\tcd\nef");
  EXPECT_EQ(T(w)->StringLength, 10);
  EXPECT_EQ(T(w)->String8, nullptr);
  EXPECT_EQ(T(w)->StringW, nullptr);
}

TEST_F(GuiText, PublicFunctionsClamp)
{
  XyWidget *w = Text("hello\nworld", {{XyN(EditCompoundString), 0}, {XyN(Editable), 1}});
  XyText_SetInsertionPosition(w, 99, 0, 1);
  EXPECT_EQ(XyText_GetInsertionPosition(w), 11);
  int64_t column = 0, line = 0;
  XyText_GetInsertionPositionXY(w, &column, &line);
  EXPECT_EQ(column, 6);
  EXPECT_EQ(line, 2);
  XyText_SetSelection(w, 99, -5, 0, 1);
  int64_t start = -1, end = -1;
  EXPECT_EQ(XyText_GetSelectionPosition(w, &start, &end), 1);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 11);
  char *selected = XyText_GetSelection(w);
  EXPECT_STREQ(selected, "hello\nworld");
  free(selected);
  XyText_ClearSelection(w);
  EXPECT_EQ(XyText_GetSelectionPosition(w, &start, &end), 0);
  XyText_Insert(w, 99, "!", 1, 1);
  EXPECT_EQ(String(w), "hello\nworld!");
  XyText_Replace(w, -3, 2, "J", 1, 1);
  EXPECT_EQ(String(w), "Jllo\nworld!");
  EXPECT_EQ(XyText_Cut(w), 0) << "empty selection";
  EXPECT_EQ(XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)), None);
  XyText_SetSelection(w, 0, 1, 0, 0);
  EXPECT_EQ(XyText_Cut(w), 1);
  EXPECT_EQ(String(w), "llo\nworld!");
  EXPECT_EQ(XyText_GetSelectionPosition(w, nullptr, nullptr), 0);
  EXPECT_EQ(XyText_GetSelectionPosition(nullptr, nullptr, nullptr), 0);
  ASSERT_GE(T(w)->Undo.NumOfItems, 3);
  EXPECT_STREQ(T(w)->Undo.Items[T(w)->Undo.NumOfItems - 1]->Label, "Cut to clipboard");
  // Highlights: added once, updated in place, removed; other modes do nothing.
  const YcRGBAiColor red = {65535, 0, 0, 65535}, blue = {0, 0, 65535, 65535};
  XyText_SetHighlight(w, 1, 3, XYTEXT_HIGHLIGHT_ADD, red, 0, 0);
  XyText_SetHighlight(w, 1, 3, XYTEXT_HIGHLIGHT_ADD, blue, 0, 0);
  XyText_SetHighlight(w, 2, 2, XYTEXT_HIGHLIGHT_ADD, red, 0, 0);
  XyText_SetHighlight(w, 4, 6, 7, red, 0, 0);
  ASSERT_EQ(L(w)->Highlights_Count, 1);
  EXPECT_EQ(L(w)->Highlights[0].Color.B, 65535);
  XyText_SetHighlight(w, 1, 3, XYTEXT_HIGHLIGHT_REMOVE, red, 0, 0);
  EXPECT_EQ(L(w)->Highlights_Count, 0);
}

// Set-values: a new value is copied and taken over without notifying; a
// cursor past the end is clamped.
TEST_F(GuiText, SetValuesTakesACopyOfTheValue)
{
  XyWidget *w = Text("first\ntext", {{XyN(EditCompoundString), 0}});
  changed.clear();
  char value[] = "one\ntwo\nthree";
  Xy_SetValuesVa(w, XyN(Value), (uint64_t)(uintptr_t)value, nullptr);
  EXPECT_NE(T(w)->String8, value) << "its own copy";
  value[0] = 'X';
  EXPECT_EQ(String(w), "one\ntwo\nthree");
  EXPECT_EQ(T(w)->StringLength, 13);
  EXPECT_EQ(L(w)->Lines_Count, 3);
  EXPECT_TRUE(changed.empty());
  Xy_SetValuesVa(w, XyN(Value), (uint64_t)(uintptr_t) "", nullptr);
  EXPECT_EQ(T(w)->StringLength, 0);
  Xy_SetValuesVa(w, XyN(Value), (uint64_t)(uintptr_t) "abc", nullptr);
  ASSERT_EQ(T(w)->StringLength, 3);
  Xy_SetValuesVa(w, XyN(CursorPosition), (uint64_t)99, nullptr);
  EXPECT_EQ(T(w)->CursorPosition, 3);
  Xy_SetValuesVa(w, XyN(CursorPosition), (uint64_t)(int64_t)-4, nullptr);
  EXPECT_EQ(T(w)->CursorPosition, 0);
  // The dialogs' clear action empties it.
  XyA_Delete_All(w, nullptr, nullptr, nullptr);
  EXPECT_EQ(T(w)->StringLength, 0);
}

TEST_F(GuiText, NewlineAndIndentNeedsEditable)
{
  XyWidget *w = Text("  ab", {{XyN(EditCompoundString), 0}});
  T(w)->CursorPosition = 4;
  Run(w, "newline-and-indent");
  EXPECT_EQ(String(w), "  ab") << "not editable";
  Xy_SetValuesVa(w, XyN(Editable), 1, nullptr);
  _XyText_PutCursor(w, 4);
  Run(w, "newline-and-indent");
  EXPECT_EQ(String(w), "  ab\n  ");
  EXPECT_EQ(T(w)->CursorPosition, 7);
}

TEST_F(GuiText, KeysTypeDeleteUndoAndRedo)
{
  XyWidget *w = Text(nullptr, {{XyN(EditCompoundString), 0}, {XyN(Editable), 1}});
  Focus(w);
  Type(XK_a);
  Type(XK_b);
  EXPECT_EQ(String(w), "ab");
  Type(XK_z, {XK_Control_L});
  EXPECT_EQ(String(w), "a");
  Type(XK_z, {XK_Control_L});
  EXPECT_EQ(String(w), "");
  Type(XK_y, {XK_Control_L});
  EXPECT_EQ(String(w), "a");
  Type(XK_Return);
  Type(XK_Tab);
  Type(XK_c, {XK_Alt_L});
  Type(XK_d, {XK_Control_L});
  EXPECT_EQ(String(w), "a\n\t") << "Return types a line feed; Alt and Ctrl keys don't type";
  EXPECT_EQ(L(w)->Lines_Count, 2);
  Type(XK_BackSpace);
  EXPECT_EQ(String(w), "a\n");
  Type(XK_Home);
  Type(XK_Delete);
  EXPECT_EQ(String(w), "a\n") << "Home goes only inside a scrolled window";
  Type(XK_Left);
  Type(XK_Delete);
  EXPECT_EQ(String(w), "a");
  Type(XK_Left, {XK_Shift_L});
  EXPECT_EQ(T(w)->SelectionStart, 0);
  EXPECT_EQ(T(w)->SelectionEnd, 1);

  // Not editable: typing and deleting change nothing.
  Xy_SetValuesVa(w, XyN(Editable), 0, nullptr);
  for (unsigned long k : {XK_x, XK_BackSpace, XK_Delete})
    Type(k);
  EXPECT_EQ(String(w), "a");
}

TEST_F(GuiText, LinesExtendWithShift)
{
  XyWidget *w = Text("abcd\nefgh\nijkl", {{XyN(EditCompoundString), 0}});
  Focus(w);
  EXPECT_EQ(T(w)->CursorPosition, 0);
  Type(XK_Right, {XK_Shift_L});
  Type(XK_Right, {XK_Shift_L});
  EXPECT_EQ(T(w)->SelectionEnd, 2);
  Type(XK_Down, {XK_Shift_L});
  EXPECT_EQ(T(w)->CursorPosition, 7) << "the pixel column kept";
  EXPECT_EQ(T(w)->SelectionStart, 0);
  EXPECT_EQ(T(w)->SelectionEnd, 7);
  Type(XK_Down);
  EXPECT_EQ(T(w)->CursorPosition, 12);
  EXPECT_EQ(T(w)->SelectionStart, T(w)->SelectionEnd) << "a plain move drops it";
  Type(XK_Up);
  EXPECT_EQ(T(w)->CursorLine, 1);
  Run(w, "end-of-line");
  EXPECT_EQ(T(w)->CursorPosition, 9);
  Run(w, "beginning-of-line");
  EXPECT_EQ(T(w)->CursorPosition, 5);
  Run(w, "key-select", "right");
  EXPECT_EQ(T(w)->SelectionEnd, 6);
  // A double click selects the word.
  int rx, ry;
  Window child;
  XTranslateCoordinates(display, XyX_Window(w), rootWindow, T(w)->TextAreaX + 21,
                        T(w)->TextAreaY + 2, &rx, &ry, &child);
  MovePointer(rx, ry);
  for (int i = 0; i < 2; i++) {
    PressButton(1, true);
    PressButton(1, false);
  }
  RunTimer(T(w)->DoubleClickTimer);
  EXPECT_EQ(T(w)->SelectionStart, 0);
  EXPECT_EQ(T(w)->SelectionEnd, 4);
}

TEST_F(GuiText, ScrolledTextPagesHomeEndAndWheel)
{
  std::string text;
  for (int i = 0; i < 40; i++)
    text += "line " + std::to_string(i) + (i < 39 ? "\n" : "");
  XyWidget *w = Scrolled(text.c_str(), {{XyN(EditCompoundString), 0}});
  XyScrolledWindowPart *s = S(w);
  ASSERT_TRUE(s);
  EXPECT_STREQ(w->Parent->Object.Name, "SW");
  EXPECT_EQ(s->ScrollingPolicy, 1);
  ASSERT_TRUE(s->ScrollBarY);
  auto *bar = &((XyScrollBarWidget *)s->ScrollBarY)->ScrollBar;
  EXPECT_EQ(bar->SmoothScrollSteps, 2);
  EXPECT_EQ(bar->PageStepClosure, w);
  const int32_t line = L(w)->Lines[1].Top;
  ASSERT_GT(line, 0);
  EXPECT_EQ(bar->Increment, line);

  // A page keeps 32 pixels of overlap; a third of a view below 32.
  const int32_t visible = s->VisibleHeight;
  ASSERT_GT(visible, 31);
  int64_t count = 0;
  const int32_t amount = _XyText_PageAmount(w, true, &count);
  EXPECT_GT(amount, 0);
  EXPECT_LE(amount, visible - 32 + line);
  EXPECT_GT(count, 0);
  EXPECT_EQ(bar->PageStep(bar->PageStepClosure, XYSCROLL_DOWN), amount);
  EXPECT_EQ(_XyText_PageAmount(w, false, &count), 0);
  EXPECT_EQ(count, -1) << "at the top the page runs to the start";

  Focus(w);
  Type(XK_End);
  EXPECT_EQ(T(w)->CursorPosition, T(w)->StringLength);
  EXPECT_EQ(s->OffsetY, T(w)->StringHeight - s->VisibleHeight) << "scrolled to the bottom";
  _XyText_PageAmount(w, true, &count);
  EXPECT_EQ(count, -1) << "the page runs to the end";
  Type(XK_Next);
  EXPECT_EQ(T(w)->CursorPosition, T(w)->StringLength);
  Type(XK_Home, {XK_Shift_L});
  EXPECT_EQ(T(w)->CursorPosition, 0);
  EXPECT_EQ(s->OffsetY, 0);
  EXPECT_EQ(T(w)->SelectionEnd, T(w)->StringLength) << "Shift extends";

  // A wheel notch scrolls three lines.
  int rx, ry;
  Window child;
  XTranslateCoordinates(display, XyX_Window(w), rootWindow, 20, 20, &rx, &ry, &child);
  MovePointer(rx, ry);
  PressButton(5, true);
  PressButton(5, false);
  RunTimer(bar->SmoothTimer);
  EXPECT_EQ(s->OffsetY, 3 * line);
  PressButton(4, true);
  PressButton(4, false);
  RunTimer(bar->SmoothTimer);
  EXPECT_EQ(s->OffsetY, 0);
}

TEST_F(GuiText, SetStringUTF8KeepsTopAndCursorLines)
{
  std::string text;
  for (int i = 0; i < 30; i++)
    text += "row " + std::to_string(i) + "\n";
  XyWidget *w = Scrolled(text.c_str(), {{XyN(EditCompoundString), 0}});
  XyText_SetTopPosition(w, _XyText_LineStart(w, 4), 1);
  XyText_SetInsertionPosition(w, _XyText_LineStart(w, 6) + 2, 0, 1);
  int64_t column = 0, line = 0;
  XyText_GetTopPositionXY(w, &column, &line);
  EXPECT_EQ(line, 5);
  std::string other = "\xc3\xa9";
  for (int i = 0; i < 30; i++)
    other += "other " + std::to_string(i) + "\n";
  XyText_SetStringUTF8(w, other.c_str(), 0, 1);
  XyText_GetTopPositionXY(w, &column, &line);
  EXPECT_EQ(line, 5);
  EXPECT_EQ(column, 1);
  XyText_GetInsertionPositionXY(w, &column, &line);
  EXPECT_EQ(line, 7);
  EXPECT_EQ(column, 3);
  char *utf8 = XyText_GetStringUTF8(w, nullptr);
  EXPECT_EQ(std::string(utf8).substr(0, 2), "\xc3\xa9");
  free(utf8);
  EXPECT_EQ(String(w).substr(0, 2), "\xe9o") << "Latin-1 from the wide text";
}

TEST_F(GuiText, HighlightsUnderTheSelectionUnderTheText)
{
  const YcRGBAiColor red = {65535, 0, 0, 65535}, green = {0, 40000, 0, 65535};
  XyWidget *w = Text("WWWW\nWWWW", {{XyN(EditCompoundString), 0},
                                    {XyN(TextSelectionColor), (uint64_t)(uintptr_t)&green}});
  const int32_t x = T(w)->TextAreaX, y = T(w)->TextAreaY, h = L(w)->Lines[1].Top;
  const uint32_t fg = Pixel(XyColor_GetRGBAi(&T(w)->Foreground));
  const uint32_t bg = Pixel(XyColor_GetRGBAi(&w->BackgroundColor));
  // Without highlights the X core text goes straight on X, in the
  // foreground colour.
  auto inked = [&] {
    for (int dy = 0; dy < h; dy++)
      for (int dx = 0; dx < 9; dx++)
        if (WindowPixel(w, x + dx, y + dy) == fg)
          return true;
    return false;
  };
  Redraw(w);
  EXPECT_TRUE(inked());
  XyText_SetHighlight(w, 0, 7, XYTEXT_HIGHLIGHT_ADD, red, Pixel(red), 0);
  XyText_SetSelection(w, 1, 2, 0, 0);
  Redraw(w);
  // Below the baseline the fixed font's W leaves its cells empty; the
  // cursor stands at the selection's end.
  const int32_t low = y + h - 2;
  EXPECT_EQ(WindowPixel(w, x + 5, low), Pixel(red)) << "highlight";
  EXPECT_EQ(WindowPixel(w, x + 13, low), Pixel(green)) << "selection over the highlight";
  EXPECT_EQ(WindowPixel(w, x + 35, low), Pixel(red));
  EXPECT_EQ(WindowPixel(w, x + 5, low + h), Pixel(red)) << "second line";
  EXPECT_EQ(WindowPixel(w, x + 25, low + h), bg) << "past the highlight";
  EXPECT_TRUE(inked()) << "the text over both";
  // Highlight ends follow a shorter text.
  XyText_SetString(w, "WW", 0, 1);
  EXPECT_EQ(L(w)->Highlights[0].End, 2);
}

// A FreeType font: the text is drawn into an image, its 8-bit text goes in
// as Latin-1 wide text, and the margin fades the text out towards the frame.
class GuiTextFreeType : public GuiText {
protected:
  std::string cache;
  XyFontList *ft = nullptr;

  void SetUp() override
  {
    GuiText::SetUp();
    if (HasFatalFailure())
      return;
    cache = WriteTemp("");
    SetFontPaths({kDejaVuDir});
    ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
    XyFontSize *size = XyFontSize_New(nullptr, "AA:--DejaVu Sans Mono-Book-16", nullptr, 0);
    ASSERT_TRUE(size);
    ft = XyFont_ListNew(XyFontDEFAULT, size);
  }
  void TearDown() override
  {
    GuiText::TearDown();
    XyFont_ListFree(ft);
    XyFont_Exit();
    remove(cache.c_str());
  }
};

TEST_F(GuiTextFreeType, LatinOneTextAndTheFadingMargin)
{
  const YcRGBAiColor black = {0, 0, 0, 65535}, white = {65535, 65535, 65535, 65535};
  std::vector<XyArg> args = {{XyN(FontList), (uint64_t)(uintptr_t)ft},
                             {XyN(Value), (uint64_t)(uintptr_t) "\xe9t\xe9"},
                             {XyN(EditCompoundString), 0},
                             {XyN(Rows), 3},
                             {XyN(BackgroundColor), (uint64_t)(uintptr_t)&white},
                             {XyN(ForegroundColor), (uint64_t)(uintptr_t)&black}};
  XyWidget *w = XyScrolledText_New(box, "text", args.data(), (uint32_t)args.size());
  Show();
  Drain();
  ASSERT_GT(T(w)->String.Count, 0);
  EXPECT_TRUE(T(w)->String.Segments[0].WText) << "wide segments for FreeType";
  EXPECT_EQ(String(w), "\xe9t\xe9");
  char *utf8 = XyText_GetStringUTF8(w, nullptr);
  EXPECT_STREQ(utf8, "\xc3\xa9t\xc3\xa9");
  free(utf8);

  // Full blocks scrolled up across the top margin: each ring i of the
  // margin fades them by 0.8 x (1 - (i - s + 1) / c) of the background.
  XyText_SetStringUTF8(w, "\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\n\xe2\x96\x88\n\xe2\x96\x88\n\xe2\x96\x88", 0, 0);
  S(w)->OffsetY = 8;
  XyPrimitivePart *p = &((XyTextWidget *)w)->Primitive;
  const int32_t s = (int32_t)(p->Base.Head.ShadowThickness + p->HighlightThickness) + 1;
  const int32_t end = std::max(T(w)->TextAreaX, T(w)->TextAreaY);
  const int32_t c = end - s;
  ASSERT_GT(c, 1);
  YpImage *image = YpImage_New(w->Width, w->Height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  image->Header.RefCnt++;
  EXPECT_EQ(_XyText_Draw(w, image), image);
  const YpPixelBuffer *b = image->PixelBuffers[0];
  auto red = [&](int x, int y) { return (int)b->Data[(size_t)y * b->BytesPerRow + (size_t)x * 4]; };
  const int32_t x = T(w)->TextAreaX + 4;
  EXPECT_LT(red(x, T(w)->TextAreaY + 1), 8) << "the block inside the text area";
  for (int32_t i = s; i < end; i++) {
    const float alpha = 0.8f * (1.0f - (float)(i - s + 1) / (float)c);
    EXPECT_NEAR(red(x, i), 255.0f * alpha, 4) << "ring " << i;
  }
  _Y_Delete(&image->Header);
}

} // namespace guitext_test
