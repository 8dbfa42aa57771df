// Text in OpenGL views: every glyph of a font size becomes one display list
// holding one glBitmap call, and printing calls the list of each character
// at a raster position. The glyphs of the low codes are compiled in one
// batch; any further glyph the first time it is printed.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <stdarg.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <vector>

#include "xy/GL.h"
#include "../Private.h"

uint32_t XyGL_NextFreeGlyphID = 1;

namespace {

void _DataInit(YObject *object)
{
  ((XyGLFontSizeData *)object)->ListBase = -1;
}

int _DataFree(YObject *object)
{
  ((XyGLFontSizeData *)object)->ListBase = -1;
  return 0;
}

} // namespace

YClass XyGLFontSizeData_class = {.Name = (char *)"XyGLFontSizeData",
                                 .StructSize = sizeof(XyGLFontSizeData),
                                 .Init = _DataInit,
                                 .Free = _DataFree};

namespace {

// The six unpack parameters, set to tightly packed bytes for a scope and
// then restored.
struct _UnpackState {
  static constexpr GLenum Names[6] = {GL_UNPACK_SWAP_BYTES,  GL_UNPACK_LSB_FIRST,
                                      GL_UNPACK_ROW_LENGTH,  GL_UNPACK_SKIP_ROWS,
                                      GL_UNPACK_SKIP_PIXELS, GL_UNPACK_ALIGNMENT};
  std::array<GLint, 6> Saved{};
  _UnpackState()
  {
    static constexpr GLint packed[6] = {0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 6; i++) {
      glGetIntegerv(Names[i], &Saved[i]);
      glPixelStorei(Names[i], packed[i]);
    }
  }
  ~_UnpackState()
  {
    for (int i = 0; i < 6; i++)
      glPixelStorei(Names[i], Saved[i]);
  }
};

size_t _RowBytes(int width)
{
  return ((size_t)width + 7) / 8;
}

// The glyph's rows, bottom row first, one bit per pixel with the most
// significant bit first. A glyph drawn anti-aliased for X text keeps its
// grey bitmap: its pixels count as set from 128 on.
void _ReverseRows(const XyFontGlyph *glyph, uint8_t *out)
{
  int width = glyph->BitmapWidth, rows = glyph->BitmapRows;
  size_t rowBytes = _RowBytes(width);
  int pitch = glyph->Pitch < 0 ? -glyph->Pitch : glyph->Pitch;
  for (int r = 0; r < rows; r++) {
    const uint8_t *source = glyph->Bitmap + (size_t)(rows - 1 - r) * (size_t)pitch;
    uint8_t *target = out + (size_t)r * rowBytes;
    if (glyph->PixelMode == 2) {
      memset(target, 0, rowBytes);
      for (int c = 0; c < width; c++)
        if (source[c] >= 128)
          target[c / 8] |= (uint8_t)(0x80 >> (c % 8));
    } else {
      memcpy(target, source, std::min(rowBytes, (size_t)pitch));
    }
  }
}

// The content of one glyph's list. Without its row buffer a glyph with a
// bitmap only moves the raster position. An empty slot's list stays empty:
// a bitmap of no size that moves nothing would draw nothing either, and
// Mesa's list compiler answers it with GL_OUT_OF_MEMORY, an error that
// would wait in the shared context for some later check to take as its own.
void _GlyphBitmap(const XyFontGlyph *glyph, uint8_t *rows)
{
  if (!glyph)
    return;
  float move = (float)glyph->Advance / 64.0f;
  if (!glyph->Bitmap || !rows || glyph->BitmapWidth < 1 || glyph->BitmapRows < 1) {
    glBitmap(0, 0, 0, 0, move, 0, nullptr);
    return;
  }
  _ReverseRows(glyph, rows);
  double xOrigin = (double)glyph->BitmapLeft / 64.0 - (double)((float)glyph->BearingX / 64.0f);
  double yOrigin = (double)glyph->BitmapRows - (double)((float)glyph->BearingY / 64.0f);
  glBitmap(glyph->BitmapWidth, glyph->BitmapRows, (float)xOrigin, (float)yOrigin, move, 0, rows);
}

XyGLFontSizeData *_Data(XyFontSize *size)
{
  YObject *data = size ? size->GLData : nullptr;
  return data && _Y_IsSubClass(data->Class, &XyGLFontSizeData_class) ? (XyGLFontSizeData *)data
                                                                     : nullptr;
}

// A range of list names no other list of the context shares.
int32_t _ReserveLists(int32_t count)
{
  return count > 0 ? (int32_t)glGenLists(count) : 0;
}

} // namespace

