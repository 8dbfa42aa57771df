// One level of Catmull-Clark subdivision with creases: the mesh N is filled
// from the mesh P below it. P's vertex i stays N's vertex i, P's edge e
// becomes the edge point nv + e and P's polygon p the face point
// nv + ne + p. N's edges are the halves of P's edges (2e and 2e + 1) and one
// spoke per quad made; polygons with holes or the keep-whole flag stay one
// polygon with an edge point after every corner. Poly groups, materials,
// texture mappers and the vertex and vertex-node attributes follow P's.
#include "SubdivideInternal.h"

#include "yapp/Status.h"
#include "ycore/ResourceList.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

namespace {

enum : uint16_t {
  _CAGE_VERTEX = 0x20,  // vertex flag: a vertex of the base mesh
  _CAGE_EDGE = 0x40,    // vertex flag: lies on an edge of the base mesh
  _CREASE = 0x20,       // edge flag set on P's edges: the edge is sharp
  _KEEP_WHOLE = 0x10,   // polygon flag: not split into quads
  _BAD_SIDE = 0x2,      // vertex flag at the ends of a side without its edge
};

int32_t _NodeIndex(const void *nodes, int32_t nodeSize, int64_t i)
{
  int32_t v;
  memcpy(&v, (const char *)nodes + i * nodeSize, sizeof v);
  return v;
}

void _SetNodeIndex(void *node, int32_t v) { memcpy(node, &v, sizeof v); }

// A vertex record's place: records need not start on a float's alignment
// (the attributes fix their size), so positions are read and written
// through _Load and _Store.
char *_Position(void *vertices, int32_t size, int64_t i) { return (char *)vertices + i * size; }

using _Vec3 = std::array<float, 3>;

_Vec3 _Load(const void *at)
{
  _Vec3 v;
  memcpy(v.data(), at, sizeof v);
  return v;
}

uint16_t *_Flags(void *vertices, int32_t size, int64_t i)
{
  return (uint16_t *)((char *)vertices + i * size + Y3DVERTEX_FLAGS_OFFSET);
}

void _Store(void *out, const double *v)
{
  const float f[3] = {(float)v[0], (float)v[1], (float)v[2]};
  memcpy(out, f, sizeof f);
}

// A polygon is split into quads unless it has holes or the keep-whole flag.
bool _Regular(const Y3dPolygon &p)
{
  return p.NumOfVertexNodes == p.NumOfExteriorVertices && !(p.Flags & _KEEP_WHOLE);
}

YResourceList _Attributes(const Y3dVertexGeometry *g)
{
  return {g->VertexAttributes, g->VertexAttributes ? g->NumOfVertexAttributes : 0};
}

// Position and flags only: vertex records need no attribute arithmetic.
bool _Plain(const YResourceList &list)
{
  for (int64_t i = 0; i < list.Count; i++)
    if (list.Resources[i].Semantic != Y3dVtxAttribute_Position &&
        list.Resources[i].Semantic != Y3dVtxAttribute_Flags)
      return false;
  return true;
}

// How long each step took, printed in one line when the level is done.
struct _Clock {
  const Y3dMesh *Mesh;
  int64_t Started = Y_GetMicroseconds();
  std::string Text{};
  void Lap(const char *step)
  {
    const int64_t now = Y_GetMicroseconds();
    char time[64];
    Text += Text.empty() ? "" : "  ";
    Text += step;
    Text += ' ';
    Text += YStr_MicrosecondsToString(now - Started, time, 0);
    Started = now;
  }
  ~_Clock()
  {
    _Y_Diag("_Subdivide", "Surface/SubdivisionSurface", __LINE__, YCodeNormal, "<%s> %s",
            _Subdivision_Name(Mesh), Text.c_str());
  }
};

// Calls side(i, j) for every side of the polygon, i and j the node
// positions of its ends along the outer contour and then each hole.
template <typename F> void _Sides(const Y3dPolygon &p, int32_t nodeSize, F &&side)
{
  const int64_t n = p.VertexNodes ? p.NumOfVertexNodes : 0;
  const int64_t exterior = std::clamp<int64_t>(p.NumOfExteriorVertices, 0, n);
  auto contour = [&](int64_t first, int64_t last) {
    for (int64_t i = first; i < last; i++)
      side(i, i + 1 < last ? i + 1 : first);
  };
  contour(0, exterior);
  for (int64_t i = exterior; i < n;) {
    int64_t last = i + 1;
    while (last < n && _NodeIndex(p.VertexNodes, nodeSize, last) >= 0)
      last++;
    contour(i + 1, last);
    i = last;
  }
}

// What the polygon sides on an edge of P add up to.
struct _EdgeSides {
  double FaceSum[3];    // the face points of their polygons
  int32_t Sides;
  int32_t Whole;        // sides of polygons split into quads
  int64_t Group;        // the poly group of the sides; -1 before the first, -2 for several
};

struct _Step {
  Y3dMesh *P, *N;
  SubdivisionComponent *C;
  int32_t Level;
  Y3dVertexGeometry *PV = &P->VertexGeometry, *NV = &N->VertexGeometry;
  int64_t nv = 0, ne = 0, nf = 0, spokes = 0;
  int32_t vsize = 0;
  YResourceList attributes{};
  bool plain = true;
  // P's positions before its displacement, for vertex points and (when P
  // is displaced) for face and edge points.
  const float *undisplaced = nullptr;
  bool facesFromUndisplaced = false;
  std::vector<int64_t> firstFace{};           // per poly group of P
  std::vector<int64_t> firstNode{};           // per polygon of P: its run in sideEdge
  std::vector<int64_t> sideEdge{};            // per node: the edge of the side to the next node
  std::vector<int64_t> linkStart{};           // nv + 1: each vertex's run in links
  std::vector<Y3dVertexLinkEnd> links{};      // neighbours with their edges, by neighbour
  std::vector<_EdgeSides> edgeSides{};        // per edge of P
  std::vector<uint8_t> crease{};              // per edge of P
  std::vector<double> faceSum{};              // 3 per vertex: its corners' face points
  std::vector<int32_t> corners{};             // per vertex: polygon corners at it
  std::vector<int32_t> oldNodeSize{};         // per poly group of N before the step
  std::vector<char> scratch{};
  int64_t bad = 0;

