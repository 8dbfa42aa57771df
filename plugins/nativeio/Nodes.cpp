// The NODE chunk: node hierarchies, each node with its ID, name, resource
// image, parent position, held objects, transform stack, translation,
// scaling and rotation and its node components; after the hierarchies of a
// scene the camera nodes of the windows' views that no hierarchy holds.
#include "NativeIO.h"

#include "y3d/Node.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

bool _IsModel(const Y3dNode *node) { return _Y_IsSubClass(node->Header.Class, &Y3dModel_class); }

// The nodes of the root's branch, depth first, the root first.
template <class Visit> void _BranchWalk(Y3dNode *root, Visit &&visit)
{
  for (Y3dNode *node = root; node; node = Y3dNode_BranchNextNodeDepthFirst(node, root))
    visit(node);
}

Y3dNode *_CameraNode(const Y3dView *view)
{
  return view && view->CameraModel ? &view->CameraModel->Node : nullptr;
}

// The prefix, name and resource image of a node: true when they were read
// (the node then holds one reference in the loader's list of all nodes).
int _NodeRead(YResContext *context, Y3dLoader *loader, NCursor &c, Y3dModel **out)
{
  const int64_t id = _PrefixRead(c);
  const char *name = c.Text();
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  if (!model)
    return YRES_NO_MEMORY;
  if (*name)
    YObject_SetName(&model->Node.Header, strdup(name), 0);
  if (!_YLst_ObjectAddA((YObject ***)&loader->Nodes, &loader->Nodes_Count,
                        &loader->Nodes_CountAllocated, 16, &model->Node.Header)) {
    _Y_Delete(&model->Node.Header);
    return YRES_NO_MEMORY;
  }
  *out = model;
  if (id >= 0)
    if (int rc = _ObjectAddByID(context, 256, &model->Node.Header, id, loader->FileSize); rc < 0)
      return rc;
  // Without its image the record's later fields cannot be found.
  const int64_t used = YObject_ResourcesFromBinaryImage(
      &model->Node.Header, context, loader->FileBase, c.At, c.Left(), &context->Fixups,
      &context->Fixups_Count, &context->Fixups_CountAllocated);
  if (used < 1 || !c.Skip(used))
    return YRES_CORRUPT_DATA;
  return 0;
}

// A count whose top bit is set counts as none.
int64_t _CountRead(NCursor &c)
{
  const uint32_t n = c.U32();
  return n & 0x80000000u ? 0 : n;
}

void _ObjectsRead(YResContext *context, NCursor &c, Y3dModel *model)
{
  const int64_t m = _CountRead(c);
  if (!c.Fits(m, 4))
    return;
  for (int64_t i = 0; i < m; i++) {
    const uint32_t id = c.U32();
    const int64_t n = context->LoadedObjects_Count;
    if (id & 0x80000000u || id >= n) {
      _Y_Diag("_GetNodeHrc", NATIVEIO_LOAD3D_SOURCE, __LINE__, YCodeYellow,
              "Object index %lld is outside of the valid range (0...%lld)%s",
              (long long)(int32_t)id, (long long)(n - 1), YCodeNormal);
      continue;
    }
    YObject *object = context->LoadedObjects[id];
    if (!object)
      _Y_Diag("_GetNodeHrc", NATIVEIO_LOAD3D_SOURCE, __LINE__, YCodeYellow, "Object %d is NULL%s",
              (int)id, YCodeNormal);
    else if (_Y_IsSubClass(object->Class, &Y3dObject_class.Core))
      Y3dModel_AppendObject(model, (Y3dObject *)object);
  }
}

