// The "Subdivision surface" plug-in: the component on a base mesh and on
// each of its level meshes, the level chain, the dialog folder, the cage
// drawing and the menu, tool and key entries.
#include "Subdivision.h"

#include "ComponentFrame.h"

#include "ycore/KeyTable.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Object.h"
#include "ycore/Plugin.h"
#include "ycore/Resource.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"
#include "xy/Color.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Scale.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Change.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/VertexNode.h"
#include "ygl/GPU.h"
#include "ygl/GeometryDraw.h"
#include "ygl/VertexArrays.h"
#include "yrender/Rendering.h"
#include "yapp/ChangeFlags.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Prefs.h"
#include "yapp/Schematics.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"
#include "../../app/shell/WidgetArgs.h"

#include <GL/gl.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

YcfPlugin _Plugin;

constexpr const char *_SOURCE = "Surface/SubdivisionSurface";
// Every display-update bit a recomputed level needs.
constexpr uint32_t _LEVEL_UPDATES = 0x47efffff;
// The cage marks the step carries up the levels on the vertices.
constexpr uint16_t _CAGE_VERTEX = 0x20, _CAGE_EDGE = 0x40;
// Key D, with the command modifier or Control.
constexpr uint32_t _KEY_D = 68, _CONTROL = 4;
// The colour slot of wires in the draw contexts.
constexpr int _WIRE_COLOR = 9;
// The largest count a level may have: the drawing indexes with 32 bits.
constexpr int64_t _MOST = 0x7fffffff;
// A mesh without edges does not grow: its levels are bounded apart.
constexpr int64_t _MOST_LEVELS = 1024;
// The port's Active word: its low byte is the "Active" switch; the bit
// above it keeps the port called while the switch is off, so that the
// callback collects the changes it skips and replays them later.
constexpr int32_t _CALLED_WHILE_OFF = 0x100;
// And the bit above that: ControlMesh's reference is counted among the
// base's references to itself (a reference the reader took is not, until
// the relinking after the read counts it).
constexpr int32_t _BASE_COUNTED = 0x200;

#define _DEBUG(...)                                                                               \
  do {                                                                                            \
    printf("%s() %s:%d  ", __func__, _SOURCE, __LINE__);                                          \
    printf(__VA_ARGS__);                                                                          \
    printf("\n");                                                                                 \
    fflush(stdout);                                                                               \
  } while (0)

#define _FIELD(name, type, field)                                                                 \
  {name, type, (int64_t)(field), 0, 0, 0, 0, nullptr, nullptr}
YResource _Resources[] = {
    _FIELD("Level", YRESTYPE_INT32, offsetof(SubdivisionComponent, Level)),
    _FIELD("Creases at PolyGroup boundaries", YRESTYPE_BOOLEAN,
           offsetof(SubdivisionComponent, CreasesAtPolyGroupBoundaries)),
    _FIELD("ControlMesh", YRESTYPE_OBJECT, offsetof(SubdivisionComponent, ControlMesh)),
    _FIELD("Show control cage", YRESTYPE_BOOLEAN, offsetof(SubdivisionComponent, ShowControlCage)),
    {"Levels", YRESTYPE_OBJECT | YRESTYPE_DYNAMIC, offsetof(SubdivisionComponent, Levels), 0,
     offsetof(SubdivisionComponent, Levels_Count), 0, 0, nullptr, nullptr},
    _FIELD("ReactToInputChange", YRESTYPE_BOOLEAN,
           offsetof(SubdivisionComponent, Port) + offsetof(YInterface, Active)),
};
#undef _FIELD

// ---- Small helpers ----

Y3dObject *_Object(Y3dMesh *mesh) { return mesh ? &mesh->VertexGeometry.Geometry.Object : nullptr; }

bool _IsMesh(const Y3dObject *object)
{
  return object && _Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core);
}

// The mesh's subdivision component; null for anything else (a file may
// name any object where a mesh belongs).
SubdivisionComponent *_Of(Y3dObject *object)
{
  return _IsMesh(object) && _Plugin.Class
             ? (SubdivisionComponent *)Y3dObjectComponent_ByClass(object, _Plugin.Class, 0)
             : nullptr;
}

// Level i + 1 of the chain when the entry is a mesh, else null.
Y3dMesh *_Level(const SubdivisionComponent *bc, int64_t i)
{
  Y3dMesh *level = bc && i >= 0 && i < bc->Levels_Count ? bc->Levels[i] : nullptr;
  return level && _IsMesh(_Object(level)) ? level : nullptr;
}

uint8_t &_ActiveByte(SubdivisionComponent *c) { return *(uint8_t *)&c->Port.Active; }

const char *_NameOf(const Y3dObject *object)
{
  return object && object->Header.Name ? object->Header.Name : "-";
}

