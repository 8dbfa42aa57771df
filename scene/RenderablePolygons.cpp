// Renderable polygons: the triangle lists of a poly group's polygons kept up
// to date (on the core's thread sets for large groups), splitting polygons
// into triangle polygons, the triangle-corner table, triangle counts and
// areas, and rewriting the vertex indices of the nodes.
#include "y3d/PolyGroup.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include "Vec3.h"
#include "VertexNodes.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

// Groups from this many polygons are triangulated on threads, handed out in
// claims of _Claim polygons; each triangulation scratch starts at 64 KB.
const int64_t _ThreadedFrom = 8192;
// A claim costs one pass through the set's mutex, so 8192 polygons mean 32 claims rather than 8192
// locks.
const int64_t _Claim = 256;
const int64_t _ScratchSize = 64 * 1024;

// Working memory for one caller of _Range; each thread builds its own, so it needs no lock. Size
// is 0 when the allocation failed, so it never promises memory that is not there. Pass it by
// reference: a copy would free the same buffer a second time.
struct _Scratch {
  void *Buffer = malloc((size_t)_ScratchSize);
  int64_t Size = Buffer ? _ScratchSize : 0;
  ~_Scratch() { free(Buffer); }
};

// Triangulates polygons [from, to); adds their triangles and corners.
void _Range(Y3dPolyGroup *g, const void *vertices, int64_t numOfVertices, int32_t vertexSize,
            int general, _Scratch &scratch, int64_t from, int64_t to, int64_t *triangles,
            int64_t *corners)
{
  const int32_t nodeSize = g->Base.VertexNodeSize;
  for (int64_t i = from; i < to; i++) {
    Y3dPolygon *p = &g->Polygons[i];
    *corners += p->NumOfVertices;
    if (p->NumOfVertices >= 4) {
      // Here the result is the number of triangles made. Zero or less adds nothing to the total
      // and marks the polygon as selected, which leaves the failed ones visible to the user of the
      // flags. The flag is not cleared on success.
      int result = Y3dPolygon_TriangulateM(p, nodeSize, vertices, numOfVertices, vertexSize,
                                           &scratch.Buffer, &scratch.Size, general);
      if (result > 0)
        *triangles += result;
      else
        p->Flags |= Y3DPOLYGON_SELECTED;
      continue;
    }
    // A triangle is its own triangle list; fewer corners make none.
    if (p->NumOfVertices < 3) {
      // A list left from a time when the polygon had more corners would otherwise still be drawn
      // and counted.
      free(p->ITriangles);
      p->ITriangles = nullptr;
      p->ITriangles_Count = 0;
      continue;
    }
    // A list that already holds one triangle is reused, so repeated updates do not allocate.
    // Otherwise the count drops to 0 before the allocation: if that fails, pointer and count both
    // say "no triangles" and the total is not raised.
    if (!p->ITriangles || p->ITriangles_Count != 1) {
      free(p->ITriangles);
      p->ITriangles_Count = 0;
      if (!(p->ITriangles = (int64_t *)malloc(3 * sizeof(int64_t))))
        continue;
      p->ITriangles_Count = 1;
    }
    // These are positions in the polygon's VertexNodes, not vertex indices; readers go through the
    // node to reach the vertex.
    p->ITriangles[0] = 0;
    p->ITriangles[1] = 1;
    p->ITriangles[2] = 2;
    ++*triangles;
  }
}

// Calls rewrite on every non-negative vertex index of polygons and strips.
template <typename Rewrite> void _Rewrite(Y3dPolyGroup *g, Rewrite rewrite)
{
  // Negative entries are separators between contours and stay as they are. Nodes are nodeSize
  // bytes apart, so the index is read and written through the helpers and whatever else a node
  // carries is untouched.
  const int32_t nodeSize = g->Base.VertexNodeSize;
  auto nodes = [&](void *array, int64_t count) {
    for (int64_t j = 0; array && j < count; j++) {
      int32_t index = _Index(array, nodeSize, j);
      if (index >= 0)
        _SetIndex(array, nodeSize, j, rewrite(index));
    }
  };
  for (int64_t i = 0; i < g->Polygons_Count; i++)
    nodes(g->Polygons[i].VertexNodes, g->Polygons[i].NumOfVertexNodes);
  for (int64_t i = 0; i < g->TriangleStrips_Count; i++)
    nodes(g->TriangleStrips[i].VertexNodes, g->TriangleStrips[i].NumOfVertexNodes);
}

