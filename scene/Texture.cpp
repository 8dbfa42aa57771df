// The 2D texture object: its class and defaults, the texture-image class,
// copies, attaching an image, and small queries.
#include "y3d/Texture.h"
#include "TextureInternal.h"

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/StrCompare.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <vector>

using namespace y3d_texture;

namespace {

// Texture IDs are drawn from the class's own counter, from 1.
std::atomic<int64_t> _TextureCounter{0};

// Only clears the pointers and the time; nothing is released here, which lets _Image_Free reuse
// it.
void _Image_Init(YObject *object)
{
  Y3dImage *image = (Y3dImage *)object;
  image->RGBf32 = image->RGBAu8 = image->RGBXu8 = image->GRAYu8 = nullptr;
  image->Time = 0.0;
}

// Resets the four pixel pointers without giving up a reference through them, so releasing the
// pixel buffers is not done at this level.
int _Image_Free(YObject *object)
{
  _Image_Init(object);
  return 0;
}

// Starts with a callable function and a zero factor, so Blend is never null and the blender adds
// nothing until it is configured.
void _DefaultBlender(Y3dTextureBlender *blender)
{
  blender->Target = nullptr;
  blender->Factor = 0.0f;
  blender->Channels = Y3DCHANNEL_INTENSITY;
  blender->Options = 1;
  blender->Blend = _Y3d_Blender_NOP;
}

void _Texture_Init(YObject *object)
{
  Y3d2DTexture *t = (Y3d2DTexture *)object;
  // Clears everything behind the YObject header and leaves the header alone, because its class,
  // flags and count are already set when this runs. Fields not assigned below therefore start as
  // zero or null.
  memset((char *)t + sizeof(YObject), 0, sizeof *t - sizeof(YObject));
  // The atomic pre-increment gives the first texture ID 1 and keeps IDs distinct across threads.
  // No texture gets 0, so a SourceID of 0 means that the texture was not made by
  // Y3d2DTexture_Copy.
  t->ID = ++_TextureCounter;
  t->ImageTime = -100000.0;
  t->ColorSpace = 1;
  // Sets the five lowest bits. Y3d2DTexture_CopyContents clears some of them when it supplies
  // derived data itself: 31 becomes 25 after the normal map and 17 after the CDF as well.
  t->PendingUpdates = 31;
  t->DisplayFlags = 8;
  _DefaultBlender(&t->Bump);
  _DefaultBlender(&t->Displacement);
  t->NormalMapType = 1;
  t->MagFilter = 1;
  t->CDFImageSizeDivider = 2;
  t->CDFImageBlurRadius = 400;
  t->AlphaTestFunc = 0x204;
}

// Images are given up through Drop and EmptyImages, while the file name, owned block, blenders and
// CDF are plain heap blocks and go to free.
int _Texture_Free(YObject *object)
{
  Y3d2DTexture *t = (Y3d2DTexture *)object;
  Y3d2DTextureShader_Free(t->TextureShader);
  t->TextureShader = nullptr;
  free(t->FileName);
  t->FileName = nullptr;
  Drop(t->Image);
  EmptyImages(t->Frames, t->Frames_Count, t->Frames_CountAllocated);
  free(t->OwnedBlock);
  t->OwnedBlock = nullptr;
  Drop(t->NormalMapPixelBuffer);
  Drop(t->NormalMapImage);
  EmptyImages(t->MipMaps, t->MipMaps_Count, t->MipMaps_CountAllocated);
  Y3dGL_TextureFreeGLTextures(t);
  EmptyImages(t->GLMipMaps, t->GLMipMaps_Count, t->GLMipMaps_CountAllocated);
  Drop(t->Mapper);
  free(t->Blenders);
  t->Blenders = nullptr;
  t->Blenders_Count = 0;
  Drop(t->CDFRefImage);
  free(t->CDF);
  t->CDF = nullptr;
  return 0;
}

// offsetof also accepts nested members, so an entry such as Bump.Factor can point straight into a
// blender embedded in the texture.
#define _RES(name, type, field)                                                                 \
  {name, type, offsetof(Y3d2DTexture, field), 0, 0, 0, 0, nullptr, nullptr}

} // namespace

