// Keyboard focus between widgets: the focus flag, traversal along the
// primitives' links, traversal rings; sensitivity; the indentation of
// labelled widgets; the class tests and accessors.
#include <stdio.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "xy/Strings.h"
#include "xy/TextField.h"
#include "xy/Traversal.h"
#include "Private.h"

namespace {

// Shows or hides the widget's focus: the flag, a pending redraw and a
// redraw by its class.
void _SetFocusState(XyWidget *w, uint8_t on)
{
  w->FocusState = on;
  w->UpdateFlags |= XYUPDATE_REDRAW;
  if (XyRedrawProc redraw = _XySlot(_XyClassOf(w)->Redraw))
    redraw(w, nullptr);
}

bool _IsClass(XyWidget *w, XyWidgetClassRec *cls)
{
  return w && cls && XyIsSubclass(w, cls);
}

// The widget that takes the keys for a widget: a scale's own text field,
// else the widget itself.
XyWidget *_KeyTaker(XyWidget *w)
{
  if (_IsClass(w, XyScaleWidget_class))
    return _XyScale_GetTextField(w);
  return w;
}

XyWidget *_Link(XyWidget *w, char direction)
{
  if (!_XyIsPrimitive(w))
    return nullptr;
  XyPrimitivePart &p = ((XyPrimitiveWidget *)w)->Primitive;
  switch (direction) {
  case 'D':
    return p.TraverseDown;
  case 'U':
    return p.TraverseUp;
  case 'L':
    return p.TraverseLeft;
  case 'R':
    return p.TraverseRight;
  default:
    return nullptr;
  }
}

enum class _Search { FOUND, EMPTY, SCALE_WITHOUT_FIELD };

// Follows the links of one direction from S to the first managed,
// sensitive widget. An insensitive primitive hands over to its own link (a
// scale to its text field's); the walk ends at an empty link, at S, or at a
// widget already visited, on the last widget visited.
_Search _Follow(XyWidget *S, char direction, XyWidget **target)
{
  XyWidget *C = _Link(S, direction);
  if (!C || C == S)
    return _Search::EMPTY;
  std::unordered_set<XyWidget *> seen{S};
  for (;;) {
    if (XyIsRectObj(C) && C->Managed && C->Sensitive) {
      *target = C;
      return _Search::FOUND;
    }
    if (!_XyIsPrimitive(C)) {
      *target = C;
      return _Search::FOUND;
    }
    XyWidget *V = C;
    if (XyScaleWidget_class && _XyClassOf(C) == XyScaleWidget_class) {
      V = _XyScale_GetTextField(C);
      if (!V)
        return _Search::SCALE_WITHOUT_FIELD;
    }
    seen.insert(C);
    seen.insert(V);
    XyWidget *next = _Link(V, direction);
    if (!next || next == S || seen.count(next)) {
      *target = V;
      return _Search::FOUND;
    }
    C = next;
  }
}

} // namespace

int Xy_SetFocus(XyWidget *widget, uint8_t a, uint8_t b)
{
  if (!widget)
    return 0;
  // A tree without a shell has its top widget in the shell's place.
  XyWidget *shell = widget, *T = nullptr;
  while (shell->Parent && !XyIsShell(shell))
    T = shell, shell = shell->Parent;
  if (!T) {
    _SetFocusState(widget, 1);
    return 1;
  }
  XyWidget *F = T;
  while (_XyIsManager(F) && _XyManagerOf(F)->InitialFocus)
    F = _XyManagerOf(F)->InitialFocus;
  for (XyWidget *W = widget; W && W != shell && W->Parent; W = W->Parent) {
    XyWidget *P = W->Parent;
    if (_XyIsManager(P))
      _XyManagerOf(P)->InitialFocus = W;
    XyWidget_SetKeyboardFocus(P, W, a, b);
  }
  if (F != widget)
    _SetFocusState(F, 0);
  _SetFocusState(widget, 1);
  return 1;
}

