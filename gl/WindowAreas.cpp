// Drawing a window's rubber-band areas over its scene: from their window
// coordinates in the Perspective view, from their world coordinates in the
// current transforms in every other view.
#include <math.h>

#include "gl/GLHeaders.h"
#include "gl/GLRenderersInternal.h"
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

} // namespace

void Y3dWindow_DrawAreas(Y3dWindow *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  if (!w || w->Areas_Count == 0)
    return;
  const float f = sqrtf((float)Y3dp_Prefs.GL_antialiasing), lineWidth = Y3dp_Prefs.LineWidth;
  if (lineWidth > 2)
    glLineWidth(f * lineWidth * 0.75f);
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  const bool perspective = window->CurrentView &&
                           window->CurrentView->Header.Class == (YClass *)&Y3dPerspectiveView_class;
  if (perspective) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, (double)window->Width, 0, (double)window->Height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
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
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
  }
}
