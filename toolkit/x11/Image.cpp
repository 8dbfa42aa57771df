// Images moved to the X server: into new pixmaps (icons, their masks,
// window backgrounds, compiled-in pictures) and onto existing drawables
// (widget redraws, and images composed over their background layer).
// Pixels are computed on the client through the visual's channel tables
// into a client-side X image of the drawable's format, sent with one
// XPutImage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "yimage/Image.h"
#include "xy/Draw.h"
#include "../Private.h"

namespace {

// Alpha remapped to 0..256, so that a full alpha keeps the source exactly.
inline uint32_t _A8(uint32_t a)
{
  // The factor is slightly above 2^23, just enough to lift 255 over the next integer: 128 gives
  // 128, 254 gives 254, 255 gives 256. Blends can then weight with a and 256 - a and divide by a
  // shift of 8.
  return (uint32_t)(((uint64_t)a * 0x808100u) >> 23);
}

// The result is the alpha's high byte, except that 65535 gives 256: 32768 gives 128 and 65534
// gives 255. It lands on the same 0..256 scale as _A8.
inline uint64_t _A16(uint64_t a)
{
  return (a * 0x8000800100ull) >> 47;
}

// Each table holds a channel's bits at their place in the pixel, so or-ing three entries makes the
// pixel. The masks would wrap 256 to 0, so callers must bring channels down to 0..255 first.
inline uint64_t _Pixel(const XyVisual *v, uint32_t r, uint32_t g, uint32_t b)
{
  return v->RedTable[r & 255] | v->GreenTable[g & 255] | v->BlueTable[b & 255];
}

// A float channel to 0..255: the product truncated, non-finite counting 0.
inline uint32_t _Byte(float c, float scale)
{
  // The finite test comes before the upper cap, so positive infinity gives 0 and not 255. With a
  // scale of 255, 0.5 becomes 127.5 and then 127.
  float v = c * scale;
  if (!std::isfinite(v) || v <= 0)
    return 0;
  return v >= 255.0f ? 255 : (uint32_t)v;
}

// A null result makes _Canvas::Make fail, which stops a conversion before any X image exists.
Visual *_XVisualOf(XyVisual *visual)
{
  return visual && visual->VisualInfo ? ((XVisualInfo *)visual->VisualInfo)->visual : nullptr;
}

// A client-side X image of the drawable's format: pixels of 32 bits in the
// machine's byte order are written straight into its rows.
struct _Canvas {
  // Null until Make or Take. The struct has no destructor, so after a successful Make the caller
  // must call Destroy on each way out.
  XImage *Image = nullptr;
  bool Direct = false;
  // One row for PutRow when Direct is false; it keeps its storage from row to row.
  std::vector<uint32_t> Spare;