// Area of triangle abc as half the length of the cross product of two edges; the winding does not
// matter. For (0,0,0), (2,0,0), (0,3,0) the cross product is (0,0,6), its squared length 36, and
// the area 6 * 0.5 = 3.
float _HalfCross(const _Vec3 &a, const _Vec3 &b, const _Vec3 &c)
{
  float u[3], v[3], n[3];
  _Sub3(b.v, a.v, u);
  _Sub3(c.v, a.v, v);
  _Cross3(u, v, n);
  return (float)(sqrt((double)_Dot3(n, n)) * 0.5);
}

} // namespace

// Body of one worker. It claims a range under the mutex, triangulates it unlocked, and repeats
// until the polygons run out. The cast from ThreadSet to the job depends on the set being at the
// very start of the job record.
void *_Y3dPolyGroup_CreateRenderablePolygons_Thread(void *record)
{
  Y3dRenderablePolygonsJob *job = (Y3dRenderablePolygonsJob *)((YThread *)record)->ThreadSet;
  YThreadSet1D *set = &job->Set;
  Y3dPolyGroup *g = job->Group;
  _Scratch scratch;
  // Totals stay local while working, so the shared ones are touched once per thread.
  int64_t triangles = 0, corners = 0;
  pthread_mutex_lock(&set->ProgressMutex);
  while (set->NumOfItemsDone < g->Polygons_Count) {
    const int64_t from = set->NumOfItemsDone;
    const int64_t to = std::min(from + _Claim, g->Polygons_Count);
    // The counter moves before the work is done, so it means "claimed", not "finished"; that is
    // what keeps two threads off the same polygon. With 8200 polygons the last claim is the short
    // range 8192 to 8200.
    set->NumOfItemsDone = to;
    pthread_mutex_unlock(&set->ProgressMutex);
    _Range(g, job->Vertices, job->NumOfVertices, job->VertexSize, job->General, scratch, from, to,
           &triangles, &corners);
    pthread_mutex_lock(&set->ProgressMutex);
  }
  pthread_mutex_unlock(&set->ProgressMutex);
  pthread_mutex_lock(&set->ProgressMutex);
  // Other workers add to the same two totals, so this needs the mutex.
  g->NumOfRenderedVertices += corners;
  job->NumOfTriangles += triangles;
  pthread_mutex_unlock(&set->ProgressMutex);
  return nullptr;
}

// Brings the triangle lists up to date and returns the number of triangles. NumOfRenderedVertices
// receives the sum of the polygons' corners, including polygons that yield no triangle.
int64_t Y3dPolyGroup_CreateRenderablePolygons(Y3dPolyGroup *g, const void *vertices,
                                              int64_t numOfVertices, int32_t vertexSize,
                                              int general, int32_t threads)
{
  // The workers add to this value instead of setting it, so it must be zero before they start.
  g->NumOfRenderedVertices = 0;
  if (threads >= 2 && g->Polygons_Count >= _ThreadedFrom) {
    Y3dRenderablePolygonsJob job = {};
    YThreadSet1D_Init(&job.Set);
    job.Set.Set.NumOfThreads = threads;
    job.Group = g;
    job.Vertices = vertices;
    job.NumOfVertices = numOfVertices;
    job.VertexSize = vertexSize;
    job.General = (uint8_t)general;
    // The job lives in this stack frame and its total is read right after, so the workers must be
    // done with it when this returns.
    YThreadSet_Run1D(&job.Set, g->Polygons_Count, (int32_t)sizeof(YThread), nullptr, nullptr,
                     _Y3dPolyGroup_CreateRenderablePolygons_Thread);
    YThreadSet1D_FreeContents(&job.Set);
    return job.NumOfTriangles;
  }
  _Scratch scratch;
  int64_t triangles = 0, corners = 0;
  _Range(g, vertices, numOfVertices, vertexSize, general, scratch, 0, g->Polygons_Count, &triangles,
         &corners);
  g->NumOfRenderedVertices = corners;
  return triangles;
}

