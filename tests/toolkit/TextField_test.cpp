// Text fields without an X server: the editing core's edits, verify
// callbacks and undo steps, positions kept inside the text, the setters,
// pasted values handed to the receiver, and the dialogs' text actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ycore/Memory.h"
#include "toolkit/Fixtures.h"
#include "toolkit/widgets/TextFieldPrivate.h"
#include "xy.h"

using namespace xytest;

namespace textfield_test {

// _STRING is the number X itself predefines for STRING; the other two are arbitrary and count only
// because SetUp enters them in the display's atom table.
constexpr unsigned long _STRING = 31, _UTF8 = 300, _CLIPBOARD = 301;

// A copy of one callback's data, as the call data and its text need not outlive the call. Event
// tells only whether there was an event.
struct Call {
  int32_t Reason;
  bool Event;
  int64_t Start, End;
  std::u32string Text;
  int64_t Format;
  int32_t Length;
};

// Widens either text format to code points. Length and Format are kept as reported, so a block
// without text still shows up as such.
void _Record(XyWidget *, void *closure, void *callData)
{
  auto *d = (XyTextCallData *)callData;
  Call c = {d->Reason, d->Event != nullptr, d->Start, d->End, {}, 0, 0};
  if (d->Text) {
    c.Format = d->Text->Format;
    c.Length = d->Text->Length;
    for (int32_t i = 0; d->Text->Text && i < d->Text->Length; i++)
      c.Text += d->Text->Format == XYTEXT_FORMAT_WIDE
                    ? (char32_t)((const int32_t *)d->Text->Text)[i]
                    : (char32_t)((const unsigned char *)d->Text->Text)[i];
  }
  static_cast<std::vector<Call> *>(closure)->push_back(c);
}

// RefusedEditChangesNothing adds this after Field has added _Record, so a refused edit still
// leaves its verify call in calls.
void _Refuse(XyWidget *, void *, void *callData)
{
  ((XyTextCallData *)callData)->Doit = 0;
}

// Adds to ToolkitTest an application that starts the toolkit and a hand-filled display with the
// two atoms that pasting and converting compare with. calls collects the callbacks of every field
// made by Field, so some tests clear it before the step they examine.
class TextField : public ToolkitTest {
protected:
  XyDisplay display{};
  std::vector<Call> calls;
  XyApp *started = nullptr;

