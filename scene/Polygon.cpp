// Polygons: arrays of polygon records, setting up corners from index lists,
// adding nodes, contour neighbours, normals and planes, inversion, copies and
// the one-line print.
#include "y3d/Matrix.h"
#include "y3d/Polygon.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include "Vec3.h"
#include "VertexNodes.h"

#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

void *_NewNodes(int64_t count, int32_t nodeSize)
{
  // Dividing SIZE_MAX by the node size tests the product without computing it, so a huge count
  // gives null instead of a short block. The block is not cleared: callers write the indices, and
  // the other bytes of a node stay indeterminate until someone fills them.
  if (count <= 0 || nodeSize <= 0 || (uint64_t)count > SIZE_MAX / (uint64_t)nodeSize)
    return nullptr;
  return malloc((size_t)count * (size_t)nodeSize);
}

// Node count, corners and outer corners of the written indices.
void _Count(Y3dPolygon *p, int32_t nodeSize, int64_t count)
{
  // For the indices 0 1 2 3 -1 4 5 6 this gives 8 nodes, 7 corners and 4 outer corners. A negative
  // index is a separator that starts a hole, so only corners before the first one count as outer.
  p->NumOfVertexNodes = count;
  p->NumOfVertices = p->NumOfExteriorVertices = 0;
  bool outer = true;
  for (int64_t i = 0; i < count; i++) {
    if (_Index(p->VertexNodes, nodeSize, i) < 0) {
      outer = false;
      continue;
    }
    p->NumOfVertices++;
    p->NumOfExteriorVertices += outer;
  }
}

// The triangles hold node positions, so the setters drop them before the corners change.
void _FreeTriangles(Y3dPolygon *p)
{
  free(p->ITriangles);
  p->ITriangles = nullptr;
  p->ITriangles_Count = 0;
}

// The caller has already allocated a node for every index. There is no separator among them, which
// is why all three counts are the same.
void _SetCorners(Y3dPolygon *p, int32_t nodeSize, std::initializer_list<int32_t> indices)
{
  int64_t i = 0;
  for (int32_t index : indices)
    _SetIndex(p->VertexNodes, nodeSize, i++, index);
  p->NumOfVertexNodes = p->NumOfVertices = p->NumOfExteriorVertices = (int64_t)indices.size();
}

// The first and one past the last position of the contour holding position i.
void _Contour(const Y3dPolygon *p, int32_t nodeSize, int64_t i, int64_t *first, int64_t *end)
{
  *first = i;
  // In 0 1 2 3 -1 4 5 6, position 6 gives first 5 and end 8. Position i itself is not tested, so
  // it must be that of a corner: from a separator the two walks would join the contours on both
  // sides of it.
  while (*first > 0 && _Index(p->VertexNodes, nodeSize, *first - 1) >= 0)
    --*first;
  *end = i + 1;
  while (*end < p->NumOfVertexNodes && _Index(p->VertexNodes, nodeSize, *end) >= 0)
    ++*end;
}

} // namespace

Y3dPolygon *Y3dPolygons_New(int64_t count)
{
  if (count <= 0)
    return nullptr;
  // A record of zeros is a valid empty polygon: no nodes, no triangles, all counts zero.
  return (Y3dPolygon *)calloc((size_t)count, sizeof(Y3dPolygon));
}

// Clears without freeing, so it is meant for records that do not own arrays yet.
// Y3dPolygon_FreeContents is the one that releases them.
void Y3dPolygons_Init(Y3dPolygon *polygons, int64_t count)
{
  if (polygons && count > 0)
    memset(polygons, 0, (size_t)count * sizeof *polygons);
}

// Releases what the record owns, not the record itself, which may sit in the middle of an array.
// Clearing it afterwards makes a second call harmless, as free accepts null.
void Y3dPolygon_FreeContents(Y3dPolygon *p)
{
  free(p->VertexNodes);
  free(p->ITriangles);
  memset(p, 0, sizeof *p);
}

