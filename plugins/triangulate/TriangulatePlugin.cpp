// The triangulate plug-in: commands of "Menu->Geometry" and "Tool->Geometry"
// that work in place on the selected meshes: triangulating their polygons,
// selecting the edges whose deletion merges triangles back into quads, and
// recomputing polygon and vertex normals.
#include "ComponentFrame.h"
#include "Untriangulate.h"

#include "xy/App.h"
#include "xy/Event.h"
#include "y3d/Change.h"
#include "y3d/GeometryOps.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/VertexNode.h"
#include "yapp/PanelImages.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

// Registers six menu entries and two tool buttons whose callbacks act on the current scene's
// selection. Splitting and un-triangulating take the selected mesh objects as one flat list, while
// the normals commands walk the root hierarchies model by model and read the selection state of
// model, mesh and poly group. Each callback counts what it achieved, asks for a redraw with the
// flags of what changed, and prints a hint when the count is zero. The plug-in record and the
// go-on flag of the long normals run are the state kept between calls.
#define _EXPORT __attribute__((visibility("default")))

extern "C" {
_EXPORT extern const YpCImage Image_Triangulate, Image_Triangulate_Active, Image_Triangulate_Armed;
/* 1 while "Recompute normals" may go on; the progress display's Stop
   button clears it. */
_EXPORT uint8_t Y3d_RefreshNormalsGoOn = 0;
}

namespace {

// Zeroed at load, so the icon slots start null and Y_PluginInit can tell which are still to be
// filled. Y_PluginExit hands the same record back to the frame.
YcfPlugin _Plugin = {};

constexpr int32_t _LOCKED_MS = 2500;
constexpr int32_t _HINT_MS = 5000;
constexpr const char *_SELECT_TO_TRIANGULATE = "Select Node, Mesh or PolyGroup to triangulate";
constexpr const char *_SELECT_FOR_NORMALS = "Select Model, Mesh or PolyGroup";
// The change flags of the commands' redraws.
constexpr uint32_t _MESH_SHAPE = 0x8000, _SELECTION = 2, _NORMALS = 0x20000;

// The cast needs an object that starts with a YObject header; null gives false, so callers may
// pass array entries unchecked.
bool _Is(const void *object, const YClass *cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, cls);
}

// Gives "-" for a null object or name, so the result can go straight to a %s.
const char *_NameOf(const YObject *object)
{
  return object && object->Name ? object->Name : "-";
}

// The selected meshes of the current scene.
std::vector<Y3dObject *> _SelectedMeshes()
{
  Y3dObject **list = nullptr;
  int64_t count = 0, allocated = 0;
  if (Y3d_Scene)
    Y3dScene_GetObjects(Y3d_Scene, Y3DITEM_MESH, 1, 0, &list, &count, &allocated);
  // The list is copied before it is freed. A null list gives an empty range whatever the count
  // says, and free accepts null.
  std::vector<Y3dObject *> meshes(list, list + (list ? count : 0));
  free(list);
  return meshes;
}

// Every model of every root hierarchy of the current scene, depth first;
// after each hierarchy the windows are redrawn with the flags (0: none).
template <typename F> void _ForModels(uint32_t redrawFlags, F &&each)
{
  Y3dScene *scene = Y3d_Scene;
  if (!scene)
    return;
  for (int64_t r = 0; r < scene->RootNodes_Count; r++) {
    for (Y3dNode *node = scene->RootNodes[r]; node; node = node->NextDepthFirst) {
      if (_Is(node, &Y3dModel_class))
        each((Y3dModel *)node);
    }
    if (redrawFlags)
      Y3dWindows_RedrawByChangeFlags(scene, redrawFlags);
  }
}

// The meshes among a model's objects.
template <typename F> void _ForMeshes(Y3dModel *model, F &&each)
{
  for (int64_t i = 0; i < model->Objects_Count; i++)
    if (_Is(model->Objects[i], &Y3dMesh_class.Core))
      each((Y3dMesh *)model->Objects[i]);
}

