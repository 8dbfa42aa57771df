/* Poly-group vertex arrays: the interleaved GL vertex array and triangle
   index lists that the GL drawers bind as client-side arrays, built from a
   mesh's vertex records and a poly group's polygons, refreshed index list
   alone on request, invalidated after vertex moves and freed.

   GL vertex layout, all floats 32-bit, each item only when present:
   position (12), normal (12), colour (4 UINT8 or 16 FLOAT32), texture sets
   (S, T and, when flagged, the texture tangent: 8 or 20 each; the vertex
   nodes' sets first), tangent (12), generic FLOAT32..FLOAT32_4 attributes of
   the vertex records without a semantic, skin influences (4 joints as
   floats, 4 weights). With normals the colour begins at byte 24. */
#ifndef YGL_VERTEXARRAYS_H
#define YGL_VERTEXARRAYS_H

#include "y3d/Mesh.h"
#include "y3d/Node.h"

Y_BEGIN_DECLS

/* Index blocks of the builder stay through size changes of up to this many
   spare entries. */
enum { Y3DGL_INDEX_SLACK = 768 };

/* The builder: 0 or a negative result.
   array: the triple to fill, usually (Y3dGLVertexBlock *)&group->Display;
          null asks for the index list alone (-10 when the group has no
          array, -71 for a NO_INDICES array unless meshVertexIndices).
   stride, indices, nTriangles: null for the group's own fields (indices:
          the group's list of the chosen type). type: may be null.
   meshVertexIndices forces MESH_VERTICES; compact keeps only the mesh
   vertices the group uses; addNormals puts normals into every layout. */
int Y3dPolyGroup_GLCreateVertexArrayExt(Y3dPolyGroup *group, const void *vertices,
                                        int32_t vertexSize, int64_t numOfVertices,
                                        Y3dGLVertexBlock *array, int64_t *stride,
                                        Y3dGLIndexList *indices, uint8_t *type,
                                        int64_t *nTriangles, int meshVertexIndices, int compact,
                                        int addNormals);

/* Vertex moves: the mesh-level array's stride and every group's Bytes go to
   0; the memory stays for the rebuild. */
void Y3dMeshPolyGroups_GLInvalidateVertexArrays(Y3dMesh *mesh);
/* Every group's arrays and visualisation data, the mesh-level vertex block
   and the mesh's edge display lists. */
void Y3dMesh_FreeVertexArrays(Y3dMesh *mesh);

/* Prints the highest of count indices and bytes / stride. */
void Y3dGL_VertexArrayCheck(const void *unused, uint32_t bytes, uint32_t stride,
                            const uint32_t *indices, int32_t count);

/* With the GL materials: flags[k] becomes 1 for every texture set k that
   carries a texture tangent; flags holds one zeroed byte per set. */
void _Y3dPolyGroup_GetHaveTxTgFlags(Y3dModel *model, Y3dVertexGeometry *geometry,
                                    Y3dPolyGroup *group, uint8_t *flags);

Y_END_DECLS

#endif
