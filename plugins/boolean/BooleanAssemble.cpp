// The operation's second half: the intersection points numbered as result
// vertices, the polygons of A and then of B kept whole or cut into pieces
// (one result poly group per input poly group), the kept stretches of both
// inputs' edges and the edges along the cuts joined without duplicates, the
// vertices nothing uses removed, the mesh finished for display and the
// failed polygons reported on the status line.
#include "BooleanAssemble.h"

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/App.h"
#include "xy/String.h"
#include "y3d/Change.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/TimerStack.h"
#include "y3d/VertexGeometry.h"
#include "y3d/VertexNode.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"

#include <stdlib.h>
#include <string.h>

#include <utility>
#include <vector>

namespace {

// Per operation (union, subtract, intersection) and side (A, B).
const BooleanKeep _Keep[3][2] = {
    {{0, 1, BSIDE_B, 0, 0, BVERTEX_OUTSIDE, BVERTEX_OUTSIDE},
     {0, 1, BSIDE_A, 0, 0, BVERTEX_OUTSIDE, BVERTEX_OUTSIDE}},
    {{0, 1, BSIDE_B, 0, 0, BVERTEX_OUTSIDE, BVERTEX_OUTSIDE},
     {1, 0, BSIDE_B, BSIDE_A, 1, BVERTEX_INSIDE, BVERTEX_INSIDE}},
    {{1, 0, 0, BSIDE_B, 0, BVERTEX_INSIDE, BVERTEX_INSIDE},
     {1, 0, 0, BSIDE_A, 0, BVERTEX_INSIDE, BVERTEX_INSIDE}},
};

// Gives an empty string for a null mesh or an unset name, so the result can go straight into a %s
// format or a text run.
const char *_Name(const Y3dMesh *mesh)
{
  const char *name = mesh ? mesh->VertexGeometry.Geometry.Object.Header.Name : nullptr;
  return name ? name : "";
}

// The vertex index is read from the first four bytes of the node. A node's size depends on its
// poly group, so callers step through nodes as raw bytes, and memcpy reads the index without
// assuming alignment.
int32_t _NodeVertex(const void *node)
{
  int32_t vertex;
  memcpy(&vertex, node, sizeof vertex);
  return vertex;
}

// Vertices are addressed by bytes because VertexSize is a runtime value of the geometry. The
// reference points into the Vertices array and is dead once that array is replaced.
uint16_t &_VertexFlags(Y3dVertexGeometry *g, int64_t i)
{
  return *(uint16_t *)((char *)g->Vertices + (size_t)i * (size_t)g->VertexSize +
                       Y3DVERTEX_FLAGS_OFFSET);
}

// The intersection points and the crossings of the side's edges take the
// vertex index first + k of point k.
void _OffsetVertices(BooleanComponent *c, BSide *side, int64_t first)
{
  // The points are shared by both sides, and this assignment overwrites the numbering of the
  // previous call. The polygons of A must therefore be cut before the call for B. With first =
  // 100, point 3 gets vertex 103.
  for (int64_t k = 0; k < c->BNewVertices_Count; k++)
    c->BNewVertices[k].Vertex = first + k;
  // Crossings are added to rather than assigned, so a second call for the same side would shift
  // them twice. A negative crossing stays negative, and _TransferEdges later drops the stretches
  // that end or begin there.
  for (int64_t i = 0; i < side->NumOfEdges; i++) {
    BEdgeInfo *edge = &side->Edges[i];
    // Each side is offset once: its crossings still hold their point's k.
    for (int64_t h = 0; h < edge->Hits_Count; h++)
      if (edge->Hits[h].Vertex >= 0)
        edge->Hits[h].Vertex += first;
  }
}

// The polygons of one side's poly groups into new poly groups of the
// result, each kept whole by the first-vertex rule or cut; the number of
// polygons whose cutting failed.
int64_t _AddPolygons(BSide *side, PolygonSliceContext *ctx, const BooleanKeep *keep,
                     int64_t *vertexMap, int64_t vertexMapCount, Y3dMesh *result)
{
  Y3dMesh *mesh = side->Mesh;
  int64_t failed = 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *group = mesh->PolyGroups[k];
    // Without polygon records there is no telling which polygons are cut, so such a group adds
    // nothing to the result.
    if (!group || !side->PolygonInfos[k])
      continue;
    Y3dPolyGroup *copy = Y3dPolyGroup_Copy(group, nullptr, nullptr, Y3DPOLYGROUPCOPY_NAME, Y3d_Scene);
    if (!copy)
      continue;
    // The result takes the copy while it is still being filled. If appending fails the copy has no
    // other owner, so it is deleted here.
    if (Y3dMesh_AppendPolyGroup(result, copy) != 0) {
      _Y_Delete(&copy->Base.Header);
      continue;
    }
    // Node size and normal offset are read again for each group, since the vertex node layout
    // belongs to the group and not to the mesh.
    ctx->PolyGroup = group;
    ctx->NodeSize = group->Base.VertexNodeSize;
    ctx->NormalOffset = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_Normal, 0);
    // Each group starts with an empty piece array, because the array built for the previous group
    // now belongs to that group's copy.
    ctx->Pieces = nullptr;
    ctx->Pieces_Count = ctx->Pieces_CountAllocated = 0;
    for (int64_t i = 0; i < group->Polygons_Count; i++) {
      Y3dPolygon *polygon = &group->Polygons[i];
      BPolygonInfo *info = &side->PolygonInfos[k][i];
      ctx->PolygonInfo = info;
      // A polygon is cut when one of its edges is hit or when it is pierced without that. A
      // failure is counted and the loop goes on, so one bad polygon doesn't stop the rebuild.
      if (info->EdgeHit || info->Pierced) {
        if (_PolygonSlice(polygon, ctx, vertexMap, vertexMapCount) != BSLICE_OK)
          failed++;
        continue;
      }
      if (!polygon->VertexNodes || polygon->NumOfVertexNodes <= 0) {
        YDiag(YCodeYellow, "Mesh <%s>: polygon %lld of poly group %lld has no vertex nodes",
              _Name(mesh), (long long)i, (long long)k);
        continue;
      }
      // No intersection touches this polygon, so it lies on one side of the other mesh as a whole
      // and its first vertex can speak for it. In a union a polygon of A whose first vertex is
      // BVERTEX_OUTSIDE stays, and one that starts inside B is dropped.
      const int32_t first = _NodeVertex(polygon->VertexNodes);
      if (first < 0 || first >= side->NumOfVertices ||
          side->Vertices[first].Classification != keep->WholeClass)
        continue;
      Y3dPolygon *whole = PolygonSliceContext_AddWhole(ctx, polygon);
      // Side A passes no map because its vertex indices already are result indices, so its whole
      // polygons are finished at this point.
      if (!whole || !vertexMap)
        continue;
      _PolygonRemapVertexIndices(whole->NumOfVertexNodes, whole->VertexNodes, ctx->NodeSize,
                                 vertexMap, vertexMapCount, mesh, ctx->M, result);
      // In a subtraction the part of B inside A becomes the wall of the hollow, so its polygons
      // have to face the other way.
      if (keep->Flip)
        Y3dPolygon_Invert(whole, ctx->NodeSize, ctx->NormalOffset);
    }
    // The copy takes the pieces over.
    Y3dPolyGroup_FreePolygons(copy);
    copy->Polygons = ctx->Pieces;
    copy->Polygons_Count = ctx->Pieces_Count;
    copy->Polygons_CountAllocated = ctx->Pieces_CountAllocated;
    // Clearing the fields leaves the arrays with one owner, the copy. Otherwise the context would
    // still point at them when it is freed.
    ctx->Pieces = nullptr;
    ctx->Pieces_Count = ctx->Pieces_CountAllocated = 0;
  }
  return failed;
}

