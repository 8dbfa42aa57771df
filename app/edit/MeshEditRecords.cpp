// Filling mesh-edit operations: poly-group and object entries, and the
// polygons and edges a vertex deletion affects.
#include "MeshEditPrivate.h"

#include <algorithm>

namespace {

// Works out what deleting the listed vertices does to a mesh and records it in the operator,
// leaving the mesh's geometry alone. The polygon pass records polygons to drop or corners to cut
// and lists the edges no polygon uses; the edge pass lists the edges at deleted vertices and makes
// new ones to bridge the gaps. Both add to the same delete list through _AddUnique and neither
// reads the other's result, so their order changes only the order of that list. The remaining
// functions find or add entries and take a reference on the object recorded.
inline int32_t _NodeIndex(const void *nodes, int32_t nodeSize, int64_t at)
{
  // The vertex index is the first int32 of a node, whatever else the node carries, so nodes are
  // stepped by their byte size. A negative value is no vertex but the marker of a hole: -3 means
  // three hole nodes follow.
  return *(const int32_t *)((const char *)nodes + at * nodeSize);
}

// The lists of the first record form (every caller's) or of the second.
_DeleteView _View(YOperator *op, bool second)
{
  if (second) {
    auto *d = (Y3dOperatorDeleteVertices2 *)op;
    return {d->Mesh,           &d->DeleteVertices,    &d->DeleteVertices_Count,
            &d->DeleteEdges,   &d->DeleteEdges_Count, &d->NewEdges,
            &d->NewEdges_Count};
  }
  auto *d = (Y3dOperatorDeleteVertices *)op;
  return {d->Mesh,           &d->DeleteVertices,    &d->DeleteVertices_Count,
          &d->DeleteEdges,   &d->DeleteEdges_Count, &d->NewEdges,
          &d->NewEdges_Count};
}

// One mark per vertex of the mesh: whether the deletion lists it.
std::vector<uint8_t> _DeadVertices(const _DeleteView &d)
{
  const int64_t vertices = d.Mesh->VertexGeometry.NumOfVertices;
  std::vector<uint8_t> dead((size_t)std::max<int64_t>(vertices, 0), 0);
  for (int64_t i = 0; i < *d.Vertices_Count; i++)
    if ((*d.Vertices)[i] >= 0 && (*d.Vertices)[i] < vertices)
      dead[(size_t)(*d.Vertices)[i]] = 1;
  return dead;
}

// Appends the indices not yet in the list.
void _AddUnique(int64_t **list, int64_t *count, const std::vector<int64_t> &add)
{
  if (add.empty())
    return;
  // The search runs on a sorted copy because the list itself has to keep its order. With 7, 2 in
  // the list, adding 5, 2, 5 gives 7, 2, 5.
  std::vector<int64_t> have(*list, *list + std::max<int64_t>(*count, 0));
  std::sort(have.begin(), have.end());
  std::vector<int64_t> fresh;
  for (int64_t i : add)
    if (!std::binary_search(have.begin(), have.end(), i))
      fresh.push_back(i);
  std::sort(fresh.begin(), fresh.end());
  fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
  if (fresh.empty())
    return;
  auto *grown =
      (int64_t *)realloc(*list, (size_t)(*count + (int64_t)fresh.size()) * sizeof(int64_t));
  if (!grown)
    return;
  // Kept in the order found: the new ones in ascending order after the old.
  memcpy(grown + *count, fresh.data(), fresh.size() * sizeof(int64_t));
  *list = grown;
  *count += (int64_t)fresh.size();
}

// The mesh's edges at each vertex, to find the edge between two vertices
// without a scan of the edge list.
struct _EdgeLookup {
  // Vertex v owns the slots from At[v] up to, but not including, At[v + 1] in Other and Edge: the
  // vertex at the far end and the edge's index. The tables are a snapshot, so edges added to the
  // mesh later are not found.
  std::vector<int64_t> At, Other, Edge;
  int64_t Vertices;

