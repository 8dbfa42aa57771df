// The option menu: a label beside a framed cascade button that shows the
// current choice; pressing the button puts a pane of all choices over it
// with the current one on the button's label, and releasing over a choice
// selects it. The current choice is the pane's MenuHistory; each choice
// carries its value in UserData1.
#include <stdio.h>

#include <vector>

#include "xy/Menu.h"
#include "Button.h"
#include "../Private.h"

const char *XyOptionMenu_ButtonValueResource = XyN(UserData1);

namespace {

enum { kOutside = 0, kOnButton = 2, kInPane = 4, kOnChoice = 6 };

const XyArg *_Find(const XyArg *args, uint32_t count, const char *name)
{
  return _XyArgs_Find(args, count, name);
}

// The shared colour when given, else the value when given.
void _PassColor(std::vector<XyArg> &out, const XyArg *shared, const XyArg *value,
                const char *sharedName, const char *valueName)
{
  if (shared)
    out.push_back({sharedName, shared->Value});
  else if (value)
    out.push_back({valueName, value->Value});
}

XyBase *_Base(XyWidget *w)
{
  return XyWidgetGetBase(w);
}

XyMenuPart *_OptionPane(XyWidget *button, XyWidget **pane)
{
  XyCascadeButtonPart *b = _XyCascadeButton_Part(button);
  *pane = b ? b->SubMenuId : nullptr;
  return _XyMenu_Part(*pane);
}

bool _On(XyWidget *w, int32_t px, int32_t py)
{
  return _XyMenu_On(w, px, py, nullptr);
}

// Where the pointer is while the pane is posted; the choice under it.
int _Location(XyWidget *button, XyWidget **item)
{
  *item = nullptr;
  XyWidget *pane;
  XyCascadeButtonPart *b = _XyCascadeButton_Part(button);
  if (!_OptionPane(button, &pane) || !b->Posted || !button->Display)
    return kOutside;
  int32_t px, py;
  if (!_XyMenu_PointerRoot(button, &px, &py))
    return kOutside;
  if (_On(button, px, py))
    return kOnButton;
  if (!_On(pane, px, py))
    return kOutside;
  XyManagerPart *m = &((XyMenuWidget *)pane)->Manager;
  for (int64_t i = 0; i < m->ManagedChildren_Count; i++) {
    XyWidget *choice = m->ManagedChildren[i];
    if (XyIsSubclass(choice, XyPushButton_class) && _On(choice, px, py)) {
      *item = choice;
      return kOnChoice;
    }
  }
  return kInPane;
}

void _Call(XyWidget *w, XyCallbackList *list, int32_t reason, XyEvent *event)
{
  XyPushButtonCallbackData data = {reason, event, 1, 0};
  XyCallCallbackList(w, list, &data);
}

void _MakeCurrent(XyMenuPart *pane, XyWidget *choice)
{
  if (pane->MenuHistory == choice)
    return;
  if (pane->MenuHistory)
    XyPushButton_Disarm(pane->MenuHistory);
  if (choice)
    XyPushButton_Arm(choice);
  pane->MenuHistory = choice;
}

// Grabs released, the pane down, the pressed and posted flags cleared.
void _Close(XyWidget *button, XyWidget *pane)
{
  XyCascadeButtonPart *b = _XyCascadeButton_Part(button);
  _XyMenu_Ungrab(button);
  b->Pressed = 0;
  _XyPopDownMenuPane(pane);
  b->Posted = 0;
}

void _Cancel(XyWidget *button, XyWidget *pane, XyMenuPart *menu)
{
  _Close(button, pane);
  _MakeCurrent(menu, menu->LastActive);
  _XyCascadeButton_Redraw(button, 1);
}

// The procedure of the choice with the option menu's user data, the value
// in the call data.
void _CB_OMButton(XyWidget *choice, void *closure, void *)
{
  XyBase *base = _Base(choice);
  auto procedure = base ? (XyCallbackProc)base->UserData0 : nullptr;
  if (!procedure)
    return;
  XyBase *pane = _Base(choice->Parent);
  XyOptionMenuCallbackData data = {{XYCR_ACTIVATE, nullptr, 0, 0}, (uint64_t)(uintptr_t)closure};
  procedure(choice, pane ? pane->UserData0 : nullptr, &data);
}

} // namespace