// The slice context of one side: the working records of the cut mesh, the
// other mesh's winged edges and the bytes of the keep rules.
void _FillContext(PolygonSliceContext *ctx, BSide *cut, BSide *other, const BooleanKeep *keep,
                  bool b, const float *M, Y3dMesh *result, BooleanComponent *c)
{
  ctx->Vertices = cut->Vertices;
  // The mesh and M are needed to bring vertices of B into the result. They stay null for A, whose
  // indices hold there unchanged.
  ctx->Mesh = b ? cut->Mesh : nullptr;
  ctx->M = b ? M : nullptr;
  ctx->OtherWingedEdges = other->Mesh->WingedEdges;
  ctx->Result = result;
  ctx->Edges = cut->Mesh->Edges;
  ctx->EdgeInfos = cut->Edges;
  ctx->PointSide = b ? BSIDE_A : BSIDE_B;
  ctx->MakeEdges = 1;
  ctx->Flip = keep->Flip;
  ctx->NewPolygonSide = keep->NewPolygonSide;
  ctx->HoleSide = keep->HoleSide;
  ctx->KeepInside = keep->KeepInside;
  ctx->KeepPiercedPolygon = keep->KeepPiercedPolygon;
  // The points are borrowed from the component. NewEdges isn't touched in this function, so the
  // edges made while cutting A are still there when the context is refilled for B.
  ctx->NewVertices = c->BNewVertices;
  ctx->NewVertices_Count = c->BNewVertices_Count;
  ctx->NumOfVertices = cut->NumOfVertices;
  ctx->NumOfEdges = cut->NumOfEdges;
  // With no winged edges the count is zero too, so that it never promises entries behind a null
  // pointer.
  ctx->NumOfOtherEdges = other->Mesh->WingedEdges ? other->Mesh->NumOfEdges : 0;
}

