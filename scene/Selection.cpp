// Selection: the selection values of nodes, objects and sub-objects set
// consistently for picking and editing, with the selection-changed
// callbacks when the caller asks for them.
#include "y3d/Selection.h"

#include "SceneWalk.h"
#include "TextureMapperInternal.h"
#include "y3d/Animation.h"
#include "y3d/Change.h"
#include "y3d/Spline.h"
#include "y3d/TextureMapper.h"

#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>

using y3d_scene::ForEachNode;
using y3d_scene::ForEachNodeFrom;
using y3d_scene::IsModel;

namespace {

// Keeps selection state consistent on three levels: the Selection of nodes, the Selection of
// objects, and the marks on poly groups, polygons, contours and spline segments. An exclusive call
// generally clears the rest of the scene, then marks its target, and for a target inside a model
// marks the models that show it as holding a selection. That order matters, because the clearing
// also resets the nodes of those models. Callbacks run last, through _Notify, so listeners see the
// finished state. The functions work on the scene's own nodes and objects and keep no state
// between calls.
bool _Is(const void *object, const void *cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, (const YClass *)cls);
}

// The reason lives on the stack, so callbacks may read it only during the call. A null scene makes
// this a no-op.
void _Notify(Y3dScene *scene)
{
  if (!scene)
    return;
  Y3dCallbackReason reason = {Y3DREASON_SELECTION, 0, 0};
  Y3d_CallCallbacks(scene, scene->Callbacks, scene->NumOfCallbacks, &reason);
}

// A model's objects unselected by the mask, except the kept ones.
void _UnselectObjects(Y3dScene *scene, Y3dNode *node, uint32_t mask, Y3dObject **keep = nullptr,
                      int64_t keepCount = 0)
{
  // Only models have objects to unselect; for other nodes their own Selection is the whole state.
  if (IsModel(node))
    Y3dModel_UnselectObjects(scene, (Y3dModel *)node, keep, keepCount, mask, 0);
}

// Every node of every hierarchy (but the skipped one) to 0, its objects
// unselected by the mask.
void _ClearNodes(Y3dScene *scene, uint32_t mask, const Y3dNode *skip = nullptr,
                 Y3dObject **keep = nullptr, int64_t keepCount = 0)
{
  ForEachNode(scene, [&](Y3dNode *node) {
    // The skipped node keeps both its Selection and its objects' state, so a caller that skips a
    // node sets those itself.
    if (node == skip)
      return;
    node->Selection = Y3DSEL_NONE;
    _UnselectObjects(scene, node, mask, keep, keepCount);
  });
}

// Climbs the Parent links to the node that has none; a null node gives null, which the tree
// functions use as their check.
Y3dNode *_Root(Y3dNode *node)
{
  while (node && node->Parent)
    node = node->Parent;
  return node;
}

// Every node of the other hierarchies to 0, objects unselected by the mask.
void _ClearOtherTrees(Y3dScene *scene, const Y3dNode *root, uint32_t mask)
{
  for (int64_t i = 0; scene && i < scene->RootNodes_Count; i++)
    if (scene->RootNodes[i] != root)
      ForEachNodeFrom(scene->RootNodes[i], [&](Y3dNode *node) {
        node->Selection = Y3DSEL_NONE;
        _UnselectObjects(scene, node, mask);
      });
}

// The nodes of the branch below the node (not the node itself).
template <typename Visit> void _ForEachBelow(Y3dNode *node, Visit visit)
{
  // The node after the branch marks the end, because the depth-first links run on into the next
  // sibling. For A with children B and C followed by D, the end is D and the visits are B and C.
  // For a leaf the first successor already is the end, so nothing is visited.
  Y3dNode *after = Y3dNode_BranchGetNodeAfter(node);
  for (Y3dNode *n = node->NextDepthFirst; n && n != after; n = n->NextDepthFirst)
    visit(n);
}

// The object selected as a whole: poly groups of a mesh cleared, its models
// marked as holding a selection.
void _SelectObject(Y3dObject *object)
{
  // Whole-object and poly-group selection exclude each other, so the group marks go when the
  // object is taken as a whole.
  object->Selection = Y3DOBJSEL_WHOLE;
  if (_Is(object, &Y3dMesh_class)) {
    Y3dMesh *mesh = (Y3dMesh *)object;
    for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
      if (mesh->PolyGroups[g])
        mesh->PolyGroups[g]->Selected = 0;
  }
  Y3dSel_ObjectModelsSetSelection(object, Y3DSEL_HOLDS_SELECTED);
}

