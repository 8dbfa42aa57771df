// The editing machinery both text widgets share: the text held 8-bit or
// wide, edits with verify callbacks and undo steps, the cursor and the
// selection, PRIMARY and CLIPBOARD, and pasted text.
#include "TextCommon.h"

#include <stdio.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/StrWide.h"
#include "../Private.h"
#include "../StringPrivate.h"

namespace {

// These atoms have fixed numbers in the X protocol, so they can be used without a display.
// CLIPBOARD, UTF8_STRING and TARGETS have none and are looked up through _Atom.
constexpr unsigned long _PRIMARY = 1, _ATOM = 4, _STRING = 31;

struct _HookEntry {
  XyWidgetClassRec *Class;
  const XyTextHooks *Hooks;
};
// Holds pointers to the hook tables, not copies, so a registered table must outlive the widgets of
// its class.
std::vector<_HookEntry> _Hooks;

void _Nothing(XyWidget *) {}
// Stands in for a class without registered hooks. Update, Locate, ShowCursor and Redraw are called
// without a null test, so a table has to fill them; Build and InsertCompound are tested first and
// may stay null.
const XyTextHooks _NoHooks = {_Nothing, _Nothing, _Nothing, _Nothing, false, false};

uint64_t _Now(XyWidget *w)
{
  return Xy_LastTimestampProcessed_ms(w->Display);
}

// An atom the display interned; 0 without a display.
unsigned long _Atom(XyWidget *w, int index)
{
  return w->Display ? w->Display->Atoms[index] : 0;
}

// A negative length means "up to the terminating zero": "abc" with -1 counts 3. A length of 0 or
// more is taken as it stands, and null counts 0 whatever the length says.
template <typename T> int64_t _Count(const T *text, int64_t length)
{
  if (!text)
    return 0;
  if (length >= 0)
    return length;
  int64_t n = 0;
  while (text[n])
    n++;
  return n;
}

// Replaces `removed` characters at `at` of the buffer by n characters of
// the input; the buffer stays zero-terminated. False when memory ran out.
template <typename T>
bool _Splice(T *&buffer, int64_t &length, int64_t at, int64_t removed, const T *input, int64_t n)
{
  // With "hello", at 1, removed 3 and the input "u", the result has 5 - 3 + 1 = 3 characters: "h",
  // "u" and the 5 - 1 - 3 = 1 character of the tail, "huo". The caller keeps at + removed within
  // length.
  const int64_t result = length - removed + n;
  T *out = (T *)malloc((size_t)(result + 1) * sizeof(T));
  if (!out)
    return false;
  if (at > 0)
    memcpy(out, buffer, (size_t)at * sizeof(T));
  if (n > 0)
    memcpy(out + at, input, (size_t)n * sizeof(T));
  if (length - at - removed > 0)
    memcpy(out + at + n, buffer + at + removed, (size_t)(length - at - removed) * sizeof(T));
  out[result] = 0;
  // Freed after all three copies, so the input may point into the old buffer, and a failed
  // allocation above leaves buffer and length as they were.
  free(buffer);
  buffer = out;
  length = result;
  return true;
}

// Copies exactly n characters and adds the terminator, so a slice from the middle of a text will
// do. The caller frees the copy with free.
template <typename T> T *_Dup(const T *text, int64_t n)
{
  T *copy = (T *)malloc((size_t)(n + 1) * sizeof(T));
  if (!copy)
    return nullptr;
  if (n > 0)
    memcpy(copy, text, (size_t)n * sizeof(T));
  copy[n] = 0;
  return copy;
}

// The held 8-bit text moves into the wide buffer before any wide edit.
void _Widen(XyTextPart *t)
{
  if (!t->String8)
    return;
  // The 8-bit text is given up only once a wide buffer exists. One byte becomes one character, so
  // StringLength and the positions stay valid.
  if (!t->StringW && !(t->StringW = _XyText_Widen(t->String8, t->StringLength)))
    return;
  free(t->String8);
  t->String8 = nullptr;
}

// One wide reason is enough. Once StringW exists, later 8-bit input is widened too, because a text
// is edited in one buffer and not in both.
bool _WidePath(XyWidget *w, const int32_t *input)
{
  XyTextPart *t = _XyText_Part(w);
  return t->StringW || t->UseWString || input || _XyText_HooksOf(w)->AlwaysWide;
}

// Positions lie between characters, so the length itself is valid: in a text of 5, position 9
// becomes 5 and -1 becomes 0.
int64_t _Clamp(XyTextPart *t, int64_t position)
{
  return std::clamp<int64_t>(position, 0, t->StringLength);
}

void _EditTextInit(YObject *object)
{
  auto *op = (XyEditTextOperator *)object;
  op->Widget = nullptr;
  op->Deleted8 = op->Inserted8 = nullptr;
  op->DeletedW = op->InsertedW = nullptr;
  op->Position = op->DeletedLength = op->InsertedLength = 0;
  // -1 means that no cursor was noted; _EditTextFunc then leaves the cursor where it is.
  // CursorAfter keeps it until _XyText_EditEnd fills it in.
  op->CursorBefore = op->CursorAfter = -1;
}

// The operator owns its four texts. An edit fills those of one width, so the others are null here,
// which free accepts.
int _EditTextFree(YObject *object)
{
  auto *op = (XyEditTextOperator *)object;
  free(op->Deleted8);
  free(op->DeletedW);
  free(op->Inserted8);
  free(op->InsertedW);
  op->Deleted8 = op->Inserted8 = nullptr;
  op->DeletedW = op->InsertedW = nullptr;
  return 0;
}

// Undo puts the deleted text back over the inserted one, redo the
// reverse; neither verifies nor records.
uint32_t _EditTextFunc(YOps *, YOperator *base, int mode)
{
  auto *op = (XyEditTextOperator *)base;
  // The edit was already made when it was recorded, so a mode other than undo or redo has nothing
  // to do.
  if ((mode != YOP_UNDO && mode != YOP_REDO) || !op->Widget)
    return 0;
  // If "abc" at 2 became "xy", undo replaces [2, 4) by "abc" and redo replaces [2, 5) by "xy".
  // Position is the same both ways, since the start of an edit does not move.
  const bool undo = mode == YOP_UNDO;
  const int64_t span = undo ? op->InsertedLength : op->DeletedLength;
  const int64_t length = undo ? op->DeletedLength : op->InsertedLength;
  const int32_t *wide = undo ? op->DeletedW : op->InsertedW;
  const char *bytes = wide ? nullptr : undo ? op->Deleted8 : op->Inserted8;
  // The one call covers all cases: a length of 0 makes _XyText_Replace delete the span, and a span
  // of 0 makes it insert. The null list keeps the undo itself from being recorded.
  _XyText_Replace(op->Widget, op->Position, op->Position + span, bytes, wide, length, false,
                  nullptr, nullptr, nullptr);
  if (const int64_t cursor = undo ? op->CursorBefore : op->CursorAfter; cursor >= 0)
    _XyText_PutCursor(op->Widget, cursor);
  return 1;
}

YOperatorClass _Class(const char *name)
{
  YOperatorClass d = {};
  d.Class.Name = (char *)name;
  // _Record casts what YOperator_New returns to XyEditTextOperator, so the class must give the
  // size of the whole struct and not of its base.
  d.Class.StructSize = sizeof(XyEditTextOperator);
  d.Class.Init = _EditTextInit;
  d.Class.Free = _EditTextFree;
  d.Apply = _EditTextFunc;
  return d;
}

// An operator of the edit at `at`, appended to the list; the removed
// characters are copied from the text before it changes.
XyEditTextOperator *_Record(XyWidget *w, YOps *ops, int64_t at, int64_t removed, bool wide)
{
  XyTextPart *t = _XyText_Part(w);
  // Null means "not recorded", not "not edited": _Edit goes on and changes the text without an
  // operator.
  if (!ops || t->UndoStepsMax <= 0)
    return nullptr;
  // The class is registered by the first recorded edit; later ones find it by its name.
  YOperatorClass *cls = YOperatorClass_ByName(OperatorEditText.Class.Name);
  if (!cls)
    cls = YOperator_ClassRegister(&OperatorEditText);
  auto *op = (XyEditTextOperator *)YOperator_New(cls);
  if (!op)
    return nullptr;
  if (!_YLst_ObjectAddA((YObject ***)&ops->Operators, &ops->Operators_Count,
                        &ops->Operators_CountAllocated, 4, &op->Operator.Object)) {
    // The operator did not get into the list, so nobody else would free it. Once it is in, the
    // list holds it and the returned pointer is only borrowed.
    _Y_Delete(&op->Operator.Object);
    return nullptr;
  }
  op->Widget = w;
  op->Position = at;
  op->DeletedLength = removed;
  op->CursorBefore = t->CursorPosition;
  if (removed > 0) {
    // The flag must name the buffer that holds the text at this moment, so _Edit calls _Widen
    // before it records a wide edit.
    if (wide)
      op->DeletedW = _Dup(t->StringW + at, removed);
    else
      op->Deleted8 = _Dup(t->String8 + at, removed);
  }
  return op;
}

// The characters of the drawable string as code points: tabs, 8-bit
// bytes as Latin-1, wide text and the line breaks.
std::vector<int32_t> _SegmentCodes(const XyStringBinary *binary)
{
  std::vector<int32_t> codes;
  for (int64_t i = 0; binary && i < binary->Count; i++) {
    const XyStringBinarySegment &s = binary->Segments[i];
    // The tab is recognised by its address, not by comparing characters, so this test has to come
    // before the text is read as a string.
    if (s.Text == XyTab)
      codes.push_back('\t');
    else if (s.WText)
      for (const int32_t *c = s.WText; *c; c++)
        codes.push_back(*c);
    else if (s.Text)
      for (const char *c = s.Text; *c; c++)
        codes.push_back((unsigned char)*c);
    // Breaks count as characters: 1 adds a line feed, 2 or more a carriage return and a line feed.
    // "ab" with break 1 followed by "c" gives four codes, and "c" is at position 3.
    const unsigned b = _XySegmentBreak(s);
    if (b >= 2)
      codes.push_back('\r');
    if (b >= 1)
      codes.push_back('\n');
  }
  return codes;
}

// A widget whose text lives only in its drawable string takes it into the
// wide buffer before an edit of the buffers.
void _TakeSegments(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  // This is the state _XyText_Insert leaves after an insertion into the segments: both buffers are
  // gone while StringLength still counts the text.
  if (t->String8 || t->StringW || t->StringLength <= 0)
    return;
  std::vector<int32_t> codes = _SegmentCodes(&t->String);
  // Makes the buffer exactly as long as StringLength says, since positions are clamped to that.
  // Five codes with a length of 7 get two blanks at the end; surplus codes are cut off.
  codes.resize((size_t)t->StringLength, ' ');
  t->StringW = _Dup(codes.data(), (int64_t)codes.size());
  if (!t->StringW)
    t->StringLength = 0;
}

// The removed range [at, at + removed) of the text becomes the input.
void _Edit(XyWidget *w, int64_t at, int64_t removed, const char *text8, const int32_t *textW,
           int64_t n, YOps *ops, XyEditTextOperator **out)
{
  XyTextPart *t = _XyText_Part(w);
  // Comes before the choice of path, because it may create StringW and so turn an 8-bit edit into
  // a wide one.
  _TakeSegments(w);
  if (_WidePath(w, textW)) {
    _Widen(t);
    // Keeps the widened input alive until _Splice has copied it and frees it on each way out. A
    // wide input from the caller is not put here and stays the caller's.
    std::unique_ptr<int32_t, decltype(&free)> widened(nullptr, free);
    if (!textW && text8) {
      widened.reset(_XyText_Widen(text8, n));
      if (!(textW = widened.get()))
        return;
    }
    // Must run before _Splice, which frees the buffer that the removed characters are copied from.
    XyEditTextOperator *op = _Record(w, ops, at, removed, true);
    if (op && n > 0) {
      op->InsertedW = _Dup(textW, n);
      op->InsertedLength = n;
    }
    _Splice(t->StringW, t->StringLength, at, removed, textW, n);
    if (out)
      *out = op;
  } else {
    XyEditTextOperator *op = _Record(w, ops, at, removed, false);
    if (op && n > 0) {
      op->Inserted8 = _Dup(text8, n);
      op->InsertedLength = n;
    }
    // Without a buffer and without input there is nothing to change, and String8 stays null
    // instead of becoming an empty string.
    if (t->String8 || n > 0)
      _Splice(t->String8, t->StringLength, at, removed, text8, n);
    if (out)
      *out = op;
  }
}

void _OwnPrimary(XyWidget *w)
{
  XyX_OwnSelection(w, _PRIMARY, _Now(w), _XyText_Convert, _XyText_Lose, nullptr);
}

void _DisownPrimary(XyWidget *w)
{
  XyX_DisownSelection(w, _PRIMARY, _Now(w));
}

void _ReceiveTrace(const char *what, long long a, long long b)
{
  printf("%s() %s:%d  %s %lld %lld\n", "_SelectionReceiver", "TextCommon", __LINE__, what, a, b);
  // Flushed at once, so the line also shows up promptly when stdout is a pipe or a file.
  fflush(stdout);
}

} // namespace

