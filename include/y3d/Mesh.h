/* Meshes: a vertex geometry with edges, a per-vertex link cache, winged
   edges and poly groups; adding, removing, remapping and filtering vertices;
   the edge arrays and their order; edges and winged edges derived from the
   polygons; the mesh's poly groups, normals, bounding boxes and its check. */
#ifndef Y3D_MESH_H
#define Y3D_MESH_H

#include "y3d/Component.h"
#include "y3d/PolyGroup.h"
#include "y3d/VertexGeometry.h"

Y_BEGIN_DECLS

/* One edge of a mesh or of a standalone edge array. */
typedef struct Y3dEdge {
  int32_t Start;
  int32_t End;
  uint16_t Flags;
  float Hardness;                 /* 0 for a soft edge */
} Y3dEdge;

/* Edge flags. */
enum {
  Y3DEDGE_SELECTED = 0x1,
  Y3DEDGE_VISIBLE = 0x2,          /* set on every new edge */
  Y3DEDGE_ACTIVE = 0x4,
  Y3DEDGE_NOT_DRAWN = 0x8,
  Y3DEDGE_VISITED = 0x20
};

/* EdgeState bits of meshes and poly groups. */
enum { Y3DEDGESTATE_ACTIVE = 0x1, Y3DEDGESTATE_SELECTED = 0x2, Y3DEDGESTATE_HARDNESS = 0x4 };

/* One neighbour of a vertex: the other vertex and the connecting edge. */
typedef struct Y3dVertexLinkEnd {
  int64_t Vertex;
  int64_t Edge;
} Y3dVertexLinkEnd;

/* The link record of one vertex. The short form ends after the edge ends
   (24 bytes); the long form adds the polygon corners at the vertex with their
   polygons and poly groups (56 bytes). */
typedef struct Y3dVertexLinks {
  Y3dVertexLinkEnd *EdgeEnds;
  int64_t EdgeEnds_Count;
  int64_t EdgeEnds_CountAllocated;
  void **VertexNodes;
  int32_t VertexNodes_Count;
  int32_t VertexNodes_CountAllocated;
  Y3dPolygon **Polygons;          /* parallel to VertexNodes */
  Y3dPolyGroup **PolyGroups;      /* parallel to VertexNodes; content bit 4 */
} Y3dVertexLinks;

enum { Y3DVERTEXLINKS_SHORT_SIZE = 24, Y3DVERTEXLINKS_LONG_SIZE = 56 };

/* Content bits of a link cache. */
enum { Y3DLINKS_EDGES = 0x1, Y3DLINKS_POLYGONS = 0x2, Y3DLINKS_POLYGROUPS = 0x4 };

/* A polygon at an edge: where the edge's two vertices sit in its nodes. */
typedef struct Y3dWingedEdgePolygon {
  Y3dPolygon *Polygon;
  int64_t PolyGroup;              /* index in the mesh's list */
  int64_t Low;                    /* node position of the smaller vertex index, or -1 */
  int64_t High;                   /* the same for the larger one */
  uint16_t Flags;                 /* Y3DWINGED_* */
} Y3dWingedEdgePolygon;

enum { Y3DWINGED_HOLE = 0x1, Y3DWINGED_DOWNWARD = 0x2, Y3DWINGED_CLOSING = 0x4 };

typedef struct Y3dWingedEdge {
  Y3dWingedEdgePolygon *Polygons; /* owned */
  int32_t Polygons_Count;
  int32_t Polygons_CountAllocated;
} Y3dWingedEdge;

/* What Y3dMesh_EdgePolygonGetInfo lists for a polygon that has the edge. */
typedef struct Y3dEdgePolygonInfo {
  Y3dPolygon *Polygon;
  int64_t PolyGroup;
  int64_t Position;               /* node at the edge's start */
  uint16_t Hole;                  /* 1: the node lies in a hole */
} Y3dEdgePolygonInfo;

/* The walk word of a polygon side stored in its corner's "Edge index". */
enum {
  Y3DEDGEINDEX_DOWNWARD = (int32_t)0x80000000, /* from the larger to the smaller index */
  Y3DEDGEINDEX_CLOSING = 0x40000000,
  Y3DEDGEINDEX_MASK = 0x3fffffff
};

