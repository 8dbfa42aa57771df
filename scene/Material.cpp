// Materials: creation and the process-wide list, the shader and texture list,
// the light block, the update before drawing (derived shading values,
// spectral samples, summary flags, phase normaliser), renderer copies kept in
// step through change stamps, shader conversion and the area-light test.
#include "y3d/Material.h"
#include "y3d/Node.h"
#include "y3d/Shader.h"
#include "y3d/Texture.h"

#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"
#include "ycore/Spectrum.h"
#include "ycore/StrCompare.h"

#include "ShaderSampling.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

// Holds the materials of the process and keeps their derived shading values, and the copies made
// for renderers, up to date. Every material enters this list when it is initialised and leaves it
// when it is freed. After an edit, Y3dMaterial_UpdateForDisplay recomputes the derived values and,
// on a source material, takes a new change stamp. Y3dMaterial_UpdateClone then compares the
// stamps, carries over only what is newer and updates the copy in turn. So the source has to be
// updated before its copies, or they miss the change.
Y3dMaterial **Y3d_Materials = nullptr;
int64_t Y3d_Materials_Count = 0;
int64_t Y3d_Materials_CountAllocated = 0;

namespace {

// IDs start at 1, which leaves 0 free for SourceID to say that a material is not a copy.
int64_t _NextID = 1;
int64_t _Stamp = 0;

#define _RES(name, type, field)                                                                \
  {name, type, (int64_t)offsetof(Y3dMaterial, field), 0, 0, 0, 0, nullptr, nullptr}

void _Material_Init(YObject *object)
{
  Y3dMaterial *m = (Y3dMaterial *)object;
  char *name = m->Header.Name;
  // Everything behind the object header becomes zero, so only defaults other than zero need a line
  // below. The zeroed stamps also make a new copy older than any updated source.
  memset((char *)m + sizeof(YObject), 0, sizeof(Y3dMaterial) - sizeof(YObject));
  m->Header.Name = name;
  m->ID = _NextID++;
  m->Light.CutoffAngle = 90;
  m->Light.NumOfSamples = 1600;
  // Matches the default cutoff angle of 90, for which _CutoffCosine gives -1.
  m->CutoffCosine = -1;
  m->NPhotons = -1;
  m->DrawState.BlendSrcFactor = 1;
  m->DrawState.BlendDstFactor = 0;
  m->DrawState.DepthWrite = 1;
  m->DrawState.DepthTest = 1;
  m->GL.GLTextureIndex = 1;
  m->GL.GLSeparateSpecular = 0;
  // The list holds a bare pointer without counting a reference, so _Material_Free has to take it
  // out again.
  YLst_PointerAddA((void ***)&Y3d_Materials, &Y3d_Materials_Count, &Y3d_Materials_CountAllocated,
                   32, m);
}

int _Material_Free(YObject *object)
{
  Y3dMaterial *m = (Y3dMaterial *)object;
  if (Y3dShader *shader = m->Shader) {
    m->Shader = nullptr;
    _Y_Delete(&shader->Header);
  }
  YLst_ObjectsFreeA((YObject ***)&m->Textures, &m->Textures_Count, &m->Textures_CountAllocated);
  YLst_PointerRemoveA((void ***)&Y3d_Materials, &Y3d_Materials_Count,
                      &Y3d_Materials_CountAllocated, m);
  return 0;
}

// An angle of 60 gives 0.5, but 90 jumps to -1 instead of the cosine 0. No cosine lies below -1,
// so such a cutoff excludes no direction.
float _CutoffCosine(float angle)
{
  if (angle == 0)
    return 1;
  if (angle < 90)
    return cosf(angle * 0.017453292f);
  return -1; // 90 or more, NaN included
}

template <typename T> T *_Field(void *base, const YResource &r)
{
  return (T *)((char *)base + r.Offset);
}

bool _AnySample(const YcColor &c, int32_t n)
{
  // Stops at YC_MAX_SAMPLES even when n is larger; an n of 0 or less finds nothing.
  for (int32_t i = 0; i < n && i < YC_MAX_SAMPLES; i++)
    if (c.Samples[i] != 0)
      return true;
  return false;
}

// Whether a texture of the material drives the shader field at this offset.
bool _Driven(const Y3dMaterial *material, size_t offset)
{
  for (int64_t t = 0; t < material->Textures_Count; t++) {
    const Y3d2DTexture *texture = material->Textures[t];
    for (int64_t b = 0; texture && b < texture->Blenders_Count; b++) {
      const Y3dTextureBlender &blender = texture->Blenders[b];
      // Factors from -0.001 to 0.001 count as off, so a blender of 0.0005 does not drive the
      // field.
      if (blender.Target && blender.Target->Offset == (int64_t)offset &&
          (blender.Factor < -0.001f || blender.Factor > 0.001f))
        return true;
    }
  }
  return false;
}

// The renderer's values that the update and texture preparation use.
struct _RendererValues {
  // These defaults stand when there is no renderer: one subpixel and three RGB samples.
  int32_t SubPixels = 1, TextureSamples = 1, ColorModel = YCMODEL_RGB, N = 3;
  float First = 380, Last = 720;
};

_RendererValues _Values(void *renderer)
{
  _RendererValues v;
  if (!renderer)
    return v;
  Y3dRendererShading shading = {};
  _Y3dRenderer_GetShading(renderer, &shading);
  v.SubPixels = Y3dRenderer_NSubPixels(renderer);
  // The two counts multiply: 4 subpixels with 2 anisotropic samples give 8 texture samples per
  // pixel.
  v.TextureSamples = v.SubPixels * shading.TextureAnisoSamples;
  v.ColorModel = shading.ColorModel;
  // Clamped so that later loops over colour samples stay within YC_MAX_SAMPLES.
  v.N = std::clamp<int32_t>(shading.NumOfSamples, 0, YC_MAX_SAMPLES);
  v.First = shading.FirstWavelength;
  v.Last = shading.LastWavelength;
  return v;
}

// 1 / mean of the class's phase over the sphere, from 32 x 32 strata of the
// multiply-with-carry generator seeded with 42.
float _PhaseNormalizer(Y3dShaderClass *cls, Y3dShader *shader)
{
  if (!cls->Phase)
    return 1;
  YRandom random;
  // The fixed seed repeats the same draws, so a shader with unchanged values gets the same
  // normaliser at each update.
  Y_RandomInit(42, &random);
  double sum = 0;
  for (int i = 0; i < 32; i++)
    for (int j = 0; j < 32; j++) {
      // Two separate statements fix which draw comes first; inside one expression the compiler
      // could swap them and change the result.
      const double u1 = _UnitDraw(&random);
      const double u2 = _UnitDraw(&random);
      const double a = (u1 + i) / 32, b = (u2 + j) / 32;
      // This mapping gives cos(theta) = 1 - 2a, which spreads the points evenly over the sphere: a
      // = 0.5 lands at 90 degrees. The value passed to Phase is the direction's cosine with the x
      // axis.
      const double theta = 2 * acos(sqrt(1 - a)), phi = b * 6.283185306;
      sum += cls->Phase(shader, (float)(sin(theta) * cos(phi)));
    }
  // 1/1024 turns the sum of 32 x 32 values into a mean. A constant phase of 0.5 sums to 512, has
  // the mean 0.5 and gives 2.
  return (float)(1.0 / (sum * (1.0 / 1024)));
}

void _SampleColors(Y3dShader *shader, const YClass *cls, void *renderer, const _RendererValues &v)
{
  for (int64_t i = 0; i < cls->NumOfResources; i++) {
    const YResource &r = cls->Resources[i];
    if ((r.Type & YRESTYPE_MASK) != YRESTYPE_COLOR)
      continue;
    YcColor *color = _Field<YcColor>(shader, r);
    // A colour with its own spectrum is resampled to the renderer's wavelengths, and without a
    // renderer its samples stay as they are. Other colours are converted from RGB by their chosen
    // method.
    if (color->NumOfValues > 0) {
      if (renderer)
        YcColor_SampleSpectrum(color, v.ColorModel, v.N, v.First, v.Last);
    } else if (color->SpectrumMethod == YCSPECTRUM_CIE) {
      // Only the CIE conversion of Reflective and Transparent is scaled, by the shader's
      // reflectivity or transparency; other colours keep a gain of 1.
      float gain = 1;
      if (r.Offset == (int64_t)offsetof(Y3dShader, Reflective))
        gain = shader->Reflectivity;
      else if (r.Offset == (int64_t)offsetof(Y3dShader, Transparent))
        gain = shader->Transparency;
      YcColor_RGBToSpectrumCIE(color, v.N, gain);
    } else if (color->SpectrumMethod == YCSPECTRUM_INTERP)
      YcColor_RGBToSpectrumInterp(color, v.N, 1);
  }
}

void _SummaryFlags(Y3dMaterial *material, Y3dShader *s, int32_t n)
{
  // Keeps the three bits that other steps manage and rebuilds the rest from zero, so a colour
  // turned black loses its flag.
  uint8_t flags = s->SummaryFlags & (Y3DSHADER_AREA_LIGHT | Y3DSHADER_MIPMAPPED |
                                     Y3DSHADER_ANISOTROPIC);
  if (_AnySample(s->Reflective, n) || _Driven(material, offsetof(Y3dShader, Reflective)))
    flags |= Y3DSHADER_REFLECTIVE;
  // A transparency of 0 hides the colour's samples, but a texture that drives the colour sets the
  // flag regardless.
  if ((s->Transparency > 0 && _AnySample(s->Transparent, n)) ||
      _Driven(material, offsetof(Y3dShader, Transparent)))
    flags |= Y3DSHADER_TRANSPARENT;
  if (_AnySample(s->Absorption, n) || _Driven(material, offsetof(Y3dShader, Absorption)))
    flags |= Y3DSHADER_ABSORBING;
  if (_AnySample(s->Scattering, n) || _Driven(material, offsetof(Y3dShader, Scattering)))
    flags |= Y3DSHADER_SCATTERING;
  s->SummaryFlags = flags;
}

void _AfterAppend(Y3dMaterial *material, Y3d2DTexture *texture, uint8_t fresh)
{
  // The index is negative while nothing is selected, as after the last texture was removed; the
  // texture just added makes index 0 valid.
  if (material->CurrentTextureIndex < 0)
    material->CurrentTextureIndex = 0;
  Y3dTexture_UpdateBlenders(material, texture, fresh);
}

} // namespace

