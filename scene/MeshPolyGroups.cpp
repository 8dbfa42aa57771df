// The mesh's poly groups, their polygons and strips, the renderable polygons
// and normals of every group, the mesh's bounding boxes (plain, transformed
// and perspective-projected), dropping cached data, and the edge check.
#include "MeshInternal.h"

#include "ycore/Log.h"
#include "ycore/ResourceList.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/ThreadSet.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "Vec3.h"

namespace {

// Appends n zeroed strips to the group and returns the first of them, or null when n is not
// positive or memory runs out. The pointer stays good only until the next append, since growing
// may move the whole array.
Y3dTriangleStrip *_AddStrips(Y3dPolyGroup *g, int64_t n)
{
  const int64_t total = g->TriangleStrips_Count + n;
  if (n <= 0)
    return nullptr;
  if (total > g->TriangleStrips_CountAllocated) {
    // Growing by at least n means one step is enough: with 60 strips in 64 places, adding 10 grows
    // to 128, and adding 100 grows to 164, which holds the 160 needed.
    const int64_t allocated = g->TriangleStrips_CountAllocated + std::max<int64_t>(64, n);
    // The result goes to a separate pointer first, so a failed realloc leaves the group's old
    // array and both counts as they were.
    auto *grown =
      (Y3dTriangleStrip *)realloc(g->TriangleStrips, (size_t)allocated * sizeof(Y3dTriangleStrip));
    if (!grown)
      return nullptr;
    g->TriangleStrips = grown;
    g->TriangleStrips_CountAllocated = allocated;
  }
  Y3dTriangleStrip *first = g->TriangleStrips + g->TriangleStrips_Count;
  // Neither realloc nor an earlier, larger allocation promises zeroes in these places, so they are
  // cleared on every append.
  memset(first, 0, (size_t)n * sizeof(Y3dTriangleStrip));
  g->TriangleStrips_Count = total;
  return first;
}

// Groups below 4096 polygons are handled on one thread; from 4096 on, the library's thread count
// is used.
int32_t _Threads(const Y3dPolyGroup *g)
{
  return g->Polygons_Count < 4096 ? 1 : (int32_t)YThreads_OptimalThreadCount();
}

// Runs each(x, y, z) over the vertices that pass the filter: all of them,
// or the marked ones. 0 when none passes.
template <typename F> int _Filtered(Y3dMesh *mesh, int filter, F &&each)
{
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  if (g->NumOfVertices <= 0)
    return 0;
  // This call has to come before the loop, because the loop relies on its count and, for a partial
  // result, on the marks in the vertex flags.
  const int64_t count = Y3dMesh_FilterVertices(mesh, filter);
  if (count <= 0)
    return 0;
  // When every vertex passes, the marks are not consulted at all; they matter only when some
  // vertices pass and others don't.
  const bool all = count == g->NumOfVertices;
  for (int64_t i = 0; i < g->NumOfVertices; i++) {
    const char *v = (const char *)g->Vertices + i * g->VertexSize;
    uint16_t flags;
    // A vertex is a run of bytes with its own stride, so fields are copied out rather than read
    // through a typed pointer, which would assume alignment.
    memcpy(&flags, v + Y3DVERTEX_FLAGS_OFFSET, sizeof flags);
    if (all || (flags & Y3DVERTEX_FILTER_MARK)) {
      float p[3];
      memcpy(p, v, sizeof p);
      each(p);
    }
  }
  return 1;
}

// Extends the box by a point; the first point starts it.
struct _Extent {
  // While this is false the six zeros below are not a box. Without it, points between 5 and 7
  // would get a minimum of 0. Callers test it before they use Box().
  bool Started = false;
  // Six scalars rather than the box's arrays, so that a loop over a large
  // mesh keeps them in registers.
  float MinX = 0, MinY = 0, MinZ = 0, MaxX = 0, MaxY = 0, MaxZ = 0;
  void Add(const float p[3])
  {
    if (!Started) {
      MinX = MaxX = p[0];
      MinY = MaxY = p[1];
      MinZ = MaxZ = p[2];
      Started = true;
      return;
    }
    MinX = std::min(MinX, p[0]);
    MinY = std::min(MinY, p[1]);
    MinZ = std::min(MinZ, p[2]);
    MaxX = std::max(MaxX, p[0]);
    MaxY = std::max(MaxY, p[1]);
    MaxZ = std::max(MaxZ, p[2]);
  }
  Y3dBBox Box() const { return {{MinX, MinY, MinZ}, {MaxX, MaxY, MaxZ}}; }
};

// The check's lines: the header once before the first, each flushed.
struct _Report {
  const Y3dMesh *Mesh;
  std::string Prefix;
  bool Headed = false;

