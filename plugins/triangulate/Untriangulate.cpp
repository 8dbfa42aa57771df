// Triangle lists before a split, and the un-triangulation: each candidate
// edge between two triangles of one poly group is selected when the pair
// makes a fair quad (faces less than 60 degrees apart, the edge the quad's
// diagonal, no texture seam along it) and neither triangle is merged yet.
#include "Untriangulate.h"

#include "xy/App.h"
#include "xy/Event.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/VertexNode.h"
#include "yapp/Status.h"
#include "ycore/Result.h"
#include "ycore/ThreadJobs.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

extern "C" {
const int32_t _PutUpProgressbarAfter_ms = 200;
}

namespace {

bool _IsMesh(const void *object)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, &Y3dMesh_class.Core);
}

// The mesh's edges by their (start, end) pair, as a search from the first
// edge finds them: keyed by the start vertex (a row per vertex, its edges'
// ends in index order), then by the end among the row's few edges. Edges
// whose start is not a vertex of the mesh are never asked for. Index holds
// an edge index (4 bytes where the mesh's edges allow it, so that the table
// stays in the caches); a search can be announced first, the row fetched
// ahead, then the row's entries.
template <typename Index> class _EdgeTable {
public:
  explicit _EdgeTable(const Y3dMesh *mesh) : vertices(mesh->VertexGeometry.NumOfVertices)
  {
    const int64_t n = mesh->Edges ? mesh->NumOfEdges : 0;
    rows.assign((size_t)std::max<int64_t>(vertices, 0) + 1, 0);
    for (int64_t i = 0; i < n; i++)
      if (_Valid(mesh->Edges[i].Start))
        rows[(size_t)mesh->Edges[i].Start]++;
    for (size_t v = 1; v < rows.size(); v++)
      rows[v] += rows[v - 1];
    // Each row filled from its end, the edges taken backwards: the rows end
    // at their starts, in index order.
    entries.reset(new _Entry[std::max<size_t>((size_t)rows.back(), 1)]);
    for (int64_t i = n - 1; i >= 0; i--) {
      const Y3dEdge &e = mesh->Edges[i];
      if (_Valid(e.Start))
        entries[(size_t)--rows[(size_t)e.Start]] = {e.End, (Index)i};
    }
  }
  // The first edge from the smaller of the two vertices to the larger, or -1.
  int64_t Find(int32_t a, int32_t b) const
  {
    const int32_t start = std::min(a, b), end = std::max(a, b);
    if (!_Valid(start))
      return -1;
    for (Index k = rows[(size_t)start]; k < rows[(size_t)start + 1]; k++)
      if (entries[(size_t)k].End == end)
        return (int64_t)entries[(size_t)k].Edge;
    return -1;
  }
  // Fetches ahead what Find(a, b) reads first: the row.
  void FetchRow(int32_t a, int32_t b) const
  {
    const int32_t start = std::min(a, b);
    if (_Valid(start))
      __builtin_prefetch(&rows[(size_t)start]);
  }
  // Fetches ahead what Find(a, b) reads next: the row's entries.
  void FetchEntries(int32_t a, int32_t b) const
  {
    const int32_t start = std::min(a, b);
    if (_Valid(start))
      __builtin_prefetch(&entries[(size_t)rows[(size_t)start]]);
  }

private:
  bool _Valid(int32_t v) const { return v >= 0 && v < vertices; }
  struct _Entry {
    int32_t End;
    Index Edge;
  };
  int64_t vertices;
  std::vector<Index> rows;
  std::unique_ptr<_Entry[]> entries;
};

struct _Vec {
  float x, y, z;
};

_Vec _Position(const Y3dVertexGeometry &g, int32_t index)
{
  _Vec v;
  memcpy(&v, (const char *)g.Vertices + (int64_t)index * g.VertexSize, sizeof v);
  return v;
}

// The unit vector from a to b (not finite when they coincide).
_Vec _Unit(_Vec a, _Vec b)
{
  const _Vec d = {b.x - a.x, b.y - a.y, b.z - a.z};
  const float l = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
  return {d.x / l, d.y / l, d.z / l};
}

// The angle in degrees between two unit vectors.
float _Angle(_Vec u, _Vec v)
{
  const float dot = u.x * v.x + u.y * v.y + u.z * v.z;
  return acosf(std::clamp(dot, -1.0f, 1.0f)) * 57.29578f;
}