  bool Make(Display *x, XyVisual *visual, int depth, int64_t width, int64_t height)
  {
    Visual *xv = _XVisualOf(visual);
    if (!x || width < 1 || height < 1 || !xv)
      return false;
    // Null data and a line length of 0 let Xlib work out bytes_per_line from the width and the
    // 32-bit padding; the buffer can be sized only after that.
    Image = XCreateImage(x, xv, (unsigned)depth, ZPixmap, 0, nullptr, (unsigned)width,
                         (unsigned)height, 32, 0);
    if (!Image)
      return false;
    // XDestroyImage releases the data together with the image, so it has to come from the malloc
    // family. Zeroing gives pixel 0 to places a caller leaves unwritten.
    Image->data = (char *)calloc((size_t)Image->bytes_per_line, (size_t)height);
    if (!Image->data) {
      XDestroyImage(Image);
      Image = nullptr;
      return false;
    }
    Take(Image);
    return true;
  }
  // Serves Make's own image and one supplied by a caller. Direct must be worked out anew for each,
  // as it depends on the image's pixel size and byte order.
  void Take(XImage *image)
  {
    Image = image;
    const int one = 1;
    // The first byte of an int holding 1 is 1 only on a little-endian machine.
    bool little = *(const char *)&one == 1;
    Direct = image->bits_per_pixel == 32 && image->byte_order == (little ? LSBFirst : MSBFirst);
  }
  // Coordinates are not checked and must lie inside the image, as the direct path writes to
  // memory. The row is found in bytes and only then indexed in 32-bit pixels, because lines may be
  // padded.
  void Put(int64_t x, int64_t y, uint64_t pixel)
  {
    if (Direct)
      ((uint32_t *)(Image->data + y * Image->bytes_per_line))[x] = (uint32_t)pixel;
    else
      XPutPixel(Image, (int)x, (int)y, pixel);
  }
  // Row y from pixel(X) for X in 0..width-1: computed straight into the
  // data, or into a spare row then moved pixel by pixel when the format
  // is another.
  template <typename F> void PutRow(int64_t y, int64_t width, F pixel)
  {
    if (!Direct)
      Spare.resize((size_t)width);
    uint32_t *out =
        Direct ? (uint32_t *)(Image->data + y * Image->bytes_per_line) : Spare.data();
    for (int64_t X = 0; X < width; X++)
      out[X] = (uint32_t)pixel(X);
    for (int64_t X = 0; !Direct && X < width; X++)
      XPutPixel(Image, (int)X, (int)y, out[X]);
  }
  // Frees the image and its data. A caller's image adopted through Take must not come here, or the
  // caller would be left with freed memory.
  void Destroy()
  {
    if (Image)
      XDestroyImage(Image);
    Image = nullptr;
  }
};

// The buffer of exactly that format with pixels, or null.
YpPixelBuffer *_Buffer(YpImage *image, int32_t type, int32_t channels, int32_t component)
{
  // A null image counts as having no buffers, so an optional background can be passed straight in.
  // The channel count matters besides the type: YpPIXEL_RGB is asked for with both three and four
  // channels.
  for (int64_t i = 0; image && i < image->PixelBuffers_Count; i++) {
    YpPixelBuffer *b = image->PixelBuffers[i];
    if (b && b->Data && b->Format.PixelType == type && b->Format.Channels == channels &&
        b->Format.ComponentType == component)
      return b;
  }
  return nullptr;
}

// Values of ComponentType, whose samples are read below as uint8_t, uint16_t and float.
enum { _U8 = 3, _U16 = 5, _F32 = 11 };

template <typename T> const T *_Row(const YpPixelBuffer *b, int64_t y)
{
  // The stride is in bytes, so the offset is added before the cast to T.
  return (const T *)(b->Data + y * b->BytesPerRow);
}

void _ImplementMe(const char *function, YpImage *image)
{
  char formats[512];
  // __LINE__ is this line whoever calls, so the function argument is what tells the callers apart.
  printf("%s() %s:%d  %sIMPLEMENT ME%s %lldx%lld [%s]\n", function, "Image", __LINE__, YCodeYellow,
         YCodeNormal, (long long)image->Width, (long long)image->Height,
         YpImage_PixelFormatsToString(image, formats));
  fflush(stdout);
}

// The background colour's 8-bit channels.
struct _Background {
  uint32_t K[3] = {0, 0, 0};
  explicit _Background(const YcRGBAiColor *c)
  {
    // Channels come in 16 bits and the high byte is kept: 0x8000 becomes 128. A null colour leaves
    // black.
    if (c)
      K[0] = (uint32_t)(c->R >> 8) & 255, K[1] = (uint32_t)(c->G >> 8) & 255,
      K[2] = (uint32_t)(c->B >> 8) & 255;
  }
};

// Writes the image's picture into the canvas at its own size; false for a
// format it does not take.
bool _ConvertPicture(XyVisual *v, YpImage *image, YpImage *bgImage, const _Background &bg,
                     _Canvas &canvas)
{
  const int64_t w = image->Width, h = image->Height;
  // A background image counts only when its size equals the picture's, so that the same x and y
  // index both, and when it has a buffer of the asked format.
  auto sameSize = [&](int32_t type, int32_t channels, int32_t component) -> YpPixelBuffer * {
    return bgImage && bgImage->Width == w && bgImage->Height == h
               ? _Buffer(bgImage, type, channels, component)
               : nullptr;
  };
  const uint32_t *k = bg.K;
  // Formats are tried in a fixed order and the first one present wins, so an image with several
  // buffers is drawn from its 8-bit RGBA one.
  if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_RGBA, 4, _U8)) {
    YpPixelBuffer *under = sameSize(YpPIXEL_RGBA, 4, _U8);
    for (int64_t y = 0; y < h; y++) {
      const uint8_t *p = _Row<uint8_t>(b, y);
      const uint8_t *q = under ? _Row<uint8_t>(under, y) : nullptr;
      for (int64_t x = 0; x < w; x++, p += 4) {
        // Straight alpha: 200 at alpha 128 over 0 gives 200 * 128 >> 8 = 100. At alpha 255 the
        // weights are 256 and 0, so 200 stays 200.
        uint32_t a = _A8(p[3]), c[3];
        for (int i = 0; i < 3; i++)
          c[i] = (p[i] * a + (q ? q[x * 4 + i] : k[i]) * (256 - a)) >> 8;
        canvas.Put(x, y, _Pixel(v, c[0], c[1], c[2]));
      }
    }
    return true;
  }
  // Opaque 8-bit colour comes padded to four channels or packed in three.
  for (int32_t n : {4, 3})
    if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_RGB, n, _U8)) {
      for (int64_t y = 0; y < h; y++) {
        const uint8_t *p = _Row<uint8_t>(b, y);
        for (int64_t x = 0; x < w; x++, p += n)
          canvas.Put(x, y, _Pixel(v, p[0], p[1], p[2]));
      }
      return true;
    }
  if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_RGBA, 4, _F32)) {
    // Both accepted background layouts have four bytes a pixel, which the index q[x * 4 + i]
    // relies on.
    YpPixelBuffer *under = sameSize(YpPIXEL_RGBA, 4, _U8);
    if (!under)
      under = sameSize(YpPIXEL_RGB, 4, _U8);
    for (int64_t y = 0; y < h; y++) {
      const float *p = _Row<float>(b, y);
      const uint8_t *q = under ? _Row<uint8_t>(under, y) : nullptr;
      for (int64_t x = 0; x < w; x++, p += 4) {
        uint32_t c[3];
        // clamp lets a NaN alpha through; a blend with the background is then NaN too, and _Byte
        // turns it into 0.
        float alpha = std::clamp(p[3], 0.0f, 1.0f);
        for (int i = 0; i < 3; i++)
          c[i] = q ? _Byte(p[i] * alpha + (float)q[x * 4 + i] / 255.0f * (1 - alpha), 255.0f)
                   : _Byte(p[i], 255.0f);
        canvas.Put(x, y, _Pixel(v, c[0], c[1], c[2]));
      }
    }
    return true;
  }
  if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_RGBA, 4, _U16)) {
    YpPixelBuffer *under = sameSize(YpPIXEL_RGBA, 4, _U16);
    for (int64_t y = 0; y < h; y++) {
      const uint16_t *p = _Row<uint16_t>(b, y);
      const uint16_t *q = under ? _Row<uint16_t>(under, y) : nullptr;
      for (int64_t x = 0; x < w; x++, p += 4) {
        // The sum carries 8 bits of weight and 8 extra bits of colour, hence the shift by 16:
        // 65535 * 256 >> 16 is 255. The solid colour is multiplied by 256 to reach the same 16-bit
        // scale.
        uint64_t a = _A16(p[3]), c[3];
        for (int i = 0; i < 3; i++)
          c[i] = (p[i] * a + (q ? q[x * 4 + i] : (uint64_t)k[i] * 256) * (256 - a)) >> 16;
        canvas.Put(x, y, _Pixel(v, (uint32_t)c[0], (uint32_t)c[1], (uint32_t)c[2]));
      }
    }
    return true;
  }
  if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_RGB, 3, _F32)) {
    for (int64_t y = 0; y < h; y++) {
      const float *p = _Row<float>(b, y);
      // A scale just under 256 gives the 256 levels nearly equal shares of 0..1: 0.999 becomes
      // 255, where a scale of 255 would give 254.
      for (int64_t x = 0; x < w; x++, p += 3)
        canvas.Put(x, y,
                   _Pixel(v, _Byte(p[0], 255.999f), _Byte(p[1], 255.999f), _Byte(p[2], 255.999f)));
    }
    return true;
  }
  if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_RGB, 3, _U16)) {
    for (int64_t y = 0; y < h; y++) {
      const uint16_t *p = _Row<uint16_t>(b, y);
      for (int64_t x = 0; x < w; x++, p += 3)
        canvas.Put(x, y, _Pixel(v, p[0] >> 8, p[1] >> 8, p[2] >> 8));
    }
    return true;
  }
  // The loop shared by the grey formats. value(x, y) must return 0..255, which goes to all three
  // channels; the true result lets each branch return the call directly.
  auto gray = [&](auto value) {
    for (int64_t y = 0; y < h; y++)
      for (int64_t x = 0; x < w; x++) {
        uint32_t g = value(x, y);
        canvas.Put(x, y, _Pixel(v, g, g, g));
      }
    return true;
  };
  if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_GRAYA, 2, _U16))
    return gray([&](int64_t x, int64_t y) {
      const uint16_t *p = _Row<uint16_t>(b, y) + x * 2;
      // p[0] is the grey and p[1] its alpha; the backing is the first background channel. 40000 at
      // alpha 32768 over 0 gives 40000 * 128 >> 16 = 78.
      uint64_t a = _A16(p[1]);
      return (uint32_t)((p[0] * a + (uint64_t)k[0] * 256 * (256 - a)) >> 16);
    });
  if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_GRAY, 1, _U16))
    return gray([&](int64_t x, int64_t y) { return (uint32_t)(_Row<uint16_t>(b, y)[x] >> 8); });
  if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_GRAYA, 2, _U8))
    return gray([&](int64_t x, int64_t y) {
      const uint8_t *p = _Row<uint8_t>(b, y) + x * 2;
      uint32_t a = _A8(p[1]);
      return (p[0] * a + k[0] * (256 - a)) >> 8;
    });
  if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_GRAY, 1, _U8))
    return gray([&](int64_t x, int64_t y) { return (uint32_t)_Row<uint8_t>(b, y)[x]; });
  if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_GRAY, 1, _F32))
    return gray([&](int64_t x, int64_t y) { return _Byte(_Row<float>(b, y)[x], 255.999f); });
  // Nothing has been written to the canvas at this point, and false tells the caller not to send
  // it.
  return false;
}

