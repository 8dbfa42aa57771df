// Copying one node of a hierarchy: the node record and transform, a model's
// objects (copied or shared, all of them or the selected ones, a part-selected
// mesh through poly-group separation), its node components and the key-frame
// animations that drive it.
#include "y3d/Animation.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Spline.h"
#include "yapp/SeparatePolyGroups.h"
#include "ycore/ObjectList.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

// What objects and poly groups of a copy are updated with.
constexpr uint32_t _UpdateFlags = 0x47c5ffff;
constexpr uint32_t _UpdateCallFlags = 15;

bool _IsModel(const Y3dNode *node)
{
  return _Y_IsSubClass(node->Header.Class, &Y3dModel_class);
}

// name, or a copy of it made unique in the scene when unique is set.
char *_Name(Y3dScene *scene, const char *name, bool unique, bool node)
{
  if (!name)
    name = "";
  if (unique && scene)
    return node ? Y3dScene_GetUniqueNodeName(scene, name) : Y3dScene_GetUniqueObjectName(scene, name);
  return strdup(name);
}

// A copy of object named by the node copy's flags, not yet held by anything.
Y3dObject *_ObjectCopy(Y3dScene *scene, Y3dObject *object, int32_t flags)
{
  Y3dObject *copy = Y3dObject_Copy(object, (uint16_t)flags, scene);
  const bool unique = flags & Y3DNODECOPY_UNIQUE_OBJECT_NAMES;
  if (copy)
    YObject_SetName(&copy->Header, _Name(scene, object->Header.Name, unique, false), 0);
  return copy;
}

// Shares or copies object into the new model: the object the model got, or
// null when the copy or the model's list failed.
Y3dObject *_Take(Y3dScene *scene, Y3dModel *to, Y3dObject *object, int32_t flags, bool instance)
{
  if (instance)
    return Y3dModel_AppendObject(to, object);
  Y3dObject *copy = _ObjectCopy(scene, object, flags);
  if (!copy)
    return nullptr;
  if (!Y3dModel_AppendObject(to, copy)) {
    copy->Header.RefCnt = 1;
    _Y_Delete(&copy->Header);
    return nullptr;
  }
  return copy;
}

void _CopyObjects(Y3dScene *scene, Y3dModel *from, Y3dModel *to, int32_t flags, bool instance,
                  int32_t typeMask, bool visibleOnly, bool selectedOnly)
{
  const int32_t nodeSelection = from->Node.Selection;
  const bool whole = nodeSelection == Y3DNODE_SELECTED ||
                     nodeSelection == Y3DNODE_IN_SELECTED_BRANCH ||
                     nodeSelection == Y3DNODE_BRANCH_ROOT || !selectedOnly;
  std::vector<Y3dObject *> copies;
  if (whole) {
    std::vector<Y3dObject *> taken;
    for (int64_t i = 0; i < from->Objects_Count; i++) {
      Y3dObject *object = from->Objects[i];
      if (!object || !Y3dObject_TypePass(&object->Header, (uint32_t)typeMask))
        continue;
      if (visibleOnly && !(object->Visible && from->Node.Visible))
        continue;
      taken.push_back(object);
    }
    if (taken.empty())
      return;
    // The array is sized for what is taken; the count is what the model got.
    to->Objects = (Y3dObject **)calloc(taken.size(), sizeof *to->Objects);
    if (!to->Objects)
      return;
    to->Objects_CountAllocated = (int64_t)taken.size();
    for (Y3dObject *object : taken) {
      Y3dObject *got = _Take(scene, to, object, flags, instance);
      if (got && !instance)
        copies.push_back(got);
    }
  } else {
    for (int64_t i = 0; i < from->Objects_Count; i++) {
      Y3dObject *object = from->Objects[i];
      if (!object)
        continue;
      if (object->Selection == 1) {
        if (Y3dObject *got = _Take(scene, to, object, flags, instance))
          copies.push_back(got);
      } else if (object->Selection == 2 && _Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core))
        Y3dMesh_SeparatePolyGroups((Y3dMesh *)object, nullptr, 0, to, (uint16_t)flags, 1, 0,
                                   nullptr);
    }
  }
  for (Y3dObject *copy : copies)
    Y3dObject_UpdateForDisplay(copy, _UpdateFlags, _UpdateCallFlags, scene);
}

// The channel's target in the copy: the copy for the node itself, the
// transform at the same place for one of a model's transforms when both
// sets are alike, else none.
YObject *_Target(YObject *target, Y3dNode *node, Y3dNode *copy)
{
  if (!target)
    return nullptr;
  if (target == &node->Header)
    return &copy->Header;
  if (!_IsModel(node))
    return nullptr;
  const Y3dTransformSet &from = ((Y3dModel *)node)->Transform, &to = ((Y3dModel *)copy)->Transform;
  if (from.Transforms_Count != to.Transforms_Count)
    return nullptr;
  for (int64_t i = 0; i < from.Transforms_Count; i++)
    if (target == (YObject *)from.Transforms[i])
      return (YObject *)to.Transforms[i];
  return nullptr;
}

