// Delivery of a running pick's results: the event of a button press or a
// pointer move under PICK, the items in the pick square around the pointer
// with the hover marks on the first of them, or a picked material.
#include "yapp/WindowInput.h"

#include "PickSquare.h"

#include <stddef.h>
#include <string.h>

#include <vector>

#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Ray.h"
#include "y3d/Spline.h"
#include "y3d/VertexGeometry.h"
#include "yapp/Picking.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "ygl/Display.h"

namespace {

// A pick mode is tested against _ITEM_KINDS, while _MATERIAL_KINDS is what gets searched for when
// a material is wanted.
constexpr uint32_t _ITEM_KINDS = 0x1B05120, _MATERIAL_KINDS = 0x220000;
constexpr uint32_t _SELECTION = 0x2;
constexpr uint8_t _MARK = 0x01;
constexpr uint16_t _CV_MARK = 0x02;

void _SetVertexMark(void *vertex, bool on)
{
  // The vertex comes as an untyped pointer, so its 16 flag bits are copied out and back by byte
  // offset; memcpy needs neither alignment nor a matching type.
  char *flagsAt = (char *)vertex + Y3DVERTEX_FLAGS_OFFSET;
  uint16_t flags;
  memcpy(&flags, flagsAt, sizeof flags);
  flags = on ? (uint16_t)(flags | Y3DVERTEX_ACTIVE) : (uint16_t)(flags & ~Y3DVERTEX_ACTIVE);
  memcpy(flagsAt, &flags, sizeof flags);
}

void _SetMeshMark(Y3dMesh *mesh, bool on)
{
  if (!mesh)
    return;
  // Only the mark bit changes; the other highlight bits of the mesh are kept.
  uint8_t &mark = mesh->VertexGeometry.Geometry.Object.Highlight;
  mark = on ? (uint8_t)(mark | _MARK) : (uint8_t)(mark & ~_MARK);
}

bool _AnyMark()
{
  return _LastActiveEdge || _LastActiveVertex || _LastActiveCV || _LastActiveSpline ||
         _LastActiveMesh || _LastActivePolyGroup;
}

void _DropPolyGroupMark()
{
  if (_LastActivePolyGroup)
    _LastActivePolyGroup->HighlightFlags &= (uint8_t)~_MARK;
  _LastActivePolyGroup = nullptr;
}

// Forgets every mark; true when one was set.
bool _ClearMarks()
{
  // Has to be read first, because the steps below reset the pointers it looks at. The mesh is
  // unmarked while _LastActiveMesh still leads to it.
  const bool any = _AnyMark();
  _SetMeshMark(_LastActiveMesh, false);
  _DropPolyGroupMark();
  Y3dp_PickClearHoverMarks();
  return any;
}

// Moves the hover marks to the item; true when a mark changed.
bool _MoveMarks(const Y3dItem &item)
{
  // Each case first compares the item with the current marks and returns false if it is already
  // marked, so that a pointer resting on one item causes no redraw.
  switch (item.type) {
  case Y3DITEM_EDGE: {
    // An edge also marks the mesh it belongs to, so both must match to count as unchanged. An
    // object that isn't a mesh gives a null mesh, and then only the edge is marked.
    auto *edge = (Y3dEdge *)item.subObject;
    auto *mesh = _Y3dObject_IsA(item.object, Y3dMesh_class) ? (Y3dMesh *)item.object : nullptr;
    if (edge == _LastActiveEdge && mesh == _LastActiveMesh && !_LastActivePolyGroup)
      return false;
    _ClearMarks();
    if (edge)
      edge->Flags |= Y3DEDGE_ACTIVE;
    _LastActiveEdge = edge;
    _LastActiveMesh = mesh;
    _SetMeshMark(mesh, true);
    return true;
  }
  case Y3DITEM_SPLINE_CV: {
    // The control vertex itself comes in item.word and its spline in subObject. Only the former
    // gets a flag; the spline is just remembered.
    auto *cv = (Y3dSplineCV *)item.word;
    if (cv == _LastActiveCV && !_LastActiveEdge && !_LastActiveVertex)
      return false;
    const bool had = _ClearMarks();
    if (cv)
      cv->Flags |= _CV_MARK;
    _LastActiveCV = cv;
    _LastActiveSpline = (Y3dSpline *)item.subObject;
    return had || cv;
  }
  case Y3DITEM_VERTEX: {
    void *vertex = item.word;
    if (vertex == _LastActiveVertex && !_LastActiveEdge && !_LastActiveCV)
      return false;
    const bool had = _ClearMarks();
    if (vertex)
      _SetVertexMark(vertex, true);
    _LastActiveVertex = vertex;
    return had || vertex;
  }
  default:
    // Other kinds get no hover mark, but the old marks still have to go.
    return _ClearMarks();
  }
}

void _Redraw(Y3dWindow *window, Y3dScene *scene, Y3dpPickEvent &event)
{
  Y3dWindow_Redraw(window, scene, _SELECTION, 0, 1);
  // Tells the callback, which gets the event afterwards, that the window has already been redrawn.
  event.Redrawn = 1;
}

// The material of a picked point set, face or mesh, or null; a mesh's poly
// group in *group.
Y3dMaterial *_MaterialOf(const Y3dItem &item, Y3dPolyGroup **group)
{
  *group = nullptr;
  Y3dMaterial *material = nullptr;
  if (_Y3dObject_IsA(item.object, Y3dPointSet_class)) {
    material = ((Y3dPointSet *)item.object)->Material;
  } else if (_Y3dObject_IsA(item.object, Y3dFace_class)) {
    // The face's poly group serves only to find the material; *group stays null for a face.
    Y3dPolyGroup *contour = ((Y3dFace *)item.object)->PolyGroup;
    material = contour ? contour->Material : nullptr;
  } else if (_Y3dObject_IsA(item.object, Y3dMesh_class)) {
    *group = (Y3dPolyGroup *)item.subObject;
    // A mesh picked without a poly group falls back to its first one. With no groups at all *group
    // stays null, and the drawing material below is used.
    if (!*group) {
      auto *mesh = (Y3dMesh *)item.object;
      *group = mesh->PolyGroups_Count > 0 ? mesh->PolyGroups[0] : nullptr;
    }
    material = *group ? (*group)->Material : nullptr;
  } else {
    return nullptr;
  }
  return material ? material
                  : Y3dObject_GetDrawingMaterial(item.model ? &item.model->Node : nullptr,
                                                 item.object, 0);
}

bool _MaterialKind(uint32_t type)
{
  return type == Y3DITEM_MODEL || type == Y3DITEM_FACE || type == Y3DITEM_MESH ||
         type == Y3DITEM_POLYGROUP || type == Y3DITEM_POLYGON;
}

// Delivered and Stopped both end the pick without another callback; after NoItem the caller still
// reports the event, with no items.
enum class _MaterialPick { Delivered, NoItem, Stopped };

_MaterialPick _PickMaterial(Y3dWindow *window, Y3dScene *scene, Y3dpPickEvent &event)
{
  _PickSquareItems items;
  const int64_t count =
      _Y3dWindow_PickSquare(window, scene, _MATERIAL_KINDS, event.X, event.Y, items);
  if (count < 0)
    return _MaterialPick::Stopped;
  // The count is tested before items[0] is looked at, since the room may hold leftovers of an
  // earlier pick.
  if (count == 0 || !_MaterialKind(items[0].type))
    return _MaterialPick::NoItem;
  Y3dPolyGroup *group = nullptr;
  Y3dMaterial *material = _MaterialOf(items[0], &group);
  if (!material) {
    Y3dp_PrintMessage(8, 2500, "This object has no Material");
    return _MaterialPick::Stopped;
  }
  // The material in the model field, the poly group in the object field
  // and the group's texture-mapper list in the four words from the depths.
  Y3dItem item = {};
  item.type = Y3DITEM_MATERIAL;
  item.model = (Y3dModel *)material;
  item.object = (Y3dObject *)group;
  item.pointIndex = -1;
  if (group) {
    // Keeps the copy below from running into index: the fields from nearDepth up to it must fill
    // exactly the 16 bytes written.
    static_assert(offsetof(Y3dItem, index) - offsetof(Y3dItem, nearDepth) == 16);
    memcpy(&item.nearDepth, &group->Base.TextureMappers, 16);
  }
  Y3dp_PickCallbacFunc(&event, Y3dp_PickCallbackClientData, 1, &item);
  return _MaterialPick::Delivered;
}

// The room kept between picks, and whether a pick holds it now.
std::vector<Y3dItem> _KeptRoom;
bool _KeptRoomHeld = false;

} // namespace

