// The scale widget's class: its resources, Init with the colours, values
// and children, set-values, the layout of title, bar, text field and arrow
// buttons along the axis, and the preferred size.
#include <stdio.h>

#include <vector>

#include "ycore/Result.h"
#include "xy/ArrowButton.h"
#include "xy/TextField.h"
#include "Button.h"
#include "ScalePrivate.h"

// Builds the scale widget class: a title, a bar with slider or thermometer, a text field and small
// buttons, placed along one axis. Init settles colours, values and children, then takes the
// preferred size and lays everything out; later changes ask for a new layout through
// _LAYOUT_PENDING, which the redraw carries out before it draws. _Measure reads the element sizes,
// _HorizontalPlace or _VerticalPlace walks along the axis, and _Put hands the results to the
// children. Preferred size and layout share that walk, so a scale at its preferred size needs no
// stretching. The translation table here is shared between scales: the first Init parses it and
// the last free drops it.
XyTranslations *_XyScaleTextFieldTransTable = nullptr;

namespace {

// The text field takes only a sign, digits and a point from the keyboard.
const char _TextFieldTranslations[] =
    "<Btn1Down>:     XyAs_GrabFocus() AN_FocusIn()\n"
    "<Btn1Up>:        extend-end(0)\n"
    "<Btn3Down>:      XyAs_GrabFocus() AN_FocusIn() select-all()\n"
    "<FocusIn>:       getting-focus()\n"
    "<FocusOut>:      losing-focus()\n"
    "<LeaveNotify>:   leave-notify()\n"
    "~c ~m ~a <Btn1Motion>:\tprocess-bselect(extend-adjust)\n"
    "~s <Key>osfLeft:\tbackward-character()\n"
    "s <Key>osfLeft:\t\tbackward-character(S)\n"
    "~s <Key>osfRight:\tforward-character()\n"
    "s <Key>osfRight:\tforward-character(S)\n"
    "<Key>osfUp:\t\ttraverse(U)\n"
    "<Key>osfDown:\t\ttraverse(D)\n"
    "<Key>Return:\t\tactivate-and-traverse(N)\n"
    "<Key>osfDelete: \tdelete-next-character()\n"
    "<Key>osfBackSpace:\tdelete-previous-character()\n"
    "<Key>osfCancel:     cancel(q) \n"
    "<Key>-:  self-insert()\n"
    "<Key>0:  self-insert()\n"
    "<Key>1:  self-insert()\n"
    "<Key>2:  self-insert()\n"
    "<Key>3:  self-insert()\n"
    "<Key>4:  self-insert()\n"
    "<Key>5:  self-insert()\n"
    "<Key>6:  self-insert()\n"
    "<Key>7:  self-insert()\n"
    "<Key>8:  self-insert()\n"
    "<Key>9:  self-insert()\n"
    "<Key>.:  self-insert()\n";

// Marks a spacing or corner radius the creator did not set. The resource table repeats the number
// as a literal default, so the two must change together; Init swaps it for a default that can
// depend on CreateScale.
constexpr int32_t _Unset = -9999;
// Layout modes: 4 into the children's constraint records, 5 onto the
// children at once; 0 only computes.
enum { _MODE_MEASURE = 0, _MODE_CONSTRAINTS = 4, _MODE_APPLY = 5 };
// A bit in the widget's UpdateFlags beside the XYUPDATE bits, so it must not collide with them.
// Set-values and _ScaleChangeManaged raise it, _ScaleRedraw acts on it, and _XyScale_Layout clears
// it in either mode that places children.
constexpr uint16_t _LAYOUT_PENDING = 0x08;

// The shadow is stored as an unsigned dimension; the cast keeps the layout sums signed, so that a
// size below the needed one gives a negative difference instead of wrapping.
int32_t _FrameShadow(XyWidget *w)
{
  return (int32_t)_XyManagerOf(w)->Base.Head.ShadowThickness;
}

// Null and unmanaged children take no room and are not moved. Sizes, arrow count and _Put all go
// through this test, so hiding a button closes its gap at the next layout.
bool _Counts(XyWidget *child)
{
  return child && child->Managed;
}

// The bar's thickness: the thicker of trough and slider, the trough alone
// without a slider.
int32_t _CrossSize(const XyScalePart *s)
{
  // With a trough of 11 and a slider of 22 the bar is 22 thick; without the slider bit the same
  // scale is 11 thick, whatever SliderWidthInPixels says.
  return s->ScaleType & XYSCALE_SLIDER ? std::max(s->ScaleWidthInPixels, s->SliderWidthInPixels)
                                       : s->ScaleWidthInPixels;
}

// The sizes of the elements along the axis.
struct _Elements {
  // Presence flags. The sizes of an absent element stay 0, because _Measure starts from a zeroed
  // record, so sums and maxima can use them without asking.
  bool title, bar, text, arrows, reset;
  int32_t lw, lh, tw, th, aw, ah, rw, rh;
  int arrowCount;
};

// Gathers the sizes for one layout or size request. It also writes to the scale part: LabelWidth,
// LabelHeight, CrossSize and, with an image, SliderWidthInPixels. Both _XyScale_Layout and
// _XyScale_PreferredSize therefore call it before any placing, which reads CrossSize.
_Elements _Measure(XyWidget *w)
{
  XyScalePart *s = _XyScale_Part(w);
  XyLabelPart *label = _XyScale_Label(w);
  _Elements e{};
  if (s->CreateLabel) {
    // The label contents must be laid out first, since ContentWidth and ContentHeight are read
    // right after it.
    _XyLabel_LayoutStringAndImage(&label->Contents);
    s->LabelWidth = label->Contents.ContentWidth;
    s->LabelHeight = label->Contents.ContentHeight;
  } else {
    s->LabelWidth = s->LabelHeight = 0;
  }
  // A title that measures 0 wide counts as absent, so it brings no spacing to the bar either, even
  // though CreateLabel is set.
  e.title = s->LabelWidth >= 1;
  e.lw = e.title ? s->LabelWidth : 0;
  e.lh = e.title ? s->LabelHeight : 0;
  e.bar = _XyScale_HasBar(s);
  // A slider image can only widen the slider, never narrow it. It must come before CrossSize is
  // computed, or the bar would be too thin for the image. Across a horizontal scale the image's
  // height counts, across a vertical one its width.
  if (s->SliderImage) {
    const int32_t thick = _XyScale_Vertical(s) ? (int32_t)s->SliderImage->Width
                                              : (int32_t)s->SliderImage->Height;
    s->SliderWidthInPixels = std::max(s->SliderWidthInPixels, thick);
  }
  s->CrossSize = _CrossSize(s);
  if (_Counts(s->TextField)) {
    e.text = true;
    // The preferred size comes from the constraint record, which _QueryTextField fills, and not
    // from the current width, which an earlier layout may have stretched. The current size serves
    // only when there is no record.
    auto *h = (XyConstraintHead *)s->TextField->Constraints;
    e.tw = h ? h->PreferredWidth : (int32_t)s->TextField->Width;
    e.th = h ? h->PreferredHeight : (int32_t)s->TextField->Height;
  }
  // One arrow stands for both: they are created with the same size arguments, so the up button's
  // size, or the down button's if the up button is missing or unmanaged, is used for each.
  XyWidget *arrow = _Counts(s->UpButton) ? s->UpButton : _Counts(s->DownButton) ? s->DownButton : nullptr;
  e.arrowCount = (int)_Counts(s->UpButton) + (int)_Counts(s->DownButton);
  if (arrow) {
    e.arrows = true;
    e.aw = (int32_t)arrow->Width, e.ah = (int32_t)arrow->Height;
  }
  if (_Counts(s->ResetButton)) {
    e.reset = true;
    e.rw = (int32_t)s->ResetButton->Width, e.rh = (int32_t)s->ResetButton->Height;
  }
  return e;
}

// Where everything goes.
struct _Places {
  // Results of one placing pass, in the scale's own coordinates. Bar and slider positions are not
  // here, because the placing code writes those straight into the scale part.
  int32_t titleX = 0, titleY = 0, textX = 0, textY = 0, textW = 0;
  int32_t upX = 0, upY = 0, downX = 0, downY = 0, resetX = 0, resetY = 0;
  // The bar's length, first the wished one from ScaleLengthInPixels and then changed by
  // _StretchBar.
  int32_t length = 0;
  int32_t needed = 0;          // along the axis
};

// Which element was placed last; the gap before the next one depends on it. _NONE means nothing is
// there yet, so the first element gets no gap.
enum _Last { _NONE, _TITLE, _BAR, _BUTTONS, _TEXT };

// Steps along a horizontal scale; moved after the bar when it stretches.
struct _After {
  // True for each element placed after the bar's slot. Only these move when the bar's length
  // changes; those before it keep their place.
  bool text = false, title = false, arrows = false, reset = false;
};

// Walks from left to right, adding each element's width and the gap before it, and returns the x
// after the last one, without the right margin. Example without margins or shadow: title 40, gap
// 6, bar 64, gap 1, text field 30 gives BarX 46, textX 111 and a result of 141. It overwrites
// BarX, which a caller that only wants the size must restore.
int32_t _HorizontalPlace(XyWidget *w, const _Elements &e, int32_t length, _Places &p,
                         _After &after)
{
  XyScalePart *s = _XyScale_Part(w);
  XyManagerPart *m = _XyManagerOf(w);
  int32_t x = m->MarginSizeX + _FrameShadow(w) + m->MarginLeft;
  _Last last = _NONE;
  bool titlePlaced = false;
  if (s->LabelPlacement == 0 && e.title) {
    p.titleX = x, x += e.lw, last = _TITLE, titlePlaced = true;
  }
  // Placement 0 is before the bar, 1 after it. Label placement 4 ties the title to the text field:
  // it follows the field directly on whichever side that is, and is not placed at all without a
  // text field.
  if (s->TextFieldPlacement == 0 && e.text) {
    p.textX = x + (titlePlaced ? s->ScaleTextFieldSpacingX : 0);
    x = p.textX + e.tw;
    last = _TEXT;
    if (s->LabelPlacement == 4 && e.title)
      p.titleX = x, x += e.lw, last = _TITLE;
  }
  // Both arrows share one x, as they are stacked, so together they add only one arrow width. The
  // reset button follows 2 pixels further on: arrows 16 wide at x 100 put it at 118.
  auto buttons = [&](bool afterBar) {
    if (e.arrows) {
      const int32_t ax = x + (afterBar && last == _BUTTONS ? 2 : 0);
      p.upX = p.downX = ax;
      x = ax + e.aw;
      after.arrows = afterBar;
    }
    if (e.reset) {
      p.resetX = x + (e.arrows || last == _BUTTONS ? 2 : 0);
      x = p.resetX + e.rw;
      after.reset = afterBar;
    }
    if (e.arrows || e.reset)
      last = _BUTTONS;
  };
  if (s->ButtonPlacement == 0)
    buttons(false);
  // The gap before the bar depends on its left neighbour: ScaleTextFieldSpacingX after a text
  // field, LabelScaleSpacingX after a title, none after buttons or at the start.
  if (e.bar) {
    s->BarX = x + (last == _TEXT    ? s->ScaleTextFieldSpacingX
                   : last == _TITLE ? s->LabelScaleSpacingX
                                    : 0);
    x = s->BarX + length;
    last = _BAR;
  }
  // The flags are set even when there is no bar. That does no harm, since the caller reads them
  // only when it stretches one.
  if (s->TextFieldPlacement == 1 && e.text) {
    p.textX = x + (last == _TITLE || last == _BAR || last == _BUTTONS ? s->ScaleTextFieldSpacingX : 0);
    x = p.textX + e.tw;
    after.text = true;
    if (s->LabelPlacement == 4 && e.title) {
      p.titleX = x, x += e.lw, last = _TITLE;
      after.title = true;
    } else {
      last = _TEXT;
    }
  }
  if (s->ButtonPlacement == 1)
    buttons(true);
  return x;
}

// The bar takes the extra length, keeping at least 1 pixel; returns how
// far what follows the bar moves (the bar's own change, so that nothing
// after it runs back over it).
int32_t _StretchBar(_Places &p, int32_t extra)
{
  // The clamp is why the shift is computed from the lengths and not taken from extra. With length
  // 64 and extra -100 the bar becomes 1 and the shift is -63; moving the rest by -100 would push
  // it over the bar.
  const int32_t length = std::max(1, p.length + extra);
  const int32_t shift = length - p.length;
  p.length = length;
  return shift;
}

// The across offsets of trough and slider: the thinner one is centred on
// the other. False without a slider (the trough then lies at 0).
bool _CrossOffsets(XyScalePart *s)
{
  s->TroughOffset = 0;
  if (!(s->ScaleType & XYSCALE_SLIDER))
    return false;
  if (s->ScaleWidthInPixels > s->SliderWidthInPixels) {
    s->SliderOffset = (s->ScaleWidthInPixels - s->SliderWidthInPixels) >> 1;
  } else {
    s->SliderOffset = 0;
    s->TroughOffset = (s->SliderWidthInPixels - s->ScaleWidthInPixels) >> 1;
  }
  return true;
}

// Lays out a horizontal scale. The walk runs first with the wished bar length, then the difference
// between the given width and the needed one goes to the bar, or to a resizable text field if
// there is no bar. Positions across the axis are independent of the walk.
void _Horizontal(XyWidget *w, const _Elements &e, int32_t width, int32_t height, _Places &p)
{
  XyScalePart *s = _XyScale_Part(w);
  XyManagerPart *m = _XyManagerOf(w);
  const int32_t innerH = height - m->MarginTop - m->MarginBottom;
  // Centres the bar between the top and bottom margins, then moves it down by one pixel: in a
  // height of 30 without margins, a bar 22 thick starts at 5.
  s->BarY = m->MarginTop + ((innerH - s->CrossSize) >> 1) + 1;
  if (_CrossOffsets(s))
    s->SliderY = s->BarY + s->SliderOffset;
  // One arrow is centred by itself, two are centred as a touching pair: at height 40 with arrows
  // 14 high, the upper starts at 6 and the lower at 20. A single arrow sets both y values, so it
  // does not matter which of the two is there.
  if (e.arrowCount == 1) {
    p.upY = p.downY = (height - e.ah) >> 1;
  } else if (e.arrowCount == 2) {
    p.upY = (height - 2 * e.ah) >> 1;
    p.downY = p.upY + e.ah;
  }
  _After after;
  p.length = s->ScaleLengthInPixels;
  // p.length is still the wished length here. The needed width must be known before the bar can be
  // stretched, and the flags collected in after are used only below.
  const int32_t x = _HorizontalPlace(w, e, p.length, p, after);
  p.needed = x + m->MarginSizeX + _FrameShadow(w) + m->MarginRight;
  p.titleY = m->MarginTop + ((innerH - e.lh) >> 1);
  p.textY = m->MarginTop + ((innerH - e.th) >> 1);
  p.resetY = (height - e.rh) >> 1;
  p.textW = e.tw;
  // In the example of _HorizontalPlace, 141 pixels are needed. A width of 161 leaves 20 over: the
  // bar grows from 64 to 84 and the text field moves from 111 to 131.
  if (width != p.needed) {
    const int32_t extra = width - p.needed;
    if (e.bar) {
      const int32_t shift = _StretchBar(p, extra);
      if (after.text)
        p.textX += shift;
      if (after.title)
        p.titleX += shift;
      if (after.arrows)
        p.upX += shift, p.downX += shift;
      if (after.reset)
        p.resetX += shift;
    } else if (s->TextFieldResizableX && e.text) {
      p.textW = std::max(1, e.tw + extra);
    }
    if (s->LabelPlacement == 1)
      p.titleX = extra;
  }
}

// The button block of a vertical scale: arrows stacked, the reset button
// right of them.
void _Block(const _Elements &e, int32_t &bw, int32_t &bh)
{
  bw = bh = 0;
  if (e.arrows)
    bw = e.aw, bh = e.arrowCount == 2 ? 2 * e.ah : e.ah;
  if (e.reset) {
    if (e.arrows)
      bw += e.rw + 2, bh = std::max(bh, e.rh);
    else
      bw = e.rw, bh = e.rh;
  }
}

// Needs across a vertical scale. The preferred width is the larger of column and width, as the
// rows lie above or below the bar and not beside it.
struct _VerticalRows {
  int32_t column;              // W: the title and bar column
  int32_t width;               // what the rows need across
  bool shared;                 // text field and block in one row
};

// Text field and button block share a row when both exist and have the same placement; their
// widths then add up. On different sides of the bar only the wider one counts. It reads CrossSize,
// so _Measure must have run.
_VerticalRows _Rows(XyWidget *w, const _Elements &e)
{
  XyScalePart *s = _XyScale_Part(w);
  int32_t bw, bh;
  _Block(e, bw, bh);
  const bool block = e.arrows || e.reset;
  _VerticalRows r;
  r.column = std::max(e.lw, s->CrossSize);
  r.shared = e.text && block && s->TextFieldPlacement == s->ButtonPlacement;
  r.width = r.shared ? e.tw + s->ScaleTextFieldSpacingX + bw : std::max(e.text ? e.tw : 0, bw);
  return r;
}

// Walks from top to bottom and returns the y after the last element, without the bottom margin.
// Example without margins or shadow: title 12 high, gap 4, bar 64, gap 1, text field 20 gives BarY
// 16, textY 81 and a result of 101. The centre affects only x values, so a size request may pass
// any number. BarY is overwritten as a side effect.
int32_t _VerticalPlace(XyWidget *w, const _Elements &e, int32_t length, _Places &p, _After &after,
                       int32_t centre)
{
  XyScalePart *s = _XyScale_Part(w);
  XyManagerPart *m = _XyManagerOf(w);
  int32_t bw, bh;
  _Block(e, bw, bh);
  const bool block = e.arrows || e.reset;
  const _VerticalRows rows = _Rows(w, e);
  int32_t textX = centre - (e.tw >> 1), blockX = centre - (bw >> 1);
  // The shared row is centred as a whole. Around centre 50, a field of 30, a gap of 1 and a block
  // of 16 make 47, so the field starts at 27 and the block at 58.
  if (rows.shared) {
    textX = centre - (rows.width >> 1);
    blockX = textX + e.tw + s->ScaleTextFieldSpacingX;
  }
  p.textX = textX;
  int32_t y = m->MarginSizeY + _FrameShadow(w) + m->MarginTop;
  _Last last = _NONE;
  if (s->LabelPlacement == 0 && e.title)
    p.titleY = y, y += e.lh, last = _TITLE;
  // The down button drops below the up button only if that one is managed; alone it takes the top.
  // The reset button is centred against the arrows: 16 high beside a block of 28 starts 6 lower.
  auto placeBlock = [&](int32_t top) {
    p.upX = p.downX = blockX;
    p.upY = top;
    p.downY = top + (_Counts(s->UpButton) ? e.ah : 0);
    p.resetX = blockX + (e.arrows ? e.aw + 2 : 0);
    p.resetY = top + ((bh - e.rh) >> 1);
  };
  // Places whatever belongs on one side of the bar, first with placement 0, then with 1. It
  // continues from the y and last of the walk, so the two calls must stand on either side of the
  // bar's step.
  auto elements = [&](int placement, bool afterBar) {
    const bool text = e.text && s->TextFieldPlacement == placement;
    const bool blk = block && s->ButtonPlacement == placement;
    // In a shared row the lower of the two is centred on the higher. The early return keeps the
    // block from being placed a second time by the code for separate rows.
    if (rows.shared && text) {
      const int32_t top = y + (last != _NONE ? s->ScaleTextFieldSpacingY : 0);
      const int32_t rowH = std::max(e.th, bh);
      p.textY = top + ((rowH - e.th) >> 1);
      placeBlock(top + ((rowH - bh) >> 1));
      y = top + rowH;
      last = _TEXT;
      after.text = after.arrows = after.reset = afterBar;
      return;
    }
    if (text) {
      p.textY = y + (last != _NONE ? s->ScaleTextFieldSpacingY : 0);
      y = p.textY + e.th;
      last = _TEXT;
      after.text = afterBar;
    }
    if (blk) {
      const int32_t top = y + (last == _BUTTONS ? 2 : 0);
      placeBlock(top);
      y = top + bh;
      last = _BUTTONS;
      after.arrows = after.reset = afterBar;
    }
  };
  elements(0, false);
  // The gap follows the element above: the text field's spacing, the title's spacing, or none
  // after buttons or at the top.
  if (e.bar) {
    s->BarY = y + (last == _TEXT ? s->ScaleTextFieldSpacingY
                   : last == _TITLE ? s->LabelScaleSpacingY
                                    : 0);
    y = s->BarY + length;
    last = _BAR;
  }
  elements(1, true);
  return y;
}

// The vertical twin of _Horizontal. Only the bar takes up a difference in height; without one the
// text field keeps its size. No title is placed after the bar here, so just text field, arrows and
// reset button move with it.
void _Vertical(XyWidget *w, const _Elements &e, int32_t width, int32_t height, _Places &p)
{
  XyScalePart *s = _XyScale_Part(w);
  XyManagerPart *m = _XyManagerOf(w);
  const int32_t innerW = width - 2 * m->MarginSizeX - m->MarginLeft - m->MarginRight;
  const int32_t left = m->MarginSizeX + m->MarginLeft;
  // Inside a width of 60 without margins, a bar 22 thick starts at 19. SliderX is then derived
  // from BarX, so this line has to come first.
  s->BarX = left + ((innerW - s->CrossSize) >> 1);
  if (_CrossOffsets(s))
    s->SliderX = s->BarX + s->SliderOffset;
  p.titleX = left + ((innerW - e.lw) >> 1);
  _After after;
  p.length = s->ScaleLengthInPixels;
  const int32_t y = _VerticalPlace(w, e, p.length, p, after, left + (innerW >> 1));
  p.needed = y + m->MarginSizeY + _FrameShadow(w) + m->MarginBottom;
  p.textW = e.tw;
  if (height != p.needed) {
    const int32_t extra = height - p.needed;
    if (e.bar) {
      const int32_t shift = _StretchBar(p, extra);
      if (after.text)
        p.textY += shift;
      if (after.arrows)
        p.upY += shift, p.downY += shift;
      if (after.reset)
        p.resetY += shift;
    }
    if (s->LabelPlacement == 1)
      p.titleY = extra;
  }
}

// Carries one child's place to where the mode wants it, and does nothing in measuring mode.
// Buttons come with sized false: applied directly they are only moved and keep their own size,
// while the text field is resized as well.
void _Put(XyWidget *child, int mode, int32_t x, int32_t y, int32_t width, int32_t height,
          bool sized)
{
  if (!_Counts(child))
    return;
  if (mode == _MODE_CONSTRAINTS) {
    if (auto *h = (XyConstraintHead *)child->Constraints) {
      h->X = x, h->Y = y;
      h->Width = width, h->Height = height;
    }
  } else if (mode == _MODE_APPLY) {
    // The floor of 1 comes before the cast to unsigned. A window must not have a size of 0, and a
    // negative number would turn into a huge one.
    if (sized)
      Xy_SetGeometry(child, x, y, (uint32_t)std::max(width, 1), (uint32_t)std::max(height, 1),
                     child->BorderWidth);
    else
      Xy_SetPosition(child, x, y);
  }
}

// Asks the text field for its preferred size into its constraint record.
void _QueryTextField(XyScalePart *s)
{
  XyWidget *field = s->TextField;
  if (!field)
    return;
  if (!_XyConstraint_QueryChild(field, nullptr))
    if (auto *h = (XyConstraintHead *)field->Constraints) {
      h->PreferredWidth = (int32_t)field->Width;
      h->PreferredHeight = (int32_t)field->Height;
    }
}

// ----- class operations -----

XyWidget *_NewButton(XyWidget *w, int direction, int32_t sizeX, int32_t sizeY, int32_t aspect,
                     intptr_t step)
{
  XyScalePart *s = _XyScale_Part(w);
  std::vector<XyArg> args = {{XyN(SizeX), (uint64_t)sizeX},
                             {XyN(SizeY), (uint64_t)sizeY},
                             {XyN(ShadowThickness), 0},
                             {XyN(ArrowShadowThickness), 1},
                             {XyN(ArrowAspect), (uint64_t)aspect},
                             {XyN(MarginSizeX), 1},
                             {XyN(MarginSizeY), 1}};
  // The background is passed on only when it is held by a shared pointer; otherwise the button is
  // created without a background argument.
  if (w->BackgroundColor.SharedPtr)
    args.push_back({XyN(BackgroundColorPtr), _XyArgWord(w->BackgroundColor.SharedPtr)});
  args.push_back({XyN(ArrowDirection), (uint64_t)direction});
  if (_XyScale_ColorGiven(&s->ActiveColor))
    args.push_back({XyN(ArrowActiveColor), _XyArgWord(XyColor_GetRGBAiPtr(&s->ActiveColor))});
  XyWidget *button =
      XyWidget_ManagedNew("", XyArrowButton_class, w, args.data(), (uint32_t)args.size());
  if (button)
    XyAddCallback(button, XyN(ActivateCallback), _XyScale_ButtonHandler, (void *)step);
  return button;
}

// A colour holder handed on as "NamePtr" (shared) or "Name" (a value).
void _PassColor(std::vector<XyArg> &args, const char *name, const char *namePtr, XyColor *c,
                bool defaulted)
{
  if (c->SharedPtr)
    args.push_back({namePtr, _XyArgWord(c->SharedPtr)});
  else if (c->ValuePtr)
    args.push_back({name, _XyArgWord(c->ValuePtr)});
  else if (c->Set || defaulted)
    args.push_back({name, _XyArgWord(&c->Value)});
}

// Creates the text field showing the current value, so value, type and decimals must be final
// before the call. The argument list points into the local text buffer and into the scale part, so
// both must last until the field exists.
void _NewTextField(XyWidget *w, XyArg *creation, uint32_t count)
{
  XyScalePart *s = _XyScale_Part(w);
  char text[64];
  _XyScale_FormatValue(w, text, sizeof text);
  std::vector<XyArg> args = {{XyN(HighlightThickness), 1},
                             {XyN(Columns), (uint64_t)s->TextFieldDigits},
                             {XyN(ShadowThickness), (uint64_t)s->TextFieldShadowThickness},
                             {XyN(FontList), _XyArgWord(s->TextFieldFontList)},
                             {XyN(StringUTF8), _XyArgWord(text)},
                             {XyN(Editable), s->Editable},
                             {XyN(ActivateOnLeave), s->ActivateOnLeave}};
  // Only the background passes true for defaulted, because _ResolveColors computes a value for it.
  // The foreground gets no computed default there, so it is sent on only when given.
  _PassColor(args, XyN(BackgroundColor), XyN(BackgroundColorPtr), &s->TextBackgroundColor, true);
  _PassColor(args, XyN(ForegroundColor), XyN(ForegroundColorPtr), &s->TextForegroundColor, false);
  _PassColor(args, XyN(CursorColor), XyN(CursorColorPtr), &s->CursorColor, false);
  _PassColor(args, XyN(TextSelectionColor), XyN(TextSelectionColorPtr), &s->TextSelectionColor,
             false);
  // Picks the creator's arguments that are meant for the field and appends them after the scale's
  // own. Names are compared by address, not by their letters, so only the XyN names match.
  for (uint32_t i = 0; creation && i < count; i++) {
    const char *name = creation[i].Name;
    if (name == XyN(Sensitive) || name == XyN(Editable) || name == XyN(TraverseLeft) ||
        name == XyN(TraverseRight) || name == XyN(TraverseUp) || name == XyN(TraverseDown) ||
        name == XyN(TextMarginSizeY))
      args.push_back(creation[i]);
  }
  s->TextField = XyWidget_ManagedNew("ScaleTextFieldW", XyTextField_class, w, args.data(),
                                     (uint32_t)args.size());
  if (!s->TextField)
    return;
  // The field's own translations are removed before the limited table goes in; overriding alone
  // would leave the field's other key bindings active.
  if (_XyScaleTextFieldTransTable) {
    XyUninstallTranslations(s->TextField);
    XyOverrideTranslations(s->TextField, _XyScaleTextFieldTransTable);
  }
  // One handler serves both callbacks and tells them apart by client data: null for a changed
  // text, 1 for an activation.
  XyAddCallback(s->TextField, XyN(ValueChangedCallback), _XyScale_TextFieldHandler, nullptr);
  XyAddCallback(s->TextField, XyN(ActivateCallback), _XyScale_TextFieldHandler, (void *)1);
}

// Fills in the colours the creator left out. The order matters, as later ones build on earlier
// ones: slider active on slider, thermometer start on thermometer, thermometer end on start, text
// background on trough. Each holder goes through XyColor_Init before it is tested or read.
void _ResolveColors(XyWidget *w)
{
  XyScalePart *s = _XyScale_Part(w);
  const YcRGBAiColor background = *Xy_InheritBackgroundColor(w);
  XyColor_Init(&s->TroughColor);
  if (!_XyScale_ColorGiven(&s->TroughColor))
    s->TroughColor.Value = _XyButton_Gained(background, XyTroughColorFactor);
  XyColor_Init(&s->SliderColor);
  if (!_XyScale_ColorGiven(&s->SliderColor)) {
    s->SliderColor.Value = _XyButton_Gained(Xy_BackgroundRGBAiColor, XySliderColorFactor);
    s->SliderColor.SharedPtr = nullptr;
  }
  XyColor_Init(&s->SliderActiveColor);
  if (!_XyScale_ColorGiven(&s->SliderActiveColor))
    s->SliderActiveColor.Value = _XyButton_Gained(XyColor_GetRGBAi(&s->SliderColor), XyActiveColorFactor);
  XyColor_Init(&s->ThermoColor);
  if (!_XyScale_ColorGiven(&s->ThermoColor))
    s->ThermoColor.Value = _XyButton_Gained(background, 0.7f);
  XyColor_Init(&s->ThermoStartColor);
  if (!_XyScale_ColorGiven(&s->ThermoStartColor))
    s->ThermoStartColor.Value = XyColor_GetRGBAi(&s->ThermoColor);
  XyColor_Init(&s->ThermoEndColor);
  if (!_XyScale_ColorGiven(&s->ThermoEndColor))
    s->ThermoEndColor.Value = _XyButton_Gained(XyColor_GetRGBAi(&s->ThermoStartColor), 2.4f);
  XyColor_Init(&s->TextBackgroundColor);
  if (!_XyScale_ColorGiven(&s->TextBackgroundColor)) {
    // Value and shared pointer are both taken over, so a text field without its own background
    // follows a trough colour given in either form.
    s->TextBackgroundColor.Value = s->TroughColor.Value;
    s->TextBackgroundColor.SharedPtr = s->TroughColor.SharedPtr;
  }
  XyColor_Init(&s->TextForegroundColor);
  XyColor_Init(&s->ActiveColor);
}

// Brings a new scale from raw resources to a laid out widget. The order is binding: colours and
// values first, since the children are created from them, then label and children, then the
// preferred size, which measures them, and last the layout.
void _ScaleInit(XyWidget *, XyWidget *w, XyArg *args, uint32_t count)
{
  XyScalePart *s = _XyScale_Part(w);
  XyLabelPart *label = _XyScale_Label(w);
  if (!_XyScaleTextFieldTransTable)
    _XyScaleTextFieldTransTable = XyParseTranslationTable(_TextFieldTranslations);
  Xy_TileInit(&s->ThemeTile);
  w->BorderWidth = 0;
  label->ContentX = label->ContentY = 0;
  s->BarY = s->BarX = s->SliderOffset = 0;
  s->Hover = XYSCALE_OUTSIDE;
  s->ThermoInset = 1;
  s->TextTimeOut = 0;
  // Without a bar there is nothing for the title to keep away from, so its gaps shrink to 0. A
  // creator's own value, 0 included, is kept, because only the marker is replaced.
  if (s->LabelScaleSpacingX == _Unset)
    s->LabelScaleSpacingX = s->CreateScale ? 6 : 0;
  if (s->LabelScaleSpacingY == _Unset)
    s->LabelScaleSpacingY = s->CreateScale ? 4 : 0;
  if (s->ScaleTextFieldSpacingX == _Unset)
    s->ScaleTextFieldSpacingX = s->CreateScale ? 1 : 2;
  if (s->ScaleTextFieldSpacingY == _Unset)
    s->ScaleTextFieldSpacingY = s->CreateScale ? 1 : 0;
  if (s->ScaleCornerRadius == _Unset)
    s->ScaleCornerRadius = 4;
  _ResolveColors(w);

  // Formats exist for up to 6 digits after the point (12 for INT64).
  s->DecimalPoints = (uint8_t)std::min<int>(
      s->DecimalPoints,
      s->ValueType == YRESTYPE_INT64 ? XYSCALE_DECIMALS_MAX_I64 : XYSCALE_DECIMALS_MAX);
  // An integer type cannot hold digits after the point, so decimals turn INT32 into FLOAT32. This
  // has to come before the fixed-point step below, which runs only for the float types.
  if (s->DecimalPoints && s->ValueType == YRESTYPE_INT32)
    s->ValueType = YRESTYPE_FLOAT32;
  // The displayed range follows the value range unless the creator named it. The argument list is
  // searched because the field alone cannot tell a given value from the resource default. The copy
  // is made before the fixed-point step, so that step finds the range already filled.
  if (!_XyArgs_Find(args, count, XyN(ScaleMinimum)))
    s->ScaleMinimum = s->Minimum;
  if (!_XyArgs_Find(args, count, XyN(ScaleMaximum)))
    s->ScaleMaximum = s->Maximum;
  // The array must hold six entries: value, minimum, maximum, scale minimum, scale maximum and
  // reset value. They replace the single resources and skip the fixed-point step. The pointer is
  // cleared afterwards, so the scale does not hold on to the caller's array.
  if (XyScaleValue *given = s->ValueAndRanges) {
    s->Value = given[0], s->Minimum = given[1], s->Maximum = given[2];
    s->ScaleMinimum = given[3], s->ScaleMaximum = given[4], s->ResetValue = given[5];
  } else if (s->DecimalPoints &&
             (s->ValueType == YRESTYPE_FLOAT64 || s->ValueType == YRESTYPE_FLOAT32)) {
    _XyScale_ReadFixedPoint(s);
  }
  s->ValueAndRanges = nullptr;
  _XyScale_SnapToList(s);

  s->LastThermoExtent = 0;
  s->Drag = XYSCALE_NO_DRAG;
  s->SliderY = s->GrabOffset = 0;
  s->TextField = s->UpButton = s->DownButton = s->ResetButton = nullptr;
  s->CreationSliderLength = s->SliderLengthInPixels;
  if (s->ScaleType & XYSCALE_THERMOMETER)
    s->ScaleGroove = 0;
  s->SliderImageGiven = 0;
  // The scale takes its own reference to the image, and SliderImageGiven records that _ScaleFree
  // has to give it back.
  if (YpImage *image = s->SliderImage) {
    image->Header.RefCnt++;
    s->SliderImageGiven = 1;
    const bool vertical = _XyScale_Vertical(s);
    // The image sets only the sizes the creator did not name. For a horizontal scale an image 20
    // wide and 30 high gives a slider 30 across and 20 long; a vertical one swaps the two. Either
    // size taken from the image also removes the border.
    if (!_XyArgs_Find(args, count, XyN(SliderWidthInPixels))) {
      s->SliderWidthInPixels = (int32_t)(vertical ? image->Width : image->Height);
      s->SliderBorderWidth = 0;
    }
    if (!_XyArgs_Find(args, count, XyN(SliderLengthInPixels))) {
      s->SliderLengthInPixels = s->CreationSliderLength =
          (int32_t)(vertical ? image->Height : image->Width);
      s->SliderBorderWidth = 0;
    }
  }
  if (s->SliderWidthInPixels <= s->ScaleWidthInPixels)
    s->SliderBorderWidth = 0;
  // A thermometer alone gets a trough of 18, every type with a slider 11. With the default slider
  // width of 22 the latter gives a bar 22 thick. This follows the border test above, which
  // therefore sees the width as given.
  if (s->ScaleWidthInPixels <= 0 && s->ScaleType & (XYSCALE_SLIDER | XYSCALE_THERMOMETER))
    s->ScaleWidthInPixels = s->ScaleType == XYSCALE_THERMOMETER ? 18 : 11;
  s->LastSliderPosition = -1;
  s->ThermoImage = s->TroughImage = s->WorkImage = s->SliderPicture = s->BarBase = nullptr;
  s->Length = std::max(s->ScaleLengthInPixels, 1);

  if (!label->FontList)
    label->FontList = Xy_LabelFontList;
  // Set before the text field is created, as the font list is among its creation arguments.
  if (!s->TextFieldFontList)
    s->TextFieldFontList = Xy_NumbersFontList;
  if (s->CreateLabel)
    _XyLabel_Initialize(w, label, nullptr, args, count);
  if (s->CreateTextField)
    _NewTextField(w, args, count);
  if (s->CreateUpButton)
    s->UpButton = _NewButton(w, XYARROW_UP, 16, 14, 960, 1);
  if (s->CreateDownButton)
    s->DownButton = _NewButton(w, XYARROW_DOWN, 16, 14, 960, -1);
  if (s->CreateResetButton)
    s->ResetButton = _NewButton(w, XYARROW_LEFT, 11, 16, 880, 0);

  int32_t width, height;
  _XyScale_PreferredSize(w, &width, &height);
  // The size has to be in place before the layout. It equals what the placing needs, so the bar
  // keeps its wished length here and is stretched only when the scale gets another size.
  w->Width = w->PreferredWidth = (uint32_t)std::max(width, 1);
  w->Height = w->PreferredHeight = (uint32_t)std::max(height, 1);
  _XyScale_Layout(w, (int32_t)w->Width, (int32_t)w->Height, _MODE_APPLY);
}

// Stops the time-out first and then releases what the scale holds: label contents, pictures, the
// slider image reference, the theme tile and the label's GC.
void _ScaleFree(XyWidget *w)
{
  XyScalePart *s = _XyScale_Part(w);
  XyLabelPart *label = _XyScale_Label(w);
  // A pending text time-out must not fire on the freed scale.
  _XyScale_RemoveTextTimeOut(w);
  _XyLabel_FreeContents(&label->Contents);
  _XyScale_ReleaseImages(s);
  if (s->SliderImageGiven)
    _XyReleaseHeld(&s->SliderImage);
  Xy_TileFreeContents(&s->ThemeTile);
  if (label->GC) {
    _XyX_FreeGC(w, label->GC);
    label->GC = nullptr;
  }
  // The parsed table goes when no other live scale is counted. Setting it to null lets the next
  // Init parse it again instead of using freed memory.
  if (_XyClassOf(w)->LiveInstances <= 1 && _XyScaleTextFieldTransTable) {
    XyTranslations_Free(_XyScaleTextFieldTransTable);
    _XyScaleTextFieldTransTable = nullptr;
  }
}

// Compares pointers, not colour values: new components behind the same address do not count as a
// change.
bool _ColorChanged(const XyColor &old, const XyColor &now)
{
  return old.SharedPtr != now.SharedPtr || old.ValuePtr != now.ValuePtr;
}

// Passes changes of the scale on to its text field. Most are collected in one list and applied by
// a single call. It is the first step of _ScaleSetValues and does nothing for a scale without a
// text field.
void _TextFieldSetValues(XyWidget *old, XyWidget *w, XyArg *args, uint32_t count)
{
  XyScalePart *was = _XyScale_Part(old), *s = _XyScale_Part(w);
  XyWidget *field = s->TextField;
  if (!field)
    return;
  if (was->ValueUndefined != s->ValueUndefined)
    _XyScale_ShowValue(w);
  if (was->Editable != s->Editable)
    Xy_SetValuesVa(field, XyN(Editable), (uint64_t)(s->Editable ? 1 : 0), nullptr);
  std::vector<XyArg> list;
  for (uint32_t i = 0; args && i < count; i++) {
    const char *name = args[i].Name;
    if (name == XyN(TraverseLeft) || name == XyN(TraverseRight) || name == XyN(TraverseUp) ||
        name == XyN(TraverseDown))
      list.push_back(args[i]);
  }
  const bool sensitive = old->Sensitive != w->Sensitive;
  // An insensitive scale makes its field read-only whatever Editable says; becoming sensitive
  // again restores the scale's own Editable setting.
  if (sensitive) {
    list.push_back({XyN(Sensitive), w->Sensitive});
    list.push_back({XyN(Editable), (uint64_t)(w->Sensitive ? s->Editable : 0)});
  }
  auto color = [&](XyColor *holder, const XyColor *before, const char *name,
                   const char *namePtr) {
    // Only a new non-null pointer is passed on, so clearing a colour leaves the field as it is.
    // For a value pointer the holder is initialised first, because the list refers to the holder's
    // Value.
    if (holder->SharedPtr != before->SharedPtr && holder->SharedPtr) {
      list.push_back({namePtr, _XyArgWord(holder->SharedPtr)});
    } else if (holder->ValuePtr != before->ValuePtr && holder->ValuePtr) {
      XyColor_Init(holder);
      list.push_back({name, _XyArgWord(&holder->Value)});
    }
  };
  color(&s->TextBackgroundColor, &was->TextBackgroundColor, XyN(BackgroundColor),
        XyN(BackgroundColorPtr));
  color(&s->TextForegroundColor, &was->TextForegroundColor, XyN(ForegroundColor),
        XyN(ForegroundColorPtr));
  if (!list.empty())
    Xy_SetValues(field, list.data(), (uint32_t)list.size());
  // The value is shown again only after the list is applied, so the text is written with the
  // field's new state.
  if (sensitive)
    _XyScale_ShowValue(w);
}

// Compares old and new state and returns the update bits. Changes that affect geometry add
// XYUPDATE_RESIZE, and the block at the end turns that into a layout request and, if the policies
// permit, a new size.
uint16_t _ScaleSetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *args, uint32_t count)
{
  XyScalePart *was = _XyScale_Part(old), *s = _XyScale_Part(w);
  XyManagerPart *om = _XyManagerOf(old), *m = _XyManagerOf(w);
  _TextFieldSetValues(old, w, args, count);
  uint16_t bits = 0;
  if (om->Base.Head.ShadowThickness != m->Base.Head.ShadowThickness ||
      om->MarginSizeX != m->MarginSizeX || om->MarginSizeY != m->MarginSizeY ||
      om->MarginLeft != m->MarginLeft || om->MarginRight != m->MarginRight ||
      om->MarginTop != m->MarginTop || om->MarginBottom != m->MarginBottom)
    bits = XYUPDATE_REDRAW | XYUPDATE_RESIZE;
  else if (old->Sensitive != w->Sensitive)
    bits = XYUPDATE_REDRAW;
  if (_ColorChanged(old->BackgroundColor, w->BackgroundColor)) {
    // The value is copied and the pointers cleared, so the scale no longer depends on the caller's
    // colour after this call. The trough colour is then computed again from the new background.
    if (w->BackgroundColor.ValuePtr && w->BackgroundColor.ValuePtr != old->BackgroundColor.ValuePtr) {
      w->BackgroundColor.Value = *w->BackgroundColor.ValuePtr;
      w->BackgroundColor.ValuePtr = nullptr;
      w->BackgroundColor.SharedPtr = nullptr;
      w->BackgroundColor.Set = 1;
    }
    s->TroughColor.Value = _XyButton_Gained(*Xy_InheritBackgroundColor(w), XyTroughColorFactor);
    s->TroughColor.SharedPtr = nullptr;
    bits |= XYUPDATE_REDRAW;
  }
  XyLabelPart *lold = _XyScale_Label(old), *label = _XyScale_Label(w);
  bits |= _XyLabel_ValueChanged(w->Display, &lold->Contents, &label->Contents, label->FontList) |
          _XyLabel_CheckFontChange(lold, label);
  const bool scaleWidth = was->ScaleWidthInPixels != s->ScaleWidthInPixels;
  const bool sliderWidth = was->SliderWidthInPixels != s->SliderWidthInPixels;
  if (scaleWidth || sliderWidth) {
    // CrossSize is brought up to date before the pictures are rebuilt. Only the picture whose
    // width changed is built here.
    s->CrossSize = _CrossSize(s);
    if (scaleWidth)
      _XyScale_BuildTrough(w, true);
    if (sliderWidth)
      _XyScale_BuildSlider(w, true);
    bits |= XYUPDATE_REDRAW | XYUPDATE_RESIZE;
  }
  if (_ColorChanged(was->ThermoColor, s->ThermoColor)) {
    if (s->ThermoColor.ValuePtr) {
      s->ThermoColor.Value = *s->ThermoColor.ValuePtr;
      s->ThermoColor.ValuePtr = s->ThermoColor.SharedPtr = nullptr;
    }
    s->TroughColor.Value = _XyButton_Gained(XyColor_GetRGBAi(&s->ThermoColor), XyTroughColorFactor);
    s->TroughColor.SharedPtr = nullptr;
    if (s->ScaleType & XYSCALE_THERMOMETER)
      _XyScale_BuildThermo(w);
    s->LastThermoExtent = 0;
    bits |= XYUPDATE_REDRAW;
  }
  if (bits & XYUPDATE_RESIZE) {
    // With both policies 0 the scale keeps its size, and the change is absorbed by a new layout
    // inside it.
    if (!w->SelfResizePolicyX && !w->SelfResizePolicyY) {
      bits |= XYUPDATE_REDRAW | _LAYOUT_PENDING;
    } else {
      int32_t pw, ph;
      _XyScale_PreferredSize(w, &pw, &ph);
      // Bit 1 of a policy allows shrinking, bit 2 growing. At a current width of 150 and a
      // preferred one of 120, policy 1 gives 120 and policy 2 stays at 150; policy 3 follows both
      // ways.
      auto pick = [](uint8_t policy, int32_t preferred, uint32_t current) {
        if (preferred < (int32_t)current && policy & 1)
          return (uint32_t)std::max(preferred, 1);
        if (preferred > (int32_t)current && policy & 2)
          return (uint32_t)preferred;
        return current;
      };
      const uint32_t nw = pick(w->SelfResizePolicyX, pw, w->Width);
      const uint32_t nh = pick(w->SelfResizePolicyY, ph, w->Height);
      w->PreferredWidth = nw, w->PreferredHeight = nh;
      if (nw != w->Width || nh != w->Height) {
        w->Width = nw, w->Height = nh;
        bits |= XYUPDATE_REDRAW | XYUPDATE_RESIZE | _LAYOUT_PENDING;
      } else {
        bits |= XYUPDATE_REDRAW | _LAYOUT_PENDING;
      }
    }
  }
  return bits;
}