void _UnselectGroup(Y3dPolyGroup *group)
{
  if (!group)
    return;
  group->Selected = 0;
  _Y3dTextureMappers_Unselect(group->Base.TextureMappers, group->Base.TextureMappers_Count);
}

// Tells Y3dSel_MeshPolyGroupSelect whether the mesh still holds a selection after one of its
// groups was cleared.
bool _AnyGroupSelected(const Y3dMesh *mesh)
{
  for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
    if (mesh->PolyGroups[g] && mesh->PolyGroups[g]->Selected)
      return true;
  return false;
}

// A segment is selected when its control vertex carries either mark; both
// marks are set and cleared together.
bool _SegmentSelected(const Y3dSplineCV &cv)
{
  return (cv.Flags & Y3DSPLINECV_SEGMENT_SELECTED) || (cv.SegmentFlags & Y3DSPLINESEG_SELECTED);
}

void _ContourUnselectSub(Y3dSpline *spline)
{
  for (int64_t i = 0; spline && spline->CVs && i < spline->NumOfCVs; i++)
    spline->CVs[i].Flags &= Y3DSPLINECV_SEGMENT_SELECTED;
}

} // namespace

// ---- Objects ----

int Y3dSel_ObjectSelect(Y3dScene *scene, Y3dObject *object, int exclusive, int notify)
{
  if (!object)
    return 0;
  // Read before the clearing below, as it decides the result. An object already selected as a
  // whole gives 1 without exclusive and without callbacks, and 0 with exclusive, after everything
  // else was cleared. A newly selected one gives 1.
  const bool wasSelected = object->Selection == Y3DOBJSEL_WHOLE;
  if (wasSelected && !exclusive)
    return 1;
  // The object is passed as a one-element keep list, so the clearing leaves it alone. Its models'
  // nodes do go to 0 and are marked again by _SelectObject.
  if (exclusive)
    _ClearNodes(scene, Y3DUNSELECT_ALL, nullptr, &object, 1);
  _SelectObject(object);
  if (notify)
    _Notify(scene);
  return wasSelected ? 0 : 1;
}

int Y3dSel_ObjectToggleSelection(Y3dScene *scene, Y3dObject *object, int exclusive, int notify)
{
  if (!object)
    return 0;
  if (exclusive)
    _ClearNodes(scene, Y3DUNSELECT_ALL_BUT_EDGES_VERTICES, nullptr, &object, 1);
  // Reading the state after the exclusive clearing works because the object was on the keep list;
  // otherwise an already selected object could look unselected and never toggle off.
  const bool wasSelected = object->Selection == Y3DOBJSEL_WHOLE;
  if (wasSelected) {
    Y3dObject_Unselect(scene, object, Y3DUNSELECT_GROUPS, 0);
    Y3dSel_ObjectModelsSetSelection(object, Y3DSEL_NONE);
  } else {
    _SelectObject(object);
  }
  if (notify)
    _Notify(scene);
  return wasSelected ? 0 : 1;
}

int Y3dSel_InstanceSelect(Y3dScene *scene, Y3dModel *model, Y3dObject *object, int exclusive,
                          int notify)
{
  if (!object)
    return 0;
  // The node stands for the object only when two or more models share the object and this model
  // shows nothing else. Selecting a shared object marks all of its models, while the node singles
  // out one. An object in 3 models, picked through a model with 1 object, selects the node;
  // through a model with 2 objects it selects the object.
  if (object->Models_Count < 2 || !model || model->Objects_Count > 1)
    return Y3dSel_ObjectSelect(scene, object, exclusive, notify);
  Y3dSel_NodeSelect(scene, &model->Node, exclusive, notify);
  return 1;
}

// ---- Nodes ----

Y3dNode *Y3dSel_NodeSelect(Y3dScene *scene, Y3dNode *node, int exclusive, int notify)
{
  if (!node)
    return nullptr;
  // The node's own objects are unselected here because _ClearNodes skips this node. It happens
  // without exclusive too, so a selected node does not also carry object selections.
  _UnselectObjects(scene, node, Y3DUNSELECT_ALL);
  if (exclusive)
    _ClearNodes(scene, Y3DUNSELECT_ALL, node);
  node->Selection = Y3DSEL_NODE;
  if (notify)
    _Notify(scene);
  return node;
}

