// The pointer input of the 3D views: presses, releases and motion by the
// pointer mode on top of the stack, turned into point tagging, paint
// selection of polygons, edges and vertices, edge loops and connected
// polygons, rubber-band selection, point moves, picks for other tools,
// manipulator handling and interactive transforms.
#include "yapp/View3D.h"

#include "../windows/PickSquare.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "xy/App.h"
#include "xy/Font.h"
#include "xy/Traversal.h"
#include "xy/String.h"
#include "y3d/Change.h"
#include "y3d/Face.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/Spline.h"
#include "y3d/VertexGeometry.h"
#include "yapp/CameraControl.h"
#include "yapp/ClickSelect.h"
#include "yapp/DeleteNodes.h"
#include "yapp/Manipulators.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/PointMove.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/SelectionMode.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/Window.h"
#include "yapp/WindowAreas.h"
#include "yapp/WindowInput.h"
#include "ygl/Display.h"
#include "yrender/Rendering.h"

namespace {

// Returned by the button entry point alone when the window fails the cast; as an unsigned value it
// is 4294966794. The motion entry point returns 0 in the same case.
constexpr uint32_t _NOT_A_3D_WINDOW = (uint32_t)-502;
// The change flag for a selection redraw. Handlers either hand it to a redraw call themselves or
// return it, so that it reaches the caller of the two entry points at the end.
constexpr uint32_t _SELECTION = 0x2;
constexpr uint32_t _POINT_MATRIX_RESET = 0x8;
constexpr uint32_t _BUTTON1 = 0x100, _BUTTON2 = 0x200, _BUTTON3 = 0x400;
// Modifier and button bits of an X11 state: "a button or modifier held".
constexpr uint32_t _HELD = 0x1FFF;
// Picks for point moves and tagging ask for these kinds, while the items that come back are tested
// against the wider _CV_KINDS, so an item reported as a tangent handle takes the CV path too.
constexpr uint32_t _POINT_KINDS = Y3DITEM_VERTEX | Y3DITEM_SPLINE_CV;
constexpr uint32_t _CV_KINDS =
    Y3DITEM_SPLINE_CV | Y3DITEM_TANGENT_PREVIOUS | Y3DITEM_TANGENT_NEXT;
// Vertex flag "being moved"; tag of vertices and CVs.
constexpr uint16_t _VERTEX_MOVING = Y3DVERTEX_MARK;
// One bit serves both the vertex flags, reached by byte offset, and the Flags of a spline CV, so
// the tagging code applies the same three operations to either.
constexpr uint16_t _TAGGED = 0x1;
// The object kinds whose selection a rubber band compares.
constexpr int32_t _BAND_OBJECT_KINDS = 0x121f00;
constexpr uint32_t _UNSELECT_FOR_BAND = 0x283, _UNSELECT_COMPONENTS = 0x218;
constexpr int32_t _REASON_POLYGONS = 23, _REASON_COMPONENTS = 24, _REASON_TAGS = 25;
constexpr int _LEVEL = 8;
// Painted components show their message for the first time, errors for the second. Hover and
// point-move messages pass 0 in that place instead.
constexpr int32_t _PAINT_MS = 2500, _ERROR_MS = 5000;

const YcRGBAiColor _NodesOutline = {65535, 65535, 65535, 65535};
const YcRGBAiColor _ObjectsOutline = {8192, 57344, 57344, 65535};
const YcRGBAiColor _TagOutline = {65535, 65535, 20480, 65535};
// Channels run to 65535, so an alpha of 10752 is about 16 percent and the scene stays visible
// through the band.
const YcRGBAiColor _BandFill = {0, 6399, 65535, 10752};

// Caps Lock and Num Lock are lock states, not keys held down: with either
// on the pointer still hovers and bands as with none.
bool _Held(Y3dWindow *window, uint32_t state)
{
  // _HELD covers the eight modifier bits and the five button bits. With Num Lock on 0x10, a state
  // of 0x10 leaves nothing and counts as not held, while 0x110 leaves 0x100, button 1, and counts
  // as held.
  uint32_t locks = 0x2; // LockMask
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  // X11 gives Num Lock no fixed modifier bit, so its mask has to come from the display. Without a
  // drawing widget or a display only Caps Lock is masked out.
  if (XyDisplay *display = w && w->GLDrawingW ? Xy_GetDisplay(w->GLDrawingW) : nullptr)
    locks |= display->NumLockMask;
  return (state & _HELD & ~locks) != 0;
}

bool _TransformsEnabled(const Y3dTransformPanel *panel)
{
  // One kind of transform with an axis switched on is enough; a missing panel counts as all
  // transforms off.
  return panel && (panel->ScalingAxes || panel->RotationAxes || panel->TranslationAxes);
}

const Y3dPointerModeClass *_ModeClass(const Y3dPointerMode *mode)
{
  // The cast holds only while the class of every pointer mode is a Y3dPointerModeClass. A null
  // mode gives a null class, which lets callers test mode and handler in one condition.
  return mode ? (const Y3dPointerModeClass *)mode->Header.Class : nullptr;
}

void _Callbacks(Y3dScene *scene, int32_t reason, const void *word1, const void *word2 = nullptr)
{
  _Y3dScene_CallCallbacks(scene, reason, (int64_t)(intptr_t)word1, (int64_t)(intptr_t)word2);
}

// The items of the kinds under the pointer (the pick square) or in the
// rectangle between two corners, nearest first.
using _Picked = _PickedSquare;

bool _PickSquare(Y3dWindow *window, Y3dScene *scene, uint32_t kinds, int32_t x, int32_t y,
                 _Picked &picked)
{
  // False covers both an empty pick and a failed one. picked.Count still tells them apart
  // afterwards, and _SelectConnected relies on that.
  return picked.Pick(window, scene, kinds, x, y) && picked.Count > 0;
}

bool _PickRectangle(Y3dWindow *window, Y3dScene *scene, uint32_t kinds, int32_t x0, int32_t y0,
                    int32_t x1, int32_t y1, _Picked &picked)
{
  // Cleared before the early return, so that a failed reservation can't leave the count of an
  // earlier pick beside unusable items.
  picked.Count = 0;
  if (Y3dp_PickBufferSize <= 0 || !picked.Items.Reserve((size_t)Y3dp_PickBufferSize))
    return false;
  // The corners may come in any order, since a band can be dragged in any direction. Dragging from
  // (50, 40) to (20, 40) gives x 20, y 40, width 30 and height 1; the minimum of 1 keeps a
  // straight drag from asking for an empty rectangle.
  const int32_t x = std::min(x0, x1), y = std::min(y0, y1);
  const int32_t width = std::max(1, abs(x1 - x0)), height = std::max(1, abs(y1 - y0));
  const int64_t count = Y3dWindow_RectanglePickItems(window, scene, kinds, picked.Items.data(), x,
                                                     y, width, height);
  // A negative result is folded to 0, so loops over the picked items need only the count.
  picked.Count = count > 0 ? count : 0;
  return picked.Count > 0;
}

uint16_t _VertexFlags(const void *vertex)
{
  // The vertex is known here only as raw memory with its flags at a byte offset. Copying the bytes
  // avoids reading through a pointer of the wrong type or alignment.
  uint16_t flags;
  memcpy(&flags, (const char *)vertex + Y3DVERTEX_FLAGS_OFFSET, sizeof flags);
  return flags;
}

void _SetVertexFlags(void *vertex, uint16_t flags)
{
  memcpy((char *)vertex + Y3DVERTEX_FLAGS_OFFSET, &flags, sizeof flags);
}

void _PointMoveMatrices(const Y3dItem &item)
{
  // Fills the shared move state, and has to run before a move starts: the CV path passes
  // WorldToLocal on and the vertex path transforms by LocalToWorld. A model scaled to zero along
  // an axis has no inverse, in which case identity replaces whatever the previous move left there.
  Y3dpPointMove &move = Y3dp_PointMove;
  memcpy(move.LocalToWorld, item.model->Node.GlobalMatrix, sizeof(Y3dMatrix));
  if (!Y3dMatrix_Invert4x4(move.LocalToWorld, move.WorldToLocal))
    Y3dMatrix_LoadIdentity(move.WorldToLocal);
}

// A press in MOVE_POINT_STANDBY: a CV, one of its handles or a vertex
// under the pointer starts a point move.
void _StartPointMove(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y)
{
  _Picked picked;
  if (!_PickSquare(window, scene, _POINT_KINDS, x, y, picked))
    return;
  // A reference into the storage of picked, so it is good only as long as picked lives and isn't
  // picked into again.
  const Y3dItem &item = *picked.First();
  if (!item.model || !item.word)
    return;
  Y3dpPointMove &move = Y3dp_PointMove;
  if (item.type & _CV_KINDS) {
    // A spline is the picked object itself; for a face the spline is in the item's subObject. Any
    // other object carrying a CV item starts no move.
    Y3dSpline *spline = _Y3dObject_IsA(item.object, Y3dSpline_class)
                            ? (Y3dSpline *)item.object
                        : _Y3dObject_IsA(item.object, Y3dFace_class) ? (Y3dSpline *)item.subObject
                                                                     : nullptr;
    if (!spline)
      return;
    _PointMoveMatrices(item);
    float start[3] = {0, 0, 0};
    Y3dp_InitSplineCVMove(spline, (Y3dSplineCV *)item.word, item.pointIndex, (int32_t)item.type,
                          item.model->Node.GlobalMatrix, move.WorldToLocal, start);
    Y3dp_PointMoveInit(window, Y3dp_InteractionObject3D, x, y, 1, start[0], start[1], start[2]);
    move.ActiveGeometry = item.object;
    Y3dWindows_RedrawByChangeFlags(scene, _SELECTION);
    return;
  }
  if (!(item.type & Y3DITEM_VERTEX))
    return;
  _PointMoveMatrices(item);
  const uint16_t flags = _VertexFlags(item.word);
  // The flags are saved before the moving mark goes on, so SavedFlags holds the vertex as it was
  // before the press.
  move.SavedFlags = flags;
  _SetVertexFlags(item.word, (uint16_t)(flags | _VERTEX_MOVING));
  move.ActiveVertex = item.word;
  move.ActiveGeometry = item.object;
  float local[3];
  // The position is the first three floats of the vertex. The local copy is kept for the message,
  // because the transform below overwrites its argument in place.
  memcpy(local, item.word, sizeof local);
  float world[3] = {local[0], local[1], local[2]};
  Y3dMatrix_Transform3DDiv(move.LocalToWorld, world);
  Y3dp_PointMoveInit(window, Y3dp_InteractionObject3D, x, y, 1, world[0], world[1], world[2]);
  // Once the mode is pushed the message is no longer this function's to free; when the push fails
  // it still is. The same holds for the 'g' key's message in the views' key handler.
  XyString *message = XyString_New("Moving Vertex", XyFontDEFAULT);
  if (!Y3dp_PushPointerMode(Y3dpPointerModeMOVE_POINT, message))
    XyString_Free(message);
  Y3dp_PrintMessage(_LEVEL, 0, "Vertex #%d:  % .4f,% .4f,% .4f (local: % .4f,% .4f,% .4f)",
                    (int)item.pointIndex, world[0], world[1], world[2], local[0], local[1],
                    local[2]);
  Y3dWindows_RedrawByChangeFlags(scene, _SELECTION);
}

bool _AnyGroupSelected(const Y3dMesh *mesh)
{
  // Run after groups have been unselected, to learn whether the object still has a reason to be
  // marked. Null entries in the group array are skipped.
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++)
    if (mesh->PolyGroups[i] && mesh->PolyGroups[i]->Selected)
      return true;
  return false;
}