int _TransformsRead(YResContext *context, Y3dLoader *loader, NCursor &c, Y3dModel *model)
{
  const int64_t t = _CountRead(c);
  if (!c.Fits(t, 3))
    return YRES_CORRUPT_DATA;
  for (int64_t i = 0; i < t; i++) {
    const int64_t id = _PrefixRead(c);
    const uint16_t index = c.U16();
    if (c.Bad || index >= context->Classes_Count)
      return YRES_CORRUPT_DATA;
    const YResClassEntry *entry = context->Classes[index];
    YClass *cls = entry->Class;
    // A record of another class has no form that could be read over.
    if (!cls || !_Y_IsSubClass(cls, &Y3dTransform_class.Core))
      return YRES_CORRUPT_DATA;
    YObject *transform = YObject_New(cls);
    if (!transform)
      return YRES_NO_MEMORY;
    if (!_YLst_ObjectAdd((YObject ***)&model->Transform.Transforms,
                         &model->Transform.Transforms_Count, transform)) {
      _Y_Delete(transform);
      return YRES_NO_MEMORY;
    }
    // A class without resources of its own writes no image.
    if (cls->NumOfResources > 0) {
      const YResourceList own = {cls->Resources, cls->NumOfResources};
      const int64_t used = YRes_FromBinaryImage(
          context, loader->FileBase, c.At, c.Left(), entry->Definitions, &own, transform,
          &context->Fixups, &context->Fixups_Count, &context->Fixups_CountAllocated);
      if (used < 1 || !c.Skip(used))
        return YRES_CORRUPT_DATA;
    }
    if (id >= 0)
      if (int rc = _ObjectAddByID(context, 256, transform, id, loader->FileSize); rc < 0)
        return rc;
  }
  return c.Bad ? YRES_CORRUPT_DATA : 0;
}

// The node-component block; a record that cannot be read skips the rest of
// the block, never the node.
int _NodeComponentsRead(YResContext *context, Y3dLoader *loader, NCursor &c, Y3dNode *node)
{
  const int64_t length = c.U32();
  NCursor block = c.Sub(length);
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  while (block.Left() > 0) {
    const int64_t id = _PrefixRead(block);
    const char *name = block.Text();
    Y3dNodeComponentClass *cls = name ? Y3dNodeComponent_ClassByName(name) : nullptr;
    if (!cls)
      break;
    const YClass *core = (const YClass *)cls;
    Y3dNodeComponent *component = Y3dNodeComponent_Add(node, cls);
    if (!(core->Flags & YCLASS_ACTIVE)) {
      printf("Manager for NodeComponent class '%s' is not loaded.\n", name);
      fflush(stdout);
    }
    if (!component)
      break;
    if (id >= 0)
      if (int rc = _ObjectAddByID(context, 256, &component->Header, id, loader->FileSize); rc < 0)
        return rc;
    const int64_t at = block.Offset();
    const int64_t used = YObject_ResourcesFromBinaryImage(
        &component->Header, context, loader->FileBase, block.At, block.Left(), &context->Fixups,
        &context->Fixups_Count, &context->Fixups_CountAllocated);
    if (used < 0)
      _Y_Diag("_GetNodeHrc", NATIVEIO_LOAD3D_SOURCE, __LINE__, "",
              "at %s%08llx%s %s[%s//%s]%s error loading: %s%s%s", YCodeCyan, (long long)at,
              YCodeNormal, YCodeYellow, node->Header.Name ? node->Header.Name : "",
              core->Name ? core->Name : "", YCodeNormal, YCodeRed, YResult_ToString((int)used),
              YCodeNormal);
    if (used < 1 || !block.Skip(used))
      break;
  }
  return 0;
}

} // namespace

std::vector<Y3dpWindow *> _ApplicationWindows()
{
  std::vector<Y3dpWindow *> windows;
  for (int64_t p = 0; Y3dp_Panels && p < Y3dp_Panels_Count; p++) {
    Y3dPanel *panel = Y3dp_Panels[p];
    for (int64_t w = 0; panel && panel->Windows && w < panel->Windows_Count; w++) {
      YObject *window = panel->Windows[w];
      if (window && _Y_IsSubClass(window->Class, &Y3dpWindow_class))
        windows.push_back((Y3dpWindow *)window);
    }
  }
  return windows;
}

