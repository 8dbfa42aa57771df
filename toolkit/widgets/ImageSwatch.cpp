// The image swatch: a frame around a drawing widget showing a thumbnail of
// the source image. The thumbnail is rendered once per update into the
// swatch's own RGBA 8-bit display image (scaled, HDR tone mapped, composited
// over the background image when the source has alpha); an RGBA 8-bit
// source of exactly the display size is shown as it is, without a copy.
#include "xy/ImageSwatch.h"

#include <stdarg.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "ycore/Result.h"
#include "xy/DrawingArea.h"
#include "xy/Draw.h"
#include "xy/Frame.h"
#include "yimage/Compositing.h"
#include "yimage/Convert.h"
#include "yimage/Copy.h"
#include "yimage/HDRToSDR.h"
#include "yimage/PixelAccess.h"
#include "yimage/Scale.h"
#include "../Private.h"

namespace {

// What one call's options say; the flags tell a given option from a
// missing one.
struct _Options {
  YpImage *Image = nullptr;
  bool HasImage = false;
  const YcRGBAiColor *Color = nullptr;
  const YcRGBAiColor *ColorPtr = nullptr;
  bool HasColorPtr = false;
  YpImage *Background = nullptr;
  YpExposure *Exposure = nullptr;
  YpToneMapper *ToneMapper = nullptr;
  int ShadowThickness = 2;
  int BlendFunction = YpBLEND_OVER;
};

// (name, value) pairs up to a null name; the shadow thickness and blend
// function are options of the creation only, and any name not taken is
// passed over without a value.
_Options _ReadOptions(va_list list, bool creation)
{
  _Options o;
  while (const char *name = va_arg(list, const char *)) {
    if (name == XyN(Image)) {
      o.Image = va_arg(list, YpImage *);
      o.HasImage = true;
    } else if (name == XyN(BackgroundColor)) {
      o.Color = va_arg(list, const YcRGBAiColor *);
    } else if (name == XyN(BackgroundColorPtr)) {
      o.ColorPtr = va_arg(list, const YcRGBAiColor *);
      o.HasColorPtr = true;
    } else if (name == XyN(BackgroundImage)) {
      o.Background = va_arg(list, YpImage *);
    } else if (name == XyN(Exposure)) {
      o.Exposure = va_arg(list, YpExposure *);
    } else if (name == XyN(ToneMapper)) {
      o.ToneMapper = va_arg(list, YpToneMapper *);
    } else if (creation && name == XyN(ShadowThickness)) {
      o.ShadowThickness = va_arg(list, int);
    } else if (creation && name == XyN(BlendFunction)) {
      o.BlendFunction = va_arg(list, int);
    }
  }
  return o;
}

// The slot holds the image (one reference of its own) instead of what it
// held; the new reference is taken first, so storing the held image again
// leaves its count as it was.
void _Hold(YpImage **slot, YpImage *image)
{
  if (image)
    image->Header.RefCnt++;
  _XyReleaseHeld(slot);
  *slot = image;
}

// The source fitted into the maximum box (at least 4 x 4); the box itself
// without a source, or when the source or box has no size to fit.
void _FitDisplaySize(XyImageSwatch *s)
{
  int64_t size[2] = {s->MaxWidth, s->MaxHeight};
  if (s->SourceImage)
    YpImageSize_Fit(s->SourceImage->Width, s->SourceImage->Height, 4, 4, s->MaxWidth,
                    s->MaxHeight, size);
  s->DisplayWidth = size[0];
  s->DisplayHeight = size[1];
}

YpPixelBuffer *_RGBA8(YpImage *image)
{
  return image ? YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0, nullptr)
               : nullptr;
}

// True when the image's richest pixels are RGBA 8-bit: ready to show.
bool _IsRGBA8(YpImage *image)
{
  const YpPixelBuffer *b = YpImage_PixelBufferRichest(image);
  return b && b->Format.PixelType == YpPIXEL_RGBA && b->Format.Channels == 4 &&
         b->Format.ComponentType == YRESTYPE_UINT8;
}

// The image the slot holds, made RGBA 8-bit of the display size on first
// need; null when it cannot be made.
YpImage *_Held(XyImageSwatch *s, YpImage **slot)
{
  if (!*slot)
    _Hold(slot, YpImage_New(s->DisplayWidth, s->DisplayHeight, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0));
  return *slot;
}

// Three-channel RGB is the one 8-bit form the converters leave alone: its
// rows are widened here, opaque.
void _AddRGBA8FromRGB8(YpImage *image)
{
  YpPixelBuffer *rgb = YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 3, YRESTYPE_UINT8, 0, nullptr);
  YpPixelBuffer *rgba = nullptr;
  if (!rgb || !rgb->Data || rgb->Format.Channels != 3 || _RGBA8(image) ||
      YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, YpCREATE_ALLOCATE, &rgba) < 0 ||
      !rgba || !rgba->Data)
    return;
  for (int64_t y = 0; y < image->Height; y++)
    Yp_RGB8ToRGBX8(rgb->Data + y * rgb->BytesPerRow, rgba->Data + y * rgba->BytesPerRow,
                   image->Width);
}

