// Per-corner attributes of poly groups: building, extending and shrinking the
// vertex-node attribute list with the re-layout of every node, tangents, ST
// to UV, polygon and vertex-node normals, the check against the mesh, the
// indexable test, collecting nodes and matching two groups' attributes.
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Texture.h"

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"

#include "MeshInternal.h"
#include "Vec3.h"
#include "VertexNodes.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

// A size that YResource_Size reports as negative counts as zero, so the layout arithmetic for
// adding and deleting can't move bytes the wrong way.
int64_t _Size(const YResource &r)
{
  int64_t size = YResource_Size(&r);
  return size > 0 ? size : 0;
}

// Moves every polygon's nodes to newSize bytes each: bytes [0, keep) stay,
// bytes from oldFrom move to newFrom. All arrays are allocated first; false
// (nothing changed) when memory runs out.
bool _Relayout(Y3dPolyGroup *g, int32_t oldSize, int32_t newSize, int64_t keep, int64_t oldFrom,
               int64_t newFrom)
{
  // One slot per polygon, null from the start. Null marks a polygon without nodes, which the
  // second loop skips, and is harmless in the clean-up because free accepts it. The caller stores
  // newSize in VertexNodeSize after success; until then the group still describes the old records.
  std::vector<char *> fresh;
  try {
    fresh.assign((size_t)g->Polygons_Count, nullptr);
  } catch (...) {
    return false;
  }
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    const Y3dPolygon &p = g->Polygons[i];
    if (!p.VertexNodes || p.NumOfVertexNodes <= 0)
      continue;
    if (!(fresh[(size_t)i] = (char *)Y3dVertexNodes_New(p.NumOfVertexNodes, newSize))) {
      for (char *nodes : fresh)
        free(nodes);
      return false;
    }
  }
  // Nothing can fail from here on, so the polygons change over together. When 24-byte nodes gain 8
  // bytes at offset 16, keep is 16, oldFrom 16 and newFrom 24: bytes 0 to 15 stay and 16 to 23
  // land at 24 to 31. Deleting the 8 bytes again passes keep 16, oldFrom 24 and newFrom 16.
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    Y3dPolygon &p = g->Polygons[i];
    char *to = fresh[(size_t)i];
    if (!to)
      continue;
    _RelayoutRecords(p.VertexNodes, oldSize, to, newSize, p.NumOfVertexNodes, keep, oldFrom,
                     newFrom);
    free(p.VertexNodes);
    p.VertexNodes = to;
  }
  return true;
}

// Steps through the records by VertexNodeSize, so that field must match the arrays before the
// call. Records with a negative vertex index are visited too; a visitor that looks up a vertex has
// to test the index itself.
template <typename Visit> void _Nodes(Y3dPolyGroup *g, Visit visit)
{
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    Y3dPolygon &p = g->Polygons[i];
    for (int64_t j = 0; p.VertexNodes && j < p.NumOfVertexNodes; j++)
      visit(p, (char *)p.VertexNodes + j * g->Base.VertexNodeSize);
  }
}

} // namespace