// The toolkit has laid the scale out at its new size (Layout) before this:
// only the hover state is re-derived from the pointer.
void _ScaleResize(XyWidget *w)
{
  _XyScale_LocateFromServer(w);
}

int _ScaleQueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *reply)
{
  // Always agrees and ignores the proposed size; a caller that passes a reply gets the preferred
  // size, at least 1 by 1, with the mode bits telling which dimension differs.
  if (!reply)
    return XyGeometryYES;
  int32_t width, height;
  _XyScale_PreferredSize(w, &width, &height);
  reply->Width = (uint32_t)std::max(width, 1);
  reply->Height = (uint32_t)std::max(height, 1);
  reply->RequestMode = _XyGeometry_ChangedMode(w, reply->Width, reply->Height);
  return XyGeometryYES;
}

// A pending layout is carried out before drawing, since the drawing needs bar and slider in their
// new places. While updates are disabled it returns early and leaves the flags standing for a
// later redraw.
void _ScaleRedraw(XyWidget *w, XyEvent *event)
{
  if (!Xy_IsUpdateEnabled(w))
    return;
  if (w->UpdateFlags & _LAYOUT_PENDING)
    _XyScale_Layout(w, (int32_t)w->Width, (int32_t)w->Height, _MODE_APPLY);
  // On a full redraw the held trough picture is released, so that the old one is not drawn again
  // after a change of size or colour.
  if (w->UpdateFlags & XYUPDATE_REDRAW)
    _XyReleaseHeld(&_XyScale_Part(w)->TroughImage);
  _XyCore_Redraw(w, event, _XyScale_Draw, w->UpdateFlags & XYUPDATE_REDRAW);
}

