// Models: the model class, the objects a model shows and their back links,
// resetting the transforms, model boxes, bone orientation and unselecting.
#include "y3d/Node.h"

#include "y3d/Matrix.h"
#include "y3d/Vector.h"
#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "y3d/Change.h"
#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "ycore/Time.h"

#include "TextureMapperInternal.h"
#include "Vec3.h"

#include <math.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

// Implements the model, a node that carries transforms and a list of objects, and keeps both ends
// of the object relation in step: model->Objects names the object, object->Models names the model.
// Adding writes the back link first and undoes it when the list cannot grow; removing drops the
// back link before the list entry. Boxes are the union over the objects that count for the kind
// asked. Unselecting goes from model to object to the object's parts and passes change bits back
// up. This counter hands out model IDs, from 0 in creation order.
int64_t Y3dModel_NextID = 0;

namespace {

// A null object is of no class, so callers can pass a pointer on without testing it first.
// Subclasses of cls count as well.
bool _IsA(const void *object, const void *cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, (const YClass *)cls);
}

void _Model_Init(YObject *header)
{
  Y3dModel *model = (Y3dModel *)header;
  model->ID = Y3dModel_NextID++;
  model->Node.Scaled = 0;
  Y3dTransformSet_Init(&model->Transform);
  Y3dTransformSet_Reset(&model->Transform, 0);
  Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
  Y3dMatrix_LoadIdentity(model->Node.NormalMatrix);
  model->Node.MatrixTime = Y_GetMicroseconds();
  model->Objects = nullptr;
  model->Objects_Count = model->Objects_CountAllocated = 0;
  model->Instances = nullptr;
  model->Instances_Count = model->Instances_CountAllocated = 0;
  model->ModelFlags = 0;
  // The block starts zeroed. The allocation may fail without failing the init, which is why
  // _Model_Free tests the pointer.
  model->BBoxGPUData = (Y3dBBoxGPUData *)calloc(1, sizeof(Y3dBBoxGPUData));
}

int _Model_Free(YObject *header)
{
  Y3dModel *model = (Y3dModel *)header;
  // A refusal has to come before anything is released, so that a model still linked to other nodes
  // stays whole.
  if (Y3dNode_IsInHierarchy(&model->Node))
    return YRES_IN_USE;
  Y3dNodeComponents_RemoveAll(&model->Node);
  // Objects can outlive the model. Both calls take the model out of the Models list of each object
  // it reaches, which would otherwise keep a pointer to freed memory.
  Y3dModel_RemoveObjects(model);
  Y3dModel_RemoveInstances(model);
  Y3dTransformSet_FreeTransforms(&model->Transform);
  if (model->BBoxGPUData) {
    Y3dBBoxGPUData_FreeContents(model->BBoxGPUData);
    free(model->BBoxGPUData);
    model->BBoxGPUData = nullptr;
  }
  return 0;
}

#define _MODEL(field) offsetof(Y3dModel, field)
// Fields that can be reached by name: each entry gives the name, the type and the byte offset from
// the start of Y3dModel, also for Visible, which lies in the node part. A type must match the
// width of its field. The class below takes the count from the array size, so a new entry needs no
// other change.
YResource _Model_resources[] = {
  {"Scaling.X", YRESTYPE_FLOAT32, _MODEL(Transform.Scaling[0]), 0, 0, 0, 0, nullptr, nullptr},
  {"Scaling.Y", YRESTYPE_FLOAT32, _MODEL(Transform.Scaling[1]), 0, 0, 0, 0, nullptr, nullptr},
  {"Scaling.Z", YRESTYPE_FLOAT32, _MODEL(Transform.Scaling[2]), 0, 0, 0, 0, nullptr, nullptr},
  {"Rotation.X", YRESTYPE_FLOAT32, _MODEL(Transform.Rotation[0]), 0, 0, 0, 0, nullptr, nullptr},
  {"Rotation.Y", YRESTYPE_FLOAT32, _MODEL(Transform.Rotation[1]), 0, 0, 0, 0, nullptr, nullptr},
  {"Rotation.Z", YRESTYPE_FLOAT32, _MODEL(Transform.Rotation[2]), 0, 0, 0, 0, nullptr, nullptr},
  {"Rotation order", YRESTYPE_UINT8, _MODEL(Transform.RotationOrder), 0, 0, 0, 0, nullptr, nullptr},
  {"Translation.X", YRESTYPE_FLOAT32, _MODEL(Transform.Translation[0]), 0, 0, 0, 0, nullptr,
   nullptr},
  {"Translation.Y", YRESTYPE_FLOAT32, _MODEL(Transform.Translation[1]), 0, 0, 0, 0, nullptr,
   nullptr},
  {"Translation.Z", YRESTYPE_FLOAT32, _MODEL(Transform.Translation[2]), 0, 0, 0, 0, nullptr,
   nullptr},
  {"Visible", YRESTYPE_BOOLEAN, _MODEL(Node.Visible), 0, 0, 0, 0, nullptr, nullptr},
};
#undef _MODEL

