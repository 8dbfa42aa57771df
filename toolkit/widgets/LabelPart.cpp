// The label part that every class showing a string and an image shares:
// converting and measuring the string, taking the image and its box,
// arranging both in the content box, bringing them up to date after a
// set-values call, and drawing them into an image or onto X.
#include <string.h>

#include "ycore/Log.h"
#include "yimage/Compositing.h"
#include "xy/Label.h"
#include "../Private.h"

namespace {

uint8_t _Retain(YpImage *image)
{
  if (image)
    image->Header.RefCnt++;
  return image != nullptr;
}

void _Release(YpImage **image)
{
  _XyReleaseHeld((YObject **)image);
}

// Reads the first pixel buffer's counter. A null image or one without buffers gives 0, which still
// differs from the -1 stored while no counter has been taken.
int64_t _ChangeStamp(const YpImage *image)
{
  return image && image->PixelBuffers_Count ? image->PixelBuffers[0]->ChangeCounter : 0;
}

// LabelString owns nothing: it is an alias of the drawable string's segments, and
// _XyLabel_ValueChanged finds a new string by seeing the two pointers differ. Without this call
// after a change to String it would keep the old address.
void _PointAtString(XyLabelContents *c)
{
  c->LabelString = (XyString *)c->String.Segments;
}

// Overwrites the target without freeing it, so a drawable string already held there has to be
// freed or moved by the caller. An uninitialised record will do as a target.
void _ConvertInto(XyDisplay *display, XyFontList *fonts, XyColor *foreground,
                  const XyString *string, XyStringBinary *binary)
{
  *binary = {};
  XyString_ConvertToBinary(display, 2, fonts, XyColor_GetRGBAiPtr(foreground), string, binary);
}

// The size of a drawable string and the offset of its text in that box;
// all 0 without segments.
void _Measure(XyStringBinary *binary, const XyStringTabs *tabs, int32_t size[2], int32_t *offset)
{
  size[0] = size[1] = 0;
  if (offset)
    *offset = 0;
  if (binary->Count > 0) {
    XyStringMetrics metrics = {};
    XyString_BinaryExtent(binary, tabs, 1, &metrics);
    _XyStringMetrics_ToSizeAndOffset(&metrics, size, offset);
  }
}

} // namespace

bool _XyLabel_MeasureString(XyLabelContents *c)
{
  // Copied before measuring, because _Measure writes the new offset straight into the contents. A
  // string going from 40 by 12 to 48 by 12 returns true, and the label is then resized as well as
  // redrawn.
  const int32_t w = c->StringWidth, h = c->StringHeight, o = c->StringOffset;
  int32_t size[2];
  _Measure(&c->String, &c->StringOptions.Tabs, size, &c->StringOffset);
  c->StringWidth = size[0], c->StringHeight = size[1];
  return w != c->StringWidth || h != c->StringHeight || o != c->StringOffset;
}

// Fills the box in every case and returns a picture of that size, or null when a side is 0 or
// less. With ImageResizePolicy set the stored box is used, otherwise the size pointers decide.
YpImage *_XyLabel_DrawnImage(const XyLabelContents *c, YpImage *image, int32_t box[2])
{
  box[0] = c->ImageWidth, box[1] = c->ImageHeight;
  if (!c->ImageResizePolicy)
    _Xy_ImageGetScaledSize(image->Width, image->Height, c->ImageSizeXPtr, c->ImageSizeYPtr, box);
  if (box[0] == image->Width && box[1] == image->Height)
    return image;
  return box[0] > 0 && box[1] > 0 ? Xy_ScaledImageFind(image, box[0], box[1], 1) : nullptr;
}

