// Render-shape collection: one render poly group per rendered poly group of
// every face and mesh of every visible model, with world-space triangles
// read from one world-space copy of each geometry's vertices, and the
// renderer's own material copies shared by source material.
#define TIMESTAMP_SOURCE "Accelerators/RPolyGroup"
#include "accel/Accelerators.h"
#include "accel/RenderShapes.h"
#include "RendererInternal.h"

#include "yrender/Accelerator.h"
#include "yrender/RayTracer.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"
#include "y3d/Matrix.h"
#include "y3d/TextureMapper.h"
#include "y3d/TimerStack.h"
#include "y3d/VertexNode.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// "model/geometry" and, for a mesh poly group, "/poly group"; "_" for a
// missing name.
char *_GroupName(const Y3dModel *model, const Y3dObject *geometry, const Y3dPolyGroup *group)
{
  // Model Car, mesh Body and group Doors give "Car/Body/Doors"; an unnamed face in the same model
  // gives "Car/_". name stays null if the formatting fails to set it.
  char *name = nullptr;
  const char *m = _Y3dRenderShapes_Name(model, "_"), *g = _Y3dRenderShapes_Name(geometry, "_");
  if (group)
    Yasprintf(&name, "%s/%s/%s", m, g, _Y3dRenderShapes_Name(group, "_"));
  else
    Yasprintf(&name, "%s/%s", m, g);
  return name;
}

// A missing material or shader counts as no light, so a collection limited to area lights drops
// such groups.
bool _IsAreaLight(const Y3dMaterial *material)
{
  return material && material->Shader && (material->Shader->SummaryFlags & Y3DSHADER_AREA_LIGHT);
}

bool _IsCustomShape(Y3dPolyGroup *group)
{
  return Y3dPolyGroupComponent_BySubClass(group, &Y3dPolyGroupComponentRenderCustomShape_class);
}

// A new render poly group, named, its mappers placed and its matrices set.
Y3dRPolyGroup *_NewGroup(const Y3dModel *model, const Y3dObject *geometry, Y3dPolyGroup *group,
                         bool meshGroup, const float *world, const float *normal)
{
  Y3dRPolyGroup *rg = (Y3dRPolyGroup *)YObject_New(&Y3dRPolyGroup_class);
  if (!rg)
    return nullptr;
  // A face has a single poly group, so its name stops at the geometry.
  YObject_SetName(&rg->Base.Header, _GroupName(model, geometry, meshGroup ? group : nullptr), 0);
  Y3dTextureMappers_UpdateWorldToMapperMatrix((Y3dTextureMapper **)group->Base.TextureMappers,
                                              group->Base.TextureMappers_Count, world);
  // Bit 8 records that a world or normal matrix was supplied. It is cleared first and set by
  // either branch below; without a matrix, that matrix and its inverse are identity, so they can
  // be used without testing the bit.
  rg->renderFlags &= (uint8_t)~8;
  if (world) {
    memcpy(rg->worldMatrix, world, sizeof rg->worldMatrix);
    Y3dMatrix_Invert3x4(world, rg->worldMatrixInverse);
    rg->renderFlags |= 8;
  } else {
    Y3dMatrix_LoadIdentity(rg->worldMatrix);
    Y3dMatrix_LoadIdentity(rg->worldMatrixInverse);
  }
  if (normal) {
    memcpy(rg->normalMatrix, normal, sizeof rg->normalMatrix);
    // Identity goes in first so that the entries outside the 3x3 part hold defined values whatever
    // the 3x3 inversion writes.
    Y3dMatrix_LoadIdentity(rg->normalMatrixInverse);
    Y3dMatrix_Invert3x3(normal, rg->normalMatrixInverse);
    rg->renderFlags |= 8;
  } else {
    Y3dMatrix_LoadIdentity(rg->normalMatrix);
    Y3dMatrix_LoadIdentity(rg->normalMatrixInverse);
  }
  return rg;
}