XyWidget *XyOptionMenu_New(XyWidget *parent, const char *label, XyWidget **paneOut, XyArg *args,
                           uint32_t count)
{
  if (!parent)
    return nullptr;
  const XyArg *bg = _Find(args, count, XyN(BackgroundColor)),
              *bgPtr = _Find(args, count, XyN(BackgroundColorPtr)),
              *button = _Find(args, count, XyN(ButtonColor)),
              *buttonPtr = _Find(args, count, XyN(ButtonColorPtr)),
              *paneBg = _Find(args, count, XyN(MenuPaneBackgroundColor)),
              *paneBgPtr = _Find(args, count, XyN(MenuPaneBackgroundColorPtr)),
              *active = _Find(args, count, XyN(ActiveColor)),
              *activePtr = _Find(args, count, XyN(ActiveColorPtr)),
              *fg = _Find(args, count, XyN(ForegroundColor)),
              *fgPtr = _Find(args, count, XyN(ForegroundColorPtr)),
              *labelFonts = _Find(args, count, XyN(LabelFontList)),
              *fonts = _Find(args, count, XyN(FontList)),
              *castShadow = _Find(args, count, XyN(CastShadowWidth)),
              *marginY = _Find(args, count, XyN(CascadeButtonMarginSizeY)),
              *arm = _Find(args, count, XyN(ArmColor)),
              *armPtr = _Find(args, count, XyN(ArmColorPtr));
  // The caller's list is not written: a merged copy gets the option
  // menu's own entries.
  std::vector<XyArg> own = {{XyN(Type), XYMENU_OPTION}};
  _PassColor(own, armPtr, arm, XyN(ArmColorPtr), XyN(ArmColor));
  own.push_back({XyN(SpacingX), 4});
  XyArg *merged = Xy_MergeArgLists(args, count, own.data(), (uint32_t)own.size());
  if (!merged)
    return nullptr;
  XyWidget *w = XyWidget_New("OptionMenu", XyMenuWidget_class, parent, merged,
                             count + (uint32_t)own.size());
  free(merged);
  if (!w)
    return nullptr;
  XyMenuPart *menu = _XyMenu_Part(w);
  const char *text = label ? label : "";
  if (*text) {
    std::vector<XyArg> a;
    _PassColor(a, bgPtr, bg, XyN(BackgroundColorPtr), XyN(BackgroundColor));
    _PassColor(a, fgPtr, fg, XyN(ForegroundColorPtr), XyN(ForegroundColor));
    if (const XyArg *f = labelFonts ? labelFonts : fonts)
      a.push_back({XyN(FontList), f->Value});
    a.push_back({XyN(MarginTop), 0});
    a.push_back({XyN(MarginBottom), 0});
    menu->OptionLabel =
        XyWidget_ManagedNew(text, XyLabelWidget_class, w, a.data(), (uint32_t)a.size());
  }
  XyArg shellArgs[] = {{XyN(AllowShellResize), 1}, {XyN(BorderWidth), 0}, {XyN(SaveUnder), 1}};
  XyWidget *shell = XyPopupShell_New(text, XyOverrideShellWidget_class, w, shellArgs, 3);
  XyWidget *pane = nullptr;
  if (shell) {
    std::vector<XyArg> a = {{XyN(Orientation), XYMENU_VERTICAL}};
    _PassColor(a, paneBgPtr, paneBg, XyN(BackgroundColorPtr), XyN(BackgroundColor));
    for (XyArg x : std::initializer_list<XyArg>{{XyN(Type), XYMENU_OPTION_PANE},
                                                {XyN(ShadowThickness), 1},
                                                {XyN(SpacingY), 0},
                                                {XyN(MarginSizeY), 0}})
      a.push_back(x);
    if (castShadow)
      a.push_back(*castShadow);
    pane = XyWidget_ManagedNew("OptionMenu pane", XyMenuWidget_class, shell, a.data(),
                               (uint32_t)a.size());
  }
  std::vector<XyArg> a;
  if (pane)
    a.push_back({XyN(SubMenuId), _XyArgWord(pane)});
  if (activePtr || active)
    _PassColor(a, activePtr, active, XyN(ActiveColorPtr), XyN(ActiveColor));
  else
    a.push_back({XyN(ActiveColorPtr), _XyArgWord(&Xy_ButtonActiveRGBAiColor)});
  if (buttonPtr || button)
    _PassColor(a, buttonPtr, button, XyN(BackgroundColorPtr), XyN(BackgroundColor));
  else
    _PassColor(a, bgPtr, bg, XyN(BackgroundColorPtr), XyN(BackgroundColor));
  if (fgPtr)
    a.push_back(*fgPtr);
  if (fg)
    a.push_back(*fg);
  if (fonts)
    a.push_back(*fonts);
  for (XyArg x : std::initializer_list<XyArg>{{XyN(BackgroundGradient), 1},
                                              {XyN(ShadowThickness), 1},
                                              {XyN(LabelAlignmentX), XYLABEL_ALIGN_BEGINNING}})
    a.push_back(x);
  a.push_back({XyN(MarginSizeY), marginY ? marginY->Value : 0});
  for (XyArg x : std::initializer_list<XyArg>{{XyN(MarginSizeX), 3},
                                              {XyN(MarginLeft), 1},
                                              {XyN(MarginTop), 0},
                                              {XyN(MarginBottom), 0}})
    a.push_back(x);
  XyWidget *optionButton =
      XyWidget_ManagedNew("", XyCascadeButton_class, w, a.data(), (uint32_t)a.size());
  if (XyMenuPart *p = _XyMenu_Part(pane))
    p->PostingButton = optionButton;
  menu->OptionButton = optionButton;
  if (paneOut)
    *paneOut = pane;
  return w;
}