typedef struct Y3dMesh {
  Y3dVertexGeometry VertexGeometry;
  Y3dVertexLinks *VertexLinks;    /* owned cache */
  uint16_t VertexLinksContent;    /* Y3DLINKS_* it was built with */
  int64_t VertexLinkSize;
  Y3dEdge *Edges;                 /* owned */
  int64_t NumOfEdges;
  int64_t EdgesAllocated;
  Y3dWingedEdge *WingedEdges;     /* NumOfEdges records, owned */
  Y3dPolyGroup **PolyGroups;      /* one reference each */
  int64_t PolyGroups_Count;
  float EdgeRGBAColor[4];
  uint8_t UseCustomEdgeColor;
  uint8_t ComponentVertexDisplay;
  uint8_t ShowAllVertices;
  uint8_t ShowAllEdges;
  uint8_t ComponentDisplay;
  uint8_t SaveEdges;
  uint8_t SaveEdgeHardness;
  float CoincidenceDistance;
  uint32_t DisplayMode;
  uint16_t EdgeState;
  void *DisplayArray;             /* the OpenGL display's arrays, owned */
  void *EdgeDisplayArray;
  void *EdgeDisplayIndices;
  int64_t EdgeDisplay_Count;
} Y3dMesh;

/* Vertex filters of the mesh's boxes. */
enum {
  Y3DFILTER_SELECTED_POLYGONS = 0x1,
  Y3DFILTER_CASTS_SHADOWS = 0x2,
  Y3DFILTER_RECEIVES_SHADOWS = 0x4,
  Y3DFILTER_ALL = 15
};

extern YResource Y3dMesh_resources[9];

/* The skin-information component that a plug-in registers: one record per
   mesh vertex. Null until registered. */
typedef struct Y3dSkinVertex {
  float Leading[4];
  void **Joints;                  /* owned */
  int32_t NumOfInfluences;
  float *Weights;                 /* owned */
} Y3dSkinVertex;

/* One (vertex, weight) pair of a joint's cluster list. */
typedef struct Y3dSkinClusterEntry {
  int64_t Vertex;
  float Weight;
} Y3dSkinClusterEntry;

/* A joint of a skin (240 bytes): its node (a node index in files until it is
   resolved; the value that identifies the joint), an index, the bind matrix
   and the cluster list of the vertices it moves. */
typedef struct Y3dSkinJoint {
  void *Node;
  int32_t Index;                  /* -1 when made by a reader */
  float Matrix[16];
  Y3dSkinClusterEntry *Cluster;   /* owned */
  int64_t Cluster_Count;
  int64_t Cluster_CountAllocated;
  uint8_t ClusterValid;           /* 1: the cluster list is up to date */
  uint8_t Reserved[135];
} Y3dSkinJoint;

typedef struct Y3dSkinMeshInfo {
  Y3dObjectComponent Component;
  Y3dSkinJoint *Joints;           /* owned */
  int64_t Joints_Count;
  int64_t Joints_CountAllocated;
  Y3dSkinVertex *SkinVertices;    /* owned, one per mesh vertex */
  int64_t NumOfSkinVertices;
  uint8_t Enabled;                /* 1: the GL display carries the influences */
} Y3dSkinMeshInfo;

extern Y3dObjectComponentClass *Y3dSkinMeshInfo_class;

/* ---- Meshes and their vertices ---- */
void Y3dMesh_RenderDataFree(Y3dMesh *mesh);
void *Y3dMesh_VerticesAdd(Y3dMesh *mesh, int64_t n);
void Y3dMesh_VerticesFree(Y3dMesh *mesh);
int Y3dMesh_VertexRemove(Y3dMesh *mesh, int64_t index);
int64_t Y3dMesh_VerticesRemap(Y3dMesh *mesh, const int64_t *map, int64_t newCount);
void Y3dMesh_EdgesAndPolyGroupsRemapVertexIndices(Y3dMesh *mesh, const int64_t *map);
int64_t Y3dMesh_FilterVertices(Y3dMesh *mesh, int filter);
int64_t Y3dMesh_NumOfSelectedVertices(Y3dMesh *mesh, int64_t *softCount, float threshold);
int64_t Y3dMesh_VertexGetConnectedVertices(Y3dMesh *mesh, int64_t vertex, int64_t **list);
int64_t Y3dMesh_VertexGetEdges(Y3dMesh *mesh, int64_t vertex, Y3dEdge ***list);
int64_t Y3dMesh_VertexGetNumOfPolygons(Y3dMesh *mesh, int64_t vertex);
int64_t Y3dMesh_VertexGetPolygons(Y3dMesh *mesh, int64_t vertex, Y3dPolygon ***polygons,
                                  void ***nodes, Y3dPolyGroup ***groups);
