// Reading a 3D file into the current scene: the scene modules load it into a
// temporary scene that is merged into Y3d_Scene, or, when none takes it, it
// is read as one hierarchy. Loads that take longer than 2 s show progress.
#include "yapp/SceneFiles.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/Time.h"
#include "ycore/Undo.h"
#include "xy/App.h"
#include "xy/Event.h"
#include "xy/Scale.h"
#include "y3d/Animation.h"
#include "y3d/Basics.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Geometry.h"
#include "y3d/GeometryOps.h"
#include "y3d/IO.h"
#include "y3d/Library.h"
#include "y3d/Scene.h"
#include "y3d/SceneImages.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/Spline.h"
#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "yapp/PendingServices.h"
#include "yapp/RendererControl.h"
#include "yapp/Schematics.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yrender/Renderer.h"

namespace {

// Progress appears only for loads longer than this, and is then refreshed
// at most this often.
constexpr int64_t _ProgressAfterUs = 2000000;
constexpr int64_t _ProgressEveryUs = 50000;

// Without an application the call does nothing, so the progress code can run before one exists.
void _Sync()
{
  if (Xy_App)
    XyApp_Sync(Xy_App);
}

void _HideProgress()
{
  // The loops report fractions from 0 to just under 1; the negative value lies outside that range
  // and ends the display.
  Y3dProgressIndicator_Set(nullptr, nullptr, -1.0f);
  _Sync();
}

// The progress rule of the merge loops: only once the load runs longer than
// 2 s, then for the first item and every 50 ms.
struct _Progress {
  int64_t Start;
  // Time of the last report. It stays 0 until there is one, so a load that passes the 2 s mark in
  // the middle of a loop reports at the very next item instead of waiting another 50 ms.
  int64_t Last = 0;

  // Answers whether item i is to be reported and, if so, notes the time. With Start at 0, item 0
  // at 2.50 s is due, item 1 at 2.53 s is not (30 ms since the last report), and item 2 at 2.56 s
  // is due again (60 ms).
  bool Due(int64_t i)
  {
    const int64_t now = Y_GetMicroseconds();
    if (now - Start <= _ProgressAfterUs || (i > 0 && now - Last <= _ProgressEveryUs))
      return false;
    // Stamped only when the answer is yes, so items passed over do not push the next report back.
    Last = now;
    return true;
  }
};

// An empty undo stack and its indicator.
void _UndoReset()
{
  YUndoStack_Free(&Y3dp_UndoStack);
  if (Y3d_UndoBufferDisplayW)
    XyScale_SetValue(Y3d_UndoBufferDisplayW, 0, 0);
}

// The update slots of the object's components, as after a load.
void _ObjectComponentsUpdate(Y3dObject *object)
{
  for (int64_t i = 0; i < object->Components_Count; i++) {
    Y3dObjectComponent *component = object->Components[i];
    // An empty component slot yields a null class here, so one test below covers both it and a
    // class without Update.
    auto *cls = component ? (Y3dObjectComponentClass *)component->Header.Class : nullptr;
    if (cls && cls->Update)
      cls->Update(object, component, nullptr, nullptr, (void *)1);
  }
}

void _MaterialsUpdateForDisplay(Y3dMaterial **materials, int64_t count)
{
  for (int64_t i = 0; i < count; i++)
    Y3dMaterial_UpdateForDisplay(materials[i], nullptr, 31, 0);
}

// The collected materials for display; with a textured window, the scene's
// texture images first and the materials once more.
void _MaterialsRefresh(Y3dMaterial **materials, int64_t count, bool textured)
{
  _MaterialsUpdateForDisplay(materials, count);
  if (textured) {
    // Loads the images for every material of the scene, not just the collected ones, animated or
    // not. The first pass ran without these images, so the collected materials are updated again
    // afterwards.
    Y3dScene_Read2DTextures(Y3d_Scene, 1, 0);
    _MaterialsUpdateForDisplay(materials, count);
  }
}

// A list of objects collected without references.
struct _Objects {
  Y3dObject **List = nullptr;
  int64_t Count = 0, Allocated = 0;