// A ControlMesh reference counts as one of the base's references to itself:
// the base and its levels refer to each other, and the base goes when only
// those references are left (its Free then lets go of the levels).
void _TakeBase(SubdivisionComponent *c, Y3dObject *base)
{
  if (c->ControlMesh == base)
    return;
  Y3dObject *old = c->ControlMesh;
  const bool counted = (c->Port.Active & _BASE_COUNTED) != 0;
  if (base)
    base->Header.RefCnt++, base->Header.SelfRefCnt++;
  c->ControlMesh = base;
  c->Port.Active = base ? c->Port.Active | _BASE_COUNTED : c->Port.Active & ~_BASE_COUNTED;
  if (old) {
    if (counted && old->Header.SelfRefCnt > 0)
      old->Header.SelfRefCnt--;
    _Y_Delete(&old->Header);
  }
}

// The mesh whose OUTPUTS list holds level i's port (i from 0): the base
// for level 1, else level i - 1 (null when the list is too short).
Y3dObject *_Below(Y3dObject *base, SubdivisionComponent *bc, int64_t i)
{
  if (i == 0)
    return base;
  return _Object(_Level(bc, i - 1));
}

// The level's port taken off the OUTPUTS list of every mesh of its chain
// (bc the base's component).
void _Unlink(SubdivisionComponent *c, Y3dObject *base, SubdivisionComponent *bc)
{
  if (!base)
    return;
  Y3dBaseObject_RemoveOutput((Y3dBaseObject *)base, &c->Port);
  if (bc)
    for (int64_t i = 0; i < bc->Levels_Count; i++)
      if (Y3dMesh *level = _Level(bc, i))
        Y3dBaseObject_RemoveOutput((Y3dBaseObject *)_Object(level), &c->Port);
}

uint16_t *_VertexFlags(Y3dMesh *mesh, int64_t i, int32_t offset)
{
  Y3dVertexGeometry &v = mesh->VertexGeometry;
  return (uint16_t *)((char *)v.Vertices + i * v.VertexSize + offset);
}

int32_t _FlagsOffset(const Y3dMesh *mesh)
{
  const Y3dVertexGeometry &v = mesh->VertexGeometry;
  for (int64_t i = 0; i < v.NumOfVertexAttributes; i++)
    if (v.VertexAttributes[i].Semantic == (const void *)Y3dVtxAttribute_Flags)
      return (int32_t)v.VertexAttributes[i].Offset;
  return Y3DVERTEX_FLAGS_OFFSET;
}

// The level shows the base's cage drawn on the refined surface: an edge
// is visible when one end is a cage vertex or both ends lie on cage edges,
// a vertex when it is a cage vertex.
void _VisibilityMarks(Y3dMesh *mesh)
{
  Y3dVertexGeometry &v = mesh->VertexGeometry;
  if (!v.Vertices)
    return;
  const int32_t offset = _FlagsOffset(mesh);
  for (int64_t e = 0; e < mesh->NumOfEdges; e++) {
    Y3dEdge &edge = mesh->Edges[e];
    if (edge.Start < 0 || edge.End < 0 || edge.Start >= v.NumOfVertices ||
        edge.End >= v.NumOfVertices)
      continue;
    const uint16_t a = *_VertexFlags(mesh, edge.Start, offset),
                   b = *_VertexFlags(mesh, edge.End, offset);
    const bool visible = ((a | b) & _CAGE_VERTEX) || ((a & b) & _CAGE_EDGE);
    edge.Flags = visible ? (uint16_t)(edge.Flags | Y3DEDGE_VISIBLE)
                         : (uint16_t)(edge.Flags & ~Y3DEDGE_VISIBLE);
  }
  for (int64_t i = 0; i < v.NumOfVertices; i++) {
    uint16_t &f = *_VertexFlags(mesh, i, offset);
    f = (f & _CAGE_VERTEX) ? (uint16_t)(f | Y3DVERTEX_VISIBLE) : (uint16_t)(f & ~Y3DVERTEX_VISIBLE);
  }
}

// The counts one subdivision step makes from a mesh.
struct _Counts {
  int64_t Vertices, Edges, Polygons, Corners;
};

_Counts _CountsOf(const Y3dMesh *mesh)
{
  _Counts c = {mesh->VertexGeometry.NumOfVertices, mesh->NumOfEdges, 0, 0};
  for (int64_t g = 0; g < mesh->PolyGroups_Count; g++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[g];
    if (!group)
      continue;
    c.Polygons += group->Polygons_Count;
    for (int64_t p = 0; p < group->Polygons_Count; p++)
      c.Corners += group->Polygons[p].NumOfVertices;
  }
  return c;
}

// The counts of the next level: vertex, edge and face points; two halves
// per edge and a spoke per corner; at most a quad per corner, each with
// four corners.
_Counts _Next(const _Counts &c)
{
  return {c.Vertices + c.Edges + c.Polygons, 2 * c.Edges + c.Corners, c.Corners, 4 * c.Corners};
}

bool _Fits(const _Counts &c) { return c.Vertices <= _MOST && c.Edges <= _MOST && c.Polygons <= _MOST; }

void _TooLarge(int64_t level)
{
  Y3dp_PrintMessage(2, 5000,
                    "Subd: level %lld would have more than %lld vertices, edges or polygons; "
                    "it is not computed.",
                    (long long)level, (long long)_MOST);
}

