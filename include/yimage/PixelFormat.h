/* Pixel types, component types, pixel formats and the flat pixel-format ids. */
#ifndef YIMAGE_PIXELFORMAT_H
#define YIMAGE_PIXELFORMAT_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Pixel types, ordered by richness. */
typedef int32_t YpPixelType;
enum {
  YpPIXEL_NONE = 0,
  YpPIXEL_GRAY = 1,
  YpPIXEL_GRAYA = 2,
  YpPIXEL_COLORINDEX = 3,
  YpPIXEL_RG = 4,
  YpPIXEL_RGB = 5,       /* 3 channels, or 4 (RGBX) with 8-bit components */
  YpPIXEL_RGBA = 6,
  YpPIXEL_SPECTRAL = 7,  /* the caller's band count */
  YpPIXEL_SPECTRALA = 8, /* bands plus a last alpha channel */
  YpPIXEL_DEPTH = 9
};

/* A pixel format: component types are the core's value-type codes
   (2 INT8, 3 UINT8, 4 INT16, 5 UINT16, 7 UINT32, 10 FLOAT16, 11 FLOAT32,
   12 FLOAT64). A channel count of 0 in a request means the type's default;
   -1 means any band count when searching for a spectral buffer. */
typedef struct YpPixelFormat {
  int32_t PixelType;
  int32_t Channels;
  int32_t ComponentType;
} YpPixelFormat;

/* Channel mask bits. */
enum {
  YpCHANNEL_RED = 0x1,
  YpCHANNEL_GREEN = 0x2,
  YpCHANNEL_BLUE = 0x4,
  YpCHANNEL_ALPHA = 0x8,
  YpCHANNEL_INTENSITY = 0x1000
};

/* Flat pixel-format ids: concrete frame layouts, each mapping to a pixel type. */
typedef int32_t YpPixelFormatID;
enum {
  YpPFID_GRAY8 = 1, YpPFID_GRAY16, YpPFID_GRAYf32, YpPFID_GRAYA8, YpPFID_GRAYA16,
  YpPFID_GRAYAf32, YpPFID_COLORINDEX8, YpPFID_COLORINDEX16, YpPFID_RG8, YpPFID_RGu16,
  YpPFID_RGi16, YpPFID_RGf32, YpPFID_RGB8, YpPFID_RGBu16, YpPFID_RGBi16, YpPFID_RGBf32,
  YpPFID_RGBAu8, YpPFID_RGBAu16, YpPFID_RGBAf32, YpPFID_RAW_G, YpPFID_RAW8, YpPFID_BGGR8,
  YpPFID_GBRG8, YpPFID_GRBG8, YpPFID_RGGB8, YpPFID_RAW10, YpPFID_RAW10_2, YpPFID_BGGR10,
  YpPFID_GBRG10, YpPFID_GRBG10, YpPFID_RGGB10, YpPFID_RAW12, YpPFID_BGGR12, YpPFID_GBRG12,
  YpPFID_GRBG12, YpPFID_RGGB12, YpPFID_RAW16, YpPFID_BGR8, YpPFID_RGBXu8, YpPFID_YUYV8,
  YpPFID_UYVY8, YpPFID_MJPEG, YpPFID_H264, YpPFID_Z_RGB_5, YpPFID_Z_RGB_565, YpPFID_Z_RGB_4,
  YpPFID_Z_RGB_4_D, YpPFID_Z_RGB_332, YpPFID_Z_Red_8, YpPFID_Z_Green_8, YpPFID_Z_Blue_8,
  YpPFID_Z_Alpha_8, YpPFID_Z_ColorIndex, YpPFID_P_RGBA, YpPFID_P_RGB, YpPFID_P_Gray,
  YpPFID_P_ColorIndex, YpPFID_Z_JPEG_RGB_8, YpPFID_YCbCr420,
  YpPFID_COUNT = YpPFID_YCbCr420
};

/* The format check: bytes per component and the normalised channel count
   (written through channels when given); 0 or -128. */
int Yp_PixelFormatParamsToComponentsInfo(int32_t pixelType, int32_t componentType,
                                         int32_t *channels, int32_t *bytesPerComponent);
int Yp_PixelTypeToRichness(int32_t pixelType);
int YpPixelFormat_Equal(const YpPixelFormat *a, const YpPixelFormat *b);
int32_t YpPixelFormatIDToPixelType(int32_t id);

/* Text forms; the caller supplies the text space (32 bytes cover every
   format and every id). */
char *YpPixelFormatID_ToString(int32_t id, int32_t ignored, char *text);
char *YpPixelFormat_ToString(const YpPixelFormat *format, char *text);

Y_END_DECLS

#endif