// Builds the bar's pictures before the window is realized with the draw procedure. A slider image
// given by the creator is not replaced by a built one.
void _ScaleRealize(XyWidget *w, void *attributes)
{
  XyScalePart *s = _XyScale_Part(w);
  if (s->CreateScale) {
    if (s->ScaleType & XYSCALE_THERMOMETER)
      _XyScale_BuildThermo(w);
    if (s->ScaleType & XYSCALE_SLIDER && !s->SliderImageGiven)
      _XyScale_BuildSlider(w, true);
    _XyScale_BuildTrough(w, false);
  }
  XyLabelPart *label = _XyScale_Label(w);
  // The GC needs a drawable, which Init does not have yet. It is made once and kept until
  // _ScaleFree; without a drawable the field stays null.
  if (s->CreateLabel && !label->GC) {
    int32_t x, y;
    if (unsigned long drawable = XyX_DrawableWindowAndPosition(w, &x, &y))
      label->GC = _XyX_CreateGCOn(w, drawable);
  }
  auto *a = (XyWindowAttributes *)attributes;
  // The draw procedure is handed over only under the CACHE_ALL policy; otherwise the window is
  // realized without it.
  if (w->RedrawPolicy == XyRedrawCACHE_ALL)
    XyP_RealizeWithDraw(w, a, _XyScale_Draw);
  else
    XyP_RealizeWithDraw(w, a, nullptr);
  _XyScale_LocateFromServer(w);
}

