// The three mesh-edit operator classes: their registration, apply and undo.
// An apply carries out what the records hold in one order: poly groups
// added and removed, polygon node edits, polygon deletions and additions,
// new vertices, edge deletions, new edges, vertex deletions (remapping the
// indices of later vertices). It keeps everything it takes out, so the undo
// reverses those steps from the last and leaves the mesh's arrays as they
// were, byte for byte; a redo applies the records again.
#include "MeshEditPrivate.h"
#include "TransformOperators.h"

#include "y3d/Change.h"
#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <algorithm>
#include <new>
#include <type_traits>

YOperatorClass *Y3dOperatorEditMesh_class = nullptr;
YOperatorClass *Y3dOperatorDeleteVertices_class = nullptr;
YOperatorClass *Y3dOperatorEditObjects_class = nullptr;

namespace {

constexpr uint32_t _MESH_CHANGES =
    Y3DUPDATE_MeshCONNECTIVITY | Y3DUPDATE_MeshSHAPE | Y3DUPDATE_EDGES | Y3DUPDATE_TRIANGULATE;

inline int32_t &_NodeIndex(void *nodes, int32_t nodeSize, int64_t at)
{
  return *(int32_t *)((char *)nodes + at * nodeSize);
}

// Everything an apply reads, from either record.
struct _Edit {
  Y3dMesh *Mesh;
  Y3dOpPolyGroup *Groups;
  int64_t Groups_Count;
  const int64_t *DeleteEdges;
  int64_t DeleteEdges_Count;
  const Y3dEdge *NewEdges;
  int64_t NewEdges_Count;
  const int64_t *NewEdgePositions;
  const int64_t *NewVertexIndices;
  const void *NewVertices;
  int64_t NewVertices_Count;
  const int64_t *DeleteVertices;
  int64_t DeleteVertices_Count;
  Y3dOpMeshSaved **Saved;
};

// Sorted, duplicate-free indices of the list that lie in [0, limit).
std::vector<int64_t> _ValidSorted(const int64_t *list, int64_t count, int64_t limit)
{
  std::vector<int64_t> out;
  for (int64_t i = 0; list && i < count; i++)
    if (list[i] >= 0 && list[i] < limit)
      out.push_back(list[i]);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Takes the elements at the ascending positions gone out of an array of
// count elements of size bytes into out (gone.size() elements), closing
// the gaps; map, when given, gets each element's new position (-1 for
// those taken out). The count left.
int64_t _TakeOut(void *array, int64_t count, size_t size, const std::vector<int64_t> &gone,
                 void *out, std::vector<int64_t> *map)
{
  char *base = (char *)array, *saved = (char *)out;
  if (map)
    map->assign((size_t)count, -1);
  int64_t kept = 0;
  size_t k = 0;
  for (int64_t i = 0; i < count; i++) {
    if (k < gone.size() && gone[k] == i) {
      memcpy(saved + k++ * size, base + (size_t)i * size, size);
      continue;
    }
    if (kept != i)
      memcpy(base + (size_t)kept * size, base + (size_t)i * size, size);
    if (map)
      (*map)[(size_t)i] = kept;
    kept++;
  }
  return kept;
}

// The reverse: the saved elements back at their positions in an array of
// kept elements with room for gone.size() more, the others moving up.
void _PutBack(void *array, int64_t kept, size_t size, const std::vector<int64_t> &gone,
              const void *in)
{
  char *base = (char *)array;
  const char *saved = (const char *)in;
  int64_t from = kept - 1, k = (int64_t)gone.size() - 1;
  for (int64_t to = kept + (int64_t)gone.size() - 1; to >= 0; to--) {
    if (k >= 0 && gone[(size_t)k] == to) {
      memcpy(base + (size_t)to * size, saved + (size_t)k-- * size, size);
    } else {
      if (from != to)
        memcpy(base + (size_t)to * size, base + (size_t)from * size, size);
      from--;
    }
  }
}

// Recounts a polygon's corners, exterior corners and hole sizes after its
// nodes changed.
void _RecountPolygon(Y3dPolygon *p, int32_t nodeSize)
{
  int64_t corners = 0, exterior = -1, marker = -1;
  for (int64_t j = 0; j < p->NumOfVertexNodes; j++) {
    int32_t &index = _NodeIndex(p->VertexNodes, nodeSize, j);
    if (index < 0) {
      if (exterior < 0)
        exterior = j;
      if (marker >= 0)
        _NodeIndex(p->VertexNodes, nodeSize, marker) = -(int32_t)(j - marker - 1);
      marker = j;
    } else {
      corners++;
    }
  }
  if (marker >= 0)
    _NodeIndex(p->VertexNodes, nodeSize, marker) = -(int32_t)(p->NumOfVertexNodes - marker - 1);
  p->NumOfVertices = corners;
  p->NumOfExteriorVertices = exterior < 0 ? p->NumOfVertexNodes : exterior;
}

// The polygon's nodes with the edit carried out: the nodes at the
// positions removed, or the given nodes inserted before them.
bool _EditNodes(const Y3dPolygon *p, const Y3dOpPolygon *edit, int32_t nodeSize, Y3dPolygon *out)
{
  std::vector<int64_t> at(edit->Positions,
                          edit->Positions + std::max<int64_t>(edit->Positions_Count, 0));
  std::vector<int64_t> order(at.size());
  for (size_t i = 0; i < order.size(); i++)
    order[i] = (int64_t)i;
  std::stable_sort(order.begin(), order.end(), [&](int64_t a, int64_t b) { return at[a] < at[b]; });
  const int64_t n = p->NumOfVertexNodes;
  const bool insert = edit->NodeData != nullptr;
  const int64_t most = insert ? n + (int64_t)at.size() : n;
  char *nodes = (char *)malloc((size_t)std::max<int64_t>(most, 1) * (size_t)nodeSize);
  if (!nodes)
    return false;
  int64_t count = 0;
  size_t k = 0;
  for (int64_t j = 0; j <= n; j++) {
    bool removed = false;
    for (; k < order.size() && at[order[k]] == j; k++) {
      if (insert)
        memcpy(nodes + count++ * nodeSize, (const char *)edit->NodeData + order[k] * nodeSize,
               (size_t)nodeSize);
      else
        removed = true;
    }
    while (k < order.size() && at[order[k]] < j)
      k++;
    if (j < n && !removed)
      memcpy(nodes + count++ * nodeSize, (const char *)p->VertexNodes + j * nodeSize,
             (size_t)nodeSize);
  }
  *out = *p;
  out->VertexNodes = nodes;
  out->NumOfVertexNodes = count;
  out->ITriangles = nullptr;
  out->ITriangles_Count = 0;
  _RecountPolygon(out, nodeSize);
  return true;
}

// Room for count elements in a malloc'd array of that capacity, at least
// doubling it; false (the array unchanged) when memory runs out.
template <typename T> bool _Reserve(T **array, int64_t *allocated, int64_t count)
{
  if (count <= *allocated)
    return true;
  const int64_t want = std::max<int64_t>(count, *allocated * 2);
  T *grown = (T *)realloc(*array, (size_t)want * sizeof(T));
  if (!grown)
    return false;
  *array = grown;
  *allocated = want;
  return true;
}

bool _ReservePolygons(Y3dPolyGroup *g, int64_t count)
{
  return _Reserve(&g->Polygons, &g->Polygons_CountAllocated, count);
}

bool _ReserveEdges(Y3dMesh *mesh, int64_t count)
{
  return _Reserve(&mesh->Edges, &mesh->EdgesAllocated, count);
}

// Kind 3: node edits, then deletions, then additions.
void _ApplyPolygons(Y3dOpPolyGroup *e, Y3dOpPolyGroupSaved *s)
{
  Y3dPolyGroup *g = e->PolyGroup;
  const int32_t nodeSize = g->Base.VertexNodeSize;
  for (int64_t i = 0; e->Polygons && i < e->Polygons_Count; i++) {
    const Y3dOpPolygon *edit = &e->Polygons[i];
    if (edit->Index < 0 || edit->Index >= g->Polygons_Count || edit->Positions_Count <= 0)
      continue;
    Y3dPolygon *p = &g->Polygons[edit->Index];
    Y3dPolygon edited;
    if (!_EditNodes(p, edit, nodeSize, &edited))
      continue;
    s->EditedIndices.push_back(edit->Index);
    s->Edited.push_back(*p);
    *p = edited;
  }
  const std::vector<int64_t> gone =
      _ValidSorted(e->DeletePolygons, e->DeletePolygons_Count, g->Polygons_Count);
  if (!gone.empty()) {
    s->Deleted.resize(gone.size());
    g->Polygons_Count = _TakeOut(g->Polygons, g->Polygons_Count, sizeof(Y3dPolygon), gone,
                                 s->Deleted.data(), nullptr);
    s->DeletedIndices = gone;
  }
  if (e->AddPolygons && e->AddPolygons_Count > 0 &&
      _ReservePolygons(g, g->Polygons_Count + e->AddPolygons_Count)) {
    for (int64_t i = 0; i < e->AddPolygons_Count; i++) {
      Y3dPolygon *p = &g->Polygons[g->Polygons_Count++];
      memset(p, 0, sizeof *p);
      Y3dPolygon_Copy(&e->AddPolygons[i], p, nodeSize);
      memcpy(p->Center, e->AddPolygons[i].Center, sizeof p->Center);
    }
    s->Added = e->AddPolygons_Count;
  }
}

// Triangles for the polygons an apply made or edited, which the display
// draws from: the edited ones (at their places after the deletions) and the
// added ones at the end. A triangle is its own list; the others are
// triangulated from the mesh's vertices as they now stand.
void _TriangulateMade(Y3dPolyGroup *g, const Y3dOpPolyGroupSaved *s, const Y3dVertexGeometry *v)
{
  const int32_t nodeSize = g->Base.VertexNodeSize;
  auto triangulate = [&](Y3dPolygon *p) {
    if (p->ITriangles || p->NumOfVertices < 3)
      return;
    if (p->NumOfVertices >= 4) {
      Y3dPolygon_Triangulate(p, nodeSize, v->Vertices, v->NumOfVertices, v->VertexSize, 1);
    } else if ((p->ITriangles = (int64_t *)malloc(3 * sizeof(int64_t)))) {
      p->ITriangles[0] = 0, p->ITriangles[1] = 1, p->ITriangles[2] = 2;
      p->ITriangles_Count = 1;
    }
  };
  for (int64_t edited : s->EditedIndices) {
    const auto at =
        std::lower_bound(s->DeletedIndices.begin(), s->DeletedIndices.end(), edited);
    if (at != s->DeletedIndices.end() && *at == edited)
      continue;
    triangulate(&g->Polygons[edited - (at - s->DeletedIndices.begin())]);
  }
  for (int64_t i = g->Polygons_Count - s->Added; i < g->Polygons_Count; i++)
    triangulate(&g->Polygons[i]);
}

void _UndoPolygons(Y3dOpPolyGroup *e, Y3dOpPolyGroupSaved *s)
{
  Y3dPolyGroup *g = e->PolyGroup;
  for (int64_t i = 0; i < s->Added && g->Polygons_Count > 0; i++)
    Y3dPolygon_FreeContents(&g->Polygons[--g->Polygons_Count]);
  if (!s->Deleted.empty()) { // the undo made room
    _PutBack(g->Polygons, g->Polygons_Count, sizeof(Y3dPolygon), s->DeletedIndices,
             s->Deleted.data());
    g->Polygons_Count += (int64_t)s->Deleted.size();
    s->Deleted.clear();
  }
  for (size_t i = s->Edited.size(); i-- > 0;) {
    Y3dPolygon *p = &g->Polygons[s->EditedIndices[i]];
    free(p->VertexNodes);
    free(p->ITriangles);
    *p = s->Edited[i];
  }
  s->Edited.clear();
}

void _FreeSavedPolygons(Y3dOpPolyGroupSaved *s)
{
  for (Y3dPolygon &p : s->Deleted)
    Y3dPolygon_FreeContents(&p);
  for (Y3dPolygon &p : s->Edited)
    Y3dPolygon_FreeContents(&p);
  delete s;
}

// Renumbers every poly group's edge list through map (-1: dropped),
// keeping the lists as they were the first time.
void _RemapEdgeLists(Y3dMesh *mesh, Y3dOpMeshSaved *s, const std::vector<int64_t> &map)
{
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    if (!g || !g->EdgeIndices || g->EdgeIndices_Count <= 0)
      continue;
    auto *fresh = (int64_t *)malloc((size_t)g->EdgeIndices_Count * sizeof(int64_t));
    if (!fresh)
      continue;
    int64_t n = 0;
    for (int64_t i = 0; i < g->EdgeIndices_Count; i++) {
      const int64_t e = g->EdgeIndices[i];
      const int64_t to = e >= 0 && e < (int64_t)map.size() ? map[(size_t)e] : e;
      if (to >= 0)
        fresh[n++] = to;
    }
    if (!s->EdgeListsSaved)
      s->EdgeLists.push_back({g, g->EdgeIndices, g->EdgeIndices_Count});
    else
      free(g->EdgeIndices);
    g->EdgeIndices = fresh;
    g->EdgeIndices_Count = n;
  }
  s->EdgeListsSaved = true;
}

// The caches that hold edge or polygon positions go after any change.
void _DropCaches(Y3dMesh *mesh)
{
  Y3dMesh_RenderDataFree(mesh);
  Y3dMesh_WingedEdgesFree(mesh);
  Y3dMesh_VertexLinksNewFree(&mesh->VertexGeometry);
}

// The poly group's index in the mesh; below 0 when the mesh lacks it.
int64_t _MeshIndexOf(Y3dMesh *mesh, Y3dPolyGroup *g)
{
  return YLst_PointerGetIndex((void *const *)mesh->PolyGroups, mesh->PolyGroups_Count, g);
}

bool _InsertPolyGroup(Y3dMesh *mesh, Y3dPolyGroup *g, int64_t at)
{
  auto **grown = (Y3dPolyGroup **)realloc(mesh->PolyGroups,
                                          (size_t)(mesh->PolyGroups_Count + 1) * sizeof(void *));
  if (!grown)
    return false;
  mesh->PolyGroups = grown;
  if (at < 0 || at > mesh->PolyGroups_Count)
    at = mesh->PolyGroups_Count;
  memmove(grown + at + 1, grown + at, (size_t)(mesh->PolyGroups_Count - at) * sizeof(void *));
  grown[at] = g;
  mesh->PolyGroups_Count++;
  g->Base.Header.RefCnt++;
  g->Mesh = &mesh->VertexGeometry;
  return true;
}

void _RemovePolyGroup(Y3dMesh *mesh, int64_t at)
{
  Y3dPolyGroup *g = mesh->PolyGroups[at];
  memmove(mesh->PolyGroups + at, mesh->PolyGroups + at + 1,
          (size_t)(mesh->PolyGroups_Count - at - 1) * sizeof(void *));
  mesh->PolyGroups_Count--;
  _Y_Delete(&g->Base.Header);
}

// Whether every vertex index the records bring in (new edges' ends, added
// polygons' and inserted nodes' corners) names a vertex of the mesh with its
// new vertices, and each new vertex lands at the index recorded for it.
bool _IndicesValid(const _Edit &r)
{
  const Y3dVertexGeometry &v = r.Mesh->VertexGeometry;
  const int64_t added = r.NewVertices && r.NewVertices_Count > 0 ? r.NewVertices_Count : 0;
  const int64_t count = v.NumOfVertices + added;
  for (int64_t i = 0; r.NewVertexIndices && i < added; i++)
    if (r.NewVertexIndices[i] != v.NumOfVertices + i)
      return false;
  auto valid = [&](int64_t index) { return index >= 0 && index < count; };
  for (int64_t i = 0; r.NewEdges && i < r.NewEdges_Count; i++)
    if (!valid(r.NewEdges[i].Start) || !valid(r.NewEdges[i].End))
      return false;
  // Nodes below 0 are hole markers.
  auto nodesValid = [&](const void *nodes, int64_t n, int32_t nodeSize) {
    for (int64_t j = 0; nodes && j < n; j++) {
      const int32_t index = _NodeIndex((void *)nodes, nodeSize, j);
      if (index >= 0 && index >= count)
        return false;
    }
    return true;
  };
  for (int64_t i = 0; i < r.Groups_Count; i++) {
    const Y3dOpPolyGroup *e = &r.Groups[i];
    if (!e->PolyGroup || e->Kind != Y3DOPPOLYGROUP_EDIT)
      continue;
    const int32_t nodeSize = e->PolyGroup->Base.VertexNodeSize;
    for (int64_t j = 0; e->Polygons && j < e->Polygons_Count; j++)
      if (!nodesValid(e->Polygons[j].NodeData, e->Polygons[j].Positions_Count, nodeSize))
        return false;
    for (int64_t j = 0; e->AddPolygons && j < e->AddPolygons_Count; j++)
      if (!nodesValid(e->AddPolygons[j].VertexNodes, e->AddPolygons[j].NumOfVertexNodes, nodeSize))
        return false;
  }
  return true;
}

// Whether every polygon corner and edge end of the mesh names a vertex that
// stays (map: each vertex's new index, -1 for those deleted).
bool _KeepsOnlyLiving(const Y3dMesh *mesh, const std::vector<int64_t> &map)
{
  auto living = [&](int64_t index) {
    return index >= 0 && index < (int64_t)map.size() && map[(size_t)index] >= 0;
  };
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    if (!living(mesh->Edges[i].Start) || !living(mesh->Edges[i].End))
      return false;
  bool all = true;
  for (int64_t k = 0; all && k < mesh->PolyGroups_Count; k++)
    _ForEachCorner(mesh->PolyGroups[k], [&](int32_t v) { all = all && living(v); });
  return all;
}

uint32_t _Undo(YOps *list, const _Edit &r);

uint32_t _Apply(YOps *list, const _Edit &r)
{
  Y3dMesh *mesh = r.Mesh;
  if (!mesh || *r.Saved || !_IndicesValid(r))
    return 0;
  auto *s = new (std::nothrow) Y3dOpMeshSaved;
  if (!s)
    return 0;
  *r.Saved = s;
  Y3dVertexGeometry *v = &mesh->VertexGeometry;
  // The caches are sized by the vertex and edge counts about to change.
  _DropCaches(mesh);

  // Poly groups added, removed and edited.
  for (int64_t i = 0; i < r.Groups_Count; i++) {
    Y3dOpPolyGroup *e = &r.Groups[i];
    if (!e->PolyGroup)
      continue;
    if (e->Saved)
      _FreeSavedPolygons(e->Saved);
    e->Saved = new (std::nothrow) Y3dOpPolyGroupSaved;
    if (!e->Saved)
      continue;
    if (e->Kind == Y3DOPPOLYGROUP_ADD) {
      if (_MeshIndexOf(mesh, e->PolyGroup) < 0) {
        const int64_t at =
            e->Index >= 0 && e->Index <= mesh->PolyGroups_Count ? e->Index : mesh->PolyGroups_Count;
        if (_InsertPolyGroup(mesh, e->PolyGroup, at))
          e->Saved->MeshIndex = at;
      }
    } else if (e->Kind == Y3DOPPOLYGROUP_DELETE) {
      const int64_t at = _MeshIndexOf(mesh, e->PolyGroup);
      if (at >= 0) {
        _RemovePolyGroup(mesh, at);
        e->Saved->MeshIndex = at;
      }
    } else if (e->Kind == Y3DOPPOLYGROUP_EDIT) {
      _ApplyPolygons(e, e->Saved);
    }
  }

  // New vertices take the next indices.
  if (r.NewVertices && r.NewVertices_Count > 0) {
    if (void *first = Y3dVertexGeometry_VerticesAdd(v, r.NewVertices_Count)) {
      memcpy(first, r.NewVertices, (size_t)(r.NewVertices_Count * v->VertexSize));
      s->VerticesAdded = r.NewVertices_Count;
    }
  }

  // Edges deleted (also those that would keep a deleted vertex), then the
  // new ones put in.
  std::vector<int64_t> goneVertices =
      _ValidSorted(r.DeleteVertices, r.DeleteVertices_Count, v->NumOfVertices);
  std::vector<int64_t> goneEdges;
  {
    std::vector<uint8_t> dead(goneVertices.empty() ? 0 : (size_t)v->NumOfVertices, 0);
    for (int64_t i : goneVertices)
      dead[(size_t)i] = 1;
    std::vector<uint8_t> listed((size_t)std::max<int64_t>(mesh->NumOfEdges, 0), 0);
    for (int64_t i : _ValidSorted(r.DeleteEdges, r.DeleteEdges_Count, mesh->NumOfEdges))
      listed[(size_t)i] = 1;
    for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
      const Y3dEdge &e = mesh->Edges[i];
      auto deadEnd = [&](int32_t x) {
        return !dead.empty() && x >= 0 && x < v->NumOfVertices && dead[(size_t)x];
      };
      if (listed[(size_t)i] || deadEnd(e.Start) || deadEnd(e.End))
        goneEdges.push_back(i);
    }
  }
  if (!goneEdges.empty()) {
    std::vector<int64_t> map;
    s->DeletedEdges.resize(goneEdges.size());
    mesh->NumOfEdges = _TakeOut(mesh->Edges, mesh->NumOfEdges, sizeof(Y3dEdge), goneEdges,
                                s->DeletedEdges.data(), &map);
    s->DeletedEdgeIndices = std::move(goneEdges);
    _RemapEdgeLists(mesh, s, map);
  }
  if (r.NewEdges && r.NewEdges_Count > 0 &&
      _ReserveEdges(mesh, mesh->NumOfEdges + r.NewEdges_Count)) {
    const int64_t kept = mesh->NumOfEdges, added = r.NewEdges_Count;
    // Each new edge goes in at its position in the list as the earlier
    // insertions left it (past the end: at the end); the undo takes them
    // out again from the last.
    for (int64_t i = 0; i < added; i++) {
      int64_t at = r.NewEdgePositions ? r.NewEdgePositions[i] : kept + i;
      if (at < 0 || at > kept + i)
        at = kept + i;
      s->InsertedEdgePositions.push_back(at);
    }
    // Where each lands in the final list, in one pass from the last
    // insertion: a new edge takes the free slot that many free slots from
    // the start, the later ones having taken theirs; the kept edges fill
    // the rest in order.
    const int64_t total = kept + added;
    std::vector<int64_t> tree((size_t)total + 1, 0); // free slots, a Fenwick tree
    for (int64_t i = 1; i <= total; i++) {
      tree[(size_t)i]++;
      if (const int64_t up = i + (i & -i); up <= total)
        tree[(size_t)up] += tree[(size_t)i];
    }
    int64_t top = 1;
    while (top * 2 <= total)
      top *= 2;
    std::vector<uint8_t> taken((size_t)total, 0);
    std::vector<int64_t> slot((size_t)added);
    for (int64_t i = added; i-- > 0;) {
      // The slot with InsertedEdgePositions[i] free slots before it.
      int64_t at = 0, before = s->InsertedEdgePositions[(size_t)i];
      for (int64_t step = top; step > 0; step /= 2)
        if (at + step <= total && tree[(size_t)(at + step)] <= before) {
          at += step;
          before -= tree[(size_t)at];
        }
      slot[(size_t)i] = at;
      taken[(size_t)at] = 1;
      for (int64_t j = at + 1; j <= total; j += j & -j)
        tree[(size_t)j]--;
    }
    std::vector<int64_t> map((size_t)kept);
    for (int64_t j = 0, free = 0; j < total; j++)
      if (!taken[(size_t)j])
        map[(size_t)free++] = j;
    for (int64_t j = kept; j-- > 0;)
      if (map[(size_t)j] != j)
        mesh->Edges[map[(size_t)j]] = mesh->Edges[j];
    for (int64_t i = 0; i < added; i++)
      mesh->Edges[slot[(size_t)i]] = r.NewEdges[i];
    mesh->NumOfEdges = total;
    if (kept > 0 && map[(size_t)kept - 1] != kept - 1)
      _RemapEdgeLists(mesh, s, map);
  }