int Xy_HasFocus(XyWidget *widget)
{
  for (XyWidget *w = widget; w; w = w->Parent) {
    XyWidget *p = w->Parent;
    if (!p)
      return 0;
    if (!_XyIsManager(p))
      return 1;
    if (_XyManagerOf(p)->InitialFocus != w)
      return 0;
  }
  return 0;
}

void _XyTraverse(XyWidget *S, XyEvent *, char direction, uint8_t a, uint8_t b)
{
  if (!_XyIsPrimitive(S) || !strchr("DULRN", direction) || !direction)
    return;
  XyWidget *target = nullptr;
  _Search found = _Follow(S, direction == 'N' ? 'R' : direction, &target);
  if (direction == 'N' && found != _Search::FOUND)
    found = _Follow(S, 'D', &target);
  if (found != _Search::FOUND)
    return;
  if (_IsClass(S, XyTextField_class))
    XyTextField_ClearSelection(S);
  else if (XyWidget *field = _IsClass(S, XyScaleWidget_class) ? _XyScale_GetTextField(S) : nullptr)
    XyTextField_ClearSelection(field);
  XyWidget *focus = _KeyTaker(target);
  if (!focus)
    focus = target;
  Xy_SetFocus(focus, a, b);
  if (_IsClass(focus, XyTextField_class))
    if (int64_t n = XyTextField_GetLastPosition(focus); n > 0)
      XyTextField_SetSelection(focus, 0, n);
}

void _XyATraverse(XyWidget *widget, XyEvent *event, char **params, uint32_t *paramCount)
{
  if (paramCount && *paramCount > 0 && params && params[0])
    _XyTraverse(widget, event, params[0][0], 1, 1);
}

void XyTraversal_SetRing(XyWidget **widgets, uint32_t count)
{
  for (uint32_t i = 0; i < count; i++) {
    uint64_t previous = (uint64_t)widgets[(i + count - 1) % count];
    uint64_t next = (uint64_t)widgets[(i + 1) % count];
    Xy_SetValuesVa(widgets[i], XyN(TraverseUp), previous, XyN(TraverseLeft), previous,
                   XyN(TraverseDown), next, XyN(TraverseRight), next, nullptr);
  }
}

XyWidget *_XyFindTopMostShell(XyWidget *widget)
{
  XyWidget *w = widget;
  while (w && !XyIsShell(w))
    w = w->Parent;
  return w;
}

void _Xy_NavigChangeManaged(void)
{
}

int XyWidget_SetSensitive(XyWidget *widget, uint8_t sensitive)
{
  Xy_SetSensitive(widget, sensitive);
  return 0;
}

namespace {

// Never destroyed, as the scaled images' cache is not: widgets destroyed
// late at exit still leave their sets.
std::vector<XyIndentSet *> &_IndentSets = *new std::vector<XyIndentSet *>;

// The width a widget's contents take, left of which the margin goes.
int32_t _ContentWidth(XyWidget *w)
{
  if (_IsClass(w, XyScaleWidget_class))
    return _XyScale_GetLabelWidth(w);
  if (_IsClass(w, XyLabelWidget_class))
    return _XyLabel_GetContentWidth(w);
  int32_t width = (int32_t)w->Width, margin = 0;
  if (XyQueryGeometryProc query = _XySlot(_XyClassOf(w)->QueryGeometry)) {
    XyWidgetGeometry preferred{};
    preferred.Width = w->Width, preferred.Height = w->Height;
    query(w, nullptr, &preferred);
    width = (int32_t)preferred.Width;
  }
  Xy_GetValuesVa(w, XyN(MarginLeft), &margin, nullptr);
  return width - margin;
}

} // namespace

void _WidgetsIndent(XyWidget **widgets, uint32_t count, int32_t indent)
{
  std::vector<int32_t> widths;
  for (uint32_t i = 0; i < count; i++)
    widths.push_back(widgets[i] ? _ContentWidth(widgets[i]) : 0);
  int32_t M = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
  for (uint32_t i = 0; i < count; i++)
    if (widgets[i])
      Xy_SetValuesVa(widgets[i], XyN(MarginLeft), (uint64_t)(int64_t)(M + indent - widths[i]),
                     nullptr);
}

