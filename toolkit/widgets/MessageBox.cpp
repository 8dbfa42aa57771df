// The message box: sorts its children into work area, separator and
// buttons, measures the button row, and lays out the work area above the
// row by its resize policies and the buttons by the row's arrangement.
#include <stdio.h>

#include "ycore/Log.h"
#include "xy/MessageBox.h"
#include "xy/PushButton.h"
#include "xy/Separator.h"
#include "xy/ToggleButton.h"
#include "../Private.h"

namespace {

XyMessageBoxPart *_Part(XyWidget *w)
{
  return &((XyMessageBoxWidget *)w)->MessageBox;
}

int32_t _Shadow(XyWidget *w)
{
  return (int32_t)_XyManagerOf(w)->Base.Head.ShadowThickness;
}

XyConstraintHead *_Head(XyWidget *child)
{
  return (XyConstraintHead *)child->Constraints;
}

// Asks the child for its preferred size and stores it in its constraint;
// false when its class has no QueryGeometry.
bool _Query(XyWidget *child)
{
  return _XyConstraint_QueryChild(child, nullptr);
}

// The button row's measures from the stored preferred sizes.
struct _Row {
  int32_t maxW = 0, maxH = 0, sumW = 0, n = 0, gaps = 0, RW = 0, RH = 0;
};

_Row _RowOf(XyWidget *w, bool query)
{
  XyMessageBoxPart *b = _Part(w);
  _Row r;
  r.n = b->Buttons_Count;
  for (int32_t i = 0; i < r.n; i++) {
    XyWidget *button = b->Buttons[i];
    const bool asked = query && _Query(button);
    const XyConstraintHead *h = _Head(button);
    if (!query || asked)
      r.sumW += h->PreferredWidth;
    r.maxW = std::max(r.maxW, h->PreferredWidth);
    r.maxH = std::max(r.maxH, h->PreferredHeight);
  }
  r.gaps = r.n >= 2 ? b->ButtonSpacing * (r.n - 1) : 0;
  r.RW = (b->ButtonsUniformWidth ? r.n * r.maxW : r.sumW) + r.gaps;
  r.RH = r.n > 0 ? r.maxH + 2 * _XyManagerOf(w)->MarginSizeY : 0;
  return r;
}

// The preferred size; the work area and the separator get their
// constraint places on the way.
void _PreferredSize(XyWidget *w, int32_t *width, int32_t *height)
{
  XyMessageBoxPart *b = _Part(w);
  const int32_t T = _Shadow(w);
  const _Row r = _RowOf(w, true);
  const int32_t BW = r.RW + 2 * _XyManagerOf(w)->MarginSizeX;
  int32_t areaW = 0, areaH = 0;
  if (XyWidget *area = b->WorkArea) {
    _Query(area);
    XyConstraintHead *h = _Head(area);
    areaW = h->PreferredWidth, areaH = h->PreferredHeight;
    h->X = b->WorkAreaMarginSizeX + T, h->Y = b->WorkAreaMarginSizeY + T;
    h->Width = areaW + 2 * b->WorkAreaMarginSizeX >= BW ? areaW : BW - 2 * b->WorkAreaMarginSizeX;
    h->Height = areaH;
  }
  int32_t W = std::max(areaW + 2 * b->WorkAreaMarginSizeX, BW) + 2 * T;
  int32_t H = areaH + 2 * T + 2 * b->WorkAreaMarginSizeY;
  if (XyWidget *separator = b->Separator) {
    _Query(separator);
    XyConstraintHead *h = _Head(separator);
    h->X = 1, h->Y = T + areaH + 2 * b->WorkAreaMarginSizeY;
    h->Width = W - 2, h->Height = h->PreferredHeight;
    H += h->PreferredHeight;
  }
  H += r.RH;
  b->ButtonRowHeight = r.RH;
  *width = W == 0 ? 42 : W;
  *height = H == 0 ? 42 : H;
}

int _BoxQueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *reply)
{
  _XyGeometry_ReplyPreferred(w, reply, _PreferredSize);
  return XyGeometryYES;
}

// Whether the work area takes the available extent under its policy.
bool _Stretched(uint8_t policy, int32_t available, int32_t preferred)
{
  return policy != 0 && (available == preferred || (available > preferred && (policy & 2)) ||
                         (available < preferred && (policy & 1)));
}

