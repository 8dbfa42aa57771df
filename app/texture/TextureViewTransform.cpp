// Moving texture coordinates undoably: the "Translate texcoords (STs or
// UVs)" operator, which saves the values of a set of vertex-node
// attributes and moves them by an offset in texture space, the collection
// of the scene's selected texture coordinates into one, and the start of
// an interactive texture-coordinate transform from the transform panel.
#include "TextureViewInternal.h"

#include <stdlib.h>
#include <string.h>

#include "ycore/ChangeSet.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Resource.h"
#include "xy/Font.h"
#include "xy/String.h"
#include "y3d/Change.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexGeometry.h"
#include "y3d/VertexNode.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/Undo.h"
#include "yapp/View3D.h"
#include "../windows/StatusText.h"
#include "../edit/TransformOperators.h"

namespace y3d_texture {

YOperatorClass *_OperatorTranslateVertexAttributes_class = nullptr;
Y3dInteraction *_InteractionObject = nullptr;
uint8_t _TransformEnabled = 0;

namespace {

// Update flags of a moved attribute, and the change flags it reports.
constexpr uint32_t _UPDATE_ATTRIBUTES = 0x2040000;
constexpr uint32_t _TEXTURE_MAPPING = 0x400000, _VERTEX_ATTRIBUTE = 0x40000;
constexpr int _LEVEL = 8;
constexpr int32_t _MESSAGE_MS = 7000;
constexpr uint16_t _SELECTED = 0x1;

void _TranslatePoints_Init(YObject *object)
{
  auto *op = (_TranslateVertexAttributesOperator *)object;
  op->Entries = nullptr;
  op->Entries_Count = op->Entries_CountAllocated = 0;
  op->Offset[0] = op->Offset[1] = 0;
  op->Axes = 0;
}

int _TranslatePoints_Free(YObject *object)
{
  auto *op = (_TranslateVertexAttributesOperator *)object;
  for (int64_t i = 0; i < op->Entries_Count; i++) {
    _VertexAttributeEntry &e = op->Entries[i];
    if (e.PolyGroup)
      _Y_Delete(&e.PolyGroup->Base.Header);
    if (e.Mesh)
      _Y_Delete(&e.Mesh->VertexGeometry.Geometry.Object.Header);
    e.PolyGroup = nullptr;
    e.Mesh = nullptr;
    free(e.Values);
    e.Values = nullptr;
    e.Values_Count = 0;
  }
  // The operator record goes with this call: so does its entry array.
  free(op->Entries);
  op->Entries = nullptr;
  op->Entries_Count = op->Entries_CountAllocated = 0;
  return 0;
}

// The vertex node a saved value names, or null when the poly group no
// longer has it: dialogs and plug-ins change poly groups without undo.
char *_Node(const Y3dPolyGroup *group, const _VertexAttributeValue &v)
{
  if (v.PolygonIndex < 0 || v.PolygonIndex >= group->Polygons_Count)
    return nullptr;
  const Y3dPolygon &polygon = group->Polygons[v.PolygonIndex];
  if (!polygon.VertexNodes || v.VertexNodeIndex < 0 || v.VertexNodeIndex >= polygon.NumOfVertexNodes)
    return nullptr;
  char *node = (char *)polygon.VertexNodes + v.VertexNodeIndex * group->Base.VertexNodeSize;
  int32_t vertex;
  memcpy(&vertex, node, sizeof vertex);
  return vertex < 0 ? nullptr : node;
}

// The byte offset of the entry's attribute in a vertex node, or -1 when
// the index is past the poly group's attributes or the value does not fit.
int64_t _AttributeOffset(const _VertexAttributeEntry &e)
{
  const Y3dPolyGroup *group = e.PolyGroup;
  if (!group || !e.Mesh || e.AttributeIndex < 0 ||
      e.AttributeIndex >= group->Base.VertexNodeAttributes.Count)
    return -1;
  const int64_t offset = group->Base.VertexNodeAttributes.Resources[e.AttributeIndex].Offset;
  const int64_t length = e.ValueLength;
  if (offset < 4 || length < 0 || length > (int64_t)sizeof(uint32_t[4]) ||
      offset + length > group->Base.VertexNodeSize)
    return -1;
  return offset;
}

void _AddChange(YObjectAndChangeFlagsSet &changes, Y3dMesh *mesh, uint32_t flags)
{
  YObjectAndChangeFlags_GetOrAdd(&changes, &mesh->VertexGeometry.Geometry.Object.Header, flags);
}

uint32_t _Apply(_TranslateVertexAttributesOperator *op)
{
  uint32_t flags = 0;
  Y3dScene *scene = Y3d_Scene;
  for (int64_t i = 0; i < op->Entries_Count; i++) {
    const _VertexAttributeEntry &e = op->Entries[i];
    const int64_t offset = _AttributeOffset(e);
    if (offset < 0)
      continue;
    if (e.ValueType != YRESTYPE_FLOAT32 || e.ComponentCount != 2) {
      YDiagImplementMe();
      continue;
    }
    for (int64_t k = 0; k < e.Values_Count; k++) {
      const _VertexAttributeValue &v = e.Values[k];
      char *node = _Node(e.PolyGroup, v);
      if (!node)
        continue;
      float st[2];
      memcpy(st, v.Value, sizeof st);
      st[0] += op->Offset[0];
      st[1] += op->Offset[1];
      memcpy(node + offset, st, sizeof st);
    }
    Y3dObject *mesh = &e.Mesh->VertexGeometry.Geometry.Object;
    Y3dObject_UpdateForDisplay(mesh, _UPDATE_ATTRIBUTES, 0, scene);
    YObjectAndChangeFlagsSet changes = {};
    _AddChange(changes, e.Mesh, _TEXTURE_MAPPING);
    flags |= _TEXTURE_MAPPING;
    if (changes.Entries_Count > 0)
      flags |= Y3dObjects_CallOutputs(3, &changes, nullptr);
    free(changes.Entries);
  }
  return flags;
}

uint32_t _Undo(_TranslateVertexAttributesOperator *op)
{
  uint32_t flags = 0;
  Y3dScene *scene = Y3d_Scene;
  YObjectAndChangeFlagsSet changes = {};
  for (int64_t i = 0; i < op->Entries_Count; i++) {
    const _VertexAttributeEntry &e = op->Entries[i];
    const int64_t offset = _AttributeOffset(e);
    if (offset < 0)
      continue;
    for (int64_t k = 0; k < e.Values_Count; k++)
      if (char *node = _Node(e.PolyGroup, e.Values[k]))
        memcpy(node + offset, e.Values[k].Value, (size_t)e.ValueLength);
    Y3dObject_UpdateForDisplay(&e.Mesh->VertexGeometry.Geometry.Object, _UPDATE_ATTRIBUTES, 0,
                               scene);
    _AddChange(changes, e.Mesh, _VERTEX_ATTRIBUTE);
    flags |= _VERTEX_ATTRIBUTE;
    if (e.Semantic == Y3dVtxAttribute_ST)
      flags |= _TEXTURE_MAPPING;
  }
  if (changes.Entries_Count > 0 && flags)
    flags |= Y3dObjects_CallOutputs(3, &changes, nullptr);
  free(changes.Entries);
  return flags;
}

} // namespace

uint32_t _TranslatePoints_Func(YOps *, YOperator *base, int mode)
{
  if (!base)
    return 0;
  auto *op = (_TranslateVertexAttributesOperator *)base;
  return mode == YOP_REDO ? _Apply(op) : mode == YOP_UNDO ? _Undo(op) : 0;
}

const YOperatorClass _TranslateVertexAttributes_Template = [] {
  YOperatorClass c = {};
  c.Class.Name = (char *)"Translate texcoords (STs or UVs)";
  c.Class.StructSize = sizeof(_TranslateVertexAttributesOperator);
  c.Class.Init = _TranslatePoints_Init;
  c.Class.Free = _TranslatePoints_Free;
  c.Apply = _TranslatePoints_Func;
  return c;
}();

_VertexAttributeEntry *_TranslatePoints_AddEntry(_TranslateVertexAttributesOperator *op,
                                                 Y3dMesh *mesh, Y3dPolyGroup *group,
                                                 const char *semantic, int32_t attributeIndex,
                                                 int64_t count)
{
  if (!op || !mesh || !group || count < 0)
    return nullptr;
  auto *values = count > 0 ? (_VertexAttributeValue *)calloc((size_t)count,
                                                             sizeof(_VertexAttributeValue))
                           : nullptr;
  if (count > 0 && !values)
    return nullptr;
  auto *e = (_VertexAttributeEntry *)YLst_StructAddAClr(
      (void **)&op->Entries, &op->Entries_Count, &op->Entries_CountAllocated, 16,
      sizeof(_VertexAttributeEntry));
  if (!e) {
    free(values);
    return nullptr;
  }
  mesh->VertexGeometry.Geometry.Object.Header.RefCnt++;
  group->Base.Header.RefCnt++;
  e->Mesh = mesh;
  e->PolyGroup = group;
  e->Semantic = semantic;
  e->AttributeIndex = attributeIndex;
  e->Values = values;
  e->Values_Count = count;
  e->ValueLength = 8;
  e->ComponentCount = 2;
  e->ValueType = YRESTYPE_FLOAT32;
  op->Axes = 3;
  return e;
}

namespace {

uint16_t _Flags16(const char *at)
{
  uint16_t flags;
  memcpy(&flags, at, sizeof flags);
  return flags;
}

// A texture coordinate counts as selected through its own flag or its
// vertex's; hole markers never count.
bool _NodeSelected(const Y3dVertexGeometry &g, const char *node, int64_t stOffset)
{
  int32_t vertex;
  memcpy(&vertex, node, sizeof vertex);
  if (vertex < 0)
    return false;
  if (_Flags16(node + stOffset + Y3D_ST_MARK_OFFSET) & _SELECTED)
    return true;
  return vertex < g.NumOfVertices && g.Vertices &&
         (_Flags16((const char *)g.Vertices + (int64_t)vertex * g.VertexSize +
                   Y3DVERTEX_FLAGS_OFFSET) &
          _SELECTED);
}

bool _IsFreehand(const YObject *mapper)
{
  return mapper && _Y_IsSubClass(mapper->Class, &Y3dTextureMapperFreehand_class.Core);
}

// Mesh-level texture coordinates are not collected: a free-hand set with
// selected coordinates is reported.
void _MeshLevelSTs(const Y3dVertexGeometry &g)
{
  int64_t k = 0;
  for (int64_t a = 0; a < g.NumOfVertexAttributes; a++) {
    const YResource &r = g.VertexAttributes[a];
    if (!Y3dVertexAttribute_IsST(&r))
      continue;
    const YObject *mapper = k < g.TextureMappers_Count ? g.TextureMappers[k] : nullptr;
    k++;
    if (!_IsFreehand(mapper) || !g.Vertices)
      continue;
    for (int64_t v = 0; v < g.NumOfVertices; v++) {
      const char *vertex = (const char *)g.Vertices + v * g.VertexSize;
      if ((_Flags16(vertex + r.Offset + Y3D_ST_MARK_OFFSET) |
           _Flags16(vertex + Y3DVERTEX_FLAGS_OFFSET)) &
          _SELECTED) {
        YDiagImplementMe();
        break;
      }
    }
  }
}

// Saves the selected nodes of the attribute; false when memory ran out.
bool _Collect(_TranslateVertexAttributesOperator *op, Y3dMesh *mesh, Y3dPolyGroup *group,
              int32_t attribute, int64_t offset, int64_t count)
{
  _VertexAttributeEntry *e =
      _TranslatePoints_AddEntry(op, mesh, group, Y3dVtxAttribute_ST, attribute, count);
  if (!e)
    return false;
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  int64_t n = 0;
  for (int64_t p = 0; p < group->Polygons_Count; p++) {
    const Y3dPolygon &polygon = group->Polygons[p];
    for (int64_t j = 0; polygon.VertexNodes && j < polygon.NumOfVertexNodes && n < count; j++) {
      const char *node = (const char *)polygon.VertexNodes + j * group->Base.VertexNodeSize;
      if (!_NodeSelected(g, node, offset))
        continue;
      _VertexAttributeValue &v = e->Values[n++];
      memcpy(v.Value, node + offset, 2 * sizeof(float));
      v.PolygonIndex = p;
      v.VertexNodeIndex = j;
    }
  }
  return true;
}

int64_t _CountSelected(const Y3dVertexGeometry &g, const Y3dPolyGroup *group, int64_t offset)
{
  int64_t count = 0;
  for (int64_t p = 0; p < group->Polygons_Count; p++) {
    const Y3dPolygon &polygon = group->Polygons[p];
    for (int64_t j = 0; polygon.VertexNodes && j < polygon.NumOfVertexNodes; j++)
      if (_NodeSelected(g, (const char *)polygon.VertexNodes + j * group->Base.VertexNodeSize,
                        offset))
        count++;
  }
  return count;
}

void _SetMessage(XyString **out, XyString *message)
{
  if (out)
    *out = message;
  else if (message)
    XyString_Free(message);
}

} // namespace

XyString *_NotFreehandMessage(const char *title, const char *meshName, const char *groupName,
                              const YObject *mapper, bool centred)
{
  _StatusText text;
  if (centred)
    text.Align(XYALIGN_CENTER);
  text.Plain(std::string(title ? title : "") + " : ")
      .Name("<", meshName, ">")
      .Bracket("/")
      .Name("<", groupName, ">")
      .Plain(" : To manually edit texcoords, switch this TextureMapper to 'Freehand' (it's "
             "currently ")
      .Plain(mapper && mapper->Class && mapper->Class->Name ? mapper->Class->Name : "")
      .Plain("'}");
  return text.Take();
}

YOperator *_Y3dScene_CollectSelectedSTs(Y3dScene *scene, const char *title, XyString **message)
{
  if (message)
    *message = nullptr;
  Y3dObject **list = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dScene_GetObjects(scene, 0x120000, 1, 0, &list, &count, &allocated);
  _TranslateVertexAttributesOperator *op = nullptr;
  bool failed = false;
  for (int64_t i = 0; i < count && !failed; i++) {
    Y3dObject *object = Y3dVertexGeometry_CastTo(list[i]);
    if (!object || !_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core))
      continue;
    auto *mesh = (Y3dMesh *)object;
    const Y3dVertexGeometry &g = mesh->VertexGeometry;
    _MeshLevelSTs(g);
    const bool whole = object->Selection == 1 || Y3dObject_GetSelectingModel(object, 1);
    for (int64_t gi = 0; gi < mesh->PolyGroups_Count && !failed; gi++) {
      Y3dPolyGroup *group = mesh->PolyGroups[gi];
      if (!group || (!whole && !group->Selected))
        continue;
      const YResourceList &attributes = group->Base.VertexNodeAttributes;
      int64_t k = 0;
      for (int64_t a = 0; a < attributes.Count && !failed; a++) {
        const YResource &r = attributes.Resources[a];
        if (!Y3dVertexAttribute_IsST(&r))
          continue;
        const int64_t stIndex = k++;
        const int64_t selected = _CountSelected(g, group, r.Offset);
        if (selected == 0)
          continue;
        const YObject *mapper =
            stIndex < group->Base.TextureMappers_Count ? group->Base.TextureMappers[stIndex] : nullptr;
        if (stIndex < group->Base.TextureMappers_Count && !_IsFreehand(mapper)) {
          _SetMessage(message, _NotFreehandMessage(title, object->Header.Name,
                                                   group->Base.Header.Name, mapper, true));
          failed = true;
          break;
        }
        if (!op) {
          op = (_TranslateVertexAttributesOperator *)YOperator_New(
              _OperatorTranslateVertexAttributes_class);
          if (!op) {
            failed = true;
            break;
          }
          YObject_SetName(&op->Operator.Object, YStrDup("Move ST"), 0);
        }
        if (!_Collect(op, mesh, group, (int32_t)a, r.Offset, selected))
          failed = true;
      }
    }
  }
  free(list);
  if (_InteractionObject)
    _InteractionObject->NewOperation = 0;
  if (failed && op) {
    _Y_Delete(&op->Operator.Object);
    op = nullptr;
  }
  if (!op && !failed) {
    _StatusText text;
    _SetMessage(message, text.Align(XYALIGN_CENTER).Plain("There are no selected TexCoords.").Take());
  }
  return op ? &op->Operator : nullptr;
}