// What the argument list can set, with the values that hold for absent names. A negative size
// stands for the image's own, Pixmap 0 for a new pixmap, a null Gc for a temporary one,
// PixmapDepth 0 for the visual's depth. Conversion 1 asks for a one-bit mask of the alpha.
struct _PixmapArgs {
  YpImage *BackgroundImage = nullptr;
  const YcRGBAiColor *BackgroundColor = nullptr;
  int32_t AlphaThreshold = 128;
  int32_t Conversion = 0;
  unsigned long Pixmap = 0;
  int32_t SizeX = -1, SizeY = -1;
  GC Gc = nullptr;
  int32_t PixmapDepth = 0;
  int32_t *SizeRetX = nullptr, *SizeRetY = nullptr;
};

// The name and value pairs up to a null name; unknown names are passed
// over without a value.
void _ReadArgs(va_list ap, _PixmapArgs &a)
{
  // Names are compared as pointers, not as text, so a caller must pass the XyN value itself. Each
  // value must be fetched or the pairs after it are read out of step, which is why XColormap and
  // Colors are fetched and dropped.
  while (const char *name = va_arg(ap, const char *)) {
    if (name == XyN(BackgroundImage))
      a.BackgroundImage = va_arg(ap, YpImage *);
    else if (name == XyN(BackgroundColor))
      a.BackgroundColor = va_arg(ap, const YcRGBAiColor *);
    else if (name == XyN(AlphaThreshold))
      a.AlphaThreshold = va_arg(ap, int32_t);
    else if (name == XyN(Conversion))
      a.Conversion = va_arg(ap, int32_t);
    else if (name == XyN(Pixmap))
      a.Pixmap = (unsigned long)va_arg(ap, uint32_t);
    else if (name == XyN(SizeX))
      a.SizeX = va_arg(ap, int32_t);
    else if (name == XyN(SizeY))
      a.SizeY = va_arg(ap, int32_t);
    else if (name == XyN(XColormap) || name == XyN(Colors))
      (void)va_arg(ap, void *);
    else if (name == XyN(GC))
      a.Gc = va_arg(ap, GC);
    else if (name == XyN(PixmapDepth))
      a.PixmapDepth = va_arg(ap, int32_t);
    else if (name == XyN(SizeRetX))
      a.SizeRetX = va_arg(ap, int32_t *);
    else if (name == XyN(SizeRetY))
      a.SizeRetY = va_arg(ap, int32_t *);
  }
}

} // namespace

