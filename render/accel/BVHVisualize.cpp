// The BVH's wire-frame view: the boxes of interior nodes in one mesh, those
// of leaves in another, outlined by the application.
#include "accel/Accelerators.h"

#include <string.h>

#include "y3d/Change.h"

namespace {

// Walks the node tree from node 0 and adds the edges of each box to one of two meshes, chosen by
// whether the node is a leaf. The meshes belong to a model made on the first call and kept on the
// BVH. Later calls empty and refill them, so the view follows the current nodes; the display
// update comes last.
struct _Meshes {
  Y3dMesh *Interior;
  Y3dMesh *Leaves;
};

// Interior nodes recursively along the first child, iteratively along the
// second.
void _NodeVisualize(const Y3dBVHNode *nodes, uint32_t index, const _Meshes &meshes)
{
  for (;;) {
    const Y3dBVHNode &node = nodes[index];
    // Above the low bits a leaf holds its triangle count, not a child index, so it must return
    // before Flags >> 3 is followed.
    if ((node.Flags & 3) == Y3DBVH_LEAF) {
      Y3dBBox_VisualizeWithMeshEdges(node.BBoxMin, node.BBoxMax, meshes.Leaves, nullptr);
      return;
    }
    Y3dBBox_VisualizeWithMeshEdges(node.BBoxMin, node.BBoxMax, meshes.Interior, nullptr);
    _NodeVisualize(nodes, index + 1, meshes);
    // If node 0 has second child 5, the call recurses into node 1, then carries on at 5 without a
    // deeper stack.
    index = node.Flags >> 3;
  }
}

Y3dMesh *_AddMesh(Y3dModel *model, const char *name)
{
  Y3dObject *mesh = Y3dModel_AddObject(model, &Y3dMesh_class);
  if (mesh)
    YObject_SetName((YObject *)mesh, (char *)name, 1);
  return (Y3dMesh *)mesh;
}

} // namespace

void _Y3dBVH_Visualize(void *window, Y3dBVH *bvh)
{
  // The walk reads node 0 unconditionally, so an empty tree must stop here.
  if (!bvh || bvh->NumOfAllocatedNodes == 0 || !bvh->Nodes || bvh->NumOfNodes <= 0)
    return;
  if (!bvh->VisualModel) {
    Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    if (!model)
      return;
    ((YObject *)model)->RefCnt++;
    bvh->VisualModel = model;
    YObject_SetName((YObject *)model, (char *)"BVH", 1);
    // The order matters: the meshes are later found by position, interior first.
    _AddMesh(model, "bvh");
    _AddMesh(model, "bvh-leafnodes");
  }
  if (bvh->VisualModel->Objects_Count < 2)
    return;
  const _Meshes meshes = {(Y3dMesh *)bvh->VisualModel->Objects[0],
                          (Y3dMesh *)bvh->VisualModel->Objects[1]};
  static const float kColours[2][4] = {{0.0625f, 0.25f, 0.0625f, 0.5f},
                                       {0.5f, 0.0625f, 0.0625f, 0.5f}};
  Y3dMesh *both[2] = {meshes.Interior, meshes.Leaves};
  for (int i = 0; i < 2; i++) {
    memcpy(both[i]->EdgeRGBAColor, kColours[i], sizeof kColours[i]);
    both[i]->ShowAllVertices = 0;
    both[i]->ShowAllEdges = 1;
    // Without this, boxes from the previous call would stay in the view.
    Y3dMesh_EdgesFree(both[i]);
    Y3dMesh_VerticesFree(both[i]);
  }
  _NodeVisualize(bvh->Nodes, 0, meshes);
  for (Y3dMesh *mesh : both)
    Y3dObject_UpdateForDisplay((Y3dObject *)mesh, 0x28c000, 0, (Y3dScene *)window);
}
