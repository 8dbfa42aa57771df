// The status line: timed messages, the default message and the stack of
// pushed messages in the progress indicator's status label, the progress
// scale with its Stop button, and the undo-stack indicator.
#include "yapp/Status.h"

#include <stdio.h>
#include <string.h>

#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/Strings.h"
#include "xy/Timer.h"
#include "xy/Traversal.h"
#include "yapp/Menus.h"
#include "yapp/Prefs.h"
#include "yapp/WindowServices.h"
#include "ycore/Log.h"
#include "ycore/Result.h"

// Shows text on the status label from two sources: timed messages, which are drawn but not stored,
// and the message stack, whose entry 0 is the default and whose higher entries are pushed
// messages. When a timed message runs out, the text of the current stack top is drawn again. One
// counter supplies the IDs of all three kinds, and callers use those IDs to change or pop an
// entry. The panel is built on the first Y3dp_StatusPanelOnOff call that gets a panel, and the
// progress functions act on the same shared progress indicator.
XyProgressIndicator Y3dp_ProgressIndicator;
XyWidget *Y3d_UndoBufferDisplayW = nullptr;

namespace {

// _TOP is the last valid index. Entry 0 is kept for the default message, so at most _TOP messages
// can be pushed at once.
enum { _TEXT_MAX = 4096, _TOP = Y3DP_MESSAGE_STACK_SIZE - 1 };

Y3dpMessage _Stack[Y3DP_MESSAGE_STACK_SIZE];
int32_t _StackPtr = 0;
// Starts at 1 so that 0 stays free to mean that no message was shown or stored.
int64_t _Counter = 1;
// The pending timeout of the timed message on display; 0 means none is running.
uint32_t _Timer = 0;
XyString *_Empty = nullptr;

// The blank text is made on first use and shared, so callers must not free it;
// Y3dp_StatusPanelFree does.
XyString *_EmptyString()
{
  if (!_Empty)
    _Empty = XyString_SimpleNew(" ");
  return _Empty;
}

// The status label when it is there to be seen.
XyWidget *_ShownLabel()
{
  XyWidget *label = Y3dp_ProgressIndicator.StatusLabel;
  return label && Xy_ChainIsManaged(label) ? label : nullptr;
}

void _Show(XyString *text)
{
  if (XyWidget *label = _ShownLabel())
    XyLabel_SetString(label, text ? text : _EmptyString(), 0);
}

// The top entry's text: the newest pushed message, else the default one.
void _ShowTop() { _Show(_Stack[_StackPtr].Text); }

// Frees the text only if the stack owns it. The emptied entry is marked as not owned, so releasing
// it twice frees nothing.
void _Release(Y3dpMessage &entry)
{
  if (!entry.NotOwned)
    XyString_Free(entry.Text);
  entry = {0, 0, nullptr, 1};
}

// The entry owns the new text whatever it held before, and it keeps its ID, so the caller's ID
// still finds it.
void _Replace(Y3dpMessage &entry, XyString *text)
{
  if (!entry.NotOwned)
    XyString_Free(entry.Text);
  entry.Text = text;
  entry.NotOwned = 0;
}

void _TH_TimedMessageEnd(void *, uint32_t *, int32_t, XyTimer *)
{
  // The timeout has fired, so its ID is forgotten first; otherwise the next timed message would
  // try to remove it.
  _Timer = 0;
  _ShowTop();
}

XyString *_FormatV(const char *format, va_list args)
{
  // Text beyond 4096 bytes is cut off, with the extra byte for the terminator. A null format
  // leaves the buffer as initialised.
  char text[_TEXT_MAX + 1] = "";
  if (format)
    vsnprintf(text, sizeof text, format, args);
  return XyString_SimpleNew(text);
}

// Shows a timed text (taken over when owned, else the caller's); a time of
// 0 leaves it until something replaces it.
int64_t _PrintTimed(int32_t time_ms, XyString *text, bool owned)
{
  // The ID is taken before the checks, so a message that can't be shown uses one up as well.
  const int64_t id = _Counter++;
  if (!_ShownLabel()) {
    if (owned)
      XyString_Free(text);
    return 0;
  }
  if (!text)
    return 0;
  _Show(text);
  if (owned)
    XyString_Free(text);
  // The older timeout has to go, or it would end the new message early. With a 5000 ms message up
  // for 4000 ms, the next one would last only 1000 ms.
  if (_Timer)
    XyTimer_Remove(_Timer);
  _Timer = time_ms ? XyTimeOut_Add(time_ms, _TH_TimedMessageEnd, nullptr) : 0;
  return id;
}

int64_t _Push(XyString *text, uint8_t notOwned)
{
  // On a full stack an owned text is freed here, since no entry will ever release it, and the
  // caller gets 0.
  if (_StackPtr == _TOP) {
    if (!notOwned)
      XyString_Free(text);
    printf("Message-stack overflow!\n");
    return 0;
  }
  _StackPtr++;
  // Drawn at once, even over a timed message. When that message's timeout fires, _ShowTop draws
  // this same entry again.
  _Show(text);
  _Stack[_StackPtr] = {_Counter++, 0, text, notOwned};
  return _Stack[_StackPtr].ID;
}

void _SetScaleLabel(const char *format, va_list args)
{
  XyWidget *scale = Y3dp_ProgressIndicator.Scale;
  // A null format removes the label instead of formatting an empty one.
  if (!format) {
    XyScale_SetLabelString(scale, nullptr);
    return;
  }
  XyString *text = _FormatV(format, args);
  XyScale_SetLabelString(scale, text);
  XyString_Free(text);
}

uint64_t _Ptr(const void *p) { return (uint64_t)(uintptr_t)p; }

void _StatusPanelBuild(Y3dPanel *panel)
{
  // Marks each entry as not owned, so the first replace or release of an entry has no text to
  // free.
  for (Y3dpMessage &entry : _Stack)
    entry = {0, 0, nullptr, 1};
  _StackPtr = 0;
  const uint64_t menu = _Ptr(&XyMenu_BackgroundRGBAiColor);
  XyArg top[] = {{XyN(ShadowThickness), 0}, {XyN(SpacingX), 0},         {XyN(MarginSizeX), 0},
                 {XyN(MarginSizeY), 0},     {XyN(ShadowType), 15},      {XyN(BackgroundColorPtr), menu},
                 {XyN(Orientation), 1},     {XyN(ResizableY), 0},       {XyN(SelfResizePolicyY), 2},
                 {XyN(RedrawPolicy), 4}};
  // The panel's children are created managed, but the panel itself is left for
  // Y3dp_StatusPanelOnOff to manage.
  panel->StatusPanelW = XyWidget_New("StatusPanelW", XyMatrixWidget_class, panel->TopMatrixW, top,
                                     sizeof top / sizeof *top);
  if (!panel->StatusPanelW)
    return;
  XyArg progress[] = {{XyN(BackgroundColorPtr), menu}, {XyN(ShadowThickness), 1},
                      {XyN(ShadowType), 15},           {XyN(SpacingX), 4},
                      {XyN(MarginSizeX), 4},           {XyN(MarginSizeY), 0},
                      {XyN(AdjustEntrySizesX), 1},     {XyN(SelfResizePolicyX), 3},
                      {XyN(SelfResizePolicyY), 2},     {XyN(BackgroundGradient), 1},
                      {XyN(RedrawPolicy), 4}};
  panel->StatusPanelPMatrixW = XyWidget_ManagedNew("StatusPanelPMatrixW", XyMatrixWidget_class,
                                                   panel->StatusPanelW, progress,
                                                   sizeof progress / sizeof *progress);
  XyArg indicator[] = {{XyN(BackgroundColorPtr), menu}, {XyN(BackgroundGradient), 1}, {XyN(ResizableX), 0}};
  if (panel->StatusPanelPMatrixW)
    XyProgressIndicator_Init(&Y3dp_ProgressIndicator, panel->StatusPanelPMatrixW, indicator, 3);
  // The undo stack holds at most MaxUndoSteps steps.
  XyArg undo[] = {{XyN(ShadowThickness), 1},
                  {XyN(ShadowType), 15},
                  {XyN(MarginSizeX), 3},
                  {XyN(MarginSizeY), 1},
                  {XyN(Spacing), 1},
                  {XyN(HighlightThickness), 0},
                  {XyN(Minimum), 0},
                  {XyN(Maximum), (uint64_t)(int64_t)Y3dp_Prefs.MaxUndoSteps},
                  {XyN(Value), 0},
                  {XyN(ScaleLengthInPixels), 50},
                  {XyN(ScaleType), 2},
                  {XyN(CreateTextField), 0},
                  {XyN(Editable), 0},
                  {XyN(ResizableX), 0},
                  {XyN(ThermoShadowThickness), 2},
                  {XyN(BackgroundGradient), 1},
                  {XyN(TipString8), _Ptr("Undo stack indicator. Shows how many steps you can go back.")}};
  Y3d_UndoBufferDisplayW =
      XyWidget_ManagedNew("Undo", XyScaleWidget_class, panel->StatusPanelW, undo, sizeof undo / sizeof *undo);
  // Items that plug-ins placed on the status line.
  Ylv_RealizePendingToolItems(panel->StatusPanelW, "Status");
}

} // namespace