// The layout: work area, separator and button row from the stored
// preferred sizes.
void _BoxLayout(XyWidget *w, int32_t W, int32_t H)
{
  XyMessageBoxPart *b = _Part(w);
  const XyManagerPart *g = _XyManagerOf(w);
  const int32_t T = _Shadow(w);
  const _Row r = _RowOf(w, false);
  b->ButtonRowHeight = r.RH;
  const int32_t separatorH = b->Separator ? _Head(b->Separator)->PreferredHeight : 0;
  int32_t cursor = T + 2 * b->WorkAreaMarginSizeY;
  if (XyWidget *area = b->WorkArea) {
    XyConstraintHead *h = _Head(area);
    const int32_t AW = W - 2 * (b->WorkAreaMarginSizeX + T);
    const int32_t H2 = H - r.RH - separatorH;
    const int32_t AH = H2 - 2 * (b->WorkAreaMarginSizeY + T);
    if (_Stretched(area->ResizePolicyX, AW, h->PreferredWidth))
      h->X = b->WorkAreaMarginSizeX + T, h->Width = AW;
    else
      h->Width = h->PreferredWidth, h->X = (W - h->PreferredWidth) / 2;
    if (_Stretched(area->ResizePolicyY, AH, h->PreferredHeight))
      h->Y = b->WorkAreaMarginSizeY + T, h->Height = AH;
    else
      h->Height = h->PreferredHeight, h->Y = (H2 - h->PreferredHeight) / 2;
    cursor = H2 - T;
  }
  if (XyWidget *separator = b->Separator) {
    XyConstraintHead *h = _Head(separator);
    h->X = 1, h->Y = cursor, h->Width = W - 2, h->Height = separatorH;
    cursor += separatorH;
  }
  if (r.n == 0)
    return;
  const int32_t y = cursor + g->MarginSizeY, L = g->MarginSizeX + T;
  auto put = [&](int32_t i, int32_t x, int32_t width, int32_t height) {
    XyConstraintHead *h = _Head(b->Buttons[i]);
    h->X = x, h->Y = y, h->Width = width, h->Height = height;
  };
  auto own = [&](int32_t i) { return _Head(b->Buttons[i])->PreferredWidth; };
  if (b->ButtonsStretch) {
    if (r.n == 1) {
      put(0, L, r.RW, r.maxH);
      return;
    }
    const int32_t width = (W - 2 * g->MarginSizeX - r.gaps) / r.n;
    for (int32_t i = 0; i + 1 < r.n; i++)
      put(i, L + i * (width + b->ButtonSpacing), width, r.maxH);
    put(r.n - 1, W - L - width, width, r.maxH);
    return;
  }
  switch (b->ButtonAlignment) {
  case XYBUTTONS_RIGHT: {
    int32_t x = W - L - r.RW;
    for (int32_t i = 0; i < r.n; i++) {
      const int32_t width = b->ButtonsUniformWidth ? r.maxW : own(i);
      put(i, x, width, r.maxH);
      x += width + b->ButtonSpacing;
    }
    break;
  }
  case XYBUTTONS_SPREAD: {
    // A single button has no gaps to widen: it is centred.
    if (r.n == 1) {
      put(0, (W - r.maxW) / 2, r.maxW, r.maxH);
      break;
    }
    const int32_t gap = b->ButtonSpacing + (W - 2 * g->MarginSizeX - r.RW) / (r.n - 1);
    for (int32_t i = 0; i + 1 < r.n; i++)
      put(i, L + i * (r.maxW + gap), r.maxW, r.maxH);
    put(r.n - 1, W - L - r.maxW, r.maxW, r.maxH);
    break;
  }
  case XYBUTTONS_CENTER:
    if (r.n == 1) {
      put(0, (W - r.RW) / 2, own(0), r.maxH);
      break;
    }
    printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "_WLayout", "MessageBox", __LINE__, YCodeYellow,
           YCodeNormal);
    fflush(stdout);
    for (int32_t i = 0; i < r.n; i++)
      put(i, L, 42, 42);
    break;
  default:
    break;
  }
}

void _LayoutAndApply(XyWidget *w)
{
  _BoxLayout(w, (int32_t)w->Width, (int32_t)w->Height);
  XyConstraint_ChildrenSetGeometry(w, nullptr);
}