// Returns the pixmap drawn into, either the caller's own or a new one that the caller must free. 0
// means that an argument, the pixmap or the canvas failed; a format without a converter still
// returns the pixmap.
unsigned long YpImage_ToXPixmapVa(XyVisual *visual, YpImage *image, ...)
{
  Display *x = _XyX_VisualDisplay(visual);
  if (!image || image->Width < 1 || image->Height < 1 || !x)
    return 0;
  _PixmapArgs a;
  va_list ap;
  va_start(ap, image);
  _ReadArgs(ap, a);
  va_end(ap);
  int depth = a.Conversion == 1 ? 1 : a.PixmapDepth ? a.PixmapDepth : visual->Depth;
  int64_t w = image->Width, h = image->Height;
  // An exact size opens the full set of converters. Setting only one axis leads to the centring
  // branch, with the other axis taken from the image.
  bool sameSize = (a.SizeX < 0 && a.SizeY < 0) || (a.SizeX == w && a.SizeY == h);
  int64_t W = sameSize ? w : a.SizeX < 0 ? w : a.SizeX;
  int64_t H = sameSize ? h : a.SizeY < 0 ? h : a.SizeY;
  if (W < 1 || H < 1)
    return 0;
  Window root = RootWindow(x, Xy_ScreenNumber);
  Pixmap pixmap = a.Pixmap;
  bool madePixmap = !pixmap;
  if (madePixmap)
    pixmap = XCreatePixmap(x, root, (unsigned)W, (unsigned)H, (unsigned)depth);
  if (!pixmap)
    return 0;
  // A GC works only on drawables of the depth it was made for, so the temporary one is made from
  // this pixmap. A caller's Gc must match the pixmap's depth.
  GC gc = a.Gc ? a.Gc : XCreateGC(x, pixmap, 0, nullptr);
  _Canvas canvas;
  // Only what was made here is released; a pixmap or GC from the caller stays.
  if (!canvas.Make(x, visual, depth, W, H)) {
    if (madePixmap)
      XFreePixmap(x, pixmap);
    if (!a.Gc)
      XFreeGC(x, gc);
    return 0;
  }
  _Background bg(a.BackgroundColor);
  bool converted = false;
  if (!sameSize) {
    // Centred: the halving floors, so the odd pixel goes to the right and
    // bottom.
    int64_t dx = (w - W) >> 1, dy = (h - H) >> 1;
    YpPixelBuffer *rgba = _Buffer(image, YpPIXEL_RGBA, 4, _U8);
    YpPixelBuffer *rgbx = rgba ? nullptr : _Buffer(image, YpPIXEL_RGB, 4, _U8);
    if (YpPixelBuffer *b = rgba ? rgba : rgbx) {
      for (int64_t y = 0; y < H; y++)
        for (int64_t X = 0; X < W; X++) {
          // Maps a target pixel back to the source. For 19 columns into 16, dx is 1: one column is
          // lost on the left and two on the right. For 16 into 19, dx is -2: target columns 0, 1
          // and 18 have no source.
          int64_t sx = X + dx, sy = y + dy;
          // Target pixels without a source keep the raw value 0; BackgroundColor is blended only
          // under pixels of the image.
          uint64_t pixel = 0;
          if (sx >= 0 && sy >= 0 && sx < w && sy < h) {
            const uint8_t *p = _Row<uint8_t>(b, sy) + sx * 4;
            uint32_t A = rgba ? p[3] : 255, c[3];
            for (int i = 0; i < 3; i++)
              c[i] = rgba ? (p[i] * A + bg.K[i] * (255 - A)) >> 8 : p[i];
            pixel = _Pixel(visual, c[0], c[1], c[2]);
          }
          canvas.Put(X, y, pixel);
        }
      converted = true;
    }
  } else if (a.Conversion == 1) {
    // With the default threshold of 128, alpha 127 gives 0 and 128 gives 1; a threshold of 0 sets
    // every bit.
    if (YpPixelBuffer *b = _Buffer(image, YpPIXEL_RGBA, 4, _U8)) {
      for (int64_t y = 0; y < h; y++) {
        const uint8_t *p = _Row<uint8_t>(b, y);
        for (int64_t X = 0; X < w; X++)
          canvas.Put(X, y, p[X * 4 + 3] >= a.AlphaThreshold ? 1 : 0);
      }
      converted = true;
    }
  } else {
    converted = _ConvertPicture(visual, image, a.BackgroundImage, bg, canvas);
  }
  // An unsupported format leaves the pixmap as it was.
  if (converted)
    XPutImage(x, pixmap, gc, canvas.Image, 0, 0, 0, 0, (unsigned)W, (unsigned)H);
  else
    _ImplementMe("YpImage_ToXPixmapVa", image);
  canvas.Destroy();
  if (!a.Gc)
    XFreeGC(x, gc);
  return pixmap;
}

