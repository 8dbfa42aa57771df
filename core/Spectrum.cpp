// Spectra: RGB values and stored spectra of colour records as spectral samples,
// stored spectra back to RGB, and sampling of the CIE colour-matching functions.
// Curves are the scene library's spline objects, used as functions y(x) of the
// wavelength; every curve made here is released before the function returns.
#include "ycore/Spectrum.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

// Wavelengths in nanometres of the CIE RGB primaries red, green and blue. Stored spectra are read
// at these three points to get RGB.
const float YcCIE_LR = 700.0f;
const float YcCIE_LG = 546.1f;
const float YcCIE_LB = 435.8f;

/* ---- Curves ---- */

static void _Curve_Free(Y3dSpline *spline)
{
  _Y_Delete((YObject *)spline);
}

/* Stores an array of n control vertices in the spline, which owns it from then on. */
static void _Curve_AdoptCVs(Y3dSpline *spline, Y3dSplineCV *cvs, int64_t n)
{
  const Y3dSplineFieldMap &map = Y3dSpline_fieldMap;
  // The old vertices are released before their pointer is overwritten. Both counts then become n,
  // so the fields describe exactly the new array.
  free(YcCurve_Get<Y3dSplineCV *>(spline, map.CVs));
  YcCurve_Set(spline, map.CVs, cvs);
  YcCurve_Set(spline, map.NumOfCVs, n);
  YcCurve_Set(spline, map.NumOfCVsAllocated, n);
}

/* A new curve through a colour's stored spectrum, or null. */
static Y3dSpline *_Curve_FromStoredSpectrum(const YcColor *color)
{
  Y3dSpline *spline = YcCurve_New();
  if (!spline)
    return nullptr;
  // A nonzero result means failure; the half-made curve is released here, so the caller only has
  // to test for null.
  if (YcCurve_SetPoints(spline, color->NumOfValues, color->Wavelengths, color->Values, 1)) {
    _Curve_Free(spline);
    return nullptr;
  }
  return spline;
}

/* y at x; a negative result of the spline service is passed on. */
static int _Curve_Eval(Y3dSpline *spline, float x, float *y)
{
  *y = 0;
  return Y3dSpline_GetYValueFromX(spline, y, x);
}

/* Evaluates the curve at n wavelengths into out; 0, or the first failure
   (out unchanged then). */
static int _Curve_EvalAt(Y3dSpline *spline, const float *wavelengths, int n, float *out)
{
  // Results are collected here first, which is what keeps out unchanged on failure. n must not
  // exceed YC_MAX_SAMPLES: callers pass 3 or a count that _FitsSamples has accepted.
  float values[YC_MAX_SAMPLES];
  for (int i = 0; i < n; i++)
    if (int result = _Curve_Eval(spline, wavelengths[i], &values[i]); result < 0)
      return result;
  memcpy(out, values, sizeof(float) * (size_t)n);
  return YRES_SUCCESS;
}

/* The inline samples hold 32 values: larger counts are refused with a warning. */
static bool _FitsSamples(const char *func, int32_t n)
{
  // Only the upper limit is tested; zero and negative counts pass and are left to the callers.
  if (n <= YC_MAX_SAMPLES)
    return true;
  printf("%s() %s:%d  %s%d spectral samples do not fit the colour's %d samples%s\n", func,
         Y_FILE_NAME, __LINE__, YCodeYellow, n, YC_MAX_SAMPLES, YCodeNormal);
  fflush(stdout);
  return false;
}

/* ---- Stored spectra ---- */

void YcColor_SampleSpectrum(YcColor *color, int model, int32_t n, float lowest, float highest)
{
  // Without a stored spectrum there is nothing to sample, and the colour's samples stay as they
  // are.
  if (!color || color->NumOfValues <= 0 || !color->Wavelengths || !color->Values)
    return;
  float wavelengths[YC_MAX_SAMPLES];
  if (model == YCMODEL_RGB) {
    if (n != 3) {
      printf("%s() %s:%d  %sColorModel is RGB, but PNSpectralSamples is not 3%s %d\n", __func__,
             Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal, n);
      fflush(stdout);
      return;
    }
    // Sample order is red, green, blue, so the wavelengths run downwards here.
    wavelengths[0] = YcCIE_LR;
    wavelengths[1] = YcCIE_LG;
    wavelengths[2] = YcCIE_LB;
  } else if (model == YCMODEL_SPECTRAL) {
    if (n <= 0 || !_FitsSamples(__func__, n))
      return;
    // Both ends are included: 400 to 700 with n = 4 gives a step of 100 and samples at 400, 500,
    // 600 and 700. A single sample sits at lowest, and the test avoids a division by zero.
    const float step = n > 1 ? (highest - lowest) / (float)(n - 1) : 0.0f;
    float w = lowest;
    for (int i = 0; i < n; i++, w += step)
      wavelengths[i] = w;
  } else {
    return;
  }
  if (Y3dSpline *curve = _Curve_FromStoredSpectrum(color)) {
    _Curve_EvalAt(curve, wavelengths, n, color->Samples);
    _Curve_Free(curve);
  }
}

