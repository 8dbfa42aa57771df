// The materials chunk (MATL): per material its image, its shader's class
// name and image, and its 2D textures with their texture shaders, blender
// values and image lists. Geometry payloads name materials by their
// position here, which is their position in the saver's and the loader's
// material lists.
#include "NativeIO.h"

#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>

#include <vector>

namespace {

// Turns materials into a stream of resource images and small fields, and builds them again from
// it. Saving passes its images through one buffer in the saver, so an image is written out before
// the next conversion refills the buffer. Loading walks a cursor through the same order: material
// image, shader, then per texture its image, texture shader, blenders and image list. The images
// carry no separate length field here; their reader reports how many bytes it used and the calling
// code moves the cursor by that, so a missed or wrong skip misplaces the fields that follow.
YResourceList _MaterialList() { return {Y3dMaterial_resources, Y3dMaterial_resources_Count}; }
YResourceList _TextureList() { return {Y3dTexture_resources, Y3dTexture_resources_Count}; }

// A 2D-texture shader instance begins with its class.
Y3d2DTextureShaderClass *_TextureShaderClass(const void *shader)
{
  return shader ? *(Y3d2DTextureShaderClass *const *)shader : nullptr;
}

YResourceList _OwnList(const YClass *cls) { return {cls->Resources, cls->NumOfResources}; }

// Gives null when the context has no entry for the class; the callers hand that on to the image
// reader as it is.
const YResource *_Names(YResContext *context, const YClass *cls)
{
  const YResClassEntry *entry = YLst_ClassEntryFind(context->Classes, context->Classes_Count, cls);
  return entry ? entry->AllDefinitions : nullptr;
}

const char *_NameOf(const YObject *o) { return o && o->Name ? o->Name : ""; }

// Callers pass the conversion call itself as the size argument. It has therefore run, and filled
// or replaced saver->Image, before the pointer is read here. A size of zero or less writes
// nothing.
void _ImageWrite(NWriter *out, Y3dSaver *saver, int64_t size)
{
  if (size > 0)
    out->Bytes(saver->Image, size);
}

// The order of fields here must match _TextureRead: prefix, image, texture shader, blenders, image
// list.
void _TextureSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3d2DTexture *texture)
{
  YRes_AddObjectFlagsAndID(out, context, &texture->Header, 1);
  const YResourceList textureList = _TextureList();
  _ImageWrite(out, saver,
              YRes_ToBinaryImage(context, &textureList, texture, &saver->Image, &saver->ImageSize,
                                 nullptr));
  Y3d2DTextureShaderClass *shaderClass = _TextureShaderClass(texture->TextureShader);
  if (shaderClass && shaderClass->Core.Name && *shaderClass->Core.Name) {
    out->Text(shaderClass->Core.Name);
    const YResourceList own = _OwnList(&shaderClass->Core);
    _ImageWrite(out, saver,
                YRes_ToBinaryImage(context, &own, texture->TextureShader, &saver->Image,
                                   &saver->ImageSize, nullptr));
  } else {
    // Stands in the place of the shader's name: _TextureShaderRead takes an empty name as no
    // texture shader.
    out->U8(0);
  }
  // The count falls to 0 when the array is missing, in step with the loop below, which then writes
  // no pairs.
  out->U32((uint32_t)(texture->Blenders ? texture->Blenders_Count : 0));
  for (int64_t k = 0; texture->Blenders && k < texture->Blenders_Count; k++) {
    out->F32(texture->Blenders[k].Factor);
    out->U32((uint32_t)texture->Blenders[k].Channels);
  }
  out->U32((uint32_t)(texture->Frames ? texture->Frames_Count : 0));
  for (int64_t i = 0; texture->Frames && i < texture->Frames_Count; i++) {
    const Y3dImage *image = (const Y3dImage *)texture->Frames[i];
    // An empty slot is still written, with time 0 and no file name, so the number of records
    // agrees with the count above.
    out->F64(image ? image->Time : 0.0);
    out->Text(image ? image->Image.FileName : nullptr);
  }
}

// Skips a resource image by the length its header gives; false when it
// cannot be measured.
bool _ImageSkip(YResContext *context, const Y3dLoader *loader, NCursor &c)
{
  // With no resource list, base or fixups to fill, the call serves to learn the image's length.
  const int64_t size = YRes_FromBinaryImage(context, loader->FileBase, c.At, c.Left(), nullptr,
                                            nullptr, nullptr, nullptr, nullptr, nullptr);
  return size > 0 && c.Skip(size);
}

