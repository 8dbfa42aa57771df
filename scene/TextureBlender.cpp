// Texture blenders: building one blender per texturable shader parameter,
// fitting their channel masks to an attached image, choosing their functions
// for RGB shading, and the adders themselves.
#include "y3d/Texture.h"

#include "ycore/Color.h"
#include "ycore/Log.h"
#include "ycore/ResourceList.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>

// Serves as a marker compared by address, so a resource must refer to this very array; another
// string with the same text does not match.
const char Y3dNMayComeFromTexture[] = "Y3dNMayComeFromTexture";

namespace {

// Walks the resource's UI arguments up to the entry with a null name. A resource without UI data
// is not texturable.
bool _MayComeFromTexture(const YResource &resource)
{
  for (auto *arg = (const YResUIArg *)resource.UIData; arg && arg->Name; arg++)
    if (arg->Name == Y3dNMayComeFromTexture)
      return true;
  return false;
}

// Strips the bits outside the type mask, so that types compare equal whatever else is stored with
// them.
uint32_t _Type(const YResource *resource) { return resource->Type & YRESTYPE_MASK; }

// These are the three field layouts the adders can write: one float, three floats, and a YcColor.
bool _Blendable(uint32_t type)
{
  return type == YRESTYPE_FLOAT32 || type == YRESTYPE_FLOAT32_3 || type == YRESTYPE_COLOR;
}

// A new blender reads red, green and blue but has factor 0 and the empty function, so it has no
// effect until it is set up.
void _Made(Y3dTextureBlender *blender, const YResource *target)
{
  *blender = {target, 0.0f, Y3DCHANNEL_R | Y3DCHANNEL_G | Y3DCHANNEL_B, 1, _Y3d_Blender_NOP};
}

// The scalar rule: a single channel stays while the image has it, anything
// else reads the intensity.
int32_t _ScalarChannels(int32_t channels, int32_t p)
{
  // Blue on an RG image falls back to intensity, while alpha on a GRAYA image stays. A combined
  // mask such as red and green always becomes intensity, since a scalar takes one value.
  const bool rg = p == YpPIXEL_RG || p == YpPIXEL_RGB || p == YpPIXEL_RGBA;
  const bool rgb = p == YpPIXEL_RGB || p == YpPIXEL_RGBA;
  const bool alpha = p == YpPIXEL_GRAYA || p == YpPIXEL_RGBA;
  if (((channels == Y3DCHANNEL_R || channels == Y3DCHANNEL_G) && rg) ||
      (channels == Y3DCHANNEL_B && rgb) || (channels == Y3DCHANNEL_A && alpha))
    return channels;
  return Y3DCHANNEL_INTENSITY;
}

// I = (R + G + B) k, then the third taken in double precision.
inline float _Intensity(float r, float g, float b, float k)
{
  // The factor is applied in single precision before the third is taken. White with k = 1 gives 3
  // x 0.333333 = 0.999999, slightly under 1.
  return (float)((double)((r + g + b) * k) * 0.333333);
}

inline float *_RGB(void *field) { return (float *)field; }
inline float *_Samples(void *field) { return ((YcColor *)field)->Samples; }

// Adds to the field instead of replacing it, so the shader's own value stays as the base and
// several blenders can accumulate on it.
inline void _AddEach(float *v, float x)
{
  v[0] += x;
  v[1] += x;
  v[2] += x;
}

} // namespace

// Rebuilds the blender array for the material's current shader class. With fresh set, every
// blender starts from the defaults; otherwise settings are carried over from the old array.
// Without a material, shader or resources, the texture is left with no blenders.
void Y3dTexture_UpdateBlenders(Y3dMaterial *material, Y3d2DTexture *texture, uint8_t fresh)
{
  if (!texture)
    return;
  const YClass *cls = material && material->Shader ? material->Shader->Header.Class : nullptr;
  if (!cls || !cls->Resources || cls->NumOfResources <= 0) {
    free(texture->Blenders);
    texture->Blenders = nullptr;
    texture->Blenders_Count = 0;
    return;
  }
  // Counts every marked resource, including those of types that cannot be blended, so n is an
  // upper bound. With five marked and one of them an integer, five slots are allocated and four
  // filled.
  int64_t n = 0;
  for (int64_t i = 0; i < cls->NumOfResources; i++)
    n += _MayComeFromTexture(cls->Resources[i]);
  // The old array has to outlive the loop, which reads the settings from it, and is freed at the
  // end. If the new allocation fails, the loop is skipped and the texture ends with no blenders.
  Y3dTextureBlender *old = texture->Blenders;
  const int64_t oldCount = texture->Blenders_Count;
  texture->Blenders = n > 0 ? (Y3dTextureBlender *)calloc((size_t)n, sizeof *old) : nullptr;
  texture->Blenders_Count = 0;
  int64_t filled = 0;
  for (int64_t i = 0; texture->Blenders && i < cls->NumOfResources && filled < n; i++) {
    const YResource *r = &cls->Resources[i];
    if (!_MayComeFromTexture(*r) || !_Blendable(_Type(r)))
      continue;
    Y3dTextureBlender *b = &texture->Blenders[filled++];
    _Made(b, r);
    if (fresh)
      continue;
    for (int64_t j = 0; j < oldCount; j++) {
      const YResource *t = old[j].Target;
      // Matches by type and name, not by descriptor address, so a factor set for one shader class
      // survives a change to another class with a parameter of the same name. Target already
      // points at the new class's descriptor.
      if (t && _Type(t) == _Type(r) && YStr_Equal(t->Name, r->Name)) {
        b->Factor = old[j].Factor;
        b->Channels = old[j].Channels;
        b->Options = old[j].Options;
        b->Blend = old[j].Blend ? old[j].Blend : _Y3d_Blender_NOP;
        break;
      }
    }
  }
  texture->Blenders_Count = filled;
  free(old);
}

