// The axes indicator of the 3D windows: three arrows in the lower-left
// corner turned with the view, each with its letter or label.
#include <string.h>

#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"
#include "xy/GL.h"
#include "y3d/Matrix.h"
#include "ycore/Color.h"
#include "ygl/Decorations.h"

// The axis letters, 8 × 10 bitmaps in glBitmap's row order (bottom row
// first).
extern "C" {
const uint8_t X_bits[10] = {0xc3, 0xc3, 0x66, 0x3c, 0x18, 0x18, 0x3c, 0x66, 0xc3, 0xc3};
const uint8_t Y_bits[10] = {0x18, 0x18, 0x18, 0x18, 0x18, 0x3c, 0x66, 0xc3, 0xc3, 0xc3};
const uint8_t Z_bits[10] = {0xff, 0xc0, 0xe0, 0x70, 0x38, 0x1c, 0x0e, 0x07, 0x03, 0xff};
}

namespace {

// The two arrays run in parallel: entry i of the second is the value set for parameter i. Together
// they describe tightly packed rows, as glBitmap needs for the letters.
const GLenum _PixelStore[6] = {GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST, GL_UNPACK_ROW_LENGTH,
                               GL_UNPACK_SKIP_ROWS,  GL_UNPACK_SKIP_PIXELS, GL_UNPACK_ALIGNMENT};
const GLint _PixelStoreDefaults[6] = {0, 0, 0, 0, 0, 1};

// Red is in the lowest byte and alpha in the highest, so 0xff0000ff is opaque red.
void _Color(uint32_t packed)
{
  glColor4ub((GLubyte)(packed & 0xff), (GLubyte)(packed >> 8 & 0xff),
             (GLubyte)(packed >> 16 & 0xff), (GLubyte)(packed >> 24));
}

// One axis: its shaft (a strip for Z), the two strokes of its head, then
// its label text beyond the end or its letter at the end.
void _Axis(int axis, const char *label, uint32_t color, const uint8_t *bits, float bitsY)
{
  const float *end = Y3dp_XYZAxis[1 + axis];
  _Color(color);
  _Y3dGL_DrawAxisArrow(axis, axis == 2 ? GL_LINE_STRIP : GL_LINES);
  // The text is brighter than its arrow. The colour has to be set before glRasterPos3fv, which
  // latches the colour that glBitmap draws with.
  _Color(Yc_GainRGBAp8(color, 1.25f));
  if (label) {
    // A label without a font leaves the arrow bare; the letter is not used in its place.
    if (!Y3dp_SchematicsFontSize)
      return;
    static const float beyond[3] = {0.2f, 0.1f, 0.1f};
    float at[3] = {end[0], end[1], end[2]};
    // The label moves outward along its own axis only, X by 0.2 and the others by 0.1.
    at[axis] += beyond[axis];
    XyGL_printff(Y3dp_SchematicsFontSize, "%s", at[0], at[1], at[2], 0, label);
    return;
  }
  glRasterPos3fv(end);
  // The origin 4 centres the 8-pixel letter on the axis end. bitsY lowers it by that many pixels:
  // X and Y stand on the end, Z sits 2 pixels below it.
  glBitmap(8, 10, 4, bitsY, 0, 0, bits);
}

} // namespace