void Y3dp_StatusPanelOnOff(Y3dPanel *panel, uint8_t on)
{
  if (!panel)
    return;
  // The first call builds the panel even when it is to be hidden, so the label and undo indicator
  // widgets exist from then on.
  if (!panel->StatusPanelW)
    _StatusPanelBuild(panel);
  if (!panel->StatusPanelW)
    return;
  if (on)
    XyWidget_Manage(panel->StatusPanelW);
  else
    XyWidget_Unmanage(panel->StatusPanelW);
  Y3dp_Prefs.StatusPanel = on;
}

void Y3dp_StatusPanelFree(void)
{
  XyString_Free(_Empty);
  // Cleared so that a later _EmptyString makes a new blank instead of returning the freed one.
  _Empty = nullptr;
}

int64_t Y3dp_PrintMessage(int, int32_t time_ms, const char *format, ...)
{
  // Checked before formatting to spare the work when nobody would see the text; the ID is still
  // used up.
  if (!_ShownLabel()) {
    _Counter++;
    return 0;
  }
  va_list args;
  va_start(args, format);
  XyString *text = _FormatV(format, args);
  va_end(args);
  if (!text) // the ID without showing anything
    return _Counter++;
  return _PrintTimed(time_ms, text, true);
}

int64_t Y3dp_PrintCompoundMessage(int, int32_t time_ms, XyString *string)
{
  // No string clears the line: a hover over nothing drops the last hint.
  return _PrintTimed(time_ms, string ? string : _EmptyString(), false);
}