XyWidget *XyOptionMenu_CreateAndInit(XyWidget *parent, XyWidget **paneOut,
                                     const XyOptionMenuEntry *entries, int32_t entryCount,
                                     uint64_t current, const char *label,
                                     XyCallbackProc procedure, void *userData, XyArg *args,
                                     uint32_t count)
{
  const XyArg *visual = _Find(args, count, XyN(Visual)),
              *fg = _Find(args, count, XyN(ForegroundColor)),
              *fgPtr = _Find(args, count, XyN(ForegroundColorPtr)),
              *paneBg = _Find(args, count, XyN(MenuPaneBackgroundColor)),
              *paneBgPtr = _Find(args, count, XyN(MenuPaneBackgroundColorPtr)),
              *fonts = _Find(args, count, XyN(FontList));
  // The choices take the pane's background.
  uint64_t choicePtr = paneBgPtr ? paneBgPtr->Value
                      : paneBg  ? 0
                                : _XyArgWord(&XyOptionMenu_RGBAiColor);
  uint64_t choiceValue = paneBg ? paneBg->Value : 0;
  std::vector<XyArg> own;
  if (!paneBgPtr && !paneBg)
    own.push_back({XyN(MenuPaneBackgroundColorPtr), choicePtr});
  if (visual) {
    auto *v = (XyVisual *)(uintptr_t)visual->Value;
    own.push_back({XyN(Visual), visual->Value});
    own.push_back({XyN(XColormap), v ? (uint64_t)v->Colormap : 0});
  }
  XyArg *merged = Xy_MergeArgLists(args, count, own.data(), (uint32_t)own.size());
  if (!merged)
    return nullptr;
  XyWidget *pane = nullptr;
  XyWidget *w = XyOptionMenu_New(parent, label, &pane, merged, count + (uint32_t)own.size());
  free(merged);
  if (!w)
    return nullptr;
  if (paneOut)
    *paneOut = pane;
  XyMenuPart *menu = _XyMenu_Part(pane);
  if (!menu)
    return w;
  _Base(pane)->UserData0 = userData;
  XyWidget *marked = nullptr;
  for (int32_t i = 0; entries && i < entryCount; i++) {
    const XyOptionMenuEntry &e = entries[i];
    XyCallbackProc proc = e.Procedure ? e.Procedure : procedure;
    std::vector<XyArg> a = {{XyN(MarginSizeY), 2}};
    if (visual) {
      a.push_back(*visual);
      if (pane->WindowRecord)
        a.push_back({XyN(XColormap), (uint64_t)pane->WindowRecord->Colormap});
    }
    a.push_back({XyN(FontList), fonts ? fonts->Value : _XyArgWord(XyMenu_FontList)});
    if (choicePtr)
      a.push_back({XyN(BackgroundColorPtr), choicePtr});
    else if (choiceValue)
      a.push_back({XyN(BackgroundColor), choiceValue});
    _PassColor(a, fgPtr, fg, XyN(ForegroundColorPtr), XyN(ForegroundColor));
    for (XyArg x : std::initializer_list<XyArg>{{XyN(ShadowThickness), 2},
                                                {XyN(HighlightThickness), 0}})
      a.push_back(x);
    a.push_back({XyN(UserData0), _XyArgWord((void *)proc)});
    a.push_back({XyN(UserData1), e.Value});
    a.push_back({XyN(ArmColorPtr), _XyArgWord(&XyMenu_ButtonArmRGBAiColor)});
    XyWidget *choice = XyWidget_ManagedNew(e.Name ? e.Name : "", XyPushButton_class, pane,
                                           a.data(), (uint32_t)a.size());
    if (!choice)
      continue;
    if (proc)
      XyAddCallback(choice, XyN(ActivateCallback), _CB_OMButton, (void *)(uintptr_t)e.Value);
    if (e.Value == current)
      marked = choice;
  }
  if (marked) {
    Xy_SetValuesVa(pane, XyN(MenuHistory), marked, nullptr);
    XyPushButton_Arm(marked);
  }
  // The button is as wide as the widest choice.
  XyOptionMenuCascadeButton_RecomputeSize(menu->PostingButton);
  return w;
}