Y3dNode *Y3dSel_NodeSelectBranch(Y3dScene *scene, Y3dNode *node, int exclusive, int notify)
{
  if (!node)
    return nullptr;
  if (exclusive)
    _ClearNodes(scene, Y3DUNSELECT_ALL);
  // Set after the exclusive clearing, which resets this node along with the others. The nodes
  // below get a different value, so the root of a selected branch can be told from its members.
  node->Selection = Y3DSEL_BRANCH_ROOT;
  _ForEachBelow(node, [&](Y3dNode *n) {
    n->Selection = Y3DSEL_IN_BRANCH;
    _UnselectObjects(scene, n, Y3DUNSELECT_ALL);
  });
  if (notify)
    _Notify(scene);
  return node;
}

Y3dNode *Y3dSel_NodeSelectTree(Y3dScene *scene, Y3dNode *node, int exclusive, int notify)
{
  // Whichever node of the hierarchy is given, the whole tree is selected and its root is returned,
  // not the node passed in.
  Y3dNode *root = _Root(node);
  if (!root)
    return nullptr;
  ForEachNodeFrom(root, [&](Y3dNode *n) {
    n->Selection = n == root ? Y3DSEL_BRANCH_ROOT : Y3DSEL_IN_BRANCH;
    _UnselectObjects(scene, n, Y3DUNSELECT_ALL);
  });
  // This tree was fully rewritten above, so only the other hierarchies need clearing.
  if (exclusive)
    _ClearOtherTrees(scene, root, Y3DUNSELECT_ALL);
  if (notify)
    _Notify(scene);
  return root;
}

Y3dNode *Y3dSel_NodeToggleSelection(Y3dScene *scene, Y3dNode *node, int exclusive, int notify)
{
  if (!node)
    return nullptr;
  // Only a node selected by itself toggles off, and null then reports that nothing is selected.
  // Other values, such as being in a selected branch, are replaced by a plain node selection.
  // Exclusive has no effect when toggling off.
  if (node->Selection == Y3DSEL_NODE) {
    node->Selection = Y3DSEL_NONE;
    _UnselectObjects(scene, node, Y3DUNSELECT_OBJECTS_AND_GROUPS);
    if (notify)
      _Notify(scene);
    return nullptr;
  }
  node->Selection = Y3DSEL_NODE;
  _UnselectObjects(scene, node, Y3DUNSELECT_GROUPS);
  if (exclusive) {
    // The toggled model's objects stay as they are in the other models.
    Y3dObject **keep = nullptr;
    int64_t keepCount = 0;
    if (IsModel(node))
      keep = ((Y3dModel *)node)->Objects, keepCount = ((Y3dModel *)node)->Objects_Count;
    _ClearNodes(scene, Y3DUNSELECT_ALL_BUT_POLYGONS_EDGES, node, keep, keepCount);
  }
  if (notify)
    _Notify(scene);
  return node;
}

Y3dNode *Y3dSel_NodeBranchToggleSelection(Y3dScene *scene, Y3dNode *node, int exclusive,
                                          int notify)
{
  if (!node)
    return nullptr;
  Y3dNode *result = nullptr;
  // Value for the nodes below: it stays none when the branch is switched off and becomes the
  // in-branch value when it is switched on.
  int32_t below = Y3DSEL_NONE;
  switch (node->Selection) {
  case Y3DSEL_NONE:
  case Y3DSEL_HOLDS_SELECTED:
  case Y3DSEL_NODE:
  // A member of a selected branch can become the root of its own branch. The nodes above it keep
  // their values unless exclusive clears them.
  case Y3DSEL_IN_BRANCH:
    if (exclusive)
      _ClearNodes(scene, Y3DUNSELECT_OBJECTS_AND_GROUPS, node);
    node->Selection = Y3DSEL_BRANCH_ROOT;
    below = Y3DSEL_IN_BRANCH;
    result = node;
    break;
  case Y3DSEL_BRANCH_ROOT:
    node->Selection = Y3DSEL_NONE;
    _UnselectObjects(scene, node, Y3DUNSELECT_OBJECTS_AND_GROUPS);
    break;
  // An unlisted value leaves the node as it is, but the nodes below are still cleared and the
  // result is null.
  default:
    break;
  }
  _ForEachBelow(node, [&](Y3dNode *n) {
    n->Selection = below;
    _UnselectObjects(scene, n, Y3DUNSELECT_ALL);
  });
  if (notify)
    _Notify(scene);
  return result;
}