// The class's layout slot: it writes places into the children's constraint records and does not
// move them itself. The scale's own bar, slider and title positions are updated all the same.
void _ScaleLayoutSlot(XyWidget *w, int32_t width, int32_t height)
{
  _XyScale_Layout(w, width, height, _MODE_CONSTRAINTS);
}

// Runs when a child is managed or unmanaged. It only sets flags, so several changes in a row cost
// one layout at the next redraw.
void _ScaleChangeManaged(XyWidget *w)
{
  XyManager_GetManagedChildren(w);
  w->UpdateFlags |= _LAYOUT_PENDING | XYUPDATE_REDRAW;
}

// The class record states the number of entries as a literal 2, so a new action must change that
// number too.
XyAction _ScaleActions[] = {{"_XyScale_Action", _XyScale_Action}, {"AN_FocusIn", XyA_FocusIn}};

// The argument tells the action which event it gets: 0 press, 1 release, 2 drag, 3 plain motion,
// entering or leaving. Buttons 1 and 2 pass the same numbers.
const char _ScaleTranslations[] = "<Btn1Down>:  _XyScale_Action(0)\n"
                                  "<Btn1Up>:     _XyScale_Action(1)\n"
                                  "<Btn1Motion>: _XyScale_Action(2)\n"
                                  "<Btn2Down>:   _XyScale_Action(0)\n"
                                  "<Btn2Up>:     _XyScale_Action(1)\n"
                                  "<Btn2Motion>: _XyScale_Action(2)\n"
                                  "<Motion>:     _XyScale_Action(3)\n"
                                  "<Enter>:      _XyScale_Action(3)\n"
                                  "<Leave>:      _XyScale_Action(3)";

