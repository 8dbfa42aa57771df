// Managing and unmanaging children (singly, in groups, with and without
// telling the parent), mapping, realising a subtree and unrealising it, the
// realized tests, the Realize slot of managers and primitives, and the
// Manager's cache of its managed children.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "ycore/Log.h"
#include "Private.h"

namespace {

// Whether the window of the widget (a windowed Core) or of its nearest
// windowed ancestor exists.
bool _HasWindow(XyWidget *w)
{
  XyWidget *windowed = _XyWindowedSelfOrAncestor(w);
  return windowed && XyX_Window(windowed);
}

XyWidgetProc _ChangeManagedOf(XyWidget *parent)
{
  return _XySlot(_XyCompositeOf(_XyClassOf(parent))->ChangeManaged);
}

bool _SameParent(XyWidget **children, uint32_t count, XyWidget *parent, const char *function)
{
  for (uint32_t i = 0; i < count; i++)
    if (!children[i] || children[i]->Parent != parent) {
      printf("%s() %s:%d  Not all children are under the same parent\n", function, "Manage",
             __LINE__);
      fflush(stdout);
      return false;
    }
  return true;
}

// The parent all the children share, when it is a composite not being
// destroyed; else null.
XyWidget *_CompositeParent(XyWidget **children, uint32_t count, const char *function)
{
  if (count == 0 || !children || !children[0])
    return nullptr;
  XyWidget *parent = children[0]->Parent;
  if (!parent || _XyBeingDestroyed(parent) || !XyIsComposite(parent) ||
      !_SameParent(children, count, parent, function))
    return nullptr;
  return parent;
}

void _Report(XyApp *app, int type, const char *name, const char *typeName, const char *function,
             int line, const char *text)
{
  XyApp_Message(app, type, name, typeName, function, "Manage", line, text, nullptr, 0);
}

void _RealizeAndMap(XyWidget *child)
{
  if (!XyWidget_Realized(child))
    XyWidget_Realize(child);
  if (child->MappedWhenManaged && XyWidget_Realized(child))
    XyWidget_Map(child);
}

void _FinishMe(const char *function)
{
  printf("%s() %s:%d  %sFINISH ME%s\n", function, "Manage", __LINE__, YCodeYellow, YCodeNormal);
  fflush(stdout);
}

// A windowless child's rectangle is cleared in its windowed ancestor.
void _ClearWindowless(XyWidget *child, const char *function)
{
  XyWidget *ancestor = child->Parent;
  while (ancestor && !(XyIsWidget(ancestor) && ancestor->WindowType & XYWINDOW_DRAWN))
    ancestor = ancestor->Parent;
  if (!ancestor || !XyWidget_Realized(ancestor))
    return;
  _FinishMe(function);
  uint32_t border = 2 * child->BorderWidth;
  _XyX_ClearArea(ancestor, child->X, child->Y, child->Width + border, child->Height + border);
}

// ChangeManaged bottom-up: children from the last to the first, each fully
// before its parent.
void _ChangeManagedBottomUp(XyWidget *w)
{
  if (_XyBeingDestroyed(w) || !XyIsComposite(w))
    return;
  XyCompositePart *list = _XyChildrenOf(w);
  for (int64_t i = list->NumChildren - 1; i >= 0; i--)
    _ChangeManagedBottomUp(list->Children[i]);
  bool any = false;
  for (int64_t i = 0; i < list->NumChildren && !any; i++)
    any = XyIsRectObj(list->Children[i]) && list->Children[i]->Managed;
  if (XyWidgetProc changeManaged = _ChangeManagedOf(w); any && changeManaged)
    changeManaged(w);
}

void _RealizeWidget(XyWidget *w)
{
  if (!XyIsWidget(w))
    return;
  if (w->WindowType && XyX_Window(w))
    return;
  XyRealizeProc realize = _XySlot(_XyClassOf(w)->Realize);
  if (w->WindowType)
    _XyInstallTranslations(w);
  XyWindowAttributes attributes{};
  if (w->WindowType && w->WindowRecord)
    _XyX_ComputeWindowAttributes(w, &attributes);
  if (realize)
    realize(w, &attributes);
  if (unsigned long window = XyX_Window(w))
    XyX_DrawableRegister(XyX_Display(w), window, w);
  if (XyIsComposite(w)) {
    XyCompositePart *list = _XyChildrenOf(w);
    for (int64_t i = list->NumChildren - 1; i >= 0; i--)
      _RealizeWidget(list->Children[i]);
    if (list->NumChildren > 0) {
      std::vector<XyWidget *> mapped;
      bool individually = false;
      for (int64_t i = 0; i < list->NumChildren; i++) {
        XyWidget *c = list->Children[i];
        if (_XyIsWindowed(c) && XyX_Window(c) && !(c->Managed && c->MappedWhenManaged))
          individually = true;
      }
      for (int64_t i = 0; i < list->NumChildren; i++) {
        XyWidget *c = list->Children[i];
        if (_XyIsWindowed(c) && c->Managed && c->MappedWhenManaged && XyX_Window(c)) {
          mapped.push_back(c);
          if (individually)
            XyWidget_Map(c);
          else
            c->CoreFlags = (uint16_t)((c->CoreFlags | XYCORE_MAPPED) & ~XYCORE_NOT_YET_MAPPED);
        }
      }
      if (!individually)
        _XyX_MapSubwindows(w);
      bool differ = std::any_of(mapped.begin(), mapped.end(), [&](XyWidget *c) {
        return c->StackingPriority != mapped[0]->StackingPriority;
      });
      if (differ) {
        std::stable_sort(mapped.begin(), mapped.end(), [](XyWidget *a, XyWidget *b) {
          return a->StackingPriority < b->StackingPriority;
        });
        for (XyWidget *c : mapped)
          _XyX_RaiseWindow(c);
      }
    }
  }
  if (!w->Parent && w->MappedWhenManaged && XyX_Window(w))
    XyWidget_Map(w);
}

void _UnrealizeWidget(XyWidget *w)
{
  if (!_XyIsWindowed(w) || !XyWidget_Realized(w))
    return;
  if (XyIsComposite(w)) {
    XyCompositePart *list = _XyChildrenOf(w);
    for (int64_t i = list->NumChildren - 1; i >= 0; i--)
      _UnrealizeWidget(list->Children[i]);
  }
  XyResource *resource = nullptr;
  XyCallbackIndex *index = _XyClassOf(w)->CallbackIndex;
  for (int64_t i = 0; index && i < index->Count; i++)
    if (index->Resources[i]->Name == XyN(UnrealizeCallback))
      resource = index->Resources[i];
  if (resource) {
    XyCallbackList *list = *(XyCallbackList **)((char *)w + resource->Offset);
    if (list)
      XyCallCallbackList(w, list, nullptr);
  }
  // The procedures stay bound only while the widget has its window.
  _XyUnbindActions(w, (XyTranslations *)w->Translations, (XyBindData *)w->TMState);
  if (w->WindowRecord && w->WindowRecord->Window) {
    XyX_DrawableUnregister(XyX_Display(w), w->WindowRecord->Window);
    w->WindowRecord->Window = 0;
  }
  _XyRemoveTranslations(w);
}

} // namespace