int64_t Y3dp_PrintCompoundMessageVa(int, int32_t time_ms, ...)
{
  if (!_ShownLabel()) {
    _Counter++;
    return 0;
  }
  va_list args;
  va_start(args, time_ms);
  XyString *text = XyString_NewV(1, args);
  va_end(args);
  return _PrintTimed(time_ms, text, true);
}

int64_t Y3dp_SetDefaultMessage(const char *format, ...)
{
  const int64_t id = _Counter++;
  // Without a visible label the default isn't stored either, so entry 0 keeps its earlier text.
  if (!_ShownLabel())
    return 0;
  va_list args;
  va_start(args, format);
  XyString *text = _FormatV(format, args);
  va_end(args);
  _Replace(_Stack[0], text);
  _Stack[0].ID = id;
  // While pushed messages exist the new default stays hidden; it appears once the last of them is
  // popped.
  if (_StackPtr == 0)
    _Show(text);
  return id;
}

void Y3dp_ClearDefaultMessage(void)
{
  _Replace(_Stack[0], nullptr);
  _Show(nullptr);
}

int64_t Y3dp_PushMessage(int, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  XyString *text = _FormatV(format, args);
  va_end(args);
  return _Push(text, 0);
}

// With notOwned set, the caller keeps the string and must keep it alive while the entry refers to
// it, unless Y3dp_MessageStackTakeOver hands it over.
int64_t Y3dp_PushCompoundMessage(int, XyString *string, uint8_t notOwned) { return _Push(string, notOwned); }

