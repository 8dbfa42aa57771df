// The interactive polygon editor: one pick mode ("Create Polygons" and
// "Edit Polygons") in which the user builds polygons vertex by vertex on a
// mesh, adds vertices in empty space, and hands the topology edits (vertices
// on edges, edges across polygons, deletions) to PolygonTopology.cpp. The
// host calls the one pick callback on every click and, while the mode runs,
// on pointer motion; between calls the editor keeps its state here.
#include "PolyTools.h"

#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/String.h"
#include "y3d/Camera.h"
#include "y3d/Change.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Polygon.h"
#include "y3d/Ray.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/VertexNode.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"
#include "ycore/Undo.h"
#include "yapp/LanguageTexts.h"
#include "yapp/MeshEdit.h"
#include "yapp/Picking.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/Undo.h"
#include "yapp/WindowServices.h"
#include "ygl/ComponentDraw.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

// ---- The editor's state (the edge in progress is kept beside the edge
// edits) ----

namespace {

Y3dMesh *_AddPolygon_Mesh = nullptr;
Y3dPolyGroup *_AddPolygon_PolyGroup = nullptr;
int64_t _AddPolygon_PolygonIndex = -1;
Y3dPolygon _AddPolygon_TmpPolygon = {};
XyString *_CreatePolygonMessage = nullptr, *_EditPolygonMessage = nullptr;

constexpr uint32_t _PICK_MASK = Y3DITEM_VERTEX | Y3DITEM_EDGE;
constexpr uint32_t _DISPLAY_UPDATE = 0x47CFFFFF;
constexpr uint32_t _SHIFT = 0x1;

bool _Starting() { return _AddPolygon_PolygonIndex == -1 && _AddPolygon_TmpPolygon.NumOfVertexNodes > 0; }
bool _PolygonInProgress() { return _AddPolygon_PolygonIndex != -1 || _AddPolygon_TmpPolygon.NumOfVertexNodes > 0; }
bool _EdgeInProgress() { return _AddEdge_StartVertexIndex >= 0; }

void _FreeTmpPolygon()
{
  Y3dPolygon_FreeContents(&_AddPolygon_TmpPolygon);
  memset(&_AddPolygon_TmpPolygon, 0, sizeof _AddPolygon_TmpPolygon);
}

int32_t _NodeIndex(const Y3dPolygon *p, int32_t nodeSize, int64_t at)
{
  int32_t index;
  memcpy(&index, (const char *)p->VertexNodes + at * nodeSize, sizeof index);
  return index;
}

float *_Position(Y3dMesh *mesh, int64_t v)
{
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  return (float *)((char *)g->Vertices + v * g->VertexSize);
}

// The point (w = 1) through the matrix, which multiplies column vectors.
void _Transform(const Y3dMatrix m, const float in[3], float out[3])
{
  float q[3];
  for (int k = 0; k < 3; k++)
    q[k] = m[k] * in[0] + m[4 + k] * in[1] + m[8 + k] * in[2] + m[12 + k];
  memcpy(out, q, sizeof q);
}

float _Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The polygon the editor works on: the temporary one while it is being
// started, else the poly group's polygon at the index (null when the index
// is out of range).
Y3dPolygon *_PolygonInWork()
{
  if (_Starting())
    return &_AddPolygon_TmpPolygon;
  Y3dPolyGroup *g = _AddPolygon_PolyGroup;
  if (!g || _AddPolygon_PolygonIndex < 0 || _AddPolygon_PolygonIndex >= g->Polygons_Count)
    return nullptr;
  return &g->Polygons[_AddPolygon_PolygonIndex];
}

// ---- Prompts ----

struct _Hint {
  const char *Key, *Action;
};

// A title, then each key in the fixed-width font and the key colour with
// its action in the default font and colour, and last "Esc" ": end mode".
XyString *_Prompt(const char *title, std::initializer_list<_Hint> hints)
{
  const int fg = (int)Xy_ForegroundRGBA8pColor, key = (int)Y3dp_Prefs.PointerModeRGBA8pColor;
  XyString *s = XyString_NewVa(0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA, fg, XYSTRING_TEXT,
                               title, XYSTRING_END);
  auto add = [&](const char *k, const char *action) {
    if (s)
      s = XyString_AppendVa(s, 1, 0, XYSTRING_FONT, XyFontFIXEDWIDTH, XYSTRING_RGBA, key,
                            XYSTRING_TEXT, k, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA, fg,
                            XYSTRING_TEXT, action, XYSTRING_END);
  };
  for (const _Hint &h : hints)
    add(h.Key, h.Action);
  add("Esc", Y3dLng_end_mode);
  return s;
}

void _Show(XyString *prompt)
{
  if (prompt && Y3dp_ChangeCompoundMessage(prompt) != 0)
    XyString_Free(prompt);
}

const char _FirstEditPrompt[] = "Edit Polygons. Move pointer over a Vertex or an Edge  ";

void _ShowVertexPrompt()
{
  if (_AddPolygon_PolygonIndex >= 0)
    _Show(_Prompt("Editing Polygon   ", {{"LMB", ": add this Vertex    "},
                                         {"MMB", ": remove this Vertex    "},
                                         {"RMB", ": finish Polygon    "}}));
  else if (!_EdgeInProgress())
    _Show(_Prompt("Edit polygons  ", {{"LMB", ": start new Polygon   "},
                                      {"LMB", "+Shift: start new Edge   "},
                                      {"MMB", ": delete Vertex   "}}));
  else
    _Show(_Prompt("Adding Edge   ", {{"LMB", ": pick end Vertex   "}, {"RMB", ": finish Edge    "}}));
}

void _ShowEdgePrompt(Y3dMesh *mesh, const Y3dEdge *edge, int64_t index)
{
  char title[64];
  snprintf(title, sizeof title, "Edge #%d   ", (int)index);
  uint16_t onHole = 0;
  const int64_t polygons = Y3dMesh_EdgeGetPolygons(mesh, edge, nullptr, &onHole);
  const _Hint add = {"LMB", ": add Vertex on Edge    "},
              middle = {"MMB", ": add Vertex on middle of Edge    "};
  if (polygons == 2)
    _Show(_Prompt(title, {add, middle, {"RMB", ": delete Edge    "}}));
  else if (onHole & 1)
    _Show(_Prompt(title, {add, middle, {"RMB", ": delete hole    "}}));
  else
    _Show(_Prompt(title, {add, middle}));
}

void _ShowEmptySpacePrompt()
{
  if (_AddPolygon_PolygonIndex >= 0)
    _Show(_Prompt("Create Polygon   ", {{"LMB", ": add new Vertex   "}, {"RMB", ": finish Polygon   "}}));
  else if (_EdgeInProgress())
    _Show(_Prompt("Adding Edge   ", {{"RMB", ": cancel Edge   "}}));
  else
    _Show(_Prompt(_FirstEditPrompt, {}));
}

// ---- Operators ----

// A new edit operator on the mesh (one reference taken), appended to the
// operation list when there is one.
Y3dOperatorEditMesh *_NewEditOperator(YOps *ops, Y3dMesh *mesh)
{
  auto *op = (Y3dOperatorEditMesh *)YOperator_New(Y3dOperatorEditMesh_class);
  if (!op)
    return nullptr;
  op->Mesh = mesh;
  mesh->VertexGeometry.Geometry.Object.Header.RefCnt++;
  if (ops && !_YLst_ObjectAddA((YObject ***)&ops->Operators, &ops->Operators_Count,
                               &ops->Operators_CountAllocated, 1, &op->Operator.Object)) {
    _Y_Delete(&op->Operator.Object);
    return nullptr;
  }
  return op;
}

uint32_t _Run(YOps *ops, Y3dOperatorEditMesh *op)
{
  const auto *cls = (const YOperatorClass *)op->Operator.Object.Class;
  return cls && cls->Apply ? cls->Apply(ops, &op->Operator, YOP_REDO) : 0;
}

// An operator that no list holds goes once it has done its work.
void _Drop(YOps *ops, Y3dOperatorEditMesh *op)
{
  if (!ops && op && op->Operator.Object.RefCnt <= 0)
    _Y_Delete(&op->Operator.Object);
}

// ---- Appending a vertex ----

// The attributes after the vertex index from the use of v, among the
// polygons of the poly group, whose polygon normal is the most nearly
// perpendicular to the given one (the first on ties); the node keeps what
// it holds (zeros, or the polygon's normal) without one.
void _FillNodeAttributes(Y3dMesh *mesh, Y3dPolyGroup *group, int64_t v, const float normal[3],
                         char *node)
{
  const int32_t nodeSize = group->Base.VertexNodeSize;
  if (nodeSize <= 4)
    return;
  Y3dPolygon **polygons = nullptr;
  void **nodes = nullptr;
  Y3dPolyGroup **groups = nullptr;
  const int64_t uses = Y3dMesh_VertexGetPolygons(mesh, v, &polygons, &nodes, &groups);
  const void *best = nullptr;
  float smallest = 0;
  for (int64_t i = 0; i < uses; i++) {
    if (groups[i] != group)
      continue;
    const float d = fabsf(_Dot(polygons[i]->Normal, normal));
    if (!best || d < smallest)
      best = nodes[i], smallest = d;
  }
  if (best)
    memcpy(node + 4, (const char *)best + 4, (size_t)nodeSize - 4);
  free(polygons);
  free(nodes);
  free(groups);
}

// The missing sides of a new polygon as sorted edge records with the
// positions at which they go into the mesh's edge list, each counted in the
// list as the earlier insertions leave it. Nothing when the mesh has no
// edges or one stored end-first.
void _MissingSides(Y3dMesh *mesh, const Y3dPolygon *p, int32_t nodeSize, std::vector<Y3dEdge> *sides,
                   std::vector<int64_t> *positions)
{
  const int sorted = Y3dMesh_EdgesSorted(mesh);
  if (sorted != YRES_YES && sorted != YRES_NO)
    return;
  struct Triple {
    int32_t Start, End;
    int64_t Index;
  };
  auto less = [](const Triple &a, const Triple &b) {
    return a.Start != b.Start ? a.Start < b.Start : a.End < b.End;
  };
  // Sorted edges are searched in place; others through a sorted copy that
  // remembers where each edge sits.
  std::vector<Triple> copy;
  if (sorted == YRES_NO) {
    copy.reserve((size_t)mesh->NumOfEdges);
    for (int64_t i = 0; i < mesh->NumOfEdges; i++)
      copy.push_back({mesh->Edges[i].Start, mesh->Edges[i].End, i});
    std::sort(copy.begin(), copy.end(), less);
  }
  auto find = [&](int32_t a, int32_t b, bool *present) {
    const Triple key = {a, b, 0};
    if (sorted == YRES_YES) {
      const Y3dEdge *end = mesh->Edges + mesh->NumOfEdges;
      const Y3dEdge *at = std::lower_bound((const Y3dEdge *)mesh->Edges, end, key,
                                           [&](const Y3dEdge &e, const Triple &k) {
        return less({e.Start, e.End, 0}, k);
      });
      *present = at != end && at->Start == a && at->End == b;
      return (int64_t)(at - mesh->Edges);
    }
    const auto at = std::lower_bound(copy.begin(), copy.end(), key, less);
    *present = at != copy.end() && at->Start == a && at->End == b;
    return at == copy.end() ? mesh->NumOfEdges : at->Index;
  };
  struct Side {
    Y3dEdge Edge;
    int64_t Position;
  };
  std::vector<Side> missing;
  for (int64_t i = 0; i < p->NumOfExteriorVertices; i++) {
    const int32_t u = _NodeIndex(p, nodeSize, i),
                  w = _NodeIndex(p, nodeSize, (i + 1) % p->NumOfExteriorVertices);
    const int32_t a = std::min(u, w), b = std::max(u, w);
    bool present = false;
    const int64_t at = find(a, b, &present);
    if (present || a == b)
      continue;
    bool twice = false;
    for (const Side &s : missing)
      twice = twice || (s.Edge.Start == a && s.Edge.End == b);
    if (!twice)
      missing.push_back({{a, b, Y3DEDGE_VISIBLE, 0.0f}, at});
  }
  std::sort(missing.begin(), missing.end(), [&](const Side &x, const Side &y) {
    return less({x.Edge.Start, x.Edge.End, 0}, {y.Edge.Start, y.Edge.End, 0});
  });
  for (size_t i = 0; i < missing.size(); i++) {
    int64_t shift = 0;
    for (size_t j = 0; j < i; j++)
      shift += missing[j].Position <= missing[i].Position;
    sides->push_back(missing[i].Edge);
    positions->push_back(missing[i].Position + shift);
  }
}

// The third vertex: the temporary polygon becomes the poly group's last
// polygon, recorded in an operator with the sides the mesh lacks.
uint32_t _CommitPolygon(YOps *ops, Y3dMesh *mesh, Y3dPolyGroup *group, Y3dOperatorEditMesh **opOut)
{
  Y3dOperatorEditMesh *op = _NewEditOperator(ops, mesh);
  *opOut = op;
  if (!op)
    return 0;
  auto *added = (Y3dPolygon *)malloc(sizeof(Y3dPolygon));
  if (!added) {
    _Drop(ops, op);
    *opOut = nullptr;
    return 0;
  }
  *added = _AddPolygon_TmpPolygon;
  memset(&_AddPolygon_TmpPolygon, 0, sizeof _AddPolygon_TmpPolygon);
  std::vector<Y3dEdge> sides;
  std::vector<int64_t> positions;
  _MissingSides(mesh, added, group->Base.VertexNodeSize, &sides, &positions);
  if (!sides.empty()) {
    op->NewEdges = (Y3dEdge *)malloc(sides.size() * sizeof(Y3dEdge));
    op->NewEdgePositions = (int64_t *)malloc(positions.size() * sizeof(int64_t));
    if (op->NewEdges && op->NewEdgePositions) {
      memcpy(op->NewEdges, sides.data(), sides.size() * sizeof(Y3dEdge));
      memcpy(op->NewEdgePositions, positions.data(), positions.size() * sizeof(int64_t));
      op->NewEdges_Count = (int64_t)sides.size();
    }
  }
  const uint32_t flags =
      Y3d_MeshPolyGroupPolygonsAddDel(ops, &op->Operator, mesh, group, nullptr, 0, added, 1);
  if (group->Polygons_Count > 0) {
    group->Polygons[group->Polygons_Count - 1].Flags |= Y3DPOLYGON_SELECTED;
    _AddPolygon_PolygonIndex = group->Polygons_Count - 1;
  }
  return flags;
}

void _SetVertexMark(Y3dMesh *mesh, int64_t v, bool on)
{
  if (!mesh || v < 0 || v >= mesh->VertexGeometry.NumOfVertices)
    return;
  uint16_t *flags = (uint16_t *)((char *)_Position(mesh, v) + Y3DVERTEX_FLAGS_OFFSET);
  *flags = on ? (uint16_t)(*flags | Y3DVERTEX_MARK) : (uint16_t)(*flags & ~Y3DVERTEX_MARK);
}

} // namespace

