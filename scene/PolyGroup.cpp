// Poly groups: the classes of the shared core, the editable group and the
// renderer's copy; copying a group, freeing its contents, adding and deleting
// polygons, inversion, selection counts and the debug print.
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"

#include "VertexNodes.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

uint64_t CurrentPolyGroupID = 1;

namespace {

void _CoreInit(YObject *object)
{
  Y3dPolyGroupBase *g = (Y3dPolyGroupBase *)object;
  memset((char *)g + sizeof(YObject), 0, sizeof *g - sizeof(YObject));
  Y3dVertexNodeAttribute_ListInit(&g->VertexNodeAttributes);
  g->VertexNodeSize = Y3dVertexNode_Size(&g->VertexNodeAttributes);
}

int _CoreFree(YObject *object)
{
  Y3dPolyGroupBase *g = (Y3dPolyGroupBase *)object;
  YLst_ObjectsFree(&g->TextureMappers, &g->TextureMappers_Count);
  Y3dVertexAttribute_ListFree(&g->VertexNodeAttributes);
  return 0;
}

void _Init(YObject *object)
{
  Y3dPolyGroup *g = (Y3dPolyGroup *)object;
  memset((char *)g + sizeof g->Base, 0, sizeof *g - sizeof g->Base);
  g->ID = CurrentPolyGroupID++;
  Y3dSchemObject_Init(&g->SchematicsRecord);
  g->VertexNormalType = Y3DVERTEXNORMALS_FROM_ANGLE;
  g->SmoothingAngle = 60;
  g->DisplayState[0] = -1;
  g->CastsShadows = g->ReceivesShadows = g->Visible = 1;
  g->VectorDrawScale = 1.0f;
  g->OverlayOpacity = 0.5f;
}

void _Release(YObject **field)
{
  YObject *object = *field;
  *field = nullptr;
  if (object)
    _Y_Delete(object);
}

int _Free(YObject *object)
{
  Y3dPolyGroup *g = (Y3dPolyGroup *)object;
  Y3dPolyGroupComponent_RemoveAll(g);
  Y3dPolyGroup_FreeContents(g);
  _Release((YObject **)&g->Material);
  Y3dSchemObject_FreeContents(&g->SchematicsRecord);
  return 0;
}

void _RInit(YObject *object)
{
  Y3dRPolyGroup *g = (Y3dRPolyGroup *)object;
  memset((char *)g + sizeof g->Base, 0, sizeof *g - sizeof g->Base);
  g->changeStamp = g->mappingStamp = -1;
  g->vertexBlockSize = Y3DRTRIANGLE_VERTEX_BLOCK_SIZE;
  g->normalOffset = 0;
  g->tangentOffset = 12;
  g->colorOffset = 24;
  g->stOffset = 40;
  Y3dBBoxGPUData_Init(&g->boundsGPUData);
}

int _RFree(YObject *object)
{
  Y3dRPolyGroup *g = (Y3dRPolyGroup *)object;
  Y3dRPolyGroup_FreeContents(g);
  _Release((YObject **)&g->material);
  return 0;
}

#define _RES(name, type, field)                                                                \
  {name, type, (int64_t)offsetof(Y3dPolyGroup, field), 0, 0, 0, 0, nullptr, nullptr}
YResource _Resources[] = {
  _RES("Flags", YRESTYPE_UINT16, Base.Flags),
  _RES("DoubleSided", YRESTYPE_BOOLEAN, Base.DoubleSided),
  _RES("DisplayMode", YRESTYPE_UINT32, DisplayMode),
  _RES("Visible", YRESTYPE_BOOLEAN, Visible),
  _RES("Selected", YRESTYPE_BOOLEAN, Selected),
  _RES("Casts shadows", YRESTYPE_BOOLEAN, CastsShadows),
  _RES("Receives shadows", YRESTYPE_BOOLEAN, ReceivesShadows),
  _RES("VertexNormalType", YRESTYPE_INT8, VertexNormalType),
  _RES("SmoothingAngle", YRESTYPE_FLOAT32, SmoothingAngle),
  _RES("VectorDrawScale", YRESTYPE_FLOAT32, VectorDrawScale),
  _RES("OverlayOpacity", YRESTYPE_FLOAT32, OverlayOpacity),
  _RES("ShowMapperFromGeometry", YRESTYPE_BOOLEAN, ShowMapperFromGeometry),
  _RES("BranchExpanded", YRESTYPE_BOOLEAN, SchematicsRecord.BranchExpanded),
};
#undef _RES

// v := the 3x3 part of the column-major matrix times v.
void _Rotate(const float *m, void *at)
{
  float v[3], r[3];
  memcpy(v, at, sizeof v);
  for (int k = 0; k < 3; k++)
    r[k] = m[k] * v[0] + m[4 + k] * v[1] + m[8 + k] * v[2];
  memcpy(at, r, sizeof r);
}

void _FreePolygonArray(Y3dPolyGroup *g)
{
  for (int64_t i = 0; i < g->Polygons_Count; i++)
    Y3dPolygon_FreeContents(&g->Polygons[i]);
  free(g->Polygons);
  g->Polygons = nullptr;
  g->Polygons_Count = g->Polygons_CountAllocated = 0;
}

// Room for n more polygons, growing in steps of step records; false when
// memory runs out.
bool _Reserve(Y3dPolyGroup *g, int64_t n, int64_t step)
{
  const int64_t need = g->Polygons_Count + n;
  if (need <= g->Polygons_CountAllocated && g->Polygons)
    return true;
  const int64_t size = step > 0 ? (need + step - 1) / step * step : need;
  Y3dPolygon *grown = (Y3dPolygon *)realloc(g->Polygons, (size_t)size * sizeof(Y3dPolygon));
  if (!grown)
    return false;
  g->Polygons = grown;
  g->Polygons_CountAllocated = size;
  return true;
}

} // namespace

