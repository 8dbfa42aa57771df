/* Poly groups: the unit in which a mesh keeps its polygons, with one
   material, its texture mappers and one layout of per-corner vertex nodes;
   the renderer's copy of a poly group and its render triangles; poly-group
   components; renderable polygons (triangle lists kept up to date, on
   threads for large groups); per-corner attributes and normals. */
#ifndef Y3D_POLYGROUP_H
#define Y3D_POLYGROUP_H

#include "y3d/Geometry.h"
#include "y3d/Material.h"
#include "y3d/Polygon.h"
#include "y3d/VertexGeometry.h"
#include "ycore/ObjectList.h"
#include "ycore/ThreadSet.h"

Y_BEGIN_DECLS

typedef struct Y3dPolyGroupComponent Y3dPolyGroupComponent;
typedef struct Y3dPolyGroupComponentClass Y3dPolyGroupComponentClass;

/* What every poly group and render poly group begins with. */
typedef struct Y3dPolyGroupBase {
  YObject Header;
  void *Reserved;
  YObject **TextureMappers;       /* one reference each; the i-th serves the i-th ST */
  int64_t TextureMappers_Count;
  YResourceList VertexNodeAttributes; /* owned, with their names */
  int32_t VertexNodeSize;         /* 4 plus the attribute sizes */
  uint16_t Flags;                 /* bit 0: the per-node normals are used */
  uint8_t DoubleSided;
  uint16_t DisplayInvalid;        /* bit 0 polygon normals, bit 1 node normals recomputed */
} Y3dPolyGroupBase;

/* Flags and DisplayInvalid bits. */
enum {
  Y3DPOLYGROUP_USE_VERTEX_NORMALS = 0x1,
  Y3DPOLYGROUP_POLYGON_NORMALS_CHANGED = 0x1,
  Y3DPOLYGROUP_NODE_NORMALS_CHANGED = 0x2
};

/* VertexNormalType values. */
enum {
  Y3DVERTEXNORMALS_NONE = 0,
  Y3DVERTEXNORMALS_FROM_PROCESS = 1,
  Y3DVERTEXNORMALS_FROM_ANGLE = 3
};

/* Array types: how a poly group's vertex array is drawn. */
enum {
  Y3dIndexArrayNO_INDICES = 0,        /* three GL vertices per triangle, glDrawArrays */
  Y3dIndexArrayMESH_VERTICES = 1,     /* one GL vertex per (used) mesh vertex */
  Y3dIndexArrayPOLYGROUP_VERTICES = 2 /* one GL vertex per vertex node, shared in its polygon */
};

/* A list of 32-bit triangle indices. */
typedef struct Y3dGLIndexList {
  uint32_t *Indices;              /* owned */
  int64_t Count;
  int64_t CountAllocated;
} Y3dGLIndexList;

/* An interleaved vertex block: the first three fields of the display data. */
typedef struct Y3dGLVertexBlock {
  void *VertexArray;              /* owned */
  int64_t Bytes;                  /* 0: no valid array */
  int64_t BytesAllocated;
} Y3dGLVertexBlock;

/* The OpenGL display's vertex-array cache of a poly group; zero after init. */
typedef struct Y3dPolyGroupDisplayData {
  void *VertexArray;              /* owned */
  int64_t Bytes;                  /* in use; 0: every drawer rebuilds */
  int64_t BytesAllocated;
  int32_t VertexArrayStride;      /* bytes per GL vertex */
  uint8_t VertexArrayType;        /* Y3dIndexArray*, meaningful while Bytes > 0 */
  YResource *GLVertexAttributes;  /* copies of the generic attributes carried, with their GL offsets; owned */
  int64_t GLVertexAttributes_Count;
  int64_t GLVertexAttributes_CountAllocated;
  int64_t NTriangles;
  Y3dGLIndexList PolyGroupVertexTriangleVertexIndices; /* of a POLYGROUP_VERTICES array */
  Y3dGLIndexList MeshVertexTriangleVertexIndices;      /* of a MESH_VERTICES array */
  Y3dVertexAttributeVisualizationList VertexAttributeVisualizations;
} Y3dPolyGroupDisplayData;