// Returns the bytes used, or a negative code, and leaves the cursor where it was: callers must
// skip that length themselves. References met in the image are gathered in the context's fixup
// list.
int64_t _ImageRead(YResContext *context, const Y3dLoader *loader, NCursor &c,
                   const YResource *names, const YResourceList &list, void *base)
{
  return YRes_FromBinaryImage(context, loader->FileBase, c.At, c.Left(), names, &list, base,
                              &context->Fixups, &context->Fixups_Count,
                              &context->Fixups_CountAllocated);
}

// The callers pass their own __LINE__, so the message tells the failing step apart although it
// names the same function for all of them.
void _LoadFailed(int line, const char *what, const Y3dMaterial *material)
{
  _Y_Diag("_MaterialsLoad", NATIVEIO_LOAD_SOURCE, line, YCodeYellow,
          "Material [%s] %sloading failed", _NameOf(&material->Header), what);
}

// The shader after the marker: a registered class is read with its own
// resources; another gets an inactive class of that name and its image is
// skipped. Without a shader the material keeps none.
int _ShaderRead(YResContext *context, Y3dLoader *loader, NCursor &c, Y3dMaterial *material)
{
  const uint8_t marker = c.U8();
  if (marker == 0 || c.Bad)
    return c.Bad ? YRES_CORRUPT_DATA : 0;
  if (marker != 1) {
    _Y_Diag("_MaterialsLoad", NATIVEIO_LOAD_SOURCE, __LINE__, "",
            "%sIMPLEMENT ME%s shadegraphs are not supported yet", YCodeYellow, YCodeNormal);
    return 0;
  }
  const char *name = c.Text();
  if (!name)
    return YRES_CORRUPT_DATA;
  Y3dShaderClass *cls = Y3dShader_ClassByName(name);
  // A class can be found by name and still be inactive, for instance one registered below for an
  // earlier material; its image is then skipped like that of an unknown class.
  const bool active = cls && (cls->Core.Flags & YCLASS_ACTIVE);
  if (!cls)
    cls = Y3dShader_ClassRegisterInactive(name);
  Y3dShader *shader = cls ? Y3dShader_New(cls) : nullptr;
  if (!shader)
    return YRES_NO_MEMORY;
  // Remembered so that the cursor can go back to the start of the image if moving past it fails.
  const uint8_t *image = c.At;
  if (active) {
    const int64_t used = YObject_ResourcesFromBinaryImage(
        &shader->Header, context, loader->FileBase, c.At, c.Left(), &context->Fixups,
        &context->Fixups_Count, &context->Fixups_CountAllocated);
    // A shader that cannot be read is logged but does not fail the load: the material still gets
    // the shader made above.
    if (used < 0)
      _LoadFailed(__LINE__, "", material);
    else
      c.Skip(used);
  } else if (!_ImageSkip(context, loader, c)) {
    _LoadFailed(__LINE__, "", material);
  }
  if (c.Bad)
    c = NCursor{c.Base, image, c.End};
  Y3dMaterial_SetShader(material, shader);
  // A count of zero means that the material took no reference, so nobody else would delete the
  // shader.
  if (shader->Header.RefCnt == 0)
    _Y_Delete(&shader->Header);
  return 0;
}

// The texture shader after a texture image: a registered class is made
// and read; the image of another is skipped by its length.
int _TextureShaderRead(YResContext *context, Y3dLoader *loader, NCursor &c,
                       Y3dMaterial *material, Y3d2DTexture *texture)
{
  const char *name = c.Text();
  if (!name)
    return YRES_CORRUPT_DATA;
  if (!*name)
    return 0;
  Y3d2DTextureShaderClass *cls = Y3d2DTextureShader_ClassByName(name);
  // Unlike _ShaderRead, this makes no inactive class: the texture keeps whatever texture shader it
  // had. An image that cannot be measured ends the load with an error, because the blender values
  // behind it cannot be found.
  if (!cls || !(cls->Core.Flags & YCLASS_ACTIVE)) {
    if (_ImageSkip(context, loader, c))
      return 0;
    _LoadFailed(__LINE__, "TextureShader ", material);
    return YRES_CORRUPT_DATA;
  }
  void *shader = Y3d2DTextureShader_New(cls);
  if (!shader)
    return YRES_NO_MEMORY;
  // The texture may already hold a shader at this point, which would leak if the pointer were
  // simply overwritten.
  if (texture->TextureShader)
    Y3d2DTextureShader_Free(texture->TextureShader);
  // Stored before its image is read, so the texture already holds the shader if one of the returns
  // below reports an error.
  texture->TextureShader = shader;
  // A class without resources of its own was written without an image.
  if (!cls->Core.Resources || cls->Core.NumOfResources <= 0)
    return 0;
  const int64_t used = _ImageRead(context, loader, c, _Names(context, &cls->Core),
                                  _OwnList(&cls->Core), shader);
  if (used < 0 || !c.Skip(used)) {
    _LoadFailed(__LINE__, "TextureShader ", material);
    return used < 0 ? (int)used : YRES_CORRUPT_DATA;
  }
  return 0;
}