// Replaces the list and the node size but leaves the polygons' node arrays as they are, so arrays
// in another layout must not be read with the new size. If the list can't be allocated it stays
// empty, and the size is that of an empty list.
void Y3dPolyGroup_VertexAttributesSetFromFlags(Y3dPolyGroup *g, uint32_t flags)
{
  YResourceList &list = g->Base.VertexNodeAttributes;
  Y3dVertexAttribute_ListFree(&list);
  struct Entry {
    uint32_t Flag;
    const char *Semantic;
    uint32_t Type;
    int64_t Count;
    uint32_t ElementSize;
  };
  // The table order decides the order in the list: the UV and normal flags together give Normal
  // first, then UV. The two colour flags share one semantic, so setting both gives two Color
  // entries told apart by occurrence.
  std::vector<Entry> entries = {
    {Y3DVERTEXNODE_NORMAL, Y3dVtxAttribute_Normal, YRESTYPE_FLOAT32, 3, 0},
    {Y3DVERTEXNODE_EDGE_INDEX, Y3dVtxAttribute_EdgeIndex, YRESTYPE_INT32, 1, 0},
    {Y3DVERTEXNODE_COLOR_U8, Y3dVtxAttribute_Color, YRESTYPE_UINT8, 4, 0},
    {Y3DVERTEXNODE_COLOR_F32, Y3dVtxAttribute_Color, YRESTYPE_FLOAT32, 4, 0}};
  // st is 32 bits wide, so shifting 0x8000 gives 0x10000 and ends the loop. The ST entries end up
  // next to each other, which the occurrence count in Y3dPolyGroups_MatchVertexAttributes relies
  // on.
  for (uint32_t st = Y3DVERTEXNODE_ST0; st <= 0x8000; st <<= 1)
    entries.push_back({st, Y3dVtxAttribute_ST, YRESTYPE_STRUCT, 1, Y3D_ST_SIZE});
  entries.push_back({Y3DVERTEXNODE_UV, Y3dVtxAttribute_UV, YRESTYPE_FLOAT32, 2, 0});
  entries.push_back({Y3DVERTEXNODE_TANGENT, Y3dVtxAttribute_Tangent, YRESTYPE_FLOAT32, 3, 0});
  // Counting first gives the array its exact length in one allocation; calloc leaves fields not
  // set below, such as Name, null.
  int64_t n = 0;
  for (const Entry &e : entries)
    n += (flags & e.Flag) != 0;
  if (n > 0 && (list.Resources = (YResource *)calloc((size_t)n, sizeof(YResource))))
    for (const Entry &e : entries)
      if (flags & e.Flag) {
        YResource &r = list.Resources[list.Count++];
        r.Type = e.Type;
        r.Count = e.Count;
        r.ElementSize = e.ElementSize;
        r.Semantic = e.Semantic;
      }
  Y3dVertexAttribute_ListUpdateOffsets(&list, 4);
  g->Base.VertexNodeSize = Y3dVertexNode_Size(&list);
}

// A null or empty source, or a failed allocation, leaves an empty list. source must not be this
// group's own list, which is freed before source is read. Node arrays are not re-laid, and the
// offsets come along with the copied entries instead of being computed anew.
int32_t Y3dPolyGroup_VertexAttributesSet(Y3dPolyGroup *g, const YResourceList *source)
{
  YResourceList &list = g->Base.VertexNodeAttributes;
  Y3dVertexAttribute_ListFree(&list);
  const int64_t n = source && source->Resources ? source->Count : 0;
  if (n > 0 && (list.Resources = (YResource *)malloc((size_t)n * sizeof(YResource)))) {
    memcpy(list.Resources, source->Resources, (size_t)n * sizeof(YResource));
    // The list owns its names: each gets its own copy.
    for (int64_t i = 0; i < n; i++)
      list.Resources[i].Name = YStrDup(source->Resources[i].Name);
    list.Count = n;
  }
  g->Base.VertexNodeSize = Y3dVertexNode_Size(&list);
  return g->Base.VertexNodeSize;
}

// Extends the list first and then re-lays the nodes to fit, taking the entry out again if memory
// runs out. An error from the list call is returned before a node is touched.
int Y3dPolyGroup_VertexAttributeAdd(Y3dPolyGroup *g, const char *name, const void *semantic,
                                    int32_t index, const YResource *templ)
{
  YResourceList &list = g->Base.VertexNodeAttributes;
  YResource *added = nullptr;
  int rc = Y3dVertexNodeAttribute_Add(&list, name, semantic, index, templ, &added);
  if (rc != 0)
    return rc;
  // The position is kept for the rollback. added points into list.Resources and stays valid below,
  // since nothing there reallocates the array.
  const int64_t at = added - list.Resources;
  const int32_t oldSize = g->Base.VertexNodeSize, newSize = Y3dVertexNode_Size(&list);
  const int64_t b = added->Offset, s = _Size(*added);
  // Opens a gap of s bytes at b: what lay from b on moves to b + s. On failure the nodes and
  // VertexNodeSize are still the old ones, so removing the entry and recomputing the offsets makes
  // list and nodes match again.
  if (!_Relayout(g, oldSize, newSize, b, b, b + s)) {
    free((void *)added->Name);
    memmove(&list.Resources[at], &list.Resources[at + 1],
            (size_t)(list.Count - at - 1) * sizeof(YResource));
    list.Count--;
    Y3dVertexAttribute_ListUpdateOffsets(&list, 4);
    return YRES_NO_MEMORY;
  }
  // Must come before the initialisation below, because the walk over the nodes uses this as its
  // stride.
  g->Base.VertexNodeSize = newSize;
  const void *added_semantic = added->Semantic;
  // Semantics are compared by address, not by text. A new tangent is derived from the normals and
  // a new ST gets its mark in each node; other attributes keep what the re-layout left in the gap.
  if (added_semantic == Y3dVtxAttribute_Tangent)
    _PolyGroup_TangentsInit(g, (int32_t)b);
  else if (added_semantic == Y3dVtxAttribute_ST) {
    const uint16_t mark = Y3D_ST_MARK;
    _Nodes(g, [&](Y3dPolygon &, char *node) { memcpy(node + b + Y3D_ST_MARK_OFFSET, &mark, 2); });
  }
  return 0;
}

