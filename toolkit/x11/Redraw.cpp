// Widgets shown on X11 from their images: the image goes straight into the
// window, or into a cache pixmap of the widget's size that is copied to
// the window or installed as its background, so that the server restores
// exposed areas without the toolkit. Background layers are composed under
// the image first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

#include "ycore/Log.h"
#include "yimage/Clear.h"
#include "yimage/Compositing.h"
#include "yimage/Draw.h"
#include "yimage/Image.h"
#include "xy/Draw.h"
#include "../Private.h"

namespace {

// Gives the trace output an empty string for an unnamed widget, since a null pointer must not
// reach printf's %s.
const char *_Name(XyWidget *widget)
{
  return widget->Object.Name ? widget->Object.Name : "";
}

// True for the two policies whose pixmap outlives a redraw. XyRedrawCACHE_BEFORE_DRAW also uses a
// pixmap, but _XyX_CoreRedraw frees that one as soon as it is copied.
bool _Persistent(XyWidget *widget)
{
  return widget->RedrawPolicy == XyRedrawCACHE_ALL || widget->RedrawPolicy == XyRedrawCACHE_DIRECT;
}

// Destroys the client-side copy and clears the pointer, so that the next _Transfer fetches a new
// one instead of using freed memory.
void _ReleaseTransfer(XyXWindowRecord *record)
{
  if (record->ImageTransfer)
    XDestroyImage((XImage *)record->ImageTransfer);
  record->ImageTransfer = nullptr;
}

// The record's X image of its pixmap, fetched once.
XImage *_Transfer(XyWidget *widget, Display *x)
{
  XyXWindowRecord *record = widget->WindowRecord;
  // The rectangle asked for has the widget's current size and must lie inside the pixmap, or the
  // server answers with an error. A pixmap that has become too small is therefore replaced before
  // this is called. The result is null without a pixmap or when the fetch fails.
  if (!record->ImageTransfer && record->Pixmap)
    record->ImageTransfer = XGetImage(x, record->Pixmap, 0, 0, (unsigned)widget->Width,
                                      (unsigned)widget->Height, AllPlanes, ZPixmap);
  return (XImage *)record->ImageTransfer;
}

void _BlendTrace(XyWidget *widget)
{
  if (widget->BlendLayersMax > 0) {
    printf("%s() %s:%d  %s[%s] blend layers%s\n", "_XyX_WidgetDrawFromImage", "Redraw", __LINE__,
           YCodeGreen, _Name(widget), YCodeNormal);
    fflush(stdout);
  }
}

} // namespace

// The cache pixmap, of the widget's size.
int _XyX_CreateCachePixmap(XyWidget *widget)
{
  XyXWindowRecord *record = widget->WindowRecord;
  if (!record)
    return 0;
  // Overwrites the recorded pixmap without freeing it, so a caller that may hold one calls
  // _XyX_FreeCachePixmap first. The size is kept beside it, 0 x 0 on failure, for the later check
  // whether the widget has outgrown it.
  record->Pixmap = _XyX_CreatePixmap(widget, (int32_t)widget->Width, (int32_t)widget->Height);
  record->PixmapWidth = record->Pixmap ? (int32_t)widget->Width : 0;
  record->PixmapHeight = record->Pixmap ? (int32_t)widget->Height : 0;
  return record->Pixmap != 0;
}

void _XyX_FreeCachePixmap(XyWidget *widget)
{
  XyXWindowRecord *record = widget->WindowRecord;
  Display *x = XyX_Display(widget);
  if (!record)
    return;
  // Without a display the id is merely forgotten. The transfer image goes too, because it mirrors
  // the pixmap being dropped.
  if (record->Pixmap && x)
    XFreePixmap(x, record->Pixmap);
  record->Pixmap = 0;
  record->PixmapWidth = record->PixmapHeight = 0;
  _ReleaseTransfer(record);
}

// Copies the cache pixmap to the window, first installing it as the
// window's background when asked.
void _XyX_ShowCachePixmap(XyWidget *widget, uint8_t background)
{
  XyXWindowRecord *record = widget->WindowRecord;
  Display *x = XyX_Display(widget);
  if (!record || !x || !record->Pixmap || !record->Window || !record->GC)
    return;
  // Setting a background doesn't repaint what is already on screen, so the copy below is needed in
  // either case.
  if (background)
    XSetWindowBackgroundPixmap(x, record->Window, record->Pixmap);
  XCopyArea(x, record->Pixmap, record->Window, (GC)record->GC, 0, 0, (unsigned)widget->Width,
            (unsigned)widget->Height, 0, 0);
}

// Creates a GC for the given drawable, or for the root window when it is 0. A GC works only with
// drawables of the same root and depth as the one it was made on. The caller owns the result.
void *_XyX_CreateGCOn(XyWidget *widget, unsigned long drawable)
{
  Display *x = XyX_Display(widget);
  if (!x)
    return nullptr;
  return XCreateGC(x, drawable ? drawable : RootWindow(x, Xy_ScreenNumber), 0, nullptr);
}

