// Meshes of one square a poly group, each poly group with its "ST"
// attributes and free-hand mappers, held by a model of a scene: the texture
// view's tests (no test framework here).
#ifndef TESTS_APP_TEXTUREDMESH_H
#define TESTS_APP_TEXTUREDMESH_H

#include <vector>

#include "app/SquaresMesh.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"
#include "ycore/ObjectList.h"

namespace apptest {

// The ST corners of every square: (0.2, 0.2) .. (0.8, 0.8) of its cell.
inline constexpr float kLow = 0.2f, kHigh = 0.8f;

// A poly group's squares with that many "ST" attributes, all holding the
// same corners, and as many free-hand mappers (the j-th serving the j-th).
inline void MapGroup(Y3dPolyGroup *group, int mappers)
{
  for (int j = 0; j < mappers; j++)
    Y3dPolyGroup_VertexAttributeAdd(group, nullptr, Y3dVtxAttribute_ST, -1, &Y3dVtxAttrST);
  const float corners[4][2] = {{kLow, kLow}, {kHigh, kLow}, {kHigh, kHigh}, {kLow, kHigh}};
  for (int j = 0; j < mappers; j++) {
    const int32_t o = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_ST, j);
    for (int64_t i = 0; i < group->Polygons_Count; i++) {
      Y3dPolygon &p = group->Polygons[i];
      for (int64_t c = 0; c < p.NumOfVertexNodes; c++) {
        Y3dST *st = (Y3dST *)((char *)p.VertexNodes + c * group->Base.VertexNodeSize + o);
        st->ST[0] = corners[c % 4][0], st->ST[1] = corners[c % 4][1];
        st->STFlags = 0;
      }
    }
    Y3dTextureMapper *mapper = Y3dTextureMapper_New(&Y3dTextureMapperFreehand_class);
    _YLst_ObjectAdd(&group->Base.TextureMappers, &group->Base.TextureMappers_Count,
                    &mapper->Header);
  }
}

// A model holding a mesh of one square (more poly groups each holding a
// copy of it), every poly group mapped by the given number of mappers
// (0: none); the mesh's edges made from its polygons.
struct TexturedMesh {
  Y3dModel *Model = nullptr;
  Y3dMesh *Mesh = nullptr;
  TexturedMesh(Y3dScene *scene, std::vector<int> mappers)
  {
    Model = (Y3dModel *)YObject_New(&Y3dModel_class);
    Model->Node.Visible = 1;
    Y3dMatrix_LoadIdentity(Model->Node.GlobalMatrix);
    Mesh = apptest::SquaresMesh(-1, 2, 0, 1);
    for (size_t k = 1; k < mappers.size(); k++) {
      Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(Mesh);
      group->Visible = 1;
      Y3dPolygon_Copy(&Mesh->PolyGroups[0]->Polygons[0], Y3dPolyGroup_AddPolygon(group),
                      group->Base.VertexNodeSize);
    }
    for (size_t k = 0; k < mappers.size(); k++)
      MapGroup(Mesh->PolyGroups[k], mappers[k]);
    Y3dMesh_CreateEdgesFromPolygons(&Mesh->VertexGeometry, nullptr, 0, 0);
    Y3dObject *object = &Mesh->VertexGeometry.Geometry.Object;
    Y3dModel_AppendObject(Model, object);
    Y3dScene_NodeHrcAdd(scene, &Model->Node, 0);
  }
  Y3dPolyGroup *Group(int k) const { return Mesh->PolyGroups[k]; }
  Y3dTextureMapper *Mapper(int k, int j = 0) const
  {
    return (Y3dTextureMapper *)Group(k)->Base.TextureMappers[j];
  }
  Y3dObject &Object() const { return Mesh->VertexGeometry.Geometry.Object; }
};

} // namespace apptest

#endif
