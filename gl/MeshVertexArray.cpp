// The mesh-level vertex array (positions and the generic attributes), the
// mesh's edge index lists and their drawing, attribute visualisations over a
// mesh, and the polygon centres.
//
// The array lives in the geometry's GPU data: Vertices with its size and
// allocation, Valid holding the stride (0: to be built), Attributes the
// copies of the generic attributes. The edge lists live in the mesh:
// EdgeDisplayArray all edges, EdgeDisplayIndices with EdgeDisplay_Count the
// visible ones, DisplayArray the hidden ones (two vertex indices each).
#include "ygl/GeometryDraw.h"

#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"
#include "gl/PolyGroupDraw.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "ycore/Log.h"
#include "ycore/Resource.h"
#include "ycore/ResourceList.h"
#include "ygl/GLMaterial.h"
#include "ygl/VertexArrays.h"

namespace {

// Edge flag: the edge is visible.
constexpr uint16_t kEdgeVisible = 0x2;

// A generic attribute has one to four 32-bit floats and no Semantic. Type is masked first because
// it carries other bits besides the type code. Any attribute with a Semantic, and any other type,
// stays out of the mesh-level array and adds nothing to its stride.
bool _IsGenericType(const YResource &r)
{
  switch (r.Type & YRESTYPE_MASK) {
  case YRESTYPE_FLOAT32:
  case YRESTYPE_FLOAT32_2:
  case YRESTYPE_FLOAT32_3:
  case YRESTYPE_FLOAT32_4:
    return !r.Semantic;
  default:
    return false;
  }
}

// The start and end vertices of the edges that pass keep, in edge order;
// null with a zero count when none does.
template <typename Keep> uint32_t *_EdgeList(const Y3dMesh *mesh, int64_t *count, Keep &&keep)
{
  // Collecting into a vector first means keep runs once per edge and the final block has the exact
  // size. Two kept edges 4-7 and 7-9 give the list 4, 7, 7, 9 and a count of 2.
  std::vector<uint32_t> list;
  for (int64_t e = 0; e < mesh->NumOfEdges; e++)
    if (keep(mesh->Edges[e])) {
      list.push_back((uint32_t)mesh->Edges[e].Start);
      list.push_back((uint32_t)mesh->Edges[e].End);
    }
  *count = (int64_t)list.size() / 2;
  if (list.empty())
    return nullptr;
  // The block comes from malloc and passes to the caller, which stores it in the mesh. If the
  // allocation fails the count goes back to zero, so a null list never comes with a positive
  // count.
  uint32_t *out = (uint32_t *)malloc(list.size() * sizeof(uint32_t));
  if (out)
    memcpy(out, list.data(), list.size() * sizeof(uint32_t));
  else
    *count = 0;
  return out;
}

void _PrintImplementMe(uint16_t componentType)
{
  char yellow[16] = {}, normal[16] = {}, name[YRES_TYPE_TEXT_SIZE];
  YStr_GetYellowCode(yellow);
  YStr_GetNormalColorCode(normal);
  printf("%s() %s:%d  %sIMPLEMENT ME%s [%s]\n", "Y3dMesh_GLVertexAttributeDraw", Y_FILE_NAME,
         __LINE__, yellow, normal, YRes_TypeToString(componentType, name));
  fflush(stdout);
}

// Draws with whatever vertex and color arrays the caller has set, so both must be in place before
// the call. Null, hidden and empty groups are skipped, and a group whose index list can't be built
// is reported without stopping the others.
void _DrawPolyGroupColors(Y3dMesh *mesh)
{
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *group = mesh->PolyGroups[k];
    if (!group || !group->Visible || group->Polygons_Count <= 0)
      continue;
    _Y3dPolyGroup_GLCulling(group);
    Y3dGLIndexList &list = group->Display.MeshVertexTriangleVertexIndices;
    // Fewer than three indices can't make a triangle, so that count serves as the sign that the
    // list is yet to be built. The list is held by reference, so the draw below sees the count and
    // pointer that the build filled in.
    if (list.Count < 3 &&
        Y3dPolyGroup_GLCreateVertexArrayExt(group, g.Vertices, g.VertexSize, g.NumOfVertices,
                                            nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0,
                                            0) < 0) {
      char red[16] = {}, normal[16] = {};
      YStr_GetRedCode(red);
      YStr_GetNormalColorCode(normal);
      printf("%s() %s:%d  %sCould not generate vertex array for PolyGroup%s <%s>/<%lld:%s>\n",
             "Y3dMesh_GLVertexAttributeDraw", Y_FILE_NAME, __LINE__, red, normal,
             _Y3dGL_Name(&g.Geometry.Object.Header), (long long)mesh->PolyGroups_Count,
             _Y3dGL_Name(&group->Base.Header));
      fflush(stdout);
      continue;
    }
    glDrawElements(GL_TRIANGLES, (GLsizei)list.Count, GL_UNSIGNED_INT, list.Indices);
  }
}

} // namespace