void XyWidget_Map(XyWidget *w)
{
  if (!w)
    return;
  XyAppLock(w->App);
  w->CoreFlags |= XYCORE_MAPPED;
  if (_XyIsWindowed(w))
    _XyX_MapWindow(w);
  w->CoreFlags &= (uint16_t)~XYCORE_NOT_YET_MAPPED;
  XyAppUnlock(w->App);
}

void XyWidget_Unmap(XyWidget *w)
{
  if (!w)
    return;
  XyAppLock(w->App);
  w->CoreFlags &= (uint16_t)~XYCORE_MAPPED;
  if (_XyIsWindowed(w)) {
    if (w->GLRecord) {
      printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "XyWidget_Unmap", "Manage", __LINE__, YCodeYellow,
             YCodeNormal);
      fflush(stdout);
    }
    _XyX_UnmapWindow(w);
  } else {
    printf("%s() %s:%d  [%s] is windowless\n", "XyWidget_Unmap", "Manage", __LINE__,
           w->Object.Name ? w->Object.Name : "");
    fflush(stdout);
  }
  XyAppUnlock(w->App);
}

void XyWidgets_Manage(XyWidget **children, uint32_t count)
{
  if (count == 0 || !children || !children[0])
    return;
  XyWidget *parent = children[0]->Parent;
  if (!parent || _XyBeingDestroyed(parent) || !XyIsComposite(parent))
    return;
  XyApp *app = parent->App;
  XyAppLock(app);
  XyWidgetProc changeManaged = _ChangeManagedOf(parent);
  bool realized = _HasWindow(parent);
  if (!_SameParent(children, count, parent, "XyWidgets_Manage")) {
    XyAppUnlock(app);
    return;
  }
  // Up to 128 children on the stack, more on the heap.
  _XyScratch<128 * sizeof(XyWidget *)> scratch;
  auto **collected = (XyWidget **)scratch.Take(count * sizeof(XyWidget *));
  if (!collected) {
    XyAppUnlock(app);
    return;
  }
  uint32_t collectedCount = 0;
  for (uint32_t i = 0; i < count; i++)
    if (!children[i]->Managed && !_XyBeingDestroyed(children[i])) {
      collected[collectedCount++] = children[i];
      children[i]->Managed = 1;
    }
  if (collectedCount > 0) {
    if (realized) {
      if (changeManaged)
        changeManaged(parent);
      for (uint32_t i = 0; i < collectedCount; i++)
        _RealizeAndMap(collected[i]);
    }
    if (_XyIsManager(parent))
      XyManager_GetManagedChildren(parent);
  }
  XyAppUnlock(app);
}