void _Trace(XyWidget *w, int line)
{
  printf("%s() %s:%d  {%s} [%p:%s]  %dx%d  %d\n", "_WChangeManaged", "MessageBox", line,
         _XyClassOf(w)->Name, (void *)w, w->Object.Name ? w->Object.Name : "", (int)w->Width,
         (int)w->Height, (int)_XyManagerOf(w)->ManagedChildren_Count);
  fflush(stdout);
}

void _BoxChangeManaged(XyWidget *w)
{
  if (_XyBeingDestroyed(w))
    return;
  XyManager_GetManagedChildren(w);
  if (!Xy_IsUpdateEnabled(w))
    return;
  int32_t W, H;
  _PreferredSize(w, &W, &H);
  if ((uint32_t)W == w->Width && (uint32_t)H == w->Height) {
    _Trace(w, __LINE__);
    _LayoutAndApply(w);
    _Trace(w, __LINE__);
    return;
  }
  XyWidgetGeometry request{}, reply{};
  request.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT;
  request.Width = (uint32_t)W, request.Height = (uint32_t)H;
  const int answer = _Xy_RequestGeometry(w, &request, &reply, nullptr);
  if (answer == XyGeometryALMOST) {
    XyWidgetGeometry ignored{};
    _Xy_RequestGeometry(w, &reply, &ignored, nullptr);
  } else if (answer != XyGeometryYES && answer != XyGeometryDONE && answer != XyGeometryNO) {
    return;
  }
  _LayoutAndApply(w);
}

void _BoxRedraw(XyWidget *w, XyEvent *event)
{
  if (!Xy_IsUpdateEnabled(w))
    return;
  if (w->UpdateFlags & 0x08) {
    _BoxLayout(w, (int32_t)w->Width, (int32_t)w->Height);
    w->UpdateFlags &= (uint16_t)~0x08;
  }
  if (w->UpdateFlags & 0x10) {
    XyConstraint_ChildrenSetGeometry(w, nullptr);
    w->UpdateFlags &= (uint16_t)~0x10;
  }
  if (w->WindowRecord)
    w->WindowRecord->Flags |= XYXWINDOW_CLEAR;
  w->UpdateFlags |= XYUPDATE_BACKGROUND;
  _XyCore_Redraw(w, event, nullptr, w->UpdateFlags & XYUPDATE_REDRAW);
  Xy_CallExposeForWindowlessChildren(w, 0, event);
}

bool _IsButton(XyWidget *child)
{
  XyWidgetClassRec *cls = _XyClassOf(child);
  return cls == XyPushButton_class || cls == XyToggleButton_class;
}

void _BoxInsertChild(XyWidget *child, int32_t position)
{
  _WCompositeInsertChild(child, position);
  XyWidget *w = child->Parent;
  XyMessageBoxPart *b = _Part(w);
  if (_IsButton(child)) {
    auto *grown = (XyWidget **)realloc(b->Buttons, (size_t)(b->Buttons_Count + 1) * sizeof(XyWidget *));
    if (!grown)
      return;
    b->Buttons = grown;
    b->Buttons[b->Buttons_Count++] = child;
  } else if (_XyClassOf(child) == XySeparatorWidget_class) {
    b->Separator = child;
  } else if (!b->WorkArea) {
    b->WorkArea = child;
    child->ResizePolicyX = b->WorkAreaResizePolicyX;
    child->ResizePolicyY = b->WorkAreaResizePolicyY;
    Xy_SetPosition(child, b->WorkAreaMarginSizeX, b->WorkAreaMarginSizeY);
  } else {
    // It stays where it is: the layout never writes its constraint.
    XyConstraintHead *h = _Head(child);
    h->X = child->X, h->Y = child->Y;
    h->Width = (int32_t)child->Width, h->Height = (int32_t)child->Height;
    const char *params[] = {b->WorkArea->Object.Name ? b->WorkArea->Object.Name : ""};
    XyApp_Message(w->App, XY_MESSAGE_WARNING, "secondWorkArea", "XyMessageBox", "_WInsertChild",
                  "MessageBox", __LINE__, "MessageBox already has a WorkArea widget: [%s]",
                  params, 1);
  }
}

