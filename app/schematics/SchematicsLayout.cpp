// The schematics layout: places every shown node, object and poly group of
// the scene's hierarchies as a tree in layout space, derives the absolute
// positions and anchors, and frames the auto-framing schematics windows.
#include "SchematicsInternal.h"

#include <stdlib.h>

#include <algorithm>

#include "ycore/List.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Spline.h"
#include "yapp/CameraFly.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "ygl/Display.h"

namespace y3d_schematics {

namespace {

constexpr uint32_t _CAMERA_CHANGE = 0x80;
// Which items the framing box holds: every node.
constexpr int32_t _ALL_ITEMS = 15;

// The four layout settings of the preferences, as the walk uses them.
struct _Settings {
  int Orientation;
  bool ShowObjects, ShowPolyGroups;
  double SiblingStep, DepthStep, RootGap;

  static _Settings Current()
  {
    const Y3dpPrefs &p = Y3dp_Prefs;
    const bool down = p.Schematics_Orientation == 1;
    return {p.Schematics_Orientation, p.Schematics_ShowObjects != 0,
            p.Schematics_ShowPolyGroups != 0, down ? 4.0 : -1.5, down ? -1.5 : -5.0,
            down ? 0.5 : -0.5};
  }
};

const char *_NameOf(const YObject *item) { return item->Name ? item->Name : ""; }

bool _IsModel(const Y3dNode *node) { return _Y_IsSubClass(node->Header.Class, &Y3dModel_class); }

Y3dMesh *_AsMesh(const Y3dObject *object)
{
  return _Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core) ? (Y3dMesh *)object : nullptr;
}

bool _Expanded(const Y3dSchemObject &record) { return record.BranchExpanded != 0; }

// A model whose own flag and every ancestor's are set.
bool _ModelShown(const Y3dModel *model)
{
  for (const Y3dNode *n = &model->Node; n; n = n->Parent)
    if (!_Expanded(n->Base.Schem))
      return false;
  return true;
}

// Whether the object is shown under the model, which the caller knows to
// be shown: no shown holder comes before it in the object's list.
bool _ShownUnderShownModel(const Y3dObject *object, const Y3dModel *model)
{
  for (int64_t i = 0; i < object->Models_Count; i++) {
    if (object->Models[i] == model)
      return true;
    if (_ModelShown(object->Models[i]))
      return false;
  }
  return false;
}

// The number of the mesh's poly groups the layout shows under it (0: none).
int64_t _ShownPolyGroups(const Y3dObject *object, bool showPolyGroups)
{
  const Y3dMesh *mesh = showPolyGroups ? _AsMesh(object) : nullptr;
  return mesh && _Expanded(object->Base.Schem) ? mesh->PolyGroups_Count : 0;
}

// The first shown object of the model at list position from or later, or -1.
int64_t _NextShownObject(const Y3dModel *model, int64_t from)
{
  for (int64_t i = from; i < model->Objects_Count; i++)
    if (_ShownUnderShownModel(model->Objects[i], model))
      return i;
  return -1;
}

_SchemIterator _NodeItem(Y3dNode *node)
{
  return {&node->Header.Name, node, nullptr, node->Base.Schem.RelPos, node->Base.Schem.BranchSize,
          _SCHEM_NODE, 0};
}

// The object at list position index of the model (or, climbing from a poly
// group, wherever it stands in the model's list).
_SchemIterator _ObjectItem(Y3dModel *model, int64_t index, Y3dObject *object = nullptr)
{
  if (!object)
    object = model->Objects[index];
  else
    index = model ? YLst_PointerGetIndex((void *const *)model->Objects, model->Objects_Count,
                                         object)
                  : -1;
  return {&object->Header.Name, object, model, object->Base.Schem.RelPos,
          object->Base.Schem.BranchSize, _SCHEM_OBJECT, index};
}

_SchemIterator _PolyGroupItem(Y3dMesh *mesh, int64_t index)
{
  Y3dPolyGroup *group = mesh->PolyGroups[index];
  return {&group->Base.Header.Name, group, mesh, group->SchematicsRecord.RelPos, 1.0f,
          _SCHEM_POLYGROUP, index};
}

// The item's first shown child, into out; false when it has none.
bool _FirstChild(const _SchemIterator &it, const _Settings &s, _SchemIterator *out)
{
  if (it.Kind == _SCHEM_NODE) {
    Y3dNode *node = (Y3dNode *)it.Item;
    if (!_Expanded(node->Base.Schem))
      return false;
    if (node->FirstChild) {
      *out = _NodeItem(node->FirstChild);
      return true;
    }
    if (!s.ShowObjects || !_IsModel(node))
      return false;
    Y3dModel *model = (Y3dModel *)node;
    const int64_t first = _NextShownObject(model, 0);
    if (first < 0)
      return false;
    *out = _ObjectItem(model, first);
    return true;
  }
  if (it.Kind == _SCHEM_OBJECT && _ShownPolyGroups((Y3dObject *)it.Item, s.ShowPolyGroups) > 0) {
    Y3dMesh *mesh = (Y3dMesh *)it.Item;
    *out = _PolyGroupItem(mesh, 0);
    return true;
  }
  return false;
}

// The item the walk climbs to from it, into out; false at the top.
bool _ParentItem(const _SchemIterator &it, _SchemIterator *out)
{
  switch (it.Kind) {
  case _SCHEM_NODE:
    if (Y3dNode *parent = ((Y3dNode *)it.Item)->Parent) {
      *out = _NodeItem(parent);
      return true;
    }
    return false;
  case _SCHEM_OBJECT:
    *out = _NodeItem(&((Y3dModel *)it.Context)->Node);
    return true;
  default: {
    Y3dMesh *mesh = (Y3dMesh *)it.Context;
    *out = _ObjectItem(_SchemFirstVisibleHolder((Y3dObject *)mesh), -1, (Y3dObject *)mesh);
    return true;
  }
  }
}

void _LogDepth(const char *format, const Y3dNode *root, const char *item)
{
  App_Log(1, "Schematics", format, "_NodeHrcLayoutOnSchematics", _NameOf(&root->Header), item);
}

// Writes RelPos of every shown item of the root's hierarchy (the root's x
// is left to the caller). 0; -18 when the hierarchy is too deep.
int _NodeHrcLayoutOnSchematics(Y3dNode *root, const _Settings &s)
{
  float cursor[Y3dMAX_HIERARCHY_DEPTH];
  uint8_t placed[Y3dMAX_HIERARCHY_DEPTH];
  const double halfStep = 0.5 * s.SiblingStep;
  int k = 0;
  _SchemIterator current = _NodeItem(root), next;
  current.Position[0] = current.Position[1] = 0.0f;
  cursor[0] = 0.0f;
  placed[0] = 0;

  auto place = [&](const _SchemIterator &item) {
    double c = cursor[k];
    if (!placed[k])
      placed[k] = 1;
    else
      cursor[k] = (float)(c = cursor[k] + (double)item.Size * halfStep);
    item.Position[0] = (float)c;
    item.Position[1] = (float)s.DepthStep;
    current = item;
  };
  // The next sibling of the current item, or of the nearest item above it
  // that has one; false when the walk is back at the root.
  auto advance = [&]() {
    while (!_SchemNodeNextSibling(&current, s.ShowObjects, &next)) {
      if (current.Item == root || !_ParentItem(current, &next))
        return false;
      if (k == 0)
        _LogDepth("%s() RootNode [%s] trying to go up from level 0 at Node [%s]\n", root,
                  current.Name && *current.Name ? *current.Name : "");
      else
        k--;
      current = next;
    }
    if (current.Item == root)
      return false;
    cursor[k] = (float)(cursor[k] + (double)current.Size * halfStep);
    place(next);
    return true;
  };

  do {
    while (_FirstChild(current, s, &next)) {
      if (k > Y3dMAX_HIERARCHY_DEPTH - 2) {
        App_Log(1, "Schematics", "%s() RootNode [%s] Exceeded Y3dMAX_HIERARCHY_DEPTH (%d)",
                "_NodeHrcLayoutOnSchematics", _NameOf(&root->Header), Y3dMAX_HIERARCHY_DEPTH);
        return -18;
      }
      cursor[k + 1] = (float)(((double)next.Size - (double)current.Size) * halfStep);
      placed[k + 1] = 0;
      k++;
      place(next);
    }
  } while (advance());
  return 0;
}

// p + RelPos turned by the orientation into layout space.
void _Offset(const float *from, const float *relative, int orientation, float *to)
{
  float x = from[0], y = from[1];
  if (orientation == 1) {
    x += relative[0];
    y += relative[1];
  } else if (orientation == 2) {
    x -= relative[1];
    y += relative[0];
  }
  to[0] = x;
  to[1] = y;
  to[2] = from[2] + relative[2];
}

// The anchors from the set's frame outline; unchanged without one.
void _SetAnchors(Y3dSchemObject &record, const Y3dSchematicsIcons *set, int orientation)
{
  const Y3dSpline *frame = set ? (const Y3dSpline *)set->Icons[_ICON_FRAME] : nullptr;
  if (!frame || frame->NumOfCVs < 1)
    return;
  float min[2] = {frame->CVs[0].Position[0], frame->CVs[0].Position[1]};
  float max[2] = {min[0], min[1]};
  for (int64_t i = 1; i < frame->NumOfCVs; i++)
    for (int a = 0; a < 2; a++) {
      min[a] = std::min(min[a], frame->CVs[i].Position[a]);
      max[a] = std::max(max[a], frame->CVs[i].Position[a]);
    }
  if (orientation == 1) {
    record.InAnchor = {{0.0f, max[1], 0.0f}, 0};
    record.OutAnchor = {{0.0f, min[1], 0.0f}, 0};
  } else if (orientation == 2) {
    record.InAnchor = {{min[0], 0.0f, 0.0f}, 0};
    record.OutAnchor = {{max[0], 0.0f, 0.0f}, 0};
  }
}

// Pos and anchors of an item under its parent's record; empties its links.
void _Refresh(Y3dSchemObject &record, const float *parentPos, const Y3dSchematicsIcons *set,
              int orientation)
{
  _Offset(parentPos, record.RelPos, orientation, record.Pos);
  _SetAnchors(record, set, orientation);
  Y3dSchemObject_FreeContents(&record);
}

// The shown objects of a shown model and their poly groups.
void _RefreshObjects(Y3dModel *model, const _Settings &s)
{
  const Y3dSchemObject &holder = model->Node.Base.Schem;
  for (int64_t i = 0; i < model->Objects_Count; i++) {
    Y3dObject *object = model->Objects[i];
    if (!_ShownUnderShownModel(object, model))
      continue;
    Y3dSchemObject &record = object->Base.Schem;
    _Refresh(record, holder.Pos, _SchemObjectIcons(object), s.Orientation);
    Y3dMesh *mesh = s.ShowPolyGroups ? _AsMesh(object) : nullptr;
    for (int64_t g = 0; mesh && g < mesh->PolyGroups_Count; g++)
      _Refresh(mesh->PolyGroups[g]->SchematicsRecord, record.Pos, _Y3dPolyGroup_SchematicsIcons,
               s.Orientation);
  }
}

// Places the root by the extents of the roots before it.
struct _RootRow {
  double X = 0.0, PreviousExtent = 0.0;

