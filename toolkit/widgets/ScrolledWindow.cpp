// The scrolled window: decides which scroll bars show, places them and the
// work area, keeps the scroll offsets and turns them into the bars' ranges,
// and moves the work window inside the clip window under the automatic
// policy.
#include <stdio.h>

#include <vector>

#include "xy/ScrollBar.h"
#include "xy/ScrolledWindow.h"
#include "../Private.h"

namespace {

// Unchecked cast: w must already be a scrolled window or a subclass of it. _XyScrolledWindow_Part
// is the checked form for widgets of unknown class.
XyScrolledWindowPart *_Part(XyWidget *w)
{
  return &((XyScrolledWindowWidget *)w)->Scrolled;
}

int32_t _Shadow(XyWidget *w)
{
  return (int32_t)_XyManagerOf(w)->Base.Head.ShadowThickness;
}

bool _Automatic(const XyScrolledWindowPart *s)
{
  return s->ScrollingPolicy == XYSCROLLING_AUTOMATIC;
}

// The frame terms: mx, my (shadow and margins) and the work area's frame.
struct _Frame {
  // mx and my count one side, so users double them. With a shadow of 2 and MarginSizeX 3, mx is 5
  // and the two sides take 10. ws is the work area's shadow, sp the gap between a bar and that
  // frame.
  int32_t mx, my, ws, sp;
};

_Frame _FrameOf(XyWidget *w)
{
  const XyScrolledWindowPart *s = _Part(w);
  const XyManagerPart *m = _XyManagerOf(w);
  const int32_t st = _Shadow(w);
  return {st + m->MarginSizeX, st + m->MarginSizeY, s->WorkAreaShadowThickness, s->Spacing};
}

// The widget that fills the work area: the clip window under the automatic policy, otherwise the
// work window itself. Either can be null, so callers test the result.
XyWidget *_Inner(XyWidget *w)
{
  XyScrolledWindowPart *s = _Part(w);
  return _Automatic(s) ? s->ClipWindow : s->WorkWindow;
}

// Which bars show for a window of width x height (Layout steps 5 and 6).
struct _Decision {
  bool horizontal, vertical;
  int32_t width, height;   // the visible size, at least 1
};

// Each bar takes room from the other direction, so the order matters: vertical first, then
// horizontal in the width left, then vertical again. With no frames, bars 10 thick, a 100x100
// window and 105x95 content, the height fits at first, the width does not, and the horizontal bar
// cuts the height to 90. That is below 95, so both bars show and 90x90 stays visible.
_Decision _Decide(XyWidget *w, int32_t width, int32_t height, int32_t header)
{
  XyScrolledWindowPart *s = _Part(w);
  const _Frame f = _FrameOf(w);
  // Both terms include the spacing, because a bar that shows also costs the strip beside it.
  const int32_t vw = s->ScrollBarWidth + f.sp, hh = s->ScrollBarHeight + f.sp;
  _Decision d{};
  int32_t availH = height - 2 * f.ws - 2 * f.my - header - s->ReservedHeight;
  d.vertical = s->ScrollBarDisplayPolicyY == XYSCROLLBAR_ALWAYS || availH < s->WorkHeight;
  int32_t availW = width - 2 * f.ws - 2 * f.mx - s->ReservedWidth - (d.vertical ? vw : 0);
  d.horizontal = s->ScrollBarDisplayPolicyX == XYSCROLLBAR_ALWAYS || availW < s->WorkWidth;
  if (d.horizontal) {
    availH -= hh;
    // The test on d.vertical keeps the bar's width from being taken off twice. Horizontal needs no
    // second look, as it is already on here.
    if (!d.vertical && availH < s->WorkHeight) {
      d.vertical = true;
      availW -= vw;
    }
  }
  // In a window smaller than its frames and bars the rest is zero or negative, so the visible size
  // is held at 1.
  d.width = std::max(availW, 1);
  d.height = std::max(availH, 1);
  return d;
}

// Reads the visible size, so that must be stored first. Content of 300 with 100 visible allows
// offsets 0 to 200; content of 50 allows only 0. The inner max keeps the upper bound from falling
// below the lower one, for which std::clamp is undefined.
void _ClampOffsets(XyScrolledWindowPart *s)
{
  s->OffsetX = std::clamp(s->OffsetX, 0, std::max(s->WorkWidth - s->VisibleWidth, 0));
  s->OffsetY = std::clamp(s->OffsetY, 0, std::max(s->WorkHeight - s->VisibleHeight, 0));
}

// One bar's range: Maximum, SliderSize and Value in this order, or all 0
// when the content fits.
void _SetRange(XyWidget *bar, int32_t content, int32_t visible, int32_t value)
{
  if (!bar)
    return;
  if (content > visible) {
    const int32_t maximum = content - visible;
    XyArg args[] = {{XyN(Maximum), (uint64_t)(int64_t)maximum},
                    {XyN(SliderSize), (uint64_t)(int64_t)visible},
                    {XyN(Value), (uint64_t)(int64_t)value}};
    Xy_SetValues(bar, args, 3);
  } else {
    XyArg args[] = {{XyN(Value), 0}, {XyN(Maximum), 0}, {XyN(SliderSize), 0}};
    Xy_SetValues(bar, args, 3);
  }
}

// The content and visible sizes come from the caller, but the offsets are the stored ones. With
// content 300 and 100 visible, OffsetY 0 gives a vertical value of 200 and OffsetY 200 gives 0;
// _VerticalScrolled turns this back.
void _Ranges(XyWidget *w, int32_t contentW, int32_t contentH, int32_t visibleW, int32_t visibleH)
{
  XyScrolledWindowPart *s = _Part(w);
  _SetRange(s->ScrollBarX, contentW, visibleW, s->OffsetX);
  // Vertical bars grow upwards: value = Maximum − y offset.
  _SetRange(s->ScrollBarY, contentH, visibleH, contentH - visibleH - s->OffsetY);
}

// Scrolling by 40 puts the work window at -40, so its hidden part lies left of or above the clip
// window's origin. Under other policies the work window fills the work area and must not be moved
// here.
void _MoveWork(XyWidget *w)
{
  XyScrolledWindowPart *s = _Part(w);
  if (_Automatic(s) && s->WorkWindow)
    Xy_SetPosition(s->WorkWindow, -s->OffsetX, -s->OffsetY);
}

// The closure is the scrolled window, registered in _ScrolledInit; the first argument goes unused.
// Only the offset and the position change, so scrolling runs no layout and does not set the bar's
// range again.
void _HorizontalScrolled(XyWidget *, void *closure, void *callData)
{
  auto *w = (XyWidget *)closure;
  XyScrolledWindowPart *s = _Part(w);
  if (!_Automatic(s) || !s->WorkWindow)
    return;
  s->OffsetX = ((XyScrollBarCallbackData *)callData)->Value;
  _MoveWork(w);
}

void _VerticalScrolled(XyWidget *, void *closure, void *callData)
{
  auto *w = (XyWidget *)closure;
  XyScrolledWindowPart *s = _Part(w);
  if (!_Automatic(s) || !s->WorkWindow)
    return;
  auto *data = (XyScrollBarCallbackData *)callData;
  // The reverse of the value set in _Ranges: Maximum 200 and Value 150 give an offset of 50 from
  // the top. Both places must keep the same direction.
  s->OffsetY = data->Maximum - data->Value;
  _MoveWork(w);
}

// The preferred size: frame, inner widget and the bars that always show.
void _PreferredSize(XyWidget *w, int32_t *width, int32_t *height)
{
  XyScrolledWindowPart *s = _Part(w);
  const _Frame f = _FrameOf(w);
  int32_t pw = 2 * (f.ws + f.mx);
  int32_t ph = _XyScrolledWindow_HeaderHeight(w) + 2 * (f.ws + f.my);
  if (XyWidget *inner = _Inner(w)) {
    int32_t iw, ih;
    _XyPreferredSizeOf(inner, &iw, &ih);
    pw += iw, ph += ih;
  }
  if (s->ScrollBarDisplayPolicyY == XYSCROLLBAR_ALWAYS)
    pw += s->ScrollBarWidth + f.sp;
  if (s->ScrollBarDisplayPolicyX == XYSCROLLBAR_ALWAYS)
    ph += s->ScrollBarHeight + f.sp;
  *width = std::max(pw, 1);
  *height = std::max(ph, 1);
}

// Bit 1 of the policy lets the size shrink and bit 2 lets it grow; a change that is not allowed
// keeps the current size. With current 100 and policy 2, a preferred 80 gives 100 and a preferred
// 120 gives 120.
uint32_t _Towards(int32_t preferred, uint32_t current, uint8_t policy)
{
  if ((preferred < (int32_t)current && !(policy & 1)) || (preferred > (int32_t)current && !(policy & 2)))
    return current;
  return (uint32_t)preferred;
}

// Room for the bars that will show, where the window may grow.
void _GrowForBars(XyWidget *w, int32_t *width, int32_t *height)
{
  XyScrolledWindowPart *s = _Part(w);
  const _Frame f = _FrameOf(w);
  const int32_t frameX = 2 * (f.ws + f.mx), frameY = 2 * (f.ws + f.my);
  const bool horizontal = s->ScrollBarDisplayPolicyX == XYSCROLLBAR_ALWAYS ||
                          *width - frameX < s->WorkWidth;
  const bool vertical = s->ScrollBarDisplayPolicyY == XYSCROLLBAR_ALWAYS ||
                        *height - frameY < s->WorkHeight;
  if (horizontal && w->SelfResizePolicyY & 2)
    *height = std::max(*height, s->WorkHeight + s->ScrollBarHeight + f.sp + frameY +
                                    _XyScrolledWindow_HeaderHeight(w));
  if (vertical && w->SelfResizePolicyX & 2)
    *width = std::max(*width, s->WorkWidth + s->ScrollBarWidth + f.sp + frameX);
}

// Without a request, the preferred size is held to what the resize policies allow. With one, the
// requested dimensions replace the preferred ones and _Towards is skipped, while a dimension not
// asked for stays at its preferred value.
int _ScrolledQueryGeometry(XyWidget *w, XyWidgetGeometry *request, XyWidgetGeometry *reply)
{
  int32_t pw, ph;
  _PreferredSize(w, &pw, &ph);
  if (request) {
    if (request->RequestMode & XYGEOMETRY_WIDTH)
      pw = (int32_t)request->Width;
    if (request->RequestMode & XYGEOMETRY_HEIGHT)
      ph = (int32_t)request->Height;
  } else {
    pw = (int32_t)_Towards(pw, w->Width, w->SelfResizePolicyX);
    ph = (int32_t)_Towards(ph, w->Height, w->SelfResizePolicyY);
  }
  _GrowForBars(w, &pw, &ph);
  // The limits come after the growth for bars, so they win over it. A negative limit means there
  // is none.
  if (w->InternalSizeMaxX >= 0)
    pw = std::min(pw, w->InternalSizeMaxX);
  if (w->InternalSizeMaxY >= 0)
    ph = std::min(ph, w->InternalSizeMaxY);
  if (reply) {
    _XyGeometry_Reply(w, reply, (uint32_t)pw, (uint32_t)ph);
  }
  return 0;
}

// Runs inside the layout, which _ScrolledChangeManaged itself starts, so bars are managed and
// unmanaged through the NoNotify calls. A hidden bar keeps its old geometry.
void _Show(XyWidget *bar, bool shown, int32_t x, int32_t y, int32_t width, int32_t height)
{
  if (!bar)
    return;
  if (!shown) {
    if (bar->Managed)
      XyWidget_UnmanageNoNotify(bar);
    return;
  }
  if (!bar->Managed)
    XyWidget_ManageNoNotify(bar);
  // The length can come out negative in a tiny window, and X does not accept windows of zero size,
  // so both sides are at least 1.
  _XyScrolledWindow_Place(bar, x, y, std::max(width, 1), std::max(height, 1));
  // Laid out after the placing, from the size the bar then has.
  _XyScrollBar_Layout(bar, (int32_t)bar->Width, (int32_t)bar->Height, 6);
}

// The steps depend on each other: the header height feeds the bar decision, the decision gives the
// visible size, that limits the offsets, and the offsets place the work window and set the ranges.
void _ScrolledLayout(XyWidget *w, int32_t width, int32_t height)
{
  XyScrolledWindowPart *s = _Part(w);
  for (auto [set, name] : {std::pair{s->ClipWindowResizableX, "ClipWindowResizableX"},
                           std::pair{s->ClipWindowResizableY, "ClipWindowResizableY"}})
    if (set) {
      printf("%s() %s:%d  %sIMPLEMENT ME%s %s\n", "_ScrolledLayout", "ScrolledWindow", __LINE__,
             YCodeYellow, YCodeNormal, name);
      fflush(stdout);
    }
  const _Frame f = _FrameOf(w);
  const int32_t header = _XyScrolledWindow_HeaderLayout(w, width, height);
  const _Decision d = _Decide(w, width, height, header);
  s->VisibleWidth = d.width, s->VisibleHeight = d.height;
  const int32_t hh = s->ScrollBarHeight, vw = s->ScrollBarWidth;
  // The bar sits at the bottom inside the margin and stops short of the vertical bar. With width
  // 200, mx 2, vw 16 and sp 4 it is 176 long and ends at 178; the vertical bar starts at 182,
  // leaving the gap of 4.
  _Show(s->ScrollBarX, d.horizontal, f.mx, height - f.my - hh,
        width - 2 * f.mx - (d.vertical ? vw + f.sp : 0), hh);
  // Starts below the header and runs the full height of the framed work area, including the
  // reserved height and both frame edges.
  _Show(s->ScrollBarY, d.vertical, width - f.mx - vw, f.my + header, vw,
        d.height + s->ReservedHeight + 2 * f.ws);
  // Comes after both _Show calls, since they can change which children are managed.
  XyManager_GetManagedChildren(w);
  _ClampOffsets(s);
  // The inner widget gets the reserved room as well, though it does not count as visible size for
  // the offsets and ranges.
  const int32_t areaW = d.width + s->ReservedWidth, areaH = d.height + s->ReservedHeight;
  if (areaW > 0 && areaH > 0) {
    // The origin lies inside the work area's frame; _Draw steps back by the frame's thickness to
    // paint it.
    s->WorkX = f.mx + f.ws, s->WorkY = f.my + header + f.ws;
    if (XyWidget *inner = _Inner(w))
      _XyScrolledWindow_Place(inner, s->WorkX, s->WorkY, areaW, areaH);
    // The work window keeps its full content size and only its position follows the offsets.
    if (_Automatic(s) && s->WorkWindow)
      _XyScrolledWindow_Place(s->WorkWindow, -s->OffsetX, -s->OffsetY,
                              std::max(s->WorkWidth, 1), std::max(s->WorkHeight, 1));
  } else if (_Automatic(s) && s->WorkWindow) {
    _XyScrolledWindow_Place(s->WorkWindow, 0, 0, std::max(s->WorkWidth, 1),
                            std::max(s->WorkHeight, 1));
  }
  // Last, because the bars' values need the clamped offsets and the new visible sizes.
  _Ranges(w, s->WorkWidth, s->WorkHeight, s->VisibleWidth, s->VisibleHeight);
}

void _ScrolledChangeManaged(XyWidget *w)
{
  if (_XyBeingDestroyed(w))
    return;
  XyManager_GetManagedChildren(w);
  // While updates are off, no size is asked for and nothing is laid out.
  if (!Xy_IsUpdateEnabled(w))
    return;
  XyWidgetGeometry preferred{};
  _ScrolledQueryGeometry(w, nullptr, &preferred);
  const int32_t pw = (int32_t)preferred.Width, ph = (int32_t)preferred.Height;
  // Recorded before asking, so the wish is kept whatever size the window ends up with.
  w->PreferredWidth = (uint32_t)pw, w->PreferredHeight = (uint32_t)ph;
  if ((uint32_t)pw != w->Width || (uint32_t)ph != w->Height) {
    XyWidgetGeometry request{};
    request.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT | XYGEOMETRY_BORDER;
    request.Width = (uint32_t)pw, request.Height = (uint32_t)ph, request.BorderWidth = w->BorderWidth;
    _Xy_RequestGeometryOrOffer(w, &request);
  }
  // Uses the window's actual size after the request, not the preferred one, because the request
  // need not be granted in full.
  _ScrolledLayout(w, (int32_t)w->Width, (int32_t)w->Height);
}

// Clears whichever reference the part holds to the child, so later layouts and drawing don't reach
// a deleted widget. Only a child that is none of the four is looked for among the header children.
void _ScrolledDeleteChild(XyWidget *child)
{
  // Read before the composite's delete runs; after that the child pointer is only compared, never
  // followed.
  XyWidget *w = child->Parent;
  _WCompositeDeleteChild(child);
  XyScrolledWindowPart *s = _Part(w);
  for (XyWidget **held : {&s->ClipWindow, &s->ScrollBarX, &s->ScrollBarY, &s->WorkWindow})
    if (*held == child) {
      *held = nullptr;
      return;
    }
  XyManagerPart *m = _XyManagerOf(w);
  XyWidget **end = m->HeaderChildren + m->HeaderChildren_Count;
  XyWidget **at = std::find(m->HeaderChildren, end, child);
  if (at != end) {
    // Closes the gap and keeps the order: removing B from A, B, C leaves A, C with a count of 2.
    std::copy(at + 1, end, at);
    m->HeaderChildren_Count--;
  }
}

// The frames, the spacing strips and the corner between the bars, straight
// on X.
YpImage *_Draw(XyWidget *w, YpImage *image)
{
  const int policy = w->RedrawPolicy;
  XyXWindowRecord *record = w->WindowRecord;
  if (policy != XyRedrawALL && policy != XyRedrawCACHE_DIRECT) {
    if (policy != XyRedrawCACHE_ALL) {
      printf("%s() %s:%d  [%s] %sIMPLEMENT ME%s  RedrawPolicy %d\n", "_Draw", "ScrolledWindow",
             __LINE__, w->Object.Name ? w->Object.Name : "", YCodeYellow, YCodeNormal, policy);
      fflush(stdout);
    }
    return image;
  }
  if (!record || !record->GC)
    return image;
  // CACHE_DIRECT paints into the pixmap, ALL into the window itself. Nothing is drawn while the
  // chosen one does not exist.
  const unsigned long drawable = policy == XyRedrawCACHE_DIRECT ? record->Pixmap : record->Window;
  if (!drawable)
    return image;
  XyScrolledWindowPart *s = _Part(w);
  XyVisual *visual = _XyVisualOf(w);
  const YcRGBAiColor background = *Xy_InheritBackgroundColor(w);
  // The outer shadow also takes the parent's colour; a window without a parent uses its own for
  // both.
  const YcRGBAiColor parent = w->Parent ? *Xy_InheritBackgroundColor(w->Parent) : background;
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, st = _Shadow(w);
  const int32_t ws = s->WorkAreaShadowThickness, sp = s->Spacing;
  _XyX_FillRectangle(visual, drawable, record->GC, &background, 0, 0, W, H);
  if (st)
    XyX_DrawShadows(visual, drawable, record->GC, 0, 0, W, H, 0, 0, nullptr, st,
                    (uint16_t)s->ShadowType, 0, &background, &parent);
  if (ws)
    XyX_DrawShadows(visual, drawable, record->GC, s->WorkX - ws, s->WorkY - ws,
                    s->VisibleWidth + s->ReservedWidth + 2 * ws,
                    s->VisibleHeight + s->ReservedHeight + 2 * ws, 0, 0, nullptr, ws,
                    XYSHADOW_SUNKEN, 0, &background, &parent);
  XyWidget *h = s->ScrollBarX, *v = s->ScrollBarY;
  // A bar can exist without being shown, so the managed flag that _Show sets decides whether its
  // strip and corner are painted.
  const bool hShown = h && h->Managed, vShown = v && v->Managed;
  // The strip above the horizontal bar runs on by one spacing when the vertical bar shows, which
  // covers the gap between the two.
  if (sp > 0 && hShown)
    _XyX_FillRectangle(visual, drawable, record->GC, &background, h->X, h->Y - sp,
                       (int32_t)h->Width + (vShown ? sp : 0), sp);
  if (sp > 0 && vShown)
    _XyX_FillRectangle(visual, drawable, record->GC, &background, v->X - sp, v->Y, sp,
                       (int32_t)v->Height);
  // The corner takes its column from the vertical bar and its row from the horizontal one.
  if (hShown && vShown)
    _XyX_FillRectangle(visual, drawable, record->GC, &background, v->X, h->Y, (int32_t)v->Width,
                       (int32_t)h->Height);
  // The header's gaps between the buttons show this colour.
  const XyManagerPart *m = _XyManagerOf(w);
  if (m->HeaderChildren_Count > 0)
    _XyX_FillRectangle(visual, drawable, record->GC, &Xy_GapRGBAiColor, m->HeaderX, m->HeaderY,
                       m->HeaderWidth, m->HeaderHeight);
  return image;
}

void _ScrolledRedraw(XyWidget *w, XyEvent *event)
{
  if (Xy_IsUpdateEnabled(w))
    _XyCore_Redraw(w, event, _Draw, w->UpdateFlags & XYUPDATE_REDRAW);
}

void _ScrolledRealize(XyWidget *w, void *attributes)
{
  // Creating an X window with a zero width or height is an error, so both are raised to 1 first.
  w->Width = std::max(w->Width, 1u);
  w->Height = std::max(w->Height, 1u);
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _Draw);
}