void _XyX_SetBackgroundPixel(XyWidget *widget, const YcRGBAiColor *color, uint8_t clear)
{
  Display *x = XyX_Display(widget);
  if (!x || !XyX_Window(widget))
    return;
  // The new background shows only where the server next paints it; clear asks for that at once
  // over the whole window.
  XSetWindowBackground(x, XyX_Window(widget), YcX_RGBAiToXColor(_XyVisualOf(widget), color));
  if (clear)
    XClearWindow(x, XyX_Window(widget));
}

// Has proc produce the widget's image and brings it, over any background layers, into the cache
// pixmap. The window isn't copied to here; _XyX_ShowCachePixmap does that.
void _XyX_Redraw(XyWidget *widget, XyImageProc proc)
{
  XyXWindowRecord *record = widget->WindowRecord;
  Display *x = XyX_Display(widget);
  if (!record || !proc || !x)
    return;
  const int64_t w = widget->Width, h = widget->Height;
  XyVisual *visual = _XyVisualOf(widget);
  YpImage *image = proc(widget, widget->CachedImage);
  if (!image) {
    // Without an image, a widget already drawn under a persistent policy gets its pixmap filled
    // with its background colour, so that the old picture doesn't stay in it.
    if (_Persistent(widget) && widget->CoreFlags & XYCORE_DRAWN && record->Pixmap &&
        widget->BackgroundColor.SharedPtr) {
      XSetForeground(x, (GC)record->GC,
                     YcX_RGBAiToXColor(visual, widget->BackgroundColor.SharedPtr));
      XFillRectangle(x, record->Pixmap, (GC)record->GC, 0, 0, (unsigned)w, (unsigned)h);
    }
    return;
  }
  auto *layers = (XyBlendLayer *)widget->BlendLayers;
  int32_t n = layers ? Xy_CollectBackgroundLayers(widget, layers, widget->BlendLayersMax) : 0;
  // No layer means a plain paste and one layer is composed straight into the pixmap; from two
  // layers on they are gathered in a work image first.
  if (n < 1) {
    YpImage_PasteToXDrawable(image, visual, record->GC, record->Pixmap, _Transfer(widget, x), 0, 0,
                             0, 0, w, h);
  } else if (n == 1) {
    if (_Persistent(widget))
      YpImage_CompositeToXDrawable(image, layers, 1, visual, 0, 0, 0, 0, w, h,
                                   widget->BlendFunction, record->GC, record->Pixmap);
  } else {
    // An empty widget gets no work image, which skips the whole composition below.
    YpImage *work = w > 0 && h > 0 ? YpImage_New(w, h, YpPIXEL_RGBA, 4, 3, 1) : nullptr;
    if (work)
      work->Header.RefCnt++;
    // The layer with the highest index lies at the bottom. With n = 3, layer 2 is laid down first,
    // then layers 1 and 0 go over it, and the widget's own image comes last.
    for (int32_t i = n - 1; work && i >= 0; i--) {
      const XyBlendLayer &layer = layers[i];
      YpImage *source = layer.Image;
      if (YpImage *variant = _XyBlurVariant(source, layer.VariantKey))
        source = variant;
      if (source) {
        // The bottom layer is pasted, not blended, because the work image holds nothing to blend
        // with yet.
        if (i == n - 1)
          YpImage_Paste(source, work, work, layer.X, layer.Y, 0, 0, w, h);
        else
          YpImage_Composite(source, work, work, layer.X, layer.Y, 0, 0, w, h,
                            widget->BlendFunction, 4);
      } else if (layer.Color && (i == n - 1 || layer.Color->A > 0)) {
        YpImage_FillRectangleBlendRGBA8_RGBAi(work, 0, 0, w, h, layer.Color);
      }
    }
    if (work) {
      YpImage_Composite(image, work, work, 0, 0, 0, 0, w, h, widget->BlendFunction, 4);
      if (widget->RedrawPolicy == XyRedrawCACHE_DIRECT) {
        YpImage_PasteToXDrawable(work, visual, record->GC, record->Pixmap, nullptr, 0, 0, 0, 0, w,
                                 h);
      } else if (widget->RedrawPolicy == XyRedrawCACHE_ALL) {
        printf("%s() %s:%d  %sIMPLEMENT ME%s [%s]\n", "_XyX_Redraw", "Redraw", __LINE__,
               YCodeYellow, YCodeNormal, _Name(widget));
        fflush(stdout);
      }
      _Y_Delete(&work->Header);
    }
  }
  // An image the widget doesn't cache belongs to this redraw and is deleted here. CachedImage is
  // read after proc has run, so an image that proc stored there is kept.
  if (!widget->CachedImage && image)
    _Y_Delete(&image->Header);
}

