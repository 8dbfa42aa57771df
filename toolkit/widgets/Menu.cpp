// The menu widget: one container class for menu bars, pull-down and pop-up
// panes, option menus and option panes. Children are laid out in a row or a
// column and stretched across; a pane's width leaves room for a left
// column (toggle indicators, left arrows) and a right column (accelerator
// texts, sub-buttons, right arrows). Panes live in override shells and are
// put on the screen beside the button that posts them.
#include <stdio.h>

#include <algorithm>

#include "ycore/Log.h"
#include "xy/Menu.h"
#include "xy/ScrolledWindow.h"
#include "Button.h"
#include "../Private.h"

namespace {

XyMenuWidget *_Widget(XyWidget *w)
{
  return (XyMenuWidget *)w;
}

// Casts without a class check, so the caller must already know that w is a menu. _XyMenu_Part is
// the checked form for widgets of unknown class.
XyMenuPart *_Part(XyWidget *w)
{
  return &_Widget(w)->Menu;
}

XyManagerPart *_Manager(XyWidget *w)
{
  return &_Widget(w)->Manager;
}

// The record may be null. The sizing and layout loops test for that and skip the child.
XyMenuConstraint *_Constraint(XyWidget *child)
{
  return (XyMenuConstraint *)child->Constraints;
}

// The class must match exactly: a widget of a derived class fails, and so does a null one. Where
// derived classes count too, XyIsSubclass is used instead, as in _XyPopUpMenuPane.
bool _Exactly(XyWidget *w, XyWidgetClassRec *cls)
{
  return w && _XyClassOf(w) == cls;
}

bool _IsItem(XyWidget *w)
{
  return _XyMenu_IsItem(w);
}

// Push, toggle and cascade buttons keep the label part after the
// primitive part.
XyLabelPart *_LabelOf(XyWidget *w)
{
  return &((XyLabelWidget *)w)->Label;
}

XyPrimitivePart *_PrimitiveOf(XyWidget *w)
{
  return &((XyPrimitiveWidget *)w)->Primitive;
}

bool _Named(const XyArg *args, uint32_t count, const char *name)
{
  return _XyArgs_Find(args, count, name) != nullptr;
}

// Every managed child's outer size from its preferred size.
void _RefreshOuterSizes(XyWidget *w)
{
  // _PreferredSize and _Layout read these stored sizes and don't ask the children again, so this
  // has to run first whenever a child may have changed. A child 50 wide with a border of 1 and
  // spacings of 2 and 3 gets 2 + 50 + 3 + 2 = 57.
  XyManagerPart *m = _Manager(w);
  for (int64_t i = 0; i < m->ManagedChildren_Count; i++) {
    XyWidget *child = m->ManagedChildren[i];
    XyMenuConstraint *c = _Constraint(child);
    if (!c)
      continue;
    int32_t width, height;
    _XyPreferredSizeOf(child, &width, &height);
    const int32_t b = 2 * (int32_t)child->BorderWidth;
    c->OuterWidth = c->SpacingLeft + width + c->SpacingRight + b;
    c->OuterHeight = c->SpacingTop + height + c->SpacingBottom + b;
  }
}

// A pane's content width: the widest label plus the two columns and the
// largest frame of its push, toggle and cascade buttons. Stores the left
// column.
int32_t _PaneContentWidth(XyWidget *w)
{
  // Each maximum is taken over all items on its own, so the longest label and the longest
  // accelerator text fit even when they belong to different items. With a label of 80, a margin of
  // 4, a shadow of 2, a left column of 16 and a right one of 38, the width is 38 + 4 + 8 + 80 + 16
  // = 146.
  XyManagerPart *m = _Manager(w);
  XyMenuPart *menu = _Part(w);
  int32_t S = 0, X = 0, L = 0, R = 0, C = 0, left = 0, right = 0;
  for (int64_t i = 0; i < m->ManagedChildren_Count; i++) {
    XyWidget *child = m->ManagedChildren[i];
    // Labels and separators have no say in the width. The cast to a label part below holds just
    // for the three item classes, so this test must stay in front of it.
    if (!_IsItem(child))
      continue;
    XyPrimitivePart *p = _PrimitiveOf(child);
    XyLabelContents *contents = &_LabelOf(child)->Contents;
    S = std::max(S, (int32_t)p->Base.Head.ShadowThickness);
    X = std::max(X, p->MarginSizeX);
    L = std::max(L, p->MarginLeft);
    R = std::max(R, p->MarginRight);
    C = std::max(C, contents->ContentWidth);
    const int32_t spacing = (int32_t)contents->SpacingX;
    // A cascade button takes room for its arrow on the side where its pane opens, and none when
    // the pane opens above, below or over it.
    if (_Exactly(child, XyCascadeButton_class)) {
      const int32_t post = _XyCascadeButton_Part(child)->PostMenuTo;
      if (post == XYPOST_LEFT)
        left = std::max(left, spacing + 11);
      else if (post == XYPOST_RIGHT)
        right = std::max(right, spacing + 11);
      continue;
    }
    int32_t sub = 0;
    if (_Exactly(child, XyToggleButton_class)) {
      XyToggleButtonPart *t = &((XyToggleButtonWidget *)child)->Toggle;
      // Compared with the indicator's width, stored with its size.
      if (left < t->Spacing + t->IndicatorSizeX)
        left = t->Spacing + t->IndicatorSize;
      sub = t->SubButtonWidth;
    } else {
      sub = ((XyPushButtonWidget *)child)->PushButton.OptionsWidth;
    }
    // An item with neither a sub-button nor an accelerator leaves the right column alone.
    // Otherwise the spacing counts on both sides: a text of 30 with a spacing of 4 asks for 38.
    if (sub + contents->AcceleratorWidth > 0)
      right = std::max(right, sub + contents->AcceleratorWidth + 2 * spacing);
  }
  // The items place their labels after the column: those laid out against
  // another one lay out again before they draw, also those whose size the
  // pane's layout leaves alone.
  if (menu->LeftColumnWidth != left)
    for (int64_t i = 0; i < m->ManagedChildren_Count; i++)
      if (_IsItem(m->ManagedChildren[i]))
        m->ManagedChildren[i]->UpdateFlags |= XYUPDATE_REDRAW | (uint16_t)XYLABEL_LAYOUT_PENDING;
  // Items read this through _XyMenu_ItemIndent, so it is stored even though the function's result
  // is the width. The comparison above needs the old value and must come before.
  menu->LeftColumnWidth = left;
  // In a vertical pane SpacingX is the gap between the labels and a column, added once for each
  // column that exists. It doesn't separate children there.
  int32_t width = L + R + right + 2 * S + 2 * X + C + left;
  if (left > 0)
    width += (int32_t)menu->SpacingX;
  if (right > 0)
    width += (int32_t)menu->SpacingX;
  return width;
}

void _PreferredSize(XyWidget *w, int32_t *width, int32_t *height)
{
  // Works from the stored outer sizes. Three bar buttons 40, 50 and 60 wide with a SpacingX of 2
  // and a MarginSizeX of 2 give 150 + 4 + 4 = 158. The result is at least 1 each way, since X
  // refuses windows of zero width or height.
  XyManagerPart *m = _Manager(w);
  XyMenuPart *menu = _Part(w);
  const int64_t n = m->ManagedChildren_Count;
  int32_t cw = 0, ch = 0, sumW = 0, sumH = 0, maxW = 0, maxH = 0;
  for (int64_t i = 0; i < n; i++)
    if (XyMenuConstraint *c = _Constraint(m->ManagedChildren[i])) {
      sumW += c->OuterWidth, sumH += c->OuterHeight;
      maxW = std::max(maxW, c->OuterWidth), maxH = std::max(maxH, c->OuterHeight);
    }
  const int32_t gaps = n > 1 ? (int32_t)(n - 1) : 0;
  if (menu->Orientation == XYMENU_HORIZONTAL) {
    cw = sumW + gaps * (int32_t)menu->SpacingX;
    ch = maxH;
  } else if (menu->Orientation == XYMENU_VERTICAL) {
    if (menu->Type == XYMENU_BAR) {
      cw = maxW;
      ch = sumH + gaps * (int32_t)menu->SpacingY;
    } else if (menu->Type == XYMENU_PULLDOWN || menu->Type == XYMENU_OPTION_PANE) {
      // A pane's width comes from its columns and not from the widest child, because labels and
      // accelerator texts line up across items.
      cw = _PaneContentWidth(w);
      ch = sumH + gaps * (int32_t)menu->SpacingY;
    }
  }
  *width = std::max(2 * m->MarginSizeX + cw + m->MarginLeft + m->MarginRight, 1);
  *height = std::max(2 * m->MarginSizeY + ch + m->MarginTop + m->MarginBottom, 1);
}

// The children follow each other along the orientation: each one's cell is
// its outer size along it and the menu's inside across it, and the child
// sits in its cell within its spacing and border.
void _Layout(XyWidget *w, int32_t W, int32_t H)
{
  // This fills in the constraint records alone; the widgets move when the caller passes them on
  // with XyConstraint_ChildrenSetGeometry.
  XyManagerPart *m = _Manager(w);
  XyMenuPart *menu = _Part(w);
  _RefreshOuterSizes(w);
  const bool vertical = menu->Orientation == XYMENU_VERTICAL;
  if (!vertical && menu->Orientation != XYMENU_HORIZONTAL)
    return;
  const int64_t n = m->ManagedChildren_Count;
  const int32_t left = m->MarginLeft + m->MarginSizeX, top = m->MarginTop + m->MarginSizeY;
  // Across the orientation every cell gets the whole inside of the menu, which is what stretches
  // the items of a pane to one width.
  const int32_t across = vertical ? W - 2 * m->MarginSizeX - m->MarginLeft - m->MarginRight
                                  : H - m->MarginTop - m->MarginBottom - 2 * m->MarginSizeY;
  const int32_t spacing = (int32_t)(vertical ? menu->SpacingY : menu->SpacingX);
  // The running start of the next cell. In a column with a top margin of 2 and a SpacingY of 1,
  // children 20 and 24 high get cells at 2 and 23.
  int32_t at = vertical ? top : left;
  for (int64_t i = 0; i < n; i++) {
    XyWidget *child = m->ManagedChildren[i];
    XyMenuConstraint *c = _Constraint(child);
    if (!c)
      continue;
    const int32_t b = (int32_t)child->BorderWidth;
    if (vertical)
      c->CellX = left, c->CellY = at, c->CellWidth = across, c->CellHeight = c->OuterHeight;
    else
      c->CellX = at, c->CellY = top, c->CellWidth = c->OuterWidth, c->CellHeight = across;
    // The position is that of the border's outer corner, while the size leaves the border out, as
    // in X. In a cell 96 wide, with spacings of 3 on each side and a border of 1, the child
    // becomes 96 - 6 - 2 = 88 wide.
    c->Head.X = c->CellX + c->SpacingLeft;
    c->Head.Y = c->CellY + c->SpacingTop;
    c->Head.Width = c->CellWidth - c->SpacingLeft - c->SpacingRight - 2 * b;
    c->Head.Height = c->CellHeight - c->SpacingTop - c->SpacingBottom - 2 * b;
    at += (vertical ? c->CellHeight : c->CellWidth) + (i + 1 < n ? spacing : 0);
  }
}

// Runs after the resources are in place and overrules some of them. An option menu loses its
// shadow and gets a SpacingY of 4 whatever the arguments said.
void _Init(XyWidget *, XyWidget *w, XyArg *args, uint32_t count)
{
  XyMenuPart *menu = _Part(w);
  XyManagerPart *m = _Manager(w);
  menu->LastActive = nullptr;
  if (menu->Type == XYMENU_OPTION) {
    m->Base.Head.ShadowThickness = 0;
    menu->SpacingY = 4;
  } else {
    // The margin across the bevel's ends becomes 2 unless the creation arguments name it. An
    // explicit 0 therefore differs from no argument: XyMenuBar_New and XyPulldownMenu_New pass 0
    // to keep it.
    if (!_Named(args, count, XyN(MarginSizeX)) && menu->Orientation == XYMENU_HORIZONTAL)
      m->MarginSizeX = 2;
    if (!_Named(args, count, XyN(MarginSizeY)) && menu->Orientation == XYMENU_VERTICAL)
      m->MarginSizeY = 2;
  }
  menu->LeftColumnWidth = 0;
  menu->OptionButton = menu->PostingButton = menu->OptionLabel = nullptr;
  int32_t width, height;
  _PreferredSize(w, &width, &height);
  w->Width = (uint32_t)width, w->Height = (uint32_t)height;
}

uint16_t _SetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  // The old widget holds the values from before the change. In an option pane the chosen item is
  // the armed one, so a new MenuHistory moves the armed state over, and the button that posts the
  // pane is redrawn to show the new choice.
  XyMenuPart *before = _Part(old), *menu = _Part(w);
  if (menu->Type == XYMENU_OPTION_PANE && before->MenuHistory != menu->MenuHistory) {
    if (before->MenuHistory)
      XyPushButton_Disarm(before->MenuHistory);
    if (menu->MenuHistory)
      XyPushButton_Arm(menu->MenuHistory);
    if (menu->PostingButton)
      _XyCascadeButton_Redraw(menu->PostingButton, 1);
  }
  // The label and the button of an option menu follow its sensitivity. In other menus both
  // pointers are null and the loop does nothing.
  if (old->Sensitive != w->Sensitive)
    for (XyWidget *part : {menu->OptionLabel, menu->OptionButton})
      if (part)
        Xy_SetSensitive(part, w->Sensitive);
  return 0;
}