void _BoxDeleteChild(XyWidget *child)
{
  XyWidget *w = child->Parent;
  XyMessageBoxPart *b = _Part(w);
  if (b->WorkArea == child)
    b->WorkArea = nullptr;
  if (b->Separator == child)
    b->Separator = nullptr;
  XyWidget **end = b->Buttons + b->Buttons_Count;
  XyWidget **at = std::find(b->Buttons, end, child);
  if (at != end) {
    std::copy(at + 1, end, at);
    b->Buttons_Count--;
  }
  _WCompositeDeleteChild(child);
}

void _BoxInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyMessageBoxPart *b = _Part(w);
  b->WorkArea = b->Separator = nullptr;
  b->Buttons = nullptr;
  b->Buttons_Count = 0;
  int32_t W, H;
  _PreferredSize(w, &W, &H);
  w->Width = w->RequestedWidth = (uint32_t)W;
  w->Height = w->RequestedHeight = (uint32_t)H;
  _BoxLayout(w, W, H);
}

void _BoxFree(XyWidget *w)
{
  XyMessageBoxPart *b = _Part(w);
  free(b->Buttons);
  b->Buttons = nullptr;
  b->Buttons_Count = 0;
}

#define BOX_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyMessageBoxWidget, field, Immediate, def)

XyResource _BoxResources[] = {
  BOX_RESOURCE(ShadowThickness, Size, Dimension, Manager.Base.Head.ShadowThickness, 2),
  BOX_RESOURCE(MarginSizeX, Margin, Dimension, Manager.MarginSizeX, 6),
  BOX_RESOURCE(MarginSizeY, Margin, Dimension, Manager.MarginSizeY, 6),
  BOX_RESOURCE(ButtonAlignment, Value, Int, MessageBox.ButtonAlignment, XYBUTTONS_RIGHT),
  BOX_RESOURCE(ButtonSpacing, Spacing, Dimension, MessageBox.ButtonSpacing, 6),
  BOX_RESOURCE(ButtonsUniformWidth, Boolean, Boolean, MessageBox.ButtonsUniformWidth, 1),
  BOX_RESOURCE(ButtonsStretch, Boolean, Boolean, MessageBox.ButtonsStretch, 0),
  BOX_RESOURCE(WorkAreaMarginSizeX, Margin, Dimension, MessageBox.WorkAreaMarginSizeX, 0),
  BOX_RESOURCE(WorkAreaMarginSizeY, Margin, Dimension, MessageBox.WorkAreaMarginSizeY, 0),
  BOX_RESOURCE(WorkAreaResizePolicyX, ResizePolicy, UChar, MessageBox.WorkAreaResizePolicyX, 3),
  BOX_RESOURCE(WorkAreaResizePolicyY, ResizePolicy, UChar, MessageBox.WorkAreaResizePolicyY, 3),
  BOX_RESOURCE(OkCallback, Callback, Callback, MessageBox.OkCallback, 0),
  BOX_RESOURCE(CancelCallback, Callback, Callback, MessageBox.CancelCallback, 0),
  BOX_RESOURCE(HelpCallback, Callback, Callback, MessageBox.HelpCallback, 0),
};

XyManagerClassRec _BoxClass = {
  .Core = {
    .Name = "XyMessageBox",
    .InstanceSize = sizeof(XyMessageBoxWidget),
    .SuperClass = &xyManagerClassRec.Core,
    .Init = _BoxInit,
    .Free = _BoxFree,
    .Resources = _BoxResources,
    .NumResources = (int32_t)(sizeof _BoxResources / sizeof _BoxResources[0]),
    .SetValues = _XySetValuesNothing,
    .Resize = _XyResizeNothing,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = _BoxQueryGeometry,
    .Redraw = _BoxRedraw,
    .Realize = XyInheritRealize,
    .CompressMotion = 1,
    .CompressEnterLeave = 1,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _XyInheritTranslations,
  },
  .Composite = {
    .GeometryManager = Xy_DefaultGeometryManager,
    .ChangeManaged = _BoxChangeManaged,
    .InsertChild = _BoxInsertChild,
    .DeleteChild = _BoxDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyConstraintHead),
    .Layout = _BoxLayout,
  },
  .Manager = {nullptr},
};

} // namespace

XyWidgetClassRec *XyMessageBoxWidget_class = &_BoxClass.Core;

XyWidget *Xy_MessageBoxGetChild(XyWidget *w, int code)
{
  if (!w || !_Y_IsSubClass(w->Object.Class, (YClass *)&_BoxClass) || code != XYDIALOG_SEPARATOR)
    return nullptr;
  return _Part(w)->Separator;
}
