// The shared dialogs: one message, error and question dialog, each built
// once and then moved under the new parent, relabelled, given its buttons
// and raised again; the error message with its Ok button; the single
// working message and the numbered progress messages with their scales.
#include <stdarg.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "ycore/Log.h"
#include "xy/Dialog.h"
#include "xy/Font.h"
#include "xy/MessageBox.h"
#include "xy/PushButton.h"
#include "xy/SharedDialogs.h"
#include "xy/Traversal.h"
#include "xy/WidgetSet.h"
#include "../Private.h"

namespace {

constexpr int32_t _WM_CLOSE = 40;
// The window manager's title bar alone.
constexpr int32_t _TITLE_ONLY = 8;
// Geometry updates resumed with a layout of the shell.
constexpr uint32_t _RESUME_FLAGS = 25;

// Each shell pointer stays null until the first display and goes back to null through _Forget, so
// a dialog that was destroyed is built again at the next call.
XyWidget *_MessageDialogW = nullptr;
XyWidget *_ErrorDialogW = nullptr;
XyWidget *_QuestionDialogW = nullptr;
// _Forget clears the shell pointer only. The label pointer is valid just while
// _ErrorMessageDialogW is set.
XyWidget *_ErrorMessageDialogW = nullptr, *_ErrorMessageDialogMessageLabelW = nullptr;
// The single working message has a slot of its own, apart from the
// message dialog's.
XyWidget *_WorkingMessageDialogW = nullptr;
// Both are filled in when the working message is created and belong to that shell, so use them
// only while _WorkingMessageDialogW is set.
XyWidget *_MessageDialogWorkAreaW = nullptr, *_MessageDialogMessageLabelW = nullptr;
XyWidget *_ProgressBarW = nullptr;

// Shell tells whether the slot is in use. The other three point into that shell and mean nothing
// once it is null.
struct _ProgressSlot {
  XyWidget *Shell, *WorkArea, *MessageLabel, *Scale;
};
_ProgressSlot _WorkingMessageDialogs[XYDIALOGS_PROGRESS_SLOTS];

// The members of one family of message-style dialogs.
struct _Family {
  // The address of the shell pointer, not its value, so a constant family can still follow a
  // dialog that is built, destroyed and rebuilt.
  XyWidget **Slot;
  int Type;
  // Used at creation only; _Display then sets the caller's title over it.
  const char *Title;
};

void _Unmap(XyWidget *shell)
{
  // Null is accepted, so the undisplay functions may be called before their dialog was ever built.
  if (shell)
    XyWidget_Unmap(shell);
}

void _CB_UndisplayDialog(XyWidget *, void *closure, void *)
{
  _Unmap((XyWidget *)closure);
}

// The window manager's close request hides the dialog; nothing is called.
void _WMCB_UndisplayDialog(XyWidget *, void *closure, void *callData)
{
  if (callData && ((XyWMCallbackData *)callData)->Reason == _WM_CLOSE)
    _Unmap((XyWidget *)closure);
}

// A slot's shell forgets itself when it is destroyed.
void _Forget(XyWidget *, void *closure, void *)
{
  auto **slot = (XyWidget **)closure;
  *slot = nullptr;
}

void _Keep(XyWidget **slot, XyWidget *shell)
{
  *slot = shell;
  // The slot's address is kept as the closure until the shell dies, so it must point to static
  // storage. Call this once for each new shell, or the callbacks are added twice.
  XyAddCallback(shell, XyN(DestroyCallback), _Forget, slot);
  XyAddCallback(shell, XyN(WMCallback), _WMCB_UndisplayDialog, shell);
}

void _SetMessage(XyWidget *label, const char *message)
{
  if (!label)
    return;
  XyString *string = XyString_New(message ? message : "", "Default");
  Xy_SetValuesVa(label, XyN(LabelString), _XyArgWord(string), nullptr);
  XyString_Free(string);
}

bool _Is(XyWidget *w, XyWidgetClassRec *cls)
{
  // An exact match: a widget of a derived class does not count.
  return w && _XyClassOf(w) == cls;
}

XyCompositePart *_Children(XyWidget *w)
{
  return w && XyIsComposite(w) ? &((XyCompositeWidget *)w)->Composite : nullptr;
}

// The words of a null-ended list: the labels of its "Button" pairs and
// whether it names a background.
struct _Words {
  // Borrowed pointers into the caller's arguments, good only for the duration of the display call.
  std::vector<const char *> Labels;
  bool Background = false;
};

_Words _Scan(va_list list)
{
  _Words words;
  va_list copy;
  // Walking a copy leaves the caller's own list where it was.
  va_copy(copy, list);
  for (uint64_t word = va_arg(copy, uint64_t); word; word = va_arg(copy, uint64_t)) {
    const char *name = (const char *)(uintptr_t)word;
    // Resource names are compared by address, not by text. A button's label is read together with
    // its name, so a null label is stored rather than taken for the end of the list;
    // _UpdateButtons shows it as empty text.
    if (name == XyN(Button))
      words.Labels.push_back((const char *)(uintptr_t)va_arg(copy, uint64_t));
    else if (name == XyN(BackgroundColor) || name == XyN(BackgroundColorPtr))
      words.Background = true;
  }
  va_end(copy);
  return words;
}

// A managed push button of the dialogs' look; the one extra pair passes
// when it is one of the button's placement or tip resources.
XyWidget *_CreatePushButton(const char *name, XyWidget *parent, XyArg extra)
{
  std::vector<XyArg> args;
  // An extra whose name is not in this list is dropped without notice, which is why {nullptr, 0}
  // serves as "no extra".
  for (const char *n : {XyN(ShowAsDefault), XyN(TipString8), XyN(TipFontList),
                        XyN(TipBackgroundColor), XyN(TipBackgroundColorPtr), XyN(AlignmentX),
                        XyN(AlignmentY), XyN(ResizableX), XyN(ResizableY)})
    if (extra.Name == n)
      args.push_back(extra);
  for (XyArg arg : {XyArg{XyN(ShadowThickness), 2}, XyArg{XyN(DefaultButtonShadowThickness), 1},
                    XyArg{XyN(MarginSizeX), 6}, XyArg{XyN(MarginSizeY), 1},
                    XyArg{XyN(MarginTop), (uint64_t)(int64_t)Xy_PushButtonMarginTop},
                    XyArg{XyN(MarginBottom), 0},
                    XyArg{XyN(FontList), _XyArgWord(Xy_LabelFontList)}})
    args.push_back(arg);
  return XyWidget_ManagedNew(name, XyPushButton_class, parent, args.data(), (uint32_t)args.size());
}

std::vector<XyWidget *> _PushButtons(XyWidget *box)
{
  // A snapshot in child order. It does not follow later changes, so _UpdateButtons collects the
  // buttons again after creating more.
  std::vector<XyWidget *> buttons;
  if (XyCompositePart *c = _Children(box))
    for (int64_t i = 0; i < c->NumChildren; i++)
      if (_Is(c->Children[i], XyPushButton_class))
        buttons.push_back(c->Children[i]);
  return buttons;
}

// The buttons carry the labels in order, the last one the default; the
// surplus ones are hidden, never destroyed.
void _UpdateButtons(const std::vector<const char *> &labels, XyCallbackProc answer, XyWidget *box,
                    XyWidget *shell)
{
  // With three buttons from an earlier question and two labels now, none is created, the first two
  // are relabelled and managed, and the third is unmanaged. With no buttons yet, two are created,
  // the second as default.
  const auto n = (int64_t)labels.size();
  for (auto have = (int64_t)_PushButtons(box).size(); have < n; have++) {
    if (have == n - 1)
      _CreatePushButton("", box, {XyN(ShowAsDefault), 1});
    else
      _CreatePushButton("", box, {nullptr, 0});
  }
  std::vector<XyWidget *> buttons = _PushButtons(box);
  std::vector<XyChangeManageItem> items;
  for (int64_t i = 0; i < (int64_t)buttons.size(); i++) {
    XyWidget *b = buttons[(size_t)i];
    // The buttons are reused, so without this the answer of an earlier question would be called as
    // well.
    XyRemoveAllCallbacks(b, XyN(ActivateCallback));
    if (i < n) {
      XyString *label = XyString_SimpleNew(labels[(size_t)i] ? labels[(size_t)i] : "");
      Xy_SetValuesVa(b, XyN(LabelString), _XyArgWord(label), XyN(ShowAsDefault),
                     (uint64_t)(i == n - 1), nullptr);
      XyString_Free(label);
      // The answer receives the button's index as closure, counted from 0 in label order. Such a
      // button does not hide the dialog; the answer has to do that, for example with
      // Xy_QuestionUndisplay. Without an answer, pressing the button just hides the dialog.
      if (answer)
        XyAddCallback(b, XyN(ActivateCallback), answer, (void *)(intptr_t)i);
      else
        XyAddCallback(b, XyN(ActivateCallback), _CB_UndisplayDialog, shell);
    }
    items.push_back({b, (uint8_t)(i < n)});
  }
  // One batch manages the wanted buttons and unmanages the rest together.
  if (!items.empty())
    XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
}

void _NullParent(const char *function)
{
  printf("%s() %s:%d  %sNULL pParentW%s\n", function, "SharedDialogs", __LINE__, YCodeYellow,
         YCodeNormal);
  // Flushed at once so the notice shows even when stdout is buffered.
  fflush(stdout);
}

int _Display(const _Family &family, const char *function, XyWidget *parent, const char *title,
             const char *message, XyCallbackProc answer, va_list list)
{
  // The result is 0 on every path, also for a null parent or a failed creation, so it does not
  // tell whether the dialog came up.
  if (!parent) {
    _NullParent(function);
    return 0;
  }
  XyDialogArgs args;
  _XyDialogInitArgs(&args, family.Type);
  // The order sets the precedence: the family's title and decorations go in before the list and
  // may be overridden by it, while the message argument goes in after and wins. Once the dialog
  // exists, this record supplies only CenterToWidget and StackingPriority; the rest matters at
  // creation.
  args.Shell.Title = family.Title;
  args.Shell.WMDecorations = _TITLE_ONLY;
  _XyDialogGetArgsVa(&args, list);
  args.MessageString = message;
  const _Words words = _Scan(list);
  // Unless the list names a background, the shell follows the shared colour through its pointer
  // instead of holding a value.
  if (!words.Background) {
    XyColor_Init(&args.Shell.BackgroundColor);
    args.Shell.BackgroundColor.SharedPtr = &Xy_BackgroundRGBAiColor;
  }
  XyWidget *shell = *family.Slot, *box = nullptr, *label = nullptr;
  if (shell) {
    XyWidget_Reparent(shell, parent);
    XyCompositePart *c = _Children(shell);
    // The message box is expected as the shell's first child. If it is something else, box stays
    // null and the buttons are left alone.
    box = c && c->NumChildren > 0 && _Is(c->Children[0], XyMessageBoxWidget_class)
              ? c->Children[0]
              : nullptr;
    label = XyDialog_GetChild(shell, XYDIALOG_MESSAGE_LABEL);
  } else {
    shell = _XyDialog_Create(parent->App, &args, family.Type, "Question", parent, &box, nullptr,
                             &label);
    if (!shell)
      return 0;
    _Keep(family.Slot, shell);
  }
  Xy_SetValuesVa(shell, XyN(Title), _XyArgWord(title ? title : ""), nullptr);
  // Holds back geometry work while buttons and text change. Nothing may return between here and
  // the matching enable.
  Xy_GeometryUpdateDisable(shell);
  // Without "Button" pairs, an existing dialog keeps its previous buttons, labels and callbacks.
  if (!words.Labels.empty() && box)
    _UpdateButtons(words.Labels, answer, box, shell);
  _SetMessage(label, message);
  Xy_GeometryUpdateEnable(shell, _RESUME_FLAGS);
  // Centred only after the layout has resumed, since new text and buttons may have changed the
  // shell's size.
  if (args.Shell.CenterToWidget)
    XyShell_CenterToWidget(shell, args.Shell.CenterToWidget);
  XyShell_SetStackingPriority(shell, args.StackingPriority);
  XyShell_Raise(shell);
  return 0;
}

const _Family _Message = {&_MessageDialogW, XYDIALOG_INFORMATION, _Title_Default};
const _Family _Error = {&_ErrorDialogW, XYDIALOG_WARNING, _Title_Default};
const _Family _Question = {&_QuestionDialogW, XYDIALOG_QUESTION, _Title_QuestionBox};

// The record of a working or progress message from its list.
XyDialogArgs _WorkingArgs(const char *message, va_list list)
{
  XyDialogArgs args;
  _XyDialogInitArgs(&args, XYDIALOG_MESSAGE);
  _XyDialogGetArgsVa(&args, list);
  // Set after the list is read, so the message argument wins over one named there.
  args.MessageString = message;
  return args;
}

// A progress scale in the work area.
XyWidget *_Scale(XyWidget *workArea, bool thermometer)
{
  // The value runs from 0 to 1000, so a caller showing 25 percent sets 250.
  std::vector<XyArg> args = {{XyN(ShadowThickness), 0},
                             {XyN(BackgroundColorPtr), _XyArgWord(&Xy_BackgroundRGBAiColor)},
                             {XyN(Minimum), 0},
                             {XyN(Maximum), 1000},
                             {XyN(Value), 0},
                             {XyN(CreateTextField), 0},
                             {XyN(ScaleType), 2}};
  if (thermometer) {
    args.push_back({XyN(HighlightThickness), 0});
    args.push_back({XyN(ThermoColorPtr), _XyArgWord(&Xy_ProgressBarRGBAiColor)});
  }
  return XyWidget_ManagedNew("", XyScaleWidget_class, workArea, args.data(),
                             (uint32_t)args.size());
}

void _Relabel(XyWidget *shell, XyWidget *workArea, XyWidget *label, const XyDialogArgs &args,
              const char *message)
{
  // Of the record, only the decorations reach an existing dialog here. Its title and sizes stay as
  // they were at creation.
  Xy_SetValuesVa(shell, XyN(WMDecorations), (uint64_t)(int64_t)args.Shell.WMDecorations, nullptr);
  if (workArea)
    Xy_SetValuesVa(workArea, XyN(BackgroundColorPtr), _XyArgWord(&Xy_BackgroundRGBAiColor),
                   nullptr);
  _SetMessage(label, message);
}

void _TH_CloseSingleMessage(void *closure, uint32_t *, int32_t, XyTimer *)
{
  // The function runs while the message is still up. The shell pointer is read afterwards, so a
  // function that destroys the dialog leaves null there and _Unmap does nothing.
  if (auto function = (void (*)(void))closure)
    function();
  _Unmap(_WorkingMessageDialogW);
}

} // namespace

