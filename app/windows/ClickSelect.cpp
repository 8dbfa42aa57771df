// Click selection in the 3D windows: nodes under SELECT_NODE, and objects,
// poly groups, face contours and components under SELECT_OBJECT; and the
// node and object selections stored before a rubber-band drag.
#include "yapp/ClickSelect.h"
#include "yapp/WindowInput.h"

#include "PickSquare.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "ycore/Log.h"
#include "xy/String.h"
#include "y3d/Change.h"
#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/Object.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/Spline.h"
#include "y3d/VertexGeometry.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "yapp/WindowAreas.h"

// Turns a click in a 3D window into a change of selection. _Y3dWindow_ProcessSelect filters the
// click, stores the scene's present selections, picks at the pointer and passes the result to the
// handler that fits the pointer mode and button. A handler returns 2 when it acted on the
// selection and 0 when it did nothing. While Y3dp_SelectionMode is 0 a click replaces the
// selection and a click on nothing clears it. The stored lists are shared state: they own
// references to their items and are replaced as a pair.
Y3dpStoredSelection *_Y3dp_NodeSelections = nullptr, *_Y3dp_ObjectSelections = nullptr;
int64_t _Y3dp_NodeSelections_Count = 0, _Y3dp_ObjectSelections_Count = 0;
// This flag and the two after it are set by _PaintMode to 1 when the clicked component became
// selected and to 0 when it became unselected.
uint16_t Y3dp_PolygonSelectFlag = 0;
uint16_t Y3dp_EdgeSelectFlag = 0;
uint16_t Y3dp_VertexSelectFlag = 0;

