// Input of the schematics view: a click on an expand button opens or
// closes the branch and keeps the item under the pointer, other clicks
// select a node (its branch, its tree), an object or a poly group and start
// a rubber band, drags rebuild the selection from the band, hovering
// highlights the item under the pointer and names it on the status line,
// "g" picks an object, and the band fades out after the release.
#include "SchematicsInternal.h"

#include "../windows/PickSquare.h"
#include "../windows/StatusText.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "ycore/Result.h"
#include "xy/Menu.h"
#include "xy/Timer.h"
#include "y3d/Camera.h"
#include "y3d/Geometry.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "yapp/CameraControl.h"
#include "yapp/Menus.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/SelectionMode.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "yapp/WindowAreas.h"
#include "yapp/WindowInput.h"
#include "ygl/Display.h"

namespace {

constexpr uint32_t _SELECTION = 0x2, _SCHEMATICS = 0x2000000;
// Pick kinds: the expand buttons of models (and objects), the items of a
// click, and those of a rubber band.
constexpr uint32_t _BUTTONS = Y3DITEM_SCHEM_COLLAPSEBUTTON | Y3DITEM_MODEL;
constexpr uint32_t _BAND_ITEMS = Y3DITEM_MODEL | Y3DITEM_OBJECT | Y3DITEM_POLYGROUP;
// What a click on nothing, a band and a hover clear.
constexpr uint32_t _UNSELECT_CLICK = 0x2c7, _UNSELECT_BAND = 0x283, _UNHIGHLIGHT = 0x3ff;
// The pointer's buttons in a motion state.
constexpr uint32_t _LEFT = 0x100, _MIDDLE = 0x200, _RIGHT = 0x400;
constexpr int _INFO_LEVEL = 8;
// A poly group's highlight bit for the pointer over it.
constexpr uint8_t _GROUP_UNDER_POINTER = 0x2;

// The band's fade: a tick every 50 ms for 0.2 s; the alphas fall with the
// time left.
constexpr int32_t _FADE_MS = 50;
constexpr float _FADE_SECONDS = 0.2f, _FADE_STEP = 0.05f;
// Below this the time left is float noise of the steps: the fade is over.
constexpr float _FADE_END = 1e-6f;
const YcRGBAiColor _BandOutline = {65535, 65535, 65535, 65535};
const YcRGBAiColor _BandFill = {0, 6399, 65535, 10752};

uint32_t _RectUndrawTimer = 0;
float _RectUndrawTimeLeft = 0;
// The window whose band fades or was last released (one reference).
Y3dWindow *_RectUndraw3DWindow = nullptr;
Y3dWindowArea *_RectArea = nullptr;

Y3dSchematicsView *_View(Y3dWindow *window)
{
  return window ? (Y3dSchematicsView *)Y3dWindow_ViewByClass(window, &Y3dSchematicsView_class)
                : nullptr;
}

void _ClearAutoFrame(Y3dWindow *window)
{
  if (Y3dSchematicsView *view = _View(window))
    view->AutoFrame = 0;
}

void _Redraw(Y3dWindow *window, Y3dScene *scene, uint32_t flags)
{
  Y3dWindow_Redraw(window, scene, flags, 0, 1);
}

void _SetFadeWindow(Y3dWindow *window)
{
  if (window)
    window->Header.RefCnt++;
  if (_RectUndraw3DWindow)
    _Y_Delete(&_RectUndraw3DWindow->Header);
  _RectUndraw3DWindow = window;
}

// Ends the fade now: the band goes and its window is redrawn.
void _EndFade()
{
  if (_RectUndrawTimer)
    XyTimer_Remove(_RectUndrawTimer);
  _RectUndrawTimer = 0;
  if (_RectUndraw3DWindow) {
    if (_RectArea)
      Y3dWindow_AreaRemove(_RectUndraw3DWindow, _RectArea);
    _Redraw(_RectUndraw3DWindow, Y3d_Scene, _SELECTION);
  }
  _RectArea = nullptr;
}

// A running fade stops with its band; a band left from a release without
// motion goes with it.
void _StopFade()
{
  if (_RectUndrawTimer || _RectArea)
    _EndFade();
  _SetFadeWindow(nullptr);
}

void _TimerRectUndraw(void *, uint32_t *, int32_t, XyTimer *)
{
  _RectUndrawTimeLeft = std::max(0.0f, _RectUndrawTimeLeft - _FADE_STEP);
  if (_RectUndrawTimeLeft < _FADE_END)
    _RectUndrawTimeLeft = 0;
  if (_RectUndrawTimeLeft > 0) {
    if (!_RectUndraw3DWindow || !_RectArea)
      return;
    const float t = _RectUndrawTimeLeft / _FADE_SECONDS;
    _RectArea->OutlineColor.A = (int32_t)(t * 65535.99f);
    _RectArea->FillColor.A = (int32_t)(t * 0.1f * 65535.98828125f);
    _Redraw(_RectUndraw3DWindow, Y3d_Scene, _SELECTION);
    return;
  }
  _EndFade();
  _SetFadeWindow(nullptr);
}

// The schematics record of a picked node or object, or null.
Y3dSchemObject *_Record(const Y3dItem &item)
{
  if (item.type == Y3DITEM_MODEL && item.model)
    return &item.model->Node.Base.Schem;
  if (item.type == Y3DITEM_OBJECT && item.object)
    return &item.object->Base.Schem;
  return nullptr;
}

uint32_t _ItemKinds()
{
  uint32_t kinds = Y3DITEM_MODEL;
  if (Y3dp_Prefs.Schematics_ShowObjects)
    kinds |= Y3DITEM_OBJECT;
  if (Y3dp_Prefs.Schematics_ShowPolyGroups)
    kinds |= Y3DITEM_POLYGROUP;
  return kinds;
}

uint32_t _ButtonKinds()
{
  return _BUTTONS | (Y3dp_Prefs.Schematics_ShowObjects ? (uint32_t)Y3DITEM_OBJECT : 0u);
}

// Moves the camera by d: its eye and the point where its viewing axis
// meets the plane z = 0, with the up vector +y.
void _MoveCamera(Y3dWindow *window, Y3dScene *scene, const float d[3])
{
  Y3dModel *model = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(window, &model);
  if (!camera || !model)
    return;
  const float *m = model->Node.GlobalMatrix;
  const float *eye = model->Transform.Translation;
  const float axis[3] = {-m[8], -m[9], -m[10]};
  const float t = fabsf(axis[2]) > 1e-12f ? -eye[2] / axis[2] : 0.0f;
  float position[3], interest[3];
  for (int i = 0; i < 3; i++) {
    position[i] = eye[i] + d[i];
    interest[i] = eye[i] + t * axis[i] + d[i];
  }
  interest[2] = d[2];
  const float up[3] = {0, 1, 0};
  Y3dCamera_LookAt(scene, camera, model, position, interest, up, 0);
}

// Opens or closes the item's branch, lays out again as the view asks, and
// keeps the item where it was on the screen.
uint32_t _ToggleBranch(Y3dWindow *window, Y3dScene *scene, const Y3dItem &item)
{
  Y3dSchemObject *record = _Record(item);
  if (!record)
    return _SCHEMATICS;
  float before[3];
  memcpy(before, record->Pos, sizeof before);
  record->BranchExpanded = record->BranchExpanded ? 0 : 1;
  Y3dSchematicsView *view = _View(window);
  if (view && (record->BranchExpanded ? view->RelayoutOnExpand : view->RelayoutOnCollapse))
    Y3dScene_LayoutOnSchematics(scene, 0);
  if (view)
    view->AutoFrame = 0;
  const float d[3] = {record->Pos[0] - before[0], record->Pos[1] - before[1],
                      record->Pos[2] - before[2]};
  _MoveCamera(window, scene, d);
  return _SCHEMATICS;
}

void _Select(Y3dScene *scene, const Y3dItem &item, int32_t button)
{
  const int exclusive = Y3dp_SelectionMode == 0;
  if (item.type == Y3DITEM_POLYGROUP) {
    if (item.object && item.subObject)
      Y3dSel_MeshPolyGroupSelect(scene, (Y3dMesh *)item.object, (Y3dPolyGroup *)item.subObject, 3,
                                 exclusive, 1);
  } else if (item.type == Y3DITEM_OBJECT) {
    if (item.object)
      Y3dSel_ObjectToggleSelection(scene, item.object, exclusive, 1);
  } else if (item.type == Y3DITEM_MODEL && item.model) {
    Y3dNode *node = &item.model->Node;
    if (button == 1)
      Y3dSel_NodeToggleSelection(scene, node, exclusive, 1);
    else if (button == 2)
      Y3dSel_NodeBranchToggleSelection(scene, node, exclusive, 1);
    else
      Y3dSel_NodeTreeToggleSelection(scene, node, exclusive, 1);
  }
}

// A press with no pointer mode: an expand button, else a selection click
// and the start of a rubber band.
uint32_t _Press(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y, int32_t button,
                Y3dpUserInputContext *press)
{
  _StopFade();
  _PickSquareItems items;
  if (Y3dp_PickBufferSize > 0 && button >= 1 && button <= 3 &&
      items.Reserve((size_t)Y3dp_PickBufferSize)) {
    Y3dp_StoreNodeAndObjectSelection(scene);
    if (Y3dMenu_SelectCascadeBW)
      XyCascadeButton_Highlight(Y3dMenu_SelectCascadeBW, 1);
    if (_Y3dWindow_PickSquare(window, scene, _ButtonKinds(), x, y, items) > 0)
      return _ToggleBranch(window, scene, items[0]);
    if (_Y3dWindow_PickSquare(window, scene, _ItemKinds(), x, y, items) > 0)
      _Select(scene, items[0], button);
    else if (Y3dp_SelectionMode == 0)
      Y3dScene_UnselectAll(scene, _UNSELECT_CLICK, 1);
  }
  if (press) {
    press->X = x;
    press->Y = y;
  }
  Y3dp_PushPointerMode(Y3dpPointerModeRECTANGLE_SELECT, nullptr);
  return _SELECTION;
}

uint32_t _Release(Y3dWindow *window, int32_t x, int32_t y, const Y3dpUserInputContext *press)
{
  if (Y3dMenu_SelectCascadeBW)
    XyCascadeButton_Highlight(Y3dMenu_SelectCascadeBW, 0);
  Y3dp_FreeNodeAndObjectSelection();
  // Popped whatever its status message: a mode left on the stack would
  // refuse every later push.
  if (Y3dPointerMode_GetCurrent() == Y3dpPointerModeRECTANGLE_SELECT)
    Y3dp_PopPointerMode(Y3dpPointerModeRECTANGLE_SELECT);
  // A fade still running ends with its band; this drag's band fades next.
  if (_RectUndrawTimer)
    _EndFade();
  _RectUndrawTimeLeft = _FADE_SECONDS;
  _SetFadeWindow(window);
  const bool moved = !press || x != press->X || y != press->Y;
  if (moved)
    _RectUndrawTimer = XyTimer_Add(_FADE_MS, _TimerRectUndraw, nullptr);
  else if (_RectArea)
    _EndFade();
  return 0;
}

// The selection values of the nodes and objects a band can change.
struct _Selections {
  std::vector<int32_t> Nodes;
  std::vector<uint8_t> Objects;
  Y3dPointerList NodeList = {nullptr, 0, 0};
  Y3dObject **ObjectList = nullptr;
  int64_t ObjectCount = 0, ObjectsAllocated = 0;

