// The scene walk of the queries, the selection and the texture loading:
// every root hierarchy in order, each followed along its depth-first
// successor links to its end.
#pragma once

#include "y3d/Scene.h"

namespace y3d_scene {

inline bool IsModel(const Y3dNode *node)
{
  return node && _Y_IsSubClass(node->Header.Class, &Y3dModel_class);
}

// Calls visit(node) for every node of the hierarchy from root on.
template <typename Visit> void ForEachNodeFrom(Y3dNode *root, Visit visit)
{
  for (Y3dNode *node = root; node; node = node->NextDepthFirst)
    visit(node);
}

// Calls visit(node) for the node and every node of its branch.
template <typename Visit> void ForEachBranchNode(Y3dNode *root, Visit visit)
{
  Y3dNode *after = Y3dNode_BranchGetNodeAfter(root);
  for (Y3dNode *node = root; node && node != after; node = node->NextDepthFirst)
    visit(node);
}

template <typename Visit> void ForEachNode(Y3dScene *scene, Visit visit)
{
  for (int64_t i = 0; scene && i < scene->RootNodes_Count; i++)
    ForEachNodeFrom(scene->RootNodes[i], visit);
}

template <typename Visit> void ForEachModel(Y3dScene *scene, Visit visit)
{
  ForEachNode(scene, [&](Y3dNode *node) {
    if (IsModel(node))
      visit((Y3dModel *)node);
  });
}

} // namespace y3d_scene