int Xy_MessageDisplayVa(XyWidget *parent, const char *title, const char *message,
                        XyCallbackProc answer, ...)
{
  va_list list;
  va_start(list, answer);
  const int result = _Display(_Message, "Xy_MessageDisplayVa", parent, title, message, answer, list);
  va_end(list);
  return result;
}

int Xy_ErrorDisplayVa(XyWidget *parent, const char *title, const char *message,
                      XyCallbackProc answer, ...)
{
  va_list list;
  va_start(list, answer);
  const int result = _Display(_Error, "Xy_ErrorDisplayVa", parent, title, message, answer, list);
  va_end(list);
  return result;
}

int Xy_QuestionDisplayVa(XyWidget *parent, const char *title, const char *question,
                         XyCallbackProc answer, ...)
{
  va_list list;
  va_start(list, answer);
  const int result =
      _Display(_Question, "Xy_QuestionDisplayVa", parent, title, question, answer, list);
  va_end(list);
  return result;
}

int Xy_QuestionYesNo(XyWidget *parent, const char *title, const char *question,
                     const char *yesLabel, const char *noLabel, XyCallbackProc answer,
                     XyWidget *centerTo)
{
  // "No" goes in first and "Yes" last, so the answer gets 0 for No and 1 for Yes, and Yes is the
  // default button.
  return Xy_QuestionDisplayVa(parent, title, question, answer, XyN(CenterToWidget), centerTo,
                              XyN(Button), noLabel, XyN(Button), yesLabel, nullptr);
}