// "Boolean:<A>:n uni <B>:m Highlighted ...", with this rebuild's counts,
// its parts in the message colours of the preferences.
void _ReportFailures(const BooleanComponent *c, const Y3dMesh *a, const Y3dMesh *b,
                     int64_t failedA, int64_t failedB)
{
  const int fg = (int)Xy_ForegroundRGBA8pColor;
  const int punctuation = (int)Y3dp_Prefs.MessageRGBA8pColors[4];
  const int name = (int)Y3dp_Prefs.MessageRGBA8pColors[5];
  const int count = (int)Y3dp_Prefs.MessageRGBA8pColors[3];
  const int word = (int)Y3dp_Prefs.MessageRGBA8pColors[2];
  const char *operation = c->Operation == BOOLEAN_UNION      ? " uni "
                          : c->Operation == BOOLEAN_SUBTRACT ? " sub "
                                                             : " int ";
  // The message takes its parts as strings, so the counts are formatted first. A 64-bit number
  // needs at most 20 characters and the terminator, which fits in 32 bytes.
  char countA[32], countB[32];
  snprintf(countA, sizeof countA, "%lld", (long long)failedA);
  snprintf(countB, sizeof countB, "%lld", (long long)failedB);
// One run is a colour tag with its value followed by a text tag with its string. The argument list
// is variadic, so XYSTRING_END has to close it.
#define _RUN(colour, text) XYSTRING_RGBA, colour, XYSTRING_TEXT, text
  Y3dp_PrintCompoundMessageVa(
      8, 15000, XYSTRING_FONT, XyFontDEFAULT, _RUN(fg, "Boolean"), _RUN(punctuation, ":"),
      _RUN(punctuation, "<"), _RUN(name, _Name(a)), _RUN(punctuation, ">"), _RUN(fg, ""),
      _RUN(punctuation, ":"), _RUN(count, countA), _RUN(word, operation), _RUN(punctuation, "<"),
      _RUN(name, _Name(b)), _RUN(punctuation, ">"), _RUN(fg, ""), _RUN(punctuation, ":"),
      _RUN(count, countB),
      _RUN(fg, " Highlighted Polygons in source Meshes show problems. Try moving the sources."),
      XYSTRING_END);
#undef _RUN
}

} // namespace

const BooleanKeep *_BooleanKeep(uint8_t operation, int b)
{
  // A component that isn't created yet has operation 0 and gets null here, which makes
  // _BooleanWork_Assemble return before it changes the result.
  if (operation < BOOLEAN_UNION || operation > BOOLEAN_INTERSECTION)
    return nullptr;
  // BOOLEAN_SUBTRACT is 2 and so picks row 1. With b set this gives the second entry, whose
  // classes are BVERTEX_INSIDE: of B, the part within A is kept.
  return &_Keep[operation - BOOLEAN_UNION][b ? 1 : 0];
}