// Each polygon's normal copied into the "Normal" attribute of its corners.
void _PolygonNormalsToNodes(Y3dPolyGroup *group)
{
  // A negative offset means the group's corners carry no "Normal" attribute, so there is nowhere
  // to write.
  const int offset = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_Normal, 0);
  if (offset < 0)
    return;
  const int32_t nodeSize = group->Base.VertexNodeSize;
  for (int64_t i = 0; i < group->Polygons_Count; i++) {
    const Y3dPolygon &p = group->Polygons[i];
    for (int64_t k = 0; p.VertexNodes && k < p.NumOfVertexNodes; k++) {
      // Corners are records of nodeSize bytes, each beginning with a 32-bit vertex index. With
      // nodeSize 24 and offset 12, corner 2 starts at byte 48 and its normal is written at byte
      // 60. A corner with a negative index is left as it is.
      char *node = (char *)p.VertexNodes + k * nodeSize;
      int32_t index;
      memcpy(&index, node, sizeof index);
      if (index >= 0)
        memcpy(node + offset, p.Normal, sizeof p.Normal);
    }
  }
}

// ---- Triangulate ----

void _MCB_Tesselate(XyWidget *, void *, void *)
{
  int64_t done = 0;
  for (Y3dObject *object : _SelectedMeshes()) {
    if (object->Base.Locks_Count > 0) {
      Y3dp_PrintMessage(0, _LOCKED_MS, "Object %s is locked", _NameOf(&object->Header));
      continue;
    }
    Y3dGeometry *geometry = (Y3dGeometry *)object;
    // Must come before the split: it gives polygons of more than three corners a triangle list
    // where they have none.
    Tri_PrepareTriangles(geometry);
    if (Y3dGeometry_Tesselate(geometry) == 0)
      done++;
    Y3dObject_UpdateForDisplay(object, 0x47D7FFFF, 14, Y3d_Scene);
  }
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _MESH_SHAPE);
  // The count covers only meshes whose split returned 0, so the hint also appears when every
  // selected mesh was locked.
  if (!done)
    Y3dp_PrintMessage(0, _HINT_MS, "%s", _SELECT_TO_TRIANGULATE);
}

// ---- Un-triangulate ----

void _MCB_Untriangulate(XyWidget *, void *, void *)
{
  const std::vector<Y3dObject *> selected = _SelectedMeshes();
  if (selected.empty()) {
    Y3dp_PrintMessage(0, _HINT_MS, "%s", _SELECT_TO_TRIANGULATE);
    return;
  }
  int64_t merged = 0;
  for (Y3dObject *object : selected) {
    if (!_Is(object, &Y3dGeometry_class.Core))
      continue;
    Y3dGeometry *geometry = (Y3dGeometry *)object;
    // The call returns 0 only when it newly selected at least one edge, so this counts geometries,
    // not edges. A mesh with two LODs where the mesh and one LOD yield pairs adds 2.
    merged += _GeometryUntriangulate(geometry) == 0;
    for (int64_t l = 0; l < geometry->LODs_Count; l++)
      merged += _GeometryUntriangulate(geometry->LODs[l]) == 0;
  }
  if (merged)
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _SELECTION);
  else
    Y3dp_PrintMessage(0, _HINT_MS, "No mergeable triangles found");
}

// ---- Normals ----