void XyWidget_Manage(XyWidget *widget)
{
  XyWidgets_Manage(&widget, 1);
}

void XyWidgets_Unmanage(XyWidget **children, uint32_t count)
{
  if (count == 0 || !children)
    return;
  if (!children[0]) {
    _Report(nullptr, XY_MESSAGE_WARNING, "InvalidChild", "XyWidgets_Unmanage",
            "XyWidgets_Unmanage", __LINE__, "NULL child found in argument list to unmanage");
    return;
  }
  XyWidget *parent = children[0]->Parent;
  if (!parent || _XyBeingDestroyed(parent))
    return;
  XyApp *app = parent->App;
  XyAppLock(app);
  XyWidgetProc changeManaged = nullptr;
  bool realized = false;
  if (!XyIsComposite(parent)) {
    _Report(app, XY_MESSAGE_ERROR, "invalidParent", "xtUnmanageChildren", "_UnmanageChildren",
            __LINE__, "Attempt to unmanage a child when parent is not Composite");
  } else {
    changeManaged = _ChangeManagedOf(parent);
    realized = _HasWindow(parent);
  }
  bool any = false, complete = true;
  for (uint32_t i = 0; i < count; i++) {
    XyWidget *child = children[i];
    if (!child) {
      _Report(app, XY_MESSAGE_WARNING, "InvalidChild", "XyWidgets_Unmanage",
              "XyWidgets_Unmanage", __LINE__, "NULL child passed to XyWidgets_Unmanage");
      complete = false;
      break;
    }
    if (child->Parent != parent) {
      _Report(app, XY_MESSAGE_WARNING, "ambiguousParent", "xtUnmanageChildren",
              "_UnmanageChildren", __LINE__,
              "Not all children have same parent in _UnmanageChildren");
      continue;
    }
    if (!child->Managed)
      continue;
    child->Managed = 0;
    any = true;
    if (XyIsWidget(child) && child->WindowType & XYWINDOW_DRAWN && XyWidget_Realized(child) &&
        child->MappedWhenManaged) {
      XyWidget_Unmap(child);
    } else {
      _ClearWindowless(child, "_UnmanageChildren");
    }
  }
  if (complete && any) {
    if (_XyIsManager(parent))
      XyManager_GetManagedChildren(parent);
    if (realized && changeManaged)
      changeManaged(parent);
  }
  XyAppUnlock(app);
}

void XyWidget_Unmanage(XyWidget *widget)
{
  XyWidgets_Unmanage(&widget, 1);
}

