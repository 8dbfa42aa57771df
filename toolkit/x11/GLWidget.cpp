// Widget trees drawn in an OpenGL context: every widget of an OpenGL shell
// shows its cached image as a textured quad, the top widget casts a drop
// shadow from a 4 x 4 grid, and in pick mode every widget is named on the
// selection stack by its index in its parent.
#include <GL/gl.h>
#include <GL/glext.h>

#include "xy/GL.h"
#include "ygl/GPU.h"
#include "../Private.h"

// Draws a widget tree as textured quads with client-side vertex arrays. Each draw first writes the
// vertices into the widgets' records, then walks the tree with one pushed matrix per widget, so a
// child's position is relative to its parent. Picking takes the same walk with names pushed and no
// shadow. The shadow's index and texture coordinate tables are shared and filled once, at the
// first draw of a widget that has a record.
uint8_t _DropShadow_Initialized;
// Nine cells of two triangles, three indices each: 54.
uint8_t _DropShadow_QuadTriIndices[54];
float _DropShadow_QuadSTs[16][2];

namespace {

const float _QuadSTs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const uint8_t _QuadTriIndices[6] = {1, 3, 2, 1, 0, 3};

// k: blur width plus margin; m: the corner cells' side.
int64_t _ShadowK()
{
  return XyShell_DropShadow.Blur + XyShell_DropShadow.Margin;
}

// A corner cell spans the shadow's border and the rounded corner, so neither is stretched with the
// widget.
int64_t _ShadowM()
{
  return _ShadowK() + XyShell_CornerRadius;
}

// With Blur 10, Margin 4, Inner 100 and corner radius 8, m is 22 and T is 128, so the steps are 0,
// 0.171875, 0.828125 and 1. T is a double because an integer m / T would be 0.
void _InitDropShadow()
{
  int64_t k = _ShadowK(), m = _ShadowM();
  double T = (double)(2 * k + XyShell_DropShadow.Inner);
  const float steps[4] = {0, (float)(m / T), (float)((T - m) / T), 1};
  int n = 0;
  // These are the top left vertices of the cells; 3 and 7 are left out because they end a row.
  // Cell 0 gives the triangles 0, 4, 1 and 1, 4, 5.
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
    for (int v : {i, i + 4, i + 1, i + 1, i + 4, i + 5})
      _DropShadow_QuadTriIndices[n++] = (uint8_t)v;
  for (int i = 0; i < 16; i++) {
    _DropShadow_QuadSTs[i][0] = steps[i % 4];
    _DropShadow_QuadSTs[i][1] = steps[i / 4];
  }
  _DropShadow_Initialized = 1;
}

XyGLRecord *_Record(XyWidget *widget)
{
  return widget && XyIsWidget(widget) ? (XyGLRecord *)widget->GLRecord : nullptr;
}

// Heights are negated because X counts y downwards and the GL coordinates here count it upwards.
// Children are visited even if the widget itself has no record.
void _WidgetSetVertices(XyWidget *widget, float scale)
{
  if (XyGLRecord *record = _Record(widget)) {
    float w = (float)widget->Width * scale, h = -(float)widget->Height * scale;
    const float quad[4][3] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
    memcpy(record->Quad, quad, sizeof quad);
  }
  if (XyIsComposite(widget)) {
    XyCompositePart *c = _XyChildrenOf(widget);
    for (int64_t i = 0; i < c->NumChildren; i++)
      _WidgetSetVertices(c->Children[i], scale);
  }
}

// Only the middle cells stretch. For a width of 300 with k = 14 and m = 22, W is 328 and the
// columns lie at 0, 22, 306 and 328.
void _SetShadowGrid(XyWidget *widget, XyGLRecord *record, float scale)
{
  int64_t k = _ShadowK(), m = _ShadowM();
  int64_t W = widget->Width + 2 * k, H = widget->Height + 2 * k;
  const int64_t xs[4] = {0, m, W - m, W}, ys[4] = {0, -m, -(H - m), -H};
  for (int i = 0; i < 16; i++) {
    record->ShadowGrid[i][0] = (float)xs[i % 4] * scale;
    record->ShadowGrid[i][1] = (float)ys[i / 4] * scale;
    record->ShadowGrid[i][2] = 0;
  }
}

void _BindTexture(GLuint texture)
{
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  // GL's default minifying filter expects mipmaps, and only level 0 is uploaded; without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void _XyGL_WidgetDrawR(XyWidget *widget, bool shadow, bool pick, float scale, double z)
{
  XyGLRecord *record = _Record(widget);
  // Returning before the push keeps the matrix stack balanced; the whole subtree is skipped.
  if (!record)
    return;
  glPushMatrix();
  glTranslatef((float)widget->X * scale, -(float)widget->Y * scale, (float)z);
  if (shadow && XyShell_DropShadow.Texture) {
    float k = (float)_ShadowK();
    _BindTexture(XyShell_DropShadow.Texture);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glPushMatrix();
    // Moves the grid out by its border, then 4 right and 4 down. With k = 14 it starts 10 left of
    // and 10 above the widget.
    glTranslatef((4 - k) * scale, -(4 - k) * scale, 0);
    glVertexPointer(3, GL_FLOAT, 12, record->ShadowGrid);
    glTexCoordPointer(2, GL_FLOAT, 8, _DropShadow_QuadSTs);
    glDrawElements(GL_TRIANGLES, 54, GL_UNSIGNED_BYTE, _DropShadow_QuadTriIndices);
    glPopMatrix();
  }
  if (record->Texture) {
    _BindTexture(record->Texture);
    // The source colour is added unscaled in both cases; function 3 keeps the background in
    // proportion to alpha instead of its complement.
    if (widget->BlendFunction == 3)
      glBlendFunc(GL_ONE, GL_SRC_ALPHA);
    else
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glVertexPointer(3, GL_FLOAT, 12, record->Quad);
    glTexCoordPointer(2, GL_FLOAT, 8, _QuadSTs);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, _QuadTriIndices);
  }
  if (XyIsComposite(widget)) {
    XyCompositePart *c = _XyChildrenOf(widget);
    // Translations accumulate, so while picking the top lies at 0.1, its child at 0.3 and a
    // grandchild at 0.6. Otherwise children stay at the top widget's depth.
    double deeper = z + 0.1;
    for (int64_t i = 0; i < c->NumChildren; i++) {
      XyWidget *child = c->Children[i];
      if (!child || !XyIsRectObj(child) || !child->Managed)
        continue;
      if (pick) {
        // The name is the index among all children, so skipped ones do not shift it.
        glPushName((GLuint)i);
        _XyGL_WidgetDrawR(child, false, true, scale, deeper);
        glPopName();
      } else {
        _XyGL_WidgetDrawR(child, false, false, scale, 0);
      }
    }
  }
  glPopMatrix();
}

} // namespace