// A null pointer and a value of 0 both mean that the side is not given. Two given sides are taken
// as they are, even if they distort the image; one keeps the proportions. A 200 by 100 image with
// a width of 50 becomes 50 by 25.
void _Xy_ImageGetScaledSize(int64_t width, int64_t height, const int32_t *xPtr,
                            const int32_t *yPtr, int32_t size[2])
{
  int32_t w = xPtr ? *xPtr : 0, h = yPtr ? *yPtr : 0;
  // Rounds toward zero: a 100 by 33 image at width 50 gets height 16. A side of 0 in the image
  // gives 0 instead of a division by zero.
  auto scaled = [](int64_t side, int32_t wanted, int64_t other) -> int32_t {
    return other ? (int32_t)((float)side * ((float)wanted / (float)other)) : 0;
  };
  if (w && h) {
    size[0] = w, size[1] = h;
  } else if (w) {
    size[0] = w, size[1] = scaled(height, w, width);
  } else if (h) {
    size[0] = scaled(width, h, height), size[1] = h;
  } else {
    size[0] = (int32_t)width, size[1] = (int32_t)height;
  }
}

// Overwrites the record without releasing anything, so it is for new contents or for contents
// already passed to _XyLabel_FreeContents.
void _XyLabel_Default(XyLabelContents *c)
{
  *c = {};
  XyColor_SetPtr(&c->Foreground, &Xy_ForegroundRGBAiColor);
  c->ImageChangeStamp = -1;
  c->ImageBlendMode = 2;
  c->StringAntiAliasing = 1;
}

void _XyLabel_FreeContents(XyLabelContents *c)
{
  XyString_BinaryFree(&c->String);
  XyString_BinaryFree(&c->AcceleratorString);
  _PointAtString(c);
  _Release(&c->LabelImage);
  _Release(&c->LabelInsensitiveImage);
}

// Turns the creator's strings into drawable ones and takes a reference to each image. Old drawable
// strings are reset, not freed, so this is for a new part. The content box stays 0 by 0 until the
// label is laid out.
void _XyLabel_Initialize(XyWidget *w, XyLabelPart *part, YcRGBAiColor *foreground, XyArg *args,
                         uint32_t argCount)
{
  XyLabelContents *c = &part->Contents;
  if (c->ImageBlendMode == -1) {
    if (w->BlendLayersMax > 0 || XyGL_IsInGLShell(w)) {
      if (w->BlendFunction == 1)
        c->ImageBlendMode = YpBLEND_OVER_TRANSLUCENT;
      else if (w->BlendFunction == 2)
        c->ImageBlendMode = YpBLEND_OVER_PREMULTIPLIED_TRANSLUCENT;
    } else {
      c->ImageBlendMode = YpBLEND_OVER_PREMULTIPLIED;
    }
  }
  XyColor_Init(&c->Foreground);
  if (!c->Foreground.Set)
    XyColor_SetPtr(&c->Foreground, &Xy_ForegroundRGBAiColor);
  part->GC = nullptr;
  part->GradientPixmap = 0;
  part->GradientPixmapWidth = part->GradientPixmapHeight = 0;
  part->GradientValid = 0;
  if (!part->FontList)
    part->FontList = Xy_LabelFontList;
  // Remembered so that _XyLabel_CheckFontChange notices when the same list is changed later.
  part->FontChangeSeen = part->FontList ? part->FontList->ChangeCount : 0;
  c->ContentWidth = c->ContentHeight = 0;
  c->StringWidth = c->StringHeight = c->StringOffset = 0;
  c->ImageWidth = c->ImageHeight = 0;
  c->AcceleratorWidth = c->AcceleratorHeight = c->AcceleratorX = 0;
  c->String = {};
  c->AcceleratorString = {};
  if (foreground)
    *foreground = *XyColor_GetRGBAiPtr(&c->Foreground);
  // Options first: measuring uses them.
  c->StringOptions = {0, nullptr, {2, 6}};

  bool named = false;
  // A LabelString argument counts as given even when its value is null, so passing null yields an
  // empty label and not the widget's name.
  for (uint32_t i = 0; args && i < argCount; i++)
    named |= args[i].Name == XyN(LabelString);
  if (c->LabelString) {
    _ConvertInto(w->Display, part->FontList, &c->Foreground, c->LabelString, &c->String);
    _XyLabel_MeasureString(c);
  } else if (!named && w->Object.Name && *w->Object.Name) {
    // A label without a string shows its name.
    XyString *name = XyString_NewVa(0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_TEXT,
                                    w->Object.Name, XYSTRING_END);
    _ConvertInto(w->Display, part->FontList, &c->Foreground, name, &c->String);
    XyString_Free(name);
    _XyLabel_MeasureString(c);
  }
  _PointAtString(c);

  c->ImageChangeStamp = -1;
  if (c->LabelImage) {
    int32_t box[2];
    _Xy_ImageGetScaledSize(c->LabelImage->Width, c->LabelImage->Height, c->ImageSizeXPtr,
                           c->ImageSizeYPtr, box);
    c->ImageWidth = box[0], c->ImageHeight = box[1];
    _Retain(c->LabelImage);
    c->ImageChangeStamp = _ChangeStamp(c->LabelImage);
  }
  _Retain(c->LabelInsensitiveImage);

  if (c->AcceleratorText) {
    _ConvertInto(w->Display, part->FontList, &c->Foreground, c->AcceleratorText,
                 &c->AcceleratorString);
    int32_t size[2];
    _Measure(&c->AcceleratorString, &c->StringOptions.Tabs, size, nullptr);
    c->AcceleratorWidth = size[0], c->AcceleratorHeight = size[1];
    c->AcceleratorText = nullptr;
  }
}