void _Append(Y3dRPolyGroupList *shapes, Y3dRPolyGroup *rg)
{
  _YLst_ObjectAddA((YObject ***)&shapes->Groups, &shapes->Count, &shapes->CountAllocated, 16,
                   &rg->Base.Header);
}

void _Bind(Y3dRPolyGroup *rg, Y3dPolyGroup *group, Y3dModel *model, Y3dGeometry *geometry,
           Y3dMaterial *material, Y3dRenderer *renderer, Y3dMaterialList *oldCopies)
{
  rg->polyGroup = group;
  // The render group keeps a counted reference to its source poly group, so whatever tears the
  // render group down has to give this count back.
  group->Base.Header.RefCnt++;
  // These two IDs are the key _Y3dRenderShapes_Find compares. A refresh can't locate the group
  // again if they are not set here.
  rg->polyGroupID = (int64_t)group->ID;
  rg->modelID = model ? model->ID : 0;
  _RPolyGroup_MaterialUpdate(rg, material, renderer, oldCopies);
  _Y3dRenderShapes_CopySettings(geometry, group, rg);
}

// A render poly group of triangles: appended when the triangulation gives
// any.
void _BuildTriangulated(Y3dObject *geometry, Y3dModel *model, Y3dPolyGroup *group, bool meshGroup,
                        int64_t groupIndex, Y3dMaterial *material, Y3dRenderer *renderer,
                        Y3dMaterialList *oldCopies, uint32_t flags, const float *world,
                        const float *normal, const void *vertices, Y3dRPolyGroupList *shapes,
                        Y3dRenderShapeCounters *counters)
{
  Y3dRPolyGroup *rg = _NewGroup(model, geometry, group, meshGroup, world, normal);
  if (!rg)
    return;
  // The early return above comes before this push, and both outcomes below run on to the matching
  // pop. A new return in between would leave the timer stack unbalanced.
  if (meshGroup)
    TimeStamp_PUSH("_Y3dPolyGroup_TriangulateForRendering()", "Y3dObject_GetRenderShapes",
                   __LINE__);
  Y3dRTriangle *triangles = nullptr;
  // n is a triangle count, zero for nothing to draw, or a negative result code. Numbering runs on
  // across groups: if the first yields 12 triangles, starting at 0, the next starts at 12.
  const int64_t n = _Y3dPolyGroup_TriangulateForRendering(
      group, rg, 1, vertices, normal, flags & Y3DRENDERSHAPES_REVERSE, counters->NextIndex,
      (flags & Y3DRENDERSHAPES_PREPARE) != 0, &triangles);
  if (n >= 1) {
    counters->NextIndex += n;
    // The array and its count are in place before _Bind, which can reach
    // Y3dRPolyGroup_UpdateTextureMappers on this same group. From here the render group holds the
    // array, and it must not be freed locally.
    rg->triangles = triangles;
    rg->triangleCount = n;
    _Bind(rg, group, model, (Y3dGeometry *)geometry, material, renderer, oldCopies);
    _Append(shapes, rg);
    counters->Polygons += group->Polygons_Count;
    counters->Triangles += n;
    _SetupTriangleGroup(rg);
    rg->groupIndex = groupIndex;
    if (meshGroup)
      Y3dBBoxGPUData_Update(&rg->bounds, &rg->boundsGPUData);
    else if (!material)
      printf("%s() %s:%d  %sFace <%p:%s> couldn't find drawing Material%s\n", __func__, Y_FILE_NAME,
             __LINE__, YCodeRed, (void *)geometry, _Y3dRenderShapes_Name(geometry, "-"),
             YCodeNormal);
  } else {
    // Nothing took the array over on this path. The pointer started as null, so freeing it is
    // valid even when the triangulation allocated nothing.
    free(triangles);
    if (meshGroup)
      printf("%s() %s:%d  PRenderer %p  freeing LRPolyGroup %p\n", __func__, Y_FILE_NAME,
             __LINE__, (void *)renderer, (void *)rg);
    if (n < 0 && meshGroup)
      printf("%s() %s:%d  <%s>/%lld<<%s>> %s%s%s\n", __func__, Y_FILE_NAME, __LINE__,
             _Y3dRenderShapes_Name(geometry, "-"), (long long)groupIndex,
             _Y3dRenderShapes_Name(group, "-"), YCodeYellow, YResult_ToString((int)n), YCodeNormal);
    else if (n < 0)
      printf("%s() %s:%d  <%s> %s%s%s\n", __func__, Y_FILE_NAME, __LINE__,
             _Y3dRenderShapes_Name(geometry, "-"), YCodeYellow, YResult_ToString((int)n),
             YCodeNormal);
    // The group was neither bound nor appended, so no list holds it and it has to be let go here.
    // Its count is raised by one just before the delete call.
    rg->Base.Header.RefCnt++;
    _Y_Delete(&rg->Base.Header);
  }
  if (meshGroup)
    TimeStamp_POP(__LINE__);
}