// A recomputed level's GL arrays made anew. The next level's step finds
// its neighbours itself, so no winged edges are built for it; whatever
// else needs them on a level builds them when it asks.
void _RefreshArrays(Y3dMesh *mesh)
{
  Y3dMesh_FreeVertexArrays(mesh);
  Y3dMesh_GLRefreshPolyVertices(mesh);
}

uint32_t _InputChanged(YInterface *port, void *change);

// Displacement and the display update of a recomputed level, with the
// level's own port unhooked so the update does not run it again.
uint32_t _Finish(Y3dMesh *level, SubdivisionComponent *c, uint32_t callFlags)
{
  c->Port.InputChanged = nullptr;
  uint32_t update = _LEVEL_UPDATES;
  _DisplacementMapping(level, c, &update);
  const uint32_t flags = Y3dObject_UpdateForDisplay(_Object(level), update, callFlags, Y3d_Scene);
  c->Port.InputChanged = _InputChanged;
  return flags;
}

// ---- The level chain ----

Y3dMesh *_NewLevel(Y3dObject *base, int64_t n)
{
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  if (!mesh)
    return nullptr;
  // The base's name whole, however long.
  char *name = nullptr;
  const int made = base->Header.Name
                       ? asprintf(&name, "%s-subd%lld", base->Header.Name, (long long)n)
                       : asprintf(&name, "subd%lld", (long long)n);
  YObject_SetName(&mesh->VertexGeometry.Geometry.Object.Header, made < 0 ? nullptr : name, 0);
  return mesh;
}

// Level n placed right after the mesh below it in every model that holds
// that mesh and not the level yet.
void _Place(Y3dObject *below, Y3dObject *level)
{
  for (int64_t m = 0; m < below->Models_Count; m++) {
    Y3dModel *model = below->Models[m];
    if (!model || Y3dModel_GetIndexOfObject(model, level) >= 0)
      continue;
    const int64_t at = Y3dModel_GetIndexOfObject(model, below);
    Y3dModel_InsertObject(model, level, at < 0 ? model->Objects_Count : at + 1);
  }
}

bool _AppendLevel(Y3dObject *base, SubdivisionComponent *bc)
{
  const int64_t n = bc->Levels_Count + 1;
  Y3dObject *below = _Below(base, bc, n - 1);
  Y3dMesh *level = below ? _NewLevel(base, n) : nullptr;
  if (!level)
    return false;
  Y3dObject *object = _Object(level);
  // A list read from a file holds exactly its count.
  if (bc->Levels_CountAllocated < bc->Levels_Count)
    bc->Levels_CountAllocated = bc->Levels_Count;
  if (YLst_PointerAddA((void ***)&bc->Levels, &bc->Levels_Count, &bc->Levels_CountAllocated, 4,
                       level) != 0) {
    object->Header.RefCnt = 1;
    _Y_Delete(&object->Header);
    return false;
  }
  object->Header.RefCnt++;
  if (auto *lc = (SubdivisionComponent *)Y3dObjectComponent_Add(object, _Plugin.Class))
    _TakeBase(lc, base);
  _Place(below, object);
  Y3dScene_ObjectsUpdateModelList(Y3d_Scene);
  Y3dScene_LayoutOnSchematics(Y3d_Scene, 1);
  return true;
}

// The chain's ports on the OUTPUTS lists of the meshes below them.
void _Relink(Y3dObject *base, SubdivisionComponent *bc, bool freeLinks)
{
  for (int64_t i = 0; i < bc->Levels_Count; i++) {
    Y3dMesh *level = _Level(bc, i);
    if (!level)
      continue;
    if (freeLinks)
      Y3dMesh_VertexLinksNewFree(&level->VertexGeometry);
    SubdivisionComponent *lc = _Of(_Object(level));
    Y3dObject *below = _Below(base, bc, i);
    if (!lc) {
      _DEBUG("LCInfo is NULL");
      continue;
    }
    if (below) {
      Y3dBaseObject_AddOutput((Y3dBaseObject *)below, &lc->Port);
      _DEBUG("<%s> listens to <%s>", _NameOf(_Object(level)), _NameOf(below));
    }
  }
}

// A broken tail of the base's level list goes: from an empty entry, one
// that is no mesh, or one that is the base or an earlier level again (as a
// file may have them).
void _DropBrokenTail(Y3dObject *base, SubdivisionComponent *bc)
{
  for (int64_t i = 0; i < bc->Levels_Count; i++) {
    Y3dMesh *level = _Level(bc, i);
    bool again = level && _Object(level) == base;
    for (int64_t k = 0; k < i && !again; k++)
      again = bc->Levels[k] == level;
    if (level && !again)
      continue;
    for (int64_t j = i; j < bc->Levels_Count; j++)
      if (Y3dMesh *gone = bc->Levels[j]) {
        bc->Levels[j] = nullptr;
        _Y_Delete((YObject *)gone);
      }
    bc->Levels_Count = i;
    return;
  }
}

