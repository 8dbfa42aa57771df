// The rubber-band areas drawn over a 3D window, and their fade-out: a
// fader lowers the area's alphas every 59 ms until it is gone.
#include "yapp/WindowAreas.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "xy/Timer.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "yapp/Window.h"
#include "yapp/WindowInput.h"
#include "ygl/Display.h"

// Keeps rounded rectangles as point lists on a window and fades them out by timer. During a drag
// Y3dpAreaFader_Show adds the band or reshapes the one present; Y3dWindow_AreaFadeOut or
// Y3dp_AreaCancel then starts the timer, whose last step removes the band and lets go of the
// window. The window's list owns the areas and the fader only borrows its pointer, so the pointer
// must be cleared when the area goes. The fader does hold a counted reference to its window.
Y3dpAreaFader _Y3dp_SelectNodesAreaFader = {nullptr, nullptr, 0, 0, 0, 0};
Y3dpAreaFader _Y3dp_SelectObjectsAreaFader = {nullptr, nullptr, 0, 0, 0, 0};
Y3dpAreaFader _Y3dp_TagPointsAreaFader = {nullptr, nullptr, 0, 0, 0, 0};

namespace {

constexpr int32_t _FADE_MS = 59;
// The alpha runs 0.30, 0.24, 0.18, 0.12, 0.06 and then to about 0. Float rounding can leave a tiny
// rest, which costs one more step.
constexpr float _START_ALPHA = 0.36f, _ALPHA_STEP = 0.06f;
// The rounded corners of a band: segments, radius and smallest radius, in pixels.
constexpr int _CORNER_SEGMENTS = 3;
constexpr float _CORNER_RADIUS = 10.0f, _CORNER_MINIMUM = 3.0f;
constexpr uint32_t _SELECTION = 0x2;
const YcRGBAiColor _Zero = {0, 0, 0, 0};
const YcRGBAiColor _CancelledFill = {8192, 8192, 8192, 0};

void _AreaFree(Y3dWindowArea *area)
{
  // Does not touch the window's list, so the area must be out of it already.
  free(area->WorldPoints);
  free(area->ScreenPoints);
  free(area);
}

// The index of the area in the window's list, or -1.
int64_t _Find(Y3dpWindow *window, const Y3dWindowArea *area)
{
  for (int64_t i = 0; i < window->Areas_Count; i++)
    if (window->Areas[i] == area)
      return i;
  return -1;
}

bool _Append(Y3dpWindow *window, Y3dWindowArea *area)
{
  if (window->Areas_Count == window->Areas_CountAllocated) {
    // Grows by four places at a time. When realloc fails the old array is still valid, and the
    // list stays as it was.
    const int64_t allocated = window->Areas_CountAllocated + 4;
    void **grown = (void **)realloc(window->Areas, sizeof(void *) * (size_t)allocated);
    if (!grown)
      return false;
    window->Areas = grown;
    window->Areas_CountAllocated = allocated;
  }
  window->Areas[window->Areas_Count++] = area;
  return true;
}

void _SetColors(Y3dWindowArea *area, const YcRGBAiColor *outline, const YcRGBAiColor *fill)
{
  // A missing colour becomes all zero, alpha included.
  area->OutlineColor = outline ? *outline : _Zero;
  area->FillColor = fill ? *fill : _Zero;
}

void _RedrawSelection(Y3dWindow *window) { Y3dWindow_Redraw(window, Y3d_Scene, _SELECTION, 0, 1); }

void _SetWindow(Y3dpAreaFader *fader, Y3dWindow *window)
{
  // The new reference is taken before the old one is given back, so setting the window already
  // held cannot bring its count to zero on the way.
  if (window)
    window->Header.RefCnt++;
  if (fader->Window)
    _Y_Delete(&fader->Window->Header);
  fader->Window = window;
}

// One fade step: lower the alpha, redraw the band with it, or end the fade.
void _TimerRectUndraw(void *closure, uint32_t *, int32_t, XyTimer *)
{
  auto *fader = (Y3dpAreaFader *)closure;
  fader->Alpha = std::max(0.0f, fader->Alpha - fader->AlphaStep);
  if (fader->Alpha > 0) {
    if (!fader->Window || !fader->Area)
      return;
    // The alphas follow the share of the starting alpha that is left. At 0.30 of 0.36 the share is
    // 5/6, which gives the outline 54613 and the fill 8959 after truncation.
    const float r = fader->Alpha / fader->StartAlpha;
    fader->Area->OutlineColor.A = (int32_t)(65535.99f * r);
    fader->Area->FillColor.A = (int32_t)(42 * (double)255.9999f * (double)r);
    _RedrawSelection(fader->Window);
    return;
  }
  XyTimer_Remove(fader->Timer);
  // A zero Timer tells _StartFade that it has to add a new one.
  fader->Timer = 0;
  if (Y3dWindow *window = fader->Window) {
    // The area goes while the fader still holds its reference; _SetWindow gives that up last,
    // since the window may not outlive it.
    Y3dWindow_AreaRemove(window, fader->Area);
    _RedrawSelection(window);
    _SetWindow(fader, nullptr);
  }
  fader->Area = nullptr;
}

void _StartFade(Y3dpAreaFader *fader)
{
  fader->StartAlpha = fader->Alpha = _START_ALPHA;
  fader->AlphaStep = _ALPHA_STEP;
  // A fade already running starts over at full alpha on its present timer, so a fader never has
  // two timers lowering it.
  if (!fader->Timer)
    fader->Timer = XyTimer_Add(_FADE_MS, _TimerRectUndraw, fader);
}

} // namespace