  void Place(Y3dNode *root, const _Settings &s)
  {
    const double extent = (double)root->Base.Schem.BranchSize * s.SiblingStep;
    X += (PreviousExtent + extent) * 0.5 + s.RootGap;
    root->Base.Schem.RelPos[0] = (float)X;
    PreviousExtent = extent;
  }
};

void _EmptyLinkCaches(Y3dScene *scene)
{
  Y3dObject **objects = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dScene_GetObjects(scene, 0x200110, 0, 0, &objects, &count, &allocated);
  for (int64_t i = 0; i < count; i++)
    Y3dSchemObject_FreeContents(&objects[i]->Base.Schem);
  free(objects);
}

// Frames every auto-framing window that shows its schematics view, and
// flies those that asked for it.
void _AutoFrame(Y3dScene *scene)
{
  Y3dWindow **flown = nullptr;
  int64_t count = 0;
  float time = 0.0f;
  for (int64_t p = 0; p < Y3dp_Panels_Count; p++) {
    Y3dPanel *panel = Y3dp_Panels[p];
    for (int64_t i = 0; panel && i < panel->Windows_Count; i++) {
      Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)panel->Windows[i]);
      if (!w || !w->SchematicsView || w->Window.CurrentView != w->SchematicsView ||
          !w->SchematicsViewRecord.AutoFrame)
        continue;
      // With no item shown there is nothing to frame.
      Y3dViewSelectionBBoxFunc bbox = Y3dSchematicsView_class.SelectionBBox;
      Y3dBBox box{};
      if (!bbox || bbox(scene, _ALL_ITEMS, &box.Min[0]) == 0)
        continue;
      time = Y3dScene_FrameCameras(scene, &w->Window, &flown, &count, &box, _ALL_ITEMS);
      if (time == 0.0f)
        Y3dWindow_Redraw(&w->Window, scene, _CAMERA_CHANGE, 0, 1);
    }
  }
  if (time > 0.0f && count > 0)
    Y3dp_CameraFlyTo(flown, count, scene, nullptr, time, Y3dp_Prefs.FlyToStep);
  free(flown);
}

} // namespace