YClass Y3dPolyGroupBase_class = {(char *)"Y3dPolyGroupBase", sizeof(Y3dPolyGroupBase), nullptr,
                                 nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 0, _CoreInit, nullptr,
                                 _CoreFree};
YClass Y3dPolyGroup_class = {(char *)"Y3dPolyGroup", sizeof(Y3dPolyGroup), &Y3dPolyGroupBase_class,
                             _Resources, sizeof _Resources / sizeof *_Resources, nullptr, 0, 0, 0,
                             nullptr, 0, 0, _Init, nullptr, _Free};
YClass Y3dRPolyGroup_class = {(char *)"Y3dRPolyGroup", sizeof(Y3dRPolyGroup),
                              &Y3dPolyGroupBase_class, nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 0,
                              _RInit, nullptr, _RFree};

void Y3dRPolyGroup_FreeContents(Y3dRPolyGroup *g)
{
  _Release((YObject **)&g->polyGroup);
  _Release(&g->areaLight);
  _Release(&g->customShape);
  free(g->triangles);
  g->triangles = nullptr;
  g->triangleCount = 0;
  free(g->textureSlots);
  g->textureSlots = nullptr;
  g->textureSlotCount = 0;
  Y3dBBoxGPUData_FreeContents(&g->boundsGPUData);
}

void Y3dPolyGroup_CopyCore(const Y3dPolyGroup *source, Y3dPolyGroup *destination)
{
  destination->Visible = source->Visible;
  destination->Base.Flags = source->Base.Flags;
  destination->VertexNormalType = source->VertexNormalType;
  destination->SmoothingAngle = source->SmoothingAngle;
  destination->Base.DoubleSided = source->Base.DoubleSided;
  YResourceList_Copy(&source->Base.VertexNodeAttributes, &destination->Base.VertexNodeAttributes,
                     YRESOURCE_SEMANTIC_BORROWED | YRESOURCE_UIDATA_BORROWED, YRES_UI_ARGS);
  destination->Base.VertexNodeSize = source->Base.VertexNodeSize;
  destination->VectorDrawScale = source->VectorDrawScale;
}

void Y3dPolyGroup_FreePolygons(Y3dPolyGroup *g)
{
  _FreePolygonArray(g);
  free(g->EdgeIndices);
  g->EdgeIndices = nullptr;
  g->EdgeIndices_Count = 0;
}