int32_t XyGL_UseXyFontSize(XyFontSize *size, int32_t count, int32_t base)
{
  XyFontSize_GlyphsLoadAndRender(size, count, nullptr);
  _UnpackState unpack;
  int width = 0, rows = 0;
  for (int64_t i = 0; i < size->Glyphs_Count; i++)
    if (const XyFontGlyph *g = size->Glyphs[i]) {
      width = std::max<int>(width, g->BitmapWidth);
      rows = std::max<int>(rows, g->BitmapRows);
    }
  std::vector<uint8_t> buffer;
  if (width >= 1 && rows >= 1)
    buffer.resize(_RowBytes(width) * (size_t)rows);
  for (int64_t i = 0; i < size->Glyphs_Count; i++) {
    glNewList((GLuint)(base + i), GL_COMPILE);
    _GlyphBitmap(size->Glyphs[i], buffer.empty() ? nullptr : buffer.data());
    glEndList();
  }
  XyGL_NextFreeGlyphID += (uint32_t)size->GlyphBound;
  return size->GlyphBound;
}

void XyGL_FontSizeLoadGlyph(XyFontSize *size, int64_t glyph, int32_t base)
{
  XyFontSize_GlyphLoadAndRender(size, glyph, 0, 1);
  if (glyph >= size->Glyphs_Count || !size->Glyphs[glyph])
    return;
  _UnpackState unpack;
  const XyFontGlyph *g = size->Glyphs[glyph];
  std::vector<uint8_t> buffer;
  if (g->BitmapWidth > 0 && g->BitmapRows > 0)
    buffer.resize(_RowBytes(g->BitmapWidth) * g->BitmapRows);
  glNewList((GLuint)(base + glyph), GL_COMPILE);
  _GlyphBitmap(g, buffer.empty() ? nullptr : buffer.data());
  glEndList();
}

int XyGL_LoadFontSize(XyFontSize *size)
{
  if (!size)
    return -112;
  if (!size->GLData) {
    auto *data = (XyGLFontSizeData *)calloc(1, sizeof(XyGLFontSizeData));
    if (!data)
      return -112;
    data->Header.Class = &XyGLFontSizeData_class;
    data->Header.RefCnt = 1;
    data->ListBase = -1;
    size->GLData = &data->Header;
  }
  XyGLFontSizeData *data = _Data(size);
  if (!data)
    return -112;
  if (size->Font && size->Font->Face) {
    XyFontSize_GlyphsLoadAndRender(size, 511, nullptr);
    int32_t base = _ReserveLists(size->GlyphBound);
    if (!base)
      return -112;
    XyGL_UseXyFontSize(size, 511, base);
    data->ListBase = base;
    return 0;
  }
  // An X core font: lists of the codes 32 to 126 from its first font.
  if (!size->XFontSet)
    return -112;
  XFontStruct **fonts = nullptr;
  char **names = nullptr;
  if (XFontsOfFontSet((XFontSet)size->XFontSet, &fonts, &names) < 1 || !fonts || !fonts[0])
    return -112;
  int32_t base = _ReserveLists(95);
  if (!base)
    return -112;
  glXUseXFont(fonts[0]->fid, 32, 95, base);
  data->ListBase = base;
  return 0;
}

