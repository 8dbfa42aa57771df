// The polygon editor's edits of topology: a vertex inserted on an edge, an
// edge added across a polygon (splitting it in two), and deleting a vertex,
// an edge (merging the polygons beside it) or a hole. Each edit but the
// hole's deletion is recorded in a mesh-edit operation for the undo stack.
#include "PolyTools.h"

#include "y3d/Change.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Object.h"
#include "y3d/Polygon.h"
#include "y3d/Ray.h"
#include "y3d/Scene.h"
#include "y3d/Vector.h"
#include "y3d/VertexNode.h"
#include "yapp/LanguageTexts.h"
#include "yapp/MeshEdit.h"
#include "yapp/Picking.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Undo.h"
#include "yapp/Window.h"
#include "ycore/ChangeSet.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int _MESSAGE_LEVEL = 8;
constexpr int32_t _SHORT_MS = 3000, _LONG_MS = 5000;
constexpr uint32_t _MESH_REDRAW = 0x8000, _EDGE_ADD_CHANGES = 0xFFDFFFFF;
constexpr uint32_t _VERTEX_UPDATE = 0x47CFFFFF, _EDGE_DELETE_UPDATE = 0x47CF7FFF,
                   _HOLE_DELETE_UPDATE = 0x47DF7FFF;
constexpr uint16_t _EDGE_NEW_FLAGS = Y3DEDGE_VISIBLE;

inline int32_t &_Index(void *nodes, int32_t nodeSize, int64_t at)
{
  return *(int32_t *)((char *)nodes + at * nodeSize);
}

inline char *_Vertex(Y3dMesh *mesh, int64_t i)
{
  return (char *)mesh->VertexGeometry.Vertices + i * mesh->VertexGeometry.VertexSize;
}

inline uint16_t &_VertexFlags(Y3dMesh *mesh, int64_t i)
{
  return *(uint16_t *)(_Vertex(mesh, i) + Y3DVERTEX_FLAGS_OFFSET);
}

inline bool _ValidVertex(Y3dMesh *mesh, int64_t i)
{
  return mesh && i >= 0 && i < mesh->VertexGeometry.NumOfVertices;
}

YObject *_MeshObject(Y3dMesh *mesh) { return &mesh->VertexGeometry.Geometry.Object.Header; }

Y3dObject *_MeshObject3d(Y3dMesh *mesh) { return &mesh->VertexGeometry.Geometry.Object; }

YResourceList _VertexAttributes(Y3dMesh *mesh)
{
  return {mesh->VertexGeometry.VertexAttributes, mesh->VertexGeometry.NumOfVertexAttributes};
}

// An edge record of the pair, smaller index first, as a copy of model.
Y3dEdge _EdgeBetween(const Y3dEdge &model, int64_t a, int64_t b)
{
  Y3dEdge e = model;
  e.Start = (int32_t)std::min(a, b);
  e.End = (int32_t)std::max(a, b);
  return e;
}

// A new edit-mesh operation on the mesh (a reference taken), or null.
Y3dOperatorEditMesh *_NewEditMesh(Y3dMesh *mesh)
{
  if (!Y3dOperatorEditMesh_class)
    return nullptr;
  auto *op = (Y3dOperatorEditMesh *)YOperator_New(Y3dOperatorEditMesh_class);
  if (!op)
    return nullptr;
  op->Mesh = mesh;
  _MeshObject(mesh)->RefCnt++;
  return op;
}

void _Release(YOperator *op)
{
  if (op && op->Object.RefCnt <= 0)
    _Y_Delete(&op->Object);
}

// Appends the operation to the list, which takes its reference.
bool _Append(YOps *list, YOperator *op)
{
  return _YLst_ObjectAddA((YObject ***)&list->Operators, &list->Operators_Count,
                          &list->Operators_CountAllocated, 1, &op->Object) != 0;
}

// Runs the operation forward in a list of its own, brings the dependants
// up to date and pushes the list on the undo stack under the name.
void _RunAndPush(YOperator *op, const char *name)
{
  YOps list;
  YOps_Init(&list);
  if (!_Append(&list, op)) {
    _Release(op);
    return;
  }
  YOps_Run(&list, YOP_REDO);
  _Push(&list, name);
  YOps_FreeContents(&list);
}

