/* Drawing into images: points and one-pixel lines, rectangle outlines and
   fills, rounded rectangles, rounded-off corners and discs, corner bands,
   gradients and anti-aliased lines. Every function draws into a buffer the
   image already has (it never creates one), clips to the image and works on
   the calling thread. Pixels are addressed at each buffer's own bytes per
   row. */
#ifndef YIMAGE_DRAW_H
#define YIMAGE_DRAW_H

#include "ycore/Color.h"
#include "yimage/Image.h"

Y_BEGIN_DECLS

/* --- Points and lines ------------------------------------------------------
   Colour forms: packed RGBAp8 (R in bits 0-7 ... A in bits 24-31, stored as
   one little-endian word), RGBA8 bytes by address, RGBAi (0..65535), and
   floats (0..1) by value or by address. A horizontal line covers x to
   x + length - 1 of row y, a vertical one y to y + length - 1 of column x. */

typedef struct YpPoint2D {
  int64_t X, Y;
} YpPoint2D;

typedef struct YpColoredPoint2D {
  int64_t X, Y;
  int32_t R, G, B, A; /* 0..65535 */
} YpColoredPoint2D;

/* Alpha modes of the RGBAi point plotters: what the alpha byte becomes. */
enum {
  YpDRAW_ALPHA_SET = 2, /* the colour's alpha >> 8 */
  YpDRAW_ALPHA_OVER = 4 /* the colour's alpha composed over the pixel's */
};

/* What the SRC_plus_DSTxALPHA lines do with the alpha byte. */
enum {
  YpDRAW_ALPHASRC_COLOR = 1, /* becomes the colour's fourth component x 255.9 */
  YpDRAW_ALPHASRC_KEEP = 2   /* stays */
};

/* RGBA8 only. The packed form is the only drawing call that raises the
   buffer's change counter (by one per call, even for no points). */
void Yp_DrawPoints2DRGBAp8(YpImage *image, const YpPoint2D *points, int32_t count, uint32_t color);
void Yp_DrawPoints2DRGBAi(YpImage *image, const YpPoint2D *points, int32_t count,
                          const YcRGBAiColor *color, uint8_t alphaMode);
void Yp_DrawColoredPoints2DRGBAi(YpImage *image, const YpColoredPoint2D *points, int32_t count,
                                 uint8_t alphaMode);
void Yp_DrawPoints2DSetA8(YpImage *image, const YpPoint2D *points, int32_t count, int32_t alpha);

/* Stored lines: RGBA8 (else RGBX8), RGBf32, Grayf32, RGBAf32. */
void Yp_DrawHLineRGBAp8(YpImage *image, int64_t x, int64_t y, int64_t length, uint32_t color);
void Yp_DrawVLineRGBAp8(YpImage *image, int64_t x, int64_t y, int64_t length, uint32_t color);
void Yp_DrawHLineRGBf32(YpImage *image, int64_t x, int64_t y, int64_t length, YcRGBf32 color);
void Yp_DrawVLineRGBf32(YpImage *image, int64_t x, int64_t y, int64_t length, YcRGBf32 color);
void Yp_DrawHLineGrayf32(YpImage *image, int64_t x, int64_t y, int64_t length, float value);
void Yp_DrawVLineGrayf32(YpImage *image, int64_t x, int64_t y, int64_t length, float value);
void Yp_DrawHLineRGBAf(YpImage *image, int64_t x, int64_t y, int64_t length, YcRGBAf32 color);
void Yp_DrawVLineRGBAf(YpImage *image, int64_t x, int64_t y, int64_t length, YcRGBAf32 color);

/* 8-bit blend, (c a + d (255 - a)) >> 8, alpha (or X) set to 255; on
   RGBA8, RGBX8, else Grayu16, else Gray8. */
void Yp_DrawHLineBlendRGBA8(YpImage *image, int64_t x, int64_t y, int64_t length,
                            const uint8_t *color);
void Yp_DrawVLineBlendRGBA8(YpImage *image, int64_t x, int64_t y, int64_t length,
                            const uint8_t *color);

/* d x color[3] + color x 255.9 per 8-bit channel, capped at 255 (RGBA8, else
   RGBX8); alphaSrc is a YpDRAW_ALPHASRC_* value. */
void Yp_DrawHLineRGBAf32_SRC_plus_DSTxALPHA(YpImage *image, int64_t x, int64_t y, int64_t length,
                                            const float *color, uint16_t alphaSrc);
void Yp_DrawVLineRGBAf32_SRC_plus_DSTxALPHA(YpImage *image, int64_t x, int64_t y, int64_t length,
                                            const float *color, uint16_t alphaSrc);

/* Float blend of R, G, B by the colour's alpha on RGBAf32; alpha kept. */
void Yp_DrawHLineBlendRGBAf(YpImage *image, int64_t x, int64_t y, int64_t length,
                            const float *color);
