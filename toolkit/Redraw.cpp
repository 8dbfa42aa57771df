// The Core redraw: by its redraw policy a widget draws straight into its
// window, into a cached image and pixmap made for each redraw, or into a
// cache that persists and is only copied to the window until something
// changes. Also the realize variant that draws the cache first, the resize
// of the cache, and the background painter of widget images.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "ycore/Log.h"
#include "yimage/Clear.h"
#include "yimage/Compositing.h"
#include "yimage/Copy.h"
#include "yimage/Draw.h"
#include "yimage/Image.h"
#include "yimage/Scale.h"
#include "xy/Draw.h"
#include "Private.h"

namespace {

// The name may be null, and the %s in the traces needs a real string.
const char *_Name(XyWidget *widget)
{
  return widget->Object.Name ? widget->Object.Name : "";
}

// The policies whose pixmap outlives a redraw. For other policies _XyCore_Redraw frees the pixmap
// at its end, and _Xy_CoreResize does not keep it either.
bool _Persistent(int policy)
{
  return policy == XyRedrawCACHE_ALL || policy == XyRedrawCACHE_DIRECT;
}

// Whether the redraw keeps an image to draw into: CACHE_DIRECT only for
// blend layers, or for the texture of a GL record.
bool _WantsImage(XyWidget *w)
{
  return !(w->RedrawPolicy == XyRedrawCACHE_DIRECT && w->BlendLayersMax <= 0 && !w->GLRecord);
}

// Gives back the reference taken in _XyEnsureCachedImage. The field is cleared first, so the
// widget is not left pointing at an image that may be gone.
void _ReleaseCachedImage(XyWidget *w)
{
  if (YpImage *image = w->CachedImage) {
    w->CachedImage = nullptr;
    _Y_Delete(&image->Header);
  }
}

// With a GL record: its texture name first, then the drawn cache as the
// texture's pixels.
void _GLRedraw(XyWidget *w, XyImageProc draw)
{
  auto *record = (XyGLRecord *)w->GLRecord;
  // A call that finds no texture name only asks for one; drawing and uploading wait for a later
  // call.
  if (!record->Texture) {
    _XyGL_GenTexture(w);
  } else if (draw) {
    draw(w, w->CachedImage);
    _XyGL_UploadCachedImage(w);
  }
}

// Looks one level down only. In _XyCore_Redraw a waiting child turns a plain copy of the pixmap
// into a new rendering.
bool _ChildRedrawPending(XyWidget *w)
{
  if (!XyIsComposite(w))
    return false;
  XyCompositePart *list = _XyChildrenOf(w);
  for (int64_t i = 0; i < list->NumChildren; i++) {
    XyWidget *c = list->Children[i];
    // Empty slots are passed over, and the kind is tested before Managed is read. Unmanaged
    // children do not count, whatever their flags say.
    if (c && XyIsRectObj(c) && c->Managed && c->UpdateFlags & XYUPDATE_REDRAW)
      return true;
  }
  return false;
}

// The line number is a parameter so that the trace names the place of the call and not this
// function.
void _Trace(XyWidget *w, int line, const char *what)
{
  if (_XyX_RedrawVerbosity) {
    printf("%s() %s:%d  [%s] %s policy %d\n", "_XyCore_Redraw", "Core", line, _Name(w), what,
           w->RedrawPolicy);
    fflush(stdout);
  }
}

} // namespace

// The cached image, made on demand and grown (never shrunk) to the
// widget's size.
void _XyEnsureCachedImage(XyWidget *w)
{
  if (!w->CachedImage) {
    w->CachedImage = YpImage_New(w->Width, w->Height, YpPIXEL_RGBA, 4, 3, 1);
    // The widget's own reference to the image; _ReleaseCachedImage is its counterpart.
    if (w->CachedImage)
      w->CachedImage->Header.RefCnt++;
    return;
  }
  YpImage *image = w->CachedImage;
  // Each axis grows by itself: a 300 x 100 image for a widget of 200 x 150 becomes 300 x 150. The
  // image can therefore be larger than the widget, and code using it must take the size from the
  // widget. An image without pixel buffers comes here even when its size would do.
  if (image->Width < (int64_t)w->Width || image->Height < (int64_t)w->Height ||
      image->PixelBuffers_Count == 0) {
    if (image->PixelBuffers_Count == 0)
      YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, 3, 0, nullptr);
    YpImage_Resize(image, std::max<int64_t>(image->Width, w->Width),
                   std::max<int64_t>(image->Height, w->Height), 1);
  }
}

