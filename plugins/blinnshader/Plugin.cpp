// The entry points of the "Blinn" plug-in: loading registers the class with
// its GPU renderers' bindings and adds "Integrate Blinn" to the Material
// menu, which recomputes the normalizer table by numeric integration and
// writes it as a source fragment; unloading deactivates the class.
#include "Blinn.h"

#include "ycore/Plugin.h"
#include "ycore/Result.h"
#include "xy/App.h"
#include "xy/Deferred.h"
#include "xy/PushButton.h"
#include "yrender/Renderer.h"
#include "y3d/SLNormalMaps.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <iterator>

namespace blinn {
namespace {

// One slot matches the single button Y_PluginInit adds. The count doubles as the index of the next
// write, and Y_PluginExit sets it back to 0 when it frees the button.
XyDPushButton *_MenuButtons[1];
int32_t _MenuButtons_Count;

// offsetof follows a member that moves within BlinnShader, but the YRESTYPE code is written by
// hand and has to change along with the member's type.
#define _AT(name, type, field)                                                                   \
  {name, YRESTYPE_##type, (int64_t)offsetof(BlinnShader, field), 0, 0, 0, 0, nullptr, nullptr}
// The offset counts from Y3dShader. It also fits a BlinnShader instance because the base part lies
// at its start, which the cast of material->Shader in _MCB_Normalize relies on too.
#define _BASE(name, type, field)                                                                 \
  {name, YRESTYPE_##type, (int64_t)offsetof(Y3dShader, field), 0, 0, 0, 0, nullptr, nullptr}
// A value the renderer supplies rather than a field of the shader: the offset stays 0 and the
// semantic code identifies it. Position, for instance, gives the name
// "Y3dShaderSemantic::Position" and the code Y3dSLSemantic_Position.
#define _SEMANTIC(semantic, type)                                                                \
  {"Y3dShaderSemantic::" #semantic, YRESTYPE_##type, 0, 0, 0, 0, 0, Y3dSLSemantic_##semantic,   \
   nullptr}

// The parameters of the shading-language text, in the order its pass
// functions take them.
YResource _SLResources[] = {
  _SEMANTIC(Position, FLOAT32_3),
  _SEMANTIC(Normal, FLOAT32_3),
  _SEMANTIC(PointToEye, FLOAT32_3),
  _SEMANTIC(LightColor, FLOAT32_4),
  _SEMANTIC(LightDiffuseSpecularFactors, FLOAT32_2),
  _AT("Ambient", COLOR, Ambient),
  _AT("Irradiance", COLOR, Irradiance),
  _AT("AmbientOcclusion", COLOR, AmbientOcclusion),
  _AT("Diffuse", COLOR, Diffuse),
  _AT("Specular", COLOR, Specular),
  _BASE("Emission", COLOR, Emission),
  _AT("Shininess", FLOAT32, Shininess),
  _AT("BlinnFresnel0", FLOAT32, BlinnFresnel0),
};

// The parameters of the device-code text.
YResource _DeviceResources[] = {
  _AT("Ambient", COLOR, Ambient),
  _AT("Diffuse", COLOR, Diffuse),
  _AT("Specular", COLOR, Specular),
  _AT("BlinnFresnel0", FLOAT32, BlinnFresnel0),
  _AT("MicrofacetEccentricitySq", FLOAT32, MicrofacetEccentricitySq),
};

// The binding data of an instance for the GPU ray tracer: the five values,
// colours as three floats each.
constexpr int32_t kDeviceDataSize = 11 * (int32_t)sizeof(float);

// The term code of the shading-language bindings.
constexpr int32_t kTermCode = 34;

// The shininess steps of 0.002 that "Integrate Blinn" integrates, 0 to 1.
constexpr int32_t kNormalizerSteps = 501;

// Works on a temporary material with black diffuse and white specular, so that the specular lobe
// alone is integrated. The 501 steps of 250,000 viewer directions make 125,250,000 calls of
// ShadeSurface, all inside this callback.
void _MCB_Normalize(XyWidget *, void *, void *)
{
  // Null before registration and again after Y_PluginExit, so a late click does nothing.
  if (!_ShaderClass)
    return;
  Y3dMaterial *material = Y3dMaterial_New(_ShaderClass);
  // A material that came without its shader still has to be deleted.
  if (!material || !material->Shader) {
    if (material)
      _Y_Delete(&material->Header);
    return;
  }
  auto *s = (BlinnShader *)material->Shader;
  YcColor_SetRGB(&s->Diffuse, 0, 0, 0);
  YcColor_SetRGB(&s->Specular, 1, 1, 1);
  YcColor_SetRGB(&s->BlinnRefractiveIndex, 1, 1, 1);
  // Switched off while integrating and put back on both ways out below, before the material is
  // deleted.
  const uint8_t normalize = s->Base.Normalize;
  s->Base.Normalize = 0;
  printf("%s() %s:%d  Blinn refractive index %f\n", "_MCB_Normalize", "Plugin", __LINE__, 10.0);
  // The 10.0 in the printf above is a separate literal; change the two together.
  YcColor_SetRGB(&s->BlinnRefractiveIndex, 10, 10, 10);
  char path[1024];
  // A relative path, so it depends on the working directory. A class named "Blinn" gives
  // "Material/Blinn-normalizer.ci".
  snprintf(path, sizeof path, "Material/%s-normalizer.ci", _ShaderClass->Core.Name);
  // Opened before the long integration, so a missing folder is found at once. Mode "w" empties an
  // earlier table.
  FILE *file = fopen(path, "w");
  if (!file) {
    s->Base.Normalize = normalize;
    _Y_Delete(&material->Header);
    return;
  }
  const float light[3] = {0, 1, 0};
  float integrals[kNormalizerSteps];
  // Summed in float: step 250 is about 0.5 and step 500 about 1, neither exactly.
  float shininess = 0;
  for (int step = 0; step < kNormalizerSteps; step++, shininess += 0.002f) {
    // Set before the call, because Y3dShader_Integrate updates the material before it shades.
    s->Shininess = shininess;
    float result = 0;
    integrals[step] = Y3dShader_Integrate(material, light, &result, 1);
    printf("%s() %s:%d  Shininess %f: %f\n", "_MCB_Normalize", "Plugin", __LINE__,
           (double)shininess, (double)integrals[step]);
  }
  Y3dShader_WriteNormalizer(file, integrals, kNormalizerSteps);
  fclose(file);
  fflush(stdout);
  s->Base.Normalize = normalize;
  _Y_Delete(&material->Header);
}

// The shading-language binding is added first and does not depend on the GPU ray tracer; without
// that renderer class the function stops after it.
void _AddBindings(Y3dShaderClass *cls)
{
  Y3dShaderClass_RendererBindingsAdd(cls, _SLResources, (int64_t)std::size(_SLResources),
                                     kTermCode, Material_Blinn_sl);
  Y3dRendererClass *gpu = Y3dRenderer_ClassByName("GPU Ray-tracer");
  if (!gpu)
    return;
  Y3dShaderClassRendererBinding templ = {};
  templ.SLResources = _DeviceResources;
  templ.SLResources_Count = (int64_t)std::size(_DeviceResources);
  templ.InstanceDataSize = kDeviceDataSize;
  // The code text goes on the binding that comes back, not on the template.
  if (Y3dShaderClassRendererBinding *binding = Y3dShader_ClassAddRenderer(cls, &gpu->Core, &templ))
    binding->Code = Material_Blinn_cu;
}

} // namespace
} // namespace blinn

using namespace blinn;

extern "C" {

// Averages the shader's response to one light over 500 x 500 viewer directions spread evenly on
// the whole sphere, those below the surface included. The value is a mean: no factor of 4 pi is
// applied. Unusable arguments give 0 and leave result untouched.
__attribute__((visibility("default"))) float Y3dShader_Integrate(Y3dMaterial *material,
                                                                 const float *lightDirection,
                                                                 float *result, int32_t count)
{
  if (!material || !material->Shader || !lightDirection || count < 1)
    return 0;
  // The sums array below has this many places; entries of result beyond the limit are not written.
  count = std::min(count, (int32_t)Y3D_MAX_SPECTRAL_SAMPLES);
  // Comes before material->Shader is read, so the loop uses the shader as the update left it.
  Y3dMaterial_UpdateForDisplay(material, nullptr, 0x7fffffff, 0);
  Y3dShader *shader = material->Shader;
  auto *cls = (Y3dShaderClass *)shader->Header.Class;
  if (!cls || !cls->ShadeSurface)
    return 0;
  // A surface facing +y with its tangent along +x; the light's cosine below depends on this
  // choice.
  Y3dShadingHit hit = {};
  hit.Normal[1] = 1;
  hit.Tangent[0] = 1;
  for (float &w : hit.Weights)
    w = 1;
  for (float &c : hit.VertexColor)
    c = 1;
  hit.Shader = shader;
  Y3dLightSample light = {};
  memcpy(light.Direction, lightDirection, sizeof light.Direction);
  // The dot product with the normal (0, 1, 0) is just the y component. The direction is not
  // normalized here, so a caller passes a unit vector; (0, 1, 0) gives 1.
  const float c = lightDirection[1];
  light.Cosine = light.Factor = c;
  // The colour already carries the cosine, as the device-code text also expects of its light
  // colour.
  for (float &x : light.Color)
    x = c;
  light.Weight = 1;
  // Double, since 250,000 small floats added in single precision would lose digits.
  double sums[Y3D_MAX_SPECTRAL_SAMPLES] = {};
  Y3dShadingContext shade = {};
  shade.FirstSample = 0;
  shade.NumOfSamples = count;
  shade.Flags = Y3DSHADE_CALLER;
  float u = 0;
  // The step is 1/499, so 500 values run from 0 to about 1.
  for (int i = 0; i < 500; i++, u += 0.002004008f) {
    const double phi = 2 * M_PI * u;
    float v = 0;
    for (int j = 0; j < 500; j++, v += 0.002004008f) {
      // Makes cos(theta) = 1 - 2v, which spreads the directions evenly over the sphere's area: v =
      // 0 is the +z pole, v = 0.5 the equator. Even steps of theta would crowd the poles.
      const double theta = 2 * acos(sqrt(1.0 - v));
      hit.ToViewer[0] = (float)(cos(phi) * sin(theta));
      hit.ToViewer[1] = (float)(sin(phi) * sin(theta));
      hit.ToViewer[2] = (float)cos(theta);
      // Cleared before the call, so a shader that adds to Result starts from zero.
      for (int32_t k = 0; k < count; k++)
        shade.Result[k] = 0;
      cls->ShadeSurface(nullptr, &hit, material, shader, nullptr, nullptr, &light, 1, &shade);
      for (int32_t k = 0; k < count; k++)
        sums[k] += shade.Result[k];
    }
  }
  // result may be null; the return value then carries the first sample alone.
  for (int32_t k = 0; result && k < count; k++)
    result[k] = (float)(sums[k] / 250000.0);
  return (float)(sums[0] / 250000.0);
}

// Writes the reciprocals of the integrals as a C array: 0.25 becomes 4.000000. Integrals below
// 0.00001, zero and negative ones included, become 100000, the reciprocal at that limit, which
// avoids a division by zero. The file stays open for the caller.
__attribute__((visibility("default"))) int32_t Y3dShader_WriteNormalizer(FILE *file,
                                                                       const float *integrals,
                                                                       int32_t count)
{
  // A null table is accepted when count is 0 or less; the array is then written empty.
  if (!file || (count > 0 && !integrals))
    return YRES_INVALID_PARAMETERS;
  fputs("const float  _Normalizer[]=\n{\n", file);
  for (int32_t i = 0; i < count; i++)
    fprintf(file, "\t%f,\n", integrals[i] >= 0.00001f ? (double)(1 / integrals[i]) : 100000.0);
  fputs("};\n", file);
  // The stream's error mark stays set, so one test at the end covers the writes before it.
  return ferror(file) ? YRES_NO_OUTPUT : YRES_SUCCESS;
}

// A failed registration returns -60 before bindings or menu exist. A button that cannot be made is
// no failure: the class works without it.
__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *)
{
  const Y3dShaderClass description = Template();
  _ShaderClass = Y3dShader_ClassRegister(&description);
  if (!_ShaderClass)
    return -60;
  _AddBindings(_ShaderClass);
  XyDPushButton *button = XyPushButton_Add(Xy_App, "Menu->Material", "Integrate Blinn", 0,
                                           nullptr, nullptr, 0, nullptr, _MCB_Normalize, nullptr);
  if (button)
    _MenuButtons[_MenuButtons_Count++] = button;
  return 0;
}

__attribute__((visibility("default"))) int Y_PluginExit(int exiting)
{
  // The class is deactivated first and its pointer cleared, which turns _MCB_Normalize into a
  // no-op while the button still exists.
  Y3dShader_ClassDeactivate(_ShaderClass);
  _ShaderClass = nullptr;
  // At program exit the widgets are left alone unless Xy_GUIFreeOnExit asks for them to be freed.
  if (!exiting || Xy_GUIFreeOnExit) {
    for (int32_t i = 0; i < _MenuButtons_Count; i++)
      XyDWidget_Free(&_MenuButtons[i]->Head);
    _MenuButtons[0] = nullptr;
    _MenuButtons_Count = 0;
  }
  return 0;
}
}