// Names the values reachable through the resource system, each with its offset in the material.
// The entry "Light.NPhotons" refers to the material's own NPhotons, not to a member of Light.
YResource Y3dMaterial_resources[] = {
  {"Name", YRESTYPE_STRINGPTR, 0, 0, 0, 0, 0, nullptr, nullptr},
  _RES("DrawState.DepthWrite", YRESTYPE_BOOLEAN, DrawState.DepthWrite),
  _RES("DrawState.DepthTest", YRESTYPE_BOOLEAN, DrawState.DepthTest),
  _RES("DrawState.BlendSrcFactor", YRESTYPE_UINT16, DrawState.BlendSrcFactor),
  _RES("DrawState.BlendDstFactor", YRESTYPE_UINT16, DrawState.BlendDstFactor),
  _RES("Light.ShadowBrightness", YRESTYPE_FLOAT32, Light.ShadowBrightness),
  _RES("Light.CutoffAngle", YRESTYPE_FLOAT32, Light.CutoffAngle),
  _RES("Light.NumOfSamples", YRESTYPE_INT64, Light.NumOfSamples),
  _RES("Light.ImportanceSampling", YRESTYPE_UINT8, Light.ImportanceSampling),
  _RES("Light.NPhotons", YRESTYPE_INT64, NPhotons),
  _RES("CurrentTextureIndex", YRESTYPE_INT32, CurrentTextureIndex),
};
int64_t Y3dMaterial_resources_Count = sizeof Y3dMaterial_resources / sizeof *Y3dMaterial_resources;

