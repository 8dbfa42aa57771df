// Dialog shells: the creation record and its two readers, the widget tree
// of each dialog type, the standard children found by code, buttons added
// to the message box, a live dialog changed from a variable list, and the
// dialog extension class with its callback index.
#include <stdarg.h>
#include <stdio.h>

#include <vector>

#include "ycore/Log.h"
#include "xy/Dialog.h"
#include "xy/Frame.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/MessageBox.h"
#include "xy/PushButton.h"
#include "xy/ToggleButton.h"
#include "xy/WidgetSet.h"
#include "../Private.h"

const char _Title_MessageBox[] = "Xy library message dialog box";
const char _Title_QuestionBox[] = "Xy library question dialog box";
const char _Title_Default[] = "Xy";

YpImage *_Image_DialogInfo = nullptr;
YpImage *_Image_DialogQuestion = nullptr;
YpImage *_Image_DialogWarning = nullptr;

namespace {

// Sets the record's field of a recognised name; false for any other name.
// Booleans and bytes take the value's low byte, integers its low 32 bits.
bool _Set(XyDialogArgs *a, const char *n, uint64_t v, bool array)
{
  XyShellArgs *s = &a->Shell;
  auto u8 = [&](uint8_t &field) { field = (uint8_t)v; };
  auto i32 = [&](int32_t &field) { field = (int32_t)(uint32_t)v; };
  auto color = [&](XyColor &holder, const char *value, const char *shared) {
    if (n == value)
      holder.ValuePtr = (YcRGBAiColor *)(uintptr_t)v;
    else if (n == shared)
      holder.SharedPtr = (YcRGBAiColor *)(uintptr_t)v;
    return n == value || n == shared;
  };
  if (n == XyN(AllowShellResize)) u8(s->AllowShellResize);
  else if (n == XyN(ButtonAlignment)) i32(a->ButtonAlignment);
  else if (n == XyN(ButtonSpacing)) i32(a->ButtonSpacing);
  else if (n == XyN(ButtonsStretch)) u8(a->ButtonsStretch);
  else if (n == XyN(ButtonsUniformWidth)) u8(a->ButtonsUniformWidth);
  else if (n == XyN(CenterToWidget)) s->CenterToWidget = (XyWidget *)(uintptr_t)v;
  else if (n == XyN(CreateButtons)) u8(a->CreateButtons);
  else if (n == XyN(CreateSeparator)) u8(a->CreateSeparator);
  else if (array && n == XyN(CreateImageFrame)) u8(a->CreateImageFrame);
  else if (array && n == XyN(CreateMessageLabel)) u8(a->CreateMessageLabel);
  else if (n == XyN(HostListVisibleItemCount)) i32(a->HostListVisibleItemCount);
  else if (n == XyN(Messages)) a->Messages = (void *)(uintptr_t)v;
  else if (n == XyN(IconName)) s->IconName = (const char *)(uintptr_t)v;
  else if (n == XyN(IconPositionX)) i32(s->IconX);
  else if (n == XyN(IconPositionY)) i32(s->IconY);
  else if (n == XyN(Iconized)) u8(s->Iconized);
  else if (n == XyN(IconImage)) s->IconImage = (void *)(uintptr_t)v;
  else if (n == XyN(TruecolorIcon)) u8(s->TruecolorIcon);
  else if (n == XyN(Image)) a->Image = (YpImage *)(uintptr_t)v;
  else if (n == XyN(MessageString)) a->MessageString = (const char *)(uintptr_t)v;
  else if (n == XyN(MaxSizeX)) i32(s->MaxWidth);
  else if (n == XyN(MaxSizeY)) i32(s->MaxHeight);
  else if (n == XyN(MinSizeX)) i32(s->MinWidth);
  else if (n == XyN(MinSizeY)) i32(s->MinHeight);
  else if (n == XyN(SizeX)) i32(s->Width);
  else if (n == XyN(SizeY)) i32(s->Height);
  else if (array && n == XyN(SelfResizePolicyX)) u8(s->SelfResizePolicyX);
  else if (array && n == XyN(SelfResizePolicyY)) u8(s->SelfResizePolicyY);
  else if (n == XyN(ShadowThickness)) i32(a->ShadowThickness);
  else if (n == XyN(StackingPriority)) i32(a->StackingPriority);
  else if (n == XyN(Title)) s->Title = (const char *)(uintptr_t)v;
  else if (n == XyN(WMFunctions)) i32(s->WMFunctions);
  else if (n == XyN(WMDecorations)) i32(s->WMDecorations);
  else if (n == XyN(WorkAreaType)) i32(a->WorkAreaType);
  else
    return color(s->BackgroundColor, XyN(BackgroundColor), XyN(BackgroundColorPtr)) ||
           color(a->ButtonColor, XyN(ButtonColor), XyN(ButtonColorPtr)) ||
           color(a->ForegroundColor, XyN(ForegroundColor), XyN(ForegroundColorPtr)) ||
           color(a->HighlightColor, XyN(HighlightColor), XyN(HighlightColorPtr)) ||
           color(a->TroughColor, XyN(TroughColor), XyN(TroughColorPtr));
  return true;
}

// The work area's orientation and icon of a type.
int _Orientation(int type)
{
  return type == 0 || type == 1 || type == 2 || type == 3 || type == 7 ? XYMATRIX_HORIZONTAL
                                                                       : XYMATRIX_VERTICAL;
}

YpImage *_Icon(int type)
{
  switch (type) {
  case XYDIALOG_WARNING:
  case XYDIALOG_WARNING_OTHER: return _Image_DialogWarning;
  case XYDIALOG_INFORMATION: return _Image_DialogInfo;
  case XYDIALOG_QUESTION: return _Image_DialogQuestion;
  default: return nullptr;
  }
}

bool _HasIcon(int type)
{
  return type == 0 || type == 1 || type == 3 || type == 7;
}

// The background of the message box and the work area: the shared colour,
// else the value pointer, else the holder's own value.
void _Background(std::vector<XyArg> &args, XyColor *holder)
{
  if (holder->SharedPtr)
    args.push_back({XyN(BackgroundColorPtr), _XyArgWord(holder->SharedPtr)});
  else if (holder->ValuePtr)
    args.push_back({XyN(BackgroundColor), _XyArgWord(holder->ValuePtr)});
  else
    args.push_back({XyN(BackgroundColor), _XyArgWord(&holder->Value)});
}

// The background of the frame and the icon label: whichever pointers the
// holder has.
void _BothBackgrounds(std::vector<XyArg> &args, XyColor *holder)
{
  if (holder->SharedPtr)
    args.push_back({XyN(BackgroundColorPtr), _XyArgWord(holder->SharedPtr)});
  if (holder->ValuePtr)
    args.push_back({XyN(BackgroundColor), _XyArgWord(holder->ValuePtr)});
}

XyWidget *_New(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
               std::vector<XyArg> &args)
{
  return XyWidget_ManagedNew(name, cls, parent, args.data(), (uint32_t)args.size());
}

XyWidget *_MessageLabel(XyDialogArgs *a, XyWidget *workArea, std::vector<XyArg> args)
{
  XyColor *bg = &a->Shell.BackgroundColor, *fg = &a->ForegroundColor;
  if (YcRGBAiColor *c = bg->SharedPtr ? bg->SharedPtr : bg->ValuePtr)
    args.push_back({XyN(BackgroundColor), _XyArgWord(c)});
  if (YcRGBAiColor *c = fg->SharedPtr ? fg->SharedPtr : fg->ValuePtr)
    args.push_back({XyN(ForegroundColor), _XyArgWord(c)});
  args.push_back({XyN(FontList), _XyArgWord(Xy_LabelFontList)});
  return _New(a->MessageString, XyLabelWidget_class, workArea, args);
}

bool _Is(XyWidget *w, XyWidgetClassRec *cls)
{
  return w && XyIsSubclass(w, cls);
}

XyWidget *_FirstChild(XyWidget *w)
{
  if (!w || !XyIsComposite(w))
    return nullptr;
  XyCompositePart *list = _XyChildrenOf(w);
  return list->NumChildren > 0 ? list->Children[0] : nullptr;
}

int64_t _Count(XyWidget *w)
{
  return w && XyIsComposite(w) ? _XyChildrenOf(w)->NumChildren : 0;
}

// The work area: the first child when it is a matrix, else the first
// child's first child when that is a matrix under a message box or frame.
XyWidget *_WorkArea(XyWidget *dialog)
{
  XyWidget *first = _FirstChild(dialog);
  if (_Is(first, XyMatrixWidget_class))
    return first;
  if ((_Is(first, XyMessageBoxWidget_class) || _Is(first, XyFrameWidget_class)) &&
      _Count(first) > 0) {
    XyWidget *inner = _FirstChild(first);
    return _Is(inner, XyMatrixWidget_class) ? inner : nullptr;
  }
  return nullptr;
}

// The message label: the second child of the message box's matrix, or its
// only child.
XyWidget *_MessageLabelOf(XyWidget *dialog)
{
  XyWidget *first = _FirstChild(dialog);
  if (!_Is(first, XyMessageBoxWidget_class))
    return nullptr;
  XyWidget *matrix = _FirstChild(first);
  if (!_Is(matrix, XyMatrixWidget_class))
    return nullptr;
  const int64_t n = _Count(matrix);
  if (n == 1)
    return _XyChildrenOf(matrix)->Children[0];
  return n >= 2 ? _XyChildrenOf(matrix)->Children[1] : nullptr;
}

XyWidget *_WorkAreaFirst(XyWidget *dialog)
{
  XyWidget *first = _FirstChild(dialog);
  XyWidget *matrix = _Is(first, XyMessageBoxWidget_class) ? _FirstChild(first)
                     : _Is(first, XyMatrixWidget_class)   ? first
                                                          : nullptr;
  return _Is(matrix, XyMatrixWidget_class) && _Count(matrix) > 0 ? _FirstChild(matrix) : nullptr;
}

void _NullParent()
{
  printf("%s() %s:%d  %sNULL PParentW%s\n", "XyDialog_New", "Dialog", __LINE__, YCodeYellow,
         YCodeNormal);
  fflush(stdout);
}

bool _Refused(int type)
{
  if (type != XYDIALOG_REFUSED)
    return false;
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "XyDialog_New", "Dialog", __LINE__, YCodeYellow,
         YCodeNormal);
  fflush(stdout);
  return true;
}