bool _AnyObjectSelected(const Y3dModel *model)
{
  for (int64_t i = 0; i < model->Objects_Count; i++)
    if (model->Objects[i] && model->Objects[i]->Selection)
      return true;
  return false;
}

// Button 3 on a polygon: the poly groups of the connected polygons are
// selected together, or unselected when the clicked one was selected.
void _TogglePolyGroups(Y3dModel *model, Y3dMesh *mesh, Y3dPolyGroup *clicked,
                       const Y3dConnectedPolygon *records, int64_t count)
{
  // Many of the connected polygons share a group, so each group is gathered once, in the order it
  // is first met.
  std::vector<Y3dPolyGroup *> groups;
  for (int64_t i = 0; i < count; i++)
    if (records[i].PolyGroup &&
        std::find(groups.begin(), groups.end(), records[i].PolyGroup) == groups.end())
      groups.push_back(records[i].PolyGroup);
  Y3dObject *object = &mesh->VertexGeometry.Geometry.Object;
  // The clicked group alone decides the direction for all. If it is unselected and a connected
  // neighbour is selected, both end up selected; if it is selected, both end up unselected,
  // whatever the neighbour was.
  if (!clicked->Selected) {
    for (Y3dPolyGroup *g : groups)
      g->Selected = 1;
    object->Selection = Y3DOBJSEL_POLYGROUPS;
    model->Node.Selection = Y3DSEL_HOLDS_SELECTED;
    return;
  }
  for (Y3dPolyGroup *g : groups)
    g->Selected = 0;
  // The marks are taken down from the inside out: the object loses its mark when no group in the
  // whole mesh is selected, then the model when no object is. The order matters, because the model
  // test reads the object mark just cleared.
  if (!_AnyGroupSelected(mesh))
    object->Selection = 0;
  if (!_AnyObjectSelected(model))
    model->Node.Selection = Y3DSEL_NONE;
}