void _CheckLevels(Y3dObject *M, SubdivisionComponent *C, uint32_t *changeFlags)
{
  if (!C || !C->ControlMesh || !_IsMesh(C->ControlMesh)) {
    _DEBUG("has no BaseMesh");
    return;
  }
  Y3dObject *base = C->ControlMesh;
  SubdivisionComponent *bc = _Of(base);
  if (!bc)
    return;
  _DropBrokenTail(base, bc);
  const int64_t L = bc->Level;
  const int64_t existing = bc->Levels_Count;
  if (L < existing)
    return;
  // The levels still missing, as many as fit the drawing's indices.
  _Counts counts = _CountsOf((Y3dMesh *)base);
  int64_t reachable = 0;
  while (reachable < L && reachable < _MOST_LEVELS && _Fits(counts = _Next(counts)))
    reachable++;
  if (reachable < L)
    _TooLarge(reachable + 1);
  while (bc->Levels_Count < reachable)
    if (!_AppendLevel(base, bc))
      break;
  // Where the recomputation starts: level first (from 1) with the mesh
  // below it.
  int64_t first;
  if (!M)
    first = existing + 1;
  else if (M == base)
    first = 1;
  else {
    first = bc->Levels_Count + 1;
    for (int64_t i = 0; i < bc->Levels_Count; i++)
      if (_Object(bc->Levels[i]) == M)
        first = i + 2;
  }
  const int64_t top = L < bc->Levels_Count ? L : bc->Levels_Count;
  for (int64_t n = first; n <= top; n++) {
    Y3dMesh *P = (Y3dMesh *)_Below(base, bc, n - 1), *N = _Level(bc, n - 1);
    SubdivisionComponent *nc = _Of(_Object(N));
    if (!nc) {
      _DEBUG("ObjectComponent missing");
      break;
    }
    if (!_Fits(_Next(_CountsOf(P)))) {
      _TooLarge(n);
      break;
    }
    _Subdivide(P, N, nc, (int32_t)(n - 1));
    if (n > 1)
      _VisibilityMarks(P);
    if (n < top)
      _RefreshArrays(N);
    _VisibilityMarks(N);
    const uint32_t flags = _Finish(N, nc, 0);
    if (changeFlags)
      *changeFlags |= flags;
  }
  if (L > 0)
    _Relink(base, bc, true);
}

// ---- Class slots ----

void _Init(Y3dObject *object, Y3dObjectComponent *component)
{
  auto *c = (SubdivisionComponent *)component;
  c->ControlMesh = nullptr;
  c->Level = 1;
  c->CreasesAtPolyGroupBoundaries = 0;
  c->HardVertexOnHardEdges = 0;
  c->Levels = nullptr;
  c->Levels_Count = c->Levels_CountAllocated = 0;
  c->ShowControlCage = 0;
  Ycf_PortInit(&c->Port, object, component, _InputChanged);
  c->Port.AlwaysNotify = 1;
  c->Port.Active |= _CALLED_WHILE_OFF;
  // On its own object's list the port is never called: the graph skips
  // ports owned by the changed object.
  if (object)
    Y3dBaseObject_AddOutput((Y3dBaseObject *)object, &c->Port);
  c->UndisplacedPositions = nullptr;
  c->UndisplacedPositions_Count = c->UndisplacedPositions_CountAllocated = 0;
  c->FirstFacePoint = -1;
}

void _Copy(Y3dObject *, Y3dObjectComponent *source, Y3dObject *destinationObject,
           Y3dObjectComponent *destination)
{
  const auto *s = (const SubdivisionComponent *)source;
  auto *d = (SubdivisionComponent *)destination;
  _Init(destinationObject, destination);
  d->Level = s->Level;
  _TakeBase(d, s->ControlMesh);
}

int _Free(Y3dObject *object, Y3dObjectComponent *component)
{
  auto *c = (SubdivisionComponent *)component;
  Y3dObject *owner = object ? object : (Y3dObject *)c->Port.Owner;
  if (owner)
    Y3dBaseObject_RemoveOutput((Y3dBaseObject *)owner, &c->Port);
  if (c->ControlMesh && c->ControlMesh != owner)
    _Unlink(c, c->ControlMesh, _Of(c->ControlMesh));
  // A base that goes leaves its levels and copies as plain meshes: their
  // ControlMesh is cleared and their ports taken off the chain.
  if (owner && c->ControlMesh == owner && _Plugin.Class) {
    for (int64_t i = 0; i < _Plugin.Class->Objects_Count; i++) {
      auto *other = (SubdivisionComponent *)_Plugin.Class->Objects[i];
      if (!other || other == c || other->ControlMesh != owner)
        continue;
      _Unlink(other, owner, c);
      other->ControlMesh = nullptr;
      other->Port.Active &= ~_BASE_COUNTED;
    }
  }
  while (c->Levels_Count > 0) {
    Y3dMesh *level = c->Levels[--c->Levels_Count];
    c->Levels[c->Levels_Count] = nullptr;
    if (level)
      _Y_Delete((YObject *)level);
  }
  free(c->Levels);
  c->Levels = nullptr;
  c->Levels_CountAllocated = 0;
  if (c->ControlMesh == owner && owner) {
    // The base's reference to itself goes with the base.
    if ((c->Port.Active & _BASE_COUNTED) && owner->Header.SelfRefCnt > 0)
      owner->Header.SelfRefCnt--;
    if (owner->Header.RefCnt > 0)
      owner->Header.RefCnt--;
    c->ControlMesh = nullptr;
  } else {
    _TakeBase(c, nullptr);
  }
  YInterface_Clear(&c->Port);
  free(c->UndisplacedPositions);
  c->UndisplacedPositions = nullptr;
  c->UndisplacedPositions_Count = c->UndisplacedPositions_CountAllocated = 0;
  c->FirstFacePoint = -1;
  return 0;
}