void _ScrolledFree(XyWidget *w)
{
  _XyScrolledWindow_DrivingMatricesFree(w);
}

// Passes a colour holder on as the shared or the by-value resource.
void _PassColor(std::vector<XyArg> &args, XyColor *color, const char *shared, const char *value)
{
  if (color->SharedPtr)
    args.push_back({shared, (uint64_t)(uintptr_t)color->SharedPtr});
  else if (color->ValuePtr)
    args.push_back({value, (uint64_t)(uintptr_t)&color->Value});
}

// Order matters: the colours must be initialised before the bars take them over, and the bars must
// exist before their thickness can be read.
void _ScrolledInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyScrolledWindowPart *s = _Part(w);
  w->Marker = 1;
  s->WorkWidth = s->WorkHeight = 16;
  s->VisibleWidth = s->VisibleHeight = 16;
  s->DrivingMatrices = nullptr;
  s->DrivingMatrices_Count = 0;
  s->OffsetX = s->OffsetY = 0;
  s->ReservedWidth = s->ReservedHeight = 0;
  s->WorkX = s->WorkY = 0;
  // Stays null unless the policy is automatic; XyScrolledWindow_New relies on that to choose what
  // it returns.
  s->ClipWindow = nullptr;
  for (XyColor *c : {&s->ButtonColor, &s->SliderColor, &s->ScrollBarBackgroundColor,
                     &s->ScrollBarTroughColor})
    XyColor_Init(c);

  // Creates a bar without managing it, so it stays hidden until a layout decides to show it. The
  // scrolled window goes along as the callback's closure.
  auto bar = [&](const char *name, int orientation, XyCallbackProc scrolled) {
    std::vector<XyArg> args = {{XyN(Orientation), (uint64_t)orientation}};
    _PassColor(args, &s->ScrollBarBackgroundColor, XyN(BackgroundColorPtr), XyN(BackgroundColor));
    _PassColor(args, &s->ScrollBarTroughColor, XyN(TroughColorPtr), XyN(TroughColor));
    _PassColor(args, &s->SliderColor, XyN(SliderColorPtr), XyN(SliderColor));
    _PassColor(args, &s->ButtonColor, XyN(ButtonColorPtr), XyN(ButtonColor));
    // A thickness of 0 is not passed on, which leaves the choice to the bar.
    if (s->ScrollBarShadowThickness)
      args.push_back({XyN(ShadowThickness), (uint64_t)s->ScrollBarShadowThickness});
    for (XyArg a : std::initializer_list<XyArg>{{XyN(ScaleShadowThickness), 0},
                                                {XyN(ShadowType), XYSHADOW_SUNKEN},
                                                {XyN(Minimum), 0},
                                                {XyN(Maximum), 1000},
                                                {XyN(Value), 0},
                                                {XyN(MarginSizeX), 0},
                                                {XyN(MarginSizeY), 0},
                                                {XyN(CreateUpButton), 1},
                                                {XyN(CreateDownButton), 1}})
      args.push_back(a);
    XyWidget *b = XyWidget_New(name, XyScrollBarWidget_class, w, args.data(), (uint32_t)args.size());
    if (b)
      XyAddCallback(b, XyN(ValueChangedCallback), scrolled, w);
    return b;
  };
  s->ScrollBarX = bar("HSB", XYSCROLL_HORIZONTAL, _HorizontalScrolled);
  s->ScrollBarY = bar("VSB", XYSCROLL_VERTICAL, _VerticalScrolled);
  // The bars' own sizes right after creation become the thicknesses used in all layout sums. A bar
  // that could not be created counts as 0.
  s->ScrollBarHeight = s->ScrollBarX ? (int32_t)s->ScrollBarX->Height : 0;
  s->ScrollBarWidth = s->ScrollBarY ? (int32_t)s->ScrollBarY->Width : 0;

  if (_Automatic(s)) {
    std::vector<XyArg> args;
    // The clip window covers the work area, so a background set on the scrolled window is handed
    // on to it. Without one, no colour argument is passed.
    XyColor *bg = &w->BackgroundColor;
    if (bg->SharedPtr)
      args.push_back({XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)bg->SharedPtr});
    else if (bg->Set || bg->ValuePtr)
      args.push_back({XyN(BackgroundColor), (uint64_t)(uintptr_t)&bg->Value});
    s->ClipWindow = XyWidget_ManagedNew("ClipWindowW", XyClipWindowWidget_class, w, args.data(),
                                        (uint32_t)args.size());
  }
  const _Frame f = _FrameOf(w);
  // The starting size holds just the frames and the header: mx 3 and ws 1 give a width of 8. It is
  // at least 1 even with no frame at all.
  w->Width = w->PreferredWidth = (uint32_t)std::max(2 * (f.mx + f.ws), 1);
  w->Height = w->PreferredHeight =
      (uint32_t)std::max(_XyScrolledWindow_HeaderHeight(w) + 2 * (f.my + f.ws), 1);
  if ((_Shadow(w) > 0 || f.ws > 0) && w->WindowRecord)
    w->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
}