// Works from the measured sizes, so it has to run again after a change of string, image, spacing
// or type. Positions are overwritten each time; margins that a caller added, as the list does,
// must be added again.
void _XyLabel_LayoutStringAndImage(XyLabelContents *c)
{
  const int32_t sw = c->StringWidth, sh = c->StringHeight, iw = c->ImageWidth,
                ih = c->ImageHeight, sx = (int32_t)c->SpacingX, sy = (int32_t)c->SpacingY,
                o = c->StringOffset;
  c->StringX = 0, c->StringY = o, c->ImageX = 0, c->ImageY = 0;
  switch (c->LabelType) {
  case XYLABEL_STRING:
    c->ContentWidth = sw, c->ContentHeight = sh;
    break;
  case XYLABEL_IMAGE:
    c->ContentWidth = iw, c->ContentHeight = ih;
    break;
  case XYLABEL_STRING_IMAGE:
  case XYLABEL_IMAGE_STRING: {
    // The spacing counts even when the string is empty, so an image 16 wide with a spacing of 4
    // gives a width of 20.
    c->ContentWidth = sw + sx + iw;
    int32_t d = sh - ih;
    // The taller one sets the height and the other is centred. A string 12 high beside an image 20
    // high gives d = -8, a content height of 20 and a string 4 down, plus its text offset.
    if (d >= 0) {
      c->ContentHeight = sh, c->ImageY = d / 2;
    } else {
      c->ContentHeight = ih, c->StringY = -d / 2 + o;
    }
    if (c->LabelType == XYLABEL_STRING_IMAGE)
      c->ImageX = sw + sx;
    else
      c->StringX = iw + sx;
    break;
  }
  case XYLABEL_STRING_OVER_IMAGE:
  case XYLABEL_IMAGE_OVER_STRING: {
    c->ContentHeight = sh + sy + ih;
    int32_t d = sw - iw;
    if (d >= 0) {
      c->ContentWidth = sw, c->ImageX = d / 2;
    } else {
      c->ContentWidth = iw, c->StringX = -d / 2;
    }
    if (c->LabelType == XYLABEL_STRING_OVER_IMAGE)
      c->ImageY = sh + sy;
    else
      c->StringY = ih + sy + o;
    break;
  }
  default:
    break; // nothing shown: the content box keeps its size
  }
}

