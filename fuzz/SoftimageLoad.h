// SOFTIMAGE files on fuzz input: the bytes loaded through the module's load
// function, the loaded tree freed as the program frees a hierarchy, and the
// counts that a save and a second load must keep.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "softimageio/SoftimageIO.h"

// The tree loaded from the bytes (one reference for the caller), or null.
inline Y3dNode *SoftimageLoad_Run(const void *data, size_t size)
{
  if (size == 0)
    return nullptr;
  FILE *file = fmemopen((void *)data, size, "rb");
  if (!file)
    return nullptr;
  Y3dIOFile context = {};
  context.File = file;
  Y3dNode *root = nullptr;
  if (_NodeHrcLoad(&context, &root) != 0)
    root = nullptr;
  fclose(file);
  return root;
}

// Frees a loaded tree the generic way, as the program does: the hierarchy
// taken apart, then the caller's reference released.
inline void SoftimageLoad_Free(Y3dNode *root)
{
  if (!root)
    return;
  Y3dNodeHrc_Free(root);
  _Y_Delete(&root->Header);
}

// What a save and a second load must keep of a tree.
struct SoftimageCounts {
  int64_t Nodes = 0, Polygons = 0, Points = 0;
  bool operator==(const SoftimageCounts &) const = default;
};

inline int64_t _SoftimageSplinePoints(const Y3dSpline *spline)
{
  return spline ? spline->NumOfCVs : 0;
}

// The nodes of the root's branch (its siblings left out), the polygons of
// their meshes and the points of their meshes, splines and faces.
inline SoftimageCounts SoftimageLoad_Count(Y3dNode *root)
{
  SoftimageCounts counts;
  std::vector<Y3dNode *> stack;
  if (root)
    stack.push_back(root);
  while (!stack.empty()) {
    Y3dNode *node = stack.back();
    stack.pop_back();
    counts.Nodes++;
    for (Y3dNode *child = node->FirstChild; child; child = child->NextSibling)
      stack.push_back(child);
    if (!_Y_IsSubClass(node->Header.Class, &Y3dModel_class))
      continue;
    const Y3dModel *model = (const Y3dModel *)node;
    for (int64_t i = 0; i < model->Objects_Count; i++) {
      const YObject *object = &model->Objects[i]->Header;
      if (object->Class == &Y3dMesh_class.Core) {
        const auto *mesh = (const Y3dMesh *)object;
        counts.Points += mesh->VertexGeometry.NumOfVertices;
        for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
          counts.Polygons += mesh->PolyGroups[g]->Polygons_Count;
      } else if (object->Class == &Y3dSpline_class.Core) {
        counts.Points += _SoftimageSplinePoints((const Y3dSpline *)object);
      } else if (object->Class == &Y3dFace_class.Core) {
        const auto *face = (const Y3dFace *)object;
        counts.Points += _SoftimageSplinePoints(face->Exterior);
        for (int64_t h = 0; h < face->Holes_Count; h++)
          counts.Points += _SoftimageSplinePoints(face->Holes[h]);
      }
    }
  }
  return counts;
}