void _UpdateAndRedraw(Y3dMesh *mesh, uint32_t updateFlags)
{
  Y3dObject_UpdateForDisplay(_MeshObject3d(mesh), updateFlags, 15, Y3d_Scene);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _MESH_REDRAW);
}

// The node positions of the edge's ends in a polygon that has the edge
// (info.Position is the start's node): the start's and the neighbour along
// the contour that holds the end, or false.
bool _EdgeNodes(const Y3dEdgePolygonInfo &info, int32_t nodeSize, const Y3dEdge &edge,
                int64_t *i0, int64_t *i1)
{
  Y3dPolygon *p = info.Polygon;
  if (!p || info.Position < 0 || info.Position >= p->NumOfVertexNodes)
    return false;
  const int64_t next = Y3d_PolygonContourNextVertexNodeIndex(p, nodeSize, info.Position);
  const int64_t prev = Y3d_PolygonContourPrevVertexNodeIndex(p, nodeSize, info.Position);
  *i0 = info.Position;
  if (_Index(p->VertexNodes, nodeSize, next) == edge.End)
    *i1 = next;
  else if (_Index(p->VertexNodes, nodeSize, prev) == edge.End)
    *i1 = prev;
  else
    return false;
  return true;
}

// point := m·(point, 1); vector := m·(vector, 0).
void _TransformPoint(const Y3dMatrix m, float p[3])
{
  const float x = p[0], y = p[1], z = p[2];
  for (int r = 0; r < 3; r++)
    p[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
}

void _TransformVector(const Y3dMatrix m, float v[3])
{
  const float x = v[0], y = v[1], z = v[2];
  for (int r = 0; r < 3; r++)
    v[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z;
}

// The vertex at t on the edge under the pointer, from the eye ray through
// it (edge steps of the active window applied); false when there is no
// camera, the ray misses the segment or no application window is active.
// The pick is suspended when it answers true.
bool _PointerOnEdge(Y3dpPickEvent *event, Y3dMesh *mesh, const float *p0, const float *p1,
                    float point[3], float *t)
{
  Y3dRay ray;
  memset(&ray, 0, sizeof ray);
  if (!Y3dWindow_CastPrimaryRay(event->Window, event->X, event->Y, &ray, nullptr))
    return false;
  if (Y3dModel *model = Y3dObject_GetSelectingModel(_MeshObject3d(mesh), 1)) {
    Y3dMatrix inverse;
    Y3dMatrix_LoadIdentity(inverse);
    Y3dMatrix_Invert3x4(((Y3dNode *)model)->GlobalMatrix, inverse);
    _TransformPoint(inverse, ray.Origin);
    _TransformVector(inverse, ray.Direction);
  }
  if (Y3dRay_ClosestPointOnSegment(&ray, point, t, p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]) < 0)
    return false;
  Y3dpWindow *window =
      Y3dp_Active3DWindow ? Y3dpWindow_Cast((Y3dWindow *)Y3dp_Active3DWindow) : nullptr;
  if (!window)
    return false;
  Y3dp_PickStop();
  if (window->UseEdgeSteps && window->EdgeSteps > 0) {
    const float step = 1.0f / (float)window->EdgeSteps;
    float snapped = Y3d_SnapCoordinateTo(*t, step);
    // The ends are vertices already: the nearest step inside is taken.
    if (snapped < 0.001f)
      snapped = step;
    else if (snapped > 0.999f)
      snapped = 1 - step;
    *t = snapped;
    for (int c = 0; c < 3; c++)
      point[c] = p0[c] + snapped * (p1[c] - p0[c]);
  }
  return true;
}

// The polygon's node run of the contour from a to b (both included),
// following the exterior contour of count nodes.
std::vector<int64_t> _Chain(int64_t a, int64_t b, int64_t count)
{
  std::vector<int64_t> chain;
  for (int64_t i = a;; i = (i + 1) % count) {
    chain.push_back(i);
    if (i == b || (int64_t)chain.size() > count)
      break;
  }
  return chain;
}

// A polygon of byte copies of the nodes at the positions, with its counts.
bool _PolygonOfNodes(const Y3dPolygon *source, int32_t nodeSize, const std::vector<int64_t> &at,
                     Y3dPolygon *out)
{
  memset(out, 0, sizeof *out);
  out->VertexNodes = malloc(at.size() * (size_t)nodeSize);
  if (!out->VertexNodes)
    return false;
  for (size_t k = 0; k < at.size(); k++)
    memcpy((char *)out->VertexNodes + k * nodeSize,
           (const char *)source->VertexNodes + at[k] * nodeSize, (size_t)nodeSize);
  out->NumOfVertices = out->NumOfExteriorVertices = out->NumOfVertexNodes = (int64_t)at.size();
  return true;
}

// Appends the nodes [from, from + count) of source (a separator and its
// hole) to the polygon.
bool _AppendNodes(Y3dPolygon *p, const Y3dPolygon *source, int32_t nodeSize, int64_t from,
                  int64_t count)
{
  void *grown = realloc(p->VertexNodes, (size_t)(p->NumOfVertexNodes + count) * nodeSize);
  if (!grown)
    return false;
  p->VertexNodes = grown;
  memcpy((char *)grown + p->NumOfVertexNodes * nodeSize,
         (const char *)source->VertexNodes + from * nodeSize, (size_t)(count * nodeSize));
  p->NumOfVertexNodes += count;
  p->NumOfVertices += count - 1;
  return true;
}

void _NormalAndTriangles(Y3dPolygon *p, int32_t nodeSize, Y3dMesh *mesh)
{
  const Y3dVertexGeometry &v = mesh->VertexGeometry;
  Y3dPolygon_UpdateNormal(p, nodeSize, v.Vertices, 0, v.VertexSize);
  free(p->ITriangles);
  p->ITriangles = nullptr;
  p->ITriangles_Count = 0;
  Y3dPolygon_Triangulate(p, nodeSize, v.Vertices, v.NumOfVertices, v.VertexSize, 1);
}

// The first polygon, in poly-group and then polygon order, whose nodes hold
// both vertices: its group index, polygon index and node positions.
bool _PolygonWith(Y3dMesh *mesh, int32_t s, int32_t t, int64_t *group, int64_t *polygon,
                  int64_t *a, int64_t *b)
{
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    const int32_t nodeSize = g->Base.VertexNodeSize;
    for (int64_t j = 0; j < g->Polygons_Count; j++) {
      Y3dPolygon *p = &g->Polygons[j];
      int64_t at = -1, bt = -1;
      for (int64_t i = 0; p->VertexNodes && i < p->NumOfVertexNodes; i++) {
        const int32_t index = _Index(p->VertexNodes, nodeSize, i);
        if (index == s && at < 0)
          at = i;
        else if (index == t && bt < 0)
          bt = i;
      }
      if (at >= 0 && bt >= 0) {
        *group = k, *polygon = j, *a = at, *b = bt;
        return true;
      }
    }
  }
  return false;
}

