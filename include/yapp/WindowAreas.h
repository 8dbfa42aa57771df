/* The rubber-band areas drawn over a 3D window and the faders that fade
   them out (app/windows/WindowAreas.cpp). */
#ifndef YAPP_WINDOWAREAS_H
#define YAPP_WINDOWAREAS_H

#include "ycore/Color.h"
#include "ycore/Defs.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dWindowArea Y3dWindowArea;

/* An area being faded out: the window (one reference), the area, the
   fade timer (0 when none) and the alpha values. */
typedef struct Y3dpAreaFader {
  Y3dWindow *Window;
  Y3dWindowArea *Area;
  uint32_t Timer;
  float StartAlpha, Alpha, AlphaStep;
} Y3dpAreaFader;

/* A new area of the window from (x0, y0) to (x1, y1), or null. */
Y3dWindowArea *Y3dWindow_AreaAdd(Y3dWindow *window, const YcRGBAiColor *outline,
                                 const YcRGBAiColor *fill, int32_t x0, int32_t y0, int32_t x1,
                                 int32_t y1);
void Y3dWindow_AreaChange(Y3dWindow *window, Y3dWindowArea *area, const YcRGBAiColor *outline,
                          const YcRGBAiColor *fill, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1);
/* 1 when the area was the window's (and is freed), else 0. */
int Y3dWindow_AreaRemove(Y3dWindow *window, Y3dWindowArea *area);
void Y3dWindow_AreaFadeOut(Y3dWindow *window, Y3dWindowArea *area, Y3dpAreaFader *fader);

Y_END_DECLS

#endif