  explicit _EdgeLookup(const Y3dMesh *mesh) : Vertices(mesh->VertexGeometry.NumOfVertices)
  {
    At.assign((size_t)std::max<int64_t>(Vertices, 0) + 1, 0);
    auto valid = [&](const Y3dEdge &e) {
      return e.Start >= 0 && e.Start < Vertices && e.End >= 0 && e.End < Vertices;
    };
    // Counts go one place ahead of their vertex, so that the running sum turns them into start
    // positions. Edges 0-1 and 1-2 on three vertices count as 0, 1, 2, 1 and sum to 0, 1, 3, 4,
    // giving vertex 1 the slots 1 and 2.
    for (int64_t i = 0; i < mesh->NumOfEdges; i++)
      if (valid(mesh->Edges[i])) {
        At[(size_t)mesh->Edges[i].Start + 1]++;
        At[(size_t)mesh->Edges[i].End + 1]++;
      }
    for (int64_t v = 0; v < Vertices; v++)
      At[(size_t)v + 1] += At[(size_t)v];
    Other.resize((size_t)At.back());
    Edge.resize((size_t)At.back());
    std::vector<int64_t> fill(At.begin(), At.end() - 1);
    for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
      const Y3dEdge &e = mesh->Edges[i];
      if (!valid(e))
        continue;
      // Each edge is filed under both ends, so Find works in either direction; going through the
      // edges in index order is what makes its hit the lowest index.
      for (int k = 0; k < 2; k++) {
        const int64_t from = k ? e.End : e.Start, to = k ? e.Start : e.End;
        Other[(size_t)fill[(size_t)from]] = to;
        Edge[(size_t)fill[(size_t)from]++] = i;
      }
    }
  }

  // The first edge between a and b, or -1.
  int64_t Find(int64_t a, int64_t b) const
  {
    if (a < 0 || a >= Vertices)
      return -1;
    for (int64_t k = At[(size_t)a]; k < At[(size_t)a + 1]; k++)
      if (Other[(size_t)k] == b)
        return Edge[(size_t)k];
    return -1;
  }
};