void _DropBackLink(Y3dObject *object, Y3dModel *model)
{
  if (object)
    YLst_PointerRemoveA((void ***)&object->Models, &object->Models_Count,
                        &object->Models_CountAllocated, model);
}

bool _AddBackLink(Y3dObject *object, Y3dModel *model)
{
  // Only a lack of memory counts as failure. Other results are accepted, so callers need to undo a
  // link only when their own next step fails.
  int64_t result = YLst_PointerAddAChk((void ***)&object->Models, &object->Models_Count,
                                       &object->Models_CountAllocated, 4, model);
  return result != YRES_NO_MEMORY;
}

} // namespace

// The base class is Y3dNode_class, so a model passes class tests for a node, and code holding a
// Y3dNode must test for this class before it casts to Y3dModel.
YClass Y3dModel_class = {(char *)"Y3dModel", sizeof(Y3dModel), &Y3dNode_class, _Model_resources,
                         sizeof _Model_resources / sizeof _Model_resources[0], nullptr, 0, 0, 0,
                         nullptr, 0, 0, _Model_Init, nullptr, _Model_Free};

// ---- Objects ----

Y3dObject *Y3dModel_AppendObject(Y3dModel *model, Y3dObject *object)
{
  if (!model || !object)
    return nullptr;
  if (!_AddBackLink(object, model))
    return nullptr;
  // With the back link in place, only the list entry can still fail. On YRES_NO_MEMORY the link is
  // taken back, so the object never names a model that does not list it.
  int64_t added = _YLst_ObjectAddAChk((YObject ***)&model->Objects, &model->Objects_Count,
                                      &model->Objects_CountAllocated, 4, &object->Header);
  if (added == YRES_NO_MEMORY) {
    _DropBackLink(object, model);
    return nullptr;
  }
  return object;
}

Y3dObject *Y3dModel_InsertObject(Y3dModel *model, Y3dObject *object, int64_t index)
{
  if (!model || !object)
    return nullptr;
  if (!_AddBackLink(object, model))
    return nullptr;
  if (!_YLst_ObjectInsertA((YObject ***)&model->Objects, &model->Objects_Count,
                           &model->Objects_CountAllocated, 4, index, &object->Header)) {
    // The insert can fail for an object the model already lists. That object keeps its back link,
    // since the earlier entry still needs it; the link is dropped only when the object is not in
    // the list.
    if (Y3dModel_GetIndexOfObject(model, object) < 0)
      _DropBackLink(object, model);
    return nullptr;
  }
  return object;
}

Y3dObject *Y3dModel_AddObject(Y3dModel *model, Y3dObjectClass *cls)
{
  if (!model || !cls)
    return nullptr;
  Y3dObject *object = (Y3dObject *)YObject_New(&cls->Core);
  if (!object)
    return nullptr;
  if (!Y3dModel_AppendObject(model, object)) {
    // After the failed append no list owns the object, so it is deleted here, with its count set
    // to exactly 1.
    object->Header.RefCnt = 1;
    _Y_Delete(&object->Header);
    return nullptr;
  }
  return object;
}