  // Vertices deleted: the rest move down, and every index follows them.
  // A polygon or edge left on a deleted vertex (records that skipped the
  // affected polygons or edges) would be remapped out of bounds: the edit
  // is taken back whole and refused.
  if (!goneVertices.empty()) {
    std::vector<int64_t> map((size_t)v->NumOfVertices, 0);
    for (int64_t i : goneVertices)
      map[(size_t)i] = -1;
    if (!_KeepsOnlyLiving(mesh, map)) {
      _Undo(nullptr, r);
      return 0;
    }
    s->DeletedVertices.resize(goneVertices.size() * (size_t)v->VertexSize);
    v->NumOfVertices = _TakeOut(v->Vertices, v->NumOfVertices, (size_t)v->VertexSize, goneVertices,
                                s->DeletedVertices.data(), &map);
    Y3dMesh_EdgesAndPolyGroupsRemapVertexIndices(mesh, map.data());
    s->DeletedVertexIndices = std::move(goneVertices);
  }

  for (int64_t i = 0; i < r.Groups_Count; i++)
    if (r.Groups[i].PolyGroup && r.Groups[i].Saved && r.Groups[i].Kind == Y3DOPPOLYGROUP_EDIT)
      _TriangulateMade(r.Groups[i].PolyGroup, r.Groups[i].Saved, v);