// A press in SELECT_OBJECT_COMPONENT_MULTI: edge loops and connected
// polygons.
uint32_t _SelectConnected(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y,
                          int32_t button)
{
  // The wheel leaves before the selection is stored, so scrolling over a view doesn't replace the
  // stored one.
  if (button == 4 || button == 5)
    return 0;
  // Stored ahead of every change below, so that what is kept is the selection as it stood before
  // this press.
  Y3dp_StoreNodeAndObjectSelection(scene);
  if (button < 1 || button > 3)
    return 0;
  _Picked picked;
  if (!_PickSquare(window, scene, Y3DITEM_POLYGON | Y3DITEM_EDGE, x, y, picked)) {
    // A press on empty space clears the components only when Y3dp_SelectionMode is 0. A negative
    // count is a failed pick, not empty space, and must not cost the user the selection.
    if (picked.Count < 0 || Y3dp_SelectionMode)
      return 0;
    Y3dScene_UnselectAll(scene, _UNSELECT_COMPONENTS, 1);
    return _SELECTION;
  }
  const Y3dItem &item = *picked.First();
  if (item.type == Y3DITEM_EDGE) {
    if (!_Y3dObject_IsA(item.object, Y3dMesh_class))
      return 0;
    return Y3dSel_MeshSelectEdgeLoop((Y3dMesh *)item.object, item.index);
  }
  if (item.type != Y3DITEM_POLYGON)
    return 0;
  if (!_Y3dObject_IsA(item.object, Y3dMesh_class)) {
    Y3dp_PrintMessage(2, _ERROR_MS, "Object is not a Mesh");
    return 0;
  }
  auto *mesh = (Y3dMesh *)item.object;
  auto *group = (Y3dPolyGroup *)item.subObject;
  // The picked index is used as a subscript into the group's polygons, so it is checked against
  // that group first.
  if (!group || item.index < 0 || item.index >= group->Polygons_Count)
    return 0;
  // Marks are cleared in every group of the mesh, not just the clicked one, since the connected
  // polygons can lie in other groups and the search should start with no marks left from an
  // earlier one.
  for (int64_t g = 0; g < mesh->PolyGroups_Count; g++) {
    Y3dPolyGroup *each = mesh->PolyGroups[g];
    for (int64_t p = 0; each && p < each->Polygons_Count; p++)
      each->Polygons[p].Flags &= (uint16_t)~(Y3DPOLYGON_VISITED | Y3DPOLYGON_COLLECTED);
  }
  Y3dPolygon *polygon = &group->Polygons[item.index];
  Y3dConnectedPolygon *records = nullptr;
  const int64_t count =
      Y3dPolygon_GetAllConnectedPolygons(group, polygon, 5, button == 1, &records);
  if (button == 3) {
    if (item.model && _Y_IsSubClass(item.model->Node.Header.Class, &Y3dModel_class))
      _TogglePolyGroups(item.model, mesh, group, records, count);
  } else {
    // Read once before the loop, because the clicked polygon can be among the records and would
    // change the answer halfway. All the polygons then take the same state: clicking a selected
    // one unselects the lot, including those that were already unselected.
    const bool unselect = polygon->Flags & Y3DPOLYGON_SELECTED;
    for (int64_t i = 0; i < count; i++)
      if (Y3dPolygon *p = records[i].Polygon)
        p->Flags = unselect ? (uint16_t)(p->Flags & ~Y3DPOLYGON_SELECTED)
                            : (uint16_t)(p->Flags | Y3DPOLYGON_SELECTED);
  }
  free(records);
  _Callbacks(scene, _REASON_POLYGONS, mesh, group);
  return _SELECTION;
}