// Compares the record before a set-values call with the one after it. An image reference moves
// when the pointer changed: the new image is held and the old one released through the old record,
// so an unchanged image keeps its single reference.
uint16_t _XyLabel_ValueChanged(XyDisplay *display, XyLabelContents *old, XyLabelContents *now,
                               XyFontList *fontList)
{
  uint16_t bits = 0;
  // Colour.
  if (now->Foreground.ValuePtr) {
    // The colour is copied and both pointers cleared, so the caller's colour need not outlive the
    // call and the next call does not take it for new.
    now->Foreground.Value = *now->Foreground.ValuePtr;
    now->Foreground.ValuePtr = nullptr;
    now->Foreground.SharedPtr = nullptr;
    now->Foreground.Set = 1;
    if (now->String.Count > 0)
      XyString_BinaryUpdateColors(display, &now->Foreground.Value, &now->String);
    bits |= XYUPDATE_REDRAW;
  } else if (now->Foreground.SharedPtr && now->Foreground.SharedPtr != old->Foreground.SharedPtr) {
    if (now->String.Count > 0)
      XyString_BinaryUpdateColors(display, now->Foreground.SharedPtr, &now->String);
    bits |= XYUPDATE_REDRAW;
  }

  // String: a pointer other than the drawable string's data is a new one.
  // Both records hold the one drawable string; the new one replaces it.
  if (now->LabelString != (XyString *)now->String.Segments) {
    bits |= _XyLabel_SetString(display, now, now->LabelString, fontList);
    // Its segments are the ones that _XyLabel_SetString just freed or kept in the new record, so
    // the old record must not lead to them any more.
    old->String = {};
  }

  // Image.
  auto boxOf = [now](YpImage *image, int32_t box[2]) {
    _Xy_ImageGetScaledSize(image->Width, image->Height, now->ImageSizeXPtr, now->ImageSizeYPtr,
                           box);
    // A wanted size of -1 means that this side stays as it is: -1 and 40 keep the present width
    // and give a height of 40.
    if (box[0] == -1)
      box[0] = now->ImageWidth;
    if (box[1] == -1)
      box[1] = now->ImageHeight;
  };
  if (YpImage *image = now->LabelImage) {
    int64_t stamp = _ChangeStamp(image);
    // Catches pixels changed behind an unchanged pointer, which need a redraw but no resize.
    if (stamp != now->ImageChangeStamp) {
      now->ImageChangeStamp = stamp;
      bits |= XYUPDATE_REDRAW;
    }
    int32_t box[2] = {now->ImageWidth, now->ImageHeight};
    if (image != old->LabelImage)
      bits |= XYUPDATE_REDRAW;
    // With size pointers the box is worked out on every call, since the values they point at may
    // have changed while the pointers did not.
    if (image != old->LabelImage || now->ImageSizeXPtr || now->ImageSizeYPtr)
      boxOf(image, box);
    if (box[0] != now->ImageWidth || box[1] != now->ImageHeight) {
      now->ImageWidth = box[0], now->ImageHeight = box[1];
      bits |= XYUPDATE_REDRAW | XYUPDATE_RESIZE;
    }
    if (image != old->LabelImage) {
      YpImage *before = old->LabelImage;
      // The old image's size is read before its reference is released, because that release may be
      // the last one.
      if (before && (before->Width != image->Width || before->Height != image->Height))
        bits |= XYUPDATE_RESIZE;
      _Retain(image);
      _Release(&old->LabelImage);
    }
  } else if (YpImage *before = old->LabelImage) {
    if (before->Width || before->Height)
      bits |= XYUPDATE_RESIZE;
    bits |= XYUPDATE_REDRAW;
    _Release(&old->LabelImage);
    now->ImageChangeStamp = -1;
  }

  // Insensitive image.
  if (now->LabelInsensitiveImage != old->LabelInsensitiveImage) {
    YpImage *a = old->LabelInsensitiveImage, *b = now->LabelInsensitiveImage;
    if (!a || !b || a->Width != b->Width || a->Height != b->Height)
      bits |= XYUPDATE_RESIZE;
    bits |= XYUPDATE_REDRAW;
    _Retain(b);
    _Release(&old->LabelInsensitiveImage);
  }

  _XyLabel_LayoutStringAndImage(now);
  if (now->SpacingX != old->SpacingX || now->SpacingY != old->SpacingY ||
      now->LabelType != old->LabelType)
    bits |= XYUPDATE_REDRAW | XYUPDATE_RESIZE;
  return bits;
}

