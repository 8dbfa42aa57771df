// The shadeables of a scene (point sets, faces, poly groups) by the
// material that draws them, and as records by a texture of that material.
#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/SceneQueries.h"

#include "ycore/List.h"
#include "ycore/Log.h"

#include "SceneWalk.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

namespace {

// Answers which parts of a scene a material or a texture draws. _ForEachShadeable does the walk
// for all three queries: it goes through the objects of each model, resolves the material that
// draws each part and hands both to a callback that filters or groups them. Results go into lists
// that the caller frees. Shadeable records also hold references on their model, object and poly
// group, so they are released through Y3dShadeableRecs_Free and not by freeing the array alone.
bool _Is(const Y3dObject *object, const Y3dObjectClass &cls)
{
  return _Y_IsSubClass(object->Header.Class, &cls.Core);
}

// A material, or the object's drawing material when it is null.
Y3dMaterial *_Or(Y3dMaterial *material, Y3dModel *model, Y3dObject *object)
{
  return material ? material : Y3dObject_GetDrawingMaterial(&model->Node, object, 1);
}

// Calls visit(model, object, shadeable, polyGroup, material) for every
// shadeable of the scene: a point set, a face (with its poly group, which
// may be null) and each poly group of a mesh, with the material that draws
// it; other objects are passed to other(model, object).
template <typename Visit, typename Other> void _ForEachShadeable(Y3dScene *scene, Visit visit, Other other)
{
  y3d_scene::ForEachModel(scene, [&](Y3dModel *model) {
    for (int64_t i = 0; i < model->Objects_Count; i++) {
      Y3dObject *object = model->Objects[i];
      if (_Is(object, Y3dPointSet_class)) {
        visit(model, object, (void *)object, (Y3dPolyGroup *)nullptr,
              _Or(((Y3dPointSet *)object)->Material, model, object));
      } else if (_Is(object, Y3dFace_class)) {
        // A face is visited once, as an object, even when it has a group; here the group only
        // supplies the material.
        Y3dPolyGroup *group = ((Y3dFace *)object)->PolyGroup;
        visit(model, object, (void *)object, group,
              _Or(group ? group->Material : nullptr, model, object));
      } else if (_Is(object, Y3dMesh_class)) {
        Y3dMesh *mesh = (Y3dMesh *)object;
        // A mesh with no poly groups produces no visit, and it is not passed to other() either.
        for (int64_t g = 0; g < mesh->PolyGroups_Count; g++) {
          Y3dPolyGroup *group = mesh->PolyGroups[g];
          visit(model, object, (void *)group, group, _Or(group->Material, model, object));
        }
      } else {
        other(model, object);
      }
    }
  });
}

bool _HasTexture(const Y3dMaterial *material, const Y3d2DTexture *texture)
{
  // std::find returns the end pointer when nothing matches, so a material with 0 textures compares
  // end with end and gives false.
  return material && std::find(material->Textures, material->Textures + material->Textures_Count,
                               texture) != material->Textures + material->Textures_Count;
}

void _Hold(void *object)
{
  if (object)
    ((YObject *)object)->RefCnt++;
}

void _Let(void *object)
{
  if (object)
    _Y_Delete((YObject *)object);
}

} // namespace

int64_t Y3dScene_MaterialCollectShadeables(Y3dScene *scene, Y3dMaterial *material,
                                           Y3dPointerList *list)
{
  if (!list)
    return 0;
  _ForEachShadeable(
      scene,
      [&](Y3dModel *, Y3dObject *object, void *, Y3dPolyGroup *group, Y3dMaterial *drawing) {
        // The comparison uses the resolved material, so a part with no material of its own still
        // matches through the object's drawing material.
        if (drawing != material)
          return;
        // A point set goes in as the object and a face as its poly group, so a face without a
        // group adds nothing.
        if (_Is(object, Y3dPointSet_class))
          YLst_PointerAddAChk(&list->Pointers, &list->Count, &list->CountAllocated, 16, object);
        else if (group)
          // A geometry shown by two models gives its groups twice.
          YLst_PointerAddA(&list->Pointers, &list->Count, &list->CountAllocated, 16, group);
      },
      [](Y3dModel *, Y3dObject *) {});
  // The walk appends, so entries that were in the list before the call are counted too.
  return list->Count;
}

