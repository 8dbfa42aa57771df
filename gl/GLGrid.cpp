// The grids of the 3D windows: the ground grids of the three coordinate
// planes in perspective views and the view plane's decimal grids in
// orthographic ones, built into a view's line cache and drawn as GL lines.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "gl/GLHeaders.h"
#include "gl/GridLines.h"
#include "y3d/Camera.h"
#include "y3d/Node.h"
#include "ygl/Decorations.h"
#include "ygl/GLMaterial.h"
#include "yapp/Prefs.h"

namespace {

constexpr int64_t _Powers[Y3DGRID_TOP_LEVEL + 2] = {1, 10, 100, 1000, 10000, 100000, 1000000};
// An orthographic grid whose indices pass this shows nothing.
constexpr double _IndexLimit = 2e9;

// Rounds towards minus infinity, where plain C++ division rounds towards zero; m must be positive.
// So -7 by 10 gives -((7 + 9) / 10) = -1, not 0, which keeps the counts below right for negative
// indices.
int64_t _FloorDiv(int64_t a, int64_t m)
{
  return a >= 0 ? a / m : -((-a + m - 1) / m);
}

// Non-zero multiples of m in a..b.
int64_t _Multiples(int64_t m, int64_t a, int64_t b)
{
  if (a > b)
    return 0;
  // The difference of the two floors counts the multiples in a..b with both ends included, and
  // zero is taken off when the range holds it. For m = 10 and -25..30 that is 3 - (-3) - 1 = 5:
  // -20, -10, 10, 20 and 30.
  return _FloorDiv(b, m) - _FloorDiv(a - 1, m) - (a <= 0 && b >= 0 ? 1 : 0);
}

// Indices of a..b on level L: multiples of 10^L that are not multiples of
// 10^(L+1), all multiples of 10^5 on the top level.
int64_t _LevelCount(int level, int64_t a, int64_t b)
{
  if (level > Y3DGRID_TOP_LEVEL)
    return 0;
  const int64_t n = _Multiples(_Powers[level], a, b);
  // On level 0, -25..30 has 55 non-zero indices, of which 5 are multiples of 10, leaving 50. The
  // result must match what _AppendLines writes for the same range, because the line buffer is
  // sized from it.
  return level == Y3DGRID_TOP_LEVEL ? n : n - _Multiples(_Powers[level + 1], a, b);
}

// Appends the lines of the indices of a..b on the level: each at index × s
// on its own axis, across from c0 to c1 on the other.
float *_AppendLines(float *out, int level, int64_t a, int64_t b, float s, int axis, float c0,
                    float c1, int across)
{
  const int64_t m = _Powers[level];
  // Starts at the first multiple of m that is not below a: for a = -25 and m = 10, _FloorDiv(-16,
  // 10) is -2, so k starts at -20.
  for (int64_t k = _FloorDiv(a + m - 1, m) * m; k <= b; k += m) {
    // Index 0 is left to the origin lines, and an index that belongs to a wider level is drawn
    // there. These skips mirror _LevelCount; changing one without the other would overrun the
    // buffer or leave it partly unused.
    if (k == 0 || (level < Y3DGRID_TOP_LEVEL && k % (10 * m) == 0))
      continue;
    for (int end = 0; end < 2; end++, out += 3) {
      out[0] = out[1] = out[2] = 0;
      out[axis] = (float)k * s;
      out[across] = end ? c1 : c0;
    }
  }
  // Points just past the last float written, so a second call can append the other direction to
  // the same buffer.
  return out;
}

// An axis outside 0..2 becomes 0, which keeps the writes inside the three floats of a vertex.
int _Axis(int axis)
{
  return axis >= 0 && axis < 3 ? axis : 0;
}

// The view owns this block until Y3dView_FreeGLData. It starts zeroed, so its level sets are empty
// and nothing counts as built, and it serves both the perspective and the orthographic grid. Null
// when memory runs out.
Y3dGridLines *_Cache(Y3dView *view)
{
  if (!view->GLData)
    view->GLData = calloc(1, sizeof(Y3dGridLines));
  return (Y3dGridLines *)view->GLData;
}

// Room for three lines of two points, one line per axis, kept from one build to the next. The
// count restarts at 0, so a caller has to add its lines again after each call, and may add them
// only when this returns true.
bool _OriginRoom(Y3dGridLines *cache)
{
  if (!cache->OriginLines)
    cache->OriginLines = (float *)calloc(3 * 6, sizeof(float));
  cache->OriginLines_Count = 0;
  return cache->OriginLines != nullptr;
}

// Both ends have zero on the other two axes, so the line passes along the axis itself.
void _AddOriginLine(Y3dGridLines *cache, int axis, float from, float to)
{
  float *line = cache->OriginLines + 6 * cache->OriginLines_Count++;
  memset(line, 0, 6 * sizeof(float));
  line[axis] = from;
  line[3 + axis] = to;
}

void _DrawLines(const float *lines, int32_t count)
{
  glVertexPointer(3, GL_FLOAT, 0, lines);
  glDrawArrays(GL_LINES, 0, 2 * count);
}

// A plane's levels, each one width step wider than the last, in the grid
// colours one after the other.
void _DrawLevels(const Y3dGridLevelSet &set, const Y3dDrawContext *context, float width)
{
  int drawn = 0;
  for (int64_t level = 0; level < set.Count; level++) {
    const Y3dGridLevel &l = set.Levels[level];
    if (l.Count <= 0 || !l.Lines)
      continue;
    glLineWidth(width * (float)(1 << level));
    // The colour index advances only for levels that are drawn, so an empty level uses up no
    // colour; it stops at 24 however many levels follow.
    glColor4fv(context->Colors[std::min(1 + drawn++, 24)]);
    _DrawLines(l.Lines, l.Count);
  }
}

void _DrawOriginLines(const Y3dGridLines *cache, const Y3dDrawContext *context, float width)
{
  if (cache->OriginLines_Count <= 0)
    return;
  glLineWidth(width);
  glColor4fv(context->Colors[4]);
  _DrawLines(cache->OriginLines, cache->OriginLines_Count);
}

// The plane flags in force: the renderer's in the Perspective view, else the
// window's overlay; the fourth is the orthographic grid's.
void _EffectiveFlags(Y3dWindow *window, Y3dRenderer *renderer, uint8_t shaded, uint8_t flags[4])
{
  // Order of the flags: XY, XZ, YZ, orthographic. The copy from the overlay settings relies on
  // their first four bytes being these flags in this order.
  memset(flags, 0, 4);
  const Y3dOverlaySettings *overlay = Y3dWindow_OverlaySettings(window);
  if (overlay)
    memcpy(flags, overlay, 4);
  const bool perspectiveView = window->CurrentView && window->CurrentView->Header.Class ==
                                                          (YClass *)&Y3dPerspectiveView_class;
  if (perspectiveView && renderer) {
    flags[0] = renderer->Overlay.GridXY;
    flags[1] = renderer->Overlay.GridXZ;
    flags[2] = renderer->Overlay.GridYZ;
  }
  // Clears the orthographic flag as well, so a shaded window shows no grid at all unless the
  // preference allows it.
  if (shaded && !Y3dp_Prefs.ShowGridsInShadedMode)
    memset(flags, 0, 4);
}

void _PerspectiveGrid(Y3dView *view, const Y3dGridSettings &grid, const uint8_t flags[4],
                      const Y3dDrawContext *context, float f, float lineWidth)
{
  if (!flags[0] && !flags[1] && !flags[2])
    return;
  Y3dGridLines *cache = _Cache(view);
  if (!cache)
    return;
  const float *s = grid.DisplaySize;
  const int32_t *c = grid.Count;
  // The lines are rebuilt only when spacing, counts or flags change. A new cache has zeroed flags
  // and at least one plane flag is set here, so the first call always builds.
  if (memcmp(cache->Spacing, s, sizeof cache->Spacing) != 0 ||
      memcmp(cache->Counts, c, sizeof cache->Counts) != 0 ||
      memcmp(cache->Flags, flags, sizeof cache->Flags) != 0) {
    const int64_t h[3] = {_GLGridHalfCount(c[0]), _GLGridHalfCount(c[1]),
                          _GLGridHalfCount(c[2])};
    _GLGridBuild(&cache->XZ, -h[0], h[0], 0, -h[2], h[2], s[0], s[2], 2);
    _GLGridBuild(&cache->XY, -h[0], h[0], 0, -h[1], h[1], s[0], s[1], 1);
    _GLGridBuild(&cache->YZ, -h[1], h[1], 1, -h[2], h[2], s[1], s[2], 2);
    memcpy(cache->Spacing, s, sizeof cache->Spacing);
    memcpy(cache->Counts, c, sizeof cache->Counts);
    memcpy(cache->Flags, flags, sizeof cache->Flags);
    // The XY set is shared with the orthographic grid, whose lines have just been overwritten.
    cache->OrthoBuilt = 0;
    if (_OriginRoom(cache)) {
      // An axis line is wanted when either plane containing that axis is shown: X for XY or XZ, Y
      // for XY or YZ, Z for XZ or YZ.
      const bool lines[3] = {flags[0] || flags[1], flags[0] || flags[2], flags[1] || flags[2]};
      for (int axis = 0; axis < 3; axis++)
        if (lines[axis])
          _AddOriginLine(cache, axis, -s[axis] * (float)h[axis], s[axis] * (float)h[axis]);
    }
  }
  const float width = f * lineWidth * 0.5f;
  if (flags[2])
    _DrawLevels(cache->YZ, context, width);
  if (flags[1])
    _DrawLevels(cache->XZ, context, width);
  if (flags[0])
    _DrawLevels(cache->XY, context, width);
  _DrawOriginLines(cache, context, f * lineWidth * 1.5f);
}

void _OrthographicGrid(Y3dWindow *window, Y3dView *view, const Y3dGridSettings &grid,
                       Y3dCamera *camera, Y3dModel *cameraModel, const Y3dDrawContext *context,
                       float f, float lineWidth)
{
  const YClass *cls = view->Header.Class;
  int axes[2] = {0, 1};
  if (cls == (YClass *)&Y3dTopView_class)
    axes[1] = 2;
  else if (cls == (YClass *)&Y3dRightView_class)
    axes[0] = 2;
  const float *position = cameraModel ? &cameraModel->Node.GlobalMatrix[12] : nullptr;
  const double aspect = window->Aspect > 0 ? window->Aspect : 1.0;
  // Half the visible extent in scene units along each screen direction; the caller has already
  // ruled out a zero Mag.
  const double half[2] = {1.0 / camera->Mag[0], 1.0 / camera->Mag[1] / aspect};
  double spacing[2], pos[2], g[2];
  for (int k = 0; k < 2; k++) {
    spacing[k] = grid.DisplaySize[axes[k]];
    pos[k] = position ? position[axes[k]] : 0;
    g[k] = (pos[k] - half[k]) / spacing[k];
    // Too far from the origin (or too wide a view) for grid indices.
    const double end = g[k] + 2 * half[k] / spacing[k];
    // Written as negated comparisons so that NaN, for example from a zero spacing, also returns
    // here, before the conversion to integer indices below.
    if (!(fabs(g[k]) <= _IndexLimit) || !(fabs(end) <= _IndexLimit))
      return;
  }
  // Size of one cell in pixels: the window's width covers 2 / Mag[0] units, so one unit takes
  // Mag[0] * Width / 2 pixels, and likewise for the height.
  double p[2] = {camera->Mag[0] * (double)window->Width * 0.5 * spacing[0],
                 aspect * (double)window->Height * camera->Mag[1] * 0.5 * spacing[1]};
  int64_t start[2], end[2];
  for (int k = 0; k < 2; k++) {
    start[k] = (int64_t)g[k] - 1;
    end[k] = start[k] + (int64_t)(2 * half[k] / spacing[k]);
  }
  // Cells under 4 pixels in either direction are made ten times larger in both, with the indices
  // divided to match: 0.5 pixels becomes 5 after one step. The limit of 12 steps ends the loop
  // even when a cell size is zero.
  for (int n = 0; n < 12 && (p[0] < 4 || p[1] < 4); n++)
    for (int k = 0; k < 2; k++) {
      start[k] /= 10, end[k] /= 10;
      spacing[k] *= 10, p[k] *= 10;
    }
  Y3dGridLines *cache = _Cache(view);
  if (!cache)
    return;
  // The margin makes up for the truncating casts and divisions. With a left edge at -10.4 and 20.8
  // cells in view, start is -11 and end is 9, so -12..12 is built. Small pans often keep the same
  // range and reuse the lines.
  const int64_t range[4] = {start[0] - 1, end[0] + 3, start[1] - 1, end[1] + 3};
  const float spacings[2] = {(float)spacing[0], (float)spacing[1]};
  if (!cache->OrthoBuilt || memcmp(cache->OrthoRange, range, sizeof range) != 0 ||
      memcmp(cache->OrthoSpacing, spacings, sizeof spacings) != 0 ||
      cache->OrthoAxes[0] != axes[0] || cache->OrthoAxes[1] != axes[1]) {
    _GLGridBuild(&cache->XY, range[0], range[1], axes[0], range[2], range[3], spacings[0],
                 spacings[1], axes[1]);
    memcpy(cache->OrthoRange, range, sizeof range);
    memcpy(cache->OrthoSpacing, spacings, sizeof spacings);
    cache->OrthoAxes[0] = axes[0], cache->OrthoAxes[1] = axes[1];
    cache->OrthoBuilt = 1;
  }
  // The XY set and origin lines now hold this grid: a perspective grid of
  // the same view builds its own again.
  memset(cache->Flags, 0xff, sizeof cache->Flags);
  // Refilled on every call, since these lines end exactly at the view's edges and move with it,
  // unlike the cached grid. Each is added only if its axis lies within the view.
  if (_OriginRoom(cache)) {
    if (pos[1] - half[1] <= 0 && 0 <= pos[1] + half[1])
      _AddOriginLine(cache, axes[0], (float)(pos[0] - half[0]), (float)(pos[0] + half[0]));
    if (pos[0] - half[0] <= 0 && 0 <= pos[0] + half[0])
      _AddOriginLine(cache, axes[1], (float)(pos[1] - half[1]), (float)(pos[1] + half[1]));
  }
  int drawn = 0;
  for (int64_t level = 0; level < cache->XY.Count; level++) {
    const Y3dGridLevel &l = cache->XY.Levels[level];
    const double scale = pow(10.0, (double)level);
    if (l.Count <= 0 || !l.Lines || p[0] * scale < 4 || p[1] * scale < 4)
      continue;
    glLineWidth(f * lineWidth * 0.5f * (float)(1 << level));
    // A copy, so that the fade below changes the alpha for this draw and not the context's colour.
    // A first level 10 pixels wide gets (2.5 - 1) / 3 = half its alpha.
    float color[4];
    memcpy(color, context->Colors[std::min(1 + drawn, 24)], sizeof color);
    // The finest level shown fades in between 4 and 16 pixels per cell.
    if (drawn == 0)
      color[3] *= (float)((std::min(4.0, p[0] * scale * 0.25) - 1) / 3);
    glColor4fv(color);
    drawn++;
    _DrawLines(l.Lines, l.Count);
  }
  _DrawOriginLines(cache, context, f * lineWidth * 2);
}

} // namespace