  _Vec3 SourceV(int64_t i) const
  {
    return _Load(undisplaced ? (const void *)(undisplaced + 3 * i) : _Position(PV->Vertices, vsize, i));
  }
  _Vec3 SourceFE(int64_t i) const
  {
    return _Load(facesFromUndisplaced ? (const void *)(undisplaced + 3 * i)
                                      : _Position(PV->Vertices, vsize, i));
  }
  char *Out(int64_t i) const { return _Position(NV->Vertices, vsize, i); }
  int64_t FacePoint(int64_t f) const { return nv + ne + f; }

  // The edge between u and w in u's links; -1 when there is none.
  int64_t FindEdge(int64_t u, int64_t w) const
  {
    if (u < 0 || u >= nv)
      return -1;
    auto first = links.begin() + linkStart[(size_t)u], last = links.begin() + linkStart[(size_t)u + 1];
    if (last - first <= 16) {
      for (; first != last; ++first)
        if (first->Vertex == w)
          return first->Edge;
      return -1;
    }
    auto at = std::lower_bound(first, last, w, [](const Y3dVertexLinkEnd &a, int64_t v) {
      return a.Vertex < v;
    });
    return at != last && at->Vertex == w ? at->Edge : -1;
  }

  void Run();
  bool Prepare();
  bool Links();
  bool Vertices();
  void FacePoints();
  void Sides(const Y3dPolygon &p, int64_t group, int64_t f, int32_t nodeSize, const float *point);
  bool EdgePoints();
  void VertexPoints();
  void PolyGroups();
  void Undisplaced();
  void Polygons();
  Y3dPolygon *Reserve(Y3dPolyGroup *g, int64_t reserved, int32_t previousNodeSize);
  bool Quads(Y3dPolyGroup *pg, const Y3dPolygon &p, int64_t f, Y3dPolygon *out, int64_t &spoke,
             std::vector<int64_t> &edgeList);
  bool Doubled(const Y3dPolygon &p, int64_t f, int32_t nodeSize, Y3dPolygon *out);
};

bool _Step::Prepare()
{
  N->SaveEdges = 1;
  nv = PV->NumOfVertices;
  ne = P->Edges ? P->NumOfEdges : 0;
  vsize = PV->VertexSize;
  firstFace.resize((size_t)P->PolyGroups_Count);
  int64_t nodes = 0;
  for (int64_t k = 0; k < P->PolyGroups_Count; k++) {
    firstFace[(size_t)k] = nf;
    const Y3dPolyGroup *g = P->PolyGroups[k];
    for (int64_t j = 0; g->Polygons && j < g->Polygons_Count; j++) {
      firstNode.push_back(nodes);
      nodes += g->Polygons[j].VertexNodes ? std::max<int64_t>(g->Polygons[j].NumOfVertexNodes, 0) : 0;
    }
    nf += g->Polygons ? g->Polygons_Count : 0;
  }
  sideEdge.assign((size_t)nodes, -1);
  const SubdivisionComponent *below = _Subdivision_ComponentOf(&PV->Geometry.Object, C);
  if (below && below->UndisplacedPositions && below->UndisplacedPositions_Count == nv) {
    undisplaced = &below->UndisplacedPositions[0][0];
    facesFromUndisplaced = _Subdivision_HasDisplacement(P) != 0;
  }
  // Vertex indices are 32-bit.
  if (nv + ne + nf > INT32_MAX) {
    SUBD_DIAG(YCodeRed, "<%s> %lld Vertices are too many", _Subdivision_Name(N),
              (long long)(nv + ne + nf));
    return false;
  }
  return nv > 0 && vsize >= Y3DVERTEX_DEFAULT_SIZE;
}

// Every vertex's neighbours through P's edges, each neighbour once with the
// first edge to it, sorted by neighbour.
bool _Step::Links()
{
  try {
    linkStart.assign((size_t)nv + 1, 0);
    auto valid = [&](const Y3dEdge &e) {
      return e.Start >= 0 && e.End >= 0 && e.Start < nv && e.End < nv && e.Start != e.End;
    };
    for (int64_t e = 0; e < ne; e++)
      if (valid(P->Edges[e])) {
        linkStart[(size_t)P->Edges[e].Start + 1]++;
        linkStart[(size_t)P->Edges[e].End + 1]++;
      } else {
        SUBD_DIAG(YCodeRed, "<%s> Edge %lld (%d, %d) is bad", _Subdivision_Name(P), (long long)e,
                  P->Edges[e].Start, P->Edges[e].End);
      }
    for (int64_t v = 0; v < nv; v++)
      linkStart[(size_t)v + 1] += linkStart[(size_t)v];
    links.resize((size_t)linkStart[(size_t)nv]);
    std::vector<int64_t> cursor(linkStart.begin(), linkStart.end() - 1);
    for (int64_t e = 0; e < ne; e++) {
      const Y3dEdge &edge = P->Edges[e];
      if (!valid(edge))
        continue;
      links[(size_t)cursor[(size_t)edge.Start]++] = {edge.End, e};
      links[(size_t)cursor[(size_t)edge.End]++] = {edge.Start, e};
    }
  } catch (const std::bad_alloc &) {
    return false;
  }
  // Sorted by neighbour, then edge: the first of equal neighbours is the
  // earliest edge.
  int64_t kept = 0;
  for (int64_t v = 0; v < nv; v++) {
    auto first = links.begin() + linkStart[(size_t)v], last = links.begin() + linkStart[(size_t)v + 1];
    std::sort(first, last, [](const Y3dVertexLinkEnd &a, const Y3dVertexLinkEnd &b) {
      return a.Vertex != b.Vertex ? a.Vertex < b.Vertex : a.Edge < b.Edge;
    });
    linkStart[(size_t)v] = kept;
    for (auto at = first; at != last; ++at)
      if (at == first || at->Vertex != (at - 1)->Vertex)
        links[(size_t)kept++] = *at;
  }
  linkStart[(size_t)nv] = kept;
  return true;
}

// N's attribute list and record size from P, its vertex array sized to
// nv + ne + nf, P's vertices copied to the first nv.
bool _Step::Vertices()
{
  Y3dMesh_FreeCaches(N);
  const int64_t total = nv + ne + nf;
  // A changed record size needs a new array as much as a changed count.
  if (NV->NumOfVertices != total || NV->VertexSize != vsize)
    Y3dMesh_VerticesFree(N);
  const YResourceList from = _Attributes(PV);
  YResourceList to = _Attributes(NV);
  YResourceList_Copy(&from, &to, YRESOURCE_SEMANTIC_BORROWED | YRESOURCE_UIDATA_BORROWED,
                     YRES_UI_ARGS);
  NV->VertexAttributes = to.Resources;
  NV->NumOfVertexAttributes = to.Count;
  NV->VertexSize = vsize;
  if (NV->NumOfVertices != total) {
    char *added = (char *)Y3dMesh_VerticesAdd(N, total);
    if (!added) {
      SUBD_DIAG(YCodeRed, "<%s> no memory for %lld Vertices", _Subdivision_Name(N), (long long)total);
      return false;
    }
    // New records start clean, with the visible flag the host gives them.
    memset(added, 0, (size_t)total * (size_t)vsize);
    for (int64_t v = 0; v < total; v++)
      *_Flags(added, vsize, v) = Y3DVERTEX_VISIBLE;
  }
  attributes = _Attributes(NV);
  plain = _Plain(attributes);
  Y3dVertices_Copy(PV->Vertices, vsize, &from, NV->Vertices, vsize, &attributes, nv);
  if (Level == 0)
    for (int64_t v = 0; v < nv; v++)
      *_Flags(NV->Vertices, vsize, v) |= _CAGE_VERTEX | _CAGE_EDGE;
  return true;
}

// Each polygon's face point: the centroid of its corners' records (hole
// corners included) at the source positions. The corners' vertices sum
// the face points around them for the vertex points.
void _Step::FacePoints()
{
  faceSum.assign((size_t)nv * 3, 0.0);
  corners.assign((size_t)nv, 0);
  edgeSides.assign((size_t)ne, _EdgeSides{{0, 0, 0}, 0, 0, -1});
  for (int64_t k = 0; k < P->PolyGroups_Count; k++) {
    const Y3dPolyGroup *g = P->PolyGroups[k];
    const int32_t nodeSize = g->Base.VertexNodeSize;
    for (int64_t j = 0; g->Polygons && j < g->Polygons_Count; j++) {
      const Y3dPolygon &p = g->Polygons[j];
      char *facePoint = Out(FacePoint(firstFace[(size_t)k] + j));
      float out[3] = {0, 0, 0};
      if (_Regular(p))
        spokes += p.VertexNodes ? p.NumOfExteriorVertices : 0;
      float sum[3] = {0, 0, 0};
      int64_t count = 0;
      for (int64_t i = 0; p.VertexNodes && i < p.NumOfVertexNodes; i++) {
        const int32_t v = _NodeIndex(p.VertexNodes, nodeSize, i);
        if (v < 0 || v >= nv) {
          // Past the outer contour a negative index opens a hole.
          if (v >= nv || i < p.NumOfExteriorVertices)
            SUBD_DIAG(YCodeRed, "<%s> Polygon %lld LVertexID %d", _Subdivision_Name(P),
                      (long long)j, v);
          continue;
        }
        const _Vec3 s = SourceFE(v);
        if (plain) {
          for (int c = 0; c < 3; c++)
            sum[c] += s[c];
        } else {
          scratch.resize((size_t)(count + 1) * (size_t)vsize);
          char *record = scratch.data() + count * vsize;
          memcpy(record, (const char *)PV->Vertices + (int64_t)v * vsize, (size_t)vsize);
          memcpy(record, s.data(), sizeof s);
        }
        count++;
      }
      if (count == 0) {
        memcpy(facePoint, out, sizeof out);
        Sides(p, k, firstFace[(size_t)k] + j, nodeSize, out);
        continue;
      }
      if (plain) {
        for (int c = 0; c < 3; c++)
          out[c] = sum[c] / (float)count;
        memcpy(facePoint, out, sizeof out);
      } else {
        Y3dAttributes_InterpolateCentroid(&attributes, scratch.data(), vsize, count, facePoint);
        memcpy(out, facePoint, sizeof out);
      }
      for (int64_t i = 0; i < p.NumOfVertexNodes; i++) {
        const int32_t v = _NodeIndex(p.VertexNodes, nodeSize, i);
        if (v < 0 || v >= nv)
          continue;
        double *to = &faceSum[(size_t)v * 3];
        for (int c = 0; c < 3; c++)
          to[c] += out[c];
        corners[(size_t)v]++;
      }
      Sides(p, k, firstFace[(size_t)k] + j, nodeSize, out);
    }
  }
}

// The edge of every side of the polygon, found in the links of its first
// corner, with the polygon's face point and kind added to the edge.
void _Step::Sides(const Y3dPolygon &p, int64_t group, int64_t f, int32_t nodeSize, const float *point)
{
  int64_t *edges = sideEdge.data() + firstNode[(size_t)f];
  const bool whole = _Regular(p);
  _Sides(p, nodeSize, [&](int64_t i, int64_t j) {
    const int64_t e = FindEdge(_NodeIndex(p.VertexNodes, nodeSize, i), _NodeIndex(p.VertexNodes, nodeSize, j));
    edges[i] = e;
    if (e < 0)
      return;
    _EdgeSides &sides = edgeSides[(size_t)e];
    for (int c = 0; c < 3; c++)
      sides.FaceSum[c] += point[c];
    sides.Sides++;
    sides.Whole += whole;
    sides.Group = sides.Group == -1 || sides.Group == group ? group : -2;
  });
}

// N's edge halves and each edge's point: the midpoint on a crease, else the
// average of its ends and the face points of its polygons. Marks P's
// crease edges.
bool _Step::EdgePoints()
{
  if (!Y3dMesh_EdgesNew(N, 2 * ne + spokes, 1) && 2 * ne + spokes > 0) {
    SUBD_DIAG(YCodeRed, "<%s> no memory for %lld Edges", _Subdivision_Name(N),
              (long long)(2 * ne + spokes));
    return false;
  }
  crease.assign((size_t)ne, 0);
  const bool groupCreases = C->CreasesAtPolyGroupBoundaries != 0;
  for (int64_t e = 0; e < ne; e++) {
    Y3dEdge &edge = P->Edges[e];
    const int32_t a = edge.Start, b = edge.End;
    edge.Flags &= (uint16_t)~_CREASE;
    const float hardness = (float)std::max(0.0, (double)edge.Hardness - 0.1);
    // An end that is no vertex of P gives a half from the edge point to itself.
    const int32_t middle = (int32_t)(nv + e);
    auto end = [&](int32_t v) { return v >= 0 && v < nv ? v : middle; };
    N->Edges[2 * e] = {end(a), middle, Y3DEDGE_VISIBLE, hardness};
    N->Edges[2 * e + 1] = {end(b), middle, Y3DEDGE_VISIBLE, hardness};

    const _EdgeSides &on = edgeSides[(size_t)e];
    const bool sharp = on.Sides < 2 || (groupCreases && on.Group == -2) || edge.Hardness > 0.0f ||
                       on.Whole < 2;
    crease[(size_t)e] = sharp;
    if (sharp)
      edge.Flags |= _CREASE;

    const bool valid = a >= 0 && b >= 0 && a < nv && b < nv;
    char *out = Out(nv + e);
    uint16_t *flags = _Flags(NV->Vertices, vsize, nv + e);
    if (!valid) {
      memset(out, 0, 3 * sizeof(float));
      *flags = 0;
      continue;
    }
    if (!plain)
      Y3dAttributes_Interpolate1D(&attributes, (const char *)PV->Vertices + (int64_t)a * vsize,
                                  (const char *)PV->Vertices + (int64_t)b * vsize, out, 0.5f);
    const _Vec3 pa = SourceFE(a), pb = SourceFE(b);
    double point[3];
    for (int c = 0; c < 3; c++)
      point[c] = sharp ? ((double)pa[c] + pb[c]) / 2
                       : ((double)pa[c] + pb[c] + on.FaceSum[c]) / (double)(on.Sides + 2);
    _Store(out, point);
    const uint16_t fa = *_Flags(PV->Vertices, vsize, a), fb = *_Flags(PV->Vertices, vsize, b);
    *flags = Level == 0 || (fa & fb & _CAGE_EDGE) ? _CAGE_EDGE : 0;
  }
  return true;
}

// Each vertex of P moved by its crease count: two creases follow the crease
// curve, more (or any with sharp vertices asked for) keep it in place,
// fewer take the smooth rule.
void _Step::VertexPoints()
{
  const SubdivisionComponent *base = C->ControlMesh ? _Subdivision_ComponentOf(C->ControlMesh, C)
                                                    : nullptr;
  const bool sharpVertices = base && base->HardVertexOnHardEdges;
  for (int64_t v = 0; v < nv; v++) {
    const _Vec3 s = SourceV(v);
    char *out = Out(v);
    const int64_t first = linkStart[(size_t)v], last = linkStart[(size_t)v + 1];
    const int64_t n = last - first, m = corners[(size_t)v];
    int64_t k = 0, across[2] = {-1, -1};
    for (int64_t i = first; i < last; i++)
      if (crease[(size_t)links[(size_t)i].Edge]) {
        if (k < 2)
          across[k] = links[(size_t)i].Vertex;
        k++;
      }
    double point[3] = {s[0], s[1], s[2]};
    const bool keep = n == 0 || m == 0 || (k >= 1 && sharpVertices) || k >= 3;
    if (!keep && k == 2) {
      const _Vec3 p = SourceV(across[0]), q = SourceV(across[1]);
      for (int c = 0; c < 3; c++)
        point[c] = 0.75 * s[c] + 0.125 * ((double)p[c] + q[c]);
    } else if (!keep) {
      double r[3] = {0, 0, 0};
      for (int64_t i = first; i < last; i++) {
        const _Vec3 q = SourceV(links[(size_t)i].Vertex);
        for (int c = 0; c < 3; c++)
          r[c] += ((double)s[c] + q[c]) / 2;
      }
      const double *f = &faceSum[(size_t)v * 3];
      for (int c = 0; c < 3; c++)
        point[c] = (f[c] / m + 2 * r[c] / n + (m - 3) * (double)s[c]) / m;
    }
    _Store(out, point);
  }
}

// N's poly groups as many as P's, each with P's material (one reference),
// settings and node layout; the edge lists start empty.
void _Step::PolyGroups()
{
  if (N->PolyGroups_Count != P->PolyGroups_Count) {
    Y3dMesh_PolyGroupsFree(N);
    for (int64_t k = 0; k < P->PolyGroups_Count; k++)
      if (!Y3dMesh_PolyGroupAdd(N))
        break;
  }
  oldNodeSize.resize((size_t)N->PolyGroups_Count);
  for (int64_t k = 0; k < N->PolyGroups_Count; k++) {
    const Y3dPolyGroup *from = P->PolyGroups[k];
    Y3dPolyGroup *to = N->PolyGroups[k];
    oldNodeSize[(size_t)k] = to->Base.VertexNodeSize;
    Y3dMaterial *material = from->Material;
    if (material)
      material->Header.RefCnt++;
    if (to->Material)
      _Y_Delete(&to->Material->Header);
    to->Material = material;
    Y3dPolyGroup_CopyCore(from, to);
    to->Selected = from->Selected;
    to->CastsShadows = from->CastsShadows;
    to->ReceivesShadows = from->ReceivesShadows;
    free(to->EdgeIndices);
    to->EdgeIndices = nullptr;
    to->EdgeIndices_Count = 0;
  }
}

// With displacement, N's positions as computed are kept in the component
// for the displacement and the next level; without, the array goes.
void _Step::Undisplaced()
{
  const int64_t n = NV->NumOfVertices;
  if (!_Subdivision_HasDisplacement(N)) {
    free(C->UndisplacedPositions);
    C->UndisplacedPositions = nullptr;
    C->UndisplacedPositions_Count = C->UndisplacedPositions_CountAllocated = 0;
    return;
  }
  if (C->UndisplacedPositions_CountAllocated < n) {
    auto *grown = (float(*)[3])realloc(C->UndisplacedPositions, (size_t)n * sizeof(float[3]));
    if (!grown) {
      SUBD_DIAG(YCodeRed, "<%s> no memory for the undisplaced positions", _Subdivision_Name(N));
      C->UndisplacedPositions_Count = 0;
      return;
    }
    C->UndisplacedPositions = grown;
    C->UndisplacedPositions_CountAllocated = n;
  }
  for (int64_t v = 0; v < n; v++)
    memcpy(C->UndisplacedPositions[v], Out(v), sizeof(float[3]));
  C->UndisplacedPositions_Count = n;
}

// N's polygon array of a group made ready for the polygons to come: kept
// when it is large enough, the nodes of each old quad kept (as a spare, with
// no node count) for the polygon that comes in its place.
Y3dPolygon *_Step::Reserve(Y3dPolyGroup *g, int64_t reserved, int32_t previousNodeSize)
{
  if (!g->Polygons || g->Polygons_CountAllocated < reserved) {
    Y3dPolyGroup_FreePolygons(g);
    return reserved > 0 ? Y3dPolyGroup_AddPolygons(g, reserved) : nullptr;
  }
  free(g->EdgeIndices);
  g->EdgeIndices = nullptr;
  g->EdgeIndices_Count = 0;
  const bool sameNodes = previousNodeSize == g->Base.VertexNodeSize;
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    Y3dPolygon &p = g->Polygons[i];
    void *spare = sameNodes && i < reserved && p.NumOfVertexNodes == 4 ? p.VertexNodes : nullptr;
    if (spare)
      p.VertexNodes = nullptr;
    Y3dPolygon_FreeContents(&p);
    p.VertexNodes = spare;
  }
  if (reserved > g->Polygons_Count)
    Y3dPolygons_Init(g->Polygons + g->Polygons_Count, reserved - g->Polygons_Count);
  g->Polygons_Count = reserved;
  return reserved > 0 ? g->Polygons : nullptr;
}