void Xy_QuestionUndisplay(void)
{
  // Hides the dialog but keeps it for the next question.
  _Unmap(_QuestionDialogW);
}

void Xy_MessageDisplay(void)
{
  // Hides the message dialog; Xy_MessageDisplayVa is the one that shows it.
  _Unmap(_MessageDialogW);
}

void Xy_ErrorDisplay(XyWidget *parent, const char *title, const XyString *message)
{
  if (!parent) {
    _NullParent("Xy_ErrorDisplay");
    return;
  }
  // This dialog is separate from the one behind Xy_ErrorDisplayVa. An existing one is not moved
  // under the new parent, only relabelled, raised and centred on it.
  if (XyWidget *shell = _ErrorMessageDialogW) {
    // The first title stays.
    Xy_SetValuesVa(_ErrorMessageDialogMessageLabelW, XyN(LabelString), _XyArgWord(message),
                   nullptr);
    XyShell_Raise(shell);
  } else {
    XyArg pairs[] = {{XyN(MinSizeX), 200},     {XyN(MinSizeY), 120},
                     {XyN(ButtonsStretch), 0}, {XyN(WorkAreaType), 1},
                     {XyN(WMDecorations), 8},  {XyN(Title), _XyArgWord(title ? title : "")},
                     {XyN(IconName), _XyArgWord(title ? title : "")}};
    XyDialogArgs args;
    _XyDialogInitArgs(&args, XYDIALOG_WARNING);
    _XyDialogGetArgs(&args, pairs, sizeof pairs / sizeof pairs[0]);
    XyWidget *box = nullptr, *workArea = nullptr, *label = nullptr;
    shell = _XyDialog_Create(parent->App, &args, XYDIALOG_WARNING, "Message", parent, &box,
                             &workArea, &label);
    if (!shell)
      return;
    // From here on the shell clears its slot when destroyed, so a later error builds a new dialog.
    _Keep(&_ErrorMessageDialogW, shell);
    _ErrorMessageDialogMessageLabelW = label;
    if (box) {
      XyWidget *ok = _CreatePushButton("Ok", box, {XyN(ShowAsDefault), 1});
      XyString *text = XyString_SimpleNew("Ok");
      Xy_SetValuesVa(ok, XyN(LabelString), _XyArgWord(text), nullptr);
      XyString_Free(text);
      XyAddCallback(ok, XyN(ActivateCallback), _CB_UndisplayDialog, shell);
    }
    if (workArea)
      Xy_SetValuesVa(workArea, XyN(Orientation), 1, XyN(SpacingX), 8, XyN(MarginSizeX), 8,
                     XyN(MarginSizeY), 8, nullptr);
    // The message is an XyString, while the record's MessageString takes plain text, so it goes
    // straight to the label. It is not freed here and stays the caller's.
    if (label)
      Xy_SetValuesVa(label, XyN(LabelString), _XyArgWord(message), nullptr);
    XyShell_Raise(shell);
  }
  // Both branches arrive here with the shell pointer set, as a failed creation has already
  // returned.
  XyShell_CenterToWidget(_ErrorMessageDialogW, parent);
}