// Appends a copy of edge with its ends replaced by a and b. Growing may move the array, so edge
// must not point into the list itself. When memory runs out the list stays as it was.
int BEdgeList_Add(BEdgeList *list, const Y3dEdge *edge, int64_t a, int64_t b)
{
  if (list->Count == list->CountAllocated) {
    const int64_t more = list->CountAllocated + BEDGELIST_GROWTH;
    Y3dEdge *grown = (Y3dEdge *)realloc(list->Edges, (size_t)more * sizeof(Y3dEdge));
    if (!grown)
      return YRES_NO_MEMORY;
    list->Edges = grown;
    list->CountAllocated = more;
  }
  Y3dEdge *e = &list->Edges[list->Count++];
  *e = *edge;
  // The smaller index goes first, so a pair has one form whichever way it was walked: a = 9, b = 4
  // is stored as 4 to 9.
  e->Start = (int32_t)(a < b ? a : b);
  e->End = (int32_t)(a < b ? b : a);
  return 0;
}

// Walks each edge from Start to End through its crossings and lists the stretches whose state
// equals keepClass. The crossings must be in order along the edge. Take an edge from 2 to 7 that
// starts outside, enters at 100 and leaves at 101: keeping the outside gives 2-100 and 101-7,
// keeping the inside gives 100-101. The return value counts the edges walked, including those
// skipped for bad indices.
int64_t _TransferEdges(Y3dMesh *mesh, const BVertex *vertices, const BEdgeInfo *edgeInfos,
                       uint8_t keepClass, int64_t *vertexMap, int64_t vertexMapCount,
                       BEdgeList *edgeList, const float *M, Y3dMesh *result)
{
  if (!mesh || !mesh->Edges || !vertices || !edgeInfos || !edgeList)
    return 0;
  const int64_t numOfVertices = mesh->VertexGeometry.NumOfVertices;
  // A vertex's place in the result: itself for A, through the map for B,
  // entered into the result when the map has none yet; -1 when it can't be.
  const auto place = [&](int64_t v) -> int64_t {
    if (v < 0 || !vertexMap)
      return v;
    if (v >= vertexMapCount)
      return -1;
    if (vertexMap[v] >= 0)
      return vertexMap[v];
    // Reached when no earlier step has given this vertex of B a place in the result. Without
    // entering it the stretch would have no valid end.
    const int64_t entered = _BooleanEnterVertexOfB(result, mesh, M, v, vertexMap, vertexMapCount);
    YDiag(YCodeYellow, "Mesh <%s>: vertex %lld entered into the result as %lld for its edge",
          _Name(mesh), (long long)v, (long long)entered);
    return entered;
  };
  const auto append = [&](const Y3dEdge *edge, int64_t a, int64_t b) {
    a = place(a);
    b = place(b);
    // A stretch with an end that has no place is dropped alone, and the other stretches of the
    // edge are still listed.
    if (a >= 0 && b >= 0)
      BEdgeList_Add(edgeList, edge, a, b);
  };
  int64_t walked = 0;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++, walked++) {
    const Y3dEdge *edge = &mesh->Edges[i];
    if (edge->Start < 0 || edge->Start >= numOfVertices || edge->End < 0 ||
        edge->End >= numOfVertices)
      continue;
    uint8_t state = vertices[edge->Start].Classification;
    const BEdgeInfo *info = &edgeInfos[i];
    int64_t from = edge->Start;
    for (int64_t h = 0; h < info->Hits_Count; h++) {
      const BEdgeHit &hit = info->Hits[h];
      if (state == keepClass)
        append(edge, from, hit.Vertex);
      // The state is taken from the crossing's kind, not toggled, so a missing crossing can't
      // invert the rest of the edge.
      state = hit.Kind == BHIT_ENTERS ? BVERTEX_INSIDE : BVERTEX_OUTSIDE;
      from = hit.Vertex;
    }
    if (state == keepClass)
      append(edge, from, edge->End);
  }
  return walked;
}

