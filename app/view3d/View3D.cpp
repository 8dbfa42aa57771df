// app/view3d: the 3D views, the windows that show the scene through a
// camera. View3D.cpp holds their shared object and life, View3DInput.cpp
// their pointer input; Manipulators.cpp draws the handles on the selection
// and ManipulatorPick.cpp picks and drags them. The window framework, the
// picking and the camera control they stand on are in app/windows.
//
// The 3D views (Perspective, Top, Front, Right): their shared interaction
// object, the views' life (Init and Free), the keys that push the tagging,
// point-moving and object-selection modes, and the bounding box of the
// selected models.
#include "yapp/View3D.h"

#include <string.h>

#include <vector>

#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "y3d/Geometry.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "yapp/Manipulators.h"
#include "yapp/PendingServices.h"
#include "ygl/Decorations.h"
#include "yapp/PointerModes.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "yapp/WindowInput.h"

int64_t _Views_Count = 0;
uint8_t _Initialized = 0;

namespace {

void _TransformGlobals3D_Init(YObject *object)
{
  Y3dTransformGlobals3D *g = (Y3dTransformGlobals3D *)object;
  g->Nodes = g->Roots = nullptr;
  g->Nodes_Count = g->Nodes_CountAllocated = 0;
  g->Roots_Count = g->Roots_CountAllocated = 0;
  Y3dMatrix_LoadIdentity(g->Matrix);
}

int _TransformGlobals3D_Free(YObject *object)
{
  Y3dTransformGlobals3D_Empty((Y3dTransformGlobals3D *)object);
  return 0;
}

} // namespace

YClass Y3dTransformGlobals3D_class = {(char *)"Y3dTransformGlobals3D",
                                      sizeof(Y3dTransformGlobals3D),
                                      &Y3dInteraction_class,
                                      nullptr,
                                      0,
                                      nullptr,
                                      0,
                                      0,
                                      0,
                                      nullptr,
                                      0,
                                      0,
                                      _TransformGlobals3D_Init,
                                      nullptr,
                                      _TransformGlobals3D_Free};

Y3dTransformGlobals3D *Y3dp_TransformGlobals3D(void)
{
  Y3dInteraction *i = Y3dp_InteractionObject3D;
  return i && _Y_IsSubClass(i->Header.Class, &Y3dTransformGlobals3D_class)
             ? (Y3dTransformGlobals3D *)i
             : nullptr;
}

void Y3dTransformGlobals3D_Empty(Y3dTransformGlobals3D *g)
{
  if (!g)
    return;
  YLst_ObjectsFreeA(&g->Nodes, &g->Nodes_Count, &g->Nodes_CountAllocated);
  YLst_ObjectsFreeA(&g->Roots, &g->Roots_Count, &g->Roots_CountAllocated);
}

void _Y3dView3D_Init(Y3dWindow *, Y3dView *)
{
  if (!_Initialized || !Y3dp_InteractionObject3D) {
    auto *object = (Y3dInteraction *)YObject_New(&Y3dTransformGlobals3D_class);
    if (object) {
      object->Header.RefCnt++;
      if (Y3dInteraction *old = Y3dp_InteractionObject3D)
        _Y_Delete(&old->Header);
      Y3dp_InteractionObject3D = object;
      _YLst_ObjectAddA((YObject ***)&Y3dp_InteractionObjects, &Y3dp_InteractionObjects_Count,
                       &Y3dp_InteractionObjects_CountAllocated, 16, &object->Header);
      _Initialized = 1;
    }
  }
  _Views_Count++;
}

void _Y3dView3D_Free(Y3dWindow *, Y3dView *view)
{
  Y3dView_FreeGLData(view);
  Y3dTransformGlobals3D_Empty(Y3dp_TransformGlobals3D());
  Y3dp_InteractiveTransformFree();
  if (--_Views_Count <= 0) {
    _Views_Count = 0;
    _Y3dp_Free3DManipulators();
  }
}

uint32_t _Y3dView3D_KeyEvent(Y3dWindow *window, uint16_t key, int32_t action, uint32_t,
                             int32_t x, int32_t y)
{
  if (action != 1)
    return 0;
  switch (key) {
  case 't':
    Y3dp_PushPointerMode(Y3dpPointerModeSELECT_POINTS_STANDBY, nullptr);
    break;
  case 'm':
    Y3dp_PushPointerMode(Y3dpPointerModeMOVE_POINT_STANDBY, nullptr);
    break;
  case 'g': {
    XyString *message = Y3dWindow_GetInfoOnObjectUnderPointer(
        window, Y3d_Scene, Y3dpPointerModeSELECT_OBJECT, 0, x, y);
    if (!Y3dp_PushPointerMode(Y3dpPointerModeSELECT_OBJECT, message) && message)
      XyString_Free(message);
    break;
  }
  default:
    break;
  }
  return 0;
}

namespace {

bool _IsModel(const Y3dNode *node)
{
  return node && _Y_IsSubClass(node->Header.Class, &Y3dModel_class);
}

// The box flags a model counts with under the flags asked for, or 0 when
// it does not count.
int32_t _BoxFlags(const Y3dNode *node, int32_t flags)
{
  const int32_t s = node->Selection;
  if (flags & 1) {
    if (s & (Y3DSEL_NODE | Y3DSEL_IN_BRANCH | Y3DSEL_BRANCH_ROOT))
      return 15;
    if (s == Y3DSEL_HOLDS_SELECTED)
      return flags;
    return flags == 15 ? 15 : 0;
  }
  return flags != 0 && s == Y3DSEL_HOLDS_SELECTED ? flags : 0;
}

void _Extend(float *box, const float *min, const float *max, bool first)
{
  for (int a = 0; a < 3; a++) {
    box[a] = first || min[a] < box[a] ? min[a] : box[a];
    box[3 + a] = first || max[a] > box[3 + a] ? max[a] : box[3 + a];
  }
}

} // namespace

int64_t Y3dp_View3DSelectionBBox(Y3dScene *scene, float *box, int32_t flags)
{
  if (!scene || !box || flags == 0)
    return 0;
  Y3dPointerList nodes = {nullptr, 0, 0};
  Y3dScene_GetNodes(scene, 0, &nodes);
  int64_t boxed = 0;
  std::vector<Y3dModel *> boxless;
  for (int64_t i = 0; i < nodes.Count; i++) {
    auto *node = (Y3dNode *)nodes.Pointers[i];
    if (!_IsModel(node) || !node->Visible)
      continue;
    const int32_t kind = _BoxFlags(node, flags);
    if (!kind)
      continue;
    auto *model = (Y3dModel *)node;
    Y3dBBox one;
    if (Y3dModel_GetTransformedBoundingBox(model, node->GlobalMatrix, kind, &one)) {
      _Extend(box, one.Min, one.Max, boxed == 0);
      boxed++;
    } else {
      boxless.push_back(model);
    }
  }
  free(nodes.Pointers);
  if (boxed > 0 || boxless.empty())
    return boxed;
  // Models without a box stand for their unit cubes.
  bool first = true;
  for (Y3dModel *model : boxless)
    for (int corner = 0; corner < 8; corner++) {
      float p[3] = {corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                    corner & 4 ? 1.0f : -1.0f};
      Y3dMatrix_Transform3DDiv(model->Node.GlobalMatrix, p);
      _Extend(box, p, p, first);
      first = false;
    }
  return (int64_t)boxless.size();
}
