// The texture view's input: the keys that push point tagging and polygon
// selection, its rectangle pick, presses (tagging, polygon toggles, the
// choice of a poly group's mapper and texture, the drag of a texture
// coordinate, the start of an interactive transform), releases, pointer
// moves (the drag, the tagging band, painted polygon selection, hovering)
// and its header toggles.
#include "TextureViewInternal.h"

#include "../windows/PickSquare.h"
#include "../windows/StatusText.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

#include "ycore/Result.h"
#include "xy/Color.h"
#include "xy/Matrix.h"
#include "xy/Resources.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "xy/Widget.h"
#include "y3d/Basics.h"
#include "y3d/Camera.h"
#include "y3d/Change.h"
#include "y3d/Material.h"
#include "y3d/Mesh.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Ray.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexGeometry.h"
#include "y3d/VertexNode.h"
#include "yapp/CameraControl.h"
#include "yapp/ClickSelect.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/PointMove.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/Undo.h"
#include "yapp/WindowAreas.h"
#include "yapp/WindowInput.h"
#include "ygl/Display.h"
#include "ygl/PickDraw.h"
#include "../edit/TransformOperators.h"
#include "../shell/WidgetArgs.h"

namespace y3d_texture {

// The dragged texture coordinate.
Y3dPolyGroup *_ActivePolyGroup = nullptr;
// These hold indices, not addresses, so _Drag looks the vertex node up afresh at every pointer
// move. _StartDrag fills them, _ClearDrag puts back the -1 and null values, and _Drag does nothing
// while one of them is unset.
int64_t _ActivePolygonIndex = -1, _ActiveVertexNodeIndex = -1;
const char *_ActiveVertexAttributeSemantic = nullptr;
// A position in the poly group's whole VertexNodeAttributes list, not the ordinal among its ST
// attributes. _StartDrag converts from the ordinal, and _STOffsetAt expects this form while
// _STOfNode expects the other.
int32_t _ActiveVertexAttributeIndex = -1;

namespace {

constexpr uint32_t _SELECTION = 0x2, _TEXTURE_MAPPING = 0x400000;
// Negative result codes kept as unsigned. _KeyEvent returns this one as it is, while
// _Y3dWindow_RectanglePickItems casts it back to a negative int32_t, which _PickSquare turns into
// a count of 0.
constexpr uint32_t _NOT_AN_APP_WINDOW = (uint32_t)-502;
constexpr uint32_t _SHIFT = 0x1;
constexpr uint32_t _NOTHING_TO_PICK = (uint32_t)-71;
// Pick masks: polygon selection, a click or hover, a tagging band, a
// polygon under the pointer.
constexpr uint32_t _PICK_OBJECT = 0x1E00000, _PICK_CLICK = 0x1A00000;
// What a click on nothing clears, with no mode and under SELECT_OBJECT,
// and before a mesh-level mapper is chosen.
constexpr uint32_t _UNSELECT_CLICK = 0x3FF, _UNSELECT_OBJECT = 0x18, _UNSELECT_MESH = 0x206;
constexpr int32_t _REASON_MAPPER = 22, _REASON_TAGS = 25;
constexpr int _LEVEL = 8;
constexpr int32_t _POLYGON_MS = 2500, _MAPPER_MS = 7000;
// Bits of the 16-bit mark stored inside each ST attribute. Tagging and polygon selection change
// bit 0, while hovering and the start of a drag set bit 1, so writers must preserve the bit they
// do not own.
constexpr uint16_t _ST_SELECTED = 0x1, _ST_HIGHLIGHTED = 0x2;
constexpr int32_t _TEXTURE_TARGET = 4;

// Channels run from 0 to 0xFFFF. The outline is opaque, while the fill's alpha of 0x2A00 is about
// 16 percent, which leaves the points under the band visible.
const YcRGBAiColor _TagOutline = {0xFFFF, 0xFFFF, 0x5000, 0xFFFF};
const YcRGBAiColor _TagFill = {0, 0x18FF, 0xFFFF, 0x2A00};

// Must be true before an object is cast to Y3dMesh. The pick and drag code rely on it because they
// hold plain object pointers.
bool _IsMesh(const void *object)
{
  return _Y3dObject_IsA(object, Y3dMesh_class);
}

// The object has to begin with a YObject, as the cast reads Name directly. Null gives a null name
// rather than a crash.
const char *_NameOf(const void *object)
{
  return object ? ((const YObject *)object)->Name : nullptr;
}

// The vertex node at that place of the poly group, or null.
char *_Node(const Y3dPolyGroup *group, int64_t polygon, int64_t node)
{
  // Pick records that lack a name carry -1 here, so a negative or too large index is an expected
  // input and yields null.
  if (!group || polygon < 0 || polygon >= group->Polygons_Count)
    return nullptr;
  const Y3dPolygon &p = group->Polygons[polygon];
  if (!p.VertexNodes || node < 0 || node >= p.NumOfVertexNodes)
    return nullptr;
  // Vertex nodes are packed bytes whose stride depends on the group's attributes, so the step is
  // in bytes: with a VertexNodeSize of 20, node 3 starts at byte 60.
  return (char *)p.VertexNodes + node * group->Base.VertexNodeSize;
}

uint16_t _GetFlags(const char *st)
{
  // The mark sits at a raw byte offset in the node, so memcpy is used to avoid assuming alignment
  // or a matching object type.
  uint16_t flags;
  memcpy(&flags, st + Y3D_ST_MARK_OFFSET, sizeof flags);
  return flags;
}

// Overwrites the whole 16-bit mark. Callers read it with _GetFlags first and merge their bit, or
// the other bit would be lost.
void _SetFlags(char *st, uint16_t flags)
{
  memcpy(st + Y3D_ST_MARK_OFFSET, &flags, sizeof flags);
}

// The k-th ST attribute of the vertex node, or null.
char *_STOfNode(const Y3dPolyGroup *group, char *node, int64_t k)
{
  // The upper limit keeps the narrowing cast to int32_t below from changing the value.
  if (!node || k < 0 || k > INT32_MAX)
    return nullptr;
  const int offset = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_ST, (int32_t)k);
  // The whole attribute has to fit in one node, so the last accepted offset is VertexNodeSize -
  // Y3D_ST_SIZE. The lower limit also rejects a negative offset.
  return offset >= 4 && offset + Y3D_ST_SIZE <= group->Base.VertexNodeSize ? node + offset
                                                                            : nullptr;
}

// The ST offset of the vertex-node attribute at that index, or -1 when it
// is no ST attribute.
int64_t _STOffsetAt(const Y3dPolyGroup *group, int64_t attribute)
{
  // The index counts all attributes of the list, not just the ST ones, hence the type check. A
  // pick record without an attribute passes -1 and gets -1 back.
  const YResourceList &list = group->Base.VertexNodeAttributes;
  if (attribute < 0 || attribute >= list.Count || !Y3dVertexAttribute_IsST(&list.Resources[attribute]))
    return -1;
  const int64_t offset = list.Resources[attribute].Offset;
  return offset >= 4 && offset + Y3D_ST_SIZE <= group->Base.VertexNodeSize ? offset : -1;
}

// Sets or clears bit 0 of the attribute's flags in every node of the
// polygon (hole markers included: their values are never drawn).
void _SetPolygonSTs(const Y3dPolyGroup *group, int64_t polygon, int64_t attribute, bool on)
{
  // An attribute that is no ST attribute makes the whole call do nothing, so callers can pass the
  // picked attribute unchecked.
  const int64_t offset = _STOffsetAt(group, attribute);
  if (offset < 0 || polygon < 0 || polygon >= group->Polygons_Count)
    return;
  const Y3dPolygon &p = group->Polygons[polygon];
  // The VertexNodes test stands in the loop condition, so a polygon without nodes simply runs no
  // iterations.
  for (int64_t j = 0; p.VertexNodes && j < p.NumOfVertexNodes; j++) {
    char *st = (char *)p.VertexNodes + j * group->Base.VertexNodeSize + offset;
    const uint16_t flags = _GetFlags(st);
    // Only bit 0 moves: a highlighted and selected mark of 0x3 becomes 0x2 when cleared. The casts
    // undo the promotion to int.
    _SetFlags(st, on ? (uint16_t)(flags | _ST_SELECTED) : (uint16_t)(flags & ~_ST_SELECTED));
  }
}

// Takes ownership of the message and frees it after printing, so callers must not use it again.
// Null is allowed and is still passed on, which is how the hover code reports that there is
// nothing under the pointer.
void _Show(int32_t ms, XyString *message)
{
  Y3dp_PrintCompoundMessage(_LEVEL, ms, message);
  if (message)
    XyString_Free(message);
}

// Appends mesh and group names in the form <mesh>/<group> to the given text and returns that same
// text, so that callers can keep chaining.
_StatusText &_GroupName(_StatusText &text, const Y3dMesh *mesh, const Y3dPolyGroup *group)
{
  return text.Name("<", _NameOf(mesh), ">").Bracket("/").Name("<", _NameOf(group), ">");
}

// Declared apart from its definition because the format attribute cannot follow the declarator of
// a function definition. It lets the compiler check the arguments against the format.
std::string _Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string _Format(const char *format, ...)
{
  // Longer results are cut to 127 characters; vsnprintf still terminates them.
  char buffer[128];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// "Polygon p VertexNode n ST: s,t  ".
_StatusText &_PointText(_StatusText &text, int64_t polygon, int64_t node, const float st[2])
{
  // The space flag in the number format reserves a column for the sign, so the text does not shift
  // when a value turns negative: 0.5 and -0.25 print as " 0.5000,-0.2500".
  return text.Plain("Polygon ")
      .Plain(_Format("%d ", (int)polygon))
      .Plain("VertexNode ")
      .Plain(_Format("%d ST: ", (int)node))
      .Plain(_Format("% .4f,% .4f  ", (double)st[0], (double)st[1]));
}

XyString *_PolygonHint(const Y3dMesh *mesh, const Y3dPolyGroup *group, int64_t polygon,
                       const char *what)
{
  // Take hands the finished string to the caller, who passes it to _Show to be printed and freed.
  _StatusText text;
  text.Plain("PolyGroup ");
  _GroupName(text, mesh, group)
      .Plain(" Polygon ")
      .Plain(_Format("%d ", (int)polygon))
      .Button("RMB", what);
  return text.Take();
}

bool _Reserve(std::vector<_TextureItem> &items)
{
  // _Y3dWindow_RectanglePickItems writes up to Y3dp_PickBufferSize items through a bare pointer,
  // so the vector must have exactly that many elements in place beforehand. A size of zero or less
  // means that picking is off.
  if (Y3dp_PickBufferSize <= 0)
    return false;
  try {
    items.resize((size_t)Y3dp_PickBufferSize);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

// The items in the pick square around (x, y): their count (0 on any
// failure).
int64_t _PickSquare(Y3dWindow *window, Y3dScene *scene, uint32_t mask, int32_t x, int32_t y,
                    std::vector<_TextureItem> &items)
{
  if (!_Reserve(items))
    return 0;
  // The square is centred on the pointer with integer division: a size of 5 at x = 100 starts at
  // 98 and covers 98 to 102.
  const int32_t a = Y3dp_Prefs.PickBoxSize;
  const int32_t count =
      _Y3dWindow_RectanglePickItems(window, scene, mask, items.data(), x - a / 2, y - a / 2, a, a);
  // Negative codes from the pick are folded into 0, so a failure here looks the same as an empty
  // spot. _Press reserves the items itself first for that reason.
  return count > 0 ? count : 0;
}

// The item's poly group and polygon, when the item is a polygon of a mesh.
Y3dPolyGroup *_PolygonOf(const _TextureItem &item)
{
  // The pick stores the address of the group's header, so this cast depends on the header being at
  // the start of the poly group. Nothing is read through the pointer until the type and null tests
  // have passed.
  auto *group = (Y3dPolyGroup *)item.Item.subObject;
  return item.Item.type == Y3DITEM_POLYGON && _IsMesh(item.Item.object) && group &&
                 item.Item.index >= 0 && item.Item.index < group->Polygons_Count
             ? group
             : nullptr;
}

// ---- Presses ----

uint32_t _PressSelectObject(Y3dScene *scene, const _TextureItem *first, int32_t button,
                            uint32_t state)
{
  // A click on an empty spot clears the selection, but with Shift held it is left alone, so a near
  // miss does not lose it.
  if (!first)
    return state & _SHIFT ? 0 : Y3dScene_UnselectAll(scene, _UNSELECT_OBJECT, 1);
  Y3dPolyGroup *group = _PolygonOf(*first);
  if (!group || button != 3)
    return 0;
  Y3dPolygon &polygon = group->Polygons[first->Item.index];
  polygon.Flags ^= Y3DPOLYGON_SELECTED;
  const bool selected = polygon.Flags & Y3DPOLYGON_SELECTED;
  // Remembers the direction of this toggle for _PaintPolygons. If the pressed polygon became
  // selected, those the pointer then crosses are selected too; otherwise they are unselected.
  Y3dp_PolygonSelectFlag = selected ? 1 : 0;
  // The mode takes over the string when the push succeeds; on failure it still belongs to this
  // function and is freed. _Release pops the mode again.
  XyString *mode = XyString_New(selected ? "Selecting Polygons" : "Unselecting Polygons",
                                XyFontDEFAULT);
  if (!Y3dp_PushPointerMode(Y3dpPointerModeSELECT_POLYGON, mode) && mode)
    XyString_Free(mode);
  // The marks of the polygon's texture points follow its own flag, for the one ST attribute of the
  // picked cell.
  _SetPolygonSTs(group, first->Item.index, first->Attribute, selected);
  _Show(_POLYGON_MS, _PolygonHint((const Y3dMesh *)first->Item.object, group, first->Item.index,
                                  selected ? " : Selected Polygon" : " : Unselected Polygon"));
  return _SELECTION;
}

// Button 1 on a poly group's edge: its mapper and the texture become the
// ones the view shows.
uint32_t _ChooseMapper(Y3dScene *scene, Y3dMesh *mesh, Y3dPolyGroup *group,
                       const _TextureItem &item, uint32_t state)
{
  Y3dSel_MeshPolyGroupSelect(scene, mesh, group, 1, !(state & _SHIFT), 0);
  // The group is selected even when the pick names no valid mapper; then no mapper's Byte1 is set
  // here.
  if (item.Mapper >= 0 && item.Mapper < group->Base.TextureMappers_Count)
    if (auto *mapper = (Y3dTextureMapper *)group->Base.TextureMappers[item.Mapper])
      mapper->Byte1 = 1;
  // The group's own material comes first, and the mesh's drawing material is the fallback when the
  // group has none.
  Y3dMaterial *material = group->Material ? group->Material
                                          : Y3dObject_GetDrawingMaterial(
                                                nullptr, &mesh->VertexGeometry.Geometry.Object, 1);
  if (material) {
    // All flags are cleared in a full pass before one is set. Doing both in one loop could switch
    // the chosen texture off again if the material lists it in two slots. A pick without a texture
    // leaves them all at 0.
    for (int64_t i = 0; i < material->Textures_Count; i++)
      if (material->Textures[i])
        material->Textures[i]->TextureViewDisplay = 0;
    if (item.Texture >= 0 && item.Texture < material->Textures_Count &&
        material->Textures[item.Texture])
      material->Textures[item.Texture]->TextureViewDisplay = 1;
  }
  Y3dTransformPanel_Update(nullptr, 0, 0, 3, -1, 3);
  // Called after the mapper and texture flags are written, so that listeners find the new choice
  // in place.
  _Y3dScene_CallCallbacks(scene, _REASON_MAPPER, (int64_t)(intptr_t)mesh, (int64_t)(intptr_t)group);
  return _SELECTION;
}

// Button 1 on the edge of a mesh-level cell: that mapper is toggled as the
// mesh's choice.
uint32_t _ToggleMeshMapper(Y3dScene *scene, Y3dMesh *mesh, const _TextureItem &item,
                           uint32_t state)
{
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  Y3dObject *object = &g.Geometry.Object;
  auto *mapper = item.Mapper >= 0 && item.Mapper < g.TextureMappers_Count
                     ? (Y3dTextureMapper *)g.TextureMappers[item.Mapper]
                     : nullptr;
  uint32_t flags = 0;
  if (mapper) {
    // The mapper is switched off only if the mesh is selected as well. If Byte1 is 1 but the mesh
    // is unselected, the click takes the other branch and selects the mesh, leaving Byte1 at 1.
    // Switching off leaves the mesh selected.
    if (object->Selection == 1 && mapper->Byte1) {
      mapper->Byte1 = 0;
    } else {
      // Has to run before the mesh and mapper are marked below, or it could clear the choice just
      // made. Its change flags are merged into the result.
      if (!(state & _SHIFT))
        flags |= Y3dScene_UnselectAll(scene, _UNSELECT_MESH, 1);
      object->Selection = 1;
      Y3dSel_ObjectModelsSetSelection(object, 1);
      mapper->Byte1 = 1;
    }
    flags |= _SELECTION;
  }
  Y3dTransformPanel_Update(nullptr, 0, 0, 3, -1, 3);
  return flags;
}

// Button 1 on a point: a point of a free-hand mapper starts a drag.
uint32_t _StartDrag(Y3dWindow *window, Y3dMesh *mesh, Y3dPolyGroup *group,
                    const _TextureItem &item, int32_t x, int32_t y)
{
  if (item.Mapper < 0 || item.Mapper >= group->Base.TextureMappers_Count)
    return 0;
  const YObject *mapper = group->Base.TextureMappers[item.Mapper];
  // Points can be dragged only under a free-hand mapper or a subclass of it. Other mappers, and an
  // empty mapper slot, get a message and no drag state is touched.
  if (!mapper || !_Y_IsSubClass(mapper->Class, &Y3dTextureMapperFreehand_class.Core)) {
    _Show(_MAPPER_MS,
          _NotFreehandMessage("Move TexCoord", _NameOf(mesh), _NameOf(group), mapper, false));
    return 0;
  }
  // The mapper index doubles as the ordinal of the ST attribute: mapper k belongs to the k-th ST
  // attribute of the node.
  char *st = _STOfNode(group, _Node(group, item.Item.index, item.Item.pointIndex), item.Mapper);
  if (!st)
    return 0;
  uint32_t flags = 0;
  const uint16_t marks = _GetFlags(st);
  // Hovering has usually highlighted the point already. A redraw is asked for only if the mark
  // really changes.
  if (!(marks & _ST_HIGHLIGHTED)) {
    _SetFlags(st, (uint16_t)(marks | _ST_HIGHLIGHTED));
    flags = _SELECTION;
  }
  // The drag state is split: the mesh goes into the shared Y3dp_PointMove and the rest into this
  // namespace's variables. _Drag needs both halves, so they are set together here and cleared
  // together in _ClearDrag.
  Y3dp_PointMove.ActiveGeometry = &mesh->VertexGeometry.Geometry.Object;
  _ActivePolyGroup = group;
  _ActivePolygonIndex = item.Item.index;
  _ActiveVertexNodeIndex = item.Item.pointIndex;
  _ActiveVertexAttributeSemantic = Y3dVtxAttribute_ST;
  // Turns the ordinal among ST attributes into a list position. With one other attribute followed
  // by two ST ones, mapper 1 becomes index 2.
  _ActiveVertexAttributeIndex = (int32_t)Y3dVertexNodeAttribute_GetIndex(
      &group->Base.VertexNodeAttributes, Y3dVtxAttribute_ST, item.Mapper);
  XyString *mode = XyString_New("Moving texcoord", XyFontDEFAULT);
  if (!Y3dp_PushPointerMode(Y3dpPointerModeMOVE_POINT, mode) && mode)
    XyString_Free(mode);
  float value[2];
  memcpy(value, st, sizeof value);
  // Hands over the coordinate as it is before the drag. _Drag computes the new position from Start
  // and StartOffset in the same shared record.
  Y3dp_PointMoveInit2D(window, _InteractionObject, x, y, 1, value[0], value[1], 0);
  Y3dp_PrintMessage(_LEVEL, 0, "Polygon %d VertexNode %d ST: % .4f,% .4f",
                    (int)item.Item.index, (int)item.Item.pointIndex, (double)value[0],
                    (double)value[1]);
  _StatusText text;
  _Show(0, _PointText(text, item.Item.index, item.Item.pointIndex, value).Take());
  return flags;
}

uint32_t _PressClick(Y3dWindow *window, Y3dScene *scene, const _TextureItem *first,
                     int32_t button, uint32_t state, int32_t x, int32_t y)
{
  if (!first)
    return state & _SHIFT ? 0 : Y3dScene_UnselectAll(scene, _UNSELECT_CLICK, 1);
  if (button != 1 || !_IsMesh(first->Item.object))
    return 0;
  auto *mesh = (Y3dMesh *)first->Item.object;
  auto *group = (Y3dPolyGroup *)first->Item.subObject;
  // An edge without a poly group belongs to a mesh-level cell, so the mesh's own mapper list is
  // used in place of the group's.
  if (first->Item.type == Y3DITEM_EDGE)
    return group ? _ChooseMapper(scene, mesh, group, *first, state)
                 : _ToggleMeshMapper(scene, mesh, *first, state);
  if (first->Item.type == Y3DITEM_VERTEX && group)
    return _StartDrag(window, mesh, group, *first, x, y);
  return 0;
}

uint32_t _Press(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y, int32_t button,
                uint32_t state, Y3dpUserInputContext *input)
{
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  // Tested before the transform panel and any picking, so in standby a press starts a band
  // whatever else is active. The tagging mode is pushed on top of standby, and _Release pops just
  // that one.
  if (mode && mode == Y3dpPointerModeSELECT_POINTS_STANDBY) {
    Y3dPointerMode *next = button == 1   ? Y3dpPointerModeSELECT_POINTS_SELECT
                           : button == 2 ? Y3dpPointerModeSELECT_POINTS_UNSELECT
                           : button == 3 ? Y3dpPointerModeSELECT_POINTS_INVERT
                                         : nullptr;
    if (next) {
      // Stores the fixed corner of the band. _PointerMove draws from it and _TagPoints picks from
      // it, so it must not be overwritten between press and release. Without a context they use
      // the current position, which gives a band of no extent.
      if (input) {
        input->X = x;
        input->Y = y;
      }
      Y3dp_PushPointerMode(next, nullptr);
    }
    return 0;
  }
  Y3dTransformPanel *panel = Y3dWindow_TransformPanel(window);
  // With at least one panel axis active, a press starts the interactive transform and does not
  // pick, so the selection stays as it is.
  if (panel && (panel->ScalingAxes || panel->RotationAxes || panel->TranslationAxes)) {
    // Targets has two slots, picked by the low bit of TargetIndex. From index 0, the index becomes
    // 1 and slot 1 receives the texture target; an index of 1 or more is left alone.
    if (Y3dTransformPanel_CurrentTarget(panel) != _TEXTURE_TARGET && panel->TargetIndex < 1) {
      panel->TargetIndex++;
      panel->Targets[panel->TargetIndex & 1] = _TEXTURE_TARGET;
      Y3dTransformPanel_Update(panel, 7, 7, 7, -2, 1);
    }
    _InteractiveTransformInit(scene, window);
    return 0;
  }
  if (button < 1 || button > 3 || Y3dp_PickBufferSize == 0)
    return 0;
  std::vector<_TextureItem> items;
  // Reserving here keeps a failed allocation from being taken for a click on nothing. _PickSquare
  // would report 0 items for it, and the press handlers would then clear the selection. Its own
  // later resize to the same size needs no memory.
  if (!_Reserve(items))
    return 0;
  if (mode && mode == Y3dpPointerModeSELECT_OBJECT) {
    const int64_t count = _PickSquare(window, scene, _PICK_OBJECT, x, y, items);
    return _PressSelectObject(scene, count > 0 ? &items[0] : nullptr, button, state);
  }
  // Besides the object selection above, clicks are handled only with no mode or in SELECT_NODE;
  // other modes ignore the press.
  if (mode && mode != Y3dpPointerModeSELECT_NODE)
    return 0;
  const int64_t count = _PickSquare(window, scene, _PICK_CLICK, x, y, items);
  return _PressClick(window, scene, count > 0 ? &items[0] : nullptr, button, state, x, y);
}

// ---- Releases ----

bool _IsTagging(const Y3dPointerMode *mode)
{
  // The null test comes first because the mode globals are pointers too: a null current mode would
  // otherwise match one that is unset.
  return mode && (mode == Y3dpPointerModeSELECT_POINTS_SELECT ||
                  mode == Y3dpPointerModeSELECT_POINTS_UNSELECT ||
                  mode == Y3dpPointerModeSELECT_POINTS_INVERT);
}

void _TagPoints(Y3dWindow *window, Y3dScene *scene, int32_t button, int32_t x, int32_t y,
                const Y3dpUserInputContext *input)
{
  Y3dpAreaFader &fader = _Y3dp_TagPointsAreaFader;
  // The band is faded out in the window where it was shown, and before the pick, so it goes away
  // even if nothing can be picked.
  if (fader.Window)
    Y3dWindow_AreaFadeOut(fader.Window, fader.Area, &fader);
  std::vector<_TextureItem> items;
  if (!_Reserve(items))
    return;
  // The width and height passed below may be negative, as the band can be drawn in either
  // direction. Pressing at x = 100 and releasing at 60 passes a width of -40, which the pick
  // function normalizes.
  const int32_t x0 = input ? input->X : x, y0 = input ? input->Y : y;
  const int32_t count = _Y3dWindow_RectanglePickItems(window, scene, Y3DITEM_VERTEX, items.data(),
                                                      x0, y0, x - x0, y - y0);
  std::vector<Y3dObject *> changed;
  for (int32_t i = 0; i < count; i++) {
    const _TextureItem &item = items[(size_t)i];
    auto *group = (Y3dPolyGroup *)item.Item.subObject;
    if (item.Item.type != Y3DITEM_VERTEX || !group)
      continue;
    char *st = _STOfNode(group, _Node(group, item.Item.index, item.Item.pointIndex), item.Mapper);
    if (!st)
      continue;
    const uint16_t flags = _GetFlags(st);
    // Bit 1 survives each operation. From a mark of 0x2, button 1 gives 0x3, button 2 leaves 0x2
    // and button 3 gives 0x3; from 0x3, both button 2 and button 3 give 0x2.
    const uint16_t tagged = button == 1   ? (uint16_t)(flags | _ST_SELECTED)
                            : button == 2 ? (uint16_t)(flags & ~_ST_SELECTED)
                                          : (uint16_t)(flags ^ _ST_SELECTED);
    _SetFlags(st, tagged);
    // Each mesh is listed once, so its callback runs once however many of its points were tagged.
    if ((tagged != flags || button == 3) &&
        std::find(changed.begin(), changed.end(), item.Item.object) == changed.end())
      changed.push_back(item.Item.object);
  }
  // The callbacks wait until all marks are written, so a listener sees the finished tagging rather
  // than part of it.
  for (Y3dObject *mesh : changed)
    _Y3dScene_CallCallbacks(scene, _REASON_TAGS, (int64_t)(intptr_t)mesh);
  Y3dWindows_RedrawByChangeFlags(scene, _SELECTION);
}

void _ClearDrag()
{
  // Puts back the initial values. _Drag tests them, so a pointer move after this changes no
  // coordinate.
  Y3dp_PointMove.ActiveGeometry = nullptr;
  _ActivePolyGroup = nullptr;
  _ActivePolygonIndex = _ActiveVertexNodeIndex = -1;
  _ActiveVertexAttributeSemantic = nullptr;
  _ActiveVertexAttributeIndex = -1;
}

uint32_t _Release(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y, int32_t button,
                  const Y3dpUserInputContext *input)
{
  if (button < 1 || button > 3)
    return 0;
  // Ends an interactive transform: with this at 0, a move without a pointer mode goes to _Hover
  // instead of _TransformDrag.
  _TransformEnabled = 0;
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  if (_IsTagging(mode)) {
    // The mode is popped before the points are tagged, so the callbacks run from _TagPoints no
    // longer see a tagging mode as current.
    Y3dp_PopPointerMode(mode);
    _TagPoints(window, scene, button, x, y, input);
  } else if (mode && (mode == Y3dpPointerModeSELECT_VERTEX || mode == Y3dpPointerModeSELECT_EDGE ||
                      mode == Y3dpPointerModeSELECT_POLYGON)) {
    Y3dp_PopPointerMode(mode);
  }
  _ClearDrag();
  return _SELECTION;
}

// ---- Pointer moves ----

uint32_t _Drag(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y)
{
  Y3dRay ray;
  // The ray's origin serves as the pointer's position in the texture plane; without a ray there is
  // no position and the move is ignored.
  if (!Y3dWindow_CastPrimaryRay(window, x, y, &ray, nullptr))
    return 0;
  const Y3dGridSettings *grid = Y3dWindow_GetGridSettings(window);
  const Y3dpPointMove &move = Y3dp_PointMove;
  const float s0 = move.Start[0], t0 = move.Start[1];
  float s = ray.Origin[0] + move.StartOffset[0];
  // Mirrors the vertical position about the starting value, since t runs against the ray's axis.
  // With t0 = 0.25 and an offset origin of 0.35, the result is 0.25 + (0.25 - 0.35) = 0.15.
  float t = t0 + (t0 - (ray.Origin[1] + move.StartOffset[1]));
  // Snapping applies to the coordinate itself, not to the distance moved, so the point lands on
  // the grid even if it started off it. The offsets are therefore computed afterwards: from 0.3 to
  // a snapped 0.5, ds is 0.2.
  if (grid && grid->SnapTo[0])
    s = Y3d_SnapCoordinateTo(s, grid->SnapSize[0]);
  if (grid && grid->SnapTo[1])
    t = Y3d_SnapCoordinateTo(t, grid->SnapSize[1]);
  const float ds = s - s0, dt = t - t0;

  Y3dObject *geometry = move.ActiveGeometry;
  Y3dPolyGroup *group = _ActivePolyGroup;
  // Checked on every move, because the drag state is global and may have been cleared since the
  // press. The index test keeps it inside the group's current attribute list.
  if (!_IsMesh(geometry) || !group || _ActivePolygonIndex < 0 || _ActiveVertexNodeIndex < 0 ||
      !_ActiveVertexAttributeSemantic || _ActiveVertexAttributeIndex < 0 ||
      _ActiveVertexAttributeIndex >= group->Base.VertexNodeAttributes.Count)
    return 0;
  const int64_t offset = _STOffsetAt(group, _ActiveVertexAttributeIndex);
  char *node = _Node(group, _ActivePolygonIndex, _ActiveVertexNodeIndex);
  if (offset < 0 || !node)
    return 0;
  char *st = node + offset;
  Y3dInteraction *interaction = _InteractionObject;
  // NewOperation works once per interaction, so one drag adds a single undo step and later moves
  // reuse its operator. It is cleared before the operator is created; if creation fails, the drag
  // goes on through the direct write further down.
  if (interaction && interaction->NewOperation && _OperatorTranslateVertexAttributes_class) {
    interaction->NewOperation = 0;
    auto *op = (_TranslateVertexAttributesOperator *)YOperator_New(
        _OperatorTranslateVertexAttributes_class);
    if (op) {
      const char *semantic = _ActiveVertexAttributeSemantic;
      // An empty semantic string would leave the undo name unfinished, so "Attribute" takes its
      // place.
      const std::string name = _Format("Move %s", *semantic ? semantic : "Attribute");
      YObject_SetName(&op->Operator.Object, YStrDup(name.c_str()), 0);
      if (_VertexAttributeEntry *e = _TranslatePoints_AddEntry(
              op, (Y3dMesh *)geometry, group, _ActiveVertexAttributeSemantic,
              _ActiveVertexAttributeIndex, 1)) {
        // Records the coordinate before this drag has written to it, along with the node's polygon
        // and node index. This has to precede the redo call below, which changes the point.
        memcpy(e->Values[0].Value, st, 2 * sizeof(float));
        e->Values[0].PolygonIndex = _ActivePolygonIndex;
        e->Values[0].VertexNodeIndex = _ActiveVertexNodeIndex;
      }
      op->Axes = 3;
      Y3dpUndoStack_AddOperator(&op->Operator, nullptr);
      _Interaction_SetOperation(interaction, &op->Operator);
    }
  }
  // The current operation may be of another kind, so its class is compared before the downcast. A
  // mismatch counts as having no operator.
  auto *op = interaction && interaction->Operation &&
                     interaction->Operation->Object.Class ==
                         (YClass *)_OperatorTranslateVertexAttributes_class
                 ? (_TranslateVertexAttributesOperator *)interaction->Operation
                 : nullptr;
  // Without an operator the coordinate is written straight into the node, with no undo step. This
  // path updates the mesh and redraws the windows itself, hence the return of 0.
  if (!op) {
    float value[2];
    memcpy(value, st, sizeof value);
    // An exact comparison is enough: while snapping holds the point on one grid position, s and t
    // come out the same and the redraw is skipped.
    if (value[0] == s && value[1] == t)
      return 0;
    value[0] = s, value[1] = t;
    memcpy(st, value, sizeof value);
    Y3dObject_UpdateForDisplay(geometry, 0x2000000, 0, scene);
    Y3dp_PrintMessage(_LEVEL, 0, "Texcoord:  % .4f,% .4f", (double)s, (double)t);
    Y3dWindows_RedrawByChangeFlags(scene, _TEXTURE_MAPPING);
    return 0;
  }
  // The offset is the total since the drag began, not the step since the last move, so the
  // operator's values are replaced rather than added to.
  op->Offset[0] = ds;
  op->Offset[1] = dt;
  // The panel shows the resulting coordinate here, whereas _TransformDrag shows the offset.
  if (Y3dTransformPanel *panel = Y3dWindow_TransformPanel(window))
    Y3dTransformPanel_UpdateTranslationUI(panel, 3, s, t, 0);
  const uint32_t flags = _TranslatePoints_Func(nullptr, &op->Operator, YOP_REDO);
  // Read back after the redo, so that the status line shows what is stored in the node rather than
  // what was asked for.
  float value[2];
  memcpy(value, st, sizeof value);
  _StatusText text;
  _Show(0, _PointText(text, _ActivePolygonIndex, _ActiveVertexNodeIndex, value).Take());
  Y3dWindows_RedrawByChangeFlags(scene, flags);
  op->Operator.ChangeFlags |= _SELECTION;
  return 0;
}

// The first polygon among the items in the pick square: a cell that a
// polygon pick draws whole comes with its polygons, and before them.
const _TextureItem *_PickPolygon(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                 std::vector<_TextureItem> &items)
{
  // The result points into the caller's vector, so it is valid only until items is cleared or
  // resized. A null result covers both an empty spot and a failed pick.
  const int64_t count = _PickSquare(window, scene, Y3DITEM_POLYGON, x, y, items);
  for (int64_t i = 0; i < count; i++)
    if (_PolygonOf(items[(size_t)i]))
      return &items[(size_t)i];
  return nullptr;
}

uint32_t _PaintPolygons(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y)
{
  std::vector<_TextureItem> items;
  XyString *hint = nullptr;
  uint32_t flags = 0;
  if (const _TextureItem *item = _PickPolygon(window, scene, x, y, items)) {
    Y3dPolyGroup *group = _PolygonOf(*item);
    _StatusText text;
    text.Plain("PolyGroup ");
    hint = _GroupName(text, (const Y3dMesh *)item->Item.object, group)
               .Plain(" Polygon #")
               .Plain(_Format("%d   ", (int)item->Item.index))
               .Take();
    Y3dPolygon &polygon = group->Polygons[item->Item.index];
    const bool on = Y3dp_PolygonSelectFlag & 1;
    // Polygons already in the wanted state are left alone, so moving about inside one polygon asks
    // for no redraw and never flips it back.
    if (((polygon.Flags & Y3DPOLYGON_SELECTED) != 0) != on) {
      polygon.Flags = on ? (uint16_t)(polygon.Flags | Y3DPOLYGON_SELECTED)
                         : (uint16_t)(polygon.Flags & ~Y3DPOLYGON_SELECTED);
      _SetPolygonSTs(group, item->Item.index, item->Attribute, on);
      flags = _SELECTION;
    }
  }
  // The hint is a separate string by now, and the picked item is no longer needed, so the buffer
  // can go before the message is shown.
  items.clear();
  items.shrink_to_fit();
  _Show(0, hint);
  return flags;
}

uint32_t _HoverPolygon(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y)
{
  std::vector<_TextureItem> items;
  XyString *hint = nullptr;
  if (const _TextureItem *item = _PickPolygon(window, scene, x, y, items)) {
    Y3dPolyGroup *group = _PolygonOf(*item);
    // The text tells what a press would do, which is the opposite of the polygon's current state.
    hint = _PolygonHint((const Y3dMesh *)item->Item.object, group, item->Item.index,
                        group->Polygons[item->Item.index].Flags & Y3DPOLYGON_SELECTED
                            ? " : Unselect Polygon"
                            : " : Select Polygon");
  }
  items.clear();
  items.shrink_to_fit();
  _Show(0, hint);
  return 0;
}

uint32_t _Hover(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y)
{
  // The old highlight is removed before the pick, so at most the point under the pointer stays
  // lit. The flag is kept even if nothing is picked next, or the point the pointer just left would
  // stay drawn as highlighted.
  uint32_t flags = Y3dScene_UnhighlightAll(scene, Y3DUNHIGHLIGHT_TEXTURE_POINTS) ? _SELECTION : 0;
  std::vector<_TextureItem> items;
  XyString *hint = nullptr;
  // The pick sorts points ahead of edges, so the first item is a point if the square contains one,
  // even when an edge is just as close.
  if (_PickSquare(window, scene, _PICK_CLICK, x, y, items) > 0 && _IsMesh(items[0].Item.object)) {
    const _TextureItem &item = items[0];
    auto *group = (Y3dPolyGroup *)item.Item.subObject;
    _StatusText text;
    if (item.Item.type == Y3DITEM_EDGE) {
      hint = text.Button("LMB", ": Move edge   ").Take();
    } else if (item.Item.type == Y3DITEM_VERTEX && group) {
      if (char *st = _STOfNode(group, _Node(group, item.Item.index, item.Item.pointIndex),
                               item.Mapper)) {
        _SetFlags(st, (uint16_t)(_GetFlags(st) | _ST_HIGHLIGHTED));
        flags |= _SELECTION;
        float value[2];
        memcpy(value, st, sizeof value);
        hint = _PointText(text, item.Item.index, item.Item.pointIndex, value)
                   .Button("LMB", " : Move point")
                   .Take();
      }
    }
  }
  items.clear();
  items.shrink_to_fit();
  _Show(0, hint);
  return flags;
}

uint32_t _TransformDrag(Y3dWindow *window, int32_t x, int32_t y)
{
  Y3dTransformPanel *panel = Y3dWindow_TransformPanel(window);
  Y3dInteraction *interaction = _InteractionObject;
  YOperator *current = interaction ? interaction->Operation : nullptr;
  // Only a texture translation that is already the current operation is moved here; it is not
  // created in this function. A pointer still at its base position changes nothing.
  if (!panel || !current || current->Object.Class != (YClass *)_OperatorTranslateVertexAttributes_class ||
      (x == Y3dp_BasePtr[0] && y == Y3dp_BasePtr[1]))
    return 0;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(window, nullptr);
  const float width = (float)window->Width, mag = camera ? camera->Mag[0] : 0;
  // Both values are divisors below. A missing camera counts as a magnification of 0 and ends up
  // here too.
  if (width <= 0 || mag == 0)
    return 0;
  // Texture units per pixel, as the view spans 2 / mag across its width. With 800 pixels and a mag
  // of 0.5 this is 2 / 400 = 0.005, so 40 pixels move the points by 0.2. Using it for both axes
  // keeps the motion even in a window that is not square.
  const float l = 2.0f / (width * mag);
  const float dx = (float)(x - Y3dp_BasePtr[0]) * l, dy = (float)(y - Y3dp_BasePtr[1]) * l;
  auto *op = (_TranslateVertexAttributesOperator *)current;
  // Measured from the base position, so each move replaces the previous offset.
  op->Offset[0] = dx;
  op->Offset[1] = dy;
  Y3dTransformPanel_UpdateTranslationUI(panel, 3, dx, dy, 0);
  return _TranslatePoints_Func(nullptr, current, YOP_REDO);
}

} // namespace

// Fills items with what was drawn inside the rectangle, points first, and returns their number, 0
// for nothing, or a negative code. The caller must provide room for Y3dp_PickBufferSize items, as
// no size is passed. Width and height may be negative or zero.
int32_t _Y3dWindow_RectanglePickItems(Y3dWindow *window, Y3dScene *scene, uint32_t pickMode,
                                      _TextureItem *items, int32_t x, int32_t y, int32_t width,
                                      int32_t height)
{
  if (Y3dp_PickBufferSize <= 0)
    return (int32_t)_NOTHING_TO_PICK;
  if (!window || !Y3dpWindow_Cast(window))
    return (int32_t)_NOT_AN_APP_WINDOW;
  // A window that is not shown yields an empty pick rather than an error.
  if (!items || !scene || (window->SetUpFlags & Y3DWINDOW_SHOWN) != Y3DWINDOW_SHOWN)
    return 0;
  std::vector<uint32_t> buffer;
  if (!_Y3dp_SelectionBufferResize(buffer))
    return 0;
  _MeshList meshes = {nullptr, 0};
  int64_t allocated = 0;
  // The array is allocated for this function, which frees it on both ways out below. The mesh name
  // in a hit record is an index into it, so it has to live until the records are decoded.
  Y3dScene_GetObjects(scene, Y3DITEM_MESH, 0, 0, &meshes.Objects, &meshes.Count, &allocated);
  if (meshes.Count <= 0) {
    free(meshes.Objects);
    return 0;
  }
  // The pick pass draws with OpenGL, so this window's context must be current first.
  Y3dWindow_GLMakeCurrent(window);
  // Turns a rectangle dragged left or up into one with a positive size: x = 100 with width -40
  // becomes 60 with width 40. A zero size becomes 1, so a click or a straight line still covers a
  // pixel.
  const int32_t cx = width < 0 ? x + width : x, cy = height < 0 ? y + height : y;
  const int32_t w = width == 0 ? 1 : abs(width), h = height == 0 ? 1 : abs(height);
  const int hits =
      Y3dView_GLDrawForPick2D(window, scene, pickMode, cx, cy, w, h, &meshes, buffer.data());
  // An overflowing pass reports -1: what fits in the buffer is still read.
  const int64_t records = hits < 0 ? INT64_MAX : hits;
  const size_t size = buffer.size();
  size_t at = 0;
  int32_t count = 0;
  // A record holds a name count, two depths and then the names, so one with 5 names takes 8 words.
  // The loop stops at the reported number of records, the end of the buffer or a full item array,
  // whichever comes first.
  for (int64_t r = 0; r < records && at + 3 <= size && count < Y3dp_PickBufferSize; r++) {
    const uint32_t n = buffer[at];
    // A count that cannot be right means the rest cannot be decoded, as each record's start
    // depends on the one before. This also ends the scan after an overflow, where the record limit
    // is INT64_MAX.
    if (n < 2 || at + 3 + n > size)
      break;
    const uint32_t nearDepth = buffer[at + 1], farDepth = buffer[at + 2];
    const uint32_t *names = &buffer[at + 3];
    // Advanced before the tests below, so that a skipped record is still stepped over.
    at += 3 + n;
    const int32_t meshIndex = (int32_t)names[_NAME_MESH];
    if (n < 3 || meshIndex < 0 || meshIndex >= meshes.Count)
      continue;
    const uint32_t kind = names[_NAME_KIND];
    if (kind != Y3DITEM_POLYGON && kind != Y3DITEM_EDGE && kind != Y3DITEM_VERTEX)
      continue;
    Y3dObject *object = meshes.Objects[meshIndex];
    if (!_IsMesh(object))
      continue;
    auto *mesh = (Y3dMesh *)object;
    // Cells of a mesh-level mapper have no valid group index. They get a null subObject, which is
    // how _PressClick tells them from the cells of a poly group.
    const int32_t groupIndex = (int32_t)names[_NAME_POLYGROUP];
    // Records differ in length by what was drawn, and a name beyond the record's end reads as -1.
    // The index and mapper checks elsewhere treat that as absent.
    auto name = [&](int i) { return n > (uint32_t)i ? (int32_t)names[i] : -1; };
    // The slot is taken only after all rejections, so the items have no gaps.
    _TextureItem &item = items[count++];
    item = _TextureItem{};
    item.Item.type = kind;
    item.Item.object = object;
    item.Item.subObject = groupIndex >= 0 && groupIndex < mesh->PolyGroups_Count
                              ? &mesh->PolyGroups[groupIndex]->Base.Header
                              : nullptr;
    item.Item.index = name(_NAME_POLYGON);
    item.Item.pointIndex = kind == Y3DITEM_VERTEX ? name(_NAME_VERTEXNODE) : -1;
    item.Item.nearDepth = nearDepth;
    item.Item.farDepth = farDepth;
    item.Attribute = name(_NAME_ATTRIBUTE);
    item.Mapper = name(_NAME_MAPPER);
    item.Texture = name(_NAME_TEXTURE);
  }
  // Sorts by kind alone, leaving depth out. Being stable, it keeps items of one kind in the order
  // their records came.
  std::stable_sort(items, items + count, [](const _TextureItem &a, const _TextureItem &b) {
    return _ItemZCompare(&a, &b) < 0;
  });
  free(meshes.Objects);
  return count;
}

int _ItemZCompare(const _TextureItem *a, const _TextureItem *b)
{
  // Items without an object compare equal to everything, which would not be a consistent order in
  // a mixed list. The sort above passes only items that have one.
  if (!a->Item.object || !b->Item.object)
    return 0;
  auto rank = [](uint32_t type) {
    return type == Y3DITEM_VERTEX ? 0 : type == Y3DITEM_EDGE ? 1 : type == Y3DITEM_POLYGON ? 2 : 3;
  };
  return rank(a->Item.type) - rank(b->Item.type);
}

// Here press is 1 for a press and 2 for a release; other values are ignored. The result is a set
// of change flags, 0 when there is nothing to redraw.
uint32_t _ButtonEvent(Y3dWindow *window, int32_t x, int32_t y, int32_t button, int32_t press,
                      uint32_t state, Y3dpUserInputContext *input)
{
  if (!window || !Y3dpWindow_Cast(window))
    return 0;
  Y3dScene *scene = Y3d_Scene;
  if (press == 1)
    return _Press(window, scene, x, y, button, state, input);
  if (press == 2)
    return _Release(window, scene, x, y, button, input);
  return 0;
}

uint32_t _PointerMove(Y3dWindow *window, int32_t x, int32_t y, uint32_t state,
                      Y3dpUserInputContext *input)
{
  Y3dScene *scene = Y3d_Scene;
  // Camera control gets the move first, and the view goes on only when it reports that it had
  // nothing to do. Panning or zooming thus neither hovers nor drags.
  if (Y3dp_CameraControlPointerMove(window, scene, x, y, state) != YRES_NOTHING_TO_DO)
    return 0;
  if (!window || !Y3dpWindow_Cast(window))
    return 0;
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  if (mode && mode == Y3dpPointerModeMOVE_POINT)
    return _Drag(window, scene, x, y);
  if (_IsTagging(mode)) {
    // The band is drawn only while the event state is nonzero, between the corner stored at the
    // press and the pointer.
    if (state) {
      Y3dpAreaFader &fader = _Y3dp_TagPointsAreaFader;
      const int32_t x0 = input ? input->X : x, y0 = input ? input->Y : y;
      Y3dpAreaFader_Show(&fader, window, &_TagOutline, &_TagFill, x0, y0, x, y);
    }
    Y3dWindow_Redraw(window, scene, _SELECTION, 0, 1);
    return 0;
  }
  if (mode && mode == Y3dpPointerModeSELECT_OBJECT)
    return Y3dp_PickBufferSize > 0 ? _HoverPolygon(window, scene, x, y) : 0;
  if (mode && mode == Y3dpPointerModeSELECT_POLYGON)
    return Y3dp_PickBufferSize > 0 ? _PaintPolygons(window, scene, x, y) : 0;
  if (mode && mode != Y3dpPointerModeSELECT_NODE)
    return 0;
  // A transform drag needs both no mode and _TransformEnabled. SELECT_NODE reaches this line too,
  // but goes on hovering.
  if (mode || !_TransformEnabled)
    return _Hover(window, scene, x, y);
  return _TransformDrag(window, x, y);
}

uint32_t _KeyEvent(Y3dWindow *window, uint16_t key, int32_t press, uint32_t, int32_t, int32_t)
{
  if (press != 1)
    return 0;
  if (!window || !Y3dpWindow_Cast(window))
    return _NOT_AN_APP_WINDOW;
  // The key values are character codes: 0x74 is t and 0x67, below, is g. The second works only
  // while the pick buffer has a size, since polygon selection depends on picking.
  if (key == 0x74) {
    _StatusText text;
    XyString *hint = text.Plain("Select points  ")
                         .Button("LMB", ": select points   ")
                         .Button("MMB", ": un-select points   ")
                         .Button("RMB", ": invert point selection")
                         .Take();
    // As with the other pushes, the hint belongs to the mode on success and is freed here on
    // failure.
    if (!Y3dp_PushPointerMode(Y3dpPointerModeSELECT_POINTS_STANDBY, hint) && hint)
      XyString_Free(hint);
  } else if (key == 0x67 && Y3dp_PickBufferSize != 0) {
    _StatusText text;
    XyString *hint =
        text.Plain("Select Geometry  ").Button("RMB", " Select / unselect Polygons").Take();
    if (!Y3dp_PushPointerMode(Y3dpPointerModeSELECT_OBJECT, hint) && hint)
      XyString_Free(hint);
  }
  return 0;
}

// ---- The header ----

namespace {

void _FollowShown(Y3dTextureView *view)
{
  // The toggle may be missing if its creation failed. Hiding it while everything is shown leaves
  // FollowSelection unchanged, so the setting is still there when it reappears.
  if (!view->FollowSelToggleW)
    return;
  if (view->ShowAll)
    XyWidget_Unmanage(view->FollowSelToggleW);
  else
    XyWidget_Manage(view->FollowSelToggleW);
}

} // namespace

// One callback serves all three toggles and tells them apart by widget pointer. The window arrives
// as the client data given at registration.
void _HeaderCB(XyWidget *toggle, void *window, void *)
{
  Y3dTextureView *view = _ViewOf((Y3dWindow *)window);
  if (!view || !toggle)
    return;
  const uint8_t set = XyToggleButton_GetState(toggle) ? 1 : 0;
  if (toggle == view->AllToggleW) {
    view->ShowAll = set;
    _FollowShown(view);
  } else if (toggle == view->SelGeoToggleW) {
    // The mode is stored as 1 or 2, not as 0 or 1; 2 stands for selecting by geometry, and the
    // header's initial state tests for the same value.
    view->SelectionMode = set ? 2 : 1;
  } else if (toggle == view->FollowSelToggleW) {
    view->FollowSelection = set;
  }
}

void _WindowHeaderGUI(Y3dWindow *window)
{
  Y3dTextureView *view = _ViewOf(window);
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  // A matrix already in place means the header was built, so a repeated call adds no second set.
  // If creating the matrix fails, the field stays null and a later call tries again.
  if (!view || !w || view->HeaderMatrixW)
    return;
  const uint64_t background = _W(&Xy_BackgroundRGBAiColor);
  XyWidget *matrix = _NewWidget("TextureViewHeaderMatrixW", XyMatrixWidget_class, w->HeaderLayoutW,
                                {{XyN(SizeY), 2},
                                 {XyN(Orientation), 1},
                                 {XyN(SpacingX), 0},
                                 {XyN(MarginSizeX), 0},
                                 {XyN(MarginSizeY), 0},
                                 {XyN(BackgroundColorPtr), background}});
  if (!matrix)
    return;
  view->HeaderMatrixW = matrix;
  view->View.HeaderW = matrix;
  // The toggles take their initial state from the view's fields, so a rebuilt header matches the
  // current settings. The callback is attached later and plays no part in this.
  view->AllToggleW =
      _NewWidget("All", XyToggleButton_class, matrix,
                 {{XyN(Set), view->ShowAll},
                  {XyN(ResizableX), 0},
                  {XyN(TipString8),
                   _W("Show global view of the UVs for all Meshes/PolyGroups in the Scene.")}});
  view->SelGeoToggleW = _NewWidget(
      "Sel Geo", XyToggleButton_class, matrix,
      {{XyN(SpacingLeft), 8},
       {XyN(Set), view->SelectionMode == 2},
       {XyN(ResizableX), 0},
       {XyN(TipString8),
        _W("Selection mode: Geometry. By default, clicking and mouse-overs check for texture map "
           "boundaries.\nThis makes panning and zooming faster, but if texture coordinates are "
           "far out of the 0...1 range, you\nmight want to select things by clicking on where "
           "the wireframe 'geometry' is (in texture-space).")}});
  view->FollowSelToggleW = _NewWidget(
      "Follow sel", XyToggleButton_class, matrix,
      {{XyN(SpacingLeft), 8},
       {XyN(Set), view->FollowSelection},
       {XyN(ResizableX), 0},
       {XyN(TipString8), _W("When the selection changes, switch to showing the UVs of the newly "
                            "selected Mesh/PolyGroup.")}});
  // A toggle that could not be created is null and is skipped, leaving the others working.
  for (XyWidget *toggle : {view->AllToggleW, view->SelGeoToggleW, view->FollowSelToggleW})
    if (toggle)
      XyAddCallback(toggle, XyN(ValueChangedCallback), _HeaderCB, window);
  // Applies the initial ShowAll value, which the callback would otherwise do only after the first
  // click.
  _FollowShown(view);
}

} // namespace y3d_texture