float _Distance2(_Vec a, _Vec b)
{
  const float x = b.x - a.x, y = b.y - a.y, z = b.z - a.z;
  return x * x + y * y + z * z;
}

// Whether the edge p0-p1 is the longest side of the triangle with o, by
// its angles: the one at o is larger than those at p0 and p1. The larger
// side faces the larger angle, so where the sides' lengths differ clearly
// they answer without the arc cosines; near a tie (by far more than the
// angles' rounding) and for degenerate triangles the angles decide.
bool _IsDiagonal(_Vec p0, _Vec p1, _Vec o)
{
  const float edge = _Distance2(p0, p1), at0Side = _Distance2(p1, o), at1Side = _Distance2(p0, o);
  if (edge > 0 && at0Side > 0 && at1Side > 0 && isfinite(edge + at0Side + at1Side)) {
    if (edge > at0Side * 1.001f && edge > at1Side * 1.001f)
      return true;
    if (edge < at0Side * 0.999f || edge < at1Side * 0.999f)
      return false;
  }
  const float at0 = _Angle(_Unit(p0, p1), _Unit(p0, o));
  const float at1 = _Angle(_Unit(p1, p0), _Unit(p1, o));
  const float atO = 180.0f - (at0 + at1);
  return atO > at0 && atO > at1;
}

int32_t _NodeVertex(const Y3dPolygon *p, int32_t nodeSize, int64_t position)
{
  int32_t index;
  memcpy(&index, (const char *)p->VertexNodes + position * nodeSize, sizeof index);
  return index;
}

// A triangle at the edge: its node positions at V0 and V1 and its third vertex.
struct _Side {
  const Y3dPolygon *Polygon;
  int64_t AtV0, AtV1;
  int32_t Other;
};

bool _SideOf(const Y3dWingedEdgePolygon &w, bool v0IsLow, int32_t nodeSize, _Side *side)
{
  const Y3dPolygon *p = w.Polygon;
  if (!p || !p->VertexNodes || p->NumOfVertexNodes != 3 || p->NumOfVertices != 3)
    return false;
  if (w.Low < 0 || w.Low > 2 || w.High < 0 || w.High > 2 || w.Low == w.High)
    return false;
  side->Polygon = p;
  side->AtV0 = v0IsLow ? w.Low : w.High;
  side->AtV1 = v0IsLow ? w.High : w.Low;
  side->Other = _NodeVertex(p, nodeSize, 3 - w.Low - w.High);
  return true;
}

// Fetches ahead the positions of a candidate's triangles' corners.
void _FetchPositions(const Y3dMesh *mesh, const Y3dWingedEdge &w)
{
  if (!w.Polygons || w.Polygons_Count != 2)
    return;
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  for (int t = 0; t < 2; t++) {
    const Y3dPolygon *p = w.Polygons[t].Polygon;
    if (!p || !p->VertexNodes || p->NumOfVertexNodes != 3 || w.Polygons[t].PolyGroup < 0 ||
        w.Polygons[t].PolyGroup >= mesh->PolyGroups_Count)
      continue;
    const int32_t nodeSize = mesh->PolyGroups[w.Polygons[t].PolyGroup]->Base.VertexNodeSize;
    for (int64_t k = 0; k < 3; k++) {
      const int32_t v = _NodeVertex(p, nodeSize, k);
      if (v >= 0 && v < g.NumOfVertices)
        __builtin_prefetch((const char *)g.Vertices + (int64_t)v * g.VertexSize);
    }
  }
}

// What the tests of the pairing rule that only read found for a candidate:
// the edges from each triangle's third vertex to the edge's ends (first as
// their ends, then as found in the edge table), and whether the texture
// seam test is still to be made.
struct _Pair {
  int64_t Candidate;
  int32_t Ends[4][2];
  int64_t Outer[4];
  bool CompareLater;
};

