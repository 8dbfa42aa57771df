/* Vertex attributes described by resource records: the semantic strings, the
   attribute lists of vertex nodes (the per-corner records of polygons: a
   32-bit vertex index, then the attribute values), their offsets and sizes,
   inserting attributes by semantic, and interpolating, averaging and
   comparing the values of nodes. */
#ifndef Y3D_VERTEXNODE_H
#define Y3D_VERTEXNODE_H

#include "ycore/Resource.h"

Y_BEGIN_DECLS

/* Semantics: an attribute is identified by the address of its string. */
extern const char Y3dVtxAttribute_Position[];
extern const char Y3dVtxAttribute_Flags[];
extern const char Y3dVtxAttribute_Normal[];
extern const char Y3dVtxAttribute_EdgeIndex[];
extern const char Y3dVtxAttribute_Color[];
extern const char Y3dVtxAttribute_ST[];
extern const char Y3dVtxAttribute_TxTangent[];
extern const char Y3dVtxAttribute_UV[];
extern const char Y3dVtxAttribute_Tangent[];
extern const char Y3dVtxAttribute_SoftSelection[];

/* Bytes of one ST value: S, T, the texture tangent, a 16-bit mark, 2 bytes. */
enum { Y3D_ST_SIZE = 24, Y3D_ST_MARK_OFFSET = 20, Y3D_ST_MARK = 8 };

/* The table new node lists start from, and its length (0: lists start empty). */
extern const YResource Y3d_DefaultVertexNodeAttributes[];
extern const int64_t Y3dPolyGroup_DefaultVertexAttributes_Count;

struct Y3dPolyGroupBase;

void Y3dVertexNodeAttribute_ListInit(YResourceList *list);
/* Frees every record's name and the array. */
void Y3dVertexAttribute_ListFree(YResourceList *list);
/* 4 (the vertex index) plus the value sizes. */
int Y3dVertexNode_Size(const YResourceList *list);
void Y3dVertexAttribute_ListUpdateOffsets(YResourceList *list, int64_t start);
/* count nodes of nodeSize bytes, uninitialised; null for count <= 0, an
   oversized block or no memory. */
void *Y3dVertexNodes_New(int64_t count, int32_t nodeSize);
/* The built-in type of a semantic (0 for others) with its count and element size. */
uint32_t Y3dSemantic_ToType(const void *semantic, int64_t *count, uint32_t *elementSize);
/* The shared semantic string of a text; null for any other text. */
const char *Y3dVertexNode_SemanticGetBuiltIn(const char *text);
int Y3dVertexAttribute_IsST(const YResource *record);
/* Inserts an attribute at its semantic's place (index -1: after the others of
   its semantic); 0, or -71 when that index of the semantic exists. */
int Y3dVertexNodeAttribute_Add(YResourceList *list, const char *name, const void *semantic,
                               int32_t index, const YResource *templ, YResource **out);
/* The offset of the n-th attribute of the semantic, summed from byte 4; -1 when absent. */
int Y3dVertexNodeAttribute_Offset(const YResourceList *list, const void *semantic, int32_t n);
int64_t Y3dVertexNodeAttribute_GetIndex(const YResourceList *list, const void *semantic,
                                        int32_t n);
/* The same over a poly group's list; n = -1 asks for the first. */
int Y3dPolyGroup_VertexAttributeOffset(const struct Y3dPolyGroupBase *group,
                                       const void *semantic, int32_t n);
YResource *Y3dPolyGroup_VertexAttributeResource(const struct Y3dPolyGroupBase *group,
                                                const void *semantic, int32_t n);

/* Node values at the stored offsets: the mix of two nodes at t, the average
   of count nodes stride bytes apart, and equality within a tolerance. */
void Y3dAttributes_Interpolate1D(const YResourceList *list, const void *a, const void *b,
                                 void *out, float t);
void Y3dAttributes_InterpolateCentroid(const YResourceList *list, const void *nodes,
                                       int64_t stride, int64_t count, void *out);
int Y3dAttributes_CompareValues(const YResourceList *list, const void *a, const void *b,
                                float tolerance);
/* 1 when the comparison knows every attribute of the list, so that it only
   reads (an attribute it does not know is reported at each comparison). */
int Y3dAttributes_CompareKnowsAll(const YResourceList *list);

Y_END_DECLS

#endif