int _Y3dArea_Set(Y3dWindow *window, Y3dWindowArea *area, int32_t x0, int32_t y0, int32_t x1,
                 int32_t y1)
{
  free(area->WorldPoints);
  free(area->ScreenPoints);
  // Cleared at once because the return for a view without a camera leaves the area with screen
  // points only.
  area->WorldPoints = nullptr;
  int count = 0;
  float *points = Y3d_RectangleSetPoints(_CORNER_SEGMENTS, nullptr, &count, (float)x0, (float)y0,
                                         (float)x1, (float)y1, 0, _CORNER_RADIUS, _CORNER_MINIMUM);
  area->ScreenPoints = points;
  area->NumOfPoints = points ? count : 0;
  // Turns y over within the window: at height 600, a y of 100 becomes 500.
  const float height = (float)window->Height;
  for (int64_t i = 0; i < area->NumOfPoints; i++)
    points[3 * i + 1] = height - points[3 * i + 1];
  Y3dView *view = window->CurrentView;
  Y3dCamera *camera = view ? view->Camera : nullptr;
  if (!camera || !view->CameraModel)
    return 0;
  // Running out of memory also returns 1, so the result does not tell whether WorldPoints is set;
  // the pointer itself has to be tested.
  if (!points || !(area->WorldPoints = (float *)malloc(sizeof(float) * 3 * (size_t)count)))
    return 1;
  // Both axes are divided by half the width, which keeps their scale equal. In an 800 by 600
  // window the point (600, 500) becomes (0.5, 0.5) before the division by Mag. The camera model's
  // global matrix then takes the point from camera space to the scene.
  const float halfWidth = (float)window->Width / 2, halfHeight = (float)window->Height / 2;
  for (int64_t i = 0; i < area->NumOfPoints; i++) {
    float *p = area->WorldPoints + 3 * i;
    p[0] = (points[3 * i] - halfWidth) / halfWidth / camera->Mag[0];
    p[1] = (points[3 * i + 1] - halfHeight) / halfWidth / camera->Mag[1];
    p[2] = -camera->ZNr;
    Y3dMatrix_Transform3DDiv(view->CameraModel->Node.GlobalMatrix, p);
  }
  return 1;
}