YClass Y3dImage_class = {(char *)"Y3dImage", sizeof(Y3dImage), &YpImage_class, nullptr, 0,
                         nullptr, 0, 0, 0, nullptr, 0, 0, _Image_Init, nullptr, _Image_Free};

// Each entry pairs a field's offset with its type. The type must match the field's width, or
// access through the table would touch neighbouring bytes.
YResource Y3dTexture_resources[] = {
  _RES("FileName", YRESTYPE_STRINGPTR, FileName),
  _RES("UseMipmaps", YRESTYPE_BOOLEAN, UseMipmaps),
  _RES("AnisotropicFiltering", YRESTYPE_BOOLEAN, AnisotropicFiltering),
  _RES("MagFilter", YRESTYPE_INT8, MagFilter),
  _RES("ImageAsNormalMap", YRESTYPE_BOOLEAN, ImageAsNormalMap),
  _RES("NormalMapType", YRESTYPE_INT8, NormalMapType),
  _RES("CDFImageSizeDivider", YRESTYPE_INT16, CDFImageSizeDivider),
  _RES("CDFImageBlurRadius", YRESTYPE_UINT16, CDFImageBlurRadius),
  _RES("ColorSpace", YRESTYPE_UINT16, ColorSpace),
  _RES("Bump_Factor", YRESTYPE_FLOAT32, Bump.Factor),
  _RES("Bump_ChannelMask", YRESTYPE_INT32, Bump.Channels),
  _RES("Displacement_Factor", YRESTYPE_FLOAT32, Displacement.Factor),
  _RES("Displacement_ChannelMask", YRESTYPE_INT32, Displacement.Channels),
};
int64_t Y3dTexture_resources_Count = sizeof Y3dTexture_resources / sizeof Y3dTexture_resources[0];

// The list's count of 1 is written by hand and must follow any change to the array.
static YResource _TextureOutputs[] = {_RES("Bump", YRESTYPE_FLOAT32, Bump.Factor)};
YResourceList Y3d_TextureOutputs = {_TextureOutputs, 1};
#undef _RES

YClass Y3d2DTexture_class = {(char *)"Y3dTexture", sizeof(Y3d2DTexture), nullptr,
                             Y3dTexture_resources,
                             sizeof Y3dTexture_resources / sizeof Y3dTexture_resources[0], nullptr,
                             0, 0, 0, nullptr, 0, 0, _Texture_Init, nullptr, _Texture_Free};

Y3d2DTexture *Y3d2DTexture_New(void)
{
  return (Y3d2DTexture *)YObject_New(&Y3d2DTexture_class);
}

// Prepares a texture in storage the caller provides. The header is marked YOBJECT_STATIC because
// the memory does not come from YObject_New. Earlier contents are overwritten, not released, so a
// texture that still holds data must not be passed in.
void Y3d2DTexture_Init(Y3d2DTexture *texture)
{
  if (!texture)
    return;
  memset(&texture->Header, 0, sizeof texture->Header);
  texture->Header.Flags = YOBJECT_STATIC;
  texture->Header.Class = &Y3d2DTexture_class;
  _Texture_Init(&texture->Header);
}

// Makes a new texture, names it, then leaves the fields to Y3d2DTexture_CopyContents. The objects
// are used only to find a name that is not yet taken; null and unnamed ones are skipped.
Y3d2DTexture *Y3d2DTexture_Copy(Y3d2DTexture *source, uint8_t withData, YObject *const *objects,
                                int64_t count)
{
  if (!source)
    return nullptr;
  Y3d2DTexture *copy = Y3d2DTexture_New();
  if (!copy)
    return nullptr;
  copy->SourceID = source->ID;
  char *name = nullptr;
  if (count >= 1 && objects) {
    std::vector<char *> names;
    for (int64_t i = 0; i < count; i++)
      if (objects[i] && objects[i]->Name)
        names.push_back(objects[i]->Name);
    name = YStr_StringGetUnique(source->Header.Name, names.data(), (int64_t)names.size());
  }
  // Reached without a list of objects, or when no unique name came back. The copy then shares the
  // source's name text, and stays unnamed if the source has none.
  if (!name && source->Header.Name)
    name = YStrDup(source->Header.Name);
  YObject_SetName(&copy->Header, name, 0);
  Y3d2DTexture_CopyContents(source, copy, withData);
  return copy;
}