int64_t Y3dp_PushHTMLMessage(int, const char *)
{
  printf("%s() %s:%d  %sNOT IMPLEMENTED%s\n", "Y3dp_PushHTMLMessage", Y_FILE_NAME, __LINE__, YCodeRed,
         YCodeNormal);
  return 0;
}

int Y3dp_ChangeCompoundMessage(XyString *string)
{
  if (!Y3dp_ProgressIndicator.StatusLabel || _StackPtr == 0)
    return YRES_NOTHING_TO_DO;
  _Replace(_Stack[_StackPtr], string);
  // A running timed message stays on the label. Its timeout reads the entry afresh and so shows
  // the new string.
  if (!_Timer)
    _Show(string);
  return 0;
}

int Y3dp_ChangeCompoundMessageByID(int64_t id, XyString *string)
{
  // The search includes entry 0, so the default message can be changed by its ID too.
  for (int32_t i = 0; i <= _StackPtr; i++)
    if (_Stack[i].ID == id) {
      _Replace(_Stack[i], string);
      if (i == _StackPtr && !_Timer)
        _Show(string);
      return 0;
    }
  // The string is consumed either way: a matching entry owns it, and without a match it is freed
  // here.
  XyString_Free(string);
  return YRES_NOT_FOUND;
}

int Y3dp_PopMessage(int64_t id)
{
  // 0 is what a failed push returns, so popping it leaves the stack alone and resets the work
  // modes instead.
  if (id == 0) {
    printf("%s() %s:%d  %sPID is 0%s  _MessageStackPtr %lld  LMessage->ID %lld\n", "Y3dp_PopMessage",
           Y_FILE_NAME, __LINE__, YCodeRed, YCodeNormal, (long long)_StackPtr, (long long)_Stack[_StackPtr].ID);
    Y3dp_ResetWorkModes();
    return 0;
  }
  // Only the top entry can be popped. With IDs 7 and 8 pushed in that order, popping 7 is refused
  // until 8 has gone.
  if (_StackPtr == 0 || id != _Stack[_StackPtr].ID) {
    printf("%s() %s:%d  %sMessageID mismatch with stack%s\n", "Y3dp_PopMessage", Y_FILE_NAME, __LINE__,
           YCodeRed, YCodeNormal);
    return 0;
  }
  _Release(_Stack[_StackPtr]);
  _StackPtr--;
  _ShowTop();
  return 1;
}

void Y3dp_ResetMessageStack(void)
{
  // Covers the default and the unused entries as well; those above the top hold no text.
  for (Y3dpMessage &entry : _Stack)
    _Release(entry);
  _StackPtr = 0;
  _Show(nullptr);
}

int Y3dp_MessageStackTakeOver(const XyString *string)
{
  // The lowest entry that holds it leaves the stack last.
  for (int32_t i = 1; string && i <= _StackPtr; i++)
    if (_Stack[i].Text == string && _Stack[i].NotOwned) {
      // From here on the stack frees the string when it releases or replaces the entry. A return
      // of 0 means that ownership did not change.
      _Stack[i].NotOwned = 0;
      return 1;
    }
  return 0;
}

void Y3dProgressIndicator_SetMessage(const char *format, ...)
{
  if (!Y3dp_ProgressIndicator.Scale)
    return;
  va_list args;
  va_start(args, format);
  _SetScaleLabel(format, args);
  va_end(args);
}

void Y3dProgressIndicator_SetMessageCB(void *, const char *format, ...)
{
  if (!Y3dp_ProgressIndicator.Scale)
    return;
  va_list args;
  va_start(args, format);
  _SetScaleLabel(format, args);
  va_end(args);
}

void Y3dProgressIndicator_SetMessageVa(const char *format, va_list args)
{
  XyWidget *scale = Y3dp_ProgressIndicator.Scale;
  if (!scale)
    return;
  _SetScaleLabel(format, args);
  // Syncs the display after the label is set, which the two variants above don't do.
  XyApp_Sync(scale->App);
}

void Y3dProgressIndicator_Set(XyProgressStopProc abortFunction, void *data, float fraction)
{
  XyProgressIndicator_Set(&Y3dp_ProgressIndicator, abortFunction, data, fraction);
}