Y3dObject *_Update1(Y3dObject *object, Y3dObjectComponent *, uint32_t *, uint32_t *changeFlags,
                    void *mode)
{
  SubdivisionComponent *c = _Of(object);
  if (!c)
    return nullptr;
  Y3dObject *base = _IsMesh(c->ControlMesh) ? c->ControlMesh : nullptr;
  if (Ycf_Mode(mode) == 1) {
    // The reader took the reference as a plain one: it counts as the
    // base's reference to itself, as the chain's own do.
    if (c->ControlMesh && !(c->Port.Active & _BASE_COUNTED)) {
      c->ControlMesh->Header.SelfRefCnt++;
      c->Port.Active |= _BASE_COUNTED;
    }
    if (base == object) {
      _DropBrokenTail(base, c);
      Y3dObject *below = object;
      for (int64_t i = 0; i < c->Levels_Count; i++) {
        Y3dObject *level = _Object(_Level(c, i));
        SubdivisionComponent *lc = _Of(level);
        if (!lc)
          _DEBUG("LCInfo is NULL");
        else
          Y3dBaseObject_AddOutput((Y3dBaseObject *)below, &lc->Port);
        if (level)
          below = level;
      }
    }
    return nullptr;
  }
  if ((c->Head.UpdateCount == 0 && c->Head.Reserved == 0) || !c->ControlMesh)
    return nullptr;
  if (object != base)
    return object;
  auto *mesh = (Y3dMesh *)object;
  mesh->SaveEdges = 1;
  if (mesh->VertexGeometry.NumOfVertices < 3 || mesh->NumOfEdges < 3)
    return nullptr;
  _CheckLevels(object, c, changeFlags);
  return object;
}

// ---- The ports ----

uint32_t _InputChanged(YInterface *port, void *change)
{
  auto *c = port ? (SubdivisionComponent *)port->Component : nullptr;
  if (!c) {
    _DEBUG("NO LComponent");
    return 0;
  }
  auto *inputs = (Y3dInputs *)change;
  auto *object = (Y3dObject *)port->Owner;
  if (!object)
    return 0;
  uint32_t flags = Y3dObject_GetChangeFlagsByClass(object);
  if (object->Models_Count == 0)
    return flags;
  if (!_ActiveByte(c)) {
    // Kept for when the switch returns; the levels above wait with it.
    port->PendingChanges |= flags;
    if (inputs)
      inputs->Propagate = 0;
    return flags;
  }
  if (inputs && inputs->Reserved) {
    _CheckLevels(object, c, &flags);
  } else {
    Y3dObject *base = c->ControlMesh;
    SubdivisionComponent *bc = _Of(base);
    if (bc && base != object && !_ActiveByte(bc)) {
      bc->Port.PendingChanges |= flags;
      if (inputs)
        inputs->Propagate = 0;
    } else if (bc && base != object && _IsMesh(base)) {
      int64_t i = bc->Levels_Count;
      for (int64_t k = 0; k < bc->Levels_Count; k++)
        if (_Object(bc->Levels[k]) == object)
          i = k;
      Y3dObject *below = i <= bc->Levels_Count ? _Below(base, bc, i) : nullptr;
      auto *N = (Y3dMesh *)object;
      if (below && _IsMesh(object) && !_Fits(_Next(_CountsOf((Y3dMesh *)below)))) {
        _TooLarge(i + 1);
      } else if (below && _IsMesh(object)) {
        char took[64];
        int64_t t0 = Y_GetMicroseconds();
        _Subdivide((Y3dMesh *)below, N, c, (int32_t)i);
        _DEBUG("<%s> subdivided in %s", _NameOf(object),
               YStr_MicrosecondsToString(Y_GetMicroseconds() - t0, took, 0));
        t0 = Y_GetMicroseconds();
        _RefreshArrays(N);
        _VisibilityMarks(N);
        _DEBUG("<%s> arrays in %s", _NameOf(object),
               YStr_MicrosecondsToString(Y_GetMicroseconds() - t0, took, 0));
        t0 = Y_GetMicroseconds();
        flags |= _Finish(N, c, 13);
        _DEBUG("<%s> displaced and updated in %s", _NameOf(object),
               YStr_MicrosecondsToString(Y_GetMicroseconds() - t0, took, 0));
      }
    }
  }
  port->PendingChanges = 0;
  return flags;
}

// ---- Creation ----