// The table is indexed by the policy's value, so its order must follow the constants. Outside 0 to
// 4 the result is null, which a caller has to check before printing it.
const char *XyRedrawPolicy_ToString(int policy)
{
  static const char *const names[] = {"NONE", "ALL", "CACHE_BEFORE_DRAW", "CACHE_ALL",
                                      "CACHE_DIRECT"};
  return policy >= 0 && policy <= 4 ? names[policy] : nullptr;
}

// Rendering and showing are separate steps here: `force` or a waiting child renders the pixmap
// again, while a mere redraw flag copies the one that exists. The flags are cleared at the end, or
// in the branch for direct drawing; the other early returns do not clear them here.
void _XyCore_Redraw(XyWidget *w, void *, XyImageProc draw, int force)
{
  if (!w || !XyIsWidget(w))
    return;
  int policy = w->RedrawPolicy;
  if (policy == XyRedrawNONE) {
    if (_XyX_RedrawVerbosity) {
      printf("%s() %s:%d  [%s]  RedrawPolicy = %d no redraw\n", "_XyCore_Redraw", "Core",
             __LINE__, _Name(w), policy);
      fflush(stdout);
    }
    return;
  }
  if (!(w->WindowType & XYWINDOW_DRAWN))
    return;
  XyXWindowRecord *record = w->WindowRecord;
  unsigned long window = record ? record->Window : 0;
  void *gc = record ? record->GC : nullptr;
  // Such a window shows nothing but its background pixel, so a changed colour is handed to the
  // window and the draw procedure is not called. A background image rules this path out, as one
  // pixel value cannot express it.
  if (window && record->Flags & XYXWINDOW_CLEAR && !w->BackgroundImage) {
    if (w->UpdateFlags & XYUPDATE_BACKGROUND)
      _XyX_SetBackgroundPixel(w, Xy_InheritBackgroundColor(w), 1);
    return;
  }
  if (policy == XyRedrawALL) {
    // A null image tells the draw procedure that there is no cache to draw into.
    if (draw)
      draw(w, nullptr);
    w->UpdateFlags &= (uint16_t)~(XYUPDATE_REDRAW | XYUPDATE_RESIZE);
    return;
  }
  if (policy > XyRedrawCACHE_DIRECT) {
    printf("%s() %s:%d  [%s]  ??? %d\n", "_XyCore_Redraw", "Composite", __LINE__, _Name(w),
           policy);
    fflush(stdout);
    return;
  }
  // There is nothing to cache below one pixel. Returning here leaves the redraw flag set for the
  // time when the widget has a size.
  if (w->Width < 1 || w->Height < 1)
    return;
  // Has to come before the GL step, which hands CachedImage to the draw procedure; with a GL
  // record _WantsImage is true under every policy.
  if (_WantsImage(w))
    _XyEnsureCachedImage(w);
  if (w->GLRecord)
    _GLRedraw(w, draw);
  if (record && gc) {
    // A pixmap that does not exist yet has to be rendered whatever `force` and the flags say.
    if (!record->Pixmap) {
      if (_XyX_CreateCachePixmap(w)) {
        _Trace(w, __LINE__, "new pixmap");
        _XyX_Redraw(w, draw);
        _XyX_ShowCachePixmap(w, _Persistent(policy));
      }
    } else if (force || _ChildRedrawPending(w)) {
      _Trace(w, __LINE__, "render");
      _XyX_Redraw(w, draw);
      _XyX_ShowCachePixmap(w, 1);
    } else if (w->UpdateFlags & XYUPDATE_REDRAW) {
      // The pixels are still current, so the draw procedure is spared and only the copy is made.
      _Trace(w, __LINE__, "copy");
      _XyX_ShowCachePixmap(w, 0);
    }
  }
  // Under CACHE_BEFORE_DRAW the pixmap served this one redraw, so it may go only after it has been
  // shown.
  if (!_Persistent(policy) && record)
    _XyX_FreeCachePixmap(w);
  // CACHE_ALL keeps both image and pixmap; CACHE_DIRECT keeps the pixmap but gives up the image
  // here.
  if (policy != XyRedrawCACHE_ALL)
    _ReleaseCachedImage(w);
  w->UpdateFlags &= (uint16_t)~(XYUPDATE_REDRAW | XYUPDATE_BACKGROUND | XYUPDATE_RESIZE);
}