uint32_t _PolygonAddVertexNode(YOps *ops, Y3dMesh *mesh, Y3dPolyGroup *group, Y3dPolygon *polygon,
                               int64_t v)
{
  if (!mesh || !group || !polygon || v < 0 || v >= mesh->VertexGeometry.NumOfVertices)
    return 0;
  const int32_t nodeSize = group->Base.VertexNodeSize;
  for (int64_t i = 0; i < polygon->NumOfVertexNodes; i++)
    if (_NodeIndex(polygon, nodeSize, i) == v) {
      Y3dp_PrintMessage(0, 3000, "Vertex #%d is already in this Polygon", (int)v);
      return 2;
    }
  const Y3dVertexGeometry *vg = &mesh->VertexGeometry;
  const int normalAt =
      Y3dVertexNodeAttribute_Offset(&group->Base.VertexNodeAttributes, Y3dVtxAttribute_Normal, 0);
  auto setNormal = [&](char *node, const float n[3]) {
    if (normalAt >= 4 && normalAt + 12 <= nodeSize)
      memcpy(node + normalAt, n, 12);
  };
  const int64_t before = polygon->NumOfVertices;
  Y3dOperatorEditMesh *op = nullptr;
  uint32_t flags = 2;
  if (before < 3) {
    // The temporary polygon: the node goes at the end.
    char *node = (char *)Y3dPolygon_AddVertexNode(polygon, nodeSize, (int32_t)v, -1);
    if (!node)
      return 0;
    memset(node + 4, 0, (size_t)nodeSize - 4);
    if (before == 2) {
      Y3dPolygon_UpdateNormal(polygon, nodeSize, vg->Vertices, vg->NumOfVertices, vg->VertexSize);
      for (int64_t i = 0; i < 3; i++)
        setNormal((char *)polygon->VertexNodes + i * nodeSize, polygon->Normal);
    }
    _FillNodeAttributes(mesh, group, v, polygon->Normal, node);
    if (before == 2) {
      flags |= _CommitPolygon(ops, mesh, group, &op);
      polygon = _PolygonInWork();
    }
  } else {
    // A polygon being edited: the operator puts the node after the last
    // exterior vertex and gives the closing side's edge to the new vertex.
    op = _NewEditOperator(ops, mesh);
    if (!op)
      return 0;
    const int64_t index = _AddPolygon_PolygonIndex;
    Y3dPolygon plane = *polygon; // the normal is computed aside, so an undo restores the record
    Y3dPolygon_UpdateNormal(&plane, nodeSize, vg->Vertices, vg->NumOfVertices, vg->VertexSize);
    const int64_t exterior = polygon->NumOfExteriorVertices;
    const int32_t first = _NodeIndex(polygon, nodeSize, 0),
                  last = _NodeIndex(polygon, nodeSize, exterior - 1);
    const int64_t closing = Y3dMesh_EdgeGetIndex(mesh, std::min(first, last), std::max(first, last));
    if (closing >= 0) {
      const Y3dEdge old = mesh->Edges[closing];
      // A side that another polygon shares stays an edge.
      if (Y3dMesh_EdgeGetPolygons(mesh, &old, nullptr, nullptr) <= 1) {
        if ((op->DeleteEdges = (int64_t *)malloc(sizeof(int64_t)))) {
          op->DeleteEdges[0] = closing;
          op->DeleteEdges_Count = op->DeleteEdges_Reserved = 1;
        }
      }
      std::vector<Y3dEdge> added;
      for (int32_t end : {first, last}) {
        const int32_t a = std::min((int32_t)v, end), b = std::max((int32_t)v, end);
        if (Y3dMesh_EdgeGetIndex(mesh, a, b) < 0) {
          Y3dEdge e = old;
          e.Start = a, e.End = b;
          added.push_back(e);
        }
      }
      if (!added.empty() && (op->NewEdges = (Y3dEdge *)malloc(added.size() * sizeof(Y3dEdge)))) {
        memcpy(op->NewEdges, added.data(), added.size() * sizeof(Y3dEdge));
        op->NewEdges_Count = (int64_t)added.size();
      }
    }
    Y3dOpPolyGroup *entry = Y3d_EditMeshAddOpPolyGroup(&op->Operator, group, -1, Y3DOPPOLYGROUP_EDIT);
    auto *edit = (Y3dOpPolygon *)calloc(1, sizeof(Y3dOpPolygon));
    auto *positions = (int64_t *)malloc(sizeof(int64_t));
    char *node = (char *)calloc(1, (size_t)nodeSize);
    if (!entry || !edit || !positions || !node) {
      free(edit), free(positions), free(node);
      _Drop(ops, op);
      return 0;
    }
    const int32_t v32 = (int32_t)v;
    memcpy(node, &v32, sizeof v32);
    setNormal(node, plane.Normal);
    _FillNodeAttributes(mesh, group, v, plane.Normal, node);
    positions[0] = exterior;
    *edit = {index, positions, node, 1, exterior};
    // The entry owns its polygon edits; a second edit of one operator would
    // append, which this editor never does.
    free(entry->Polygons);
    entry->Polygons = edit;
    entry->Polygons_Count = 1;
    flags |= _Run(ops, op);
    polygon = _PolygonInWork();
  }
  if (polygon && polygon->NumOfVertices >= 4) {
    free(polygon->ITriangles);
    polygon->ITriangles = nullptr;
    polygon->ITriangles_Count = 0;
    Y3dPolygon_Triangulate(polygon, nodeSize, vg->Vertices, vg->NumOfVertices, vg->VertexSize, 1);
  }
  Y3dMeshPolyGroup_RefreshNormals(&mesh->VertexGeometry, group, group->VertexNormalType,
                                  group->SmoothingAngle);
  Y3dp_PrintMessage(0, 3000, "Added Vertex #%d   # of vertices: %d", (int)v,
                    polygon ? (int)polygon->NumOfVertices : 0);
  if (op)
    flags |= op->Operator.ChangeFlags;
  _Drop(ops, op);
  return flags;
}