YClass Y3dMaterial_class = {(char *)"Y3dMaterial", sizeof(Y3dMaterial), nullptr,
                            Y3dMaterial_resources,
                            sizeof Y3dMaterial_resources / sizeof *Y3dMaterial_resources, nullptr,
                            0, 0, 0, nullptr, 0, 0, _Material_Init, nullptr, _Material_Free};

// Counts up before returning, so the first stamp is 1 and a stamp of 0 is older than all others.
int64_t Y3d_NextChangeStamp(void) { return ++_Stamp; }

// The material is returned even when cls is null or the shader cannot be created, so callers must
// be ready for a null Shader. The material holds a reference on its shader, but the caller has to
// take its own on the material.
Y3dMaterial *Y3dMaterial_New(Y3dShaderClass *cls)
{
  Y3dMaterial *material = (Y3dMaterial *)YObject_New(&Y3dMaterial_class);
  if (!material)
    return nullptr;
  if (cls)
    if (Y3dShader *shader = Y3dShader_New(cls)) {
      shader->Header.RefCnt++;
      material->Shader = shader;
    }
  return material;
}

void Y3dMaterial_SetShader(Y3dMaterial *material, Y3dShader *shader)
{
  if (!material || material->Shader == shader)
    return;
  Y3dShader *old = material->Shader;
  material->Shader = shader;
  // Counted before the old shader is released, so a new shader that only the old one kept alive
  // survives the swap. Renderer copies notice the change after the material's next update.
  if (shader)
    shader->Header.RefCnt++;
  if (old)
    _Y_Delete(&old->Header);
}