void _Hold(YObject **slot, YObject *object)
{
  if (object)
    object->RefCnt++;
  *slot = object;
}

void _CopyChannel(const Y3dAnimationChannel *from, Y3dAnimationChannel *to, Y3dNode *node,
                  Y3dNode *copy)
{
  YObject_SetName(&to->Header, from->Header.Name ? strdup(from->Header.Name) : nullptr, 0);
  to->ChangeFlags = from->ChangeFlags;
  _Hold(&to->TargetObject, &copy->Header);
  to->TargetMember = from->TargetMember;
  to->TargetIndex = from->TargetIndex;
  _Hold(&to->TargetSubObject, _Target(from->TargetSubObject, node, copy));
  if (!_Y_IsSubClass(from->Header.Class, &Y3dKeyFrameAnimationChannel_class) ||
      !_Y_IsSubClass(to->Header.Class, &Y3dKeyFrameAnimationChannel_class))
    return;
  const Y3dKeyFrameAnimationChannel *k = (const Y3dKeyFrameAnimationChannel *)from;
  Y3dKeyFrameAnimationChannel *c = (Y3dKeyFrameAnimationChannel *)to;
  memcpy(c->Color, k->Color, sizeof c->Color);
  if (k->Curve) {
    Y3dSpline *curve = (Y3dSpline *)Y3dObject_Copy(&k->Curve->Geometry.Object, 0, nullptr);
    if (curve) {
      curve->Geometry.Object.Header.RefCnt = 1;
      curve->AnimationChannel = &to->Header;
      c->Curve = curve;
    }
  }
}

bool _Animates(const Y3dAnimationChannel *channel, const Y3dNode *node)
{
  return channel && channel->TargetObject == &node->Header;
}

// The key-frame animations of the scene's anim stacks that animate node,
// each copied with only node's channels onto the current anim stack.
void _CopyAnimations(Y3dScene *scene, Y3dNode *node, Y3dNode *copy)
{
  if (!scene || !Y3dKeyFrameAnimation_class)
    return;
  std::vector<Y3dAnimation *> made;
  for (int64_t s = 0; s < scene->AnimStacks_Count; s++) {
    Y3dAnimStack *stack = scene->AnimStacks[s];
    for (int64_t a = 0; stack && a < stack->Animations_Count; a++) {
      Y3dAnimation *animation = stack->Animations[a];
      if (!animation || !_Y_IsSubClass(animation->Header.Class, &Y3dKeyFrameAnimation_class->Core))
        continue;
      bool animates = false;
      for (int64_t c = 0; c < animation->Channels_Count && !animates; c++)
        animates = _Animates(animation->Channels[c], node);
      if (!animates)
        continue;
      Y3dAnimation *fresh = (Y3dAnimation *)YObject_New(animation->Header.Class);
      if (!fresh)
        continue;
      YObject_SetName(&fresh->Header,
                      animation->Header.Name ? strdup(animation->Header.Name) : nullptr, 0);
      for (int64_t c = 0; c < animation->Channels_Count; c++)
        if (_Animates(animation->Channels[c], node))
          if (Y3dAnimationChannel *channel = Y3dAnimation_AddChannel(fresh))
            _CopyChannel(animation->Channels[c], channel, node, copy);
      made.push_back(fresh);
    }
  }
  // Appended once the walk is over: the current stack may be one walked.
  for (Y3dAnimation *fresh : made) {
    Y3dScene_AnimationAppend(scene, fresh);
    if (fresh->Header.RefCnt == 0) {
      fresh->Header.RefCnt = 1;
      _Y_Delete(&fresh->Header);
    }
  }
}

} // namespace

Y3dNode *Y3dNode_Copy(Y3dScene *scene, Y3dNode *node, int32_t flags, uint8_t instance,
                      int32_t typeMask, uint8_t visibleOnly, uint8_t selectedOnly)
{
  if (!node || !node->Header.Class)
    return nullptr;
  Y3dNode *copy = (Y3dNode *)YObject_New(node->Header.Class);
  if (!copy)
    return nullptr;
  YObject_SetName(&copy->Header,
                  _Name(scene, node->Header.Name, flags & Y3DNODECOPY_UNIQUE_NAME, true), 0);
  copy->Base.Schem.BranchExpanded = node->Base.Schem.BranchExpanded;
  copy->Visible = node->Visible;
  if (_IsModel(node)) {
    Y3dModel *from = (Y3dModel *)node, *to = (Y3dModel *)copy;
    Y3dTransformSet_Copy(&from->Transform, &to->Transform);
    memcpy(copy->GlobalMatrix, node->GlobalMatrix, sizeof copy->GlobalMatrix);
    if (from->Objects_Count > 0)
      _CopyObjects(scene, from, to, flags, instance, typeMask, visibleOnly, selectedOnly);
  }
  if (flags & Y3DNODECOPY_COMPONENTS)
    for (int64_t i = 0; i < node->Components_Count; i++)
      if (node->Components[i])
        Y3dNodeComponent_AddCopy(node, copy, node->Components[i]);
  if (flags & Y3DNODECOPY_ANIMATIONS)
    _CopyAnimations(scene, node, copy);
  return copy;
}