// A render poly group whose shape a component computes: one placeholder
// triangle and the component's box.
void _BuildCustomShape(Y3dObject *geometry, Y3dModel *model, Y3dPolyGroup *group,
                       int64_t groupIndex, Y3dMaterial *material, Y3dRenderer *renderer,
                       Y3dMaterialList *oldCopies, const float *world, const float *normal,
                       Y3dRPolyGroupList *shapes)
{
  Y3dRPolyGroup *rg = _NewGroup(model, geometry, group, true, world, normal);
  if (!rg)
    return;
  printf("%s() %s:%d  %s%s/%s%s  has a Y3dPolyGroupComponentRenderCustomShape\n", __func__,
         Y_FILE_NAME, __LINE__, YCodeGreen, _Y3dRenderShapes_Name(geometry, "-"),
         _Y3dRenderShapes_Name(group, "-"), YCodeNormal);
  _Bind(rg, group, model, (Y3dGeometry *)geometry, material, renderer, oldCopies);
  rg->groupIndex = groupIndex;
  // The result is used without a null test: _CollectMesh calls this function only after
  // _IsCustomShape found such a component.
  Y3dRenderCustomShape *shape = (Y3dRenderCustomShape *)Y3dPolyGroupComponent_BySubClass(
      group, &Y3dPolyGroupComponentRenderCustomShape_class);
  rg->customShape = &shape->Component.Header;
  // A counted reference keeps the component alive for as long as the render group points to it.
  shape->Component.Header.RefCnt++;
  // The component gives its box in the geometry's own space, while the render group's bounds are
  // in world space. Without a matrix the two are the same.
  if (world)
    Y3dBBox_Transform(&shape->Bounds, world, &rg->bounds);
  else
    rg->bounds = shape->Bounds;
  Y3dBBoxGPUData_Update(&rg->bounds, &rg->boundsGPUData);
  // The zeroed triangle has no real corners; the group's extent comes from the bounds set above.
  // The counters are not passed in, so the placeholder takes no number from the running triangle
  // index. If the allocation fails, the group is still appended, without the triangle.
  rg->triangles = (Y3dRTriangle *)calloc(1, sizeof(Y3dRTriangle));
  if (rg->triangles) {
    rg->triangles->rPolyGroup = rg;
    rg->triangleCount = 1;
  }
  _Append(shapes, rg);
}