XyWidget *_FromPairs(XyApp *app, int type, const char *name, XyWidget *parent, XyArg *pairs,
                     uint32_t count)
{
  if (_Refused(type))
    return nullptr;
  XyDialogArgs a;
  _XyDialogInitArgs(&a, type);
  _XyDialogGetArgs(&a, pairs, count);
  return _XyDialog_Create(app, &a, type, name, parent, nullptr, nullptr, nullptr);
}

XyWidget *_FromList(XyApp *app, int type, const char *name, XyWidget *parent, va_list list)
{
  if (_Refused(type))
    return nullptr;
  XyDialogArgs a;
  _XyDialogInitArgs(&a, type);
  _XyDialogGetArgsVa(&a, list);
  return _XyDialog_Create(app, &a, type, name, parent, nullptr, nullptr, nullptr);
}

// The extension class: the callback index of the record's class is made
// on its first live record and freed with its last.
void _DialogExtensionInit(XyWidget *, void *record)
{
  auto *cls = ((XyDialogExtension *)record)->Class;
  if (cls->LiveRecords++ > 0 || cls->CallbackLists)
    return;
  std::vector<XyCallbackListEntry> entries;
  for (XyWMShellExtensionClass *c = cls; c; c = c->SuperClass)
    for (int64_t i = 0; c->Resources && i < c->NumResources; i++)
      if (c->Resources[i].Representation == XyR(Callback))
        entries.push_back({c->Resources[i].Name, c->Resources[i].Offset});
  if (entries.empty())
    return;
  auto *index = (XyCallbackListEntry *)malloc(entries.size() * sizeof entries[0]);
  if (!index)
    return;
  std::copy(entries.begin(), entries.end(), index);
  cls->CallbackLists = index;
  cls->CallbackLists_Count = (int64_t)entries.size();
}