int64_t Y3dMesh_TextureMappingUpdate(Y3dMesh *mesh, int force);
void Y3dMesh_TextureMappersViewInvalidate(Y3dMesh *mesh, uint32_t updateFlags);
int Y3dMesh_FromGLArrays(Y3dMesh *mesh, const float *positions, int64_t positionStride,
                         const void *texCoords, int64_t texCoordStride, const void *const *indices,
                         const int64_t *counts, int64_t numOfIndexArrays, uint32_t indexType);
void Y3dMesh_FromBBox(Y3dMesh *mesh, const Y3dBBox *box);

/* ---- Edges and vertex links ---- */
Y3dEdge *Y3dEdges_New(int64_t count);
Y3dEdge *Y3dEdges_Add(Y3dEdge *edges, int64_t count, int64_t added, int initialise);
int Y3dEdges_Sort(Y3dEdge *edges, int64_t count);
Y3dEdge *Y3dMesh_EdgesNew(Y3dMesh *mesh, int64_t count, int initialise);
Y3dEdge *Y3dMesh_EdgesAdd(Y3dMesh *mesh, int64_t added, int initialise);
void Y3dMesh_EdgesFree(Y3dMesh *mesh);
int64_t Y3dMesh_EdgeGetIndex(Y3dMesh *mesh, int32_t start, int32_t end);
int Y3dMesh_EdgesSorted(Y3dMesh *mesh);
int Y3dMesh_EdgesSort(Y3dMesh *mesh, int onlyIfNeeded);
void Y3dMesh_ClearActiveEdgeFlags(Y3dMesh *mesh);
int64_t Y3dMesh_NumOfSelectedEdges(Y3dMesh *mesh);
int64_t Y3dMesh_NumOfVisibleEdges(Y3dMesh *mesh);
void Y3dMesh_EdgeFlagsUpdate(Y3dMesh *mesh);
void Y3dMesh_EdgesPrint(Y3dMesh *mesh);
Y3dVertexLinks *Y3dMesh_GetVertexLinksNew(Y3dMesh *mesh, uint16_t content);
Y3dVertexLinks *Y3dVertexLinks_FromEdges(const Y3dEdge *edges, int64_t numOfEdges,
                                         int64_t numOfVertices, int64_t recordSize);
int Y3dVertexLinks_AddEdge(Y3dVertexLinks *links, int64_t vertex, int64_t recordSize,
                           int64_t other, int64_t edge);
void Y3dVertexLinks_Free(Y3dVertexLinks *links, int64_t numOfVertices, int64_t recordSize);

/* ---- Edges from polygons and winged edges ---- */
int Y3dPolyGroup_CreateEdgesFromPolygons(Y3dPolyGroup *group, int64_t numOfVertices,
                                         Y3dVertexLinks *links, int64_t recordSize,
                                         Y3dEdge **edges, int64_t *numOfEdges);
int Y3dMesh_CreateWingedEdgesFromEdges(Y3dMesh *mesh, int keepLinks);
int Y3dMesh_PolyGroupsEdgesFromMeshEdges(Y3dMesh *mesh, int keep);
void Y3dMesh_WingedEdgesFree(Y3dMesh *mesh);
void Y3dWingedEdges_Free(Y3dWingedEdge **edges, int64_t count);
/* Per edge: the normal and the number of polygons that contributed. */
float *Y3dMesh_GetEdgeNormals(Y3dMesh *mesh);
int Y3dMesh_EdgePolygonGetInfo(Y3dMesh *mesh, const Y3dEdge *edge, int64_t group,
                               Y3dPolygon *polygon, Y3dEdgePolygonInfo **list, int64_t *count,
                               int64_t *allocated, uint16_t *hole);