int64_t Y3dScene_CollectMaterialsAndShadeables(Y3dScene *scene, Y3dMaterialShadeablesList *out)
{
  if (!out)
    return 0;
  Y3dMaterialShadeablesList list = {};
  _ForEachShadeable(
      scene,
      [&](Y3dModel *, Y3dObject *, void *shadeable, Y3dPolyGroup *, Y3dMaterial *material) {
        // The search is by material pointer, so parts that resolve to no material share one record
        // whose Material is null.
        Y3dMaterialShadeables *record = std::find_if(
            list.Records, list.Records + list.Count,
            [&](const Y3dMaterialShadeables &r) { return r.Material == material; });
        if (record == list.Records + list.Count) {
          // Adding a record may move the array, so the pointer comes from this call and is looked
          // up afresh on the next visit.
          record = (Y3dMaterialShadeables *)YLst_StructAddAClr(
              (void **)&list.Records, &list.Count, &list.CountAllocated, 8, sizeof *record);
          if (!record)
            return;
          record->Material = material;
        }
        YLst_PointerAddAChk(&record->Shadeables.Pointers, &record->Shadeables.Count,
                            &record->Shadeables.CountAllocated, 8, shadeable);
      },
      [](Y3dModel *, Y3dObject *) {});
  *out = list;
  return list.Count;
}

void Y3dMaterialShadeablesList_FreeContents(Y3dMaterialShadeablesList *list)
{
  if (!list)
    return;
  // Only the pointer arrays belong to the list; the shadeables themselves stay with the scene.
  for (int64_t i = 0; i < list->Count; i++)
    free(list->Records[i].Shadeables.Pointers);
  free(list->Records);
  *list = {};
}

int64_t Y3dScene_TextureCollectShadeableRecs(Y3dScene *scene, Y3d2DTexture *texture,
                                             Y3dPointerList *out)
{
  Y3dPointerList list = {};
  auto has = [&](const void *what, bool group) {
    for (int64_t i = 0; i < list.Count; i++) {
      const Y3dShadeableRec *r = (const Y3dShadeableRec *)list.Pointers[i];
      if ((group ? (const void *)r->polyGroup : (const void *)r->object) == what)
        return true;
    }
    return false;
  };
  _ForEachShadeable(
      scene,
      [&](Y3dModel *model, Y3dObject *object, void *shadeable, Y3dPolyGroup *group,
          Y3dMaterial *material) {
        // True for the groups of a mesh alone, because faces and point sets pass the object itself
        // as the shadeable. It picks the field that has() compares. A mesh shown by two models
        // therefore gives one record per group, with the first model that matched.
        const bool byGroup = shadeable == group;
        if (!_HasTexture(material, texture) || has(shadeable, byGroup))
          return;
        auto *record = (Y3dShadeableRec *)calloc(1, sizeof(Y3dShadeableRec));
        if (!record)
          return;
        *record = {model, object, group};
        // The record keeps these three alive after the scene lets go of them; _Let in
        // Y3dShadeableRecs_Free gives each reference back.
        _Hold(model), _Hold(object), _Hold(group);
        YLst_PointerAddA(&list.Pointers, &list.Count, &list.CountAllocated, 8, record);
      },
      [](Y3dModel *, Y3dObject *object) {
        printf("%s() %s:%d  %sIMPLEMENT ME%s %s\n", "Y3dScene_TextureCollectShadeableRecs",
               Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal, object->Header.Class->Name);
      });
  // Read before the list can be freed below, since freeing resets Count to 0. With a null out the
  // call is a plain count.
  const int64_t count = list.Count;
  if (out)
    *out = list;
  else
    Y3dShadeableRecs_Free(&list);
  return count;
}

void Y3dShadeableRecs_Free(Y3dPointerList *list)
{
  if (!list)
    return;
  for (int64_t i = 0; i < list->Count; i++) {
    Y3dShadeableRec *r = (Y3dShadeableRec *)list->Pointers[i];
    _Let(r->model), _Let(r->object), _Let(r->polyGroup);
    free(r);
  }
  free(list->Pointers);
  *list = {};
}
