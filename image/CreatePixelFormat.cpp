// The pixel-format dispatcher: makes a buffer of a pixel type and component
// type by calling the converter of that pair.
#include "yimage/Convert.h"

#include "ycore/Log.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <stdio.h>

namespace {

using Converter = int (*)(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers);

// One row of the dispatch table: the pixel type and component type together are the key, and no
// pair occurs twice, so row order does not affect the result.
struct Entry {
  int32_t pixelType;
  int32_t componentType;
  Converter convert;
};

// The lambdas capture nothing, so they convert to plain Converter pointers; they fit converters
// that take extra arguments to the shared four-argument signature.
const Entry _Converters[] = {
  {YpPIXEL_GRAY, YRESTYPE_UINT8, [](YpImage *s, YpImage *d, uint8_t f, uint8_t o) {
     return YpImage_CreateGray8FromChannels(s, d, YpCHANNEL_INTENSITY, f, o, nullptr);
   }},
  {YpPIXEL_GRAY, YRESTYPE_UINT16, [](YpImage *s, YpImage *d, uint8_t f, uint8_t o) {
     return YpImage_CreateGrayu16(s, d, f, o, nullptr);
   }},
  {YpPIXEL_GRAY, YRESTYPE_FLOAT32, [](YpImage *s, YpImage *d, uint8_t f, uint8_t o) {
     return YpImage_CreateGrayf32Mult(s, d, YpCHANNEL_INTENSITY, f, o, nullptr, 0.0f);
   }},
  {YpPIXEL_GRAYA, YRESTYPE_UINT8, YpImage_CreateGrayA8},
  {YpPIXEL_GRAYA, YRESTYPE_UINT16, YpImage_CreateGrayA16},
  {YpPIXEL_GRAYA, YRESTYPE_FLOAT32, YpImage_CreateGrayAf32},
  {YpPIXEL_RGB, YRESTYPE_UINT8, [](YpImage *s, YpImage *d, uint8_t f, uint8_t o) {
     // 8-bit RGB is served by the RGBX8 converter, unlike the 16-bit and float RGB rows below.
     return YpImage_CreateRGBX8(s, d, f, o, nullptr);
   }},
  {YpPIXEL_RGB, YRESTYPE_UINT16, [](YpImage *s, YpImage *d, uint8_t f, uint8_t o) {
     return YpImage_CreateRGBu16(s, d, f, o, nullptr);
   }},
  {YpPIXEL_RGB, YRESTYPE_FLOAT32, [](YpImage *s, YpImage *d, uint8_t f, uint8_t o) {
     return YpImage_CreateRGBf32(s, d, f, o, nullptr);
   }},
  {YpPIXEL_RGBA, YRESTYPE_UINT8, [](YpImage *s, YpImage *d, uint8_t f, uint8_t o) {
     return YpImage_CreateRGBA8(s, d, f, o, nullptr);
   }},
  {YpPIXEL_RGBA, YRESTYPE_UINT16, [](YpImage *s, YpImage *d, uint8_t f, uint8_t o) {
     return YpImage_CreateRGBAu16(s, d, f, o, nullptr);
   }},
  {YpPIXEL_RGBA, YRESTYPE_FLOAT32, [](YpImage *s, YpImage *d, uint8_t f, uint8_t o) {
     return YpImage_CreateRGBAf32(s, d, f, o, nullptr);
   }},
};

} // namespace

// Returns the chosen converter's result unchanged. The unnamed fourth argument is ignored, so it
// cannot influence the choice, and both image pointers are passed on unchecked.
int YpImage_CreatePixelFormat(YpImage *source, YpImage *destination, int32_t pixelType,
                              int32_t, int32_t componentType, uint8_t force, uint8_t dropOthers)
{
  bool knownType = false;
  for (const Entry &e : _Converters)
    if (e.pixelType == pixelType) {
      // The scan goes on after a pixel type match, since the wanted component type may be in a
      // later row.
      knownType = true;
      if (e.componentType == componentType)
        return e.convert(source, destination, force, dropOthers);
    }
  // RG has no row, so it ends here for every component type. Otherwise the number printed is the
  // unmatched half of the key: GRAY with FLOAT16 prints the component type, SPECTRALA the pixel
  // type.
  if (pixelType == YpPIXEL_RG)
    printf("%s() %s:%d  %sIMPLEMENT ME%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal);
  else
    printf("%s() %s:%d  %sIMPLEMENT ME%s  %d\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal, knownType ? componentType : pixelType);
  fflush(stdout);
  return YRES_NOT_IMPLEMENTED;
}