void Y3dMaterial_AppendTexture(Y3dMaterial *material, Y3d2DTexture *texture)
{
  if (!material || !texture)
    return;
  // If the list does not accept the texture, neither the current index nor the blenders are
  // touched.
  if (!_YLst_ObjectAddA((YObject ***)&material->Textures, &material->Textures_Count,
                       &material->Textures_CountAllocated, 4, &texture->Header))
    return;
  _AfterAppend(material, texture, 0);
}

void Y3dMaterial_InsertTexture(Y3dMaterial *material, Y3d2DTexture *texture, uint64_t position)
{
  if (!material || !texture)
    return;
  if (!_YLst_ObjectInsertA((YObject ***)&material->Textures, &material->Textures_Count,
                          &material->Textures_CountAllocated, 4, (int64_t)position,
                          &texture->Header))
    return;
  _AfterAppend(material, texture, 0);
}

Y3d2DTexture *Y3dMaterial_AddTexture(Y3dMaterial *material)
{
  if (!material)
    return nullptr;
  Y3d2DTexture *texture = Y3d2DTexture_New();
  if (!texture)
    return nullptr;
  if (_YLst_ObjectAddA((YObject ***)&material->Textures, &material->Textures_Count,
                       &material->Textures_CountAllocated, 4, &texture->Header))
    _AfterAppend(material, texture, 1);
  return texture;
}

void Y3dMaterial_RemoveTexture(Y3dMaterial *material, Y3d2DTexture *texture)
{
  if (!material || !texture)
    return;
  const int64_t before = material->Textures_Count;
  YLst_ObjectRemoveA((YObject ***)&material->Textures, &material->Textures_Count,
                     &material->Textures_CountAllocated, &texture->Header);
  // The smaller count shows that the texture really was in the list. With three textures and index
  // 2, a removal leaves index 1; removing the only texture leaves -1, which _AfterAppend later
  // turns into 0.
  if (material->Textures_Count < before &&
      material->CurrentTextureIndex >= material->Textures_Count)
    material->CurrentTextureIndex = (int32_t)material->Textures_Count - 1;
}

void Y3dMaterial_Print(Y3dMaterial *material, int32_t indent)
{
  if (!material)
    return;
  // The clamp keeps the padding and its terminator within the 257 bytes of pad.
  indent = std::clamp(indent, 0, 256);
  char pad[257];
  memset(pad, ' ', (size_t)indent);
  pad[indent] = 0;
  printf("%sName:     %s [%p] RefCnt: %d\n", pad, material->Header.Name ? material->Header.Name : "",
         (void *)material, material->Header.RefCnt);
  printf("%sShader:   ", pad);
  if (material->Shader && material->Shader->Header.Class)
    printf("%s", material->Shader->Header.Class->Name ? material->Shader->Header.Class->Name : "");
  printf("\n");
  if (material->Textures_Count > 0) {
    printf("%sTextures: %lld\n", pad, (long long)material->Textures_Count);
    for (int64_t i = 0; i < material->Textures_Count; i++)
      Y3d2DTexture_Print(material->Textures[i], indent + 1);
  }
  fflush(stdout);
}

void _Y3dMaterial_CopyFields(const Y3dMaterial *source, Y3dMaterial *destination)
{
  if (!source || !destination)
    return;
  // Copies one run of bytes from Light through NPhotons, so the order of the fields in Y3dMaterial
  // matters. Any field declared between the two is copied along, and a pointer placed there would
  // end up shared.
  const size_t from = offsetof(Y3dMaterial, Light);
  const size_t to = offsetof(Y3dMaterial, NPhotons) + sizeof source->NPhotons;
  memcpy((char *)destination + from, (const char *)source + from, to - from);
}

