// The polygon tools plug-in: what its source files share. The commands
// (PolyTools.cpp) change the selected meshes in place; the interactive
// polygon editor and its topology operations live in their own files.
#pragma once

#include "xy/Callback.h"
#include "ycore/Undo.h"
#include "yapp/Picking.h"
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

/* The editor's pick callback: clicks and pointer motion over vertices,
   edges and empty space. */
void _PickCB_PolyonVertexOrEdge(Y3dpPickEvent *event, void *clientData, int64_t itemCount,
                                Y3dItem *items);
/* Appends vertex v to the polygon in progress (the editor's temporary
   polygon, or the poly group's polygon being edited); the third vertex of a
   temporary polygon commits it to the poly group. The change flags. */
uint32_t _PolygonAddVertexNode(YOps *ops, Y3dMesh *mesh, Y3dPolyGroup *polyGroup,
                               Y3dPolygon *polygon, int64_t v);

/* The objects the operation list changed are told (their dependants brought
   up to date), and the list is pushed on the undo stack under the name
   (SeparatePolygons.cpp). */
void _Push(YOps *ops, const char *name);

/* ---- The polygon editor's topology edits (PolyTopology.cpp) ---- */
extern "C" {
/* The refusals of a new edge across a polygon (PolyTools.cpp). */
extern POLYTOOLS_EXPORT const char *Lng_NewEdge0AreaPoly;
extern POLYTOOLS_EXPORT const char *Lng_NewEdgeIntersect;
}
struct Y3dpPickEvent;
struct Y3dItem;
struct YOps;

/* The editor's edge in progress: its mesh and start vertex (-1 while
   none). Defined beside the edge edits, which end and restart it; the
   editor starts, cancels and resets it. */
extern Y3dMesh *_AddEdge_Mesh;
extern int64_t _AddEdge_StartVertexIndex;

/* The editor's click on a vertex (the editor's file): operations or null,
   the event, the item, its mesh and vertex record, and whether the vertex
   was just made on an edge. The change flags to redraw with. */
uint32_t _PickVertex(YOps *operations, Y3dpPickEvent *event, Y3dItem *item, Y3dMesh *mesh,
                     void *vertex, int afterEdgeInsert);

/* Inserts a vertex at position (object space) on the edge from vertex0 to
   vertex1 (vertex records of the edge's start and end), t its parameter
   from vertex0: into every polygon that has the edge, the edge split in
   two. One undo step, "Mesh add Vertex". The new vertex record, or null. */
void *_MeshAddVertexOnEdge(Y3dMesh *mesh, Y3dEdge *edge, const float position[3],
                           const void *vertex0, const void *vertex1, float t);

/* Whether the 2D point lies in one of the polygon's triangles (boundaries
   count as inside); nodeMap maps the polygon's node positions to points of
   points2D (two floats each). */
int _PointInPolygon2D(const float point[2], const Y3dPolygon *polygon, const float *points2D,
                      const int64_t *nodeMap);

/* A click on an edge item (the item's subObject is the edge): button 1 adds
   a vertex under the pointer, 2 one at the edge's middle, 3 deletes the
   edge (merging its two polygons) or the hole it bounds. Redraws itself. */
void _PickEdge(Y3dpPickEvent *event, Y3dItem *item);

/* Completes the edge in progress at the vertex, splitting the polygon that
   holds both ends (the operator appended to operations; without a list it
   gets an undo step of its own). The right button ends the edge chain, any
   other goes on from the vertex. Returns the change flags 0xFFDFFFFF. */
uint32_t _MeshAddEdge(YOps *operations, Y3dpPickEvent *event, Y3dMesh *mesh, int64_t vertex);

/* Deletes a vertex with 0 or 2 neighbours (one undo step, "Mesh delete
   Vertex"); others are refused with a message. The change flags 0x8000. */
uint32_t _MeshDeleteVertex(Y3dMesh *mesh, int64_t vertex);