// The quads of a regular polygon, one per corner: face point, the edge
// point of the side before the corner, the corner, the edge point of the
// side after it. False (and nothing made) when a side has no edge.
bool _Step::Quads(Y3dPolyGroup *pg, const Y3dPolygon &p, int64_t f, Y3dPolygon *out,
                  int64_t &spoke, std::vector<int64_t> &edgeList)
{
  const int32_t nodeSize = pg->Base.VertexNodeSize;
  const int64_t n = p.NumOfExteriorVertices;
  const void *nodes = p.VertexNodes;
  const int64_t *sides = sideEdge.data() + firstNode[(size_t)f];
  for (int64_t i = 0; i < n; i++)
    if (sides[i] < 0)
      return false;
  const YResourceList *list = &pg->Base.VertexNodeAttributes;
  const bool attributed = nodeSize > 4;
  if (attributed) {
    scratch.resize((size_t)nodeSize);
    Y3dAttributes_InterpolateCentroid(list, nodes, nodeSize, n, scratch.data());
  }
  const int32_t face = (int32_t)FacePoint(f);
  for (int64_t i = 0; i < n; i++) {
    const int64_t before = sides[(i + n - 1) % n], after = sides[i];
    const char *previous = (const char *)nodes + ((i + n - 1) % n) * nodeSize;
    const char *corner = (const char *)nodes + i * nodeSize;
    const char *next = (const char *)nodes + ((i + 1) % n) * nodeSize;
    Y3dPolygon &quad = out[i];
    char *q = quad.VertexNodes ? (char *)quad.VertexNodes : (char *)Y3dVertexNodes_New(4, nodeSize);
    if (!q) {
      SUBD_DIAG(YCodeRed, "<%s> no memory for a Polygon", _Subdivision_Name(N));
      return true;
    }
    if (attributed) {
      memcpy(q, scratch.data(), (size_t)nodeSize);
      memcpy(q + nodeSize, corner, (size_t)nodeSize);
      Y3dAttributes_Interpolate1D(list, previous, corner, q + nodeSize, 0.5f);
      memcpy(q + 2 * nodeSize, corner, (size_t)nodeSize);
      memcpy(q + 3 * nodeSize, corner, (size_t)nodeSize);
      Y3dAttributes_Interpolate1D(list, corner, next, q + 3 * nodeSize, 0.5f);
    }
    _SetNodeIndex(q, face);
    _SetNodeIndex(q + nodeSize, (int32_t)(nv + before));
    _SetNodeIndex(q + 2 * nodeSize, _NodeIndex(corner, nodeSize, 0));
    _SetNodeIndex(q + 3 * nodeSize, (int32_t)(nv + after));
    quad.VertexNodes = q;
    quad.NumOfVertices = quad.NumOfVertexNodes = quad.NumOfExteriorVertices = 4;
    N->Edges[spoke] = {(int32_t)(nv + before), face, Y3DEDGE_VISIBLE, 0.0f};
    edgeList.push_back(spoke++);
    edgeList.push_back(2 * after);
    edgeList.push_back(2 * after + 1);
  }
  return true;
}