// For a different font list this just returns the bits and leaves the strings as they are. For the
// same list with a new change count it updates the fonts in the drawable string, then measures and
// lays out.
uint16_t _XyLabel_CheckFontChange(XyLabelPart *old, XyLabelPart *now)
{
  if (now->FontList != old->FontList)
    return XYUPDATE_REDRAW | XYUPDATE_RESIZE | XYLABEL_LAYOUT_PENDING;
  if (!now->FontList || now->FontList->ChangeCount == now->FontChangeSeen)
    return 0;
  now->FontChangeSeen = now->FontList->ChangeCount;
  XyLabelContents *c = &now->Contents;
  if (c->String.Count > 0) {
    XyString_BinaryUpdateFonts(&c->String, now->FontList);
    _XyLabel_MeasureString(c);
  }
  _XyLabel_LayoutStringAndImage(c);
  return XYUPDATE_REDRAW | XYUPDATE_RESIZE | XYLABEL_LAYOUT_PENDING;
}

// Converts first and compares with the present string, so setting an equal text changes nothing
// and returns 0. The passed string is not freed here.
uint16_t _XyLabel_SetString(XyDisplay *display, XyLabelContents *c, XyString *string,
                            XyFontList *fontList)
{
  uint16_t bits = 0;
  // LabelString handed back unchanged is already shown. A null string is kept out of this exit so
  // that the sizes are still cleared below.
  if (string && string == (XyString *)c->String.Segments)
    return 0;
  if (string) {
    XyStringBinary converted;
    _ConvertInto(display, fontList, &c->Foreground, string, &converted);
    if (XyString_BinaryEqual(&converted, &c->String)) {
      XyString_BinaryFree(&converted);
    } else {
      XyString_BinaryFree(&c->String);
      c->String = converted;
      bits = _XyLabel_MeasureString(c) ? XYUPDATE_REDRAW | XYUPDATE_RESIZE : XYUPDATE_REDRAW;
    }
  } else {
    if (c->String.Segments) {
      XyString_BinaryFree(&c->String);
      bits = XYUPDATE_REDRAW;
    }
    if (c->StringWidth || c->StringHeight || c->StringOffset)
      bits |= XYUPDATE_RESIZE;
    c->StringWidth = c->StringHeight = c->StringOffset = 0;
  }
  _PointAtString(c);
  return bits;
}

