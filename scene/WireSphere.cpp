// A wire-frame sphere of longitude and latitude lines as mesh vertices and
// edges, drawn for the sphere-based texture mappers: major lines get the
// visible edge flag, minor grid lines none.
#include "y3d/Mesh.h"
#include "y3d/TextureMapper.h"
#include "y3d/Vector.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

int64_t Y3dMesh_CreateWireSphere(Y3dMesh *mesh, const float *centre, int32_t lonMajor,
                                 int32_t lonLines, int32_t lonSteps, int32_t latMajor,
                                 float radius, float lonStart, float lonEnd, float latStart,
                                 float latEnd, int32_t latLines, int32_t latSteps)
{
  if (!mesh)
    return 0;
  static const float origin[3] = {0, 0, 0};
  if (!centre)
    centre = origin;
  // Vertices form rows of equal latitude, vertex i * T + j being step j of row i. With 4 * 3 * 2
  // longitude steps over 360 degrees and 2 * 3 * 2 latitude steps, A and T are 24, R is 12 and
  // count is 24 * 13 = 312.
  const int64_t A = (int64_t)lonMajor * lonLines * lonSteps;
  const int64_t R = (int64_t)latMajor * latLines * latSteps;
  const float span = lonEnd - lonStart;
  const bool closed = fabsf(span) == 360.0f;
  // On a full turn an extra column would coincide with the first, so it is left out and ring
  // closes back to its first vertex.
  const int64_t T = closed ? A : A + 1;
  const int64_t count = T * (R + 1);
  if (count <= 0)
    return count;
  // Two negative factors can still give a positive count: A = -2 and R = -3 on an open span give
  // -1 * -2 = 2. The edge loops also need positive steps to advance.
  if (A <= 0 || R <= 0 || lonSteps <= 0 || latSteps <= 0)
    return 0;

  Y3dVertexGeometry *v = &mesh->VertexGeometry;
  if (v->NumOfVertices != count) {
    Y3dMesh_VerticesFree(mesh);
    if (!Y3dMesh_VerticesAdd(mesh, count))
      return 0;
  }
  for (int64_t i = 0; i <= R; i++)
    for (int64_t j = 0; j < T; j++) {
      float *p = (float *)((char *)v->Vertices + (i * T + j) * v->VertexSize);
      Y3d_LonLatToXYZ_deg(p, -(lonStart + (float)j * span / (float)A),
                          -(latStart + (float)i * (latEnd - latStart) / (float)R), radius);
      for (int c = 0; c < 3; c++)
        p[c] += centre[c];
    }

  // The worst case is R + 1 rings of T edges and A + 1 meridians of R edges, so edge needs no
  // bounds check.
  const int64_t capacity = count + R * (A + 1);
  if (mesh->EdgesAllocated < capacity && !Y3dMesh_EdgesNew(mesh, capacity, 0))
    return 0;
  Y3dEdge *edges = mesh->Edges;
  int64_t n = 0;
  auto edge = [&](int64_t start, int64_t end, bool major) {
    edges[n++] = {(int32_t)start, (int32_t)end, (uint16_t)(major ? Y3DEDGE_VISIBLE : 0), 0.0f};
  };

  auto ring = [&](int64_t i) {
    const bool major = i % ((int64_t)latLines * latSteps) == 0;
    const int64_t first = i * T;
    if (closed && A < 2) {
      edge(first, first, major);
      return;
    }
    for (int64_t k = 0; k < (closed ? A - 1 : A); k++)
      edge(first + k, first + k + 1, major);
    if (closed)
      edge(first + A - 1, first, major);
  };
  for (int64_t i = 0; i < R; i += latSteps)
    ring(i);
  // From -90 to 90 degrees this last ring would shrink to a point at the pole.
  if (fabsf(latEnd - latStart) != 180.0f)
    ring(R);
  for (int64_t j = 0; j < T; j += lonSteps) {
    const bool major = j % ((int64_t)lonLines * lonSteps) == 0;
    for (int64_t i = 0; i < R; i++)
      edge(i * T + j, (i + 1) * T + j, major);
  }

  if (n == 0) {
    Y3dMesh_EdgesFree(mesh);
    return 0;
  }
  if (Y3dEdge *shrunk = (Y3dEdge *)realloc(mesh->Edges, (size_t)n * sizeof(Y3dEdge)))
    mesh->Edges = shrunk;
  mesh->NumOfEdges = mesh->EdgesAllocated = n;
  return n;
}