  void SetUp() override
  {
    // An application starts the toolkit: the class's translations parse.
    started = XyApp_New("TextField");
    ToolkitTest::SetUp();
    display.App = &app;
    display.Atoms[XYATOM_UTF8_STRING] = _UTF8;
    display.Atoms[XYATOM_CLIPBOARD] = _CLIPBOARD;
    root->Display = &display;
  }
  void TearDown() override
  {
    // Widgets go first, as their class was set up by the application freed after them.
    ToolkitTest::TearDown();
    XyApp_Free(started);
  }
  // A null text leaves the resource out, which differs from an empty string. The callbacks are
  // added after creation, so creation itself records nothing.
  XyWidget *Field(const char *text, std::vector<XyArg> args = {})
  {
    if (text)
      args.push_back({XyN(StringUTF8), (uint64_t)(uintptr_t)text});
    XyWidget *w = Add("field", XyTextField_class, root, args);
    for (const char *list : {XyN(ModifyVerifyCallback), XyN(ValueChangedCallback),
                             XyN(CursorMovedCallback)})
      XyAddCallback(w, list, _Record, &calls);
    return w;
  }
  static XyTextPart *T(XyWidget *w) { return &((XyTextFieldWidget *)w)->Text; }
  // Frees the copy that the getter allocates, and shows a null result as a marker text to keep it
  // apart from empty text.
  static std::string Text(XyWidget *w)
  {
    char *s = XyTextField_GetString(w);
    std::string text = s ? s : "<null>";
    free(s);
    return text;
  }
  // Plays the part of the selection's owner: at goes in the closure pointer and the value is
  // passed with its length. The byte behind the value stays unset, so the receiver must go by the
  // length; the extra byte also keeps an empty value from asking malloc for 0 bytes. The copy is
  // handed over and not freed here.
  static void Paste(XyWidget *w, int64_t at, unsigned long selection, unsigned long type,
                    const std::string &value)
  {
    void *copy = malloc(value.size() + 1);
    memcpy(copy, value.data(), value.size());
    uint64_t length = value.size();
    int32_t format = 8;
    _XyText_Receive(w, (void *)(intptr_t)at, &selection, &type, copy, &length, &format);
  }
};

TEST_F(TextField, EightBitTextIsWidenedByteByByte)
{
  // The bytes are not decoded as UTF-8: three bytes give three positions, and E9 stays code 0xE9.
  XyWidget *w = Field("a\xE9z");
  ASSERT_TRUE(T(w)->StringW);
  EXPECT_EQ(T(w)->String8, nullptr);
  EXPECT_EQ(T(w)->StringW[1], 0xE9);
  EXPECT_EQ(XyTextField_GetLastPosition(w), 3);

  // Set later through the resource, the same way, and cursor and
  // selection start again.
  XyTextField_SetSelection(w, 1, 3);
  XyTextField_SetInsertionPosition(w, 2);
  Xy_SetValuesVa(w, XyN(StringUTF8), "\xC4\x80x", nullptr);
  EXPECT_EQ(T(w)->String8, nullptr);
  EXPECT_EQ(XyTextField_GetLastPosition(w), 3);
  EXPECT_EQ(T(w)->StringW[0], 0xC4);
  EXPECT_EQ(T(w)->CursorPosition, 0);
  EXPECT_EQ(T(w)->SelectionEnd, 0);

  // Code points above 255 come back as "." in 8-bit copies.
  const int32_t wide[] = {'a', 0x20AC, 0};
  XyTextField_SetStringW(w, wide, 0);
  EXPECT_EQ(Text(w), "a.");
  char *utf8 = XyTextField_GetStringUTF8(w);
  EXPECT_STREQ(utf8, "a\xE2\x82\xAC");
  free(utf8);
  EXPECT_EQ(Text(Field(nullptr)), "<null>");
}

// Text held 8-bit (as the multi-line widget may hold it) is widened before
// a wide edit, never dropped.
TEST_F(TextField, HeldEightBitTextIsWidenedBeforeAWideEdit)
{
  XyWidget *w = Field(nullptr);
  // Allocated, because the field owns the text and drops it when widening. StringLength is kept in
  // step by hand.
  T(w)->String8 = strdup("ab\xE9");
  T(w)->StringLength = 3;
  const int32_t euro[] = {0x20AC, 0};
  // Length -1 means up to the closing 0. The old bytes are widened first, so E9 survives as U+00E9
  // behind the inserted sign.
  ASSERT_TRUE(_XyText_Insert(w, 1, nullptr, euro, -1, false, nullptr, nullptr, nullptr));
  EXPECT_EQ(T(w)->String8, nullptr);
  ASSERT_TRUE(T(w)->StringW);
  EXPECT_EQ(std::u32string((const char32_t *)T(w)->StringW), U"a\u20ACb\u00E9");
}

TEST_F(TextField, CreationReplacesSizeAndCursor)
{
  XyWidget *plain = Field("abc");
  // Both arguments lose: the width is that of the field without them, and the cursor starts at 0
  // and not at 2.
  XyWidget *given = Field("abc", {{XyN(SizeX), 300}, {XyN(CursorPosition), 2}});
  EXPECT_EQ(given->Width, plain->Width);
  EXPECT_EQ(T(given)->CursorPosition, 0);
  EXPECT_EQ(T(given)->StringOptions.Tabs.Size, 2);
  EXPECT_EQ(T(given)->StringOptions.Tabs.Unit, 6);
}

TEST_F(TextField, PositionsStayInsideTheText)
{
  XyWidget *w = Field("abcdef");
  struct {
    int64_t Set, Expected;
  } cursor[] = {{-5, 0}, {16, 6}, {3, 3}};
  for (auto c : cursor) {
    XyTextField_SetInsertionPosition(w, c.Set);
    EXPECT_EQ(XyTextField_GetInsertionPosition(w), c.Expected) << c.Set;
  }
  Xy_SetValuesVa(w, XyN(CursorPosition), (uint64_t)99, XyN(TopCharacter), (uint64_t)99, nullptr);
  EXPECT_EQ(T(w)->CursorPosition, 6);
  EXPECT_EQ(T(w)->TopCharacter, 6);

  // Clamping and ordering work together: 7 becomes 6, and the pair 6, 3 is turned round to 3..6.
  XyTextField_SetSelection(w, 7, 3);
  EXPECT_EQ(T(w)->SelectionStart, 3);
  EXPECT_EQ(T(w)->SelectionEnd, 6);
  XyTextField_SetSelection(w, -4, 2);
  EXPECT_EQ(T(w)->SelectionStart, 0);
  EXPECT_EQ(T(w)->SelectionEnd, 2);

  XyTextField_Insert(w, -3, "<");
  XyTextField_Insert(w, 40, ">");
  EXPECT_EQ(Text(w), "<abcdef>");
  // The range -2..1 becomes 0..1, so only the first character goes and the cursor ends behind the
  // new one.
  XyTextField_Replace(w, -2, 1, "[");
  EXPECT_EQ(Text(w), "[abcdef>");
  EXPECT_EQ(T(w)->CursorPosition, 1);
  XyTextField_Replace(w, 6, 50, "");
  EXPECT_EQ(Text(w), "[abcde");
  EXPECT_EQ(T(w)->CursorPosition, 6);
  // A reversed range is an insertion at its first position.
  XyTextField_Replace(w, 3, 1, "x");
  EXPECT_EQ(Text(w), "[abxcde");
  EXPECT_EQ(T(w)->CursorPosition, 4);
}

TEST_F(TextField, VerifyCallsCarryTheTextBlock)
{
  XyWidget *w = Field("abc");
  // The text goes from abc to axybc, then ybc, then Qbc. Start and End are positions in the text
  // before each edit, so the pure insertion reports 1 and 1.
  XyTextField_Insert(w, 1, "xy");
  XyTextField_Replace(w, 0, 2, "");
  XyTextField_Replace(w, 0, 1, "Q");
  std::vector<Call> verify;
  for (const Call &c : calls)
    if (c.Reason == XYCR_TEXT_MODIFY_VERIFY)
      verify.push_back(c);
  ASSERT_EQ(verify.size(), 3u);
  EXPECT_EQ(verify[0].Format, XYTEXT_FORMAT_8BIT);
  EXPECT_EQ(verify[0].Text, U"xy");
  EXPECT_EQ(verify[0].Start, 1);
  EXPECT_EQ(verify[0].End, 1);
  EXPECT_EQ(verify[1].Format, XYTEXT_FORMAT_NONE) << "a replacement without text";
  EXPECT_EQ(verify[1].Length, 0);
  EXPECT_EQ(verify[1].End, 2);
  EXPECT_EQ(verify[2].Text, U"Q");
  EXPECT_EQ(Text(w), "Qbc");
}

TEST_F(TextField, RefusedEditChangesNothing)
{
  // Undo steps are kept here, as a stack that never records would be empty anyway.
  XyWidget *w = Field("abc", {{XyN(UndoStepsMax), 5}});
  XyTextField_SetInsertionPosition(w, 1);
  XyAddCallback(w, XyN(ModifyVerifyCallback), _Refuse, nullptr);
  calls.clear();
  // Covers three ways into the text: inserting, replacing and pasting. Each has to stop at the
  // verify callback, before text, cursor or undo stack change.
  XyTextField_Insert(w, 1, "x");
  XyTextField_Replace(w, 0, 2, "y");
  Paste(w, 1, 1, _STRING, "zz");
  EXPECT_EQ(Text(w), "abc");
  EXPECT_EQ(T(w)->CursorPosition, 1);
  EXPECT_EQ(T(w)->Undo.NumOfItems, 0);
  for (const Call &c : calls)
    EXPECT_EQ(c.Reason, XYCR_TEXT_MODIFY_VERIFY) << "nothing follows a refusal";
}

TEST_F(TextField, SettersReplaceOnlyWhatDiffers)
{
  XyWidget *w = Field("same");
  calls.clear();
  XyTextField_SetString(w, "same", 1);
  XyTextField_SetStringUTF8(w, "same", 1);
  EXPECT_TRUE(calls.empty());
  XyTextField_SetSelection(w, 1, 3);
  // Different text is reported once, with no verify call before it and no event, and the old
  // selection and cursor are dropped since they belong to the old text.
  XyTextField_SetString(w, "other", 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Reason, XYCR_TEXT_VALUE_CHANGED);
  EXPECT_FALSE(calls[0].Event);
  EXPECT_EQ(T(w)->CursorPosition, 0);
  EXPECT_EQ(T(w)->SelectionEnd, 0);
  XyTextField_SetStringUTF8(w, "\xC3\xA9t\xC3\xA9", 0);
  // Five bytes decode to three characters, as this setter reads real UTF-8, unlike the StringUTF8
  // resource.
  EXPECT_EQ(XyTextField_GetLastPosition(w), 3);
  EXPECT_EQ(calls.size(), 1u) << "no notify, no call";
}

// Each paste is the peer's value: its length, up to a 0 byte, its bad
// UTF-8 decoded without harm; PRIMARY inserts and moves the selection,
// CLIPBOARD replaces it; inside the selection or past the end nothing.
TEST_F(TextField, PastedValues)
{
  struct Case {
    const char *Name;
    int64_t At;
    unsigned long Selection, Type;
    std::string Value;
    const char *Expected;
    int64_t Cursor, SelectionStart, SelectionEnd;
  } cases[] = {
    {"primary inserts", 1, 1, _STRING, "XY", "aXYbcdef", 3, 4, 6},
    {"at the selection's edge", 2, 1, _STRING, "X", "abXcdef", 3, 3, 5},
    {"inside the selection", 3, 1, _STRING, "X", "abcdef", 0, 2, 4},
    {"past the end", 7, 1, _STRING, "X", "abcdef", 0, 2, 4},
    {"clipboard replaces", 0, _CLIPBOARD, _STRING, "XYZ", "abXYZef", 5, 0, 0},
    {"a 0 byte ends it", 0, 1, _STRING, std::string("Q\0R", 3), "Qabcdef", 1, 3, 5},
    {"a decoded 0 ends it", 0, 1, _UTF8, "Q\xC0\x80R", "Qabcdef", 1, 3, 5},
    {"UTF-8 decoded", 6, 1, _UTF8, "\xE2\x82\xAC\xC3\xA9", "abcdef.\xE9", 8, 2, 4},
    {"other types dropped", 0, 1, 4, "X", "abcdef", 0, 2, 4},
  };
  // Each case gets a fresh field with cd selected. Two characters put in at 1 move the selection
  // from 2..4 to 4..6 and leave the cursor behind them at 3; the clipboard ignores its position 0
  // and replaces cd, ending at 5 with no selection.
  for (const Case &c : cases) {
    XyWidget *w = Field("abcdef");
    XyTextField_SetSelection(w, 2, 4);
    Paste(w, c.At, c.Selection, c.Type, c.Value);
    // Text reads an 8-bit copy, so the decoded euro sign shows as a dot, while the cursor at 8
    // proves that it counts as one character.
    EXPECT_EQ(Text(w), c.Expected) << c.Name;
    EXPECT_EQ(T(w)->CursorPosition, c.Cursor) << c.Name;
    EXPECT_EQ(T(w)->SelectionStart, c.SelectionStart) << c.Name;
    EXPECT_EQ(T(w)->SelectionEnd, c.SelectionEnd) << c.Name;
    XyWidget_Free(w);
  }
  XyWidget *w = Field("");
  // Five bytes of broken UTF-8: whatever stands in for the bad ones, the text may not grow beyond
  // one character a byte.
  Paste(w, 0, 1, _UTF8, "\xC3(\xFF\xE2\x82");
  EXPECT_LE(XyTextField_GetLastPosition(w), 5);
}

TEST_F(TextField, UndoStepsOfEdits)
{
  XyWidget *w = Field("abc", {{XyN(UndoStepsMax), 10}});
  XyTextField_SetSelection(w, 1, 2);
  // The two pastes turn abc into aXYc and then add one character at the end, each as a step of its
  // own.
  Paste(w, 0, _CLIPBOARD, _STRING, "XY");
  EXPECT_EQ(Text(w), "aXYc");
  XyTextField_SetInsertionPosition(w, 4);
  Paste(w, 4, 1, _UTF8, "\xC3\xA9");
  ASSERT_EQ(T(w)->Undo.NumOfItems, 2) << "one step per edit, never merged";
  EXPECT_STREQ(T(w)->Undo.Items[0]->Label, "Paste clipboard");

  // Each step answers the stack's position after it and hands the step out.
  YOps *step = nullptr;
  // The result is the number of steps still applied, so the first undo answers 1 and the second 0.
  // step points into the stack and is not the caller's to free.
  EXPECT_EQ(XyText_Undo(w, &step), 1);
  EXPECT_EQ(step, T(w)->Undo.Items[1]);
  EXPECT_EQ(Text(w), "aXYc");
  EXPECT_EQ(T(w)->CursorPosition, 4);
  EXPECT_EQ(XyText_Undo(w, &step), 0);
  ASSERT_EQ(step, T(w)->Undo.Items[0]);
  EXPECT_STREQ(step->Label, "Paste clipboard");
  EXPECT_EQ(Text(w), "abc");
  // The cursor returns to where it was before the edit, 0, not to the edit's position 1.
  EXPECT_EQ(T(w)->CursorPosition, 0);
  EXPECT_EQ(XyText_Undo(w, &step), 0);
  EXPECT_EQ(step, nullptr) << "nothing left to take back";
  EXPECT_EQ(XyText_Redo(w, &step), 1);
  EXPECT_EQ(step, T(w)->Undo.Items[0]);
  EXPECT_EQ(Text(w), "aXYc");
  EXPECT_EQ(T(w)->CursorPosition, 3);
  EXPECT_EQ(XyText_Redo(w, nullptr), 2) << "the step may be left unasked";
  EXPECT_EQ(XyText_Undo(nullptr, &step), 0);
  EXPECT_EQ(step, nullptr);
  XyText_Undo(w, nullptr);

  // Step 0 replaced the b at position 1: one character deleted, two inserted.
  auto *op = (XyEditTextOperator *)T(w)->Undo.Items[0]->Operators[0];
  EXPECT_STREQ(op->Operator.Object.Class->Name, "Edit text");
  EXPECT_EQ(op->Position, 1);
  EXPECT_EQ(op->DeletedLength, 1);
  EXPECT_EQ(op->InsertedLength, 2);

  // A new edit ends the steps that could be done again.
  XyText_Undo(w, nullptr);
  // Both steps are undone at this point, so the paste drops them and its own step is the one left.
  // Redo then answers position 1 with no step.
  Paste(w, 0, 1, _STRING, "Z");
  EXPECT_EQ(T(w)->Undo.NumOfItems, 1);
  EXPECT_EQ(XyText_Redo(w, &step), 1);
  EXPECT_EQ(step, nullptr);

  // Without steps kept, and for a hidden text, nothing is recorded.
  for (std::vector<XyArg> args : {std::vector<XyArg>{},
                                  std::vector<XyArg>{{XyN(UndoStepsMax), 10},
                                                     {XyN(ObfuscationCharacter), '*'}}}) {
    XyWidget *f = Field("abc", args);
    Paste(f, 0, 1, _STRING, "Z");
    EXPECT_EQ(T(f)->Undo.NumOfItems, 0);
    YOps *none = nullptr;
    EXPECT_EQ(XyText_Undo(f, &none), 0);
    EXPECT_EQ(none, nullptr);
  }
}

TEST_F(TextField, ConversionsOfTheSelections)
{
  XyWidget *w = Field(nullptr);
  const int32_t wide[] = {'a', 0xE9, 0x20AC, 'z', 0};
  XyTextField_SetStringW(w, wide, 0);
  XyTextField_SetSelection(w, 0, 4);
  // Asks the field for its selection as another client would and frees the value it gets. Length
  // counts items, and items of format 32 are as wide as a long, so the byte count depends on the
  // format.
  auto convert = [&](unsigned long selection, unsigned long target, std::string *out) {
    unsigned long type = 0;
    void *value = nullptr;
    uint64_t length = 0;
    int32_t format = 0;
    uint8_t ok = _XyText_Convert(w, &selection, &target, &type, &value, &length, &format);
    if (ok && out)
      *out = std::string((const char *)value, length * (format == 32 ? sizeof(long) : 1));
    free(value);
    return ok;
  };
  std::string s;
  ASSERT_TRUE(convert(1, _STRING, &s));
  EXPECT_EQ(s, "a  z") << "PRIMARY as STRING blanks codes of 128 and up";
  ASSERT_TRUE(convert(1, _UTF8, &s));
  EXPECT_EQ(s, "a\xC3\xA9\xE2\x82\xAC" "z");
  EXPECT_FALSE(convert(_CLIPBOARD, _STRING, nullptr)) << "no copy yet";
  T(w)->Clipboard = YStrDupW(wide);
  // The kind has to match the pointer's type, as Clipboard alone does not tell how wide its
  // characters are.
  T(w)->ClipboardKind = XYTEXT_CLIP_WIDE;
  ASSERT_TRUE(convert(_CLIPBOARD, _STRING, &s));
  // The clipboard treats STRING unlike PRIMARY: E9 is kept and only the euro sign becomes a dot.
  EXPECT_EQ(s, "a\xE9.z");
  ASSERT_TRUE(convert(_CLIPBOARD, _UTF8, &s));
  EXPECT_EQ(s, "a\xC3\xA9\xE2\x82\xAC" "z");
  EXPECT_FALSE(convert(1, 4, nullptr)) << "other targets";
  Xy_SetValuesVa(w, XyN(ObfuscationCharacter), (uint64_t)'*', nullptr);
  // A hidden text gives nothing away through either selection, not even the clipboard copy that
  // converted a moment ago.
  EXPECT_FALSE(convert(1, _UTF8, nullptr));
  EXPECT_FALSE(convert(_CLIPBOARD, _STRING, nullptr));
}

TEST_F(TextField, DialogTextActions)
{
  XyWidget *w = Field("abc");
  calls.clear();
  // Clearing through the action reports the change alone, without a verify call.
  XyA_Delete_All(w, nullptr, nullptr, nullptr);
  EXPECT_EQ(Text(w), "");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Reason, XYCR_TEXT_VALUE_CHANGED);

