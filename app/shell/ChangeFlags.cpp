// The change flags that objects, models and branches of the scene stand
// for, by the objects' classes.
#include "yapp/ChangeFlags.h"

#include "ycore/SplineServices.h"
#include "y3d/Component.h"
#include "y3d/Geometry.h"
#include "y3d/Object.h"
#include "ygl/Window.h"
#include "yapp/Shell.h"

namespace {

bool _Is(const Y3dObject *object, Y3dObjectClass *cls)
{
  return _Y_IsSubClass(object->Header.Class, &cls->Core);
}

// The flags of one object; meshes differ by the kind of change.
uint32_t _ObjectFlags(Y3dObject *object, bool transform)
{
  if (!object)
    return 0;
  if (_Is(object, &Y3dGeometry_class)) {
    if (_Is(object, &Y3dPointSet_class))
      return 0x400;
    if (_Is(object, &Y3dSpline_class))
      return 0x1800;
    if (_Is(object, &Y3dMesh_class))
      return transform ? 0x10000 : 0x8000;
    if (_Is(object, &Y3dFace_class))
      return 0x2000;
    return 0;
  }
  if (_Is(object, &Y3dLight_class))
    return 0x20;
  if (_Is(object, &Y3dCamera_class) && object == Y3dp_Main3DWindowCamera())
    return 0x80;
  return 0;
}

// Geometry counts only when the model and the geometry are visible; lights
// and the main window's camera always.
uint32_t _ModelFlags(Y3dModel *model, bool transform)
{
  if (!model)
    return 0;
  uint32_t flags = 0;
  for (int64_t i = 0; i < model->Objects_Count; i++) {
    Y3dObject *object = model->Objects[i];
    if (!object)
      continue;
    if (_Is(object, &Y3dGeometry_class) && (!model->Node.Visible || !object->Visible))
      continue;
    flags |= _ObjectFlags(object, transform);
  }
  return flags;
}

bool _IsModel(const Y3dNode *node)
{
  return _Y_IsSubClass(node->Header.Class, &Y3dModel_class);
}

// The node after the node's branch in depth-first order.
Y3dNode *_AfterBranch(Y3dNode *node)
{
  for (Y3dNode *n = node; n; n = n->Parent)
    if (n->NextSibling)
      return n->NextSibling;
  return nullptr;
}

uint32_t _BranchFlags(Y3dNode *node, bool transform)
{
  uint32_t flags = 0;
  for (Y3dNode *n = node, *end = _AfterBranch(node); n && n != end; n = n->NextDepthFirst)
    if (_IsModel(n))
      flags |= _ModelFlags((Y3dModel *)n, transform);
  return flags;
}

} // namespace

Y3dObject *Y3dp_Main3DWindowCamera(void)
{
  YObject *w = Y3dp_Main3DWindow;
  if (!w || !_Y_IsSubClass(w->Class, &Y3dpWindow_class))
    return nullptr;
  Y3dView *view = ((Y3dpWindow *)w)->Window.CurrentView;
  return view && view->Camera ? (Y3dObject *)view->Camera : nullptr;
}

uint32_t Y3dObject_GetChangeFlagsByClass(Y3dObject *object) { return _ObjectFlags(object, false); }

uint32_t Y3dObject_GetTransformChangeFlagsByClass(Y3dObject *object)
{
  return _ObjectFlags(object, true);
}

uint32_t Y3dModel_GetChangeFlagsByObjects(Y3dModel *model) { return _ModelFlags(model, false); }

uint32_t Y3dModel_GetTransformChangeFlagsByObjects(Y3dModel *model)
{
  return _ModelFlags(model, true);
}

uint32_t Y3dNodeHrc_GetChangeFlagsByObjects(Y3dNode *node) { return _BranchFlags(node, false); }

uint32_t Y3dNodeHrc_GetTransformChangeFlagsByObjects(Y3dNode *node)
{
  uint32_t flags = _BranchFlags(node, true);
  // Constraints move the nodes they drive: their branches changed too.
  for (Y3dNode *n = node, *end = node ? _AfterBranch(node) : nullptr; n && n != end;
       n = n->NextDepthFirst)
    for (int64_t c = 0; c < n->Components_Count; c++) {
      Y3dNodeComponent *component = n->Components[c];
      if (!component ||
          !_Y_IsSubClass(component->Header.Class, (YClass *)&Y3dConstraintNodeComponent_class))
        continue;
      auto *constraint = (Y3dConstraintNodeComponent *)component;
      for (int64_t t = 0; t < constraint->AffectedNodes_Count; t++)
        if (constraint->AffectedNodes[t])
          flags |= _BranchFlags(constraint->AffectedNodes[t], true);
    }
  return flags;
}
