// A texture's normal map, either its image read as normal vectors or made
// from it as a bump map, and the emission distribution over the reduced
// copy of the image that the ray tracer keeps.
#include "y3d/Texture.h"
#include "TextureInternal.h"

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "yimage/Copy.h"
#include "yimage/NormalMap.h"

#include <stdlib.h>
#include <string.h>

using namespace y3d_texture;

namespace {

// A missing file name becomes an empty string, so the %s conversions in the diagnostics below are
// not handed a null pointer.
const char *_FileName(const Y3d2DTexture *texture)
{
  return texture->FileName ? texture->FileName : "";
}

// Writes the vectors of a 16-bit or 8-bit normal-map image as RGB f32.
template <class T> void _Decode(const YpPixelBuffer *source, int64_t pixels, float *xyz)
{
  // Stride in components, not bytes. An 8-bit RGB pixel padded to four bytes gives n = 4, so the
  // fourth component is stepped over, while 16-bit RGB gives 6 / 2 = 3.
  const int n = source->BytesPerPixel / (int)sizeof(T);
  const T *p = (const T *)source->Data;
  // The 8-bit scale is the single-precision value of 1/127.999.
  const float k8 = (float)(1.0 / 127.999);
  // The output is tightly packed, three floats per pixel, whatever the source stride. The midpoint
  // maps to zero: 16-bit 32768 gives 0 and 0 gives -1, and 8-bit 128 gives 0 and 255 gives 127 /
  // 127.999, just under 1.
  for (int64_t i = 0; i < pixels; i++, p += n)
    for (int c = 0; c < 3; c++)
      xyz[i * 3 + c] = sizeof(T) == 2 ? (float)(((int32_t)p[c] - 32768) * (1.0 / 32768.0))
                                      : (float)((int32_t)p[c] - 128) * k8;
}

} // namespace

// Chooses which buffer of the normal-map image the samplers read. When no listed format is present
// the current pointer is left as it was, which is why the update function drops it before it
// starts.
void _Texture_SetNormalMapPixelBuffer(Y3d2DTexture *texture)
{
  // The order is the preference: the first format found wins, so a float buffer is taken even if
  // an 8-bit one also exists.
  static const YpPixelFormat order[] = {
    {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32}, {YpPIXEL_RGB, 3, YRESTYPE_UINT16},
    {YpPIXEL_RGB, 3, YRESTYPE_INT16},   {YpPIXEL_RGB, 4, YRESTYPE_UINT8},
    {YpPIXEL_RG, 2, YRESTYPE_INT16},    {YpPIXEL_RG, 2, YRESTYPE_UINT8}};
  if (!texture || !texture->NormalMapImage)
    return;
  for (const YpPixelFormat &f : order)
    if (YpPixelBuffer *buffer = Buffer(texture->NormalMapImage, f.PixelType, f.Channels, f.ComponentType)) {
      Hold(texture->NormalMapPixelBuffer, buffer);
      return;
    }
}