void XyGL_WidgetDraw(XyWidget *widget, uint8_t pick, float scale)
{
  if (!widget)
    return;
  _WidgetSetVertices(widget, scale);
  if (XyGLRecord *record = _Record(widget)) {
    _SetShadowGrid(widget, record, scale);
    if (!_DropShadow_Initialized)
      _InitDropShadow();
  }
  static const float clear[4] = {0, 0, 0, 0};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, clear);
  for (GLenum cap : {GL_LIGHTING, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                     GL_TEXTURE_GEN_Q})
    glDisable(cap);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // White makes GL_MODULATE pass the texels through unchanged.
  glColor4f(1, 1, 1, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glEnable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  if (pick) {
    // The top widget has no index here, so this value stands for it. Child 0 of its child 2 is
    // named 0xFFFFFFFF, 2, 0.
    glPushName(0xFFFFFFFFu);
    _XyGL_WidgetDrawR(widget, false, true, scale, 0.1);
    glPopName();
  } else {
    _XyGL_WidgetDrawR(widget, true, false, scale, 0.1);
  }
  glDisable(GL_BLEND);
  // The loop switches the active unit, so the caller's is saved and put back.
  GLint active = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  bool cubeMaps = Yp_GPUInfo.CapsB & YPGPU_B_CUBE_MAP;
  for (int32_t unit = 0; unit < YpGL_MAX_TEXTURE_UNITS; unit++) {
    glActiveTexture(GL_TEXTURE0 + (GLenum)unit);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_3D);
    // Without cube map support this target would raise GL_INVALID_ENUM.
    if (cubeMaps)
      glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_RECTANGLE);
  }
  glActiveTexture((GLenum)active);
}