int64_t Y3dMesh_EdgeGetPolygons(Y3dMesh *mesh, const Y3dEdge *edge, Y3dEdgePolygonInfo **list,
                                uint16_t *hole);
int64_t ***Y3dMesh_GetPolygonEdgeIndices(Y3dMesh *mesh);
void Y3dMesh_FreePolygonEdgeIndices(Y3dMesh *mesh, int64_t ***table, int64_t numOfPolyGroups);

/* ---- Poly groups, normals, bounds and checks ---- */
Y3dPolyGroup *Y3dMesh_PolyGroupAdd(Y3dMesh *mesh);
int Y3dMesh_AppendPolyGroup(Y3dMesh *mesh, Y3dPolyGroup *group);
int Y3dMesh_PolyGroupDel(Y3dMesh *mesh, Y3dPolyGroup *group);
void Y3dMesh_PolyGroupsFree(Y3dMesh *mesh);
void Y3dMesh_PolygonsFree(Y3dMesh *mesh);
int64_t Y3dMesh_NumOfSelectedPolygons(Y3dMesh *mesh);
void Y3dMesh_ChangePolygonFlags(Y3dMesh *mesh, uint16_t bits, int operation);
Y3dPolygon *Y3dMesh_PolyGroupAddPolygon(Y3dMesh *mesh, Y3dPolyGroup *group);
Y3dPolygon *Y3dMesh_PolyGroupAddPolygons(Y3dMesh *mesh, Y3dPolyGroup *group, int64_t n);
Y3dPolygon *Y3dMesh_AddAndInitPolygon(Y3dMesh *mesh, Y3dPolyGroup *group, void *unused,
                                      int64_t count, ...);
void Y3dMesh_RemovePolygon(Y3dMesh *mesh, Y3dPolyGroup *group, Y3dPolygon *polygon);
Y3dTriangleStrip *Y3dMesh_PolyGroupAddTriangleStrip(Y3dMesh *mesh, Y3dPolyGroup *group);
Y3dTriangleStrip *Y3dMesh_PolyGroupAddTriangleStrips(Y3dMesh *mesh, Y3dPolyGroup *group,
                                                     int64_t n);
int64_t Y3dMesh_CreateRenderablePolygons(Y3dMesh *mesh, int flag);
void Y3dMesh_RecomputePolygonNormals(Y3dMesh *mesh);
void Y3dMesh_RecomputeNormals(Y3dMesh *mesh, int allPolygons, int vertexNormals);
void Y3dMesh_FreeCaches(Y3dMesh *mesh);
int Y3dMesh_Check(Y3dMesh *mesh, int32_t indent);
/* Selected polygons' edges: the number of edges of the group (or all of
   the mesh's with one group) that carry the selected bit. */
int64_t Y3dMeshPolyGroup_NumOfSelectedEdges(Y3dMesh *mesh, Y3dPolyGroup *group);

/* The geometry operations' part: per-vertex normals into the mesh's Normal
   attribute, vertices closer than CoincidenceDistance taken as one. */
void Y3dMesh_GenerateVertexNormals(Y3dMesh *mesh);
/* Each vertex moved by the distance along the unit sum of the normals of
   the polygons that use it: a new array of 3 floats per vertex, or null
   without vertices or memory. */
float *Y3dMesh_GetRayDisplacements(Y3dMesh *mesh, float distance);

/* Where a surface point was drawn: its render triangle and the weights of
   the triangle's second and third corners. */
typedef struct Y3dSurfacePointRecord {
  Y3dRTriangle *Triangle;         /* null when no render-group cache was given */
  float Weight1;
  float Weight2;
} Y3dSurfacePointRecord;

/* n points spread over the mesh's poly groups (or only polyGroup) by area,
   the same for the same seed: 3 floats each, 6 with the unit normal. A
   density texture (textureIndex of the material, densityMode 4096: the mean
   of red, green and blue) thins them. renderGroupCache, when given, keeps
   the render poly groups (one per poly group) between calls; recordsOut,
   when given, receives a new record per point. Null for a mesh without
   triangles, and when the density texture accepts too few points (after
   1000 draws per point asked for). */
