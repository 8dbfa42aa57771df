// Pixel formats: the format check that turns a pixel type and component type
// into a channel count and bytes per component, richness, the flat
// pixel-format ids and the text form of a format.
#include "yimage/PixelFormat.h"
#include "ImageInternal.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <string.h>

namespace {

// Bytes per component of the types that RG, RGB and RGBA take.
int _ColorComponentBytes(int32_t componentType)
{
  switch (componentType) {
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8:
    return 1;
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16:
  case YRESTYPE_FLOAT16:
    return 2;
  case YRESTYPE_FLOAT32:
    return 4;
  case YRESTYPE_FLOAT64:
    return 8;
  // UINT32 also ends here. The 0 is not a size but the mark by which the format check refuses the
  // combination.
  default:
    return 0;
  }
}

// Takes the same component types as colour except half floats, which give 0 and so are refused for
// GRAY and GRAYA.
int _GrayComponentBytes(int32_t componentType)
{
  return componentType == YRESTYPE_FLOAT16 ? 0 : _ColorComponentBytes(componentType);
}

// Indices come as unsigned integers or as FLOAT64; signed types, FLOAT16 and FLOAT32 give 0 and
// are refused.
int _ColorIndexComponentBytes(int32_t componentType)
{
  switch (componentType) {
  case YRESTYPE_UINT8:
    return 1;
  case YRESTYPE_UINT16:
    return 2;
  case YRESTYPE_UINT32:
    return 4;
  case YRESTYPE_FLOAT64:
    return 8;
  default:
    return 0;
  }
}

struct FormatId {
  const char *name;
  int32_t pixelType;
};

// Ids count from 1, so the entry at index i belongs to id i + 1 and the order here must follow the
// id values. An id added without its entry would leave a null name, which YpPixelFormatID_ToString
// would hand to strcpy.
const FormatId _FormatIds[YpPFID_COUNT] = {
  {"GRAY8", YpPIXEL_GRAY},         {"GRAY16", YpPIXEL_GRAY},
  {"GRAYf32", YpPIXEL_GRAY},       {"GRAYA8", YpPIXEL_GRAY},
  {"GRAYA16", YpPIXEL_GRAY},       {"GRAYAf32", YpPIXEL_GRAY},
  {"COLORINDEX8", YpPIXEL_COLORINDEX}, {"COLORINDEX16", YpPIXEL_COLORINDEX},
  {"RG8", YpPIXEL_RG},             {"RGu16", YpPIXEL_RG},
  {"RGi16", YpPIXEL_RG},           {"RGf32", YpPIXEL_RG},
  {"RGB8", YpPIXEL_RGB},           {"RGBu16", YpPIXEL_RGB},
  {"RGBi16", YpPIXEL_RGB},         {"RGBf32", YpPIXEL_RGB},
  {"RGBAu8", YpPIXEL_RGBA},        {"RGBAu16", YpPIXEL_RGBA},
  {"RGBAf32", YpPIXEL_RGBA},       {"RAW_G", YpPIXEL_GRAY},
  {"RAW8", YpPIXEL_RGB},           {"BGGR8", YpPIXEL_RGB},
  {"GBRG8", YpPIXEL_RGB},          {"GRBG8", YpPIXEL_RGB},
  {"RGGB8", YpPIXEL_RGB},          {"RAW10", YpPIXEL_RGB},
  {"RAW10", YpPIXEL_RGB},          {"BGGR10", YpPIXEL_RGB},
  {"GBRG10", YpPIXEL_RGB},         {"GRBG10", YpPIXEL_RGB},
  {"RGGB10", YpPIXEL_RGB},         {"RAW12", YpPIXEL_RGB},
  {"BGGR12", YpPIXEL_RGB},         {"GBRG12", YpPIXEL_RGB},
  {"GRBG12", YpPIXEL_RGB},         {"RGGB12", YpPIXEL_RGB},
  {"RAW16", YpPIXEL_RGB},          {"BGR8", YpPIXEL_RGB},
  {"RGBXu8", YpPIXEL_RGB},         {"YUYV8", YpPIXEL_RGB},
  {"UYVY8", YpPIXEL_RGB},          {"MJPEG", YpPIXEL_RGB},
  {"H264", YpPIXEL_RGB},           {"Z_RGB_5", YpPIXEL_RGB},
  {"Z_RGB_565", YpPIXEL_RGB},      {"Z_RGB_4", YpPIXEL_RGB},
  {"Z_RGB_4_D", YpPIXEL_RGB},      {"Z_RGB_332", YpPIXEL_RGB},
  {"Z_Red_8", YpPIXEL_RGB},        {"Z_Green_8", YpPIXEL_GRAY},
  {"Z_Blue_8", YpPIXEL_GRAY},      {"Z_Alpha_8", YpPIXEL_GRAY},
  {"Z_ColorIndex", YpPIXEL_COLORINDEX}, {"P_RGBA", YpPIXEL_RGBA},
  {"P_RGB", YpPIXEL_RGB},          {"P_Gray", YpPIXEL_GRAY},
  {"P_ColorIndex", YpPIXEL_COLORINDEX}, {"Z_JPEG_RGB_8", YpPIXEL_RGB},
  {"YCbCr420", YpPIXEL_RGB},
};

// Indexed by pixel type minus 1. The null slots belong to RGB, SPECTRAL and SPECTRALA, whose words
// depend on the channel count; _YpFormatWrite must handle them before it reads this table.
const char *const _TypeWords[] = {"GRAY", "GRAYA", "COLORINDEX", "RG", nullptr, "RGBA",
                                  nullptr, nullptr, "DEPTH"};

} // namespace