  _DropCaches(mesh);
  _MeshEdit_Touch(list, &mesh->VertexGeometry.Geometry.Object.Header, _MESH_CHANGES);
  return _MESH_CHANGES;
}

uint32_t _Undo(YOps *list, const _Edit &r)
{
  Y3dMesh *mesh = r.Mesh;
  Y3dOpMeshSaved *s = *r.Saved;
  if (!mesh || !s)
    return 0;
  Y3dVertexGeometry *v = &mesh->VertexGeometry;
  // Room for everything that goes back, before anything changes: without
  // it the mesh stays as the apply left it.
  const int64_t all = v->NumOfVertices + (int64_t)s->DeletedVertexIndices.size();
  if (all > v->VerticesAllocated) {
    void *grown = realloc(v->Vertices, (size_t)all * (size_t)v->VertexSize);
    if (!grown)
      return 0;
    v->Vertices = grown;
    v->VerticesAllocated = all;
  }
  if (!_ReserveEdges(mesh, mesh->NumOfEdges + (int64_t)s->DeletedEdges.size()))
    return 0;
  for (int64_t i = 0; i < r.Groups_Count; i++) {
    const Y3dOpPolyGroup *e = &r.Groups[i];
    if (e->PolyGroup && e->Saved &&
        !_ReservePolygons(e->PolyGroup,
                          e->PolyGroup->Polygons_Count + (int64_t)e->Saved->Deleted.size()))
      return 0;
  }
  _DropCaches(mesh);

  if (!s->DeletedVertexIndices.empty()) {
    const int32_t size = v->VertexSize;
    const int64_t kept = v->NumOfVertices;
    std::vector<int64_t> back((size_t)std::max<int64_t>(kept, 1));
    for (int64_t i = 0, j = 0, k = 0; i < all; i++) {
      if (k < (int64_t)s->DeletedVertexIndices.size() && s->DeletedVertexIndices[(size_t)k] == i)
        k++;
      else
        back[(size_t)j++] = i;
    }
    Y3dMesh_EdgesAndPolyGroupsRemapVertexIndices(mesh, back.data());
    _PutBack(v->Vertices, kept, (size_t)size, s->DeletedVertexIndices, s->DeletedVertices.data());
    v->NumOfVertices = all;
  }

  for (size_t i = s->InsertedEdgePositions.size(); i-- > 0;) {
    const int64_t at = s->InsertedEdgePositions[i];
    memmove(mesh->Edges + at, mesh->Edges + at + 1,
            (size_t)(mesh->NumOfEdges - at - 1) * sizeof(Y3dEdge));
    mesh->NumOfEdges--;
  }
  if (!s->DeletedEdges.empty()) {
    _PutBack(mesh->Edges, mesh->NumOfEdges, sizeof(Y3dEdge), s->DeletedEdgeIndices,
             s->DeletedEdges.data());
    mesh->NumOfEdges += (int64_t)s->DeletedEdges.size();
  }
  for (_SavedEdgeList &l : s->EdgeLists) {
    free(l.Group->EdgeIndices);
    l.Group->EdgeIndices = l.Indices;
    l.Group->EdgeIndices_Count = l.Count;
  }
  s->EdgeLists.clear();

  if (s->VerticesAdded > 0 && v->NumOfVertices >= s->VerticesAdded)
    v->NumOfVertices -= s->VerticesAdded;

  for (int64_t i = r.Groups_Count; i-- > 0;) {
    Y3dOpPolyGroup *e = &r.Groups[i];
    Y3dOpPolyGroupSaved *gs = e->Saved;
    if (!e->PolyGroup || !gs)
      continue;
    if (e->Kind == Y3DOPPOLYGROUP_ADD && gs->MeshIndex >= 0) {
      const int64_t at = _MeshIndexOf(mesh, e->PolyGroup);
      if (at >= 0)
        _RemovePolyGroup(mesh, at);
    } else if (e->Kind == Y3DOPPOLYGROUP_DELETE && gs->MeshIndex >= 0) {
      _InsertPolyGroup(mesh, e->PolyGroup, gs->MeshIndex);
    } else if (e->Kind == Y3DOPPOLYGROUP_EDIT) {
      _UndoPolygons(e, gs);
    }
    _FreeSavedPolygons(gs);
    e->Saved = nullptr;
  }

  delete s;
  *r.Saved = nullptr;
  _DropCaches(mesh);
  _MeshEdit_Touch(list, &mesh->VertexGeometry.Geometry.Object.Header, _MESH_CHANGES);
  return _MESH_CHANGES;
}