void _DialogExtensionFree(XyWidget *, void *record)
{
  auto *d = (XyDialogExtension *)record;
  for (XyDialogCallbackList *list : {&d->OkCallback, &d->CancelCallback}) {
    free(list->Pairs);
    *list = {};
  }
  XyWMShellExtensionClass *cls = d->Class;
  if (cls->LiveRecords > 0 && --cls->LiveRecords == 0) {
    free(cls->CallbackLists);
    cls->CallbackLists = nullptr;
    cls->CallbackLists_Count = 0;
  }
}

XyResource _DialogExtensionResources[] = {
  {XyN(OkCallback), XyC(Callback), XyR(Callback), (uint32_t)sizeof(XyDialogCallbackList),
   (uint32_t)offsetof(XyDialogExtension, OkCallback), XyR(Immediate), 0},
  {XyN(CancelCallback), XyC(Callback), XyR(Callback), (uint32_t)sizeof(XyDialogCallbackList),
   (uint32_t)offsetof(XyDialogExtension, CancelCallback), XyR(Immediate), 0},
};

} // namespace

XyWMShellExtensionClass XyDialog_classrec = {
  nullptr,
  "XyDialog",
  sizeof(XyDialogExtension),
  0,
  _DialogExtensionInit,
  _DialogExtensionFree,
  _DialogExtensionResources,
  (int64_t)(sizeof _DialogExtensionResources / sizeof _DialogExtensionResources[0]),
  nullptr,
  0,
};
XyWMShellExtensionClass *XyDialog_class = &XyDialog_classrec;