// Values hold four components per vertex whatever the type, tightly packed: the strides are 4 x 1,
// 4 x 2 and 4 x 4 bytes. The float vector types are read exactly like the single float. For any
// other type no pointer is set and false is returned.
bool _Y3dGL_VisualizationColorPointer(const void *values, uint16_t componentType)
{
  switch (componentType) {
  case YRESTYPE_INT8:
    glColorPointer(4, GL_BYTE, 4, values);
    return true;
  case YRESTYPE_UINT8:
    glColorPointer(4, GL_UNSIGNED_BYTE, 4, values);
    return true;
  case YRESTYPE_INT16:
    glColorPointer(4, GL_SHORT, 8, values);
    return true;
  case YRESTYPE_UINT16:
    glColorPointer(4, GL_UNSIGNED_SHORT, 8, values);
    return true;
  case YRESTYPE_FLOAT32:
  case YRESTYPE_FLOAT32_2:
  case YRESTYPE_FLOAT32_3:
  case YRESTYPE_FLOAT32_4:
    glColorPointer(4, GL_FLOAT, 16, values);
    return true;
  default:
    return false;
  }
}

// Rebuilds the interleaved array only while Valid is zero. Valid is written last, so a return on
// missing vertices or a failed allocation leaves it zero and the next call tries again.
void Y3dVertexGeometry_GLCreateVertexArray(Y3dVertexGeometry *geometry)
{
  Y3dVertexGeometryGPUData *gpu = geometry ? geometry->GPUData : nullptr;
  if (!gpu || gpu->Valid)
    return;
  // The block survives the reset: it is kept while its size fits.
  void *block = gpu->Vertices;
  // The size and the pointer are taken out before the contents are freed; with Vertices null, the
  // release can't free the block that may be reused below. From here on, every early return has to
  // free the block itself.
  const int64_t allocated = gpu->Vertices_SizeAllocated;
  gpu->Vertices = nullptr;
  Y3dVertexGeometryGPUData_FreeContents(gpu);
  if (!geometry->Vertices || geometry->NumOfVertices <= 0) {
    free(block);
    return;
  }
  const YResourceList attributes = {geometry->VertexAttributes,
                                    geometry->VertexAttributes ? geometry->NumOfVertexAttributes
                                                               : 0};
  // Each generic attribute's place in the vertex and its size, found once.
  struct _GenericAttribute {
    int64_t Index, Offset, Size;
  };
  std::vector<_GenericAttribute> generic;
  // The stride starts with the position's three floats. A FLOAT32 and a FLOAT32_3 generic
  // attribute bring it to 12 + 4 + 12 = 28 bytes, so 100 vertices need 2800.
  int64_t stride = 12;
  for (int64_t i = 0; i < attributes.Count; i++)
    if (_IsGenericType(attributes.Resources[i])) {
      const int64_t size = YResource_Size(&attributes.Resources[i]);
      // The offset counts all attributes of the source vertex, including those skipped here,
      // because it is used to read from the source record and not from the packed copy.
      generic.push_back({i, YResource_OffsetByIndex(&attributes, i), size});
      stride += size;
    }
  if (!generic.empty()) {
    YResource *copies = (YResource *)calloc(generic.size(), sizeof(YResource));
    if (!copies) {
      free(block);
      return;
    }
    // The copies describe the layout: they keep no user-interface data (an
    // attribute's Show mark), which their release would not free.
    for (size_t k = 0; k < generic.size(); k++) {
      YResource_Init(&copies[k]);
      YResource_Copy(&attributes.Resources[generic[k].Index], &copies[k],
                     YRESOURCE_UIDATA_BORROWED);
      copies[k].UIData = nullptr;
    }
    gpu->Attributes = {copies, (int64_t)generic.size()};
  }
  const int64_t need = stride * geometry->NumOfVertices;
  // A block is reused when it is large enough but at most 4096 bytes too large, so a shrunken mesh
  // doesn't hold on to a big one. For a need of 2800, blocks of 2800 to 6896 bytes are kept. Old
  // contents don't matter, as every vertex is written again.
  if (!block || allocated < need || allocated > need + 4096) {
    free(block);
    block = malloc((size_t)need);
    if (!block)
      return;
    gpu->Vertices_SizeAllocated = need;
  } else {
    gpu->Vertices_SizeAllocated = allocated;
  }
  gpu->Vertices = block;
  gpu->Vertices_Size = need;
  uint8_t *out = (uint8_t *)block;
  const uint8_t *in = (const uint8_t *)geometry->Vertices;
  for (int64_t v = 0; v < geometry->NumOfVertices; v++, in += geometry->VertexSize) {
    // The position is the first 12 bytes of the source record. The generic attributes follow it in
    // the order of the gpu->Attributes copies, which is what makes those copies a description of
    // this layout.
    memcpy(out, in, 12);
    out += 12;
    for (const _GenericAttribute &a : generic) {
      memcpy(out, in + a.Offset, (size_t)a.Size);
      out += a.Size;
    }
  }
  // The stride doubles as the valid mark: the drawing code passes it straight to glVertexPointer.
  gpu->Valid = (int32_t)stride;
}

