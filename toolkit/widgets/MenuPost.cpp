// A posted menu: which panes are on the screen, which item is armed, how
// the pointer and the keyboard move through the menus, when an item is
// activated and how posting ends. The top-level cascade button of a posted
// tree (or its pop-up pane) holds the pointer and keyboard grabs, so every
// event reaches the menu actions wherever the pointer is.
#include <stdio.h>

#include <vector>

#include "xy/Menu.h"
#include "../Private.h"

// Pointer and key actions find the tree of the event widget through _NodeOf and change the shared
// XyMenuBarState: a press arms or opens, a drag follows the pointer, and a release activates or
// hands over to the keyboard. Posted[i] is the menu opened by the button in Highlighted[i], and an
// item in the pane of Posted[i] belongs to level i + 1. _PostMenu starts a tree, _OpenSubMenu
// appends a level, and _UnpostMenu cuts the list at a node. An item is activated only after
// _UnpostAll has taken the menus down. _XyMenu_ForgetTree has to run before a tree's state goes
// away, because the statics here keep pointers to it.
uint32_t _XyMenu_MappingDelayTimer = 0;

namespace {

// At most one tree is active: posted by the user last.
XyMenuBarState *_active = nullptr;
// The node _PostMenu posted last. Unposting does not clear it or _active, so both may name a tree
// with nothing on the screen; _PostMenu replaces them and _XyMenu_ForgetTree clears them.
XyMenuBar *_activeMenu = nullptr;

// The cascade button and level the pending mapping delay was started for.
struct {
  // Null once the timer has fired, while the level and the state stay until _RemoveDelay or the
  // next drag onto a cascade button.
  XyWidget *Button;
  int32_t Level;
  XyMenuBarState *State;
} _delay = {};

constexpr uint32_t kPress = XYMENU_GRAB_PRESS, kRelease = XYMENU_GRAB_RELEASE,
                   kEnter = XYMENU_GRAB_ENTER, kLeave = XYMENU_GRAB_LEAVE,
                   kMotion = XYMENU_GRAB_MOTION, kButton1Motion = XYMENU_GRAB_BUTTON1_MOTION,
                   kButton2Motion = XYMENU_GRAB_BUTTON2_MOTION,
                   kButton3Motion = XYMENU_GRAB_BUTTON3_MOTION;
constexpr uint32_t kMotionNotify = 6;
// One of these bits in the motion state is enough; _ButtonMotion ignores motion that carries none
// of them.
constexpr uint32_t kButtonsHeld = 0x100 | 0x200 | 0x400;

// The answers of _PointerLocation. The two Sub values mean the pointer is in the strip at the
// right edge of a push or toggle button, which arms and activates differently from the rest of the
// button.
enum {
  kOutside = 0, kInBar = 1, kOwnButton = 2, kOtherButton = 3, kInPane = 4, kCascade = 5,
  kPush = 6, kPushSub = 7, kToggle = 8, kToggleSub = 9
};

bool _Exactly(XyWidget *w, XyWidgetClassRec *cls)
{
  // Compares the class itself, so a widget of a subclass does not pass. Null gives false, which
  // lets callers test an item they did not find.
  return w && _XyClassOf(w) == cls;
}

bool _IsPush(XyWidget *w)
{
  return _Exactly(w, XyPushButton_class);
}

bool _IsToggle(XyWidget *w)
{
  return _Exactly(w, XyToggleButton_class);
}

bool _IsCascade(XyWidget *w)
{
  return _Exactly(w, XyCascadeButton_class);
}

bool _IsItem(XyWidget *w)
{
  return _XyMenu_IsItem(w);
}

// The node a pop-up pane or a cascade button keeps in UserData0. A widget
// that outlived its tree may hold an address that a node of a newer tree
// now has: the node counts only when it names the widget back.
XyMenuBar *_NodeOf(XyWidget *w)
{
  XyMenuBar *node = nullptr;
  if (_XyMenu_Part(w))
    node = (XyMenuBar *)((XyMenuWidget *)w)->Manager.Base.UserData0;
  else if (_XyCascadeButton_Part(w))
    node = (XyMenuBar *)((XyCascadeButtonWidget *)w)->Primitive.Base.UserData0;
  // Liveness is tested on the address before the node is read, since the widget may hold the
  // address of a node that is gone.
  if (!_XyMenuBar_IsLive(node) || !node->State)
    return nullptr;
  // A node with a cascade button answers only to that button, not to its pane; a pane finds its
  // node only in a pop-up tree, where Cascade is null.
  return node->Cascade == w || (!node->Cascade && node->Pane == w) ? node : nullptr;
}

XyWidget *_Highlighted(XyMenuBarState *s, int32_t level)
{
  return level >= 0 && level < XYMENU_MAX_POSTED ? s->Highlighted[level] : nullptr;
}

// Entries past the last are not recorded.
void _SetHighlighted(XyMenuBarState *s, int32_t level, XyWidget *w)
{
  if (level >= 0 && level < XYMENU_MAX_POSTED)
    s->Highlighted[level] = w;
}

// Looks only at the first PostedCount entries; unposting lowers the count and leaves the old
// pointers behind it.
bool _Posted(XyMenuBarState *s, XyMenuBar *node)
{
  for (uint32_t i = 0; i < s->PostedCount; i++)
    if (s->Posted[i] == node)
      return true;
  return false;
}

void _Disarm(XyMenuBarState *s)
{
  if (s->ArmedPushButton)
    XyPushButton_Disarm(s->ArmedPushButton);
  if (s->ArmedToggleButton)
    XyToggleButton_Disarm(s->ArmedToggleButton);
  s->ArmedPushButton = s->ArmedToggleButton = nullptr;
}

void _DisarmPush(XyMenuBarState *s)
{
  if (s->ArmedPushButton)
    XyPushButton_Disarm(s->ArmedPushButton);
  s->ArmedPushButton = nullptr;
}

void _DisarmToggle(XyMenuBarState *s)
{
  if (s->ArmedToggleButton)
    XyToggleButton_Disarm(s->ArmedToggleButton);
  s->ArmedToggleButton = nullptr;
}

void _RemoveDelay()
{
  if (_XyMenu_MappingDelayTimer)
    XyTimer_Remove(_XyMenu_MappingDelayTimer);
  _XyMenu_MappingDelayTimer = 0;
  // Clears the record as well as the timer, so a caller that starts a new delay has to fill _delay
  // after this call.
  _delay = {};
}

void _Ungrab(XyWidget *w)
{
  _XyMenu_Ungrab(w);
}

// Takes down the node and every menu opened below it, then disarms. With `release` false the grabs
// stay, as needed when only a sub-menu closes or another menu is about to take over. For a node
// that is not posted the loop is skipped, but the disarming and the steps for an empty list still
// happen.
void _UnpostMenu(XyMenuBar *node, XyMenuBarState *s, bool release)
{
  uint32_t i = 0;
  while (i < s->PostedCount && s->Posted[i] != node)
    i++;
  if (i < s->PostedCount) {
    const uint32_t count = s->PostedCount;
    // The list is cut at the node. With three menus posted and the node at index 1, the count
    // becomes 1 and entries 1 and 2 are taken down below.
    s->PostedCount = i;
    for (uint32_t j = i; j < count; j++) {
      XyMenuBar *m = s->Posted[j];
      if (XyCascadeButtonPart *b = _XyCascadeButton_Part(m->Cascade)) {
        b->Posted = 0;
        // Only a button in the bar loses its highlight here. The button of a sub-menu keeps it, so
        // _TraverseLeft can return to it as the current item; _CloseCascade is for callers that
        // want it gone as well.
        if (m->Parent == s->Root)
          XyCascadeButton_Highlight(m->Cascade, 0);
      }
      // The highlighted button inside the pane of Posted[j] is at level j + 1. Its entry in
      // Highlighted is not cleared here, so callers that keep the tree posted clear it themselves.
      if (XyWidget *h = _Highlighted(s, (int32_t)j + 1))
        XyCascadeButton_Highlight(h, 0);
      if (!m->Pane)
        continue;
      _XyPopDownMenuPane(m->Pane);
      if (m->Pane->Parent)
        _XyX_UnmapWindow(m->Pane->Parent);
      if (XyMenuPart *pane = _XyMenu_Part(m->Pane)) {
        if (_IsCascade(pane->LastActive))
          XyCascadeButton_Highlight(pane->LastActive, 0);
        // Unposting forgets the last active item, which is why _Bookkeeping has to run after the
        // menus are down.
        pane->LastActive = nullptr;
      }
    }
  }
  _Disarm(s);
  // A pending mapping delay whose pane went goes too.
  if (_delay.State == s && (int32_t)s->PostedCount < _delay.Level)
    _RemoveDelay();
  // Nothing is left on the screen, so the tree becomes idle and the next press or release on its
  // top widget posts it again.
  if (s->PostedCount == 0) {
    s->Active = s->Keyboard = 0;
    if (release)
      _Ungrab(node->Cascade ? node->Cascade : node->Pane);
  }
}

void _UnpostAll(XyMenuBarState *s)
{
  // A top-level button without a menu is active with an empty list. This function leaves such a
  // tree alone; _Close and the release on the button itself end it.
  if (s->PostedCount == 0)
    return;
  // Unposting the first entry takes all deeper ones with it, and only this entry's widget holds
  // the grabs.
  XyMenuBar *first = s->Posted[0];
  _UnpostMenu(first, s, true);
  if (first->Cascade)
    XyCascadeButton_Highlight(first->Cascade, 0);
}

// Ends a posted tree: its menus unposted, the grabs released and the
// top-level button's highlight taken, also when that button has no menu.
void _Close(XyMenuBarState *s)
{
  XyWidget *c = s->Highlighted[0];
  if (s->PostedCount > 0) {
    _UnpostAll(s);
  } else {
    s->Active = s->Keyboard = 0;
    _Ungrab(c);
  }
  if (c)
    XyCascadeButton_Highlight(c, 0);
}

// Unposts the menu of a highlighted cascade button and takes its highlight.
void _CloseCascade(XyMenuBarState *s, XyWidget *cascade)
{
  if (XyMenuBar *node = _XyMenuBar_FindNode(s, cascade))
    _UnpostMenu(node, s, false);
  XyCascadeButton_Highlight(cascade, 0);
}

void _Grab(XyWidget *w, uint32_t mask)
{
  _XyMenu_Grab(w, mask);
}

// Makes the node the start of a fresh posted list, after taking down another active tree or
// another menu of the same bar. Neither takedown releases the grabs, as the new top widget grabs
// them below.
void _PostMenu(XyMenuBar *node)
{
  XyMenuBarState *s = node->State;
  XyCascadeButtonPart *b = _XyCascadeButton_Part(node->Cascade);
  // The menu is already up; posting it again would wipe the armed item and the highlighted
  // entries.
  if (node->Pane && b && b->Posted)
    return;
  if (_active && _active != s) {
    if (_activeMenu) {
      _UnpostMenu(_activeMenu, _active, false);
      if (_activeMenu->Cascade)
        XyCascadeButton_Highlight(_activeMenu->Cascade, 0);
    }
    _active->Active = _active->Keyboard = 0;
  }
  _active = s;
  _activeMenu = node;
  XyWidget *top = s->Highlighted[0];
  if (top && top != node->Cascade) {
    if (XyMenuBar *other = _XyMenuBar_FindNode(s, top))
      _UnpostMenu(other, s, false);
    XyCascadeButton_Highlight(top, 0);
  }
  // Has to follow the unposting above: when that empties the list of this same tree, it sets
  // Active back to 0.
  s->Active = 1;
  // Posting leaves the keyboard actions off, so callers that want them on call _StartTraversal
  // afterwards.
  s->Keyboard = 0;
  if (node->Pane) {
    if (node->Cascade) {
      XyCascadeButton_Highlight(node->Cascade, 1);
      _XyPopUpMenuPane(node->Pane, node->Cascade, 0, 0);
      _Grab(node->Cascade, kPress | kRelease | kEnter | kLeave | kMotion | kButton1Motion);
      b->Posted = 1;
    } else {
      // A pop-up pane is only grabbed here. XyMenu_PopUp has already put it on the screen, since
      // only that function knows the position.
      _Grab(node->Pane, kPress | kRelease | kEnter | kLeave | kButton1Motion | kButton3Motion);
    }
    s->PostedCount = 1;
    s->Posted[0] = node;
  } else if (node->Cascade) {
    XyCascadeButton_Highlight(node->Cascade, 1);
    _Grab(node->Cascade,
          kPress | kRelease | kEnter | kLeave | kButton1Motion | kButton2Motion | kButton3Motion);
    // The tree is active although no menu is posted. _DoSelect reads this combination on release
    // as a plain button to be activated.
    s->PostedCount = 0;
  }
  s->ArmedPushButton = s->ArmedToggleButton = nullptr;
  for (XyWidget *&h : s->Highlighted)
    h = nullptr;
  // Null for a pop-up tree, which has no top-level button.
  s->Highlighted[0] = node->Cascade;
  s->Level = 0;
}

// Opens the sub-menu of a cascade button; no deeper than the posted list.
void _OpenSubMenu(XyMenuBarState *s, XyWidget *cascade)
{
  XyMenuBar *node = _XyMenuBar_FindNode(s, cascade);
  if (!node || !node->Pane || !node->Pane->Parent || _Posted(s, node) ||
      s->PostedCount >= XYMENU_MAX_POSTED)
    return;
  _XyPopUpMenuPane(node->Pane, cascade, 0, 0);
  if (XyCascadeButtonPart *b = _XyCascadeButton_Part(cascade))
    b->Posted = 1;
  // The entry is appended, so a button at level n gets Posted[n] only if nothing else is open from
  // that level. Callers close the menu of another button at the level first.
  s->Posted[s->PostedCount++] = node;
}

// Turns the keyboard actions on and makes an item of the button's menu current: the last active
// one if it is still managed, otherwise the first item. `level` is that of the button, so Level
// ends one higher. A pane without items still gets the new level, with nothing armed.
void _StartTraversal(XyWidget *cascade, XyMenuBarState *s, int32_t level)
{
  XyMenuBar *node = _XyMenuBar_FindNode(s, cascade);
  if (!node)
    return;
  // Set before the pane is looked at, so the keys also work from a bar button that has no menu and
  // can move on to its neighbours.
  s->Keyboard = 1;
  XyMenuPart *pane = _XyMenu_Part(node->Pane);
  if (!pane)
    return;
  XyManagerPart *m = &((XyMenuWidget *)node->Pane)->Manager;
  XyWidget *item = nullptr;
  if (pane->LastActive && _IsItem(pane->LastActive))
    for (int64_t i = 0; i < m->ManagedChildren_Count && !item; i++)
      if (m->ManagedChildren[i] == pane->LastActive)
        item = pane->LastActive;
  for (int64_t i = 0; i < m->ManagedChildren_Count && !item; i++)
    if (_IsItem(m->ManagedChildren[i]))
      item = m->ManagedChildren[i];
  if (_IsPush(item)) {
    XyPushButton_Arm(item);
    // The pointer is recorded because _Disarm and _KeyActivate find the armed item only through
    // the state.
    s->ArmedPushButton = item;
  } else if (_IsToggle(item)) {
    XyToggleButton_Arm(item);
    s->ArmedToggleButton = item;
  } else if (item) {
    XyCascadeButton_Highlight(item, 1);
    _SetHighlighted(s, level + 1, item);
  }
  s->Level = level + 1;
}

// The rightmost strip of a push or toggle button as wide as its sub-button.
int32_t _SubButtonWidth(XyWidget *w)
{
  if (_IsPush(w))
    return ((XyPushButtonWidget *)w)->PushButton.OptionsWidth;
  if (_IsToggle(w))
    return ((XyToggleButtonWidget *)w)->Toggle.SubButtonWidth;
  return 0;
}

bool _On(XyWidget *w, int32_t px, int32_t py, int32_t *inX = nullptr)
{
  return _XyMenu_On(w, px, py, inX);
}

// Asks for the current pointer position instead of using the event's, because the grab widget gets
// events for the whole tree. The level is 0 in the bar, i + 1 in the pane of Posted[i] and -1
// outside. That number is also the item's index in Highlighted, and the index in Posted for a menu
// it opens.
int _PointerLocation(XyMenuBar *node, XyWidget **item, int32_t *level)
{
  XyMenuBarState *s = node->State;
  *item = nullptr;
  *level = -1;
  XyWidget *probe = node->Cascade ? node->Cascade : node->Pane;
  int32_t px, py;
  if (!probe || !_XyMenu_PointerRoot(probe, &px, &py))
    return kOutside;
  XyWidget *bar = s->Root->Pane;
  // A pop-up tree has no button in the bar, so the bar is not searched for it.
  if (node->Cascade && _On(bar, px, py)) {
    *level = 0;
    if (_On(node->Cascade, px, py)) {
      *item = node->Cascade;
      return kOwnButton;
    }
    for (XyMenuBar *m = s->FirstTopLevel; m; m = m->Next)
      if (m->Cascade && _On(m->Cascade, px, py)) {
        *item = m->Cascade;
        return kOtherButton;
      }
    return kInBar;
  }
  for (uint32_t i = 0; i < s->PostedCount; i++) {
    XyWidget *pane = s->Posted[i]->Pane;
    if (!pane || !_On(pane, px, py))
      continue;
    *level = (int32_t)i + 1;
    XyManagerPart *m = &((XyMenuWidget *)pane)->Manager;
    for (int64_t c = 0; c < m->ManagedChildren_Count; c++) {
      XyWidget *child = m->ManagedChildren[c];
      int32_t x;
      if (!_On(child, px, py, &x))
        continue;
      *item = child;
      // Children that are not items are passed over, so the pointer on one of them ends as
      // kInPane.
      if (!_IsItem(child))
        continue;
      // For a button 120 wide with a sub-button of 20, an x of 101 or more is in the strip and 100
      // is not. The width is tested again below so that a button without a sub-button never
      // reports one.
      const bool sub = x > (int32_t)child->Width - _SubButtonWidth(child);
      if (_IsPush(child))
        return sub && _SubButtonWidth(child) > 0 ? kPushSub : kPush;
      if (_IsToggle(child))
        return sub && _SubButtonWidth(child) > 0 ? kToggleSub : kToggle;
      return kCascade;
    }
    return kInPane;
  }
  return kOutside;
}

// Follows the cascade buttons down through their sub-menus. The depth limit ends the walk even if
// the menus refer to each other in a circle.
void _ClearLastActiveMenuButton(XyWidget *pane, int depth)
{
  XyMenuPart *menu = _XyMenu_Part(pane);
  if (!menu || depth > XYMENU_MAX_POSTED)
    return;
  menu->LastActive = nullptr;
  XyCompositePart *children = _XyChildrenOf(pane);
  for (int64_t i = 0; i < children->NumChildren; i++)
    if (XyCascadeButtonPart *b = _XyCascadeButton_Part(children->Children[i]))
      _ClearLastActiveMenuButton(b->SubMenuId, depth + 1);
}

// Clears every pane's last active item; the item becomes its own pane's.
void _Bookkeeping(XyMenuBarState *s, XyWidget *item)
{
  _ClearLastActiveMenuButton(s->Root->Pane, 0);
  for (XyMenuBar *m = s->FirstTopLevel; m; m = m->Next)
    _ClearLastActiveMenuButton(m->Pane, 0);
  if (XyMenuPart *pane = _XyMenu_Part(item->Parent))
    pane->LastActive = item;
}

void _Activate(XyWidget *item, int32_t reason, XyEvent *event)
{
  _XyMenu_ActivateItem(item, reason, event);
}

// Keeps the radio rule after a flip: a toggle turned on turns its set siblings off, and one turned
// off is set again when the pane demands one. Panes without radio behavior are left as they are.
void _ToggleBCheckRadio(XyWidget *toggle)
{
  XyWidget *pane = toggle->Parent;
  XyMenuPart *menu = _XyMenu_Part(pane);
  if (!menu || !menu->RadioBehavior)
    return;
  XyManagerPart *m = &((XyMenuWidget *)pane)->Manager;
  if (m->ManagedChildren_Count == 0)
    return;
  if (XyToggleButton_GetState(toggle)) {
    XyCompositePart *children = _XyChildrenOf(pane);
    for (int64_t i = 0; i < children->NumChildren; i++) {
      XyWidget *other = children->Children[i];
      if (other != toggle && _IsToggle(other) && XyToggleButton_GetState(other))
        XyToggleButton_SetState(other, 0, 0);
    }
  } else if (menu->RadioAlwaysOne) {
    // When the user picks the one toggle that is on, _Flip clears it and this line sets it back,
    // so the pane is not left without a choice.
    XyToggleButton_SetState(toggle, 1, 0);
  }
}

void _Flip(XyWidget *toggle)
{
  XyToggleButton_SetState(toggle, !XyToggleButton_GetState(toggle), 1);
  _ToggleBCheckRadio(toggle);
}

// Unposts everything, shows it on the server, then activates the item.
void _Choose(XyMenuBarState *s, XyWidget *item, int32_t reason, XyEvent *event, bool flip)
{
  // The menus and grabs go first, so the callbacks of the item do not run while the tree still
  // holds the pointer and keyboard.
  _UnpostAll(s);
  _XyX_Sync(item);
  if (flip)
    _Flip(item);
  else
    _Activate(item, reason, event);
  // Runs after the unposting, which would otherwise clear the mark again. The item then stays its
  // pane's last active one, and _StartTraversal begins there at the next posting.
  _Bookkeeping(s, item);
}

// The highlighted cascade of the level when it lies in the item's pane:
// its menu unposted, its highlight and entry cleared.
void _CloseSiblingCascade(XyMenuBarState *s, int32_t level, XyWidget *item)
{
  XyWidget *h = _Highlighted(s, level);
  if (h && h->Parent == item->Parent) {
    _CloseCascade(s, h);
    _SetHighlighted(s, level, nullptr);
  }
}

// The widget's node when its tree is posted; a press or release on an idle
// tree's widget posts the node instead, and null is returned.
XyMenuBar *_PostedNode(XyWidget *w)
{
  XyMenuBar *node = _NodeOf(w);
  if (node && !node->State->Active) {
    _PostMenu(node);
    return nullptr;
  }
  return node;
}

// A selection on the widget's posted tree: its node, and where the pointer
// is (the item and level under it); no node, posting it, for an idle tree.
struct _Selection {
  // The order of the fields matters, as callers unpack them by position.
  XyMenuBar *Node;
  XyWidget *Item;
  int32_t Level;
  int Where;
};

_Selection _SelectionAt(XyWidget *w)
{
  _Selection at{_PostedNode(w), nullptr, 0, 0};
  if (at.Node)
    at.Where = _PointerLocation(at.Node, &at.Item, &at.Level);
  return at;
}

// Handles a press: it arms or opens what is under the pointer but activates nothing, which is left
// to _DoSelect. The press that posts an idle tree does no more than that.
void _MenuBarSelect(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  auto [node, item, n, where] = _SelectionAt(w);
  if (!node)
    return;
  XyMenuBarState *s = node->State;
  switch (where) {
  case kOutside:
  case kInBar:
    _UnpostAll(s);
    break;
  case kOwnButton:
    // Here n is 0, so this is the open button in the first menu. Its sub-menus close while the top
    // menu stays posted.
    if (XyWidget *h = _Highlighted(s, n + 1)) {
      _CloseCascade(s, h);
      _SetHighlighted(s, n + 1, nullptr);
    }
    _Disarm(s);
    s->Keyboard = 0;
    break;
  case kOtherButton:
    if (XyMenuBar *other = _NodeOf(item))
      _PostMenu(other);
    break;
  case kCascade:
    _Disarm(s);
    if (item == _Highlighted(s, n)) {
      // The button's own menu is Posted[n] and stays. With n = 1, only Posted[2] and what hangs
      // below it close.
      if ((int32_t)s->PostedCount > n + 1) {
        XyMenuBar *deeper = s->Posted[n + 1];
        _UnpostMenu(deeper, s, false);
        if (deeper->Cascade)
          XyCascadeButton_Highlight(deeper->Cascade, 0);
      }
    } else {
      if (XyWidget *old = _Highlighted(s, n))
        _CloseCascade(s, old);
      _SetHighlighted(s, n, item);
      XyCascadeButton_Highlight(item, 1);
    }
    _OpenSubMenu(s, item);
    break;
  case kPush:
  case kPushSub: {
    const bool sub = where == kPushSub;
    // A sub-menu opened from a neighbour in the same pane closes, since the pointer has moved to
    // another item.
    _CloseSiblingCascade(s, n, item);
    _DisarmToggle(s);
    if (item != s->ArmedPushButton) {
      _DisarmPush(s);
      sub ? XyPushButton_ArmSubButton(item) : XyPushButton_Arm(item);
      s->ArmedPushButton = item;
    }
    break;
  }
  case kToggle:
  case kToggleSub: {
    const bool sub = where == kToggleSub;
    printf("%s() %s:%d %s\n", "_MenuBarSelect", "MenuPost", __LINE__, sub ? "SUBTOGGLE" : "TOGGLE");
    fflush(stdout);
    _CloseSiblingCascade(s, n, item);
    _DisarmPush(s);
    if (sub) {
      _DisarmToggle(s);
      XyToggleButton_ArmSubButton(item);
    } else if (item != s->ArmedToggleButton) {
      _DisarmToggle(s);
      XyToggleButton_Arm(item);
    }
    s->ArmedToggleButton = item;
    break;
  }
  default:
    break;
  }
}

// Handles a release. On an item it ends the posting and activates; on a button with a menu it
// keeps the tree posted and gives it to the keyboard.
void _DoSelect(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  auto [node, item, n, where] = _SelectionAt(w);
  if (!node)
    return;
  XyMenuBarState *s = node->State;
  switch (where) {
  case kOutside:
    if (s->FirstTopLevel && s->FirstTopLevel->Cascade)
      _Close(s);
    else
      _UnpostAll(s);
    break;
  case kOwnButton:
    // The top-level button has a menu, so a click leaves it open. With nothing posted the button
    // has no menu and is itself what the user chose.
    if (s->PostedCount > 0) {
      if (XyWidget *h = _Highlighted(s, 1)) {
        _CloseCascade(s, h);
        _SetHighlighted(s, 1, nullptr);
      }
      _StartTraversal(w, s, 0);
    } else {
      s->Active = s->Keyboard = 0;
      _Ungrab(item);
      XyCascadeButton_Highlight(item, 0);
      _Activate(item, XYCR_ACTIVATE, event);
    }
    break;
  case kOtherButton:
    // The keyboard takes over in the menu just posted.
    if (XyMenuBar *other = _NodeOf(item)) {
      _PostMenu(other);
      _StartTraversal(item, s, 0);
    }
    break;
  case kCascade:
    if (_XyCascadeButton_Part(item)->SubMenuId) {
      XyWidget *old = _Highlighted(s, n);
      // When the button is already the highlighted one its menu stays up, and _OpenSubMenu below
      // finds it posted and does nothing.
      if (old && old != item)
        _CloseCascade(s, old);
      XyCascadeButton_Highlight(item, 1);
      _SetHighlighted(s, n, item);
      _OpenSubMenu(s, item);
      _StartTraversal(item, s, n);
    } else {
      _UnpostAll(s);
      s->Active = s->Keyboard = 0;
      _Ungrab(w);
      _Activate(item, XYCR_ACTIVATE, event);
    }
    break;
  case kPush:
    _Choose(s, item, XYCR_ACTIVATE, event, false);
    break;
  case kPushSub:
  case kToggleSub:
    _Choose(s, item, XYCR_ACTIVATE_OPTIONS, event, false);
    break;
  case kToggle:
    _Choose(s, item, XYCR_ACTIVATE, event, true);
    break;
  default:
    break;
  }
}

void _TH_MappingDelay(void *closure, uint32_t *, int32_t, XyTimer *)
{
  auto *s = (XyMenuBarState *)closure;
  // The pointer may have moved on while the timer ran, so the sub-menu opens only if its button is
  // still the highlighted one at its level.
  if (_delay.State == s && _delay.Button && _Highlighted(s, _delay.Level) == _delay.Button)
    _OpenSubMenu(s, _delay.Button);
  _delay.Button = nullptr;
}

// Follows a drag with a button held. Unlike a press or release it does not post an idle tree,
// because it takes the node directly from _NodeOf.
void _ButtonMotion(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  XyMenuBar *node = _NodeOf(w);
  if (!node || !event || event->Type != kMotionNotify || !(event->Motion.State & kButtonsHeld))
    return;
  XyMenuBarState *s = node->State;
  XyWidget *item;
  int32_t n;
  const int where = _PointerLocation(node, &item, &n);
  switch (where) {
  case kOutside:
  case kInBar:
  case kInPane:
    _Disarm(s);
    break;
  case kOtherButton:
    if (XyMenuBar *other = _NodeOf(item))
      _PostMenu(other);
    break;
  case kCascade: {
    _Disarm(s);
    // Further motion inside the same button leaves the pending delay running instead of starting
    // it anew.
    if (item == _Highlighted(s, n))
      break;
    XyWidget *old = _Highlighted(s, n);
    if (old && old->Parent == item->Parent)
      _CloseCascade(s, old);
    XyCascadeButton_Highlight(item, 1);
    _SetHighlighted(s, n, item);
    // Only one delay can be pending, so the one for the previous button goes before this one is
    // recorded.
    _RemoveDelay();
    _delay = {item, n, s};
    const int32_t delay = _XyCascadeButton_Part(item)->MappingDelay;
    if (delay > 0)
      _XyMenu_MappingDelayTimer =
          XyTimeOut_Add(delay, _TH_MappingDelay, s);
    break;
  }
  case kPush:
  case kPushSub:
  case kToggle:
  case kToggleSub: {
    const bool push = where == kPush || where == kPushSub;
    const bool sub = where == kPushSub || where == kToggleSub;
    push ? _DisarmToggle(s) : _DisarmPush(s);
    _CloseSiblingCascade(s, n, item);
    // A reference to the field in the state. The disarming below sets that field to null, so it is
    // assigned only after the new item is armed.
    XyWidget *&armed = push ? s->ArmedPushButton : s->ArmedToggleButton;
    // Nothing changes while the pointer stays in the same part of the same button. Crossing
    // between the main part and the sub-button strip arms the button again in its other form.
    if (item == armed && (s->SubButton != 0) == sub)
      break;
    s->SubButton = sub;
    push ? _DisarmPush(s) : _DisarmToggle(s);
    if (push)
      sub ? XyPushButton_ArmSubButton(item) : XyPushButton_Arm(item);
    else
      sub ? XyToggleButton_ArmSubButton(item) : XyToggleButton_Arm(item);
    armed = item;
    break;
  }
  default:
    break;
  }
}

// Null unless _StartTraversal has turned the keyboard on, so the key actions do nothing on an idle
// tree or while a menu is only held open by the pointer.
XyMenuBarState *_KeyboardState(XyWidget *w)
{
  XyMenuBar *node = _NodeOf(w);
  return node && node->State->Keyboard ? node->State : nullptr;
}

void _CleanupMenu(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  if (XyMenuBarState *s = _KeyboardState(w))
    _UnpostAll(s);
}

// Among the widgets of the list that pass the test, the one `step` places
// from the current one, wrapping; null when the current one does not pass
// or is the only one.
XyWidget *_Neighbour(XyWidget *const *list, int64_t count, bool (*test)(XyWidget *),
                     XyWidget *current, int step)
{
  std::vector<XyWidget *> passing;
  int64_t at = -1;
  for (int64_t i = 0; i < count; i++)
    if (test(list[i])) {
      if (list[i] == current)
        at = (int64_t)passing.size();
      passing.push_back(list[i]);
    }
  if (at < 0 || passing.size() < 2)
    return nullptr;
  const int64_t n = (int64_t)passing.size();
  // Adding n keeps the sum from going negative: from index 0 of 3, a step of -1 gives (0 - 1 + 3)
  // % 3 = 2, the last one. This holds for steps no further back than -n.
  return passing[(size_t)((at + step + n) % n)];
}

// Left or right along the bar: the cascade button before or after the
// event widget among its parent's, wrapping.
void _MoveAlongBar(XyWidget *w, XyMenuBarState *s, int step)
{
  XyWidget *parent = w->Parent;
  if (!_XyMenu_Part(parent))
    return;
  XyManagerPart *m = &((XyMenuWidget *)parent)->Manager;
  XyWidget *chosen = _Neighbour(m->ManagedChildren, m->ManagedChildren_Count, _IsCascade, w, step);
  if (XyMenuBar *node = _NodeOf(chosen)) {
    _PostMenu(node);
    // Has to come after _PostMenu, which switches the keyboard off and sets the level to 0.
    _StartTraversal(chosen, s, 0);
  }
}

void _TraverseLeft(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  XyMenuBarState *s = _KeyboardState(w);
  if (!s)
    return;
  const int32_t L = s->Level;
  XyWidget *parentCascade = _Highlighted(s, L - 1);
  // Inside a sub-menu, left closes just that menu. At level 2, Posted[1] goes and Level becomes 1,
  // with the button that opened it still highlighted as the current item. At level 1 the move is
  // along the bar instead.
  if (L > 1 && parentCascade) {
    if (XyMenuBar *node = _XyMenuBar_FindNode(s, parentCascade))
      _UnpostMenu(node, s, false);
    _SetHighlighted(s, L, nullptr);
    s->Level = L - 1;
    s->ArmedPushButton = s->ArmedToggleButton = nullptr;
    return;
  }
  _MoveAlongBar(w, s, -1);
}

void _TraverseRight(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  XyMenuBarState *s = _KeyboardState(w);
  if (!s)
    return;
  XyWidget *h = _Highlighted(s, s->Level);
  // Right on a button with a sub-menu opens it and steps in; on other items it moves to the next
  // menu of the bar.
  if (h && _XyCascadeButton_Part(h)->SubMenuId) {
    _OpenSubMenu(s, h);
    _StartTraversal(h, s, s->Level);
    return;
  }
  _MoveAlongBar(w, s, 1);
}

// Makes the item current and takes the mark from the one before. A cascade button is only
// highlighted, its menu staying closed until right or activate, and an item that is neither
// cascade nor push button is treated as a toggle.
void _TraverseToButton(XyWidget *item, XyMenuBarState *s, int32_t level)
{
  if (_IsCascade(item)) {
    _Disarm(s);
    XyWidget *old = _Highlighted(s, level);
    if (old && old->Parent == item->Parent)
      XyCascadeButton_Highlight(old, 0);
    XyCascadeButton_Highlight(item, 1);
    _SetHighlighted(s, level, item);
    return;
  }
  const bool push = _IsPush(item);
  push ? _DisarmToggle(s) : _DisarmPush(s);
  XyWidget *h = _Highlighted(s, level);
  if (h && h->Parent == item->Parent) {
    XyCascadeButton_Highlight(h, 0);
    _SetHighlighted(s, level, nullptr);
  }
  if (push) {
    _DisarmPush(s);
    XyPushButton_Arm(item);
    s->ArmedPushButton = item;
  } else {
    _DisarmToggle(s);
    XyToggleButton_Arm(item);
    s->ArmedToggleButton = item;
  }
}

void _TraverseUpDown(XyWidget *w, int step)
{
  XyMenuBarState *s = _KeyboardState(w);
  // Level L stands for the pane of Posted[L - 1], so it has to lie between 1 and the number of
  // posted menus before it is used as an index.
  if (!s || s->Level < 1 || (uint32_t)s->Level > s->PostedCount)
    return;
  const int32_t L = s->Level;
  XyWidget *pane = s->Posted[L - 1]->Pane;
  if (!_XyMenu_Part(pane))
    return;
  // At most one kind of item is current: _TraverseToButton disarms the others when it moves, so
  // the highlighted button counts only when nothing is armed.
  XyWidget *current = s->ArmedPushButton   ? s->ArmedPushButton
                      : s->ArmedToggleButton ? s->ArmedToggleButton
                                             : _Highlighted(s, L);
  if (!current)
    return;
  XyCompositePart *children = _XyChildrenOf(pane);
  if (XyWidget *chosen = _Neighbour(children->Children, children->NumChildren, _IsItem, current, step))
    _TraverseToButton(chosen, s, L);
}

void _TraverseUp(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  _TraverseUpDown(w, -1);
}

void _TraverseDown(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  _TraverseUpDown(w, 1);
}

void _KeyActivate(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  XyMenuBarState *s = _KeyboardState(w);
  if (!s)
    return;
  // The item is taken into a local first, because _UnpostAll disarms it and clears the field.
  if (XyWidget *push = s->ArmedPushButton) {
    _UnpostAll(s);
    _Activate(push, XYCR_ACTIVATE, event);
    _Bookkeeping(s, push);
  } else if (XyWidget *toggle = s->ArmedToggleButton) {
    _Choose(s, toggle, XYCR_ACTIVATE, event, true);
  } else if (XyWidget *cascade = _Highlighted(s, s->Level)) {
    if (_XyCascadeButton_Part(cascade)->SubMenuId) {
      _OpenSubMenu(s, cascade);
      _StartTraversal(cascade, s, s->Level);
    } else {
      _UnpostAll(s);
      _XyX_Sync(cascade);
      s->Active = s->Keyboard = 0;
      XyCascadeButton_Highlight(cascade, 0);
      _Activate(cascade, XYCR_ACTIVATE, event);
    }
  }
}

} // namespace

