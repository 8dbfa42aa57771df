// The list: items built from label contents, measured into a content size
// that its scrolled window scrolls, drawn row by row through cached
// pixmaps, and selected by pointer, keys and wheel under one- or
// several-at-a-time selection.
#include <stdio.h>

#include <string>
#include <vector>

#include "yimage/Clear.h"
#include "yimage/Compositing.h"
#include "yimage/Copy.h"
#include "xy/List.h"
#include "xy/ScrollBar.h"
#include "xy/ScrolledWindow.h"
#include "../Private.h"

namespace {

// Current without an item, and after the items it was among were deleted.
constexpr int32_t _NO_CURRENT = -1, _CURRENT_DELETED = -2;

// X's modifier bits for Shift and Control, and its motion event type.
constexpr uint32_t _SHIFT = 0x1, _CONTROL = 0x4;
constexpr int32_t _MOTION_NOTIFY = 6;

XyListPart *_Part(XyWidget *w)
{
  return &((XyListWidget *)w)->List;
}

XyPrimitivePart *_Primitive(XyWidget *w)
{
  return &((XyListWidget *)w)->Primitive;
}

int32_t _Shadow(XyWidget *w)
{
  return (int32_t)_Primitive(w)->Base.Head.ShadowThickness;
}

int32_t _Height(const XyListItemRecord &item)
{
  return item.Contents.ContentHeight;
}

int32_t _Width(const XyListItemRecord &item)
{
  return item.Contents.ContentWidth;
}

// The scrolled window the list scrolls in under the application-defined
// policy: its parent, when that is exactly a scrolled window.
XyScrolledWindowPart *_AppScrolled(XyWidget *w)
{
  XyWidget *parent = w->Parent;
  if (!_XyIsScrolledWindow(parent))
    return nullptr;
  XyScrolledWindowPart *s = _XyScrolledWindow_Part(parent);
  // Under the automatic policy the result is null too, and callers then take offsets of 0 and
  // leave the bars alone.
  return s->ScrollingPolicy != XYSCROLLING_AUTOMATIC ? s : nullptr;
}

// Look 0 is the plain row and look 1 the selected one. The id is zeroed with its flag, so a freed
// pixmap is neither copied from nor freed again.
void _FreePixmaps(XyWidget *w, XyListItemRecord &item)
{
  for (int look = 0; look < 2; look++) {
    _XyX_FreePixmap(w, item.Pixmaps[look]);
    item.Pixmaps[look] = 0;
    item.PixmapValid[look] = 0;
  }
}

void _FreeItem(XyWidget *w, XyListItemRecord &item)
{
  _XyLabel_FreeContents(&item.Contents);
  _XyReleaseHeld(&item.SecondImage);
  _FreePixmaps(w, item);
}

// Leaves an empty list that can be filled again. Current and Anchor are not touched: callers set
// Current, and _MultipleSelection checks Anchor against the item count.
void _FreeItems(XyWidget *w)
{
  XyListPart *l = _Part(w);
  for (int64_t i = 0; i < l->Items_Count; i++)
    _FreeItem(w, l->Items[i]);
  free(l->Items);
  l->Items = nullptr;
  l->Items_Count = 0;
  l->Widest = 0;
}

YpImage *_Held(YpImage *image)
{
  if (image)
    image->Header.RefCnt++;
  return image;
}

// Label contents from a descriptor: string in the list's font and
// foreground, image and second image held, laid out inside the item
// margins.
void _BuildItem(XyWidget *w, XyListItemRecord &item, const XyListItem &from)
{
  XyListPart *l = _Part(w);
  XyLabelContents *c = &item.Contents;
  // Overwrites the contents without freeing, so the item has to come in zeroed or with its old
  // contents already released.
  _XyLabel_Default(c);
  c->SpacingX = (uint32_t)l->SpacingX;
  c->Foreground = l->Foreground;
  item.Selected = from.Selected;
  item.UserData = from.UserData;
  c->LabelImage = _Held(from.Image);
  item.SecondImage = _Held(from.SecondImage);
  // Measures the string too, so it must come before the layout. The descriptor's string stays the
  // caller's; the item keeps a converted one.
  _XyLabel_SetString(w->Display, c, from.String, l->FontList);
  if (YpImage *image = c->LabelImage) {
    c->ImageWidth = (int32_t)image->Width;
    c->ImageHeight = (int32_t)image->Height;
    c->LabelType = XYLABEL_IMAGE_STRING;
  }
  _XyLabel_LayoutStringAndImage(c);
  // The pixmap ids stay, so _DrawThroughPixmaps can free the outdated pixmap when it makes a new
  // one.
  for (int look = 0; look < 2; look++)
    item.PixmapValid[look] = 0;
  // Added after the layout, which would overwrite them. With margins of 5 and 2, contents of 60 by
  // 14 become 70 by 18 and everything moves 5 right and 2 down.
  c->StringX += l->ItemMarginSizeX, c->ImageX += l->ItemMarginSizeX;
  c->StringY += l->ItemMarginSizeY, c->ImageY += l->ItemMarginSizeY;
  c->ContentWidth += 2 * l->ItemMarginSizeX;
  c->ContentHeight += 2 * l->ItemMarginSizeY;
}

// After item changes: the widest item, which rows are as wide as.
void _UpdateWidest(XyListPart *l)
{
  l->Widest = 0;
  for (int64_t i = 0; i < l->Items_Count; i++)
    l->Widest = std::max(l->Widest, _Width(l->Items[i]));
}

// After one item's width went from `before` to `after`: the whole list is
// measured again only when its widest item became narrower.
void _ItemWidthChanged(XyListPart *l, int32_t before, int32_t after)
{
  // The item must already have its new width, because a new scan reads the items. With a widest of
  // 90, an item going from 50 to 70 costs nothing, one from 90 to 70 leads to a scan, and one
  // reaching 95 sets the value directly.
  if (after >= l->Widest)
    l->Widest = after;
  else if (before == l->Widest)
    _UpdateWidest(l);
}

void _AlignStrings(XyWidget *w)
{
  XyListPart *l = _Part(w);
  if (!l->AlignStringBeginnings)
    return;
  // Two passes: the first finds the string that starts furthest right, the second moves all
  // strings there. With images 16 wide, a spacing of 4 and a margin of 5, the strings of items
  // without an image move from 5 to 25.
  int32_t x = 0;
  for (int64_t i = 0; i < l->Items_Count; i++)
    x = std::max(x, l->Items[i].Contents.StringX);
  for (int64_t i = 0; i < l->Items_Count; i++)
    l->Items[i].Contents.StringX = x;
}

struct _Size {
  int32_t width, height;
};

// The preferred size; inside a scrolled window also the row height, the
// vertical bar's steps and, under the application-defined policy, the
// window's work size and reserved edges.
_Size _PreferredSize(XyWidget *w)
{
  XyListPart *l = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  const int32_t f = 2 * ((int32_t)p->GapWidth + (int32_t)p->HighlightThickness + _Shadow(w));
  int32_t h = 0, contentW = 1, contentH = 1, tallest = 0;
  XyFontListEntry *entry = l->FontList ? XyFont_ListGetEntryWithTag(l->FontList, XyFontDEFAULT)
                                       : nullptr;
  if (!entry || !entry->FontSize) {
    printf("%s() %s:%d  %sLFontListEntry is NULL%s\n", "_PreferredSize", "List", __LINE__,
           YCodeYellow, YCodeNormal);
    fflush(stdout);
  } else {
    h = 2 * l->ItemMarginSizeY + (int32_t)(entry->FontSize->Ascent + entry->FontSize->Descent);
    contentW = std::max(contentW, l->Widest);
    int64_t sum = 0;
    for (int64_t i = 0; i < l->Items_Count; i++) {
      tallest = std::max(tallest, _Height(l->Items[i]));
      sum += _Height(l->Items[i]);
    }
    // Spacing lies between rows only: three items 18 high with a spacing of 2 give 54 + 4 = 58.
    if (l->Items_Count > 0)
      contentH = (int32_t)(sum + (l->Items_Count - 1) * l->SpacingY);
  }
  // Not less than one line of text with its margins, so an empty list gets a row height too when
  // its font is known.
  const int32_t row = std::max(h, tallest);
  const int32_t marginsX = p->MarginLeft + p->MarginRight + 2 * p->MarginSizeX;
  const int32_t marginsY = p->MarginTop + p->MarginBottom + 2 * p->MarginSizeY;
  if (XyScrolledWindowPart *s = _XyScrolledWindow_Part(w->Parent)) {
    l->RowHeight = row;
    if (XyWidget *bar = s->ScrollBarY) {
      XyScrollBarPart *b = &((XyScrollBarWidget *)bar)->ScrollBar;
      b->SmoothScrollSteps = 3;
      b->Increment = l->SpacingY + row;
    }
    if (s->ScrollingPolicy != XYSCROLLING_AUTOMATIC) {
      // The full content height is stored before contentH is replaced by the height of the visible
      // rows. With 10 visible rows of 18 and no spacing the list asks for 180 plus its edges,
      // whether it has 3 items or 300; a VisibleItemCount of 0 asks for the full height.
      s->WorkWidth = contentW, s->WorkHeight = contentH;
      s->ReservedWidth = f + marginsX;
      s->ReservedHeight = f + marginsY;
      if (l->VisibleItemCount != 0)
        contentH = row * l->VisibleItemCount + (l->VisibleItemCount - 1) * l->SpacingY;
    }
  }
  return {f + contentW + marginsX, f + contentH + marginsY};
}

void _Redraw(XyWidget *w);

// After item changes: the list asks its scrolled window for its new size,
// and the window's bars follow the content.
void _ScrollUpdate(XyWidget *w)
{
  if (!_AppScrolled(w))
    return;
  XyWidget *window = w->Parent;
  const _Size size = _PreferredSize(w);
  // Without a change of size there is nothing to ask for, but the bars are still updated, since
  // the content may have grown behind the same visible rows.
  if ((uint32_t)size.width != w->Width || (uint32_t)size.height != w->Height) {
    XyWidgetGeometry request{};
    request.RequestMode = XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT;
    request.Width = (uint32_t)std::max(size.width, 1);
    request.Height = (uint32_t)std::max(size.height, 1);
    _Xy_RequestGeometryOrOffer(w, &request);
  }
  _XyScrolledWindow_UpdateScrollbars(window, (int32_t)window->Width, (int32_t)window->Height);
}

// After items were added or deleted: measured again, and inside its own
// scrolled window resized with the bars following (which measures too).
void _Remeasure(XyWidget *w)
{
  if (_AppScrolled(w))
    _ScrollUpdate(w);
  else
    _PreferredSize(w);
}

void _ResetOffsets(XyWidget *w)
{
  if (XyScrolledWindowPart *s = _AppScrolled(w))
    s->OffsetX = s->OffsetY = 0;
}

// ----- drawing -----

struct _Colors {
  YcRGBAiColor background, foreground, highlight, light, dark;
};

_Colors _ColorsOf(XyWidget *w)
{
  XyListPart *l = _Part(w);
  _Colors k;
  k.background = *Xy_InheritBackgroundColor(w);
  k.foreground = XyColor_GetRGBAi(&l->Foreground);
  k.highlight = XyColor_GetRGBAi(&l->ItemHighlightColor);
  Yc_GainRGBAi(&k.background, &k.light, XyTopShadowFactor);
  Yc_GainRGBAi(&k.background, &k.dark, XyBottomShadowFactor);
  return k;
}

// A row: the band of a selected item, then its contents.
void _DrawRow(XyWidget *w, XyListItemRecord &item, YpImage *image, int32_t x, int32_t y,
              int32_t rowWidth, const _Colors &k)
{
  XyListPart *l = _Part(w);
  const int32_t h = _Height(item);
  const YcRGBAiColor *text = &k.foreground;
  if (item.Selected) {
    const YcRGBAiColor &band = l->Focused ? k.highlight : k.dark;
    float face[4];
    Yc_RGBAiToRGBAf32(&band, face);
    XyImage_DrawHighlight(image, Xy_ListHighlightStyle, XYORIENTATION_V, x, y, rowWidth, 1.1f,
                          1.0f, h, 0, face, 0);
    // The brighter of the foreground and the light shade is taken, so that the text stands out on
    // the band; on a tie the foreground wins.
    text = Yc_LumaRGBAi(&k.foreground) >= Yc_LumaRGBAi(&k.light) ? &k.foreground : &k.light;
  }
  // The second image is the item's picture for its selected look (the
  // font selector's white samples over the band).
  YpImage *picture =
      item.Selected && item.SecondImage ? item.SecondImage : item.Contents.LabelImage;
  // The list's own graphics context goes along for server fonts, which draw through X even when
  // the row is an image.
  XyLabelAPIContext api = {YpAPI_X11, 0, nullptr, l->GC};
  _XyLabel_Draw(&item.Contents, image, YpBLEND_OVER_PREMULTIPLIED, 4, w->Display,
                (int32_t)image->Width, (int32_t)image->Height, x, y, picture, &k.background,
                &k.background, text, _XySensitive(w), 1, &api);
}

// Walks the rows that show: (index, x, y, row width) for each.
template <typename F> void _ForVisibleRows(XyWidget *w, F f)
{
  XyListPart *l = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  const XyScrolledWindowPart *s = _AppScrolled(w);
  const int32_t offX = s ? s->OffsetX : 0, offY = s ? s->OffsetY : 0;
  const int32_t ht = (int32_t)p->HighlightThickness, gap = (int32_t)p->GapWidth;
  const int32_t x = gap + ht + p->MarginLeft + p->MarginSizeX - offX;
  const int32_t top = ht + gap + p->MarginTop + p->MarginSizeY;
  const int32_t inner = (int32_t)w->Width - 2 * (gap + ht + _Shadow(w)) - p->MarginLeft -
                        p->MarginRight - 2 * p->MarginSizeX;
  // Rows are as wide as the widest item but at least fill the inside, so the band of a selected
  // item reaches the right edge.
  const int32_t rowWidth = std::max(l->Widest, inner);
  // Running bottom edge of the rows, counted from the top of the content. Items 18 high with a
  // spacing of 2 give 18, 38 and 58.
  int64_t sum = 0;
  for (int64_t i = 0; i < l->Items_Count; i++) {
    const int32_t h = _Height(l->Items[i]);
    const int64_t before = sum;
    sum += i == 0 ? h : l->SpacingY + h;
    // A row wholly above the offset is skipped but has been counted. At an offset of 30 the first
    // row (18) goes, and the second, starting at 20, is placed 10 above the top.
    if (sum < offY)
      continue;
    const int32_t y = top - offY + (int32_t)(i == 0 ? 0 : before + l->SpacingY);
    if (y >= (int32_t)w->Height)
      break;
    f(i, x, y, rowWidth);
  }
}

// Policy 4: every row through its pixmap for the look it has now.
void _DrawThroughPixmaps(XyWidget *w, unsigned long drawable, void *gc, const _Colors &k)
{
  XyListPart *l = _Part(w);
  XyVisual *visual = _XyVisualOf(w);
  _XyX_FillRectangle(visual, drawable, gc, &k.background, 0, 0, (int32_t)w->Width,
                     (int32_t)w->Height);
  // One image serves all rows that need drawing. It is made at the first such row, resized for the
  // next ones, and not made at all when every pixmap is still valid.
  YpImage *row = nullptr;
  _ForVisibleRows(w, [&](int64_t i, int32_t rx, int32_t ry, int32_t rowWidth) {
    XyListItemRecord &item = l->Items[i];
    const int look = item.Selected ? 1 : 0;
    const int32_t h = _Height(item);
    if (rowWidth < 1 || h < 1)
      return;
    // Each look keeps its own pixmap, so selecting and deselecting a row switches between two
    // finished ones. It is drawn again when its valid flag was cleared or when the row's size
    // changed, as after a wider item arrived.
    if (!item.PixmapValid[look] || item.PixmapWidths[look] != rowWidth ||
        item.PixmapHeights[look] != h) {
      _XyX_FreePixmap(w, item.Pixmaps[look]);
      item.Pixmaps[look] = _XyX_CreatePixmap(w, rowWidth, h);
      item.PixmapWidths[look] = rowWidth, item.PixmapHeights[look] = h;
      if (!row) {
        row = YpImage_New(rowWidth, h, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
        if (!row)
          return;
        row->Header.RefCnt++;
      } else {
        YpImage_Resize(row, rowWidth, h, 0);
      }
      YpImage_Clear(row, row, &k.background, 15);
      _DrawRow(w, item, row, 0, 0, rowWidth, k);
      YpImage_PasteToXDrawable(row, visual, gc, item.Pixmaps[look], nullptr, 0, 0, 0, 0, rowWidth,
                               h);
      // If no pixmap could be made the flag stays 0 and the next draw tries again.
      item.PixmapValid[look] = item.Pixmaps[look] != 0;
    }
    _XyX_CopyAreaTo(w, item.Pixmaps[look], drawable, gc, rowWidth, h, rx, ry);
  });
  if (row)
    _Y_Delete(&row->Header);
}

// Policies 1 and 3: into an image of the inner size, with a soft shadow
// along the top and left edges.
YpImage *_DrawIntoImage(XyWidget *w, YpImage *image, const _Colors &k)
{
  XyListPart *l = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  const int32_t ht = (int32_t)p->HighlightThickness;
  const int32_t iw = std::max((int32_t)w->Width - p->MarginLeft - p->MarginRight - 2 * (ht + p->MarginSizeX), 1);
  const int32_t ih = std::max((int32_t)w->Height - p->MarginTop - p->MarginBottom - 2 * (ht + p->MarginSizeY), 1);
  bool own = false;
  // A given image is resized, filled and returned to the caller, who keeps it. Without one the
  // method makes its own, draws it to the widget's window, deletes it and returns null.
  if (!image) {
    image = YpImage_New(iw, ih, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    if (!image)
      return nullptr;
    image->Header.RefCnt++;
    own = true;
  } else {
    YpImage_Resize(image, iw, ih, 0);
  }
  YpImage_Clear(image, image, &k.background, 15);
  _ForVisibleRows(w, [&](int64_t i, int32_t rx, int32_t ry, int32_t rowWidth) {
    _DrawRow(w, l->Items[i], image, rx, ry, rowWidth, k);
  });
  const YcRGBAiColor shade[2] = {{0, 0, 0, (uint16_t)(0.12 * 65535)}, {0, 0, 0, (uint16_t)(0.06 * 65535)}};
  // The first round shades the outer row and column, the second the next ones inward and more
  // weakly. Each column starts one pixel below its row, and each round one pixel further in, so no
  // pixel in the corner is shaded twice.
  for (int i = 0; i < 2; i++) {
    if (YpImage *line = YpImage_New(iw, 1, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1)) {
      line->Header.RefCnt++;
      YpImage_Clear(line, line, &shade[i], 15);
      YpImage_Composite(line, image, image, 0, 0, i, i, iw - i, 1, YpBLEND_OVER, YpALPHA_BG);
      YpImage_Resize(line, 1, ih, 0);
      YpImage_Clear(line, line, &shade[i], 15);
      YpImage_Composite(line, image, image, 0, 0, i, i + 1, 1, ih - i - 1, YpBLEND_OVER, YpALPHA_BG);
      _Y_Delete(&line->Header);
    }
  }
  if (own && w->WindowRecord)
    _XyX_WidgetDrawFromImage(w, image);
  if (own) {
    _Y_Delete(&image->Header);
    return nullptr;
  }
  return image;
}

YpImage *_Draw(XyWidget *w, YpImage *image)
{
  const _Colors k = _ColorsOf(w);
  XyXWindowRecord *record = w->WindowRecord;
  switch (w->RedrawPolicy) {
  case XyRedrawCACHE_DIRECT:
    if (record && record->Pixmap && record->GC)
      _DrawThroughPixmaps(w, record->Pixmap, record->GC, k);
    return nullptr;
  case XyRedrawALL:
  case XyRedrawCACHE_ALL:
    return _DrawIntoImage(w, image, k);
  default:
    printf("%s() %s:%d  [%s] %sIMPLEMENT ME%s  RedrawPolicy %d\n", "_Draw", "List", __LINE__,
           w->Object.Name ? w->Object.Name : "", YCodeYellow, YCodeNormal, w->RedrawPolicy);
    fflush(stdout);
    return image ? _DrawIntoImage(w, image, k) : nullptr;
  }
}

// Callers use this after a change without testing first: while RedrawEnabled is 0 it does nothing.
void _Redraw(XyWidget *w)
{
  if (w->RedrawEnabled)
    _XyCore_Redraw(w, nullptr, _Draw, 1);
}

// ----- selection -----

void _Call(XyWidget *w, XyCallbackList *list, int32_t reason, XyEvent *event, int32_t position)
{
  // Positions count from 1: callers pass index + 1, 0 when no item is meant and -1 for activation.
  // The record lives on the stack, so a callback must not keep its address.
  XyListCallbackData data = {reason, event, nullptr, 0, position};
  XyCallCallbackList(w, list, &data);
}

// The index must not exceed the item count. The third of several items 18 high with a spacing of 2
// starts at 40, the same place that _ForVisibleRows gives it.
int32_t _TopOf(XyListPart *l, int32_t index)
{
  int64_t top = 0;
  for (int32_t i = 0; i < index; i++)
    top += l->SpacingY + _Height(l->Items[i]);
  return (int32_t)top;
}

// Moves the offset by the least amount that shows the item. Callers redraw afterwards; this method
// just updates the bars, and only when the offset changed.
void _ScrollIntoView(XyWidget *w, int32_t index)
{
  XyScrolledWindowPart *s = _AppScrolled(w);
  XyListPart *l = _Part(w);
  if (!s || index < 0 || index >= l->Items_Count)
    return;
  XyPrimitivePart *p = _Primitive(w);
  const int32_t top = _TopOf(l, index), before = s->OffsetY;
  if (top < s->OffsetY) {
    s->OffsetY = top;
  } else {
    // The item's lower edge as seen in the widget, with the edges and margins below it. A result
    // of 210 in a widget 200 high scrolls by 10.
    const int32_t bottom = top - s->OffsetY + l->SpacingY + (int32_t)p->HighlightThickness +
                           (int32_t)p->GapWidth + _Shadow(w) + p->MarginBottom + p->MarginSizeY +
                           _Height(l->Items[index]);
    if (bottom > (int32_t)w->Height)
      s->OffsetY += bottom - (int32_t)w->Height;
  }
  if (s->OffsetY != before)
    _XyScrolledWindow_UpdateScrollbars(w->Parent, (int32_t)w->Parent->Width,
                                       (int32_t)w->Parent->Height);
}

// Calls no callback; callers that act for the user report the change themselves. Scrolling comes
// before the redraw so that the rows are drawn at the new offset.
void _SelectExclusively(XyWidget *w, int32_t index)
{
  XyListPart *l = _Part(w);
  for (int64_t i = 0; i < l->Items_Count; i++)
    l->Items[i].Selected = i == index;
  l->Current = index;
  _ScrollIntoView(w, index);
  _Redraw(w);
}

// What a drag does is settled by the item under the press: a selected one starts a drag that
// deselects, an unselected one a drag that selects.
enum _Mode { _DESELECT_DRAG = 1, _SELECT_DRAG = 2, _PRESS = 3 };

// Command or Control toggles, Shift selects a range, else the item alone;
// true when the change is to be reported.
bool _MultipleSelection(XyWidget *w, int32_t index, uint32_t state, int mode)
{
  XyListPart *l = _Part(w);
  XyListItemRecord &item = l->Items[index];
  if (state & (Y_CommandModifierMask | _CONTROL)) {
    switch (mode) {
    case _PRESS:
      item.Selected = !item.Selected;
      // Current follows an item that was just selected. Turning one off leaves Current where it
      // was and returns false, so no callback is made.
      if (item.Selected)
        l->Current = index;
      _ScrollIntoView(w, index);
      _Redraw(w);
      return item.Selected;
    case _DESELECT_DRAG:
      if (item.Selected) {
        item.Selected = 0;
        _ScrollIntoView(w, index);
        _Redraw(w);
      }
      return false;
    default:
      if (item.Selected)
        return false;
      item.Selected = 1;
      l->Current = index;
      _ScrollIntoView(w, index);
      _Redraw(w);
      return true;
    }
  }
  if (state & _SHIFT) {
    // Selects everything between the anchor and the item and clears the rest: anchor 2 and item 5
    // leave 2 to 5 selected. Without an anchor in range nothing happens. Current stays as it is
    // and no callback is made.
    if (l->Anchor >= 0 && l->Anchor < l->Items_Count && l->Anchor != index) {
      const int32_t lo = std::min(l->Anchor, index), hi = std::max(l->Anchor, index);
      bool changed = false;
      for (int32_t i = 0; i < l->Items_Count; i++) {
        const uint8_t selected = i >= lo && i <= hi;
        changed |= l->Items[i].Selected != selected;
        l->Items[i].Selected = selected;
      }
      if (changed)
        _Redraw(w);
    }
    return false;
  }
  _SelectExclusively(w, index);
  return true;
}

void _DoubleClickOver(void *closure, uint32_t *, int32_t, XyTimer *)
{
  _Part((XyWidget *)closure)->DoubleClickTimer = 0;
}

void _StopDoubleClick(XyListPart *l)
{
  if (l->DoubleClickTimer)
    XyTimer_Remove(l->DoubleClickTimer);
  l->DoubleClickTimer = 0;
}

// Reads an event of another type as a button event, so only motion and button events may be
// passed. In a motion event the place is taken from the first history entry.
int32_t _EventY(XyEvent *event)
{
  return event->Type == _MOTION_NOTIFY ? event->Motion.History[0].Y : event->Button.Y;
}

uint32_t _EventState(XyEvent *event)
{
  return event->Type == _MOTION_NOTIFY ? event->Motion.State : event->Button.State;
}

// A press or a drag over an item: the multiple-selection rule under
// policy 2, else an unselected item selected alone; a change is reported.
void _SelectByPointer(XyWidget *w, XyEvent *event, int32_t index, uint32_t state, int mode)
{
  XyListPart *l = _Part(w);
  if (l->SelectionPolicy == XYLIST_MULTIPLE) {
    if (!_MultipleSelection(w, index, state, mode))
      return;
  } else if (l->Items[index].Selected) {
    return;
  } else {
    _SelectExclusively(w, index);
  }
  // Selection, double click and deletion all go to DefaultActionCallback and are told apart by the
  // reason.
  _Call(w, l->DefaultActionCallback, XYCR_LIST_SELECTION, event, index + 1);
}

void _Press1(XyWidget *w, XyEvent *event)
{
  XyListPart *l = _Part(w);
  const int32_t index = _XyList_ItemAt(w, _EventY(event));
  if (l->DoubleClickTimer) {
    // The second press of a double click.
    _StopDoubleClick(l);
    // Motion is ignored until the button is released, so a small movement during the double click
    // does not change the selection.
    l->MotionAllowed = 0;
    if (index < 0)
      return;
    if (!l->Items[index].Selected)
      _SelectExclusively(w, index);
    _Call(w, l->DefaultActionCallback, XYCR_LIST_DEFAULT_ACTION, event, index + 1);
    return;
  }
  // Started for a press below the last item too. The delay is at least 1000 microseconds, even
  // when the display reports 0.
  l->DoubleClickTimer =
      XyTimeOut_AddMicro(std::max<int64_t>(Xy_GetMultiClickDelay_us(w->Display), 1000),
                         _DoubleClickOver, w);
  if (index < 0)
    return;
  const uint32_t state = _EventState(event);
  // A press with Shift keeps the anchor, so a range can be drawn again from the same end.
  if (!(state & _SHIFT))
    l->Anchor = index;
  // Read before the press is handled: with Control a press on a selected item turns it off, and
  // the drag that follows goes on turning items off.
  if (l->SelectionPolicy == XYLIST_MULTIPLE)
    l->DragMode = l->Items[index].Selected ? _DESELECT_DRAG : _SELECT_DRAG;
  _SelectByPointer(w, event, index, state, _PRESS);
}

void _Motion1(XyWidget *w, XyEvent *event)
{
  XyListPart *l = _Part(w);
  if (!l->MotionAllowed)
    return;
  const int32_t index = _XyList_ItemAt(w, _EventY(event));
  if (index < 0)
    return;
  _SelectByPointer(w, event, index, _EventState(event), l->DragMode);
}

void _Press3(XyWidget *w, XyEvent *event)
{
  XyListPart *l = _Part(w);
  const int32_t index = _XyList_ItemAt(w, _EventY(event));
  if (index < 0)
    return;
  if (!l->Items[index].Selected)
    _SelectExclusively(w, index);
  _Call(w, l->DefaultActionCallback, XYCR_LIST_DEFAULT_ACTION, event, index + 1);
}

void _Key(XyWidget *w, XyEvent *event, int step)
{
  XyListPart *l = _Part(w);
  const int32_t next = l->Current + step;
  // The keys need a current item to start from and do not wrap around: from item 0 a step of -1
  // gives -1 and nothing happens. After XyList_DeleteAllItems Current is negative, so the keys
  // rest until an item is selected.
  if (l->Current < 0 || next < 0 || next >= l->Items_Count || l->Items[next].Selected)
    return;
  _SelectExclusively(w, next);
  _Call(w, l->DefaultActionCallback, XYCR_LIST_SELECTION, event, next + 1);
}

void _Wheel(XyWidget *w, int direction)
{
  XyScrolledWindowPart *s = _AppScrolled(w);
  if (!s || !s->ScrollBarY)
    return;
  XyListPart *l = _Part(w);
  XyScrollBarPart *bar = &((XyScrollBarWidget *)s->ScrollBarY)->ScrollBar;
  // An increment set on the bar wins. Otherwise it is three rows: 60 for a row height of 18 and a
  // spacing of 2.
  const int32_t amount =
      bar->WheelIncrementGiven ? bar->ScrollWheelIncrement : 3 * (l->RowHeight + l->SpacingY);
  // Moves the bar, not the list; the offset follows through the bar's callback _VerticalScrolled.
  Xy_ScrollbarScroll(s->ScrollBarY, direction, amount, 3, Xy_SmoothScrollIncrementTimer_us);
}

// The scrolled window's bars scroll the list: the offsets, then a redraw.
void _HorizontalScrolled(XyWidget *, void *closure, void *callData)
{
  auto *w = (XyWidget *)closure;
  if (XyScrolledWindowPart *s = _XyScrolledWindow_Part(w->Parent)) {
    s->OffsetX = ((XyScrollBarCallbackData *)callData)->Value;
    _Redraw(w);
  }
}

void _VerticalScrolled(XyWidget *, void *closure, void *callData)
{
  auto *w = (XyWidget *)closure;
  if (XyScrolledWindowPart *s = _XyScrolledWindow_Part(w->Parent)) {
    auto *data = (XyScrollBarCallbackData *)callData;
    // The vertical bar's value falls as the list scrolls down: with a Maximum of 500, 500 is the
    // top and 420 an offset of 80.
    s->OffsetY = data->Maximum - data->Value;
    _Redraw(w);
  }
}

// ----- class -----

void _ListInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyListPart *l = _Part(w);
  XyColor *background = &w->BackgroundColor;
  if (!background->Set && !background->SharedPtr && !background->ValuePtr)
    XyColor_SetPtr(background, &Xy_ListBackgroundRGBAiColor);
  XyColor_Init(&l->ItemHighlightColor);
  if (!l->ItemHighlightColor.Set && !l->ItemHighlightColor.SharedPtr)
    XyColor_SetPtr(&l->ItemHighlightColor, &Xy_ListItemHighlightRGBAiColor);
  if (!l->FontList)
    l->FontList = Xy_ListFontList;
  if (w->WindowRecord)
    w->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
  l->GC = nullptr;
  l->RowHeight = 0;
  l->Current = _NO_CURRENT;
  l->Items = nullptr;
  l->Items_Count = 0;
  l->Widest = 0;
  l->DoubleClickTimer = 0;
  l->MotionAllowed = 1;
  l->Focused = 0;
  // Inside the scrolled window the list has no shadow of its own. This has to come before
  // _PreferredSize, which counts the shadow.
  if (_AppScrolled(w))
    _Primitive(w)->Base.Head.ShadowThickness = 0;
  const _Size size = _PreferredSize(w);
  w->Width = (uint32_t)std::max(size.width, 1);
  w->Height = (uint32_t)std::max(size.height, 1);
  XyColor_Init(&l->Foreground);
  if (!l->Foreground.Set && !l->Foreground.SharedPtr)
    XyColor_SetPtr(&l->Foreground, &Xy_ForegroundRGBAiColor);
  l->DragMode = 0;
  l->Anchor = -1;
}

void _ListFree(XyWidget *w)
{
  XyListPart *l = _Part(w);
  // A double click pending must not reach the freed list.
  _StopDoubleClick(l);
  // Nor may the bars of a scrolled window that outlives it; when the
  // window goes too, so do its bars.
  XyScrolledWindowPart *s = _XyScrolledWindow_Part(w->Parent);
  if (s && !_XyBeingDestroyed(w->Parent)) {
    if (s->ScrollBarX)
      XyRemoveCallback(s->ScrollBarX, XyN(ValueChangedCallback), _HorizontalScrolled, w);
    if (s->ScrollBarY)
      XyRemoveCallback(s->ScrollBarY, XyN(ValueChangedCallback), _VerticalScrolled, w);
  }
  _FreeItems(w);
  _XyX_FreeGC(w, l->GC);
  l->GC = nullptr;
}

uint16_t _ListSetValues(XyWidget *oldW, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  return _Part(oldW)->ShadowType != _Part(w)->ShadowType ? XYUPDATE_REDRAW : 0;
}

int _ListQueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *reply)
{
  // Measuring also renews the row height and the work size of the scrolled window, so a query
  // changes more than the reply.
  const _Size size = _PreferredSize(w);
  if (reply) {
    _XyGeometry_Reply(w, reply, (uint32_t)size.width, (uint32_t)size.height);
  }
  return 0;
}

void _ListRedraw(XyWidget *w, XyEvent *event)
{
  XyListPart *l = _Part(w);
  // After a resize the pixmaps are marked stale before the callback, because the callback may
  // replace the items. It runs before drawing, so new items show in this same redraw.
  if (w->UpdateFlags & XYUPDATE_RESIZE) {
    for (int64_t i = 0; i < l->Items_Count; i++)
      l->Items[i].PixmapValid[0] = l->Items[i].PixmapValid[1] = 0;
    _Call(w, l->ItemsRebuildCallback, XYCR_LIST_ITEMS_REBUILD, nullptr, 0);
  }
  if (Xy_IsUpdateEnabled(w))
    _XyCore_Redraw(w, event, _Draw, w->UpdateFlags & XYUPDATE_REDRAW);
}

void _ListRealize(XyWidget *w, void *attributes)
{
  w->Width = std::max(w->Width, 1u);
  w->Height = std::max(w->Height, 1u);
  XyListPart *l = _Part(w);
  if (!l->GC) {
    int32_t x, y;
    if (unsigned long on = XyX_DrawableWindowAndPosition(w, &x, &y))
      l->GC = _XyX_CreateGCOn(w, on);
  }
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _Draw);
}