// The edge S–T across its polygon, recorded in op and applied: 0, or the
// refusal's message shown and a negative answer.
int _SplitPolygon(YOps *list, Y3dMesh *mesh, int64_t s, int64_t t)
{
  Y3dEdge pair = {(int32_t)s, (int32_t)t, 0, 0};
  if (Y3dMesh_EdgeGetPolygons(mesh, &pair, nullptr, nullptr) > 0) {
    Y3dp_PrintMessage(_MESSAGE_LEVEL, _LONG_MS, "There is already an Edge there");
    return -1;
  }
  int64_t k, j, a, b;
  if (!_PolygonWith(mesh, (int32_t)s, (int32_t)t, &k, &j, &a, &b)) {
    Y3dp_PrintMessage(_MESSAGE_LEVEL, _LONG_MS,
                      "The start and end Vertex must be on the same Polygon");
    return -1;
  }
  Y3dPolyGroup *g = mesh->PolyGroups[k];
  Y3dPolygon *p = &g->Polygons[j];
  const int32_t nodeSize = g->Base.VertexNodeSize;
  const int64_t exterior = p->NumOfExteriorVertices;
  if (a >= exterior || b >= exterior) {
    Y3dp_PrintMessage(_MESSAGE_LEVEL, _LONG_MS,
                      "You can only add an Edge to the exterior contour of a Polygon");
    return -1;
  }
  const Y3dVertexGeometry &v = mesh->VertexGeometry;
  float *flat = Y3dPolygon_FlattenScaled(p, nodeSize, v.Vertices, v.VertexSize, 100.0f);
  if (!flat)
    return -1;
  const float *ps = flat + 2 * a, *pt = flat + 2 * b;
  for (int64_t i = 0; i < p->NumOfVertexNodes; i++) {
    if (i == a || i == b || _Index(p->VertexNodes, nodeSize, i) < 0)
      continue;
    const int64_t next = Y3d_PolygonContourNextVertexNodeIndex(p, nodeSize, i);
    if (next == a || next == b)
      continue;
    if (Y3d_Intersect2D(ps[0], ps[1], pt[0], pt[1], flat[2 * i], flat[2 * i + 1], flat[2 * next],
                        flat[2 * next + 1])) {
      free(flat);
      Y3dp_PrintMessage(_MESSAGE_LEVEL, _SHORT_MS, "%s", Lng_NewEdgeIntersect);
      return -1;
    }
  }
  const std::vector<int64_t> chains[2] = {_Chain(a, b, exterior), _Chain(b, a, exterior)};
  for (const std::vector<int64_t> &chain : chains) {
    std::vector<float> points;
    for (int64_t i : chain)
      points.insert(points.end(), {flat[2 * i], flat[2 * i + 1]});
    // Only an area of exactly 0 is refused; a NaN area passes.
    if (Y3d_2DPolygonNormal(points.data(), (int64_t)chain.size()) == 0) {
      free(flat);
      Y3dp_PrintMessage(_MESSAGE_LEVEL, _SHORT_MS, "%s", Lng_NewEdge0AreaPoly);
      return -1;
    }
  }

  auto *halves = (Y3dPolygon *)calloc(2, sizeof(Y3dPolygon));
  auto *gone = (int64_t *)malloc(sizeof(int64_t));
  Y3dOperatorEditMesh *op = _NewEditMesh(mesh);
  Y3dEdge *edge = (Y3dEdge *)calloc(1, sizeof(Y3dEdge));
  bool made = halves && gone && op && edge;
  for (int h = 0; made && h < 2; h++)
    made = _PolygonOfNodes(p, nodeSize, chains[h], &halves[h]);
  if (!made) {
    free(flat);
    for (int h = 0; halves && h < 2; h++)
      Y3dPolygon_FreeContents(&halves[h]);
    free(halves);
    free(gone);
    free(edge);
    if (op)
      _Release(&op->Operator);
    return -1;
  }
  for (int h = 0; h < 2; h++)
    _NormalAndTriangles(&halves[h], nodeSize, mesh);

  // The holes go, in order, into the half whose triangles hold their first
  // vertex; both halves are tested as they were made, without holes.
  struct Hole {
    int64_t At, Length;
    int Into;
  };
  std::vector<Hole> holes;
  for (int64_t at = exterior; at < p->NumOfVertexNodes;) {
    const int32_t marker = _Index(p->VertexNodes, nodeSize, at);
    const int64_t length =
        marker < 0 ? std::min<int64_t>(-(int64_t)marker, p->NumOfVertexNodes - at - 1) : 0;
    if (length <= 0) {
      at++;
      continue;
    }
    const float *first = flat + 2 * (at + 1);
    int into = -1;
    for (int h = 0; h < 2 && into < 0; h++)
      if (_PointInPolygon2D(first, &halves[h], flat, chains[h].data()))
        into = h;
    if (into < 0) {
      printf("%s() PolyTopology:%d  hole at node %lld lies in neither half; dropped\n",
             "_MeshAddEdge", __LINE__, (long long)at);
      fflush(stdout);
    }
    holes.push_back({at, length, into});
    at += length + 1;
  }
  bool grew[2] = {false, false};
  for (const Hole &hole : holes)
    if (hole.Into >= 0 && _AppendNodes(&halves[hole.Into], p, nodeSize, hole.At, hole.Length + 1))
      grew[hole.Into] = true;
  free(flat);
  for (int h = 0; h < 2; h++)
    if (grew[h])
      _NormalAndTriangles(&halves[h], nodeSize, mesh);

  *gone = j;
  *edge = _EdgeBetween(Y3dEdge{0, 0, _EDGE_NEW_FLAGS, 0}, s, t);
  op->NewEdges = edge;
  op->NewEdges_Count = 1;
  op->VertexSize = v.VertexSize;
  // Held by the list while it runs, and on the undo stack after.
  YOps own;
  YOps_Init(&own);
  YOps *into = list ? list : &own;
  if (!_Append(into, &op->Operator)) {
    free(gone);
    for (int h = 0; h < 2; h++)
      Y3dPolygon_FreeContents(&halves[h]);
    free(halves);
    _Release(&op->Operator);
    return -1;
  }
  Y3d_MeshPolyGroupPolygonsAddDel(into, &op->Operator, mesh, g, gone, 1, halves, 2);
  if (!list) {
    // An edge completed at a vertex just put on an edge has no list of the
    // click's: it gets an undo step of its own, taken back before the
    // vertex's, which it depends on.
    _Push(&own, Y3dLng_Mesh_add_Edge);
    YOps_FreeContents(&own);
  }
  return 0;
}