// The name given here is the key by which _Record finds the registered class again.
const YOperatorClass OperatorEditText = _Class("Edit text");

int32_t *_XyText_Widen(const char *text, int64_t n)
{
  if (!text)
    return nullptr;
  n = _Count(text, n);
  auto *wide = (int32_t *)malloc((size_t)(n + 1) * sizeof(int32_t));
  if (!wide)
    return nullptr;
  // Each byte is one Latin-1 character, not a part of UTF-8. The cast keeps 0xE9 at 233 where char
  // is signed; without it the code would be negative.
  for (int64_t i = 0; i < n; i++)
    wide[i] = (unsigned char)text[i];
  wide[n] = 0;
  return wide;
}

// Setting hooks again for a class replaces its entry, so _XyText_HooksOf finds one table per
// class.
void _XyText_SetHooks(XyWidgetClassRec *cls, const XyTextHooks *hooks)
{
  for (_HookEntry &e : _Hooks)
    if (e.Class == cls) {
      e.Hooks = hooks;
      return;
    }
  _Hooks.push_back({cls, hooks});
}

const XyTextHooks *_XyText_HooksOf(XyWidget *w)
{
  // Searches from the widget's own class up through its superclasses, and the nearest table wins
  // as a whole: a null hook in it is not filled from a superclass. A null widget gets the empty
  // hooks.
  for (XyWidgetClassRec *c = w ? _XyClassOf(w) : nullptr; c; c = c->SuperClass)
    for (const _HookEntry &e : _Hooks)
      if (e.Class == c)
        return e.Hooks;
  return &_NoHooks;
}