void XyP_RealizeWithDraw(XyWidget *w, XyWindowAttributes *attributes, XyImageProc draw)
{
  if (!w || !XyIsWidget(w))
    return;
  // The X server refuses to create a window with a zero width or height, so both are raised to 1
  // before anything is sized by them.
  if (w->Width == 0)
    w->Width = 1;
  if (w->Height == 0)
    w->Height = 1;
  if (!w->WindowType)
    return;
  XyXWindowRecord *record = w->WindowRecord;
  XyWindowAttributes none = {};
  // The caller's attributes are changed in place when given; otherwise a local set takes the
  // background and colormap entries.
  XyWindowAttributes *a = attributes ? attributes : &none;
  if (w->WindowType & XYWINDOW_DRAWN) {
    int policy = w->RedrawPolicy;
    // The widget's own window is created only further down, so the GC is made on the window found
    // through XyX_DrawableWindowAndPosition. It has to exist before the cache can be rendered.
    if (record && !record->GC) {
      int32_t px, py;
      unsigned long parent = XyX_DrawableWindowAndPosition(w, &px, &py);
      record->GC = _XyX_CreateGCOn(w, parent);
    }
    if (_Persistent(policy)) {
      if (w->GLRecord)
        _GLRedraw(w, draw);
      if (record && !record->Pixmap) {
        if (_XyX_CreateCachePixmap(w)) {
          if (_WantsImage(w))
            _XyEnsureCachedImage(w);
          if (draw)
            _XyX_Redraw(w, draw);
        }
      }
      // With the finished pixmap as its background, the server can paint the window on the first
      // exposure without a call to the draw procedure.
      if (record && record->Pixmap) {
        _XyX_AttributesBackground(a, XYBACKGROUND_PIXMAP, record->Pixmap);
      }
      w->UpdateFlags &= (uint16_t)~XYUPDATE_REDRAW;
    } else if (policy == XyRedrawALL || policy == XyRedrawCACHE_BEFORE_DRAW) {
      // These policies have nothing drawn ahead. A window flagged for clearing gets its colour as
      // background; the others get none, so the server paints nothing there before the widget
      // draws.
      if (record && record->Flags & XYXWINDOW_CLEAR) {
        _XyX_AttributesBackground(
            a, XYBACKGROUND_PIXEL, YcX_RGBAiToXColor(_XyVisualOf(w), Xy_InheritBackgroundColor(w)));
      } else {
        _XyX_AttributesBackground(a, XYBACKGROUND_NONE, 0);
      }
    }
    if (record)
      _XyX_SetColormap(w, _XyVisualOf(w), a);
  } else if (!record) {
    return;
  }
  // The attributes must be complete by now, as they go out with the request that creates the
  // window. Shape and stacking follow because they need an existing window.
  XyX_CreateWindow(w, a->Mask, a->Attributes);
  if (record && record->ShapeMask)
    _XyX_ApplyShapeMask(w, record->ShapeMask);
  if (w->StackingPriority > 0)
    _XyX_RaiseWindow(w);
}

void _Xy_CoreResize(XyWidget *w)
{
  if (!w || !XyIsWidget(w))
    return;
  // An image kept under CACHE_ALL only grows: 400 x 300 stays as it is for a widget of 350 x 200.
  // Under the other policies it is dropped.
  if (w->RedrawPolicy != XyRedrawCACHE_ALL)
    _ReleaseCachedImage(w);
  else if (YpImage *image = w->CachedImage;
           image && (image->Width < (int64_t)w->Width || image->Height < (int64_t)w->Height))
    YpImage_Resize(image, std::max<int64_t>(image->Width, w->Width),
                   std::max<int64_t>(image->Height, w->Height), 1);
  XyXWindowRecord *record = w->WindowRecord;
  if (!record)
    return;
  // The pixmap, unlike the image, must match the widget exactly in both directions. Otherwise it
  // is freed, and the next redraw can make one of the new size.
  bool keep = _Persistent(w->RedrawPolicy) && record->Pixmap &&
              record->PixmapWidth == (int32_t)w->Width && record->PixmapHeight == (int32_t)w->Height;
  if (!keep)
    _XyX_FreeCachePixmap(w);
}