namespace {

// ---- Finishing, cancelling and starting ----

// A right click with no item: the polygon in progress is finished (or
// cancelled below three vertices) and an edge in progress cancelled. The
// caller has suspended the pick.
void _FinishOrCancel()
{
  Y3dPolygon *p = _PolygonInWork();
  if (_PolygonInProgress() && p && _AddPolygon_PolyGroup) {
    const int32_t nodeSize = _AddPolygon_PolyGroup->Base.VertexNodeSize;
    printf("%s() %s:%d  polygon %lld, %lld vertices\n", __func__, Y_FILE_NAME, __LINE__,
           (long long)_AddPolygon_PolygonIndex, (long long)p->NumOfVertices);
    fflush(stdout);
    for (int64_t i = 0; i < p->NumOfVertexNodes; i++)
      _SetVertexMark(_AddPolygon_Mesh, _NodeIndex(p, nodeSize, i), false);
    p->Flags &= (uint16_t)~Y3DPOLYGON_SELECTED;
    const int64_t nodes = p->NumOfVertexNodes, vertices = p->NumOfVertices;
    _AddPolygon_PolygonIndex = -1;
    _FreeTmpPolygon();
    if (nodes < 3)
      Y3dp_PrintMessage(0, 3000, "Cancelled Polygon");
    else
      Y3dp_PrintMessage(0, 3000, "Finished Polygon #%d   with %d Vertices",
                        (int)(_AddPolygon_PolyGroup->Polygons_Count - 1), (int)vertices);
  } else if (_AddPolygon_PolygonIndex != -1) {
    printf("%s() %s:%d  polygon index %lld is not in the poly group\n", __func__, Y_FILE_NAME,
           __LINE__, (long long)_AddPolygon_PolygonIndex);
    fflush(stdout);
  }
  if (_EdgeInProgress()) {
    if (_AddEdge_Mesh)
      _SetVertexMark(_AddEdge_Mesh, _AddEdge_StartVertexIndex, false);
    _AddEdge_Mesh = nullptr;
    _AddEdge_StartVertexIndex = -1;
    Y3dp_PrintMessage(0, 3000, "Cancelled Edge");
  }
}

// The poly group a new polygon goes into: the first, or with a poly-group
// sub-selection the first selected one; a mesh without any gets one.
Y3dPolyGroup *_TargetPolyGroup(Y3dMesh *mesh)
{
  if (mesh->PolyGroups_Count <= 0)
    return Y3dMesh_PolyGroupAdd(mesh);
  if (mesh->VertexGeometry.Geometry.Object.Selection == 2)
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
      if (mesh->PolyGroups[k]->Selected)
        return mesh->PolyGroups[k];
  return mesh->PolyGroups[0];
}

// ---- Vertices in empty space ----

Y3dModel *_ModelOf(Y3dMesh *mesh) { return Y3dObject_GetSelectingModel((Y3dObject *)mesh, 1); }

void _WorldMatrix(Y3dModel *model, Y3dMatrix m)
{
  if (model)
    Y3dMatrix_Copy(model->Node.GlobalMatrix, m);
  else
    Y3dMatrix_LoadIdentity(m);
}

// A left click with no item: a new vertex where the eye ray meets the
// polygon's plane (a polygon being edited), the view plane through its first
// vertex (one with fewer than three nodes), or the view plane through the
// mesh vertex nearest the eye in front of the camera (a polygon being
// started), appended to the polygon.
void _AddVertexInSpace(Y3dpPickEvent *event)
{
  Y3dMesh *mesh = _AddPolygon_Mesh;
  Y3dPolyGroup *group = _AddPolygon_PolyGroup;
  if (!mesh || !group || !_PolygonInProgress() || _EdgeInProgress())
    return;
  Y3dRay ray;
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = Y3dWindow_CastPrimaryRay(event->Window, event->X, event->Y, &ray, &cameraModel);
  if (!camera) {
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 0x8000);
    return;
  }
  Y3dMatrix cameraInverse, model, modelInverse;
  Y3dMatrix cameraWorld;
  _WorldMatrix(cameraModel, cameraWorld);
  Y3dMatrix_Invert3x4(cameraWorld, cameraInverse);
  _WorldMatrix(_ModelOf(mesh), model);
  Y3dMatrix_Invert3x4(model, modelInverse);
  Y3dp_PickStop();
  Y3dVertexGeometry *vg = &mesh->VertexGeometry;
  Y3dPolygon *polygon = _PolygonInWork();
  float plane[4] = {0, 0, 0, 0};
  bool havePlane = false;
  if (!_Starting() && polygon && polygon->NumOfVertexNodes >= 3) {
    havePlane = Y3dPolygon_TrGetPlane(polygon, vg->Vertices, vg->VertexSize, model, plane) != 0;
  } else if (!_Starting() && polygon && polygon->NumOfVertexNodes > 0) {
    float world[3];
    _Transform(model, _Position(mesh, _NodeIndex(polygon, group->Base.VertexNodeSize, 0)), world);
    Y3dCamera_GetViewPlaneThroughPoint(cameraModel, plane, world[0], world[1], world[2]);
    havePlane = cameraModel != nullptr;
  } else if (_Starting()) {
    _AddPolygon_TmpPolygon.Normal[0] = 0;
    _AddPolygon_TmpPolygon.Normal[1] = 1;
    _AddPolygon_TmpPolygon.Normal[2] = 0;
    // In camera space the eye looks down -z: the nearest vertex in front
    // has the largest depth below 0.
    Y3dMatrix toCamera;
    Y3dMatrix_Copy(model, toCamera);
    Y3dMatrix_Mult4x4(cameraInverse, toCamera);
    float through[3] = {ray.Origin[0] + ray.Direction[0], ray.Origin[1] + ray.Direction[1],
                        ray.Origin[2] + ray.Direction[2]};
    bool found = false;
    float best = 0;
    for (int64_t i = 0; i < vg->NumOfVertices; i++) {
      float c[3];
      _Transform(toCamera, _Position(mesh, i), c);
      if (c[2] < 0 && (!found || c[2] > best)) {
        found = true, best = c[2];
        _Transform(model, _Position(mesh, i), through);
      }
    }
    Y3dCamera_GetViewPlaneThroughPoint(cameraModel, plane, through[0], through[1], through[2]);
    havePlane = cameraModel != nullptr;
  }
  // A ray parallel to the plane meets it nowhere: nothing is added.
  const float along = _Dot(plane, ray.Direction);
  const float t = along != 0 ? (plane[3] - _Dot(plane, ray.Origin)) / along : NAN;
  if (!havePlane || !isfinite(t)) {
    Y3dp_PickResume();
    return;
  }
  float world[3] = {ray.Origin[0] + t * ray.Direction[0], ray.Origin[1] + t * ray.Direction[1],
                    ray.Origin[2] + t * ray.Direction[2]};
  float local[3];
  _Transform(modelInverse, world, local);
  printf("%s() %s:%d  new vertex at %g %g %g (t = %g)\n", __func__, Y_FILE_NAME, __LINE__,
         (double)local[0], (double)local[1], (double)local[2], (double)t);
  fflush(stdout);

