// The transform panel's object list and its find field.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "ycore/Filter.h"
#include "ycore/KeyTable.h"
#include "ycore/ObjectList.h"
#include "xy/Drawer.h"
#include "xy/Font.h"
#include "xy/List.h"
#include "xy/String.h"
#include "xy/TextField.h"
#include "y3d/Light.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "yapp/WindowServices.h"
#include "TransformPanelPrivate.h"

namespace {

// The change flag of a selection change.
constexpr uint32_t _SELECTION = 0x2;
// Everything the find field unselects.
constexpr uint32_t _UNSELECT_ALL = 515;

// The wildcard characters of the find field.
const YFilterTokenSet _FilterTokens = {"?", "*", "[", "]", "(", "|", ")"};

bool _IsNode(const YObject *o) { return _Y_IsSubClass(o->Class, &Y3dNode_class); }
bool _IsObject(const YObject *o) { return _Y_IsSubClass(o->Class, &Y3dObject_class.Core); }

XyListItem _Item(YObject *member)
{
  const bool node = _IsNode(member), object = !node && _IsObject(member);
  const char *name = member->Name ? member->Name : Lng_Translate("<no name>");
  const uint32_t color =
      node ? Y3dp_Prefs.MessageRGBA8pColors[4] : object ? Y3dp_Prefs.MessageRGBA8pColors[5] : 0;
  XyListItem item = {};
  item.String = XyString_NewVa(0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA, (int)color,
                               XYSTRING_TEXT, name, XYSTRING_END);
  YpImage *icon = node ? _Image_FSchem_Model
                  : object && _Y_IsSubClass(member->Class, &Y3dLight_class.Core)
                      ? _Image_FSchem_Light
                  : object ? _Image_FSchem_Object
                           : nullptr;
  if (icon) {
    icon->Header.RefCnt += 2;
    item.Image = item.SecondImage = icon;
  }
  return item;
}

// Each node of the branch in depth-first order.
template <typename Visit> void _WalkBranch(Y3dNode *node, Visit &visit)
{
  for (; node; node = node->NextSibling) {
    visit(node);
    _WalkBranch(node->FirstChild, visit);
  }
}

template <typename Visit> void _WalkNodes(Y3dScene *scene, Visit visit)
{
  for (int64_t i = 0; scene && i < scene->RootNodes_Count; i++)
    if (Y3dNode *root = scene->RootNodes[i]) {
      visit(root);
      _WalkBranch(root->FirstChild, visit);
    }
}

} // namespace

void _Y3dTransformPanel_ObjectsClear(Y3dTransformPanel *p)
{
  YLst_ObjectsFreeA(&p->Objects, &p->Objects_Count, &p->Objects_CountAllocated);
}

void _Y3dTransformPanel_ObjectsAdd(Y3dTransformPanel *p, YObject *object)
{
  _YLst_ObjectAddA(&p->Objects, &p->Objects_Count, &p->Objects_CountAllocated, 64, object);
}

void _Y3dTransformPanel_UpdateObjectList(Y3dTransformPanel *p, int keep)
{
  if (!p || !p->ObjectListW)
    return;
  if (p->Objects_Count == 0)
    XyList_DeleteAllItems(p->ObjectListW);
  if (!p->ObjectListDrawer || !p->ObjectListDrawer->Open) {
    p->ListStale = 1;
    return;
  }
  if (p->Objects_Count > 0) {
    XyListItem *items = (XyListItem *)calloc((size_t)p->Objects_Count, sizeof(XyListItem));
    if (!items)
      return;
    for (int64_t i = 0; i < p->Objects_Count; i++)
      items[i] = _Item(p->Objects[i]);
    XyList_SetItems(p->ObjectListW, items, (int32_t)p->Objects_Count, keep, 0);
    XyList_ItemArrayFree(items, (int32_t)p->Objects_Count);
  }
  p->ListStale = 0;
}

void _CB_ObjectListOpenClose(XyWidget *, void *panel3D, void *)
{
  Y3dPanel *panel = (Y3dPanel *)panel3D;
  Y3dTransformPanel *p = panel ? panel->TransformPanel : nullptr;
  if (p && p->ObjectListDrawer && p->ObjectListDrawer->Open && p->ListStale)
    _Y3dTransformPanel_UpdateObjectList(p, 1);
}

void _CB_FoundObjectList(XyWidget *, void *panel, void *callData)
{
  Y3dTransformPanel *p = (Y3dTransformPanel *)panel;
  const auto *data = (const XyListCallbackData *)callData;
  if (!p || !Y3dp_FirstTransformPanel() || !data)
    return;
  if (data->Reason == XYCR_LIST_ITEMS_REBUILD) {
    _Y3dTransformPanel_UpdateObjectList(p, 1);
    return;
  }
  const int64_t index = (int64_t)data->Position - 1;
  if (index < 0 || index >= p->Objects_Count)
    return;
  YObject *member = p->Objects[index];
  if (_IsObject(member))
    Y3dSel_ObjectSelect(Y3d_Scene, (Y3dObject *)member, 1, 1);
  else if (_Y_IsSubClass(member->Class, &Y3dModel_class))
    Y3dSel_NodeSelect(Y3d_Scene, (Y3dNode *)member, 1, 1);
  else
    return;
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _SELECTION);
  Y3dTransformPanel_Update(p, 7, 7, 7, -1, 1);
}

void _CB_Find(XyWidget *field, void *panel3D, void *)
{
  Y3dPanel *panel = (Y3dPanel *)panel3D;
  Y3dTransformPanel *p = panel ? panel->TransformPanel : nullptr;
  if (!p)
    return;
  Y3dScene *scene = Y3d_Scene;
  Y3dScene_UnselectAll(scene, _UNSELECT_ALL, 1);
  _Y3dTransformPanel_ObjectsClear(p);
  char *text = XyTextField_GetString(field);
  const int64_t length = text ? (int64_t)strlen(text) : 0;
  YFilterToken *filter = nullptr;
  // The filter compiles into a buffer of its own making, freed after the
  // search.
  if (length > 0 && YStr_FilterTokenize(text, _FilterTokens, &filter, length, 0) == 0 && filter) {
    Y3dObject **objects = nullptr;
    int64_t count = 0, allocated = 0;
    Y3dScene_GetObjects(scene, -1, 0, 0, &objects, &count, &allocated);
    auto passes = [&](const YObject *o) {
      return o->Name && YStrFilter_Pass(filter, o->Name, 0);
    };
    // The filter is matched once per object and node: the passing objects
    // are selected and kept to be listed after the nodes.
    std::vector<Y3dObject *> found;
    for (int64_t i = 0; i < count; i++)
      if (passes(&objects[i]->Header)) {
        Y3dSel_ObjectSelect(scene, objects[i], 0, 0);
        found.push_back(objects[i]);
      }
    // Each passing node is selected (unless it already is) and listed.
    _WalkNodes(scene, [&](Y3dNode *node) {
      if (!passes(&node->Header))
        return;
      if (node->Selection < 2)
        Y3dSel_NodeToggleSelection(scene, node, 0, 0);
      _Y3dTransformPanel_ObjectsAdd(p, &node->Header);
    });
    for (Y3dObject *object : found)
      _Y3dTransformPanel_ObjectsAdd(p, &object->Header);
    free(objects);
  }
  free(filter);
  free(text);
  _Y3dTransformPanel_UpdateObjectList(p, 0);
  Y3dWindows_RedrawByChangeFlags(scene, _SELECTION);
}
