// Operations on a node's branch: copying it node by node, the nearest
// common ancestor of nodes, the remove functions of node components, edges
// rebuilt from polygons, and the cameras of aimed models turned to their
// targets.
#include "y3d/Aim.h"
#include "y3d/Camera.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"

#include "SceneWalk.h"

using y3d_scene::IsModel;

// Applies operations to a node's branch one node at a time and leaves the detailed work to the
// node, mesh and camera code. Copying moves through the source and the copy side by side and, if
// asked, brings the derived links and matrices up to date once at the end. Several other walks use
// the helpers of SceneWalk.h. Turning cameras reads global matrices, so these have to be current
// beforehand.
Y3dNode *Y3dNodeHrc_BranchCopy(Y3dScene *scene, Y3dNode *node, int32_t copyFlags, uint8_t share,
                               uint32_t typeMask, uint8_t visibleOnly, uint8_t update)
{
  if (!node)
    return nullptr;
  Y3dNode *copy = Y3dNode_Copy(scene, node, copyFlags, share, (int32_t)typeMask, visibleOnly, 0);
  if (!copy || !node->FirstChild)
    return copy;
  // Only the root's name is made unique.
  const int32_t childFlags = copyFlags & ~Y3DNODECOPY_UNIQUE_NAME;
  // Pre-order: down to the first child, else on to the next sibling, else
  // up through the parents (and the copies' parents) to one with a sibling.
  Y3dNode *source = node->FirstChild, *parentCopy = copy;
  while (source) {
    Y3dNode *c = Y3dNode_Copy(scene, source, childFlags, share, (int32_t)typeMask, visibleOnly, 0);
    if (c)
      Y3dNode_ConnectChild(parentCopy, c, -1, 0, 0);
    // When no copy was made of a node, its children are left out too, since they would have no
    // copied parent to hang on.
    if (source->FirstChild && c) {
      parentCopy = c;
      source = source->FirstChild;
      continue;
    }
    // For R with children A and B, and A1 below A: after A1, source climbs to A and parentCopy to
    // R's copy, and B is then linked there.
    while (source != node && !source->NextSibling) {
      source = source->Parent;
      parentCopy = parentCopy->Parent ? parentCopy->Parent : copy;
    }
    source = source == node ? nullptr : source->NextSibling;
  }
  if (update) {
    Y3dNodeHrc_UpdateConnections(copy);
    Y3dNodeHrc_UpdateMatrices(copy, 1);
    Y3dNodeHrc_UpdateMaterialInheritance(copy);
  }
  return copy;
}

// The climb starts at the parent of the first non-null node, so that node itself is never
// returned, and a root in that place gives null.
Y3dNode *Y3dNodeHrc_NearestCommonAncestor(Y3dNode **nodes, int64_t count)
{
  int64_t first = 0;
  while (first < count && !nodes[first])
    first++;
  if (first >= count)
    return nullptr;
  for (Y3dNode *candidate = nodes[first]->Parent; candidate; candidate = candidate->Parent) {
    bool all = true;
    for (int64_t i = first + 1; i < count && all; i++)
      all = nodes[i] && Y3dNode_HrcIsDescendantOf(nodes[i], candidate) >= 0;
    if (all)
      return candidate;
  }
  return nullptr;
}

// Runs the Remove procs but leaves the components on the node. Only a component's own class is
// asked, not its superclasses.
uint32_t Y3dNode_CallRemoveProcs(Y3dNode *node)
{
  if (!node)
    return 0;
  for (int64_t i = 0; i < node->Components_Count; i++) {
    Y3dNodeComponent *component = node->Components[i];
    const Y3dNodeComponentClass *cls = (const Y3dNodeComponentClass *)component->Header.Class;
    if (cls && cls->Remove)
      cls->Remove(node, component);
  }
  return IsModel(node) ? Y3dModel_GetChangeFlagsByObjects((Y3dModel *)node) : 0;
}

uint32_t Y3dNodeHrc_CallRemoveProcs(Y3dNode *root)
{
  uint32_t flags = 0;
  if (root)
    y3d_scene::ForEachBranchNode(root, [&](Y3dNode *node) { flags |= Y3dNode_CallRemoveProcs(node); });
  return flags;
}

void Y3dNodeHrc_CreateEdgesFromPolyData(Y3dNode *node)
{
  y3d_scene::ForEachNodeFrom(node, [](Y3dNode *n) {
    if (!IsModel(n))
      return;
    Y3dModel *model = (Y3dModel *)n;
    // The class test has to come before the cast, as a model can hold objects that are not meshes.
    for (int64_t i = 0; i < model->Objects_Count; i++)
      if (_Y_IsSubClass(model->Objects[i]->Header.Class, &Y3dMesh_class.Core))
        Y3dMesh_CreateEdgesFromPolygons((Y3dVertexGeometry *)model->Objects[i], nullptr, 0, 0);
  });
}

void Y3dNode_BranchUpdateCameras(Y3dScene *scene, Y3dNode *node)
{
  if (!scene || !node)
    return;
  y3d_scene::ForEachBranchNode(node, [&](Y3dNode *n) {
    if (!IsModel(n))
      return;
    Y3dAimConstraintNodeComponent *aim = nullptr;
    Y3dNode *target = Y3d_AimNodeFind(scene, n, &aim);
    // Both are needed: the target gives the point to look at, the constraint the up vector and the
    // roll.
    if (!target || !aim)
      return;
    Y3dModel *model = (Y3dModel *)n;
    // Element 12 starts the translation of a global matrix, so the camera gets two world
    // positions.
    for (int64_t i = 0; i < model->Objects_Count; i++)
      if (_Y_IsSubClass(model->Objects[i]->Header.Class, &Y3dCamera_class.Core))
        Y3dCamera_LookAt(scene, (Y3dCamera *)model->Objects[i], model, &n->GlobalMatrix[12],
                         &target->GlobalMatrix[12], aim->UpVector, aim->Roll);
  });
}