XyWidget *XyOptionMenu_CreateAndInitManaged(XyWidget *parent, XyWidget **pane,
                                            const XyOptionMenuEntry *entries,
                                            int32_t entryCount, uint64_t current,
                                            const char *label, XyCallbackProc procedure,
                                            void *userData, XyArg *args, uint32_t count)
{
  XyWidget *w = XyOptionMenu_CreateAndInit(parent, pane, entries, entryCount, current, label,
                                           procedure, userData, args, count);
  if (w)
    XyWidget_Manage(w);
  return w;
}

XyWidget *XyOptionMenu_GetPane(XyWidget *optionMenu)
{
  XyMenuPart *menu = _XyMenu_Part(optionMenu);
  XyCascadeButtonPart *b = menu ? _XyCascadeButton_Part(menu->OptionButton) : nullptr;
  return b ? b->SubMenuId : nullptr;
}

XyWidget *XyOptionMenu_GetItemByNumber(XyWidget *optionMenu, int32_t n)
{
  return XyMenu_PaneGetItemByNumber(XyOptionMenu_GetPane(optionMenu), n);
}

namespace {

void _SetOption(XyWidget *optionMenu, XyWidget *choice, int redraw)
{
  if (!choice)
    return;
  Xy_SetValuesVa(XyOptionMenu_GetPane(optionMenu), XyN(MenuHistory), choice, nullptr);
  if (redraw)
    _XyCascadeButton_Redraw(_XyMenu_Part(optionMenu)->OptionButton, 1);
}

} // namespace