XyWidget *Xy_SingleWorkingMessageDisplayVa(XyWidget *widget, const char *message, ...)
{
  // The widget only supplies the App for creation; the shell gets no parent. The result is the
  // scale, not the shell, and is null when creation fails or there is no work area.
  if (!widget)
    return nullptr;
  va_list list;
  va_start(list, message);
  XyDialogArgs args = _WorkingArgs(message, list);
  va_end(list);
  if (XyWidget *shell = _WorkingMessageDialogW) {
    _Relabel(shell, _MessageDialogWorkAreaW, _MessageDialogMessageLabelW, args, message);
  } else {
    shell = _XyDialog_Create(widget->App, &args, XYDIALOG_MESSAGE, "WorkingMessage", nullptr,
                             nullptr, &_MessageDialogWorkAreaW, &_MessageDialogMessageLabelW);
    if (!shell)
      return nullptr;
    _Keep(&_WorkingMessageDialogW, shell);
    // The old scale belonged to a shell that no longer exists. Without this reset, the test below
    // would use a dead widget.
    _ProgressBarW = nullptr;
  }
  if (_ProgressBarW) {
    // A caller may have unmanaged the scale to show text alone, so it is brought back. Its value
    // is not reset and still shows the last progress.
    if (!_ProgressBarW->Managed)
      XyWidget_Manage(_ProgressBarW);
  } else if (_MessageDialogWorkAreaW) {
    _ProgressBarW = _Scale(_MessageDialogWorkAreaW, false);
  }
  XyShell_Raise(_WorkingMessageDialogW);
  if (args.Shell.CenterToWidget)
    XyShell_CenterToWidget(_WorkingMessageDialogW, args.Shell.CenterToWidget);
  return _ProgressBarW;
}