void _FreeSaved(Y3dOpMeshSaved **saved)
{
  if (!*saved)
    return;
  for (_SavedEdgeList &l : (*saved)->EdgeLists)
    free(l.Indices);
  delete *saved;
  *saved = nullptr;
}

void _FreeEntries(Y3dOpPolyGroup **entries, int64_t *count)
{
  for (int64_t i = 0; *entries && i < *count; i++) {
    Y3dOpPolyGroup *e = &(*entries)[i];
    for (int64_t j = 0; e->Polygons && j < e->Polygons_Count; j++) {
      free(e->Polygons[j].Positions);
      free(e->Polygons[j].NodeData);
    }
    free(e->Polygons);
    free(e->DeletePolygons);
    for (int64_t j = 0; e->AddPolygons && j < e->AddPolygons_Count; j++)
      Y3dPolygon_FreeContents(&e->AddPolygons[j]);
    free(e->AddPolygons);
    if (e->Saved)
      _FreeSavedPolygons(e->Saved);
    if (e->PolyGroup)
      _Y_Delete(&e->PolyGroup->Base.Header);
  }
  free(*entries);
  *entries = nullptr;
  *count = 0;
}

void _ReleaseMesh(Y3dMesh **mesh)
{
  if (Y3dMesh *m = *mesh) {
    *mesh = nullptr;
    _Y_Delete(&m->VertexGeometry.Geometry.Object.Header);
  }
}

