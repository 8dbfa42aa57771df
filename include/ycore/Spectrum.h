/* Spectra: a colour's RGB value or stored spectrum as the spectral samples of
   a renderer, a stored spectrum back to RGB, and the CIE colour-matching
   functions sampled at given wavelengths. Curves are spline objects of the
   scene library (ycore/SplineServices.h). */
#ifndef YCORE_SPECTRUM_H
#define YCORE_SPECTRUM_H

#include "ycore/Color.h"
#include "ycore/Defs.h"
#include "ycore/SplineServices.h"

Y_BEGIN_DECLS

/* Colour models of YcColor_SampleSpectrum (the renderer's codes). */
enum { YCMODEL_RGB = 5, YCMODEL_SPECTRAL = 7 };

/* The gain of YcRGBf32Color_ToSpectrumInterp that scales the samples to add up to 1. */
#define YC_GAIN_NORMALISE (-999999.0f)

/* CIE 1964 10-degree observer: 481 rows (nm, x-bar, y-bar, z-bar) from 350 to
   830 nm in 1 nm steps; rows 350 to 359 are zero. */
extern const float Yc_CIE[481][4];
extern const int32_t Yc_CIE_count;
/* Stiles and Burch (1959) 10-degree RGB colour-matching functions: 89 rows
   (nm, r-bar, g-bar, b-bar) from 390 to 830 nm in 5 nm steps. */
extern const float Yc_CMF[89][4];
/* The CIE RGB primaries' wavelengths (nm): 700.0, 546.1 and 435.8. */
extern const float YcCIE_LR, YcCIE_LG, YcCIE_LB;
/* CIE basis tables: per sample of 380 to 720 nm, the curves of R, G and B. */
extern const float Yc_CIE_Inv_380to720_16[16][3];
extern const float Yc_CIE_Inv_380to720_32[32][3];
extern const float Yc_CIE_Inv_380to720_64[64][3];

void YcColor_SampleSpectrum(YcColor *color, int model, int32_t n, float lowest, float highest);
int32_t YcRGBf32Color_ToSpectrumCIE(const float *rgb, int32_t n, float *samples, float gain);
int32_t YcRGBf32Color_ToSpectrumInterp(const float *rgb, int32_t n, float *samples, float gain);
int32_t YcColor_RGBToSpectrumCIE(YcColor *color, int32_t n, float gain);
int32_t YcColor_RGBToSpectrumInterp(YcColor *color, int32_t n, float gain);
int32_t YcColor_RGBToSpectrum(YcColor *color, int32_t n, float gain);
int32_t YcColor_RGBToSpectrumD(const YcColor *color, int32_t n, float *samples, float gain);
int32_t YcColor_ToSpectrum(const YcColor *color, int32_t n, float *samples, float gain);
int YcColor_SpectrumToRGB(const YcColor *color, float *rgb);
int Yc_SampleCIE(const float *table, int32_t rows, int32_t n, float *xSamples, float *ySamples,
                 float *zSamples, float lowest, float highest, Y3dSpline *xCurve,
                 Y3dSpline *yCurve, Y3dSpline *zCurve);

Y_END_DECLS

#endif
