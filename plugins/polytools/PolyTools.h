// The polygon tools plug-in: what its source files share. The commands
// (PolyTools.cpp) change the selected meshes in place; the interactive
// polygon editor and its topology operations live in their own files.
#pragma once

#include "xy/Callback.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "ycore/Log.h"
#include "ycore/Undo.h"
#include "y3d/Scene.h"

#include <stdint.h>

#define POLYTOOLS_EXPORT __attribute__((visibility("default")))

struct YPlugin;

/* The plug-in record handed to Y_PluginInit. */
extern YPlugin *_Plugin;

extern "C" {
/* Removes the edge (a record of mesh->Edges): the records behind it move
   down, and every poly group's edge-index list loses the entries equal to
   its index while those above drop by one. The array is released with the
   last edge. */
POLYTOOLS_EXPORT void Y3d_MeshDeleteEdge(Y3dMesh *mesh, Y3dEdge *edge);
}

/* Inverts the polygons whose winding disagrees with the connected component
   they lie in (polyGroup, when given, limits which polygons are inverted).
   The number inverted, or -10 when the mesh has no poly groups. */
int64_t _Y3dMesh_FixPolygonDirections(Y3dMesh *mesh, Y3dPolyGroup *polyGroup, Y3dScene *scene);

/* The polygon editor: the menu callback of "Create Polygons" (client data
   61) and "Edit Polygons" (62), its state reset at load and freed at exit. */
void _MCB_CreateEditPolygon(XyWidget *widget, void *closure, void *callData);
void PolyEditor_Init(void);
void PolyEditor_Exit(void);

/* The file name diagnostics of the commands give. */
#define POLYTOOLS_SOURCE "PolyGroups"
/* One diagnostic line in the system's debug form. */
#define POLYTOOLS_DIAG(...) _Y_Diag(__func__, POLYTOOLS_SOURCE, __LINE__, YCodeNormal, __VA_ARGS__)

/* The menu commands. */
void _MCB_FixPolygonDirections(XyWidget *widget, void *closure, void *callData);
void _MCB_FillSelectedHoles(XyWidget *widget, void *closure, void *callData);
void _MCB_SeparateSelectedPolygons(XyWidget *widget, void *closure, void *callData);
void _MCB_SeparateSelectedPolygonsToNewMesh(XyWidget *widget, void *closure, void *callData);
void _MCB_SeparateSelectedPolyGroups(XyWidget *widget, void *closure, void *callData);

/* Moves the selected polygons of each selected poly group (or of every
   group of a mesh selected as a whole) that has some but not all of them
   selected into a new poly group named after its source. With ops, the
   moves are recorded (the delete operator, then the add operator, appended
   to ops; the add operator goes out through *addOperator) and not carried
   out; without, they are made at once. newIndices, when given, collects
   each new group's index in the mesh. The number of polygons moved, or -10
   when the mesh has no poly groups. */
int64_t _MeshSeparateSelectedPolygons(Y3dMesh *mesh, int64_t **newIndices, int64_t *newCount,
                                      YOps *ops, YOperator **addOperator);