// Works out the background and stores in `out` the blend mode that goes with it. An own colour
// comes first, then the background image, then a cleared image for GL shells and blend layers, and
// last the inherited colour. With a null `image` nothing is painted, but the mode is still found.
// The return value is 0 on every path.
int _XyCore_DrawBackgroundAndGetBlendMode(XyWidget *w, int32_t inset, uint8_t rounded,
                                          YpImage *image, uint16_t *out)
{
  *out = 0;
  uint16_t blend = w->BlendFunction;
  // Maps the widget's blend function to the one for contents with alpha: 2 gives 6, 1 gives 5, and
  // anything else gives 0.
  auto translucent = [blend]() -> uint16_t { return blend == 2 ? 6 : blend == 1 ? 5 : 0; };
  const YcRGBAiColor *color = w->BackgroundColor.Set ? XyColor_GetRGBAiPtr(&w->BackgroundColor)
                                                     : nullptr;
  YpImage *background = color ? nullptr : w->BackgroundImage;
  YcRGBAiColor *parentColor = Xy_InheritBackgroundColor(w->Parent);
  if (background) {
    if (image)
      YpImage_Paste(background, image, image, 0, 0, 0, 0, w->Width, w->Height);
    // Decided by the pixel format and not by the pixels: an RGBA picture that is opaque throughout
    // still counts as translucent.
    bool alpha = false;
    for (int64_t i = 0; i < background->PixelBuffers_Count; i++) {
      int32_t type = background->PixelBuffers[i]->Format.PixelType;
      alpha |= type == YpPIXEL_RGBA || type == YpPIXEL_GRAYA || type == YpPIXEL_SPECTRALA;
    }
    *out = alpha ? translucent() : blend;
    return 0;
  }
  if (!color) {
    // Filling with the inherited colour would cover what lies beneath, so the image is cleared
    // here instead, to full transparency if the widget has a window record and to opaque black if
    // not.
    if (XyGL_IsInGLShell(w) || w->BlendLayersMax > 0) {
      if (image) {
        static const YcRGBAiColor clear = {0, 0, 0, 0}, black = {0, 0, 0, 65535};
        YpImage_Clear(image, image, w->WindowRecord ? &clear : &black, 15);
      }
      *out = translucent();
      return 0;
    }
    color = Xy_InheritBackgroundColor(w);
  }
  float rgba[4];
  Yc_RGBAiToRGBAf32(color, rgba);
  if (image) {
    // The inset is taken off on both sides: width 100 with inset 3 starts at 3 and leaves 94.
    int64_t x = inset, y = inset, width = w->Width - 2 * inset, height = w->Height - 2 * inset;
    if (w->BackgroundGradient) {
      float bright[4], dark[4];
      Yc_GainRGBAf(rgba, bright, XyGradientBrightFactor);
      Yc_GainRGBAf(rgba, dark, XyGradientDarkFactor);
      YpImage_FillGradientRectangleRGBAf(image, 2, x, y, width, height, bright, dark);
    } else {
      float radius[4] = {(float)w->CornerTopLeftRadius, (float)w->CornerTopRightRadius,
                         (float)w->CornerBottomLeftRadius, (float)w->CornerBottomRightRadius};
      float inside[4] = {rgba[0], rgba[1], rgba[2], rounded ? 1.0f : rgba[3]};
      // The radii shrink with the inset so that the inner curve stays parallel to the widget's
      // edge: radius 8 with inset 3 gives 5, and radius 2 gives 0.
      if (rounded)
        for (float &r : radius)
          r = std::max(0.0f, r - (float)inset);
      float parent[4], corner[4];
      Yc_RGBAiToRGBAf32(parentColor, parent);
      const float *outside = Xy_GetBackgroundColor(parent, corner, blend);
      YpImage_FillRectangleRoundedRGBAf(image, x, y, width, height, 7, radius[0], radius[1],
                                        radius[2], radius[3], inside, outside, blend, !rounded);
    }
  }
  // This tests the colour's own alpha; the alpha of 1 used for rounded fills does not enter here.
  if (rgba[3] < 1.0f) {
    *out = translucent();
    if (!*out) {
      printf("%s() %s:%d  %sIMPLEMENT ME%s  %d\n", "_XyCore_DrawBackgroundAndGetBlendMode", "Core",
             __LINE__, YCodeYellow, YCodeNormal, blend);
      fflush(stdout);
    }
  } else {
    *out = blend;
  }
  return 0;
}