// Counts the polygons on each edge, takes off dropped polygons and dropped holes, and lists the
// edges left at zero. Cutting single corners lowers nothing here, since _AffectedEdges lists the
// edges at a deleted vertex. A second run on the same operator would append its polygon records
// again.
void _AffectedPolygons(YOperator *op, bool second)
{
  if (!op)
    return;
  _DeleteView d = _View(op, second);
  Y3dMesh *mesh = d.Mesh;
  if (!mesh || !*d.Vertices || *d.Vertices_Count <= 0)
    return;
  const int64_t edges = mesh->NumOfEdges;
  // The edge of a node runs to the next node of its contour.
  const _EdgeLookup lookup(mesh);
  // Use count per edge: the polygons on it, from the winged edges where the
  // mesh has them, else counted along the contours (the same numbers,
  // without building the winged edges the apply drops again).
  std::vector<int64_t> use((size_t)std::max<int64_t>(edges, 0), 0);
  if (mesh->WingedEdges) {
    for (int64_t i = 0; i < edges; i++)
      use[(size_t)i] = mesh->WingedEdges[i].Polygons_Count;
  } else {
    for (int64_t gi = 0; gi < mesh->PolyGroups_Count; gi++) {
      const Y3dPolyGroup *g = mesh->PolyGroups[gi];
      const int32_t nodeSize = g->Base.VertexNodeSize;
      for (int64_t pi = 0; pi < g->Polygons_Count; pi++) {
        const Y3dPolygon *p = &g->Polygons[pi];
        int64_t start = 0;
        // k runs one past the last node so that the end of the array closes the last contour just
        // as a hole marker closes the one before it. With nodes 0 1 2 3 -3 4 5 6 the contours are
        // [0, 4) and [5, 8).
        for (int64_t k = 0; k <= p->NumOfVertexNodes; k++) {
          if (k < p->NumOfVertexNodes && _NodeIndex(p->VertexNodes, nodeSize, k) >= 0)
            continue;
          // Nodes [start, k) are one contour.
          for (int64_t j = start; k - start >= 2 && j < k; j++) {
            const int64_t next = j + 1 < k ? j + 1 : start;
            const int64_t e = lookup.Find(_NodeIndex(p->VertexNodes, nodeSize, j),
                                          _NodeIndex(p->VertexNodes, nodeSize, next));
            if (e >= 0)
              use[(size_t)e]++;
          }
          start = k + 1;
        }
      }
    }
  }
  const int64_t vertices = mesh->VertexGeometry.NumOfVertices;
  const std::vector<uint8_t> dead = _DeadVertices(d);
  // Has no lower bound check, so hole markers must be filtered out before the call.
  auto deleted = [&](int32_t v) { return v < vertices && dead[(size_t)v]; };
  auto lower = [&](int64_t e) {
    if (e >= 0 && e < edges && use[(size_t)e] > 0)
      use[(size_t)e]--;
  };
  auto *head = (_MeshOpHead *)op;
  std::vector<int64_t> removal;
  std::vector<int64_t> lowered; // nodes whose edge a dropped hole lowered
  for (int64_t gi = 0; gi < mesh->PolyGroups_Count; gi++) {
    Y3dPolyGroup *g = mesh->PolyGroups[gi];
    const int32_t nodeSize = g->Base.VertexNodeSize;
    int64_t entry = -1; // the group's entry, made on first need
    auto groupEntry = [&]() -> Y3dOpPolyGroup * {
      if (entry < 0) {
        Y3dOpPolyGroup *made = _MeshEdit_PolyGroupEntry(head, g, gi, Y3DOPPOLYGROUP_EDIT);
        if (!made)
          return nullptr;
        // The entry is kept as an index, since a pointer would go stale when the array grows and
        // moves.
        entry = made - head->PolyGroups;
        made->VertexNodeSize = nodeSize;
      }
      return &head->PolyGroups[entry];
    };
    for (int64_t pi = 0; pi < g->Polygons_Count; pi++) {
      const Y3dPolygon *p = &g->Polygons[pi];
      const int64_t n = p->NumOfVertexNodes, e = p->NumOfExteriorVertices;
      auto nodeEdge = [&](int64_t k) {
        const int32_t next = Y3d_PolygonContourNextVertexNodeIndex(p, nodeSize, k);
        return next < 0 ? -1
                        : lookup.Find(_NodeIndex(p->VertexNodes, nodeSize, k),
                                      _NodeIndex(p->VertexNodes, nodeSize, next));
      };
      removal.clear();
      lowered.clear();
      int64_t remaining = e, holeStart = -1, holeSize = 0, holeRemaining = 0;
      bool dropPolygon = false;
      for (int64_t j = 0; j < n; j++) {
        const int32_t index = _NodeIndex(p->VertexNodes, nodeSize, j);
        if (index < 0) {
          holeStart = j;
          holeSize = -(int64_t)index;
          holeRemaining = holeSize;
          continue;
        }
        if (!deleted(index))
          continue;
        if (j < e) {
          // A contour needs three corners. A quad losing two goes from 4 to 3 on the first, and
          // the second finds fewer than 4 and drops the polygon, holes included; a triangle drops
          // on its first.
          if (remaining < 4) {
            dropPolygon = true;
            break;
          }
          remaining--;
          removal.push_back(j);
        } else if (holeRemaining >= 4) {
          // A hole is judged by its own count: one of four nodes gives up one corner, and a second
          // deletion in it takes the whole hole.
          removal.push_back(j);
          holeRemaining--;
        } else {
          // The whole hole goes, its marker included; positions already
          // listed from it are listed once.
          const int64_t end = std::min(holeStart + holeSize, n - 1);
          while (!removal.empty() && removal.back() >= holeStart)
            removal.pop_back();
          for (int64_t k = holeStart; k <= end; k++) {
            removal.push_back(k);
            if (k > holeStart) {
              lower(nodeEdge(k));
              lowered.push_back(k);
            }
          }
          j = end;
        }
      }
      if (dropPolygon) {
        for (int64_t k = 0; k < n; k++)
          if (_NodeIndex(p->VertexNodes, nodeSize, k) >= 0 &&
              std::find(lowered.begin(), lowered.end(), k) == lowered.end())
            lower(nodeEdge(k));
        Y3dOpPolyGroup *en = groupEntry();
        if (int64_t *slot = en ? _GrowOne(&en->DeletePolygons, &en->DeletePolygons_Count) : nullptr)
          *slot = pi;
        continue;
      }
      if (remaining > 2 && !removal.empty()) {
        Y3dOpPolyGroup *en = groupEntry();
        Y3dOpPolygon *edit = en ? _GrowOne(&en->Polygons, &en->Polygons_Count) : nullptr;
        if (!edit)
          continue;
        edit->Index = pi;
        // Positions count nodes within the polygon, markers included, and ascend because a dropped
        // hole replaces its own earlier entries. If the copy fails the count is 0.
        edit->Positions = _MallocCopy(removal);
        edit->Positions_Count = edit->Positions ? (int64_t)removal.size() : 0;
        edit->NumOfExteriorVertices = e;
      }
    }
  }
  std::vector<int64_t> unused;
  // An edge that had no polygon from the start is listed as well.
  for (int64_t i = 0; i < edges; i++)
    if (use[(size_t)i] <= 0)
      unused.push_back(i);
  _AddUnique(d.Edges, d.Edges_Count, unused);
}

