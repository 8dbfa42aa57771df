// Material prims to materials, each listed with its prim path for the mesh
// bindings, with one texture per file input of their shaders.
#include "USDScene.h"

#include "y3d/Shader.h"
#include "y3d/Texture.h"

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
bool _AssetPath(const char *value, std::string *path)
{
  const size_t n = value ? strlen(value) : 0;
  if (n < 3 || value[0] != '@' || value[n - 1] != '@')
    return false;
  path->assign(value + 1, n - 2);
  return true;
}

void _MaterialLoad(const YJsNode *prim, USDMaterials *materials)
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
      std::string file;
      if (input->Prefix != _USD_Strings[USD_asset] || input->Name != _USD_Strings[USD_inputs] ||
          input->Suffix != _USD_Strings[USD_file] || (input->ValueKind != USD_VALUE_TEXT && input->ValueKind != USD_VALUE_QUOTED) ||
          !_AssetPath(input->Value, &file))
        continue;
      if (Y3d2DTexture *texture = Y3dMaterial_AddTexture(material)) {
        free(texture->FileName);
        texture->FileName = strdup(file.c_str());
      }
    }
  }
}

} // namespace

void _MaterialsTagRead(Y3dScene *scene, const YJsNode *node, USDMaterials *materials)
{
  if (!node)
    return;
  if (node->Name == _USD_Strings[USD_Material])
    _MaterialLoad(node, materials);
  for (const YJsNode *child = node->FirstChild; child; child = child->Next)
    _MaterialsTagRead(scene, child, materials);
}
