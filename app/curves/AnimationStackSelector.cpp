// The animation-stack selector of the animation-curve view's header: the
// current stack's name, the menu of stacks with "Add new stack", the
// "Active" toggle, and the update that keeps every window's menu in line
// with the scene's stacks.
#include "AnimationViewInternal.h"

#include <stdlib.h>

#include <X11/X.h>

#include <algorithm>
#include <vector>

#include "ycore/Memory.h"
#include "ycore/Object.h"
#include "ycore/ObjectList.h"
#include "ycore/StrCompare.h"
#include "xy/Color.h"
#include "xy/Event.h"
#include "xy/Font.h"
#include "xy/Menu.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Separator.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Translations.h"
#include "xy/Traversal.h"
#include "y3d/Animation.h"
#include "y3d/Geometry.h"
#include "y3d/Scene.h"
#include "ygl/Display.h"
#include "yapp/CameraFly.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "yapp/WindowServices.h"
#include "../shell/WidgetArgs.h"

namespace y3d_animation {
namespace {

// Builds the stack selector's widgets and answers them by switching, adding, deleting, renaming or
// enabling the scene's animation stacks. Each menu toggle carries a stack index, so position in
// the menu and position in the scene's list must agree. The callbacks change the scene first and
// then call Y3dWindows_AnimationStackSelectorUpdate, which walks every panel's windows and
// refreshes their menus and name fields from the scene. A rebuild is requested when the number of
// stacks has changed, a plain refresh when only names or the current stack have. The view's
// PreviousAnimStack links the menu callbacks to the middle-button handler, which reads it to
// decide what to do.
constexpr uint32_t _ANIMATION = 0x4000000, _CAMERA = 0x80;
// Every curve of the current stack.
constexpr int32_t _ALL_CURVES = 15;
// The toggles' sub-button reports its activation with this reason.
constexpr int32_t _SUB_BUTTON = 2;
constexpr uint32_t _BUTTON_PRESS = 4;

// Reads the leading 32-bit integer of the call data, so this suits only callback records that
// begin with their reason. Null data gives 0, which the select callback takes as an ordinary
// choice and the delete callback ignores.
int32_t _Reason(void *callData)
{
  return callData ? *(const int32_t *)callData : 0;
}

// The result is -1 for a null scene, an empty list or a current stack that is not in the list;
// callers test for a negative value before using it as an index.
int64_t _CurrentIndex(const Y3dScene *scene)
{
  for (int64_t i = 0; scene && i < scene->AnimStacks_Count; i++)
    if (scene->AnimStacks[i] == scene->CurrentAnimStack)
      return i;
  return -1;
}

// Null stands for a missing view, menu or pane alike, and _Children passes it on, so _UpdateView
// needs a single test for all of them.
XyWidget *_MenuPane(const Y3dAnimationView *view)
{
  return view && view->StackMenu ? view->StackMenu->Pane : nullptr;
}

// Points into the pane itself instead of copying, so the child count and array read through it
// stay current while toggles are being added.
XyCompositePart *_Children(XyWidget *pane)
{
  return pane ? &((XyCompositeWidget *)pane)->Composite : nullptr;
}

// Declared ahead because _StackToggleNew registers the two callbacks, and the callbacks in turn
// call the select and add functions defined further down.
void _CB_AnimStackSelect(XyWidget *widget, void *window, void *callData);
void _CB_AnimStackDelete(XyWidget *widget, void *window, void *callData);
void _AnimStackSelect(Y3dScene *scene, int64_t index, Y3dWindow *window);
void _AnimStackAdd(Y3dScene *scene);

// A stack toggle of the menu: empty label, not set, with its sub-button,
// carrying its index.
XyWidget *_StackToggleNew(XyMenuBar *menu, Y3dWindow *window, intptr_t index, int set)
{
  XyWidget *toggle = XyMenu_ToggleButtonNew(menu, "", set, 0, nullptr, nullptr, 1,
                                            _CB_AnimStackSelect, window);
  if (!toggle)
    return nullptr;
  // The toggle has two callbacks, told apart by reason: deletion acts only on _SUB_BUTTON and
  // selection refuses it, so pressing the sub-button does not also select the stack being deleted.
  XyAddCallback(toggle, XyN(ActivateCallback), _CB_AnimStackDelete, window);
  // Both callbacks read this index back with _UserDataOf and a default of -1, which their range
  // checks reject.
  Xy_SetValuesVa(toggle, XyN(UserData0), index, nullptr);
  return toggle;
}

// Null text becomes an empty label. If the string cannot be made, the widget keeps the label it
// had.
void _SetLabel(XyWidget *widget, const char *text)
{
  XyString *label = XyString_New(text ? text : "", XyFontDEFAULT);
  if (!label)
    return;
  Xy_SetValuesVa(widget, XyN(LabelString), label, nullptr);
  XyString_Free(label);
}

// The first matching class decides the rank, so the order of these tests matters for a widget that
// would match more than one.
int _Rank(XyWidget *widget)
{
  if (XyIsSubclass(widget, XyToggleButton_class))
    return 0;
  if (XyIsSubclass(widget, XySeparatorWidget_class))
    return 1;
  if (XyIsSubclass(widget, XyPushButton_class))
    return 2;
  return 3;
}

// Toggles, then separators, then push buttons, then anything else.
int _AnimStackMenuWidgetCmp(XyWidget *a, XyWidget *b)
{
  // Ranks run from 0 to 3, so the subtraction cannot overflow: a toggle against a separator gives
  // 0 - 1 = -1, and the toggle goes first.
  return _Rank(a) - _Rank(b);
}

// Brings one view's menu in line with the scene's n stacks.
void _UpdateView(Y3dWindow *window, Y3dAnimationView *view, Y3dScene *scene, bool rebuild)
{
  // A view whose menu has no pane is left alone entirely, its name field included.
  XyCompositePart *children = _Children(_MenuPane(view));
  if (!children)
    return;
  const int64_t n = scene ? scene->AnimStacks_Count : 0;
  if (rebuild) {
    // The 2 counts the separator and the "Add new stack" button. With two stacks the pane has 4
    // children; a third stack asks for 5, and the new toggle gets index 4 - 2 = 2. The loop stops
    // when a toggle cannot be made, since the count would then never grow.
    while (children->NumChildren < n + 2)
      if (!_StackToggleNew(view->StackMenu, window, (intptr_t)(children->NumChildren - 2), 0))
        break;
    // New toggles are created after the separator and button and must move ahead of them. The sort
    // has to be stable: toggles share one rank, and keeping their creation order keeps toggle i at
    // position i with index i.
    std::stable_sort(children->Children, children->Children + children->NumChildren,
                     [](XyWidget *a, XyWidget *b) { return _AnimStackMenuWidgetCmp(a, b) < 0; });
    // Toggles beyond the stack count are hidden, not destroyed, and serve again when stacks are
    // added. Going from three stacks to two leaves 5 children: the items cover 0 to 2, with 0 and
    // 1 managed and 2 unmanaged.
    std::vector<XyChangeManageItem> items;
    for (int64_t i = 0; i < children->NumChildren - 2; i++)
      items.push_back({children->Children[i], (uint8_t)(i < n ? 1 : 0)});
    if (!items.empty())
      XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
  }
  // Every label is rewritten because a deletion shifts the later stacks down. After stack 0 of
  // three goes, toggles 0 and 1 take over the names of the former stacks 1 and 2.
  for (int64_t i = 0; i < n && i < children->NumChildren; i++) {
    Y3dAnimStack *stack = scene->AnimStacks[i];
    XyWidget *toggle = children->Children[i];
    _SetLabel(toggle, stack ? stack->Header.Name : nullptr);
    XyToggleButton_SetState(toggle, stack && stack == scene->CurrentAnimStack, 0);
  }
  // Without a current stack, or with an unnamed one, the field is emptied so that it does not keep
  // showing an old name.
  if (view->StackNameW) {
    const Y3dAnimStack *current = scene ? scene->CurrentAnimStack : nullptr;
    XyTextField_SetStringUTF8(view->StackNameW,
                              current && current->Header.Name ? current->Header.Name : "", 0);
  }
}

// Frames every curve of the current stack in the window's view.
void _FrameCurves(Y3dWindow *window, Y3dScene *scene)
{
  // Without a curve there is no box to frame: the view only redraws.
  Y3dBBox box;
  // The box starts uninitialised and is filled by the first curve found, so it may be read only
  // when the count is not 0. The call writes six floats from Min[0] on, which relies on Max
  // following Min directly.
  if (_SelectionBBox(scene, _ALL_CURVES, &box.Min[0]) == 0) {
    Y3dWindows_RedrawByChangeFlags(scene, _ANIMATION);
    return;
  }
  Y3dWindow **flown = nullptr;
  int64_t count = 0;
  // The returned time picks the outcome: 0 redraws this window at once, a positive time with at
  // least one window starts a camera flight, and a negative one does neither. The window array is
  // freed here in every case; it stays null if nothing was allocated.
  const float time = Y3dScene_FrameCameras(scene, window, &flown, &count, &box, _ALL_CURVES);
  if (time == 0.0f)
    Y3dWindow_Redraw(window, scene, _CAMERA, 0, 1);
  else if (time > 0.0f && count > 0)
    Y3dp_CameraFlyTo(flown, count, scene, nullptr, time, Y3dp_Prefs.FlyToStep);
  free(flown);
}

void _CB_AnimStackSelect(XyWidget *widget, void *window, void *callData)
{
  Y3dScene *scene = Y3d_Scene;
  if (!scene || _Reason(callData) == _SUB_BUTTON)
    return;
  const intptr_t index = _UserDataOf(widget, -1);
  if (index < 0 || index >= scene->AnimStacks_Count)
    return;
  // Taken before the switch, because _AnimStackSelect replaces the current stack and the old index
  // could not be found afterwards.
  const int64_t previous = _CurrentIndex(scene);
  _AnimStackSelect(scene, index, (Y3dWindow *)window);
  // With no previous index, PreviousAnimStack keeps its value, so a remembered stack or the -2 of
  // a recent add is not lost.
  if (previous >= 0)
    if (Y3dAnimationView *view = _AnimationViewOf((Y3dWindow *)window))
      view->PreviousAnimStack = (int16_t)previous;
}

void _CB_AnimStackDelete(XyWidget *widget, void *, void *callData)
{
  Y3dScene *scene = Y3d_Scene;
  if (!scene || _Reason(callData) != _SUB_BUTTON)
    return;
  // At least one stack must stay, which also guarantees that the replacement chosen below exists.
  if (scene->AnimStacks_Count < 2) {
    Y3dp_PrintMessage(2, 5000, "There's only one AnimStack. Can't delete it.");
    return;
  }
  const intptr_t index = _UserDataOf(widget, -1);
  if (index < 0 || index >= scene->AnimStacks_Count)
    return;
  Y3dAnimStack *stack = scene->AnimStacks[index];
  const bool current = stack == scene->CurrentAnimStack;
  // Deleting index 0 makes stack 1 current, deleting any other makes stack 0 current. This comes
  // before the removal, while the indices still hold and so that the scene does not keep pointing
  // at the removed stack.
  if (current) {
    // The scene's reference moves to the first stack that stays.
    Y3dAnimStack *next = scene->AnimStacks[index == 0 ? 1 : 0];
    next->Header.RefCnt++;
    scene->CurrentAnimStack = next;
    _Y_Delete(&stack->Header);
  }
  Y3dScene_AnimStackRemove(scene, stack);
  Y3dWindows_AnimationStackSelectorUpdate(1);
  Y3dWindows_RedrawByChangeFlags(scene, _ANIMATION);
}

void _CB_AnimStackAdd(XyWidget *, void *window, void *)
{
  Y3dScene *scene = Y3d_Scene;
  if (!scene)
    return;
  _AnimStackAdd(scene);
  // The value -2 makes the next middle click on the selector add another stack, until a choice
  // from the menu replaces it with an index.
  if (Y3dAnimationView *view = _AnimationViewOf((Y3dWindow *)window))
    view->PreviousAnimStack = -2;
}

void _EH_AnimStack(XyWidget *, XyEvent *event, void *closure, uint8_t *continueDispatch)
{
  Y3dWindow *window = (Y3dWindow *)closure;
  Y3dAnimationView *view = _AnimationViewOf(window);
  Y3dScene *scene = Y3d_Scene;
  if (!event || event->Type != _BUTTON_PRESS || event->Button.Button != 2 || !view || !scene)
    return;
  // The middle button is the selector's own: the menu does not post, and
  // its release chooses no entry.
  if (continueDispatch)
    *continueDispatch = 0;
  // PreviousAnimStack is read three ways: -2 repeats the add, an index in range switches to that
  // stack, and anything else, such as the initial -1, does nothing. The click has been consumed by
  // this point in all three cases.
  if (view->PreviousAnimStack == -2) {
    _AnimStackAdd(scene);
    return;
  }
  if (view->PreviousAnimStack < 0 || view->PreviousAnimStack >= scene->AnimStacks_Count)
    return;
  // The two indices trade places. With stack 2 current and 0 remembered, a click selects 0 and
  // remembers 2, and the next click goes back.
  const int64_t current = _CurrentIndex(scene);
  _AnimStackSelect(scene, view->PreviousAnimStack, window);
  view->PreviousAnimStack = (int16_t)current;
}

// Serves both the name field and the "Active" toggle, telling them apart by comparing the widget
// with those stored in the view.
void _CB_AnimStack(XyWidget *widget, void *window, void *callData)
{
  Y3dScene *scene = Y3d_Scene;
  Y3dAnimationView *view = _AnimationViewOf((Y3dWindow *)window);
  Y3dAnimStack *stack = scene ? scene->CurrentAnimStack : nullptr;
  if (!stack || !view)
    return;
  if (widget == view->StackNameW) {
    char *name = XyTextField_GetString(widget);
    // An empty entry leaves the stack's name as it was, and the fetched string has to be freed on
    // this path because no object takes it.
    if (!name || !name[0]) {
      free(name);
      return;
    }
    // The object frees the old name only when it owns it.
    YObject_SetName(&stack->Header, name, 0);
    Y3dWindows_AnimationStackSelectorUpdate(0);
  } else if (widget == view->ActiveToggleW) {
    stack->Active = _StateOf(callData);
  }
}

void _AnimStackSelect(Y3dScene *scene, int64_t index, Y3dWindow *window)
{
  if (!scene || index < 0 || index >= scene->AnimStacks_Count)
    return;
  Y3dAnimStack *stack = scene->AnimStacks[index];
  if (stack != scene->CurrentAnimStack) {
    // The new stack's reference is taken before the old one is released. When the chosen stack is
    // already current the counts are left alone, but the refresh and framing below still run.
    stack->Header.RefCnt++;
    if (Y3dAnimStack *old = scene->CurrentAnimStack)
      _Y_Delete(&old->Header);
    scene->CurrentAnimStack = stack;
  }
  Y3dWindows_AnimationStackSelectorUpdate(0);
  Y3dAnimationView *view = _AnimationViewOf(window);
  if (!view)
    return;
  if (view->ActiveToggleW)
    XyToggleButton_SetState(view->ActiveToggleW, stack->Active, 0);
  // With AutoFrame on, _FrameCurves does the redrawing or starts the flight, so no separate redraw
  // is requested here.
  if (!view->AutoFrame)
    Y3dWindows_RedrawByChangeFlags(scene, _ANIMATION);
  else
    _FrameCurves(window, scene);
}

void _AnimStackAdd(Y3dScene *scene)
{
  if (!scene)
    return;
  // Holds borrowed pointers to the stacks' own names, so only the generated name is ever freed
  // here. Null stacks and unnamed ones are skipped.
  std::vector<char *> names;
  for (int64_t i = 0; i < scene->AnimStacks_Count; i++)
    if (scene->AnimStacks[i] && scene->AnimStacks[i]->Header.Name)
      names.push_back(scene->AnimStacks[i]->Header.Name);
  char *unique =
      names.empty() ? nullptr : YStr_StringGetUnique("Stack", names.data(), (int64_t)names.size());
  Y3dAnimStack *stack = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
  if (!stack) {
    free(unique);
    return;
  }
  // Plain "Stack" is used when no existing name could clash or when no unique name came back.
  // Either way the string is heap-allocated and passes to the object, so it is not freed
  // afterwards.
  YObject_SetName(&stack->Header, unique ? unique : YStrDup("Stack"), 0);
  Y3dScene_AnimStackAppend(scene, stack);
  // A rebuild is needed because the menus have no visible toggle for the new stack yet.
  Y3dWindows_AnimationStackSelectorUpdate(1);
  const int text = (int)Xy_ForegroundRGBA8pColor, value = (int)Y3dp_Prefs.MessageRGBA8pColors[3];
  Y3dp_PrintCompoundMessageVa(8, 5000, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA, text,
                              XYSTRING_TEXT, "Added AnimStack ", XYSTRING_RGBA, value,
                              XYSTRING_TEXT, stack->Header.Name, XYSTRING_END);
}

} // namespace

void _AnimStackSelectorHeaderGUI(Y3dWindow *window, Y3dAnimationView *view)
{
  XyWidget *matrix = view ? view->HeaderMatrixW : nullptr;
  if (!matrix)
    return;
  Y3dScene *scene = Y3d_Scene;
  const Y3dAnimStack *current = scene ? scene->CurrentAnimStack : nullptr;
  // The vertical text margin of -1 is widened through int64_t so that its sign survives in the
  // 64-bit argument slot.
  view->StackNameW =
      _NewWidget("LayerNameW", XyTextField_class, matrix,
                 {{XyN(Columns), 13},
                  {XyN(SpacingLeft), 2},
                  {XyN(ShadowThickness), 1},
                  {XyN(MarginSizeY), 0},
                  {XyN(HighlightThickness), 1},
                  {XyN(TextMarginSizeX), 2},
                  {XyN(TextMarginSizeY), (uint64_t)(int64_t)-1},
                  {XyN(ResizableY), 0},
                  {XyN(FontList), _W(Xy_LabelFontList)},
                  {XyN(StringUTF8), _W(current && current->Header.Name ? current->Header.Name : "")}});
  if (view->StackNameW) {
    if (XyStd_TextWidgetTransTable)
      XyOverrideTranslations(view->StackNameW, XyStd_TextWidgetTransTable);
    XyAddCallback(view->StackNameW, XyN(ValueChangedCallback), _CB_AnimStack, window);
  }

  view->StackMenuBar = XyMenuBar_New("AnimStacksMenuBarW", matrix, 0, XyMenu_FontList);
  if (view->StackMenuBar && view->StackMenuBar->Pane) {
    XyWidget *bar = view->StackMenuBar->Pane;
    Xy_SetValuesVa(bar, XyN(MarginSizeX), 0, XyN(MarginSizeY), 0, XyN(ResizableX), 0, nullptr);
    XyWidget_Manage(bar);
    view->StackMenu = XyMenu_New(view->StackMenuBar, "", 0, 0, 0);
  }
  if (XyMenuBar *menu = view->StackMenu) {
    if (XyWidget *cascade = menu->Cascade) {
      Xy_SetValuesVa(cascade, XyN(MarginSizeX), 1, XyN(MarginRight), 3, XyN(SpacingRight), 4,
                     XyN(ShowArrow), 1, nullptr);
      // Background and active colour are the same, so the cascade does not change colour when it
      // becomes active.
      Xy_SetValuesVa(cascade, XyN(MarginSizeY), 2, XyN(MarginTop), 0, XyN(MarginBottom), 0,
                     XyN(BackgroundColorPtr), &Xy_BackgroundRGBAiColor, XyN(ActiveColorPtr),
                     &Xy_BackgroundRGBAiColor, nullptr);
      if (XyString *tip = XyString_New("Select animation stack\nMiddle button: toggle between "
                                       "two latest stacks.",
                                       XyFontDEFAULT)) {
        Xy_SetValuesVa(cascade, XyN(TipString), tip, nullptr);
        XyString_Free(tip);
      }
      XyEventHandler_Add(cascade, ButtonPressMask, 0, _EH_AnimStack, window);
    }
    // Toggles are created first, in stack order, then the separator and the button. That is the
    // order _AnimStackMenuWidgetCmp restores later.
    for (int64_t i = 0; scene && i < scene->AnimStacks_Count; i++)
      if (XyWidget *toggle = _StackToggleNew(menu, window, (intptr_t)i,
                                             scene->AnimStacks[i] == scene->CurrentAnimStack))
        _SetLabel(toggle, scene->AnimStacks[i] ? scene->AnimStacks[i]->Header.Name : nullptr);
    // These two are made even without a scene, since _UpdateView counts on exactly two children
    // that are not toggles.
    XyMenu_SeparatorNew(menu);
    XyMenu_PushButtonNew(menu, "Add new stack", 0, nullptr, nullptr, 0, _CB_AnimStackAdd, window);
  }

  view->ActiveToggleW = _NewWidget("Active", XyToggleButton_class, matrix,
                                   {{XyN(ForegroundColorPtr), _W(&Xy_ForegroundRGBAiColor)},
                                    {XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                                    {XyN(SelectColorPtr), _W(&Xy_HighlightRGBAiColor)},
                                    {XyN(ShadowThickness), 0},
                                    {XyN(HighlightThickness), 0},
                                    {XyN(MarginSizeY), 0},
                                    {XyN(MarginTop), 4},
                                    {XyN(MarginBottom), 4},
                                    {XyN(FontList), _W(Xy_LabelFontList)},
                                    {XyN(Set), current && current->Active ? 1u : 0u},
                                    {XyN(ResizableX), 0},
                                    {XyN(AlignmentX), 0},
                                    {XyN(TipString8), _W("Enable / disable this AnimationStack.")}});
  if (view->ActiveToggleW)
    XyAddCallback(view->ActiveToggleW, XyN(ValueChangedCallback), _CB_AnimStack, window);
}

} // namespace y3d_animation

// A nonzero rebuild also adds, sorts and hides toggles; 0 refreshes only labels, set states and
// name fields. Without a scene the stack count is taken as 0, so a rebuild hides all the toggles.
// Views that have no stack menu are skipped.
void Y3dWindows_AnimationStackSelectorUpdate(uint8_t rebuild)
{
  Y3dScene *scene = Y3d_Scene;
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++) {
    Y3dPanel *panel = Y3dp_Panels[p];
    for (int64_t i = 0; panel && i < panel->Windows_Count; i++) {
      Y3dWindow *window = (Y3dWindow *)panel->Windows[i];
      if (Y3dAnimationView *view = y3d_animation::_AnimationViewOf(window))
        if (view->StackMenu)
          y3d_animation::_UpdateView(window, view, scene, rebuild != 0);
    }
  }
}