void _InteractiveTransformInit(Y3dScene *scene, Y3dWindow *window)
{
  Y3dTransformPanel *panel = Y3dpWindow_Cast(window) ? Y3dWindow_TransformPanel(window) : nullptr;
  if (!panel || !(panel->ScalingAxes || panel->RotationAxes || panel->TranslationAxes))
    return;
  YOps list;
  YOps_Init(&list);
  struct _Step {
    uint16_t Axes;
    const char *Title;
  };
  const _Step steps[3] = {{panel->TranslationAxes, "Translate TexCoords"},
                          {panel->RotationAxes, "Rotate TexCoords"},
                          {panel->ScalingAxes, "Scale TexCoords"}};
  for (int s = 0; s < 3; s++) {
    if (s == 2 && steps[s].Axes)
      Y3dp_Scaling[0] = Y3dp_Scaling[1] = Y3dp_Scaling[2] = 1.0f;
    if (steps[s].Axes && Y3dTransformPanel_CurrentTarget(panel) == Y3DTRANSFORM_TEXTURE) {
      XyString *message = nullptr;
      YOperator *op = _Y3dScene_CollectSelectedSTs(scene, steps[s].Title, &message);
      if (!op) {
        Y3dp_PrintCompoundMessage(_LEVEL, _MESSAGE_MS, message);
        if (message)
          XyString_Free(message);
        YOps_FreeContents(&list);
        return;
      }
      if (!_YLst_ObjectAddA((YObject ***)&list.Operators, &list.Operators_Count,
                            &list.Operators_CountAllocated, 4, &op->Object)) {
        _Y_Delete(&op->Object);
        YOps_FreeContents(&list);
        return;
      }
      _Interaction_SetOperation(_InteractionObject, op);
      _TransformEnabled = 1;
    }
    if (s == 0)
      Y3dTransformPanel_SetTransformingMessage(panel);
  }
  if (list.Operators_Count > 0)
    Y3dpUndoStack_AddOps(&list, "Transform VertexAttributes");
  YOps_FreeContents(&list);
}

} // namespace y3d_texture