int _QueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *reply)
{
  // The reply is computed from the stored outer sizes, so they are brought up to date before
  // _PreferredSize is handed over.
  _RefreshOuterSizes(w);
  _XyGeometry_ReplyPreferred(w, reply, _PreferredSize);
  return 0;
}

// The fill and the bevel, straight on the window or its cache pixmap.
YpImage *_Draw(XyWidget *w, YpImage *)
{
  // Draws with X calls on the drawable itself, so there is no image to hand back and every path
  // returns null.
  int32_t ax, ay;
  if (!Xy_WindowedAncestorAndRelativePosition(w, XYWINDOW_X11, &ax, &ay))
    return nullptr;
  const int policy = w->RedrawPolicy;
  if (policy == XyRedrawCACHE_ALL) {
    YDiag(YCodeYellow, "IMPLEMENT ME XyRedrawCACHE_ALL%s", YCodeNormal);
    return nullptr;
  }
  if (policy != XyRedrawALL && policy != XyRedrawCACHE_DIRECT) {
    YDiag(YCodeYellow, "[%s] RedrawPolicy %d not drawn%s", w->Object.Name ? w->Object.Name : "",
          policy, YCodeNormal);
    return nullptr;
  }
  XyXWindowRecord *record = w->WindowRecord;
  // Without a window record and its GC there is nothing to draw on.
  if (!record || !record->GC)
    return nullptr;
  // With XyRedrawCACHE_DIRECT the drawing goes into the pixmap, with XyRedrawALL onto the window.
  // The drawable can still be 0, hence the test after this.
  const unsigned long drawable = policy == XyRedrawCACHE_DIRECT ? record->Pixmap : record->Window;
  if (!drawable)
    return nullptr;
  XyVisual *visual = _XyVisualOf(w);
  const YcRGBAiColor background = *Xy_InheritBackgroundColor(w);
  // The bevel is drawn with the colours of both sides, the menu's and its parent's. A menu without
  // a parent uses its own background for both.
  const YcRGBAiColor parent = w->Parent ? *Xy_InheritBackgroundColor(w->Parent) : background;
  YcRGBAiColor gap;
  Yc_GainRGBAi(&parent, &gap, XyGapColorFactor);
  float gapf[4];
  Yc_RGBAiToRGBAf32(&gap, gapf);
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height;
  const int32_t ST = (int32_t)_Manager(w)->Base.Head.ShadowThickness;
  // Either fill stays inside the bevel by ST on each side; the frame itself is left to
  // XyX_DrawShadows. With a shadow of 2, a menu of 100 by 30 is filled from 2,2 over 96 by 26.
  if (w->BackgroundGradient) {
    float base[4], bright[4], dark[4];
    Yc_RGBAiToRGBAf32(&background, base);
    Yc_GainRGBAf(base, bright, XyGradientBrightFactor);
    Yc_GainRGBAf(base, dark, XyGradientDarkFactor);
    XyX_FillGradientRectangle(visual, drawable, record->GC, XYGRADIENT_Y, ST, ST, W - 2 * ST,
                              H - 2 * ST, bright, dark);
  } else {
    _XyX_FillRectangle(visual, drawable, record->GC, &background, ST, ST, W - 2 * ST, H - 2 * ST);
  }
  if (ST > 0)
    XyX_DrawShadows(visual, drawable, record->GC, 0, 0, W, H, 0, 0, gapf, ST,
                    (uint16_t)_Part(w)->ShadowType, w->BackgroundGradient ? 2 : 0, &background,
                    &parent);
  return nullptr;
}