// Overwrites pointers, timers and the drawable string without freeing them, so it is meant for a
// fresh widget. The text buffers and StringLength are not touched, and UndoStepsMax must already
// be set because the undo stack is sized from it.
void _XyText_Initialize(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  XyPrimitivePart *p = &((XyTextWidget_ *)w)->Primitive;
  struct {
    XyColor *Holder;
    YcRGBAiColor *Default;
  } colors[] = {{&t->Foreground, &Xy_TextFieldForegroundRGBAiColor},
                {&t->TextSelection, &Xy_TextFieldTextSelectionRGBAiColor},
                {&t->Cursor, &Xy_WhiteRGBAiColor}};
  for (auto &c : colors) {
    XyColor_Init(c.Holder);
    // A colour that already has a value or a shared pointer is kept; the default fills in only
    // where neither is there.
    if (!c.Holder->Set && !c.Holder->SharedPtr)
      XyColor_SetPtr(c.Holder, c.Default);
  }
  XyColor_Init(&p->GapColor);
  // The default gap colour is computed from this widget's background. Set stays 0, so the colour
  // can still be told from one that was given explicitly.
  if (!p->GapColor.Set && !p->GapColor.SharedPtr) {
    YcRGBAiColor gap;
    YcRGBAiColor background = XyColor_GetRGBAi(&w->BackgroundColor);
    Yc_GainRGBAi(&background, &gap, XyBottomShadowFactor * 0.5f);
    p->GapColor.Value = gap;
    p->GapColor.Set = 0;
  }
  t->StringOffset = t->StringWidth = t->StringHeight = 0;
  t->String = {};
  t->CompoundString = nullptr;
  t->SelectionStart = t->SelectionEnd = 0;
  t->BlinkTimer = t->ScrollTimer = t->DoubleClickTimer = 0;
  t->DragX = t->DragY = 0;
  t->BlinkPhase = 255;
  t->CursorRectX = t->CursorRectY = -1;
  t->CursorRectWidth = 5;
  t->CursorRectHeight = 1;
  t->DragExtend = 1;
  t->DragAnchor = 0;
  t->Clipboard = nullptr;
  t->ClipboardKind = XYTEXT_CLIP_NONE;
  t->CursorPosition = t->CursorColumn = t->CursorLine = 0;
  t->CursorX = t->CursorY = 0;
  t->StringOptions = {0, nullptr, {2, 6}};
  t->CursorImage = nullptr;
  t->SaveUnder = 0;
  t->SaveUnderXImage = nullptr;
  t->TextGC = t->CursorGC = nullptr;
  YUndoStack_Init(&t->Undo, t->UndoStepsMax);
}

void _XyText_Destroy(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  // Timers go first: their closure is the widget, so one firing later would reach into freed
  // memory.
  for (uint32_t *timer : {&t->BlinkTimer, &t->ScrollTimer, &t->DoubleClickTimer}) {
    if (*timer)
      XyTimer_Remove(*timer);
    *timer = 0;
  }
  // A font list the widget does not own is only forgotten here, since its owner still uses it.
  if (t->FontListOwned)
    XyFont_ListFree(t->FontList);
  t->FontList = nullptr;
  t->FontListOwned = 0;
  free(t->String8);
  free(t->StringW);
  t->String8 = nullptr;
  t->StringW = nullptr;
  t->StringLength = 0;
  YUndoStack_Free(&t->Undo);
  XyString_BinaryFree(&t->String);
  // It points into the segments of String, which were just freed, so it is cleared and not freed a
  // second time.
  t->CompoundString = nullptr;
  free(t->Clipboard);
  t->Clipboard = nullptr;
  t->ClipboardKind = XYTEXT_CLIP_NONE;
  _XyReleaseHeld(&t->CursorImage);
  _XyX_FreeGC(w, t->TextGC);
  _XyX_FreeGC(w, t->CursorGC);
  t->TextGC = t->CursorGC = nullptr;
  _XyX_FreePixmap(w, t->SaveUnder);
  t->SaveUnder = 0;
}