typedef struct Y3dPolyGroup {
  Y3dPolyGroupBase Base;
  uint64_t ID;                    /* from 1, one per poly group made */
  Y3dSchemObject SchematicsRecord;
  Y3dVertexGeometry *Mesh;        /* the geometry holding the group; no reference */
  Y3dMaterial *Material;          /* one reference; null: inherited */
  int64_t MappingStamp;           /* changes whenever the texture mapping is redone */
  YObject **TextureMapperRefs;    /* one reference each, per texture of the material */
  int64_t TextureMapperRefs_Count;
  uint8_t ShowMapperFromGeometry;
  Y3dPolyGroupComponent **Components; /* one reference each */
  int64_t Components_Count;
  Y3dPolygon *Polygons;
  int64_t Polygons_Count;
  int64_t Polygons_CountAllocated;
  Y3dTriangleStrip *TriangleStrips;
  int64_t TriangleStrips_Count;
  int64_t TriangleStrips_CountAllocated;
  int8_t VertexNormalType;        /* 3 after init */
  float SmoothingAngle;           /* degrees, 60 after init */
  int64_t *EdgeIndices;           /* into the mesh's edges; owned */
  int64_t EdgeIndices_Count;
  int64_t DisplayState[2];        /* -1, 0 after init */
  int64_t NumOfRenderedVertices;
  uint8_t CastsShadows;
  uint8_t ReceivesShadows;
  uint8_t Selected;
  uint8_t Visible;
  uint8_t HighlightFlags;         /* bit 1: the pointer is over the group */
  uint32_t DisplayMode;
  uint16_t EdgeState;
  float VectorDrawScale;
  float OverlayOpacity;
  Y3dPolyGroupDisplayData Display;
} Y3dPolyGroup;

typedef struct Y3dRPolyGroup Y3dRPolyGroup;

/* Bytes of one vertex block of a render triangle. */
enum { Y3DRTRIANGLE_VERTEX_BLOCK_SIZE = 232 };

/* A triangle as the ray tracer keeps it. */
typedef struct Y3dRTriangle {
  float vertices[3][4];           /* world-space corners; the fourth float stays 0 */
  float edge1[3];
  float edge2[3];
  float edgeCross[3];
  Y3dPolygon *polygon;            /* of the source poly group */
  int64_t index;
  float baryPlanes[3][4];
  float faceNormal[3];
  uint8_t vertexData[3 * Y3DRTRIANGLE_VERTEX_BLOCK_SIZE];
  Y3dRPolyGroup *rPolyGroup;      /* no reference */
  uint8_t flags;
} Y3dRTriangle;

/* The ray tracer's copy of a poly group. */
struct Y3dRPolyGroup {
  Y3dPolyGroupBase Base;
  Y3dMaterial *material;          /* one reference */
  Y3dPolyGroup *polyGroup;        /* one reference */
  int64_t polyGroupID;
  int64_t modelID;
  int16_t *textureSlots;          /* owned */
  int64_t textureSlotCount;
  YObject *areaLight;             /* one reference */
  YObject *customShape;           /* one reference */
  int32_t vertexBlockSize;        /* 232 */
  Y3dRTriangle *triangles;        /* owned */
  int64_t triangleCount;
  Y3dBBox bounds;
  int64_t groupIndex;
  float worldMatrix[16];
  float normalMatrix[16];
  float worldMatrixInverse[16];
  float normalMatrixInverse[16];
  uint8_t renderFlags;
  int32_t normalOffset;           /* 0 */
  int32_t tangentOffset;          /* 12 */
  int32_t colorOffset;            /* 24 */
  int32_t stOffset;               /* 40 */
  int64_t materialID;
  int64_t changeStamp;            /* -1; the material stamp the area light was built for */
  int64_t mappingStamp;           /* -1 until the mappers were refreshed */
  Y3dBBoxGPUData boundsGPUData;
};