// Draws the image first and the strings over it. Without a target the image is skipped and text
// goes to the X drawable of the context. The image comes as an argument, so a caller can show
// another picture than LabelImage.
void _XyLabel_Draw(XyLabelContents *c, YpImage *target, int blendMode, int drawKind,
                   XyDisplay *display, int32_t width, int32_t height, int32_t x, int32_t y,
                   YpImage *image, const YcRGBAiColor *background, const YcRGBAiColor *etching,
                   const YcRGBAiColor *text, int sensitive, int antiAlias,
                   const XyLabelAPIContext *api)
{
  const uint8_t type = c->LabelType;
  bool drawImage = target && (type == XYLABEL_IMAGE || (type >= 3 && type <= 6));
  bool drawText = type == XYLABEL_STRING || (type >= 3 && type <= 6);

  if (drawImage) {
    YpImage *shown = !sensitive && c->LabelInsensitiveImage ? c->LabelInsensitiveImage : image;
    int32_t box[2];
    if (shown && (shown = _XyLabel_DrawnImage(c, shown, box)))
      YpImage_Composite(shown, target, target, 0, 0, x + c->ImageX, y + c->ImageY, box[0], box[1],
                        (YpBlendMode)c->ImageBlendMode, YpALPHA_UNION);
  }

  XyStringDrawContext context;
  XyStringXTarget xTarget = {};
  bool haveContext = false;
  // Draws a string at (x0, y0) in the colour; the strings carry the text
  // colour, which anti-aliased drawing takes from them.
  auto draw = [&](XyStringBinary *binary, const YcRGBAiColor *color, int64_t x0, int64_t y0,
                  int64_t boxWidth, float blur, int aa) {
    if (!haveContext) {
      XyStringDrawContext_Init(&context);
      // Server fonts draw through X also into an image: with the label's
      // own graphics context there, with the window's on the drawable.
      void *gc = !api ? nullptr : target ? api->LabelGC : api->WindowGC;
      if (gc && display && (target || (api->API == YpAPI_X11 && api->Drawable))) {
        xTarget.Drawable = target ? 0 : api->Drawable;
        xTarget.GC = gc;
        xTarget.Visual = (XyVisual *)display->CurrentVisual;
        context.XTarget = &xTarget;
      }
      haveContext = true;
    }
    XyString_BinaryDraw(&context, display, target, blendMode, (float)drawKind, width, blur,
                        height, background, color, aa, x0, y0, boxWidth, binary,
                        &c->StringOptions.Tabs, XYALIGN_CENTER);
  };

  if (drawText && c->String.Count > 0) {
    XyString_BinaryUpdateColors(display, text, &c->String);
    const int64_t sx = x + c->StringX, sy = y + c->StringY, sw = c->StringWidth;
    if (c->LabelShadowOffset || c->LabelShadowBlur > 0) {
      // The offset is split: the shadow goes by offset - h, the text back by h.
      const int32_t h = c->LabelShadowOffset / 2, shift = c->LabelShadowOffset - h;
      // An offset of 3 puts the shadow at +2 and the text at -1, together 3 apart. The blur is in
      // sixteenths, so 24 is drawn as 1.5. The shadow goes first so that the text lies over it.
      draw(&c->String, &Xy_BlackRGBAiColor, sx + shift, sy + shift, sw,
           (float)c->LabelShadowBlur * 0.0625f, 0);
      draw(&c->String, text, sx - h, sy - h, sw, 0, antiAlias);
    } else if (sensitive) {
      draw(&c->String, text, sx, sy, sw, 0, antiAlias);
    } else {
      // Etched: a light copy one pixel down and right, the dark one in place.
      YcRGBAiColor light, dark;
      Yc_GainRGBAi(etching, &light, 1.8f);
      Yc_GainRGBAi(etching, &dark, 0.5f);
      draw(&c->String, &light, sx + 1, sy + 1, sw, 0, 0);
      draw(&c->String, &dark, sx, sy, sw, 0, 0);
    }
  }
  if (drawText && c->AcceleratorString.Count > 0) {
    XyString_BinaryUpdateColors(display, text, &c->AcceleratorString);
    draw(&c->AcceleratorString, text, c->AcceleratorX, y + c->StringY, c->AcceleratorWidth, 0,
         antiAlias);
  }
  // The context is uninitialised unless a string was drawn, so it must not be freed otherwise.
  if (haveContext)
    XyStringDrawContext_FreeContents(display, &context);
  if (XyString_Verbosity) {
    printf("%s() %s:%d  %sPStringColor%s  %04x:%04x:%04x:%04x\n", "_XyLabel_Draw", "Label",
           __LINE__, YCodeGreen, YCodeNormal, text->R, text->G, text->B, text->A);
    fflush(stdout);
  }
}
