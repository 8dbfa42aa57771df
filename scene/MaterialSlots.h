// The places where a geometry names the material it is drawn with: a point
// set's own material, a face's poly group and each poly group of a mesh.
// Inheritance, the material collections and the scene's material list all
// read them the same way.
#pragma once

#include "y3d/Face.h"
#include "y3d/Mesh.h"

namespace y3d_materials {

enum class Slot { PointSet, Face, MeshPolyGroup };

// Calls visit(slot, material) for each material place of the object, in
// order; material is null where the place names none (a face without a poly
// group has one place, naming none). Objects other than point sets, faces and
// meshes have no place.
template <typename Visit> void ForEachMaterialSlot(const YObject *object, Visit visit)
{
  if (!object)
    return;
  if (_Y_IsSubClass(object->Class, &Y3dPointSet_class.Core)) {
    visit(Slot::PointSet, ((const Y3dPointSet *)object)->Material);
  } else if (_Y_IsSubClass(object->Class, &Y3dFace_class.Core)) {
    const Y3dPolyGroup *group = ((const Y3dFace *)object)->PolyGroup;
    visit(Slot::Face, group ? group->Material : nullptr);
  } else if (_Y_IsSubClass(object->Class, &Y3dMesh_class.Core)) {
    const Y3dMesh *mesh = (const Y3dMesh *)object;
    for (int64_t i = 0; i < mesh->PolyGroups_Count; i++)
      if (const Y3dPolyGroup *group = mesh->PolyGroups[i])
        visit(Slot::MeshPolyGroup, group->Material);
  }
}

} // namespace y3d_materials
