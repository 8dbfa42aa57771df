// The textures of a hierarchy's geometries after a scene was read: the
// texture mapping redone once per distinct geometry, and texture file names
// moved into one directory (or reduced to their file-name part).
#include "y3d/Face.h"
#include "y3d/GeometryOps.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Texture.h"

#include "ycore/List.h"
#include "ycore/Memory.h"
#include "ycore/Path.h"

#include "SceneWalk.h"

#include <stdlib.h>

namespace {

// The sum of op over the distinct geometries of the models of the node's
// branch, or of the rest of its hierarchy from it; 0 without a node.
template <typename Sum, typename Op> Sum _SumOverGeometries(Y3dNode *node, bool branch, Op op)
{
  if (!node)
    return 0;
  void **list = nullptr;
  int64_t count = 0, allocated = 0;
  auto collect = [&](Y3dNode *n) {
    if (!y3d_scene::IsModel(n))
      return;
    Y3dModel *model = (Y3dModel *)n;
    for (int64_t i = 0; i < model->Objects_Count; i++)
      if (_Y_IsSubClass(model->Objects[i]->Header.Class, &Y3dGeometry_class.Core))
        YLst_PointerAddAChk(&list, &count, &allocated, 16, model->Objects[i]);
  };
  if (branch)
    y3d_scene::ForEachBranchNode(node, collect);
  else
    y3d_scene::ForEachNodeFrom(node, collect);
  Sum sum = 0;
  for (int64_t i = 0; i < count; i++)
    sum += (Sum)op((Y3dGeometry *)list[i]);
  free(list);
  return sum;
}

} // namespace

int64_t Y3dNodeHrc_TextureMappingUpdate(Y3dNode *node, int flag)
{
  return _SumOverGeometries<int64_t>(node, false, [flag](Y3dGeometry *g) {
    return Y3dGeometry_TextureMappingUpdate(g, flag);
  });
}

uint32_t Y3dNodeHrc_ReplaceTexturePaths(Y3dNode *node, const char *directory)
{
  return _SumOverGeometries<uint32_t>(node, true, [directory](Y3dGeometry *g) {
    return Y3dGeometry_ReplaceTexturePaths(g, directory);
  });
}

uint32_t Y3dGeometry_ReplaceTexturePaths(Y3dGeometry *geometry, const char *directory)
{
  if (!geometry)
    return 0;
  const YClass *cls = geometry->Object.Header.Class;
  uint32_t count = 0;
  if (_Y_IsSubClass(cls, &Y3dMesh_class.Core)) {
    const Y3dMesh *mesh = (const Y3dMesh *)geometry;
    for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
      if (mesh->PolyGroups[g]->Material)
        count += _Material_ReplaceTexturePaths(mesh->PolyGroups[g]->Material, directory);
  } else if (_Y_IsSubClass(cls, &Y3dFace_class.Core)) {
    const Y3dFace *face = (const Y3dFace *)geometry;
    if (face->PolyGroup && face->PolyGroup->Material)
      count += _Material_ReplaceTexturePaths(face->PolyGroup->Material, directory);
  }
  return count;
}

uint32_t _Material_ReplaceTexturePaths(Y3dMaterial *material, const char *directory)
{
  if (!material)
    return 0;
  for (int64_t i = 0; i < material->Textures_Count; i++) {
    Y3d2DTexture *texture = material->Textures[i];
    if (!texture)
      continue;
    const char *name = YStr_GetFileName(texture->FileName);
    if (!name)
      name = "";
    char *renamed = nullptr;
    if (directory)
      Yasprintf(&renamed, "%s%c%s", directory, '/', name);
    else
      renamed = YStrDup(name);
    free(texture->FileName);
    texture->FileName = renamed;
  }
  return (uint32_t)material->Textures_Count;
}