void _Redraw(XyWidget *w, XyEvent *event)
{
  if (Xy_IsUpdateEnabled(w) && w->RedrawEnabled)
    _XyCore_Redraw(w, event, _Draw, w->UpdateFlags & XYUPDATE_REDRAW);
}

void _Realize(XyWidget *w, void *attributes)
{
  // Realizing can enlarge the menu but not shrink it: a width of 1 grows to a preferred 120, while
  // a width of 300 stays. The outer sizes used are the ones last stored, as nothing refreshes them
  // here.
  int32_t width, height;
  _PreferredSize(w, &width, &height);
  w->Width = std::max(w->Width, (uint32_t)width);
  w->Height = std::max(w->Height, (uint32_t)height);
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _Draw);
}

void _ChangeManaged(XyWidget *w)
{
  // The managed list is rebuilt even while updates are off, because the sizing, layout and pop-up
  // code all walk that list.
  XyManager_GetManagedChildren(w);
  if (!Xy_IsUpdateEnabled(w))
    return;
  _RefreshOuterSizes(w);
  int32_t pw, ph;
  _PreferredSize(w, &pw, &ph);
  const uint32_t width0 = w->Width, height0 = w->Height;
  // The resize policy of each direction decides how far the preferred size replaces the present
  // one. The parent is asked just when one of the two results differs.
  const uint32_t width = _XyButton_ResizeTo(w->Width, pw, w->SelfResizePolicyX);
  const uint32_t height = _XyButton_ResizeTo(w->Height, ph, w->SelfResizePolicyY);
  if (width != w->Width || height != w->Height) {
    XyWidgetGeometry request{}, reply{};
    request.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT;
    request.Width = width, request.Height = height;
    // An "almost" answer carries the parent's compromise in the reply. Asking again with exactly
    // that size accepts it; the second answer isn't looked at.
    if (_Xy_RequestGeometry(w, &request, &reply, nullptr) == XyGeometryALMOST) {
      reply.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT;
      XyWidgetGeometry again{};
      _Xy_RequestGeometry(w, &reply, &again, nullptr);
    }
  }
  // Compared with the sizes saved before the requests, because a granted request changes the
  // widget's own. After a change the children are laid out here at the size really obtained, which
  // may not be the one asked for.
  if (w->Width != width0 || w->Height != height0) {
    _Layout(w, (int32_t)w->Width, (int32_t)w->Height);
    XyConstraint_ChildrenSetGeometry(w, nullptr);
  } else {
    _Xy_CallResize(w, 0x08 | 0x10);
  }
}

