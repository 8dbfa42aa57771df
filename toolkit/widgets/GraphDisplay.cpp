// The graph display: a frame around a drawing widget that shows the
// display's own RGBA image. Every redraw clears the image to the background
// and renders the graphs in order: bar graphs of 32-bit counts, line graphs
// through a spline's tessellation or an 8-bit lookup table.
#include "xy/GraphDisplay.h"

#include "xy/DrawingArea.h"
#include "xy/Frame.h"
#include "yimage/Clear.h"
#include "yimage/Copy.h"
#include "yimage/Draw.h"
#include "yimage/PixelBuffer.h"
#include "../Private.h"

#include <math.h>

#include <algorithm>
#include <limits>

namespace {

// YpGraphDisplay_New ties an image embedded in the display struct to a drawing widget, and
// YpGraphDisplay_AddGraph appends graphs whose values or spline the caller then fills.
// YpGraphDisplay_Redraw picks the drawing function by a graph's kind; these functions read the
// shared d->Pen, so _SetPen has to run before them. They lay out over d->Width by d->Height, the
// size given at creation, while the image follows the widget. Widget and display may go in either
// order: a destroy callback clears d->Widget, and YpGraphDisplay_Free detaches the image before
// releasing it.
YpPixelBuffer *_RGBA8(YpImage *image)
{
  YpPixelBuffer *buffer = nullptr;
  YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, YpCREATE_REUSE, &buffer);
  return buffer;
}

// The bytes of one value of the type (at least one).
int _ElementSize(int32_t valueType)
{
  return std::max(1, YRes_Size((uint32_t)valueType));
}

// The identity ramp 0 to count - 1 in the graph's own type.
void _FillRamp(YpGraph *g)
{
  for (int32_t i = 0; i < g->Count; i++)
    switch (g->ValueType) {
    case YRESTYPE_INT32: ((int32_t *)g->Values)[i] = i; break;
    case YRESTYPE_UINT16: ((uint16_t *)g->Values)[i] = (uint16_t)i; break;
    // Wraps after 255, so a longer 8-bit table repeats the ramp: entry 256 holds 0 again.
    case YRESTYPE_UINT8: ((uint8_t *)g->Values)[i] = (uint8_t)i; break;
    default: return;
    }
}

void _SetPen(YpGraphDisplay *d, const YcRGBAiColor &c)
{
  // Colour components have 16 bits and the pen keeps the high byte: 0xA000 becomes 160. The
  // colour's own alpha is not used; the pen is opaque.
  d->Pen[0] = (uint8_t)((uint32_t)c.R >> 8);
  d->Pen[1] = (uint8_t)((uint32_t)c.G >> 8);
  d->Pen[2] = (uint8_t)((uint32_t)c.B >> 8);
  d->Pen[3] = 255;
}

YpAALineVertex _Vertex(float x, float y, const YpGraphDisplay *d)
{
  YpAALineVertex v = {};
  v.X = x;
  v.Y = y;
  v.Color[0] = d->Pen[0] / 255.0f;
  v.Color[1] = d->Pen[1] / 255.0f;
  v.Color[2] = d->Pen[2] / 255.0f;
  v.Color[3] = 1.0f;
  return v;
}