namespace {

// One print: the raster position at (x, y, z), each line `step` below the
// last and `dx` right of x; codes are looked up in the size's character map.
template <typename Real, typename Code>
void _Print(XyFontSize *size, XyGLFontSizeData *data, const Code *text, Real x, Real y, Real z,
            Real dx, Real dy, bool offsetLines, Real lineSpacing)
{
  auto rasterPos = [&] {
    if constexpr (std::is_same_v<Real, double>)
      glRasterPos3d(x, y, z);
    else
      glRasterPos3f(x, y, z);
  };
  Real step = lineSpacing + (Real)size->PixelSize;
  rasterPos();
  Real offset = 0;
  if (offsetLines) {
    glBitmap(0, 0, 0, 0, (float)dx, (float)-dy, nullptr);
    offset = dy;
  }
  int32_t base = data->ListBase;
  // An X core font's lists hold the codes 32 to 126 in order.
  const bool coreFont = !(size->Font && size->Font->Face);
  for (; *text; text++) {
    auto c = (uint32_t)(std::make_unsigned_t<Code>)*text;
    if (c == 10) {
      rasterPos();
      offset += step;
      glBitmap(0, 0, 0, 0, offsetLines ? (float)dx : 0.0f, (float)-offset, nullptr);
    }
    if (coreFont) {
      if (base > 0 && c >= 32 && c <= 126)
        glCallList((GLuint)(base + (int32_t)c - 32));
      continue;
    }
    if (!size->CharMap || c > (uint32_t)size->LastChar)
      continue;
    int32_t g = size->CharMap[c];
    if (g == 0)
      continue;
    if (g >= size->Glyphs_Count || !size->Glyphs[g])
      XyGL_FontSizeLoadGlyph(size, g, base);
    glCallList((GLuint)(base + g));
  }
}

template <typename Real>
void _PrintFormatted(XyFontSize *size, const char *format, va_list args, Real x, Real y, Real z,
                     Real dx, Real dy, bool offsetLines, Real lineSpacing)
{
  XyGLFontSizeData *data = _Data(size);
  if (!data || !format)
    return;
  char text[4096];
  if (vsnprintf(text, sizeof text, format, args) < 0)
    text[0] = 0;
  _Print<Real, char>(size, data, text, x, y, z, dx, dy, offsetLines, lineSpacing);
}

} // namespace

// The float forms end their named parameters with a float, as their callers
// expect; va_start on the System V ABI finds the variadic arguments from the
// register save area and never reads that parameter's promoted slot.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

void XyGL_printff(XyFontSize *size, const char *format, float x, float y, float z,
                  float lineSpacing, ...)
{
  va_list args;
  va_start(args, lineSpacing);
  _PrintFormatted<float>(size, format, args, x, y, z, 0, 0, false, lineSpacing);
  va_end(args);
}

void XyGL_printfMLf(XyFontSize *size, const char *format, float x, float y, float z,
                    float xOffset, float yOffset, float lineSpacing, ...)
{
  va_list args;
  va_start(args, lineSpacing);
  _PrintFormatted<float>(size, format, args, x, y, z, xOffset, yOffset, true, lineSpacing);
  va_end(args);
}

void XyGL_printfd(XyFontSize *size, const char *format, double x, double y, double z,
                  double lineSpacing, ...)
{
  va_list args;
  va_start(args, lineSpacing);
  _PrintFormatted<double>(size, format, args, x, y, z, 0, 0, false, lineSpacing);
  va_end(args);
}

void XyGL_printfMLd(XyFontSize *size, const char *format, double x, double y, double z,
                    double xOffset, double yOffset, double lineSpacing, ...)
{
  va_list args;
  va_start(args, lineSpacing);
  _PrintFormatted<double>(size, format, args, x, y, z, xOffset, yOffset, true, lineSpacing);
  va_end(args);
}

void XyGL_wprintff(XyFontSize *size, const uint32_t *text, float x, float y, float z,
                   float lineSpacing)
{
  if (XyGLFontSizeData *data = _Data(size); data && text)
    _Print<float, uint32_t>(size, data, text, x, y, z, 0, 0, false, lineSpacing);
}

void XyGL_wprintfd(XyFontSize *size, const uint32_t *text, double x, double y, double z,
                   double lineSpacing)
{
  if (XyGLFontSizeData *data = _Data(size); data && text)
    _Print<double, uint32_t>(size, data, text, x, y, z, 0, 0, false, lineSpacing);
}

int XyGL_SupportsGL(XyDisplay *)
{
  return 0;
}