// Asks the application before an edit; a callback refuses by clearing Doit, and without callbacks
// the edit is allowed. Start equal to end announces an insertion. Only Doit is read back, so a
// callback cannot substitute another text through the block.
bool _XyText_ModifyVerify(XyWidget *w, XyEvent *event, int64_t start, int64_t end,
                          const void *text, int64_t length, int64_t format)
{
  XyTextPart *t = _XyText_Part(w);
  if (!t->ModifyVerifyCallback)
    return true;
  // The block points at the caller's characters without copying them, so it is valid only during
  // the callbacks.
  XyTextBlock block = {(void *)text, (int32_t)length, format};
  XyTextCallData data = {};
  data.Reason = XYCR_TEXT_MODIFY_VERIFY;
  data.Event = event;
  data.Doit = 1;
  data.Start = start;
  data.End = end;
  data.Text = &block;
  XyCallCallbackList(w, t->ModifyVerifyCallback, &data);
  return data.Doit;
}

// Called before the cursor moves, so a refusal needs nothing undone.
bool _XyText_MotionVerify(XyWidget *w, XyEvent *event, int64_t from, int64_t to)
{
  XyTextPart *t = _XyText_Part(w);
  if (!t->MotionVerifyCallback)
    return true;
  XyTextCallData data = {};
  data.Reason = XYCR_TEXT_MOTION_VERIFY;
  data.Event = event;
  data.Doit = 1;
  data.CurrentInsertionPosition = from;
  data.NewInsertionPosition = to;
  XyCallCallbackList(w, t->MotionVerifyCallback, &data);
  return data.Doit;
}

void _XyText_CursorMoved(XyWidget *w, XyEvent *event, int64_t from, int64_t to)
{
  XyTextPart *t = _XyText_Part(w);
  XyTextCallData data = {};
  // Carries the same reason as the verify call, but reports a move already made: Doit stays 0 and
  // no answer is read.
  data.Reason = XYCR_TEXT_MOTION_VERIFY;
  data.Event = event;
  data.CurrentInsertionPosition = from;
  data.NewInsertionPosition = to;
  XyCallCallbackList(w, t->CursorMovedCallback, &data);
}

void _XyText_ValueChanged(XyWidget *w, XyEvent *event)
{
  XyTextCallData data = {};
  data.Reason = XYCR_TEXT_VALUE_CHANGED;
  data.Event = event;
  XyCallCallbackList(w, _XyText_Part(w)->ValueChangedCallback, &data);
}

void _XyText_Activate(XyWidget *w, XyEvent *event, int32_t reason, int32_t modifiers)
{
  XyTextActivateCallData data = {reason, event, modifiers};
  XyCallCallbackList(w, _XyText_Part(w)->ActivateCallback, &data);
}

// Makes the drawable string anew from the held text. A Build hook goes before the buffers, and the
// wide buffer before the 8-bit one; with none of them the string stays empty.
void _XyText_Rebuild(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  const XyTextHooks *hooks = _XyText_HooksOf(w);
  XyString_BinaryFree(&t->String);
  if (hooks->Build)
    hooks->Build(w);
  else if (t->StringW)
    XyString_WConvertToBinary(t->FontList, t->StringW, &t->String);
  else if (t->String8)
    XyString_8ConvertToBinary(t->FontList, t->String8, &t->String);
  // The segments are new, so the old pointer is stale and must be set again before Update looks at
  // the string.
  t->CompoundString = (XyString *)t->String.Segments;
  hooks->Update(w);
}

void _XyText_Refresh(XyWidget *w)
{
  // While the segments themselves are edited they are the text, and a rebuild would free them.
  // They are then only updated.
  if (_XyText_CompoundEditing(w))
    _XyText_HooksOf(w)->Update(w);
  else
    _XyText_Rebuild(w);
}

bool _XyText_CompoundEditing(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  // All of it must hold: with EditCompoundString set but no InsertCompound hook, or with an empty
  // drawable string, edits go to the buffers.
  return t->EditCompoundString && t->CompoundString && t->String.Count > 0 &&
         _XyText_HooksOf(w)->InsertCompound;
}

char *_XyText_SegmentText(XyWidget *w, int64_t first, int64_t end, bool utf8)
{
  XyTextPart *t = _XyText_Part(w);
  const std::vector<int32_t> codes = _SegmentCodes(&t->String);
  const auto size = (int64_t)codes.size();
  // Positions count codes, line breaks included. The end is clamped to no less than the start, so
  // a reversed range becomes empty and gives null.
  first = std::clamp<int64_t>(first, 0, size);
  end = std::clamp<int64_t>(end, first, size);
  if (end <= first)
    return nullptr;
  std::vector<int32_t> range(codes.begin() + first, codes.begin() + end);
  range.push_back(0);
  return utf8 ? YStrDupWtoUTF8(range.data()) : YStrDupWto8(range.data());
}

// Moves the cursor without asking or telling the application. The clamp uses the present
// StringLength, so after an edit it must be called once the text has changed.
void _XyText_PutCursor(XyWidget *w, int64_t position)
{
  XyTextPart *t = _XyText_Part(w);
  t->CursorPosition = _Clamp(t, position);
  _XyText_HooksOf(w)->Locate(w);
}