// With no pointer mode: the manipulators, else an interactive transform.
uint32_t _PressTransform(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y)
{
  if (!_TransformsEnabled(Y3dWindow_TransformPanel(window)))
    return 0;
  // Works on a copy, so that the update from the renderer doesn't alter the shared normal context.
  Y3dDrawContext context = Y3dp_NormalDrawContext;
  Y3dDrawContext_UpdateFromRenderer(&context, nullptr);
  uint32_t flags = 0;
  // The final 1 marks a press; _Move makes the same call with 0 for a hover. Only when no
  // manipulator takes the press does an interactive transform begin, which _Move then drags.
  if (_Y3dWindow_ManipulatorsPick(window, &context, scene, Y3dp_InteractionObject3D, x, y, &flags,
                                  1))
    return flags;
  _Y3dp_InteractiveTransformInit(window, scene);
  return flags;
}

uint32_t _Press(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y, int32_t button,
                uint32_t state, Y3dpUserInputContext *input)
{
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3);
  // Each comparison below also asks for a non-null mode. Without that, a mode global that is still
  // null would equal "no mode" and its branch would take presses meant for the manipulators.
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  const bool wheel = button == 4 || button == 5;
  if (mode && mode == Y3dpPointerModeDELETING) {
    // As the mode's prompt says: the left button deletes the model under
    // the pointer, the middle one its branch, the right one its tree.
    _Picked picked;
    if (wheel || !_PickSquare(window, scene, Y3DITEM_MODEL, x, y, picked))
      return 0;
    if (Y3dModel *model = picked.First()->model; model && button >= 1 && button <= 3)
      Y3dp_NodeDelete(scene, &model->Node, button);
    // Every change flag except the top bit, as deleting a node can affect anything on show.
    return 0x7fffffff;
  }
  if (mode && mode == Y3dpPointerModePICK) {
    if (!wheel && Y3dp_PickCallbacFunc)
      _Y3dWindow_ProcessPick(window, scene, x, y, button, state, 0);
    return 0;
  }
  if (mode && mode == Y3dpPointerModeMOVE_POINT_STANDBY) {
    if (button == 1)
      _StartPointMove(window, scene, x, y);
    return 0;
  }
  if (mode && (mode == Y3dpPointerModeSELECT_NODE || mode == Y3dpPointerModeSELECT_OBJECT))
    return _Y3dWindow_ProcessSelect(window, scene, x, y, button, state, input);
  if (mode && mode == Y3dpPointerModeSELECT_POINTS_STANDBY) {
    // The first corner of the band is stored here, before the mode changes; _Move and _Release
    // read it back from the same input context. A press with another button moves the corner but
    // pushes no mode.
    if (input) {
      input->X = x;
      input->Y = y;
    }
    Y3dPointerMode *tagging = button == 1   ? Y3dpPointerModeSELECT_POINTS_SELECT
                              : button == 2 ? Y3dpPointerModeSELECT_POINTS_UNSELECT
                              : button == 3 ? Y3dpPointerModeSELECT_POINTS_INVERT
                                            : nullptr;
    if (tagging)
      Y3dp_PushPointerMode(tagging, nullptr);
    return 0;
  }
  if (mode && mode == Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI)
    return _SelectConnected(window, scene, x, y, button);
  // Modes without a branch above are served by their class. The action passed is 1 for a press
  // here and 2 for a release in _Release.
  if (const Y3dPointerModeClass *cls = _ModeClass(mode); cls && cls->ButtonEvent)
    return cls->ButtonEvent(window, x, y, button, 1, state, input);
  return _PressTransform(window, scene, x, y);
}