extern YClass Y3dPolyGroupBase_class;
extern YClass Y3dPolyGroup_class;
extern YClass Y3dRPolyGroup_class;
/* The ID the next poly group gets. */
extern uint64_t CurrentPolyGroupID;

/* PolyGroupCopyFlags. */
enum {
  Y3DPOLYGROUPCOPY_NAME = 0x1,
  Y3DPOLYGROUPCOPY_MATERIAL_TO_SCENE = 0x8,
  Y3DPOLYGROUPCOPY_EDGE_INDICES = 0x10,
  Y3DPOLYGROUPCOPY_POLYGONS = 0x20,
  Y3DPOLYGROUPCOPY_UNSUPPORTED = 0x40,
  Y3DPOLYGROUPCOPY_FREEHAND_MAPPERS = 0x400
};

/* VertexNodeFlags of Y3dPolyGroup_VertexAttributesSetFromFlags. */
enum {
  Y3DVERTEXNODE_EDGE_INDEX = 0x2,
  Y3DVERTEXNODE_NORMAL = 0x4,
  Y3DVERTEXNODE_COLOR_U8 = 0x10,
  Y3DVERTEXNODE_COLOR_F32 = 0x20,
  Y3DVERTEXNODE_ST0 = 0x100,      /* one ST each, up to 0x8000 */
  Y3DVERTEXNODE_TANGENT = 0x10000,
  Y3DVERTEXNODE_UV = 0x100000
};

/* Update flags the display update reads. */
enum {
  Y3DPOLYGROUPUPDATE_CENTERS = 0x8000,
  Y3DPOLYGROUPUPDATE_FREE_STRIPS = 0x80000,
  Y3DPOLYGROUPUPDATE_EDGES = 0x100000,
  Y3DPOLYGROUPUPDATE_TRIANGLES = 0x200000,
  Y3DPOLYGROUPUPDATE_MAPPING = 0x2000000
};

/* The core and the groups. */
void Y3dPolyGroup_CopyCore(const Y3dPolyGroup *source, Y3dPolyGroup *destination);
Y3dPolyGroup *Y3dPolyGroup_Copy(const Y3dPolyGroup *source, Y3dPolyGroup *destination,
                                const float *matrix, uint32_t flags, Y3dScene *scene);
void Y3dPolyGroup_FreeContents(Y3dPolyGroup *group);
void Y3dPolyGroup_FreePolygons(Y3dPolyGroup *group);
void Y3dPolyGroup_FreeTriangleStrips(Y3dPolyGroup *group);
Y3dPolygon *Y3dPolyGroup_AddPolygon(Y3dPolyGroup *group);
Y3dPolygon *Y3dPolyGroup_AddPolygons(Y3dPolyGroup *group, int64_t n);
int64_t Y3dPolyGroup_AppendPolygon(Y3dPolyGroup *group, const Y3dPolygon *polygon);
int64_t Y3dPolyGroup_DeletePolygon(Y3dPolyGroup *group, Y3dPolygon *polygon);
/* n; -60 when memory runs out (the group is then unchanged). */
int64_t Y3dPolyGroup_DeletePolygonsByIndex(Y3dPolyGroup *group, const int64_t *indices, int64_t n);
int Y3dPolyGroup_Invert(Y3dPolyGroup *group);
int Y3dPolyGroup_HasSelectedPolygons(const Y3dPolyGroup *group);
int64_t Y3dPolyGroup_NumOfSelectedPolygons(const Y3dPolyGroup *group);
int64_t Y3dPolyGroup_GetMarkedPolygonIndices(const Y3dPolyGroup *group, uint16_t mask,
                                             int64_t **indices);