// Releases the lines and the level array but not the set itself, which is left empty and can be
// built again.
void _GLGridFree(Y3dGridLevelSet *set)
{
  for (int64_t i = 0; set->Levels && i < set->Count; i++)
    free(set->Levels[i].Lines);
  free(set->Levels);
  set->Levels = nullptr;
  set->Count = 0;
}

// Grid indices run from minus this value to plus it: a count of 21 gives 10, hence -10..10.
// Negative counts give 0.
int64_t _GLGridHalfCount(int32_t count)
{
  return std::clamp<int64_t>(count, 0, Y3DGRID_MAX_COUNT) / 2;
}

// Fills each level with the lines of both directions: indices i0..i1 placed along axisI and
// spanning the whole j range, then j0..j1 the other way round. Line buffers from an earlier build
// are resized and reused.
void _GLGridBuild(Y3dGridLevelSet *set, int64_t i0, int64_t i1, int axisI, int64_t j0, int64_t j1,
                  float sI, float sJ, int axisJ)
{
  if (!set)
    return;
  axisI = _Axis(axisI), axisJ = _Axis(axisJ);
  if (set->Count != Y3DGRID_NUM_OF_LEVELS) {
    for (int64_t i = Y3DGRID_NUM_OF_LEVELS; set->Levels && i < set->Count; i++)
      free(set->Levels[i].Lines);
    const int64_t kept = set->Levels ? std::min<int64_t>(set->Count, Y3DGRID_NUM_OF_LEVELS) : 0;
    // Levels beyond the kept ones are already freed, so the count must drop before the realloc: if
    // that fails, the old array survives and _GLGridFree releases just the levels still held.
    set->Count = kept;
    auto *levels = (Y3dGridLevel *)realloc(set->Levels,
                                           Y3DGRID_NUM_OF_LEVELS * sizeof(Y3dGridLevel));
    if (!levels) {
      _GLGridFree(set);
      return;
    }
    for (int64_t i = std::max<int64_t>(kept, 0); i < Y3DGRID_NUM_OF_LEVELS; i++)
      levels[i] = {};
    set->Levels = levels;
    set->Count = Y3DGRID_NUM_OF_LEVELS;
  }
  for (int level = 0; level < Y3DGRID_NUM_OF_LEVELS; level++) {
    Y3dGridLevel &l = set->Levels[level];
    const int64_t count = _LevelCount(level, i0, i1) + _LevelCount(level, j0, j1);
    l.Count = 0;
    // Room for exactly the level's lines; a level that gets none, or whose
    // room cannot be had, is left empty.
    float *lines = nullptr;
    if (count > 0 && count <= INT32_MAX &&
        (uint64_t)count <= SIZE_MAX / (6 * sizeof(float)))
      lines = (float *)realloc(l.Lines, (size_t)count * 6 * sizeof(float));
    // A failed realloc leaves the old buffer allocated, and a level without lines never reached
    // the realloc, so the old buffer is freed here in both cases.
    if (!lines) {
      free(l.Lines);
      l.Lines = nullptr;
      continue;
    }
    l.Lines = lines;
    float *out = _AppendLines(lines, level, i0, i1, sI, axisI, (float)j0 * sJ, (float)j1 * sJ,
                              axisJ);
    out = _AppendLines(out, level, j0, j1, sJ, axisJ, (float)i0 * sI, (float)i1 * sI, axisI);
    l.Count = (int32_t)((out - lines) / 6);
  }
}