void _GrabFocus(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  if (Xy_SetFocus(w, 1, 1) == 0)
    _Redraw(w);
}

// The band of selected rows follows the focus: their pixmaps are stale.
void _SetFocused(XyWidget *w, uint8_t focused)
{
  XyListPart *l = _Part(w);
  l->Focused = focused;
  for (int64_t i = 0; i < l->Items_Count; i++)
    l->Items[i].PixmapValid[1] = 0;
  _Redraw(w);
}

void _GettingFocus(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  _SetFocused(w, 1);
}

void _LosingFocus(XyWidget *w, XyEvent *, char **, uint32_t *)
{
  _SetFocused(w, 0);
}

// The class record gives the number of these entries as a plain 5, which has to change along with
// the table.
XyAction _ListActions[] = {{"XyAs_GrabFocus", _GrabFocus},
                           {"getting-focus", _GettingFocus},
                           {"losing-focus", _LosingFocus},
                           {"XyA_List", XyA_List},
                           {"XyA_ListActivate", XyA_ListActivate}};

// The first letter of the argument picks the case in XyA_List, and case matters: U and D are the
// wheel, u and d the arrow keys. Letters without a case there, such as 2, E or 6, do nothing.
const char _ListTranslations[] = "<Btn1Down>:\t  XyAs_GrabFocus(0) XyA_List(0) \n"
                                 "<Btn1Up>:       XyA_List(1) \n"
                                 "<Btn2Down>:     XyA_List(2) \n"
                                 "<Btn2Up>:       XyA_List(3) \n"
                                 "<Btn3Down>:     XyA_List(4) \n"
                                 "<Btn3Up>:       XyA_List(5) \n"
                                 "<Btn4Down>:     XyA_List(U) \n"
                                 "<Btn5Down>:     XyA_List(D) \n"
                                 "<FocusIn>:      getting-focus() \n"
                                 "<FocusOut>:     losing-focus() \n"
                                 "<Key>osfUp:     XyA_List(u) \n"
                                 "<Key>osfDown:   XyA_List(d) \n"
                                 "<Key>Return:    XyA_ListActivate()\n"
                                 "<Key>osfDelete: XyA_List(R)\n"
                                 "<Key>osfBackSpace: XyA_List(R)\n"
                                 "<EnterWindow>:  XyA_List(E) \n"
                                 "<LeaveWindow>:  XyA_List(L) \n"
                                 "<Btn1Motion>:   XyA_List(M) \n"
                                 "<Btn2Motion>:   XyA_List(6)";