Y3dModel *_SchemFirstVisibleHolder(const Y3dObject *object)
{
  for (int64_t i = 0; object && i < object->Models_Count; i++)
    if (_ModelShown(object->Models[i]))
      return object->Models[i];
  return nullptr;
}

namespace {

// The node's branch size from its children's, which are already set.
void _BranchSizeFromChildren(Y3dNode *node, int showObjects, int showPolyGroups)
{
  Y3dSchemObject &record = node->Base.Schem;
  const bool expanded = _Expanded(record);
  double size = 0.0;
  if (expanded)
    for (Y3dNode *child = node->FirstChild; child; child = child->NextSibling)
      size += child->Base.Schem.BranchSize;
  if (expanded && showObjects && _IsModel(node)) {
    Y3dModel *model = (Y3dModel *)node;
    for (int64_t i = _NextShownObject(model, 0); i >= 0; i = _NextShownObject(model, i + 1)) {
      Y3dObject *object = model->Objects[i];
      const int64_t groups = _ShownPolyGroups(object, showPolyGroups != 0);
      object->Base.Schem.BranchSize = groups > 0 ? (float)groups : 1.0f;
      size += object->Base.Schem.BranchSize;
    }
    if (!node->FirstChild)
      size = std::max(size, 1.0);
  } else if (!expanded || !node->FirstChild) {
    size = 1.0;
  }
  record.BranchSize = (float)size;
}

} // namespace