// Makes room for the record at index and clears that record. The array may move, so the caller has
// to go on with the returned pointer. A null capacity counts as 0 and makes an existing array be
// reallocated on each call.
Y3dPolygon *Y3dPolygon_AddOneToArray(Y3dPolygon *polygons, int64_t index, int64_t *capacity)
{
  int64_t have = capacity ? *capacity : 0;
  if (index < 0)
    return nullptr;
  if (!polygons) {
    // A new array has at least 32 records: index 0 gives 32, index 40 gives 41.
    have = std::max<int64_t>(32, index + 1);
    if (!(polygons = (Y3dPolygon *)calloc((size_t)have, sizeof(Y3dPolygon))))
      return nullptr;
  } else if (index >= have) {
    // Growth leaves 31 spare records behind the new one, so that adding one by one does not
    // reallocate each time: index 32 in an array of 32 gives 64.
    Y3dPolygon *grown =
      (Y3dPolygon *)realloc(polygons, (size_t)(index + 32) * sizeof(Y3dPolygon));
    // On failure the old array is still valid and *capacity is unchanged, so the caller must not
    // overwrite its only pointer with the null result.
    if (!grown)
      return nullptr;
    polygons = grown;
    have = index + 32;
  }
  // Only this record is cleared. Others that realloc has added are indeterminate until they are
  // added in turn.
  memset(&polygons[index], 0, sizeof(Y3dPolygon));
  if (capacity)
    *capacity = have;
  return polygons;
}

// Makes room for n records from first on and clears them. Unlike the single add it grows to
// exactly first + n, without spare records.
Y3dPolygon *Y3dPolygon_AddNToArray(Y3dPolygon *polygons, int64_t n, int64_t first,
                                   int64_t *capacity)
{
  const int64_t total = first + n;
  // A total of zero, as with n and first both 0, releases the array. The nodes and triangles of
  // its records are not freed here, so they have to be released before.
  if (total <= 0 || n < 0 || first < 0) {
    free(polygons);
    if (capacity)
      *capacity = 0;
    return nullptr;
  }
  int64_t have = capacity ? *capacity : 0;
  if (!polygons) {
    if (!(polygons = (Y3dPolygon *)calloc((size_t)total, sizeof(Y3dPolygon))))
      return nullptr;
    have = total;
  } else if (have < total) {
    Y3dPolygon *grown = (Y3dPolygon *)realloc(polygons, (size_t)total * sizeof(Y3dPolygon));
    if (!grown)
      return nullptr;
    polygons = grown;
    have = total;
  }
  memset(&polygons[first], 0, (size_t)n * sizeof(Y3dPolygon));
  if (capacity)
    *capacity = have;
  return polygons;
}

Y3dTriangleStrip *Y3dTriangleStrips_New(int64_t count)
{
  if (count <= 0)
    return nullptr;
  return (Y3dTriangleStrip *)calloc((size_t)count, sizeof(Y3dTriangleStrip));
}

void *Y3dTriangleStrip_VertexNodesNew(Y3dTriangleStrip *strip, int32_t nodeSize, int64_t count)
{
  void *nodes = _NewNodes(count, nodeSize);
  // The former pointer is overwritten, not freed, so the strip must not own nodes at this point.
  strip->VertexNodes = nodes;
  if (nodes)
    strip->NumOfVertexNodes = count;
  return nodes;
}

// The indices are read as int64_t, while Y3dPolygon_SetVa reads int32_t. A variadic call does not
// convert its arguments, so a plain int has to be cast here. Former nodes are not freed: use this
// on an empty record.
int Y3dPolygon_InitVa(Y3dPolygon *p, int32_t nodeSize, int64_t count, ...)
{
  if (count < 1 || !(p->VertexNodes = _NewNodes(count, nodeSize)))
    return 0;
  va_list args;
  va_start(args, count);
  for (int64_t i = 0; i < count; i++)
    _SetIndex(p->VertexNodes, nodeSize, i, (int32_t)va_arg(args, int64_t));
  va_end(args);
  p->Flags = 0;
  _Count(p, nodeSize, count);
  return 1;
}