// The tags of the points in the rubber band: 1 sets, 2 clears, 3 inverts.
void _TagPoints(Y3dScene *scene, int32_t button, int32_t x, int32_t y,
                const Y3dpUserInputContext *input)
{
  // The window comes from the fader, that is, from where the band was shown, not from the release
  // event. With no window there was no band, and nothing is tagged.
  Y3dpAreaFader &fader = _Y3dp_TagPointsAreaFader;
  Y3dWindow *window = fader.Window;
  if (!window)
    return;
  // The extra reference keeps the window alive through the fade-out, the callbacks and the display
  // updates; it is given back once they are done.
  window->Header.RefCnt++;
  Y3dWindow_AreaFadeOut(window, fader.Area, &fader);
  const int32_t x0 = input ? input->X : x, y0 = input ? input->Y : y;
  _Picked picked;
  std::vector<Y3dObject *> changed;
  auto note = [&](Y3dObject *object) {
    if (object && std::find(changed.begin(), changed.end(), object) == changed.end())
      changed.push_back(object);
  };
  if (_PickRectangle(window, scene, _POINT_KINDS, x0, y0, x, y, picked)) {
    for (int64_t i = 0; i < picked.Count; i++) {
      const Y3dItem &item = picked.Items[i];
      if (!item.word)
        continue;
      if (item.type & _CV_KINDS) {
        auto *cv = (Y3dSplineCV *)item.word;
        // From flags 0x5, button 1 leaves 0x5, while buttons 2 and 3 both give 0x4. From 0x4,
        // button 2 leaves 0x4 and button 3 gives 0x5.
        cv->Flags = button == 1   ? (uint16_t)(cv->Flags | _TAGGED)
                    : button == 2 ? (uint16_t)(cv->Flags & ~_TAGGED)
                    : button == 3 ? (uint16_t)(cv->Flags ^ _TAGGED)
                                  : cv->Flags;
        if (button == 2 || button == 3)
          note(item.object);
      } else if (item.type & Y3DITEM_VERTEX) {
        const uint16_t flags = _VertexFlags(item.word);
        const uint16_t tagged = button == 1   ? (uint16_t)(flags | _TAGGED)
                                : button == 2 ? (uint16_t)(flags & ~_TAGGED)
                                : button == 3 ? (uint16_t)(flags ^ _TAGGED)
                                              : flags;
        // A vertex already in the wanted state is left alone, so an object whose vertices didn't
        // change gets no callback and no display update on their account.
        if (tagged != flags) {
          _SetVertexFlags(item.word, tagged);
          note(item.object);
        }
      }
    }
  }
  // Told only after all points have their new tags, and once per object however many of its points
  // were in the band.
  for (Y3dObject *object : changed) {
    _Callbacks(scene, _REASON_TAGS, object);
    Y3dObject_UpdateForDisplay(object, 2, 0, scene);
  }
  _Y_Delete(&window->Header);
  Y3dWindows_RedrawByChangeFlags(scene, _SELECTION);
}