// Caches the cosine, so it has to be called after each change of Light.CutoffAngle. A null
// material also gives -1, the value for 90 degrees or more.
float Y3dMaterial_UpdateAreaLightCutoffAngle(Y3dMaterial *material)
{
  if (!material)
    return -1;
  return material->CutoffCosine = _CutoffCosine(material->Light.CutoffAngle);
}

// Runs in a fixed order: textures, filter flags, refraction, colour samples, the class's own
// Update, summary flags, renderer bindings, stamps and the GL conversion. Later steps read what
// earlier ones wrote. Flags in textureFlags are added to those already pending on each texture.
void Y3dMaterial_UpdateForDisplay(Y3dMaterial *material, void *renderer, int32_t updateFlags,
                                  int32_t textureFlags)
{
  if (!material)
    return;
  Y3dShader *s = material->Shader;
  if (!s) {
    printf("%s() %s:%d  Material %s has %sNO SHADER!%s\n", "Y3dMaterial_UpdateForDisplay",
           "Material", __LINE__, material->Header.Name ? material->Header.Name : "",
           "\x1b[31m", "\x1b[0m");
    fflush(stdout);
    Y3dMaterial_GLConvert(material);
    return;
  }
  Y3dShaderClass *cls = (Y3dShaderClass *)(void *)s->Header.Class;
  // An inactive class stops the update before any of its callbacks is used; the derived values and
  // stamps keep their old state.
  if (!cls || !(cls->Core.Flags & YCLASS_ACTIVE)) {
    printf("%s() %s:%d  Shader Class %s%s%s is not loaded\n", "Y3dMaterial_UpdateForDisplay",
           "Material", __LINE__, "\x1b[33m", cls && cls->Core.Name ? cls->Core.Name : "",
           "\x1b[0m");
    fflush(stdout);
    return;
  }
  const _RendererValues v = _Values(renderer);
  const bool source = material->SourceID == 0;
  for (int64_t t = 0; t < material->Textures_Count; t++) {
    Y3d2DTexture *texture = material->Textures[t];
    const int32_t flags = texture->PendingUpdates | textureFlags;
    if (!flags)
      continue;
    Y3d2DTexture_UpdateForDisplay(material, texture, v.SubPixels, v.TextureSamples, v.ColorModel,
                                  flags);
    if (source) // renderer copies of the texture see the change
      texture->ContentStamp = Y3d_NextChangeStamp();
  }
  // The loop below only sets these bits, so they are cleared first; otherwise a texture that was
  // removed or changed would leave its flag behind.
  s->SummaryFlags &= (uint8_t)~(Y3DSHADER_MIPMAPPED | Y3DSHADER_ANISOTROPIC);
  Y3dMaterial_UpdateAreaLightCutoffAngle(material);
  // From this many subpixels on, both filter flags stay off.
  if (material->Textures_Count > 0 && v.SubPixels < Y3d_KillTextureFilteringOverAALevel) {
    Y3dRendererShading shading = {};
    if (renderer)
      _Y3dRenderer_GetShading(renderer, &shading);
    for (int64_t t = 0; t < material->Textures_Count; t++) {
      if (material->Textures[t]->UseMipmaps)
        s->SummaryFlags |= Y3DSHADER_MIPMAPPED;
      if (renderer && shading.TextureAnisoSamples != 0 && material->Textures[t]->AnisotropicFiltering)
        s->SummaryFlags |= Y3DSHADER_ANISOTROPIC;
    }
  }
  const float n3[3] = {s->RefractiveIndices.R, s->RefractiveIndices.G, s->RefractiveIndices.B};
  for (int i = 0; i < 3; i++) {
    // Gives the reflectance at normal incidence from the inverse index. For 1.5 the inverse is
    // 0.6667, r is -0.2 and the result 0.04.
    const float inv = 1.0f / n3[i];
    s->InvRefractiveIndices[i] = inv;
    const float r = (inv - 1) / (inv + 1);
    s->NormalReflectance[i] = r * r;
  }
  s->Opacity = 1 - Y3dShader_GetTransparency(s);
  // A single index set by the user reaches the derived values at the next
  // update.
  if (s->RefractiveIndex != -1) {
    s->RefractiveIndices.R = s->RefractiveIndices.G = s->RefractiveIndices.B = s->RefractiveIndex;
    s->RefractiveIndex = -1;
  }
  s->ISamples = std::min(s->ISamples, 8);
  _SampleColors(s, &cls->Core, renderer, v);
  if (cls->Update)
    cls->Update(material, s, renderer, nullptr, nullptr, nullptr, updateFlags);
  // A fallback for colours that neither the sampling nor the class's Update has filled. It has to
  // precede _SummaryFlags, which reads the samples.
  if (s->Reflective.NumOfValidSamples == 0)
    YcColor_RGBToSpectrum(&s->Reflective, v.N, s->Reflectivity);
  if (s->Transparent.NumOfValidSamples == 0)
    YcColor_RGBToSpectrum(&s->Transparent, v.N, s->Transparency);
  _SummaryFlags(material, s, v.N);
  // Depends on the flags rebuilt just before. Without the absorbing bit the value is 1, which
  // spares 1024 phase evaluations.
  s->PhaseNormalizer = (s->SummaryFlags & Y3DSHADER_ABSORBING) ? _PhaseNormalizer(cls, s) : 1;
  if (Y3dMaterial_IsAreaLight(material, &s->EmissionBlenderCount))
    s->SummaryFlags |= Y3DSHADER_AREA_LIGHT;
  else
    s->SummaryFlags &= (uint8_t)~Y3DSHADER_AREA_LIGHT;
  for (int64_t b = 0; b < cls->RendererBindings_Count; b++)
    if (cls->RendererBindings[b]->InstanceUpdate)
      cls->RendererBindings[b]->InstanceUpdate(s, renderer, s->BindingData ? s->BindingData[b]
                                                                           : nullptr);
  // Only a source stamps itself. A copy takes over the source's stamps, and one of its own would
  // make it look newer than the source and skip later changes.
  if (source) {
    const int64_t stamp = Y3d_NextChangeStamp();
    material->ShaderStamp = material->EmissionStamp = material->LightStamp = stamp;
  }
  Y3dMaterial_GLConvert(material);
}

