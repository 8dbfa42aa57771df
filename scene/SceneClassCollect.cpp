// What a native scene file must describe: the objects of the written
// branches (with face contours and the objects their components and
// animations refer to) and every class those objects, materials, textures,
// mappers, components and animations are made of, registered in the resource
// context in the order the file's class dictionary is written.
#include "y3d/SceneQueries.h"

#include "SceneWalk.h"
#include "y3d/Camera.h"
#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Shader.h"
#include "y3d/Spline.h"
#include "y3d/Transform.h"

#include "ycore/Color.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"

#include <stdlib.h>

#include <initializer_list>

namespace {

bool _IsExactly(const void *object, const void *cls)
{
  return object && ((const YObject *)object)->Class == (const YClass *)cls;
}

struct _Collector {
  YResContext *Context;
  Y3dObject **Objects = nullptr;
  int64_t Count = 0, Allocated = 0;
  bool PointSets = false, Splines = false, Faces = false, Meshes = false;

  void Class(const void *cls)
  {
    if (cls)
      YResContext_ClassAddAChk(Context, (YClass *)cls);
  }

  // Adds the object once; a new one brings the objects its components
  // refer to.
  void Object(Y3dObject *object)
  {
    if (!object || YLst_PointerGetIndex((void *const *)Objects, Count, object) >= 0)
      return;
    if (YLst_PointerAddA((void ***)&Objects, &Count, &Allocated, 256, object) < 0)
      return;
    for (int64_t i = 0; i < object->Components_Count; i++)
      _Object_CheckResourcesForObjects(&object->Components[i]->Header, &Objects, &Count,
                                       &Allocated);
  }

  void Mappers(YObject *const *mappers, int64_t count)
  {
    for (int64_t i = 0; mappers && i < count; i++)
      if (mappers[i])
        Class(mappers[i]->Class);
  }

  void Material(const Y3dMaterial *material)
  {
    if (!material)
      return;
    Class(&Y3dMaterial_class);
    if (material->Shader)
      Class(material->Shader->Header.Class);
    if (material->Textures_Count > 0)
      Class(&Y3d2DTexture_class);
    for (int64_t i = 0; i < material->Textures_Count; i++)
      if (const Y3d2DTexture *t = material->Textures[i]; t && t->TextureShader)
        Class(*(Y3d2DTextureShaderClass *const *)t->TextureShader); // its first word
  }

  void PolyGroup(const Y3dPolyGroup *group)
  {
    if (!group)
      return;
    Material(group->Material);
    Mappers(group->Base.TextureMappers, group->Base.TextureMappers_Count);
  }

  // Referenced scene objects of an animation and of its channels.
  void Animation(Y3dAnimation *animation)
  {
    if (!animation || !animation->HasChannels)
      return;
    _Object_CheckResourcesForObjects(&animation->Header, &Objects, &Count, &Allocated);
    for (int64_t c = 0; c < animation->Channels_Count; c++)
      if (const Y3dAnimationChannel *channel = animation->Channels[c])
        for (YObject *target : {channel->TargetObject, channel->TargetSubObject})
          if (target && _Y_IsSubClass(target->Class, &Y3dObject_class.Core))
            Object((Y3dObject *)target);
  }

  // The classes that make up one collected object.
  void ObjectParts(Y3dObject *object)
  {
    if (_IsExactly(object, &Y3dPointSet_class)) {
      PointSets = true;
      const Y3dVertexGeometry *v = (const Y3dVertexGeometry *)object;
      Mappers(v->TextureMappers, v->TextureMappers_Count);
    } else if (_IsExactly(object, &Y3dSpline_class)) {
      Splines = true;
    } else if (_IsExactly(object, &Y3dFace_class)) {
      Faces = true;
      const Y3dFace *face = (const Y3dFace *)object;
      if (face->PolyGroup)
        Material(face->PolyGroup->Material);
      Mappers(face->VertexGeometry.TextureMappers, face->VertexGeometry.TextureMappers_Count);
      if (face->PolyGroup)
        Mappers(face->PolyGroup->Base.TextureMappers, face->PolyGroup->Base.TextureMappers_Count);
    } else if (_IsExactly(object, &Y3dMesh_class)) {
      Meshes = true;
      const Y3dMesh *mesh = (const Y3dMesh *)object;
      Mappers(mesh->VertexGeometry.TextureMappers, mesh->VertexGeometry.TextureMappers_Count);
      for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
        PolyGroup(mesh->PolyGroups[g]);
    }
    Class(object->Header.Class);
  }
};

} // namespace

