// ulum's channel functions: the tone curves the tone mapper runs over the
// red, green and blue samples (integer samples normalised to 0..1).
#include "IntensityTool.h"

#include <math.h>

#include <algorithm>

// |v| to the power p with the sign of v; 0 (and NaN) stay.
static double _SignedPower(double v, double p)
{
  return v < 0 ? -pow(-v, p) : v > 0 ? pow(v, p) : v;
}

// gain < 0 (and NaN) is the inverting curve of every function.
static bool _Inverting(float gain)
{
  return !(gain >= 0);
}

float _ConvertComponent(int32_t, void *object, float x)
{
  const IntensityTool *t = (const IntensityTool *)object;
  if (_Inverting(t->Gain))
    return (float)_SignedPower((double)t->Bias - (1.0 - x) * (double)t->Gain, 1.0 / t->Gamma);
  const float v = (float)_SignedPower((double)t->Gain * x + t->Bias, 1.0 / t->Gamma);
  return (float)_SignedPower((double)v * t->Gain2 + t->Bias2, 1.0 / t->Gamma2);
}

float _ConvertComponentAdaptive(int32_t channel, void *object, float x)
{
  const IntensityTool *t = (const IntensityTool *)object;
  if (_Inverting(t->Gain))
    return _ConvertComponent(channel, object, x);
  float v = (float)((1.0 - exp(-(double)t->Gain * x)) + t->Bias);
  if (t->Gamma != 1.0f)
    v = (float)_SignedPower(v, 1.0 / t->Gamma);
  v = (float)((double)v * t->Gain2 + t->Bias2);
  if (t->Gamma2 != 1.0f)
    v = (float)_SignedPower(v, 1.0 / t->Gamma2);
  return v;
}

float _ConvertComponentAutoGain(int32_t, void *object, float x)
{
  const float g = ((const IntensityTool *)object)->AutoGain;
  return g >= 0 ? std::max(0.0f, g * x) : std::max(0.0f, -g * (1 - x));
}

float _ConvertComponent_From_sRGB(int32_t, void *object, float x)
{
  const float gain = ((const IntensityTool *)object)->Gain;
  const float y = gain >= 0 ? gain * x : x;
  if (y <= 0.04045f)
    return (float)(y / 12.92);
  return powf((float)((y + 0.055) / 1.055), 2.4f);
}

float _ConvertComponent_To_sRGB(int32_t, void *object, float x)
{
  const float gain = ((const IntensityTool *)object)->Gain;
  const float y = gain >= 0 ? gain * x : x;
  if (y <= 0.0031308f)
    return (float)(12.92 * y);
  return (float)(1.055 * powf(y, 0.41666666f) - 0.055);
}

float _ConvertComponentL7(int32_t channel, void *object, float x)
{
  const IntensityTool *t = (const IntensityTool *)object;
  const int c = std::clamp(channel, 0, 2);
  return (x + t->BandOffsets[c]) * t->BandGains[c];
}

// Whether the image has a buffer the luma histogram reads.
static bool _HasLumaBuffer(YpImage *image)
{
  static const YpPixelFormat measured[] = {{YpPIXEL_RGBA, 4, YRESTYPE_UINT8},
                                           {YpPIXEL_RGB, 4, YRESTYPE_UINT8},
                                           {YpPIXEL_GRAYA, 2, YRESTYPE_UINT8},
                                           {YpPIXEL_GRAY, 1, YRESTYPE_UINT8}};
  for (const YpPixelFormat &f : measured)
    if (YpImage_PixelBufferByFormat(image, f.PixelType, f.Channels, f.ComponentType, 0, nullptr))
      return true;
  return false;
}

float IntensityTool_AutoGain(IntensityTool *tool, YpImage *image)
{
  // 16-bit and float pictures are measured on an 8-bit copy of their grey.
  int intensity = -1;
  if (!image || _HasLumaBuffer(image)) {
    intensity = YpImage_Intensity(image, 1);
  } else {
    YpImage view;
    YpImage_Init(&view);
    if (YpImage_CreateGrayA8(image, &view, 1, 1) >= 0)
      intensity = YpImage_Intensity(&view, 1);
    YpImage_FreeContents(&view);
  }
  // The level L (0 to 255) is compared and divided on the scale of the
  // samples the curve is given, 0 to 1 for the whole range.
  const float level = (float)intensity * 0.00390625f, luma = level * 0.00390625f;
  tool->AutoGain = luma > tool->Threshold * 0.00390625f ? tool->Gain * 0.25f / luma : 0.0f;
  return level;
}

void IntensityTool_Prepare(IntensityTool *tool)
{
  tool->ThreadsPerImage = tool->Threads = 0;
  tool->Gain = tool->Gamma = tool->Gain2 = tool->Gamma2 = 1.0f;
  tool->Bias = tool->Bias2 = 0.0f;
  YpToneMapper_Init(&tool->ToneMapper);
  tool->Threshold = 42.0f;
  tool->AutoGain = 1.0f;
  tool->ClearAlpha = tool->Adaptive = tool->Automatic = tool->Equalize = tool->FastMode = 0;
  for (int c = 0; c < 3; c++)
    tool->BandOffsets[c] = 0, tool->BandGains[c] = 1;
  tool->Band = 2;
  tool->Quality = 90;
  tool->Verbose = tool->DiscardAlpha = tool->MultiplyByAlpha = tool->PreserveTime = tool->Satellite = 0;
  tool->OutputUInt8 = tool->OutputUInt16 = tool->OutputInt16 = tool->OutputFloat32 = 0;
  tool->SRGBIn = tool->SRGBOut = 0;
}