// Adds the edges made along the cuts, leaving out pairs that are already joined. Entries before
// firstB come from A and are in the result's numbering; the later ones are in B's numbering and go
// through vertexMap. With firstB = 10, edge 9 is used as it stands, while edge 10 with Start 52
// starts at vertexMap[52].
int64_t _BooleanAddSlicedEdges(BEdgeList *list, const Y3dEdge *edges, int64_t count,
                               int64_t firstB, const int64_t *vertexMap, int64_t vertexMapCount,
                               int64_t numOfVertices)
{
  if (!list || count <= 0 || numOfVertices <= 0)
    return 0;
  // Both ends of each new edge in the result's numbering; -1 for none.
  std::vector<std::pair<int64_t, int64_t>> ends((size_t)count);
  std::vector<uint8_t> touched((size_t)numOfVertices, 0);
  for (int64_t i = 0; i < count; i++) {
    int64_t a = edges[i].Start, b = edges[i].End;
    if (i >= firstB) {
      a = vertexMap && a >= 0 && a < vertexMapCount ? vertexMap[a] : -1;
      b = vertexMap && b >= 0 && b < vertexMapCount ? vertexMap[b] : -1;
    }
    // One unusable end discards the whole edge, and a = -1 is the sign the second loop tests for.
    if (a < 0 || b < 0 || a >= numOfVertices || b >= numOfVertices)
      a = b = -1;
    else
      touched[(size_t)a] = touched[(size_t)b] = 1;
    ends[(size_t)i] = {a, b};
  }
  // The links hold the listed edges between two vertices that new edges
  // touch: only those can join a pair of them already.
  std::vector<Y3dEdge> between;
  for (int64_t i = 0; i < list->Count; i++) {
    const Y3dEdge &e = list->Edges[i];
    if (e.Start >= 0 && e.End >= 0 && e.Start < numOfVertices && e.End < numOfVertices &&
        touched[(size_t)e.Start] && touched[(size_t)e.End])
      between.push_back(e);
  }
  Y3dVertexLinks *links = Y3dVertexLinks_FromEdges(between.data(), (int64_t)between.size(),
                                                   numOfVertices, Y3DVERTEXLINKS_SHORT_SIZE);
  if (!links)
    return 0;
  int64_t added = 0;
  for (int64_t i = 0; i < count; i++) {
    const int64_t a = ends[(size_t)i].first, b = ends[(size_t)i].second;
    if (a < 0)
      continue;
    const int64_t index = list->Count;
    // Both directions are entered before the test, so the links stay symmetric. Cutting A and
    // cutting B can yield the same cut line, say 100-101 and then 101-100 once mapped. The first
    // is added, and the second finds its links in place and is left out.
    const int there = Y3dVertexLinks_AddEdge(links, a, Y3DVERTEXLINKS_SHORT_SIZE, b, index);
    const int back = Y3dVertexLinks_AddEdge(links, b, Y3DVERTEXLINKS_SHORT_SIZE, a, index);
    if ((there == 0 || back == 0) && BEdgeList_Add(list, &edges[i], a, b) == 0)
      added++;
  }
  Y3dVertexLinks_Free(links, numOfVertices, Y3DVERTEXLINKS_SHORT_SIZE);
  return added;
}