  // Printing the header on demand keeps a mesh with nothing to report silent.
  void Head()
  {
    if (Headed)
      return;
    Headed = true;
    printf("%s%s() %s:%d  <%s%p%s:%s%s%s>\n", Prefix.c_str(), "Y3dMesh_Check", Y_FILE_NAME,
           __LINE__, YCodeCyan, (const void *)Mesh, YCodeNormal, YCodeYellow, _MeshName(Mesh),
           YCodeNormal);
  }

  // The attribute counts the implicit object as argument 1, so the format is argument 2 and its
  // values start at 3.
  void operator()(const char *format, ...) __attribute__((format(printf, 2, 3)))
  {
    Head();
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
  }
};

} // namespace

// ---- Poly groups ----

Y3dPolyGroup *Y3dMesh_PolyGroupAdd(Y3dMesh *mesh)
{
  // Creates a group and puts it in the mesh's list; if the list can't take it, the new group is
  // deleted again and null is returned.
  Y3dPolyGroup *g = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
  if (!g)
    return nullptr;
  if (!_YLst_ObjectAdd((YObject ***)&mesh->PolyGroups, &mesh->PolyGroups_Count, &g->Base.Header)) {
    _Y_Delete(&g->Base.Header);
    return nullptr;
  }
  // This points into the mesh itself, so it is good only as long as the mesh lives and stays where
  // it is.
  g->Mesh = &mesh->VertexGeometry;
  return g;
}

// Adds an existing group. A group already in the list is refused, so no group appears twice
// through this call, which the per-group loops below would otherwise process twice.
int Y3dMesh_AppendPolyGroup(Y3dMesh *mesh, Y3dPolyGroup *g)
{
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    if (mesh->PolyGroups[k] == g)
      return YRES_ALREADY_EXISTS;
  if (!_YLst_ObjectAdd((YObject ***)&mesh->PolyGroups, &mesh->PolyGroups_Count, &g->Base.Header))
    return YRES_NO_MEMORY;
  // Set only after the list has accepted the group, so a failed call leaves the group's previous
  // Mesh pointer alone.
  g->Mesh = &mesh->VertexGeometry;
  return 0;
}

int Y3dMesh_PolyGroupDel(Y3dMesh *mesh, Y3dPolyGroup *g)
{
  return YLst_ObjectRemove((YObject ***)&mesh->PolyGroups, &mesh->PolyGroups_Count,
                           &g->Base.Header)
           ? 0
           : YRES_NOT_FOUND;
}

void Y3dMesh_PolyGroupsFree(Y3dMesh *mesh)
{
  // The render data goes first, while the groups are still there.
  Y3dMesh_RenderDataFree(mesh);
  YLst_ObjectsFree((YObject ***)&mesh->PolyGroups, &mesh->PolyGroups_Count);
}

// Empties the groups but leaves them in the mesh's list.
void Y3dMesh_PolygonsFree(Y3dMesh *mesh)
{
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    Y3dPolyGroup_FreePolygons(mesh->PolyGroups[k]);
}

int64_t Y3dMesh_NumOfSelectedPolygons(Y3dMesh *mesh)
{
  int64_t sum = 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    sum += Y3dPolyGroup_NumOfSelectedPolygons(mesh->PolyGroups[k]);
  return sum;
}

// Operation 1 sets the bits, 2 clears them and 3 replaces the whole value; other operations do
// nothing. Flags 0110 with bits 0011 become 0111, 0100 and 0011 in turn.
void Y3dMesh_ChangePolygonFlags(Y3dMesh *mesh, uint16_t bits, int operation)
{
  if (operation < 1 || operation > 3)
    return;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    for (int64_t j = 0; j < g->Polygons_Count; j++) {
      uint16_t &flags = g->Polygons[j].Flags;
      flags = operation == 1 ? flags | bits : operation == 2 ? flags & (uint16_t)~bits : bits;
    }
  }
}

Y3dPolygon *Y3dMesh_PolyGroupAddPolygon(Y3dMesh *, Y3dPolyGroup *g)
{
  return Y3dPolyGroup_AddPolygon(g);
}

Y3dPolygon *Y3dMesh_PolyGroupAddPolygons(Y3dMesh *, Y3dPolyGroup *g, int64_t n)
{
  return Y3dPolyGroup_AddPolygons(g, n);
}