int YcColor_SpectrumToRGB(const YcColor *color, float *rgb)
{
  if (!color || !rgb)
    return YRES_INVALID_PARAMETERS;
  if (color->NumOfValues <= 0 || !color->Wavelengths || !color->Values)
    return YRES_NOTHING_TO_DO;
  if (color->SpectrumMethod != YCSPECTRUM_INTERP) {
    printf("%s() %s:%d CIE %sIMPLEMENT ME%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal);
    fflush(stdout);
    return YRES_NOT_IMPLEMENTED;
  }
  Y3dSpline *curve = _Curve_FromStoredSpectrum(color);
  if (!curve)
    return YRES_NO_MEMORY;
  const float wavelengths[3] = {YcCIE_LR, YcCIE_LG, YcCIE_LB};
  // Red is the curve's value at 700, green at 546.1 and blue at 435.8. If one evaluation fails,
  // rgb keeps its old contents.
  int result = _Curve_EvalAt(curve, wavelengths, 3, rgb);
  _Curve_Free(curve);
  return result;
}

/* ---- RGB to spectrum ---- */

int32_t YcRGBf32Color_ToSpectrumCIE(const float *rgb, int32_t n, float *samples, float gain)
{
  if (!rgb || !samples)
    return 0;
  const float r = rgb[0], g = rgb[1], b = rgb[2];
  // Three samples are taken as RGB itself: only the gain is applied, with no table and no
  // clamping.
  if (n == 3) {
    samples[0] = r * gain;
    samples[1] = g * gain;
    samples[2] = b * gain;
    return 3;
  }
  const float(*table)[3];
  switch (n) {
  case 16: table = Yc_CIE_Inv_380to720_16; break;
  case 32: table = Yc_CIE_Inv_380to720_32; break;
  // Reached only with a caller's own array, since _ColorToSamples refuses counts above
  // YC_MAX_SAMPLES.
  case 64: table = Yc_CIE_Inv_380to720_64; break;
  default:
    printf("%s() %s:%d %sNO DATABASE FOR %d SPECTRAL SAMPLES%s\n", __func__, Y_FILE_NAME,
           __LINE__, YCodeYellow, n, YCodeNormal);
    fflush(stdout);
    return 0;
  }
  // The grey part common to all three channels. It is added as a flat spectrum, and only the rest
  // goes through the table: (0.8, 0.5, 0.2) gives m = 0.2 and weights 0.6, 0.3 and 0, while a pure
  // grey of 0.5 gives 0.5 * gain in every sample.
  const float m = std::min({r, g, b});
  for (int i = 0; i < n; i++) {
    float v = table[i][0] * (r - m) + table[i][1] * (g - m) + table[i][2] * (b - m) + m;
    // The weighted sum can fall below zero if the table has negative entries; such samples are cut
    // to 0.
    samples[i] = std::max(0.0f, v * gain);
  }
  return n;
}

int32_t YcRGBf32Color_ToSpectrumInterp(const float *rgb, int32_t n, float *samples, float gain)
{
  // The count itself is returned, so a negative n comes back negative; callers test for a result
  // above 0.
  if (n <= 0)
    return n;
  if (!rgb || !samples)
    return 0;
  // A cardinal curve over the normalised wavelength, 0 blue to 1 red.
  Y3dSpline *curve = YcCurve_New();
  if (!curve)
    return 0;
  Y3dSplineCV *cvs = Y3dSplineCVs_New(Y3DSPLINE_CARDINAL, 5);
  if (!cvs) {
    _Curve_Free(curve);
    return 0;
  }
  // Blue sits at 0, green at 0.5 and red at 1. The end points are doubled because a cardinal curve
  // needs a neighbour beyond each end of the span it passes through.
  const float points[5][2] = {{0, rgb[2]}, {0, rgb[2]}, {0.5f, rgb[1]}, {1, rgb[0]}, {1, rgb[0]}};
  for (int i = 0; i < 5; i++) {
    cvs[i].Position[0] = points[i][0];
    cvs[i].Position[1] = points[i][1];
    cvs[i].Position[2] = 0;
  }
  YcCurve_Set<int32_t>(curve, Y3dSpline_fieldMap.Type, Y3DSPLINE_CARDINAL);
  YcCurve_Set<float>(curve, Y3dSpline_fieldMap.Tension, 0.0f);
  // From here the curve owns cvs, so freeing the curve is the only cleanup left.
  _Curve_AdoptCVs(curve, cvs, 5);
  // Type, tension and vertices must be in place before the segments are built from them.
  Y3dSpline_CreateLinearSegments(curve);

  // With n = 5 the step is 0.25, so sample 0 is at blue, sample 2 at green and sample 4 at red.
  const float step = n > 1 ? 1.0f / (float)(n - 1) : 0.0f;
  const bool normalise = gain == YC_GAIN_NORMALISE;
  float x = 0, sum = 0;
  int32_t result = n;
  for (int i = 0; i < n; i++, x += step) {
    float y;
    // On failure the samples before i have already been overwritten; the result 0 tells the caller
    // not to use them.
    if (_Curve_Eval(curve, x, &y) < 0) {
      result = 0;
      break;
    }
    samples[i] = normalise ? y : y * gain;
    sum += samples[i];
  }
  // Scales the samples to a sum of 1: 1, 2, 1 has the sum 4 and becomes 0.25, 0.5, 0.25. A zero
  // sum can't be scaled, so those samples stay as they are.
  if (result > 0 && normalise && sum != 0) {
    const float k = 1.0f / sum;
    for (int i = 0; i < n; i++)
      samples[i] *= k;
  }
  _Curve_Free(curve);
  return result;
}

/* The colour's RGB as three floats. */
static void _ColorRGB(const YcColor *color, float rgb[3])
{
  rgb[0] = color->R;
  rgb[1] = color->G;
  rgb[2] = color->B;
}

// Shared signature of the two RGB converters, which lets _ColorToSamples run either. A positive
// result is the number of samples written.
typedef int32_t (*_ToSpectrumFunc)(const float *rgb, int32_t n, float *samples, float gain);

/* A colour's RGB into its own samples by convert; a positive result makes the
   n samples valid. */
static int32_t _ColorToSamples(const char *func, YcColor *color, int32_t n, float gain,
                               _ToSpectrumFunc convert)
{
  if (!color || !_FitsSamples(func, n))
    return 0;
  float rgb[3];
  _ColorRGB(color, rgb);
  // The converter writes straight into the colour. NumOfValidSamples changes only on a positive
  // result, so after a failure it keeps its earlier value.
  int32_t result = convert(rgb, n, color->Samples, gain);
  if (result > 0)
    color->NumOfValidSamples = n;
  return result;
}

int32_t YcColor_RGBToSpectrumCIE(YcColor *color, int32_t n, float gain)
{
  // __func__ is passed on so that a warning about the count names this function and not the
  // helper.
  return _ColorToSamples(__func__, color, n, gain, YcRGBf32Color_ToSpectrumCIE);
}

int32_t YcColor_RGBToSpectrumInterp(YcColor *color, int32_t n, float gain)
{
  return _ColorToSamples(__func__, color, n, gain, YcRGBf32Color_ToSpectrumInterp);
}

int32_t YcColor_RGBToSpectrum(YcColor *color, int32_t n, float gain)
{
  if (!color)
    return 0;
  // The colour's own method picks the converter; a method other than these two converts nothing
  // and gives 0.
  switch (color->SpectrumMethod) {
  case YCSPECTRUM_CIE: return YcColor_RGBToSpectrumCIE(color, n, gain);
  case YCSPECTRUM_INTERP: return YcColor_RGBToSpectrumInterp(color, n, gain);
  default: return 0;
  }
}

// Writes to the caller's array and leaves the colour unchanged, so the limit of the inline samples
// doesn't apply: with the CIE method n may be 64. The array must hold n floats.
int32_t YcColor_RGBToSpectrumD(const YcColor *color, int32_t n, float *samples, float gain)
{
  if (!color || !samples)
    return 0;
  float rgb[3];
  _ColorRGB(color, rgb);
  switch (color->SpectrumMethod) {
  case YCSPECTRUM_CIE: return YcRGBf32Color_ToSpectrumCIE(rgb, n, samples, gain);
  case YCSPECTRUM_INTERP: return YcRGBf32Color_ToSpectrumInterp(rgb, n, samples, gain);
  default: return 0;
  }
}

int32_t YcColor_ToSpectrum(const YcColor *color, int32_t n, float *samples, float gain)
{
  if (!color || !samples)
    return 0;
  if (color->NumOfValidSamples > 0) {
    printf("%s() %s:%d  %sIMPLEMENT ME - conversion from spectrum to spectrum%s "
           "NumOfValidSamples %d  PNSpectralSamples %d\n",
           __func__, Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal, color->NumOfValidSamples, n);
    fflush(stdout);
    return 0;
  }
  if (color->SpectrumMethod == YCSPECTRUM_CIE) {
    float rgb[3];
    _ColorRGB(color, rgb);
    return YcRGBf32Color_ToSpectrumCIE(rgb, n, samples, gain);
  }
  if (color->SpectrumMethod == YCSPECTRUM_INTERP) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal);
    fflush(stdout);
  }
  return 0;
}

