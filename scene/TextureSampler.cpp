// Choosing a texture's sampler once per preparation, from its settings, the
// renderer's sampling and the image's pixel formats, so that the per-sample
// path decides nothing.
#include "y3d/Texture.h"
#include "TextureInternal.h"

#include "ycore/Log.h"

using namespace y3d_texture;

namespace {

// The normal-map format code of a usable buffer: the map must cover the
// image texel for texel, with at least three components a pixel.
uint16_t _NormalMapFormat(const Y3d2DTexture *x)
{
  // The buffer is read without a null check, because the one caller asks for a format only when
  // NormalMapPixelBuffer is set.
  const YpPixelBuffer *b = x->NormalMapPixelBuffer;
  if (b->Format.PixelType != YpPIXEL_RGB) {
    YDiagImplementMe();
    return 0;
  }
  int32_t id = 0;
  switch (b->Format.ComponentType) {
  case YRESTYPE_UINT8: id = YpPFID_RGBXu8; break;
  case YRESTYPE_INT16: id = YpPFID_RGBi16; break;
  case YRESTYPE_UINT16: id = YpPFID_RGBu16; break;
  case YRESTYPE_FLOAT32: id = YpPFID_RGBf32; break;
  default: YDiagImplementMe(); return 0;
  }
  const YpImage *map = x->NormalMapImage;
  // Only the three component widths let through above arrive here, so what is neither one nor four
  // bytes wide is a 16-bit type. A float map thus needs at least 12 bytes a pixel, a 16-bit map at
  // least 6.
  const int size = b->Format.ComponentType == YRESTYPE_UINT8 ? 1 : b->Format.ComponentType == YRESTYPE_FLOAT32 ? 4 : 2;
  if (!b->Data || !map || !x->Image || map->Width != x->Image->Image.Width ||
      map->Height != x->Image->Image.Height || b->BytesPerPixel < 3 * size)
    return 0;
  return (uint16_t)id;
}

} // namespace

// The normal map must be settled before this call, since its flag and buffer decide whether a fast
// sampler is allowed. The filtering argument admits the mipmapped samplers, and several
// additionally admits the anisotropic one.
void Y3d2DTexture_SetSampler(Y3d2DTexture *x, uint8_t filtering, uint8_t several)
{
  if (!x)
    return;
  const bool normalMap = (x->NormalMapFlags & Y3DNORMALMAP_PRESENT) && x->NormalMapPixelBuffer;
  if (x->UseMipmaps && filtering) {
    x->Sampler = several && x->AnisotropicFiltering ? _TextureSample2D_trilinear_MIP_anisotropic
                 : x->MagFilter == 1               ? _TextureSample2D_trilinear_MIP_MagBilinear
                                                   : _TextureSample2D_trilinear_MIP_MagNearest;
  } else if (x->MagFilter != 1) {
    // A mipmapped texture with filtering off also gets this far, so it ends with nearest or
    // bilinear sampling according to MagFilter alone.
    x->Sampler = _TextureSample2D_nearest;
  } else if (Y3dImage *y = x->Image) {
    YpImage *image = &y->Image;
    // The caches exist only in texture images; other images get the generic
    // sampler.
    const bool cached = _Y_IsSubClass(image->Header.Class, &Y3dImage_class);
    // These lookups are repeated on each pass through the bilinear branch; the mipmapped and
    // nearest branches leave the four fields as they were.
    if (cached) {
      y->RGBf32 = Buffer(image, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32);
      y->RGBAu8 = Buffer(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8);
      y->RGBXu8 = Buffer(image, YpPIXEL_RGB, 4, YRESTYPE_UINT8);
      y->GRAYu8 = Buffer(image, YpPIXEL_GRAY, 1, YRESTYPE_UINT8);
    }
    // With a normal map in use, even a format that has a fast sampler takes the generic one.
    const bool fast = cached && !normalMap;
    const bool srgb = x->ColorSpace == 2;
    struct Choice {
      int32_t Type, Channels, Component;
      Y3dTextureSampler Fast;
    };
    // Row order is priority, because the search stops at the first format the image holds. An
    // image with both float and 8-bit RGBA matches the first row, whose Fast is null, and so gets
    // the generic sampler although the 8-bit row has a fast one.
    const Choice table[] = {
      {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, nullptr},
      {YpPIXEL_RGBA, 4, YRESTYPE_UINT16, nullptr},
      {YpPIXEL_RGBA, 4, YRESTYPE_UINT8,
       srgb ? _2DTexture_Sample_bilinear_sRGBA8 : _2DTexture_Sample_bilinear_RGBA8},
      {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, _2DTexture_Sample_bilinear_RGBf32},
      {YpPIXEL_RGB, 3, YRESTYPE_UINT16, nullptr},
      {YpPIXEL_RGB, 4, YRESTYPE_UINT8,
       srgb ? _2DTexture_Sample_bilinear_sRGBX8 : _2DTexture_Sample_bilinear_RGBX8},
      {YpPIXEL_RG, 2, YRESTYPE_UINT8, nullptr},
      {YpPIXEL_GRAYA, 2, YRESTYPE_UINT16, nullptr},
      {YpPIXEL_GRAYA, 2, YRESTYPE_UINT8, nullptr},
      {YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, nullptr},
      {YpPIXEL_GRAY, 1, YRESTYPE_UINT16, nullptr},
      {YpPIXEL_GRAY, 1, YRESTYPE_INT16, nullptr},
      {YpPIXEL_GRAY, 1, YRESTYPE_UINT8, _2DTexture_Sample_bilinear_Gray8},
    };
    const Choice *found = nullptr;
    for (const Choice &c : table)
      if (Buffer(image, c.Type, c.Channels, c.Component)) {
        found = &c;
        break;
      }
    if (found) {
      x->Sampler = fast && found->Fast ? found->Fast : _2DTexture_Sample_bilinear;
    } else if (!normalMap) {
      char formats[512];
      YDiag(YCodeYellow, "IMPLEMENT ME%s pixel formats %s", YCodeNormal,
            YpImage_PixelFormatsToString(image, formats));
    }
  }

  uint16_t id = normalMap ? _NormalMapFormat(x) : 0;
  // Only the format field is replaced and the other flag bits survive. Without a usable map id is
  // 0, which clears a format left by an earlier preparation.
  x->NormalMapFlags = (uint16_t)((x->NormalMapFlags & ~Y3DNORMALMAP_FORMAT_MASK) |
                                 (id << Y3DNORMALMAP_FORMAT_SHIFT));
}