// Toggles of a radio pane exclude each other; with RadioAlwaysOne the set
// one cannot be turned off.
void _CB_RadioBehavior(XyWidget *toggle, void *, void *callData)
{
  // _InsertChild hangs this on every toggle of every menu, and RadioBehavior is read at each call,
  // so switching it later takes effect without touching the callbacks.
  XyWidget *pane = toggle->Parent;
  XyMenuPart *menu = _XyMenu_Part(pane);
  auto *data = (XyToggleButtonCallbackData *)callData;
  if (!menu || !menu->RadioBehavior || !data)
    return;
  if (data->State) {
    XyCompositePart *children = _XyChildrenOf(pane);
    // Walks all children, managed or not, so a toggle that is hidden for now is turned off as
    // well. Toggles of a submenu live in another pane and keep their state.
    for (int64_t i = 0; i < children->NumChildren; i++) {
      XyWidget *other = children->Children[i];
      if (other != toggle && _Exactly(other, XyToggleButton_class))
        XyToggleButton_SetState(other, 0, 0);
    }
  } else if (menu->RadioAlwaysOne) {
    XyToggleButton_SetState(toggle, 1, 0);
  }
}

void _InsertChild(XyWidget *child, int32_t position)
{
  // This method replaces the manager's in the class record, so the manager's is called by hand. It
  // comes first: the child has to be in the list before the menu adds its own handling.
  if (XyInsertChildProc insert = _XySlot(xyManagerClassRec.Composite.InsertChild))
    insert(child, position);
  if (_Exactly(child, XyToggleButton_class))
    XyAddCallback(child, XyN(ValueChangedCallback), _CB_RadioBehavior, nullptr);
  XyMenuPart *menu = _Part(child->Parent);
  // The first child becomes the history unless one was given as a resource. It can be of any
  // class, also a label or separator, which is why _XyPopUpMenuPane checks the class before it
  // reads label fields.
  if (!menu->MenuHistory)
    menu->MenuHistory = child;
}

