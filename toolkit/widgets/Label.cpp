// The label class: the label part inside the primitive frame, laid out by
// its alignment, sized to its content, and drawn either straight on X
// (server fonts, no image) or into an image.
#include <stdio.h>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "yimage/Arithmetic.h"
#include "yimage/Draw.h"
#include "yimage/PixelAccess.h"
#include "xy/Label.h"
#include "../Private.h"
#include "../StringPrivate.h"

namespace {

// The cast is unchecked, so the widget must be a label or a subclass of it; the public functions
// test XyIsSubclass before they come here.
XyLabelPart *_Part(XyWidget *w)
{
  return &((XyLabelWidget *)w)->Label;
}

XyPrimitivePart *_Primitive(XyWidget *w)
{
  return &((XyLabelWidget *)w)->Primitive;
}

int32_t _Shadow(XyWidget *w)
{
  return (int32_t)_Primitive(w)->Base.Head.ShadowThickness;
}

// Names are compared by address, not by text, so both sides must use the same XyN constant. A null
// argument list gives false.
bool _Named(XyArg *args, uint32_t count, const char *name)
{
  for (uint32_t i = 0; args && i < count; i++)
    if (args[i].Name == name)
      return true;
  return false;
}

// Frame, margins and content, the content laid out first; 0 becomes 1.
void _PreferredSize(XyWidget *w, int32_t *width, int32_t *height)
{
  XyPrimitivePart *p = _Primitive(w);
  XyLabelContents &c = _Part(w)->Contents;
  // The layout fills in ContentWidth and ContentHeight, which the sums below read. For example,
  // shadow 2, gap 1, MarginSizeX 3, left margin 4, right margin 5 and content 50 give 2 * (2 + 1 +
  // 3) + 4 + 50 + 5 = 71.
  _XyLabel_LayoutStringAndImage(&c);
  int32_t frame = _Shadow(w) + (int32_t)p->GapWidth;
  *width = 2 * (frame + p->MarginSizeX) + p->MarginLeft + c.ContentWidth + p->MarginRight;
  *height = 2 * (frame + p->MarginSizeY) + p->MarginTop + c.ContentHeight + p->MarginBottom;
  if (*width <= 0)
    *width = 1;
  if (*height <= 0)
    *height = 1;
}

// The content origin along one axis by its alignment.
int32_t _Align(uint8_t alignment, int32_t size, int32_t border, int32_t before, int32_t after,
               int32_t content)
{
  // With size 100, border 5, before 10, after 0 and content 40, the beginning gives 15, the end
  // gives 55, and the center gives 15 + (100 - 10 - 40 - 10) / 2 = 35. Content larger than the
  // room gives a negative half in the center case, so it sticks out on both sides.
  switch (alignment) {
  case XYLABEL_ALIGN_BEGINNING:
    return border + before;
  case XYLABEL_ALIGN_END:
    return size - content - border - after;
  case XYLABEL_ALIGN_CENTER:
    return border + before + (size - 2 * border - content - before - after) / 2;
  // An unknown alignment puts the content at 0, without border or margin.
  default:
    return 0;
  }
}

// Places the content for the widget's present Width and Height. It has to run again after a change
// of size, margins or content, since drawing uses the stored ContentX and ContentY.
void _Layout(XyWidget *w)
{
  XyLabelPart *part = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  XyLabelContents *c = &part->Contents;
  _XyLabel_LayoutStringAndImage(c);
  int32_t frame = _Shadow(w) + (int32_t)p->GapWidth;
  part->ContentX = _Align(part->LabelAlignmentX, (int32_t)w->Width, frame + p->MarginSizeX,
                          p->MarginLeft, p->MarginRight, c->ContentWidth);
  part->ContentY = _Align(part->LabelAlignmentY, (int32_t)w->Height, frame + p->MarginSizeY,
                          p->MarginTop, p->MarginBottom, c->ContentHeight);
  // The origin is now current, so _LabelRedraw need not lay out again.
  w->UpdateFlags &= (uint16_t)~XYLABEL_LAYOUT_PENDING;
}

// Lays out, stores the preferred size and takes it as the widget's size.
void _TakePreferredSize(XyWidget *w)
{
  int32_t pw, ph;
  _PreferredSize(w, &pw, &ph);
  w->PreferredWidth = (uint32_t)pw;
  w->PreferredHeight = (uint32_t)ph;
  // The size is set before _Layout runs, because the alignment is worked out from w->Width and
  // w->Height.
  Xy_SetSize(w, (uint32_t)pw, (uint32_t)ph, w->BorderWidth);
  _Layout(w);
}

// The pixmap, its size and the valid flag are reset together: _DrawOnX reads a zero pixmap as a
// sign to create one, and compares the stored size with the widget's.
void _FreeGradientCache(XyWidget *w)
{
  XyLabelPart *part = _Part(w);
  _XyX_FreePixmap(w, part->GradientPixmap);
  part->GradientPixmap = 0;
  part->GradientPixmapWidth = part->GradientPixmapHeight = 0;
  part->GradientValid = 0;
}

// Every font of the string is drawn by the X server at no more than its size.
bool _ServerFontsOnly(const XyStringBinary &binary)
{
  // An empty string passes, so a label without text can also be drawn straight on X.
  for (int64_t i = 0; i < binary.Count; i++) {
    const XyFontSize *font = binary.Segments[i].Font;
    // A segment without a font does not count against the string. A font with an AAFactor above 1
    // does, even when its size is one the server has.
    if (font && (!_XyIsXCoreSize(font) || font->AAFactor > 1.0f))
      return false;
  }
  return true;
}

// A picture made without a target image is shown here: on the window
// under policy 1 (the core shows nothing the picture returns there), else
// in the cache pixmap. An image of the label's own is released; the caller
// gets none.
YpImage *_Deliver(XyWidget *w, YpImage *picture, bool owned)
{
  if (w->WindowRecord)
    _XyX_WidgetDrawFromImage(w, picture);
  // This gives up the reference _DrawIntoImage took on its own image, so the picture must not be
  // used after this call. An image that belongs to the label's contents comes in with owned false
  // and stays.
  if (owned)
    _Y_Delete(&picture->Header);
  return nullptr;
}

// The colors of one drawing pass, worked out once by _PictureColors and shared by both ways of
// drawing.
struct _Colors {
  YcRGBAiColor Background, Opaque, Parent, Text, TopShadow, BottomShadow;
  float Gap[4];
};

_Colors _PictureColors(XyWidget *w)
{
  _Colors k;
  // A color set on the widget or shared by pointer comes first. Failing that, a widget without
  // blend layers takes the inherited background, and one with blend layers keeps its own stored
  // value.
  XyColor *own = &w->BackgroundColor;
  if (own->Set || own->SharedPtr)
    k.Background = XyColor_GetRGBAi(own);
  else if (w->BlendLayersMax < 1)
    k.Background = *Xy_InheritBackgroundColor(w);
  else
    k.Background = own->Value;
  k.Opaque = k.Background;
  // Channels are 16-bit, so 65535 is full alpha. _DrawIntoImage draws the frame with this opaque
  // color and applies the real alpha afterwards.
  k.Opaque.A = 65535;
  // A widget without a parent asks for its own inherited background instead. The gap color below
  // is derived from this color, not from the label's own background.
  k.Parent = *Xy_InheritBackgroundColor(w->Parent ? w->Parent : w);
  float parent[4];
  Yc_RGBAiToRGBAf32(&k.Parent, parent);
  Yc_GainRGBAf(parent, k.Gap, XyGapColorFactor);
  Yc_GainRGBAi(&k.Background, &k.TopShadow, XyTopShadowFactor);
  Yc_GainRGBAi(&k.Background, &k.BottomShadow, XyBottomShadowFactor);
  k.Text = XyColor_GetRGBAi(&_Part(w)->Contents.Foreground);
  return k;
}

// Background, frame, image and text straight on the drawable.
void _DrawOnX(XyWidget *w, YpImage *target, const _Colors &k, unsigned long drawable)
{
  XyLabelPart *part = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  XyXWindowRecord *record = w->WindowRecord;
  XyVisual *visual = _XyVisualOf(w);
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, ST = _Shadow(w);
  // The pixmap is looked after only while its content is out of date; a valid one is used as it
  // stands.
  if ((w->BackgroundGradient || ST > 0) && !part->GradientValid) {
    // A pixmap that is large enough is kept when the label shrinks. One of 120 x 30 still serves a
    // label of 100 x 30, but a label of 130 x 30 frees it and gets a new one.
    if (part->GradientPixmap && (part->GradientPixmapWidth < W || part->GradientPixmapHeight < H))
      _FreeGradientCache(w);
    if (!part->GradientPixmap) {
      part->GradientPixmap = _XyX_CreatePixmap(w, W, H);
      part->GradientPixmapWidth = part->GradientPixmap ? W : 0;
      part->GradientPixmapHeight = part->GradientPixmap ? H : 0;
    }
  }
  YpImage *gradient = nullptr;
  // A scratch image is needed only when the gradient must be rendered and the caller gave no image
  // to render it in.
  if (w->BackgroundGradient && !part->GradientValid && !target) {
    gradient = YpImage_New(W, H, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    if (gradient)
      gradient->Header.RefCnt++;
  }
  uint16_t blend = 0;
  // Besides the background this yields the blend mode that _XyLabel_Draw takes below, so it has to
  // come first.
  _XyCore_DrawBackgroundAndGetBlendMode(w, ST, 0, nullptr, &blend);
  const YcRGBAiColor *outer = w->Parent ? &k.Parent : &k.Background;
  if (!w->BackgroundGradient) {
    // The fill leaves the shadow's width free on each side: with W 100 and a shadow of 2 it starts
    // at 2 and is 96 wide.
    _XyX_FillRectangle(visual, drawable, record->GC, &k.Background, ST, ST, W - 2 * ST,
                       H - 2 * ST);
    XyX_DrawShadows(visual, drawable, record->GC, 0, 0, W, H, (int32_t)p->GapWidth, 0, k.Gap, ST,
                    (uint16_t)part->ShadowType, 0, &k.Background, outer);
  } else {
    YpImage *canvas = target ? target : gradient;
    // Gradient and frame are rendered once into the canvas and pasted into the pixmap. While that
    // stays valid, later redraws skip this block and just copy the pixmap.
    if (!part->GradientValid && canvas && canvas->PixelBuffers_Count) {
      float base[4], bright[4], dark[4], frame[4];
      Yc_RGBAiToRGBAf32(&k.Background, base);
      Yc_GainRGBAf(base, bright, XyGradientBrightFactor);
      Yc_GainRGBAf(base, dark, XyGradientDarkFactor);
      Yc_RGBAiToRGBAf32(&k.BottomShadow, frame);
      YpImage_FillGradientRectangleRGBAf(canvas, 2, ST, ST, W - 2 * ST, H - 2 * ST, bright, dark);
      XyImage_DrawShadows(canvas, 0, 0, W, H, (int32_t)p->GapWidth, frame, 0, nullptr, 0, nullptr,
                          0, nullptr, 0, nullptr, 1, ST, (uint16_t)part->ShadowType, 0,
                          &k.Background, &k.Parent, 2, 8, 4, 0);
      YpImage_PasteToXDrawable(canvas, visual, record->GC, part->GradientPixmap, nullptr, 0, 0, 0,
                               0, W, H);
      // Without a pixmap nothing was cached, so the flag stays 0 and the next drawing tries again.
      part->GradientValid = part->GradientPixmap != 0;
    }
    _XyX_CopyArea(w, part->GradientPixmap, drawable, record->GC, W, H);
  }
  // Text goes on the drawable after the background, or the fill or copy above would cover it. The
  // image arguments are null because _Picture comes here only for labels without a LabelImage.
  XyLabelAPIContext api = {YpAPI_X11, drawable, record->GC, part->GC};
  _XyLabel_Draw(&part->Contents, nullptr, blend, 4, w->Display, W, H, part->ContentX,
                part->ContentY, nullptr, &k.Background, &k.Background, &k.Text,
                w->Sensitive && w->AncestorSensitive, 1, &api);
  // Gives up the reference taken when the scratch image was made.
  if (gradient)
    _Y_Delete(&gradient->Header);
}

// Background, frame, image and text into an image.
YpImage *_DrawIntoImage(XyWidget *w, YpImage *target, const _Colors &k, YpImage *shown)
{
  XyLabelPart *part = _Part(w);
  XyPrimitivePart *p = _Primitive(w);
  const int32_t W = (int32_t)w->Width, H = (int32_t)w->Height, ST = _Shadow(w);
  YpImage *image = target;
  if (!image) {
    image = YpImage_New(W, H, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    if (!image)
      return nullptr;
    // This reference is given up in _Deliver, or just below when the image has no pixel buffers.
    image->Header.RefCnt++;
  }
  // There is nothing to draw into. The function deletes an image it made itself, but leaves the
  // caller's target alone.
  if (!image->PixelBuffers_Count) {
    if (!target)
      _Y_Delete(&image->Header);
    return nullptr;
  }
  uint16_t blend = 0;
  _XyCore_DrawBackgroundAndGetBlendMode(w, 0, 0, image, &blend);
  if (_XyIsInMenuPane(w))
    XyImage_DrawLeftRightVLines(image, W, H, Yc_RGBAiToRGBAp8(&k.TopShadow),
                                Yc_RGBAiToRGBAp8(&k.BottomShadow));
  bool parentGradient = w->Parent && w->Parent->BackgroundGradient;
  XyImage_DrawShadows(image, 0, 0, W, H, (int32_t)p->GapWidth, k.Gap, w->CornerTopLeftRadius,
                      nullptr, w->CornerTopRightRadius, nullptr, w->CornerBottomLeftRadius, nullptr,
                      w->CornerBottomRightRadius, nullptr, 1, ST, (uint16_t)part->ShadowType,
                      parentGradient ? 2 : 0, &k.Opaque, &k.Parent, 2, 8, 4, 0);
  // The background and the opaque frame are scaled by the background's alpha in one go; an alpha
  // of 32768 scales all four channels by about half. This must come before _XyLabel_Draw, so that
  // text and image are not faded with the background.
  if (k.Background.A < 65535) {
    const uint16_t a = k.Background.A;
    const YcRGBAiColor gain = {a, a, a, a};
    YpImage_GainRGBAi(image, &gain);
  }
  // OpenGL is named only for a widget that has a GL record and no X window record. The drawable is
  // 0 because the drawing goes into the image.
  XyLabelAPIContext api = {w->GLRecord && !w->WindowRecord ? YpAPI_OpenGL : YpAPI_X11, 0,
                           nullptr, part->GC};
  _XyLabel_Draw(&part->Contents, image, blend, 4, w->Display, W, H, part->ContentX,
                part->ContentY, shown, &k.Background, &k.Background, &k.Text,
                w->Sensitive && w->AncestorSensitive, 1, &api);
  // A caller's target is handed back. An image made here goes through _Deliver, and the caller
  // gets null.
  if (target)
    return target;
  return _Deliver(w, image, true);
}

// The label's picture: the image alone when it covers the widget, else
// drawn on X or into an image.
YpImage *_Picture(XyWidget *w, YpImage *target)
{
  XyLabelPart *part = _Part(w);
  XyLabelContents *c = &part->Contents;
  const _Colors k = _PictureColors(w);
  const bool sensitive = w->Sensitive && w->AncestorSensitive;
  // The insensitive image is used when the label or an ancestor is insensitive and such an image
  // was given; otherwise the normal image is shown, which may be null.
  YpImage *shown = !sensitive && c->LabelInsensitiveImage ? c->LabelInsensitiveImage
                                                          : c->LabelImage;
  YpImage *result = nullptr;
  // An image can stand for the whole label only if nothing behind it could show through: it has no
  // alpha, or blend mode 0 is set.
  if (shown && (c->ImageBlendMode == 0 || !YpImage_HasAlpha(shown))) {
    int32_t box[2];
    YpImage *picture = _XyLabel_DrawnImage(c, shown, box);
    // There must also be no text to draw with it, and the drawn image must be at least as large as
    // the widget on both axes, or uncovered background would be left out.
    if (picture && (c->LabelType == XYLABEL_IMAGE || c->String.Count <= 0) &&
        picture->Width >= (int64_t)w->Width && picture->Height >= (int64_t)w->Height) {
      // This path returns early, so it clears the redraw flag and resets the string verbosity
      // itself.
      w->UpdateFlags &= (uint16_t)~XYUPDATE_REDRAW;
      XyString_Verbosity = 0;
      return target ? picture : _Deliver(w, picture, false);
    }
  }
  XyXWindowRecord *record = w->WindowRecord;
  const int policy = w->RedrawPolicy;
  // Policy XyRedrawCACHE_DIRECT draws in the window record's pixmap and XyRedrawALL on the window.
  // Any other policy, or no window record, leaves 0 and so leads to _DrawIntoImage.
  unsigned long drawable = !record                         ? 0
                           : policy == XyRedrawCACHE_DIRECT ? record->Pixmap
                           : policy == XyRedrawALL          ? record->Window
                                                            : 0;
  // Drawing on X needs all of these at once: no label image, server fonts throughout, no blend
  // layers, a drawable and a GC. If one is missing, the label is drawn into an image.
  if (!c->LabelImage && _ServerFontsOnly(c->String) && w->BlendLayersMax == 0 && drawable &&
      record->GC) {
    _DrawOnX(w, target, k, drawable);
    result = target;
  } else {
    result = _DrawIntoImage(w, target, k, shown);
  }
  XyString_Verbosity = 0;
  return result;
}

void _LabelInit(XyWidget *, XyWidget *w, XyArg *args, uint32_t count)
{
  XyLabelPart *part = _Part(w);
  YcRGBAiColor foreground;
  // The contents must be set up before _PreferredSize and _Layout below can measure them.
  _XyLabel_Initialize(w, part, &foreground, args, count);
  // The label paints its own background, also under policy 1.
  if (w->WindowRecord)
    w->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
  w->PreferredWidth = w->Width;
  w->PreferredHeight = w->Height;
  // It counts whether the argument was named, not what value it has. With only SizeX given as 200,
  // the width is left alone and the height comes from the content.
  bool givenX = _Named(args, count, XyN(SizeX)), givenY = _Named(args, count, XyN(SizeY));
  if (!(givenX && givenY)) {
    int32_t pw, ph;
    _PreferredSize(w, &pw, &ph);
    if (!givenX)
      w->Width = w->PreferredWidth = (uint32_t)pw;
    if (!givenY)
      w->Height = w->PreferredHeight = (uint32_t)ph;
  }
  // Runs last, because the alignment depends on the final width and height.
  _Layout(w);
}

void _LabelFree(XyWidget *w)
{
  XyLabelPart *part = _Part(w);
  _XyLabel_FreeContents(&part->Contents);
  _XyX_FreeGC(w, part->GC);
  // XyP_LabelRealize takes a null GC as the sign to create one.
  part->GC = nullptr;
  _FreeGradientCache(w);
}

// Compares the old and new state and returns the update bits: XYUPDATE_REDRAW for a new picture,
// XYUPDATE_RESIZE when the content's size or margins changed.
uint16_t _LabelSetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  // Matches the exact class, so an instance of a subclass gets no bits and no layout from here.
  if (_XyClassOf(w) != XyLabelWidget_class)
    return 0;
  XyLabelPart *before = _Part(old), *now = _Part(w);
  uint16_t bits = _XyLabel_ValueChanged(w->Display, &before->Contents, &now->Contents,
                                        now->FontList) |
                  _XyLabel_CheckFontChange(before, now);
  XyPrimitivePart *a = _Primitive(old), *b = _Primitive(w);
  if (a->MarginSizeX != b->MarginSizeX || a->MarginSizeY != b->MarginSizeY ||
      a->MarginLeft != b->MarginLeft || a->MarginRight != b->MarginRight ||
      a->MarginTop != b->MarginTop || a->MarginBottom != b->MarginBottom)
    bits |= XYUPDATE_REDRAW | XYUPDATE_RESIZE;
  // A background color of the label's own asks for a redraw on each call, whether it changed or
  // not.
  if (old->Sensitive != w->Sensitive || before->ShadowType != now->ShadowType ||
      w->BackgroundColor.Set || w->BackgroundColor.ValuePtr || w->BackgroundColor.SharedPtr)
    bits |= XYUPDATE_REDRAW;
  if (bits & XYUPDATE_RESIZE) {
    bits |= XYLABEL_LAYOUT_PENDING;
    // With both policies 0 the widget keeps its size, and the content is merely laid out again
    // inside it.
    if (w->SelfResizePolicyX || w->SelfResizePolicyY) {
      int32_t pw, ph;
      _PreferredSize(w, &pw, &ph);
      // Policy bit 0 lets the label shrink, bit 1 grow.
      auto pick = [](uint32_t current, int32_t wanted, uint8_t policy) {
        // With current 100, policy 1 takes a wanted 80 but stays at 100 for a wanted 120. Policy 2
        // does the reverse, 3 takes both, and 0 neither.
        if ((uint32_t)wanted < current && policy & 1)
          return (uint32_t)wanted;
        if ((uint32_t)wanted > current && policy & 2)
          return (uint32_t)wanted;
        return current;
      };
      uint32_t width = pick(w->Width, pw, w->SelfResizePolicyX);
      uint32_t height = pick(w->Height, ph, w->SelfResizePolicyY);
      if (width != w->Width || height != w->Height) {
        w->Width = width, w->Height = height;
        // The size is still to be settled, so no layout is done here; _LabelResize and
        // _LabelSetValuesAlmost each run _Layout themselves.
        bits &= (uint16_t)~XYLABEL_LAYOUT_PENDING;
      }
      // Stored even where the policy refused the size, so that _LabelQueryGeometry can report what
      // the label would like.
      w->PreferredWidth = (uint32_t)pw;
      w->PreferredHeight = (uint32_t)ph;
    }
  }
  if (bits & XYLABEL_LAYOUT_PENDING) {
    _Layout(w);
    bits &= (uint16_t)~XYLABEL_LAYOUT_PENDING;
  }
  // While updates are off, a resize puts the pending bit back, the one _LabelRedraw tests before
  // it draws.
  if (!Xy_IsUpdateEnabled(w) && bits & XYUPDATE_RESIZE)
    bits |= XYLABEL_LAYOUT_PENDING;
  return bits;
}

void _LabelResize(XyWidget *w)
{
  // The cached gradient was rendered for the old size. The pixmap itself is kept, and _DrawOnX
  // replaces it if it is now too small.
  _Part(w)->GradientValid = 0;
  _Layout(w);
  _Xy_CoreResize(w);
  // The resize is dealt with here, so its bit is cleared and a full redraw is asked for instead.
  w->UpdateFlags = (uint16_t)((w->UpdateFlags | XYUPDATE_REDRAW) & ~XYUPDATE_RESIZE);
}

// A compromise of the parent is taken; without one the label lays out at
// the size it has.
void _LabelSetValuesAlmost(XyWidget *, XyWidget *w, XyWidgetGeometry *request,
                           XyWidgetGeometry *reply)
{
  if (request->RequestMode && reply->RequestMode) {
    *request = *reply;
  } else {
    _Layout(w);
    // A mode of 0 leaves nothing in the request, so the label stays at its present size.
    request->RequestMode = 0;
  }
  reply->RequestMode = 0;
}

// Reports the stored preferred size without measuring anew and ignores the parent's proposal. A
// mode bit is set for each axis that differs: a label of 100 x 30 that prefers 80 x 30 sets just
// XYGEOMETRY_WIDTH.
int _LabelQueryGeometry(XyWidget *w, XyWidgetGeometry *, XyWidgetGeometry *preferred)
{
  if (preferred) {
    preferred->RequestMode = 0;
    preferred->Width = w->PreferredWidth;
    preferred->Height = w->PreferredHeight;
    if (w->PreferredWidth != w->Width)
      preferred->RequestMode |= XYGEOMETRY_WIDTH;
    if (w->PreferredHeight != w->Height)
      preferred->RequestMode |= XYGEOMETRY_HEIGHT;
  }
  return 0;
}

void _LabelRedraw(XyWidget *w, XyEvent *event)
{
  // Catches up on a layout that was put off; drawing before it would use an old content origin.
  if (w->UpdateFlags & XYLABEL_LAYOUT_PENDING)
    _Layout(w);
  if (Xy_IsUpdateEnabled(w) && Xy_Verbosity) {
    printf("%s::%s() %p [%s] %08x\n", _XyClassOf(w)->Name, "_WRedraw", (void *)w,
           w->Object.Name ? w->Object.Name : "", w->UpdateFlags);
    fflush(stdout);
  }
  // A full redraw discards the cached gradient, since colors or frame may have changed. Without
  // the redraw bit the cache is kept and can be copied again.
  int full = w->UpdateFlags & XYUPDATE_REDRAW;
  if (full)
    _Part(w)->GradientValid = 0;
  // _Picture may return null even though the label was drawn, because _DrawOnX and _Deliver show
  // the result themselves.
  _XyCore_Redraw(w, event, _Picture, full);
}

void _LabelRealize(XyWidget *w, void *attributes)
{
  XyP_LabelRealize(w, (XyWindowAttributes *)attributes, _Picture);
}

#define LABEL_RESOURCE(name, cls, rep, field, kind, def) \
  XY_RESOURCE(name, cls, rep, XyLabelWidget, field, kind, def)
// For fields inside Label.Contents; the default is given as an immediate value.
#define CONTENTS_RESOURCE(name, cls, rep, field, def) \
  LABEL_RESOURCE(name, cls, rep, Label.Contents.field, Immediate, def)

// ImageBlendMode defaults to -1, not 0, so _Picture draws an image with alpha over the background
// unless mode 0 is asked for. The default RedrawPolicy lets plain text labels be drawn straight in
// the cached pixmap.
XyResource _LabelResources[] = {
  XY_RESOURCE(BorderWidth, BorderWidth, Dimension, XyWidget, BorderWidth, Immediate, 0),
  XY_RESOURCE(RedrawPolicy, Policy, Int, XyWidget, RedrawPolicy, Immediate, XyRedrawCACHE_DIRECT),
  LABEL_RESOURCE(ShadowThickness, Size, Dimension, Primitive.Base.Head.ShadowThickness,
                 Immediate, 0),
  LABEL_RESOURCE(MarginSizeX, Margin, Dimension, Primitive.MarginSizeX, Immediate, 0),
  LABEL_RESOURCE(MarginSizeY, Margin, Dimension, Primitive.MarginSizeY, Immediate, 0),
  LABEL_RESOURCE(MarginLeft, Margin, Dimension, Primitive.MarginLeft, Immediate, 0),
  LABEL_RESOURCE(MarginRight, Margin, Dimension, Primitive.MarginRight, Immediate, 0),
  LABEL_RESOURCE(MarginTop, Margin, Dimension, Primitive.MarginTop, Immediate, 0),
  LABEL_RESOURCE(MarginBottom, Margin, Dimension, Primitive.MarginBottom, Immediate, 0),
  LABEL_RESOURCE(GapWidth, Size, Int, Primitive.GapWidth, Immediate, 0),
  LABEL_RESOURCE(Accelerator, String, String, Label.Accelerator, Immediate, 0),
  CONTENTS_RESOURCE(AcceleratorText, String, XyString, AcceleratorText, 0),
  LABEL_RESOURCE(FontList, FontList, FontList, Label.FontList, Immediate, 0),
  CONTENTS_RESOURCE(LabelShadowOffset, Offset, Int, LabelShadowOffset, 0),
  CONTENTS_RESOURCE(LabelShadowBlur, Size, Int, LabelShadowBlur, 0),
  CONTENTS_RESOURCE(LabelType, Type, LabelType, LabelType, XYLABEL_STRING),
  CONTENTS_RESOURCE(LabelString, LabelString, XyString, LabelString, 0),
  CONTENTS_RESOURCE(ImageResizePolicy, ResizePolicy, Char, ImageResizePolicy, 0),
  CONTENTS_RESOURCE(ImageSizeXPtr, SizePtr, IntPtr, ImageSizeXPtr, 0),
  CONTENTS_RESOURCE(ImageSizeYPtr, SizePtr, IntPtr, ImageSizeYPtr, 0),
  CONTENTS_RESOURCE(LabelImage, LabelImage, Image, LabelImage, 0),
  CONTENTS_RESOURCE(LabelInsensitiveImage, LabelImage, Image, LabelInsensitiveImage, 0),
  CONTENTS_RESOURCE(ImageBlendMode, Value, Int, ImageBlendMode, -1),
  CONTENTS_RESOURCE(SpacingX, Spacing, Dimension, SpacingX, 2),
  CONTENTS_RESOURCE(SpacingY, Spacing, Dimension, SpacingY, 2),
  LABEL_RESOURCE(LabelAlignmentX, Value, Alignment, Label.LabelAlignmentX, Immediate,
                 XYLABEL_ALIGN_CENTER),
  LABEL_RESOURCE(LabelAlignmentY, Value, Alignment, Label.LabelAlignmentY, Immediate,
                 XYLABEL_ALIGN_CENTER),
  LABEL_RESOURCE(ShadowType, ShadowType, ShadowType, Label.ShadowType, Immediate,
                 XYSHADOW_RAISED),
  CONTENTS_RESOURCE(StringAntiAliasing, Flag, Char, StringAntiAliasing, 0),
  CONTENTS_RESOURCE(ForegroundColor, Color, Color, Foreground.ValuePtr, 0),
  // Unset, Init points it at Xy_ForegroundRGBAiColor.
  CONTENTS_RESOURCE(ForegroundColorPtr, Color, RGBAiColorPtr, Foreground.SharedPtr, 0),
  CONTENTS_RESOURCE(TabSize, Size, Int, StringOptions.Tabs.Size, 2),
  CONTENTS_RESOURCE(TabUnit, Value, Char, StringOptions.Tabs.Unit, 6),
};

// The number of resources is computed from the table, so a row can be added there without a change
// here.
XyWidgetClassRec _LabelClass = {
  .Name = "XyLabel",
  .InstanceSize = sizeof(XyLabelWidget),
  .SuperClass = &xyPrimitiveClassRec,
  .Init = _LabelInit,
  .Free = _LabelFree,
  .Resources = _LabelResources,
  .NumResources = (int32_t)(sizeof _LabelResources / sizeof _LabelResources[0]),
  .SetValues = _LabelSetValues,
  .Resize = _LabelResize,
  .SetValuesAlmost = _LabelSetValuesAlmost,
  .QueryGeometry = _LabelQueryGeometry,
  .Redraw = _LabelRedraw,
  .Realize = _LabelRealize,
  .CompressExposure = 0,
  .CompressMotion = 1,
  .CompressEnterLeave = 1,
  .VisibleInterest = 1,
  .AcceptFocus = XyInheritAcceptFocus,
};

} // namespace

// The class record has internal linkage; code outside reaches it through this pointer, which is
// also what the subclass tests here compare with.
XyWidgetClassRec *XyLabelWidget_class = &_LabelClass;

void XyP_LabelRealize(XyWidget *w, XyWindowAttributes *attributes,
                      YpImage *(*draw)(XyWidget *widget, YpImage *image))
{
  XyLabelPart *part = _Part(w);
  // The GC is created once and kept until _LabelFree. It must exist before realizing goes on,
  // because the draw function passes it to _XyLabel_Draw for the text.
  if (!part->GC) {
    int32_t x, y;
    part->GC = _XyX_CreateGCOn(w, XyX_DrawableWindowAndPosition(w, &x, &y));
  }
  XyP_RealizeWithDraw(w, attributes, draw);
}

// Returns 0 when the string changed something, YRES_NOTHING_TO_DO when it did not, and
// YRES_INVALID_PARAMETERS for a null widget or one that is not a label.
int XyLabel_SetString(XyWidget *label, XyString *string, int)
{
  if (!label || !XyIsSubclass(label, XyLabelWidget_class))
    return YRES_INVALID_PARAMETERS;
  XyLabelPart *part = _Part(label);
  uint16_t bits = _XyLabel_SetString(label->Display, &part->Contents, string, part->FontList);
  // A change of size takes the preferred size whatever the self-resize policies say. The direct
  // redraw is for a new string that needs no resize.
  if (bits & XYUPDATE_RESIZE)
    _TakePreferredSize(label);
  else if (bits & XYUPDATE_REDRAW)
    _XyCore_Redraw(label, nullptr, _Picture, 1);
  return bits ? 0 : YRES_NOTHING_TO_DO;
}

// With copy 0 the label takes over the segments, and with copy set the caller keeps its own. A
// call turned away by the first test leaves the binary with the caller.
void XyLabel_SetStringBinary(XyWidget *label, XyStringBinary *binary, int copy)
{
  if (!label || !binary || !XyIsSubclass(label, XyLabelWidget_class))
    return;
  XyLabelContents *c = &_Part(label)->Contents;
  if (XyString_BinaryEqual(binary, &c->String)) {
    if (!copy) // taken over all the same: the caller no longer owns it
      XyString_BinaryFree(binary);
    return;
  }
  // Saved first, because measuring the new string overwrites them.
  int32_t width = c->StringWidth, height = c->StringHeight;
  XyString_BinaryFree(&c->String);
  if (copy) {
    XyString_BinaryCopy(binary, &c->String);
  } else {
    // The segments move to the label and the caller's struct is emptied, so they have one owner
    // and are not freed twice.
    c->String = *binary;
    *binary = {};
  }
  _XyLabel_MeasureString(c);
  // LabelString points at the segments held in c->String and owns nothing itself. It must be set
  // again here, since the old segments were freed above.
  c->LabelString = (XyString *)c->String.Segments;
  // A string of the same measure keeps the widget's size, so a new layout and a redraw are enough.
  if (width == c->StringWidth && height == c->StringHeight) {
    _Layout(label);
    _XyCore_Redraw(label, nullptr, _Picture, 1);
  } else {
    _TakePreferredSize(label);
  }
}

// The width found by the last layout, without margins, gap or shadow; 0 for null or a widget that
// is not a label.
int32_t _XyLabel_GetContentWidth(XyWidget *label)
{
  if (!label || !XyIsSubclass(label, XyLabelWidget_class))
    return 0;
  return _Part(label)->Contents.ContentWidth;
}