// The size is part of the declaration: an extra entry does not compile without changing it, and a
// missing one would leave a null name and function at the end.
XyAction _XyMenu_Actions[9] = {
  {"Ym_CleanupMenu", _CleanupMenu},     {"Ym_MenuBarSelect", _MenuBarSelect},
  {"Ym_DoSelect", _DoSelect},           {"Ym_TraverseLeft", _TraverseLeft},
  {"Ym_TraverseRight", _TraverseRight}, {"Ym_TraverseUp", _TraverseUp},
  {"Ym_TraverseDown", _TraverseDown},   {"Ym_Activate", _KeyActivate},
  {"Ym_ButtonMotion", _ButtonMotion},
};

void XyMenu_PopUp(XyMenuBar *root, int32_t x, int32_t y)
{
  if (!root || !root->State || !root->Pane)
    return;
  // The pane goes up before _PostMenu, which for a node without a cascade button only sets the
  // grabs and the state.
  _XyPopUpMenuPane(root->Pane, nullptr, x, y);
  _PostMenu(root);
}

void _XyMenu_ForgetTree(XyMenuBarState *s)
{
  if (s->Active)
    _Close(s);
  // The timer was given this state as its closure, so it must not fire once the tree is gone.
  if (_delay.State == s)
    _RemoveDelay();
  // Otherwise the next _PostMenu of another tree would try to unpost a menu through these
  // pointers.
  if (_active == s) {
    _active = nullptr;
    _activeMenu = nullptr;
  }
}
