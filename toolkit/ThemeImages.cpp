// The theme record of built-in images, bars of any length built from three
// scaled theme pieces, and XPM text read into images with the theme's
// symbolic colours.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "ycore/Log.h"
#include "yimage/Compositing.h"
#include "yimage/Scale.h"
#include "xy/Color.h"
#include "xy/ImageDraw.h"
#include "xy/Strings.h"
#include "XPM.h"

// Supplies the toolkit's images from three sources: built-in pictures kept by slot in a theme
// record, bar pieces scaled and cached in the caller's XyTile, and XPM text whose colour lines are
// resolved against the theme. Both bar builders run through _BuildBar, where _BarAxis turns one
// algorithm to either direction and _CImageScaleToImage makes the pieces. _XyTheme_New returns its
// record without storing it, while _XyTheme_Free works on _Xy_Theme, so the caller has to put the
// record there. The XPM reader keeps its colour choices in a local _ImageColors and depends on no
// earlier call.
XyTheme *_Xy_Theme = nullptr;

XyTheme *_XyTheme_New(void)
{
  // The memory must start zeroed: slots the table skips, such as 3 to 11 and 19, and slots whose
  // conversion fails stay null, and _XyTheme_Free passes over null entries.
  XyTheme *theme = (XyTheme *)calloc(1, sizeof(XyTheme));
  if (!theme)
    return nullptr;
  const struct {
    int Slot;
    const YpCImage *Picture;
  } slots[] = {{0, &Image_XyArrowRight},   {1, &Image_XyDialogBox},      {2, &Image_XyFilter},
               {12, &Image_XyStop},        {13, &Image_XyStopActive},    {14, &Image_XyFind},
               {15, &Image_XyFindActive},  {16, &Image_XyReplace},       {17, &Image_XyReplaceActive},
               {18, &Image_XyDelete},      {20, &Image_XyPlus},          {21, &Image_XyPlusActive},
               {22, &Image_XyMinus},       {23, &Image_XyMinusActive}};
  // The theme holds one reference to each image, so that a widget showing
  // one lets go of its own reference only.
  for (const auto &s : slots)
    if ((theme->Images[s.Slot] = YpImage_FromCImage(s.Picture)))
      theme->Images[s.Slot]->Header.RefCnt++;
  return theme;
}

void _XyTheme_Free(void)
{
  if (!_Xy_Theme)
    return;
  for (YpImage *&image : _Xy_Theme->Images)
    if (image) {
      _Y_Delete(&image->Header);
      image = nullptr;
    }
  free(_Xy_Theme);
  _Xy_Theme = nullptr;
}

// The caller owns the result. A null picture still gives a new w x h image, with nothing drawn
// into it; null comes back when that image can't be made.
YpImage *_CImageScaleToImage(const YpCImage *picture, int32_t w, int32_t h)
{
  YpImage *out = YpImage_New(w, h, YpPIXEL_RGBA, 4, 3, 1);
  if (!out || !picture)
    return out;
  YpImage *source;
  // Such a picture already has the layout that out is created with, so its pixels are set
  // directly. Others, such as the three-channel grooves, go through YpImage_FromCImage.
  if (picture->Channels == 4 && picture->ComponentType == 3) {
    source = YpImage_New(picture->Width, picture->Height, YpPIXEL_NONE, 0, 0, 0);
    if (source)
      YpImage_SetPixels(source, YpPIXEL_RGBA, 4, 3, (void *)picture->Pixels, 1);
  } else {
    source = YpImage_FromCImage(picture);
  }
  if (source) {
    // At its own size the picture is copied as it is: the resampling
    // filter would soften its edge pixels.
    if (picture->Width == w && picture->Height == h)
      YpImage_Paste(source, out, out, 0, 0, 0, 0, w, h);
    else
      YpImage_Scale(source, out, w, h, 6, 1, 0.7, nullptr, nullptr);
    _Y_Delete(&source->Header);
  }
  return out;
}

