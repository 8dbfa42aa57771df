// X drawables read back into images: a whole drawable into a fresh RGBA8
// buffer, a rectangle into an image's existing pixels, and a drawable saved
// to an image file.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

#include <vector>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "yimage/Copy.h"
#include "yimage/ImageIO.h"
#include "xy/Draw.h"
#include "xy/ImageDraw.h"
#include "../Private.h"

namespace {

// The four bytes of an X pixel: red, green and blue by the visual's masks,
// and alpha 0 for the transparent pixel value, else 255.
void _RGBA(XyVisual *visual, unsigned long pixel, unsigned long transparent, uint8_t *out)
{
  // Red, green and blue come from the conversion; the fourth byte is set separately because an X
  // pixel is matched against transparent by its raw value, before it is turned into a colour.
  YcX_XColorToRGB8(visual, pixel, out);
  out[3] = pixel == transparent ? 0 : 255;
}

} // namespace

// Asks the server for the drawable's size, fetches it whole and converts it pixel by pixel into
// the image's first pixel buffer. Returns 0 on success and YRES_NO_MEMORY for every failure,
// including a missing display or a drawable whose geometry can't be read.
int XyX_DrawableToImage(XyVisual *visual, unsigned long drawable, unsigned long transparent,
                        YpImage *image)
{
  Display *x = _XyX_VisualDisplay(visual);
  Window root;
  int gx, gy;
  unsigned w = 0, h = 0, border, depth;
  if (!x || !image || !XGetGeometry(x, drawable, &root, &gx, &gy, &w, &h, &border, &depth))
    return YRES_NO_MEMORY;
  // AllPlanes with ZPixmap gives complete pixel values, which the comparison with transparent and
  // the colour masks both need.
  XImage *xi = XGetImage(x, drawable, 0, 0, w, h, AllPlanes, ZPixmap);
  if (!xi)
    return YRES_NO_MEMORY;
  printf("%s() %s:%d  %lld  %d x %d  %p\n", "XyX_DrawableToImage", "ReadBack", __LINE__,
         (long long)drawable, (int)w, (int)h, (void *)image);
  fflush(stdout);
  YpPixelBuffer *b = nullptr;
  YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, 3, YpCREATE_REUSE | YpCREATE_ONLY, &b);
  YpImage_Resize(image, w, h, 1);
  // The buffer is taken again from the list after the resize, so that a failed add or resize shows
  // up here as a missing buffer or missing Data.
  b = image->PixelBuffers_Count ? image->PixelBuffers[0] : nullptr;
  if (!b || !b->Data) {
    // The X image is client memory of its own and has to be destroyed on this exit as well as at
    // the end.
    XDestroyImage(xi);
    return YRES_NO_MEMORY;
  }
  for (unsigned y = 0; y < h; y++) {
    // Rows are stepped by BytesPerRow and not by w * 4, since a row may carry padding. Pixel X = 3
    // of row 2 starts at 2 * BytesPerRow + 12.
    uint8_t *row = b->Data + y * b->BytesPerRow;
    for (unsigned X = 0; X < w; X++)
      _RGBA(visual, XGetPixel(xi, (int)X, (int)y), transparent, row + X * 4);
  }
  b->ChangeCounter++;
  XDestroyImage(xi);
  return 0;
}

int XyX_DrawablePasteToImage(XyVisual *visual, unsigned long drawable, unsigned long transparent,
                             YpImage *image, int32_t sourceX, int32_t sourceY,
                             int32_t destinationX, int32_t destinationY, int32_t width,
                             int32_t height)
{
  Display *x = _XyX_VisualDisplay(visual);
  Window root;
  int gx, gy;
  unsigned gw = 0, gh = 0, border, depth;
  // Copies in 64 bits for the clipping; from here on the code uses these and not the parameters.
  // The geometry has to be read before the clip, which needs gw and gh.
  int64_t sx = sourceX, sy = sourceY, dx = destinationX, dy = destinationY, w = width, h = height;
  if (!x || !image || !XGetGeometry(x, drawable, &root, &gx, &gy, &gw, &gh, &border, &depth) ||
      !_XyClipCopy(sx, sy, dx, dy, w, h, gw, gh, image->Width, image->Height))
    return YRES_CLIPPED;
  YpPixelBuffer *b = nullptr;
  bool gray = false;
  for (int64_t i = 0; i < image->PixelBuffers_Count && !b; i++) {
    YpPixelBuffer *c = image->PixelBuffers[i];
    const YpPixelFormat &f = c->Format;
    if (c->Data && f.ComponentType == 3 &&
        ((f.PixelType == YpPIXEL_RGBA && f.Channels == 4) ||
         (f.PixelType == YpPIXEL_RGB && f.Channels == 4)))
      b = c;
  }
  // Runs only when no four-channel buffer was found, so colour is preferred to gray whatever their
  // order in the list.
  for (int64_t i = 0; i < image->PixelBuffers_Count && !b; i++) {
    YpPixelBuffer *c = image->PixelBuffers[i];
    if (c->Data && c->Format.ComponentType == 3 && c->Format.PixelType == YpPIXEL_GRAY &&
        c->Format.Channels == 1)
      b = c, gray = true;
  }
  if (!b) {
    std::vector<char> formats((size_t)(48 * (image->PixelBuffers_Count + 1)));
    printf("%s() %s:%d  %sIMPLEMENT ME%s %s\n", "XyX_DrawablePasteToImage", "ReadBack", __LINE__,
           YCodeYellow, YCodeNormal, YpImage_PixelFormatsToString(image, formats.data()));
    fflush(stdout);
    return YRES_NO_DESTINATION;
  }
  // Only the clipped rectangle is fetched, so xi is indexed from 0 while the destination adds dx
  // and dy.
  XImage *xi = XGetImage(x, drawable, (int)sx, (int)sy, (unsigned)w, (unsigned)h, AllPlanes,
                         ZPixmap);
  if (!xi)
    return 0;
  for (int64_t y = 0; y < h; y++) {
    uint8_t *row = b->Data + (dy + y) * b->BytesPerRow;
    for (int64_t X = 0; X < w; X++) {
      unsigned long pixel = XGetPixel(xi, (int)X, (int)y);
      if (gray) {
        uint8_t rgba[4];
        _RGBA(visual, pixel, transparent, rgba);
        // Gray keeps the red byte alone and drops alpha: 200, 100, 50 is stored as 200.
        row[dx + X] = rgba[0];
      } else {
        _RGBA(visual, pixel, transparent, row + (dx + X) * 4);
      }
    }
  }
  b->ChangeCounter++;
  XDestroyImage(xi);
  return 0;
}

int XyXDrawable_SaveToFile(XyVisual *visual, unsigned long drawable, const char *path)
{
  YpImage *image = YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0);
  if (!image)
    return YRES_NO_MEMORY;
  // With transparent given as 0, pixels of value 0 get alpha 0 in the image.
  int result = XyX_DrawableToImage(visual, drawable, 0, image);
  if (result == 0)
    result = YpImage_SaveToFile(image, nullptr, path, nullptr, 0, nullptr);
  _Y_Delete(&image->Header);
  return result;
}
