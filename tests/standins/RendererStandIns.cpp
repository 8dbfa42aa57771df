// Stand-ins for the renderer library's services that the scene library calls
// and that are still to come (a renderer's shading settings, stopping the
// renderers), and for the scene library's start-up, scene queries, active
// camera, hierarchies' remove procedures and profiler.
// They answer from SceneStandIns and record what they were asked.
#include "standins/SceneStandIns.h"

#include "ycore/ObjectList.h"

Y3dMaterial *Y3d_DefaultMaterial = nullptr;
Y3d2DTexture *Y3d_Default2DTexture = nullptr;
int Y3d_Exiting = 0;

void _Y3dRenderer_GetShading(const void *, Y3dRendererShading *shading)
{
  *shading = SceneStandIns.Shading;
}

void Y3dRenderers_Stop(void) { SceneStandIns.Calls.push_back("Y3dRenderers_Stop"); }
void Y3dRenderers_FreeCaches(void) { SceneStandIns.Calls.push_back("Y3dRenderers_FreeCaches"); }

void TimeStamp_PUSH(const char *name) { SceneStandIns.Calls.push_back(std::string("push ") + name); }
void TimeStamp_POP(const char *name) { SceneStandIns.Calls.push_back(std::string("pop ") + name); }

int Y3d_IsActiveCameraNode(Y3dNode *node)
{
  return node && node == SceneStandIns.ActiveCameraNode;
}

int Y3d_IsActiveCameraInterestNode(Y3dNode *node)
{
  return node && node == SceneStandIns.ActiveCameraInterestNode;
}

uint32_t Y3dNodeHrc_CallRemoveProcs(Y3dNode *) { return 0; }

namespace renderer_stand_ins {

// The objects of a node's models, the node's own first, then depth first.
void Collect(Y3dNode *node, Y3dObject ***list, int64_t *count, int64_t *allocated)
{
  if (_Y_IsSubClass(node->Header.Class, &Y3dModel_class)) {
    Y3dModel *model = (Y3dModel *)node;
    for (int64_t i = 0; i < model->Objects_Count; i++)
      _YLst_ObjectAddAChk((YObject ***)list, count, allocated, 16, &model->Objects[i]->Header);
  }
  for (Y3dNode *child = node->FirstChild; child; child = child->NextSibling)
    Collect(child, list, count, allocated);
}

} // namespace renderer_stand_ins

// Every object of every root hierarchy, each held once by the list.
void Y3dScene_GetObjects(Y3dScene *scene, int32_t, int, Y3dObject ***list, int64_t *count,
                         int64_t *allocated)
{
  for (int64_t i = 0; scene && i < scene->RootNodes_Count; i++)
    renderer_stand_ins::Collect(scene->RootNodes[i], list, count, allocated);
}

// The stack "Default", appended and made current.
void Y3dScene_AddDefaultAnimStack(Y3dScene *scene)
{
  Y3dAnimStack *stack = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
  if (!stack)
    return;
  YObject_SetName(&stack->Header, YStrDup("Default"), 0);
  Y3dScene_AnimStackAppend(scene, stack);
  stack->Header.RefCnt++;
  scene->CurrentAnimStack = stack;
}