namespace {

// A new instance of the source shader's class with the source's values.
Y3dShader *_ShaderLike(Y3dShader *source)
{
  Y3dShader *shader = Y3dShader_Copy(source);
  if (shader)
    shader->Header.RefCnt++;
  return shader;
}

void _ReleaseShader(Y3dMaterial *material)
{
  if (Y3dShader *old = material->Shader) {
    material->Shader = nullptr;
    _Y_Delete(&old->Header);
  }
}

int32_t _CloneShader(Y3dMaterial *source, Y3dMaterial *clone)
{
  // Nothing to do when the copy's stamp is as new as the source's. Otherwise, shaders of the same
  // class get their values copied into the existing instance, and a different class replaces the
  // instance. The result tells the caller which of the two happened.
  if (clone->ShaderStamp >= source->ShaderStamp)
    return 0;
  int32_t result = 0;
  Y3dShader *from = source->Shader;
  if (!from) {
    _ReleaseShader(clone);
    result = Y3DMATERIAL_TYPE;
  } else if (clone->Shader && clone->Shader->Header.Class == from->Header.Class) {
    const YClass *cls = from->Header.Class;
    if (cls->Resources && cls->NumOfResources > 0) {
      YResourceList list = {cls->Resources, cls->NumOfResources};
      YResources_CopyValues(&list, from, clone->Shader);
      result = Y3DMATERIAL_PARAM;
    }
  } else {
    _ReleaseShader(clone);
    clone->Shader = _ShaderLike(from);
    result = Y3DMATERIAL_TYPE;
  }
  clone->ShaderStamp = source->ShaderStamp;
  return result;
}

// Compares position by position, so the same textures in another order do not correspond and the
// list is rebuilt.
bool _Corresponding(const Y3dMaterial *source, const Y3dMaterial *clone)
{
  if (source->Textures_Count != clone->Textures_Count)
    return false;
  for (int64_t i = 0; i < clone->Textures_Count; i++)
    if (clone->Textures[i]->SourceID != source->Textures[i]->ID)
      return false;
  return true;
}

void _Refresh(Y3dMaterial *clone, Y3d2DTexture *from, Y3d2DTexture *to, bool typeChanged,
              const _RendererValues &v)
{
  // Set even when the contents are current, because the update at the end of
  // Y3dMaterial_UpdateClone passes no texture flags and would otherwise skip this texture.
  to->PendingUpdates |= 0x19;
  if (typeChanged || to->ContentStamp < from->ContentStamp) {
    Y3d2DTexture_CopyContents(from, to, 1);
    Y3d2DTexture_UpdateForDisplay(clone, to, v.SubPixels, v.TextureSamples, v.ColorModel, 0x19);
  }
}

int32_t _CloneTextures(Y3dMaterial *source, Y3dMaterial *clone, bool typeChanged, void *renderer)
{
  _RendererValues v = _Values(renderer);
  if (!renderer)
    v.TextureSamples = 1;
  if (_Corresponding(source, clone)) {
    for (int64_t i = 0; i < clone->Textures_Count; i++)
      _Refresh(clone, source->Textures[i], clone->Textures[i], typeChanged, v);
    return 0;
  }
  // Rebuilt in the source's order; old copies are reused by SourceID and
  // those left over are dropped with the temporary list.
  Y3d2DTexture **old = clone->Textures;
  // The old array keeps its references while the new list is built. With A, B and C in the source
  // and copies of A and C here, those two are reused and only B is copied.
  int64_t oldCount = clone->Textures_Count;
  clone->Textures = nullptr;
  clone->Textures_Count = clone->Textures_CountAllocated = 0;
  for (int64_t i = 0; i < source->Textures_Count; i++) {
    Y3d2DTexture *from = source->Textures[i];
    Y3d2DTexture *to = nullptr;
    for (int64_t k = 0; k < oldCount && !to; k++)
      if (old[k] && old[k]->SourceID == from->ID)
        to = old[k];
    if (to)
      _Refresh(clone, from, to, typeChanged, v);
    else {
      to = Y3d2DTexture_Copy(from, 1, nullptr, 0);
      if (!to)
        continue;
      Y3d2DTexture_UpdateForDisplay(clone, to, v.SubPixels, v.TextureSamples, v.ColorModel, 0x1f);
      // Marks the new copy as current, so the next pass does not copy the contents again.
      to->ContentStamp = from->ContentStamp;
    }
    if (_YLst_ObjectAddA((YObject ***)&clone->Textures, &clone->Textures_Count,
                         &clone->Textures_CountAllocated, 4, &to->Header))
      _AfterAppend(clone, to, 1);
    else if (to->Header.RefCnt == 0)
      _Y_Delete(&to->Header);
  }
  // Comes last: reused textures hold a reference from the new list by now and survive, while
  // unmatched ones lose theirs.
  YLst_ObjectsFree((YObject ***)&old, &oldCount);
  return Y3DTEXTURE_CHANGED;
}

} // namespace