  // Frees the array alone. The objects belong to the hierarchies they were collected from, which
  // must outlive the list.
  ~_Objects() { free(List); }
};

// Materials collected with a reference each.
struct _Materials {
  Y3dMaterial **List = nullptr;
  int64_t Count = 0, Allocated = 0;

  // Gives up the references along with the array, so a material dropped from its scene in the
  // meantime lives until here.
  ~_Materials() { YLst_ObjectsFreeA((YObject ***)&List, &Count, &Allocated); }
  void Add(Y3dMaterial *material)
  {
    _YLst_ObjectAddAChk((YObject ***)&List, &Count, &Allocated, 16, &material->Header);
  }
};

// Decides whether a load has to read texture images: one window that shows perspective and draws
// with textures is enough. Windows without a renderer set or without a current renderer are passed
// over.
bool _Have3DWindowWithTexturesOn()
{
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++)
    for (int64_t w = 0; w < Y3dp_Panels[p]->Windows_Count; w++) {
      YObject *window = Y3dp_Panels[p]->Windows[w];
      Y3dRendererSet *set = Y3dpWindow_RendererSet(window);
      if (!set || !Y3dpWindow_ShowsPerspective(window))
        continue;
      const Y3dRenderer *renderer = set->Current;
      if (!renderer || !renderer->Tx)
        continue;
      const char *cls = renderer->Header.Class ? renderer->Header.Class->Name : nullptr;
      // The line renderers do not count even with Tx on: Tx under "Wire+Z" is ignored, while Tx
      // under a class not named here makes the answer true. A class without a name counts as
      // textured.
      if (cls && (!strcmp(cls, "Wireframe") || !strcmp(cls, "Wire+Z") ||
                  !strcmp(cls, "Hidden line")))
        continue;
      return true;
    }
  return false;
}

// A session read gives every window whose second renderer slot is empty the
// set's Wire+Z renderer there.
void _SessionRenderers()
{
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++)
    for (int64_t w = 0; w < Y3dp_Panels[p]->Windows_Count; w++) {
      Y3dRendererSet *set = Y3dpWindow_RendererSet(Y3dp_Panels[p]->Windows[w]);
      // A slot that is already filled is left alone, so a renderer chosen earlier survives the
      // read.
      if (set && !set->Alternate)
        set->Alternate = Y3dRendererSet_RendererByClassName(set, "Wire+Z");
    }
}

