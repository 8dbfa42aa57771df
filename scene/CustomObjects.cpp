// Procedural objects and models made by component classes: the class's
// Update slot builds the object, which is named after the class, placed in
// the scene's hierarchy and given its first display update.
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"

#include "ycore/Log.h"
#include "ycore/Memory.h"

#include "SceneWalk.h"

#include <stdio.h>

namespace {

// Placement modes of Y3dObject_CustomNew.
enum { _ADD_TO_MODEL = 1, _CHILD_MODEL = 2, _ROOT_MODEL = 3 };

// The component's class must be set; it is read without a check.
const char *_ClassName(const Y3dObjectComponent *component)
{
  return ((const Y3dObjectComponentClass *)component->Header.Class)->Name;
}

// The object the class builds from the component (or its defaults), and
// the update flags of its first display update.
Y3dObject *_Build(Y3dObjectComponentClass *cls, Y3dObjectComponent *component, uint32_t *flags)
{
  *flags = 0;
  return cls && cls->Update ? cls->Update(nullptr, component, flags, nullptr, nullptr) : nullptr;
}

// A name for a node or an object: made unique in the scene, or a copy.
char *_Name(Y3dScene *scene, const char *name, bool unique, bool node)
{
  if (!unique)
    return YStrDup(name);
  // Nodes and objects are checked by separate queries, so a model and its object can carry the
  // same name.
  return node ? Y3dScene_GetUniqueNodeName(scene, name) : Y3dScene_GetUniqueObjectName(scene, name);
}

Y3dModel *_NewModel() { return (Y3dModel *)YObject_New(&Y3dModel_class); }

// For models that failed before they were given an object or a place in the scene.
void _Discard(Y3dModel *model) { _Y_Delete(&model->Node.Header); }

} // namespace

// Builds the object without a model around it. With unique at zero the class name is used as it
// stands.
Y3dObject *Y3dObject_CustomNewInit(Y3dScene *scene, Y3dObjectComponent *component, uint8_t unique)
{
  if (!component)
    return nullptr;
  uint32_t flags;
  Y3dObject *object =
      _Build((Y3dObjectComponentClass *)component->Header.Class, component, &flags);
  // An object that already has a name is handed back untouched: it is neither renamed nor given a
  // display update here.
  if (!object || object->Header.Name)
    return object;
  YObject_SetName(&object->Header, _Name(scene, _ClassName(component), unique, false), 0);
  Y3dObject_UpdateForDisplay(object, flags, 0, scene);
  return object;
}

// Builds from the class alone, so its Update slot receives no component and works from defaults.
// The caller gets a model that is not yet in the scene's hierarchy.
Y3dModel *Y3dModel_CustomObjectNew(Y3dScene *scene, Y3dObjectComponentClass *cls,
                                   Y3dObject **objectOut, uint8_t unique)
{
  if (!cls)
    return nullptr;
  Y3dModel *model = _NewModel();
  if (!model)
    return nullptr;
  // _Build would also answer null for a missing slot; testing it here lets the message tell that
  // case from an Update that made nothing.
  if (!cls->Update) {
    printf("%s() %s:%d  ObjectComponentClass %s%s%s has no Update() method\n", __func__,
           Y_FILE_NAME, __LINE__, YCodeYellow, cls->Name, YCodeNormal);
    _Discard(model);
    return nullptr;
  }
  uint32_t flags;
  Y3dObject *object = _Build(cls, nullptr, &flags);
  if (!object) {
    _Discard(model);
    return nullptr;
  }
  YObject_SetName(&model->Node.Header, _Name(scene, cls->Name, unique, true), 0);
  YObject_SetName(&object->Header, _Name(scene, cls->Name, unique, false), 0);
  Y3dModel_AppendObject(model, object);
  if (objectOut)
    *objectOut = object;
  Y3dObject_UpdateForDisplay(object, flags, 0, scene);
  return model;
}

// Like Y3dModel_CustomObjectNew, but from a component with its own settings and with an optional
// name. On failure objectOut is not written.
Y3dModel *Y3dModel_CustomObjectNewInit(Y3dScene *scene, Y3dObjectComponent *component,
                                       Y3dObject **objectOut, const char *name, uint8_t unique)
{
  if (!component)
    return nullptr;
  Y3dModel *model = _NewModel();
  if (!model)
    return nullptr;
  uint32_t flags;
  Y3dObject *object =
      _Build((Y3dObjectComponentClass *)component->Header.Class, component, &flags);
  if (!object) {
    _Discard(model);
    return nullptr;
  }
  Y3dModel_AppendObject(model, object);
  if (!name)
    name = _ClassName(component);
  // The model's name is made unique whatever the caller asked; the unique argument only governs
  // the object's name.
  YObject_SetName(&model->Node.Header, _Name(scene, name, true, true), 0);
  YObject_SetName(&object->Header, _Name(scene, name, unique, false), 0);
  Y3dObject_UpdateForDisplay(object, flags, 0, scene);
  if (objectOut)
    *objectOut = object;
  return model;
}