void Y3dPolyGroup_PrintInfo(const Y3dPolyGroup *group, int64_t number, const void *vertices,
                            int64_t unused, int32_t vertexSize, int64_t *counter, int32_t indent);
void Y3dRPolyGroup_FreeContents(Y3dRPolyGroup *group);

/* Components: the class record (the core record's fields up to the instance
   list, then the family's slots) and the instance header. */
typedef void (*Y3dPolyGroupComponentInitFunc)(Y3dPolyGroup *group, Y3dPolyGroupComponent *component);
typedef void (*Y3dPolyGroupComponentCopyFunc)(Y3dPolyGroup *source, Y3dPolyGroupComponent *from,
                                              Y3dPolyGroup *destination,
                                              Y3dPolyGroupComponent *to);
typedef intptr_t (*Y3dPolyGroupComponentFreeFunc)(Y3dPolyGroup *group,
                                                  Y3dPolyGroupComponent *component,
                                                  intptr_t argument);
typedef void (*Y3dPolyGroupComponentChangeFunc)(void *reserved, Y3dVertexGeometry *mesh,
                                                Y3dPolyGroup *group,
                                                Y3dPolyGroupComponent *component, uint32_t flags);
typedef void (*Y3dPolyGroupComponentUnloadFunc)(void *, void *, void *, void *, void *, int);

struct Y3dPolyGroupComponentClass {
  char *Name;
  int64_t StructSize;
  YClass *SuperClass;
  YResource *Resources;
  int64_t NumOfResources;
  YResource *AllResources;
  int64_t NumOfAllResources;
  uint8_t Flags;
  uint16_t ResFlags;
  YObject **Objects;
  int64_t Objects_Count;
  int64_t Objects_CountAllocated;
  Y3dPolyGroupComponentInitFunc Init;
  Y3dPolyGroupComponentCopyFunc Copy;
  Y3dPolyGroupComponentFreeFunc Free;
  Y3dPolyGroupComponentChangeFunc Change;
  Y3dPolyGroupComponentUnloadFunc Unload;
  uint16_t ClassFlags;
};

struct Y3dPolyGroupComponent {
  YObject Header;
  uint16_t ComponentFlags;        /* the class's ClassFlags */
  uint16_t ComponentState;        /* 128 at creation */
  int64_t Reserved[2];
};

extern Y3dPolyGroupComponentClass Y3dPolyGroupComponent_class;
extern Y3dPolyGroupComponentClass **Y3dPolyGroupComponent_Classes;
extern int64_t Y3dPolyGroupComponent_Classes_Count;

Y3dPolyGroupComponentClass *Y3dPolyGroupComponent_ClassRegister(const Y3dPolyGroupComponentClass *templ);
Y3dPolyGroupComponentClass *Y3dPolyGroupComponent_ClassByName(const char *name);
void Y3dPolyGroupComponent_ClassDeactivate(Y3dPolyGroupComponentClass *cls);
void Y3dPolyGroupComponent_ClassesFree(void);
Y3dPolyGroupComponent *Y3dPolyGroupComponent_Add(Y3dPolyGroup *group, Y3dPolyGroupComponentClass *cls);
Y3dPolyGroupComponent *Y3dPolyGroupComponent_ByClass(Y3dPolyGroup *group,
                                                     Y3dPolyGroupComponentClass *cls, int create);
Y3dPolyGroupComponent *Y3dPolyGroupComponent_BySubClass(Y3dPolyGroup *group,
                                                        Y3dPolyGroupComponentClass *cls);
int Y3dPolyGroupComponent_Remove(Y3dPolyGroup *group, Y3dPolyGroupComponent *component);
int64_t Y3dPolyGroupComponent_RemoveAll(Y3dPolyGroup *group);
int64_t Y3dPolyGroup_CallChangeFuns(Y3dVertexGeometry *mesh, Y3dPolyGroup *group, uint32_t flags);
int64_t Y3dPolyGroup_CallFreeFuncs(Y3dPolyGroup *group, void *unused, intptr_t argument);