XyIndentSet *XyWidgets_IndentFromLeft(XyWidget **widgets, uint32_t count, int32_t indent)
{
  if (count == 0)
    return nullptr;
  auto *set = (XyIndentSet *)calloc(1, sizeof(XyIndentSet));
  if (!set)
    return nullptr;
  set->Widgets = (XyWidget **)malloc(count * sizeof(XyWidget *));
  if (!set->Widgets) {
    _WidgetsIndent(widgets, count, 0);
    return set;
  }
  std::copy(widgets, widgets + count, set->Widgets);
  set->Count = count;
  set->Indent = indent;
  _IndentSets.push_back(set);
  _WidgetsIndent(set->Widgets, count, indent);
  return set;
}

void XyWidgets_IndentUpdate(void)
{
  for (XyIndentSet *set : _IndentSets)
    _WidgetsIndent(set->Widgets, set->Count, set->Indent);
}

void XyIndentSet_Remove(XyIndentSet *set)
{
  if (!set)
    return;
  std::erase(_IndentSets, set);
  free(set->Widgets);
  free(set);
}

// A destroyed widget leaves every set it belongs to, so that a later
// re-indentation skips its slot instead of touching freed memory.
void _XyIndentSets_Forget(XyWidget *widget)
{
  for (XyIndentSet *set : _IndentSets)
    std::replace(set->Widgets, set->Widgets + set->Count, widget, (XyWidget *)nullptr);
}

void _XyIndentSets_Free(void)
{
  for (XyIndentSet *set : _IndentSets) {
    free(set->Widgets);
    free(set);
  }
  _IndentSets.clear();
  _IndentSets.shrink_to_fit();
}

int XyIsSubclass(XyWidget *widget, XyWidgetClassRec *cls)
{
  if (!widget)
    return 0;
  _XyWidgetLock lock(widget);
  for (XyWidgetClassRec *c = _XyClassOf(widget); c; c = c->SuperClass)
    if (c == cls)
      return 1;
  return 0;
}

XyDisplay *Xy_GetDisplay(XyWidget *widget)
{
  return widget->Display;
}

YObject *Xy_GetVisual(XyWidget *widget)
{
  return widget->Visual;
}

XyWidgetClassRec *Xy_Class(XyWidget *widget)
{
  XyProcessLock();
  XyWidgetClassRec *cls = _XyClassOf(widget);
  XyProcessUnlock();
  return cls;
}

int32_t Xy_SizeX(XyWidget *widget)
{
  return (int32_t)widget->Width;
}

int32_t Xy_SizeY(XyWidget *widget)
{
  return (int32_t)widget->Height;
}

int Xy_IsManaged(XyWidget *widget)
{
  if (!XyIsRectObj(widget))
    return 0;
  _XyWidgetLock lock(widget);
  return widget->Managed != 0;
}

int Xy_IsSensitive(XyWidget *widget)
{
  if (!XyIsRectObj(widget))
    return 0;
  _XyWidgetLock lock(widget);
  return widget->Sensitive && widget->AncestorSensitive;
}

int Xy_ChainIsManaged(XyWidget *widget)
{
  if (!XyIsRectObj(widget))
    return 0;
  for (XyWidget *w = widget; w; w = w->Parent) {
    if (XyIsShell(w))
      return (w->CoreFlags & XYCORE_MAPPED) != 0;
    if (!XyIsRectObj(w) || !w->Managed)
      return 0;
  }
  return 0;
}

int32_t _XyNumOfManagedChildren(XyWidget *composite)
{
  if (!XyIsComposite(composite))
    return 0;
  XyCompositePart *list = _XyChildrenOf(composite);
  return (int32_t)std::count_if(list->Children, list->Children + list->NumChildren,
                                [](XyWidget *c) { return XyIsRectObj(c) && c->Managed; });
}