Y3dNode *Y3dSel_NodeTreeToggleSelection(Y3dScene *scene, Y3dNode *node, int exclusive,
                                        int notify)
{
  Y3dNode *root = _Root(node);
  if (!root)
    return nullptr;
  const uint32_t mask = Y3DUNSELECT_OBJECTS_AND_GROUPS;
  ForEachNodeFrom(root, [&](Y3dNode *n) { _UnselectObjects(scene, n, mask); });
  // The root alone decides the direction, so the toggle gives the same result from whichever node
  // of the tree it is called.
  if (root->Selection == Y3DSEL_BRANCH_ROOT) {
    ForEachNodeFrom(root, [](Y3dNode *n) { n->Selection = Y3DSEL_NONE; });
    if (notify)
      _Notify(scene);
    return nullptr;
  }
  ForEachNodeFrom(root, [&](Y3dNode *n) {
    n->Selection = n == root ? Y3DSEL_BRANCH_ROOT : Y3DSEL_IN_BRANCH;
  });
  if (exclusive)
    _ClearOtherTrees(scene, root, mask);
  if (notify)
    _Notify(scene);
  return root;
}

int Y3dSel_NodeUnselectTree(Y3dScene *scene, Y3dNode *node)
{
  // The walk starts at the given node and runs to the end of the hierarchy, so the root has to be
  // passed to cover a whole tree. Nodes that are already unselected are passed over together with
  // their objects.
  ForEachNodeFrom(node, [&](Y3dNode *n) {
    if (n->Selection == Y3DSEL_NONE)
      return;
    n->Selection = Y3DSEL_NONE;
    _UnselectObjects(scene, n, Y3DUNSELECT_ALL);
  });
  return YRES_NOTHING_TO_DO;
}

// Runs no callbacks; a caller that needs them has to raise them itself.
void Y3dSel_SceneUnselectAll(Y3dScene *scene) { _ClearNodes(scene, Y3DUNSELECT_ALL); }

uint32_t Y3dScene_UnselectAll(Y3dScene *scene, uint32_t flags, int flag)
{
  uint32_t changes = 0;
  ForEachNode(scene, [&](Y3dNode *node) {
    // Bit 1 resets a node whatever its selection; bit 2 alone resets only nodes that merely hold a
    // selected object. With flags 2 a node selected by itself stays selected, with flags 3 it is
    // reset. The same flags go on to the model's objects.
    if ((flags & 1) ? node->Selection != Y3DSEL_NONE
                    : (flags & 2) && node->Selection == Y3DSEL_HOLDS_SELECTED) {
      node->Selection = Y3DSEL_NONE;
      changes |= Y3DCHANGE_SELECTION;
    }
    if (IsModel(node))
      changes |= Y3dModel_UnselectObjects(scene, (Y3dModel *)node, nullptr, 0, flags, flag);
  });
  // Bit 0x80 extends the clearing to the current animation stack. Changes are gathered as bits and
  // returned; no callbacks run here.
  if ((flags & 0x80) && scene && scene->CurrentAnimStack) {
    const Y3dAnimStack *stack = scene->CurrentAnimStack;
    for (int64_t a = 0; a < stack->Animations_Count; a++) {
      Y3dAnimation *animation = stack->Animations[a];
      if (!animation)
        continue;
      if (animation->SelectionMode) {
        animation->SelectionMode = 0;
        changes |= Y3DCHANGE_AnimationSELECTION;
      }
      // The class must match exactly, since the cast of the channels below holds only for key
      // frame animations. The class pointer itself may be null, hence the first test.
      if (!Y3dKeyFrameAnimation_class ||
          animation->Header.Class != &Y3dKeyFrameAnimation_class->Core)
        continue;
      for (int64_t c = 0; c < animation->Channels_Count; c++) {
        Y3dSpline *curve = ((Y3dKeyFrameAnimationChannel *)animation->Channels[c])->Curve;
        if (curve && curve->Geometry.Object.Selection) {
          curve->Geometry.Object.Selection = 0;
          changes |= Y3DCHANGE_AnimationSELECTION;
        }
      }
    }
  }
  return changes;
}

