// Render-shape refresh: the render poly groups a renderer keeps are brought
// up to date in place (shading attributes, mappers, material copy, copied
// settings) while their corners and intersection data stay; and the
// rebinding of their materials alone.
#include "accel/RenderShapes.h"
#include "RendererInternal.h"

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "y3d/TextureMapper.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// Refreshes render poly groups that were built earlier, without allocating new triangles or adding
// groups to the list. The full refresh walks a geometry's poly groups, finds their render groups
// by ID, and re-triangulates in place from one temporary world-space vertex copy. The
// material-only path uses the same lookup but touches nothing except the material binding. Both
// paths choose the level of detail first and work on the chosen geometry from then on. A refresh
// context borrows its pointers, so it must not outlive the callback it is passed to.
struct Refresh {
  Y3dObject *Geometry;
  Y3dModel *Model;
  Y3dRenderer *Renderer;
  Y3dMaterialList *OldCopies;
  const float *World, *Normal;
  const void *Vertices;           // the world-space copy, or null
  int64_t *RunningIndex;

  // True when the group was refreshed. A poly group whose triangle count
  // changed since the build would overrun the group's array: the group is
  // left as it is until the next rebuild.
  bool Group(Y3dRPolyGroup *rg, Y3dPolyGroup *group) const
  {
    if (Y3dPolyGroup_CountTriangles(group, nullptr) != rg->triangleCount)
      return false;
    // The build passes 1 and the address of a triangle pointer here; this call passes 0 and null,
    // so the group's existing array is reused. Numbering starts at the running index shared by the
    // whole refresh.
    const int64_t n =
        _Y3dPolyGroup_TriangulateForRendering(group, rg, 0, Vertices, Normal, rg->renderFlags & 4,
                                              *RunningIndex, 0, nullptr);
    // A negative result leaves the running index, material and settings as they were.
    if (n < 0)
      return false;
    *RunningIndex += n;
    Y3dTextureMappers_UpdateWorldToMapperMatrix((Y3dTextureMapper **)group->Base.TextureMappers,
                                                group->Base.TextureMappers_Count, World);
    _RPolyGroup_MaterialUpdate(rg, _Y3dRenderShapes_Material(Model, Geometry, group), Renderer,
                               OldCopies);
    _Y3dRenderShapes_CopySettings((Y3dGeometry *)Geometry, group, rg);
    return true;
  }
};

// Binds the poly group's material to its render poly group, or reports the
// group missing: 0 or -138.
int _Rebind(Y3dObject *geometry, Y3dModel *model, Y3dPolyGroup *group, Y3dRenderer *renderer,
            Y3dMaterialList *oldCopies, Y3dRPolyGroupList *shapes)
{
  // The lookup needs both the model ID and the poly group ID, because one geometry shown by two
  // models has a render group for each. A null list simply finds nothing.
  Y3dRPolyGroup *rg = _Y3dRenderShapes_Find(shapes, model, group);
  if (rg) {
    _RPolyGroup_MaterialUpdate(rg, _Y3dRenderShapes_Material(model, geometry, group), renderer,
                               oldCopies);
    return 0;
  }
  printf("%s() %s:%d  %sNot found <%s/%s/%s/%s>%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeRed,
         _Y3dRenderShapes_Name(model, "-"), _Y3dRenderShapes_Name(geometry, "-"),
         _Y3dRenderShapes_Name(group, "-"), _Y3dRenderShapes_Name(group, "-"), YCodeNormal);
  return YRES_NOT_FOUND;
}

} // namespace