  YOps ops;
  YOps_Init(&ops);
  if (Y3dOperatorEditMesh *op = _NewEditOperator(&ops, mesh)) {
    const YResourceList attributes = {vg->VertexAttributes, vg->NumOfVertexAttributes};
    YResourceList_Copy(&attributes, &op->VertexAttributes, 0x600, YRES_UI_ARGS);
    op->VertexSize = vg->VertexSize;
    op->NewVertexIndices = (int64_t *)malloc(sizeof(int64_t));
    op->NewVertices = Y3dVertices_Add(nullptr, vg->VertexSize, 0, 1, 0);
    if (op->NewVertexIndices && op->NewVertices) {
      memset(op->NewVertices, 0, (size_t)vg->VertexSize);
      memcpy(op->NewVertices, local, sizeof local);
      const uint16_t flags = Y3DVERTEX_VISIBLE | Y3DVERTEX_MARK;
      memcpy((char *)op->NewVertices + Y3DVERTEX_FLAGS_OFFSET, &flags, sizeof flags);
      op->NewVertexIndices[0] = vg->NumOfVertices;
      op->NewVertices_Count = 1;
      const int64_t before = vg->NumOfVertices;
      _Run(&ops, op);
      if (vg->NumOfVertices == before + 1)
        _PolygonAddVertexNode(&ops, mesh, group, _PolygonInWork(), before);
    }
  }
  Y3dObject_UpdateForDisplay((Y3dObject *)mesh, _DISPLAY_UPDATE, 15, Y3d_Scene);
  Y3dp_PickResume();
  if (ops.Operators_Count > 0)
    Y3dpUndoStack_AddOps(&ops, Y3dLng_Mesh_add_Vertex);
  YOps_FreeContents(&ops);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 0x8000);
}