namespace {

// index is the place in the list, offset the place inside a node. The nodes are re-laid while the
// entry is still listed, so a failed allocation leaves list, offsets and nodes as they were.
int _Delete(Y3dPolyGroup *g, int64_t index, int64_t offset)
{
  YResourceList &list = g->Base.VertexNodeAttributes;
  const int64_t removed = _Size(list.Resources[index]);
  const int32_t oldSize = g->Base.VertexNodeSize;
  // The list still holds the entry here, so its size is subtracted by hand: 32-byte nodes losing
  // an 8-byte UV give 24.
  const int32_t newSize = (int32_t)(Y3dVertexNode_Size(&list) - removed);
  if (!_Relayout(g, oldSize, newSize, offset, offset + removed, offset))
    return YRES_NO_MEMORY;
  free((void *)list.Resources[index].Name);
  memmove(&list.Resources[index], &list.Resources[index + 1],
          (size_t)(list.Count - index - 1) * sizeof(YResource));
  // An emptied list gives up its array as well, so tests for null Resources see it as empty.
  if (--list.Count == 0) {
    free(list.Resources);
    list.Resources = nullptr;
  }
  Y3dVertexAttribute_ListUpdateOffsets(&list, 4);
  g->Base.VertexNodeSize = newSize;
  return 0;
}

} // namespace

int Y3dPolyGroup_VertexAttributeDel(Y3dPolyGroup *g, const void *semantic, int32_t index)
{
  printf("%sIMPLEMENT ME%s check for attribute name as well?\n", YCodeYellow, YCodeNormal);
  fflush(stdout);
  const YResourceList &list = g->Base.VertexNodeAttributes;
  int64_t at = YResourceList_ResourceBySemanticAndIndex(&list, semantic, index, nullptr);
  int offset = Y3dVertexNodeAttribute_Offset(&list, semantic, index);
  // List position and byte offset come from separate lookups, and both must succeed before _Delete
  // may touch the nodes.
  if (at < 0 || offset < 0)
    return YRES_NOT_FOUND;
  return _Delete(g, at, offset);
}

// A missing list, a position out of range and an entry with a negative offset are all answered as
// not found.
int Y3dPolyGroup_VertexAttributeDelByIndex(Y3dPolyGroup *g, int64_t index)
{
  const YResourceList &list = g->Base.VertexNodeAttributes;
  if (!list.Resources || index < 0 || index >= list.Count || list.Resources[index].Offset < 0)
    return YRES_NOT_FOUND;
  return _Delete(g, index, list.Resources[index].Offset);
}

// Gives the nodes a tangent at right angles to the normal, without regard to the texture's
// direction. The normal's offset is looked up here, so call this once the offsets and
// VertexNodeSize are settled.
void _PolyGroup_TangentsInit(Y3dPolyGroup *g, int32_t tangentOffset)
{
  // Node normals are used if the attribute exists and the group has vertex normals switched on;
  // otherwise the polygon's flat normal serves its corners.
  const int normal = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Normal, 0);
  const bool nodeNormals = normal >= 0 && (g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS);
  _Nodes(g, [&](Y3dPolygon &p, char *node) {
    float n[3], t[3];
    if (nodeNormals)
      memcpy(n, node + normal, sizeof n);
    else
      memcpy(n, p.Normal, sizeof n);
    // Both choices have a zero dot product with n. The test picks one that can't shrink to
    // nothing: for a unit normal the first is over 0.75 long, the second at least about 0.66. So
    // (0, 1, 0) gives (1, 0, 0), and (0, 0, 1) gives (-1, 0, 0).
    if (fabsf(n[1]) > 0.75f) {
      t[0] = n[1];
      t[1] = -n[0];
      t[2] = 0;
    } else {
      t[0] = -n[2];
      t[1] = 0;
      t[2] = n[0];
    }
    _Normalize3(t, t);
    memcpy(node + tangentOffset, t, sizeof t);
  });
}