// Columns of the histogram, bin 0 left out of the scale.
void _DrawBars(YpGraphDisplay *d, YpGraph *g, YpPixelBuffer *buffer)
{
  // Values is read as 32-bit integers below, so another value type must stop here.
  if (g->ValueType != YRESTYPE_INT32 || g->Count <= 0 || !g->Values || !buffer->Data)
    return;
  const int32_t *values = (const int32_t *)g->Values;
  const int64_t n = g->Count, W = d->Width, H = d->Height;
  int32_t max = 0;
  // Bin 0 is skipped so that one huge count there does not flatten the other columns.
  for (int64_t i = 1; i < n; i++)
    max = std::max(max, values[i]);
  // With no positive count outside bin 0 the scale is just H, which avoids a division by zero.
  const float scale = max > 0 ? (float)H / (float)max : (float)H;
  const float step = (float)n / (float)W;
  const int64_t iw = d->Image.Width, ih = d->Image.Height;
  float p = 0;
  for (int64_t x = 0; x < W; x++, p += step) {
    // p is a running float sum and may drift up to n at the right end, hence the clamp to the last
    // bin.
    const int64_t bin = std::clamp<int64_t>((int64_t)p, 0, n - 1);
    const float scaled = (float)values[bin] * scale;
    // Bin 0 can far exceed the scale, so the height is capped before the cast to integer. With H =
    // 100 and counts 900, 50, 25 the scale is 2: bin 0 scales to 1800 and is capped at 101, bin 2
    // gets 50.
    const int64_t h = scaled > 0 ? (int64_t)std::min(scaled, (float)(H + 1)) : 0;
    if (x >= iw)
      continue;
    // Both ends are inclusive, so a height of 50 fills rows 49 to 99 for H = 100, and a count of 0
    // still marks the bottom row. The tests against iw and ih matter when the image is smaller
    // than the display's size.
    for (int64_t y = std::max<int64_t>(0, H - 1 - h); y <= H - 1 && y < ih; y++) {
      uint8_t *px = buffer->Data + y * buffer->BytesPerRow + x * 4;
      for (int c = 0; c < 3; c++)
        px[c] = (uint8_t)((d->Pen[c] * 255) >> 8);
      px[3] = 255;
    }
  }
}

void _DrawSplineGraph(YpGraphDisplay *d, YpGraph *g)
{
  int64_t segments = 0;
  int32_t stride = 0;
  const float *points = YcCurve_LinearPoints(g->Spline, &segments, &stride);
  // The curve has no tessellation at hand yet, so it is built once and asked for again.
  if (!points) {
    Y3dSpline_CreateLinearSegments(g->Spline);
    points = YcCurve_LinearPoints(g->Spline, &segments, &stride);
  }
  // The stride counts floats from point to point; x and y take the first two.
  if (!points || segments <= 0 || stride < 2)
    return;
  const int64_t n = segments + 1;
  float xmin = std::numeric_limits<float>::max(), xmax = -xmin, ymin = xmin, ymax = -xmin;
  // Stays true while every y lies above 0 and at most at 1. The axis is then fixed to 0 to 1, so a
  // curve between 0.2 and 0.6 keeps its height instead of being stretched. A single y outside, 0
  // included, brings back the curve's own extent.
  bool unitRange = true;
  for (int64_t i = 0; i < n; i++) {
    const float x = points[i * stride], y = points[i * stride + 1];
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
    unitRange &= y > 0 && y <= 1;
  }
  if (unitRange) {
    ymin = 0;
    ymax = 1;
  }
  // A flat curve (no x or no y extent) is laid out over a range of 1.
  const float xrange = xmax - xmin > 0 ? xmax - xmin : 1;
  const float yrange = ymax - ymin > 0 ? ymax - ymin : 1;
  const float W = (float)d->Width, H = (float)d->Height;
  const float xscale = (W - 1) / xrange, yscale = (H - 1) / yrange;
  auto vertex = [&](int64_t i) {
    const float x = points[i * stride], y = points[i * stride + 1];
    const float px = d->XDirection == YPGRAPH_X_MIRRORED ? (xmax - x) * xscale : (x - xmin) * xscale;
    // Image rows grow downwards, so y is flipped: with H = 101 and the unit range, 0.6 lands on
    // row 40.
    return _Vertex(px, (H - 1) - (y - ymin) * yscale, d);
  };
  YpAALineVertex previous = vertex(0);
  for (int64_t i = 1; i < n; i++) {
    YpAALineVertex next = vertex(i);
    YpImage_DrawAALine(&d->Image, &previous, &next);
    previous = next;
  }
}

