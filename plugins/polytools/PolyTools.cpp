// The polygon tools plug-in: its entry points, menu entries, the script
// function "UnifyPolygonDirections" and the exported message texts.
#include "PolyTools.h"

#include "ycore/Plugin.h"
#include "ycore/Resource.h"
#include "xy/App.h"
#include "xy/Deferred.h"
#include "xy/PushButton.h"
#include "y3d/Basics.h"

// Connects the polygon commands to the host application: the init entry point adds menu buttons
// and registers one script function, and the exit entry point takes them down again. The handles
// collected during init sit in fixed arrays with counts, which exit walks, clears and resets, so
// init has to run before exit has anything to release. Menu clicks go straight to the callbacks
// declared in the shared header, while script calls pass through a small adapter that unpacks a
// parameter record. The exported texts are plain global pointers that the editing code reads when
// it shows a message.
YPlugin *_Plugin;

namespace {

// Slots below _MenuButtons_Count are non-null, so exit can dereference them without a check.
XyDPushButton *_MenuButtons[16];
int32_t _MenuButtons_Count;
Y3dScriptFunction *_ScriptFunctions[8];
int64_t _ScriptFunctions_Count;

/* The parameter record of "UnifyPolygonDirections". */
typedef struct UnifyPolygonDirectionsParameters {
  Y3dMesh *Mesh;
  Y3dPolyGroup *PolyGroup; /* null: every poly group */
} UnifyPolygonDirectionsParameters;

// The 0 and 8 match the byte offsets of Mesh and PolyGroup in the parameter record with 8-byte
// pointers; change the record and this table together.
YResource _UnifyPolygonDirections_ResourcesI[] = {
    {"Mesh", YRESTYPE_OBJECT, 0, 0, 0, 0, 0, nullptr, nullptr},
    {"PolyGroup", YRESTYPE_OBJECT, 8, 0, 0, 0, 0, nullptr, nullptr},
};
YResourceList _UnifyPolygonDirections_Resources = {_UnifyPolygonDirections_ResourcesI, 2};

// Returns -10 for a null record or mesh, otherwise 0; the number of inverted polygons is not
// passed back to the script.
int _Sc_UnifyPolygonDirections(void *arguments)
{
  UnifyPolygonDirectionsParameters *p = (UnifyPolygonDirectionsParameters *)arguments;
  if (!p || !p->Mesh)
    return -10;
  _Y3dMesh_FixPolygonDirections(p->Mesh, p->PolyGroup, Y3d_Scene);
  return 0;
}

// The code travels as the callback's client data, an integer cast to a pointer, so one callback
// can serve several entries.
void _AddMenuButton(const char *path, const char *label, XyCallbackProc callback, intptr_t code)
{
  XyDPushButton *button = XyPushButton_Add(Xy_App, path, label, 0, nullptr, nullptr, 0, nullptr,
                                           callback, (void *)code);
  if (button && _MenuButtons_Count < (int32_t)(sizeof _MenuButtons / sizeof *_MenuButtons))
    _MenuButtons[_MenuButtons_Count++] = button;
}

} // namespace