float *Y3dMesh_GenerateSurfacePoints(Y3dModel *model, Y3dMesh *mesh, Y3dPolyGroup *polyGroup,
                                     int64_t n, uint32_t seed, int withNormals,
                                     int32_t textureIndex, int32_t densityMode,
                                     Y3dRPolyGroup ***renderGroupCache,
                                     Y3dSurfacePointRecord **recordsOut);
/* The texture-mapping part: clears view-flag bits of one mapper. */
void _Y3dTextureMapper_ClearViewFlags(YObject *mapper, uint8_t bits);

/* ---- Geometry operations ---- */

/* Splits the edge at position with a new vertex (node attributes at t along
   the edge) in every polygon that has it; the new vertex, or null. */
void *Y3dMesh_EdgeAddVertex(Y3dMesh *mesh, Y3dEdge *edge, const float position[3], float t);
/* Merges the first two polygons of infos across the edge into *polygon (a
   new one of the group when null); 0, or -102 when the edge is not on both
   outer contours. */
int Y3dMesh_EdgeMergePolygons(Y3dMesh *mesh, Y3dPolyGroup *group, const Y3dEdge *edge,
                              const Y3dEdgePolygonInfo *infos, int64_t infoCount,
                              int deleteOriginals, Y3dPolygon **polygon);
Y3dSkinVertex *Y3dSkinVertices_New(int64_t count, int clear);
void Y3dSkinJoint_UpdateClusterData(Y3dSkinJoint *joint, Y3dGeometry *geometry,
                                    Y3dSkinMeshInfo *skinInfo);

/* ---- Connected polygons and grids ---- */

/* A polygon reached from another across shared edges; Flipped is 1 when it
   runs the other way round than the start polygon. */
typedef struct Y3dConnectedPolygon {
  Y3dPolygon *Polygon;
  Y3dPolyGroup *PolyGroup;
  int32_t Flipped;
} Y3dConnectedPolygon;
/* Polygon marks of the connected-polygon search; callers clear them first. */
enum { Y3DPOLYGON_VISITED = 0x100, Y3DPOLYGON_COLLECTED = 0x200 };
/* Every polygon connected to polygon across edges (options bit 4: not
   across edges with flags bit 0; sameGroup: only within group): the count,
   the records (free()) into *records, or 0 and null. */
int64_t Y3dPolygon_GetAllConnectedPolygons(Y3dPolyGroup *group, Y3dPolygon *polygon,
                                           uint32_t options, int sameGroup,
                                           Y3dConnectedPolygon **records);
/* The edges of a grid of X by Y cells (vertex (i, j) is j·(X + 1) + i), with
   diagonals when asked; the array is resized to the count. Returns it. */
int64_t Y3d_GridBuildEdges(int32_t X, int32_t Y, int32_t unused, Y3dEdge **edges,
                           int64_t *numOfEdges, int diagonals);
/* Writes the grid's X·Y quads (or 2·X·Y triangles) into polygons, with
   vertices from first, UVs of the grid when the group has them, and builds
   its edges; returns the polygon after the last one written. */
Y3dPolygon *Y3d_GridBuildPolygons(Y3dPolyGroup *group, Y3dPolygon *polygons, int32_t X, int32_t Y,
                                  int32_t first, Y3dEdge **edges, int64_t *numOfEdges,
                                  int triangles, int flip);

/* ---- Point sets ---- */
typedef struct Y3dPointSet {
  Y3dVertexGeometry VertexGeometry;
  int32_t PointDiameter;          /* pixels, 3 after init */
  Y3dMaterial *Material;          /* null: the inherited drawing material */
} Y3dPointSet;

void *Y3dPointSet_PointsAdd(Y3dPointSet *pointSet, int64_t n);
void Y3dPointSet_PointsFree(Y3dPointSet *pointSet);
int Y3dPointSet_PointAttributeAdd(Y3dPointSet *pointSet, const void *semantic, const char *name,
                                  uint32_t type, int64_t count, YResource **out);

Y_END_DECLS

#endif