// The file read as one hierarchy.
int _ReadHierarchy(const char *path, int32_t *kind)
{
  // Asked once, before anything is loaded; both the texture reading and the material refresh at
  // the end go by this answer.
  const bool textured = _Have3DWindowWithTexturesOn();
  Y3dNode *root = nullptr;
  const int32_t result = Y3dNodeHrc_LoadFromFile(path, nullptr, nullptr, &root);
  // The root counts only together with result 0. A result of 0 without a root is passed on
  // unchanged, and the caller can tell it from a real read by YLV_READ_NOTHING in kind.
  if (result != 0 || !root) {
    if (root) // what a failing module made before it failed
      _Y_Delete(&root->Header);
    *kind = YLV_READ_NOTHING;
    return result;
  }
  Y3dScene *scene = Y3d_Scene;
  const char *texturePath = Y3dp_Prefs.TexturePath;
  // Paths are replaced before any image is read, as the reading below goes by the names in the
  // textures. An unset or empty preference leaves them as the file gave them.
  if (texturePath && *texturePath)
    Y3dNodeHrc_ReplaceTexturePaths(root, texturePath);
  Y3dNodeHrc_TextureMappingUpdate(root, 0);
  Y3dNodeHrc_UpdateForDisplay(root, 0x45E5FFFF);
  // The materials must be in the scene's list before _MaterialsRefresh runs, because
  // Y3dScene_Read2DTextures finds its textures through that list.
  Y3dScene_MaterialsAddFromNodeHrc(scene, root);
  _Materials materials;
  Y3dNodeHrc_CollectMaterials(root, &materials.List, &materials.Count, &materials.Allocated);
  {
    // The inner block frees the object array as soon as the components are updated, before the
    // slower texture reading.
    _Objects objects;
    Y3dNodeHrc_CollectObjects(root, 0xFFFFFFFF, &objects.List, &objects.Count, &objects.Allocated);
    for (int64_t i = 0; i < objects.Count; i++)
      _ObjectComponentsUpdate(objects.List[i]);
  }
  if (textured && Y3dScene_NodeHrcHasTextures(root)) {
    Y3dScene_NodeHrcReadTextures(scene, root, texturePath, Y3dp_Prefs.CurrentFrame);
    Y3dp_PrintMessage(0, 0, "Reading textures");
    Y3dProgressIndicator_Set(nullptr, nullptr, 0.0f);
    _Sync();
  }
  Y3dNodeHrc_RemoveMappersFromTextures(root);
  // From here the scene has the hierarchy too; selection, model list and schematics layout below
  // work on it as part of the scene, so they have to follow this call.
  Y3dScene_NodeHrcAdd(scene, root, Y3DSCENE_ADD_NOTIFY);
  Y3dNodeHrc_CallNodeInfoUpdateProcs(root, 0, 1);
  if (Ylv_Prefs.SelectHierarchyAfterLoading)
    Y3dSel_NodeSelectTree(scene, root, Y3dp_SelectionMode == 0, 0);
  Y3dScene_ObjectsUpdateModelList(scene);
  Y3dScene_LayoutOnSchematics(scene, 1);
  _MaterialsRefresh(materials.List, materials.Count, textured);
  // Replaces the "Reading textures" message, which would otherwise remain after the load.
  Y3dp_PrintMessage(0, 0, " ");
  _HideProgress();
  _Y_Delete(&root->Header); // the scene holds it
  *kind = YLV_READ_HIERARCHY;
  return 0;
}

// Moves the anim stacks of the loaded scene into the current one.
void _MergeAnimStacks(Y3dScene *scene, Y3dScene *loaded, bool replace)
{
  // Nothing to move: the scene gets its default stack, and the function returns before replace is
  // looked at, so stacks the scene has are not freed here.
  if (loaded->AnimStacks_Count == 0) {
    Y3dScene_AddDefaultAnimStack(scene);
    return;
  }
  if (replace) {
    YLst_ObjectsFreeA((YObject ***)&scene->AnimStacks, &scene->AnimStacks_Count,
                      &scene->AnimStacks_CountAllocated);
    if (Y3dAnimStack *current = scene->CurrentAnimStack) {
      // The pointer is cleared before the reference is given up, so the scene does not point at a
      // stack that may just have been freed.
      scene->CurrentAnimStack = nullptr;
      _Y_Delete(&current->Header);
    }
  }
  // Appending comes before the loaded list is freed at the end; the other way round, the stacks
  // read here and the current one picked below could be gone already.
  for (int64_t i = 0; i < loaded->AnimStacks_Count; i++)
    Y3dScene_AnimStackAppend(scene, loaded->AnimStacks[i]);
  // The early return above guarantees at least one loaded stack, so the first one is there to fall
  // back on.
  Y3dAnimStack *current =
      loaded->CurrentAnimStack ? loaded->CurrentAnimStack : loaded->AnimStacks[0];
  // The new reference is taken before the previous one is dropped. Should both be the same stack,
  // its count cannot reach zero in between.
  current->Header.RefCnt++;
  if (Y3dAnimStack *previous = scene->CurrentAnimStack)
    _Y_Delete(&previous->Header);
  scene->CurrentAnimStack = current;
  YLst_ObjectsFreeA((YObject ***)&loaded->AnimStacks, &loaded->AnimStacks_Count,
                    &loaded->AnimStacks_CountAllocated);
  if (Y3dAnimStack *held = loaded->CurrentAnimStack) {
    // Cleared so that freeing the temporary scene later does not give up the same reference a
    // second time.
    loaded->CurrentAnimStack = nullptr;
    _Y_Delete(&held->Header);
  }
}