// True means "not refused", so an empty input also answers true without a callback or an undo
// step. Refused input leaves text and selection alone.
bool _XyText_Insert(XyWidget *w, int64_t at, const char *text8, const int32_t *textW,
                    int64_t length, bool verify, XyEvent *event, YOps *ops,
                    XyEditTextOperator **out)
{
  if (out)
    *out = nullptr;
  XyTextPart *t = _XyText_Part(w);
  const int64_t n = textW ? _Count(textW, length) : _Count(text8, length);
  if (n == 0)
    return true;
  // Clamped before the callbacks, so they see the position that is really used.
  at = _Clamp(t, at);
  if (verify && !_XyText_ModifyVerify(w, event, at, at, textW ? (const void *)textW : text8, n,
                                      textW ? XYTEXT_FORMAT_WIDE : XYTEXT_FORMAT_8BIT))
    return false;
  if (_XyText_CompoundEditing(w)) {
    // Into the segments, without an undo step. The held texts no longer
    // match them and go: the drawable string holds the text from now on.
    _XyText_HooksOf(w)->InsertCompound(w, at, textW ? nullptr : text8, textW, n);
    free(t->String8);
    free(t->StringW);
    t->String8 = nullptr;
    t->StringW = nullptr;
  } else {
    _Edit(w, at, 0, text8, textW, n, ops, out);
    _XyText_Refresh(w);
  }
  // Keeps the selection on its characters when text goes in before it: two characters at 1 turn
  // [4, 7) into [6, 9). An insertion at the selection's end or later leaves it alone.
  if (t->SelectionStart < t->SelectionEnd && at < t->SelectionEnd) {
    t->SelectionStart += n;
    t->SelectionEnd += n;
  }
  return true;
}

bool _XyText_Replace(XyWidget *w, int64_t start, int64_t end, const char *text8,
                     const int32_t *textW, int64_t length, bool verify, XyEvent *event,
                     YOps *ops, XyEditTextOperator **out)
{
  if (out)
    *out = nullptr;
  XyTextPart *t = _XyText_Part(w);
  start = _Clamp(t, start);
  end = _Clamp(t, end);
  // Nothing to remove, so this is an insertion, and the selection is shifted instead of dropped.
  if (end <= start)
    return _XyText_Insert(w, start, text8, textW, length, verify, event, ops, out);
  const int64_t n = textW ? _Count(textW, length) : _Count(text8, length);
  // The segments take insertions only: the text goes in at the start.
  if (n > 0 && _XyText_CompoundEditing(w))
    return _XyText_Insert(w, start, text8, textW, length, verify, event, ops, out);
  // A deletion is announced with a null text and the format NONE, even if the caller passed an
  // empty string.
  const void *text = n == 0 ? nullptr : textW ? (const void *)textW : text8;
  const int64_t format = !text ? XYTEXT_FORMAT_NONE : textW ? XYTEXT_FORMAT_WIDE
                                                            : XYTEXT_FORMAT_8BIT;
  if (verify && !_XyText_ModifyVerify(w, event, start, end, text, n, format))
    return false;
  const bool had = t->SelectionStart < t->SelectionEnd;
  // Reached only after the callbacks agreed, and it drops the selection even where it lies outside
  // the range. The fields are cleared before PRIMARY is given up, so _XyText_Lose would find no
  // selection and draw nothing in the middle of the edit.
  t->SelectionStart = t->SelectionEnd = 0;
  if (had)
    _DisownPrimary(w);
  if (n == 0)
    _XyText_Delete(w, start, end - start, ops, out);
  else
    _Edit(w, start, end - start, text8, textW, n, ops, out);
  _XyText_Refresh(w);
  return true;
}

// The bare deletion: it neither asks the callbacks nor refreshes the drawable string nor adjusts
// cursor and selection. _XyText_Replace does the asking and refreshing around it.
void _XyText_Delete(XyWidget *w, int64_t at, int64_t count, YOps *ops, XyEditTextOperator **out)
{
  if (out)
    *out = nullptr;
  XyTextPart *t = _XyText_Part(w);
  at = _Clamp(t, at);
  // Cuts the count at the end of the text: 9 characters from position 3 of 5 become 2. Zero and
  // negative counts end just below.
  count = std::min(count, t->StringLength - at);
  if (count <= 0)
    return;
  if (_XyText_CompoundEditing(w)) {
    printf("%s() %s:%d %sDeleting from compound strings is not implemented yet%s\n",
           "_DeleteCharacters", "TextCommon", __LINE__, YCodeYellow, YCodeNormal);
    fflush(stdout);
    return;
  }
  _TakeSegments(w);
  if (!t->StringW && !t->String8)
    return;
  _Edit(w, at, count, nullptr, nullptr, 0, ops, out);
}

// Opens a step that may gather several operators. Callers pass List to the edits; null there
// switches recording off. Ops is set up in either case, because _XyText_EditEnd frees its contents
// in either case.
void _XyText_EditBegin(XyWidget *w, XyTextEdit &edit)
{
  XyTextPart *t = _XyText_Part(w);
  YOps_Init(&edit.Ops);
  edit.Op = nullptr;
  // A hidden text leaves no trace in the undo steps.
  edit.List = t->UndoStepsMax > 0 && !t->ObfuscationCharacter ? &edit.Ops : nullptr;
}

void _XyText_EditEnd(XyWidget *w, XyTextEdit &edit, const char *label, bool done, int64_t before,
                     int64_t after)
{
  // A refused edit, or one that recorded nothing, adds no step, so undo does not stop at an empty
  // one.
  if (edit.List && done && edit.Ops.Operators_Count > 0) {
    YUndoStack_AddOps(&_XyText_Part(w)->Undo, &edit.Ops, label);
    for (int64_t i = 0; i < edit.Ops.Operators_Count; i++) {
      auto *op = (XyEditTextOperator *)edit.Ops.Operators[i];
      // _Record noted the cursor at each single edit. The first operator gets the cursor from
      // before the whole step instead, and each one gets the cursor from after it.
      if (i == 0)
        op->CursorBefore = before;
      op->CursorAfter = after;
    }
  }
  YOps_FreeContents(&edit.Ops);
  edit.List = nullptr;
  // Op only borrowed an operator of the list, so it is dropped together with the contents.
  edit.Op = nullptr;
}