  explicit _Selections(Y3dScene *scene)
  {
    Y3dScene_GetNodes(scene, 0, &NodeList);
    Y3dScene_GetObjects(scene, Y3DITEM_GEOMETRY | Y3DITEM_LIGHT | Y3DITEM_CAMERA, 0, 0,
                        &ObjectList, &ObjectCount, &ObjectsAllocated);
    for (int64_t i = 0; i < NodeList.Count; i++)
      Nodes.push_back(((Y3dNode *)NodeList.Pointers[i])->Selection);
    for (int64_t i = 0; i < ObjectCount; i++)
      Objects.push_back(ObjectList[i]->Selection);
  }
  ~_Selections()
  {
    free(NodeList.Pointers);
    free(ObjectList);
  }
  _Selections(const _Selections &) = delete;
  _Selections &operator=(const _Selections &) = delete;

  bool Changed() const
  {
    for (int64_t i = 0; i < NodeList.Count; i++)
      if (((Y3dNode *)NodeList.Pointers[i])->Selection != Nodes[(size_t)i])
        return true;
    for (int64_t i = 0; i < ObjectCount; i++)
      if (ObjectList[i]->Selection != Objects[(size_t)i])
        return true;
    return false;
  }
};

void _RestoreSavedSelection()
{
  for (int64_t i = 0; i < _Y3dp_NodeSelections_Count; i++)
    if (auto *node = (Y3dNode *)_Y3dp_NodeSelections[i].Object)
      node->Selection = _Y3dp_NodeSelections[i].Selection;
  for (int64_t i = 0; i < _Y3dp_ObjectSelections_Count; i++)
    if (auto *object = (Y3dObject *)_Y3dp_ObjectSelections[i].Object)
      object->Selection = (uint8_t)_Y3dp_ObjectSelections[i].Selection;
}

Y3dNode *_Root(Y3dNode *node)
{
  while (node->Parent)
    node = node->Parent;
  return node;
}

// Every holding model not selected gets 1; true when any holder had 0 or
// 1, so that the object (or its poly group) counts as selected.
bool _MarkHolders(Y3dObject *object)
{
  bool any = false;
  for (int64_t i = 0; i < object->Models_Count; i++) {
    Y3dNode *holder = &object->Models[i]->Node;
    if (holder->Selection == Y3DSEL_NONE || holder->Selection == Y3DSEL_HOLDS_SELECTED)
      any = true;
    if (holder->Selection == Y3DSEL_NONE)
      holder->Selection = Y3DSEL_HOLDS_SELECTED;
  }
  return any;
}

void _SelectBandItems(Y3dScene *scene, const Y3dItem *items, int64_t count, uint32_t state)
{
  std::vector<Y3dNode *> nodes;
  for (int64_t i = 0; i < count; i++)
    if (items[i].type == Y3DITEM_MODEL && items[i].model) {
      Y3dNode *node = &items[i].model->Node;
      if (state & _LEFT)
        node->Selection = Y3DSEL_NODE;
      else if (state & (_MIDDLE | _RIGHT)) {
        Y3dNode *wanted = state & _MIDDLE ? node : _Root(node);
        if (std::find(nodes.begin(), nodes.end(), wanted) == nodes.end())
          nodes.push_back(wanted);
      }
    }
  if (!nodes.empty() && (state & _MIDDLE)) {
    Y3dNode **list = (Y3dNode **)malloc(sizeof(Y3dNode *) * nodes.size());
    if (list) {
      memcpy(list, nodes.data(), sizeof(Y3dNode *) * nodes.size());
      const int64_t tops = Y3dNodes_CreateUniqueBranchList(&list, (int64_t)nodes.size());
      for (int64_t i = 0; i < tops; i++)
        Y3dSel_NodeSelectBranch(scene, list[i], 0, 0);
      free(list);
    }
  } else {
    for (Y3dNode *root : nodes)
      Y3dSel_NodeSelectTree(scene, root, 0, 0);
  }
  for (int64_t i = 0; i < count; i++) {
    const Y3dItem &item = items[i];
    if (item.type == Y3DITEM_OBJECT && item.object) {
      if (_MarkHolders(item.object))
        item.object->Selection = Y3DOBJSEL_WHOLE;
    } else if (item.type == Y3DITEM_POLYGROUP && item.object && item.subObject) {
      if (_MarkHolders(item.object)) {
        item.object->Selection = Y3DOBJSEL_POLYGROUPS;
        ((Y3dPolyGroup *)item.subObject)->Selected = 1;
      }
    }
  }
}

// A move with a button held under RECTANGLE_SELECT: past the threshold the
// selection is rebuilt from the band.
uint32_t _Drag(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y, uint32_t state,
               const Y3dpUserInputContext *press)
{
  const int32_t x0 = press ? press->X : x, y0 = press ? press->Y : y;
  const int32_t threshold = Y3dp_Prefs.DragSelectThreshold;
  if (abs(x - x0) < threshold && abs(y - y0) < threshold) {
    _Redraw(window, scene, _SCHEMATICS);
    return 0;
  }
  _PickSquareItems items;
  const _Selections before(scene);
  // A fade still running ends; the band from here on is this window's.
  if (_RectUndrawTimer)
    _EndFade();
  _SetFadeWindow(window);
  // Without room for the picked items the selection stays as it is.
  if (items.Reserve((size_t)Y3dp_PickBufferSize)) {
    if (Y3dp_SelectionMode)
      _RestoreSavedSelection();
    else
      Y3dScene_UnselectAll(scene, _UNSELECT_BAND, 1);
    const int64_t count = Y3dWindow_RectanglePickItems(window, scene, _BAND_ITEMS, items.data(),
                                                       x0, y0, x - x0, y - y0);
    if (count > 0)
      _SelectBandItems(scene, items.data(), count, state);
  }
  if (_RectArea)
    Y3dWindow_AreaChange(window, _RectArea, &_BandOutline, &_BandFill, x0, y0, x, y);
  else
    _RectArea = Y3dWindow_AreaAdd(window, &_BandOutline, &_BandFill, x0, y0, x, y);
  if (before.Changed())
    return _SELECTION;
  _Redraw(window, scene, _SCHEMATICS);
  return 0;
}

const char *_NameOf(const void *object)
{
  return object ? ((const YObject *)object)->Name : nullptr;
}

// The status text of the item under the pointer, highlighting it.
XyString *_Highlight(const Y3dItem &item)
{
  _StatusText text;
  if (item.type == Y3DITEM_POLYGROUP && item.subObject) {
    auto *group = (Y3dPolyGroup *)item.subObject;
    group->HighlightFlags |= _GROUP_UNDER_POINTER;
    return text.Plain("Select PolyGroup ").Name("<", _NameOf(group), ">").Take();
  }
  if (item.type == Y3DITEM_OBJECT && item.object) {
    Y3dObject *object = item.object;
    object->Highlight = 1;
    const char *title = _Y3dObject_IsA(object, Y3dGeometry_class) ? "Select Geometry "
                        : _Y3dObject_IsA(object, Y3dLight_class)  ? "Select Light "
                                                                  : nullptr;
    return title ? text.Plain(title).Name("<", _NameOf(object), ">").Take() : nullptr;
  }
  if (item.type == Y3DITEM_MODEL && item.model) {
    item.model->Node.Highlight = 1;
    return text.Plain("Select ModelA ")
        .Name("[", _NameOf(item.model), "]")
        .NodeButtons()
        .Take();
  }
  return nullptr;
}

// Hovering with no pointer mode: the expand button or the item under the
// pointer lights up.
uint32_t _Hover(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y)
{
  _PickSquareItems items;
  if (_Y3dWindow_PickSquare(window, scene, _ButtonKinds(), x, y, items) > 0) {
    if (Y3dSchemObject *record = _Record(items[0]))
      record->Highlighted = 1;
    _Redraw(window, scene, _SCHEMATICS);
    return 0;
  }
  XyString *message = _Y3dWindow_PickSquare(window, scene, _ItemKinds(), x, y, items) > 0
                          ? _Highlight(items[0])
                          : nullptr;
  Y3dp_PrintCompoundMessage(_INFO_LEVEL, 0, message);
  if (message)
    XyString_Free(message);
  _Redraw(window, scene, _SCHEMATICS);
  return 0;
}

} // namespace

