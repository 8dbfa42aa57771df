// Prims to nodes: Xform, SkelRoot and typeless prims become models, Mesh
// prims meshes on a model, Skeleton prims a model per joint.
#include "USDScene.h"

Y3dNode *_NodeRead(Y3dScene *, USDLoadContext *, const YJsNode *, Y3dNode *,
                   const USDMaterials *, std::vector<Y3dNode *> *, std::vector<Y3dMesh *> *)
{
  return nullptr;
}

const YJsNode *_USD_ChildNamed(const YJsNode *node, USDToken token)
{
  const YJsNode *found = nullptr;
  for (const YJsNode *child = node ? node->FirstChild : nullptr; child; child = child->Next)
    if (child->Name == _USD_Strings[token])
      found = child;
  return found;
}