#define SCALE_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyScaleWidget, field, Immediate, def)
#define LABEL_RESOURCE(name, cls, rep, field, def) \
  SCALE_RESOURCE(name, cls, rep, Label.Contents.field, def)
#define PART_RESOURCE(name, cls, rep, field, def) SCALE_RESOURCE(name, cls, rep, Scale.field, def)
// Value slots are set through their I32 member, so creation values arrive as integers even for
// float types; Init then has _XyScale_ReadFixedPoint handle those with decimals.
#define SLOT_RESOURCE(name, cls, field, def) PART_RESOURCE(name, cls, Int, field.I32, def)
// Makes two resources for one colour holder: the plain name sets the value pointer, the name with
// Ptr the shared pointer. Code that reads the holder must be ready for either.
#define COLOR_RESOURCES(name, field)                                                           \
  PART_RESOURCE(name##Color, Color, Color, field.ValuePtr, 0),                                 \
      PART_RESOURCE(name##ColorPtr, Color, RGBAiColorPtr, field.SharedPtr, 0)

XyResource _ScaleResources[] = {
  XY_RESOURCE(RedrawPolicy, Policy, Int, XyWidget, RedrawPolicy, Immediate, XyRedrawCACHE_ALL),
  SCALE_RESOURCE(ShadowThickness, Size, Dimension, Manager.Base.Head.ShadowThickness, 0),
  SCALE_RESOURCE(MarginSizeX, Margin, Dimension, Manager.MarginSizeX, 0),
  SCALE_RESOURCE(MarginSizeY, Margin, Dimension, Manager.MarginSizeY, 0),
  SCALE_RESOURCE(MarginLeft, Margin, Dimension, Manager.MarginLeft, 0),
  SCALE_RESOURCE(MarginRight, Margin, Dimension, Manager.MarginRight, 0),
  SCALE_RESOURCE(MarginTop, Margin, Dimension, Manager.MarginTop, 0),
  SCALE_RESOURCE(MarginBottom, Margin, Dimension, Manager.MarginBottom, 0),
  // The title's label part.
  SCALE_RESOURCE(Accelerator, String, String, Label.Accelerator, 0),
  LABEL_RESOURCE(AcceleratorText, String, XyString, AcceleratorText, 0),
  LABEL_RESOURCE(LabelColor, Color, Color, Foreground.ValuePtr, 0),
  LABEL_RESOURCE(LabelColorPtr, Color, RGBAiColorPtr, Foreground.SharedPtr, 0),
  LABEL_RESOURCE(LabelImage, LabelImage, Image, LabelImage, 0),
  LABEL_RESOURCE(LabelInsensitiveImage, LabelImage, Image, LabelInsensitiveImage, 0),
  LABEL_RESOURCE(ImageBlendMode, Value, Int, ImageBlendMode, -1),
  LABEL_RESOURCE(ImageResizePolicy, ResizePolicy, Char, ImageResizePolicy, 0),
  LABEL_RESOURCE(ImageSizeXPtr, SizePtr, IntPtr, ImageSizeXPtr, 0),
  LABEL_RESOURCE(ImageSizeYPtr, SizePtr, IntPtr, ImageSizeYPtr, 0),
  LABEL_RESOURCE(LabelShadowOffset, Offset, Int, LabelShadowOffset, 0),
  LABEL_RESOURCE(LabelShadowBlur, Size, Int, LabelShadowBlur, 0),
  LABEL_RESOURCE(LabelType, Type, LabelType, LabelType, XYLABEL_STRING),
  SCALE_RESOURCE(FontList, FontList, FontList, Label.FontList, 0),
  LABEL_RESOURCE(LabelString, LabelString, XyString, LabelString, 0),
  PART_RESOURCE(LabelWidth, Size, Dimension, LabelWidth, 0),
  PART_RESOURCE(LabelHeight, Size, Dimension, LabelHeight, 0),
  SCALE_RESOURCE(ShadowType, ShadowType, ShadowType, Label.ShadowType, XYSHADOW_RAISED),
  LABEL_RESOURCE(LabelSpacingX, Spacing, Dimension, SpacingX, 2),
  LABEL_RESOURCE(LabelSpacingY, Spacing, Dimension, SpacingY, 2),
  // The scale part.
  PART_RESOURCE(ValueType, Type, UChar, ValueType, YRESTYPE_INT32),
  SLOT_RESOURCE(Value, Value, Value, 0),
  SLOT_RESOURCE(Minimum, MinValue, Minimum, 0),
  SLOT_RESOURCE(Maximum, MaxValue, Maximum, 100),
  SLOT_RESOURCE(ScaleMinimum, MinValue, ScaleMinimum, 0),
  SLOT_RESOURCE(ScaleMaximum, MaxValue, ScaleMaximum, 100),
  SLOT_RESOURCE(Increment, Value, Increment, 1),
  SLOT_RESOURCE(ResetValue, Value, ResetValue, 0),
  SLOT_RESOURCE(AlignTo, Value, AlignTo, 1),
  SLOT_RESOURCE(AlignOffset, Value, AlignOffset, 0),
  PART_RESOURCE(DecimalPoints, Value, UChar, DecimalPoints, 0),
  PART_RESOURCE(ValueUndefined, Boolean, Boolean, ValueUndefined, 0),
  PART_RESOURCE(ValueAndRanges, Pointer, Pointer, ValueAndRanges, 0),
  PART_RESOURCE(ValueArray, Pointer, Pointer, ValueArray, 0),
  PART_RESOURCE(ValueCount, Count, Int, ValueCount, 0),
  PART_RESOURCE(ValueIndex, Value, Int, ValueIndex, 0),
  PART_RESOURCE(Orientation, Orientation, UChar, Orientation, XYSCALE_HORIZONTAL),
  PART_RESOURCE(ScaleType, Type, UChar, ScaleType, XYSCALE_SLIDER | XYSCALE_THERMOMETER),
  PART_RESOURCE(CreateLabel, Boolean, Boolean, CreateLabel, 1),
  PART_RESOURCE(CreateScale, Boolean, Boolean, CreateScale, 1),
  PART_RESOURCE(CreateTextField, Boolean, Boolean, CreateTextField, 1),
  PART_RESOURCE(CreateUpButton, Boolean, Boolean, CreateUpButton, 0),
  PART_RESOURCE(CreateDownButton, Boolean, Boolean, CreateDownButton, 0),
  PART_RESOURCE(CreateResetButton, Boolean, Boolean, CreateResetButton, 0),
  PART_RESOURCE(LabelPlacement, Placement, UChar, LabelPlacement, 0),
  PART_RESOURCE(TextFieldPlacement, Placement, UChar, TextFieldPlacement, 1),
  PART_RESOURCE(ButtonPlacement, Placement, UChar, ButtonPlacement, 1),
  PART_RESOURCE(ScaleLengthInPixels, Size, Dimension, ScaleLengthInPixels, 64),
  PART_RESOURCE(ScaleWidthInPixels, Size, Dimension, ScaleWidthInPixels, 0),
  PART_RESOURCE(ScaleShadowThickness, Size, Dimension, ScaleShadowThickness, 2),
  PART_RESOURCE(ScaleCornerRadius, Size, Int, ScaleCornerRadius, -9999),
  PART_RESOURCE(ScaleGroove, Boolean, Boolean, ScaleGroove, 0),
  PART_RESOURCE(RulerMode, Value, Int, RulerMode, 0),
  PART_RESOURCE(ShadowType, ShadowType, ShadowType, ShadowType, XYSHADOW_RAISED),
  PART_RESOURCE(SliderLengthInPixels, Size, Dimension, SliderLengthInPixels, 18),
  PART_RESOURCE(SliderWidthInPixels, Size, Dimension, SliderWidthInPixels, 22),
  PART_RESOURCE(SliderBorderWidth, Size, Int, SliderBorderWidth, 0),
  PART_RESOURCE(SliderImage, Image, Image, SliderImage, 0),
  PART_RESOURCE(ThermoFlow, Boolean, Boolean, ThermoFlow, 1),
  PART_RESOURCE(ThermoShadowThickness, Size, Dimension, ThermoShadowThickness, 1),
  PART_RESOURCE(RangeCount, Count, Int, RangeCount, 0),
  PART_RESOURCE(RangeList, Pointer, Pointer, RangeList, 0),
  PART_RESOURCE(LabelScaleSpacingX, Spacing, Int, LabelScaleSpacingX, -9999),
  PART_RESOURCE(LabelScaleSpacingY, Spacing, Int, LabelScaleSpacingY, -9999),
  PART_RESOURCE(ScaleTextFieldSpacingX, Spacing, Int, ScaleTextFieldSpacingX, -9999),
  PART_RESOURCE(ScaleTextFieldSpacingY, Spacing, Int, ScaleTextFieldSpacingY, -9999),
  PART_RESOURCE(TextFieldDigits, Count, Int, TextFieldDigits, 4),
  PART_RESOURCE(TextFieldShadowThickness, Size, Dimension, TextFieldShadowThickness, 2),
  PART_RESOURCE(TextFieldFontList, FontList, FontList, TextFieldFontList, 0),
  PART_RESOURCE(TextFieldResizableX, Boolean, Boolean, TextFieldResizableX, 0),
  PART_RESOURCE(Editable, Boolean, Boolean, Editable, 1),
  PART_RESOURCE(ActivateOnLeave, Boolean, Boolean, ActivateOnLeave, 1),
  PART_RESOURCE(ActivateOnTextChange, Boolean, Boolean, ActivateOnTextChange, 0),
  PART_RESOURCE(ActivateOnTextChangeDelay, Value, Int, ActivateOnTextChangeDelay, 1000),
  PART_RESOURCE(CorrectOnLeave, Boolean, Boolean, CorrectOnLeave, 0),
  COLOR_RESOURCES(Active, ActiveColor),
  COLOR_RESOURCES(Trough, TroughColor),
  COLOR_RESOURCES(Slider, SliderColor),
  COLOR_RESOURCES(SliderActive, SliderActiveColor),
  COLOR_RESOURCES(Thermo, ThermoColor),
  COLOR_RESOURCES(ThermoStart, ThermoStartColor),
  COLOR_RESOURCES(ThermoEnd, ThermoEndColor),
  COLOR_RESOURCES(TextBackground, TextBackgroundColor),
  COLOR_RESOURCES(TextForeground, TextForegroundColor),
  COLOR_RESOURCES(TextSelection, TextSelectionColor),
  PART_RESOURCE(DrawBackgroundCallback, Callback, Callback, DrawBackgroundCallback, 0),
  PART_RESOURCE(ValueChangedBeforeRedrawCallback, Callback, Callback,
                ValueChangedBeforeRedrawCallback, 0),
  PART_RESOURCE(ValueChangedCallback, Callback, Callback, ValueChangedCallback, 0),
  PART_RESOURCE(ActivateCallback, Callback, Callback, ActivateCallback, 0),
  PART_RESOURCE(TextFieldChangedCallback, Callback, Callback, TextFieldChangedCallback, 0),
};

// Entries with Inherit take the superclass's procedure. Layout sits in the constraint part, as it
// works on the children's records.
XyManagerClassRec _ScaleClass = {
  .Core = {
    .Name = "XyScale",
    .InstanceSize = sizeof(XyScaleWidget),
    .SuperClass = &xyManagerClassRec.Core,
    .Init = _ScaleInit,
    .Free = _ScaleFree,
    .Resources = _ScaleResources,
    .NumResources = (int32_t)(sizeof _ScaleResources / sizeof _ScaleResources[0]),
    .SetValues = _ScaleSetValues,
    .Resize = _ScaleResize,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = _ScaleQueryGeometry,
    .Redraw = _ScaleRedraw,
    .Realize = _ScaleRealize,
    .Actions = _ScaleActions,
    .NumActions = 2,
    .CompressExposure = 1,
    .CompressMotion = 1,
    .CompressEnterLeave = 1,
    .VisibleInterest = 0,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _ScaleTranslations,
  },
  .Composite = {
    .GeometryManager = Xy_DefaultGeometryManager,
    .ChangeManaged = _ScaleChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = 40,
    .Layout = _ScaleLayoutSlot,
  },
  .Manager = {nullptr},
};

// ConstraintSize in the class record is a plain number. If the head grew, the records would be too
// small for what _Put and _QueryTextField write, so the build stops instead.
static_assert(sizeof(XyConstraintHead) == 40, "the scale's constraint record is the head alone");

} // namespace

XyWidgetClassRec *XyScaleWidget_class = &_ScaleClass.Core;

// Accepts subclasses too and gives false for null, which lets the public functions use it as their
// only argument check.
bool _XyScale_Is(XyWidget *w)
{
  return w && _Y_IsSubClass(w->Object.Class, (YClass *)&_ScaleClass);
}

// The record is zeroed first, so fields not set here reach the callbacks as 0. It lives on the
// stack, so a callback must not keep its address.
void _XyScale_Call(XyWidget *w, XyCallbackList *list, int32_t reason, int32_t index,
                   uint8_t changed, uint8_t typed)
{
  if (!list)
    return;
  XyScaleCallbackData data{};
  data.Reason = reason;
  data.Value = _XyScale_Part(w)->Value;
  data.ValueIndex = index;
  data.Changed = changed;
  data.Typed = typed;
  XyCallCallbackList(w, list, &data);
}

// Computes all places for the given size and delivers them according to the mode. The scale part
// and the label's position are updated in every mode, measuring included; only moving the children
// and clearing the pending bit depend on it. The text field's preferred size is not queried here
// but read from its record.
void _XyScale_Layout(XyWidget *w, int32_t width, int32_t height, int mode)
{
  XyScalePart *s = _XyScale_Part(w);
  const _Elements e = _Measure(w);
  _Places p;
  if (_XyScale_Vertical(s))
    _Vertical(w, e, width, height, p);
  else
    _Horizontal(w, e, width, height, p);
  s->Length = std::max(p.length, 1);
  XyLabelPart *label = _XyScale_Label(w);
  label->ContentX = p.titleX, label->ContentY = p.titleY;
  s->TextX = p.textX, s->TextY = p.textY;
  const int32_t ST = s->ScaleShadowThickness;
  // The slider is put at its starting end, the bottom of a vertical bar or the left of a
  // horizontal one, inside the trough's shadow. With BarY 10, length 64, shadow 2 and slider
  // length 18, SliderY is 54.
  if (_XyScale_Vertical(s))
    s->SliderY = s->BarY + s->Length - ST - s->SliderLengthInPixels;
  else
    s->SliderX = s->BarX + ST;
  // The same start value as in Init, so a position remembered from the old geometry is not carried
  // into the new one.
  s->LastSliderPosition = -1;
  _Put(s->TextField, mode, p.textX, p.textY, p.textW, e.th, true);
  _Put(s->UpButton, mode, p.upX, p.upY, e.aw, e.ah, false);
  _Put(s->DownButton, mode, p.downX, p.downY, e.aw, e.ah, false);
  _Put(s->ResetButton, mode, p.resetX, p.resetY, e.rw, e.rh, false);
  if (mode != _MODE_MEASURE)
    w->UpdateFlags &= (uint16_t)~_LAYOUT_PENDING;
}

// Runs the same walk as the layout with the wished bar length, adds the margins and takes the
// largest element across the axis. Nothing is moved, but label sizes and CrossSize are refreshed
// by _Measure. Both result pointers must be valid.
void _XyScale_PreferredSize(XyWidget *w, int32_t *width, int32_t *height)
{
  XyScalePart *s = _XyScale_Part(w);
  XyManagerPart *m = _XyManagerOf(w);
  _QueryTextField(s);
  const _Elements e = _Measure(w);
  const int32_t ST = _FrameShadow(w);
  _Places p;
  _After after;
  // The walk writes BarX or BarY. They are saved and put back at the end, so that a size request
  // between two layouts does not shift the bar that is on screen.
  const int32_t savedBarX = s->BarX, savedBarY = s->BarY;
  if (!_XyScale_Vertical(s)) {
    const int32_t x = _HorizontalPlace(w, e, s->ScaleLengthInPixels, p, after);
    *width = x + m->MarginSizeX + ST + m->MarginRight;
    const int32_t arrows = e.arrowCount == 2 ? 2 * e.ah : e.ah;
    const int32_t across = std::max({std::max(s->CrossSize, e.lh), e.th, arrows, e.rh});
    *height = 2 * (ST + m->MarginSizeY) + m->MarginTop + m->MarginBottom + across;
  } else {
    const _VerticalRows rows = _Rows(w, e);
    *width = 2 * (ST + m->MarginSizeX) + m->MarginLeft + m->MarginRight +
             std::max(rows.column, rows.width);
    // Centre 0 will do, because only the y result is used and the places in p are dropped.
    const int32_t y = _VerticalPlace(w, e, s->ScaleLengthInPixels, p, after, 0);
    *height = y + m->MarginSizeY + ST + m->MarginBottom;
  }
  s->BarX = savedBarX, s->BarY = savedBarY;
}

// Gives null for a null widget or one of another class, and also for a scale created without a
// text field, so callers must test the result.
XyWidget *_XyScale_GetTextField(XyWidget *scale)
{
  if (!scale || !XyScaleWidget_class || !XyIsSubclass(scale, XyScaleWidget_class))
    return nullptr;
  return ((XyScaleWidget *)scale)->Scale.TextField;
}

// Returns the width from the last _Measure, which is 0 for a scale without a title.
int32_t _XyScale_GetLabelWidth(XyWidget *scale)
{
  if (!scale || !XyScaleWidget_class || !XyIsSubclass(scale, XyScaleWidget_class))
    return 0;
  return ((XyScaleWidget *)scale)->Scale.LabelWidth;
}

// Returns 0 when the label changed and YRES_NOTHING_TO_DO when it did not. A change of size is
// tested first: it resizes the scale to its new preferred size, while a change of looks alone only
// redraws it.
int XyScale_SetLabelString(XyWidget *w, XyString *string)
{
  if (!_XyScale_Is(w))
    return YRES_INVALID_PARAMETERS;
  XyLabelPart *label = _XyScale_Label(w);
  const uint16_t bits = _XyLabel_SetString(w->Display, &label->Contents, string, label->FontList);
  if (bits & XYUPDATE_RESIZE) {
    int32_t width, height;
    _XyScale_PreferredSize(w, &width, &height);
    w->PreferredWidth = (uint32_t)std::max(width, 1);
    w->PreferredHeight = (uint32_t)std::max(height, 1);
    Xy_SetSize(w, w->PreferredWidth, w->PreferredHeight, w->BorderWidth);
  } else if (bits & XYUPDATE_REDRAW) {
    XyScale_Redraw(w);
  }
  return bits ? 0 : YRES_NOTHING_TO_DO;
}

// Draws at once, without an event, and forces a full redraw. The trough picture is released here
// as in _ScaleRedraw, since this path goes straight to _XyCore_Redraw.
void XyScale_Redraw(XyWidget *w)
{
  if (!_XyScale_Is(w))
    return;
  w->UpdateFlags |= XYUPDATE_REDRAW;
  _XyReleaseHeld(&_XyScale_Part(w)->TroughImage);
  _XyCore_Redraw(w, nullptr, _XyScale_Draw, 1);
}

// Registered as AN_FocusIn and named in the text field's translations for presses of buttons 1 and
// 3, where it makes the cursor visible after the focus is grabbed.
void XyA_FocusIn(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  if (w)
    Xy_SetValuesVa(w, XyN(CursorPositionVisible), (uint64_t)1, nullptr);
}