// The hole of the polygon around node position p: from the separator
// before p up to the next separator or the end of the nodes. Removed in
// place; false when p lies on no hole.
bool _RemoveHole(Y3dPolygon *polygon, int32_t nodeSize, int64_t p)
{
  int64_t first = -1;
  for (int64_t i = std::min(p, polygon->NumOfVertexNodes - 1); i >= 0; i--)
    if (_Index(polygon->VertexNodes, nodeSize, i) < 0) {
      first = i;
      break;
    }
  if (first < 0)
    return false;
  int64_t end = p + 1;
  while (end < polygon->NumOfVertexNodes && _Index(polygon->VertexNodes, nodeSize, end) >= 0)
    end++;
  const int64_t length = end - first;
  char *nodes = (char *)polygon->VertexNodes;
  memmove(nodes + first * nodeSize, nodes + end * nodeSize,
          (size_t)((polygon->NumOfVertexNodes - end) * nodeSize));
  polygon->NumOfVertexNodes -= length;
  polygon->NumOfVertices -= length - 1;
  return true;
}

void _DeleteHole(Y3dMesh *mesh, const Y3dEdgePolygonInfo &info)
{
  if (info.PolyGroup < 0 || info.PolyGroup >= mesh->PolyGroups_Count || !info.Polygon)
    return;
  const int32_t nodeSize = mesh->PolyGroups[info.PolyGroup]->Base.VertexNodeSize;
  // The winged edges, links and the display hold node positions of the
  // polygon.
  Y3dMesh_RenderDataFree(mesh);
  Y3dMesh_WingedEdgesFree(mesh);
  Y3dMesh_VertexLinksNewFree(&mesh->VertexGeometry);
  if (!_RemoveHole(info.Polygon, nodeSize, info.Position))
    return;
  _NormalAndTriangles(info.Polygon, nodeSize, mesh);
  Y3dMesh_RecomputeNormals(mesh, 1, 1);
  printf("%s() PolyTopology:%d  hole deleted; no undo is recorded for it\n", "_DeleteHole",
         __LINE__);
  fflush(stdout);
  _UpdateAndRedraw(mesh, _HOLE_DELETE_UPDATE);
}