// The pairing rule's tests that only read the mesh, made cheapest first:
// true when the edge joins two triangles into a quad, the selections of the
// edge and of the triangles' other edges aside. The texture seam test is
// made here when compareNow says so, else left to the caller in
// candidate order: comparing attributes the comparison does not know
// prints a line.
bool _EdgePairs(const Y3dMesh *mesh, const Y3dWingedEdge *winged, const Y3dEdge *edge,
                const std::vector<char> &compareNow, _Pair *pair)
{
  if (!winged || winged->Polygons_Count != 2 || !winged->Polygons)
    return false;
  const Y3dWingedEdgePolygon &a = winged->Polygons[0], &b = winged->Polygons[1];
  if (a.PolyGroup != b.PolyGroup || a.PolyGroup < 0 || a.PolyGroup >= mesh->PolyGroups_Count)
    return false;
  const Y3dPolyGroup *group = mesh->PolyGroups[a.PolyGroup];
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  const int32_t v0 = edge->Start, v1 = edge->End;
  if (!group || v0 == v1)
    return false;
  const int32_t nodeSize = group->Base.VertexNodeSize;
  _Side s1, s2;
  if (!_SideOf(a, v0 < v1, nodeSize, &s1) || !_SideOf(b, v0 < v1, nodeSize, &s2))
    return false;
  const float *n1 = s1.Polygon->Normal, *n2 = s2.Polygon->Normal;
  if (!(n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2] > 0.49999997f))
    return false;
  const int64_t count = g.NumOfVertices;
  for (int32_t v : {v0, v1, s1.Other, s2.Other})
    if (v < 0 || v >= count)
      return false;
  const _Vec p0 = _Position(g, v0), p1 = _Position(g, v1);
  if (!_IsDiagonal(p0, p1, _Position(g, s1.Other)) && !_IsDiagonal(p0, p1, _Position(g, s2.Other)))
    return false;
  // No texture seam along the edge.
  pair->CompareLater = !compareNow[(size_t)a.PolyGroup];
  if (!pair->CompareLater) {
    const YResourceList *attributes = &group->Base.VertexNodeAttributes;
    auto node = [&](const _Side &s, int64_t position) {
      return (const char *)s.Polygon->VertexNodes + position * nodeSize;
    };
    if (!Y3dAttributes_CompareValues(attributes, node(s1, s1.AtV0), node(s2, s2.AtV0), 0.01f) ||
        !Y3dAttributes_CompareValues(attributes, node(s1, s1.AtV1), node(s2, s2.AtV1), 0.01f))
      return false;
  }
  int k = 0;
  for (int32_t o : {s1.Other, s2.Other})
    for (int32_t v : {v0, v1}) {
      pair->Ends[k][0] = o;
      pair->Ends[k++][1] = v;
    }
  return true;
}

// The pairing rule's last tests, in candidate order: selects the edge and
// gives 1 unless it is selected already, its texture seam test (when left
// to this point) fails, or a triangle's other edge was selected already,
// the triangle being merged elsewhere.
int _EdgeSelect(Y3dMesh *mesh, const Y3dWingedEdge *winged, Y3dEdge *edge, const _Pair &pair)
{
  if (edge->Flags & Y3DEDGE_SELECTED)
    return 0;
  if (pair.CompareLater) {
    const std::vector<char> now((size_t)mesh->PolyGroups_Count, 1);
    _Pair again;
    if (!_EdgePairs(mesh, winged, edge, now, &again))
      return 0;
  }
  for (int64_t e : pair.Outer)
    if (e >= 0 && mesh->Edges[e].Flags & Y3DEDGE_SELECTED)
      return 0;
  edge->Flags |= Y3DEDGE_SELECTED;
  return 1;
}

const char *_NameOf(const YObject *object)
{
  return object && object->Name ? object->Name : "-";
}

// The edges to test: those of the selected poly groups' edge lists when
// only some groups are selected, else (or when such a group has no list)
// every edge in index order, which *all tells.
std::vector<int64_t> _Candidates(Y3dMesh *mesh, bool *all)
{
  std::vector<int64_t> listed;
  *all = mesh->VertexGeometry.Geometry.Object.Selection != 2;
  for (int64_t i = 0; !*all && i < mesh->PolyGroups_Count; i++) {
    const Y3dPolyGroup *g = mesh->PolyGroups[i];
    if (!g || !g->Selected)
      continue;
    if (!g->EdgeIndices || g->EdgeIndices_Count <= 0) {
      printf("Untriangulate: poly group %s of %s has no edge list: every edge of the mesh is "
             "tested\n",
             _NameOf(&g->Base.Header), _NameOf(&mesh->VertexGeometry.Geometry.Object.Header));
      fflush(stdout);
      *all = true;
      break;
    }
    for (int64_t k = 0; k < g->EdgeIndices_Count; k++)
      if (g->EdgeIndices[k] >= 0 && g->EdgeIndices[k] < mesh->NumOfEdges)
        listed.push_back(g->EdgeIndices[k]);
  }
  if (*all)
    listed.clear();
  return listed;
}