void Yp_DrawVLineBlendRGBAf(YpImage *image, int64_t x, int64_t y, int64_t length,
                            const float *color);

/* --- Rectangles and fills --------------------------------------------------
   x, y is the top-left pixel, w and h the size. A frame's thickness is
   lowered to w >> 1 and h >> 1; a frame that would fill its rectangle is not
   drawn. */

void Yp_DrawRectangleRGBA8(YpImage *image, uint32_t color, int64_t x, int64_t y, int64_t w,
                           int64_t h, int64_t thickness);
void Yp_DrawRectangleRGBAi(YpImage *image, const YcRGBAiColor *color, int64_t x, int64_t y,
                           int64_t w, int64_t h, int64_t thickness);
void Yp_DrawRectangleRGBf(YpImage *image, const float *color, int64_t x, int64_t y, int64_t w,
                          int64_t h, int64_t thickness);
void Yp_DrawRectangleGrayf32(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                             int64_t thickness, float value);
/* One-pixel outlines: stored, and blended through the 8-bit blend line. */
void Yp_DrawRectangleRGBAp8(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                            uint32_t color);
void Yp_DrawRectangleRGBAf(YpImage *image, const float *color, int64_t x, int64_t y, int64_t w,
                           int64_t h);

void YpImage_FillRectangleRGBAp8(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                 uint32_t color);
/* RGBA8, RGBX8, else Gray8 (luma); alpha is stored, not blended. */
void YpImage_FillRectangleRGBAi(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                YcRGBAiColor color);
void YpImage_FillRectangleRGBAf(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                YcRGBAf32 color);
/* RGBAf32; an alpha below 1 blends. */
void YpImage_FillRectangleRGBAf_RGBAf(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                      const float *color);
/* Alpha 1..65534 blends row by row; any other alpha replaces the pixels. */
void YpImage_FillRectangleBlendRGBA8_RGBAi(YpImage *image, int64_t x, int64_t y, int64_t w,
                                           int64_t h, const YcRGBAiColor *color);
/* Alpha strictly between 0 and 1 blends row by row, otherwise stores. */
void YpImage_FillRectangleRGBA8_RGBAf(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                      const float *color);
/* A raw array of 32-bit pixels, pixelWidth to a row, unclipped: the bytes
   that channelMask selects (bit 0 R ... bit 3 A) take the channels' high
   bytes. */
void Yp_FillRectangle(uint32_t *pixels, int64_t pixelWidth, int64_t unused, int64_t x, int64_t y,
                      int64_t w, int64_t h, uint16_t r, uint16_t g, uint16_t b, uint16_t a,
                      uint16_t channelMask);

/* --- Rounded shapes and discs ----------------------------------------------
   Corner codes: 0 top right, 1 top left, 2 bottom left, 3 (and any other)
   bottom right. A corner of whole radius R covers an R x R box whose inner
   pixel (cx, cy) is nearest the rectangle's middle; the corner's centre lies
   one pixel beyond it, diagonally inward. */

enum { YpCORNER_TOP_RIGHT = 0, YpCORNER_TOP_LEFT = 1, YpCORNER_BOTTOM_LEFT = 2,
       YpCORNER_BOTTOM_RIGHT = 3 };

/* Flags of the corner painters. */
enum {
  YpCORNER_PAINT_INSIDE = 1, /* the inside colour into the disc */
  YpCORNER_PAINT_OUTSIDE = 4 /* the outside colour beyond the rim */
};

/* Where a corner's alpha comes from. */
enum {
  YpCORNER_ALPHA_INSIDE = 1,   /* the inside colour's, times the rim coverage */
  YpCORNER_ALPHA_INVERTED = 4, /* the inverted coverage (8-bit grey) */
  YpCORNER_ALPHA_LERP = 5      /* between the colours' alphas on the rim (8-bit RGBA) */
};

/* While non-zero, the rounded fill prints its arguments and its rows. */
extern uint8_t _Image_DebugFillRoundedRectangleRGBAi;

/* A rectangle with independently rounded, anti-aliased corners on RGBA8,
   RGBX8 or Gray8; mode 2 premultiplies the colours. Without a positive
   radius, or radii that do not fit, a plain YpImage_FillRectangleRGBAf. */
void YpImage_FillRectangleRoundedRGBAf(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                       int flags, float topLeft, float topRight, float bottomLeft,
                                       float bottomRight, const float *inside,
                                       const float *outside, uint16_t mode, uint8_t antiAlias);
/* Rounds off the corners of a rectangle of an RGBA8 (else RGBX8) image;
   maskMode 1 premultiplies by the corner's alpha, -1 by its inverse. 0, -71
   when no radius is above 0, -13 without such a buffer. */
int YpImage_RoundOffCorners(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                            const float *inside, float topLeft, float topRight, float bottomLeft,
                            float bottomRight, const float *outside, uint16_t flags,
                            int16_t maskMode, uint16_t alphaSource, uint8_t antiAlias);