void _NodesCollect(Y3dSaver *saver, Y3dNode *const *roots, int64_t count, uint8_t windows)
{
  std::unordered_set<const Y3dNode *> listed(saver->Nodes, saver->Nodes + saver->Nodes_Count);
  auto add = [&](Y3dNode *node) {
    if (node && listed.insert(node).second)
      YLst_PointerAddA((void ***)&saver->Nodes, &saver->Nodes_Count, &saver->Nodes_CountAllocated,
                       256, node);
  };
  for (int64_t r = 0; roots && r < count; r++)
    _BranchWalk(roots[r], add);
  if (windows)
    for (Y3dpWindow *window : _ApplicationWindows())
      for (int64_t v = 0; window->Window.Views && v < window->Window.Views_Count; v++)
        add(_CameraNode(window->Window.Views[v]));
}

namespace {

// Positions of the pointers of a list (the first of each), found in
// constant time: a large scene's nodes and objects are looked up per node.
struct _Positions {
  std::unordered_map<const void *, int64_t> At;
  _Positions(void *const *list, int64_t count)
  {
    At.reserve((size_t)std::max<int64_t>(count, 0));
    for (int64_t i = 0; list && i < count; i++)
      At.emplace(list[i], i);
  }
  int64_t operator()(const void *p) const
  {
    const auto it = At.find(p);
    return it == At.end() ? (int64_t)YRES_NOT_FOUND : it->second;
  }
};

// One node record with the parent at that position (-1: none); objects
// are found by their positions in the ID table.
int _NodeRecordSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dNode *node,
                    int64_t parentAt, const _Positions &objectIDs)
{
  if (int rc = YRes_AddObjectFlagsAndID(out, context, &node->Header, 1); rc < 0)
    return rc;
  out->Text(node->Header.Name);
  const int64_t size = YObject_ResourcesToBinaryImage(&node->Header, context, &saver->Image,
                                                      &saver->ImageSize, nullptr);
  if (size < 0)
    return (int)size;
  out->Bytes(saver->Image, size);

  // Every record is read as a model's: other nodes stand as models holding
  // nothing, untransformed.
  Y3dModel *model = _IsModel(node) ? (Y3dModel *)node : nullptr;
  out->U8(model ? model->Transform.RotationOrder : 0);
  out->U32((uint32_t)(int32_t)parentAt);
  const int64_t m = model && model->Objects ? model->Objects_Count : 0;
  out->U32((uint32_t)m);
  for (int64_t i = 0; i < m; i++) {
    const int64_t id = model->Objects[i] ? objectIDs(model->Objects[i]) : -1;
    out->U32(id >= 0 ? (uint32_t)id : 0xFFFFFFFFu);
  }
  const Y3dTransformSet *set = model ? &model->Transform : nullptr;
  const int64_t t = set && set->Transforms ? set->Transforms_Count : 0;
  out->U32((uint32_t)t);
  for (int64_t i = 0; i < t; i++) {
    YObject *transform = &set->Transforms[i]->Header;
    const YClass *cls = transform->Class;
    const int64_t index = YLst_ClassGetIndex(context->Classes, context->Classes_Count, cls);
    if (index < 0)
      return (int)index;
    if (int rc = YRes_AddObjectFlagsAndID(out, context, transform, 1); rc < 0)
      return rc;
    out->U16((uint16_t)index);
    if (cls->NumOfResources > 0) {
      const YResourceList own = {cls->Resources, cls->NumOfResources};
      const int64_t image =
          YRes_ToBinaryImage(context, &own, transform, &saver->Image, &saver->ImageSize, nullptr);
      if (image < 0)
        return (int)image;
      out->Bytes(saver->Image, image);
    }
  }
  static const Y3dTransformSet identity = {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0, nullptr, 0};
  const Y3dTransformSet &fields = set ? *set : identity;
  for (const float *v : {fields.Translation, fields.Scaling, fields.Rotation})
    out->F32(v[0]), out->F32(v[1]), out->F32(v[2]);
  return _ComponentsSave(context, saver, (YObject *const *)node->Components,
                         node->Components_Count, out);
}