int Y3dPolyGroup_STXtoUV(Y3dPolyGroup *g, int32_t stIndex)
{
  const int st = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, stIndex);
  if (st < 0)
    return YRES_NO_DATA;
  Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_UV, 0, nullptr);
  // Adding UV may shift the ST inside the node, so the offset found above may be stale and is
  // looked up again. The UV offset is tested rather than the result of the add, so a UV that was
  // there before serves too.
  const int stNow = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, stIndex);
  const int uv = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, 0);
  if (uv >= 0 && stNow >= 0)
    _Nodes(g, [&](Y3dPolygon &, char *node) { memmove(node + uv, node + stNow, 8); });
  return 0;
}

void Y3dPolygon_ComputeNormal(const Y3dPolygon *p, int32_t nodeSize, const void *vertices,
                              int32_t vertexSize, Y3dPolygon *destination)
{
  // The outer contour's normal, as the polygon's own update computes it.
  Y3dPolygon view = *p;
  // The update writes to the local copy, which shares its node array with p, and just the normal
  // leaves it. destination can therefore be p itself, as in the refresh below, and its other
  // fields stay untouched.
  Y3dPolygon_UpdateNormal(&view, nodeSize, vertices, 0, vertexSize);
  memcpy(destination->Normal, view.Normal, sizeof view.Normal);
}

Y3dPolyGroup *Y3dPolyGroup_RefreshPolygonNormals(Y3dPolyGroup *g, const void *vertices, int64_t,
                                                 int32_t vertexSize)
{
  for (int64_t i = 0; i < g->Polygons_Count; i++)
    Y3dPolygon_ComputeNormal(&g->Polygons[i], g->Base.VertexNodeSize, vertices, vertexSize,
                             &g->Polygons[i]);
  // OR-ed in, so that bits set by earlier changes remain.
  g->Base.DisplayInvalid |= Y3DPOLYGROUP_POLYGON_NORMALS_CHANGED;
  return g;
}

Y3dPolyGroup *Y3dMeshPolyGroup_RefreshPolygonNormals(Y3dVertexGeometry *mesh, Y3dPolyGroup *g)
{
  return Y3dPolyGroup_RefreshPolygonNormals(g, mesh->Vertices, mesh->NumOfVertices,
                                            mesh->VertexSize);
}

// Drops polygons that have no nodes or name a vertex past the end of the mesh; negative indices
// pass. The survivors keep their order but move down, so a pointer to a polygon taken before the
// call may name another one afterwards.
void Y3dMeshPolyGroup_Check(const Y3dVertexGeometry *mesh, Y3dPolyGroup *g)
{
  const int32_t nodeSize = g->Base.VertexNodeSize;
  int64_t kept = 0;
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    Y3dPolygon &p = g->Polygons[i];
    bool bad = !p.VertexNodes;
    for (int64_t j = 0; !bad && j < p.NumOfVertexNodes; j++)
      bad = _Index(p.VertexNodes, nodeSize, j) >= mesh->NumOfVertices;
    // kept can't run ahead of i, so a polygon lands on a slot already dealt with. With polygon 1
    // of four bad, 2 goes to slot 1, 3 to slot 2 and the count becomes 3. Slots past the count
    // still hold old pointers, which now belong to the moved polygons and must not be freed.
    if (bad)
      Y3dPolygon_FreeContents(&p);
    else
      g->Polygons[kept++] = p;
  }
  g->Polygons_Count = kept;
}

// Returns 1 for smoothing at practically 180 degrees, where the corners at a vertex can share one
// normal, 2 for a larger group with many polygons of four or more corners, and 0 otherwise. The
// smoothing case is decided first, whatever the group's size.
int Y3dPolyGroup_IsIndexable(const Y3dPolyGroup *g)
{
  if ((g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS) &&
      g->VertexNormalType == Y3DVERTEXNORMALS_FROM_ANGLE && (double)g->SmoothingAngle >= 179.999)
    return 1;
  if (g->Polygons_Count <= 256)
    return 0;
  int64_t quads = 0;
  for (int64_t i = 0; i < g->Polygons_Count; i++)
    quads += g->Polygons[i].NumOfVertices >= 4;
  // The quarter is rounded down: 257 polygons give 64, so 65 such polygons are needed, and 1000
  // polygons need 251.
  return quads > g->Polygons_Count / 4 ? 2 : 0;
}