// Leaves a null array and zero counts behind, so a second call does nothing and the array can be
// built anew.
void XyWidget_CacheImageVariante_Free(XyWidget *w)
{
  for (int64_t i = 0; i < w->CachedImageVariants_Count; i++)
    if (YpImage *image = w->CachedImageVariants[i].Image) {
      w->CachedImageVariants[i].Image = nullptr;
      _Y_Delete(&image->Header);
    }
  free(w->CachedImageVariants);
  w->CachedImageVariants = nullptr;
  w->CachedImageVariants_Count = w->CachedImageVariants_CountAllocated = 0;
}

namespace {

// Gives the image a blurred copy of itself for the radius, once: a copy of
// its own size scaled with the radius as the blur factor.
void _BlurVariantMake(YpImage *image, int32_t radius)
{
  // Looking up the radius first keeps repeated collecting of layers from adding the same blurred
  // copy again.
  if (_XyBlurVariant(image, radius) || !Xy_ImageComponentCropAndBlurVariant_class)
    return;
  auto *variant = (XyCropAndBlurVariant *)YpImageComponent_Add(
      image, Xy_ImageComponentCropAndBlurVariant_class);
  if (!variant)
    return;
  variant->Image = YpImage_New(image->Width, image->Height, YpPIXEL_RGBA, 4, 3, 1);
  if (variant->Image)
    YpImage_Scale(image, variant->Image, image->Width, image->Height, 6, 0, radius, nullptr,
                  nullptr);
  variant->Radius = radius;
}

} // namespace

// The backgrounds that show under a widget's image: one layer for each
// ancestor with a picture or a colour, nearest first, up to the first
// shell.
int32_t Xy_CollectBackgroundLayers(XyWidget *w, XyBlendLayer *layers, int32_t capacity)
{
  if (capacity < 1 || !w)
    return 0;
  // ox and oy hold the widget's origin as seen from the ancestor in turn. A widget at 10,5 in a
  // parent at 20,30 gives 10,5 for the parent and 30,35 for the grandparent.
  int32_t r = w->BackgroundBlurRadius, ox = w->X, oy = w->Y, n = 0;
  for (XyWidget *a = w->Parent; a && n < capacity; a = a->Parent) {
    // The slot is filled before it is known to count. With neither picture nor colour n stays put
    // and the next ancestor overwrites it, so entries from the returned count onwards mean
    // nothing.
    XyBlendLayer &layer = layers[n];
    layer.X = ox, layer.Y = oy;
    // The cached image is preferred to the background image when the ancestor has one.
    layer.Image = a->CachedImage ? a->CachedImage : a->BackgroundImage;
    layer.Color = a->BackgroundColor.SharedPtr;
    if (!layer.Image && !layer.Color && a->BackgroundColor.Set)
      layer.Color = &a->BackgroundColor.Value;
    // A radius met while none is in force is only taken up, so it does not blur that ancestor's
    // own picture here but those further out.
    if (r < 1) {
      r += a->BackgroundBlurRadius;
    } else {
      if (layer.Image)
        _BlurVariantMake(layer.Image, r);
      // Two radii of at least 2 multiply, others add: 4 and 3 give 12, 4 and 1 give 5, 4 and 0
      // stay 4.
      r = r >= 2 && a->BackgroundBlurRadius >= 2 ? r * a->BackgroundBlurRadius
                                                 : r + a->BackgroundBlurRadius;
    }
    layer.VariantKey = r;
    if (layer.Color || layer.Image)
      n++;
    // The shell's own background is still collected; the walk ends after it.
    if (XyIsShell(a))
      break;
    ox += a->X, oy += a->Y;
  }
  return n;
}