// Makes a new pixmap on each successful call, and the caller must free it. Pixmap, Gc, SizeX,
// SizeY and BackgroundImage are accepted in the list but have no effect here.
unsigned long YpCImage_ToPixmapVa(XyVisual *visual, const YpCImage *record, ...)
{
  Display *x = _XyX_VisualDisplay(visual);
  if (!record || !x || record->Width < 1 || record->Height < 1 || !record->Pixels)
    return 0;
  _PixmapArgs a;
  va_list ap;
  va_start(ap, record);
  _ReadArgs(ap, a);
  va_end(ap);
  int depth = a.Conversion == 1 ? 1 : a.PixmapDepth ? a.PixmapDepth : visual->Depth;
  int64_t w = record->Width, h = record->Height;
  // Runs on each way out once the arguments are read, so the size is delivered even when 0 is
  // returned. The return above comes before the two pointers are known and leaves their targets
  // untouched.
  auto report = [&] {
    if (a.SizeRetX)
      *a.SizeRetX = (int32_t)w;
    if (a.SizeRetY)
      *a.SizeRetY = (int32_t)h;
  };
  Pixmap pixmap =
      XCreatePixmap(x, RootWindow(x, Xy_ScreenNumber), (unsigned)w, (unsigned)h, (unsigned)depth);
  if (!pixmap) {
    report();
    return 0;
  }
  GC gc = XCreateGC(x, pixmap, 0, nullptr);
  _Canvas canvas;
  if (!canvas.Make(x, visual, depth, w, h)) {
    XFreePixmap(x, pixmap);
    XFreeGC(x, gc);
    report();
    return 0;
  }
  _Background bg(a.BackgroundColor);
  // Any other Conversion skips the loop, and the zeroed canvas is sent as it is.
  for (int64_t y = 0; y < h && (a.Conversion == 0 || a.Conversion == 1); y++) {
    // The record's rows follow each other without padding, four bytes a pixel with alpha last.
    const uint8_t *p = record->Pixels + y * w * 4;
    for (int64_t X = 0; X < w; X++, p += 4) {
      uint32_t A = p[3];
      if (a.Conversion == 1) {
        canvas.Put(X, y, (int32_t)A >= a.AlphaThreshold ? 1 : 0);
      } else {
        uint32_t c[3];
        for (int i = 0; i < 3; i++)
          c[i] = (p[i] * A + bg.K[i] * (255 - A)) >> 8;
        canvas.Put(X, y, _Pixel(visual, c[0], c[1], c[2]));
      }
    }
  }
  XPutImage(x, pixmap, gc, canvas.Image, 0, 0, 0, 0, (unsigned)w, (unsigned)h);
  canvas.Destroy();
  report();
  XFreeGC(x, gc);
  return pixmap;
}