// Copies the corners of the group into one array, in polygon order. The caller owns the buffer; it
// is null, with 0 returned, when there are no corners or no memory.
int64_t Y3dMeshPolyGroup_CollectVertexNodes(void *, const Y3dPolyGroup *g, int compress,
                                            void **buffer)
{
  const int32_t nodeSize = g->Base.VertexNodeSize;
  int64_t total = 0;
  for (int64_t i = 0; i < g->Polygons_Count; i++)
    total += std::max<int64_t>(g->Polygons[i].NumOfVertices, 0);
  if (compress) {
    printf("%sIMPLEMENT ME%s compression (removing duplicates) is not supported yet\n", YCodeYellow,
           YCodeNormal);
    fflush(stdout);
  }
  char *out = total > 0 ? (char *)Y3dVertexNodes_New(total, nodeSize) : nullptr;
  *buffer = out;
  if (!out)
    return 0;
  int64_t n = 0;
  // Records with a negative index are left out. total comes from NumOfVertices while the loop
  // walks NumOfVertexNodes, so n < total keeps the copy inside the buffer where the two disagree.
  // The result is the number copied, which can be below total.
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    const Y3dPolygon &p = g->Polygons[i];
    for (int64_t j = 0; p.VertexNodes && j < p.NumOfVertexNodes && n < total; j++)
      if (_Index(p.VertexNodes, nodeSize, j) >= 0)
        memcpy(out + n++ * nodeSize, (const char *)p.VertexNodes + j * nodeSize, (size_t)nodeSize);
  }
  return n;
}

// Below 180 degrees a corner averages the normals of those polygons around its vertex that face
// nearly its way; from 180 on it takes the mesh's vertex normal. The first way reads polygon
// normals without computing them, so they must be up to date. Another type, no mesh or no Normal
// attribute leaves the group untouched.
void Y3dMeshPolyGroup_RefreshNormals(Y3dVertexGeometry *mesh, Y3dPolyGroup *g, int32_t type,
                                     float angle)
{
  const int normal = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Normal, 0);
  if (!mesh || type != Y3DVERTEXNORMALS_FROM_ANGLE || normal < 0)
    return;
  const int32_t nodeSize = g->Base.VertexNodeSize;
  const int64_t numOfVertices = mesh ? mesh->NumOfVertices : 0;
  if (angle < 180) {
    // The polygons at each vertex come from the mesh's link cache, so that
    // polygons of every group meet: a cache without polygon links is rebuilt
    // (and kept), a missing one is built for this refresh only.
    Y3dMesh *m = (Y3dMesh *)mesh;
    // Noted before the links are fetched, because the fetch may fill m->VertexLinks and the answer
    // decides whether they are freed at the end.
    const bool cached = m->VertexLinks != nullptr;
    const uint16_t content = Y3DLINKS_EDGES | Y3DLINKS_POLYGONS;
    Y3dVertexLinks *links = Y3dMesh_GetVertexLinksNew(m, content);
    if (!links)
      return;
    const int64_t linkSize = m->VertexLinkSize;
    // Degrees to radians, then the cosine, so that a dot product can stand in for the angle: 60
    // degrees gives 0.5. A neighbour tilted by 45 degrees (0.707) counts, one at 90 degrees (0)
    // doesn't, which keeps the edges of a cube sharp.
    const float c = cosf(angle * 0.017453292f);
    for (int64_t i = 0; i < g->Polygons_Count; i++) {
      Y3dPolygon &p = g->Polygons[i];
      for (int64_t j = 0; p.VertexNodes && j < p.NumOfVertexNodes; j++) {
        char *node = (char *)p.VertexNodes + j * nodeSize;
        // Starting from the polygon's own normal gives a corner without a usable vertex or
        // matching neighbour the flat normal. It is also why the loop below skips the polygon
        // itself.
        float sum[3] = {p.Normal[0], p.Normal[1], p.Normal[2]};
        int32_t v = _Index(node, nodeSize, 0);
        if (v >= numOfVertices) {
          const char *meshName = mesh->Geometry.Object.Header.Name;
          printf("%s() %s:%d  <%s/%s> Polygon %5lld  Vertex Index %s%5lld%s  out of bounds "
                 "(Vertices: %5lld)\n",
                 __func__, Y_FILE_NAME, __LINE__, meshName ? meshName : "",
                 g->Base.Header.Name ? g->Base.Header.Name : "", (long long)i, YCodeRed,
                 (long long)v, YCodeNormal, (long long)numOfVertices);
          fflush(stdout);
        } else if (v >= 0) {
          const Y3dVertexLinks *at = _LinkAt(links, v, linkSize);
          for (int32_t k = 0; k < at->VertexNodes_Count; k++) {
            // A polygon holding the vertex twice is listed at each of its
            // corners, one after the other: it counts once.
            const Y3dPolygon *other = at->Polygons[k];
            if (other == &p || (k > 0 && other == at->Polygons[k - 1]))
              continue;
            const float *q = other->Normal;
            // Tested against the polygon's own normal, not the growing sum, so the choice doesn't
            // depend on the order of the links. Normals are added unweighted: (0, 0, 1) and (0.5,
            // 0, 0.866) sum to (0.5, 0, 1.866), normalized to about (0.259, 0, 0.966), halfway
            // between them.
            if (_Dot3(p.Normal, q) >= c)
              for (int e = 0; e < 3; e++)
                sum[e] += q[e];
          }
        }
        _Normalize3(sum, sum);
        memcpy(node + normal, sum, sizeof sum);
      }
    }
    if (!cached)
      Y3dMesh_VertexLinksNewFree(mesh);
  } else {
    // This array is owned here and freed below. Without it, or with an index outside the mesh, a
    // node keeps its old normal. The index is widened to 64 bits before the multiplication so that
    // the byte offset can't overflow.
    float *normals = Y3dMesh_GetVertexNormals(mesh, 1);
    _Nodes(g, [&](Y3dPolygon &, char *node) {
      int32_t v = _Index(node, nodeSize, 0);
      if (normals && v >= 0 && v < numOfVertices)
        memcpy(node + normal, (const char *)normals + (int64_t)v * Y3DVERTEXNORMAL_RECORD_SIZE,
               3 * sizeof(float));
    });
    free(normals);
  }
  Y3dVertexAttributeVisualization_Free(&g->Display.VertexAttributeVisualizations, 1);
  g->Base.DisplayInvalid |= Y3DPOLYGROUP_NODE_NORMALS_CHANGED;
}

