// The scene's current frame: evaluating the active animations at a frame and
// bringing the animated nodes, objects and components up to date.
#include "yapp/CurrentFrame.h"

#include <stdlib.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "TimePanelPrivate.h"
#include "ycore/List.h"
#include "y3d/Animation.h"
#include "y3d/Component.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/Prefs.h"
#include "yapp/SceneFiles.h"
#include "yapp/Shell.h"
#include "yapp/TimePanel.h"
#include "yapp/TransformPanel.h"

namespace {

bool _IsA(const YObject *object, const YClass *cls)
{
  return object && object->Class && _Y_IsSubClass(object->Class, cls);
}

// The animation's class's SetFrame result when the animation is active.
uint32_t _SetFrame(Y3dChangeList *changes, Y3dAnimation *animation, const Y3dFrameTime *time)
{
  if (!animation || !animation->Active)
    return 0;
  auto *cls = (Y3dAnimationClass *)animation->Header.Class;
  return cls && cls->SetFrame ? cls->SetFrame(changes, animation, time) : 0;
}

bool _HasUpdate(const YObject *component)
{
  if (_IsA(component, (const YClass *)&Y3dObjectComponent_class))
    return ((const Y3dObjectComponentClass *)component->Class)->Update != nullptr;
  if (_IsA(component, (const YClass *)&Y3dNodeComponent_class))
    return ((const Y3dNodeComponentClass *)component->Class)->Update != nullptr;
  return false;
}

void _EnterComponent(YObjectAndComponentsSet *set, YObject *object, YObject *component)
{
  if (YObjectAndComponents *entry = YObjectAndComponents_GetOrAdd(set, object))
    YLst_PointerAddAChk((void ***)&entry->Components, &entry->Components_Count,
                        &entry->Components_CountAllocated, 16, component);
}

// The transformed nodes of the change list: their roots' matrices and node
// outputs once per root, then the node components of their branches.
uint32_t _UpdateTransformedNodes(Y3dChangeList *changes)
{
  uint32_t flags = 0;
  std::vector<Y3dNode *> changed, roots;
  std::unordered_set<const Y3dNode *> listed, rootSet;
  for (int64_t i = 0; i < changes->Entries_Count; i++) {
    const Y3dChangeListEntry &entry = changes->Entries[i];
    if (!(entry.ChangeFlags & Y3DCHANGE_NodeTRANSFORM) || !_IsA(entry.Object, &Y3dNode_class))
      continue;
    auto *node = (Y3dNode *)entry.Object;
    bool covered = false;
    Y3dNode *root = node;
    for (Y3dNode *n = node; n; n = n->Parent) {
      covered = covered || listed.count(n);
      root = n;
    }
    if (!covered) {
      changed.push_back(node);
      listed.insert(node);
    }
    if (rootSet.insert(root).second) {
      roots.push_back(root);
      flags |= Y3dNodeHrc_GetTransformChangeFlagsByObjects(root);
    }
  }
  for (Y3dNode *root : roots) {
    Y3dNodeHrc_UpdateMatrices(root, 1);
    flags |= Y3dNodeHrc_CallNodeOutputs(root, &changes->ObjectsAndComponents);
  }
  if (changed.empty())
    return flags;
  auto **branches = (Y3dNode **)malloc(changed.size() * sizeof(Y3dNode *));
  if (!branches)
    return flags;
  std::copy(changed.begin(), changed.end(), branches);
  const int64_t count = Y3dNodes_CreateUniqueBranchList(&branches, (int64_t)changed.size());
  for (int64_t b = 0; b < count; b++)
    for (Y3dNode *n = branches[b]; n; n = Y3dNode_BranchNextNodeDepthFirst(n, branches[b]))
      for (int64_t c = 0; c < n->Components_Count; c++)
        if (n->Components[c] && _HasUpdate(&n->Components[c]->Header))
          _EnterComponent(&changes->ObjectsAndComponents, &n->Header, &n->Components[c]->Header);
  free(branches);
  return flags;
}

} // namespace

double Y3dp_FramesPerSecond(void)
{
  return _YtTimePanel_Fps(Y3dp_TimePanel ? Y3dp_TimePanel->Fps : Y3dp_Prefs.FramesPerSecond);
}

uint32_t Y3dScene_SetCurrentFrame(Y3dScene *scene, double frame)
{
  if (!scene || frame == Y3dp_Prefs.CurrentFrame)
    return 0;
  Y3dChangeList *changes = &scene->ChangeList;
  Y3dChangeList_Clear(changes, 0);
  Y3dp_Prefs.CurrentFrame = frame;
  const double fps = Y3dp_FramesPerSecond();
  const Y3dFrameTime time = {frame / fps, frame, fps};

  uint32_t flags = 0;
  for (int64_t i = 0; i < scene->GlobalAnimations_Count; i++)
    flags |= _SetFrame(changes, scene->GlobalAnimations[i], &time);
  for (int64_t s = 0; s < scene->AnimStacks_Count; s++) {
    Y3dAnimStack *stack = scene->AnimStacks[s];
    for (int64_t i = 0; stack && stack->Active && i < stack->Animations_Count; i++)
      flags |= _SetFrame(changes, stack->Animations[i], &time);
  }
  if (changes->Word) {
    flags |= (uint32_t)changes->Word;
    changes->Word = 0;
  }

  if (changes->Entries_Count > 0) {
    const uint32_t animated = flags;
    if (animated & Y3DCHANGE_NodeTRANSFORM)
      flags |= _UpdateTransformedNodes(changes);
    // Components that asked for updates on animation (bit 0x20).
    for (int64_t i = 0; i < changes->Entries_Count; i++) {
      const Y3dChangeListEntry &entry = changes->Entries[i];
      if (entry.Object && entry.SubObject && _HasUpdate(entry.SubObject) &&
          (((Y3dObjectComponent *)entry.SubObject)->ComponentFlags & 0x20))
        _EnterComponent(&changes->ObjectsAndComponents, entry.Object, entry.SubObject);
    }
    flags |= Y3dObjectsAndComponents_CallUpdate(&changes->ObjectsAndComponents, 1);
    if (flags & Y3DCHANGE_HIDE_UNHIDE)
      for (int64_t i = 0; i < changes->Entries_Count; i++) {
        const Y3dChangeListEntry &entry = changes->Entries[i];
        if (!entry.SubObject && _IsA(entry.Object, &Y3dModel_class))
          flags |= Y3dModel_GetChangeFlagsByObjects((Y3dModel *)entry.Object);
      }
    if (animated & Y3DCHANGE_NodeTRANSFORM)
      Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 0);
  }
  Y3dScene_Read2DTextures(scene, 0, 1);
  return flags;
}

uint32_t Y3dAnimation_CallWithCurrentFrame(Y3dAnimation *animation)
{
  if (!animation || !Y3d_Scene)
    return 0;
  auto *cls = (Y3dAnimationClass *)animation->Header.Class;
  if (!cls || !cls->SetFrame)
    return 0;
  const double fps = Y3dp_FramesPerSecond();
  const double frame = Y3dp_TimePanel ? Y3dp_TimePanel->Frame : Y3dp_Prefs.CurrentFrame;
  const Y3dFrameTime time = {frame / fps, frame, fps};
  return cls->SetFrame(&Y3d_Scene->ChangeList, animation, &time);
}