int64_t _VertexIndex(Y3dMesh *mesh, const Y3dItem *item, const void *vertex)
{
  const Y3dVertexGeometry *vg = &mesh->VertexGeometry;
  if (vertex && vg->Vertices && vg->VertexSize > 0) {
    const ptrdiff_t bytes = (const char *)vertex - (const char *)vg->Vertices;
    if (bytes >= 0 && bytes % vg->VertexSize == 0 && bytes / vg->VertexSize < vg->NumOfVertices)
      return bytes / vg->VertexSize;
  }
  return item ? item->pointIndex : -1;
}

} // namespace

uint32_t _PickVertex(YOps *ops, Y3dpPickEvent *event, Y3dItem *item, Y3dMesh *mesh, void *vertex,
                     int afterEdgeInsert)
{
  if (!event || !mesh)
    return 0;
  const int64_t v = _VertexIndex(mesh, item, vertex);
  if (v < 0 || v >= mesh->VertexGeometry.NumOfVertices)
    return 0;
  const uint32_t button = event->Button;
  if (event->State & _SHIFT) {
    if (!_EdgeInProgress())
      _Show(_Prompt("Adding Edge   ", {{"LMB", ": pick Edge end Vertex    "},
                                       {"RMB", ": cancel Edge    "}}));
    else if (_AddEdge_Mesh &&
             _AddEdge_StartVertexIndex < _AddEdge_Mesh->VertexGeometry.NumOfVertices)
      _SetVertexMark(_AddEdge_Mesh, _AddEdge_StartVertexIndex, false);
    else {
      printf("%s() %s:%d  start vertex %lld is not in the mesh\n", __func__, Y_FILE_NAME,
             __LINE__, (long long)_AddEdge_StartVertexIndex);
      fflush(stdout);
    }
    _SetVertexMark(mesh, v, true);
    _AddEdge_StartVertexIndex = v;
    _AddEdge_Mesh = mesh;
    return 0;
  }
  if (_EdgeInProgress())
    return _MeshAddEdge(ops, event, mesh, v);
  if (afterEdgeInsert)
    return 0;
  if (button == 2)
    return _MeshDeleteVertex(mesh, v);
  if (button == 3 && !_PolygonInProgress()) {
    _FreeTmpPolygon();
    return 0;
  }
  if (button != 1 && button != 3)
    return 0;
  Y3dp_PickStop();
  uint32_t flags = 0;
  if (!_PolygonInProgress()) {
    _SetVertexMark(mesh, v, true);
    _AddPolygon_Mesh = mesh;
    _AddPolygon_PolyGroup = _TargetPolyGroup(mesh);
    _FreeTmpPolygon();
    _AddPolygon_TmpPolygon.Normal[1] = 1;
    flags = _PolygonAddVertexNode(ops, mesh, _AddPolygon_PolyGroup, &_AddPolygon_TmpPolygon, v);
  } else if (mesh != _AddPolygon_Mesh) {
    Y3dp_PrintMessage(0, 5000, "This is not the Mesh and PolyGroup where you started the Polygon");
    Y3dp_PickResume();
    return 0;
  } else {
    Y3dPolygon *p = _PolygonInWork();
    if (!p) {
      printf("%s() %s:%d  polygon index %lld is not below the poly group's %lld polygons\n",
             __func__, Y_FILE_NAME, __LINE__, (long long)_AddPolygon_PolygonIndex,
             (long long)(_AddPolygon_PolyGroup ? _AddPolygon_PolyGroup->Polygons_Count : 0));
      fflush(stdout);
      Y3dp_PickResume();
      return 0;
    }
    _SetVertexMark(mesh, v, true);
    flags = _PolygonAddVertexNode(ops, mesh, _AddPolygon_PolyGroup, p, v);
  }
  if (button == 3)
    _FinishOrCancel();
  Y3dObject_UpdateForDisplay((Y3dObject *)mesh, _DISPLAY_UPDATE, 15, Y3d_Scene);
  Y3dp_PickResume();
  return flags;
}