void _XyDialogInitArgs(XyDialogArgs *a, int type)
{
  *a = {};
  _XyShellInitArgs(&a->Shell);
  a->SpareMarginX = type == XYDIALOG_MESSAGE ? 12 : 5;
  a->SpareMarginY = type == XYDIALOG_MESSAGE ? 8 : 5;
  a->WorkAreaType = 1;
  a->ButtonAlignment = XYBUTTONS_RIGHT;
  a->ButtonSpacing = 6;
  a->CreateButtons = 1;
  a->ButtonsUniformWidth = 1;
  a->CreateMessageLabel = 1;
  a->CreateSeparator = 1;
  a->ForegroundColor.SharedPtr = &Xy_ForegroundRGBAiColor;
  a->ButtonColor.SharedPtr = &Xy_ButtonRGBAiColor;
  a->TroughColor.SharedPtr = &Xy_TroughRGBAiColor;
  a->HighlightColor.SharedPtr = &Xy_HighlightRGBAiColor;
  a->HostListVisibleItemCount = 5;
  a->Shell.AllowShellResize = 1;
  a->Shell.Title = type == XYDIALOG_MESSAGE    ? _Title_MessageBox
                   : type == XYDIALOG_QUESTION ? _Title_QuestionBox
                                               : _Title_Default;
}

void _XyDialogGetArgs(XyDialogArgs *a, XyArg *pairs, uint32_t count)
{
  for (uint32_t i = 0; a && pairs && i < count; i++)
    _Set(a, pairs[i].Name, pairs[i].Value, true);
}

void _XyDialogGetArgsVa(XyDialogArgs *a, va_list list)
{
  va_list words;
  va_copy(words, list);
  for (uint64_t word = va_arg(words, uint64_t); word; word = va_arg(words, uint64_t)) {
    const char *name = (const char *)(uintptr_t)word;
    XyDialogArgs probe = *a;
    // A recognised name takes the next word as its value.
    if (_Set(&probe, name, 0, false))
      _Set(a, name, va_arg(words, uint64_t), false);
  }
  va_end(words);
}

XyWidget *XyDialog_New(int type, const char *name, XyWidget *parent, XyArg *pairs, uint32_t count)
{
  if (!parent) {
    _NullParent();
    return nullptr;
  }
  return _FromPairs(parent->App, type, name, parent, pairs, count);
}

XyWidget *XyDialog_NewVa(int type, const char *name, XyWidget *parent, ...)
{
  if (!parent) {
    _NullParent();
    return nullptr;
  }
  va_list list;
  va_start(list, parent);
  XyWidget *shell = _FromList(parent->App, type, name, parent, list);
  va_end(list);
  return shell;
}

XyWidget *Xy_TopDialogNew(XyApp *app, int type, const char *name, XyArg *pairs, uint32_t count)
{
  return _FromPairs(app, type, name, nullptr, pairs, count);
}