namespace {

// One axis of a bar: along is the bar's length, across its thickness.
struct _BarAxis {
  bool Vertical;
  // The size of a piece of the picture scaled to the thickness, and its
  // length along the bar.
  void PieceSize(const YpCImage *p, int32_t thickness, int32_t *w, int32_t *h, int32_t *length) const
  {
    // The proportions are kept: a 42 x 32 picture on a horizontal bar of thickness 16 becomes 16 *
    // 42 / 32 = 21 pixels long. The 64-bit product can't overflow, and the two lower limits of 1
    // prevent a division by zero and an empty piece.
    if (Vertical)
      *w = thickness, *h = *length = std::max(1, (int)((int64_t)thickness * p->Height / std::max(1, p->Width)));
    else
      *h = thickness, *w = *length = std::max(1, (int)((int64_t)thickness * p->Width / std::max(1, p->Height)));
  }
  // Copies from the piece's own origin, so a length shorter than the piece cuts off its far end.
  int Paste(YpImage *piece, YpImage *destination, int32_t at, int32_t length, int32_t thickness) const
  {
    return Vertical ? YpImage_Paste(piece, destination, destination, 0, 0, 0, at, thickness, length)
                    : YpImage_Paste(piece, destination, destination, 0, 0, at, 0, length, thickness);
  }
};

void _ScalePiece(const _BarAxis &axis, const YpCImage *picture, int32_t thickness, YpImage **image,
                 int32_t *length)
{
  // An image already in the tile is kept with its length. A missing picture leaves length 0, which
  // _BuildBar reads as no piece.
  if (*image)
    return;
  *length = 0;
  if (!picture)
    return;
  int32_t w, h;
  axis.PieceSize(picture, thickness, &w, &h, length);
  *image = _CImageScaleToImage(picture, w, h);
}

// A non-zero Xy_TileGrow result makes the pieces and refills WorkImage, a strip of repeated
// middles; otherwise the tile is used as it stands. With L 100, ends of 2 and a middle of 21, the
// strip is pasted at 0, 21, 42, 63 and 84, the last cut to 16. Then the start goes to 0, 96 pixels
// of strip to 2 and the end to 98.
int _BuildBar(const _BarAxis &axis, XyTile *tile, YpImage *destination, int32_t L, int32_t T,
              const YpCImage *start, const YpCImage *middle, const YpCImage *end)
{
  if (axis.Vertical ? Xy_TileGrow(tile, T, L) : Xy_TileGrow(tile, L, T)) {
    _ScalePiece(axis, start, T, &tile->StartImage, &tile->StartLength);
    _ScalePiece(axis, end, T, &tile->EndImage, &tile->EndLength);
    // Read before _ScalePiece fills the pointer, so that the name is set on a newly made image and
    // not again at later growths.
    bool fresh = !tile->MiddleImage;
    _ScalePiece(axis, middle, T, &tile->MiddleImage, &tile->MiddleLength);
    if (fresh && axis.Vertical && tile->MiddleImage)
      YObject_SetName(&tile->MiddleImage->Header, (char *)"ScrollBarVMiddleTile", 1);
    for (int32_t at = 0, M = tile->MiddleLength; tile->MiddleImage && M > 0 && at < L; at += M)
      axis.Paste(tile->MiddleImage, tile->WorkImage, at, std::min(M, L - at), T);
  }
  int32_t S = tile->StartLength, E = tile->EndLength;
  // Ends that would overlap are left out and the strip covers the whole bar. When S + E equals L,
  // both ends are drawn with no middle between them.
  if (S + E > L)
    return axis.Paste(tile->WorkImage, destination, 0, L, T);
  int status = 0;
  if (S > 0)
    status = axis.Paste(tile->StartImage, destination, 0, S, T);
  if (L - S - E > 0)
    status = axis.Vertical
                 ? YpImage_Paste(tile->WorkImage, destination, destination, 0, 0, 0, S, T, L - S - E)
                 : YpImage_Paste(tile->WorkImage, destination, destination, 0, 0, S, 0, L - S - E, T);
  if (E > 0)
    status = axis.Paste(tile->EndImage, destination, L - E, E, T);
  return status;
}

} // namespace

int Xy_BuildHImageFromTheme(XyTile *tile, YpImage *destination, int32_t length, int32_t thickness,
                            const YpCImage *start, const YpCImage *middle, const YpCImage *end)
{
  return _BuildBar({false}, tile, destination, length, thickness, start, middle, end);
}

// Thickness comes before length here, that is width before height; _BuildBar takes them the other
// way round.
int Xy_BuildVImageFromTheme(XyTile *tile, YpImage *destination, int32_t thickness, int32_t length,
                            const YpCImage *start, const YpCImage *middle, const YpCImage *end)
{
  return _BuildBar({true}, tile, destination, length, thickness, start, middle, end);
}