// An 8-bit lookup table as a curve across the width.
void _DrawValueGraph(YpGraphDisplay *d, YpGraph *g)
{
  if (g->ValueType != YRESTYPE_UINT8 || g->Count <= 0 || !g->Values)
    return;
  const uint8_t *values = (const uint8_t *)g->Values;
  const int64_t n = g->Count, W = d->Width, H = d->Height;
  // The vertical scale comes from the number of entries. For 256 entries and H = 100, the value
  // 255 scales to 99 and lands on row 0, while the value 0 lands on row 99.
  const float yscale = (float)H / (float)n, step = (float)n / (float)W;
  YpAALineVertex previous = _Vertex(0, (float)(H - 1 - (int64_t)(values[0] * yscale)), d);
  for (int64_t x = 1; x <= W; x++) {
    // Column x shows the entry for x - 1, since the first vertex already stands at column 0. With
    // 256 entries over 128 columns the step is 2, and the last column reads entry 254.
    const int64_t index = std::clamp<int64_t>((int64_t)((float)(x - 1) * step), 0,
                                              std::min<int64_t>(255, n - 1));
    YpAALineVertex next =
        _Vertex((float)x, (float)(H - 1 - (int64_t)(values[index] * yscale)), d);
    YpImage_DrawAALine(&d->Image, &previous, &next);
    previous = next;
  }
}

void _FreeGraph(YpGraph *g)
{
  if (!g)
    return;
  free(g->Values);
  _XyReleaseHeld((YObject **)&g->Spline);
  free(g);
}

// The widget goes with its parent, possibly before the display is freed.
void _WidgetDestroyed(XyWidget *, void *closure, void *)
{
  ((YpGraphDisplay *)closure)->Widget = nullptr;
}

} // namespace

YpGraphDisplay *YpGraphDisplay_New(XyWidget *parent, int64_t width, int64_t height,
                                   int resizableX, int resizableY)
{
  if (width <= 0 || height <= 0)
    return nullptr;
  auto *d = (YpGraphDisplay *)calloc(1, sizeof(YpGraphDisplay));
  if (!d)
    return nullptr;
  d->Width = width;
  d->Height = height;
  d->XDirection = YPGRAPH_X_ASCENDING;
  d->Background = {0xA000, 0xA000, 0xA000, 0xFFFF};
  // The image is part of the display struct, so it is initialised in place, and
  // YpGraphDisplay_Free releases its contents, not the image itself.
  YpImage_Init(&d->Image);
  _RGBA8(&d->Image);
  YpImage_Resize(&d->Image, width, height, 0);
  YpImage_Clear(&d->Image, nullptr, &d->Background, 15);
  if (parent) {
    XyWidget *frame = XyWidget_ManagedNewVa(
        " ", XyFrameWidget_class, parent, XyN(ShadowType), XYSHADOW_SUNKEN, XyN(ShadowThickness), 1,
        XyN(ResizableX), resizableX, XyN(ResizableY), resizableY, XyN(AlignmentX), 0,
        XyN(AlignmentY), 0, nullptr);
    // Without a parent, or if a widget cannot be made, the display still works as a plain image
    // with d->Widget null.
    if (frame)
      d->Widget = XyWidget_ManagedNewVa("GraphW", XyDrawWidget_class, frame, XyN(SizeX),
                                        (uint64_t)width, XyN(SizeY), (uint64_t)height, XyN(Image),
                                        _XyArgWord(&d->Image), nullptr);
    if (d->Widget)
      XyAddCallback(d->Widget, XyN(DestroyCallback), _WidgetDestroyed, d);
  }
  return d;
}

