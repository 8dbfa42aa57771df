// Materials through hierarchies: the material a geometry inherits from the
// models above it when it names none, and the materials that objects,
// models and branches are drawn with, collected into object lists.
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/Texture.h"

#include "ycore/ObjectList.h"

#include "MaterialSlots.h"
#include "SceneWalk.h"
#include "TextureInternal.h"

using y3d_materials::ForEachMaterialSlot;
using y3d_materials::Slot;

namespace {

// Material lists grow 16 entries at a time; each member holds a reference.
void _Add(Y3dMaterial ***list, int64_t *count, int64_t *allocated, Y3dMaterial *material)
{
  if (material)
    _YLst_ObjectAddAChk((YObject ***)list, count, allocated, 16, &material->Header);
}

// The first material that one of the model's objects names, in list order.
Y3dMaterial *_FirstMaterialOf(const Y3dModel *model)
{
  for (int64_t i = 0; i < model->Objects_Count; i++) {
    Y3dMaterial *found = nullptr;
    ForEachMaterialSlot(&model->Objects[i]->Header, [&](Slot, Y3dMaterial *material) {
      if (!found)
        found = material;
    });
    if (found)
      return found;
  }
  return nullptr;
}

Y3dNode *_FirstModel(const Y3dObject *object)
{
  return object && object->Models_Count > 0 ? &object->Models[0]->Node : nullptr;
}

} // namespace

Y3dMaterial *Y3dNode_InheritMaterial(Y3dNode *node, int useDefault)
{
  for (Y3dNode *n = node; n; n = n->Parent)
    if (y3d_scene::IsModel(n))
      if (Y3dMaterial *material = _FirstMaterialOf((const Y3dModel *)n))
        return material;
  return useDefault ? Y3d_DefaultMaterial : nullptr;
}

Y3dMaterial *Y3dObject_GetDrawingMaterial(Y3dNode *node, Y3dObject *object, int useDefault)
{
  return Y3dNode_InheritMaterial(node ? node : _FirstModel(object), useDefault);
}

void Y3dObject_CollectMaterials(Y3dNode *node, Y3dObject *object, Y3dMaterial ***list,
                                int64_t *count, int64_t *allocated)
{
  if (!object || !list || !count)
    return;
  // A place that names no material draws with the inherited one, looked up
  // once however many poly groups lack one.
  Y3dMaterial *inherited = nullptr;
  bool inheritedKnown = false;
  ForEachMaterialSlot(&object->Header, [&](Slot, Y3dMaterial *material) {
    if (!material && !inheritedKnown) {
      inherited = Y3dObject_GetDrawingMaterial(node, object, 0);
      inheritedKnown = true;
    }
    _Add(list, count, allocated, material ? material : inherited);
  });
}

void Y3dModel_CollectMaterials(Y3dModel *model, Y3dMaterial ***list, int64_t *count,
                               int64_t *allocated)
{
  if (!model || !list || !count)
    return;
  for (int64_t i = 0; i < model->Objects_Count; i++)
    ForEachMaterialSlot(&model->Objects[i]->Header, [&](Slot slot, Y3dMaterial *material) {
      if (slot != Slot::PointSet)
        _Add(list, count, allocated, material);
    });
}

void Y3dNodeHrc_CollectMaterials(Y3dNode *node, Y3dMaterial ***list, int64_t *count,
                                 int64_t *allocated)
{
  y3d_scene::ForEachNodeFrom(node, [&](Y3dNode *n) {
    if (!y3d_scene::IsModel(n))
      return;
    Y3dModel *model = (Y3dModel *)n;
    for (int64_t i = 0; i < model->Objects_Count; i++)
      Y3dObject_CollectMaterials(n, model->Objects[i], list, count, allocated);
  });
}

void Y3dNodeHrc_RemoveMappersFromTextures(Y3dNode *node)
{
  Y3dMaterial **materials = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dNodeHrc_CollectMaterials(node, &materials, &count, &allocated);
  for (int64_t i = 0; i < count; i++)
    for (int64_t k = 0; k < materials[i]->Textures_Count; k++)
      if (Y3d2DTexture *texture = materials[i]->Textures[k])
        y3d_texture::Drop(texture->Mapper);
  YLst_ObjectsFreeA((YObject ***)&materials, &count, &allocated);
}