void _CollectMesh(Y3dMesh *mesh, Y3dModel *model, Y3dRenderer *renderer,
                  Y3dMaterialList *oldCopies, uint32_t flags, const float *world,
                  const float *normal, Y3dRPolyGroupList *shapes,
                  Y3dRenderShapeCounters *counters)
{
  Y3dVertexGeometry *vg = &mesh->VertexGeometry;
  Y3dObject *geometry = &vg->Geometry.Object;
  if (!(flags & Y3DRENDERSHAPES_HIDDEN_MESHES) && (mesh->DisplayMode & 1))
    return;
  bool anyCustom = false;
  // Custom shapes need no vertices, so one of them is enough to keep a mesh without vertices from
  // being rejected below. The scan stops at the first one found.
  for (int64_t i = 0; i < mesh->PolyGroups_Count && !anyCustom; i++)
    anyCustom = mesh->PolyGroups[i] && _IsCustomShape(mesh->PolyGroups[i]);
  const bool hasVertices = vg->NumOfVertices > 0 && vg->Vertices;
  if (!anyCustom && !hasVertices) {
    printf("%s() %s:%d  <%s%s%s> %shas no Vertices%s\n", __func__, Y_FILE_NAME, __LINE__,
           YCodeCyan, _Y3dRenderShapes_Name(geometry, "-"), YCodeNormal, YCodeGreen, YCodeNormal);
    return;
  }
  // All triangulated groups of the mesh read this one copy, which saves transforming shared
  // vertices again for each group. It is freed after the loop, so nothing built from it may point
  // into it. It is null when no matrix is given or the copy can't be allocated.
  void *copy = hasVertices && (world || normal)
                   ? _VertexGeometry_TransformVertices(vg, world, normal)
                   : nullptr;
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
    Y3dPolyGroup *group = mesh->PolyGroups[i];
    if (!group)
      continue;
    // The material is resolved before the filters because the area-light test needs it.
    Y3dMaterial *material = _Y3dRenderShapes_Material(model, geometry, group);
    const bool custom = _IsCustomShape(group);
    const bool taken = (!(flags & Y3DRENDERSHAPES_AREA_LIGHTS) || _IsAreaLight(material)) &&
                       ((flags & Y3DRENDERSHAPES_INVISIBLE) || group->Visible);
    // A custom shape passes without vertices or polygons; an ordinary group needs both. In a mesh
    // with no vertices and two visible groups, one of them custom, the custom one is built and the
    // other is reported and skipped.
    const bool built = taken && (custom || (hasVertices && group->Polygons_Count > 0));
    if (!built && !hasVertices && !custom)
      printf("%s() %s:%d  <%s%s%s> %shas no Vertices and no custom RenderShape%s\n", __func__,
             Y_FILE_NAME, __LINE__, YCodeCyan, _Y3dRenderShapes_Name(group, "-"), YCodeNormal,
             YCodeGreen, YCodeNormal);
    if (!built)
      continue;
    if (custom)
      _BuildCustomShape(geometry, model, group, i, material, renderer, oldCopies, world, normal,
                        shapes);
    else
      _BuildTriangulated(geometry, model, group, true, i, material, renderer, oldCopies, flags,
                         world, normal, copy, shapes, counters);
  }
  free(copy);
}

int _CollectFace(Y3dFace *face, Y3dModel *model, Y3dRenderer *renderer,
                 Y3dMaterialList *oldCopies, uint32_t flags, const float *world,
                 const float *normal, Y3dRPolyGroupList *shapes, Y3dRenderShapeCounters *counters)
{
  Y3dVertexGeometry *vg = &face->VertexGeometry;
  Y3dObject *geometry = &vg->Geometry.Object;
  if (!(flags & Y3DRENDERSHAPES_FACES))
    return 0;
  // A face is tessellated on demand. This has to come before the vertex test and before group is
  // read, since both depend on what the tessellation leaves in the face.
  if (!face->PolyGroup || face->PolyGroup->Polygons_Count <= 0)
    Y3dFace_Tesselate(face);
  if (vg->NumOfVertices <= 0 || !vg->Vertices)
    return 0;
  Y3dPolyGroup *group = face->PolyGroup;
  // A face without vertices is merely empty and returns 0; vertices without a poly group are
  // reported as an error.
  if (!group)
    return YRES_NO_DATA;
  void *copy = world || normal ? _VertexGeometry_TransformVertices(vg, world, normal) : nullptr;
  _BuildTriangulated(geometry, model, group, false, 0,
                     _Y3dRenderShapes_Material(model, geometry, group), renderer, oldCopies, flags,
                     world, normal, copy, shapes, counters);
  free(copy);
  return 0;
}

} // namespace