// Writes one record per triangle for polygons that are split and one record for a polygon that is
// copied whole; the caller must size destination for that. A quad with two triangles plus an
// unselected pentagon under selectedOnly takes 3 records. Old contents of destination are
// overwritten without being freed.
void Y3dPolygons_Triangulate(const Y3dPolygon *source, int64_t count, int32_t nodeSize,
                             int selectedOnly, Y3dPolygon *destination)
{
  Y3dPolygon *d = destination;
  for (int64_t i = 0; i < count; i++) {
    const Y3dPolygon *s = &source[i];
    if (s->ITriangles && (!selectedOnly || (s->Flags & Y3DPOLYGON_SELECTED))) {
      for (int64_t t = 0; t < s->ITriangles_Count; t++, d++) {
        memset(d, 0, sizeof *d);
        memcpy(d->Normal, s->Normal, sizeof d->Normal);
        memcpy(d->Center, s->Center, sizeof d->Center);
        d->Flags = s->Flags;
        // Without memory the record keeps zero corners, but its slot is still used up, so later
        // triangles land where the caller expects them.
        if (!(d->VertexNodes = Y3dVertexNodes_New(3, nodeSize)))
          continue;
        // Whole nodes are copied, so per-corner data stored behind the index follows its corner.
        for (int k = 0; k < 3; k++)
          memcpy((char *)d->VertexNodes + k * nodeSize,
                 (const char *)s->VertexNodes + s->ITriangles[3 * t + k] * nodeSize, (size_t)nodeSize);
        d->NumOfVertices = d->NumOfVertexNodes = d->NumOfExteriorVertices = 3;
      }
      continue;
    }
    memset(d, 0, sizeof *d);
    memcpy(d->Normal, s->Normal, sizeof d->Normal);
    memcpy(d->Center, s->Center, sizeof d->Center);
    d->Flags = s->Flags;
    // The corner counts are set only once the nodes exist; a failed allocation therefore leaves an
    // empty polygon instead of counts without nodes.
    if (s->VertexNodes && s->NumOfVertexNodes > 0 &&
        (d->VertexNodes = Y3dVertexNodes_New(s->NumOfVertexNodes, nodeSize))) {
      memcpy(d->VertexNodes, s->VertexNodes, (size_t)s->NumOfVertexNodes * (size_t)nodeSize);
      d->NumOfVertices = s->NumOfVertices;
      d->NumOfVertexNodes = s->NumOfVertexNodes;
      d->NumOfExteriorVertices = s->NumOfExteriorVertices;
      // The copy gets its own list, since source and destination are freed separately.
      if (s->ITriangles && s->ITriangles_Count > 0 &&
          (d->ITriangles = (int64_t *)malloc((size_t)s->ITriangles_Count * 3 * sizeof(int64_t)))) {
        memcpy(d->ITriangles, s->ITriangles, (size_t)s->ITriangles_Count * 3 * sizeof(int64_t));
        d->ITriangles_Count = s->ITriangles_Count;
      }
    }
    d++;
  }
}

// Maps triangle corners to collected corners, three entries per triangle. The caller frees the
// table; null means no memory. Pass the total from Y3dPolyGroup_CountTriangles: a smaller number
// cuts the table short, a larger one leaves its tail unset.
int64_t *Y3dPolyGroup_CreateTriangleVtxToPolyVtxTable(const Y3dPolyGroup *g, int64_t numOfTriangles)
{
  // At least one triangle's room is requested, so an empty group still gets a non-null table.
  int64_t *table = (int64_t *)malloc((size_t)std::max<int64_t>(numOfTriangles, 1) * 3 * sizeof(int64_t));
  if (!table)
    return nullptr;
  // Entries are corner ordinals in the order the corners are collected: a
  // polygon's base counts the corners of every polygon before it, and a node
  // position counts the corners before it (separators do not), so holes
  // stay within their polygon.
  int64_t base = 0, written = 0;
  const int32_t nodeSize = g->Base.VertexNodeSize;
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    const Y3dPolygon *p = &g->Polygons[i];
    // Turns a node position into a corner number by subtracting the separators before it. With
    // four outer corners at 0 to 3 and a separator at 4, the first hole corner at position 5
    // becomes 4.
    auto ordinal = [&](int64_t position) {
      int64_t separators = 0;
      for (int64_t j = 0; j < position; j++)
        separators += _Index(p->VertexNodes, nodeSize, j) < 0;
      return position - separators;
    };
    if (p->NumOfVertices == 3) {
      for (int k = 0; k < 3 && written < 3 * numOfTriangles; k++)
        table[written++] = base + k;
    } else if (p->ITriangles) {
      for (int64_t t = 0; t < p->ITriangles_Count; t++)
        for (int k = 0; k < 3 && written < 3 * numOfTriangles; k++)
          table[written++] = base + ordinal(p->ITriangles[3 * t + k]);
    }
    // Polygons without triangles advance the base too, because their corners are collected as
    // well. After a triangle the base is 3, so a quad split into 0 1 2 and 0 2 3 writes 3 4 5 and
    // 3 5 6.
    base += std::max<int64_t>(p->NumOfVertices, 0);
  }
  return table;
}