// A child that goes takes the references to it along; an option pane's
// button is as wide as the widest choice left.
void _DeleteChild(XyWidget *child)
{
  XyWidget *w = child->Parent;
  // The child leaves the list first, so that the width computed below no longer counts it. The
  // history is then cleared and not handed to another child.
  if (XyWidgetProc remove = _XySlot(xyManagerClassRec.Composite.DeleteChild))
    remove(child);
  XyMenuPart *menu = _Part(w);
  if (menu->MenuHistory == child)
    menu->MenuHistory = nullptr;
  if (menu->LastActive == child)
    menu->LastActive = nullptr;
  // While the pane or its button is itself being destroyed, the children go one by one and no new
  // size is wanted, so the button is left alone.
  if (menu->Type == XYMENU_OPTION_PANE && menu->PostingButton &&
      !_XyBeingDestroyed(menu->PostingButton) && !_XyBeingDestroyed(w))
    XyOptionMenuCascadeButton_RecomputeSize(menu->PostingButton);
}

void _ConstraintInit(XyWidget *, XyWidget *child, XyArg *, uint32_t)
{
  XyMenuConstraint *c = _Constraint(child);
  if (!c)
    return;
  // The starting outer size comes from the child's present size, not its preferred one, and holds
  // until _RefreshOuterSizes replaces it. The cell stays empty until _Layout fills it.
  const int32_t b = 2 * (int32_t)child->BorderWidth;
  c->OuterWidth = c->SpacingLeft + (int32_t)child->Width + c->SpacingRight + b;
  c->OuterHeight = c->SpacingTop + (int32_t)child->Height + c->SpacingBottom + b;
  c->CellX = c->CellY = c->CellWidth = c->CellHeight = 0;
}