_Edit _EditOf(Y3dOperatorEditMesh *op)
{
  return {op->Mesh,
          op->PolyGroups,
          op->PolyGroups_Count,
          op->DeleteEdges,
          op->DeleteEdges_Count,
          op->NewEdges,
          op->NewEdges_Count,
          op->NewEdgePositions,
          op->NewVertexIndices,
          op->NewVertices,
          op->NewVertices_Count,
          nullptr,
          0,
          &op->Saved};
}

_Edit _EditOf(Y3dOperatorDeleteVertices *op)
{
  return {op->Mesh,
          op->PolyGroups,
          op->PolyGroups_Count,
          op->DeleteEdges,
          op->DeleteEdges_Count,
          op->NewEdges,
          op->NewEdges_Count,
          nullptr,
          nullptr,
          nullptr,
          0,
          op->DeleteVertices,
          op->DeleteVertices_Count,
          &op->Saved};
}

// The Func slot of both mesh records.
template <typename Op> uint32_t _MeshOpApply(YOps *list, YOperator *op, int mode)
{
  const _Edit r = _EditOf((Op *)op);
  return mode == YOP_UNDO ? _Undo(list, r) : _Apply(list, r);
}

// The Free slot of both mesh records: their undo state, entries, arrays
// and the mesh's reference.
template <typename Op> int _MeshOpFree(YObject *object)
{
  auto *op = (Op *)object;
  _FreeSaved(&op->Saved);
  _FreeEntries(&op->PolyGroups, &op->PolyGroups_Count);
  free(op->DeleteEdges);
  free(op->NewEdges);
  if constexpr (std::is_same_v<Op, Y3dOperatorEditMesh>) {
    free(op->NewEdgePositions);
    free(op->NewVertexIndices);
    free(op->NewVertices);
  } else {
    free(op->DeleteVertices);
  }
  YResources_Free(&op->VertexAttributes.Resources, &op->VertexAttributes.Count, 0);
  _ReleaseMesh(&op->Mesh);
  return 0;
}