// The factor scales the level-of-detail choice: an LODScale of 2 gives 0.01. Without a renderer
// the factor is 0, and without a camera the matrix stays identity, so callers can use both outputs
// unconditionally.
float _Y3dRenderShapes_Camera(const Y3dRenderer *renderer, Y3dMatrix cameraInverse)
{
  Y3dMatrix_LoadIdentity(cameraInverse);
  if (renderer && renderer->CameraModel)
    Y3dMatrix_Invert3x4(renderer->CameraModel->Node.GlobalMatrix, cameraInverse);
  return renderer ? (float)(0.005 * renderer->LODScale) : 0.0f;
}

// The poly group's own material wins over the one drawn for the whole geometry. The result can be
// null, which _RPolyGroup_MaterialUpdate treats as "no material".
Y3dMaterial *_Y3dRenderShapes_Material(Y3dModel *model, Y3dObject *geometry, Y3dPolyGroup *group)
{
  if (group && group->Material)
    return group->Material;
  return Y3dObject_GetDrawingMaterial(model ? &model->Node : nullptr, geometry, 1);
}

void _Y3dRenderShapes_CopySettings(Y3dGeometry *geometry, Y3dPolyGroup *group, Y3dRPolyGroup *rg)
{
  rg->Base.Flags = group->Base.Flags;
  rg->Base.VertexNodeSize = group->Base.VertexNodeSize;
  rg->Base.DoubleSided = group->Base.DoubleSided;
  // This runs again on each refresh of the same group, so the attributes from the previous run are
  // freed before the new ones are copied in.
  Y3dVertexAttribute_ListFree(&rg->Base.VertexNodeAttributes);
  YResourceList_Copy(&group->Base.VertexNodeAttributes, &rg->Base.VertexNodeAttributes, 0x600,
                     YRES_UI_ARGS);
  // Shadows need the consent of both the poly group and its geometry.
  const bool casts = group->CastsShadows && geometry->CastsShadows;
  const bool receives = group->ReceivesShadows && geometry->ReceivesShadows;
  // Only the two low bits are replaced; the others, such as the transform bit 8, must survive.
  // Flags of 8 with casting on and receiving off become 8 | 1 = 9.
  rg->renderFlags = (uint8_t)((rg->renderFlags & ~3) | (casts ? 1 : 0) | (receives ? 2 : 0));
  // Texture mapping is redone only when the source is newer. A render group at stamp 3 and a
  // source at 5 triggers the update and stores 5; the next refresh finds them equal and skips it.
  if (rg->mappingStamp < group->MappingStamp) {
    Y3dRPolyGroup_UpdateTextureMappers((Y3dVertexGeometry *)geometry, rg);
    rg->mappingStamp = group->MappingStamp;
  }
}

Y3dRPolyGroup *_Y3dRenderShapes_Find(const Y3dRPolyGroupList *shapes, const Y3dModel *model,
                                     const Y3dPolyGroup *group)
{
  // A linear search that returns the first match, so refreshing a scene costs about the square of
  // its group count. model and group must not be null once the list has entries.
  for (int64_t i = 0; shapes && i < shapes->Count; i++) {
    Y3dRPolyGroup *rg = shapes->Groups[i];
    if (rg && rg->modelID == model->ID && rg->polyGroupID == (int64_t)group->ID)
      return rg;
  }
  return nullptr;
}

void _Y3dMaterialList_Free(Y3dMaterialList *list)
{
  YLst_ObjectsFreeA(&list->Objects, &list->Count, &list->CountAllocated);
}

void _VertexAttributeCheckTransform3x3(const YResource *attribute, const float *m, int64_t count,
                                       int32_t vertexSize, const void *source, void *copy)
{
  if (!attribute || !m || !source || !copy)
    return;
  // Source and copy share one vertex layout, so a single offset and stride serve both. Reading
  // from the source, never from the copy, keeps the matrix from being applied twice.
  const int64_t at = attribute->Offset;
  for (int64_t i = 0; i < count; i++)
    _Y3dRenderShapes_TransformNormal(m, (const uint8_t *)source + i * vertexSize + at,
                                     (uint8_t *)copy + i * vertexSize + at);
}