int _ImagesRead(Y3dLoader *loader, NCursor &c, Y3d2DTexture *texture)
{
  const int32_t count = (int32_t)c.U32();
  // The count is taken as signed, so 0xFFFFFFFF becomes -1 and means no images.
  if (count <= 0)
    return c.Bad ? YRES_CORRUPT_DATA : 0;
  // An entry needs at least 9 bytes: 8 for the time and 1 for the text. A count of 100 is thus
  // refused when fewer than 900 bytes are left, before an image is allocated.
  if (!c.Fits(count, 9) || !_LoaderSpend(loader, count, sizeof(Y3dImage) + sizeof(void *)))
    return YRES_CORRUPT_DATA;
  for (int32_t i = 0; i < count; i++) {
    const double time = c.F64();
    const char *fileName = c.Text();
    if (!fileName)
      return YRES_CORRUPT_DATA;
    auto *image = (Y3dImage *)YObject_New(&Y3dImage_class);
    if (!image)
      return YRES_NO_MEMORY;
    image->Time = time;
    image->Image.FileName = *fileName ? strdup(fileName) : nullptr;
    // Until the list has taken the image it belongs to this function, which is why a failed add
    // deletes it.
    if (!_YLst_ObjectAddA((YObject ***)&texture->Frames, &texture->Frames_Count,
                          &texture->Frames_CountAllocated, 64, &image->Image.Header)) {
      _Y_Delete(&image->Image.Header);
      return YRES_NO_MEMORY;
    }
  }
  return 0;
}

int _TextureRead(YResContext *context, Y3dLoader *loader, uint32_t version, NCursor &c,
                 Y3dMaterial *material, const YResource *textureNames)
{
  Y3d2DTexture *texture = Y3dMaterial_AddTexture(material);
  if (!texture)
    return YRES_NO_MEMORY;
  // Files before version 7 have neither this prefix nor the image list at the end; reading either
  // from them would shift the fields that follow.
  if (version >= 7) {
    const int64_t id = _PrefixRead(c);
    // A negative id means that there is nothing to register for this texture.
    if (id >= 0)
      if (int rc = _ObjectAddByID(context, 64, &texture->Header, id, loader->FileSize); rc < 0)
        return rc;
  }
  const int64_t used = _ImageRead(context, loader, c, textureNames, _TextureList(), texture);
  if (used < 0 || !c.Skip(used)) {
    _LoadFailed(__LINE__, "Texture ", material);
    return used < 0 ? (int)used : YRES_CORRUPT_DATA;
  }
  if (int rc = _TextureShaderRead(context, loader, c, material, texture); rc < 0)
    return rc;
  _BlendersRead(texture, c);
  if (version >= 7)
    if (int rc = _ImagesRead(loader, c, texture); rc < 0)
      return rc;
  return c.Bad ? YRES_CORRUPT_DATA : 0;
}

} // namespace

// Fills blenders the texture already has and does not add new ones. Pairs beyond them are still
// read, to bring the cursor past them: with 4 pairs in the file and 2 blenders, pairs 2 and 3 are
// read and dropped. A count with its top bit set is taken as 0.
void _BlendersRead(Y3d2DTexture *texture, NCursor &c)
{
  uint32_t count = c.U32();
  if (count & 0x80000000u)
    count = 0;
  if (!c.Fits(count, 8))
    return;
  for (uint32_t k = 0; k < count; k++) {
    const float factor = c.F32();
    const int32_t channels = (int32_t)c.U32();
    if (texture->Blenders && (int64_t)k < texture->Blenders_Count) {
      texture->Blenders[k].Factor = factor;
      texture->Blenders[k].Channels = channels;
    }
  }
}

