// The texture view's test scene: a mesh of squares side by side whose one
// poly group has an "ST" attribute, (s, t) = (x / width, y + 0.5) for a
// corner at (x, y), and a texture mapper for it; and the ST bytes of every
// vertex node, which the tests compare before and after an edit.
#ifndef TESTS_APP_TEXTUREVIEWTEST_H
#define TESTS_APP_TEXTUREVIEWTEST_H

#include <string.h>

#include <vector>

#include "app/SquaresMesh.h"
#include "../../app/texture/TextureViewInternal.h"
#include "ycore/ObjectList.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexGeometry.h"
#include "y3d/VertexNode.h"

namespace apptest {

// Squares of side 0.5 from x = 0 with an "ST" attribute on their nodes and
// a mapper of the class for it (null: none).
inline Y3dMesh *TexturedSquaresMesh(int count, Y3dTextureMapperClass *mapperClass)
{
  Y3dMesh *mesh = SquaresMesh(0, 0.5f, 0, count);
  Y3dPolyGroup *group = mesh->PolyGroups[0];
  Y3dPolyGroup_VertexAttributeAdd(group, "ST", Y3dVtxAttribute_ST, -1, nullptr);
  const int offset = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_ST, 0);
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  for (int64_t p = 0; p < group->Polygons_Count; p++) {
    Y3dPolygon &polygon = group->Polygons[p];
    for (int64_t j = 0; j < polygon.NumOfVertexNodes; j++) {
      char *node = (char *)polygon.VertexNodes + j * group->Base.VertexNodeSize;
      int32_t vertex;
      memcpy(&vertex, node, 4);
      float xy[2];
      memcpy(xy, (char *)g.Vertices + (int64_t)vertex * g.VertexSize, sizeof xy);
      const float st[2] = {xy[0] / (0.5f * (float)count), xy[1] + 0.5f};
      memcpy(node + offset, st, sizeof st);
    }
  }
  if (mapperClass)
    if (Y3dTextureMapper *mapper = Y3dTextureMapper_New(mapperClass))
      _YLst_ObjectAdd(&group->Base.TextureMappers, &group->Base.TextureMappers_Count,
                      &mapper->Header);
  return mesh;
}

// A visible model holding such a mesh, added to the scene's roots.
inline Y3dModel *TexturedSquares(Y3dScene *scene, int count, Y3dTextureMapperClass *mapperClass,
                                 Y3dMesh **mesh)
{
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  model->Node.Visible = 1;
  *mesh = TexturedSquaresMesh(count, mapperClass);
  (*mesh)->VertexGeometry.Geometry.Object.Visible = 1;
  Y3dModel_AppendObject(model, &(*mesh)->VertexGeometry.Geometry.Object);
  Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
  Y3dNodeHrc_UpdateMatrices(&model->Node, 0);
  return model;
}

// The vertex node j of polygon p and its ST value.
inline char *NodeOf(Y3dPolyGroup *group, int64_t p, int64_t j)
{
  return (char *)group->Polygons[p].VertexNodes + j * group->Base.VertexNodeSize;
}
inline char *STOf(Y3dPolyGroup *group, int64_t p, int64_t j)
{
  return NodeOf(group, p, j) +
         Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_ST, 0);
}
inline uint16_t &STFlags(Y3dPolyGroup *group, int64_t p, int64_t j)
{
  return *(uint16_t *)(STOf(group, p, j) + Y3D_ST_MARK_OFFSET);
}
inline std::vector<float> ST(Y3dPolyGroup *group, int64_t p, int64_t j)
{
  const float *st = (const float *)STOf(group, p, j);
  return {st[0], st[1]};
}

// The bytes of every vertex node of the poly group, polygon by polygon.
inline std::vector<uint8_t> NodeBytes(const Y3dPolyGroup *group)
{
  std::vector<uint8_t> out;
  for (int64_t p = 0; p < group->Polygons_Count; p++) {
    const Y3dPolygon &polygon = group->Polygons[p];
    const uint8_t *nodes = (const uint8_t *)polygon.VertexNodes;
    out.insert(out.end(), nodes, nodes + polygon.NumOfVertexNodes * group->Base.VertexNodeSize);
  }
  return out;
}

// S and T of every vertex node of the poly group as bytes, polygon by
// polygon: what the texture-coordinate moves change and their undo gives
// back (the display's update recomputes the tangents beside them).
inline std::vector<uint8_t> STBytes(Y3dPolyGroup *group)
{
  std::vector<uint8_t> out;
  for (int64_t p = 0; p < group->Polygons_Count; p++)
    for (int64_t j = 0; j < group->Polygons[p].NumOfVertexNodes; j++) {
      const uint8_t *st = (const uint8_t *)STOf(group, p, j);
      out.insert(out.end(), st, st + 2 * sizeof(float));
    }
  return out;
}

// The texture views' operator class, registered once for the tests that
// make operators without a texture view.
inline YOperatorClass *TextureOperatorClass()
{
  using namespace y3d_texture;
  if (!_OperatorTranslateVertexAttributes_class)
    _OperatorTranslateVertexAttributes_class =
        YOperator_ClassRegister(&_TranslateVertexAttributes_Template);
  return _OperatorTranslateVertexAttributes_class;
}

} // namespace apptest

#endif