// The channel count is read as well as written: callers set it before the call for RGB and the
// spectral types. On failure it keeps its old value, while the bytes per component become 0.
// Either pointer may be null.
int Yp_PixelFormatParamsToComponentsInfo(int32_t pixelType, int32_t componentType,
                                         int32_t *channels, int32_t *bytesPerComponent)
{
  int32_t unused;
  if (!bytesPerComponent)
    bytesPerComponent = &unused;
  *bytesPerComponent = 0;
  int bytes = 0;
  int32_t defaultChannels = 0;
  switch (pixelType) {
  case YpPIXEL_NONE:
    return YRES_UNRECOGNIZED_FORMAT;
  case YpPIXEL_GRAY:
  case YpPIXEL_GRAYA:
    bytes = _GrayComponentBytes(componentType);
    // Gray reports here, with both types in the message; the other pixel types share the check
    // after the switch.
    if (!bytes) {
      YDiag(YCodeYellow, "IMPLEMENT ME  PPixelType %d  PComponentType %d", pixelType,
            componentType);
      return YRES_UNRECOGNIZED_FORMAT;
    }
    defaultChannels = pixelType == YpPIXEL_GRAY ? 1 : 2;
    break;
  case YpPIXEL_COLORINDEX:
    bytes = _ColorIndexComponentBytes(componentType);
    defaultChannels = 1;
    break;
  case YpPIXEL_RG:
  case YpPIXEL_RGB:
  case YpPIXEL_RGBA:
    bytes = _ColorComponentBytes(componentType);
    // For RGB with UINT8, an incoming count of 4 stays 4 and any other becomes 3; with UINT16 an
    // incoming 4 also becomes 3.
    defaultChannels = pixelType == YpPIXEL_RG ? 2 : pixelType == YpPIXEL_RGB ? 3 : 4;
    // The RGBX layout: four 8-bit channels whose fourth carries no colour.
    if (pixelType == YpPIXEL_RGB && channels && *channels == 4 && bytes == 1)
      defaultChannels = 4;
    break;
  // The number of bands does not follow from the type, so the caller's count is passed through
  // unchanged, and FLOAT32 is the one component type accepted.
  case YpPIXEL_SPECTRAL:
  case YpPIXEL_SPECTRALA:
    bytes = componentType == YRESTYPE_FLOAT32 ? 4 : 0;
    defaultChannels = channels ? *channels : 0;
    break;
  default:
    break;
  }
  if (!bytes) {
    YDiag(YCodeYellow, "IMPLEMENT ME %d", pixelType);
    return YRES_UNRECOGNIZED_FORMAT;
  }
  *bytesPerComponent = bytes;
  if (channels)
    *channels = defaultChannels;
  return YRES_SUCCESS;
}

