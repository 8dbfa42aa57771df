/* Drawing on X11: colours as X pixels, bevels and gradients, the shared
   graphics contexts, images moved into pixmaps and drawables, and the
   redraw of widgets from their cached images. */
#ifndef XY_DRAW_H
#define XY_DRAW_H

#include "ycore/Color.h"
#include "ycore/Defs.h"
#include "yimage/Convert.h"
#include "yimage/ImageComponent.h"
#include "xy/Color.h"
#include "xy/Display.h"
#include "xy/Widget.h"

/* Turns toolkit colours and images into X pixels, pixmaps and drawing calls, and declares the
   widget redraws that use them. Colour calls come in two families: one takes an XyVisual, which
   carries its own display and colormap, the other a bare connection and colormap. Widget redraws
   take a callback that works either on an image or directly on a drawable. Graphics contexts are
   shared through reference-counted entries, so each XyX_GCNew is paired with an XyX_GCFree. */
Y_BEGIN_DECLS


/* Colours on a visual, computed on the client. */
uint64_t YcX_RGBAfToXColor(XyVisual *visual, const float *rgbaf);
/* The reverse of the channel-table lookup: with masks 0xFF0000, 0xFF00 and 0xFF, pixel 0xFF8000
   splits into 255, 128 and 0. */
void YcX_XColorToRGB8(XyVisual *visual, uint64_t pixel, uint8_t *out);
/* Colours allocated on the server: the pixel, or 0 when refused. */
unsigned long YcX_GetRGBColor(struct _XDisplay *display, unsigned long colormap, uint8_t r,
                              uint8_t g, uint8_t b);
unsigned long YcX_GetRGB8Color(struct _XDisplay *display, unsigned long colormap,
                               const uint8_t *rgb8);
unsigned long YcX_GetRGBAp8Color(struct _XDisplay *display, unsigned long colormap,
                                 uint32_t packed);
unsigned long YcX_GetRGBAiColor(struct _XDisplay *display, unsigned long colormap,
                                const YcRGBAiColor *rgbai);
unsigned long YcX_GetRGBAiColorShade(struct _XDisplay *display, unsigned long colormap,
                                     const YcRGBAiColor *rgbai, float factor);
unsigned long YcX_GetRGBfColor(struct _XDisplay *display, unsigned long colormap,
                               const float *rgbf);
unsigned long YcX_GetRGBAfColor(struct _XDisplay *display, unsigned long colormap,
                                const float *rgbaf);
int YcX_StoreRGBAiColor(struct _XDisplay *display, unsigned long colormap, unsigned long pixel,
                        const YcRGBAiColor *rgbai);
/* Starts from a pixel rather than a colour. A pixel has a meaning only within its colormap, so
   pass the colormap the pixel came from. */
unsigned long YcX_ColorShade(struct _XDisplay *display, unsigned long colormap,
                             unsigned long pixel, float factor);
uint32_t YcX_ColorToRGB8(struct _XDisplay *display, unsigned long colormap, unsigned long pixel);

unsigned long XyX_GetNamedColor(XyVisual *visual, const char *name);
unsigned long XyX_GetRGBColor(XyVisual *visual, uint8_t r, uint8_t g, uint8_t b);
unsigned long XyColor_GetXColor(XyVisual *visual, XyColor *holder);

/* Gradient directions. */
enum { XYGRADIENT_X = 1, XYGRADIENT_Y = 2 };
void XyX_FillGradientRectangle(XyVisual *visual, unsigned long drawable, void *gc, int direction,
                               int32_t x, int32_t y, int32_t width, int32_t height,
                               const float *start, const float *end);
/* Bevel types (low 9 bits) and flags. */
enum {
  /* The low four bits, 0x0F. */
  XYSHADOW_RAISED = 15,
  /* The next four bits, 0xF0, sharing none with the raised type. */
  XYSHADOW_SUNKEN = 240,
  /* Both groups together: 15 | 240 = 255. A test for a raised or sunken bevel must therefore
     compare the whole value, as a single-bit test matches etched too. */
  XYSHADOW_ETCHED = 255,
  /* Bit 8, outside a byte: cut to 8 bits, 256 becomes 0. This is why the type parameter of
     XyX_DrawShadows is 16 bits wide. */
  XYSHADOW_SUNKEN_FIELD = 256
};
/* Separate bits passed in the flags argument, not in the bevel type. */
enum { XYSHADOW_GRADIENT_H = 0x01, XYSHADOW_GRADIENT_V = 0x02 };
void XyX_DrawShadows(XyVisual *visual, unsigned long drawable, void *gc, int32_t x, int32_t y,
                     int32_t width, int32_t height, int32_t borderWidth, int32_t extraWidth,
                     const float *borderColor, int32_t thickness, uint16_t type, uint8_t flags,
                     const YcRGBAiColor *firstColor, const YcRGBAiColor *secondColor);

/* Shared graphics contexts of a display. */
typedef struct XyGCEntry XyGCEntry;
/* One shared context, linked through Next. X accepts a context only on drawables of the same root
   and depth, so Screen and Depth are part of what a request has to match. */
struct XyGCEntry {
  uint8_t Screen;
  uint8_t Depth;
  uint8_t Dash;
  /* Counts the holders of GC; the context must outlive all but the last release. */
  uint32_t RefCount;
  uint64_t DynamicMask;
  uint64_t IgnoredMask;
  XyGCEntry *Next;
  unsigned long ClipMask;
  void *GC;
};
/* The result may be shared with other widgets, so a holder may change only the fields named in
   dynamicMask and must set those before each use, since another holder may have altered them. */