void _MCB_RefreshPolygonNormals(XyWidget *, void *, void *)
{
  int64_t done = 0;
  const char *names[3] = {};
  auto refresh = [&](Y3dModel *model, Y3dMesh *mesh, Y3dPolyGroup *group) {
    Y3dMeshPolyGroup_RefreshPolygonNormals(&mesh->VertexGeometry, group);
    // Such a group gets the polygon normals in its corners too. The copy has to follow the
    // refresh, because it reads the normals just computed.
    if (group->VertexNormalType == Y3DVERTEXNORMALS_NONE)
      _PolygonNormalsToNodes(group);
    // Names are kept for the first group only, as the message spells them out only when exactly
    // one group was done.
    if (++done == 1) {
      names[0] = _NameOf(&model->Node.Header);
      names[1] = _NameOf(&mesh->VertexGeometry.Geometry.Object.Header);
      names[2] = _NameOf(&group->Base.Header);
    }
  };
  _ForModels(_NORMALS, [&](Y3dModel *model) {
    const int32_t selection = model->Node.Selection;
    if (selection == 0)
      return;
    // Model states 2, 4 and 8 take every group of every mesh. State 1 defers to each mesh: own
    // state 1 takes all its groups, 2 only those marked Selected, 0 none. With a model at 1 and a
    // mesh at 2 holding three groups, two of them marked, two are refreshed.
    const bool whole = selection == 2 || selection == 4 || selection == 8;
    if (!whole && selection != 1)
      return;
    _ForMeshes(model, [&](Y3dMesh *mesh) {
      const uint8_t own = mesh->VertexGeometry.Geometry.Object.Selection;
      if (!whole && own == 0)
        return;
      for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
        Y3dPolyGroup *group = mesh->PolyGroups[k];
        if (group && (whole || own == 1 || (own == 2 && group->Selected)))
          refresh(model, mesh, group);
      }
    });
  });
  if (done == 1)
    Y3dp_PrintMessage(0, _HINT_MS, "Recomputed polygon normals on %s/%s/%s", names[0], names[1],
                      names[2]);
  else if (done > 1)
    Y3dp_PrintMessage(0, _HINT_MS, "Recomputed polygon normals on %lld PolyGroups",
                      (long long)done);
  else
    Y3dp_PrintMessage(0, _HINT_MS, "%s", _SELECT_FOR_NORMALS);
}

// Only clears the flag; the loops of _MCB_RefreshNormals test it before each mesh and each group,
// so the group in progress is finished first.
void _CB_Abort(void *, void *, void *) { Y3d_RefreshNormalsGoOn = 0; }

// The meshes of every model with a selection, in the hierarchies' order.
std::vector<Y3dMesh *> _MeshesOfSelectedModels()
{
  std::vector<Y3dMesh *> meshes;
  _ForModels(0, [&](Y3dModel *model) {
    if (model->Node.Selection != 0)
      _ForMeshes(model, [&](Y3dMesh *mesh) { meshes.push_back(mesh); });
  });
  return meshes;
}

void _MCB_RefreshNormals(XyWidget *, void *, void *)
{
  // The meshes are gathered first, because the progress fraction needs the total of groups before
  // work starts.
  const std::vector<Y3dMesh *> meshes = _MeshesOfSelectedModels();
  int64_t groups = 0, done = 0;
  for (Y3dMesh *mesh : meshes)
    groups += mesh->PolyGroups_Count;
  if (groups > 0) {
    Y3dProgressIndicator_SetMessage("Recomputing normals");
    Y3dProgressIndicator_Set(_CB_Abort, nullptr, 0.0f);
  }
  // Set anew for each run, since the previous one left it at 0 and the loop would end at once.
  Y3d_RefreshNormalsGoOn = 1;
  for (Y3dMesh *mesh : meshes) {
    if (!Y3d_RefreshNormalsGoOn)
      break;
    // Polygon normals come first, as the copy to the corners below reads them.
    Y3dMesh_RecomputePolygonNormals(mesh);
    for (int64_t k = 0; k < mesh->PolyGroups_Count && Y3d_RefreshNormalsGoOn; k++) {
      Y3dPolyGroup *group = mesh->PolyGroups[k];
      if (!group)
        continue;
      Y3dMeshPolyGroup_RefreshNormals(&mesh->VertexGeometry, group, group->VertexNormalType,
                                      group->SmoothingAngle);
      if (group->VertexNormalType == Y3DVERTEXNORMALS_NONE)
        _PolygonNormalsToNodes(group);
      done++;
      // The third of twelve groups reports 3 / 12 = 0.25. The divisor is at least 1 here, as this
      // mesh's own groups are part of the total.
      Y3dProgressIndicator_Set(_CB_Abort, nullptr, (float)done / (float)groups);
      // The Stop button is serviced while the display is flushed.
      if (Xy_App)
        XyApp_Sync(Xy_App);
    }
  }
  Y3d_RefreshNormalsGoOn = 0;
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _NORMALS);
  if (done > 0)
    Y3dProgressIndicator_Set(nullptr, nullptr, -1.0f);
  else {
    // Reached with a nonzero total when no group was processed, for instance when all entries are
    // null; the display put up earlier still has to be ended.
    if (groups > 0)
      Y3dProgressIndicator_Set(nullptr, nullptr, -1.0f);
    Y3dp_PrintMessage(0, _HINT_MS, "%s", _SELECT_FOR_NORMALS);
  }
}