// The type's own value is its rank, so the order of the pixel type constants matters. DEPTH lies
// past SPECTRALA and gets 0, like an unknown type.
int Yp_PixelTypeToRichness(int32_t pixelType)
{
  return pixelType >= YpPIXEL_GRAY && pixelType <= YpPIXEL_SPECTRALA ? pixelType : 0;
}

// A null format equals nothing, not even another null.
int YpPixelFormat_Equal(const YpPixelFormat *a, const YpPixelFormat *b)
{
  if (!a || !b)
    return 0;
  return a->PixelType == b->PixelType && a->ComponentType == b->ComponentType &&
         a->Channels == b->Channels;
}

int32_t YpPixelFormatIDToPixelType(int32_t id)
{
  return id >= 1 && id <= YpPFID_COUNT ? _FormatIds[id - 1].pixelType : YpPIXEL_NONE;
}

char *YpPixelFormatID_ToString(int32_t id, int32_t, char *text)
{
  if (!text)
    return nullptr;
  if (id >= 1 && id <= YpPFID_COUNT)
    strcpy(text, _FormatIds[id - 1].name);
  else
    snprintf(text, 16, "??? (%d)", id);
  return text;
}

// Appends at end without a bound and returns the new terminating null, so that calls can be
// chained. A four-channel RGB format of UINT8 gives "RGBXu8". SPECTRALA leaves alpha out of its
// number: nine channels give "SPECTRAL8A" in buffer form, otherwise "SPECTRALA8A".
char *_YpFormatWrite(const YpPixelFormat *format, char *end, bool bufferForm)
{
  int32_t type = format->PixelType;
  if (type < YpPIXEL_GRAY || type > YpPIXEL_DEPTH)
    end = stpcpy(end, "?");
  else if (type == YpPIXEL_RGB)
    end = stpcpy(end, format->Channels == 3 ? "RGB" : format->Channels == 4 ? "RGBX" : "");
  else if (type == YpPIXEL_SPECTRAL)
    end += sprintf(end, "SPECTRAL%d", format->Channels);
  else if (type == YpPIXEL_SPECTRALA)
    end += sprintf(end, bufferForm ? "SPECTRAL%lldA" : "SPECTRALA%lldA",
                   (long long)format->Channels - 1);
  else
    end = stpcpy(end, _TypeWords[type - 1]);
  // Types without a case, such as FLOAT16 or FLOAT64, add nothing in buffer form; the text is
  // already terminated by the word written above.
  switch (format->ComponentType) {
  case YRESTYPE_INT8: return stpcpy(end, "8");
  case YRESTYPE_UINT8: return stpcpy(end, "u8");
  case YRESTYPE_INT16: return stpcpy(end, bufferForm ? "i16" : "16");
  case YRESTYPE_UINT16: return stpcpy(end, "u16");
  case YRESTYPE_FLOAT32: return stpcpy(end, "f32");
  default: return bufferForm ? end : stpcpy(end, "?");
  }
}

char *YpPixelFormat_ToString(const YpPixelFormat *format, char *text)
{
  if (!text)
    return nullptr;
  // Emptied first, so that a null format yields an empty string.
  text[0] = 0;
  if (format)
    _YpFormatWrite(format, text, false);
  return text;
}