int64_t Y3dModel_GetIndexOfObject(Y3dModel *model, Y3dObject *object)
{
  int64_t index =
      model ? YLst_PointerGetIndex((void *const *)model->Objects, model->Objects_Count, object) : -1;
  // Folds each negative result of the search into -1, the same answer a null model gets.
  return index >= 0 ? index : -1;
}

void Y3dModel_RemoveObject(Y3dModel *model, Y3dObject *object)
{
  if (!model || !object)
    return;
  // The back link goes first, while the object is certain to exist: the list may hold the last
  // reference to it, and then the removal below ends its life.
  _DropBackLink(object, model);
  YLst_ObjectRemoveA((YObject ***)&model->Objects, &model->Objects_Count,
                     &model->Objects_CountAllocated, &object->Header);
}

void Y3dModel_RemoveObjects(Y3dModel *model)
{
  if (!model)
    return;
  // All links are dropped before the list is freed, because the loop reads the objects through
  // that list.
  for (int64_t i = 0; i < model->Objects_Count; i++)
    _DropBackLink(model->Objects[i], model);
  YLst_ObjectsFreeA((YObject ***)&model->Objects, &model->Objects_Count,
                    &model->Objects_CountAllocated);
}

void Y3dModel_RemoveInstances(Y3dModel *model)
{
  if (!model)
    return;
  for (int64_t i = 0; i < model->Instances_Count; i++)
    if (model->Instances[i])
      _DropBackLink(model->Instances[i]->Object, model);
  // The call is given the array and its count but not the allocated count, so that one is cleared
  // separately. A stale value would promise room in an array that is gone.
  YLst_PointersFree((void ***)&model->Instances, &model->Instances_Count);
  model->Instances_CountAllocated = 0;
}

// Puts the transforms and both matrices back to the state _Model_Init gives them, with a new
// matrix time. Only this model is touched; the matrices of its child nodes are not recomputed
// here.
void Y3dModel_ResetTransforms(Y3dModel *model)
{
  if (!model)
    return;
  Y3dTransformSet_Reset(&model->Transform, 0);
  Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
  Y3dMatrix_LoadIdentity(model->Node.NormalMatrix);
  model->Node.MatrixTime = Y_GetMicroseconds();
}

// Returns the same pointer for a point set, mesh or face and null for anything else, a spline or a
// null object included.
Y3dObject *Y3dVertexGeometry_CastTo(Y3dObject *object)
{
  if (_IsA(object, &Y3dPointSet_class) || _IsA(object, &Y3dMesh_class) ||
      _IsA(object, &Y3dFace_class))
    return object;
  return nullptr;
}

// ---- Boxes ----

