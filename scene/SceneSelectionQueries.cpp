// What is selected: the single selected item an operation should work on,
// and whether the target of an animation channel is selected.
#include "y3d/SceneQueries.h"

#include "SceneWalk.h"
#include "y3d/Camera.h"
#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/Spline.h"

#include "ycore/Log.h"

#include <stdio.h>

namespace {

bool _Is(const void *object, const Y3dObjectClass &cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, &cls.Core);
}

uint8_t _Selection(const Y3dSpline *spline) { return spline->Geometry.Object.Selection; }

// The search of one scene for the single selection: each step answers a
// result type, 0 to go on, or ends the search.
struct _Search {
  // Filled in as the search goes, also by steps that then answer 0, so its fields mean something
  // only when the search returns a type.
  Y3dItem *Item;
  uint32_t Wanted;
  // Only bits 2 and 3 are read, and only by Whole.
  uint32_t Mode;
  bool Ended = false;             // a segment search ended it, with or without a result

  bool Wants(uint32_t bits) const { return Wanted & bits; }

  // The first CV that starts a selected segment of the spline.
  uint32_t Segment(Y3dSpline *spline)
  {
    // Set before the loop, so a spline that gets here stops the search of the whole scene even
    // when no CV carries the flag; without it the 0 would mean go on.
    Ended = true;
    for (int64_t i = 0; i < spline->NumOfCVs; i++)
      if (spline->CVs[i].SegmentFlags & Y3DSPLINESEG_SELECTED) {
        Item->subObject = &spline->Geometry.Object.Header;
        Item->pointIndex = i;
        return Y3DITEM_SPLINE_SEGMENT;
      }
    return 0;
  }

  // index 0 names the exterior and j + 1 the hole j. The callers pass contours whose Selection is
  // 1 or 4: 1 answers the contour itself, 4 goes on to its segments.
  uint32_t Contour(Y3dSpline *contour, int64_t index)
  {
    Item->index = index;
    if (_Selection(contour) == 1) {
      Item->subObject = &contour->Geometry.Object.Header;
      return Y3DITEM_FACE_CONTOUR;
    }
    return Segment(contour);
  }

  // An object of a model whose objects are selected.
  uint32_t Object(Y3dModel *model, Y3dObject *object)
  {
    Item->model = model;
    switch (object->Selection) {
    case 1:
      Item->object = object;
      if (_Is(object, Y3dPointSet_class))
        return Wants(Y3DITEM_POINTSET) ? Y3DITEM_OBJECT : 0;
      if (_Is(object, Y3dSpline_class)) {
        Item->subObject = &object->Header;
        return Wants(Y3DITEM_SPLINE) ? Y3DITEM_OBJECT : 0;
      }
      if (_Is(object, Y3dFace_class)) {
        Y3dSpline *exterior = ((Y3dFace *)object)->Exterior;
        Item->subObject = exterior ? &exterior->Geometry.Object.Header : nullptr;
        // A wanted face comes first. If contours are wanted but faces are not, the same selected
        // face is answered as its exterior contour, index 0.
        if (Wants(Y3DITEM_FACE))
          return Y3DITEM_OBJECT;
        if (!Wants(Y3DITEM_FACE_CONTOUR))
          return 0;
        Item->index = Item->pointIndex = 0;
        Item->word = nullptr;
        return Y3DITEM_FACE_CONTOUR;
      }
      if (_Is(object, Y3dMesh_class))
        return Wants(Y3DITEM_MESH) ? Y3DITEM_OBJECT : 0;
      if ((_Is(object, Y3dLight_class) && Wants(Y3DITEM_LIGHT)) ||
          (_Is(object, Y3dCamera_class) && Wants(Y3DITEM_CAMERA)))
        return Y3DITEM_OBJECT;
      return 0;
    case 2:
      // Either bit is enough to look for a group; the first selected one wins.
      if (!Wants(Y3DITEM_MESH | Y3DITEM_POLYGROUP) || !_Is(object, Y3dMesh_class))
        return 0;
      for (int64_t g = 0; g < ((Y3dMesh *)object)->PolyGroups_Count; g++) {
        Y3dPolyGroup *group = ((Y3dMesh *)object)->PolyGroups[g];
        if (group->Selected) {
          Item->object = object;
          Item->subObject = &group->Base.Header;
          return Y3DITEM_POLYGROUP;
        }
      }
      return 0;
    case 4:
      Item->object = object;
      return _Is(object, Y3dSpline_class) ? Segment((Y3dSpline *)object) : 0;
    case 8: {
      if (!_Is(object, Y3dFace_class))
        return 0;
      Item->object = object;
      Y3dFace *face = (Y3dFace *)object;
      if (face->Exterior && (_Selection(face->Exterior) == 1 || _Selection(face->Exterior) == 4))
        return Contour(face->Exterior, 0);
      // The exterior was tested first, so holes are reached only when it does not qualify. The
      // second hole (j = 1) is reported with index 2.
      for (int64_t j = 0; j < face->Holes_Count; j++)
        if (_Selection(face->Holes[j]) == 1 || _Selection(face->Holes[j]) == 4)
          return Contour(face->Holes[j], j + 1);
      return 0;
    }
    default:
      return 0;
    }
  }