XyWidget *Xy_ProgressMessageDisplayVa(XyWidget *widget, int32_t index, const char *message, ...)
{
  // Valid indexes run from 0 to XYDIALOGS_PROGRESS_SLOTS - 1. Each has its own dialog, so several
  // progress messages can be up together.
  if (!widget || index < 0 || index >= XYDIALOGS_PROGRESS_SLOTS)
    return nullptr;
  va_list list;
  va_start(list, message);
  XyDialogArgs args = _WorkingArgs(message, list);
  va_end(list);
  _ProgressSlot &slot = _WorkingMessageDialogs[index];
  if (!slot.Shell) {
    XyWidget *shell = _XyDialog_Create(widget->App, &args, XYDIALOG_MESSAGE, "WorkingMessage",
                                       nullptr, nullptr, &slot.WorkArea, &slot.MessageLabel);
    if (!shell)
      return nullptr;
    _Keep(&slot.Shell, shell);
    if (slot.WorkArea) {
      // The scale is made only with a new dialog; later calls for this index keep it together with
      // its value.
      slot.Scale = _Scale(slot.WorkArea, true);
      XyWidget_Manage(slot.WorkArea);
    }
  } else {
    _Relabel(slot.Shell, slot.WorkArea, slot.MessageLabel, args, message);
  }
  XyShell_Raise(slot.Shell);
  if (args.Shell.CenterToWidget)
    XyShell_CenterToWidget(slot.Shell, args.Shell.CenterToWidget);
  // Returns the shell, unlike the single working message; Xy_ProgressMessageScale gives the scale.
  return slot.Shell;
}

XyWidget *Xy_ProgressMessageScale(int32_t index)
{
  // Shell is tested because destroying the dialog clears only that field, and Scale would still
  // hold the old address.
  if (index < 0 || index >= XYDIALOGS_PROGRESS_SLOTS || !_WorkingMessageDialogs[index].Shell)
    return nullptr;
  return _WorkingMessageDialogs[index].Scale;
}

uint32_t XyUndisplayMessageWithTimer(int32_t milliseconds, void (*function)(void))
{
  // The timer is tied to the slot, not to one message: a new single working message shown before
  // it fires is the one that gets hidden. Numbered progress messages are not affected, and
  // function may be null.
  return XyTimeOut_Add(milliseconds, _TH_CloseSingleMessage, (void *)function);
}

void _XySharedDialogs_ClearProgressSlots(void)
{
  // Only forgets the pointers; no widget is hidden or destroyed. The next display at any index
  // builds a new dialog.
  for (_ProgressSlot &slot : _WorkingMessageDialogs)
    slot = {};
}