#define SW_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyScrolledWindowWidget, field, Immediate, def)
// Makes two resources for each colour: SW_COLOR(Slider, SliderColor) gives SliderColor, stored in
// ValuePtr, and SliderColorPtr, stored in SharedPtr. Both default to 0, which is how _PassColor
// recognises a colour nobody set.
#define SW_COLOR(name, field)                                             \
  SW_RESOURCE(name##Color, Color, Color, Scrolled.field.ValuePtr, 0),     \
      SW_RESOURCE(name##ColorPtr, Color, RGBAiColorPtr, Scrolled.field.SharedPtr, 0)

// By default the window scrolls automatically, so a clip window is created, bars show only when
// needed, and drawing goes to the pixmap.
XyResource _ScrolledResources[] = {
  XY_RESOURCE(RedrawPolicy, Policy, Int, XyWidget, RedrawPolicy, Immediate, XyRedrawCACHE_DIRECT),
  SW_RESOURCE(ShadowThickness, Size, Dimension, Manager.Base.Head.ShadowThickness, 0),
  SW_COLOR(Button, ButtonColor),
  SW_COLOR(ScrollBarBackground, ScrollBarBackgroundColor),
  SW_RESOURCE(ScrollBarShadowThickness, Size, Dimension, Scrolled.ScrollBarShadowThickness, 0),
  SW_COLOR(ScrollBarTrough, ScrollBarTroughColor),
  SW_COLOR(Slider, SliderColor),
  SW_RESOURCE(MarginSizeX, Margin, Dimension, Manager.MarginSizeX, 0),
  SW_RESOURCE(MarginSizeY, Margin, Dimension, Manager.MarginSizeY, 0),
  SW_RESOURCE(ScrollingPolicy, Policy, Policy, Scrolled.ScrollingPolicy, XYSCROLLING_AUTOMATIC),
  SW_RESOURCE(ScrollBarX, Widget, Widget, Scrolled.ScrollBarX, 0),
  SW_RESOURCE(ScrollBarY, Widget, Widget, Scrolled.ScrollBarY, 0),
  SW_RESOURCE(ScrollBarDisplayPolicyX, Policy, Policy, Scrolled.ScrollBarDisplayPolicyX,
              XYSCROLLBAR_AS_NEEDED),
  SW_RESOURCE(ScrollBarDisplayPolicyY, Policy, Policy, Scrolled.ScrollBarDisplayPolicyY,
              XYSCROLLBAR_AS_NEEDED),
  SW_RESOURCE(ShadowType, ShadowType, ShadowType, Scrolled.ShadowType, XYSHADOW_SUNKEN_FIELD),
  SW_RESOURCE(Spacing, Spacing, Dimension, Scrolled.Spacing, 0),
  SW_RESOURCE(WorkAreaShadowThickness, Size, Dimension, Scrolled.WorkAreaShadowThickness, 0),
  SW_RESOURCE(WorkWindow, Widget, Widget, Scrolled.WorkWindow, 0),
  SW_RESOURCE(ClipWindowResizableX, Boolean, Boolean, Scrolled.ClipWindowResizableX, 0),
  SW_RESOURCE(ClipWindowResizableY, Boolean, Boolean, Scrolled.ClipWindowResizableY, 0),
};

// ConstraintSize gives children the XyConstraintHead that _XyScrolledWindow_Place fills in. Layout
// is reached through the Constraint part, while Resize is set to _XyResizeNothing.
XyManagerClassRec _ScrolledClass = {
  .Core = {
    .Name = "XyScrolledWindow",
    .InstanceSize = sizeof(XyScrolledWindowWidget),
    .SuperClass = &xyManagerClassRec.Core,
    .Init = _ScrolledInit,
    .Free = _ScrolledFree,
    .Resources = _ScrolledResources,
    .NumResources = (int32_t)(sizeof _ScrolledResources / sizeof _ScrolledResources[0]),
    .Resize = _XyResizeNothing,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = _ScrolledQueryGeometry,
    .Redraw = _ScrolledRedraw,
    .Realize = _ScrolledRealize,
    .CompressExposure = 1,
    .CompressMotion = 1,
    .CompressEnterLeave = 1,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _XyInheritTranslations,
  },
  .Composite = {
    .GeometryManager = Xy_DefaultGeometryManager,
    .ChangeManaged = _ScrolledChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = _ScrolledDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyConstraintHead),
    .Layout = _ScrolledLayout,
  },
  .Manager = {nullptr},
};

} // namespace

