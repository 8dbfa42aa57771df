// The conversion frame shared by every pixel-format converter: the presence
// check, the choice of the source buffer among the converter's candidates,
// sizing the destination, the target buffer, one pass over the pixels, the
// change counter, dropping the other buffers and handing out the result.
#include "Conversion.h"

#include "yimage/Copy.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdio.h>

namespace {

YpPixelBuffer *_Find(const YpImage *image, const YpPixelFormat &format)
{
  return _YpImage_FindBuffer(image, format.PixelType, format.Channels, format.ComponentType);
}

// True when a buffer has the pixel memory that width x height pixels need.
bool _HasPixels(const YpPixelBuffer *buffer, int64_t width, int64_t height)
{
  if (width <= 0 || height <= 0)
    return true;
  int64_t rowBytes;
  return buffer->Data && !__builtin_mul_overflow(width, (int64_t)buffer->BytesPerPixel, &rowBytes) &&
         buffer->BytesPerRow >= rowBytes;
}

void _PrintNoSource(const _YpConversion &c, const YpImage *source)
{
  std::vector<char> formats((size_t)(48 * (source->PixelBuffers_Count + 1) + 16));
  YpImage_PixelFormatsToString(source, formats.data());
  switch (c.noSource) {
  case _YpNoSource::ImplementMe:
    printf("%s() %s:%d %sIMPLEMENT ME%s [%s]\n", c.function, c.file, c.line, YCodeYellow,
           YCodeNormal, formats.data());
    break;
  case _YpNoSource::NotImplemented:
    printf("%s() %s:%d source pixel format %s not implemented yet\n", c.function, c.file, c.line,
           formats.data());
    break;
  case _YpNoSource::ImplementMeSource:
    printf("%s() %s:%d  %sIMPLEMENT ME%s Source pixel format %s\n", c.function, c.file, c.line,
           YCodeYellow, YCodeNormal, formats.data());
    break;
  case _YpNoSource::ImplementMeImage:
    printf("%s() %s:%d %sIMPLEMENT ME  [%p:%s] [%s]%s\n", c.function, c.file, c.line, YCodeYellow,
           (const void *)source, source->Header.Name ? source->Header.Name : "", formats.data(),
           YCodeNormal);
    break;
  case _YpNoSource::Silent:
    return;
  }
  fflush(stdout);
}

// The target of a row: an existing buffer of the source when the rule names
// one it holds, else the destination's buffer of the created format.
YpPixelBuffer *_Target(const _YpTargetRule &rule, YpImage *source, YpImage *destination)
{
  for (const YpPixelFormat &format : rule.inSource)
    if (format.PixelType != YpPIXEL_NONE)
      if (YpPixelBuffer *b = _Find(source, format))
        return b;
  const YpPixelFormat &f = rule.created;
  return YpImage_PixelBufferByFormat(destination, f.PixelType, f.Channels, f.ComponentType, 1,
                                     nullptr);
}

} // namespace

YcRGBAiColor _YpPaletteColor(const YpImage *image, int64_t index)
{
  if (!image->Palette || index < 0 || index >= image->NumOfPaletteColors)
    return {0, 0, 0, 65535};
  return image->Palette[index];
}

float _YpDefaultFloatFactor(float factor, int32_t componentType)
{
  if (factor != 0.0f)
    return factor;
  switch (componentType) {
  case YRESTYPE_UINT16: return _Yp16ToFloatF;
  case YRESTYPE_INT16: return _YpI16ToFloatF;
  case YRESTYPE_UINT8: return _Yp8ToFloatDefault;
  default: return 1.0f;
  }
}

int _YpImage_Convert(const _YpConversion &c, YpImage *source, YpImage *destination,
                     bool dropOthers, YpPixelBuffer **out)
{
  if (!source)
    return YRES_NO_DATA;
  if (!destination)
    return YRES_NO_DESTINATION;

  if (!c.redo) {
    const YpImage *where = c.presentInDestination ? destination : source;
    for (const YpPixelFormat &format : c.present)
      if (YpPixelBuffer *b = _Find(where, format)) {
        if (out)
          *out = b;
        return YRES_NOTHING_TO_DO;
      }
  }

  _YpConvertCall call{c, source, destination, nullptr, nullptr, c.args, {}};
  if (c.check)
    if (int rc = c.check(call); rc != _YpGO_ON)
      return rc;
  for (const _YpConvertRow &row : c.rows)
    if ((call.from = _Find(source, row.from))) {
      call.row = &row;
      break;
    }
  if (!call.from) {
    _PrintNoSource(c, source);
    return YRES_UNRECOGNIZED_FORMAT;
  }
  for (_YpPrepare prepare : {c.prepare, call.row->prepare})
    if (prepare)
      if (int rc = prepare(call); rc != _YpGO_ON) {
        if (out)
          *out = nullptr;
        return rc;
      }

  int64_t width = source->Width, height = source->Height;
  if (!_HasPixels(call.from, width, height))
    return YRES_NO_MEMORY;
  if (c.resize)
    YpImage_Resize(destination, width, height, 0);
  YpPixelBuffer *to = _Target(call.row->target ? *call.row->target : c.target, source, destination);
  if (!to || !_HasPixels(to, width, height))
    return YRES_NO_MEMORY;
  int32_t channels = to->Format.Channels;
  _YpPixelPass pass = channels >= 1 && channels <= 4 ? call.row->passes[channels] : nullptr;
  if (!pass)
    return YRES_INCOMPATIBLE_DATA;

  // Large pictures by rows on worker threads: a fresh target's first touch
  // of its pages, which costs as much as the pass itself, is spread over
  // them too.
  if (width > 0) {
    const YpPixelBuffer *from = call.from;
    const _YpConvertArgs &args = call.args;
    _YpRunRows(width, height, 16, [&](int64_t first, int64_t end) {
      for (int64_t y = first; y < end; y++)
        pass(from->Data + y * from->BytesPerRow, to->Data + y * to->BytesPerRow, width, args);
    });
  }
  to->ChangeCounter++;
  if (dropOthers && source == destination)
    _YpImage_KeepOnlyBuffer(destination, to);
  if (out)
    *out = to;
  return YRES_SUCCESS;
}