// The progress of a long run: nothing until the delay has passed, then the
// fraction at once and at every 512th candidate.
class _Progress {
public:
  _Progress() : start(std::chrono::steady_clock::now()) {}
  ~_Progress()
  {
    if (!shown)
      return;
    Y3dProgressIndicator_Set(nullptr, nullptr, -1.0f);
    _Flush();
  }
  void At(int64_t candidate, int64_t candidates)
  {
    if (!shown) {
      // The clock is read at every 64th candidate: a read costs more than
      // testing most edges.
      if (candidate % 64 != 0)
        return;
      const auto waited = std::chrono::steady_clock::now() - start;
      if (waited <= std::chrono::milliseconds(_PutUpProgressbarAfter_ms))
        return;
      shown = true;
      Y3dProgressIndicator_SetMessage("Untriangulate");
    } else if (candidate % 512 != 0)
      return;
    Y3dProgressIndicator_Set(nullptr, nullptr, (float)(candidate + 1) / (float)candidates);
    _Flush();
  }

private:
  static void _Flush()
  {
    if (Xy_App)
      XyApp_Sync(Xy_App);
  }
  std::chrono::steady_clock::time_point start;
  bool shown = false;
};

} // namespace

int64_t Tri_PrepareTriangles(Y3dGeometry *geometry)
{
  if (!_IsMesh(geometry))
    return 0;
  Y3dMesh *mesh = (Y3dMesh *)geometry;
  const Y3dVertexGeometry &v = mesh->VertexGeometry;
  if (!v.Vertices || v.NumOfVertices <= 0)
    return 0;
  void *scratch = nullptr;
  int64_t scratchSize = 0, made = 0;
  // Triangle lists are the display's cache: every polygon without one gets
  // it, whichever of them the split then takes.
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    for (int64_t i = 0; g && i < g->Polygons_Count; i++) {
      Y3dPolygon *p = &g->Polygons[i];
      if (p->ITriangles || p->NumOfVertexNodes <= 3)
        continue;
      if (Y3dPolygon_TriangulateM(p, g->Base.VertexNodeSize, v.Vertices, v.NumOfVertices,
                                  v.VertexSize, &scratch, &scratchSize, 0) > 0 &&
          p->ITriangles)
        made++;
    }
  }
  free(scratch);
  return made;
}

