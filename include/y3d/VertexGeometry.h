/* Vertex geometry: the packed vertex records that meshes, faces and point sets
   share, their attribute list (resource records), adding and removing
   attributes with the re-layout of every vertex, vertex arrays, and the
   display data hung on each geometry. */
#ifndef Y3D_VERTEXGEOMETRY_H
#define Y3D_VERTEXGEOMETRY_H

#include "y3d/Geometry.h"
#include "y3d/VertexNode.h"

Y_BEGIN_DECLS

/* Vertex flags: the 16-bit word at byte 12 of every vertex. */
enum {
  Y3DVERTEX_SELECTED = 0x1,
  Y3DVERTEX_ACTIVE = 0x2,
  Y3DVERTEX_MARK = 0x4,
  Y3DVERTEX_VISIBLE = 0x8,       /* the flag word of every new vertex */
  Y3DVERTEX_FILTER_MARK = 0x100
};

/* A new geometry's vertex size: position and flags take 14 bytes, 2 are spare. */
enum { Y3DVERTEX_DEFAULT_SIZE = 16, Y3DVERTEX_FLAGS_OFFSET = 12 };

/* One displayed attribute: its semantic and its array of display values,
   colours (kind 1, 4 values per GL vertex) or vector lines (kind 2, two
   points each). */
typedef struct Y3dVertexAttributeVisualization {
  const void *Semantic;           /* may be null */
  void *Data;                     /* owned */
  int64_t Count;                  /* colour entries or lines */
  uint16_t Kind;                  /* 1 colours, 2 vector lines */
  uint16_t DataType;              /* resource type of the values */
} Y3dVertexAttributeVisualization;

/* The marks an attribute's UIData holds when the attribute is shown, compared
   by address: one component (Show0 to Show3) or all of them. */
extern const char Y3dUI_Show0[], Y3dUI_Show1[], Y3dUI_Show2[], Y3dUI_Show3[], Y3dUI_ShowAll[];
/* Whether the attribute carries one of the marks above. */
int Y3dVertexAttribute_IsShown(const YResource *attribute);

typedef struct Y3dVertexAttributeVisualizationList {
  Y3dVertexAttributeVisualization *Entries;
  int64_t Count;
  int64_t CountAllocated;
} Y3dVertexAttributeVisualizationList;

/* What the OpenGL display keeps for a geometry. */
typedef struct Y3dVertexGeometryGPUData {
  void *Vertices;                 /* interleaved array, owned */
  int64_t Vertices_Size;
  int64_t Vertices_SizeAllocated;
  int32_t Valid;
  void *Array2;                   /* owned */
  int64_t Array2_Count;
  void *Array3;                   /* owned */
  int64_t Array3_Count;
  YResourceList Attributes;       /* the attributes uploaded with the array; owned */
  Y3dVertexAttributeVisualizationList Visualization;
  void *Block;                    /* owned */
} Y3dVertexGeometryGPUData;

/* The run of fields that meshes, faces and point sets carry directly after
   their geometry part; this record views any of them. */
typedef struct Y3dVertexGeometry {
  Y3dGeometry Geometry;
  void *Vertices;                 /* VertexSize bytes each, owned */
  int64_t NumOfVertices;
  int64_t VerticesAllocated;
  YResource *VertexAttributes;    /* owned, with their names */
  int64_t NumOfVertexAttributes;
  int32_t VertexSize;
  YObject **TextureMappers;       /* one reference each; the n-th fills the n-th ST */
  int64_t TextureMappers_Count;
  float VectorDrawScale;
  float OverlayOpacity;
  Y3dVertexGeometryGPUData *GPUData; /* owned */
} Y3dVertexGeometry;

/* The default layout: Position (FLOAT32_3 at 0) and Flags (UINT16 at 12). */
extern const YResource Y3dVertexGeometry_DefaultVertexAttributes[2];

/* Ready-made attribute records for plug-ins (name and offset zero). */
extern const YResource Y3dVtxAttrNormal, Y3dVtxAttrEdgeIndex, Y3dVtxAttrColorRGBAf32,
    Y3dVtxAttrColorRGBAu8, Y3dVtxAttrST, Y3dVtxAttrUV, Y3dVtxAttrTangent;
/* The members of one ST element: S and T, the texture tangent. */
extern const YResource Y3dVtxAttrST_Resources[2];

Y3dVertexGeometryGPUData *Y3dVertexGeometry_Init(Y3dVertexGeometry *geometry);
YResource *Y3dVertexAttribute_ListInit(YResource **list, int64_t *count);
void Y3dVertexGeometry_FreeContents(Y3dVertexGeometry *geometry);
void Y3dVertexGeometry_VerticesFree(Y3dVertexGeometry *geometry);
/* The first of n new vertices (flag word 8); null when memory runs out. */
void *Y3dVertexGeometry_VerticesAdd(Y3dVertexGeometry *geometry, int64_t n);
/* 0; -60 when memory runs out (the geometry is then unchanged). */
int Y3dVertexGeometry_VertexAttributeAdd(Y3dVertexGeometry *geometry, const void *semantic,
                                         const char *name, uint32_t type, int64_t count,
                                         YResource **out);
int Y3dVertexAttribute_Add(YResource **list, int64_t *count, const void *semantic,
                           const char *name, uint32_t type, int64_t elements, YResource **out);
/* 0, -138 for a missing attribute, -60 when memory runs out. */
int Y3dVertexGeometry_VertexAttributeDelByIndex(Y3dVertexGeometry *geometry, int64_t index);
int Y3dMesh_VertexAttributeDel(Y3dVertexGeometry *geometry, const void *semantic,
                               int32_t occurrence);
int Y3dVertexGeometry_VertexAttributeClear(Y3dVertexGeometry *geometry,
                                           const YResource *attribute);

void *Y3dVertices_New(int32_t vertexSize, int64_t count, int initialise);
void *Y3dVertices_Add(void *vertices, int32_t vertexSize, int64_t oldCount, int64_t added,
                      int initialise);
/* Copies count vertices between two layouts: whole records when the lists
   match, else position and flags, each attribute from the source attribute
   of the same semantic and occurrence, and zeros where the source has none. */
void Y3dVertices_Copy(const void *source, int32_t sourceSize, const YResourceList *sourceAttributes,
                      void *destination, int32_t destinationSize,
                      const YResourceList *destinationAttributes, int64_t count);
void Y3dVertices_FreeContents(void *vertices, int32_t vertexSize);
void Y3dVertices_Free(void *vertices, int64_t count, int32_t vertexSize,
                      const YResourceList *attributes);

void Y3dVertexGeometryGPUData_FreeContents(Y3dVertexGeometryGPUData *data);
void Y3dVertexAttributeVisualization_Free(Y3dVertexAttributeVisualizationList *list,
                                          int freeArray);
/* 2: drawn as vectors (Normal, Tangent); 1: drawn as colours. */
int Y3dVertexAttribute_VisualizationType(const YResource *attribute);

Y_END_DECLS

#endif