// The room is chosen in the initialiser, before the body sets the flag. A pick started from
// another pick's callback finds the flag set and uses its own room, so the outer pick's items stay
// intact. The flag has no lock, so picks must stay on one thread.
_PickSquareItems::_PickSquareItems() : Room(_KeptRoomHeld ? &Own : &_KeptRoom)
{
  _KeptRoomHeld = true;
}

_PickSquareItems::~_PickSquareItems()
{
  // Only the holder of the kept room gives it back; a nested pick must leave the flag set for the
  // outer one.
  if (Room == &_KeptRoom)
    _KeptRoomHeld = false;
}

bool _PickSquareItems::Reserve(size_t size)
{
  // The room only grows, so later picks of the same size allocate nothing.
  if (Room->size() >= size)
    return true;
  try {
    Room->resize(size);
  } catch (...) {
    return false;
  }
  return true;
}

void _Y3dp_PickSquareFree(void)
{
  // Swapping with an empty vector releases the memory, which clear() would not. Nothing happens
  // while a pick holds the room.
  if (!_KeptRoomHeld)
    std::vector<Y3dItem>().swap(_KeptRoom);
}

int64_t _Y3dWindow_PickSquare(Y3dWindow *window, Y3dScene *scene, uint32_t kinds, int32_t x,
                              int32_t y, _PickSquareItems &items)
{
  if (Y3dp_PickBufferSize <= 0 || !items.Reserve((size_t)Y3dp_PickBufferSize))
    return -1;
  // The square is centred on the pointer: a size of 10 at x = 100 starts at 95, and a size of 5
  // starts at 98, as the half is rounded down.
  const int32_t size = Y3dp_Prefs.PickBoxSize;
  const int64_t count = Y3dWindow_RectanglePickItems(window, scene, kinds, items.data(),
                                                     x - size / 2, y - size / 2, size, size);
  return count < 0 ? -1 : count;
}