void _MCB(XyWidget *, void *, void *callData)
{
  Y3dItem item = {};
  if (!_Plugin.Class || !Y3dScene_GetSingleSelection(Y3d_Scene, &item, Y3DITEM_MESH, 4) ||
      !_IsMesh(item.object)) {
    Y3dp_PrintMessage(2, 5000, "Subd: Select a Mesh to subdivide");
    return;
  }
  Y3dObject *mesh = item.object;
  if (SubdivisionComponent *c = _Of(mesh)) {
    c->Level++;
    c->Head.UpdateCount++;
    uint32_t flags = Y3dObject_GetChangeFlagsByClass(mesh);
    _Plugin.Class->Update(mesh, nullptr, nullptr, &flags, nullptr);
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
  } else {
    auto *made = (SubdivisionComponent *)Y3dObjectComponent_Add(mesh, _Plugin.Class);
    if (!made)
      return;
    _TakeBase(made, mesh);
    mesh->Visible = 0;
    uint32_t flags = Y3dObject_GetChangeFlagsByClass(mesh);
    made->Head.Reserved++;
    _Plugin.Class->Update(mesh, nullptr, nullptr, &flags, nullptr);
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
  }
  if (Ycf_RightButton(callData) && Y3dObject_EditFunc)
    Y3dObject_EditFunc(nullptr, mesh, 0, nullptr, _Plugin.Class, 0);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 0x8200);
}

void _KCB(uint32_t, uint32_t, void *, void *) { _MCB(nullptr, nullptr, nullptr); }

// ---- The cage ----

uint32_t _GLDrawControls(Y3dWindow *, Y3dDrawContext *dc, Y3dScene *, Y3dModel *model,
                         Y3dObject *object, Y3dObjectComponent *component)
{
  auto *c = (SubdivisionComponent *)component;
  if (!c || !object || !c->ControlMesh || !_IsMesh(c->ControlMesh) || c->ControlMesh == object ||
      !c->ShowControlCage || !model || model->Node.Selection == 0 ||
      (model->Node.Selection == 1 && !object->Selection) || c->Level == 0)
    return 0;
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
  glDisable(0x84F5 /* GL_TEXTURE_RECTANGLE */);
  if (Yp_GPUInfo.CapsB & YPGPU_B_CUBE_MAP)
    glDisable(GL_TEXTURE_CUBE_MAP);
  const float scale = dc ? (float)dc->SSAAFactor : 1.0f;
  glLineWidth(3.0f * Y3dp_Prefs.LineWidth * scale);
  Y3dMesh_DrawEdges(nullptr, (Y3dMesh *)c->ControlMesh,
                    Y3dp_NormalDrawContext.Colors[_WIRE_COLOR], nullptr);
  glLineWidth(Y3dp_Prefs.LineWidth * scale);
  return 0;
}

// ---- The dialog folder ----

struct _Widgets {
  XyWidget *Level, *Active, *Buttons, *PolyGroupCreases, *SharpVertex, *ShowCage, *ShowBase,
      *ShowPrev;
};

void _DCB_Level(XyWidget *, void *, void *);
void _DCB_ReactToInputChange(XyWidget *, void *, void *);
void _DCB_ShowControlMeshWireframe(XyWidget *, void *, void *);
void _DCB_CreasesAtPolyGroupBoundaries(XyWidget *, void *, void *);
void _DCB_HardVertexOnHardEdges(XyWidget *, void *, void *);
void _DCB(XyWidget *, void *, void *);

XyWidget *_Button(XyWidget *parent, const char *label, const char *tip, void *dialog)
{
  XyWidget *button = _NewWidget(label, XyPushButton_class, parent,
                                {{XyN(MarginSizeY), 0}, {XyN(TipString8), _W(tip)}});
  if (button)
    XyAddCallback(button, XyN(ActivateCallback), _DCB, dialog);
  return button;
}