  // A model selected as a whole: its first object of a wanted kind that
  // passes the visibility filter, else the model alone.
  uint32_t Whole(Y3dModel *model)
  {
    // A Mode of 4 gives 1 and skips hidden objects, 8 gives 2 and skips visible ones; results of 0
    // and 3 skip none.
    const uint32_t visibility = (Mode >> 2) & 3;
    if (Wants(Y3DITEM_GEOMETRY))
      for (int64_t i = 0; i < model->Objects_Count; i++) {
        Y3dObject *object = model->Objects[i];
        if ((visibility == 1 && !object->Visible) || (visibility == 2 && object->Visible))
          continue;
        YObject *sub = nullptr;
        // kept tells whether the item names the object: for lights and cameras the object stays
        // null and only the model is reported.
        bool qualifies = false, kept = true;
        if (_Is(object, Y3dPointSet_class))
          qualifies = Wants(Y3DITEM_POINTSET);
        else if (_Is(object, Y3dSpline_class))
          qualifies = Wants(Y3DITEM_SPLINE), sub = &object->Header;
        else if (_Is(object, Y3dFace_class))
          qualifies = Wants(Y3DITEM_FACE),
          sub = ((Y3dFace *)object)->Exterior ? &((Y3dFace *)object)->Exterior->Geometry.Object.Header
                                             : nullptr;
        else if (_Is(object, Y3dMesh_class))
          qualifies = Wants(Y3DITEM_MESH);
        else if (_Is(object, Y3dLight_class))
          qualifies = Wants(Y3DITEM_LIGHT), kept = false;
        else if (_Is(object, Y3dCamera_class))
          qualifies = Wants(Y3DITEM_CAMERA), kept = false;
        if (!qualifies)
          continue;
        Item->model = model;
        Item->object = kept ? object : nullptr;
        // subObject is written only for a spline or a face with an exterior; otherwise it keeps
        // its earlier value.
        if (sub)
          Item->subObject = sub;
        return Y3DITEM_MODEL;
      }
    // The model alone needs its own bit; the loop above answers Y3DITEM_MODEL without it.
    if (!Wants(Y3DITEM_MODEL))
      return 0;
    Item->model = model;
    Item->object = nullptr;
    return Y3DITEM_MODEL;
  }
};

} // namespace

// The first hit in root order, depth first, is the answer; later selections are not looked for, so
// a result does not prove that nothing else is selected. The item's type is written only on a hit.
uint32_t Y3dScene_GetSingleSelection(Y3dScene *scene, Y3dItem *item, uint32_t wanted,
                                     uint32_t mode)
{
  if (!scene || !item)
    return 0;
  _Search search{item, wanted, mode};
  uint32_t type = 0;
  // All three loops test type and Ended, so a hit or an ended segment search leaves them together.
  for (int64_t r = 0; r < scene->RootNodes_Count && !type && !search.Ended; r++)
    for (Y3dNode *node = scene->RootNodes[r]; node && !type && !search.Ended;
         node = node->NextDepthFirst) {
      if (!y3d_scene::IsModel(node))
        continue;
      Y3dModel *model = (Y3dModel *)node;
      // Objects are tried one by one only in this state; a model selected as a whole or through
      // its branch goes to Whole, and any other state is passed over.
      if (node->Selection == Y3DNODE_OBJECTS_SELECTED) {
        for (int64_t i = 0; i < model->Objects_Count && !type && !search.Ended; i++)
          type = search.Object(model, model->Objects[i]);
      } else if (node->Selection == Y3DNODE_SELECTED ||
                 node->Selection == Y3DNODE_IN_SELECTED_BRANCH ||
                 node->Selection == Y3DNODE_BRANCH_ROOT) {
        type = search.Whole(model);
      }
    }
  if (type)
    item->type = type;
  return type;
}

int Y3dAnimationChannel_TargetSelected(Y3dAnimationChannel *channel)
{
  YObject *target = channel ? channel->TargetObject : nullptr;
  if (!target)
    return 0;
  if (_Y_IsSubClass(target->Class, &Y3dNode_class)) {
    const int32_t s = ((Y3dNode *)target)->Selection;
    return s == Y3DNODE_SELECTED || s == Y3DNODE_IN_SELECTED_BRANCH || s == Y3DNODE_BRANCH_ROOT;
  }
  // Only a whole selection counts here: an object whose Selection is 2, 4 or 8, the partial states
  // that _Search::Object handles, gives 0.
  if (_Y_IsSubClass(target->Class, &Y3dObject_class.Core))
    return ((Y3dObject *)target)->Selection == 1;
  if (!_Y_IsSubClass(target->Class, &Y3dAnimation_class.Core))
    return 0;
  // The target is itself an animation, which counts as selected when one of its own channels
  // drives a selected object. The look goes one level deep; if nothing is found the class's own
  // test decides, and without one the answer is 0.
  Y3dAnimation *animation = (Y3dAnimation *)target;
  for (int64_t i = 0; i < animation->Channels_Count; i++) {
    const YObject *t = animation->Channels[i]->TargetObject;
    if (!t) {
      printf("%s() %s:%d  Animation %s Channel %s: %sNo TargetObject%s\n", __func__, Y_FILE_NAME,
             __LINE__, animation->Header.Name ? animation->Header.Name : "",
             animation->Channels[i]->Header.Name ? animation->Channels[i]->Header.Name : "",
             YCodeYellow, YCodeNormal);
      continue;
    }
    if (_Y_IsSubClass(t->Class, &Y3dObject_class.Core) && ((const Y3dObject *)t)->Selection == 1)
      return 1;
  }
  const Y3dAnimationClass *cls = (const Y3dAnimationClass *)animation->Header.Class;
  return cls->TargetSelected ? cls->TargetSelected(animation) : 0;
}
