// Material prims to materials, each listed with its prim path for the mesh
// bindings, with one texture per file input of their shaders; a time-sampled
// file input becomes an animated texture.
#include "USDScene.h"
#include "USDShape.h"

#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>
#include <string.h>

namespace {

// The "PBR" class, once registered; until then every material asks again.
Y3dShaderClass *_PBRClass;

Y3dShaderClass *_ShaderClass()
{
  if (!_PBRClass)
    _PBRClass = Y3dShader_ClassByName("PBR");
  return _PBRClass ? _PBRClass : Y3dPhongShader_class;
}

// "/" and the prim name of each named ancestor from the top down, then the
// prim's own.
std::string _PrimPath(const YJsNode *prim)
{
  std::string path;
  for (const YJsNode *node = prim; node; node = node->Parent)
    if (node->Suffix)
      path.insert(0, "/" + std::string(node->Suffix));
  return path;
}

// An asset value's path: the text between the '@' that begin and end it.
bool _AssetPath(const YJsNode *value, std::string *path)
{
  if (value->ValueKind != USD_VALUE_TEXT && value->ValueKind != USD_VALUE_QUOTED)
    return false;
  const char *text = value->Value;
  const size_t n = text ? strlen(text) : 0;
  if (n < 3 || text[0] != '@' || text[n - 1] != '@')
    return false;
  path->assign(text + 1, n - 2);
  return true;
}

// A new texture of the material that reads the file.
Y3d2DTexture *_TextureAdd(Y3dMaterial *material, const std::string &file)
{
  Y3d2DTexture *texture = Y3dMaterial_AddTexture(material);
  if (texture) {
    free(texture->FileName);
    texture->FileName = strdup(file.c_str());
  }
  return texture;
}

// The file samples of a "file.timeSamples" input as one texture with an
// image per sample, shown in turn by a "Texture animation" whose time runs
// from the first sample to the last. Nothing without that class; the
// texture gets a "Files" shader when that class is registered.
void _TextureAnimationRead(Y3dScene *scene, Y3dMaterial *material, const YJsNode *samples)
{
  Y3dAnimationClass *animationClass = Y3dAnimation_ClassByName("Texture animation");
  if (!scene || !animationClass)
    return;
  Y3d2DTexture *texture = nullptr;
  for (const YJsNode *sample = samples->FirstChild; sample; sample = sample->Next) {
    std::string file;
    if (!_AssetPath(sample, &file))
      continue;
    if (!texture) {
      if (!(texture = _TextureAdd(material, file)))
        return;
      if (Y3d2DTextureShaderClass *files = Y3d2DTextureShader_ClassByName("Files"))
        texture->TextureShader = Y3d2DTextureShader_New(files);
    }
    auto *image = (Y3dImage *)YObject_New(&Y3dImage_class);
    if (!image)
      continue;
    image->Time = sample->TimeCode;
    image->Image.FileName = strdup(file.c_str());
    const int64_t held = texture->Frames_Count;
    _YLst_ObjectAddA((YObject ***)&texture->Frames, &texture->Frames_Count,
                     &texture->Frames_CountAllocated, 64, &image->Image.Header);
    if (texture->Frames_Count == held)
      _Y_Delete(&image->Image.Header);
  }
  if (!texture || texture->Frames_Count == 0)
    return;
  Y3dAnimation *animation = _USD_TimedAnimationAppend(
    scene, animationClass, "Texture", ((Y3dImage *)texture->Frames[0])->Time,
    ((Y3dImage *)texture->Frames[texture->Frames_Count - 1])->Time);
  if (!animation)
    return;
  for (const YClass *cls = animation->Header.Class; cls; cls = cls->SuperClass)
    for (int64_t i = 0; i < cls->NumOfResources; i++)
      if (YStr_Equal(cls->Resources[i].Name, "TargetTexture"))
        YResource_SetObject(animation, &cls->Resources[i], &texture->Header);
}

void _MaterialLoad(Y3dScene *scene, const YJsNode *prim, USDMaterials *materials)
{
  Y3dMaterial *material = Y3dMaterial_New(_ShaderClass());
  if (!material)
    return;
  if (prim->Suffix)
    YObject_SetName(&material->Header, strdup(prim->Suffix), 0);
  materials->push_back({material, _PrimPath(prim)});
  for (const YJsNode *shader = prim->FirstChild; shader; shader = shader->Next) {
    if (shader->Name != _USD_Strings[USD_Shader])
      continue;
    for (const YJsNode *input = shader->FirstChild; input; input = input->Next) {
      if (input->Prefix != _USD_Strings[USD_asset] || input->Name != _USD_Strings[USD_inputs])
        continue;
      std::string file;
      if (input->Suffix == _USD_Strings[USD_file] && _AssetPath(input, &file))
        _TextureAdd(material, file);
      else if (input->Suffix == _USD_Strings[USD_file_timeSamples])
        _TextureAnimationRead(scene, material, input);
    }
  }
}

} // namespace

void _MaterialsTagRead(Y3dScene *scene, const YJsNode *node, USDMaterials *materials)
{
  if (!node)
    return;
  if (node->Name == _USD_Strings[USD_Material])
    _MaterialLoad(scene, node, materials);
  for (const YJsNode *child = node->FirstChild; child; child = child->Next)
    _MaterialsTagRead(scene, child, materials);
}