// Takes the two ends in either order: 7 and 3 select [3, 7). Answers whether the selection
// changed; the same range again returns early without claiming PRIMARY once more.
bool _XyText_SetSelection(XyWidget *w, int64_t first, int64_t second)
{
  XyTextPart *t = _XyText_Part(w);
  first = _Clamp(t, first);
  second = _Clamp(t, second);
  const int64_t start = std::min(first, second), end = std::max(first, second);
  if (start == t->SelectionStart && end == t->SelectionEnd)
    return false;
  if (start == end)
    return _XyText_ClearSelection(w);
  t->SelectionStart = start;
  t->SelectionEnd = end;
  _OwnPrimary(w);
  return true;
}

bool _XyText_ClearSelection(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  const bool had = t->SelectionStart < t->SelectionEnd;
  // Cleared before PRIMARY is given up, for the same reason as in _XyText_Replace.
  t->SelectionStart = t->SelectionEnd = 0;
  if (had)
    _DisownPrimary(w);
  return had;
}

bool _XyText_Step(XyWidget *w, XyEvent *event, int direction, bool extend)
{
  XyTextPart *t = _XyText_Part(w);
  const int64_t from = t->CursorPosition, to = from + direction;
  // A step past either end is refused before the callbacks are asked, so they see only moves
  // within the text.
  if (t->StringLength == 0 || to < 0 || to > t->StringLength)
    return false;
  if (!_XyText_MotionVerify(w, event, from, to))
    return false;
  _XyText_PutCursor(w, to);
  _XyText_CursorMoved(w, event, from, to);
  if (extend) {
    if (t->SelectionStart >= t->SelectionEnd) {
      _XyText_SetSelection(w, from, to);
    } else {
      // Picks the end of the selection that follows the cursor. With [2, 5) and the cursor at 5,
      // right gives 5 < 6 and moves the end to 6, left gives 4 >= 2 and moves it to 4. With the
      // cursor at 2, left moves the start to 1 and right moves it to 3.
      const bool end = direction > 0 ? t->SelectionEnd < to : to >= t->SelectionStart;
      (end ? t->SelectionEnd : t->SelectionStart) = to;
      // The cursor came back to where the selection began: [2, 3) stepped left from 3 becomes [2,
      // 2). Nothing is selected any more, so PRIMARY is given up.
      if (t->SelectionStart >= t->SelectionEnd) {
        t->SelectionStart = t->SelectionEnd = 0;
        _DisownPrimary(w);
      }
    }
  } else {
    _XyText_ClearSelection(w);
  }
  t->BlinkPhase = 255;
  return true;
}

uint8_t _XyText_CopyToClipboard(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  if (t->SelectionStart >= t->SelectionEnd)
    return 0;
  // The clipboard is the widget's own copy, so later edits of the text do not change what a paste
  // receives.
  free(t->Clipboard);
  const int64_t n = t->SelectionEnd - t->SelectionStart;
  if (t->StringW) {
    t->Clipboard = _Dup(t->StringW + t->SelectionStart, n);
    t->ClipboardKind = XYTEXT_CLIP_WIDE;
  } else if (t->String8) {
    t->Clipboard = _Dup(t->String8 + t->SelectionStart, n);
    t->ClipboardKind = XYTEXT_CLIP_8BIT;
  } else {
    // Text held only by the drawable string.
    t->Clipboard = _XyText_SegmentText(w, t->SelectionStart, t->SelectionEnd, false);
    t->ClipboardKind = t->Clipboard ? XYTEXT_CLIP_8BIT : XYTEXT_CLIP_NONE;
    if (!t->Clipboard)
      return 0;
  }
  return XyX_OwnSelection(w, _Atom(w, XYATOM_CLIPBOARD), _Now(w), _XyText_Convert,
                          _XyText_Lose, nullptr);
}

uint8_t _XyText_Convert(XyWidget *w, unsigned long *selection, unsigned long *target,
                        unsigned long *type, void **value, uint64_t *length, int32_t *format)
{
  XyTextPart *t = _XyText_Part(w);
  if (t->ObfuscationCharacter)
    return 0;
  const unsigned long utf8 = _Atom(w, XYATOM_UTF8_STRING);
  const unsigned long clipboard = _Atom(w, XYATOM_CLIPBOARD);
  if (*target == _Atom(w, XYATOM_TARGETS)) {
    // Format 32 means an array of C longs in Xlib, even where a long has 64 bits, so the atoms are
    // held as unsigned long and the length counts elements, not bytes.
    auto *atoms = (unsigned long *)malloc(2 * sizeof(unsigned long));
    if (!atoms)
      return 0;
    atoms[0] = utf8;
    atoms[1] = _STRING;
    *value = atoms;
    *type = _ATOM;
    *length = 2;
    *format = 32;
    return 1;
  }
  if (*target != _STRING && *target != utf8)
    return 0;
  char *text = nullptr;
  // PRIMARY is read from the live selection, CLIPBOARD from the copy made by
  // _XyText_CopyToClipboard.
  if (*selection == _PRIMARY) {
    const int64_t start = t->SelectionStart, n = t->SelectionEnd - t->SelectionStart;
    if (n <= 0)
      return 0;
    if (t->String8) {
      text = YStrNDup(t->String8 + start, n);
    } else if (t->StringW && *target == utf8) {
      text = YStrNDupWtoUTF8(t->StringW + start, n);
    } else if (t->StringW && _XyText_HooksOf(w)->BlankHighPrimary) {
      text = (char *)malloc((size_t)n + 1);
      for (int64_t i = 0; text && i < n; i++) {
        const uint32_t c = (uint32_t)t->StringW[start + i];
        // One blank stands for each character from 128 up, so the count stays the same: 'a', 233,
        // 'b' is given as "a b".
        text[i] = c >= 128 ? ' ' : (char)c;
      }
      if (text)
        text[n] = 0;
    } else {
      // Also serves a STRING request for wide text when the class does not set BlankHighPrimary;
      // the characters then come from the drawable string.
      text = _XyText_SegmentText(w, start, start + n, *target == utf8);
    }
  } else if (*selection == clipboard) {
    if (t->ClipboardKind == XYTEXT_CLIP_8BIT)
      text = YStrDup((const char *)t->Clipboard);
    else if (t->ClipboardKind == XYTEXT_CLIP_WIDE)
      text = *target == utf8 ? YStrDupWtoUTF8((const int32_t *)t->Clipboard)
                             : YStrDupWto8((const int32_t *)t->Clipboard);
  } else if (*target == utf8) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s  %lld\n", "_SelectionCovert", "TextCommon", __LINE__,
           YCodeYellow, YCodeNormal, (long long)*selection);
    fflush(stdout);
  }
  if (!text)
    return 0;
  *value = text;
  *type = *target;
  *length = strlen(text);
  *format = 8;
  return 1;
}