// One edge that touches a deleted vertex: 1 its start, 2 its end, 3 both.
struct _Note {
  int64_t Edge;
  uint8_t Ends;
  // Set once a walk has used the edge; it is never cleared, which the cursors below rely on.
  bool Gone;
};

// Lists each edge with a deleted end, then joins the live vertices around the gaps. Deleting 1
// from edges 0-1 and 1-2 lists both and walks from 0 over 1 to 2, giving the new edge 0-2 unless
// the mesh has one.
void _AffectedEdges(YOperator *op, bool second)
{
  if (!op)
    return;
  _DeleteView d = _View(op, second);
  Y3dMesh *mesh = d.Mesh;
  if (!mesh || !*d.Vertices || *d.Vertices_Count <= 0 || mesh->NumOfEdges <= 0)
    return;
  const int64_t vertices = mesh->VertexGeometry.NumOfVertices;
  const std::vector<uint8_t> dead = _DeadVertices(d);
  auto isDead = [&](int64_t v) { return v >= 0 && v < vertices && dead[(size_t)v]; };

  std::vector<_Note> notes;
  std::vector<int64_t> touched;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
    const Y3dEdge &e = mesh->Edges[i];
    const uint8_t ends = (isDead(e.Start) ? 1 : 0) | (isDead(e.End) ? 2 : 0);
    if (ends) {
      touched.push_back(i);
      notes.push_back({i, ends, false});
    }
  }
  _AddUnique(d.Edges, d.Edges_Count, touched);

  // The notes at each vertex, in list order, to find a note without a scan.
  auto valid = [&](int64_t v) { return v >= 0 && v < vertices; };
  std::vector<int64_t> noteAt((size_t)vertices + 1, 0), noteItems;
  auto eachEnd = [&](auto &&put) {
    for (size_t k = 0; k < notes.size(); k++) {
      const Y3dEdge &e = mesh->Edges[notes[k].Edge];
      if (valid(e.Start))
        put(e.Start, (int64_t)k);
      if (valid(e.End) && e.End != e.Start)
        put(e.End, (int64_t)k);
    }
  };
  eachEnd([&](int64_t v, int64_t) { noteAt[(size_t)v + 1]++; });
  for (int64_t v = 0; v < vertices; v++)
    noteAt[(size_t)v + 1] += noteAt[(size_t)v];
  noteItems.resize((size_t)noteAt[(size_t)vertices]);
  std::vector<int64_t> fill(noteAt.begin(), noteAt.end() - 1);
  eachEnd([&](int64_t v, int64_t k) { noteItems[(size_t)fill[(size_t)v]++] = k; });
  const _EdgeLookup lookup(mesh);
  auto meshHas = [&](int64_t a, int64_t b) { return lookup.Find(a, b) >= 0; };
  // First note still in the work list that touches v.
  std::vector<int64_t> cursor(noteAt.begin(), noteAt.end() - 1);
  auto firstAt = [&](int64_t v) -> int64_t {
    if (!valid(v))
      return -1;
    // The cursor only moves forward, so all lookups at a vertex together pass its notes once.
    int64_t &c = cursor[(size_t)v];
    while (c < noteAt[(size_t)v + 1] && notes[(size_t)noteItems[(size_t)c]].Gone)
      c++;
    return c < noteAt[(size_t)v + 1] ? noteItems[(size_t)c] : -1;
  };

  Y3dEdge *made = nullptr;
  int64_t madeCount = 0;
  size_t next = 0;
  bool ended = false;
  while (!ended) {
    // A walk starts at an edge with one live end; an edge with both ends deleted can only be a
    // step inside a walk.
    while (next < notes.size() && (notes[next].Gone || notes[next].Ends == 3))
      next++;
    if (next >= notes.size())
      break;
    _Note &first = notes[next];
    first.Gone = true;
    Y3dEdge edge = mesh->Edges[first.Edge];
    int64_t end = first.Ends == 1 ? edge.Start : edge.End;
    edge.Start = first.Ends == 1 ? mesh->Edges[first.Edge].End : mesh->Edges[first.Edge].Start;
    do {
      const int64_t k = firstAt(end);
      if (k < 0) {
        // A walk that finds no further edge ends the bridging.
        ended = true;
        break;
      }
      notes[(size_t)k].Gone = true;
      const Y3dEdge &e = mesh->Edges[notes[(size_t)k].Edge];
      end = e.Start == end ? e.End : e.Start;
    } while (isDead(end));
    if (ended)
      break;
    edge.End = (int32_t)end;
    if (edge.Start > edge.End)
      std::swap(edge.Start, edge.End);
    if (edge.Start == edge.End || meshHas(edge.Start, edge.End))
      continue;
    // Room is made 16 edges at a time. If that fails, the edges made so far are still handed over.
    if (madeCount % 16 == 0) {
      auto *grown = (Y3dEdge *)realloc(made, (size_t)(madeCount + 16) * sizeof(Y3dEdge));
      if (!grown)
        break;
      made = grown;
    }
    made[madeCount++] = edge;
  }
  if (notes.empty())
    return;
  // The result replaces an earlier one, and the operator owns the array from here on. With no
  // touched edge the old list was left alone above.
  free(*d.NewEdges);
  *d.NewEdges = made;
  *d.NewEdges_Count = madeCount;
}

} // namespace

