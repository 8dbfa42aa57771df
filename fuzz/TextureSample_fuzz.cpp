// Texture lookups at coordinates from outside (mesh texture coordinates and
// footprints of a loaded scene): a small image of any sampled format, the
// texture's settings, then samples through the sampler that preparation
// chooses. Input: a header of setting bytes, then the image's bytes, then
// floats for s, t, the footprint and the sub-samples. No lookup may read
// outside a buffer, whatever the coordinates.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "y3d.h"

namespace {

struct Format {
  int32_t Type, Channels, Component;
};
const Format kFormats[] = {
  {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32}, {YpPIXEL_RGBA, 4, YRESTYPE_UINT16},
  {YpPIXEL_RGBA, 4, YRESTYPE_UINT8},   {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32},
  {YpPIXEL_RGB, 3, YRESTYPE_UINT16},   {YpPIXEL_RGB, 4, YRESTYPE_UINT8},
  {YpPIXEL_RG, 2, YRESTYPE_UINT8},     {YpPIXEL_GRAYA, 2, YRESTYPE_FLOAT32},
  {YpPIXEL_GRAYA, 2, YRESTYPE_UINT16}, {YpPIXEL_GRAYA, 2, YRESTYPE_UINT8},
  {YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32}, {YpPIXEL_GRAY, 1, YRESTYPE_UINT16},
  {YpPIXEL_GRAY, 1, YRESTYPE_INT16},   {YpPIXEL_GRAY, 1, YRESTYPE_UINT8},
  {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT64},  // no sampler reads it
};

// A shader whose one colour a texture may drive.
struct Shader {
  Y3dShader Base;
};
YResUIArg kMayComeFromTexture[] = {{(char *)Y3dNMayComeFromTexture, 1}, {nullptr, 0}};
YResource kResources[] = {{"Diffuse", YRESTYPE_COLOR, offsetof(Y3dShader, Emission), 0, 0, 0, 0,
                           nullptr, kMayComeFromTexture}};
YClass kShaderClass = {(char *)"FuzzShader", sizeof(Shader), nullptr, kResources, 1, nullptr, 0, 0,
                       0, nullptr, 0, 0, nullptr, nullptr, nullptr};

struct Reader {
  const uint8_t *Data;
  size_t Size, At = 0;
  uint8_t Byte() { return At < Size ? Data[At++] : 0; }
  float Float()
  {
    float f = 0;
    if (At + 4 <= Size)
      memcpy(&f, Data + At, 4);
    At += 4;
    return f;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 8192)
    return 0;
  Reader in{data, size};
  const Format &f = kFormats[in.Byte() % (sizeof kFormats / sizeof kFormats[0])];
  const int64_t w = 1 + in.Byte() % 16, h = 1 + in.Byte() % 16;
  const uint8_t flags = in.Byte();
  const int8_t wrapS = (int8_t)in.Byte(), wrapT = (int8_t)in.Byte();
  const int32_t subPixels = 1 + in.Byte() % 12, samples = 1 + in.Byte() % 64;

  auto *image = (Y3dImage *)YpImage_NewC(&Y3dImage_class, w, h, f.Type, f.Channels, f.Component, 1);
  if (!image)
    return 0;
  image->Image.Header.RefCnt = 1;
  YpPixelBuffer *buffer = image->Image.PixelBuffers[0];
  const size_t bytes = (size_t)(buffer->BytesPerRow * h);
  for (size_t i = 0; i < bytes; i++)
    buffer->Data[i] = in.Byte();

  Y3d2DTexture *texture = Y3d2DTexture_New();
  texture->Header.RefCnt = 1;
  texture->ColorSpace = flags & 1 ? 2 : 1;
  texture->MagFilter = flags & 2 ? 1 : 0;
  texture->UseMipmaps = (flags >> 2) & 1;
  texture->AnisotropicFiltering = (flags >> 3) & 1;
  texture->ImageAsNormalMap = (flags >> 4) & 1;
  texture->NormalMapType = (flags >> 5) & 1;
  texture->Bump.Factor = flags & 0x40 ? 1.5f : 0;
  Y3d2DTexture_SetImage(texture, image);
  Shader shader{};
  shader.Base.Header.Class = &kShaderClass;
  Y3dMaterial material{};
  material.Shader = &shader.Base;
  Y3dTexture_UpdateBlenders(&material, texture, 1);
  Y3d2DTexture_UpdateForDisplay(&material, texture, subPixels, samples, flags & 0x80 ? 7 : 5, 0);

  std::vector<Y3dTextureSubSample> subs(32);
  while (texture->Sampler && in.At < in.Size) {
    Y3dTextureSample sample{};
    sample.S = in.Float();
    sample.T = in.Float();
    sample.Tangent[0] = in.Float();
    sample.FootprintS = in.Float();
    sample.FootprintT = in.Float();
    sample.NumOfSubSamples = in.Byte() % 33;
    for (int i = 0; i < sample.NumOfSubSamples; i++)
      subs[i] = {in.Float(), in.Float()};
    sample.SubSamples = subs.data();
    Y3dTextureShading shading{{0, 0, 1}};
    float rgba[4];
    texture->Sampler(texture, &sample, wrapS, wrapT, &shading, rgba);
    for (int64_t i = 0; i < texture->Blenders_Count; i++) {
      const Y3dTextureBlender &b = texture->Blenders[i];
      b.Blend(&b, (char *)&shader + b.Target->Offset, rgba[0], rgba[1], rgba[2], rgba[3]);
    }
  }
  _Y_Delete(&texture->Header);
  _Y_Delete(&image->Image.Header);
  return 0;
}