namespace {

// Clips the rectangle to the image and the drawable; false when nothing
// is left. A negative origin on one side cuts the rectangle and moves the
// other side's origin by as much.
bool _Clip(YpImage *image, Display *x, Drawable drawable, int64_t &sx, int64_t &sy, int64_t &dx,
           int64_t &dy, int64_t &w, int64_t &h)
{
  Window root;
  int gx, gy;
  unsigned gw = 0, gh = 0, border, depth;
  // The size comes from the server, which costs a round trip for each draw.
  if (!XGetGeometry(x, drawable, &root, &gx, &gy, &gw, &gh, &border, &depth))
    return false;
  return _XyClipCopy(sx, sy, dx, dy, w, h, image->Width, image->Height, gw, gh);
}

// The RGBA or RGBX buffer of 8-bit channels, or null.
YpPixelBuffer *_Buffer8(YpImage *image)
{
  // Both layouts take four bytes a pixel, so callers can step by 4 without asking which one they
  // got.
  YpPixelBuffer *b = _Buffer(image, YpPIXEL_RGBA, 4, _U8);
  return b ? b : _Buffer(image, YpPIXEL_RGB, 4, _U8);
}

// One row of a background layer under a row of the drawn rectangle: the
// pixel under rectangle column X, black outside the layer's image.
struct _LayerRow {
  const uint8_t *Row = nullptr;
  int64_t From = 0, Width = 0;

  _LayerRow(const YpPixelBuffer *buffer, const YpImage *of, int64_t x, int64_t y) : From(x)
  {
    // The image may be null when the buffer is, so the buffer is tested first. Row stays null for
    // a line above or below the layer.
    if (buffer && y >= 0 && y < of->Height)
      Row = buffer->Data + y * buffer->BytesPerRow, Width = of->Width;
  }
  const uint8_t *At(int64_t X) const
  {
    static const uint8_t black[4] = {0, 0, 0, 255};
    // From turns a rectangle column into a layer column: with From = -3, X 0 to 2 are black and X
    // 3 reads column 0.
    int64_t x = From + X;
    return Row && x >= 0 && x < Width ? Row + x * 4 : black;
  }
};

} // namespace