// An entry is found by its group alone: if the group is already recorded, index and kind are
// ignored and the first kind stays. The pointer is good only until the next entry is added.
Y3dOpPolyGroup *_MeshEdit_PolyGroupEntry(_MeshOpHead *op, Y3dPolyGroup *group, int64_t index,
                                         uint8_t kind)
{
  if (!op)
    return nullptr;
  for (int64_t i = 0; i < op->PolyGroups_Count; i++)
    if (op->PolyGroups[i].PolyGroup == group)
      return &op->PolyGroups[i];
  Y3dOpPolyGroup *e = _GrowOne(&op->PolyGroups, &op->PolyGroups_Count);
  if (!e)
    return nullptr;
  e->Index = index;
  e->Kind = kind;
  e->PolyGroup = group;
  if (group) {
    group->Base.Header.RefCnt++;
    e->VertexNodeSize = group->Base.VertexNodeSize;
  }
  return e;
}

// Finds the object's record, searching from the newest, or adds one. The array holds pointers to
// separately allocated records, so a returned record stays put when the array grows.
Y3dOpObject *Y3dEditObjects_AddOpObject(YOperator *op, YObject *object)
{
  auto *o = (Y3dOperatorEditObjects *)op;
  if (!o)
    return nullptr;
  for (int64_t i = o->Objects_Count; i-- > 0;)
    if (o->Objects[i] && o->Objects[i]->Object == object)
      return o->Objects[i];
  auto *entry = (Y3dOpObject *)calloc(1, sizeof(Y3dOpObject));
  Y3dOpObject **slot = entry ? _GrowOne(&o->Objects, &o->Objects_Count) : nullptr;
  if (!slot) {
    free(entry);
    return nullptr;
  }
  *slot = entry;
  entry->Object = object;
  if (object)
    object->RefCnt++;
  return entry;
}

void Y3dEditObjects_OpSubObjectInit(Y3dOpSubObject *record, int64_t value, YObject *object)
{
  if (!record)
    return;
  // For a fresh record: an object it already held is overwritten without being released.
  memset(record, 0, sizeof *record);
  record->Value = value;
  record->Object = object;
  if (object)
    object->RefCnt++;
}

Y3dOpPolyGroup *Y3d_EditMeshAddOpPolyGroup(YOperator *op, Y3dPolyGroup *group, int64_t index,
                                           uint8_t kind)
{
  return _MeshEdit_PolyGroupEntry((_MeshOpHead *)op, group, index, kind);
}

Y3dOpPolyGroup *Y3d_AddDeleteVerticesAddOpPolyGroup(YOperator *op, Y3dPolyGroup *group,
                                                    int64_t index)
{
  return _MeshEdit_PolyGroupEntry((_MeshOpHead *)op, group, index, Y3DOPPOLYGROUP_EDIT);
}

// The plain and the New entry points differ only in the record form the operator is read as.
void Y3d_DeleteVerticesAddAffectedPolygons(YOperator *op) { _AffectedPolygons(op, false); }
void Y3dNew_DeleteVerticesAddAffectedPolygons(YOperator *op) { _AffectedPolygons(op, true); }
void Y3d_DeleteVerticesAddAffectedEdges(YOperator *op) { _AffectedEdges(op, false); }
void Y3dNew_DeleteVerticesAddAffectedEdges(YOperator *op) { _AffectedEdges(op, true); }