// Returns the object and reports the new model through hierarchyOut. The requested mode is only a
// wish: without parent and node it becomes a root, and without a node it becomes a child of the
// parent.
Y3dObject *Y3dObject_CustomNew(Y3dScene *scene, Y3dNode *parent, Y3dNode *node, const char *name,
                               Y3dObjectComponent *component, int32_t mode, uint8_t unique,
                               Y3dModel **hierarchyOut)
{
  if (!parent && !node)
    mode = _ROOT_MODEL;
  else if (!node)
    mode = _CHILD_MODEL;

  if (mode == _ADD_TO_MODEL) {
    printf("%s() %s:%d\n", __func__, Y_FILE_NAME, __LINE__);
    Y3dObject *object = Y3dObject_CustomNewInit(scene, component, unique);
    // A node that is not a model leaves the object unattached, but it is still returned.
    if (object && node && y3d_scene::IsModel(node))
      Y3dModel_AppendObject((Y3dModel *)node, object);
    if (hierarchyOut)
      *hierarchyOut = nullptr;
    return object;
  }
  // An unknown mode ends before anything is built, and hierarchyOut keeps its old value.
  if (mode != _CHILD_MODEL && mode != _ROOT_MODEL)
    return nullptr;

  Y3dObject *object = nullptr;
  Y3dModel *model = Y3dModel_CustomObjectNewInit(scene, component, &object, name, unique);
  if (model && mode == _CHILD_MODEL) {
    // Reaching this without a parent implies a node, because the mode was corrected above. If that
    // node has no parent either, the model is added as a root.
    if (!parent)
      parent = node->Parent;
    if (parent) {
      // The model follows the node among the parent's children (1-based
      // place), or goes last when the node is not one of them.
      int64_t position = 0, children = 0;
      // The loop runs to the end, since the full count is the fallback. Among A, B, C, node B
      // gives 2 and a node found elsewhere gives 3.
      for (Y3dNode *c = parent->FirstChild; c; c = c->NextSibling) {
        children++;
        if (c == node)
          position = children;
      }
      Y3dNode_ConnectChild(parent, &model->Node, position ? position : children, 0, 1);
    } else {
      Y3dScene_NodeHrcAdd(scene, &model->Node, Y3DSCENE_ADD_NOTIFY);
    }
  } else if (model) {
    if (node) {
      Y3dNode *root = node;
      while (root->Parent)
        root = root->Parent;
      // Starting at -1 makes a root that isn't found insert at 0. With roots A, B, C and a node
      // somewhere below B, the index is 1 and the model goes in at 2, right after B's tree.
      int64_t index = -1;
      for (int64_t i = 0; scene && i < scene->RootNodes_Count; i++)
        if (scene->RootNodes[i] == root)
          index = i;
      Y3dScene_NodeHrcInsert(scene, &model->Node, index + 1, 1);
    } else {
      Y3dScene_NodeHrcAdd(scene, &model->Node, Y3DSCENE_ADD_NOTIFY);
    }
  }
  // When building failed, this writes null and the object returned is null as well.
  if (hierarchyOut)
    *hierarchyOut = model;
  return object;
}

// Makes a model driven by a node component instead of one holding a built object. The model is not
// placed in the scene's hierarchy here.
Y3dModel *Y3dModel_CustomNew(Y3dScene *scene, Y3dNodeComponentClass *cls, uint8_t unique)
{
  if (!cls)
    return nullptr;
  Y3dModel *model = _NewModel();
  if (!model)
    return nullptr;
  YObject_SetName(&model->Node.Header, _Name(scene, cls->Name, unique, true), 0);
  Y3dNodeComponent *component = Y3dNodeComponent_Add(&model->Node, cls);
  // A component that couldn't be added, or a class without an Update slot, still yields the named
  // model, so a non-null result doesn't prove that the update ran.
  if (component && cls->Update)
    cls->Update(nullptr, &model->Node, component, 0, 0);
  return model;
}
