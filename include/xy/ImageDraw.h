/* The toolkit's look painted into images: bevelled shadows with rounded
   corners, button faces and their pressed forms, grips and tinted arrows,
   bars assembled from three-part theme pieces, the theme's built-in
   pictures, XPM text as images, and cursors and read-back on X. */
#ifndef XY_IMAGEDRAW_H
#define XY_IMAGEDRAW_H

#include "ycore/Color.h"
#include "ycore/Defs.h"
#include "yimage/Convert.h"
#include "yimage/Draw.h"
#include "yimage/Image.h"
#include "xy/Display.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Face styles and orientations. */
enum { XYSTYLE_PLAIN = 1, XYSTYLE_GRADIENT = 2, XYSTYLE_METAL = 3, XYSTYLE_GLASS = 4 };
/* Zero is the value that names no direction, so a zeroed orientation reads as
   XYORIENTATION_CHOOSE. The styles start at 1, so a zeroed style matches none of them. */
enum { XYORIENTATION_CHOOSE = 0, XYORIENTATION_H = 1, XYORIENTATION_V = 2 };

/* A bar of any length assembled from three scaled theme pieces. */
typedef struct XyTile {
  int32_t WorkWidth, WorkHeight;
  /* One length per theme piece. The images below are four, with WorkImage placed between the
     middle and the end piece, so the two rows of fields do not run in parallel and can't be walked
     with one index. */
  int32_t StartLength, MiddleLength, EndLength;
  YpImage *StartImage, *MiddleImage, *WorkImage, *EndImage;
} XyTile;

/* The three colours are packed 32-bit words passed by value, unlike the colour records the button
   functions take by pointer. Light comes before dark here; XyImage_DrawGrip takes them the other
   way round. */
void XyImage_Draw1PixelShadows(YpImage *image, int32_t x, int32_t y, int32_t width,
                               int32_t height, int32_t frameWidth, uint32_t frameColor,
                               uint32_t lightColor, uint32_t darkColor);
/* Each corner radius is followed by its own band array, and the corners run top left, top right,
   bottom left, bottom right, not clockwise. All radii share one type and all band pointers
   another, so two swapped corners still compile. The frame colour is float components here, while
   XyImage_DrawButton takes a YcRGBAiColor. */
int XyImage_DrawShadows(YpImage *image, int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t frameCount, const float *frameColor, int16_t topLeftRadius,
                        YpCornerBand *topLeftBands, int16_t topRightRadius,
                        YpCornerBand *topRightBands, int16_t bottomLeftRadius,
                        YpCornerBand *bottomLeftBands, int16_t bottomRightRadius,
                        YpCornerBand *bottomRightBands, uint8_t cornerBands, int32_t thickness,
                        uint16_t mode, uint8_t gradientFlags, const YcRGBAiColor *normal,
                        const YcRGBAiColor *parent, uint16_t blendFunction, uint16_t cornerMode,
                        uint16_t cornerOption, uint16_t ringOption);
/* Same corner order as XyImage_DrawShadows, but with no frame count or frame colour, so a frame
   can't be requested through this call. */
void _ImageDrawShadows(YpImage *image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int16_t topLeftRadius, YpCornerBand *topLeftBands, int16_t topRightRadius,
                       YpCornerBand *topRightBands, int16_t bottomLeftRadius,
                       YpCornerBand *bottomLeftBands, int16_t bottomRightRadius,
                       YpCornerBand *bottomRightBands, int32_t thickness, uint16_t mode,
                       uint8_t gradientFlags, const YcRGBAiColor *normal,
                       const YcRGBAiColor *parent, uint16_t blendFunction, uint8_t glow);
/* The height follows gain and contrast instead of the width. Numbers convert silently in C, so a
   call passing 80, 24, 1.0f, 0.5f from the width on means width 80, gain 24, contrast 1 and height
   0. */
void XyImage_DrawButton(YpImage *image, int style, int orientation, int32_t x, int32_t y,
                        int32_t width, float gain, float contrast, int32_t height,
                        int32_t frameCount, const YcRGBAiColor *frameColor, int32_t thickness,
                        int16_t topLeftRadius, int16_t topRightRadius, int16_t bottomLeftRadius,
                        int16_t bottomRightRadius, const YcRGBAiColor *face,
                        const YcRGBAiColor *parent, uint8_t blend);