// Copies without blending; alpha is ignored. Clipping comes first, because the row loops index the
// source from sx and sy without bounds tests. xImage may supply a canvas to reuse, in a format
// that XPutImage accepts for this drawable.
int YpImage_PasteToXDrawable(YpImage *image, XyVisual *visual, void *gc, unsigned long drawable,
                             void *xImage, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                             int64_t w, int64_t h)
{
  Display *x = _XyX_VisualDisplay(visual);
  if (!image || !x || !drawable)
    return YRES_NOTHING_TO_DO;
  if (!_Clip(image, x, drawable, sx, sy, dx, dy, w, h))
    return YRES_CLIPPED;
  YpPixelBuffer *b = nullptr;
  enum { RGB, RG, GRAY, GRAYF } kind = RGB;
  // Colour is preferred to grey. The kind fixes the step from pixel to pixel: four bytes, two,
  // one, or one float.
  if ((b = _Buffer8(image)))
    kind = RGB;
  else if ((b = _Buffer(image, YpPIXEL_RG, 2, _U8)))
    kind = RG;
  else if ((b = _Buffer(image, YpPIXEL_GRAY, 1, _U8)))
    kind = GRAY;
  else if ((b = _Buffer(image, YpPIXEL_GRAY, 1, _F32)))
    kind = GRAYF;
  if (!b) {
    _ImplementMe("YpImage_PasteToXDrawable", image);
    return 0;
  }
  _Canvas canvas;
  // An image from the caller limits the rectangle to its own size and is left alive at the end.
  if (xImage) {
    canvas.Take((XImage *)xImage);
    w = std::min<int64_t>(w, canvas.Image->width);
    h = std::min<int64_t>(h, canvas.Image->height);
  } else if (!canvas.Make(x, visual, visual->Depth, w, h)) {
    return 0;
  }
  for (int64_t y = 0; y < h; y++) {
    const uint8_t *row = b->Data + (sy + y) * b->BytesPerRow;
    switch (kind) {
    case RGB:
      row += sx * 4;
      canvas.PutRow(y, w, [&](int64_t X) {
        const uint8_t *p = row + X * 4;
        return _Pixel(visual, p[0], p[1], p[2]);
      });
      break;
    // There is no third channel, so no blue bits are added to the pixel.
    case RG:
      row += sx * 2;
      canvas.PutRow(y, w, [&](int64_t X) {
        const uint8_t *p = row + X * 2;
        return visual->RedTable[p[0]] | visual->GreenTable[p[1]];
      });
      break;
    case GRAY:
      row += sx;
      canvas.PutRow(y, w, [&](int64_t X) { return _Pixel(visual, row[X], row[X], row[X]); });
      break;
    case GRAYF: {
      // The cast comes before adding sx, so that sx counts floats and not bytes.
      const float *f = (const float *)row + sx;
      canvas.PutRow(y, w, [&](int64_t X) {
        uint32_t g = (uint32_t)(std::clamp(f[X], 0.0f, 1.0f) * 255.99f);
        return _Pixel(visual, g, g, g);
      });
      break;
    }
    }
  }
  // The canvas holds only the clipped rectangle, so it is read from 0, 0; sx and sy were used up
  // while filling the rows.
  XPutImage(x, drawable, (GC)gc, canvas.Image, 0, 0, (int)dx, (int)dy, (unsigned)w, (unsigned)h);
  if (!xImage)
    canvas.Destroy();
  return 0;
}

// Nonzero makes YpImage_CompositeToXDrawable print a trace for each call that gets past clipping.
int _XyX_RedrawVerbosity = 0;