// The node's record when it and its parent are among the saver's nodes
// (found in nodes); -1 otherwise.
int _NodeWrite(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dNode *node,
               Y3dNode *parent, const _Positions &nodes, const _Positions &objectIDs)
{
  const int64_t parentAt = parent ? nodes(parent) : -1;
  if (!node || nodes(node) < 0 || (parent && parentAt < 0))
    return -1;
  return _NodeRecordSave(context, saver, out, node, parentAt, objectIDs);
}

} // namespace

int _AddNode(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dNode *node, Y3dNode *parent)
{
  return _NodeWrite(context, saver, out, node, parent,
                    _Positions((void *const *)saver->Nodes, saver->Nodes_Count),
                    _Positions((void *const *)context->LoadedObjects,
                               context->LoadedObjects_Count));
}

int _NodesSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dNode *const *roots,
               int64_t count, uint8_t wholeBranches, uint8_t windowCameras)
{
  out->U32((uint32_t)count);
  // The objects written before NODE keep their IDs while it is written.
  const _Positions nodes((void *const *)saver->Nodes, saver->Nodes_Count);
  const _Positions objectIDs((void *const *)context->LoadedObjects, context->LoadedObjects_Count);
  auto add = [&](Y3dNode *node, Y3dNode *parent) {
    const int rc = _NodeWrite(context, saver, out, node, parent, nodes, objectIDs);
    if (rc == -1)
      _Y_Diag("_NodesSave", NATIVEIO_SAVE_SOURCE, __LINE__, YCodeYellow, "IMPLEMENT ME");
    return rc;
  };
  std::unordered_set<const Y3dNode *> written;
  for (int64_t r = 0; r < count; r++) {
    Y3dNode *root = roots[r];
    if (!wholeBranches) {
      out->U32(1);
      if (int rc = add(root, nullptr); rc < 0)
        return rc;
      written.insert(root);
      continue;
    }
    int64_t n = 0;
    _BranchWalk(root, [&](Y3dNode *) { n++; });
    out->U32((uint32_t)n);
    int rc = 0;
    _BranchWalk(root, [&](Y3dNode *node) {
      if (rc == 0)
        rc = add(node, node == root ? nullptr : node->Parent);
      written.insert(node);
    });
    if (rc < 0)
      return rc;
  }
  if (!windowCameras) {
    out->U32(0);
    return 0;
  }
  // The file's view order, which is not the registry's.
  std::vector<Y3dNode *> cameras;
  for (Y3dpWindow *w : _ApplicationWindows())
    for (const Y3dView *view : {w->Window.PerspectiveView, w->TopView, w->FrontView, w->RightView,
                                w->SchematicsView, w->AnimationView, w->TextureView}) {
      Y3dNode *node = _CameraNode(view);
      if (node && !written.count(node) &&
          std::find(cameras.begin(), cameras.end(), node) == cameras.end())
        cameras.push_back(node);
    }
  out->U32((uint32_t)cameras.size());
  for (Y3dNode *node : cameras) {
    out->U32(1);
    if (int rc = add(node, nullptr); rc < 0)
      return rc;
  }
  return 0;
}