namespace {

// The null name ends the table. A table passed under Colors needs the same ending, because
// _ImageColor walks until it meets one.
const XyXPMColor _DefaultPalette[] = {{"black", {0, 0, 0, 65535}},
                                      {"red", {65535, 0, 0, 65535}},
                                      {"green", {0, 65535, 0, 65535}},
                                      {"blue", {0, 0, 65535, 65535}},
                                      {nullptr, {}}};

struct _ImageColors {
  const YcRGBAiColor *Background = &Xy_BackgroundRGBAiColor;
  const YcRGBAiColor *Foreground = &Xy_ForegroundRGBAiColor;
  const XyXPMColor *Table = _DefaultPalette;
  YcRGBAiColor TopShadow{}, BottomShadow{};
};

// The colour of one colour line: a "#" value first, then the theme's
// symbolic names, then the table; red when nothing matches.
YcRGBAiColor _ImageColor(const _ImageColors &k, const _XyXPMColorLine &line)
{
  uint16_t rgb[3];
  if (_XyXPM_ParseHex(line.Color, rgb))
    return {rgb[0], rgb[1], rgb[2], 65535};
  const char *s = line.Symbolic;
  if (!strcmp(s, "none"))
    return {};
  // _XyXPMSymbol values index this array, so its order has to follow the enumeration.
  const YcRGBAiColor *symbols[] = {k.Background,           &k.BottomShadow, k.Foreground,
                                   &Xy_HighlightRGBAiColor, &k.TopShadow,    &Xy_TroughRGBAiColor};
  if (_XyXPMSymbol symbol = _XyXPM_Symbol(s); symbol != XYXPM_NOT_SYMBOLIC)
    return *symbols[symbol];
  if (!strcmp(s, "black"))
    return Xy_BlackRGBAiColor;
  if (!strcmp(s, "white"))
    return Xy_WhiteRGBAiColor;
  // Either field may match: a line with an unlisted symbolic name still gets its colour if its
  // colour text is, say, "blue". A null table goes straight to the red fallback.
  for (const XyXPMColor *e = k.Table; e && e->Name; e++)
    if (!strcmp(e->Name, s) || !strcmp(e->Name, line.Color))
      return e->Color;
  printf("%s() %s:%d  %sColor '%s'/'%s' not found%s\n", "Xy_XPMToImageVa", "ThemeImages",
         __LINE__, YCodeYellow, s, line.Color, YCodeNormal);
  fflush(stdout);
  return {65535, 0, 0, 65535};
}

} // namespace

// The arguments after lines are name and value pairs ended by a null name. The caller owns the
// image. The size results are written as soon as the header is read, so they can be set even when
// null is returned for a width or height below 1.
YpImage *Xy_XPMToImageVa(const char *const *lines, ...)
{
  _ImageColors k;
  int32_t *sizeRetX = nullptr, *sizeRetY = nullptr;
  va_list ap;
  va_start(ap, lines);
  while (const char *name = va_arg(ap, const char *)) {
    // Names are compared by address, so callers must pass the XyN constants and not equal text. An
    // unknown name still consumes its value, which keeps the pairs in step.
    if (name == XyN(BackgroundColor))
      k.Background = va_arg(ap, const YcRGBAiColor *);
    else if (name == XyN(ForegroundColor))
      k.Foreground = va_arg(ap, const YcRGBAiColor *);
    else if (name == XyN(Colors))
      k.Table = va_arg(ap, const XyXPMColor *);
    else if (name == XyN(SizeRetX))
      sizeRetX = va_arg(ap, int32_t *);
    else if (name == XyN(SizeRetY))
      sizeRetY = va_arg(ap, int32_t *);
    else
      (void)va_arg(ap, void *);
  }
  va_end(ap);
  // The shadows derive from the background, so they wait until the whole argument list has been
  // read.
  Yc_GainRGBAi(k.Background, &k.BottomShadow, XyBottomShadowFactor);
  Yc_GainRGBAi(k.Background, &k.TopShadow, XyTopShadowFactor);
  _XyXPMHeader header;
  if (!lines || !_XyXPM_ReadHeader(lines[0], &header))
    return nullptr;
  if (sizeRetX)
    *sizeRetX = header.Width;
  if (sizeRetY)
    *sizeRetY = header.Height;
  if (header.IsTrueColor()) {
    if (header.Width < 1 || header.Height < 1)
      return nullptr;
    printf("%s() %s:%d  %sIMPLEMENT ME%s Truecolor\n", "Xy_XPMToImageVa", "ThemeImages", __LINE__,
           YCodeYellow, YCodeNormal);
    fflush(stdout);
    return YpImage_New(header.Width, header.Height, YpPIXEL_RGBA, 4, 3, 1);
  }
  // Indexed by pixel character. One without a colour line keeps 0, a clear pixel.
  uint32_t table[256] = {};
  _XyXPM_ForEachColor(lines, header, [&](const _XyXPMColorLine &line) {
    YcRGBAiColor c = _ImageColor(k, line);
    table[line.Key] = Yc_RGBAiToRGBAp8(&c);
  });
  if (header.Width < 1 || header.Height < 1)
    return nullptr;
  YpImage *image = YpImage_New(header.Width, header.Height, YpPIXEL_RGBA, 4, 3, 1);
  if (!image)
    return nullptr;
  YpPixelBuffer *b = image->PixelBuffers[0];
  _XyXPM_ForEachRow(lines, header, [&](int32_t y, const char *row, int64_t length) {
    uint32_t *out = (uint32_t *)(b->Data + y * b->BytesPerRow);
    // Without the cast, a character above 127 would give a negative index where char is signed.
    for (int64_t x = 0; x < length; x++)
      out[x] = table[(uint8_t)row[x]];
  });
  return image;
}