// The edit-objects operation changes nothing by itself: it names the
// objects of an edit in the change list, both ways.
uint32_t _EditObjectsApply(YOps *list, YOperator *op, int)
{
  auto *o = (Y3dOperatorEditObjects *)op;
  for (int64_t i = 0; o->Objects && i < o->Objects_Count; i++)
    if (o->Objects[i] && o->Objects[i]->Object)
      _MeshEdit_Touch(list, o->Objects[i]->Object, 0);
  return 0;
}

int _EditObjectsFree(YObject *object)
{
  auto *o = (Y3dOperatorEditObjects *)object;
  for (int64_t i = 0; o->Objects && i < o->Objects_Count; i++) {
    if (!o->Objects[i])
      continue;
    if (o->Objects[i]->Object)
      _Y_Delete(o->Objects[i]->Object);
    free(o->Objects[i]);
  }
  free(o->Objects);
  o->Objects = nullptr;
  o->Objects_Count = 0;
  return 0;
}

// A new operation starts with its own fields cleared.
template <typename Op> void _Clear(YObject *object)
{
  memset((char *)object + sizeof(YOperator), 0, sizeof(Op) - sizeof(YOperator));
}

} // namespace

void _MeshEdit_Touch(YOps *list, YObject *object, uint32_t flags)
{
  if (!list || !object)
    return;
  for (int64_t i = 0; i < list->Nodes_Count; i++)
    if (list->Nodes[i].Object == object) {
      list->Nodes[i].ChangeFlags |= flags;
      return;
    }
  auto *node = (YOpNode *)YLst_StructAddAClr((void **)&list->Nodes, &list->Nodes_Count,
                                             &list->Nodes_CountAllocated, 16, sizeof(YOpNode));
  if (!node)
    return;
  node->Object = object;
  node->ChangeFlags = flags;
}

