// Fuzzes the image tools' working formats with pictures as image files
// deliver them: any format the modules load (half floats and colour indices
// among them), any values (NaN and infinities too), any size down to empty,
// any palette. Each picture is widened, converted to a chosen format, taken
// to another depth and back as the tools do; every conversion that answers
// 0 must leave exactly its format as the image's only buffer. Input: size,
// format, target and palette bytes, then pixel bytes.
#include "FuzzBytes.h"
#include "FuzzPixelFormats.h"
#include "ImageConvert.h"

#include "ycore/Resource.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

const int32_t _Types[] = {YpPIXEL_GRAY, YpPIXEL_GRAYA, YpPIXEL_RGB, YpPIXEL_RGBA};
const int32_t _Components[] = {YRESTYPE_UINT8, YRESTYPE_UINT16, YRESTYPE_FLOAT32};

// A conversion that answered 0 left its format as the only buffer, of
// whole rows.
void _Check(YpImage *image, int result, int32_t type, int32_t component)
{
  if (result != 0)
    return;
  const YpPixelFormat f = ImageTool_Format(image);
  if (image->PixelBuffers_Count != 1 || f.PixelType != type || f.ComponentType != component ||
      (image->Width > 0 && image->Height > 0 && !image->PixelBuffers[0]->Data) || !FuzzImage_HasWholeRows(image))
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  // The converters report on standard output; keep the run quiet.
  static FILE *quiet = freopen("/dev/null", "w", stdout);
  (void)quiet;
  FuzzBytes in{data, size};
  const int64_t width = in.Byte() % 7, height = in.Byte() % 7;
  const YpPixelFormat &f = FuzzPixelFormats[in.Byte() % FuzzPixelFormats_Count];
  const uint8_t target = in.Byte(), palette = in.Byte();
  YpImage *image = YpImage_New(width, height, f.PixelType, f.Channels, f.ComponentType, 0);
  if (!image)
    return 0;
  if (YpPixelBuffer *b = YpImage_PixelBufferRichest(image); b && b->Data)
    for (int64_t k = 0; k < b->BytesPerRow * height; k++)
      b->Data[k] = in.Byte();
  image->NumOfPaletteColors = palette & 0x3F;
  if (image->NumOfPaletteColors && !(palette & 0x80)) {
    image->Palette = (YcRGBAiColor *)calloc((size_t)image->NumOfPaletteColors, sizeof(YcRGBAiColor));
    for (int32_t c = 0; image->Palette && c < image->NumOfPaletteColors; c++)
      image->Palette[c] = {in.Byte() << 8, in.Byte() << 8, in.Byte() << 8, in.Byte() << 8};
  }
  const int32_t type = _Types[target % 4], component = _Components[(target >> 2) % 3];
  const YpPixelFormat own = ImageTool_Format(image);
  _Check(image, ImageTool_ConvertTo(image, type, component), type, component);
  const int32_t depth = _Components[(target >> 4) % 3];
  const YpPixelFormat now = ImageTool_Format(image);
  _Check(image, ImageTool_ChangeDepth(image, depth), now.PixelType, depth);
  // Back to the picture's own format, as ukern brings its results back.
  if (own.ComponentType != YRESTYPE_FLOAT16 && own.PixelType != YpPIXEL_COLORINDEX)
    _Check(image, ImageTool_Reformat(image, own), own.PixelType, own.ComponentType);
  _Y_Delete(&image->Header);
  return 0;
}