Y3dVertexLinks *_Links(Y3dMesh *mesh, int64_t vertex)
{
  return (Y3dVertexLinks *)((char *)mesh->VertexLinks + vertex * mesh->VertexLinkSize);
}

// A right click on an edge: its hole or the edge itself goes.
void _DeleteEdgeOrHole(Y3dMesh *mesh, Y3dEdge *edge)
{
  Y3dEdgePolygonInfo *infos = nullptr;
  uint16_t onHole = 0;
  const int64_t count = Y3dMesh_EdgeGetPolygons(mesh, edge, &infos, &onHole);
  if (count == 1) {
    if (onHole & 1)
      _DeleteHole(mesh, infos[0]);
    else
      Y3dp_PrintMessage(_MESSAGE_LEVEL, _LONG_MS, "%s",
                        Y3dLng_Can_not_delete_boundary_Edge_Try_deleting_Vertices);
    free(infos);
    return;
  }
  const bool built = !mesh->VertexLinks;
  if (built)
    Y3dMesh_GetVertexLinksNew(mesh, Y3DLINKS_EDGES);
  const int64_t vertices = mesh->VertexGeometry.NumOfVertices;
  auto twoLinks = [&](int64_t v) {
    return mesh->VertexLinks && v >= 0 && v < vertices && _Links(mesh, v)->EdgeEnds_Count == 2;
  };
  if (twoLinks(edge->Start) || twoLinks(edge->End)) {
    Y3dp_PrintMessage(_MESSAGE_LEVEL, _LONG_MS,
                      "This Edge is made of multiple segments. Delete dividing Vertices first");
  } else if (count == 2) {
    if (infos[0].PolyGroup != infos[1].PolyGroup) {
      Y3dp_PrintMessage(_MESSAGE_LEVEL, _LONG_MS, "%s",
                        Y3dLng_Can_not_delete_Edge_that_separates_2_PolyGroups);
    } else {
      const int64_t index = edge - mesh->Edges;
      Y3dMesh_DeleteComponents(mesh, &index, 1, 0, nullptr, Y3dLng_Mesh_delete_Edge, nullptr);
      Y3dMesh_RecomputeNormals(mesh, 1, 1);
      _UpdateAndRedraw(mesh, _EDGE_DELETE_UPDATE);
    }
  }
  // Links made for the test alone go again (the edit drops the others).
  if (built && mesh->VertexLinks)
    Y3dMesh_VertexLinksNewFree(&mesh->VertexGeometry);
  free(infos);
}

} // namespace

