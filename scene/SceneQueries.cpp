// Scene queries: the scene's objects filtered by kind, visibility and
// selection, its (model, object) pairs, free node and object names, classes
// by name, the animations that drive objects, the models of every object and
// the classes and objects a native scene file must describe.
#include "y3d/SceneQueries.h"

#include "SceneWalk.h"
#include "y3d/Camera.h"
#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Selection.h"
#include "y3d/Shader.h"
#include "y3d/Spline.h"
#include "y3d/Transform.h"

#include "ycore/Color.h"
#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/StrCompare.h"

#include <stdio.h>
#include <stdlib.h>

#include <vector>

using y3d_scene::ForEachModel;
using y3d_scene::ForEachNode;
using y3d_scene::IsModel;

namespace {

// The visibility and selection parts of the filter byte; the model's node
// selection counts unless the filter has the own-selection bit.
bool _PassesFilter(const Y3dObject *object, int filter, bool modelSelects)
{
  // Bits 2-3 hold the visibility test and bits 0-1 the selection test; 0 and 3 let everything
  // through. A filter of 5 (binary 0101) gives 1 and 1: visible and selected objects. A filter of
  // 10 (1010) gives 2 and 2: hidden and unselected ones.
  const int visibility = (filter >> 2) & 3;
  if ((visibility == 1 && !object->Visible) || (visibility == 2 && object->Visible))
    return false;
  const int selection = filter & 3;
  if (selection == 1 || selection == 2) {
    const bool selected = modelSelects || object->Selection != 0;
    if (selected != (selection == 1))
      return false;
  }
  return true;
}

// With the own-selection bit the node's state is ignored, so only the object's own Selection
// counts; otherwise one of these three node states makes all the model's objects count as
// selected.
bool _ModelSelects(const Y3dModel *model, int filter)
{
  const int32_t s = model->Node.Selection;
  return !(filter & Y3DFILTER_OWN_SELECTION) &&
         (s == Y3DSEL_NODE || s == Y3DSEL_IN_BRANCH || s == Y3DSEL_BRANCH_ROOT);
}

// Calls visit(model, object) for every object that passes the type test and
// the filter.
template <typename TypeTest, typename Visit>
void _ForEachPassing(Y3dScene *scene, int filter, TypeTest passes, Visit visit)
{
  ForEachModel(scene, [&](Y3dModel *model) {
    const bool modelSelects = _ModelSelects(model, filter);
    for (int64_t i = 0; i < model->Objects_Count; i++) {
      Y3dObject *object = model->Objects[i];
      if (object && passes(object) && _PassesFilter(object, filter, modelSelects))
        visit(model, object);
    }
  });
}

void _ListStart(void ***list, int64_t *count, int64_t *allocated)
{
  *list = nullptr;
  if (count)
    *count = 0;
  if (allocated)
    *allocated = 0;
}

// The names of every node of the scene (borrowed pointers), in walk order.
std::vector<char *> _NodeNames(Y3dScene *scene)
{
  std::vector<char *> names;
  ForEachNode(scene, [&](Y3dNode *node) { names.push_back(node->Header.Name); });
  return names;
}

// A unique name among the given ones (borrowed pointers).
char *_Unique(const char *name, const std::vector<char *> &names)
{
  return YStr_StringGetUnique(name, names.data(), (int64_t)names.size());
}

} // namespace

// An object used by several models is listed and counted once. A null list asks for the count
// alone; the array is still built then, because finding repeats needs it. With a list the caller
// owns the array and, with hold, one reference for each object.
int64_t Y3dScene_GetObjects(Y3dScene *scene, int32_t typeMask, int filter, int hold,
                            Y3dObject ***list, int64_t *count, int64_t *allocated)
{
  Y3dObject **found = nullptr;
  int64_t n = 0, room = 0;
  auto passes = [&](Y3dObject *o) {
    return typeMask == -1 || Y3dObject_CheckType(&o->Header, (uint32_t)typeMask);
  };
  _ForEachPassing(scene, filter, passes, [&](Y3dModel *, Y3dObject *object) {
    YLst_PointerAddAChk((void ***)&found, &n, &room, 8, object);
  });
  if (!list) {
    free(found);
    return n;
  }
  for (int64_t i = 0; hold && i < n; i++)
    found[i]->Header.RefCnt++;
  *list = found;
  if (count)
    *count = n;
  if (allocated)
    *allocated = room;
  return n;
}

