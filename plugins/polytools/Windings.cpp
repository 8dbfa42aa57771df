// Unifying polygon windings: every connected component of a mesh is flooded
// once from a seed and its polygons vote; the minority winding is inverted.
// "Fix Polygon directions" runs it on every selected mesh.
#include "PolyTools.h"

#include "ycore/Time.h"
#include "xy/App.h"
#include "xy/Event.h"
#include "y3d/Change.h"
#include "y3d/SceneQueries.h"
#include "y3d/VertexNode.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"

#include <stdlib.h>

#include <vector>

namespace {

constexpr uint16_t _MARKS = Y3DPOLYGON_VISITED | Y3DPOLYGON_COLLECTED;
// Progress shows once a run has lasted this long, then updates this often.
constexpr int64_t _PROGRESS_DELAY_MS = 501, _PROGRESS_STEP_MS = 51;

// The progress display of one run: hidden until the delay has passed.
struct _Progress {
  int64_t Start = Y_GetMilliseconds();
  int64_t Last = 0;
  bool Shown = false;

  void Update(const Y3dMesh *mesh, double fraction)
  {
    const int64_t now = Y_GetMilliseconds();
    if (fraction < 0)
      fraction = 0;
    if (fraction > 1)
      fraction = 1;
    if (!Shown) {
      if (now - Start < _PROGRESS_DELAY_MS)
        return;
      const char *name = mesh->VertexGeometry.Geometry.Object.Header.Name;
      Y3dProgressIndicator_SetMessage("Unifying Polygon orientations on Mesh %s", name ? name : "");
      Shown = true;
    } else if (now - Last < _PROGRESS_STEP_MS) {
      return;
    }
    Last = now;
    Y3dProgressIndicator_Set(nullptr, nullptr, (float)fraction);
    if (Xy_App)
      XyApp_Sync(Xy_App);
  }
  ~_Progress()
  {
    if (Shown)
      Y3dProgressIndicator_Set(nullptr, nullptr, -1);
  }
};

// Floods the component of seed and inverts its minority winding (ties keep
// the seed's); only polygons of limit are inverted when it is given. The
// number inverted; *reached gets the component's size.
int64_t _UnifyComponent(Y3dPolyGroup *group, Y3dPolygon *seed, Y3dPolyGroup *limit,
                        int64_t *reached)
{
  Y3dConnectedPolygon *records = nullptr;
  const int64_t n = Y3dPolygon_GetAllConnectedPolygons(group, seed, 1, 0, &records);
  *reached = n;
  if (n <= 0) {
    // Without connectivity the seed stands alone: it counts as visited so
    // the passes end, and is selected for the user to find.
    seed->Flags |= Y3DPOLYGON_SELECTED | _MARKS;
    free(records);
    return 0;
  }
  int64_t opposite = 0;
  for (int64_t i = 0; i < n; i++)
    opposite += records[i].Flipped != 0;
  const int32_t invert = opposite > n - opposite ? 0 : 1;
  int64_t inverted = 0;
  for (int64_t i = 0; i < n; i++) {
    const Y3dConnectedPolygon &r = records[i];
    if ((r.Flipped != 0) != (invert != 0) || (limit && r.PolyGroup != limit))
      continue;
    Y3dPolygon_Invert(r.Polygon, r.PolyGroup->Base.VertexNodeSize,
                      Y3dPolyGroup_VertexAttributeOffset(&r.PolyGroup->Base,
                                                         Y3dVtxAttribute_Normal, 0));
    inverted++;
  }
  if (inverted)
    seed->Flags |= Y3DPOLYGON_SELECTED;
  free(records);
  return inverted;
}

} // namespace

int64_t _Y3dMesh_FixPolygonDirections(Y3dMesh *mesh, Y3dPolyGroup *polyGroup, Y3dScene *scene)
{
  if (!mesh || mesh->PolyGroups_Count <= 0 || !mesh->PolyGroups)
    return -10;
  _Progress progress;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    for (int64_t i = 0; g && i < g->Polygons_Count; i++)
      g->Polygons[i].Flags &= (uint16_t)~_MARKS;
  }
  int64_t inverted = 0;
  if (mesh->VertexGeometry.Geometry.Object.Selection != 2) {
    // The groups whose polygons seed the floods: the given one or all. Each
    // keeps a cursor on its first polygon not reached yet, so every pass
    // seeds at the first unvisited polygon of each group in order.
    std::vector<Y3dPolyGroup *> groups;
    if (polyGroup)
      groups.push_back(polyGroup);
    else
      groups.assign(mesh->PolyGroups, mesh->PolyGroups + mesh->PolyGroups_Count);
    std::vector<int64_t> cursor(groups.size(), 0);
    int64_t total = 0;
    for (Y3dPolyGroup *g : groups)
      total += g ? g->Polygons_Count : 0;
    int64_t remaining = total;
    for (bool unvisited = true; unvisited;) {
      unvisited = false;
      for (size_t k = 0; k < groups.size(); k++) {
        Y3dPolyGroup *g = groups[k];
        if (!g || g->Polygons_Count <= 0 || cursor[k] >= g->Polygons_Count)
          continue;
        int64_t reached = 0;
        inverted += _UnifyComponent(g, &g->Polygons[cursor[k]], polyGroup, &reached);
        remaining -= reached;
        while (cursor[k] < g->Polygons_Count && (g->Polygons[cursor[k]].Flags & _MARKS))
          cursor[k]++;
        unvisited |= cursor[k] < g->Polygons_Count;
        if (total > 0)
          progress.Update(mesh, (double)(total - remaining) / (double)total);
      }
    }
  }
  // The winged edges and the corners' edge words describe the windings
  // before the inversions: the next search builds them again.
  if (inverted)
    Y3dMesh_WingedEdgesFree(mesh);
  Y3dObject_UpdateForDisplay(&mesh->VertexGeometry.Geometry.Object, 0x47CFFFFF, 15, scene);
  Y3dWindows_RedrawByChangeFlags(scene, 0x8000);
  return inverted;
}

void _MCB_FixPolygonDirections(XyWidget *, void *, void *)
{
  if (!Y3d_Scene)
    return;
  Y3dObject **meshes = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dScene_GetObjects(Y3d_Scene, Y3DITEM_MESH, 1, 0, &meshes, &count, &allocated);
  int64_t sum = 0;
  for (int64_t i = 0; i < count; i++) {
    const int64_t n = _Y3dMesh_FixPolygonDirections((Y3dMesh *)meshes[i], nullptr, Y3d_Scene);
    if (n > 0)
      sum += n;
  }
  free(meshes);
  if (sum == 1)
    Y3dp_PrintMessage(8, 3000, "Inverted 1 Polygon");
  else if (sum > 1)
    Y3dp_PrintMessage(8, 3000, "Inverted %d Polygons", (int)sum);
}
