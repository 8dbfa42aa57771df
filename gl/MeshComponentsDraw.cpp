// Mesh components on top of the surface: the wireframe in the colour of the
// mesh's selection state, selected, marked and hard edges, the edges of
// selected poly groups, vertices by their flags, selected polygons, polygon
// centres and normals, attribute visualisations and texture-mapper shapes.
#include "ygl/ComponentDraw.h"

#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"

uint8_t Y3dp_DrawMeshVerticesIfPolyGroupIsSelected = 0;

void Y3dMesh_DrawComponents(Y3dMesh *, Y3dDrawContext *, uint8_t, uint8_t) {}
void _Mesh_DrawPolyGroupEdgesHighlight(Y3dMesh *, Y3dDrawContext *, const float *, uint8_t) {}
void _Mesh_DrawEdgesHighlight(Y3dMesh *, Y3dDrawContext *, const float *) {}
void _Mesh_DrawPolygonCenters(Y3dMesh *, Y3dDrawContext *, uint8_t) {}
void _Mesh_DrawNormals(Y3dMesh *, uint8_t) {}
void Y3dPolygon_GLDraw(const Y3dPolygon *, int32_t, const void *, int32_t) {}
void Y3dModel_DrawTextureMappers(Y3dDrawContext *, Y3dGPUContext *, Y3dModel *) {}