void *XyX_GCNew(XyWidget *widget, int32_t depth, unsigned long valueMask, void *values,
                unsigned long dynamicMask, unsigned long ignoredMask);
/* Give shared contexts back here, not with XFreeGC, which would destroy the context under its
   other holders. */
void XyX_GCFree(XyWidget *widget, void *gc);
void _XyX_GCsFree(XyDisplay *display);

/* Images to pixmaps and drawables. */
/* One background layer under a widget's image. */
typedef struct XyBlendLayer {
  YpImage *Image;
  int32_t X, Y;
  /* A pointer, not a copy: the colour, like Image, must stay valid for as long as the layer is in
     use. */
  YcRGBAiColor *Color;
  int32_t VariantKey;
} XyBlendLayer;
unsigned long YpImage_ToXPixmapVa(XyVisual *visual, YpImage *image, ...);
unsigned long YpCImage_ToPixmapVa(XyVisual *visual, const YpCImage *image, ...);
int YpImage_PasteToXDrawable(YpImage *image, XyVisual *visual, void *gc, unsigned long drawable,
                             void *xImage, int64_t sourceX, int64_t sourceY, int64_t destinationX,
                             int64_t destinationY, int64_t width, int64_t height);
int YpImage_CompositeToXDrawable(YpImage *image, XyBlendLayer *layers, int32_t count,
                                 XyVisual *visual, int64_t sourceX, int64_t sourceY,
                                 int64_t destinationX, int64_t destinationY, int64_t width,
                                 int64_t height, int blendType, void *gc, unsigned long drawable);

/* The crop-and-blur variant of a background image. */
typedef struct XyCropAndBlurVariant {
  /* Must stay the first member: a YpImageComponent pointer, as the Init and Free procedures
     receive, can then be converted to the variant and back. */
  YpImageComponent Head;
  YpImage *Image;
  int64_t Reserved[4];
  int32_t Radius;
} XyCropAndBlurVariant;
extern YpImageComponentClass *Xy_ImageComponentCropAndBlurVariant_class;
void _ImageComponentCropAndBlurVariant_Init(YpImage *image, YpImageComponent *component);
int _ImageComponentCropAndBlurVariant_Free(YpImage *image, YpImageComponent *component);
/* The variant image of the component of that class whose key equals the
   given one (the last such), or null. */
YpImage *_XyBlurVariant(YpImage *image, int32_t key);

/* Redraw policies. */
enum {
  XyRedrawNONE = 0,
  XyRedrawALL = 1,
  XyRedrawCACHE_BEFORE_DRAW = 2,
  XyRedrawCACHE_ALL = 3,
  XyRedrawCACHE_DIRECT = 4
};
/* Works on an image and returns one, so the caller must go on with the returned pointer, which the
   type allows to differ from the argument. */
typedef YpImage *(*XyImageProc)(XyWidget *widget, YpImage *image);
typedef void (*XyDrawableProc)(XyWidget *widget, unsigned long drawable);
extern int32_t _XyX_RedrawVerbosity;
void _XyX_Redraw(XyWidget *widget, XyImageProc proc);
void _XyX_WidgetDrawFromImage(XyWidget *widget, YpImage *image);
void _XyX_CoreRedraw(XyWidget *widget, void *unused, XyDrawableProc proc);
void XyX_Redraw(XyWidget *widget);
/* The caller provides the array and states its size in capacity. The layers have the form
   YpImage_CompositeToXDrawable takes with a count. */
int32_t Xy_CollectBackgroundLayers(XyWidget *widget, XyBlendLayer *layers, int32_t capacity);

void _XyCore_Redraw(XyWidget *widget, void *event, XyImageProc draw, int force);
void XyP_RealizeWithDraw(XyWidget *widget, XyWindowAttributes *attributes, XyImageProc draw);
void _Xy_CoreResize(XyWidget *widget);
int _XyCore_DrawBackgroundAndGetBlendMode(XyWidget *widget, int32_t inset, uint8_t rounded,
                                          YpImage *image, uint16_t *blendMode);
void XyWidget_CacheImageVariante_Free(XyWidget *widget);
const char *XyRedrawPolicy_ToString(int policy);

/* The X side of redraws (toolkit/x11/Redraw.cpp). */
int _XyX_CreateCachePixmap(XyWidget *widget);
void _XyX_FreeCachePixmap(XyWidget *widget);
void _XyX_ShowCachePixmap(XyWidget *widget, uint8_t background);
/* The window background the attributes give: none (the pixel bit cleared),
   a pixmap or a pixel. */
enum { XYBACKGROUND_NONE = 0, XYBACKGROUND_PIXMAP = 1, XYBACKGROUND_PIXEL = 2 };
/* What value means depends on kind: a pixmap id or a pixel. In Xlib a background pixel overrides a
   background pixmap when both mask bits are set. */
void _XyX_AttributesBackground(XyWindowAttributes *attributes, int kind, unsigned long value);
/* X ties a context to the root and depth of the drawable it is created on, so pass a drawable that
   matches the ones to be drawn on. */
void *_XyX_CreateGCOn(XyWidget *widget, unsigned long drawable);
void _XyX_SetBackgroundPixel(XyWidget *widget, const YcRGBAiColor *color, uint8_t clear);

/* GL widgets. */
int XyGL_IsInGLShell(XyWidget *widget);

Y_END_DECLS

#endif
