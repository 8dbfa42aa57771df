// Packed vertex-node and vertex records, which need not be aligned: the vertex
// index at the head of a node, and the position at the head of a vertex.
#pragma once

#include <stdint.h>
#include <string.h>

// The vertex index of node i (negative: a contour separator).
static inline int32_t _Index(const void *nodes, int32_t nodeSize, int64_t i)
{
  int32_t index;
  memcpy(&index, (const char *)nodes + i * nodeSize, sizeof index);
  return index;
}

static inline void _SetIndex(void *nodes, int32_t nodeSize, int64_t i, int32_t index)
{
  memcpy((char *)nodes + i * nodeSize, &index, sizeof index);
}

struct _Vec3 {
  float v[3];
  float operator[](int k) const { return v[k]; }
};

static inline _Vec3 _Position(const void *vertices, int32_t vertexSize, int32_t index)
{
  _Vec3 p;
  memcpy(p.v, (const char *)vertices + (int64_t)index * vertexSize, sizeof p.v);
  return p;
}

// Copies count packed records of oldSize bytes into records of newSize bytes:
// bytes [0, keep) stay in place and the bytes from oldFrom move to newFrom,
// as many as both layouts hold.
static inline void _RelayoutRecords(const void *from, int64_t oldSize, void *to, int64_t newSize,
                                    int64_t count, int64_t keep, int64_t oldFrom, int64_t newFrom)
{
  const int64_t oldTail = oldSize - oldFrom, newTail = newSize - newFrom;
  const int64_t tail = oldTail < newTail ? oldTail : newTail;
  for (int64_t i = 0; i < count; i++) {
    const char *a = (const char *)from + i * oldSize;
    char *b = (char *)to + i * newSize;
    memcpy(b, a, (size_t)keep);
    if (tail > 0)
      memcpy(b + newFrom, a + oldFrom, (size_t)tail);
  }
}