void _Y3dWindow_ProcessPick(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                            int32_t button, uint32_t state, int highlight)
{
  if (!Y3dp_PickCallbacFunc)
    return;
  Y3dpPickEvent event;
  memset(&event, 0, sizeof event);
  event.Reason = Y3DPPICK_BUTTON;
  event.X = x;
  event.Y = y;
  event.Window = window;
  const uint32_t mode = Y3dp_PickMode;
  bool rayCast = false;
  // The ray is cast ahead of the item search, so its fields also reach a callback that gets items.
  // When no camera is returned they stay zero.
  if (mode & Y3DITEM_WORLD_POSITION) {
    Y3dRay ray;
    Y3dModel *cameraModel = nullptr;
    if (Y3dCamera *camera = Y3dWindow_CastPrimaryRay(window, x, y, &ray, &cameraModel)) {
      rayCast = true;
      event.Camera = camera;
      event.CameraModel = cameraModel;
      memcpy(event.RayOrigin, ray.Origin, sizeof event.RayOrigin);
      memcpy(event.RayDirection, ray.Direction, sizeof event.RayDirection);
      // The ray's origin dropped onto z = 0: an origin of (3, 4, 9) gives (3, 4, 0).
      event.PlanePoint[0] = ray.Origin[0];
      event.PlanePoint[1] = ray.Origin[1];
      event.PlanePoint[2] = 0;
      memcpy(event.GridSnap, window->Grid.SnapSize, sizeof event.GridSnap);
      memcpy(event.GridSnapTo, window->Grid.SnapTo, sizeof event.GridSnapTo);
    }
  }
  event.State = state;
  event.Button = (uint32_t)button;
  bool noMaterialItem = false;
  if (mode & _ITEM_KINDS) {
    _PickSquareItems items;
    const int64_t count = _Y3dWindow_PickSquare(window, scene, mode, x, y, items);
    // A failed search ends the pick here: no callback, and the hover marks stay as they are.
    if (count < 0)
      return;
    if (count == 0) {
      // Old marks go even when highlight is off. Control then falls to the last test, which
      // decides whether an event without items is sent.
      if (_ClearMarks())
        _Redraw(window, scene, event);
    } else {
      // Marks move and the window is redrawn before the callback, so that event.Redrawn is already
      // right when it is read.
      if (highlight && _MoveMarks(items[0]))
        _Redraw(window, scene, event);
      // The items are lent for the length of this call only; the next pick may overwrite them.
      Y3dp_PickCallbacFunc(&event, Y3dp_PickCallbackClientData, count, items.data());
      return;
    }
  } else if (mode & Y3DITEM_MATERIAL) {
    switch (_PickMaterial(window, scene, event)) {
    case _MaterialPick::Delivered:
    case _MaterialPick::Stopped:
      return;
    case _MaterialPick::NoItem:
      noMaterialItem = true;
      break;
    }
  }
  // An item search that found nothing is reported only if a ray was cast or
  // Y3d_PickActivateOnMotion is set; an empty material search is reported in any case.
  if (rayCast || Y3d_PickActivateOnMotion || noMaterialItem)
    Y3dp_PickCallbacFunc(&event, Y3dp_PickCallbackClientData, 0, nullptr);
}