// Unlike Y3dScene_GetObjects this keeps repeats: an object in two models gives two records. Each
// record is a separate allocation, to be freed through Y3dSceneInstances_Free with held equal to
// the hold used here.
int64_t Y3dScene_GetInstances(Y3dScene *scene, int32_t typeMask, int filter, int hold,
                              Y3dSceneInstance ***list, int64_t *count, int64_t *allocated)
{
  int64_t n = 0, room = 0;
  Y3dSceneInstance **found = nullptr;
  // Bit 0x100 means nothing here: only the kinds' own bits pass.
  auto passes = [&](Y3dObject *o) {
    return typeMask == -1 || Y3dObject_TypePass(&o->Header, (uint32_t)typeMask);
  };
  _ForEachPassing(scene, filter, passes, [&](Y3dModel *model, Y3dObject *object) {
    // Counting alone needs no records, as repeats are wanted; with a list n is advanced by the add
    // call instead.
    if (!list) {
      n++;
      return;
    }
    Y3dSceneInstance *instance = (Y3dSceneInstance *)malloc(sizeof *instance);
    if (!instance)
      return;
    *instance = {model, object};
    if (YLst_PointerAddA((void ***)&found, &n, &room, 8, instance) < 0) {
      free(instance);
      return;
    }
    // References are taken only once the record is in the list, so a record dropped for lack of
    // memory leaves none behind.
    if (hold)
      model->Node.Header.RefCnt++, object->Header.RefCnt++;
  });
  if (list) {
    *list = found;
    if (count)
      *count = n;
    if (allocated)
      *allocated = room;
  }
  return n;
}

// held must match the hold that built the list: releasing references that were never taken could
// free objects still in use. The pointers are read from the record before the record itself is
// freed.
void Y3dSceneInstances_Free(Y3dSceneInstance **list, int64_t count, int held)
{
  for (int64_t i = 0; list && i < count; i++) {
    if (held) {
      _Y_Delete(&list[i]->Object->Header);
      _Y_Delete(&list[i]->Model->Node.Header);
    }
    free(list[i]);
  }
  free(list);
}

// The caller frees the array but not the strings, which still belong to the nodes and last only as
// long as they do. An empty scene and a failed allocation both give a null array and 0.
int64_t Y3dScene_CollectNodeNames(Y3dScene *scene, char ***names)
{
  const std::vector<char *> all = _NodeNames(scene);
  *names = nullptr;
  if (all.empty())
    return 0;
  char **array = (char **)malloc(all.size() * sizeof(char *));
  if (!array)
    return 0;
  std::copy(all.begin(), all.end(), array);
  *names = array;
  return (int64_t)all.size();
}

char *Y3dScene_GetUniqueNodeName(Y3dScene *scene, const char *name)
{
  return _Unique(name, _NodeNames(scene));
}

char *Y3dScene_GetUniqueObjectName(Y3dScene *scene, const char *name)
{
  Y3dObject **objects = nullptr;
  int64_t count = 0, allocated = 0;
  // Filter 0 brings in hidden and unselected objects too, since their names are taken as well.
  Y3dScene_GetObjects(scene, 0x121F00, 0, 0, &objects, &count, &allocated);
  std::vector<char *> names;
  for (int64_t i = 0; i < count; i++)
    if (objects[i]->Header.Name)
      names.push_back(objects[i]->Header.Name);
  // Only the array goes; the names gathered from it belong to the objects and stay valid.
  free(objects);
  return _Unique(name, names);
}

YClass *Y3d_ClassByName(const char *name)
{
  if (!name)
    return nullptr;
  YClass *const builtIn[] = {
    &Y3dObject_class.Core,   &Y3dCamera_class.Core, &Y3dLight_class.Core,
    &Y3dGeometry_class.Core, &Y3dPointSet_class.Core, &Y3dSpline_class.Core,
    &Y3dFace_class.Core,     &Y3dMesh_class.Core,   &Y3dNode_class,
    &Y3dModel_class,         &Y3dTranslate_class.Core, &Y3dRotate_class.Core,
    &Y3dScale_class.Core,
  };
  // The built-in classes are tried first, then each registry in turn, and the first match wins, so
  // a registered class with a built-in name is not reached.
  for (YClass *cls : builtIn)
    if (YStr_Equal(cls->Name, name))
      return cls;
  if (YClass *cls = Y3dOptics_ClassByName(name))
    return cls;
  if (Y3dAnimationClass *cls = Y3dAnimation_ClassByName(name))
    return &cls->Core;
  if (Y3dShaderClass *cls = Y3dShader_ClassByName(name))
    return &cls->Core;
  if (Y3dNodeComponentClass *cls = Y3dNodeComponent_ClassByName(name))
    return (YClass *)cls;
  if (Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassByName(name))
    return (YClass *)cls;
  if (Y3dPolyGroupComponentClass *cls = Y3dPolyGroupComponent_ClassByName(name))
    return (YClass *)cls;
  if (YStr_Equal(name, "Y3dAnimationChannel"))
    return &Y3dAnimationChannel_class;
  return nullptr;
}