void _PickCB_PolyonVertexOrEdge(Y3dpPickEvent *event, void *, int64_t itemCount, Y3dItem *items)
{
  if (!event)
    return;
  if (event->Reason == Y3DPPICK_ABORTED) {
    _AddPolygon_Mesh = nullptr;
    _AddPolygon_PolyGroup = nullptr;
    _AddEdge_Mesh = nullptr;
    _AddPolygon_PolygonIndex = -1;
    _AddEdge_StartVertexIndex = -1;
    _FreeTmpPolygon();
    Y3dp_DrawMeshVerticesIfPolyGroupIsSelected = 0;
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 2);
    return;
  }
  const uint32_t button = event->Button;
  if (button == 0 && !event->Redrawn)
    return;
  Y3dItem *item = items && itemCount > 0 ? &items[0] : nullptr;
  Y3dMesh *mesh = item && item->object && _Y_IsSubClass(item->object->Header.Class, &Y3dMesh_class.Core)
                      ? (Y3dMesh *)item->object
                      : nullptr;
  if (item && mesh && item->type == Y3DITEM_VERTEX && item->word) {
    if (button == 0) {
      _ShowVertexPrompt();
      return;
    }
    YOps ops;
    YOps_Init(&ops);
    const uint32_t flags = _PickVertex(&ops, event, item, mesh, item->word, false);
    if (ops.Operators_Count > 0)
      Y3dpUndoStack_AddOps(&ops, Y3dLng_Mesh_add_Vertex);
    YOps_FreeContents(&ops);
    if (flags)
      Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
    return;
  }
  if (item && mesh && item->type == Y3DITEM_EDGE && item->subObject) {
    Y3dEdge *edge = (Y3dEdge *)item->subObject;
    if (button >= 1 && button <= 3)
      _PickEdge(event, item);
    else if (button == 0)
      _ShowEdgePrompt(mesh, edge,
                      edge >= mesh->Edges && edge < mesh->Edges + mesh->NumOfEdges
                          ? edge - mesh->Edges
                          : item->index);
    return;
  }
  if (button == 1) {
    _AddVertexInSpace(event);
  } else if (button == 3) {
    Y3dp_PickStop();
    _FinishOrCancel();
    Y3dp_PickResume();
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 0x8000);
  } else {
    _ShowEmptySpacePrompt();
  }
}