  XyTextField_SetString(w, "ab", 0);
  XyTextField_SetInsertionPosition(w, 1);
  XyA_Insert_Tab(w, nullptr, nullptr, nullptr);
  EXPECT_EQ(Text(w), "a\tb");
  EXPECT_EQ(XyTextField_GetInsertionPosition(w), 2);

  // Not editable: neither clears nor inserts, the cursor stays.
  Xy_SetValuesVa(w, XyN(Editable), (uint64_t)0, nullptr);
  XyA_Insert_Tab(w, nullptr, nullptr, nullptr);
  XyA_Delete_All(w, nullptr, nullptr, nullptr);
  EXPECT_EQ(Text(w), "a\tb");
  EXPECT_EQ(XyTextField_GetInsertionPosition(w), 2);
}

TEST_F(TextField, TranslationTableText)
{
  // Compared byte for byte, so the trailing blanks and the tab in some lines belong to the
  // expected text. The order counts too: the entry for keys without a name stands behind the named
  // ones.
  const char *lines[] = {"<Btn1Down>:        XyAs_GrabFocus(0)",
                         "<Btn1Up>:           extend-end(0)",
                         "<Btn2Down>:         paste_selection(0)",
                         "<Btn3Down>:         XyAs_GrabFocus(S) ",
                         "~c ~m ~a <Btn1Motion>:\tprocess-bselect(extend-adjust)",
                         "<FocusIn>:          getting-focus()",
                         "<FocusOut>:         losing-focus()",
                         "<LeaveNotify>:      leave-notify()",
                         "~s <Key>osfLeft:    backward-character()",
                         "s <Key>osfLeft:     backward-character(S)",
                         "~s <Key>osfRight:   forward-character()",
                         "s <Key>osfRight:    forward-character(S)",
                         "<Key>osfUp:         traverse(U)",
                         "<Key>osfDown:       traverse(D)",
                         "<Key>Return:        activate-and-traverse(N)",
                         "<Key>osfDelete:     delete-next-character()",
                         "<Key>osfBackSpace:  delete-previous-character()",
                         "<Key>osfCancel:     cancel(q) ",
                         "<Key>:              self-insert()"};
  std::string expected;
  for (const char *line : lines)
    expected += std::string(line) + "\n";
  EXPECT_EQ(std::string(_XyTextField_Translations), expected);
}