void XyWidgets_ChangeManage(XyChangeManageItem *items, uint32_t count)
{
  struct Group {
    XyWidget *Parent;
    std::vector<XyChangeManageItem *> Items;
  };
  std::vector<Group> groups;
  for (uint32_t i = 0; items && i < count; i++) {
    XyWidget *w = items[i].Widget;
    XyWidget *parent = w ? w->Parent : nullptr;
    if (!parent || _XyBeingDestroyed(parent) || !XyIsComposite(parent))
      continue;
    auto at = std::find_if(groups.begin(), groups.end(),
                           [&](const Group &g) { return g.Parent == parent; });
    if (at == groups.end()) {
      groups.push_back({parent, {}});
      at = groups.end() - 1;
    }
    at->Items.push_back(&items[i]);
  }
  for (Group &g : groups) {
    XyWidget *parent = g.Parent;
    XyAppLock(parent->App);
    int changes = 0;
    for (XyChangeManageItem *item : g.Items) {
      XyWidget *w = item->Widget;
      uint8_t wanted = item->Managed ? 1 : 0;
      if (!_XyBeingDestroyed(w) && w->Managed != wanted) {
        w->Managed = wanted;
        changes++;
      }
    }
    if (changes) {
      if (_HasWindow(parent))
        for (XyChangeManageItem *item : g.Items) {
          XyWidget *w = item->Widget;
          if (_XyBeingDestroyed(w))
            continue;
          if (!XyWidget_Realized(w))
            XyWidget_Realize(w);
          if (w->Managed && w->MappedWhenManaged)
            XyWidget_Map(w);
          else
            XyWidget_Unmap(w);
        }
      XyWidgetProc changeManaged = _ChangeManagedOf(parent);
      if (changeManaged && (!_XyIsManager(parent) || Xy_IsUpdateEnabled(parent)))
        changeManaged(parent);
    }
    if (_XyIsManager(parent))
      XyManager_GetManagedChildren(parent);
    XyAppUnlock(parent->App);
  }
}

void XyWidgets_ManageNoNotify(XyWidget **children, uint32_t count)
{
  XyWidget *parent = _CompositeParent(children, count, "XyWidgets_ManageNoNotify");
  if (!parent)
    return;
  XyAppLock(parent->App);
  bool any = false;
  for (uint32_t i = 0; i < count; i++)
    if (!children[i]->Managed) {
      children[i]->Managed = 1;
      any = true;
    }
  if (any) {
    if (_HasWindow(parent))
      for (uint32_t i = 0; i < count; i++)
        if (!_XyBeingDestroyed(children[i]))
          _RealizeAndMap(children[i]);
    if (_XyIsManager(parent))
      XyManager_GetManagedChildren(parent);
  }
  XyAppUnlock(parent->App);
}

void XyWidget_ManageNoNotify(XyWidget *widget)
{
  XyWidgets_ManageNoNotify(&widget, 1);
}

void XyWidgets_UnmanageNoNotify(XyWidget **children, uint32_t count)
{
  XyWidget *parent = _CompositeParent(children, count, "XyWidgets_UnmanageNoNotify");
  if (!parent)
    return;
  XyAppLock(parent->App);
  bool any = false;
  for (uint32_t i = 0; i < count; i++)
    if (children[i]->Managed) {
      children[i]->Managed = 0;
      any = true;
    }
  if (_HasWindow(parent))
    for (uint32_t i = 0; i < count; i++)
      if (!_XyBeingDestroyed(children[i]))
        XyWidget_Unmap(children[i]);
  if (any && _XyIsManager(parent))
    XyManager_GetManagedChildren(parent);
  XyAppUnlock(parent->App);
}

void XyWidget_UnmanageNoNotify(XyWidget *widget)
{
  XyWidgets_UnmanageNoNotify(&widget, 1);
}