extern "C" {

POLYTOOLS_EXPORT const char *Y_PluginInfo =
    "Various PolyGroup tools, including:\n- Creating and editing Polygons\n- Automatinc fixing of "
    "inconsistent Polygon directions\n- Separate Polygons to a new Mesh\n- Separate Polygons into "
    "a new PolyGroup\n- Separate PolyGroups into a new Mesh\n- Merge Selected Polygons\nAnd more.";

POLYTOOLS_EXPORT const char *Lng_NewEdgeInvPoly = "This would create an inverted Polygon";
// _SplitPolygon shows this when either half of the split has an area of exactly 0.
POLYTOOLS_EXPORT const char *Lng_NewEdge0AreaPoly = "This would create an 0-area Polygon";
// Shown by _SplitPolygon when the new edge crosses a contour segment that does not touch either of
// its end nodes.
POLYTOOLS_EXPORT const char *Lng_NewEdgeIntersect =
    "New Edge would intersect other Edge(s) in the Polygon";
POLYTOOLS_EXPORT const char *Lng_SeparatePolygons_OnlyOnePolygon = "PolyGroup %s has only one Polygon";
POLYTOOLS_EXPORT const char *Lng_SeparatePolygons_MovedPolygons =
    "Moved %d Polygon(s) to a new PolyGroup";
POLYTOOLS_EXPORT const char *Lng_SeparatePolygons_SelectPolygons =
    "Select Polygons to move to a new PolyGroup";
POLYTOOLS_EXPORT const char *Lng_Adding_Edge = "Adding Edge   ";
POLYTOOLS_EXPORT const char *Lng_pick_Edge_end_Vertex = ": pick Edge end Vertex    ";
POLYTOOLS_EXPORT const char *Lng_cancel_Edge = ": cancel Edge    ";

POLYTOOLS_EXPORT int Y_PluginInit(YPlugin *plugin)
{
  _Plugin = plugin;
  PolyEditor_Init();
  // This entry and the next share a callback, which tells them apart by 61 and 62.
  _AddMenuButton("Menu->Polygons", "Create Polygons", _MCB_CreateEditPolygon, 61);
  _AddMenuButton("Menu->Polygons", "Edit Polygons", _MCB_CreateEditPolygon, 62);
  _AddMenuButton("Menu->Polygons", "Fix Polygon directions", _MCB_FixPolygonDirections, 0);
  Y3dScriptFunction *handle = nullptr;
  // The handle is stored only if registration returned 0, gave a non-null handle and a slot is
  // free; a failure here does not stop init.
  if (Y3dScriptFunction_Register("UnifyPolygonDirections", "Unify Polygon directions",
                                 "Make Polygon directions consistent in a Mesh.",
                                 _Sc_UnifyPolygonDirections, &_UnifyPolygonDirections_Resources,
                                 &handle) == 0 &&
      handle &&
      _ScriptFunctions_Count < (int64_t)(sizeof _ScriptFunctions / sizeof *_ScriptFunctions))
    _ScriptFunctions[_ScriptFunctions_Count++] = handle;
  _AddMenuButton("Menu->Polygons", "Fill selected holes", _MCB_FillSelectedHoles, 0);
  _AddMenuButton("Menu->Geometry", "Separate Polygons", _MCB_SeparateSelectedPolygons, 0);
  _AddMenuButton("Menu->Geometry", "Separate Polygons to Mesh",
                 _MCB_SeparateSelectedPolygonsToNewMesh, 0);
  _AddMenuButton("Menu->Geometry", "Separate PolyGroups", _MCB_SeparateSelectedPolyGroups, 0);
  return 0;
}

POLYTOOLS_EXPORT int Y_PluginExit(int exiting)
{
  // With exiting 0 the widgets and script functions are always released; with a nonzero value only
  // if Xy_GUIFreeOnExit is set.
  if (!exiting || Xy_GUIFreeOnExit) {
    for (int32_t i = 0; i < _MenuButtons_Count; i++)
      XyDWidget_Free(&_MenuButtons[i]->Head);
    for (XyDPushButton *&button : _MenuButtons)
      button = nullptr;
    // Back to 0 so that a later init fills the array from its first slot and a second exit frees
    // nothing twice.
    _MenuButtons_Count = 0;
    for (int64_t i = 0; i < _ScriptFunctions_Count; i++)
      Y3dScriptFunction_Remove(_ScriptFunctions[i]);
    for (Y3dScriptFunction *&function : _ScriptFunctions)
      function = nullptr;
    _ScriptFunctions_Count = 0;
  }
  // Outside the condition, so the editor's state is freed even when the widgets are left alone.
  PolyEditor_Exit();
  return 0;
}
}