#define LIST_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyListWidget, field, Immediate, def)
// Gives each colour two resources, a value and a shared pointer. Both start at 0, by which
// _ListInit knows that no colour was set.
#define LIST_COLOR(name, field)                                        \
  LIST_RESOURCE(name##Color, Color, Color, List.field.ValuePtr, 0),    \
      LIST_RESOURCE(name##ColorPtr, Color, RGBAiColorPtr, List.field.SharedPtr, 0)

XyResource _ListResources[] = {
  XY_RESOURCE(SizeX, SizeX, Dimension, XyWidget, Width, Immediate, 0),
  XY_RESOURCE(SizeY, SizeY, Dimension, XyWidget, Height, Immediate, 0),
  XY_RESOURCE(BorderWidth, BorderWidth, Dimension, XyWidget, BorderWidth, Immediate, 0),
  XY_RESOURCE(RedrawPolicy, Policy, Int, XyWidget, RedrawPolicy, Immediate, XyRedrawCACHE_DIRECT),
  LIST_RESOURCE(ShadowThickness, Size, Dimension, Primitive.Base.Head.ShadowThickness, 1),
  LIST_RESOURCE(MarginSizeX, Margin, Dimension, Primitive.MarginSizeX, 0),
  LIST_RESOURCE(MarginSizeY, Margin, Dimension, Primitive.MarginSizeY, 0),
  LIST_RESOURCE(MarginLeft, Margin, Dimension, Primitive.MarginLeft, 0),
  LIST_RESOURCE(MarginRight, Margin, Dimension, Primitive.MarginRight, 0),
  LIST_RESOURCE(MarginTop, Margin, Dimension, Primitive.MarginTop, 0),
  LIST_RESOURCE(MarginBottom, Margin, Dimension, Primitive.MarginBottom, 0),
  LIST_RESOURCE(GapWidth, Size, Int, Primitive.GapWidth, 0),
  LIST_RESOURCE(HighlightThickness, Size, Int, Primitive.HighlightThickness, 0),
  LIST_RESOURCE(ActivateCallback, Callback, Callback, List.ActivateCallback, 0),
  LIST_RESOURCE(AlignStringBeginnings, Boolean, Boolean, List.AlignStringBeginnings, 1),
  LIST_RESOURCE(BrowseSelectionCallback, Callback, Callback, List.BrowseSelectionCallback, 0),
  LIST_RESOURCE(ExtendedSelectionCallback, Callback, Callback, List.ExtendedSelectionCallback, 0),
  LIST_RESOURCE(MultipleSelectionCallback, Callback, Callback, List.MultipleSelectionCallback, 0),
  LIST_RESOURCE(SingleSelectionCallback, Callback, Callback, List.SingleSelectionCallback, 0),
  LIST_RESOURCE(DefaultActionCallback, Callback, Callback, List.DefaultActionCallback, 0),
  LIST_RESOURCE(FontList, FontList, FontList, List.FontList, 0),
  LIST_RESOURCE(SelectionPolicy, Policy, Char, List.SelectionPolicy, XYLIST_SINGLE),
  LIST_RESOURCE(ShadowType, ShadowType, ShadowType, List.ShadowType, XYSHADOW_SUNKEN),
  LIST_RESOURCE(ItemMarginSizeX, Margin, Dimension, List.ItemMarginSizeX, 5),
  LIST_RESOURCE(ItemMarginSizeY, Margin, Dimension, List.ItemMarginSizeY, 2),
  LIST_RESOURCE(ItemsRebuildCallback, Callback, Callback, List.ItemsRebuildCallback, 0),
  LIST_RESOURCE(StringAntiAliasing, Value, Char, List.StringAntiAliasing, 0),
  LIST_RESOURCE(TopItemPosition, Value, Int, List.TopItemPosition, 0),
  LIST_RESOURCE(VisibleItemCount, Count, Int, List.VisibleItemCount, 10),
  LIST_RESOURCE(SpacingX, Spacing, Dimension, List.SpacingX, 0),
  LIST_RESOURCE(SpacingY, Spacing, Dimension, List.SpacingY, 0),
  LIST_COLOR(Foreground, Foreground),
  LIST_COLOR(ItemHighlight, ItemHighlightColor),
};

XyWidgetClassRec _ListClass = {
  .Name = "XyList",
  .InstanceSize = sizeof(XyListWidget),
  .SuperClass = &xyPrimitiveClassRec,
  .Init = _ListInit,
  .Free = _ListFree,
  .Resources = _ListResources,
  .NumResources = (int32_t)(sizeof _ListResources / sizeof _ListResources[0]),
  .SetValues = _ListSetValues,
  .Resize = _XyResizeNothing,
  .SetValuesAlmost = XyInheritSetValuesAlmost,
  .QueryGeometry = _ListQueryGeometry,
  .Redraw = _ListRedraw,
  .Realize = _ListRealize,
  .Actions = _ListActions,
  .NumActions = 5,
  .CompressExposure = 1,
  .CompressMotion = 1,
  .CompressEnterLeave = 1,
  .VisibleInterest = 1,
  .AcceptFocus = XyInheritAcceptFocus,
  .Translations = _ListTranslations,
};

} // namespace

XyWidgetClassRec *XyListWidget_class = &_ListClass;

// Takes y in the widget and adds the scroll offset. Rows 18 high without spacing end at 18, 36 and
// 54, so y = 10 at an offset of 36 gives 46 and index 2. The spacing below a row belongs to that
// row, and a y past the last row gives -1.
int32_t _XyList_ItemAt(XyWidget *w, int32_t y)
{
  XyListPart *l = _Part(w);
  if (const XyScrolledWindowPart *s = _XyScrolledWindow_Part(w->Parent))
    y += s->OffsetY;
  int64_t sum = 0;
  for (int64_t i = 0; i < l->Items_Count; i++) {
    sum += l->SpacingY + _Height(l->Items[i]);
    if (sum >= y)
      return (int32_t)i;
  }
  return -1;
}

// Looks at the first character of the first argument and nothing else. The pointer cases need an
// event because they read its position; the key cases only pass it on to the callback.
void XyA_List(XyWidget *w, XyEvent *event, char **params, uint32_t *count)
{
  if (!w || !params || !count || *count < 1 || !params[0])
    return;
  XyListPart *l = _Part(w);
  switch (params[0][0]) {
  case '0':
    if (event)
      _Press1(w, event);
    break;
  case '1':
    l->MotionAllowed = 1;
    break;
  case '4':
    if (event)
      _Press3(w, event);
    break;
  case 'M':
    if (event)
      _Motion1(w, event);
    break;
  case 'd':
    _Key(w, event, 1);
    break;
  case 'u':
    _Key(w, event, -1);
    break;
  case 'R':
    // The list deletes nothing itself but asks its callback to. The position is 0 when the current
    // item is gone, and without a current item no call is made.
    if (l->Current != _NO_CURRENT)
      _Call(w, l->DefaultActionCallback, XYCR_LIST_DELETE, event,
            l->Current >= 0 && l->Current < l->Items_Count ? l->Current + 1 : 0);
    break;
  case 'U':
    _Wheel(w, XYSCROLL_UP);
    break;
  case 'D':
    _Wheel(w, XYSCROLL_DOWN);
    break;
  default:
    break;
  }
}

void XyA_ListActivate(XyWidget *w, XyEvent *event, char **, uint32_t *)
{
  if (w)
    _Call(w, _Part(w)->ActivateCallback, XYCR_LIST_ACTIVATE, event, -1);
}

// Replaces all items by ones built from the descriptors, which stay the caller's. With
// keepSelection the kept flags are also written back into the caller's array.
void XyList_SetItems(XyWidget *w, XyListItem *items, int32_t count, int keepSelection,
                     int resetScroll)
{
  if (!w)
    return;
  XyListPart *l = _Part(w);
  if (resetScroll)
    _ResetOffsets(w);
  l->Current = _NO_CURRENT;
  count = items ? std::max(count, 0) : 0;
  std::vector<uint8_t> kept;
  // The selection is kept by position, so it makes sense for an equal number of items and is
  // dropped for any other.
  if (keepSelection && count == l->Items_Count)
    for (int64_t i = 0; i < l->Items_Count; i++)
      kept.push_back(l->Items[i].Selected);
  _FreeItems(w);
  if (count > 0) {
    // Zeroed memory matters: _BuildItem does not set the pixmap ids, and a stray id would later be
    // freed.
    l->Items = (XyListItemRecord *)calloc((size_t)count, sizeof(XyListItemRecord));
    if (!l->Items)
      return;
    for (int32_t i = 0; i < count; i++) {
      XyListItem from = items[i];
      if (!kept.empty())
        from.Selected = items[i].Selected = kept[(size_t)i];
      _BuildItem(w, l->Items[i], from);
    }
    // Until here the count is 0, so nothing walks over half-built items, and a failed allocation
    // leaves an empty list.
    l->Items_Count = count;
  }
  _UpdateWidest(l);
  _AlignStrings(w);
  if (w->GeometryUpdateEnabled)
    _ScrollUpdate(w);
  _Redraw(w);
}

void XyList_AddItemUnselected(XyWidget *w, XyString *string, int32_t position)
{
  if (!w)
    return;
  if (position != 0) {
    printf("%s() %s:%d  %sPLocation=%d not supported yet%s\n", "XyList_AddItemUnselected", "List",
           __LINE__, YCodeYellow, position, YCodeNormal);
    fflush(stdout);
    return;
  }
  XyListPart *l = _Part(w);
  // Held apart from Items until it is known to have worked, since a failed realloc leaves the old
  // block in use. The first item comes from a null pointer, for which realloc allocates.
  auto *grown =
      (XyListItemRecord *)realloc(l->Items, (size_t)(l->Items_Count + 1) * sizeof(XyListItemRecord));
  if (!grown)
    return;
  l->Items = grown;
  // The part that realloc added is undefined, and _BuildItem expects pixmap ids of 0.
  l->Items[l->Items_Count] = {};
  XyListItem from = {string, nullptr, nullptr, nullptr, 0};
  _BuildItem(w, l->Items[l->Items_Count], from);
  _ItemWidthChanged(l, 0, _Width(l->Items[l->Items_Count]));
  l->Items_Count++;
  // With geometry updates off, many items can be added without measuring each time; once they are
  // on again XyList_UpdateAndRedraw measures for all of them.
  if (w->GeometryUpdateEnabled) {
    _ResetOffsets(w);
    _Remeasure(w);
  }
  _Redraw(w);
}

void XyList_DeleteAllItems(XyWidget *w)
{
  if (!w)
    return;
  // The current item is gone: items added later must not take its place.
  XyListPart *l = _Part(w);
  // Differs from no current item in the Delete key: it still makes a call, with position 0.
  if (l->Current != _NO_CURRENT)
    l->Current = _CURRENT_DELETED;
  _FreeItems(w);
  if (w->GeometryUpdateEnabled) {
    _ResetOffsets(w);
    _Remeasure(w);
  }
  _Redraw(w);
}

void XyList_DeselectAllItems(XyWidget *w)
{
  if (!w)
    return;
  XyListPart *l = _Part(w);
  for (int64_t i = 0; i < l->Items_Count; i++)
    l->Items[i].Selected = 0;
  l->Current = _NO_CURRENT;
  _Redraw(w);
}

// For single selection only. An index out of range or an item already selected does nothing, and
// unlike a press it makes no callback.
void XyList_SelectItemByIndex(XyWidget *w, int32_t index)
{
  if (!w)
    return;
  XyListPart *l = _Part(w);
  if (l->SelectionPolicy != XYLIST_SINGLE || index < 0 || index >= l->Items_Count ||
      l->Items[index].Selected)
    return;
  _SelectExclusively(w, index);
}

// The indexes count from 0, unlike callback positions. On success it returns 1 and the array
// belongs to the caller, to be freed with free. With nothing selected it returns 0 and leaves both
// outputs as they were.
int XyList_GetSelectedPos(XyWidget *w, int32_t **positions, int32_t *count)
{
  if (!w)
    return 0;
  XyListPart *l = _Part(w);
  std::vector<int32_t> selected;
  for (int32_t i = 0; i < l->Items_Count; i++)
    if (l->Items[i].Selected)
      selected.push_back(i);
  if (selected.empty())
    return 0;
  auto *out = (int32_t *)malloc(selected.size() * sizeof(int32_t));
  if (!out)
    return 0;
  std::copy(selected.begin(), selected.end(), out);
  if (positions)
    *positions = out;
  else
    free(out);
  if (count)
    *count = (int32_t)selected.size();
  return 1;
}

// The strings are copies: the caller frees the array with
// XyList_ItemArrayFree, which frees each string.
int32_t XyList_GetSelectedItems(XyWidget *w, XyListItem **items, int what)
{
  if (!w || !items)
    return 0;
  XyListPart *l = _Part(w);
  XyListItem *out = nullptr;
  int32_t n = 0, allocated = 0;
  for (int64_t i = 0; i < l->Items_Count; i++) {
    const XyListItemRecord &item = l->Items[i];
    // Selected items without a string are left out, so the result can be shorter than the
    // selection.
    if (!item.Selected || !item.Contents.LabelString)
      continue;
    if (n == allocated) {
      // Grows by 32 records: 33 items take 64. If that fails, the ones gathered so far are
      // returned.
      auto *grown = (XyListItem *)realloc(out, (size_t)(allocated + 32) * sizeof(XyListItem));
      if (!grown)
        break;
      out = grown, allocated += 32;
    }
    out[n] = {};
    if (what & XYLIST_GET_STRINGS)
      out[n].String = XyString_Copy(item.Contents.LabelString);
    if (what & XYLIST_GET_USERDATA)
      out[n].UserData = item.UserData;
    n++;
  }
  *items = out;
  return n;
}

int XyList_ItemSelected(XyWidget *w, int32_t index)
{
  if (!w || index < 0 || index >= _Part(w)->Items_Count)
    return 0;
  return _Part(w)->Items[index].Selected;
}

int XyList_ItemExists(void)
{
  return 0;
}

// The item's old contents, drawable string included, are released before
// it is rebuilt.
void XyList_ItemUpdate(XyWidget *w, XyListItem *descriptor, int32_t index)
{
  // Nothing is redrawn here; XyList_UpdateAndRedraw shows the change, after one item or many.
  if (!w || !descriptor || index < 0 || index >= _Part(w)->Items_Count)
    return;
  XyListItemRecord &item = _Part(w)->Items[index];
  const int32_t before = _Width(item);
  // The list's selection wins over the descriptor's, which is overwritten.
  descriptor->Selected = item.Selected;
  _XyLabel_FreeContents(&item.Contents);
  _XyReleaseHeld(&item.SecondImage);
  _BuildItem(w, item, *descriptor);
  _ItemWidthChanged(_Part(w), before, _Width(item));
}

void XyList_UpdateAndRedraw(XyWidget *w)
{
  if (!w)
    return;
  if (w->GeometryUpdateEnabled)
    _ScrollUpdate(w);
  _Redraw(w);
}

// Frees the strings, gives back the image references, then frees the array. UserData is left
// alone.
void XyList_ItemArrayFree(XyListItem *items, int32_t count)
{
  if (!items)
    return;
  for (int32_t i = 0; i < count; i++) {
    XyString_Free(items[i].String);
    _XyReleaseHeld(&items[i].Image);
    _XyReleaseHeld(&items[i].SecondImage);
  }
  free(items);
}

// Returns the list, not the window around it; the window is the list's parent. A list called files
// gets a window called filesScrW.
XyWidget *XyScrolledList_New(XyWidget *parent, const char *name, XyArg *args, uint32_t count)
{
  if (!name)
    return nullptr;
  std::vector<XyArg> windowArgs;
  for (uint32_t i = 0; i < count; i++)
    if (args[i].Name != XyN(BackgroundColor) && args[i].Name != XyN(BackgroundColorPtr))
      windowArgs.push_back(args[i]);
  windowArgs.push_back({XyN(ScrollingPolicy), XYSCROLLING_APPLICATION_DEFINED});
  std::string windowName = std::string(name) + "ScrW";
  XyWidget *window = XyScrolledWindow_New(parent, windowName.c_str(), windowArgs.data(),
                                          (uint32_t)windowArgs.size());
  if (!window)
    return nullptr;
  XyWidget *list = XyWidget_New(name, XyListWidget_class, window, args, count);
  if (!list)
    return nullptr;
  XyScrolledWindow_SetAreas(window, nullptr, nullptr, list);
  XyWidget_Manage(list);
  XyScrolledWindowPart *s = _XyScrolledWindow_Part(window);
  if (s->ScrollBarX)
    XyAddCallback(s->ScrollBarX, XyN(ValueChangedCallback), _HorizontalScrolled, list);
  if (XyWidget *bar = s->ScrollBarY) {
    // The list is the closure, so _ListFree has to remove both callbacks if the window lives on.
    XyAddCallback(bar, XyN(ValueChangedCallback), _VerticalScrolled, list);
    XyArg steps = {XyN(SmoothScrollSteps), 5};
    Xy_SetValues(bar, &steps, 1);
    if (s->ScrollBarX)
      Xy_SetValues(s->ScrollBarX, &steps, 1);
  }
  XyWidget_Manage(window);
  return list;
}
