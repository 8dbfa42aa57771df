/* Text of widgets: compound strings (one byte stream of text with font
   tags, colours, line breaks, spacing, direction and alignment), their
   drawable form of measured segments, and the drawing of that form into
   images and X drawables. */
#ifndef XY_STRING_H
#define XY_STRING_H

#include <stdarg.h>

#include "ycore/Defs.h"
#include "yimage/Image.h"
#include "xy/Display.h"
#include "xy/Font.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Segment tags of a compound string; the builders' item codes equal them. */
enum {
  XYSTRING_END = 0,
  XYSTRING_FONT = 1,
  XYSTRING_TEXT = 2,
  XYSTRING_FORMATTED = 3,
  XYSTRING_DIRECTION = 4,
  XYSTRING_SEPARATOR = 5,
  XYSTRING_LINESPACING_PIXELS = 6,
  XYSTRING_LOCALE_TEXT = 7,
  XYSTRING_NOTHING = 8,
  XYSTRING_COLOR_NAME = 9,
  XYSTRING_COLOR_INDEX8 = 10,
  XYSTRING_COLOR_INDEX16 = 11,
  XYSTRING_COLOR_INDEX32 = 12,
  XYSTRING_RGB = 13,
  XYSTRING_RGBA = 14,
  XYSTRING_ALIGN = 15,
  XYSTRING_BYTE16 = 16
};

/* Compound strings. */
XyString *XyString_NewVa(int split, ...);
XyString *XyString_NewV(int split, va_list items);
XyString *XyString_New(const char *text, const char *fontTag);
XyString *XyString_SimpleNew(const char *text);
XyString *XyString_AppendVa(XyString *string, int freeOld, int split, ...);
XyString *XyString_Concat(const XyString *first, const XyString *second);
XyString *XyString_Copy(const XyString *string);
void XyString_Free(XyString *string);
int64_t XyString_Length(const XyString *string);
int XyString_Equal(const XyString *first, const XyString *second);
int XyString_GetLtoR(const XyString *string, const char *fontTag, char **text);
int64_t _XyString_NumberOfSegments(const XyString *string);
int XyString_Dump(const XyString *string, int showBytes);

/* Drawable strings. */
typedef struct XyStringBinarySize {
  int32_t X, Y;
} XyStringBinarySize;

struct XyStringBinarySegment {
  YpImage *Image;              /* counted */
  XyFontSize *Font;            /* counted; null: neither measured nor drawn */
  const char *FontTag;         /* not owned */
  YcRGBAiColor Color;
  char *Text;                  /* owned, or XyTab */
  int32_t *WText;              /* owned, zero-terminated */
  int32_t *CharPositions;      /* owned; x of each character, filled when measured */
  XyStringBinarySize Size;
  int32_t AdvanceX;
  int16_t LeftBearing;
  int16_t SecondBearing;
  float Ascent;
  float Descent;
  uint16_t Flags;
  uint16_t LineSpacing;
  unsigned long Pixel;
};

/* Flag bits of a segment. */
enum {
  XYSEG_DIRECTION_SHIFT = 2, XYSEG_DIRECTION_MASK = 0x3 << 2,
  XYSEG_ALIGN_SHIFT = 4, XYSEG_ALIGN_MASK = 0x7 << 4,
  XYSEG_BREAK_SHIFT = 7, XYSEG_BREAK_MASK = 0x3 << 7,
  XYSEG_COLOR = 1 << 9,
  XYSEG_ADVANCE_SHIFT = 10, XYSEG_ADVANCE_MASK = 0x3 << 10
};

/* Alignment values. */
enum { XYALIGN_NONE = 0, XYALIGN_LEFT = 1, XYALIGN_RIGHT = 2, XYALIGN_CENTER = 3 };

/* The text every tab segment points to; never freed. */
extern char XyTab[];
extern int32_t XyString_Verbosity;

typedef struct XyStringTabs {
  int32_t Size;
  uint8_t Unit;                /* 1 pixels, 6 characters */
} XyStringTabs;

typedef struct XyStringMetrics {
  int32_t Width;
  int32_t Height;
  float Descent;
  float CapGap;                /* largest ascent minus cap height of the first line */
} XyStringMetrics;

/* Conversions. */
int64_t XyString_ConvertToBinary(XyDisplay *display, int textMode, XyFontList *fontList,
                                 const YcRGBAiColor *defaultColor, const XyString *string,
                                 XyStringBinary *binary);
int64_t XyString_8ConvertToBinary(XyFontList *fontList, const char *text, XyStringBinary *binary);
int64_t XyString_8ConvertToBinaryNoAlloc(XyFontList *fontList, const char *text,
                                         XyStringBinarySegment *segments, int64_t capacity);
int64_t XyString_WConvertToBinary(XyFontList *fontList, const int32_t *text,
                                  XyStringBinary *binary);
int64_t XyString_8NumOfSegments(const char *text);
void XyStringBinarySegment_SetFont(XyStringBinarySegment *segment, XyFontListEntry *entry);
void XyStringBinarySegment_SetUTF8(XyStringBinarySegment *segment, XyDisplay *display,
                                   XyFontSize *size, const YcRGBAiColor *color, const char *utf8);
int XyStringBinary_NewVa(int split, XyStringBinary *binary, ...);