void _XyText_Lose(XyWidget *w, unsigned long *selection)
{
  XyTextPart *t = _XyText_Part(w);
  if (*selection == _PRIMARY) {
    // Ownership is already gone, so nothing is disowned here. Both ends go to the cursor, which
    // makes the selection empty, and it is redrawn only if there was one.
    if (t->SelectionStart < t->SelectionEnd) {
      t->SelectionStart = t->SelectionEnd = t->CursorPosition;
      _XyText_HooksOf(w)->Redraw(w);
    }
  } else if (*selection == _Atom(w, XYATOM_CLIPBOARD)) {
    free(t->Clipboard);
    t->Clipboard = nullptr;
    t->ClipboardKind = XYTEXT_CLIP_NONE;
  }
}

namespace {

// A paste asked for UTF8_STRING first: STRING is asked only when that
// failed, so a peer that has both gives the text once.
struct _PasteRequest {
  int64_t At;
  int32_t Selection;
  uint64_t Time;
};

void _ReceiveFirst(XyWidget *w, void *closure, unsigned long *selection, unsigned long *type,
                   void *value, uint64_t *length, int32_t *format)
{
  std::unique_ptr<_PasteRequest> request((_PasteRequest *)closure);
  // _XyText_Receive takes the position itself packed into the closure pointer, so that closure
  // needs no freeing.
  void *at = (void *)(intptr_t)request->At;
  // With a value, _XyText_Receive takes over both the work and the freeing. Otherwise STRING is
  // asked with the time of the first request.
  if (value)
    _XyText_Receive(w, at, selection, type, value, length, format);
  else
    Xy_GetSelectionValue(w, request->Selection, XySelectionTargetSTRING, _XyText_Receive, at,
                         request->Time);
}

} // namespace

void _XyText_RequestPaste(XyWidget *w, int32_t selection, int64_t position, uint64_t timeMs)
{
  // Without a connection no answer comes back to free the request.
  if (position < 0 || !w->Display || !w->Display->XDisplay)
    return;
  // A widget that does not use wide strings asks for STRING at once and so needs no request
  // object.
  if (_XyText_Part(w)->UseWString)
    Xy_GetSelectionValue(w, selection, XySelectionTargetUTF8_STRING, _ReceiveFirst,
                         new _PasteRequest{position, selection, timeMs}, timeMs);
  else
    Xy_GetSelectionValue(w, selection, XySelectionTargetSTRING, _XyText_Receive,
                         (void *)(intptr_t)position, timeMs);
}

void _XyText_Receive(XyWidget *w, void *closure, unsigned long *selection, unsigned long *type,
                     void *value, uint64_t *length, int32_t *format)
{
  XyTextPart *t = _XyText_Part(w);
  const int64_t at = (int64_t)(intptr_t)closure;
  const unsigned long utf8 = _Atom(w, XYATOM_UTF8_STRING);
  if (!value) {
    printf("%s() %s:%d  %sPValue is NULL%s  Type %lld (A_STRING=%lld LDisplay->XA_UTF8_STRING=%lld)\n",
           "_SelectionReceiver", "TextCommon", __LINE__, YCodeYellow, YCodeNormal,
           (long long)*type, (long long)_STRING, (long long)utf8);
    fflush(stdout);
    return;
  }
  // From here on the value is freed on each return, including those that ignore the paste.
  std::unique_ptr<void, decltype(&free)> held(value, free);
  if ((*type != _STRING && *type != utf8) || *format != 8) {
    printf("%s() %s:%d  %sType%s %lld\n", "_SelectionReceiver", "TextCommon", __LINE__,
           YCodeYellow, YCodeNormal, (long long)*type);
    fflush(stdout);
    return;
  }
  _ReceiveTrace("position, length", at, (long long)*length);
  const bool selected = t->SelectionStart < t->SelectionEnd;
  // The position dates from the request, and the text may have become shorter since. A position
  // strictly inside the selection is ignored as well: for [3, 7), 5 is dropped while 3 and 7 are
  // accepted.
  if (at > t->StringLength || (selected && t->SelectionStart < at && at < t->SelectionEnd))
    return;
  // A peer's value: its length in bytes, up to the first 0 byte.
  const char *bytes = (const char *)value;
  const char *zero = (const char *)memchr(bytes, 0, *length);
  const int64_t size = zero ? zero - bytes : (int64_t)*length;
  std::vector<int32_t> decoded;
  int64_t n = size;
  if (*type == utf8) {
    // A code point takes at least one byte in UTF-8, so one slot per byte and one for the
    // terminator are enough. The clamp turns a negative result into 0, which ends as an empty
    // paste.
    decoded.resize((size_t)size + 1);
    n = std::clamp<int64_t>(YStr_UTF8toWChar(bytes, size, decoded.data(), size + 1), 0, size);
    // An overlong form of 0 ends the text as a 0 byte does.
    n = std::find(decoded.begin(), decoded.begin() + n, 0) - decoded.begin();
  }
  const int32_t *wide = *type == utf8 ? decoded.data() : nullptr;
  const char *narrow = wide ? nullptr : bytes;
  _ReceiveTrace("selection", t->SelectionStart, t->SelectionEnd);
  if (n == 0)
    return;
  const int64_t before = t->CursorPosition;
  // Only a CLIPBOARD paste replaces the selection; any other selection is inserted at the
  // requested position.
  const bool replace = selected && *selection == _Atom(w, XYATOM_CLIPBOARD);
  const int64_t start = replace ? t->SelectionStart : at;
  XyTextEdit edit;
  _XyText_EditBegin(w, edit);
  const bool done = replace ? _XyText_Replace(w, start, t->SelectionEnd, narrow, wide, n, true,
                                              nullptr, edit.List, &edit.Op)
                            : _XyText_Insert(w, start, narrow, wide, n, true, nullptr, edit.List,
                                             &edit.Op);
  // Runs for a refused paste too, since it frees what _XyText_EditBegin set up.
  _XyText_EditEnd(w, edit, "Paste clipboard", done, before, start + n);
  if (!done)
    return;
  // The cursor goes behind the pasted text: three characters at 4 put it at 7. This waits until
  // the text has grown, or the clamp would cut the position short.
  _XyText_PutCursor(w, start + n);
  if (t->CursorPositionVisible)
    _XyText_HooksOf(w)->ShowCursor(w);
  _XyText_HooksOf(w)->Redraw(w);
  _XyText_ValueChanged(w, nullptr);
  _XyText_CursorMoved(w, nullptr, before, t->CursorPosition);
}

