// Writing primvar values into vertex and vertex-node attributes, shared by
// the vertices and the faces of a mesh.
#pragma once

#include "ycore/Resource.h"
#include "y3d/VertexNode.h"

#include <string.h>

// The float types a primvar carries as they are: FLOAT32 to FLOAT32_4.
inline bool _USD_IsFloatType(uint16_t type)
{
  return type == YRESTYPE_FLOAT32 || (type >= YRESTYPE_FLOAT32_2 && type <= YRESTYPE_FLOAT32_4);
}

// An ST record (cleared before) from a USD texture coordinate: t runs the
// other way, and the record carries its mark.
inline void _USD_STWrite(uint8_t *field, const float *st)
{
  const float value[2] = {st[0], 1.0f - st[1]};
  memcpy(field, value, sizeof value);
  const uint16_t mark = Y3D_ST_MARK;
  memcpy(field + Y3D_ST_MARK_OFFSET, &mark, sizeof mark);
}