YpGraph *YpGraphDisplay_AddGraph(YpGraphDisplay *d, int32_t kind, int32_t valueType,
                                 int32_t count)
{
  if (!d || count < 0)
    return nullptr;
  auto *g = (YpGraph *)calloc(1, sizeof(YpGraph));
  YpGraph **grown = g ? (YpGraph **)realloc(d->Graphs, sizeof(YpGraph *) * (size_t)(d->NumOfGraphs + 1))
                      : nullptr;
  if (!grown) {
    free(g);
    return nullptr;
  }
  // Stored at once, because realloc may already have freed the old array. If the graph fails
  // later, NumOfGraphs is unchanged and the extra slot is simply unused.
  d->Graphs = grown;
  g->Kind = kind;
  if (kind == YPGRAPH_BAR) {
    g->ValueType = valueType;
    g->Count = count;
    // Unlike a lookup table, the counts get no starting values; the caller has to fill them before
    // the first redraw.
    g->Values = malloc(sizeof(int32_t) * (size_t)std::max(count, 1));
  } else if (kind == YPGRAPH_LINE && count == 0) {
    g->ValueType = valueType;
    // The display holds its own reference to the spline, given back in _FreeGraph.
    if ((g->Spline = YcCurve_New()))
      ((YObject *)g->Spline)->RefCnt++;
  } else {
    g->ValueType = valueType;
    g->Count = count;
    g->Values = malloc((size_t)_ElementSize(valueType) * (size_t)count);
    if (g->Values)
      _FillRamp(g);
  }
  if ((g->Count > 0 && !g->Values) || (kind == YPGRAPH_LINE && count == 0 && !g->Spline)) {
    _FreeGraph(g);
    return nullptr;
  }
  d->Graphs[d->NumOfGraphs++] = g;
  return g;
}

void YpGraph_Update(YpGraph *g, void *a, void *b, float (*f)(void *, void *, float))
{
  if (!g || g->Kind != YPGRAPH_LINE || !g->Values)
    return;
  // These tables ignore f and go back to the identity ramp.
  if (g->ValueType == YRESTYPE_INT32 || g->ValueType == YRESTYPE_UINT16) {
    _FillRamp(g);
    return;
  }
  if (g->ValueType != YRESTYPE_UINT8 || !f)
    return;
  // Just below 256, so that a result of 1 truncates to 255 and 0.5 to 127. Negative results and
  // NaN fail the v > 0 test and become 0.
  const float top = 255.999893f;
  for (int32_t i = 0; i < g->Count; i++) {
    const float v = f(a, b, (float)i / 256.0f) * top;
    ((uint8_t *)g->Values)[i] = (uint8_t)(v > 0 ? std::min(v, top) : 0.0f);
  }
}

void YpGraphDisplay_Redraw(YpGraphDisplay *d)
{
  if (!d)
    return;
  YpPixelBuffer *buffer = _RGBA8(&d->Image);
  if (!buffer)
    return;
  // A widget may have zero width or height, but the image is kept at least 1 x 1.
  if (d->Widget)
    YpImage_Resize(&d->Image, std::max<uint32_t>(1, d->Widget->Width),
                   std::max<uint32_t>(1, d->Widget->Height), 0);
  YpImage_Clear(&d->Image, nullptr, &d->Background, 15);
  for (int64_t i = 0; i < d->NumOfGraphs; i++) {
    YpGraph *g = d->Graphs[i];
    _SetPen(d, g->Color);
    if (g->Kind == YPGRAPH_BAR)
      _DrawBars(d, g, buffer);
    else if (g->Kind == YPGRAPH_LINE && g->Spline)
      _DrawSplineGraph(d, g);
    else if (g->Kind == YPGRAPH_LINE)
      _DrawValueGraph(d, g);
  }
  // The pixels were written straight into the buffer, so its counter is raised by hand, before the
  // widget is asked to show them.
  buffer->ChangeCounter++;
  if (d->Widget)
    XyWidget_Redraw(d->Widget);
}

void YpGraphDisplay_Free(YpGraphDisplay *d)
{
  if (!d)
    return;
  for (int64_t i = 0; i < d->NumOfGraphs; i++)
    _FreeGraph(d->Graphs[i]);
  free(d->Graphs);
  if (d->Widget) {
    // The widget outlives the display here, so the callback must go, or it would later write into
    // freed memory. The image pointer is taken back for the same reason.
    XyRemoveCallback(d->Widget, XyN(DestroyCallback), _WidgetDestroyed, d);
    Xy_SetValuesVa(d->Widget, XyN(Image), _XyArgWord(nullptr), nullptr);
  }
  YpImage_FreeContents(&d->Image);
  free(d);
}