uint32_t _Release(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y, int32_t button,
                  uint32_t state, Y3dpUserInputContext *input)
{
  uint32_t flags = 0;
  // Runs on every release, with or without a pointer mode, so that an interactive matrix never
  // outlives the drag. The comparison is by bytes: it spares the reset flag, and the work it
  // causes, when the matrix is already identity.
  if (Y3dTransformGlobals3D *g = Y3dp_TransformGlobals3D()) {
    Y3dMatrix identity;
    Y3dMatrix_LoadIdentity(identity);
    if (memcmp(g->Matrix, identity, sizeof identity) != 0) {
      memcpy(g->Matrix, identity, sizeof identity);
      flags |= _POINT_MATRIX_RESET;
    }
  }
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  if (!mode)
    return flags;
  if (mode == Y3dpPointerModeSELECT_POINTS_SELECT || mode == Y3dpPointerModeSELECT_POINTS_UNSELECT ||
      mode == Y3dpPointerModeSELECT_POINTS_INVERT) {
    Y3dp_PopPointerMode(mode);
    _TagPoints(scene, button, x, y, input);
  } else if (mode == Y3dpPointerModeSELECT_VERTEX || mode == Y3dpPointerModeSELECT_EDGE ||
             mode == Y3dpPointerModeSELECT_POLYGON) {
    // The painting modes outlast the release of buttons 1 and 2. Painting goes on with plain
    // motion, as _Move doesn't look at the button state for them, until button 3 is released.
    if (button == 3)
      Y3dp_PopPointerMode(mode);
  } else if (const Y3dPointerModeClass *cls = _ModeClass(mode); cls && cls->ButtonEvent) {
    flags |= cls->ButtonEvent(window, x, y, button, 2, state, input);
  }
  return flags;
}

// ---- Motion ----

void _ShowInfo(Y3dWindow *window, Y3dScene *scene, Y3dPointerMode *mode, int32_t what, int32_t x,
               int32_t y)
{
  if (XyString *text = Y3dWindow_GetInfoOnObjectUnderPointer(window, scene, mode, what, x, y)) {
    Y3dp_PrintCompoundMessage(_LEVEL, 0, text);
    XyString_Free(text);
  }
}

// The first item under the pointer when it is of the kind, or null.
const Y3dItem *_PickFirst(Y3dWindow *window, Y3dScene *scene, uint32_t kind, int32_t x,
                          int32_t y, _Picked &picked)
{
  if (!_PickSquare(window, scene, kind, x, y, picked))
    return nullptr;
  const Y3dItem *item = picked.First();
  // Only the nearest item counts. If it is of another kind the result is null, even when an item
  // of the wanted kind lies behind it. The pointer returned points into picked, so picked must
  // outlive it.
  return item->type == kind ? item : nullptr;
}

// A painted component: its message, the scene told, a redraw.
uint32_t _Painted(Y3dScene *scene, bool wasSelected, const char *what, int64_t index,
                  int32_t reason, const void *word1, const void *word2 = nullptr)
{
  Y3dp_PrintMessage(_LEVEL, _PAINT_MS, "%s %s %d", wasSelected ? "Unselected" : "Selected", what,
                    (int)index);
  _Callbacks(scene, reason, word1, word2);
  return _SELECTION;
}

// Paints the component under the pointer into the state of the first
// click.
uint32_t _PaintPolygon(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y)
{
  _Picked picked;
  const Y3dItem *item = _PickFirst(window, scene, Y3DITEM_POLYGON, x, y, picked);
  auto *group = item ? (Y3dPolyGroup *)item->subObject : nullptr;
  if (!group || item->index < 0 || item->index >= group->Polygons_Count)
    return 0;
  Y3dPolygon *polygon = &group->Polygons[item->index];
  const bool before = polygon->Flags & Y3DPOLYGON_SELECTED;
  // Y3dp_PolygonSelectFlag is the state being painted. When it is set, a selected polygon is
  // skipped and an unselected one toggled, so crossing the same polygon again doesn't flip it
  // back. The edge and vertex versions follow the same rule with their own flags.
  if (before == (Y3dp_PolygonSelectFlag != 0) ||
      !Y3dSel_TogglePolygonSelection(item->model, item->object, group, polygon))
    return 0;
  return _Painted(scene, before, "Polygon", item->index, _REASON_POLYGONS, item->object, group);
}

uint32_t _PaintEdge(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y)
{
  _Picked picked;
  const Y3dItem *item = _PickFirst(window, scene, Y3DITEM_EDGE, x, y, picked);
  auto *mesh =
      item && _Y3dObject_IsA(item->object, Y3dMesh_class) ? (Y3dMesh *)item->object : nullptr;
  if (!mesh || item->index < 0 || item->index >= mesh->NumOfEdges)
    return 0;
  Y3dEdge &edge = mesh->Edges[item->index];
  const bool before = edge.Flags & Y3DEDGE_SELECTED;
  if (before == (Y3dp_EdgeSelectFlag != 0))
    return 0;
  // A toggle is enough, since the test above has shown that the edge differs from the painted
  // state. The mesh is brought up to date after the flag changes, before the scene is told.
  edge.Flags ^= Y3DEDGE_SELECTED;
  Y3dMesh_EdgeFlagsUpdate(mesh);
  return _Painted(scene, before, "Edge", item->index, _REASON_COMPONENTS, mesh);
}