// Appends a polygon whose vertex indices follow as count arguments of int32_t size; passing fewer
// than count is undefined. With count below 1 the polygon is returned without nodes.
Y3dPolygon *Y3dMesh_AddAndInitPolygon(Y3dMesh *, Y3dPolyGroup *g, void *, int64_t count, ...)
{
  Y3dPolygon *p = Y3dPolyGroup_AddPolygon(g);
  if (!p || count < 1)
    return p;
  const int32_t nodeSize = g->Base.VertexNodeSize;
  p->VertexNodes = calloc((size_t)count, (size_t)nodeSize);
  if (!p->VertexNodes) {
    // The new polygon is the last one, so lowering the count is enough to take it back.
    g->Polygons_Count--;
    return nullptr;
  }
  va_list args;
  va_start(args, count);
  for (int64_t i = 0; i < count; i++)
    _SetIndex(p->VertexNodes, nodeSize, i, va_arg(args, int32_t));
  va_end(args);
  // All nodes are exterior ones here, so the three counts agree.
  p->NumOfVertices = p->NumOfVertexNodes = p->NumOfExteriorVertices = count;
  return p;
}

void Y3dMesh_RemovePolygon(Y3dMesh *, Y3dPolyGroup *g, Y3dPolygon *p)
{
  // Only a polygon inside the group's array; addresses are compared as
  // numbers, since p may point anywhere.
  const uintptr_t at = (uintptr_t)p, first = (uintptr_t)g->Polygons;
  // The end is exclusive: with three polygons, the address just after the third is refused. A
  // pointer outside the array is ignored without any message.
  if (g->Polygons && at >= first && at < first + (uintptr_t)g->Polygons_Count * sizeof *p)
    Y3dPolyGroup_DeletePolygon(g, p);
}

Y3dTriangleStrip *Y3dMesh_PolyGroupAddTriangleStrip(Y3dMesh *, Y3dPolyGroup *g)
{
  return _AddStrips(g, 1);
}

Y3dTriangleStrip *Y3dMesh_PolyGroupAddTriangleStrips(Y3dMesh *, Y3dPolyGroup *g, int64_t n)
{
  return _AddStrips(g, n);
}

// ---- Renderable polygons and normals ----

int64_t Y3dMesh_CreateRenderablePolygons(Y3dMesh *mesh, int flag)
{
  const Y3dVertexGeometry *v = &mesh->VertexGeometry;
  // This start value is returned only when there are no groups, and is then 0. Otherwise the
  // result is that of the last group, not a sum.
  int64_t result = mesh->PolyGroups_Count;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    result = Y3dPolyGroup_CreateRenderablePolygons(mesh->PolyGroups[k], v->Vertices,
                                                   v->NumOfVertices, v->VertexSize, flag,
                                                   _Threads(mesh->PolyGroups[k]));
  return result;
}

void Y3dMesh_RecomputePolygonNormals(Y3dMesh *mesh)
{
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    Y3dMeshPolyGroup_RefreshPolygonNormals(&mesh->VertexGeometry, mesh->PolyGroups[k]);
}

// Rebuilds normals in a fixed order: the vertex links, then polygon normals, then each group's
// normals by its own type and smoothing angle, and last, on request, the normals stored in the
// vertices.
void Y3dMesh_RecomputeNormals(Y3dMesh *mesh, int allPolygons, int vertexNormals)
{
  Y3dMesh_GetVertexLinksNew(mesh, Y3DLINKS_EDGES | Y3DLINKS_POLYGONS);
  Y3dVertexGeometry *v = &mesh->VertexGeometry;
  if (v->NumOfVertices > 0 && mesh->PolyGroups_Count > 0) {
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
      Y3dPolyGroup *g = mesh->PolyGroups[k];
      // With allPolygons at 0, a group carrying this flag keeps the polygon normals it has; the
      // other groups are refreshed either way.
      if (allPolygons || !(g->Base.DisplayInvalid & Y3DPOLYGROUP_POLYGON_NORMALS_CHANGED))
        Y3dMeshPolyGroup_RefreshPolygonNormals(v, g);
    }
    // A second loop, so that the polygon normals of every group are settled before the first
    // group's normals are refreshed.
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
      Y3dPolyGroup *g = mesh->PolyGroups[k];
      Y3dMeshPolyGroup_RefreshNormals(v, g, g->VertexNormalType, g->SmoothingAngle);
    }
  }
  if (vertexNormals) {
    const YResourceList attributes = {v->VertexAttributes, v->NumOfVertexAttributes};
    // The attribute is looked for first because Y3dMesh_GenerateVertexNormals adds one when it is
    // lacking; this call must not change the vertex layout.
    if (YResourceList_ResourceBySemanticAndIndex(&attributes, Y3dVtxAttribute_Normal, 0,
                                                 nullptr) >= 0)
      Y3dMesh_GenerateVertexNormals(mesh);
  }
}