// Returns a new buffer with the source's vertex size and count, which the caller releases with
// free(). Positions, normals, tangents and texture coordinates are carried over; attributes with
// other semantics are not, so they have to be read from the geometry itself.
void *_VertexGeometry_TransformVertices(Y3dVertexGeometry *vg, const float *world,
                                        const float *normal)
{
  if (!vg || !vg->Vertices || vg->NumOfVertices <= 0)
    return nullptr;
  const int64_t count = vg->NumOfVertices;
  const int32_t size = vg->VertexSize;
  uint8_t *copy = (uint8_t *)Y3dVertices_New(size, count, 1);
  if (!copy)
    return nullptr;
  const uint8_t *source = (const uint8_t *)vg->Vertices;
  // Positions: by the world matrix, else as they are (every caller passes
  // both matrices or neither; a lone normal matrix still gives positions).
  for (int64_t i = 0; i < count; i++) {
    float p[3];
    // The position is taken from the first 12 bytes of the vertex, whatever the attribute list
    // says. Going through memcpy avoids assuming that the vertex stride keeps floats aligned.
    memcpy(p, source + i * size, sizeof p);
    if (world) {
      // x, y and z are saved because p is overwritten one component at a time. The matrix is
      // stored by columns with the translation in elements 12 to 14: with world[0] = 2, world[12]
      // = 10 and zeros in world[4] and world[8], x = 3 becomes 16.
      const float x = p[0], y = p[1], z = p[2];
      p[0] = world[0] * x + world[4] * y + world[8] * z + world[12];
      p[1] = world[1] * x + world[5] * y + world[9] * z + world[13];
      p[2] = world[2] * x + world[6] * y + world[10] * z + world[14];
    }
    memcpy(copy + i * size, p, sizeof p);
  }
  for (int64_t a = 0; a < vg->NumOfVertexAttributes; a++) {
    const YResource *attribute = &vg->VertexAttributes[a];
    const int64_t at = attribute->Offset;
    // Directions go through the normal matrix, not the world matrix, which would add the
    // translation and tilt normals under uneven scaling. Without a normal matrix the three floats
    // are copied as they are.
    if (attribute->Semantic == Y3dVtxAttribute_Normal ||
        attribute->Semantic == Y3dVtxAttribute_Tangent) {
      if (normal)
        _VertexAttributeCheckTransform3x3(attribute, normal, count, size, source, copy);
      else
        for (int64_t i = 0; i < count; i++)
          memcpy(copy + i * size + at, source + i * size + at, 3 * sizeof(float));
    } else if (attribute->Semantic == Y3dVtxAttribute_ST) {
      if (normal)
        printf("%s() %s:%d  %sTexture tangent%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeCyan,
               YCodeNormal);
      for (int64_t i = 0; i < count; i++) {
        const uint8_t *st = source + i * size + at;
        uint8_t *out = copy + i * size + at;
        // The two texture coordinates take 8 bytes and don't depend on the transform. The
        // direction stored right behind them, at offset 8, does, so it is handled separately.
        memcpy(out, st, 2 * sizeof(float));
        if (normal)
          _Y3dRenderShapes_TransformNormal(normal, st + 8, out + 8);
      }
    }
  }
  return copy;
}