void _XyX_WidgetDrawFromImage(XyWidget *widget, YpImage *image)
{
  XyXWindowRecord *record = widget->WindowRecord;
  Display *x = XyX_Display(widget);
  if (!record || !x)
    return;
  XyVisual *visual = _XyVisualOf(widget);
  switch (widget->RedrawPolicy) {
  case XyRedrawCACHE_BEFORE_DRAW:
  case XyRedrawCACHE_ALL:
  case XyRedrawCACHE_DIRECT:
    if (!record->Pixmap && !_XyX_CreateCachePixmap(widget))
      return;
    // The pixmap is replaced only when it is too small in one direction. One of 200 x 100 is kept
    // for a widget of 150 x 80, but replaced for one of 220 x 80.
    if (record->PixmapWidth < (int32_t)widget->Width ||
        record->PixmapHeight < (int32_t)widget->Height) {
      _XyX_FreeCachePixmap(widget);
      if (!_XyX_CreateCachePixmap(widget))
        return;
      _Transfer(widget, x);
    }
    _BlendTrace(widget);
    YpImage_PasteToXDrawable(image, visual, record->GC, record->Pixmap, _Transfer(widget, x), 0, 0,
                             0, 0, widget->Width, widget->Height);
    _XyX_ShowCachePixmap(widget, 0);
    break;
  case XyRedrawALL:
    _BlendTrace(widget);
    // No transfer image is passed, as the record's one mirrors the pixmap and not the window.
    YpImage_PasteToXDrawable(image, visual, record->GC, record->Window, nullptr, 0, 0, 0, 0,
                             widget->Width, widget->Height);
    break;
  default:
    break;
  }
}

// Lets proc draw either straight into the window or into a cache pixmap that is then shown,
// depending on the redraw policy.
void _XyX_CoreRedraw(XyWidget *widget, void *, XyDrawableProc proc)
{
  XyXWindowRecord *record = widget->WindowRecord;
  Display *x = XyX_Display(widget);
  if (!record || !record->Window || !x || !(widget->WindowType & XYWINDOW_DRAWN) || !proc)
    return;
  int policy = widget->RedrawPolicy;
  if (policy == XyRedrawALL) {
    proc(widget, record->Window);
    return;
  }
  if (policy != XyRedrawCACHE_BEFORE_DRAW && policy != XyRedrawCACHE_ALL)
    return;
  // A kept pixmap is the window's background: the server restores it.
  if (!record->GC || record->Pixmap)
    return;
  if (_XyX_CreateCachePixmap(widget)) {
    proc(widget, record->Pixmap);
    // Under XyRedrawCACHE_ALL the pixmap becomes the window's background and is kept, so the next
    // call returns at the check above. Under XyRedrawCACHE_BEFORE_DRAW it is freed after the copy;
    // the server handles requests in order, so the copy is done by then.
    _XyX_ShowCachePixmap(widget, policy == XyRedrawCACHE_ALL);
    if (policy == XyRedrawCACHE_BEFORE_DRAW)
      _XyX_FreeCachePixmap(widget);
  } else {
    // Without a pixmap the widget is still drawn, directly into the window.
    proc(widget, record->Window);
  }
}

void XyX_Redraw(XyWidget *widget)
{
  XyXWindowRecord *record = widget ? widget->WindowRecord : nullptr;
  if (!record || !record->Window || !(widget->WindowType & XYWINDOW_DRAWN))
    return;
  if (widget->RedrawPolicy != XyRedrawCACHE_DIRECT) {
    printf("%s() %s:%d  [%s] %sIMPLEMENT ME RedrawPolicy %d%s\n", "XyX_Redraw", "Redraw", __LINE__,
           _Name(widget), YCodeYellow, widget->RedrawPolicy, YCodeNormal);
    fflush(stdout);
    return;
  }
  if (record->GC && record->Pixmap && widget->Width > 0 && widget->Height > 0)
    _XyX_ShowCachePixmap(widget, 1);
}

void _XyX_AttributesBackground(XyWindowAttributes *attributes, int kind, unsigned long value)
{
  auto *a = (XSetWindowAttributes *)attributes->Attributes;
  // In the X protocol a background pixel overrides a background pixmap, so its bit has to go
  // before a pixmap can take effect. The pixmap bit may stay set in the opposite case. A kind that
  // is neither leaves no background pixel.
  attributes->Mask &= ~(unsigned long)CWBackPixel;
  if (kind == XYBACKGROUND_PIXMAP) {
    a->background_pixmap = value;
    attributes->Mask |= CWBackPixmap;
  } else if (kind == XYBACKGROUND_PIXEL) {
    a->background_pixel = value;
    attributes->Mask |= CWBackPixel;
  }
}