// Moves the loaded scene's root hierarchies into the current one, collecting
// their materials and objects.
void _MergeHierarchies(Y3dScene *scene, Y3dScene *loaded, _Materials &materials,
                       _Objects &objects, _Progress &progress)
{
  const char *texturePath = Y3dp_Prefs.TexturePath;
  const int64_t n = loaded->RootNodes_Count;
  for (int64_t i = 0; i < n; i++) {
    Y3dNode *root = loaded->RootNodes[i];
    // Asked once per item and kept, because Due stamps the time: a second call for the same item
    // after the first would answer no, and the bar would not follow its message.
    const bool shown = progress.Due(i);
    if (shown)
      Y3dProgressIndicator_SetMessage("Processing hierarchy: %s",
                                      root->Header.Name ? root->Header.Name : "");
    Y3dScene_NodeHrcAdd(scene, root, Y3DSCENE_ADD_NOTIFY);
    // New paths are set while the hierarchy is merged, well before _MaterialsRefresh reads the
    // images at the end of the load.
    if (texturePath && *texturePath)
      Y3dNodeHrc_ReplaceTexturePaths(root, texturePath);
    Y3dScene_MaterialsAddFromNodeHrc(scene, root);
    Y3dNodeHrc_CollectMaterials(root, &materials.List, &materials.Count, &materials.Allocated);
    Y3dNodeHrc_UpdateMaterialInheritance(root);
    // Adds to one list across all roots, so _UpdateMergedObjects can show a single progress over
    // the objects of the whole load.
    Y3dNodeHrc_CollectObjects(root, 0xFFFFFFFF, &objects.List, &objects.Count, &objects.Allocated);
    Y3dNodeHrc_RemoveMappersFromTextures(root);
    if (shown) {
      // With 8 roots, the third (i = 2) shows 0.25. The bar does not reach 1; hiding it marks the
      // end.
      Y3dProgressIndicator_Set(nullptr, nullptr, (float)i / (float)n);
      _Sync();
    }
  }
  _HideProgress();
  // A second pass, so each camera update sees all the loaded roots in the scene. It still reads
  // the temporary scene's list, which therefore is freed only after it.
  for (int64_t i = 0; i < n; i++)
    Y3dNode_BranchUpdateCameras(scene, loaded->RootNodes[i]);
  YLst_ObjectsFreeA((YObject ***)&loaded->RootNodes, &loaded->RootNodes_Count,
                    &loaded->RootNodes_CountAllocated);
}

// The merged objects updated for display, geometry with its texture mapping.
void _UpdateMergedObjects(Y3dScene *scene, const _Objects &objects, _Progress &progress)
{
  progress.Last = 0;
  for (int64_t i = 0; i < objects.Count; i++) {
    Y3dObject *object = objects.List[i];
    const bool shown = progress.Due(i);
    if (shown)
      Y3dProgressIndicator_SetMessage("Processing Object: %s",
                                      object->Header.Name ? object->Header.Name : "");
    // An object whose class has no UpdateForDisplay is passed over entirely, including the mapping
    // update.
    Y3dObjectClass *cls = Y3D_OBJECT_CLASS(object);
    if (cls && cls->UpdateForDisplay) {
      // The cast needs this class test, and the mapping is brought up to date before the display
      // update that follows it.
      if (_Y_IsSubClass(&cls->Core, &Y3dGeometry_class.Core))
        Y3dGeometry_TextureMappingUpdate((Y3dGeometry *)object, 0);
      cls->UpdateForDisplay(object, 0x4025F7FF, 0, scene);
    }
    if (shown) {
      Y3dProgressIndicator_Set(nullptr, nullptr, (float)i / (float)objects.Count);
      _Sync();
    }
  }
  _HideProgress();
}