// The list begins after the fourth argument, which is not read.
XyWidget *Xy_TopDialogNewVa(XyApp *app, int type, const char *name, void *extra, ...)
{
  va_list list;
  va_start(list, extra);
  XyWidget *shell = _FromList(app, type, name, nullptr, list);
  va_end(list);
  return shell;
}

XyWidget *_XyDialog_Create(XyApp *app, XyDialogArgs *a, int type, const char *name,
                           XyWidget *parent, XyWidget **outBox, XyWidget **outWorkArea,
                           XyWidget **outLabel)
{
  if (!a)
    return nullptr;
  XyDisplay *display = parent ? parent->Display : XyApp_GetDisplay(app);
  XyShellArgs shellArgs = a->Shell;
  // A background given by value reaches the shell as a value.
  if (!shellArgs.BackgroundColor.SharedPtr && shellArgs.BackgroundColor.ValuePtr)
    XyColor_Init(&shellArgs.BackgroundColor);
  XyWidget *shell = _Xy_CreateThatShell(app, &shellArgs, display, name, parent);
  if (!shell)
    return nullptr;
  if (a->StackingPriority)
    XyShell_SetStackingPriority(shell, a->StackingPriority);
  XyColor *bg = &a->Shell.BackgroundColor;
  XyWidget *container = shell;
  if (a->CreateButtons) {
    std::vector<XyArg> args = {{XyN(ShadowThickness), (uint64_t)(int64_t)a->ShadowThickness},
                               {XyN(ShadowType), XYSHADOW_RAISED}};
    _Background(args, bg);
    for (XyArg arg : {XyArg{XyN(ButtonSpacing), (uint64_t)(int64_t)a->ButtonSpacing},
                      XyArg{XyN(ButtonsStretch), a->ButtonsStretch},
                      XyArg{XyN(ButtonsUniformWidth), a->ButtonsUniformWidth},
                      XyArg{XyN(ButtonAlignment), (uint64_t)(int64_t)a->ButtonAlignment}})
      args.push_back(arg);
    const char *title = a->Shell.Title ? a->Shell.Title : name;
    XyWidget *box = XyWidget_ManagedWindowlessNew(title, XyMessageBoxWidget_class, shell,
                                                  args.data(), (uint32_t)args.size());
    if (box)
      container = box;
  }
  if (outBox)
    *outBox = container;
  if (a->WorkAreaType == 0)
    return shell;
  XyWidget *workArea = nullptr, *label = nullptr;
  if (a->WorkAreaType == 1) {
    std::vector<XyArg> args = {{XyN(ShadowThickness), 0}, {XyN(ShadowType), XYSHADOW_RAISED}};
    _Background(args, bg);
    args.push_back({XyN(Orientation), (uint64_t)_Orientation(type)});
    workArea = _New("WorkAreaMatrixW", XyMatrixWidget_class, container, args);
  }
  if (workArea) {
    XyWidget *frame = nullptr;
    if (a->CreateImageFrame) {
      std::vector<XyArg> args = {{XyN(ShadowType), XYSHADOW_SUNKEN}, {XyN(ShadowThickness), 1}};
      _BothBackgrounds(args, bg);
      args.push_back({XyN(ResizableX), 0});
      args.push_back({XyN(ResizableY), 0});
      frame = _New(a->MessageString, XyFrameWidget_class, workArea, args);
    }
    if (_HasIcon(type)) {
      std::vector<XyArg> args = {{XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 0}};
      if (!frame)
        for (XyArg arg : {XyArg{XyN(MarginLeft), 8}, XyArg{XyN(MarginRight), 0},
                          XyArg{XyN(MarginTop), 8}, XyArg{XyN(MarginBottom), 8}})
          args.push_back(arg);
      _BothBackgrounds(args, bg);
      for (XyArg arg : {XyArg{XyN(ResizableX), 0}, XyArg{XyN(ResizableY), 0},
                        XyArg{XyN(AlignmentY), 0}, XyArg{XyN(LabelType), XYLABEL_IMAGE},
                        XyArg{XyN(LabelImage), _XyArgWord(a->Image ? a->Image : _Icon(type))}})
        args.push_back(arg);
      _New("ImageLabelW", XyLabelWidget_class, frame ? frame : workArea, args);
      if (a->CreateMessageLabel)
        label = _MessageLabel(a, workArea,
                              {{XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 7}, {XyN(MarginLeft), 0},
                               {XyN(MarginRight), 7}, {XyN(MarginTop), 0}, {XyN(MarginBottom), 0}});
    } else if (type == XYDIALOG_MESSAGE) {
      label = _MessageLabel(a, workArea,
                            {{XyN(MarginSizeX), 2}, {XyN(MarginLeft), 0}, {XyN(MarginRight), 0},
                             {XyN(MarginTop), 0}, {XyN(MarginBottom), 0}, {XyN(MarginSizeY), 0}});
    } else if (type == XYDIALOG_REFUSED) {
      printf("%s() %s:%d  FIXME - create separate function\n", "_XyDialog_Create", "Dialog",
             __LINE__);
      fflush(stdout);
    }
  }
  if (outWorkArea)
    *outWorkArea = workArea;
  if (outLabel)
    *outLabel = label;
  return shell;
}

