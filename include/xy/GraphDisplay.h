/* The graph display: a framed drawing widget showing one RGBA image into
   which line graphs (a spline's curve, or an 8-bit lookup table) and bar
   graphs (a histogram of 32-bit counts) are rendered; and a supersampled
   line rasteriser of a given colour and width. */
#ifndef XY_GRAPHDISPLAY_H
#define XY_GRAPHDISPLAY_H

#include "xy/Widget.h"
#include "ycore/Color.h"
#include "ycore/SplineServices.h"
#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Graph kinds and x directions. */
enum { YPGRAPH_LINE = 1, YPGRAPH_BAR = 2 };
enum { YPGRAPH_X_ASCENDING = 1, YPGRAPH_X_MIRRORED = 2 };

typedef struct YpGraph {
  int32_t Kind;           /* YPGRAPH_LINE or YPGRAPH_BAR */
  int32_t ValueType;      /* core value type: UINT8, UINT16, INT32, FLOAT32 */
  int32_t Count;          /* number of values */
  void *Values;           /* owned */
  YcRGBAiColor Color;     /* set by the owner; the pen takes each high byte */
  Y3dSpline *Spline;      /* line graphs made with count 0: one reference */
} YpGraph;

typedef struct YpGraphDisplay {
  XyWidget *Widget;       /* the drawing widget "GraphW" */
  YpImage Image;          /* the graph image, RGBA with 8-bit components */
  YcRGBAiColor Background;
  uint8_t Pen[4];         /* R, G, B, A of the graph being drawn; A 255 */
  int64_t Width, Height;  /* the creation size: graphs are laid out in it */
  int16_t XDirection;     /* YPGRAPH_X_ASCENDING (initial) or YPGRAPH_X_MIRRORED */
  YpGraph **Graphs;       /* in drawing order, owned */
  int64_t NumOfGraphs;
} YpGraphDisplay;

/* Null when memory runs out. */
YpGraphDisplay *YpGraphDisplay_New(XyWidget *parent, int64_t width, int64_t height,
                                   int resizableX, int resizableY);
/* The new graph, owned by the display; null for a bad argument or when
   memory runs out. */
YpGraph *YpGraphDisplay_AddGraph(YpGraphDisplay *display, int32_t kind, int32_t valueType,
                                 int32_t count);
/* Refills a line graph's values: UINT8 values from f(a, b, i / 256). */
void YpGraph_Update(YpGraph *graph, void *a, void *b, float (*f)(void *a, void *b, float x));
/* Renders every graph and redraws the widget. */
void YpGraphDisplay_Redraw(YpGraphDisplay *display);
/* Frees the graphs, the image and the record; the widget goes with its parent. */
void YpGraphDisplay_Free(YpGraphDisplay *display);

/* A line of the width from (x0, y0) to (x1, y1) (pixel coordinates, y
   downward), blended by its coverage in the colour (R in bits 0 to 7, G 8
   to 15, B 16 to 23, A 24 to 31) into the image's RGBA 8-bit buffer, else
   its four-channel 8-bit RGB buffer. Every pixel of the window around the
   segment is blended, one the band does not reach by 0 (x 255 >> 8). */
void _DrawAALine(YpImage *image, uint32_t color, float x0, float y0, float x1, float y1,
                 float width);

Y_END_DECLS

#endif
