/* Polygons of poly groups: corners as vertex nodes (a vertex index and the
   group's per-corner attributes; a negative index opens a hole of that many
   corners), their triangles, triangle strips, and the operations on single
   polygons and arrays of them; the triangulator of polygons with holes. */
#ifndef Y3D_POLYGON_H
#define Y3D_POLYGON_H

#include "y3d/MathTypes.h"
#include "ycore/Defs.h"

Y_BEGIN_DECLS

typedef struct Y3dPolygon {
  float Normal[3];                /* unit normal of the outer contour, or zeros */
  float Center[3];                /* kept by the OpenGL display */
  int64_t NumOfVertices;          /* corners of the outer contour and the holes */
  int64_t NumOfVertexNodes;       /* corners and separators */
  int64_t NumOfExteriorVertices;  /* corners before the first separator */
  void *VertexNodes;              /* NumOfVertexNodes nodes of the group's node size; owned */
  int64_t *ITriangles;            /* three node positions per triangle; owned */
  int64_t ITriangles_Count;
  uint16_t Flags;                 /* bit 0 selected; other bits are marks */
} Y3dPolygon;

enum { Y3DPOLYGON_SELECTED = 0x1 };

typedef struct Y3dTriangleStrip {
  int64_t NumOfVertexNodes;
  void *VertexNodes;              /* owned */
  uint16_t Flags;
} Y3dTriangleStrip;

/* Arrays of polygons and strips. */
Y3dPolygon *Y3dPolygons_New(int64_t count);
void Y3dPolygons_Init(Y3dPolygon *polygons, int64_t count);
void Y3dPolygon_FreeContents(Y3dPolygon *polygon);
Y3dPolygon *Y3dPolygon_AddOneToArray(Y3dPolygon *polygons, int64_t index, int64_t *capacity);
Y3dPolygon *Y3dPolygon_AddNToArray(Y3dPolygon *polygons, int64_t n, int64_t first,
                                   int64_t *capacity);
Y3dTriangleStrip *Y3dTriangleStrips_New(int64_t count);
void *Y3dTriangleStrip_VertexNodesNew(Y3dTriangleStrip *strip, int32_t nodeSize, int64_t count);

/* Setting up one polygon. */
int Y3dPolygon_InitVa(Y3dPolygon *polygon, int32_t nodeSize, int64_t count, ...);
int Y3dPolygon_SetVa(Y3dPolygon *polygon, int32_t nodeSize, int64_t count, ...);
int Y3dPolygon_InitAsTriangle(Y3dPolygon *polygon, int32_t nodeSize, int32_t a, int32_t b,
                              int32_t c);
int Y3dPolygon_SetAsTriangle(Y3dPolygon *polygon, int32_t nodeSize, int32_t a, int32_t b,
                             int32_t c);
int Y3dPolygon_InitAsQuad(Y3dPolygon *polygon, int32_t nodeSize, int32_t a, int32_t b, int32_t c,
                          int32_t d);
void *Y3dPolygon_AddVertexNode(Y3dPolygon *polygon, int32_t nodeSize, int32_t index,
                               int64_t position);
void *Y3dPolygon_InsertVertexNode(Y3dPolygon *polygon, int32_t nodeSize, int32_t index,
                                  int64_t a, int64_t b);

/* Queries and computations. */
int Y3dPolygon_HasVertexIndex(const Y3dPolygon *polygon, int32_t nodeSize, int32_t index);
int Y3dPolygon_HasEdge(const Y3dPolygon *polygon, int32_t nodeSize, int32_t start, int32_t end);
void Y3dPolygon_UpdateNormal(Y3dPolygon *polygon, int32_t nodeSize, const void *vertices,
                             int64_t unused, int32_t vertexSize);
int Y3dPolygon_TrGetPlane(const Y3dPolygon *polygon, const void *vertices, int32_t vertexSize,
                          const Y3dMatrix m, float plane[4]);
void Y3dPolygon_Invert(Y3dPolygon *polygon, int32_t nodeSize, int32_t normalOffset);
void Y3dPolygon_Copy(const Y3dPolygon *source, Y3dPolygon *destination, int32_t nodeSize);
void Y3dPolygon_Print(const Y3dPolygon *polygon, int32_t nodeSize);
/* The node after (before) the given position along its contour, wrapping
   at the contour's ends: its position, or a pointer to it. */
int32_t Y3d_PolygonContourNextVertexNodeIndex(const Y3dPolygon *polygon, int32_t nodeSize,
                                              int64_t position);
int32_t Y3d_PolygonContourPrevVertexNodeIndex(const Y3dPolygon *polygon, int32_t nodeSize,
                                              int64_t position);
void *Y3d_PolygonContourNextVertexNodeI(const Y3dPolygon *polygon, int32_t nodeSize,
                                        int64_t position);
void *Y3d_PolygonContourPrevVertexNodeI(const Y3dPolygon *polygon, int32_t nodeSize,
                                        int64_t position);
void *Y3d_PolygonContourNextVertexNode(const Y3dPolygon *polygon, int32_t nodeSize,
                                       const void *node);
/* Twice the signed area of the closed 2D polygon: positive counter-clockwise. */
float Y3d_2DPolygonNormal(const float *points, int64_t count);
/* Triangulation. A 2D point is two floats; a triangle three 64-bit indices.
   The contour table holds the point count, the contour count and the point
   count of each contour. */
int Y3d_2DPolygonTriangulate(const float *points, int64_t *triangles, const int32_t *contours);
/* Fills the polygon's triangles (node positions); 1 for a triangle (no
   list), the triangle count, 0 for a convex polygon left alone without
   force, -10 without vertices, <= 0 when every attempt failed. The scratch
   buffer, when given, is grown as needed and handed back. */
int Y3dPolygon_TriangulateM(Y3dPolygon *polygon, int32_t nodeSize, const void *vertices,
                            int64_t vertexCount, int32_t vertexSize, void **scratch,
                            int64_t *scratchSize, int force);
int Y3dPolygon_Triangulate(Y3dPolygon *polygon, int32_t nodeSize, const void *vertices,
                           int64_t vertexCount, int32_t vertexSize, int force);
int Y3dPolygon_TestTriangulate(const Y3dPolygon *polygon, int32_t nodeSize, const void *vertices,
                               int32_t vertexSize, int force);
struct Y3dRTriangle;
int Y3dPolygon_TriangulateForRendering(Y3dPolygon *polygon, int32_t nodeSize,
                                       const void *vertices, int32_t vertexSize,
                                       const void *cornerVertices, struct Y3dRTriangle **array,
                                       int64_t first, int64_t *capacity);
void Y3d_FlattenPolygonInit(const Y3dPolygon *polygon, int32_t nodeSize, const void *vertices,
                            int32_t vertexSize, float *x, float *y, float *z);
float *Y3dPolygon_Flatten(const Y3dPolygon *polygon, int32_t nodeSize, const void *vertices,
                          int32_t vertexSize);
float *Y3dPolygon_FlattenScaled(const Y3dPolygon *polygon, int32_t nodeSize, const void *vertices,
                                int32_t vertexSize, float scale);
void Y3dPolygon_RemapAndCreateInverse(const Y3dPolygon *polygon, Y3dPolygon *out,
                                      int32_t nodeSize, int32_t normalOffset,
                                      const void *vertexMap, const float scale[3]);
int _CmpVisListTypes(const void *a, const void *b);

Y_END_DECLS

#endif