void _Build(_Widgets *w, void *folder, void *dialog)
{
  XyWidget *parent = Ycf_FolderParent(folder);
  if (!parent)
    return;
  Ycf_FolderSpacing(parent);
  XyScaleValue ranges[6] = {};
  const int32_t values[6] = {1, 0, 8, 0, 8, 0};
  for (int i = 0; i < 6; i++)
    ranges[i].I32 = values[i];
  w->Level = _NewWidget("Level", XyScaleWidget_class, parent,
                        {{XyN(ValueType), YRESTYPE_INT32},
                         {XyN(ValueAndRanges), _W(ranges)},
                         {XyN(SpacingBottom), 2},
                         {XyN(TextFieldDigits), 3},
                         {XyN(ResizableY), 0},
                         {XyN(FontList), _W(Xy_LabelFontList)}});
  if (w->Level)
    XyAddCallback(w->Level, XyN(ValueChangedCallback), _DCB_Level, dialog);
  w->Active = _NewToggle(
      parent, "Active",
      {{XyN(ShadowThickness), 0},
       {XyN(HighlightThickness), 0},
       {XyN(FontList), _W(Xy_LabelFontList)},
       {XyN(ResizableX), 0},
       {XyN(ResizableY), 0},
       {XyN(AlignmentX), 0},
       {XyN(TipString8),
        _W("Update this subdivision level and above, if a lower level changes.\nWith very "
           "complex Meshes, you may want to temporarily turn this\noff for the highest "
           "subdivision levels, to speed things up.")}},
      _DCB_ReactToInputChange, dialog);
  XyWidget *matrix = _NewWidget("MatrixW", XyMatrixWidget_class, parent,
                                {{XyN(BackgroundColor), _W(&Xy_BackgroundRGBAiColor)},
                                 {XyN(Orientation), 1},
                                 {XyN(SpacingX), 16},
                                 {XyN(SpacingRight), 8}});
  w->ShowCage = _NewToggle(
      matrix, "Show cage",
      {{XyN(TipString8), _W("Show wireframe of the control Mesh, over the refined Mesh.")}},
      _DCB_ShowControlMeshWireframe, dialog);
  w->PolyGroupCreases = _NewToggle(
      matrix, "PolyGroup creases",
      {{XyN(FontList), _W(Xy_LabelFontList)},
       {XyN(TipString8), _W("Create sharp creases at boundaries between two PolyGroups.")}},
      _DCB_CreasesAtPolyGroupBoundaries, dialog);
  w->SharpVertex = _NewToggle(
      parent, "Sharp Vertex at crease",
      {{XyN(MarginTop), 0},
       {XyN(MarginBottom), 4},
       {XyN(FontList), _W(Xy_LabelFontList)},
       {XyN(TipString8), _W("Keep Vertices in their original position where 2 hard Edges meet.")}},
      _DCB_HardVertexOnHardEdges, dialog);
  w->Buttons = _NewWidget("MatrixW", XyMatrixWidget_class, parent,
                          {{XyN(BackgroundColor), _W(&Xy_BackgroundRGBAiColor)},
                           {XyN(Orientation), 1},
                           {XyN(SpacingTop), 4},
                           {XyN(SpacingBottom), 6},
                           {XyN(SpacingX), 4}});
  w->ShowBase = _Button(w->Buttons, "Show base", "Select the base Mesh.", dialog);
  w->ShowPrev =
      _Button(w->Buttons, "Show prev", "Select the previous subdivision stage Mesh.", dialog);
  if (w->Level)
    XyTraversal_SetRing(&w->Level, 1);
}

void _Refresh(_Widgets *w, Y3dObject *object, SubdivisionComponent *c)
{
  SubdivisionComponent *bc = _Of(c->ControlMesh);
  const bool onBase = c->ControlMesh == object;
  if (w->Level)
    XyScale_SetValue(w->Level, c->Level, 0);
  if (w->Active)
    XyToggleButton_SetState(w->Active, _ActiveByte(c) != 0, 0);
  if (w->ShowCage)
    XyToggleButton_SetState(w->ShowCage, c->ShowControlCage != 0, 0);
  if (w->PolyGroupCreases)
    XyToggleButton_SetState(w->PolyGroupCreases, c->CreasesAtPolyGroupBoundaries != 0, 0);
  if (w->SharpVertex)
    XyToggleButton_SetState(w->SharpVertex, (bc ? bc : c)->HardVertexOnHardEdges != 0, 0);
  XyChangeManageItem items[5];
  uint32_t n = 0;
  for (XyWidget *shown : {w->Active})
    if (shown)
      items[n++] = {shown, 1};
  for (XyWidget *base : {w->Level, w->SharpVertex})
    if (base)
      items[n++] = {base, onBase};
  for (XyWidget *level : {w->Buttons, w->ShowPrev})
    if (level)
      items[n++] = {level, !onBase};
  XyWidgets_ChangeManage(items, n);
}

void *_GUI(void *object, void *component, void *dialog, void *folder, int reason)
{
  return Ycf_FolderGUI<_Widgets>(
      reason, component, folder, [&](_Widgets *w) { _Build(w, folder, dialog); },
      [&](_Widgets *w) { _Refresh(w, (Y3dObject *)object, (SubdivisionComponent *)component); });
}

SubdivisionComponent *_DialogTarget(void *dialog, Y3dObject **object)
{
  return (SubdivisionComponent *)Ycf_DialogComponent(&_Plugin, dialog, object);
}

// The mesh below a level (the base for level 1), or null.
Y3dObject *_Previous(Y3dObject *object, SubdivisionComponent *c)
{
  SubdivisionComponent *bc = _Of(c->ControlMesh);
  if (!bc || c->ControlMesh == object)
    return nullptr;
  for (int64_t i = 0; i < bc->Levels_Count; i++)
    if (_Object(bc->Levels[i]) == object)
      return _Below(c->ControlMesh, bc, i);
  return nullptr;
}

void _DCB_Level(XyWidget *widget, void *dialog, void *)
{
  Y3dObject *object = nullptr;
  SubdivisionComponent *c = _DialogTarget(dialog, &object);
  if (!c || !widget)
    return;
  c->Level = XyScale_GetValue(widget);
  uint32_t flags = Y3dObject_GetChangeFlagsByClass(object) | 0x8010;
  _CheckLevels(nullptr, c, &flags);
  // Exactly one mesh of the chain shows: the base at 0, else level Level.
  if (SubdivisionComponent *bc = _Of(c->ControlMesh)) {
    c->ControlMesh->Visible = bc->Level == 0;
    for (int64_t i = 0; i < bc->Levels_Count; i++)
      if (Y3dMesh *level = _Level(bc, i))
        _Object(level)->Visible = bc->Level == i + 1;
  }
  Y3dObjectPanel_Update(nullptr, object, nullptr, nullptr);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
}