namespace {

constexpr int _LEVEL = 8;
constexpr int32_t _SHORT_MS = 2500, _LONG_MS = 5000;
// The reason of the scene callbacks after spline segments change.
constexpr int32_t _REASON_SEGMENTS = 26;
// The object kinds the stored object selection holds (geometry, lights and
// cameras).
constexpr int32_t _STORED_OBJECT_KINDS = 1187584;
constexpr uint32_t _COMPONENT_KINDS = 0x1C02000, _GROUP_KINDS = 0x242000;
constexpr uint32_t _UNSELECT_NODES = 519, _UNSELECT_COMPONENTS = 536, _UNSELECT_GROUPS = 580,
                   _UNSELECT_OBJECTS = 518;

// The stored selections hold one reference per item.
void _FreeStored(Y3dpStoredSelection *&list, int64_t &count)
{
  // The list and count are reset together below, so a second call finds nothing to release.
  for (int64_t i = 0; i < count; i++)
    if (list[i].Object)
      _Y_Delete(list[i].Object);
  free(list);
  list = nullptr;
  count = 0;
}

// Without memory nothing is stored.
void _Store(Y3dpStoredSelection *&list, int64_t &count, void **items, int64_t n,
            int32_t (*selection)(void *))
{
  // The list must already have been freed, since the pointer is overwritten without a look at its
  // old value.
  if (n <= 0)
    return;
  list = (Y3dpStoredSelection *)malloc(sizeof(Y3dpStoredSelection) * (size_t)n);
  if (!list)
    return;
  for (int64_t i = 0; i < n; i++) {
    auto *item = (YObject *)items[i];
    // The reference keeps the item alive until _FreeStored, even if the scene lets go of it in
    // between. Items must not be null.
    item->RefCnt++;
    list[i] = {item, selection(items[i])};
  }
  // The count is set last, so after a failed allocation the list is null and the count still 0.
  count = n;
}

int32_t _NodeSelection(void *node) { return ((Y3dNode *)node)->Selection; }
int32_t _ObjectSelection(void *object) { return ((Y3dObject *)object)->Selection; }

bool _Replace() { return Y3dp_SelectionMode == 0; }

uint32_t _UnselectAll(Y3dScene *scene, uint32_t flags)
{
  // The scene is asked to unselect only in replace mode, and 2 is returned only if that call
  // reports a non-zero result. In other modes a click on nothing leaves the selection as it is.
  return _Replace() && Y3dScene_UnselectAll(scene, flags, 1) ? 2 : 0;
}

uint32_t _SelectNode(Y3dScene *scene, const _PickedSquare &picked, int32_t button)
{
  const Y3dItem *item = picked.First();
  Y3dNode *node = item && item->model ? &item->model->Node : nullptr;
  if (!node)
    return _UnselectAll(scene, _UNSELECT_NODES);
  // Button 1 toggles the node alone, button 2 its branch, and any other button that gets here its
  // tree.
  const int replace = _Replace();
  if (button == 1)
    Y3dSel_NodeToggleSelection(scene, node, replace, 1);
  else if (button == 2)
    Y3dSel_NodeBranchToggleSelection(scene, node, replace, 1);
  else
    Y3dSel_NodeTreeToggleSelection(scene, node, replace, 1);
  return 2;
}

// A component's paint state: pushes its selecting or unselecting mode and
// tells which component changed.
void _PaintMode(Y3dPointerMode *mode, uint16_t &flag, bool selected, const char *plural,
                const char *singular, int64_t index)
{
  // The caller passes the state after its toggle. Clicking the unselected polygon 7 therefore sets
  // the flag to 1, pushes "Selecting Polygons" and prints "Selected Polygon 7".
  flag = selected ? 1 : 0;
  char text[64];
  snprintf(text, sizeof text, "%s %s", selected ? "Selecting" : "Unselecting", plural);
  XyString *message = XyString_New(text, XyFontDEFAULT);
  // A refused push returns 0 without having touched the message, so it is still owned here and
  // must be freed.
  if (!Y3dp_PushPointerMode(mode, message))
    XyString_Free(message);
  Y3dp_PrintMessage(_LEVEL, _SHORT_MS, "%s %s %lld", selected ? "Selected" : "Unselected",
                    singular, (long long)index);
}

// A missing spline, missing CVs or an index out of range counts as unselected, so the toggle then
// asks for selection. With 4 CVs the valid segments are 0 to 3.
bool _SegmentSelected(const Y3dSpline *spline, int64_t segment)
{
  return spline && spline->CVs && segment >= 0 && segment < spline->NumOfCVs &&
         (spline->CVs[segment].SegmentFlags & Y3DSPLINESEG_SELECTED);
}

void _ToggleSegment(Y3dScene *scene, const Y3dItem &item)
{
  auto *spline = (Y3dSpline *)item.subObject;
  Y3dp_PrintMessage(_LEVEL, _LONG_MS, "Spline segment: %d", (int)item.pointIndex);
  if (_Y3dObject_IsA(item.object, Y3dFace_class)) {
    // Clearing comes before the segment's state is read, so the toggle below starts from what the
    // clear left behind.
    if (_Replace())
      Y3dSel_SceneUnselectAll(scene);
    const bool select = !_SegmentSelected(spline, item.pointIndex);
    Y3dSel_SplineSegmentSetSelection(scene, spline, item.pointIndex, select, 0, 0);
    Y3dSel_FaceContourSetSelection(scene, (Y3dFace *)item.object, nullptr, spline, select, 0, 0);
    // Written after the contour call, so this value is the one that remains on the spline.
    if (select && spline)
      spline->Geometry.Object.Selection = Y3DOBJSEL_SPLINE_SEGMENTS;
  } else {
    // For a spline that is not part of a face, replace mode is not consulted and only this segment
    // is toggled.
    Y3dSel_SplineSegmentSetSelection(scene, spline, item.pointIndex,
                                     !_SegmentSelected(spline, item.pointIndex), 0, 0);
  }
  _Y3dScene_CallCallbacks(scene, _REASON_SEGMENTS);
}

uint32_t _SelectComponent(Y3dScene *scene, const _PickedSquare &picked)
{
  const Y3dItem *item = picked.First();
  if (!item)
    return _UnselectAll(scene, _UNSELECT_COMPONENTS);
  switch (item->type) {
  case Y3DITEM_SPLINE_SEGMENT:
    _ToggleSegment(scene, *item);
    return 2;
  case Y3DITEM_POLYGON: {
    if (!_Y3dObject_IsA(item->object, Y3dMesh_class)) {
      Y3dp_PrintMessage(_LEVEL, _LONG_MS, "Object is not a Mesh");
      return 0;
    }
    auto *group = (Y3dPolyGroup *)item->subObject;
    // The picked index is checked against the group before it is used. With 6 polygons, 0 to 5
    // pass.
    if (!group || item->index < 0 || item->index >= group->Polygons_Count)
      return 0;
    Y3dPolygon *polygon = &group->Polygons[item->index];
    Y3dSel_TogglePolygonSelection(item->model, item->object, group, polygon);
    // The flags are read after the toggle, so the mode follows the polygon's new state.
    _PaintMode(Y3dpPointerModeSELECT_POLYGON, Y3dp_PolygonSelectFlag,
               polygon->Flags & Y3DPOLYGON_SELECTED, "Polygons", "Polygon", item->index);
    _Y3dScene_CallCallbacks(scene, Y3DREASON_POLYGONS_UNSELECTED,
                            (int64_t)(intptr_t)item->object, (int64_t)(intptr_t)group);
    return 2;
  }
  case Y3DITEM_EDGE: {
    auto *mesh = _Y3dObject_IsA(item->object, Y3dMesh_class) ? (Y3dMesh *)item->object : nullptr;
    if (!mesh || item->index < 0 || item->index >= mesh->NumOfEdges)
      return 0;
    Y3dEdge &edge = mesh->Edges[item->index];
    // The exclusive-or flips the selected bit alone and leaves the edge's other flags as they
    // were.
    edge.Flags ^= Y3DEDGE_SELECTED;
    _PaintMode(Y3dpPointerModeSELECT_EDGE, Y3dp_EdgeSelectFlag, edge.Flags & Y3DEDGE_SELECTED,
               "Edges", "Edge", item->index);
    Y3dMesh_EdgeFlagsUpdate(mesh);
    return 2;
  }
  case Y3DITEM_VERTEX: {
    if (!item->word)
      return 0;
    // The picked vertex is known only by its address, and its flags by their byte offset. Copying
    // the 16 bits out and back with memcpy makes no demand on type or alignment.
    char *flagsAt = (char *)item->word + Y3DVERTEX_FLAGS_OFFSET;
    uint16_t flags;
    memcpy(&flags, flagsAt, sizeof flags);
    flags ^= Y3DVERTEX_SELECTED;
    memcpy(flagsAt, &flags, sizeof flags);
    _PaintMode(Y3dpPointerModeSELECT_VERTEX, Y3dp_VertexSelectFlag, flags & Y3DVERTEX_SELECTED,
               "Vertices", "Vertex", item->pointIndex);
    return 2;
  }
  default:
    return 0;
  }
}

uint32_t _SelectGroup(Y3dScene *scene, const _PickedSquare &picked)
{
  const Y3dItem *item = picked.First();
  if (!item)
    return _UnselectAll(scene, _UNSELECT_GROUPS);
  const int replace = _Replace();
  // The kind of object decides what a group is: a contour of a face or a poly group of a mesh.
  // Other objects return 0 and, unlike a click on nothing, clear nothing.
  if (_Y3dObject_IsA(item->object, Y3dFace_class)) {
    auto *contour = (Y3dSpline *)item->subObject;
    if (!contour)
      return 0;
    // Any non-zero selection of the contour counts as selected, and the click then unselects it.
    Y3dSel_FaceContourSetSelection(scene, (Y3dFace *)item->object, nullptr, contour,
                                   !contour->Geometry.Object.Selection, replace, 1);
    return 2;
  }
  if (_Y3dObject_IsA(item->object, Y3dMesh_class) && item->subObject) {
    Y3dSel_MeshPolyGroupSelect(scene, (Y3dMesh *)item->object, (Y3dPolyGroup *)item->subObject,
                               3, replace, 1);
    return 2;
  }
  return 0;
}

uint32_t _SelectObject(Y3dScene *scene, const _PickedSquare &picked)
{
  const Y3dItem *item = picked.First();
  // An item without an object is treated like a click on nothing.
  if (!item || !item->object)
    return _UnselectAll(scene, _UNSELECT_OBJECTS);
  Y3dSel_ObjectToggleSelection(scene, item->object, _Replace(), 1);
  return 2;
}

// While a rubber band of this selection still fades, clicks wait for it.
bool _Fading(const Y3dpAreaFader &fader, const char *function, const char *what, int line)
{
  // A set window means the fade is still running. The click then ends with 0 before the stored
  // selections are touched.
  if (!fader.Window)
    return false;
  printf("%s() %s:%d %s\n", function, Y_FILE_NAME, line, what);
  fflush(stdout);
  return true;
}

} // namespace