// Children before their parent, without recursion: hierarchies from files
// and plug-ins can be far deeper than the stack.
float _SchemBranchSizeX(Y3dNode *top, int showObjects, int showPolyGroups)
{
  auto deepest = [](Y3dNode *node) {
    while (_Expanded(node->Base.Schem) && node->FirstChild)
      node = node->FirstChild;
    return node;
  };
  Y3dNode *node = deepest(top);
  for (;;) {
    _BranchSizeFromChildren(node, showObjects, showPolyGroups);
    if (node == top)
      return top->Base.Schem.BranchSize;
    node = node->NextSibling ? deepest(node->NextSibling) : node->Parent;
  }
}

_SchemIterator *_SchemNodeNextSibling(const _SchemIterator *it, int showObjects,
                                      _SchemIterator *out)
{
  switch (it->Kind) {
  case _SCHEM_NODE: {
    Y3dNode *node = (Y3dNode *)it->Item;
    if (node->NextSibling) {
      *out = _NodeItem(node->NextSibling);
      return out;
    }
    if (!showObjects || !node->Parent || !_IsModel(node->Parent))
      return nullptr;
    Y3dModel *model = (Y3dModel *)node->Parent;
    const int64_t first = _NextShownObject(model, 0);
    if (first < 0)
      return nullptr;
    *out = _ObjectItem(model, first);
    return out;
  }
  case _SCHEM_OBJECT: {
    Y3dModel *model = (Y3dModel *)it->Context;
    const int64_t next = model && it->Index >= 0 ? _NextShownObject(model, it->Index + 1) : -1;
    if (next < 0)
      return nullptr;
    *out = _ObjectItem(model, next);
    return out;
  }
  case _SCHEM_POLYGROUP: {
    Y3dMesh *mesh = (Y3dMesh *)it->Context;
    if (it->Index + 1 >= mesh->PolyGroups_Count)
      return nullptr;
    *out = _PolyGroupItem(mesh, it->Index + 1);
    return out;
  }
  default:
    return nullptr;
  }
}

} // namespace y3d_schematics

using namespace y3d_schematics;

void Y3dNodeHrc_RefreshSchemPositions(Y3dNode *top)
{
  if (!top)
    return;
  const _Settings s = _Settings::Current();
  // Every node takes its place from its parent's Pos, which the depth-first
  // walk has set before; the count of collapsed nodes above the current one
  // tells whether its objects are shown.
  int64_t collapsedAbove = 0;
  for (const Y3dNode *n = top->Parent; n; n = n->Parent)
    collapsedAbove += !_Expanded(n->Base.Schem);
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  Y3dNode *node = top;
  for (;;) {
    Y3dSchemObject &record = node->Base.Schem;
    _Refresh(record, node->Parent ? node->Parent->Base.Schem.Pos : origin, _SchemNodeIcons(node),
             s.Orientation);
    if (s.ShowObjects && _IsModel(node) && collapsedAbove == 0 && _Expanded(record))
      _RefreshObjects((Y3dModel *)node, s);
    if (node->FirstChild) {
      collapsedAbove += !_Expanded(record);
      node = node->FirstChild;
      continue;
    }
    while (node != top && !node->NextSibling) {
      node = node->Parent;
      collapsedAbove -= !_Expanded(node->Base.Schem);
    }
    if (node == top)
      return;
    node = node->NextSibling;
  }
}

int Y3dScene_LayoutOnSchematics(Y3dScene *scene, int autoframe)
{
  if (!_3DIconsCreated)
    _CreateIcons();
  if (!scene)
    return 0;
  _EmptyLinkCaches(scene);
  const _Settings s = _Settings::Current();
  _RootRow row;
  for (int64_t i = 0; i < scene->RootNodes_Count; i++) {
    Y3dNode *root = scene->RootNodes[i];
    _SchemBranchSizeX(root, s.ShowObjects, s.ShowPolyGroups);
    if (int result = _NodeHrcLayoutOnSchematics(root, s))
      return result;
    row.Place(root, s);
    Y3dNodeHrc_RefreshSchemPositions(root);
  }
  if (autoframe)
    _AutoFrame(scene);
  return 0;
}
