/* Undoable mesh edits: the edit-mesh, delete-vertices and edit-objects
   operations with the per-poly-group records they keep, the functions that
   fill them (the polygon tools call them too), deleting vertices with the
   polygons and edges they affect, deleting the selection, dissolving edges
   and removing vertices that nothing uses. */
#ifndef YAPP_MESHEDIT_H
#define YAPP_MESHEDIT_H

#include "ycore/Defs.h"
#include "ycore/Resource.h"
#include "ycore/Undo.h"
#include "y3d/Mesh.h"

Y_BEGIN_DECLS

/* One polygon's node edit: the nodes at Positions are removed (NodeData
   null) or NodeData's nodes, one per position, are inserted there. */
typedef struct Y3dOpPolygon {
  int64_t Index;                  /* in the poly group, before the edit */
  int64_t *Positions;             /* node positions; owned, grown by 2 */
  void *NodeData;                 /* one node per position, or null; owned */
  int64_t Positions_Count;
  int64_t NumOfExteriorVertices;  /* before the edit */
} Y3dOpPolygon;

/* Kinds of a poly-group entry. */
enum { Y3DOPPOLYGROUP_ADD = 1, Y3DOPPOLYGROUP_DELETE = 2, Y3DOPPOLYGROUP_EDIT = 3 };

typedef struct Y3dOpPolyGroupSaved Y3dOpPolyGroupSaved;

/* What an operation does to one poly group; zero-filled when added. */
typedef struct Y3dOpPolyGroup {
  int64_t Index;                  /* in the mesh; -1 when none was given */
  Y3dPolyGroup *PolyGroup;        /* one reference */
  uint8_t Kind;                   /* Y3DOPPOLYGROUP_* */
  Y3dOpPolygon *Polygons;         /* changed polygons; owned */
  int64_t Polygons_Count;
  int32_t VertexNodeSize;
  int64_t *DeletePolygons;        /* polygon indices; owned */
  int64_t DeletePolygons_Reserved;
  int64_t DeletePolygons_Count;
  int64_t Reserved;
  Y3dPolygon *AddPolygons;        /* appended after the deletions; owned */
  int64_t AddPolygons_Count;
  /* What the apply took out of the mesh, for the undo; owned. */
  Y3dOpPolyGroupSaved *Saved;
} Y3dOpPolyGroup;

typedef struct Y3dOpMeshSaved Y3dOpMeshSaved;

/* The edit-mesh operation. */
typedef struct Y3dOperatorEditMesh {
  YOperator Operator;
  Y3dMesh *Mesh;                  /* one reference */
  Y3dOpPolyGroup *PolyGroups;     /* owned */
  int64_t PolyGroups_Count;
  int64_t *DeleteEdges;           /* edge indices before the edit; owned */
  int64_t DeleteEdges_Reserved;
  int64_t DeleteEdges_Count;
  int64_t Reserved1;
  Y3dEdge *NewEdges;              /* owned */
  int64_t NewEdges_Count;
  /* Where each new edge goes in the edge list (one per new edge, after the
     deletions); null appends them. Owned. */
  int64_t *NewEdgePositions;
  int64_t Reserved2[2];
  int64_t *NewVertexIndices;      /* the index each new vertex takes; owned */
  void *NewVertices;              /* in the mesh's vertex layout; owned */
  int64_t NewVertices_Count;      /* also counts NewVertexIndices */
  YResourceList VertexAttributes; /* copy of the mesh's list; owned */
  int32_t VertexSize;
  Y3dOpMeshSaved *Saved;          /* what the apply took out; owned */
} Y3dOperatorEditMesh;