int Y3dPolygon_SetVa(Y3dPolygon *p, int32_t nodeSize, int64_t count, ...)
{
  _FreeTriangles(p);
  if (count <= 0)
    return 0;
  // With an unchanged count the block is reused and only the indices are rewritten, so other
  // attributes in the nodes survive. This relies on the node size being the one the block was
  // allocated with.
  if (count != p->NumOfVertexNodes || !p->VertexNodes) {
    free(p->VertexNodes);
    // The counts go to zero before the allocation, so that a failure leaves a consistent empty
    // polygon and not counts without nodes.
    p->NumOfVertexNodes = p->NumOfVertices = p->NumOfExteriorVertices = 0;
    if (!(p->VertexNodes = _NewNodes(count, nodeSize)))
      return 0;
  }
  va_list args;
  va_start(args, count);
  for (int64_t i = 0; i < count; i++)
    _SetIndex(p->VertexNodes, nodeSize, i, va_arg(args, int32_t));
  va_end(args);
  p->Flags = 0;
  _Count(p, nodeSize, count);
  return 1;
}

// Returns 1 on success and 0 without memory. It does not touch Flags, Normal or the triangles, so
// the record should be cleared beforehand.
int Y3dPolygon_InitAsTriangle(Y3dPolygon *p, int32_t nodeSize, int32_t a, int32_t b, int32_t c)
{
  if (!(p->VertexNodes = _NewNodes(3, nodeSize)))
    return 0;
  _SetCorners(p, nodeSize, {a, b, c});
  return 1;
}

int Y3dPolygon_SetAsTriangle(Y3dPolygon *p, int32_t nodeSize, int32_t a, int32_t b, int32_t c)
{
  _FreeTriangles(p);
  if (p->NumOfVertexNodes != 3 || !p->VertexNodes) {
    free(p->VertexNodes);
    p->NumOfVertexNodes = p->NumOfVertices = p->NumOfExteriorVertices = 0;
    if (!(p->VertexNodes = _NewNodes(3, nodeSize)))
      return 0;
  }
  p->Flags = 0;
  _SetCorners(p, nodeSize, {a, b, c});
  return 1;
}

// The result is the other way round from the triangle version: 0 is success and YRES_NO_MEMORY is
// failure.
int Y3dPolygon_InitAsQuad(Y3dPolygon *p, int32_t nodeSize, int32_t a, int32_t b, int32_t c,
                          int32_t d)
{
  if (!(p->VertexNodes = _NewNodes(4, nodeSize)))
    return YRES_NO_MEMORY;
  _SetCorners(p, nodeSize, {a, b, c, d});
  return 0;
}

// Inserts before position, or appends for -1, and returns the new node. The block may move, so
// earlier pointers to nodes are invalid after a success. Only the index of the new node is set;
// the caller fills in the rest.
void *Y3dPolygon_AddVertexNode(Y3dPolygon *p, int32_t nodeSize, int32_t index, int64_t position)
{
  const int64_t n = p->NumOfVertexNodes;
  // A separator can only be appended with -1, since one put between corners would split a contour
  // and make the outer count wrong.
  if ((index < 0 && position != -1) || position < -1 || position > n)
    return nullptr;
  char *grown = (char *)realloc(p->VertexNodes, (size_t)(n + 1) * (size_t)nodeSize);
  if (!grown)
    return nullptr;
  p->VertexNodes = grown;
  const int64_t at = position == -1 ? n : position;
  memmove(grown + (at + 1) * nodeSize, grown + at * nodeSize, (size_t)(n - at) * nodeSize);
  _SetIndex(grown, nodeSize, at, index);
  if (index >= 0) {
    // Up to and including the end of the outer contour the new corner is an outer one. In 0 1 2 -1
    // 3 4 5, position 3 lengthens the outer contour to 4 corners, while position 4 falls in the
    // hole and raises only NumOfVertices.
    if (p->NumOfExteriorVertices >= at)
      p->NumOfExteriorVertices++;
    p->NumOfVertices++;
  }
  p->NumOfVertexNodes++;
  return grown + at * nodeSize;
}