#define MENU_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyMenuWidget, field, Immediate, def)

// With nothing else given, a menu is a horizontal bar with a raised shadow, drawn through its
// pixmap. The zero default of MarginSizeX or MarginSizeY may still become 2 in _Init.
// RadioAlwaysOne is on by default but has no effect until RadioBehavior is on too.
XyResource _Resources[] = {
  XY_RESOURCE(RedrawPolicy, Policy, Int, XyWidget, RedrawPolicy, Immediate, XyRedrawCACHE_DIRECT),
  MENU_RESOURCE(ShadowThickness, Size, Dimension, Manager.Base.Head.ShadowThickness, 2),
  MENU_RESOURCE(MarginSizeX, Margin, Dimension, Manager.MarginSizeX, 0),
  MENU_RESOURCE(MarginSizeY, Margin, Dimension, Manager.MarginSizeY, 0),
  MENU_RESOURCE(MarginLeft, Margin, Dimension, Manager.MarginLeft, 0),
  MENU_RESOURCE(MarginRight, Margin, Dimension, Manager.MarginRight, 0),
  MENU_RESOURCE(MarginTop, Margin, Dimension, Manager.MarginTop, 0),
  MENU_RESOURCE(MarginBottom, Margin, Dimension, Manager.MarginBottom, 0),
  MENU_RESOURCE(CastShadowWidth, Size, Dimension, Menu.CastShadowWidth, 0),
  MENU_RESOURCE(Orientation, Orientation, Char, Menu.Orientation, XYMENU_HORIZONTAL),
  MENU_RESOURCE(RadioAlwaysOne, Behavior, Boolean, Menu.RadioAlwaysOne, 1),
  MENU_RESOURCE(RadioBehavior, Behavior, Boolean, Menu.RadioBehavior, 0),
  MENU_RESOURCE(ShadowType, ShadowType, ShadowType, Menu.ShadowType, XYSHADOW_RAISED),
  MENU_RESOURCE(SpacingX, Spacing, Dimension, Menu.SpacingX, 0),
  MENU_RESOURCE(SpacingY, Spacing, Dimension, Menu.SpacingY, 0),
  MENU_RESOURCE(Type, Type, Char, Menu.Type, XYMENU_BAR),
  MENU_RESOURCE(MenuHistory, MenuWidget, Widget, Menu.MenuHistory, 0),
};

#define MENU_CONSTRAINT(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyMenuConstraint, field, Immediate, def)

// The four spacings belong to the child's outer size and are thus kept in addition to the SpacingX
// or SpacingY between cells.
XyResource _ConstraintResources[] = {
  MENU_CONSTRAINT(ResizableX, Boolean, Boolean, ResizableX, 1),
  MENU_CONSTRAINT(ResizableY, Boolean, Boolean, ResizableY, 1),
  MENU_CONSTRAINT(AlignmentX, Value, Char, AlignmentX, 2),
  MENU_CONSTRAINT(AlignmentY, Value, Char, AlignmentY, 2),
  MENU_CONSTRAINT(SpacingLeft, Spacing, Int, SpacingLeft, 0),
  MENU_CONSTRAINT(SpacingRight, Spacing, Int, SpacingRight, 0),
  MENU_CONSTRAINT(SpacingTop, Spacing, Int, SpacingTop, 0),
  MENU_CONSTRAINT(SpacingBottom, Spacing, Int, SpacingBottom, 0),
};

// Resize does nothing here; placing children is the job of the Layout entry. InsertChild and
// DeleteChild must go on calling the manager's procedures themselves, since these entries take
// their place.
XyManagerClassRec _Class = {
  .Core = {
    .Name = "XyMenu",
    .InstanceSize = sizeof(XyMenuWidget),
    .SuperClass = &xyManagerClassRec.Core,
    .Init = _Init,
    .Resources = _Resources,
    .NumResources = (int32_t)(sizeof _Resources / sizeof _Resources[0]),
    .SetValues = _SetValues,
    .Resize = _XyResizeNothing,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = _QueryGeometry,
    .Redraw = _Redraw,
    .Realize = _Realize,
    .CompressExposure = 1,
    .CompressMotion = 1,
    .CompressEnterLeave = 1,
    .VisibleInterest = 0,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _XyInheritTranslations,
  },
  .Composite = {
    .GeometryManager = Xy_DefaultGeometryManager,
    .ChangeManaged = _ChangeManaged,
    .InsertChild = _InsertChild,
    .DeleteChild = _DeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyMenuConstraint),
    .ConstraintResources = _ConstraintResources,
    .NumConstraintResources =
        (int32_t)(sizeof _ConstraintResources / sizeof _ConstraintResources[0]),
    .ConstraintInit = _ConstraintInit,
    .Layout = _Layout,
  },
  .Manager = {nullptr},
};

} // namespace