namespace {

// The geometry that stands for an object in a box, or null.
Y3dGeometry *_Candidate(Y3dObject *object)
{
  if (!object)
    return nullptr;
  if (_IsA(object, &Y3dGeometry_class))
    return (Y3dGeometry *)object;
  // An object that is no geometry itself is represented by the one its class names, which is
  // therefore the same for each object of that class. The class may name none, and _IsA then turns
  // the null into a null result.
  YObject *stand = Y3D_OBJECT_CLASS(object)->RepresentativeGeometry;
  return _IsA(stand, &Y3dGeometry_class) ? (Y3dGeometry *)stand : nullptr;
}

// Grows box in place to hold both, axis by axis: 0 to 1 widened by -2 to 0.5 gives -2 to 1. The
// box must already hold real values.
void _Widen(Y3dBBox *box, const Y3dBBox &more)
{
  for (int i = 0; i < 3; i++) {
    box->Min[i] = std::min(box->Min[i], more.Min[i]);
    box->Max[i] = std::max(box->Max[i], more.Max[i]);
  }
}

bool _IsBranchSelection(int32_t selection)
{
  return selection == Y3DNODE_SELECTED || selection == Y3DNODE_IN_SELECTED_BRANCH ||
         selection == Y3DNODE_BRANCH_ROOT;
}

// Whether the object's geometry counts for the kind, and the kind it is asked for.
bool _Counts(const Y3dModel *model, const Y3dObject *object, int kind, int *askKind)
{
  // For this kind the selection plays no part. Whenever the function returns true, askKind has
  // been set.
  if (kind == Y3DBBOX_ALL) {
    *askKind = Y3DBBOX_ALL;
    return true;
  }
  if (kind != Y3DBBOX_SELECTED)
    return false;
  // A model selected as a whole or through its branch counts with all its objects, so the geometry
  // is asked for its full box and the object's own Selection is not read.
  if (_IsBranchSelection(model->Node.Selection)) {
    *askKind = Y3DBBOX_ALL;
    return true;
  }
  // Here the selection sits on single objects: in a model with objects A and B where only B has
  // Selection set, A is left out and B is asked for its selected part.
  if (model->Node.Selection == Y3DNODE_OBJECTS_SELECTED) {
    *askKind = Y3DBBOX_SELECTED;
    return object->Selection != 0;
  }
  return false;
}

// The union of the boxes that boxOf (geometry, kind asked, out) gives for the
// objects of the model that count for the kind; false when none gave one.
template <typename BoxOf> bool _ObjectBoxes(Y3dModel *model, int kind, Y3dBBox *box, BoxOf boxOf)
{
  bool written = false;
  for (int64_t i = 0; i < model->Objects_Count; i++) {
    Y3dObject *object = model->Objects[i];
    Y3dGeometry *candidate = _Candidate(object);
    int askKind;
    if (!candidate || !_Counts(model, object, kind, &askKind))
      continue;
    Y3dBBox one;
    if (!boxOf(candidate, askKind, &one))
      continue;
    // The caller's box may be uninitialised, so the first box found is copied and only later ones
    // widen it. When no object gives a box, the caller's box stays untouched.
    if (written)
      _Widen(box, one);
    else
      *box = one;
    written = true;
  }
  return written;
}

} // namespace

// Gives the box in the model's own coordinates, with no matrix applied. Returns 0 and leaves box
// alone when no object counts for the kind or has a box.
int Y3dModel_GetBoundingBox(Y3dModel *model, int kind, int applyScaling, Y3dBBox *box)
{
  if (!model || !box || !_ObjectBoxes(model, kind, box, Y3dGeometry_GetBoundingBox))
    return 0;
  // Scales the finished union about the model's origin: with a scaling of 2 on X, a range of -1 to
  // 3 becomes -2 to 6.
  if (applyScaling)
    for (int i = 0; i < 3; i++) {
      box->Min[i] *= model->Transform.Scaling[i];
      box->Max[i] *= model->Transform.Scaling[i];
    }
  return 1;
}

int Y3dModel_GetTransformedBoundingBox(Y3dModel *model, const Y3dMatrix m, int kind, Y3dBBox *box)
{
  if (!model || !box)
    return 0;
  // Differs from Y3dModel_GetBoundingBox for the selected kind: the geometry is asked for its
  // selected part even when the model is selected as a whole. The kind from _Counts is used only
  // for Y3DBBOX_ALL.
  if (_ObjectBoxes(model, kind, box, [&](Y3dGeometry *geometry, int askKind, Y3dBBox *one) {
        return Y3dGeometry_GetTransformedBoundingBox(
            geometry, m, kind == Y3DBBOX_SELECTED ? Y3DBBOX_SELECTED : askKind, one);
      }))
    return 1;
  // A bone without geometry: from its joint to its first child.
  if (!Y3dJointNodeInfo_class || !Y3dNodeComponent_ByClass(&model->Node, Y3dJointNodeInfo_class, 0))
    return 0;
  // The joint is the model's own origin taken through m. The box starts as that single point, and
  // stays a point when there is no child model.
  float origin[3] = {0, 0, 0};
  Y3dMatrix_Transform3DDiv(m, origin);
  memcpy(box->Min, origin, sizeof origin);
  memcpy(box->Max, origin, sizeof origin);
  Y3dNode *child = model->Node.FirstChild;
  // Only a model has a Transform, so the class is tested before the cast. The child's translation
  // is its place in this model's coordinates: with an identity m and a child at (5, 0, 0), the box
  // runs from (0, 0, 0) to (5, 0, 0).
  if (child && _IsA(child, &Y3dModel_class)) {
    float end[3];
    memcpy(end, ((Y3dModel *)child)->Transform.Translation, sizeof end);
    Y3dMatrix_Transform3DDiv(m, end);
    Y3dBBox tip;
    memcpy(tip.Min, end, sizeof end);
    memcpy(tip.Max, end, sizeof end);
    _Widen(box, tip);
  }
  return 1;
}