int64_t Y3dScene_CollectClassesAndObjects(Y3dScene *scene, Y3dNode **roots, int64_t numOfRoots,
                                          YResContext *context, uint32_t flags,
                                          Y3dObject ***list, int64_t *count)
{
  if (list)
    *list = nullptr;
  if (count)
    *count = 0;
  if (!context)
    return 0;
  _Collector c{context};
  for (const void *cls : {(const void *)&Y3dNode_class, (const void *)&Y3dModel_class,
                          (const void *)&Y3dTranslate_class, (const void *)&Y3dRotate_class,
                          (const void *)&Y3dScale_class, (const void *)&YcColor_class})
    c.Class(cls);

  if (!roots && scene)
    roots = scene->RootNodes, numOfRoots = scene->RootNodes_Count;
  if (!roots) {
    YDiag(YCodeRed, "PNodeBranches and PScene are both NULL.");
    return 0;
  }

  for (int64_t r = 0; r < numOfRoots; r++)
    y3d_scene::ForEachBranchNode(roots[r], [&](Y3dNode *node) {
      if (!y3d_scene::IsModel(node))
        return;
      const Y3dModel *model = (const Y3dModel *)node;
      for (int64_t i = 0; i < model->Objects_Count; i++) {
        Y3dObject *object = model->Objects[i];
        if (!object) {
          YDiag(YCodeRed, "Object %lld is NULL", (long long)i);
          continue;
        }
        if (_IsExactly(object, &Y3dFace_class)) {
          const Y3dFace *face = (const Y3dFace *)object;
          c.Object((Y3dObject *)face->Exterior);
          for (int64_t h = 0; h < face->Holes_Count; h++)
            c.Object((Y3dObject *)face->Holes[h]);
        }
        c.Object(object);
      }
    });

  if (scene) {
    for (int64_t i = 0; i < scene->GlobalAnimations_Count; i++)
      c.Animation(scene->GlobalAnimations[i]);
    for (int64_t s = 0; s < scene->AnimStacks_Count; s++)
      for (int64_t a = 0; scene->AnimStacks[s] && a < scene->AnimStacks[s]->Animations_Count; a++)
        c.Animation(scene->AnimStacks[s]->Animations[a]);
    for (int64_t m = 0; m < scene->Materials_Count; m++)
      c.Material(scene->Materials[m]);
  }

  for (int64_t i = 0; i < c.Count; i++)
    c.ObjectParts(c.Objects[i]);
  // Key-frame curves are splines.
  for (int64_t s = 0; scene && s < scene->AnimStacks_Count; s++)
    for (int64_t a = 0; scene->AnimStacks[s] && a < scene->AnimStacks[s]->Animations_Count; a++)
      if (_IsExactly(scene->AnimStacks[s]->Animations[a], Y3dKeyFrameAnimation_class))
        c.Splines = true;

  if (c.PointSets)
    c.Class(&Y3dPointSet_class);
  if (c.Splines)
    c.Class(&Y3dSpline_class);
  if (c.Faces)
    c.Class(&Y3dFace_class), c.Class(&Y3dPolyGroup_class);
  if (c.Meshes)
    c.Class(&Y3dMesh_class), c.Class(&Y3dPolyGroup_class);
  for (int64_t i = 0; i < Y3d_OpticsClasses_Count; i++)
    c.Class(Y3d_OpticsClasses[i]);
  for (int64_t i = 0; i < Y3dAnimation_Classes_Count; i++)
    c.Class(Y3dAnimation_Classes[i]);
  c.Class(&Y3dAnimationChannel_class);

  for (int64_t r = 0; r < numOfRoots; r++)
    y3d_scene::ForEachBranchNode(roots[r], [&](Y3dNode *node) {
      for (int64_t i = 0; i < node->Components_Count; i++)
        if (node->Components[i])
          c.Class(node->Components[i]->Header.Class);
    });

  for (int64_t i = 0; i < c.Count; i++) {
    Y3dObject *object = c.Objects[i];
    if (flags & Y3DCOLLECT_CONTEXT_OBJECTS)
      _YLst_ObjectAddAChk(&context->LoadedObjects, &context->LoadedObjects_Count,
                          &context->LoadedObjects_CountAllocated, 256, &object->Header);
    for (int64_t k = 0; k < object->Components_Count; k++)
      if (object->Components[k])
        c.Class(object->Components[k]->Header.Class);
    if (_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core)) {
      const Y3dMesh *mesh = (const Y3dMesh *)object;
      for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
        for (int64_t k = 0; mesh->PolyGroups[g] && k < mesh->PolyGroups[g]->Components_Count; k++)
          c.Class(mesh->PolyGroups[g]->Components[k]->Header.Class);
    }
  }

  if (!list) {
    free(c.Objects);
    return 0;
  }
  *list = c.Objects;
  if (count)
    *count = c.Count;
  return c.Count;
}
