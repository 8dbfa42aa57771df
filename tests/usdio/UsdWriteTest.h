// Scenes made for the USD writer's tests: models with meshes, vertex
// attributes and poly groups, written through the writer's entry points.
#pragma once

#include "usdio/USDIO.h"

#include "y3d.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace usd_write_test {

inline Y3dModel *NewModel(const char *name)
{
  auto *m = (Y3dModel *)YObject_New(&Y3dModel_class);
  m->Node.Header.RefCnt = 1;
  if (name)
    YObject_SetName(&m->Node.Header, YStrDup(name), 0);
  return m;
}

// Links child as the last child of parent (the parent takes the reference).
inline Y3dModel *AddChild(Y3dModel *parent, Y3dModel *child)
{
  Y3dNode **slot = &parent->Node.FirstChild;
  Y3dNode *previous = nullptr;
  while (*slot) {
    previous = *slot;
    slot = &(*slot)->NextSibling;
  }
  *slot = &child->Node;
  child->Node.Parent = &parent->Node;
  child->Node.PrevSibling = previous;
  return child;
}

inline void FreeTree(Y3dModel *root)
{
  root->Node.Header.RefCnt--;
  Y3dNodeHrc_Free(&root->Node);
}

// A mesh of the model with these vertex positions.
inline Y3dMesh *AddMesh(Y3dModel *model, const char *name, std::initializer_list<float> xyz)
{
  auto *mesh = (Y3dMesh *)Y3dModel_AddObject(model, &Y3dMesh_class);
  if (name)
    YObject_SetName(&mesh->VertexGeometry.Geometry.Object.Header, YStrDup(name), 0);
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  const size_t n = xyz.size() / 3;
  if (n)
    Y3dVertexGeometry_VerticesAdd(&g, (int64_t)n);
  for (size_t v = 0; v < n; v++)
    memcpy((uint8_t *)g.Vertices + v * g.VertexSize, xyz.begin() + 3 * v, 12);
  return mesh;
}

// A vertex attribute of the semantic with its values, one tuple per vertex.
inline YResource *AddVertexAttribute(Y3dMesh *mesh, const void *semantic, const char *name,
                                     uint32_t type, int width, std::initializer_list<float> values)
{
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  int64_t count = 1;
  uint32_t elementSize = 0;
  if (semantic)
    type = Y3dSemantic_ToType(semantic, &count, &elementSize);
  YResource *out = nullptr;
  EXPECT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&g, semantic, name, type, count, &out), 0);
  const int64_t index = out - g.VertexAttributes;
  const YResourceList list = {g.VertexAttributes, g.NumOfVertexAttributes};
  const int64_t offset = YResource_OffsetByIndex(&list, index);
  EXPECT_EQ(offset, out->Offset) << "the values go where the geometry keeps them";
  for (int64_t v = 0; v < g.NumOfVertices && width; v++)
    memcpy((uint8_t *)g.Vertices + v * g.VertexSize + offset, values.begin() + v * width,
           sizeof(float) * width);
  return out;
}

// A poly group of polygons given as lists of vertex indices.
inline Y3dPolyGroup *AddGroup(Y3dMesh *mesh, const std::vector<std::vector<int32_t>> &polygons,
                              const char *name = nullptr)
{
  Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
  if (name)
    YObject_SetName(&group->Base.Header, YStrDup(name), 0);
  for (const auto &corners : polygons) {
    Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygon(mesh, group);
    for (size_t i = 0; i < corners.size(); i++)
      Y3dPolygon_AddVertexNode(p, group->Base.VertexNodeSize, corners[i], (int64_t)i);
  }
  return group;
}

// Adds a per-corner attribute to a group that has no polygons yet.
inline void AddCornerAttribute(Y3dPolyGroup *group, const void *semantic, const char *name)
{
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeAdd(group, name, semantic, -1, nullptr), 0);
}

// Sets the values of a group's attribute at every corner, in corner order.
inline void SetCorners(Y3dPolyGroup *group, int64_t attribute, int width,
                       const std::vector<float> &values)
{
  const int64_t offset = YResource_OffsetByIndex(&group->Base.VertexNodeAttributes, attribute);
  size_t at = 0;
  for (int64_t p = 0; p < group->Polygons_Count; p++) {
    Y3dPolygon &polygon = group->Polygons[p];
    for (int64_t n = 0; n < polygon.NumOfExteriorVertices; n++, at += width)
      memcpy((uint8_t *)polygon.VertexNodes + n * group->Base.VertexNodeSize + offset + 4,
             &values[at], sizeof(float) * width);
  }
}

// What a writer entry prints for the node.
inline std::string Written(int32_t (*save)(FILE *, Y3dIOFile *, void *, Y3dNode *), Y3dModel *node,
                           int32_t expected = 0)
{
  FILE *file = tmpfile();
  Y3dIOFile context = {};
  EXPECT_EQ(save(file, &context, nullptr, &node->Node), expected);
  std::string text((size_t)ftell(file), 0);
  rewind(file);
  EXPECT_EQ(fread(text.data(), 1, text.size(), file), text.size());
  fclose(file);
  return text;
}

class UsdWrite : public ::testing::Test {
protected:
  void SetUp() override { Y3d_Init(); }
  void TearDown() override { Y3d_Free(); }
};

} // namespace usd_write_test