// Marks the vertices that edges and polygons use, copies those into a new array and renumbers the
// users. Returns the number of vertices left, which is the old number when memory runs out.
int64_t _BooleanRemoveUnusedVertices(Y3dMesh *mesh)
{
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  const int64_t n = g->Vertices ? g->NumOfVertices : 0;
  // The mark is a bit in the vertex's own flags, and one left from earlier use would keep an
  // unused vertex alive.
  for (int64_t i = 0; i < n; i++)
    _VertexFlags(g, i) &= (uint16_t)~Y3DVERTEX_FILTER_MARK;
  const auto mark = [&](int64_t v) {
    if (v >= 0 && v < n)
      _VertexFlags(g, v) |= Y3DVERTEX_FILTER_MARK;
  };
  for (int64_t i = 0; mesh->Edges && i < mesh->NumOfEdges; i++) {
    mark(mesh->Edges[i].Start);
    mark(mesh->Edges[i].End);
  }
  // A vertex that only a polygon uses stays as well: the polygon would
  // index past the array otherwise.
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    for (int64_t j = 0; group && j < group->Polygons_Count; j++) {
      const Y3dPolygon &p = group->Polygons[j];
      for (int64_t m = 0; p.VertexNodes && m < p.NumOfVertexNodes; m++)
        mark(_NodeVertex((const char *)p.VertexNodes + (size_t)m * group->Base.VertexNodeSize));
    }
  }
  int64_t kept = 0;
  for (int64_t i = 0; i < n; i++)
    kept += (_VertexFlags(g, i) & Y3DVERTEX_FILTER_MARK) != 0;
  if (kept == n)
    return kept;
  if (kept == 0) {
    Y3dMesh_VerticesFree(mesh);
    return 0;
  }
  // Both blocks are allocated before the old vertices are freed, so a failed allocation leaves the
  // vertices and their indices intact.
  char *fresh = (char *)Y3dVertices_New(g->VertexSize, kept, 0);
  int64_t *table = (int64_t *)malloc((size_t)n * sizeof(int64_t));
  if (!fresh || !table) {
    free(fresh);
    free(table);
    return n;
  }
  // The whole vertex is copied, whatever its layout.
  int64_t next = 0;
  // The table leads from old to new indices and the order is kept. With five vertices of which 1
  // and 3 are unused it becomes 0, -1, 1, -1, 2.
  for (int64_t i = 0; i < n; i++) {
    table[i] = -1;
    if (!(_VertexFlags(g, i) & Y3DVERTEX_FILTER_MARK))
      continue;
    memcpy(fresh + (size_t)next * (size_t)g->VertexSize,
           (const char *)g->Vertices + (size_t)i * (size_t)g->VertexSize, (size_t)g->VertexSize);
    table[i] = next++;
  }
  // The old array has to go before the new one is set, since this call frees whatever the mesh
  // holds at that moment.
  Y3dMesh_VerticesFree(mesh);
  g->Vertices = fresh;
  g->NumOfVertices = g->VerticesAllocated = kept;
  // Vertices in use were marked above, so the -1 entries belong to vertices that no edge or
  // polygon names.
  Y3dMesh_EdgesAndPolyGroupsRemapVertexIndices(mesh, table);
  free(table);
  return kept;
}