/* Here width and height are adjacent and there is no gain or contrast, so an argument list can't
   be carried over from XyImage_DrawButton. Face, normal and parent have the same type; only their
   order tells them apart. */
void XyImage_DrawButtonArmed(YpImage *image, int style, int orientation, int32_t x, int32_t y,
                             int32_t width, int32_t height, int32_t frameCount,
                             const YcRGBAiColor *frameColor, int32_t thickness,
                             int16_t topLeftRadius, int16_t topRightRadius,
                             int16_t bottomLeftRadius, int16_t bottomRightRadius,
                             const YcRGBAiColor *face, const YcRGBAiColor *normal,
                             const YcRGBAiColor *parent, uint16_t blendFunction,
                             uint16_t cornerMode, uint16_t option, uint8_t glow,
                             const char *diagnosticName);
/* The frame colour comes after the normal and parent colours and before its count, the reverse of
   XyImage_DrawButtonArmed, where the count comes first and both precede the radii. */
void _XyImage_DrawArmedButtonShadows(YpImage *image, int32_t x, int32_t y, int32_t width,
                                     int32_t height, int16_t topLeftRadius,
                                     int16_t topRightRadius, int16_t bottomLeftRadius,
                                     int16_t bottomRightRadius, const YcRGBAiColor *normal,
                                     const YcRGBAiColor *parent, const YcRGBAiColor *frameColor,
                                     int32_t frameCount, int32_t thickness,
                                     uint16_t blendFunction, uint16_t cornerMode,
                                     uint16_t option, uint8_t glow, const char *diagnosticName);
/* The height again comes after gain and contrast, as in XyImage_DrawButton, but the face is an
   array of float components, so a YcRGBAiColor has to be converted first. */
void XyImage_DrawHighlight(YpImage *image, int style, int orientation, int32_t x, int32_t y,
                           int32_t width, float gain, float contrast, int32_t height,
                           int32_t inset, const float *face, uint8_t blend);
void _DrawGlass(YpImage *image, int orientation, int32_t x, int32_t y, int32_t width,
                int32_t height, float weight, const float *face, float gain, float contrast);
/* The orientation follows the height, whereas _DrawGlass takes it before x. Both orders compile:
   image, 1, 10, 20, 80, 24, meant as horizontal at (10, 20) and 80 by 24, would be read here as x
   1, y 10, width 20, height 80, orientation 24. */
void _Image_DrawMetal(YpImage *image, int32_t x, int32_t y, int32_t width, int32_t height,
                      int orientation, const float *face, float gain, float contrast,
                      uint16_t blendMode);
void XyImage_DrawLeftRightVLines(YpImage *image, int32_t width, int32_t height, uint32_t left,
                                 uint32_t right);
/* Dark comes before light, and both have the same type, so a swap compiles and exchanges the two
   colours. */
void XyImage_DrawGrip(YpImage *image, int32_t x, int32_t y, int32_t width, int32_t height,
                      const YcRGBAiColor *dark, const YcRGBAiColor *light);
/* Directions: 0 left, 1 right, 2 up, 3 down. */
void XyImageDrawArrowRGBA8(YpImage *image, int32_t x, int32_t y, int32_t width, int32_t height,
                           int direction, uint32_t color);
/* An XyTile with automatic storage holds indeterminate pointers and sizes, so this has to come
   before any call that reads the record, Xy_TileFreeContents included. */
void Xy_TileInit(XyTile *tile);
void Xy_TileFreeContents(XyTile *tile);
/* Of the three tile functions this is the one with a result, so a caller can tell how it went
   before using the tile's images. */
int Xy_TileGrow(XyTile *tile, int32_t width, int32_t height);
/* The four converters share one signature and so fit one function pointer type. The colour travels
   as void *, which means the compiler can't check that the caller passes the type the converter
   reads. */
float _ConvertComponentR(int32_t channel, void *color, float value);
float _ConvertComponentG(int32_t channel, void *color, float value);
float _ConvertComponentB(int32_t channel, void *color, float value);
float _ConvertComponentA(int32_t channel, void *color, float value);

/* The theme's built-in images, made with the first display. */
enum { XYTHEME_IMAGES = 24 };
typedef struct XyTheme {
  YpImage *Images[XYTHEME_IMAGES];
} XyTheme;
/* One pointer for the whole process: displays share these pictures, so a change to one of them
   shows wherever it is used. */