void _XyWidgets_Manage(XyWidget **children, uint32_t count, XyWidget *parent, uint8_t notify,
                       const char *caller)
{
  if (!parent || !children)
    return;
  if (!XyIsComposite(parent)) {
    _Report(parent->App, XY_MESSAGE_ERROR, "InvalidParent", caller, "_XyWidgets_Manage",
            __LINE__, "Attempt to manage a child when parent is not Composite");
    return;
  }
  if (!_SameParent(children, count, parent, "_XyWidgets_Manage"))
    return;
  // Up to 128 children on the stack, more on the heap.
  _XyScratch<128 * sizeof(XyWidget *)> scratch;
  auto **fresh = (XyWidget **)scratch.Take(count * sizeof(XyWidget *));
  if (!fresh)
    return;
  XyAppLock(parent->App);
  uint32_t freshCount = 0;
  for (uint32_t i = 0; i < count; i++)
    if (!children[i]->Managed) {
      children[i]->Managed = 1;
      fresh[freshCount++] = children[i];
    }
  if (_HasWindow(parent) && (notify || freshCount))
    if (XyWidgetProc changeManaged = _ChangeManagedOf(parent))
      changeManaged(parent);
  for (uint32_t i = 0; i < freshCount; i++) {
    XyWidget *child = fresh[i];
    if (_XyIsWindowed(child)) {
      _RealizeAndMap(child);
    } else {
      _ClearWindowless(child, "_XyWidgets_Manage");
    }
  }
  XyAppUnlock(parent->App);
}

void Xy_SetMappedWhenManaged(XyWidget *w, uint8_t flag)
{
  if (!w || w->MappedWhenManaged == flag)
    return;
  XyAppLock(w->App);
  w->MappedWhenManaged = flag;
  if (XyIsRectObj(w) && w->Managed && XyWidget_Realized(w)) {
    if (flag)
      XyWidget_Map(w);
    else
      XyWidget_Unmap(w);
  }
  XyAppUnlock(w->App);
}

void Xy_CallChangeManaged(XyWidget *w)
{
  if (!w || !XyIsComposite(w))
    return;
  _XyClassChain chain(_XyClassOf(w));
  for (size_t i = chain.Count; i-- > 0;) {
    XyWidgetClassRec *c = chain.Classes[i];
    if (!(c->Kind & XYCLASS_COMPOSITE))
      continue;
    if (XyWidgetProc changeManaged = _XySlot(_XyCompositeOf(c)->ChangeManaged))
      changeManaged(w);
  }
}

void XyWidget_Realize(XyWidget *w)
{
  if (!w)
    return;
  if (_XyProcessLock)
    XyAppLock(w->App);
  if (!XyWidget_Realized(w)) {
    _ChangeManagedBottomUp(w);
    _RealizeWidget(w);
  }
  if (_XyProcessLock)
    XyAppUnlock(w->App);
}

void XyWidget_Unrealize(XyWidget *w)
{
  if (!w || !XyWidget_Realized(w))
    return;
  if (_XyProcessLock)
    XyAppLock(w->App);
  if (w->Managed && w->Parent)
    XyWidget_Unmanage(w);
  struct _XDisplay *x = XyX_Display(w);
  unsigned long window = XyX_Window(w);
  _UnrealizeWidget(w);
  _XyX_DestroyWindow(x, window);
  if (_XyProcessLock)
    XyAppUnlock(w->App);
}

int XyWidget_Realized(XyWidget *widget)
{
  if (!widget)
    return 0;
  for (XyWidget *w = widget; w; w = w->Parent) {
    if (!_XyIsWindowed(w))
      continue;
    if (w->GLRecord && !((XyGLRecord *)w->GLRecord)->Context)
      return 0;
    if (w->WindowRecord && !w->WindowRecord->Window)
      return 0;
  }
  return 1;
}

int Xy_IsRealized(XyWidget *w)
{
  if (!w)
    return 0;
  if (XyIsWidget(w) && w->GLRecord)
    return ((XyGLRecord *)w->GLRecord)->Context != nullptr;
  XyWidget *windowed = _XyWindowedSelfOrAncestor(w);
  if (!windowed) {
    const char *params[] = {w->Object.Name ? w->Object.Name : ""};
    XyApp_Message(w->App, XY_MESSAGE_ERROR, "NoWidgetAncestor", "WindowedAncestor",
                  "_XWindowOfObject", "Manage", __LINE__,
                  "Object \"%s\" does not have windowed ancestor", params, 1);
    return 0;
  }
  return windowed->WindowRecord && windowed->WindowRecord->Window;
}