void _BooleanWork_Assemble(BooleanWork *work, Y3dMesh *result, const float *M, int64_t base)
{
  BooleanComponent *c = work->Component;
  const BooleanKeep *keepA = _BooleanKeep(work->Operation, 0);
  const BooleanKeep *keepB = _BooleanKeep(work->Operation, 1);
  if (!c || !result || !keepA || !keepB || !work->A.Mesh || !work->B.Mesh)
    return;
  const bool points = c->BNewVertices_Count > 0;
  PolygonSliceContext ctx;
  // Cleared once for both sides, since NewEdges has to collect the cuts of A and then those of B.
  memset(&ctx, 0, sizeof ctx);

  TimeStamp_PUSH("Add Polygons of Mesh0 to DstMesh", __func__, __LINE__);
  // The points start at vertex base of the result, so the pieces of A can name them without a map.
  _OffsetVertices(c, &work->A, base);
  _FillContext(&ctx, &work->A, &work->B, keepA, false, M, result, c);
  const int64_t failedA = _AddPolygons(&work->A, &ctx, keepA, nullptr, 0, result);
  c->MeshAPolygonsFailed = failedA;
  TimeStamp_POP(__LINE__);
  // Taken between the two sides, this is the boundary that later tells edges in the result's
  // numbering from those in B's.
  const int64_t newEdgesA = ctx.NewEdges_Count;

  int64_t failedB = 0;
  const bool withB = !work->CheckIfMesh0IsClosed || work->ClosedA;
  // For B the points are numbered after B's own vertices and reach the result through the map:
  // with 50 vertices, point 2 is 52. This runs even when the polygons of B are left out, because
  // the edge transfer below reads the same crossings.
  _OffsetVertices(c, &work->B, work->B.NumOfVertices);
  if (withB) {
    TimeStamp_PUSH("Add Polygons of Mesh1 to DstMesh", __func__, __LINE__);
    _FillContext(&ctx, &work->B, &work->A, keepB, true, M, result, c);
    failedB = _AddPolygons(&work->B, &ctx, keepB, work->VertexMapB, work->VertexMapB_Count,
                           result);
    c->MeshBPolygonsFailed = failedB;
    TimeStamp_POP(__LINE__);
  }
  if (failedA + failedB > 0)
    _ReportFailures(c, work->A.Mesh, work->B.Mesh, failedA, failedB);

  BEdgeList list = {nullptr, 0, 0};
  TimeStamp_PUSH("Add Edges from Mesh0 to PDstMesh", __func__, __LINE__);
  // The null map makes the indices of A pass unchanged, so no matrix is needed.
  _TransferEdges(work->A.Mesh, work->A.Vertices, work->A.Edges, keepA->EdgeClass, nullptr, 0,
                 &list, nullptr, result);
  TimeStamp_POP(__LINE__);
  TimeStamp_PUSH("Add Edges from Mesh1 to PDstMesh", __func__, __LINE__);
  _TransferEdges(work->B.Mesh, work->B.Vertices, work->B.Edges, keepB->EdgeClass,
                 work->VertexMapB, work->VertexMapB_Count, &list, M, result);
  TimeStamp_POP(__LINE__);
  TimeStamp_PUSH("Add Edges, created by _PolygonSlice(), to PDstMesh", __func__, __LINE__);
  // Runs after both transfers, because duplicates are looked for among the edges already in the
  // list.
  _BooleanAddSlicedEdges(&list, ctx.NewEdges, ctx.NewEdges_Count, newEdgesA, work->VertexMapB,
                         work->VertexMapB_Count, result->VertexGeometry.NumOfVertices);
  TimeStamp_POP(__LINE__);

  TimeStamp_PUSH("Set", __func__, __LINE__);
  Y3dMesh_EdgesFree(result);
  // An empty list is left alone, as realloc to size zero may free the block. If shrinking fails
  // the old block is still valid and is used untrimmed.
  if (list.Count > 0 && list.Count < list.CountAllocated)
    if (Y3dEdge *trimmed = (Y3dEdge *)realloc(list.Edges, (size_t)list.Count * sizeof(Y3dEdge)))
      list.Edges = trimmed;
  // From here the result owns the array, and the list must not free or grow it.
  result->Edges = list.Edges;
  result->NumOfEdges = list.Count;
  result->EdgesAllocated = list.Count;
  Y3dMesh_EdgesSort(result, 0);
  TimeStamp_POP(__LINE__);

  // The marking reads the result's edges and polygons, so both must be in place. It also comes
  // before the poly groups' edges are built, so that these are derived from the final vertex
  // numbers.
  if (c->RemoveUnusedVertices) {
    TimeStamp_PUSH("Remove unused Vertices", __func__, __LINE__);
    _BooleanRemoveUnusedVertices(result);
    TimeStamp_POP(__LINE__);
  }
  TimeStamp_PUSH("PolyGroups Edges", __func__, __LINE__);
  Y3dMesh_PolyGroupsEdgesFromMeshEdges(result, 1);
  Y3dMesh_EdgeFlagsUpdate(result);
  TimeStamp_POP(__LINE__);
  TimeStamp_PUSH("Y3dObject_UpdateForDisplay()", __func__, __LINE__);
  Y3dObject_UpdateForDisplay(&result->VertexGeometry.Geometry.Object, 0x47C7FFFF, 13, Y3d_Scene);
  TimeStamp_POP(__LINE__);
  PolygonSliceContext_Free(&ctx);
  // The result has still been assembled: without intersections each polygon was kept or dropped
  // whole. Two separate meshes in a union, for instance, both stay complete.
  if (!points)
    Y3dp_PrintMessage(8, 5000, "Boolean <%s> <%s> No intersections found", _Name(work->A.Mesh),
                      _Name(work->B.Mesh));
}