Y3dMesh *_AddEdge_Mesh = nullptr;
int64_t _AddEdge_StartVertexIndex = -1;

int _PointInPolygon2D(const float point[2], const Y3dPolygon *polygon, const float *points2D,
                      const int64_t *nodeMap)
{
  if (!point || !polygon || !points2D || !nodeMap)
    return 0;
  auto inside = [&](int64_t n0, int64_t n1, int64_t n2) {
    const float *p0 = points2D + 2 * nodeMap[n0], *p1 = points2D + 2 * nodeMap[n1],
                *p2 = points2D + 2 * nodeMap[n2];
    const float e1x = p1[0] - p0[0], e1y = p1[1] - p0[1];
    const float e2x = p2[0] - p0[0], e2y = p2[1] - p0[1];
    const float dx = point[0] - p0[0], dy = point[1] - p0[1];
    const float det = e1x * e2y - e1y * e2x;
    if (det == 0)
      return false;
    const float u = (dx * e2y - dy * e2x) / det, v = (e1x * dy - e1y * dx) / det;
    return u >= 0 && v >= 0 && u + v <= 1;
  };
  if (polygon->NumOfVertices == 3)
    return inside(0, 1, 2);
  for (int64_t i = 0; polygon->ITriangles && i < polygon->ITriangles_Count; i++) {
    const int64_t *tri = polygon->ITriangles + 3 * i;
    if (inside(tri[0], tri[1], tri[2]))
      return 1;
  }
  return 0;
}