/* The outline of a rounded rectangle: straight edges stored, the corners (when
   drawCorners and the image has RGBA8) as anti-aliased quarter rings. */
void YpImage_DrawRectangleRoundedRGBAf32(YpImage *image, int64_t x, int64_t y, int64_t w,
                                         int64_t h, int16_t topLeft, int16_t topRight,
                                         int16_t bottomLeft, int16_t bottomRight,
                                         uint8_t drawCorners, const float *color,
                                         uint16_t insideMode, uint16_t outsideMode);
/* An anti-aliased quarter ring of the given thickness inside radius R, its
   colour running from colour A to colour B along the arc, into the RGBA8
   pixels of the image (rows at its buffer's bytes per row, or width x 4
   for memory that is not one of its buffers). */
void YpImage_DrawQuarterCircleRGBA8(YpImage *image, uint8_t *pixels, const float *colorA,
                                    const float *colorB, int64_t cx, int64_t cy, float thickness,
                                    int64_t radius, uint8_t corner, uint16_t insideMode,
                                    uint16_t outsideMode, uint8_t antiAlias);
/* A grey disc with a soft rim of the falloff width into Grayf32 (the
   colour's Rec. 709 luminance, replacing pixels). 0, -23 when it misses the
   image, -13 without a Grayf32 buffer. */
int YpImage_DrawDisc(YpImage *image, const float *color, int64_t cx, int64_t cy, float radius,
                     float falloff);

/* --- Corner bands ----------------------------------------------------------
   A corner of radius R takes R + 1 bands: band j is the colour at distance
   j + 1 from the corner's centre, running along the arc through its colours
   (colour 0 at the clockwise end). */

typedef struct YpCornerBand {
  float Colors[8][4]; /* R, G, B, A */
  int32_t Count;      /* colours used, 0..8 */
} YpCornerBand;

/* The four corners of a rectangle from their band arrays, on RGBA8 (else
   RGBX8); inside pixels blend by (insideBlend, alphaCode), the rim by
   (rimBlend, alphaCode). A radius of 0 paints nothing. */
void YpImage_RectangleDrawCornerBands(YpImage *image, int64_t x, int64_t y, int64_t w, int64_t h,
                                      int64_t topLeftRadius, const YpCornerBand *topLeft,
                                      int64_t topRightRadius, const YpCornerBand *topRight,
                                      int64_t bottomLeftRadius, const YpCornerBand *bottomLeft,
                                      int64_t bottomRightRadius, const YpCornerBand *bottomRight,
                                      uint16_t insideBlend, uint16_t rimBlend,
                                      uint16_t alphaCode);
void YpImage_DrawQuarterDiscBandsRGBA8(YpImage *image, uint8_t *pixels, int64_t cx, int64_t cy,
                                       int64_t radius, const YpCornerBand *bands, uint8_t corner,
                                       uint16_t insideBlend, uint16_t rimBlend,
                                       uint16_t alphaCode, uint8_t antiAlias);

/* --- Gradients -------------------------------------------------------------
   Direction 1: the colour changes along x (one column at a time), 2: along
   y (one row at a time); any other direction draws nothing. */

enum { YpGRADIENT_X = 1, YpGRADIENT_Y = 2 };

/* Linear, from the start colour by steps of (end - start) / n: the end
   colour itself is never drawn. */
void YpImage_FillGradientRectangleRGBAf(YpImage *image, int32_t direction, int64_t x, int64_t y,
                                        int64_t w, int64_t h, const float *start,
                                        const float *end);
/* Blend mode 1 (alpha blend, stored when both alphas are 1) or 3 (source
   plus destination times alpha, along y). */
void YpImage_FillGradientRectangleBlendRGBAf(YpImage *image, int32_t direction, int64_t x,
                                             int64_t y, int64_t w, int64_t h, const float *start,
                                             const float *end, uint16_t blendMode);
/* Along a power curve of t from 0 to 1, both ends included; R, G, B only. */
void YpImage_FillGradientRectangleExpRGBAf(YpImage *image, int32_t direction, int64_t x, int64_t y,
                                           int64_t w, int64_t h, float exponent,
                                           const float *start, const float *end);
/* Not available: -42. */
int Yp_DrawPolygon(void);

/* --- Anti-aliased lines ----------------------------------------------------
   One pixel wide, walked along its major axis from vertex 2 to vertex 1,
   its colour interpolated between the vertices' colours; into RGBA8, RGBX8
   (R, G, B), Gray8 or Grayf32 (the red channel). Along its major axis a line
   must lie within 0 to under 4095 pixels. */

typedef struct YpAALineVertex {
  uint32_t Word;     /* not read */
  float X, Y;
  uint32_t Words[2]; /* not read */
  float Color[4];    /* R, G, B, A */
} YpAALineVertex;

void YpImage_DrawAALine(YpImage *image, const YpAALineVertex *vertex1,
                        const YpAALineVertex *vertex2);

Y_END_DECLS

#endif