// A polygon with holes or the keep-whole flag as one polygon: after each
// corner of every contour, the edge point of the side to the next corner.
bool _Step::Doubled(const Y3dPolygon &p, int64_t f, int32_t nodeSize, Y3dPolygon *out)
{
  free(out->VertexNodes);
  out->VertexNodes = nullptr;
  // Twice the nodes bound what a malformed polygon can make.
  char *nodes = p.VertexNodes && p.NumOfVertexNodes > 0
                  ? (char *)Y3dVertexNodes_New(2 * p.NumOfVertexNodes, nodeSize)
                  : nullptr;
  if (!nodes)
    return false;
  const int64_t *sides = sideEdge.data() + firstNode[(size_t)f];
  const int64_t exterior = std::clamp<int64_t>(p.NumOfExteriorVertices, 0, p.NumOfVertexNodes);
  int64_t at = 0, corners = 0;
  for (int64_t i = 0; i < p.NumOfVertexNodes; i++) {
    const char *node = (const char *)p.VertexNodes + i * nodeSize;
    char *copy = nodes + at++ * nodeSize;
    memcpy(copy, node, (size_t)nodeSize);
    const int32_t u = _NodeIndex(node, nodeSize, 0);
    if (i >= exterior && (i == exterior || u < 0)) {
      // A hole's separator: the count of its corners, doubled.
      int64_t last = i + 1;
      while (last < p.NumOfVertexNodes && _NodeIndex(p.VertexNodes, nodeSize, last) >= 0)
        last++;
      _SetNodeIndex(copy, -(int32_t)(2 * (last - i - 1)));
      continue;
    }
    corners++;
    char *point = nodes + at++ * nodeSize;
    memcpy(point, node, (size_t)nodeSize);
    const int64_t e = sides[i];
    if (e < 0) {
      SUBD_DIAG(YCodeRed, "<%s> a side from Vertex %d has no Edge", _Subdivision_Name(P), u);
      const int32_t t = _NodeIndex(p.VertexNodes, nodeSize, i + 1 < p.NumOfVertexNodes ? i + 1 : 0);
      for (int32_t v : {u, t})
        if (v >= 0 && v < NV->NumOfVertices)
          *_Flags(NV->Vertices, vsize, v) |= _BAD_SIDE;
    }
    _SetNodeIndex(point, e < 0 ? 0 : (int32_t)(nv + e));
  }
  *out = p;
  out->VertexNodes = nodes;
  out->NumOfVertexNodes = at;
  out->NumOfVertices = 2 * corners;
  out->NumOfExteriorVertices = 2 * exterior;
  out->ITriangles = nullptr;
  out->ITriangles_Count = 0;
  return true;
}