// Only an RGBA 8-bit buffer is kept: the picture is ready to show. The
// conversion drops the other buffers only when it wrote the picture itself,
// so the RGBA8 buffer is re-added as the image's only one afterwards.
bool _MakeRGBA8(YpImage *image)
{
  _AddRGBA8FromRGB8(image);
  const int rc = YpImage_CreateRGBA8(image, image, 0, 1, nullptr);
  if ((rc != YRES_SUCCESS && rc != YRES_NOTHING_TO_DO) || !_RGBA8(image))
    return false;
  YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, YpCREATE_REUSE | YpCREATE_ONLY,
                         nullptr);
  return true;
}

// The source scaled to the display size into the slot's image, converted to
// RGBA 8-bit: HDR pixels through the swatch's tone mapper updated from the
// exposure record when one is given, else through the tone mapper given,
// else without one. Null when the picture cannot be made.
YpImage *_Render(XyImageSwatch *s, YpImage **slot, YpImage *source, YpExposure *exposure,
                 YpToneMapper *toneMapper)
{
  YpImage *target = _Held(s, slot);
  if (!target ||
      !YpImage_Scale(source, target, s->DisplayWidth, s->DisplayHeight, YpFILTER_GAUSSIAN, 1, 0.5,
                     nullptr, nullptr) ||
      !YpImage_PixelBufferRichest(target))
    return nullptr;
  if (YpImage_IsHDR(target)) {
    YpToneMapper *mapper = toneMapper;
    if (exposure) {
      mapper = &s->ToneMapper;
      YpToneMapper_UpdateRGBA(mapper, target, exposure->ToneFunctions[0],
                              exposure->ToneFunctions[1], exposure->ToneFunctions[2], nullptr,
                              exposure, exposure->UseTables ? 65536 : 0);
    }
    YpImage_HDRToSDR(target, target, mapper, 1, nullptr);
  }
  return _MakeRGBA8(target) ? target : nullptr;
}

// The display image's pixels are new: its change counter moves past every
// value it had, also when its buffer was made anew.
YpImage *_Changed(YpImage *display, int64_t counterBefore)
{
  YpPixelBuffer *b = _RGBA8(display);
  if (!b)
    return nullptr;
  b->ChangeCounter = std::max(b->ChangeCounter, counterBefore) + 1;
  return display;
}

// The display image starts as the background where the two overlap and
// clear elsewhere: the composite's alpha is then the union of the source's
// and the background's, and a smaller background leaves no stale pixels.
void _SeedWithBackground(YpImage *display, YpImage *background)
{
  YpPixelBuffer *to = nullptr;
  YpImage_PixelBufferAdd(display, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, YpCREATE_ALLOCATE | YpCREATE_ZERO,
                         &to);
  const YpPixelBuffer *from = _RGBA8(background);
  if (!to || !to->Data || !from || !from->Data)
    return;
  const int64_t w = std::min(display->Width, background->Width);
  for (int64_t y = 0; y < std::min(display->Height, background->Height); y++)
    memcpy(to->Data + y * to->BytesPerRow, from->Data + y * from->BytesPerRow, (size_t)(w * 4));
}

// The widgets go with their parent, possibly before the swatch is freed.
void _Forget(XyWidget *, void *slot, void *)
{
  *(XyWidget **)slot = nullptr;
}

void _Watch(XyWidget **slot)
{
  if (*slot)
    XyAddCallback(*slot, XyN(DestroyCallback), _Forget, slot);
}

void _Unwatch(XyWidget **slot)
{
  if (*slot)
    XyRemoveCallback(*slot, XyN(DestroyCallback), _Forget, slot);
}

} // namespace

YpImage *_XyImageSwatch_GetDisplayImage(XyImageSwatch *s, YpImage *source, YpExposure *exposure,
                                        YpToneMapper *toneMapper)
{
  if (!s || !source || s->DisplayWidth <= 0 || s->DisplayHeight <= 0)
    return nullptr;
  const bool composite = YpImage_HasAlpha(source) && s->BackgroundImage &&
                         s->BlendFunction != XYIMAGESWATCH_NO_COMPOSITING;
  if (!composite && source->Width == s->DisplayWidth && source->Height == s->DisplayHeight &&
      _IsRGBA8(source))
    return source;
  const YpPixelBuffer *before = _RGBA8(s->DisplayImage);
  const int64_t counter = before ? before->ChangeCounter : 0;
  if (!composite)
    return _Render(s, &s->DisplayImage, source, exposure, toneMapper) ? _Changed(s->DisplayImage, counter)
                                                                       : nullptr;
  YpImage *work = _Render(s, &s->WorkImage, source, exposure, toneMapper);
  YpImage *display = work ? _Held(s, &s->DisplayImage) : nullptr;
  if (!display)
    return nullptr;
  YpImage_FreePixelBuffers(display);
  YpImage_Resize(display, work->Width, work->Height, 0);
  _SeedWithBackground(display, s->BackgroundImage);
  YpImage_Composite(work, s->BackgroundImage, display, 0, 0, 0, 0, s->DisplayWidth,
                    s->DisplayHeight, (YpBlendMode)s->BlendFunction, YpALPHA_UNION);
  return _MakeRGBA8(display) ? _Changed(display, counter) : nullptr;
}