// Points the group at the renderer's copy of a source material. The copy is looked for among the
// renderer's objects, then among the old copies, and is cloned from the source if neither has it.
// Groups that use the same source material therefore share one copy.
void _RPolyGroup_MaterialUpdate(Y3dRPolyGroup *rg, Y3dMaterial *material, Y3dRenderer *renderer,
                                Y3dMaterialList *oldCopies)
{
  if (!rg)
    return;
  if (!material) {
    // The ID is cleared together with the reference, so the group doesn't keep naming a material
    // it no longer holds.
    rg->materialID = 0;
    _Release(rg->material);
    return;
  }
  if (!renderer)
    return;
  auto bySource = [&](YObject **list, int64_t count) -> int64_t {
    // A copy is recognised by the ID of the material it was made from, not by its own. Empty slots
    // are skipped, and -1 means no copy was found.
    for (int64_t i = 0; i < count; i++)
      if (list[i] && ((Y3dMaterial *)list[i])->SourceID == material->ID)
        return i;
    return -1;
  };
  Y3dMaterial *copy = nullptr;
  int64_t at = bySource(renderer->Objects, renderer->Objects_Count);
  if (at >= 0) {
    copy = (Y3dMaterial *)renderer->Objects[at];
  } else if (oldCopies && (at = bySource(oldCopies->Objects, oldCopies->Count)) >= 0) {
    copy = (Y3dMaterial *)oldCopies->Objects[at];
    // The copy joins the renderer's list before it leaves the old one, so it is on a list
    // throughout. Left in the old list, it would be freed there with the unused copies at the end
    // of the refresh.
    _YLst_ObjectAddA(&renderer->Objects, &renderer->Objects_Count,
                     &renderer->Objects_CountAllocated, 64, &copy->Header);
    YLst_ObjectRemoveByIndexNoRealloc(&oldCopies->Objects, &oldCopies->Count, at);
  }
  if (copy) {
    _Hold(rg->material, copy);
    rg->materialID = material->ID;
    // A reused copy may be out of date, so it is brought in line with its source on every binding,
    // also when several groups share it.
    Y3dMaterial_UpdateClone(material, renderer, copy);
    return;
  }
  TimeStamp_PUSH("MaterialCopy", "_RPolyGroup_MaterialUpdate", __LINE__);
  copy = Y3dScene_MaterialCopy(nullptr, renderer, material, 1);
  TimeStamp_POP(__LINE__);
  // When cloning fails, the group keeps its former material and ID.
  if (!copy)
    return;
  _YLst_ObjectAddA(&renderer->Objects, &renderer->Objects_Count,
                   &renderer->Objects_CountAllocated, 64, &copy->Header);
  _Hold(rg->material, copy);
  rg->materialID = material->ID;
}

int Y3dObject_GetRenderShapes(Y3dObject *geometry, Y3dModel *model, Y3dRenderer *renderer,
                              Y3dMaterialList *oldCopies, uint32_t flags, const float *world,
                              const float *normal, Y3dRPolyGroupList *shapes,
                              Y3dRenderShapeCounters *counters)
{
  if (!geometry || !shapes || !counters)
    return YRES_NO_DATA;
  Y3dMatrix cameraInverse;
  const float factor = _Y3dRenderShapes_Camera(renderer, cameraInverse);
  // Visibility is tested on the object passed in, before the level of detail may swap it. A hidden
  // object returns YRES_NO_DATA, whereas an object that is no geometry returns 0.
  if (!(flags & Y3DRENDERSHAPES_INVISIBLE) && !geometry->Visible)
    return YRES_NO_DATA;
  if (!_Y3dRenderShapes_Is(geometry, Y3dGeometry_class))
    return 0;
  // From here on geometry is the chosen level, so names, materials and vertices all come from that
  // level.
  if ((flags & Y3DRENDERSHAPES_LOD) &&
      !(geometry = _Y3dRenderShapes_LOD(geometry, model, cameraInverse, factor)))
    return 0;
  if (_Y3dRenderShapes_Is(geometry, Y3dFace_class))
    return _CollectFace((Y3dFace *)geometry, model, renderer, oldCopies, flags, world, normal,
                        shapes, counters);
  if (_Y3dRenderShapes_Is(geometry, Y3dMesh_class))
    _CollectMesh((Y3dMesh *)geometry, model, renderer, oldCopies, flags, world, normal, shapes,
                 counters);
  return 0;
}