void _MCB_CreateEditPolygon(XyWidget *, void *closure, void *)
{
  const intptr_t code = (intptr_t)closure;
  Y3dItem item = {};
  if (code != 61 && code != 62) {
    Y3dp_ResetWorkModes();
    return;
  }
  if (!Y3d_Scene ||
      !Y3dScene_GetSingleSelection(Y3d_Scene, &item, Y3DITEM_MESH | Y3DITEM_POLYGROUP, 0)) {
    Y3dp_PrintMessage(0, 3000, "Select a Mesh or a PolyGroup");
    return;
  }
  Y3dp_ResetWorkModes();
  XyString **prompt = code == 61 ? &_CreatePolygonMessage : &_EditPolygonMessage;
  if (!*prompt)
    *prompt = _Prompt(code == 61 ? "Create Polygons. Move pointer over a Vertex or an Edge  "
                                 : _FirstEditPrompt,
                      {});
  if (Y3dp_PickRequest(XyString_Copy(*prompt), _PICK_MASK, _PickCB_PolyonVertexOrEdge, nullptr,
                       nullptr, 1) == 0) {
    Y3dp_DrawMeshVerticesIfPolyGroupIsSelected = 1;
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 2);
  }
}

void PolyEditor_Init(void)
{
  _AddPolygon_Mesh = nullptr;
  _AddPolygon_PolyGroup = nullptr;
  _AddPolygon_PolygonIndex = -1;
  memset(&_AddPolygon_TmpPolygon, 0, sizeof _AddPolygon_TmpPolygon);
  _AddEdge_Mesh = nullptr;
  _AddEdge_StartVertexIndex = -1;
}

void PolyEditor_Exit(void)
{
  // A running editor ends with the module: the host would call back into
  // code that is gone.
  if (Y3dp_PickCallbacFunc == _PickCB_PolyonVertexOrEdge)
    Y3dp_PickAbort();
  _FreeTmpPolygon();
  XyString_Free(_CreatePolygonMessage);
  XyString_Free(_EditPolygonMessage);
  _CreatePolygonMessage = _EditPolygonMessage = nullptr;
}