/* Operations on drawable strings. */
void XyString_BinaryFree(XyStringBinary *binary);
int XyString_BinaryCopy(const XyStringBinary *source, XyStringBinary *destination);
void XyString_BinaryDump(const XyStringBinary *binary);
int64_t XyString_BinaryLength(const XyStringBinary *binary);
char *XyString_BinaryGetString8(const XyStringBinary *binary, int64_t *length);
char *XyString_BinaryGetStringUTF8(const XyStringBinary *binary, int64_t *length);
char *XyString_BinaryGetSubString8(const XyStringBinary *binary, int64_t first, int64_t end);
XyStringBinarySegment *XyString_BinaryInsertSegment(XyStringBinary *binary, int64_t index);
XyStringBinarySegment *XyString_BinaryInsertSegments(XyStringBinary *binary, int64_t number,
                                                     int64_t index);
void XyString_BinaryUpdateFonts(XyStringBinary *binary, XyFontList *fontList);
void XyString_BinaryUpdateColors(XyDisplay *display, const YcRGBAiColor *defaultColor,
                                 XyStringBinary *binary);
int XyString_BinaryEqual(const XyStringBinary *first, const XyStringBinary *second);

/* Measuring. */
void XyString_BinaryExtent(XyStringBinary *binary, const XyStringTabs *tabs, int remeasure,
                           XyStringMetrics *metrics);
void XyString_BinaryExtentExt(XyStringBinarySegment *segments, int64_t count,
                              const XyStringTabs *tabs, int remeasure, XyStringMetrics *metrics);
void XyString_Extents(int textMode, XyFontList *fontList, const XyString *string, int32_t *width,
                      int32_t *height);
int XyString_WGetExtents(XyFontSize *size, const int32_t *text, int32_t *positions, int64_t first,
                         int64_t count, int16_t *leftBearing, int16_t *cleared, int32_t *width,
                         int32_t *height, int32_t *advance, void *ignored, float *ascent,
                         float *descent, XyStringMetrics *metrics);
void _XyStringMetrics_ToSizeAndOffset(const XyStringMetrics *metrics, int32_t size[2],
                                      int32_t *offset);
int32_t XyString_WCharPosToPixelX(XyFontSize *size, const int32_t *text, int64_t index);
int64_t XyString_WGetClosestCharToPositionX(XyFontSize *size, const int32_t *text, int64_t count,
                                            int32_t x, int64_t *index);
int32_t XyStringBinary_CharPosToPixelX(const XyStringBinary *binary, void *ignored,
                                       int64_t index);
int64_t XyStringBinary_PixelXToCharPos(const XyStringBinary *binary, int32_t x);

/* Drawing. The X target belongs to the caller that draws to X. */
typedef struct XyStringXTarget {
  unsigned long Drawable;
  unsigned long AAPixmap;      /* anti-aliasing pixmap, made by the drawing */
  int32_t AAPixmapWidth, AAPixmapHeight;
  void *GC;                    /* graphics context of the drawable */
  void *AAPixmapGC;            /* graphics context of the pixmap, made by the drawing */
  void *XImage;                /* X image of the pixmap */
  int32_t XImageWidth, XImageHeight;
  XyVisual *Visual;
  unsigned long BackgroundPixel, ForegroundPixel;
} XyStringXTarget;

typedef struct XyStringDrawContext {
  YcRGBAiColor BackgroundColor;
  YcRGBAiColor TextColor;
  YpImage GlyphImage;          /* its one grey buffer points at each glyph in turn */
  uint8_t *GlyphPixels;
  YpImage WorkImage;
  int32_t Margin;
  int64_t Clip[4];
  XyStringXTarget *XTarget;
} XyStringDrawContext;

void XyStringDrawContext_Init(XyStringDrawContext *context);
void XyStringDrawContext_FreeContents(XyDisplay *display, XyStringDrawContext *context);
void XyString_BinaryDraw(XyStringDrawContext *context, XyDisplay *display, YpImage *target,
                         int blendMode, float blendValue, int64_t rightLimit, float shadowSoftness,
                         int64_t bottomLimit, const YcRGBAiColor *background,
                         const YcRGBAiColor *textColor, int useStringColors, int64_t x, int64_t y,
                         int64_t boxWidth, XyStringBinary *binary, const XyStringTabs *tabs,
                         int defaultAlignment);
void _XyString_DrawSegmentsInLine(XyStringDrawContext *context, XyDisplay *display,
                                  YpImage *target, int blendMode, float blendValue,
                                  int64_t rightLimit, float shadowSoftness, int32_t baseline,
                                  XyStringBinary *binary, int64_t first, int64_t count,
                                  int defaultAlignment, int lineAlignment, int64_t x, int64_t y,
                                  int64_t lineWidth, int64_t ignored, int64_t boxWidth,
                                  int useStringColors, int xFlag1, int xFlag2);
void Xy_DrawString(XyStringDrawContext *context, XyDisplay *display, const char *text,
                   const int32_t *wtext, int64_t first, int64_t count, float shadowSoftness,
                   float baseline, int32_t width, int32_t height, XyFontSize *size,
                   YpImage *target, int blendMode, float blendValue, int64_t x, int64_t y,
                   int32_t *advance);
void XyString_BinaryLinesDraw(XyStringDrawContext *context, XyDisplay *display, YpImage *target,
                              int64_t rightLimit, int64_t bottomLimit,
                              const YcRGBAiColor *background, const YcRGBAiColor *textColor,
                              int useStringColors, int64_t x, int64_t y, int64_t boxWidth,
                              int64_t ignored1, int64_t ignored2, XyStringBinary *binary,
                              const XyStringTabs *tabs, int defaultAlignment);

Y_END_DECLS

#endif
