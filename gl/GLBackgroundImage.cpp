// The camera's background image behind a GL frame: loaded once, scaled to
// the frame size and kept by the window's renderer set, centred across the
// frame and cut at its left and right sides.
#include <stdio.h>

#include "gl/GLHeaders.h"
#include "gl/GLRenderersInternal.h"
#include "y3d/Component.h"
#include "y3d/Node.h"
#include "yimage/Image.h"
#include "yimage/ImageIO.h"
#include "yimage/PixelBuffer.h"
#include "yimage/Scale.h"
#include "yrender/Renderer.h"

namespace {

// Format is what is looked for in the image, the GL pair is how its pixels are passed on.
// Alignment keeps GL from assuming padded rows: five gray-alpha pixels take 10 bytes, which an
// alignment of 4 would step over as 12.
struct _PixelLayout {
  YpPixelFormat Format;
  GLenum GLFormat, GLType;
  GLint Alignment;
};

// The formats drawn, the first one found in the image wins.
constexpr _PixelLayout kLayouts[] = {
  {{YpPIXEL_RGB, 3, 5}, GL_RGB, GL_UNSIGNED_SHORT, 2},
  {{YpPIXEL_RGBA, 4, 3}, GL_RGBA, GL_UNSIGNED_BYTE, 4},
  {{YpPIXEL_RGB, 4, 3}, GL_RGBA, GL_UNSIGNED_BYTE, 4},
  {{YpPIXEL_GRAYA, 2, 3}, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2},
  {{YpPIXEL_GRAY, 1, 3}, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1},
};

YpImage *_LoadedImage(Y3dBackgroundImageNodeComponent *c)
{
  // The component keeps the loaded image, so the file is read once. After a failed load Image
  // stays null and the next draw tries the file again.
  if (!c->Image && c->FileName) {
    YpImage *image = YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0);
    if (image && YpImage_LoadFromFile(c->FileName, nullptr, nullptr, image) != 0) {
      _Y_Delete(&image->Header);
      image = nullptr;
    }
    c->Image = image;
  }
  return c->Image;
}

// The scaled copy the renderer set keeps for the window (dropped when the
// window's size changes).
YpImage *_ScaledImage(Y3dWindow *window, YpImage *image, const Y3dBackgroundImageNodeComponent *c,
                      int64_t f)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  Y3dRendererSet *set = w ? w->RendererSet : nullptr;
  if (!set)
    return nullptr;
  // The height test guards the division. The width follows the image's own proportions: a 4000 x
  // 3000 image with ImageSizeY 600 and f = 2 becomes 1600 x 1200.
  if (!set->Held && image->Height > 0) {
    const int64_t height = f * c->ImageSizeY;
    const int64_t width = f * (image->Width * c->ImageSizeY / image->Height);
    YpImage *scaled = YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0);
    if (scaled && !YpImage_Scale(image, scaled, width, height, 6, 1, 0.5, nullptr, nullptr)) {
      _Y_Delete(&scaled->Header);
      scaled = nullptr;
    }
    // The renderer set holds the copy and later frames reuse it without scaling again; a failed
    // scaling leaves null and is retried.
    set->Held = scaled ? &scaled->Header : nullptr;
  }
  return (YpImage *)set->Held;
}

} // namespace

void _GL_DrawBackgroundImage(Y3dWindow *window, Y3dModel *cameraModel, int64_t sampleCount)
{
  Y3dNodeComponentClass *cls = Y3dBackgroundImageNodeComponent_class;
  auto *c = cls ? (Y3dBackgroundImageNodeComponent *)Y3dNodeComponent_ByClass(
                      &cameraModel->Node, cls, 0)
                : nullptr;
  if (!c || !c->On)
    return;
  YpImage *image = _LoadedImage(c);
  if (!image)
    return;
  // The same factor multiplies the scaled image, the viewport and the projection, so all three
  // stay in the same pixel units.
  const int64_t f = _GL_SSAAFactor(sampleCount);
  YpImage *scaled = _ScaledImage(window, image, c, f);
  if (!scaled)
    return;
  const int64_t sizeX = f * c->ImageSizeX, sizeY = f * c->ImageSizeY;
  // Viewport and projection are one row taller than the image, which keeps the raster position at
  // y = sizeY inside the view. GL draws no pixels from a position that was clipped away.
  glViewport(0, 0, (GLsizei)sizeX, (GLsizei)(sizeY + 1));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, (double)sizeX, 0, (double)(sizeY + 1), -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The negative zoom makes rows run downwards from the raster position, so the image's first row
  // ends up on top.
  glPixelZoom(1, -1);

  const _PixelLayout *layout = nullptr;
  YpPixelBuffer *buffer = nullptr;
  for (const _PixelLayout &l : kLayouts) {
    int error = 0;
    buffer = YpImage_PixelBufferByFormat(scaled, l.Format.PixelType, l.Format.Channels,
                                         l.Format.ComponentType, 0, &error);
    if (buffer && buffer->Data) {
      layout = &l;
      break;
    }
  }
  if (!layout) {
    char formats[512];
    printf("%s::%s() %s:%d IMPLEMENT ME [%s]\n", cls->Name, "_GL_DrawBackgroundImage",
           "GL/Renderers", __LINE__, YpImage_PixelFormatsToString(scaled, formats));
    return;
  }
  const int64_t width = scaled->Width;
  // The image is centred, and x is negative when it is wider than the frame. For a frame of 800
  // and an image of 1000, x is -100: the first 100 pixels of each row are skipped, 900 are passed
  // on, and the last 100 of those lie beyond the frame.
  const int64_t x = (sizeX - width) / 2;
  const uint8_t *pixels = buffer->Data;
  int64_t drawn = width;
  if (x < 0) {
    pixels += -x * buffer->BytesPerPixel;
    drawn = width + x;
  }
  // The position is held at 0, because a negative one would be clipped and the whole image lost.
  glRasterPos2i((GLint)(x < 0 ? 0 : x), (GLint)sizeY);
  glPixelStorei(GL_UNPACK_ALIGNMENT, layout->Alignment);
  // The row length stays the full image width, so that rows shortened at the left still step to
  // the right place.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, (GLint)width);
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  // The background must not write depth, or it could hide the scene drawn after it. The mask is
  // turned on again only if it was on before.
  glDepthMask(GL_FALSE);
  if (drawn > 0)
    glDrawPixels((GLsizei)drawn, (GLsizei)scaled->Height, layout->GLFormat, layout->GLType,
                 pixels);
  if (depthWrites)
    glDepthMask(GL_TRUE);
}