// Puts a corner on the side between the neighbours a and b, given in either order. Positions 2 and
// 3 insert at 3. Positions 0 and 3 of a quad are its closing side, so the corner goes behind the
// last one, at 4.
void *Y3dPolygon_InsertVertexNode(Y3dPolygon *p, int32_t nodeSize, int32_t index, int64_t a,
                                  int64_t b)
{
  int64_t high = std::max(a, b), low = std::min(a, b);
  return Y3dPolygon_AddVertexNode(p, nodeSize, index, high - low == 1 ? high : high + 1);
}

int Y3dPolygon_HasVertexIndex(const Y3dPolygon *p, int32_t nodeSize, int32_t index)
{
  for (int64_t i = 0; i < p->NumOfVertexNodes; i++)
    if (_Index(p->VertexNodes, nodeSize, i) == index)
      return 1;
  return 0;
}

// Wraps within the contour: in 0 1 2 3 -1 4 5 6, position 3 is followed by 0 and position 7 by 5.
// The position must be that of a corner, not a separator.
int32_t Y3d_PolygonContourNextVertexNodeIndex(const Y3dPolygon *p, int32_t nodeSize, int64_t i)
{
  int64_t first, end;
  _Contour(p, nodeSize, i, &first, &end);
  return (int32_t)(i + 1 < end ? i + 1 : first);
}

int32_t Y3d_PolygonContourPrevVertexNodeIndex(const Y3dPolygon *p, int32_t nodeSize, int64_t i)
{
  int64_t first, end;
  _Contour(p, nodeSize, i, &first, &end);
  return (int32_t)(i > first ? i - 1 : end - 1);
}

void *Y3d_PolygonContourNextVertexNodeI(const Y3dPolygon *p, int32_t nodeSize, int64_t i)
{
  return (char *)p->VertexNodes + (int64_t)Y3d_PolygonContourNextVertexNodeIndex(p, nodeSize, i) * nodeSize;
}

void *Y3d_PolygonContourPrevVertexNodeI(const Y3dPolygon *p, int32_t nodeSize, int64_t i)
{
  return (char *)p->VertexNodes + (int64_t)Y3d_PolygonContourPrevVertexNodeIndex(p, nodeSize, i) * nodeSize;
}

// The node must point to the start of a node in this polygon's own block, as its position is
// recovered from the distance.
void *Y3d_PolygonContourNextVertexNode(const Y3dPolygon *p, int32_t nodeSize, const void *node)
{
  return Y3d_PolygonContourNextVertexNodeI(p, nodeSize,
                                           ((const char *)node - (const char *)p->VertexNodes) / nodeSize);
}

// The direction does not matter. The search goes on after a failed match, because the same vertex
// may appear at several positions with different neighbours.
int Y3dPolygon_HasEdge(const Y3dPolygon *p, int32_t nodeSize, int32_t start, int32_t end)
{
  for (int64_t i = 0; i < p->NumOfVertexNodes; i++) {
    if (_Index(p->VertexNodes, nodeSize, i) != start || start < 0)
      continue;
    if (_Index(p->VertexNodes, nodeSize, Y3d_PolygonContourNextVertexNodeIndex(p, nodeSize, i)) == end ||
        _Index(p->VertexNodes, nodeSize, Y3d_PolygonContourPrevVertexNodeIndex(p, nodeSize, i)) == end)
      return 1;
  }
  return 0;
}

