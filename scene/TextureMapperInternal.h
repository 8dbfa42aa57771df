// What the texture-mapper files share: the class of a mapper, the material
// whose textures a poly group's mappers serve, the base Init, the planar
// rotations and the mapper's display mesh.
#pragma once

#include "y3d/Mesh.h"
#include "y3d/TextureMapper.h"
#include "ycore/List.h"

inline Y3dTextureMapperClass *_Y3dTextureMapper_Class(const Y3dTextureMapper *m)
{
  return (Y3dTextureMapperClass *)m->Header.Class;
}

inline bool _Y3dTextureMapper_IsPlanar(const Y3dTextureMapper *m)
{
  const YClass *c = m->Header.Class;
  return c == &Y3dTextureMapperXY_class.Core || c == &Y3dTextureMapperXZ_class.Core ||
         c == &Y3dTextureMapperYZ_class.Core;
}

// The repeats a mapper's display wire draws for a repeat count: at least
// one, and no more than Y3DMAPPER_WIRE_MAX_REPEATS.
inline int32_t _Y3dTextureMapper_WireRepeats(int32_t count)
{
  return count < 1 ? 1 : count > Y3DMAPPER_WIRE_MAX_REPEATS ? Y3DMAPPER_WIRE_MAX_REPEATS : count;
}

// The group's own material, else the drawing material of its mesh.
inline Y3dMaterial *_Y3dPolyGroup_Material(const Y3dPolyGroup *g)
{
  if (g->Material)
    return g->Material;
  return g->Mesh ? Y3dObject_GetDrawingMaterial(nullptr, &g->Mesh->Geometry.Object, 0) : nullptr;
}

// Where an object sits in a list of mappers; negative when it is not there.
inline int64_t _Y3dTextureMapper_IndexOf(YObject *const *list, int64_t count, const void *object)
{
  return YLst_PointerGetIndex((void *const *)list, count, object);
}

// Clears the selected mark of every mapper of a list.
inline void _Y3dTextureMappers_Unselect(YObject *const *mappers, int64_t count)
{
  for (int64_t i = 0; mappers && i < count; i++)
    if (mappers[i])
      ((Y3dTextureMapper *)mappers[i])->Byte1 = 0;
}

void _Y3dTextureMapper_BaseInit(YObject *object);
// P := P·(the class's base rotation)·Rx(-(X + extraX))·Ry(-(Y + extraY))·Rz(-Z).
void _Y3dPlanar_BaseRotations(const Y3dTextureMapper *m, Y3dMatrix P, float extraX, float extraY);
// The mapper's display mesh, created on first use with the class name
// (borrowed) and every edge shown; null when memory runs out.
Y3dMesh *_Y3dTextureMapper_DisplayMesh(Y3dTextureMapper *m);
// The InvMapPoint record of a local direction: origin = MapperToWorld·centre
// (the mapper's origin without one), direction = its 3x3 part times the unit
// local direction, point = origin + distance·direction, the weight and pi/2.
void _Y3dTextureMapper_InvMapOutput(const Y3dTextureMapper *m, const float local[3],
                                    float distance, float weight, Y3dTextureMapperInvMap *out,
                                    const float *centre);
// The tangent of increasing angle about the mapper's Y axis (cylindrical
// and spherical classes): b holds x and z of the point from the axis.
void _Y3dTextureMapper_AngularTangent(const float b[2], const float *normalMatrix,
                                      const float *rotationMatrix, const float *normal,
                                      float out[3]);