// Brings a renderer's copy up to date and returns the combined change bits, 0 if neither the
// shader nor the texture list changed. The emission and light stamps are compared separately, and
// changes found there do not show in the result.
int32_t Y3dMaterial_UpdateClone(Y3dMaterial *source, void *renderer, Y3dMaterial *clone)
{
  if (!source || !clone)
    return 0;
  int32_t result = _CloneShader(source, clone);
  if (clone->EmissionStamp < source->EmissionStamp) {
    if (source->Shader && clone->Shader)
      YcColor_Copy(&source->Shader->Emission, &clone->Shader->Emission);
    // The cached cosine is recomputed only when the angle differs.
    if (clone->Light.CutoffAngle != source->Light.CutoffAngle) {
      clone->Light.CutoffAngle = source->Light.CutoffAngle;
      Y3dMaterial_UpdateAreaLightCutoffAngle(clone);
    }
    clone->EmissionStamp = source->EmissionStamp;
  }
  if (clone->LightStamp < source->LightStamp) {
    clone->Light.ShadowBrightness = source->Light.ShadowBrightness;
    clone->Light.NumOfSamples = source->Light.NumOfSamples;
    clone->Light.ImportanceSampling = source->Light.ImportanceSampling;
    clone->LightStamp = source->LightStamp;
  }
  // A replaced shader forces the contents of all textures to be copied again, whatever their
  // stamps say.
  result |= _CloneTextures(source, clone, result == Y3DMATERIAL_TYPE, renderer);
  Y3dMaterial_UpdateForDisplay(clone, renderer, Y3DMATERIAL_TYPE, 0);
  return result;
}

