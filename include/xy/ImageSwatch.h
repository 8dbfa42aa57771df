/* The image swatch: a thumbnail of an image in a framed drawing widget,
   fitted into a maximum box with the image's aspect ratio, HDR pictures
   tone mapped to 8 bits, and pictures with alpha optionally composited
   over a background image. The swatch holds one reference to every image
   it keeps. */
#ifndef XY_IMAGESWATCH_H
#define XY_IMAGESWATCH_H

#include "ycore/Color.h"
#include "xy/Widget.h"
#include "yimage/Image.h"
#include "yimage/ToneMap.h"

Y_BEGIN_DECLS

/* The blend function that shows a source with alpha without compositing. */
enum { XYIMAGESWATCH_NO_COMPOSITING = 8 };

typedef struct XyImageSwatch {
  XyWidget *Frame;                 /* the frame around the thumbnail */
  XyWidget *DrawWidget;            /* the drawing widget showing the display image */
  YpImage *SourceImage;            /* the image shown, or null */
  YpImage *BackgroundImage;        /* behind a source with alpha, or null */
  YcRGBAiColor BackgroundColor;    /* the "BackgroundColor" option's copy */
  int64_t MaxWidth, MaxHeight;     /* the box the thumbnail fits */
  int64_t DisplayWidth, DisplayHeight;
  YpImage *WorkImage;              /* the scaled source while compositing */
  YpImage *DisplayImage;           /* the RGBA 8-bit picture shown when not the source */
  int32_t BlendFunction;           /* 1; XYIMAGESWATCH_NO_COMPOSITING turns compositing off */
  YpToneMapper ToneMapper;         /* for HDR sources given an exposure record */
} XyImageSwatch;

/* After the maximum size, (name, value) options ending in a null name, the
   names from XyResourceNames: "Image" (YpImage *), "BackgroundColor" and
   "BackgroundColorPtr" (YcRGBAiColor *), "BackgroundImage" (YpImage *),
   "Exposure" (YpExposure *), "ToneMapper" (YpToneMapper *),
   "ShadowThickness" and "BlendFunction" (int); any other name is passed
   over alone. Null when the record cannot be had; no widget is made then. */
XyImageSwatch *XyImageSwatch_New(const char *name, XyWidget *parent, int64_t maxWidth,
                                 int64_t maxHeight, ...);
/* The same options but "ShadowThickness" and "BlendFunction"; what is not
   given stays, except "Exposure" and "ToneMapper", which serve this call
   only; "Image" null removes the source. */
void XyImageSwatch_UpdateVa(XyImageSwatch *swatch, int64_t maxWidth, int64_t maxHeight, ...);
/* The picture to show for the source (null without one): the source
   itself when it is RGBA 8-bit of the display size and not composited,
   else the display image, rendered anew. */
YpImage *_XyImageSwatch_GetDisplayImage(XyImageSwatch *swatch, YpImage *source,
                                        YpExposure *exposure, YpToneMapper *toneMapper);
/* Releases the images and the tone mapper's contents; frees the record
   when freeRecord is set. The widgets go with their parent. */
void XyImageSwatch_Free(XyImageSwatch *swatch, int freeRecord);

Y_END_DECLS

#endif
