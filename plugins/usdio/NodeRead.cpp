// Prims to nodes: Xform, SkelRoot and typeless prims become models, Mesh
// prims meshes on a model, Skeleton prims a model per joint. Transform
// operations of the prims are not read: the models keep a new model's.
#include "USDScene.h"

#include "ycore/StrParse.h"

#include <string.h>

// Turns the parsed prim tree into scene nodes by recursion. _NodeRead chooses a case from the
// prim's type, makes or reuses a model and attaches it before descending, so a parent is in place
// before its children. A model attached without a parent goes both into the scene and into roots,
// the list whose connections and matrices the caller updates afterwards.
Y3dModel *_USD_ModelNew(const char *name)
{
  auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  if (model && name)
    YObject_SetName(&model->Node.Header, strdup(name), 0);
  return model;
}

void _USD_ModelAttach(Y3dScene *scene, Y3dModel *model, Y3dNode *parent,
                      std::vector<Y3dNode *> *roots)
{
  if (parent) {
    Y3dNode_AddChild(parent, &model->Node);
    return;
  }
  roots->push_back(&model->Node);
  Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
}

const YJsNode *_USD_ChildNamed(const YJsNode *node, USDToken token)
{
  const YJsNode *found = nullptr;
  // The loop runs on after a match, so of several children with one name the last wins. Names
  // match by address, not by spelling.
  for (const YJsNode *child = node ? node->FirstChild : nullptr; child; child = child->Next)
    if (child->Name == _USD_Strings[token])
      found = child;
  return found;
}

const char *_USD_Metadata(const YJsNode *property, USDToken token)
{
  const YJsNode *n = _USD_ChildNamed(property, token);
  // With USD_VALUE_FLOATS, Value points at packed floats, so the array kinds give null rather than
  // a false string.
  return n && n->ValueKind != USD_VALUE_TEXTS && n->ValueKind != USD_VALUE_INTS &&
                 n->ValueKind != USD_VALUE_FLOATS
             ? n->Value
             : nullptr;
}

int32_t _USD_ElementSize(const YJsNode *property)
{
  const char *text = _USD_Metadata(property, USD_elementSize);
  return text ? (int32_t)YStr_StringToInt(text, 0) : 1;
}

Y3dNode *_NodeRead(Y3dScene *scene, USDLoadContext *load, const YJsNode *prim, Y3dNode *parent,
                   const USDMaterials *materials, std::vector<Y3dNode *> *roots,
                   std::vector<Y3dMesh *> *meshes)
{
  if (!prim || prim->Type != USD_NODE_PRIM || prim->Extra)
    return nullptr;
  if (prim->Prefix == _USD_Strings[USD_Mesh]) {
    // Meshes under one parent share its model; only a parentless mesh gets its own.
    Y3dModel *model = parent ? (Y3dModel *)parent : _USD_ModelNew(nullptr);
    if (!model)
      return nullptr;
    if (!parent)
      Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    if (Y3dMesh *mesh = _LoadMesh(scene, load, prim, materials, model))
      meshes->push_back(mesh);
    return &model->Node;
  }
  if (prim->Name == _USD_Strings[USD_Skeleton])
    return _USD_SkeletonRead(scene, load, prim, parent, roots);
  // A null Name is a typeless prim and passes. For other types null tells the caller that nothing
  // was converted and the children were not visited.
  if (prim->Name && prim->Name != _USD_Strings[USD_Xform] &&
      prim->Name != _USD_Strings[USD_SkelRoot])
    return nullptr;
  Y3dModel *model = _USD_ModelNew(prim->Suffix);
  if (!model)
    return nullptr;
  _USD_ModelAttach(scene, model, parent, roots);
  for (const YJsNode *child = prim->FirstChild; child; child = child->Next)
    _NodeRead(scene, load, child, &model->Node, materials, roots, meshes);
  return &model->Node;
}