/* Renderable polygons. */
typedef struct Y3dRenderablePolygonsJob {
  YThreadSet1D Set;
  Y3dPolyGroup *Group;
  const void *Vertices;
  int64_t NumOfVertices;
  int32_t VertexSize;
  uint8_t General;
  int64_t NumOfTriangles;
} Y3dRenderablePolygonsJob;

int64_t Y3dPolyGroup_CreateRenderablePolygons(Y3dPolyGroup *group, const void *vertices,
                                              int64_t numOfVertices, int32_t vertexSize,
                                              int general, int32_t threads);
void *_Y3dPolyGroup_CreateRenderablePolygons_Thread(void *record);
void Y3dPolygons_Triangulate(const Y3dPolygon *source, int64_t count, int32_t nodeSize,
                             int selectedOnly, Y3dPolygon *destination);
int64_t *Y3dPolyGroup_CreateTriangleVtxToPolyVtxTable(const Y3dPolyGroup *group,
                                                      int64_t numOfTriangles);
int64_t Y3dPolyGroup_CountTriangles(const Y3dPolyGroup *group, int64_t *starts);
void Y3dPolyGroup_RemapVertexIndices(Y3dPolyGroup *group, const int64_t *map);
void Y3dPolyGroup_OffsetVertexIndices(Y3dPolyGroup *group, int32_t delta);
float Y3dMeshPolyGroup_Area(const Y3dVertexGeometry *mesh, const Y3dPolyGroup *group);
float Y3dRPolyGroup_Area(const Y3dRPolyGroup *group);

/* Per-corner attributes and normals. */
void Y3dPolyGroup_VertexAttributesSetFromFlags(Y3dPolyGroup *group, uint32_t flags);
int32_t Y3dPolyGroup_VertexAttributesSet(Y3dPolyGroup *group, const YResourceList *list);
int Y3dPolyGroup_VertexAttributeAdd(Y3dPolyGroup *group, const char *name, const void *semantic,
                                    int32_t index, const YResource *templ);
int Y3dPolyGroup_VertexAttributeDel(Y3dPolyGroup *group, const void *semantic, int32_t index);
int Y3dPolyGroup_VertexAttributeDelByIndex(Y3dPolyGroup *group, int64_t index);
void _PolyGroup_TangentsInit(Y3dPolyGroup *group, int32_t tangentOffset);
int Y3dPolyGroup_STXtoUV(Y3dPolyGroup *group, int32_t stIndex);
void Y3dPolygon_ComputeNormal(const Y3dPolygon *polygon, int32_t nodeSize, const void *vertices,
                              int32_t vertexSize, Y3dPolygon *destination);
Y3dPolyGroup *Y3dPolyGroup_RefreshPolygonNormals(Y3dPolyGroup *group, const void *vertices,
                                                 int64_t numOfVertices, int32_t vertexSize);
Y3dPolyGroup *Y3dMeshPolyGroup_RefreshPolygonNormals(Y3dVertexGeometry *mesh, Y3dPolyGroup *group);
void Y3dMeshPolyGroup_Check(const Y3dVertexGeometry *mesh, Y3dPolyGroup *group);
int Y3dPolyGroup_IsIndexable(const Y3dPolyGroup *group);
int64_t Y3dMeshPolyGroup_CollectVertexNodes(void *unused, const Y3dPolyGroup *group, int compress,
                                            void **buffer);
void Y3dPolyGroups_MatchVertexAttributes(Y3dPolyGroup *a, Y3dPolyGroup *b);
/* Vertex-node normals of type 3: each corner's polygon normal summed with
   those of the group's other polygons at its vertex within the angle (from
   180 degrees, the mesh's vertex normals). */
void Y3dMeshPolyGroup_RefreshNormals(Y3dVertexGeometry *mesh, Y3dPolyGroup *group, int32_t type,
                                     float angle);

