// Normal maps for the shading-language renderers: the renderer class's pixel
// format closest to the normal map's, the normal map converted into it when
// needed, and the result attached to the texture's GL texture; and the
// release of those renderers' class data.
#include "y3d/SLNormalMaps.h"

#include "ygl/GLTexture.h"
#include "yrender/Renderer.h"

#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/VertexGeometry.h"
#include "ycore/Log.h"
#include "ycore/ResourceList.h"
#include "yimage/PixelBuffer.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

const char *_Name(const Y3d2DTexture *texture)
{
  return texture->FileName ? texture->FileName : "";
}

// The GL texture takes the image and the buffer, one reference each.
void _Attach(YpGLTexture *gl, YpImage *image, YpPixelBuffer *buffer)
{
  // Both new references are taken before the old ones are released: when the GL texture already
  // holds this image or buffer, releasing first could free it.
  image->Header.RefCnt++;
  buffer->Header.RefCnt++;
  if (gl->Image)
    _Y_Delete(&gl->Image->Header);
  if (gl->PixelBuffer)
    _Y_Delete(&gl->PixelBuffer->Header);
  gl->Image = image;
  gl->PixelBuffer = buffer;
}

// One normal component as a byte.
template <typename T> uint8_t _Byte(T x);
// Maps -1 to 0, 0 to 128 and 1 to 255: 1 * 127.9 + 128 is 255.9, which the upper clamp catches.
// NaN fails both comparisons and ends up as 0.
template <> uint8_t _Byte(float x)
{
  // Components outside [-1, 1] (and NaN) would not fit a byte: clamp them.
  const float v = x * 127.9f + 128.0f;
  return v >= 255.0f ? 255 : v > 0.0f ? (uint8_t)(int)v : 0;
}
// Dividing by 256 gives -128 to 127, and flipping the top bit moves that to 0 to 255: -32768
// becomes 0, 0 becomes 128, 32767 becomes 255.
template <> uint8_t _Byte(int16_t x) { return (uint8_t)((x / 256) ^ 0x80); }
// Unsigned input is already offset, so the high byte is enough: 32768 becomes 128, the same zero
// as in the other two.
template <> uint8_t _Byte(uint16_t x) { return (uint8_t)(x / 256); }

template <typename T>
void _Convert(const YpPixelBuffer *source, YpPixelBuffer *destination, int64_t width,
              int64_t height)
{
  // Writes four bytes per texel whatever the source's channel count, so the destination must be a
  // four-channel byte buffer of at least width by height.
  const int32_t channels = source->Format.Channels;
  for (int64_t y = 0; y < height; y++) {
    // Rows are located by BytesPerRow, not by width, because either buffer may pad its rows.
    const T *in = (const T *)(source->Data + y * source->BytesPerRow);
    uint8_t *out = destination->Data + y * destination->BytesPerRow;
    for (int64_t x = 0; x < width; x++, in += channels, out += 4) {
      // A channel the source lacks is written as 128, which stands for a component of zero; the
      // fourth byte is opaque.
      for (int c = 0; c < 3; c++)
        out[c] = c < channels ? _Byte<T>(in[c]) : 128;
      out[3] = 255;
    }
  }
}

// The renderer class's format closest to the source: an exact match, or the
// first of the same pixel type, replaced by a later one of the same
// component type.
const YpPixelFormat *_Closest(const Y3dSRendererClassData *data, const YpPixelFormat &source,
                              bool *exact)
{
  // Returns a pointer into the class's own format list, or null when the class has no data or no
  // format of this pixel type.
  const YpPixelFormat *candidate = nullptr;
  *exact = false;
  for (int64_t i = 0; data && i < data->NumOfPixelFormats; i++) {
    const YpPixelFormat &f = data->PixelFormats[i];
    YDiag(nullptr, "  [%d %d %d]  NComponents %lld", f.PixelType, f.Channels, f.ComponentType,
          (long long)f.Channels);
    if (YpPixelFormat_Equal(&f, &source)) {
      *exact = true;
      return &f;
    }
    if (f.PixelType != source.PixelType)
      continue;
    // A candidate that shares the component type is final unless an exact match follows. For a
    // three-channel float source and the list four-channel bytes, four-channel floats, two-channel
    // floats of one pixel type, the second replaces the first and the third is passed over. The
    // channel count plays no part in this choice.
    if (!candidate || (candidate->ComponentType != source.ComponentType &&
                       f.ComponentType == source.ComponentType))
      candidate = &f;
  }
  return candidate;
}

} // namespace