int _CollectAndSaveMaterials(YResContext *context, Y3dSaver *saver, NWriter *out,
                             Y3dMaterial *const *materials, int64_t count)
{
  if (!materials || count <= 0)
    return 0;
  // Each material once: its position in the saver's list is its index.
  std::vector<Y3dMaterial *> unique;
  // Materials the saver already lists, from this call or an earlier one, are left out. Starting
  // with an empty list, A, B, A gives A index 0 and B index 1, and two records are written.
  for (int64_t i = 0; i < count; i++) {
    Y3dMaterial *m = materials[i];
    if (!m || YLst_PointerGetIndex((void *const *)saver->Materials, saver->Materials_Count, m) >= 0)
      continue;
    if (YLst_PointerAddA((void ***)&saver->Materials, &saver->Materials_Count,
                         &saver->Materials_CountAllocated, 64, m) != YRES_SUCCESS)
      return YRES_NO_MEMORY;
    unique.push_back(m);
  }
  // The count precedes the records, so the duplicates have to be sorted out in a loop of their own
  // before anything is written.
  out->U32((uint32_t)unique.size());
  const YResourceList materialList = _MaterialList();
  for (Y3dMaterial *m : unique) {
    // Fills the place where _MaterialsLoad calls _PrefixRead.
    out->U8(0);
    _ImageWrite(out, saver,
                YRes_ToBinaryImage(context, &materialList, m, &saver->Image, &saver->ImageSize,
                                   nullptr));
    // Marker 0: no shader follows.
    Y3dShader *shader = m->Shader;
    if (shader && shader->Header.Class) {
      out->U8(1);
      out->Text(shader->Header.Class->Name);
      _ImageWrite(out, saver,
                  YObject_ResourcesToBinaryImage(&shader->Header, context, &saver->Image,
                                                 &saver->ImageSize, nullptr));
    } else {
      out->U8(0);
    }
    const int64_t textures = m->Textures ? m->Textures_Count : 0;
    out->U32((uint32_t)textures);
    for (int64_t t = 0; t < textures; t++)
      if (m->Textures[t])
        _TextureSave(context, saver, out, m->Textures[t]);
  }
  // Write errors are not checked along the way; the writer's Failed flag reports them here.
  return out->Failed ? YRES_WRITE_ERROR : 0;
}

int _MaterialsLoad(YResContext *context, Y3dLoader *loader, uint32_t version, NCursor payload)
{
  NCursor &c = payload;
  const int32_t count = (int32_t)c.U32();
  if (count <= 0)
    return 0;
  const YResClassEntry *materialEntry =
      YLst_ClassEntryFind(context->Classes, context->Classes_Count, &Y3dMaterial_class);
  // Checked before any material is made, since the definitions in this entry are needed to read
  // the images.
  if (!materialEntry)
    return YRES_NO_DATA;
  if (!c.Fits(count, 2))
    return YRES_CORRUPT_DATA;
  const YResource *textureNames = _Names(context, &Y3d2DTexture_class);
  for (int32_t i = 0; i < count; i++) {
    const int64_t id = _PrefixRead(c);
    // Charged one material at a time as the loop reaches it, not for the whole count in advance.
    if (!_LoaderSpend(loader, 1, sizeof(Y3dMaterial)))
      return YRES_CORRUPT_DATA;
    auto *material = (Y3dMaterial *)YObject_New(&Y3dMaterial_class);
    if (!material)
      return YRES_NO_MEMORY;
    // Added before its fields are read, because geometry refers to materials by their place in
    // this list. From here on the list holds the material, so the error returns below do not
    // delete it.
    if (!_YLst_ObjectAddA((YObject ***)&loader->Materials, &loader->Materials_Count,
                          &loader->Materials_CountAllocated, 16, &material->Header)) {
      _Y_Delete(&material->Header);
      return YRES_NO_MEMORY;
    }
    if (id >= 0)
      if (int rc = _ObjectAddByID(context, 64, &material->Header, id, loader->FileSize); rc < 0)
        return rc;
    const int64_t used = _ImageRead(context, loader, c, materialEntry->AllDefinitions,
                                    _MaterialList(), material);
    if (used < 0 || !c.Skip(used)) {
      // The fields after the image cannot be found.
      _LoadFailed(__LINE__, "", material);
      // The load still counts as successful: the materials listed so far, this one included, stay,
      // and the rest of the chunk is left unread.
      return 0;
    }
    if (int rc = _ShaderRead(context, loader, c, material); rc < 0)
      return rc;
    // A count with its top bit set is taken as no textures, as _BlendersRead does with its own
    // count.
    uint32_t textures = c.U32();
    if (textures & 0x80000000u)
      textures = 0;
    if (!c.Fits(textures, 1))
      return YRES_CORRUPT_DATA;
    for (uint32_t t = 0; t < textures; t++)
      if (int rc = _TextureRead(context, loader, version, c, material, textureNames); rc < 0)
        return rc;
  }
  return c.Bad ? YRES_CORRUPT_DATA : 0;
}
