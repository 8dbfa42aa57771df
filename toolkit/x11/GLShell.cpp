// What an OpenGL shell needs when it is realised: the display's
// application frame buffer, its own background texture (a rounded,
// bevelled rectangle of its background colour) and the drop-shadow texture
// that all OpenGL shells share.
#include <GL/gl.h>

#include "yimage/Arithmetic.h"
#include "yimage/Draw.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "yimage/Scale.h"
#include "xy/ImageDraw.h"
#include "ygl/GPU.h"
#include "../Private.h"

namespace {

// Paints the shell's cached image and uploads it under a freshly generated texture name. The steps
// build on each other: the fill, the bevel over it, the gain on the finished pixels, then the
// upload that reads them.
void _BackgroundTexture(XyWidget *shell, XyGLRecord *record)
{
  _XyGL_GenTexture(shell);
  if (!record->Texture)
    return;
  _XyEnsureCachedImage(shell);
  YpImage *image = shell->CachedImage;
  if (!image)
    return;
  const XyColor &holder = shell->BackgroundColor;
  YcRGBAiColor color = holder.SharedPtr ? *holder.SharedPtr : holder.Value;
  // Maps 16-bit channels to 0..1, so 65535 becomes 1.0. Alpha stays 1 here because the gain
  // further down applies the colour's own alpha to the whole image.
  const float inside[4] = {(float)color.R / 65535.0f, (float)color.G / 65535.0f,
                           (float)color.B / 65535.0f, 1.0f};
  const float outside[4] = {0, 0, 0, 0};
  auto radius = (float)XyShell_CornerRadius;
  auto r = (int16_t)XyShell_CornerRadius;
  int32_t w = (int32_t)shell->Width, h = (int32_t)shell->Height;
  YpImage_FillRectangleRoundedRGBAf(image, 0, 0, w, h, YpCORNER_PAINT_INSIDE | YpCORNER_PAINT_OUTSIDE,
                                    radius, radius, radius, radius, inside, outside, 1, 1);
  XyImage_DrawShadows(image, 0, 0, w, h, 0, nullptr, r, nullptr, r, nullptr, r, nullptr, r,
                      nullptr, 1, 1, 15, 0, &color, nullptr, 2, 2, 4, 0);
  // One factor for all four channels keeps colour premultiplied by alpha, as the widget drawing's
  // GL_ONE source factor expects. A fully opaque colour, 65535, needs no gain.
  if (color.A <= 65534) {
    YcRGBAiColor gain = {color.A, color.A, color.A, color.A};
    YpImage_GainRGBAi(image, &gain);
  }
  _XyGL_UploadCachedImage(shell);
}

// A grey square of white around a rounded square of 0.7, blurred by the
// shadow's blur width.
void _ShadowTexture()
{
  XyShellDropShadow &s = XyShell_DropShadow;
  GLuint name = 0;
  glGenTextures(1, &name);
  s.Texture = name;
  if (!name)
    return;
  // The square has a border of k on each side: Blur 10, Margin 4 and Inner 100 give k = 14 and
  // side = 128. The drawing code derives its texture coordinates from the same sum, so both must
  // change together.
  int64_t k = s.Blur + s.Margin, side = s.Inner + 2 * k;
  YpImage *image = YpImage_New(side, side, YpPIXEL_GRAY, 1, 3, 1);
  if (!image)
    return;
  const float white[4] = {1, 1, 1, 1}, grey[4] = {0.7f, 0.7f, 0.7f, 1};
  auto radius = (float)XyShell_CornerRadius;
  // White is neutral: drawing multiplies the pixels behind by the texel, so 1 leaves them alone
  // and 0.7 darkens them.
  YpImage_FillRectangleRoundedRGBAf(image, 0, 0, side, side, YpCORNER_PAINT_INSIDE, 0, 0, 0, 0,
                                    white, white, 1, 0);
  YpImage_FillRectangleRoundedRGBAf(image, k, k, s.Inner, s.Inner,
                                    YpCORNER_PAINT_INSIDE | YpCORNER_PAINT_OUTSIDE, radius, radius,
                                    radius, radius, grey, white, 1, 1);
  YpImage_Scale(image, image, side, side, 6, 1, (double)s.Blur, nullptr, nullptr);
  YpPixelBuffer *buffer = image->PixelBuffers_Count ? image->PixelBuffers[0] : nullptr;
  if (buffer && buffer->Data)
    _XyGL_TexImage(name, buffer, side, side, GL_LUMINANCE, 1);
  _Y_Delete(&image->Header);
}

} // namespace

// Needs a current GL context and a shell whose GLRecord is set, as the record is read without a
// check. Each resource is made only if it is still absent.
void _XyGL_ShellRealize(XyWidget *shell)
{
  XyDisplay *display = shell->App ? XyApp_GetDisplay(shell->App) : nullptr;
  if (display) {
    if (!display->AppFrameBuffer)
      display->AppFrameBuffer = (YObject **)calloc(1, sizeof(YObject *));
    if (display->AppFrameBuffer && !*display->AppFrameBuffer)
      if (YpOpenGLFrameBuffer *fb = YpGPUFrameBuffer_New("XyAppFBO"))
        *display->AppFrameBuffer = &fb->FrameBuffer.Header;
  }
  auto *record = (XyGLRecord *)shell->GLRecord;
  if (!record->Texture)
    _BackgroundTexture(shell, record);
  if (!XyShell_DropShadow.Texture)
    _ShadowTexture();
}