// Counts the attributes with this semantic that a draw can supply. A poly group adds its per-node
// attributes to the geometry's per-vertex ones. For poly groups and point sets the answer is 0
// unless the material's shader uses vertex attributes; other geometry is counted without asking
// the shader.
int64_t Y3dShaderVariant_NumOfAttributesBySemantic(Y3dObject *geometry, YObject *polyGroup,
                                                   Y3dMaterial *material, const char *semantic)
{
  int64_t n = 0;
  if (Y3dObject *v = geometry ? Y3dVertexGeometry_CastTo(geometry) : nullptr) {
    const Y3dVertexGeometry *vg = (const Y3dVertexGeometry *)v;
    // A temporary view of the geometry's array; it owns nothing and is not freed.
    const YResourceList attributes = {vg->VertexAttributes, vg->NumOfVertexAttributes};
    n = YResources_CountBySemantic(&attributes, semantic);
  }
  const bool receives = material && material->Shader && material->Shader->UsesVertexAttributes;
  if (polyGroup && _Y_IsSubClass(polyGroup->Class, &Y3dPolyGroup_class))
    return receives ? n + YResources_CountBySemantic(
                              &((const Y3dPolyGroupBase *)polyGroup)->VertexNodeAttributes, semantic)
                    : 0;
  if (geometry && _Y_IsSubClass(geometry->Header.Class, &Y3dPointSet_class.Core))
    return receives ? n : 0;
  return n;
}

// Releases the data hung on the renderer class. ClassData is cleared at the end, so a second call
// finds nothing and returns.
int32_t Y3dSRenderer_ClassFree(YClass *rendererClass)
{
  Y3dRendererClass *cls = (Y3dRendererClass *)rendererClass;
  if (!cls || !cls->ClassData)
    return 0;
  Y3dSRendererClassData *data = (Y3dSRendererClassData *)cls->ClassData;
  free(data->LanguageName);
  free(data->LanguageVersion);
  data->LanguageName = data->LanguageVersion = nullptr;
  free(data);
  cls->ClassData = nullptr;
  return 0;
}

// Brings the material's textures to the point where their normal maps are attached. The result is
// 1 on every path, so it says nothing about success; the texture's attached flag does.
int32_t Y3dMaterial_SLUpdateNormalMaps(void *context, void *renderer, Y3dMaterial *material,
                                       YObject **mappers, int64_t mappersCount,
                                       YObject **textureMappers, int64_t textureMappersCount)
{
  if (!material || material->Textures_Count <= 0 || !mappers || mappersCount <= 0 ||
      !renderer || !((Y3dRenderer *)renderer)->Tx)
    return 1;
  int64_t count = material->Textures_Count;
  // With texture mappers, texture j goes with mapper j, so the loop ends at the shorter list.
  // Without them, all textures share the first mapper.
  if (!textureMappers)
    YDiag(YCodeYellow, "IMPLEMENT ME%s No PTextureMapperRefs", YCodeNormal);
  else if (textureMappersCount < count)
    count = textureMappersCount;
  for (int64_t j = 0; j < count; j++) {
    Y3d2DTexture *texture = material->Textures[j];
    // Attached textures are skipped, so a changed normal map is picked up here only after its flag
    // has been cleared.
    if (texture && !(texture->GPUFlags & Y3DGPU_NORMALMAP_ATTACHED))
      Y3dShader_UpdateNormalMap(context, renderer, material, nullptr, texture,
                                textureMappers ? textureMappers[j] : mappers[0]);
  }
  return 1;
}