void Y3dMesh_DrawEdges(void *, Y3dMesh *mesh, const float *color, const float *hiddenColor)
{
  Y3dVertexGeometry *g = mesh ? &mesh->VertexGeometry : nullptr;
  if (!g || !g->Vertices || g->NumOfVertices <= 0 || !mesh->Edges || mesh->NumOfEdges <= 0 ||
      !g->GPUData)
    return;
  Y3dVertexGeometry_GLCreateVertexArray(g);
  int64_t count = 0;
  // The edge lists are built on first use and kept while their pointers are set. The count is
  // dropped here because a list of all edges has NumOfEdges entries.
  if (!mesh->EdgeDisplayArray)
    mesh->EdgeDisplayArray = _EdgeList(mesh, &count, [](const Y3dEdge &) { return true; });
  if (!mesh->EdgeDisplayIndices)
    mesh->EdgeDisplayIndices = _EdgeList(mesh, &mesh->EdgeDisplay_Count, [](const Y3dEdge &e) {
      return (e.Flags & kEdgeVisible) != 0;
    });
  const bool allVisible = mesh->EdgeDisplay_Count == mesh->NumOfEdges;
  if (hiddenColor && !mesh->DisplayArray && !allVisible)
    mesh->DisplayArray = _EdgeList(mesh, &count, [](const Y3dEdge &e) {
      return (e.Flags & kEdgeVisible) == 0;
    });
  const Y3dVertexGeometryGPUData *gpu = g->GPUData;
  if (gpu->Vertices_Size <= 0)
    return;
  Y3dGL_ConstColorDrawPrep(nullptr, color, nullptr, nullptr);
  _Y3dGL_ArraysOff();
  glVertexPointer(3, GL_FLOAT, gpu->Valid, gpu->Vertices);
  glEnableClientState(GL_VERTEX_ARRAY);
  const bool all = allVisible || (mesh->ShowAllEdges && !hiddenColor);
  const void *list = all ? mesh->EdgeDisplayArray : mesh->EdgeDisplayIndices;
  const int64_t n = all ? mesh->NumOfEdges : mesh->EdgeDisplay_Count;
  // Each edge takes two indices, so 12 edges draw 24. The list is null if its allocation failed,
  // and then nothing is drawn.
  if (list && n > 0)
    glDrawElements(GL_LINES, (GLsizei)(2 * n), GL_UNSIGNED_INT, list);
}