// Both difference lists are complete before either group changes, so running out of memory while
// building them leaves both groups alone. The listed entries are plain copies whose Name still
// belongs to the other group's list, which must keep its names until the adds are done.
void Y3dPolyGroups_MatchVertexAttributes(Y3dPolyGroup *a, Y3dPolyGroup *b)
{
  // The attributes of one group that the other lacks, by semantic and occurrence.
  auto missing = [](const Y3dPolyGroup *from, const Y3dPolyGroup *in) {
    std::vector<YResource> list;
    const YResourceList &attributes = from->Base.VertexNodeAttributes;
    int64_t occurrence = 0;
    for (int64_t i = 0; attributes.Resources && i < attributes.Count; i++) {
      const YResource &r = attributes.Resources[i];
      // Counts within a run of equal semantics: ST, ST, UV gives 0, 1, 0. Entries of one semantic
      // have to be adjacent, or the count starts over.
      occurrence = i > 0 && attributes.Resources[i - 1].Semantic == r.Semantic ? occurrence + 1 : 0;
      if (YResourceList_ResourceBySemanticAndIndex(&in->Base.VertexNodeAttributes, r.Semantic,
                                                   occurrence, nullptr) < 0)
        list.push_back(r);
    }
    return list;
  };
  std::vector<YResource> toB, toA;
  try {
    toB = missing(a, b);
    toA = missing(b, a);
  } catch (...) {
    return;
  }
  auto add = [](Y3dPolyGroup *g, const std::vector<YResource> &list) {
    bool normals = false, tangents = false;
    for (const YResource &r : list) {
      // A failed add is passed over and the remaining attributes are still tried; just the
      // successful ones lead to the filling below.
      if (Y3dPolyGroup_VertexAttributeAdd(g, r.Name, r.Semantic, -1, &r) != 0)
        continue;
      normals |= r.Semantic == Y3dVtxAttribute_Normal;
      tangents |= r.Semantic == Y3dVtxAttribute_Tangent;
    }
    // Done after the last add, when the offsets no longer move. Normals come before tangents
    // because tangents are derived from them, and those made during the add may have been based on
    // normals not yet filled in. Without a mesh the normal refresh returns at once.
    if (normals)
      Y3dMeshPolyGroup_RefreshNormals(g->Mesh, g, Y3DVERTEXNORMALS_FROM_ANGLE, 60);
    if (tangents)
      _PolyGroup_TangentsInit(
        g, Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Tangent, 0));
  };
  add(b, toB);
  add(a, toA);
}