XyWidgetClassRec *XyScrolledWindowWidget_class = &_ScrolledClass.Core;

// Returns null for a null widget or one of another class, and accepts subclasses too.
XyScrolledWindowPart *_XyScrolledWindow_Part(XyWidget *w)
{
  return w && _Y_IsSubClass(w->Object.Class, (YClass *)&_ScrolledClass) ? _Part(w) : nullptr;
}

// True only for this exact class, so a subclass gives false here although _XyScrolledWindow_Part
// accepts it.
int _XyIsScrolledWindow(XyWidget *w)
{
  return w && _XyClassOf(w) == &_ScrolledClass.Core;
}

// The reply starts out as the current size, so a class without a query procedure, or one that
// leaves the reply alone, yields that size. The inherit marker is ruled out because it stands for
// a procedure and must not be called.
void _XyPreferredSizeOf(XyWidget *w, int32_t *width, int32_t *height)
{
  XyWidgetGeometry reply{};
  reply.Width = w->Width, reply.Height = w->Height;
  XyQueryGeometryProc query = _XySlot(_XyClassOf(w)->QueryGeometry);
  if (query && query != XyInheritQueryGeometry)
    query(w, nullptr, &reply);
  *width = (int32_t)reply.Width;
  *height = (int32_t)reply.Height;
}