void Y3dp_FreeNodeAndObjectSelection(void)
{
  _FreeStored(_Y3dp_NodeSelections, _Y3dp_NodeSelections_Count);
  _FreeStored(_Y3dp_ObjectSelections, _Y3dp_ObjectSelections_Count);
}

void Y3dp_StoreNodeAndObjectSelection(Y3dScene *scene)
{
  // The old lists go before the scene is tested, so a null scene leaves the store empty.
  Y3dp_FreeNodeAndObjectSelection();
  if (!scene)
    return;
  Y3dPointerList nodes = {nullptr, 0, 0};
  Y3dScene_GetNodes(scene, 0, &nodes);
  _Store(_Y3dp_NodeSelections, _Y3dp_NodeSelections_Count, nodes.Pointers, nodes.Count,
         _NodeSelection);
  // Only the temporary pointer array is freed. The nodes stay alive through the references taken
  // by _Store.
  free(nodes.Pointers);
  Y3dObject **objects = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dScene_GetObjects(scene, _STORED_OBJECT_KINDS, 0, 0, &objects, &count, &allocated);
  _Store(_Y3dp_ObjectSelections, _Y3dp_ObjectSelections_Count, (void **)objects, count,
         _ObjectSelection);
  free(objects);
}

uint32_t _Y3dWindow_ProcessSelect(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                                  int32_t button, uint32_t, Y3dpUserInputContext *context)
{
  if (button == 4 || button == 5 || Y3dp_PickBufferSize <= 0)
    return 0;
  if (_Fading(_Y3dp_SelectNodesAreaFader, __func__, "NodeRectSel", __LINE__) ||
      _Fading(_Y3dp_SelectObjectsAreaFader, __func__, "ObjectRectSel", __LINE__))
    return 0;
  // The position is recorded before the mode is tested, so the context receives it even in modes
  // that do not select.
  if (context) {
    context->X = x;
    context->Y = y;
  }
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  if (mode != Y3dpPointerModeSELECT_NODE && mode != Y3dpPointerModeSELECT_OBJECT)
    return 0;
  // Stored before the pick and the handlers, so the lists hold the state from before this click,
  // whatever the pick finds.
  Y3dp_StoreNodeAndObjectSelection(scene);
  _PickedSquare picked;
  if (mode == Y3dpPointerModeSELECT_NODE)
    return picked.Pick(window, scene, Y3DITEM_MODEL, x, y) ? _SelectNode(scene, picked, button)
                                                           : 0;
  // In object mode button 3 reaches for components and button 2 for groups, while the remaining
  // buttons fall through to whole objects.
  if (button == 3)
    return picked.Pick(window, scene, _COMPONENT_KINDS, x, y) ? _SelectComponent(scene, picked)
                                                              : 0;
  if (button == 2)
    return picked.Pick(window, scene, _GROUP_KINDS, x, y) ? _SelectGroup(scene, picked) : 0;
  return picked.Pick(window, scene, Y3DITEM_OBJECT, x, y) ? _SelectObject(scene, picked) : 0;
}
