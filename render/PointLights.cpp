// The point-light list that GL and GPU renderers light with: one record per
// shown light of the scene, and the sum of their spectra.
#include "yrender/Rendering.h"

#include "RendererInternal.h"

#include "ycore/List.h"
#include "ycore/Spectrum.h"
#include "y3d/Light.h"
#include "y3d/Scene.h"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace {

void _Fill(Y3dPointLight *p, const Y3dModel *model, const Y3dLight *light, int32_t samples)
{
  const float *m = model->Node.GlobalMatrix, *nm = model->Node.NormalMatrix;
  for (int k = 0; k < 3; k++) {
    p->Position[k] = m[12 + k];
    p->Direction[k] = -nm[8 + k];
  }
  p->Type = light->Type;
  p->Color[0] = light->Color.R;
  p->Color[1] = light->Color.G;
  p->Color[2] = light->Color.B;
  YcColor_ToSpectrum(&light->Color, samples, p->Spectrum, 1.0f);
  p->DiffuseFactor = light->DiffuseFactor;
  p->SpecularFactor = light->SpecularFactor;
  p->SpotAngle = light->SpotAngle;
  p->SpotPenumbraAngle = light->SpotPenumbraAngle;
  p->SpotCutOff = cosf((light->SpotAngle + light->SpotPenumbraAngle) * 0.017453292f);
  p->SpotExponent = light->SpotExponent;
  p->Extra[0] = light->Extra[0];
  p->Extra[1] = light->Extra[1];
  p->QuadraticAttenuation = light->QuadraticAttenuation;
  p->ShadowBrightness = light->ShadowBrightness;
}

// A shown light of the model fills a cleared record at the end (grown in
// steps of 64).
void _Collect(Y3dRenderer *r, const Y3dModel *model, int32_t samples)
{
  for (int64_t i = 0; i < model->Objects_Count; i++) {
    const Y3dObject *object = model->Objects[i];
    if (object && object->Visible && _Y_IsSubClass(object->Header.Class, &Y3dLight_class.Core))
      if (auto *p = (Y3dPointLight *)YLst_StructAddAClr(
              (void **)&r->PointLights, &r->PointLights_Count, &r->PointLights_CountAllocated, 64,
              sizeof(Y3dPointLight)))
        _Fill(p, model, (const Y3dLight *)object, samples);
  }
}

} // namespace

void Y3dScene_RefreshLights(Y3dScene *scene, Y3dRenderer *renderer)
{
  if (!renderer)
    return;
  Y3dRenderer *r = renderer;
  if (!r->UsePointLights) {
    _Y3dRenderer_PointLightsFree(r);
    return;
  }
  r->PointLights_Count = 0;
  // A record and the sum have room for so many samples: a renderer with
  // more gets the spectra of that many.
  const int32_t n = std::min<int32_t>(r->NumOfSpectralSamples, Y3D_MAX_SPECTRAL_SAMPLES);
  _Y3dScene_VisitShownModels(scene, [&](const Y3dModel *model) { _Collect(r, model, n); });
  memset(r->LightSpectrumSum, 0, sizeof(float) * (size_t)n);
  for (int64_t i = 0; i < r->PointLights_Count; i++)
    for (int32_t k = 0; k < n; k++)
      r->LightSpectrumSum[k] += r->PointLights[i].Spectrum[k];
}