// The changes collected while a port was off, replayed: the mesh itself
// from the mesh below it (the whole chain on the base), then its
// dependants.
uint32_t _Replay(Y3dObject *object, SubdivisionComponent *c)
{
  const uint32_t pending = c->Port.PendingChanges;
  uint32_t flags = Y3dObject_GetChangeFlagsByClass(object);
  Y3dObject *previous = _Previous(object, c);
  _CheckLevels(previous ? previous : c->ControlMesh, c, &flags);
  flags |= Y3dObject_CallOutputs(object, pending);
  c->Port.PendingChanges = 0;
  return flags;
}

void _DCB_ReactToInputChange(XyWidget *, void *dialog, void *callData)
{
  Y3dObject *object = nullptr;
  SubdivisionComponent *c = _DialogTarget(dialog, &object);
  if (!c)
    return;
  _ActiveByte(c) = (uint8_t)Ycf_ToggleState(callData);
  if (_ActiveByte(c) && c->Port.PendingChanges)
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _Replay(object, c));
}

void _DCB_ShowControlMeshWireframe(XyWidget *, void *dialog, void *callData)
{
  SubdivisionComponent *c = _DialogTarget(dialog, nullptr);
  if (!c)
    return;
  c->ShowControlCage = (uint8_t)Ycf_ToggleState(callData);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 2);
}

uint32_t _OwnerFlags(SubdivisionComponent *c)
{
  return c->Port.Owner ? Y3dObject_GetChangeFlagsByClass((Y3dObject *)c->Port.Owner) : 0;
}

void _DCB_CreasesAtPolyGroupBoundaries(XyWidget *, void *dialog, void *callData)
{
  Y3dObject *object = nullptr;
  SubdivisionComponent *c = _DialogTarget(dialog, &object);
  if (!c)
    return;
  c->CreasesAtPolyGroupBoundaries = (uint8_t)Ycf_ToggleState(callData);
  Y3dObject *previous = _Previous(object, c);
  if (!previous)
    return;
  uint32_t flags = 0;
  _CheckLevels(previous, c, &flags);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags | _OwnerFlags(c));
}

void _DCB_HardVertexOnHardEdges(XyWidget *, void *dialog, void *callData)
{
  SubdivisionComponent *c = _DialogTarget(dialog, nullptr);
  if (!c)
    return;
  c->HardVertexOnHardEdges = (uint8_t)Ycf_ToggleState(callData);
  uint32_t flags = 0;
  _CheckLevels(c->ControlMesh, c, &flags);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags | _OwnerFlags(c));
}

void _DCB(XyWidget *widget, void *dialog, void *)
{
  Y3dObject *object = nullptr;
  SubdivisionComponent *c = _DialogTarget(dialog, &object);
  auto *w = (_Widgets *)Ycf_DialogRecord(&_Plugin, dialog);
  if (!c || !w || !widget || c->ControlMesh == object)
    return;
  Y3dObject *target = nullptr;
  const char *report = nullptr;
  if (widget == w->ShowBase)
    target = c->ControlMesh, report = "Subdivision: selected base Mesh <%s>";
  else if (widget == w->ShowPrev)
    target = _Previous(object, c), report = "Subdivision: selected input Mesh <%s>";
  if (!target)
    return;
  if (Y3dSel_ObjectSelect(Y3d_Scene, target, 0, 0))
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 2);
  Y3dp_PrintMessage(2, 3000, report, _NameOf(target));
}

const Y3dObjectComponentClass _Template = Ycf_Template(
    "Subdivision surface", sizeof(SubdivisionComponent), _Resources,
    sizeof _Resources / sizeof _Resources[0], _Init, _Copy, _Free, _Update1, _GUI,
    (Y3dComponentDrawFunc)_GLDrawControls);

// Control while the toolkit's command-key flag is set, as the main menu's
// shortcuts have it, else the command key.
uint32_t _KeyBound;
uint32_t _KeyModifiers() { return Xy_CommandKeyForCtrl ? _CONTROL : Y_CommandModifierMask; }

} // namespace

extern "C" {

__attribute__((visibility("default"))) const char *Y_PluginInfo = "Subdivision surface modeling.";

__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *plugin)
{
  if (!Ycf_Register(&_Plugin, plugin, &_Template, &Image_SubdivisionSurface,
                    &Image_SubdivisionSurface_Active, &Image_SubdivisionSurface_Armed))
    return 0;
  Ycf_AddToolButton(&_Plugin, "Tool->Surface", "SubdivisionSurface",
                    "Subdivide a Mesh to create a smoother surface.\nRight button: dialog box for "
                    "this tool",
                    _MCB);
  Ycf_AddMenuEntry(&_Plugin, "Menu->Surface", "Subdivision surface", _MCB);
  _KeyBound = _KeyModifiers();
  Y_KeySetCallback("Subdivide Mesh", _KEY_D, _KeyBound, 0, _KCB, nullptr);
  return 0;
}

__attribute__((visibility("default"))) int Y_PluginExit(int exiting)
{
  const int result = Ycf_Exit(&_Plugin, exiting, 0);
  Y_KeyRemoveCallback(_KEY_D, _KeyBound);
  return result;
}
}