// Returns -502 without a window, camera or camera model, and 0 otherwise, even when the size is
// empty and nothing is drawn.
int Y3dWindow_DrawAxes(Y3dWindow *window, Y3dDrawContext *, const char *xLabel, uint32_t xColor,
                       const char *yLabel, uint32_t yColor, const char *zLabel, uint32_t zColor)
{
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = window ? Y3dWindow_GetActiveCamera(window, &cameraModel) : nullptr;
  if (!camera || !cameraModel)
    return -502;
  Y3dMatrix view;
  Y3dMatrix_LoadIdentity(view);
  Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, view);

  // Width and height are each taken from the first positive source: the tile's scaled size, the
  // drawing size, then the window's.
  const Y3dWindowTile &tile = window->Tiles[0];
  const double w = tile.ScaledWidth > 0 ? (double)tile.ScaledWidth
                   : window->DrawingWidth > 0 ? (double)window->DrawingWidth
                                              : (double)window->Width;
  const double h = tile.ScaledHeight > 0 ? (double)tile.ScaledHeight
                   : window->DrawingHeight > 0 ? (double)window->DrawingHeight
                                               : (double)window->Height;
  if (w <= 0 || h <= 0)
    return 0;
  // The projection spans 2u units, so with u = 1000 and a viewport w pixels wide, s units cover 32
  // pixels at any width. For 1280 x 720, k is 0.5625 and s is 50. Stereo modes 3 and 4 halve u,
  // which doubles the share of the width the axes take.
  const double k = h / w, s = 64000 / w;
  const double u = window->StereoMode == 3 || window->StereoMode == 4 ? 500 : 1000;

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const YClass *cls = window->CurrentView ? window->CurrentView->Header.Class : nullptr;
  double t[2];
  float eye[3], up[3];
  if (cls == (YClass *)&Y3dPerspectiveView_class) {
    // The origin lies 1.2 s in from the left and bottom edges, leaving room for arrows that turn
    // any way. At 1280 x 720 that is -940 and -502.5.
    t[0] = 1.2 * s - u, t[1] = 1.2 * s - u * k;
    // The camera's backward and up axes: the view rotation's third and
    // second rows.
    for (int i = 0; i < 3; i++) {
      eye[i] = 240 * view[4 * i + 2];
      up[i] = view[4 * i + 1];
    }
  } else {
    const bool top = cls == (YClass *)&Y3dTopView_class, right = cls == (YClass *)&Y3dRightView_class;
    // The fixed views need extra room on one side only: seen from the right, Z points left, and
    // from the top it points down. The other offsets can stay at 0.5 s.
    t[0] = (right ? 1.2 : 0.5) * s - u;
    t[1] = (top ? 1.45 : 0.5) * s - u * k;
    const float topEye[3] = {0, 240, 0}, rightEye[3] = {240, 0, 0}, frontEye[3] = {0, 0, 240};
    // The top view looks along Y, so Y cannot serve as its up vector; -Z takes its place.
    const float topUp[3] = {0, 0, -1}, normalUp[3] = {0, 1, 0};
    memcpy(eye, top ? topEye : right ? rightEye : frontEye, sizeof eye);
    memcpy(up, top ? topUp : normalUp, sizeof up);
  }
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-u, u, -u * k, u * k, 0.01, 8192);
  glTranslated(t[0], t[1], 0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  const float origin[3] = {0, 0, 0};
  Y3dMatrix lookAt;
  Y3dMatrix_SetLookAt(lookAt, eye, origin, up);
  glLoadMatrixf(lookAt);
  glScaled(0.9 * s, 0.9 * s, 0.9 * s);

  GLint saved[6];
  for (int i = 0; i < 6; i++) {
    glGetIntegerv(_PixelStore[i], &saved[i]);
    glPixelStorei(_PixelStore[i], _PixelStoreDefaults[i]);
  }
  // A colour below 0x1000000 has zero alpha, and its axis is left out.
  if (xColor >= 0x1000000u) {
    // Drawn with X, the other axes are drawn at the same larger scale.
    glScalef(1.2f, 1.2f, 1.2f);
    _Axis(0, xLabel, xColor, X_bits, 0);
  }
  if (yColor >= 0x1000000u)
    _Axis(1, yLabel, yColor, Y_bits, 0);
  if (zColor >= 0x1000000u)
    _Axis(2, zLabel, zColor, Z_bits, 2);
  for (int i = 0; i < 6; i++)
    glPixelStorei(_PixelStore[i], saved[i]);
  // Both matrix stacks are popped and the model-view mode is left current. Blending ends up off,
  // whatever it was before.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glDisable(GL_BLEND);
  return 0;
}