// Returns one record of four floats per vertex, which the caller frees: the averaged direction,
// then the number of normals summed. Kind 1 sums polygon normals and kind 2 edge normals; any
// other kind leaves the records zero.
float *Y3dMesh_GetVertexNormals(Y3dVertexGeometry *geometry, int32_t kind)
{
  // The geometry must be the one at the start of a Y3dMesh, since the groups, edges and links are
  // reached through this cast.
  Y3dMesh *mesh = (Y3dMesh *)geometry;
  const int64_t n = geometry->NumOfVertices;
  if (n <= 0)
    return nullptr;
  // Zeroed memory serves as the start of the sums.
  float *records = (float *)calloc((size_t)n, Y3DVERTEXNORMAL_RECORD_SIZE);
  if (!records)
    return nullptr;
  std::vector<int32_t> counts((size_t)n, 0);
  auto add = [&](int64_t v, const float normal[3]) {
    for (int c = 0; c < 3; c++)
      records[4 * v + c] += normal[c];
    counts[(size_t)v]++;
  };
  if (kind == 2) {
    // Edge normals need the winged edges and the link cache with edges;
    // what is missing is built here.
    if (mesh->NumOfEdges > 0 && !mesh->WingedEdges)
      Y3dMesh_CreateWingedEdgesFromEdges(mesh, 1);
    float *edgeNormals = Y3dMesh_GetEdgeNormals(mesh);
    const Y3dVertexLinks *links = Y3dMesh_GetVertexLinksNew(mesh, Y3DLINKS_EDGES);
    // If the edge normals or the links could not be had, the loop is skipped and the records stay
    // zero with a count of 0.
    for (int64_t v = 0; edgeNormals && links && v < n; v++) {
      const Y3dVertexLinks *link = _LinkAt((Y3dVertexLinks *)links, v, mesh->VertexLinkSize);
      for (int64_t i = 0; i < link->EdgeEnds_Count; i++)
        add(v, edgeNormals + 4 * link->EdgeEnds[i].Edge);
    }
    // The edge normals belong to this function once returned; a null result is fine for free.
    free(edgeNormals);
  } else if (kind == 1) {
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
      const Y3dPolyGroup *g = mesh->PolyGroups[k];
      for (int64_t j = 0; j < g->Polygons_Count; j++) {
        const Y3dPolygon &p = g->Polygons[j];
        // Only exterior nodes count, so a vertex used solely by a polygon's remaining nodes gets
        // nothing from it.
        for (int64_t i = 0; p.VertexNodes && i < p.NumOfExteriorVertices; i++) {
          const int32_t v = _Index(p.VertexNodes, g->Base.VertexNodeSize, i);
          if (v >= 0 && v < n)
            add(v, p.Normal);
        }
      }
    }
  }
  for (int64_t v = 0; v < n; v++) {
    float *normal = records + 4 * v;
    // Opposite normals can cancel: (0,0,1) and (0,0,-1) sum to zero, which has no direction, so
    // the record keeps the zero vector with a count of 2.
    if (_Dot3(normal, normal) > 0)
      _Normalize3(normal, normal);
    // The fourth float holds the bits of an int32_t, not a float value; readers must copy it back
    // out as an integer.
    memcpy(normal + 3, &counts[(size_t)v], sizeof(int32_t));
  }
  return records;
}

// ---- Bounds and caches ----