void Y3dSelectionList_Free(Y3dSelectionEntry **list, int64_t *count)
{
  if (!list || !*list)
    return;
  // Each entry holds a reference on its Item, given back here before the array goes. The caller's
  // pointer and count are then reset, so a second call returns at once.
  for (int64_t i = 0; count && i < *count; i++)
    if ((*list)[i].Item)
      _Y_Delete((*list)[i].Item);
  free(*list);
  *list = nullptr;
  if (count)
    *count = 0;
}

// ---- Sub-objects ----

void Y3dSel_GeometryUnselectSubGeometries(Y3dObject *geometry)
{
  // Works below the object level only: the object's own Selection is left to the caller, as
  // Y3dSel_MeshPolyGroupSelect does right after calling this.
  if (_Is(geometry, &Y3dSpline_class)) {
    _ContourUnselectSub((Y3dSpline *)geometry);
  } else if (_Is(geometry, &Y3dFace_class)) {
    Y3dFace *face = (Y3dFace *)geometry;
    _ContourUnselectSub(face->Exterior);
    for (int64_t h = 0; h < face->Holes_Count; h++)
      _ContourUnselectSub(face->Holes[h]);
  } else if (_Is(geometry, &Y3dMesh_class)) {
    Y3dMesh *mesh = (Y3dMesh *)geometry;
    for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
      if (mesh->PolyGroups[g])
        mesh->PolyGroups[g]->Selected = 0;
  }
}

Y3dPolygon *Y3dSel_TogglePolygonSelection(Y3dModel *model, Y3dObject *object,
                                          Y3dPolyGroup *group, Y3dPolygon *polygon)
{
  if (!model || !object || !polygon || model->Node.Selection == Y3DSEL_NONE)
    return nullptr;
  // When the model merely holds a selection, the polygon must lie in something selected: the whole
  // object, or a selected group of a mesh in poly-group mode. With other non-zero node values the
  // object's state is not asked. A null result means refused, and the polygon is returned whether
  // it was switched on or off.
  if (model->Node.Selection == Y3DSEL_HOLDS_SELECTED &&
      !(object->Selection == Y3DOBJSEL_WHOLE ||
        (object->Selection == Y3DOBJSEL_POLYGROUPS && group && group->Selected)))
    return nullptr;
  polygon->Flags ^= Y3DPOLYGON_SELECTED;
  return polygon;
}

void Y3dSel_MeshPolyGroupSelect(Y3dScene *scene, Y3dMesh *mesh, Y3dPolyGroup *group, int mode,
                                int exclusive, int notify)
{
  if (!mesh || !group)
    return;
  Y3dObject *meshObject = &mesh->VertexGeometry.Geometry.Object;
  // Mode 0 unselects, mode 3 toggles and other modes select. A toggle unselects only if the mesh
  // is in poly-group mode, so a group mark left under another object state leads to selecting.
  if (mode == 0 ||
      (mode == 3 && meshObject->Selection == Y3DOBJSEL_POLYGROUPS && group->Selected)) {
    group->Selected = 0;
    // While another group is selected the mesh and its models keep their state; they are reset
    // only with the last group.
    if (_AnyGroupSelected(mesh))
      return;
    Y3dSel_ObjectModelsSetSelection(meshObject, Y3DSEL_NONE);
    meshObject->Selection = 0;
    if (notify)
      _Notify(scene);
    return;
  }
  meshObject->Selection = Y3DOBJSEL_POLYGROUPS;
  group->Selected = 1;
  if (exclusive)
    ForEachNode(scene, [&](Y3dNode *node) {
      // This also resets the models that show the mesh itself, so the call after the loop has to
      // mark them again.
      node->Selection = Y3DSEL_NONE;
      if (!IsModel(node))
        return;
      Y3dModel *model = (Y3dModel *)node;
      for (int64_t i = 0; i < model->Objects_Count; i++) {
        Y3dObject *object = model->Objects[i];
        if (!object)
          continue;
        if (Y3dObject *v = Y3dVertexGeometry_CastTo(object))
          _Y3dTextureMappers_Unselect(((Y3dVertexGeometry *)v)->TextureMappers,
                           ((Y3dVertexGeometry *)v)->TextureMappers_Count);
        if (_Is(object, &Y3dMesh_class)) {
          Y3dMesh *m = (Y3dMesh *)object;
          for (int64_t g = 0; g < m->PolyGroups_Count; g++)
            if (m->PolyGroups[g] != group)
              _UnselectGroup(m->PolyGroups[g]);
            else
              _Y3dTextureMappers_Unselect(group->Base.TextureMappers, group->Base.TextureMappers_Count);
        } else if (_Is(object, &Y3dFace_class)) {
          _UnselectGroup(((Y3dFace *)object)->PolyGroup);
        }
        // The mesh keeps the poly-group state set above; other objects lose both their inner marks
        // and their own selection.
        if (object != meshObject) {
          Y3dSel_GeometryUnselectSubGeometries(object);
          object->Selection = 0;
        }
      }
    });
  Y3dSel_ObjectModelsSetSelection(meshObject, Y3DSEL_HOLDS_SELECTED);
  if (notify)
    _Notify(scene);
}

