// SOFTIMAGE material and 2D-texture records: materials with a Constant,
// Lambert or Phong shader and their textures with texture mappers.
#include "softimageio/SoftimageIO.h"

#include "yimage/ImageIO.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

// Turns material and texture records into scene objects and back, field by field, with a prototype
// supplying the field tokens for both directions. The readers loop until a zero token. They gather
// colours and mapping values in locals and apply them after the loop, because the shader or mapper
// that takes them may be made late in the record. The writers walk the prototype's token list and
// emit a value for the tokens they know, using zeros or defaults where the scene has no shader or
// mapper. The texture reader hands two blend amounts to the material reader, which sets them once
// the texture is in the material.
#define SI_SOURCE "SOFTIMAGE/Material"

namespace {

// The mapper classes by the file's mapping method 1 to 6.
Y3dTextureMapperClass *const _MapperClasses[6] = {
  &Y3dTextureMapperXY_class, &Y3dTextureMapperXZ_class, &Y3dTextureMapperYZ_class,
  &Y3dTextureMapperUV_class, &Y3dTextureMapperCylindrical_class, &Y3dTextureMapperSpherical_class};

// The reverse of the table lookup in the texture reader: the position of the mapper's class plus
// one, so a spherical mapper at index 5 gives 6. The class must match exactly. A null mapper or a
// class outside the table gives 0, which the reader takes for no method of the table.
uint16_t _MappingMethod(const YObject *mapper)
{
  for (int i = 0; i < 6; i++)
    if (mapper && mapper->Class == &_MapperClasses[i]->Core)
      return (uint16_t)(i + 1);
  return 0;
}

// A crop value truncated toward zero, within the range of the crop window.
int32_t _Truncate(float value)
{
  // Written as a negated comparison so that NaN lands here too: NaN gives 0, while -3e9 gives
  // INT32_MIN. Casting such values to int32_t directly would be undefined behaviour.
  if (!(value > -2147483648.0f))
    return value < 0 ? INT32_MIN : 0;
  // 2147483648.0f is 2^31, one more than INT32_MAX, so it is already clamped. Ordinary values lose
  // their fraction: 12.9 gives 12 and -12.9 gives -12.
  return value >= 2147483648.0f ? INT32_MAX : (int32_t)value;
}

void _SetRGB(YcColor &color, const float *rgb)
{
  color.R = rgb[0], color.G = rgb[1], color.B = rgb[2];
}

void _GetRGB(const YcColor &color, float *rgb)
{
  rgb[0] = color.R, rgb[1] = color.G, rgb[2] = color.B;
}

// An exact class test, in which a derived class does not match. The class arguments are pointer
// variables that may be null, and a null class matches no shader.
bool _Is(const Y3dShader *shader, Y3dShaderClass *cls)
{
  return shader && cls && shader->Header.Class == (YClass *)cls;
}

// Whether the texture's blender i drives the parameter.
bool _Drives(const Y3d2DTexture *texture, int64_t i, const char *parameter)
{
  // The parameter is found by the name of the blender's target, compared with case. A blender
  // without a target or with an unnamed one drives nothing. The caller keeps i below
  // Blenders_Count.
  const YResource *target = texture->Blenders[i].Target;
  return target && target->Name && strcmp(target->Name, parameter) == 0;
}

// The amount of the last blender of the texture that drives the parameter.
float _BlenderAmount(const Y3d2DTexture *texture, const char *parameter)
{
  // Stays 0 if no blender drives the parameter. With factors 0.3 and 0.7 on two matching blenders
  // the result is 0.7.
  float amount = 0;
  for (int64_t i = 0; i < texture->Blenders_Count; i++)
    if (_Drives(texture, i, parameter))
      amount = texture->Blenders[i].Factor;
  return amount;
}

// Sets every matching blender, so that _BlenderAmount, which takes the last one, gives the same
// amount back when the texture is written.
void _SetBlenderAmounts(Y3d2DTexture *texture, const char *parameter, float amount)
{
  for (int64_t i = 0; i < texture->Blenders_Count; i++)
    if (_Drives(texture, i, parameter))
      texture->Blenders[i].Factor = amount;
}

// A texture file name as the scene keeps it: ".pic" appended unless an
// image-file module handles its extension.
char *_FileNameFromFile(char *name)
{
  // Takes over the heap string: it is either returned as it is or freed and replaced by a longer
  // copy. "wood" becomes "wood.pic", while a name whose extension has an image-file module stays
  // unchanged.
  const char *extension = YStr_GetFileNameExtension(name);
  if (extension && YpImageFormat_ByExtension(extension))
    return name;
  std::string s = std::string(name) + ".pic";
  free(name);
  return YStrDup(s.c_str());
}

std::string _FileNameToFile(const char *name)
{
  // Undoes the appending done on reading: "wood.pic" is written as "wood". The comparison is
  // case-sensitive, other extensions stay, and a null name becomes an empty string.
  std::string s = name ? name : "";
  if (s.size() >= 4 && s.compare(s.size() - 4, 4, ".pic") == 0)
    s.resize(s.size() - 4);
  return s;
}

} // namespace

