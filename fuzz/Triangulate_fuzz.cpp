// Fuzzes the polygon triangulator as file geometry reaches it: a polygon of
// up to 64 nodes (corners and hole separators) over vertices read from the
// input, with the normal given there too. Triangles must name corners only.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "y3d/Polygon.h"

// Input: a node count byte, a normal (3 floats), then per node one byte (a
// value of 250 or more is a separator) and, for each corner, x and y as
// floats (z is 0 every other corner and y otherwise).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 13)
    return 0;
  const size_t nodes = data[0] % 65;
  Y3dPolygon p = {};
  memcpy(p.Normal, data + 1, 12);
  size_t at = 13;
  std::vector<int32_t> indices;
  std::vector<float> vertices;
  bool outer = true;
  for (size_t i = 0; i < nodes && at < size; i++) {
    uint8_t kind = data[at++];
    if (kind >= 250) {
      indices.push_back(-(int32_t)(kind - 249));
      outer = false;
      continue;
    }
    float xy[2] = {0, 0};
    memcpy(xy, data + at, std::min<size_t>(8, size - at));
    at += 8;
    const int32_t index = (int32_t)(vertices.size() / 4);
    vertices.insert(vertices.end(), {xy[0], xy[1], (index & 1) ? xy[1] : 0, 0});
    indices.push_back(kind % 3 == 0 && index > 0 ? index - 1 : index); // repeated corners too
    p.NumOfVertices++;
    p.NumOfExteriorVertices += outer;
  }
  if (indices.empty())
    return 0;
  p.NumOfVertexNodes = (int64_t)indices.size();
  p.VertexNodes = malloc(indices.size() * 4);
  memcpy(p.VertexNodes, indices.data(), indices.size() * 4);
  for (int force : {0, 1}) {
    int result = Y3dPolygon_TriangulateM(&p, 4, vertices.data(), (int64_t)vertices.size() / 4, 16,
                                         nullptr, nullptr, force);
    if (result > 0 && p.NumOfVertices != 3 && p.ITriangles_Count != result)
      abort();
    for (int64_t t = 0; t < 3 * p.ITriangles_Count; t++)
      if (p.ITriangles[t] < 0 || p.ITriangles[t] >= p.NumOfVertexNodes ||
          indices[(size_t)p.ITriangles[t]] < 0)
        abort();
  }
  Y3dPolygon_FreeContents(&p);
  return 0;
}