// Merges the loaded scene into the current one.
void _MergeScene(const char *path, Y3dScene *loaded, bool deleteAll, uint8_t readSession,
                 int64_t start)
{
  Y3dScene *scene = Y3d_Scene;
  Ylv_SetTitle(path);
  // The scene is cleared only here, after the file has been read, so this step does not empty it
  // for a file that failed to load. deleteAll is the value the loader left, not necessarily the
  // one the caller passed in.
  if (deleteAll) {
    _UndoReset();
    Y3dScene_Clear(scene, 0, 0);
    Y3dScene_ObjectsUpdateModelList(scene);
    Y3dRenderers_MarkChanges(0x7FFFFFFF);
    Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3);
    // Also resets the undo stack once more and sets the time panel from the preferences, before
    // the new content arrives.
    Y3dp_GUIUpdateForNewScene();
  }
  free(scene->FileName);
  scene->FileName = strdup(path);

  _Materials materials;
  for (int64_t i = 0; i < loaded->Materials_Count; i++) {
    Y3dScene_MaterialAdd(scene, loaded->Materials[i]);
    // Holds each material across the freeing of the loaded list below, since _MaterialsRefresh
    // needs them all at the end.
    materials.Add(loaded->Materials[i]);
  }
  YLst_ObjectsFreeA((YObject ***)&loaded->Materials, &loaded->Materials_Count,
                    &loaded->Materials_CountAllocated);
  // Start is the beginning of the whole load, not of the merge: when reading the file alone took 3
  // s, the first hierarchy is reported at once.
  _Progress progress{start};
  {
    _Objects objects;
    _MergeHierarchies(scene, loaded, materials, objects, progress);
    _UpdateMergedObjects(scene, objects, progress);
  }
  Y3dScene_ObjectsUpdateModelList(scene);
  Y3dScene_LayoutOnSchematics(scene, 0);

  _MergeAnimStacks(scene, loaded, deleteAll);
  for (int64_t i = 0; i < loaded->GlobalAnimations_Count; i++)
    Y3dScene_GlobalAnimationAppend(scene, loaded->GlobalAnimations[i]);
  YLst_ObjectsFreeA((YObject ***)&loaded->GlobalAnimations, &loaded->GlobalAnimations_Count,
                    &loaded->GlobalAnimations_CountAllocated);

  _Objects classed;
  // Gathered from the whole scene rather than the loaded part, so without deleteAll objects that
  // were there before are updated too. It runs after the animations have moved in.
  Y3dScene_GetObjects(scene, 0x121F00, 0, 0, &classed.List, &classed.Count, &classed.Allocated);
  for (int64_t i = 0; i < classed.Count; i++)
    _ObjectComponentsUpdate(classed.List[i]);
  for (int64_t i = 0; i < scene->RootNodes_Count; i++)
    Y3dNodeHrc_CallNodeInfoUpdateProcs(scene->RootNodes[i], 0, 1);
  Y3dProgressIndicator_SetMessage(" ");
  _HideProgress();
  if (readSession)
    _SessionRenderers();
  // The windows are asked only now, so the answer matches their renderers after the merge.
  _MaterialsRefresh(materials.List, materials.Count, _Have3DWindowWithTexturesOn());
  if (Ylv_3DPanel)
    Y3dPanel_WindowsCameraUpdate(Ylv_3DPanel);
}

// The current scene's global animations that a scene file reads into: the
// one-per-class instances (those without channels).
void _KeepGlobalAnimations(Y3dScene *loaded)
{
  for (int64_t i = 0; i < Y3d_Scene->GlobalAnimations_Count; i++)
    if (!Y3d_Scene->GlobalAnimations[i]->HasChannels)
      Y3dScene_GlobalAnimationAppend(loaded, Y3d_Scene->GlobalAnimations[i]);
}