void Y3d2DTexture_CopyContents(Y3d2DTexture *s, Y3d2DTexture *d, uint8_t withData)
{
  // Copying a texture onto itself must stop here: without data, the branch below would drop its
  // own normal map.
  if (!s || !d || s == d)
    return;
  char *fileName = s->FileName ? YStrDup(s->FileName) : nullptr;
  free(d->FileName);
  d->FileName = fileName;
  // Has to be set before the image is attached, because Y3d2DTexture_SetImage may turn a
  // ColorSpace of 2 into 1 to suit that image.
  d->ColorSpace = s->ColorSpace;
  d->DisplayFlags = s->DisplayFlags;
  d->MagFilter = s->MagFilter;
  d->UseMipmaps = s->UseMipmaps;
  d->AnisotropicFiltering = s->AnisotropicFiltering;
  d->CDFImageSizeDivider = s->CDFImageSizeDivider;
  d->CDFImageBlurRadius = s->CDFImageBlurRadius;

  // The image first: attaching it drops the destination's own GL objects,
  // which would otherwise take the shared ones with them.
  Y3d2DTexture_SetImage(d, s->Image);
  Hold(d->GLTexture2D, s->GLTexture2D);
  Hold(d->GLTextureCube, s->GLTextureCube);
  d->AlphaTestFunc = s->AlphaTestFunc;
  d->AlphaTestRef = s->AlphaTestRef;

  // The normal map and the CDF are only carried over when the source has an image with a nonzero
  // width and height.
  const bool sized = s->Image && s->Image->Image.Width && s->Image->Image.Height;
  if (withData) {
    if (s->NormalMapImage && sized) {
      d->PendingUpdates &= ~0x6;
      Drop(d->NormalMapPixelBuffer);
      Hold(d->NormalMapImage, (YpImage *)Y_Copy(&s->NormalMapImage->Header));
      _Texture_SetNormalMapPixelBuffer(d);
    }
    if (s->CDF && sized) {
      // The CDF has one entry per pixel of its reference image, so a 64 x 32 reference means 2048
      // entries. Without a reference image the length is unknown and no table is copied.
      int64_t n = s->CDFRefImage ? s->CDFRefImage->Width * s->CDFRefImage->Height : 0;
      free(d->CDF);
      d->CDF = nullptr;
      if (n > 0 && (d->CDF = (Y3d2DTextureCDFEntry *)malloc((size_t)n * sizeof *d->CDF)))
        memcpy(d->CDF, s->CDF, (size_t)n * sizeof *d->CDF);
      d->PendingUpdates &= ~0xa;
    }
    d->CDFImageSizeDivider = s->CDFImageSizeDivider;
    Hold(d->CDFRefImage,
         s->CDFRefImage ? (YpImage *)Y_Copy(&s->CDFRefImage->Header) : (YpImage *)nullptr);
    // The levels are shared, not duplicated: the destination gets its own array, and each non-null
    // level gains a reference that EmptyImages later gives up.
    if (s->MipMaps_Count > 0) {
      EmptyImages(d->MipMaps, d->MipMaps_Count, d->MipMaps_CountAllocated);
      auto **levels = (YpImage **)calloc((size_t)s->MipMaps_Count, sizeof(YpImage *));
      if (levels) {
        for (int64_t i = 0; i < s->MipMaps_Count; i++)
          if ((levels[i] = s->MipMaps[i]))
            levels[i]->Header.RefCnt++;
        d->MipMaps = levels;
        d->MipMaps_Count = d->MipMaps_CountAllocated = s->MipMaps_Count;
      }
    }
  } else {
    // Attaching a different image has already dropped these. This covers two textures that held
    // the same image, where Y3d2DTexture_SetImage returned early.
    Drop(d->NormalMapPixelBuffer);
    Drop(d->NormalMapImage);
  }

  // If the allocation fails, the destination ends with no blenders and a count of 0, never a count
  // without an array.
  Y3dTextureBlender *blenders = nullptr;
  int64_t n = 0;
  if (s->Blenders && s->Blenders_Count > 0 &&
      (blenders = (Y3dTextureBlender *)malloc((size_t)s->Blenders_Count * sizeof *blenders))) {
    memcpy(blenders, s->Blenders, (size_t)s->Blenders_Count * sizeof *blenders);
    n = s->Blenders_Count;
  }
  free(d->Blenders);
  d->Blenders = blenders;
  d->Blenders_Count = n;
  // Must follow the attaching of the image, which refits the destination's channel masks; here the
  // source's settings replace them unchanged.
  d->Bump = s->Bump;
  d->Displacement = s->Displacement;

  d->ImageAsNormalMap = s->ImageAsNormalMap;
  d->NormalMapType = s->NormalMapType;
}