void Y3d2DTexture_UpdateNormalMap(Y3d2DTexture *texture)
{
  if (!texture)
    return;
  // The present flag is cleared while the map is rebuilt and put back at the end only if it was
  // set on entry and a pixel buffer was found. This function therefore never switches on a normal
  // map that was off.
  const uint16_t remembered = texture->NormalMapFlags;
  texture->NormalMapFlags &= (uint16_t)~Y3DNORMALMAP_PRESENT;
  texture->GPUFlags &= (uint8_t)~0x3;
  Drop(texture->NormalMapPixelBuffer);

  YpImage *image = texture->Image ? &texture->Image->Image : nullptr;
  if (!image) {
    // Without a source image the derived normal map has nothing to describe, so it goes too.
    Drop(texture->NormalMapImage);
  } else {
    YDiag(nullptr, "%s", _FileName(texture));
    YDiag(nullptr, "PTexture->NormalMapPixelBuffer %p  %lldx%lld",
          (void *)texture->NormalMapPixelBuffer, (long long)image->Width, (long long)image->Height);
    if (texture->ImageAsNormalMap) {
      const YpPixelBuffer *source = nullptr;
      if (Buffer(image, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32) ||
          Buffer(image, YpPIXEL_GRAYA, 2, YRESTYPE_INT16)) {
        // The image is shared here rather than copied, so NormalMapImage may be the texture's own
        // image. Code that writes into NormalMapImage has to test for that first.
        Hold(texture->NormalMapImage, image);
        _Texture_SetNormalMapPixelBuffer(texture);
      } else if ((source = Buffer(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT16)) ||
                 (source = Buffer(image, YpPIXEL_RGB, 3, YRESTYPE_UINT16)) ||
                 (source = Buffer(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8)) ||
                 (source = Buffer(image, YpPIXEL_RGB, 4, YRESTYPE_UINT8))) {
        // After an earlier shared update NormalMapImage can still be the source image. Decoding
        // into it would add a buffer to the image being read, so a separate one is started; an
        // existing separate image is reused.
        if (!texture->NormalMapImage || texture->NormalMapImage == image)
          Hold(texture->NormalMapImage, YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0));
        YpImage *normals = texture->NormalMapImage;
        YpPixelBuffer *xyz = nullptr;
        // A failed allocation of the new image is folded into the same result code, so the single
        // test below covers both failures.
        const int added = normals ? YpImage_PixelBufferAdd(normals, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32,
                                                           YpCREATE_REUSE, &xyz)
                                  : YRES_NO_MEMORY;
        if (added == 0 || added == YRES_ALREADY_EXISTS) {
          // The size may already be right (a rebuild): what counts is a
          // buffer covering the image.
          YpImage_Resize(normals, image->Width, image->Height, 0);
          _Texture_SetNormalMapPixelBuffer(texture);
          // Looked up again after the resize instead of using the pointer obtained before it.
          xyz = Buffer(normals, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32);
          // The decoder writes width * height * 3 floats without bounds checks, so the sizes must
          // match before it runs.
          if (xyz && normals->Width == image->Width && normals->Height == image->Height) {
            const int64_t pixels = image->Width * image->Height;
            if (source->Format.ComponentType == YRESTYPE_UINT16)
              _Decode<uint16_t>(source, pixels, (float *)xyz->Data);
            else
              _Decode<uint8_t>(source, pixels, (float *)xyz->Data);
          }
        }
      }
    } else if (texture->Bump.Factor > 0.001f || texture->Bump.Factor < -0.001f) {
      YDiag(nullptr, "BumpMap [%p] %s  Bump.Factor %f  Bump.Channels %08x", (void *)texture,
            _FileName(texture), (double)texture->Bump.Factor, (unsigned)texture->Bump.Channels);
      Y3d2DTexture_BumpMapToNormalMap(texture);
    } else {
      YDiag(YCodeYellow, "Texture %s is not a NormalMap or a BumpMap", _FileName(texture));
    }
  }
  if ((remembered & Y3DNORMALMAP_PRESENT) && texture->NormalMapPixelBuffer)
    texture->NormalMapFlags |= Y3DNORMALMAP_PRESENT;
  // Cleared on every path after the null check, also when no normal map came out of it.
  texture->PendingUpdates &= ~0x4;
}