int _GeometryUntriangulate(Y3dGeometry *geometry)
{
  if (!_IsMesh(geometry))
    return YRES_NOTHING_TO_DO;
  Y3dMesh *mesh = (Y3dMesh *)geometry;
  if (mesh->PolyGroups_Count <= 0)
    return YRES_NO_DATA;
  if (!mesh->WingedEdges)
    Y3dMesh_CreateWingedEdgesFromEdges(mesh, 1);
  _Progress progress;
  bool all = true;
  const std::vector<int64_t> listed = _Candidates(mesh, &all);
  const int64_t candidates = all ? mesh->NumOfEdges : (int64_t)listed.size();
  int64_t selected = 0;
  // The pass with the edge table of the mesh's size.
  auto run = [&](const auto &table) {
    std::vector<char> compareNow((size_t)mesh->PolyGroups_Count, 0);
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
      compareNow[(size_t)k] =
          mesh->PolyGroups[k] &&
          Y3dAttributes_CompareKnowsAll(&mesh->PolyGroups[k]->Base.VertexNodeAttributes);
    auto at = [&](int64_t k) { return all ? k : listed[(size_t)k]; };
    // The tests that only read run on the thread set, a chunk of
    // candidates at a time, each chunk's pairs in a list of its own; the
    // selections then follow in candidate order, as each depends on those
    // made before it.
    const int64_t chunk = 4096;
    std::vector<std::vector<_Pair>> pairs((size_t)((candidates + chunk - 1) / chunk));
    bool doneAlone = false;
    _YThreads_ForEachChunk(candidates, chunk, [&](int64_t from, int64_t to) {
      std::vector<_Pair> &found = pairs[(size_t)(from / chunk)];
      // Given every candidate, this is the calling thread alone: each
      // selection follows its tests.
      const bool alone = from == 0 && to == candidates;
      if (alone)
        doneAlone = true; // written only where no other chunk runs beside it
      // A pair found waits for the searches of its triangles' other edges
      // until kWait pairs more are found, its table rows fetched when it
      // comes, the rows' entries half way; the pairs leave in candidate
      // order, and no test that only reads looks at the selections.
      enum { kWait = 8, kAhead = 8 };
      _Pair waiting[kWait];
      int64_t came = 0, left = 0;
      auto leave = [&] {
        _Pair &pair = waiting[left++ % kWait];
        for (int k = 0; k < 4; k++)
          pair.Outer[k] = table.Find(pair.Ends[k][0], pair.Ends[k][1]);
        const int64_t e = at(pair.Candidate);
        if (alone)
          selected += _EdgeSelect(mesh, &mesh->WingedEdges[e], &mesh->Edges[e], pair);
        else
          found.push_back(pair);
      };
      for (int64_t i = from; i < to; i++) {
        // The records a later candidate reads lie apart in memory: fetched
        // ahead, the polygon lists first, then their polygons, then the
        // polygons' corners.
        if (i + 4 * kAhead < to)
          __builtin_prefetch(mesh->WingedEdges[at(i + 4 * kAhead)].Polygons);
        if (i + 3 * kAhead < to) {
          const Y3dWingedEdge &ahead = mesh->WingedEdges[at(i + 3 * kAhead)];
          if (ahead.Polygons && ahead.Polygons_Count == 2) {
            __builtin_prefetch(ahead.Polygons[0].Polygon);
            __builtin_prefetch(ahead.Polygons[1].Polygon);
          }
        }
        if (i + 2 * kAhead < to) {
          const Y3dWingedEdge &ahead = mesh->WingedEdges[at(i + 2 * kAhead)];
          if (ahead.Polygons && ahead.Polygons_Count == 2 && ahead.Polygons[0].Polygon &&
              ahead.Polygons[1].Polygon) {
            __builtin_prefetch(ahead.Polygons[0].Polygon->VertexNodes);
            __builtin_prefetch(ahead.Polygons[1].Polygon->VertexNodes);
          }
        }
        if (i + kAhead < to)
          _FetchPositions(mesh, mesh->WingedEdges[at(i + kAhead)]);
        const int64_t e = at(i);
        _Pair pair;
        if (_EdgePairs(mesh, &mesh->WingedEdges[e], &mesh->Edges[e], compareNow, &pair)) {
          pair.Candidate = i;
          for (const auto &ends : pair.Ends)
            table.FetchRow(ends[0], ends[1]);
          if (came - left == kWait)
            leave();
          waiting[came++ % kWait] = pair;
          if (came - left > kWait / 2)
            for (const auto &ends : waiting[(came - 1 - kWait / 2) % kWait].Ends)
              table.FetchEntries(ends[0], ends[1]);
        }
        if (alone)
          progress.At(i, candidates);
      }
      while (left < came)
        leave();
    });
    // The pairs in candidate order; the progress sees every 64th candidate,
    // the only ones it looks at, in turn with them.
    int64_t tick = 0;
    auto progressTo = [&](int64_t end) {
      for (; tick < end; tick += 64)
        progress.At(tick, candidates);
    };
    for (size_t list = 0; list < pairs.size() && !doneAlone; list++) {
      const std::vector<_Pair> &found = pairs[list];
      for (size_t next = 0; next < found.size(); next++) {
        // The flags a later pair's selection reads lie apart: fetched ahead.
        enum { kAhead = 16 };
        if (next + kAhead < found.size())
          for (const int64_t outer : found[next + kAhead].Outer)
            if (outer >= 0)
              __builtin_prefetch(&mesh->Edges[outer]);
        const int64_t i = found[next].Candidate, e = at(i);
        progressTo(i);
        selected += _EdgeSelect(mesh, &mesh->WingedEdges[e], &mesh->Edges[e], found[next]);
        progressTo(i + 1);
      }
    }
    if (!doneAlone)
      progressTo(candidates);
  };
  if (mesh->Edges && mesh->WingedEdges && candidates > 0) {
    if (mesh->NumOfEdges < (int64_t)UINT32_MAX)
      run(_EdgeTable<uint32_t>(mesh));
    else
      run(_EdgeTable<int64_t>(mesh));
  }
  Y3dMesh_EdgeFlagsUpdate(mesh);
  return selected > 0 ? 0 : YRES_NOTHING_TO_DO;
}