int64_t Y3dScene_GetRenderShapes(Y3dScene *scene, Y3dRenderer *renderer, int flags, int rebuild,
                                 int areaLightsOnly)
{
  if (!renderer)
    return 0;
  if (rebuild) {
    // The collection appends to the list, so the old groups have to go first or they would appear
    // twice.
    if (renderer->RenderShapes.Count > 0)
      Y3dRenderer_ShapesFree(renderer);
  } else {
    // A ray tracer without an accelerator never rebuilds on its own.
    const Y3dRayTracer *tracer = _Y3dRenderer_AsRayTracer(renderer);
    if (!tracer || tracer->Accelerator)
      rebuild = renderer->RenderShapes.Count == 0;
  }
  // Both branches below own this list and have to free it.
  Y3dMaterialList oldCopies = _Y3dRenderShapes_TakeCopies(renderer);

  if (rebuild) {
    // A rebuild makes every material copy afresh.
    _Y3dMaterialList_Free(&oldCopies);
    Y3dRenderShapeCounters counters = {0, 0, 0};
    // Of the caller's flags only the prepare bit gets through; the other collection flags are
    // worked out here from the renderer's settings and the model.
    uint32_t objectFlags = (uint32_t)flags & Y3DRENDERSHAPES_PREPARE;
    if (renderer->Show.Faces)
      objectFlags |= Y3DRENDERSHAPES_FACES;
    if (areaLightsOnly)
      objectFlags |= Y3DRENDERSHAPES_AREA_LIGHTS;
    _Y3dScene_VisitShownModels(scene, [&](Y3dModel *model) {
      // A negative determinant means the model's matrix mirrors, which turns the triangles'
      // winding around. The reverse flag tells the triangulation to compensate, and it has to be
      // decided per model.
      const uint32_t modelFlags = objectFlags | Y3DRENDERSHAPES_LOD |
                                  (model->Node.Determinant < 0 ? Y3DRENDERSHAPES_REVERSE : 0);
      // No old copies are passed on, yet groups still share materials, because the first copy made
      // is found again in renderer->Objects. The result is ignored, so a hidden or failing object
      // doesn't stop the rest.
      for (int64_t i = 0; i < model->Objects_Count; i++)
        Y3dObject_GetRenderShapes(model->Objects[i], model, renderer, nullptr, modelFlags,
                                  model->Node.GlobalMatrix, model->Node.NormalMatrix,
                                  &renderer->RenderShapes, &counters);
    });
    // A rebuild returns the number of render groups in the list, while the refresh path returns
    // how many were updated.
    return renderer->RenderShapes.Count;
  }
  // Triangle numbering starts again at 0 and is carried through all models, advancing by the
  // triangles of each refreshed group.
  int64_t refreshed = 0, runningIndex = 0;
  _Y3dScene_VisitShownModels(scene, [&](Y3dModel *model) {
    for (int64_t i = 0; i < model->Objects_Count; i++) {
      const int64_t n = Y3dObject_RPolyGroupsUpdate(
          model->Objects[i], model, renderer, &oldCopies, model->Node.GlobalMatrix,
          model->Node.NormalMatrix, &renderer->RenderShapes, &runningIndex);
      if (n > 0)
        refreshed += n;
    }
  });
  _Y3dMaterialList_Free(&oldCopies);
  // The refresh rewrote the triangles' source polygons and indices in place:
  // the accelerators' copies follow them before the next ray.
  if (const Y3dRayTracer *tracer = _Y3dRenderer_AsRayTracer(renderer)) {
    _Y3dAccelerator_RefreshTriangles(tracer->Accelerator);
    // Shadow rays may use the same accelerator as the others; the comparison keeps it from being
    // refreshed twice.
    if (tracer->ShadowAccelerator != tracer->Accelerator)
      _Y3dAccelerator_RefreshTriangles(tracer->ShadowAccelerator);
  }
  return refreshed;
}

#undef TIMESTAMP_SOURCE