// Builds the normal map by treating the image as heights. Returns 0 on success or a YRES_ code,
// and can be called outside the update function, so it checks the image itself.
int Y3d2DTexture_BumpMapToNormalMap(Y3d2DTexture *texture)
{
  YpImage *image = texture && texture->Image ? &texture->Image->Image : nullptr;
  if (!image)
    return YRES_NO_DATA;
  // The result must not be written into the image that supplies the heights, so a shared or absent
  // target is replaced first.
  if (!texture->NormalMapImage || texture->NormalMapImage == image) {
    YpImage *fresh = YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0);
    if (!fresh)
      return YRES_NO_MEMORY;
    Hold(texture->NormalMapImage, fresh);
  }
  YpPixelBuffer *richest = YpImage_PixelBufferRichest(image);
  if (!richest || !richest->Data)
    return YRES_NO_DATA;
  char text[64];
  YDiag(nullptr, "%s %s", _FileName(texture), YpPixelFormat_ToString(&richest->Format, text));

  // Output precision follows the richest source buffer: 16-bit heights, signed or not, give three
  // unsigned 16-bit channels, float gives three floats, and everything else gives four 8-bit
  // channels.
  int32_t channels = 4, component = YRESTYPE_UINT8;
  switch (richest->Format.ComponentType) {
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16:
    channels = 3;
    component = YRESTYPE_UINT16;
    YDiag(nullptr, "%s", richest->Format.ComponentType == YRESTYPE_INT16 ? "INT16" : "UINT16");
    break;
  case YRESTYPE_FLOAT32:
    channels = 3;
    component = YRESTYPE_FLOAT32;
    break;
  }
  YpImage *normals = texture->NormalMapImage;
  YpPixelBuffer *destination = nullptr;
  int added = YpImage_PixelBufferAdd(normals, YpPIXEL_RGB, channels, component, YpCREATE_REUSE,
                                     &destination);
  if (added != 0 && added != YRES_ALREADY_EXISTS) {
    char formats[512];
    YDiag(YCodeYellow, "IMPLEMENT ME%s  %s", YCodeNormal, YpImage_PixelFormatsToString(image, formats));
    return YRES_UNSUPPORTED_FORMAT;
  }
  YpImage_Resize(normals, image->Width, image->Height, 0);
  _Texture_SetNormalMapPixelBuffer(texture);
  destination = Buffer(normals, YpPIXEL_RGB, channels, component);
  // The conversion writes straight into this memory, so a missing buffer or a resize that did not
  // take effect has to stop it here.
  if (!destination || normals->Width != image->Width || normals->Height != image->Height)
    return YRES_NO_MEMORY;
  int rc = YpImage_BumpmapToNormalmap(image, texture->Bump.Channels, 0, YpPIXEL_RGB, channels,
                                      component, texture->Bump.Factor, destination->Data, nullptr,
                                      nullptr);
  if (rc != 0) {
    YDiag(YCodeYellow, "Could not create normal-map%s %s", YCodeNormal, YResult_ToString(rc));
    return rc;
  }
  return 0;
}

// Stores a running sum that excludes the entry's own weight: weights 1 and 3 give 0 and 1, then 0
// and 0.25 after division by the total of 4. The first entry is always 0, and each entry carries
// its pixel position.
void Y3d2DTexture_CreateCDF(Y3d2DTexture *texture)
{
  if (!texture)
    return;
  YpImage *source = texture->CDFRefImage;
  if (!source || source->Width <= 0 || source->Height <= 0) {
    free(texture->CDF);
    texture->CDF = nullptr;
    return;
  }
  const int64_t w = source->Width, h = source->Height;
  // The result goes to a local first, so on failure the texture still owns its previous array.
  auto *cdf = (Y3d2DTextureCDFEntry *)realloc(texture->CDF, (size_t)(w * h) * sizeof(Y3d2DTextureCDFEntry));
  if (!cdf)
    return;
  texture->CDF = cdf;
  const YpPixelBuffer *buffer = nullptr;
  bool is8 = false;
  if (!(buffer = Buffer(source, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32)) &&
      !(buffer = Buffer(source, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32))) {
    is8 = (buffer = Buffer(source, YpPIXEL_RGBA, 4, YRESTYPE_UINT8)) ||
          (buffer = Buffer(source, YpPIXEL_RGB, 4, YRESTYPE_UINT8));
  }
  if (!buffer) {
    // No weights: an all-zero distribution, never memory left unwritten.
    char formats[512];
    YDiag(YCodeYellow, "IMPLEMENT ME [%s]", YpImage_PixelFormatsToString(source, formats));
    memset(cdf, 0, (size_t)(w * h) * sizeof *cdf);
    return;
  }
  const int64_t step = buffer->BytesPerPixel;
  double total = 0;
  for (int64_t y = 0, i = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++, i++) {
      cdf[i] = {(float)total, x, y};
      const uint8_t *p = buffer->Data + i * step;
      double sum;
      // The weight is the plain mean of red, green and blue; alpha does not count. An 8-bit white
      // pixel weighs about 0.996, since the divisor is 256.
      if (is8)
        sum = ((double)p[0] + p[1] + p[2]) * 0.333333333 * (1.0 / 256);
      else {
        const float *f = (const float *)p;
        sum = ((double)f[0] + f[1] + f[2]) * 0.333333333;
      }
      // Summed in double so that small weights are not lost against a large total; only the stored
      // values are float.
      total += (float)sum;
    }
  // A black image leaves all values at 0, and returning here avoids dividing by zero.
  if (total == 0)
    return;
  const double scale = 1.0 / total;
  for (int64_t i = 0; i < w * h; i++)
    cdf[i].Value = (float)(cdf[i].Value * scale);
}