// ---- Bones ----

int Y3dModel_OrientBone(Y3dModel *model, Y3dNode *joint, float dx, float dy, float dz, float ux,
                        float uy, float uz)
{
  if (!model || !joint || !Y3dJointNodeInfo_class)
    return 0;
  Y3dJointNodeComponent *j =
      (Y3dJointNodeComponent *)Y3dNodeComponent_ByClass(joint, Y3dJointNodeInfo_class, 0);
  if (!j)
    return 0;
  const float direction[3] = {dx, dy, dz}, up[3] = {ux, uy, uz};
  float length = _Length3(direction);
  // Written as a negation so that a NaN length is refused along with zero. Nothing has been
  // changed up to here.
  if (!(length > 0))
    return 0;
  float *t = model->Transform.Translation;
  if (fabsf(dx) > 1e-5f || fabsf(dy) > 1e-5f) {
    float r0[3], r1[3], r2[3];
    // Builds three perpendicular unit axes, the first along the bone. For direction (0, 2, 0) and
    // up (0, 0, 1) they are (0, 1, 0), (1, 0, 0) and (0, 0, -1), and the translation below becomes
    // (2, 0, 0).
    _Normalize3(direction, r0);
    _Cross3(r0, up, r1);
    _Normalize3(r1, r1);
    _Cross3(r0, r1, r2);
    // Rows r0, r1, r2: row r, column c at index 4c + r.
    Y3dMatrix frame;
    Y3dMatrix_LoadIdentity(frame);
    for (int c = 0; c < 3; c++) {
      frame[4 * c + 0] = r0[c];
      frame[4 * c + 1] = r1[c];
      frame[4 * c + 2] = r2[c];
    }
    // The length goes into the model's translation, along X alone, and the direction goes into the
    // joint's orient matrix. Inverting the frame turns its rows into columns, so that matrix takes
    // the X axis onto the bone's direction.
    t[0] = length;
    t[1] = t[2] = 0;
    Y3dMatrix_LoadIdentity(j->OrientMatrix);
    Y3dMatrix_Invert3x3(frame, j->OrientMatrix);
  } else {
    t[0] = dx;
    t[1] = t[2] = 0;
  }
  return 1;
}

// ---- Unselecting ----