// Without a layer the image is copied and its alpha ignored; with one it is blended over the
// layer's picture or solid colour. blendType 1 takes straight alpha, 2 takes colours already
// multiplied by their alpha.
int YpImage_CompositeToXDrawable(YpImage *image, XyBlendLayer *layers, int32_t count,
                                 XyVisual *visual, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                                 int64_t w, int64_t h, int blendType, void *gc,
                                 unsigned long drawable)
{
  Display *x = _XyX_VisualDisplay(visual);
  // _Buffer8 gives null for a null image, so the test on b also guards _Clip, which reads the
  // image's size.
  YpPixelBuffer *b = _Buffer8(image);
  if (!b || !x || !drawable)
    return 0;
  if (!_Clip(image, x, drawable, sx, sy, dx, dy, w, h))
    return YRES_CLIPPED;
  if (_XyX_RedrawVerbosity) {
    printf("%s() %s:%d  PNBackgroundLayers %d\n", "YpImage_CompositeToXDrawable", "Image",
           __LINE__, count);
    if (count == 1)
      printf("%s() %s:%d  PImage %p PNBackgroundLayers = 1\n", "YpImage_CompositeToXDrawable",
             "Image", __LINE__, (void *)image);
    fflush(stdout);
  }
  if (count > 1) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s PNBackgroundLayers %d\n", "YpImage_CompositeToXDrawable",
           "Image", __LINE__, YCodeYellow, YCodeNormal, count);
    fflush(stdout);
    return 0;
  }
  if (count == 1 && blendType != 1 && blendType != 2)
    return 0;
  _Canvas canvas;
  if (!canvas.Make(x, visual, visual->Depth, w, h))
    return 0;
  // A null layer means a plain copy. A layer with a null bgImage means a solid colour, which is
  // black when the layer has no Color either.
  const XyBlendLayer *layer = count == 1 ? layers : nullptr;
  YpImage *bgImage = layer ? layer->Image : nullptr;
  // A null variant, or one without an 8-bit buffer, leads to the blend without blur.
  YpImage *variant =
      bgImage && blendType == 2 ? _XyBlurVariant(bgImage, layer->VariantKey) : nullptr;
  YpPixelBuffer *under = _Buffer8(bgImage), *blurred = _Buffer8(variant);
  uint8_t solid[4] = {0, 0, 0, 255};
  if (layer && !bgImage && layer->Color)
    solid[0] = (uint8_t)(layer->Color->R >> 8), solid[1] = (uint8_t)(layer->Color->G >> 8),
    solid[2] = (uint8_t)(layer->Color->B >> 8);
  for (int64_t y = 0; y < h; y++) {
    const uint8_t *row = b->Data + (sy + y) * b->BytesPerRow + sx * 4;
    if (!layer) {
      canvas.PutRow(y, w, [&](int64_t X) {
        const uint8_t *p = row + X * 4;
        return _Pixel(visual, p[0], p[1], p[2]);
      });
      continue;
    }
    // The layer's offset is added to image coordinates, not to the drawable's: with sx = 10 and
    // layer->X = 5, rectangle column 0 lies over layer column 15.
    const int64_t bx = sx + layer->X, by = sy + y + layer->Y;
    const _LayerRow back(under, bgImage, bx, by), blur(blurred, variant, bx, by);
    auto bgAt = [&](int64_t X) { return bgImage ? back.At(X) : solid; };
    if (blendType == 1) {
      canvas.PutRow(y, w, [&](int64_t X) {
        const uint8_t *p = row + X * 4, *bg = bgAt(X);
        uint32_t a = _A8(p[3]);
        auto c = [&](int i) { return (p[i] * a + bg[i] * (256 - a)) >> 8; };
        return _Pixel(visual, c(0), c(1), c(2));
      });
    } else if (!blurred) {
      canvas.PutRow(y, w, [&](int64_t X) {
        const uint8_t *p = row + X * 4, *bg = bgAt(X);
        uint32_t a = _A8(p[3]);
        // The source is already weighted, so only the background is scaled: 100 at alpha 128 over
        // 200 gives 100 + (200 * 128 >> 8) = 200. Without the cap, a colour brighter than its
        // alpha allows could pass 255 and wrap in the table index.
        auto c = [&](int i) { return std::min(255u, p[i] + ((bg[i] * (256 - a)) >> 8)); };
        return _Pixel(visual, c(0), c(1), c(2));
      });
    } else {
      // Frosted glass: the blur fades in over the first 32 alpha levels.
      canvas.PutRow(y, w, [&](int64_t X) {
        const uint8_t *p = row + X * 4, *bg = back.At(X), *u = blur.At(X);
        // m runs from 0 at alpha 0 to 32 at alpha 31; alpha 16 gives 16, an even mix of sharp and
        // blurred. Above 31 the blur is taken alone, so 32 - m is never computed below zero in
        // unsigned arithmetic.
        uint32_t A = p[3], m = (32 * A) / 31;
        auto c = [&](int i) {
          uint32_t backing = A > 31 ? u[i] : (bg[i] * (32 - m) + u[i] * m) >> 5;
          // At alpha 255 the weight is 1 and backing >> 8 is 0, so nothing shows through even
          // without _A8.
          return std::min(255u, p[i] + ((backing * (256 - A)) >> 8));
        };
        return _Pixel(visual, c(0), c(1), c(2));
      });
    }
  }
  XPutImage(x, drawable, (GC)gc, canvas.Image, 0, 0, (int)dx, (int)dy, (unsigned)w, (unsigned)h);
  canvas.Destroy();
  return 0;
}