void _GetNodeHrc(YResContext *context, Y3dLoader *loader, NCursor &c, int64_t *start,
                 int64_t *total, uint8_t root, int *error)
{
  auto fail = [&](int code) { *error = code; };
  // Positions count from the chunk's first record: the nodes of an earlier
  // NODE chunk stand before them in the loader's list.
  const int64_t base = loader->Nodes_Count - *start;
  const int64_t n = (int32_t)c.U32();
  if (c.Bad)
    return fail(YRES_CORRUPT_DATA);
  if (n <= 0)
    return fail(YRES_CORRUPT_DATA);
  // A node record takes at least 40 bytes.
  if (!c.Fits(n, 40))
    return fail(YRES_CORRUPT_DATA);
  *total += n;
  std::vector<int64_t> parents;
  Y3dNode *first = nullptr;
  for (int64_t k = 0; k < n; k++) {
    Y3dModel *model = nullptr;
    if (int rc = _NodeRead(context, loader, c, &model); rc < 0)
      return fail(rc);
    Y3dNode *node = &model->Node;
    if (k == 0) {
      first = node;
      if (root && !_YLst_ObjectAddA((YObject ***)&loader->Roots, &loader->Roots_Count,
                                    &loader->Roots_CountAllocated, 16, &node->Header))
        return fail(YRES_NO_MEMORY);
    }
    const uint8_t order = c.U8();
    const int64_t parent = (int32_t)c.U32();
    if (c.Bad)
      return fail(YRES_CORRUPT_DATA);
    if (parent < -1 || parent >= *total)
      return fail(YRES_CORRUPT_DATA);
    parents.push_back(parent);
    _ObjectsRead(context, c, model);
    if (int rc = _TransformsRead(context, loader, c, model); rc < 0)
      return fail(rc);
    model->Transform.RotationOrder = order;
    for (float *v : {model->Transform.Translation, model->Transform.Scaling,
                     model->Transform.Rotation})
      v[0] = c.F32(), v[1] = c.F32(), v[2] = c.F32();
    if (int rc = _NodeComponentsRead(context, loader, c, node); rc < 0)
      return fail(rc);
    if (c.Bad)
      return fail(YRES_CORRUPT_DATA);
  }

  // Parents are known once the whole hierarchy is there; a parent of an
  // earlier hierarchy is there already.
  Y3dNode **nodes = loader->Nodes + base + *start;
  for (int64_t k = 0; k < n; k++) {
    Y3dNode *node = nodes[k];
    node->Parent = parents[(size_t)k] >= 0 ? loader->Nodes[base + parents[(size_t)k]] : nullptr;
    node->PrevSibling = node->NextSibling = node->FirstChild = nullptr;
    node->PrevDepthFirst = node->NextDepthFirst = nullptr;
  }
  // A node made its own ancestor leaves no root to hang the others from.
  if (Y3dNodeHrc_UpdateChildAndNextSiblingLinks(nodes, n) < 0) {
    for (int64_t k = 0; k < n; k++)
      nodes[k]->Parent = nullptr;
    return fail(YRES_CORRUPT_DATA);
  }
  *start += n;
  Y3dNodeHrc_UpdateConnections(first);
  Y3dNodeHrc_UpdateMatrices(first, 1);
}

void _LoaderHierarchiesFree(Y3dLoader *loader)
{
  // How often the loader's lists hold each node, counted in one pass: a
  // scene of many hierarchies must not look every top up in both lists.
  std::unordered_map<const Y3dNode *, int64_t> held;
  for (int64_t i = 0; loader->Nodes && i < loader->Nodes_Count; i++)
    held[loader->Nodes[i]]++;
  for (int64_t i = 0; loader->Roots && i < loader->Roots_Count; i++)
    held[loader->Roots[i]]++;
  // The top of a hierarchy that only the loader's lists and the ID table
  // hold; a root handed over holds one reference more.
  std::vector<Y3dNode *> tops;
  for (int64_t i = 0; loader->Nodes && i < loader->Nodes_Count; i++) {
    Y3dNode *node = loader->Nodes[i];
    if (node && !node->Parent && node->FirstChild && node->Header.RefCnt <= held[node] + 1)
      tops.push_back(node);
  }
  for (Y3dNode *top : tops)
    Y3dNodeHrc_Free(top);
}

int _NodesLoad(YResContext *context, Y3dLoader *loader, NCursor payload)
{
  int64_t start = 0, total = 0;
  for (uint8_t root : {1, 0}) {
    const int64_t h = payload.U32();
    if (payload.Bad || !payload.Fits(h, 4))
      return YRES_CORRUPT_DATA;
    for (int64_t i = 0; i < h; i++) {
      int error = 0;
      _GetNodeHrc(context, loader, payload, &start, &total, root, &error);
      if (error < 0)
        return error;
    }
  }
  return 0;
}
