// The KD-tree's wire-frame view, one rectangle per splitting plane clipped
// to the cell it splits, and the "RenderCustomShape" poly-group component
// that marks a poly group as a custom ray-traced shape.
#include "yrender/Accelerator.h"

#include <string.h>

#include "y3d/Change.h"

namespace {

static_assert(sizeof(Y3dPolyGroupComponent) == 64, "the component header is 64 bytes");
static_assert(sizeof(Y3dRenderCustomShape) == 128, "a custom shape's record is 128 bytes");

// Four vertices and four edges of the rectangle at coordinate c on the axis,
// spanning the box on the other two axes; the first new edge, or null.
Y3dEdge *_MeshAddAAPlane(Y3dMesh *mesh, int axis, const float *lo, const float *hi, float c)
{
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  const int64_t k = g->NumOfVertices;
  uint8_t *vertices = (uint8_t *)Y3dMesh_VerticesAdd(mesh, 4);
  if (!vertices)
    return nullptr;
  // The two other axes, and per corner whether each takes the maximum.
  const int u = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
  static const bool kUp[2][4][2] = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},  // X and Y planes
                                    {{0, 0}, {0, 1}, {1, 1}, {1, 0}}}; // Z plane
  for (int i = 0; i < 4; i++) {
    float *p = (float *)(vertices + (size_t)i * (size_t)g->VertexSize);
    const bool *up = kUp[axis == 2][i];
    p[axis] = c;
    p[u] = up[0] ? hi[u] : lo[u];
    p[v] = up[1] ? hi[v] : lo[v];
  }
  Y3dEdge *edges = Y3dMesh_EdgesAdd(mesh, 4, 0);
  if (!edges)
    return nullptr;
  for (int i = 0; i < 4; i++)
    edges[i] = {(int32_t)(k + i), (int32_t)(k + (i + 1) % 4), Y3DEDGE_VISIBLE, 0.0f};
  return edges;
}

void _NodeVisualize(const Y3dKDTreeNode *nodes, const Y3dKDTreeNode *node, Y3dMesh *mesh,
                    Y3dKDPrimitiveBox cell)
{
  while (node->Flags != 0 && (node->Flags & 3) != 3) {
    const int a = (int)(node->Flags & 3);
    const float s = node->Split;
    _MeshAddAAPlane(mesh, a, cell.Min, cell.Max, s);
    Y3dKDPrimitiveBox below = cell;
    below.Max[a] = s;
    _NodeVisualize(nodes, node + 1, mesh, below);
    cell.Min[a] = s;
    node = nodes + (node->Flags >> 2);
  }
}

void _PolyGroupComponentRenderCustomShape_Init(Y3dPolyGroup *, Y3dPolyGroupComponent *component)
{
  memset((char *)component + sizeof(Y3dPolyGroupComponent), 0,
         sizeof(Y3dRenderCustomShape) - sizeof(Y3dPolyGroupComponent));
}

} // namespace

Y3dPolyGroupComponentClass Y3dPolyGroupComponentRenderCustomShape_class = {
  (char *)"RenderCustomShape", sizeof(Y3dRenderCustomShape), (YClass *)&Y3dPolyGroupComponent_class,
  nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 0, _PolyGroupComponentRenderCustomShape_Init, nullptr,
  nullptr, nullptr, nullptr, 0};

void Y3dKDTree_Visualize(void *drawContext, Y3dKDTree *tree)
{
  if (!tree || tree->NumOfAllocatedNodes == 0 || !tree->Nodes)
    return;
  if (!tree->VisualModel) {
    Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    if (!model)
      return;
    ((YObject *)model)->RefCnt++;
    tree->VisualModel = model;
    YObject_SetName((YObject *)model, (char *)"KdTree", 1);
    Y3dObject *mesh = Y3dModel_AddObject(model, &Y3dMesh_class);
    if (mesh)
      YObject_SetName((YObject *)mesh, (char *)"kdTree", 1);
  }
  if (tree->VisualModel->Objects_Count < 1)
    return;
  Y3dMesh *mesh = (Y3dMesh *)tree->VisualModel->Objects[0];
  static const float kColour[4] = {0.125f, 0.5f, 0.75f, 0.625f};
  memcpy(mesh->EdgeRGBAColor, kColour, sizeof kColour);
  mesh->ShowAllVertices = 0;
  mesh->ShowAllEdges = 1;
  Y3dMesh_EdgesFree(mesh);
  Y3dMesh_VerticesFree(mesh);
  Y3dKDPrimitiveBox bounds;
  memcpy(bounds.Min, tree->BBoxMin, sizeof bounds.Min);
  memcpy(bounds.Max, tree->BBoxMax, sizeof bounds.Max);
  _NodeVisualize(tree->Nodes, tree->Nodes, mesh, bounds);
  Y3dObject_UpdateForDisplay((Y3dObject *)mesh, 0x28c000, 0, (Y3dScene *)drawContext);
}