/* The mesh's part: its vertex normals of a kind (1: from polygon normals), a
   record of Y3DVERTEXNORMAL_RECORD_SIZE bytes per vertex beginning with the
   normal; the caller frees it. */
enum { Y3DVERTEXNORMAL_RECORD_SIZE = 16 };
float *Y3dMesh_GetVertexNormals(Y3dVertexGeometry *mesh, int32_t kind);

/* The number of ST attributes of the group's nodes and of the geometry's
   vertices; with a list, appends (one reference each) the mapper serving
   each of them. */
int64_t Y3dPolyGroup_GetTextureMappers(Y3dVertexGeometry *geometry, Y3dPolyGroup *group,
                                       YObjectList *mappers);
/* One attribute of every corner (or, per vertex, of each vertex's first
   corner) in a flat array; with an index table, the distinct values and
   each corner's value number. The number of entries, or -10. */
int64_t Y3dMeshPolyGroup_CollectVertexAttributes(Y3dVertexGeometry *mesh, Y3dPolyGroup *group,
                                                 const void *semantic, int32_t index,
                                                 int perVertex, int unsupported, void **data,
                                                 int32_t *entrySize, int32_t **table,
                                                 int64_t *count);
/* The material the object inherits (Y3dNode_InheritMaterial) through the
   node, or without one through the object's first model; the object's own
   materials are not looked at. Without node and model: Y3d_DefaultMaterial
   when useDefault is set, else null. */
Y3dMaterial *Y3dObject_GetDrawingMaterial(Y3dNode *node, Y3dObject *object, int useDefault);

/* Brings a mesh's group up to date for drawing by the update flags
   (Y3DPOLYGROUPUPDATE_*); call flag bit 0 tells the components. */
void Y3dMeshPolyGroup_UpdateForDisplay(Y3dVertexGeometry *mesh, Y3dPolyGroup *group,
                                       uint32_t updateFlags, uint32_t callFlags);

/* The mesh's part: its vertex-link cache and its edges rebuilt from the polygons. */
int Y3dMesh_VertexLinksNewFree(Y3dVertexGeometry *mesh);
int Y3dMesh_CreateEdgesFromPolygons(Y3dVertexGeometry *mesh, void *unused, int wingedEdges,
                                    int keepLinks);
/* The texture-mapping part: redoes a group's mapping; above 0 when it changed. */
int64_t Y3dPolyGroup_TextureMappingUpdate(Y3dVertexGeometry *geometry, Y3dPolyGroup *group,
                                          int flag);

/* The texture-mapping part: copies the source's mappers and rebuilds the
   destination's mapper references (as they are, or as free-hand mappers). */
void Y3dPolyGroup_TextureMappersCopy(const Y3dPolyGroup *source, Y3dPolyGroup *destination);
void Y3dPolyGroup_TextureMappersCopyToFreehand(const Y3dPolyGroup *source,
                                               Y3dPolyGroup *destination);

/* The OpenGL display's part (its vertex-array builder and the mesh-level
   calls are declared in ygl/VertexArrays.h): frees a group's vertex arrays
   and index lists, with its visualisation list too. */
void Y3dPolyGroup_GLFreeRenderData(Y3dPolyGroup *group);
void Y3dPolyGroup_FreeVertexArrays(Y3dPolyGroup *group);
/* Rebuilds the group's interleaved vertex array for drawing from the vertex
   records, with normals; 0 or a negative result (-10 without a group). */
int Y3dPolyGroup_GLCreateVertexArray(Y3dPolyGroup *group, const void *vertices, int64_t count,
                                     int32_t vertexSize);
/* Recomputes the centre of every polygon of the group for drawing. */
void Y3dGL_MeshPolyGroupRefreshPolyVertices(Y3dVertexGeometry *mesh, Y3dPolyGroup *group);

Y_END_DECLS

#endif