XyWidgetClassRec *XyMenuWidget_class = &_Class.Core;

// Doubles as the class test: null for a null widget or one that is no menu, otherwise the part,
// also for derived classes.
XyMenuPart *_XyMenu_Part(XyWidget *w)
{
  return w && _Y_IsSubClass(w->Object.Class, (YClass *)&_Class) ? _Part(w) : nullptr;
}

int _XyMenu_IsItem(XyWidget *w)
{
  return _Exactly(w, XyPushButton_class) || _Exactly(w, XyToggleButton_class) ||
         _Exactly(w, XyCascadeButton_class);
}

// Compares name pointers, not characters, so a name matches when it is the very XyN string. The
// first match wins, and a null list gives null.
const XyArg *_XyArgs_Find(const XyArg *args, uint32_t count, const char *name)
{
  for (uint32_t i = 0; args && i < count; i++)
    if (args[i].Name == name)
      return &args[i];
  return nullptr;
}

// The third field is 0 for a cascade button and 1 for other items. The data lives on the stack, so
// a callback must not keep its address.
void _XyMenu_ActivateItem(XyWidget *item, int32_t reason, XyEvent *event)
{
  XyPushButtonCallbackData data = {reason, event, _Exactly(item, XyCascadeButton_class) ? 0 : 1,
                                   0};
  XtCallCallbacks(item, XyN(ActivateCallback), &data);
}

void _XyMenu_Grab(XyWidget *w, uint32_t mask)
{
  // Asynchronous mode keeps events flowing during the grab. Both grabs carry the time of the last
  // processed event, since X refuses a grab whose time is earlier than that of the last one.
  constexpr int kAsync = 1;
  const uint64_t now = Xy_LastTimestampProcessed_ms(w->Display);
  XyX_GrabPointer(w, 0, mask, kAsync, kAsync, 0, 0, now);
  Xy_GrabKeyboard(w, 0, kAsync, kAsync, now);
}

void _XyMenu_Ungrab(XyWidget *w)
{
  if (!w)
    return;
  const uint64_t now = Xy_LastTimestampProcessed_ms(w->Display);
  Xy_UngrabPointer(w, now);
  Xy_UngrabKeyboard(w, now);
}

// Gives the pointer position in root coordinates, the kind _XyMenu_On takes. A null widget or one
// without a display yields 0 and leaves x and y untouched.
int _XyMenu_PointerRoot(XyWidget *w, int32_t *x, int32_t *y)
{
  unsigned long child;
  return w && w->Display &&
         _XyX_QueryPointer(w->Display, XyX_DefaultRootWindow(w->Display->XDisplay), x, y, &child);
}

// Takes root coordinates. When the position can be translated, inX is set even for a point outside
// the widget; on failure it isn't. Both edges count: a widget at 100 and 50 wide takes 100 to 150.
int _XyMenu_On(XyWidget *w, int32_t px, int32_t py, int32_t *inX)
{
  int32_t wx = 0, wy = 0;
  if (!w || Xy_TranslateCoords(w, 0, 0, &wx, &wy) != 0)
    return 0;
  const int32_t x = px - wx, y = py - wy;
  if (inX)
    *inX = x;
  return x >= 0 && x <= (int32_t)w->Width && y >= 0 && y <= (int32_t)w->Height;
}

// Asks about the parent: true for a child of a pull-down or option pane, false for a child of a
// bar or an option menu.
int _XyIsInMenuPane(XyWidget *w)
{
  XyMenuPart *menu = w ? _XyMenu_Part(w->Parent) : nullptr;
  return menu && (menu->Type == XYMENU_PULLDOWN || menu->Type == XYMENU_OPTION_PANE);
}

// The column is the one from the pane's last width computation, so it is 0 until the pane has been
// measured.
int32_t _XyMenu_ItemIndent(XyWidget *w)
{
  return _XyIsInMenuPane(w) ? _Part(w->Parent)->LeftColumnWidth : 0;
}

int XyShell_IsMenuPane(XyWidget *shell)
{
  if (!shell || !XyIsComposite(shell))
    return 0;
  XyCompositePart *children = _XyChildrenOf(shell);
  return children->NumChildren > 0 && _XyMenu_Part(children->Children[0]) != nullptr;
}

