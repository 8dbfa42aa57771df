/* Drawing of mesh components on top of the surface: the wireframe by
   selection state, marked, selected and hard edges, the edges of selected
   poly groups, vertices, selected polygons, polygon centres and normals,
   vertex-attribute visualisations, and texture-mapper shapes. */
#ifndef YGL_COMPONENTDRAW_H
#define YGL_COMPONENTDRAW_H

#include "ycore/Defs.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "yrender/Rendering.h"
#include "ygl/GPUContext.h"

Y_BEGIN_DECLS

/* Set by the polygon tools while they edit: the vertices of a mesh are shown
   (and picked) when some of its poly groups are selected. */
extern uint8_t Y3dp_DrawMeshVerticesIfPolyGroupIsSelected;

void Y3dMesh_DrawComponents(Y3dMesh *mesh, Y3dDrawContext *dc, uint8_t drawComponents,
                            uint8_t showSelectedPolygons);
void _Mesh_DrawPolyGroupEdgesHighlight(Y3dMesh *mesh, Y3dDrawContext *dc, const float *color,
                                       uint8_t selected);
void _Mesh_DrawEdgesHighlight(Y3dMesh *mesh, Y3dDrawContext *dc, const float *color);
void _Mesh_DrawPolygonCenters(Y3dMesh *mesh, Y3dDrawContext *dc, uint8_t all);
void _Mesh_DrawNormals(Y3dMesh *mesh, uint8_t all);
void Y3dPolygon_GLDraw(const Y3dPolygon *polygon, int32_t nodeSize, const void *vertices,
                       int32_t vertexSize);
void Y3dModel_DrawTextureMappers(Y3dDrawContext *dc, Y3dGPUContext *reserved, Y3dModel *model);

/* Converts the poly group's vertex-node attribute at that index into a
   colour record parallel to the group's vertex array or a vector-line record,
   appended to its VertexAttributeVisualizations. One record per call: an
   empty one (no data, count 0) for an attribute that cannot be shown. */
void _Y3dPolyGroup_GLVertexAttributeToArray(Y3dMesh *mesh, Y3dPolyGroup *polyGroup,
                                            int64_t attributeIndex);
/* The same for the mesh's vertex attribute at that index: one entry per mesh
   vertex, appended to the Visualization list of the mesh's GPU data (nothing
   without GPU data). */
void _Y3dMesh_GLVertexAttributeToArray(Y3dMesh *mesh, int64_t attributeIndex);

Y_END_DECLS

#endif