/* ---- CIE sampling ---- */

int Yc_SampleCIE(const float *table, int32_t rows, int32_t n, float *xSamples, float *ySamples,
                 float *zSamples, float lowest, float highest, Y3dSpline *xCurve,
                 Y3dSpline *yCurve, Y3dSpline *zCurve)
{
  // A table row is four floats: the wavelength, then the x, y and z values. Rows must ascend by
  // wavelength for the scans below. The three curves are optional.
  if (!table || rows <= 0 || n <= 0 || !xSamples || !ySamples || !zSamples)
    return YRES_INVALID_PARAMETERS;

  // The rows from the first at or above the lower end to the first at or above
  // the upper end; a range beyond the table uses its last row.
  const float lo = std::min(lowest, highest), hi = std::max(lowest, highest);
  int32_t first = 0;
  while (first < rows - 1 && table[4 * first] < lo)
    first++;
  int32_t last = first;
  while (last < rows - 1 && table[4 * last] < hi)
    last++;
  // Both end rows count. With rows at 380, 385, 390 and so on, a range of 390 to 400 gives first =
  // 2, last = 4 and 3 rows used.
  const int64_t used = last - first + 1;

  Y3dSpline *given[3] = {xCurve, yCurve, zCurve};
  // Starts as nulls, so the cleanup can skip curves that were not reached after a failure.
  Y3dSpline *curves[3] = {};
  // Vertices in xCurve mean that the given curves were filled earlier, and they are reused without
  // looking at the table. Only xCurve is tested, so the three must be filled together. The test
  // comes before the loop because the loop fills xCurve, which would make the other two look
  // filled.
  const bool keepGiven = xCurve && YcCurve_Get<int64_t>(xCurve, Y3dSpline_fieldMap.NumOfCVs) > 0;
  int result = YRES_SUCCESS;
  for (int k = 0; k < 3 && result == YRES_SUCCESS; k++) {
    curves[k] = given[k] ? given[k] : YcCurve_New();
    if (!curves[k])
      result = YRES_NO_MEMORY;
    else if (!(given[k] && keepGiven))
      result = YcCurve_SetPoints(curves[k], used, table + 4 * first, table + 4 * first + 1 + k, 4);
  }

  if (result == YRES_SUCCESS) {
    // Keeps sums over the samples comparable between counts: the factor is 1 for n = 3 and 0.1 for
    // n = 30.
    const float scale = 3.0f / (float)n;
    // Uses the range as given, not lo and hi, so 700 to 400 with n = 4 steps by -100 and delivers
    // its samples in descending order.
    const float step = n > 1 ? (highest - lowest) / (float)(n - 1) : 0.0f;
    float w = lowest;
    float *out[3] = {xSamples, ySamples, zSamples};
    for (int32_t i = 0; i < n && result == YRES_SUCCESS; i++, w += step) {
      float y[3];
      // std::min turns a positive result into 0, so only negative ones stop the sampling.
      for (int k = 0; k < 3 && result == YRES_SUCCESS; k++)
        result = std::min(_Curve_Eval(curves[k], w, &y[k]), 0);
      // The outputs are written once all three values exist, so no index is filled in only some of
      // the arrays.
      if (result == YRES_SUCCESS)
        for (int k = 0; k < 3; k++)
          out[k][i] = y[k] * scale;
    }
  }

  // Runs after success and failure alike. Given curves stay with the caller, filled, and can serve
  // the next call.
  for (int k = 0; k < 3; k++)
    if (curves[k] && curves[k] != given[k])
      _Curve_Free(curves[k]);
  return result;
}