/* The delete-vertices operation, in the form every caller fills. */
typedef struct Y3dOperatorDeleteVertices {
  YOperator Operator;
  Y3dMesh *Mesh;                  /* one reference */
  Y3dOpPolyGroup *PolyGroups;     /* owned */
  int64_t PolyGroups_Count;
  int64_t *DeleteVertices;        /* ascending; owned */
  int64_t DeleteVertices_Reserved;
  int64_t DeleteVertices_Count;
  YResourceList VertexAttributes; /* copy of the mesh's list; owned */
  int32_t VertexSize;
  int64_t *DeleteEdges;           /* edge indices; owned */
  int64_t DeleteEdges_Reserved;
  int64_t DeleteEdges_Count;
  Y3dEdge *NewEdges;              /* owned */
  int64_t NewEdges_Count;
  Y3dOpMeshSaved *Saved;          /* what the apply took out; owned */
} Y3dOperatorDeleteVertices;

/* The second form: the edge list first, in the vertex list's place. */
typedef struct Y3dOperatorDeleteVertices2 {
  YOperator Operator;
  Y3dMesh *Mesh;
  Y3dOpPolyGroup *PolyGroups;
  int64_t PolyGroups_Count;
  int64_t *DeleteEdges;
  int64_t DeleteEdges_Reserved;
  int64_t DeleteEdges_Count;
  YResourceList VertexAttributes;
  int32_t VertexSize;
  int64_t *DeleteVertices;
  int64_t DeleteVertices_Reserved;
  int64_t DeleteVertices_Count;
  Y3dEdge *NewEdges;
  int64_t NewEdges_Count;
  Y3dOpMeshSaved *Saved;
} Y3dOperatorDeleteVertices2;

/* One object of an edit-objects operation; zero-filled when added. */
typedef struct Y3dOpObject {
  YObject *Object;                /* one reference */
  int64_t Reserved[6];
} Y3dOpObject;

/* The edit-objects operation: one entry per object it touches. */
typedef struct Y3dOperatorEditObjects {
  YOperator Operator;
  Y3dOpObject **Objects;          /* owned, with the entries */
  int64_t Objects_Count;
} Y3dOperatorEditObjects;

typedef struct Y3dOpSubObject {
  int64_t Value;
  YObject *Object;                /* one reference, or null */
} Y3dOpSubObject;

/* Null until start-up registers them. */
extern YOperatorClass *Y3dOperatorEditMesh_class;
extern YOperatorClass *Y3dOperatorDeleteVertices_class;
extern YOperatorClass *Y3dOperatorEditObjects_class;

/* Registers (and at exit deactivates) the three classes. */
int Y3dp_MeshEditInit(void);
void Y3dp_MeshEditExit(void);

Y3dOpObject *Y3dEditObjects_AddOpObject(YOperator *op, YObject *object);
void Y3dEditObjects_OpSubObjectInit(Y3dOpSubObject *record, int64_t value, YObject *object);
Y3dOpPolyGroup *Y3d_EditMeshAddOpPolyGroup(YOperator *op, Y3dPolyGroup *group, int64_t index,
                                           uint8_t kind);
Y3dOpPolyGroup *Y3d_AddDeleteVerticesAddOpPolyGroup(YOperator *op, Y3dPolyGroup *group,
                                                    int64_t index);
void Y3d_DeleteVerticesAddAffectedPolygons(YOperator *op);
void Y3dNew_DeleteVerticesAddAffectedPolygons(YOperator *op);
void Y3d_DeleteVerticesAddAffectedEdges(YOperator *op);
void Y3dNew_DeleteVerticesAddAffectedEdges(YOperator *op);
uint32_t Y3d_MeshPolyGroupPolygonsAddDel(YOps *list, YOperator *op, Y3dMesh *mesh,
                                         Y3dPolyGroup *group, int64_t *deleteIndices,
                                         int64_t deleteCount, Y3dPolygon *addPolygons,
                                         int64_t addCount);
int32_t Y3dMesh_DeleteComponents(Y3dMesh *mesh, const int64_t *edges, int64_t edgeCount,
                                 uint8_t deleteSelection, YOperator *op, const char *undoName,
                                 uint8_t *deleted);
int64_t Y3d_MeshRemoveUnusedVertices(YOps *list, Y3dMesh *mesh);

Y_END_DECLS

#endif
