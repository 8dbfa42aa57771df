// Drawing a window's rubber-band areas over its scene: from their window
// coordinates in the Perspective view, from their world coordinates in the
// current transforms in every other view; and single rubber-band
// rectangles, in window pixels or in the current model-view coordinates.
#include <math.h>

#include "gl/GLHeaders.h"
#include "y3d/Change.h"
#include "gl/GLRenderersInternal.h"
#include "ygl/Display.h"
#include "yapp/Prefs.h"
#include "yapp/Window.h"

namespace {

void _Color(const YcRGBAiColor &c)
{
  glColor4f(c.R / 65535.0f, c.G / 65535.0f, c.B / 65535.0f, c.A / 65535.0f);
}

void _DisableTextures()
{
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
  glDisable(GL_TEXTURE_CUBE_MAP);
}

// Window pixels from the bottom left, over pushed matrices.
void _PushWindowPixels(const Y3dWindow *window)
{
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, (double)window->Width, 0, (double)window->Height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

void _PopMatrices()
{
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

float _LineScale()
{
  return sqrtf((float)Y3dp_Prefs.GL_antialiasing);
}

// A rectangle through the four corners: the fill (when given) as a polygon
// through them in reverse order, then the outline (when given) as a loop,
// blended, without lighting; wider lines with a wide line preference.
void _Rectangle(const float corners[4][3], const YcRGBAiColor *outline, const YcRGBAiColor *fill)
{
  const float f = _LineScale(), lineWidth = Y3dp_Prefs.LineWidth;
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (fill) {
    glDisable(GL_CULL_FACE);
    _Color(*fill);
    glBegin(GL_POLYGON);
    for (int i = 3; i >= 0; i--)
      glVertex3fv(corners[i]);
    glEnd();
  }
  if (outline) {
    if (lineWidth > 2)
      glLineWidth(f * lineWidth * 0.75f);
    _Color(*outline);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 4; i++)
      glVertex3fv(corners[i]);
    glEnd();
    if (lineWidth > 2)
      glLineWidth(lineWidth * f);
  }
  glDisable(GL_BLEND);
}

} // namespace

void Y3dWindow_DrawAreas(Y3dWindow *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w || w->Areas_Count == 0)
    return;
  const float f = _LineScale(), lineWidth = Y3dp_Prefs.LineWidth;
  if (lineWidth > 2)
    glLineWidth(f * lineWidth * 0.75f);
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  const bool perspective = window->CurrentView &&
                           window->CurrentView->Header.Class == (YClass *)&Y3dPerspectiveView_class;
  if (perspective) {
    _PushWindowPixels(window);
  }
  _DisableTextures();
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  for (int64_t i = 0; i < w->Areas_Count; i++) {
    const auto *area = (const Y3dWindowArea *)w->Areas[i];
    const float *points = perspective ? area->ScreenPoints : area->WorldPoints;
    if (!points || area->NumOfPoints <= 0)
      continue;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glVertexPointer(3, GL_FLOAT, 12, points);
    if (area->FillColor.A != 0) {
      glDisable(GL_CULL_FACE);
      _Color(area->FillColor);
      glDrawArrays(GL_POLYGON, 0, (GLsizei)area->NumOfPoints);
    }
    _Color(area->OutlineColor);
    glDrawArrays(GL_LINE_LOOP, 0, (GLsizei)area->NumOfPoints);
    glDisable(GL_BLEND);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDepthMask(GL_TRUE);
  if (lineWidth > 2)
    glLineWidth(lineWidth * f);
  if (perspective) {
    _PopMatrices();
  }
}

void Y3dWindow_Draw2DRectangle(Y3dWindow *window, Y3dScene *scene, const YcRGBAiColor *outline,
                               const YcRGBAiColor *fill, int32_t x0, int32_t y0, int32_t x1,
                               int32_t y1)
{
  if (!window || window->Visibility == Y3DWINDOW_FULLY_OBSCURED ||
      (window->SetUpFlags & Y3DWINDOW_SHOWN) != Y3DWINDOW_SHOWN)
    return;
  // The scene into the back buffer, the rectangle over it; the caller swaps.
  Y3dWindow_Redraw(window, scene, Y3DCHANGE_SELECTION, 0, 0);
  window->SwapPending = 0;
  _PushWindowPixels(window);
  const float h = (float)window->Height;
  const float corners[4][3] = {{(float)x0, h - (float)y0, 1},
                               {(float)x1, h - (float)y0, 1},
                               {(float)x1, h - (float)y1, 1},
                               {(float)x0, h - (float)y1, 1}};
  _Rectangle(corners, outline, fill);
  _PopMatrices();
}

void Y3dWindow_Draw2DRectangleWorld(Y3dWindow *, const YcRGBAiColor *outline,
                                    const YcRGBAiColor *fill, float x0, float y0, float x1,
                                    float y1)
{
  const float corners[4][3] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  _Rectangle(corners, outline, fill);
}