// Counts from 0 over all children, including separators, labels and unmanaged ones, so n is not
// the number of the nth button.
XyWidget *XyMenu_PaneGetItemByNumber(XyWidget *pane, int32_t n)
{
  if (!_XyMenu_Part(pane))
    return nullptr;
  XyCompositePart *children = _XyChildrenOf(pane);
  return n >= 0 && n < children->NumChildren ? children->Children[n] : nullptr;
}

XyWidget *XyMenu_GetChild(XyWidget *w, int32_t code)
{
  XyMenuPart *menu = _XyMenu_Part(w);
  return menu && code == XYMENU_CHILD_OPTION_LABEL ? menu->OptionLabel : nullptr;
}

void _XyPopUpMenuPane(XyWidget *pane, XyWidget *button, int32_t x, int32_t y)
{
  XyMenuPart *menu = _XyMenu_Part(pane);
  if (!menu)
    return;
  XyWidget *shell = pane->Parent;
  // The pane is measured and laid out anew at each posting, so items added or changed since the
  // last time are taken in before the position is worked out from its size.
  XyManager_GetManagedChildren(pane);
  _RefreshOuterSizes(pane);
  int32_t width, height;
  _PreferredSize(pane, &width, &height);
  pane->Width = (uint32_t)width, pane->Height = (uint32_t)height;
  _Layout(pane, width, height);
  XyConstraint_ChildrenSetGeometry(pane, nullptr);
  // Without a cascade button the x and y passed in stand. Otherwise they are replaced: for a
  // button at 200,100 of 80 by 20, a pane 150 wide opens at 50,100 on the left, 280,100 on the
  // right and 200,120 below.
  XyCascadeButtonPart *b = _XyCascadeButton_Part(button);
  if (b) {
    int32_t bx = 0, by = 0;
    Xy_TranslateCoords(button, 0, 0, &bx, &by);
    switch (b->PostMenuTo) {
    case XYPOST_LEFT:
      x = bx - width, y = by;
      break;
    case XYPOST_RIGHT:
      x = bx + (int32_t)button->Width, y = by;
      break;
    case XYPOST_ABOVE:
      x = bx, y = by - height;
      break;
    case XYPOST_BELOW:
      x = bx, y = by + (int32_t)button->Height;
      break;
    case XYPOST_OVER: {
      if (shell && !XyWidget_Realized(shell))
        XyWidget_Realize(shell);
      x = bx, y = by;
      // Shifts the pane so that the label of the last choice lies on the button's label. With the
      // button at 200,100, the item at 2,40, its content at 6,3 and the button's label at 5,4, the
      // pane goes to 197,61.
      if (XyWidget *m = menu->MenuHistory) {
        x -= m->X, y -= m->Y;
        if (XyIsSubclass(m, XyPushButton_class))
          x -= _LabelOf(m)->ContentX, y -= _LabelOf(m)->ContentY;
      }
      int32_t lx, ly;
      _XyCascadeButton_LabelPosition(button, &lx, &ly);
      x += lx, y += ly;
      break;
    }
    default:
      x = bx, y = by;
      break;
    }
  }
  // Moves a pane that would stick out back onto the screen: on a screen 1920 wide, a pane 150 wide
  // meant for 1850 goes to 1770. A screen size of 0 counts as unknown and skips the check.
  x = std::max(x, 0), y = std::max(y, 0);
  if (Xy_ScreenSize[0] > 0 && x + width > Xy_ScreenSize[0])
    x = Xy_ScreenSize[0] - width;
  if (Xy_ScreenSize[1] > 0 && y + height > Xy_ScreenSize[1])
    y = Xy_ScreenSize[1] - height;
  if (!shell)
    return;
  // The position is set before the shell pops up, so the pane appears in its place at once.
  Xy_SetValuesVa(shell, XyN(InitialFocus), pane, XyN(PositionX), x, XyN(PositionY), y, nullptr);
  Xy_Popup(shell, 0);
  if (b)
    b->Posted = 1;
}

XyWidget *_XyPopDownMenuPane(XyWidget *pane)
{
  // Returns the button that posts the pane, also when the pane has no shell, so a caller can go on
  // to the menu above. The Posted mark set by _XyPopUpMenuPane is taken back on that button.
  XyMenuPart *menu = _XyMenu_Part(pane);
  if (!menu)
    return nullptr;
  if (XyWidget *shell = pane->Parent) {
    _XyX_UnmapShadowWindows(shell);
    Xy_Popdown(shell);
  }
  if (XyCascadeButtonPart *b = _XyCascadeButton_Part(menu->PostingButton))
    b->Posted = 0;
  return menu->PostingButton;
}