// Kind 1 colors the mesh's own triangles with four components per vertex from values. Kind 2 takes
// values as line segments, one per vertex. Other kinds draw nothing, and so does a mesh not
// displayed as selected.
void Y3dMesh_GLVertexAttributeDraw(Y3dMesh *mesh, uint32_t displayFlags, const void *values,
                                   uint16_t kind, uint16_t componentType)
{
  if (!mesh || !(displayFlags & Y3DDISPLAY_SELECTED) || !mesh->VertexGeometry.GPUData)
    return;
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  glDisable(GL_LIGHTING);
  _Y3dGL_TextureTargetsOff();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnableClientState(GL_VERTEX_ARRAY);
  _Y3dGL_ArraysOff();
  if (kind == 1) {
    glEnableClientState(GL_COLOR_ARRAY);
    Y3dVertexGeometry_GLCreateVertexArray(g);
    glVertexPointer(3, GL_FLOAT, g->GPUData->Valid, g->GPUData->Vertices);
    if (!_Y3dGL_VisualizationColorPointer(values, componentType))
      _PrintImplementMe(componentType);
    _DrawPolyGroupColors(mesh);
    glDisableClientState(GL_COLOR_ARRAY);
  } else if (kind == 2) {
    if (componentType == YRESTYPE_FLOAT32_3) {
      glVertexPointer(3, GL_FLOAT, 12, values);
      // Values must hold two points of three floats for each vertex, 24 bytes in all: 100 vertices
      // give 200 points and 100 lines.
      glDrawArrays(GL_LINES, 0, (GLsizei)(2 * g->NumOfVertices));
    } else {
      _PrintImplementMe(componentType);
    }
  }
  glDisable(GL_BLEND);
}

// Sets each polygon's Center to the mean of its exterior vertices; nodes past
// NumOfExteriorVertices don't count. Corners (0,0,0), (2,0,0), (2,2,0) and (0,2,0) sum to (4,4,0)
// and give (1,1,0). Without mesh vertices the centres stay as they were.
void Y3dGL_MeshPolyGroupRefreshPolyVertices(Y3dVertexGeometry *mesh, Y3dPolyGroup *group)
{
  if (!mesh || !group || !mesh->Vertices || mesh->NumOfVertices <= 0)
    return;
  const int32_t nodeSize = group->Base.VertexNodeSize;
  for (int64_t p = 0; p < group->Polygons_Count; p++) {
    Y3dPolygon &polygon = group->Polygons[p];
    float sum[3] = {0, 0, 0};
    int64_t n = 0;
    const uint8_t *node = (const uint8_t *)polygon.VertexNodes;
    for (int64_t k = 0; node && k < polygon.NumOfExteriorVertices; k++, node += nodeSize) {
      // A node begins with its 32-bit vertex index, and nodes lie nodeSize bytes apart. An index
      // out of range is left out of both the sum and n, so a quad with one such node is averaged
      // over three.
      const int32_t index = *(const int32_t *)node;
      if (index < 0 || index >= mesh->NumOfVertices)
        continue;
      // Vertex records need not be 4-byte aligned (their size is the sum of
      // their attributes), so the position is copied out.
      float position[3];
      memcpy(position, (const uint8_t *)mesh->Vertices + (int64_t)index * mesh->VertexSize,
             sizeof position);
      for (int i = 0; i < 3; i++)
        sum[i] += position[i];
      n++;
    }
    // A polygon with no usable vertex gets the origin, which avoids a division by zero.
    for (int i = 0; i < 3; i++)
      polygon.Center[i] = n ? sum[i] / (float)n : 0.0f;
  }
}

void Y3dMesh_GLRefreshPolyVertices(Y3dMesh *mesh)
{
  if (!mesh)
    return;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    if (mesh->PolyGroups[k])
      Y3dGL_MeshPolyGroupRefreshPolyVertices(&mesh->VertexGeometry, mesh->PolyGroups[k]);
  // Invalidation comes after all centres are refreshed, so arrays built later start from the new
  // values.
  Y3dMeshPolyGroups_GLInvalidateVertexArrays(mesh);
}