// Called when an image is attached, with its pixel type and the mask of channels it supports. Only
// the masks change; the functions are picked separately in _Y3dTexture_ChooseBlenderFunctions.
void _Y3dTexture_CorrectBlenderChannels(Y3d2DTexture *texture, int32_t p, uint32_t supported)
{
  for (int64_t i = 0; i < texture->Blenders_Count; i++) {
    Y3dTextureBlender *b = &texture->Blenders[i];
    // A blender without a target follows the scalar rule, so Target is non-null wherever it is
    // read further down.
    const uint32_t type = b->Target ? _Type(b->Target) : (uint32_t)YRESTYPE_FLOAT32;
    if (type == YRESTYPE_FLOAT32) {
      b->Channels = _ScalarChannels(b->Channels, p);
    } else if (type == YRESTYPE_FLOAT32_3 || type == YRESTYPE_COLOR) {
      // A mask the image fully supports is left as the user set it. Otherwise it becomes the
      // widest colour mask of the pixel type; for a pixel type not listed, it stays unchanged.
      if ((uint32_t)b->Channels & ~supported) {
        if (p == YpPIXEL_GRAY || p == YpPIXEL_GRAYA)
          b->Channels = Y3DCHANNEL_INTENSITY;
        else if (p == YpPIXEL_RG)
          b->Channels = Y3DCHANNEL_R | Y3DCHANNEL_G;
        else if (p == YpPIXEL_RGB || p == YpPIXEL_RGBA)
          b->Channels = Y3DCHANNEL_R | Y3DCHANNEL_G | Y3DCHANNEL_B;
      }
    } else {
      char typeText[64];
      YDiag(YCodeYellow, "IMPLEMENT ME%s  %s %s", YCodeNormal, b->Target->Name ? b->Target->Name : "",
            YRes_TypeToString(b->Target->Type, typeText));
    }
  }
  // Bump and displacement live outside the Blenders array and each drive a single value, so they
  // take the scalar rule directly.
  texture->Bump.Channels = _ScalarChannels(texture->Bump.Channels, p);
  texture->Displacement.Channels = _ScalarChannels(texture->Displacement.Channels, p);
}

// Stores in each blender the adder that fits its target type and channel mask, so shading can call
// it without testing either. The choice is a snapshot: after a change of factor, channels or
// target this must run again. A factor raised from 0, for example, has no effect while the empty
// function is still in place.
void _Y3dTexture_ChooseBlenderFunctions(Y3d2DTexture *texture)
{
  for (int64_t i = 0; i < texture->Blenders_Count; i++) {
    Y3dTextureBlender *b = &texture->Blenders[i];
    if (b->Factor == 0.0f) {
      b->Blend = _Y3d_Blender_NOP;
      continue;
    }
    const uint32_t type = b->Target ? _Type(b->Target) : 0;
    Y3dTextureBlendFunc f = _Y3d_Blender_NOP;
    if (type == YRESTYPE_FLOAT32) {
      // The masks 7 and 15 also reduce to intensity, in which alpha plays no part. A mask not
      // listed keeps the empty function assigned above.
      switch (b->Channels) {
      case 1: f = _Y3d_Blender_Add_R_to_I; break;
      case 2: f = _Y3d_Blender_Add_G_to_I; break;
      case 4: f = _Y3d_Blender_Add_B_to_I; break;
      case 8: f = _Y3d_Blender_Add_A_to_I; break;
      case 7: case 15: case Y3DCHANNEL_INTENSITY: f = _Y3d_Blender_Add_Intensity_to_I; break;
      }
    } else if (type == YRESTYPE_FLOAT32_3) {
      // Single channels and intensity add the same amount to all three components, while 7 adds
      // each channel to its own and 15 also weights them by alpha.
      switch (b->Channels) {
      case 1: f = _Y3d_Blender_Add_R_to_RGB; break;
      case 2: f = _Y3d_Blender_Add_G_to_RGB; break;
      case 4: f = _Y3d_Blender_Add_B_to_RGB; break;
      case 7: f = _Y3d_Blender_Add_RGB_to_RGB; break;
      case 8: f = _Y3d_Blender_Add_A_to_RGB; break;
      case 15: f = _Y3d_Blender_Add_RGBA_to_RGB; break;
      case Y3DCHANNEL_INTENSITY: f = _Y3d_Blender_Add_RGBIntensity_to_RGB; break;
      }
    } else if (type == YRESTYPE_COLOR) {
      switch (b->Channels) {
      case 1: f = _Y3d_Blender_Add_R_to_RGBSpectrum; break;
      case 2: f = _Y3d_Blender_Add_G_to_RGBSpectrum; break;
      case 3: f = _Y3d_Blender_Add_RG_to_RGBSpectrum; break;
      case 4: f = _Y3d_Blender_Add_B_to_RGBSpectrum; break;
      case 7: f = _Y3d_Blender_Add_RGB_to_RGBSpectrum; break;
      case 8: f = _Y3d_Blender_Add_A_to_RGBSpectrum; break;
      case Y3DCHANNEL_INTENSITY: f = _Y3d_Blender_Add_RGBIntensity_to_RGBSpectrum; break;
      default:
        YDiag(YCodeYellow, "IMPLEMENT ME%s  LBlender->Channels %08x", YCodeNormal,
              (unsigned)b->Channels);
      }
    } else {
      // A parameter of another type keeps its function; never none.
      f = b->Blend ? b->Blend : _Y3d_Blender_NOP;
    }
    b->Blend = f;
  }
}