void Y3dPolygon_UpdateNormal(Y3dPolygon *p, int32_t nodeSize, const void *vertices, int64_t,
                             int32_t vertexSize)
{
  // Only the outer contour decides the normal; holes may turn either way.
  const int64_t n = p->NumOfExteriorVertices;
  float N[3] = {0, 0, 0};
  auto at = [&](int64_t i) { return _Position(vertices, vertexSize, _Index(p->VertexNodes, nodeSize, i)); };
  if (n == 3) {
    const _Vec3 A = at(0), B = at(1), C = at(2);
    float u[3], v[3];
    _Sub3(B.v, A.v, u);
    _Sub3(C.v, A.v, v);
    _Cross3(u, v, N);
  } else if (n > 3) {
    for (int64_t i = 0; i < n; i++) {
      const _Vec3 a = at(i), b = at((i + 1) % n);
      // Newell's sum uses all sides, so concave or slightly bent polygons get a usable normal
      // where three corners could mislead. The square (0,0) (1,0) (1,1) (0,1) in z = 0 sums to (0,
      // 0, 2): twice the area, pointing to +z for counter-clockwise corners.
      N[0] += (a[1] - b[1]) * (a[2] + b[2]);
      N[1] += (a[2] - b[2]) * (a[0] + b[0]);
      N[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
  }
  _Normalize3(N, p->Normal);
}

// Fills plane with the unit normal and its distance from the origin after the transform m. It uses
// the stored Normal, which must be up to date.
int Y3dPolygon_TrGetPlane(const Y3dPolygon *p, const void *vertices, int32_t vertexSize,
                          const Y3dMatrix m, float plane[4])
{
  if (p->NumOfVertices < 1 || !p->VertexNodes)
    return 0;
  const float *n = p->Normal;
  float t[3];
  // The matrix is stored by columns with the translation in 12 to 14, which a direction must not
  // get. Turning the normal by the matrix itself keeps it perpendicular under rotation and uniform
  // scale.
  for (int k = 0; k < 3; k++)
    t[k] = m[k] * n[0] + m[4 + k] * n[1] + m[8 + k] * n[2];
  _Normalize3(t, t);
  // The vertex index is at the front of the node, so the node size is not needed for the first
  // one.
  int32_t first;
  memcpy(&first, p->VertexNodes, sizeof first);
  const _Vec3 v = _Position(vertices, vertexSize, first);
  float q[3];
  for (int k = 0; k < 3; k++)
    q[k] = m[k] * v[0] + m[4 + k] * v[1] + m[8 + k] * v[2] + m[12 + k];
  plane[0] = t[0];
  plane[1] = t[1];
  plane[2] = t[2];
  // Points x of the plane satisfy normal · x = plane[3]. With the identity, normal (0, 0, 1) and a
  // corner at z = 2 this gives 0, 0, 1, 2.
  plane[3] = t[0] * q[0] + t[1] * q[1] + t[2] * q[2];
  return 1;
}

// Turns the polygon over by reversing each contour in place, so that separators and contour
// lengths stay where they were.
void Y3dPolygon_Invert(Y3dPolygon *p, int32_t nodeSize, int32_t normalOffset)
{
  const int64_t n = p->NumOfVertexNodes;
  if (!p->VertexNodes || n <= 0)
    return;
  char *nodes = (char *)_NewNodes(n, nodeSize);
  int64_t *map = (int64_t *)malloc((size_t)n * sizeof(int64_t));
  // Both blocks are obtained before anything changes, so without memory the polygon stays as it
  // was; the caller is not told.
  if (!nodes || !map) {
    free(nodes);
    free(map);
    return;
  }
  const char *old = (const char *)p->VertexNodes;
  const int64_t e = std::min(p->NumOfExteriorVertices, n);
  for (int64_t j = 0; j < e; j++) {
    // The map leads from old to new positions and is needed again for the triangles. A quad gives
    // 3 2 1 0.
    map[j] = e - 1 - j;
    memcpy(nodes + map[j] * nodeSize, old + j * nodeSize, (size_t)nodeSize);
  }
  for (int64_t s = e; s < n;) {
    // s is a separator; the hole runs to the next separator or the end.
    memcpy(nodes + s * nodeSize, old + s * nodeSize, (size_t)nodeSize);
    map[s] = -1;
    int64_t end = s + 1;
    while (end < n && _Index(old, nodeSize, end) >= 0)
      end++;
    for (int64_t j = s + 1; j < end; j++) {
      // With a separator at 4 and the hole at 5 to 7, position 5 goes to 7, 6 stays and 7 goes to
      // 5.
      map[j] = s + 1 + (end - 1 - j);
      memcpy(nodes + map[j] * nodeSize, old + j * nodeSize, (size_t)nodeSize);
    }
    s = end;
  }
  free(p->VertexNodes);
  p->VertexNodes = nodes;
  for (int k = 0; k < 3; k++)
    p->Normal[k] = -p->Normal[k];
  // A negative offset means that the nodes carry no normals.
  if (normalOffset >= 0)
    for (int64_t i = 0; i < n; i++) {
      if (_Index(nodes, nodeSize, i) < 0)
        continue;
      float v[3];
      memcpy(v, nodes + i * nodeSize + normalOffset, sizeof v);
      for (float &x : v)
        x = -x;
      memcpy(nodes + i * nodeSize + normalOffset, v, sizeof v);
    }
  // The map alone would keep each triangle on the same corners and turning the same way, so the
  // first and third are swapped as well. In a quad, (0, 1, 2) becomes (1, 2, 3).
  for (int64_t t = 0; p->ITriangles && t < p->ITriangles_Count; t++) {
    int64_t *tri = p->ITriangles + 3 * t;
    int64_t a = tri[0], b = tri[1], c = tri[2];
    auto mapped = [&](int64_t x) { return x >= 0 && x < n ? map[x] : x; };
    tri[0] = mapped(c);
    tri[1] = mapped(b);
    tri[2] = mapped(a);
  }
  free(map);
}

// Copies normal, flags and nodes, but not the triangles. Arrays the destination held are
// overwritten without being freed. A node size of 0 copies only normal and flags, and the same is
// left when memory runs out.
void Y3dPolygon_Copy(const Y3dPolygon *source, Y3dPolygon *destination, int32_t nodeSize)
{
  memcpy(destination->Normal, source->Normal, sizeof source->Normal);
  destination->Flags = source->Flags;
  destination->VertexNodes = nullptr;
  destination->ITriangles = nullptr;
  destination->ITriangles_Count = 0;
  destination->NumOfVertices = destination->NumOfVertexNodes =
    destination->NumOfExteriorVertices = 0;
  if (nodeSize <= 0 || !source->VertexNodes || source->NumOfVertexNodes <= 0)
    return;
  if (!(destination->VertexNodes = _NewNodes(source->NumOfVertexNodes, nodeSize)))
    return;
  memcpy(destination->VertexNodes, source->VertexNodes,
         (size_t)source->NumOfVertexNodes * (size_t)nodeSize);
  destination->NumOfVertices = source->NumOfVertices;
  destination->NumOfVertexNodes = source->NumOfVertexNodes;
  destination->NumOfExteriorVertices = source->NumOfExteriorVertices;
}

void Y3dPolygon_Print(const Y3dPolygon *p, int32_t nodeSize)
{
  printf("  VtxNodes %d  Vtx %d  ExtVtx %d : ", (int)p->NumOfVertexNodes, (int)p->NumOfVertices,
         (int)p->NumOfExteriorVertices);
  // The corners 0 1 2 -1 3 4 5 print as <0 1 2><-1 3 4 5>.
  printf("%s<%s", YCodeCyan, YCodeNormal);
  bool blank = false, lastSeparator = false;
  for (int64_t i = 0; i < p->NumOfVertexNodes; i++) {
    int32_t index = _Index(p->VertexNodes, nodeSize, i);
    if (index < 0) {
      printf("%s><%s%d ", YCodeCyan, YCodeNormal, index);
      blank = false;
      lastSeparator = true;
      continue;
    }
    printf(blank ? " %d" : "%d", index);
    blank = true;
    lastSeparator = false;
  }
  // After a trailing separator the bracket it opened is left open.
  if (!lastSeparator)
    printf("%s>%s", YCodeCyan, YCodeNormal);
  fflush(stdout);
}