void _MeshEdit_SetMesh(Y3dMesh **field, Y3dMesh *mesh)
{
  if (*field == mesh)
    return;
  if (mesh)
    mesh->VertexGeometry.Geometry.Object.Header.RefCnt++;
  _ReleaseMesh(field);
  *field = mesh;
}

uint32_t _MeshEdit_Run(YOps *list, YOperator *op, int mode)
{
  const auto *cls = op ? (const YOperatorClass *)op->Object.Class : nullptr;
  return cls && cls->Apply ? cls->Apply(list, op, mode) : 0;
}

int Y3dp_MeshEditInit(void)
{
  static const YOperatorClass editMesh = _TransformOperator_Description(
      "Y3dOperatorEditMesh", sizeof(Y3dOperatorEditMesh), _Clear<Y3dOperatorEditMesh>,
      _MeshOpFree<Y3dOperatorEditMesh>, _MeshOpApply<Y3dOperatorEditMesh>);
  static const YOperatorClass deleteVertices = _TransformOperator_Description(
      "Y3dOperatorDeleteVertices", sizeof(Y3dOperatorDeleteVertices),
      _Clear<Y3dOperatorDeleteVertices>, _MeshOpFree<Y3dOperatorDeleteVertices>,
      _MeshOpApply<Y3dOperatorDeleteVertices>);
  static const YOperatorClass editObjects = _TransformOperator_Description(
      "Y3dOperatorEditObjects", sizeof(Y3dOperatorEditObjects), _Clear<Y3dOperatorEditObjects>,
      _EditObjectsFree, _EditObjectsApply);
  if (!Y3dOperatorEditMesh_class)
    Y3dOperatorEditMesh_class = YOperator_ClassRegister(&editMesh);
  if (!Y3dOperatorDeleteVertices_class)
    Y3dOperatorDeleteVertices_class = YOperator_ClassRegister(&deleteVertices);
  if (!Y3dOperatorEditObjects_class)
    Y3dOperatorEditObjects_class = YOperator_ClassRegister(&editObjects);
  return Y3dOperatorEditMesh_class && Y3dOperatorDeleteVertices_class &&
                 Y3dOperatorEditObjects_class
             ? 0
             : YRES_NO_MEMORY;
}

void Y3dp_MeshEditExit(void)
{
  for (YOperatorClass **cls : {&Y3dOperatorEditMesh_class, &Y3dOperatorDeleteVertices_class,
                               &Y3dOperatorEditObjects_class})
    if (*cls) {
      YOperator_ClassDeactivate(*cls);
      *cls = nullptr;
    }
}