uint32_t _PaintVertex(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y)
{
  _Picked picked;
  const Y3dItem *item = _PickFirst(window, scene, Y3DITEM_VERTEX, x, y, picked);
  if (!item || !item->word)
    return 0;
  const uint16_t flags = _VertexFlags(item->word);
  const bool before = flags & Y3DVERTEX_SELECTED;
  if (before == (Y3dp_VertexSelectFlag != 0))
    return 0;
  _SetVertexFlags(item->word, (uint16_t)(flags ^ Y3DVERTEX_SELECTED));
  return _Painted(scene, before, "Vertex", item->pointIndex, _REASON_COMPONENTS, item->object);
}

// Every node's and every object's selection, in scene order.
struct _Selections {
  // Two snapshots are compared position by position, which works only while no node or object is
  // added, removed or reordered between them.
  std::vector<int32_t> Nodes, Objects;
  bool HasObjects = false;
};

_Selections _SaveSelections(Y3dScene *scene)
{
  _Selections s;
  Y3dPointerList nodes = {nullptr, 0, 0};
  Y3dScene_GetNodes(scene, 0, &nodes);
  for (int64_t i = 0; i < nodes.Count; i++)
    s.Nodes.push_back(((Y3dNode *)nodes.Pointers[i])->Selection);
  // Frees the list alone; the nodes in it belong to the scene. The object array below is treated
  // the same way.
  free(nodes.Pointers);
  Y3dObject **objects = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dScene_GetObjects(scene, _BAND_OBJECT_KINDS, 0, 0, &objects, &count, &allocated);
  for (int64_t i = 0; i < count; i++)
    s.Objects.push_back(objects[i]->Selection);
  s.HasObjects = count > 0;
  free(objects);
  return s;
}

void _RestoreStored(const Y3dpStoredSelection *list, int64_t count, bool nodes)
{
  // The nodes argument has to match the list: it decides whether Object is written as a node or as
  // an object, whose Selection fields belong to different types. Entries with a null Object are
  // skipped.
  for (int64_t i = 0; i < count; i++) {
    if (!list[i].Object)
      continue;
    if (nodes)
      ((Y3dNode *)list[i].Object)->Selection = list[i].Selection;
    else
      ((Y3dObject *)list[i].Object)->Selection = list[i].Selection;
  }
}

uint32_t _RubberBand(Y3dWindow *window, Y3dScene *scene, Y3dPointerMode *mode, int32_t x,
                     int32_t y, uint32_t state, const Y3dpUserInputContext *input)
{
  const int32_t x0 = input ? input->X : Y3dp_UserInputContext.X;
  const int32_t y0 = input ? input->Y : Y3dp_UserInputContext.Y;
  const int32_t d = Y3dp_Prefs.DragSelectThreshold;
  // Either axis can start the band. With a threshold of 5, an offset of (3, 4) only shows the
  // hover information, while (3, 5) begins selecting.
  if (!(state & (_BUTTON1 | _BUTTON2 | _BUTTON3)) || Y3dp_PickBufferSize <= 0 ||
      (abs(x - x0) < d && abs(y - y0) < d)) {
    _ShowInfo(window, scene, mode, 0, x, y);
    return 0;
  }
  // When several buttons are held the lowest wins. For nodes, 1 selects the node, 2 its branch and
  // 3 its tree; objects are selected alike with any button.
  const int32_t kind = (state & _BUTTON1) ? 1 : (state & _BUTTON2) ? 2 : 3;
  _ShowInfo(window, scene, mode, kind, x, y);
  // Taken before the selection is rebuilt below. Each motion first goes back to the starting
  // point, either nothing or the stored selection, and then adds what the band now covers, so
  // items drop out again as the band shrinks. Comparing afterwards tells a real change from a
  // rebuild that ends where it began.
  const _Selections before = _SaveSelections(scene);
  if (Y3dp_SelectionMode == 0) {
    Y3dScene_UnselectAll(scene, _UNSELECT_FOR_BAND, 1);
  } else {
    _RestoreStored(_Y3dp_NodeSelections, _Y3dp_NodeSelections_Count, true);
    _RestoreStored(_Y3dp_ObjectSelections, _Y3dp_ObjectSelections_Count, false);
  }
  const bool nodes = mode == Y3dpPointerModeSELECT_NODE;
  _Picked picked;
  if (_PickRectangle(window, scene, nodes ? Y3DITEM_MODEL : Y3DITEM_OBJECT, x0, y0, x, y,
                     picked)) {
    for (int64_t i = 0; i < picked.Count; i++) {
      const Y3dItem &item = picked.Items[i];
      if (nodes && item.model) {
        Y3dNode *node = &item.model->Node;
        if (kind == 1)
          Y3dSel_NodeSelect(scene, node, 0, 0);
        else if (kind == 2)
          Y3dSel_NodeSelectBranch(scene, node, 0, 0);
        else
          Y3dSel_NodeSelectTree(scene, node, 0, 0);
      } else if (!nodes && item.object) {
        Y3dSel_ObjectSelect(scene, item.object, 0, 0);
      }
    }
  }
  Y3dpAreaFader_Show(nodes ? &_Y3dp_SelectNodesAreaFader : &_Y3dp_SelectObjectsAreaFader, window,
                     nodes ? &_NodesOutline : &_ObjectsOutline, &_BandFill, x0, y0, x, y);
  const _Selections after = _SaveSelections(scene);
  const bool changed = before.Nodes != after.Nodes ||
                       ((nodes || before.HasObjects) && before.Objects != after.Objects);
  if (changed)
    return _SELECTION;
  // The selection is the same but the band has moved, so this window alone is redrawn and 0 is
  // returned, which reports no change.
  Y3dWindow_Redraw(window, scene, _SELECTION, 0, 1);
  return 0;
}