// N's polygons group by group, the spokes after the edge halves, and each
// group's edge list; a polygon with a side missing its edge makes nothing
// and is selected in P.
void _Step::Polygons()
{
  int64_t spoke = 2 * ne;
  std::vector<int64_t> edgeList;
  for (int64_t k = 0; k < N->PolyGroups_Count; k++) {
    Y3dPolyGroup *pg = P->PolyGroups[k], *ng = N->PolyGroups[k];
    int64_t reserved = 0;
    for (int64_t j = 0; pg->Polygons && j < pg->Polygons_Count; j++) {
      const Y3dPolygon &p = pg->Polygons[j];
      reserved += _Regular(p) ? (p.VertexNodes ? p.NumOfExteriorVertices : 0) : 1;
    }
    Y3dPolygon *out = Reserve(ng, reserved, oldNodeSize[(size_t)k]);
    if (reserved > 0 && !out) {
      SUBD_DIAG(YCodeRed, "<%s> no memory for %lld Polygons", _Subdivision_Name(N),
                (long long)reserved);
      continue;
    }
    int64_t made = 0;
    edgeList.clear();
    edgeList.reserve((size_t)reserved * 3);
    for (int64_t j = 0; pg->Polygons && j < pg->Polygons_Count; j++) {
      Y3dPolygon &p = pg->Polygons[j];
      const int64_t f = firstFace[(size_t)k] + j;
      if (!_Regular(p)) {
        made += Doubled(p, f, pg->Base.VertexNodeSize, &out[made]);
        continue;
      }
      if (!p.VertexNodes || p.NumOfExteriorVertices <= 0)
        continue;
      const int64_t before = spoke;
      if (!Quads(pg, p, f, &out[made], spoke, edgeList)) {
        SUBD_DIAG(YCodeRed, "<%s> Polygon %lld ERROR : bad Vertex index", _Subdivision_Name(P),
                  (long long)j);
        p.Flags |= Y3DPOLYGON_SELECTED;
        bad++;
        continue;
      }
      made += spoke - before;
    }
    if (made < reserved) {
      SUBD_DIAG(YCodeYellow, "<%s> PolyGroup %lld: %lld of %lld Polygons made",
                _Subdivision_Name(N), (long long)k, (long long)made, (long long)reserved);
      for (int64_t i = made; i < reserved; i++)
        Y3dPolygon_FreeContents(&out[i]);
      ng->Polygons_Count = made;
    }
    if (!edgeList.empty() &&
        (ng->EdgeIndices = (int64_t *)malloc(edgeList.size() * sizeof(int64_t)))) {
      memcpy(ng->EdgeIndices, edgeList.data(), edgeList.size() * sizeof(int64_t));
      ng->EdgeIndices_Count = (int64_t)edgeList.size();
    }
  }
  // Spokes of polygons not made leave no edges behind.
  if (N->Edges)
    N->NumOfEdges = spoke;
}

} // namespace