// Gathers one attribute in one of three forms: without table, an entry per corner or, with
// perVertex, per mesh vertex; with table, the distinct values and each corner's number among them.
// The outputs are cleared first, so a failed call leaves them null and zero. On success the caller
// owns the arrays.
int64_t Y3dMeshPolyGroup_CollectVertexAttributes(Y3dVertexGeometry *mesh, Y3dPolyGroup *g,
                                                 const void *semantic, int32_t index,
                                                 int perVertex, int unsupported, void **data,
                                                 int32_t *entrySize, int32_t **table,
                                                 int64_t *count)
{
  *data = nullptr;
  *entrySize = 0;
  *count = 0;
  if (table)
    *table = nullptr;
  int64_t corners = 0;
  for (int64_t i = 0; i < g->Polygons_Count; i++)
    corners += std::max<int64_t>(g->Polygons[i].NumOfVertices, 0);
  const int64_t entries = perVertex ? (mesh ? mesh->NumOfVertices : 0) : corners;
  if (g->Polygons_Count <= 0 || entries <= 0)
    return YRES_NO_DATA;
  if (unsupported)
    YDiagImplementMe();

  // The entry: the attribute's first bytes, an ST's tangent only when a
  // tangent-space normal map of the material reads through this mapper.
  const int offset = Y3dPolyGroup_VertexAttributeOffset(&g->Base, semantic, index);
  // Stays 0 for other semantics and for an ST index outside 0 to 7, which ends in YRES_NO_DATA
  // below. An ST takes 8 bytes, or 20 with the 12 bytes of its tangent.
  int32_t size = 0;
  if (semantic == Y3dVtxAttribute_Normal || semantic == Y3dVtxAttribute_Tangent)
    size = 12;
  else if (semantic == Y3dVtxAttribute_UV)
    size = 8;
  else if (semantic == Y3dVtxAttribute_ST && index >= 0 && index < 8) {
    size = 8;
    Y3dMaterial *material = g->Material ? g->Material
                                        : Y3dObject_GetDrawingMaterial(nullptr, (Y3dObject *)mesh, 0);
    YObject *mapper = index < g->Base.TextureMappers_Count ? g->Base.TextureMappers[index] : nullptr;
    // Textures and TextureMapperRefs run in parallel, texture t reading through reference t, so t
    // is checked against both counts.
    for (int64_t t = 0; material && mapper && t < material->Textures_Count; t++)
      if (material->Textures[t] && (material->Textures[t]->NormalMapFlags & Y3DNORMALMAP_TANGENT_SPACE) &&
          t < g->TextureMapperRefs_Count && g->TextureMapperRefs[t] == mapper)
        size = 20;
  }
  if (!size || offset < 0)
    return YRES_NO_DATA;

  const int32_t nodeSize = g->Base.VertexNodeSize;
  // Walks the corners in the same order as Y3dMeshPolyGroup_CollectVertexNodes and skips negative
  // indices as it does, so corner k here is node k there.
  auto forCorners = [&](auto visit) {
    for (int64_t i = 0; i < g->Polygons_Count; i++) {
      const Y3dPolygon &p = g->Polygons[i];
      for (int64_t j = 0; p.VertexNodes && j < p.NumOfVertexNodes; j++) {
        const char *node = (const char *)p.VertexNodes + j * nodeSize;
        if (_Index(node, nodeSize, 0) >= 0)
          visit(node);
      }
    }
  };

  if (!table) {
    char *out = (char *)calloc((size_t)entries, (size_t)size);
    if (!out)
      return YRES_NO_MEMORY;
    if (perVertex) {
      // Several corners can meet at one vertex: the first in polygon order supplies the value and
      // later ones are ignored. Vertices without a corner keep the zeros from calloc.
      std::vector<uint8_t> written;
      try {
        written.assign((size_t)entries, 0);
      } catch (...) {
        free(out);
        return YRES_NO_MEMORY;
      }
      forCorners([&](const char *node) {
        int32_t v = _Index(node, nodeSize, 0);
        if (v < entries && !written[(size_t)v]) {
          written[(size_t)v] = 1;
          memcpy(out + (int64_t)v * size, node + offset, (size_t)size);
        }
      });
    } else {
      int64_t n = 0;
      forCorners([&](const char *node) {
        if (n < entries)
          memcpy(out + n++ * size, node + offset, (size_t)size);
      });
    }
    *data = out;
    *entrySize = size;
    *count = entries;
    return entries;
  }

  // Distinct values: the corners sorted by their bytes, equal neighbours merged.
  std::vector<char> values;
  std::vector<int64_t> order;
  int32_t *numbers = (int32_t *)malloc((size_t)corners * sizeof(int32_t));
  try {
    values.reserve((size_t)(corners * size));
    forCorners([&](const char *node) { values.insert(values.end(), node + offset, node + offset + size); });
    order.resize((size_t)corners);
  } catch (...) {
    free(numbers);
    return YRES_NO_MEMORY;
  }
  char *out = (char *)malloc((size_t)corners * (size_t)size);
  if (!numbers || !out) {
    free(numbers);
    free(out);
    return YRES_NO_MEMORY;
  }
  for (int64_t i = 0; i < corners; i++)
    order[(size_t)i] = i;
  // The values stay in corner order and just the indices are sorted, so i still tells which corner
  // gets the number.
  auto at = [&](int64_t i) { return values.data() + i * size; };
  // Bytes are compared, not numbers: 0.0 and -0.0 stay distinct, and the resulting order need not
  // be numeric. In return, NaN values can't upset the sort.
  std::sort(order.begin(), order.end(),
            [&](int64_t a, int64_t b) { return memcmp(at(a), at(b), (size_t)size) < 0; });
  int64_t distinct = 0;
  // Equal values are adjacent, so comparing with the last one written is enough. Corners A, B, A,
  // C, with A, B, C in byte order, write A, B, C; numbers becomes 0, 1, 0, 2 and distinct is 3.
  for (int64_t k = 0; k < corners; k++) {
    const int64_t i = order[(size_t)k];
    if (k == 0 || memcmp(at(i), out + (distinct - 1) * size, (size_t)size) != 0)
      memcpy(out + distinct++ * size, at(i), (size_t)size);
    numbers[i] = (int32_t)(distinct - 1);
  }
  *data = out;
  *entrySize = size;
  *table = numbers;
  *count = distinct;
  return distinct;
}