void Y3dWindow_DrawGrid(Y3dWindow *window, Y3dRenderer *renderer, Y3dCamera *camera,
                        Y3dModel *cameraModel, Y3dDrawContext *context, uint8_t shaded)
{
  if (!window || !camera || !context || !window->CurrentView)
    return;
  const float f = (float)context->SSAAFactor, lineWidth = Y3dp_Prefs.LineWidth;
  glDisable(GL_LIGHTING);
  _Y3dGL_TextureTargetsOff();
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (lineWidth >= 2)
    glLineWidth(f * lineWidth * 0.5f);
  uint8_t flags[4];
  _EffectiveFlags(window, renderer, shaded, flags);
  const Y3dGridSettings *grid = Y3dWindow_GetGridSettings(window);
  // The camera's optics choose the kind of grid, not the class of the view. The orthographic grid
  // also needs its own flag and a non-zero Mag, by which it divides.
  if (grid && camera->OpticsClass == &Y3dOpticsPerspective_class)
    _PerspectiveGrid(window->CurrentView, *grid, flags, context, f, lineWidth);
  else if (grid && camera->OpticsClass == &Y3dOpticsOrthographic_class && flags[3] &&
           camera->Mag[0] != 0 && camera->Mag[1] != 0)
    _OrthographicGrid(window, window->CurrentView, *grid, camera, cameraModel, context, f,
                      lineWidth);
  glLineWidth(f * lineWidth);
  glDisable(GL_BLEND);
}

void Y3dView_FreeGLData(Y3dView *view)
{
  if (!view || !view->GLData)
    return;
  auto *cache = (Y3dGridLines *)view->GLData;
  _GLGridFree(&cache->XY);
  _GLGridFree(&cache->XZ);
  _GLGridFree(&cache->YZ);
  free(cache->OriginLines);
  free(cache);
  // Lets a second call return early and a later draw allocate a new cache.
  view->GLData = nullptr;
}