void Y3dPolyGroup_FreeTriangleStrips(Y3dPolyGroup *g)
{
  for (int64_t i = 0; i < g->TriangleStrips_Count; i++)
    free(g->TriangleStrips[i].VertexNodes);
  free(g->TriangleStrips);
  g->TriangleStrips = nullptr;
  g->TriangleStrips_Count = g->TriangleStrips_CountAllocated = 0;
}

void Y3dPolyGroup_FreeContents(Y3dPolyGroup *g)
{
  if (!g)
    return;
  Y3dPolyGroup_FreePolygons(g);
  Y3dPolyGroup_FreeTriangleStrips(g);
  YLst_ObjectsFree(&g->TextureMapperRefs, &g->TextureMapperRefs_Count);
  Y3dPolyGroup_GLFreeRenderData(g);
}

Y3dPolyGroup *Y3dPolyGroup_Copy(const Y3dPolyGroup *source, Y3dPolyGroup *destination,
                                const float *matrix, uint32_t flags, Y3dScene *scene)
{
  Y3dPolyGroup *d = destination ? destination : (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
  if (!d)
    return nullptr;
  Y3dPolyGroup_CopyCore(source, d);

  Y3dMaterial *material = flags & Y3DPOLYGROUPCOPY_MATERIAL_TO_SCENE
                            ? Y3dScene_MaterialCopy(scene, nullptr, source->Material, 0)
                            : source->Material;
  if (flags & Y3DPOLYGROUPCOPY_NAME)
    YObject_SetName(&d->Base.Header, YStrDup(source->Base.Header.Name), 0);
  if (material)
    material->Header.RefCnt++;
  _Release((YObject **)&d->Material);
  d->Material = material;

  if (flags & Y3DPOLYGROUPCOPY_FREEHAND_MAPPERS)
    Y3dPolyGroup_TextureMappersCopyToFreehand(source, d);
  else
    Y3dPolyGroup_TextureMappersCopy(source, d);

  Y3dPolyGroup_FreePolygons(d);
  const int32_t nodeSize = source->Base.VertexNodeSize;
  if ((flags & Y3DPOLYGROUPCOPY_POLYGONS) && source->Polygons_Count > 0 &&
      Y3dPolyGroup_AddPolygons(d, source->Polygons_Count)) {
    const int normal = Y3dPolyGroup_VertexAttributeOffset(&source->Base, Y3dVtxAttribute_Normal, 0);
    const int tangent = Y3dPolyGroup_VertexAttributeOffset(&source->Base, Y3dVtxAttribute_Tangent, 0);
    std::basic_string<int> textureTangents;
    for (int k = 0, o; (o = Y3dPolyGroup_VertexAttributeOffset(&source->Base, Y3dVtxAttribute_ST, k)) >= 0; k++)
      textureTangents.push_back(o + 8);
    for (int64_t i = 0; i < source->Polygons_Count; i++) {
      const Y3dPolygon *s = &source->Polygons[i];
      Y3dPolygon *p = &d->Polygons[i];
      memcpy(p->Normal, s->Normal, sizeof p->Normal);
      memcpy(p->Center, s->Center, sizeof p->Center);
      p->Flags = s->Flags;
      p->NumOfVertices = s->NumOfVertices;
      p->NumOfVertexNodes = s->NumOfVertexNodes;
      p->NumOfExteriorVertices = s->NumOfExteriorVertices;
      if (s->VertexNodes && s->NumOfVertexNodes > 0 &&
          (p->VertexNodes = Y3dVertexNodes_New(s->NumOfVertexNodes, nodeSize)))
        memcpy(p->VertexNodes, s->VertexNodes, (size_t)s->NumOfVertexNodes * (size_t)nodeSize);
      if (s->ITriangles && s->ITriangles_Count > 0 &&
          (p->ITriangles = (int64_t *)malloc((size_t)s->ITriangles_Count * 3 * sizeof(int64_t)))) {
        memcpy(p->ITriangles, s->ITriangles, (size_t)s->ITriangles_Count * 3 * sizeof(int64_t));
        p->ITriangles_Count = s->ITriangles_Count;
      }
      if (!matrix)
        continue;
      _Rotate(matrix, p->Normal);
      for (int64_t j = 0; p->VertexNodes && j < p->NumOfVertexNodes; j++) {
        char *node = (char *)p->VertexNodes + j * nodeSize;
        if (_Index(node, nodeSize, 0) < 0)
          continue;
        if (normal >= 0)
          _Rotate(matrix, node + normal);
        if (tangent >= 0)
          _Rotate(matrix, node + tangent);
        for (int o : textureTangents)
          _Rotate(matrix, node + o);
      }
    }
  }
  if ((flags & Y3DPOLYGROUPCOPY_EDGE_INDICES) && source->EdgeIndices && source->EdgeIndices_Count > 0 &&
      (d->EdgeIndices = (int64_t *)malloc((size_t)source->EdgeIndices_Count * sizeof(int64_t)))) {
    memcpy(d->EdgeIndices, source->EdgeIndices, (size_t)source->EdgeIndices_Count * sizeof(int64_t));
    d->EdgeIndices_Count = source->EdgeIndices_Count;
  }
  if (flags & Y3DPOLYGROUPCOPY_UNSUPPORTED)
    YDiagImplementMe();
  return d;
}

Y3dPolygon *Y3dPolyGroup_AddPolygon(Y3dPolyGroup *g)
{
  if (!_Reserve(g, 1, 64))
    return nullptr;
  Y3dPolygon *p = &g->Polygons[g->Polygons_Count++];
  memset(p, 0, sizeof *p);
  return p;
}

Y3dPolygon *Y3dPolyGroup_AddPolygons(Y3dPolyGroup *g, int64_t n)
{
  if (n <= 0 || !_Reserve(g, n, 0))
    return nullptr;
  Y3dPolygon *first = &g->Polygons[g->Polygons_Count];
  Y3dPolygons_Init(first, n);
  g->Polygons_Count += n;
  return first;
}

int64_t Y3dPolyGroup_AppendPolygon(Y3dPolyGroup *g, const Y3dPolygon *polygon)
{
  if (!_Reserve(g, 1, 64))
    return g->Polygons_Count;
  g->Polygons[g->Polygons_Count++] = *polygon;
  return g->Polygons_Count;
}

int64_t Y3dPolyGroup_DeletePolygon(Y3dPolyGroup *g, Y3dPolygon *polygon)
{
  if (!g->Polygons || g->Polygons_Count <= 0)
    return -1;
  const int64_t index = polygon - g->Polygons;
  if (index < 0 || index >= g->Polygons_Count)
    return -1;
  Y3dPolygon_FreeContents(polygon);
  memmove(&g->Polygons[index], &g->Polygons[index + 1],
          (size_t)(g->Polygons_Count - index - 1) * sizeof(Y3dPolygon));
  g->Polygons_Count--;
  return index;
}

int64_t Y3dPolyGroup_DeletePolygonsByIndex(Y3dPolyGroup *g, const int64_t *indices, int64_t n)
{
  const int64_t count = g->Polygons_Count;
  if (n >= count) {
    Y3dPolyGroup_FreePolygons(g);
    return n;
  }
  Y3dPolygon *kept = (Y3dPolygon *)calloc((size_t)(count - n), sizeof(Y3dPolygon));
  bool *doomed = (bool *)calloc((size_t)count, sizeof(bool));
  if (!kept || !doomed) {
    free(kept);
    free(doomed);
    return YRES_NO_MEMORY;
  }
  for (int64_t i = 0; i < n; i++)
    if (indices[i] >= 0 && indices[i] < count)
      doomed[(size_t)indices[i]] = true;
  int64_t next = 0;
  for (int64_t i = 0; i < count; i++) {
    if (doomed[(size_t)i])
      Y3dPolygon_FreeContents(&g->Polygons[i]);
    else if (next < count - n)
      kept[next++] = g->Polygons[i];
    else
      Y3dPolygon_FreeContents(&g->Polygons[i]);
  }
  free(doomed);
  free(g->Polygons);
  g->Polygons = kept;
  g->Polygons_Count = g->Polygons_CountAllocated = count - n;
  return n;
}

int Y3dPolyGroup_Invert(Y3dPolyGroup *g)
{
  if (!g->Polygons || g->Polygons_Count <= 0)
    return YRES_NOTHING_TO_DO;
  const int normal = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Normal, 0);
  for (int64_t i = 0; i < g->Polygons_Count; i++)
    Y3dPolygon_Invert(&g->Polygons[i], g->Base.VertexNodeSize, normal);
  Y3dPolyGroup_FreeVertexArrays(g);
  return 0;
}