extern XyTheme *_Xy_Theme;
XyTheme *_XyTheme_New(void);
void _XyTheme_Free(void);

/* Static pictures compiled into the program. */
extern const YpCImage Image_XyArrowRight, Image_XyDialogBox, Image_XyFilter, Image_XyStop,
    Image_XyStopActive, Image_XyFind, Image_XyFindActive, Image_XyReplace,
    Image_XyReplaceActive, Image_XyDelete, Image_XyPlus, Image_XyPlusActive, Image_XyMinus,
    Image_XyMinusActive, Image_XyProgressBarHLeft, Image_XyProgressBarHMiddle,
    Image_XyProgressBarHRight, Image_XyScrollbarGrooveHMiddle, Image_XyScrollbarGrooveVMiddle;

/* Length comes before thickness here and after it in Xy_BuildVImageFromTheme, so both read as
   width, then height. A bar 200 long and 16 thick is passed as 200, 16 here and as 16, 200 there. */
int Xy_BuildHImageFromTheme(XyTile *tile, YpImage *destination, int32_t length,
                            int32_t thickness, const YpCImage *start, const YpCImage *middle,
                            const YpCImage *end);
int Xy_BuildVImageFromTheme(XyTile *tile, YpImage *destination, int32_t thickness,
                            int32_t length, const YpCImage *start, const YpCImage *middle,
                            const YpCImage *end);
YpImage *_CImageScaleToImage(const YpCImage *picture, int32_t width, int32_t height);

/* XPM text as images. Colour tables end with a null name. */
typedef struct XyXPMColor {
  /* The null name marks the end, as no count is kept: a table of three colours needs four entries. */
  const char *Name;
  YcRGBAiColor Color;
} XyXPMColor;
/* Arguments after the lines are neither checked nor converted, so each must be passed in exactly
   the type that is read; a plain 0 is an int, not a null pointer. */
YpImage *Xy_XPMToImageVa(const char *const *lines, ...);

/* Drawables read back into images, XPM pixmaps and cursors on X. */
typedef struct XyCursor {
  YObject *Object;
  /* The connection is kept beside the cursor because an X cursor id has meaning only together with
     its display. The struct tag spares users of this header the Xlib include. */
  struct _XDisplay *XDisplay;
  unsigned long XCursor;
} XyCursor;
/* One entry of the "Colors" table of XyX_XPMToPixmapVa. */
typedef struct XyXPMPixel {
  const char *Name;
  /* These two pointers sit between name and pixel, so a positional initialiser must fill them too:
     name, { 0, 0 }, pixel address. */
  void *Reserved[2];
  /* Held by address, so a table can be written before the pixel value is known; the variable must
     be set and still exist when the table is read. */
  const uint32_t *Pixel;
} XyXPMPixel;
int XyX_DrawableToImage(XyVisual *visual, unsigned long drawable, unsigned long transparent,
                        YpImage *image);
/* Source position, destination position, then size: a 16 by 16 piece taken from (32, 0) and put at
   (4, 4) ends in 32, 0, 4, 4, 16, 16. */
int XyX_DrawablePasteToImage(XyVisual *visual, unsigned long drawable, unsigned long transparent,
                             YpImage *image, int32_t sourceX, int32_t sourceY,
                             int32_t destinationX, int32_t destinationY, int32_t width,
                             int32_t height);
int XyXDrawable_SaveToFile(XyVisual *visual, unsigned long drawable, const char *path);
/* The result is a bare X id, not a counted YpImage, so no reference keeps it alive or releases it. */
unsigned long XyX_XPMToPixmapVa(XyVisual *visual, const char *const *lines, ...);
/* The mask comes last, after the two colours, although it has the same type as the shape. */
int XyCursor_InitFromXPMs(XyDisplay *display, XyCursor *cursor, const char *const *shape,
                          const YcRGBAiColor *first, const YcRGBAiColor *second,
                          const char *const *mask);
int XyCursor_InitFromBuiltIn(XyDisplay *display, XyCursor *cursor, int kind);
void XyCursor_FreeContents(XyCursor *cursor);
int XyWidget_SetCursor(XyWidget *widget, XyCursor *cursor);
/* The screen's black and white pixels, kept from the first display. */
extern unsigned long XyX_Black, XyX_White;

Y_END_DECLS

#endif