namespace {

// The selection marks of a mesh's vertices, edges, poly groups, polygons and
// texture mappers that the flags name. Unselected polygons are reported per
// poly group when asked to.
void _MeshUnselect(Y3dScene *scene, Y3dMesh *mesh, uint32_t flags, int callCallbacks)
{
  Y3dVertexGeometry &vertices = mesh->VertexGeometry;
  // Vertices lie VertexSize bytes apart, a size known only at run time, so the flags are reached
  // by byte arithmetic: with a size of 32, vertex 3 starts at byte 96. Other flag bits are kept.
  if (flags & Y3DUNSELECT_VERTICES)
    for (int64_t i = 0; vertices.Vertices && i < vertices.NumOfVertices; i++)
      *(uint16_t *)((char *)vertices.Vertices + i * vertices.VertexSize +
                    Y3DVERTEX_FLAGS_OFFSET) &=
          (uint16_t)~(Y3DVERTEX_SELECTED | Y3DVERTEX_ACTIVE | Y3DVERTEX_MARK);
  if (flags & Y3DUNSELECT_EDGES) {
    for (int64_t i = 0; mesh->Edges && i < mesh->NumOfEdges; i++)
      mesh->Edges[i].Flags &= (uint16_t)~(Y3DEDGE_SELECTED | Y3DEDGE_ACTIVE);
    // Runs after the loop, once all edge flags have their new values.
    Y3dMesh_EdgeFlagsUpdate(mesh);
  }
  if (flags & Y3DUNSELECT_TEXTURE_MAPPERS)
    _Y3dTextureMappers_Unselect(vertices.TextureMappers, vertices.TextureMappers_Count);
  for (int64_t g = 0; g < mesh->PolyGroups_Count; g++) {
    Y3dPolyGroup *group = mesh->PolyGroups[g];
    if (!group)
      continue;
    if (flags & Y3DUNSELECT_POLYGROUPS)
      group->Selected = 0;
    bool polygonsCleared = false;
    if (flags & Y3DUNSELECT_POLYGONS)
      for (int64_t p = 0; group->Polygons && p < group->Polygons_Count; p++) {
        uint16_t &polygonFlags = group->Polygons[p].Flags;
        // Reads the flag before the next line clears it. This remembers whether the group had any
        // selected polygon at all.
        polygonsCleared |= (polygonFlags & Y3DPOLYGON_SELECTED) != 0;
        polygonFlags &= (uint16_t)~Y3DPOLYGON_SELECTED;
      }
    if (flags & Y3DUNSELECT_TEXTURE_MAPPERS)
      _Y3dTextureMappers_Unselect(group->Base.TextureMappers, group->Base.TextureMappers_Count);
    // One callback per group that really lost a selection, not one per polygon. It comes after the
    // group's marks are cleared, but later groups may still hold theirs.
    if (polygonsCleared && callCallbacks && scene) {
      Y3dCallbackReason reason = {Y3DREASON_POLYGONS_UNSELECTED, (int64_t)(intptr_t)mesh,
                                  (int64_t)(intptr_t)group};
      Y3d_CallCallbacks(scene, scene->Callbacks, scene->NumOfCallbacks, &reason);
    }
  }
}

} // namespace

uint32_t Y3dObject_Unselect(Y3dScene *scene, Y3dObject *object, uint32_t flags,
                            int callCallbacks)
{
  if (!object)
    return 0;
  uint32_t changes = 0;
  // Reports a change only if the object was selected, so repeating the call adds no change bit for
  // this part.
  if ((flags & Y3DUNSELECT_OBJECT) && object->Selection) {
    object->Selection = 0;
    changes |= Y3DCHANGE_SELECTION;
  }
  if (_IsA(object, &Y3dSpline_class.Core)) {
    changes |= Y3dSpline_Unselect((Y3dSpline *)object, flags);
  } else if (_IsA(object, &Y3dFace_class)) {
    // A face has its outline and its holes as separate splines, so its marks are cleared there,
    // spline by spline.
    Y3dFace *face = (Y3dFace *)object;
    changes |= Y3dSpline_Unselect(face->Exterior, flags);
    for (int64_t h = 0; face->Holes && h < face->Holes_Count; h++)
      changes |= Y3dSpline_Unselect(face->Holes[h], flags);
  } else if (_IsA(object, &Y3dMesh_class)) {
    _MeshUnselect(scene, (Y3dMesh *)object, flags, callCallbacks);
    // _MeshUnselect returns nothing, so a mesh reports a selection change each time, even when no
    // mark was set.
    changes |= Y3DCHANGE_SELECTION;
  }
  return changes;
}

uint32_t Y3dModel_UnselectObjects(Y3dScene *scene, Y3dModel *model, Y3dObject **objects,
                                  int64_t count, uint32_t flags, int callCallbacks)
{
  // The list names the objects to leave alone. With objects A, B and C and a list of just B, A and
  // C are unselected; a count of 0 unselects all of them, and a negative count does nothing.
  if (!model || model->Objects_Count == 0 || count < 0)
    return 0;
  uint32_t changes = 0;
  for (int64_t i = 0; i < model->Objects_Count; i++) {
    Y3dObject *object = model->Objects[i];
    if (count > 0 && YLst_PointerGetIndex((void *const *)objects, count, object) >= 0)
      continue;
    changes |= Y3dObject_Unselect(scene, object, flags, callCallbacks);
  }
  return changes;
}