// Under the automatic policy the caller gets the clip window, so that content is created inside
// it; the scrolled window is then its Parent. Otherwise the scrolled window itself comes back, or
// null if creation failed.
XyWidget *XyScrolledWindow_New(XyWidget *parent, const char *name, XyArg *args, uint32_t count)
{
  XyWidget *w = XyWidget_New(name, XyScrolledWindowWidget_class, parent, args, count);
  if (!w)
    return nullptr;
  XyScrolledWindowPart *s = _Part(w);
  return s->ClipWindow ? s->ClipWindow : w;
}

// A null area is left as it was, so this cannot be used to clear one.
void XyScrolledWindow_SetAreas(XyWidget *w, XyWidget *horizontal, XyWidget *vertical,
                               XyWidget *work)
{
  if (!w)
    return;
  for (auto [name, value] : {std::pair{XyN(ScrollBarX), horizontal},
                             std::pair{XyN(ScrollBarY), vertical}, std::pair{XyN(WorkWindow), work}})
    if (value) {
      XyArg arg = {name, (uint64_t)(uintptr_t)value};
      Xy_SetValues(w, &arg, 1);
    }
}

// Keeps the constraint record, where the child has one, in step with the real geometry. Sizes must
// be positive on entry: the unsigned cast would turn -1 into a huge width.
void _XyScrolledWindow_Place(XyWidget *child, int32_t x, int32_t y, int32_t width, int32_t height)
{
  if (auto *h = (XyConstraintHead *)child->Constraints)
    h->X = x, h->Y = y, h->Width = width, h->Height = height;
  Xy_SetGeometry(child, x, y, (uint32_t)width, (uint32_t)height, child->BorderWidth);
}