// Replaces the image and discards what was derived from the old one: normal map, GL textures and
// mipmaps. A null image detaches. The test compares pointers, so passing the same image object
// again refreshes nothing, even if its pixels have changed.
void Y3d2DTexture_SetImage(Y3d2DTexture *texture, Y3dImage *image)
{
  if (!texture || texture->Image == image)
    return;
  Drop(texture->NormalMapPixelBuffer);
  Drop(texture->NormalMapImage);
  Y3dGL_TextureFreeGLTextures(texture);
  EmptyImages(texture->MipMaps, texture->MipMaps_Count, texture->MipMaps_CountAllocated);
  Hold(texture->Image, image);

  YpPixelBuffer *richest = image ? YpImage_PixelBufferRichest(&image->Image) : nullptr;
  int32_t pixelType = richest ? richest->Format.PixelType : 0;
  // ColorSpace 2 is kept only for RGB and RGBA pixels; a gray image, for example, moves it to 1.
  // Detaching leaves the setting as it is.
  if (image && pixelType != YpPIXEL_RGB && pixelType != YpPIXEL_RGBA && texture->ColorSpace == 2)
    texture->ColorSpace = 1;
  _Y3dTexture_CorrectBlenderChannels(texture, pixelType,
                                     richest ? YpPixelBuffer_ChannelsSupported(richest, 1) : 0);
}

void Y3d2DTexture_Print(const Y3d2DTexture *texture, int32_t indent)
{
  if (!texture)
    return;
  // Clamped to 0 through 256 so that the spaces and the terminator fit the 257 bytes: -3 gives 0
  // and 300 gives 256.
  int n = indent < 0 ? 0 : indent > 256 ? 256 : indent;
  char pad[257];
  memset(pad, ' ', (size_t)n);
  pad[n] = 0;
  const char *name = texture->Header.Name ? texture->Header.Name : "";
  printf("%sName: %s [%p] RefCnt: %d\n", pad, name, (const void *)texture, texture->Header.RefCnt);
  printf("%sFile name: %s\n", pad, texture->FileName ? texture->FileName : "(null)");
  if (texture->Image)
    printf("%sSize:        %lldx%lld\n", pad, (long long)texture->Image->Image.Width,
           (long long)texture->Image->Image.Height);
  else
    printf("%sSize:        <no image>\n", pad);
  fflush(stdout);
}

// Any percent sign in the file name counts as a frame pattern, as in fire%03d.png; the file itself
// is not looked at.
int Y3d2DTexture_IsAnimated(const Y3d2DTexture *texture)
{
  return texture && texture->FileName && strchr(texture->FileName, '%');
}

// Recognises the emission parameter by colour type and field offset, not by name. The first
// blender that matches decides, and a zero factor means not emissive.
int Y3d2DTexture_IsEmissive(const Y3d2DTexture *texture)
{
  if (!texture)
    return 0;
  for (int64_t i = 0; i < texture->Blenders_Count; i++) {
    const YResource *target = texture->Blenders[i].Target;
    if (target && (target->Type & YRESTYPE_MASK) == YRESTYPE_COLOR &&
        target->Offset == (int64_t)offsetof(Y3dShader, Emission))
      return !(texture->Blenders[i].Factor == 0.0f);
  }
  return 0;
}