// Stands in for a missing function, so callers can invoke Blend without a null check.
void _Y3d_Blender_NOP(const Y3dTextureBlender *, void *, float, float, float, float) {}

// Defines one adder, with the factor available to the body as k. The field is cast unchecked, so
// it must have the layout of the target's type. Commas in a body must sit inside parentheses,
// because braces do not keep the preprocessor from splitting arguments there.
#define _ADDER(name, body)                                                                      \
  void name(const Y3dTextureBlender *blender, void *field, float r, float g, float b, float a)    \
  {                                                                                             \
    const float k = blender->Factor;                                                            \
    (void)r, (void)g, (void)b, (void)a;                                                         \
    body;                                                                                       \
  }

_ADDER(_Y3d_Blender_Add_R_to_I, *(float *)field += r * k)
_ADDER(_Y3d_Blender_Add_G_to_I, *(float *)field += g * k)
_ADDER(_Y3d_Blender_Add_B_to_I, *(float *)field += b * k)
_ADDER(_Y3d_Blender_Add_A_to_I, *(float *)field += a * k)
_ADDER(_Y3d_Blender_Add_Intensity_to_I, *(float *)field += _Intensity(r, g, b, k))
_ADDER(_Y3d_Blender_Add_R_to_RGB, _AddEach(_RGB(field), r * k))
_ADDER(_Y3d_Blender_Add_G_to_RGB, _AddEach(_RGB(field), g * k))
_ADDER(_Y3d_Blender_Add_B_to_RGB, _AddEach(_RGB(field), b * k))
_ADDER(_Y3d_Blender_Add_A_to_RGB, _AddEach(_RGB(field), a * k))
_ADDER(_Y3d_Blender_Add_RGB_to_RGB, {
  float *v = _RGB(field);
  v[0] += r * k;
  v[1] += g * k;
  v[2] += b * k;
})
_ADDER(_Y3d_Blender_Add_RGBA_to_RGB, {
  float *v = _RGB(field);
  const float ak = a * k;
  v[0] += r * ak;
  v[1] += g * ak;
  v[2] += b * ak;
})
_ADDER(_Y3d_Blender_Add_RGBIntensity_to_RGB, _AddEach(_RGB(field), _Intensity(r, g, b, k)))
_ADDER(_Y3d_Blender_Add_R_to_RGBSpectrum, _AddEach(_Samples(field), r * k))
_ADDER(_Y3d_Blender_Add_G_to_RGBSpectrum, _AddEach(_Samples(field), g * k))
_ADDER(_Y3d_Blender_Add_B_to_RGBSpectrum, _AddEach(_Samples(field), b * k))
_ADDER(_Y3d_Blender_Add_A_to_RGBSpectrum, _AddEach(_Samples(field), a * k))
_ADDER(_Y3d_Blender_Add_RG_to_RGBSpectrum, {
  float *v = _Samples(field);
  v[0] += r * k;
  v[1] += g * k;
})
_ADDER(_Y3d_Blender_Add_RGB_to_RGBSpectrum, {
  float *v = _Samples(field);
  v[0] += r * k;
  v[1] += g * k;
  v[2] += b * k;
})
_ADDER(_Y3d_Blender_Add_RGBIntensity_to_RGBSpectrum,
       _AddEach(_Samples(field), _Intensity(r, g, b, k)))
#undef _ADDER