// Refreshes the stored sizes, offsets and ranges for a given size without placing the bars or the
// work window. The header counts as 0 here.
void _XyScrolledWindow_UpdateScrollbars(XyWidget *w, int32_t width, int32_t height)
{
  XyScrolledWindowPart *s = _XyScrolledWindow_Part(w);
  if (!s)
    return;
  const _Decision d = _Decide(w, width, height, 0);
  s->VisibleWidth = d.width, s->VisibleHeight = d.height;
  _ClampOffsets(s);
  const _Frame f = _FrameOf(w);
  s->WorkX = f.mx + f.ws, s->WorkY = f.my + f.ws;
  _Ranges(w, s->WorkWidth, s->WorkHeight, s->VisibleWidth, s->VisibleHeight);
}

// Sets the ranges from the caller's numbers without storing them, so the next layout replaces them
// with the part's own. Other widgets are ignored.
void _XyScrolledWindow_SetScrollbars(XyWidget *w, int32_t contentWidth, int32_t contentHeight,
                                     int32_t visibleWidth, int32_t visibleHeight)
{
  if (_XyScrolledWindow_Part(w))
    _Ranges(w, contentWidth, contentHeight, visibleWidth, visibleHeight);
}

// Only the first letter of the first parameter counts, U for up or D for down; anything else does
// nothing.
void XyA_ScrollWheel(XyWidget *widget, XyEvent *, char **params, uint32_t *count)
{
  if (!widget || !params || !count || *count < 1 || !params[0])
    return;
  const char c = params[0][0];
  if (c != 'U' && c != 'D')
    return;
  // The search starts at the parent and stops at the nearest scrolled window, so with nested ones
  // the innermost scrolls. Without such an ancestor the event has no effect.
  XyWidget *w = widget->Parent;
  while (w && !_XyIsScrolledWindow(w))
    w = w->Parent;
  if (w)
    Xy_ScrollbarScroll(_Part(w)->ScrollBarY, c == 'U' ? XYSCROLL_UP : XYSCROLL_DOWN, 0, 0,
                       Xy_SmoothScrollIncrementTimer_us);
}
