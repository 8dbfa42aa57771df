// A widget's event handlers: an ordered list of (procedure, closure, select
// bit) with the event mask each wants. Re-selecting the window's input when
// the mask changes comes with the dispatcher.
#include <stdlib.h>

#include "Private.h"

namespace {

void _Add(XyWidget *widget, uint64_t mask, uint8_t nonMaskable, XyEventHandlerProc proc,
          void *closure, uint8_t flags)
{
  if (!widget || !XyIsWidget(widget) || !proc)
    return;
  if (nonMaskable)
    mask |= XYEVENT_NONMASKABLE;
  XyAppLock(widget->App);
  XyEventHandler **at = &widget->EventTable.Handlers;
  for (; *at; at = &(*at)->Next)
    if ((*at)->Proc == proc && (*at)->Closure == closure && ((*at)->Flags & 1) == flags) {
      (*at)->Mask |= mask;
      XyAppUnlock(widget->App);
      return;
    }
  if (XyEventHandler *h = (XyEventHandler *)calloc(1, sizeof(XyEventHandler))) {
    *h = {nullptr, mask, proc, closure, flags};
    *at = h;
  }
  XyAppUnlock(widget->App);
}

void _Remove(XyWidget *widget, uint64_t mask, uint8_t nonMaskable, XyEventHandlerProc proc,
             void *closure, uint8_t flags)
{
  if (!widget || !XyIsWidget(widget))
    return;
  if (nonMaskable)
    mask |= XYEVENT_NONMASKABLE;
  XyAppLock(widget->App);
  for (XyEventHandler **at = &widget->EventTable.Handlers; *at; at = &(*at)->Next) {
    XyEventHandler *h = *at;
    if (h->Proc != proc || h->Closure != closure || (h->Flags & 1) != flags)
      continue;
    h->Mask &= ~mask;
    if (!h->Mask) {
      *at = h->Next;
      free(h);
    }
    break;
  }
  XyAppUnlock(widget->App);
}

} // namespace

void XyEventHandler_Add(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                        XyEventHandlerProc proc, void *closure)
{
  _Add(widget, mask, nonMaskable, proc, closure, 1);
}

void XyEventHandler_Remove(XyWidget *widget, uint64_t mask, uint8_t nonMaskable,
                           XyEventHandlerProc proc, void *closure)
{
  _Remove(widget, mask, nonMaskable, proc, closure, 1);
}