// Every key-frame channel of the scene's anim stacks owns its function
// curve again: a curve read or merged may still name another channel.
void _ClaimFunctionCurves(Y3dScene *scene)
{
  // The class test against this is what permits the cast to a key-frame channel below; other
  // animations are left as they are.
  const YClass *keyFrames = &Y3dKeyFrameAnimation_class->Core;
  for (int64_t s = 0; s < scene->AnimStacks_Count; s++) {
    const Y3dAnimStack *stack = scene->AnimStacks[s];
    for (int64_t a = 0; a < stack->Animations_Count; a++) {
      const Y3dAnimation *animation = stack->Animations[a];
      if (!_Y_IsSubClass(animation->Header.Class, keyFrames))
        continue;
      for (int64_t c = 0; c < animation->Channels_Count; c++) {
        auto *channel = (Y3dKeyFrameAnimationChannel *)animation->Channels[c];
        // A channel may have no curve yet; there is nothing to claim then.
        if (channel->Curve)
          channel->Curve->AnimationChannel = &channel->Channel.Header;
      }
    }
  }
}

} // namespace

// Returns 0 on success or the error code of the read; kind, which may be null, tells what was
// read. deleteAll and readSession matter only to scene files, as the hierarchy path ignores both.
int Ylv_Read3DFile(const char *path, int32_t *kind, uint8_t deleteAll, uint8_t readSession)
{
  int32_t read = YLV_READ_NOTHING;
  if (!kind)
    kind = &read;
  *kind = YLV_READ_NOTHING;
  if (!Y3d_Scene)
    return YRES_INVALID_PARAMETERS;
  const int64_t start = Y_GetMicroseconds();
  // Renderers are stopped before anything in the scene is touched, and before the temporary scene
  // is made.
  Y3dRenderers_Stop();
  Y3dScene *loaded = Y3dScene_New("Tmp Scene");
  if (!loaded)
    return YRES_NO_MEMORY;
  // Must come before the load, so that the reader finds these shared instances in the temporary
  // scene.
  _KeepGlobalAnimations(loaded);
  // The loader gets the addresses of loaded and deleteAll and can change both, so they are looked
  // at only after the call.
  int32_t result =
      Y3dScene_LoadFromFile(path, nullptr, nullptr, Y3d_Scene, &loaded, &deleteAll, readSession);
  // Measured after the read: the message shows for the remaining work when the read alone took
  // over 2 s.
  if (Y_GetMicroseconds() - start > _ProgressAfterUs) {
    Y3dProgressIndicator_SetMessage("Loading Scene");
    _Sync();
  }
  // Only an unsupported format leads to the hierarchy readers. Any other error is final, so a
  // damaged scene file is not tried a second way.
  if (result == YRES_UNSUPPORTED_FORMAT)
    result = _ReadHierarchy(path, kind);
  else if (result == 0 && loaded) {
    _MergeScene(path, loaded, deleteAll != 0, readSession, start);
    *kind = YLV_READ_SCENE;
  }
  // The loader may have replaced or freed the temporary scene.
  Y3dScene_Free(loaded);
  // Done after the temporary scene is gone, on both the scene and the hierarchy path, so the
  // claims are the last word on the curves.
  if (result == 0)
    _ClaimFunctionCurves(Y3d_Scene);
  else
    App_Log(YLOG_ERROR, "Reading 3D files", "Could not read %s: %s", path ? path : "",
            YResult_ToString(result));
  return result;
}