int Y3dSel_SplineSegmentSetSelection(Y3dScene *scene, Y3dSpline *spline, int64_t segment,
                                     int select, int exclusive, int notify)
{
  // Valid segments run from 0 to NumOfCVs - 1, one per control vertex. Outside that range nothing
  // changes and select is simply handed back.
  if (!spline || !spline->CVs || segment < 0 || segment >= spline->NumOfCVs)
    return select;
  if (exclusive)
    _ClearNodes(scene, Y3DUNSELECT_ALL);
  Y3dSplineCV &cv = spline->CVs[segment];
  if (select) {
    cv.Flags |= Y3DSPLINECV_SEGMENT_SELECTED;
    cv.SegmentFlags |= Y3DSPLINESEG_SELECTED;
  } else {
    cv.Flags &= (uint16_t)~Y3DSPLINECV_SEGMENT_SELECTED;
    cv.SegmentFlags &= (uint16_t)~Y3DSPLINESEG_SELECTED;
  }
  Y3dObject *object = &spline->Geometry.Object;
  // The spline's state follows from its segments. With segments 1 and 3 selected, unselecting 1
  // still finds 3 here and the spline stays in segment mode; once neither is marked the loop runs
  // out and the spline is reset.
  for (int64_t i = 0; i < spline->NumOfCVs; i++)
    if (_SegmentSelected(spline->CVs[i])) {
      object->Selection = Y3DOBJSEL_SPLINE_SEGMENTS;
      Y3dSel_ObjectModelsSetSelection(object, Y3DSEL_HOLDS_SELECTED);
      return select;
    }
  object->Selection = 0;
  if (notify)
    _Notify(scene);
  return select;
}

void Y3dSel_FaceContourSetSelection(Y3dScene *scene, Y3dFace *face, void *, Y3dSpline *contour,
                                    int select, int exclusive, int notify)
{
  if (!face || !contour)
    return;
  if (exclusive)
    _ClearNodes(scene, Y3DUNSELECT_ALL);
  // The contour's own Selection serves as a plain 0 or 1 mark. Whether the face holds a contour
  // selection is worked out afterwards from the exterior and the holes together.
  contour->Geometry.Object.Selection = select ? 1 : 0;
  bool any = face->Exterior && face->Exterior->Geometry.Object.Selection;
  for (int64_t h = 0; h < face->Holes_Count && !any; h++)
    any = face->Holes[h] && face->Holes[h]->Geometry.Object.Selection;
  if (any) {
    Y3dObject *object = &face->VertexGeometry.Geometry.Object;
    object->Selection = Y3DOBJSEL_FACE_CONTOURS;
    Y3dSel_ObjectModelsSetSelection(object, Y3DSEL_HOLDS_SELECTED);
    return;
  }
  if (notify)
    _Notify(scene);
}

int Y3dScene_HasSelectedAnimationChannel(Y3dScene *scene)
{
  // Without a current animation stack or a key frame animation class there is nothing that could
  // be selected. The walk below mirrors the 0x80 part of Y3dScene_UnselectAll, but stops at the
  // first hit.
  if (!scene || !scene->CurrentAnimStack || !Y3dKeyFrameAnimation_class)
    return 0;
  const Y3dAnimStack *stack = scene->CurrentAnimStack;
  for (int64_t a = 0; a < stack->Animations_Count; a++) {
    const Y3dAnimation *animation = stack->Animations[a];
    if (!animation || animation->Header.Class != &Y3dKeyFrameAnimation_class->Core)
      continue;
    if (animation->SelectionMode)
      return 1;
    for (int64_t c = 0; c < animation->Channels_Count; c++) {
      const Y3dSpline *curve = ((Y3dKeyFrameAnimationChannel *)animation->Channels[c])->Curve;
      if (curve && curve->Geometry.Object.Selection)
        return 1;
    }
  }
  return 0;
}