void XyOptionMenu_SetOptionByNumber(XyWidget *optionMenu, int32_t n, int redraw)
{
  XyWidget *pane = XyOptionMenu_GetPane(optionMenu);
  if (!_XyMenu_Part(pane) || n < 0)
    return;
  XyCompositePart *children = _XyChildrenOf(pane);
  if (n >= children->NumChildren)
    return;
  int32_t seen = 0;
  for (int64_t i = 0; i < children->NumChildren; i++)
    if (XyIsSubclass(children->Children[i], XyPushButton_class) && seen++ == n) {
      _SetOption(optionMenu, children->Children[i], redraw);
      return;
    }
}

void XyOptionMenu_SetOptionByValue(XyWidget *optionMenu, uint64_t value, int redraw)
{
  XyWidget *pane = XyOptionMenu_GetPane(optionMenu);
  if (!_XyMenu_Part(pane))
    return;
  XyCompositePart *children = _XyChildrenOf(pane);
  for (int64_t i = 0; i < children->NumChildren; i++) {
    XyWidget *choice = children->Children[i];
    if (XyIsSubclass(choice, XyPushButton_class) &&
        (uint64_t)(uintptr_t)_Base(choice)->UserData1 == value) {
      _SetOption(optionMenu, choice, redraw);
      return;
    }
  }
}

void _XyOptionMenu_Press(XyWidget *button, XyEvent *event)
{
  XyCascadeButtonPart *b = _XyCascadeButton_Part(button);
  XyWidget *pane;
  XyMenuPart *menu = _OptionPane(button, &pane);
  if (!b)
    return;
  Xy_SetFocus(button, 1, 1);
  if (b->Pressed) {
    XyWidget *item;
    if (menu && b->Posted && _Location(button, &item) == kOutside)
      _Cancel(button, pane, menu);
    return;
  }
  if (menu && !b->Posted) {
    menu->LastActive = menu->MenuHistory;
    _XyPopUpMenuPane(pane, button, 0, 0);
    _XyMenu_Grab(button, XYMENU_GRAB_PRESS | XYMENU_GRAB_RELEASE | XYMENU_GRAB_ENTER |
                             XYMENU_GRAB_LEAVE | XYMENU_GRAB_MOTION | XYMENU_GRAB_BUTTON1_MOTION);
    b->Posted = 1;
  }
  b->Pressed = b->Highlighted = 1;
  _XyCascadeButton_Redraw(button, 0);
  _Call(button, b->ArmCallback, XYCR_ARM, event);
}

void _XyOptionMenu_Motion(XyWidget *button, XyEvent *)
{
  XyWidget *pane, *item;
  XyMenuPart *menu = _OptionPane(button, &pane);
  if (menu && _Location(button, &item) == kOnChoice && item != menu->MenuHistory)
    _MakeCurrent(menu, item);
}

void _XyOptionMenu_Release(XyWidget *button, XyEvent *event)
{
  XyCascadeButtonPart *b = _XyCascadeButton_Part(button);
  XyWidget *pane, *item;
  XyMenuPart *menu = _OptionPane(button, &pane);
  if (!menu || !b->Posted)
    return;
  switch (_Location(button, &item)) {
  case kOnButton:
    break;
  case kOnChoice: {
    _Close(button, pane);
    _XyX_Sync(button);
    if (b->Highlighted) {
      b->Highlighted = 0;
      _XyCascadeButton_Redraw(button, 0);
      _Call(button, b->DisarmCallback, XYCR_DISARM, event);
      _Call(button, b->ActivateCallback, XYCR_ACTIVATE, event);
    }
    printf("%s() %s:%d  %s%s%s \n", "_XyOptionMenu_Release", "OptionMenu", __LINE__, YCodeGreen,
           _XyClassOf(item)->Name, YCodeNormal);
    fflush(stdout);
    menu->MenuHistory = item;
    _XyCascadeButton_Redraw(button, 1);
    _XyMenu_ActivateItem(item, XYCR_ACTIVATE, event);
    break;
  }
  default:
    _Cancel(button, pane, menu);
    break;
  }
}