void Y3dMaterial_ConvertShader(Y3dMaterial *material, Y3dShader *shader)
{
  if (!material || !material->Shader || material->Shader == shader)
    return;
  Y3dShader *old = material->Shader;
  if (shader) {
    const YClass *from = old->Header.Class, *to = shader->Header.Class;
    if (from && to && from->Resources && to->Resources)
      for (int64_t i = 0; i < from->NumOfResources; i++)
        for (int64_t k = 0; k < to->NumOfResources; k++) {
          const YResource &a = from->Resources[i], &b = to->Resources[k];
          // A value is carried over only if both name and type agree; the new shader keeps its own
          // values for the rest.
          if (a.Type == b.Type && YStr_Equal(a.Name, b.Name))
            YResource_CopyValue(&a, old, &b, shader);
        }
    auto *cls = (Y3dShaderClass *)(void *)to;
    if (cls && cls->Update)
      cls->Update(material, shader, nullptr, nullptr, nullptr, nullptr, Y3DMATERIAL_TYPE);
  }
  // Must follow the copying, since it can free the old shader. The blenders come after it, because
  // their targets have to be looked up in the new shader.
  Y3dMaterial_SetShader(material, shader);
  for (int64_t t = 0; t < material->Textures_Count; t++)
    Y3dTexture_UpdateBlenders(material, material->Textures[t], 0);
}

// Emission can come from spectral values, from RGB or from a texture blender. The count covers
// only the blenders: an emitter with plain RGB returns 1 with a count of 0, and a black one with
// two active emission blenders returns 1 with a count of 2.
int Y3dMaterial_IsAreaLight(Y3dMaterial *material, int64_t *count)
{
  if (!material || !material->Shader) {
    if (count)
      *count = 0;
    return 0;
  }
  const YcColor &e = material->Shader->Emission;
  bool emits = false;
  if (e.NumOfValues > 0 && e.Values) {
    for (int64_t i = 0; i < e.NumOfValues && !emits; i++)
      emits = e.Values[i] != 0;
    if (emits) {
      printf("%s() %s:%d [%s]\n", "Y3dMaterial_IsAreaLight", "Material", __LINE__,
             material->Header.Name ? material->Header.Name : "");
      fflush(stdout);
    }
  }
  if (e.R > 0 || e.G > 0 || e.B > 0)
    emits = true;
  int64_t blenders = 0;
  const YClass *cls = material->Shader->Header.Class;
  if (cls && cls->Resources && cls->NumOfResources > 0)
    for (int64_t t = 0; t < material->Textures_Count; t++) {
      const Y3d2DTexture *texture = material->Textures[t];
      for (int64_t b = 0; b < texture->Blenders_Count; b++) {
        const Y3dTextureBlender &blender = texture->Blenders[b];
        // Any factor other than 0 counts here, with no tolerance around zero as in _Driven.
        if (blender.Target && blender.Target->Offset == (int64_t)offsetof(Y3dShader, Emission) &&
            blender.Factor != 0) {
          emits = true;
          blenders++;
        }
      }
    }
  if (count)
    *count = blenders;
  return emits;
}

int Y3dMaterial_GetDiffuseColorRGB(Y3dMaterial *material, float *rgb)
{
  if (!rgb)
    return 0;
  // Black is stored before the checks, so a caller who ignores a result of 0 still reads defined
  // values.
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (!material || !material->Shader || !material->Shader->Header.Class)
    return 0;
  const YClass *cls = material->Shader->Header.Class;
  for (int64_t i = 0; cls->Resources && i < cls->NumOfResources; i++) {
    const YResource &r = cls->Resources[i];
    const uint32_t type = r.Type & YRESTYPE_MASK;
    if (YStr_Equal(r.Name, "Diffuse") && (type == YRESTYPE_COLOR || type == YRESTYPE_FLOAT32_3)) {
      // Works for both types because the copy takes the first three floats at the resource's
      // offset, which relies on a YcColor starting with R, G and B.
      memcpy(rgb, (const char *)material->Shader + r.Offset, 3 * sizeof(float));
      return 1;
    }
  }
  return 0;
}