// Returns the total and, when starts is given, stores the number of the first triangle of each
// polygon; starts then needs Polygons_Count entries. A triangle, a quad and a triangle give 0, 1,
// 3 and a total of 4.
int64_t Y3dPolyGroup_CountTriangles(const Y3dPolyGroup *g, int64_t *starts)
{
  int64_t total = 0;
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    if (starts)
      starts[i] = total;
    const Y3dPolygon *p = &g->Polygons[i];
    // A three-cornered polygon counts as one even without a list, in step with the corner table.
    total += p->NumOfVertices == 3 ? 1 : std::max<int64_t>(p->ITriangles_Count, 0);
  }
  return total;
}

// The map must have an entry for every non-negative index in use. The low 32 bits are kept, so an
// entry of -1 stays -1 and the node then reads as a separator.
void Y3dPolyGroup_RemapVertexIndices(Y3dPolyGroup *g, const int64_t *map)
{
  _Rewrite(g, [&](int32_t i) { return (int32_t)(uint32_t)(map[i] & 0xFFFFFFFF); });
}

// With delta 100 the nodes 0 1 2 -1 3 become 100 101 102 -1 103.
void Y3dPolyGroup_OffsetVertexIndices(Y3dPolyGroup *g, int32_t delta)
{
  _Rewrite(g, [&](int32_t i) { return i + delta; });
}

// Sums the triangle areas from the mesh's positions. Polygons with more than three corners must
// have been triangulated first; without a list they add nothing.
float Y3dMeshPolyGroup_Area(const Y3dVertexGeometry *mesh, const Y3dPolyGroup *g)
{
  float area = 0;
  const int32_t nodeSize = g->Base.VertexNodeSize;
  // Two steps: node position to vertex index, then vertex index to its coordinates.
  auto position = [&](const Y3dPolygon *p, int64_t node) {
    return _Position(mesh->Vertices, mesh->VertexSize, _Index(p->VertexNodes, nodeSize, node));
  };
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    const Y3dPolygon *p = &g->Polygons[i];
    if (!p->VertexNodes) {
      const char *meshName = mesh->Geometry.Object.Header.Name;
      const char *name = g->Base.Header.Name;
      printf("%s() %s:%d  <%s%s%s> PolyGroup %3lld <<%s>>  Polygon %lld has no VertexNodes\n",
             __func__, Y_FILE_NAME, __LINE__, YCodeCyan, meshName ? meshName : "", YCodeNormal,
             (long long)g->ID, name ? name : "", (long long)i);
      fflush(stdout);
      continue;
    }
    if (p->NumOfVertices == 3) {
      area += _HalfCross(position(p, 0), position(p, 1), position(p, 2));
      continue;
    }
    for (int64_t t = 0; p->ITriangles && t < p->ITriangles_Count; t++) {
      const int64_t *tri = p->ITriangles + 3 * t;
      area += _HalfCross(position(p, tri[0]), position(p, tri[1]), position(p, tri[2]));
    }
  }
  return area;
}

// Uses the two edges stored with each render triangle, so no vertex is read; a group without
// triangles has area 0.
float Y3dRPolyGroup_Area(const Y3dRPolyGroup *g)
{
  float area = 0;
  for (int64_t i = 0; g->triangles && i < g->triangleCount; i++) {
    float n[3];
    _Cross3(g->triangles[i].edge1, g->triangles[i].edge2, n);
    area += _Length3(n) * 0.5f;
  }
  return area;
}