void _Subdivide(Y3dMesh *P, Y3dMesh *N, SubdivisionComponent *component, int32_t level)
{
  if (!P || !N || !component || P == N) {
    SUBD_DIAG(YCodeRed, "no Mesh to subdivide");
    return;
  }
  try {
    _Step step{P, N, component, level};
    step.Run();
  } catch (const std::bad_alloc &) {
    SUBD_DIAG(YCodeRed, "<%s> no memory to subdivide", _Subdivision_Name(P));
  }
}

namespace {

void _Step::Run()
{
  _Clock clock{N};
  if (!Prepare() || !Links()) {
    SUBD_DIAG(YCodeRed, "<%s> nothing to subdivide", _Subdivision_Name(P));
    return;
  }
  clock.Lap("Links");
  if (!Vertices())
    return;
  C->FirstFacePoint = nv + ne;
  FacePoints();
  clock.Lap("FacePoints");
  if (!EdgePoints())
    return;
  clock.Lap("EdgePoints");
  VertexPoints();
  clock.Lap("VertexPoints");
  PolyGroups();
  Undisplaced();
  Y3dVertexGeometry_TextureMappersCopy(&P->VertexGeometry, &N->VertexGeometry);
  for (int64_t k = 0; k < N->PolyGroups_Count; k++)
    Y3dPolyGroup_TextureMappersCopy(P->PolyGroups[k], N->PolyGroups[k]);
  Polygons();
  clock.Lap("Polygons");
  if (bad == 1)
    Y3dp_PrintMessage(0, 5000, "Subd: %d bad Polygon was excluded and highlighted in the original Mesh.",
                      (int)bad);
  else if (bad > 1)
    Y3dp_PrintMessage(0, 5000,
                      "Subd: %d bad Polygons were excluded and highlighted in the original Mesh.",
                      (int)bad);
  Y3dVertexGeometry *g = &N->VertexGeometry;
  for (int64_t v = 0; v < g->NumOfVertices; v++) {
    const _Vec3 x = _Load(_Position(g->Vertices, g->VertexSize, v));
    if (!isfinite(x[0]) || !isfinite(x[1]) || !isfinite(x[2]))
      SUBD_DIAG(YCodeRed, " Vertex %lld is bad: %f, %f, %f", (long long)v, (double)x[0],
                (double)x[1], (double)x[2]);
  }
}

} // namespace