void Y3dp_GUIUpdateForNewScene(void)
{
  _UndoReset();
  if (YtTimePanel *time = Y3dp_TimePanel)
    YtTimePanel_SetRangeTimeAndFramerate(time, 0, Y3dp_Prefs.StartFrame, Y3dp_Prefs.EndFrame,
                                         Y3dp_Prefs.CurrentFrame, Y3dp_Prefs.FramesPerSecond);
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++) {
    Y3dPanel *panel = Y3dp_Panels[p];
    for (int64_t w = 0; w < panel->Windows_Count; w++) {
      YObject *window = panel->Windows[w];
      // The toggle mirrors the Tx switch of the current renderer; a set without a current renderer
      // shows it off.
      if (Y3dRendererSet *set = Y3dpWindow_RendererSet(window))
        Y3dpWindow_SetTexturesToggle(window, set->Current && set->Current->Tx);
      Y3dpWindow_UpdateUI(window);
    }
    // Once per panel, after all its windows have been brought up to date.
    Y3dWindows_Layout(panel);
  }
}

// Works in two passes: the textures are gathered first, so that their number is known for the
// progress bar, then loaded one by one. With animatedOnly, still images are left out.
void Y3dScene_Read2DTextures(Y3dScene *scene, int load, int animatedOnly)
{
  if (!scene)
    return;
  Y3d2DTexture **textures = nullptr;
  int64_t n = 0, allocated = 0;
  for (int64_t m = 0; m < scene->Materials_Count; m++) {
    Y3dMaterial *material = scene->Materials[m];
    // Testing material in the loop condition passes over empty slots in the material list.
    for (int64_t t = 0; material && t < material->Textures_Count; t++) {
      Y3d2DTexture *texture = material->Textures[t];
      if (texture && (!animatedOnly || Y3d2DTexture_IsAnimated(texture)))
        YLst_PointerAddAChk((void ***)&textures, &n, &allocated, 16, texture);
    }
  }
  const bool verbose = Y3d_Verbosity & 1;
  if (verbose)
    printf("%s", YCodeGreen);
  for (int64_t i = 0; i < n; i++) {
    Y3dProgressIndicator_SetMessage("Reading texture (%s)",
                                    textures[i]->FileName ? textures[i]->FileName : "");
    // Shown before the image is read, so the file name is visible during a long read. Unlike the
    // merge loops, this one reports each texture without the 2 s delay.
    _Sync();
    Y3dScene_TextureImageLoad(scene, textures[i], Y3dp_Prefs.TexturePath, load, nullptr,
                              Y3dp_Prefs.CurrentFrame);
    Y3dProgressIndicator_Set(nullptr, nullptr, (float)i / (float)n);
    _Sync();
  }
  if (verbose) {
    printf("%s", YCodeNormal);
    fflush(stdout);
  }
  // Only the array is freed; the textures belong to their materials.
  free(textures);
  Y3dProgressIndicator_Set(nullptr, nullptr, -1.0f);
  Y3dProgressIndicator_SetMessage(nullptr);
  _Sync();
}

void _NodeHrcPrint(Y3dNode *node)
{
  // The depth-first chain runs on past the branch into the nodes after it, so the walk needs this
  // end mark. For the last branch it is null and the walk stops at the end of the chain.
  const Y3dNode *end = node ? Y3dNode_BranchGetNodeAfter(node) : nullptr;
  for (Y3dNode *n = node; n && n != end; n = n->NextDepthFirst) {
    // Only models have the transform read below, so other nodes are passed over without ending the
    // walk.
    if (!_Y_IsSubClass(n->Header.Class, &Y3dModel_class))
      continue;
    const float *t = ((Y3dModel *)n)->Transform.Translation;
    printf("%s() %s:%d  [%s%p%s:%s] %f %f %f\n", __func__, Y_FILE_NAME, __LINE__, YCodeCyan,
           (void *)n, YCodeNormal, n->Header.Name ? n->Header.Name : "", t[0], t[1], t[2]);
  }
  fflush(stdout);
}

void _SceneNodesPrint(Y3dScene *scene)
{
  for (int64_t i = 0; scene && i < scene->RootNodes_Count; i++)
    _NodeHrcPrint(scene->RootNodes[i]);
}