int64_t Y3dObject_RPolyGroupsUpdate(Y3dObject *geometry, Y3dModel *model, Y3dRenderer *renderer,
                                    Y3dMaterialList *oldCopies, const float *world,
                                    const float *normal, Y3dRPolyGroupList *shapes,
                                    int64_t *runningIndex)
{
  // World and normal may be null and are not checked here. Visibility is read from the object
  // passed in, before the level of detail replaces it.
  if (!geometry || !model || !renderer || !shapes || !runningIndex || !geometry->Visible ||
      !_Y3dRenderShapes_Is(geometry, Y3dGeometry_class))
    return 0;
  Y3dMatrix cameraInverse;
  const float factor = _Y3dRenderShapes_Camera(renderer, cameraInverse);
  if (!(geometry = _Y3dRenderShapes_LOD(geometry, model, cameraInverse, factor)))
    return 0;
  Y3dVertexGeometry *vg = (Y3dVertexGeometry *)geometry;
  // The same world-space vertices the collection read, shared by the
  // geometry's groups.
  auto refresh = [&](auto &&each) {
    // With no matrix the copy stays null and free(null) does nothing. Otherwise the copy lives
    // just as long as the callback, so nothing in it may keep a pointer to these vertices.
    void *copy = world || normal ? _VertexGeometry_TransformVertices(vg, world, normal) : nullptr;
    const Refresh r = {geometry, model, renderer, oldCopies, world, normal, copy, runningIndex};
    each(r);
    free(copy);
  };
  if (_Y3dRenderShapes_Is(geometry, Y3dFace_class)) {
    Y3dPolyGroup *group = ((Y3dFace *)geometry)->PolyGroup;
    Y3dRPolyGroup *rg = group ? _Y3dRenderShapes_Find(shapes, model, group) : nullptr;
    // A face is refreshed but not counted: the return value covers mesh poly groups alone.
    if (rg)
      refresh([&](const Refresh &r) { r.Group(rg, group); });
    return 0;
  }
  if (!_Y3dRenderShapes_Is(geometry, Y3dMesh_class) || (((Y3dMesh *)geometry)->DisplayMode & 1))
    return 0;
  Y3dMesh *mesh = (Y3dMesh *)geometry;
  int64_t refreshed = 0;
  refresh([&](const Refresh &r) {
    for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
      Y3dPolyGroup *group = mesh->PolyGroups[i];
      if (!group || !group->Visible || group->Polygons_Count <= 0)
        continue;
      // A poly group with no render group, for example one made visible since the build, is passed
      // over here and has to wait for a rebuild. Group() adds 1 when it refreshed and 0 when it
      // refused.
      if (Y3dRPolyGroup *rg = _Y3dRenderShapes_Find(shapes, model, group))
        refreshed += r.Group(rg, group);
    }
  });
  return refreshed;
}

int Y3dObject_RPolyGroupsUpdateMaterials(Y3dObject *geometry, Y3dModel *model,
                                         Y3dRenderer *renderer, Y3dMaterialList *oldCopies,
                                         const float *cameraInverse, Y3dRPolyGroupList *shapes,
                                         float factor)
{
  // shapes is not tested here, since the lookup accepts null and then reports the group as not
  // found.
  if (!geometry || !model || !renderer || !geometry->Visible ||
      !_Y3dRenderShapes_Is(geometry, Y3dGeometry_class))
    return 0;
  if (!(geometry = _Y3dRenderShapes_LOD(geometry, model, cameraInverse, factor)))
    return 0;
  if (_Y3dRenderShapes_Is(geometry, Y3dFace_class)) {
    Y3dPolyGroup *group = ((Y3dFace *)geometry)->PolyGroup;
    // With faces switched off the collection builds none, so a lookup would report a false miss;
    // the answer is 0 instead.
    if (!renderer->Show.Faces || !group)
      return 0;
    return _Rebind(geometry, model, group, renderer, oldCopies, shapes);
  }
  if (!_Y3dRenderShapes_Is(geometry, Y3dMesh_class) || (((Y3dMesh *)geometry)->DisplayMode & 1))
    return 0;
  const Y3dMesh *mesh = (const Y3dMesh *)geometry;
  int64_t missing = 0;
  // The loop goes on after a miss so the remaining groups still get their materials. With five
  // visible groups and two misses, three are rebound and the call returns YRES_NOT_FOUND.
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
    Y3dPolyGroup *group = mesh->PolyGroups[i];
    if (group && group->Visible)
      missing += _Rebind(geometry, model, group, renderer, oldCopies, shapes) != 0;
  }
  return missing ? YRES_NOT_FOUND : 0;
}

int Y3dScene_RPolyGroupsUpdateMaterials(Y3dScene *scene, Y3dRenderer *renderer)
{
  if (!renderer)
    return 0;
  Y3dMatrix cameraInverse;
  const float factor = _Y3dRenderShapes_Camera(renderer, cameraInverse);
  // The rebinding moves copies that are still wanted from this list back to renderer->Objects.
  Y3dMaterialList oldCopies = _Y3dRenderShapes_TakeCopies(renderer);
  printf("%s() %s:%d  Scene: [%s%p:%s%s]\n", __func__, Y_FILE_NAME, __LINE__, YCodeGreen,
         (void *)scene, scene && scene->Name ? scene->Name : "", YCodeNormal);
  int result = 0;
  _Y3dScene_VisitShownModels(scene, [&](Y3dModel *model) {
    // A later success does not clear an earlier miss, so one missing group anywhere makes the
    // whole call return its code.
    for (int64_t i = 0; i < model->Objects_Count; i++)
      if (const int r = Y3dObject_RPolyGroupsUpdateMaterials(model->Objects[i], model, renderer,
                                                             &oldCopies, cameraInverse,
                                                             &renderer->RenderShapes, factor))
        result = r;
  });
  // What remains was matched by no material during the walk. Freeing it earlier would force fresh
  // copies of materials that are still in use.
  _Y3dMaterialList_Free(&oldCopies);
  return result;
}