void _MCB_SmoothNormals(XyWidget *, void *, void *)
{
  int64_t done = 0;
  _ForModels(_NORMALS, [&](Y3dModel *model) {
    if (model->Node.Selection == 0)
      return;
    _ForMeshes(model, [&](Y3dMesh *mesh) {
      for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
        Y3dPolyGroup *group = mesh->PolyGroups[k];
        if (!group)
          continue;
        // The type is stored as well as passed, so a later "Recompute normals" computes from the
        // angle again and does not overwrite the corners with polygon normals.
        group->VertexNormalType = Y3DVERTEXNORMALS_FROM_ANGLE;
        Y3dMeshPolyGroup_RefreshNormals(&mesh->VertexGeometry, group, Y3DVERTEXNORMALS_FROM_ANGLE,
                                        group->SmoothingAngle);
        group->Base.Flags |= Y3DPOLYGROUP_USE_VERTEX_NORMALS;
        done++;
      }
    });
  });
  if (!done)
    Y3dp_PrintMessage(0, _HINT_MS, "%s", _SELECT_FOR_NORMALS);
}

} // namespace

// ---- Entry points ----

extern "C" {

_EXPORT const char *Y_PluginInfo =
    "Tools for converting Polygons to triangles, and vice-versa: converting triangles to quads.";

_EXPORT int Y_PluginInit(YPlugin *plugin)
{
  _Plugin.Plugin = plugin;
  const YpCImage *icons[3] = {&Image_Triangulate, &Image_Triangulate_Active,
                              &Image_Triangulate_Armed};
  // Slots already filled are kept, so a repeated call makes no second image.
  for (int i = 0; i < 3; i++)
    if (!_Plugin.Icons[i])
      _Plugin.Icons[i] = Y3dp_ImageOnPixels(icons[i]);
  // The table lives only during this call, but its labels are string literals and its callbacks
  // functions, so both outlast it. "Tesselate" and "Triangulate" run the same command.
  const struct {
    const char *Label;
    XyCallbackProc Callback;
  } entries[] = {{"Tesselate", _MCB_Tesselate},
                 {"Triangulate", _MCB_Tesselate},
                 {"Un-triangulate", _MCB_Untriangulate},
                 {"Recompute Polygon normals", _MCB_RefreshPolygonNormals},
                 {"Recompute normals", _MCB_RefreshNormals},
                 {"'Smooth' normals", _MCB_SmoothNormals}};
  for (const auto &e : entries)
    Ycf_AddMenuEntry(&_Plugin, "Menu->Geometry", e.Label, e.Callback);
  Ycf_AddToolButton(&_Plugin, "Tool->Geometry", "Triangulate",
                    "Triangulate: Convert polygons of selected objects to triangles",
                    _MCB_Tesselate);
  Ycf_AddToolButton(&_Plugin, "Tool->Geometry", "Un-triangulate",
                    "Un-triangulate: Convert traingles of selected objects to quads.\nThis tool "
                    "selects Mesh Edges for deletion. You can change this selection.\nThen, select "
                    "the Mesh (not just a PolyGroup) and press Ctrl+Delete or Cmd+Delete (Mac) to "
                    "remove the selected Edges.",
                    _MCB_Untriangulate);
  return 0;
}

_EXPORT int Y_PluginExit(int exiting)
{
  // No class: the frame frees the entries and buttons and releases the icons.
  return Ycf_Exit(&_Plugin, exiting, 0);
}

} // extern "C"