// ---- 2D textures ----

Y3d2DTexture *Y3dSI_2DTextureReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype,
                                        float *amounts)
{
  Y3d2DTexture *texture = Y3d2DTexture_New();
  if (!texture)
    return nullptr;
  // The mapping values wait in locals because the field that chooses the mapper class, token 10,
  // may come after them. Fields absent from the record leave them at zero.
  Y3dTextureMapper *mapper = nullptr;
  int32_t sCount = 0, tCount = 0;
  float sScaling = 0, tScaling = 0, sOffset = 0, tOffset = 0, rotation[3] = {};
  float scaling[3] = {}, translation[3] = {};
  Y3dSIFields fields(f, prototype, Y3DSI_TEXTURE2D);
  // Each field's data must be consumed even when the value is not kept, since the next field
  // starts right behind it.
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    switch (token) {
    case 1:
      // Frees the name held so far, so a repeated field does not leak it.
      free(texture->FileName);
      texture->FileName = _FileNameFromFile(Y3dSI_StringReadBinary(f));
      break;
    case 3: sCount = SI_I16(f); break;
    case 4: tCount = SI_I16(f); break;
    case 5: sScaling = SI_F32(f); break;
    case 6: tScaling = SI_F32(f); break;
    case 7: sOffset = SI_F32(f); break;
    case 8: tOffset = SI_F32(f); break;
    case 9: texture->MagFilter = SI_U16(f) != 0; break;
    case 10: {
      const uint16_t method = SI_U16(f);
      Y3dTextureMapper *made =
          Y3dTextureMapper_New(method >= 1 && method <= 6 ? _MapperClasses[method - 1] : nullptr);
      // The reference taken here is the one the texture receives after the loop. If the field
      // comes twice, the mapper made earlier is released first.
      if (made) {
        made->Header.RefCnt++;
        if (mapper)
          _Y_Delete(&mapper->Header);
        mapper = made;
      }
      break;
    }
    case 14: texture->Bump.Factor = SI_F32(f); break;
    case 15:
    case 29: {
      const float amount = SI_F32(f);
      // Slot 0 is the amount for "Reflective" (token 29), slot 1 the one for "Transparent" (token
      // 15). They go out through the array and are not set on the texture here; a caller that
      // passes null loses them.
      if (amounts)
        amounts[token == 29 ? 0 : 1] = amount;
      break;
    }
    case 2: case 19: case 26: case 27: case 28: case 30: case 31: case 35: case 37: case 21: {
      const uint16_t value = SI_U16(f);
      if (!value)
        break;
      // Bits are only added, so a zero field leaves the flags as they were. Tokens 2, 19, 30, 31
      // and 37 are read for their length and add nothing.
      texture->DisplayFlags |= token == 21 ? 16 : token == 26 ? 1 : token == 27 ? 2
                             : token == 28 ? 3 : token == 35 ? 8 : 0;
      break;
    }
    // Tokens 22 to 25 fill CropRect 0 to 3 in order, so token 24 sets CropRect[2].
    case 22: case 23: case 24: case 25: texture->CropRect[token - 22] = _Truncate(SI_F32(f)); break;
    case 32: {
      // The file holds angles in radians and the mapper in degrees; the writer converts them back.
      SI_F32S(f, rotation, 3);
      for (float &r : rotation)
        r *= Y3dSI_ToDegrees;
      break;
    }
    case 33: SI_F32S(f, scaling, 3); break;
    case 34: SI_F32S(f, translation, 3); break;
    case 36: Y3dSI_UDFSkip(f, prototype); break;
    case 50: YObject_SetName(&texture->Header, Y3dSI_StringReadBinary(f), 0); break;
    case 11: case 12: case 13: case 16: case 17: case 18: case 20: SI_F32(f); break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
  // Without a mapper the collected mapping values are dropped and the texture keeps whatever
  // mapper it was created with.
  if (mapper) {
    mapper->SCount = (int32_t)SI_LIMIT(sCount, Y3DSI_MAX_TEXTURE_REPEATS, "texture repeat count");
    mapper->TCount = (int32_t)SI_LIMIT(tCount, Y3DSI_MAX_TEXTURE_REPEATS, "texture repeat count");
    mapper->SScaling = sScaling, mapper->TScaling = tScaling;
    mapper->SOffset = sOffset, mapper->TOffset = tOffset;
    mapper->Rotation.X = rotation[0], mapper->Rotation.Y = rotation[1];
    mapper->Rotation.Z = rotation[2];
    memcpy(mapper->Scaling, scaling, sizeof scaling);
    memcpy(mapper->Translation, translation, sizeof translation);
    // The texture's former mapper is released before the new one takes its place. The reference
    // raised at creation passes to the texture, so the count is not raised again.
    if (texture->Mapper)
      _Y_Delete(texture->Mapper);
    texture->Mapper = &mapper->Header;
  }
  return texture;
}

int Y3dSI_2DTextureWriteBinary(Y3dSIFile *f, const Y3d2DTexture *texture,
                               const Y3dSIPrototype *prototype)
{
  // Stands in for a missing mapper, so that the mapping fields still get the values
  // Y3dTextureMapper_Init sets. It lives on the stack for this call and is not attached to the
  // texture.
  Y3dTextureMapper fallback;
  const Y3dTextureMapper *mapper = (const Y3dTextureMapper *)texture->Mapper;
  if (!mapper) {
    Y3dTextureMapper_Init(&fallback);
    mapper = &fallback;
  }
  const uint16_t flags = texture->DisplayFlags;
  // The prototype decides which fields are written and in which order. A case must write as much
  // data as the reader takes for the same token, or the fields behind it are misread.
  for (const uint16_t token : Y3dSI_WriteTokens(prototype, Y3DSI_TEXTURE2D)) {
    switch (token) {
    case 1: Y3dSI_StringWriteBinary(f, _FileNameToFile(texture->FileName).c_str()); break;
    case 2: case 37: SI_W16(f, 0); break;
    case 3: SI_W16(f, mapper->SCount); break;
    case 4: SI_W16(f, mapper->TCount); break;
    case 5: SI_WF32(f, mapper->SScaling); break;
    case 6: SI_WF32(f, mapper->TScaling); break;
    case 7: SI_WF32(f, mapper->SOffset); break;
    case 8: SI_WF32(f, mapper->TOffset); break;
    case 9: SI_W16(f, texture->MagFilter == 1 ? 1 : 0); break;
    // Looks at the texture's own mapper and not at the fallback, so a texture without one is
    // written with method 0.
    case 10: SI_W16(f, _MappingMethod(texture->Mapper)); break;
    case 14: SI_WF32(f, texture->Bump.Factor); break;
    case 15: case 29: {
      const float amount = _BlenderAmount(texture, token == 15 ? "Transparent" : "Reflective");
      SI_WF32(f, amount);
      break;
    }
    case 11: case 12: case 13: case 16: case 18: case 20: {
      const float zero = 0;
      SI_WF32(f, zero);
      break;
    }
    case 17: {
      const float one = 1;
      SI_WF32(f, one);
      break;
    }
    case 19: SI_W16(f, 1); break;
    case 21: SI_W16(f, flags & 16 ? 1 : 0); break;
    case 22: case 23: case 24: case 25: {
      const float crop = (float)texture->CropRect[token - 22];
      SI_WF32(f, crop);
      break;
    }
    case 26: SI_W16(f, flags & 1 ? 1 : 0); break;
    case 27: SI_W16(f, flags & 2 ? 1 : 0); break;
    case 28: SI_W16(f, flags & 3 ? 1 : 0); break;
    case 30: case 31: SI_W16(f, 2); break;
    case 32: {
      const float r[3] = {mapper->Rotation.X * Y3dSI_ToRadians,
                          mapper->Rotation.Y * Y3dSI_ToRadians,
                          mapper->Rotation.Z * Y3dSI_ToRadians};
      SI_WF32S(f, r, 3);
      break;
    }
    case 33: SI_WF32S(f, mapper->Scaling, 3); break;
    case 34: SI_WF32S(f, mapper->Translation, 3); break;
    case 35: SI_W16(f, flags & 8 ? 1 : 0); break;
    case 36: Y3dSI_UDFWriteBinary(f, prototype, nullptr); break;
    default: Y3dSI_IllegalToken("Error: %s %d): illegal token: %hd\n", SI_SOURCE, __LINE__, token); break;
    }
  }
  return 1;
}

void *Y3dSI_3DTextureReadBinary(void) { return nullptr; }

// ---- Materials ----

Y3dMaterial *Y3dSI_MaterialReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype)
{
  auto *material = (Y3dMaterial *)YObject_New(&Y3dMaterial_class);
  if (!material)
    return nullptr;
  // Colours are held back until the loop ends, since the model field that decides which shader
  // takes them may come later.
  float ambient[3] = {}, diffuse[3] = {}, specular[3] = {}, exponent = 0;
  bool constantByCode = false;
  Y3dSIFields fields(f, prototype, Y3DSI_MATERIAL);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    // Fetched anew for each field, because the model field replaces the material's shader.
    Y3dShader *shader = material->Shader;
    switch (token) {
    case 1: YObject_SetName(&material->Header, Y3dSI_StringReadBinary(f), 0); break;
    case 2: {
      const uint16_t model = SI_U16(f);
      // Model 4 is Phong and 3 is Lambert; other numbers fall back to the unlit shader. If the
      // chosen class pointer is null or no shader can be made, the material keeps the shader it
      // has.
      Y3dShaderClass *cls = model == 4   ? Y3dPhongShader_class
                            : model == 3 ? Y3dLambertShader_class
                                         : Y3dUnlitShader_class;
      // Tells an explicit model 1 from numbers that merely fell back to the unlit shader. Only the
      // former passes its diffuse colour on after the loop.
      constantByCode = model == 1;
      if (Y3dShader *made = cls ? Y3dShader_New(cls) : nullptr)
        Y3dMaterial_SetShader(material, made);
      break;
    }
    case 3: SI_F32S(f, ambient, 3); break;
    case 4: SI_F32S(f, diffuse, 3); break;
    case 5: SI_F32S(f, specular, 3); break;
    case 6: exponent = SI_F32(f); break;
    case 7: case 11: case 13: {
      // Read before the shader is tested, so the field is consumed even when there is no shader to
      // take it.
      const float value = SI_F32(f);
      if (shader)
        (token == 7 ? shader->Transparency : token == 11 ? shader->RefractiveIndex
                                                         : shader->Reflectivity) = value;
      break;
    }
    case 8: case 10: case 15: case 19: case 20: SI_F32(f); break;
    case 9: {
      float dropped[3];
      SI_F32S(f, dropped, 3);
      break;
    }
    case 14: case 18: SI_U16(f); break;
    case 12: break;
    case 16: {
      const int16_t count = SI_I16(f);
      Y3dSI_ReadRecords(f, count, [&](int64_t) {
        // A word precedes each entry. If it is not zero, a string follows in place of a texture
        // record; the string is read past and Y3dMaterial_AddTexture is called for the entry.
        if (SI_U16(f) != 0) {
          free(Y3dSI_StringReadBinary(f));
          Y3dMaterial_AddTexture(material);
          return;
        }
        // Starts at zero, so a record lacking these fields sets the matching blenders to 0. The
        // amounts are set after the append, on the blenders the texture has by then.
        float amounts[2] = {};
        if (Y3d2DTexture *texture = Y3dSI_2DTextureReadBinary(f, prototype, amounts)) {
          Y3dMaterial_AppendTexture(material, texture);
          _SetBlenderAmounts(texture, "Reflective", amounts[0]);
          _SetBlenderAmounts(texture, "Transparent", amounts[1]);
        }
      });
      break;
    }
    case 17: {
      const int16_t count = SI_I16(f);
      Y3dSI_ReadRecords(f, count, [&](int64_t) {
        if (SI_U16(f) != 0)
          free(Y3dSI_StringReadBinary(f));
      });
      break;
    }
    case 21: case 22: case 23: Y3dSI_UDFSkip(f, prototype); break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
  Y3dShader *shader = material->Shader;
  // Each shader class takes the colours it has fields for: Phong all three and the exponent,
  // Lambert ambient and diffuse, unlit only diffuse.
  if (_Is(shader, Y3dPhongShader_class)) {
    auto *phong = (Y3dPhongShader *)shader;
    _SetRGB(phong->Ambient, ambient);
    _SetRGB(phong->Diffuse, diffuse);
    _SetRGB(phong->Specular, specular);
    phong->Shininess = exponent;
  } else if (_Is(shader, Y3dLambertShader_class)) {
    auto *lambert = (Y3dLambertShader *)shader;
    _SetRGB(lambert->Ambient, ambient);
    _SetRGB(lambert->Diffuse, diffuse);
  } else if (_Is(shader, Y3dUnlitShader_class) && constantByCode) {
    _SetRGB(((Y3dUnlitShader *)shader)->Diffuse, diffuse);
  }
  return material;
}

int Y3dSI_MaterialWriteBinary(Y3dSIFile *f, const Y3dMaterial *material,
                              const Y3dSIPrototype *prototype)
{
  const Y3dShader *shader = material->Shader;
  float ambient[3] = {}, diffuse[3] = {}, specular[3] = {}, exponent = 0;
  // Model 1 also serves a missing shader or one of another class, which is then written with black
  // colours and exponent 0.
  uint16_t model = 1;
  if (_Is(shader, Y3dPhongShader_class)) {
    const auto *phong = (const Y3dPhongShader *)shader;
    model = 4;
    _GetRGB(phong->Ambient, ambient);
    _GetRGB(phong->Diffuse, diffuse);
    _GetRGB(phong->Specular, specular);
    exponent = phong->Shininess;
  } else if (_Is(shader, Y3dLambertShader_class)) {
    const auto *lambert = (const Y3dLambertShader *)shader;
    model = 3;
    _GetRGB(lambert->Ambient, ambient);
    _GetRGB(lambert->Diffuse, diffuse);
  } else if (_Is(shader, Y3dUnlitShader_class)) {
    _GetRGB(((const Y3dUnlitShader *)shader)->Diffuse, diffuse);
  }
  const float zero = 0;
  for (const uint16_t token : Y3dSI_WriteTokens(prototype, Y3DSI_MATERIAL)) {
    switch (token) {
    case 1: Y3dSI_StringWriteBinary(f, material->Header.Name); break;
    case 2: SI_W16(f, model); break;
    case 3: SI_WF32S(f, ambient, 3); break;
    case 4: SI_WF32S(f, diffuse, 3); break;
    case 5: SI_WF32S(f, specular, 3); break;
    case 6: SI_WF32(f, exponent); break;
    case 7: SI_WF32(f, shader ? shader->Transparency : zero); break;
    case 11: SI_WF32(f, shader ? shader->RefractiveIndices.G : zero); break;
    case 13: SI_WF32(f, shader ? shader->Reflectivity : zero); break;
    // For token 17 this is a count of zero, so the reader finds no entries to go through.
    case 14: case 17: case 18: SI_W16(f, 0); break;
    case 15: case 19: case 20: SI_WF32(f, zero); break;
    case 16:
      // The zero word before each texture announces a full record to the reader, as opposed to a
      // string. The entries must not be null, since the texture writer reads their fields
      // directly.
      SI_WCOUNT16(f, material->Textures_Count);
      for (int64_t i = 0; i < material->Textures_Count; i++) {
        SI_W16(f, 0);
        Y3dSI_2DTextureWriteBinary(f, material->Textures[i], prototype);
      }
      break;
    case 21: case 22: case 23: Y3dSI_UDFWriteBinary(f, prototype, nullptr); break;
    default: Y3dSI_IllegalToken("Error: %s %d): illegal token: %hd\n", SI_SOURCE, __LINE__, token); break;
    }
  }
  return 1;
}