namespace {

// The last step taken back or the next one done again; the cursor the
// operators left is located, shown and drawn. Answers the stack's position
// after it and hands the step out (null when there was none).
int32_t _Step(XyWidget *w, YOps **out, YOps *(*step)(YUndoStack *))
{
  if (out)
    *out = nullptr;
  if (!w)
    return 0;
  XyTextPart *t = _XyText_Part(w);
  // Applying the step runs _EditTextFunc for its text operators, which changes the text and sets
  // the cursor; what follows only brings the display up to date.
  YOps *taken = step(&t->Undo);
  if (out)
    *out = taken;
  if (taken && t->Undo.ChangeFlags) {
    const XyTextHooks *hooks = _XyText_HooksOf(w);
    hooks->Locate(w);
    if (t->CursorPositionVisible)
      hooks->ShowCursor(w);
    hooks->Redraw(w);
  }
  return t->Undo.Position;
}

} // namespace

int32_t XyText_Undo(XyWidget *w, YOps **step)
{
  return _Step(w, step, YUndoStack_Undo);
}

int32_t XyText_Redo(XyWidget *w, YOps **step)
{
  return _Step(w, step, YUndoStack_Redo);
}

// Application callbacks read this struct, so a member added or resized by accident stops the build
// here.
static_assert(sizeof(XyTextCallData) == 64, "the text callbacks' call data is 64 bytes");
static_assert(sizeof(XyEditTextOperator) == 128, "an edit operator is 128 bytes");

namespace {

// X's event masks of focus changes and crossings.
constexpr uint64_t _ENTER_WINDOW = 1 << 4, _LEAVE_WINDOW = 1 << 5, _FOCUS_CHANGE = 1 << 21;

void _NoEvent(XyWidget *, XyEvent *, void *, uint8_t *) {}

// The timer has run out by itself, so its number is only forgotten, not removed. From now on a
// click counts as a first one again.
void _DoubleClickOver(void *closure, uint32_t *, int32_t, XyTimer *)
{
  _XyText_Part((XyWidget *)closure)->DoubleClickTimer = 0;
}

} // namespace

void _XyText_RealizeCommon(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  int32_t x, y;
  // The graphics contexts are made once: realizing again keeps them, and without a window none are
  // made. _XyText_Destroy frees them.
  if (unsigned long on = XyX_DrawableWindowAndPosition(w, &x, &y); on && !t->TextGC) {
    t->TextGC = _XyX_CreateGCOn(w, on);
    t->CursorGC = _XyX_CreateGCOn(w, on);
  }
  // The handler does nothing; it is added for its event mask, which covers focus changes and
  // crossings.
  XyEventHandler_Add(w, _FOCUS_CHANGE | _ENTER_WINDOW | _LEAVE_WINDOW, 0, _NoEvent, nullptr);
}

// Turns a key into a character code. Return gives a line feed, keysyms below 256 are already
// Latin-1 codes, and 0 stands for no character, as for the arrow keys.
uint32_t _XyText_TypedCode(const XyEvent *event)
{
  constexpr uint32_t tab = 0xFF09, ret = 0xFF0D;
  const uint32_t keysym = event->Key.Keysym;
  if (keysym == tab)
    return 9;
  if (keysym == ret)
    return 10;
  return keysym < 256 ? keysym : 0;
}

void _XyText_DragPoint(XyTextPart *t, int32_t x, int32_t y, int32_t *dx, int32_t *dy)
{
  const int32_t px = x - t->TextAreaX, py = y - t->TextAreaY;
  // The signs tell on which side the pointer has left the text area. In an area 200 wide starting
  // at 10, x = 5 gives -1 and dx 0, while x = 230 gives 1 and dx 220: the right side is not cut
  // off, unlike the bottom.
  t->DragX = px < 0 ? -1.0f : px > t->TextAreaWidth ? 1.0f : 0.0f;
  t->DragY = py < 0 ? -1.0f : py > t->TextAreaHeight ? 1.0f : 0.0f;
  *dx = std::max(px, 0);
  *dy = std::clamp(py, 0, std::max(0, t->TextAreaHeight));
}

bool _XyText_DoubleClick(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  // A running timer means that the first click was recent enough, so this one is the second. The
  // timer is removed, and a third click starts over.
  if (t->DoubleClickTimer) {
    XyTimer_Remove(t->DoubleClickTimer);
    t->DoubleClickTimer = 0;
    t->DragExtend = 0;
    return true;
  }
  // At least a millisecond, even if the setting is 0 or negative.
  const int64_t delay = std::max<int64_t>(Xy_GetMultiClickDelay_us(w->Display), 1000);
  t->DoubleClickTimer = XyTimeOut_AddMicro(delay, _DoubleClickOver, w);
  return false;
}

void _XyText_StopScroll(XyTextPart *t)
{
  if (t->ScrollTimer)
    XyTimer_Remove(t->ScrollTimer);
  t->ScrollTimer = 0;
}

// Ends a drag and returns to the resting state of _XyText_Initialize: no scroll direction, no
// scroll timer, and DragExtend back at 1 after a double click cleared it.
void _XyText_ExtendEnd(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  XyTextPart *t = _XyText_Part(w);
  t->DragX = t->DragY = 0;
  _XyText_StopScroll(t);
  t->DragExtend = 1;
}