// The text part's fields lie in their documented order; the undo depth
// as given comes last, after every named field.
TEST(TextPart, FieldsInTheirOrder)
{
  // A new field of the part belongs in this list at its place; the check covers the order of the
  // listed fields alone, not exact offsets or gaps.
  const size_t offsets[] = {
    offsetof(XyTextPart, Foreground), offsetof(XyTextPart, TextSelection),
    offsetof(XyTextPart, Cursor), offsetof(XyTextPart, Rows), offsetof(XyTextPart, Columns),
    offsetof(XyTextPart, VisibleRows), offsetof(XyTextPart, VisibleColumns),
    offsetof(XyTextPart, NumOfTextColors), offsetof(XyTextPart, TextAreaWidth),
    offsetof(XyTextPart, TextAreaHeight), offsetof(XyTextPart, TextMarginSizeX),
    offsetof(XyTextPart, TextMarginSizeY), offsetof(XyTextPart, TextAreaX),
    offsetof(XyTextPart, TextAreaY), offsetof(XyTextPart, FontList),
    offsetof(XyTextPart, FontListOwned), offsetof(XyTextPart, ShadowType),
    offsetof(XyTextPart, CursorType), offsetof(XyTextPart, StringOffset),
    offsetof(XyTextPart, StringWidth), offsetof(XyTextPart, StringHeight),
    offsetof(XyTextPart, ScrollX), offsetof(XyTextPart, ScrollY),
    offsetof(XyTextPart, TopCharacter), offsetof(XyTextPart, CursorPosition),
    offsetof(XyTextPart, CursorColumn), offsetof(XyTextPart, CursorLine),
    offsetof(XyTextPart, CursorX), offsetof(XyTextPart, CursorY),
    offsetof(XyTextPart, BlinkRate), offsetof(XyTextPart, CursorMovedCallback),
    offsetof(XyTextPart, ValueChangedCallback), offsetof(XyTextPart, ModifyVerifyCallback),
    offsetof(XyTextPart, MotionVerifyCallback), offsetof(XyTextPart, ActivateCallback),
    offsetof(XyTextPart, Editable), offsetof(XyTextPart, ActivateOnLeave),
    offsetof(XyTextPart, UseWString), offsetof(XyTextPart, EditCompoundString),
    offsetof(XyTextPart, CursorPositionVisible), offsetof(XyTextPart, StringOptions),
    offsetof(XyTextPart, Undo), offsetof(XyTextPart, BlinkPhase), offsetof(XyTextPart, DragX),
    offsetof(XyTextPart, DragY), offsetof(XyTextPart, CursorRectX),
    offsetof(XyTextPart, CursorRectY), offsetof(XyTextPart, CursorRectWidth),
    offsetof(XyTextPart, CursorRectHeight), offsetof(XyTextPart, BlinkTimer),
    offsetof(XyTextPart, ScrollTimer), offsetof(XyTextPart, StringLength),
    offsetof(XyTextPart, SelectionStart), offsetof(XyTextPart, SelectionEnd),
    offsetof(XyTextPart, DragAnchor), offsetof(XyTextPart, String8),
    offsetof(XyTextPart, StringW), offsetof(XyTextPart, CompoundString),
    offsetof(XyTextPart, String), offsetof(XyTextPart, DoubleClickTimer),
    offsetof(XyTextPart, Clipboard), offsetof(XyTextPart, ClipboardKind),
    offsetof(XyTextPart, ObfuscationCharacter), offsetof(XyTextPart, DragExtend),
    offsetof(XyTextPart, CursorImage), offsetof(XyTextPart, SaveUnder),
    offsetof(XyTextPart, SaveUnderXImage), offsetof(XyTextPart, TextGC),
    offsetof(XyTextPart, CursorGC), offsetof(XyTextPart, UndoStepsMax),
  };
  // adjacent_find looks for the first offset that is not below its successor; reaching the end
  // means that the offsets rise strictly.
  EXPECT_EQ(std::adjacent_find(std::begin(offsets), std::end(offsets), std::greater_equal<>()),
            std::end(offsets));
}

} // namespace textfield_test
