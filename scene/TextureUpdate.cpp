// Preparing a texture for a renderer: the normal map, the alpha test, the
// mip bias, the sampler, the mip chain and the blender functions.
#include "y3d/Texture.h"
#include "TextureInternal.h"

#include "ycore/Log.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"

#include <stddef.h>

// The limit is compared with the first count given to the update: at the default, 8 still allows
// mipmapped sampling and 9 turns it off.
int Y3d_KillTextureFilteringOverAALevel = 9;

namespace {

// A blender is recognised by the byte offset of the shader field it drives, and that field must
// also have the colour type once the other type bits are masked off.
bool _Targets(const Y3dTextureBlender &blender, size_t offset)
{
  return blender.Target && (blender.Target->Type & YRESTYPE_MASK) == YRESTYPE_COLOR &&
         blender.Target->Offset == (int64_t)offset;
}

// The comparison is made in double, so a factor of 0.001f, which is slightly above 0.001, counts
// as active. Negative factors count as well.
bool _Active(float factor) { return (double)factor < -0.001 || (double)factor > 0.001; }

int32_t _MipLevelBias(int32_t subPixels, int32_t samples)
{
  if (samples < 2)
    return 0;
  // The product is formed in 64 bits so that large counts cannot overflow. For example, 4 samples
  // and 4 subpixels give 16, which reaches the limit 5 but not 17, so the bias is 1.
  const int64_t d = (int64_t)samples * subPixels;
  static const int64_t limits[] = {5, 17, 65, 257, 1025, 4097, 16385, 32769, 65537};
  int32_t bias = 0;
  while (bias < 9 && d >= limits[bias])
    bias++;
  return bias;
}

} // namespace

void Y3d2DTexture_UpdateForDisplay(Y3dMaterial *material, Y3d2DTexture *x, int32_t a, int32_t b,
                                   int32_t c, int32_t)
{
  if (!material || !material->Shader || !x)
    return;
  const YClass *k = material->Shader->Header.Class;
  const bool resources = k && k->Resources && k->NumOfResources > 0;

  x->ReflectiveChannels = 0;
  x->TransparentChannels = 0;
  const Y3dTextureBlender *t = nullptr;
  if (resources) {
    bool reflective = false, transparent = false;
    for (int64_t i = 0; i < x->Blenders_Count; i++) {
      const Y3dTextureBlender &blender = x->Blenders[i];
      if (!reflective && _Targets(blender, offsetof(Y3dShader, Reflective)) &&
          _Active(blender.Factor)) {
        x->ReflectiveChannels = blender.Channels;
        reflective = true;
      }
      // The first active blender fixes both the channels and t. Until one turns up, t follows the
      // latest inactive one: with factors 0, 0.5 and 1 it ends on the second.
      if (_Targets(blender, offsetof(Y3dShader, Transparent))) {
        if (!transparent && _Active(blender.Factor)) {
          x->TransparentChannels = blender.Channels;
          transparent = true;
          t = &blender;
        } else if (!transparent) {
          t = &blender;
        }
      }
    }
  }

  // The normal map.
  const float bump = x->Bump.Factor;
  if (resources && (bump > 0.001f || bump < -0.001f || x->ImageAsNormalMap)) {
    // An existing map is reused unless bit 0x4 of PendingUpdates asks for a new one, as rebuilding
    // can be slow enough to be worth the timing below.
    if (!x->NormalMapPixelBuffer || (x->PendingUpdates & 0x4)) {
      const int64_t start = Y_GetMicroseconds();
      Y3d2DTexture_UpdateNormalMap(x);
      const int64_t took = Y_GetMicroseconds() - start;
      if (took > 1000000) {
        char text[64];
        YDiag(nullptr, "took %s", YStr_MicrosecondsToString(took, text, 0));
      }
      x->GPUFlags &= (uint8_t)~0x3;
      if (x->NormalMapPixelBuffer)
        x->NormalMapFlags |= Y3DNORMALMAP_PRESENT;
      else
        x->NormalMapFlags &= (uint16_t)~Y3DNORMALMAP_PRESENT;
    } else {
      x->NormalMapFlags |= Y3DNORMALMAP_PRESENT;
    }
    if (x->NormalMapType == 1)
      x->NormalMapFlags |= Y3DNORMALMAP_TANGENT_SPACE;
  } else {
    y3d_texture::Drop(x->NormalMapPixelBuffer);
    // Both flags are cleared along with the buffer, so that the sampler choice below no longer
    // sees a normal map.
    x->NormalMapFlags &= (uint16_t)~(Y3DNORMALMAP_PRESENT | Y3DNORMALMAP_TANGENT_SPACE);
  }

  x->AlphaTestFunc = x->TransparentChannels ? 0x204 : 0x207;
  // A transparent factor of 0.25 gives a reference of 0.75. An inactive blender also sets it,
  // while TransparentChannels stays 0.
  x->AlphaTestRef = t ? 1.0f - t->Factor : 1.0f;
  x->MipLevelBias = _MipLevelBias(a, b);
  Y3d2DTexture_SetSampler(x, a < Y3d_KillTextureFilteringOverAALevel, b >= 2);

  if (resources && c != 0) {
    // The chain is built only while it is empty, so later preparations reuse it.
    if (x->UseMipmaps && x->MipMaps_Count == 0 && x->Image)
      Y3d_CreateMIPMaps(&x->Image->Image, &YpImage_class, &x->MipMaps, &x->MipMaps_Count,
                        &x->MipMaps_CountAllocated, 1, 1);
    if (c == 5) {
      _Y3dTexture_ChooseBlenderFunctions(x);
    } else {
      if (c == 7)
        YDiagImplementMe();
      // Spectral and other models keep the functions; a blender that has none
      // adds nothing rather than being called through a null pointer.
      for (int64_t i = 0; i < x->Blenders_Count; i++)
        if (!x->Blenders[i].Blend)
          x->Blenders[i].Blend = _Y3d_Blender_NOP;
    }
  } else {
    for (int64_t i = 0; i < x->Blenders_Count; i++)
      x->Blenders[i].Blend = _Y3d_Blender_NOP;
  }
  // The pending bits are cleared last because the normal-map step reads them; the early return at
  // the top leaves them pending.
  x->PendingUpdates = 0;
}
