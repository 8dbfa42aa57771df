/* Colours: the colour record with its optional spectrum, the small fixed colour
   forms (RGBAi, packed 8-bit, float RGB and RGBA) and the arithmetic and
   conversions between them; HSV, HLS and the RGB-to-XYZ matrix. */
#ifndef YCORE_COLOR_H
#define YCORE_COLOR_H

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "ycore/Resource.h"

Y_BEGIN_DECLS

/* Number of inline spectral samples of a colour record. */
#define YC_MAX_SAMPLES 32

/* How a colour's RGB value becomes a spectrum. */
enum { YCSPECTRUM_INTERP = 1, YCSPECTRUM_CIE = 2 };

/* Flag bits of a colour record. */
enum { YCCOLOR_GREY = 0x01 };

/* The colour record held by every COLOR resource. */
typedef struct YcColor {
  float R, G, B;
  uint8_t SpectrumMethod;      /* YCSPECTRUM_INTERP or YCSPECTRUM_CIE */
  float *Wavelengths;          /* NumOfValues ascending wavelengths (nm), owned; or null */
  float *Values;               /* NumOfValues values at them, owned; or null */
  int64_t NumOfValues;         /* 0: no stored spectrum */
  int32_t NumOfValidSamples;
  float Samples[YC_MAX_SAMPLES];
  uint8_t Flags;               /* YCCOLOR_GREY; other bits are kept */
} YcColor;

/* Four channels from 0 (none) to 65535 (full). */
typedef struct YcRGBAiColor {
  int32_t R, G, B, A;
} YcRGBAiColor;

/* Float colours passed by value, nominally 0 to 1. */
typedef struct YcRGBf32 {
  float R, G, B;
} YcRGBf32;

typedef struct YcRGBAf32 {
  float R, G, B, A;
} YcRGBAf32;

/* The class that describes a colour record for resource input and output. */
extern YClass YcColor_class;
extern YResourceList YcColor_resources;

/* Colour record. */
void YcColor_Init(YcColor *color);
void YcColor_InitRGB(YcColor *color, float r, float g, float b);
void YcColor_SetRGB(YcColor *color, float r, float g, float b);
void YcColor_Update(YcColor *color);
void YcColor_FreeContents(YcColor *color);
int YcColor_Copy(const YcColor *src, YcColor *dst);
YcColor *YResource_GetColor(const void *object, const YResource *resource);
void YResource_SetColorRGB(void *object, const YResource *resource, float r, float g, float b);

/* Arithmetic. */
void Yc_GetForegroundColorRGBAi(const YcRGBAiColor *background, YcRGBAiColor *result);
int32_t Yc_LumaRGBAi(const YcRGBAiColor *color);
int Yc_AlphaMultRGBAi(const YcRGBAiColor *src, YcRGBAiColor *dst);
uint32_t Yc_GainRGBAp8(uint32_t color, float gain);
void Yc_GainRGBAi(const YcRGBAiColor *src, YcRGBAiColor *dst, float gain);
void Yc_GainRGB8(const uint8_t *src, uint8_t *dst, float gain);
void Yc_GainRGBf(const float *src, float *dst, float gain);
void Yc_GainRGBAf(const float *src, float *dst, float gain);
void Yc_ContrastRGBf(const float *src, float *dst, float k);
void Yc_ContrastRGBAf(const float *src, float *dst, float k);
void Yc_SaturateRGBAi(const YcRGBAiColor *src, YcRGBAiColor *dst, float s);
void Yc_SaturateRGBf(const float *src, float *dst, float s);
void Yc_SaturateRGBAf(const float *src, float *dst, float s);
void Yc_FColorShadeBy(const float *color, const float *shade, float *dst);
void Yc_LerpRGB8(const uint8_t *a, const uint8_t *b, uint8_t *dst, float t);
void Yc_LerpRGBi(const int32_t *a, const int32_t *b, int32_t *dst, float t);
void Yc_LerpRGBAi(const YcRGBAiColor *a, const YcRGBAiColor *b, YcRGBAiColor *dst, float t);
void Yc_LerpRGBf(const float *a, const float *b, float *dst, float t);
void Yc_LerpRGBAf(const float *a, const float *b, float *dst, float t);
int YcRGBAiColor_Equal(const YcRGBAiColor *a, const YcRGBAiColor *b);
double Yc_GetAngle(double x, double y);
void *Yc_Trans(void *p);

/* Conversions between the forms. Packed words (RGBAp8, RGBA8) hold R in bits
   0-7, G 8-15, B 16-23 and A 24-31. */
YcRGBAiColor Yc_RGBAp8ToRGBAi(uint32_t color);
YcRGBAf32 Yc_RGBAp8ToRGBAf32(uint32_t color);
uint32_t Yc_RGBfToRGBAp8(YcRGBf32 color);
void Yc_RGBfToRGB8(uint8_t *dst, const float *src);
uint32_t Yc_RGBAfVToRGBAp8(YcRGBAf32 color);
uint32_t Yc_RGBAfToRGBAp8(const float *src);
uint32_t Yc_RGBAfVToRGBA8(YcRGBAf32 color);
uint32_t Yc_RGBAfToRGBA8(const float *src);
uint32_t Yc_RGBAfToRGBAp8AlphaMult(const float *src);
uint32_t Yc_RGBAf32ToRGBA8(const float *src);
uint8_t Yc_RGBAf32ToGray8(const float *src);
uint32_t Yc_RGBAiToRGBAp8(const YcRGBAiColor *src);
uint32_t Yc_RGBAiToRGBA8(const YcRGBAiColor *src);
void Yc_RGBAiToRGBAf32(const YcRGBAiColor *src, float *dst);
void Yc_RGBAiToRGBf32(const YcRGBAiColor *src, float *dst);
void Yc_RGBf32ToRGBAi(const float *src, YcRGBAiColor *dst);
void Yc_RGBAf32ToRGBAi(const float *src, YcRGBAiColor *dst);
void Yc_RGBAiToRGBAu16(const YcRGBAiColor *src, uint16_t *dst);
void Yc_RGBAiToRGBu16(const YcRGBAiColor *src, uint16_t *dst);
void Yc_RGBAiToRGBAi16(const YcRGBAiColor *src, int16_t *dst);
void Yc_RGBAiToRGBi16(const YcRGBAiColor *src, int16_t *dst);

/* Colour models. Hue in degrees; HSV's 0 is red, HLS's 0 is blue. */
void Yc_RGBtoHSV(const float *rgb, float *h, float *s, float *v);
void Yc_RGBAtoHSV(const float *rgba, float *h, float *s, float *v);
void Yc_HSVtoRGB(double h, double s, double v, int *r, int *g, int *b);
void Yc_HSVtoRGBf(double h, double s, double v, float *r, float *g, float *b);
void Yc_HLStoRGB(double h, double l, double s, int *r, int *g, int *b);

/* RGB-to-XYZ presets: 2 Rec. 709 primaries with equal-energy white; any other
   value Adobe RGB (1998) primaries with D65. The matrix is 4 x 4 floats. */
enum { YCXYZ_REC709_E = 2, YCXYZ_ADOBE_D65 = 0 };
void Yc_RGBtoXYZInit(int16_t preset, float *matrix);
void Yc_Matrix3x3Invert_f32(const float *matrix, float *inverse);

Y_END_DECLS

#endif