int Y3dPolyGroup_HasSelectedPolygons(const Y3dPolyGroup *g)
{
  for (int64_t i = 0; i < g->Polygons_Count; i++)
    if (g->Polygons[i].Flags & Y3DPOLYGON_SELECTED)
      return 1;
  return 0;
}

int64_t Y3dPolyGroup_NumOfSelectedPolygons(const Y3dPolyGroup *g)
{
  int64_t n = 0;
  for (int64_t i = 0; i < g->Polygons_Count; i++)
    n += g->Polygons[i].Flags & Y3DPOLYGON_SELECTED;
  return n;
}

int64_t Y3dPolyGroup_GetMarkedPolygonIndices(const Y3dPolyGroup *g, uint16_t mask,
                                             int64_t **indices)
{
  int64_t *list = nullptr, count = 0, allocated = 0;
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    if (!(g->Polygons[i].Flags & mask))
      continue;
    if (count == allocated) {
      int64_t *grown = (int64_t *)realloc(list, (size_t)(allocated + 64) * sizeof(int64_t));
      if (!grown)
        break;
      list = grown;
      allocated += 64;
    }
    list[count++] = i;
  }
  *indices = list;
  return count;
}

void Y3dPolyGroup_PrintInfo(const Y3dPolyGroup *g, int64_t number, const void *vertices, int64_t,
                            int32_t vertexSize, int64_t *counter, int32_t indent)
{
  char pad[256];
  int n = std::clamp(indent, 0, 255);
  memset(pad, ' ', (size_t)n);
  pad[n] = 0;
  const char *name = g->Base.Header.Name ? g->Base.Header.Name : "";
  printf("%sPolyGroup #%lld <%s%s%s>:  Selected %d  Polygons: %lld  TriangleStrips: %lld  "
         "Edges: %lld\n%s{\n",
         pad, (long long)number, YCodeGreen, name, YCodeNormal, g->Selected,
         (long long)g->Polygons_Count, (long long)g->TriangleStrips_Count,
         (long long)g->EdgeIndices_Count, pad);
  printf("%s Use vertex-normals: %s\n", pad,
         g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS ? "YES" : "NO");
  printf("%s Vertex-normal type: ", pad);
  if (g->VertexNormalType == Y3DVERTEXNORMALS_FROM_ANGLE)
    printf("FROM DISCONTINUITY ANGLE: %f degrees\n", g->SmoothingAngle);
  else if (g->VertexNormalType == Y3DVERTEXNORMALS_FROM_PROCESS)
    printf("FROM PROCESS\n");
  else
    printf("NONE\n");
  const YResourceList &attributes = g->Base.VertexNodeAttributes;
  if (attributes.Resources && attributes.Count > 0) {
    printf("%s VertexNodeAttributes\n", pad);
    for (int64_t i = 0; i < attributes.Count; i++)
      printf("%s  Name %-8s  Semantic  %-8s\n", pad,
             attributes.Resources[i].Name ? attributes.Resources[i].Name : "",
             attributes.Resources[i].Semantic ? (const char *)attributes.Resources[i].Semantic : "");
  }
  if (g->Material) {
    printf("\n%s PolyGroupMaterial:\n", pad);
    fflush(stdout);
    Y3dMaterial_Print(g->Material, n + 2);
  } else
    printf("\n%s No Material (inheriting one or using Y3d_DefaultMaterial)\n", pad);
  printf("%s TextureMappers: %lld\n", pad, (long long)g->Base.TextureMappers_Count);
  for (int64_t i = 0; i < g->Base.TextureMappers_Count; i++)
    printf("%s  %s\n", pad, g->Base.TextureMappers[i] && g->Base.TextureMappers[i]->Class
                              ? g->Base.TextureMappers[i]->Class->Name
                              : "");
  if (g->TextureMapperRefs_Count > 0)
    printf("%s TextureMapperRefs: %lld\n", pad, (long long)g->TextureMapperRefs_Count);
  const int32_t nodeSize = g->Base.VertexNodeSize;
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    const Y3dPolygon *p = &g->Polygons[i];
    if (!p->VertexNodes) {
      printf("%s %s() %s:%d  %sNO VERTEXNODES%s\n", pad, __func__, Y_FILE_NAME, __LINE__, YCodeRed,
             YCodeNormal);
      continue;
    }
    int64_t corners = 0, outer = 0;
    bool hole = false;
    for (int64_t j = 0; j < p->NumOfVertexNodes; j++) {
      if (_Index(p->VertexNodes, nodeSize, j) < 0) {
        hole = true;
        continue;
      }
      corners++;
      outer += !hole;
    }
    std::string remarks;
    char line[160];
    if (corners != p->NumOfVertices) {
      snprintf(line, sizeof line, " %sNumOfVertices: %lld is wrong (should be %lld?).%s", YCodeYellow,
               (long long)p->NumOfVertices, (long long)corners, YCodeNormal);
      remarks += line;
    }
    if (outer != p->NumOfExteriorVertices) {
      snprintf(line, sizeof line, " %sNumOfExteriorVertices: %lld is wrong (should be %lld?).%s",
               YCodeYellow, (long long)p->NumOfExteriorVertices, (long long)outer, YCodeNormal);
      remarks += line;
    }
    if (remarks.empty() && !(p->Flags & Y3DPOLYGON_SELECTED))
      continue;
    printf("%s Polygon % 3lld: NumOfVertexNodes: %lld.%s\n", pad, (long long)i,
           (long long)p->NumOfVertexNodes, remarks.c_str());
    for (int64_t j = 0; j < p->NumOfVertexNodes; j++) {
      int32_t index = _Index(p->VertexNodes, nodeSize, j);
      if (index < 0) {
        printf("%s  Hole with %lld Vertices:\n", pad, (long long)-(int64_t)index);
        continue;
      }
      const _Vec3 v = _Position(vertices, vertexSize, index);
      printf("%s  %s% 3lld%s : % f, % f, % f\n", pad, YCodeCyan, (long long)index, YCodeNormal,
             v[0], v[1], v[2]);
    }
    if (counter)
      ++*counter;
  }
  if (g->Components && g->Components_Count > 0) {
    printf("%s Components: %lld\n%s {\n", pad, (long long)g->Components_Count, pad);
    for (int64_t i = 0; i < g->Components_Count; i++) {
      const Y3dPolyGroupComponent *c = g->Components[i];
      const YClass *cls = c->Header.Class;
      printf("%s  %s%p%s  Class {%s%s%s}\n", pad, YCodeCyan, (const void *)c, YCodeNormal,
             YCodeGreen, cls && cls->Name ? cls->Name : "", YCodeNormal);
      if (cls && cls->NumOfAllResources > 0) {
        printf("%s  {\n", pad);
        fflush(stdout);
        YRes_ObjectPrintResources(c, cls->AllResources, cls->NumOfAllResources, n + 3);
        printf("%s  }\n", pad);
      }
    }
    printf("%s }\n", pad);
  }
  printf("%s}\n", pad);
  fflush(stdout);
}

int64_t Y3dPolyGroup_GetTextureMappers(Y3dVertexGeometry *geometry, Y3dPolyGroup *g,
                                       YObjectList *mappers)
{
  int64_t total = 0;
  auto collect = [&](const YResource *attributes, int64_t count, YObject **own, int64_t owned) {
    for (int64_t i = 0, k = 0; attributes && i < count; i++) {
      if (attributes[i].Semantic != Y3dVtxAttribute_ST)
        continue;
      total++;
      if (mappers && k < owned && own[k])
        _YLst_ObjectAdd(&mappers->Objects, &mappers->Count, own[k]);
      k++;
    }
  };
  if (g)
    collect(g->Base.VertexNodeAttributes.Resources, g->Base.VertexNodeAttributes.Count,
            g->Base.TextureMappers, g->Base.TextureMappers_Count);
  if (geometry)
    collect(geometry->VertexAttributes, geometry->NumOfVertexAttributes, geometry->TextureMappers,
            geometry->TextureMappers_Count);
  return total;
}