void *_MeshAddVertexOnEdge(Y3dMesh *mesh, Y3dEdge *edge, const float position[3],
                           const void *vertex0, const void *vertex1, float t)
{
  if (!mesh || !edge || !position || !vertex0 || !vertex1)
    return nullptr;
  Y3dVertexGeometry *v = &mesh->VertexGeometry;
  Y3dOperatorEditMesh *op = _NewEditMesh(mesh);
  if (!op)
    return nullptr;
  const int64_t added = v->NumOfVertices;
  const YResourceList attributes = _VertexAttributes(mesh);
  YResourceList_Copy(&attributes, &op->VertexAttributes, 0x600, YRES_UI_ARGS);
  op->VertexSize = v->VertexSize;
  op->NewVertexIndices = (int64_t *)malloc(sizeof(int64_t));
  op->NewVertices = Y3dVertices_Add(nullptr, v->VertexSize, 0, 1, 1);
  if (!op->NewVertexIndices || !op->NewVertices) {
    _Release(&op->Operator);
    return nullptr;
  }
  op->NewVertexIndices[0] = added;
  op->NewVertices_Count = 1;
  char *made = (char *)op->NewVertices;
  if (v->VertexSize > Y3DVERTEX_FLAGS_OFFSET + 2) {
    memset(made + Y3DVERTEX_FLAGS_OFFSET + 2, 0,
           (size_t)(v->VertexSize - Y3DVERTEX_FLAGS_OFFSET - 2));
    Y3dAttributes_Interpolate1D(&attributes, vertex0, vertex1, made, t);
    printf("%s() PolyTopology:%d  vertex attributes interpolated at t = %g\n",
           "_MeshAddVertexOnEdge", __LINE__, (double)t);
    fflush(stdout);
  }
  memcpy(made, position, 3 * sizeof(float));

  Y3dEdgePolygonInfo *infos = nullptr;
  const int64_t count = Y3dMesh_EdgeGetPolygons(mesh, edge, &infos, nullptr);
  for (int64_t i = 0; i < count; i++) {
    const Y3dEdgePolygonInfo &info = infos[i];
    if (info.PolyGroup < 0 || info.PolyGroup >= mesh->PolyGroups_Count)
      continue;
    Y3dPolyGroup *g = mesh->PolyGroups[info.PolyGroup];
    const int32_t nodeSize = g->Base.VertexNodeSize;
    int64_t i0, i1;
    if (!_EdgeNodes(info, nodeSize, *edge, &i0, &i1))
      continue;
    Y3dOpPolyGroup *entry =
        Y3d_EditMeshAddOpPolyGroup(&op->Operator, g, info.PolyGroup, Y3DOPPOLYGROUP_EDIT);
    if (!entry)
      continue;
    auto *grown = (Y3dOpPolygon *)realloc(entry->Polygons,
                                          (size_t)(entry->Polygons_Count + 1) * sizeof(Y3dOpPolygon));
    if (!grown)
      continue;
    entry->Polygons = grown;
    Y3dOpPolygon *edit = &grown[entry->Polygons_Count];
    memset(edit, 0, sizeof *edit);
    edit->Positions = (int64_t *)malloc(2 * sizeof(int64_t));
    edit->NodeData = calloc(1, (size_t)nodeSize);
    if (!edit->Positions || !edit->NodeData) {
      free(edit->Positions);
      free(edit->NodeData);
      continue;
    }
    entry->Polygons_Count++;
    Y3dPolygon *p = info.Polygon;
    // Between the two along the contour; after its last node when the edge
    // closes it.
    edit->Positions[0] = (std::llabs(i1 - i0) >= 2 ? std::max(i0, i1) : std::min(i0, i1)) + 1;
    edit->Positions_Count = 1;
    edit->Index = p - g->Polygons;
    edit->NumOfExteriorVertices = p->NumOfExteriorVertices;
    Y3dAttributes_Interpolate1D(&g->Base.VertexNodeAttributes,
                                (const char *)p->VertexNodes + i0 * nodeSize,
                                (const char *)p->VertexNodes + i1 * nodeSize, edit->NodeData, t);
    _Index(edit->NodeData, nodeSize, 0) = (int32_t)added;
  }
  free(infos);
  if (count > 0) {
    op->DeleteEdges = (int64_t *)malloc(sizeof(int64_t));
    op->NewEdges = (Y3dEdge *)malloc(2 * sizeof(Y3dEdge));
    if (op->DeleteEdges && op->NewEdges) {
      op->DeleteEdges[0] = edge - mesh->Edges;
      op->DeleteEdges_Count = 1;
      op->NewEdges[0] = _EdgeBetween(*edge, added, edge->Start);
      op->NewEdges[1] = _EdgeBetween(*edge, added, edge->End);
      op->NewEdges_Count = 2;
    }
  }
  _RunAndPush(&op->Operator, Y3dLng_Mesh_add_Vertex);
  return _ValidVertex(mesh, added) ? _Vertex(mesh, added) : nullptr;
}

void _PickEdge(Y3dpPickEvent *event, Y3dItem *item)
{
  if (!event || !item || !item->object || !item->subObject)
    return;
  auto *mesh = (Y3dMesh *)item->object;
  auto *edge = (Y3dEdge *)item->subObject;
  if (edge < mesh->Edges || edge >= mesh->Edges + mesh->NumOfEdges ||
      !_ValidVertex(mesh, edge->Start) || !_ValidVertex(mesh, edge->End))
    return;
  if (event->Button == 3) {
    Y3dp_PickStop();
    _DeleteEdgeOrHole(mesh, edge);
    Y3dp_PickResume();
    return;
  }
  if (event->Button != 1 && event->Button != 2)
    return;
  float p0[3], p1[3], point[3], t = 0.5f;
  memcpy(p0, _Vertex(mesh, edge->Start), sizeof p0);
  memcpy(p1, _Vertex(mesh, edge->End), sizeof p1);
  if (event->Button == 1) {
    if (!_PointerOnEdge(event, mesh, p0, p1, point, &t))
      return;
  } else {
    Y3dp_PickStop();
    for (int c = 0; c < 3; c++)
      point[c] = (p0[c] + p1[c]) / 2;
  }
  Y3dMesh_FreeCaches(mesh);
  // The record goes when the edit moves the edge list.
  const Y3dEdge ends = *edge;
  void *made = _MeshAddVertexOnEdge(mesh, edge, point, _Vertex(mesh, ends.Start),
                                    _Vertex(mesh, ends.End), t);
  Y3dp_PickResume();
  if (made) {
    // The new vertex as a vertex item of the mesh.
    Y3dItem picked = *item;
    picked.type = Y3DITEM_VERTEX;
    picked.word = made;
    picked.pointIndex = mesh->VertexGeometry.NumOfVertices - 1;
    _PickVertex(nullptr, event, &picked, mesh, made, 1);
    Y3dp_PrintMessage(_MESSAGE_LEVEL, _SHORT_MS, "Added Vertex #%d",
                      (int)(mesh->VertexGeometry.NumOfVertices - 1));
  }
  _UpdateAndRedraw(mesh, _VERTEX_UPDATE);
}