uint32_t _Move(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y, uint32_t state,
               Y3dpUserInputContext *input)
{
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  if (!mode) {
    uint32_t flags = 0;
    // Hovering over the manipulators is tested only with no button or modifier held, so a drag in
    // progress doesn't pick new handles. If the hover reports a change, its flags are returned at
    // once and no transform is dragged in that call.
    if (!_Held(window, state)) {
      Y3dDrawContext context = Y3dp_NormalDrawContext;
      Y3dDrawContext_UpdateFromRenderer(&context, nullptr);
      _Y3dWindow_ManipulatorsPick(window, &context, scene, Y3dp_InteractionObject3D, x, y, &flags,
                                  0);
      if (flags)
        return flags;
    }
    if (_TransformEnabled)
      flags |= _Y3dp_InteractiveTransformDrag(window, scene, x, y, state);
    return flags;
  }
  if (mode == Y3dpPointerModeSELECT_POLYGON)
    return _PaintPolygon(window, scene, x, y);
  if (mode == Y3dpPointerModeSELECT_EDGE)
    return _PaintEdge(window, scene, x, y);
  if (mode == Y3dpPointerModeSELECT_VERTEX)
    return _PaintVertex(window, scene, x, y);
  if (mode == Y3dpPointerModeMOVE_POINT) {
    Y3dp_MovePoint(window, x, y, state);
    return 0;
  }
  if (mode == Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI) {
    _ShowInfo(window, scene, mode, 0, x, y);
    return 0;
  }
  if (mode == Y3dpPointerModeSELECT_NODE || mode == Y3dpPointerModeSELECT_OBJECT)
    return _RubberBand(window, scene, mode, x, y, state, input);
  if (mode == Y3dpPointerModeSELECT_POINTS_SELECT || mode == Y3dpPointerModeSELECT_POINTS_UNSELECT ||
      mode == Y3dpPointerModeSELECT_POINTS_INVERT) {
    if (_Held(window, state)) {
      const int32_t x0 = input ? input->X : Y3dp_UserInputContext.X;
      const int32_t y0 = input ? input->Y : Y3dp_UserInputContext.Y;
      Y3dpAreaFader_Show(&_Y3dp_TagPointsAreaFader, window, &_TagOutline, &_BandFill, x0, y0, x,
                         y);
      // Motion only draws the band, so one window is enough; the tags themselves change on
      // release, in _TagPoints.
      Y3dWindow_Redraw(window, scene, _SELECTION, 0, 1);
    }
    return 0;
  }
  if (const Y3dPointerModeClass *cls = _ModeClass(mode); cls && cls->PointerMove)
    return cls->PointerMove(window, x, y, state, input);
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  // Reached when neither a branch above nor the mode's class takes the motion. A hook on the
  // window replaces the camera control entirely; its action of 0 sets motion apart from a press,
  // 1, and a release, 2.
  if (w && w->ButtonHook)
    w->ButtonHook(window, x, y, 3, 0, state);
  else
    Y3dp_CameraControlPointerMove(window, scene, x, y, state);
  return 0;
}

} // namespace

uint32_t _Y3dView3D_ButtonEvent(Y3dWindow *window, int32_t x, int32_t y, int32_t button,
                                int32_t action, uint32_t state, Y3dpUserInputContext *input)
{
  // The cast is a check only, made before anything touches the pointer mode or the scene. All
  // views work on the one global scene, and actions other than 1 and 2 are ignored.
  if (!Y3dpWindow_Cast(window))
    return _NOT_A_3D_WINDOW;
  Y3dScene *scene = Y3d_Scene;
  if (action == 1)
    return _Press(window, scene, x, y, button, state, input);
  if (action == 2)
    return _Release(window, scene, x, y, button, state, input);
  return 0;
}

uint32_t _Y3dView3D_PointerMove(Y3dWindow *window, int32_t x, int32_t y, uint32_t state,
                                Y3dpUserInputContext *input)
{
  if (!Y3dpWindow_Cast(window))
    return 0;
  return _Move(window, Y3d_Scene, x, y, state, input);
}