Y3dWindowArea *Y3dWindow_AreaAdd(Y3dWindow *window, const YcRGBAiColor *outline,
                                 const YcRGBAiColor *fill, int32_t x0, int32_t y0, int32_t x1,
                                 int32_t y1)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w)
    return nullptr;
  // Zeroed memory matters here: _Y3dArea_Set frees both point arrays before it makes new ones, and
  // free() accepts null.
  auto *area = (Y3dWindowArea *)calloc(1, sizeof(Y3dWindowArea));
  if (!area)
    return nullptr;
  if (!_Append(w, area)) {
    free(area);
    return nullptr;
  }
  _SetColors(area, outline, fill);
  return _Y3dArea_Set(window, area, x0, y0, x1, y1) ? area : nullptr;
}

void Y3dWindow_AreaChange(Y3dWindow *window, Y3dWindowArea *area, const YcRGBAiColor *outline,
                          const YcRGBAiColor *fill, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1)
{
  if (!window || !area)
    return;
  // The area keeps its address, so a fader's pointer to it stays valid through a drag.
  _SetColors(area, outline, fill);
  _Y3dArea_Set(window, area, x0, y0, x1, y1);
}

int Y3dWindow_AreaRemove(Y3dWindow *window, Y3dWindowArea *area)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  // The pointer is only compared until it is found in the list, so an area that is already gone
  // gives 0 and is not read.
  const int64_t i = w && area ? _Find(w, area) : -1;
  if (i < 0)
    return 0;
  // Closes the gap and keeps the order of the rest: with five areas and i = 1, three pointers move
  // down.
  memmove(w->Areas + i, w->Areas + i + 1, sizeof(void *) * (size_t)(w->Areas_Count - i - 1));
  w->Areas_Count--;
  _AreaFree(area);
  return 1;
}

void Y3dWindow_AreaFadeOut(Y3dWindow *window, Y3dWindowArea *area, Y3dpAreaFader *fader)
{
  if (!fader)
    return;
  // A band still fading when a new one starts would otherwise stay drawn
  // at its last alpha.
  if (fader->Window && fader->Area && fader->Area != area)
    Y3dWindow_AreaRemove(fader->Window, fader->Area);
  _SetWindow(fader, window);
  fader->Area = area;
  _StartFade(fader);
}

void Y3dpAreaFader_Show(Y3dpAreaFader *fader, Y3dWindow *window, const YcRGBAiColor *outline,
                        const YcRGBAiColor *fill, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
  if (!fader || !window)
    return;
  // Stops a running fade so that it cannot dim the band during the drag; the colours passed in
  // then replace the lowered alphas.
  if (fader->Timer) {
    XyTimer_Remove(fader->Timer);
    fader->Timer = 0;
  }
  // A band still fading in another window ends there: the fader follows
  // the window dragged in, which the band's user picks in.
  if (Y3dWindow *old = fader->Window; old && old != window) {
    // Redraws the old window only if the band was really in its list.
    if (fader->Area && Y3dWindow_AreaRemove(old, fader->Area))
      _RedrawSelection(old);
    fader->Area = nullptr;
    _SetWindow(fader, nullptr);
  }
  if (fader->Window && fader->Area) {
    Y3dWindow_AreaChange(fader->Window, fader->Area, outline, fill, x0, y0, x1, y1);
    return;
  }
  if (fader->Window != window)
    _SetWindow(fader, window);
  fader->Area = Y3dWindow_AreaAdd(window, outline, fill, x0, y0, x1, y1);
}

void Y3dp_AreaCancel(Y3dpAreaFader *fader)
{
  if (!fader || !fader->Window)
    return;
  if (fader->Area) {
    // Alpha is left alone, as each fade step writes it anew.
    fader->Area->FillColor.R = _CancelledFill.R;
    fader->Area->FillColor.G = _CancelledFill.G;
    fader->Area->FillColor.B = _CancelledFill.B;
  }
  _StartFade(fader);
}