namespace {

typedef float _Lanes __attribute__((vector_size(16)));

// The box of every vertex when a vertex has room for four floats: x, y and
// z in the first three lanes of one register each for the minimum and the
// maximum, the same comparisons as _Extent's.
void _AllVerticesBox(const Y3dVertexGeometry *g, Y3dBBox *box)
{
  // Needs at least one vertex and a stride of 16 bytes or more, because each load takes 16 bytes.
  // The fourth lane carries whatever follows the position and is never read out.
  const char *v = (const char *)g->Vertices;
  _Lanes lo, hi, p;
  memcpy(&lo, v, sizeof lo);
  hi = lo;
  for (int64_t i = 1; i < g->NumOfVertices; i++) {
    memcpy(&p, v + i * g->VertexSize, sizeof p);
    // The choice is made lane by lane. A comparison with NaN is false, so a NaN coordinate leaves
    // the lane unchanged, as std::min and std::max do in _Extent.
    lo = p < lo ? p : lo;
    hi = hi < p ? p : hi;
  }
  *box = {{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
}

} // namespace

// Returns 1 and fills the box, or returns 0 and leaves it untouched when no vertex passes the
// filter.
int Y3dMesh_GetBoundingBox(Y3dMesh *mesh, int filter, Y3dBBox *box)
{
  const Y3dVertexGeometry *g = &mesh->VertexGeometry;
  // Vertices of 12 bytes must take the slower way: a 16-byte load of the last one would read past
  // the end of the array.
  if (filter == Y3DFILTER_ALL && g->VertexSize >= (int32_t)sizeof(_Lanes) && g->NumOfVertices > 0) {
    _AllVerticesBox(g, box);
    return 1;
  }
  _Extent extent;
  if (!_Filtered(mesh, filter, [&](const float p[3]) { extent.Add(p); }) || !extent.Started)
    return 0;
  *box = extent.Box();
  return 1;
}

// Transforms each passing vertex and bounds the results, which gives a tighter box under rotation
// than transforming the corners of the plain box.
int Y3dMesh_GetTransformedBoundingBox(Y3dMesh *mesh, const Y3dMatrix m, int filter, Y3dBBox *box)
{
  _Extent extent;
  auto each = [&](const float p[3]) {
    float q[3];
    _TransformPoint3(m, p, q);
    extent.Add(q);
  };
  if (!_Filtered(mesh, filter, each) || !extent.Started)
    return 0;
  *box = extent.Box();
  return 1;
}

// Bounds x / w and y / w of the passing vertices in two floats each of min and max. The optional
// extreme receives four floats, not a box: the untransformed position of the vertex farthest out,
// then its reach.
int Y3dMesh_GetPerspectiveProjectedBoundingBox(Y3dMesh *mesh, const Y3dMatrix m, int filter,
                                               float *min, float *max, Y3dBBox *extreme)
{
  bool started = false;
  float far[4] = {0, 0, 0, 0};
  auto each = [&](const float p[3]) {
    // The matrix keeps its translation-style terms last in each row, so w takes every fourth
    // element, starting at 3.
    const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    float q[3];
    _TransformPoint3(m, p, q);
    const float x = q[0] / w, y = q[1] / w;
    // The larger of the two distances from the centre: a transformed (4, -6) with w = 2 gives x =
    // 2, y = -3 and a reach of 3.
    const float reach = std::max(fabsf(x), fabsf(y));
    // The strict comparison keeps the first vertex when several reach equally far.
    if (!started || reach > far[3]) {
      memcpy(far, p, 3 * sizeof(float));
      far[3] = reach;
    }
    // The first vertex overwrites min and max, so the caller need not prepare them.
    min[0] = started ? std::min(min[0], x) : x;
    min[1] = started ? std::min(min[1], y) : y;
    max[0] = started ? std::max(max[0], x) : x;
    max[1] = started ? std::max(max[1], y) : y;
    started = true;
  };
  if (!_Filtered(mesh, filter, each))
    return 0;
  if (extreme)
    memcpy(extreme, far, sizeof far);
  return 1;
}

// Drops only what can be derived again: render data, vertex links, winged edges and the groups'
// edge indices. Polygons, vertices and the mesh's edge list stay.
void Y3dMesh_FreeCaches(Y3dMesh *mesh)
{
  Y3dMesh_RenderDataFree(mesh);
  Y3dMesh_VertexLinksNewFree(&mesh->VertexGeometry);
  Y3dMesh_WingedEdgesFree(mesh);
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    free(g->EdgeIndices);
    // With pointer and count cleared together, a second call has nothing left to free here.
    g->EdgeIndices = nullptr;
    g->EdgeIndices_Count = 0;
  }
}

// Prints what it finds and returns 0 or YRES_CORRUPT_DATA. Missing vertices or groups are reported
// but do not change the result. Edges are checked one by one, and then for duplicates.
int Y3dMesh_Check(Y3dMesh *mesh, int32_t indent)
{
  _Report say{mesh, std::string((size_t)std::max(indent, 0), ' ')};
  // Points into the report's own string, which must not be changed while this is in use.
  const char *pre = say.Prefix.c_str();
  const Y3dVertexGeometry *v = &mesh->VertexGeometry;
  int result = 0;
  if (v->NumOfVertices <= 0)
    say("%sNo Vertices\n", pre);
  if (mesh->PolyGroups_Count <= 0)
    say("%sNo PolyGroups\n", pre);
  if (mesh->NumOfEdges <= 0 || !mesh->Edges) {
    int64_t total = 0;
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
      const Y3dPolyGroup *g = mesh->PolyGroups[k];
      total += g->Polygons_Count;
      if (g->Polygons_Count > 0 && g->EdgeIndices_Count <= 0) {
        say("  %sPolyGroup %lld <<%s>>  Polygons: %lld, but no Edges%s\n", pre, (long long)k,
            g->Base.Header.Name ? g->Base.Header.Name : "", (long long)g->Polygons_Count,
            YCodeNormal);
        result = YRES_CORRUPT_DATA;
      }
    }
    if (total > 0)
      say("%s%sPolygons: %lld, but no Edges%s\n", pre, YCodeRed, (long long)total, YCodeNormal);
    else
      say("%sNo Polygons, no Edges\n", pre);
    return result;
  }
  bool ordered = true;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
    const Y3dEdge &e = mesh->Edges[i];
    bool opened = false;
    // Opens the edge's line at its first problem and appends later ones. In a mesh of 5 vertices,
    // an edge 7 -> 7 gets three texts on one line: Start too big, End too big, and both equal.
    auto problem = [&](const char *text) {
      if (!opened)
        say("%sEdge %4lld (%4lld -> %4lld): ", pre, (long long)i, (long long)e.Start,
            (long long)e.End);
      opened = true;
      say(" %s%s%s%s", pre, YCodeRed, text, YCodeNormal);
      result = YRES_CORRUPT_DATA;
    };
    // An end below 0 or beyond the vertices.
    auto range = [&](const char *negative, const char *which, int32_t value) {
      char text[96];
      if (value < 0) {
        problem(negative);
      } else if (value >= v->NumOfVertices) {
        snprintf(text, sizeof text, "%s is too big (%lld of %lld)", which, (long long)value,
                 (long long)v->NumOfVertices);
        problem(text);
      }
    };
    range("Start < 0", "Start", e.Start);
    range("End is < 0", "End", e.End);
    if (e.End < e.Start) {
      problem("Start > End");
      ordered = false;
    } else if (e.End == e.Start) {
      problem("Start = End)");
      ordered = false;
    }
    if (opened)
      say("\n");
  }
  if (!ordered)
    return result;
  // A strictly rising sequence of (Start, End) can't hold equal neighbours or any duplicates, so a
  // sorted edge list is passed without being copied and sorted.
  bool increasing = true;
  for (int64_t i = 1; i < mesh->NumOfEdges && increasing; i++) {
    const Y3dEdge &a = mesh->Edges[i - 1], &b = mesh->Edges[i];
    increasing = std::tie(a.Start, a.End) < std::tie(b.Start, b.End);
  }
  if (increasing)
    return result;
  // The edge's index comes third, so equal edges end up in index order and the lowest one is
  // printed as the original. Unsorted edges without duplicates are not an error.
  std::vector<std::tuple<int32_t, int32_t, int64_t>> sorted;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    sorted.emplace_back(mesh->Edges[i].Start, mesh->Edges[i].End, i);
  std::sort(sorted.begin(), sorted.end());
  // Walks runs of equal edges: for (1,2) at index 0, (1,2) at index 4 and (2,3) at index 1, the
  // first run names edge 0 and lists edge 4, and the second run is single.
  for (size_t i = 0; i < sorted.size();) {
    size_t end = i + 1;
    while (end < sorted.size() && std::get<0>(sorted[end]) == std::get<0>(sorted[i]) &&
           std::get<1>(sorted[end]) == std::get<1>(sorted[i]))
      end++;
    if (end - i > 1) {
      say("%sEdge %4lld (%4lld -> %4lld): ", pre, (long long)std::get<2>(sorted[i]),
          (long long)std::get<0>(sorted[i]), (long long)std::get<1>(sorted[i]));
      say(" %sduplicate(s) found%s:", YCodeRed, YCodeNormal);
      for (size_t d = i + 1; d < end; d++)
        say(" Edge %4lld (%4lld -> %4lld)", (long long)std::get<2>(sorted[d]),
            (long long)std::get<0>(sorted[d]), (long long)std::get<1>(sorted[d]));
      say("\n");
      result = YRES_CORRUPT_DATA;
    }
    i = end;
  }
  return result;
}
