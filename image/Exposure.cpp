// Exposure settings and the four tone functions they choose between.
#include "yimage/Image.h"
#include "yimage/ToneMap.h"

#include "ToneMapInternal.h"

#include <math.h>

#include <cmath>

namespace {

// Settings used when a tone function is called without its exposure record.
const YpExposure &_DefaultExposure()
{
  static const YpExposure defaults = [] {
    YpExposure e;
    YpExposure_Init(&e);
    return e;
  }();
  return defaults;
}

const YpExposure &_Settings(void *context)
{
  return context ? *(const YpExposure *)context : _DefaultExposure();
}

// The power of the tone curve: the base is single precision, the power
// double, the result a float that is never negative (a negative base has no
// real power and counts as 0).
float _Curve(float base, float inverseGamma)
{
  float v = (float)pow((double)base, (double)inverseGamma);
  return v > 0.0f ? v : 0.0f;
}

// 1 - exp(-x), rounded to single precision.
float _Saturate(float x)
{
  return (float)(1.0 - exp(-(double)x));
}

float _ToneMapComponent(int32_t channel, void *context, float value)
{
  const YpExposure &e = _Settings(context);
  float gain = channel >= 0 && channel < 4 ? e.Gain[channel] : 1.0f;
  return _Curve((value + e.Bias) * gain * e.Exposure, e.InvGamma);
}

float _ToneMapAdaptiveExposure(int32_t channel, void *context, float value)
{
  const YpExposure &e = _Settings(context);
  float gain = channel >= 0 && channel < 4 ? e.Gain[channel] : 1.0f;
  return _Curve(_Saturate((value + e.Bias) * gain * e.Exposure), e.InvGamma);
}

} // namespace

float Yp_ToneMapComponent(int32_t, void *context, float value)
{
  const YpExposure &e = _Settings(context);
  return _Curve((value + e.Bias) * e.Exposure, e.InvGamma);
}

float Yp_ToneMapComponentAdaptiveExposure(int32_t, void *context, float value)
{
  const YpExposure &e = _Settings(context);
  return _Curve(_Saturate((value + e.Bias) * e.Exposure), e.InvGamma);
}

float _YpToneFunctionGain(YpToneFunc function, int32_t channel, void *context)
{
  const YpExposure &e = _Settings(context);
  if (function == _ToneMapComponent || function == _ToneMapAdaptiveExposure)
    return channel >= 0 && channel < 4 ? e.Gain[channel] : 1.0f;
  if (function == Yp_ToneMapComponent || function == Yp_ToneMapComponentAdaptiveExposure)
    return 1.0f;
  return NAN;
}

bool _YpToneFunctionParams(YpToneFunc function, int32_t channel, void *context,
                           _YpToneParams *params)
{
  float gain = _YpToneFunctionGain(function, channel, context);
  if (std::isnan(gain))
    return false;
  const YpExposure &e = _Settings(context);
  params->Adaptive =
      function == _ToneMapAdaptiveExposure || function == Yp_ToneMapComponentAdaptiveExposure;
  params->Bias = e.Bias;
  // Without gains the base is (value + bias) x exposure: a gain of 1 leaves
  // the same product.
  params->Gain = gain;
  params->Exposure = e.Exposure;
  params->Power = (double)e.InvGamma;
  return true;
}

bool _YpToneFunctionRises(YpToneFunc function, int32_t channel, void *context)
{
  const YpExposure &e = _Settings(context);
  float gain = _YpToneFunctionGain(function, channel, context);
  if (!(gain > 0.0f && e.Exposure > 0.0f && e.InvGamma > 0.0f) || !std::isfinite(gain) ||
      !std::isfinite(e.Exposure) || !std::isfinite(e.InvGamma) || !std::isfinite(e.Bias))
    return false;
  // Each step then keeps the order of its input: adding the bias, scaling
  // by positive factors, 1 - exp(-x) and a positive power, as long as a
  // negative base (below a negative bias) gives 0: always without a negative
  // bias, else for powers that are not even integers and finite bases. A
  // base of -infinity (the scaling or exp overflowing) has a power of
  // +infinity unless the power is an odd integer.
  if (e.Bias >= 0.0f)
    return true;
  bool evenPower = std::trunc(e.InvGamma) == e.InvGamma && std::fmod(e.InvGamma, 2.0f) == 0.0f;
  // The least base is the one of +0, as the base never falls.
  float least = (0.0f + e.Bias) * gain * e.Exposure;
  if (function == _ToneMapAdaptiveExposure || function == Yp_ToneMapComponentAdaptiveExposure)
    least = _Saturate(least);
  return !evenPower && std::isfinite(least);
}

void YpExposure_Init(YpExposure *exposure)
{
  if (!exposure)
    return;
  for (float &g : exposure->Gain)
    g = 1.0f;
  exposure->Bias = 0.0f;
  exposure->Exposure = 1.0f;
  exposure->Gamma = 2.2f;
  exposure->AdaptiveExposure = 1;
  for (YpToneFunc &f : exposure->ToneFunctions)
    f = _ToneMapAdaptiveExposure;
  exposure->UseTables = 0;
  exposure->InvGamma = 1.0f / exposure->Gamma;
}

void YpExposure_FreeContents(YpExposure *)
{
}

int YpExposure_Update(YpExposure *exposure, YpToneMapper *toneMapper, YpImage *image)
{
  if (!exposure)
    return 0;
  exposure->InvGamma = 1.0f / exposure->Gamma;
  // RGB pictures (and no picture) take the per-channel gains; other pictures
  // map every channel alike.
  bool rgb = true;
  if (image) {
    YpPixelBuffer *richest = YpImage_PixelBufferRichest(image);
    rgb = richest && (richest->Format.PixelType == YpPIXEL_RGB ||
                      richest->Format.PixelType == YpPIXEL_RGBA);
  }
  YpToneFunc f;
  if (rgb)
    f = exposure->AdaptiveExposure ? _ToneMapAdaptiveExposure : _ToneMapComponent;
  else
    f = exposure->AdaptiveExposure ? Yp_ToneMapComponentAdaptiveExposure : Yp_ToneMapComponent;
  for (YpToneFunc &slot : exposure->ToneFunctions)
    slot = f;
  if (!toneMapper)
    return 0;
  return YpToneMapper_UpdateRGBA(toneMapper, image, f, f, f, nullptr, exposure,
                                 exposure->UseTables ? 65536 : 0);
}