// Attaches one texture's normal map to its GL texture, directly or after conversion to bytes. It
// returns 0 whatever happens; success shows as Y3DGPU_NORMALMAP_ATTACHED in GPUFlags.
int32_t Y3dShader_UpdateNormalMap(void *context, void *renderer, Y3dMaterial *material, void *,
                                  Y3d2DTexture *texture, YObject *mapper)
{
  if (!texture || !texture->NormalMapImage)
    return 0;
  // The GL texture is made on demand and checked again, since the update may not produce one.
  if (!texture->GLTexture2D)
    Y3dScene_TextureUpdateGLImage(context, texture, mapper, nullptr);
  if (!texture->GLTexture2D)
    return 0;
  YDiag(nullptr, "Material %s%s%s  Texture %s", YCodeGreen,
        material && material->Header.Name ? material->Header.Name : "", YCodeNormal,
        _Name(texture));
  // The pixel buffer is built on demand too. Both the image and the buffer are tested afterwards,
  // because the update works on the texture itself and may leave either one null.
  if (!texture->NormalMapPixelBuffer) {
    Y3d2DTexture_UpdateNormalMap(texture);
    if (!texture->NormalMapImage)
      return 0;
    if (!texture->NormalMapPixelBuffer) {
      YDiag(YCodeRed, "PTexture->NormalMapPixelBuffer is NULL%s  [%s]", YCodeNormal,
            _Name(texture));
      return 0;
    }
  }
  YpGLTexture *gl = (YpGLTexture *)texture->GLTexture2D;
  YpImage *image = texture->NormalMapImage;
  YpPixelBuffer *source = texture->NormalMapPixelBuffer;
  const YpPixelFormat from = source->Format;
  YDiag(nullptr, "[%d %d %d]  NComponents %lld", from.PixelType, from.Channels,
        from.ComponentType, (long long)from.Channels);
  const Y3dRendererClass *cls =
      renderer ? (const Y3dRendererClass *)((YObject *)renderer)->Class : nullptr;
  bool exact;
  const YpPixelFormat *to =
      _Closest(cls ? (const Y3dSRendererClassData *)cls->ClassData : nullptr, from, &exact);
  if (!to)
    return 0;
  // The renderer takes this format as it is, so the source buffer is shared and nothing is
  // converted.
  if (exact) {
    YDiag(YCodeGreen, "Exact match%s %s", YCodeNormal, _Name(texture));
    _Attach(gl, image, source);
    texture->GPUFlags |= Y3DGPU_NORMALMAP_ATTACHED;
    return 0;
  }
  // The one conversion written here goes to four-channel bytes; a closest format of another layout
  // ends the attempt.
  if (to->PixelType != YpPIXEL_RGB || to->ComponentType != YRESTYPE_UINT8 || to->Channels != 4) {
    YDiagImplementMe();
    return 0;
  }
  // The GL texture was sized for the texture's image; a normal map of
  // another size is not uploaded through it.
  const int64_t texels = gl->Image ? gl->Image->Width * gl->Image->Height : 0;
  if (texels != image->Width * image->Height) {
    YDiag(YCodeYellow, "%lldx%lld normal map for %lld texels: not attached",
          (long long)image->Width, (long long)image->Height, (long long)texels);
    return 0;
  }
  // Byte sources that did not match exactly, such as three-channel ones, stop here too, as
  // _Convert has no byte input.
  if (from.ComponentType != YRESTYPE_FLOAT32 && from.ComponentType != YRESTYPE_INT16 &&
      from.ComponentType != YRESTYPE_UINT16) {
    YDiagImplementMe();
    return 0;
  }
  YpPixelBuffer *converted = nullptr;
  if (YpImage_PixelBufferAdd(image, YpPIXEL_RGB, 4, YRESTYPE_UINT8,
                             YpCREATE_REUSE | YpCREATE_ALLOCATE, &converted) != 0 ||
      !converted)
    return 0;
  switch (from.ComponentType) {
  case YRESTYPE_FLOAT32:
    _Convert<float>(source, converted, image->Width, image->Height);
    break;
  case YRESTYPE_INT16:
    _Convert<int16_t>(source, converted, image->Width, image->Height);
    break;
  // The test above let three component types through, so what remains is the unsigned 16-bit one.
  default:
    _Convert<uint16_t>(source, converted, image->Width, image->Height);
    break;
  }
  _Attach(gl, image, converted);
  // Set after the attachment, never on the early returns, so a failed texture is tried again by
  // the next Y3dMaterial_SLUpdateNormalMaps.
  texture->GPUFlags |= Y3DGPU_NORMALMAP_ATTACHED;
  return 0;
}
