/* The label: a compound string, an image, or both, inside the primitive
   frame. The label part (string and image measured, placed and drawn) is
   shared: the push, toggle and cascade buttons place it right after their
   primitive part, the scale keeps one for its title and the list one
   contents record per item. */
#ifndef XY_LABEL_H
#define XY_LABEL_H

#include "xy/Color.h"
#include "xy/Display.h"
#include "xy/String.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* What a label shows and how string and image are arranged. */
enum {
  XYLABEL_STRING = 0,
  XYLABEL_IMAGE = 1,
  XYLABEL_NOTHING = 2,
  XYLABEL_STRING_IMAGE = 3,    /* string left, image right */
  XYLABEL_IMAGE_STRING = 4,    /* image left, string right */
  XYLABEL_STRING_OVER_IMAGE = 5,
  XYLABEL_IMAGE_OVER_STRING = 6
};

/* Update bit: a layout is still pending. */
enum { XYLABEL_LAYOUT_PENDING = 0x08 };

/* Alignment of the content box: 0 left or top, 1 right or bottom, 2 centre. */
enum { XYLABEL_ALIGN_BEGINNING = 0, XYLABEL_ALIGN_END = 1, XYLABEL_ALIGN_CENTER = 2 };

/* The options every measuring and drawing call of the string layer gets. */
typedef struct XyLabelStringOptions {
  int64_t First;               /* 0 */
  void *Pointer;               /* null */
  XyStringTabs Tabs;           /* TabSize, TabUnit */
} XyLabelStringOptions;

/* What a label shows: its string and image, measured and placed. */
typedef struct XyLabelContents {
  XyString *LabelString;       /* after conversion: the drawable string's data */
  XyColor Foreground;
  YpImage *LabelImage;         /* counted */
  int64_t ImageChangeStamp;    /* -1 without image */
  YpImage *LabelInsensitiveImage; /* counted */
  int32_t ImageBlendMode;
  uint8_t ImageResizePolicy;
  int32_t *ImageSizeXPtr, *ImageSizeYPtr;
  int32_t ContentWidth, ContentHeight;
  int32_t StringOffset;
  int32_t StringWidth, StringHeight;
  int32_t StringX, StringY;
  int32_t ImageX, ImageY;
  int32_t ImageWidth, ImageHeight;
  XyStringBinary String;
  uint32_t SpacingX, SpacingY;
  XyString *AcceleratorText;   /* emptied once converted */
  int32_t AcceleratorWidth, AcceleratorHeight, AcceleratorX;
  XyStringBinary AcceleratorString;
  int32_t LabelShadowOffset, LabelShadowBlur;
  uint8_t LabelType, StringAntiAliasing;
  XyLabelStringOptions StringOptions;
} XyLabelContents;

/* The label part: placed right after the primitive part. */
typedef struct XyLabelPart {
  char *Accelerator;
  int32_t ContentX, ContentY;
  int32_t ShadowType;
  uint8_t LabelAlignmentX, LabelAlignmentY;
  char Mnemonic;
  XyFontList *FontList;        /* never freed by the part */
  int64_t FontChangeSeen;     /* the font list's change count when last resolved */
  XyLabelContents Contents;
  void *GC;
  unsigned long GradientPixmap;
  int32_t GradientPixmapWidth, GradientPixmapHeight;
  uint8_t GradientValid;
} XyLabelPart;

typedef struct XyLabelWidget {
  XyWidget Core;
  XyPrimitivePart Primitive;
  XyLabelPart Label;
} XyLabelWidget;

extern XyWidgetClassRec *XyLabelWidget_class;

/* The graphics interface _XyLabel_Draw draws through: "API_X11" with the
   drawable and two graphics contexts, or "API_OpenGL". */
typedef struct XyLabelAPIContext {
  const char *API;
  unsigned long Drawable;
  void *WindowGC;
  void *LabelGC;
} XyLabelAPIContext;

/* The image box of an image (width, height) from the wanted width and
   height the pointers hold (unset or 0: follows the other or the image). */
void _Xy_ImageGetScaledSize(int64_t width, int64_t height, const int32_t *xPtr,
                            const int32_t *yPtr, int32_t size[2]);

/* Measures the drawable string into the string size and offset (all 0
   without segments); true when one of them changed. */
bool _XyLabel_MeasureString(XyLabelContents *contents);
/* The image as the contents draw it: at the image box (ImageResizePolicy
   set) or at the size the size pointers give now; a size other than the
   image's own takes the cached scaled copy. Null when no copy can be had. */
YpImage *_XyLabel_DrawnImage(const XyLabelContents *contents, YpImage *image, int32_t box[2]);
void _XyLabel_Initialize(XyWidget *widget, XyLabelPart *part, YcRGBAiColor *foreground,
                         XyArg *args, uint32_t argCount);
void _XyLabel_LayoutStringAndImage(XyLabelContents *contents);
uint16_t _XyLabel_ValueChanged(XyDisplay *display, XyLabelContents *old, XyLabelContents *now,
                               XyFontList *fontList);
uint16_t _XyLabel_CheckFontChange(XyLabelPart *old, XyLabelPart *now);
uint16_t _XyLabel_SetString(XyDisplay *display, XyLabelContents *contents, XyString *string,
                            XyFontList *fontList);
void _XyLabel_Draw(XyLabelContents *contents, YpImage *target, int blendMode, int drawKind,
                   XyDisplay *display, int32_t width, int32_t height, int32_t x, int32_t y,
                   YpImage *image, const YcRGBAiColor *background, const YcRGBAiColor *etching,
                   const YcRGBAiColor *text, int sensitive, int antiAlias,
                   const XyLabelAPIContext *api);
void _XyLabel_Default(XyLabelContents *contents);
void _XyLabel_FreeContents(XyLabelContents *contents);
void XyP_LabelRealize(XyWidget *widget, XyWindowAttributes *attributes,
                      YpImage *(*draw)(XyWidget *widget, YpImage *image));

/* 0 when the text changed, -71 when it equals the shown one. */
int XyLabel_SetString(XyWidget *label, XyString *string, int unused);
/* The label's content width (the text indent of label columns). */
int32_t _XyLabel_GetContentWidth(XyWidget *label);

/* Whether the widget is an item of a menu pane. */
int _XyIsInMenuPane(XyWidget *widget);

Y_END_DECLS

#endif