XyImageSwatch *XyImageSwatch_New(const char *name, XyWidget *parent, int64_t maxWidth,
                                 int64_t maxHeight, ...)
{
  va_list list;
  va_start(list, maxHeight);
  const _Options o = _ReadOptions(list, true);
  va_end(list);
  auto *s = (XyImageSwatch *)calloc(1, sizeof(XyImageSwatch));
  if (!s)
    return nullptr;
  YpToneMapper_Init(&s->ToneMapper);
  s->BlendFunction = o.BlendFunction;
  s->MaxWidth = maxWidth;
  s->MaxHeight = maxHeight;
  if (o.Color)
    s->BackgroundColor = *o.Color;
  _Hold(&s->BackgroundImage, o.Background);
  _Hold(&s->SourceImage, o.Image);
  _FitDisplaySize(s);
  if (parent)
    s->Frame = XyWidget_ManagedNewVa(name ? name : "", XyFrameWidget_class, parent,
                                     XyN(ShadowType), XYSHADOW_SUNKEN, XyN(ResizableX), 0,
                                     XyN(AlignmentX), 0, XyN(ResizableY), 0, XyN(ShadowThickness),
                                     o.ShadowThickness, nullptr);
  YpImage *shown = _XyImageSwatch_GetDisplayImage(s, s->SourceImage, o.Exposure, o.ToneMapper);
  if (!s->Frame)
    return s;
  std::vector<XyArg> args = {{XyN(SizeX), (uint64_t)std::max<int64_t>(0, s->DisplayWidth)},
                             {XyN(SizeY), (uint64_t)std::max<int64_t>(0, s->DisplayHeight)}};
  if (o.Color)
    args.push_back({XyN(BackgroundColor), _XyArgWord(&s->BackgroundColor)});
  if (o.HasColorPtr)
    args.push_back({XyN(BackgroundColorPtr), _XyArgWord(o.ColorPtr)});
  args.push_back({XyN(Image), _XyArgWord(shown)});
  s->DrawWidget = XyWidget_ManagedNew(name ? name : "", XyDrawWidget_class, s->Frame, args.data(),
                                      (uint32_t)args.size());
  _Watch(&s->Frame);
  _Watch(&s->DrawWidget);
  return s;
}

void XyImageSwatch_UpdateVa(XyImageSwatch *s, int64_t maxWidth, int64_t maxHeight, ...)
{
  if (!s)
    return;
  va_list list;
  va_start(list, maxHeight);
  const _Options o = _ReadOptions(list, false);
  va_end(list);
  if (o.Color)
    s->BackgroundColor = *o.Color;
  if (o.Background)
    _Hold(&s->BackgroundImage, o.Background);
  s->MaxWidth = maxWidth;
  s->MaxHeight = maxHeight;
  if (o.HasImage)
    _Hold(&s->SourceImage, o.Image);
  _FitDisplaySize(s);
  YpImage *shown = s->SourceImage ? _XyImageSwatch_GetDisplayImage(s, s->SourceImage, o.Exposure,
                                                                   o.ToneMapper)
                                  : nullptr;
  if (!s->DrawWidget)
    return;
  std::vector<XyArg> args;
  if (o.Color)
    args.push_back({XyN(BackgroundColor), _XyArgWord(&s->BackgroundColor)});
  args.push_back({XyN(BackgroundColorPtr),
                  _XyArgWord(o.HasColorPtr ? o.ColorPtr : s->DrawWidget->BackgroundColor.SharedPtr)});
  args.push_back({XyN(SizeX), (uint64_t)std::max<int64_t>(0, s->DisplayWidth)});
  args.push_back({XyN(SizeY), (uint64_t)std::max<int64_t>(0, s->DisplayHeight)});
  args.push_back({XyN(Image), _XyArgWord(shown)});
  Xy_SetValues(s->DrawWidget, args.data(), (uint32_t)args.size());
}

void XyImageSwatch_Free(XyImageSwatch *s, int freeRecord)
{
  if (!s)
    return;
  _Unwatch(&s->Frame);
  _Unwatch(&s->DrawWidget);
  s->Frame = s->DrawWidget = nullptr;
  for (YpImage **slot : {&s->SourceImage, &s->BackgroundImage, &s->WorkImage, &s->DisplayImage})
    _XyReleaseHeld(slot);
  YpToneMapper_FreeContents(&s->ToneMapper);
  if (freeRecord)
    free(s);
}