uint32_t _MeshAddEdge(YOps *list, Y3dpPickEvent *event, Y3dMesh *mesh, int64_t vertex)
{
  const int64_t start = _AddEdge_StartVertexIndex;
  if (!mesh || !_ValidVertex(mesh, vertex))
    return _EDGE_ADD_CHANGES;
  Y3dp_PickStop();
  if ((_AddEdge_Mesh && _AddEdge_Mesh != mesh) || !_ValidVertex(mesh, start)) {
    Y3dp_PrintMessage(_MESSAGE_LEVEL, _LONG_MS,
                      "The start and end Vertex must be on the same Polygon");
  } else if (_SplitPolygon(list, mesh, start, vertex) == 0) {
    _VertexFlags(mesh, start) &= (uint16_t)~Y3DVERTEX_MARK;
    _AddEdge_StartVertexIndex = -1;
    _AddEdge_Mesh = nullptr;
    Y3dp_PrintMessage(_MESSAGE_LEVEL, _SHORT_MS, "Added Edge");
    Y3dp_PrintMessage(_MESSAGE_LEVEL, _LONG_MS, "Edge added between Vertex %d and %d",
                      (int)start, (int)vertex);
    // The right button ends the chain; any other goes on from this vertex.
    if (!event || event->Button != 3) {
      _VertexFlags(mesh, vertex) |= Y3DVERTEX_MARK;
      _AddEdge_StartVertexIndex = vertex;
      _AddEdge_Mesh = mesh;
    }
  }
  Y3dp_PickResume();
  return _EDGE_ADD_CHANGES;
}

uint32_t _MeshDeleteVertex(Y3dMesh *mesh, int64_t vertex)
{
  if (!_ValidVertex(mesh, vertex) || !Y3dOperatorDeleteVertices_class)
    return 0;
  Y3dp_PickStop();
  int64_t *neighbours = nullptr;
  const int64_t count = Y3dMesh_VertexGetConnectedVertices(mesh, vertex, &neighbours);
  free(neighbours);
  if (count != 0 && count != 2) {
    Y3dp_PrintMessage(_MESSAGE_LEVEL, _SHORT_MS,
                      "For now, delete Vertex only works for Vertices with 0 or 2 Edges on them");
    Y3dp_PickResume();
    return _MESH_REDRAW;
  }
  auto *op = (Y3dOperatorDeleteVertices *)YOperator_New(Y3dOperatorDeleteVertices_class);
  if (op) {
    op->Mesh = mesh;
    _MeshObject(mesh)->RefCnt++;
    op->DeleteVertices = (int64_t *)malloc(sizeof(int64_t));
    const YResourceList attributes = _VertexAttributes(mesh);
    YResourceList_Copy(&attributes, &op->VertexAttributes, 0x600, YRES_UI_ARGS);
    op->VertexSize = mesh->VertexGeometry.VertexSize;
    if (op->DeleteVertices) {
      op->DeleteVertices[0] = vertex;
      op->DeleteVertices_Count = 1;
      Y3d_DeleteVerticesAddAffectedPolygons(&op->Operator);
      Y3d_DeleteVerticesAddAffectedEdges(&op->Operator);
      _RunAndPush(&op->Operator, Y3dLng_Mesh_delete_Vertex);
    } else {
      _Release(&op->Operator);
    }
  }
  Y3dp_PickResume();
  return _MESH_REDRAW;
}