void _Y3dp_SchematicsFadeStop(void) { _StopFade(); }

namespace y3d_schematics {

uint32_t _ButtonEvent(Y3dWindow *window, int32_t x, int32_t y, int32_t button, int32_t action,
                      uint32_t state, Y3dpUserInputContext *press)
{
  if (!window || !Y3dpWindow_Cast(window))
    return 0;
  Y3dScene *scene = Y3d_Scene;
  if (action == 2)
    return _Release(window, x, y, press);
  if (action != 1)
    return 0;
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  if (!mode)
    return _Press(window, scene, x, y, button, press);
  if (mode == Y3dpPointerModeSELECT_NODE || mode == Y3dpPointerModeSELECT_OBJECT)
    return _Y3dWindow_ProcessSelect(window, scene, x, y, button, state, press);
  if (mode == Y3dpPointerModePICK) {
    if (button != 4 && button != 5 && Y3dp_PickCallbacFunc)
      _Y3dWindow_ProcessPick(window, scene, x, y, button, state, 0);
    return 0;
  }
  return _SELECTION;
}

uint32_t _PointerMove(Y3dWindow *window, int32_t x, int32_t y, uint32_t state,
                      Y3dpUserInputContext *press)
{
  Y3dScene *scene = Y3d_Scene;
  if (Y3dp_CameraControlPointerMove(window, scene, x, y, state) != YRES_NOTHING_TO_DO) {
    if (Y3dpWindow_Cast(window))
      _ClearAutoFrame(window);
    return 0;
  }
  Y3dScene_UnhighlightAll(scene, _UNHIGHLIGHT);
  Y3dPointerMode *mode = Y3dPointerMode_GetCurrent();
  if (mode == Y3dpPointerModeRECTANGLE_SELECT && (state & (_LEFT | _MIDDLE | _RIGHT)) &&
      Y3dp_PickBufferSize > 0)
    return _Drag(window, scene, x, y, state, press);
  if (!mode && Y3dp_PickBufferSize > 0)
    return _Hover(window, scene, x, y);
  _Redraw(window, scene, _SCHEMATICS);
  return 0;
}

uint32_t _KeyEvent(Y3dWindow *window, uint16_t key, int32_t action, uint32_t, int32_t x,
                   int32_t y)
{
  if (action != 1 || key != 0x67)
    return 0;
  XyString *message = Y3dWindow_GetInfoOnObjectUnderPointer(window, Y3d_Scene,
                                                            Y3dpPointerModeSELECT_OBJECT, 0, x, y);
  if (!Y3dp_PushPointerMode(Y3dpPointerModeSELECT_OBJECT, message) && message)
    XyString_Free(message);
  return 0;
}

} // namespace y3d_schematics
