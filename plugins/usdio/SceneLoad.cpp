// The load behind the scene module: checks the context, runs the reader of
// the kind of file the probe recognised and builds the scene from the text
// reader's tree: materials first, then the prims in file order, the
// materials into the scene, the new hierarchies brought up to date and the
// skinned meshes bound to their skeletons.
#include "USDMesh.h"
#include "USDScene.h"

#include "y3d/Basics.h"
#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdlib.h>

namespace {

// The file that messages name.
const char *_Where(const Y3dIOFile *context)
{
  return context->Path ? context->Path : "USD text";
}

// The new scene's name: "%s Scene" with the module's name.
Y3dScene *_NewScene(const Y3dIOFile *context)
{
  const char *module = context->Module && context->Module->Common.Name
                           ? context->Module->Common.Name
                           : "USD";
  const std::string name = std::string(module) + " Scene";
  return Y3dScene_New(name.c_str());
}

// The tree's top-level nodes (the root and its siblings) into the scene.
void _Assemble(Y3dScene *scene, const YJsNode *root)
{
  USDMaterials materials;
  USDLoadContext load;
  std::vector<Y3dNode *> roots;
  std::vector<Y3dMesh *> meshes;
  for (const YJsNode *node = root; node; node = node->Next)
    _MaterialsTagRead(scene, node, &materials);
  for (const YJsNode *node = root; node; node = node->Next) {
    if (_NodeRead(scene, &load, node, nullptr, &materials, &roots, &meshes))
      continue;
    // Meshes directly inside a prim that is not converted (a Scope) each
    // get a root model of their own.
    for (const YJsNode *child = node->FirstChild; child; child = child->Next) {
      if (child->Prefix != _USD_Strings[USD_Mesh])
        continue;
      auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
      if (!model)
        continue;
      Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
      if (Y3dMesh *mesh = _LoadMesh(scene, &load, child, &materials, model))
        meshes.push_back(mesh);
    }
  }
  for (const USDMaterial &material : materials)
    Y3dScene_MaterialAdd(scene, material.Material);
  for (Y3dNode *node : roots) {
    Y3dNodeHrc_UpdateConnections(node);
    Y3dNodeHrc_UpdateMatrices(node, 0);
  }
  _USD_SkinsBind(&load);
}

// Every Mesh prim of the tree can form a mesh, or the load is refused with
// the reason; the tree is walked through its links, not the C stack.
int32_t _MeshesCheck(const Y3dIOFile *context, const YJsNode *root)
{
  const YJsNode *node = root;
  while (node) {
    std::string why;
    if (node->Type == USD_NODE_PRIM && node->Prefix == _USD_Strings[USD_Mesh] &&
        !_USD_MeshCheck(node, &why)) {
      App_Log(YLOG_ERROR, "USD", "%s: %s", _Where(context), why.c_str());
      return YRES_CORRUPT_DATA;
    }
    if (node->FirstChild) {
      node = node->FirstChild;
      continue;
    }
    while (node && !node->Next)
      node = node->Parent;
    node = node ? node->Next : nullptr;
  }
  return 0;
}

} // namespace

int32_t _USD_SceneLoad(Y3dIOFile *context, void *sceneInOut)
{
  if (!context || !context->File)
    return YRES_CANNOT_READ_SOURCE;
  if (context->Reserved == USD_FILE_CRATE)
    return _USD_CrateLoad(context, sceneInOut);
  if (context->Reserved != USD_FILE_TEXT)
    return 0;
  char *text = nullptr;
  int64_t size = 0;
  if (const int32_t read = _USD_TextLoad(context->File, &text, &size))
    return read;
  YJsDoc *doc = YJsDoc_New(nullptr);
  int32_t result = YRES_NO_MEMORY;
  USDReadError error;
  if (doc)
    result = _USDA_LoadFromMemory(text, size, doc, _USD_Strings, nullptr, &error);
  free(text);
  if (result != 0 && error.Line > 0)
    App_Log(YLOG_ERROR, "USD", "%s, line %lld, column %lld: %s", _Where(context),
            (long long)error.Line, (long long)error.Column, error.What);
  if (result == 0)
    result = _MeshesCheck(context, doc->Root);
  // A text the reader rejects, or whose values can't form its meshes,
  // builds nothing: its result is the load's. Without a place for the scene
  // the text is only read.
  auto **slot = (Y3dScene **)sceneInOut;
  if (result == 0 && slot) {
    Y3dScene *scene = *slot ? *slot : _NewScene(context);
    if (!scene)
      result = YRES_NO_MEMORY;
    else {
      _Assemble(scene, doc->Root);
      *slot = scene;
    }
  }
  YJsDoc_Free(doc);
  return result;
}