// Gives one record for each driven object that passes typeMask, holding the animations of the
// current stack that drive it. No references are taken; Y3d_AnimatedObjectsFree releases the
// records and their lists.
int64_t Y3dScene_GetAnimatedObjects(Y3dScene *scene, uint32_t typeMask,
                                    Y3dAnimatedObject **records)
{
  if (!scene || !scene->CurrentAnimStack)
    return 0;
  *records = nullptr;
  Y3dAnimatedObject *found = nullptr;
  int64_t n = 0, room = 0;
  const Y3dAnimStack *stack = scene->CurrentAnimStack;
  for (int64_t a = 0; a < stack->Animations_Count; a++) {
    Y3dAnimation *animation = stack->Animations[a];
    if (!animation || !animation->HasChannels)
      continue;
    for (int64_t c = 0; c < animation->Channels_Count; c++) {
      YObject *target = animation->Channels[c] ? animation->Channels[c]->TargetObject : nullptr;
      if (!Y3dObject_TypePass(target, typeMask))
        continue;
      int64_t i = 0;
      while (i < n && found[i].Object != (Y3dObject *)target)
        i++;
      if (i == n) {
        if (n == room) {
          // The result of realloc goes into its own pointer, so on failure found stays valid and
          // only this channel is left out.
          Y3dAnimatedObject *grown =
              (Y3dAnimatedObject *)realloc(found, (size_t)(room + 16) * sizeof *found);
          if (!grown)
            continue;
          found = grown, room += 16;
        }
        found[n++] = {(Y3dObject *)target, nullptr, 0, 0};
      }
      // Adds an animation once however many of its channels drive the object: three channels on
      // one camera give one record with one animation. The record is reached by index because
      // growing can move the array.
      YLst_PointerAddAChk((void ***)&found[i].Animations, &found[i].Animations_Count,
                          &found[i].Animations_CountAllocated, 4, animation);
    }
  }
  *records = found;
  return n;
}

void Y3d_AnimatedObjectsFree(Y3dAnimatedObject *records, int64_t count)
{
  for (int64_t i = 0; records && i < count; i++)
    free(records[i].Animations);
  free(records);
}

// Looks through every stack of the scene, not just the current one. cls must be the exact class,
// subclasses do not match; null accepts all. An animation held by two stacks is counted twice.
int64_t Y3dScene_ObjectAnimations(Y3dScene *scene, Y3dObject *object, YClass *cls,
                                  Y3dAnimation ***list, int64_t *count, int64_t *allocated)
{
  // Done before the null tests, so that a caller without scene or object still gets an empty list.
  if (list)
    _ListStart((void ***)list, count, allocated);
  if (!scene || !object)
    return 0;
  // Local counters serve callers that leave out count or allocated, because the add call below is
  // given both.
  int64_t n = 0, dummyCount = 0, dummyAllocated = 0;
  if (!count)
    count = &dummyCount;
  if (!allocated)
    allocated = &dummyAllocated;
  for (int64_t s = 0; s < scene->AnimStacks_Count; s++) {
    const Y3dAnimStack *stack = scene->AnimStacks[s];
    for (int64_t a = 0; stack && a < stack->Animations_Count; a++) {
      Y3dAnimation *animation = stack->Animations[a];
      if (!animation || (cls && animation->Header.Class != cls))
        continue;
      bool drives = false;
      for (int64_t c = 0; c < animation->Channels_Count && !drives; c++) {
        const Y3dAnimationChannel *channel = animation->Channels[c];
        drives = channel && (channel->TargetObject == &object->Header ||
                             channel->TargetSubObject == &object->Header);
      }
      if (!drives)
        continue;
      n++;
      if (list)
        YLst_PointerAddA((void ***)list, count, allocated, 8, animation);
    }
  }
  return n;
}

void Y3dScene_ObjectsUpdateModelList(Y3dScene *scene)
{
  Y3dObject **objects = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dScene_GetObjects(scene, -1, 0, 0, &objects, &count, &allocated);
  // All lists are emptied before any is filled. Doing both in one walk would wipe the models
  // already entered for an object that several models share.
  for (int64_t i = 0; i < count; i++) {
    free(objects[i]->Models);
    objects[i]->Models = nullptr;
    objects[i]->Models_Count = objects[i]->Models_CountAllocated = 0;
  }
  free(objects);
  ForEachModel(scene, [](Y3dModel *model) {
    for (int64_t i = 0; i < model->Objects_Count; i++)
      if (Y3dObject *object = model->Objects[i])
        YLst_PointerAddAChk((void ***)&object->Models, &object->Models_Count,
                            &object->Models_CountAllocated, 4, model);
  });
}