XyWidget *XyDialog_GetChild(XyWidget *dialog, int code)
{
  if (!dialog || !XyIsComposite(dialog) || _Count(dialog) == 0 || code > 20)
    return nullptr;
  switch (code) {
  case XYDIALOG_MESSAGE_BOX: {
    XyWidget *first = _FirstChild(dialog);
    return _Is(first, XyMessageBoxWidget_class) ? first : nullptr;
  }
  case XYDIALOG_WORK_AREA: return _WorkArea(dialog);
  case XYDIALOG_MESSAGE_LABEL: return _MessageLabelOf(dialog);
  case XYDIALOG_WORK_AREA_FIRST: return _WorkAreaFirst(dialog);
  default: return nullptr;
  }
}

XyWidget *XyDialog_AddButton(const char *name, XyWidgetClassRec *cls, XyWidget *box, int isDefault)
{
  if (!cls || !box)
    return nullptr;
  std::vector<XyArg> args = {{XyN(MarginSizeY), 1},
                             {XyN(ShowAsDefault), (uint64_t)(uint8_t)isDefault},
                             {XyN(ShadowThickness), 2},
                             {XyN(DefaultButtonShadowThickness), 1},
                             {XyN(MarginTop), (uint64_t)(int64_t)Xy_PushButtonMarginTop},
                             {XyN(MarginBottom), 0}};
  if (cls == XyToggleButton_class)
    for (XyArg arg : {XyArg{XyN(ButtonType), 1}, XyArg{XyN(MarginSizeX), 1},
                      XyArg{XyN(MarginRight), 5}})
      args.push_back(arg);
  else
    args.push_back({XyN(MarginSizeX), 6});
  return _New(name, cls, box, args);
}

void XyDialog_SetValuesVa(XyWidget *dialog, ...)
{
  if (!dialog)
    return;
  va_list list;
  va_start(list, dialog);
  for (uint64_t word = va_arg(list, uint64_t); word; word = va_arg(list, uint64_t)) {
    const char *n = (const char *)(uintptr_t)word;
    if (n == XyN(AllowShellResize) || n == XyN(Title) || n == XyN(WMDecorations)) {
      Xy_SetValuesVa(dialog, n, va_arg(list, uint64_t), nullptr);
    } else if (n == XyN(MessageString)) {
      const char *text = (const char *)(uintptr_t)va_arg(list, uint64_t);
      XyWidget *label = _MessageLabelOf(dialog);
      if (text && label) {
        XyString *string = XyString_New(text, "Default");
        Xy_SetValuesVa(label, XyN(LabelString), _XyArgWord(string), nullptr);
        XyString_Free(string);
      }
    } else if (n == XyN(FilterList)) {
      printf("%s() %s:%d %sIMPLEMENT ME%s\n", "XyDialog_SetValuesVa", "Dialog", __LINE__,
             YCodeYellow, YCodeNormal);
      fflush(stdout);
    }
  }
  va_end(list);
}

void XyDialog_GetValuesVa(XyWidget *, ...)
{
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "XyDialog_GetValuesVa", "Dialog", __LINE__,
         YCodeYellow, YCodeNormal);
  fflush(stdout);
}