// The order of the steps matters. The components' Change slots run after edges and triangles are
// rebuilt, so they see the new state, and before mapping and centres, so what they change can
// reach those steps. mesh must not be null.
void Y3dMeshPolyGroup_UpdateForDisplay(Y3dVertexGeometry *mesh, Y3dPolyGroup *g,
                                       uint32_t updateFlags, uint32_t callFlags)
{
  if (updateFlags & Y3DPOLYGROUPUPDATE_FREE_STRIPS)
    Y3dPolyGroup_FreeTriangleStrips(g);
  if (updateFlags & Y3DPOLYGROUPUPDATE_EDGES) {
    Y3dMesh_VertexLinksNewFree(mesh);
    Y3dMesh_CreateEdgesFromPolygons(mesh, nullptr, 0, 0);
  }
  if (updateFlags & Y3DPOLYGROUPUPDATE_TRIANGLES)
    Y3dPolyGroup_CreateRenderablePolygons(g, mesh->Vertices, mesh->NumOfVertices, mesh->VertexSize,
                                          1, 4);
  if (callFlags & 1)
    Y3dPolyGroup_CallChangeFuns(mesh, g, updateFlags);
  const char *meshName = mesh->Geometry.Object.Header.Name;
  printf("%s() %s:%d  <%s%s%s>/<%s> %08x\n", __func__, Y_FILE_NAME, __LINE__, YCodeCyan,
         meshName ? meshName : "", YCodeNormal, g->Base.Header.Name ? g->Base.Header.Name : "",
         updateFlags);
  fflush(stdout);
  if (updateFlags & Y3DPOLYGROUPUPDATE_MAPPING)
    Y3dPolyGroup_TextureMappingUpdate(mesh, g, 1);
  if (updateFlags & Y3DPOLYGROUPUPDATE_CENTERS)
    Y3dGL_MeshPolyGroupRefreshPolyVertices(mesh, g);
}
