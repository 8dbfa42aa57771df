// The cutting of one polygon along the cut lines: the contour's kept
// vertices and its crossings as slice nodes, the cut lines followed from
// every exit across the polygon (through the points where the other mesh's
// edges pierce it) to an entry, the pieces read off by walking the nodes,
// the polygon's holes carried into a single piece, the leftover loops as
// holes or new polygons, and B's vertex indices carried into the result.
#include "BooleanSlice.h"

#include "ycore/Log.h"
#include "y3d/PolyGroup.h"
#include "y3d/VertexGeometry.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

int32_t _NodeVertex(const void *nodes, int32_t nodeSize, int64_t i)
{
  int32_t v;
  memcpy(&v, (const char *)nodes + (size_t)i * (size_t)nodeSize, sizeof v);
  return v;
}

void _SetNodeVertex(void *nodes, int32_t nodeSize, int64_t i, int32_t v)
{
  memcpy((char *)nodes + (size_t)i * (size_t)nodeSize, &v, sizeof v);
}

float _Distance2(const float a[3], const float b[3])
{
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

float _Dot(const float a[3], const float b[3])
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The normal of a closed point loop by Newell's method (not normalised).
void _NewellNormal(const std::vector<const BNewVertex *> &loop, float normal[3])
{
  normal[0] = normal[1] = normal[2] = 0.0f;
  const size_t n = loop.size();
  for (size_t i = 0; i < n; i++) {
    const float *a = loop[i]->Position, *b = loop[(i + 1) % n]->Position;
    normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
    normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
    normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
}

// Room for one more entry in a context list that grows by step.
template <typename T> bool _Room(T **list, int64_t count, int64_t *allocated, int64_t step)
{
  if (count < *allocated && *list)
    return true;
  const int64_t more = std::max(*allocated, count) + step;
  T *grown = (T *)realloc(*list, (size_t)more * sizeof(T));
  if (!grown)
    return false;
  *list = grown;
  *allocated = more;
  return true;
}

// A new edge along a cut segment; an edge from a vertex to itself is never
// recorded.
void _AddEdge(PolygonSliceContext *c, int64_t a, int64_t b)
{
  if (a == b || !_Room(&c->NewEdges, c->NewEdges_Count, &c->NewEdges_CountAllocated,
                       (int64_t)BSLICE_EDGES_GROWTH))
    return;
  Y3dEdge *e = &c->NewEdges[c->NewEdges_Count++];
  e->Start = (int32_t)a;
  e->End = (int32_t)b;
  e->Flags = Y3DEDGE_SELECTED | Y3DEDGE_VISIBLE;
  e->Hardness = 0.0f;
}

// The polygons of the other mesh at one of its edges; none for an edge out
// of range.
const Y3dWingedEdge *_Winged(const PolygonSliceContext *c, int64_t edge)
{
  if (!c->OtherWingedEdges || edge < 0 || edge >= c->NumOfOtherEdges)
    return nullptr;
  const Y3dWingedEdge *w = &c->OtherWingedEdges[edge];
  return w->Polygons && w->Polygons_Count > 0 ? w : nullptr;
}

bool _Borders(const PolygonSliceContext *c, int64_t edge, const Y3dPolygon *polygon)
{
  const Y3dWingedEdge *w = _Winged(c, edge);
  for (int32_t i = 0; w && i < w->Polygons_Count; i++)
    if (w->Polygons[i].Polygon == polygon)
      return true;
  return false;
}

// The first polygon listed for the edge other than the given one; null
// when there is none.
Y3dPolygon *_OtherPolygonAt(const PolygonSliceContext *c, int64_t edge, const Y3dPolygon *not_)
{
  const Y3dWingedEdge *w = _Winged(c, edge);
  for (int32_t i = 0; w && i < w->Polygons_Count; i++)
    if (w->Polygons[i].Polygon != not_)
      return w->Polygons[i].Polygon;
  return nullptr;
}

// The point lies on the inner side of the contour at the node: the side
// test against the node's direction and the polygon's normal.
bool _InnerSide(const BSliceNode *g, const float p[3], const float normal[3])
{
  const float d[3] = {g->Position[0] - p[0], g->Position[1] - p[1], g->Position[2] - p[2]};
  const float *t = g->Direction;
  const float cross[3] = {d[1] * t[2] - d[2] * t[1], d[2] * t[0] - d[0] * t[2],
                          d[0] * t[1] - d[1] * t[0]};
  return _Dot(cross, normal) >= 0.0f;
}

// The points of the point side ordered by their polygon and, within one
// polygon, by their place in the points list; made again when the list or
// the point side changed.
bool _CandidateOrder(PolygonSliceContext *c)
{
  if (c->CandidateOrder && c->CandidateOrder_Points == c->NewVertices &&
      c->CandidateOrder_PointsCount == c->NewVertices_Count &&
      c->CandidateOrder_Side == c->PointSide)
    return true;
  free(c->CandidateOrder);
  c->CandidateOrder = nullptr;
  c->CandidateOrder_Count = 0;
  const int64_t n = c->NewVertices ? c->NewVertices_Count : 0;
  int64_t *order = (int64_t *)malloc((size_t)(n > 0 ? n : 1) * sizeof(int64_t));
  if (!order)
    return false;
  int64_t count = 0;
  for (int64_t k = 0; k < n; k++)
    if (c->NewVertices[k].Side == c->PointSide)
      order[count++] = k;
  const BNewVertex *points = c->NewVertices;
  std::stable_sort(order, order + count, [points](int64_t a, int64_t b) {
    return std::less<const Y3dPolygon *>()(points[a].Polygon, points[b].Polygon);
  });
  c->CandidateOrder = order;
  c->CandidateOrder_Count = count;
  c->CandidateOrder_Points = c->NewVertices;
  c->CandidateOrder_PointsCount = c->NewVertices_Count;
  c->CandidateOrder_Side = c->PointSide;
  return true;
}

// The candidates of the polygon: the points of the point side in it, in
// their order in the points list.
std::vector<BNewVertex *> _Candidates(PolygonSliceContext *c, const Y3dPolygon *polygon)
{
  std::vector<BNewVertex *> candidates;
  if (!_CandidateOrder(c))
    return candidates;
  const BNewVertex *points = c->NewVertices;
  const int64_t *first = c->CandidateOrder, *last = first + c->CandidateOrder_Count;
  auto range = std::equal_range(first, last, (int64_t)-1, [points, polygon](int64_t a, int64_t b) {
    const Y3dPolygon *pa = a < 0 ? polygon : points[a].Polygon;
    const Y3dPolygon *pb = b < 0 ? polygon : points[b].Polygon;
    return std::less<const Y3dPolygon *>()(pa, pb);
  });
  for (const int64_t *k = range.first; k != range.second; k++)
    candidates.push_back(&c->NewVertices[*k]);
  return candidates;
}

// The polygon's position in the context's poly group, for diagnostics.
long long _PolygonIndex(const PolygonSliceContext *c, const Y3dPolygon *polygon)
{
  const Y3dPolyGroup *g = c->PolyGroup;
  if (g && g->Polygons && polygon >= g->Polygons && polygon < g->Polygons + g->Polygons_Count)
    return (long long)(polygon - g->Polygons);
  return -1;
}

// Appends count nodes to the polygon's node array; the first new node, or
// null when memory ran out (the polygon is then unchanged).
char *_GrowNodes(Y3dPolygon *p, int32_t nodeSize, int64_t count)
{
  const int64_t have = p->VertexNodes ? p->NumOfVertexNodes : 0;
  char *grown = (char *)realloc(p->VertexNodes, (size_t)(have + count) * (size_t)nodeSize);
  if (!grown)
    return nullptr;
  p->VertexNodes = grown;
  p->NumOfVertexNodes = have + count;
  return grown + (size_t)have * (size_t)nodeSize;
}

// The slice node that a walk or a cut line adds, with the given links
// cleared.
BSliceNode *_AddNode(PolygonSliceContext *c, uint8_t kind, int64_t vertex, int64_t edge,
                     const float position[3], const float direction[3])
{
  if (!_Room(&c->Nodes, c->Nodes_Count, &c->Nodes_CountAllocated, (int64_t)BSLICE_NODES_GROWTH))
    return nullptr;
  BSliceNode *n = &c->Nodes[c->Nodes_Count];
  memset(n, 0, sizeof *n);
  n->Next = c->Nodes_Count + 1;
  n->Jump = -1;
  n->Vertex = vertex;
  n->Edge = edge;
  n->Kind = kind;
  memcpy(n->Position, position, sizeof n->Position);
  if (direction)
    memcpy(n->Direction, direction, sizeof n->Direction);
  c->Nodes_Count++;
  return n;
}

template <typename T> bool _Push(T ***list, int64_t *count, int64_t *allocated, T *value)
{
  if (!_Room(list, *count, allocated, (int64_t)BSLICE_CROSSINGS_GROWTH))
    return false;
  (*list)[(*count)++] = value;
  return true;
}

// The outer contour as slice nodes: the kept contour vertices and every
// crossing of the contour edges, each crossing sorted into the entry or the
// exit list. True when a contour edge had crossings.
bool _ContourNodes(const Y3dPolygon *polygon, PolygonSliceContext *c)
{
  const BPolygonInfo *info = c->PolygonInfo;
  const int32_t size = c->NodeSize;
  const int64_t nodes = polygon->NumOfVertexNodes;
  const int64_t exterior = std::min(std::max<int64_t>(polygon->NumOfExteriorVertices, 1), nodes);
  bool crossed = false;
  for (int64_t i = 0; i < exterior; i++) {
    const int32_t v = _NodeVertex(polygon->VertexNodes, size, i);
    if (v < 0 || v >= c->NumOfVertices)
      continue;
    const uint8_t inside = c->Vertices[v].Classification == BVERTEX_INSIDE;
    const bool kept = c->KeepInside ? inside : !inside;
    // The contour edge leaving this node, and whether the contour runs
    // along it; an edge that does not hold the vertex is taken as none.
    int64_t e = info->EdgeIndices ? info->EdgeIndices[i] : -1;
    bool along = true;
    if (e >= 0 && e < c->NumOfEdges && c->Edges && c->Edges[e].Start == v)
      along = true;
    else if (e >= 0 && e < c->NumOfEdges && c->Edges && c->Edges[e].End == v)
      along = false;
    else
      e = -1;
    int64_t next = e < 0 ? _NodeVertex(polygon->VertexNodes, size, (i + 1) % exterior)
                   : along ? c->Edges[e].End
                           : c->Edges[e].Start;
    if (next < 0 || next >= c->NumOfVertices)
      next = v;
    const float *p = c->Vertices[v].Position, *q = c->Vertices[next].Position;
    const float direction[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    if (kept) {
      BSliceNode *n = _AddNode(c, BSLICE_CONTOUR, v, e, p, direction);
      if (n)
        n->SourceNode = (char *)polygon->VertexNodes + (size_t)i * (size_t)size;
    }
    const BEdgeInfo *edge = e >= 0 && c->EdgeInfos ? &c->EdgeInfos[e] : nullptr;
    const int64_t hits = edge && edge->Hits ? edge->Hits_Count : 0;
    for (int64_t h = 0; h < hits; h++) {
      const BEdgeHit *hit = &edge->Hits[along ? h : hits - 1 - h];
      BSliceNode *n = _AddNode(c, BSLICE_CROSSING, hit->Vertex, e, hit->Position, direction);
      if (!n)
        continue;
      n->OtherPolygon = hit->Polygon;
      crossed = true;
      // Entry: where the contour comes into the kept part.
      const bool entry = (along == (c->KeepInside != 0)) == (hit->Kind == BHIT_ENTERS);
      if (entry)
        _Push(&c->Entries, &c->Entries_Count, &c->Entries_CountAllocated, n);
      else
        _Push(&c->Exits, &c->Exits_Count, &c->Exits_CountAllocated, n);
    }
  }
  if (c->Nodes_Count > 0)
    c->Nodes[c->Nodes_Count - 1].Next = -1;
  return crossed;
}

// Follows the cut line from one exit crossing to the node it leads to,
// through interior nodes made from the candidates it passes; false when
// there is no way on.
bool _FollowCut(PolygonSliceContext *c, BSliceNode *g, std::vector<BNewVertex *> &candidates)
{
  const float *normal = c->PolygonInfo->Normal;
  const Y3dPolygon *h = g->OtherPolygon;
  while (g) {
    int64_t interior = -1;
    float interiorDistance = 0.0f;
    for (size_t k = 0; h && k < candidates.size(); k++) {
      const BNewVertex *p = candidates[k];
      if (!_Borders(c, p->Edge, h) || !_InnerSide(g, p->Position, normal))
        continue;
      const float d = _Distance2(g->Position, p->Position);
      if (interior < 0 || d < interiorDistance) {
        interior = (int64_t)k;
        interiorDistance = d;
      }
    }
    int64_t crossing = -1;
    float crossingDistance = 0.0f;
    for (int64_t k = 0; h && k < c->Nodes_Count; k++) {
      const BSliceNode *n = &c->Nodes[k];
      if (n == g || n->OtherPolygon != h || (g->Edge >= 0 && n->Edge == g->Edge) ||
          !_InnerSide(g, n->Position, normal))
        continue;
      const float d = _Distance2(g->Position, n->Position);
      if (crossing < 0 || d < crossingDistance) {
        crossing = k;
        crossingDistance = d;
      }
    }
    if (interior < 0 && crossing < 0)
      return false;
    if (crossing >= 0 && (interior < 0 || crossingDistance <= interiorDistance)) {
      g->Jump = crossing;
      return true;
    }
    const BNewVertex *p = candidates[(size_t)interior];
    // The node list has room for every candidate: g stays valid.
    BSliceNode *n = _AddNode(c, BSLICE_INTERIOR, p->Vertex, -1, p->Position, nullptr);
    if (!n)
      return false;
    n->Next = -1;
    g->Jump = c->Nodes_Count - 1;
    candidates.erase(candidates.begin() + interior);
    h = _OtherPolygonAt(c, p->Edge, h);
    if (!h)
      return true;
    g = n;
  }
  return true;
}

// The pieces read off the slice nodes: from every unvisited node, a walk
// that takes jump before next and stops at a visited node.
void _WalkPieces(PolygonSliceContext *c)
{
  const int32_t size = c->NodeSize;
  std::vector<int64_t> order;
  for (int64_t start = 0; start < c->Nodes_Count;) {
    order.clear();
    for (int64_t k = start; k >= 0 && k < c->Nodes_Count && !c->Nodes[k].Visited;) {
      BSliceNode *n = &c->Nodes[k];
      if (c->MakeEdges && !order.empty()) {
        const BSliceNode *previous = &c->Nodes[order.back()];
        if (previous->Kind != BSLICE_CONTOUR && n->Kind != BSLICE_CONTOUR)
          _AddEdge(c, previous->Vertex, n->Vertex);
      }
      n->Visited = 1;
      order.push_back(k);
      k = n->Jump != -1 ? n->Jump : n->Next;
    }
    const BSliceNode *first = &c->Nodes[start], *last = &c->Nodes[order.back()];
    if (c->MakeEdges && first->Kind != BSLICE_CONTOUR && last->Kind != BSLICE_CONTOUR)
      _AddEdge(c, last->Vertex, first->Vertex);
    Y3dPolygon *piece = PolygonSliceContext_AddPiece(c);
    char *nodes = piece ? (char *)calloc(order.size(), (size_t)size) : nullptr;
    if (nodes) {
      for (size_t i = 0; i < order.size(); i++) {
        const BSliceNode *n = &c->Nodes[order[i]];
        char *node = nodes + i * (size_t)size;
        if (n->SourceNode)
          memcpy(node, n->SourceNode, (size_t)size);
        else
          _SetNodeVertex(node, size, 0, (int32_t)n->Vertex);
      }
      piece->VertexNodes = nodes;
      piece->NumOfVertices = piece->NumOfVertexNodes = piece->NumOfExteriorVertices =
          (int64_t)order.size();
    }
    while (start < c->Nodes_Count && c->Nodes[start].Visited)
      start++;
  }
}

// The polygon's holes appended to its single piece.
void _CarryHoles(const Y3dPolygon *polygon, PolygonSliceContext *c, int64_t firstPiece)
{
  const int32_t size = c->NodeSize;
  const int64_t exterior = std::max<int64_t>(polygon->NumOfExteriorVertices, 0);
  const int64_t tail = polygon->NumOfVertexNodes - exterior;
  if (tail <= 0)
    return;
  const int64_t pieces = c->Pieces_Count - firstPiece;
  if (pieces != 1) {
    for (int64_t i = exterior; pieces > 1 && i < polygon->NumOfVertexNodes; i++)
      if (_NodeVertex(polygon->VertexNodes, size, i) < 0)
        YDiag(YCodeYellow, "IMPLEMENT ME: polygon %lld split into %lld pieces drops a hole",
              _PolygonIndex(c, polygon), (long long)pieces);
    return;
  }
  // Only a hole that lies in the kept part goes into the piece: one on the
  // cut-away side (an intersection's corner cut off a holed face) would sit
  // outside the piece's contour.
  Y3dPolygon *piece = &c->Pieces[firstPiece];
  const auto kept = [c](int32_t v) {
    return v >= 0 && v < c->NumOfVertices &&
           (c->Vertices[v].Classification == BVERTEX_INSIDE) == (c->KeepInside != 0);
  };
  for (int64_t at = exterior; at < polygon->NumOfVertexNodes;) {
    const int64_t count = -(int64_t)_NodeVertex(polygon->VertexNodes, size, at);
    // The separator and the hole's corners (fewer when the list ends early).
    const int64_t nodes =
        count > 0 ? std::min<int64_t>(count + 1, polygon->NumOfVertexNodes - at) : 1;
    bool inside = count > 0;
    for (int64_t i = 1; inside && i < nodes; i++)
      inside = kept(_NodeVertex(polygon->VertexNodes, size, at + i));
    if (!inside)
      YDiag(YCodeYellow, "Polygon %lld: a hole outside its kept piece is dropped",
            _PolygonIndex(c, polygon));
    char *to = inside ? _GrowNodes(piece, size, nodes) : nullptr;
    if (to) {
      memcpy(to, (const char *)polygon->VertexNodes + (size_t)at * (size_t)size,
             (size_t)nodes * (size_t)size);
      piece->NumOfVertices += nodes - 1;
    }
    at += nodes;
  }
}

// Why a piece can't stay, or null when it can.
const char *_CheckPiece(Y3dPolygon *piece, PolygonSliceContext *c, int64_t *vertexMap,
                        int64_t vertexMapCount)
{
  const int32_t size = c->NodeSize;
  if (piece->NumOfExteriorVertices < 3 || !piece->VertexNodes)
    return "too few vertices";
  if (vertexMap)
    _PolygonRemapVertexIndices(piece->NumOfVertexNodes, piece->VertexNodes, size, vertexMap,
                               vertexMapCount, c->Mesh, c->M, c->Result);
  if (c->Flip)
    Y3dPolygon_Invert(piece, size, c->NormalOffset);
  // The result's vertex array may have moved while B's vertices were
  // entered: it is read only now.
  const Y3dVertexGeometry *g = &c->Result->VertexGeometry;
  for (int64_t i = 0; i < piece->NumOfVertexNodes; i++) {
    const int32_t v = _NodeVertex(piece->VertexNodes, size, i);
    if (v >= g->NumOfVertices)
      return "a vertex index too big";
    if (v < 0 && (v == INT32_MIN || i + 1 - v > piece->NumOfVertexNodes))
      return "a vertex index too small";
  }
  Y3dPolygon_UpdateNormal(piece, size, g->Vertices, g->NumOfVertices, g->VertexSize);
  if (Y3dPolygon_Triangulate(piece, size, g->Vertices, g->NumOfVertices, g->VertexSize, 1) <= 0)
    return "failed triangulation";
  return nullptr;
}

// The positions and holes of a piece that failed its triangulation.
void _PrintPiece(const Y3dPolygon *piece, const PolygonSliceContext *c)
{
  const Y3dVertexGeometry *g = &c->Result->VertexGeometry;
  for (int64_t i = 0; i < piece->NumOfVertexNodes; i++) {
    const int32_t v = _NodeVertex(piece->VertexNodes, c->NodeSize, i);
    if (v < 0) {
      YDiag(YCodeRed, "  hole of %d vertices", -v);
      continue;
    }
    float p[3];
    memcpy(p, (const char *)g->Vertices + (size_t)v * (size_t)g->VertexSize, sizeof p);
    YDiag(YCodeRed, "  vertex %d: %g %g %g", v, p[0], p[1], p[2]);
  }
}

} // namespace

Y3dPolygon *PolygonSliceContext_AddPiece(PolygonSliceContext *c)
{
  if (!c)
    return nullptr;
  if (c->Pieces_Count >= c->Pieces_CountAllocated || !c->Pieces) {
    const int64_t old = c->Pieces ? c->Pieces_CountAllocated : 0;
    const int64_t more = std::max(old, c->Pieces_Count) + BSLICE_PIECES_GROWTH;
    Y3dPolygon *grown = (Y3dPolygon *)realloc(c->Pieces, (size_t)more * sizeof(Y3dPolygon));
    if (!grown)
      return nullptr;
    memset(grown + old, 0, (size_t)(more - old) * sizeof(Y3dPolygon));
    c->Pieces = grown;
    c->Pieces_CountAllocated = more;
  }
  Y3dPolygon *piece = &c->Pieces[c->Pieces_Count++];
  memset(piece, 0, sizeof *piece);
  return piece;
}

Y3dPolygon *PolygonSliceContext_AddWhole(PolygonSliceContext *c, const Y3dPolygon *polygon)
{
  if (!c || !polygon)
    return nullptr;
  Y3dPolygon *copy = PolygonSliceContext_AddPiece(c);
  if (!copy)
    return nullptr;
  Y3dPolygon_Copy(polygon, copy, c->NodeSize);
  memcpy(copy->Center, polygon->Center, sizeof copy->Center);
  bool failed = polygon->VertexNodes && polygon->NumOfVertexNodes > 0 && !copy->VertexNodes;
  if (!failed && polygon->ITriangles && polygon->ITriangles_Count > 0) {
    const size_t bytes = (size_t)polygon->ITriangles_Count * 3 * sizeof(int64_t);
    copy->ITriangles = (int64_t *)malloc(bytes);
    failed = !copy->ITriangles;
    if (copy->ITriangles) {
      memcpy(copy->ITriangles, polygon->ITriangles, bytes);
      copy->ITriangles_Count = polygon->ITriangles_Count;
    }
  }
  if (failed) {
    Y3dPolygon_FreeContents(copy);
    c->Pieces_Count--;
    return nullptr;
  }
  return copy;
}

int _PolygonSlice(Y3dPolygon *polygon, PolygonSliceContext *c, int64_t *vertexMap,
                  int64_t vertexMapCount)
{
  if (!polygon || !c || !c->PolygonInfo || !c->Vertices || !c->Result || c->NodeSize < 4 ||
      !polygon->VertexNodes || polygon->NumOfVertexNodes <= 0)
    return BSLICE_NO_WAY_ON;
  const BPolygonInfo *info = c->PolygonInfo;
  std::vector<BNewVertex *> candidates = _Candidates(c, polygon);
  c->Nodes_Count = 0;
  const int64_t firstPiece = c->Pieces_Count;
  int result = BSLICE_OK;

  if (info->EdgeHit) {
    c->Exits_Count = c->Entries_Count = 0;
    // Room for the contour, its crossings and one interior node per
    // candidate: the crossing lists point into the node list, which must
    // not move while this polygon is cut.
    int64_t room = polygon->NumOfVertexNodes + (int64_t)candidates.size();
    for (int64_t i = 0; info->EdgeIndices && c->EdgeInfos && i < polygon->NumOfVertexNodes; i++) {
      const int64_t e = info->EdgeIndices[i];
      if (e >= 0 && e < c->NumOfEdges)
        room += c->EdgeInfos[e].Hits_Count;
    }
    if (room > c->Nodes_CountAllocated || !c->Nodes) {
      const int64_t more = std::max<int64_t>(room, BSLICE_NODES_FIRST);
      BSliceNode *grown = (BSliceNode *)realloc(c->Nodes, (size_t)more * sizeof(BSliceNode));
      if (!grown)
        return BSLICE_NO_WAY_ON;
      c->Nodes = grown;
      c->Nodes_CountAllocated = more;
    }
    if (_ContourNodes(polygon, c))
      for (int64_t i = 0; i < c->Exits_Count && result == BSLICE_OK; i++)
        if (!_FollowCut(c, c->Exits[i], candidates))
          result = BSLICE_NO_WAY_ON;
    if (result == BSLICE_OK) {
      _WalkPieces(c);
      if (polygon->NumOfVertexNodes > polygon->NumOfExteriorVertices)
        _CarryHoles(polygon, c, firstPiece);
    }
  } else if (info->Pierced && c->KeepPiercedPolygon)
    PolygonSliceContext_AddWhole(c, polygon);

  int64_t count = (int64_t)candidates.size();
  if (count > 0)
    _PolygonSliceAddNewPolysOrHoles(polygon, c, firstPiece, candidates.data(), &count,
                                    c->HoleSide, 1);
  if (count > 0 && c->NewPolygonSide != 0)
    _PolygonSliceAddNewPolysOrHoles(polygon, c, firstPiece, candidates.data(), &count,
                                    c->NewPolygonSide, 0);

  for (int64_t k = firstPiece; k < c->Pieces_Count;) {
    Y3dPolygon *piece = &c->Pieces[k];
    const char *reason = _CheckPiece(piece, c, vertexMap, vertexMapCount);
    if (!reason) {
      k++;
      continue;
    }
    YDiag(YCodeRed, "Polygon %lld, piece %lld rejected: %s", _PolygonIndex(c, polygon),
          (long long)(k - firstPiece), reason);
    if (!strcmp(reason, "failed triangulation"))
      _PrintPiece(piece, c);
    Y3dPolygon_FreeContents(piece);
    memmove(piece, piece + 1, (size_t)(c->Pieces_Count - k - 1) * sizeof(Y3dPolygon));
    c->Pieces_Count--;
    memset(&c->Pieces[c->Pieces_Count], 0, sizeof(Y3dPolygon));
    result = BSLICE_PIECE_REJECTED;
  }
  return result;
}

void _PolygonSliceAddNewPolysOrHoles(Y3dPolygon *polygon, PolygonSliceContext *c,
                                     int64_t firstPiece, BNewVertex **candidates,
                                     int64_t *candidateCount, uint8_t side, uint8_t holes)
{
  if (!polygon || !c || !candidates || !candidateCount || !c->PolygonInfo)
    return;
  int64_t &count = *candidateCount;
  const auto remove = [&](int64_t at) {
    memmove(candidates + at, candidates + at + 1, (size_t)(count - at - 1) * sizeof *candidates);
    count--;
  };
  int64_t f = 0;
  while (f < count && candidates[f]->Side != side)
    f++;
  const int32_t size = c->NodeSize;
  const float *normal = c->PolygonInfo->Normal;
  std::vector<const BNewVertex *> loop;
  while (f < count) {
    int64_t at = f;
    const Y3dWingedEdge *w = _Winged(c, candidates[at]->Edge);
    if (!w)
      return;
    const Y3dPolygon *g = w->Polygons[0].Polygon;
    loop.clear();
    for (;;) {
      const BNewVertex *current = candidates[at];
      loop.push_back(current);
      remove(at);
      if (count == 0)
        break;
      int64_t nearest = -1;
      float best = 0.0f;
      for (int64_t k = f; k < count; k++) {
        const BNewVertex *p = candidates[k];
        if (p->Side != side || p->Polygon != polygon || !_Borders(c, p->Edge, g))
          continue;
        const float d = _Distance2(current->Position, p->Position);
        if (nearest < 0 || d < best) {
          nearest = k;
          best = d;
        }
      }
      if (nearest < 0) {
        YDiag(YCodeYellow, "Polygon %lld: a loop of %lld points ends without a way on",
              _PolygonIndex(c, polygon), (long long)loop.size());
        break;
      }
      const Y3dPolygon *h = _OtherPolygonAt(c, candidates[nearest]->Edge, g);
      if (!h)
        break;
      g = h;
      at = nearest;
    }
    const int64_t n = (int64_t)loop.size();
    if (n < 3)
      return;
    Y3dPolygon *piece = nullptr;
    if (holes) {
      float loopNormal[3];
      _NewellNormal(loop, loopNormal);
      if (_Dot(loopNormal, normal) > 0.0f)
        std::reverse(loop.begin(), loop.end());
      const int64_t pieces = c->Pieces_Count - firstPiece;
      if (pieces > 1)
        YDiag(YCodeYellow, "IMPLEMENT ME: a hole in polygon %lld split into %lld pieces",
              _PolygonIndex(c, polygon), (long long)pieces);
      char *to = pieces == 1 ? _GrowNodes(&c->Pieces[firstPiece], size, n + 1) : nullptr;
      if (to) {
        piece = &c->Pieces[firstPiece];
        memset(to, 0, (size_t)(n + 1) * (size_t)size);
        _SetNodeVertex(to, size, 0, (int32_t)-n);
        for (int64_t i = 0; i < n; i++)
          _SetNodeVertex(to, size, i + 1, (int32_t)loop[(size_t)i]->Vertex);
        piece->NumOfVertices += n;
      }
    } else if ((piece = PolygonSliceContext_AddPiece(c))) {
      char *nodes = (char *)calloc((size_t)n, (size_t)size);
      if (nodes) {
        for (int64_t i = 0; i < n; i++)
          _SetNodeVertex(nodes, size, i, (int32_t)loop[(size_t)i]->Vertex);
        piece->VertexNodes = nodes;
        piece->NumOfVertices = piece->NumOfVertexNodes = piece->NumOfExteriorVertices = n;
        float loopNormal[3];
        _NewellNormal(loop, loopNormal);
        const float l2 = _Dot(loopNormal, loopNormal);
        for (int a = 0; a < 3 && l2 > 0.0f; a++)
          piece->Normal[a] = loopNormal[a] / sqrtf(l2);
        if (_Dot(piece->Normal, normal) < 0.0f)
          Y3dPolygon_Invert(piece, size, c->NormalOffset);
      }
    }
    // A loop that found no place leaves no edges behind.
    if (piece && c->MakeEdges) {
      _AddEdge(c, loop.back()->Vertex, loop.front()->Vertex);
      for (int64_t i = 1; i < n; i++)
        _AddEdge(c, loop[(size_t)i - 1]->Vertex, loop[(size_t)i]->Vertex);
    }
    while (f < count && candidates[f]->Side != side)
      f++;
  }
}

int64_t _BooleanEnterVertexOfB(Y3dMesh *result, Y3dMesh *meshB, const float *M, int64_t b,
                               int64_t *vertexMap, int64_t vertexMapCount)
{
  if (!result || !meshB || !meshB->VertexGeometry.Vertices || b < 0 ||
      b >= meshB->VertexGeometry.NumOfVertices)
    return -1;
  const Y3dVertexGeometry *from = &meshB->VertexGeometry;
  char *v = (char *)Y3dMesh_VerticesAdd(result, 1);
  if (!v)
    return -1;
  const Y3dVertexGeometry *to = &result->VertexGeometry;
  const char *source = (const char *)from->Vertices + (size_t)b * (size_t)from->VertexSize;
  if (to->VertexSize == Y3DVERTEX_DEFAULT_SIZE && from->VertexSize == Y3DVERTEX_DEFAULT_SIZE)
    memcpy(v, source, Y3DVERTEX_DEFAULT_SIZE);
  else {
    memset(v, 0, (size_t)to->VertexSize);
    memcpy(v + Y3DVERTEX_FLAGS_OFFSET, source + Y3DVERTEX_FLAGS_OFFSET, sizeof(uint16_t));
    YDiagImplementMe();
  }
  uint16_t flags;
  memcpy(&flags, v + Y3DVERTEX_FLAGS_OFFSET, sizeof flags);
  flags |= 0x1;
  memcpy(v + Y3DVERTEX_FLAGS_OFFSET, &flags, sizeof flags);
  float p[3], q[3];
  memcpy(p, source, sizeof p);
  for (int a = 0; a < 3; a++)
    q[a] = M ? p[0] * M[a] + p[1] * M[4 + a] + p[2] * M[8 + a] + M[12 + a] : p[a];
  memcpy(v, q, sizeof q);
  const int64_t index = to->NumOfVertices - 1;
  if (vertexMap && b < vertexMapCount)
    vertexMap[b] = index;
  YDiag(YCodeYellow, "Vertex %lld of B entered as %lld", (long long)b, (long long)index);
  return index;
}

void _PolygonRemapVertexIndices(int64_t nodeCount, void *nodes, int32_t nodeSize,
                                int64_t *vertexMap, int64_t vertexMapCount, Y3dMesh *meshB,
                                const float *M, Y3dMesh *result)
{
  if (!nodes || nodeSize < 4 || !vertexMap)
    return;
  for (int64_t i = 0; i < nodeCount; i++) {
    const int32_t b = _NodeVertex(nodes, nodeSize, i);
    if (b < 0)
      continue;
    int64_t mapped = b < vertexMapCount ? vertexMap[b] : -1;
    if (mapped < 0)
      mapped = _BooleanEnterVertexOfB(result, meshB, M, b, vertexMap, vertexMapCount);
    // A vertex that is neither mapped nor one of B's keeps an index the
    // piece's check turns down.
    _SetNodeVertex(nodes, nodeSize, i, mapped >= 0 ? (int32_t)mapped : INT32_MAX);
  }
}

void PolygonSliceContext_Free(PolygonSliceContext *context)
{
  if (!context)
    return;
  free(context->NewEdges);
  free(context->Nodes);
  free(context->Exits);
  free(context->Entries);
  free(context->CandidateOrder);
  context->NewEdges = nullptr;
  context->Nodes = nullptr;
  context->Exits = context->Entries = nullptr;
  context->CandidateOrder = nullptr;
  context->CandidateOrder_Points = nullptr;
  context->NewEdges_Count = context->NewEdges_CountAllocated = 0;
  context->Nodes_Count = context->Nodes_CountAllocated = 0;
  context->Exits_Count = context->Exits_CountAllocated = 0;
  context->Entries_Count = context->Entries_CountAllocated = 0;
  context->CandidateOrder_Count = context->CandidateOrder_PointsCount = 0;
}
